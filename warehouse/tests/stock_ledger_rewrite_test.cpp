// Rewriting a year's stock ledger: the sort by date and document number, the renumbering, the
// dropping of code-less and matching movements, the corrections, the backup copy, and the form that
// runs it.

#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "testsupport/modal_script.h"
#include "testsupport/posting_asks.h"
#include "testsupport/program_folder_fixture.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_rewrite.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_services.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace zel {
namespace {

// The file name and the movements' dates are both built from this year, so what a test writes
// belongs to the file it is written in.
constexpr int kYear = 2026;

// Holds only what the tests vary. Number, quantity, amounts and year are filled in by ledgerBytes,
// and a movement's place in the list decides its number.
struct Move {
    const char* code;
    int day;
    int month;
    const char* reference;
    int type = 3;
    const char* party = "";
};

// Gives each test an empty archive folder of its own and the helpers to write a ledger straight to
// disk and read it back. Writing and reading go round the rewrite, so that what it leaves on disk
// is checked independently of its own result.
class StockLedgerRewriteTest : public test::ProgramFolderTest {
protected:
    // The routines themselves are tested here, outside any posting; the window's own runs are not
    // (routinesUnderTest.reset()), so that they show the form names its rewrite.
    std::optional<PostingFileWritesOutsideTransaction> routinesUnderTest{std::in_place,
                                                                          "the rewrite's own routine under test"};

