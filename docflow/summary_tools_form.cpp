/*
 * Drives the tools around a summary grid: checks, transfer marks, work phases, hiding, grouping,
 * commissions, package counts, column order and saved settings. The strip and the panel hold
 * references to the same form and the same DocumentSummary, so a change made through one is
 * visible to the other. A click changes the summary first, and the grid or the row state is then
 * refreshed from it. The panel copies the saved choices onto the controls when it is built and
 * reads the controls back on a save or a calculation. The two reach each other through the form's
 * Tools and Parameters pointers, so the panel's calculation buttons need the strip to be in place.
 */
#include "docflow/summary_tools_form.h"

#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "docflow/document_summary_form.h"
#include "docflow/summary_checks.h"
#include "docflow/summary_commissions.h"
#include "docflow/summary_settings.h"
#include "documents/document_refs.h"
#include "documents/document_parameters.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {

namespace {

// Turning auto-default off matters inside a dialog, where Qt would otherwise let Enter in a field
// press one of these buttons.
QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// The analysis "valori" choice: the form lists parziali, cumulativi, medi; the file keeps
// parziali, medi, cumulativi.
int ValuesChoiceFromCombo(int index)
{
    // Swaps 1 and 2 and leaves 0 alone, so "cumulativi", second in the form, is stored as 2. No
    // selection (-1) falls to 0, "parziali".
    return index == 1 ? 2 : index == 2 ? 1 : 0;
}

// The same swap the other way: a stored 1 ("medi") selects the third entry, index 2. The pair must
// stay inverse, or saving and reading back would change the choice.
int ValuesComboFromChoice(int choice)
{
    return choice == 1 ? 2 : choice == 2 ? 1 : 0;
}

}  // namespace

// --- The strip under the buttons -----------------------------------------------------------------------

