/*
 * Shows the articles selected as under stock in an editable grid, works out how much of each to
 * order and saves the result as article list files, one in all or one per supplier.
 * OpenUnderStockSummary narrows the selection in the article archive, BuildUnderStockGrid copies
 * the selected elements into the grid and ComputeUnderStockOrderQuantities fills the order column.
 * From then on the grid cells are the data: saving, sorting and printing read them back, so what
 * the user types counts. The column positions are kept in layout_, which is chosen at each rebuild
 * and must match the grid as built, even if the check boxes have changed since.
 */
#include "docflow/under_stock_summary.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/commit_first_delegate.h"
#include "core/format_codes.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "core/window_colours.h"
#include "docflow/article_summary.h"
#include "docflow/document_flow.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/under_stock_rule.h"
#include "masterdata/archive_search.h"
#include "masterdata/grid_sort_dialog.h"
#include "printing/column_list.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace zel {

namespace {

constexpr int kWarehouseModule = 12;
constexpr int kPrintSlot = 48;
constexpr int kArticleNumberCode = 30;
constexpr int kFirstExtraColumnField = 73;
// Prefix put on the supplier cells whose rows still wait to be written by SaveUnderStockLists. It
// holds a non-ASCII character, so it is read as UTF-8 and its length taken from the QString: 3
// characters, though 4 bytes.
constexpr char kPendingSupplier[] = "*#§";
// Colours in Windows order, blue in the high byte and red in the low one: 0x0000FF is red,
// 0x800000 navy, and 128 (0x000080) maroon. They need ColourFromWindowsValue before Qt can use
// them.
constexpr int kRed = 0x0000FF;
constexpr int kNavy = 0x800000;
constexpr int kMaroon = 128;

QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// A blank cell counts as 0 and leaves the error flag alone. Callers hand the same flag to a whole
// run of cells and report once at the end, not cell by cell.
double ParseCell(const QString& text, int code, bool& error)
{
    return IsBlank(text) ? 0 : ParseNumberFlag(text.trimmed(), code, error);
}

// Kinds 3 and 4 qualify in both cases, kind 7 only when withOrders is set. With kind 7 the box for
// all quantities can therefore appear while the one for subtracting the incoming quantity stays
// hidden.
bool DocumentKindShowsQuantities(bool withOrders)
{
    const int kind = CurrentDocumentKind;
    return kind == 3 || kind == 4 || (withOrders && kind == 7);
}

// Codes in numeric order: numbers first by value, then the other codes as text.
bool CodeBefore(const QString& a, const QString& b)
{
    double x = 0;
    double y = 0;
    // With codes 10, 9 and A1 the order becomes 9, 10, A1, where plain text order would put 10
    // before 9.
    const bool na = ParseNumber(a, x, 0);
    const bool nb = ParseNumber(b, y, 0);
    if (na != nb)
        return na;
    if (na && x != y)
        return x < y;
    // Reached by two non-numeric codes and also by two numbers of equal value, whose different
    // spellings still get a fixed order.
    return a < b;
}

}  // namespace

// Gives the column positions for the narrow or the wide grid. The narrow one keeps the defaults of
// the structure; the wide one puts three quantity columns at 6 to 8, which moves the order
// quantity to 9 and the supplier to 10. Code using the layout takes a negative position as a
// column that is not there.
UnderStockLayout MakeUnderStockLayout(bool allQuantities)
{
    UnderStockLayout l;
    if (allQuantities) {
        l.Committed = 6;
        l.Incoming = 7;
        l.Available = 8;
        l.ToOrder = 9;
        l.Supplier = 10;
        l.ColumnCount = 11;
    }
    return l;
}

