// Moving goods between warehouses: the names and choices of the warehouse dialog, the row check of
// its three modes, and the move posted as a load into the destination and an unload from the source.

#include "archive/archive_load.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/busy_questions.h"
#include "core/file_io.h"
#include "core/posting_transaction.h"
#include "core/slot_file.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/posting_asks.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "warehouse/warehouse_movement.h"
#include "warehouse/warehouse_movement_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>

#include <iostream>
#include <vector>

namespace zel {
namespace {

// Follows a move of goods from the choice of warehouses to the posted result. The rows of
// CurrentDocumentRows name the articles, the dialog or a list of pairs gives each its source and
// destination, and PostWarehouseTransfer writes a load, an unload and the new stocks. The tests
// then read the articles and the ledger back from disk, because the files and not the memory
// decide whether a move is whole. Two tests interrupt the posting and let
// CompleteInterruptedWarehouseTransfer finish it. Station number, multi-user mode and the row list
// are globals these steps share.
enum MovementField : int { mCode = 1, mDescription, mQuantity, mCentral, mNorth, mSouth, mEast, mLastCost };

// Each test starts with an empty articles file, two warehouses in use and no detail rows;
// addArticle and addRow supply what it needs.
class WarehouseMovementTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        const int q = QuantityFormatCode;
        // The warehouse fields must come straight after "Quantità Attuale": with that as field 3,
        // warehouse 1 is field 4 and warehouse 2 is field 5. The order must also match
        // MovementField, which counts from 1.
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Descrizione", 30}, {"Quantità Attuale", 12, 1, q}, {"Magazzino Centrale", 12, 1, q},
             {"MAGAZZINO Nord di Bologna e provincia", 12, 1, q}, {"Sud", 12, 1, q}, {"Est", 12, 1, q},
             {"Costo Ultimo", 12, 1, PurchaseCostFormatCode}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        a->DAT.CorrCampiDef3[1] = mCode;
        a->DAT.CorrCampiDef3[3] = mDescription;
        a->DAT.CorrCampiDef3[22] = mQuantity;
        a->DAT.CorrCampiDef3[28] = mLastCost;
        // Only the first two of the four warehouse fields count, so 3 is refused as a destination
        // until a test raises this number.
        a->DAT.NumMagazzini = 2;
        test::WriteEmptyArticlesFile();
        SalesPricesIncludeVat = false;
        // Set to true so that the tests can tell whether a posting, successful or failed, leaves
        // it as it was.
        ProductionModuleOn = true;
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Stores as current quantity the sum of the two stocks, as "5" and "1" give 6. A move between
    // warehouses must leave that sum alone while it changes its parts.
    static void addArticle(const char* code, const char* central, const char* north)
    {
        RecArchivio* a = ArticlesArchive.get();
        const double total = ParseNumberOrZero(QString::fromUtf8(central), 0) + ParseNumberOrZero(QString::fromUtf8(north), 0);
        QString text = test::MakeTestRecord(*a, {{mCode, QString::fromUtf8(code)},
                                                 {mDescription, QStringLiteral("Articolo ") + QString::fromUtf8(code)},
                                                 {mQuantity, QString::number(total)},
                                                 {mCentral, QString::fromUtf8(central)},
                                                 {mNorth, QString::fromUtf8(north)},
                                                 {mLastCost, QStringLiteral("2")}});
        test::AppendTestArticle(text);
    }

    // Price 9, discount 10 and category 4 are there to be replaced: a move posts at the cost of 2
    // without discount or category. The warehouse argument is the one the row already names, with
    // 0 for none.
    static void addRow(const char* code, double quantity, int warehouse = 0)
    {
        ARTC r;
        InitDetailRow(r);
        r.REC.CODART = QString::fromUtf8(code);
        r.REC.DSCR = QStringLiteral("Articolo ") + QString::fromUtf8(code);
        r.REC.QTA1 = quantity;
        r.REC.CstUlt = 2;
        r.REC.PRZ = 9;
        r.REC.SC1 = 10;
        r.REC.IVA3 = 22;
        r.REC.CodProd0 = 4;
        r.REC.CodProd3 = warehouse;
        AppendDetailRow(r);
    }

