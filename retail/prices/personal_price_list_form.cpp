/*
 * Runs the window in which a customer's personal price list is edited, and decides what is stored
 * when it closes. ShowCustomer takes a lock, loads the list, keeps a sorted snapshot of it and
 * fills the grid, then stays in the modal loop. While the user moves between cells,
 * CurrentCellChanged processes the cell just left and refreshes the article panel; committing_
 * keeps the code's own cell moves from starting that again. OkClick reads the grid back and merges
 * it with the list as stored at that moment, using the snapshot to tell what changed meanwhile.
 * One form object can serve several customers in turn.
 */
#include "retail/prices/personal_price_list_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/role_accessors.h"
#include "core/calculator.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "printing/column_list_form.h"
#include "documents/goods/custom_price_lists.h"
#include "masterdata/archive_search.h"
#include "masterdata/element_photos.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/record_editor.h"
#include "retail/grid_column_shares.h"
#include "retail/price_list_chooser.h"
#include "retail/prices/personal_price_list.h"
#include "retail/retail_services.h"
#include "retail/tool_buttons.h"
#include "warehouse/warehouse_forms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace zel {

namespace {

// An item as the list file holds it: two loads of the same list give the same texts.
QString PriceItemKey(const RecCustomPriceItem& item)
{
    // Seventeen significant digits tell any two different doubles apart, so 0.1 becomes
    // 0.10000000000000001. The line breaks keep neighbouring fields from running together into an
    // equal key.
    return item.articleCode + u'\n' + QString::number(item.price, 'g', 17) + u'\n' + QString::number(item.day) + u'/'
           + QString::number(item.month) + u'/' + QString::number(item.year) + u'\n'
           + QString::number(item.discount1, 'g', 17) + u'\n' + QString::number(item.discount2) + u'\n'
           + QString::number(item.discount3);
}

// Sorted, for comparing two loads as sets with repeats.
std::vector<QString> PriceItemKeys(const std::list<RecCustomPriceItem>& items)
{
    // Items without a code are left out here and again in the merge of SaveShownList, so they
    // never count as a change.
    std::vector<QString> keys;
    for (const RecCustomPriceItem& item : items)
        if (!item.articleCode.isEmpty())
            keys.push_back(PriceItemKey(item));
    // std::set_difference in SaveShownList needs both of its ranges sorted.
    std::sort(keys.begin(), keys.end());
    return keys;
}

constexpr int kWarehouseModule = 12;
constexpr int kPrintSlot = 31;
constexpr int kColumnListPersonalKind = 3;
constexpr int kNavy = 0x800000;  // Windows colour values (BGR)
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;
constexpr int kBlack = 0x000000;
// The rows an insertion keeps free below the last article it writes.
constexpr int kInsertionMargin = 50;
// InsertArticles adds rows in steps of this size.
constexpr int kInsertionGrowth = 101;

const QString kSearchCaption = QStringLiteral("Il listino personalizzato del Cliente ...");

bool isRightAligned(int column)
{
    return column == kPersonalPriceColumn || column == kPersonalDiscountColumn;
}

std::vector<ELEM*> selectedElements(RecArchivio* archive)
{
    // These point at the archive's own elements, not at copies, so they are for immediate use.
    // OpenPersonalPriceListForm keeps codes instead across several windows.
    std::vector<ELEM*> chosen;
    for (ELEM& element : archive->Elements)
        if (element.ValidoSel)
            chosen.push_back(&element);
    return chosen;
}

void clearSelection(RecArchivio* archive)
{
    // The marks live in the archive and outlast a search, so they are cleared before each new one;
    // otherwise an earlier choice would be picked up again.
    for (ELEM& element : archive->Elements)
        element.ValidoSel = false;
}

// The customer's "Listino" field as a whole number; 0 when it is none.
int customerPriceList(const RecArchivio* customers, const ELEM* customer)
{
    const QString text = GetElementPredefinedValueTrim(customers, customer, FieldRole::PartyPriceList);
    bool ok = false;
    // An empty text or one such as "2A" does not convert and gives 0, for which
    // PersonalListPriceRole falls back to the first sale price.
    const int list = text.toInt(&ok);
    return ok ? list : 0;
}

}  // namespace

// --- Building -----------------------------------------------------------------------------------------

TFormLiPers::TFormLiPers(RecArchivio* customers, RecArchivio* articles, QWidget* parent)
    : QDialog(parent), customers_(customers), articles_(articles)
{
    setObjectName(QStringLiteral("FormLiPers"));
    setWindowTitle(QStringLiteral("Listini Personali"));
    // The controls come first: BuildMenus hangs the menu bar on the layout that BuildControls
    // creates.
    BuildControls();
    BuildMenus();
    resize(1100, 660);
}

TFormLiPers::~TFormLiPers() = default;

