/*
 * Lets the user mark which of a transfer run's candidate documents are to be transferred.
 * ChooseDocumentsToTransfer builds the dialog, fills it from the candidates, shows it modally and
 * then writes the marks back as the candidates' Selected flags. The grid's cell texts are the
 * working data in between: marks, document keys and amounts are all read back from them. Documents
 * are read through the global current kind, book, year and number, so these must be set before
 * each read, and using the dialog changes them.
 */
#include "docflow/transfer_choice_form.h"

#include "archive/archive_load.h"
#include "archive/masterdata_hooks.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/output_hooks.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "docflow/document_summary_form.h"
#include "docflow/document_transfer.h"
#include "documents/article_lookup.h"
#include "documents/detail_rows_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_parameters.h"
#include "masterdata/grid_sort_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The mark exists only as this text in the first column; counting, summing and the final choice
// all compare with it exactly.
const QString kMark = QStringLiteral("###");
constexpr int kPrintSlot = 50;
// The printed totals: five fields to a line of this many characters.
constexpr int kPrintLineWidth = 100;

// Held outside the dialog, because a new dialog is built for each choice while the window
// placement and print mask must carry over to the next one.
struct ChoiceFormSettings {
    KeptWindowPlacement placement;
    QString printMask;
};
ChoiceFormSettings choiceFormSettings;
// Puts the kept settings back to their defaults whenever the program's global state is reset.
const StateResetRegistration resetChoiceForm([] { choiceFormSettings = ChoiceFormSettings(); });

// Tells the sort dialog whether to start in numeric mode. The document number text counts as
// numeric here, although it is left-aligned in the grid.
bool isNumericColumn(int column)
{
    return column == kChoiceNumberColumn || column == kChoiceNumberTextColumn || column == kChoiceTaxableColumn
           || column == kChoiceTaxColumn || column == kChoiceTotalColumn;
}

bool isRightAligned(int column)
{
    return column == kChoiceNumberColumn || column == kChoiceTaxableColumn || column == kChoiceTaxColumn
           || column == kChoiceTotalColumn;
}

// Recompute parses the cells back with the same format code, so the format written here and the
// one read there must stay the same.
QString formatAmount(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

// Works out alignment and colours while painting, from the texts now in the grid, so rows need no
// recolouring after a sort, a swap or an edit.
class ChoiceCellDelegate : public QStyledItemDelegate {
public:
    ChoiceCellDelegate(QTableWidget* grid, int kind) : QStyledItemDelegate(grid), grid_(grid), kind_(kind) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const int column = index.column();
        // Row 0 holds the titles: it is made bold and keeps the default colours and alignment.
        if (row == 0) {
            option->font.setBold(true);
            return;
        }
        option->displayAlignment = Qt::AlignVCenter | (isRightAligned(column) ? Qt::AlignRight : Qt::AlignLeft);
        QColor text = Qt::black;
        const QTableWidgetItem* state = grid_->item(row, kChoiceFirstStateColumn);
        // For kinds 1 and 5 an empty first state turns the whole row red, ahead of the colours of
        // the book and total columns. A kind 1 row without "Inc", for example, is red even in its
        // total cell. A cell never filled has no item and counts as empty.
        if ((kind_ == 1 || kind_ == 5) && (!state || state->text().isEmpty()))
            text = Qt::red;
        else if (column == kChoiceBookColumn)
            text = QColor(0, 0, 128);
        else if (column == kChoiceTotalColumn)
            text = QColor(128, 0, 0);
        option->palette.setColor(QPalette::Text, text);
        // The background depends on the current row, which is why the form repaints the grid
        // whenever the current cell changes.
        QColor back = ColourFromWindowsValue(CommonGridCellColour(row, column, grid_->currentRow(), -1, -1));
        if (column == kChoiceTotalColumn)
            back = back.darker(106);
        option->backgroundBrush = back;
    }

private:
    QTableWidget* grid_;
    int kind_;
};