// Builds the window with an empty grid: the caller has to run BuildUnderStockGrid before showing
// it. The signals are connected last, after the stored options are loaded, so the dependent boxes
// are brought up to date here by explicit calls to UpdateControls.
TFormRpSottoSc::TFormRpSottoSc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRpSottoSc"));
    setWindowTitle(QStringLiteral("Riepilogo Articoli Sottoscorta"));
    JvSg = new QTableWidget(0, 0, this);
    JvSg->horizontalHeader()->hide();
    JvSg->verticalHeader()->hide();
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing stays on because the quantities to order may be corrected by hand;
    // SaveUnderStockLists takes them from the cells.
    JvSg->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::DoubleClicked);
    // The look is asked for at each painting and not stored in the items, so it follows the
    // current row and the current layout without touching the cells.
    JvSg->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            const CellLook look = JvSgDrawCell(index.row(), index.column());
            option->displayAlignment = Qt::AlignVCenter | (look.right ? Qt::AlignRight : Qt::AlignLeft);
            option->palette.setColor(QPalette::Text, look.text);
            option->backgroundBrush = look.background;
        },
        [](int) {}, this));
    ApplyGridStyle(JvSg);

    Label1 = new QLabel(this);
    Button1_Agg = MakeButton(QStringLiteral("Ricalcola"), this);
    CheckBox2_TutteQta = new QCheckBox(QStringLiteral("Visualizza tutte le Q.tà"), this);
    CheckBox1_MenoQtaArr = new QCheckBox(QStringLiteral("Sottrai la Q.tà in Arrivo"), this);
    Button_Par = MakeButton(QStringLiteral("Parametri"), this);
    Button_Par->setToolTip(QStringLiteral("Come calcolare la quantità da ordinare"));
    GroupBox2 = new QGroupBox(QStringLiteral(" Copia su file ... "), this);
    CheckBox_DivFor = new QCheckBox(QStringLiteral("suddivisi per Fornitore"), GroupBox2);
    CheckBox_auto = new QCheckBox(QStringLiteral("senza conferma"), GroupBox2);
    Button_CopiaSu = MakeButton(QStringLiteral("Copia "), GroupBox2);
    Button_CopiaSu->setToolTip(QStringLiteral("Copia su file gli articoli da ordinare per poterli richiamare da "
                                              "qualsiasi documento"));
    GroupBox_ord = new QGroupBox(QStringLiteral(" Ordina Riepilogo "), this);
    Button_Ordina = MakeButton(QStringLiteral("Ordina"), GroupBox_ord);
    Button_trov = MakeButton(QStringLiteral("Trova"), this);
    Button_succ = MakeButton(QStringLiteral("Successivo"), this);
    // Stays off until a first search has found something to continue from.
    Button_succ->setEnabled(false);
    BitBtn2 = MakeButton(QStringLiteral("Stampa"), this);
    BitBtn1 = MakeButton(QStringLiteral("Chiudi"), this);

    auto* copy = new QVBoxLayout(GroupBox2);
    copy->addWidget(CheckBox_DivFor);
    copy->addWidget(CheckBox_auto);
    copy->addWidget(Button_CopiaSu);
    auto* order = new QVBoxLayout(GroupBox_ord);
    order->addWidget(Button_Ordina);
    auto* side = new QVBoxLayout;
    side->addWidget(Button1_Agg);
    side->addWidget(CheckBox2_TutteQta);
    side->addWidget(CheckBox1_MenoQtaArr);
    side->addWidget(Button_Par);
    side->addWidget(GroupBox2);
    side->addWidget(GroupBox_ord);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(JvSg, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label1);
    buttons->addStretch(1);
    for (QPushButton* b : {Button_trov, Button_succ, BitBtn2, BitBtn1})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1150, 680);

    // An option applies only while its box is visible.
    UpdateControls();
    const ArticleSummaryOptions o = LoadArticleSummaryOptions();
    CheckBox2_TutteQta->setChecked(!CheckBox2_TutteQta->isHidden() && o.AllQuantities);
    // The box for subtracting the incoming quantity is enabled only by the one just set; without
    // this call the next statement would still find it disabled and drop the stored option.
    UpdateControls();
    CheckBox1_MenoQtaArr->setChecked(!CheckBox1_MenoQtaArr->isHidden() && CheckBox1_MenoQtaArr->isEnabled()
                                     && o.SubtractIncoming);
    CheckBox_DivFor->setChecked(o.SplitBySupplier);
    // The same dependency again: the box for saving without confirmation is shown only once the
    // split by supplier is ticked.
    UpdateControls();
    CheckBox_auto->setChecked(!CheckBox_auto->isHidden() && o.WithoutConfirmation);

    connect(Button1_Agg, &QPushButton::clicked, this, &TFormRpSottoSc::BuildUnderStockGrid);
    connect(Button_Par, &QPushButton::clicked, this, &TFormRpSottoSc::Button_ParClick);
    connect(Button_CopiaSu, &QPushButton::clicked, this, [this] { SaveUnderStockLists(); });
    connect(Button_Ordina, &QPushButton::clicked, this, &TFormRpSottoSc::Button_OrdinaClick);
    connect(Button_trov, &QPushButton::clicked, this, &TFormRpSottoSc::Button_trovClick);
    connect(Button_succ, &QPushButton::clicked, this, &TFormRpSottoSc::Button_succClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormRpSottoSc::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Only these two boxes govern others. Ticking the one for all quantities does not change the
    // grid's columns by itself; that takes the next rebuild.
    for (QCheckBox* box : {CheckBox2_TutteQta, CheckBox_DivFor})
        connect(box, &QCheckBox::toggled, this, &TFormRpSottoSc::UpdateControls);
    // The current row enters into the background of its cells, so both the row left and the row
    // reached have to be painted again.
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this] { JvSg->viewport()->update(); });
}

