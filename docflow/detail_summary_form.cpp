/*
 * Asks for filters and merging, builds the detail summary of the chosen documents and shows it in
 * a grid that can be sorted, searched, shortened, printed and exported. ShowDetailSummary drives
 * the run: options dialog, document references, build, grid form. The DetailSummary it owns is the
 * shared state: the grid form holds a reference to it and the table widget shows a copy of its
 * Grid. A sort changes the widget first and is read back, while hiding a row changes the summary
 * first; both then refill the widget. Chosen options and window placement outlive the forms.
 */
#include "docflow/detail_summary_form.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "core/commit_first_delegate.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "masterdata/archive_search.h"
#include "masterdata/grid_sort_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kDetailPrintSlot = 52;

// Kept outside the form because each run builds a new TFormRiepDett: done() saves the placement
// here and the first showEvent of the next form restores it.
struct DetailFormState {
    KeptWindowPlacement placement;
};
DetailFormState detailFormState;
// Assigns a fresh value to the same object, so a state reset also forgets the window placement.
StateResetRegistration resetDetailForm([] { detailFormState = DetailFormState(); });

// Buttons in a QDialog are auto-default unless told otherwise, and then Enter in a filter field
// would press one of them. Turning it off leaves the buttons to the mouse and to explicit focus.
QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// The one rule for alignment: JvSgDrawCell uses it on screen and BitBtn1Click inverts it for the
// printout, so a change here keeps the two alike.
bool IsRightAlignedColumn(int column)
{
    return column == 0 || column == 1 || column == 2 || column == 6 || column == 8 || column == 9;
}


}  // namespace

// --- Options dialog --------------------------------------------------------------------------------------

TFormRpDettRic::TFormRpDettRic(bool perDocument, QWidget* parent) : QDialog(parent), perDocument_(perDocument)
{
    setObjectName(QStringLiteral("FormRpDettRic"));
    setWindowTitle(QStringLiteral("Riepilogo Documenti"));
    // Builds one filter line and hands its widgets back through references to the member pointers,
    // so the three lines share one layout. The event filter on the edit is what makes a double
    // click open the pick in eventFilter.
    auto filterRow = [this](QGridLayout* grid, int row, const QString& caption, QCheckBox*& on, QLineEdit*& edit,
                            QCheckBox*& starts, QCheckBox*& contains, QPushButton*& pick) {
        on = new QCheckBox(caption, this);
        edit = new QLineEdit(this);
        edit->installEventFilter(this);
        pick = MakeButton(QStringLiteral("..."), this);
        pick->setFixedWidth(32);
        starts = new QCheckBox(QStringLiteral("inizia"), this);
        contains = new QCheckBox(QStringLiteral("contiene"), this);
        grid->addWidget(on, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(pick, row, 2);
        grid->addWidget(starts, row, 3);
        grid->addWidget(contains, row, 4);
    };
    auto* filters = new QGridLayout;
    filterRow(filters, 0, QStringLiteral("Codice Articolo"), CheckBox1, Edit1, CheckBox2, CheckBox3, SpeedButton1);
    filterRow(filters, 1, QStringLiteral("Descrizione"), CheckBox4, Edit2, CheckBox5, CheckBox6, JvXPButton1);
    filterRow(filters, 2, QStringLiteral("Destinatario"), CheckBox7, Edit3, CheckBox8, CheckBox9, JvXPButton2);
    filters->setColumnStretch(1, 1);

    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Viusualizzare il dettaglio con importo ... "), this);
    RadioGroup1->setColumns(3);
    // The order must match DetailAmountFilter, because LoadOptions and StoredOptions use the item
    // index as the filter value: 0 any amount, 1 non-zero, 2 zero.
    RadioGroup1->setItems({QStringLiteral("qualsiasi"), QStringLiteral("diverso da zero"), QStringLiteral("uguale a zero")});
    CheckBox10 = new QCheckBox(QStringLiteral("Raggruppare gli Articoli uguali"), this);
    CheckBox11 = new QCheckBox(QStringLiteral("Nel raggruppamento utilizza solo una parte del codice articolo"), this);
    SpinEdit11 = new QSpinBox(this);
    SpinEdit11->setRange(0, 99);
    auto* partialLabel = new QLabel(QStringLiteral("N. caratteri iniziali da prendere in considerazione"), this);
    auto* partial = new QHBoxLayout;
    partial->addSpacing(20);
    partial->addWidget(partialLabel);
    partial->addWidget(SpinEdit11);
    partial->addStretch(1);
    CheckBox12 = new QCheckBox(QStringLiteral("Visualizza campi aggiuntivi (Peso, Prezzi, ...)"), this);

    BitBtnOk = MakeButton(QStringLiteral("OK"), this);
    BitBtnCancel = MakeButton(QStringLiteral("Annulla"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(RadioGroup1);
    layout->addWidget(CheckBox10);
    layout->addWidget(CheckBox11);
    layout->addLayout(partial);
    layout->addWidget(CheckBox12);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The widgets are only hidden, not left out: LoadOptions and StoredOptions still read and
    // write them, so they must exist in both modes.
    if (perDocument_) {
        for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, CheckBox10, CheckBox11, SpinEdit11, partialLabel,
                                                          CheckBox12})
            w->setVisible(false);
    }
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormRpDettRic::SpeedButton1Click);
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormRpDettRic::JvXPButton1Click);
    connect(JvXPButton2, &QPushButton::clicked, this, &TFormRpDettRic::JvXPButton2Click);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Values outside the controls' ranges are brought inside: an AmountFilter of 7 selects item 2, and
