/*
 * Runs the account functions against small text files in the fixture's folder and compares lists,
 * lookups, paths and warnings with fixed expectations. The account list holds two lines per
 * account, a code line and a name, and the place in the list is the account's number. One account
 * is active at a time, kept in global variables; its type and number decide which movement codes
 * and which sheet file are used. Tests therefore set those globals or activate an account before
 * asking for a description or a sheet path.
 */
#include "accounting/accounting_services.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "core/dates.h"

#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/accounting_hooks.h"
#include "core/io_checks.h"
#include "core/program_folders.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace zel {
namespace {

class JournalAccountsTest : public test::JournalFolderTest {
protected:
    // Covers the special cases of the list: lower-case code letters (bs002), N in second place for
    // an inactive account (CN003), an empty name (CS004) and an unusual type letter (ZS006). The
    // digits repeat the place in the file.
    void writeAccounts()
    {
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nbs002\r\nBanca\r\nCN003\r\nChiuso\r\n"
                                            "CS004\r\n\r\nPS005\r\nSoci\r\nZS006\r\nAltro\r\n");
    }
};

TEST_F(JournalAccountsTest, AccountListAndLookups)
{
    QComboBox combo;
    FillAccountComboBox(&combo, true);
    EXPECT_EQ(combo.count(), 0);  // no Conti.Dat

    writeAccounts();
    FillAccountComboBox(&combo, true);
    // Inactive and nameless accounts are left out.
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, QStringList({"01  Cassa", "02  Banca", "05  Soci", "06  Altro"}));
    EXPECT_TRUE(SelectComboItemByAccountPrefix("05", &combo));
    EXPECT_EQ(combo.currentText(), "05  Soci");
    // Account 3 is inactive and so not in the list. A failed search also clears the selection
    // instead of leaving 05 chosen.
    EXPECT_FALSE(SelectComboItemByAccountPrefix("03", &combo));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(SelectComboItemByAccountPrefix("", &combo));

    QComboBox names;
    // Without numbers the entries are names alone. This selection ignores case, while
    // FindAccountCodeByName further down wants the exact spelling: "soci" finds nothing there.
    FillAccountComboBox(&names, false);
    EXPECT_TRUE(TrySelectComboBoxItem("banca", &names));
    EXPECT_EQ(names.currentText(), "Banca");
    EXPECT_FALSE(TrySelectComboBoxItem("Chiuso", &names));

    EXPECT_EQ(GetAccountNameByNumber("5"), "Soci");
    EXPECT_EQ(GetAccountNameByNumber("05"), "Soci");
    // No such account: the text comes back.
    EXPECT_EQ(GetAccountNameByNumber("9"), "9");
    EXPECT_EQ(GetAccountNameByNumber("0"), "0");
    EXPECT_EQ(FindAccountCodeByName("Soci"), "PS005");
    EXPECT_EQ(FindAccountCodeByName("soci"), "");
    EXPECT_EQ(FindAccountCodeByName(""), "");
    EXPECT_EQ(ExtractAccountPrefix("05  Soci"), "05");

    // The description of a code comes from the active account's codes.
    writeFile("Dati/Archivi/Conto_05.cmv", "E0001\r\nApporto soci\r\nU0002\r\nPrelievo\r\n");
    // Both files hold E0001 with different texts, so the description tells which file was read.
    // The type P account has a file of its own, Conto_05.cmv, while type C uses CodCassa.cmv.
    writeFile("Dati/Archivi/CodCassa.cmv", "E0001\r\nIncasso\r\n");
    ActivateAccountByName("Soci");
    EXPECT_EQ(ActiveAccountNumber, "05");
    EXPECT_EQ(ActiveAccountType, "P");
    EXPECT_TRUE(GetMovementCodeFilePath().endsWith("Conto_05.cmv"));
    // Short codes are completed before the lookup: the letter becomes a capital and the number is
    // padded to four digits, so u2 is found as U0002. In the same way +1 finds E0001 below.
    EXPECT_EQ(GetMovementCodeDescription("u2"), "Prelievo");
    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    EXPECT_EQ(saved.Controllo, 72843569);
    ActivateAccountFromText("01  Cassa");
    EXPECT_EQ(ActiveAccountNumber, "01");
    EXPECT_EQ(ActiveAccountName, "Cassa");
    EXPECT_EQ(GetMovementCodeDescription("U0002"), "");
    EXPECT_EQ(GetMovementCodeDescription("+1"), "Incasso");
    // An unknown name leaves the active account alone.
    ActivateAccountFromText("09  Nessuno");
    EXPECT_EQ(ActiveAccountNumber, "01");
    RestoreActiveAccount(saved);
    EXPECT_EQ(ActiveAccountNumber, "05");
    EXPECT_EQ(ActiveAccountName, "Soci");
    EXPECT_FALSE(ActiveAccountSingleSheet);
}

