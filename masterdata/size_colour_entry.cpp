/*
 * Lets the operator enter many articles that differ by size and colour and turns them into rows of
 * GeneratedArticleTable, one value per archive field. PrepareSizeColourGrid must run first: it
 * finds the fields, reads the value tables, allocates the rows and lays out the grid.
 * ShowSizeColourForm then runs the dialog and, on OK, has the form build and check the rows.
 * SizeColourEntryMode chooses between a list, where sizes and colours are typed row by row, and a
 * matrix of sizes against colours whose cells are marked. The entry state, the table and the grid
 * are shared by the free functions and the form, so their row and column numbering has to stay in
 * step.
 */
#include "masterdata/size_colour_entry.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "masterdata/category_tables.h"
#include "masterdata/element_saving.h"
#include "masterdata/field_checks.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace zel {

SizeColourEntryState SizeColourEntry;
// Row 0 holds the base article that the others are derived from, and the generated articles start
// at row 1. Field f is at index f - 1 of a row. PrepareSizeColourGrid leaves row 0 blank, so the
// base has to be written after it and before codes are composed; with a blank base a code begins
// with the hyphen.
std::vector<QStringList> GeneratedArticleTable;

namespace {

// Personalisation lines of the parameters, in the order of SizeColourParameters.
constexpr int kParameterLines[] = {118, 145, 393, 267, 357, 349, 394, 423, 476};
// The title row plus 100 rows for typing; addListRow extends the grid beyond this.
constexpr int kListRows = 101;
// Counts the title line too, so at most 2999 sizes and 2999 colours enter the matrix.
constexpr int kMaxMatrixSide = 3000;
constexpr int kMaxDescriptionLength = 160;

// A function-local static is made at the first call, so the holder doesn't depend on the order in
// which static objects are initialised.
FormHolder<TFormInsMis>& formInstance()
{
    static FormHolder<TFormInsMis> form;
    return form;
}

KeptWindowPlacement& keptPlacement()
{
    static KeptWindowPlacement placement;
    return placement;
}

// The four are reset together because grid and table are indexed by the same row numbers and the
// state says which field each column shows.
StateResetRegistration resetSizeColour([] {
    formInstance().Reset();
    keptPlacement() = KeptWindowPlacement{};
    SizeColourEntry = SizeColourEntryState{};
    GeneratedArticleTable.clear();
});

// The order must match kParameterLines entry by entry, since loading and storing pair the two by
// index; swapping two entries here would silently exchange stored settings. The pointers are valid
// only while p lives.
std::array<int*, 9> parameterSlots(SizeColourParameters& p)
{
    return {&p.lastTypedColumn,      &p.codeColourStart,        &p.codeColourCount,
            &p.codeSizeStart,        &p.codeSizeCount,          &p.descriptionColourStart,
            &p.descriptionColourCount, &p.descriptionSizeStart, &p.descriptionSizeCount};
}

// Zero without an archive makes isField refuse every number, so an isField test also guards
// against reading DatiCampi through a null archive.
int fieldCount()
{
    return SizeColourEntry.archive ? SizeColourEntry.archive->Arita : 0;
}

bool isField(int n)
{
    return n >= 1 && n <= fieldCount();
}

// The result may be a number that is not a field of the archive; callers pass it through isField
// before using it as an index.
int codeField()
{
    return GetPredefinedFieldNumber(SizeColourEntry.archive, FieldRole::ArticleCode);
}

int descriptionField()
{
    return GetPredefinedFieldNumber(SizeColourEntry.archive, FieldRole::ArticleDescription);
}

// The values of the field's table, whose name is the field's NFTAB followed by the current suffix;
// empty for a number that is not a field.
QStringList tableValues(int field)
{
    if (!isField(field))
        return {};
    // The values come back in the global TableValueList, so they are split out at once, before the
    // next call replaces them. "S|M|" splits into "S", "M" and an empty piece; an empty list
    // splits into one empty piece, which is dropped too and leaves no values.
    CollectTableValues(SizeColourEntry.archive->DatiCampi[field].NFTAB + SizeColourEntry.tableSuffix);
    QStringList values = TableValueList.split(QLatin1Char('|'));
    // The bar list ends with a bar: its last piece is not a value.
    if (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    return values;
}

// QTableWidget returns null for a cell that was never given an item, so one is created before
// colour or alignment is set. The grid owns it from setItem on.
QTableWidgetItem* itemOf(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    return item;
}

}  // namespace

// Reads each setting through its paired slot. A stored value of 0 or less counts as not set and
// gives the default of SizeColourParameters, so a 0 left in a box is not kept for the next
// loading.
SizeColourParameters LoadSizeColourParameters()
{
    SizeColourParameters parameters;
    const SizeColourParameters defaults;
    SizeColourParameters defaultsCopy = defaults;
    auto valueRefs = parameterSlots(parameters);
    auto defaultRefs = parameterSlots(defaultsCopy);
    for (std::size_t i = 0; i < valueRefs.size(); ++i) {
        const int value = PersonalisationInteger(kParameterLines[i]);
        *valueRefs[i] = value > 0 ? value : *defaultRefs[i];
    }
    return parameters;
}

// Works on a copy because parameterSlots hands out writable pointers. PersonalisationInteger gives
// a reference, so the assignment changes the personalisation value itself.
void StoreSizeColourParameters(const SizeColourParameters& parameters)
{
    SizeColourParameters copy = parameters;
    auto valueRefs = parameterSlots(copy);
    for (std::size_t i = 0; i < valueRefs.size(); ++i)
        PersonalisationInteger(kParameterLines[i]) = *valueRefs[i];
}

// When nothing is left of the text after the reduction, the whole trimmed text is used, so a
// colour that isn't blank does not end up blank.
QString ReducedColourText(const QString& colour)
{
    const QString reduced = TextBeforeHashNumber(colour);
    return reduced.isEmpty() ? colour.trimmed() : reduced;
}

// The start counts from 1 and the second number is a count of characters, not an end position:
// start 3, count 2 of "ABCDE" gives "CD". A start past the end, or either number below 1, gives an
// empty text; a count that runs past the end gives what is left.
QString TextPart(const QString& text, int start, int count)
{
    if (start < 1 || count < 1 || start > text.size())
        return {};
    return text.mid(start - 1, count);
}

// Size "42" and colour "ROSSO" with size part 1, 2 and colour part 1, 3 give "42-ROS". The hyphen
// is there even when both parts are empty, so a label is never empty; MatrixCellMarked relies on
// that to tell marked cells from unmarked ones.
QString MatrixCellLabel(const QString& size, const QString& colour, const SizeColourParameters& p)
{
    return TextPart(size, p.codeSizeStart, p.codeSizeCount) + QLatin1Char('-') +
           TextPart(colour, p.codeColourStart, p.codeColourCount);
}

// Finds the size and colour fields and decides whether this entry is available: mode 1 or 2,
// requested by the caller, an archive flagged as holding articles, and at least one of the two
// fields present. A field that is absent is kept as 0.
void ConfigureSizeColourEntry(bool enable, RecArchivio* archive)
{
    SizeColourEntryState& s = SizeColourEntry;
    // Set before the isField tests below, which look at the archive in the shared state and not at
    // the parameter.
    s.archive = archive;
    s.sizeField = archive ? std::max(0, GetPredefinedFieldNumber(archive, FieldRole::ArticleSize)) : 0;
    s.colourField = archive ? std::max(0, GetPredefinedFieldNumber(archive, FieldRole::ArticleColour)) : 0;
    if (!isField(s.sizeField))
        s.sizeField = 0;
    if (!isField(s.colourField))
        s.colourField = 0;
    SizeColourEntryEnabled = (SizeColourEntryMode == 1 || SizeColourEntryMode == 2) && enable && archive != nullptr &&
                             archive->DAT.TipoArchArticoliOk && (s.sizeField > 0 || s.colourField > 0);
}

// Call this before ShowSizeColourForm, which sets only suffix and archive and relies on the
// fields, values and grid prepared here. When the entry is not enabled it stops after clearing the
// value lists; the generated table and the grid then stay as they were, and a null archive is not
// read.
void PrepareSizeColourGrid(const QString& tableSuffix, bool enable, RecArchivio* archive)
{
    ConfigureSizeColourEntry(enable, archive);
    SizeColourEntryState& s = SizeColourEntry;
    s.tableSuffix = tableSuffix;
    s.sizeValues.clear();
    s.colourValues.clear();
    s.activeFields.clear();
    if (!SizeColourEntryEnabled)
        return;
    // The count is clamped because it drives a 1-based loop over DatiCampi. The active fields are
    // stored in the order of the record window, which becomes the order of the list columns from
    // column 3 on.
    const int active = std::clamp(archive->AritaAtt2_0Ana1Ric[kRecordWindowMode], 0, kMaxArchiveFields);
    for (int p = 1; p <= active; ++p)
        s.activeFields.push_back(archive->DatiCampi[p].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode]);
    int tableRows = kListRows;
    if (SizeColourEntryMode == 2) {
        s.sizeValues = tableValues(s.sizeField).mid(0, kMaxMatrixSide - 1);
        s.colourValues = tableValues(s.colourField).mid(0, kMaxMatrixSide - 1);
        // With no values on one side the matrix still keeps one blank line there, so articles can
        // be marked by colour alone or by size alone. SetUpGrid computes the same two numbers for
        // the grid.
        const int columns = std::max(2, int(s.sizeValues.size()) + 1);
        const int rows = std::max(2, int(s.colourValues.size()) + 1);
        // Room for the base row and one row per cell: 3 sizes and 4 colours give 5 x 3 = 15 rows,
        // where 1 + 12 are needed.
        tableRows = rows * (columns - 1);
    }
    // Each row gets one empty text per field, so that index f - 1 exists for every field of the
    // archive.
    GeneratedArticleTable.assign(tableRows, QStringList());
    for (QStringList& row : GeneratedArticleTable)
        row = QStringList(QList<QString>(fieldCount()));
    SizeColourForm().SetUpGrid();
}

