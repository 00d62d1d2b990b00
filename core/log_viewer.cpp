/*
 * Shows two read-only modal windows, one listing the fields of a "|"-separated text file and one
 * listing decoded records of a document file. Both work on a pair of grids: loading fills the
 * shown grid, copies it whole to a hidden one, and a search then rebuilds the shown grid from the
 * hidden one, so the full list comes back without reading the file again. Row 0 of a loaded grid
 * holds the titles and data starts at row 1, which the searches, the count and the row selection
 * rely on. The titles have to be set before a log is loaded, and the hidden copy has to be taken
 * before a search runs. The document window also changes the program's current year, kind and
 * series, so its opener saves that context first and restores it afterwards.
 */
#include "core/log_viewer.h"

#include "core/grid_helpers.h"

#include "core/file_io.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/document_hooks.h"
#include "core/output_hooks.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"

#include <QEvent>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// Groups the print masks in one object so that a reset can put both back to empty with a single
// assignment.
struct LogViewerSettings {
    QString LogViewerPrintMask;
    QString DocumentDiagnosticPrintMask;
};

LogViewerSettings logViewerSettings;

}  // namespace

// The public names are references into the settings object. A reset must therefore assign to that
// object and not replace it, or the references would no longer point at the live masks.
QString& LogViewerPrintMask = logViewerSettings.LogViewerPrintMask;
QString& DocumentDiagnosticPrintMask = logViewerSettings.DocumentDiagnosticPrintMask;

namespace {

// Assigns a fresh value in place, which keeps the two references above valid and makes both masks
// empty.
StateResetRegistration resetLogViewer([] {
    logViewerSettings = LogViewerSettings();
});

// Upper limit of rows in one listing, also used as the top of the spin box range. It leaves room
// in an int for the extra rows added to the row count.
constexpr int kMaxListedRecords = 99999999;

QString CellText(const QTableWidget* grid, int row, int column)
{
    // A cell that was never filled has no item and the grid returns null for it; such a cell reads
    // as empty text, so callers need no check of their own.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // The grid takes ownership of the new item and deletes the one it replaces. The cell must lie
    // inside the current row and column counts, so callers size the grid first.
    grid->setItem(row, column, new QTableWidgetItem(text));
}

void CopyGridRow(const QTableWidget* from, int fromRow, QTableWidget* to, int toRow)
{
    // Stops at the narrower of the two grids. Only the text travels, not fonts, colours or widths.
    for (int c = 0; c < from->columnCount() && c < to->columnCount(); ++c)
        SetCell(to, toRow, c, CellText(from, fromRow, c));
}

void CopyWholeGrid(const QTableWidget* from, QTableWidget* to)
{
    // Both counts are set before any cell is copied, because an item can't be placed outside the
    // grid's current shape. Column widths set earlier on the target stay as they are while the
    // column count is the same.
    to->clearContents();
    to->setColumnCount(from->columnCount());
    to->setRowCount(from->rowCount());
    for (int r = 0; r < from->rowCount(); ++r)
        CopyGridRow(from, r, to, r);
}

// Clears the shown grid to the hidden grid's shape, keeping the title row.
void ClearToTitles(const QTableWidget* hidden, QTableWidget* shown)
{
    shown->clearContents();
    shown->setColumnCount(hidden->columnCount());
    // Keeps as many rows as the hidden grid has, so the matches packed from row 1 fit even when
    // all the data rows match.
    shown->setRowCount(hidden->rowCount());
    if (hidden->rowCount() > 0)
        CopyGridRow(hidden, 0, shown, 0);
}

QTableWidget* MakeGrid(QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    // The grid's own headers are hidden because the titles are ordinary cells in row 0. They are
    // copied and printed along with the data.
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void SelectRow(QTableWidget* grid, int row)
{
    // A row outside the grid leaves the selection as it was.
    if (row >= 0 && row < grid->rowCount())
        grid->setCurrentCell(row, 0);
}

// The found rows go to the shared grid print with the window's caption.
void PrintFoundRows(QTableWidget* grid, int slot, QString& mask, const QString& caption)
{
    // Prints what the shown grid holds at that moment, so a search narrows the printout too. The
    // last non-empty row is passed so that the spare rows below the data are left out. The mask
    // goes by reference to a setting that outlives the window.
    PreviewGridForPrint(grid, slot, 0, QString(), GetPrintDatePrefix() + caption, mask, GridLeftAlignedColumns(),
                        0, LastNonEmptyGridRow(grid), 0, grid->columnCount() - 1);
}

}  // namespace

int LastNonEmptyGridRow(const QTableWidget* grid)
{
    // Looks at all columns. As data is packed from row 1 below the titles, the result is also the
    // number of data rows shown.
    return LastUsedStringGridRow(grid, 0, grid->columnCount() - 1);
}

// Counts, cell by cell, how many of the given texts the cell contains. With "ROSSI" and "10", a
// cell "Rossi 10" counts 2 and matches in both modes; "Rossi" and "10" in separate cells count 1
// each, which is enough for "or" but not for "and". Only the cell is upper-cased here, so a text
// in lower case would not be found.
bool LogRowMatchesSearch(const QTableWidget* grid, int row, const QStringList& texts, bool andMode)
{
    // Drops empty strings only; a text made of spaces is still searched for. A text given twice
    // counts twice on both sides of the comparison, so it doesn't upset the "and" mode.
    QStringList given;
    for (const QString& t : texts)
        if (!t.isEmpty())
            given.append(t);
    if (given.isEmpty())
        return true;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString cell = CellText(grid, row, c).toUpper();
        // Starts again for each cell, which is what ties the "and" mode to a single cell.
        int found = 0;
        for (const QString& t : given)
            if (cell.contains(t))
                ++found;
        if (andMode ? found == given.size() : found > 0)
            return true;
    }
    return false;
}

