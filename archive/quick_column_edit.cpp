/*
 * Changes the cells of one grid column by one of nine operations chosen in a dialog.
 * QuickEditGridColumn drives it: ShowQuickEditDialog fills the form, runs it and turns its widgets
 * into the global QuickEdit, which ApplyQuickEditToColumn then reads row by row.
 * QuickEdit.columnTitle must be set before the form is filled, while the rounding code carries
 * over from one use to the next. A second global keeps the last inputs of the from-to and
 * arithmetic choices. Row 0 of the grid holds the column title, so edits start at row 1.
 */
#include "archive/quick_column_edit.h"

#include "core/grid_helpers.h"
#include "core/format_code_chooser.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace zel {

// There is a single choice for the whole program: each confirmed dialog overwrites it, so it must
// be applied before another dialog is shown.
QuickEditState QuickEdit;
// Filled when the dialog closes, also after a cancel, and put back into the widgets at the next
// opening.
QuickEditInputs RememberedQuickEditInputs;

namespace {

// Both globals outlive the dialog, so a reset of the program's state has to put them back to their
// initial values as well.
StateResetRegistration resetQuickEdit([] {
    QuickEdit = QuickEditState{};
    RememberedQuickEditInputs = QuickEditInputs{};
});

// A text column is offered from-to but no arithmetic, a number column both. The form also handles
// modes of 3 and above, which offer arithmetic without from-to.
constexpr int kTextColumnMode = 1;
constexpr int kNumberColumnMode = 2;
// A column beyond this index is edited as numbers even when the caller lists it among the text
// columns.
constexpr int kLargestTextColumn = 255;
constexpr int kSpinLimit = 999999;

// Only the lower limit differs between the spin boxes: negative starts, steps and row numbers can
// be typed, a negative minimum length cannot.
QSpinBox* NewSpin(QWidget* parent, int minimum)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, kSpinLimit);
    spin->setValue(1);
    return spin;
}

// Operation 9: a part of a text by characters or by words cut at the separator.
QString TakePartOfText(const QString& cell, int kind, int n, const QString& separator)
{
    // The kind is the index of the chosen item in ComboBox2, so these cases and the order of its
    // items must change together.
    switch (kind) {
    case 0:
        // QString::left returns the whole text for a negative count, so counts of 0 and below are
        // caught first and give an empty text.
        return n <= 0 ? QString() : cell.left(n);
    case 1:
        // Characters are counted from 1 for the user and from 0 by mid: N 3 of "ABCDE" gives
        // "CDE". An N of 0 or less gives the whole text.
        return cell.mid(std::max(n, 1) - 1);
    case 2: {
        QString rest = cell;
        QString result;
        // Each call takes one word off the front of rest. With a space as separator, N 2 of "A B
        // C" gives "A B".
        for (int i = 1; i <= n; ++i) {
            const QString word = TakeFieldBefore(rest, separator);
            // Once the text has run out, the empty words add no separator, so N 5 of "A B" is
            // still "A B" without trailing spaces.
            if (result.isEmpty() || (word.isEmpty() && rest.isEmpty()))
                result += word;
            else
                result += separator + word;
        }
        return result;
    }
    case 3:
    case 4: {
        QString rest = cell;
        // The first N - 1 words are dropped. For "A B C" and N 2, kind 3 then gives "B" and kind 4
        // gives "B C"; an N of 1 or less drops nothing.
        for (int i = 1; i < n; ++i)
            TakeFieldBefore(rest, separator);
        return kind == 3 ? TakeFieldBefore(rest, separator) : rest;
    }
    default:
        // A combo box without a choice has index -1 and ends here, leaving the cell as it is.
        return cell;
    }
}

}  // namespace