    void SetUp() override
    {
        // The base class goes first: path() below gives names inside the folder it prepares.
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // A handler that does nothing makes the waits between attempts end at once, so a busy
        // archive costs the test no time.
        SetWaitSecondsHandler([](double) {});
        test::ExpectNoModalForm();  // a test that opens the window scripts it
    }
    void TearDown() override
    {
        // The runner and the wait handler outlive the test object, so they are taken out here and
        // cannot act in the next test.
        InstallModalFormRunner(nullptr);
        SetWaitSecondsHandler(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Asks the program for the name instead of spelling it out, so the tests follow the naming
    // rule. The flag picks the second file that the same year has, the quantity file.
    static QString ledgerPath(bool quantityFile = false)
    {
        QString p;
        BuildStockLedgerFileName(kYear, quantityFile, p);
        return p;
    }

    // Builds the image of a whole file: one cleared record as header, then the movements in the
    // order given. Movement n therefore starts at n times the record size, which the damage test
    // relies on for its offsets.
    static QByteArray ledgerBytes(const std::vector<Move>& moves)
    {
        QByteArray bytes = ClearStockMovementDiskRecord();
        int n = 0;
        for (const Move& move : moves) {
            REC_PNOT2v m;
            m.NumPN = ++n;
            m.CodArt3 = QString::fromUtf8(move.code);
            m.PNG = std::uint16_t(move.day);
            m.PNM = std::uint16_t(move.month);
            m.PNA = kYear;
            m.nBolFat = QString::fromUtf8(move.reference);
            m.TpMovPN = std::uint16_t(move.type);
            m.ForCli = QString::fromUtf8(move.party);
            // The quantity repeats the movement's original place. The rewrite gives new numbers
            // but leaves the quantity alone, so it still tells where a movement came from after
            // the sort.
            m.QTA = n;
            m.PnImporto = 10;
            m.PnCosto = 4;
            bytes.append(StockMovementToDiskRecord(m));
        }
        return bytes;
    }

    static void writeLedger(const std::vector<Move>& moves, bool quantityFile = false)
    {
        QFile file(ledgerPath(quantityFile));
        // A failed ASSERT returns from this helper only, not from the test that called it, and it
        // compiles here because the helper returns nothing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ledgerBytes(moves));
    }

    static std::vector<REC_PNOT2v> readLedger(bool quantityFile = false)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. If the file does not open, the list comes back empty and the comparison
        // in the test fails too.
        QFile file(ledgerPath(quantityFile));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        std::vector<REC_PNOT2v> moves;
        // Starts after the header and takes whole records only. With records of 361 bytes, a file
        // of 1344 bytes gives the movements at 361 and 722; the one at 1083 would end at 1444 and
        // is left out.
        for (qsizetype at = kStockMovementRecordSize; at + kStockMovementRecordSize <= bytes.size();
             at += kStockMovementRecordSize)
            moves.push_back(StockMovementFromDiskRecord(bytes.mid(at, kStockMovementRecordSize)));
        return moves;
    }

    // Joins new number and code, as in "1:E", so that one comparison checks the order, the
    // renumbering and which movements are left.
    static QStringList codesAndNumbers(const std::vector<REC_PNOT2v>& moves)
    {
        QStringList list;
        for (const REC_PNOT2v& m : moves)
            list.append(QString::number(m.NumPN) + u':' + m.CodArt3);
        return list;
    }
};

TEST_F(StockLedgerRewriteTest, SortsByDateAndReferenceRenumbersAndDropsCodelessMovements)
{
    // Read from the last record down, the bound becomes 6 at once (reference 5 of the last record):
    // within 10 March the references order the movements, and equal keys keep their old order.
    writeLedger({{"A", 10, 3, "5"}, {"B", 5, 3, "2"}, {"C", 10, 3, "3"}, {"  ", 1, 1, "1"}, {"D", 10, 3, "5"},
                 {"E", 1, 3, "ABC"}});
    // The same list again, as the bytes the file had before the rewrite: the backup must equal
    // them to the last byte, code-less movement and old order included.
    const QByteArray before = ledgerBytes({{"A", 10, 3, "5"}, {"B", 5, 3, "2"}, {"C", 10, 3, "3"}, {"  ", 1, 1, "1"},
                                           {"D", 10, 3, "5"}, {"E", 1, 3, "ABC"}});

    const StockLedgerRewriteResult result = RewriteStockLedgerFile(kYear, false, {}, false, {});

    EXPECT_EQ(result.status, StockLedgerRewriteStatus::Done);
    EXPECT_EQ(result.written, 5);
    // The movement with the blank code is left out without being counted: six go in, five are
    // written and dropped stays 0, since that count is for movements matched by the criteria.
    EXPECT_EQ(result.dropped, 0);
    // The days come first: E on 1 March, B on 5 March. On 10 March C has 3/6 and goes before A and
    // D, which both have 5/6 and stay in the order they had in the file.
    EXPECT_EQ(codesAndNumbers(readLedger()), (QStringList{"1:E", "2:B", "3:C", "4:A", "5:D"}));
    EXPECT_EQ(readLedger()[3].QTA, 1);  // the rest of the movement travels with it
    QFile backup(GetStockLedgerBackupFileName());
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), before);
}

TEST_F(StockLedgerRewriteTest, SortKeyTakesTheBoundAsReadAndNonNumbersAsZero)
{
    // The bound is carried from call to call and each call may raise it, so the expectations below
    // depend on their order.
    double bound = 0;
    REC_PNOT2v m;
    m.PNG = 1;
    m.PNM = 1;
    m.PNA = kYear;
    const double day = MakeDateKey31(1, 1, kYear);
    m.nBolFat = QStringLiteral("F12");
    EXPECT_EQ(StockMovementSortKey(m, bound), day);  // not a number, no bound yet
    m.nBolFat = QStringLiteral("-4");
    // The sign is dropped, so the reference counts as 4, and the bound rises to one more than it,
    // 5. Dividing by a bound larger than the reference keeps the added part below a whole.
    EXPECT_DOUBLE_EQ(StockMovementSortKey(m, bound), day + 4.0 / 5.0);
    m.nBolFat = QStringLiteral("2");
    // A smaller reference leaves the bound at 5, hence 2/5 and not 2/3.
    EXPECT_DOUBLE_EQ(StockMovementSortKey(m, bound), day + 2.0 / 5.0);
    m.nBolFat = QStringLiteral("1234567890123");  // only the first nine characters count
    EXPECT_DOUBLE_EQ(StockMovementSortKey(m, bound), day + 123456789.0 / 123456790.0);
}

