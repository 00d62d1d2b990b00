/*
 * Counts or sums the elements of an archive by the text of one field and shows the groups with
 * their percentages in a grid. OpenArchiveAnalysisForm checks the rights and lets the user select
 * elements; the window then reads its controls into ArchiveGroupOptions, GroupArchiveElements
 * forms the groups, and GroupAndFill writes them out. The groups have no storage of their own: the
 * first element of each key carries the sum in TotQta, and ValidoGrd is cleared on the rest, so a
 * run overwrites these fields in the archive's elements. Sorting and exclusion follow on the
 * filled grid.
 */
#include "analyses/archive_analysis_form.h"

#include "analyses/analysis_forms.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/lookup_tables.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/number_parsing.h"
#include "core/output_hooks.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/archive_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace zel {

namespace {

constexpr int kPrintSlot = 16;
constexpr int kSumFormatCode = 30;
// Up to 15 groups the grid keeps a fixed 18 rows, enough for the header, the groups and the total;
// with 16 groups it grows to 16 + 6 = 22.
constexpr int kFewGroups = 15;
constexpr int kFewGroupsRows = 18;
const QString kFieldHeader = QStringLiteral("Analisi campo: ");

struct QStringHash {
    std::size_t operator()(const QString& s) const noexcept { return qHash(s); }
};

QString PluralName(const RecArchivio* archive)
{
    return archive ? GetElementNamePlural(archive).trimmed() : QString();
}

}  // namespace

// --- Grouping --------------------------------------------------------------------------------------

QString ArchiveGroupKey(const QString& text, const ArchiveGroupOptions& options)
{
    // Outer blanks go before any cutting, so positions count from the first non-blank character.
    // An empty field gives an empty key, which is a key like any other: such elements form one
    // group.
    QString key = text.trimmed();
    if (options.ignoreCase)
        key = UpperCaseText(key);
    switch (options.part) {
    case ArchiveKeyPart::Whole: break;
    case ArchiveKeyPart::FirstCharacters: key = key.left(std::max(options.firstCount, 0)); break;
    // From 3 to 5 of "ABCDEFG" is mid(2, 3), "CDE"; a start of 0 counts as 1. The test for a
    // reversed range is needed because 3 to 1 would give a length of -1, which QString::mid takes
    // as the rest of the text.
    case ArchiveKeyPart::Range:
        // Positions from 1; nothing when the range is reversed.
        key = options.to < options.from
                  ? QString()
                  : key.mid(std::max(options.from, 1) - 1, options.to - std::max(options.from, 1) + 1);
        break;
    }
    return UpperCaseText(key);
}

// Works in one pass over the list. For keys A, B, A with values 2, 3 and 5 the first element ends
// with 7 in TotQta, the second with 3, and the third loses its ValidoGrd; groups holds the first
// two in that order. The pointers belong to the archive and stay valid only while its elements do.
ArchiveGrouping GroupArchiveElements(RecArchivio* archive, const ArchiveGroupOptions& options)
{
    ArchiveGrouping result;
    if (!archive)
        return result;
    // Restores the user's selection, because the previous run cleared ValidoGrd on every element
    // merged into a group. Without it a second run would see only the earlier group leaders.
    for (ELEM* e = archive->PE(); e; e = e->Psucc)
        e->ValidoGrd = e->ValidoSel;
    if (!IsIndexInRange(options.field, archive->Arita))
        return result;
    // Summing without a usable sum field falls back to counting, each element worth 1.
    const bool summing = !options.count && IsIndexInRange(options.sumField, archive->Arita);
    const auto value = [&](const ELEM* e) {
        if (!summing)
            return 1.0;
        // An empty field adds 0 and skips the parser. The error flag gathers over the whole pass,
        // and GroupAndFill reports it once at the end.
        const QString text = GetElementFieldValueTrim(archive, e, options.sumField);
        return text.isEmpty() ? 0.0 : ParseNumberFlag(text, kSumFormatCode, result.numericError);
    };
    // Taken before the loop, which clears ValidoGrd on merged elements.
    result.analysed = CountVisibleElements(archive->PElemtr);
    // Each key's first element stands for its group; a hash of the keys finds it, so the groups and
    // their order are those of comparing each element with every later one.
    std::unordered_map<QString, ELEM*, QStringHash> firstOfKey;
    for (ELEM* e = archive->PElemtr; e; e = e->Psucc) {
        if (!e->ValidoGrd)
            continue;
        const QString key = ArchiveGroupKey(GetElementFieldValueTrim(archive, e, options.field), options);
        // try_emplace inserts only when the key is new and otherwise returns the earlier entry, so
        // a single lookup both finds and registers the group's leader.
        const auto [at, added] = firstOfKey.try_emplace(key, e);
        if (added) {
            e->TotQta = value(e);
            e->TotCst = 0;
            result.groups.push_back(e);
        } else {
            at->second->TotQta += value(e);
            e->ValidoGrd = false;
        }
    }
    return result;
}

