; A small NSIS installer, as real programs ship them (64-bit: Wine in CI has
; no 32-bit side). Its uninstaller hands over to a copy of itself in the
; temporary folder; it leaves the settings folder (named after the publisher)
; behind.
Unicode true
Target amd64-unicode
Name "Talvoran Demo NSIS"
OutFile "demo-setup.exe"
InstallDir "$PROGRAMFILES64\Talvoran Demo NSIS"
RequestExecutionLevel admin
SetCompressor zlib
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TalvoranDemoNSIS"

Section
  SetRegView 64
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "readme.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateDirectory "$APPDATA\Talvoran Demo"
  FileOpen $0 "$APPDATA\Talvoran Demo\settings.ini" w
  FileWrite $0 "[demo]$\r$\n"
  FileClose $0
  CreateDirectory "$SMPROGRAMS\Talvoran Demo NSIS"
  CreateShortcut "$SMPROGRAMS\Talvoran Demo NSIS\Readme.lnk" "$INSTDIR\readme.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Talvoran Demo NSIS"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "1.0.0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Talvoran Demo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
SectionEnd

Section "Uninstall"
  ; Without it the copy waits on its "Completed" page for a click.
  SetAutoClose true
  SetRegView 64
  SetShellVarContext current
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Talvoran Demo NSIS\Readme.lnk"
  RMDir "$SMPROGRAMS\Talvoran Demo NSIS"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