void TFormLiPers::BuildControls()
{
    // Each entry ties a button member to its handler. The members must be set by this call, since
    // the lines after it already use two of them.
    ToolBar1 = MakeTextToolBar<TFormLiPers>(this, {
        {ToolButtonOk, QStringLiteral("   OK   "), QStringLiteral("Salva ed esci"), &TFormLiPers::OkClick},
        {ToolButtonEsci, QStringLiteral("Esci"), QStringLiteral("Esce senza salvare"), &TFormLiPers::EsciClick},
        {ToolButtonStampa, QStringLiteral("Stampa"), QStringLiteral("Stampa"), &TFormLiPers::StampaClick},
        {ToolButtonRicerca, QStringLiteral("Ricerca"), QStringLiteral("Ricerca articoli da inserire"),
         &TFormLiPers::RicercaClick},
        {ToolButtonCopia, QStringLiteral("Copia su"), QStringLiteral("Copia su file"), &TFormLiPers::CopiaSuClick},
        {ToolButtonIncolla, QStringLiteral("Incolla da"), QStringLiteral("Incolla da file"),
         &TFormLiPers::IncollaDaClick},
        {ToolButtonCancella, QStringLiteral("Cancella"), QStringLiteral("Cancella riga"), &TFormLiPers::CancellaClick},
        {ToolButtonAzzera, QStringLiteral("Azzera"), QStringLiteral("Azzera tutte le righe"),
         &TFormLiPers::AzzeraClick},
        {ToolButtonInsRiga, QStringLiteral("Ins.riga"), QStringLiteral("Inserisci riga"), &TFormLiPers::InsRigaClick},
        {ToolButtonTrova, QStringLiteral("Trova"), QStringLiteral("Trova"), &TFormLiPers::TrovaClick},
        {ToolButtonTrovaSucc, QStringLiteral("Trova succ."), QStringLiteral("Trova successivo"),
         &TFormLiPers::TrovaSuccClick},
        {ToolButtonOrdina, QStringLiteral("Ordina Listino"), QStringLiteral("Ordina Listino"),
         &TFormLiPers::OrdinaClick},
        {ToolButtonAnalisi, QStringLiteral("Analisi"), QStringLiteral("Analisi P. Nota"), &TFormLiPers::AnalisiClick},
        {ToolButtonCalcol, QStringLiteral("Calcolatr."), QStringLiteral("Calcolatrice"),
         &TFormLiPers::CalcolatriceClick},
        {ToolButtonFoto, QStringLiteral(" Foto "), QStringLiteral("Foto dell'articolo"), &TFormLiPers::FotoClick}
    });
    // There is nothing to repeat until TrovaClick has found something.
    ToolButtonTrovaSucc->setEnabled(false);
    ToolButtonFoto->setVisible(articles_ && articles_->DAT.GestFotoOk);

    // Row 0 of the table carries the titles and column 0 the row numbers, which is why the table's
    // own headers are hidden and one row and one column are fixed.
    StringGrid1 = new QTableWidget(kPersonalSpareRows, kPersonalColumnCount, this);
    edited_ = RememberedCell(StringGrid1);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    SetGridFixedCells(StringGrid1, 1, 1);
    // Colours and alignment of the cells.
    StringGrid1->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            if (isRightAligned(index.column()))
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            if (index.column() == kPersonalNumberColumn)
                return;
            // One colour for each column, in the order of PersonalListColumn. A new column needs
            // an entry here, or the index runs past the end.
            static const int colours[] = {kBlack, kNavy, kNavy, kMaroon, kRed, kBlack};
            option->palette.setColor(QPalette::Text, ColourFromWindowsValue(colours[index.column()]));
            option->backgroundBrush = CellBackground(index.row(), index.column());
            // The background says which cell is current or found; the selection would cover it.
            option->state &= ~QStyle::State_Selected;
        },
        [this](int key) { GridKeyEnter(key); }, this));
    StringGrid1->installEventFilter(this);
    ApplyGridStyle(StringGrid1);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { CurrentCellChanged(); });
    // A click on the cell that is already current changes no current cell, so it needs its own
    // connection to get the cell processed.
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { CurrentCellChanged(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFormLiPers::GridDoubleClick);

    PanelInfo = new QWidget(this);
    auto* info = new QGridLayout(PanelInfo);
    // The labels start out as children of the window; adding them to the panel's layout makes them
    // children of PanelInfo. RefreshPanel counts on that when it measures with
    // LabelFornitori->x().
    auto value = [this] {
        auto* l = new QLabel(this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    int line = 0;
    // Adds one caption and value line and moves line on, so the order of the calls below is the
    // order on the panel. Only the costs pass a third label, for their date.
    auto row = [&](const QString& caption, QLabel* shown, QLabel* beside = nullptr) {
        info->addWidget(new QLabel(caption, PanelInfo), line, 0);
        info->addWidget(shown, line, 1);
        if (beside)
            info->addWidget(beside, line, 2);
        ++line;
    };
    for (int i = 0; i < 5; ++i) {
        LabelPrezzo[size_t(i)] = value();
        row(QStringLiteral("Prezzo %1").arg(i + 1), LabelPrezzo[size_t(i)]);
    }
    LabelMedio = value();
    row(QStringLiteral("Medio"), LabelMedio);
    const QString costs[] = {QStringLiteral("C. Ultimo"), QStringLiteral("C. Penult."), QStringLiteral("C. Terzult.")};
    for (int i = 0; i < 3; ++i) {
        LabelCosto[size_t(i)] = value();
        LabelDataCosto[size_t(i)] = value();
        row(costs[i], LabelCosto[size_t(i)], LabelDataCosto[size_t(i)]);
    }
    LabelMedioStorico = value();
    row(QStringLiteral("C. Medio Storico"), LabelMedioStorico);
    LabelMedioAttuale = value();
    row(QStringLiteral("C. Medio Attuale"), LabelMedioAttuale);
    LabelUMisura = value();
    row(QStringLiteral("U.Misura"), LabelUMisura);
    LabelFornitori = value();
    LabelFornitori->setWordWrap(true);
    row(QStringLiteral("Fornitori:"), LabelFornitori);
    LabelListino = value();
    LabelListino->setWordWrap(true);
    row(QStringLiteral("Listino:"), LabelListino);
    info->setColumnStretch(1, 1);
    // The empty row after the last one takes the spare height and keeps the lines together at the
    // top.
    info->setRowStretch(line, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(StringGrid1, 3);
    body->addWidget(PanelInfo, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addLayout(body, 1);
}

void TFormLiPers::BuildMenus()
{
    // The items call the same handlers as the buttons, so a handler must check its own conditions:
    // disabling a button does not disable its menu item.
    MainMenu = new QMenuBar(this);
    layout()->setMenuBar(MainMenu);
    auto add = [this](QMenu* menu, const QString& caption, auto handler) {
        return AddMenuItem(this, menu, caption, handler);
    };
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("Salva ed esci"), [this] { OkClick(); });
    add(file, QStringLiteral("Stampa"), [this] { StampaClick(); });
    file->addSeparator();
    add(file, QStringLiteral("Copia su"), [this] { CopiaSuClick(); });
    add(file, QStringLiteral("Incolla da"), [this] { IncollaDaClick(); });
    file->addSeparator();
    add(file, QStringLiteral("Annulla"), [this] { EsciClick(); });
    QMenu* rows = MainMenu->addMenu(QStringLiteral("Righe"));
    add(rows, QStringLiteral("Ricerca"), [this] { RicercaClick(); });
    add(rows, QStringLiteral("Inserisci riga"), [this] { InsRigaClick(); });
    add(rows, QStringLiteral("Cancella"), [this] { CancellaClick(); });
    add(rows, QStringLiteral("Azzera"), [this] { AzzeraClick(); });
    rows->addSeparator();
    add(rows, QStringLiteral("Trova"), [this] { TrovaClick(); });
    add(rows, QStringLiteral("Trova succ."), [this] { TrovaSuccClick(); });
    add(rows, QStringLiteral("Ordina Listino"), [this] { OrdinaClick(); });
    rows->addSeparator();
    add(rows, QStringLiteral("Analisi P. Nota"), [this] { AnalisiClick(); });
    add(rows, QStringLiteral("Calcolatrice"), [this] { CalcolatriceClick(); });
    // The name of the articles can be set elsewhere and may be blank; a menu without a caption
    // could not be seen or opened.
    const QString plural = GetArticleNamePlural();
    MenuArticoli = MainMenu->addMenu(IsBlank(plural) ? QStringLiteral("Articoli") : plural);
    add(MenuArticoli, QStringLiteral("Inserisci"), [this] { ArticoliInserisciClick(); });
    add(MenuArticoli, QStringLiteral("Modifica"), [this] { ArticoliModificaClick(); });
    VisualizzaArticolo1 = add(MenuArticoli, QStringLiteral("Visualizza ") + GetArticleNameSingular(),
                              [this] { VisualizzaArticoloClick(); });
    QMenu* list = MainMenu->addMenu(QStringLiteral("Listino"));
    add(list, QStringLiteral("Listino aplicato"), [this] { ListinoApplicatoClick(); });
    QMenu* help = MainMenu->addMenu(QStringLiteral("Help"));
    add(help, QStringLiteral("Visualizza"), [this] { HelpClick(); });
}

void TFormLiPers::SetColumnWidths()
{
    // The description has share 0 and is named separately in the call below; the other columns add
    // up to 0.49.
    static constexpr double shares[kPersonalColumnCount] = {0.03, 0.13, 0, 0.11, 0.11, 0.11};
    SetGridColumnShares(StringGrid1, shares, kPersonalDescriptionColumn, 40, 24);
}

void TFormLiPers::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    // Colours and style are applied at every showing, because the same form is shown again for the
    // next customer.
    SetWidgetBackground(this, WindowFormColour);
    ApplyGridStyle(StringGrid1);
    QDialog::showEvent(event);
    SetColumnWidths();
}

void TFormLiPers::hideEvent(QHideEvent* event)
{
    placement_.Save(this);
    QDialog::hideEvent(event);
}

void TFormLiPers::closeEvent(QCloseEvent* event)
{
    // The close box leaves as "Esci" does.
    confirmed_ = false;
    QDialog::closeEvent(event);
}

void TFormLiPers::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The widths are shares and not fixed sizes, so they are worked out again after each change of
    // size.
    SetColumnWidths();
}

// --- Cells -------------------------------------------------------------------------------------------

QString TFormLiPers::Cell(int row, int column) const
{
    return GridCellText(StringGrid1, row, column);
}

void TFormLiPers::SetCell(int row, int column, const QString& text)
{
    SetGridCellText(StringGrid1, row, column, text);
}

int TFormLiPers::CurrentDataRow() const
{
    // No current cell (-1) and the title row (0) both give row 1, so the commands using this never
    // touch the titles.
    return std::max(StringGrid1->currentRow(), 1);
}

QColor TFormLiPers::CellBackground(int row, int column) const
{
    // hitRow_ and hitColumn_ are -1 when no search hit is to be shown. The colour also depends on
    // the current row, so a move has to repaint the whole viewport.
    int colour = CommonGridCellColour(row, column, StringGrid1->currentRow(), hitRow_, hitColumn_);
    if (column == kPersonalPriceColumn)
        colour = ShiftColourBrightness(colour, -6);
    return ColourFromWindowsValue(colour);
}

ELEM* TFormLiPers::CurrentArticle() const
{
    // The code in the grid decides which article is meant, even if the row has not been saved yet.
    const QString code = Cell(CurrentDataRow(), kPersonalCodeColumn);
    return articles_ && !IsBlank(code) ? FindArticle(code, 1) : nullptr;
}

void TFormLiPers::FillGrid()
{
    // Moving to the first cell would otherwise run CurrentCellChanged in the middle of the
    // filling. The cell is remembered and the panel refreshed once, at the end.
    committing_ = true;
    FillPersonalListGrid(StringGrid1);
    StringGrid1->setCurrentCell(1, kPersonalCodeColumn);
    committing_ = false;
    RememberCurrentCell();
    RefreshPanel();
}

void TFormLiPers::ReadGridIntoList()
{
    bool numericError = false;
    ReadPersonalListGrid(StringGrid1, numericError);
    // One message for the whole grid, after the last row. It does not stop the saving:
    // SaveShownList goes on with the values that could be read.
    ReportNumericError(numericError, QString());
}

void TFormLiPers::SetAppliedPriceList(int list)
{
    // This counts for articles inserted from now on; prices already in the grid stay as they are.
    appliedList_ = list;
    LabelListino->setText(GetCostPriceListName(list, false));
}

void TFormLiPers::RefreshPanel()
{
    ELEM* article = CurrentArticle();
    // The row's article also becomes the archive's current element, which RicercaClick falls back
    // on when its search leaves nothing marked.
    if (article)
        articles_->PElemtr = article;
    // Without an article every field is empty, so the panel does not go on showing the previous
    // row's prices.
    auto field = [&](int role) {
        return article ? GetElementPredefinedValueTrim(articles_, article, role) : QString();
    };
    // Relies on the five sale price roles having consecutive numbers.
    for (int i = 0; i < 5; ++i)
        LabelPrezzo[size_t(i)]->setText(field(FieldRole::ArticleSalePrice1 + i));
    LabelMedio->setText(field(FieldRole::ArticleAverageSalePrice));
    const int costRoles[] = {FieldRole::ArticleLastCost, FieldRole::ArticleSecondLastCost,
                             FieldRole::ArticleThirdLastCost};
    const int dateRoles[] = {FieldRole::ArticleLastSupplyDate, FieldRole::ArticleSecondLastCostDate,
                             FieldRole::ArticleThirdLastCostDate};
    for (int i = 0; i < 3; ++i) {
        LabelCosto[size_t(i)]->setText(field(costRoles[i]));
        LabelDataCosto[size_t(i)]->setText(field(dateRoles[i]));
    }
    LabelMedioStorico->setText(field(FieldRole::ArticleHistoricalAverageCost));
    LabelMedioAttuale->setText(field(FieldRole::ArticleCurrentAverageCost));
    LabelUMisura->setText(field(FieldRole::ArticleUnit));
    // Shortened while it runs past the panel.
    QString suppliers = field(FieldRole::ArticleSuppliers);
    const QFontMetrics metrics(LabelFornitori->font());
    // The width left of the panel after the label's left edge, but at least 60 pixels, so a panel
    // not yet laid out does not cut the text to nothing.
    const int room = std::max(PanelInfo->width() - LabelFornitori->x() - 6, 60);
    // Each pass drops ten characters and adds three, so the dots of the pass before go too and the
    // text always gets shorter: 40, 33, 26, 19, 12. It stops at 15 characters or fewer even if the
    // text is still too wide.
    while (suppliers.size() > 15 && metrics.horizontalAdvance(suppliers) > room)
        suppliers = suppliers.left(suppliers.size() - 10) + QStringLiteral("...");
    LabelFornitori->setText(suppliers);
    LabelListino->setText(GetCostPriceListName(appliedList_, false));
    ToolButtonFoto->setEnabled(article != nullptr);
    VisualizzaArticolo1->setVisible(article != nullptr);
}

// --- Leaving a cell ------------------------------------------------------------------------------------

void TFormLiPers::RememberCurrentCell()
{
    edited_.Remember();
}

void TFormLiPers::CommitRememberedCell()
{
    // Nothing is processed before ShowCustomer has set active_, during the code's own changes, or
    // when the remembered cell has not changed.
    if (!active_ || committing_ || !edited_.Changed())
        return;
    const int row = edited_.row();
    const int column = edited_.column();
    // The cell is processed where it is, without processing again on the way there and back.
    committing_ = true;
    // By now the user may already be on another cell; that place is kept so the move can be
    // completed afterwards.
    const int currentRow = StringGrid1->currentRow();
    const int currentColumn = StringGrid1->currentColumn();
    StringGrid1->setCurrentCell(row, column);
    CommitCell(row, column);
    // If the processing left the current cell alone, the user's move is restored. If it moved
    // elsewhere, as an insertion may, that new place stands.
    if (StringGrid1->currentRow() == row && StringGrid1->currentColumn() == column)
        StringGrid1->setCurrentCell(currentRow, currentColumn);
    committing_ = false;
}

void TFormLiPers::CurrentCellChanged()
{
    if (committing_)
        return;
    // The order matters: remembering the new cell first would lose track of the one just left, and
    // its text would never be processed.
    CommitRememberedCell();
    RememberCurrentCell();
    RefreshPanel();
    StringGrid1->viewport()->update();
}

void TFormLiPers::CommitCell(int row, int column)
{
    const QString text = LeftCellText(StringGrid1, row, column, PlusCopy::Exact);
    SetCell(row, column, text);
    switch (column) {
    case kPersonalCodeColumn:
        // An article is looked up only while the description is blank, so correcting a code in a
        // filled row does not overwrite its description and price. The exact code is tried first,
        // and the search by text opens only if that fails.
        if (!IsBlank(text) && IsBlank(Cell(row, kPersonalDescriptionColumn)) && articles_) {
            ELEM* article = FindArticleByCode(text);
            if (!article)
                article = SearchByText(text, true);
            if (article)
                InsertArticles(row, {article});
        }
        break;
    case kPersonalDescriptionColumn:
        // The opposite way round: a description typed in a row without a code searches for the
        // article.
        if (!IsBlank(text) && IsBlank(Cell(row, kPersonalCodeColumn)) && articles_)
            if (ELEM* article = SearchByText(text, false))
                InsertArticles(row, {article});
        break;
    case kPersonalPriceColumn:
        // Brought to the format of sales prices, the same one in which FillPersonalListGrid writes
        // them and ReadPersonalListGrid parses them.
        SetCell(row, column, ReformatNumberOrWarn(text, SalesPriceFormatCode));
        break;
    case kPersonalDateColumn:
        SetCell(row, column, NormaliseDateText(text));
        break;
    default:
        break;
    }
}

ELEM* TFormLiPers::SearchByText(const QString& text, bool byCode)
{
    clearSelection(articles_);
    if (!SearchArchiveForText(articles_, text, byCode, true))
        return nullptr;
    // Several elements may be marked, but a typed cell stands for one row, so only the first is
    // taken.
    const std::vector<ELEM*> chosen = selectedElements(articles_);
    return chosen.empty() ? nullptr : chosen.front();
}

void TFormLiPers::InsertArticles(int row, const std::vector<ELEM*>& chosen)
{
    if (chosen.empty() || row < 1)
        return;
    // Grown as often as the selection needs, never written outside the grid.
    const int needed = int(chosen.size()) + row + kInsertionMargin;
    int rows = StringGrid1->rowCount();
    while (rows < needed)
        rows += kInsertionGrowth;
    // The earlier value is put back at the end instead of false, because CommitCell calls this
    // while CommitRememberedCell still has the flag set.
    const bool was = committing_;
    committing_ = true;
    GrowPersonalListGrid(StringGrid1, rows);
    const int role = PersonalListPriceRole(appliedList_);
    bool withoutCode = false;
    int r = row;
    // The articles go into consecutive rows from the given one and replace code, description and
    // price of what stands there. Discount and date are not touched.
    for (ELEM* article : chosen) {
        const QString code = GetElementPredefinedValueTrim(articles_, article, FieldRole::ArticleCode);
        withoutCode = withoutCode || IsBlank(code);
        SetCell(r, kPersonalCodeColumn, code);
        SetCell(r, kPersonalDescriptionColumn,
                GetElementPredefinedValueTrim(articles_, article, FieldRole::ArticleDescription));
        // Role 0, which price list 6 gives, empties the price so that it can be typed in.
        SetCell(r, kPersonalPriceColumn, role == 0 ? QString() : GetElementPredefinedValueTrim(articles_, article, role));
        ++r;
    }
    // The last row written becomes current. The column stays unless it is the number column or
    // none, in which case the code column is taken.
    StringGrid1->setCurrentCell(r - 1, StringGrid1->currentColumn() < 1 ? kPersonalCodeColumn
                                                                          : StringGrid1->currentColumn());
    committing_ = was;
    // The inserted texts become the remembered state, so they are not taken for something the user
    // typed.
    RememberCurrentCell();
    RefreshPanel();
    // One warning for the whole insertion however many articles lack a code, shown when the grid
    // and the flag are settled again.
    if (withoutCode)
        ShowWarning(GetArticleNameSingular()
                    + QStringLiteral(" senza codice. Non verranno effettuate le movimentazioni di magazzino per "
                                     "questo articolo."));
    StringGrid1->setFocus();
}

void TFormLiPers::GridKeyEnter(int key)
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1 || column < 1)
        return;
    // Tab moves one column to the right and stops at the date, whereas Enter goes on to the next
    // row.
    if (key == Qt::Key_Tab) {
        if (column + 1 < kPersonalColumnCount)
            StringGrid1->setCurrentCell(row, column + 1);
        return;
    }
    // Enter on a code skips the description, which the lookup in CommitCell fills in. From the
    // date it goes to the code of the next row. In the very last cell nothing can move, so the
    // cell is processed by a direct call.
    if (column == kPersonalCodeColumn)
        StringGrid1->setCurrentCell(row, kPersonalPriceColumn);
    else if (column + 1 < kPersonalColumnCount)
        StringGrid1->setCurrentCell(row, column + 1);
    else if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, kPersonalCodeColumn);
    else
        CurrentCellChanged();
}