// Tests the number first, then looks for one cell holding both texts. The number must equal column
// 1 in full: "12" finds 12 but not 120. An empty number puts no condition on the row.
bool DocumentRowMatchesSearch(const QTableWidget* grid, int row, const QString& number, const QString& text2,
                              const QString& text3)
{
    const QString n = number.trimmed().toUpper();
    if (!n.isEmpty() && CellText(grid, row, 1).trimmed().toUpper() != n)
        return false;
    if (text2.isEmpty() && text3.isEmpty())
        return true;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString cell = CellText(grid, row, c);
        // An empty text is contained in any string, so when just one of the two is given the other
        // is met by every cell and the given one decides.
        if (cell.contains(text2, Qt::CaseInsensitive) && cell.contains(text3, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// --- TFormVisLog ----------------------------------------------------------------------------------------

TFormVisLog::TFormVisLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVisLog"));
    setWindowTitle(QStringLiteral("Visualizza Log"));
    // The widgets are children of the dialog, which deletes them, so the raw pointers in the class
    // need no clean-up.
    StringGrid1 = MakeGrid(this);
    StringGrid2 = MakeGrid(this);
    // The text column takes the grid's real width, known only once the grid is laid out.
    StringGrid1->viewport()->installEventFilter(this);
    // This grid never enters the layout. It is plain storage for the full list, from which the
    // shown grid is rebuilt.
    StringGrid2->setVisible(false);
    const QString searchHint = QStringLiteral("Consente di ricercare un testo all'interno dell'elenco");
    for (QLineEdit** edit : {&Edit_Cerca1, &Edit_Cerca2, &Edit_Cerca3}) {
        *edit = new QLineEdit(this);
        (*edit)->setToolTip(searchHint);
        (*edit)->setPlaceholderText(QStringLiteral("Cerca ..."));
    }
    JvXPButton_Ric = new QPushButton(QStringLiteral("Cerca"), this);
    JvXPButton_Ric->setToolTip(QStringLiteral("Consente di effettuare la ricerca"));
    JvXPButton1 = new QPushButton(QStringLiteral("Tutti"), this);
    JvXPButton1->setToolTip(QStringLiteral("Visualizza tutti i dati"));
    JvXPButton2 = new QPushButton(QStringLiteral("Documenti"), this);
    JvXPButton2->setToolTip(QStringLiteral("Visualizza Record Documenti"));
    RadioButton1_And = new QRadioButton(QStringLiteral("and"), this);
    RadioButton1_And->setToolTip(QStringLiteral("Indica che la riga è valida solo se contiene tutti i testi da ricercare"));
    // Radio buttons with the same parent exclude one another, so the search needs to read this one
    // alone to tell "and" from "or".
    RadioButton1_And->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("or"), this);
    RadioButton2->setToolTip(
        QStringLiteral("Indica che la riga è valida anche se contiene uno solo dei testi da ricercare"));
    Label1 = new QLabel(this);
    BitBtn2 = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Stampa"), this);

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Edit_Cerca1, Edit_Cerca2, Edit_Cerca3, RadioButton1_And,
                                                      RadioButton2, JvXPButton_Ric, JvXPButton1, JvXPButton2})
        top->addWidget(w);
    auto* bottom = new QHBoxLayout;
    // The stretch gives the count label the free width and keeps the two buttons at the right
    // edge.
    bottom->addWidget(Label1, 1);
    bottom->addWidget(BitBtn3);
    bottom->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(bottom);

    connect(JvXPButton_Ric, &QPushButton::clicked, this, &TFormVisLog::JvXPButton_RicClick);
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormVisLog::JvXPButton1Click);
    connect(JvXPButton2, &QPushButton::clicked, this, &TFormVisLog::JvXPButton2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormVisLog::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormVisLog::BitBtn2Click);
    resize(900, 600);
}

