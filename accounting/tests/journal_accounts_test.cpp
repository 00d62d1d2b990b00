#include "accounting/journal_accounts.h"

#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/accounting_hooks.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "testsupport/program_folder_fixture.h"

#include <QComboBox>
#include <QDir>

namespace zel {
namespace {

class JournalAccountsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
    }
    void writeAccounts()
    {
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nbs002\r\nBanca\r\nCN003\r\nChiuso\r\n"
                                            "CS004\r\n\r\nPS005\r\nSoci\r\nZS006\r\nAltro\r\n");
    }
};

TEST_F(JournalAccountsTest, MovementCodesAreNormalised)
{
    struct Case {
        const char* typed;
        bool pad;
        const char* result;
    };
    const Case cases[] = {
        {"+12", true, "E0012"}, {"-3", true, "U0003"},   {" e1 ", true, "E0001"}, {"E123", true, "E123"}, {"u12", true, "U0012"},
        {"E1234", true, "E1234"}, {"E", true, "E"},      {"+12", false, "E12"},   {"x0001", false, "X0001"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeMovementCode(c.typed, c.pad), c.result) << c.typed;
}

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
    EXPECT_FALSE(SelectComboItemByAccountPrefix("03", &combo));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(SelectComboItemByAccountPrefix("", &combo));

    QComboBox names;
    FillAccountComboBox(&names, false);
    EXPECT_TRUE(TrySelectComboBoxItem("banca", &names));
    EXPECT_EQ(names.currentText(), "Banca");
    EXPECT_FALSE(TrySelectComboBoxItem("Chiuso", &names));

    EXPECT_EQ(GetAccountNameByNumber("5"), "Soci");
    EXPECT_EQ(GetAccountNameByNumber("9"), "");
    EXPECT_EQ(FindAccountCodeByName("Soci"), "PS005");
    EXPECT_EQ(ExtractAccountNumber("PS005"), "05");
    EXPECT_EQ(ExtractAccountPrefix("05  Soci"), "05");
    EXPECT_EQ(GetAccountTypeByNumber(2), 'B');
    EXPECT_EQ(GetAccountTypeByNumber(6), 'C');  // an unknown letter
    EXPECT_EQ(GetAccountTypeByNumber(40), 'C');
    EXPECT_TRUE(GetMovementCodeFilePath(2).endsWith("CodBanca.cmv"));
    EXPECT_TRUE(GetMovementCodeFilePath(5).endsWith("Conto_05.cmv"));
    EXPECT_TRUE(GetMovementCodeFilePath(1).endsWith("CodCassa.cmv"));

    // The description of a code comes from the active account's codes.
    writeFile("Dati/Archivi/Conto_05.cmv", "E0001\r\nApporto soci\r\nU0002\r\nPrelievo\r\n");
    ActivateAccountByName("Soci");
    EXPECT_EQ(GetMovementCodeDescription("U0002"), "Prelievo");
    SaveActiveAccount();
    ActivateAccountFromText("01  Cassa");
    EXPECT_EQ(ActiveAccountNumber(), 1);
    EXPECT_EQ(GetMovementCodeDescription("U0002"), "");
    RestoreActiveAccount();
    EXPECT_EQ(ActiveAccountNumber(), 5);
}

TEST_F(JournalAccountsTest, ProgressiveNumbers)
{
    // Forced or in multi-user mode only; a missing file gives 1000 for both.
    NextJournalProgressive = 7;
    LoadNumProgrPNota(false);
    EXPECT_EQ(NextJournalProgressive, 7);
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 1000);
    EXPECT_EQ(NextStatementProgressive, 1000);

    // A second number of 0 reads as the first.
    writeFile("Dati/Archivi/NumPrgPN.dat", "1500\r\n0\r\n");
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 1500);
    EXPECT_EQ(NextStatementProgressive, 1500);

    NextStatementProgressive = 42;
    SaveNumProgrPNota(false);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1500\r\n0\r\n");
    SaveNumProgrPNota(true);
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "1500\r\n42\r\n");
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
        ASSERT_EQ(shown.size(), c.warnings.size()) << shown.join(" / ").toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].contains(c.warnings[i])) << shown[i].toStdString();
    }
}

}  // namespace
}  // namespace zel