SummaryToolStrip::SummaryToolStrip(TFormRiepil& form, QWidget* parent)
    : QWidget(parent), form_(form), summary_(form.Summary())
{
    setObjectName(QStringLiteral("SummaryToolStrip"));
    // In modes 3 and 6 the name check looks for duplicate file names instead of comparing names
    // with the master data. It therefore starts with "Nome" ticked and "Num." clear, the reverse
    // of the other modes.
    const bool electronic = summary_.Mode == 3 || summary_.Mode == 6;

    GroupCheck = new QGroupBox(this);
    Button_Controlla = MakeButton(QStringLiteral("Controlla"), GroupCheck);
    CheckBox_Num = new QCheckBox(QStringLiteral("Num."), GroupCheck);
    CheckBox_Nome = new QCheckBox(QStringLiteral("Nome"), GroupCheck);
    CheckBox_Num->setChecked(!electronic);
    CheckBox_Nome->setChecked(electronic);
    CheckBox_Nome->setToolTip(
        electronic ? QStringLiteral("Consente di controllare se vi sono dei duplicati nei nomi dei file dei documenti "
                                    "elettronici")
                   : QStringLiteral("Consente di controllare se  i Nominativi corrispondono a quelli presenti "
                                    "nell’anagrafica."));
    auto* checkLayout = new QHBoxLayout(GroupCheck);
    checkLayout->addWidget(Button_Controlla);
    checkLayout->addWidget(CheckBox_Num);
    checkLayout->addWidget(CheckBox_Nome);

    GroupMarks = new QGroupBox(QStringLiteral("Imposta come ..."), this);
    Button_Ev = MakeButton(QStringLiteral("Evaso"), GroupMarks);
    Button_Tr = MakeButton(QStringLiteral("Non Trasf."), GroupMarks);
    CheckBox_TrAuto = new QCheckBox(QStringLiteral("Auto"), GroupMarks);
    CheckBox_No = new QCheckBox(QStringLiteral("Inverti"), GroupMarks);
    auto* marksLayout = new QHBoxLayout(GroupMarks);
    for (QWidget* w : std::initializer_list<QWidget*>{Button_Ev, Button_Tr, CheckBox_TrAuto, CheckBox_No})
        marksLayout->addWidget(w);

    GroupPhases = new QGroupBox(QStringLiteral("Lavorazioni"), this);
    Button_Tipo = MakeButton(QStringLiteral("Tipo"), GroupPhases);
    Button_Fase = MakeButton(QStringLiteral("Fase"), GroupPhases);
    Button_Fine = MakeButton(QStringLiteral("Fine"), GroupPhases);
    auto* phasesLayout = new QHBoxLayout(GroupPhases);
    for (QWidget* w : std::initializer_list<QWidget*>{Button_Tipo, Button_Fase, Button_Fine})
        phasesLayout->addWidget(w);

    Button_Nascondi = MakeButton(QStringLiteral("Nascondi riga"), this);
    Button_Raggruppa = MakeButton(QStringLiteral("Raggruppa"), this);
    Button_CalcProv = MakeButton(QStringLiteral("Calcola Pr."), this);
    CheckBox_Tutti = new QCheckBox(QStringLiteral("tutti"), this);

    // The tools go on to a second line where the form is too narrow for them all.
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{GroupCheck, GroupMarks, GroupPhases, Button_Nascondi,
                                                      Button_Raggruppa, Button_CalcProv, CheckBox_Tutti})
        layout->addWidget(w);
    setLayout(FlowRowOf(layout));

    LabelFasi = new QLabel(this);
    LabelFasi->setAlignment(Qt::AlignCenter);
    LabelProvv = new QLabel(this);
    LabelColli = new QLabel(this);

    Button_Raggruppa->setVisible(summary_.Mode == 1);
    // The commission tools appear only in mode 1, for kinds 1 to 4, and when an agent commission
    // mode is set. This is decided once here; RefreshForRow later changes only whether the button
    // is enabled.
    const bool commissions = summary_.Mode == 1 && summary_.Kind >= 1 && summary_.Kind <= 4 && AgentCommissionMode != 0;
    Button_CalcProv->setVisible(commissions);
    CheckBox_Tutti->setVisible(commissions);

    connect(Button_Controlla, &QPushButton::clicked, this, &SummaryToolStrip::Button_ControllaClick);
    connect(CheckBox_Num, &QCheckBox::toggled, this, &SummaryToolStrip::UpdateCheckButton);
    connect(CheckBox_Nome, &QCheckBox::toggled, this, &SummaryToolStrip::UpdateCheckButton);
    connect(Button_Ev, &QPushButton::clicked, this, &SummaryToolStrip::Button_EvClick);
    connect(Button_Tr, &QPushButton::clicked, this, &SummaryToolStrip::Button_TrClick);
    // Inverting alters what the mark buttons offer, so the current row is evaluated again at once.
    connect(CheckBox_No, &QCheckBox::toggled, this, [this] { RefreshForRow(form_.JvSg->currentRow()); });
    connect(Button_Tipo, &QPushButton::clicked, this, &SummaryToolStrip::Button_TipoClick);
    connect(Button_Fase, &QPushButton::clicked, this, &SummaryToolStrip::Button_FaseClick);
    connect(Button_Fine, &QPushButton::clicked, this, &SummaryToolStrip::Button_FineClick);
    connect(Button_Nascondi, &QPushButton::clicked, this, &SummaryToolStrip::Button_NascondiClick);
    connect(Button_Raggruppa, &QPushButton::clicked, this, &SummaryToolStrip::Button_RaggruppaClick);
    connect(Button_CalcProv, &QPushButton::clicked, this, &SummaryToolStrip::Button_CalcProvClick);
    // The boxes were ticked before their signals were connected, so the button's state and hint
    // have to be set by hand here.
    UpdateCheckButton();
    // Row -1 stands for no current row: the phase group and "Nascondi riga" start hidden until the
    // form passes a real row.
    RefreshForRow(-1);
}

// The labels are created as children of the strip but shown elsewhere; adding them to a layout
// installed on another widget makes Qt reparent them there. The strip keeps its pointers and goes
// on setting their texts.
void SummaryToolStrip::PlaceLabels(QBoxLayout* line)
{
    // The phase names centred in the room right of "Totali: ".
    line->addSpacing(12);
    line->addWidget(LabelFasi, 1);
    line->addWidget(LabelProvv);
    line->addWidget(LabelColli);
    line->addSpacing(3);
}

// With both boxes clear there is nothing to check, so the button is disabled. The hint is rebuilt
// from the same two values.
void SummaryToolStrip::UpdateCheckButton()
{
    const bool numbers = CheckBox_Num->isChecked();
    const bool names = CheckBox_Nome->isChecked();
    Button_Controlla->setEnabled(numbers || names);
    Button_Controlla->setToolTip(SummaryCheckHint(numbers, names));
}

