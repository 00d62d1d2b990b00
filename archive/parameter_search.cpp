/*
 * Runs two modal dialogs and the plain functions behind them. The parameter finder loads
 * pipe-separated lines from four text files into memory, filters them as the user types and, on a
 * click, splits the chosen line into caption, place and area code. The code builder packs the
 * user's choices into one signed integer and asks the accounting services to describe the due
 * dates it gives for a test date. Both keep their last number in file-level state that outlives
 * the dialog objects and goes back to zero through the registered reset.
 */
#include "archive/parameter_search.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/shell_hooks.h"
#include "core/accounting_hooks.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

// Grouped in one struct so that the reset below is a single assignment and a number added later is
// reset with the rest.
struct ParameterSearchState {
    int ParameterAreaCode = 0;
    int LastBuiltPaymentTermsCode = 0;
};

ParameterSearchState parameterSearchState;

}  // namespace

// These references are bound once to the members. The reset assigns a new value into the same
// object instead of replacing it, so they stay valid for the whole run.
int& ParameterAreaCode = parameterSearchState.ParameterAreaCode;
int& LastBuiltPaymentTermsCode = parameterSearchState.LastBuiltPaymentTermsCode;

namespace {

const StateResetRegistration resetParameterSearch([] {
    parameterSearchState = ParameterSearchState();
});

constexpr int kDueDatesDescriptionLength = 240;

}  // namespace

// --- Parameter search -----------------------------------------------------------------------------

QStringList ParameterSearchListFiles()
{
    QStringList files;
    // The order here is the order of the lines in the search memory, and so the order of the
    // entries in the result list.
    for (const char* area : {"SysFat_", "SysDet_", "DatSyS_", "SysArc_"})
        files.append(JoinProgramFolder(QStringLiteral("Help_p\\Memo_Cerca_") + QLatin1String(area) +
                                       GetEditionFilePrefix() + QStringLiteral("SyS.txt")));
    return files;
}

// The code comes from the third field of a list line, not from the file the line was read in. A
// field that is no number arrives as 0 and gets the dots.
QString ParameterAreaLocationText(int areaCode)
{
    switch (areaCode) {
    case 1:
        return QStringLiteral("Utilità -> Dati Sistema");
    case 2:
        return QStringLiteral("Utilità -> Parametri -> Vendita/Acquisto -> DdT/...");
    case 3:
        return QStringLiteral("Utilità -> Parametri -> Archivio -> Clienti/...");
    case 4:
        return QStringLiteral("Utilità -> Parametri -> Vendita/Acquisto -> Vendita al Dettaglio/Carico Prodotti");
    default:
        return QStringLiteral("...");
    }
}

// The number is taken from the file-level state after the dialog has closed. How the dialog was
// closed is not looked at, so OK and Chiudi give the same return value.
int ShowParameterFinder()
{
    TFormRicParam form;
    ShowFormModal(form);
    return ParameterAreaCode;
}

