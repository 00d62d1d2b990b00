#pragma once

// Lookup tables: ".tab" files of value and comment lines (pairs of lines, Windows-1252, CR LF, no
// header, no end marker) that the user keeps for any field taking its values from a list. One
// table is loaded at a time, into the loaded table below, which the table window shows and edits.
//
// The loaded table is laid out like the grid it stands for: row 0 is the title row (value header,
// "Commento"), the table's rows are rows 1 ..; column 0 holds the values, column 1 the comments.

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

namespace zel {

// Path of the loaded table, the target of SaveLookupTable.
extern QString& CurrentTableFile;
// At least one comment line read by the last load was not empty.
extern bool& TableHasComments;

inline constexpr int kLookupTableValueColumn = 0;
inline constexpr int kLookupTableCommentColumn = 1;

class LookupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid's rows at the start (title row included); it grows and never shrinks.
    static constexpr int kInitialRowCount = 301;
    using Row = std::array<QString, 2>;

    explicit LookupTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QString value(int row) const { return cell(row, kLookupTableValueColumn); }
    QString comment(int row) const { return cell(row, kLookupTableCommentColumn); }
    // Grows the grid to at least rows rows.
    void ensureRowCount(int rows);
    // Empties every cell of rows 1 ...; the number of rows stays.
    void clearRows();
    // The highest row with a value or comment that is not blank; 0 when none.
    int lastUsedRow() const;

    // The number of the last row read by the last load (1 for an empty or missing file).
    int lastReadRow() const { return lastReadRow_; }
    // Both columns shown; otherwise the comment view (numeric codes with their comments).
    bool twoColumnView() const { return twoColumnView_; }
    void setTwoColumnView(bool on) { twoColumnView_ = on; }
    // Title of the value column, "Valore" unless the table window's caller names it.
    QString valueHeader() const { return valueHeader_; }
    void setValueHeader(const QString& header);
    // The rows as last loaded (title row included), the source of the table window's filter.
    const std::vector<Row>& loadedRows() const { return loadedRows_; }

    // Back to the start: an empty grid of 301 rows and the "Valore" header.
    void reset();

signals:
    // A load has ended: the table window sets its column widths and shows every row again.
    void tableLoaded();

private:
    friend void LoadLookupTable(const QString& path, bool upperCaseValues);

    std::vector<Row> rows_;
    std::vector<Row> loadedRows_;
    int lastReadRow_ = 1;
    bool twoColumnView_ = true;
    QString valueHeader_;
};

// The one loaded table of the program.
LookupTableModel& LoadedLookupTable();

// A blank name, or one beginning with ".", names no table.
bool IsNoTableName(const QString& tableName);
// SysFolder (tables shared by every company: "OggEmail", "OggEmail2", "RubEmail") or the
// ArchiveRootFolder + the base name + ".tab"; empty for no table.
QString GetLookupTablePath(const QString& tableName, bool inSystemFolder);

// Reads a table file (or the same name with ".tad" when the ".tab" cannot be opened) into the
// loaded table; a missing table is an empty one. With upperCaseValues each value is trimmed and
// upper-cased (for lookups). A read error after the open throws IoError; the rows read so far stay.
void LoadLookupTable(const QString& path, bool upperCaseValues);
// Writes the rows with a value or comment to CurrentTableFile, each cleaned; no such row deletes
// the file. A file that cannot be created is reported; false then, and the rows stay loaded.
bool SaveLookupTable();
// The comment of key in the loaded table wrapped in prefix and suffix; empty when none.
void LookupTableComment(const QString& prefix, const QString& key, const QString& suffix, QString& text);

}  // namespace zel