TEST_F(StockLedgerRewriteTest, DropWithoutCriterionLeavesOnlyTheHeader)
{
    writeLedger({{"A", 1, 2, "1"}, {"B", 2, 2, "2"}, {"", 3, 2, "3"}});
    StockLedgerRewriteOptions options;
    // No criterion is switched on, and a movement with nothing to fail counts as a match, so
    // dropping takes them all.
    options.dropMatching = true;
    const StockLedgerRewriteResult result = RewriteStockLedgerFile(kYear, false, options, false, {});
    // A and B are counted; the third has no code and is left out uncounted, as in a rewrite that
    // drops nothing.
    EXPECT_EQ(result.dropped, 2);
    EXPECT_EQ(QFile(ledgerPath()).size(), kStockMovementRecordSize);
}

// Tries the matching on a single movement, without any file: each case switches on some criteria,
// and one that fails is enough to refuse the movement.
TEST_F(StockLedgerRewriteTest, CriteriaMustAllHold)
{
    REC_PNOT2v m;
    m.TpMovPN = 3;
    m.PNG = 15;
    m.PNM = 4;
    m.PNA = kYear;
    m.NumPN = 7;
    m.CodArt3 = QStringLiteral("ART1");
    m.nBolFat = QStringLiteral("12 ");
    struct Case {
        const char* name;
        // Changes a fresh set of options, so a case names only the criteria it is about.
        std::function<void(StockLedgerRewriteOptions&)> set;
        bool matches;
    };
    const Case cases[] = {
        {"no criterion", [](StockLedgerRewriteOptions&) {}, true},
        {"type", [](StockLedgerRewriteOptions& o) { o.byType = true; o.type = 3; }, true},
        {"other type", [](StockLedgerRewriteOptions& o) { o.byType = true; o.type = 4; }, false},
        {"date inside", [](StockLedgerRewriteOptions& o) {
             o.byDate = true;
             // Both ends are the movement's own day, 15 April: the bounds belong to the period.
             o.fromDay = 15, o.fromMonth = 4, o.fromYear = kYear;
             o.toDay = 15, o.toMonth = 4, o.toYear = kYear;
         }, true},
        {"date after", [](StockLedgerRewriteOptions& o) {
             o.byDate = true;
             o.fromDay = 16, o.fromMonth = 4, o.fromYear = kYear;
             o.toDay = 1, o.toMonth = 5, o.toYear = kYear;
         }, false},
        {"number", [](StockLedgerRewriteOptions& o) { o.byNumber = true; o.fromNumber = 7; o.toNumber = 9; }, true},
        {"number outside", [](StockLedgerRewriteOptions& o) { o.byNumber = true; o.fromNumber = 8; o.toNumber = 9; }, false},
        {"code exact", [](StockLedgerRewriteOptions& o) { o.byCode = true; o.code = QStringLiteral("ART1"); }, true},
        {"code prefix only", [](StockLedgerRewriteOptions& o) { o.byCode = true; o.code = QStringLiteral("ART"); }, false},
        {"reference and type", [](StockLedgerRewriteOptions& o) {
             o.byReference = true;
             o.reference = QStringLiteral("12");
             o.byType = true;
             // Type 4 against the movement's 3 is enough for a refusal, whatever the reference
             // gives.
             o.type = 4;
         }, false},
    };
    for (const Case& c : cases) {
        // Made anew in each turn, or the criteria of one case would still be on in the next.
        StockLedgerRewriteOptions options;
        c.set(options);
        EXPECT_EQ(StockMovementMatches(m, options, false, {}), c.matches) << c.name;
    }
}

