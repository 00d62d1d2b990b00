#pragma once

// The yearly stock ledger ("PnotaMag_.aYY") and quantity-change file ("PnotaMag_.qYY"): the movement
// types, and open, close, read, append and rewrite under the year's lock slot. One file is open at a
// time; every routine but OpenStockLedger opens and closes its file itself.

#include "core/file_io.h"
#include "warehouse/stock_ledger_records.h"

#include <QString>

#include <functional>

namespace zel {

enum StockMovementType : int {
    kMovementLoadDeferred = 0,     // load by a delivery note or a document invoiced later
    kMovementLoadImmediate = 1,    // load by an immediate invoice
    kMovementLoadManual = 2,       // manual or inventory load
    kMovementSaleDeferred = 3,     // sale by a delivery note or a deferred invoice
    kMovementSaleImmediate = 4,    // sale by an immediate invoice
    kMovementSaleManual = 5,       // retail sale or manual unload
    kMovementProductionLoad = 6,   // load from production
    kMovementProductionUnload = 7, // unload for production
    kMovementArticleInserted = 8,  // quantity file only, from here on
    kMovementArticleModified = 9,
    kMovementQuickModification = 10,
    kMovementRecomputed = 11,
};

bool IsLoadMovementType(int type);
bool IsSaleMovementType(int type);
// The quantity leaves the stock: 3, 4, 5 and 7.
bool IsOutgoingMovementType(int type);
bool IsProductionMovementType(int type);
// PnImporto for sale types, PnCosto for the others.
double GetStockMovementValue(const REC_PNOT2v& movement);
// "3 Scarico Doc.Diff."; a type without a name gives the number and a blank.
QString GetMovementTypeShortName(int type);
// The list item of the rewrite form ("vendita con fattura differita (3)"); empty for 8..11.
QString GetMovementTypeLongName(int type);

void ClearStockMovement(REC_PNOT2v& movement);
// 361 zero bytes with the state "N": the header record 0 of each file.
QByteArray ClearStockMovementDiskRecord();
// A year's file opened for writing that is shorter than its header record (a kill between its
// creation and the header's write) gets the header now, under the slot the caller holds; else a
// first movement would take the header's place and every reader would skip it.
void RestoreStockLedgerHeader(BinaryFile& file);

// Opens the year's file with the slot 60 + year mod 10 taken (for reading when readOnly). A
// read-only open never creates the file; a write open creates it with its header record when
// ConfirmCreateMissingFile allows. False with the slot free when the lock or the open fails.
bool OpenStockLedger(int year, bool readOnly, bool quantityFile);
// Closes the open file and releases the slot. A close that fails leaves the slot taken.
bool ChiudiPnot(int year);
// On the open file: record n (n >= 0), or the next one (n < 0); n = -33 only skips the record.
// False at the end of the file. A damaged movement is never handed as one: a record without the
// state every movement is written with (zeros where a cut extended the file before its data reached
// the disk; a converted movement keeps its old file's state character), or one whose start a cut left zeroed, or a last record cut short; StockLedgerDamage() names it. Record n asked by its place
// is then false (a damaged one before the end is n <= OpenStockLedgerMovementCount()); the next one
// (n < 0) is the first whole movement after it.
bool ReadStockMovement(REC_PNOT2v& movement, int n);
// On the open file: the first whole movement from record 1 on (a damaged one skipped as the next
// one is), to go on with ReadStockMovement(movement, -1). False when there is none.
bool ReadFirstStockMovement(REC_PNOT2v& movement);
// Whether a stored movement (n >= 1) is damaged: its state byte is zero, or its start (number,
// type and date) is.
bool IsDamagedStockMovementRecord(const char* record);
// The first damaged movement the reads met since the file was opened, kept once it is closed until
// the next open: "il movimento 5 del file <path> è danneggiato (azzerato)"; empty when none.
QString StockLedgerDamage();
// The words naming a damaged movement (record n of the file at path): a last record cut short is
// "troncato", a start or a state left zeroed "azzerato".
QString StockMovementDamageText(qint64 record, const QString& path, bool cutShort);
// On the open file: the movement as a new last record, NumPN set to its record number.
void WriteStockMovementAtEnd(REC_PNOT2v& movement);
// On the open file, from record 0 on and a block of records at a time: each whole record as its 361
// bytes; a damaged movement or a last record cut short is not handed, and StockLedgerDamage()
// names the first.
void ForEachOpenStockLedgerRecord(const std::function<void(const char* record)>& visit);
// The record count - 1 of the open file.
int OpenStockLedgerMovementCount();

// Appends to the file of the movement's own year (PNA). False when it was not written (lock refused,
// file not opened); the loss is written to the archive error list, the caller tells the user.
bool AppendStockMovement(REC_PNOT2v& movement, bool quantityFile);
// Writes over record NumPN of the file of the movement's year (or of year when given) only when
// NumPN names an existing movement; true when written.
bool RewriteStockMovement(const REC_PNOT2v& movement, bool quantityFile, int year = 0);
// Movements of the year's file; 0 without a file, which is not created.
int CountStockMovements(int year, bool quantityFile);
// The same, telling a missing file (true, 0) from one that exists but cannot be opened (false).
bool TryCountStockMovements(int year, bool quantityFile, int& count);
// Removes the year's file under the year's slot; false when the slot was refused or the file stays.
bool DeleteStockLedgerFile(int year, bool quantityFile);

// A movement of an article's current quantity (PnImporto the quantity before, PnCosto after);
// nothing for |quantity| <= 9e-7. False when a movement was due and could not be written.
bool AppendQuantityMovement(int type, int day, int month, int year, double quantity, double before,
                            double after, const QString& articleCode, const QString& description,
                            const QString& unit, const QString& documentReference, const QString& causeText,
                            int category0, int category1, int category2, int category3);

// The movement that AppendQuantityMovement writes.
REC_PNOT2v MakeQuantityMovement(int type, int day, int month, int year, double quantity, double before, double after,
                                const QString& articleCode, const QString& description, const QString& unit,
                                const QString& documentReference, const QString& causeText, int category0,
                                int category1, int category2, int category3);

// The causes of the quantity-file types 8..11 given by their callers.
inline constexpr char16_t kCauseArticleInserted[] = u"Inserisci in Anagrafica";
inline constexpr char16_t kCauseArticleModified[] = u"Modifica Anagrafica";
inline constexpr char16_t kCauseQuickModification[] = u"Modifica Rapida dell\u2019Anagrafica";
inline constexpr char16_t kCauseRecomputed[] = u"Ricalcolo della Q.t\u00e0 dalla P.N. Magazzino";

// A movement of an article's current quantity in the year's quantity file. The three texts are
// read with the quantity format code (an invalid one counts as 0); the quantity is the quantity
// text when given, else new minus old; nothing is written for a zero quantity. A movement that
// cannot be written is reported.
void AppendQuantityChangeMovement(int type, int day, int month, int year, const QString& quantityText,
                                  const QString& oldQuantityText, const QString& newQuantityText,
                                  const QString& articleCode, const QString& description, const QString& unit,
                                  const QString& documentReference, const QString& causeText);

// The text of the archive error list and of the message for movements that were not written.
QString DescribeLostStockMovements(const QStringList& articleCodes, const QString& reference, int year,
                                   bool quantityFile);

}  // namespace zel
