/*
 * Makes labels, and a progress dialog's label, show their text as plain text, never as markup.
 */
#include "app/plain_text.h"

#include <QLabel>
#include <QProgressDialog>

QLabel* plainTextLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void usePlainTextLabel(QProgressDialog& dialog) {
    // Read first, since the new label takes the place of the dialog's own.
    const QString text = dialog.labelText();
    dialog.setLabel(plainTextLabel({}, &dialog));
    dialog.setLabelText(text);
}
