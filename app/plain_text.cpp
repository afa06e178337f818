#include "app/plain_text.h"

#include <QLabel>
#include <QProgressDialog>

void usePlainTextLabel(QProgressDialog& dialog) {
    const QString text = dialog.labelText();
    auto* label = new QLabel(&dialog);
    label->setTextFormat(Qt::PlainText);
    dialog.setLabel(label);
    dialog.setLabelText(text);
}
