/*
 * Computes the interest on an amount between two dates and can hand the total back to the caller.
 * ShowInterestCalculator fills the form from the remembered settings, runs it modally, then reads
 * the widgets and stores dates, rate and compounding for the next call. The form's buttons
 * calculate, copy or close; "Riporta" passes its result through the shared InterestReturned and
 * InterestReturnedText, which must be cleared before the form runs. A state reset puts all these
 * settings back to their defaults.
 */
#include "core/interest_calculator_form.h"

#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

namespace {

InterestCalculatorSettings interestCalculatorSettings;

}  // namespace

// These references name the fields of the one settings object. The reset assigns to that object in
// place, so they stay bound and show the defaults at once.
double& InterestRateSetting = interestCalculatorSettings.InterestRateSetting;
bool& InterestCompoundSetting = interestCalculatorSettings.InterestCompoundSetting;
double& InterestLastStartDate = interestCalculatorSettings.InterestLastStartDate;
double& InterestLastEndDate = interestCalculatorSettings.InterestLastEndDate;
bool& InterestReturned = interestCalculatorSettings.InterestReturned;
QString& InterestReturnedText = interestCalculatorSettings.InterestReturnedText;

namespace {
StateResetRegistration g_interestReset([] {
    interestCalculatorSettings = InterestCalculatorSettings();
});

// Used wherever the rate is parsed, reformatted or written back, so that the text and the stored
// number follow the same format.
constexpr int kRateFormatCode = 30;

void copyToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(text);
}
}  // namespace

InterestCalculatorForm::InterestCalculatorForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormCalcIn"));
    setWindowTitle(QStringLiteral("Calcolo degli interessi"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    Edit1_Cap = new QLineEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("Calcolare la quota capitale più interessi per l’importo di"), this), 0,
                    0, 1, 3);
    grid->addWidget(Edit1_Cap, 0, 3);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker2 = new QDateEdit(this);
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    grid->addWidget(new QLabel(QStringLiteral("dalla data"), this), 1, 0);
    grid->addWidget(DateTimePicker1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("alla data"), this), 1, 2);
    grid->addWidget(DateTimePicker2, 1, 3);
    Label5_NumGG = new QLabel(this);
    Label5_NumAA = new QLabel(this);
    grid->addWidget(Label5_NumGG, 2, 1);
    grid->addWidget(Label5_NumAA, 2, 3);
    Edit2_Int = new QLineEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("applicando un interesse del"), this), 3, 0, 1, 2);
    grid->addWidget(Edit2_Int, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral(" %  "), this), 3, 3);
    CheckBox1 = new QCheckBox(QStringLiteral("capitalizzando gli interessi"), this);
    grid->addWidget(CheckBox1, 4, 0, 1, 4);
    Button36 = new QPushButton(QStringLiteral("C a l c o l a"), this);
    grid->addWidget(Button36, 5, 0, 1, 4);
    Edit3_TotInt = new QLineEdit(this);
    JvXPButton3 = new QPushButton(QStringLiteral("Copia"), this);
    grid->addWidget(new QLabel(QStringLiteral("Totale interessi"), this), 6, 0, 1, 2);
    grid->addWidget(Edit3_TotInt, 6, 2);
    grid->addWidget(JvXPButton3, 6, 3);
    Edit4_TotCap = new QLineEdit(this);
    JvXPButton2 = new QPushButton(QStringLiteral("Copia"), this);
    grid->addWidget(new QLabel(QStringLiteral("Capitale più interessi"), this), 7, 0, 1, 2);
    grid->addWidget(Edit4_TotCap, 7, 2);
    grid->addWidget(JvXPButton2, 7, 3);

    Panel1 = new QWidget(this);
    // A child of the panel but not part of its layout, so its size has to be set by hand in
    // showEvent and resizeEvent.
    JvGradient1 = new GradientWidget(Panel1);
    auto* bottom = new QHBoxLayout(Panel1);
    JvXPButton1 = new QPushButton(QStringLiteral("Riporta"), Panel1);
    BitBtn2 = new QPushButton(QStringLiteral("Chiudi"), Panel1);
    bottom->addStretch();
    bottom->addWidget(JvXPButton1);
    bottom->addWidget(BitBtn2);
    layout->addWidget(Panel1);

    connect(Button36, &QPushButton::clicked, this, [this] { Button36Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { JvXPButton2Click(); });
    connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // The filter lets eventFilter see the focus leave these two fields without subclassing
    // QLineEdit.
    Edit1_Cap->installEventFilter(this);
    Edit2_Int->installEventFilter(this);
    // Push buttons in a QDialog are auto-default, so Enter in a field would press one of them.
    // Turning this off keeps Enter from starting an action.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

// For 1000 at 5% over 2 years, simple interest gives 1000 * (1 + 2 * 0.05) = 1100 and compound
// interest 1000 * 1.05^2 = 1102.50. It reads the fields as they stand and writes both results as
// formatted text.
void InterestCalculatorForm::Button36Click()
{
    // One flag serves both numbers, and it is reported only at the end, after the result fields
    // have been filled.
    bool error = false;
    const double amount = ParseNumberFlag(Edit1_Cap->text(), DocumentTotalsFormatCode, error);
    const double rate = ParseNumberFlag(Edit2_Int->text(), kRateFormatCode, error);
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    const int days =
        std::max(0, CountDaysBetween(from.day(), from.month(), from.year(), to.day(), to.month(), to.year()));
    Label5_NumGG->setText(QString::number(days) + QStringLiteral(" giorni"));
    // The same day and month count as whole years, so leap days do not matter: 10/03/2020 to
    // 10/03/2024 is exactly 4, where 1461 calendar days over 365 would give 4.003. Other periods
    // use days / 365.
    const double years =
        from.day() == to.day() && from.month() == to.month() ? double(to.year() - from.year()) : days / 365.0;
    Label5_NumAA->setText(QStringLiteral("(") + FormatNumber(10, false, years) + QStringLiteral(" anni)"));
    const double r = rate / 100;
    double total = amount * (1 + years * r);
    // Compounding applies only beyond one year; up to and including one year the simple formula
    // stands even with the box ticked. The exponential equals (1 + r) to the power of years, so a
    // fraction of a year is compounded too.
    if (CheckBox1->isChecked() && years > 1)
        total = amount * std::exp(years * std::log(1 + r));
    // Taken from the unrounded total; the two results are rounded separately when they are
    // formatted.
    double interest = total - amount;
    Edit4_TotCap->setText(RoundAndFormatNumber(total, DocumentTotalsFormatCode, true));
    Edit3_TotInt->setText(RoundAndFormatNumber(interest, DocumentTotalsFormatCode, true));
    ReportNumericError(error, QString());
}

// Parses and rewrites the text with the same format code that the calculation uses for the amount,
// so the user sees the number in its standard form.
void InterestCalculatorForm::Edit1_CapExit()
{
    Edit1_Cap->setText(ReformatNumberText(Edit1_Cap->text(), DocumentTotalsFormatCode, true));
}

void InterestCalculatorForm::Edit2_IntExit()
{
    Edit2_Int->setText(ReformatNumberText(Edit2_Int->text(), kRateFormatCode, true));
}

// Hands over the text of the total as it stands, without calculating again. The globals carry it
// because ShowInterestCalculator looks at them, not at the dialog's result code.
void InterestCalculatorForm::JvXPButton1Click()
{
    InterestReturnedText = Edit4_TotCap->text();
    InterestReturned = true;
    accept();
}

void InterestCalculatorForm::JvXPButton2Click() { copyToClipboard(Edit4_TotCap->text()); }

void InterestCalculatorForm::JvXPButton3Click() { copyToClipboard(Edit3_TotInt->text()); }

// InterestReturned stays false on this path, so the caller gets its own amount back.
void InterestCalculatorForm::BitBtn2Click() { reject(); }

// Only watches: the event always goes on to the base class and is not consumed, so the field still
// does its own focus handling.
bool InterestCalculatorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == Edit1_Cap)
            Edit1_CapExit();
        else if (watched == Edit2_Int)
            Edit2_IntExit();
    }
    return QDialog::eventFilter(watched, event);
}