bool TFormLiPers::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a cell not being edited; the delegate has the cell being edited.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Handled here and not passed on; otherwise the dialog could take Enter for its
            // default button.
            GridKeyEnter(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormLiPers::GridDoubleClick(int row, int /*column*/)
{
    // In a row that has a code a double click does nothing here.
    if (row >= 1 && IsBlank(Cell(row, kPersonalCodeColumn)))
        RicercaClick();
}

// --- Commands ----------------------------------------------------------------------------------------

namespace {

// Text typed into a cell whose editor is still open goes into the cell first.
void finishCellEditing(QTableWidget* grid)
{
    // An open cell editor is a child of the grid's viewport. A focused widget anywhere else means
    // that there is no text to bring in.
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !grid->viewport()->isAncestorOf(editor))
        return;
    // The text is handed over before the editor closes, because closing alone would drop it.
    // NoHint keeps the view from moving to another cell.
    emit grid->itemDelegate()->commitData(editor);
    emit grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

}  // namespace

void TFormLiPers::OkClick()
{
    // First the open editor writes its text into the cell, then the cell is processed, then the
    // list is saved. In another order the last entry would be stored unprocessed or not at all.
    finishCellEditing(StringGrid1);
    CommitRememberedCell();
    // A list that cannot be saved over what changed meanwhile keeps the window.
    if (!SaveShownList())
        return;
    confirmed_ = true;
    accept();
}

void TFormLiPers::EsciClick()
{
    confirmed_ = false;
    reject();
}

void TFormLiPers::StampaClick()
{
    finishCellEditing(StringGrid1);
    CommitRememberedCell();
    GridLeftAlignedColumns left;
    for (int column = 0; column < kPersonalColumnCount; ++column)
        left.set(size_t(column), !isRightAligned(column));
    // The title row is included, and the rows end at the last one with a code, so the spare rows
    // are not printed.
    PreviewGridForPrint(StringGrid1, kPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), printMask_, left,
                        0, LastUsedPersonalListRow(StringGrid1), 0, kPersonalColumnCount - 1);
}

