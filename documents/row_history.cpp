/*
 * Reads the saved detail rows of one document into a grid, lets the user filter and print them,
 * and copies the shown rows back into the document's detail grid. ShowDetailRowHistory sets the
 * order: reset the column order, read, set the widths, copy the grid into a hidden one, then open
 * the dialog. A search rebuilds the visible grid from the hidden copy, which therefore must be
 * filled first. Printing and copying back use the visible grid, so the filter limits them too. The
 * two copy buttons only record the action; the rows move after the dialog has closed.
 */
#include "documents/row_history.h"

#include "archive/code_checks.h"
#include "archive/masterdata_hooks.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/document_expense_captions.h"
#include "documents/document_files.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kPrintSlot = 46;
// Kept outside the form, so its value outlasts one opening of the dialog and goes only with a
// state reset.
QString historyPrintMask;
StateResetRegistration resetState([] { historyPrintMask.clear(); });

QString cell(const QTableWidget* grid, int row, int column)
{
    return GridCellText(grid, row, column);
}

// Zero means no category and gives an empty text. Number 12 named "Blue" gives "12-Blue"; with a
// blank name, or a kind or number outside the name table, only "12" is left. The ranges are tested
// before the table is read.
QString categoryText(int kind, int number)
{
    if (number == 0)
        return QString();
    QString name;
    if (kind >= 0 && kind < kCategoryKindCount && number >= 1 && number <= kCategoryNameCount)
        name = CategoryNames[kind][number];
    return IsBlank(name) ? QString::number(number) : QString::number(number) + u'-' + name;
}

int lastUsedRow(const QTableWidget* grid)
{
    return LastUsedStringGridRow(grid, 0, grid->columnCount() - 1);
}

}  // namespace

// The history grid has one leading column more than the detail grid, so a letter in detail column
// 1 stands here in column 2. The position follows the current detail column order, which must not
// change between filling the grid and copying from it.
int HistoryColumnPosition(int letter)
{
    return DetailColumnPosition(letter) + 1;
}

