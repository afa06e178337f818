// Writing an export file as a whole: the text's line feeds become CR LF, as a
// Windows text-mode stream writes them, and an existing file is replaced only
// once the whole new file has been written.
#pragma once

#include <QString>

// False when the file could not be written completely; the old file, if any, stays.
bool writeTextFile(const QString& path, const QString& text, bool byteOrderMark);
