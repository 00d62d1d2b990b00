// The supplier orders of the goods to order killed at a random moment, then the next run (which
// completes what the kill cut short) and the user making orders again of what is still unmarked:
// each customer order is marked once and each supplier has exactly one order, or, making the
// "Merce da ordinare" lists instead, exactly one whole list. ZEL_CRASH_TRIALS sets
// the kills, ZEL_KILL_SEED replays their moments (scripts/crash-saves runs many).

#include "docflow/article_summary.h"

#include "accounting/recorded_posting.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "docflow/tests/stock_articles_fixture.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_refs.h"
#include "documents/document_files.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "core/posting_transaction.h"
#include "testsupport/child_process.h"
#include "testsupport/crash_states.h"
#include "testsupport/kill_trials.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <vector>

namespace zel::goods_to_order_kill_test {
namespace {

constexpr int kSources = 6;
constexpr int kLastOrder = 20;
const char* const kSuppliers[] = {"ALFA", "BETA", "GAMMA", "DELTA"};
constexpr int kSupplierCount = 4;

// Customer order n holds one row of the article of supplier (n - 1) % 4.
int supplierOf(int source)
{
    return (source - 1) % kSupplierCount + 1;
}

void UseOrdersFolder(const QString& base)
{
    test::UseProgramFolder(base);
    ArchiveRootFolder = DataFolder + "Archivi/";
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    WorkingYear = 2024;
    CurrentDocumentYear = 2024;
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    ArticlesArchive = test::MakeStockArticlesArchive();
    SuppliersArchive = test::MakeTestArchive({{"Ragione Sociale", 20}, {"Citta", 20}}, AFornitori7,
                                             QStringLiteral("FORNITOR"));
    SuppliersArchive->DAT.CorrCampiDef3[FieldRole::PartyName] = 1;
    SuppliersArchive->DAT.CorrCampiDef3[FieldRole::PartyTown] = 2;
    for (int s = 1; s <= kSupplierCount; ++s) {
        const QString name = QString::fromLatin1(kSuppliers[s - 1]);
        test::AppendTestElement(*SuppliersArchive, s,
                                test::MakeTestRecordInOrder(*SuppliersArchive, {name, QStringLiteral("Roma")}));
        test::AppendTestElement(*ArticlesArchive, s,
                                test::MakeTestRecordInOrder(*ArticlesArchive,
                                                            {QStringLiteral("A%1").arg(s), QStringLiteral("Art"), "pz",
                                                             "22", "", "0", name, "1,50", "", "", ""}));
    }
    CommittedIncomingQuantitiesOn = true;
    DeliveredQuantityOn = false;
}

void FreeOrdersArchives()
{
    FreeDetailRows();
    FreeArchiveDescriptor(ArticlesArchive);
    FreeArchiveDescriptor(SuppliersArchive);
    FreeArchiveDescriptor(CustomersArchive);
}

bool readDocument(int kind, int number)
{
    CurrentDocumentKind = kind;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = number;
    return ReadDocumentWithRecovery() && CurrentDocumentKey.NOMECLIFATT >= 0 && CurrentDocumentKey.STATO1 == 'N';
}

// The supplier orders (with lists, the lists split by supplier) of the customer orders not yet
// marked, the customer orders marked.
void MakeGoodsToOrder(bool lists)
{
    CurrentDocumentKind = 3;
    DocumentRefFilter filter;
    filter.FirstYear = filter.LastYear = 2024;
    DocumentRefList all;
    CollectDocumentRefs(all, filter, QStringLiteral("A"), true);
    DocumentRefList refs;
    for (const RecDocumentRef& ref : all)
        if (readDocument(3, ref.Number) && !CurrentDocumentHeader.REC.TrasfIncass)
            refs.push_front(ref);
    FreeDetailRows();
    CurrentDocumentKind = 3;
    ArticleSummary s;
    s.Kind = 3;
    s.Layout = MakeArticleSummaryLayout(3, s.Options.AllQuantities);
    BuildArticleSummaryGrid(s, refs, SummarySelection());
    GoodsToOrderChoice c;
    c.Orders = !lists;
    c.SplitBySupplier = lists;
    c.WithoutConfirmation = lists;
    c.MarkDocuments = true;
    c.OrderDate = QDate(2024, 6, 15);
    CurrentDocumentKind = 3;
    CreateGoodsToOrder(s, c, refs);
}

// The user opens the goods to order (which completes a run a kill cut short) and makes the supplier
// orders (with "lists", the lists split by supplier) of the customer orders not yet marked.
int OrdersRun(const QStringList& arguments)
{
    const bool lists = arguments.value(1) == QStringLiteral("lists");
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    UseOrdersFolder(arguments.value(0));
    test::ChildReport(QStringLiteral("started"));
    if (CompleteInterruptedGoodsToOrder() < 0)
        return 3;
    test::ChildReport(QStringLiteral("posting"));
    const auto start = std::chrono::steady_clock::now();
    MakeGoodsToOrder(lists);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    test::ChildReport(QStringLiteral("posted %1").arg(ms.count()));
    FreeOrdersArchives();
    for (const QString& text : host.texts())
        test::ChildReport(text);
    test::ChildReport(QStringLiteral("done"));
    return 0;
}

test::ChildRoutineRegistration g_ordersRun("goods-to-order-run", OrdersRun);

class GoodsToOrderKillTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        UseOrdersFolder(base());
        for (int n = 1; n <= kSources; ++n) {
            CurrentDocumentKind = 3;
            CurrentDocumentYear = 2024;
            SetCurrentSeriesIndex(0);
            CurrentDocumentNumber = n;
            ClearDocumentHeader();
            ClearDocumentKey();
            FreeDetailRows();
            Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            h.NumDoc = h.NUM_FATT = n;
            h.ALFN_FATT2 = QString::number(n);
            h.NOMECLIFATT = n;
            h.DestFattNom1 = QStringLiteral("Cliente %1").arg(n);
            h.DGG = 3;
            h.DMM = 4;
            h.DAA = 2024;
            CurrentDocumentKey.NOMECLIFATT = n;
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = QStringLiteral("A%1").arg(supplierOf(n));
            row.REC.DSCR = row.REC.CODART;
            row.REC.QTA1 = n;
            AppendDetailRow(std::move(row));
            ASSERT_TRUE(SaveCurrentDocument(true));
        }
        FreeDetailRows();
    }