void TFormLiPers::RicercaClick()
{
    // Read directly and not through CurrentDataRow, so that the command does nothing when no data
    // row is current.
    const int row = StringGrid1->currentRow();
    if (!articles_ || row < 1)
        return;
    finishCellEditing(StringGrid1);
    CommitRememberedCell();
    clearSelection(articles_);
    if (!SearchArchiveElements(articles_, GetArticleNamePlural() + QStringLiteral(" da inserire"),
                               false, false, false, false, false, false))
        return;
    std::vector<ELEM*> chosen = selectedElements(articles_);
    // With nothing marked, the archive's current element counts as the choice.
    if (chosen.empty() && articles_->PElemtr)
        chosen.push_back(articles_->PElemtr);
    InsertArticles(row, chosen);
}

void TFormLiPers::CopiaSuClick()
{
    finishCellEditing(StringGrid1);
    CommitRememberedCell();
    if (!PickFileWithDialog(QStringLiteral("Salvare su..."), QStringLiteral("Salva"), QString(), false, true, QString(),
                            QString(), QStringLiteral("Lista Articoli|*.Lac"), QStringLiteral("Lac"), ArchiveRootFolder))
        return;
    WaitCursor hourglass;
    // What goes out is the grid as shown, including changes not yet saved to the customer's list.
    if (!WritePersonalListFile(StringGrid1, ChosenFilePath))
        ShowError(QStringLiteral("Impossibile scrivere il file ") + ChosenFilePath);
}