// Brings the strip in line with one row. It reads the summary and not the grid widget, so the
// summary must be up to date before the call. Rows outside the data are accepted and treated as no
// document.
void SummaryToolStrip::RefreshForRow(int row)
{
    const SummaryMarkButtons b = GetSummaryMarkButtons(summary_, row, CheckBox_No->isChecked());
    Button_Ev->setVisible(b.EvadeShown);
    Button_Tr->setVisible(b.TransferShown);
    CheckBox_TrAuto->setVisible(b.TransferShown);
    // The group's frame goes away when neither mark applies, so no box is left with "Inverti"
    // alone in it.
    GroupMarks->setVisible(b.EvadeShown || b.TransferShown);
    Button_Ev->setText(b.EvadeCaption);
    Button_Ev->setToolTip(b.EvadeHint);
    Button_Tr->setText(b.TransferCaption);
    Button_Tr->setToolTip(b.TransferHint);
    CheckBox_No->setToolTip(b.InvertHint);
    Button_Ev->setEnabled(b.EvadeEnabled);
    Button_Tr->setEnabled(b.TransferEnabled);
    CheckBox_TrAuto->setEnabled(b.TransferEnabled);

    // A row counts as a document when it lies below the title row, inside the grid, and its Doc
    // cell is a positive whole number. An empty or non-numeric cell converts to 0 and fails. The
    // range tests come first so that the cell is read only for an existing row. Grouped rows never
    // count.
    const bool document = !summary_.Grouped && row > 0 && row < summary_.Grid.Rows
                          && summary_.Grid.cell(row, summary_.Layout, SummaryRole::Doc).trimmed().toInt() > 0;
    GroupPhases->setVisible(document && summary_.Layout.Flags.Phases);
    Button_Nascondi->setVisible(document && summary_.Mode != 6);
    // Grouping and commissions work on single documents, so both buttons are disabled while the
    // summary is grouped.
    Button_Raggruppa->setEnabled(!summary_.Grouped);
    Button_CalcProv->setEnabled(!summary_.Grouped);
    LabelFasi->setText(SummaryPhaseLabelText(summary_, row));
    if (form_.Parameters)
        form_.Parameters->Button_Imposta->setVisible(summary_.TaxButtonShown && !summary_.TaxFilter);
}

// Used after a change to a single document. The row's cells are written first, then totals and
// button states are worked out again, and last the whole visible grid is repainted, not just that
// row.
void SummaryToolStrip::ShowChangedRow(int row)
{
    form_.ShowRow(row);
    form_.ComputeTotals();
    form_.RefreshSummaryRowState();
    form_.JvSg->viewport()->update();
}

// Used when several rows may have changed or their number differs. The position is read before
// ShowRows, since refilling the grid can move the current cell.
void SummaryToolStrip::ShowChangedRows()
{
    const int row = form_.JvSg->currentRow();
    // With no current cell Qt reports column -1; the lower bound of 1 also keeps the cursor off
    // column 0.
    const int column = std::max(1, form_.JvSg->currentColumn());
    form_.ShowRows();
    // After hiding the last row the old position may no longer exist, in which case the current
    // cell is left as ShowRows set it.
    if (row >= 1 && row < form_.JvSg->rowCount())
        form_.JvSg->setCurrentCell(row, column);
    form_.JvSg->setFocus();
}

// The checks run over the summary with the boxes as they stand; afterwards only the row state is
// refreshed, without refilling the grid.
void SummaryToolStrip::Button_ControllaClick()
{
    RunSummaryChecks(summary_, CheckBox_Num->isChecked(), CheckBox_Nome->isChecked());
    form_.RefreshSummaryRowState();
}

// Shares SetDocumentTransferredFlag with the "Non Trasf." button; the third argument tells them
// apart, false here and true there. The grid is touched only when the call returns true.
void SummaryToolStrip::Button_EvClick()
{
    const int row = form_.JvSg->currentRow();
    if (SetDocumentTransferredFlag(summary_, row, false, CheckBox_No->isChecked(), CheckBox_TrAuto->isChecked()))
        ShowChangedRow(row);
}

void SummaryToolStrip::Button_TrClick()
{
    const int row = form_.JvSg->currentRow();
    if (SetDocumentTransferredFlag(summary_, row, true, CheckBox_No->isChecked(), CheckBox_TrAuto->isChecked()))
        ShowChangedRow(row);
}

// The three phase buttons follow one pattern: the row is read once before the call, and that same
// row is redrawn only if the call returns true.
void SummaryToolStrip::Button_TipoClick()
{
    const int row = form_.JvSg->currentRow();
    if (SetDocumentWorkType(summary_, row))
        ShowChangedRow(row);
}