QString TFormRpSottoSc::cell(int row, int column) const
{
    return GridCellText(JvSg, row, column);
}

// The grid is padded with empty rows, so its row count says nothing about the articles in it. This
// looks upwards for the last row with something between the code and unit columns; 0 means none,
// and loops running from 1 to the result then do nothing.
int TFormRpSottoSc::LastRow() const
{
    for (int r = JvSg->rowCount() - 1; r >= 1; --r)
        if (!IsStringGridRowEmpty(JvSg, r, kUsCode, kUsUnit))
            return r;
    return 0;
}

// Shows, enables and clears the option boxes according to the document kind, the archive's fields
// and each other. A box that becomes unavailable is also unticked, so no later step acts on an
// option the user cannot see or change.
void TFormRpSottoSc::UpdateControls()
{
    const bool quantities = CommittedIncomingQuantitiesOn;
    CheckBox2_TutteQta->setVisible(quantities && DocumentKindShowsQuantities(true)
                                   && ArticleArchiveHasField(FieldRole::ArticleIncomingQuantity)
                                   && ArticleArchiveHasField(FieldRole::ArticleCommittedQuantity));
    CheckBox1_MenoQtaArr->setVisible(quantities && DocumentKindShowsQuantities(false)
                                     && ArticleArchiveHasField(FieldRole::ArticleIncomingQuantity));
    // Tested with isHidden, not isVisible: isVisible is false for every child until the window
    // itself is shown, and this already runs in the constructor.
    const bool all = !CheckBox2_TutteQta->isHidden() && CheckBox2_TutteQta->isChecked();
    CheckBox1_MenoQtaArr->setEnabled(all);
    if (!all)
        CheckBox1_MenoQtaArr->setChecked(false);
    CheckBox_auto->setVisible(CheckBox_DivFor->isChecked());
    if (!CheckBox_DivFor->isChecked())
        CheckBox_auto->setChecked(false);
}

// A hidden box leaves its stored option as it was, so opening the window for a document kind
// without that option does not erase it. A box that is visible but disabled is stored, as
// unticked.
void TFormRpSottoSc::StoreOptions() const
{
    using L = ArticleSummaryOptionLines;
    const auto store = [](const QCheckBox* box, int line) {
        if (!box->isHidden())
            PersonalisationFlag(line) = box->isChecked();
    };
    store(CheckBox1_MenoQtaArr, L::SubtractIncoming);
    store(CheckBox2_TutteQta, L::AllQuantities);
    store(CheckBox_DivFor, L::SplitBySupplier);
    store(CheckBox_auto, L::WithoutConfirmation);
}

