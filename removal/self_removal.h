// The self-removal program's one run: it ends the running main program,
// deletes the product's Start-menu shortcut and Uninstall key, has the
// product's folder removed once this process has ended, and says that the
// product is gone.
#pragma once

// Runs every step once, in order; a step that fails is passed over in
// silence and the completion box shows in every case. Answers the exit code,
// which is always 0.
int runSelfRemoval();
