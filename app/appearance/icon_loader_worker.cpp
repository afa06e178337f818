/*
 * Resolves each job's record with the thorough search but without window matching, and emits the
 * image paired with its address for the window to match against rows.
 */
#include "app/appearance/icon_loader_worker.h"

#include <QThread>

#include "app/appearance/icon_resolution.h"

IconLoaderWorker::IconLoaderWorker(QObject* parent) : QObject(parent) {}

IconLoaderWorker::~IconLoaderWorker() = default;

void IconLoaderWorker::run() {
    for (const auto& [swPtr, software] : jobs) {
        if (QThread::currentThread()->isInterruptionRequested()) break;
        if (!software) continue;
        emit iconReady(swPtr, resolveIcon(software, false, false));
    }
    emit finished();
}
