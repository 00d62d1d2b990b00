// The journal's account list editor and its balances: "Lista conti", "Saldi Mensili" and
// "Saldi Totali", through their windows and the files they read and write.

#include "accounting/account_list_form.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_balances.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/output_hooks.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace zel {
namespace {

// The group letters of the accounts in zeultima.dat.
constexpr int kAccountTotalGroupsLine = 51;

class JournalBalancesTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        ActiveJournalMonth = 3;
        ActiveJournalYear = 2024;
    }
    void TearDown() override
    {
        RestoreDefaultOutputServices();
        test::JournalFolderTest::TearDown();
    }

    QStringList lines(const QString& relative) const
    {
        return QString::fromLatin1(readFile(relative)).split(QStringLiteral("\r\n"));
    }

    // One registration of a sheet file: date key, amount, annotation, code and progressive number.
    static QByteArray registration(int day, int month, int year, double amount, const char* code)
    {
        return QByteArray::number(MakeDateKey35(day, month, year)) + "\r\n" + FormatJournalAmount(amount).toLatin1()
               + "\r\nRiga\r\n" + code + "|0\r\n";
    }

    static void type(QTableWidget* grid, int row, int column, const QString& text)
    {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        test::RealKeyClicks(grid, text);
        test::RealKeyClick(grid, Qt::Key_Return);
    }
};

// --- "Lista conti" ---------------------------------------------------------------------------------------

TEST_F(JournalBalancesTest, AccountListKeepsEveryAccountAtItsNumber)
{
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nps002\r\nSoci\r\nXN003\r\nChiuso\r\nBS004\r\nBanca\r\n");
    TFormpConti form;
    form.show();
    QTableWidget* grid = form.StringGrid1;
    // An unknown type letter shows as C; the second character tells an inactive account.
    EXPECT_EQ(GridCellText(grid, 2, 2), "P");
    EXPECT_EQ(GridCellText(grid, 3, 2), "C");
    EXPECT_EQ(GridCellText(grid, 3, 3), "N");
    EXPECT_EQ(GridCellText(grid, 4, 0), "04");

    // The options follow the row and write its letters back.
    grid->setCurrentCell(3, 1);
    EXPECT_TRUE(form.LabelAttenzione->isVisibleTo(&form));
    EXPECT_FALSE(form.CheckAttivo->isChecked());
    grid->setCurrentCell(1, 1);
    test::RealClick(form.RadioBanca);
    test::RealClick(form.CheckSchedaUnica);
    EXPECT_EQ(GridCellText(grid, 1, 2), "N");
    grid->setCurrentCell(2, 1);
    test::RealClick(form.CheckSchedaUnica);
    test::RealClick(form.RadioPersonali);
    EXPECT_EQ(GridCellText(grid, 2, 2), "R");

    // Typed "x" makes an account inactive, "s" keeps it active; "+" copies the cell above.
    type(grid, 4, 3, QStringLiteral("x"));
    type(grid, 3, 3, QStringLiteral("s"));
    type(grid, 5, 1, QStringLiteral("+"));
    EXPECT_EQ(GridCellText(grid, 5, 1), "Banca");
    EXPECT_EQ(GridCellText(grid, 5, 0), "05");

    // Emptying account 2 keeps its place, so account 3 keeps number 3.
    grid->setCurrentCell(2, 1);
    test::RealClick(form.ButtonCancella);
    test::RealClick(form.BitBtnOk);
    EXPECT_TRUE(form.Saved());
    EXPECT_EQ(lines("Dati/Archivi/Conti.Dat"),
              QStringList({"NS001", "Cassa", "CS002", "", "CS003", "Chiuso", "BN004", "Banca", "CS005", "Banca", ""}));
}

