// Every message box of the program goes through here, so that a test can
// answer the next one without a modal loop: setNextAnswer() makes the next
// box return that button at once and records what it would have shown.
#pragma once

#include <QMessageBox>
#include <QString>

class MessageBox {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    static Button warning(QWidget* parent, const QString& title, const QString& text, Buttons buttons = QMessageBox::Ok,
                          Button defaultButton = QMessageBox::NoButton);
    static Button information(QWidget* parent, const QString& title, const QString& text,
                              Buttons buttons = QMessageBox::Ok, Button defaultButton = QMessageBox::NoButton);
    static Button critical(QWidget* parent, const QString& title, const QString& text, Buttons buttons = QMessageBox::Ok,
                           Button defaultButton = QMessageBox::NoButton);
    static Button question(QWidget* parent, const QString& title, const QString& text,
                           Buttons buttons = QMessageBox::Yes | QMessageBox::No,
                           Button defaultButton = QMessageBox::NoButton);

    // QMessageBox::about: the program's About box with the application icon and one Ok button.
    static void about(QWidget* parent, const QString& title, const QString& text);

    // For tests: the next box is answered with this button instead of being shown.
    static void setNextAnswer(Button answer);

    struct Shown {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
    };
    // The boxes answered through setNextAnswer, oldest first; tests clear it.
    static QList<Shown>& answeredBoxes();

private:
    static Button show(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                       Buttons buttons, Button defaultButton);
};
