#pragma once

// The life-cycle state of the main program: run flags chosen by the command line, the edition
// chosen by the executable's name with its branding and colours, the single running instance, and
// the start-up values the main window keeps between runs.

#include <QColor>
#include <QPalette>
#include <QString>
#include <QTime>

#include <memory>

class QLockFile;

namespace zel {

// --- Run flags --------------------------------------------------------------------------------------
// ExitRequested lives in core/slot_file.h: the multi-user layer sets it too.
extern bool& EcommerceBatchMode;     // first argument "ECOM", any case
extern bool& DueDateReminderMode;    // first argument "SCAD", any case, with DueDateReminderOnly
extern bool& TwoScreenMode;          // first argument exactly "2"
extern bool& IgnoreWindowPlacement;  // first argument exactly "0"
extern bool& FirstActivationPending;
extern bool& SkipExitConfirmation;
extern bool& AdministratorVerified;

// What the first command-line argument asks for; only the first one counts.
struct CommandLineMode {
    bool twoScreens = false;
    bool ignorePlacement = false;
    bool ecommerceBatch = false;
    bool dueDateReminder = false;  // "SCAD" given; the mode also needs DueDateReminderOnly
};
// arguments without the program's own name.
CommandLineMode ParseCommandLineMode(const QStringList& arguments);
// Sets TwoScreenMode, IgnoreWindowPlacement and EcommerceBatchMode (with the position-file
// switches of the window positions) from the mode.
void ApplyCommandLineMode(const CommandLineMode& mode);

// --- Edition and branding ---------------------------------------------------------------------------
extern bool& MainEditionBranding;
extern QString& ProductDisplayName;
extern QString& ProductVersionText;
extern QString& ProductSubtitle;
extern QString& SplashBitmapName;

// 2 when the upper-cased file name (without folder) contains "OLVO", else 1.
int EditionFromExecutableName(const QString& executablePath);
// EditionCode, MainEditionBranding, the branding texts and the colour palette of the edition.
void ApplyEdition(int edition);

// A colour of the Windows numbering (0x00BBGGRR: 255 is red, 8388608 navy) as a Qt colour. The two
// system colours that the palette names are taken from the platform palette.
inline constexpr int kSystemButtonFaceColour = 0x8000000F;
inline constexpr int kSystemTooltipBackgroundColour = 0x80000018;
QColor WindowsColour(int value);

// The palette of the running edition: every form takes its colours from it.
struct EditionPalette {
    int windowBackground = 15854571;
    int panel = 12683109;
    int fixedGridCells = kSystemButtonFaceColour;
    int listBoxes = 16443870;
    int progressBarEnd = 9649677;
    int highlightA = 15920870;
    int highlightB = 16052714;
    int topPanelFrom = 16443866;
    int topPanelTo = 15829603;
    int outlookPageFrom = 16245453;
    int outlookPageTo = 15966336;
    int outlookButtonFrom = 13665116;
    int outlookButtonTo = 9452297;
    int navigationFrom = 8388608;
    int navigationTo = 16777215;
    int topLabelFont = 8388608;
    int defaultGradientStart = 16245196;
    int defaultGradientEnd = 9649677;
};
EditionPalette PaletteOfEdition(int edition);
extern EditionPalette& CurrentPalette;

// --- Single running instance --------------------------------------------------------------------------
// The executable's full path reduced to blanks, "-", "_", digits and ASCII letters.
QString SingleInstanceLockName(const QString& executablePath);
// Result of the single-instance test: a clash means another copy from the same path runs. A
// failure of the lock itself counts as no clash.
enum class InstanceLockResult { Acquired, AnotherCopyRuns, LockFailed };
// Takes the lock in the given folder (the system temporary folder when empty); the lock is kept in
// `held` for the life of the process.
InstanceLockResult AcquireSingleInstanceLock(const QString& executablePath, std::unique_ptr<QLockFile>& held,
                                             const QString& lockFolder = QString());

// --- Start-up values ----------------------------------------------------------------------------------
extern int& StartPage;         // 1..8, the page shown at start
extern int& OutlookPageIndex;  // the active outlook page
extern int& PageControlHeight; // below 70: not set
extern QString& ProgramDateStamp;
// ShowAboutAtStart is the version window's own setting (core/about_box.h).
extern bool& OldBillsOfMaterialsPending;
extern bool& QuantityFilesInitPending;

// Reads the start-up and layout values from the personalisation store after the workspace
// opened, and writes them back before it closes.
void LoadMainWindowSettings();
void StoreMainWindowSettings();

// The daily backup is armed at start when it is on and the time of day is not later than
// hour:minute, or later and no backup was written today (a time missed while the program was
// closed is made up at the first tick).
bool ShouldArmDailyBackupAtStart(bool dailyOn, const QTime& now, int hour, int minute, bool backedUpToday);

// The start page rule: a setting 1..8 gives the page and outlook index (setting - 1); 0 keeps the
// stored values. An outlook index out of 0..outlookPageCount-1 becomes 1.
void ApplyStartPageSetting(int setting, int outlookPageCount, int& startPage, int& outlookIndex);

// "zeAggior.rtf" (edition 1) or "zeAggiorO.rtf" (edition 2) in the program folder.
void ShowWhatsNewFileName(QString& path);

}  // namespace zel
