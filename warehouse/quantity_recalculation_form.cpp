/*
 * Runs the dialog that rebuilds an article quantity from the movements of a year.
 * ShowQuantityRecalculation checks the update right and the selection, then either starts the
 * unattended realignment or opens the form. In the form, option clicks lead to
 * UpdateOptionControls, which decides what is visible. BitBtn1Click turns the controls into a
 * QuantityRecalculationSettings through RunSettings and hands it to RecalculateQuantityField. The
 * position of an item in RadioGroup1 is also the target number of the settings, so the order of
 * the items carries meaning through the whole file.
 */
#include "warehouse/quantity_recalculation_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/form_inline_help.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_file_window.h"
#include "core/users_rights.h"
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

// Despite its name, this page goes with the ticked whole-year box; the next one replaces it when
// an end date is in use.
constexpr int kDateHelpTag = 6;
constexpr int kDateHelpPageByDate = 13;

}  // namespace

// The base dialog supplies the shared controls, and only Label3 is created here. Prepare comes
// last because it fills and selects controls that must already be laid out and connected.
TFormPnMqIv::TFormPnMqIv(QWidget* parent) : ArticleRunDialog(parent, QStringLiteral("Calcola quantità"))
{
    Label2->setText(QStringLiteral("analizzando i movimenti."));
    GroupBox1->setTitle(QStringLiteral(" Calcolare ... "));
    LabelAnno->setText(QStringLiteral("Anno movimenti da analizzare"));
    Label3 = new QLabel(QStringLiteral("Analizzare i Movimenti dal 1 Gennaio al"));
    CheckBox1->setText(QStringLiteral("Visualizzare i movimenti errati"));
    for (QComboBox* combo : {ComboBox_mmAtt, ComboBox_mmInv})
        combo->setToolTip(QStringLiteral("Magazzino su cui si vuole effettuare l'elaborazione"));
    CheckBox5->setText(QStringLiteral("Inserire l’anno nel nome del campo"));

    auto* targets = new QVBoxLayout;
    targets->addWidget(RadioGroup1);
    targets->addWidget(ComboBox_mmAtt);
    targets->addWidget(ComboBox_mmInv);
    targets->addWidget(CheckBox_mod);
    LayOut(Label3, targets, {CheckBox1, CheckBox4, CheckBox5, CheckBox3, CheckBox33}, QStringLiteral("FormPnMqIv"));

    connect(CheckBox1, &QCheckBox::clicked, this, [this] { UpdateOptionControls(); });
    // The toggled signal also fires when code changes the tick, whereas clicked answers the user
    // alone, so the date is refreshed in both cases. With 2023 in the spin box, unticking proposes
    // 31/12/2023.
    connect(CheckBox2, &QCheckBox::toggled, this, [this] {
        // The date shows the spin year's last day each time it appears.
        if (!CheckBox2->isChecked())
            DateTimePicker1->setDate(QDate(SpinEdit1->value(), 12, 31));
        UpdateOptionControls();
    });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { UpdateOptionControls(); });
    SpinEdit1->setValue(WorkingYear > 0 ? WorkingYear : CurrentDate().year());
    // Set directly, because the handler above runs only when CheckBox2 changes state.
    DateTimePicker1->setDate(QDate(SpinEdit1->value(), 12, 31));
    Prepare();
}

// Without an archive the count is 0 and the built-in field names are used. One article gives
// "dell'articolo ricercato"; 0 or 5 give "dei 0 articoli ricercati" and "dei 5 articoli
// ricercati".
void TFormPnMqIv::Prepare()
{
    const RecArchivio* archive = ArticlesArchive.get();
    const int count = archive ? CountSelectedElements(archive->PE()) : 0;
    Label1->setText(QStringLiteral("Calcola la quantità")
                    + (count == 1 ? QStringLiteral(" dell'articolo ricercato")
                                  : QStringLiteral(" dei ") + QString::number(count) + QStringLiteral(" articoli ricercati")));
    // These three must stay first and in this order: indexes 0, 1 and 2 become the target number,
    // while 3 and 4 are treated as the warehouse entries.
    QStringList items{QStringLiteral("Quantità Inventario"), QStringLiteral("Quantità Attuale"),
                      QStringLiteral("Quantità Iniziale")};
    if (archive)
        items = {ArticleFieldItem(archive, FieldRole::ArticleInventoryQuantity), ArticleFieldItem(archive, FieldRole::ArticleCurrentQuantity),
                 ArticleFieldItem(archive, FieldRole::ArticleInitialQuantity)};
    addWarehouseItems(items);
    RadioGroup1->setItems(items);
    RadioGroup1->setItemIndex(1);
    finishPrepare();
}

