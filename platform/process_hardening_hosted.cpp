/*
 * Hosted side of the DLL-path hardening: an empty body.
 */
#include "platform/process_hardening.h"

namespace platform {

void hardenDllSearchPath() {}

}  // namespace platform
