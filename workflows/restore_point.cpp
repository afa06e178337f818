// System Restore points. (Not built yet.)
#include "workflows/restore_point.h"

bool createRestorePoint(const QString&, qint64*) { return false; }

void endRestorePoint(const QString&, qint64) {}
