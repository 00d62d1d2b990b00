/*
 * Builds the calculator dialog, evaluates the typed expression and keeps a roll of past
 * calculations in a text file. ShowCalculator runs the whole cycle: it loads settings and roll
 * into a form, shows it modally, then saves both and hands back either the result or the text it
 * was given. Inside the form, evaluate() sets the last value and error code, and the memory,
 * decimals and return handlers work from these. The numeric value is kept apart from its displayed
 * text, so a change of format needs no new evaluation.
 */
#include "core/calculator.h"

#include "core/date_interest_calculators.h"
#include "core/expression_evaluator.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/window_colours.h"
#include "core/windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

namespace {

CalculatorSettings calculatorSettings;

}  // namespace

// These references point into calculatorSettings for the life of the program. The reset below must
// assign into that same object, not replace it, or they would no longer show the current settings.
bool& CalculatorScientificKeys = calculatorSettings.CalculatorScientificKeys;
int& CalculatorDecimalsChoice = calculatorSettings.CalculatorDecimalsChoice;

namespace {
StateResetRegistration g_calculatorReset([] {
    calculatorSettings = CalculatorSettings();
});

const QStringList kDecimalsItems = {QStringLiteral(" nessuna"), QStringLiteral(" 1 cifra"), QStringLiteral(" 2 cifre"),
                                    QStringLiteral(" 3 cifre"), QStringLiteral(" 4 cifre"), QStringLiteral(" 6 cifre"),
                                    QStringLiteral(" 8 cifre")};
// Parallel to kDecimalsItems: the item at an index is formatted with the code at the same index,
// so both lists must change together. The start setting 2 selects " 2 cifre" and code 10. The
// index is also what the settings store, so a new order would change the meaning of saved choices.
constexpr int kDecimalsCodes[] = {1, 21, 10, 13, 16, 25, 29};

// The first word of an item is the function name that putFunctionClick() inserts; the rest is
// explanation for the user. An item must therefore begin with a name, followed by a space.
const QStringList kFunctionItems = {
    QStringLiteral("ARR    valore arrotondato all'intero più vicino"),
    QStringLiteral("ARS    valore arrotondato all'intero successivo"),
    QStringLiteral("DCM    restituisce solo i decimali"),
    QStringLiteral("POS    restituisce il valore positivo o zero"),
    QStringLiteral("TRN    restituisce solo il valore intero eliminando i decimali"),
    QStringLiteral("UZ     restituisce 1 se il valore è positivo, 0 altrimenti"),
    QStringLiteral("SIN    seno in radianti"),
    QStringLiteral("COS    coseno in radianti"),
    QStringLiteral("SSIN   seno in gradi sessagesimali"),
    QStringLiteral("SCOS   coseno in gradi sessagesimali"),
    QStringLiteral("ARCTAN arcotangente in radianti"),
    QStringLiteral("ABS    valore assoluto"),
    QStringLiteral("SQR    elevazione al quadrato"),
    QStringLiteral("SQRT   radice quadrata"),
    QStringLiteral("LOG    logaritmo in base dieci"),
    QStringLiteral("LN     logaritmo neperiano"),
    QStringLiteral("EXP    esponenziale"),
    QStringLiteral("FATT   fattoriale"),
};

// Returns no lines when the file is missing or cannot be opened, which ShowCalculator treats as a
// fresh roll.
QStringList readRoll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = DecodeWindows1252(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line end after the last line makes split() yield one extra empty string: "a\r\nb\r\n"
    // gives "a", "b" and "". Dropping it stops the roll from growing by a blank line at each load
    // and save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeRoll(const QString& path, const QStringList& lines)
{
    // An unwritable roll is lost: the calculator has nothing better to offer.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The last line gets a line end too, which is what readRoll() expects when it drops the final
    // empty piece.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += EncodeWindows1252(line) + "\r\n";
    file.write(bytes);
}

QStringList rollLines(const QPlainTextEdit* roll)
{
    const QString text = roll->toPlainText();
    // Splitting an empty text would give one empty line, and a cleared roll would be saved as a
    // blank line instead of an empty file.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
}  // namespace

QString CalculatorRollFileName()
{
    return JoinTempFolder(QStringLiteral("RotoloCalcolatrice.txt"));
}

// Creates the widgets as children of the form, so Qt deletes them with it and the stored pointers
// need no clean-up. The function list, saved settings and roll are filled in by ShowCalculator,
// not here.
CalculatorForm::CalculatorForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormCalc"));
    setWindowTitle(QStringLiteral("Calcolatrice"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("Calcolo da effettuare (inserire espressione)"), this));
    expression_ = new QComboBox(this);
    expression_->setEditable(true);
    // Qt adds nothing to the list on Enter; calculateClick() does it, so that calculations started
    // from the buttons are remembered too and repeats are left out.
    expression_->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(expression_);
    connect(expression_->lineEdit(), &QLineEdit::returnPressed, this, [this] { calculateClick(); });

    auto* resultRow = new QHBoxLayout;
    resultRow->addWidget(new QLabel(QStringLiteral("Risultato"), this));
    result_ = new QLineEdit(this);
    result_->setReadOnly(true);
    resultRow->addWidget(result_, 1);
    auto* copy = new QPushButton(QStringLiteral("Copia"), this);
    connect(copy, &QPushButton::clicked, this, [this] { copyResultClick(); });
    resultRow->addWidget(copy);
    decimals_ = new QCheckBox(QStringLiteral("decimali "), this);
    decimalsList_ = new QComboBox(this);
    decimalsList_->addItems(kDecimalsItems);
    scientific_ = new QCheckBox(QStringLiteral("scientifica"), this);
    resultRow->addWidget(decimals_);
    resultRow->addWidget(decimalsList_);
    resultRow->addWidget(scientific_);
    layout->addLayout(resultRow);
    connect(decimals_, &QCheckBox::toggled, this, [this] { decimalsChanged(); });
    connect(decimalsList_, &QComboBox::currentIndexChanged, this, [this] { decimalsChanged(); });
    connect(scientific_, &QCheckBox::toggled, this, [this] { scientificChanged(); });

    auto* memoryRow = new QHBoxLayout;
    // Returns the button so that those enabled, disabled or hidden later can be kept in members.
    auto addButton = [this](QBoxLayout* row, const QString& text, auto handler) {
        auto* button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, handler);
        row->addWidget(button);
        return button;
    };
    addButton(memoryRow, QStringLiteral("Ris."), [this] { resultIntoExpressionClick(); });
    addButton(memoryRow, QStringLiteral("M+"), [this] { memoryPlusClick(); });
    addButton(memoryRow, QStringLiteral("M-"), [this] { memoryMinusClick(); });
    memoryClear_ = addButton(memoryRow, QStringLiteral("Mc"), [this] { memoryClearClick(); });
    memoryRecall_ = addButton(memoryRow, QStringLiteral("Rm"), [this] { memoryRecallClick(); });
    addButton(memoryRow, QStringLiteral("C"), [this] { clearExpressionClick(); });
    layout->addLayout(memoryRow);

