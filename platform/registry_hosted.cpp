#include "platform/registry.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <mutex>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/hive_store.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"

namespace platform {
namespace {

using hosted::Hive;
using hosted::HiveId;
using hosted::RegNode;

constexpr long kErrorKeyDeleted = 1018;
constexpr std::uint32_t kWriteBits = 0x0002 | 0x0004 | 0x00010000;  // set value, create subkey, delete
constexpr std::uint32_t kQueryValueRight = 0x0001;                   // KEY_QUERY_VALUE
constexpr std::uint32_t kSetValueRight = 0x0002;                     // KEY_SET_VALUE
constexpr std::uint32_t kEnumerateSubKeysRight = 0x0008;             // KEY_ENUMERATE_SUB_KEYS

struct OpenKey {
    HiveId hive;
    std::wstring path;  // below the hive root
    std::uint32_t access;
    std::shared_ptr<const Hive> snapshot;  // the hive as last seen through the handle
    const RegNode* node = nullptr;         // the key in that snapshot; null once it is deleted
};

std::mutex g_handlesMutex;
std::unordered_map<RegHandle, OpenKey> g_handles;
RegHandle g_nextHandle = 0x1000;

bool isStringType(std::uint32_t type) { return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz; }

std::wstring joinPath(const std::wstring& base, const std::wstring& sub) {
    if (base.empty()) return sub;
    return sub.empty() ? base : base + L"\\" + sub;
}

// The hive and path a root or open handle stands for.
bool resolve(RegHandle key, HiveId* hive, std::wstring* path, OpenKey* open = nullptr) {
    if (key == kHkeyLocalMachine || key == kHkeyCurrentUser) {
        *hive = key == kHkeyLocalMachine ? HiveId::LocalMachine : HiveId::CurrentUser;
        path->clear();
        if (open) *open = OpenKey{*hive, L"", kKeyAllAccess, nullptr, nullptr};
        return true;
    }
    std::lock_guard lock(g_handlesMutex);
    auto it = g_handles.find(key);
    if (it == g_handles.end()) return false;
    *hive = it->second.hive;
    *path = it->second.path;
    if (open) *open = it->second;
    return true;
}

// [faults] registry-deny: keys whose permissions refuse every write to them
// and below them, as Windows refuses a key whose access list denies writes.
// withSubkeys: a change that reaches the whole tree below path (deleting it)
// is refused as well when a denied key lies inside that tree.
bool keyDeniesWrites(HiveId hive, const std::wstring& path, bool withSubkeys = false) {
    const std::string list = hosted::machineConfig()->value("faults", "registry-deny");
    if (list.empty()) return false;
    const auto target = hosted::splitKeyPath(path);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        const std::wstring item = hosted::widen(list.substr(start, end - start));
        start = end + 1;
        const size_t slash = item.find(L'\\');
        const std::wstring root = hosted::foldCase(item.substr(0, slash));
        const bool sameHive = hive == HiveId::CurrentUser ? (root == hosted::foldCase(L"HKEY_CURRENT_USER") || root == L"HKCU")
                                                          : (root == hosted::foldCase(L"HKEY_LOCAL_MACHINE") || root == L"HKLM");
        if (item.empty() || !sameHive) continue;
        const auto denied = hosted::splitKeyPath(slash == std::wstring::npos ? L"" : item.substr(slash + 1));
        if (denied.size() > target.size() && !withSubkeys) continue;
        bool related = true;
        for (size_t i = 0; related && i < std::min(denied.size(), target.size()); ++i)
            related = hosted::equalsNoCase(denied[i], target[i]);
        if (related) return true;
    }
    return false;
}

// Writes under HKEY_LOCAL_MACHINE need elevation; denied keys refuse them all.
bool writeRefused(HiveId hive, const std::wstring& path, bool withSubkeys = false) {
    return (hive == HiveId::LocalMachine && !hosted::processElevated()) || keyDeniesWrites(hive, path, withSubkeys);
}

RegHandle addHandle(OpenKey key) {
    std::lock_guard lock(g_handlesMutex);
    RegHandle h = g_nextHandle++;
    g_handles.emplace(h, std::move(key));
    return h;
}

void refreshHandle(RegHandle key, std::shared_ptr<const Hive> snapshot) {
    std::lock_guard lock(g_handlesMutex);
    auto it = g_handles.find(key);
    if (it == g_handles.end()) return;
    it->second.node = snapshot->find(it->second.path);
    it->second.snapshot = std::move(snapshot);
}

// The key a handle points to; view.snapshot keeps it alive while it is read.
struct KeyView {
    std::shared_ptr<const Hive> snapshot;
    const RegNode* node = nullptr;
};

// A handle sees its key as it is now, as on Windows: every change made in
// this process, through any handle, at once (and a deleted key answers 1018);
// a change by another process as soon as this process reads that hive again,
// which every open does. So reads through a handle cost no file check: the
// handle follows its key's path in the hive this process saw last, and keeps
// the node it found while that hive stays the same. A read needs its right in
// the handle's access mask (KEY_QUERY_VALUE, KEY_ENUMERATE_SUB_KEYS).
long viewOf(RegHandle key, std::uint32_t right, KeyView* view) {
    long error = 0;
    if (key == kHkeyLocalMachine || key == kHkeyCurrentUser) {
        view->snapshot = hosted::readHive(key == kHkeyLocalMachine ? HiveId::LocalMachine : HiveId::CurrentUser, &error);
        if (!view->snapshot) return error;
        view->node = view->snapshot->root.get();
        return kErrorSuccess;
    }
    HiveId hive;
    std::wstring path;
    {
        std::lock_guard lock(g_handlesMutex);
        auto it = g_handles.find(key);
        if (it == g_handles.end()) return kErrorInvalidHandle;
        if (!(it->second.access & right)) return kErrorAccessDenied;
        hive = it->second.hive;
        path = it->second.path;
    }
    auto current = hosted::lastSeenHive(hive);
    if (!current) current = hosted::readHive(hive, &error);
    if (!current) return error;
    std::lock_guard lock(g_handlesMutex);
    auto it = g_handles.find(key);
    if (it == g_handles.end()) return kErrorInvalidHandle;
    if (it->second.snapshot != current) {
        it->second.node = current->find(path);
        it->second.snapshot = current;
    }
    view->snapshot = current;
    view->node = it->second.node;
    return view->node ? kErrorSuccess : kErrorKeyDeleted;
}

std::vector<std::uint8_t> toInterface(const hosted::RegValue& v) {
    if (!isStringType(v.type)) return v.data;
    std::wstring w = hosted::fromUtf16Le(v.data);
    std::vector<std::uint8_t> out(w.size() * sizeof(wchar_t));
    if (!w.empty()) std::memcpy(out.data(), w.data(), out.size());
    return out;
}

std::vector<std::uint8_t> fromInterface(std::uint32_t type, const void* data, std::uint32_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (!isStringType(type)) return std::vector<std::uint8_t>(p, p + bytes);
    std::wstring w(bytes / sizeof(wchar_t), L'\0');
    if (!w.empty()) std::memcpy(w.data(), p, w.size() * sizeof(wchar_t));
    return hosted::toUtf16Le(w);
}

long copyOut(const std::vector<std::uint8_t>& bytes, void* data, std::uint32_t* byteSize) {
    auto need = static_cast<std::uint32_t>(bytes.size());
    if (!data) {
        if (byteSize) *byteSize = need;
        return kErrorSuccess;
    }
    if (!byteSize) return kErrorInvalidParameter;
    if (*byteSize < need) {
        *byteSize = need;
        return kErrorMoreData;
    }
    if (need) std::memcpy(data, bytes.data(), need);
    *byteSize = need;
    return kErrorSuccess;
}

long copyName(const std::wstring& name, wchar_t* buffer, std::uint32_t* units) {
    if (!buffer || !units) return kErrorInvalidParameter;
    if (name.size() + 1 > *units) return kErrorMoreData;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    *units = static_cast<std::uint32_t>(name.size());
    return kErrorSuccess;
}

}  // namespace