// Items follow the position in the record window, not the field number: if position 3 maps to
// field 7, the item starts with the 3 and shows the name of field 7. FieldNumberFromListItem
// relies on that leading number to find the way back.
QStringList ArchiveFieldListItems(const RecArchivio* archive)
{
    QStringList items;
    if (!archive)
        return items;
    const int active = std::min(archive->AritaAtt2_0Ana1Ric[kRecordWindowMode], kMaxArchiveFields);
    for (int p = 1; p <= active; ++p) {
        const int field = archive->DatiCampi[std::size_t(p)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode];
        const QString name =
            IsIndexInRange(field, archive->Arita) ? archive->DatiCampi[std::size_t(field)].NomeCampo : QString();
        items << FormatTwoDigits(p) + QStringLiteral("  ") + name;
    }
    return items;
}

// Reads the position from the first three characters and maps it to the field number. 0 stands for
// no field, and an unselected list, whose text is empty, gives it before the parser is reached.
int FieldNumberFromListItem(const RecArchivio* archive, const QString& item)
{
    if (!archive || item.trimmed().isEmpty())
        return 0;
    const int p = ParseIntegerOrWarn(item.left(3).trimmed());
    const int active = std::min(archive->AritaAtt2_0Ana1Ric[kRecordWindowMode], kMaxArchiveFields);
    if (!IsIndexInRange(p, active))
        return 0;
    const int field = archive->DatiCampi[std::size_t(p)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode];
    return IsIndexInRange(field, archive->Arita) ? field : 0;
}

QString ArchiveAnalysisHelpPage(const RecArchivio* archive)
{
    if (!archive)
        return {};
    switch (archive->TipoArc7) {
    case AArticoli78: return QStringLiteral("analisi\\analisi_arch_articoli.html");
    case AClienti7: return QStringLiteral("analisi\\analisi_arch_clienti.html");
    case AFornitori7: return QStringLiteral("analisi\\analisi_arch_fornitori.html");
    case APersonale78: return QStringLiteral("analisi\\analisi_arch_personale.html");
    default: return {};
    }
}

// --- The window ------------------------------------------------------------------------------------

AnalysisFrameOptions ArchiveAnalysisForm::Options()
{
    // Evaluated before the base class is built, so nothing here may depend on the window's
    // controls.
    AnalysisFrameOptions o;
    o.formName = QStringLiteral("FormAnagrStat");
    o.caption = QStringLiteral("Analisi dati");
    o.settingsId = QStringLiteral("~05");
    o.settingsEmptyLines = 90;
    o.printSlot = kPrintSlot;
    o.labelModeOwner = AnalysisLabelModeOwner::LedgerAndDocuments;
    o.groupings = {{QString(), PeriodGrouping::None, {}}};
    return o;
}