    void TearDown() override
    {
        FreeOrdersArchives();
        test::ProgramFolderTest::TearDown();
    }

    // The supplier orders stored: how many per supplier and the quantity they order in all.
    static void readSupplierOrders(std::map<int, int>& ordersOf, std::map<int, double>& quantityOf)
    {
        for (int n = 1; n <= kLastOrder; ++n) {
            if (!readDocument(7, n))
                continue;
            const int supplier = CurrentDocumentHeader.REC.NOMECLIFATT;
            ++ordersOf[supplier];
            QString error;
            ReadDocumentDetail(true, true, true, false, error);
            for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
                quantityOf[supplier] += r->REC.QTA1;
            FreeDetailRows();
        }
    }

    // Each customer order marked, and one supplier order per supplier holding the whole quantity
    // of its article.
    static void ExpectOneOrderPerSupplierAndEachSourceMarked()
    {
        std::map<int, int> ordersOf;
        std::map<int, double> quantityOf;
        readSupplierOrders(ordersOf, quantityOf);
        std::map<int, double> wanted;
        for (int n = 1; n <= kSources; ++n)
            wanted[supplierOf(n)] += n;
        EXPECT_EQ(quantityOf, wanted);
        for (int s = 1; s <= kSupplierCount; ++s)
            EXPECT_EQ(ordersOf[s], 1) << "supplier " << s;
        EXPECT_EQ(ordersOf.size(), size_t(kSupplierCount));
        ExpectEachSourceMarked();
    }

    static void ExpectEachSourceMarked()
    {
        for (int n = 1; n <= kSources; ++n) {
            ASSERT_TRUE(readDocument(3, n)) << n;
            EXPECT_TRUE(CurrentDocumentHeader.REC.TrasfIncass) << n;
        }
        FreeDetailRows();
    }
};

// One list per supplier in the export folder, holding the whole quantity of its article, and each
// customer order marked.
void ExpectOneListPerSupplierAndEachSourceMarked()
{
    const QDir folder(ArchiveRootFolder);
    const QStringList names = folder.entryList({QStringLiteral("*.Laa")}, QDir::Files);
    EXPECT_EQ(names.size(), kSupplierCount) << names.join(u',').toStdString();
    std::map<QString, double> quantityOf;
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.size() % DocumentDetailRecordSize, 0) << name.toStdString();
        for (qsizetype at = 0; at + DocumentDetailRecordSize <= bytes.size(); at += DocumentDetailRecordSize) {
            const Rec_DettFatt2v row = DecodeDetailFileRecord(bytes.mid(at, DocumentDetailRecordSize)).REC_F;
            quantityOf[row.CODART.trimmed()] += row.QTA1;
        }
    }
    std::map<QString, double> wanted;
    for (int n = 1; n <= kSources; ++n)
        wanted[QStringLiteral("A%1").arg(supplierOf(n))] += n;
    EXPECT_EQ(quantityOf, wanted);
    for (int n = 1; n <= kSources; ++n) {
        ASSERT_TRUE(readDocument(3, n)) << n;
        EXPECT_TRUE(CurrentDocumentHeader.REC.TrasfIncass) << n;
    }
    FreeDetailRows();
}