// The widgets are created with a parent, so Qt deletes them along with the form. No operation is
// chosen yet: SetupQuickEditDialog does that and must run before the form is shown.
TFormModCol::TFormModCol(int columnMode, QWidget* parent) : QDialog(parent), columnMode_(columnMode)
{
    setObjectName(QStringLiteral("FormModCol"));
    setWindowTitle(QStringLiteral("Modifica rapida dei dati"));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Modifica della colonna ..."), this);
    layout->addWidget(GroupBox1);
    auto* grid = new QGridLayout(GroupBox1);
    int row = 0;

    RadioButton1 = new QRadioButton(QStringLiteral("Modifica da .. a"), GroupBox1);
    Label3 = new QLabel(QStringLiteral("da"), GroupBox1);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setToolTip(QStringLiteral("Valore precedente"));
    Label4 = new QLabel(QStringLiteral("a   (nuovo valore)"), GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setToolTip(QStringLiteral("Inserire qui il nuovo valore"));
    CheckBox2 = new QCheckBox(QStringLiteral("qualsiasi"), GroupBox1);
    grid->addWidget(RadioButton1, row, 0);
    grid->addWidget(Label3, row, 1);
    grid->addWidget(Edit1, row, 2);
    grid->addWidget(Label4, row, 3);
    grid->addWidget(Edit2, row, 4);
    grid->addWidget(CheckBox2, row, 5);
    ++row;

    RadioButton2 = new QRadioButton(QStringLiteral("Modifica"), GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    // CollectQuickEditChoice recognises the operation by the first character of the item, so a new
    // wording must keep it. The position counts too, because the index is remembered between uses.
    ComboBox1->addItems({QStringLiteral("% applicando la percentuale del"), QStringLiteral("/  dividendo per il numero"),
                         QStringLiteral("*  moltiplicando per il numero"), QStringLiteral("+ addizionando il numero"),
                         QStringLiteral("-  sottraendo il numero")});
    Edit3 = new QLineEdit(GroupBox1);
    grid->addWidget(RadioButton2, row, 0);
    grid->addWidget(ComboBox1, row, 1, 1, 3);
    grid->addWidget(Edit3, row, 4);
    ++row;

    RadioButton3 = new QRadioButton(QStringLiteral("Sostituisci ..."), GroupBox1);
    Edit4 = new QLineEdit(GroupBox1);
    Edit4->setToolTip(QStringLiteral("Valore da sostituire"));
    Label5 = new QLabel(QStringLiteral("con "), GroupBox1);
    Edit5 = new QLineEdit(GroupBox1);
    grid->addWidget(RadioButton3, row, 0);
    grid->addWidget(Edit4, row, 2);
    grid->addWidget(Label5, row, 3);
    grid->addWidget(Edit5, row, 4);
    ++row;

    RadioButton4 = new QRadioButton(QStringLiteral("Aggiungi un prefisso ..."), GroupBox1);
    Edit6 = new QLineEdit(GroupBox1);
    Edit6->setToolTip(QStringLiteral("Inserire qui il prefisso da aggiungere"));
    grid->addWidget(RadioButton4, row, 0);
    grid->addWidget(Edit6, row, 2);
    ++row;

    RadioButton5 = new QRadioButton(QStringLiteral("Aggiungi un suffisso ..."), GroupBox1);
    Edit7 = new QLineEdit(GroupBox1);
    Edit7->setToolTip(QStringLiteral("Inserire qui il suffisso da aggiungere"));
    grid->addWidget(RadioButton5, row, 0);
    grid->addWidget(Edit7, row, 2);
    ++row;

    RadioButton6 = new QRadioButton(QStringLiteral("Progressivo"), GroupBox1);
    Label6 = new QLabel(QStringLiteral("N. iniziale"), GroupBox1);
    // Start and increment accept negative numbers, so the numbering can also count downwards.
    SpinEdit3 = NewSpin(GroupBox1, -kSpinLimit);
    Label7 = new QLabel(QStringLiteral("Incremento"), GroupBox1);
    SpinEdit4 = NewSpin(GroupBox1, -kSpinLimit);
    Label8 = new QLabel(QStringLiteral("Lunghezza min."), GroupBox1);
    SpinEdit5 = NewSpin(GroupBox1, 0);
    CheckBox3 = new QCheckBox(QStringLiteral("Sostituisci"), GroupBox1);
    Edit8 = new QLineEdit(GroupBox1);
    Edit8->setToolTip(QStringLiteral("Separatore"));
    CheckBox4 = new QCheckBox(QStringLiteral("Prefisso"), GroupBox1);
    grid->addWidget(RadioButton6, row, 0);
    // Nine widgets share this line, more than the grid has columns, so they get a layout of their
    // own across columns 1 to 5.
    auto* progressive = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, SpinEdit3, Label7, SpinEdit4, Label8, SpinEdit5,
                                                      CheckBox3, Edit8, CheckBox4})
        progressive->addWidget(w);
    grid->addLayout(progressive, row, 1, 1, 5);
    ++row;

    RadioButton7 = new QRadioButton(QStringLiteral("Arrotondare a ..."), GroupBox1);
    // Read-only because it merely describes QuickEdit.roundingCode; the code is changed with the
    // button beside it.
    Edit9 = new QLineEdit(GroupBox1);
    Edit9->setReadOnly(true);
    SpeedButton2 = new QToolButton(GroupBox1);
    SpeedButton2->setText(QStringLiteral("..."));
    grid->addWidget(RadioButton7, row, 0);
    grid->addWidget(Edit9, row, 1, 1, 3);
    grid->addWidget(SpeedButton2, row, 4);
    ++row;

    RadioButton8 = new QRadioButton(QStringLiteral("Assegna il valore  ..."), GroupBox1);
    Edit10 = new QLineEdit(GroupBox1);
    grid->addWidget(RadioButton8, row, 0);
    grid->addWidget(Edit10, row, 2);
    ++row;

    RadioButton9 = new QRadioButton(QStringLiteral("Prendere ..."), GroupBox1);
    // The inputs of this operation sit in one panel, so they are shown and hidden together. Its
    // radio button stays outside, in the group box with the others.
    Panel1 = new QWidget(GroupBox1);
    auto* part = new QHBoxLayout(Panel1);
    ComboBox2 = new QComboBox(Panel1);
    // The order gives the kinds 0 to 4 of TakePartOfText. The items from index 2 on work with
    // words and are the ones that need the separator.
    ComboBox2->addItems({QStringLiteral("i primi N. caratteri"), QStringLiteral("dal carattere N in poi"),
                         QStringLiteral("le prime N. parole"), QStringLiteral("solo la parola N"),
                         QStringLiteral("dalla parola N in poi")});
    SpinEdit6 = NewSpin(Panel1, -kSpinLimit);
    SpinEdit6->setPrefix(QStringLiteral(" N. "));
    Label9 = new QLabel(QStringLiteral("separatore"), Panel1);
    Edit11 = new QLineEdit(Panel1);
    Edit11->setToolTip(QStringLiteral("Separatore"));
    part->addWidget(ComboBox2);
    part->addWidget(SpinEdit6);
    part->addWidget(Label9);
    part->addWidget(Edit11);
    grid->addWidget(RadioButton9, row, 0);
    grid->addWidget(Panel1, row, 1, 1, 5);

    auto* rows = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Tutte le righe"), this);
    SpinEdit1 = NewSpin(this, -kSpinLimit);
    SpinEdit1->setPrefix(QStringLiteral("da riga "));
    SpinEdit2 = NewSpin(this, -kSpinLimit);
    SpinEdit2->setPrefix(QStringLiteral("a riga "));
    rows->addWidget(CheckBox1);
    rows->addWidget(SpinEdit1);
    rows->addWidget(SpinEdit2);
    rows->addStretch();
    layout->addLayout(rows);

    JvGradient1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(JvGradient1);
    BitBtn1n = new QPushButton(QStringLiteral("OK"), JvGradient1);
    BitBtn2n = new QPushButton(QStringLiteral("Annulla"), JvGradient1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1n);
    buttons->addWidget(BitBtn2n);
    layout->addWidget(JvGradient1);

    CheckBox1->setChecked(true);
    // The nine buttons exclude each other because they have the same parent; one moved into
    // another container would no longer be unchecked by the rest. They share a handler, since
    // visibility is worked out anew from the state of the widgets.
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6,
                                 RadioButton7, RadioButton8, RadioButton9})
        connect(button, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    // The clicked and activated signals come from user actions only, not from setChecked or
    // setCurrentIndex. Code that sets these widgets must therefore call UpdateQuickEditControls
    // itself.
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { RadioButton1Click(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { RadioButton1Click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Edit9Click(); });
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2n, &QPushButton::clicked, this, [this] { BitBtn2nClick(); });
    UpdateQuickEditControls();
}