    auto* keys = new QHBoxLayout;
    auto* basic = new QGridLayout;
    const QStringList basicKeys = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("/"),
                                   QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("*"),
                                   QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-"),
                                   QStringLiteral("0"), QStringLiteral(","), QStringLiteral("%"), QStringLiteral("+")};
    // Four keys to a row in list order: "5" has index 5 and lands in row 1, column 1, counting
    // from zero.
    for (int i = 0; i < basicKeys.size(); ++i) {
        auto* key = new QPushButton(basicKeys[i], this);
        const QString text = basicKeys[i];
        connect(key, &QPushButton::clicked, this, [this, text] { keyClick(text); });
        basic->addWidget(key, i / 4, i % 4);
    }
    keys->addLayout(basic);

    scientificKeys_ = new QWidget(this);
    auto* scientificGrid = new QGridLayout(scientificKeys_);
    const QStringList plainKeys = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("["), QStringLiteral("]"),
                                   QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("^"), QStringLiteral("PI")};
    // Runs on through both key loops, so the function keys follow the plain ones. The 8 plain keys
    // fill rows 0 and 1, the 12 function keys rows 2 to 4.
    int cell = 0;
    for (const QString& text : plainKeys) {
        auto* key = new QPushButton(text, scientificKeys_);
        // The text is captured by value, since the loop variable is gone by the time the key is
        // clicked.
        connect(key, &QPushButton::clicked, this, [this, text] { keyClick(text); });
        scientificGrid->addWidget(key, cell / 4, cell % 4);
        ++cell;
    }
    const QStringList functionKeys = {QStringLiteral("SIN"),  QStringLiteral("COS"),   QStringLiteral("SSIN"),
                                      QStringLiteral("SCOS"), QStringLiteral("ARCTAN"), QStringLiteral("ABS"),
                                      QStringLiteral("SQR"),  QStringLiteral("SQRT"),  QStringLiteral("LOG"),
                                      QStringLiteral("LN"),   QStringLiteral("EXP"),   QStringLiteral("FATT")};
    for (const QString& name : functionKeys) {
        auto* key = new QPushButton(name, scientificKeys_);
        connect(key, &QPushButton::clicked, this, [this, name] { functionKeyClick(name); });
        scientificGrid->addWidget(key, cell / 4, cell % 4);
        ++cell;
    }
    // After 20 keys cell is 20, so this row is 20 / 4 + 1 = 6, below the last row of keys. The row
    // follows by itself when keys are added.
    scientificGrid->addWidget(new QLabel(QStringLiteral("Funzioni"), scientificKeys_), cell / 4 + 1, 0);
    functions_ = new QComboBox(scientificKeys_);
    scientificGrid->addWidget(functions_, cell / 4 + 1, 1, 1, 2);
    auto* put = new QPushButton(QStringLiteral(">"), scientificKeys_);
    connect(put, &QPushButton::clicked, this, [this] { putFunctionClick(); });
    scientificGrid->addWidget(put, cell / 4 + 1, 3);
    keys->addWidget(scientificKeys_);
    layout->addLayout(keys);

    auto* calcRow = new QHBoxLayout;
    addButton(calcRow, QStringLiteral("C a l c o l a"), [this] { calculateClick(); });
    addButton(calcRow, QStringLiteral("="), [this] { calculateClick(); });
    layout->addLayout(calcRow);

    roll_ = new QPlainTextEdit(this);
    // Fires for changes made by code as well as by typing, which is why ShowCalculator clears the
    // flag after loading the roll.
    connect(roll_, &QPlainTextEdit::textChanged, this, [this] { rollEdited = true; });
    clearRoll_ = new QLabel(QStringLiteral("<a href=\"#\">Cancella</a>"), this);
    connect(clearRoll_, &QLabel::linkActivated, this, [this] { clearRollClick(); });
    layout->addWidget(clearRoll_);
    layout->addWidget(roll_, 1);

    auto* bottom = new QHBoxLayout;
    addButton(bottom, QStringLiteral("Date"), [this] { dateCalculatorClick(); });
    addButton(bottom, QStringLiteral("Interessi"), [this] { interestCalculatorClick(); });
    // Copies, then closes by reject(), so the caller's field keeps its text and the result travels
    // by the clipboard alone.
    addButton(bottom, QStringLiteral("Copy"), [this] {
        copyResultClick();
        reject();
    });
    bottom->addStretch();
    addButton(bottom, QStringLiteral("Help"), [] { OpenHelpPage(QStringLiteral("vendite\\calcolatrice.html")); });
    return_ = addButton(bottom, QStringLiteral("Riporta"), [this] { returnClick(); });
    addButton(bottom, QStringLiteral("Chiudi"), [this] { reject(); });
    layout->addLayout(bottom);
}