// Called again from UpdateOptionControls, because the help page of the period controls changes
// with the whole-year tick.
void TFormPnMqIv::setHelpNumbers()
{
    const int datePage = CheckBox2->isChecked() ? kDateHelpTag : kDateHelpPageByDate;
    const std::pair<QWidget*, int> tags[] = {
        {SpinEdit1, datePage}, {LabelAnno, datePage}, {DateTimePicker1, datePage}, {Label3, datePage},
        {CheckBox2, 5},        {RadioGroup1, 1},      {CheckBox_mod, 3},          {CheckBox1, 4},
        {CheckBox4, 8},        {CheckBox5, 9},        {CheckBox3, 10},            {CheckBox33, 12},
        {ComboBox_mmAtt, 2},   {ComboBox_mmInv, 2}};
    for (const auto& [control, number] : tags)
        inlineHelp_->SetHelpNumber(control, number,
                                   control == RadioGroup1 ? FormInlineHelp::Hint::FirstLineAndNumber
                                                          : FormInlineHelp::Hint::None);
}

// Hiding a box does not clear its tick, so BitBtn1Click has to untick hidden options before a run.
void TFormPnMqIv::UpdateOptionControls()
{
    const int item = RadioGroup1->itemIndex();
    showPeriodControls();
    // Writing the sum also into the initial quantity makes sense for targets 0 and 1; for target 2
    // that field is already the target.
    CheckBox4->setVisible(item == 0 || item == 1);
    CheckBox5->setVisible(item == 0 || item == 2);
    const bool several = multipleWarehouses();
    ComboBox_mmAtt->setVisible(several && item == 3);
    ComboBox_mmInv->setVisible(several && item == 4);
    CheckBox3->setVisible(several && (item == 3 || item == 4));
    nameWarehouseItems(false);
    setHelpNumbers();
}

// Locks the target controls without changing what they hold: a disabled item or warehouse is still
// read by RunSettings.
void TFormPnMqIv::CheckBox_modClick()
{
    const bool on = CheckBox_mod->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, ComboBox_mmAtt, ComboBox_mmInv})
        w->setEnabled(on);
}

QuantityRecalculationSettings TFormPnMqIv::RunSettings() const
{
    QuantityRecalculationSettings s;
    s.target = RadioGroup1->itemIndex();
    // Each warehouse target has its own combo. For targets 0 to 2 a number is still filled in, but
    // the settings give it no meaning there.
    const QComboBox* warehouse = s.target == 4 ? ComboBox_mmInv : ComboBox_mmAtt;
    // An empty combo reports index -1, which becomes warehouse 1; index 2 becomes warehouse 3.
    s.warehouse = std::max(0, warehouse->currentIndex()) + 1;
    s.year = SpinEdit1->value();
    // Year and cut-off date are both filled in regardless; this flag decides which of them counts.
    s.wholeYear = CheckBox2->isChecked();
    const QDate date = DateTimePicker1->date();
    s.cutOffDay = date.day();
    s.cutOffMonth = date.month();
    s.cutOffYear = date.year();
    s.alsoInitial = CheckBox4->isChecked();
    s.listErrors = CheckBox1->isChecked();
    s.multipleWarehouses = multipleWarehouses();
    s.interactive = true;
    s.renameFields = CheckBox5->isChecked();
    const QStringList items = RadioGroup1->items();
    // The index is checked because a group without a selection may give one outside the list. The
    // empty text then makes the log fall back on the field's name.
    s.itemText = s.target >= 0 && s.target < items.size() ? items[s.target] : QString();
    s.startProgress = ProgressStarter(ProgressBar1);
    s.stepProgress = ProgressStepper(ProgressBar1);
    return s;
}

void TFormPnMqIv::BitBtn1Click()
{
    // Disabled at once so that a second click cannot start another run; a refused confirmation
    // enables it again.
    BitBtn1->setEnabled(false);
    const int item = RadioGroup1->itemIndex();
    // Items 1 and 3 overwrite a current quantity, hence the extra question.
    if ((item == 1 || item == 3)
        && !AskYesNo(QStringLiteral("Attenzione. Confermi il ricalcolo della Quantità Attuale?"))) {
        BitBtn1->setEnabled(true);
        return;
    }
    // Must precede RunSettings, which reads ticks whether or not the box is visible. CheckBox5
    // ticked under item 0 and then hidden by choosing item 1 would otherwise still ask for renamed
    // fields.
    untickHidden({CheckBox4, CheckBox5});
    RecalculateQuantityField(RunSettings(), false);
    finishRun(staysForNextWarehouse(item));
}

void TFormPnMqIv::BitBtn3Click()
{
    OpenHelpPage(QStringLiteral("magazzino\\ricalcola_Qta_attuale.html"));
}

void TFormPnMqIv::Button_logClick()
{
    ShowRecordHistory(windowTitle(), QString::fromUtf16(kQuantityRecalculationHistoryFile));
}

void ShowQuantityRecalculation(int preselected, int unattended)
{
    RecArchivio* articles = ArticlesArchive.get();
    // The right to update is tested first, so a user without it is not asked to select articles. A
    // nonzero preselected keeps the existing selection.
    if (!MayUpdateArticles(articles)
        || (!preselected && !SelectArticlesForRun(articles, QStringLiteral("Articoli su cui effettuare il calcolo"))))
        return;
    if (unattended) {
        // The realignment rebuilds the current quantities of the selection without the form.
        RecalculateCurrentQuantitiesUnattended();
        return;
    }
    TFormPnMqIv form;
    ShowFormModal(form);
    // Runs however the dialog was closed, and while the form still exists, since the choices are
    // read from its controls.
    form.StoreChoices();
}

}  // namespace zel
