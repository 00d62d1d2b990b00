// The transfer of delivery notes (or customer orders) into invoices killed at a random moment, then
// the next opening (which completes or takes back the pass the kill cut short) and the user
// transferring again what is still free: each source is marked once, toward an invoice that exists
// and holds its row, no source's row is in two invoices, and the committed quantity an order moves
// is taken off its article once. ZEL_CRASH_TRIALS sets the kills, ZEL_KILL_SEED replays their
// moments (scripts/crash-saves runs many).

#include "docflow/document_transfer.h"
#include "docflow/transfer_targets.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "docflow/tests/stock_articles_fixture.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "core/posting_transaction.h"
#include "testsupport/child_process.h"
#include "testsupport/crash_states.h"
#include "docflow/tests/transfer_fixture.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

namespace zel::transfer_kill_test {
namespace {

constexpr int kNotes = 6;
constexpr int kLastInvoice = 12;

// The party of note n: two customers, three notes each.
int partyOf(int note)
{
    return note <= 3 ? 1 : 2;
}

QString codeOf(int note)
{
    return QStringLiteral("art%1").arg(note);
}

constexpr int kCommittedBefore = 10;
constexpr int kCommittedField = 9;

// The articles of the orders, each with a committed quantity, in memory as their record file holds
// them (written by the first call).
void UseArticles()
{
    ArticlesArchive = test::MakeStockArticlesArchive();
    for (int n = 1; n <= kNotes; ++n)
        test::AppendTestElement(*ArticlesArchive, n,
                                test::MakeTestRecordInOrder(*ArticlesArchive,
                                                            {codeOf(n), QStringLiteral("Art"), "pz", "22", "", "0",
                                                             "", "1,50", QString::number(kCommittedBefore), "", ""}));
    RecArchivio* a = ArticlesArchive.get();
    a->TP_ARC = GetRecordClassOfLength(98);
    if (!QFile::exists(ArchiveRecordFilePath(a->NOME_ARCH7))) {
        CreateArchiveFile(a, a->NOME_ARCH7, a->TP_ARC, false);
        for (const ELEM& e : a->Elements) {
            std::int32_t number = e.CodiceInt;
            AppendArchiveRecord(a, e.STR_ELEM.text(), number, false);
        }
        CHIUDI_ARC_REC(a);
    }
    if (ApriArchivio(a, false, true)) {
        for (ELEM& e : a->Elements) {
            REC_254 stored;
            ReadArchiveRecord(a, e.NUM_REC, stored);
            e.STR_ELEM.set(stored.s);
        }
        CHIUDI_ARC_REC(a);
    }
    CommittedIncomingQuantitiesOn = true;
    DeliveredQuantityOn = false;
}

// The committed quantity of article n as its record file holds it.
double committedOnDisk(int n)
{
    RecArchivio* a = ArticlesArchive.get();
    double value = -1;
    if (ApriArchivio(a, false, true)) {
        REC_254 stored;
        ReadArchiveRecord(a, n - 1, stored);
        ParseNumber(GetArchiveFieldText(a, stored.s, kCommittedField).trimmed(), value, 14);
        CHIUDI_ARC_REC(a);
    }
    return value;
}

using test::UseTransferFolder;

bool readDocument(int kind, int number)
{
    return test::ReadTransferDocument(kind, number);
}

// The options of a transfer, from the first invoice number after those in use, of the notes (or, with
// orders, the customer orders) numbered from..to still free, grouped by party.
TransferRunOptions FreeSourcesTransfer(bool orders, int from = 1, int to = 99999999)
{
    int first = 1;
    for (int n = 1; n <= kLastInvoice; ++n)
        if (readDocument(1, n))
            first = n + 1;
    TransferRunOptions o;
    o.Operation = orders ? 4 : 5;
    o.Year = 2024;
    o.FirstNumber = first;
    o.TargetDate = QDate(2024, 5, 10);
    o.StatusFilter = 2;  // only the notes not transferred
    o.Grouping = true;
    o.OverrideParameters = true;
    o.OverrideReferencesMode = 1;
    o.OverrideExtraDataMode = 1;
    o.Title = QStringLiteral("Trasferimento");
    o.FromNumber = from;
    o.ToNumber = to;
    return o;
}

// The user opens the transfer (which completes a pass a kill cut short) and makes invoices of the
// notes (or, with "orders", the customer orders) still free.
int TransferRun(const QStringList& arguments)
{
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    UseTransferFolder(arguments.value(0));
    const bool orders = arguments.value(1) == QStringLiteral("orders");
    if (orders)
        UseArticles();
    test::ChildReport(QStringLiteral("started"));
    if (!CompleteInterruptedTransfer())
        return 3;
    const TransferRunOptions o = FreeSourcesTransfer(orders);
    test::ChildReport(QStringLiteral("posting"));
    const auto start = std::chrono::steady_clock::now();
    TransferDocuments(o, false);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
    FreeDetailRows();
    FreeArchiveDescriptor(CustomersArchive);
    FreeArchiveDescriptor(ArticlesArchive);
    for (const QString& text : host.texts())
        test::ChildReport(text);
    test::ChildReport(QStringLiteral("done"));
    return 0;
}

test::ChildRoutineRegistration g_transferRun("transfer-run", TransferRun);

class TransferKillTest : public test::ProgramFolderTest {
protected:
    // Delivery notes, or customer orders.
    virtual int sourceKind() const { return 2; }

    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        UseTransferFolder(base());
        for (int n = 1; n <= kNotes; ++n)
            test::SaveTransferSource({sourceKind(), n, partyOf(n), codeOf(n), n}, true);
    }