// Works out the visibility from the column mode and the current state of the widgets, keeping no
// state of its own, so it can be called at any time and in any order. Hidden inputs keep their
// values.
void TFormModCol::UpdateQuickEditControls()
{
    RadioButton1->setVisible(columnMode_ < 3);
    RadioButton2->setVisible(columnMode_ > 1);
    const bool fromTo = RadioButton1->isChecked();
    // With "qualsiasi" every cell is replaced whatever it holds, so there is no previous value to
    // ask for.
    Edit1->setVisible(fromTo && !CheckBox2->isChecked());
    Label3->setVisible(fromTo && !CheckBox2->isChecked());
    Edit2->setVisible(fromTo);
    Label4->setVisible(fromTo);
    CheckBox2->setVisible(fromTo);
    // The mode is tested as well as the button, so the inputs cannot appear in a text column,
    // where the button itself is hidden.
    const bool arithmetic = RadioButton2->isChecked() && columnMode_ > 1;
    ComboBox1->setVisible(arithmetic);
    Edit3->setVisible(arithmetic);
    const bool replace = RadioButton3->isChecked();
    Edit4->setVisible(replace);
    Label5->setVisible(replace);
    Edit5->setVisible(replace);
    Edit6->setVisible(RadioButton4->isChecked());
    Edit7->setVisible(RadioButton5->isChecked());
    const bool progressive = RadioButton6->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, SpinEdit3, Label7, SpinEdit4, Label8, SpinEdit5, CheckBox3})
        w->setVisible(progressive);
    // Separator and side matter only when the number is joined to the cell's text; when it
    // replaces the text they have no effect.
    Edit8->setVisible(progressive && !CheckBox3->isChecked());
    CheckBox4->setVisible(progressive && !CheckBox3->isChecked());
    Edit9->setVisible(RadioButton7->isChecked());
    SpeedButton2->setVisible(RadioButton7->isChecked());
    Edit10->setVisible(RadioButton8->isChecked());
    Panel1->setVisible(RadioButton9->isChecked());
    const bool words = ComboBox2->currentIndex() >= 2;
    // These two sit inside Panel1, so they appear only when the panel is visible too.
    Label9->setVisible(words);
    Edit11->setVisible(words);
    // The two row limits are read only when not all rows are edited.
    SpinEdit1->setVisible(!CheckBox1->isChecked());
    SpinEdit2->setVisible(!CheckBox1->isChecked());
}

