/*
 * Shows the VAT register in a table and keeps the choices that shape it. The constructor sets the
 * widgets from the shared personalisation values; from then on the widgets' state goes through
 * Options() to zel::ListVatRegister, whose result is held in register_, copied to the table by
 * ShowRegister and read again when printing. A rebuild comes from a changed choice while "Auto" is
 * on, from the button, or from the stale_ flag, which starts true so that the first show builds
 * the register. Choices change only the shared values in memory until StoreChoices writes the
 * file.
 */
#include "docflow/vat_register_page.h"

#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/output_hooks.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kRegisterPrintSlot = 22;
constexpr int kVatListPrintSlot = 50;

// Lines of zeuMulti.dat, per side (sales, purchases): the date choice, the register title and the
// VAT list title; the register print masks; the VAT list print mask, shared. The date line also
// holds "Vis. tutti i dati", as 10 added to the date choice (0..2), so that a file written before
// reads as the choice alone.
struct SideLines {
    int date, registerTitle, vatListTitle, registerMask;
};
constexpr SideLines kSalesLines{56, 57, 58, 131};
constexpr SideLines kPurchaseLines{59, 60, 61, 132};
constexpr int kVatListMaskLine = 130;

// Dividing by the mark gives "Vis. tutti i dati" and the remainder gives the date choice, so the
// choice must stay below 10.
constexpr int kAllDataMark = 10;

const SideLines& LinesOf(bool purchase)
{
    return purchase ? kPurchaseLines : kSalesLines;
}

QString DefaultRegisterTitle(bool purchase)
{
    return purchase ? QStringLiteral("Registro degli Acquisti") : QStringLiteral("Registro delle Vendite");
}

QString DefaultVatListTitle(bool purchase)
{
    return purchase ? QStringLiteral("Liquidazione IVA Acquisti") : QStringLiteral("Liquidazione IVA Vendite");
}

}  // namespace

