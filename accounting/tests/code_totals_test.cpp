// "Bilancio": the journal totalled by movement code over a period, read from the sheets the journal
// engine writes.

#include "accounting/code_totals_form.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace zel {
namespace {

// Sets up a journal with two accounts, Cassa and Banca, and drives the totals form over sheets
// that the tests write. A sheet's name carries month, account number and two-digit year:
// M0300001.24 is March 2024 of Cassa, M0400002.24 is April 2024 of Banca. The totals come from
// these files, so a test has to write them before it asks for a calculation.
class CodeTotalsTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\n");
        // Pairs of lines, code then description. U9999 and U8888 must stay out of this list,
        // because a test below relies on their being unknown. The "[10]" after Vendite does not
        // belong to the text shown: the grid is expected to say just "Vendite".
        writeFile("Dati/Archivi/CodCassa.cmv", "E0101\r\nVendite [10]\r\nE0155\r\nIncassi vari\r\nU0101\r\nAcquisti\r\n"
                                               "U0202\r\nAffitto\r\n");
        writeFile("Dati/Archivi/CodBanca.cmv", "E0101\r\nVendite\r\nU0202\r\nAffitto\r\n");
        ActivateAccountByName(QStringLiteral("Cassa"));
        ActiveJournalMonth = 3;
        ActiveJournalYear = 2024;
    }

    static QByteArray registration(int day, int month, int year, double amount, const char* code)
    {
        // Four lines make one registration: date key, amount, text, and the code followed by "|0".
        // Strings joined end to end therefore form a sheet, in whatever day order the test likes.
        return QByteArray::number(MakeDateKey35(day, month, year)) + "\r\n" + FormatJournalAmount(amount).toLatin1()
               + "\r\nRiga\r\n" + code + "|0\r\n";
    }

    static QStringList row(const TFormpBilanc& form, int r)
    {
        // The cells are code, description, percentage, income, outgoings and group balance.
        // Trimming keeps padding in the grid from mattering to the expected texts.
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << GridCellText(form.StringGrid1, r, c).trimmed();
        return cells;
    }

    static void period(TFormpBilanc& form, QDate from, QDate to)
    {
        form.RadioDal->setChecked(true);
        form.DateDal->setDate(from);
        form.DateAl->setDate(to);
    }
};

