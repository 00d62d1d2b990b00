/*
 * Runs a modal dialog with two ways to pick one number: a radio button on the first page, or a row
 * of a table read from disk on the second. The constructor fills both pages and preselects the
 * current choice, BitBtn1Click turns the active page into `Choice`, and ChoosePriceListToApply
 * hands it to the caller once the dialog is accepted. The name boxes edit the shared
 * personalisation texts, which change only on OK from the first page. The last page used is
 * remembered between openings.
 */
#include "retail/price_list_chooser.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kFirstNameLine = 4;

// Which page was active at the last OK; the next opening starts there.
bool tablePageChosen = false;
// A state reset makes the next opening start on the first page again.
StateResetRegistration resetChooser([] { tablePageChosen = false; });

}  // namespace

QString& PriceListName(int n)
{
    return PersonalisationText(kFirstNameLine - 1 + n);
}

// The mode changes captions and hides buttons, yet all eleven buttons and ten boxes are created in
// both modes, so the loops in BitBtn1Click need no null checks.
TFormListSc::TFormListSc(int choice, bool bandMode, bool customersSide, bool offerUpdate)
    : BandMode(bandMode), Choice(choice)
{
    setObjectName(QStringLiteral("FormListSc"));
    setWindowTitle(bandMode ? QStringLiteral("Scelta Fascia di sconto da Applicare")
                            : QStringLiteral("Scelta Listino da Applicare"));
    auto* main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    main->addWidget(PageControl1);

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    GroupBox1 = new QGroupBox(bandMode ? QStringLiteral(" Fascia di sconto ") : QStringLiteral(" Listino "));
    auto* buttons = new QGridLayout(GroupBox1);
    for (int i = 0; i < 11; ++i) {
        auto* button = new QRadioButton(QString::number(i + 1) + QStringLiteral("°"));
        RadioButtons[size_t(i)] = button;
        // As wide as its text, where a click reaches it; one without a name box takes the row.
        const bool alone = i == 10 || (!bandMode && i >= 5);
        buttons->addWidget(button, i, 0, 1, alone ? 2 : 1, Qt::AlignLeft);
        if (i < 10) {
            auto* edit = new QLineEdit(PriceListName(i + 1));
            edit->setPlaceholderText((bandMode ? QStringLiteral("Fascia di sconto ") : QStringLiteral("Listino "))
                                     + QString::number(i + 1));
            Edits[size_t(i)] = edit;
            buttons->addWidget(edit, i, 1);
        }
    }
    buttons->setColumnStretch(1, 1);
    RadioButtons[10]->setText(QStringLiteral("Campo Sconto dell'anagrafica "));
    if (bandMode) {
        for (int i = 5; i < 8; ++i)
            RadioButtons[size_t(i)]->setText(QString::number(i + 1) + QStringLiteral("°"));
    } else {
        RadioButtons[5]->setText(QStringLiteral("Nessuno"));
        RadioButtons[6]->setText(QStringLiteral("Costo Ultimo"));
        RadioButtons[7]->setText(QStringLiteral("Listini per Categorie Merceologiche"));
        for (int i = 8; i < 11; ++i)
            RadioButtons[size_t(i)]->setVisible(false);
        // The hidden boxes still hold names 6 to 10 as read, and OK on this page writes them back
        // unchanged.
        for (int i = 5; i < 10; ++i)
            Edits[size_t(i)]->setVisible(false);
        RadioButtons[7]->setVisible(CategoryPriceListsOn);
    }
    // Choice -1 maps to the eleventh button and 3 to index 2; 0 gives -1 and checks nothing.
    // isHidden singles out the buttons hidden on purpose, whereas isVisible would be false for
    // every button until the dialog is shown.
    const int checked = choice == -1 ? 10 : choice - 1;
    if (checked >= 0 && checked < 11 && !RadioButtons[size_t(checked)]->isHidden())
        RadioButtons[size_t(checked)]->setChecked(true);
    listLayout->addWidget(GroupBox1);
    PageControl1->addTab(list, QStringLiteral("Lista"));

    auto* table = new QWidget;
    auto* tableLayout = new QVBoxLayout(table);
    StringGrid1 = new QTableWidget(1, 2);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyGridStyle(StringGrid1);
    tableLayout->addWidget(StringGrid1);
    PageControl1->addTab(table, QStringLiteral("Tabella"));
    FillPriceListTable(customersSide);

    CheckBox1 = new QCheckBox(QStringLiteral("Aggiornare i prezzi degli articoli già inseriti"));
    CheckBox1->setVisible(offerUpdate);
    main->addWidget(CheckBox1);

    Gradient = new GradientWidget;
    auto* bar = new QHBoxLayout(Gradient);
    bar->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    main->addWidget(Gradient);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    PageControl1->setCurrentIndex(tablePageChosen ? 1 : 0);
    resize(460, bandMode ? 480 : 340);
}

