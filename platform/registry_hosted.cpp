#include "platform/registry.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <atomic>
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
constexpr long kErrorNoSystemResources = 1450;  // the handle table is full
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
    std::uint64_t version = 0;             // the hive version (hiveVersion) the snapshot belongs to
};

// The handle table. Each open key lives in a slot of its own with its own
// mutex, so reads through different handles never wait for each other; only
// opening and closing take the table's mutex, to find a free slot. Slots are
// allocated in chunks that live as long as the process, and a handle names
// its slot and a sequence number, so a closed handle never reaches the key
// that took its slot afterwards.
struct alignas(64) Slot {
    std::mutex mutex;
    RegHandle handle = 0;  // the handle that owns the slot; 0 while it is free
    OpenKey key{};
};

constexpr std::uint32_t kChunkSlots = 1024;
constexpr std::uint32_t kMaxChunks = 4096;

std::atomic<Slot*> g_chunks[kMaxChunks];
std::mutex g_tableMutex;               // guards the three below
std::vector<std::uint32_t> g_freeSlots;
std::uint32_t g_slotsMade = 0;
std::uint32_t g_sequence = 0;

bool isRoot(RegHandle key) { return key == kHkeyLocalMachine || key == kHkeyCurrentUser; }
HiveId hiveOfRoot(RegHandle key) { return key == kHkeyLocalMachine ? HiveId::LocalMachine : HiveId::CurrentUser; }

// The slot a handle names, or null; the caller locks it and checks its handle.
Slot* slotOf(RegHandle key) {
    if (key <= 0) return nullptr;
    const std::uint64_t index = (static_cast<std::uint64_t>(key) & 0xFFFFFFFFu) - 1;
    if (index >= static_cast<std::uint64_t>(kChunkSlots) * kMaxChunks) return nullptr;
    Slot* chunk = g_chunks[index / kChunkSlots].load(std::memory_order_acquire);
    return chunk ? &chunk[index % kChunkSlots] : nullptr;
}

RegHandle addHandle(OpenKey key) {
    std::uint32_t index = 0;
    RegHandle handle = 0;
    {
        std::lock_guard lock(g_tableMutex);
        if (!g_freeSlots.empty()) {
            index = g_freeSlots.back();
            g_freeSlots.pop_back();
        } else {
            if (g_slotsMade == kChunkSlots * kMaxChunks) return 0;
            index = g_slotsMade++;
            if (index % kChunkSlots == 0)
                g_chunks[index / kChunkSlots].store(new Slot[kChunkSlots], std::memory_order_release);
        }
        g_sequence = g_sequence % 0x7FFFFFFFu + 1;
        handle = static_cast<RegHandle>((static_cast<std::uint64_t>(g_sequence) << 32) | (index + 1u));
    }
    Slot* slot = slotOf(handle);
    std::lock_guard lock(slot->mutex);
    slot->handle = handle;
    slot->key = std::move(key);
    return handle;
}

// The key behind a handle with its slot locked, or null.
class LockedKey {
public:
    explicit LockedKey(RegHandle handle) : slot_(slotOf(handle)) {
        if (!slot_) return;
        lock_ = std::unique_lock(slot_->mutex);
        if (slot_->handle != handle) {
            lock_.unlock();
            slot_ = nullptr;
        }
    }
    OpenKey* operator->() const { return &slot_->key; }
    OpenKey& operator*() const { return slot_->key; }
    explicit operator bool() const { return slot_ != nullptr; }

private:
    Slot* slot_;
    std::unique_lock<std::mutex> lock_;
};

// Brings a handle's snapshot up to the hive this process holds now: every
// change made in this process, through any handle, shows at once (and a
// deleted key answers 1018); a change by another process shows once this
// process read that hive's file again, which every open from a root does. So
// reads through a handle cost no file check and, while the hive stays the
// same, one atomic load. Called with the handle's slot locked.
long refresh(OpenKey& key) {
    if (key.snapshot && key.version == hosted::hiveVersion(key.hive)) return kErrorSuccess;
    long error = 0;
    std::uint64_t version = 0;
    auto current = hosted::lastSeenHive(key.hive, &version);
    if (!current) current = hosted::readHive(key.hive, &error, &version);
    if (!current) return error;
    if (current != key.snapshot) {
        key.node = current->find(key.path);
        key.snapshot = std::move(current);
    }
    key.version = version;
    return kErrorSuccess;
}

bool isStringType(std::uint32_t type) { return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz; }

std::wstring joinPath(const std::wstring& base, const std::wstring& sub) {
    if (base.empty()) return sub;
    return sub.empty() ? base : base + L"\\" + sub;
}

