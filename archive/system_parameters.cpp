/*
 * Holds the program's system-wide settings and moves them between memory and two text files,
 * zeSys.dat for the station and zeSysMul.dat for what stations share. One table ties each line of
 * zeSys.dat to a variable, a default and sometimes a check, and loading, saving and resetting all
 * walk that table; the shared table is made of copies of its lines. LoadSystemParameters sets the
 * defaults, reads the station's file and the folders, then in multi-user mode reads the shared
 * file over them, so shared values win. The position in a table is the line in the file, so
 * inserting or removing an entry shifts all that follow. Settings owned by core appear in the
 * table too, but are reset by core.
 */
#include "archive/system_parameters.h"

#include "core/grid_helpers.h"

#include "archive/parameter_files.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/expression_evaluator.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/document_hooks.h"
#include "core/accounting_hooks.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <type_traits>
#include <vector>

namespace zel {
namespace {

// The system parameters kept here, each with its start value. The parameter table takes its
// defaults from a fresh set, and the reset assigns one, so that the three cannot drift apart.
struct SystemParameterValues {
    double DefaultVatPercent = 22;
    bool SalesPricesIncludeVat = false;
    bool PurchaseCostsIncludeVat = false;
    int SizeColourEntryMode = 0;
    bool StatementBalanceCreditMinusDebit = true;
    int UpdateMasterDataFromStatements = 1;
    bool AddHeaderDiscountsToRowDiscounts = false;
    int LastSupplierMaxChars = 0;
    QString ReceiptsMovementCode = QStringLiteral("EIF01");
    QString PaymentsMovementCode = QStringLiteral("UPF01");
    bool AutoUpdateReceiptsPaymentsAccount = true;
    double PurchaseCostIncreaseAlertPercent = 3;
    int ReceiptsPaymentsAccount = 8;
    bool WarnOnInconsistentSale = true;
    int AgentCommissionMode = 0;
    bool ArticleCodeFirst = false;
    int GroupArticlesCodeLength = 0;
    bool StationNumberInThirdCustomerCode = false;
    bool CommittedIncomingQuantitiesOn = false;
    int VatAccount = 5;
    QString PurchaseVatMovementCode = QStringLiteral("UPF01");
    QString SalesVatMovementCode = QStringLiteral("EIF01");
    bool CashAccountingVat = false;
    bool DuplicateSupplierArticleCodesOn = false;
    bool WarnOnDeferredInvoicePosting = true;
    bool ExemptVatInTaxableTotal = false;
    bool DueDatesInStatements = false;
    bool FreeGoodsVatOn = false;
    bool BillOfMaterialsInDocuments = true;
    bool SizeColourTablesByCategory = false;
    bool RiBaDataInCustomerDueDates = false;
    bool CarryVatRoundingCent = false;
    bool PromotionsOn = false;
    int MovementCodesView = 0;
    bool QuantityPriceTablesOn = false;
    bool OneQuantityPriceTablePerArticle = true;
    bool LinkLastCostsToSuppliers = false;
    // Saved as off while BillOfMaterialsInDocuments is off, whatever the value here; see the
    // line's flagToWrite in the table.
    bool DuplicateBillOfMaterials = true;
    bool PerUserFieldActivation = false;
    std::array<QString, 6> ExtraColumnNames;
    bool SameHeaderExtraDataTables = true;
    bool DueDateNameFirst = false;
    bool CategoryPriceListsOn = false;
    bool CommissionOnPriceAboveMinimum = false;
    bool MinimumPriceAsPercent = false;
    int DueDateNotesExtraDataNumber = 1;
    // One code for each of the six extra columns, in the order of ExtraColumnNames; the braces
    // make them all 0.
    std::array<int, 6> ExtraColumnFormatCodes{};
    bool QuantityByUnitOfMeasure = true;
    std::array<QString, 45> UnitQuantityFormulas;
    // 60 rows of two texts, stored row by row as 120 lines of the file.
    std::array<std::array<QString, 2>, 60> UserUnitFormulas;
    QString PrintUnitsFrom;
    QString PrintUnitsTo;
    bool LowerPriceOn = false;
    bool DifferentiatedMeasureMultiple = false;
    // Cannot stay on together with AddMeasureMultiple after a load: applyMeasureMultipleRule then
    // turns this one off.
    bool ApplyMultipleToDimensions = false;
    bool CustomDimensionNames = false;
    bool DimensionsInStockLedger = true;
    QString DimensionNames;
    bool AddMeasureMultiple = false;
    QString MinimumInvoiceableSuffix;
    int DimensionUnit = 1;
    int RawMaterialUnloadMode = 1;
    bool UnitInDimensionName = true;
    bool DeliveredQuantityOn = false;
    // The grids read a copy, GridPrintFontSize, which the check of this setting's line brings up
    // to date.
    int PrintFontSize = 9;
    bool FiscalReceiptPrinting = true;
    bool WarnOnMasterDataInsert = false;
    bool AutomaticBackupOn = true;
    bool ConfirmBeforeBackup = false;
    bool BackupChangedDataOnly = true;
    std::array<bool, 3> BackupFolderEnabled{true, true, true};
    bool BackupAtStart = false;
    bool BackupAtExit = true;
    bool BackupDaily = false;
    int BackupHour = 13;
    int BackupMinute = 30;
    // Start values for the state reset. The defaults set by the table are drawn at random instead.
    std::array<int, 3> BackupFolderIntervalDays{1, 1, 1};
    // Empty in a fresh set; the table's defaults and the end of a load put in the names from
    // BackupFolderDefaults.
    std::array<QString, 3> BackupFolders;
    bool ShowCurrencyConversionCommands = false;
    int StartPageSetting = 2;
    int IntegrityCheckIntervalDays = 15;
    // The table's default is not this value but MultiUserMode as it stands when the defaults are
    // set.
    bool ArchiveIntegrityCheck = false;
    bool IntegrityCheckPrimed = false;
    // Numbers 0 to 3 come from older files and are turned into 10 to 12 by
    // UpgradeFiscalPrinterKind after a load.
    int FiscalPrinterKind = 10;
    int MainDepartment = 1;
    std::array<int, 4> VatDepartments{};
    bool DepartmentByVat = false;
    bool ReceiptShowsArticleCode = false;
    int ComPortInitialisation = 0;
    bool ProductionModuleOff = false;
    int StockLedgerMonthsToAnalyse = 6;
    bool EInvoicesOn = true;
    std::array<QString, 3> SignatureLines;
    bool MonthlyBackupFolder3 = true;
    bool BackupPhotos = true;
    bool FiscalAmountsInCents = false;
    int AfterPdfCreation = 0;
    bool FilconadExportOn = false;
    bool ArticleSearchInWarehouseMenu = false;
    int TableCellLeftMargin = 0;
    bool ConfirmMainWindowClose = false;
    bool WarnOnCreditLimitExceeded = false;
    bool DuplicateEInvoicesToExchange = true;
    int ReceiptDescriptionLength = 0;
    double PdfScaleFactor = 1.332;
    int FiscalPrinterComPort = 1;
    QString PdfExportPrefix;
    bool FiscalTextUpperCase = false;
    bool TouchScreenMode = false;
    bool TransferUsesTargetParameters = true;
    bool EInvoiceSignatureOption = true;
    bool EInvoicePecOption = true;
    bool EInvoicePreservationOption = true;
    bool UsePreviousFolderPicker = false;
    // Not stored: computed as 3 - TableCellLeftMargin when that line is read, so it must match a
    // margin of 0 here.
    int TableCellIndent = 3;
    // The three row colours have no line in the table, so they are not saved and
    // SetSystemParameterDefaults has to set them itself.
    int UnderMinimumStockRowColour = 0x80FFFF;
    int NegativeStockRowColour = 0x8080FF;
    int MissingArticleRowColour = 0xC0C0C0;
    // Kept in zeSysMul.dat alone, as the one line of that file without a counterpart in zeSys.dat.
    QString DocumentPostingDefaults;
};

// The single set behind the public names below. A reset assigns a fresh set into it, so the object
// stays where it is and the references and the table's pointers remain good.
SystemParameterValues systemParameters;

}  // namespace

// The public settings are references to members of that set: other code uses plain variables,
// while the reset can still assign all of them at once. A new setting needs its member with a
// start value, its reference here and, if it is to be saved, its line in the table.
double& DefaultVatPercent = systemParameters.DefaultVatPercent;
bool& SalesPricesIncludeVat = systemParameters.SalesPricesIncludeVat;
bool& PurchaseCostsIncludeVat = systemParameters.PurchaseCostsIncludeVat;
int& SizeColourEntryMode = systemParameters.SizeColourEntryMode;
bool& StatementBalanceCreditMinusDebit = systemParameters.StatementBalanceCreditMinusDebit;
int& UpdateMasterDataFromStatements = systemParameters.UpdateMasterDataFromStatements;
bool& AddHeaderDiscountsToRowDiscounts = systemParameters.AddHeaderDiscountsToRowDiscounts;
int& LastSupplierMaxChars = systemParameters.LastSupplierMaxChars;
QString& ReceiptsMovementCode = systemParameters.ReceiptsMovementCode;
QString& PaymentsMovementCode = systemParameters.PaymentsMovementCode;
bool& AutoUpdateReceiptsPaymentsAccount = systemParameters.AutoUpdateReceiptsPaymentsAccount;
double& PurchaseCostIncreaseAlertPercent = systemParameters.PurchaseCostIncreaseAlertPercent;
int& ReceiptsPaymentsAccount = systemParameters.ReceiptsPaymentsAccount;
bool& WarnOnInconsistentSale = systemParameters.WarnOnInconsistentSale;
int& AgentCommissionMode = systemParameters.AgentCommissionMode;
bool& ArticleCodeFirst = systemParameters.ArticleCodeFirst;
int& GroupArticlesCodeLength = systemParameters.GroupArticlesCodeLength;
bool& StationNumberInThirdCustomerCode = systemParameters.StationNumberInThirdCustomerCode;
bool& CommittedIncomingQuantitiesOn = systemParameters.CommittedIncomingQuantitiesOn;
int& VatAccount = systemParameters.VatAccount;
QString& PurchaseVatMovementCode = systemParameters.PurchaseVatMovementCode;
QString& SalesVatMovementCode = systemParameters.SalesVatMovementCode;
bool& CashAccountingVat = systemParameters.CashAccountingVat;
bool& DuplicateSupplierArticleCodesOn = systemParameters.DuplicateSupplierArticleCodesOn;
bool& WarnOnDeferredInvoicePosting = systemParameters.WarnOnDeferredInvoicePosting;
bool& ExemptVatInTaxableTotal = systemParameters.ExemptVatInTaxableTotal;
bool& DueDatesInStatements = systemParameters.DueDatesInStatements;
bool& FreeGoodsVatOn = systemParameters.FreeGoodsVatOn;
bool& BillOfMaterialsInDocuments = systemParameters.BillOfMaterialsInDocuments;
bool& SizeColourTablesByCategory = systemParameters.SizeColourTablesByCategory;
bool& RiBaDataInCustomerDueDates = systemParameters.RiBaDataInCustomerDueDates;
bool& CarryVatRoundingCent = systemParameters.CarryVatRoundingCent;
bool& PromotionsOn = systemParameters.PromotionsOn;
int& MovementCodesView = systemParameters.MovementCodesView;
bool& QuantityPriceTablesOn = systemParameters.QuantityPriceTablesOn;
bool& OneQuantityPriceTablePerArticle = systemParameters.OneQuantityPriceTablePerArticle;
bool& LinkLastCostsToSuppliers = systemParameters.LinkLastCostsToSuppliers;
bool& DuplicateBillOfMaterials = systemParameters.DuplicateBillOfMaterials;
bool& PerUserFieldActivation = systemParameters.PerUserFieldActivation;
std::array<QString, 6>& ExtraColumnNames = systemParameters.ExtraColumnNames;
bool& SameHeaderExtraDataTables = systemParameters.SameHeaderExtraDataTables;
bool& DueDateNameFirst = systemParameters.DueDateNameFirst;
bool& CategoryPriceListsOn = systemParameters.CategoryPriceListsOn;
bool& CommissionOnPriceAboveMinimum = systemParameters.CommissionOnPriceAboveMinimum;
bool& MinimumPriceAsPercent = systemParameters.MinimumPriceAsPercent;
int& DueDateNotesExtraDataNumber = systemParameters.DueDateNotesExtraDataNumber;
std::array<int, 6>& ExtraColumnFormatCodes = systemParameters.ExtraColumnFormatCodes;
bool& QuantityByUnitOfMeasure = systemParameters.QuantityByUnitOfMeasure;
std::array<QString, 45>& UnitQuantityFormulas = systemParameters.UnitQuantityFormulas;
std::array<std::array<QString, 2>, 60>& UserUnitFormulas = systemParameters.UserUnitFormulas;
QString& PrintUnitsFrom = systemParameters.PrintUnitsFrom;
QString& PrintUnitsTo = systemParameters.PrintUnitsTo;
bool& LowerPriceOn = systemParameters.LowerPriceOn;
bool& DifferentiatedMeasureMultiple = systemParameters.DifferentiatedMeasureMultiple;
bool& ApplyMultipleToDimensions = systemParameters.ApplyMultipleToDimensions;
bool& CustomDimensionNames = systemParameters.CustomDimensionNames;
bool& DimensionsInStockLedger = systemParameters.DimensionsInStockLedger;
QString& DimensionNames = systemParameters.DimensionNames;
bool& AddMeasureMultiple = systemParameters.AddMeasureMultiple;
QString& MinimumInvoiceableSuffix = systemParameters.MinimumInvoiceableSuffix;
int& DimensionUnit = systemParameters.DimensionUnit;
int& RawMaterialUnloadMode = systemParameters.RawMaterialUnloadMode;
bool& UnitInDimensionName = systemParameters.UnitInDimensionName;
bool& DeliveredQuantityOn = systemParameters.DeliveredQuantityOn;
int& PrintFontSize = systemParameters.PrintFontSize;
bool& FiscalReceiptPrinting = systemParameters.FiscalReceiptPrinting;
bool& WarnOnMasterDataInsert = systemParameters.WarnOnMasterDataInsert;
bool& AutomaticBackupOn = systemParameters.AutomaticBackupOn;
bool& ConfirmBeforeBackup = systemParameters.ConfirmBeforeBackup;
bool& BackupChangedDataOnly = systemParameters.BackupChangedDataOnly;
std::array<bool, 3>& BackupFolderEnabled = systemParameters.BackupFolderEnabled;
bool& BackupAtStart = systemParameters.BackupAtStart;
bool& BackupAtExit = systemParameters.BackupAtExit;
bool& BackupDaily = systemParameters.BackupDaily;
int& BackupHour = systemParameters.BackupHour;
int& BackupMinute = systemParameters.BackupMinute;
std::array<int, 3>& BackupFolderIntervalDays = systemParameters.BackupFolderIntervalDays;
std::array<QString, 3>& BackupFolders = systemParameters.BackupFolders;
bool& ShowCurrencyConversionCommands = systemParameters.ShowCurrencyConversionCommands;
int& StartPageSetting = systemParameters.StartPageSetting;
int& IntegrityCheckIntervalDays = systemParameters.IntegrityCheckIntervalDays;
bool& ArchiveIntegrityCheck = systemParameters.ArchiveIntegrityCheck;
bool& IntegrityCheckPrimed = systemParameters.IntegrityCheckPrimed;
int& FiscalPrinterKind = systemParameters.FiscalPrinterKind;
int& MainDepartment = systemParameters.MainDepartment;
std::array<int, 4>& VatDepartments = systemParameters.VatDepartments;
bool& DepartmentByVat = systemParameters.DepartmentByVat;
bool& ReceiptShowsArticleCode = systemParameters.ReceiptShowsArticleCode;
int& ComPortInitialisation = systemParameters.ComPortInitialisation;
bool& ProductionModuleOff = systemParameters.ProductionModuleOff;
int& StockLedgerMonthsToAnalyse = systemParameters.StockLedgerMonthsToAnalyse;
bool& EInvoicesOn = systemParameters.EInvoicesOn;
std::array<QString, 3>& SignatureLines = systemParameters.SignatureLines;
bool& MonthlyBackupFolder3 = systemParameters.MonthlyBackupFolder3;
bool& BackupPhotos = systemParameters.BackupPhotos;
bool& FiscalAmountsInCents = systemParameters.FiscalAmountsInCents;
int& AfterPdfCreation = systemParameters.AfterPdfCreation;
bool& FilconadExportOn = systemParameters.FilconadExportOn;
bool& ArticleSearchInWarehouseMenu = systemParameters.ArticleSearchInWarehouseMenu;
int& TableCellLeftMargin = systemParameters.TableCellLeftMargin;
bool& ConfirmMainWindowClose = systemParameters.ConfirmMainWindowClose;
bool& WarnOnCreditLimitExceeded = systemParameters.WarnOnCreditLimitExceeded;
bool& DuplicateEInvoicesToExchange = systemParameters.DuplicateEInvoicesToExchange;
int& ReceiptDescriptionLength = systemParameters.ReceiptDescriptionLength;
double& PdfScaleFactor = systemParameters.PdfScaleFactor;
int& FiscalPrinterComPort = systemParameters.FiscalPrinterComPort;
QString& PdfExportPrefix = systemParameters.PdfExportPrefix;
bool& FiscalTextUpperCase = systemParameters.FiscalTextUpperCase;
bool& TouchScreenMode = systemParameters.TouchScreenMode;
bool& TransferUsesTargetParameters = systemParameters.TransferUsesTargetParameters;
bool& EInvoiceSignatureOption = systemParameters.EInvoiceSignatureOption;
bool& EInvoicePecOption = systemParameters.EInvoicePecOption;
bool& EInvoicePreservationOption = systemParameters.EInvoicePreservationOption;
bool& UsePreviousFolderPicker = systemParameters.UsePreviousFolderPicker;
int& TableCellIndent = systemParameters.TableCellIndent;
int& UnderMinimumStockRowColour = systemParameters.UnderMinimumStockRowColour;
int& NegativeStockRowColour = systemParameters.NegativeStockRowColour;
int& MissingArticleRowColour = systemParameters.MissingArticleRowColour;
QString& DocumentPostingDefaults = systemParameters.DocumentPostingDefaults;

namespace {

// Reserved lines whose value is written back as it was read.
int reservedLine127 = 0;
int reservedLine143 = 0;

const QString BackupFolderDefaults[3] = {QStringLiteral(".Salva1"), QStringLiteral(".Salva2"),
                                         QStringLiteral(".Salva3")};

// --- Load checks ---

void clampStationNumber()
{
    // Upper limit first, lower limit last, so that 1 wins if the two conflict: with a StationCount
    // of 0, station 3 becomes 0 and then 1.
    if (StationNumber > StationCount)
        StationNumber = StationCount;
    if (StationNumber < 1)
        StationNumber = 1;
}

void clampMainDepartment()
{
    // Brings the number into 1 to 99: 0 becomes 1 and 120 becomes 99.
    if (MainDepartment > 99)
        MainDepartment = 99;
    if (MainDepartment < 1)
        MainDepartment = 1;
}

// Takes the line by value and gives back the changed copy, so the call can wrap a line right where
// it is added. The check has no arguments and works on the setting itself, which is why a lambda
// passed here cannot capture anything.
ParameterLine withCheck(ParameterLine line, void (*check)())
{
    line.afterRead = check;
    return line;
}

// For a default that must be worked out when the defaults are set. The table is built just once,
// so a value passed to IntegerLine or FlagLine would be frozen at that moment.
ParameterLine withDefault(ParameterLine line, void (*setDefault)())
{
    line.setDefault = setDefault;
    return line;
}

// Marks a line that setting the defaults must leave alone; its variable then needs another place
// that clears it.
ParameterLine withoutDefault(ParameterLine line)
{
    line.noDefault = true;
    return line;
}

// Builds the table of zeSys.dat in file order: the entry at index i is line i + 1. Lines no longer
// in use therefore keep a reserved entry, new ones belong at the end, and SharedLineSources refers
// to these same numbers. The numbers at the right mark every fifth line and the groups made by
// loops.
std::vector<ParameterLine> buildSystemLines()
{
    // A fresh set, not the live one: by the time the table is built the live settings may already
    // have changed, and the defaults must not follow them.
    const SystemParameterValues start;
    // The settings that core keeps take their defaults from core's start values.
    const FormatSettings formats;
    const SharedNameSettings names;
    const CoreSystemSettings window;
    const DateSettings dates;
    const TextSettings texts;
    const StationSettings station;
    const WindowColourSettings colours;
    const GridHelperSettings grid;
    using K = ParameterLineKind;
    std::vector<ParameterLine> l;
    // Only sets memory aside; the number of lines is the number of entries added below.
    l.reserve(SystemParameterLineCount);
    l.push_back(IntegerLine(&ThousandsSeparatorMode, formats.ThousandsSeparatorMode));                          // 1
    l.push_back(FlagLine(&RoundToDisplayedDecimals, formats.RoundToDisplayedDecimals));
    l.push_back(RealLine(&DefaultVatPercent, start.DefaultVatPercent));
    l.push_back(FlagLine(&SalesPricesIncludeVat, start.SalesPricesIncludeVat));
    l.push_back(FlagLine(&PurchaseCostsIncludeVat, start.PurchaseCostsIncludeVat));                        // 5
    l.push_back(IntegerLine(&SizeColourEntryMode, start.SizeColourEntryMode));
    l.push_back(IntegerLine(&SalesPriceFormatCode, formats.SalesPriceFormatCode));
    l.push_back(IntegerLine(&DocumentTotalsFormatCode, formats.DocumentTotalsFormatCode));
    l.push_back(IntegerLine(&JournalAmountFormatCode, formats.JournalAmountFormatCode));
    l.push_back(IntegerLine(&SecondCurrencyFormatCode, formats.SecondCurrencyFormatCode));                        // 10
    l.push_back(IntegerLine(&StatementAmountFormatCode, formats.StatementAmountFormatCode));
    l.push_back(IntegerLine(&DueDateAmountFormatCode, formats.DueDateAmountFormatCode));
    l.push_back(IntegerLine(&QuantityFormatCode, formats.QuantityFormatCode));
    l.push_back(IntegerLine(&PercentPlusFormatCode, formats.PercentPlusFormatCode));
    l.push_back(ReservedLine(K::Flag));                                            // 15: read, forced off
    l.push_back(ReservedLine(K::Real));
    l.push_back(FlagLine(&StatementBalanceCreditMinusDebit, start.StatementBalanceCreditMinusDebit));
    l.push_back(IntegerLine(&UpdateMasterDataFromStatements, start.UpdateMasterDataFromStatements));
    l.push_back(withCheck(IntegerLine(&PrintFontSize, start.PrintFontSize), [] { GridPrintFontSize = PrintFontSize; }));
    l.push_back(FlagLine(&FiscalReceiptPrinting, start.FiscalReceiptPrinting));                           // 20
    l.push_back(FlagLine(&AddHeaderDiscountsToRowDiscounts, start.AddHeaderDiscountsToRowDiscounts));
    l.push_back(IntegerLine(&LastSupplierMaxChars, start.LastSupplierMaxChars));
    l.push_back(TextLine(&ReceiptsMovementCode, start.ReceiptsMovementCode));
    l.push_back(TextLine(&PaymentsMovementCode, start.PaymentsMovementCode));
    l.push_back(ReservedLine(K::Text));                                            // 25
    l.push_back(ReservedLine(K::Text));
    l.push_back(FlagLine(&WarnOnMasterDataInsert, start.WarnOnMasterDataInsert));
    l.push_back(withCheck(IntegerLine(&StationNumber, station.StationNumber), clampStationNumber));
    for (int i = 29; i <= 35; ++i)
        l.push_back(ReservedLine(K::Text));
    l.push_back(TextLine(&StationName, station.StationName));                                           // 36
    l.push_back(IntegerLine(&DescriptionCaseConversion, names.DescriptionCaseConversion));
    l.push_back(FlagLine(&AutomaticBackupOn, start.AutomaticBackupOn));
    l.push_back(FlagLine(&ConfirmBeforeBackup, start.ConfirmBeforeBackup));
    l.push_back(FlagLine(&BackupChangedDataOnly, start.BackupChangedDataOnly));                           // 40
    // Bound by reference, so the line gets the address of the array element. A loop variable held
    // by value would leave the table with a pointer to something gone after the loop. The same
    // goes for the other loops over arrays below.
    for (bool& enabled : BackupFolderEnabled)                                      // 41-43
        l.push_back(FlagLine(&enabled, true));
    l.push_back(FlagLine(&BackupAtStart, start.BackupAtStart));
    l.push_back(FlagLine(&BackupAtExit, start.BackupAtExit));                                    // 45
    l.push_back(FlagLine(&BackupDaily, start.BackupDaily));
    l.push_back(IntegerLine(&BackupHour, start.BackupHour));
    l.push_back(IntegerLine(&BackupMinute, start.BackupMinute));
    // 49-51: drawn once when the defaults are set, so the stations do not all save on one day.
    l.push_back(withDefault(IntegerLine(&BackupFolderIntervalDays[0]),
                            [] { BackupFolderIntervalDays[0] = RandomInteger(1, 11); }));
    l.push_back(withDefault(IntegerLine(&BackupFolderIntervalDays[1]),
                            [] { BackupFolderIntervalDays[1] = RandomInteger(1, 37); }));
    l.push_back(withDefault(IntegerLine(&BackupFolderIntervalDays[2]),
                            [] { BackupFolderIntervalDays[2] = RandomInteger(1, 5); }));
    // With an index rather than a reference, because each folder is paired with its own default
    // name.
    for (int i = 0; i < 3; ++i)                                                    // 52-54
        l.push_back(TextLine(&BackupFolders[i], BackupFolderDefaults[i]));
    l.push_back(FlagLine(&ShowCurrencyConversionCommands, start.ShowCurrencyConversionCommands));                 // 55
    l.push_back(IntegerLine(&AmountFormatCode, formats.AmountFormatCode));
    l.push_back(IntegerLine(&StartPageSetting, start.StartPageSetting));
    l.push_back(FlagLine(&AutoUpdateReceiptsPaymentsAccount, start.AutoUpdateReceiptsPaymentsAccount));
    l.push_back(TextLine(&QuotesModuleTitle, names.QuotesModuleTitle));
    l.push_back(FlagLine(&PrintTodaysDate, names.PrintTodaysDate));                                 // 60
    l.push_back(IntegerLine(&IntegrityCheckIntervalDays, start.IntegrityCheckIntervalDays));
    // On by default in multi-user mode, off on a single station. Read when the defaults are set,
    // so MultiUserMode has to be known before that.
    l.push_back(withDefault(FlagLine(&ArchiveIntegrityCheck),
                            [] { ArchiveIntegrityCheck = MultiUserMode; }));
    l.push_back(IntegerLine(&PurchaseCostFormatCode, formats.PurchaseCostFormatCode));
    l.push_back(RealLine(&PurchaseCostIncreaseAlertPercent, start.PurchaseCostIncreaseAlertPercent));
    l.push_back(IntegerLine(&ReceiptsPaymentsAccount, start.ReceiptsPaymentsAccount));                         // 65
    l.push_back(FlagLine(&WarnOnInconsistentSale, start.WarnOnInconsistentSale));
    l.push_back(IntegerLine(&AgentCommissionMode, start.AgentCommissionMode));
    l.push_back(FlagLine(&ArticleCodeFirst, start.ArticleCodeFirst));
    l.push_back(ReservedLine(K::Text));
    l.push_back(IntegerLine(&GroupArticlesCodeLength, start.GroupArticlesCodeLength));                         // 70
    l.push_back(IntegerLine(&FiscalPrinterKind, start.FiscalPrinterKind));
    l.push_back(withCheck(IntegerLine(&MainDepartment, start.MainDepartment), clampMainDepartment));
    for (int& department : VatDepartments)                                         // 73-76
        l.push_back(IntegerLine(&department, 0));
    l.push_back(FlagLine(&DepartmentByVat, start.DepartmentByVat));
    l.push_back(FlagLine(&TwoDigitYears, dates.TwoDigitYears));
    l.push_back(FlagLine(&StationNumberInThirdCustomerCode, start.StationNumberInThirdCustomerCode));
    l.push_back(FlagLine(&CommittedIncomingQuantitiesOn, start.CommittedIncomingQuantitiesOn));                  // 80
    l.push_back(IntegerLine(&VatAccount, start.VatAccount));
    l.push_back(TextLine(&PurchaseVatMovementCode, start.PurchaseVatMovementCode));
    l.push_back(TextLine(&SalesVatMovementCode, start.SalesVatMovementCode));
    l.push_back(FlagLine(&CashAccountingVat, start.CashAccountingVat));
    l.push_back(FlagLine(&ReceiptShowsArticleCode, start.ReceiptShowsArticleCode));                        // 85
    l.push_back(FlagLine(&DuplicateSupplierArticleCodesOn, start.DuplicateSupplierArticleCodesOn));
    l.push_back(FlagLine(&WarnOnDeferredInvoicePosting, start.WarnOnDeferredInvoicePosting));
    l.push_back(IntegerLine(&ComPortInitialisation, start.ComPortInitialisation));
    l.push_back(FlagLine(&ProductionModuleOff, start.ProductionModuleOff));
    l.push_back(FlagLine(&ExemptVatInTaxableTotal, start.ExemptVatInTaxableTotal));                        // 90
    l.push_back(withCheck(IntegerLine(&StockLedgerMonthsToAnalyse, start.StockLedgerMonthsToAnalyse), [] {
        if (StockLedgerMonthsToAnalyse < 1)
            StockLedgerMonthsToAnalyse = 6;
    }));
    l.push_back(InvertedFlagLine(&CustomisableArchives, names.CustomisableArchives));
    l.push_back(InvertedFlagLine(&EInvoicesOn, start.EInvoicesOn));
    l.push_back(IntegerLine(&PercentMinusFormatCode, formats.PercentMinusFormatCode));
    l.push_back(ReservedLine(K::Integer));                                         // 95
    l.push_back(IntegerLine(&TableRowHeight, grid.TableRowHeight));
    // No default is passed for these three texts, nor for the other lines below that name just
    // their variable.
    for (QString& signature : SignatureLines)                                      // 97-99
        l.push_back(TextLine(&signature));
    l.push_back(FlagLine(&DueDatesInStatements, start.DueDatesInStatements));                           // 100
    l.push_back(FlagLine(&FreeGoodsVatOn, start.FreeGoodsVatOn));
    l.push_back(FlagLine(&MonthlyBackupFolder3, start.MonthlyBackupFolder3));
    l.push_back(FlagLine(&BillOfMaterialsInDocuments, start.BillOfMaterialsInDocuments));
    l.push_back(FlagLine(&SizeColourTablesByCategory, start.SizeColourTablesByCategory));
    l.push_back(withCheck(IntegerLine(&TableRowColour, grid.TableRowColour), [] {
        if (TableRowColour < 10)
            TableRowColour = static_cast<int>(DefaultTableRowColour);
    }));                                                                           // 105
    l.push_back(IntegerLine(&TableFontIncrease, names.TableFontIncrease));
    l.push_back(withCheck(IntegerLine(&TableRowColour2, grid.TableRowColour2), [] {
        if (TableRowColour2 < 10)
            TableRowColour2 = static_cast<int>(DefaultTableRowColour2);
    }));
    l.push_back(InvertedFlagLine(&BackupPhotos, start.BackupPhotos));
    l.push_back(FlagLine(&FiscalAmountsInCents, start.FiscalAmountsInCents));
    l.push_back(FlagLine(&RiBaDataInCustomerDueDates, start.RiBaDataInCustomerDueDates));                     // 110
    l.push_back(FlagLine(&CarryVatRoundingCent, start.CarryVatRoundingCent));
    l.push_back(FlagLine(&PromotionsOn, start.PromotionsOn));
    l.push_back(IntegerLine(&MovementCodesView, start.MovementCodesView));
    l.push_back(IntegerLine(&AfterPdfCreation, start.AfterPdfCreation));
    l.push_back(FlagLine(&FilconadExportOn, start.FilconadExportOn));                               // 115
    l.push_back(FlagLine(&ArticleSearchInWarehouseMenu, start.ArticleSearchInWarehouseMenu));
    l.push_back(withCheck(IntegerLine(&TableCellLeftMargin, start.TableCellLeftMargin),
                          [] { TableCellIndent = 3 - TableCellLeftMargin; }));
    l.push_back(FlagLine(&QuantityPriceTablesOn, start.QuantityPriceTablesOn));
    l.push_back(FlagLine(&OneQuantityPriceTablePerArticle, start.OneQuantityPriceTablePerArticle));
    l.push_back(FlagLine(&SortAlphanumericOnly, texts.SortAlphanumericOnly));                            // 120
    l.push_back(IntegerLine(&WindowOpeningMode, window.WindowOpeningMode));
    l.push_back(InvertedFlagLine(&HighlightActiveRow, grid.HighlightActiveRow));
    l.push_back(FlagLine(&LinkLastCostsToSuppliers, start.LinkLastCostsToSuppliers));
    {
        // Duplicating the bill of materials means nothing without it in the documents.
        ParameterLine duplicate = InvertedFlagLine(&DuplicateBillOfMaterials, start.DuplicateBillOfMaterials);
        // Decides what goes into the file without touching the variable: with the bill of
        // materials off in the documents, duplication is saved as off, though the setting in
        // memory keeps its value until the next load.
        duplicate.flagToWrite = [] { return DuplicateBillOfMaterials && BillOfMaterialsInDocuments; };
        l.push_back(duplicate);
    }
    l.push_back(FlagLine(&DetailColumnOrderOn, names.DetailColumnOrderOn));                            // 125
    l.push_back(TextLine(&DetailColumnOrder, names.DetailColumnOrder));
    l.push_back(IntegerLine(&reservedLine127, 0));
    l.push_back(FlagLine(&DocumentCopyToExchangeFolder, names.DocumentCopyToExchangeFolder));
    l.push_back(FlagLine(&PerUserFieldActivation, start.PerUserFieldActivation));
    for (QString& name : ExtraColumnNames)                                         // 130-135
        l.push_back(TextLine(&name));
    l.push_back(FlagLine(&SameHeaderExtraDataTables, start.SameHeaderExtraDataTables));
    l.push_back(FlagLine(&DueDateNameFirst, start.DueDateNameFirst));
    l.push_back(FlagLine(&ConfirmMainWindowClose, start.ConfirmMainWindowClose));
    l.push_back(FlagLine(&CategoryPriceListsOn, start.CategoryPriceListsOn));
    l.push_back(FlagLine(&WarnOnCreditLimitExceeded, start.WarnOnCreditLimitExceeded));                      // 140
    l.push_back(InvertedFlagLine(&DuplicateEInvoicesToExchange, start.DuplicateEInvoicesToExchange));
    l.push_back(IntegerLine(&ReceiptDescriptionLength, start.ReceiptDescriptionLength));
    l.push_back(IntegerLine(&reservedLine143, 0));
    l.push_back(TextLine(&CustomerOrdersModuleTitle, names.CustomerOrdersModuleTitle));
    l.push_back(FlagLine(&CommissionOnPriceAboveMinimum, start.CommissionOnPriceAboveMinimum));                  // 145
    l.push_back(withCheck(RealLine(&PdfScaleFactor, start.PdfScaleFactor), [] {
        if (PdfScaleFactor < 0.01)
            PdfScaleFactor = 1.332;
    }));
    l.push_back(withCheck(IntegerLine(&FiscalPrinterComPort, start.FiscalPrinterComPort), [] {
        if (FiscalPrinterComPort < 1)
            FiscalPrinterComPort = 1;
    }));
    l.push_back(FlagLine(&ShowJournalProgressive, names.ShowJournalProgressive));
    l.push_back(InvertedFlagLine(&CompanyNumberInBackupFolders, names.CompanyNumberInBackupFolders));
    l.push_back(TextLine(&PdfExportPrefix));                                       // 150
    l.push_back(FlagLine(&CustomWindowColour, window.CustomWindowColour));
    // The gradient pair ("chiaro", "scuro"). Its defaults are the edition's colours, which the
    // window-colour routine puts in place of the stored 0, 0 unless the user chose his own.
    l.push_back(IntegerLine(&WindowGradientStartColour, colours.WindowGradientStartColour));
    // Once the pair is read the edition's colours replace it unless the user chose his own.
    l.push_back(withCheck(IntegerLine(&WindowGradientEndColour, colours.WindowGradientEndColour), SetDefaultThemeColors));
    l.push_back(FlagLine(&FiscalTextUpperCase, start.FiscalTextUpperCase));
    l.push_back(FlagLine(&MinimumPriceAsPercent, start.MinimumPriceAsPercent));                          // 155
    l.push_back(IntegerLine(&DueDateNotesExtraDataNumber, start.DueDateNotesExtraDataNumber));
    for (int& code : ExtraColumnFormatCodes)                                       // 157-162
        l.push_back(IntegerLine(&code, 0));
    l.push_back(FlagLine(&TouchScreenMode, start.TouchScreenMode));
    l.push_back(FlagLine(&TransferUsesTargetParameters, start.TransferUsesTargetParameters));
    l.push_back(IntegerLine(&DimensionFormatCode, formats.DimensionFormatCode));                            // 165
    // The start-up keeps here that the first start is behind it; the settings dialog leaves it alone.
    l.push_back(FlagLine(&IntegrityCheckPrimed, start.IntegrityCheckPrimed));
    l.push_back(FlagLine(&QuantityByUnitOfMeasure, start.QuantityByUnitOfMeasure));
    // 45 lines, 168 to 212. The size of the array fixes the place of everything after it, so
    // changing it would shift the rest of the file and the shared table's numbers.
    for (QString& formula : UnitQuantityFormulas)                                  // 168-212
        l.push_back(TextLine(&formula));
    for (auto& row : UserUnitFormulas) {                                           // 213-332
        l.push_back(TextLine(&row[0]));
        l.push_back(TextLine(&row[1]));
    }
    l.push_back(TextLine(&PrintUnitsFrom));
    l.push_back(TextLine(&PrintUnitsTo));
    l.push_back(FlagLine(&LowerPriceOn, start.LowerPriceOn));                                   // 335
    l.push_back(FlagLine(&DifferentiatedMeasureMultiple, start.DifferentiatedMeasureMultiple));
    l.push_back(FlagLine(&ApplyMultipleToDimensions, start.ApplyMultipleToDimensions));
    l.push_back(FlagLine(&CustomDimensionNames, start.CustomDimensionNames));
    l.push_back(FlagLine(&DimensionsInStockLedger, start.DimensionsInStockLedger));
    l.push_back(TextLine(&DimensionNames));                                        // 340
    l.push_back(FlagLine(&AddMeasureMultiple, start.AddMeasureMultiple));
    l.push_back(TextLine(&MinimumInvoiceableSuffix));
    l.push_back(IntegerLine(&DimensionUnit, start.DimensionUnit));
    l.push_back(IntegerLine(&RawMaterialUnloadMode, start.RawMaterialUnloadMode));
    l.push_back(FlagLine(&ThirdDimensionOn, window.ThirdDimensionOn));                               // 345
    l.push_back(InvertedFlagLine(&UnitInDimensionName, start.UnitInDimensionName));
    l.push_back(InvertedFlagLine(&EInvoiceSignatureOption, start.EInvoiceSignatureOption));
    l.push_back(InvertedFlagLine(&EInvoicePecOption, start.EInvoicePecOption));
    l.push_back(TextLine(&DeliveryNotesModuleTitle, names.DeliveryNotesModuleTitle));
    l.push_back(TextLine(&InvoicesModuleTitle, names.InvoicesModuleTitle));                                   // 350
    l.push_back(InvertedFlagLine(&EInvoicePreservationOption, start.EInvoicePreservationOption));
    l.push_back(FlagLine(&DeliveredQuantityOn, start.DeliveredQuantityOn));
    l.push_back(FlagLine(&UsePreviousFolderPicker, start.UsePreviousFolderPicker));                        // 353
    return l;
}

// zeSysMul.dat holds a subset of the zeSys.dat lines, of the same kind and default, with no load
// checks; its line 264 alone is not in zeSys.dat. 0 stands for that line.
constexpr int SharedLineSources[SharedSystemParameterLineCount] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 21, 22, 23,          // 1-20
    24, 37, 58, 59, 63, 64, 65, 56, 66, 67, 70, 78, 79, 80, 81, 82, 83, 84, 86, 87,  // 21-40
    89, 90, 100, 101, 94, 103, 104, 68, 110, 111, 112, 113, 118, 119, 120, 123,      // 41-56
    124, 125, 126, 129, 130, 131, 132, 133, 134, 135, 136, 137, 139, 144, 145, 155,  // 57-72
    156, 157, 158, 159, 160, 161, 162, 165, 166, 167,                                // 73-82
    168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182,       // 83-97
    183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197,       // 98-112
    198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212,       // 113-127
    213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228,  // 128-143
    229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244,  // 144-159
    245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260,  // 160-175
    261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276,  // 176-191
    277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292,  // 192-207
    293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308,  // 208-223
    309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324,  // 224-239
    325, 326, 327, 328, 329, 330, 331, 332,                                          // 240-247
    333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 349, 350,  // 248-263
    0, 352};                                                                         // 264-265

// Builds the table of zeSysMul.dat by copying lines of the system table in the order of
// SharedLineSources. The copies point to the same variables, so reading the shared file overwrites
// what the station's own file gave. A flagToWrite is copied too, so the bill of materials flag is
// saved by the same rule in both files.
std::vector<ParameterLine> buildSharedLines(std::span<const ParameterLine> system)
{
    std::vector<ParameterLine> l;
    l.reserve(SharedSystemParameterLineCount);
    for (int source : SharedLineSources) {
        // The place of DocumentPostingDefaults. It has no default here, so
        // SetSystemParameterDefaults clears it separately.
        if (source == 0) {
            l.push_back(withoutDefault(TextLine(&DocumentPostingDefaults)));
            continue;
        }
        // Sources count from 1 and the table from 0. Since 15 is left out of the list, the
        // fifteenth shared line has source 16 and is taken from index 15.
        ParameterLine line = system[source - 1];
        // None of the sources listed now has a check; should one be added that has, its check
        // would not run for the shared file.
        line.afterRead = nullptr;
        line.noDefault = true;  // read over the station's values, never reset
        l.push_back(line);
    }
    return l;
}

// Gives the address of the variable behind a line without its type, or null for a line that has no
// variable, so that lines can be compared with settings of any kind.
const void* targetAddress(const ParameterTarget& target)
{
    return std::visit(
        [](auto pointer) -> const void* {
            // Has to be decided at compile time: std::monostate does not convert to a pointer, so
            // the other branch must not be compiled for it.
            if constexpr (std::is_same_v<decltype(pointer), std::monostate>)
                return nullptr;
            else
                return pointer;
        },
        target);
}

// The settings that core routines read belong to their own groups, which reset them.
bool isCoreSetting(const ParameterTarget& target)
{
    // Goes by address, not by position, so moving a line in the table does not matter. A line
    // without a variable has a null address and matches nothing.
    const void* address = targetAddress(target);
    // To be kept in step with the table: a core setting that is missing here would be given its
    // default by the reset below as well as by its own group.
    const void* const core[] = {
        &ThousandsSeparatorMode, &RoundToDisplayedDecimals, &SalesPriceFormatCode, &DocumentTotalsFormatCode,
        &JournalAmountFormatCode, &SecondCurrencyFormatCode, &StatementAmountFormatCode,
        &DueDateAmountFormatCode, &QuantityFormatCode, &PercentPlusFormatCode, &AmountFormatCode,
        &PurchaseCostFormatCode, &PercentMinusFormatCode, &DimensionFormatCode, &StationNumber, &StationName,
        &DescriptionCaseConversion, &QuotesModuleTitle, &PrintTodaysDate, &TwoDigitYears,
        &CustomisableArchives, &TableFontIncrease, &SortAlphanumericOnly, &WindowOpeningMode,
        &DetailColumnOrderOn, &DetailColumnOrder, &DocumentCopyToExchangeFolder, &CustomerOrdersModuleTitle,
        &ShowJournalProgressive, &CompanyNumberInBackupFolders, &CustomWindowColour, &WindowGradientStartColour,
        &WindowGradientEndColour, &ThirdDimensionOn, &DeliveryNotesModuleTitle, &InvoicesModuleTitle};
    for (const void* setting : core)
        if (setting == address)
            return true;
    return false;
}

// Returns the settings to their start values in two steps: the set is assigned as a whole, then
// the table is walked for lines whose variables live elsewhere but are not in the core list, such
// as TableRowHeight. Lines of the set itself are visited too and get their table default.
const StateResetRegistration resetSystemParameters([] {
    systemParameters = SystemParameterValues();
    // The table's lines of settings kept elsewhere (the core settings reset themselves), with the
    // checks that the lines run.
    // Lines 49-51 are fixed below instead of drawn: the reset neither asks the random source, which
    // may not be reset yet, nor lets the tests depend on it.
    for (const ParameterLine& line : SystemParameterLines()) {
        const void* address = targetAddress(line.target);
        // Recognised by address like the core settings, so it still fits if the lines are moved.
        const bool drawn = address == &BackupFolderIntervalDays[0] || address == &BackupFolderIntervalDays[1] ||
                           address == &BackupFolderIntervalDays[2];
        if (!isCoreSetting(line.target) && !drawn)
            SetParameterLineDefaults(std::span(&line, 1));
    }
    // Fixed values, so that two resets give the same state.
    BackupFolderIntervalDays = {1, 1, 1};
    reservedLine127 = 0;
    reservedLine143 = 0;
    // Both files count as not found until a load says otherwise.
    SystemParametersFound = false;
    SharedSystemParametersFound = false;
});

void applyMeasureMultipleRule()
{
    if (AddMeasureMultiple)
        ApplyMultipleToDimensions = false;
}

}  // namespace

