// The update check and its banner. (Not built yet.)
#include <QNetworkReply>
#include "app/uninstaller_window.h"

void UninstallerWindow::checkForUpdate() {}

void UninstallerWindow::onVersionReplyFinished(QNetworkReply* reply) {
    if (reply) reply->deleteLater();
}
