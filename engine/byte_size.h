// A byte count with its display text ("1.50 KB").
#pragma once

#include <string>

struct ByteSize {
    long double value = 0;
    std::string text;  // as last derived from value, or as restored from the list cache

    ByteSize() = default;
    explicit ByteSize(long double bytes);

    // The text for the current value: divided by 1024 while at least 1024 and
    // below PB, two decimals, a blank and the unit.
    std::string formatted() const;
    void reformat();
    std::string toString() const;

    ByteSize& operator=(long double bytes);
    ByteSize& operator+=(const ByteSize& other);
};