// Built on the first call and then kept for the life of the program, so the span stays good.
// Building it at first use also avoids reading variables of other source files before those are
// initialised.
std::span<const ParameterLine> SystemParameterLines()
{
    static const std::vector<ParameterLine> lines = buildSystemLines();
    return lines;
}

// Asks for the system table first, which builds it if need be. The lines are copies, so changing
// the checks and defaults of one table leaves the other alone.
std::span<const ParameterLine> SharedSystemParameterLines()
{
    static const std::vector<ParameterLine> lines = buildSharedLines(SystemParameterLines());
    return lines;
}

QString SystemParametersPath()
{
    return JoinSysFolder(QStringLiteral("zeSys.dat"));
}

// In the archive folder, where all stations find it, and not beside zeSys.dat. ArchiveRootFolder
// must therefore be set before the shared file is opened.
QString SharedSystemParametersPath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("zeSysMul.dat"));
}

// Sets the defaults through the table, then by hand what the table cannot reach: variables without
// a line, and the one whose line is marked as having no default. It also empties the working
// folders, so a caller that wants to keep them must save them first, as LoadSystemParameters does.
void SetSystemParameterDefaults()
{
    SetParameterLineDefaults(SystemParameterLines());
    reservedLine127 = 0;
    reservedLine143 = 0;
    // Provisional: LoadSystemParameters settles it once the station number is known.
    IsServerStation = true;
    FiscalPrinterExchangeFolder.clear();
    SetWorkingFolders(QString(), QString(), QString(), QString(), QString());
    DocumentPostingDefaults.clear();
    // Matches the start value of PrintFontSize, whose check copies the size here when the line is
    // read.
    GridPrintFontSize = 9;
    const SystemParameterValues start;
    // Equals 3 minus the default margin of 0.
    TableCellIndent = start.TableCellIndent;
    UnderMinimumStockRowColour = start.UnderMinimumStockRowColour;
    NegativeStockRowColour = start.NegativeStockRowColour;
    MissingArticleRowColour = start.MissingArticleRowColour;
    // Runs after the table has set the gradient pair, which it may replace with the edition's
    // colours.
    SetDefaultThemeColors();
}

