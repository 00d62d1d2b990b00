// Every command of the journal sheet and of the account statement run once, modal windows refused:
// none answers "Funzione non ancora disponibile" but the parts docs/limitations.md lists among what the
// program does not do.

#include "accounting/journal_accounts.h"
#include "accounting/monthly_sheet_editor.h"
#include "accounting/statement_archive.h"
#include "accounting/statement_editor.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/file_dialogs.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/shell_open.h"
#include "core/slot_file.h"
#include "testsupport/command_sweep.h"
#include "testsupport/modal_script.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

namespace zel {
namespace {

// Lets a sweep press every command of a form without stopping for a user. The handlers installed
// here answer at once for modal windows, file choosers, external programs and waits, so no command
// can block the run or start something outside it.
class AccountingCommandSweepTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        // A fixed today, in the same month as the test data, keeps the result independent of the
        // day the tests run.
        TodayDay = 9;
        TodayMonth = 3;
        TodayYear = 2024;
        // The handler captures this fixture, so it must not outlive it; TearDown removes it.
        test::CloseEveryModalForm([this](QDialog& form) { refused << QString::fromLatin1(form.metaObject()->className()); });
        // An empty optional is the answer of a user who cancels, so no command gets a file name to
        // work on.
        InstallFileDialogChooser([](const FileDialogRequest&) { return std::optional<QString>(); });
        InstallShellOpenHandler([](const QUrl&) { return true; });
        // No other station: a retried open waits for nobody.
        SetWaitSecondsHandler([](double) {});
    }
    void TearDown() override
    {
        // The handlers are global to the process. They are taken out before the base class cleans
        // up, so that the next test does not call into a destroyed fixture.
        SetWaitSecondsHandler(nullptr);
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        InstallShellOpenHandler(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        test::JournalFolderTest::TearDown();
    }

    // Class names of the modal windows turned away, in the order they opened. The list starts
    // empty because the framework builds a new fixture for each test.
    QStringList refused;
};

TEST_F(AccountingCommandSweepTest, TheJournalSheetHasNoPlaceholderCommand)
{
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\n");
    writeFile("Dati/Archivi/CodCassa.cmv", "E0001\r\nVendite al banco\r\nU0001\r\nAcquisti merce\r\n");
    // One registration in the active month, under a code that CodCassa.cmv defines, gives the row
    // commands something to act on.
    writeFile("Dati/Archivi/M0300001.24", "1012107\r\n 3.00000000000000E+0000\r\nCaffè\r\nU0001|1001\r\n");
    ActivateAccountByName(QStringLiteral("Cassa"));
    ActiveJournalMonth = 3;
    ActiveJournalYear = 2024;
    TFormpScheda form;
    form.LoadSheetIntoEditor(false);
    form.show();
    const test::CommandSweep sweep = test::SweepFormCommands(&form, dialogs());
    // Without this floor, a sweep that found no commands would pass the next check for nothing.
    EXPECT_GT(sweep.swept.size(), 20) << sweep.swept.join(" | ").toStdString();
    EXPECT_EQ(sweep.notAvailable, QStringList()) << sweep.swept.join(" | ").toStdString();
}

TEST_F(AccountingCommandSweepTest, TheStatementHasNoPlaceholderCommand)
{
    CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 20}}, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    test::AppendTestElement(*CustomersArchive, 7, test::MakeTestRecord(*CustomersArchive, {{1, QStringLiteral("Rossi")}}));
    ELEM* party = CustomersArchive->PE();
    LoadStatementKeys(CustomersArchive.get(), false, false);
    FreeStatementOperations();
    RecStatementOperation operation;
    operation.Day = 1;
    operation.Month = 3;
    operation.Year = 2024;
    operation.Description = QStringLiteral("Fattura 1");
    operation.Reference = QStringLiteral("1");
    operation.Dare = 100;
    operation.DocumentNumber = 1;
    operation.DocumentYear = 2024;
    // Stays in scope to the end of the test, so it spans the save below and whatever the swept
    // commands write in both passes.
    const PostingFileWritesOutsideTransaction testData("the test's own statement");
    StatementOperations.push_back(operation);
    ASSERT_TRUE(SavePartyStatement(CustomersArchive.get(), party));

    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        // Each pass reloads the statement into the shared StatementOperations, since the editable
        // pass blanks its row and the read-only one needs that row back.
        LoadPartyStatement(CustomersArchive.get(), party);
        TFormEstCon form(CustomersArchive.get(), party, editable, true);
        form.ButtonParty->setVisible(true);
        form.FillGrid();
        form.show();
        // The lambda puts the selection on the operation's row, which the commands that work on a
        // current row need.
        const test::CommandSweep sweep = test::SweepFormCommands(&form, dialogs(), {}, [&form] {
            form.JvSg->setCurrentCell(1, kStatementDescriptionColumn);
        });
        // Editable, "Cancella riga" has blanked the row before its document could be opened.
        if (!editable) {
            EXPECT_TRUE(sweep.swept.contains("Visualizza doc.")) << sweep.swept.join(" | ").toStdString();
        }
        EXPECT_EQ(sweep.notAvailable, QStringList()) << sweep.swept.join(" | ").toStdString();
    }
}

}  // namespace
}  // namespace zel
