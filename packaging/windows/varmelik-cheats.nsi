; Installer of Varmelik Cheats for 64-bit Windows, made by scripts/windows-build.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=45.3 -DVERSION4=45.3.0.0 -DPROGRAM_LIST=... \
;       -DDATABASE_LIST=... -DUNINSTALL_LIST=... -DSIZE_KB=... -DICON=... -DOUT_FILE=... \
;       [-DSIGN_COMMAND=...] varmelik-cheats.nsi
; PROGRAM_LIST installs the program's files; DATABASE_LIST inserts DatabaseFile once per file of
; the sample database; UNINSTALL_LIST removes the program's files and every folder that is left
; empty. All three are made from the runnable folder.
;
; Installs for the current user only, without administrator rights. /S installs silently, /D=
; chooses the folder of a first install, /DesktopShortcut adds the desktop shortcut when silent;
; the uninstaller takes /S as well. What a silent run refuses is written to
; %TEMP%\varmelik-cheats-setup.log, and the exit status says why:
;   3  the program is running      4  Windows is older than 10 version 1809
;   5  /D= names another folder than the one the program is installed in
;
; The user's database is theirs: a sample file is written over, or removed by the uninstaller,
; only while its size and time are those recorded when it was installed. Files the user changed
; or added stay, with their folders.

Unicode true
; Debian's Wine runs 64-bit programs only, and the program is 64-bit anyway.
Target amd64-unicode
SetCompressor /SOLID lzma
SetCompressorDictSize 32
ManifestDPIAware true
RequestExecutionLevel user

!define PRODUCT "Varmelik Cheats"
!define PUBLISHER "Varmelik"
!define EXE "varmelik-cheats.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VarmelikCheats"
; Size and last-write time of each sample file as installed, by its path in the install folder.
!define RECORD_KEY "Software\Varmelik\Varmelik Cheats\Installed database files"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define DESKTOP_SHORTCUT "$DESKTOP\${PRODUCT}.lnk"
; Explorer's verb on folders and drives, and on the archives a database may be kept in. On a
; file type's SystemFileAssociations it is offered beside whatever opens the type, which stays.
!define FOLDER_VERB "Software\Classes\Directory\shell\VarmelikCheats"
!define DRIVE_VERB "Software\Classes\Drive\shell\VarmelikCheats"
!define FILE_TYPES "Software\Classes\SystemFileAssociations"
!define ZIP_VERB "${FILE_TYPES}\.zip\shell\VarmelikCheats"
!define SEVEN_ZIP_VERB "${FILE_TYPES}\.7z\shell\VarmelikCheats"
; Held by the program while it runs (app/Startup.cpp).
!define RUNNING_MUTEX "VarmelikCheatsRunning"
!define LOG_FILE "$TEMP\varmelik-cheats-setup.log"
; Qt 6 needs Windows 10 version 1809.
!define MIN_WINDOWS_BUILD 17763

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "FileDescription" "${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"

!ifdef SIGN_COMMAND
    ; The uninstaller is signed before it is packed into the installer, the installer once made.
    !uninstfinalize '${SIGN_COMMAND} "%1"'
    !finalize '${SIGN_COMMAND} "%1"'
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
; The finish page's second box offers the desktop shortcut, unticked.
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(DesktopShortcutBox)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut

; The welcome page comes first, so that an update, which has no folder to choose, does not start
; the moment the installer is opened; it says what happens to the user's files.
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
; An update goes where the program is: no folder to choose.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpdate
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallText)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The pages speak the system's language: English on an English Windows, Russian on any other, as
; the program itself does.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString OldWindows ${LANG_RUSSIAN} "${PRODUCT} работает в Windows 10 версии 1809 и новее. \
    Обновите Windows, чтобы установить программу."
LangString OldWindows ${LANG_ENGLISH} "${PRODUCT} needs Windows 10 version 1809 or later. \
    Update Windows to install the program."
LangString RunningInstall ${LANG_RUSSIAN} "${PRODUCT} сейчас открыта. Закройте её и повторите \
    попытку или нажмите «Отмена», чтобы не устанавливать."
LangString RunningInstall ${LANG_ENGLISH} "${PRODUCT} is open. Close it and click Retry, or \
    click Cancel to stop the installation."
LangString RunningUninstall ${LANG_RUSSIAN} "${PRODUCT} сейчас открыта. Закройте её и повторите \
    попытку или нажмите «Отмена», чтобы не удалять."
