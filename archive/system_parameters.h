#pragma once

// The system parameters: program-wide settings kept in zeSys.dat (SysFolder, the station's whole
// copy) and, in multi-user mode, zeSysMul.dat (archive folder, the subset all stations share).
// Settings that core routines read are declared with those routines in core/; the loader here
// writes them too.

#include <QString>

#include <array>
#include <span>

namespace zel {

struct ParameterLine;

// --- zeSys.dat and zeSysMul.dat -----------------------------------------------------------
extern double& DefaultVatPercent;
extern bool& SalesPricesIncludeVat;
extern bool& PurchaseCostsIncludeVat;
extern int& SizeColourEntryMode;
extern bool& StatementBalanceCreditMinusDebit;
extern int& UpdateMasterDataFromStatements;
extern bool& AddHeaderDiscountsToRowDiscounts;
extern int& LastSupplierMaxChars;
extern QString& ReceiptsMovementCode;
extern QString& PaymentsMovementCode;
extern bool& AutoUpdateReceiptsPaymentsAccount;
extern double& PurchaseCostIncreaseAlertPercent;
extern int& ReceiptsPaymentsAccount;
extern bool& WarnOnInconsistentSale;
extern int& AgentCommissionMode;
extern bool& ArticleCodeFirst;
extern int& GroupArticlesCodeLength;
extern bool& StationNumberInThirdCustomerCode;
extern bool& CommittedIncomingQuantitiesOn;
extern int& VatAccount;
extern QString& PurchaseVatMovementCode;
extern QString& SalesVatMovementCode;
extern bool& CashAccountingVat;
extern bool& DuplicateSupplierArticleCodesOn;
extern bool& WarnOnDeferredInvoicePosting;
extern bool& ExemptVatInTaxableTotal;
extern bool& DueDatesInStatements;
extern bool& FreeGoodsVatOn;
extern bool& BillOfMaterialsInDocuments;
extern bool& SizeColourTablesByCategory;
extern bool& RiBaDataInCustomerDueDates;
extern bool& CarryVatRoundingCent;
extern bool& PromotionsOn;
extern int& MovementCodesView;
extern bool& QuantityPriceTablesOn;
extern bool& OneQuantityPriceTablePerArticle;
extern bool& LinkLastCostsToSuppliers;
extern bool& DuplicateBillOfMaterials;
extern bool& PerUserFieldActivation;
extern std::array<QString, 6>& ExtraColumnNames;
extern bool& SameHeaderExtraDataTables;
extern bool& DueDateNameFirst;
extern bool& CategoryPriceListsOn;
extern bool& CommissionOnPriceAboveMinimum;
extern bool& MinimumPriceAsPercent;
extern int& DueDateNotesExtraDataNumber;
extern std::array<int, 6>& ExtraColumnFormatCodes;
extern bool& QuantityByUnitOfMeasure;
extern std::array<QString, 45>& UnitQuantityFormulas;
// 60 rows of unit of measure (column 0) and formula (column 1).
extern std::array<std::array<QString, 2>, 60>& UserUnitFormulas;
extern QString& PrintUnitsFrom;
extern QString& PrintUnitsTo;
extern bool& LowerPriceOn;
extern bool& DifferentiatedMeasureMultiple;
extern bool& ApplyMultipleToDimensions;
extern bool& CustomDimensionNames;
extern bool& DimensionsInStockLedger;
extern QString& DimensionNames;
extern bool& AddMeasureMultiple;
extern QString& MinimumInvoiceableSuffix;
extern int& DimensionUnit;
extern int& RawMaterialUnloadMode;
extern bool& UnitInDimensionName;
extern bool& DeliveredQuantityOn;

// --- zeSys.dat only (the station's own settings) ------------------------------------------
extern int& PrintFontSize;
extern bool& FiscalReceiptPrinting;
extern bool& WarnOnMasterDataInsert;
extern bool& AutomaticBackupOn;
extern bool& ConfirmBeforeBackup;
extern bool& BackupChangedDataOnly;
extern std::array<bool, 3>& BackupFolderEnabled;
extern bool& BackupAtStart;
extern bool& BackupAtExit;
extern bool& BackupDaily;
extern int& BackupHour;
extern int& BackupMinute;
extern std::array<int, 3>& BackupFolderIntervalDays;
extern std::array<QString, 3>& BackupFolders;
extern bool& ShowCurrencyConversionCommands;
extern int& StartPageSetting;
extern int& IntegrityCheckIntervalDays;
extern bool& ArchiveIntegrityCheck;
// Set at the first start (line 166), so that the start-up integrity check never runs on that one.
extern bool& IntegrityCheckPrimed;
extern int& FiscalPrinterKind;
extern int& MainDepartment;
extern std::array<int, 4>& VatDepartments;
extern bool& DepartmentByVat;
extern bool& ReceiptShowsArticleCode;
extern int& ComPortInitialisation;
extern bool& ProductionModuleOff;
extern int& StockLedgerMonthsToAnalyse;
extern bool& EInvoicesOn;
// TableRowHeight, TableRowColour, TableRowColour2 and HighlightActiveRow are kept with the grid
// helpers of core (core/grid_helpers.h), with the row colours' defaults.
extern std::array<QString, 3>& SignatureLines;
extern bool& MonthlyBackupFolder3;
extern bool& BackupPhotos;
extern bool& FiscalAmountsInCents;
extern int& AfterPdfCreation;
extern bool& FilconadExportOn;
extern bool& ArticleSearchInWarehouseMenu;
extern int& TableCellLeftMargin;
extern bool& ConfirmMainWindowClose;
extern bool& WarnOnCreditLimitExceeded;
extern bool& DuplicateEInvoicesToExchange;
extern int& ReceiptDescriptionLength;
extern double& PdfScaleFactor;
extern int& FiscalPrinterComPort;
extern QString& PdfExportPrefix;
extern bool& FiscalTextUpperCase;
extern bool& TouchScreenMode;
extern bool& TransferUsesTargetParameters;
extern bool& EInvoiceSignatureOption;
extern bool& EInvoicePecOption;
extern bool& EInvoicePreservationOption;
extern bool& UsePreviousFolderPicker;

// --- Set by the defaults and the load, stored in no line of zeSys.dat ----------------------
// "Attiva tutti i comandi riservati del programma": memory only, off at every start; the shell's
// settings switch it, the shell, the master data and the document editors read it.
extern bool& ReservedCommandsEnabled;
extern int& TableCellIndent;  // 3 - TableCellLeftMargin
// The row colours of the detail grid's stock markers (Windows values): under the minimum stock, a
// stock below zero, an article not in the archive. No page of the settings changes them.
extern int& UnderMinimumStockRowColour;
extern int& NegativeStockRowColour;
extern int& MissingArticleRowColour;
// The journal posting defaults of documents: a "|" list of nine fields (groups "Imponibile",
// "Imposta", "Totale": use flag "S"/"N", movement code, account). Shared through zeSysMul.dat and
// kept in the personalisation file; completed by the accounting subsystem.
extern QString& DocumentPostingDefaults;

// Built-in defaults, file layout and load checks.
inline constexpr int SystemParameterLineCount = 353;
inline constexpr int SharedSystemParameterLineCount = 265;

// The line descriptions of the two files, in file order.
std::span<const ParameterLine> SystemParameterLines();
std::span<const ParameterLine> SharedSystemParameterLines();

QString SystemParametersPath();        // zeSys.dat in the SysFolder
QString SharedSystemParametersPath();  // zeSysMul.dat in the archive folder

void SetSystemParameterDefaults();
// Loads the given file, or the default zeSys.dat with a blank path (only then 3Dir_Sys.dat and
// zeSysMul.dat are read too); true when the file or its .Old copy opened.
bool LoadSystemParameters(const QString& path = {});
void SaveSystemParameters();
void LoadSharedSystemParameters();
void SaveSharedSystemParameters();

// Converts the fiscal printer kinds of older versions (0..3) to the current ones.
void UpgradeFiscalPrinterKind();

}  // namespace zel
