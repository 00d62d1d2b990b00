/*
 * Keeps the main window's start-up state in one struct and exposes its fields to the program as
 * global references. The command line sets the run flags, and the executable's name gives the
 * edition, from which ApplyEdition derives branding, palette and the common window colours. The
 * page, layout and pending values travel between the struct and numbered lines of the
 * personalisation store, so the load has to come before the store. The remaining functions are
 * small rules that work on their arguments: the instance lock, the daily backup and the start
 * page.
 */
#include "shell/startup_state.h"

#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/window_colours.h"
#include "core/window_positions.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

namespace zel {

namespace {

// The initialisers are also the values a state reset brings back, so a new field needs no reset
// code of its own, only a proper default.
struct StartupState {
    bool EcommerceBatchMode = false;
    bool DueDateReminderMode = false;
    bool TwoScreenMode = false;
    bool IgnoreWindowPlacement = false;
    bool FirstActivationPending = true;
    bool SkipExitConfirmation = false;
    bool AdministratorVerified = false;
    bool MainEditionBranding = true;
    QString ProductDisplayName = QStringLiteral("ZEL");
    QString ProductVersionText = QStringLiteral("10");
    QString ProductSubtitle;
    QString SplashBitmapName = QStringLiteral("Zel_v.bmp");
    EditionPalette CurrentPalette{};
    int StartPage = 1;
    int OutlookPageIndex = 1;
    int PageControlHeight = 0;
    QString ProgramDateStamp;
    bool OldBillsOfMaterialsPending = true;
    bool QuantityFilesInitPending = true;
};

StartupState startupState;

}  // namespace

// These are bound to the fields of startupState for the life of the process. Code that assigns
// through one changes the struct itself, and a reset of the struct shows through them without
// binding anew.
bool& EcommerceBatchMode = startupState.EcommerceBatchMode;
bool& DueDateReminderMode = startupState.DueDateReminderMode;
bool& TwoScreenMode = startupState.TwoScreenMode;
bool& IgnoreWindowPlacement = startupState.IgnoreWindowPlacement;
bool& FirstActivationPending = startupState.FirstActivationPending;
bool& SkipExitConfirmation = startupState.SkipExitConfirmation;
bool& AdministratorVerified = startupState.AdministratorVerified;
bool& MainEditionBranding = startupState.MainEditionBranding;
QString& ProductDisplayName = startupState.ProductDisplayName;
QString& ProductVersionText = startupState.ProductVersionText;
QString& ProductSubtitle = startupState.ProductSubtitle;
QString& SplashBitmapName = startupState.SplashBitmapName;
EditionPalette& CurrentPalette = startupState.CurrentPalette;
int& StartPage = startupState.StartPage;
int& OutlookPageIndex = startupState.OutlookPageIndex;
int& PageControlHeight = startupState.PageControlHeight;
QString& ProgramDateStamp = startupState.ProgramDateStamp;
bool& OldBillsOfMaterialsPending = startupState.OldBillsOfMaterialsPending;
bool& QuantityFilesInitPending = startupState.QuantityFilesInitPending;

namespace {

// Assigns a whole fresh struct. EditionCode, the window colours and the position-file switches
// live outside it and are not touched here.
StateResetRegistration resetStartupState([] {
    startupState = StartupState();
});

// Lines of zeultima.dat that hold the main window's values.
constexpr int kLinePageControlHeight = 75;
constexpr int kLineProgramDateStamp = 312;
constexpr int kLineOldBillsOfMaterialsPending = 370;
constexpr int kLineQuantityFilesInitPending = 448;
constexpr int kLineStartPage = 478;
constexpr int kLineOutlookPageIndex = 479;

}  // namespace

// One word is compared with four different values, so at most one flag comes out true. "ecom" sets
// ecommerceBatch; "2" sets twoScreens, but "2 " with a trailing blank sets nothing, as the text is
// not trimmed.
CommandLineMode ParseCommandLineMode(const QStringList& arguments)
{
    CommandLineMode mode;
    if (arguments.isEmpty())
        return mode;
    const QString& first = arguments.first();
    mode.twoScreens = first == QLatin1String("2");
    mode.ignorePlacement = first == QLatin1String("0");
    mode.ecommerceBatch = first.toUpper() == QLatin1String("ECOM");
    mode.dueDateReminder = first.toUpper() == QLatin1String("SCAD");
    return mode;
}

// DueDateReminderMode is not set here, so the caller has to act on mode.dueDateReminder. The
// position-file switches receive copies: changing TwoScreenMode later does not reach them.
void ApplyCommandLineMode(const CommandLineMode& mode)
{
    TwoScreenMode = mode.twoScreens;
    IgnoreWindowPlacement = mode.ignorePlacement;
    EcommerceBatchMode = mode.ecommerceBatch;
    // The position files read these two.
    AlternativePositionFiles = TwoScreenMode;
    ForcePrimaryScreenPlacement = IgnoreWindowPlacement;
}

// The folder is dropped before the search: C:/Olvo/zel.exe gives 1, while C:/zel/olvo7.exe gives
// 2.
int EditionFromExecutableName(const QString& executablePath)
{
    const QString name = QFileInfo(executablePath).fileName().toUpper();
    return name.contains(QLatin1String("OLVO")) ? 2 : 1;
}

// Edition 2 starts from the struct's defaults and overrides them, except fixedGridCells and
// progressBarEnd, which both editions share. The numbers hold blue in the high byte: 15793151 is
// 0xF0FBFF, that is red 255, green 251, blue 240, and 128 is a dark red.
EditionPalette PaletteOfEdition(int edition)
{
    EditionPalette palette;
    if (edition != 2)
        return palette;
    palette.windowBackground = 15793151;
    palette.panel = 15793151;
    palette.listBoxes = kSystemTooltipBackgroundColour;
    palette.highlightA = 13755388;
    palette.highlightB = 14280957;
    palette.topPanelFrom = 15793151;
    palette.topPanelTo = 128;
    palette.outlookPageFrom = 16777215;
    palette.outlookPageTo = 11184876;
    palette.outlookButtonFrom = 190;
    palette.outlookButtonTo = 131;
    palette.navigationFrom = 128;
    palette.navigationTo = 128;
    palette.topLabelFont = 128;
    palette.defaultGradientStart = 15793151;
    palette.defaultGradientEnd = 128;
    return palette;
}

// Any value other than 2 counts as edition 1. Both branches set the same four texts, so switching
// editions leaves none of the other's behind.
void ApplyEdition(int edition)
{
    EditionCode = edition == 2 ? 2 : 1;
    MainEditionBranding = EditionCode == 1;
    if (MainEditionBranding) {
        ProductDisplayName = QStringLiteral("ZEL");
        ProductVersionText = QStringLiteral("10");
        ProductSubtitle.clear();
        SplashBitmapName = QStringLiteral("Zel_v.bmp");
    } else {
        ProductDisplayName = QStringLiteral("Olvo");
        ProductVersionText = QStringLiteral("7");
        ProductSubtitle = QStringLiteral("Gestione Azienda");
        SplashBitmapName = QStringLiteral("Olvo_v.bmp");
    }
    // Has to precede the window colours below, which are copied out of CurrentPalette.
    CurrentPalette = PaletteOfEdition(EditionCode);
    // The common dialog colours follow the edition.
    WindowFormColour = CurrentPalette.windowBackground;
    WindowPanelColour = CurrentPalette.panel;
    WindowGradientStartColour = CurrentPalette.defaultGradientStart;
    WindowGradientEndColour = CurrentPalette.defaultGradientEnd;
}

// The two system colours are tested first because they are codes, not colours: split into bytes,
// 0x8000000F would come out as a near black with red 15.
QColor WindowsColour(int value)
{
    if (value == kSystemButtonFaceColour)
        return QApplication::palette().color(QPalette::Button);
    if (value == kSystemTooltipBackgroundColour)
        return QApplication::palette().color(QPalette::ToolTipBase);
    // Red is the lowest byte: 12683109 is 0xC18765 and gives red 101, green 135, blue 193.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The folder is part of the name, so copies in different folders can run side by side.
// C:\zel\zel10.exe becomes Czelzel10exe.
QString SingleInstanceLockName(const QString& executablePath)
{
    return KeepFileNameChars(executablePath);
}

InstanceLockResult AcquireSingleInstanceLock(const QString& executablePath, std::unique_ptr<QLockFile>& held,
                                             const QString& lockFolder)
{
    const QString folder = lockFolder.isEmpty() ? QDir::tempPath() : lockFolder;
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(SingleInstanceLockName(executablePath) + ".lock"));
    // A wait of 0 makes a second copy learn at once that it is not alone. `held` is assigned only
    // on success; it must outlive this call, since destroying the QLockFile releases the lock.
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return InstanceLockResult::Acquired;
    }
    // Only this error means that someone else holds the lock. Others, such as a folder that cannot
    // be written, are told apart so that they do not stop the start.
    if (lock->error() == QLockFile::LockFailedError)
        return InstanceLockResult::AnotherCopyRuns;
    return InstanceLockResult::LockFailed;
}

