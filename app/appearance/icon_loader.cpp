// The background icon loader: the table's icons resolved thoroughly on a
// worker thread and set into their rows as they arrive.
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include "app/appearance/icon_cache.h"
#include "app/appearance/icon_loader_worker.h"
#include "app/uninstaller_window.h"

void UninstallerWindow::startBackgroundIconLoad() {
    QList<QPair<qlonglong, SoftwareInfo*>> jobs;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* item = table->item(row, 0);
        if (!item) continue;
        auto* sw = item->data(Qt::UserRole).value<SoftwareInfo*>();
        if (sw) jobs.append({reinterpret_cast<qlonglong>(sw), sw});
    }
    if (jobs.isEmpty()) return;

    if (iconThread) {
        QThread* old = iconThread;
        if (old->isRunning()) {
            old->requestInterruption();
            old->quit();
            old->wait(1000);
        }
        iconThread = nullptr;
        // A thread still running deletes itself once it has finished.
        if (old->isFinished()) old->deleteLater();
    }

    auto* worker = new IconLoaderWorker;
    worker->jobs = jobs;
    auto* thread = new QThread(this);
    iconThread = thread;
    ++runningIconLoaders;
    worker->moveToThread(thread);

    // Results belong to the list the jobs were taken from: once that list has
    // been replaced, a record of the new list may sit at an old address.
    const quint64 generation = listGeneration;
    connect(thread, &QThread::started, worker, &IconLoaderWorker::run);
    connect(
        worker, &IconLoaderWorker::iconReady, this,
        [this, generation](qlonglong swPtr, const QImage& img) {
            if (generation == listGeneration) onIconReady(swPtr, img);
        },
        Qt::QueuedConnection);
    connect(worker, &IconLoaderWorker::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, [this] {
        if (iconThread && iconThread->isFinished()) iconThread = nullptr;
        if (--runningIconLoaders == 0) retiredLists.clear();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void UninstallerWindow::onIconReady(qlonglong swPtr, QImage img) {
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* item = table->item(row, 0);
        if (!item) continue;
        auto* sw = item->data(Qt::UserRole).value<SoftwareInfo*>();
        if (reinterpret_cast<qlonglong>(sw) != swPtr) continue;
        if (img.isNull()) {
            item->setIcon(iconForSoftware(sw));
            return;
        }
        qreal dpr = 1.0;
        if (qApp && QGuiApplication::primaryScreen()) dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
        const int side = std::max(20, static_cast<int>(dpr * 20 + 0.5));
        item->setIcon(QIcon(QPixmap::fromImage(img).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
    }
}

void UninstallerWindow::retireListForIconLoaders() {
    ++listGeneration;
    // A loader still running reads the records through its jobs: they stay
    // alive, unchanged, until the last loader has finished.
    if (runningIconLoaders > 0 && !softwareList.empty()) retiredLists.push_back(std::move(softwareList));
    softwareList.clear();
}

void UninstallerWindow::stopIconLoaders() {
    for (QThread* thread : findChildren<QThread*>()) {
        thread->requestInterruption();
        thread->quit();
        thread->wait();
    }
}
