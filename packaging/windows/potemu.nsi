; The per-user installer: no administrator rights, everything under the user's own
; folders and HKCU. Built by makensis from CMake, which passes
;   VERSION  the project's version (x.y.z)
;   YEAR     the year of its release, for the copyright
;   PROGRAM  the built proj_potemu.exe
;   PICTURE_LIST the story's pictures, as the macros InstallPictures and RemovePictures
;   ICON     the program's icon
;   OUTFILE  where the installer goes
; (make-installer.sh in the build tree passes them).
; Saved as UTF-8 with a byte-order mark: makensis reads a script without one in the build
; machine's code page, and the Japanese strings would come out garbled.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
; Files keep no date of their own: the installer would carry the time each one was built.
SetDateSave off

!define TITLE "ぽてむぱせみさんと遊ぼう"
!define MAKER "ぽてむ工房"
!define COPYRIGHT "© ${YEAR} ${MAKER}"
!define FOLDER "Potemu"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\net.potemu.Potemu"
!define SHORTCUT "$SMPROGRAMS\${TITLE}.lnk"
!define UNINSTALLER "uninstall.exe"

Name "${TITLE}"
OutFile "${OUTFILE}"
; An installed copy is replaced where it is.
InstallDir "$LOCALAPPDATA\Programs\${FOLDER}"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
BrandingText "${MAKER}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "${TITLE}"
VIAddVersionKey /LANG=1041 "FileDescription" "${TITLE} のインストーラー"
VIAddVersionKey /LANG=1041 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the fallback for every other display language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

!include "${PICTURE_LIST}"

Section
    SetOutPath "$INSTDIR"
    File "/oname=proj_potemu.exe" "${PROGRAM}"
    ; Right after SetOutPath "$INSTDIR": a shortcut's working directory is the output
    ; folder, and the game reads files\ from its working directory.
    CreateShortcut "${SHORTCUT}" "$INSTDIR\proj_potemu.exe" "" "$INSTDIR\proj_potemu.exe" 0
    SetOutPath "$INSTDIR\files"
    ; One by one: a wildcard takes them in the order the folder lists them, which differs
    ; between file systems.
    !insertmacro InstallPictures
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    WriteRegStr HKCU "${KEY}" "DisplayName" "${TITLE}"
    WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${KEY}" "Publisher" "${MAKER}"
    WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\proj_potemu.exe,0"
    WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKCU "${KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put there by name, so that whatever else a player keeps in
; the folder stays, and the folders go only when they are empty.
Section "Uninstall"
    Delete "${SHORTCUT}"
    !insertmacro RemovePictures
    RMDir "$INSTDIR\files"
    Delete "$INSTDIR\proj_potemu.exe"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    RMDir "$LOCALAPPDATA\Programs"
    DeleteRegKey HKCU "${KEY}"
SectionEnd