// Values are taken as stored, with no range check; ApplyStartPageSetting is what corrects the
// outlook index.
void LoadMainWindowSettings()
{
    PageControlHeight = PersonalisationInteger(kLinePageControlHeight);
    ProgramDateStamp = PersonalisationText(kLineProgramDateStamp);
    OldBillsOfMaterialsPending = PersonalisationFlag(kLineOldBillsOfMaterialsPending);
    QuantityFilesInitPending = PersonalisationFlag(kLineQuantityFilesInitPending);
    StartPage = PersonalisationInteger(kLineStartPage);
    OutlookPageIndex = PersonalisationInteger(kLineOutlookPageIndex);
}

// Mirrors LoadMainWindowSettings line for line, so a value added to one belongs in the other.
// Called before any load, it would put the struct's defaults over the stored values.
void StoreMainWindowSettings()
{
    PersonalisationInteger(kLinePageControlHeight) = PageControlHeight;
    PersonalisationText(kLineProgramDateStamp) = ProgramDateStamp;
    PersonalisationFlag(kLineOldBillsOfMaterialsPending) = OldBillsOfMaterialsPending;
    PersonalisationFlag(kLineQuantityFilesInitPending) = QuantityFilesInitPending;
    PersonalisationInteger(kLineStartPage) = StartPage;
    PersonalisationInteger(kLineOutlookPageIndex) = OutlookPageIndex;
}