// Returns true only when the dialog was confirmed and the generated codes passed their check;
// false covers both a cancelled dialog and refused codes.
bool ShowSizeColourForm(const QString& tableSuffix, RecArchivio* archive)
{
    SizeColourEntry.tableSuffix = tableSuffix;
    SizeColourEntry.archive = archive;
    TFormInsMis& form = SizeColourForm();
    form.LoadParameters(LoadSizeColourParameters());
    const bool list = SizeColourEntryMode == 1;
    // The value buttons write into a list row, so they are shown in the list and only for a field
    // that exists; the button that marks everything belongs to the matrix.
    form.BitBtnMisure->setVisible(list && SizeColourEntry.sizeField > 0);
    form.BitBtnColori->setVisible(list && SizeColourEntry.colourField > 0);
    form.BitBtnTutti->setVisible(!list);
    form.PageControl1->setCurrentWidget(form.TabSheetLista);
    const int result = ShowFormModal(form);
    // Stored before the result is looked at, so changed parameters are kept even when the dialog
    // is cancelled.
    StoreSizeColourParameters(form.ReadParameters());
    if (result != QDialog::Accepted)
        return false;
    return form.BuildGeneratedArticles();
}

// Tells whether a row stands for an article to insert. Row 0, the base, and rows past the table
// are refused.
bool GeneratedRowWanted(int row)
{
    if (row < 1 || row >= int(GeneratedArticleTable.size()))
        return false;
    // In the list the size and colour cells decide. The table can't, because a row whose size and
    // colour were erased still holds the code composed earlier.
    if (SizeColourEntryMode == 1) {
        QTableWidget* grid = SizeColourForm().StringGrid1;
        return !GridCellText(grid, row, 1).trimmed().isEmpty() || !GridCellText(grid, row, 2).trimmed().isEmpty();
    }
    // In the matrix a row counts when one of its first five fields has text, so the spare rows
    // allocated for unmarked cells are passed over.
    const QStringList& cells = GeneratedArticleTable[row];
    for (int k = 0; k < std::min<int>(5, cells.size()); ++k)
        if (!cells[k].trimmed().isEmpty())
            return true;
    return false;
}