TEST_F(StockLedgerRewriteTest, DocumentModeDropsOnlyThatDocumentsMovements)
{
    // A and B are the document's own, the party differing only in capitals and a trailing blank. C
    // has another party, D another type and E another reference, so each of these three is kept
    // for one reason alone.
    writeLedger({{"A", 1, 2, "12", 3, "Rossi"}, {"B", 1, 2, "12", 3, "ROSSI "}, {"C", 1, 2, "12", 3, "Bianchi"},
                 {"D", 1, 2, "12", 0, "Rossi"}, {"E", 1, 2, "13", 3, "Rossi"}});
    StockLedgerRewriteOptions options;
    options.dropMatching = true;
    // Type and reference are read here although byType and byReference stay off: in document mode
    // they identify the document together with the party passed to the call.
    options.type = 3;
    options.reference = QStringLiteral("12");
    // No movement has the code Z, so if this criterion counted, nothing would be dropped and the 2
    // below would be 0.
    options.byCode = true;  // other criteria play no part in document mode
    options.code = QStringLiteral("Z");
    const StockLedgerRewriteResult result = RewriteStockLedgerFile(kYear, false, options, true, QStringLiteral(" rossi "));
    EXPECT_EQ(result.dropped, 2);
    EXPECT_EQ(codesAndNumbers(readLedger()), (QStringList{"1:C", "2:D", "3:E"}));
}

TEST_F(StockLedgerRewriteTest, CodeChangeAndLireConversion)
{
    // One movement has the code to be changed and one does not, to show that the code change is
    // selective while the conversion is not.
    writeLedger({{"OLD", 1, 2, "1"}, {"KEEP", 2, 2, "2"}});
    StockLedgerRewriteOptions options;
    options.changeCode = true;
    options.codeFrom = QStringLiteral("OLD");
    options.codeTo = QStringLiteral("NEW");
    options.convertToLire = true;
    RewriteStockLedgerFile(kYear, false, options, false, {});
    const std::vector<REC_PNOT2v> moves = readLedger();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].CodArt3, "NEW");
    EXPECT_EQ(moves[1].CodArt3, "KEEP");
    // 1936.27 is the fixed rate of lire to the euro: the amount 10 becomes 19362.70 and the cost 4
    // becomes 7745.08. The cost is checked on the movement whose code was left alone.
    EXPECT_DOUBLE_EQ(moves[0].PnImporto, 10 * 1936.27);
    EXPECT_DOUBLE_EQ(moves[1].PnCosto, 4 * 1936.27);
}

