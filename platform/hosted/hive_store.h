// The two hive files of the hosted machine, shared by every process that uses
// the machine (the program, the hosted reg.exe, fixture uninstallers).
//
// Readers keep the parsed hive in memory and read the file again when it
// changed on disk. Writers take an exclusive lock on the hive's lock file,
// read the current file, apply their change and replace the file atomically,
// so concurrent writers in several processes never lose an update. A file
// that cannot be parsed, or that exists but cannot be read, is reported once
// on standard error and is never written over; only a missing file is an
// empty hive.
#pragma once

#include <functional>
#include <memory>

#include "platform/hosted/hive.h"

namespace platform::hosted {

enum class HiveId { LocalMachine = 0, CurrentUser = 1 };

// The current hive, or null with *error set (1015 for a damaged file, 1016
// for one that cannot be read).
std::shared_ptr<const Hive> readHive(HiveId id, long* error);

// The hive as this process last read or wrote it, without looking at the file
// (null before the first read of the current machine). Cheap: for open
// handles, which see this process's own changes at once.
std::shared_ptr<const Hive> lastSeenHive(HiveId id);

// Runs change on the current hive under the lock and, when it answers 0,
// writes the result. Answers the change's code, 1015 when the file is damaged,
// or 1016 when it cannot be read or written. *updated receives the hive as written.
long modifyHive(HiveId id, const std::function<long(Hive&)>& change,
                std::shared_ptr<const Hive>* updated = nullptr);

}  // namespace platform::hosted
