#include "app/message_box.h"

#include <optional>

namespace {
std::optional<MessageBox::Button> nextAnswer;
}

QList<MessageBox::Shown>& MessageBox::answeredBoxes() {
    static QList<Shown> boxes;
    return boxes;
}

void MessageBox::setNextAnswer(Button answer) { nextAnswer = answer; }

MessageBox::Button MessageBox::show(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                    const QString& text, Buttons buttons, Button defaultButton) {
    if (nextAnswer) {
        Button answer = *nextAnswer;
        nextAnswer.reset();
        answeredBoxes().append({icon, title, text});
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<Button>(box.exec());
}

MessageBox::Button MessageBox::warning(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                       Button defaultButton) {
    return show(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

MessageBox::Button MessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                           Buttons buttons, Button defaultButton) {
    return show(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

MessageBox::Button MessageBox::critical(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                        Button defaultButton) {
    return show(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                        Button defaultButton) {
    return show(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

void MessageBox::about(QWidget* parent, const QString& title, const QString& text) {
    if (nextAnswer) {
        nextAnswer.reset();
        answeredBoxes().append({QMessageBox::NoIcon, title, text});
        return;
    }
    QMessageBox::about(parent, title, text);
}
