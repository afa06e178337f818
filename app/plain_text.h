// Text from the registry, the disk or the network is shown as it is, never
// as markup: a display name such as <img src="..."> must not make a label
// load a file or change what the user reads.
#pragma once

class QLabel;
class QProgressDialog;
class QString;
class QWidget;

// A label that shows text as plain text.
QLabel* plainTextLabel(const QString& text, QWidget* parent);

// Gives a progress dialog a label that shows its text as plain text (the
// dialog's own label guesses the format from the text), keeping its text.
void usePlainTextLabel(QProgressDialog& dialog);