    void TearDown() override
    {
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Each source transferred to an invoice of its party that holds its row, and each source's row
    // in exactly one invoice; counts the invoices found.
    void ExpectEachNoteTransferredOnce(int& invoices) const
    {
        const std::map<QString, int> invoiceOfCode = test::InvoiceOfEachCode(kLastInvoice, &invoices);
        for (int n = 1; n <= kNotes; ++n) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(readDocument(sourceKind(), n));
            if (sourceKind() == 2)
                EXPECT_TRUE(CurrentDocumentHeader.REC.TrasfIncass);
            else
                EXPECT_NE(CurrentDocumentHeader.REC.ScaricatoMag, 0);
            const int target = CurrentDocumentHeader.REC.ImpIncasso;
            const auto found = invoiceOfCode.find(codeOf(n));
            ASSERT_NE(found, invoiceOfCode.end());
            EXPECT_EQ(found->second, target);
            ASSERT_TRUE(readDocument(1, target));
            EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, partyOf(n));
        }
        EXPECT_EQ(invoiceOfCode.size(), size_t(kNotes));
        FreeDetailRows();
        if (sourceKind() == 3) {
            for (int n = 1; n <= kNotes; ++n) {
                EXPECT_DOUBLE_EQ(committedOnDisk(n), kCommittedBefore - 1) << codeOf(n).toStdString();
            }
        }
    }
};

class TransferFromOrdersKillTest : public TransferKillTest {
protected:
    int sourceKind() const override { return 3; }
    void SetUp() override
    {
        TransferKillTest::SetUp();
        UseArticles();
    }
};

TEST_F(TransferKillTest, ATransferKilledLeavesEachNoteTransferredOnceAfterTheNextOpening)
{
    const test::FolderSnapshot pristine(path("Dati"));
    const int postingMs = test::PostingMsOfAWholeRun("transfer-run", {base()});
    int invoices = 0;
    ExpectEachNoteTransferredOnce(invoices);
    EXPECT_EQ(invoices, 2);
    EXPECT_FALSE(QFile::exists(TransferRecordPath()));

    test::KillMoments moments;
    int killedInside = 0;
    int completed = 0;
    int takenBack = 0;
    for (int trial = 0; trial < test::CrashTrials(4); ++trial) {
        SCOPED_TRACE(trial);
        pristine.Restore();
        {
            test::ChildProcess run;
            ASSERT_TRUE(run.Start("transfer-run", {base()}));
            ASSERT_TRUE(run.WaitForReports(2, 60000)) << run.Reports().join(u'\n').toStdString();
            QThread::msleep(moments.Next(std::max(postingMs * 5 / 4, 2)));
            run.Kill();
            killedInside += run.Reports().filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        }
        {
            test::ChildProcess rerun;
            ASSERT_TRUE(rerun.Start("transfer-run", {base()}));
            ASSERT_EQ(rerun.Wait(300000), 0);
            const QStringList told = rerun.Reports();
            EXPECT_TRUE(told.filter("§§§").isEmpty() && told.contains("done")) << told.join(u'\n').toStdString();
            completed += told.filter(QStringLiteral("rimasto interrotto, è stato completato")).isEmpty() ? 0 : 1;
            takenBack += told.filter(QStringLiteral("è stato annullato")).isEmpty() ? 0 : 1;
        }
        ExpectEachNoteTransferredOnce(invoices);
        EXPECT_FALSE(QFile::exists(TransferRecordPath()));
        if (HasFatalFailure())
            return;
    }
    RecordProperty("killed_inside_the_transfer", killedInside);
    RecordProperty("completed_at_the_next_opening", completed);
    RecordProperty("taken_back_at_the_next_opening", takenBack);
}

