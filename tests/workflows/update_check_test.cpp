/*
 * Tests the update check, first as pure functions (version parsing and comparison, download and
 * manifest URL rules), then end to end against a local HTTPS server. The suite makes two
 * self-signed certificates with openssl and adds only the trusted one to the default SSL
 * configuration. Each test points the updateHost setting at a ManifestServer and invokes the
 * window's checkForUpdate slot. It then turns the event loop until ReplyWatch sees the network
 * manager finish, and reads the "[updateCheck]" lines of startup.log. The https URL handler goes
 * to Browser, so download buttons record their URL instead of launching anything.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/message_box.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "tests/support/qt_files.h"
#include "workflows/flow_dialog.h"
#include "workflows/update_check.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A certificate for 127.0.0.1, made for this run by openssl.
struct Certificate {
    QSslCertificate certificate;
    QSslKey key;
};

Certificate makeCertificate(const QString& dir, const QString& name) {
    const QString key = dir + "/" + name + ".key", cert = dir + "/" + name + ".pem";
    QProcess openssl;
    // -nodes writes the key unencrypted, so QSslKey can load it without a passphrase.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                              "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    openssl.waitForFinished(60000);
    QFile k(key), c(cert);
    k.open(QIODevice::ReadOnly);
    c.open(QIODevice::ReadOnly);
    return {QSslCertificate(c.readAll()), QSslKey(k.readAll(), QSsl::Rsa)};
}

// One HTTPS server on 127.0.0.1 answering every request with one reply.
class ManifestServer {
public:
    // Listens on port 0 so the system picks a free port, which host() reports.
    ManifestServer(const Certificate& identity, QByteArray reply) : reply_(std::move(reply)) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(identity.certificate);
        config.setPrivateKey(identity.key);
        server_.setSslConfiguration(config);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                auto* socket = qobject_cast<QSslSocket*>(s);
                // request_ is shared by all connections; bytes accumulate until the blank line
                // that ends the headers, which is the whole request for a GET without a body.
                QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    // An empty reply leaves every request unanswered, which the timeout test
                    // relies on.
                    if (!request_.contains("\r\n\r\n") || reply_.isEmpty()) return;  // empty: never answer
                    ++requests_;
                    socket->write(reply_);
                    socket->disconnectFromHost();
                });
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QString host() const { return QString("127.0.0.1:%1").arg(server_.serverPort()); }
    QByteArray request() const { return request_; }

private:
    QSslServer server_;
    QByteArray reply_;
    QByteArray request_;
    int requests_ = 0;
};

// Stands in for the browser: every https page the program opens comes here.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Builds a complete response whose Content-Length is the body's size, and asks the client to close
// the connection.
QByteArray http(int status, const QByteArray& body, const char* reason = "OK") {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class UpdateCheck : public ::testing::Test {
protected:
    // QDesktopServices now calls browser.open for every https URL; the destructor removes the
    // handler so no later test reaches a destroyed Browser.
    UpdateCheck() { QDesktopServices::setUrlHandler("https", &browser, "open"); }
    ~UpdateCheck() override { QDesktopServices::unsetUrlHandler("https"); }

    // Certificates are made once per suite, so openssl runs twice in all rather than twice per
    // test.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        trusted = new Certificate(makeCertificate(dir->path(), "trusted"));
        untrusted = new Certificate(makeCertificate(dir->path(), "untrusted"));
        // The program trusts what the system trusts; this test's CA is added
        // to that, never is a TLS error ignored.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Only the trusted certificate becomes a CA, so a server presenting the untrusted one
        // fails verification.
        config.addCaCertificate(trusted->certificate);
        QSslConfiguration::setDefaultConfiguration(config);
    }
    static void TearDownTestSuite() {
        delete trusted;
        delete untrusted;
        delete dir;
    }

    // Keeps, for each "\r\n"-separated line of startup.log, the text after its first "
    // [updateCheck] " tag, each ending in "\n". For example "... [updateCheck] up to date
    // (latest=0.1.0)" gives "up to date (latest=0.1.0)\n". A missing log gives an empty string.
    QString updateLines() {
        QFile log(m.appPath("startup.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        QString lines;
        for (const QString& line : QString::fromUtf8(log.readAll()).split("\r\n"))
            if (line.contains(" [updateCheck] ")) lines += line.section(" [updateCheck] ", 1) + "\n";
        return lines;
    }

    // Notes when the check's reply has been handled: the window's own slot
    // for it is connected first, so it has run by then, log line and all.
    struct ReplyWatch {
        QNetworkAccessManager* manager;
        bool handled = false;
        QMetaObject::Connection connection;
        // The window's own connection to finished comes earlier, and Qt calls slots in connection
        // order, so handled turns true only after the window has processed the reply. Without a
        // manager, handled stays false and wait takes the full 30 s.
        explicit ReplyWatch(UninstallerWindow& w) : manager(w.findChild<QNetworkAccessManager*>()) {
            if (manager) connection = QObject::connect(manager, &QNetworkAccessManager::finished, [this] { handled = true; });
        }
        // The lambda captures this, so the connection must not outlive the watch.
        ~ReplyWatch() { QObject::disconnect(connection); }
        // Turns the event loop until then (30 s at most: the check's own
        // limit is 8 s, and a loaded machine is slower).
        void wait() {
            QElapsedTimer timer;
            timer.start();
            while (!handled && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    };

    // Runs the check and waits until its answer has been handled.
    QString check(const ManifestServer& server) {
        // The setting is stored before the slot runs, so this check reads the new host.
        AppFixture::storeSetting("updateHost", server.host());
        ReplyWatch watch(w);
        QMetaObject::invokeMethod(&w, "checkForUpdate");
        watch.wait();
        EXPECT_TRUE(watch.handled) << "the check has an answer";
        return updateLines();
    }

    // Runs the check while the release-notes popup is open; hands the popup
    // to inspect once the check has answered.
    void checkWithPopup(const ManifestServer& server, const std::function<void(QDialog*)>& inspect) {
        AppFixture::storeSetting("updateHost", server.host());
        AppFixture::storeSetting("updatePopup/lastShown", "");
        ReplyWatch watch(w);
        QMetaObject::invokeMethod(&w, "checkForUpdate");
        bool seen = false;
        // The hook runs once the popup is shown. It waits for the reply there, because the banner
        // appears only when the answer arrives while the popup is open. Rejecting the popup ends
        // it, so showChangelogPopup returns.
        setDialogShownHook([&](QDialog* dialog) {
            watch.wait();
            seen = true;
            inspect(dialog);
            dialog->reject();
        });
        WindowTestAccess::showChangelogPopup(w);
        // Cleared so dialogs in later steps are not handled by a hook that refers to this frame's
        // locals.
        setDialogShownHook({});
        EXPECT_TRUE(seen);
        EXPECT_TRUE(watch.handled) << "the check has an answer";
    }

    // Returns the widget holding the label that starts with the new-version text, that is the
    // banner with its labels and button, or null when no banner was added.
    static QWidget* banner(QDialog* popup) {
        for (QLabel* label : popup->findChildren<QLabel*>())
            if (label->text().startsWith(u("发现新版本"))) return label->parentWidget();
        return nullptr;
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline Certificate* trusted = nullptr;
    static inline Certificate* untrusted = nullptr;
    // Members are built in order and destroyed in reverse, so the fixture's environment exists
    // before the window and outlives it.
    AppFixture m;
    UninstallerWindow w;
    Browser browser;
};

}  // namespace

// The cases show how parseVersion works: outer blanks and leading v's are dropped, empty parts are
// skipped, and a non-numeric suffix ends the list. They also show that isNewerVersion ranks
// versions equal to 0.1.0 (such as "0.1") as not newer, and unparsable text such as "latest" as
// not newer.
TEST(UpdateVersions, ParseAndCompare) {
    EXPECT_EQ(parseVersion(" v1.2.3 "), QList<int>({1, 2, 3}));
    EXPECT_EQ(parseVersion("0..2"), QList<int>({0, 2}));
    EXPECT_EQ(parseVersion("vv0.2"), QList<int>({0, 2}));
    EXPECT_EQ(parseVersion("0.1.0-beta"), QList<int>({0, 1, 0}));
    for (const char* newer : {"v0.1.1", "0.2", "1", "0.1.0.1", " V0.2 ", "0..2", "vv0.2"})
        EXPECT_TRUE(isNewerVersion(newer)) << newer;
    for (const char* notNewer : {"0.1.0", "0.1", "v0.1", "0.0.9", "0.1.0-beta", "latest", ""})
        EXPECT_FALSE(isNewerVersion(notNewer)) << notNewer;
}

TEST(UpdateVersions, OnlyHttpsPagesOnANamedServerAreDownloads) {
    EXPECT_TRUE(isDownloadUrl(QUrl("https://example.org/download")));
    for (const char* bad : {"http://example.org/", "javascript:alert(1)", "file:///C:/Windows/System32/calc.exe",
                            "C:\\Windows\\System32\\cmd.exe", "https:///nohost", "ftp://example.org/x"})
        EXPECT_FALSE(isDownloadUrl(QUrl(bad, QUrl::TolerantMode))) << bad;
    AppFixture m;
    for (const char* bad : {"evil.example/path", "user@host", "host?x=1", "https://host"}) {
        AppFixture::storeSetting("updateHost", bad);
        EXPECT_TRUE(updateManifestUrl().isEmpty()) << bad;
    }
    AppFixture::storeSetting("updateHost", "updates.example.org:8443");
    EXPECT_EQ(updateManifestUrl(), QUrl("https://updates.example.org:8443/version.json"));
}

// The expected layout, from the bottom, is the button row, then the banner, then the check box.
// Plain-text labels show the changelog's HTML tags literally. Clicking the button opens
// download_url and leaves the popup open.
TEST_F(UpdateCheck, NewerVersionShowsABannerAboveTheButtonRow) {
    ManifestServer server(*trusted, http(200, R"({"latest_version":"v0.2.0","download_url":"https://example.org/get",
        "download_url_global":"https://example.org/global","changelog":"<b>bold</b> notes"})"));
    checkWithPopup(server, [this](QDialog* popup) {
        QWidget* shown = banner(popup);
        ASSERT_NE(shown, nullptr);
        auto* layout = qobject_cast<QVBoxLayout*>(popup->layout());
        EXPECT_EQ(layout->indexOf(shown), layout->count() - 2) << "just above the button row";
        EXPECT_EQ(layout->indexOf(popup->findChild<QCheckBox*>()), layout->count() - 3);
        const QList<QLabel*> labels = shown->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(labels[0]->text(), u("发现新版本 v0.2.0（当前 %1）").arg(versionLabel()));
        EXPECT_EQ(labels[1]->text(), "<b>bold</b> notes");
        for (QLabel* label : labels) EXPECT_EQ(label->textFormat(), Qt::PlainText);
        ASSERT_EQ(shown->findChildren<QPushButton*>().size(), 1);
        QPushButton* download = shown->findChildren<QPushButton*>()[0];
        EXPECT_EQ(download->text(), u("前往下载"));
        EXPECT_EQ(download->styleSheet(),
                  "QPushButton{background-color:#3a6df0;color:#fff;border:none;border-radius:6px;padding:6px 16px;"
                  "font-size:13px;} QPushButton:hover{background-color:#4f7ef5;}");
        download->click();
        EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://example.org/get")});
        EXPECT_TRUE(popup->isVisible()) << "the popup stays open";
    });
    EXPECT_EQ(updateLines(), "newer version shown: v0.2.0\n");
    EXPECT_TRUE(server.request().startsWith("GET /version.json HTTP/1.1\r\n"));
}

// An empty download_url falls back to download_url_global. A missing, javascript:, file: or plain
// http address gives no button at all.
TEST_F(UpdateCheck, DownloadButtonOnlyForAnHttpsPage) {
    struct Case {
        const char* manifest;
        const char* opens;  // what the button opens; null: no button
    } cases[] = {
        {R"({"latest_version":"0.2","download_url":"","download_url_global":"https://example.org/global"})",
         "https://example.org/global"},
        {R"({"latest_version":"0.2"})", nullptr},
        {R"j({"latest_version":"0.2","download_url":"javascript:alert(1)"})j", nullptr},
        {R"({"latest_version":"0.2","download_url":"file:///C:/Windows/System32/calc.exe"})", nullptr},
        {R"({"latest_version":"0.2","download_url":"http://example.org/plain"})", nullptr},
    };
    for (const Case& c : cases) {
        ManifestServer server(*trusted, http(200, c.manifest));
        browser.opened.clear();
        checkWithPopup(server, [&](QDialog* popup) {
            QWidget* shown = banner(popup);
            ASSERT_NE(shown, nullptr) << c.manifest;
            const QList<QPushButton*> buttons = shown->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), c.opens ? 1u : 0u) << c.manifest;
            if (c.opens) {
                buttons[0]->click();
                EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(c.opens)});
            }
        });
        // Each case starts with a fresh log.
        QFile::remove(m.appPath("startup.log"));
    }
}

// An HTTP error status logs a network error, and non-JSON or non-object bodies log a parse error.
// A numeric latest_version logs nothing. A valid object padded past 70000 bytes is still reported
// as a parse error.
TEST_F(UpdateCheck, LogLinesForEveryOtherAnswer) {
    struct Case {
        QByteArray reply;
        const char* line;  // the expected line's start; empty: no line at all
    } cases[] = {
        {http(200, R"({"latest_version":"0.1.0"})"), "up to date (latest=0.1.0)"},
        {http(404, "missing", "Not Found"), "network error="},
        {http(200, "not json"), "json parse error"},
        {http(200, "[1,2]"), "json parse error"},
        {http(200, R"({"latest_version":0.2})"), ""},
        {http(200, "{\"latest_version\":\"0.2\",\"pad\":\"" + QByteArray(70000, 'x') + "\"}"), "json parse error"},
    };
    for (const Case& c : cases) {
        QFile::remove(m.appPath("startup.log"));
        ManifestServer server(*trusted, c.reply);
        const QString lines = check(server);
        if (*c.line) {
            EXPECT_TRUE(lines.startsWith(c.line)) << lines.toStdString();
            // Exactly one line proves that nothing in the reply split the entry.
            EXPECT_EQ(lines.count('\n'), 1) << "one line, no control characters from the network";
        } else {
            EXPECT_EQ(lines, "");
        }
    }
}

// Whatever a viewer takes as a line or paragraph break arrives as a blank,
// so a manifest cannot forge a log line of its own.
TEST_F(UpdateCheck, NetworkTextCannotBreakALogLine) {
    QFile::remove(m.appPath("startup.log"));
    ManifestServer server(*trusted, http(200, R"({"latest_version":)"
                                              R"("0.0.1\r\nFAKE [updateCheck] a\u2028b\u2029c\u0085d\u000be\u000cf\u001cg"})"));
    check(server);
    const QByteArray log = readFile(m.appPath("startup.log"));
    const QString text = QString::fromUtf8(log);
    const qsizetype start = text.indexOf(" [updateCheck] ");
    ASSERT_GE(start, 0) << text.toStdString();
    // The traced example: "\r\n" becomes two blanks, and each of U+2028, U+2029, U+0085, VT, FF
    // and FS becomes one, so the forged "[updateCheck]" stays inside the real line.
    EXPECT_EQ(text.mid(start, text.indexOf("\r\n", start) + 2 - start).toStdString(),
              " [updateCheck] up to date (latest=0.0.1  FAKE [updateCheck] a b c d e f g)\r\n");
    // The same characters must not survive anywhere in the raw log in their UTF-8 form.
    for (const char* breakBytes : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\x85", "\x0B", "\x0C", "\x1C"})
        EXPECT_FALSE(log.contains(breakBytes)) << QByteArray(breakBytes).toHex().toStdString();
}

// The untrusted certificate is not among the CAs, so the handshake fails and the check logs it as
// a network error.
TEST_F(UpdateCheck, UntrustedCertificateIsANetworkError) {
    ManifestServer server(*untrusted, http(200, R"({"latest_version":"9.9"})"));
    EXPECT_TRUE(check(server).startsWith("network error=")) << updateLines().toStdString();
}

TEST_F(UpdateCheck, SilentServerTimesOutAfterEightSeconds) {
    ManifestServer server(*trusted, QByteArray());  // accepts, then never answers
    QElapsedTimer timer;
    timer.start();
    const QString lines = check(server);
    EXPECT_TRUE(lines.startsWith("network error=")) << lines.toStdString();
    // The 7500 ms lower bound leaves room for timer granularity against the check's 8 s limit,
    // while ReplyWatch allows up to 30 s.
    EXPECT_GE(timer.elapsed(), 7500);
}

#include "update_check_test.moc"