TFormRicParam::TFormRicParam(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRicParam"));
    setWindowTitle(QStringLiteral("Ricerca Parametro"));

    SearchEdit = new QLineEdit(this);
    ResultList = new QListWidget(this);
    ResultGroup = new QGroupBox(QStringLiteral(" Ubicazione del parametro ricercato "), this);
    ResultMemo = new QPlainTextEdit(ResultGroup);
    ResultMemo->setReadOnly(true);
    auto* resultLayout = new QVBoxLayout(ResultGroup);
    resultLayout->addWidget(ResultMemo);
    // Hidden until an entry is clicked; ResultListClick shows the group and nothing hides it
    // again.
    ResultGroup->setVisible(false);

    ButtonPanel = new GradientWidget(this);
    SystemSettingsButton = new QPushButton(QStringLiteral("Dati Sistema"), ButtonPanel);
    OkButton = new QPushButton(QStringLiteral("OK"), ButtonPanel);
    CloseButton = new QPushButton(QStringLiteral("Chiudi"), ButtonPanel);
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->addWidget(SystemSettingsButton);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SearchEdit);
    layout->addWidget(ResultList, 1);
    layout->addWidget(ResultGroup);
    layout->addWidget(ButtonPanel);

    // A slot may touch any of the widgets, so the connections come after all of them have been
    // created.
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChange(); });
    connect(ResultList, &QListWidget::itemClicked, this, [this] { ResultListClick(); });
    connect(SystemSettingsButton, &QPushButton::clicked, this, [this] { SystemSettingsButtonClick(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

    LoadSearchLists();
    UpdateSystemSettingsButton();
    SearchEdit->setFocus();
}

// Nothing to delete by hand: the widgets have the dialog, or a child of it, as their Qt parent and
// go with it.
TFormRicParam::~TFormRicParam() = default;

// Keeps the lines whole, with their pipes, because the search looks at the full line and the split
// into fields is made only when an entry is listed or clicked. Clearing first lets a second call
// replace the lines instead of doubling them.
void TFormRicParam::LoadSearchLists()
{
    memory_.clear();
    for (const QString& path : ParameterSearchListFiles()) {
        TextFile file;
        const bool opened = file.OpenRead(path);
        TakeIOResult();
        if (!opened)
            continue;  // an area that is not installed has no list
        while (!file.AtEnd())
            memory_.append(file.ReadLine());
        file.Close();
        TakeIOResult();
    }
}

// Filters the memory without regard to case by comparing upper-case texts. The whole line is
// compared, so a word that stands in the place field finds the entry as well as one in the
// caption.
void TFormRicParam::SearchEditChange()
{
    const QString text = SearchEdit->text().trimmed().toUpper();
    // With a blank search box the list and shownLines_ both stay as they were, so the entries
    // still on show can be clicked. The memo is emptied in either case.
    if (IsNotBlank(text)) {
        ResultList->clear();
        shownLines_.clear();
        for (const QString& line : memory_) {
            if (!line.toUpper().contains(text))
                continue;
            // TakePipeField cuts the first field off its argument, so it works on a copy and the
            // full line goes into shownLines_. Both lists grow together: row n of the widget must
            // be entry n of shownLines_, which sorting the widget would break.
            QString rest = line;
            ResultList->addItem(TakePipeField(rest));
            shownLines_.append(line);
        }
    }
    ResultMemo->clear();
    UpdateSystemSettingsButton();
}

// Takes the fields in file order: caption, place, area code. For example "Sconto|Pagina 2|3" gives
// the caption Sconto, sets ParameterAreaCode to 3 and shows the path of area 3 followed by " ->
// Pagina 2".
void TFormRicParam::ResultListClick()
{
    const int row = ResultList->currentRow();
    // currentRow is -1 when no row is current. The memo is emptied here, which also hides the
    // system settings button; ParameterAreaCode keeps its value.
    if (row < 0 || row >= shownLines_.size()) {
        ResultMemo->clear();
        UpdateSystemSettingsButton();
        return;
    }
    QString rest = shownLines_[row];
    const QString caption = TakePipeField(rest);
    const QString place = TakePipeField(rest);
    ParameterAreaCode = ParseIntegerOrZero(TakePipeField(rest));
    ResultMemo->setPlainText(QStringLiteral("Il parametro \"") + caption + QStringLiteral("\"\n\nsi trova in: \n") +
                             ParameterAreaLocationText(ParameterAreaCode) + QStringLiteral(" -> ") + place);
    ResultGroup->setVisible(true);
    UpdateSystemSettingsButton();
}

void TFormRicParam::UpdateSystemSettingsButton()
{
    // The area code outlives a new search, so the code alone does not tell whether an entry is on
    // show; the memo text does. This must therefore run after each change of the memo or of the
    // code.
    SystemSettingsButton->setVisible(ParameterAreaCode == 1 && !ResultMemo->toPlainText().isEmpty());
}

void TFormRicParam::SystemSettingsButtonClick()
{
    ShellServices().ShowSystemSettings(false, true);
    accept();
}

void TFormRicParam::OkButtonClick()
{
    accept();
}

void TFormRicParam::CloseButtonClick()
{
    reject();
}

// Runs from showEvent after QDialog has handled the event. The title set in the constructor is
// Italian and is translated here.
void TFormRicParam::FormShow()
{
    ApplyWindowColours(this, ButtonPanel);
    setWindowTitle(TranslateText(windowTitle()));
}

void TFormRicParam::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// --- Payment-terms code builder -------------------------------------------------------------------

int BuildPaymentTermsCode(const PaymentTermsChoices& choices)
{
    // 300 cannot come out of the sum below for values in range: without interval, skip and extra
    // days the largest is 90 + 200 = 290, and an interval or a skip adds at least 1000.
    if (!choices.withDueDates)
        return kNoDueDatePaymentTermsCode;
    // Each choice has its own decimal places: instalments below 100, start in the hundreds,
    // interval index in the thousands, skip index in the ten thousands, extra days from 100000 up.
    // Two instalments from the 15th, interval index 2, skip index 1 and 5 extra days give 2 + 200
    // + 2000 + 10000 + 500000 = 512202.
    int code = choices.instalments;
    if (choices.start == 1)
        code += 100;
    else if (choices.start == 2)
        code += 200;
    code += 1000 * choices.intervalIndex + 10000 * choices.skipIndex;
    if (choices.extraDays > 0)
        code += choices.extraDays * 100000;
    // The sign carries the advance choice, so the example above becomes -512202. The largest size,
    // 1578290, fits an int easily.
    return choices.inAdvance ? -code : code;
}

// The dialog starts with initialCode as its output and changes it only through Riporta, so reading
// Output() after any other way of closing gives the initial text back.
void ShowPaymentTermsCodeBuilder(const QString& initialCode, bool mayReturn, QString& output)
{
    output = initialCode;
    TFormCreaSc form(initialCode, mayReturn);
    ShowFormModal(form);
    output = form.Output();
}

// The initial code goes into output_ alone; the code box starts empty, and with it the test group
// and Riporta start hidden.
TFormCreaSc::TFormCreaSc(const QString& initialCode, bool mayReturn, QWidget* parent)
    : QDialog(parent), mayReturn_(mayReturn), output_(initialCode)
{
    setObjectName(QStringLiteral("FormCreaSc"));
    setWindowTitle(QStringLiteral("Crea codice scadenze"));

    CodeEdit = new QLineEdit(this);
    WithDueDatesRadio = new QRadioButton(QStringLiteral("Con scadenza"), this);
    NoDueDateRadio = new QRadioButton(QStringLiteral("Nessuna scadenza"), this);
    WithDueDatesRadio->setChecked(true);

    ChoicesPanel = new QWidget(this);
    InstalmentsSpin = new QSpinBox(ChoicesPanel);
    // The upper limit keeps the instalments below 100. A larger number would run into the
    // hundreds, where the start choice is held.
    InstalmentsSpin->setRange(0, 90);
    StartCombo = new QComboBox(ChoicesPanel);
    StartCombo->addItems({QStringLiteral("data fattura"), QStringLiteral("fine mese"), QStringLiteral("15 del mese")});
    IntervalCombo = new QComboBox(ChoicesPanel);
    // Filled from the shared table so that an item's position is the index packed into the code:
    // 60 days is item 2 and adds 2000. Reordering the table would change the meaning of codes
    // already in use.
    for (const int days : kPaymentTermsIntervals)
        IntervalCombo->addItem(QString::number(days));
    SkipCombo = new QComboBox(ChoicesPanel);
    SkipCombo->addItems({QStringLiteral("nessuna"), QStringLiteral("1 (es. 60)"), QStringLiteral("1+2 (es. 90)"),
                         QStringLiteral("1+2+3 (es. 120)"), QStringLiteral("1+...+4 (es. 150)"),
                         QStringLiteral("1+...+5 (es. 180)"), QStringLiteral("1+...+6 (es. 210)"),
                         QStringLiteral("1+...+7 (es. 240)")});
    ExtraDaysSpin = new QSpinBox(ChoicesPanel);
    ExtraDaysSpin->setRange(0, 15);
    InAdvanceBox = new QCheckBox(QStringLiteral("Anticipate"), ChoicesPanel);
    auto* choices = new QFormLayout(ChoicesPanel);
    choices->addRow(QStringLiteral("Numero di rate"), InstalmentsSpin);
    choices->addRow(QString(), StartCombo);
    choices->addRow(QStringLiteral(" Rata di giorni: "), IntervalCombo);
    choices->addRow(QStringLiteral(" Saltare le rate "), SkipCombo);
    choices->addRow(QStringLiteral("Giorni aggiuntivi su ogni rata"), ExtraDaysSpin);
    choices->addRow(QString(), InAdvanceBox);

    TestGroup = new QGroupBox(QStringLiteral(" Prova "), this);
    TestDateEdit = new QDateEdit(TestGroup);
    TestDateEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DueDatesCaption = new QLabel(QStringLiteral("vengono generate le seguenti scadenze:"), TestGroup);
    DueDatesLabel = new QLabel(TestGroup);
    DueDatesLabel->setWordWrap(true);
    auto* test = new QVBoxLayout(TestGroup);
    test->addWidget(TestDateEdit);
    test->addWidget(DueDatesCaption);
    test->addWidget(DueDatesLabel);

    ButtonPanel = new GradientWidget(this);
    CalculateButton = new QPushButton(QStringLiteral("Calcola"), ButtonPanel);
    ReturnButton = new QPushButton(QStringLiteral("Riporta"), ButtonPanel);
    EndButton = new QPushButton(QStringLiteral("Fine"), ButtonPanel);
    HelpButton = new QPushButton(QStringLiteral("Help"), ButtonPanel);
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->addWidget(CalculateButton);
    buttons->addWidget(ReturnButton);
    buttons->addStretch(1);
    buttons->addWidget(HelpButton);
    buttons->addWidget(EndButton);

    // These two layouts are created without a parent; addLayout below hands them to the main
    // layout, which then owns them.
    auto* codeRow = new QFormLayout;
    codeRow->addRow(QStringLiteral("Codice Scadenza"), CodeEdit);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(WithDueDatesRadio);
    kindRow->addWidget(NoDueDateRadio);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(codeRow);
    layout->addLayout(kindRow);
    layout->addWidget(ChoicesPanel);
    layout->addWidget(TestGroup);
    layout->addWidget(ButtonPanel);

    // Step 1: an empty code box, today as the test date, no code built yet.
    LastBuiltPaymentTermsCode = 0;
    // The box and the date get their values before the signals are connected, so no test
    // description is asked for while the dialog is being built.
    CodeEdit->clear();
    TestDateEdit->setDate(CurrentDate());

    connect(CodeEdit, &QLineEdit::textChanged, this, [this] { CodeEditChange(); });
    connect(WithDueDatesRadio, &QRadioButton::toggled, this, [this] { DueDateKindClick(); });
    connect(TestDateEdit, &QDateEdit::dateChanged, this, [this] { TestDateChange(); });
    connect(CalculateButton, &QPushButton::clicked, this, [this] { CalculateButtonClick(); });
    connect(ReturnButton, &QPushButton::clicked, this, [this] { ReturnButtonClick(); });
    connect(EndButton, &QPushButton::clicked, this, [this] { EndButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });

    UpdateVisibility();
}

TFormCreaSc::~TFormCreaSc() = default;

PaymentTermsChoices TFormCreaSc::Choices() const
{
    PaymentTermsChoices c;
    c.withDueDates = WithDueDatesRadio->isChecked();
    c.instalments = InstalmentsSpin->value();
    // A combo box without a selection reports index -1. Unchecked, that would take 100000 times
    // less than nothing from the code's higher places, so it counts as the first item.
    c.start = std::max(StartCombo->currentIndex(), 0);
    c.intervalIndex = std::max(IntervalCombo->currentIndex(), 0);
    c.skipIndex = std::max(SkipCombo->currentIndex(), 0);
    c.extraDays = ExtraDaysSpin->value();
    c.inAdvance = InAdvanceBox->isChecked();
    return c;
}

// The single place that decides what is on show, called after each change of the code box or of
// the kind of code. The text in the code box decides, whether it was calculated or typed.
void TFormCreaSc::UpdateVisibility()
{
    const bool hasCode = IsNotBlank(CodeEdit->text());
    ChoicesPanel->setVisible(WithDueDatesRadio->isChecked());
    ReturnButton->setVisible(mayReturn_ && hasCode);
    TestGroup->setVisible(hasCode);
}

void TFormCreaSc::CodeEditChange()
{
    UpdateVisibility();
}

void TFormCreaSc::DueDateKindClick()
{
    UpdateVisibility();
}

// Stores the number before the text is set and the test refreshed, since RefreshTest reads the
// stored number and not the box. Setting the text also runs CodeEditChange when it differs, which
// brings the test group into view.
void TFormCreaSc::CalculateButtonClick()
{
    LastBuiltPaymentTermsCode = BuildPaymentTermsCode(Choices());
    CodeEdit->setText(FormatNumber(0, false, LastBuiltPaymentTermsCode));
    RefreshTest();
}

void TFormCreaSc::TestDateChange()
{
    RefreshTest();
}

void TFormCreaSc::RefreshTest()
{
    // The test always shows the last computed code, also after the code box was typed over.
    const QDate date = TestDateEdit->date();
    QString description;
    AccountingServices().DescribePaymentTermsCode(date.day(), date.month(), date.year(), description, 0,
                                                  kDueDatesDescriptionLength,
                                                  QString::number(LastBuiltPaymentTermsCode));
    DueDatesLabel->setText(description);
}

void TFormCreaSc::ReturnButtonClick()
{
    // Riporta is hidden in this case; the check keeps the rule in the handler too.
    if (!mayReturn_)
        return;
    // Hands back the text as it stands in the box, which may have been typed over since the last
    // calculation.
    output_ = CodeEdit->text();
    accept();
}

// reject leaves output_ untouched, so the caller gets its initial code back.
void TFormCreaSc::EndButtonClick()
{
    reject();
}

void TFormCreaSc::HelpButtonClick()
{
    OpenHelpPage(QStringLiteral("utilita\\codici_scadenze.html"));
}

void TFormCreaSc::FormShow()
{
    ApplyWindowColours(this, ButtonPanel);
    setWindowTitle(TranslateText(windowTitle()));
}

void TFormCreaSc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

}  // namespace zel
