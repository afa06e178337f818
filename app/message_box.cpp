/*
 * Builds every box in show(): one QMessageBox with plain-text main and informative labels, laid
 * out by layOutMessageBox; warning, information, critical, question and ask only package their
 * texts into a Shown for it. Test state lives in three function-local statics: a queue of answers,
 * the list of answered boxes and a hook. While the queue holds an answer, show() and about()
 * record the box and take that answer instead of running a modal loop.
 */
#include "app/message_box.h"

#include "app/message_box_layout.h"

#include <QLabel>
#include <QQueue>
#include <utility>

namespace {
// Each answered box, in show() or about(), takes one answer off the front.
QQueue<MessageBox::Button>& nextAnswers() {
    static QQueue<MessageBox::Button> answers;
    return answers;
}
std::function<void(QMessageBox&)>& answeredBoxHook() {
    static std::function<void(QMessageBox&)> hook;
    return hook;
}
}  // namespace

void MessageBox::setAnsweredBoxHook(std::function<void(QMessageBox&)> hook) { answeredBoxHook() = std::move(hook); }

QList<MessageBox::Shown>& MessageBox::answeredBoxes() {
    static QList<Shown> boxes;
    return boxes;
}

void MessageBox::setNextAnswer(Button answer) { nextAnswers().enqueue(answer); }

// The hook stays set; only setAnsweredBoxHook with an empty function removes it.
void MessageBox::clearAnswers() {
    nextAnswers().clear();
    answeredBoxes().clear();
}

MessageBox::Button MessageBox::show(QMessageBox::Icon icon, QWidget* parent, const Shown& texts, Buttons buttons,
                                    Button defaultButton) {
    QMessageBox box(icon, texts.title, texts.text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(texts.informativeText);
    // The box's format reaches its main label only: the informative label
    // would guess the format (and open the links) of its text. The detailed
    // text goes into a text box as plain text.
    if (auto* informative = box.findChild<QLabel*>("qt_msgbox_informativelabel"))
        informative->setTextFormat(Qt::PlainText);
    box.setDetailedText(texts.detailedText);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    // Runs before the answer check, so the box a hook gets has the same lines and width as one
    // that is shown.
    layOutMessageBox(box);
    if (!nextAnswers().isEmpty()) {
        // The record takes its icon, buttons and default from the arguments, not from texts, so it
        // matches the box built above.
        Shown shown = texts;
        shown.icon = icon;
        shown.buttons = buttons;
        shown.defaultButton = defaultButton;
        answeredBoxes().append(shown);
        // The hook sees the box before its answer leaves the queue.
        if (answeredBoxHook()) answeredBoxHook()(box);
        return nextAnswers().dequeue();
    }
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
    // The answer's value is dropped, since the About box has only Ok; no QMessageBox is built
    // here, so the hook is not called.
    if (!nextAnswers().isEmpty()) {
        nextAnswers().dequeue();
        answeredBoxes().append({QMessageBox::NoIcon, title, text, {}, {}, QMessageBox::Ok, QMessageBox::NoButton});
        return;
    }
    QMessageBox::about(parent, title, text);
}
