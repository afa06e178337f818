// Text from the registry, the disk or the network is shown as it is, never
// as markup: a display name such as <img src="..."> must not make a label
// load a file or change what the user reads.
#pragma once

class QProgressDialog;

// Gives a progress dialog a label that shows its text as plain text (the
// dialog's own label guesses the format from the text), keeping its text.
void usePlainTextLabel(QProgressDialog& dialog);
