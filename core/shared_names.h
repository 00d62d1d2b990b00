#pragma once

// One vocabulary for every form: document-kind names with the user's titles, Italian articles for
// messages, currencies, check characters, country codes, batch codes, movement causes, journal
// posting texts, percentage factors, the names of help, temporary, company- and station-specific
// files and folders, folder checks and a few display helpers.

#include "core/format_codes.h"  // PercentPlusFormatCode

#include <QString>

namespace zel {

// --- Settings read here (loaded with the system and personalisation parameters) --------------------

// The start values, which the state reset and the parameter tables take too.
struct SharedNameSettings {
    QString QuotesModuleTitle;
    QString CustomerOrdersModuleTitle;
    QString DeliveryNotesModuleTitle;
    QString InvoicesModuleTitle;
    bool PrintTodaysDate = true;
    int DescriptionCaseConversion = 1;
    bool ProductionModuleOn = true;
    bool CustomisableArchives = false;
    bool DetailColumnOrderOn = false;
    QString DetailColumnOrder;
    bool DocumentCopyToExchangeFolder = false;
    bool CompanyNumberInBackupFolders = true;
    bool SamePersonalisationForAllCompanies = false;
    int TableFontIncrease = 0;
    bool ShowJournalProgressive = false;
    int LotCodeFormat = 0;
    bool LotPrefixOn = false;
    int LotPrefixSeparator = 0;
    bool LotDateShiftOn = false;
    int LotDateShiftDays = 0;
    QString EdiExportFolder;
    QString AccountingExportFolder;
    int DetailImportFormat = 0;
    QString DetailImportFieldOrder;
    QString RemoteAssistanceToolName = QStringLiteral("Assistenza.exe");
    int CurrentCompanyIndex = 0;
    QString CurrentCompanyName;
    int EditionCode = 1;
    int NextChartColorIndex = 0;
};

extern QString& QuotesModuleTitle;
extern QString& CustomerOrdersModuleTitle;
extern QString& DeliveryNotesModuleTitle;
extern QString& InvoicesModuleTitle;
extern bool& PrintTodaysDate;
// 0 upper case, 1 no conversion, 2 first letter of each word upper case.
extern int& DescriptionCaseConversion;
extern bool& ProductionModuleOn;
extern bool& CustomisableArchives;
extern bool& DetailColumnOrderOn;
// Column letters "A".."Z" in display order.
extern QString& DetailColumnOrder;
extern bool& DocumentCopyToExchangeFolder;
extern bool& CompanyNumberInBackupFolders;
extern bool& SamePersonalisationForAllCompanies;
extern int& TableFontIncrease;
extern bool& ShowJournalProgressive;
// The batch ("Lotto") code: format 0..15, optional prefix with separator 0..3, date shift.
extern int& LotCodeFormat;
extern bool& LotPrefixOn;
extern int& LotPrefixSeparator;
extern bool& LotDateShiftOn;
extern int& LotDateShiftDays;
// The folders of EDI/FILCONAD exports and of accounting exports; blank means the exchange folder.
extern QString& EdiExportFolder;
extern QString& AccountingExportFolder;
// Detail-row import: the stored format and the "|" list of four field numbers built from it.
extern int& DetailImportFormat;
extern QString& DetailImportFieldOrder;
// File name of the remote-assistance program in the Help folder (an installation value).
extern QString& RemoteAssistanceToolName;

// --- Runtime values --------------------------------------------------------------------------------

// 0-based position of the company in use in the company list.
extern int& CurrentCompanyIndex;
extern QString& CurrentCompanyName;
// 1 the main edition.
extern int& EditionCode;
extern int& NextChartColorIndex;

// --- Currency --------------------------------------------------------------------------------------

double ConvertEuroToLire(double amount);
double ConvertLireToEuro(double amount);
QString GetLireCurrencyName();
QString GetEuroCurrencyName();

// --- Document-kind names ---------------------------------------------------------------------------

QString GetQuoteKindName(const QString& defaultName);
QString GetOrderKindName(const QString& defaultName);
QString GetDeliveryNoteKindName(const QString& defaultName);
QString GetInvoiceKindName(const QString& defaultName);
QString GetQuoteNameSingular();
QString GetQuoteNamePlural();
QString GetOrderNameSingular();
QString GetOrderNamePlural();
QString GetDeliveryNoteNameSingular();
QString GetDeliveryNoteNamePlural();
QString GetInvoiceNameSingular();
QString GetInvoiceNamePlural();

// --- Italian articles (article + the noun as given) -------------------------------------------------

QString GetNegliArticle(const QString& noun);
QString GetGliArticle(const QString& noun);
QString GetDegliArticle(const QString& noun);
QString GetLoArticle(const QString& noun);
QString GetInOrdersText();
QString GetInDeliveryNotesText();
QString GetInInvoicesText();

// --- Codes -----------------------------------------------------------------------------------------

// The weighted sum of the Italian fiscal code's check rule: A-Z count 0-25 and 0-9 count 0-9, at odd
// positions through the rule's odd-position table. With acceptMinus a '-' counts -3 at any position
// (its distance from '0'). False, sum 0, at any other character.
bool FiscalCodeCheckSum(const QString& text, bool acceptMinus, int& sum);
// The check character of the Italian fiscal code's table; "*" for a blank code or any character
// other than A-Z and 0-9.
QString ComputeCodeCheckCharacter(const QString& code);
QString AppendCodeCheckCharacter(const QString& code);
QString DefaultCountryCode(const QString& text);
QString CheckCountryCode(const QString& text);
QString BuildLotCodeFromDate(const QString& prefix);
QString GetQuantityMovementCauseName(int n);

// --- Journal posting texts ("last" is the next progressive number minus 1) -------------------------

QString FormatPostedJournalRange(int first);
QString FormatPostedJournalLast();
bool ReportPostedJournalEntries(int first);

// --- Percentages -----------------------------------------------------------------------------------

double ClampPercentBelow100(double x);
double PercentToFactor(double x);
double PercentToFactorUnclamped(double x);
double ParsePercentToFactor(const QString& text);
double ApplyPercentIfFlag(bool flag, double value, double percent);

// --- File and folder names -------------------------------------------------------------------------

QString GetHelpFolderFile(const QString& name);
QString GetHelpPagesFolderFile(const QString& name);
QString GetFormHelpPageFile(const QString& name, int n);
QString GetSearchMemoFileName(int kind);
QString GetEditionFilePrefix();
QString GetFatturaPaSpecPdfName();
QString GetOutsideViewerProgramPath();
QString GetRemoteAssistanceToolPath();
QString GetNoteTempFileName(const QString& c);
QString GetChartTempFileName();
QString GetPhoneFilterFileName();
QString GetExchangeFolder();
QString GetExchangeFolderFile(const QString& name);
QString GetExchangeFileName1();
QString GetExchangeFileName2();
QString GetExportFolder();
QString GetArchiveRootFolder();
QString GetCompanyFileSuffix(bool flag);
QString GetCompanyFolderSuffix();
QString GetCompanySettingsFileSuffix();
QString GetCompanyScopedSysFile(const QString& name, const QString& extension);
QString GetStationFileSuffix();
QString GetCompanyCaption();
QString ResolveCompanyRelativePath(const QString& name);
// A JPEG or PNG picture is converted to TempFolder + "Tmp.bmp" for the printer; anything else, or a
// picture that cannot be converted, is returned as it is.
QString GetPrintableImageFile(const QString& path);
bool ConvertJpegToBitmapFile(const QString& source, const QString& target);
bool ConvertPngToBitmapFile(const QString& source, const QString& target);

// --- Folder checks ---------------------------------------------------------------------------------

bool EnsureFolderExists(const QString& path);
bool CheckWorkingFolder(const QString& path);
bool CheckWorkingFoldersExist();
// Last-write date and time (a date value) of the first file matching the path; 0 when none.
double GetFileDateTime(const QString& path);
QString FindFirstMatchingFileName(const QString& mask, const QString& defaultName);

// --- Display helpers -------------------------------------------------------------------------------

QString GetWorkDateText();
QString GetWorkDatePlusDaysText(int n);
QString GetPrintDatePrefix();
void BeginGridColumnWidths(int total);
int TakeGridColumnWidth(double fraction);
int GetRemainingGridColumnWidth();
int ScaleWidthByFontSize(int width);
int GetMaxReportWidth();
int ColorForSignedValueText(const QString& text);
int MakeRgbColor(int r, int g, int b);
int NextChartSeriesColor();
bool IsMaskFlagSet(const QString& mask, int i);
bool MatchesTriStateFilter(int mode, bool flag);
QString FormatBySelectedCase(const QString& text);
QString PickTextByFlag(bool flag, const QString& a, const QString& b);
QString IntToTextBlankZero(int n);
QString FormatWithThirtyDecimals(double x);
double ParseFloatAllowExponent(const QString& text, bool& errorFlag);
int ColumnPositionFromOrderString(int defaultPosition, int column, int limit, bool use, const QString& order);
int ColumnPositionFromOrderStringByFlag(int defaultPosition, int column, int limit, const QString& order);
int GetDocumentColumnPosition(int defaultPosition, int column, int limit);
// True when the sort must be abandoned (asked only from 1500 items).
bool ConfirmLongSort(int count);
void WarnProductionModuleOff();
bool IsProductionModuleOn();
bool IsCustomArchivesOn();
QString StripProductionVariantSuffix(const QString& code);
QString BuildDefaultViewOrder(int format);
void ApplyDefaultViewOrder();

}  // namespace zel
