#include "engine/volume_access.h"

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/path_text.h"
#include "engine/text_conversion.h"
#include "platform/files.h"
#include "platform/types.h"
#include "platform/volumes.h"

namespace {

constexpr int kProbeTimeLimitMs = 800;

// Volume root -> status, for the whole run; the mutex is held for lookups and
// stores only, never while a probe runs.
std::mutex g_cacheMutex;
std::map<std::wstring, int> g_volumeAccessCache;

int probeVolume(const std::wstring& root, const std::wstring& path) {
    std::uint32_t flags = 0;
    if (platform::getVolumeFileSystemFlags(root, &flags) != platform::kErrorSuccess) return kNoAccess;
    if (flags & platform::kFileReadOnlyVolume) return kReadOnlyVolume;
    if (platform::getFileAttributes(path) == platform::kInvalidFileAttributes) return kNoAccess;
    return kAccessible;
}

// nullopt when no thread could be started for the probe.
std::optional<int> probeOnOwnThread(const std::wstring& root, const std::wstring& path, int timeLimitMs) {
    // The thread owns its copies and its result slot: an abandoned probe
    // touches nothing of the caller's once the caller has moved on.
    auto result = std::make_shared<std::promise<int>>();
    std::future<int> answer = result->get_future();
    std::thread probe;
    try {
        probe = std::thread([root, path, result] { result->set_value(probeVolume(root, path)); });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    if (answer.wait_for(std::chrono::milliseconds(timeLimitMs)) != std::future_status::ready) {
        probe.detach();
        return kNoAccess;
    }
    probe.join();
    return answer.get();
}

}  // namespace

int probeAccessWithTimeout(const std::wstring& root, const std::wstring& path, int timeLimitMs) {
    return probeOnOwnThread(root, path, timeLimitMs).value_or(kNoAccess);
}

int volumeAccessStatus(const std::string& path) {
    if (path.empty()) return kAccessible;
    const std::wstring wide = utf8ToWide(path);
    if (wide.size() >= 2 && wide[1] == L':') {
        const auto separator = wide.find_first_of(L"\\/");
        const std::wstring root = separator == std::wstring::npos ? wide.substr(0, 3) : wide.substr(0, separator + 1);
        if (root.size() < 3) return kAccessible;
        {
            std::lock_guard lock(g_cacheMutex);
            auto hit = g_volumeAccessCache.find(root);
            if (hit != g_volumeAccessCache.end()) return hit->second;
        }
        // Without a thread there is no safe probe: answer "no access" this
        // time and leave the root to be probed again later.
        const std::optional<int> status = probeOnOwnThread(root, wide, kProbeTimeLimitMs);
        if (!status) return kNoAccess;
        std::lock_guard lock(g_cacheMutex);
        g_volumeAccessCache[root] = *status;
        return *status;
    }
    if (isNetworkPath(wide)) return kNoAccess;
    return kAccessible;
}

void forgetVolumeAccess() {
    std::lock_guard lock(g_cacheMutex);
    g_volumeAccessCache.clear();
}
