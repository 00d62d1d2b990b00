// The inventory data computed from the stock ledger, the balances carried into a year as opening
// movements, the realignment of the warehouse, and the dialogs that start them.

#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/posting_file_guard.h"
#include "core/slot_file.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_file_window.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/inventory_computation_form.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "warehouse/warehouse_command_list.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace zel {
namespace inventory_computation_test {
namespace {

// Article fields by number, each playing the role of the same name.
enum Field : int {
    // The numbers start at 1 and follow the order of the field list given to MakeTestArchive in
    // SetUp, so fInventory is 24 ("Quantità Inventario") and fInventoryCost 28, the last. A field
    // added or moved in one list has to be added or moved in the other, or the tests read a
    // neighbouring field.
    fCode = 1, fDescription, fUnit, fVat, fCatMerc, fCatA, fCatB, fCatC, fInitial, fCurrent, fCurrent1, fCurrent2,
    fCurrent3, fLastCost, fAverageCost, fLoadQty, fLoadValue, fSoldQty, fSoldValue, fSalePrice, fDailySold,
    fFirstDate, fLastDate, fInventory, fInventory1, fInventory2, fInventory3, fInventoryCost,
};

// Working year, today's year and the year of the ledger that post() opens. Some expectations spell
// 2026 out (log lines, marked years, dates), so they have to change together with it.
constexpr int kYear = 2026;

// One ledger row in short form, filled by position and turned into a stock movement by post(). The
// year comes last with a default, so that a single row can carry a date of another year and still
// land in the ledger of kYear.
struct Movement {
    const char* code;
    int type;
    double quantity;
    double cost;
    double amount;
    int day;
    int month;
    int year = kYear;
};

// Each test builds its articles with add() and its movements with post(), runs a computation, a
// carry or a dialog, then compares what stored() and movements() read back from disk. The archive,
// today's date and the station settings are globals, so SetUp sets the archive and the date anew
// for each test.
class InventoryComputationTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // 30 June is part of the expected figures: from the first load on 10 January to this day
        // there are 21 + 28 + 31 + 30 + 31 + 30 = 171 days, the divisor of the daily sale.
        TodayDay = 30;
        TodayMonth = 6;
        TodayYear = kYear;
        WorkingYear = kYear;
        // The last number of a numeric field is its format code: quantities have 14 and costs or
        // values 12, the same codes the tests pass to number(). "Venduto medio" has 0, the case
        // that FormatDailySoldQuantity settles by itself.
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Descrizione", 20}, {"UM", 4}, {"IVA", 5, 1, 14}, {"Cat. Merc.", 4}, {"Cat. A", 4},
             {"Cat. B", 4}, {"Cat. C", 4}, {"Qtà Iniziale", 10, 1, 14}, {"Quantità Attuale", 10, 1, 14},
             {"Q. Mag 1", 10, 1, 14}, {"Q. Mag 2", 10, 1, 14}, {"Q. Mag 3", 10, 1, 14}, {"Costo Ultimo", 10, 1, 12},
             {"Costo Medio Storico", 10, 1, 12}, {"Carico Q.", 10, 1, 14}, {"Carico V.", 10, 1, 12},
             {"Venduto Q.", 10, 1, 14}, {"Venduto V.", 10, 1, 12}, {"Prezzo Medio", 10, 1, 12},
             {"Venduto medio", 10, 1, 0}, {"Prima Vendita", 10, 2}, {"Ultima Vendita", 10, 2},
             {"Quantità Inventario", 10, 1, 14}, {"Q. Inv 1", 10, 1, 14}, {"Q. Inv 2", 10, 1, 14},
             {"Q. Inv 3", 10, 1, 14}, {"Costo Medio Inventario", 10, 1, 12}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        // Pairs of role number and field number. The computation finds its targets through this
        // table, not by field name: clearing role 40 or 41 is how a test makes the quantity or the
        // cost target missing. The fields of the single warehouses get no role here.
        for (auto [role, field] : {std::pair{1, fCode}, {3, fDescription}, {4, fUnit}, {5, fVat}, {16, fCatMerc},
                                   {17, fCatA}, {18, fCatB}, {19, fCatC}, {21, fInitial}, {22, fCurrent},
                                   {28, fLastCost}, {31, fAverageCost}, {32, fLoadQty}, {33, fLoadValue},
                                   {34, fSoldQty}, {35, fSoldValue}, {36, fSalePrice}, {37, fDailySold},
                                   {38, fFirstDate}, {39, fLastDate}, {40, fInventory}, {41, fInventoryCost}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        test::WriteEmptyArticlesFile();
        // Fills CarriedBalanceYears among other settings, so the list of years already carried
        // comes from the test's own folder and not from the test before.
        LoadSharedPersonalisationFile();
    }
    void TearDown() override
    {
        // Drops the scripted form runner first, since its scripts may hold references to objects
        // of the test that is ending.
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Builds a record from pairs of field number and text and appends it as an article; fields
    // left out stay empty. The tests keep the returned pointer to find the record again through
    // its NUM_REC, and do not free it.
    static ELEM* add(std::initializer_list<std::pair<int, QString>> values, bool selected = true)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, values);
        ELEM* element = test::AppendTestArticle(text, selected);
        // The mark is set on the element as well: a computation called directly passes over an
        // article without it, as article C shows by keeping its 99.
        element->ValidoGrd = selected;
        return element;
    }