void SummaryToolStrip::Button_FaseClick()
{
    const int row = form_.JvSg->currentRow();
    if (SetDocumentPhaseNumber(summary_, row))
        ShowChangedRow(row);
}

void SummaryToolStrip::Button_FineClick()
{
    const int row = form_.JvSg->currentRow();
    if (SetDocumentPhasesConcluded(summary_, row))
        ShowChangedRow(row);
}

// No result is tested here, so the rows are shown again whatever came of the call, with the cursor
// kept on the same row number where it still exists.
void SummaryToolStrip::Button_NascondiClick()
{
    HideSummaryRow(summary_, form_.JvSg->currentRow());
    ShowChangedRows();
}

void SummaryToolStrip::Button_RaggruppaClick()
{
    // Guards against grouping rows that are already grouped, even if the click arrives before the
    // button has been disabled.
    if (summary_.Grouped)
        return;
    const bool error = GroupSummaryRowsByName(summary_);
    // A number error is reported but does not stop the grouping: the rows and column widths are
    // refreshed in either case.
    ReportNumericError(error, QString());
    form_.ShowRows();
    form_.SizeColumns(true);
}

// Ticking "tutti" computes the whole summary, otherwise only the current row. NoQuestions is a
// member of the strip and not a local, so its value carries over from one click to the next.
void SummaryToolStrip::Button_CalcProvClick()
{
    if (CheckBox_Tutti->isChecked())
        CalculateAgentCommissionsForSummary(summary_);
    else
        CalculateAgentCommissionForRow(summary_, form_.JvSg->currentRow(), NoQuestions);
    form_.RefreshSummaryRowState();
}

// --- The "Parametri / Calcola" panel -------------------------------------------------------------------