// The base class has already built the shared controls; this constructor hides those tied to
// dates, adds the field and key choices, and connects the signals once the starting values are
// set. The archive is only pointed to and must outlive the window.
ArchiveAnalysisForm::ArchiveAnalysisForm(RecArchivio* archive, QWidget* parent)
    : AnalysisFrameForm(Options(), parent), archive_(archive), helpPage_(ArchiveAnalysisHelpPage(archive))
{
    // No period, no period groupings and no label mode: the label length is always in force.
    DateTimePicker1->parentWidget()->hide();
    RadioGroupEtichette->hide();
    SpinEditLunghezza->setVisible(true);
    CheckBoxDividi->setText(QStringLiteral("Dividere i risultati per il valore"));
    CheckBoxCrea->setChecked(true);
    CheckBoxCrea->setToolTip(QStringLiteral("Crea il titolo in modo automatico"));
    CheckBoxMaxCaratteri =
        new QCheckBox(QStringLiteral("Utilizza nei grafici un numero max di caratteri"), SpinEditLunghezza->parentWidget());
    if (auto* grid = qobject_cast<QGridLayout*>(SpinEditLunghezza->parentWidget()->layout()))
        grid->addWidget(CheckBoxMaxCaratteri, 2, 1, 1, 2);

    // The fields.
    auto* fieldBox = new QGroupBox(QStringLiteral("  Dati      "), TabSheetPar);
    ComboBoxCampo = new QComboBox(fieldBox);
    RadioButtonConta = new QRadioButton(QStringLiteral("Sommare il valore \"1\""), fieldBox);
    RadioButtonSomma = new QRadioButton(QStringLiteral("Sommare il valore del campo ..."), fieldBox);
    RadioButtonConta->setChecked(true);
    ComboBoxSomma = new QComboBox(fieldBox);
    const QStringList fields = ArchiveFieldListItems(archive_);
    for (QComboBox* combo : {ComboBoxCampo, ComboBoxSomma}) {
        combo->addItems(fields);
        // Adding items to an empty combo box selects the first one, so the reset has to follow
        // addItems. A blank choice means no field, and GroupAndFill then leaves the grid alone.
        combo->setCurrentIndex(-1);
        combo->setMinimumWidth(220);
    }
    auto* fieldGrid = new QGridLayout(fieldBox);
    fieldGrid->addWidget(new QLabel(QStringLiteral("Campo da analizzare:"), fieldBox), 0, 0);
    fieldGrid->addWidget(ComboBoxCampo, 0, 1);
    fieldGrid->addWidget(RadioButtonConta, 1, 0);
    fieldGrid->addWidget(RadioButtonSomma, 2, 0);
    fieldGrid->addWidget(ComboBoxSomma, 2, 1);
    fieldGrid->setColumnStretch(2, 1);
    ParametersLayout->insertWidget(0, fieldBox);

    // "Filtri": which part of the field makes the key.
    auto* filters = new QWidget;
    PageControl1->insertTab(1, filters, QStringLiteral("Filtri"));
    CheckBoxMaiuscole = new QCheckBox(QStringLiteral("Trascurare Maiuscolo/Minuscolo del campo"), filters);
    RadioGroupParte = new RadioGroupBox(QStringLiteral(" Controllare nel campo da analizzare ... "), filters);
    RadioGroupParte->setItems({QStringLiteral("tutto"), QStringLiteral("solo i primi caratteri "),
                               QStringLiteral("solo i caratteri compresi fra:")});
    RadioGroupParte->setItemIndex(0);
    SpinEditPrimi = new QSpinBox(filters);
    SpinEditDa = new QSpinBox(filters);
    SpinEditA = new QSpinBox(filters);
    for (QSpinBox* spin : {SpinEditPrimi, SpinEditDa, SpinEditA}) {
        spin->setRange(0, kMaxFieldWidth);
        spin->setValue(1);
    }
    auto* partGrid = new QGridLayout;
    partGrid->addWidget(RadioGroupParte, 0, 0, 3, 1);
    partGrid->addWidget(SpinEditPrimi, 1, 1);
    partGrid->addWidget(SpinEditDa, 2, 1);
    partGrid->addWidget(SpinEditA, 2, 2);
    partGrid->setColumnStretch(3, 1);
    auto* filtersLayout = new QVBoxLayout(filters);
    filtersLayout->addWidget(CheckBoxMaiuscole);
    filtersLayout->addLayout(partGrid);
    filtersLayout->addStretch(1);

    ButtonHelp = new QPushButton(QStringLiteral("Help"), PanelBottom);
    ButtonHelp->setAutoDefault(false);
    PanelBottom->layout()->addWidget(ButtonHelp);

    // Sorted by nothing, not ascending, until the user says otherwise.
    RadioGroupOrdina->setItemIndex(int(AnalysisSortKey::None));
    CheckBoxCrescente->setChecked(false);
    CheckBoxCrescente->setVisible(false);
    CheckBoxOrdinaSucc->setVisible(false);

    // Only keys 0 to 2 sort; ElaboraClick tests the same range before it calls OrdinaClick.
    connect(RadioGroupOrdina, &RadioGroupBox::itemClicked, this, [this](int key) {
        const bool shown = key >= 0 && key <= 2;
        CheckBoxCrescente->setVisible(shown);
        CheckBoxOrdinaSucc->setVisible(shown);
    });
    connect(RadioGroupGrafico, &RadioGroupBox::itemClicked, this, &ArchiveAnalysisForm::RefreshArchiveAnalysisLabels);
    for (QRadioButton* b : {RadioButtonConta, RadioButtonSomma})
        connect(b, &QRadioButton::toggled, this, &ArchiveAnalysisForm::RefreshArchiveAnalysisLabels);
    connect(RadioPerc, &QRadioButton::toggled, this, &ArchiveAnalysisForm::UpdateArchiveExclusionCaptions);
    connect(ButtonHelp, &QPushButton::clicked, this, &ArchiveAnalysisForm::HelpClick);

    setWindowTitle(QStringLiteral("Analisi"));
    // The starting values were set before the signals were connected, so the dependent texts and
    // the visibility of the sum list are brought up to date here.
    RefreshArchiveAnalysisLabels();
    UpdateArchiveExclusionCaptions();
    PageControl1->setCurrentIndex(0);
}