void TFormModCol::FormShow()
{
    ApplyWindowColours(this, JvGradient1);
    // The items of the combo boxes are left as they are; the arithmetic one is read back by its
    // first character.
    if (IsTranslationActive()) {
        setWindowTitle(TranslateText(windowTitle()));
        for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5,
                                     RadioButton6, RadioButton7, RadioButton8, RadioButton9})
            TranslateRadioButton(button);
        for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
            TranslateCheckBox(box);
        for (QLabel* label : {Label3, Label4, Label5, Label6, Label7, Label8, Label9})
            TranslateLabel(label);
        TranslateBitBtn(BitBtn1n);
        TranslateBitBtn(BitBtn2n);
    }
}

void TFormModCol::BitBtn1Click()
{
    // Only OK sets this, so closing the window in another way counts as a cancel.
    // ShowQuickEditDialog tests it and not the dialog's result code.
    confirmed_ = true;
    accept();
}

void TFormModCol::BitBtn2nClick()
{
    reject();
}

void TFormModCol::RadioButton1Click()
{
    UpdateQuickEditControls();
}

void TFormModCol::CheckBox1Click()
{
    UpdateQuickEditControls();
}

void TFormModCol::CheckBox2Click()
{
    // The same condition as in UpdateQuickEditControls, applied only to the two widgets that
    // depend on this box; the two places must stay in step.
    const bool shown = RadioButton1->isChecked() && !CheckBox2->isChecked();
    Edit1->setVisible(shown);
    Label3->setVisible(shown);
}

