#pragma once

// Production sheets without their windows: the sheet file (header, components), its name in the
// archive folder, the list of a year's sheets with its filters, and the history file of the sheet
// operations.

#include "core/file_io.h"
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

class SharedFile;

// The components grid.
inline constexpr int kSheetNumberColumn = 0;
inline constexpr int kSheetCodeColumn = 1;
inline constexpr int kSheetDescriptionColumn = 2;
inline constexpr int kSheetUnitColumn = 3;
inline constexpr int kSheetQuantityColumn = 4;
inline constexpr int kSheetCostColumn = 5;
inline constexpr int kSheetAmountColumn = 6;
inline constexpr int kSheetSuppliersColumn = 7;
inline constexpr int kSheetLotColumn = 8;
inline constexpr int kSheetFirstCategoryColumn = 9;  // kinds 6, 3, 4, 5 in 9..12
inline constexpr int kSheetColumnCount = 13;
inline constexpr int kSheetStoredColumns = 12;  // columns 1..12 in the file
inline constexpr int kSheetGridRows = 101;
inline constexpr int kSheetMaxGridRows = 9999;
inline constexpr int kSheetCategoryKinds[4] = {6, 3, 4, 5};

inline constexpr char kSheetEndMarker[] = "ScNfilVx9Ukj";
inline constexpr char16_t kSheetHistoryFile[] = u"SchedaProd.log";
inline constexpr char16_t kSheetCopyExtension[] = u"~21";
// Session-log area and events of the sheets.
inline constexpr int kSheetLogArea = 4;
inline constexpr int kSheetDeletedEvent = 65;
inline constexpr int kSheetProducedEvent = 66;

using SheetRow = std::array<QString, kSheetStoredColumns>;  // columns 1..12

struct ProductionSheetData {
    QString productKey;
    QString code;  // "Codice"
    QString lot;   // "Lotto di produzione"
    QString description;
    double productionDate = 0;  // days since 30 December 1899; 0 none
    double expiryDate = 0;
    bool created = false;
    double totalCost = 0;
    double unitCost = 0;
    QString quantityText;  // "Q.tà prodotta" as shown
    std::vector<SheetRow> rows;
    // The grid's rows (the fixed row included) a file asks for.
    int gridRows = kSheetGridRows;
};

// A row counts when its code or its description is not blank.
bool IsSheetRowUsed(const SheetRow& row);

// The file's lines: texts cleaned of control characters, numbers in format 30.
QStringList ProductionSheetLines(const ProductionSheetData& sheet);
// SalvaIn: the whole file replaced; false (traced) when it could not be written. A blank path
// writes nothing.
bool WriteProductionSheetFile(const QString& path, const QStringList& lines,
                              Durability durability = Durability::Durable);
bool WriteProductionSheetFile(const QString& path, const ProductionSheetData& sheet);
// CaricaDa: false (traced) when the file cannot be opened. Without the header only the rows are
// read. Numbers that do not read count 0 and set numericError.
bool ReadProductionSheetFile(const QString& path, bool withHeader, ProductionSheetData& sheet, bool& numericError);
// The grid's rows for a count read from a file: count + 100 within 101..9999.
int ProductionSheetGridRows(qint64 count);

// "0007-05032024-code-lot-description-.s24": each part with "-" as blanks, file-name characters
// only, trimmed; the description (then the lot and the code) shortened so that the name and the
// temporary name of its save stay within the file system's limit.
QString ProductionSheetFileName(int number, const QDate& date, const QString& code, const QString& lot,
                                const QString& description, int year);
QString ProductionSheetNamePart(const QString& text);
// ".s" + the year's last two digits.
QString ProductionSheetExtension(int year);
QString ProductionSheetPath(const QString& fileName);

// --- List -----------------------------------------------------------------------------------------------

struct ProductionSheetEntry {
    QString number;
    QString date;  // as in the name (ddmmyyyy)
    QString code;
    QString lot;
    QString description;
    QString fileName;
};

// The sheet files of the year in the archive folder, in the order the folder gives them.
QStringList ListProductionSheetFiles(int year);
ProductionSheetEntry SplitProductionSheetFileName(const QString& fileName);
// The filter ("-" as blank, file-name characters, trimmed, upper case; empty matches) against the
// value: cut to the filter's length with `begins`, contained with `contains`, else equal.
bool MatchesProductionSheetFilter(const QString& filter, const QString& value, bool begins, bool contains);
QString NormaliseProductionSheetFilter(const QString& filter);
// The largest number of the texts; a text that is not a number counts 0.
int HighestProductionSheetNumber(const QStringList& numbers);

// The number a new sheet of the year can take: the one wanted unless a file of the year (or the
// record of a run) holds it already (another station saved it meanwhile), else the highest + 1.
int FreeProductionSheetNumber(int year, int wanted);
// The lock of the year's sheet numbers (companion "SchedeProd<yy>.Num.Lck" in the archive folder), held
// from the look at the numbers taken until the new sheet's number shows in the folder (its file or
// its run's record): two stations never give one number to two sheets. Retries while another
// station holds it, then asks "Archivio occupato, riprovare"; false when it cannot be had.
bool LockProductionSheetNumbers(SharedFile& lock, int year);
// A name read from data (the record of a run) that may stand for a sheet file: a plain name of the
// archive folder with a sheet's extension, so a damaged record never writes or deletes another file.
bool IsProductionSheetFileName(const QString& fileName);

// Appends a line (stamp, station, text) to "SchedaProd.log" of the archive folder under the shared
// file lock; false when it could not be written.
bool AppendProductionSheetHistory(const QString& text);

}  // namespace zel