    // Appends one movement to the ledger of kYear, or to its quantity file. It returns nothing
    // because the ASSERT macros need a void function; a failed one leaves post() but not the test
    // that called it.
    static void post(const Movement& m, bool quantityFile = false)
    {
        REC_PNOT2v r;
        r.TpMovPN = std::uint16_t(m.type);
        r.QTA = m.quantity;
        r.PnCosto = m.cost;
        r.PnImporto = m.amount;
        r.PNG = std::uint16_t(m.day);
        r.PNM = std::uint16_t(m.month);
        r.PNA = std::uint16_t(m.year);
        r.CodArt3 = QString::fromLatin1(m.code);
        // A named object, so that it lasts until the function returns and covers the opening, the
        // write and the closing; an unnamed one would be gone before the ledger is opened.
        const PostingFileWritesOutsideTransaction testData("the test's own movements");
        // Opened by kYear and not by m.year: a row dated 2025 is thus a wrongly dated row inside
        // the ledger of 2026.
        ASSERT_TRUE(OpenStockLedger(kYear, false, quantityFile));
        WriteStockMovementAtEnd(r);
        ASSERT_TRUE(ChiudiPnot(kYear));
    }

    // Reads a whole ledger in file order. A ledger that cannot be opened gives an empty list, the
    // same result as one without movements, so tests expecting nothing written accept both.
    static std::vector<REC_PNOT2v> movements(bool quantityFile, int year = kYear)
    {
        std::vector<REC_PNOT2v> all;
        if (!OpenStockLedger(year, true, quantityFile))
            return all;
        REC_PNOT2v m;
        // Position 1 reads the first movement and -1 the one after the last read; the loop ends at
        // the first read that fails.
        for (bool more = ReadStockMovement(m, 1); more; more = ReadStockMovement(m, -1))
            all.push_back(m);
        ChiudiPnot(year);
        return all;
    }

    // The stored text of a field, read back from the record file.
    static QString stored(const ELEM* element, int field)
    {
        // The record is opened and read anew from the file, so a value changed just in the element
        // in memory would not pass. EXPECT is used because ASSERT cannot stand in a function that
        // returns a value.
        RecArchivio* a = ArticlesArchive.get();
        EXPECT_TRUE(ApriArchivio(a, true, true));
        REC_254 record;
        ReadArchiveRecord(a, element->NUM_REC, record);
        EXPECT_TRUE(CHIUDI_ARC_REC(a));
        return GetArchiveFieldValue(a, record.s, field).trimmed();
    }

    // Expected texts go through the program's own formatter, with the code of the field compared,
    // so a test states a number and does not depend on separators or decimals.
    static QString number(int code, double x) { return FormatNumber(code, true, x).trimmed(); }

    // Options of a run over the whole of kYear into "Quantità Inventario" and "Costo Medio
    // Inventario". The tests change single options from here: quantityItem and costItem choose
    // other targets, carry and interactive turn it into a carry as a user would start it.
    static InventoryRunOptions computeOptions()
    {
        InventoryRunOptions o;
        o.interactive = false;
        o.year = kYear;
        o.limitDate = QDate(kYear, 12, 31);
        o.quantityItemText = QStringLiteral("Quantità Inventario");
        o.costItemText = QStringLiteral("Costo Medio Inventario");
        return o;
    }

    // The report of bad rows as the text window shows it.
    QStringList captureReport()
    {
        QStringList lines;
        test::ScriptModalFormIfShown<TFormAgg>([&lines](TFormAgg& window) {
            // The file has to be read while the window is open: by the end of the run it is gone,
            // as the test of the report checks.
            QFile file(BuildFilePath(TempFolder, QString::fromUtf16(kInventoryErrorFile)));
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
            // The window title is added after the file's lines, so it is the last element and
            // counts as one more in the size.
            lines << window.windowTitle();
            return QDialog::Rejected;
        });
        return lines;
    }