SummaryParametersPanel::SummaryParametersPanel(TFormRiepil& form, QWidget* parent)
    : QWidget(parent), form_(form), summary_(form.Summary())
{
    setObjectName(QStringLiteral("SummaryParametersPanel"));
    // Must be set before ApplyChoices runs at the end, because the order list takes its column
    // titles from here.
    defaultTitles_ = DefaultSummaryColumnTitles(summary_);

    GroupCommission = new QGroupBox(QStringLiteral(" Calcolo colonna Provvigione "), this);
    ComboMethod = new QComboBox(GroupCommission);
    ComboMethod->addItems(SummaryCommissionMethodNames(summary_.Kind, 0));
    ComboAgent = new QComboBox(GroupCommission);
    ComboAgent->addItems({QStringLiteral("Agente"), QStringLiteral("Sub-Agente")});
    LabelRate = new QLabel(QStringLiteral("provvigione"), GroupCommission);
    EditRate = new QLineEdit(GroupCommission);
    EditRate->setMaximumWidth(80);
    auto* percent = new QLabel(QStringLiteral(" % "), GroupCommission);
    LabelQuestion = new QLabel(QStringLiteral("riga aggiuntiva con provvigione"), GroupCommission);
    ComboQuestion = new QComboBox(GroupCommission);
    // The "none" entry takes index 0, so the nth header question sits at index n, the same number
    // the saved Question field holds. Putting anything else in front would shift saved choices.
    ComboQuestion->addItem(QStringLiteral("< Nessuna >"));
    for (const QString& label : DocumentParameters.ExtraDataQuestion)
        ComboQuestion->addItem(label);
    RadioTaxable = new QRadioButton(QStringLiteral("sull’Imponibile"), GroupCommission);
    RadioCollected = new QRadioButton(QStringLiteral("sull’Incassato"), GroupCommission);
    CheckBox_Prov = new QCheckBox(QStringLiteral("sulla differenza fra Prezzo di Vendita e Prezzo Minimo"),
                                  GroupCommission);
    CheckBox_Prov->setToolTip(QStringLiteral(
        "Indica se calcolare la Provvigione sulla differenza fra il Prezzo di Vendita e il Prezzo Minimo"));
    CheckBox_Spese = new QCheckBox(QStringLiteral("escludere le spese (varie, trasporto, ecc.)"), GroupCommission);
    Button_Calcola = MakeButton(QStringLiteral("Calcola"), GroupCommission);
    LabelProvvCopy = new QLabel(GroupCommission);
    auto* commission = new QGridLayout(GroupCommission);
    commission->addWidget(new QLabel(QStringLiteral("  provvigione in % "), GroupCommission), 0, 0);
    commission->addWidget(ComboMethod, 0, 1);
    commission->addWidget(ComboAgent, 0, 2);
    auto* rate = new QHBoxLayout;
    rate->addWidget(LabelRate);
    rate->addWidget(EditRate);
    rate->addWidget(percent);
    rate->addStretch(1);
    commission->addLayout(rate, 1, 0, 1, 3);
    commission->addWidget(LabelQuestion, 2, 0);
    commission->addWidget(ComboQuestion, 2, 1, 1, 2);
    commission->addWidget(RadioTaxable, 3, 0);
    commission->addWidget(RadioCollected, 3, 1);
    commission->addWidget(CheckBox_Prov, 4, 0, 1, 3);
    commission->addWidget(CheckBox_Spese, 5, 0, 1, 3);
    commission->addWidget(Button_Calcola, 6, 0);
    commission->addWidget(LabelProvvCopy, 6, 1, 1, 2);
    commission->setRowStretch(7, 1);
    // The rate's label and sign go with the field.
    connect(ComboMethod, &QComboBox::currentIndexChanged, percent, [this, percent] {
        // The percent sign is a local of the constructor and out of reach of
        // UpdateCommissionControls, so it has its own handler. Index 0 is the fixed rate, the one
        // method that uses the field.
        percent->setVisible(ComboMethod->currentIndex() == 0);
    });

    Button_Colli = MakeButton(QStringLiteral("Calcola N.colli"), this);
    LabelColliCopy = new QLabel(this);
    Button_Imposta = MakeButton(QStringLiteral("Riepiloga solo doc. con imposta <> 0"), this);
    Button_Salva = MakeButton(QStringLiteral("Salva"), this);
    Button_Salva->setToolTip(QStringLiteral("Salva le impostazioni del riepilogo"));
    auto* middle = new QVBoxLayout;
    middle->addWidget(Button_Colli);
    middle->addWidget(LabelColliCopy);
    middle->addWidget(Button_Imposta);
    middle->addStretch(1);
    middle->addWidget(Button_Salva);

    GroupOrder = new QGroupBox(QStringLiteral(" Personalizza l’ordine delle colonne del riepilogo "), this);
    CheckBox_Ordine = new QCheckBox(QStringLiteral("Utilizza l’ordine personalizzato delle colonne"), GroupOrder);
    // ColumnCount rows are enough for one title row plus columns 1 to ColumnCount - 1; column 0 of
    // the summary has no place in the list.
    StringGrid_ClOrd = new QTableWidget(summary_.Layout.ColumnCount, 2, GroupOrder);
    StringGrid_ClOrd->horizontalHeader()->hide();
    StringGrid_ClOrd->verticalHeader()->hide();
    StringGrid_ClOrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_ClOrd->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_ClOrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    SetGridFixedCells(StringGrid_ClOrd, 1, 0);
    StringGrid_ClOrd->setMinimumWidth(240);
    Button_Su = MakeButton(QStringLiteral("Su"), GroupOrder);
    Button_Su->setToolTip(QStringLiteral("Sposta la colonna in alto"));
    Button_Giu = MakeButton(QStringLiteral("Giù"), GroupOrder);
    Button_Giu->setToolTip(QStringLiteral("Sposta la colonna in basso"));
    Button_Ripristina = MakeButton(QStringLiteral("Ripristina"), GroupOrder);
    Button_Rivisualizza = MakeButton(QStringLiteral("Rivisualizza"), GroupOrder);
    auto* order = new QGridLayout(GroupOrder);
    order->addWidget(CheckBox_Ordine, 0, 0, 1, 2);
    order->addWidget(StringGrid_ClOrd, 1, 0, 5, 1);
    order->addWidget(Button_Su, 1, 1);
    order->addWidget(Button_Giu, 2, 1);
    order->addWidget(Button_Ripristina, 3, 1);
    order->addWidget(Button_Rivisualizza, 4, 1);
    order->setRowStretch(5, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupCommission, 3);
    layout->addLayout(middle, 1);
    layout->addWidget(GroupOrder, 2);

    Button_Imposta->setVisible(false);
    connect(ComboMethod, &QComboBox::currentIndexChanged, this, &SummaryParametersPanel::UpdateCommissionControls);
    connect(ComboAgent, &QComboBox::currentIndexChanged, this, [this] {
        // The wording of method 3 depends on the agent choice, so only that entry is renamed. The
        // entry's index, and with it the selected method, stays the same.
        ComboMethod->setItemText(3, SummaryCommissionMethodNames(summary_.Kind, ComboAgent->currentIndex())[3]);
    });
    connect(CheckBox_Prov, &QCheckBox::toggled, this, &SummaryParametersPanel::UpdateCommissionControls);
    connect(EditRate, &QLineEdit::editingFinished, this, [this] {
        // The typed rate is rewritten in the percent format when the field loses focus or Enter is
        // pressed, not at each keystroke.
        EditRate->setText(ReformatNumberText(EditRate->text(), PercentPlusFormatCode, false));
    });
    connect(Button_Calcola, &QPushButton::clicked, this, &SummaryParametersPanel::Button_CalcolaClick);
    connect(Button_Colli, &QPushButton::clicked, this, &SummaryParametersPanel::Button_ColliClick);
    connect(Button_Imposta, &QPushButton::clicked, this, &SummaryParametersPanel::Button_ImpostaClick);
    connect(Button_Salva, &QPushButton::clicked, this, &SummaryParametersPanel::Button_SalvaClick);
    connect(CheckBox_Ordine, &QCheckBox::toggled, this, &SummaryParametersPanel::UpdateOrderButtons);
    connect(StringGrid_ClOrd, &QTableWidget::currentCellChanged, this, &SummaryParametersPanel::UpdateOrderButtons);
    connect(Button_Su, &QPushButton::clicked, this, &SummaryParametersPanel::Button_SuClick);
    connect(Button_Giu, &QPushButton::clicked, this, &SummaryParametersPanel::Button_GiuClick);
    connect(Button_Ripristina, &QPushButton::clicked, this, &SummaryParametersPanel::Button_RipristinaClick);
    connect(Button_Rivisualizza, &QPushButton::clicked, this, &SummaryParametersPanel::Button_RivisualizzaClick);
    // Comes last, when all controls exist and the signals are connected, so changes made by
    // loading the choices pass through the same handlers as the user's own.
    ApplyChoices();
}

