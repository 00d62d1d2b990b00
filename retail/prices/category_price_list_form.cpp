/*
 * Edits one customer's price-list numbers, one row per category, in a modal dialog.
 * OpenCategoryPriceListForm checks the code and the access right, loads the category names and the
 * customer's lists into shared globals, then has FillGrid copy them into cells. Enter leads to
 * StringGrid1KeyEnter, through the delegate while a cell is being edited and through eventFilter
 * otherwise. OK builds a new table from the cells, puts it in the global and saves it; Annulla
 * leaves the global as loaded.
 */
#include "retail/prices/category_price_list_form.h"

#include "archive/masterdata_hooks.h"
#include "core/commit_first_delegate.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/output_hooks.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/goods/category_price_lists.h"
#include "masterdata/category_tables.h"
#include "retail/retail_services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kCustomersModule = 1;
constexpr int kMerchandiseCategoryKind = 6;
constexpr int kPrintSlot = 6;
constexpr int kHighestCustomerCode = 99999998;
enum { kNumberColumn = 0, kNameColumn, kListColumn, kColumnCount };

// The columns chosen in the print preview, kept while the program runs.
struct CategoryFormState {
    QString printMask;
};
CategoryFormState formState;
const StateResetRegistration resetFormState([] { formState = CategoryFormState(); });

// Editing is switched on for the whole grid, so cells are locked one by one through their item
// flags. A cell without an item has no flags to clear, so one is created first; the grid owns it
// after setItem.
void makeReadOnly(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

// Looks at the first character alone: 1 to 5 and 7 pass, while 0, 6, 8, 9 and an empty text do
// not.
bool acceptedListDigit(const QString& text)
{
    static const QString digits = QStringLiteral("123457");
    return !text.isEmpty() && digits.contains(text.at(0));
}

}  // namespace

// Only builds the widgets; the cells stay empty until FillGrid runs.
TFormLixCat::TFormLixCat(int customerCode, const QString& name, QWidget* parent)
    : QDialog(parent), customerCode_(customerCode)
{
    setObjectName(QStringLiteral("FormLixCat"));
    setWindowTitle(QStringLiteral("Listino per Categorie"));
    Label1 = new QLabel(PrefixWithBlank(QStringLiteral("di: "), name), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(QStringLiteral("Indicare per ogni categoria quale prezzo di listino applicare al cliente."),
                        this);
    Label2->setWordWrap(true);

    // One extra row for the headings, so that category n sits in row n.
    StringGrid1 = new QTableWidget(kPriceListCategoryCount + 1, kColumnCount, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::DoubleClicked);
    SetGridFixedCells(StringGrid1, 1, 1);
    // Right-aligns the number and list columns, and passes keys from the cell being edited to
    // StringGrid1KeyEnter. Tab is left out, so it does not trigger the check and the step down.
    StringGrid1->setItemDelegate(new StyledCellDelegate(
        [](QStyleOptionViewItem* option, const QModelIndex& index) {
            if (index.column() != kNameColumn)
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
        },
        [this](int key) {
            if (key != Qt::Key_Tab)
                StringGrid1KeyEnter();
        },
        this));
    StringGrid1->installEventFilter(this);
    ApplyGridStyle(StringGrid1);

    auto button = [this](const QString& caption, void (TFormLixCat::*handler)()) {
        auto* b = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default, which lets Enter press one; this is turned
        // off because Enter belongs to the grid here.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    BitBtnOk = button(QStringLiteral("OK"), &TFormLixCat::BitBtnOkClick);
    BitBtnAnnulla = button(QStringLiteral("Annulla"), &TFormLixCat::BitBtnAnnullaClick);
    BitBtnStampa = button(QStringLiteral("Stampa"), &TFormLixCat::BitBtnStampaClick);
    BitBtnHelp = button(QStringLiteral("Help"), &TFormLixCat::BitBtnHelpClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(ButtonPanel(this, {BitBtnOk, BitBtnAnnulla}, {BitBtnStampa, BitBtnHelp}));
    resize(560, 620);
}

// Reads the shared globals, so LoadCategoryTables and LoadCategoryPriceLists must have run before.
// List 0 shows as a blank cell, and only the list column below the headings stays editable.
void TFormLixCat::FillGrid()
{
    const QString caption = GetCategoryKindCaption(kMerchandiseCategoryKind);
    SetGridCellText(StringGrid1, 0, kNumberColumn, QStringLiteral("N."));
    SetGridCellText(StringGrid1, 0, kNameColumn, caption);
    SetGridCellText(StringGrid1, 0, kListColumn, QStringLiteral("Listino"));
    const auto& names = CategoryNames[size_t(kMerchandiseCategoryKind)];
    for (int n = 1; n <= kPriceListCategoryCount; ++n) {
        SetGridCellText(StringGrid1, n, kNumberColumn, FormatIntegerBlankPadded(n));
        SetGridCellText(StringGrid1, n, kNameColumn, names[size_t(n)]);
        const int list = CategoryPriceListTable.lists[size_t(n)];
        SetGridCellText(StringGrid1, n, kListColumn, list == 0 ? QString() : QString::number(list));
        for (int c : {kNumberColumn, kNameColumn})
            makeReadOnly(StringGrid1, n, c);
    }
    for (int c = 0; c < kColumnCount; ++c)
        makeReadOnly(StringGrid1, 0, c);
    StringGrid1->setCurrentCell(1, kListColumn);
}

// Cleans the current cell's text and moves one row down, staying put on the last row. The heading
// row and the number column are left alone.
void TFormLixCat::StringGrid1KeyEnter()
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1 || column < 1)
        return;
    QString text = GridCellText(StringGrid1, row, column);
    // A lone "+" repeats the cell above: with 3 in row 4, "+" in row 5 becomes 3. Row 1 is
    // excluded because the heading is above it.
    if (row >= 2 && text == QLatin1String("+")) {
        text = GridCellText(StringGrid1, row - 1, column);
    } else {
        text = RemoveControlCharsTrim(text);
        // Only the first character is checked: "12" stays.
        if (column == kListColumn && !acceptedListDigit(text))
            text.clear();
    }
    SetGridCellText(StringGrid1, row, column, text);
    if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, column);
}

