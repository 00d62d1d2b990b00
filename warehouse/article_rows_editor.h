#pragma once

// The editor of article rows posted under a record, as the counter sale and the goods loading both
// have it: the grid's drawing and Enter, the header marks, the rows taken for a posting, an unknown
// code turned into a new article, the article's fields on the side panel, the posting of the rows'
// stock and journal under the record and its rerun, and the request's place fields as the record
// stores them.

#include "core/warehouse_hooks.h"
#include "documents/document_posting_record.h"

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QDataStream;
class QLabel;
class QTableWidget;

namespace zel {

struct ELEM;
struct RecArchivio;
struct JournalRegistrationRequest;
class TFrameDatPnco;

// Draws each data cell with the editor's colours and alignment, and hands Enter (and Tab where the
// editor takes it) typed in a cell editor to the editor once the typed text is in the cell.
class ArticleRowGridDelegate : public QStyledItemDelegate {
public:
    struct Calls {
        // The text and background colours of a data cell, as Windows colour values.
        std::function<void(int row, int column, int& text, int& background)> colours;
        std::function<bool(int column)> rightAligned;
        // Whether Enter goes to the editor now; unset: always.
        std::function<bool()> takesEnter;
        bool takesTab = false;
        std::function<void(bool tab)> enter;
    };
    ArticleRowGridDelegate(QTableWidget* grid, Calls calls);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    Calls calls_;
};

// The editor's grid: its size, no headers of Qt's own, one cell selected at a time, typing or F2
// to edit (a double click searches before it edits), row and column 0 fixed, the delegate, the
// form's filter on its events and the context menu left to the form.
void SetUpArticleRowGrid(QTableWidget* grid, int columns, int rows, ArticleRowGridDelegate::Calls calls,
                         QObject* eventFilter);

// The row the side panel shows: the one above when the cursor stands on the code of a blank row.
int ArticlePanelRow(const QTableWidget* grid, int codeColumn, int descriptionColumn);

// A description typed in a row without a code, with search by part of the description on: true when
// the search (by name, the stock filter remembered when asked) chose articles to place from the row.
bool SearchArticlesByTypedDescription(const QTableWidget* grid, int row, int codeColumn, int descriptionColumn,
                                      bool partDescriptionSearch, RecArchivio* articles, bool rememberStockFilter);

// The header row's "Copia" over the copy column, and the "*" before the caption of the column
// Enter types up to (1 .. gridColumns - 1).
void MarkArticleGridHeaders(QTableWidget* grid, int copyColumn, int typeUpToColumn, int gridColumns);

// The rows 1 .. last a posting takes: the used ones, and only those marked in the copy column when
// asked and any is marked.
std::vector<int> ArticleRowsToPost(const QTableWidget* grid, int last, int copyColumn, bool markedOnly,
                                   const std::function<bool(int row)>& used);

// An unknown code typed: the article editor opens on a new article, the code preset as the article
// code, the barcode or both as asked (by its look when neither). True when an article was added; it
// is then the archive's only selected article and its current one.
bool AddArticleForTypedCode(RecArchivio* articles, const QString& code, bool asCode, bool asBarcode);

// A row's cells as the presets of a new article, which the article editor then opens on.
struct ArticleRowPresets {
    QString code;
    // The row's description, then those of the rows below it without a code.
    QStringList descriptions;
    QString discount;
    int discountRole = 0;
    QString price;
    int priceRole = 0;
    QString vat;
    QString unit;
    // The leading digits of the four category cells (merchandise, A, B, C).
    QString categories[4];
    // The last cost, when the row has one of its own.
    bool withCost = false;
    QString cost;
};
// The descriptions of the row and of the rows below it that have a description and no code, up to
// the archive's description lines; every cell trimmed.
QStringList ArticleRowDescriptions(const QTableWidget* grid, int row, int codeColumn, int descriptionColumn,
                                   int lines);
void OpenArticleEditorOnRow(RecArchivio* articles, const ArticleRowPresets& presets, bool silent);

// The article's field of the role, trimmed; empty without the field or the article.
QString ArticleRoleText(const ELEM* article, int role);

// A row's amount typed back into its discount: (1 - amount / (quantity x price)) x 100; empty when
// that ratio is zero (a zero divisor counts as zero), and a zero discount blank when blankIfZero.
QString RowDiscountFromAmount(double amount, double quantity, double price, bool blankIfZero);
// The same into its price: amount / (quantity x discount factor), 0 for a zero divisor.
double RowPriceFromAmount(double amount, double quantity, double discountFactor);
// The field's name, the separator and its value; empty when the field is missing or blank.
QString ArticleRoleCaption(const ELEM* article, int role, const QString& separator);
void SetLabelTextColour(QLabel* label, int windowsColour);
// "n-name" of entry n of a category kind, the number alone when the entry has no name; empty
// outside 1..250.
QString ArticleCategoryEntryText(int kind, int n);
// The article's quantity in each warehouse, "(q1/q2/...)", "0" for a blank one; empty without
// warehouses.
QString ArticleWarehouseQuantities(const ELEM* article);
// The caption of an article category kind (3..6) as the archive names it; the fallback when it has
// none.
QString ArticleCategoryCaption(int kind, const QString& fallback = QString());

// False when the user stops at "Conti Prima Nota non definiti. Continuo": a line of the journal
// frame is ticked without its account or its amount.
bool ConfirmJournalFrameAccounts(const TFrameDatPnco* frame);

// The date, categories and place of a posting's request, as its record stores them.
struct PostedRowsPlace {
    int day = 0, month = 0, year = 0;
    int category[3] = {0, 0, 0};
    QString province, postalCode, zone, town;
    bool newParty = false;
};
QDataStream& operator<<(QDataStream& out, const PostedRowsPlace& place);
QDataStream& operator>>(QDataStream& in, PostedRowsPlace& place);

// The lock of one posting: the prefix and the reference, "/" turned to "-".
QString PostedRowsLockKey(const QString& prefix, const QString& reference);

struct PostedRowsCalls {
    // The stock posting of the rows, with the request given (its record and plan) filled in.
    std::function<bool(const StockPostingRequest& terms)> stock;
    std::function<void(std::vector<JournalRegistrationRequest>& requests)> journal;
};
struct PostedRowsOutcome {
    bool stocked = false;
    bool journalDone = true;
};
// The areas the record still misses, the stock first and the journal only for goods that were
// stocked.
PostedRowsOutcome PostRecordedRows(const QString& recordPath, const QString& stockRecordPath,
                                   DocumentPostingRecord& record, const PostedRowsCalls& calls);
// The same for a rerun: the recorded rows stand in CurrentDocumentRows for the posting, the
// editor's own are put back after.
PostedRowsOutcome RepostRecordedRows(const QByteArray& rows, const QString& recordPath, const QString& stockRecordPath,
                                     DocumentPostingRecord& record, const PostedRowsCalls& calls);

}  // namespace zel