// Another station changes the chart within the same second (a shared folder's whole-second times):
// size and times stay as they were, and every look at the chart sees the change all the same.
TEST_F(JournalAccountsTest, AChartChangedWithinTheSameSecondIsSeen)
{
    const QByteArray file = QFile::encodeName(path("Dati/Archivi/Conti.Dat"));
    const time_t second = ::time(nullptr) - 60;
    const timespec times[2] = {{second, 0}, {second, 0}};
    // Each chart is 27 bytes long, and a new one must keep that length or the size would give the
    // change away. PN002 drops account 2 from the list, yet its name is still found by number.
    const struct {
        const char* chart;  // all of the same size
        const char* name2;
        const char* listed;
    } cases[] = {
        {"CS001\r\nCassa\r\nPS002\r\nSoci\r\n", "Soci", "01  Cassa|02  Soci"},
        {"CS001\r\nCassa\r\nPS002\r\nSede\r\n", "Sede", "01  Cassa|02  Sede"},
        {"CS001\r\nCassa\r\nPN002\r\nSede\r\n", "Sede", "01  Cassa"},
        {"CS001\r\nCasse\r\nPS002\r\nSede\r\n", "Sede", "01  Casse|02  Sede"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        writeFile("Dati/Archivi/Conti.Dat", c.chart);
        // Must follow the write, which sets a fresh time of its own; if it fails the case would
        // prove nothing, so the test stops.
        ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, 0), 0);
        EXPECT_EQ(GetAccountNameByNumber("2"), QString::fromLatin1(c.name2));
        QComboBox combo;
        FillAccountComboBox(&combo, true);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        EXPECT_EQ(items.join(u'|'), QString::fromLatin1(c.listed));
    }
}