void TFormModCol::Edit9Click()
{
    // The code goes straight into QuickEdit and not through CollectQuickEditChoice, so it stays
    // changed even when the form is then cancelled.
    QuickEdit.roundingCode =
        ShowNumberFormatDialog(QStringLiteral("Arrotondamento dati colonna -> ") + QuickEdit.columnTitle,
                               QuickEdit.roundingCode);
    Edit9->setText(DescribeNumberFormatType(QuickEdit.roundingCode));
}

void TFormModCol::showEvent(QShowEvent* event)
{
    // The base class handles the event first; colours and translations are then applied to the
    // finished form.
    QDialog::showEvent(event);
    FormShow();
}

// Expects QuickEdit.columnTitle to be set already, as the group title is built from it. The last
// row proposed is the last one the caller allows.
void SetupQuickEditDialog(TFormModCol& form, const QString& cellText, int lastRow)
{
    form.GroupBox1->setTitle(QStringLiteral("Modifica della colonna -> ") + QuickEdit.columnTitle + QLatin1Char(' '));
    // The current cell's text is proposed both as the value to change from and as the text to
    // replace.
    form.Edit1->setText(cellText);
    form.Edit4->setText(cellText);
    // The two tests exclude each other, so one operation is always chosen: from-to for mode 1,
    // arithmetic for mode 2 and above.
    if (form.columnMode() < 2)
        form.RadioButton1->setChecked(true);
    if (form.columnMode() > 1)
        form.RadioButton2->setChecked(true);
    // These four inputs return as they were last left; the numbering, the part of text and the row
    // limits start afresh.
    form.CheckBox2->setChecked(RememberedQuickEditInputs.any);
    form.ComboBox1->setCurrentIndex(RememberedQuickEditInputs.arithmeticIndex);
    form.Edit2->setText(RememberedQuickEditInputs.toText);
    form.Edit3->setText(RememberedQuickEditInputs.operandText);
    form.Edit9->setText(DescribeNumberFormatType(QuickEdit.roundingCode));
    form.CheckBox1->setChecked(true);
    for (QSpinBox* spin : {form.SpinEdit3, form.SpinEdit4, form.SpinEdit5, form.SpinEdit6})
        spin->setValue(1);
    form.ComboBox2->setCurrentIndex(0);
    form.SpinEdit1->setValue(1);
    form.SpinEdit2->setValue(lastRow);
    // Needed because setting the widgets from code does not emit the signals that refresh the
    // visibility.
    form.UpdateQuickEditControls();
}