// Qt's own headers are hidden and row 0 serves as a fixed title row, so data starts at row 1
// throughout this form. Editing is off because the cell texts are read back as data.
QTableWidget* makeGrid(QWidget* parent, int rows, int columns)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridFixedCells(grid, 1, 0);
    ApplyGridStyle(grid);
    return grid;
}

QPushButton* makeButton(const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // In a QDialog an auto-default button would react to Enter, which this form uses for marking
    // rows.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

// Returns the numbers of the questions to show, in display order. BuildQuestionOrder has to run
// first, since it prepares the global order read here. Positions and question numbers count from
// 1, so callers subtract 1 to index the arrays.
std::vector<int> shownQuestions()
{
    std::vector<int> questions;
    BuildQuestionOrder(true);
    for (int p = 1; p <= QuestionOrder.count; ++p)
        questions.push_back(GetQuestionAtPosition(p));
    return questions;
}

}  // namespace

QString ChoiceNumberTitle(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Fatt");
    case 2:
    case 6: return QStringLiteral("Ddt");
    case 3:
    case 7: return QStringLiteral("Ord");
    case 4: return QStringLiteral("Prev");
    default: return QStringLiteral("D.F.");
    }
}

// The title doubles as the cell text of a document whose first state is set, so a row of kind 2
// shows "Tr" under the heading "Tr" or nothing at all.
QString ChoiceFirstStateTitle(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Inc");
    case 2:
    case 6: return QStringLiteral("Tr");
    case 3:
    case 7: return QStringLiteral("Ev");
    case 4: return QStringLiteral("Cf");
    default: return QStringLiteral("Reg");
    }
}

// Used both as heading and as cell text, like the first state. Recompute only looks at whether the
// cell is empty, so these texts must not be blank.
QString ChoiceSecondStateTitle(int kind)
{
    switch (kind) {
    case 1:
    case 5: return QStringLiteral("Cnt");
    case 2:
    case 6: return QStringLiteral("Sc");
    default: return QStringLiteral("Tr");
    }
}