TEST_F(GoodsToOrderKillTest, ListsKilledLeaveOneWholeListPerSupplierAndEachSourceMarkedAfterTheNextRun)
{
    const test::FolderSnapshot pristine(path("Dati"));
    const int postingMs = test::PostingMsOfAWholeRun(QStringLiteral("goods-to-order-run"), {base(), "lists"});
    ExpectOneListPerSupplierAndEachSourceMarked();
    EXPECT_FALSE(QFile::exists(GoodsToOrderRecordPath()));
    int killedInside = 0;
    int completed = 0;
    const test::KilledRoutine child{QStringLiteral("goods-to-order-run"), {base(), "lists"}, 2,
                                    std::max(postingMs * 5 / 4, 2), nullptr};
    test::RunKillTrials(pristine, child, 4, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        EXPECT_TRUE(reports.rerun.filter("§§§").isEmpty()) << reports.rerun.join(u'\n').toStdString();
        completed += reports.rerun.filter(QStringLiteral("rimasta interrotta, è stata completata")).isEmpty() ? 0 : 1;
        ExpectOneListPerSupplierAndEachSourceMarked();
        EXPECT_FALSE(QFile::exists(GoodsToOrderRecordPath()));
    });
    RecordProperty("killed_inside_the_lists", killedInside);
    RecordProperty("completed_at_the_next_run", completed);
}

TEST_F(GoodsToOrderKillTest, OrdersKilledLeaveOneOrderPerSupplierAndEachSourceMarkedAfterTheNextRun)
{
    const test::FolderSnapshot pristine(path("Dati"));
    const int postingMs = test::PostingMsOfAWholeRun(QStringLiteral("goods-to-order-run"), {base()});
    ExpectOneOrderPerSupplierAndEachSourceMarked();
    EXPECT_FALSE(QFile::exists(GoodsToOrderRecordPath()));

    int killedInside = 0;
    int completed = 0;
    const test::KilledRoutine child{QStringLiteral("goods-to-order-run"), {base()}, 2,
                                    std::max(postingMs * 5 / 4, 2), nullptr};
    test::RunKillTrials(pristine, child, 4, [&](const test::KillTrialReports& reports) {
        killedInside += reports.killed.filter(QStringLiteral("posted ")).isEmpty() ? 1 : 0;
        EXPECT_TRUE(reports.rerun.filter("§§§").isEmpty()) << reports.rerun.join(u'\n').toStdString();
        completed += reports.rerun.filter(QStringLiteral("rimasta interrotta, è stata completata")).isEmpty() ? 0 : 1;
        ExpectOneOrderPerSupplierAndEachSourceMarked();
        EXPECT_FALSE(QFile::exists(GoodsToOrderRecordPath()));
    });
    RecordProperty("killed_inside_the_orders", killedInside);
    RecordProperty("completed_at_the_next_run", completed);
}

// Every state a kill or a power cut may leave while the goods to order make their supplier orders:
// the file operations of the run recorded through the program's own file layer, then for every
// prefix of them, and every loss of what was not flushed yet within it, the data folder as the disk
// would hold it, opened and the run completed as the next run completes it. Each state checked
// holds the run whole (one order per supplier with the whole quantity of its article, each customer
// order marked) or not begun (no order, no source marked), and no record.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.
class GoodsToOrderCrashStatesTest : public GoodsToOrderKillTest {
protected:
    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            GoodsToOrderKillTest::SetUp();
        }
    }

    // "whole", "none", or what the folder holds otherwise.
    static QString ordersState()
    {
        std::map<int, int> ordersOf;
        std::map<int, double> quantityOf;
        readSupplierOrders(ordersOf, quantityOf);
        int marked = 0;
        for (int n = 1; n <= kSources; ++n)
            marked += readDocument(3, n) && CurrentDocumentHeader.REC.TrasfIncass ? 1 : 0;
        FreeDetailRows();
        std::map<int, double> wanted;
        for (int n = 1; n <= kSources; ++n)
            wanted[supplierOf(n)] += n;
        const bool oneEach = std::all_of(ordersOf.begin(), ordersOf.end(), [](const auto& o) { return o.second == 1; });
        if (QFile::exists(GoodsToOrderRecordPath()))
            return QStringLiteral("the record is left");
        if (ordersOf.empty() && marked == 0)
            return QStringLiteral("none");
        if (oneEach && quantityOf == wanted && marked == kSources)
            return QStringLiteral("whole");
        return QStringLiteral("%1 suppliers with orders, %2 orders of the first, %3 sources marked")
            .arg(ordersOf.size())
            .arg(ordersOf.empty() ? 0 : ordersOf.begin()->second)
            .arg(marked);
    }
};