    // A: loads and sales with the three kinds of bad row; B: sales only; C: not selected; D: no
    // movements; ZZZ: no article.
    void ledgerFixture()
    {
        // Types 1 and 2 add to the stock, 3, 4 and 5 take from it. The order of the rows matters:
        // the report names the faults as they come in the ledger, so date, quantity, price and
        // unknown code are expected in this sequence.
        for (const Movement& m : std::vector<Movement>{
                 {"A", 2, 10, 2, 0, 10, 1},
                 {"A", 1, 10, 4, 0, 15, 3},
                 {"A", 4, 5, 0, 10, 15, 6},         // on the limit day
                 {"A", 5, 1, 0, 0, 20, 6, 2025},    // wrong year, no price: the date is reported
                 {"A", 2, 0, 3, 0, 1, 2},           // no quantity
                 {"A", 3, 2, 0, 0, 2, 5},           // no price
                 {"A", 4, 4, 0, 10, 16, 6},         // after the limit day
                 {"B", 4, 3, 0, 8, 1, 2},
                 {"C", 2, 7, 1, 0, 1, 2},
                 {"ZZZ", 2, 1, 1, 0, 1, 2},
             })
            post(m);
        // The preset values show what a run did: C's 99 must survive because C is not selected,
        // D's 5 and 3 are emptied by a run that finds no movements and stay when a run is stopped,
        // and B's cost of 9 tells a cleared cost field from one left alone.
        articleA = add({{fCode, "A"}, {fDescription, "Abete"}, {fVat, "22"}});
        articleB = add({{fCode, "B"}, {fDescription, "Bullone"}, {fInventoryCost, "9"}});
        articleC = add({{fCode, "C"}, {fDescription, "Chiodo"}, {fInventory, "99"}}, false);
        articleD = add({{fCode, "D"}, {fDescription, "Dado"}, {fInventory, "5"}, {fInventoryCost, "3"}});
    }

    // Null until ledgerFixture() has run; a test that adds its own articles keeps the pointers
    // from add() instead.
    ELEM* articleA = nullptr;
    ELEM* articleB = nullptr;
    ELEM* articleC = nullptr;
    ELEM* articleD = nullptr;
};

TEST_F(InventoryComputationTest, WholeYearGivesQuantitiesAverageCostsStatisticsAndTheReportOfBadRows)
{
    ledgerFixture();
    InventoryRunOptions o = computeOptions();
    o.errorList = true;
    o.updateOtherFields = true;
    const QStringList report = captureReport();
    ASSERT_TRUE(ComputeInventoryFromLedger(o, false));

    // A: 10 + 10 - 5 - 1 + 0 - 2 - 4; the average cost of the loads 60 / 20.
    EXPECT_EQ(stored(articleA, fInventory), number(14, 8));
    EXPECT_EQ(stored(articleA, fInventoryCost), number(12, 3));
    EXPECT_EQ(stored(articleA, fLoadQty), number(14, 20));
    EXPECT_EQ(stored(articleA, fLoadValue), number(12, 60));
    // Bad rows are reported but still counted: 5 + 1 + 2 + 4 = 12 pieces sold, including the row
    // dated 2025 and the one without a price. The value has the priced rows alone, 5 x 10 + 4 x 10
    // = 90, hence a mean price of 90 / 12 = 7.5.
    EXPECT_EQ(stored(articleA, fSoldQty), number(14, 12));
    EXPECT_EQ(stored(articleA, fSoldValue), number(12, 90));
    EXPECT_EQ(stored(articleA, fSalePrice), number(12, 7.5));
    EXPECT_EQ(stored(articleA, fAverageCost), number(12, 3));
    // Load dates only, the empty load of 1 February included; today's 171 days since 10 January.
    EXPECT_EQ(stored(articleA, fFirstDate), QStringLiteral("10/01/2026"));
    EXPECT_EQ(stored(articleA, fLastDate), QStringLiteral("15/03/2026"));
    EXPECT_EQ(stored(articleA, fDailySold), FormatDailySoldQuantity(12.0 / 171, 0).trimmed());

    // Outgoing only: negative, and no cost outside the average-price mode; no load, no daily sale.
    EXPECT_EQ(stored(articleB, fInventory), number(14, -3));
    // The 9 that B had in this field is wiped, not kept, when the run has no load to take a cost
    // from.
    EXPECT_EQ(stored(articleB, fInventoryCost), QString());
    EXPECT_EQ(stored(articleB, fSalePrice), number(12, 8));
    EXPECT_EQ(stored(articleB, fDailySold), QString());
    EXPECT_EQ(stored(articleB, fFirstDate), QString());
    // The ledger holds a load of 7 for C, so an unwanted update would show here as 7.
    EXPECT_EQ(stored(articleC, fInventory), QStringLiteral("99"));
    // A zero result empties the field.
    EXPECT_EQ(stored(articleD, fInventory), QString());
    EXPECT_EQ(stored(articleD, fInventoryCost), QString());

    // Ten pieces from splitting the file plus the window title. It is an ASSERT because the lines
    // below index into the list.
    ASSERT_EQ(report.size(), 11) << report.join(u'\n').toStdString();
    EXPECT_EQ(report[0], QString(137, u'_'));
    EXPECT_TRUE(report[1].endsWith(QStringLiteral("REGISTRAZIONI DI PRIMA NOTA ERRATE")));
    EXPECT_EQ(report[3], InventoryErrorReportHead()[3]);
    // The column heading has to stand at this position for the rows under it to line up.
    EXPECT_EQ(report[3].indexOf(QStringLiteral("Codice")), 16);
    EXPECT_TRUE(report[3].endsWith(QStringLiteral("  ***ERRORE***")));
    const char* faults[] = {"nella data", "nella quantità", "nel prezzo", "nel codice"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(report[5 + i].endsWith(QString::fromUtf8(faults[i]))) << report[5 + i].toStdString();
    EXPECT_TRUE(report[8].contains(QStringLiteral("ZZZ")));
    EXPECT_EQ(report.last(), QStringLiteral("Errori in Prima Nota Magazzino"));
    EXPECT_FALSE(QFile::exists(BuildFilePath(TempFolder, QString::fromUtf16(kInventoryErrorFile))));
}

TEST_F(InventoryComputationTest, ALimitDateCountsItsOwnDayAndTheAveragePriceModeAveragesTheSales)
{
    ledgerFixture();
    InventoryRunOptions o = computeOptions();
    // With wholeYear off the limit date decides which rows count; the fixture has a sale on 15
    // June and another on the 16th to show on which side the limit day falls.
    o.wholeYear = false;
    o.limitDate = QDate(kYear, 6, 15);
    // Cost item 2 makes the mean sale price the target in place of the inventory cost.
    o.costItem = 2;
    ASSERT_TRUE(ComputeInventoryFromLedger(o, false));
    // 10 + 10 - 5 - 1 - 2 = 12: the sale of 5 on 15 June is in, the 4 of 16 June are out. The row
    // of June 2025 lies before the limit and still counts.
    EXPECT_EQ(stored(articleA, fInventory), number(14, 12));
    // The priced sale gives 5 x 10 = 50, divided by the 5 + 1 + 2 pieces sold up to the limit day,
    // so 6.25.
    EXPECT_EQ(stored(articleA, fSalePrice), number(12, 50.0 / 8));
    EXPECT_EQ(stored(articleB, fInventory), number(14, -3));
    EXPECT_EQ(stored(articleB, fSalePrice), number(12, 8));
    EXPECT_EQ(stored(articleB, fInventoryCost), QStringLiteral("9"));  // not the target: left alone
}

TEST_F(InventoryComputationTest, DailySoldQuantityFormat)
{
    struct Case {
        double quantity;
        int fieldCode;
        int code;
    };
    // Field code 0 leaves the choice to the function: 1500.4 and the nearly whole 12.004 take code
    // 1, while 12.5 takes code 10, which keeps its half. A field code other than 0 is used as it
    // is, even for 1500.4.
    for (const Case& c : {Case{1500.4, 0, 1}, Case{12.004, 0, 1}, Case{12.5, 0, 10}, Case{12.5, 12, 12},
                          Case{1500.4, 5, 5}})
        EXPECT_EQ(FormatDailySoldQuantity(c.quantity, c.fieldCode), FormatNumber(c.code, true, c.quantity))
            << c.quantity << " " << c.fieldCode;
    EXPECT_EQ(FormatDailySoldQuantity(12.004, 0).trimmed(), QStringLiteral("12"));
    EXPECT_NE(FormatDailySoldQuantity(12.5, 0), FormatDailySoldQuantity(12, 0));
}

TEST_F(InventoryComputationTest, MissingTargetFieldsStopBeforeAnythingIsTouched)
{
    ledgerFixture();
    // Role 41 is the cost target. D's quantity of 5 would be emptied by a run that got as far as
    // writing, so finding it again proves the check comes first.
    ArticlesArchive->DAT.CorrCampiDef3[41] = 0;
    EXPECT_FALSE(ComputeInventoryFromLedger(computeOptions(), false));
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("Campo anagrafica articoli non definito")));
    EXPECT_EQ(stored(articleD, fInventory), QStringLiteral("5"));