// Builds the title row from Titles, then adds one numbered row for each line of the file that
// isn't blank. Titles must be set beforehand, since it also decides how many columns exist.
void TFormVisLog::LoadLogFileIntoGrid(const QString& path)
{
    // One column for the row number plus one for each title, and there is one more title than
    // there are bars: "Data|Ora|Testo" has 2 bars and gives 4 columns. Without a bar there are 2
    // columns, number and text.
    const int columns = Titles.contains(u'|') ? static_cast<int>(Titles.count(u'|')) + 2 : 2;
    StringGrid1->clearContents();
    StringGrid1->setColumnCount(columns);
    StringGrid1->setRowCount(31);
    SetCell(StringGrid1, 0, 0, QStringLiteral("N."));
    // A working copy, because taking a field shortens the string and Titles itself has to stay
    // whole.
    QString titles = Titles;
    for (int c = 1; c < columns; ++c)
        SetCell(StringGrid1, 0, c, TakePipeField(titles));

    TextFile file;
    if (file.OpenRead(path)) {
        int row = 0;
        while (!file.AtEnd()) {
            QString line = file.ReadLine();
            // Skipped before the counter moves, so the "N." column numbers the listed lines and
            // can differ from the line position in the file.
            if (IsBlank(line))
                continue;
            ++row;
            // Grows in blocks and keeps at least 30 spare rows below the current one. Row 1 meets
            // 31 >= 31 and the grid goes to 62 rows; the next growth comes at row 32, where 62 >=
            // 62 gives 93.
            if (row + 30 >= StringGrid1->rowCount())
                StringGrid1->setRowCount(StringGrid1->rowCount() + 31);
            SetCell(StringGrid1, row, 0, QString::number(row));
            // Takes as many fields as there are title columns; what is left of a longer line is
            // not shown.
            for (int c = 1; c < columns; ++c)
                SetCell(StringGrid1, row, c, TakePipeField(line));
        }
        file.Close();
    }
    // Runs whether or not the file opened, and its result isn't used. A file that can't be opened
    // leaves just the title row, with a count of 0.
    TakeIOResult();
    SizeColumns();
    // The hidden copy must be made before the next call, which refills the shown grid from it; in
    // the other order the rows just read would be lost. That call also sets the count.
    CopyWholeGrid(StringGrid1, StringGrid2);
    ApplyLogSearch(true);
}