// Builds the widgets and connects them but reads no document; LoadRows has to be called before the
// form is shown. The run is kept by reference and must outlive the form, as ApplyChoice writes
// into it.
TFormTrasfR::TFormTrasfR(TransferRun& run, const QString& verb, const QString& buttonVerb, const QString& helpPage,
                         int operation, QWidget* parent)
    : QDialog(parent), run_(run), verb_(verb), buttonVerb_(buttonVerb), helpPage_(helpPage), operation_(operation),
      kind_(TransferSourceKind(operation))
{
    setObjectName(QStringLiteral("FormTrasfR"));
    setWindowTitle(QStringLiteral("Documenti da ") + verb);

    // Starts without question columns; LoadRows adds them once it knows which questions are shown.
    JvSg = makeGrid(this, 2, kChoiceFirstQuestionColumn);
    JvSg->setItemDelegate(new ChoiceCellDelegate(JvSg, kind_));
    // Needed so that Enter in the grid reaches eventFilter before the table handles it.
    JvSg->installEventFilter(this);
    JvSg2 = makeGrid(this, 2, kDetailRowsGridColumns);
    JvSg2->setItemDelegate(CreateDetailRowsGridDelegate(JvSg2));
    JvSg2->setMinimumHeight(140);

    LabelSelezionati = new QLabel(QStringLiteral("0"), this);
    CheckStTotali = new QCheckBox(QStringLiteral("St. totali"), this);
    CheckStTotali->setChecked(true);
    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(QStringLiteral("Selezionati"), this), 0, 0);
    totals->addWidget(LabelSelezionati, 0, 1);
    const char* const titles[3] = {"Imponibile", "Imposta", "Totale"};
    for (int i = 0; i < 3; ++i)
        totals->addWidget(new QLabel(QString::fromLatin1(titles[i]), this), 0, 2 + i, Qt::AlignRight);
    LabelTrasferiti = new QLabel(this);
    LabelNonTrasferiti = new QLabel(this);
    totals->addWidget(new QLabel(QStringLiteral("Trasferiti"), this), 1, 0);
    totals->addWidget(new QLabel(QStringLiteral("Non trasferiti"), this), 2, 0);
    totals->addWidget(LabelTrasferiti, 1, 2, 1, 3, Qt::AlignRight);
    totals->addWidget(LabelNonTrasferiti, 2, 2, 1, 3, Qt::AlignRight);
    totals->addWidget(CheckStTotali, 0, 5);
    totals->setColumnStretch(6, 1);

    ButtonSeleziona = makeButton(
        QStringLiteral("Seleziona"),
        QStringLiteral("Consente di selezionare/deselezionare il documento contenuto nella riga attivare"), this);
    ButtonSelTutti =
        makeButton(QStringLiteral("Selez. tutti"), QStringLiteral("Consente di selezionare tutti i documenti"), this);
    ButtonVisualizza = makeButton(QStringLiteral("Visualizza doc."), QString(), this);
    ButtonOrdina = makeButton(QStringLiteral("Ordina"),
                              QStringLiteral("Consente l’ordinamento dei dati contenuti nella tabella"), this);
    ButtonInverti = makeButton(QStringLiteral("Inverti"), QStringLiteral("Inverte l’ordine dei documenti elencati"), this);
    ButtonStampa = makeButton(QStringLiteral("Stampa"), QStringLiteral("Stampa il riepilogo"), this);
    ButtonHelp = makeButton(QStringLiteral("Help"), QString(), this);
    ButtonTrasferisci = makeButton(buttonVerb + QStringLiteral(" N. 0"),
                                   QStringLiteral("Consente di ") + verb + QStringLiteral(" i documenti selezionati"), this);
    // Stays disabled until Recompute finds at least one marked row.
    ButtonTrasferisci->setEnabled(false);
    ButtonChiudi = makeButton(QStringLiteral("Chiudi"), QString(), this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonSeleziona, ButtonSelTutti, ButtonVisualizza, ButtonOrdina, ButtonInverti, ButtonStampa,
                           ButtonHelp})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ButtonTrasferisci);
    buttons->addWidget(ButtonChiudi);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvSg, 3);
    layout->addLayout(totals);
    layout->addWidget(JvSg2, 1);
    layout->addLayout(buttons);
    resize(1000, 620);

    connect(ButtonSeleziona, &QPushButton::clicked, this, &TFormTrasfR::ButtonSelezionaClick);
    connect(ButtonSelTutti, &QPushButton::clicked, this, &TFormTrasfR::ButtonSelTuttiClick);
    connect(ButtonVisualizza, &QPushButton::clicked, this, &TFormTrasfR::ButtonVisualizzaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormTrasfR::ButtonOrdinaClick);
    connect(ButtonInverti, &QPushButton::clicked, this, &TFormTrasfR::ButtonInvertiClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormTrasfR::ButtonStampaClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormTrasfR::ButtonHelpClick);
    connect(ButtonTrasferisci, &QPushButton::clicked, this, &TFormTrasfR::ButtonTrasferisciClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TFormTrasfR::ButtonChiudiClick);
    // A double click on the title row does nothing, because ToggleRow refuses row 0.
    connect(JvSg, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ToggleRow(row); });
    connect(JvSg, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // Moving sideways in a row must not read the document again; the repaint below is done in
        // either case.
        if (row != previous)
            ShowCurrentRow();
        JvSg->viewport()->update();
    });
}

// A cell without an item reads as empty text, so callers need no null check; rows not yet marked
// rely on this.
QString TFormTrasfR::cell(int row, int column) const
{
    const QTableWidgetItem* item = JvSg->item(row, column);
    return item ? item->text() : QString();
}

// Reuses an existing item and creates one only for a cell that has none; the table owns the new
// item.
void TFormTrasfR::setCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = JvSg->item(row, column))
        item->setText(text);
    else
        JvSg->setItem(row, column, new QTableWidgetItem(text));
}