    // Reads a field from the record on disk, so a change made only in memory would not be seen.
    static double stored(const char* code, int n)
    {
        RecArchivio* a = ArticlesArchive.get();
        const ELEM* element = FindArticle(QString::fromUtf8(code), 1);
        EXPECT_NE(element, nullptr);
        // EXPECT_NE does not leave the function, and an ASSERT can't be used in one that returns a
        // value, hence this explicit way out. The -1 matches no stock the tests expect.
        if (!element || !ApriArchivio(a, true, true))
            return -1;
        REC_254 record;
        ReadArchiveRecord(a, element->NUM_REC, record);
        CHIUDI_ARC_REC(a);
        return ParseNumberOrZero(GetArchiveFieldValue(a, record.s, n), QuantityFormatCode);
    }

    // Reads the ledger of 2026, the year with which all the tests post.
    static std::vector<REC_PNOT2v> movements() { return test::ReadLedgerMovements(2026, false); }
};

// Mode, quantity, stocks, source and destination together decide whether a row is wrong. Unloading
// and moving need enough stock in the source; a move also needs a destination that exists and
// differs from it.
TEST_F(WarehouseMovementTest, RowCheckOfTheThreeModes)
{
    struct Case {
        int mode;
        double quantity;
        int source, destination;
        bool wrong;
    };
    // Warehouse n is entry n - 1: warehouse 1 holds 3 and warehouse 2 holds 10. Unloading exactly
    // 3 from the first is allowed, unloading 5 is not.
    const std::vector<double> stocks{3, 10};
    const Case cases[] = {
        {kWarehouseUnloadChoice, 5, 1, 0, true},   // the source holds 3
        {kWarehouseMove, 5, 1, 2, true},
        {kWarehouseLoadChoice, 5, 1, 0, false},    // a load needs no stock
        {kWarehouseUnloadChoice, 3, 1, 0, false},
        {kWarehouseUnloadChoice, 5, 2, 0, false},
        {kWarehouseMove, 5, 2, 2, true},           // source and destination equal
        {kWarehouseMove, 5, 2, 3, true},           // no warehouse 3
        {kWarehouseMove, 5, 2, 0, true},
        {kWarehouseMove, 5, 2, 1, false},
        {kWarehouseLoadChoice, 5, 0, 0, true},     // nothing chosen
        {kWarehouseUnloadChoice, 0, 0, 0, false},  // a zero quantity is never checked
        {kWarehouseMove, 0, 1, 1, false},
        {kWarehouseUnloadChoice, -4, 1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWarehouseChoiceWrong(c.mode, 2, c.quantity, stocks, c.source, c.destination), c.wrong)
            << c.mode << " " << c.quantity << " " << c.source << " " << c.destination;
}

// Covers the texts the dialog shows for warehouses and the way back from such a text to a number.
TEST_F(WarehouseMovementTest, NamesAreShortenedByTheCountAndChooserCellsReadByTheirLeadingWord)
{
    // With four warehouses the long name is cut, with two it is shown in full. Either way the
    // leading word is shortened to "Mag.", and a number outside 1 to the count gives an empty
    // name.
    ArticlesArchive->DAT.NumMagazzini = 4;
    EXPECT_EQ(FormatWarehouseName(1), "1-Mag. Centrale");
    EXPECT_EQ(FormatWarehouseName(2), "2-Mag. Nord di...");  // 18 characters, cut at a blank
    EXPECT_EQ(FormatWarehouseName(0), "");
    EXPECT_EQ(FormatWarehouseName(5), "");
    ArticlesArchive->DAT.NumMagazzini = 2;
    EXPECT_EQ(FormatWarehouseName(2), "2-Mag. Nord di Bologna e provincia");

    // Blanks around the number are ignored, and a text that doesn't start with a number reads as
    // 0, none chosen. The number isn't held to the count: "12-x" gives 12 although two warehouses
    // are defined, so range checks belong to the caller.
    const std::pair<QString, int> cells[] = {{"2-Mag. Nord", 2}, {" 1 ", 1}, {"-", 0}, {"", 0}, {"Nord", 0}, {"12-x", 12}};
    for (const auto& [text, n] : cells)
        EXPECT_EQ(ReadWarehouseChooserText(text), n) << text.toStdString();

    // The list keeps one entry for each detail row in row order, including the 0 of a row without
    // a warehouse, so position and row stay in step. Entries count from 0, and asking past the end
    // gives 0.
    addRow("A", 1, 2);
    addRow("B", 1, 0);
    CollectRowWarehouseNumbers();
    EXPECT_EQ(WarehouseMovementList, "2|0");
    EXPECT_EQ(WarehouseListEntry(0), 2);
    EXPECT_EQ(WarehouseListEntry(5), 0);
}

TEST_F(WarehouseMovementTest, AMovePostsTheLoadThenTheUnloadAndEmptiesWrongRows)
{
    addArticle("A", "5", "1");
    addArticle("B", "4", "4");
    addRow("A", 3);
    addRow("B", 2);
    // As station 2 of several, the movements carry the station before their number: "2/CM-15"
    // instead of the "CM-15" of a single user.
    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 2;
    // Made before the posting, which in multi-user mode has to take locks.
    ASSERT_TRUE(CreaRecMultiUt());
    // One source and destination pair for each detail row, in row order: A goes from 1 to 2, while
    // B names 2 twice and is therefore wrong.
    EXPECT_TRUE(PostWarehouseTransfer(15, 12, 5, QString(), 2026, {{1, 2}, {2, 2}}));
    EXPECT_TRUE(ProductionModuleOn);

    // Three pieces leave the 5 of the central warehouse and join the 1 of the other: 2 and 4,
    // still 6 together.
    EXPECT_EQ(stored("A", mCentral), 2);
    EXPECT_EQ(stored("A", mNorth), 4);
    EXPECT_EQ(stored("A", mQuantity), 6);  // the current quantity is unchanged
    EXPECT_EQ(stored("B", mCentral), 4);   // equal source and destination move nothing
    EXPECT_EQ(stored("B", mNorth), 4);
    const std::vector<REC_PNOT2v> list = movements();
    // One load and one unload, both for A. The size is asserted because the entries are read by
    // index below.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].TpMovPN, 6);
    EXPECT_EQ(list[0].nBolFat, "2/CM-15");
    EXPECT_EQ(list[0].PnCodProd3, 2);
    EXPECT_EQ(list[0].ForCli, "Spostamento merce fra magazzini");
    EXPECT_EQ(list[1].TpMovPN, 7);
    EXPECT_EQ(list[1].nBolFat, "2/SM-15");
    EXPECT_EQ(list[1].PnCodProd3, 1);
    EXPECT_EQ(list[1].QTA, 3);
    EXPECT_EQ(list[0].PnCodProd0, 0);  // categories zeroed
    EXPECT_EQ(CurrentDocumentRows.head()->REC.PRZ, 2);  // the cost, without discounts
    EXPECT_EQ(CurrentDocumentRows.head()->REC.SC1, 0);
    // The wrong row stays in the list but loses its article code, and nothing was posted for it.
    EXPECT_TRUE(CurrentDocumentRows.tail()->REC.CODART.isEmpty());
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_EQ(dialogs().texts().front(), "Spostamento merce effettuata");
}

// Every state a kill or a power cut may leave while a move posts: the move's file operations
// recorded, the folder built for each state and the move completed as the next one completes it
// first: the load and the unload are both there once with the articles' warehouses moved, or
// neither and the articles as they were.
TEST_F(WarehouseMovementTest, AMoveIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    addArticle("A", "5", "1");
    addRow("A", 3);
    const QString data = path("Dati");
    // The folder is copied before the recording starts, because the crash states are built by
    // applying recorded operations to this starting point.
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    ASSERT_TRUE(PostWarehouseTransfer(15, 12, 5, QString(), 2026, {{1, 2}}));
    // Stopped before the results are read, so that only the operations of the move are in the log.
    log.Stop();
    // Condenses the result into one text that can be compared whole. Loads and unloads are counted
    // rather than looked up, so a move completed twice would show as "load 2 unload 2".
    const auto found = [&] {
        int load = 0, unload = 0;
        for (const REC_PNOT2v& m : movements()) {
            load += m.nBolFat.trimmed() == QStringLiteral("CM-15") ? 1 : 0;
            unload += m.nBolFat.trimmed() == QStringLiteral("SM-15") ? 1 : 0;
        }
        return QStringLiteral("load %1 unload %2 quantity moves %3 central %4 north %5")
            .arg(load)
            .arg(unload)
            .arg(test::ReadLedgerMovements(2026, true).size())
            .arg(stored("A", mCentral))
            .arg(stored("A", mNorth));
    };
    // The number of quantity moves is not fixed here, only the text around it; the states below
    // must then match the entire text, that number included.
    const QString whole = found();
    EXPECT_TRUE(whole.startsWith(QStringLiteral("load 1 unload 1 "))) << whole.toStdString();
    EXPECT_TRUE(whole.endsWith(QStringLiteral(" central 2 north 4"))) << whole.toStdString();
    // Two waits for the whole move: its records (the move's, the load's and the unload's stock
    // records), then everything both sides wrote with the move's mark.
    const int waits = test::CountFlushWaits(log.operations());
    std::cout << "warehouse move: " << waits << " disk waits" << std::endl;
    EXPECT_LE(waits, 2);

    // The same seed serves to build the states and to choose those checked, and it is printed with
    // them, so a failure can be tied to its run.
    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 24, {},
                                                           test::StockPostingCrashKinds());
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 24);
    test::PrintCrashStates("warehouse move", crash, checked, seed);
    // The stocks addArticle stored, 5 and 1, with nothing in the ledger.
    const QString none = QStringLiteral("load 0 unload 0 quantity moves 0 central 5 north 1");
    int failures = 0;
    // Stops after three failures, since each one prints its differing files.
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        SCOPED_TRACE("state " + std::to_string(checked[k]) + " of " + std::to_string(crash.states.size()));
        test::WriteFolderFiles(data, crash.states[checked[k]]);
        // The return value is not looked at: the files alone decide whether the state ended whole
        // or untouched. Anything between the two, such as a load without its unload, is a failure.
        CompleteInterruptedWarehouseTransfer();
        const QString state = found();
        if (state != whole && state != none) {
            ++failures;
            ADD_FAILURE() << state.toStdString();
            // The files the state holds otherwise than the whole move left them.
            for (const auto& [name, bytes] : crash.states[checked[k]])
                if (crash.states.back().count(name) == 0 || crash.states.back().at(name) != bytes)
                    std::cout << "  " << name.toStdString() << " " << bytes.size() << std::endl;
        }
    }
}