TEST_F(TransferFromOrdersKillTest, OrdersTransferKilledMoveTheCommittedQuantitiesOnceAfterTheNextOpening)
{
    const test::FolderSnapshot pristine(path("Dati"));
    const int postingMs = test::PostingMsOfAWholeRun(QStringLiteral("transfer-run"), {base(), "orders"});
    int invoices = 0;
    ExpectEachNoteTransferredOnce(invoices);
    EXPECT_EQ(invoices, 2);
    int killedInside = 0;
    const test::KilledRoutine child{QStringLiteral("transfer-run"), {base(), "orders"}, 2,
                                    std::max(postingMs * 5 / 4, 2), nullptr};
    test::RunKillTrials(pristine, child, 4, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        EXPECT_TRUE(reports.rerun.filter("§§§").isEmpty()) << reports.rerun.join(u'\n').toStdString();
        ExpectEachNoteTransferredOnce(invoices);
        EXPECT_FALSE(QFile::exists(TransferRecordPath()));
    });
    RecordProperty("killed_inside_the_transfer", killedInside);
}

// Every state a kill or a power cut may leave while two delivery notes (or two customer orders) go
// into one invoice: the file operations of the pass recorded through the program's own file layer,
// then for every prefix of them, and every loss of what was not flushed yet within it, the data
// folder as the disk would hold it, opened and the pass completed as the next opening completes it.
// Each state checked holds the pass exactly once, whole, or not at all: a source is marked iff an
// invoice holds its row, toward that invoice; both sources go together; an order's committed
// quantity is taken off once iff the order is marked; the record is gone.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.
class TransferCrashStatesTest : public TransferKillTest {
protected:
    static constexpr int kPassSources = 2;

    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            TransferKillTest::SetUp();
        }
    }

    // "<n> transferred" (the sources of the pass marked), or what is wrong.
    QString transferredOnce() const
    {
        const bool orders = sourceKind() == 3;
        const std::map<QString, int> invoiceOfCode = test::InvoiceOfEachCode(kLastInvoice);
        int marked = 0;
        QString wrong;
        for (int n = 1; n <= kNotes && wrong.isEmpty(); ++n) {
            if (!readDocument(sourceKind(), n)) {
                wrong = QStringLiteral("source %1 missing").arg(n);
                break;
            }
            const bool isMarked = sourceKind() == 2 ? CurrentDocumentHeader.REC.TrasfIncass
                                                    : CurrentDocumentHeader.REC.ScaricatoMag != 0;
            const int toward = CurrentDocumentHeader.REC.ImpIncasso;
            const auto found = invoiceOfCode.find(codeOf(n));
            const int invoice = found == invoiceOfCode.end() ? 0 : found->second;
            if (isMarked != (invoice > 0) || (isMarked && toward != invoice))
                wrong = QStringLiteral("source %1 marked %2 toward %3, its row in invoice %4")
                            .arg(n)
                            .arg(isMarked)
                            .arg(toward)
                            .arg(invoice);
            else if (orders && committedOnDisk(n) != kCommittedBefore - (isMarked ? 1 : 0))
                wrong = QStringLiteral("source %1 marked %2, committed %3").arg(n).arg(isMarked).arg(committedOnDisk(n));
            marked += isMarked ? 1 : 0;
        }
        FreeDetailRows();
        if (wrong.isEmpty() && marked == 0) {
            // Nothing of the pass is left: its number is handed out again, and the mirror holds no
            // copy of its invoice that a read of the main files could restore.
            CurrentDocumentKind = 1;
            CurrentDocumentYear = 2024;
            SetCurrentSeriesIndex(0);
            GetNextDocumentNumber();
            if (CurrentDocumentNumber != 1)
                wrong = QStringLiteral("the next invoice number is %1").arg(CurrentDocumentNumber);
            for (int n = 1; n <= kLastInvoice && wrong.isEmpty(); ++n) {
                CurrentDocumentNumber = n;
                ReadDocumentKey(false, true);
                if (CurrentDocumentKey.NOMECLIFATT >= 0 && CurrentDocumentKey.STATO1 == 'N')
                    wrong = QStringLiteral("invoice %1 is left in the mirror").arg(n);
            }
        }
        if (wrong.isEmpty() && QFile::exists(TransferRecordPath()))
            wrong = QStringLiteral("the record is left");
        return wrong.isEmpty() ? QStringLiteral("%1 transferred").arg(marked) : wrong;
    }

    // Opens each state checked and completes the pass as the next opening does: each holds the pass
    // whole or not at all. Counts the states of each.
    void CheckStates(const test::CrashStates& crash, quint64 seed, const test::FolderFiles& after, int& completed,
                     int& none)
    {
        const bool orders = sourceKind() == 3;
        const QString data = path("Dati");
        const QString whole = QStringLiteral("%1 transferred").arg(kPassSources);
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
        int failures = 0;
        completed = none = 0;
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            const std::size_t s = checked[k];
            SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
            test::WriteFolderFiles(data, crash.states[s]);
            if (orders)
                UseArticles();
            EXPECT_TRUE(CompleteInterruptedTransfer());
            const QString found = transferredOnce();
            if (found == whole) {
                ++completed;
            } else if (found == QStringLiteral("0 transferred")) {
                ++none;
            } else {
                ++failures;
                ADD_FAILURE() << found.toStdString();
                // The files the state holds otherwise than the whole pass left them.
                for (const auto& [file, bytes] : crash.states[s])
                    if (after.count(file) == 0 || after.at(file) != bytes)
                        std::cout << "  " << file.toStdString() << " " << bytes.size() << std::endl;
                for (const auto& [file, bytes] : after)
                    if (crash.states[s].count(file) == 0)
                        std::cout << "  missing " << file.toStdString() << std::endl;
            }
        }
    }

    void CheckEveryState(const char* name)
    {
        const bool orders = sourceKind() == 3;
        const QString data = path("Dati");
        const test::FolderFiles before = test::ReadFolderFiles(data);
        const long long flushesBefore = PostingTransaction::flushCount();
        test::FileOperationLog log;
        TransferDocuments(FreeSourcesTransfer(orders, 1, kPassSources), false);
        log.Stop();
        const long long flushes = PostingTransaction::flushCount() - flushesBefore;
        const test::FolderFiles after = test::ReadFolderFiles(data);
        const QString whole = QStringLiteral("%1 transferred").arg(kPassSources);
        ASSERT_EQ(transferredOnce(), whole);

        const quint64 seed = test::CrashSeed();
        const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed);
        test::PrintCrashStates(name, crash, test::CrashStatesToCheck(crash, seed), seed);
        EXPECT_GT(crash.states.size(), 10U);
        int completed = 0, none = 0;
        CheckStates(crash, seed, after, completed, none);
        // The posting's waits, from its record on (the run saves its settings before).
        std::vector<FileOperation> posting = log.operations();
        const QString recordName = QFileInfo(TransferRecordPath()).fileName();
        posting.erase(posting.begin(), std::find_if(posting.begin(), posting.end(), [&](const FileOperation& op) {
                          return QFileInfo(op.path).fileName().startsWith(recordName);
                      }));
        const int waits = test::CountFlushWaits(posting);
        std::cout << name << ": " << completed << " states whole, " << none << " not begun; " << flushes
                  << " flushes of its posting transaction, " << waits << " waits for the disk in all" << std::endl;
        // The record's with the invoice's header and rows, and the end's: the invoice's key goes
        // with the sources' marks that point to it, the record holding what takes them back.
        EXPECT_LE(flushes, 2);
        EXPECT_LE(waits, 2);
    }

    // A kill just before the pass's last flush leaves the invoice's key written but maybe not on
    // disk; the next opening finds it and completes the pass, and its own flush must carry that key
    // before the record goes. Every state a power cut during or after that opening may leave (the
    // killed run's writes not flushed among what it may lose) holds the pass whole or not at all.
    void CheckEveryStateOfTheNextOpening(const char* name)
    {
        const bool orders = sourceKind() == 3;
        const QString data = path("Dati");
        const test::FolderFiles before = test::ReadFolderFiles(data);
        test::FileOperationLog killed;
        TransferDocuments(FreeSourcesTransfer(orders, 1, kPassSources), false);
        killed.Stop();
        const auto isFlush = [](const FileOperation& op) {
            return op.kind == FileOperation::FlushFile || op.kind == FileOperation::FlushFolder;
        };
        std::vector<FileOperation> operations = killed.operations();
        std::size_t end = operations.size();
        while (end > 0 && !isFlush(operations[end - 1]))
            --end;
        while (end > 0 && isFlush(operations[end - 1]))
            --end;
        operations.resize(end);
        test::WriteFolderFiles(data, folderAfter(data, before, operations));
        ASSERT_TRUE(QFile::exists(TransferRecordPath()));

        if (orders)
            UseArticles();
        test::FileOperationLog opening;
        EXPECT_TRUE(CompleteInterruptedTransfer());
        opening.Stop();
        const test::FolderFiles after = test::ReadFolderFiles(data);
        ASSERT_EQ(transferredOnce(), QStringLiteral("%1 transferred").arg(kPassSources));
        operations.insert(operations.end(), opening.operations().begin(), opening.operations().end());

        const quint64 seed = test::CrashSeed();
        const test::CrashStates crash = test::BuildCrashStates(data, before, operations, seed);
        test::PrintCrashStates(name, crash, test::CrashStatesToCheck(crash, seed), seed);
        int completed = 0, none = 0;
        CheckStates(crash, seed, after, completed, none);
        std::cout << name << ": " << completed << " states whole, " << none << " not begun" << std::endl;
    }

    // The folder once the operations are done, every one of them reaching the disk (a kill).
    static test::FolderFiles folderAfter(const QString& data, test::FolderFiles files,
                                         const std::vector<FileOperation>& operations)
    {
        const QString root = QDir(data).absolutePath() + u'/';
        const auto relative = [&root](const QString& path) {
            const QString clean = QDir::cleanPath(path);
            return clean.startsWith(root) ? clean.mid(root.size()) : QString();
        };
        for (const FileOperation& op : operations) {
            const QString file = relative(op.path);
            if (file.isEmpty())
                continue;
            switch (op.kind) {
            case FileOperation::Write: {
                QByteArray& bytes = files[file];
                const qint64 at = op.offset < 0 ? bytes.size() : op.offset;
                if (bytes.size() < at + op.bytes.size())
                    bytes.resize(at + op.bytes.size(), '\0');
                bytes.replace(at, op.bytes.size(), op.bytes);
                break;
            }
            case FileOperation::Truncate: files[file].resize(op.offset, '\0'); break;
            case FileOperation::Create: files[file]; break;
            case FileOperation::Rename: {
                const QString target = relative(op.target);
                if (files.count(file) != 0 && !target.isEmpty())
                    files[target] = files[file];
                files.erase(file);
                break;
            }
            case FileOperation::Remove: files.erase(file); break;
            case FileOperation::FlushFile:
            case FileOperation::FlushFolder: break;
            }
        }
        return files;
    }
};

class TransferFromOrdersCrashStatesTest : public TransferCrashStatesTest {
protected:
    int sourceKind() const override { return 3; }
    void SetUp() override
    {
        TransferCrashStatesTest::SetUp();
        UseArticles();
    }
};

TEST_F(TransferCrashStatesTest, DeliveryNotesIntoADeferredInvoiceAreTransferredOnceWholeOrNotInEveryState)
{
    CheckEveryState("transfer of delivery notes");
}

TEST_F(TransferFromOrdersCrashStatesTest, OrdersIntoAnInvoiceMoveTheirCommittedQuantitiesOnceInEveryState)
{
    CheckEveryState("transfer of customer orders");
}

TEST_F(TransferCrashStatesTest, TheNextOpeningAfterAKillFlushesTheInvoicesKeyBeforeTheRecordGoes)
{
    CheckEveryStateOfTheNextOpening("opening after a killed transfer of delivery notes");
}

TEST_F(TransferFromOrdersCrashStatesTest, TheNextOpeningAfterAKillFlushesTheInvoicesKeyBeforeTheRecordGoesWithOrders)
{
    CheckEveryStateOfTheNextOpening("opening after a killed transfer of customer orders");
}

}  // namespace
}  // namespace zel::transfer_kill_test