// With more than two columns the shared helper sets the widths. With exactly two, the text column
// takes what the number column leaves, and before a load there are no columns and nothing happens.
void TFormVisLog::SizeColumns()
{
    if (StringGrid1->columnCount() > 2) {
        AutoSizeGridColumnsDefault(StringGrid1, 0, StringGrid1->columnCount() - 1, 1, 30, -1, false);
    } else if (StringGrid1->columnCount() == 2) {
        // With a viewport of 880 and a first column of 100 the text gets 880 - 100 - 16 = 764. The
        // lower bound of 10 keeps the width positive while the viewport is still very small.
        SetGridColumnWidth(StringGrid1, 1,
                           std::max(StringGrid1->viewport()->width() - StringGrid1->columnWidth(0) - 16, 10));
    }
}

void TFormVisLog::ShowCount()
{
    // The index of the last filled row serves as the count, which holds because both the load and
    // the search fill rows from 1 without gaps.
    Label1->setText(QStringLiteral("Tovati ") + QString::number(LastNonEmptyGridRow(StringGrid1)));
}

// Rebuilds the shown grid from the hidden one, so a new search starts from the full list and not
// from the previous result. Asking for all rows leaves the search boxes as they are.
void TFormVisLog::ApplyLogSearch(bool all)
{
    // Upper-cased here because the matching function changes only the cells to upper case. Spaces
    // typed around a text are kept and have to match.
    const QStringList texts = {Edit_Cerca1->text().toUpper(), Edit_Cerca2->text().toUpper(),
                               Edit_Cerca3->text().toUpper()};
    if (all || (texts[0].isEmpty() && texts[1].isEmpty() && texts[2].isEmpty())) {
        CopyWholeGrid(StringGrid2, StringGrid1);
    } else {
        ClearToTitles(StringGrid2, StringGrid1);
        int next = 1;
        const bool andMode = RadioButton1_And->isChecked();
        // The matches are packed from row 1 but keep their own "N.": rows 3 and 7 move to rows 1
        // and 2 and still read 3 and 7. The number column is searched as well, so "3" also finds
        // row 13. Spare rows have no number and are left out.
        for (int r = 1; r < StringGrid2->rowCount(); ++r)
            if (LogRowMatchesSearch(StringGrid2, r, texts, andMode) &&
                !CellText(StringGrid2, r, 0).isEmpty())
                CopyGridRow(StringGrid2, r, StringGrid1, next++);
    }
    ShowCount();
}

void TFormVisLog::JvXPButton_RicClick()
{
    ApplyLogSearch(false);
}

void TFormVisLog::JvXPButton1Click()
{
    ApplyLogSearch(true);
}

void TFormVisLog::JvXPButton2Click()
{
    ShowDocumentFileDiagnostics();
}

void TFormVisLog::BitBtn3Click()
{
    PrintFoundRows(StringGrid1, 37, LogViewerPrintMask, windowTitle());
}

void TFormVisLog::BitBtn2Click()
{
    close();
}

void TFormVisLog::FormResize()
{
    SizeColumns();
}

void TFormVisLog::showEvent(QShowEvent* event)
{
    // The title is translated on showing and not in the constructor, so that a caption set by the
    // caller in between is translated too.
    QDialog::showEvent(event);
    ApplyWindowColours(this);
    setWindowTitle(TranslateText(windowTitle()));
}

void TFormVisLog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

bool TFormVisLog::eventFilter(QObject* watched, QEvent* event)
{
    // The log is loaded before the window is shown, when the grid doesn't have its final width
    // yet. This recomputes the columns once the layout has sized the viewport and whenever it
    // changes later.
    if (watched == StringGrid1->viewport() && event->type() == QEvent::Resize)
        SizeColumns();
    // The event is only observed; the base class decides the result, so the viewport goes on to
    // handle its own resize.
    return QDialog::eventFilter(watched, event);
}

