// The processes running when a scan starts, by image name.
#pragma once

#include <string>
#include <vector>

// Every process's image file name without its extension, ASCII letters
// lower-cased ("wechat" for WeChat.exe), in snapshot order, duplicates kept;
// empty when no snapshot can be taken.
std::vector<std::wstring> runningProcessNames();