// Fills the grid with one row for each selected candidate that can be read and that the user may
// see. Rows are allotted from the candidates' flags before any reading, so some can stay blank at
// the end: with 5 selected and 2 refused there are 6 rows with the title row, of which 3 hold
// documents.
void TFormTrasfR::LoadRows()
{
    CurrentDocumentKind = kind_;
    // Comes before the titles are written, because the questions' texts are taken from the
    // parameters loaded here.
    LoadCurrentDocumentParameters();
    const std::vector<int> questions = shownQuestions();
    int count = 0;
    for (const TransferCandidate& c : run_.Candidates)
        if (c.Selected && c.Number > 0 && c.Year > 0)
            ++count;
    // Without the block, filling the grid and setting the current cell could fire
    // currentCellChanged and read documents halfway through. The former state is put back at the
    // end and ShowCurrentRow is called once by hand.
    const bool currentSignal = JvSg->blockSignals(true);
    JvSg->clearContents();
    JvSg->setRowCount(count + 1);
    JvSg->setColumnCount(kChoiceFirstQuestionColumn + int(questions.size()));
    const QStringList titles = {QStringLiteral("Selez."), QStringLiteral("Doc."), QStringLiteral("Boll"),
                                QStringLiteral("Anno"), QStringLiteral("data"), ChoiceNumberTitle(kind_),
                                IsOrderInProductionMode() ? QStringLiteral("In") : QStringLiteral("St"),
                                ChoiceFirstStateTitle(kind_), ChoiceSecondStateTitle(kind_), QStringLiteral("Nome"),
                                QStringLiteral("Imponibile"), QStringLiteral("Imposta"), QStringLiteral("Totale"),
                                QStringLiteral("Dest. Merce 1"), QStringLiteral("Dest. Merce 2"),
                                QStringLiteral("Dest. Merce 3")};
    for (int c = 0; c < titles.size(); ++c)
        setCell(0, c, titles[c]);
    for (size_t i = 0; i < questions.size(); ++i)
        setCell(0, kChoiceFirstQuestionColumn + int(i), DocumentParameters.ExtraDataQuestion[size_t(questions[i] - 1)]);

    int row = 0;
    for (TransferCandidate& c : run_.Candidates) {
        // Zero means that the candidate has no row. The number set below is the row at loading
        // time; sorting and inverting move rows afterwards, and ApplyChoice finds candidates by
        // their key instead.
        c.PickerRow = 0;
        if (!c.Selected || c.Number <= 0 || c.Year <= 0)
            continue;
        // Sets the book and year for the read; together with the number on the next line they tell
        // ReadCurrentDocument what to load.
        SetSourceContext(run_, c.Book, c.Year);
        CurrentDocumentNumber = c.Number;
        // Documents the user may not see are read but get no row.
        if (!ReadCurrentDocument() || !IsDocumentStored() || !IsDocumentOwnerSilent())
            continue;
        ++row;
        c.PickerRow = row;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const FILEKEY_TESTFATT2f& key = CurrentDocumentKey;
        // Credit notes are listed as negative amounts, so the sums made from the cells come out
        // net: an invoice of 100 and a credit note of 30 add up to 70.
        const double sign = h.NotaCreditoOk ? -1 : 1;
        // With the exempt option on, 100 taxable and 30 exempt show as 130. ButtonVisualizzaClick
        // repeats this formula when it refreshes a row, so the two must change together.
        const double taxable = h.TOT_IMPONIBILE + (ExemptVatInTaxableTotal ? h.TOT_NON_SOGG : 0);
        setCell(row, kChoiceNumberColumn, QString::number(c.Number));
        setCell(row, kChoiceBookColumn, QString(SeriesLetterFromIndex(c.Book)));
        setCell(row, kChoiceYearColumn, QString::number(c.Year));
        setCell(row, kChoiceDateColumn, FormatDateText(h.DGG, h.DMM, h.DAA));
        setCell(row, kChoiceNumberTextColumn, GetDocumentNumberText());
        setCell(row, kChoiceOutputColumn, FormatDocumentOutputFlags(h.StampatoDoc3));
        setCell(row, kChoiceFirstStateColumn, key.TrasfIncass ? ChoiceFirstStateTitle(kind_) : QString());
        setCell(row, kChoiceSecondStateColumn, key.ScaricatoMag ? ChoiceSecondStateTitle(kind_) : QString());
        setCell(row, kChoiceNameColumn, h.DestFattNom1);
        setCell(row, kChoiceTaxableColumn, formatAmount(sign * taxable));
        setCell(row, kChoiceTaxColumn, formatAmount(sign * h.TOT_IMPOSTA));
        setCell(row, kChoiceTotalColumn, formatAmount(sign * h.TOT_FATTURA));
        // Columns 13 to 15 match the last three entries of the titles list above; inserting a
        // title before them shifts these numbers.
        setCell(row, 13, h.DestMercNom);
        setCell(row, 14, h.DestMercInd);
        setCell(row, 15, h.DestMercCit);
        for (size_t i = 0; i < questions.size(); ++i)
            setCell(row, kChoiceFirstQuestionColumn + int(i), h.RISPOSTE3[size_t(questions[i] - 1)]);
    }
    // Must be set before the inversion below, which swaps only the rows counted here. Sorting and
    // printing use it too, to leave out the blank rows at the end.
    usedRows_ = row;
    if (IsSummaryReverseOrderOn())
        ButtonInvertiClick();
    // Falls back to the title row when there are no data rows; ShowCurrentRow then finds no
    // document and empties the detail grid.
    JvSg->setCurrentCell(JvSg->rowCount() > 1 ? 1 : 0, kChoiceNumberColumn);
    JvSg->blockSignals(currentSignal);
    AutoSizeGridColumnsDefault(JvSg, 0, JvSg->columnCount() - 1, 0, JvSg->rowCount() - 1, -1, false);
    Recompute();
    ShowCurrentRow();
}