ArchiveAnalysisForm::~ArchiveAnalysisForm() = default;

ArchiveGroupOptions ArchiveAnalysisForm::GroupOptions() const
{
    ArchiveGroupOptions o;
    o.field = FieldNumberFromListItem(archive_, ComboBoxCampo->currentText());
    o.sumField = FieldNumberFromListItem(archive_, ComboBoxSomma->currentText());
    o.count = RadioButtonConta->isChecked() || !RadioButtonSomma->isChecked();
    o.ignoreCase = CheckBoxMaiuscole->isChecked();
    // The cast relies on the radio items standing in the order of ArchiveKeyPart; an index of -1,
    // no selection, becomes the first item.
    o.part = static_cast<ArchiveKeyPart>(std::clamp(RadioGroupParte->itemIndex(), 0, 2));
    o.firstCount = SpinEditPrimi->value();
    o.from = SpinEditDa->value();
    o.to = SpinEditA->value();
    return o;
}

QString ArchiveAnalysisForm::SummaryText() const
{
    return PluralName(archive_) + QStringLiteral(" analizzati  ") + FormatIntegerBlankZero(analysed_);
}

QString ArchiveAnalysisForm::PrintNote() const
{
    return PluralName(archive_) + QStringLiteral(" analizzati  ") + FormatIntegerBlankZero(analysed_);
}

// Empty when no field is chosen, so with CheckBoxCrea on such a run clears the title.
QString ArchiveAnalysisForm::BuildAutoTitle() const
{
    const int field = archive_ ? FieldNumberFromListItem(archive_, ComboBoxCampo->currentText()) : 0;
    return field > 0 ? kFieldHeader + archive_->DatiCampi[std::size_t(field)].NomeCampo : QString();
}

void ArchiveAnalysisForm::RefreshArchiveAnalysisLabels()
{
    ShowAnalysisSummary();
    ComboBoxSomma->setVisible(RadioButtonSomma->isChecked());
}

void ArchiveAnalysisForm::UpdateArchiveExclusionCaptions()
{
    // The threshold is a percentage or a value according to RadioPerc, so the title and both
    // tooltips are rebuilt together from one word.
    const QString subject = RadioPerc->isChecked() ? QStringLiteral("%") : QStringLiteral("il Valore");
    GroupBoxEscludi->setTitle(QStringLiteral(" Escludere i risultati con ") + subject
                              + QStringLiteral(" minore di ... "));
    CheckBoxEscludiSucc->setToolTip(QStringLiteral("Esclude i risultati con ") + subject
                                    + QStringLiteral(" minore di \u2026 anche nele successive analisi"));
    ButtonEscludi->setToolTip(QStringLiteral("Esclude i risultati con ") + subject
                              + QStringLiteral(" minore di \u2026 dall'analisi attuale"));
}