TEST_F(JournalBalancesTest, AccountListCasesOfSavingAndClosing)
{
    // Emptying the last named row shortens the list by one entry.
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\n");
    {
        TFormpConti form;
        form.show();
        form.StringGrid1->setCurrentCell(2, 1);
        test::RealClick(form.ButtonCancella);
        test::RealClick(form.BitBtnOk);
    }
    EXPECT_EQ(lines("Dati/Archivi/Conti.Dat"), QStringList({"CS001", "Cassa", ""}));

    // Only the option controls changed: "Annulla" asks nothing and writes nothing.
    {
        TFormpConti form;
        form.show();
        form.StringGrid1->setCurrentCell(1, 1);
        test::RealClick(form.RadioBanca);
        test::RealClick(form.BitBtnAnnulla);
        EXPECT_FALSE(form.Saved());
    }
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_EQ(lines("Dati/Archivi/Conti.Dat"), QStringList({"CS001", "Cassa", ""}));

    // A typed change and "Annulla": the close question decides; "No" keeps the file.
    {
        TFormpConti form;
        form.show();
        type(form.StringGrid1, 1, 1, QStringLiteral("Cassa negozio"));
        dialogs().QueueAnswer(kAnswerNo);
        test::RealClick(form.BitBtnAnnulla);
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(dialogs().texts(), QStringList({"Salvare le modifiche"}));
    EXPECT_EQ(lines("Dati/Archivi/Conti.Dat"), QStringList({"CS001", "Cassa", ""}));
}

TEST_F(JournalBalancesTest, AccountsBeyondTheGridAreKeptAndAFailedSaveIsSaid)
{
    QByteArray list;
    for (int n = 1; n <= 101; ++n)
        list += "CS" + QByteArray::number(n).rightJustified(3, '0') + "\r\nConto " + QByteArray::number(n) + "\r\n";
    writeFile("Dati/Archivi/Conti.Dat", list);
    {
        TFormpConti form;
        form.show();
        type(form.StringGrid1, 1, 1, QStringLiteral("Cassa"));
        test::RealClick(form.BitBtnOk);
    }
    QStringList expected = QString::fromLatin1(list).split(QStringLiteral("\r\n"));
    expected[1] = QStringLiteral("Cassa");
    EXPECT_EQ(lines("Dati/Archivi/Conti.Dat"), expected);

    // Conti.Dat cannot be written (a folder holds its name): the message, then the close question.
    ASSERT_TRUE(QFile::remove(path("Dati/Archivi/Conti.Dat")));
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/Conti.Dat")));
    TFormpConti form;
    form.show();
    type(form.StringGrid1, 1, 1, QStringLiteral("Cassa"));
    dialogs().QueueAnswer(kAnswerCancel);
    test::RealClick(form.BitBtnOk);
    EXPECT_FALSE(form.Saved());
    EXPECT_TRUE(form.Modified());
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Nel salvataggio dei conti", "Salvare le modifiche"}))
        << dialogs().texts().join(" | ").toStdString();
}

// --- "Saldi Mensili" --------------------------------------------------------------------------------------

TEST_F(JournalBalancesTest, MonthlyBalancesFollowTheSheetsNotAStaleTotalsFile)
{
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nSS002\r\nCassa unica\r\n");
    writeFile("Dati/Archivi/M0100001.24", registration(5, 1, 2024, 100, "E0001") + registration(9, 1, 2024, 30, "U0001"));
    writeFile("Dati/Archivi/M0300001.24", registration(2, 3, 2024, 50, "U0002"));
    // A totals file that disagrees with the sheets, as after a sheet restored from a copy.
    QByteArray stale;
    for (int i = 0; i < 24; ++i)
        stale += FormatJournalAmount(999).toLatin1() + "\r\n";
    writeFile("Dati/Archivi/SLD00001.24", stale);
    ActivateAccountByName(QStringLiteral("Cassa"));

    TFormpSalMen form;

    form.show();
    const auto row = [&form](int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << GridCellText(form.StringGrid1, r, c).trimmed();
        return cells;
    };
    EXPECT_EQ(row(1), QStringList({"Gennaio", "100,00", "30,00", "70,00", "70,00"}));
    EXPECT_EQ(row(3), QStringList({"Marzo", "", "50,00", "-50,00", "20,00"}));
    EXPECT_EQ(row(12).at(4), "20,00");
    EXPECT_EQ(row(13), QStringList({"Totale", "100,00", "80,00", "20,00", ""}));
    // The totals file was rebuilt from the sheets.
    LoadMonthlyTotals(QStringLiteral("01"), 2024);
    EXPECT_EQ(MonthlyIncomeTotals[1], 100);
    EXPECT_EQ(MonthlyExpenseTotals[3], 50);

    // The sheet button names the month of the current row; in quarters it is hidden.
    form.StringGrid1->setCurrentCell(3, 0);
    EXPECT_EQ(form.ButtonScheda->text(), "Vis. P.N. di Marzo");
    EXPECT_EQ(ActiveJournalMonth, 3);
    form.ComboBoxPeriodo->setCurrentIndex(1);
    EXPECT_EQ(form.StringGrid1->rowCount(), 6);
    EXPECT_EQ(row(1), QStringList({"1°", "100,00", "80,00", "20,00", "20,00"}));
    EXPECT_FALSE(form.ButtonScheda->isVisibleTo(&form));

    // A single-sheet account: only the chosen year's registrations, by month.
    writeFile("Dati/Archivi/Msc00002.Unc", registration(4, 2, 2024, 10, "E0001") + registration(4, 2, 2023, 7, "E0001"));
    form.ComboBoxPeriodo->setCurrentIndex(0);
    form.ComboBoxConto->setCurrentText(QStringLiteral("Cassa unica"));
    test::RealClick(form.ButtonCalcola);
    EXPECT_EQ(row(2), QStringList({"Febbraio", "10,00", "", "10,00", "10,00"}));
    EXPECT_EQ(row(13).at(1), "10,00");
    form.StringGrid1->setCurrentCell(2, 0);
    EXPECT_EQ(form.ButtonScheda->text(), "Vis. Scheda di P.N.");
}

// --- "Saldi Totali" ---------------------------------------------------------------------------------------

TEST_F(JournalBalancesTest, AccountTotalsUpToTheMonthWithGroups)
{
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nCN002\r\nChiuso\r\nSS003\r\nUnica\r\nBS004\r\nBanca\r\n");
    writeFile("Dati/Archivi/M0100001.24", registration(5, 1, 2024, 100, "E0001"));
    writeFile("Dati/Archivi/M0300001.24", registration(5, 3, 2024, 40, "U0001"));
    writeFile("Dati/Archivi/M0400001.24", registration(5, 4, 2024, 1000, "E0001"));
    writeFile("Dati/Archivi/M0200004.24", registration(5, 2, 2024, 25, "E0001"));
    writeFile("Dati/Archivi/Msc00003.Unc", registration(31, 12, 2023, 5, "E0001") + registration(31, 3, 2024, 3, "U0001")
                                               + registration(1, 4, 2024, 9, "E0001"));
    PersonalisationText(kAccountTotalGroupsLine) = QStringLiteral("ACAb");
    TFormpSalTot form;
    form.show();
    const auto row = [&form](int r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << GridCellText(form.StringGrid1, r, c).trimmed();
        return cells;
    };
    ASSERT_EQ(ActiveJournalMonth, 3);
    EXPECT_EQ(row(1), QStringList({"01", "Cassa", "100,00", "40,00", "60,00", "A"}));
    EXPECT_EQ(row(2), QStringList({"02", "", "", "", "", ""}));  // inactive: no name, no group, not computed
    // The single-sheet account counts from the start up to 31 March.
    EXPECT_EQ(row(3), QStringList({"03", "Unica   [unico]", "5,00", "3,00", "2,00", "A"}));
    EXPECT_EQ(row(4), QStringList({"04", "Banca", "25,00", "", "25,00", "b"}));
    EXPECT_EQ(form.GroupTotalText(0), "62,00");
    EXPECT_EQ(form.GroupTotalText(1), "25,00");
    EXPECT_TRUE(form.GroupTotalText(2).isEmpty());
    EXPECT_TRUE(form.CheckSoloAnno->isVisibleTo(&form));

    // Only this year for single sheets; account 1 moved to no group, stored on "Calcola".
    form.CheckSoloAnno->setChecked(true);
    SetGridCellText(form.StringGrid1, 1, TFormpSalTot::kGroupColumn, QString());
    test::RealClick(form.ButtonCalcola);
    // The inactive account keeps the letter it had, and its row still shows none.
    EXPECT_EQ(PersonalisationText(kAccountTotalGroupsLine).left(4), ".CAB");
    EXPECT_EQ(row(1).at(5), ".");
    EXPECT_EQ(row(2).at(5), "");
    EXPECT_EQ(row(3).mid(2), QStringList({"", "3,00", "-3,00", "A"}));
    EXPECT_EQ(form.GroupTotalText(0), "-3,00");
}

// "Calcola" stores the letter of every account listed; the rows without an account (inactive, no
// name, or past the end of Conti.Dat) keep the letters they had, so that an account added later
// starts in its group and not in none.
TEST_F(JournalBalancesTest, OnlyTheListedAccountsStoreTheirGroups)
{
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nCS002\r\nBanca\r\nCN003\r\nChiuso\r\nCS004\r\n\r\n");
    QString stored(100, u'A');
    stored[2] = u'B';
    stored[3] = u'D';
    PersonalisationText(kAccountTotalGroupsLine) = stored;
    TFormpSalTot form;
    form.show();
    const struct {
        int row;
        const char* typed;  // into "tot." before "Calcola"; nullptr: not touched
        QChar stored;
        const char* shown;
    } rows[] = {
        {1, "", u'.', "."},       // cleared: no group
        {2, "c", u'C', "C"},      // upper-cased
        {3, nullptr, u'B', ""},   // inactive
        {4, nullptr, u'D', "D"},  // no name: listed, not computed
        {5, nullptr, u'A', ""},   // no account
        {60, "x", u'A', "x"},     // no account: what is typed there is not stored
        {99, nullptr, u'A', ""},
    };
    for (const auto& r : rows)
        if (r.typed)
            SetGridCellText(form.StringGrid1, r.row, TFormpSalTot::kGroupColumn, QString::fromLatin1(r.typed));
    test::RealClick(form.ButtonCalcola);
    const QString letters = PersonalisationText(kAccountTotalGroupsLine);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(letters.at(r.row - 1), r.stored);
        if (r.row != 60) {
            EXPECT_EQ(GridCellText(form.StringGrid1, r.row, TFormpSalTot::kGroupColumn).trimmed(), r.shown);
        }
    }
    EXPECT_EQ(letters.count(u'.'), 1);

    // An account added at the fifth place is in group A at once.
    writeFile("Dati/Archivi/Conti.Dat",
              "CS001\r\nCassa\r\nCS002\r\nBanca\r\nCN003\r\nChiuso\r\nCS004\r\n\r\nCS005\r\nNuovo\r\n");
    writeFile("Dati/Archivi/M0100005.24", registration(5, 1, 2024, 12, "E0001"));
    test::RealClick(form.ButtonCalcola);
    EXPECT_EQ(GridCellText(form.StringGrid1, 5, TFormpSalTot::kGroupColumn), "A");
    EXPECT_EQ(form.GroupTotalText(0), "12,00");
}

}  // namespace
}  // namespace zel