long regOpenKey(RegHandle root, const std::wstring& subKey, std::uint32_t access, RegHandle* key) {
    HiveId hive;
    std::wstring base;
    if (!key) return kErrorInvalidParameter;
    if (!resolve(root, &hive, &base)) return kErrorInvalidHandle;
    long error = 0;
    auto snapshot = hosted::readHive(hive, &error);
    if (!snapshot) return error;
    std::wstring path = joinPath(base, subKey);
    const RegNode* node = snapshot->find(path);
    if (!node) return kErrorFileNotFound;
    if ((access & kWriteBits) && writeRefused(hive, path)) return kErrorAccessDenied;
    *key = addHandle(OpenKey{hive, std::move(path), access, std::move(snapshot), node});
    return kErrorSuccess;
}

long regCreateKey(RegHandle root, const std::wstring& subKey, std::uint32_t access, RegHandle* key) {
    HiveId hive;
    std::wstring base;
    if (!key) return kErrorInvalidParameter;
    if (!resolve(root, &hive, &base)) return kErrorInvalidHandle;
    std::wstring path = joinPath(base, subKey);
    // Names past Windows' limits, or that the hive file cannot hold, are
    // refused before anything is written.
    if (long invalid = hosted::keyPathError(hosted::splitKeyPath(path))) return invalid;
    long error = 0;
    auto snapshot = hosted::readHive(hive, &error);
    if (!snapshot) return error;
    if (snapshot->find(path)) return regOpenKey(root, subKey, access, key);
    if (writeRefused(hive, path)) return kErrorAccessDenied;
    std::shared_ptr<const Hive> updated;
    long result = hosted::modifyHive(
        hive,
        [&](Hive& h) {
            RegNode* node = h.root.get();
            for (const auto& part : hosted::splitKeyPath(path)) node = node->addChild(part);
            return kErrorSuccess;
        },
        &updated);
    if (result != kErrorSuccess) return result;
    const RegNode* node = updated->find(path);
    *key = addHandle(OpenKey{hive, path, access, std::move(updated), node});
    return kErrorSuccess;
}