LangString RunningUninstall ${LANG_ENGLISH} "${PRODUCT} is open. Close it and click Retry, or \
    click Cancel to stop the removal."
LangString WelcomeText ${LANG_RUSSIAN} "Программа установки поставит ${PRODUCT} ${VERSION} \
    для вас, без прав администратора.$\r$\n$\r$\nЕсли программа уже установлена, она будет \
    обновлена в своей папке; файлы базы, которые вы изменили или добавили, останутся как \
    есть.$\r$\n$\r$\nНажмите «Далее», чтобы продолжить."
LangString WelcomeText ${LANG_ENGLISH} "Setup will install ${PRODUCT} ${VERSION} for you, \
    without administrator rights.$\r$\n$\r$\nIf the program is already installed, it is \
    updated in its folder; database files you changed or added stay as they are.$\r$\n$\r$\n\
    Click Next to continue."
LangString UninstallText ${LANG_RUSSIAN} "${PRODUCT} будет удалена из этой папки. Файлы базы, \
    которые вы изменили или добавили, останутся. Нажмите «Удалить», чтобы начать."
LangString UninstallText ${LANG_ENGLISH} "${PRODUCT} will be removed from this folder. Database \
    files you changed or added stay. Click Uninstall to start."
LangString DesktopShortcutBox ${LANG_RUSSIAN} "Создать ярлык на рабочем столе"
LangString DesktopShortcutBox ${LANG_ENGLISH} "Create a desktop shortcut"
LangString OpenFolderVerb ${LANG_RUSSIAN} "Открыть в ${PRODUCT}"
LangString OpenFolderVerb ${LANG_ENGLISH} "Open in ${PRODUCT}"
LangString KeptFile ${LANG_RUSSIAN} "Оставлен изменённый вами файл:"
LangString KeptFile ${LANG_ENGLISH} "Kept the file you changed:"

Var Existing     ; the folder the program is installed in, or empty
Var Recorded     ; the recorded stamp of the file at hand
Var Stamp        ; its stamp now: "SIZE HIGH LOW" of its size and last-write time
Var RelPath      ; its path in the install folder
Var Verdict      ; new, ours, theirs or compare
Var Index

; Log TEXT: a dated line in the log of silent runs, UTF-16 as Notepad reads it.
!macro LOG_MACRO un
Function ${un}Log
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    Push $7
    Push $8
    ClearErrors
    ${If} ${FileExists} "${LOG_FILE}"
        FileOpen $1 "${LOG_FILE}" a
        FileSeek $1 0 END
    ${Else}
        FileOpen $1 "${LOG_FILE}" w
        FileWriteWord $1 0xFEFF
    ${EndIf}
    ${IfNot} ${Errors}
        ${GetTime} "" "L" $2 $3 $4 $5 $6 $7 $8
        FileWriteUTF16LE $1 "$4-$3-$2 $6:$7:$8 $EXEFILE: $0$\r$\n"
        FileClose $1
    ${EndIf}
    Pop $8
    Pop $7
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro LOG_MACRO ""
!insertmacro LOG_MACRO "un."

; Waits until the program is closed: asks to close it and retry, or ends the run with status 3
; (on Cancel, or at once when silent).
!macro WAIT_FOR_PROGRAM_MACRO un message
Function ${un}WaitForProgramClosed
    Push $0
    ${Do}
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p.r0'
        ${If} $0 = 0
            ${Break}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        ${If} ${Silent}
            Push "${PRODUCT} is running; nothing was changed (close it and run this again)"
            Call ${un}Log
            SetErrorLevel 3
            Quit
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(${message})" IDRETRY retry
        SetErrorLevel 3
        Quit
        retry:
    ${Loop}
    Pop $0
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM_MACRO "" RunningInstall
!insertmacro WAIT_FOR_PROGRAM_MACRO "un." RunningUninstall

; FileStamp: $Stamp of $INSTDIR\$RelPath, empty when it cannot be read.
!macro FILE_STAMP_MACRO un
Function ${un}FileStamp
    Push $0
    Push $1
    Push $2
    StrCpy $Stamp ""
    ClearErrors
    GetFileTime "$INSTDIR\$RelPath" $0 $1
    ${IfNot} ${Errors}
        FileOpen $2 "$INSTDIR\$RelPath" r
        ${IfNot} ${Errors}
            FileSeek $2 0 END $Stamp
            FileClose $2
            StrCpy $Stamp "$Stamp $0 $1"
        ${EndIf}
    ${EndIf}
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro FILE_STAMP_MACRO ""
!insertmacro FILE_STAMP_MACRO "un."

