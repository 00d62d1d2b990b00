#pragma once

// The personalisation files: zeultima.dat in the SysFolder (the workstation's preferences and the
// last choices of many forms) and zeuMulti.dat in the archive root folder (the company-wide choices
// every workstation must see alike).
//
// Every line of both files has a place in memory. Lines with a name below are bound to that global;
// the others live in a per-line store that the subsystems reading them reach by line number, so a
// load followed by a save gives every line back.

#include <QString>

#include <array>

namespace zel {

inline constexpr int kPersonalisationLineCount = 641;        // zeultima.dat
inline constexpr int kSharedPersonalisationLineCount = 135;  // zeuMulti.dat
inline constexpr int kPersonalisationFormatNumber = 33;      // line 1 of zeultima.dat

// Document kind slots: 0 quotes, 1 sales delivery notes, 2 sales invoices and retail sales,
// 3 purchase invoices, 4 purchase delivery notes, 5 supplier orders, 6 customer orders.
inline constexpr int kDocumentKindSlotCount = 7;
inline constexpr int kSeriesPerSlot = 12;

// --- Series (names and counts shared, proposed index per workstation) ---------------------------
// SeriesNames[slot][series index 0..11]; an empty name is shown as "Bollettario " + letter.
extern std::array<std::array<QString, kSeriesPerSlot>, kDocumentKindSlotCount>& SeriesNames;
extern std::array<int, kDocumentKindSlotCount>& SeriesCounts;           // 1..12
extern std::array<int, kDocumentKindSlotCount>& ProposedSeriesIndexes;  // 0..11

// --- zeuMulti.dat ---------------------------------------------------------------------------------
// The access control switch `SharedAccessControlOn` (line 25, core/users_rights.h) is bound too.
extern int& SalesRowDescriptionMaxLength;         // line 27
extern bool& DecemberDueDateRuleOn;               // line 28
extern bool& AugustDueDateRuleOn;                 // line 29
extern int& DecemberRuleFromDay;                  // line 30
extern int& DecemberRuleTargetDay;                // line 31
extern int& AugustRuleFromDay;                    // line 32
extern int& AugustRuleToDay;                      // line 33
extern int& AugustRuleTargetDay;                  // line 34
extern int& AugustRuleTargetMonth;                // line 35: 0 stays in August, 1 September
extern QString& CarriedBalanceYears;              // line 36
extern bool& DueDateHalfMonthIsFifteenDays;       // line 63
extern std::array<QString, 2>& HeaderExpenseCaptions;  // lines 71-72
extern int& PurchaseRowDescriptionMaxLength;      // line 73

// --- zeultima.dat ---------------------------------------------------------------------------------
// `LoggedUserName` (line 139, core), `RememberLastUser` (line 559, core), `LongDescriptionAutoOpen`
// (line 391, core/long_description_form.h) and `UserArchiveName` (line 327, archive) are bound too, and
// the calculators' settings of core: lines 2, 23 (calculator), 451, 452 (interest), 492, 493 (dates),
// the version window's `ShowAboutAtStart` (line 230), the print previews' `PreviewModeFlags`
// (line 276) and the grid export's `GridExportOptions` (lines 353-358, 374, 375, 534, 553;
// archive/grid_export_options.h).
extern std::array<int, 3>& LastBackupDays;        // lines 125-127, DateKey35 of backup folders 1-3
extern QString& SavedDocumentPostingDefaults;     // line 109: the posting defaults as last saved
// The active journal account, kept from one run to the next; the journal reads and changes them.
extern QString& ActiveAccountNumber;              // line 43: its two-digit number, at most 5 characters
extern QString& ActiveAccountName;                // line 44
extern bool& SortMovementCodesByDescription;      // line 45: forced on after reading
extern QString& ActiveAccountType;                // line 46: the type letter, one character
extern QString& RibaParameterSetName;             // line 252
// "Visualizza tasto nel menu principale" of "Registra Movimento": the main window's buttons for the
// form; the form stores it when it closes.
extern bool& RegisterMovementButtonShown;         // line 388
extern std::array<QString, kDocumentKindSlotCount>& ImportParameterSetNames;  // lines 592-598
// The visible areas of the main window: "Anagrafica", "Vendite", "Acquisti", "E/Conto",
// "Magazzino", "Prima Nota", "Scadenze", "Analisi" (lines 569-576), "Archivi", "Tabelle" (579, 580).
inline constexpr int kVisibleAreaCount = 10;
extern std::array<bool, kVisibleAreaCount>& VisibleAreas;

// Any line by number (1-based, as in the file). Flags and inverted flags both read as "on"; the
// character line 46 is a text of at most one character. Asking a line for another kind than its
// own, or a line outside the file, throws std::logic_error.
QString& PersonalisationText(int line);
int& PersonalisationInteger(int line);
bool& PersonalisationFlag(int line);
double& PersonalisationReal(int line);

QString& SharedPersonalisationText(int line);
int& SharedPersonalisationInteger(int line);
bool& SharedPersonalisationFlag(int line);
double& SharedPersonalisationReal(int line);

// zeultima.dat
void SetPersonalisationDefaults();
// Reads the given file (blank: zeultima.dat in the SysFolder) over the defaults.
void LoadPersonalisationFile(const QString& path = QString());
void SavePersonalisationFile();
QString PersonalisationFilePath();

// zeuMulti.dat. A form changing a shared setting loads the file, changes the value and saves at
// once, so the other workstations' changes to other settings survive.
void SetSharedPersonalisationDefaults();
void LoadSharedPersonalisationFile();
void SaveSharedPersonalisationFile();
QString SharedPersonalisationFilePath();

// "DatiImportaXml" + n.
QString GetImportParameterSetName(int n);
// Each blank import parameter set name becomes GetImportParameterSetName of its position 1..7.
void SetDefaultImportParameterSetNames();

}  // namespace zel