long regCloseKey(RegHandle key) {
    if (key == kHkeyLocalMachine || key == kHkeyCurrentUser || key == kHkeyClassesRoot) return kErrorSuccess;
    std::lock_guard lock(g_handlesMutex);
    return g_handles.erase(key) ? kErrorSuccess : kErrorInvalidHandle;
}

long regEnumKey(RegHandle key, std::uint32_t index, wchar_t* name, std::uint32_t* nameUnits) {
    KeyView view;
    if (long error = viewOf(key, kEnumerateSubKeysRight, &view); error != kErrorSuccess) return error;
    const RegNode* node = view.node;
    if (index >= node->children.size()) return kErrorNoMoreItems;
    return copyName(node->children[index]->name, name, nameUnits);
}

long regEnumValue(RegHandle key, std::uint32_t index, wchar_t* name, std::uint32_t* nameUnits,
                  std::uint32_t* type, void* data, std::uint32_t* byteSize) {
    KeyView view;
    if (long error = viewOf(key, kQueryValueRight, &view); error != kErrorSuccess) return error;
    const RegNode* node = view.node;
    if (index >= node->values.size()) return kErrorNoMoreItems;
    const auto& v = node->values[index];
    if (long r = copyName(v.name, name, nameUnits); r != kErrorSuccess) return r;
    if (type) *type = v.type;
    return copyOut(toInterface(v), data, byteSize);
}

long regQueryValue(RegHandle key, const std::wstring& valueName, std::uint32_t* type, void* data,
                   std::uint32_t* byteSize) {
    KeyView view;
    if (long error = viewOf(key, kQueryValueRight, &view); error != kErrorSuccess) return error;
    const RegNode* node = view.node;
    const hosted::RegValue* v = node->value(valueName);
    if (!v) return kErrorFileNotFound;
    if (type) *type = v->type;
    return copyOut(toInterface(*v), data, byteSize);
}