TFormInsMis& SizeColourForm()
{
    return formInstance().Get();
}

// --- The form ------------------------------------------------------------------------------------

TFormInsMis::TFormInsMis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInsMis"));
    setWindowTitle(QStringLiteral("Inserimento Taglie e Colori"));

    PageControl1 = new QTabWidget(this);
    TabSheetLista = new QWidget;
    TabSheetParametri = new QWidget;
    PageControl1->addTab(TabSheetLista, QStringLiteral("Inserimento"));
    PageControl1->addTab(TabSheetParametri, QStringLiteral("Parametri"));

    StringGrid1 = new QTableWidget(2, 2, TabSheetLista);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because it opens the value table in list mode,
    // and a single click marks a cell in matrix mode.
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    // Enter and Tab while a cell is being edited: the typed text is in the cell before it is handled.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int key) { GridCellKey(key); });
    // Catches Enter and Tab while no cell editor is open; the handler above covers the same keys
    // during editing. Both lead to GridCellKey.
    StringGrid1->installEventFilter(this);
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (mode() == 2)
            ToggleMatrixCell(row, column);
    });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (mode() == 1)
            PickSizeColourValue(row, column);
    });
    auto* listLayout = new QVBoxLayout(TabSheetLista);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(StringGrid1);

    auto spin = [this](int maximum) {
        auto* box = new QSpinBox(this);
        box->setRange(0, maximum);
        return box;
    };
    // Zero is allowed: Enter then goes to the next row from whichever column it is pressed in.
    SpinUltimaColonna = spin(999);
    SpinCodColDa = spin(99);
    SpinCodColA = spin(99);
    SpinCodMisDa = spin(99);
    SpinCodMisA = spin(99);
    SpinDesColDa = spin(99);
    SpinDesColA = spin(99);
    SpinDesMisDa = spin(99);
    SpinDesMisA = spin(99);
    // One line of the parameter page: the first box is the starting character and the second the
    // number of characters that TextPart takes.
    auto pair = [](QSpinBox* from, QSpinBox* count) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("da")));
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral(" a ")));
        row->addWidget(count);
        row->addStretch(1);
        return row;
    };
    auto* parameters = new QVBoxLayout(TabSheetParametri);
    auto* lastColumn = new QHBoxLayout;
    lastColumn->addWidget(new QLabel(
        QStringLiteral("Prima di passare alla riga successiva digitare i dati  fino alla colonna")));
    lastColumn->addWidget(SpinUltimaColonna);
    lastColumn->addStretch(1);
    parameters->addLayout(lastColumn);
    ColourParametersBox = new QGroupBox(QStringLiteral("Colore"), TabSheetParametri);
    auto* colourForm = new QFormLayout(ColourParametersBox);
    colourForm->addRow(QStringLiteral("Codice"), pair(SpinCodColDa, SpinCodColA));
    colourForm->addRow(QStringLiteral("Descrizione"), pair(SpinDesColDa, SpinDesColA));
    SizeParametersBox = new QGroupBox(QStringLiteral("Misura"), TabSheetParametri);
    auto* sizeForm = new QFormLayout(SizeParametersBox);
    sizeForm->addRow(QStringLiteral("Codice"), pair(SpinCodMisDa, SpinCodMisA));
    sizeForm->addRow(QStringLiteral("Descrizione"), pair(SpinDesMisDa, SpinDesMisA));
    parameters->addWidget(SizeParametersBox);
    parameters->addWidget(ColourParametersBox);
    parameters->addStretch(1);

    auto button = [this](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them instead of staying with the grid.
        b->setAutoDefault(false);
        return b;
    };
    BitBtnMisure = button(QStringLiteral("Misure"));
    BitBtnColori = button(QStringLiteral("Colori"));
    BitBtnTutti = button(QStringLiteral("Tutti"));
    BitBtnAzzera = button(QStringLiteral("Azzera"));
    BitBtnOk = button(QStringLiteral("OK"));
    BitBtnAnnulla = button(QStringLiteral("Annulla"));
    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtnMisure);
    buttons->addWidget(BitBtnColori);
    buttons->addWidget(BitBtnTutti);
    buttons->addWidget(BitBtnAzzera);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel1);

    connect(BitBtnMisure, &QPushButton::clicked, this, &TFormInsMis::BitBtnMisureClick);
    connect(BitBtnColori, &QPushButton::clicked, this, &TFormInsMis::BitBtnColoriClick);
    connect(BitBtnTutti, &QPushButton::clicked, this, &TFormInsMis::BitBtnTuttiClick);
    connect(BitBtnAzzera, &QPushButton::clicked, this, &TFormInsMis::BitBtnAzzeraClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormInsMis::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    LoadParameters(LoadSizeColourParameters());
    resize(900, 560);
}