// Turns the widgets into QuickEdit and returns whether the edit may go on. On false the fields are
// already overwritten, so the caller must not apply them.
bool CollectQuickEditChoice(TFormModCol& form)
{
    bool confirmed = true;
    // The position in the array plus 1 is the operation number. The gap in eighth place is
    // RadioButton8, whose operation is already set as the default when no other button is checked.
    const QRadioButton* const buttons[] = {form.RadioButton1, form.RadioButton2, form.RadioButton3,
                                           form.RadioButton4, form.RadioButton5, form.RadioButton6,
                                           form.RadioButton7, nullptr,           form.RadioButton9};
    QuickEdit.operation = QuickEditAssign;
    for (int i = 0; i < 9; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            QuickEdit.operation = i + 1;
    }
    // The fields go back to neutral values so that nothing from an earlier edit remains. The part
    // kind and count are not reset because their operation always writes them, and the rounding
    // code is meant to carry over.
    QuickEdit.arithmetic = QuickEditPercentage;
    QuickEdit.allRows = form.CheckBox1->isChecked();
    QuickEdit.any = false;
    QuickEdit.fromText.clear();
    QuickEdit.toText.clear();
    QuickEdit.operand = 1;
    QuickEdit.start = 1;
    QuickEdit.increment = 1;
    QuickEdit.minimumLength = 1;
    QuickEdit.replace = false;
    QuickEdit.prefix = false;

    switch (QuickEdit.operation) {
    case QuickEditFromTo:
        QuickEdit.fromText = form.Edit1->text();
        QuickEdit.toText = form.Edit2->text();
        QuickEdit.any = form.CheckBox2->isChecked();
        break;
    case QuickEditReplace:
        QuickEdit.fromText = form.Edit4->text();
        QuickEdit.toText = form.Edit5->text();
        break;
    case QuickEditPrefix:
        QuickEdit.toText = form.Edit6->text();
        break;
    case QuickEditSuffix:
        QuickEdit.toText = form.Edit7->text();
        break;
    case QuickEditAssign:
        QuickEdit.toText = form.Edit10->text();
        break;
    case QuickEditProgressive:
        QuickEdit.start = form.SpinEdit3->value();
        QuickEdit.increment = form.SpinEdit4->value();
        QuickEdit.minimumLength = form.SpinEdit5->value();
        QuickEdit.replace = form.CheckBox3->isChecked();
        QuickEdit.prefix = form.CheckBox4->isChecked();
        // For the numbering, fromText carries the separator between the number and the cell's
        // text.
        QuickEdit.fromText = form.Edit8->text();
        break;
    case QuickEditTakePart:
        QuickEdit.partKind = form.ComboBox2->currentIndex();
        // Here fromText is the word separator. An empty input means a space, so words are split in
        // the ordinary way without typing anything.
        QuickEdit.fromText = form.Edit11->text().isEmpty() ? QStringLiteral(" ") : form.Edit11->text();
        QuickEdit.partCount = form.SpinEdit6->value();
        break;
    default:
        break;
    }

    if (QuickEdit.operation == QuickEditArithmetic) {
        bool error = false;
        QuickEdit.operand = ParseNumberFlag(form.Edit3->text(), 30, error);
        if (error) {
            ShowError(QStringLiteral("Valore % errato"));
            confirmed = false;
        }
        const QString choice = form.ComboBox1->currentText();
        // An empty choice becomes "?", which matches no operation and ends in the error of the
        // last branch.
        const QChar kind = choice.isEmpty() ? QLatin1Char('?') : choice.at(0);
        if (kind == u'%') {
            QuickEdit.arithmetic = QuickEditPercentage;
            // The percentage becomes a factor, which lets it share the multiplication of
            // ApplyQuickEditToColumn: 20 becomes 1.2 and turns 100 into 120, while -10 becomes 0.9
            // and gives 90.
            QuickEdit.operand = QuickEdit.operand / 100 + 1;
        } else if (kind == u'*') {
            QuickEdit.arithmetic = QuickEditMultiplication;
            // A zero multiplier would turn every number in the chosen rows into 0, so the user has
            // to confirm it.
            if (IsZero(QuickEdit.operand))
                confirmed = AskYesNo(QStringLiteral("Attenzione: moltiplicatore uguale a zero. Confermi variazione prezzi"));
        } else if (kind == u'+') {
            QuickEdit.arithmetic = QuickEditAddition;
        } else if (kind == u'-') {
            QuickEdit.arithmetic = QuickEditSubtraction;
        } else if (kind == u'/') {
            QuickEdit.arithmetic = QuickEditDivision;
            // A zero divisor is refused outright, before any cell is touched.
            if (IsZero(QuickEdit.operand)) {
                ShowError(QStringLiteral("Divisione per zero"));
                confirmed = false;
            }
        } else {
            ShowError(QStringLiteral("Operazione non valida"));
            confirmed = false;
        }
    }
    // Stored even when all rows are chosen; allRows decides whether they are used.
    QuickEdit.fromRow = form.SpinEdit1->value();
    QuickEdit.toRow = form.SpinEdit2->value();
    return confirmed;
}