// Turns the older numbers into today's: 0 and 1 become 10, 2 becomes 11, 3 becomes 12. Numbers
// from 10 up match no case, so a second run changes nothing, and the next save writes the new
// number.
void UpgradeFiscalPrinterKind()
{
    switch (FiscalPrinterKind) {
    case 0:
        FiscalPrinterKind = 10;
        // Older kinds 0 and 1 end up as the same kind, so what set them apart moves into other
        // settings: a description length of 20 here, or 10 with upper-case text for kind 1. A
        // length the user has already set is kept.
        if (ReceiptDescriptionLength < 1)
            ReceiptDescriptionLength = 20;
        break;
    case 1:
        FiscalPrinterKind = 10;
        if (ReceiptDescriptionLength < 1)
            ReceiptDescriptionLength = 10;
        FiscalTextUpperCase = true;
        break;
    case 2:
        FiscalPrinterKind = 11;
        break;
    case 3:
        FiscalPrinterKind = 12;
        break;
    default:
        break;
    }
}

// Loads the station's own file when path is blank, or imports the file named by path. An import
// keeps this installation's working folders and does not read the folders file or the shared file.
// The result tells whether the file could be opened; if not, the defaults are in force and the
// later steps run all the same.
bool LoadSystemParameters(const QString& path)
{
    const bool defaultFile = path.trimmed().isEmpty();
    // The working folders travel in 3Dir_Sys.dat, which only the default file's load reads: an
    // import of another installation's settings keeps the folders of this one.
    const QString folders[6] = {ArchiveRootFolder, JournalFolder, DocPdfFolder, ExchangeFolder, XmlFolder,
                                FiscalPrinterExchangeFolder};
    // Defaults first, so that settings have a defined value even if no file can be opened. This
    // also empties the folders, hence the copy taken above.
    SetSystemParameterDefaults();
    if (!defaultFile) {
        // Same order as in the copy: archives, journal, PDF documents, exchange, XML. The sixth,
        // the fiscal printer's folder, is not part of that call.
        SetWorkingFolders(folders[0], folders[1], folders[2], folders[3], folders[4]);
        FiscalPrinterExchangeFolder = folders[5];
    }

    ParameterFile file;
    const bool opened = OpenParameterFileForRead(file, SystemParametersFound,
                                                 defaultFile ? SystemParametersPath() : path, defaultFile);
    if (opened) {
        bool numericError = false;
        ReadParameterLines(file, SystemParameterLines(), numericError);
        // After all lines are in, since the rule needs two of them, and before the shared file is
        // read.
        applyMeasureMultipleRule();
        file.close();
        // Unreadable numbers are reported for the station's own file, not for an import.
        if (defaultFile)
            ReportNumericError(numericError, QStringLiteral("zeSys.dat"));
    }

    // Covers a file that holds blank folder names, which would otherwise replace the defaults.
    for (int i = 0; i < 3; ++i)
        if (BackupFolders[i].trimmed().isEmpty())
            BackupFolders[i] = BackupFolderDefaults[i];

    // Before the shared file, whose path is built from the archive folder.
    if (defaultFile)
        LoadFoldersFile();

    if (MultiUserMode) {
        // Station 1 is the server. The number has been limited by its check on reading, or is the
        // default if there was no file.
        IsServerStation = StationNumber == 1;
        if (defaultFile)
            LoadSharedSystemParameters();
    } else {
        // False does not mean a client here: on a single station there is no server at all. Code
        // that asks whether it may do the server's work tests MultiUserMode first, as the creation
        // of the standard archives does.
        IsServerStation = false;
    }
    // Fixed conversion rate of lire to one euro, not a setting: 10000 lire are 10000 / 1936.27,
    // about 5.16 euro.
    EuroLiraRate = 1936.27;
    DocumentServices().ResetDetailColumnOrder();
    UpgradeFiscalPrinterKind();
    return opened;
}