VatRegisterPage::VatRegisterPage(DocumentSummary& summary, QWidget* parent)
    : QWidget(parent), summary_(summary), purchase_(IsPurchaseDocumentKind(summary.Kind))
{
    const SideLines& lines = LinesOf(purchase_);
    auto* group = new QGroupBox(QStringLiteral(" Parametri Registro "), this);
    EditTitolo = new QLineEdit(group);
    EditTitoloIva = new QLineEdit(group);
    GroupData = new QWidget(group);
    RadioDataDoc = new QRadioButton(QStringLiteral("Data Documento"), GroupData);
    RadioDataReg = new QRadioButton(QStringLiteral("Data Registrazione"), GroupData);
    RadioDataComp = new QRadioButton(QStringLiteral("Data Competenza"), GroupData);
    auto* dateLayout = new QHBoxLayout(GroupData);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(new QLabel(QStringLiteral("Per la data di registrazione utilizzare:"), GroupData));
    dateLayout->addWidget(RadioDataDoc);
    dateLayout->addWidget(RadioDataReg);
    dateLayout->addWidget(RadioDataComp);
    dateLayout->addStretch(1);
    RadioDataComp->setVisible(purchase_);
    CheckTotali = new QCheckBox(QStringLiteral("Totali"), group);
    CheckTutti = new QCheckBox(QStringLiteral("Vis. tutti i dati"), group);
    CheckAuto = new QCheckBox(QStringLiteral("Auto"), group);
    CheckSoloIva = new QCheckBox(QStringLiteral("solo IVA"), group);
    ButtonAggiorna = new QPushButton(QStringLiteral("Aggiorna"), group);
    // In a dialog, Enter typed in a title field would otherwise press an auto-default button.
    ButtonAggiorna->setAutoDefault(false);
    ButtonStampa = new QPushButton(QStringLiteral("Stampa"), group);
    ButtonStampa->setAutoDefault(false);
    auto* titleLabel = new QLabel(QStringLiteral("Titolo"), group);
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(titleLabel, 0, 0);
    groupLayout->addWidget(EditTitolo, 0, 1);
    groupLayout->addWidget(EditTitoloIva, 0, 2);
    groupLayout->addWidget(GroupData, 1, 0, 1, 3);
    auto* checks = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{CheckTotali, CheckTutti, CheckAuto, CheckSoloIva})
        checks->addWidget(w);
    checks->addStretch(1);
    checks->addWidget(ButtonAggiorna);
    checks->addWidget(ButtonStampa);
    groupLayout->addLayout(checks, 2, 0, 1, 3);
    groupLayout->setColumnStretch(1, 1);
    groupLayout->setColumnStretch(2, 1);

    StringGrid3 = new QTableWidget(2, kVrColumnCount, this);
    StringGrid3->horizontalHeader()->hide();
    StringGrid3->verticalHeader()->hide();
    StringGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid3->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridFixedCells(StringGrid3, 1, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(StringGrid3, 1);

    // A blank stored title falls back to the default of the side, so clearing the field brings the
    // default back the next time the page is made.
    const QString title = SharedPersonalisationText(lines.registerTitle);
    EditTitolo->setText(IsBlank(title) ? DefaultRegisterTitle(purchase_) : title);
    const QString vatTitle = SharedPersonalisationText(lines.vatListTitle);
    EditTitoloIva->setText(IsBlank(vatTitle) ? DefaultVatListTitle(purchase_) : vatTitle);
    registerMask_ = SharedPersonalisationText(lines.registerMask);
    vatListMask_ = SharedPersonalisationText(kVatListMaskLine);
    // A negative stored value counts as 0, since its remainder would be negative too.
    const int stored = std::max(SharedPersonalisationInteger(lines.date), 0);
    // For example 12 gives date choice 2 and 12 / 10 % 2 = 1, so the competence date and "Vis.
    // tutti i dati" are both set. On the sales side choice 2 falls back to the document date,
    // because that radio button is hidden there.
    const int date = stored % kAllDataMark;
    (date == 2 && purchase_ ? RadioDataComp : date == 1 ? RadioDataReg : RadioDataDoc)->setChecked(true);
    CheckTutti->setChecked(stored / kAllDataMark % 2 == 1);
    CheckAuto->setChecked(true);
    EditTitoloIva->hide();
    ButtonAggiorna->hide();

    // The signals are connected after the stored values are set, so filling the widgets starts no
    // rebuild.
    connect(ButtonAggiorna, &QPushButton::clicked, this, &VatRegisterPage::ListVatRegister);
    connect(ButtonStampa, &QPushButton::clicked, this, &VatRegisterPage::PrintVatRegister);
    connect(CheckAuto, &QCheckBox::toggled, this, [this](bool on) { ButtonAggiorna->setVisible(!on); });
    // A change of date toggles two radio buttons, one off and one on; reacting only to the one
    // going on gives a single rebuild.
    for (QRadioButton* r : {RadioDataDoc, RadioDataReg, RadioDataComp})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                AutoRebuild();
        });
    connect(CheckTotali, &QCheckBox::toggled, this, &VatRegisterPage::AutoRebuild);
    connect(CheckTutti, &QCheckBox::toggled, this, &VatRegisterPage::AutoRebuild);
    connect(CheckSoloIva, &QCheckBox::toggled, this, &VatRegisterPage::SoloIvaClick);
}

VatRegisterOptions VatRegisterPage::Options() const
{
    VatRegisterOptions o;
    o.DateChoice = RadioDataReg->isChecked() ? 1 : (purchase_ && RadioDataComp->isChecked()) ? 2 : 0;
    o.Totals = CheckTotali->isChecked();
    o.AllData = CheckTutti->isChecked();
    o.VatOnly = CheckSoloIva->isChecked();
    return o;
}

void VatRegisterPage::AutoRebuild()
{
    if (CheckAuto->isChecked())
        ListVatRegister();
}

void VatRegisterPage::SoloIvaClick()
{
    // "solo IVA" needs totals and no extra data, so it forces those boxes and hides the choices
    // that don't apply. The state of "Auto" is remembered first and put back at the end, because
    // it is forced on in between.
    const bool on = CheckSoloIva->isChecked();
    const bool autoBefore = CheckAuto->isChecked();
    {
        // Without the blockers each setChecked below would start its own rebuild with the boxes
        // half changed.
        const QSignalBlocker a(CheckAuto), t(CheckTotali), d(CheckTutti);
        for (QWidget* w : std::initializer_list<QWidget*>{GroupData, EditTitolo, CheckTotali, CheckTutti})
            w->setVisible(!on);
        EditTitoloIva->setVisible(on);
        if (on) {
            CheckAuto->setChecked(true);
            CheckTotali->setChecked(true);
            CheckTutti->setChecked(false);
        }
    }
    // Entering "solo IVA" rebuilds even with "Auto" off; leaving it then keeps the old list until
    // "Aggiorna" is pressed.
    if (on || CheckAuto->isChecked())
        ListVatRegister();
    // The blocked signal would have updated the button, so its visibility is set by hand after the
    // box is restored.
    const QSignalBlocker a(CheckAuto);
    CheckAuto->setChecked(autoBefore);
    ButtonAggiorna->setVisible(!autoBefore);
}

