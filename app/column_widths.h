// How the table's columns share its width after they were sized to their
// contents: one long value must not push the other columns out of view.
#pragma once

#include <vector>

// The widths the columns get when `wanted` (their contents' widths) must fit
// into `available` pixels. When they fit, every column keeps its width.
// Otherwise each column gets at most a fair share: the largest width that,
// given to every column wider than it while the narrower keep theirs, fills
// `available` exactly. No column is made narrower than its `least` width
// (its header's), so the result may still exceed `available` when the
// headers alone do.
std::vector<int> fairColumnWidths(const std::vector<int>& wanted, const std::vector<int>& least, int available);