// A move killed while it wrote its articles, completed while station 3 holds the articles archive:
// the completion asks with nothing held (no transaction open, the year's ledger free for another
// station) and writes nothing; refused, the record stays for the next opening; once the archive is
// free the move is whole, once. Made while its caller holds locks, it asks nobody and gives up.
TEST_F(WarehouseMovementTest, ACompletionTakesTheArchiveAndTheLedgerBeforeItWritesAndAsksHoldingNothing)
{
    addArticle("A", "5", "1");
    addRow("A", 3);
    // Thrown in place of a real kill. As a type of its own, it lets EXPECT_THROW tell this
    // interruption from any other exception.
    struct Killed {};
    const QString articlesFile = QFileInfo(ArchiveRecordFilePath(ArticlesArchive->NOME_ARCH7)).fileName();
    // Breaks the posting off at its first write to the articles file. Only the file name is
    // compared, ignoring case, so the form of the path does not matter.
    SetFileOperationRecorder([&](const FileOperation& operation) {
        if (operation.kind == FileOperation::Write
            && QFileInfo(operation.path).fileName().compare(articlesFile, Qt::CaseInsensitive) == 0)
            throw Killed();
    });
    EXPECT_THROW(PostWarehouseTransfer(15, 12, 5, QString(), 2026, {{1, 2}}), Killed);
    // Taken out at once, or the completion would be broken off at the same write.
    SetFileOperationRecorder(nullptr);
    const QString record = WarehouseTransferRecordPath(false, false);
    ASSERT_TRUE(QFile::exists(record));
    // The ending of the number is compared, not the whole, because in multi-user mode a station
    // prefix may stand before it, as in "2/CM-15".
    const auto found = [&] {
        int load = 0, unload = 0;
        for (const REC_PNOT2v& m : movements()) {
            load += m.nBolFat.trimmed().endsWith(QStringLiteral("CM-15")) ? 1 : 0;
            unload += m.nBolFat.trimmed().endsWith(QStringLiteral("SM-15")) ? 1 : 0;
        }
        return QStringLiteral("load %1 unload %2 central %3 north %4")
            .arg(load)
            .arg(unload)
            .arg(stored("A", mCentral))
            .arg(stored("A", mNorth));
    };
    // What the break left behind, kept for comparison. It need not be the untouched state; it only
    // must not be the whole move already.
    const QString killed = found();
    ASSERT_NE(killed, QStringLiteral("load 1 unload 1 central 2 north 4"));

    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    // With one retry and a wait that returns at once, a held lock is reported without the test
    // standing still.
    RetryLimit = 1;
    SetWaitSecondsHandler([](double) {});
    // Acts under the number of another station within the same process, so its locks count as
    // foreign to station 1. The number is put back afterwards; an ASSERT failing inside the passed
    // function only leaves that function, so that still happens.
    const auto asStation3 = [](const std::function<void()>& act) {
        StationNumber = 3;
        act();
        StationNumber = 1;
    };
    asStation3([] { ASSERT_EQ(LockMultiUserSlot(kSlotArticles, false), 0); });
    const int ledgerSlot = StockLedgerSlot(2026);
    {
        // Made while its caller holds locks: nobody is asked, the completion gives up as on no and
        // its record stays for the next opening; its failure is told once the locks are let go.
        dialogs().Clear();
        {
            const BusyQuestionsWithheld callerHoldsLocks;
            // Declared after the other guard and so destroyed before it. The postponed error
            // appears at the end of this block, which is why the texts are empty inside it and
            // hold one entry after it.
            const ErrorsWaitForLocks errorsWait;
            EXPECT_FALSE(CompleteInterruptedWarehouseTransfer());
            EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
        }
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts().first().contains(QStringLiteral("Esegui successivamente l'aggiornamento")));
        EXPECT_TRUE(QFile::exists(record));
        // Reading the stocks opens the articles archive, which station 3 still holds. Single-user
        // mode lets the read through, and the old mode returns at the end of the block.
        const QScopedValueRollback<bool> singleUser(MultiUserMode, false);
        EXPECT_EQ(found(), killed);
    }
    // The refusal must come first: it leaves the record and the foreign lock in place for the
    // second round, while the accepted round leaves nothing to complete.
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        dialogs().Clear();
        // Both start at the opposite of what is expected, so the checks also fail if the question
        // is never asked.
        bool transactionOpen = true;
        bool ledgerFree = false;
        // Runs at the moment the question is put, the only time at which it can be seen what the
        // completion holds while it waits. An observer of file operations on this thread means a
        // transaction is open.
        dialogs().QueueScript([&](const DomandRequest&) {
            transactionOpen = ThreadFileOperationObserver() != nullptr;
            asStation3([&] {
                // Should the ledger be busy, the attempt must simply fail and not raise a second
                // question inside the first.
                const BusyQuestionsWithheld noQuestion;
                ledgerFree = LockMultiUserSlot(ledgerSlot, false) == 0;
                // The trial lock is given back straight away, or the completion would itself find
                // the ledger taken after a yes.
                if (ledgerFree)
                    UnlockMultiUserSlot(ledgerSlot, false, false);
                // For a yes the archive is freed before the answer is returned, so the retry finds
                // it available. For a no station 3 keeps it.
                if (answer == kAnswerYes)
                    UnlockMultiUserSlot(kSlotArticles, false, false);
            });
            return DomandResult{answer, false};
        });
        const bool completed = CompleteInterruptedWarehouseTransfer();
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_EQ(dialogs().texts().first(), "Archivio occupato, riprovare");
        EXPECT_FALSE(transactionOpen);
        EXPECT_TRUE(ledgerFree);
        // The return value and the record agree: true goes with a record that has been removed,
        // false with one that remains.
        EXPECT_EQ(completed, answer == kAnswerYes);
        EXPECT_EQ(QFile::exists(record), answer == kAnswerNo);
        // Read as the files stand, the archive still held by station 3 after a refusal.
        const QScopedValueRollback<bool> singleUser(MultiUserMode, false);
        EXPECT_EQ(found(), answer == kAnswerNo ? killed : QStringLiteral("load 1 unload 1 central 2 north 4"));
    }
    // Nothing left to complete, and nothing held.
    EXPECT_TRUE(CompleteInterruptedWarehouseTransfer());
    EXPECT_EQ(found(), QStringLiteral("load 1 unload 1 central 2 north 4"));
    asStation3([&] {
        EXPECT_EQ(LockMultiUserSlot(kSlotArticles, false), 0);
        EXPECT_EQ(LockMultiUserSlot(ledgerSlot, false), 0);
    });
}