bool ShowQuickEditDialog(const QString& columnTitle, const QString& cellText, int columnMode, int lastRow)
{
    // Must come before the form is filled, since both the group title and the title of the
    // rounding dialog read it.
    QuickEdit.columnTitle = columnTitle;
    TFormModCol form(columnMode);
    SetupQuickEditDialog(form, cellText, lastRow);
    ShowFormModal(form);
    // The inputs are remembered before the test for OK, so what was typed is proposed again even
    // after a cancel.
    RememberedQuickEditInputs.any = form.CheckBox2->isChecked();
    RememberedQuickEditInputs.arithmeticIndex = form.ComboBox1->currentIndex();
    RememberedQuickEditInputs.toText = form.Edit2->text();
    RememberedQuickEditInputs.operandText = form.Edit3->text();
    if (!form.confirmed())
        return false;
    // False means the same to the caller as a cancel: the grid is not changed.
    return CollectQuickEditChoice(form);
}

// Applies QuickEdit to the rows first to last, both included. False comes only from unreadable
// from-to values, before any cell has changed. Trouble with the number in a single cell does not
// stop the loop; it is left in numericError for the caller to report.
bool ApplyQuickEditToColumn(QTableWidget* grid, int column, int first, int last, bool textColumn, int columnCode,
                            bool& numericError)
{
    double from = 0;
    double to = 0;
    QString fromText;
    if (QuickEdit.operation == QuickEditFromTo) {
        if (textColumn) {
            // The control characters are trimmed on both sides of the comparison, while the new
            // text is stored exactly as typed.
            fromText = TrimControlChars(QuickEdit.fromText);
        } else {
            bool bad = false;
            // With "qualsiasi" the previous value is hidden and unused, so it is not parsed and
            // cannot block the edit.
            if (!QuickEdit.any)
                from = ParseNumberFlag(QuickEdit.fromText, columnCode, bad);
            to = ParseNumberFlag(QuickEdit.toText, columnCode, bad);
            if (bad) {
                ShowError(QStringLiteral("Valori da..a errati"));
                return false;
            }
        }
    }
    for (int r = first; r <= last; ++r) {
        const QString cell = GridCellText(grid, r, column);
        QString result = cell;
        switch (QuickEdit.operation) {
        case QuickEditFromTo:
            // Text cells are compared as trimmed texts. Number cells are compared by value, both
            // sides parsed with the same code, so two spellings of one number match.
            if (textColumn) {
                if (QuickEdit.any || TrimControlChars(cell) == fromText)
                    result = QuickEdit.toText;
            } else if (QuickEdit.any || ParseNumberFlag(cell, columnCode, numericError) == from) {
                // A copy is passed, so the new value stays the same for the following rows
                // whatever the call does with its argument.
                double value = to;
                result = RoundAndFormatNumber(value, columnCode, true);
            }
            break;
        case QuickEditArithmetic:
            // Blank cells stay blank; otherwise adding 5 would fill the empty rows of the column
            // with numbers.
            if (!TrimControlChars(cell).isEmpty()) {
                const double x = ParseNumberFlag(cell, columnCode, numericError);
                // Starting from x means that an unknown operation keeps the number, though it is
                // still rounded and formatted.
                double y = x;
                switch (QuickEdit.arithmetic) {
                case QuickEditPercentage:
                case QuickEditMultiplication:
                    // A percentage arrives here already as a factor, so it is calculated like a
                    // multiplication.
                    y = x * QuickEdit.operand;
                    break;
                case QuickEditDivision:
                    y = DivideOrZero(x, QuickEdit.operand);
                    break;
                case QuickEditAddition:
                    y = x + QuickEdit.operand;
                    break;
                case QuickEditSubtraction:
                    y = x - QuickEdit.operand;
                    break;
                default:
                    break;
                }
                result = RoundAndFormatNumber(y, columnCode, true);
            }
            break;
        case QuickEditReplace:
            // Replaces matching pieces inside the cell, while from-to needs the whole cell to
            // match.
            result = ReplaceAllText(cell, QuickEdit.fromText, QuickEdit.toText);
            break;
        case QuickEditPrefix:
            // Empty cells receive the prefix too, and likewise the suffix in the next case.
            result = QuickEdit.toText + cell;
            break;
        case QuickEditSuffix:
            result = cell + QuickEdit.toText;
            break;
        case QuickEditAssign:
            result = QuickEdit.toText;
            break;
        case QuickEditProgressive: {
            // The numbering counts from the first edited row, not from the top of the grid: with
            // start 10 and increment 5, rows 5, 6 and 7 get 10, 15 and 20. It is widened to 64
            // bits because row and increment can each be near a million, and their product would
            // overflow an int.
            const qint64 value = static_cast<qint64>(r - first) * QuickEdit.increment + QuickEdit.start;
            QString n = QString::number(value);
            // Only shorter numbers are padded, so none is ever cut: with a minimum of 3, 7 becomes
            // "007" and 1234 stays whole.
            if (n.size() < QuickEdit.minimumLength) {
                // The sign goes before the zeros: -3 in three characters is "-03".
                const QString sign = value < 0 ? QStringLiteral("-") : QString();
                n = sign + PadLeftZerosCut(n.mid(sign.size()), QuickEdit.minimumLength - int(sign.size()));
            }
            // For the cell "ABC", the separator "-" and the number 007, the results are "007" when
            // replacing, "007-ABC" as a prefix and "ABC-007" otherwise.
            if (QuickEdit.replace)
                result = n;
            else if (QuickEdit.prefix)
                result = n + QuickEdit.fromText + cell;
            else
                result = cell + QuickEdit.fromText + n;
            break;
        }
        case QuickEditRound:
            // The cell is both read and written with the code chosen in the dialog, not with the
            // column's own code.
            result = FormatNumber(QuickEdit.roundingCode, true,
                                  ParseNumberFlag(cell, QuickEdit.roundingCode, numericError));
            break;
        case QuickEditTakePart:
            result = TakePartOfText(cell, QuickEdit.partKind, QuickEdit.partCount, QuickEdit.fromText);
            break;
        default:
            break;
        }
        // Cells the operation leaves as they were are not written back to the grid.
        if (result != cell)
            SetGridCellText(grid, r, column, result);
    }
    return true;
}

