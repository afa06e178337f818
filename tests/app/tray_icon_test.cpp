// The tray icon, closing to the tray and the real exit. The exit ends in a
// test hook instead of ending the test process.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <atomic>

#include "app/tray_icon.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// Sets the tray hooks for one test and puts them back afterwards.
struct TrayHookScope {
    explicit TrayHookScope(std::optional<bool> trayAvailable) : previousEnd(TrayHooks::endProcess) {
        TrayHooks::trayAvailable = trayAvailable;
        TrayHooks::resetBalloonShown();
        TrayHooks::balloon = [this](const QString& title, const QString& text) { balloons << title + "|" + text; };
        TrayHooks::endProcess = [this](int code) { exitCodes << code; };
    }
    ~TrayHookScope() {
        TrayHooks::trayAvailable.reset();
        TrayHooks::balloon = nullptr;
        TrayHooks::endProcess = previousEnd;
    }
    std::function<void(int)> previousEnd;
    QStringList balloons;
    QList<int> exitCodes;
};

QMenu* trayMenuOf(UninstallerWindow& w) {
    auto* tray = w.findChild<QSystemTrayIcon*>();
    return tray ? tray->contextMenu() : nullptr;
}

QAction* trayEntry(UninstallerWindow& w, const char* text) {
    for (QAction* action : trayMenuOf(w)->actions())
        if (action->text() == QString::fromUtf8(text)) return action;
    return nullptr;
}

// What the tray icon reports for a click of the user's.
void activate(UninstallerWindow& w, QSystemTrayIcon::ActivationReason reason) {
    emit w.findChild<QSystemTrayIcon*>()->activated(reason);
}

// A short double-click interval for one test, put back afterwards.
struct DoubleClickInterval {
    int previous = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    explicit DoubleClickInterval(int ms) { QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms); }
    ~DoubleClickInterval() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(previous); }
};

// Lets the double-click interval pass, so that the next click is one of its
// own, and waits until a click that waited for a second one has acted (30 s
// at most: a loaded machine may run the timer late).
void settle(UninstallerWindow& w) {
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
    QElapsedTimer clock;
    clock.start();
    while (WindowTestAccess::trayClickPending(w) && clock.elapsed() < 30000) QTest::qWait(10);
}

// A single click, as a user makes it: nothing follows within the interval.
void click(UninstallerWindow& w) {
    activate(w, QSystemTrayIcon::Trigger);
    settle(w);
}

// Whether the exit gave up waiting for the icon thread, as startup.log says.
bool exitLeftTheIconThreadRunning(const AppFixture& m) {
    QFile log(m.appPath("startup.log"));
    return log.open(QIODevice::ReadOnly) && log.readAll().contains("[icon] loader thread still busy at exit");
}

// An icon loader that does not stop when asked: it notes whether the window's
// state was already written when the request came, and runs on until released.
class StubbornThread : public QThread {
public:
    std::atomic<bool> release{false};
    std::atomic<int> stateWrittenWhenAsked{-1};

protected:
    void run() override {
        while (!release) {
            if (isInterruptionRequested() && stateWrittenWhenAsked < 0)
                stateWrittenWhenAsked = QSettings("Uninstaller", "uninstaller").contains("windowGeometry") ? 1 : 0;
            QThread::msleep(5);
        }
    }
};

}  // namespace

TEST(TrayIcon, CloseHidesToTheTrayWithOneBalloonAndActivationToggles) {
    AppFixture m;
    TrayHookScope hooks(true);
    DoubleClickInterval interval(100);
    UninstallerWindow w;
    w.buildUi();
    const QString titleAtStart = w.windowTitle();
    auto* tray = w.findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->isVisible());
    EXPECT_EQ(tray->toolTip(), titleAtStart);
    ASSERT_NE(trayMenuOf(w), nullptr);
    QStringList entries;
    for (QAction* action : trayMenuOf(w)->actions()) entries << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(entries, (QStringList{QString::fromUtf8("显示主界面"), "-", QString::fromUtf8("退出")}));

    w.show();
    w.setWindowTitle("Title at close");
    EXPECT_FALSE(w.close()) << "the close is refused: the window lives on in the tray";
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(hooks.balloons,
              QStringList{QString::fromUtf8("Title at close|已最小化到系统托盘，双击图标可恢复窗口。")});
    EXPECT_EQ(tray->toolTip(), titleAtStart) << "the tool tip keeps the title it was made with";

    activate(w, QSystemTrayIcon::Context);
    settle(w);
    EXPECT_TRUE(w.isHidden()) << "the menu click is Qt's";
    click(w);
    EXPECT_TRUE(w.isVisible());
    w.close();
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(hooks.balloons.size(), 1) << "the balloon is shown once per run";
    activate(w, QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(w.isVisible());
    settle(w);
    w.showMinimized();
    click(w);
    EXPECT_TRUE(w.isHidden()) << "a minimised window counts as shown";
    trayEntry(w, "显示主界面")->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(hooks.exitCodes.isEmpty());
}