TEST_F(WarehouseMovementTest, AFailedPostingIsReportedOnceAndTheProductionModuleComesBack)
{
    addArticle("A", "5", "1");
    addRow("A", 3);
    // Taking away the articles' record file after the article was added makes the posting fail at
    // the archive, with the rows and the element list still in order.
    QFile::remove(path("Dati/Archivi/ARTICOLI.A1R"));
    EXPECT_FALSE(PostWarehouseTransfer(7, 1, 2, QStringLiteral("Trasferimento"), 2026, {{1, 2}}));
    EXPECT_TRUE(ProductionModuleOn);
    const QStringList texts = dialogs().texts();
    ASSERT_EQ(texts.size(), 2);
    // The error carries the description passed to the posting in square brackets, and it comes
    // once although the move has a load and an unload.
    EXPECT_TRUE(texts[0].contains("Nell'aggiornamento del Magazzino [Trasferimento] Esegui successivamente"))
        << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Spostamento merce effettuata");
}

// The dialog.
TEST_F(WarehouseMovementTest, OpeningNeedsWarehouseFieldsAndRows)
{
    TFormMagazz form;
    // There are no detail rows yet, and the dialog refuses to open with a message instead of
    // showing an empty grid.
    EXPECT_FALSE(form.Prepare(kWarehouseMove, true));
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Selezionare prima gli articoli nel dettaglio"));
    // With a row present the first refusal no longer applies, so the next one can only come from
    // the missing warehouse fields.
    addRow("A", 1);
    ArticlesArchive->DAT.CorrCampiDef3[22] = ArticlesArchive->Arita;  // nothing after it
    EXPECT_FALSE(form.Prepare(kWarehouseMove, true));
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Magazzini dopo la \"Quantità Attuale\" non definiti"));
}