bool ShouldArmDailyBackupAtStart(bool dailyOn, const QTime& now, int hour, int minute, bool backedUpToday)
{
    // With 18:30 set, the limit is 18 * 3600 + 30 * 60 = 66600 seconds after midnight. At 18:30:00
    // exactly the backup is still armed; at 19:00 (68400) only if none was written today.
    if (!dailyOn)
        return false;
    // After its time, a backup missed while the program was closed runs at the first tick.
    return QTime(0, 0).secsTo(now) <= hour * 3600 + minute * 60 || !backedUpToday;
}

// Setting 3 gives page 3 and index 2. With only two outlook pages that index falls back to 1 while
// the page stays 3. A setting outside 1..8 leaves both values as passed in, yet the index is still
// checked.
void ApplyStartPageSetting(int setting, int outlookPageCount, int& startPage, int& outlookIndex)
{
    if (setting >= 1 && setting <= 8) {
        startPage = setting;
        outlookIndex = setting - 1;
    }
    if (outlookIndex < 0 || outlookIndex >= outlookPageCount)
        outlookIndex = 1;
}

// Only builds the path; nothing is opened or checked for existence. ApplyEdition has to run first,
// as until then the branding flag stands for edition 1.
void ShowWhatsNewFileName(QString& path)
{
    path = JoinProgramFolder(MainEditionBranding ? QStringLiteral("zeAggior.rtf") : QStringLiteral("zeAggiorO.rtf"));
}

}  // namespace zel
