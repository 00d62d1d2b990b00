/*
 * Edits a long description in one reused window whose memo also serves as a scratch text buffer.
 * EditLongDescription fills the memo from a pipe-separated text and runs the window; the caller
 * collects the result with LongDescriptionLines. The scratch functions, the company header note
 * and the grid copy write to that same memo, so each of them replaces or extends whatever text it
 * held. Lines move between the memo and files through the same read and write helpers for both the
 * user's files and the note slots.
 */
#include "core/long_description_form.h"

#include "core/dialog_parts.h"

#include "core/form_holder.h"
#include "core/grid_helpers.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/manual_document_form.h"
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

// Keeps the shared settings in one object so that a state reset can restore the defaults by a
// single assignment.
struct LongDescriptionSettings {
    std::array<QString, kCompanyHeaderLineCount> CompanyHeaderLines;
    bool LongDescriptionKeepLineBreaks = false;
    bool LongDescriptionAutoOpen = false;
};

LongDescriptionSettings longDescriptionSettings;

}  // namespace

// These references are bound once to the members. The reset assigns new values into the same
// object, so they stay valid and show the defaults afterwards.
std::array<QString, kCompanyHeaderLineCount>& CompanyHeaderLines = longDescriptionSettings.CompanyHeaderLines;
bool& LongDescriptionKeepLineBreaks = longDescriptionSettings.LongDescriptionKeepLineBreaks;
bool& LongDescriptionAutoOpen = longDescriptionSettings.LongDescriptionAutoOpen;

