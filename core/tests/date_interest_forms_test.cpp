/*
 * Drives the date, interest and general calculators through scripts that run when a form is shown,
 * in place of a user. Each test sets its script, calls the Show function, and checks the returned
 * text and the settings kept for the next opening. The scripts call the forms' click handlers
 * directly, so the order of their lines is the order of the user's actions. The last test nests
 * them: a script for the calculator opens another form, whose own script runs inside the first.
 */
#include "core/calculator.h"
#include "core/date_calculator_form.h"
#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/interest_calculator_form.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/window_colours.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// One script per form, looked up at each opening, so a test may set or replace one at any time
// before the form is shown. All three handlers are installed together, which lets one form open
// another within a test.
class DateInterestFormsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        test::ScriptModalForms(test::OnIfShown<DateCalculatorForm>([this](DateCalculatorForm& dates) {
                                   if (dateScript)
                                       dateScript(dates);
                               }),
                               test::OnIfShown<InterestCalculatorForm>([this](InterestCalculatorForm& interest) {
                                   if (interestScript)
                                       interestScript(interest);
                               }),
                               test::OnIfShown<CalculatorForm>([this](CalculatorForm& calculator) {
                                   if (calculatorScript)
                                       calculatorScript(calculator);
                               }));
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so the runner is removed before the base class tears
        // down.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Sets the index and then calls the handler, so that the form reacts to the new unit as it
    // does to a click.
    static void chooseUnit(DateCalculatorForm& form, int unit)
    {
        form.RadioGroup2->setItemIndex(unit);
        form.RadioGroup2Click();
    }
    static void differenceMode(DateCalculatorForm& form)
    {
        form.RadioGroup1->setItemIndex(1);
        form.RadioGroup1Click();
    }
    // Rows are weekdays, 0 for Monday to 6 for Sunday; column 0 holds their names and columns 1 to
    // 6 the weeks. A cell without an item reads as empty.
    static QString cell(const DateCalculatorForm& form, int row, int column)
    {
        const QTableWidgetItem* item = form.StringGrid1->item(row, column);
        return item ? item->text() : QString();
    }

    std::function<void(DateCalculatorForm&)> dateScript;
    std::function<void(InterestCalculatorForm&)> interestScript;
    std::function<void(CalculatorForm&)> calculatorScript;
};

TEST_F(DateInterestFormsTest, DateModeAddsTheAmountAndCalcolaERiportaReturnsIt)
{
    struct Case {
        const char* start;
        int unit;
        const char* amount;
        const char* expected;
    };
    // The same month-end rules as in the plain functions, here through the form: 31/01/2024 plus
    // one month runs over to 02/03, while 29/02 plus one year stops at 28/02.
    const Case cases[] = {
        {"31/01/2024", DateUnitMonths, "1", "02/03/2024"},
        {"29/02/2024", DateUnitYears, "1", "28/02/2025"},
        {"29/02/2024", DateUnitWeeks, "2", "14/03/2024"},
        {"29/02/2024", DateUnitDays, "-1", "28/02/2024"},
    };
    for (const Case& c : cases) {
        // Capturing the loop's case by reference works because the script runs inside the
        // ShowDateCalculator call of the same round.
        dateScript = [&](DateCalculatorForm& form) {
            EXPECT_EQ(form.Edit1->text(), QString::fromUtf8(c.start));
            chooseUnit(form, c.unit);
            form.Edit2->setText(QString::fromUtf8(c.amount));
            // Calculates and sends the result back in one step, with no separate click on the
            // calculate button.
            form.BitBtn2Click();
        };
        EXPECT_EQ(ShowDateCalculator(QString::fromUtf8(c.start), true, false), QString::fromUtf8(c.expected))
            << c.start << " + " << c.amount << " unit " << c.unit;
    }
    EXPECT_TRUE(dialogs().texts().isEmpty());
    // The unit chosen last is remembered for the next opening.
    EXPECT_EQ(DateCalculatorUnit, DateUnitDays);
}