TEST_F(StockLedgerRewriteTest, BackupThatCannotBeMadeLeavesTheYearUntouched)
{
    // Written out of date order on purpose: a rewrite would put A first, so equal bytes at the end
    // prove that the ledger was not touched.
    writeLedger({{"B", 2, 2, "2"}, {"A", 1, 2, "1"}});
    const QByteArray before = ledgerBytes({{"B", 2, 2, "2"}, {"A", 1, 2, "1"}});
    // An old backup that cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(GetStockLedgerBackupFileName() + QStringLiteral("/x")));

    const StockLedgerRewriteResult result = RewriteStockLedgerFile(kYear, false, {}, false, {});

    EXPECT_EQ(result.status, StockLedgerRewriteStatus::BackupFailed);
    QFile file(ledgerPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A movement a cut left damaged (its start or its state zeroed) is named by its place and file, and
// the year keeps its file as it was: never sorted in as a movement, never dropped unseen. A last one
// cut short is an append a cut stopped, which the next append writes over: the rewrite leaves it
// out and keeps the whole ones.
TEST_F(StockLedgerRewriteTest, ADamagedMovementIsNamedAndTheYearKeepsItsFile)
{
    // One way of damaging the file: either a stretch of zeroed bytes or a cut at the end, the
    // other being left at 0. The text expected has %1 where the file's path goes.
    struct Case {
        const char* name;
        qsizetype from;  // bytes zeroed from here (record 2 starts at 2 * 361) ...
        qsizetype count;
        qsizetype cut;   // ... or the file's last bytes cut
        const char* damage;  // none: the rewrite is done
    };
    constexpr qsizetype kRecord = kStockMovementRecordSize;
    // The header is record 0, so movement 2 covers bytes 722 to 1082 and its state is the last of
    // them. The second case zeroes bytes 361 to 372, the first twelve of movement 1.
    const Case cases[] = {
        {"state zeroed", 2 * kRecord + kRecord - 1, 1, 0, "il movimento 2 del file %1 è danneggiato (azzerato)"},
        {"start zeroed", 1 * kRecord, 12, 0, "il movimento 1 del file %1 è danneggiato (azzerato)"},
        {"last cut short", 0, 0, 100, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = ledgerBytes({{"B", 2, 2, "2"}, {"A", 1, 2, "1"}, {"C", 3, 2, "3"}});
        // With a count of 0 this replaces nothing by nothing, so the case that only cuts passes
        // through unchanged, as the others do through the chop of 0 bytes below.
        bytes.replace(c.from, c.count, QByteArray(c.count, '\0'));
        bytes.chop(c.cut);
        {
            // The inner block closes the file, and so gets its bytes to disk, before the rewrite
            // opens it.
            QFile file(ledgerPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Cleared in each turn, so that the check for a missing backup speaks of this case alone.
        QFile::remove(GetStockLedgerBackupFileName());

        const StockLedgerRewriteResult result = RewriteStockLedgerFile(kYear, false, {}, false, {});

        if (!c.damage) {
            EXPECT_EQ(result.status, StockLedgerRewriteStatus::Done);
            // Three movements were written, and the cut of 100 bytes leaves the third incomplete:
            // A and B are sorted and renumbered, and C is gone.
            EXPECT_EQ(codesAndNumbers(readLedger()), (QStringList{"1:A", "2:B"}));
            // Header and two movements, 1083 bytes: the remains of the cut record are not carried
            // over.
            EXPECT_EQ(QFileInfo(ledgerPath()).size(), 3 * kRecord);
            continue;
        }
        EXPECT_EQ(result.status, StockLedgerRewriteStatus::Damaged);
        EXPECT_EQ(result.damage, QString::fromUtf8(c.damage).arg(QDir::toNativeSeparators(ledgerPath())));
        EXPECT_EQ(result.written, 0);
        QFile file(ledgerPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        // Damage stops the rewrite without leaving a backup, as there is no changed ledger that
        // would need one.
        EXPECT_FALSE(QFile::exists(GetStockLedgerBackupFileName()));
    }
}

TEST_F(StockLedgerRewriteTest, MissingYearChangesNothingAndCreatesNoFile)
{
    EXPECT_EQ(RewriteStockLedgerFile(kYear, false, {}, false, {}).status, StockLedgerRewriteStatus::NoFile);
    // Looking for a year must not bring its file into being, as opening it for writing would.
    EXPECT_FALSE(QFile::exists(ledgerPath()));
    EXPECT_FALSE(QFile::exists(GetStockLedgerBackupFileName()));
}

TEST_F(StockLedgerRewriteTest, FormRewritesBothFilesAndTellsTheDroppedCount)
{
    writeLedger({{"A", 2, 2, "7"}, {"B", 1, 2, "7"}});
    // The quantity file gets its own contents: Q does not match the code to be dropped, and the
    // code-less movement goes without being counted. The total told for both files is therefore 1,
    // from A alone.
    writeLedger({{"Q", 1, 2, "7"}, {"", 1, 2, "7"}}, true);
    // The window as the menu shows it: the rows of code "A" dropped from both files.
    test::ScriptModalForm<TFormCanPnM>([](TFormCanPnM& form) {
        EXPECT_TRUE(form.Panel3->isVisibleTo(&form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Riscrivi Prima Nota Magazzino"));
        form.SpinEdit1->setValue(kYear);
        form.CheckBox4->setChecked(true);
        form.CheckBox3->setChecked(true);
        form.Edit1->setText(QStringLiteral("A"));
        // Setting a check box from code does not emit its clicked signal, so the handler is called
        // by hand; after it the code field must be open for typing.
        form.CheckBox4Click();
        EXPECT_TRUE(form.Edit1->isEnabled());
        form.BitBtn1Click();
        // The rewrite has already run inside the button's handler, so the way the window closes
        // does not matter to the files.
        return int(QDialog::Rejected);
    });
    routinesUnderTest.reset();
    ShowStockLedgerRewrite(1, 0);

    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Riscrittura terminata (eliminate 1 reg.)"));
    EXPECT_EQ(codesAndNumbers(readLedger()), (QStringList{"1:B"}));
    EXPECT_EQ(codesAndNumbers(readLedger(true)), (QStringList{"1:Q"}));
}

TEST_F(StockLedgerRewriteTest, DocumentModeWithNothingFoundSaysSo)
{
    writeLedger({{"A", 2, 2, "7", 3, "Rossi"}});
    // This window is not shown: RewriteStockLedgerBoth is given neither year nor options, so both
    // are placed in the shared form beforehand.
    TFormCanPnM& form = StockLedgerRewriteForm();
    form.SpinEdit1->setValue(kYear);
    StockLedgerRewriteOptions options;
    options.dropMatching = true;
    options.type = 3;
    // The ledger holds reference 7 only, so type and party agree and the reference alone makes the
    // search fail.
    options.reference = QStringLiteral("8");
    form.SetOptions(options);
    routinesUnderTest.reset();
    RewriteStockLedgerBoth(true, false, QStringLiteral("Rossi"));
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("Registrazioni di prima nota magazzino non trovate")))
        << dialogs().last().request.text.toStdString();
}

TEST_F(StockLedgerRewriteTest, DeleteModeAsksAndErasesTheYearsFile)
{
    writeLedger({{"A", 2, 2, "7"}});
    TFormCanPnM& form = StockLedgerRewriteForm();
    form.Prepare(false, false);
    // The year is set after Prepare, and the warning checked below has to name it.
    form.SpinEdit1->setValue(kYear);
    EXPECT_FALSE(form.Panel3->isVisibleTo(&form));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("ATTENZIONE! Cancella tutte le registrazioni di Prima Nota del 2026"));
    routinesUnderTest.reset();
    // Queued before the click, because the question is asked and answered inside it.
    dialogs().QueueAnswer(kAnswerYes);
    form.BitBtn1Click();
    EXPECT_FALSE(QFile::exists(ledgerPath()));
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Cancellazione effettuata"));
}

// The year's file goes only under the year's slot: while another station posts into the year it
// stays, and the user is told it was not deleted.
TEST_F(StockLedgerRewriteTest, DeleteModeLeavesTheYearsFileAnotherStationHolds)
{
    writeLedger({{"A", 2, 2, "7"}});
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    // One attempt is enough: the slot stays taken for the whole test, and more would only delay
    // the question.
    RetryLimit = 1;
    const int slot = StockLedgerSlot(kYear);
    // The station number is shared by the whole program, so one process can play two stations:
    // number 3 takes the slot, then number 1 goes on and finds it taken.
    StationNumber = 3;
    ASSERT_EQ(LockMultiUserSlot(slot, false), 0);
    StationNumber = 1;
    TFormCanPnM& form = StockLedgerRewriteForm();
    form.Prepare(false, false);
    form.SpinEdit1->setValue(kYear);
    routinesUnderTest.reset();
    dialogs().QueueAnswer(kAnswerYes);  // "Confermi la cancellazione ..."
    dialogs().QueueAnswer(kAnswerNo);   // "Archivio occupato, riprovare"
    form.BitBtn1Click();
    EXPECT_TRUE(QFile::exists(ledgerPath()));
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Errore: Cancellazione non eseguita: archivio ")
                                                 + QDir::toNativeSeparators(ledgerPath())
                                                 + QStringLiteral(" in uso o non eliminabile"));
    // The slot is released under the number that took it, and only then does the test go back to
    // station 1, so that neither lock nor number is left for the tests that follow.
    StationNumber = 3;
    UnlockMultiUserSlot(slot, false, false);
    StationNumber = 1;
}

}  // namespace
}  // namespace zel