// Any value of the global other than 2 is treated as the list.
int TFormInsMis::mode() const
{
    return SizeColourEntryMode == 2 ? 2 : 1;
}

// The spin boxes clamp what they receive to their range. A stored 150 for a character position
// shows as 99, and 99 is what ReadParameters returns and ShowSizeColourForm stores back.
void TFormInsMis::LoadParameters(const SizeColourParameters& p)
{
    SpinUltimaColonna->setValue(p.lastTypedColumn);
    SpinCodColDa->setValue(p.codeColourStart);
    SpinCodColA->setValue(p.codeColourCount);
    SpinCodMisDa->setValue(p.codeSizeStart);
    SpinCodMisA->setValue(p.codeSizeCount);
    SpinDesColDa->setValue(p.descriptionColourStart);
    SpinDesColA->setValue(p.descriptionColourCount);
    SpinDesMisDa->setValue(p.descriptionSizeStart);
    SpinDesMisA->setValue(p.descriptionSizeCount);
}

SizeColourParameters TFormInsMis::ReadParameters() const
{
    SizeColourParameters p;
    p.lastTypedColumn = SpinUltimaColonna->value();
    p.codeColourStart = SpinCodColDa->value();
    p.codeColourCount = SpinCodColA->value();
    p.codeSizeStart = SpinCodMisDa->value();
    p.codeSizeCount = SpinCodMisA->value();
    p.descriptionColourStart = SpinDesColDa->value();
    p.descriptionColourCount = SpinDesColA->value();
    p.descriptionSizeStart = SpinDesMisDa->value();
    p.descriptionSizeCount = SpinDesMisA->value();
    return p;
}

// Maps a list column to its field: 1 is the size, 2 the colour, and from 3 on the active fields in
// order, so column 5 is activeFields[2]. Column 0, columns past the last and an absent size or
// colour give 0, which isField refuses.
int TFormInsMis::FieldOfListColumn(int column) const
{
    const SizeColourEntryState& s = SizeColourEntry;
    if (column == 1)
        return s.sizeField;
    if (column == 2)
        return s.colourField;
    const int p = column - 2;
    if (p < 1 || p > int(s.activeFields.size()))
        return 0;
    return s.activeFields[p - 1];
}

// The leftmost column the cursor may enter, skipping the size or colour column when the archive
// has no such field.
int TFormInsMis::FirstTypedColumn() const
{
    if (SizeColourEntry.sizeField > 0)
        return 1;
    return SizeColourEntry.colourField > 0 ? 2 : 3;
}