// Turns a value into display text with the chosen decimals. With the box off, or no valid item
// selected, it uses code 1, the same code as the item " nessuna".
QString CalculatorForm::formatResult(double value) const
{
    int code = 1;
    if (decimals_->isChecked()) {
        const int item = decimalsList_->currentIndex();
        code = item >= 0 && item < int(std::size(kDecimalsCodes)) ? kDecimalsCodes[item] : 1;
    }
    return FormatNumber(code, false, value);
}

// Evaluates the current text without any message or roll entry, so that ShowCalculator and
// returnClick() can use it quietly. Callers look at errorCode afterwards. lastResult holds the
// value before formatting, which is what the memory keys add and subtract.
void CalculatorForm::evaluate()
{
    int code = 0;
    lastResult = EvaluateExpression(expression_->currentText(), code);
    errorCode = code;
    result_->setText(formatResult(lastResult));
}

void CalculatorForm::calculateClick()
{
    evaluate();
    const QString errorText = ExpressionErrorText(errorCode);
    if (errorCode != 0)
        ShowErrorWithDetail(QStringLiteral("Formula."), QLatin1Char('\n') + errorText);
    // A blank expression is evaluated above but leaves no trace in the roll or the list. Otherwise
    // the roll gets the expression, "=" and the shown result, and after an error a second line
    // with its text.
    const QString text = expression_->currentText();
    if (!text.trimmed().isEmpty()) {
        roll_->appendPlainText(text + QStringLiteral("=") + result_->text());
        if (errorCode != 0)
            roll_->appendPlainText(QStringLiteral(">>> Errore >>> ") + errorText);
        // Both are hidden while the form opens with an empty roll, so the first calculation has to
        // bring them up.
        roll_->setVisible(true);
        clearRoll_->setVisible(true);
        if (expression_->findText(text) < 0) {
            expression_->addItem(text);
            // The first item added to an empty combo box becomes its current one, so the typed
            // text is set again to keep the edit field as it was.
            expression_->setCurrentText(text);
        }
        calculated = true;
    }
    expression_->setFocus();
}

