/*
 * Builds a price list from a search: the user picks articles, the dialog shows them with the
 * ticked sale prices, and the grid goes to the print preview. ShowPriceListPrint checks rights,
 * runs the search, then creates the form, whose constructor collects the articles the search left
 * selected; PrepareList must run before the form is shown, as it fills the grid. Printing works
 * from the grid's cells, so it gives what was last filled in.
 */
#include "masterdata/price_list_print.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/dialog_parts.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

struct PriceListPrintState {
    QString PriceListPrintNote;
    QString PriceListPrintMask;
};

PriceListPrintState priceListPrintState;

// Assigns into the existing object, which keeps PriceListPrintNote and PriceListPrintMask bound to
// it.
const StateResetRegistration resetPriceListPrint([] { priceListPrintState = PriceListPrintState(); });

constexpr int kPriceListModule = 12;
constexpr int kFixedColumns = 4;  // "N.", "Codice", "Descrizione", "UM"

}  // namespace

QString& PriceListPrintNote = priceListPrintState.PriceListPrintNote;
QString& PriceListPrintMask = priceListPrintState.PriceListPrintMask;

void ShowPriceListPrint(RecArchivio* articles)
{
    if (!articles)
        return;
    // The user needs access both to the module of this archive's kind and to the price list's own
    // module.
    if (!CheckModuleAccess(ModuleForArchiveKind(articles->TipoArc7), false, true) ||
        !CheckModuleAccess(kPriceListModule, false, true))
        return;
    // Must come before the form is created, since the constructor reads the selection flags once
    // and does not follow later changes.
    if (!SearchArchiveElements(articles, QStringLiteral("Articoli di cui stampare il Listino"), false, true, false,
                               false, false, false))
        return;
    TFormStList form(articles);
    form.PrepareList();
    form.StringGrid1->setFocus();
    ShowFormModal(form);
}

TFormStList::TFormStList(RecArchivio* articles, QWidget* parent) : QDialog(parent), archive_(articles)
{
    setObjectName(QStringLiteral("FormStList"));
    setWindowTitle(QStringLiteral("Stampa Listini"));
    // Follows the Psucc chain from PElemtr and keeps pointers to the selected elements. The form
    // does not own them, so they must stay in place while it is open.
    if (archive_)
        for (const ELEM* e = archive_->PElemtr; e; e = e->Psucc)
            if (e->ValidoSel)
                articles_.push_back(e);

    GroupPrices = new QGroupBox(QStringLiteral(" Utilizza i seguenti prezzi ... "), this);
    auto* prices = new QHBoxLayout(GroupPrices);
    for (int i = 0; i < 5; ++i) {
        CheckPrice[std::size_t(i)] = new QCheckBox(QString::number(i + 1), GroupPrices);
        prices->addWidget(CheckPrice[std::size_t(i)]);
        // Connected to clicked, which setChecked does not emit. Ticking the first box below
        // therefore does not start a fill while StringGrid1 is not yet created.
        connect(CheckPrice[std::size_t(i)], &QCheckBox::clicked, this, [this] { PriceCheckClick(); });
    }
    CheckPrice[0]->setChecked(true);
    prices->addStretch(1);
    LabelCount = new QLabel(this);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    ButtonPrint = new QPushButton(QStringLiteral("Stampa"), this);
    ButtonRefresh = new QPushButton(QStringLiteral("Aggiorna"), this);
    ButtonRefresh->setToolTip(
        QStringLiteral("Aggiorna la tabella del listino visualizzando le colonne con i prezzi selezionati"));
    ButtonClose = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* button : {ButtonPrint, ButtonRefresh, ButtonClose})
        button->setAutoDefault(false);
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { ButtonPrintClick(); });
    connect(ButtonRefresh, &QPushButton::clicked, this, [this] { ButtonRefreshClick(); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(GroupPrices, 1);
    top->addWidget(LabelCount);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonRefresh);
    buttons->addStretch(1);
    buttons->addWidget(ButtonPrint);
    buttons->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(buttons);
    resize(900, 600);
}