namespace {

// Applies a change to the key a handle points to and refreshes the handle.
long changeKey(RegHandle key, bool needsSetValueRight, const std::function<long(RegNode&)>& change) {
    HiveId hive;
    std::wstring path;
    OpenKey open;
    if (!resolve(key, &hive, &path, &open)) return kErrorInvalidHandle;
    if (needsSetValueRight && !(open.access & kSetValueRight)) return kErrorAccessDenied;
    if (writeRefused(hive, path)) return kErrorAccessDenied;
    std::shared_ptr<const Hive> updated;
    long result = hosted::modifyHive(
        hive,
        [&](Hive& h) {
            RegNode* node = h.find(path);
            return node ? change(*node) : kErrorKeyDeleted;
        },
        &updated);
    if (result == kErrorSuccess) refreshHandle(key, updated);
    return result;
}

long deleteKey(RegHandle root, const std::wstring& subKey, bool tree) {
    HiveId hive;
    std::wstring base;
    if (!resolve(root, &hive, &base)) return kErrorInvalidHandle;
    // An empty subkey would name the handle's own key or a whole hive.
    if (hosted::splitKeyPath(subKey).empty()) return kErrorInvalidParameter;
    std::wstring path = joinPath(base, subKey);
    long error = 0;
    auto snapshot = hosted::readHive(hive, &error);
    if (!snapshot) return error;
    if (!snapshot->find(path)) return kErrorFileNotFound;
    if (writeRefused(hive, path, tree)) return kErrorAccessDenied;
    return hosted::modifyHive(hive, [&](Hive& h) {
        auto parts = hosted::splitKeyPath(path);
        std::wstring leaf = parts.back();
        parts.pop_back();
        RegNode* parent = h.root.get();
        for (const auto& part : parts) {
            parent = parent->child(part);
            if (!parent) return kErrorFileNotFound;
        }
        RegNode* node = parent->child(leaf);
        if (!node) return kErrorFileNotFound;
        if (!tree && !node->children.empty()) return kErrorAccessDenied;
        parent->removeChild(leaf);
        return kErrorSuccess;
    });
}

}  // namespace

long regSetValue(RegHandle key, const std::wstring& valueName, std::uint32_t type, const void* data,
                 std::uint32_t byteSize) {
    if (!data && byteSize) return kErrorInvalidParameter;
    if (long invalid = hosted::valueNameError(valueName)) return invalid;
    if (isStringType(type) && byteSize >= sizeof(wchar_t)) {
        // RegSetValueExW counts a terminator that the size left out when it
        // follows the text in memory (it reads the unit after the data).
        const auto* raw = static_cast<const std::uint8_t*>(data);
        const size_t units = byteSize / sizeof(wchar_t);
        wchar_t last = 0, next = 0;
        std::memcpy(&last, raw + (units - 1) * sizeof(wchar_t), sizeof(wchar_t));
        if (last != 0) {
            std::memcpy(&next, raw + units * sizeof(wchar_t), sizeof(wchar_t));
            if (next == 0) byteSize += sizeof(wchar_t);
        }
    }
    auto bytes = fromInterface(type, data, byteSize);
    return changeKey(key, true, [&](RegNode& node) {
        node.setValue(hosted::RegValue{valueName, type, bytes});
        return kErrorSuccess;
    });
}

long regDeleteValue(RegHandle key, const std::wstring& valueName) {
    return changeKey(key, true, [&](RegNode& node) {
        return node.removeValue(valueName) ? kErrorSuccess : kErrorFileNotFound;
    });
}

long regDeleteKey(RegHandle root, const std::wstring& subKey) { return deleteKey(root, subKey, false); }

long regDeleteTree(RegHandle root, const std::wstring& subKey) { return deleteKey(root, subKey, true); }

}  // namespace platform
