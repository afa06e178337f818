#include "app/column_widths.h"

#include <algorithm>
#include <numeric>

std::vector<int> fairColumnWidths(const std::vector<int>& wanted, const std::vector<int>& least, int available) {
    std::vector<int> widths = wanted;
    if (std::accumulate(wanted.begin(), wanted.end(), 0LL) <= available) return widths;

    // From the narrowest column up: a column narrower than an equal part of
    // what is left keeps its width; the first that is not, and every wider
    // one, get that part.
    std::vector<int> sorted = wanted;
    std::sort(sorted.begin(), sorted.end());
    long long left = std::max(available, 0);
    int share = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const long long part = left / static_cast<long long>(sorted.size() - i);
        if (sorted[i] > part) {
            share = static_cast<int>(part);
            break;
        }
        left -= sorted[i];
    }
    for (size_t i = 0; i < widths.size(); ++i) {
        const int floor = i < least.size() ? least[i] : 0;
        widths[i] = std::max(std::min(widths[i], share), std::min(floor, wanted[i]));
    }
    return widths;
}
