/*
 * Builds one log line from caption and text, appends it to the machine's log, echoes it to
 * standard error, and answers kIdOk unless the log write failed.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <fstream>

#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"

namespace platform {

int messageBox(const std::wstring& text, const std::wstring& caption, std::uint32_t /*type*/) {
    std::string line = hosted::narrow(caption) + '\t';
    // A \r is dropped, so a Windows \r\n line break also becomes a single \n.
    for (char c : hosted::narrow(text)) {
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    }
    std::ofstream log(hosted::machineRoot() / "message-boxes.log", std::ios::app | std::ios::binary);
    log << line << '\n';
    std::fprintf(stderr, "[message box] %s\n", line.c_str());
    return log ? kIdOk : 0;
}

}  // namespace platform