TEST_F(JournalAccountsTest, CodeLinesGiveNumberTypeAndFlags)
{
    struct Case {
        const char* codeLine;
        const char* number;
        char type;
        bool active;
        bool singleSheet;
    };
    // The first letter is the type, with C for an empty or unknown one; N in second place makes
    // the account inactive; the number is the last two characters, trimmed. So PS100 gives P,
    // active and "00". Of these types N, R and S use a single sheet.
    const Case cases[] = {
        {"CS001", "01", 'C', true, false}, {"BN002", "02", 'B', false, false}, {"XS003", "03", 'C', true, false},
        {"", "", 'C', true, false},        {"ns012", "12", 'N', true, true},   {"RS004", "04", 'R', true, true},
        {"SS099", "99", 'S', true, true},  {"PS100", "00", 'P', true, false},  {" 7", "7", 'C', true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractAccountNumber(c.codeLine), c.number) << c.codeLine;
        const QChar type = NormalizeAccountTypeLetter(c.codeLine);
        EXPECT_EQ(type, QChar(c.type)) << c.codeLine;
        EXPECT_EQ(IsAccountActiveFlag(c.codeLine), c.active) << c.codeLine;
        EXPECT_EQ(IsSingleSheetAccountType(type), c.singleSheet) << c.codeLine;
    }

    // Types by position in Conti.Dat; an account at 100 or later is "C" and has no address.
    QByteArray list = "CS001\r\nCassa\r\nBN002\r\nBanca\r\nXS003\r\nAltro\r\n\r\nVuoto\r\nRS005\r\nSoci\r\n";
    // Fills the list up to 100 to reach the limit: account 99 gives N, but account 100 gives C
    // although its line is NS100. Account 4 has an empty code line and so also counts as C.
    for (int i = 6; i <= 100; ++i)
        list += "NS" + QByteArray::number(i).rightJustified(3, '0') + "\r\nConto " + QByteArray::number(i) + "\r\n";
    writeFile("Dati/Archivi/Conti.Dat", list);
    const std::pair<int, char> types[] = {{1, 'C'}, {2, 'B'}, {3, 'C'}, {4, 'C'}, {5, 'R'}, {99, 'N'}, {100, 'C'}, {0, 'C'}, {-1, 'C'}};
    for (const auto& [number, type] : types)
        EXPECT_EQ(GetAccountTypeByNumber(number), QChar(type)) << number;
    QFile::remove(path("Dati/Archivi/Conti.Dat"));
    EXPECT_EQ(GetAccountTypeByNumber(2), QChar('C'));  // no Conti.Dat

    // A code line XS003 makes account 3 one of the cash codes.
    SetActiveAccountFromCode("XS003", "Altro");
    EXPECT_EQ(ActiveAccountNumber, "03");
    EXPECT_TRUE(GetMovementCodeFilePath().endsWith("CodCassa.cmv"));
    // Type N uses CodBanca.cmv and keeps a single sheet, so the path below comes from number 12
    // alone and leaves out month 3 and year 2024.
    SetActiveAccountFromCode("NS012", "Banca 2");
    EXPECT_TRUE(GetMovementCodeFilePath().endsWith("CodBanca.cmv"));
    EXPECT_TRUE(ActiveAccountSingleSheet);
    EXPECT_TRUE(GetJournalSheetPath(3, 2024).endsWith("/Msc00012.Unc"));
    // A blank code line changes nothing.
    SetActiveAccountFromCode(" ", "Altro");
    EXPECT_EQ(ActiveAccountName, "Banca 2");
}

TEST_F(JournalAccountsTest, FileNames)
{
    ActiveAccountNumber = "07";
    SetActiveAccountType(u'B');
    ExchangeFolder = path("Scambio/");
    // Type B has monthly sheets, named by M, the month in two digits, the active account in five
    // and the last two digits of the year: month 3, account 07 and 2024 give M0300007.24.
    EXPECT_TRUE(GetJournalSheetPath(3, 2024).endsWith("/Dati/Archivi/M0300007.24"));
    EXPECT_TRUE(GetJournalSheetPath(11, 2100).endsWith("/M1100007.00"));
    EXPECT_TRUE(GetSingleSheetPath(4).endsWith("/Dati/Archivi/Msc00004.Unc"));
    EXPECT_TRUE(GetMonthlyTotalsPath("07", 2009).endsWith("/Dati/Archivi/SLD00007.09"));
    EXPECT_TRUE(GetJournalSummaryPath(7, 2024).endsWith("/Dati/Archivi/PrNota07.24"));
    EXPECT_TRUE(GetAccountListPath().endsWith("/Dati/Archivi/Conti.Dat"));
    EXPECT_TRUE(GetJournalSheetTempPath().endsWith("/Scambio/SchedaPn.tmp"));
}