// Lays out the grid from the shared state for the current mode, dropping what was typed or marked
// before. The value lists and active fields must already be filled.
void TFormInsMis::SetUpGrid()
{
    const SizeColourEntryState& s = SizeColourEntry;
    RecArchivio* archive = s.archive;
    StringGrid1->clearContents();
    ApplyGridStyle(StringGrid1);
    if (mode() == 1) {
        // Three columns come before the active fields: row number, size and colour.
        const int columns = int(s.activeFields.size()) + 3;
        StringGrid1->setColumnCount(columns);
        StringGrid1->setRowCount(kListRows);
        SetGridCellText(StringGrid1, 0, 0, QStringLiteral("N."));
        if (s.sizeField > 0)
            SetGridCellText(StringGrid1, 0, 1, archive->DatiCampi[s.sizeField].NomeCampo);
        if (s.colourField > 0)
            SetGridCellText(StringGrid1, 0, 2, archive->DatiCampi[s.colourField].NomeCampo);
        for (int c = 3; c < columns; ++c) {
            const int f = FieldOfListColumn(c);
            if (isField(f))
                SetGridCellText(StringGrid1, 0, c, archive->DatiCampi[f].NomeCampo);
        }
        for (int r = 1; r < kListRows; ++r)
            SetGridCellText(StringGrid1, r, 0, QString::number(r));
        StringGrid1->setColumnWidth(0, 35);
        // An absent size or colour keeps a 3 pixel column instead of being removed, so the active
        // fields start at column 3 in every case and the column arithmetic elsewhere holds.
        StringGrid1->setColumnWidth(1, s.sizeField > 0 ? 75 : 3);
        StringGrid1->setColumnWidth(2, s.colourField > 0 ? 75 : 3);
        for (int c = 3; c < columns; ++c) {
            const int f = FieldOfListColumn(c);
            const double length = isField(f) ? archive->DatiCampi[f].LunghCampo : 0;
            // A field of 30 characters gets 800 x 30 / 120 = 200 pixels. The limits are 56 and 800
            // pixels, so short fields stay readable and long ones don't grow without end.
            StringGrid1->setColumnWidth(c, int(std::lround(800 * std::clamp(length / 120.0, 0.07, 1.0))));
        }
        if (s.sizeField > 0)
            BitBtnMisure->setText(ShortenWithEllipsis(archive->DatiCampi[s.sizeField].NomeCampo, 12));
        if (s.colourField > 0)
            BitBtnColori->setText(ShortenWithEllipsis(archive->DatiCampi[s.colourField].NomeCampo, 12));
        SizeParametersBox->setVisible(s.sizeField > 0);
        ColourParametersBox->setVisible(s.colourField > 0);
        // itemOf creates the cells here so that size and colour have their text colours before
        // anything is typed; addListRow does the same for later rows.
        for (int r = 1; r < kListRows; ++r) {
            itemOf(StringGrid1, r, 1)->setForeground(QColor(0, 0, 128));
            itemOf(StringGrid1, r, 2)->setForeground(Qt::red);
        }
    } else {
        const int columns = std::max(2, int(s.sizeValues.size()) + 1);
        const int rows = std::max(2, int(s.colourValues.size()) + 1);
        StringGrid1->setColumnCount(columns);
        StringGrid1->setRowCount(rows);
        SetGridCellText(StringGrid1, 0, 0, QString());
        for (int c = 1; c <= s.sizeValues.size(); ++c)
            SetGridCellText(StringGrid1, 0, c, s.sizeValues[c - 1]);
        // The row titles hold the reduced colour. BuildGeneratedArticles reads the colour back
        // from this title, so the reduced text is also what goes into the colour field.
        for (int r = 1; r <= s.colourValues.size(); ++r)
            SetGridCellText(StringGrid1, r, 0, ReducedColourText(s.colourValues[r - 1]));
        StringGrid1->setColumnWidth(0, 210);
        // Up to three sizes share 180 pixels: one column of 180, two of 90 or three of 60. More
        // sizes keep 60 each.
        const int width = columns >= 4 ? 60 : columns == 3 ? 90 : 180;
        for (int c = 1; c < columns; ++c)
            StringGrid1->setColumnWidth(c, width);
        for (int r = 1; r < rows; ++r)
            for (int c = 1; c < columns; ++c)
                itemOf(StringGrid1, r, c)->setTextAlignment(Qt::AlignCenter);
        if (SizeColourTablesByCategory) {
            // Grown to the whole matrix when that still fits between the window and the screen's edge.
            const QRect screen = (this->screen() ? this->screen() : QApplication::primaryScreen())->availableGeometry();
            const int rowHeight = StringGrid1->rowHeight(0);
            // Five sizes of 60 pixels give 61 x 5 + 240 = 545, where the 240 covers the 210 pixel
            // title column and the margins. Width and height are tested separately, so one can be
            // applied while the other stays.
            const int wanted = (width + 1) * (columns - 1) + 240;
            const int high = (rowHeight + 1) * rows + Panel1->sizeHint().height() + 81;
            if (x() + wanted <= screen.right())
                resize(wanted, height());
            if (y() + high <= screen.bottom())
                resize(this->width(), high);
        }
    }
    // In the list the columns before the first typed one are fixed as well, so with no size field
    // both the number and the narrow size column are out of reach.
    SetGridFixedCells(StringGrid1, 1, mode() == 1 ? FirstTypedColumn() : 1);
    StringGrid1->setCurrentCell(1, mode() == 1 ? FirstTypedColumn() : 1);
}

// In list mode an active field is read from its grid column, because typing there reaches the
// table only in BuildGeneratedArticles. Other fields, and matrix mode, read the table. An invalid
// row or field gives an empty text.
QString TFormInsMis::rowValue(int row, int field) const
{
    if (!isField(field) || row < 0 || row >= int(GeneratedArticleTable.size()))
        return {};
    if (mode() == 1) {
        const auto& fields = SizeColourEntry.activeFields;
        const auto at = std::find(fields.begin(), fields.end(), field);
        if (at != fields.end())
            return GridCellText(StringGrid1, row, int(at - fields.begin()) + 3);
    }
    return GeneratedArticleTable[row][field - 1];
}

// Writes the table and, in list mode, the field's own column too, so that both agree. A row the
// table doesn't have is silently ignored, which is why callers run ensureTableRows first.
void TFormInsMis::setRowValue(int row, int field, const QString& value)
{
    if (!isField(field) || row < 0 || row >= int(GeneratedArticleTable.size()))
        return;
    GeneratedArticleTable[row][field - 1] = value;
    if (mode() == 1) {
        const auto& fields = SizeColourEntry.activeFields;
        const auto at = std::find(fields.begin(), fields.end(), field);
        if (at != fields.end())
            SetGridCellText(StringGrid1, row, int(at - fields.begin()) + 3, value);
        return;
    }
    // Reached in matrix mode only. The text is stored in full and the flag makes
    // BuildGeneratedArticles show a warning afterwards.
    if (field == descriptionField() && value.size() > kMaxDescriptionLength)
        SizeColourEntry.descriptionTooLong = true;
}

// Fills a row with the base article's values. The barcode comes after the copy, so the new one
// replaces the one copied from the base. Each call may use up a barcode, so it should run only for
// a row that needs filling.
void TFormInsMis::copyBaseIntoRow(int row)
{
    if (GeneratedArticleTable.empty())
        return;
    const QStringList base = GeneratedArticleTable[0];
    for (int f = 1; f <= std::min<int>(fieldCount(), base.size()); ++f)
        setRowValue(row, f, base[f - 1]);
    RecArchivio* archive = SizeColourEntry.archive;
    QString barcode;
    if (archive->DAT.InsCodBarAutoOk && AdvanceAutomaticBarcode(archive, barcode)) {
        setRowValue(row, archive->DAT.NumCCodBarAuto, barcode);
        // Stored as it is taken, by a single station too: a program killed before the articles
        // are saved never gives the barcode again.
        SaveDatiArchMulti(archive);
    }
}