TEST_F(DateInterestFormsTest, OpeningSetsTheLabelsTheQuickAmountAndCloseReturnsTheTextPassedIn)
{
    dateScript = [](DateCalculatorForm& form) {
        EXPECT_EQ(form.Label3->text(), QStringLiteral("+ Mesi"));
        EXPECT_EQ(form.Label5->text(), QStringLiteral("Data finale"));
        EXPECT_EQ(form.Button1n->text(), QStringLiteral("Calcola data finale"));
        EXPECT_EQ(form.RadioGroup3->title(), QStringLiteral(" Somma Mesi "));
        EXPECT_EQ(form.Edit2->text(), QStringLiteral("6"));
        EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("Calcola e riporta"));
        // Item 10 of the quick amounts stands for 12 months, so the amount field changes from 6 to
        // 12.
        form.RadioGroup3->setItemIndex(10);
        form.RadioGroup3Click();
        EXPECT_EQ(form.Edit2->text(), QStringLiteral("12"));
        form.Button1Click();
        // 10/03/2024 plus 12 months.
        EXPECT_EQ(form.Edit3->text(), QStringLiteral("10/03/2025"));

        // Switching to the difference gives the second field and the result new meanings, so the
        // labels change, the quick amounts disappear and the old result is emptied.
        differenceMode(form);
        EXPECT_EQ(form.Label3->text(), QStringLiteral("alla Data"));
        EXPECT_EQ(form.Label5->text(), QStringLiteral("Mesi"));
        EXPECT_EQ(form.Button1n->text(), QStringLiteral("Calcola N° Mesi"));
        EXPECT_TRUE(form.RadioGroup3->isHidden());
        EXPECT_TRUE(form.Edit3->text().isEmpty());
        form.BitBtn1nClick();
    };
    // Closing gives back the text passed in, although a final date had been calculated.
    EXPECT_EQ(ShowDateCalculator(QStringLiteral("10/03/2024"), true, false), QStringLiteral("10/03/2024"));
    // What is remembered is the index of the quick amount, 10, and not the 12 months it stands
    // for.
    EXPECT_EQ(DateCalculatorQuickAmount, 10);

    // Without either flag there is nothing to send back.
    dateScript = [](DateCalculatorForm& form) { EXPECT_TRUE(form.BitBtn2->isHidden()); };
    // Even a text that is no date comes back unchanged.
    EXPECT_EQ(ShowDateCalculator(QStringLiteral("xx"), false, false), QStringLiteral("xx"));
}

TEST_F(DateInterestFormsTest, DifferenceModeCountsInEachUnit)
{
    dateScript = [this](DateCalculatorForm& form) {
        differenceMode(form);
        // The same two dates in each unit: 60 days, 60 / 7 = 8,57 weeks, 2 months, and 2 / 12 =
        // 0,17 years.
        const std::pair<int, const char*> expected[] = {
            {DateUnitDays, "60"}, {DateUnitWeeks, "8,57"}, {DateUnitMonths, "2,00"}, {DateUnitYears, "0,17"}};
        for (const auto& [unit, text] : expected) {
            chooseUnit(form, unit);
            form.Edit1->setText(QStringLiteral("01/01/2024"));
            form.Edit2->setText(QStringLiteral("1/3/2024"));
            form.Button1Click();
            EXPECT_EQ(form.Edit3->text(), QString::fromUtf8(text)) << "unit " << unit;
        }
        // The calculation rewrites 1/3/2024 with two-digit day and month.
        EXPECT_EQ(form.Edit2->text(), QStringLiteral("01/03/2024"));  // written back

        chooseUnit(form, DateUnitDays);
        form.Edit1->setText(QStringLiteral("01/03/2024"));
        form.Edit2->setText(QStringLiteral("01/01/2024"));
        form.Button1Click();
        // An end date before the start gives a negative count, not an error.
        EXPECT_EQ(form.Edit3->text(), QStringLiteral("-60"));
        form.Edit1->setText(QStringLiteral("31/12/2020"));
        form.Edit2->setText(QStringLiteral("01/01/2023"));
        form.Button1Click();
        // One day to 1 January 2021 and two years of 365 days.
        EXPECT_EQ(form.Edit3->text(), QStringLiteral("731"));
        // The panel shows the start date, not the end date.
        EXPECT_EQ(form.Panel3->text(), QStringLiteral("31/12/2020"));

        // A date that does not exist is an error and empties the result.
        form.Edit2->setText(QStringLiteral("31/02/2023"));
        form.Button1Click();
        EXPECT_TRUE(form.Edit3->text().isEmpty());
        // Just one message in all, so none of the calculations above complained. The check also
        // protects the index on the next line.
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("Data errata")));
    };
    ShowDateCalculator(QStringLiteral("01/01/2024"), false, false);
}