    ArticlesArchive->DAT.CorrCampiDef3[40] = 0;
    InventoryRunOptions o = computeOptions();
    o.carry = true;
    // The fixture has already posted ten movements, so the carry is judged by an unchanged count
    // and not by an empty ledger.
    const int before = int(movements(false).size());
    EXPECT_FALSE(CarryStockBalances(o, false));
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Campo anagrafica articoli \"Quantità\" non definito")));
    EXPECT_EQ(int(movements(false).size()), before);
}

TEST_F(InventoryComputationTest, ALedgerTakenAfterItWasCountedWritesNothing)
{
    ledgerFixture();
    // Locks matter between stations, so the test becomes station 2 of 3 and creates the multi-user
    // file before the run; the progress hook then overwrites that file in the middle of it.
    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 2;
    ASSERT_TRUE(CreaRecMultiUt());
    InventoryRunOptions o = computeOptions();
    o.interactive = true;
    // Between the count and the pass every lock of the archive folder becomes refused.
    o.startProgress = [this](int) { writeFile("Dati/Archivi/InfoMu.dat", QByteArray(10, '\0')); };
    EXPECT_FALSE(ComputeInventoryFromLedger(o, false));
    EXPECT_TRUE(dialogs().texts().join(u'|').contains(QStringLiteral("Non si riesce ad accedere all’archivio di prima nota")))
        << dialogs().texts().join(u'|').toStdString();
    // Looks at the element in memory, since stored() would have to open the archive in a folder
    // whose locks are now refused.
    EXPECT_EQ(GetElementFieldValueTrim(ArticlesArchive.get(), articleD, fInventory), QStringLiteral("5"));
}

