// The journal area of a recorded posting: a run cut short after a payment's own sheet was written
// and before its mirror on the collections/payments account completes the mirror, and only it.

#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "accounting/tests/record_journal_lines.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "documents/document_posting_record.h"

#include <QFile>
#include <QIODevice>

namespace zel {
namespace {

using JournalLine = DocumentPostingRecord::JournalLine;

class RecordedJournalPostingTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS005\r\nIVA\r\nCS009\r\nPagamenti\r\n");
        AutoUpdateReceiptsPaymentsAccount = true;
        ReceiptsPaymentsAccount = 9;
        CashAccountingVat = false;
        NextJournalProgressive = 500;
    }

    static std::vector<JournalLine> lines()
    {
        return {test::RecordLineOf("05 IVA", "U0002", QStringLiteral("Fatt. 7 ***IVA***"), 22),
                test::RecordLineOf("02 Banca", "U0001", QStringLiteral("Fatt. 7 (Pag)"), 122, true)};
    }

    // The registrations of the two lines and of the payment's mirror.
    static QString counts()
    {
        const std::vector<JournalLine> all = lines();
        return QStringLiteral("%1 %2 %3")
            .arg(CountJournalLine(all[0]))
            .arg(CountJournalLine(all[1]))
            .arg(CountJournalLineMirror(all[1]));
    }

    int run(const std::function<void(std::vector<JournalLine*>&)>& journal)
    {
        DocumentPostingRecord record = ReadDocumentPostingRecord(recordPath());
        RecordedPostingSteps steps;
        steps.journalLines = [] { return lines(); };
        steps.journal = journal;
        return RunRecordedPosting(recordPath(), QString(), record, kPostedJournal, steps);
    }

    QString recordPath() const { return path("Dati/Archivi/FATT_7.PsC"); }

    // What the posting does.
    static void postWhole(std::vector<JournalLine*>& pending)
    {
        std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(pending);
        PostJournalRegistrations(requests);
        MarkWrittenJournalLines(pending, requests);
    }
};

TEST_F(RecordedJournalPostingTest, APaymentWrittenWithoutItsMirrorGetsOnlyTheMirrorOnTheRerun)
{
    EXPECT_EQ(counts(), "0 0 0");
    // The record as the run saved it once the rows were placed, before any was written.
    QByteArray placed;
    EXPECT_EQ(run([&](std::vector<JournalLine*>& pending) {
                  std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(pending);
                  const JournalPlacing* placing = pending.front()->placing;
                  JournalPlacing watching = *placing;
                  watching.record = [&, placing](std::vector<JournalRegistrationRequest>& placedRequests) {
                      const bool recorded = placing->record(placedRequests);
                      placed = readFile("Dati/Archivi/FATT_7.PsC");
                      return recorded;
                  };
                  PostPlacedJournalRegistrations(requests, watching);
                  MarkWrittenJournalLines(pending, requests);
              }),
              kPostedJournal);
    EXPECT_EQ(counts(), "1 1 1");
    ASSERT_FALSE(placed.isEmpty());
    // The run cut short after the lines' own sheets were written, before the mirror's: the mirror
    // sheet without its row, the record as it was placed.
    const DocumentPostingRecord record = ReadDocumentPostingRecord(recordPath());
    ASSERT_EQ(record.journal.size(), 2u);
    ASSERT_EQ(record.journal[1].placements.size(), 2u);
    const JournalPlacement mirror = record.journal[1].placements[1];
    {
        QFile sheet(mirror.sheetPath);
        ASSERT_TRUE(sheet.open(QIODevice::ReadWrite));
        ASSERT_TRUE(sheet.resize(mirror.offset));
    }
    writeFile("Dati/Archivi/FATT_7.PsC", placed);
    EXPECT_EQ(counts(), "1 1 0");

    EXPECT_EQ(run(postWhole), kPostedJournal);
    EXPECT_EQ(counts(), "1 1 1");
    // The mirror takes the number of the payment it mirrors: the bytes recorded for it.
    const QByteArray own = record.journal[1].placements[0].bytes;
    const QByteArray number = own.mid(own.lastIndexOf('|', own.size() - 3));
    EXPECT_TRUE(readFile("Dati/Archivi/M0400009.24").contains(number.trimmed()))
        << readFile("Dati/Archivi/M0400009.24").toStdString();

    // Run again from the same record (a kill before the marks were saved): nothing is doubled.
    writeFile("Dati/Archivi/FATT_7.PsC", placed);
    EXPECT_EQ(run(postWhole), kPostedJournal);
    EXPECT_EQ(counts(), "1 1 1");
}

TEST_F(RecordedJournalPostingTest, AWholeRunWritesEachLineAndMirrorOnce)
{
    EXPECT_EQ(run(postWhole), kPostedJournal);
    EXPECT_EQ(counts(), "1 1 1");
    // Without mirrors the payment's line stands alone.
    AutoUpdateReceiptsPaymentsAccount = false;
    EXPECT_EQ(CountJournalLineMirror(lines()[1]), -1);
}