void ArchiveAnalysisForm::HelpClick()
{
    OpenHelpPage(helpPage_);
}

// --- The run ---------------------------------------------------------------------------------------

bool ArchiveAnalysisForm::ElaboraClick()
{
    // Has to come first, since GroupAndFill takes the divisor from the shared settings and not
    // from the controls.
    CaptureSharedSettings();
    if (CheckBoxCrea->isChecked())
        EditTitolo->setText(BuildAutoTitle());
    {
        WaitCursor wait;
        GroupAndFill();
    }
    if (CheckBoxOrdinaSucc->isChecked() && RadioGroupOrdina->itemIndex() >= 0 && RadioGroupOrdina->itemIndex() <= 2)
        OrdinaClick();
    if (CheckBoxEscludiSucc->isChecked())
        EscludiClick();
    return true;
}

void ArchiveAnalysisForm::GroupAndFill()
{
    const ArchiveGroupOptions options = GroupOptions();
    const ArchiveGrouping g = GroupArchiveElements(archive_, options);
    // Field 0 also covers a null archive, for which GroupOptions can find no field; the test must
    // stay ahead of the DatiCampi access below. The old grid and count remain.
    if (options.field == 0)
        return;
    analysed_ = g.analysed;
    const int n = int(g.groups.size());
    const INF_CAMPI& field = archive_->DatiCampi[std::size_t(options.field)];

    const AnalysisSharedSettings shared = LoadAnalysisSharedSettings(AnalysisFrameForm::options().labelModeOwner);
    const bool divide = shared.divide && IsNonZero(shared.divisor);
    // DivideOrZero takes the divisor first. With groups of 7 and 3 and a divisor of 2 the rows
    // show 3.5 and 1.5, the total 5, and the shares stay 70 and 30 percent.
    const auto divided = [&](double v) { return divide ? DivideOrZero(shared.divisor, v) : v; };
    double total = 0;
    for (const ELEM* e : g.groups)
        total += e->TotQta;
    total = divided(total);

    AnalysisResultGrid* grid = StringGrid1;
    grid->setRowCount(n <= kFewGroups ? kFewGroupsRows : n + 6);
    // Clears what an earlier result left in the rows that remain; row 0 belongs to the headers.
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 0; c < kAnalysisGridColumns; ++c)
            SetGridCellText(grid, r, c, QString());
    grid->SetHeaders(kFieldHeader + field.NomeCampo, MeasureName());

    // The lookup table's comments, when the table is there with at least one.
    bool comments = false;
    // LookupTableComment names no table, so it depends on the one opened here; opening another
    // before the rows are written would mix up the comments.
    if (!IsBlank(field.NFTAB)) {
        QString ignored;
        ShowTablePicker(field.NomeCampo, QString(), field.NFTAB.trimmed() + QStringLiteral(".tab"), ignored, -1, false,
                        false, false, QString());
        comments = TableHasComments;
    }
    for (int r = 1; r <= n; ++r) {
        const ELEM* e = g.groups[std::size_t(r - 1)];
        // The label is the leader's full field text, not the key: grouped by the first 2
        // characters, ROMA and ROVIGO both count under ROMA when it comes first.
        QString label = GetElementFieldText(archive_, e, options.field);
        if (comments) {
            QString comment;
            LookupTableComment(QStringLiteral(" ("), label.trimmed(), QStringLiteral(")"), comment);
            label += comment;
        }
        const double value = divided(e->TotQta);
        const QString valueText = FormatNumber(1, true, value);
        SetGridCellText(grid, r, 0, label);
        SetGridCellText(grid, r, 1, valueText);
        SetGridCellText(grid, r, 2, FormatNumber(PercentMinusFormatCode, true, DivideOrZero(total, value * 100)));
        SetGridCellText(grid, r, 3, QString::fromLatin1(IsBlank(label + valueText) ? kChartNo : kChartYes));
        SetGridCellText(grid, r, 4, FormatIntegerBlankZero(r));
    }
    // The total follows the last group directly; without groups it stands in row 1.
    const int totalRow = n + 1;
    SetGridCellText(grid, totalRow, 0, QString::fromLatin1(kAnalysisTotalLabel));
    SetGridCellText(grid, totalRow, 1, FormatNumber(1, true, total));
    SetGridCellText(grid, totalRow, 2, IsNonZero(total) ? FormatNumber(PercentMinusFormatCode, true, 100) : QString());
    grid->setCurrentCell(1, 0);
    RefreshArchiveAnalysisLabels();
    PageControl1->setCurrentWidget(TabSheetRis);
    // Reported last, so the grid is already filled when the message appears.
    ReportNumericError(g.numericError, QStringLiteral("Sul campo da sommare"));
}