// A movement a cut left damaged is never summed as an empty one: the run names it and writes nothing.
TEST_F(InventoryComputationTest, ADamagedMovementIsNamedAndWritesNothing)
{
    ledgerFixture();
    // The undamaged bytes are kept so that each case starts from the same whole ledger and not
    // from the damage of the case before.
    const QByteArray whole = test::LedgerFileBytes(kYear, false);
    for (const test::LedgerDamageCase& c : test::kLedgerDamageCases) {
        SCOPED_TRACE(c.name);
        const int place = test::DamageLedgerFile(kYear, false, whole, c);
        // Without clearing, a message left by the previous case could satisfy the search below.
        dialogs().Clear();
        EXPECT_FALSE(ComputeInventoryFromLedger(computeOptions(), false));
        const QString told = dialogs().texts().join(u'|');
        EXPECT_TRUE(told.contains(test::LedgerDamageText(kYear, false, place, c))) << told.toStdString();
        EXPECT_EQ(stored(articleD, fInventory), QStringLiteral("5"));
        EXPECT_EQ(stored(articleA, fInventory), QString());
    }
}

TEST_F(InventoryComputationTest, AnEmptyLedgerAsksAndNoStops)
{
    // No movement is posted, so the run stops at its question. "No" keeps the 5; "Sì" goes on with
    // no movements, and the zero result empties the field.
    ELEM* article = add({{fCode, "A"}, {fInventory, "5"}});
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ComputeInventoryFromLedger(computeOptions(), false));
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Prima nota non trovata. Continuo"));
    EXPECT_EQ(stored(article, fInventory), QStringLiteral("5"));
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(ComputeInventoryFromLedger(computeOptions(), false));
    EXPECT_EQ(stored(article, fInventory), QString());
}