void ShowLogFileViewer(const QString& caption, const QString& path, const QString& initialSearch,
                       const QString& titles, bool showDocumentButton)
{
    TFormVisLog form;
    // Has to come before the load, which takes the column count and the title row from it.
    form.Titles = titles;
    form.LoadLogFileIntoGrid(path);
    form.JvXPButton2->setVisible(showDocumentButton);
    form.setWindowTitle(caption);
    // Runs the same search as the button. The other two boxes are empty at this point, so "and"
    // and "or" give the same result.
    if (IsNotBlank(initialSearch)) {
        form.Edit_Cerca1->setText(initialSearch.trimmed().toUpper());
        form.JvXPButton_RicClick();
    }
    // Starts near the end of the list: with 50 rows found it selects row 47, and with 2 rows
    // max(-1, 1) gives row 1. The title row is never selected.
    SelectRow(form.StringGrid1, std::max(LastNonEmptyGridRow(form.StringGrid1) - 3, 1));
    ShowFormModal(form);
}

// --- TFormLogDoc ----------------------------------------------------------------------------------------

namespace {

// Describes one of the record files: the extension used to build its name, its fixed record
// length, and the look of its grid. The record length is used as a divisor and must not be 0.
struct ListingKind {
    const char* extension;
    int recordSize;
    QStringList titles;
    // Shares of the grid width for the first five columns; the sixth takes the rest. For "KEY"
    // they add up to 0.8, leaving 0.2.
    std::array<double, 5> fractions;
};

// The order must follow the captions of RadioGroup3, because the chosen index picks the entry here
// and also the way the record is decoded. The table is built once, on the first call.
const std::array<ListingKind, 3>& Listings()
{
    static const std::array<ListingKind, 3> listings = {{
        {"KEY", DocumentKeyRecordSize,
         {QStringLiteral("N."), QStringLiteral("N.Doc"), QStringLiteral("Rec-Test"), QStringLiteral("St"),
          QStringLiteral("Rec-Dett"), QStringLiteral("NumFatt")},
         {0.15, 0.2, 0.2, 0.05, 0.2}},
        {"TST", DocumentHeaderRecordSize,
         {QStringLiteral("N."), QStringLiteral("N.Doc"), QStringLiteral("P.IVA"), QStringLiteral("St"),
          QStringLiteral("Nome"), QStringLiteral("Data")},
         {0.12, 0.12, 0.2, 0.05, 0.39}},
        {"DTT", DocumentDetailRecordSize,
         {QStringLiteral("N."), QStringLiteral("N.Doc"), QStringLiteral("N.Succ"), QStringLiteral("St"),
          QStringLiteral("Codice"), QStringLiteral("Descrizione")},
         {0.15, 0.15, 0.15, 0.05, 0.25}},
    }};
    return listings;
}

}  // namespace

// Compares the file size with whole records. 1000 bytes in records of 100 give 10 records and no
// mark; 1050 bytes also give 10, with 105 bytes per record and the mark.
QString DocumentFileSizeText(qint64 size, int recordSize)
{
    if (recordSize <= 0 || size <= 0)
        return {};
    const qint64 n = size / recordSize;
    // When the file is shorter than one record n is 0, and the size itself is shown instead of
    // dividing by it.
    QString text = QStringLiteral("Size file = ") + QString::number(size) + QStringLiteral("   N.rec = ") +
                   QString::number(n) + QStringLiteral(" >>>  Size File x Rec = ") +
                   QString::number(n > 0 ? size / n : size) + QStringLiteral("  Size Rec = ") +
                   QString::number(recordSize);
    // A torn tail of any length, or a file shorter than one record, is not a whole number of records.
    if (size % recordSize != 0)
        text += QStringLiteral(" >>>>>>  E R R O R E <<<<<<");
    return text;
}