void TFormLiPers::IncollaDaClick()
{
    finishCellEditing(StringGrid1);
    CommitRememberedCell();
    if (!PickFileWithDialog(QStringLiteral("Incollare da..."), QStringLiteral("Apri"), QString(), false, false, QString(),
                            QString(), QStringLiteral("Lista Articoli|*.Lac"), QStringLiteral("Lac"), ArchiveRootFolder))
        return;
    WaitCursor hourglass;
    // Reading changes many cells and may add rows; none of that is to be processed as if typed.
    committing_ = true;
    ReadPersonalListFile(StringGrid1, ChosenFilePath);
    committing_ = false;
    RememberCurrentCell();
    RefreshPanel();
}

void TFormLiPers::CancellaClick()
{
    const int row = CurrentDataRow();
    committing_ = true;
    // Only the contents go, the number stays and the rows below do not move up. Saving skips the
    // gap, since a row without a code is no item.
    for (int column = 1; column < kPersonalColumnCount; ++column)
        SetCell(row, column, QString());
    committing_ = false;
    RememberCurrentCell();
    RefreshPanel();
}

void TFormLiPers::AzzeraClick()
{
    if (!ConfirmDeleteAllRows())
        return;
    committing_ = true;
    // Starts at row 1 and the code column, so the titles and the row numbers stay.
    ClearStringGridFrom(StringGrid1, 1, kPersonalCodeColumn);
    StringGrid1->setCurrentCell(1, kPersonalCodeColumn);
    committing_ = false;
    RememberCurrentCell();
    RefreshPanel();
}

