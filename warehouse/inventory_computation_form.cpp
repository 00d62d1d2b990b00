/*
 * Turns the choices made in two dialogs into runs over the stock ledger. ShowInventoryComputation
 * is the entry point: it checks the right to update, has the articles selected, then runs the
 * unattended realignment steps, a carry from a form that stays off the screen, or the form itself.
 * Prepare stores the mode in carry_, which the captions, the visible options, the help numbers,
 * the history file and the start button all read, so it must run before the form is shown.
 * BitBtn1Click unticks hidden options, copies the controls into InventoryRunOptions and passes
 * that copy to the compute or carry routine. AskRealignmentDate is separate and just returns a
 * confirmed date.
 */
#include "warehouse/inventory_computation_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/form_inline_help.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_preview.h"
#include "core/text_file_window.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "warehouse/article_runs.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zel {

namespace {

// Added to each help number in carry mode: the control numbered 4 opens 4 when computing and 104
// when carrying.
constexpr int kCarryHelpOffset = 100;
// Date controls use this number while the whole year is ticked and the next one when a limit date
// applies; the carry offset still comes on top, giving 106 or 113.
constexpr int kDateHelpTag = 6;
constexpr int kDateHelpPageByDate = 13;

}  // namespace

// Controls that are used here without being created come from ArticleRunDialog and just get new
// texts. The ones created here must exist before LayOut places them. The final Prepare leaves a
// complete compute-mode form, which the caller prepares again with the real mode.
TFormPnMInv::TFormPnMInv(QWidget* parent) : ArticleRunDialog(parent, QStringLiteral("Inventario di magazzino"))
{
    LabelAnno->setText(QStringLiteral("Anno Prima Nota da analizzare"));
    LabelData = new QLabel(QStringLiteral("Analizzare la Prima Nota dal 1 Gennaio al"));
    RadioGroup2 = new RadioGroupBox(QStringLiteral(" inserire il risultato del calcolo nel ..."));
    CheckBox1->setText(QStringLiteral("Visualizzare le registrazioni di prima nota errate"));
    CheckBox_AggAna = new QCheckBox(QStringLiteral("Aggiornare anche gli altri campi dell'anagrafica"));
    CheckBox5->setText(QStringLiteral("Inserire la data nel nome del campo"));
    CheckBox6 = new QCheckBox(QStringLiteral("Riportare anche le quantità negative"));
    CheckBox6->setChecked(true);

    auto* groups = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(RadioGroup1);
    left->addWidget(ComboBox_mmAtt);
    left->addWidget(ComboBox_mmInv);
    left->addStretch();
    groups->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(RadioGroup2);
    right->addWidget(CheckBox_mod);
    right->addStretch();
    groups->addLayout(right);
    LayOut(LabelData, groups, {CheckBox1, CheckBox_AggAna, CheckBox4, CheckBox5, CheckBox3, CheckBox6, CheckBox33},
           QStringLiteral("FormPnMInv"));

    // Both signals run the same full refresh, because the visible options depend on the period
    // choice and the chosen quantity together.
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { UpdateOptionControls(); });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { UpdateOptionControls(); });
    // A TodayYear that is not positive falls back on the clock. The limit date is built from the
    // spin box afterwards, so 2024 gives 31/12/2024.
    SpinEdit1->setValue(TodayYear > 0 ? TodayYear : CurrentDate().year());
    DateTimePicker1->setDate(QDate(SpinEdit1->value(), 12, 31));
    Prepare(false, false);
}

