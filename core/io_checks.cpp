#include "core/io_checks.h"

#include "core/clock.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/translation.h"

namespace zel {

namespace {

struct IoSettings {
    bool TraceEnabled = false;
    bool MultiUserMode = false;
};

IoSettings ioSettings;

}  // namespace

bool& TraceEnabled = ioSettings.TraceEnabled;
bool& MultiUserMode = ioSettings.MultiUserMode;

namespace {

StateResetRegistration g_settingsReset([] {
    ioSettings = IoSettings();
});

// Diagnostic lines go only into a known folder; before the folders are set there is none.
void AppendDiagnosticLine(const QString& folder, const QString& name, const QString& line, bool withStamp)
{
    if (folder.isEmpty())
        return;
    AppendLineToTextFile(line, JoinFolderAndName(folder, name), withStamp);
}

bool CheckIOResult(const char* side, const QString& tag, bool fileNotFoundIsSuccess)
{
    const int code = TakeIOResult();
    // On the write side a missing file is no failure (a create or append follows): not traced.
    if (code == 0 || (fileNotFoundIsSuccess && code == kIoFileNotFound))
        return true;
    if (!tag.isEmpty())
        TraceDebugEvent(QLatin1String(side) + tag + QStringLiteral(" Errore IO "), code);
    return false;
}

}  // namespace

bool CheckReadIOResult(const QString& tag)
{
    return CheckIOResult("@ read ", tag, false);
}

bool CheckWriteIOResult(const QString& tag)
{
    // A create in a missing folder is reported as 3 by the file layer, never as 2.
    return CheckIOResult("@ write ", tag, true);
}

void TraceDebugEvent(const QString& text, int code)
{
    if (!TraceEnabled)
        return;
    AppendDiagnosticLine(SysFolder, QStringLiteral("ErrDebug.dat"),
                         text + QStringLiteral(" = ") + FormatIntegerBlankZero(code), true);
}

void AppendDebugTrace3(const QString& text)
{
    if (!TraceEnabled)
        return;
    AppendDiagnosticLine(SysFolder, QStringLiteral("ErrDebug3.dat"), text, false);
}

QString GetArchiveErrorFileName()
{
    return JoinTempFolder(QStringLiteral("ErrArch.txt"));
}

void LogArchiveError(const QString& text)
{
    AppendDiagnosticLine(TempFolder, QStringLiteral("ErrArch.txt"), text, false);
    AppendDebugTrace3(text);
}

void LogDebugMessage(const QString& text)
{
    AppendDiagnosticLine(SysFolder, QStringLiteral("DebugMess.dat"), text, true);
}

bool ConfirmCreateMissingFile(int code, const QString& path, const QString& label, bool quiet)
{
    // Another station holds the file, or the network failed: never recreate it.
    if (MultiUserMode && code != kIoFileNotFound)
        return false;
    if (FileExists(path))
        return false;
    if (quiet)
        return true;
    return AskYesNoRaw(label + TranslateText(QStringLiteral(" vuoto, lo creo?")));
}

}  // namespace zel
