// Names that say nothing about which program they belong to: the file and
// folder names installers and uninstallers go by, words any program may use,
// and the processes every Windows runs.
#pragma once

#include <string>

// An installer's or uninstaller's name, whatever the program: setup, install,
// update, helper, launcher, unins000, maintenancetool, unwise, deinstall,
// anything holding "uninst", each also followed by digits, "_", "-", "." or an
// architecture tag (Setup64, setup_x64, Updater64, install-1.2). Searching the
// disk for one finds some other program's copy.
bool isGenericStem(const std::string& stem);

// Whether the file a path names is a program that installs something: its
// name without the extension is a setup word (setup, install, installer),
// alone or ending a longer name, followed only by what may follow a generic
// stem ("setup.exe", "ContosoDrawSetup.exe", "setup_x64.exe",
// "Install-1.2.msi", "Contoso Draw Installer 2.1.exe"). An uninstaller never
// is (any name holding "unins", "deinstall" or "unwise": Uninstall.exe,
// unins000.exe, UninstallSetup.exe), nor a name in which the setup word goes
// on ("SetupWizardPro.exe", "installshield.exe").
bool isSetupProgram(const std::string& path);

// A generic stem, or a word such as service, system, windows, microsoft,
// runtime, driver, client, host, server or tools, or the name of a folder
// that Windows or many programs share (programs, packages, temp, common,
// files, cache, data, logs, plugins, shared, settings, backup, crashpad, ...),
// with the same endings: it names no program of its own, so no process whose
// name begins with it shows that a given program runs, and no folder so named
// is any one program's.
bool isGenericWord(const std::string& word);

// Whether a lower-cased word names a processor architecture rather than a
// program: x64, x86, amd64, arm64, aarch64, ia64, arm, win32, win64, 32bit,
// 64bit, and 32 or 64 standing alone.
bool isArchitectureTag(const std::string& word);

// A process every Windows runs (svchost, explorer, csrss, ...), given as the
// running-process list holds it (lower-cased, without ".exe"): it is never
// evidence that some program runs.
bool isEverywhereProcess(const std::wstring& runningName);