// Adds at the end of the expression, wherever the cursor stands.
void CalculatorForm::keyClick(const QString& keyText)
{
    expression_->setCurrentText(expression_->currentText() + keyText);
    expression_->setFocus();
}

void CalculatorForm::functionKeyClick(const QString& name)
{
    // Leaves the bracket open for the argument: "SIN" becomes "SIN(" and the user closes it.
    keyClick(name + QStringLiteral("("));
}

void CalculatorForm::putFunctionClick()
{
    const QString item = functions_->currentText();
    // Takes the text before the first space, so "ARR    valore arrotondato..." gives "ARR" and the
    // expression gains "ARR(".
    functionKeyClick(item.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
}

// Appends the value when the expression ends in an operator or an opening bracket, and otherwise
// replaces the expression. Points and spaces are removed first: "1.234,50" after "2*" gives
// "2*1234,50", while after "2*3" it leaves just "1234,50".
void CalculatorForm::putValueIntoExpression(const QString& value)
{
    QString cleaned = value;
    cleaned.remove(QLatin1Char('.'));
    cleaned.remove(QLatin1Char(' '));
    const QString current = expression_->currentText();
    static const QString kOperators = QStringLiteral("(*+-/[^{");
    if (!current.isEmpty() && kOperators.contains(current.back()))
        expression_->setCurrentText(current + cleaned);
    else
        expression_->setCurrentText(cleaned);
    expression_->setFocus();
}

void CalculatorForm::resultIntoExpressionClick()
{
    putValueIntoExpression(result_->text());
}

// Called after each change of memory, so that clearing and recalling are offered only while it
// holds something. Adding a result and subtracting it again turns both buttons off.
void CalculatorForm::updateMemoryButtons()
{
    memoryClear_->setEnabled(IsNonZero(memory));
    memoryRecall_->setEnabled(IsNonZero(memory));
    expression_->setFocus();
}

void CalculatorForm::memoryPlusClick()
{
    // Uses the last evaluated value; an expression typed since then does not count until it is
    // calculated.
    memory += lastResult;
    updateMemoryButtons();
}

void CalculatorForm::memoryMinusClick()
{
    memory -= lastResult;
    updateMemoryButtons();
}

void CalculatorForm::memoryClearClick()
{
    memory = 0;
    updateMemoryButtons();
}

void CalculatorForm::memoryRecallClick()
{
    // Recalls the memory as text in the current decimals format, while the memory itself keeps its
    // full value.
    putValueIntoExpression(formatResult(memory));
}

void CalculatorForm::clearExpressionClick()
{
    expression_->setCurrentText(QString());
    expression_->setFocus();
}

void CalculatorForm::returnClick()
{
    // Evaluates again, because the expression may have changed since the last calculation and
    // ShowCalculator returns the text of the result field.
    evaluate();
    if (errorCode != 0
        && !AskYesNoAround(QStringLiteral("Errore formula: "), ExpressionErrorText(errorCode),
                           QStringLiteral(" Confermi uscita")))
        return;
    // A confirmed error also gets here, so the result field is returned in that case too. The flag
    // is what tells ShowCalculator that this close hands a result back.
    returned = true;
    accept();
}

void CalculatorForm::clearRollClick()
{
    // Clearing sets rollEdited through textChanged, so the emptied roll is written to the file
    // when the form closes.
    roll_->clear();
}

void CalculatorForm::decimalsChanged()
{
    decimalsList_->setVisible(decimals_->isChecked());
    // Formats the stored value anew instead of evaluating, so an expression half typed at that
    // moment causes no error.
    result_->setText(formatResult(lastResult));
}

void CalculatorForm::scientificChanged()
{
    scientificKeys_->setVisible(scientific_->isChecked());
}

void CalculatorForm::copyResultClick()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(result_->text());
}

