// Explaining a failed deletion. (Not built yet.)
#include "workflows/delete_failure.h"

QString describeDeleteFailure(const std::vector<std::string>&) { return {}; }

QString driveLabel(const std::string&) { return {}; }