// Copies the summary's stored choices onto the controls. Indexes are clamped because a stored
// number may not fit the lists. Setting a control to the value it already has emits no signal, so
// the visibility updates are also called directly at the end.
void SummaryParametersPanel::ApplyChoices()
{
    const SummaryTabChoices& t = summary_.Tab;
    const SummaryCommissionChoices& c = t.Commission;
    ComboAgent->setCurrentIndex(std::clamp(c.AgentChoice, 0, 1));
    ComboMethod->setCurrentIndex(std::clamp(c.Method, 0, 4));
    EditRate->setText(c.FixedRate);
    // The list length depends on the questions configured. With 5 questions the last index is 5,
    // so a stored 9 becomes 5; the fixed first entry keeps the upper bound at 0 or more.
    ComboQuestion->setCurrentIndex(std::clamp(c.Question, 0, ComboQuestion->count() - 1));
    // With neither flag set the taxable base is taken, so one of the two buttons is on.
    RadioTaxable->setChecked(c.OnTaxable || !c.OnCollected);
    RadioCollected->setChecked(!RadioTaxable->isChecked());
    CheckBox_Prov->setChecked(c.Margin);
    CheckBox_Spese->setChecked(c.ExcludeExpenses);
    CheckBox_Ordine->setChecked(t.CustomOrder);
    // Without a settings file the form's own width, division and values controls are left as they
    // are, not overwritten with defaults.
    if (t.Loaded) {
        // Modes 3 and 6 always size the columns themselves.
        if (summary_.Mode != 3 && summary_.Mode != 6)
            form_.CheckAutoWidth->setChecked(t.AutoWidth);
        form_.ComboDivisi->setCurrentIndex(std::clamp(t.Division, 0, 2));
        form_.ComboValori->setCurrentIndex(ValuesComboFromChoice(t.Values));
    }
    // An empty or short list still fills each row, since a missing field falls back to the row's
    // own number.
    ShowOrderList(ApplyColumnOrderList(t.OrderList, summary_.Layout.ColumnCount));
    UpdateCommissionControls();
    Button_Imposta->setVisible(summary_.TaxButtonShown && !summary_.TaxFilter);
}

// Reads every control, hidden ones included. A rate typed under method 0 is therefore still
// returned, and saved, after another method is selected.
SummaryCommissionChoices SummaryParametersPanel::CommissionChoices() const
{
    SummaryCommissionChoices c;
    c.Method = ComboMethod->currentIndex();
    c.AgentChoice = ComboAgent->currentIndex();
    c.FixedRate = EditRate->text().trimmed();
    c.Question = ComboQuestion->currentIndex();
    c.OnTaxable = RadioTaxable->isChecked();
    c.OnCollected = RadioCollected->isChecked();
    c.Margin = CheckBox_Prov->isChecked();
    c.ExcludeExpenses = CheckBox_Spese->isChecked();
    return c;
}

