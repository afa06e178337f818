// Asking the update server for the newest version once per start, and the
// banner that announces a newer one in the release-notes popup.
#include "workflows/update_check.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>

#include "app/plain_text.h"
#include "app/uninstaller_window.h"

namespace {

// Passed to setTransferTimeout, so a request is aborted once no bytes have moved for 8 seconds,
// not 8 seconds after it started.
constexpr int kTransferTimeoutMs = 8000;
// A manifest is a few hundred bytes; anything this large is no manifest.
constexpr qint64 kMaxManifestBytes = 64 * 1024;
const char* const kDefaultUpdateHost = "update.talvoran.app";
// Dynamic property on the reply that marks an abort made by the size guard, so that abort can be
// told apart from a network failure.
const char* const kTooLargeProperty = "talvoranManifestTooLarge";

void updateLog(const QString& message) {
    // Text from the network never brings control characters into the log,
    // nor anything a viewer takes as a line or paragraph break: CR, LF, VT,
    // FF and NEL are control characters, U+2028 and U+2029 are separators.
    QString line = message;
    // Each matching character is replaced in place, so the length stays the same; a line feed
    // between two words is logged as a space.
    for (QChar& c : line) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = u' ';
    }
    appendStartupLog(QDateTime::currentDateTime().toString(Qt::ISODate) + " [updateCheck] " + line);
}

}  // namespace

QList<int> parseVersion(const QString& text) {
    QString t = text.trimmed();
    // Only one leading v is removed: " v1.2.x " gives [1, 2, 0], "vv1" gives [0], and "1..3" gives
    // [1, 3] because empty parts are skipped.
    if (!t.isEmpty() && (t.front() == u'v' || t.front() == u'V')) t.remove(0, 1);
    QList<int> numbers;
    for (const QString& part : t.split(u'.', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        numbers.append(ok ? n : 0);
    }
    return numbers;
}

bool isNewerVersion(const QString& latest) {
    const QList<int> a = parseVersion(latest), b = parseVersion("0.1.0");
    // Missing parts count as 0, so "0.1" equals 0.1.0 and is not newer, while "0.2" wins at the
    // second part because 2 > 1; an empty or unreadable text parses to zeros and is never newer.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

QUrl updateManifestUrl() {
    const QString host = QSettings("Uninstaller", "uninstaller").value("updateHost", kDefaultUpdateHost).toString();
    // The setting names a server, never a path, a user or another scheme.
    static const QRegularExpression plainHost(R"(^[A-Za-z0-9.\-]+(:[0-9]{1,5})?$)");
    // A port is one to five digits; a name followed by :8443 passes, while a user part, a path, a
    // scheme or an empty text fails and gives an empty QUrl.
    if (!plainHost.match(host).hasMatch()) return {};
    return QUrl("https://" + host + "/version.json", QUrl::TolerantMode);
}

bool isDownloadUrl(const QUrl& url) {
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
}

void UninstallerWindow::checkForUpdate() {
    if (!networkManager) return;
    const QUrl url = updateManifestUrl();
    if (url.isEmpty()) {
        updateLog("network error=update server setting is not a host name");
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = networkManager->get(request);
    // total is -1 while the server sends no length, so an announced size counts only when it is
    // known; received catches a body that grows past the limit.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxManifestBytes || total > kMaxManifestBytes) {
            // The mark is set before abort so that the handling of the aborted reply already sees
            // it.
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    });
}

void UninstallerWindow::onVersionReplyFinished(QNetworkReply* reply) {
    if (!reply) return;
    const bool tooLarge = reply->property(kTooLargeProperty).toBool();
    const bool ok = reply->error() == QNetworkReply::NoError && !tooLarge;
    const QString errorText = reply->errorString();
    // Reading one byte past the limit exposes an oversized body: 65,537 bytes read means more than
    // 64 KiB was sent.
    const QByteArray body = ok ? reply->read(kMaxManifestBytes + 1) : QByteArray();
    reply->deleteLater();

    // Checked before the error case because the guard's abort also sets an error, which would
    // otherwise be logged as a network failure.
    if (tooLarge || body.size() > kMaxManifestBytes) {
        updateLog("json parse error");
        return;
    }
    if (!ok) {
        updateLog("network error=" + errorText);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        updateLog("json parse error");
        return;
    }
    const QJsonObject manifest = document.object();
    const QString latest = manifest.value("latest_version").toString();
    // A missing or non-string latest_version gives an empty text and ends the check without a log
    // line.
    if (latest.isEmpty()) return;
    QString url = manifest.value("download_url").toString();
    if (url.isEmpty()) url = manifest.value("download_url_global").toString();

    if (!isNewerVersion(latest)) {
        updateLog("up to date (latest=" + latest + ")");
        return;
    }
    // Without both banner widgets, a newer version is found but nothing is shown or logged.
    if (!updateBannerHost || !updateBannerLayout) return;

    auto* banner = new QWidget(updateBannerHost);
    banner->setStyleSheet("QWidget{background-color:#eaf1ff;border:1px solid #b9d0ff;border-radius:6px;}"
                          "QLabel{color:#10316b;}");
    auto* layout = new QVBoxLayout(banner);
    layout->setContentsMargins(12, 10, 12, 10);
    QLabel* title = plainTextLabel(QString::fromUtf8("发现新版本 %1（当前 %2）").arg(latest, versionLabel()), banner);
    title->setStyleSheet("font-weight:bold;font-size:14px;color:#10316b;");
    layout->addWidget(title);
    const QString changelog = manifest.value("changelog").toString();
    if (!changelog.isEmpty()) {
        QLabel* notes = plainTextLabel(changelog, banner);
        notes->setWordWrap(true);
        layout->addWidget(notes);
    }
    // Only a web page on a named server may be opened from here: never a
    // file, a program or a script the network names.
    const QUrl download(url, QUrl::TolerantMode);
    // Requiring https with a host rejects file, program and script addresses; the banner is still
    // shown, just without a button.
    if (!url.isEmpty() && isDownloadUrl(download)) {
        auto* button = new QPushButton(QString::fromUtf8("前往下载"), banner);
        button->setStyleSheet(
            "QPushButton{background-color:#3a6df0;color:#fff;border:none;border-radius:6px;padding:6px 16px;"
            "font-size:13px;} QPushButton:hover{background-color:#4f7ef5;}");
        // The URL is captured by value and banner is the context, so the connection ends with the
        // banner.
        connect(button, &QPushButton::clicked, banner, [download] { QDesktopServices::openUrl(download); });
        layout->addWidget(button);
    }
    // Inserted just before the layout's last item: with three items the banner goes to index 2,
    // and in an empty layout index -1 appends it.
    updateBannerLayout->insertWidget(updateBannerLayout->count() - 1, banner);
    updateLog("newer version shown: " + latest);
}
