// Every message box of the program goes through here, so that a test can
// answer the next ones without a modal loop: setNextAnswer() makes the next
// box return that button at once and records what it would have shown.
// Every text is shown as plain text: names from the registry never become markup.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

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

    // A box with an informative text below its text and, when detailedText
    // is not empty, a detailed text behind its Show Details button.
    static Button ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                      const QString& informativeText, const QString& detailedText, Buttons buttons,
                      Button defaultButton);

    // QMessageBox::about: the program's About box with the application icon and one Ok button.
    static void about(QWidget* parent, const QString& title, const QString& text);

    // For tests: the next box not yet answered is answered with this button
    // instead of being shown (answers queue up in the order given).
    static void setNextAnswer(Button answer);
    // For tests: forgets the answers not used yet and the boxes answered.
    static void clearAnswers();
    // For tests: called with each answered box, built as it would have been
    // shown, before it is answered. An empty function removes the hook.
    static void setAnsweredBoxHook(std::function<void(QMessageBox&)> hook);

    struct Shown {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QString informativeText;
        QString detailedText;
        Buttons buttons = QMessageBox::NoButton;
        Button defaultButton = QMessageBox::NoButton;  // NoButton: none named
    };
    // The boxes answered through setNextAnswer, oldest first; tests clear it.
    static QList<Shown>& answeredBoxes();

private:
    static Button show(QMessageBox::Icon icon, QWidget* parent, const Shown& texts, Buttons buttons,
                       Button defaultButton);
};