void TFormStList::PrepareList()
{
    // One row more than the articles, for the captions in row 0.
    StringGrid1->setRowCount(ArticleCount() + 1);
    LabelCount->setText(ArticleCount() > 0 ? QStringLiteral("N. art. ") + QString::number(ArticleCount()) : QString());
    ButtonRefresh->hide();
    FillPriceListGrid();
}

// Box index 0 stands for price 1, so ticking the first and third boxes gives 1 and 3.
std::vector<int> TFormStList::ChosenPrices() const
{
    std::vector<int> chosen;
    for (int i = 0; i < 5; ++i)
        if (CheckPrice[std::size_t(i)]->isChecked())
            chosen.push_back(i + 1);
    return chosen;
}

// Rebuilds the whole grid from the ticked boxes. With prices 1 and 3 ticked there are 4 + 2 = 6
// columns, column 4 titled "Prezzo 1" and column 5 "Prezzo 3"; with none ticked only the fixed
// columns remain.
void TFormStList::FillPriceListGrid()
{
    const WaitCursor wait;
    const std::vector<int> prices = ChosenPrices();
    const int columns = kFixedColumns + int(prices.size());
    StringGrid1->setColumnCount(columns);
    StringGrid1->setRowCount(ArticleCount() + 1);
    // A price can move to another column between fills, so the old cells are emptied first.
    StringGrid1->clearContents();
    SetGridCellText(StringGrid1, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGrid1, 0, 1, QStringLiteral("Codice"));
    SetGridCellText(StringGrid1, 0, 2, QStringLiteral("Descrizione"));
    SetGridCellText(StringGrid1, 0, 3, QStringLiteral("UM"));
    for (std::size_t k = 0; k < prices.size(); ++k)
        SetGridCellText(StringGrid1, 0, kFixedColumns + int(k), QStringLiteral("Prezzo ") + QString::number(prices[k]));
    for (int n = 1; n <= ArticleCount(); ++n) {
        // Grid rows count from 1 and the vector from 0: row 1 shows articles_[0].
        const ELEM* e = articles_[std::size_t(n - 1)];
        SetGridCellText(StringGrid1, n, 0, QString::number(n));
        auto value = [&](int role) { return GetElementPredefinedText(archive_, e, role).trimmed(); };
        SetGridCellText(StringGrid1, n, 1, value(FieldRole::ArticleCode));
        SetGridCellText(StringGrid1, n, 2, value(FieldRole::ArticleDescription));
        SetGridCellText(StringGrid1, n, 3, value(FieldRole::ArticleUnit));
        // Price 3 reads the role ArticleSalePrice1 + 2, so the five sale price roles must keep
        // consecutive values.
        for (std::size_t k = 0; k < prices.size(); ++k)
            SetGridCellText(StringGrid1, n, kFixedColumns + int(k), value(FieldRole::ArticleSalePrice1 + prices[k] - 1));
    }
    AutoSizeGridColumnsDefault(StringGrid1, 0, columns - 1, 0, StringGrid1->rowCount() - 1, -1, false);
}

// With 1000 articles a click refills at once; with 1001 it only shows "Aggiorna", and the grid
// keeps its old columns until that is pressed.
void TFormStList::PriceCheckClick()
{
    if (ArticleCount() <= kPriceListInstantRefill)
        FillPriceListGrid();
    else
        ButtonRefresh->show();
}

void TFormStList::ButtonRefreshClick()
{
    FillPriceListGrid();
}

// Sends the caption row and the rows down to the last used one, over all current columns. Ticks
// not yet applied with "Aggiorna" are not in the print.
void TFormStList::ButtonPrintClick()
{
    const int last = LastUsedStringGridRow(StringGrid1, 1, 1);
    PreviewGridForPrint(StringGrid1, kPriceListPrintSlot, 0, PriceListPrintNote, QStringLiteral("Listino Prezzi"),
                        PriceListPrintMask, GridLeftAlignedColumns(), 0, last, 0, StringGrid1->columnCount() - 1);
}

}  // namespace zel
