// The inventory and removal engine: records, registry scan and everything the
// window and the workflows ask of the machine's installed programs.
#pragma once

#include "engine/application_folder.h"
#include "engine/byte_size.h"
#include "engine/command_line.h"
#include "engine/diagnostic_logs.h"
#include "engine/registry_read.h"
#include "engine/registry_scan.h"
#include "engine/software_info.h"
#include "engine/text_conversion.h"
#include "engine/brand_rows.h"
#include "engine/detail_reader.h"
#include "engine/executable_search.h"
#include "engine/folder_size.h"
#include "engine/install_location.h"
#include "engine/leftover_rules.h"
#include "engine/path_text.h"
#include "engine/running_candidates.h"
#include "engine/running_processes.h"
#include "engine/scan_cancel.h"
#include "engine/scan_diag_log.h"
#include "engine/volume_access.h"
