/*
 * Collects the alias names of every brand row that has any of its texts as a substring of the
 * lowered display name.
 */
#include "engine/brand_rows.h"

#include <algorithm>

std::vector<std::string> brandNames(const std::vector<BrandRow>& rows, const std::string& loweredName) {
    std::vector<std::string> names;
    for (const auto& row : rows) {
        // Matching is case-sensitive, so row texts only fire if written in lower case; names
        // repeated across rows are all kept.
        const bool fires = std::any_of(row.nameHolds.begin(), row.nameHolds.end(),
                                       [&](const char* text) { return loweredName.find(text) != std::string::npos; });
        if (fires) names.insert(names.end(), row.names.begin(), row.names.end());
    }
    return names;
}
