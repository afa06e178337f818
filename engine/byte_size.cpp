/*
 * Keeps a byte count and its text in step: the constructor, assignment and += each rebuild text
 * through formatted.
 */
#include "engine/byte_size.h"

#include <cstdio>

// value is declared before text, so formatted() already sees the new value here.
ByteSize::ByteSize(long double bytes) : value(bytes), text(formatted()) {}

std::string ByteSize::formatted() const {
    static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    long double x = value;
    int unit = 0;
    // Example: 1536 divides once to 1.5, giving "1.50 KB"; the unit stops at PB, so larger counts
    // print as many PB.
    while (x >= 1024 && unit < 5) {
        x /= 1024;
        ++unit;
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.2Lf %s", x, kUnits[unit]);
    return buf;
}

void ByteSize::reformat() { text = formatted(); }

std::string ByteSize::toString() const { return text; }

ByteSize& ByteSize::operator=(long double bytes) {
    value = bytes;
    reformat();
    return *this;
}

ByteSize& ByteSize::operator+=(const ByteSize& other) {
    value += other.value;
    reformat();
    return *this;
}