// Two lines alike but for the amount (one account, one code, no suffix, as the multi-account
// registration writes them without notes): cut short after the first was written, the rerun writes
// the other two alone, each recognised by its own place; a line recorded as written counts for
// itself. A row alike written by someone else in between is not taken for one of them.
TEST_F(RecordedJournalPostingTest, LinesAlikeAreEachRecognisedByTheirPlace)
{
    const auto line = [](double amount) {
        return test::RecordLineOf("01 Cassa", "U0001", QStringLiteral("Fattura 5"), amount);
    };
    const auto amounts = [this] {
        LoadJournalSheet(path("Dati/Archivi/M0400001.24"), true);
        QList<double> found;
        for (const RecJournalRow& row : JournalSheetRows)
            found << row.amount;
        FreeJournalSheet();
        return found;
    };
    RecordedPostingSteps steps;
    steps.journalLines = [] { return std::vector<JournalLine>(); };
    steps.journal = postWhole;
    for (const bool firstMarked : {false, true}) {
        SCOPED_TRACE(firstMarked);
        {
            const PostingFileWritesOutsideTransaction testData("the previous case's sheet cleared");
            DeleteFileIfExists(path("Dati/Archivi/M0400001.24"));
        }
        DeleteFileIfExists(recordPath());
        DocumentPostingRecord record;
        record.intended = kPostedJournal;
        record.journal = {line(40), line(60), line(25)};
        ASSERT_TRUE(WriteDocumentPostingRecord(recordPath(), record));
        // A whole run, then taken back to the moment after its first row was written.
        DocumentPostingRecord whole = ReadDocumentPostingRecord(recordPath());
        ASSERT_EQ(RunRecordedPosting(recordPath(), QString(), whole, kPostedJournal, steps), kPostedJournal);
        ASSERT_EQ(amounts(), (QList<double>{40, 60, 25}));
        DocumentPostingRecord cut = ReadDocumentPostingRecord(recordPath());
        ASSERT_EQ(cut.journal[1].placements.size(), 1u);
        {
            QFile sheet(path("Dati/Archivi/M0400001.24"));
            ASSERT_TRUE(sheet.open(QIODevice::ReadWrite));
            ASSERT_TRUE(sheet.resize(cut.journal[1].placements[0].offset));
        }
        cut.done = 0;
        for (JournalLine& l : cut.journal)
            l.done = false;
        cut.journal[0].done = firstMarked;
        ASSERT_TRUE(WriteDocumentPostingRecord(recordPath(), cut));
        // Another registration alike, written by another posting in between: it takes the place
        // of the second line, which then goes after it.
        ASSERT_TRUE(AppendJournalRegistration(10, 4, 2024, 1, 600, QStringLiteral("U0001"), QStringLiteral("Fattura 5"), 60));
        DocumentPostingRecord reread = ReadDocumentPostingRecord(recordPath());
        ASSERT_EQ(reread.journal.size(), 3u);
        EXPECT_EQ(RunRecordedPosting(recordPath(), QString(), reread, kPostedJournal, steps), kPostedJournal);
        EXPECT_EQ(amounts(), (QList<double>{40, 60, 60, 25}));
    }
}

// A station record read, rerun, removed and reported by the one runner every completion uses.
TEST_F(RecordedJournalPostingTest, ARecordedRunIsRerunOnlyWhileItMissesSteps)
{
    enum Stored { kMissing, kNotWhole, kMarked, kPending };
    struct Case {
        const char* name;
        Stored stored;
        bool rerunMarked;
        bool completes;
        RecordedRunState state;
        bool ran, recordLeft, companionLeft;
        const char* reported;
        bool companion = true;
    };
    const Case cases[] = {
        {"no record", kMissing, false, true, RecordedRunState::None, false, false, false, ""},
        {"not whole", kNotWhole, false, true, RecordedRunState::None, false, false, false, ""},
        // Only its removal was cut off: the user is told that it is done.
        {"every step marked", kMarked, false, true, RecordedRunState::None, false, false, false, "found whole", false},
        // Its companion is removed only once the run's writes are flushed: a power cut may have
        // kept the marks and taken back what they mark, so the run is made again.
        {"every step marked, companion left", kMarked, false, true, RecordedRunState::Completed, true, false, true,
         "whole"},
        {"marked, rerun asked", kMarked, true, true, RecordedRunState::Completed, true, false, true, "whole"},
        {"completed", kPending, false, true, RecordedRunState::Completed, true, false, true, "whole"},
        {"still not whole", kPending, false, false, RecordedRunState::Failed, true, true, true, "failed"},
    };
    const QString companion = path("Dati/Archivi/FATT_7.PsM");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileIfExists(recordPath());
        DeleteFileIfExists(companion);
        if (c.companion) {
            QFile file(companion);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
        }
        if (c.stored != kMissing) {
            DocumentPostingRecord record;
            record.intended = kPostedStock | kPostedJournal;
            record.done = c.stored == kMarked ? record.intended : kPostedStock;
            record.payload = c.stored == kNotWhole ? QByteArrayLiteral("other") : QByteArrayLiteral("run");
            ASSERT_TRUE(WriteDocumentPostingRecord(recordPath(), record));
        }
        bool ran = false;
        QString reported;
        RecordedRunCompletion completion;
        completion.decode = [](const QByteArray& payload) { return payload == QByteArrayLiteral("run"); };
        completion.complete = [&](DocumentPostingRecord& record) {
            ran = true;
            EXPECT_EQ(record.payload, QByteArrayLiteral("run"));
            return c.completes;
        };
        completion.report = [&](bool whole) { reported = whole ? QStringLiteral("whole") : QStringLiteral("failed"); };
        completion.reportWhole = [&] { reported = QStringLiteral("found whole"); };
        completion.companions = {companion};
        completion.rerunMarked = c.rerunMarked;
        EXPECT_EQ(CompleteRecordedRun(recordPath(), completion), c.state);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(FileExists(recordPath()), c.recordLeft);
        EXPECT_EQ(FileExists(companion), c.companionLeft);
        EXPECT_EQ(reported, QString::fromLatin1(c.reported));
    }
}

}  // namespace
}  // namespace zel