TFormLogDoc::TFormLogDoc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLogDoc"));
    setWindowTitle(QStringLiteral("Visualizzazione Record Documenti"));
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setRange(1900, 9999);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Bollettario "), this);
    RadioGroup1->setItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                           QStringLiteral("E"), QStringLiteral("F")});
    RadioGroup1->setColumns(6);
    RadioGroup1->setItemIndex(0);
    RadioGroup2 = new RadioGroupBox(QStringLiteral(" Documento da analizzare "), this);
    // The position is what counts, not the caption: index plus one becomes the document kind, and
    // "DdT" and "Ordini" each appear twice. Moving an entry would select a different kind.
    RadioGroup2->setItems({QStringLiteral("Fatture Clienti"), QStringLiteral("DdT"), QStringLiteral("Ordini"),
                           QStringLiteral("Preventivi"), QStringLiteral("Fatture Fornitori"), QStringLiteral("DdT"),
                           QStringLiteral("Ordini")});
    RadioGroup2->setColumns(4);
    RadioGroup2->setItemIndex(0);
    RadioGroup3 = new RadioGroupBox(QStringLiteral(" Record "), this);
    RadioGroup3->setItems({QStringLiteral("Key"), QStringLiteral("Testata"), QStringLiteral("Dettaglio")});
    RadioGroup3->setColumns(3);
    RadioGroup3->setItemIndex(0);
    CheckBox1 = new QCheckBox(QStringLiteral("Vis. max rec."), this);
    SpinEdit1 = new QSpinBox(this);
    // The range has to be set before the value, since a spin box stops at 99 by default and would
    // cut 100 down to that.
    SpinEdit1->setRange(1, kMaxListedRecords);
    SpinEdit1->setValue(100);
    SpinEdit1->setToolTip(QStringLiteral(" Numero di record max da visualizzare"));
    CheckBox2_cp = new QCheckBox(QStringLiteral("Vis. copia"), this);
    CheckBox2_cp->setToolTip(QStringLiteral("Consente di visualizzare i dati relativi alla copia dei documenti"));
    BitBtn1 = new QPushButton(QStringLiteral("Visualizza"), this);
    Label4 = new QLabel(this);
    Edit_Cerca1 = new QLineEdit(this);
    Edit_Cerca1->setPlaceholderText(QStringLiteral("Cerca in N. Doc."));
    Edit_Cerca2 = new QLineEdit(this);
    Edit_Cerca2->setPlaceholderText(QStringLiteral("Cerca su tutto"));
    Edit_Cerca3 = new QLineEdit(this);
    Edit_Cerca3->setPlaceholderText(QStringLiteral("Cerca su tutto"));
    JvXPButton_Ric = new QPushButton(QStringLiteral("Cerca"), this);
    JvXPButton1 = new QPushButton(QStringLiteral("Tutti"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Stampa"), this);
    StringGrid1 = MakeGrid(this);
    StringGrid2 = MakeGrid(this);
    StringGrid2->setVisible(false);

    // Two rows of choices, so that the form fits a 1024-pixel screen.
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Anno"), this));
    for (QWidget* w : std::initializer_list<QWidget*>{SpinEdit2, RadioGroup1, RadioGroup3})
        choices->addWidget(w);
    choices->addStretch();
    auto* documents = new QHBoxLayout;
    documents->addWidget(RadioGroup2);
    documents->addStretch();
    auto* options = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, SpinEdit1, CheckBox2_cp, BitBtn1, Edit_Cerca1,
                                                      Edit_Cerca2, Edit_Cerca3, JvXPButton_Ric, JvXPButton1})
        options->addWidget(w);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label4, 1);
    bottom->addWidget(BitBtn3);
    bottom->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(documents);
    layout->addLayout(options);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormLogDoc::BitBtn1Click);
    connect(JvXPButton_Ric, &QPushButton::clicked, this, &TFormLogDoc::JvXPButton_RicClick);
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormLogDoc::JvXPButton1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormLogDoc::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormLogDoc::BitBtn2Click);
    resize(1000, 650);
}

