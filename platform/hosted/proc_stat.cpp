#include "platform/hosted/proc_stat.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform::hosted {

std::optional<ProcStat> readProcStat(std::uint32_t pid) {
    // "pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt majflt
    // cmajflt utime stime cutime cstime priority nice threads itrealvalue
    // starttime ..."; comm may hold spaces and parentheses.
    // Streamed through rdbuf: a process that ends while its file is read makes
    // the read fail (ESRCH), which this way ends the text instead of throwing.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string stat = text.str();
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    ProcStat out;
    std::string skip;
    rest >> out.state >> out.parent >> out.group >> skip >> skip >> skip >> out.flags;
    for (int field = 10; field < 22; ++field) rest >> skip;
    rest >> out.startTicks;
    if (!rest) return std::nullopt;
    return out;
}

}  // namespace platform::hosted