// the spin box holds a PartialLength of 120 at 99. What StoredOptions gives back can therefore
// differ from what was loaded.
void TFormRpDettRic::LoadOptions(const DetailSummaryOptions& o)
{
    auto load = [](const DetailTextFilter& f, QCheckBox* on, QLineEdit* edit, QCheckBox* starts, QCheckBox* contains) {
        on->setChecked(f.On);
        edit->setText(f.Text);
        starts->setChecked(f.StartsWith);
        contains->setChecked(f.Contains);
    };
    load(o.Code, CheckBox1, Edit1, CheckBox2, CheckBox3);
    load(o.Description, CheckBox4, Edit2, CheckBox5, CheckBox6);
    load(o.Party, CheckBox7, Edit3, CheckBox8, CheckBox9);
    RadioGroup1->setItemIndex(std::clamp(o.AmountFilter, 0, 2));
    CheckBox10->setChecked(o.Merge);
    CheckBox11->setChecked(o.PartialCode);
    SpinEdit11->setValue(o.PartialLength);
    CheckBox12->setChecked(o.ExtraFields);
}

// The reverse of LoadOptions, with the same pairing of widgets and fields; a new option has to be
// added to both. A typed " ab1 " is stored as "AB1". In the per-document mode the hidden controls
// still return their remembered values, and EffectiveDetailOptions is what leaves them out of the
// build.
DetailSummaryOptions TFormRpDettRic::StoredOptions() const
{
    auto store = [](QCheckBox* on, QLineEdit* edit, QCheckBox* starts, QCheckBox* contains) {
        DetailTextFilter f;
        f.On = on->isChecked();
        f.Text = TrimUpperCase(edit->text());
        f.StartsWith = starts->isChecked();
        f.Contains = contains->isChecked();
        return f;
    };
    DetailSummaryOptions o;
    o.Code = store(CheckBox1, Edit1, CheckBox2, CheckBox3);
    o.Description = store(CheckBox4, Edit2, CheckBox5, CheckBox6);
    o.Party = store(CheckBox7, Edit3, CheckBox8, CheckBox9);
    // With no item selected the index is -1, which becomes 0, any amount.
    o.AmountFilter = std::max(0, RadioGroup1->itemIndex());
    o.Merge = CheckBox10->isChecked();
    o.PartialCode = CheckBox11->isChecked();
    o.PartialLength = SpinEdit11->value();
    o.ExtraFields = CheckBox12->isChecked();
    return o;
}