// Writes the station's file, the folders and, in multi-user mode, the shared file. The three are
// independent: if the first cannot be opened, the other two are still written.
void SaveSystemParameters()
{
    // Before writing, so that the gradient pair in the file is the one in force: the edition's
    // colours, or the user's own if he chose them.
    SetDefaultThemeColors();
    ParameterFile file;
    if (OpenParameterFileForWrite(file, SystemParametersFound, SystemParametersPath())) {
        WriteParameterLines(file, SystemParameterLines());
        file.close();
    }
    SaveFoldersFile();
    // A single station has no use for the shared file, and a load there does not read it.
    if (MultiUserMode)
        SaveSharedSystemParameters();
}

// Reads the shared lines over the station's values, so it has to run after zeSys.dat has been
// read. It sets no defaults of its own: without a shared file, the station's values stay.
void LoadSharedSystemParameters()
{
    // Cleared before the exit test, so an early return does not leave the answer of an earlier
    // load.
    SharedSystemParametersFound = false;
    if (ExitRequested)
        return;
    ParameterFile file;
    if (OpenSharedParameterFileForRead(file, SharedSystemParametersFound, SharedSystemParametersPath())) {
        bool numericError = false;
        ReadParameterLines(file, SharedSystemParameterLines(), numericError);
        // Needed a second time, since the shared file may have turned both settings on again.
        applyMeasureMultipleRule();
        file.close();
        ReportNumericError(numericError, QStringLiteral("zeSysMul.dat"));
    }
    // Outside the block on purpose: it also runs when the file is missing and
    // DocumentPostingDefaults is still empty.
    AccountingServices().EnsureDocumentPostingDefaults();
}

// Writes the values now in memory, which are also those of the station's file for the lines they
// have in common. Nothing is written once the exit has been asked for, nor when the file cannot be
// opened.
void SaveSharedSystemParameters()
{
    if (ExitRequested)
        return;
    ParameterFile file;
    if (!OpenSharedParameterFileForWrite(file, SharedSystemParametersFound, SharedSystemParametersPath()))
        return;
    WriteParameterLines(file, SharedSystemParameterLines());
    file.close();
}

namespace {

// Kept apart from the system parameters because it is not stored: it has no line in either table,
// so it starts as false and loading or setting defaults does not touch it.
struct ReservedCommandSettings {
    bool ReservedCommandsEnabled = false;
};

ReservedCommandSettings reservedCommandSettings;

// Needs its own registration, since the reset of the system parameters does not cover this group.
const StateResetRegistration resetReservedCommands([] { reservedCommandSettings = ReservedCommandSettings(); });

}  // namespace

// A reference like the settings above, so the assignment in the reset is seen through the public
// name.
bool& ReservedCommandsEnabled = reservedCommandSettings.ReservedCommandsEnabled;

}  // namespace zel
