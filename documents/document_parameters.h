#pragma once

// The document parameters of a kind and series: one record describing the current kind and series,
// its parameter file "SysFat" .. "SysOrFo" + series letter + ".dat" in the archive folder (470 lines,
// no header, no end marker) and the per-user companion file beside it (6 lines).
//
// Arrays are 0-based: question n, module n, extra column n ... is element n - 1.

#include <QString>

#include <array>
#include <vector>

namespace zel {

inline constexpr int kExtraDataCount = 33;
inline constexpr int kPrintModuleCount = 6;
inline constexpr int kExtraColumnCount = 6;
inline constexpr int kEInvoiceDefaultCount = 99;
inline constexpr int kDocumentParameterLines = 470;
inline constexpr int kUserDocumentParameterLines = 6;

struct DocumentParameterRecord {
    QString DocumentTitle;
    double StampDutyAmount = 0;
    double SundryExpensesAmount = 0;
    double TransportAmount = 0;
    double SundryExpensesVatRate = 0;
    // The extra header data ("Dati Aggiuntivi"): caption, predefined answer, the party-archive field
    // that initialises the answer (0 none) and whether an empty answer is warned about.
    std::array<QString, kExtraDataCount> ExtraDataQuestion;
    std::array<QString, kExtraDataCount> ExtraDataDefaultAnswer;
    std::array<int, kExtraDataCount> ExtraDataPartyField{};
    std::array<bool, kExtraDataCount> ExtraDataWarnIfEmpty{};
    double TransportVatRate = 0;
    bool AlphanumericNumbering = true;
    bool ProposeNumberOnInsert = true;
    double DefaultQuantity = 1;
    int DetailDiscountSource = 1;
    int EntryStopColumn = 6;
    std::array<QString, kPrintModuleCount> PrintModuleName;
    int PrintCopies = 1;
    QString LotPrefix = QStringLiteral("Lotto");
    int PackagesMode = 0;
    bool OmitRepeatedDescriptions = false;
    int AutoPdfMode = 0;
    bool HighlightGoodsDiscount = false;
    bool ReservedFlag = false;  // shown nowhere; kept as read
    int WithholdingDueDateBook = 4;
    bool WithholdingDueDates = false;
    int SupplierDueDateBook = 2;
    int DocumentWarehouse = 0;
    QString QuantityFormula;
    int DefaultPrintModule = 1;
    bool PostStatementOnPrint = false;
    bool PostStockOnPrint = false;
    bool TransferGroupEqualArticles = false;
    int TransferReferencesMode = 1;
    int TransferReferencesRow = 1;
    bool PostDueDatesOnPrint = false;
    bool PostJournalOnPrint = false;
    bool IsCreditNote = false;
    bool LegacyHeaderConversion = true;
    bool WithholdingEnabled = true;
    double WithholdingRate = 0;
    double ContributionRate = 0;  // negative for an Enasarco contribution
    double ContributionVatRate = 22;
    QString WarrantyUnitMarker = QStringLiteral("**");
    QString WarrantyPriceText;
    QString PartialTotalCodeMarker;
    bool WarrantyProducts = false;
    bool PrintPartialTotals = false;
    int PersonalPriceListUpdate = 0;
    int PersonalPriceListUse = 0;
    int TransferExtraDataMode = 0;
    bool PriceListUpdateOnPrintOnly = false;
    int QuantityDiscountGroups = 2;
    std::array<double, 4> QuantityDiscountRate{};
    double StampDutyPerMille = 0;
    double StampDutyExtraExpense = 0;
    QString StampDutyKeyPhrase;
    bool AutomaticStampDuty = false;
    bool MoreInitialDetailRows = false;
    bool TransferGroupByPartyCode = false;
    bool StockCheckWarning = false;
    bool AskLotInDescription = false;
    bool TypeArticleDescription = false;
    int TransferredEditLock = 0;
    int PrintModulesMask = 0;
    bool Module1DeferredModule2Immediate = false;
    int SundryExpensesMode = 0;
    bool ProcessingPhases = false;
    int PaymentExtraDataRow = 0;
    bool CheckNumberingGaps = false;
    QString NumberSuffix;  // kept exactly, a leading blank too
    bool TransferNumberWithoutDate = false;
    bool LockExtraData = false;
    int ContributionKind = 0;
    bool LockDeferredImmediate = false;
    bool WithholdingOnNegativeVatCodes = true;
    int DeliveryDays = 0;
    bool StampDutyOnExpenses = false;
    int SummarySortOrder = 0;
    QString EdiFileSuffix;  // kept exactly
    bool StockDdtAsInvoice = false;
    bool DropArticlesWithoutCode = false;
    bool StockOnlyImmediateInvoices = false;
    bool SumEqualArticlesInColumn1 = false;
    int LotExtraColumn = 0;
    bool Module6ForWithholding = true;
    bool UseQuantityFormula = false;
    bool AutomaticLot = false;
    bool CashAccountingVat = false;
    int ElectronicFlagInit = 0;
    bool SearchPartyByCode = false;
    bool CustomColumnOrder = false;
    QString ColumnOrder;
    std::array<QString, kExtraColumnCount> ExtraColumnName;
    std::array<int, kExtraColumnCount> ExtraColumnFormatCode{};
    bool PecCcEnabled = false;
    bool PecBccEnabled = false;
    QString PecCcAddresses;
    QString PecBccAddresses;
    bool PecCcToCustomer = false;
    int EInvoiceColumnPeriodStart = 0;
    int EInvoiceColumnPeriodEnd = 0;
    int EInvoiceColumnAdminRef = 0;
    // The two "Altri Dati" blocks of the electronic invoice.
    std::array<int, 2> EInvoiceColumnOtherType{};
    std::array<int, 2> EInvoiceColumnOtherText{};
    std::array<int, 2> EInvoiceColumnOtherNumber{};
    std::array<int, 2> EInvoiceColumnOtherDate{};
    std::array<QString, 2> EInvoiceOtherTypeText;
    int EInvoiceArticleCodeSource = 0;
    bool EInvoiceArticleCode = false;
    QString EInvoiceArticleCodeType;
    std::array<QString, kEInvoiceDefaultCount> EInvoiceDefault;
    std::array<bool, kEInvoiceDefaultCount> EInvoiceWarnIfEmpty{};
    bool DuplicateCheck = false;
    int DuplicateCheckKeys = 0;
    bool StampDutyPerInstalment = false;
    bool DuplicateCheckPreviousYear = false;
    int EInvoiceNoteRowsMode = 0;