// Row 0 holds the headings, and each early return leaves the table with that row alone. The file
// is named by the archive field that has the PartyPriceList role.
void TFormListSc::FillPriceListTable(bool customersSide)
{
    StringGrid1->setRowCount(1);
    SetGridCellText(StringGrid1, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGrid1, 0, 1, QStringLiteral("Listino"));
    const RecArchivio* archive = customersSide ? CustomersArchive.get() : SuppliersArchive.get();
    const int field = GetPredefinedFieldNumber(archive, FieldRole::PartyPriceList);
    // Field number 0 counts as not found; the size check keeps the index inside DatiCampi.
    if (field == 0 || size_t(field) >= archive->DatiCampi.size())
        return;
    const QString tableName = archive->DatiCampi[size_t(field)].NFTAB.trimmed();
    if (tableName.isEmpty())
        return;
    TextFile file;
    if (!file.OpenRead(BuildFilePathWithExtension(ArchiveRootFolder, tableName, QStringLiteral("tab"))))
        return;
    int row = 1;
    while (!file.AtEnd()) {
        const QString number = file.ReadLine();
        // An odd last line still makes a row, with a blank name.
        const QString name = file.AtEnd() ? QString() : file.ReadLine();
        StringGrid1->setRowCount(row + 1);
        SetGridCellText(StringGrid1, row, 0, number);
        SetGridCellText(StringGrid1, row, 1, name);
        ++row;
    }
    file.Close();
}

// The page in front decides. On the table page, no current row, the heading row or the number 0
// leaves `Choice` as the constructor received it, and edits to the names are dropped; the dialog
// is still confirmed.
void TFormListSc::BitBtn1Click()
{
    tablePageChosen = PageControl1->currentIndex() == 1;
    if (tablePageChosen) {
        const int row = StringGrid1->currentRow();
        if (row >= 1) {
            const QString text = GridCellText(StringGrid1, row, 0).trimmed();
            // An empty cell is no choice; a text that is not a number is reported and ignored.
            const int number = text.isEmpty() ? 0 : ParseIntegerOrWarn(text);
            if (number != 0)
                Choice = number;
        }
    } else {
        // 1 stands when no button is checked. Otherwise index 2 gives 3 and index 10 gives -1, the
        // reverse of the mapping in the constructor.
        Choice = 1;
        for (int i = 1; i < 11; ++i)
            if (RadioButtons[size_t(i)]->isChecked())
                Choice = i == 10 ? -1 : i + 1;
        for (int i = 0; i < 10; ++i)
            PriceListName(i + 1) = Edits[size_t(i)]->text();
    }
    Confirmed = true;
    accept();
}

// The total width has to be given first; the name column then takes what the 9% of the number
// column leaves.
void TFormListSc::SizeGridColumns()
{
    BeginGridColumnWidths(StringGrid1->viewport()->width());
    StringGrid1->setColumnWidth(0, TakeGridColumnWidth(0.09));
    StringGrid1->setColumnWidth(1, GetRemainingGridColumnWidth());
}

void TFormListSc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeGridColumns();
}

void TFormListSc::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Gradient);
    QDialog::showEvent(event);
    SizeGridColumns();
}

// `updateRows` is both question and answer, so its incoming value is saved before being
// overwritten. A cancel sets it to false but leaves `choice` alone.
bool ChoosePriceListToApply(bool& updateRows, int& choice, bool bandMode, bool customersSide)
{
    const bool offered = updateRows;
    TFormListSc form(choice, bandMode, customersSide, offered);
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted && form.Confirmed;
    updateRows = confirmed && offered && form.CheckBox1->isChecked();
    if (confirmed)
        choice = form.Choice;
    return confirmed;
}

}  // namespace zel