// May be called again on the same form: the lists are rebuilt from scratch while the chosen
// positions are kept. carry_ is stored first because the refresh functions read the mode from it
// and not from a parameter.
void TFormPnMInv::Prepare(bool carry, bool namedItems)
{
    carry_ = carry;
    const RecArchivio* archive = ArticlesArchive.get();
    LabelAnno->setText(carry ? QStringLiteral("Anno Prima Nota da aggiornare") : QStringLiteral("Anno Prima Nota da analizzare"));
    RadioGroup1->setTitle(carry ? QStringLiteral(" riportare nei saldi la ...")
                                : QStringLiteral(" inserire il risultato del calcolo nella ..."));
    RadioGroup2->setTitle(carry ? QStringLiteral(" riportare nei saldi il ...")
                                : QStringLiteral(" inserire il risultato del calcolo nel ..."));
    GroupBox1->setTitle(carry ? QStringLiteral(" Utilizzare ... ") : QStringLiteral(" Calcolare ... "));
    BitBtn1->setText(carry ? QStringLiteral("Riporta") : QStringLiteral("Calcola"));
    // Without an archive the count is 0. Both 0 and 1 give the singular caption; 12 gives "dei 12
    // articoli ricercati".
    const int count = archive ? CountSelectedElements(archive->PE()) : 0;
    Label1->setText((carry ? QStringLiteral("Riporta, nella prima nota, i saldi di magazzino")
                           : QStringLiteral("Calcola la quantità e il costo medio"))
                    + (count < 2 ? QStringLiteral(" dell'articolo ricercato")
                                 : QStringLiteral(" dei ") + QString::number(count) + QStringLiteral(" articoli ricercati")));
    Label2->setText(carry ? QStringLiteral("utilizzando i valori contenuti nei campi dell'anagrafica.")
                          : QStringLiteral("analizzando l'intera prima nota magazzino."));
    // The positions are the contract with the run: the index in this list is passed on as
    // quantityItem, where 0 is inventory, 1 current and 2 initial. Reordering the texts would send
    // results to another field.
    QStringList quantities{QStringLiteral("Quantità Inventario"), QStringLiteral("Quantità Attuale"),
                           QStringLiteral("Quantità Iniziale")};
    // The third cost depends on the mode, last cost for the carry and average sale price for the
    // computation, yet both are passed as costItem 2.
    QStringList costs{QStringLiteral("Costo Medio Inventario"), QStringLiteral("Costo Medio Storico"),
                      carry ? QStringLiteral("Costo Ultimo") : QStringLiteral("Prezzo Medio Vendita")};
    // The field names replace the plain texts position by position, so the indexes keep their
    // meaning.
    if (namedItems && archive) {
        quantities = {ArticleFieldItem(archive, FieldRole::ArticleInventoryQuantity), ArticleFieldItem(archive, FieldRole::ArticleCurrentQuantity),
                      ArticleFieldItem(archive, FieldRole::ArticleInitialQuantity)};
        costs = {ArticleFieldItem(archive, FieldRole::ArticleInventoryAverageCost), ArticleFieldItem(archive, FieldRole::ArticleHistoricalAverageCost),
                 ArticleFieldItem(archive, carry ? FieldRole::ArticleLastCost : FieldRole::ArticleAverageSalePrice)};
    }
    // Must follow the block above, whose assignment would discard warehouse items added earlier.
    addWarehouseItems(quantities);
    // The index is read before setItems replaces the list. Position 4 survives if the new list
    // still has five entries; with three entries it falls back to 0.
    const int quantityItem = RadioGroup1->itemIndex();
    RadioGroup1->setItems(quantities);
    RadioGroup1->setItemIndex(quantityItem >= 0 && quantityItem < quantities.size() ? quantityItem : 0);
    // Each version of the cost list has three entries, so a missing choice is the one case that
    // needs the fallback.
    const int costItem = RadioGroup2->itemIndex();
    RadioGroup2->setItems(costs);
    RadioGroup2->setItemIndex(costItem >= 0 ? costItem : 0);
    finishPrepare();
}

// Has to run again whenever carry_ or CheckBox2 changes, since both take part in the numbers.
void TFormPnMInv::setHelpNumbers()
{
    const int offset = carry_ ? kCarryHelpOffset : 0;
    const int datePage = CheckBox2->isChecked() ? kDateHelpTag : kDateHelpPageByDate;
    const std::pair<QWidget*, int> tags[] = {
        {SpinEdit1, datePage}, {LabelAnno, datePage}, {DateTimePicker1, datePage}, {LabelData, datePage},
        {CheckBox2, 5},        {RadioGroup1, 1},      {RadioGroup2, 2},           {CheckBox_mod, 3},
        {CheckBox1, 4},        {CheckBox_AggAna, 7},  {CheckBox4, 8},             {CheckBox5, 9},
        {CheckBox3, 10},       {CheckBox6, 11},       {CheckBox33, 12}};
    for (const auto& [control, number] : tags) {
        const bool group = control == RadioGroup1 || control == RadioGroup2;
        inlineHelp_->SetHelpNumber(control, number + offset,
                                   group ? FormInlineHelp::Hint::FirstLineAndNumber : FormInlineHelp::Hint::None);
    }
}

