/*
 * Holds the program's one loaded lookup table as a Qt table model, and reads, saves and searches
 * it. A load refills the model as one reset, sets the flags that choose the view and keeps a
 * second copy of the rows for filtering. Saving writes the model's rows to CurrentTableFile, which
 * loading does not set, so the caller must set that path itself. Comment lookups search the rows
 * of the last load.
 */
#include "archive/lookup_tables.h"

#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <memory>

namespace zel {

namespace {

struct LookupTableState {
    QString CurrentTableFile;
    bool TableHasComments = false;
};

LookupTableState lookupTableState;

}  // namespace

// These references are bound once to the members of the state object, so a reset must assign to
// that object and never replace it.
QString& CurrentTableFile = lookupTableState.CurrentTableFile;
bool& TableHasComments = lookupTableState.TableHasComments;

namespace {

const QString kDefaultValueHeader = QStringLiteral("Valore");
const QString kCommentHeader = QStringLiteral("Commento");

// The loaded table lives for the whole run; a reset empties it in place so that a window showing
// it keeps its model.
std::unique_ptr<LookupTableModel>& TableInstance()
{
    static std::unique_ptr<LookupTableModel> instance;
    return instance;
}

const StateResetRegistration resetLookupTables([] {
    lookupTableState = LookupTableState();
    if (TableInstance())
        TableInstance()->reset();
});

// The part of a comment shown in lookups: the rest, after "//", is a private note.
QString ShownComment(const QString& comment)
{
    // "Roma//old code" is shown as "Roma", and a comment that begins with "//" is shown as
    // nothing.
    const qsizetype note = comment.indexOf(QStringLiteral("//"));
    return note < 0 ? comment : comment.left(note);
}

}  // namespace

LookupTableModel::LookupTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    reset();
}

void LookupTableModel::reset()
{
    beginResetModel();
    rows_.assign(kInitialRowCount, Row());
    valueHeader_ = kDefaultValueHeader;
    rows_[0] = {valueHeader_, kCommentHeader};
    loadedRows_ = rows_;
    lastReadRow_ = 1;
    twoColumnView_ = true;
    endResetModel();
}

int LookupTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LookupTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant LookupTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return cell(index.row(), index.column());
}

bool LookupTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Row 0 is the title row and is refused here; setCell itself does not protect it.
    if (!index.isValid() || role != Qt::EditRole || index.row() == 0)
        return false;
    setCell(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags LookupTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QString LookupTableModel::cell(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column > 1)
        return QString();
    return rows_[row][column];
}

void LookupTableModel::setCell(int row, int column, const QString& text)
{
    if (row < 0 || column < 0 || column > 1)
        return;
    // Writing below the last row grows the grid first, so the comparison and the write that follow
    // have a row to work on.
    ensureRowCount(row + 1);
    if (rows_[row][column] == text)
        return;
    rows_[row][column] = text;
    const QModelIndex changed = this->index(row, column);
    emit dataChanged(changed, changed);
}

void LookupTableModel::ensureRowCount(int rows)
{
    const int current = static_cast<int>(rows_.size());
    if (rows <= current)
        return;
    // Qt takes the first and last new row, both inclusive: growing from 301 to 305 rows announces
    // 301 to 304. The resize has to happen between the two calls, or attached views lose step with
    // the rows.
    beginInsertRows(QModelIndex(), current, rows - 1);
    rows_.resize(rows);
    endInsertRows();
}

void LookupTableModel::clearRows()
{
    // Going through setCell tells the views about each cell that really changes, and starting at 1
    // keeps the titles.
    for (int row = 1; row < static_cast<int>(rows_.size()); ++row)
        for (int column = 0; column < 2; ++column)
            setCell(row, column, QString());
}

int LookupTableModel::lastUsedRow() const
{
    // Searching from the bottom passes over blank rows between used ones: with rows 2 and 7 filled
    // the result is 7.
    for (int row = static_cast<int>(rows_.size()) - 1; row >= 1; --row)
        if (!IsBlank(rows_[row][0]) || !IsBlank(rows_[row][1]))
            return row;
    return 0;
}

void LookupTableModel::setValueHeader(const QString& header)
{
    // The title cell in row 0 is not rewritten here. It takes the new header at the next load, so
    // set the header before loading.
    valueHeader_ = header.isEmpty() ? kDefaultValueHeader : header;
}

LookupTableModel& LoadedLookupTable()
{
    std::unique_ptr<LookupTableModel>& instance = TableInstance();
    if (!instance)
        instance = std::make_unique<LookupTableModel>();
    return *instance;
}

bool IsNoTableName(const QString& tableName)
{
    return IsBlank(tableName) || TrimControlChars(tableName).startsWith(QLatin1Char('.'));
}

QString GetLookupTablePath(const QString& tableName, bool inSystemFolder)
{
    if (IsNoTableName(tableName))
        return QString();
    // A table named with a folder keeps its last part; one that is no file of the folder has no path.
    return PathInsideFolder(inSystemFolder ? SysFolder : ArchiveRootFolder, ExtractBaseName(TrimControlChars(tableName)),
                            QStringLiteral(".tab"));
}

