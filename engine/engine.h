// The inventory and removal engine: records, registry scan and everything the
// window and the workflows ask of the machine's installed programs.
#pragma once

#include "engine/application_folder.h"
#include "engine/byte_size.h"
#include "engine/command_line.h"
#include "engine/diagnostic_logs.h"
#include "engine/leftover_paths.h"
#include "engine/path_deletion.h"
#include "engine/protected_paths.h"
#include "engine/registry_deletion.h"
#include "engine/registry_read.h"
#include "engine/registry_scan.h"
#include "engine/software_info.h"
#include "engine/system_tool_path.h"
#include "engine/text_conversion.h"
#include "engine/uninstall_command.h"
#include "engine/uninstall_run.h"
