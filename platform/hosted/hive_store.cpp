#include "platform/hosted/hive_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct Cache {
    std::mutex mutex;       // guards the fields below
    std::mutex writeMutex;  // one writer per process at a time (flock covers other processes)
    std::uint64_t generation = 0;
    std::string file;  // the hive file of the current machine
    int folderFd = -1;  // its folder, so that the frequent change check walks one name only
    std::string leaf;  // the file's name in that folder
    FileIdentity identity;
    std::shared_ptr<const Hive> hive;
    bool damaged = false;
    bool reported = false;
};

Cache g_caches[2];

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

// The cache of a hive, emptied when the process switched machines. Called with cache.mutex held.
Cache& cacheFor(HiveId id) {
    Cache& cache = g_caches[static_cast<int>(id)];
    if (cache.generation != machineGeneration() || cache.file.empty()) {
        cache.generation = machineGeneration();
        cache.file = fileOf(id);
        if (cache.folderFd >= 0) ::close(cache.folderFd);
        cache.folderFd = ::open((machineRoot() / "registry").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        cache.leaf = id == HiveId::LocalMachine ? "HKLM.reg" : "HKCU.reg";
        cache.identity = FileIdentity{};
        cache.hive.reset();
        cache.damaged = false;
        cache.reported = false;
    }
    return cache;
}

}  // namespace

std::shared_ptr<const Hive> readHive(HiveId id, long* error) {
    Cache& base = g_caches[static_cast<int>(id)];
    std::lock_guard lock(base.mutex);
    Cache& cache = cacheFor(id);
    const std::string& file = cache.file;
    struct stat st {};
    bool present = cache.folderFd >= 0 ? ::fstatat(cache.folderFd, cache.leaf.c_str(), &st, 0) == 0
                                       : ::stat(file.c_str(), &st) == 0;
    // A file whose status cannot be read is not taken for a missing one: the
    // load below tells.
    const bool known = present || errno == ENOENT;
    FileIdentity now = present ? identityOf(st) : FileIdentity{};
    if (known && (cache.hive || cache.damaged) && now == cache.identity) {
        if (cache.damaged) *error = kCorrupt;
        return cache.hive;
    }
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
        *error = code;
        return nullptr;
    }
    cache.identity = identity;
    cache.damaged = false;
    cache.reported = false;
    cache.hive = std::make_shared<const Hive>(std::move(std::get<Hive>(parsed)));
    return cache.hive;
}

std::shared_ptr<const Hive> lastSeenHive(HiveId id) {
    Cache& base = g_caches[static_cast<int>(id)];
    std::lock_guard lock(base.mutex);
    return cacheFor(id).hive;
}

long modifyHive(HiveId id, const std::function<long(Hive&)>& change, std::shared_ptr<const Hive>* updated) {
    const std::string file = fileOf(id);
    Cache& base = g_caches[static_cast<int>(id)];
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
    }
    if (updated) *updated = shared;
    return 0;
}

}  // namespace platform::hosted