TEST_F(JournalAccountsTest, RestoringANeverSavedRecordChangesNothing)
{
    ActiveAccountNumber = "04";
    ActiveAccountName = "Posta";
    SetActiveAccountType(u'S');
    ActiveJournalMonth = 5;
    ActiveJournalYear = 2025;
    TSaveContoAttivo zeroed;
    RestoreActiveAccount(zeroed);
    EXPECT_EQ(ActiveAccountNumber, "04");
    EXPECT_EQ(ActiveAccountName, "Posta");
    EXPECT_EQ(ActiveAccountType, "S");
    EXPECT_TRUE(ActiveAccountSingleSheet);
    EXPECT_EQ(ActiveJournalMonth, 5);

    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    EXPECT_EQ(saved.NumContoAttivo2, "04");
    EXPECT_EQ(saved.TipContoAttivo2, QChar('S'));
    EXPECT_EQ(saved.MeseAttivo2, 5);
    EXPECT_EQ(saved.AnnoAttivo2, 2025);
    EXPECT_TRUE(saved.SchedaUnicaOk2);
    ActivateAccountFromText("01  Cassa");  // no Conti.Dat: nothing changes
    // Moves the active account away from what was saved, so that the restore has something to
    // bring back. SetActiveAccountType also clears the single-sheet flag, which S had turned on.
    ActiveAccountNumber = "01";
    SetActiveAccountType(u'C');
    ActiveJournalMonth = 1;
    RestoreActiveAccount(saved);
    EXPECT_EQ(ActiveAccountNumber, "04");
    EXPECT_EQ(ActiveAccountType, "S");
    EXPECT_TRUE(ActiveAccountSingleSheet);
    EXPECT_EQ(ActiveJournalMonth, 5);
}

TEST_F(JournalAccountsTest, OpeningTheWorkspaceSetsTodayAndTheRememberedAccountsSheets)
{
    InstallAccountingServices();
    JournalSheetRows.resize(3);
    ActiveAccountNumber = "04";
    // Written straight into the global, so SetActiveAccountType has not run; the reset has to
    // raise the letter and set the single-sheet flag.
    ActiveAccountType = "n";  // as the personalisation file brought it back
    AccountingServices().ResetAccountingSessionState();
    EXPECT_TRUE(JournalSheetRows.empty());
    EXPECT_EQ(ActiveAccountType, "N");
    EXPECT_TRUE(ActiveAccountSingleSheet);
    EXPECT_EQ(ActiveJournalMonth, TodayMonth);
    EXPECT_EQ(ActiveJournalYear, TodayYear);
    // Puts the default services back for the tests that follow. A failed EXPECT does not end the
    // test, so this line is still reached.
    RestoreDefaultAccountingServices();
}

TEST_F(JournalAccountsTest, MissingAccountsAndCodesWarn)
{
    struct Case {
        bool collections;
        int collectionsAccount;
        const char* paymentsCode;
        bool cashVat;
        int vatAccount;
        const char* salesCode;
        QStringList warnings;
    };
    // An account of 0 or below and a blank code count as undefined, and each pair is looked at
    // only when its switch is on. In the last case account -1 gives the first warning and the
    // empty sales code the second.
    const Case cases[] = {
        {true, 8, "UPF01", false, 0, "", {}},
        {false, 0, "", false, 0, "", {}},
        {true, 0, "UPF01", false, 5, "EIF01", {"Conto \"Incassi / Pagamenti\" non definito"}},
        {true, 8, " ", false, 5, "EIF01", {"Codici movimenti \"Incassi / Pagamenti\" non definiti"}},
        {false, 8, "UPF01", true, 0, "EIF01", {"Conto \"IVA per cassa\" non definito"}},
        {true, -1, "UPF01", true, 5, "",
         {"Conto \"Incassi / Pagamenti\" non definito", "Codici movimenti \"IVA per cassa\" non definiti"}},
    };
    for (const Case& c : cases) {
        dialogs().Clear();
        AutoUpdateReceiptsPaymentsAccount = c.collections;
        ReceiptsPaymentsAccount = c.collectionsAccount;
        PaymentsMovementCode = c.paymentsCode;
        CashAccountingVat = c.cashVat;
        VatAccount = c.vatAccount;
        SalesVatMovementCode = c.salesCode;
        WarnMissingCashVatAccounts();
        const QStringList shown = dialogs().texts();
        // Stops here on a different count, because the loop below could otherwise index past the
        // end of the expected warnings.
        ASSERT_EQ(shown.size(), c.warnings.size()) << shown.join(" / ").toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].contains(c.warnings[i])) << shown[i].toStdString();
    }
}

}  // namespace
}  // namespace zel