// Edits the current column and returns false when there is none or the dialog is not confirmed.
// True means that the choice was confirmed, not that a cell has changed.
bool QuickEditGridColumn(QTableWidget* grid, int columnCode, int lastRow, const QSet<int>& textColumns)
{
    if (!grid || grid->currentColumn() < 0)
        return false;
    const int column = grid->currentColumn();
    // Without a current row the index is -1, and the title row then supplies the proposed text.
    const int row = std::max(grid->currentRow(), 0);
    const bool textColumn = column <= kLargestTextColumn && textColumns.contains(column);
    if (!ShowQuickEditDialog(GridCellText(grid, 0, column), GridCellText(grid, row, column),
                             textColumn ? kTextColumnMode : kNumberColumnMode, lastRow))
        return false;
    int first = 1;
    int last = lastRow;
    if (!QuickEdit.allRows) {
        // Row 0 is the title and must not be edited, so a start of 0 or less becomes 1. With a
        // last row of 30, the limits 0 and 50 become 1 and 30.
        first = QuickEdit.fromRow <= 0 ? 1 : QuickEdit.fromRow;
        last = std::min(QuickEdit.toRow, lastRow);
    }
    bool numericError = false;
    // Reversed limits or a grid without data rows change nothing. When the from-to values could
    // not be read, their error has already been shown, so no second report follows.
    if (first <= last && ApplyQuickEditToColumn(grid, column, first, last, textColumn, columnCode, numericError))
        ReportNumericError(numericError, QStringLiteral("Modifica rapida dei Dati"));
    return true;
}

bool QuickEditJvGridColumn(QTableWidget* grid, int columnCode, int lastRow, const QSet<int>& textColumns)
{
    // Both entry points behave alike, so a change to the edit belongs in QuickEditGridColumn.
    return QuickEditGridColumn(grid, columnCode, lastRow, textColumns);
}

}  // namespace zel