// Only ever adds rows, so existing articles keep their numbers and contents.
void TFormInsMis::ensureTableRows(int rows)
{
    while (int(GeneratedArticleTable.size()) < rows)
        GeneratedArticleTable.push_back(QStringList(QList<QString>(fieldCount())));
}

// Builds code and description of a list row from the base and the chosen parts of size and colour.
// Base "MAGLIA", size "42" and colour "ROSSO" with parts 1, 2 and 1, 3 give "MAGLIA-42 -ROS";
// without a size part, "MAGLIA-ROS". Row 0 and the given row must exist in the table. With size
// and colour both blank nothing changes, and GeneratedRowWanted no longer counts the row.
void TFormInsMis::ComposeListRowCodes(int row)
{
    const QString size = GridCellText(StringGrid1, row, 1).trimmed();
    const QString colour = ReducedColourText(GridCellText(StringGrid1, row, 2));
    if (size.isEmpty() && colour.isEmpty())
        return;
    const SizeColourParameters p = ReadParameters();
    const struct {
        int field;
        int sizeStart, sizeCount, colourStart, colourCount;
    } parts[] = {{codeField(), p.codeSizeStart, p.codeSizeCount, p.codeColourStart, p.codeColourCount},
                 {descriptionField(), p.descriptionSizeStart, p.descriptionSizeCount, p.descriptionColourStart,
                  p.descriptionColourCount}};
    for (const auto& part : parts) {
        if (!isField(part.field))
            continue;
        // A row whose field already has text is not filled again, so values typed in its other
        // columns stay when size or colour is changed.
        if (rowValue(row, part.field).trimmed().isEmpty())
            copyBaseIntoRow(row);
        const QString sizePart = TextPart(size, part.sizeStart, part.sizeCount);
        // Starts again from the base each time, so a changed size replaces the old part instead of
        // being added to it.
        QString value = GeneratedArticleTable[0][part.field - 1].trimmed() + QLatin1Char('-');
        if (!sizePart.isEmpty())
            value += sizePart + QStringLiteral(" -");
        value += TextPart(colour, part.colourStart, part.colourCount);
        setRowValue(row, part.field, value);
    }
}

// Cleans the committed text of a list cell according to its field's type, writes it back and, for
// size or colour, recomposes the row.
void TFormInsMis::EditListCell(int row, int column)
{
    RecArchivio* archive = SizeColourEntry.archive;
    if (row < 1 || column < 1 || archive == nullptr)
        return;
    QString text = GridCellText(StringGrid1, row, column);
    // A single "+" repeats the cell above. Row 1 is excluded because the title row is above it.
    // The repeated text still goes through the field's conversion below.
    if (row > 1 && text == QLatin1String("+"))
        text = GridCellText(StringGrid1, row - 1, column);
    else
        text = RemoveControlCharsTrim(text);
    const int field = FieldOfListColumn(column);
    if (isField(field)) {
        const INF_CAMPI& info = archive->DatiCampi[field];
        if (!text.isEmpty()) {
            // A figure as the record editor takes it: never cut, and said when kept with fewer
            // decimals than typed.
            if (info.NUMOK == 1)
                text = NormaliseFieldValue(archive, EditorSpecialFields(), field, text, QString());
            else if (info.NUMOK == 2)
                text = NormaliseDateText(text);
            else
                text = ApplyFieldInputTransform(archive, text, field);
        }
        // A code is kept as typed: cut to the field it could become another row's code, so one too
        // long is refused by name when the articles are inserted.
        if (field != codeField())
            text = text.left(info.LunghCampo);
    }
    // Written back before composing, since ComposeListRowCodes reads size and colour from the
    // grid.
    SetGridCellText(StringGrid1, row, column, text);
    if (column == 1 || column == 2) {
        ensureTableRows(row + 1);
        // Must come before the two fields are written: composing may copy the base over the whole
        // row and would overwrite them.
        ComposeListRowCodes(row);
        // The size and colour fields follow the columns, in their own list columns too.
        setRowValue(row, SizeColourEntry.sizeField, GridCellText(StringGrid1, row, 1));
        setRowValue(row, SizeColourEntry.colourField, GridCellText(StringGrid1, row, 2));
    }
}

// The old row count is the index of the new row and also its number: a grid of 101 rows gets row
// 101. The table grows with it.
void TFormInsMis::addListRow()
{
    const int row = StringGrid1->rowCount();
    StringGrid1->setRowCount(row + 1);
    SetGridCellText(StringGrid1, row, 0, QString::number(row));
    itemOf(StringGrid1, row, 1)->setForeground(QColor(0, 0, 128));
    itemOf(StringGrid1, row, 2)->setForeground(Qt::red);
    ensureTableRows(row + 1);
}