TEST_F(DateInterestFormsTest, CalendarLaysOutTheMonthAndItsSelectorsWrap)
{
    dateScript = [this](DateCalculatorForm& form) {
        // March 2024 starts on a Friday.
        EXPECT_EQ(cell(form, 0, 0), QStringLiteral("Lun"));
        EXPECT_EQ(cell(form, 6, 0), QStringLiteral("Dom"));
        // Friday is row 4 and the first week column 1. Two weeks later, in column 3, the same row
        // holds the 15th; Sunday the 31st falls in column 5.
        EXPECT_EQ(cell(form, 4, 1), QStringLiteral("1"));
        EXPECT_EQ(cell(form, 6, 1), QStringLiteral("3"));
        EXPECT_EQ(cell(form, 4, 3), QStringLiteral("15"));
        EXPECT_EQ(cell(form, 6, 5), QStringLiteral("31"));
        EXPECT_TRUE(cell(form, 0, 1).isEmpty());
        EXPECT_EQ(form.Panel1->text(), MonthFullName(3));
        EXPECT_EQ(form.Panel2->text(), QStringLiteral("2024"));
        // Row 6 is Sunday, with its own text colour and background; row 5, Saturday, has a
        // different background.
        EXPECT_EQ(form.StringGrid1->item(6, 1)->foreground().color(), ColourFromWindowsValue(255));
        EXPECT_EQ(form.StringGrid1->item(6, 1)->background().color(), ColourFromWindowsValue(12895487));
        EXPECT_EQ(form.StringGrid1->item(5, 1)->background().color(), ColourFromWindowsValue(15397375));

        // September 2024 starts on a Sunday: day 1 in the Sunday row, day 30 in the sixth week.
        form.MonthSelectorStep(6);
        EXPECT_EQ(cell(form, 6, 1), QStringLiteral("1"));
        EXPECT_EQ(cell(form, 0, 6), QStringLiteral("30"));
        EXPECT_TRUE(cell(form, 4, 1).isEmpty());  // March's days are gone

        form.MonthSelectorStep(4);  // past December
        // September plus 4 months is month 13, which becomes January of the next year.
        EXPECT_EQ(form.selectedMonth(), 1);
        EXPECT_EQ(form.selectedYear(), 2025);
        // One step back crosses the year again, to December 2024.
        form.MonthSelectorStep(-1);
        EXPECT_EQ(form.selectedMonth(), 12);
        EXPECT_EQ(form.selectedYear(), 2024);

        // A click takes the day of the month shown.
        form.StringGrid1Click(6, 1);  // 1 December 2024 is a Sunday
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("01/12/2024"));
        EXPECT_EQ(form.Panel3->text(), QStringLiteral("01/12/2024"));
        form.StringGrid1Click(0, 0);  // the weekday column is no day
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("01/12/2024"));

        // In difference mode, after leaving the end date, a click fills the end date.
        differenceMode(form);
        form.Edit2->setText(QStringLiteral("05/12/2024"));
        form.Edit2Exit();
        // Sunday the 1st fills column 1 alone, so Friday the 6th is in column 2.
        form.StringGrid1Click(4, 2);  // Friday 6 December
        EXPECT_EQ(form.Edit2->text(), QStringLiteral("06/12/2024"));
        // The start date keeps its value, which shows that the click went to the end date only.
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("01/12/2024"));

        // The month is set before the year, so the change of year is what reaches October 1582,
        // the month with the missing days.
        form.UpDown2->setValue(10);
        form.UpDown1->setValue(1582);
        ASSERT_FALSE(dialogs().texts().isEmpty());
        // Looks at the latest message only, as the two changes may bring more than one.
        EXPECT_TRUE(dialogs().texts().last().contains(QStringLiteral("Periodo indefinito")));

        form.UpDown1->setValue(1);
        form.UpDown2->setValue(1);
        // A step back from January of year 1 would give December of year 0; month and year both
        // stay put.
        form.MonthSelectorStep(-1);  // not below year 1
        EXPECT_EQ(form.selectedYear(), 1);
        EXPECT_EQ(form.selectedMonth(), 1);
    };
    ShowDateCalculator(QStringLiteral("10/03/2024"), false, false);
}