void TFormLiPers::InsRigaClick()
{
    const int row = CurrentDataRow();
    committing_ = true;
    // From the bottom up, so that each row is copied before it is overwritten. With row 3 current,
    // row 5 takes row 4, row 4 takes row 3, and then row 3 is emptied.
    for (int r = StringGrid1->rowCount() - 1; r > row; --r)
        for (int column = 1; column < kPersonalColumnCount; ++column)
            SetCell(r, column, Cell(r - 1, column));
    for (int column = 1; column < kPersonalColumnCount; ++column)
        SetCell(row, column, QString());
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        SetCell(r, kPersonalNumberColumn, QString::number(r));
    committing_ = false;
    RememberCurrentCell();
    RefreshPanel();
}

void TFormLiPers::TrovaClick()
{
    const bool found = FindPhraseInGrid(true, StringGrid1, 1, StringGrid1->rowCount() - 1);
    // A successful search leaves its hit as the current cell. The position is kept apart, so the
    // hit stays coloured when the user moves on.
    hitRow_ = found ? StringGrid1->currentRow() : -1;
    hitColumn_ = found ? StringGrid1->currentColumn() : -1;
    ToolButtonTrovaSucc->setEnabled(found);
    StringGrid1->viewport()->update();
}

void TFormLiPers::TrovaSuccClick()
{
    // The menu item gets here even while the button is disabled.
    if (!ToolButtonTrovaSucc->isEnabled())
        return;
    const bool found = FindPhraseInGrid(false, StringGrid1, 1, StringGrid1->rowCount() - 1);
    hitRow_ = found ? StringGrid1->currentRow() : -1;
    hitColumn_ = found ? StringGrid1->currentColumn() : -1;
    // After a search without a hit, a new one has to begin with TrovaClick.
    ToolButtonTrovaSucc->setEnabled(found);
    StringGrid1->viewport()->update();
}