// The hive and path a root or open handle stands for.
bool resolve(RegHandle key, HiveId* hive, std::wstring* path, std::uint32_t* access = nullptr) {
    if (isRoot(key)) {
        *hive = hiveOfRoot(key);
        path->clear();
        if (access) *access = kKeyAllAccess;
        return true;
    }
    LockedKey open(key);
    if (!open) return false;
    *hive = open->hive;
    *path = open->path;
    if (access) *access = open->access;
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

// Windows' UTF-16 string data as wchar_t units of this platform: put(unit)
// for each, a surrogate pair joined into one code point where wchar_t holds it.
template <typename Put>
void forEachUnit(const std::vector<std::uint8_t>& bytes, Put put) {
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        char32_t u = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        if constexpr (sizeof(wchar_t) == 4) {
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
                const char32_t lo = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        put(static_cast<wchar_t>(u));
    }
}

// Copies a value's data out as the interface gives it (strings as wchar_t
// units), straight from the hive into the caller's buffer. String data of an
// odd byte count (as some installers write it) keeps its last byte: it
// follows the whole units as one byte, the low byte of a unit, so the size
// answered is not a whole number of units, as on Windows.
long copyOut(const hosted::RegValue& v, void* data, std::uint32_t* byteSize) {
    const bool text = isStringType(v.type);
    const bool strayByte = text && v.data.size() % 2;
    std::uint32_t need = static_cast<std::uint32_t>(v.data.size());
    if (text) {
        std::uint32_t units = 0;
        forEachUnit(v.data, [&units](wchar_t) { ++units; });
        need = units * static_cast<std::uint32_t>(sizeof(wchar_t)) + (strayByte ? 1 : 0);
    }
    if (!data) {
        if (byteSize) *byteSize = need;
        return kErrorSuccess;
    }
    if (!byteSize) return kErrorInvalidParameter;
    if (*byteSize < need) {
        *byteSize = need;
        return kErrorMoreData;
    }
    auto* out = static_cast<std::uint8_t*>(data);
    if (text) {
        forEachUnit(v.data, [&out](wchar_t unit) {
            std::memcpy(out, &unit, sizeof unit);
            out += sizeof unit;
        });
        if (strayByte) *out = v.data.back();
    } else if (need)
        std::memcpy(out, v.data.data(), need);
    *byteSize = need;
    return kErrorSuccess;
}

// The hive's bytes of data given at the interface. String data that ends
// inside a unit keeps that unit's low byte as its odd last byte (copyOut
// gives it back the same way).
std::vector<std::uint8_t> fromInterface(std::uint32_t type, const void* data, std::uint32_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (!isStringType(type)) return std::vector<std::uint8_t>(p, p + bytes);
    std::wstring w(bytes / sizeof(wchar_t), L'\0');
    if (!w.empty()) std::memcpy(w.data(), p, w.size() * sizeof(wchar_t));
    auto utf16 = hosted::toUtf16Le(w);
    if (bytes % sizeof(wchar_t)) utf16.push_back(p[w.size() * sizeof(wchar_t)]);
    return utf16;
}

long copyName(const std::wstring& name, wchar_t* buffer, std::uint32_t* units) {
    if (!buffer || !units) return kErrorInvalidParameter;
    if (name.size() + 1 > *units) return kErrorMoreData;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    *units = static_cast<std::uint32_t>(name.size());
    return kErrorSuccess;
}

// A read through a handle (or a root): read(node) with the key as this
// process holds it now, when the handle has the right.
template <typename Read>
long readKey(RegHandle key, std::uint32_t right, Read read) {
    if (isRoot(key)) {
        long error = 0;
        auto snapshot = hosted::readHive(hiveOfRoot(key), &error);
        return snapshot ? read(*snapshot->root) : error;
    }
    LockedKey open(key);
    if (!open) return kErrorInvalidHandle;
    if (!(open->access & right)) return kErrorAccessDenied;
    if (long error = refresh(*open); error != kErrorSuccess) return error;
    return open->node ? read(*open->node) : kErrorKeyDeleted;
}

}  // namespace

