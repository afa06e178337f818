// Every file dialog of the program goes through here, so that a test can
// answer the next one: setNextAnswer() makes the next dialog return that path
// at once (an empty path is a cancel) and records what it would have shown.
#pragma once

#include <QList>
#include <QString>

class QWidget;

class FileDialog {
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    // selectedFilter, when given, receives the filter the user chose.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                   QString* selectedFilter = nullptr);

    // For tests: the next dialog returns path (and selectedFilter, when given) without being shown.
    static void setNextAnswer(const QString& path, const QString& selectedFilter = {});
    // For tests: forgets the answer not used yet and the dialogs answered.
    static void clearAnswers();

    struct Shown {
        QString caption;
        QString dir;
        QString filter;
    };
    // The dialogs answered through setNextAnswer, oldest first; tests clear it.
    static QList<Shown>& answeredDialogs();
};