void TFormLiPers::OrdinaClick()
{
    finishCellEditing(StringGrid1);
    CommitRememberedCell();
    const int last = LastUsedPersonalListRow(StringGrid1);
    if (last < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    // Row 0 and the spare rows stay out of the sorting, so the titles remain on top and no empty
    // rows come between the items.
    request.FirstRow = 1;
    request.LastRow = last;
    request.PreselectedColumn = std::max(StringGrid1->currentColumn(), 1);
    committing_ = true;
    SortStringGridDialog(StringGrid1, request);
    committing_ = false;
    // The same cell may now hold another row's text; without this the difference would pass for an
    // edit.
    RememberCurrentCell();
    RefreshPanel();
}

void TFormLiPers::AnalisiClick()
{
    // customer_ is set only while ShowCustomer runs; without it the party is passed empty.
    const QString party = customer_ ? GetElementFieldValueTrim(customers_, customer_, 1) : QString();
    ShowStockLedgerSearch(Cell(CurrentDataRow(), kPersonalCodeColumn).trimmed(), party, 1);
}

void TFormLiPers::CalcolatriceClick()
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1 || column < 1)
        return;
    // The calculator starts from the cell's text, so what is still in the editor has to be there
    // first.
    finishCellEditing(StringGrid1);
    const QString result = ShowCalculator(Cell(row, column), true);
    if (result == Cell(row, column))
        return;
    SetCell(row, column, result);
    // The result is treated as if it had been typed: the cell now differs from what was
    // remembered, so it is processed for its column, and then the processed text is remembered.
    CommitRememberedCell();
    RememberCurrentCell();
}

void TFormLiPers::FotoClick()
{
    const QString code = Cell(CurrentDataRow(), kPersonalCodeColumn).trimmed();
    // The button goes off when no photo could be shown. RefreshPanel turns it on again for the
    // next row with an article.
    ToolButtonFoto->setEnabled(ShowArticlePhotoByCode(code));
}

void TFormLiPers::ArticoliInserisciClick()
{
    InsertArticleFromTools(articles_);
}

void TFormLiPers::ArticoliModificaClick()
{
    ModifySearchedArticles(articles_);
    // The edited articles may include the one on the panel, whose prices and costs are read anew.
    RefreshPanel();
}

void TFormLiPers::VisualizzaArticoloClick()
{
    if (ELEM* article = CurrentArticle())
        OpenRecordEditorForElement(articles_, article, 1, 0, false);
}

void TFormLiPers::ListinoApplicatoClick()
{
    bool update = false;
    int list = appliedList_;
    // A cancelled choice leaves the applied list as it was.
    if (ChoosePriceListToApply(update, list, false, true))
        SetAppliedPriceList(list);
}

void TFormLiPers::HelpClick()
{
    OpenHelpPage(QStringLiteral("magazzino\\listino_personalizzato.html"));
}

// --- One customer -------------------------------------------------------------------------------------

bool TFormLiPers::ShowCustomer(ELEM* customer)
{
    // The form is used again for the next customer, so the answer given for the last one must not
    // carry over.
    confirmed_ = false;
    if (!customers_ || !customer)
        return false;
    const int code = customer->CodiceInt;
    // The key holds the archive's kind and the code, so each customer has a separate lock. It is
    // taken before the list is read and held until the window has closed, which covers the saving
    // in OkClick.
    const QString lock = FormatPartyKey(QStringLiteral("LisPer"), customers_->TipoArc7, code);
    if (!TakeArchiveNamedLock(lock, QStringLiteral("Listini Personalizzati")))
        return false;
    customer_ = customer;
    LoadCustomPriceList(code, true);
    // Taken before any editing. SaveShownList compares the stored list with it to find what others
    // changed while the window was open.
    stored_ = PriceItemKeys(CustomPriceItems);
    SetAppliedPriceList(customerPriceList(customers_, customer));
    hitRow_ = hitColumn_ = -1;
    ToolButtonTrovaSucc->setEnabled(false);
    FillGrid();
    setWindowTitle(QStringLiteral("Listino Personalizzato di: ") + GetPartyNameAndCity(customers_, customer));
    StringGrid1->setFocus();
    // Set only after the grid is filled, so nothing of the filling is processed as an entry.
    active_ = true;
    ShowFormModal(*this);
    active_ = false;
    // " Ok " saved the list before the window closed.
    ReleaseNamedLock(lock);
    // Cleared after the modal loop, so the form keeps no pointer into the archive between two
    // customers.
    customer_ = nullptr;
    return confirmed_;
}

