// uninst on Windows: a GUI program without a window of its own; it reads no
// command line.
#include <windows.h>

#include "removal/self_removal.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return runSelfRemoval(); }