// Rows after the last used one keep the defaults of the fresh table. A text that fails to parse is
// reported, but the save goes on.
void TFormLixCat::BitBtnOkClick()
{
    const int last = LastUsedStringGridRow(StringGrid1, kListColumn, kListColumn);
    bool numericError = false;
    CategoryPriceLists table;
    table.customerCode = customerCode_;
    for (int n = 1; n <= last; ++n)
        table.lists[size_t(n)] = ParseIntegerFlag(GridCellText(StringGrid1, n, kListColumn), numericError);
    ReportNumericError(numericError, QStringLiteral("Listini"));
    // SaveCategoryPriceLists takes no argument, so the new values must be in the shared table
    // before the call.
    CategoryPriceListTable = table;
    if (!SaveCategoryPriceLists()) {
        // The next lookup reads the file again instead of trusting what was not stored.
        CategoryPriceListTable.customerCode = 0;
        // The dialog stays open with its cells intact, so OK can be tried again.
        ShowError(QStringLiteral("Impossibile scrivere il file ") + GetCategoryPriceListPath(customerCode_));
        return;
    }
    saved_ = true;
    accept();
}

void TFormLixCat::BitBtnAnnullaClick()
{
    reject();
}

// Prints from the heading row down to the last row with a list; categories below that are left
// out.
void TFormLixCat::BitBtnStampaClick()
{
    const int last = LastUsedStringGridRow(StringGrid1, kListColumn, kListColumn);
    GridLeftAlignedColumns left;
    left.set(kNameColumn);
    PreviewGridForPrint(StringGrid1, kPrintSlot, 0, QString(),
                        GetPrintDatePrefix() + QStringLiteral("Listino per Categorie ") + Label1->text(),
                        formState.printMask, left, 0, last, 0, kColumnCount - 1);
}

void TFormLixCat::BitBtnHelpClick()
{
    OpenHelpPage(QString());
}

// At a width of 400 the outer columns get 40 and 72, and the name column 400 - 40 - 72 - 2 = 286.
// The floor of 40 keeps names from vanishing in a very narrow grid.
void TFormLixCat::SetColumnWidths()
{
    const int width = StringGrid1->viewport()->width();
    StringGrid1->setColumnWidth(kNumberColumn, int(width * 0.10));
    StringGrid1->setColumnWidth(kListColumn, int(width * 0.18));
    StringGrid1->setColumnWidth(kNameColumn, std::max(40, width - int(width * 0.10) - int(width * 0.18) - 2));
}

// The placement is restored first, so that the column widths are computed from the restored size.
void TFormLixCat::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    SetWidgetBackground(this, WindowFormColour);
    ApplyGridStyle(StringGrid1);
    QDialog::showEvent(event);
    SetColumnWidths();
}

void TFormLixCat::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

// The dialog hides on OK and on Annulla alike, so its placement is kept either way.
void TFormLixCat::hideEvent(QHideEvent* event)
{
    placement_.Save(this);
    QDialog::hideEvent(event);
}

bool TFormLixCat::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a cell not being edited; the delegate has the cell being edited.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StringGrid1KeyEnter();
            // Swallowed, so that neither the table nor the dialog acts on the same Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A code outside 1 to 99999998 returns silently, before the access check. Both loads must come
// before FillGrid, which copies their results.
void OpenCategoryPriceListForm(int customerCode, const QString& name)
{
    if (customerCode < 1 || customerCode > kHighestCustomerCode)
        return;
    if (!CheckModuleAccess(kCustomersModule, true, true))
        return;
    TFormLixCat form(customerCode, name);
    LoadCategoryTables(false);
    LoadCategoryPriceLists(customerCode);
    form.FillGrid();
    ShowFormModal(form);
}

}  // namespace zel