// Reads the chosen file from the start, lists the records that decode, and stores the result in
// the hidden grid for later searches.
void TFormLogDoc::BitBtn1Click()
{
    // Year, kind and series are shared program state and are set before the file name is built, as
    // that call is given just the extension and the copy flag. ShowDocumentFileDiagnostics puts
    // the earlier state back.
    CurrentDocumentYear = SpinEdit2->value();
    // With no choice made the index is negative; the lower bound then falls back to the first
    // kind.
    CurrentDocumentKind = std::max(RadioGroup2->itemIndex(), 0) + 1;
    DocumentServiceHooks& documents = DocumentServices();
    documents.SetCurrentSeriesIndex(std::max(RadioGroup1->itemIndex(), 0));
    listing_ = std::clamp(RadioGroup3->itemIndex(), 0, 2);
    const ListingKind& kind = Listings()[static_cast<size_t>(listing_)];

    StringGrid1->clearContents();
    StringGrid1->setColumnCount(6);
    // The titles and one blank row are what remains on screen when the name is empty or the file
    // doesn't open.
    StringGrid1->setRowCount(2);
    for (int c = 0; c < 6; ++c)
        SetCell(StringGrid1, 0, c, kind.titles.at(c));
    Label4->clear();

    const QString name = documents.BuildDocumentFileName(QString::fromLatin1(kind.extension), CheckBox2_cp->isChecked());
    BinaryFile file;
    if (!name.isEmpty() && file.OpenRead(name)) {
        const qint64 size = file.Size();
        Label4->setText(DocumentFileSizeText(size, kind.recordSize));
        int maxRows = kMaxListedRecords;
        if (CheckBox1->isChecked())
            maxRows = std::min(maxRows, SpinEdit1->value());
        const qint64 records = size / kind.recordSize;
        // The smaller value is taken in 64 bits and narrowed afterwards, so a huge record count
        // can't overflow the int. 250 records with a limit of 100 give 100 rows.
        const int rows = static_cast<int>(std::min<qint64>(records, maxRows));
        // Room for the title row, the listed rows and nine blank ones, so the last index used,
        // which equals rows, is inside the grid.
        StringGrid1->setRowCount(rows + 10);
        int row = 0;
        // The limit applies to listed rows, not to records read: skipped records don't use it up
        // and reading goes on. Each pass reads exactly one record before any skip, which keeps the
        // file position in step with the counter. An incomplete record at the end is not reached.
        for (qint64 record = 0; record < records && row < rows; ++record) {
            const QByteArray bytes = file.Read(kind.recordSize);
            QStringList cells;
            if (listing_ == 0) {
                const auto key = documents.DecodeKeyRecord(bytes);
                if (!key)
                    continue;
                // The first column is the record's position in the file, counted from 0, so
                // skipped records show as gaps in the numbering.
                cells = {FormatIntegerBlankZero(record), FormatIntegerBlankZero(key->NumDocu),
                         FormatIntegerBlankZero(key->NUMRECTEST), key->STATO1,
                         FormatIntegerBlankZero(key->NUMRECDETT3), FormatIntegerBlankZero(key->NumFatt)};
            } else if (listing_ == 1) {
                const auto header = documents.ReadHeaderRecord(bytes);
                // Each listed header is tested itself: stored (state not "A") and the owner rule.
                if (!header || header->State == QStringLiteral("A") || !IsDocumentCreatorAllowed(header->Creator))
                    continue;
                // Unlike the other two listings, the first column takes the number of headers
                // listed so far, not the position in the file.
                cells = {FormatIntegerBlankZero(row), FormatIntegerBlankZero(header->DocumentNumber),
                         header->VatNumber, header->State, header->PartyName,
                         QStringLiteral("%1/%2/%3").arg(header->Day).arg(header->Month).arg(header->Year)};
            } else {
                const auto detail = documents.ReadDetailRecord(bytes);
                if (!detail)
                    continue;
                cells = {FormatIntegerBlankZero(record), FormatIntegerBlankZero(detail->NumDoc),
                         FormatIntegerBlankZero(detail->NREC_SUCC), detail->Stato3, detail->ArticleCode,
                         detail->Description};
            }
            // Raised only for a record that passed its tests, so the rows follow on without gaps,
            // the first one at row 1 below the titles.
            ++row;
            for (int c = 0; c < 6; ++c)
                SetCell(StringGrid1, row, c, cells.at(c));
        }
        file.Close();
    }
    TakeIOResult();
    SizeColumns();
    // The copy comes first because the next call refills the shown grid from it. Texts still in
    // the search boxes are not applied to a new listing until the search button is pressed.
    CopyWholeGrid(StringGrid1, StringGrid2);
    ApplySearch(true);
}