// Opening below a root reads the hive's file again when another process
// changed it; opening below an open handle shares that handle's snapshot (as
// this process holds it now), so a scan that opens its root once and every
// entry below it checks the file once.
long regOpenKey(RegHandle root, const std::wstring& subKey, std::uint32_t access, RegHandle* key) {
    if (!key) return kErrorInvalidParameter;
    OpenKey open{};
    const RegNode* below = nullptr;
    if (isRoot(root)) {
        long error = 0;
        open.hive = hiveOfRoot(root);
        open.snapshot = hosted::readHive(open.hive, &error, &open.version);
        if (!open.snapshot) return error;
        below = open.snapshot->root.get();
        open.path = subKey;
    } else {
        // The parent's slot stays locked only while its view is copied; the
        // copied snapshot keeps the node alive.
        LockedKey parent(root);
        if (!parent) return kErrorInvalidHandle;
        if (long error = refresh(*parent); error != kErrorSuccess) return error;
        open.hive = parent->hive;
        open.snapshot = parent->snapshot;
        open.version = parent->version;
        below = parent->node;
        open.path = joinPath(parent->path, subKey);
    }
    if (below) below = hosted::findBelow(below, subKey);
    if (!below) return kErrorFileNotFound;
    if ((access & kWriteBits) && writeRefused(open.hive, open.path)) return kErrorAccessDenied;
    open.access = access;
    open.node = below;
    *key = addHandle(std::move(open));
    return *key ? kErrorSuccess : kErrorNoSystemResources;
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
    // Version 0 is never current: the first read takes the hive this process holds then.
    *key = addHandle(OpenKey{hive, std::move(path), access, std::move(updated), node, 0});
    return *key ? kErrorSuccess : kErrorNoSystemResources;
}

long regCloseKey(RegHandle key) {
    if (key == kHkeyLocalMachine || key == kHkeyCurrentUser || key == kHkeyClassesRoot) return kErrorSuccess;
    OpenKey closed;  // released after the slot is given back
    {
        LockedKey open(key);
        if (!open) return kErrorInvalidHandle;
        closed = std::move(*open);
        *open = OpenKey{};
        slotOf(key)->handle = 0;
    }
    std::lock_guard lock(g_tableMutex);
    g_freeSlots.push_back(static_cast<std::uint32_t>((static_cast<std::uint64_t>(key) & 0xFFFFFFFFu) - 1));
    return kErrorSuccess;
}

long regEnumKey(RegHandle key, std::uint32_t index, wchar_t* name, std::uint32_t* nameUnits) {
    return readKey(key, kEnumerateSubKeysRight, [&](const RegNode& node) {
        if (index >= node.children.size()) return kErrorNoMoreItems;
        return copyName(node.children[index]->name, name, nameUnits);
    });
}

long regEnumValue(RegHandle key, std::uint32_t index, wchar_t* name, std::uint32_t* nameUnits,
                  std::uint32_t* type, void* data, std::uint32_t* byteSize) {
    return readKey(key, kQueryValueRight, [&](const RegNode& node) {
        if (index >= node.values.size()) return kErrorNoMoreItems;
        const auto& v = node.values[index];
        if (long r = copyName(v.name, name, nameUnits); r != kErrorSuccess) return r;
        if (type) *type = v.type;
        return copyOut(v, data, byteSize);
    });
}

long regQueryValue(RegHandle key, const wchar_t* valueName, std::uint32_t* type, void* data,
                   std::uint32_t* byteSize) {
    if (!valueName) valueName = L"";
    return readKey(key, kQueryValueRight, [&](const RegNode& node) {
        const hosted::RegValue* v = node.value(valueName);
        if (!v) return kErrorFileNotFound;
        if (type) *type = v->type;
        return copyOut(*v, data, byteSize);
    });
}

long regQueryValue(RegHandle key, const std::wstring& valueName, std::uint32_t* type, void* data,
                   std::uint32_t* byteSize) {
    // A name with a NUL inside is read whole, as the hive holds it.
    return readKey(key, kQueryValueRight, [&](const RegNode& node) {
        const hosted::RegValue* v = node.value(valueName);
        if (!v) return kErrorFileNotFound;
        if (type) *type = v->type;
        return copyOut(*v, data, byteSize);
    });
}

namespace {

// Applies a change to the key a handle points to and refreshes the handle.
long changeKey(RegHandle key, bool needsSetValueRight, const std::function<long(RegNode&)>& change) {
    HiveId hive;
    std::wstring path;
    std::uint32_t access = 0;
    if (!resolve(key, &hive, &path, &access)) return kErrorInvalidHandle;
    if (needsSetValueRight && !(access & kSetValueRight)) return kErrorAccessDenied;
    if (writeRefused(hive, path)) return kErrorAccessDenied;
    // Every handle, this one too, takes the written hive at its next read.
    return hosted::modifyHive(hive, [&](Hive& h) {
        RegNode* node = h.find(path);
        return node ? change(*node) : kErrorKeyDeleted;
    });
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
