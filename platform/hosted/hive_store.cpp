#include "platform/hosted/hive_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/hosted/machine.h"

namespace platform::hosted {
namespace {

constexpr long kCorrupt = 1015;   // ERROR_REGISTRY_CORRUPT: the file does not parse
constexpr long kIoFailed = 1016;  // ERROR_REGISTRY_IO_FAILED: it cannot be read or written

struct FileIdentity {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileIdentity& o) const {
        return present == o.present && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileIdentity identityOf(const struct stat& st) {
    return FileIdentity{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The hive file of the current machine and its folder, opened once per
// machine, so that the frequent change check walks one name only.
struct HiveFile {
    std::uint64_t generation = 0;  // of the machine it belongs to
    std::string path;
    std::string leaf;  // the file's name in its folder
    int folderFd = -1;
    HiveFile() = default;
    HiveFile(const HiveFile&) = delete;
    HiveFile& operator=(const HiveFile&) = delete;
    ~HiveFile() {
        if (folderFd >= 0) ::close(folderFd);
    }
};

struct Cache {
    std::mutex mutex;       // guards the fields below
    std::mutex writeMutex;  // one writer per process at a time (flock covers other processes)
    std::shared_ptr<const HiveFile> file;
    FileIdentity identity;
    std::shared_ptr<const Hive> hive;
    bool damaged = false;
    bool reported = false;
};

Cache g_caches[2];
// Bumped (with the cache's mutex held) whenever a cache's hive, identity or
// file changes.
std::atomic<std::uint64_t> g_versions[2] = {1, 1};

// What one thread last took from a cache. While the cache's version stands it
// is the cache's state, so the thread reads it without taking the mutex.
struct ThreadView {
    std::uint64_t version = 0;
    std::shared_ptr<const HiveFile> file;
    FileIdentity identity;
    std::shared_ptr<const Hive> hive;
    bool damaged = false;
};
thread_local ThreadView t_views[2];

int indexOf(HiveId id) { return static_cast<int>(id); }

const wchar_t* rootNameOf(HiveId id) {
    return id == HiveId::LocalMachine ? L"HKEY_LOCAL_MACHINE" : L"HKEY_CURRENT_USER";
}

std::string fileOf(HiveId id) {
    return (machineRoot() / "registry" / (id == HiveId::LocalMachine ? "HKLM.reg" : "HKCU.reg")).string();
}

bool readAll(int fd, std::string& out) {
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

// Whether machine.ini's [faults] hive-read-error names this hive (HKLM or
// HKCU): its file then fails to read as a disk error would, which tests need
// since permissions deny nothing to root.
bool readFaultInjected(HiveId id) {
    const std::string list = machineConfig()->value("faults", "hive-read-error");
    const std::string name = id == HiveId::LocalMachine ? "HKLM" : "HKCU";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (list.compare(start, end - start, name) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Reads and parses the file. The identity is taken from the open descriptor,
// so it describes exactly the bytes that were read. Only a missing file is an
// empty hive: one that exists but cannot be read fails with *code 1016, so
// that no writer ever replaces a hive it could not read; one that does not
// parse fails with 1015.
std::variant<Hive, ParseError> load(HiveId id, const std::string& file, FileIdentity& identity, long* code) {
    identity = FileIdentity{};
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        Hive empty;
        empty.rootName = rootNameOf(id);
        empty.root = std::make_unique<RegNode>();
        empty.root->name = empty.rootName;
        return empty;
    }
    *code = kIoFailed;
    if (fd < 0) return ParseError{0, std::string("cannot be opened: ") + std::strerror(errno)};
    struct stat st {};
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && readAll(fd, bytes);
    const int readErrno = errno;
    ::close(fd);
    if (ok && readFaultInjected(id)) return ParseError{0, "cannot be read: injected read error"};
    if (!ok) return ParseError{0, std::string("cannot be read: ") + std::strerror(readErrno)};
    identity = identityOf(st);
    *code = kCorrupt;
    return parseHive(bytes, rootNameOf(id));
}

void report(Cache& cache, const std::string& file, const ParseError& error) {
    if (cache.reported) return;
    cache.reported = true;
    if (error.line > 0)
        std::fprintf(stderr, "talvoran: the hosted registry file %s is damaged (line %d: %s); it is left unchanged\n",
                     file.c_str(), error.line, error.message.c_str());
    else
        std::fprintf(stderr, "talvoran: the hosted registry file %s %s; it is left unchanged\n", file.c_str(),
                     error.message.c_str());
}

// A changed cache gets a new version. Called with cache.mutex held.
void bump(HiveId id) { g_versions[indexOf(id)].fetch_add(1, std::memory_order_release); }

// The cache of a hive, emptied when the process switched machines. Called with cache.mutex held.
Cache& cacheFor(HiveId id) {
    Cache& cache = g_caches[indexOf(id)];
    const std::uint64_t generation = machineGeneration();
    if (!cache.file || cache.file->generation != generation) {
        auto file = std::make_shared<HiveFile>();
        file->generation = generation;
        file->path = fileOf(id);
        file->folderFd = ::open((machineRoot() / "registry").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        file->leaf = id == HiveId::LocalMachine ? "HKLM.reg" : "HKCU.reg";
        cache.file = std::move(file);
        cache.identity = FileIdentity{};
        cache.hive.reset();
        cache.damaged = false;
        cache.reported = false;
        bump(id);
    }
    return cache;
}

// Hands the cache's state to this thread. Called with cache.mutex held.
void capture(HiveId id, const Cache& cache, std::uint64_t* version) {
    ThreadView& view = t_views[indexOf(id)];
    view.version = g_versions[indexOf(id)].load(std::memory_order_relaxed);
    view.file = cache.file;
    view.identity = cache.identity;
    view.hive = cache.hive;
    view.damaged = cache.damaged;
    if (version) *version = view.version;
}

// The thread's view when it is still the cache's state, else null.
ThreadView* currentView(HiveId id) {
    ThreadView& view = t_views[indexOf(id)];
    if (!view.file || view.file->generation != machineGeneration() ||
        view.version != g_versions[indexOf(id)].load(std::memory_order_acquire))
        return nullptr;
    return &view;
}

// The identity of the hive file now; *known is false when its status cannot
// be read for another reason than its absence (the load then tells).
FileIdentity identityNow(const HiveFile& file, bool* known) {
    struct stat st {};
    const bool present = file.folderFd >= 0 ? ::fstatat(file.folderFd, file.leaf.c_str(), &st, 0) == 0
                                            : ::stat(file.path.c_str(), &st) == 0;
    *known = present || errno == ENOENT;
    return present ? identityOf(st) : FileIdentity{};
}

}  // namespace

std::shared_ptr<const Hive> readHive(HiveId id, long* error, std::uint64_t* version) {
    bool known = false;
    // The file unchanged since this thread last saw the cache's state: no lock.
    if (ThreadView* view = currentView(id); view && (view->hive || view->damaged)) {
        const FileIdentity now = identityNow(*view->file, &known);
        if (known && now == view->identity) {
            if (view->damaged) *error = kCorrupt;
            if (version) *version = view->version;
            return view->hive;
        }
    }
    Cache& base = g_caches[indexOf(id)];
    std::lock_guard lock(base.mutex);
    Cache& cache = cacheFor(id);
    const FileIdentity now = identityNow(*cache.file, &known);
    if (known && (cache.hive || cache.damaged) && now == cache.identity) {
        capture(id, cache, version);
        if (cache.damaged) *error = kCorrupt;
        return cache.hive;
    }
    const std::string& file = cache.file->path;
    FileIdentity identity;
    long code = 0;
    auto parsed = load(id, file, identity, &code);
    if (auto* e = std::get_if<ParseError>(&parsed)) {
        // A damaged file is remembered until it changes; a read failure is
        // tried again at the next read.
        cache.damaged = code == kCorrupt;
        cache.identity = identity;
        cache.hive.reset();
        report(cache, file, *e);
        bump(id);
        capture(id, cache, version);
        *error = code;
        return nullptr;
    }
    cache.identity = identity;
    cache.damaged = false;
    cache.reported = false;
    cache.hive = std::make_shared<const Hive>(std::move(std::get<Hive>(parsed)));
    bump(id);
    capture(id, cache, version);
    return cache.hive;
}

std::shared_ptr<const Hive> lastSeenHive(HiveId id, std::uint64_t* version) {
    if (ThreadView* view = currentView(id)) {
        if (version) *version = view->version;
        return view->hive;
    }
    Cache& base = g_caches[indexOf(id)];
    std::lock_guard lock(base.mutex);
    Cache& cache = cacheFor(id);
    capture(id, cache, version);
    return cache.hive;
}

std::uint64_t hiveVersion(HiveId id) { return g_versions[indexOf(id)].load(std::memory_order_acquire); }

long modifyHive(HiveId id, const std::function<long(Hive&)>& change, std::shared_ptr<const Hive>* updated) {
    const std::string file = fileOf(id);
    Cache& base = g_caches[indexOf(id)];
    std::lock_guard writeLock(base.writeMutex);

    int lockFd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) return kIoFailed;
    while (::flock(lockFd, LOCK_EX) != 0) {
    }
    struct Unlock {
        int fd;
        ~Unlock() {
            ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    } unlock{lockFd};

    FileIdentity identity;
    long code = 0;
    auto parsed = load(id, file, identity, &code);
    if (auto* e = std::get_if<ParseError>(&parsed)) {
        std::lock_guard lock(base.mutex);
        report(cacheFor(id), file, *e);
        return code;
    }
    Hive& hive = std::get<Hive>(parsed);
    long result = change(hive);
    if (result != 0) return result;

    const std::string text = formatHive(hive);
    const std::string temp = file + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return kIoFailed;
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    bool ok = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return kIoFailed;
    }
    struct stat st {};
    auto shared = std::make_shared<const Hive>(std::move(hive));
    {
        std::lock_guard lock(base.mutex);
        Cache& cache = cacheFor(id);
        cache.identity = ::stat(file.c_str(), &st) == 0 ? identityOf(st) : FileIdentity{};
        cache.hive = shared;
        cache.damaged = false;
        cache.reported = false;
        bump(id);
        capture(id, cache, nullptr);
    }
    if (updated) *updated = shared;
    return 0;
}

}  // namespace platform::hosted