void LoadLookupTable(const QString& path, bool upperCaseValues)
{
    LookupTableModel& table = LoadedLookupTable();
    std::vector<LookupTableModel::Row>& rows = table.rows_;

    // Views follow the whole load as one change, also when a read error breaks it off.
    table.beginResetModel();
    // A read error must still end the model reset, or the views would stay in the middle of it. In
    // that case the filter's copy of the rows is not renewed and tableLoaded is not sent.
    try {
        for (LookupTableModel::Row& row : rows)
            row = {};
        rows[0] = {table.valueHeader_, kCommentHeader};
        // The loop below does not run for an empty or missing file, so the last read row then
        // stays 1, a blank row.
        table.lastReadRow_ = 1;
        TableHasComments = false;
        table.twoColumnView_ = false;

        TextFile file;
        if (!file.OpenRead(path))
            file.OpenRead(ChangeExtension(path, QStringLiteral("tad")));
        // A missing table is an empty one, without a message.
        TakeIOResult();
        if (file.isOpen()) {
            for (int r = 1; !file.AtEnd(); ++r) {
                table.lastReadRow_ = r;
                QString value = file.ReadLine();
                if (upperCaseValues)
                    value = TrimUpperCase(value);
                const QString comment = file.ReadLine();
                rows[r] = {value, comment};
                // The comment view is kept only while each value is a number with a comment. "10"
                // with "Roma" keeps it; "A1" with "Roma", or "10" without a comment, switches to
                // both columns.
                if (!value.isEmpty() && (comment.isEmpty() || !IsAllDigits(value)))
                    table.twoColumnView_ = true;
                if (!comment.isEmpty())
                    TableHasComments = true;
                // About 30 spare rows are kept below the last one read, which also guarantees that
                // the next rows[r] exists. With 301 rows nothing happens up to r = 270, and r =
                // 271 grows the grid to 302.
                if (r + 1 > static_cast<int>(rows.size()) - 30)
                    rows.resize(r + 31);
            }
            file.Close();
            TakeIOResult();
        }
    } catch (...) {
        table.endResetModel();
        throw;
    }
    if (!TableHasComments)
        table.twoColumnView_ = true;
    // The filter works from this copy, so later edits in the model do not reach it until the next
    // load.
    table.loadedRows_ = rows;
    table.endResetModel();
    emit table.tableLoaded();
}

bool SaveLookupTable()
{
    const LookupTableModel& table = LoadedLookupTable();
    TextFile file;
    file.OpenRewrite(CurrentTableFile);
    if (!CheckWriteIOResult(QStringLiteral("SaveLookupTable")) || !file.isOpen()) {
        // The edits are still in the table; the user must know they were not kept.
        ShowErrorAround(QStringLiteral("Impossibile salvare la tabella \""), CurrentTableFile, QStringLiteral("\""));
        return false;
    }
    bool written = false;
    for (int row = 1; row < table.rowCount(); ++row) {
        const QString value = table.value(row);
        const QString comment = table.comment(row);
        // Blank rows are left out, so gaps in the grid close up: after saving and loading again, a
        // row can have a lower number.
        if (IsBlank(value) && IsBlank(comment))
            continue;
        file.WriteLine(TrimAndRemoveControlChars(value));
        file.WriteLine(TrimAndRemoveControlChars(comment));
        written = true;
    }
    // The new table is put in place only on closing: a failed close leaves the old file and must not
    // be reported as saved.
    const bool closed = file.Close();
    TakeIOResult();
    if (!closed) {
        ShowErrorAround(QStringLiteral("Impossibile salvare la tabella \""), CurrentTableFile, QStringLiteral("\""));
        return false;
    }
    // The deletion comes after the close, because closing is what puts the new and here empty file
    // in place.
    if (!written)
        DeleteFileIfExists(CurrentTableFile);
    return true;
}

// Values are compared exactly with the trimmed, upper-cased key, so the table must have been
// loaded with upperCaseValues. Several rows with the same value give their comments joined by " /
// ".
void LookupTableComment(const QString& prefix, const QString& key, const QString& suffix, QString& text)
{
    const LookupTableModel& table = LoadedLookupTable();
    const QString wanted = TrimUpperCase(key);
    text.clear();
    bool matched = false;
    for (int row = 1; row <= table.lastReadRow(); ++row) {
        if (table.value(row) != wanted)
            continue;
        matched = true;
        if (!IsBlank(text))
            text += QStringLiteral(" / ");
        text += ShownComment(table.comment(row));
    }
    // Only a key of five or more characters may match the beginning of a longer value, and the
    // first such row wins: "abcde" finds "ABCDEF", while "abcd" finds nothing unless it stands
    // there exactly.
    if (!matched && wanted.size() > 4) {
        for (int row = 1; row <= table.lastReadRow(); ++row) {
            if (table.value(row).startsWith(wanted)) {
                text = table.comment(row);
                break;
            }
        }
    }
    text = TrimControlChars(text);
    // Prefix and suffix are added only around a real comment, so a key without one gives an empty
    // text.
    if (!text.isEmpty())
        text = prefix + text + suffix;
}

}  // namespace zel