int TFormTrasfR::MarkedCount() const
{
    int n = 0;
    for (int r = 1; r < JvSg->rowCount(); ++r)
        if (cell(r, kChoiceMarkColumn) == kMark)
            ++n;
    return n;
}

// Rejects the title row and the -1 that Qt gives when there is no current row, so callers can pass
// the current row unchecked.
void TFormTrasfR::ToggleRow(int row)
{
    if (row < 1 || row >= JvSg->rowCount())
        return;
    setCell(row, kChoiceMarkColumn, cell(row, kChoiceMarkColumn) == kMark ? QString() : kMark);
    Recompute();
}

// Rebuilds the counter, the transfer button and both sets of sums from the cell texts. It has to
// follow each change to marks or amounts, as no running totals are kept.
void TFormTrasfR::Recompute()
{
    const int marked = MarkedCount();
    LabelSelezionati->setText(QString::number(marked));
    ButtonTrasferisci->setText(buttonVerb_ + QStringLiteral(" N. ") + QString::number(marked));
    ButtonTrasferisci->setEnabled(marked > 0);

    std::fill(std::begin(Marked), std::end(Marked), 0.0);
    std::fill(std::begin(Unmarked), std::end(Unmarked), 0.0);
    bool error = false;
    bool posted = false, unposted = false;
    const int code = DocumentTotalsFormatCode;
    for (int r = 1; r < JvSg->rowCount(); ++r) {
        const bool isMarked = cell(r, kChoiceMarkColumn) == kMark;
        // A marked document counts as posted when its second state cell has any text. The two
        // flags together tell below whether the marked documents are mixed.
        if (isMarked && cell(r, kChoiceNumberColumn).toInt() > 0)
            (cell(r, kChoiceSecondStateColumn).isEmpty() ? unposted : posted) = true;
        const QString taxable = cell(r, kChoiceTaxableColumn);
        const QString total = cell(r, kChoiceTotalColumn);
        // Passes over rows without amounts, such as the blank ones left at the end by documents
        // that got no row.
        if (IsBlank(taxable) && IsBlank(total))
            continue;
        // Each row goes into exactly one of the two sets; positions 0, 1 and 2 are taxable, tax
        // and total, the order in which the labels and the printed note use them.
        double* sums = isMarked ? Marked : Unmarked;
        const QString texts[3] = {taxable, cell(r, kChoiceTaxColumn), total};
        for (int i = 0; i < 3; ++i)
            if (!IsBlank(texts[i]))
                sums[i] += ParseNumberFlag(texts[i], code, error);
    }
    // Reported once after the loop, so several unreadable cells do not each bring up a message.
    ReportNumericError(error, QString());
    auto line = [](const double* sums) {
        return formatAmount(sums[0]) + QStringLiteral("   ") + formatAmount(sums[1]) + QStringLiteral("   ")
               + formatAmount(sums[2]);
    };
    LabelTrasferiti->setText(line(Marked));
    LabelNonTrasferiti->setText(line(Unmarked));

    // Operations 5 and 12 warn when the marked documents are mixed, for instance one with a second
    // state and one without. It is only a notice: the marks stay and the transfer remains
    // possible.
    if ((operation_ == 5 || operation_ == 12) && posted && unposted) {
        const QString x = operation_ == 5 ? QStringLiteral("scaricati") : QStringLiteral("contabilizzati");
        ShowInfo(QStringLiteral("Attenzione, vi sono Ddt ") + x + QStringLiteral(" e Ddt non ") + x + u'.');
    }
}