void InterestCalculatorForm::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, JvGradient1, Panel1);
    JvGradient1->setGeometry(Panel1->rect());
    // Puts the gradient behind its sibling buttons, which it would otherwise be able to cover.
    JvGradient1->lower();
    // Translates the texts set by the constructor. ShowInterestCalculator builds a new form for
    // each call, so every run starts from the untranslated texts.
    if (IsTranslationActive()) {
        setWindowTitle(TranslateMessage(windowTitle()));
        for (QLabel* label : findChildren<QLabel*>())
            TranslateLabel(label);
        for (QWidget* control : std::initializer_list<QWidget*>{CheckBox1, Button36, JvXPButton1, BitBtn2})
            TranslateButton(control);
    }
    QDialog::showEvent(event);
}

void InterestCalculatorForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    JvGradient1->setGeometry(Panel1->rect());
}

// Returns the calculated total if the user chose "Riporta", otherwise amountText unchanged;
// returned tells the two cases apart.
QString ShowInterestCalculator(bool& returned, const QString& amountText)
{
    QString result = amountText;
    // Both values outlive the form, so a result from an earlier run would otherwise be taken for
    // this one.
    InterestReturned = false;
    InterestReturnedText.clear();
    // A start date of 0 or less counts as not yet set; both dates then begin at today.
    if (InterestLastStartDate <= 0) {
        InterestLastStartDate = QDateToDateValue(QDate::currentDate());
        InterestLastEndDate = InterestLastStartDate;
    }
    InterestCalculatorForm form;
    form.DateTimePicker1->setDate(DateValueToQDate(InterestLastStartDate));
    form.DateTimePicker2->setDate(DateValueToQDate(InterestLastEndDate));
    form.CheckBox1->setChecked(InterestCompoundSetting);
    form.Edit1_Cap->setText(amountText);
    form.Edit2_Int->setText(FormatNumber(kRateFormatCode, false, InterestRateSetting));

    ShowFormModal(form);

    if (InterestReturned)
        result = InterestReturnedText;
    returned = InterestReturned;
    // The choices are remembered even when the window was closed without "Riporta". The form is a
    // local object, so its widgets can still be read after it closes.
    InterestLastStartDate = QDateToDateValue(form.DateTimePicker1->date());
    InterestLastEndDate = QDateToDateValue(form.DateTimePicker2->date());
    InterestCompoundSetting = form.CheckBox1->isChecked();
    double rate = 0;
    // A rate that cannot be parsed is remembered as 0.
    if (!ParseNumber(form.Edit2_Int->text(), rate, kRateFormatCode))
        rate = 0;
    InterestRateSetting = rate;
    return result;
}

}  // namespace zel
