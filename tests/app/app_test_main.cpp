// Tests of the main program run with a real (offscreen) QApplication and the
// program's identity, language table and resources, as main() sets them up.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/language_table.h"
#include "app/tray_icon.h"

namespace {

// Held keys and mouse buttons are one state for the whole application: a
// test that leaves Ctrl or Shift down turns a later test's click or jump into
// a Ctrl+click. A test lets go of what it pressed; one that does not fails
// here.
class NothingLeftHeld : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
        const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        if (keys != Qt::NoModifier || buttons != Qt::NoButton)
            ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left keys or buttons held (modifiers 0x"
                          << std::hex << keys.toInt() << ", buttons 0x" << buttons.toInt() << ")";
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Offscreen, on the screen a caller may have configured for it (ctest
    // runs the details dialog's tests again on a small one).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvoran");
    QApplication::setApplicationDisplayName("Talvoran");
    QApplication::setApplicationVersion("0.1.0");
    loadLanguageTable();
    // A window closed without a tray would end the whole test run with code 0,
    // which reads as a pass: a test that reaches the real exit fails instead.
    TrayHooks::endProcess = [](int code) { ADD_FAILURE() << "the program's real exit was reached, code " << code; };
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NothingLeftHeld);
    return RUN_ALL_TESTS();
}