TFormDttSto::TFormDttSto(int documentNumber, bool showCosts)
    : HistoryDocumentNumber(documentNumber), ShowCosts(showCosts)
{
    setObjectName(QStringLiteral("FormDttSto"));
    setWindowTitle(QStringLiteral("Storico dettaglio documento"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* search = new QHBoxLayout;
    Edit_Cerca1 = new QLineEdit;
    Edit_Cerca1->setMaximumWidth(90);
    Edit_Cerca2 = new QLineEdit;
    JvXPButton_Ric = new QPushButton(QStringLiteral("Cerca"));
    JvXPButton_Ric->setToolTip(QStringLiteral("Consente di effettuare la ricerca"));
    JvXPButton1 = new QPushButton(QStringLiteral("Tutti"));
    JvXPButton1->setToolTip(QStringLiteral("Visualizza tutti i dati"));
    search->addWidget(new QLabel(QStringLiteral("Cerca Sessione N.")));
    search->addWidget(Edit_Cerca1);
    search->addWidget(new QLabel(QStringLiteral("Cerca su tutto")));
    search->addWidget(Edit_Cerca2, 1);
    search->addWidget(JvXPButton_Ric);
    search->addWidget(JvXPButton1);
    layout->addLayout(search);
    // One heading row and thirty rows for data; ReadHistory adds more when they run out.
    StringGrid1_Vis = new QTableWidget(31, kColumns);
    StringGrid1_Vis->horizontalHeader()->hide();
    StringGrid1_Vis->verticalHeader()->hide();
    StringGrid1_Vis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(StringGrid1_Vis, 1);
    // The unfiltered copy of the rows. It is in no layout, so the dialog is given as its parent to
    // delete it in the end.
    StringGrid2_Letto = new QTableWidget(0, kColumns, this);
    StringGrid2_Letto->hide();

    Panel1 = new GradientWidget;
    auto* buttons = new QHBoxLayout(Panel1);
    Button_Sost = new QPushButton(QStringLiteral("Sostituisci"));
    Button_Sost->setToolTip(QStringLiteral("Sostituisce le righe presenti in tabella alle righe del dettaglio documento"));
    Button_Agg = new QPushButton(QStringLiteral("Aggiungi"));
    Button_Agg->setToolTip(QStringLiteral("Aggiunge le righe presenti in tabella al dettaglio del documento"));
    BitBtn3 = new QPushButton(QStringLiteral("Stampa"));
    BitBtn2 = new QPushButton(QStringLiteral("Chiudi"));
    // Without this, Enter in a search field could press a button, and Sostituisci and Aggiungi
    // close the dialog with an action set.
    for (QPushButton* b : {JvXPButton_Ric, JvXPButton1, Button_Sost, Button_Agg, BitBtn3, BitBtn2})
        b->setAutoDefault(false);
    buttons->addWidget(Button_Sost);
    buttons->addWidget(Button_Agg);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn2);
    layout->addWidget(Panel1);

    connect(JvXPButton_Ric, &QPushButton::clicked, this, [this] { JvXPButton_RicClick(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    connect(Button_Sost, &QPushButton::clicked, this, [this] { Button_SostClick(); });
    connect(Button_Agg, &QPushButton::clicked, this, [this] { Button_AggClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a row puts its save and row number, such as "3-2", into the session field, where
    // a search must match the whole text.
    connect(StringGrid1_Vis, &QTableWidget::cellClicked, this,
            [this](int row, int) { Edit_Cerca1->setText(cell(StringGrid1_Vis, row, 0)); });
    resize(1000, 520);
}

// Walks through the whole file in its stored order and keeps the records of HistoryDocumentNumber.
// The headings are written before the file is opened, so they are there even without a file. It
// fills only the visible grid; the hidden copy is left to the caller.
void TFormDttSto::ReadHistory()
{
    QTableWidget* g = StringGrid1_Vis;
    g->clearContents();
    g->setRowCount(31);
    HistoryRowCount = 0;
    SetGridCellText(g, 0, 0, QStringLiteral("S-R"));
    SetGridCellText(g, 0, 1, QStringLiteral("del"));
    const char* const fixed[] = {"Codice", "Descrizione", "Q.tà", "Sc %", "Prezzo", "Importo", "IVA", "UM"};
    for (int letter = 1; letter <= 8; ++letter)
        SetGridCellText(g, 0, HistoryColumnPosition(letter), QString::fromUtf8(fixed[letter - 1]));
    // The column shows Ncolli in both cases; only the heading depends on the kind of document.
    SetGridCellText(g, 0, HistoryColumnPosition(9),
                    IsOrderWithDelivered() ? QStringLiteral("Consegnato") : QStringLiteral("N.Colli"));
    // Letter numbers count from A = 1, so 64 + 10 is the character code of J and 64 + 13 that of
    // M.
    for (int letter = 10; letter <= 13; ++letter)
        SetGridCellText(g, 0, HistoryColumnPosition(letter), GetDetailColumnCaption(QChar(64 + letter)));
    SetGridCellText(g, 0, HistoryColumnPosition(14), QStringLiteral("Costo"));
    for (int letter = 15; letter <= 20; ++letter)
        SetGridCellText(g, 0, HistoryColumnPosition(letter), GetDetailColumnCaption(QChar(64 + letter)));
    SetGridCellText(g, 0, kBomColumn, QStringLiteral("D.Base"));

    BinaryFile file;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("DSV"), false))) {
        TakeIOResult();
        // The whole-number division leaves out an incomplete record at the end: a file of two and
        // a half records is read as two.
        const qint64 records = file.Size() / DocumentDetailRecordSize;
        int save = 0;
        int rowInSave = 0;
        // With -1 as the start, a first record with any other date opens save number 1.
        std::int32_t lastDate = -1;
        // The name table for each of CodProd0 to CodProd3, in that order: the first uses kind 6,
        // the others kinds 3 to 5.
        const int categoryKinds[4] = {6, 3, 4, 5};
        for (qint64 i = 0; i < records; ++i) {
            // Reading moves the file on by one record, so it has to happen before records of other
            // documents are skipped.
            const FileRec_DettFatt2v record = DecodeDetailFileRecord(file.Read(DocumentDetailRecordSize));
            if (record.NumDoc != HistoryDocumentNumber)
                continue;
            const Rec_DettFatt2v& r = record.REC_F;
            // Counting up before use keeps row 0 for the headings and makes HistoryRowCount the
            // number of the last filled row.
            const int row = ++HistoryRowCount;
            // Makes room before the row is written: row 31 no longer fits into 31 rows, so the
            // grid grows to 61.
            if (row >= g->rowCount())
                g->setRowCount(g->rowCount() + 30);
            // A new save begins when the date differs from that of the row kept before it. Dates
            // 100, 100, 101 give "1-1", "1-2" and "2-1". Only neighbouring rows are compared, so
            // saves that follow each other with the same date count as one.
            if (record.NREC_SUCC != lastDate) {
                ++save;
                rowInSave = 0;
                lastDate = record.NREC_SUCC;
            }
            ++rowInSave;
            auto put = [&](int letter, const QString& text) { SetGridCellText(g, row, HistoryColumnPosition(letter), text); };
            SetGridCellText(g, row, 0, QString::number(save) + u'-' + QString::number(rowInSave));
            SetGridCellText(g, row, 1, DateKey35ToDateText(record.NREC_SUCC));
            put(1, r.CODART);
            put(2, r.DSCR);
            put(3, FormatNumber(QuantityFormatCode, true, r.QTA1));
            QString discount;
            // The arguments are not in the order of the discounts: the second and third come
            // first, then the text that receives the result, and the first discount last.
            FormatDiscountText(r.SC2, r.SC_3, discount, r.SC1);
            put(4, discount);
            put(5, FormatNumber(GetPriceFormatCode(), true, r.PRZ));
            // Free goods show no amount. Otherwise quantity 10 at price 2 with a discount factor
            // of 0.9 gives 18.
            put(6, IsFreeGoodsRow(r.DSCR) ? QString()
                                          : FormatNumber(GetAmountFormatCode(), true,
                                                         r.QTA1 * r.PRZ * GetDiscountFactor(r.SC1, r.SC2, r.SC_3)));
            put(7, FormatNumber(PercentPlusFormatCode, true, r.IVA3));
            put(8, r.UM3);
            put(9, FormatNumber(GetPackagesDecimalsForKind(), true, r.Ncolli));
            const int categories[4] = {r.CodProd0, r.CodProd1, r.CodProd2, r.CodProd3};
            for (int k = 0; k < 4; ++k)
                put(10 + k, categoryText(categoryKinds[k], categories[k]));
            const QString cost = FormatNumber(PurchaseCostFormatCode, true, r.CstUlt);
            // When costs are not to be shown, the cell holds the scrambled text. Copying rows back
            // moves the cell text as it is, so the detail grid then receives the scrambled form
            // too.
            put(14, ShowCosts ? cost : ScrambleUserFileLine(cost));
            for (int c = 0; c < 6; ++c)
                put(15 + c, r.ColAgg[c]);
            // Zero stands for no link to a bill of materials and must stay an empty cell, not
            // become a code.
            SetGridCellText(g, row, kBomColumn, r.nRecDbase == 0 ? QString() : MakeCheckedCodeFromNumber(r.nRecDbase));
        }
        file.Close();
    }
    TakeIOResult();
}

// With fewer than two rows read, the columns share the visible width by fixed parts; otherwise
// they are fitted to the grid's contents. The test uses the number of rows read, so a filter that
// leaves one row does not change the method.
void TFormDttSto::SetColumnWidths()
{
    QTableWidget* g = StringGrid1_Vis;
    if (HistoryRowCount < 2) {
        BeginGridColumnWidths(g->viewport()->width());
        SetGridColumnWidth(g, 0, TakeGridColumnWidth(0.06));
        SetGridColumnWidth(g, 1, TakeGridColumnWidth(0.09));
        SetGridColumnWidth(g, HistoryColumnPosition(1), TakeGridColumnWidth(0.14));
        SetGridColumnWidth(g, HistoryColumnPosition(3), TakeGridColumnWidth(0.06));
        SetGridColumnWidth(g, HistoryColumnPosition(4), TakeGridColumnWidth(0.05));
        SetGridColumnWidth(g, HistoryColumnPosition(5), TakeGridColumnWidth(0.08));
        SetGridColumnWidth(g, HistoryColumnPosition(6), TakeGridColumnWidth(0.09));
        // The description comes last because it takes what the others leave. Their parts add up to
        // 0.57, so about 43 % of the width remains. The lower limit of 1 keeps the column from
        // disappearing.
        SetGridColumnWidth(g, HistoryColumnPosition(2), std::max(1, GetRemainingGridColumnWidth()));
    } else {
        AutoSizeGridColumnsDefault(g, 0, kColumns - 1, 0, g->rowCount() - 1, -1, false);
    }
}

// Rebuilds the visible grid from the hidden one. A row must pass both tests, and an empty search
// text passes everything. The session must match the whole cell, so "3" does not find "3-1", while
// the other text may stand anywhere in any column. Both texts must arrive in capitals, because the
// cells are compared in capitals.
void TFormDttSto::showFiltered(const QString& session, const QString& anything)
{
    QTableWidget* g = StringGrid1_Vis;
    for (int r = 1; r < g->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c)
            SetGridCellText(g, r, c, QString());
    // Sized for all rows and not for the matches, so blank rows may follow the last match. The
    // minimum of 2 keeps one row below the headings even when nothing was read.
    g->setRowCount(std::max(StringGrid2_Letto->rowCount(), 2));
    int target = 1;
    for (int r = 1; r < StringGrid2_Letto->rowCount(); ++r) {
        if (!session.isEmpty() && cell(StringGrid2_Letto, r, 0).trimmed().toUpper() != session)
            continue;
        if (!anything.isEmpty()) {
            bool found = false;
            for (int c = 0; c < kColumns && !found; ++c)
                found = cell(StringGrid2_Letto, r, c).toUpper().contains(anything);
            if (!found)
                continue;
        }
        // The target row is never ahead of the source row, so the row count set above is enough
        // for every match.
        for (int c = 0; c < kColumns; ++c)
            SetGridCellText(g, target, c, cell(StringGrid2_Letto, r, c));
        ++target;
    }
}

void TFormDttSto::JvXPButton_RicClick()
{
    showFiltered(Edit_Cerca1->text().trimmed().toUpper(), Edit_Cerca2->text().trimmed().toUpper());
}

void TFormDttSto::JvXPButton1Click()
{
    showFiltered(QString(), QString());
}

void TFormDttSto::Button_SostClick()
{
    HistoryAction = 1;
    accept();
}

void TFormDttSto::Button_AggClick()
{
    HistoryAction = 2;
    accept();
}

void TFormDttSto::BitBtn3Click()
{
    // Prints from the heading row down to the last used row, which leaves out the blank rows at
    // the end of the grid.
    PreviewGridForPrint(StringGrid1_Vis, kPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(),
                        historyPrintMask, GridLeftAlignedColumns(), 0, lastUsedRow(StringGrid1_Vis), 0, kColumns - 1);
}

void TFormDttSto::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Panel1);
    QDialog::showEvent(event);
}

void TFormDttSto::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The fixed parts are shares of the visible width, so they have to be worked out again
    // whenever the size changes.
    SetColumnWidths();
}

