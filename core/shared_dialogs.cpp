/*
 * Holds small modal dialogs and the helpers built on them: asking for a text or a number,
 * searching a grid for a phrase, showing, editing and printing a text file, editing a long
 * description and copying a grid to the clipboard. The question functions and the file window
 * build a form on the stack, run it, then read its widgets and OkPressed. The long description
 * form is instead kept in one holder, and its memo doubles as the line buffer of the scratch
 * notes, the company header and the grid copy, so all of these work on the same text. Search
 * phrase and last cell persist between calls until the state reset.
 */
#include "core/shared_dialogs.h"

#include "core/form_holder.h"
#include "core/grid_helpers.h"
#include "archive/personalisation.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>
#include <memory>

namespace zel {

namespace {

// Grouped in one struct so that the reset can restore every default with a single assignment.
struct SharedDialogSettings {
    std::array<QString, kCompanyHeaderLineCount> CompanyHeaderLines;
    bool LongDescriptionKeepLineBreaks = false;
};

SharedDialogSettings sharedDialogSettings;

}  // namespace

// Both references bind to members of the object defined above them, so it must stay earlier in
// this file to be initialised first.
std::array<QString, kCompanyHeaderLineCount>& CompanyHeaderLines = sharedDialogSettings.CompanyHeaderLines;
bool& LongDescriptionKeepLineBreaks = sharedDialogSettings.LongDescriptionKeepLineBreaks;

namespace {

// Phrase search of the whole run.
QString g_searchPhrase;
// Last cell seen by InvalidateGridOnCellChange, -1 for none. The pair is not kept per grid.
int g_lastCellColumn = -1;
int g_lastCellRow = -1;
// Set when the last match was in row 0. The current cell is then moved down to the first non-fixed
// row, so the grid alone no longer tells where the search stopped.
bool g_lastMatchInRow0 = false;

FormHolder<TFormFtDesc> g_longDescriptionForm;

StateResetRegistration g_sharedDialogsReset([] {
    // Assigned in place rather than replaced by a new object, so the public references above stay
    // bound.
    sharedDialogSettings = SharedDialogSettings();
    g_searchPhrase.clear();
    g_lastCellColumn = -1;
    g_lastCellRow = -1;
    g_lastMatchInRow0 = false;
    g_longDescriptionForm.Reset();
});

// "Apertura auto" of the long description (zeultima.dat line 391).
constexpr int kLongDescriptionAutoOpenLine = 391;

// Shows the wait cursor for the life of a scope, early returns included. Qt keeps override cursors
// on a stack, so each push needs exactly one pop; a copy would pop twice, hence the deleted copy
// operations.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A memo's lines as the program counts them: a final line break adds no line.
QStringList MemoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    // "a\nb\n" gives two lines and a lone "\n" gives one empty line, while an empty memo gives
    // none.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Each line followed by a break, so that empty lines count.
void SetMemoLines(QPlainTextEdit* memo, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    memo->setPlainText(text);
}

// A file that cannot be opened and an empty file both give an empty list; only `opened` tells them
// apart.
QStringList ReadTextFileLines(const QString& path, bool& opened)
{
    QStringList lines;
    TextFile file;
    opened = file.OpenRead(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return lines;
    while (!file.AtEnd())
        lines.append(file.ReadLine());
    file.Close();
    TakeIOResult();
    return lines;
}

// Replaces the file's content. The result is false when either the opening or the final Close
// reports failure, so the lines count as written only after Close.
bool WriteTextFileLines(const QString& path, const QStringList& lines)
{
    TextFile file;
    const bool opened = file.OpenRewrite(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return false;
    for (const QString& line : lines)
        file.WriteLine(line);
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

// The constructors create these buttons without a parent; the panel takes ownership of them here.
// The stretch between the two groups pushes them to opposite edges.
GradientWidget* ButtonPanel(QWidget* parent, std::initializer_list<QPushButton*> left,
                            std::initializer_list<QPushButton*> right)
{
    auto* panel = new GradientWidget(parent);
    auto* layout = new QHBoxLayout(panel);
    for (QPushButton* button : left) {
        button->setParent(panel);
        layout->addWidget(button);
    }
    layout->addStretch();
    for (QPushButton* button : right) {
        button->setParent(panel);
        layout->addWidget(button);
    }
    return panel;
}

QString NoteFilePath(const QString& slot)
{
    return GetNoteTempFileName(slot);
}

// An empty cell passes, so gaps do not stop a column from counting as numeric. "-1.250,00" passes
// too; one letter is enough to fail.
bool IsNumericCopyCell(const QString& text)
{
    for (QChar c : text)
        if (!(c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

}  // namespace

// --- Leggi ----------------------------------------------------------------------------------------

TFormLeggiStr::TFormLeggiStr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLeggiStr"));
    setWindowTitle(QStringLiteral("Leggi"));
    resize(344, 137);
    LabeledEdit1Label = new QLabel(this);
    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setMinimumWidth(329);
    LabeledEdit1Label->setBuddy(LabeledEdit1);
    CheckBox1 = new QCheckBox(QStringLiteral("Non visualizzare il campo"), this);
    Label2 = new QLabel(QStringLiteral("Anno "), this);
    SpinEdit2 = new QSpinBox(this);
    // QSpinBox starts with the range 0 to 99 and clamps setValue to it, so a default such as 2024
    // would be changed without this.
    SpinEdit2->setRange(INT_MIN, INT_MAX);
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn1->setDefault(true);
    Panel1 = ButtonPanel(this, {}, {BitBtn1, BitBtn2});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabeledEdit1Label);
    layout->addWidget(LabeledEdit1);
    layout->addWidget(CheckBox1);
    auto* number = new QHBoxLayout;
    number->addWidget(Label2);
    number->addWidget(SpinEdit2, 1);
    layout->addLayout(number);
    layout->addWidget(Panel1);

    connect(LabeledEdit1, &QLineEdit::textChanged, this, &TFormLeggiStr::LabeledEdit1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormLeggiStr::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormLeggiStr::BitBtn2Click);
}

void TFormLeggiStr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
}

// Entering text unticks the "do not show" box. The opposite does not hold: ticking the box leaves
// the text in place, and AskTextValue then lets the box win.
void TFormLeggiStr::LabeledEdit1Change()
{
    if (CheckBox1->isChecked() && !LabeledEdit1->text().isEmpty())
        CheckBox1->setChecked(false);
}

void TFormLeggiStr::BitBtn1Click()
{
    // Callers test this flag after the dialog ends, not the dialog's result code.
    OkPressed = true;
    accept();
}

void TFormLeggiStr::BitBtn2Click()
{
    reject();
}

// Returns true only after OK. On cancel the result is the default text, so a caller may use it
// without testing the return value.
bool AskTextValue(const QString& caption, const QString& prompt, const QString& defaultText, QString& result,
                  bool withHideOption)
{
    TFormLeggiStr form;
    form.Label2->setVisible(false);
    form.SpinEdit2->setVisible(false);
    form.setWindowTitle(caption);
    form.LabeledEdit1Label->setText(prompt);
    form.CheckBox1->setVisible(withHideOption);
    form.CheckBox1->setChecked(withHideOption && defaultText == kHiddenFieldValue);
    // The box is set before the text, and the text stays empty when the box is ticked: a non-empty
    // setText would run LabeledEdit1Change and untick it again.
    form.LabeledEdit1->setText(form.CheckBox1->isChecked() ? QString() : defaultText);
    form.LabeledEdit1->setFocus();
    ShowFormModal(form);
    if (!form.OkPressed) {
        result = defaultText;
        return false;
    }
    // Empty text means the same as the ticked box, also when the box was not offered.
    if (form.CheckBox1->isChecked() || form.LabeledEdit1->text().isEmpty())
        result = kHiddenFieldValue;
    else
        result = form.LabeledEdit1->text();
    return true;
}

// Uses the number half of the same form. Cancel returns the default, so the caller cannot tell it
// from an OK with the value unchanged.
int AskIntegerValue(const QString& caption, const QString& prompt, int defaultNumber)
{
    TFormLeggiStr form;
    form.LabeledEdit1Label->setVisible(false);
    form.LabeledEdit1->setVisible(false);
    form.CheckBox1->setVisible(false);
    form.setWindowTitle(caption);
    form.Label2->setText(prompt);
    form.SpinEdit2->setValue(defaultNumber);
    form.SpinEdit2->setFocus();
    ShowFormModal(form);
    return form.OkPressed ? form.SpinEdit2->value() : defaultNumber;
}

QString RememberedSearchPhrase()
{
    return g_searchPhrase;
}

void SetRememberedSearchPhrase(const QString& phrase)
{
    // Stored in upper case because the search compares it with upper-cased cell text; a lower-case
    // letter in it would never match.
    g_searchPhrase = UpperCaseText(phrase);
}

// Searches row by row, left to right, for a cell containing the phrase, without regard to case,
// and moves the current cell to it. startRow counts only when the phrase is asked for; with a
// remembered phrase and `ask` false the search goes on from the current cell. A lastRow below 1
// means the end of the grid.
bool FindPhraseInGrid(bool ask, QTableWidget* grid, int startRow, int lastRow)
{
    if (!grid)
        return false;
    const int gridLastRow = grid->rowCount() - 1;
    const int lastColumn = grid->columnCount() - 1;
    const int fixedRows = GridFixedRows(grid);
    const int fixedColumns = GridFixedCols(grid);
    if (lastRow < 1)
        lastRow = gridLastRow;
    lastRow = std::min(lastRow, gridLastRow);

    int row = startRow;
    int column = fixedColumns;
    if (ask || g_searchPhrase.isEmpty()) {
        QString answer;
        // The return value is not needed: after a cancel `answer` holds the former phrase, and the
        // search runs with that from startRow.
        AskTextValue(QStringLiteral("Ricerca frase"), QStringLiteral("Frase da ricercare"), g_searchPhrase, answer,
                     false);
        g_searchPhrase = UpperCaseText(answer);
    } else {
        const int currentRow = grid->currentRow();
        const int currentColumn = grid->currentColumn();
        // With whole-row selection the search goes on in the next row, so further matches in the
        // same row are passed over. The same happens when the current cell is in the last column,
        // as nothing is left to its right. After a match in row 0 the next row is 1, whatever row
        // the cursor was moved to.
        if (grid->selectionBehavior() == QAbstractItemView::SelectRows || currentColumn >= lastColumn) {
            row = g_lastMatchInRow0 ? 1 : currentRow + 1;
        } else {
            // Example with one fixed row: a match at row 0, column 2 put the cursor at row 1,
            // column 2. The search resumes at row 0, column 3; taking the cursor's row would skip
            // the rest of row 0.
            row = g_lastMatchInRow0 ? 0 : currentRow;
            column = currentColumn + 1;
        }
    }
    // An empty phrase would match every cell.
    if (g_searchPhrase.isEmpty())
        return false;

    bool found = false;
    int foundRow = -1;
    int foundColumn = -1;
    {
        WaitCursor wait;
        for (int r = std::max(row, 0); r <= lastRow && !found; ++r) {
            // Only the row where the search resumes starts at `column`; later rows start at the
            // first non-fixed column. After a match at row 3, column 4, row 3 is read from column
            // 5. With no current cell `row` may be -1, and row 0 is then read from fixedColumns.
            const int first = r == row ? column : fixedColumns;
            for (int c = std::max(first, 0); c <= lastColumn; ++c) {
                if (UpperCaseText(GridCellText(grid, r, c)).contains(g_searchPhrase)) {
                    found = true;
                    foundRow = r;
                    foundColumn = c;
                    break;
                }
            }
        }
    }
    if (found) {
        // Keeps the cursor out of the fixed rows. The inner min keeps the lower bound from
        // exceeding the upper one, which std::clamp requires, when the grid has nothing but fixed
        // rows.
        grid->setCurrentCell(std::clamp(foundRow, std::min(fixedRows, gridLastRow), gridLastRow), foundColumn);
        g_lastMatchInRow0 = foundRow == 0;
    } else {
        // After a miss the cursor goes just below the searched range: with lastRow 9 in a grid
        // whose last row is 20 it moves to row 10. When the range reached the end of the grid it
        // stays on the last row.
        const int next = lastRow >= gridLastRow ? std::max(lastRow, 1) : lastRow + 1;
        grid->setCurrentCell(std::min(next, gridLastRow), std::min(fixedColumns, lastColumn));
        g_lastMatchInRow0 = false;
    }
    // Passing `found` stores -1, -1 after a miss, so the next match counts as a changed cell and
    // repaints the grid.
    InvalidateGridOnCellChange(grid, found, true);
    return found;
}

bool FindPhraseInJvGrid(bool ask, QTableWidget* grid, int startRow, int lastRow)
{
    return FindPhraseInGrid(ask, grid, startRow, lastRow);
}

// Repaints when the cell differs from the one stored by the previous call. The stored cell is
// updated even when `repaint` is false, so such a call uses up the change. The result is true only
// when a repaint was requested.
bool InvalidateGridOnCellChange(QTableWidget* grid, bool useCurrentCell, bool repaint)
{
    if (!grid)
        return false;
    const int column = useCurrentCell ? grid->currentColumn() : -1;
    const int row = useCurrentCell ? grid->currentRow() : -1;
    const bool changed = column != g_lastCellColumn || row != g_lastCellRow;
    g_lastCellColumn = column;
    g_lastCellRow = row;
    if (changed && repaint) {
        grid->viewport()->update();
        return true;
    }
    return false;
}

bool InvalidateJvGridOnCellChange(QTableWidget* grid, bool useCurrentCell, bool repaint)
{
    return InvalidateGridOnCellChange(grid, useCurrentCell, repaint);
}

// --- Aggiornamenti --------------------------------------------------------------------------------

TFormAgg::TFormAgg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAgg"));
    setWindowTitle(QStringLiteral("Aggiornamenti"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(602, 413);
    Memo1 = new QPlainTextEdit(this);
    QFont fixed(QStringLiteral("Courier New"));
    // Lets Qt choose another fixed-width font where Courier New is not installed, so aligned
    // columns stay aligned.
    fixed.setStyleHint(QFont::Monospace);
    Memo1->setFont(fixed);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("File non trovato."));
    BitBtn2 = new QPushButton(QStringLiteral("OK"));
    BitBtn4 = new QPushButton(QStringLiteral("Stampa"));
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"));
    Panel1 = ButtonPanel(this, {BitBtn2, BitBtn4}, {BitBtn1});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Panel1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAgg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormAgg::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormAgg::BitBtn4Click);
}

void TFormAgg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this, Panel1);
}

void TFormAgg::closeEvent(QCloseEvent* event)
{
    // Saved before the base handler hides the window, while it still has its on-screen placement.
    placement_.Save(this);
    QDialog::closeEvent(event);
}

void TFormAgg::BitBtn1Click()
{
    close();
}

void TFormAgg::BitBtn2Click()
{
    // Must be set before close(): QDialog's close handling ends the dialog as rejected, so this
    // flag is the only sign that OK was pressed. close() also passes through closeEvent, which
    // saves the placement.
    OkPressed = true;
    close();
}

// Prints one line per memo line, even where the window shows it wrapped.
void TFormAgg::BitBtn4Click()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    WaitCursor wait;
    QFont font = Memo1->font();
    font.setPointSize(GridPrintFontSize > 0 ? GridPrintFontSize : 9);
    QPainter painter(&printer);
    painter.setFont(font);
    // Measured on the painter after its font is set, so the height is in the printer's units, not
    // the screen's.
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const QRect page = painter.viewport();
    // drawText takes y as the baseline, so the first line needs a full line height above it. With
    // a page height of 1000 and a line height of 100, ten lines fit; the eleventh, at 1100, starts
    // a new page.
    int y = lineHeight;
    for (const QString& line : MemoLines(Memo1)) {
        if (y > page.height()) {
            printer.newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
}

// The result tells that OK was pressed, not that the file was written. Without `keepFont` the
// fixed-width font gives way to that of the buttons.
bool ShowTextFileWindow(const QString& caption, const QString& path, bool editable, bool noWrap, bool keepFont,
                        bool withPrint)
{
    TFormAgg form;
    form.setWindowTitle(caption);
    bool opened = false;
    const QStringList lines = ReadTextFileLines(path, opened);
    if (opened)
        SetMemoLines(form.Memo1, lines);
    else
        SetMemoLines(form.Memo1, {QStringLiteral("<Vuoto> ") + caption});
    if (!keepFont)
        form.Memo1->setFont(form.BitBtn1->font());
    // OK is shown only for editable files, so a read-only window normally ends with OkPressed
    // unset.
    form.BitBtn2->setVisible(editable);
    form.BitBtn4->setVisible(withPrint);
    if (noWrap) {
        form.Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
        form.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    form.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form.Memo1->setReadOnly(!editable);
    form.Memo1->setFocus();
    ShowFormModal(form);
    // Closing by any other way than OK drops the edits. On saving, each line goes through
    // CollapseDoubleBlanks, so the file can differ from what the window showed.
    if (editable && form.OkPressed) {
        QStringList collapsed;
        for (const QString& line : MemoLines(form.Memo1))
            collapsed.append(CollapseDoubleBlanks(line));
        WriteTextFileLines(path, collapsed);
    }
    return form.OkPressed;
}

// A record without a log file name opens no window. The file, under the archive root, is shown
// read-only, unwrapped, in the normal font and with printing.
void ShowRecordHistory(const QString& title, const QString& logFileName)
{
    if (IsBlank(logFileName))
        return;
    ShowTextFileWindow(QStringLiteral("Storico \"") + RemoveAmpersands(title) + u'"',
                       BuildFilePath(ArchiveRootFolder, logFileName), false, true, false, true);
}

// --- Inserisci descrizione lunga ------------------------------------------------------------------

TFormFtDesc::TFormFtDesc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFtDesc"));
    setWindowTitle(QStringLiteral("Inserisci descrizione lunga"));
    resize(584, 398);
    setMinimumWidth(354);
    Memo1 = new QPlainTextEdit(this);
    Label1 = new QLabel(this);
    Label1->setToolTip(QStringLiteral("Numero di Linee e di caratteri di cui è composto il testo digitato"));
    CheckBox2 = new QCheckBox(QStringLiteral("Mantieni il ritorno daccapo"), this);
    CheckBox2->setToolTip(QStringLiteral(
        "Indica che su vuole mantenere il ritorno daccapo così come risulta in questa finestra"));
    CheckBox1 = new QCheckBox(QStringLiteral("Apertura auto"), this);
    CheckBox1->setToolTip(QStringLiteral(
        "Consente di aprire automaticamente la finestra per l'inserimento della descrizione su più righe"));
    Label2 = new QLabel(QStringLiteral("Max lunghezza righe"), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setRange(0, 9999);
    const QString lengthHint =
        QStringLiteral("Indica il massimo numero di caratteri che devono avere le righe riportate nel documento");
    Label2->setToolTip(lengthHint);
    SpinEdit1->setToolTip(lengthHint);
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn3 = new QPushButton(QStringLiteral("Leggi"));
    BitBtn4 = new QPushButton(QStringLiteral("Salva"));
    Button_Allinea = new QPushButton(QStringLiteral("Allinea"));
    Button_Allinea->setToolTip(QStringLiteral("Allinea l’intero testo giustificandolo"));
    Panel1 = ButtonPanel(this, {BitBtn3, BitBtn4, Button_Allinea}, {BitBtn1, BitBtn2});

    auto* options = new QHBoxLayout;
    options->addWidget(Label1);
    options->addStretch();
    options->addWidget(CheckBox2);
    options->addWidget(CheckBox1);
    options->addWidget(Label2);
    options->addWidget(SpinEdit1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(options);
    layout->addWidget(Panel1);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFormFtDesc::Memo1Change);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFormFtDesc::CheckBox2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormFtDesc::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormFtDesc::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormFtDesc::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormFtDesc::BitBtn4Click);
    connect(Button_Allinea, &QPushButton::clicked, this, &TFormFtDesc::Button_AllineaClick);
    // The signals fire on a user's click or a text change, not at construction, so both handlers
    // are run once to set the wrap mode and show the initial counts.
    CheckBox2Click();
    Memo1Change();
}

void TFormFtDesc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this, Panel1);
}