TEST_F(CodeTotalsTest, MaskAndGroupRules)
{
    // An asterisk accepts a missing character, so "E" fits "E****", but a letter in the mask needs
    // its counterpart: "E" fails "EN***". The empty code is accepted even by "N****". With
    // `different` the answer is reversed, so E1001 passes "E0***" and E0001 does not.
    struct Case {
        const char* code;
        const char* mask;
        bool different;
        bool matches;
    } cases[] = {
        {"E0001", "E0***", false, true}, {"E0999", "E0***", false, true}, {"E1001", "E0***", false, false},
        {"U0001", "E0***", false, false}, {"E1001", "E0***", true, true}, {"E0001", "E0***", true, false},
        {"E", "E****", false, true},     {"", "N****", false, true},      {"E", "EN***", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeMaskMatches(c.code, c.mask, c.different), c.matches) << c.code << " " << c.mask;
    // Only the ticked positions are compared: E0101 and E0155 share "E0". With none ticked nothing
    // tells two codes apart, so E0101 and U0202 fall into one group.
    const std::array<bool, 5> firstTwo{true, true, false, false, false};
    EXPECT_TRUE(SameCodeGroup("E0101", "E0155", firstTwo));
    EXPECT_FALSE(SameCodeGroup("E0101", "U0101", firstTwo));
    EXPECT_TRUE(SameCodeGroup("E0101", "U0202", {}));
}

TEST_F(CodeTotalsTest, APeriodReadsTheSheetsFromItsFirstDayToItsLast)
{
    // The period runs from 15 March to 10 May, both included. The 1000 of 14 March and the 999 of
    // 11 May lie one day outside, so a bound that slipped by a day would show at once in the
    // totals.
    writeFile("Dati/Archivi/M0300001.24", registration(14, 3, 2024, 1000, "E0101") + registration(15, 3, 2024, 60, "E0101"));
    writeFile("Dati/Archivi/M0400001.24", registration(30, 4, 2024, 40, "E0155") + registration(2, 4, 2024, 25, "U0101"));
    writeFile("Dati/Archivi/M0500001.24", registration(10, 5, 2024, 75, "U0202") + registration(11, 5, 2024, 999, "U0202")
                                              + registration(3, 5, 2024, 7, "U9999") + registration(4, 5, 2024, 8, "U8888"));
    TFormpBilanc form;
    form.show();
    period(form, QDate(2024, 3, 15), QDate(2024, 5, 10));
    dialogs().Clear();
    test::RealClick(form.ButtonCalcola);
    // Codes missing from the main account's code file are left out, the first one named once.
    EXPECT_EQ(dialogs().texts(), QStringList({"Attenzione: Codice \"U9999\" non trovato"}));
    EXPECT_EQ(form.windowTitle(), "Bilancio dal 15/03/2024 al 10/05/2024 del conto Cassa");
    // Percentages are worked out per side: 60 of the 100 received gives 60,0, and 25 of the 100
    // paid gives 25,0. The 7 and 8 under unknown codes stay out of that base too, otherwise it
    // would be 115.
    EXPECT_EQ(row(form, 1), QStringList({"E0101", "Vendite", "60,0", "60,00", "", ""}));
    EXPECT_EQ(row(form, 2), QStringList({"E0155", "Incassi vari", "40,0", "40,00", "", ""}));
    EXPECT_EQ(row(form, 3), QStringList({"U0101", "Acquisti", "25,0", "", "25,00", ""}));
    EXPECT_EQ(row(form, 4), QStringList({"U0202", "Affitto", "75,0", "", "75,00", ""}));
    EXPECT_EQ(row(form, 5), QStringList({"~", "~ Totali ~", "", "100,00", "100,00", ""}));

    // Grouped by the first two positions, each group ends with its "Sommano".
    form.CheckRaggruppa->setChecked(true);
    form.CheckPosizioni[0]->setChecked(true);
    form.CheckPosizioni[1]->setChecked(true);
    test::RealClick(form.ButtonCalcola);
    EXPECT_EQ(row(form, 3), QStringList({"", "Sommano", "", "100,00", "", "100,00"}));
    EXPECT_EQ(row(form, 6), QStringList({"", "Sommano", "", "", "100,00", "-100,00"}));
    EXPECT_EQ(row(form, 7).at(1), "~ Totali ~");

    // A mask with "diverso" keeps the other codes only; the bank's movements come in with "Altri conti ".
    writeFile("Dati/Archivi/M0400002.24", registration(20, 4, 2024, 5, "E0101"));
    form.CheckRaggruppa->setChecked(false);
    form.CheckFiltro->setChecked(true);
    // Typed in lower case and shorter than a code, the mask still has to stand for the codes
    // beginning with U02.
    form.EditMask->setText("u02");
    form.CheckDiverso->setChecked(true);
    form.CheckAltri->setChecked(true);
    form.ListConti->item(0)->setCheckState(Qt::Checked);  // the main account itself counts once
    form.ListConti->item(1)->setCheckState(Qt::Checked);
    dialogs().Clear();
    test::RealClick(form.ButtonCalcola);
    // 60 from Cassa plus 5 from Banca. Reading Cassa twice would give 125,00.
    EXPECT_EQ(row(form, 1).at(3), "65,00");
    // With U0202 filtered out, 25 is all that was paid, so its share rises from 25,0 to 100,0.
    EXPECT_EQ(row(form, 3), QStringList({"U0101", "Acquisti", "100,0", "", "25,00", ""}));
    EXPECT_EQ(row(form, 4).at(1), "~ Totali ~");
    // Banca's sheets were read along the way, yet the active account must be the one the user had.
    EXPECT_EQ(ActiveAccountName, "Cassa");
}

TEST_F(CodeTotalsTest, LongPeriodsWaitForCalcolaAndConfigurationsRoundTrip)
{
    writeFile("Dati/Archivi/M0600001.22", registration(1, 6, 2022, 12, "E0101"));
    {
        TFormpBilanc form;
        period(form, QDate(2020, 1, 1), QDate(2024, 12, 31));
        form.RadioAnno->setChecked(true);
        form.SpinAnno->setValue(2022);
        form.CheckFiltro->setChecked(true);
        form.EditMask->setText("E01**");
        form.CheckPosizioni[2]->setChecked(true);
        form.ListConti->item(1)->setCheckState(Qt::Checked);
        form.SaveConfiguration(path("Dati/prova.~04"));
        // The file now holds the year 2022 while the form ends on 2020-2024, so the checks below
        // can tell a remembered period from a loaded configuration.
        period(form, QDate(2020, 1, 1), QDate(2024, 12, 31));
    }
    const QStringList lines = QString::fromLatin1(readFile("Dati/prova.~04")).split("\r\n");
    // Guards the fixed positions read next; index 110 needs at least 111 lines.
    ASSERT_GE(lines.size(), 111);
    EXPECT_EQ(lines[110], "ScNfilVx9Ukj");
    EXPECT_EQ(lines[11], "NS");
    // The start date is written even though the year option was selected when the configuration
    // was saved.
    EXPECT_EQ(lines[13], QString::number(int(QDateToDateValue(QDate(2020, 1, 1)))));

    // The next opening of the run takes the last period: five years, so nothing is computed yet.
    TFormpBilanc form;
    EXPECT_TRUE(form.RadioDal->isChecked());
    EXPECT_TRUE(row(form, 1).at(0).isEmpty());
    form.LoadConfiguration(path("Dati/prova.~04"));
    EXPECT_TRUE(form.RadioAnno->isChecked());
    EXPECT_EQ(form.SpinAnno->value(), 2022);
    EXPECT_EQ(form.EditMask->text(), "E01**");
    EXPECT_TRUE(form.CheckPosizioni[2]->isChecked());
    EXPECT_EQ(form.ListConti->item(1)->checkState(), Qt::Checked);
    form.ComputeTotalsByCode(false);
    // June 2022 holds the one registration, 12,00 under E0101, which fits "E01**" and so makes up
    // 100,0 per cent.
    EXPECT_EQ(row(form, 1).mid(0, 4), QStringList({"E0101", "Vendite", "100,0", "12,00"}));

    // An inverted period is refused.
    period(form, QDate(2024, 5, 1), QDate(2024, 4, 1));
    dialogs().Clear();
    form.ComputeTotalsByCode(false);
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Intervallo errato"}));
}

}  // namespace
}  // namespace zel