void CopyHistoryRowsToDetailGrid(const QTableWidget* history, QTableWidget* detail, int action)
{
    int start = 1;
    if (action == 1) {
        // Clears every row before the copy, since the history may have fewer rows than the detail.
        // The heading row and column 0 keep their contents.
        for (int r = 1; r < detail->rowCount(); ++r)
            for (int c = 1; c < detail->columnCount(); ++c)
                SetGridCellText(detail, r, c, QString());
    } else {
        const int code = DetailColumnPosition(1);
        const int description = DetailColumnPosition(2);
        // Looks from the bottom for the last row with a code or a description. If that is row 7,
        // copying starts at row 8; blank rows above it are not filled. With no such row the start
        // stays at 1.
        for (int r = detail->rowCount() - 1; r >= 1; --r) {
            if (!IsBlank(cell(detail, r, code) + cell(detail, r, description))) {
                start = r + 1;
                break;
            }
        }
    }
    const int last = lastUsedRow(history);
    for (int r = 1; r <= last; ++r) {
        // With start 8, history row 1 goes to row 8 and history row 3 to row 10.
        const int target = start + r - 1;
        // Grows well past the target, so that a long history does not resize the grid for each
        // row.
        if (target >= detail->rowCount())
            detail->setRowCount(target + 100);
        // Goes by letter and not by column number, because the same letter stands in different
        // columns of the two grids.
        for (int letter = 1; letter <= kDetailColumnCount; ++letter)
            SetGridCellText(detail, target, DetailColumnPosition(letter), cell(history, r, HistoryColumnPosition(letter)));
        // Two different constants: the first is the detail grid's own column, the second the one
        // of the history form.
        SetGridCellText(detail, target, kBomColumn, cell(history, r, TFormDttSto::kBomColumn));
    }
}

bool ShowDetailRowHistory(QTableWidget* detailGrid, int documentNumber, bool showCosts)
{
    // Has to come before the form is filled, since the headings, the rows and the later copy all
    // find their columns through the detail column order.
    ResetDetailColumnOrder();
    TFormDttSto form(documentNumber, showCosts);
    form.ReadHistory();
    form.SetColumnWidths();
    // The copy takes in the heading row as well, so row numbers are the same in both grids.
    form.StringGrid2_Letto->setRowCount(form.StringGrid1_Vis->rowCount());
    for (int r = 0; r < form.StringGrid1_Vis->rowCount(); ++r)
        for (int c = 0; c < TFormDttSto::kColumns; ++c)
            SetGridCellText(form.StringGrid2_Letto, r, c, cell(form.StringGrid1_Vis, r, c));
    ShowFormModal(form);
    if (form.HistoryAction == 0)
        return false;
    // Takes the visible grid, so after a search only the matching rows are copied.
    CopyHistoryRowsToDetailGrid(form.StringGrid1_Vis, detailGrid, form.HistoryAction);
    return true;
}

}  // namespace zel