void TFormFtDesc::closeEvent(QCloseEvent* event)
{
    placement_.Save(this);
    QDialog::closeEvent(event);
}

void TFormFtDesc::Memo1Change()
{
    const QStringList lines = MemoLines(Memo1);
    // The characters of the whole text, line breaks counted as the two characters of the files.
    const QString text = Memo1->toPlainText();
    // toPlainText has one character per break, so each break is added once more: "ab\ncd" counts
    // as 6.
    const qsizetype characters = text.size() + text.count(u'\n');
    Label1->setText(QStringLiteral("Linee ") + QString::number(lines.size()) + QStringLiteral("   car. ")
                    + QString::number(characters));
}

// Changes only the display; no line breaks are added to or removed from the text.
void TFormFtDesc::CheckBox2Click()
{
    Memo1->setLineWrapMode(CheckBox2->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TFormFtDesc::BitBtn1Click()
{
    OkPressed = true;
    accept();
}

void TFormFtDesc::BitBtn2Click()
{
    reject();
}

void TFormFtDesc::BitBtn3Click()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), ResolveFolderOrDataFolder(ArchiveRootFolder),
                                                      QStringLiteral("File di testo (*.txt);;Tutti i file (*)"));
    if (!path.isEmpty())
        LoadMemoFromFile(path);
}