void TFormLogDoc::SizeColumns()
{
    const ListingKind& kind = Listings()[static_cast<size_t>(listing_)];
    // The three helpers work as a sequence: start with the full width, take a share for each of
    // five columns, then give the last one what remains. Before the first listing listing_ is 0,
    // so the "KEY" shares apply.
    BeginGridColumnWidths(StringGrid1->viewport()->width());
    for (int c = 0; c < 5; ++c)
        SetGridColumnWidth(StringGrid1, c, TakeGridColumnWidth(kind.fractions[static_cast<size_t>(c)]));
    SetGridColumnWidth(StringGrid1, 5, std::max(GetRemainingGridColumnWidth(), 10));
}

void TFormLogDoc::ApplySearch(bool all)
{
    // All three texts are trimmed here, since the matching function trims just the number and
    // compares the other two as given.
    const QString number = Edit_Cerca1->text().trimmed().toUpper();
    const QString text2 = Edit_Cerca2->text().trimmed();
    const QString text3 = Edit_Cerca3->text().trimmed();
    if (all || (number.isEmpty() && text2.isEmpty() && text3.isEmpty())) {
        CopyWholeGrid(StringGrid2, StringGrid1);
        return;
    }
    ClearToTitles(StringGrid2, StringGrid1);
    int next = 1;
    // Ends the scan at the last filled row, so the blank rows below the data aren't tested.
    const int last = LastNonEmptyGridRow(StringGrid2);
    for (int r = 1; r <= last; ++r)
        if (DocumentRowMatchesSearch(StringGrid2, r, number, text2, text3))
            CopyGridRow(StringGrid2, r, StringGrid1, next++);
}

void TFormLogDoc::JvXPButton_RicClick()
{
    ApplySearch(false);
}

void TFormLogDoc::JvXPButton1Click()
{
    ApplySearch(true);
}

void TFormLogDoc::BitBtn3Click()
{
    PrintFoundRows(StringGrid1, 32, DocumentDiagnosticPrintMask, windowTitle());
}

void TFormLogDoc::BitBtn2Click()
{
    close();
}

void TFormLogDoc::FormResize()
{
    SizeColumns();
}

void TFormLogDoc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this);
    setWindowTitle(TranslateText(windowTitle()));
}

void TFormLogDoc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// Saves the document context, runs the window, then restores the context, because each listing
// overwrites the current year, kind and series for the whole program.
void ShowDocumentFileDiagnostics()
{
    RecDocContext context;
    DocumentServices().SaveDocumentContext(context);
    // Changed only after the save, so the window opens on today's year without losing the one in
    // use before.
    CurrentDocumentYear = TodayYear;
    {
        // The inner block destroys the window before the context is restored.
        TFormLogDoc form;
        form.SpinEdit2->setValue(CurrentDocumentYear);
        form.RadioGroup1->setItemIndex(0);
        form.setWindowTitle(QStringLiteral("Visualizzazione Record Documenti"));
        ShowFormModal(form);
    }
    DocumentServices().RestoreDocumentContext(context);
}

}  // namespace zel