// Works out each control from the current state, so it can be called at any time and in any mode.
// Visibility is more than appearance: BitBtn1Click unticks the options that are hidden here, and
// so keeps them out of the run.
void TFormPnMInv::UpdateOptionControls()
{
    const bool whole = CheckBox2->isChecked();
    const int item = RadioGroup1->itemIndex();
    CheckBox2->setVisible(!carry_);
    showPeriodControls();
    CheckBox4->setVisible(!carry_ && (item == 0 || item == 1));
    CheckBox5->setVisible(!carry_ && (item == 0 || item == 2));
    // The text follows the period: a whole-year run offers the year for the field name, a run up
    // to a limit date offers the date.
    CheckBox5->setText(whole ? QStringLiteral("Inserire l’anno nel nome del campo")
                             : QStringLiteral("Inserire la data nel nome del campo"));
    // Each warehouse list belongs to one quantity item: 3 is the current and 4 the inventory
    // quantity of a warehouse.
    ComboBox_mmAtt->setVisible(!carry_ && item == 3);
    ComboBox_mmInv->setVisible(!carry_ && item == 4);
    CheckBox3->setVisible(!carry_ && (item == 3 || item == 4));
    CheckBox1->setVisible(!carry_);
    CheckBox_AggAna->setVisible(!carry_);
    CheckBox6->setVisible(carry_);
    nameWarehouseItems(carry_);
    setHelpNumbers();
}

// Locks the controls that choose the destination fields. A locked group still has its index, and
// RunOptions reads it as usual.
void TFormPnMInv::CheckBox_modClick()
{
    const bool on = CheckBox_mod->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, RadioGroup2, ComboBox_mmAtt, ComboBox_mmInv,
                                                      CheckBox_AggAna, CheckBox4, CheckBox5})
        w->setEnabled(on);
}

// Takes a snapshot by value, so later clicks do not reach a run that has started. The two progress
// callbacks are the exception: they are built on this form's bar, so the options should be used
// while the form exists.
InventoryRunOptions TFormPnMInv::RunOptions() const
{
    InventoryRunOptions o;
    o.carry = carry_;
    o.interactive = true;
    // False for a form that was not shown, as in the preset carry, whose final message depends on
    // this flag.
    o.dialogShowing = isVisible();
    o.year = SpinEdit1->value();
    o.wholeYear = CheckBox2->isChecked();
    o.limitDate = DateTimePicker1->date();
    o.quantityItem = RadioGroup1->itemIndex();
    o.costItem = RadioGroup2->itemIndex();
    // An empty combo box reports index -1, which becomes the first warehouse.
    o.currentWarehouse = std::max(0, ComboBox_mmAtt->currentIndex());
    o.inventoryWarehouse = std::max(0, ComboBox_mmInv->currentIndex());
    o.errorList = CheckBox1->isChecked();
    o.updateOtherFields = CheckBox_AggAna->isChecked();
    o.alsoInitialQuantity = CheckBox4->isChecked();
    o.renameFields = CheckBox5->isChecked();
    o.carryNegatives = CheckBox6->isChecked();
    const QStringList quantities = RadioGroup1->items();
    const QStringList costs = RadioGroup2->items();
    // With no item chosen the index is -1 and the log text stays empty.
    o.quantityItemText = o.quantityItem >= 0 && o.quantityItem < quantities.size() ? quantities[o.quantityItem] : QString();
    o.costItemText = o.costItem >= 0 && o.costItem < costs.size() ? costs[o.costItem] : QString();
    ProgressBar1->setValue(0);
    o.startProgress = ProgressStarter(ProgressBar1);
    o.stepProgress = ProgressStepper(ProgressBar1);
    return o;
}

// The button is disabled first so that a second click cannot start another run; the refusal branch
// has to enable it again itself.
void TFormPnMInv::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    const int item = RadioGroup1->itemIndex();
    // Items 1 and 3 overwrite the current quantity, general or of one warehouse, hence the
    // question. The inventory and initial quantities go ahead without it.
    if (!carry_ && (item == 1 || item == 3)) {
        const QStringList lines{QStringLiteral("Attenzione. Confermi ricalcolo della Quantità Attuale?"),
                                QStringLiteral("N.B. Assicurarsi prima del ricalcolo che non vi siano"),
                                QStringLiteral("in vendita e in acquisti Fatture Differite da"),
                                QStringLiteral("contabilizzare e i relativi DdT contabilizzati")};
        if (!AskYesNo(lines.join(u'\n'))) {
            BitBtn1->setEnabled(true);
            return;
        }
    }
    // Must come before RunOptions. An option ticked under item 0 and then hidden by choosing item
    // 2 would otherwise still be read as chosen.
    untickHidden({CheckBox_AggAna, CheckBox4, CheckBox5});
    const InventoryRunOptions options = RunOptions();
    if (carry_) {
        // The ledger pass comes first, and the quantity-change file follows if that pass did not
        // report a cancel or a failed start.
        if (CarryStockBalances(options, false))
            CarryStockBalances(options, true);
    } else {
        ComputeInventoryFromLedger(options, false);
    }
    finishRun(!carry_ && staysForNextWarehouse(item));
}