void TFormFtDesc::BitBtn4Click()
{
    const QString path = QFileDialog::getSaveFileName(this, QString(), ResolveFolderOrDataFolder(ArchiveRootFolder),
                                                      QStringLiteral("File di testo (*.txt);;Tutti i file (*)"));
    if (!path.isEmpty())
        SaveMemoToFile(path);
}

// If the file cannot be opened the memo keeps its text, unlike LoadScratchNoteFile, which empties
// it.
void TFormFtDesc::LoadMemoFromFile(const QString& path)
{
    bool opened = false;
    const QStringList lines = ReadTextFileLines(path, opened);
    if (opened)
        SetMemoLines(Memo1, lines);
}

void TFormFtDesc::SaveMemoToFile(const QString& path)
{
    WriteTextFileLines(AddExtensionIfMissing(path, QStringLiteral("txt")), MemoLines(Memo1));
}

void TFormFtDesc::Button_AllineaClick()
{
    JoinLongDescriptionLines();
}

TFormFtDesc* LongDescriptionForm()
{
    return &g_longDescriptionForm.Get();
}

QStringList LongDescriptionLines()
{
    return MemoLines(LongDescriptionForm()->Memo1);
}

// The text arrives with its lines separated by pipes. The edited text is not returned: the caller
// reads it with LongDescriptionLines, and only after a true result, since a cancelled edit also
// stays in the memo.
bool EditLongDescription(const QString& text, int& maxLineLength)
{
    TFormFtDesc* form = LongDescriptionForm();
    // The form is reused, so the flag could still be set from an earlier OK.
    form->OkPressed = false;
    QStringList lines;
    if (IsNotBlank(text)) {
        QString rest = text;
        // Ends only because TakePipeField removes the field it returns from `rest`.
        while (!rest.isEmpty())
            lines.append(TakePipeField(rest));
    }
    form->Memo1->setPlainText(lines.join(u'\n'));
    // The spin box holds 0 to 9999, so a larger limit is clamped: 12000 comes back as 9999 after
    // OK.
    form->SpinEdit1->setValue(maxLineLength);
    form->CheckBox1->setChecked(PersonalisationFlag(kLongDescriptionAutoOpenLine));
    form->Memo1->setFocus();
    ShowFormModal(*form);
    if (form->OkPressed)
        maxLineLength = form->SpinEdit1->value();
    // Both check boxes are stored after a cancel too; only the line length depends on OK.
    // CheckBox2 is not set before showing, so it keeps its state from the previous opening.
    PersonalisationFlag(kLongDescriptionAutoOpenLine) = form->CheckBox1->isChecked();
    LongDescriptionKeepLineBreaks = form->CheckBox2->isChecked();
    return form->OkPressed;
}