TEST_F(InventoryComputationTest, CarryWritesOpeningMovementsOfNonZeroQuantities)
{
    // The code has blanks around it on purpose: the movement must carry "E". E's quantity is
    // negative, F's is zero and G's cost is written with a decimal comma, so the three articles
    // cover the cases of the carry.
    add({{fCode, " E "}, {fDescription, "Elica"}, {fUnit, "pz"}, {fInventory, "-3"}, {fInventoryCost, "2"},
         {fCatMerc, "4"}, {fCatA, "5"}, {fCatB, "6"}, {fCatC, "7"}});
    add({{fCode, "F"}, {fDescription, "Freno"}, {fInventory, "0"}});
    add({{fCode, "G"}, {fDescription, "Gancio"}, {fInventory, "4"}, {fInventoryCost, "1,5"}});
    // Without negative quantities into one year, with them into the next.
    for (bool negatives : {false, true}) {
        SCOPED_TRACE(negatives);
        // The second pass uses another year, so its ledger starts empty and the year is not yet
        // marked as carried.
        const int year = negatives ? kYear + 1 : kYear;
        InventoryRunOptions o = computeOptions();
        o.carry = true;
        o.interactive = true;
        o.year = year;
        o.carryNegatives = negatives;
        // One call writes one file: false the ledger, true the quantity file. Both are needed
        // before the two can be compared.
        ASSERT_TRUE(CarryStockBalances(o, false));
        ASSERT_TRUE(CarryStockBalances(o, true));
        const std::vector<REC_PNOT2v> ledger = movements(false, year);
        const std::vector<REC_PNOT2v> quantities = movements(true, year);
        // F is left out in both passes because its quantity is 0; E comes in just when negatives
        // are allowed, which gives one movement for 2026 and two for 2027.
        ASSERT_EQ(ledger.size(), negatives ? 2u : 1u);
        ASSERT_EQ(quantities.size(), ledger.size());
        const REC_PNOT2v& g = ledger.back();
        EXPECT_EQ(g.CodArt3, QStringLiteral("G"));
        EXPECT_EQ(g.QTA, 4);
        EXPECT_EQ(g.PnCosto, 1.5);
        // In the quantity file the cost field holds G's quantity, 4, and not its cost of 1.5, and
        // the amount stays 0.
        EXPECT_EQ(quantities.back().PnCosto, 4);
        EXPECT_EQ(quantities.back().PnImporto, 0);
        if (negatives) {
            const REC_PNOT2v& e = ledger.front();
            // An opening movement is an ordinary load (type 2) dated 1 January of the target year,
            // even for a negative quantity: -3 stays -3 and does not become an outgoing movement
            // of 3.
            EXPECT_EQ(e.NumPN, 1);
            EXPECT_EQ(e.TpMovPN, 2);
            EXPECT_EQ(e.PNG, 1);
            EXPECT_EQ(e.PNM, 1);
            EXPECT_EQ(e.PNA, year);
            EXPECT_EQ(e.QTA, -3);
            EXPECT_EQ(e.PnCosto, 2);
            EXPECT_EQ(e.CodArt3, QStringLiteral("E"));
            EXPECT_EQ(e.Descr3, QStringLiteral("Elica"));
            EXPECT_EQ(e.UM, QStringLiteral("pz"));
            EXPECT_EQ(e.nBolFat, QStringLiteral("DA_INV"));
            EXPECT_EQ(e.ForCli, QStringLiteral("da Inventario"));
            // The goods category and categories A, B and C of the article go into the four product
            // codes in that order.
            EXPECT_EQ((std::array{e.PnCodProd0, e.PnCodProd1, e.PnCodProd2, e.PnCodProd3}), (std::array{4, 5, 6, 7}));
        }
    }
    // The years are marked for every station.
    CarriedBalanceYears.clear();
    // The list in memory was cleared just before, so the two years can come from the shared file
    // alone.
    LoadSharedPersonalisationFile();
    EXPECT_EQ(CarriedBalanceYears, QStringLiteral("2026|2027|"));
    QFile log(path("Dati/Archivi/SaldiMag.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The text stops before the accented letter, so the check does not depend on how the log
    // encodes it.
    EXPECT_TRUE(log.readAll().contains("Riporto i Saldi: anno 2026 utilizzando \"Quantit"));
}

TEST_F(InventoryComputationTest, ASecondCarryOfTheYearAsksAndNoWritesNothing)
{
    add({{fCode, "G"}, {fInventory, "4"}});
    // Each year is followed by a bar, the last one too. 2026 is the year the options ask for, so
    // the carry must find it in the list.
    CarriedBalanceYears = QStringLiteral("2025|2026|");
    SaveSharedPersonalisationFile();
    CarriedBalanceYears.clear();  // read again from the shared file
    InventoryRunOptions o = computeOptions();
    o.carry = true;
    o.interactive = true;
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(CarryStockBalances(o, false));
    EXPECT_EQ(dialogs().last().request.text,
              QStringLiteral("Attenzione Saldi già riportati. Confermi Riporto Saldi Magazzino"));
    EXPECT_TRUE(movements(false).empty());
    EXPECT_TRUE(movements(true).empty());
}

TEST_F(InventoryComputationTest, APerWarehouseCarryWritesOneMovementPerWarehouse)
{
    ArticlesArchive->DAT.NumMagazzini = 3;
    add({{fCode, "W"}, {fCurrent1, "1"}, {fCurrent2, "2"}, {fCurrent3, "3"}, {fCatC, "9"}});
    InventoryRunOptions o = computeOptions();
    o.carry = true;
    o.interactive = true;
    // Item 3 stands for the current quantities of the separate warehouses, the entry the carry
    // dialog shows as "Q. Attuale dei diversi Magazzini".
    o.quantityItem = 3;
    ASSERT_TRUE(CarryStockBalances(o, false));
    const std::vector<REC_PNOT2v> ledger = movements(false);
    ASSERT_EQ(ledger.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        // The last product code takes the warehouse number and replaces the article's own category
        // C, here 9. The quantities were chosen as 1, 2 and 3, so both values equal n + 1 and a
        // swapped warehouse would show.
        EXPECT_EQ(ledger[size_t(n)].PnCodProd3, n + 1);
        EXPECT_EQ(ledger[size_t(n)].QTA, n + 1);
    }
}

TEST_F(InventoryComputationTest, NonNumericTextsInACarryCountAsZeroAndAreReported)
{
    add({{fCode, "G"}, {fInventory, "4"}, {fInventoryCost, "tanto"}});
    InventoryRunOptions o = computeOptions();
    o.carry = true;
    o.interactive = true;
    ASSERT_TRUE(CarryStockBalances(o, false));
    // An unreadable cost does not hold back the movement: G's quantity is carried with cost 0, and
    // the user and the log are both told.
    ASSERT_EQ(movements(false).size(), 1u);
    EXPECT_EQ(movements(false).front().PnCosto, 0);
    EXPECT_TRUE(dialogs().texts().join(u'|').contains(QStringLiteral("Dati numerici errati")));
    QFile log(path("Dati/Archivi/SaldiMag.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(">>>Errore nei dati numerici<<<"));
}

TEST_F(InventoryComputationTest, RealignmentLeavesZeroBalancesAndAnEmptyCurrentQuantity)
{
    ledgerFixture();
    // These rows leave the quantity file out of balance, 7 - 2 = 5 for A and 3 for B, so the
    // realignment has something to bring to zero there too.
    post({"A", 9, 7, 7, 0, 3, 3}, true);
    post({"A", 10, -2, 5, 7, 4, 4}, true);
    post({"B", 11, 3, 3, 0, 5, 5}, true);
    test::ScriptModalForm<TFormRialMag>([](TFormRialMag& form) {
        form.show();
        // The click is aimed near the left edge, where the box itself is drawn, because the middle
        // of a wide check box may fall outside its active area.
        test::RealClick(form.CheckBox1, QPoint(6, form.CheckBox1->height() / 2));
        EXPECT_TRUE(form.DateTimePicker1->isEnabled());
        form.DateTimePicker1->setDate(QDate(kYear, 6, 20));
        test::RealClick(form.BitBtn1);
        return form.result();
    });
    // Queued before the command starts, as the command asks for confirmation while it runs.
    dialogs().QueueAnswer(kAnswerYes);
    RealignWarehouseCommand();
    EXPECT_EQ(dialogs().last().request.text,
              QStringLiteral("Il Magazzino è stato riallineato. Con l'opzione \"Carico Merce da Inventario\" del menu "
                             "\"Magazzino\", inserire l'inventario reale del magazzino."));

    QHash<QString, double> ledger, quantities;
    // The ledger stores outgoing quantities as positive numbers, so the sign has to come from the
    // movement type; the quantity file's rows are already signed and are simply added up.
    for (const REC_PNOT2v& m : movements(false))
        ledger[m.CodArt3] += IsOutgoingMovementType(m.TpMovPN) ? -m.QTA : m.QTA;
    for (const REC_PNOT2v& m : movements(true))
        quantities[m.CodArt3] += m.QTA;
    // C is included although it is not selected: the realignment covers it as well. ZZZ is left
    // out because it has no article.
    for (const char* code : {"A", "B", "C"}) {
        EXPECT_EQ(ledger.value(QString::fromLatin1(code)), 0) << code;
        EXPECT_EQ(quantities.value(QString::fromLatin1(code)), 0) << code;
    }
    for (const ELEM* article : {articleA, articleB, articleC, articleD})
        EXPECT_EQ(stored(article, fCurrent), QString());
    // The zeroing movements carry the realignment date and texts.
    const REC_PNOT2v last = movements(false).back();
    EXPECT_EQ(last.nBolFat, QStringLiteral("DA_RLL"));
    EXPECT_EQ(last.ForCli, QStringLiteral("da Riallinea Magazzino"));
    // 20 June is the day picked in the form; today's date in these tests is 30 June, so the two
    // cannot be confused.
    EXPECT_EQ((std::array{int(last.PNG), int(last.PNM)}), (std::array{20, 6}));
}

TEST_F(InventoryComputationTest, TheDialogComputesWithARealClickAndLogsTheRun)
{
    ledgerFixture();
    // With the article search off, the dialog works on the whole archive: its label counts four
    // articles, and C, unselected for the direct calls, is computed too.
    ArticleSearchInWarehouseMenu = false;
    test::ScriptModalForm<TFormPnMInv>([](TFormPnMInv& form) {
        form.show();
        EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("Calcola"));
        EXPECT_EQ(form.Label1->text(), QStringLiteral("Calcola la quantità e il costo medio dei 4 articoli ricercati"));
        test::RealClick(form.BitBtn1);
        return form.result();
    });
    ShowInventoryComputation(0, false, false, false);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Aggiornamento terminato"));
    EXPECT_EQ(stored(articleC, fInventory), number(14, 7));  // no search: every article
    QFile log(path("Dati/Archivi/CalcQInv.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll())
                    .contains(QStringLiteral("Calcolo: anno 2026 utilizzando \"Quantit")));
}

TEST_F(InventoryComputationTest, TheCarryDialogAppendsDaInvMovementsToBothFiles)
{
    add({{fCode, "G"}, {fInventory, "4"}, {fInventoryCost, "2"}});
    ArticleSearchInWarehouseMenu = false;
    test::ScriptModalForm<TFormPnMInv>([](TFormPnMInv& form) {
        form.show();
        // The first argument of ShowInventoryComputation, 1 here and 0 in the test above, turns
        // the same form into the carry: another button text and other check boxes.
        EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("Riporta"));
        EXPECT_FALSE(form.CheckBox2->isVisible());
        EXPECT_TRUE(form.CheckBox6->isVisible());
        test::RealClick(form.BitBtn1);
        return form.result();
    });
    ShowInventoryComputation(1, false, false, false);
    // A single click fills both files, while a direct call of CarryStockBalances writes one of
    // them.
    ASSERT_EQ(movements(false).size(), 1u);
    ASSERT_EQ(movements(true).size(), 1u);
    EXPECT_EQ(movements(false).front().nBolFat, QStringLiteral("DA_INV"));
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Aggiornamento terminato"));
}

TEST_F(InventoryComputationTest, CurrentQuantityTargetAsksFirstAndRecordsTheChange)
{
    post({"A", 2, 6, 1, 0, 2, 2});
    ELEM* a = add({{fCode, "A"}, {fCurrent, "4"}});
    TFormPnMInv form;
    form.Prepare(false, true);
    // The form is driven without being shown, so the handlers are called by hand after the
    // controls are set; item 1 makes the current quantity the target.
    form.CheckBox_mod->setChecked(true);
    form.CheckBox_modClick();
    form.RadioGroup1->setItemIndex(1);
    form.UpdateOptionControls();
    dialogs().QueueAnswer(kAnswerNo);
    form.BitBtn1Click();
    EXPECT_TRUE(dialogs().last().request.text.startsWith(QStringLiteral("Attenzione. Confermi ricalcolo della Quantità Attuale?\n")));
    EXPECT_EQ(stored(a, fCurrent), QStringLiteral("4"));
    dialogs().QueueAnswer(kAnswerYes);
    // The refusal leaves the form usable: the same click, now answered "Sì", does the whole run.
    form.BitBtn1Click();
    EXPECT_EQ(stored(a, fCurrent), number(14, 6));
    const std::vector<REC_PNOT2v> changes = movements(true);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].TpMovPN, 11);
    // The movement records the difference and not the new balance: the ledger gives 6, the article
    // had 4, so 2 is written with type 11.
    EXPECT_EQ(changes[0].QTA, 2);
    EXPECT_EQ(changes[0].ForCli, QString::fromUtf16(kCauseRecomputed));
}

// Recomputing the current quantity records each article's change in the quantity file: a kill at any
// point leaves at most the article in hand behind its recorded change, never the ones before it
// waiting for a block of records to be written.
TEST_F(InventoryComputationTest, ARecomputedQuantityReachesItsArticleBeforeTheNextChangeIsRecorded)
{
    for (const char* code : {"A", "B", "C"})
        post({code, 2, 6, 1, 0, 2, 2});
    // All three differ from the ledger's 6, by 2, 3 and 4, so each article must produce a change
    // to be recorded.
    add({{fCode, "A"}, {fCurrent, "4"}});
    add({{fCode, "B"}, {fCurrent, "3"}});
    add({{fCode, "C"}, {fCurrent, "2"}});
    InventoryRunOptions o = computeOptions();
    o.interactive = true;
    o.quantityItem = 1;
    QString quantityLedger;
    BuildStockLedgerFileName(kYear, true, quantityLedger);
    const QString ledgerName = QFileInfo(quantityLedger).fileName();
    // Logging begins after the test's own movements and articles are written and stops before the
    // results are read back, so the log holds the run alone.
    test::FileOperationLog log;
    ASSERT_TRUE(ComputeInventoryFromLedger(o, false));
    log.Stop();
    // Walked in order: the changes recorded so far against the articles' records written so far.
    int changesRecorded = 0;
    int recordsWritten = 0;
    int mostBehind = 0;
    for (const FileOperation& op : log.operations()) {
        if (op.kind != FileOperation::Write)
            continue;
        // A change is a write of exactly one movement record; a write at offset 0 is the start of
        // the file and not an appended movement.
        if (op.path.endsWith(ledgerName) && op.bytes.size() == kStockMovementRecordSize && op.offset != 0)
            ++changesRecorded;
        else if (op.path.endsWith("ARTICOLI.A1R"))
            recordsWritten += int(op.bytes.size() / RecordSizeOfClass(ArticlesArchive->TP_ARC));
        // Taken after each write, so the worst moment is kept. Change, article, change, article
        // gives at most 1; three changes recorded before a block of three articles would give 3.
        mostBehind = std::max(mostBehind, changesRecorded - recordsWritten);
    }
    EXPECT_EQ(changesRecorded, 3);
    EXPECT_EQ(recordsWritten, 3);
    EXPECT_LE(mostBehind, 1);
    EXPECT_EQ(movements(true).size(), 3u);
}

TEST_F(InventoryComputationTest, OptionControlsFollowModeAndItem)
{
    ArticlesArchive->DAT.NumMagazzini = 2;
    // The flags give the expected visibility, in order, of CheckBox4, CheckBox5, ComboBox_mmAtt,
    // ComboBox_mmInv and CheckBox3 for one mode and one chosen item.
    struct Case {
        bool carry;
        int item;
        bool initial, rename, current, inventory, succession;
    };
    for (const Case& c : {Case{false, 0, true, true, false, false, false}, Case{false, 1, true, false, false, false, false},
                          Case{false, 2, false, true, false, false, false}, Case{false, 3, false, false, true, false, true},
                          Case{false, 4, false, false, false, true, true}, Case{true, 3, false, false, false, false, false}}) {
        // Adding 10 for the carry keeps item 3 of the two modes apart in a failure message: 3 for
        // the computation, 13 for the carry.
        SCOPED_TRACE(c.item + (c.carry ? 10 : 0));
        TFormPnMInv form;
        form.Prepare(c.carry, true);
        form.RadioGroup1->setItemIndex(c.item);
        form.UpdateOptionControls();
        // The form is not shown in this test, so isVisible() would be false for each control;
        // isVisibleTo() tells whether the control would appear if the form were shown.
        EXPECT_EQ(form.CheckBox4->isVisibleTo(&form), c.initial);
        EXPECT_EQ(form.CheckBox5->isVisibleTo(&form), c.rename);
        EXPECT_EQ(form.ComboBox_mmAtt->isVisibleTo(&form), c.current);
        EXPECT_EQ(form.ComboBox_mmInv->isVisibleTo(&form), c.inventory);
        EXPECT_EQ(form.CheckBox3->isVisibleTo(&form), c.succession);
        EXPECT_EQ(form.CheckBox1->isVisibleTo(&form), !c.carry);
        EXPECT_EQ(form.RadioGroup1->count(), 5);
        if (c.carry) {
            EXPECT_EQ(form.RadioGroup1->items()[3], QStringLiteral("Q. Attuale dei diversi Magazzini"));
        }
    }
}

}  // namespace
}  // namespace inventory_computation_test
}  // namespace zel
