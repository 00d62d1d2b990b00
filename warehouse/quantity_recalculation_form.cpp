#include "warehouse/quantity_recalculation_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/grid_fillers.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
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
#include "core/window_colours.h"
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

constexpr int kWarehouseModule = 12;
constexpr int kErrorListRememberedLine = 61;  // shared with the inventory data
constexpr int kDateHelpTag = 6;
constexpr int kDateHelpPageByDate = 13;

QString itemName(const RecArchivio* archive, int role)
{
    const int n = GetPredefinedFieldNumber(archive, role);
    return n == 0 ? QStringLiteral("-") : GetArchiveFieldName(archive, n).trimmed();
}

QCheckBox* checkBox(const char* caption)
{
    return new QCheckBox(QString::fromUtf8(caption));
}

}  // namespace

TFormPnMqIv::TFormPnMqIv(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Calcola quantità"));
    Label1 = new QLabel;
    QFont headingFont = Label1->font();
    headingFont.setBold(true);
    Label1->setFont(headingFont);
    Label2 = new QLabel(QStringLiteral("analizzando i movimenti."));
    GroupBox1 = new QGroupBox(QStringLiteral(" Calcolare ... "));
    LabelAnno = new QLabel(QStringLiteral("Anno movimenti da analizzare"));
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setRange(1990, 2099);
    Label3 = new QLabel(QStringLiteral("Analizzare i Movimenti dal 1 Gennaio al"));
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    CheckBox2 = checkBox("Analizzare l'intero anno");
    CheckBox2->setChecked(true);
    CheckBox1 = checkBox("Visualizzare i movimenti errati");
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" inserire il risultato del calcolo nella ..."));
    ComboBox_mmAtt = new QComboBox;
    ComboBox_mmInv = new QComboBox;
    for (QComboBox* combo : {ComboBox_mmAtt, ComboBox_mmInv})
        combo->setToolTip(QStringLiteral("Magazzino su cui si vuole effettuare l'elaborazione"));
    CheckBox4 = checkBox("Inserire il risultato anche nella Quantità Iniziale");
    CheckBox5 = checkBox("Inserire l’anno nel nome del campo");
    CheckBox3 = checkBox("Calcola Dati Inventario in successione");
    CheckBox_mod = checkBox("Modifica");
    CheckBox33 = checkBox("Ricerca degli Articoli");
    CheckBox27 = new QCheckBox;
    CheckBox27->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
    Label50 = new QLabel(QStringLiteral("Help"));
    RichEdit1 = new QTextBrowser;
    RichEdit1->setMinimumWidth(300);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->hide();
    BitBtn1 = new QPushButton(QStringLiteral("Calcola"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn3 = new QPushButton(QStringLiteral("Help"));
    Button_log = new QPushButton(QStringLiteral("Storico"));

    auto* options = new QGridLayout(GroupBox1);
    options->addWidget(LabelAnno, 0, 0);
    options->addWidget(SpinEdit1, 0, 1);
    options->addWidget(Label3, 1, 0);
    options->addWidget(DateTimePicker1, 1, 1);
    options->addWidget(CheckBox2, 2, 0, 1, 2);
    auto* targets = new QVBoxLayout;
    targets->addWidget(RadioGroup1);
    targets->addWidget(ComboBox_mmAtt);
    targets->addWidget(ComboBox_mmInv);
    targets->addWidget(CheckBox_mod);
    options->addLayout(targets, 3, 0, 1, 2);
    int row = 4;
    for (QCheckBox* box : {CheckBox1, CheckBox4, CheckBox5, CheckBox3, CheckBox33})
        options->addWidget(box, row++, 0, 1, 2);

    auto* body = new QHBoxLayout;
    auto* column = new QVBoxLayout;
    column->addWidget(Label1);
    column->addWidget(Label2);
    column->addWidget(GroupBox1);
    column->addWidget(ProgressBar1);
    column->addStretch();
    body->addLayout(column, 3);
    auto* helpColumn = new QVBoxLayout;
    helpColumn->addWidget(RichEdit1, 1);
    auto* helpRow = new QHBoxLayout;
    helpRow->addWidget(CheckBox27);
    helpRow->addWidget(Label50);
    helpRow->addStretch();
    helpColumn->addLayout(helpRow);
    body->addLayout(helpColumn, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    GradientWidget* buttonPanel = ButtonPanel(this, {BitBtn3, Button_log}, {BitBtn1, BitBtn2});
    layout->addWidget(buttonPanel);

    ApplyWindowColours(this, buttonPanel);
    inlineHelp_ = new FormInlineHelp(this, QStringLiteral("FormPnMqIv"), RichEdit1, CheckBox27, nullptr);
    inlineHelp_->AddEnlargeTarget(Label50);
    inlineHelp_->AddEnlargeTarget(RichEdit1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(Button_log, &QPushButton::clicked, this, [this] { Button_logClick(); });
    connect(CheckBox_mod, &QCheckBox::clicked, this, [this] { CheckBox_modClick(); });
    connect(CheckBox27, &QCheckBox::clicked, this, [this] { inlineHelp_->SwitchClick(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { UpdateOptionControls(); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] {
        // The date shows the spin year's last day each time it appears.
        if (!CheckBox2->isChecked())
            DateTimePicker1->setDate(QDate(SpinEdit1->value(), 12, 31));
        UpdateOptionControls();
    });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { UpdateOptionControls(); });
    SpinEdit1->setValue(WorkingYear > 0 ? WorkingYear : CurrentDate().year());
    DateTimePicker1->setDate(QDate(SpinEdit1->value(), 12, 31));
    Prepare();
}

bool TFormPnMqIv::multipleWarehouses() const
{
    return ArticlesArchive && ArticlesArchive->DAT.NumMagazzini > 1;
}

void TFormPnMqIv::Prepare()
{
    const RecArchivio* archive = ArticlesArchive.get();
    const int count = archive ? CountSelectedElements(archive->PE()) : 0;
    Label1->setText(QStringLiteral("Calcola la quantità")
                    + (count == 1 ? QStringLiteral(" dell'articolo ricercato")
                                  : QStringLiteral(" dei ") + QString::number(count) + QStringLiteral(" articoli ricercati")));
    QStringList items{QStringLiteral("Quantità Inventario"), QStringLiteral("Quantità Attuale"),
                      QStringLiteral("Quantità Iniziale")};
    if (archive)
        items = {itemName(archive, FieldRole::ArticleInventoryQuantity), itemName(archive, FieldRole::ArticleCurrentQuantity),
                 itemName(archive, FieldRole::ArticleInitialQuantity)};
    if (multipleWarehouses()) {
        items << QStringLiteral("Q. Att") << QStringLiteral("Q. Inv");
        FillComboWithWarehouses(ComboBox_mmAtt);
        FillComboWithWarehouses(ComboBox_mmInv);
        ComboBox_mmAtt->setCurrentIndex(0);
        ComboBox_mmInv->setCurrentIndex(0);
    }
    RadioGroup1->setItems(items);
    RadioGroup1->setItemIndex(1);
    CheckBox1->setChecked(PersonalisationFlag(kErrorListRememberedLine));
    CheckBox33->setChecked(ArticleSearchInWarehouseMenu);
    inlineHelp_->ApplyDisplaySetting();
    CheckBox_modClick();
    UpdateOptionControls();
    inlineHelp_->ApplyHints();
}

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

void TFormPnMqIv::UpdateOptionControls()
{
    const bool whole = CheckBox2->isChecked();
    const int item = RadioGroup1->itemIndex();
    Label3->setVisible(!whole);
    DateTimePicker1->setVisible(!whole);
    LabelAnno->setVisible(whole);
    SpinEdit1->setVisible(whole);
    CheckBox4->setVisible(item == 0 || item == 1);
    CheckBox5->setVisible(item == 0 || item == 2);
    const bool several = multipleWarehouses();
    ComboBox_mmAtt->setVisible(several && item == 3);
    ComboBox_mmInv->setVisible(several && item == 4);
    CheckBox3->setVisible(several && (item == 3 || item == 4));
    if (RadioGroup1->count() == 5) {
        QStringList items = RadioGroup1->items();
        items[3] = ComboBox_mmAtt->isVisibleTo(this) ? QStringLiteral("Q. Att...") : QStringLiteral("Q. Attuale del Magazzino ...");
        items[4] = ComboBox_mmInv->isVisibleTo(this) ? QStringLiteral("Q. Inv...")
                                                     : QStringLiteral("Q. da Inventario del Magazzino ...");
        if (items != RadioGroup1->items()) {
            RadioGroup1->setItems(items);
            RadioGroup1->setItemIndex(item);
        }
    }
    setHelpNumbers();
}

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
    const QComboBox* warehouse = s.target == 4 ? ComboBox_mmInv : ComboBox_mmAtt;
    s.warehouse = std::max(0, warehouse->currentIndex()) + 1;
    s.year = SpinEdit1->value();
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
    s.itemText = s.target >= 0 && s.target < items.size() ? items[s.target] : QString();
    s.startProgress = [bar = ProgressBar1](int maximum) {
        bar->setRange(0, std::max(1, maximum));
        bar->setValue(0);
        bar->show();
    };
    s.stepProgress = [bar = ProgressBar1] { bar->setValue(bar->value() + 1); };
    return s;
}

void TFormPnMqIv::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    const int item = RadioGroup1->itemIndex();
    if ((item == 1 || item == 3)
        && !AskYesNo(QStringLiteral("Attenzione. Confermi il ricalcolo della Quantità Attuale?"))) {
        BitBtn1->setEnabled(true);
        return;
    }
    // A hidden box must not act on the run.
    for (QCheckBox* box : {CheckBox4, CheckBox5})
        if (!box->isVisibleTo(this))
            box->setChecked(false);
    RecalculateQuantityField(RunSettings(), false);
    ProgressBar1->hide();
    BitBtn1->setEnabled(true);
    const bool keepOpen = (item == 3 || item == 4) && CheckBox3->isChecked() && multipleWarehouses();
    if (!keepOpen)
        accept();
}

void TFormPnMqIv::BitBtn2Click()
{
    reject();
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
    if (!articles || !CheckModuleAccess(ModuleForArchiveKind(articles->TipoArc7), true, true)
        || !CheckModuleAccess(kWarehouseModule, true, true))
        return;
    if (!preselected) {
        bool chosen = false;
        if (!ArticleSearchInWarehouseMenu) {
            SetAllVisibleAndSelectedFlags(articles->PE(), true);
            articles->PElemtr = articles->PE();
            chosen = true;
        } else {
            chosen = MasterDataServices().SearchArchiveElements(
                articles, QStringLiteral("Articoli su cui effettuare il calcolo"), false, true, false, false, false, false);
        }
        if (!chosen || CountSelectedElements(articles->PE()) == 0)
            return;
    }
    if (unattended) {
        // The realignment rebuilds the current quantities of the selection without the form.
        RecalculateCurrentQuantitiesUnattended();
        return;
    }
    TFormPnMqIv form;
    ShowFormModal(form);
    ArticleSearchInWarehouseMenu = form.CheckBox33->isChecked();
    PersonalisationFlag(kErrorListRememberedLine) = form.CheckBox1->isChecked();
}

}  // namespace zel
