// The version the list shows after a program's name, and the name as the
// registry gives it.
#pragma once

#include <string>

#include "engine/software_info.h"

// "Foo" with version 1.2.3 becomes "Foo (1.2.3)"; a name that already shows
// the version or its major part stays.
void appendVersion(SoftwareInfo& info);

// The display name without the suffix appendVersion added: "Stale Tool (1.0)"
// with version 1.0 gives "Stale Tool". A name that came with the suffix in the
// registry (it shows the version itself) is given whole.
std::string nameBeforeVersion(const SoftwareInfo& info);