TEST_F(DateInterestFormsTest, PickDateModeReturnsTheChosenDayOrEmptyAfterCancellaData)
{
    // In this mode the calendar is all there is to choose from, so the date field, the mode choice
    // and the calculate button are hidden and the clear button appears.
    dateScript = [](DateCalculatorForm& form) {
        EXPECT_TRUE(form.Edit1->isHidden());
        EXPECT_TRUE(form.RadioGroup1->isHidden());
        EXPECT_TRUE(form.Button1n->isHidden());
        EXPECT_FALSE(form.Button_Canc->isHidden());
        EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("Riporta data"));
        // Friday of the third week, 15 March 2024.
        form.StringGrid1Click(4, 3);
        form.BitBtn2Click();
    };
    EXPECT_EQ(ShowDateCalculator(QStringLiteral("01/03/2024"), false, true), QStringLiteral("15/03/2024"));

    // A double click chooses the day and sends it back at once, without the button.
    dateScript = [](DateCalculatorForm& form) { form.StringGrid1DblClick(4, 3); };
    EXPECT_EQ(ShowDateCalculator(QStringLiteral("01/03/2024"), false, true), QStringLiteral("15/03/2024"));

    // Clearing returns an empty text, which the caller can tell from closing: that gives the old
    // date back.
    dateScript = [](DateCalculatorForm& form) { form.Button_CancClick(); };
    EXPECT_EQ(ShowDateCalculator(QStringLiteral("01/03/2024"), false, true), QString());

    dateScript = [](DateCalculatorForm& form) {
        // The click selects the 15th, but closing afterwards drops the choice and the text passed
        // in comes back.
        form.StringGrid1Click(4, 3);
        form.BitBtn1nClick();
    };
    EXPECT_EQ(ShowDateCalculator(QStringLiteral("01/03/2024"), false, true), QStringLiteral("01/03/2024"));

    // A second opening on the same date draws its calendar again.
    dateScript = [](DateCalculatorForm& form) { EXPECT_EQ(cell(form, 4, 3), QStringLiteral("15")); };
    ShowDateCalculator(QStringLiteral("01/03/2024"), false, true);
}

TEST_F(DateInterestFormsTest, InterestSimpleAndCompound)
{
    // Expected amounts pass through the same formatter as the form's, so the checks compare values
    // and do not depend on how totals are written.
    const auto totals = [](double value) { return FormatNumber(DocumentTotalsFormatCode, true, value); };
    interestScript = [&](InterestCalculatorForm& form) {
        EXPECT_EQ(form.Edit1_Cap->text(), QStringLiteral("1000"));
        EXPECT_EQ(form.DateTimePicker1->date(), QDate::currentDate());
        EXPECT_TRUE(form.CheckBox1->isChecked());
        form.DateTimePicker1->setDate(QDate(2023, 1, 1));
        form.DateTimePicker2->setDate(QDate(2025, 1, 1));
        // 365 days of 2023 and 366 of 2024 make 731, counted as two whole years. Compounded at 5%,
        // 1000 becomes 1050 and then 1102,50.
        form.Button36Click();
        EXPECT_EQ(form.Label5_NumGG->text(), QStringLiteral("731 giorni"));
        EXPECT_EQ(form.Label5_NumAA->text(), QStringLiteral("(2 anni)"));
        EXPECT_EQ(form.Edit4_TotCap->text(), totals(1102.5));
        EXPECT_EQ(form.Edit3_TotInt->text(), totals(102.5));

        form.CheckBox1->setChecked(false);
        form.Button36Click();
        // Simple interest adds 50 for each of the two years, so the total is 1100.
        EXPECT_EQ(form.Edit4_TotCap->text(), totals(1100));
        EXPECT_EQ(form.Edit3_TotInt->text(), totals(100));

        // Under a year compounding does not apply.
        form.CheckBox1->setChecked(true);
        form.DateTimePicker2->setDate(QDate(2023, 7, 1));
        form.Button36Click();
        EXPECT_EQ(form.Label5_NumGG->text(), QStringLiteral("181 giorni"));
        // January to June 2023 has 181 days, so the interest is the plain share 181/365 of a
        // year's 5%, about 24,79, although the compound box is ticked.
        EXPECT_EQ(form.Edit4_TotCap->text(), totals(1000 * (1 + 181.0 / 365 * 0.05)));

        // The second date before the first counts no days.
        form.DateTimePicker2->setDate(QDate(2022, 7, 1));
        form.Button36Click();
        // A reversed period gives 0 days, neither a negative count nor a message.
        EXPECT_EQ(form.Label5_NumGG->text(), QStringLiteral("0 giorni"));
        EXPECT_TRUE(dialogs().texts().isEmpty());

        form.Edit2_Int->setText(QStringLiteral("4,5"));
        form.DateTimePicker2->setDate(QDate(2024, 1, 1));
        // 2023 is one whole year, so 1000 at 4,5% gives 1045, the amount sent back below.
        form.Button36Click();
        form.JvXPButton1Click();
    };
    // Starts as the opposite of what is expected, so the true checked below must come from the
    // call.
    bool returned = false;
    const QString result = ShowInterestCalculator(returned, QStringLiteral("1000"));
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, FormatNumber(DocumentTotalsFormatCode, true, 1045));
    // The rate typed as "4,5" is kept as a number after the form closes.
    EXPECT_DOUBLE_EQ(InterestRateSetting, 4.5);
    EXPECT_TRUE(InterestCompoundSetting);

    // The dates are remembered for the next opening; "Chiudi" gives the amount back.
    interestScript = [](InterestCalculatorForm& form) {
        EXPECT_EQ(form.DateTimePicker1->date(), QDate(2023, 1, 1));
        EXPECT_EQ(form.DateTimePicker2->date(), QDate(2024, 1, 1));
        EXPECT_EQ(form.Edit2_Int->text(), FormatNumber(30, false, 4.5));
        form.CheckBox1->setChecked(false);
        form.BitBtn2Click();
    };
    // The amount differs from the first opening, so the 250 that comes back cannot be left over
    // from it.
    EXPECT_EQ(ShowInterestCalculator(returned, QStringLiteral("250")), QStringLiteral("250"));
    EXPECT_FALSE(returned);
    // The compound choice is kept even when the form is closed without sending a total back.
    EXPECT_FALSE(InterestCompoundSetting);
}

