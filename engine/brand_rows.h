// Brand tables: programs whose folders or processes are named otherwise than
// the name they show (微信 lives in WeChat and runs as WeChat.exe).
#pragma once

#include <string>
#include <vector>

struct BrandRow {
    std::vector<const char*> nameHolds;  // any of these in the lower-cased display name
    std::vector<const char*> names;      // adds these
};

// The names of every row that fires for the lower-cased display name, rows in table order.
std::vector<std::string> brandNames(const std::vector<BrandRow>& rows, const std::string& loweredName);