TEST_F(WarehouseMovementTest, TheDialogMarksRowsByModeAndHidesTheWarningWithOk)
{
    addArticle("A", "3", "9");
    // The first row asks for 5 from warehouse 1, which holds 3; the second has quantity zero and
    // is right in all modes.
    addRow("A", 5, 1);
    addRow("A", 0, 0);
    struct Case {
        int mode;
        bool okShown;
        bool wrong;
        bool warning;
    };
    // Unloading fails for lack of stock and loading needs none. The last case repeats the unload
    // without the Ok button: the row keeps its mark, but the warning stays hidden.
    for (const Case& c : {Case{kWarehouseUnloadChoice, true, true, true}, Case{kWarehouseMove, true, true, true},
                          Case{kWarehouseLoadChoice, true, false, false}, Case{kWarehouseUnloadChoice, false, true, false}}) {
        CollectRowWarehouseNumbers();
        TFormMagazz form;
        ASSERT_TRUE(form.Prepare(c.mode, c.okShown));
        form.show();
        // Column 1 holds the row number, with an asterisk before it when the row is wrong. Column
        // 5 is the stock of warehouse 1 and column 7 the chooser.
        EXPECT_EQ(form.StringGrid1->item(1, 1)->text(), c.wrong ? "*1" : "1") << c.mode;
        EXPECT_EQ(form.StringGrid1->item(2, 1)->text(), "2");  // zero quantity
        EXPECT_EQ(form.StringGrid1->item(1, 5)->text(), "3");
        EXPECT_EQ(form.StringGrid1->item(1, 7)->text(), "1-Mag. Centrale");
        // The window has been shown, so isVisible() tells the state of the label itself.
        EXPECT_EQ(form.LabelAttenzione->isVisible(), c.warning) << c.mode;
        EXPECT_EQ(form.BitBtnOk->text(), c.mode == kWarehouseMove ? "Sposta" : "Ok");
    }
}