// Makes the row's document the current one and reads it. It returns true only if the document is
// read, stored and visible to the user; the header globals may be used only after true. A blank
// row or the title row returns false without touching the globals.
bool TFormTrasfR::readRowDocument(int row)
{
    const int number = cell(row, kChoiceNumberColumn).toInt();
    if (row < 1 || number <= 0)
        return false;
    CurrentDocumentKind = kind_;
    SetCurrentSeriesByLetter(cell(row, kChoiceBookColumn));
    CurrentDocumentYear = cell(row, kChoiceYearColumn).toInt();
    CurrentDocumentNumber = number;
    return ReadCurrentDocument() && IsDocumentStored() && IsDocumentOwnerSilent();
}

// Shows the detail rows of the current document below the list and hides the two buttons that need
// a document when the row has none.
void TFormTrasfR::ShowCurrentRow()
{
    const int row = JvSg->currentRow();
    const bool document = row >= 1 && cell(row, kChoiceNumberColumn).toInt() > 0;
    ButtonSeleziona->setVisible(document);
    ButtonVisualizza->setVisible(document);
    CurrentDocumentKind = kind_;
    bool shown = false;
    if (document && readRowDocument(row)) {
        QString error;
        ReadDocumentDetail(true, true, false, false, error);
        shown = true;
    }
    // Drops the detail rows still in memory when no document could be read, so those of the row
    // left before are not shown under the new one.
    if (!shown)
        FreeDetailRows();
    FillDetailRowsGrid(JvSg2, false, IsSalesDocument(), false);
}

void TFormTrasfR::ButtonSelezionaClick()
{
    ToggleRow(JvSg->currentRow());
}

// Alternates between marking and clearing on its own flag, whatever was marked by hand. After a
// few single marks the first press still marks all rows and the second clears them.
void TFormTrasfR::ButtonSelTuttiClick()
{
    allMarked_ = !allMarked_;
    for (int r = 1; r < JvSg->rowCount(); ++r)
        setCell(r, kChoiceMarkColumn, allMarked_ ? kMark : QString());
    ButtonSelTutti->setText(allMarked_ ? QStringLiteral("Desel. tutti") : QStringLiteral("Selez. tutti"));
    ButtonSelTutti->setToolTip(allMarked_ ? QStringLiteral("Consente di deselezionare tutti i documenti")
                                          : QStringLiteral("Consente di selezionare tutti i documenti"));
    Recompute();
}