    // Not in the file: set on by every reset. Old answers 33, 32 and 31 are the second halves of
    // answers 1, 2 and 3 in the documents of older versions.
    bool ExtendedFirstAnswers = true;
};

// The six settings of the logged user for the same kind and series.
struct UserDocumentParameterRecord {
    bool HeaderFirstOnEdit = false;
    int SummaryFirstFilter = 0;
    int SummarySecondFilter = 0;
    int SummaryDocumentRange = 0;
    bool ShowExtraDataInEDocuments = false;
    bool HeaderFirstOnInsert = true;
};

extern DocumentParameterRecord& DocumentParameters;
extern UserDocumentParameterRecord& UserDocumentParameters;
// The parameter file read last.
extern QString& LastDocumentParameterFile;

// The same values under the names the layouts, the editor and the summaries use.
extern std::array<QString, kExtraDataCount>& ExtraDataQuestions;
extern std::array<QString, kExtraDataCount>& ExtraDataDefaultAnswers;
extern std::array<int, kExtraDataCount>& ExtraDataAnswerTypes;
extern bool& ExtraDataQuestionsLocked;
extern bool& ExtendedFirstAnswers;

// The defaults of the current kind (CurrentDocumentKind) and series.
void ResetDocumentParameters();
// Resets, reads the file and its companion; a missing file is then created with the print modules
// found in the layout folder and the extra-data captions of the main layout. True when the file
// itself was read.
bool ReadDocumentParameterFile(const QString& path);
// Writes the 470 lines whole (temporary file, then rename), then the companion file. False when
// the main file could not be written: the old file stays; the failure is traced under "SalvaIn".
bool WriteDocumentParameterFile(const QString& path);
// The file of the current kind and series; read again on every call.
void LoadCurrentDocumentParameters();
bool ReadUserDocumentParameters(const QString& path);
bool WriteUserDocumentParameters(const QString& path);

// The kind letter of the layout files: F invoices, D delivery notes, O orders, P the others.
QChar PrintModuleKindLetter(int kind);
// Fills the unset modules 2..6 ("-") from the kind's layouts in the layout folder; true when a
// module took a file name.
bool ListPrintModuleFiles(bool withFixedModules);
// When modules 2 and 3 are both unset: the module list and the extra-data captions of module 1.
void InitPrintModulesIfUnset();

// The lines of the parameter file and of the companion, in file order, as written; for the
// encodings' checks and the benchmarks.
std::vector<QString> DocumentParameterFileLines(const DocumentParameterRecord& record);
std::vector<QString> UserDocumentParameterFileLines(const UserDocumentParameterRecord& record);
// Reads the lines into the record (missing lines as empty ones); true when a number failed.
bool ReadDocumentParameterLines(const std::vector<QString>& lines, DocumentParameterRecord& record);
bool ReadUserDocumentParameterLines(const std::vector<QString>& lines, UserDocumentParameterRecord& record);

}  // namespace zel