void TFormPnMInv::BitBtn3Click()
{
    OpenHelpPage(carry_ ? QStringLiteral("magazzino\\saldi_magazzino.html") : QStringLiteral("magazzino\\dati_inventario.html"));
}

void TFormPnMInv::Button_logClick()
{
    ShowRecordHistory(windowTitle(),
                      QString::fromUtf16(carry_ ? kCarryHistoryFile : kInventoryHistoryFile));
}

// The date starts at today and is locked, so confirming at once realigns as of today.
TFormRialMag::TFormRialMag(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Riallinea Magazzino"));
    Label1 = new QLabel(QStringLiteral("Data riallineamento (da riportare nelle registrazioni)"));
    DateTimePicker1 = new QDateEdit(CurrentDate());
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setEnabled(false);
    CheckBox1 = new QCheckBox(QStringLiteral("Consenti la modifica della data"));
    RichEdit1 = new QTextBrowser;
    RichEdit1->setMinimumSize(360, 160);
    BitBtn1 = new QPushButton(QStringLiteral("Avvia Riallineamento"));
    BitBtn2 = new QPushButton(QStringLiteral("&Annulla"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RichEdit1, 1);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(Label1);
    dateRow->addWidget(DateTimePicker1);
    dateRow->addStretch();
    layout->addLayout(dateRow);
    layout->addWidget(CheckBox1);
    layout->addWidget(ButtonPanel(this, {}, {BitBtn1, BitBtn2}));
    LoadFormHelpPage(RichEdit1, true, QStringLiteral("FormRialMag"), 1);
    // clicked reacts to the user alone; ticking the box from code would not unlock the date.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

// Unticking locks the picker again but keeps the date already entered.
void TFormRialMag::CheckBox1Click()
{
    DateTimePicker1->setEnabled(CheckBox1->isChecked());
}

// confirmed_ is what AskRealignmentDate tests afterwards, so it is set before accept closes the
// dialog.
void TFormRialMag::BitBtn1Click()
{
    confirmed_ = true;
    accept();
}

void TFormRialMag::BitBtn2Click()
{
    reject();
}

// On a cancel the three references keep the caller's values; they are written together after
// confirmation.
bool AskRealignmentDate(int& day, int& month, int& year)
{
    TFormRialMag form;
    ShowFormModal(form);
    if (!form.confirmed())
        return false;
    const QDate date = form.DateTimePicker1->date();
    day = date.day();
    month = date.month();
    year = date.year();
    return true;
}

// The right is tested before the article search opens, and skipSearch keeps the existing
// selection. Mode 1 carries, other values compute.
void ShowInventoryComputation(int mode, bool skipSearch, bool preset, bool realign)
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!MayUpdateArticles(archive)
        || (!skipSearch && !SelectArticlesForRun(archive, QStringLiteral("Articoli su cui effettuare il calcolo"))))
        return;
    const bool carry = mode == 1;
    // Leaves before a form is created: the realignment steps take neither the mode nor the
    // options.
    if (realign) {
        RunRealignmentSteps();
        return;
    }
    TFormPnMInv form;
    form.Prepare(carry, !preset);
    form.SpinEdit1->setValue(TodayYear);
    // The preset run goes straight to the quantity-change file, without the ledger pass that
    // BitBtn1Click makes first. It returns before StoreChoices, so the values forced here are not
    // handed to it as the user's choices.
    if (preset) {
        // Item 1 is the current quantity; it is forced because the form may hold another position.
        form.RadioGroup1->setItemIndex(1);
        form.CheckBox1->setChecked(false);
        form.CheckBox6->setChecked(true);
        InventoryRunOptions options = form.RunOptions();
        // The bar of this hidden form is not on the screen, so both callbacks are emptied.
        options.startProgress = nullptr;
        options.stepProgress = nullptr;
        CarryStockBalances(options, true);
        return;
    }
    ShowFormModal(form);
    form.StoreChoices();
}

}  // namespace zel