TEST_F(DateInterestFormsTest, UnreadableInterestInputIsReportedOnce)
{
    interestScript = [this](InterestCalculatorForm& form) {
        form.Edit1_Cap->setText(QStringLiteral("abc"));
        form.Edit2_Int->setText(QStringLiteral("xyz"));
        form.Button36Click();
        // Amount and rate are both unreadable, yet one message covers the two.
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("Dati numerici errati")));
        form.BitBtn2Click();
    };
    // Starts as true so that the false checked below must have been set by the call.
    bool returned = true;
    EXPECT_EQ(ShowInterestCalculator(returned, QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_FALSE(returned);
    // An unreadable rate is kept as 0.
    EXPECT_DOUBLE_EQ(InterestRateSetting, 0);
}

TEST_F(DateInterestFormsTest, CalculatorOpensTheOtherCalculators)
{
    // Serves both calculator openings below. One year at 10% simple interest turns 200 into 220.
    interestScript = [](InterestCalculatorForm& form) {
        EXPECT_EQ(form.Edit1_Cap->text(), QStringLiteral("200"));
        form.Edit2_Int->setText(QStringLiteral("10"));
        form.CheckBox1->setChecked(false);
        form.DateTimePicker1->setDate(QDate(2023, 1, 1));
        form.DateTimePicker2->setDate(QDate(2024, 1, 1));
        form.Button36Click();
        form.JvXPButton1Click();
    };
    calculatorScript = [](CalculatorForm& form) {
        // Opens the interest form, whose script runs to its end before this call returns; the
        // calculator's result then holds the total.
        form.interestCalculatorClick();
        EXPECT_EQ(form.result()->text(), FormatNumber(DocumentTotalsFormatCode, true, 220));
    };
    // With "Riporta" on show the interest total goes straight back.
    EXPECT_EQ(ShowCalculator(QStringLiteral("100*2"), true), FormatNumber(DocumentTotalsFormatCode, true, 220));

    // Without it the calculator stays open with the total in its result.
    calculatorScript = [](CalculatorForm& form) {
        form.expression()->setCurrentText(QStringLiteral("200"));
        // Puts 200 into the result first, because the interest form takes its amount from there
        // and its script expects 200.
        form.evaluate();
        form.interestCalculatorClick();
        EXPECT_FALSE(form.returned);
        EXPECT_EQ(form.result()->text(), FormatNumber(DocumentTotalsFormatCode, true, 220));
    };
    // The total stays in the calculator: closing gives back the text passed in.
    EXPECT_EQ(ShowCalculator(QStringLiteral("x"), false), QStringLiteral("x"));

    // Shows that the date form really opened; had it not, the checks inside its script would be
    // skipped unnoticed.
    bool dateCalculatorShown = false;
    dateScript = [&](DateCalculatorForm& form) {
        dateCalculatorShown = true;
        EXPECT_EQ(form.Edit1->text(), DateCalcTodayText);
        // Opened from the calculator, the date form has nothing to send back, so its return button
        // is hidden.
        EXPECT_TRUE(form.BitBtn2->isHidden());
    };
    calculatorScript = [](CalculatorForm& form) { form.dateCalculatorClick(); };
    ShowCalculator(QString(), false);
    EXPECT_TRUE(dateCalculatorShown);
}

}  // namespace
}  // namespace zel