SummaryTabChoices SummaryParametersPanel::CollectChoices() const
{
    // Starting from the stored choices preserves the fields that have no control here, such as
    // PrintTotals and PrintChoice. A fresh structure would reset them on each save.
    SummaryTabChoices t = summary_.Tab;
    t.CustomOrder = CheckBox_Ordine->isChecked();
    t.AutoWidth = form_.CheckAutoWidth->isChecked();
    t.Division = form_.ComboDivisi->currentIndex();
    t.Values = ValuesChoiceFromCombo(form_.ComboValori->currentIndex());
    t.OrderList = GetColumnOrderList(OrderListNumbers());
    t.Commission = CommissionChoices();
    return t;
}

// Shows just what the method needs: 0 the fixed rate, 1 to 3 the agent choice, 4 the header
// question. The taxable or collected choice depends on the layout having collection data, and the
// expenses box gives way when the margin is used.
void SummaryParametersPanel::UpdateCommissionControls()
{
    const int method = ComboMethod->currentIndex();
    ComboAgent->setVisible(method >= 1 && method <= 3);
    LabelRate->setVisible(method == 0);
    EditRate->setVisible(method == 0);
    LabelQuestion->setVisible(method == 4);
    ComboQuestion->setVisible(method == 4);
    RadioTaxable->setVisible(summary_.Layout.Collection);
    RadioCollected->setVisible(summary_.Layout.Collection);
    CheckBox_Spese->setVisible(!CheckBox_Prov->isChecked());
}

// The grid itself stores the edited order: number k of the vector goes to row k + 1, under the
// title row. Numbers are default column numbers, and one beyond the known titles gets an empty
// name.
void SummaryParametersPanel::ShowOrderList(const std::vector<int>& numbers)
{
    StringGrid_ClOrd->setRowCount(int(numbers.size()) + 1);
    SetGridCellText(StringGrid_ClOrd, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGrid_ClOrd, 0, 1, QStringLiteral("Colonna"));
    for (size_t k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k];
        SetGridCellText(StringGrid_ClOrd, int(k) + 1, 0, QString::number(n));
        SetGridCellText(StringGrid_ClOrd, int(k) + 1, 1, n < defaultTitles_.size() ? defaultTitles_[n] : QString());
    }
    const int width = StringGrid_ClOrd->viewport()->width();
    // The number column takes 12 percent of the width but at least 32 pixels: 400 gives 48, while
    // 240 would give 28 and is raised to 32. The title column stretches over the rest.
    StringGrid_ClOrd->setColumnWidth(0, std::max(32, width * 12 / 100));
    StringGrid_ClOrd->horizontalHeader()->setStretchLastSection(true);
    UpdateOrderButtons();
}

// The inverse of ShowOrderList: row r becomes element r - 1, and the title row is skipped. Column
// 0 must go on holding the plain number, as it is parsed back from the text.
std::vector<int> SummaryParametersPanel::OrderListNumbers() const
{
    std::vector<int> numbers;
    for (int r = 1; r < StringGrid_ClOrd->rowCount(); ++r)
        numbers.push_back(GridCellText(StringGrid_ClOrd, r, 0).toInt());
    return numbers;
}

// Runs on a toggle of the box, on a cursor move and after each refill. With the box off the list
// and its buttons disappear, but the order in the grid is kept.
void SummaryParametersPanel::UpdateOrderButtons()
{
    const bool on = CheckBox_Ordine->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{StringGrid_ClOrd, Button_Su, Button_Giu, Button_Ripristina,
                                                      Button_Rivisualizza})
        w->setVisible(on);
    const int row = StringGrid_ClOrd->currentRow();
    // Row 1 is the first real column and cannot go higher; the last row cannot go lower. With no
    // current row (-1) both buttons are off.
    Button_Su->setEnabled(row > 1);
    Button_Giu->setEnabled(row >= 1 && row < StringGrid_ClOrd->rowCount() - 1);
}

void SummaryParametersPanel::Button_SuClick()
{
    const int row = StringGrid_ClOrd->currentRow();
    if (row <= 1)
        return;
    std::vector<int> numbers = OrderListNumbers();
    // Grid rows are one ahead of vector elements. From row 3 of 1, 2, 3 elements 2 and 1 change
    // places, giving 1, 3, 2, and the cursor follows the moved column to row 2.
    std::swap(numbers[size_t(row - 1)], numbers[size_t(row - 2)]);
    ShowOrderList(numbers);
    StringGrid_ClOrd->setCurrentCell(row - 1, 1);
}