namespace {

// Shared by the three pick buttons: the present text goes into the pick and the field then takes
// the result. Without an archive the field stays as it is. The role number tells which field is
// picked: 1 for the article code, 3 for the description.
void PickInto(int role, RecArchivio* archive, QLineEdit* edit)
{
    if (!archive)
        return;
    QString result;
    PickArchiveFieldValue(role, archive, edit->text(), false, result);
    edit->setText(result);
}

}  // namespace

void TFormRpDettRic::SpeedButton1Click()
{
    PickInto(1, ArticlesArchive.get(), Edit1);
}

void TFormRpDettRic::JvXPButton1Click()
{
    PickInto(3, ArticlesArchive.get(), Edit2);
}

void TFormRpDettRic::JvXPButton2Click()
{
    // The party follows the current document kind, so purchases offer the suppliers and the other
    // kinds the customers. CurrentDocumentKind has to be set before the dialog is used.
    PickInto(1, IsPurchaseDocumentKind(CurrentDocumentKind) ? SuppliersArchive.get() : CustomersArchive.get(), Edit3);
}

// A double click in a filter field does the same as its "..." button. The event is then passed to
// the base class instead of being swallowed, so the field still gets its usual handling.
bool TFormRpDettRic::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Edit1)
            SpeedButton1Click();
        else if (watched == Edit2)
            JvXPButton1Click();
        else if (watched == Edit3)
            JvXPButton2Click();
    }
    return QDialog::eventFilter(watched, event);
}

// The remembered options are refreshed from the saved amount filter before the dialog opens, and
// clamped because the setting comes from a file. On "Annulla" neither the options nor the caller's
// copy of them changes, and the row marks stay too.
bool ChooseDetailSummaryOptions(bool perDocument, DetailSummaryOptions& options)
{
    DetailSummaryOptions& remembered = RememberedDetailSummaryOptions();
    remembered.AmountFilter = std::clamp(DetailSummaryAmountFilterSetting(), 0, 2);
    TFormRpDettRic form(perDocument);
    form.LoadOptions(remembered);
    if (ShowFormModal(form) != QDialog::Accepted)
        return false;
    const DetailSummaryOptions chosen = form.StoredOptions();
    remembered = chosen;
    // The amount filter is hidden in the per-document mode, so the user has not chosen it there
    // and the saved setting is left alone.
    if (!perDocument)
        DetailSummaryAmountFilterSetting() = chosen.AmountFilter;
    options = chosen;
    ClearRowGroupedFlags();
    return true;
}

// --- Grid form -------------------------------------------------------------------------------------------