// --- Commands --------------------------------------------------------------------------------------

void ArchiveAnalysisForm::StampaClick()
{
    // The window's own grid, not a copy, with its own title and note.
    const int last = AnalysisGridLastRow(StringGrid1);
    GridLeftAlignedColumns columns;
    columns.set(0);
    columns.set(1);
    columns.set(2);
    // The lower limit keeps the row before the last from becoming -1 when the last row is 0.
    PreviewGridForPrint(StringGrid1, kPrintSlot, 0, PrintNote(), GetPrintDatePrefix() + u' ' + EditTitolo->text(),
                        AnalysisPrintColumnMask(), columns, std::max(last - 1, 0), last, 0, 2);
}

// --- Saved configurations ("~05") --------------------------------------------------------------------

namespace {

// Saving and loading share this list, so a control added here is both stored and restored.
// RadioButtonConta is absent because CaricaDa derives it from RadioButtonSomma.
AnalysisSettingsControls FileControls(const ArchiveAnalysisForm& f)
{
    AnalysisSettingsControls c;
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.CheckBoxMaxCaratteri, f.CheckBoxDividi, f.CheckBoxCrescente, f.CheckBoxOrdinaSucc, f.CheckBoxDiff,
             f.CheckBoxMaiuscole, f.CheckBoxCrea, f.ComboBoxCampo, f.EditTitolo, f.EditDivisore, f.RadioGroupParte,
             f.RadioGroupGrafico, f.RadioGroupOrdina, f.SpinEditLunghezza, f.SpinEditMedia, f.SpinEditPrimi,
             f.SpinEditDa, f.SpinEditA, f.RadioButtonSomma, f.ComboBoxSomma})
        c.Add(w);
    return c;
}

}  // namespace

bool ArchiveAnalysisForm::SalvaIn(const QString& path) const
{
    return FileControls(*this).SaveTo(path, options().settingsEmptyLines);
}

bool ArchiveAnalysisForm::CaricaDa(const QString& path)
{
    if (!FileControls(*this).LoadFrom(path))
        return false;
    // Counting is the opposite of summing; the list indexes were kept within the lists.
    RadioButtonConta->setChecked(!RadioButtonSomma->isChecked());
    RefreshArchiveAnalysisLabels();
    return true;
}

// --- The command -----------------------------------------------------------------------------------

void OpenArchiveAnalysisForm(RecArchivio* archive)
{
    if (!archive)
        return;
    // Both rights are needed, the one for module 15 and the one for the archive's own kind; when
    // the first is refused the second is not checked.
    if (!CheckModuleAccess(15, false, true) || !CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), false, true))
        return;
    // The user's choice reaches the window through the elements themselves: GroupArchiveElements
    // reads it from ValidoSel.
    if (!SearchArchiveElements(archive, PluralName(archive) + QStringLiteral(" da analizzare"), false, true, false, false,
                               false, false))
        return;
    if (CountSelectedElements(archive->PE()) == 0)
        return;
    // Lives on the stack, so ShowAnalysisForm must not return before the window is finished with.
    ArchiveAnalysisForm form(archive);
    ShowAnalysisForm(form);
}

}  // namespace zel