bool TFormLiPers::SaveShownList()
{
    if (!customer_)
        return true;
    const int code = customer_->CodiceInt;
    ReadGridIntoList();
    // The list as stored now: what a document of the customer stored while the window was open
    // (posted by this user, or in single-user mode) is kept, never written over with the items read
    // at the opening.
    std::list<RecCustomPriceItem> edited = CustomPriceItems;
    // Loading replaces the shared list, so the edited items were copied aside before and are put
    // back two lines below.
    LoadCustomPriceList(code, false);
    std::list<RecCustomPriceItem> storedNow = CustomPriceItems;
    CustomPriceItems = std::move(edited);
    const std::vector<QString> now = PriceItemKeys(storedNow);
    std::vector<QString> gone;
    // An item of the snapshot that is no longer stored was removed or altered. With A and B at the
    // opening and only A now, B is gone and the saving is refused. A new price changes the key, so
    // it counts as gone as well.
    std::set_difference(stored_.begin(), stored_.end(), now.begin(), now.end(), std::back_inserter(gone));
    if (!gone.empty()) {
        ShowError(QStringLiteral("Il listino personalizzato è stato modificato da un'altra operazione dopo l'apertura: "
                                 "le modifiche non sono state salvate. Uscire e riaprire il listino."));
        return false;
    }
    std::vector<QString> posted;
    // The other direction: items stored now that the snapshot lacks. With A and B at the opening
    // and A, B and C now, nothing is gone and C is added to the edited list.
    std::set_difference(now.begin(), now.end(), stored_.begin(), stored_.end(), std::back_inserter(posted));
    int added = 0;
    for (const RecCustomPriceItem& item : storedNow) {
        if (item.articleCode.isEmpty())
            continue;
        const auto found = std::find(posted.begin(), posted.end(), PriceItemKey(item));
        if (found == posted.end())
            continue;
        // Each key is used up once, so an item stored twice already and posted a third time is
        // added once and not three times.
        posted.erase(found);
        CustomPriceItems.push_back(item);
        ++added;
    }
    SaveCustomPriceList(code);
    // The list just saved becomes the new basis for comparison, including the items added from the
    // stored one.
    stored_ = PriceItemKeys(CustomPriceItems);
    if (added > 0)
        ShowInfo(QStringLiteral("Nel listino personalizzato sono stati registrati altri articoli dopo l'apertura: ")
                 + QString::number(added) + QStringLiteral(" articoli aggiunti a quelli salvati."));
    return true;
}

// --- Entries --------------------------------------------------------------------------------------------

bool OpenPersonalPriceListForm(RecArchivio* customers, ELEM* customer, bool single)
{
    if (!customers)
        return false;
    // Both rights are needed: the warehouse module and the module that the customers' archive
    // belongs to.
    if (!CheckModuleAccess(kWarehouseModule, true, true)
        || !CheckModuleAccess(ModuleForArchiveKind(customers->TipoArc7), true, true))
        return false;
    std::vector<int> codes;
    if (single) {
        if (!customer)
            return false;
        codes.push_back(customer->CodiceInt);
    } else {
        clearSelection(customers);
        if (!SearchArchiveElements(customers, kSearchCaption, false, false, false, false, false,
                                   false))
            return false;
        // The codes are copied out before the form opens, because its own article searches and
        // editors run between two customers.
        for (ELEM* e : selectedElements(customers))
            codes.push_back(e->CodiceInt);
    }
    bool confirmed = false;
    {
        TFormLiPers form(customers, ArticlesArchive.get());
        for (int code : codes) {
            // Looked up at each turn: the form may have changed the archive meanwhile.
            ELEM* next = FindElementByCode(customers->PE(), code);
            // A customer deleted in the meantime is passed over, and the rest still get their
            // turn.
            if (!next)
                continue;
            confirmed = form.ShowCustomer(next);
            // Leaving without saving ends the whole series. If the first of three is saved and the
            // second is left with "Esci", the third is not shown and the result is false, though
            // the first list stays saved.
            if (!confirmed || single)
                break;
        }
    }
    // The shared list is emptied once the form is gone, so the last customer's items do not stay
    // loaded.
    FreeCustomPriceList();
    return confirmed;
}

void PrintCustomersWithPersonalPriceList(RecArchivio* customers)
{
    if (!customers)
        return;
    clearSelection(customers);
    if (!SearchArchiveElements(customers, kSearchCaption, false, false, false, false, false, false))
        return;
    bool any = false;
    for (ELEM& element : customers->Elements) {
        if (!element.ValidoSel)
            continue;
        // The mark itself is narrowed down: a chosen customer without a personal list loses it,
        // and the printing that follows works on the marks that remain.
        element.ValidoSel = HasCustomPriceList(element.CodiceInt);
        any = any || element.ValidoSel;
    }
    // Covers both an empty choice and one in which no customer has a list.
    if (!any) {
        ShowInfo(QStringLiteral("Non vi sono Listini Personali per i clienti selezionati"));
        return;
    }
    ShowColumnListPrinter(customers, kColumnListPersonalKind);
}

}  // namespace zel