// Opens the row's document in the editor and then brings the row up to date. The row is read first
// because the editor call takes its number from the current document.
void TFormTrasfR::ButtonVisualizzaClick()
{
    const int row = JvSg->currentRow();
    if (!readRowDocument(row))
        return;
    // The editing loop works on the same globals, so the year is noted before it and put back
    // after it.
    const int year = CurrentDocumentYear;
    EditDocumentsLoop(kind_, 3, CurrentDocumentNumber, 1, 1, 0, 1, 0);
    CurrentDocumentYear = year;
    // The row shows the document as the editor left it.
    if (readRowDocument(row)) {
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const double sign = h.NotaCreditoOk ? -1 : 1;
        setCell(row, kChoiceDateColumn, FormatDateText(h.DGG, h.DMM, h.DAA));
        setCell(row, kChoiceNumberTextColumn, GetDocumentNumberText());
        setCell(row, kChoiceNameColumn, h.DestFattNom1);
        setCell(row, kChoiceTaxableColumn,
                formatAmount(sign * (h.TOT_IMPONIBILE + (ExemptVatInTaxableTotal ? h.TOT_NON_SOGG : 0))));
        setCell(row, kChoiceTaxColumn, formatAmount(sign * h.TOT_IMPOSTA));
        setCell(row, kChoiceTotalColumn, formatAmount(sign * h.TOT_FATTURA));
    }
    Recompute();
    // The detail rows may have changed as well, and the current row did not move, so no signal
    // would refresh them.
    ShowCurrentRow();
}

// Sorts only the rows that hold documents, so the blank ones stay at the bottom. With no such rows
// there is nothing to sort and the dialog is not opened.
void TFormTrasfR::ButtonOrdinaClick()
{
    if (usedRows_ < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    request.LastRow = usedRows_;
    // At least 1, so neither the mark column nor the -1 of a grid without a current cell is
    // preselected. The numeric and date modes follow from this column.
    const int column = std::max(1, JvSg->currentColumn());
    request.PreselectedColumn = column;
    request.NumericMode = isNumericColumn(column) ? 1 : 0;
    request.DateMode = column == kChoiceDateColumn ? 1 : 0;
    SortStringGridDialog(JvSg, request);
    Recompute();
    JvSg->viewport()->update();
}

// Swaps rows from both ends towards the middle: with 5 used rows, 1 and 5 change places, then 2
// and 4, and row 3 stays. LoadRows calls it too, when the reverse order is switched on.
void TFormTrasfR::ButtonInvertiClick()
{
    // Whole rows, marks included.
    for (int a = 1, b = usedRows_; a < b; ++a, --b)
        SwapGridRows(JvSg, a, b);
    JvSg->viewport()->update();
}

// Lays the sums out as text in fields of 100 / 5 = 20 characters: a caption on the left, then
// three amounts aligned to the right. The padding never cuts, so a longer amount would push the
// rest of its line to the right.
QString TFormTrasfR::totalsNote() const
{
    const int width = kPrintLineWidth / 5;
    auto line = [width](const QString& caption, const double* sums) {
        QString text = caption.leftJustified(width, u' ');
        for (int i = 0; i < 3; ++i)
            text += formatAmount(sums[i]).rightJustified(width, u' ');
        return text;
    };
    QString note = QStringLiteral("Totali: ") + u'\n' + QString().leftJustified(width, u' ')
                   + QStringLiteral("Imponibile").rightJustified(width, u' ')
                   + QStringLiteral("Imposta").rightJustified(width, u' ')
                   + QStringLiteral("Totale").rightJustified(width, u' ');
    // The labels are filled by Recompute together with the sums, so an empty label means that
    // there are no sums yet to print.
    if (!LabelTrasferiti->text().trimmed().isEmpty())
        note += u'\n' + line(QStringLiteral("Trasferiti"), Marked);
    if (!LabelNonTrasferiti->text().trimmed().isEmpty())
        note += u'\n' + line(QStringLiteral("Non trasferiti"), Unmarked);
    return note;
}

void TFormTrasfR::ButtonStampaClick()
{
    // Columns are left-aligned unless they hold the number or an amount, as on the screen; the
    // question columns therefore print on the left.
    GridLeftAlignedColumns left;
    for (int c = 0; c < JvSg->columnCount(); ++c)
        left[size_t(c)] = !isRightAligned(c);
    // Prints from the title row to the last used row, with at least row 1, so an empty list still
    // gives the titles and one blank line. The totals go along only if their box is ticked.
    PreviewGridForPrint(JvSg, kPrintSlot, 0, CheckStTotali->isChecked() ? totalsNote() : QString(),
                        GetPrintDatePrefix() + windowTitle(), choiceFormSettings.printMask, left, 0,
                        std::max(usedRows_, 1), 0, JvSg->columnCount() - 1);
}

void TFormTrasfR::ButtonHelpClick()
{
    OpenHelpPage(helpPage_);
}

void TFormTrasfR::ButtonTrasferisciClick()
{
    // ApplyChoice reads this flag, not the dialog's result, to learn whether the transfer was
    // confirmed.
    transferChosen_ = true;
    accept();
}

void TFormTrasfR::ButtonChiudiClick()
{
    transferChosen_ = false;
    reject();
}

// Turns the marks into the candidates' Selected flags after the dialog has closed. All flags are
// cleared first, so closing without a transfer leaves nothing selected, and neither do candidates
// that never got a row stay selected.
void TFormTrasfR::ApplyChoice()
{
    for (TransferCandidate& c : run_.Candidates)
        c.Selected = false;
    if (!transferChosen_)
        return;
    QString missing;
    for (int r = 1; r < JvSg->rowCount(); ++r) {
        if (cell(r, kChoiceMarkColumn) != kMark)
            continue;
        const int number = cell(r, kChoiceNumberColumn).toInt();
        if (number <= 0)
            continue;
        const QString letter = cell(r, kChoiceBookColumn);
        const int book = SeriesIndexFromLetter(letter);
        const int year = cell(r, kChoiceYearColumn).toInt();
        // Number, book and year are compared together, because the same number can occur in
        // another book or year. The book's letter in the cell is turned back into its index for
        // this.
        auto found = std::find_if(run_.Candidates.begin(), run_.Candidates.end(), [&](const TransferCandidate& c) {
            return c.Number == number && c.Book == book && c.Year == year;
        });
        if (found != run_.Candidates.end())
            found->Selected = true;
        else
            missing += QString::number(number) + u'/' + QString::number(year) + u'/' + letter + QStringLiteral("  ");
    }
    if (!missing.isEmpty())
        ShowError(QStringLiteral("Documenti non trovati [") + missing + u']');
}

// The kept placement is restored only the first time the form is shown, so showing it again does
// not undo a move made since.
void TFormTrasfR::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!placementKept_) {
        placementKept_ = true;
        choiceFormSettings.placement.Restore(this);
    }
}