void JoinLongDescriptionLines()
{
    QString joined;
    // Each line is cleaned on its own and followed by a space, which keeps words of neighbouring
    // lines apart. "a" and "b" become "a b ", with the last space kept.
    for (const QString& line : LongDescriptionLines())
        joined += CollapseDoubleBlanks(TrimControlChars(line)) + u' ';
    LongDescriptionForm()->Memo1->setPlainText(joined);
}

void UpdateLongDescriptionCounters()
{
    LongDescriptionForm()->Memo1Change();
}

void ClearScratchNoteLines()
{
    LongDescriptionForm()->Memo1->clear();
}

// Goes through the list instead of appending to the memo's text, so that an empty line counts as
// well: adding "" to an empty memo gives one line. The whole text is rewritten on each call.
void AddScratchNoteLine(const QString& text)
{
    QStringList lines = LongDescriptionLines();
    lines.append(text);
    SetMemoLines(LongDescriptionForm()->Memo1, lines);
}

void SaveScratchNoteFile(const QString& slot)
{
    WriteTextFileLines(NoteFilePath(slot), LongDescriptionLines());
}

void LoadScratchNoteFile(const QString& slot)
{
    bool opened = false;
    const QStringList lines = ReadTextFileLines(NoteFilePath(slot), opened);
    // A note that cannot be opened leaves an empty memo, so no lines of an earlier note are taken
    // for its own.
    SetMemoLines(LongDescriptionForm()->Memo1, opened ? lines : QStringList());
}

