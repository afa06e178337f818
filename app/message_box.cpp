#include "app/message_box.h"

#include <QQueue>

namespace {
QQueue<MessageBox::Button>& nextAnswers() {
    static QQueue<MessageBox::Button> answers;
    return answers;
}
}  // namespace

QList<MessageBox::Shown>& MessageBox::answeredBoxes() {
    static QList<Shown> boxes;
    return boxes;
}

void MessageBox::setNextAnswer(Button answer) { nextAnswers().enqueue(answer); }

void MessageBox::clearAnswers() {
    nextAnswers().clear();
    answeredBoxes().clear();
}

MessageBox::Button MessageBox::show(QMessageBox::Icon icon, QWidget* parent, const Shown& texts, Buttons buttons,
                                    Button defaultButton) {
    if (!nextAnswers().isEmpty()) {
        Shown shown = texts;
        shown.icon = icon;
        shown.buttons = buttons;
        shown.defaultButton = defaultButton;
        answeredBoxes().append(shown);
        return nextAnswers().dequeue();
    }
    QMessageBox box(icon, texts.title, texts.text, buttons, parent);
    box.setInformativeText(texts.informativeText);
    box.setDetailedText(texts.detailedText);
    // After the informative text: the format reaches its label too.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<Button>(box.exec());
}

MessageBox::Button MessageBox::ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                   const QString& text, const QString& informativeText, const QString& detailedText,
                                   Buttons buttons, Button defaultButton) {
    return show(icon, parent, {icon, title, text, informativeText, detailedText}, buttons, defaultButton);
}

MessageBox::Button MessageBox::warning(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                       Button defaultButton) {
    return show(QMessageBox::Warning, parent, {QMessageBox::Warning, title, text, {}, {}}, buttons, defaultButton);
}

MessageBox::Button MessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                           Buttons buttons, Button defaultButton) {
    return show(QMessageBox::Information, parent, {QMessageBox::Information, title, text, {}, {}}, buttons, defaultButton);
}

MessageBox::Button MessageBox::critical(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                        Button defaultButton) {
    return show(QMessageBox::Critical, parent, {QMessageBox::Critical, title, text, {}, {}}, buttons, defaultButton);
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                        Button defaultButton) {
    return show(QMessageBox::Question, parent, {QMessageBox::Question, title, text, {}, {}}, buttons, defaultButton);
}

void MessageBox::about(QWidget* parent, const QString& title, const QString& text) {
    if (!nextAnswers().isEmpty()) {
        nextAnswers().dequeue();
        answeredBoxes().append({QMessageBox::NoIcon, title, text, {}, {}, QMessageBox::Ok, QMessageBox::NoButton});
        return;
    }
    QMessageBox::about(parent, title, text);
}