TFormRiepDett::TFormRiepDett(DetailSummary& summary, QWidget* parent) : QDialog(parent), summary_(summary)
{
    // The summary must already be built: its mode fixes the number of columns, and row 0 of its
    // grid supplies the captions of the print column list.
    setObjectName(QStringLiteral("FormRiepDett"));
    setWindowTitle(QStringLiteral("Riepilogo Dettaglio Documenti"));
    JvSg = new QTableWidget(2, DetailSummaryColumnCount(summary_), this);
    JvSg->horizontalHeader()->hide();
    JvSg->verticalHeader()->hide();
    JvSg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridFixedCells(JvSg, 1, 1);
    // The delegate asks JvSgDrawCell for every cell it paints, so colours follow the current row
    // and the search hit without being stored in items. The selected state is removed because the
    // style would otherwise paint its own highlight over them.
    JvSg->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            const CellColours c = JvSgDrawCell(index.row(), index.column());
            option->displayAlignment = Qt::AlignVCenter | (c.right ? Qt::AlignRight : Qt::AlignLeft);
            option->state &= ~QStyle::State_Selected;
            option->backgroundBrush = c.background;
            option->palette.setColor(QPalette::Text, c.text);
        },
        nullptr, this));

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label4 = new QLabel(this);
    Label5 = new QLabel(this);
    Label6 = new QLabel(this);
    Label7 = new QLabel(this);
    auto* labels = new QGridLayout;
    labels->addWidget(Label1, 0, 0);
    labels->addWidget(Label7, 0, 1);
    labels->addWidget(Label2, 0, 2);
    labels->addWidget(Label4, 1, 0);
    labels->addWidget(Label5, 1, 1);
    labels->addWidget(Label6, 1, 2);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setFixedWidth(170);
    CheckListBox1->setToolTip(QStringLiteral("Colonne da stampare"));

    BitBtn1 = MakeButton(QStringLiteral("Stampa"), this);
    Button_Ordina = MakeButton(QStringLiteral("Ordina"), this);
    BitBtn4 = MakeButton(QStringLiteral("Nascondi riga"), this);
    Button_trov = MakeButton(QStringLiteral("Trova"), this);
    Button_succ = MakeButton(QStringLiteral("Successivo"), this);
    // "Successivo" has nothing to continue until a search has found something; the two search
    // methods switch it from then on.
    Button_succ->setEnabled(false);
    JvXPButton2 = MakeButton(QStringLiteral("Copia su"), this);
    BitBtn2 = MakeButton(QStringLiteral("Chiudi"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn1, Button_Ordina, BitBtn4, Button_trov, Button_succ, JvXPButton2})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);

    auto* middle = new QHBoxLayout;
    middle->addWidget(JvSg, 1);
    middle->addWidget(CheckListBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(labels);
    layout->addLayout(buttons);
    resize(1100, 640);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormRiepDett::BitBtn1Click);
    connect(Button_Ordina, &QPushButton::clicked, this, &TFormRiepDett::Button_OrdinaClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormRiepDett::BitBtn4Click);
    connect(Button_trov, &QPushButton::clicked, this, &TFormRiepDett::Button_trovClick);
    connect(Button_succ, &QPushButton::clicked, this, &TFormRiepDett::Button_succClick);
    connect(JvXPButton2, &QPushButton::clicked, this, &TFormRiepDett::JvXPButton2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The colours depend on the current row, so moving the cursor changes whole rows. Repainting
    // the full viewport covers the cells that the selection change alone would leave in their old
    // colour.
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this] { JvSg->viewport()->update(); });

    ShowGrid();
    CheckListBox1->clear();
    for (int c = 0; c < summary_.Grid.Columns; ++c) {
        auto* item = new QListWidgetItem(summary_.Grid.at(0, c), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    // Must follow the loop, since it sets the state of items already in the list. It also makes
    // the boxes appear: an item flagged as checkable shows none until it has a check state.
    TickColumnList(DetailSummaryPrintMaskSetting());
}

// Call it after every change to the summary. The old items are cleared first because empty texts
// create no item, so a cell that has become empty would otherwise keep its former text. Two rows
// is the minimum, leaving one under the fixed title row when there is no data.
void TFormRiepDett::ShowGrid()
{
    const SummaryGrid& g = summary_.Grid;
    JvSg->setUpdatesEnabled(false);
    JvSg->clearContents();
    JvSg->setRowCount(std::max(g.Rows, 2));
    JvSg->setColumnCount(g.Columns);
    for (int r = 0; r < g.Rows; ++r)
        for (int c = 0; c < g.Columns; ++c)
            if (!g.at(r, c).isEmpty())
                JvSg->setItem(r, c, new QTableWidgetItem(g.at(r, c)));
    JvSg->setUpdatesEnabled(true);
    ShowLabels();
}

void TFormRiepDett::ShowLabels()
{
    const DetailSummaryLabels& l = summary_.Labels;
    Label1->setText(l.Label1);
    Label2->setText(l.Label2);
    Label4->setText(l.Label4);
    Label5->setText(l.Label5);
    Label6->setText(l.Label6);
    Label7->setText(l.Label7);
}

// Row 0 and column 0 are left out: the titles and the first column belong to the place and not to
// the moved row. HideDetailSummaryRow treats column 0 the same way.
void TFormRiepDett::TakeRowsFromGrid()
{
    SummaryGrid& g = summary_.Grid;
    for (int r = 1; r < g.Rows && r < JvSg->rowCount(); ++r)
        for (int c = 1; c < g.Columns; ++c)
            g.at(r, c) = GridCellText(JvSg, r, c);
}

QString TFormRiepDett::MaskFromColumnList() const
{
    QString mask;
    for (int c = 0; c < CheckListBox1->count(); ++c)
        mask += CheckListBox1->item(c)->checkState() == Qt::Checked ? u'S' : u'N';
    return mask;
}

// A blank mask ticks everything, so the first run prints all columns. A mask shorter than the list
// leaves the rest unticked: "SNS" over 10 columns ticks 0 and 2 and unticks 1 and 3 to 9.
void TFormRiepDett::TickColumnList(const QString& mask)
{
    for (int c = 0; c < CheckListBox1->count(); ++c) {
        const bool on = mask.trimmed().isEmpty() || (c < mask.size() && mask[c] == u'S');
        CheckListBox1->item(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Prints from a copy in the preview grid, not from the form's own table. The mask is a reference
// to the saved setting, so the ticked columns are both used now and offered next time. Rows run
// from the titles in row 0 to LastRow, or to row 1 when there is no data.
void TFormRiepDett::BitBtn1Click()
{
    CopyGridToPreviewGrid(JvSg);
    QString& mask = DetailSummaryPrintMaskSetting();
    mask = MaskFromColumnList();
    GridLeftAlignedColumns left;
    for (int c = 0; c < summary_.Grid.Columns; ++c)
        left[size_t(c)] = !IsRightAlignedColumn(c);
    PreviewGridForPrint(PreviewGrid(), kDetailPrintSlot, 0, DetailSummaryPrintNote(summary_.Labels),
                        GetPrintDatePrefix() + windowTitle(), mask, left, 0, std::max(summary_.LastRow, 1), 0,
                        summary_.Grid.Columns - 1);
}

void TFormRiepDett::Button_OrdinaClick()
{
    if (summary_.LastRow < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    request.LastRow = summary_.LastRow;
    // The column of the cursor is offered first, with a numeric or text sort to suit it. With no
    // current cell the index is -1 and column 0 is taken.
    const int column = std::max(0, JvSg->currentColumn());
    request.PreselectedColumn = column;
    request.NumericMode = IsDetailSummaryNumericColumn(column) ? 1 : 0;
    // The dialog moves rows in the widget only, so the order of the next steps matters: the texts
    // are read back first, then the totals are worked out, and ShowGrid comes last. Calling
    // ShowGrid earlier would refill the widget from the old order and lose the sort.
    SortStringGridDialog(JvSg, request);
    TakeRowsFromGrid();
    ComputeDetailSummaryTotals(summary_);
    ShowGrid();
}

// A title row or a missing current cell (-1) fails the first test, the blank rows below the data
// the second. The cursor then stays at the same place, on the row that moved up; if row 5 was the
// last and LastRow drops to 4, it goes to row 4.
void TFormRiepDett::BitBtn4Click()
{
    const int row = JvSg->currentRow();
    const int column = std::max(1, JvSg->currentColumn());
    if (row < 1 || row > summary_.LastRow)
        return;
    HideDetailSummaryRow(summary_, row);
    ShowGrid();
    JvSg->setCurrentCell(std::min(row, std::max(summary_.LastRow, 1)), column);
}

// The search leaves the widget's current cell on the hit, which is kept in hitRow_ and hitColumn_
// for JvSgDrawCell. Without a hit both become -1, which removes the earlier highlight. Only the
// data rows are searched.
void TFormRiepDett::Button_trovClick()
{
    const bool found = FindPhraseInJvGrid(true, JvSg, 1, std::max(summary_.LastRow, 1));
    hitRow_ = found ? JvSg->currentRow() : -1;
    hitColumn_ = found ? JvSg->currentColumn() : -1;
    Button_succ->setEnabled(found);
    JvSg->viewport()->update();
}

// Differs from Button_trovClick in the first argument alone, which continues the earlier search.
// When nothing more is found the button disables itself.
void TFormRiepDett::Button_succClick()
{
    const bool found = FindPhraseInJvGrid(false, JvSg, 1, std::max(summary_.LastRow, 1));
    hitRow_ = found ? JvSg->currentRow() : -1;
    hitColumn_ = found ? JvSg->currentColumn() : -1;
    Button_succ->setEnabled(found);
    JvSg->viewport()->update();
}

// Writes from the summary and not from the widget, so earlier sorts and hidden rows count. The
// picker leaves its choice in the global ChosenFilePath, which is read straight after it succeeds.
void TFormRiepDett::JvXPButton2Click()
{
    if (!PickFileWithDialog(QStringLiteral("Salvare su:"), QString(), QString(), false, true, QString(), QString(),
                            QStringLiteral("Lista Articoli|*.Laa"), QStringLiteral("Laa"), GetExportFolder()))
        return;
    CopyDetailSummaryToArticleList(summary_, ChosenFilePath);
}

void TFormRiepDett::FormResize()
{
    AutoSizeGridColumnsDefault(JvSg, 0, JvSg->columnCount() - 1, 0, std::max(summary_.LastRow, 1), -1, false);
}

// The background starts from the common colour for the current row and the search hit. Columns 2
// and 7 then shift that colour by -6, so they stand out while still following both highlights. The
// value is in Windows colour form until the last conversion.
TFormRiepDett::CellColours TFormRiepDett::JvSgDrawCell(int row, int column) const
{
    CellColours c;
    c.right = IsRightAlignedColumn(column);
    if (column == 4 || column == 5)
        c.text = QColor(0, 0, 128);  // navy
    else if (column == 8)
        c.text = QColor(128, 0, 0);  // maroon
    else
        c.text = Qt::black;
    int ground = CommonGridCellColour(row, column, JvSg->currentRow(), hitRow_, hitColumn_);
    if (column == 2 || column == 7)
        ground = ShiftColourBrightness(ground, -6);
    c.background = ColourFromWindowsValue(ground);
    return c;
}

// Restoring the placement and styling the grid happen at the first show only; a later show keeps
// what the user has set. The columns are fitted after the style is applied, since it can change
// the width of the texts.
void TFormRiepDett::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!placementKept_) {
        placementKept_ = true;
        detailFormState.placement.Restore(this);
        ApplyGridStyle(JvSg);
        FormResize();
    }
}

// Resizes before the first show are ignored, such as the one from the constructor, because the
// grid has not been styled yet.
void TFormRiepDett::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (placementKept_)
        FormResize();
}

// Closing by the button, Escape or the window frame all arrive here through reject, so this one
// place is enough to save the placement.
void TFormRiepDett::done(int result)
{
    detailFormState.placement.Save(this);
    QDialog::done(result);
}

// --- Entry ---------------------------------------------------------------------------------------------

bool ShowDetailSummary(const SummarySelection& selection)
{
    DetailSummary summary;
    summary.Selection = selection;
    summary.PerDocument = selection.Margin;
    if (!ChooseDetailSummaryOptions(summary.PerDocument, summary.Options))
        return true;
    LoadCurrentDocumentParameters();
    summary.MarginColumns = IsSalesDocument() && CanSeePurchaseCosts();
    DocumentRefList refs;
    CollectDocumentRefs(refs, SummaryRefFilter(selection), selection.Series, true);
    BuildDetailSummary(summary, refs);
    TFormRiepDett form(summary);
    if (summary.LastRow >= 1)
        form.JvSg->setCurrentCell(1, 1);
    ShowFormModal(form);
    FreeDocumentRefs(refs);
    return summary.LastRow >= 1;
}

}  // namespace zel
