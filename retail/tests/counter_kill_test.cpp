// A counter sale killed at a random moment of its posting, then the counter opened again: the sale's
// stock movements and cash-book registrations are there exactly once, and the month totals equal the
// sheets. ZEL_CRASH_TRIALS sets the kills (scripts/crash-saves runs many).

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_totals_check.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/retail_services.h"
#include "retail/tests/counter_sale_one.h"
#include "testsupport/child_process.h"
#include "archive/tests/archive_folder_helpers.h"
#include "testsupport/kill_trials.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>

#include <chrono>

namespace zel::counter_kill_test {
namespace {

// Paired by index with kSuffixes: posted() looks up line i under kAccounts[i] with a text ending
// in kSuffixes[i], so both arrays must keep the same order.
const char* const kAccounts[3] = {"01 Cassa", "05 IVA", "06 Ricavi"};
const char* const kSuffixes[3] = {"(Imp)", "***IVA***", "(Tot)"};

// Called by the fixture and again by CounterRun, because the sale runs in a child process that
// does not share the test's globals. The working date must stay 10/05/2024: posted() searches the
// registrations by that day.
void UseCounterFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    JournalFolder = ArchiveRootFolder;
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    WorkingYear = 2024;
    SetWaitSecondsHandler([](double) {});
}

bool LoadArchives()
{
    return test::OpenStandardArchivesAfresh();
}

// Sale 01 of 10/05/2024: articles A and B, two of each at 10 with VAT 22, the cash-book lines.
bool PostSaleOne(TFormVenDet& form)
{
    return test::PostCounterSaleOne(form, kAccounts);
}

test::ScriptedDialogHost* counterHost = nullptr;

// The user opens the counter; unless he saw sale 01 posted before (the second argument "1") or the
// opening says that it is in, he posts it.
int CounterRun(const QStringList& arguments)
{
    // Static because the form script below captures nothing and still has to read it.
    static bool seenPosted = false;
    seenPosted = arguments.value(1) == QStringLiteral("1");
    ResetRegisteredState();
    counterHost = &test::InstallScriptedDialogHost();
    counterHost->SetDefaultAnswer(kAnswerNo);
    UseCounterFolder(arguments.value(0));
    SetPersonalisationDefaults();
    PersonalisationFlag(365) = false;  // no time in the texts
    if (!LoadArchives())
        return 2;
    // Reported after the archives are loaded; a failed load leaves earlier with code 2 and without
    // this report.
    test::ChildReport(QStringLiteral("started"));
    test::ScriptModalForm<TFormVenDet>([](TFormVenDet& form) {
        // Read inside the form's script, so the messages given while the counter opened are
        // already there. If one of them says the sale was registered or completed, posting again
        // would put it in twice.
        const QString told = counterHost->texts().join(u'\n');
        if (!seenPosted && !told.contains(QStringLiteral("è stata registrata"))
            && !told.contains(QStringLiteral("è stata completata"))) {
            // Sent before the clock starts, so the time in "posted" covers the posting and not
            // this report.
            test::ChildReport(QStringLiteral("posting"));
            const auto start = std::chrono::steady_clock::now();
            if (PostSaleOne(form)) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start);
                test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
            }
        }
        return int(QDialog::Rejected);
    });
    OpenCounterSaleForm(true, false, 0);
    InstallModalFormRunner(nullptr);
    return test::ChildReportTextsAndDone(counterHost->texts());
}

// Registered while the program's statics are built, under the name that the test passes to start
// the routine.
test::ChildRoutineRegistration g_counterRun("counter-sale-run", CounterRun);

class CounterKillTest : public test::DispatchFolderTest {
protected:
    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        writeRecords(QStringLiteral("ARTICOLI"), 2, {{1, "A         Articolo A"}, {2, "B         Articolo B"}});
        // Needs the base fixture's folder, so it follows the base SetUp. The accounts file holds
        // pairs of lines, a code and a name: CS001, CS005 and CS006 are the three accounts of
        // kAccounts.
        UseCounterFolder(base());
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nRicavi\r\n");
    }

    // Counts instead of flags, so that a sale posted twice differs from one posted once. The
    // stream operator lets a failed comparison print both numbers.
    struct Posted {
        int stock = 0, journal = 0;
        bool operator==(const Posted&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Posted& p)
    {
        return out << "{stock " << p.stock << ", journal " << p.journal << '}';
    }
    // One whole sale gives {2, 3}: a stock movement for A and one for B, and a registration in
    // each of the three accounts. A second posting on top would give {4, 6}. A ledger that does
    // not open counts as 0 movements.
    Posted posted()
    {
        Posted p;
        if (OpenStockLedger(2024, true, false)) {
            REC_PNOT2v m;
            // Movements are numbered from 1 and the first failed read ends the loop.
            for (int i = 1; ReadStockMovement(m, i); ++i)
                p.stock += m.nBolFat.trimmed() == QStringLiteral("V-01") ? 1 : 0;
            ChiudiPnot(2024);
        }
        for (int line = 0; line < 3; ++line)
            p.journal += CountJournalRegistrations(10, 5, 2024, QString::fromLatin1(kAccounts[line]),
                                                   QStringLiteral("VEN01"),
                                                   QStringLiteral("Vendita n.01 Vendita al dettaglio ")
                                                       + QString::fromLatin1(kSuffixes[line]));
        return p;
    }
};

TEST_F(CounterKillTest, ASaleKilledIsThereOnceAfterTheNextOpening)
{
    // Taken before the first run, so it holds the folder without the sale and gives the trials a
    // state from which the sale can be posted anew.
    const test::FolderSnapshot pristine(path("Dati"));
    // A run without a kill comes first: it measures the posting and proves that an undisturbed
    // sale gives {2, 3} before the killed ones are held to the same result.
    const int postingMs = test::PostingMsOfAWholeRun("counter-sale-run", {base(), QStringLiteral("0")});
    const Posted once{2, 3};
    ASSERT_EQ(posted(), once);
    test::ExpectMonthTotalsFollowTheSheets({"01", "05", "06"}, 2024, 5, 5);

    // Integer arithmetic, a quarter over the measured time: a posting of 40 ms gives 50.
    const test::KilledRoutine child{QStringLiteral("counter-sale-run"), {base(), QStringLiteral("0")}, 2, postingMs * 5 / 4,
                                    test::BaseAndPostedFlag(base())};
    test::RunKillTrials(pristine, child, 3, [&](const test::KillTrialReports&) {
        // The same two checks as after the undisturbed run, so a killed and reopened sale must end
        // in the same state.
        ASSERT_EQ(posted(), once);
        test::ExpectMonthTotalsFollowTheSheets({"01", "05", "06"}, 2024, 5, 5);
    });
}

}  // namespace
}  // namespace zel::counter_kill_test