// Rebuilds the grid from the articles selected in the archive. Everything typed into the cells is
// lost and the order quantities are worked out anew.
void TFormRpSottoSc::BuildUnderStockGrid()
{
    RecArchivio* articles = ArticlesArchive.get();
    // Fixed before any cell is written, since titles, values and the later calculation all take
    // their columns from it.
    layout_ = MakeUnderStockLayout(!CheckBox2_TutteQta->isHidden() && CheckBox2_TutteQta->isChecked());
    const int n = articles ? CountSelectedElements(articles->PE()) : 0;
    Label1->setText(QStringLiteral("N. ") + FormatNumber(1, true, n) + QStringLiteral(" Art. sottoscorta"));
    JvSg->setUpdatesEnabled(false);
    JvSg->clearContents();
    JvSg->setColumnCount(layout_.ColumnCount);
    // One row more than the articles, for the titles in row 0, and never fewer than 100: 20
    // articles give 100 rows, 150 give 151.
    JvSg->setRowCount(std::max(n + 1, 100));
    const UnderStockLayout& l = layout_;
    const std::vector<std::pair<int, const char*>> titles = {
        {kUsNumber, "N."},        {kUsCode, "Cod.Art."},      {kUsDescription, "Descrizione"},
        {kUsUnit, "U.M."},        {kUsMinimumStock, "Sc. Min"}, {kUsStock, "in Magaz."},
        {l.Committed, "Impegnata"}, {l.Incoming, "in Arrivo"}, {l.Available, "Disponibile"},
        {l.ToOrder, "da Ordinare"}, {l.Supplier, "Fornitore"}};
    // Columns missing from the narrow layout have a negative position and get no title.
    for (const auto& [column, title] : titles)
        if (column >= 0)
            SetGridCellText(JvSg, 0, column, QString::fromUtf8(title));
    SetGridFixedCells(JvSg, 1, 1);
    UpdateControls();

    // The rows in list order, then sorted by code.
    std::vector<QStringList> rows;
    if (articles) {
        for (const ELEM* e = articles->PE(); e; e = e->Psucc) {
            if (!e->ValidoSel)
                continue;
            QStringList row = QStringList(QList<QString>(l.ColumnCount));
            const auto value = [&](int role) { return GetElementPredefinedValueTrim(articles, e, role); };
            row[kUsCode] = value(FieldRole::ArticleCode);
            row[kUsDescription] = value(FieldRole::ArticleDescription);
            row[kUsUnit] = value(FieldRole::ArticleUnit);
            row[kUsMinimumStock] = value(FieldRole::ArticleMinimumStock);
            row[kUsStock] = value(FieldRole::ArticleCurrentQuantity);
            // The three quantity columns exist together or not at all, so testing one of them is
            // enough.
            if (l.Committed >= 0) {
                row[l.Committed] = value(FieldRole::ArticleCommittedQuantity);
                row[l.Incoming] = value(FieldRole::ArticleIncomingQuantity);
                row[l.Available] = value(FieldRole::ArticleAvailableQuantity);
            }
            row[l.Supplier] = value(FieldRole::ArticleSuppliers);
            rows.push_back(std::move(row));
        }
    }
    // The sort is stable: rows whose codes compare equal keep the order of the archive list.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QStringList& a, const QStringList& b) { return CodeBefore(a[kUsCode], b[kUsCode]); });
    if (int(rows.size()) + 1 > JvSg->rowCount())
        JvSg->setRowCount(int(rows.size()) + 10);
    for (int i = 0; i < int(rows.size()); ++i) {
        // Numbered after sorting, so the numbers run down the grid as shown.
        rows[size_t(i)][kUsNumber] = QString::number(i + 1);
        for (int c = 0; c < l.ColumnCount; ++c)
            SetGridCellText(JvSg, i + 1, c, rows[size_t(i)][c]);
    }
    // The titles and the row numbers are not typed over.
    for (int r = 0; r < JvSg->rowCount(); ++r)
        for (int c = 0; c < l.ColumnCount; ++c)
            if (r == 0 || c == kUsNumber) {
                QTableWidgetItem* item = JvSg->item(r, c);
                // A cell without an item is editable in a QTableWidget, so an item must exist
                // before its flag can be taken away.
                if (!item) {
                    item = new QTableWidgetItem;
                    JvSg->setItem(r, c, item);
                }
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
    JvSg->setUpdatesEnabled(true);
    JvSg->setCurrentCell(1, kUsCode);
    // Has to follow the filling, as it finds its rows and starting values in the cells; the
    // columns are fitted afterwards so that the computed quantities count in the widths.
    ComputeUnderStockOrderQuantities();
    fitColumns();
}

// Fills the order column row by row: a starting quantity chosen by the rule, times the factor,
// less the stock or the available quantity, less the incoming one, each step only if asked for.
// With a minimum stock of 10 as start, factor 2, 5 in stock and 3 incoming, the result is 10 * 2 -
// 5 - 3 = 12.
void TFormRpSottoSc::ComputeUnderStockOrderQuantities()
{
    const UnderStockRule rule = CurrentUnderStockRule();
    const UnderStockLayout& l = layout_;
    const RecArchivio* articles = ArticlesArchive.get();
    const bool quantities = CommittedIncomingQuantitiesOn;
    const bool allShown = !CheckBox2_TutteQta->isHidden() && CheckBox2_TutteQta->isChecked();
    // Both the box and the layout are checked, because the box may have been ticked after the last
    // rebuild, when the grid has no such column yet. The stock column is then subtracted instead.
    const bool available = quantities && ArticleArchiveHasField(FieldRole::ArticleAvailableQuantity) && allShown
                           && l.Available >= 0;
    const bool incoming = quantities && ArticleArchiveHasField(FieldRole::ArticleIncomingQuantity)
                          && CheckBox1_MenoQtaArr->isChecked() && l.Incoming >= 0;
    bool error = false;
    const int last = LastRow();
    for (int r = 1; r <= last; ++r) {
        double q = 0;
        switch (rule.rule) {
        case 1: q = rule.value; break;
        case 2: q = ParseCell(cell(r, kUsMinimumStock), QuantityFormatCode, error); break;
        case 3:
            // The field number must lie within the archive's fields. If it does not, or the
            // article is not found, the starting quantity stays 0.
            if (articles && rule.field >= 1 && rule.field <= articles->Arita) {
                if (const ELEM* article = FindArticle(cell(r, kUsCode), 1))
                    q = ParseCell(GetElementFieldValue(articles, article, rule.field), QuantityFormatCode, error);
            }
            break;
        // Starts from what the order cell already holds; just after a rebuild that cell is empty
        // and counts as 0.
        default: q = ParseCell(cell(r, l.ToOrder), QuantityFormatCode, error); break;
        }
        if (rule.multiply)
            q *= rule.factor;
        if (rule.subtract)
            q -= ParseCell(cell(r, available ? l.Available : kUsStock), QuantityFormatCode, error);
        if (incoming)
            q -= ParseCell(cell(r, l.Incoming), QuantityFormatCode, error);
        SetGridCellText(JvSg, r, l.ToOrder, RoundAndFormatNumber(q, QuantityFormatCode, true));
    }
    ReportNumericError(error, QString());
}

// Turns the grid rows into document detail rows and writes them to list files, returning how many
// were written. Without the split one pass takes all rows; with it each pass takes the rows of one
// supplier until none is left.
int TFormRpSottoSc::SaveUnderStockLists()
{
    const UnderStockLayout& l = layout_;
    const int last = LastRow();
    const bool split = CheckBox_DivFor->isChecked();
    const bool automatic = !CheckBox_auto->isHidden() && CheckBox_auto->isChecked();
    const QString marker = QString::fromUtf8(kPendingSupplier);
    RecArchivio* articles = ArticlesArchive.get();
    // Looking an article up by its code selects it alone: the window keeps its own selection.
    std::vector<ELEM*> selected;
    if (articles)
        for (ELEM* e = articles->PE(); e; e = e->Psucc)
            if (e->ValidoSel)
                selected.push_back(e);
    // The lists are built in the global rows of the current document, so its state is put aside
    // here and must be restored on every way out; there is no return in between.
    RecDocContext context;
    SaveDocumentContext(context);

    // Every row starts as pending. The mark is kept in the cell itself and comes off when the row
    // is taken, which leaves the supplier text as it was.
    if (split)
        for (int r = 1; r <= last; ++r)
            SetGridCellText(JvSg, r, l.Supplier, marker + cell(r, l.Supplier));
    int count = 0;
    bool error = false;
    // With suppliers A, B, a in three rows, the first pass takes rows 1 and 3, the second row 2,
    // and the third finds nothing marked and ends the loop.
    for (;;) {
        FreeDetailRows();
        QString held;
        bool any = false;
        for (int r = 1; r <= last; ++r) {
            if (split) {
                const QString supplier = cell(r, l.Supplier);
                if (!supplier.startsWith(marker))
                    continue;
                if (any && supplier.trimmed().toUpper() != held.trimmed().toUpper())
                    continue;
                // The first pending row decides the supplier of this pass. The name is held with
                // its mark, as the other cells still carry theirs when compared; the mark is cut
                // off for the file name.
                if (!any)
                    held = supplier;
                // Must come before the test for a zero quantity: a row skipped with its mark still
                // on would be picked again in every pass and the loop would never end.
                SetGridCellText(JvSg, r, l.Supplier, supplier.mid(marker.size()));
            }
            // Set for rows of zero quantity too, so a supplier with nothing to order produces no
            // file but does not stop the passes for those after it.
            any = true;
            const double quantity = ParseCell(cell(r, l.ToOrder), QuantityFormatCode, error);
            if (IsZero(quantity))
                continue;
            ARTC row;
            InitDetailRow(row);
            Rec_DettFatt2v& d = row.REC;
            d.CODART = cell(r, kUsCode);
            d.DSCR = cell(r, kUsDescription);
            d.QTA1 = quantity;
            d.UM3 = cell(r, kUsUnit);
            // VAT, cost and categories are taken from the archive, not the grid. A code that is
            // not found, perhaps typed over in the grid, still gives a row, with the default VAT
            // and no price.
            if (const ELEM* article = articles ? FindArticleByCode(d.CODART) : nullptr) {
                const auto number = [&](int role) {
                    return ParseCell(GetElementPredefinedValueTrim(articles, article, role), kArticleNumberCode, error);
                };
                d.IVA3 = number(FieldRole::ArticleVat);
                d.CstUlt = number(FieldRole::ArticleLastCost);
                // The last cost serves as the price, so a cost of 2.50 and a quantity of 4 give a
                // row amount of 10.
                d.PRZ = d.CstUlt;
                d.CodProd0 = int(RoundToInteger(number(FieldRole::ArticleMerchandiseCategory)));
                d.CodProd1 = int(RoundToInteger(number(FieldRole::ArticleCategoryA)));
                d.CodProd2 = int(RoundToInteger(number(FieldRole::ArticleCategoryB)));
                d.CodProd3 = int(RoundToInteger(number(FieldRole::ArticleCategoryC)));
                // Six consecutive archive fields, 73 to 78, go into the extra columns 0 to 5.
                for (int i = 0; i < 6; ++i)
                    d.ColAgg[size_t(i)] = GetElementPredefinedValueTrim(articles, article, kFirstExtraColumnField + i);
            } else {
                d.IVA3 = DefaultVatPercent;
                d.PRZ = d.CstUlt = 0;
                d.CodProd0 = d.CodProd1 = d.CodProd2 = d.CodProd3 = 0;
            }
            row.Importo3 = d.PRZ * d.QTA1;
            AppendDetailRow(std::move(row));
        }
        if (!CurrentDocumentRows.empty()) {
            QString name = QStringLiteral("Merce da ordinare ") + FormatTodayStamp();
            if (split)
                name += QStringLiteral(" a ") + held.mid(marker.size()).trimmed();
            name = CapitaliseWords(KeepFileNameChars(name));
            QString path;
            if (automatic)
                path = BuildFilePathWithExtension(GetExportFolder(), name, QStringLiteral("Laa"));
            else if (PickFileWithDialog(QStringLiteral("Salvare su:"), QString(), name, false, true, QString(), QString(),
                                        QStringLiteral("Lista Articoli|*.Laa"), QStringLiteral("Laa"),
                                        GetExportFolder()))
                path = ChosenFilePath;
            // The path is empty when the user cancelled the dialog. Only this list is then
            // dropped; the loop goes on with the next supplier.
            if (!path.isEmpty()) {
                if (SaveRowsToFile(path, false))
                    ++count;
                else
                    ShowError(QStringLiteral("Errore nella scrittura del file: ") + path);
            }
        }
        FreeDetailRows();
        // The split ends on a pass that found no pending row, not on one that wrote no file.
        if (!split || !any)
            break;
    }
    RestoreDocumentContext(context);
    if (articles) {
        // Everything is deselected first, since the lookups above have changed the selection; then
        // exactly the elements noted at the start are selected again, which a later rebuild relies
        // on.
        for (ELEM* e = articles->PE(); e; e = e->Psucc)
            e->ValidoSel = false;
        for (ELEM* e : selected)
            e->ValidoSel = true;
    }
    if (count == 0)
        ShowInfo(QStringLiteral("Non vi sono ") + GetArticleNamePlural() + QStringLiteral(" da ordinare"));
    else if (automatic)
        ShowInfoRaw(count == 1 ? QStringLiteral("La lista \"Merce da Ordinare\" è stata creata")
                               : QStringLiteral("Sono state create ") + QString::number(count)
                                     + QStringLiteral(" liste della \"Merce da Ordinare\""));
    ReportNumericError(error, QString());
    return count;
}

// Applies the new rule to the rows as they stand, without a rebuild, so their present order and
// the other cells are kept.
void TFormRpSottoSc::Button_ParClick()
{
    if (ShowUnderStockQuantityRule())
        ComputeUnderStockOrderQuantities();
}

// Tells whether a column should be offered for sorting by value; the article code counts as
// numeric. The test for a column of at least 0 keeps a missing current column, -1, from matching a
// quantity column absent from the layout.
bool TFormRpSottoSc::isNumericColumn(int column) const
{
    const UnderStockLayout& l = layout_;
    return column == kUsNumber || column == kUsCode || column == kUsMinimumStock || column == kUsStock
           || column == l.ToOrder || (column >= 0 && (column == l.Committed || column == l.Incoming || column == l.Available));
}

void TFormRpSottoSc::Button_OrdinaClick()
{
    const int last = LastRow();
    if (last < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    // Only the filled rows are sorted; the empty padding below would otherwise mix with them.
    request.LastRow = last;
    // The current column is -1 when no cell is current, in which case the first column is
    // proposed.
    request.PreselectedColumn = std::max(0, JvSg->currentColumn());
    request.NumericMode = isNumericColumn(request.PreselectedColumn) ? 1 : 0;
    SortStringGridDialog(JvSg, request);
    JvSg->viewport()->update();
}

void TFormRpSottoSc::Button_trovClick()
{
    // The search covers the filled rows, or row 1 alone in an empty grid so that the range stays
    // valid. Its result decides whether the search can be continued.
    Button_succ->setEnabled(FindPhraseInJvGrid(true, JvSg, 1, std::max(1, LastRow())));
}

void TFormRpSottoSc::Button_succClick()
{
    Button_succ->setEnabled(FindPhraseInJvGrid(false, JvSg, 1, std::max(1, LastRow())));
}

void TFormRpSottoSc::BitBtn2Click()
{
    GridLeftAlignedColumns left;
    // Text columns are printed left aligned, as on screen. The supplier's position comes from the
    // layout because it differs between the narrow and the wide grid.
    for (int c : {int(kUsCode), int(kUsDescription), int(kUsUnit), layout_.Supplier})
        left.set(size_t(c));
    CopyGridToPreviewGrid(JvSg);
    PreviewGridForPrint(JvSg, kPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), printMask_, left, 0,
                        std::max(1, LastRow()), 0, layout_.ColumnCount - 1);
}

// Works out the colours and alignment of one cell. It runs for each cell painted, so it should
// stay cheap and change nothing.
TFormRpSottoSc::CellLook TFormRpSottoSc::JvSgDrawCell(int row, int column) const
{
    const UnderStockLayout& l = layout_;
    CellLook look;
    int text = 0;
    if (column == kUsCode || column == l.ToOrder)
        text = kRed;
    else if (column == kUsMinimumStock)
        text = kNavy;
    else if (column == kUsDescription)
        text = kMaroon;
    // The common colour comes first and the special columns only shift its brightness, so whatever
    // marks the current row still shows through in them.
    int ground = CommonGridCellColour(row, column, JvSg->currentRow(), -1, -1);
    if (column >= 0 && (column == l.Committed || column == l.Incoming || column == l.Available))
        ground = ShiftColourBrightness(ground, -6);
    else if (column == l.ToOrder)
        ground = ShiftColourBrightness(ground, 12);
    look.text = ColourFromWindowsValue(text);
    look.background = ColourFromWindowsValue(ground);
    look.right = column == kUsMinimumStock || column == kUsStock || column == l.ToOrder
                 || (column >= 0 && (column == l.Committed || column == l.Incoming || column == l.Available));
    return look;
}

void TFormRpSottoSc::fitColumns()
{
    AutoSizeGridColumnsDefault(JvSg, 0, layout_.ColumnCount - 1, 0, std::max(1, LastRow()), -1, false);
}

// Closing the window by accept, reject or the title bar ends here, so the options are stored
// whichever way the user leaves.
void TFormRpSottoSc::done(int result)
{
    StoreOptions();
    QDialog::done(result);
}

void TFormRpSottoSc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize arriving before the window is shown is ignored; BuildUnderStockGrid has already
    // fitted the columns by then.
    if (isVisible())
        fitColumns();
}

// Runs the whole command, each step ending it quietly if it fails or the user gives up: load the
// archive, check the rights on both the article and the warehouse module, let the user search for
// articles, keep those under stock, show the window.
void OpenUnderStockSummary()
{
    if (!EnsureArchivesLoaded(AArticoli78))
        return;
    // Fetched only after the loading above, which may be what creates the archive.
    RecArchivio* articles = ArticlesArchive.get();
    if (!articles || !CheckModuleAccess(ModuleForArchiveKind(AArticoli78), true, true)
        || !CheckModuleAccess(kWarehouseModule, true, true))
        return;
    if (!SearchArchiveElements(
            articles, GetArticleNamePlural() + QStringLiteral(" di cui controllare il sottoscorta"), false, true, false,
            false, false, false)
        || CountSelectedElements(articles->PE()) == 0)
        return;
    // Works on the selection left by the search, and the grid is then built from the elements
    // still selected.
    if (!SelectUnderStockArticles(articles, true))
        return;
    TFormRpSottoSc form;
    form.BuildUnderStockGrid();
    // Taken away before the modal window opens, as ShowFormModal returns only once the user has
    // closed it.
    HideWaitWindow();
    ShowFormModal(form);
}

}  // namespace zel