// Writes n empty lines, then the header lines that are not blank, into the memo and note slot "1".
// With n = 2 and headers "A", "", "C" the note is "", "", "A", "C".
void BuildCompanyHeaderNote(int n)
{
    ClearScratchNoteLines();
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines.append(QString());
    for (const QString& line : CompanyHeaderLines)
        if (IsNotBlank(line))
            lines.append(line);
    // Guarantees at least one line in the note, even with n = 0 and no header text.
    if (lines.isEmpty())
        lines.append(QString());
    SetMemoLines(LongDescriptionForm()->Memo1, lines);
    SaveScratchNoteFile(QStringLiteral("1"));
}

// Copies the ticked columns as tab-separated text, from firstRow on. Item c of the check list
// stands for column c; a column without an item is left out. numberMode 1 strips spaces and dots
// from numeric columns, 2 also turns the decimal comma into a point, and other values copy the
// cells as they are.
void CopyGridToClipboardAsText(QTableWidget* grid, const QListWidget* columnCheckList, int numberMode, int firstRow)
{
    if (!grid)
        return;
    const int columns = grid->columnCount();
    const int rows = grid->rowCount();
    std::vector<bool> copied(columns, false);
    std::vector<bool> numeric(columns, false);
    for (int c = 0; c < columns; ++c) {
        const QListWidgetItem* item = columnCheckList && c < columnCheckList->count() ? columnCheckList->item(c) : nullptr;
        copied[c] = item && item->checkState() == Qt::Checked;
        // Columns after index 200 are still copied, but their numbers are not converted.
        if (!copied[c] || (numberMode != 1 && numberMode != 2) || c > 200)
            continue;
        bool allNumberChars = true;
        bool anyNonDigit = false;
        // Starts at row 1 because row 0 holds headings, whose letters would rule out every column.
        // firstRow does not narrow this check.
        for (int r = 1; r < rows && allNumberChars; ++r) {
            const QString cell = GridCellText(grid, r, c);
            allNumberChars = IsNumericCopyCell(cell);
            anyNonDigit = anyNonDigit || HasNonDigit(cell);
        }
        // One cell that is not a number keeps the whole column as it is. A column of plain digits
        // is left out too, as it has nothing to convert.
        numeric[c] = allNumberChars && anyNonDigit;
    }

    QStringList lines;
    for (int r = std::max(firstRow, 0); r < rows; ++r) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            if (!copied[c])
                continue;
            QString cell = GridCellText(grid, r, c);
            if (numeric[c] && r > 0) {
                cell.remove(u' ');
                // Must come before the comma is replaced, or the new decimal point would be
                // removed as well. "1.250,50" becomes "1250,50" in mode 1 and "1250.50" in mode 2.
                cell.remove(u'.');
                if (numberMode == 2)
                    cell.replace(u',', u'.');
            }
            line += cell;
            // The test is on the grid's last column, not the last ticked one: with only the first
            // two of three columns ticked, each line ends with a tab.
            if (c != columns - 1)
                line += u'\t';
        }
        lines.append(line);
    }
    // Replaces the scratch text in the memo. Each row ends with a break, the last one included,
    // and the clipboard gets the text in that form.
    SetMemoLines(LongDescriptionForm()->Memo1, lines);
    QApplication::clipboard()->setText(LongDescriptionForm()->Memo1->toPlainText());
    ShowInfo(QStringLiteral("Tabella copiata negli appunti di Windows"));
}

QString GetProgramFileDateText()
{
    // Qt can tell the program's path only while an application object exists; before that the text
    // is empty.
    if (!QCoreApplication::instance())
        return QString();
    return GetFileDateText(QCoreApplication::applicationFilePath());
}

}  // namespace zel
