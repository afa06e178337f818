#include "app/message_box.h"

#include <QQueue>

namespace {
QQueue<MessageBox::Button> nextAnswers;
}

QList<MessageBox::Shown>& MessageBox::answeredBoxes() {
    static QList<Shown> boxes;
    return boxes;
}

void MessageBox::setNextAnswer(Button answer) { nextAnswers.enqueue(answer); }

void MessageBox::clearNextAnswers() { nextAnswers.clear(); }

MessageBox::Button MessageBox::ask(QMessageBox::Icon icon, QWidget* parent, const QString& title, const Texts& texts,
                                   Buttons buttons, Button defaultButton) {
    if (!nextAnswers.isEmpty()) {
        answeredBoxes().append({icon, title, texts.text, texts.informative, texts.detailed, parent});
        return nextAnswers.dequeue();
    }
    QMessageBox box(icon, title, texts.text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!texts.informative.isEmpty()) box.setInformativeText(texts.informative);
    if (!texts.detailed.isEmpty()) box.setDetailedText(texts.detailed);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<Button>(box.exec());
}

MessageBox::Button MessageBox::warning(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                       Button defaultButton) {
    return ask(QMessageBox::Warning, parent, title, {text, {}, {}}, buttons, defaultButton);
}

MessageBox::Button MessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                           Buttons buttons, Button defaultButton) {
    return ask(QMessageBox::Information, parent, title, {text, {}, {}}, buttons, defaultButton);
}

MessageBox::Button MessageBox::critical(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                        Button defaultButton) {
    return ask(QMessageBox::Critical, parent, title, {text, {}, {}}, buttons, defaultButton);
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                        Button defaultButton) {
    return ask(QMessageBox::Question, parent, title, {text, {}, {}}, buttons, defaultButton);
}