void VatRegisterPage::ListVatRegister()
{
    const VatRegisterOptions o = Options();
    // The "solo IVA" view unticks "Vis. tutti i dati", so storing from it would lose the mark.
    // Otherwise registration date with all data is stored as 1 + 10 = 11.
    if (!o.VatOnly)
        SharedPersonalisationInteger(LinesOf(purchase_).date) = o.DateChoice + (o.AllData ? kAllDataMark : 0);
    // The qualification is needed: the member of the same name hides the free function.
    register_ = zel::ListVatRegister(summary_, o);
    stale_ = false;
    ShowRegister();
}

void VatRegisterPage::ShowRegister()
{
    const SummaryGrid& g = register_.Grid;
    StringGrid3->setUpdatesEnabled(false);
    // Empty cells get no item below, so the old items must go first or their text would remain.
    StringGrid3->clearContents();
    StringGrid3->setRowCount(g.Rows);
    StringGrid3->setColumnCount(g.Columns);
    for (int r = 0; r < g.Rows; ++r)
        for (int c = 0; c < g.Columns; ++c)
            if (!g.at(r, c).isEmpty()) {
                auto* item = new QTableWidgetItem(g.at(r, c));
                // Titles in row 0 keep the default alignment. The withholding and contribution
                // columns are -1 when absent, which matches no column.
                if (r > 0 && (c == register_.TaxableColumn || c == register_.TaxColumn
                              || c == register_.WithholdingColumn || c == register_.ContributionColumn))
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table takes ownership of the item.
                StringGrid3->setItem(r, c, item);
            }
    StringGrid3->setUpdatesEnabled(true);
    AutoSizeGridColumnsDefault(StringGrid3, 0, register_.TaxColumn, 0, std::max(1, register_.LastRow), -1, false);
}

void VatRegisterPage::PrintVatRegister()
{
    const int last = LastPrintedVatRegisterRow(register_);
    GridLeftAlignedColumns left;
    // The test is on the register that was built, not on the check box, so title, mask and columns
    // fit what the table shows even when the box changed without a rebuild.
    if (register_.VatOnly) {
        left.set(size_t(register_.NameColumn));
        PreviewGridForPrint(StringGrid3, kVatListPrintSlot, 0, QString(), EditTitoloIva->text(), vatListMask_, left, 0,
                            last, 0, register_.TaxColumn);
        return;
    }
    // Text and date columns are marked as left-aligned; the answer columns follow because their
    // number and place depend on the register built.
    for (int c : {int(kVrDate), int(kVrType), int(kVrName), int(kVrDocumentDate)})
        left.set(size_t(c));
    for (int c : register_.AnswerColumns)
        left.set(size_t(c));
    PreviewGridForPrint(StringGrid3, kRegisterPrintSlot, 0, QString(), EditTitolo->text(), registerMask_, left, 0,
                        last, 0, register_.Grid.Columns - 1);
}

void VatRegisterPage::MarkStale()
{
    // A page on a hidden tab isn't visible, so it only keeps the flag and showEvent rebuilds
    // later. This saves a rebuild for each change made while another tab is in front.
    stale_ = true;
    if (isVisible())
        ListVatRegister();
}

void VatRegisterPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale_)
        ListVatRegister();
}

void VatRegisterPage::StoreChoices()
{
    const SideLines& lines = LinesOf(purchase_);
    // The date line lives only in the shared values, which the load below reads from the file
    // again, so it is saved first and put back after. Titles and masks need no such care, as they
    // come from the widgets and members. Loading before saving keeps the other lines of the file
    // as they are there.
    const int date = SharedPersonalisationInteger(lines.date);
    LoadSharedPersonalisationFile();
    SharedPersonalisationText(lines.registerTitle) = EditTitolo->text();
    SharedPersonalisationText(lines.vatListTitle) = EditTitoloIva->text();
    SharedPersonalisationText(lines.registerMask) = registerMask_;
    SharedPersonalisationText(kVatListMaskLine) = vatListMask_;
    SharedPersonalisationInteger(lines.date) = date;
    SaveSharedPersonalisationFile();
}

}  // namespace zel