namespace {

FormHolder<TFormFtDesc> g_longDescriptionForm;

StateResetRegistration g_longDescriptionReset([] {
    longDescriptionSettings = LongDescriptionSettings();
    g_longDescriptionForm.Reset();
});

// An empty cell passes, since no character fails the test. "-1.234,50" passes too, while "12 kg"
// does not. It checks the characters, not whether they form a number.
bool IsNumericCopyCell(const QString& text)
{
    for (QChar c : text)
        if (!(c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

QString NoteFilePath(const QString& slot)
{
    return GetNoteTempFileName(slot);
}

}  // namespace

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
    // Neither slot has run yet at this point: the calls set the wrap mode and the counter for the
    // empty memo.
    CheckBox2Click();
    Memo1Change();
}

void TFormFtDesc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    ApplyWindowColours(this, Panel1);
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormFtDesc::done(int code)
{
    placement_.Save(this);
    QDialog::done(code);
}

void TFormFtDesc::Memo1Change()
{
    const QStringList lines = MemoLines(Memo1);
    // The characters of the whole text, line breaks counted as the two characters of the files.
    const QString text = Memo1->toPlainText();
    // For "ab" and "cd" on two lines the text has 5 characters with its one line break, which
    // counts once more: the label shows 2 lines and 6 characters.
    const qsizetype characters = text.size() + text.count(u'\n');
    Label1->setText(QStringLiteral("Linee ") + QString::number(lines.size()) + QStringLiteral("   car. ")
                    + QString::number(characters));
}

void TFormFtDesc::CheckBox2Click()
{
    // The tick changes just the display here; EditLongDescription stores it for other code when
    // the window closes.
    Memo1->setLineWrapMode(CheckBox2->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TFormFtDesc::BitBtn1Click()
{
    // The window is reused, so EditLongDescription clears this flag before each run. Cancel, Esc
    // and the close button leave it false.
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
    // An empty path means the file dialog was cancelled.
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

void TFormFtDesc::LoadMemoFromFile(const QString& path)
{
    bool opened = false;
    const QStringList lines = ReadTextFileLines(path, opened);
    // A file that cannot be opened leaves the typed text as it was, unlike LoadScratchNoteFile,
    // which empties the memo.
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

// Returns true on OK, but not the text, which stays in the memo. maxLineLength changes on OK
// alone, whereas the two tick boxes are stored however the window closes.
bool EditLongDescription(const QString& text, int& maxLineLength)
{
    TFormFtDesc* form = LongDescriptionForm();
    form->OkPressed = false;
    QStringList lines;
    if (IsNotBlank(text)) {
        QString rest = text;
        // Ends because TakePipeField takes the field off the front of rest: "A|B|C" becomes three
        // memo lines. A blank text skips the loop and gives an empty memo.
        while (!rest.isEmpty())
            lines.append(TakePipeField(rest));
    }
    form->Memo1->setPlainText(lines.join(u'\n'));
    // The spin box holds 0 to 9999 and clamps the rest: 12000 is shown as 9999, and OK hands 9999
    // back.
    form->SpinEdit1->setValue(maxLineLength);
    form->CheckBox1->setChecked(LongDescriptionAutoOpen);
    form->Memo1->setFocus();
    ShowFormModal(*form);
    if (form->OkPressed)
        maxLineLength = form->SpinEdit1->value();
    LongDescriptionAutoOpen = form->CheckBox1->isChecked();
    LongDescriptionKeepLineBreaks = form->CheckBox2->isChecked();
    return form->OkPressed;
}

void JoinLongDescriptionLines()
{
    QString joined;
    // Every line is followed by one blank, the last included: "ab" and "cd" become "ab cd ".
    // Double blanks are collapsed within a line before joining, so an empty line still adds its
    // own blank.
    for (const QString& line : LongDescriptionLines())
        joined += CollapseDoubleBlanks(TrimControlChars(line)) + u' ';
    // Setting the text fires textChanged, which refreshes the counter through Memo1Change. It also
    // drops the memo's undo history.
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

void AddScratchNoteLine(const QString& text)
{
    // Reads back the whole memo and sets it again, so the cost of one added line grows with the
    // text already there.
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
    // A missing note file empties the memo, so text from an earlier use cannot pass for the
    // content of this slot.
    SetMemoLines(LongDescriptionForm()->Memo1, opened ? lines : QStringList());
}

// With n = 2 and three filled header lines the note has five lines. A zero or negative n adds no
// empty lines on top. The memo is overwritten as well as the file.
void BuildCompanyHeaderNote(int n)
{
    ClearScratchNoteLines();
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines.append(QString());
    for (const QString& line : CompanyHeaderLines)
        if (IsNotBlank(line))
            lines.append(line);
    if (lines.isEmpty())
        lines.append(QString());
    SetMemoLines(LongDescriptionForm()->Memo1, lines);
    SaveScratchNoteFile(QStringLiteral("1"));
}

// Works in two passes: first it decides for each column whether it is copied and whether its
// numbers are cleaned, then it builds the lines. The columns are judged on the whole grid, even
// when firstRow leaves some rows out of the copy.
void CopyGridToClipboardAsText(QTableWidget* grid, const QListWidget* columnCheckList, int numberMode, int firstRow)
{
    if (!grid)
        return;
    const int columns = grid->columnCount();
    const int rows = grid->rowCount();
    std::vector<bool> copied(columns, false);
    std::vector<bool> numeric(columns, false);
    for (int c = 0; c < columns; ++c) {
        // Item c of the list stands for column c. A column without an item is not copied, and
        // neither is any column when the list is null.
        const QListWidgetItem* item = columnCheckList && c < columnCheckList->count() ? columnCheckList->item(c) : nullptr;
        copied[c] = item && item->checkState() == Qt::Checked;
        // Columns past index 200 are copied as they stand, without number cleaning.
        if (!copied[c] || (numberMode != 1 && numberMode != 2) || c > 200)
            continue;
        bool allNumberChars = true;
        bool anyNonDigit = false;
        // Row 0 is left out of the test, and the second pass leaves its text unchanged too, so a
        // heading does not stop its column from being numeric.
        for (int r = 1; r < rows && allNumberChars; ++r) {
            const QString cell = GridCellText(grid, r, c);
            allNumberChars = IsNumericCopyCell(cell);
            anyNonDigit = anyNonDigit || HasNonDigit(cell);
        }
        // A column of plain digits has no blanks, dots or commas to change, so it is not marked. A
        // grid with row 0 alone marks no column.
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
                // "1.234,50" becomes "1234,50" in mode 1 and "1234.50" in mode 2. The dots must go
                // before the comma is replaced, or the new decimal point would be removed with
                // them.
                cell.remove(u' ');
                cell.remove(u'.');
                if (numberMode == 2)
                    cell.replace(u',', u'.');
            }
            line += cell;
            if (c != columns - 1)
                line += u'\t';
        }
        lines.append(line);
    }
    // The clipboard text is taken from the memo, so a grid copy also replaces the scratch text.
    SetMemoLines(LongDescriptionForm()->Memo1, lines);
    QApplication::clipboard()->setText(LongDescriptionForm()->Memo1->toPlainText());
    ShowInfo(QStringLiteral("Tabella copiata negli appunti di Windows"));
}

}  // namespace zel
