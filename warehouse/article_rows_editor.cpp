/*
 * Carries article rows from the grid to the archive and to a posting: the delegate draws the cells
 * and passes Enter on, helper functions read cells to pick rows or prefill a new article, and the
 * last functions post rows under a record. New articles go through record presets, a list shared
 * with the record editor, so it is cleared before it is filled and again after the editor returns.
 * Postings run through RunRecordedPosting, with the caller supplying the stock and journal work as
 * callbacks. A rerun lends the recorded rows to the global CurrentDocumentRows for the length of
 * the posting.
 */
#include "warehouse/article_rows_editor.h"

#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"
#include "masterdata/record_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <cstddef>
#include <utility>

namespace zel {

ArticleRowGridDelegate::ArticleRowGridDelegate(QTableWidget* grid, Calls calls)
    : QStyledItemDelegate(grid), calls_(std::move(calls))
{
}

// The base class fills the option first, so the colours and alignment set afterwards win. Row 0
// and column 0 are the fixed cells and keep the base look without asking the callbacks.
void ArticleRowGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.row() < 1 || index.column() < 1)
        return;
    int text = 0;
    int background = 0;
    calls_.colours(index.row(), index.column(), text, background);
    option->backgroundBrush = ColourFromWindowsValue(background);
    option->palette.setColor(QPalette::Text, ColourFromWindowsValue(text));
    // The highlighted text gets the same colour as the plain text, so a selected cell keeps the
    // colour the callback chose.
    option->palette.setColor(QPalette::HighlightedText, ColourFromWindowsValue(text));
    option->displayAlignment = (calls_.rightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Receives the events of the open cell editor. Keys it does not take, and Enter while takesEnter
// answers false, go on to Qt's own handling.
bool ArticleRowGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool tab = calls_.takesTab && key == Qt::Key_Tab;
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && (key == Qt::Key_Return || key == Qt::Key_Enter || tab)
            && (!calls_.takesEnter || calls_.takesEnter())) {
            // The order is needed: commitData writes the typed text into the cell, closeEditor
            // ends the editing, and only then does the enter callback run, so it can read the new
            // text from the grid. NoHint keeps the view from opening another editor itself, and
            // returning true keeps Qt from handling the key a second time.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            calls_.enter(tab);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void SetUpArticleRowGrid(QTableWidget* grid, int columns, int rows, ArticleRowGridDelegate::Calls calls,
                         QObject* eventFilter)
{
    grid->setColumnCount(columns);
    grid->setRowCount(rows);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    // A view does not own its delegate; the grid passed as parent is what deletes it.
    grid->setItemDelegate(new ArticleRowGridDelegate(grid, std::move(calls)));
    SetGridFixedCells(grid, 1, 1);
    grid->installEventFilter(eventFilter);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

// With the cursor on the code cell of blank row 5 the result is 4. It steps back one row at most,
// and row 1 stays 1 because only the header lies above it. Without a current cell the result is
// Qt's -1.
int ArticlePanelRow(const QTableWidget* grid, int codeColumn, int descriptionColumn)
{
    int row = grid->currentRow();
    if (row > 1 && grid->currentColumn() == codeColumn && GridCellText(grid, row, codeColumn).trimmed().isEmpty()
        && GridCellText(grid, row, descriptionColumn).trimmed().isEmpty())
        --row;
    return row;
}

// The search runs only with a non-empty description, an archive and a blank code cell; a row that
// already has its code is left alone.
bool SearchArticlesByTypedDescription(const QTableWidget* grid, int row, int codeColumn, int descriptionColumn,
                                      bool partDescriptionSearch, RecArchivio* articles, bool rememberStockFilter)
{
    const QString text = GridCellText(grid, row, descriptionColumn).trimmed();
    if (!partDescriptionSearch || text.isEmpty() || !articles || !GridCellText(grid, row, codeColumn).trimmed().isEmpty())
        return false;
    return SearchArchiveForText(articles, text, false, rememberStockFilter);
}

void MarkArticleGridHeaders(QTableWidget* grid, int copyColumn, int typeUpToColumn, int gridColumns)
{
    SetGridCellText(grid, 0, copyColumn, QStringLiteral("Copia"));
    if (typeUpToColumn < 1 || typeUpToColumn >= gridColumns)
        return;
    const QString header = GridCellText(grid, 0, typeUpToColumn);
    // The test for a leading "*" lets this run again on the same grid without adding a second one.
    if (!header.startsWith(u'*'))
        SetGridCellText(grid, 0, typeUpToColumn, u'*' + header);
}

// Works in two passes, since whether unmarked rows count depends on all the marks. With rows 1, 2
// and 4 used and row 2 marked, markedOnly gives {2}; with no mark at all it gives {1, 2, 4}.
std::vector<int> ArticleRowsToPost(const QTableWidget* grid, int last, int copyColumn, bool markedOnly,
                                   const std::function<bool(int row)>& used)
{
    const auto marked = [&](int row) { return !GridCellText(grid, row, copyColumn).trimmed().isEmpty(); };
    bool anyMarked = false;
    if (markedOnly)
        for (int row = 1; row <= last && !anyMarked; ++row)
            anyMarked = marked(row);
    std::vector<int> rows;
    for (int row = 1; row <= last; ++row)
        if (used(row) && (!anyMarked || marked(row)))
            rows.push_back(row);
    return rows;
}

// Returns false for a refused code and for an editor left without adding anything; in both cases
// the selection and the current article stay as they were here.
bool AddArticleForTypedCode(RecArchivio* articles, const QString& code, bool asCode, bool asBarcode)
{
    // A code for the code field that the field cannot hold is refused by name, never cut onto another's.
    if (!code.isEmpty() && (asCode || (!asBarcode && !IsValidEan(code))) && RefuseArticleCodeTooLong(code))
        return false;
    ClearRecordPresets();
    if (!code.isEmpty()) {
        if (asCode)
            AddRecordPreset(code, FieldRole::ArticleCode);
        if (asBarcode)
            AddRecordPreset(code, FieldRole::ArticleBarcode);
        // With neither flag set, a code that passes IsValidEan is preset as the barcode and
        // anything else as the article code.
        if (!asCode && !asBarcode)
            AddRecordPreset(code, IsValidEan(code) ? int(FieldRole::ArticleBarcode) : int(FieldRole::ArticleCode));
    }
    // The editor call's result is not used here, so an insertion is recognised by comparing the
    // archive before and after: a different last element or a changed count means one was added.
    // The count also covers a last element that has the same address as before.
    const ELEM* lastBefore = articles->Elements.last();
    const std::size_t countBefore = articles->Elements.size();
    // One article only: the editor's insertion in succession is not offered.
    OpenRecordEditorForInsert(articles, true, false, nullptr, false, false);
    ClearRecordPresets();
    ELEM* last = articles->Elements.last();
    if (!last || (last == lastBefore && articles->Elements.size() == countBefore))
        return false;
    // Every other selection is dropped first, so code that walks the selected articles afterwards
    // finds just the new one.
    for (ELEM& element : articles->Elements)
        element.ValidoSel = false;
    last->ValidoSel = true;
    articles->PElemtr = last;
    return true;
}

// The row's own description comes first even when empty. With lines = 3, "Bolt" on row 4, "zinc"
// without a code on row 5 and a code on row 6, the result is {"Bolt", "zinc"}; a blank description
// or the grid's end stops it too.
QStringList ArticleRowDescriptions(const QTableWidget* grid, int row, int codeColumn, int descriptionColumn,
                                   int lines)
{
    QStringList descriptions{GridCellText(grid, row, descriptionColumn).trimmed()};
    for (int next = row + 1; descriptions.size() < lines && next < grid->rowCount(); ++next) {
        if (!GridCellText(grid, next, codeColumn).trimmed().isEmpty())
            break;
        const QString description = GridCellText(grid, next, descriptionColumn).trimmed();
        if (description.isEmpty())
            break;
        descriptions << description;
    }
    return descriptions;
}

void OpenArticleEditorOnRow(RecArchivio* articles, const ArticleRowPresets& presets, bool silent)
{
    ClearRecordPresets();
    AddRecordPreset(presets.code, FieldRole::ArticleCode);
    // The first description goes to the role's own field, the later ones to the same role at
    // offset i, so the list order decides which description line each text lands in.
    for (int i = 0; i < presets.descriptions.size(); ++i) {
        if (i == 0)
            AddRecordPreset(presets.descriptions[0], FieldRole::ArticleDescription);
        else
            AddRecordPresetAt(presets.descriptions[i], FieldRole::ArticleDescription, i);
    }
    AddRecordPreset(presets.discount, presets.discountRole);
    AddRecordPreset(presets.price, presets.priceRole);
    AddRecordPreset(presets.vat, FieldRole::ArticleVat);
    AddRecordPreset(presets.unit, FieldRole::ArticleUnit);
    // The order must match ArticleRowPresets::categories: merchandise, A, B, C.
    const int categoryRoles[4] = {FieldRole::ArticleMerchandiseCategory, FieldRole::ArticleCategoryA,
                                  FieldRole::ArticleCategoryB, FieldRole::ArticleCategoryC};
    for (int i = 0; i < 4; ++i)
        AddRecordPreset(presets.categories[i], categoryRoles[i]);
    if (presets.withCost)
        AddRecordPreset(presets.cost, FieldRole::ArticleLastCost);
    OpenRecordEditorForInsert(articles, true, false, nullptr, silent, false);
    ClearRecordPresets();
}

QString ArticleRoleText(const ELEM* article, int role)
{
    if (!article || !ArticlesArchive)
        return {};
    // A field number below 1 means the archive has no field for the role.
    const int n = GetPredefinedFieldNumber(ArticlesArchive.get(), role);
    return n < 1 ? QString() : GetElementFieldValueTrim(ArticlesArchive.get(), article, n);
}

// DivideOrZero takes the divisor first. Amount 90 for 10 pieces at 10 gives 90 / 100 = 0.9, hence
// a discount of 10. An amount of zero also gives an empty text, not 100.
QString RowDiscountFromAmount(double amount, double quantity, double price, bool blankIfZero)
{
    const double ratio = DivideOrZero(quantity * price, amount);
    if (IsZero(ratio))
        return {};
    return FormatNumber(PercentPlusFormatCode, blankIfZero, (1 - ratio) * 100).trimmed();
}

// discountFactor is the share left to pay, not the percentage: amount 90, quantity 10 and factor
// 0.9 give 90 / 9 = 10.
double RowPriceFromAmount(double amount, double quantity, double discountFactor)
{
    return DivideOrZero(quantity * discountFactor, amount);
}

QString ArticleRoleCaption(const ELEM* article, int role, const QString& separator)
{
    const QString value = ArticleRoleText(article, role);
    if (value.isEmpty() || !ArticlesArchive)
        return {};
    return GetPredefinedFieldName(ArticlesArchive.get(), role) + separator + value;
}

void SetLabelTextColour(QLabel* label, int windowsColour)
{
    // Changes a copy of the label's palette, so its other colours stay as they are.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ColourFromWindowsValue(windowsColour));
    label->setPalette(p);
}

// Entry 7 named "Bolts" reads "7-Bolts"; without a name it reads "7".
QString ArticleCategoryEntryText(int kind, int n)
{
    if (n < 1 || n > 250)
        return {};
    QString name = FormatCategoryEntry(kind, n, 2);
    name = name.trimmed();
    return name.isEmpty() ? QString::number(n) : QString::number(n) + u'-' + name;
}

QString ArticleWarehouseQuantities(const ELEM* article)
{
    RecArchivio* archive = ArticlesArchive.get();
    // The 0 for a null archive makes the next test return before the archive is dereferenced.
    const int stockField = archive ? GetPredefinedFieldNumber(archive, FieldRole::ArticleCurrentQuantity) : 0;
    if (!article || stockField < 1 || archive->DAT.NumMagazzini < 1)
        return {};
    QStringList parts;
    // The warehouse quantities lie in the fields right after the current quantity: with that at
    // field 20 and three warehouses, fields 21 to 23 are read, and "5", blank and "2" give
    // "(5/0/2)". Arita bounds the field number as well.
    for (int i = 1; i <= archive->DAT.NumMagazzini && stockField + i <= archive->Arita; ++i) {
        QString q = GetElementFieldValueTrim(archive, article, stockField + i).remove(u' ');
        parts << (q.isEmpty() ? QStringLiteral("0") : q);
    }
    return u'(' + parts.join(u'/') + u')';
}

QString ArticleCategoryCaption(int kind, const QString& fallback)
{
    QString caption = GetCategoryKindCaption(kind);
    return caption.isEmpty() ? fallback : caption;
}

// The first ticked line without account or amount asks the question, and that answer is the
// result, so the user is asked once at most. Unticked lines may be incomplete.
bool ConfirmJournalFrameAccounts(const TFrameDatPnco* frame)
{
    // "Pagamento" is not examined here.
    for (int line = 0; line < 3; ++line) {
        if (!frame->CheckBox[size_t(line)]->isChecked())
            continue;
        if (frame->ComboBox[size_t(line)]->currentText().trimmed().isEmpty()
            || frame->Edit[size_t(line)]->text().trimmed().isEmpty())
            return AskYesNo(QStringLiteral("Conti Prima Nota non definiti. Continuo"));
    }
    return true;
}

// The qint32 casts fix the stored width of the numbers. Order and types must stay equal to those
// of operator>>, or records already written are misread.
QDataStream& operator<<(QDataStream& out, const PostedRowsPlace& place)
{
    return out << qint32(place.day) << qint32(place.month) << qint32(place.year) << qint32(place.category[0])
               << qint32(place.category[1]) << qint32(place.category[2]) << place.province << place.postalCode
               << place.zone << place.town << place.newParty;
}

QDataStream& operator>>(QDataStream& in, PostedRowsPlace& place)
{
    // The numbers are read into qint32 variables of the stored width and then copied. The copy
    // happens even when the stream fails, so the caller has to look at the stream's status.
    qint32 day = 0, month = 0, year = 0, c0 = 0, c1 = 0, c2 = 0;
    in >> day >> month >> year >> c0 >> c1 >> c2 >> place.province >> place.postalCode >> place.zone >> place.town
        >> place.newParty;
    place.day = day;
    place.month = month;
    place.year = year;
    place.category[0] = c0;
    place.category[1] = c1;
    place.category[2] = c2;
    return in;
}

QString PostedRowsLockKey(const QString& prefix, const QString& reference)
{
    // replace works in place, so it is given a copy of the reference: prefix "S" and "12/A" give
    // "S12-A".
    return prefix + QString(reference).replace(u'/', u'-');
}

PostedRowsOutcome PostRecordedRows(const QString& recordPath, const QString& stockRecordPath,
                                   DocumentPostingRecord& record, const PostedRowsCalls& calls)
{
    PostedRowsOutcome outcome;
    RecordedPostingSteps steps;
    steps.stock = calls.stock;
    steps.journalLines = [] { return std::vector<DocumentPostingRecord::JournalLine>(); };
    // Builds one batch of requests from the lines, lets the caller's callback work on them, then
    // carries the outcome back to the lines. The marking has to come last, as it reads the
    // requests after the callback has run.
    steps.journal = [&calls](std::vector<DocumentPostingRecord::JournalLine*>& lines) {
        std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(lines);
        calls.journal(requests);
        MarkWrittenJournalLines(lines, requests);
    };
    steps.restAfterStock = true;
    // One run for both areas under the one record; an area marked done is looked at again, in case
    // a power cut kept its mark and took back what it wrote.
    const int missing = record.intended & (kPostedStock | kPostedJournal);
    const int done = RunRecordedPosting(recordPath, stockRecordPath, record, missing, steps);
    // An area the record does not intend counts as settled: a journal-only record reports stocked
    // as true. When the stock fails, journalDone keeps its default of true, so callers must look
    // at stocked first.
    outcome.stocked = (missing & kPostedStock) == 0 || (done & kPostedStock) != 0;
    if (outcome.stocked && (missing & kPostedJournal) != 0)
        outcome.journalDone = (done & kPostedJournal) != 0;
    return outcome;
}

PostedRowsOutcome RepostRecordedRows(const QByteArray& rows, const QString& recordPath, const QString& stockRecordPath,
                                     DocumentPostingRecord& record, const PostedRowsCalls& calls)
{
    // The editor's rows are moved out before decoding and moved back after the posting. A return
    // added in between would leave the recorded rows in the global list and lose the editor's own.
    DetailRowList kept = std::move(CurrentDocumentRows);
    DecodeRowsPayload(rows, CurrentDocumentRows);
    const PostedRowsOutcome outcome = PostRecordedRows(recordPath, stockRecordPath, record, calls);
    CurrentDocumentRows = std::move(kept);
    return outcome;
}

}  // namespace zel
