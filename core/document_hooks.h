#pragma once

// The services of the documents that core and archive call, and the plain document data they read
// or write. See core/shell_hooks.h for how hooks are installed.

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QTableWidget;

namespace zel {

// The current document context: kind 1..7 or 30, and the year that names the yearly files.
extern int& CurrentDocumentKind;
extern int& CurrentDocumentYear;
// The internal number of the current document within kind, year and series.
extern int& CurrentDocumentNumber;
// The series index of the current document of each kind slot (0..6), used clamped to 0..11.
extern std::array<int, 7>& CurrentSeriesIndexes;
// The document date (a date value) while the batch dialog of a document row is open; 0 otherwise.
extern double& LotReferenceDate;

// The additional columns 1..6 of a document detail row.
using TColAggDoc = std::array<QString, 6>;

// A saved document context.
struct RecDocContext {
    int Kind = 0;
    int Year = 0;
    int SeriesIndex = 0;
    int Number = 0;
};

// Index 0..6 of the per-kind series tables: 0 quotes, 1 sales delivery notes, 2 sales invoices and
// retail sales, 3 purchase invoices, 4 purchase delivery notes, 5 supplier orders, 6 customer orders.
// An unknown kind gives 0.
int DocumentKindSlot(int kind);

// Leaves a line in DebugMess.dat for a document kind that a per-kind lookup does not know, and
// returns the fallback value unchanged. No dialog.
int ReportUnknownDocumentKind(int fallback);

// The series letters A..L of the indexes 0..11; an index or a letter outside them gives series A.
QChar SeriesLetterFromIndex(int index);
int SeriesIndexFromLetter(const QString& text);
QChar NormalizeSeriesLetter(const QString& text);

// Record sizes of the yearly document files.
inline constexpr int DocumentKeyRecordSize = 50;
inline constexpr int DocumentHeaderRecordSize = 5126;
inline constexpr int DocumentDetailRecordSize = 380;

// What the document-file diagnostic lists of a key record (`FILEKEY_TESTFATT2f`).
struct DocumentKeyRecord {
    int NumDocu = 0;
    int NumFatt = 0;
    int DataDoc = 0;
    QString StampatoDoc3;
    QString TrasfIncass;
    QString ScaricatoMag;
    QString STATO1;
    int NUMRECTEST = 0;
    int NUMRECDETT3 = 0;
    QString NOMECLIFATT;
};

// What the diagnostic lists of a header record (`FileRec_TestFatt2v`).
struct DocumentHeaderRecord {
    int DocumentNumber = 0;
    QString State;
    QString PartyName;
    QString VatNumber;
    int Day = 0;
    int Month = 0;
    int Year = 0;
    int Creator = 0;  // `NumUtenteIns5`: the user number, or the station + 200
};

// What the diagnostic lists of a detail record (`FileRec_DettFatt2v`).
struct DocumentDetailRecord {
    int NREC_SUCC = 0;
    int NumDoc = 0;
    QString Stato3;
    QString ArticleCode;
    QString Description;
    double Quantity = 0;
    double Price = 0;
    double Cost = 0;
};

// The columns of a grid of document rows (documents/detail_rows_grid.h) without document
// numbers; one more with them.
inline constexpr int kDetailRowsGridColumns = 20;

// --- Documents: services --------------------------------------------------------------------------

struct DocumentServiceHooks {
    // Full name of the current kind's yearly file with the extension ("KEY", "TST", "DTT", ...);
    // the mirror copy has "_" as the extension's third letter. Default: empty name.
    std::function<QString(const QString& extension, bool mirror)> BuildDocumentFileName;
    // Decoders of one record's bytes; the caller reads the record. Default: not available.
    std::function<std::optional<DocumentKeyRecord>(const QByteArray& record)> DecodeKeyRecord;
    std::function<std::optional<DocumentHeaderRecord>(const QByteArray& record)> ReadHeaderRecord;
    std::function<std::optional<DocumentDetailRecord>(const QByteArray& record)> ReadDetailRecord;
    // True when the current document's header state is not "A". Default: true.
    std::function<bool()> IsDocumentStored;
    // Makes the index (0..11) current for the current kind; returns the kind's slot.
    std::function<int(int index)> SetCurrentSeriesIndex;
    std::function<int()> GetCurrentSeriesIndex;
    std::function<void(RecDocContext& context)> SaveDocumentContext;
    std::function<void(const RecDocContext& context)> RestoreDocumentContext;
    // Default: a single series, last index 0, "Bollettario " + letter.
    std::function<bool()> HasSingleSeries;
    std::function<int()> GetLastSeriesIndex;
    std::function<void(int index, QString& caption)> GetSeriesCaption;
    // Recomputes the display positions of the 20 detail columns. Default: nothing.
    std::function<void()> ResetDetailColumnOrder;
    // The documents of a statement. Makes the party's stored document of the series index, year and
    // number current; false when it is missing, another party's or not the user's to see. Default:
    // false.
    std::function<bool(int seriesIndex, int year, int number, int party)> ReadPartyDocument;
    // Reads the current document's rows, after those already read when keep. Default: nothing.
    std::function<void(bool keep)> ReadDocumentRows;
    // Empties the rows read. Default: nothing.
    std::function<void()> FreeDocumentRows;
    // The rows read in the grid; with all, each row shows its document's number, year and series.
    // Default: nothing.
    std::function<void(QTableWidget* grid, bool all)> FillDocumentRowsGrid;
    // The current document of the kind in the detail editor, with or without the party button.
    // Default: nothing.
    std::function<void(int kind, int number, bool partyButton)> EditStoredDocument;
    // Runs the work with the current document's context and data saved before and restored after,
    // and the rows read emptied. Default: runs it.
    std::function<void(const std::function<void()>& work)> KeepDocumentContext;
    // The creator stamp (`NumUtenteIns5`) of the current document's header: the user number, or the
    // station + 200. Default: 0.
    std::function<int()> GetCurrentDocumentCreator;
};

// The installed document services.
DocumentServiceHooks& DocumentServices();
void RestoreDefaultDocumentServices();

}  // namespace zel