Function .onInit
    SetShellVarContext current
    ${IfNot} ${AtLeastWin10}
    ${OrIfNot} ${AtLeastBuild} ${MIN_WINDOWS_BUILD}
        ${If} ${Silent}
            Push "Windows is older than 10 version 1809; nothing was installed"
            Call Log
        ${Else}
            MessageBox MB_OK|MB_ICONSTOP "$(OldWindows)"
        ${EndIf}
        SetErrorLevel 4
        Quit
    ${EndIf}
    Call WaitForProgramClosed
    ReadRegStr $Existing HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $Existing != ""
    ${AndIfNot} ${FileExists} "$Existing\${EXE}"
        StrCpy $Existing ""
    ${EndIf}
    ; An update keeps the folder the program is in; a second copy elsewhere would share its
    ; uninstall entry and records.
    ${If} $Existing != ""
    ${AndIf} $INSTDIR != $Existing
        ${If} ${Silent}
            Push "already installed in $Existing, not in $INSTDIR; nothing was installed"
            Call Log
            SetErrorLevel 5
            Quit
        ${EndIf}
        StrCpy $INSTDIR $Existing
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext current
    Call un.WaitForProgramClosed
FunctionEnd

Function SkipFolderOnUpdate
    ${If} $Existing != ""
        Abort
    ${EndIf}
FunctionEnd

; The program opens "files" in its working folder, as the shortcut starts it.
Function StartProgram
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\${EXE}"'
FunctionEnd

Function CreateDesktopShortcut
    SetOutPath "$INSTDIR"
    CreateShortcut "${DESKTOP_SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
FunctionEnd

