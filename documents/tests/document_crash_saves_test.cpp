// Document saves killed at random moments: a child process saves documents in a loop (new documents
// one after the other, or one document modified again and again with another count of rows), the
// test kills it with SIGKILL and reads what is on disk. Every document must read as the whole old
// or the whole new save, from the main files alone, and the next new document must take the number
// after the last one stored; a document saved again and again keeps its files small. ZEL_CRASH_TRIALS sets the kills per kind (scripts/crash-saves runs many).

#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "documents/document_numbers.h"
#include "documents/document_session.h"
#include "documents/tests/document_processes.h"
#include "testsupport/child_process.h"
#include "testsupport/kill_trials.h"

#include <QDir>
#include <QFileInfo>

#include <time.h>

namespace zel {
namespace {

// "new": "Nuova" and save, one document after the other, each tagged with its number. "modify":
// document 1 saved again and again, tagged with the generation, so its row count changes each time.
int DocumentSaveLoop(const QStringList& arguments)
{
    ResetRegisteredState();
    test::InstallScriptedDialogHost().SetDefaultAnswer(kAnswerYes);
    test::UseInvoiceFolder(arguments.value(0));
    const bool modify = arguments.value(1) == "modify";
    for (int generation = arguments.value(2).toInt() + 1;; ++generation) {
        if (modify) {
            CurrentDocumentNumber = 1;
            if (!ReadDocumentWithRecovery())
                return 2;
            test::FillTaggedDocument(generation, 7);
            if (!SaveCurrentDocument(false))
                return 3;
            test::ChildReport(QString::number(generation));
        } else {
            GetNextDocumentNumber();
            QString lock;
            if (!TakeNumberForNewDocument(lock) || !ReadDocumentWithRecovery())
                return 2;
            const int number = CurrentDocumentNumber;
            test::FillTaggedDocument(number, 5);
            if (!SaveCurrentDocument(true) || CurrentDocumentNumber != number)
                return 3;
            test::ChildReport(QString::number(number));
        }
    }
}

test::ChildRoutineRegistration g_documentSaveLoop("document-save-loop", DocumentSaveLoop);

class DocumentCrashSavesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        test::UseInvoiceFolder(base());
    }

    // Kills the loop of the kind again and again; after each kill checkAfterKill gets the last save
    // the child reported and returns the generation the next child goes on from.
    template <typename Check>
    void KillSaves(const QString& kind, Check&& checkAfterKill)
    {
        test::KillMoments moments;
        int from = 0;
        for (int trial = 0; trial < test::CrashTrials(4); ++trial) {
            SCOPED_TRACE(kind.toStdString() + " kill " + std::to_string(trial));
            test::ChildProcess child;
            ASSERT_TRUE(child.Start("document-save-loop", {base(), kind, QString::number(from)}));
            ASSERT_TRUE(child.WaitForReports(1 + moments.Next(3), 60000)) << "the child never saved";
            struct timespec pause {0, long(moments.Next(25000)) * 1000};
            ::nanosleep(&pause, nullptr);
            child.Kill();
            const QStringList reports = child.Reports();
            ASSERT_FALSE(reports.isEmpty());
            ResetRegisteredState();
            test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
            test::UseInvoiceFolder(base());
            from = checkAfterKill(reports.last().toInt(), host);
            if (HasFatalFailure())
                return;
        }
    }
};

TEST_F(DocumentCrashSavesTest, AModifiedDocumentReadsWholeOldOrWholeNewAfterAKill)
{
    CurrentDocumentNumber = 1;
    ClearDocumentKey();
    test::FillTaggedDocument(0, 7);
    ASSERT_TRUE(SaveCurrentDocument(true));
    KillSaves("modify", [&](int last, test::ScriptedDialogHost& host) {
        QString reason;
        const int main = test::TagOfMainFiles(1, &reason);
        EXPECT_TRUE(main == last || main == last + 1) << "main files: save " << main << " (" << reason.toStdString()
                                                       << "), last saved " << last;
        CurrentDocumentNumber = 1;
        EXPECT_TRUE(ReadDocumentWithRecovery());
        EXPECT_EQ(test::TagOfReadDocument(&reason), main) << reason.toStdString();
        EXPECT_TRUE(host.texts().isEmpty()) << host.texts().join(" | ").toStdString();
        return std::max(main, last);
    });
    // The files grow with the document, not with the saves: the live copy, the one it replaced, and
    // at most one copy per kill whose space the kill left unclaimed.
    const int kills = test::CrashTrials(4);
    for (bool mirror : {false, true}) {
        const qint64 headers = QFileInfo(BuildDocumentFileName(QStringLiteral("TST"), mirror)).size() / DocumentHeaderRecordSize;
        const qint64 rows = QFileInfo(BuildDocumentFileName(QStringLiteral("DTT"), mirror)).size() / DocumentDetailRecordSize;
        EXPECT_LE(headers, 2 + kills) << "mirror " << mirror;
        EXPECT_LE(rows, (2 + kills) * test::RowCountOfTag(5)) << "mirror " << mirror;
    }
}

TEST_F(DocumentCrashSavesTest, NewDocumentsAreWholeAndTheNextNumberFollowsThemAfterAKill)
{
    KillSaves("new", [&](int last, test::ScriptedDialogHost& host) {
        qint64 keys = 0;
        const int stored = LastStoredDocumentNumber(&keys);
        EXPECT_TRUE(stored == last || stored == last + 1) << "stored up to " << stored << ", last saved " << last;
        for (int number = 1; number <= stored; ++number) {
            QString reason;
            EXPECT_EQ(test::TagOfMainFiles(number, &reason), number) << "document " << number << ": " << reason.toStdString();
        }
        // A number file left behind by the kill is put right from the keys, and says so.
        GetNextDocumentNumber();
        EXPECT_EQ(CurrentDocumentNumber, stored + 1);
        for (const QString& text : host.texts())
            EXPECT_TRUE(text.contains(QStringLiteral("è stato corretto in %1.").arg(stored))) << text.toStdString();
        return 0;
    });
}

}  // namespace
}  // namespace zel