TEST_F(WarehouseMovementTest, ChoosingByDoubleClickTypingAndTheCheckBox)
{
    addArticle("A", "3", "9");
    addRow("A", 2);
    addRow("A", 4);
    CollectRowWarehouseNumbers();
    TFormMagazz form;
    ASSERT_TRUE(form.Prepare(kWarehouseMove, true));
    form.show();
    EXPECT_EQ(form.StringGrid1->item(0, 7)->text(), "Scarica da");
    EXPECT_EQ(form.StringGrid1->item(0, 8)->text(), "Carica su");

    // A double click on a warehouse writes the source while the radio is on "Scaricare".
    const QRect cell = form.StringGrid1->visualRect(form.StringGrid1->model()->index(1, 5));
    // visualRect() gives coordinates of the viewport, so the click goes there and not to the grid
    // around it.
    test::RealDoubleClick(form.StringGrid1->viewport(), cell.center());
    EXPECT_EQ(form.StringGrid1->item(1, 7)->text(), "1-Mag. Centrale");
    EXPECT_TRUE(form.IsRowWrong(1));  // no destination yet

    // Typed: "2" as destination, then "+" in the next row copies it.
    form.StringGrid1->setCurrentCell(1, 8);
    // A bare number is enough: on Return the cell takes the full name of the warehouse. With
    // source 1 holding 3 and only 2 pieces to move, the row loses its asterisk.
    test::RealKeyClicks(form.StringGrid1, "2");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(form.StringGrid1->item(1, 8)->text(), "2-Mag. Nord di Bologna e provincia");
    EXPECT_EQ(form.StringGrid1->item(1, 1)->text(), "1");
    EXPECT_EQ(form.StringGrid1->currentRow(), 2);  // from the last column to the next row's chooser
    EXPECT_EQ(form.StringGrid1->currentColumn(), 7);
    form.StringGrid1->setCurrentCell(2, 8);
    test::RealKeyClicks(form.StringGrid1, "+");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(form.StringGrid1->item(2, 8)->text(), "2-Mag. Nord di Bologna e provincia");
    EXPECT_TRUE(form.IsRowWrong(2));  // no source

    // "Caricare" and the check box: every row's destination becomes the combo's warehouse.
    form.RadioGroup1->setItemIndex(1);
    // The handler is called directly, so the test does not depend on setItemIndex reporting the
    // change.
    form.RadioGroup1Click();
    EXPECT_EQ(form.CheckBox1->text(), "Carica tutti gli articoli su questo magazzino");
    test::RealClick(form.CheckBox1);
    EXPECT_EQ(form.StringGrid1->item(2, 8)->text(), "1-Mag. Centrale");
    // While the box stays ticked, changing the combo rewrites all destinations again. Index 1 is
    // warehouse 2, so row 1 goes from 1 to 2 and is right.
    form.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(form.StringGrid1->item(1, 8)->text(), "2-Mag. Nord di Bologna e provincia");
    EXPECT_FALSE(form.IsRowWrong(1));
}