// In Qt both accept() and reject() end up here, so the placement is saved however the form is
// closed, and before the base class hides it.
void TFormTrasfR::done(int result)
{
    choiceFormSettings.placement.Save(this);
    QDialog::done(result);
}

// Enter on the list toggles the current row and moves one row down, so documents can be marked one
// after another from the keyboard; on the last row the position stays.
bool TFormTrasfR::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == JvSg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int row = JvSg->currentRow();
            ToggleRow(row);
            if (row + 1 < JvSg->rowCount())
                JvSg->setCurrentCell(row + 1, std::max(JvSg->currentColumn(), 0));
            // Stops the key here, so neither the table nor the dialog acts on it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ChooseDocumentsToTransfer(TransferRun& run, const QString& verb, const QString& buttonVerb,
                               const QString& helpPage, int operation, bool transfer)
{
    (void)transfer;
    // Without the party archives the choice cannot be shown: nothing is taken, rather than every
    // candidate unseen.
    if (!EnsureArchivesLoaded(IsSupplierOperation(operation) ? AFornitori7 : AClienti7)) {
        // Clearing the flags makes the run go on with no documents, the same result as closing the
        // dialog without a transfer.
        for (TransferCandidate& c : run.Candidates)
            c.Selected = false;
        return;
    }
    // Loading the list and moving through it overwrite the current year, so the caller's value is
    // kept here and put back at the end.
    const int year = CurrentDocumentYear;
    TFormTrasfR form(run, verb, buttonVerb, helpPage, operation);
    form.LoadRows();
    ShowFormModal(form);
    // Needs the form still alive, since the marks are read from its grid; it runs however the
    // dialog was closed.
    form.ApplyChoice();
    CurrentDocumentYear = year;
}

}  // namespace zel
