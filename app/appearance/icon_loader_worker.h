// Resolves the icons of the table's programs one by one on a thread of its
// own, so that the thorough search never blocks the window.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>

#include "engine/software_info.h"

class IconLoaderWorker : public QObject {
    Q_OBJECT

public:
    explicit IconLoaderWorker(QObject* parent = nullptr);
    ~IconLoaderWorker() override;

    // (record address, record): filled before the worker moves to its thread,
    // never changed afterwards. The records must outlive the worker's run.
    QList<QPair<qlonglong, SoftwareInfo*>> jobs;

signals:
    void iconReady(qlonglong swPtr, QImage img);
    void finished();

public slots:
    // Stops between records when the thread is asked to; always ends with finished().
    void run();
};