void SummaryParametersPanel::Button_GiuClick()
{
    const int row = StringGrid_ClOrd->currentRow();
    // Checked again here because element row must exist for the swap: on the last row it would lie
    // past the end of the vector.
    if (row < 1 || row >= StringGrid_ClOrd->rowCount() - 1)
        return;
    std::vector<int> numbers = OrderListNumbers();
    std::swap(numbers[size_t(row - 1)], numbers[size_t(row)]);
    ShowOrderList(numbers);
    StringGrid_ClOrd->setCurrentCell(row + 1, 1);
}

// An empty list makes each row fall back to its own number, which is the default order 1, 2, 3 and
// so on. Only the grid changes; the summary takes the order on "Rivisualizza" or "Salva".
void SummaryParametersPanel::Button_RipristinaClick()
{
    ShowOrderList(ApplyColumnOrderList(QString(), summary_.Layout.ColumnCount));
}

// Rebuilds the summary in the order shown. The order is stored first because the new layout is
// built from it, and the layout must be ready before the rows are loaded. The settings file is not
// written here, and a tax filter already set stays on.
void SummaryParametersPanel::Button_RivisualizzaClick()
{
    summary_.Tab.OrderList = GetColumnOrderList(OrderListNumbers());
    summary_.Tab.CustomOrder = CheckBox_Ordine->isChecked();
    const SummarySelection& s = summary_.Selection;
    CollectDocumentRefs(summary_.Documents, SummaryRefFilter(s), s.Series, true);
    // The column flags are carried over from the current layout, so only the order changes.
    // CustomOrder is not tested, as this button is visible only while the box is ticked.
    summary_.Layout = BuildSummaryColumns(summary_.Layout.Flags, ColumnOrderNumbers(summary_.Tab.OrderList));
    // The reload brings back single documents, so the grouped state is dropped and the strip's
    // document tools can be enabled again.
    summary_.Grouped = false;
    ClearTotalLabels();
    form_.LoadRows();
    form_.SizeColumns(true);
    form_.PageControl1->setCurrentIndex(0);
}

// Each total is shown twice, on the strip and on this panel, so all four labels are emptied
// together.
void SummaryParametersPanel::ClearTotalLabels()
{
    for (QLabel* label : {form_.Tools->LabelProvv, form_.Tools->LabelColli, LabelProvvCopy, LabelColliCopy})
        label->clear();
}

void SummaryParametersPanel::Button_CalcolaClick()
{
    const SummaryCommissionResult r = CalculateSummaryCommissions(summary_, CommissionChoices(), true);
    // When the calculation was not carried out, the earlier total and the rows are left as they
    // were.
    if (!r.Done)
        return;
    form_.Tools->LabelProvv->setText(r.TotalText);
    LabelProvvCopy->setText(QStringLiteral("  ") + r.TotalText);
    form_.Tools->ShowChangedRows();
}

// The total goes to both labels, as for commissions, and the rows are shown again with the cursor
// kept. There is no result flag to test here.
void SummaryParametersPanel::Button_ColliClick()
{
    const SummaryPackageResult r = CountSummaryPackages(summary_);
    form_.Tools->LabelColli->setText(r.TotalText);
    LabelColliCopy->setText(QStringLiteral("  ") + r.TotalText);
    form_.Tools->ShowChangedRows();
}

// The filter must be set before the rows are loaded. The documents already collected and the
// column layout are reused, unlike in "Rivisualizza". The button stays hidden afterwards, because
// both places that show it require the filter to be off.
void SummaryParametersPanel::Button_ImpostaClick()
{
    Button_Imposta->setVisible(false);
    summary_.TaxFilter = true;
    ClearTotalLabels();
    form_.LoadRows();
    form_.PageControl1->setCurrentIndex(0);
}

void SummaryParametersPanel::Button_SalvaClick()
{
    // The summary takes the choices before the file is written, so they hold for this opening even
    // if the write fails; the user then sees an error with the path.
    summary_.Tab = CollectChoices();
    const QString path = SummarySettingsFileName(summary_);
    if (!SaveDatiStAnag(path, summary_.Tab))
        ShowError(QStringLiteral("Scrittura su ") + path);
}

}  // namespace zel