TEST_F(GoodsToOrderCrashStatesTest, SupplierOrdersAreMadeOnceWholeOrNotInEveryStateAKillOrPowerCutLeaves)
{
    const QString data = path("Dati");
    const test::FolderFiles before = test::ReadFolderFiles(data);
    const long long flushesBefore = PostingTransaction::flushCount();
    test::FileOperationLog log;
    MakeGoodsToOrder(false);
    log.Stop();
    const long long flushes = PostingTransaction::flushCount() - flushesBefore;
    ASSERT_EQ(ordersState(), QStringLiteral("whole"));

    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
    test::PrintCrashStates("goods to order", crash, checked, seed);
    EXPECT_GT(crash.states.size(), 10U);
    int failures = 0, whole = 0, none = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const std::size_t s = checked[k];
        SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, crash.states[s]);
        EXPECT_GE(CompleteInterruptedGoodsToOrder(), 0);
        const QString found = ordersState();
        if (found == QStringLiteral("whole")) {
            ++whole;
        } else if (found == QStringLiteral("none")) {
            ++none;
        } else {
            ++failures;
            ADD_FAILURE() << found.toStdString();
        }
    }
    std::cout << "goods to order: " << whole << " states whole, " << none << " not begun; " << flushes
              << " flushes of its posting transaction for " << kSupplierCount << " orders" << std::endl;
    // One for the record, one at the end, whatever the number of orders.
    EXPECT_LE(flushes, 2);
}

// The lists cut short by a kill or a power cut, then the data folder moved (restored elsewhere, or
// reached by another path) while the folder it was in still holds a data folder: the next run
// completes the lists in the folder moved, and writes nothing in the other one.
TEST_F(GoodsToOrderCrashStatesTest, ListsOfARunCutShortAreCompletedInTheDataFolderMoved)
{
    const QString data = path("Dati");
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    MakeGoodsToOrder(true);
    log.Stop();
    ExpectOneListPerSupplierAndEachSourceMarked();

    const quint64 seed = test::CrashSeed();
    // Kills, and power cuts that lose all or nothing: the states of a record and no list are among them.
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 1);
    const QString record = QDir(data).relativeFilePath(GoodsToOrderRecordPath());
    // The states that hold the whole record and no list yet, three of them drawn with the seed (a
    // record a power cut kept only in part was written before anything else: nothing to complete).
    const QString probe = path("probe.rec");
    const auto wholeRecord = [&probe](const QByteArray& bytes) {
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        return !ReadDocumentPostingRecord(probe).payload.isEmpty();
    };
    std::vector<std::size_t> begun;
    for (std::size_t s = 0; s < crash.states.size(); ++s) {
        const test::FolderFiles& state = crash.states[s];
        const bool anyList = std::any_of(state.begin(), state.end(), [](const auto& file) {
            return file.first.endsWith(QStringLiteral(".Laa"), Qt::CaseInsensitive);
        });
        const auto kept = state.find(record);
        if (kept != state.end() && !anyList && wholeRecord(kept->second))
            begun.push_back(s);
    }
    QFile::remove(probe);
    ASSERT_FALSE(begun.empty());
    std::shuffle(begun.begin(), begun.end(), std::mt19937_64(seed));
    begun.resize(std::min<std::size_t>(begun.size(), 3));
    std::cout << "goods to order moved: " << begun.size() << " of " << crash.states.size()
              << " states, ZEL_CRASH_SEED=" << seed << std::endl;
    const QString moved = path("Altrove") + u'/';
    for (const std::size_t s : begun) {
        SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, before);
        test::WriteFolderFiles(moved + "Dati", crash.states[s]);
        FreeOrdersArchives();
        UseOrdersFolder(moved);
        EXPECT_GE(CompleteInterruptedGoodsToOrder(), 0);
        ExpectOneListPerSupplierAndEachSourceMarked();
        EXPECT_FALSE(QFile::exists(GoodsToOrderRecordPath()));
        FreeOrdersArchives();
        UseOrdersFolder(base());
        EXPECT_TRUE(test::ReadFolderFiles(data) == before) << "a list written in the folder the data left";
    }
}

}  // namespace
}  // namespace zel::goods_to_order_kill_test