// A double-click reaches the window as a click and then a double-click (a
// triple click as one more click after them): whatever the window's state,
// it ends shown, at its normal size; a single click toggles it.
TEST(TrayIcon, ADoubleClickAlwaysShowsTheWindowAndASingleClickToggles) {
    AppFixture m;
    TrayHookScope hooks(true);
    DoubleClickInterval interval(150);
    using R = QSystemTrayIcon::ActivationReason;
    enum class Start { Hidden, Shown, Minimised };
    const QList<R> single{R::Trigger}, twice{R::Trigger, R::DoubleClick}, thrice{R::Trigger, R::DoubleClick, R::Trigger};
    struct Case {
        const char* name;
        Start start;
        QList<R> clicks;
        bool shownAfter;
    } cases[] = {
        {"single click, hidden", Start::Hidden, single, true},
        {"single click, shown", Start::Shown, single, false},
        {"single click, minimised", Start::Minimised, single, false},
        {"double-click, hidden", Start::Hidden, twice, true},
        {"double-click, shown", Start::Shown, twice, true},
        {"double-click, minimised", Start::Minimised, twice, true},
        {"triple click, hidden", Start::Hidden, thrice, true},
        {"triple click, shown", Start::Shown, thrice, true},
        {"triple click, minimised", Start::Minimised, thrice, true},
    };
    UninstallerWindow w;
    w.buildUi();
    for (const Case& c : cases) {
        w.showNormal();
        if (c.start == Start::Hidden) w.hide();
        if (c.start == Start::Minimised) w.showMinimized();
        int hiddenMeanwhile = 0;
        for (R reason : c.clicks) {
            activate(w, reason);
            hiddenMeanwhile += w.isHidden() && c.start != Start::Hidden ? 1 : 0;
        }
        settle(w);
        EXPECT_EQ(w.isVisible(), c.shownAfter) << c.name;
        if (c.shownAfter) {
            EXPECT_FALSE(w.isMinimized()) << c.name;
        }
        if (c.clicks.size() > 1) {
            EXPECT_EQ(hiddenMeanwhile, 0) << c.name << ": the window never blinks out";
        }
    }
    // Clicks far enough apart are single clicks again.
    w.showNormal();
    click(w);
    EXPECT_TRUE(w.isHidden());
    click(w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(hooks.exitCodes.isEmpty());
}

TEST(TrayIcon, ExitWritesTheWindowStateFirstAndEndsEvenWhenTheIconThreadOverruns) {
    AppFixture m;
    TrayHookScope hooks(true);
    UninstallerWindow w;
    w.buildUi();
    w.resize(900, 500);
    w.softwareTable()->horizontalHeader()->resizeSection(1, 123);
    w.show();

    StubbornThread thread;
    thread.start();
    WindowTestAccess::setIconThread(w, &thread);
    QElapsedTimer clock;
    clock.start();
    trayEntry(w, "退出")->trigger();
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(hooks.exitCodes, QList<int>{0});
    EXPECT_TRUE(hooks.balloons.isEmpty());
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(thread.stateWrittenWhenAsked, 1) << "the window's state was written before the thread was asked to stop";
    EXPECT_GE(elapsed, 900) << "the exit waited for the thread";
    EXPECT_TRUE(exitLeftTheIconThreadRunning(m)) << "and then went on without it";
    EXPECT_TRUE(thread.isRunning()) << "an overrunning thread is left to the end of the process, never killed";
    EXPECT_EQ(WindowTestAccess::iconThread(w), nullptr);

    QSettings settings("Uninstaller", "uninstaller");
    UninstallerWindow restored;
    restored.buildUi();
    EXPECT_TRUE(restored.restoreGeometry(settings.value("windowGeometry").toByteArray()));
    EXPECT_EQ(restored.size(), QSize(900, 500));
    EXPECT_TRUE(restored.softwareTable()->horizontalHeader()->restoreState(settings.value("tableHeaderState").toByteArray()));
    EXPECT_EQ(restored.softwareTable()->horizontalHeader()->sectionSize(1), 123);

    thread.release = true;
    thread.wait();
}

TEST(TrayIcon, WithoutANotificationAreaCloseIsARealExit) {
    AppFixture m;
    TrayHookScope hooks(std::nullopt);  // the offscreen desktop has none
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    UninstallerWindow w;
    w.buildUi();
    w.show();

    QThread idle;  // an icon thread that stops when asked
    idle.start();
    WindowTestAccess::setIconThread(w, &idle);
    w.close();
    EXPECT_FALSE(exitLeftTheIconThreadRunning(m)) << "the thread stopped when asked, before the time ran out";
    EXPECT_TRUE(idle.isFinished());
    EXPECT_EQ(hooks.exitCodes, QList<int>{0});
    EXPECT_TRUE(hooks.balloons.isEmpty());
    EXPECT_TRUE(AppFixture::storedSetting("windowGeometry").isValid());
}
