#pragma once

// The program log and the area logs: what the users did, kept in memory as "|"-separated entries
// and appended in batches to nine text files in the archive folder, eight area logs
// "ZEL10_<Area>.dat" and the main log of the calendar year "ZEL10_OpzS<year>.dat". The main log
// repeats every area event that carries an event code, as "<nnn> text". Now and then the start
// trims the area logs, the error list and the access log.

#include <QString>

namespace zel {

// --- Areas -------------------------------------------------------------------------------------------

inline constexpr int kLogAreaMasterData = 1;     // Anag
inline constexpr int kLogAreaSales = 2;          // Vend
inline constexpr int kLogAreaStatements = 3;     // EstC
inline constexpr int kLogAreaStockLedger = 4;    // PnMg
inline constexpr int kLogAreaJournal = 5;        // PnCn
inline constexpr int kLogAreaDueDates = 6;       // Scad
inline constexpr int kLogAreaStockRotation = 7;  // RtzM
inline constexpr int kLogAreaQuantities = 8;     // QtAt
inline constexpr int kLogAreaMain = 9;           // OpzS + year
inline constexpr int kLogAreaCount = 9;

// A buffer longer than this after an entry is written at once.
inline constexpr int kSessionLogFlushThreshold = 3000;

// --- Event codes of the main log (code 19 is not used) -----------------------------------------------

inline constexpr int kEventProgramStart = 1;                  // "Avvio programma"
inline constexpr int kEventOtherCompanyStart = 79;            // "Avvio altra Azienda"
inline constexpr int kEventCompanyChangeEnd = 998;            // "Fine Cambio Azienda"
inline constexpr int kEventProgramExit = 999;                 // "Fine uscita"
inline constexpr int kEventQuickEditArticles = 1;
inline constexpr int kEventQuickEditCustomers = 2;
inline constexpr int kEventQuickEditSuppliers = 3;
inline constexpr int kEventSortArticles = 4;
inline constexpr int kEventSortCustomers = 5;
inline constexpr int kEventSortSuppliers = 6;
inline constexpr int kEventArticleParameters = 7;
inline constexpr int kEventCustomerParameters = 8;
inline constexpr int kEventSupplierParameters = 9;
inline constexpr int kEventImportArticles = 10;
inline constexpr int kEventUpdateArticlePrices = 11;
inline constexpr int kEventUserArchiveParameters = 12;
inline constexpr int kEventQuickEditUserArchive = 13;
inline constexpr int kEventSortUserArchive = 14;
inline constexpr int kEventOpenUserArchive = 15;
inline constexpr int kEventJournalQuickChange = 16;           // PnCn
inline constexpr int kEventStockMovementsRewrite = 17;        // PnMg
inline constexpr int kEventStockMovementChange = 18;          // PnMg
inline constexpr int kEventStockMovementChangeOther = 20;     // PnMg
inline constexpr int kEventEmptyStatementArchiveYes = 21;     // EstC
inline constexpr int kEventEmptyStatementArchiveNo = 22;      // EstC
inline constexpr int kEventArchiveStructureEditor = 23;       // Anag
inline constexpr int kEventWarehouseTransfer = 24;            // Vend
inline constexpr int kEventBillOfMaterialsEditor = 25;        // PnMg
inline constexpr int kEventProductionRunPosting = 26;         // PnMg
inline constexpr int kEventDueDatesEdited = 27;               // Scad
inline constexpr int kEventDocumentDeletion = 28;             // Vend
inline constexpr int kEventInvoicePostingsReversal = 29;      // Vend
inline constexpr int kEventDeliveryNoteUpdatesUndone = 30;    // Vend
inline constexpr int kEventStatementEditor = 31;              // EstC
inline constexpr int kEventStatementEditorOther = 32;         // EstC
inline constexpr int kEventDueDateBookChooser = 33;           // Scad
inline constexpr int kEventRecordEditorOpen = 34;             // Anag
inline constexpr int kEventRecordEditorInsert = 35;           // Anag
inline constexpr int kEventRecordEditorUpdate = 36;           // Anag
inline constexpr int kEventRecordEditorSearched = 37;         // Anag
inline constexpr int kEventDocumentSaved = 38;                // Vend
inline constexpr int kEventFieldCorrespondenceEditor = 39;    // Anag
inline constexpr int kEventFieldDefinitionEditor = 40;        // Anag
inline constexpr int kEventQuantityMovementChange = 41;       // QtAt
inline constexpr int kEventQuantityMovementDeletion = 42;     // QtAt
inline constexpr int kEventRibaFile = 43;                     // Vend
inline constexpr int kEventDocumentCollection = 44;           // Vend
inline constexpr int kEventRegisteredMovement = 45;           // EstC
inline constexpr int kEventStockLedgerEditor = 46;            // PnMg
inline constexpr int kEventRetailSale = 47;                   // Vend
inline constexpr int kEventRetailSalePosting = 48;            // Vend
inline constexpr int kEventQuantityRecalculation = 49;        // QtAt
inline constexpr int kEventGoodsLoading = 50;                 // Vend
inline constexpr int kEventGoodsLoadingPosting = 51;          // Vend
inline constexpr int kEventJournalSheetSave = 52;             // PnCn
inline constexpr int kEventQuickFieldChange = 53;             // Anag
inline constexpr int kEventInventoryRecomputation = 54;       // PnMg
inline constexpr int kEventStockBalancesCarried = 55;         // PnMg
inline constexpr int kEventListPriceComputation = 56;         // PnMg
inline constexpr int kEventSalesAverageUpdate = 57;           // PnMg
inline constexpr int kEventMinimumStockUpdate = 58;           // PnMg
inline constexpr int kEventInitialQuantityUpdate = 59;        // PnMg
inline constexpr int kEventSalesAverageUpdateOther = 60;      // PnMg
inline constexpr int kEventMultiAccountRegistration = 61;     // PnCn
inline constexpr int kEventTextImport = 62;                   // Anag
inline constexpr int kEventStockRotation = 63;                // RtzM
inline constexpr int kEventCustomPriceListsRebuilt = 64;      // PnMg
inline constexpr int kEventProductionSheet = 65;              // PnMg
inline constexpr int kEventProductionSheetOther = 66;         // PnMg
inline constexpr int kEventInsertArticles = 67;
inline constexpr int kEventInsertCustomer = 68;
inline constexpr int kEventInsertSupplier = 69;
inline constexpr int kEventEditArticles = 70;
inline constexpr int kEventEditCustomer = 71;
inline constexpr int kEventEditSupplier = 72;
inline constexpr int kEventDeleteArticles = 73;
inline constexpr int kEventDeleteCustomer = 74;
inline constexpr int kEventDeleteSupplier = 75;
inline constexpr int kEventInsertUserArchive = 76;
inline constexpr int kEventEditUserArchive = 77;
inline constexpr int kEventDeleteUserArchive = 78;

// --- Routines -----------------------------------------------------------------------------------------

// The log file of an area in the archive folder; an area outside 1..9 gives a name without area.
QString GetSessionLogFileName(int area);
// One of the nine buffers; any area outside 1..8 is the main log.
QString GetSessionLogBuffer(int area);
void SetSessionLogBuffer(int area, const QString& text);

// Who acts: the logged user while access control is in force, else the station's name in
// MultiUserMode, else "P." + the station number.
QString GetStationDisplayName();

// Appends one entry (date and time, actor, text) to a buffer as one "|" field.
void AppendSessionLogLine(QString& buffer, const QString& text);
// Appends every entry of the buffer to the area's file and empties the buffer; a file that cannot
// be opened or created keeps the buffer for the next flush.
void FlushSessionLogBuffer(int area, QString& buffer);
void LogMainSessionEvent(const QString& text, int code);
// The area's log, and the main log too for a code above 0.
void LogSessionEvent(int area, const QString& text, int code);
// As LogSessionEvent; operations with a history window name their history file, which the logs
// leave alone.
void LogSessionEventNamed(int area, const QString& historyName, const QString& text, int code);
// Areas 1..9 in order.
void FlushAllSessionLogs();

// The start-time trimming: on 10 draws in 300, on the server or a single station. True when it ran.
bool TrimLogFilesOccasionally();
void TrimAreaSessionLog(int area);
// Above the size (1 MB = 1,000,000 bytes): the file becomes ".BAK" and gets back its newest lines
// after n div 2.
void TrimTextFileKeepNewestHalf(const QString& path, double megabytes);

}  // namespace zel
