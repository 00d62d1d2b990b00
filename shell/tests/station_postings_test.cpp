// A transfer of delivery notes into invoices killed at a random moment, then the opening of the data
// folder: the start-up completes what the kill left of this station's posting (or takes back a pass
// whose target was never saved) without opening any window, in one message; each note is then free
// or marked toward the one invoice that holds its row. ZEL_CRASH_TRIALS sets the kills,
// ZEL_KILL_SEED replays their moments.

#include "shell/startup_actions.h"

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "docflow/document_transfer.h"
#include "docflow/transfer_targets.h"
#include "docflow/tests/transfer_fixture.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "testsupport/child_process.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <map>

namespace zel::station_postings_test {
namespace {

constexpr int kNotes = 4;
constexpr int kLastInvoice = 8;

int partyOf(int note)
{
    return note <= 2 ? 1 : 2;
}

QString codeOf(int note)
{
    return QStringLiteral("art%1").arg(note);
}

bool readDocument(int kind, int number)
{
    return test::ReadTransferDocument(kind, number);
}

// "transfer": the notes grouped into invoices from number 1. "open": the start-up's completion of
// the station's postings, telling what it showed and which windows were open.
int StationRun(const QStringList& arguments)
{
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    test::UseTransferFolder(arguments.value(0));
    test::ChildReport(QStringLiteral("started"));
    if (arguments.value(1) == QStringLiteral("open")) {
        StartupActionServices().CompleteStationPostings();
        test::ChildReport(QStringLiteral("windows %1").arg(QApplication::topLevelWidgets().size()));
    } else {
        TransferRunOptions o;
        o.Operation = 5;
        o.Year = 2024;
        o.FirstNumber = 1;
        o.TargetDate = QDate(2024, 5, 10);
        o.Grouping = true;
        o.OverrideParameters = true;
        o.OverrideReferencesMode = 1;
        o.OverrideExtraDataMode = 1;
        o.Title = QStringLiteral("Trasferimento");
        test::ChildReport(QStringLiteral("posting"));
        const auto start = std::chrono::steady_clock::now();
        TransferDocuments(o, false);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
    }
    FreeDetailRows();
    FreeArchiveDescriptor(CustomersArchive);
    test::ChildReport(QStringLiteral("shown %1").arg(host.texts().size()));
    for (const QString& text : host.texts())
        test::ChildReport(text);
    test::ChildReport(QStringLiteral("done"));
    return 0;
}

test::ChildRoutineRegistration g_stationRun("station-postings-run", StationRun);

class StationPostingsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        test::UseTransferFolder(base());
        for (int n = 1; n <= kNotes; ++n)
            test::SaveTransferSource({2, n, partyOf(n), codeOf(n), n}, true);
    }

    void TearDown() override
    {
        FreeDetailRows();
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Each note free, or marked toward the one invoice of its party that holds its row; no row in
    // two invoices and no invoice without a marked note.
    static void ExpectEachNoteOnceOrFree()
    {
        const std::map<QString, int> invoiceOfCode = test::InvoiceOfEachCode(kLastInvoice);
        for (int n = 1; n <= kNotes; ++n) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(readDocument(2, n));
            const bool marked = CurrentDocumentHeader.REC.TrasfIncass;
            const int target = int(CurrentDocumentHeader.REC.ImpIncasso);
            const auto found = invoiceOfCode.find(codeOf(n));
            if (!marked) {
                EXPECT_EQ(found, invoiceOfCode.end());
                continue;
            }
            ASSERT_NE(found, invoiceOfCode.end());
            EXPECT_EQ(found->second, target);
            ASSERT_TRUE(readDocument(1, target));
            EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, partyOf(n));
        }
        FreeDetailRows();
    }
};

TEST_F(StationPostingsTest, TheOpeningCompletesATransferAKillLeftOnceInOneMessageWithoutWindows)
{
    const test::FolderSnapshot pristine(path("Dati"));
    const int postingMs = test::PostingMsOfAWholeRun(QStringLiteral("station-postings-run"), {base(), "transfer"});
    ExpectEachNoteOnceOrFree();
    int recordsLeft = 0;
    int completed = 0;
    const test::KilledRoutine child{
        QStringLiteral("station-postings-run"), {base(), "transfer"}, 2, std::max(postingMs * 5 / 4, 2),
        [this](const QStringList&) { return QStringList{base(), QStringLiteral("open")}; }};
    test::RunKillTrials(pristine, child, 6, [&](const test::KillTrialReports& reports) {
        const QStringList& told = reports.rerun;
        EXPECT_TRUE(told.filter("§§§").isEmpty() && told.contains("done")) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("windows 0"))) << told.join(u'\n').toStdString();
        const bool recordLeft = !told.filter(QStringLiteral("rimasto interrotto")).isEmpty();
        recordsLeft += recordLeft ? 1 : 0;
        completed += told.filter(QStringLiteral("rimasto interrotto, è stato completato")).isEmpty() ? 0 : 1;
        // Whatever was left is said in one message, and only then.
        EXPECT_TRUE(told.contains(recordLeft ? QStringLiteral("shown 1") : QStringLiteral("shown 0")))
            << told.join(u'\n').toStdString();
        EXPECT_FALSE(QFile::exists(TransferRecordPath()));
        ExpectEachNoteOnceOrFree();
    });
    RecordProperty("records_left_by_the_kill", recordsLeft);
    RecordProperty("completed_at_the_opening", completed);
}

}  // namespace
}  // namespace zel::station_postings_test