TEST_F(WarehouseMovementTest, ConfirmedMovePostsAndRefusedMovePostsNothing)
{
    addArticle("A", "5", "1");
    // The refusal comes first: the two movements and the stock of 4 found at the end can then be
    // due only to the confirmed round.
    for (const bool yes : {false, true}) {
        // Each round starts from a fresh row, because posting changes price, discount and category
        // in the rows.
        FreeDetailRows();
        addRow("A", 3);
        CollectRowWarehouseNumbers();
        test::ScriptModalForm<TFormMagazz>([](TFormMagazz& form) {
            SetGridCellText(form.StringGrid1, 1, 7, "1");
            SetGridCellText(form.StringGrid1, 1, 8, "2");
            // Cells written from code skip the checks made while typing, so the rows are checked
            // again before Ok.
            form.CheckAllRows();
            form.BitBtnOkClick();
            return form.result();
        });
        // Queued before the dialog opens, as the question is asked while the Ok click in the
        // script is running.
        dialogs().QueueAnswer(yes ? kAnswerYes : kAnswerNo);
        EXPECT_EQ(ShowWarehouseMovementDialog(kWarehouseMove, 4, 3, true, QStringLiteral("Rif"), 2026, 6), yes);
        // A move clears the list of warehouses whether it is confirmed or not, unlike the choice
        // modes, which hand their result back in it.
        EXPECT_TRUE(WarehouseMovementList.isEmpty());
    }
    EXPECT_TRUE(dialogs().shown().front().request.text.contains("Confermi spostamento Merce"));
    EXPECT_EQ(movements().size(), 2u);
    EXPECT_EQ(stored("A", mNorth), 4);
}

// When the dialog only chooses, it posts nothing. The numbers read from column 7 replace the list:
// "2|0" becomes "1|0", the second row keeping its 0.
TEST_F(WarehouseMovementTest, TheChoiceModesGiveTheChooserColumnBack)
{
    addArticle("A", "5", "1");
    addRow("A", 3, 2);
    addRow("B", 1, 0);
    CollectRowWarehouseNumbers();
    test::ScriptModalForm<TFormMagazz>([](TFormMagazz& form) {
        SetGridCellText(form.StringGrid1, 1, 7, "1-Centrale");
        form.BitBtnOkClick();
        return form.result();
    });
    EXPECT_TRUE(ShowWarehouseMovementDialog(kWarehouseLoadChoice, 1, 1, true, QString(), 2026, 1));
    EXPECT_EQ(WarehouseMovementList, "1|0");
    EXPECT_TRUE(movements().empty());
}

}  // namespace
}  // namespace zel