// Handles Enter and Tab for the current cell, after its text is committed; title cells and other
// keys are ignored.
void TFormInsMis::GridCellKey(int key)
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1 || column < 1)
        return;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Tab)
        return;
    if (mode() == 2) {
        // A typed text is an answer here, not a value: blank or beginning with N, in either case,
        // unmarks the cell and anything else marks it. SetMatrixCell then replaces it with the
        // label, and the cursor stays.
        const QString typed = GridCellText(StringGrid1, row, column).trimmed().toUpper();
        SetMatrixCell(row, column, !typed.isEmpty() && !typed.startsWith(QLatin1Char('N')));
        return;
    }
    EditListCell(row, column);
    // With the last typed column at 3, Enter goes from 1 to 2 to 3 and then to the first typed
    // column of the next row. Tab only moves right and stops at the last column.
    if (enter && column >= ReadParameters().lastTypedColumn) {
        if (row == StringGrid1->rowCount() - 1) {
            // A new row is added only once column 1 of the last row has text, so repeated Enter
            // doesn't pile up blank rows.
            if (GridCellText(StringGrid1, row, 1).trimmed().isEmpty())
                return;
            addListRow();
        }
        StringGrid1->setCurrentCell(row + 1, FirstTypedColumn());
    } else if (column + 1 < StringGrid1->columnCount()) {
        StringGrid1->setCurrentCell(row, column + 1);
    }
}

// Offers the table of the column's field and puts the choice into the cell. The choice is written
// as it comes, without the conversions of EditListCell, and then composes the row in the same
// order as there.
void TFormInsMis::PickSizeColourValue(int row, int column)
{
    RecArchivio* archive = SizeColourEntry.archive;
    const int field = FieldOfListColumn(column);
    if (mode() != 1 || row < 1 || !isField(field) || archive == nullptr)
        return;
    const INF_CAMPI& info = archive->DatiCampi[field];
    QString choice;
    const QString current = GridCellText(StringGrid1, row, column);
    PickValueFromTable(info.NomeCampo, QString(), info.NFTAB + SizeColourEntry.tableSuffix + QStringLiteral(".tab"),
                       choice, GetCategoryKindOfField(archive, field, true), true, true,
                       IsPaymentTermsField(archive, field), current);
    // The picker reports its outcome through this global, so it is read straight after the call;
    // when it is not set the cell is left alone.
    if (TableChoiceConfirmed) {
        SetGridCellText(StringGrid1, row, column, choice);
        if (column == 1 || column == 2) {
            ensureTableRows(row + 1);
            ComposeListRowCodes(row);
            setRowValue(row, SizeColourEntry.sizeField, GridCellText(StringGrid1, row, 1));
            setRowValue(row, SizeColourEntry.colourField, GridCellText(StringGrid1, row, 2));
        }
    }
    StringGrid1->setFocus();
}

// The cell's text is the mark itself; no separate flag is kept.
bool TFormInsMis::MatrixCellMarked(int row, int column) const
{
    return !GridCellText(StringGrid1, row, column).isEmpty();
}

// Marks by writing the label made from the two titles and unmarks by emptying the cell; title
// cells and cells outside the grid are refused. The label follows the parameters at the time of
// marking, while the article is composed later from the titles and the parameters then set.
void TFormInsMis::SetMatrixCell(int row, int column, bool marked)
{
    if (row < 1 || column < 1 || row >= StringGrid1->rowCount() || column >= StringGrid1->columnCount())
        return;
    const QString label = MatrixCellLabel(GridCellText(StringGrid1, 0, column), GridCellText(StringGrid1, row, 0),
                                          ReadParameters());
    SetGridCellText(StringGrid1, row, column, marked ? label : QString());
    QTableWidgetItem* item = itemOf(StringGrid1, row, column);
    item->setTextAlignment(Qt::AlignCenter);
    // Marked cells stand out by a darker background.
    item->setBackground(marked ? QColor(0xe0, 0xe0, 0xe0) : QBrush());
}

void TFormInsMis::ToggleMatrixCell(int row, int column)
{
    if (mode() == 2)
        SetMatrixCell(row, column, !MatrixCellMarked(row, column));
}

void TFormInsMis::BitBtnMisureClick()
{
    // The current row is -1 when no cell is current and 0 on the titles; both lead to the first
    // row for typing.
    PickSizeColourValue(std::max(1, StringGrid1->currentRow()), 1);
}

void TFormInsMis::BitBtnColoriClick()
{
    PickSizeColourValue(std::max(1, StringGrid1->currentRow()), 2);
}

void TFormInsMis::BitBtnTuttiClick()
{
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        for (int c = 1; c < StringGrid1->columnCount(); ++c)
            SetMatrixCell(r, c, true);
}

// Clears grid and table together, leaving titles, row numbers and the base in row 0. The table has
// to be emptied as well, because a blank code field is what makes composing copy the base again.
void TFormInsMis::BitBtnAzzeraClick()
{
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        for (int c = 1; c < StringGrid1->columnCount(); ++c) {
            if (mode() == 2)
                SetMatrixCell(r, c, false);
            else
                SetGridCellText(StringGrid1, r, c, QString());
        }
    for (std::size_t r = 1; r < GeneratedArticleTable.size(); ++r)
        GeneratedArticleTable[r] = QStringList(QList<QString>(fieldCount()));
}

void TFormInsMis::BitBtnOkClick()
{
    accept();
}