void CalculatorForm::dateCalculatorClick()
{
    ShowDateCalculator(QString(), false, false);
}

void CalculatorForm::interestCalculatorClick()
{
    bool interestReturned = false;
    result_->setText(ShowInterestCalculator(interestReturned, result_->text()));
    // With "Riporta" on show the amount goes straight back to the caller's field.
    if (interestReturned && !return_->isHidden()) {
        // Accepts directly instead of going through returnClick(), whose evaluation would
        // overwrite the interest amount in the result field.
        returned = true;
        accept();
    }
}

void CalculatorForm::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this);
    QDialog::showEvent(event);
}

QString ShowCalculator(const QString& expressionText, bool returnFlag)
{
    CalculatorForm form;
    form.memoryClearButton()->setEnabled(false);
    form.memoryRecallButton()->setEnabled(false);
    form.result()->clear();
    form.returnButton()->setVisible(returnFlag);

    form.scientificBox()->setChecked(CalculatorScientificKeys);
    form.decimalsBox()->setChecked(CalculatorDecimalsChoice > 0);
    // Choice 0 means the box is off, so it selects nothing. A stored number beyond the list leaves
    // its first item selected.
    if (CalculatorDecimalsChoice > 0 && CalculatorDecimalsChoice < form.decimalsList()->count())
        form.decimalsList()->setCurrentIndex(CalculatorDecimalsChoice);
    // Called directly because toggled() is not emitted when a box already has the value set. The
    // boxes start unchecked, so with a setting of false the list or the scientific keys would
    // otherwise stay visible.
    form.decimalsChanged();
    form.scientificChanged();

    const QString rollFile = CalculatorRollFileName();
    const QStringList roll = readRoll(rollFile);
    form.roll()->setPlainText(roll.join(QLatin1Char('\n')));
    form.roll()->setVisible(!roll.isEmpty());
    form.clearRollLabel()->setVisible(!roll.isEmpty());
    // Must come after setPlainText(), which sets the flag through textChanged; otherwise an
    // untouched roll would be rewritten at each close.
    form.rollEdited = false;
    form.functionList()->addItems(kFunctionItems);
    form.functionList()->setCurrentIndex(0);

    if (returnFlag) {
        form.expression()->setCurrentText(expressionText);
        // Shows the value of the caller's text at once. Using calculateClick() here would add a
        // roll line and could raise an error message before the form is even on screen.
        form.evaluate();
    }
    form.expression()->setFocus();
    ShowFormModal(form);

    // Written back only after a calculation, an edit or a change in the number of lines. A session
    // that merely opens and closes the form normally leaves the file alone.
    const QStringList after = rollLines(form.roll());
    if (form.calculated || form.rollEdited || after.size() != roll.size())
        writeRoll(rollFile, after);

    // The settings are kept however the form was closed. A ticked box with " nessuna" selected is
    // stored as 0, so the box comes back unticked next time, with the same number format.
    CalculatorScientificKeys = form.scientificBox()->isChecked();
    CalculatorDecimalsChoice = form.decimalsBox()->isChecked() ? form.decimalsList()->currentIndex() : 0;
    if (returnFlag && form.returned)
        return form.result()->text();
    // Any close other than sending a result back gives the caller its own text, so it can assign
    // the return value without checking how the form ended.
    return expressionText;
}

}  // namespace zel
