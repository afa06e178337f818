// Every message box of the program goes through here, so that a test can
// answer the next one without a modal loop: setNextAnswer() makes the next
// box return that button at once and records what it would have shown.
// Texts are shown as plain text: names and paths from the registry or the
// disk never turn into markup.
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

    // A box with an informative text below its text and a detailed text
    // behind its "Show Details..." button (either may be empty).
    struct Texts {
        QString text;
        QString informative;
        QString detailed;
    };
    static Button ask(QMessageBox::Icon icon, QWidget* parent, const QString& title, const Texts& texts,
                      Buttons buttons, Button defaultButton);

    // For tests: the next box is answered with this button instead of being
    // shown; called several times, it answers that many boxes in turn.
    static void setNextAnswer(Button answer);
    // Drops the answers no box has taken yet.
    static void clearNextAnswers();

    struct Shown {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QString informative;
        QString detailed;
        QWidget* parent = nullptr;
    };
    // The boxes answered through setNextAnswer, oldest first; tests clear it.
    static QList<Shown>& answeredBoxes();


};