// The matrix counterpart of ComposeListRowCodes, with a plain hyphen after the size that stays
// even without a size part: "MAGLIA-42-ROS", or "MAGLIA--ROS". The article's row must already
// exist in the table.
void TFormInsMis::composeMatrixArticle(int article, const QString& size, const QString& colour)
{
    const SizeColourParameters p = ReadParameters();
    const struct {
        int field;
        int sizeStart, sizeCount, colourStart, colourCount;
    } parts[] = {{codeField(), p.codeSizeStart, p.codeSizeCount, p.codeColourStart, p.codeColourCount},
                 {descriptionField(), p.descriptionSizeStart, p.descriptionSizeCount, p.descriptionColourStart,
                  p.descriptionColourCount}};
    for (const auto& part : parts) {
        if (!isField(part.field) || (size.isEmpty() && colour.isEmpty()))
            continue;
        if (rowValue(article, part.field).trimmed().isEmpty())
            copyBaseIntoRow(article);
        setRowValue(article, part.field,
                    GeneratedArticleTable[0][part.field - 1].trimmed() + QLatin1Char('-') +
                        TextPart(size, part.sizeStart, part.sizeCount) + QLatin1Char('-') +
                        TextPart(colour, part.colourStart, part.colourCount));
    }
    // Written after the loop, because copying the base into the row would replace both values.
    setRowValue(article, SizeColourEntry.sizeField, size);
    setRowValue(article, SizeColourEntry.colourField, colour);
}

// Checks the codes of the wanted rows for length and repetition and reports the offending ones
// together. Too long codes take precedence; repeated ones are shown only when none is too long.
// Without a code field there is nothing to check.
bool TFormInsMis::GeneratedCodesFit()
{
    SizeColourEntryState& s = SizeColourEntry;
    const int code = codeField();
    if (!isField(code))
        return true;
    const int width = s.archive->DatiCampi[size_t(code)].LunghCampo;
    QString tooLong;
    QString repeated;
    QSet<QString> seen;
    for (int r = 1; r < int(GeneratedArticleTable.size()); ++r) {
        const QString value = GeneratedArticleTable[size_t(r)].value(code - 1).trimmed();
        if (!GeneratedRowWanted(r))
            continue;
        // For a field of 12 characters "MAGLIA-42-ROS", with 13, is too long. Repetition is tested
        // in upper case, so "a-1" and "A-1" count as the same code; blank codes are not reported.
        if (value.size() > width)
            tooLong += QStringLiteral(" \"") + value + u'"';
        else if (!value.isEmpty() && seen.contains(value.toUpper()))
            repeated += QStringLiteral(" \"") + value + u'"';
        seen.insert(value.toUpper());
    }
    // Despite its name the flag is set for repeated codes too.
    s.codeTooLong = !tooLong.isEmpty() || !repeated.isEmpty();
    // Cut to the field, two codes would become one; two rows of one code would make two articles of
    // one code: nothing is inserted until every code fits and is the only one of its row.
    if (!tooLong.isEmpty())
        ShowErrorWithDetail(
            QStringLiteral("Codice articolo più lungo del campo (%1 caratteri), nessun articolo inserito:").arg(width),
            tooLong);
    else if (!repeated.isEmpty())
        ShowErrorWithDetail(QStringLiteral("Codice articolo ripetuto in più righe, nessun articolo inserito:"),
                            repeated);
    return !s.codeTooLong;
}

// Turns what the grid shows into finished table rows and returns whether the codes can be used.
// Both flags are cleared first, so they describe this run.
bool TFormInsMis::BuildGeneratedArticles()
{
    SizeColourEntryState& s = SizeColourEntry;
    s.codeTooLong = false;
    s.descriptionTooLong = false;
    if (mode() == 1) {
        ensureTableRows(StringGrid1->rowCount());
        for (int r = 1; r < StringGrid1->rowCount(); ++r)
            for (int p = 1; p <= int(s.activeFields.size()); ++p) {
                const int field = s.activeFields[p - 1];
                if (field < 1) {
                    TraceDebugEvent(QStringLiteral("InsMis --> CopiaGridDak2Ink1"), field);
                    continue;
                }
                // Column p + 2 is the active field p, the same mapping as in FieldOfListColumn.
                // This copy brings hand edits into the table, including a code changed after it
                // was composed.
                if (isField(field))
                    GeneratedArticleTable[r][field - 1] = GridCellText(StringGrid1, r, p + 2);
            }
        return GeneratedCodesFit();
    }
    int n = 0;
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        for (int c = 1; c < StringGrid1->columnCount(); ++c) {
            if (!MatrixCellMarked(r, c))
                continue;
            // Articles are numbered from 1 in reading order, all marked sizes of the first colour
            // first. Article n needs n + 1 table rows because row 0 is the base.
            ++n;
            ensureTableRows(n + 1);
            composeMatrixArticle(n, GridCellText(StringGrid1, 0, c), GridCellText(StringGrid1, r, 0));
        }
    if (!GeneratedCodesFit())
        return false;
    // An overlong description only warns; the articles are still accepted, unlike with refused
    // codes.
    if (s.descriptionTooLong)
        ShowWarning(QStringLiteral("Descrizione articolo troppo lunga"));
    return true;
}

bool TFormInsMis::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter and Tab on a cell not being edited never reach the dialog's buttons.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            GridCellKey(key);
            // Consuming the key also stops Tab from moving the focus out of the grid.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormInsMis::showEvent(QShowEvent* event)
{
    keptPlacement().Restore(this);
    QDialog::showEvent(event);
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormInsMis::done(int code)
{
    // Saved before QDialog::done, which hides the window.
    keptPlacement().Save(this);
    QDialog::done(code);
}

}  // namespace zel