; Whether the file at $RelPath may be written: $Verdict is new (none there), ours (as recorded
; at install), theirs (changed since) or compare (there, but never recorded: an install made by
; an installer that recorded nothing, or a file of the user's by the same name).
Function JudgeDatabaseFile
    ${IfNot} ${FileExists} "$INSTDIR\$RelPath"
        StrCpy $Verdict new
        Return
    ${EndIf}
    ReadRegStr $Recorded HKCU "${RECORD_KEY}" $RelPath
    ${If} $Recorded == ""
        StrCpy $Verdict compare
        Return
    ${EndIf}
    Call FileStamp
    ${If} $Stamp == $Recorded
        StrCpy $Verdict ours
    ${Else}
        StrCpy $Verdict theirs
    ${EndIf}
FunctionEnd

; Sets $Verdict to ours when $INSTDIR\$RelPath holds the same bytes as $PLUGINSDIR\shipped, to
; theirs otherwise.
Function CompareWithShipped
    Push $0
    Push $1
    Push $2
    Push $3
    StrCpy $Verdict theirs
    ClearErrors
    FileOpen $0 "$INSTDIR\$RelPath" r
    FileOpen $1 "$PLUGINSDIR\shipped" r
    ${IfNot} ${Errors}
        FileSeek $0 0 END $2
        FileSeek $1 0 END $3
        ${If} $2 = $3
            FileSeek $0 0 SET
            FileSeek $1 0 SET
            StrCpy $Verdict ours
            ${Do}
                ClearErrors
                FileReadByte $0 $2
                ${If} ${Errors}
                    ${Break}
                ${EndIf}
                FileReadByte $1 $3
                ${If} $2 != $3
                    StrCpy $Verdict theirs
                    ${Break}
                ${EndIf}
            ${Loop}
        ${EndIf}
    ${EndIf}
    FileClose $0
    FileClose $1
    Delete "$PLUGINSDIR\shipped"
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

Function RecordDatabaseFile
    Call FileStamp
    WriteRegStr HKCU "${RECORD_KEY}" $RelPath $Stamp
FunctionEnd

; DatabaseFile PATH SOURCE: the sample file SOURCE as $INSTDIR\PATH, unless the user changed the
; one there; then it stays, and is theirs from now on.
!macro DatabaseFile path source
    StrCpy $RelPath "${path}"
    Call JudgeDatabaseFile
    ${If} $Verdict == compare
        File "/oname=$PLUGINSDIR\shipped" "${source}"
        Call CompareWithShipped
    ${EndIf}
    ${If} $Verdict == theirs
        DeleteRegValue HKCU "${RECORD_KEY}" $RelPath
        DetailPrint "$(KeptFile) $RelPath"
    ${Else}
        File "/oname=$INSTDIR\${path}" "${source}"
        Call RecordDatabaseFile
    ${EndIf}
!macroend

Section "Install"
    ; Started from the finish page of an earlier run, or in the meantime.
    Call WaitForProgramClosed
    InitPluginsDir

    !include "${PROGRAM_LIST}"
    !include "${DATABASE_LIST}"

    SetOutPath "$INSTDIR"
    ; Written over an earlier one: the install is this installer's from now on, and an earlier
    ; uninstaller, which removed the sample files whatever became of them, is never run.
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; Started from the menu, the program finds the sample database in the working folder.
    CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/DesktopShortcut" $1
    ${IfNot} ${Errors}
        Call CreateDesktopShortcut
    ${EndIf}

    ; "Open in Varmelik Cheats" on the context menu of a folder, a drive, a .zip and a .7z file.
    ; A drive's %V ends in a
    ; backslash, which would escape a closing quote ("D:\" reaches the program as D:"); a drive's
    ; path has no blanks, so it goes unquoted.
    WriteRegStr HKCU "${FOLDER_VERB}" "" "$(OpenFolderVerb)"
    WriteRegStr HKCU "${FOLDER_VERB}" "Icon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${FOLDER_VERB}\command" "" '"$INSTDIR\${EXE}" "%V"'
    WriteRegStr HKCU "${DRIVE_VERB}" "" "$(OpenFolderVerb)"
    WriteRegStr HKCU "${DRIVE_VERB}" "Icon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${DRIVE_VERB}\command" "" '"$INSTDIR\${EXE}" %V'
    ; An archive: the file's path, quoted.
    WriteRegStr HKCU "${ZIP_VERB}" "" "$(OpenFolderVerb)"
    WriteRegStr HKCU "${ZIP_VERB}" "Icon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${ZIP_VERB}\command" "" '"$INSTDIR\${EXE}" "%1"'
    WriteRegStr HKCU "${SEVEN_ZIP_VERB}" "" "$(OpenFolderVerb)"
    WriteRegStr HKCU "${SEVEN_ZIP_VERB}" "Icon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${SEVEN_ZIP_VERB}\command" "" '"$INSTDIR\${EXE}" "%1"'

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${SHORTCUT}"
    Delete "${DESKTOP_SHORTCUT}"
    DeleteRegKey HKCU "${FOLDER_VERB}"
    DeleteRegKey HKCU "${DRIVE_VERB}"
    DeleteRegKey HKCU "${ZIP_VERB}"
    DeleteRegKey HKCU "${SEVEN_ZIP_VERB}"
    ; The keys above them, made for the verbs, unless something else is kept there too.
    DeleteRegKey /ifempty HKCU "${FILE_TYPES}\.zip\shell"
    DeleteRegKey /ifempty HKCU "${FILE_TYPES}\.zip"
    DeleteRegKey /ifempty HKCU "${FILE_TYPES}\.7z\shell"
    DeleteRegKey /ifempty HKCU "${FILE_TYPES}\.7z"
    DeleteRegKey /ifempty HKCU "${FILE_TYPES}"

    ; Each sample file goes only while it is as installed.
    StrCpy $Index 0
    ${Do}
        EnumRegValue $RelPath HKCU "${RECORD_KEY}" $Index
        ${If} $RelPath == ""
            ${Break}
        ${EndIf}
        ReadRegStr $Recorded HKCU "${RECORD_KEY}" $RelPath
        Call un.FileStamp
        ${If} $Stamp == $Recorded
            Delete "$INSTDIR\$RelPath"
        ${EndIf}
        IntOp $Index $Index + 1
    ${Loop}

    ; The program's files, then each folder left empty: not /r, so whatever the user put here
    ; stays, and its folders with it.
    !include "${UNINSTALL_LIST}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"

    DeleteRegKey HKCU "${RECORD_KEY}"
    DeleteRegKey /ifempty HKCU "Software\Varmelik\Varmelik Cheats"
    DeleteRegKey /ifempty HKCU "Software\Varmelik"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
