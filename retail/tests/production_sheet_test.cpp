// Production sheets: the sheet file read and written, its name in the archive folder, the list of a
// year's sheets with filters and deletion, the sheet window's states ("Sospendi", read-only until
// "Sblocca", "Crea"), its costs, the lot article, the postings of the lot and its components (kept
// through a kill), the print and the entry from the main menu.

#include "retail/production/production_sheet.h"
#include "retail/production/production_sheet_form.h"
#include "retail/production/production_sheet_list_form.h"
#include "retail/production/production_sheet_posting.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/element_list.h"
#include "archive/element_photos.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/windows1252.h"
#include "documents/article_lookup.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "retail/retail_services.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "archive/table_window.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/modal_script.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/tests/warehouse_test_helpers.h"
#include "warehouse/warehouse_services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <iostream>
#include <map>
#include <stdexcept>

namespace zel {
namespace production_sheet_test {
namespace {

// The last two fields: dates the lot's article is given.
enum Field : int {
    // The order repeats the field list given to MakeTestArchive in SetUp, so a value is the
    // field's one-based place there: fLot is 7 and "Lotto" is the seventh entry. A field added to
    // one list and not at the same place in the other shifts those that follow.
    fCode = 1, fDescription, fUnit, fStock, fLastCost, fSuppliers, fLot, fCategory, fExtra1, fVat, fExpiry, fLastLoad
};

// One call of the replaced stock posting, flattened to text while the call runs. Tests compare it
// after CreaClick has returned, so it keeps no pointer into the request's chain of rows.
struct Posted {
    // 6 is the load of the finished lot and 7 the unload of its components.
    int type = 0;
    QString description;
    QString reference;
    QStringList rows;  // code=quantity@price
    QString date;
};

// Thrown out of a posting or a file write to cut a run short at that point. The stack unwinds, so
// destructors still run, which a real kill would not allow; what matters to the tests is the set
// of files left behind.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed") {}
};

// Fixture with a small articles archive, a pinned day and a stock posting that is recorded instead
// of written. Tests that need the real ledger put realPost back themselves; the others read what
// "Crea" asked for from posted.
class ProductionSheetTest : public test::ArchiveFolderTest {
protected:
    // The base class comes first because the steps below use the data folder it prepares. The
    // archive descriptor must have its fields and roles before any article is added or any sheet
    // is opened.
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        // Sheet names, lot numbers and posting dates all derive from the current day. With 5 March
        // 2024 pinned, a new sheet gets lot "050324" and a name containing "05032024", which the
        // expected texts spell out.
        PinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        CurrentDocumentYear = 2024;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 16}, {"Descrizione", 20}, {"U.M.", 4},
                                                 {"Quantita Attuale", 10, 1, 14}, {"Costo Ultimo", 10, 1, 24},
                                                 {"Fornitori", 20}, {"Lotto", 10}, {"Cat. Merc.", 6},
                                                 {"Col. agg. 1", 8}, {"IVA", 5, 1, 14}, {"Scadenza", 10}, {"Data Ult. Carico", 10}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        a->NUMARCH = 3;
        // Each pair ties a role number the program looks up to the field of this test archive that
        // plays it, for example role 63 to fLot. A role missing here has no field of this archive
        // assigned by the test.
        for (auto [role, field] : {std::pair{1, fCode}, {3, fDescription}, {4, fUnit}, {22, fStock}, {28, fLastCost},
                                   {23, fSuppliers}, {63, fLot}, {16, fCategory}, {73, fExtra1}, {5, fVat},
                                   {56, fExpiry}, {24, fLastLoad}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        // Articles live both in memory and on disk: add appends to this file as well as to the
        // element list, and several checks read the file back.
        test::WriteEmptyArticlesFile();
        // Taken before the replacement on the next line; read afterwards it would hold the
        // recording function, and the ledger tests would post nothing.
        realPost = ProductionSheetStockServices().post;
        // Stands in for the warehouse: it records the request and writes no ledger or stock. This
        // is why the lot article made by "Crea" still has an empty stock in the tests that keep
        // this function.
        ProductionSheetStockServices().post = [this](const StockPostingRequest& q) {
            Posted p{q.movementType, q.partyName, q.documentReference, {},
                     QDate(q.year, q.month, q.day).toString("dd/MM/yyyy")};
            // The rows are a linked list chained by Pasucc and ended by null, in the order in
            // which the sheet listed them.
            for (ARTC* r = q.rows; r; r = r->Pasucc)
                p.rows << r->REC.CODART + u'=' + QString::number(r->REC.QTA1) + u'@' + QString::number(r->REC.PRZ);
            posted.push_back(p);
            // Any type other than 6 answers with unloadSucceeds, so the two flags let a test
            // refuse the load and the unload separately.
            return q.movementType == 6 ? loadSucceeds : unloadSucceeds;
        };
    }
    // The archive descriptor and the detail rows are released before the base class tears down the
    // folder they belong to. The modal runner is cleared as well, so a script that captured a
    // test's locals does not outlive them.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        UnpinClock();
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Adds an article to the file and to the element list under the same internal number. Stock is
    // always 3, unit "pz", supplier "Rossi" and VAT 22, so later expectations start from a stock
    // of 3. Tests keep the returned pointer across further calls and compare it with the sheet's
    // product, so they count on the list not moving its elements.
    static ELEM* add(const char* code, const char* description, const char* cost = "", const char* lot = "",
                     const char* category = "", const char* extra = "")
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, {{fCode, code}, {fDescription, description}, {fUnit, "pz"},
                                                       {fStock, "3"}, {fLastCost, cost}, {fSuppliers, "Rossi"},
                                                       {fLot, lot}, {fCategory, category}, {fExtra1, extra},
                                                       {fVat, "22"}});
        ELEM element;
        element.STR_ELEM.set(text);
        // Taken once and used for both the element and its record; with two different numbers the
        // article in memory and the one on disk would no longer match.
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        // The position in the file is what later reads of the stored record go by, as the onDisk
        // check of the crash tests does.
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        return a->Elements.append(element);
    }
    QString archived(const QString& name) const { return path("Dati/Archivi/") + name; }
    // How many articles have that code.
    static int articlesWithCode(const QString& code)
    {
        // Counts in the element list in memory, not in the file. Codes are trimmed because fields
        // have a fixed width; a result of 2 would show a lot article made twice.
        int count = 0;
        for (const ELEM& element : ArticlesArchive->Elements)
            count += GetElementFieldText(ArticlesArchive.get(), &element, fCode).trimmed() == code ? 1 : 0;
        return count;
    }
    QStringList sheetFiles(int year = 2024) const { return ListProductionSheetFiles(year); }
    static QString cell(const QTableWidget* grid, int row, int column) { return GridCellText(grid, row, column); }
    // Fills a row by writing its cells directly, with description and cost given by the caller, so
    // the article need not exist. Numbers are given as the user types them, with a decimal comma.
    static void row(TFormSchPro& f, int r, const char* code, const char* description, const char* quantity,
                    const char* cost)
    {
        SetGridCellText(f.StringGrid1, r, kSheetCodeColumn, QString::fromUtf8(code));
        SetGridCellText(f.StringGrid1, r, kSheetDescriptionColumn, QString::fromUtf8(description));
        SetGridCellText(f.StringGrid1, r, kSheetQuantityColumn, QString::fromUtf8(quantity));
        SetGridCellText(f.StringGrid1, r, kSheetCostColumn, QString::fromUtf8(cost));
    }
    // A sheet file in the archive folder, written by the program's own writer.
    void writeSheet(const QString& name, const ProductionSheetData& sheet) const
    {
        ASSERT_TRUE(WriteProductionSheetFile(archived(name), sheet));
    }
    // The tab and the trailing space in the description are there on purpose: the file must hold
    // "Tavolonoce". The totals are given values, 12.5 / 2 = 6.25, and do not add up from the rows
    // (4 x 1.25 = 5), which shows that writing a sheet stores them and does not compute them
    // again. The second row has no code, so it must survive on its description alone.
    static ProductionSheetData twoRowSheet()
    {
        ProductionSheetData sheet;
        sheet.productKey = "TAVOLO+A";
        sheet.code = "TAVOLO";
        sheet.lot = "050324";
        sheet.description = "Tavolo\tnoce ";
        sheet.productionDate = QDateToDateValue(QDate(2024, 3, 5));
        sheet.totalCost = 12.5;
        sheet.unitCost = 6.25;
        sheet.quantityText = "2";
        sheet.rows.push_back({"VITE", "Vite", "PZ", "4", "1,25", "5", "Rossi", "L1", "1", "", "", ""});
        sheet.rows.push_back({"", "Colla a mano", "", "", "", "", "", "", "", "", "", ""});
        return sheet;
    }

    // "Crea" of a sheet in every state a kill or a power cut may leave, completed as the next opening
    // completes it.
    void checkSheetRunStates(bool makeArticle);

    // The posting function in place before SetUp replaced it; assigning it back makes "Crea" write
    // the real stock ledgers.
    std::function<bool(const StockPostingRequest&)> realPost;
    std::vector<Posted> posted;
    // Answers of the recording function for movement type 6 and for the others. Both start true in
    // each test, as the fixture is built anew.
    bool loadSucceeds = true;
    bool unloadSucceeds = true;
};

// --- The file -------------------------------------------------------------------------------------------------

TEST_F(ProductionSheetTest, TheSheetFileHasTheHeaderTheMarkerAndTwelveCellsPerRow)
{
    // The layout is checked line by line: 10 header lines, 60 blank ones, the marker and the row
    // count, then 23 lines per row (12 cells, 10 blanks, the marker). Two rows make 72 + 46 = 118
    // lines. Any change here would make existing sheet files unreadable or shift their cells.
    const QString file = archived("golden.s24");
    ASSERT_TRUE(WriteProductionSheetFile(file, twoRowSheet()));
    // 45356 is 5 March 2024 as a day number. The two blanks after it are the expiry date and the
    // created mark, both unset, and the last three values are total cost, unit cost and quantity.
    QStringList expected{"TAVOLO+A", "TAVOLO", "050324", "Tavolonoce", FormatNumber(30, true, 45356), "", "", "12,5", "6,25", "2"};
    for (int i = 0; i < 60; ++i)
        expected << QString();
    expected << "ScNfilVx9Ukj" << "2";
    const QStringList tail(10, QString());
    expected << QStringList{"VITE", "Vite", "PZ", "4", "1,25", "5", "Rossi", "L1", "1", "", "", ""} << tail
             << "ScNfilVx9Ukj";
    expected << QStringList{"", "Colla a mano", "", "", "", "", "", "", "", "", "", ""} << tail << "ScNfilVx9Ukj";
    // Each line ends with CR LF, the last one too, so the split yields one more empty string at
    // the end.
    EXPECT_EQ(DecodeWindows1252(readFile("Dati/Archivi/golden.s24")).split("\r\n"), expected + QStringList{QString()});

    ProductionSheetData read;
    bool numericError = false;
    // The second argument asks for the header as well as the rows. The error flag is separate from
    // the result: a file can be read and still hold a number that could not be understood.
    ASSERT_TRUE(ReadProductionSheetFile(file, true, read, numericError));
    EXPECT_FALSE(numericError);
    EXPECT_EQ(read.productKey, "TAVOLO+A");
    EXPECT_EQ(read.description, "Tavolonoce");
    EXPECT_EQ(DateValueToQDate(read.productionDate), QDate(2024, 3, 5));
    EXPECT_EQ(read.expiryDate, 0);
    EXPECT_FALSE(read.created);
    EXPECT_DOUBLE_EQ(read.unitCost, 6.25);
    // The grid is given more rows than the sheet uses: 102 here for a stored count of 2, against
    // 101 when no count can be read.
    EXPECT_EQ(read.gridRows, 102);
    ASSERT_EQ(read.rows.size(), 2u);
    // Compares the whole row, so the ten blank lines between its cells and the marker must not end
    // up among the twelve cells.
    EXPECT_EQ(read.rows[0], twoRowSheet().rows[0]);
    EXPECT_EQ(read.rows[1][1], "Colla a mano");

    // "Incolla" takes only the rows.
    ProductionSheetData rowsOnly;
    // With false the header is skipped: the product key stays empty while both rows arrive, so
    // pasting rows into another sheet cannot change what that sheet is about.
    ASSERT_TRUE(ReadProductionSheetFile(file, false, rowsOnly, numericError));
    EXPECT_TRUE(rowsOnly.productKey.isEmpty());
    EXPECT_EQ(rowsOnly.rows.size(), 2u);
}

// A damaged file is still read, as far as it can be, and only a missing one makes the read return
// false. The stored row count decides the grid's size, so it has to be limited before it is used.
TEST_F(ProductionSheetTest, DamagedFilesKeepTheGridWithinItsBounds)
{
    struct Case {
        const char* name;
        QStringList lines;
        int gridRows;
        size_t rows;
        bool numericError;
    };
    // Bad values sit where numbers belong: "abc" as the production date and "x" as the total cost.
    // The "1" in the seventh place is the created mark, which must still be read as set.
    QStringList header{"K", "C", "L", "D", "abc", "", "1", "x", "", "3"};
    QStringList huge = header;
    // The count claims 20000 rows but three follow. The grid is held at 9999 and the three rows
    // are still found, so the count is not taken as the number of rows to read.
    huge << "ScNfilVx9Ukj" << "20000";
    // These rows leave out the ten blank lines a written file has before the marker. They are read
    // all the same, so the marker ends a row and not a fixed number of lines.
    for (int i = 0; i < 3; ++i)
        huge << QStringList{"A", "B", "", "", "", "", "", "", "", "", "", "", "ScNfilVx9Ukj"};
    const std::vector<Case> cases{
        {"no marker", header, 101, 0, true},
        {"count of 20000", huge, 9999, 3, true},
        {"count not a number", header + QStringList{"ScNfilVx9Ukj", "tre"}, 101, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("Dati/Archivi/bad.s24", EncodeWindows1252(c.lines.join("\r\n") + "\r\n"));
        // Built anew for each case, so a value left by one damaged file cannot pass for the result
        // of the next.
        ProductionSheetData sheet;
        bool numericError = false;
        ASSERT_TRUE(ReadProductionSheetFile(archived("bad.s24"), true, sheet, numericError));
        EXPECT_EQ(sheet.gridRows, c.gridRows);
        EXPECT_EQ(sheet.rows.size(), c.rows);
        EXPECT_EQ(numericError, c.numericError);
        EXPECT_TRUE(sheet.created);
        // An unreadable date becomes 0, the value that also stands for no date.
        EXPECT_EQ(sheet.productionDate, 0);
    }
    ProductionSheetData missing;
    bool numericError = false;
    EXPECT_FALSE(ReadProductionSheetFile(archived("none.s24"), true, missing, numericError));
}

// A name is number, ddMMyyyy, code, lot and description joined by hyphens, then "-.s" and two
// digits of the year. Since the list splits names at the hyphens, a hyphen inside a part becomes a
// space: "TAV-01" gives "TAV 01".
TEST_F(ProductionSheetTest, FileNamesCarryNumberDateCodeLotAndDescription)
{
    struct Case {
        int number;
        const char* code;
        const char* lot;
        const char* description;
        int year;
        const char* name;
    };
    // The second case drops ':' and '/' and trims the ends. The third shows the edges: a number
    // above 9999 takes five digits, empty lot and description leave "---", and the extension
    // follows the sheet's year (2100 gives "s00") and not the date's.
    const std::vector<Case> cases{
        {7, "TAVOLO", "050324", "Tavolo noce", 2024, "0007-05032024-TAVOLO-050324-Tavolo noce-.s24"},
        {12, " TAV-01 ", "L-7", "Sedia: 4/gambe ", 2024, "0012-05032024-TAV 01-L 7-Sedia 4gambe-.s24"},
        {10000, "A", "", "", 2100, "10000-05032024-A---.s00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductionSheetFileName(c.number, QDate(2024, 3, 5), c.code, c.lot, c.description, c.year), c.name);

    // Very long parts: the description gives way first, and the name stays savable.
    const QString longName =
        ProductionSheetFileName(3, QDate(2024, 3, 5), QString(100, 'C'), QString(60, 'L'), QString(300, 'D'), 2024);
    // Number, date, a code of 100 and a lot of 60 take 176 characters with their hyphens, and the
    // ending 5 more. Within 200 at most 19 of the 300 characters of the description can stay.
    EXPECT_LE(longName.size(), 200);
    EXPECT_TRUE(longName.startsWith("0003-05032024-" + QString(100, 'C') + '-' + QString(60, 'L') + "-D"));
    EXPECT_TRUE(longName.endsWith("-.s24"));
    ProductionSheetData sheet = twoRowSheet();
    // The length limit matters only if such a name can really be created, so the file is saved
    // under it and looked for.
    EXPECT_TRUE(SaveProductionSheetFile(ProductionSheetLines(sheet), longName, QString()));
    EXPECT_TRUE(QFile::exists(archived(longName)));
}

// --- The list ------------------------------------------------------------------------------------------------

TEST_F(ProductionSheetTest, FiltersMatchByBeginningContainingOrEquality)
{
    // Of the two switches, "begins" limits the search to the start of the value, "contains"
    // accepts the filter inside what is searched, and with neither the two texts must be equal.
    // With both on, "avo" is not found in "Tavolo" because its first three letters are "Tav".
    struct Case {
        const char* filter;
        const char* value;
        bool begins;
        bool contains;
        bool matches;
    };
    // Case does not count, a hyphen equals a space and outer spaces are ignored, so " l-1 " finds
    // "L 1". An empty filter lets everything through. A slash in the filter finds nothing in a
    // date, while "2024" does.
    const std::vector<Case> cases{
        {"", "anything", false, false, true},    {"avo", "Tavolo", false, true, true},
        {"avo", "Tavolo", true, true, false},    {"tav", "Tavolo", true, true, true},
        {"tav", "Tavolo", false, false, false},  {"tavolo", "Tavolo", false, false, true},
        {"tav-olo", "TAV OLO", false, false, true}, {"2024", "05/03/2024", false, true, true},
        {"05/03", "05/03/2024", false, true, false}, {" l-1 ", "L 1", true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesProductionSheetFilter(c.filter, c.value, c.begins, c.contains), c.matches)
            << c.filter << " / " << c.value;
}

TEST_F(ProductionSheetTest, AnEmptyYearOffersSheetOne)
{
    // A sheet of another year must neither be listed nor raise the proposed number, so the first
    // sheet of 2024 is still 1.
    writeSheet("0004-05032023-A-L-D-.s23", twoRowSheet());
    TFormScSchPro form;
    form.Prepare();
    EXPECT_EQ(form.LabelConta->text(), "0  Schede di Produzione relative all’anno : 2024");
    // The heading and one blank row: an empty list still keeps a row below the heading.
    EXPECT_EQ(form.StringGrid1->rowCount(), 2);
    EXPECT_FALSE(form.ButtonVisualizza->isEnabled());
    EXPECT_TRUE(form.ButtonCancella->isHidden());
    EXPECT_TRUE(form.ButtonStorico->isHidden());
    form.NuovaSchedaClick();
    // Result 1 asks the caller for a new sheet with the given number; opening a listed one gives
    // 2.
    EXPECT_EQ(ChosenProductionSheet.result, 1);
    EXPECT_EQ(ChosenProductionSheet.number, 1);
}

TEST_F(ProductionSheetTest, TheListFiltersDeletesAndKeepsTheHighestNumberOfItsYear)
{
    // The highest number is 5 although only three sheets exist, so the next number follows the
    // highest and not the count. The 2023 sheet with number 9 must not influence it.
    writeSheet("0001-01022024-TAVOLO-010224-Tavolo-.s24", twoRowSheet());
    // The extension is in capitals here and the sheet has to be listed like the others.
    writeSheet("0002-15022024-SEDIA-150224-Sedia-.S24", twoRowSheet());
    writeSheet("0005-05032024-TAVOLO-050324-Tavolo grande-.s24", twoRowSheet());
    writeSheet("0009-05032023-OLD-L-Vecchio-.s23", twoRowSheet());
    // The deletion and history buttons are hidden without this, as the test of the empty year
    // shows.
    ReservedCommandsEnabled = true;
    TFormScSchPro form;
    form.Prepare();
    form.show();
    EXPECT_EQ(form.LabelConta->text(), "3  Schede di Produzione relative all’anno : 2024");
    EXPECT_EQ(form.HighestNumber(), 5);
    EXPECT_FALSE(form.ButtonStorico->isHidden());

    // The rows as "number date description", in the folder's order.
    const auto listed = [&form] {
        // Skips rows without a file name, such as the blank row of an empty list, and sorts the
        // texts because the order in which the folder returns its files is not fixed.
        QStringList rows;
        for (int r = 1; r < form.StringGrid1->rowCount(); ++r)
            if (!cell(form.StringGrid1, r, kListFileColumn).isEmpty())
                rows << cell(form.StringGrid1, r, kListNumberColumn) + ' ' + cell(form.StringGrid1, r, kListDateColumn)
                            + ' ' + cell(form.StringGrid1, r, kListDescriptionColumn);
        rows.sort();
        return rows;
    };
    // "inizia" and "contiene": the beginning of the description contains the filter.
    form.CheckBoxInizia->setChecked(true);
    form.EditDescrizione->setText("tav");
    test::RealClick(form.ButtonRicerca);
    EXPECT_EQ(listed(), (QStringList{"0001 01/02/2024 Tavolo", "0005 05/03/2024 Tavolo grande"}));
    form.EditDescrizione->setText("grande");
    form.RicercaClick();
    EXPECT_TRUE(listed().isEmpty());
    form.CheckBoxInizia->setChecked(false);
    // The starting-text switch is off now, so "grande" may stand anywhere in the description.
    form.RicercaClick();
    EXPECT_EQ(listed(), QStringList{"0005 05/03/2024 Tavolo grande"});
    // A date filter keeps digits and letters only: the year matches, "15/02" does not.
    form.EditDescrizione->clear();
    form.EditData->setText("15/02");
    form.RicercaClick();
    EXPECT_TRUE(listed().isEmpty());
    form.EditData->setText("2024");
    form.RicercaClick();
    EXPECT_EQ(listed().size(), 3);

    // Deleting the highest lowers the next number, and the deletion is in the history.
    form.VisualTuttiClick();
    // The row of sheet 5 is searched for because the order of the rows is the folder's.
    int highestRow = 0;
    for (int r = 1; r <= 3; ++r)
        if (cell(form.StringGrid1, r, kListNumberColumn) == "0005")
            highestRow = r;
    ASSERT_GT(highestRow, 0);
    form.StringGrid1->setCurrentCell(highestRow, 0);
    ASSERT_FALSE(form.ButtonCancella->isHidden());
    // The answer is queued before the click, since the confirmation is asked and answered inside
    // CancellaClick.
    dialogs().QueueAnswer(kAnswerYes);
    form.CancellaClick();
    EXPECT_EQ(dialogs().texts().last(), "Confermi la cancellazione della Scheda di Produzione N. 0005");
    EXPECT_FALSE(QFile::exists(archived("0005-05032024-TAVOLO-050324-Tavolo grande-.s24")));
    // With sheet 5 gone the highest is 2, so its number becomes available again.
    EXPECT_EQ(form.HighestNumber(), 2);
    const QString history = QString::fromLatin1(readFile("Dati/Archivi/SchedaProd.log"));
    EXPECT_TRUE(history.contains("Cancellazione Scheda N. 0005 Lotto 050324  nf=0005-05032024-TAVOLO-050324-Tavolo "
                                 "grande-.s24"))
        << history.toStdString();

    // Another year listed in full does not change the next number.
    form.SpinEditAnno->setValue(2023);
    form.VisualTuttiClick();
    EXPECT_EQ(cell(form.StringGrid1, 1, kListNumberColumn), "0009");
    form.NuovaSchedaClick();
    // The proposal comes from 2024, where the highest is 2. Had listing 2023 replaced the stored
    // highest number, 10 would be offered here.
    EXPECT_EQ(ChosenProductionSheet.number, 3);
}

TEST_F(ProductionSheetTest, ANameWhoseDateIsNoDateIsListedWithTheWarning)
{
    // "3Z022024" stands where the date belongs. The sheet is listed with that text as it is and
    // can still be opened by its number and file name; one warning is shown for it.
    writeSheet("0003-3Z022024-TAVOLO-L-Tavolo-.s24", twoRowSheet());
    TFormScSchPro form;
    form.Prepare();
    EXPECT_EQ(cell(form.StringGrid1, 1, kListDateColumn), "3Z022024");
    EXPECT_EQ(dialogs().shown().size(), 1u);
    form.VisualizzaSchedaClick();
    EXPECT_EQ(ChosenProductionSheet.result, 2);
    EXPECT_EQ(ChosenProductionSheet.number, 3);
    EXPECT_EQ(ChosenProductionSheet.fileName, "0003-3Z022024-TAVOLO-L-Tavolo-.s24");
}

// --- The sheet ------------------------------------------------------------------------------------------------

TEST_F(ProductionSheetTest, ASuspendedSheetReopensReadOnlyAndSbloccaStillOffersCrea)
{
    // The product's code has a part after "+". The sheet shows only "TAVOLO", while the full key
    // is what must lead back to this same element when the sheet is opened again.
    ELEM* product = add("TAVOLO+A", "Tavolo noce");
    add("VITE", "Vite", "1,25", "LV", "2");
    TFormSchPro form;
    form.NewSheet(7, 2024, product);
    EXPECT_EQ(form.windowTitle(), "Schede di Produzione N. 0007");
    EXPECT_EQ(form.EditCodice->text(), "TAVOLO");
    EXPECT_EQ(form.EditLotto->text(), "050324");
    EXPECT_EQ(form.EditDescrizione->text(), "Tavolo noce");
    EXPECT_EQ(form.DateScadenza->date(), QDate(2024, 3, 5));
    EXPECT_TRUE(form.ToolShown(form.ToolButtonCrea));
    EXPECT_TRUE(form.ToolShown(form.ToolButtonSospendi));
    EXPECT_FALSE(form.ToolShown(form.ToolButtonSalva));
    EXPECT_FALSE(form.ToolShown(form.ToolButtonSblocca));

    // A code typed and committed fills the row from its article.
    form.show();
    form.StringGrid1->setFocus();
    form.StringGrid1->setCurrentCell(1, kSheetCodeColumn);
    // Typed in lower case, the code is looked up without regard to case and replaced by the
    // article's own. The unit is shown in capitals, the quantity starts at 1 and the cursor skips
    // to the unit column, as code and description are already filled.
    test::RealKeyClicks(form.StringGrid1, "vite");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(cell(form.StringGrid1, 1, kSheetCodeColumn), "VITE");
    EXPECT_EQ(cell(form.StringGrid1, 1, kSheetUnitColumn), "PZ");
    EXPECT_EQ(cell(form.StringGrid1, 1, kSheetQuantityColumn), FormatNumber(QuantityFormatCode, false, 1));
    EXPECT_EQ(cell(form.StringGrid1, 1, kSheetLotColumn), "LV");
    EXPECT_EQ(cell(form.StringGrid1, 1, kSheetFirstCategoryColumn), "2");
    EXPECT_EQ(form.StringGrid1->currentColumn(), kSheetUnitColumn);
    form.EditQuantita->setText("2");
    // Setting the text alone does not run the handler for leaving the field, which is what
    // computes the costs again. One screw at 1.25 divided by 2 pieces is 0.625, shown as 0.63.
    form.QuantitaExit();
    EXPECT_EQ(form.LabelCostoTotale->text(), FormatNumber(DocumentTotalsFormatCode, false, 1.25));
    EXPECT_EQ(form.LabelCostoUnitario->text(), FormatNumber(DocumentTotalsFormatCode, false, 0.63));

    form.SospendiClick();
    const QString name = "0007-05032024-TAVOLO-050324-Tavolo noce-.s24";
    ASSERT_EQ(sheetFiles(), QStringList{name});
    // Suspending only stores the sheet; stock is not touched until "Crea".
    EXPECT_TRUE(posted.empty());

    TFormSchPro reopened;
    ASSERT_TRUE(reopened.OpenSheet(7, 2024, name));
    // A reopened sheet starts locked even though it was never created: fields, grid and "Crea"
    // stay disabled until "Sblocca".
    EXPECT_FALSE(reopened.Editable());
    EXPECT_FALSE(reopened.Created());
    EXPECT_TRUE(reopened.ToolShown(reopened.ToolButtonSblocca));
    EXPECT_FALSE(reopened.ToolButtonCrea->isEnabled());
    EXPECT_FALSE(reopened.EditLotto->isEnabled());
    EXPECT_EQ(reopened.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(cell(reopened.StringGrid1, 1, kSheetCodeColumn), "VITE");
    // The pointer comparison proves that the product was found again from the key stored in the
    // file and not merely by its shown code.
    EXPECT_EQ(reopened.Product(), product);
    reopened.show();
    test::RealClick(reopened.ToolButtonSblocca);
    EXPECT_TRUE(reopened.Editable());
    EXPECT_TRUE(reopened.ToolButtonCrea->isEnabled());
    // Unlocked and not yet created, the sheet goes back to the buttons of a new one: "Sospendi"
    // and not "Salva".
    EXPECT_TRUE(reopened.ToolShown(reopened.ToolButtonSospendi));
    EXPECT_FALSE(reopened.ToolShown(reopened.ToolButtonSalva));
}

TEST_F(ProductionSheetTest, ANewSheetWhoseNumberWasTakenMeanwhileTakesTheNextOne)
{
    // The number was only proposed when the sheet was opened. Saving finds 4 taken and takes 7,
    // one after the highest, and not the gap at 5; the title has to follow the number actually
    // used.
    ELEM* product = add("TAVOLO", "Tavolo");
    TFormSchPro form;
    form.NewSheet(4, 2024, product);
    row(form, 1, "VITE", "Vite", "1", "1");
    // Another station saved its sheet 4, and a sheet 6, after this one was opened.
    writeSheet("0004-04032024-SEDIA-L-Sedia-.s24", twoRowSheet());
    writeSheet("0006-04032024-SEDIA-M-Sedia-.s24", twoRowSheet());
    EXPECT_TRUE(form.SaveSheet());
    EXPECT_TRUE(sheetFiles().contains("0007-05032024-TAVOLO-050324-Tavolo-.s24")) << sheetFiles().join('|').toStdString();
    EXPECT_EQ(sheetFiles().size(), 3);
    EXPECT_EQ(form.windowTitle(), "Schede di Produzione N. 0007");
    // Saved again, it keeps its file.
    EXPECT_TRUE(form.SaveSheet());
    EXPECT_EQ(sheetFiles().size(), 3);
}

TEST_F(ProductionSheetTest, ADoubleClickOnARowWithoutCodeSearchesQuicklyWhereTheArchiveCan)
{
    ELEM* product = add("TAVOLO", "Tavolo");
    ELEM* screw = add("VITE", "Vite", "1,25");
    // The second pass shares articles and archive with the first and differs only in whether the
    // archive offers the quick search.
    for (bool quickArchive : {false, true}) {
        SCOPED_TRACE(quickArchive ? "quick" : "full");
        // A quick search first asks for its marks, which the user leaves; then the user takes the
        // screw in the search window.
        ArticlesArchive->DAT.GestRicercaRapidaOk = quickArchive;
        ArticlesArchive->DAT.ChiediTabRicRapidaOk = true;
        test::SearchWindowSeen search;
        int quickMarksAsked = 0;
        // The marks window is scripted as optional because it appears only in the quick pass.
        // Rejecting it means that no marks are set, and the search window must open all the same.
        test::ScriptModalForms(test::On<TFormRicer>([&](TFormRicer& window) {
                                   test::PlaySearchWindow(window, search, [screw](const ELEM& e) { return &e == screw; });
                                   return window.result();
                               }),
                               test::OnIfShown<TFormTabell>([&](TFormTabell&) {
                                   ++quickMarksAsked;
                                   return int(QDialog::Rejected);
                               }));
        TFormSchPro form;
        form.NewSheet(1, 2024, product);
        form.show();
        EXPECT_EQ(form.ToolShown(form.ToolButtonRapida), quickArchive);
        form.StringGrid1->setCurrentCell(2, kSheetDescriptionColumn);
        const QRect cellRect = form.StringGrid1->visualRect(form.StringGrid1->model()->index(2, kSheetDescriptionColumn));
        // A real click on the viewport at the centre of the cell goes through the grid's own event
        // handling, which a direct call of the handler would skip.
        test::RealDoubleClick(form.StringGrid1->viewport(), cellRect.center());
        EXPECT_EQ(search.caption, "Articolo da inserire");
        EXPECT_EQ(quickMarksAsked, quickArchive ? 1 : 0);
        EXPECT_EQ(cell(form.StringGrid1, 2, kSheetCodeColumn), "VITE");
        // The quick search moves on to the next row.
        EXPECT_EQ(form.StringGrid1->currentRow(), quickArchive ? 3 : 2);
        form.EsciClick();
        // Clears the selection flag on the screw so that the second pass does not start from a
        // mark left by the first.
        screw->ValidoSel = false;
    }
}

TEST_F(ProductionSheetTest, ASheetWhoseFileCannotBeReadShowsEmpty)
{
    // The open fails, yet the window must stay usable: a blank grid of the normal size, no product
    // and no editing, so nothing can be saved in place of the sheet that was not read.
    TFormSchPro form;
    EXPECT_FALSE(form.OpenSheet(9, 2024, "0009-05032024-GONE-L-Sparito-.s24"));
    EXPECT_TRUE(form.EditCodice->text().isEmpty());
    EXPECT_TRUE(form.EditLotto->text().isEmpty());
    EXPECT_EQ(form.StringGrid1->rowCount(), kSheetGridRows);
    EXPECT_TRUE(cell(form.StringGrid1, 1, kSheetCodeColumn).isEmpty());
    EXPECT_FALSE(form.Editable());
    EXPECT_EQ(form.Product(), nullptr);
}

TEST_F(ProductionSheetTest, SavingARenamedSheetRemovesTheOldFileOnlyOnceTheNewOneIsWritten)
{
    // Changing the lot changes the file name, so a save has to write a new file and remove the old
    // one. The removal must come second: a failed write would otherwise lose the sheet altogether.
    const QString old = "0004-05032024-TAVOLO-050324-Tavolo-.s24";
    writeSheet(old, twoRowSheet());
    TFormSchPro form;
    ASSERT_TRUE(form.OpenSheet(4, 2024, old));
    form.SbloccaClick();

    // The new name is taken by a folder: the write fails, the old sheet stays, nothing is "saved".
    form.EditLotto->setText("L-9");
    const QString renamed = "0004-05032024-TAVOLO-L 9-Tavolonoce-.s24";
    ASSERT_EQ(form.CurrentFileName(), renamed);
    // A folder with the same name blocks the write whatever rights the test runs with, which a
    // read-only file would not ensure.
    ASSERT_TRUE(QDir().mkpath(archived(renamed)));
    EXPECT_FALSE(form.SaveSheet());
    EXPECT_TRUE(QFile::exists(archived(old)));
    EXPECT_TRUE(dialogs().texts().last().contains("non è stata salvata")) << dialogs().texts().last().toStdString();

    ASSERT_TRUE(QDir().rmdir(archived(renamed)));
    EXPECT_TRUE(form.SaveSheet());
    EXPECT_FALSE(QFile::exists(archived(old)));
    ProductionSheetData read;
    bool numericError = false;
    ASSERT_TRUE(ReadProductionSheetFile(archived(renamed), true, read, numericError));
    // The lot is read from the header inside the file, where its hyphen is kept.
    EXPECT_EQ(read.lot, "L-9");
    EXPECT_EQ(read.rows.size(), 2u);
}

TEST_F(ProductionSheetTest, CreaWithBothOptionsOffOnlyMarksTheSheetCreated)
{
    // With no lot article and no stock movement asked for, "Crea" comes down to the checks, the
    // costs and the created mark in the file.
    ELEM* product = add("TAVOLO", "Tavolo");
    TFormSchPro form;
    form.NewSheet(2, 2024, product);
    row(form, 1, "VITE", "Vite", "4", "1");
    form.CheckBoxCreaArticolo->setChecked(false);
    form.CheckBoxMovimenta->setChecked(false);

    // Without a quantity produced nothing happens: the unit cost is 0 meanwhile.
    form.ComputeCosts();
    // Without a produced quantity there is nothing to divide by, so the unit cost is shown as 0.
    EXPECT_EQ(form.LabelCostoUnitario->text(), FormatNumber(DocumentTotalsFormatCode, false, 0));
    form.CreaClick();
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().first().endsWith("Inserire la \"Quantità prodotta\""));
    EXPECT_TRUE(sheetFiles().isEmpty());
    EXPECT_FALSE(form.Created());

    form.EditQuantita->setText("2");
    form.CreaClick();
    EXPECT_TRUE(form.Created());
    EXPECT_EQ(ArticlesArchive->Elements.size(), 1u);  // no lot article
    EXPECT_TRUE(posted.empty());
    ASSERT_EQ(sheetFiles().size(), 1);
    ProductionSheetData read;
    bool numericError = false;
    ASSERT_TRUE(ReadProductionSheetFile(archived(sheetFiles().first()), true, read, numericError));
    EXPECT_TRUE(read.created);
    // Four screws at 1 make 4, and 4 / 2 pieces make a unit cost of 2; both are stored with the
    // sheet.
    EXPECT_DOUBLE_EQ(read.totalCost, 4);
    EXPECT_DOUBLE_EQ(read.unitCost, 2);

    // Created and unlocked: "Salva" only.
    TFormSchPro reopened;
    // Once created, a sheet can be corrected and saved but not created again, since a second
    // "Crea" would post its stock twice. The option to move stock is hidden for the same reason.
    reopened.OpenSheet(2, 2024, sheetFiles().first());
    reopened.SbloccaClick();
    EXPECT_FALSE(reopened.ToolShown(reopened.ToolButtonCrea));
    EXPECT_TRUE(reopened.CheckBoxMovimenta->isHidden());
    EXPECT_TRUE(reopened.ToolShown(reopened.ToolButtonSalva));
    EXPECT_FALSE(reopened.ToolShown(reopened.ToolButtonSospendi));
}

TEST_F(ProductionSheetTest, CreaCreatesTheLotArticleAndPostsTheLotAndItsComponents)
{
    // The product is given a cost, a lot, a category and an extra field so that the test can tell
    // what the lot's article inherits (category 4, "Noce") from what it must replace (cost 99,
    // "OLDLOT").
    ELEM* product = add("TAVOLO+A", "Tavolo noce", "99", "OLDLOT", "4", "Noce");
    add("VITE", "Vite", "1,25");
    // The articles keep photos, shown in the editor, and the product has one: the lot's article
    // starts from it.
    ArticlesArchive->DAT.GestFotoOk = true;
    ArticlesArchive->DAT.VisFotoInsOk = true;
    QImage photo(8, 6, QImage::Format_RGB32);
    photo.fill(QColor(120, 80, 40));
    const QString productPhoto = GetElementPhotoPath(ArticlesArchive.get(), product);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(productPhoto).absolutePath()));
    ASSERT_TRUE(photo.save(productPhoto, "JPG"));
    TFormSchPro form;
    form.NewSheet(1, 2024, product);
    form.DateScadenza->setDate(QDate(2024, 9, 30));
    // The three rows cover an article in the archive, a row without a code, which counts in the
    // cost but moves no stock, and a code the archive does not know.
    row(form, 1, "VITE", "Vite", "4", "1,25");
    row(form, 2, "", "Colla a mano", "1", "2");
    row(form, 3, "BULLONE", "Bullone", "2", "0,5");
    form.EditQuantita->setText("2");
    test::ExpectNoModalForm();  // the article is inserted without its editor
    form.CreaClick();
    InstallModalFormRunner(nullptr);

    // The article of the lot, in the archive and its file: the product's record with the lot's own
    // fields over it.
    const ELEM* lot = FindArticle("TAVOLO+050324", 1);
    ASSERT_NE(lot, nullptr);
    std::map<int, QString> stored;
    // Reads the fields from the stored record rather than from memory, so an article correct only
    // in the running program would fail here.
    for (int field = fCode; field <= fLastLoad; ++field)
        stored[field] = test::StoredArticleField(lot, field).trimmed();
    EXPECT_EQ(stored[fCode], "TAVOLO+050324");
    EXPECT_EQ(stored[fLot], "050324");
    EXPECT_EQ(stored[fDescription], "Tavolo noce");
    EXPECT_EQ(stored[fExpiry], "30/09/2024");
    EXPECT_EQ(stored[fLastLoad], "05/03/2024");
    EXPECT_EQ(stored[fCategory], "4");
    EXPECT_EQ(stored[fExtra1], "Noce");
    const QImage lotPhoto(GetElementPhotoPath(ArticlesArchive.get(), lot));
    EXPECT_EQ(lotPhoto.size(), photo.size());
    EXPECT_EQ(stored[fUnit], "pz");
    // The product's stock of 3 must not be copied to the lot. It is still blank because the load
    // goes to the recording function, which changes no article.
    EXPECT_EQ(stored[fStock], "");
    EXPECT_EQ(stored[fLastCost], FormatNumber(DocumentTotalsFormatCode, true, 4));  // (5 + 2 + 1) / 2
    EXPECT_EQ(articlesWithCode("TAVOLO+050324"), 1);

    // The lot loaded, then the components with a code unloaded; the unknown one reported.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, 6);
    EXPECT_EQ(posted[0].description, "Da Produzione");
    EXPECT_EQ(posted[0].reference, "L-050324");
    EXPECT_EQ(posted[0].date, "05/03/2024");
    EXPECT_EQ(posted[0].rows, QStringList{"TAVOLO+050324=2@4"});
    EXPECT_EQ(posted[1].type, 7);
    EXPECT_EQ(posted[1].description, "Per Produzione");
    EXPECT_EQ(posted[1].reference, "L-050324");
    // "Colla a mano" has no code and is left out. "BULLONE" is posted although it is unknown, and
    // the message names it.
    EXPECT_EQ(posted[1].rows, (QStringList{"VITE=4@1.25", "BULLONE=2@0.5"}));
    EXPECT_TRUE(dialogs().texts().join('|').contains("Articoli non in archivio:[-BULLONE]")) << dialogs().texts().join('|').toStdString();

    EXPECT_TRUE(form.Created());
    ASSERT_EQ(sheetFiles().size(), 1);
    ProductionSheetData read;
    bool numericError = false;
    ASSERT_TRUE(ReadProductionSheetFile(archived(sheetFiles().first()), true, read, numericError));
    EXPECT_TRUE(read.created);
    EXPECT_EQ(read.rows.size(), 3u);  // the row without a code is kept
    const QString history = QString::fromLatin1(readFile("Dati/Archivi/SchedaProd.log"));
    EXPECT_TRUE(history.contains("Produzione Lotto 050324 il 05/03/2024 Artc. TAVOLO+050324 - Tavolo noce"))
        << history.toStdString();
    // The run keeps its records in files starting with "SchProd" while it works. One left over
    // would make the next opening complete this run again.
    EXPECT_TRUE(QDir(path("Dati/Archivi")).entryList({"SchProd*"}).isEmpty());
}

TEST_F(ProductionSheetTest, TheLedgerGetsTheLotLoadAndTheComponentsUnloadUnderTheLot)
{
    // The lot's article already exists and "Crea" is told not to make one, so what reaches the
    // ledger is just the two movements.
    ELEM* product = add("TAVOLO", "Tavolo");
    add("TAVOLO+050324", "Tavolo lotto");
    add("VITE", "Vite", "1");
    // Replaces the recording function so that the real ledger files are written and can be read
    // back.
    ProductionSheetStockServices().post = realPost;
    TFormSchPro form;
    form.NewSheet(5, 2024, product);
    form.CheckBoxCreaArticolo->setChecked(false);
    row(form, 1, "VITE", "Vite", "4", "1");
    form.EditQuantita->setText("2");
    form.CreaClick();
    ASSERT_TRUE(form.Created());
    QStringList ledger;
    // False selects the ledger of movements; true, used further below, selects the one of
    // quantities. Each line reads type, article, party, reference, quantity and date, the first
    // being the load of 2 pieces.
    for (const REC_PNOT2v& m : test::ReadLedgerMovements(2024, false))
        ledger << QStringLiteral("%1 %2 %3 %4 %5 %6/%7/%8")
                      .arg(m.TpMovPN)
                      .arg(m.CodArt3.trimmed(), m.ForCli.trimmed(), m.nBolFat.trimmed())
                      .arg(m.QTA)
                      .arg(m.PNG)
                      .arg(m.PNM)
                      .arg(m.PNA);
    EXPECT_EQ(ledger, (QStringList{"6 TAVOLO+050324 Da Produzione L-050324 2 5/3/2024",
                                   "7 VITE Per Produzione L-050324 4 5/3/2024"}));
    EXPECT_TRUE(QDir(path("Dati/Archivi")).entryList({"SchProd*"}).isEmpty());
}

// The folder as a power cut just before a posting's first flush may leave it: every operation
// until then kept, but the bytes of the file renamed to `emptied`, kept with its name alone.
test::FolderFiles beforeFirstFlush(const QString& data, const test::FolderFiles& before,
                            const std::vector<FileOperation>& operations, const QString& emptied)
{
    // Replays the recorded operations on a copy of the folder, held as file names and contents, so
    // the real folder is untouched until the caller writes the result out.
    test::FolderFiles files = before;
    const QDir root(data);
    for (const FileOperation& op : operations) {
        // Nothing is certain to be on disk before a flush, so this is the last moment at which a
        // renamed file may have its name without its contents. The flush itself is not applied,
        // and the break leaves the loop, not the switch.
        if (op.kind == FileOperation::FlushFile || op.kind == FileOperation::FlushFolder)
            break;
        const QString name = root.relativeFilePath(op.path);
        // Lock files are left out because they are not part of the data a restart has to recover.
        if (name.endsWith(QLatin1String(".Lck")))
            continue;
        switch (op.kind) {
        case FileOperation::Create:
            // Indexing the map is enough: it adds an empty file when there is none and leaves an
            // existing one alone.
            files[name];
            break;
        case FileOperation::Write: {
            QByteArray& bytes = files[name];
            // A negative offset marks an append, so the bytes go to the current end. Otherwise
            // they overwrite from the given place, and the file grows first if they reach beyond
            // it.
            const qsizetype at = op.offset < 0 ? bytes.size() : qsizetype(op.offset);
            if (bytes.size() < at + op.bytes.size())
                bytes.resize(at + op.bytes.size());
            bytes.replace(at, op.bytes.size(), op.bytes);
            break;
        }
        case FileOperation::Truncate:
            // For a truncation the offset carries the new length.
            files[name].resize(qsizetype(op.offset));
            break;
        case FileOperation::Rename: {
            const QString target = root.relativeFilePath(op.target);
            // The new name stays in the folder while its contents are lost. A file renamed to any
            // other target keeps its bytes.
            files[target] = target == emptied ? QByteArray() : files[name];
            files.erase(name);
            break;
        }
        case FileOperation::Remove:
            files.erase(name);
            break;
        default:
            break;
        }
    }
    return files;
}

// The folder as a power cut after a posting's first flush may leave it: every operation kept up to
// the first write of `cutFile` after that flush, of which only the first `keep` bytes reached the
// disk, and nothing after it.
test::FolderFiles afterFirstFlushCut(const QString& data, const test::FolderFiles& before,
                                     const std::vector<FileOperation>& operations, const QString& cutFile,
                                     qsizetype keep)
{
    // The same replay as beforeFirstFlush, but it goes on past the first flush and stops inside
    // one chosen write. With no such write after the flush, the whole log is applied.
    test::FolderFiles files = before;
    const QDir root(data);
    bool flushed = false;
    for (const FileOperation& op : operations) {
        // Once set it stays set. It is worked out before lock files are skipped, so a flush of one
        // of those counts too.
        flushed = flushed || op.kind == FileOperation::FlushFile || op.kind == FileOperation::FlushFolder;
        const QString name = root.relativeFilePath(op.path);
        if (name.endsWith(QLatin1String(".Lck")))
            continue;
        // Writes to the same file before the flush are kept whole; only the first one after it is
        // shortened.
        const bool cut = flushed && op.kind == FileOperation::Write && name == cutFile;
        switch (op.kind) {
        case FileOperation::Create:
            files[name];
            break;
        case FileOperation::Write: {
            // left returns all the bytes when keep is longer than the write, so a large value
            // simply means that the write arrived complete.
            const QByteArray kept = cut ? op.bytes.left(keep) : op.bytes;
            QByteArray& bytes = files[name];
            const qsizetype at = op.offset < 0 ? bytes.size() : qsizetype(op.offset);
            if (bytes.size() < at + kept.size())
                bytes.resize(at + kept.size());
            bytes.replace(at, kept.size(), kept);
            break;
        }
        case FileOperation::Truncate:
            files[name].resize(qsizetype(op.offset));
            break;
        case FileOperation::Rename:
            files[root.relativeFilePath(op.target)] = files[name];
            files.erase(name);
            break;
        case FileOperation::Remove:
            files.erase(name);
            break;
        default:
            break;
        }
        // The break inside the switch leaves only the switch, so the loop has to be ended here,
        // after the shortened write has been applied.
        if (cut)
            break;
    }
    return files;
}

// Every state a kill or a power cut may leave while "Crea" posts a sheet: its file operations
// recorded, the folder built for each state, the articles read again from it and the run completed
// as the next opening completes it: the lot's load, the components' unload, the sheet marked created
// and, when "Crea" makes it, the lot's article are all there once, with each article's stored
// quantity what its ledger says, or none of them.
void ProductionSheetTest::checkSheetRunStates(bool makeArticle)
{
    const QString data = path("Dati");
    // The elements as the next opening reads them: the live records of the articles' file.
    const auto reopenArticles = [] {
        // Memory still holds what the interrupted program knew, so the list is emptied and filled
        // from the file alone. Pointers returned earlier by add belong to the old list; the checks
        // after this find articles by their code.
        RecArchivio* a = ArticlesArchive.get();
        a->Elements.clear();
        a->MAX_NUMCOD_EL = 0;
        ASSERT_TRUE(ApriArchivio(a, true, true));
        ReadAllArchiveRecords(a, [a](int position, ArchiveRecord&& record) {
            // A record can be in the file without being live, as the lot's article is before the
            // run links it in. Such a record must not appear among the articles.
            if (record.deleted)
                return;
            ELEM element;
            element.STR_ELEM.set(record.text);
            element.CodiceInt = record.number;
            // The position is kept because onDisk uses it to read the same record again.
            element.NUM_REC = position;
            element.ValidoGrd = true;
            element.ValidoSel = true;
            a->Elements.append(element);
        });
        CHIUDI_ARC_REC(a);
    };
    {
        const struct {
            const char* name;
            bool makeArticle;
        } c{makeArticle ? "production sheet making its lot article" : "production sheet", makeArticle};
        ELEM* product = add("TAVOLO", "Tavolo");
        // Without "Crea" making the lot's article, the load needs one that exists. It starts with
        // a stock of 3 and ends with 5, while a newly made one ends with 2.
        if (!c.makeArticle)
            add("TAVOLO+050324", "Tavolo lotto");
        add("VITE", "Vite", "1");
        ProductionSheetStockServices().post = realPost;
        // A quantity as the articles' file holds it, "-" for no article; and whether it is what the
        // article's ledger says (3 to begin with, none for the new article).
        const auto onDisk = [](const char* code) {
            // The element list gives only the position; the quantity itself comes from the file,
            // which is what a power cut can damage.
            RecArchivio* a = ArticlesArchive.get();
            const ELEM* element = FindArticle(QString::fromLatin1(code), 1);
            if (!element)
                return QStringLiteral("-");
            REC_254 record;
            EXPECT_TRUE(ApriArchivio(a, true, true));
            ReadArchiveRecord(a, element->NUM_REC, record);
            CHIUDI_ARC_REC(a);
            return GetArchiveFieldValue(a, record.s, fStock).trimmed();
        };
        // Counts live records in the file rather than in the list, so an article appended twice by
        // an interrupted and a completed run would show as 2.
        const auto lotArticles = [] {
            RecArchivio* a = ArticlesArchive.get();
            int live = 0;
            EXPECT_TRUE(ApriArchivio(a, true, true));
            ReadAllArchiveRecords(a, [&](int, ArchiveRecord&& record) {
                live += !record.deleted && GetArchiveFieldText(a, record.text, fCode).trimmed() == "TAVOLO+050324";
            });
            CHIUDI_ARC_REC(a);
            return live;
        };
        // Adds the loads to the starting stock and subtracts the rest: for the screws 3 - 4 = -1,
        // which must equal the stored quantity. An article that does not exist agrees, since there
        // is no stored quantity to contradict the ledger.
        const auto agrees = [&](const char* code, double start) {
            double ledger = start;
            for (const REC_PNOT2v& m : test::ReadLedgerMovements(2024, false))
                if (m.CodArt3.trimmed() == QLatin1String(code))
                    ledger += m.TpMovPN == 6 ? m.QTA : -m.QTA;
            const QString stored = onDisk(code);
            return stored == "-" || ParseNumberOrZero(stored, QuantityFormatCode) == ledger;
        };
        // Puts everything the run may change into one line of text. Two states are then equal only
        // if movements, stocks, sheet, article and ledgers all match, and a failure prints the
        // whole state at once.
        const auto found = [&] {
            int loads = 0, unloads = 0;
            for (const REC_PNOT2v& m : test::ReadLedgerMovements(2024, false)) {
                loads += m.TpMovPN == 6 ? 1 : 0;
                unloads += m.TpMovPN == 7 ? 1 : 0;
            }
            return QStringLiteral("loads %1 unloads %2, lot %3 screws %4, %5 quantity moves, %6 sheets, "
                                  "%7 lot articles, ledgers %8")
                .arg(loads)
                .arg(unloads)
                .arg(onDisk("TAVOLO+050324"))
                .arg(onDisk("VITE"))
                .arg(test::ReadLedgerMovements(2024, true).size())
                .arg(sheetFiles().size())
                .arg(lotArticles())
                .arg(agrees("TAVOLO+050324", c.makeArticle ? 0 : 3) && agrees("VITE", 3) ? "agree" : "differ");
        };
        // Taken before the run and before the snapshot below: it describes the folder in which
        // nothing has begun, one of the two results allowed after a crash.
        const QString none = found();
        const test::FolderFiles before = test::ReadFolderFiles(data);
        // Recording starts after the snapshot, so applying the log to that snapshot gives the
        // folder at any moment of the run.
        test::FileOperationLog log;
        {
            // The inner block destroys the window before the log is stopped, so file operations
            // made while it closes are recorded too.
            TFormSchPro form;
            form.NewSheet(5, 2024, product);
            form.CheckBoxCreaArticolo->setChecked(c.makeArticle);
            row(form, 1, "VITE", "Vite", "4", "1");
            form.EditQuantita->setText("2");
            form.CreaClick();
            ASSERT_TRUE(form.Created());
        }
        log.Stop();
        const QString whole = found();
        // The complete result is compared with a written-out text first. If the run itself were
        // wrong, a crash state matching it would prove nothing.
        EXPECT_EQ(whole, QStringLiteral("loads 1 unloads 1, lot %1 screws -1, 2 quantity moves, 1 sheets, "
                                        "1 lot articles, ledgers agree")
                             .arg(c.makeArticle ? "2" : "5"));
        // Two waits for the whole run: its records (the run's, the load's and the unload's stock
        // records, the new article not linked in yet), then the article, the load, the unload, the
        // log line, the sheet and the run's mark.
        const int waits = test::CountFlushWaits(log.operations());
        std::cout << c.name << ": " << waits << " disk waits" << std::endl;
        // Each wait for the disk is time the user spends in front of the window, so adding a flush
        // to the run fails here even when the data stay correct.
        EXPECT_LE(waits, 2);

        // The seed picks which crash states are built and checked, and it is printed with them so
        // that a failing selection can be repeated.
        const quint64 seed = test::CrashSeed();
        // Renames kept out of order too: the run's records are written in place.
        test::CrashStateKinds kinds;
        kinds.renamesReorderedAlways = true;
        const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed, 24, {}, kinds);
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 24);
        test::PrintCrashStates(c.name, crash, checked, seed);
        int failures = 0;
        // Stops after three failures, since one mistake in the order of writes tends to break many
        // states in the same way.
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            SCOPED_TRACE("state " + std::to_string(checked[k]) + " of " + std::to_string(crash.states.size()));
            // The articles are read twice around the completion: before it, because it works on
            // the list in memory, and after it, so that the comparison sees what it stored and not
            // what it remembers.
            test::WriteFolderFiles(data, crash.states[checked[k]]);
            reopenArticles();
            CompleteInterruptedProductionSheets();
            reopenArticles();
            const QString state = found();
            // A state between the two, such as a load without its unload, is a failure even if
            // each file can be read.
            if (state != whole && state != none) {
                ++failures;
                ADD_FAILURE() << state.toStdString();
            }
        }
        // A power cut before the run's first flush that kept one stock record's name and not its
        // bytes, or only its first sector, the other record whole: neither was flushed, so nothing
        // they name was written.
        for (const bool unloadEmptied : {false, true})
            for (const bool torn : {false, true}) {
                SCOPED_TRACE(std::string(unloadEmptied ? "unload's" : "load's")
                             + (torn ? " stock record kept for its first sector" : " stock record without bytes"));
                // The third argument chooses between the unload's record and the load's. The path
                // is made relative to the data folder because the replayed files are keyed that
                // way.
                const QString emptied = QDir(data).relativeFilePath(ProductionSheetRecordPath(2024, 5, unloadEmptied, true));
                test::FolderFiles files = beforeFirstFlush(data, before, log.operations(), torn ? QString() : emptied);
                // For the torn case the replay keeps the record whole and it is then cut to 512
                // bytes. The check before the cut makes sure that something is really lost.
                if (torn) {
                    ASSERT_GT(files[emptied].size(), 512);
                    files[emptied].truncate(512);
                }
                test::WriteFolderFiles(data, files);
                // The record's name has to be in the folder for the case to mean anything; without
                // it the state would be an ordinary one with no record at all.
                ASSERT_TRUE(test::ReadFolderFiles(data).count(emptied));
                reopenArticles();
                CompleteInterruptedProductionSheets();
                reopenArticles();
                const QString state = found();
                EXPECT_TRUE(state == whole || state == none) << state.toStdString();
            }
        // A power cut after that flush that kept a stock ledger's write up to the end of the load's
        // movement (or into the unload's), then one stock record damaged since (a changed byte): the
        // load is on disk, so the run is never planned again; each part is there once at most.
        const struct {
            const char* name;
            bool quantityFile;
            qsizetype keep;
        } cuts[] = {
            {"quantities up to the unload's", true, kStockMovementRecordSize},
            {"quantities into the unload's", true, kStockMovementRecordSize + 100},
            {"quantities into the load's", true, 100},
            {"ledger up to the unload's", false, kStockMovementRecordSize},
            {"ledger into the unload's", false, kStockMovementRecordSize + 100},
        };
        for (const auto& cut : cuts)
            for (const bool unloadDamaged : {false, true}) {
                SCOPED_TRACE(std::string(cut.name) + (unloadDamaged ? ", unload's record damaged" : ", load's record damaged"));
                QString ledgerPath;
                BuildStockLedgerFileName(2024, cut.quantityFile, ledgerPath);
                test::FolderFiles files = afterFirstFlushCut(data, before, log.operations(),
                                                             QDir(data).relativeFilePath(ledgerPath), cut.keep);
                // Damages the stored plan after the cut, so the completion cannot simply read it
                // and carry on. Exclusive or with a value other than zero changes the byte
                // whatever it was.
                QByteArray& damaged = files[QDir(data).relativeFilePath(ProductionSheetRecordPath(2024, 5, unloadDamaged, true))];
                ASSERT_GT(damaged.size(), 64);
                damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
                test::WriteFolderFiles(data, files);
                reopenArticles();
                CompleteInterruptedProductionSheets();
                reopenArticles();
                int loads = 0, unloads = 0;
                for (const REC_PNOT2v& m : test::ReadLedgerMovements(2024, false)) {
                    loads += m.TpMovPN == 6 ? 1 : 0;
                    unloads += m.TpMovPN == 7 ? 1 : 0;
                }
                // Only an upper limit is asked for: with part of the plan unreadable the run may
                // stay incomplete, but a movement already on disk must not be added again.
                EXPECT_LE(loads, 1) << found().toStdString();
                EXPECT_LE(unloads, 1) << found().toStdString();
                EXPECT_LE(test::ReadLedgerMovements(2024, true).size(), 2u) << found().toStdString();
            }
    }
}

TEST_F(ProductionSheetTest, ASheetRunIsWholeOnceOrNotBegunInEveryStateAKillOrPowerCutLeaves)
{
    checkSheetRunStates(false);
}

TEST_F(ProductionSheetTest, ASheetRunMakingItsLotArticleIsWholeOnceOrNotBegunInEveryState)
{
    checkSheetRunStates(true);
}

TEST_F(ProductionSheetTest, ADuplicateLotArticleAnsweredNoStopsCrea)
{
    // The lot's article exists already, so "Crea" asks before using its code. Answering no has to
    // leave everything as it was: no stock moved and no sheet file written.
    ELEM* product = add("TAVOLO", "Tavolo");
    add("TAVOLO+050324", "Tavolo lotto");
    TFormSchPro form;
    form.NewSheet(1, 2024, product);
    form.EditQuantita->setText("1");
    dialogs().QueueAnswer(kAnswerNo);
    form.CreaClick();
    EXPECT_EQ(dialogs().texts(), QStringList{"Il Codice Articolo + Lotto (TAVOLO+050324) risulta duplicato. Continuo ?"});
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(sheetFiles().isEmpty());
}

TEST_F(ProductionSheetTest, AFailedPostingIsNeverReportedAsCreated)
{
    ELEM* product = add("TAVOLO", "Tavolo");
    add("VITE", "Vite", "1");
    // Both halves of the test start from the same sheet, without a lot article; the first half
    // turns that option on again.
    const auto newForm = [&](TFormSchPro& form) {
        form.NewSheet(1, 2024, product);
        form.CheckBoxCreaArticolo->setChecked(false);
        row(form, 1, "VITE", "Vite", "4", "1");
        form.EditQuantita->setText("2");
    };
    // The load refused: no sheet, nothing unloaded, "Crea" still offered; tried again, the lot's
    // article made by the first attempt is not made twice.
    loadSucceeds = false;
    {
        TFormSchPro form;
        newForm(form);
        // The article is made before the load is posted, so it exists when the load is refused.
        // The second attempt has to recognise it as its own.
        form.CheckBoxCreaArticolo->setChecked(true);
        form.CreaClick();
        EXPECT_FALSE(form.Created());
        EXPECT_TRUE(form.ToolShown(form.ToolButtonCrea));
        // One request only: the unload is not tried once the load has been refused.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_TRUE(sheetFiles().isEmpty());
        EXPECT_TRUE(dialogs().texts().last().contains("non è stato registrato")) << dialogs().texts().last().toStdString();
        // A refusal is an answer and not an interruption, so the run's records are removed;
        // otherwise the next opening would post what the user was told had failed.
        EXPECT_TRUE(QDir(path("Dati/Archivi")).entryList({"SchProd*"}).isEmpty());
        dialogs().Clear();
        // The load is still refused here. What counts is that the article is neither made again
        // nor reported as a duplicate.
        form.CreaClick();
        EXPECT_EQ(articlesWithCode("TAVOLO+050324"), 1);
        EXPECT_FALSE(dialogs().texts().join('|').contains("duplicato")) << dialogs().texts().join('|').toStdString();
    }
    // The unload refused after the load: created, and the user is told the components stayed.
    loadSucceeds = true;
    unloadSucceeds = false;
    posted.clear();
    dialogs().Clear();
    TFormSchPro form;
    newForm(form);
    form.CreaClick();
    // The lot is already in stock at this point, so the sheet has to count as created; offering
    // "Crea" again would load it twice. The message tells the user that the components are still
    // to be unloaded.
    EXPECT_TRUE(form.Created());
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_TRUE(dialogs().texts().last().contains("NON sono stati scaricati")) << dialogs().texts().last().toStdString();
    ASSERT_EQ(sheetFiles().size(), 1);
    EXPECT_TRUE(QDir(path("Dati/Archivi")).entryList({"SchProd*"}).isEmpty());
    EXPECT_FALSE(QFile::exists(archived("SchedaProd.log")));
}

TEST_F(ProductionSheetTest, ARunKilledMidwayIsCompletedOnceAtTheNextOpening)
{
    struct Case {
        const char* name;
        const char* product;  // each case makes the lot article of its own product
        // 0 is not a movement type and selects the kill inside the article write; 6 and 7 throw
        // from the posting of that type.
        int killedAt;  // the movement type whose posting the kill cuts short; 0 the article made live
        std::vector<int> completed;
    };
    // The load and the unload are one posting, worked out before either is written: a kill while the
    // unload is worked out leaves the load unwritten too.
    const std::vector<Case> cases{{"in the article", "TAVOLO", 0, {6, 7}},
                                  {"before the load", "SEDIA", 6, {6, 7}},
                                  {"while the unload is worked out", "PANCA", 7, {6, 7}}};
    add("VITE", "Vite", "1");
    // The kill in the article comes as its record, appended before the run's record, is about to be
    // made live: the second write to the articles' file.
    bool killArticle = false;
    // Counts the writes to the articles' file since the case began. The first appends the new
    // record, the second would make it live, and the exception takes the place of that second
    // write.
    int articleWrites = 0;
    const QString articlesFile = QFileInfo(ArchiveRecordFilePath(ArticlesArchive->NOME_ARCH7)).fileName();
    SetFileOperationRecorder([&](const FileOperation& operation) {
        // The counter stands last, so it moves only while the kill is armed and for writes to this
        // one file. The name is compared without regard to case because the program's file names
        // vary in it.
        if (killArticle && operation.kind == FileOperation::Write
            && QFileInfo(operation.path).fileName().compare(articlesFile, Qt::CaseInsensitive) == 0
            && ++articleWrites == 2)
            throw Killed();
    });
    // The recorder refers to local variables of this test, so it has to be removed before they are
    // destroyed, also when an ASSERT returns early. Declared after them, this object is destroyed
    // first.
    struct StopRecorder {
        ~StopRecorder() { SetFileOperationRecorder(nullptr); }
    } stopRecorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ELEM* product = add(c.product, "Prodotto");
        const QString lotCode = QString::fromLatin1(c.product) + QStringLiteral("+050324");
        killArticle = c.killedAt == 0;
        articleWrites = 0;
        posted.clear();
        ProductionSheetStockServices().post
            = [this, &c](const StockPostingRequest& q) {
                  // Throws before the request is recorded, so a posting cut short does not appear
                  // among those done.
                  if (q.movementType == c.killedAt)
                      throw Killed();
                  posted.push_back({q.movementType, {}, {}, {q.rows->REC.CODART}, {}});
                  return true;
              };
        {
            TFormSchPro form;
            form.NewSheet(3, 2024, product);
            row(form, 1, "VITE", "Vite", "4", "1");
            form.EditQuantita->setText("2");
            EXPECT_THROW(form.CreaClick(), Killed);
        }
        EXPECT_TRUE(sheetFiles().isEmpty());
        // The lot's article is in the list in all three cases, the one killed in the middle of its
        // write included. The completion has to find it and must not make a second.
        EXPECT_EQ(articlesWithCode(lotCode), 1);
        // The completion writes to the articles' file too, so the kill has to be disarmed first.
        killArticle = false;
        ProductionSheetStockServices().post
            = [this](const StockPostingRequest& q) {
                  posted.push_back({q.movementType, {}, {}, {q.rows->REC.CODART}, {}});
                  return true;
              };
        posted.clear();
        // Returns the lots it has completed. Both movements are posted whatever the point of the
        // kill, because in none of these cases had either reached the ledger.
        EXPECT_EQ(CompleteInterruptedProductionSheets(), QStringList{"050324"});
        std::vector<int> types;
        for (const Posted& p : posted)
            types.push_back(p.type);
        EXPECT_EQ(types, c.completed);
        EXPECT_EQ(articlesWithCode(lotCode), 1);
        ASSERT_NE(FindArticle(lotCode, 1), nullptr);
        EXPECT_EQ(test::StoredArticleField(FindArticle(lotCode, 1), fCode).trimmed(), lotCode);
        ASSERT_EQ(sheetFiles().size(), 1);
        ProductionSheetData read;
        bool numericError = false;
        ASSERT_TRUE(ReadProductionSheetFile(archived(sheetFiles().first()), true, read, numericError));
        EXPECT_TRUE(read.created);
        EXPECT_TRUE(QDir(path("Dati/Archivi")).entryList({"SchProd*"}).isEmpty());
        posted.clear();
        // A second call finds no run left: no posting, no article and no lot to report. This is
        // what makes it harmless to call at each opening.
        EXPECT_TRUE(CompleteInterruptedProductionSheets().isEmpty());
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(articlesWithCode(lotCode), 1);
        // All cases use sheet number 3, so the file is removed to give the next one an empty year.
        QFile::remove(archived(sheetFiles().first()));
    }
}

TEST_F(ProductionSheetTest, TheDefaultArchiveFolderIsTheDataFoldersOne)
{
    // ".Archivi\\" lies in the data folder, whatever the working folder of the process.
    ArchiveRootFolder = QStringLiteral(".Archivi\\");
    writeSheet("0001-04032024-SEDIA-L-Sedia-.s24", twoRowSheet());
    EXPECT_EQ(sheetFiles(), QStringList{"0001-04032024-SEDIA-L-Sedia-.s24"});
    // Number 1 is taken by the sheet just written, so the search starting from 1 arrives at 2.
    EXPECT_EQ(FreeProductionSheetNumber(2024, 1), 2);

    // A "Crea" cut short there is completed.
    ELEM* product = add("TAVOLO", "Tavolo");
    add("VITE", "Vite", "1");
    ProductionSheetStockServices().post = [](const StockPostingRequest& q) -> bool {
        // The load is accepted and the unload throws, so the run's record stays in the folder
        // without a sheet file.
        if (q.movementType == 7)
            throw Killed();
        return true;
    };
    {
        TFormSchPro form;
        form.NewSheet(2, 2024, product);
        row(form, 1, "VITE", "Vite", "4", "1");
        form.EditQuantita->setText("2");
        form.CheckBoxCreaArticolo->setChecked(false);
        EXPECT_THROW(form.CreaClick(), Killed);
    }
    // While its run stands, its number is not offered again.
    EXPECT_EQ(FreeProductionSheetNumber(2024, 2), 3);
    ProductionSheetStockServices().post
        = [](const StockPostingRequest&) { return true; };
    EXPECT_EQ(CompleteInterruptedProductionSheets(), QStringList{"050324"});
    // The sheet written at the start and the completed one are both in the same folder, so both
    // ways of reaching it agree on the path.
    EXPECT_EQ(sheetFiles().size(), 2);
    EXPECT_TRUE(QDir(path("Dati/Archivi")).entryList({"SchProd*"}).isEmpty());
}

TEST_F(ProductionSheetTest, NamesReadFromARunsRecordStayAmongTheSheets)
{
    // A damaged record names a file outside the folder to write and another file to remove.
    writeFile("Dati/Clienti.A1R", "clienti");
    writeFile("Dati/Archivi/Fornitori.A1R", "fornitori");
    ELEM* product = add("TAVOLO", "Tavolo");
    // The request is filled by hand instead of by the window, because the window would not compose
    // file names like those used below.
    ProductionSheetPostingRequest q;
    q.number = 9;
    q.year = 2024;
    q.lot = "050324";
    q.lotCode = "TAVOLO+050324";
    q.description = "Tavolo";
    q.date = QDate(2024, 3, 5);
    DetailRowList load;
    load.append(BuildProductionLotRow(twoRowSheet(), 2, product));
    q.loadRows = EncodeRowsPayload(load);
    q.sheetLines = ProductionSheetLines(twoRowSheet());
    // Each pair is a name to write and one to remove: relative paths leading out of the folder,
    // another file within it, and absolute paths.
    for (const auto& [written, removed] : {std::pair{"../Clienti.A1R", "Fornitori.A1R"},
                                           std::pair{"../../fuori.s24", "../Clienti.A1R"},
                                           std::pair{"/tmp/fuori.s24", "/tmp/x.s24"}}) {
        SCOPED_TRACE(written);
        q.fileName = QString::fromUtf8(written);
        q.oldFileName = QString::fromUtf8(removed);
        // The exception leaves the run's record on disk with these names in it, so the completion
        // has to read them back from there.
        ProductionSheetStockServices().post
            = [](const StockPostingRequest&) -> bool { throw Killed(); };
        EXPECT_THROW(RunProductionSheetPosting(q), Killed);
        ProductionSheetStockServices().post
            = [](const StockPostingRequest&) { return true; };
        EXPECT_EQ(CompleteInterruptedProductionSheets(), QStringList{"050324"});
        EXPECT_EQ(readFile("Dati/Clienti.A1R"), "clienti");
        EXPECT_EQ(readFile("Dati/Archivi/Fornitori.A1R"), "fornitori");
        EXPECT_FALSE(QFile::exists(path("fuori.s24")));
        // The name is composed again from the request's number, date, code, lot and description,
        // so the sheet is kept although its stored name is refused. The files named for removal
        // stay too, since they are not sheets.
        EXPECT_EQ(sheetFiles(), QStringList{"0009-05032024-TAVOLO-050324-Tavolo-.s24"});
        QFile::remove(archived(sheetFiles().value(0)));
    }
    // Nor does the sheet's own save take such a name.
    EXPECT_FALSE(SaveProductionSheetFile(q.sheetLines, "../Clienti.A1R", QString()));
    EXPECT_EQ(readFile("Dati/Clienti.A1R"), "clienti");
}

TEST_F(ProductionSheetTest, ThePrintHasTheHeaderNotesAndTheUsedRows)
{
    ELEM* product = add("TAVOLO", "Tavolo");
    TFormSchPro form;
    form.NewSheet(8, 2024, product);
    row(form, 1, "VITE", "Vite", "4", "1");
    row(form, 2, "", "Colla", "1", "2");
    form.EditQuantita->setText("3");
    form.ComputeCosts();
    GridPrintRequest printed;
    QStringList codes;
    QString note1, note2;
    // Takes the place of the print dialog and inspects the request while it is open, when the grid
    // and both note files have to be ready. The folder's path is cut off the note names because
    // readFile takes paths relative to it.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        printed = request;
        // The range starts with the heading row, which is why "Descrizione" comes first, and ends
        // with the last used row rather than with the grid's.
        for (int r = request.firstRow; r <= request.lastRow; ++r)
            codes << GridCellText(request.grid, r, kSheetDescriptionColumn);
        note1 = DecodeWindows1252(readFile(GetNoteTempFileName("1").mid(base().size())));
        note2 = DecodeWindows1252(readFile(GetNoteTempFileName("2").mid(base().size())));
    };
    form.StampaClick();
    EXPECT_EQ(printed.title, "Scheda di produzione: Tavolo");
    EXPECT_TRUE(printed.settingsName.startsWith("Ds_46")) << printed.settingsName.toStdString();
    EXPECT_TRUE(printed.companyHeaderNote);
    EXPECT_TRUE(printed.extraNote);
    EXPECT_EQ(codes, (QStringList{"Descrizione", "Vite", "Colla"}));
    EXPECT_TRUE(note1.contains("Scheda di Produzione N. 0008 del prodotto: Tavolo")) << note1.toStdString();
    EXPECT_TRUE(note1.contains("Lotto di Produzione:    050324")) << note1.toStdString();
    // 4 x 1 for the screws and 1 x 2 for the glue make 6; a row without a code counts in the cost.
    EXPECT_TRUE(note2.contains("Costo Totale " + FormatNumber(DocumentTotalsFormatCode, false, 6))) << note2.toStdString();
    EXPECT_TRUE(note2.contains("Q.tà prodotta 3")) << note2.toStdString();
}

TEST_F(ProductionSheetTest, CopiaKeepsTheSheetAndIncollaTakesOnlyItsRows)
{
    ELEM* product = add("TAVOLO", "Tavolo");
    TFormSchPro source;
    source.NewSheet(1, 2024, product);
    row(source, 1, "VITE", "Vite", "4", "1");
    row(source, 2, "", "Colla", "1", "2");
    source.RefreshRowInfo();
    // One script serves both windows. When copying, no entry is called "Tavolo" yet, so the
    // proposed name is confirmed; when pasting, the entry made by the copy is found and chosen.
    test::ScriptModalForm<TFormScNfil>([](TFormScNfil& chooser) {
        chooser.FillList();
        const QList<QListWidgetItem*> found = chooser.NameList->findItems("Tavolo", Qt::MatchExactly);
        if (found.isEmpty()) {
            chooser.ConfirmButtonClick();  // the proposed name
        } else {
            chooser.NameList->setCurrentItem(found.first());
            chooser.NameListClick();
            chooser.ConfirmButtonClick();
        }
        return chooser.result();
    });
    source.CopiaClick();
    ASSERT_TRUE(QFile::exists(archived("Tavolo.~21")));

    ELEM* chair = add("SEDIA", "Sedia");
    TFormSchPro target;
    target.NewSheet(2, 2024, chair);
    // The old row must disappear, so pasting replaces the rows and does not add to them.
    row(target, 1, "OLD", "Vecchia", "9", "9");
    target.EditQuantita->setText("3");
    target.IncollaClick();
    EXPECT_EQ(target.EditDescrizione->text(), "Sedia");
    EXPECT_EQ(cell(target.StringGrid1, 1, kSheetCodeColumn), "VITE");
    EXPECT_EQ(cell(target.StringGrid1, 2, kSheetDescriptionColumn), "Colla");
    EXPECT_TRUE(cell(target.StringGrid1, 3, kSheetDescriptionColumn).isEmpty());
    EXPECT_EQ(target.LabelCostoTotale->text(), FormatNumber(DocumentTotalsFormatCode, false, 6));
    // The pasted rows cost 6 and the target keeps its own quantity of 3, giving 2 each. The costs
    // are computed again after pasting and are not taken from the copy.
    EXPECT_EQ(target.LabelCostoUnitario->text(), FormatNumber(DocumentTotalsFormatCode, false, 2));
    EXPECT_TRUE(target.Changed());
}

TEST_F(ProductionSheetTest, LeavingAChangedSheetAsksFirst)
{
    ELEM* product = add("TAVOLO", "Tavolo");
    TFormSchPro form;
    form.NewSheet(1, 2024, product);
    form.show();
    form.StringGrid1->setFocus();
    form.StringGrid1->setCurrentCell(1, kSheetDescriptionColumn);
    test::RealKeyClicks(form.StringGrid1, "Colla");
    // Return commits the cell's editor; the typed text has then reached the grid and the sheet
    // counts as changed.
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    ASSERT_TRUE(form.Changed());
    // Answering no keeps the window open with its contents, and only the second click, answered
    // yes, closes it. Neither way writes a file.
    dialogs().QueueAnswer(kAnswerNo);
    form.EsciClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs().texts(), QStringList{"Confermi uscita senza aggiornare"});
    dialogs().QueueAnswer(kAnswerYes);
    form.EsciClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(sheetFiles().isEmpty());
}

// --- The entry -----------------------------------------------------------------------------------------------------

TEST_F(ProductionSheetTest, TheMenuEntryStartsANewSheetOnTheChosenProduct)
{
    // Follows the whole path from the menu: the list proposes 7 after the existing sheet 6, the
    // marks and the search window lead to the product, and the sheet opens on it.
    ELEM* product = add("TAVOLO", "Tavolo");
    add("VITE", "Vite", "1");
    writeSheet("0006-01032024-SEDIA-L-Sedia-.s24", twoRowSheet());
    // The stored choice that makes this search a quick one. The sheet window shows it as a ticked
    // box, and unticking it there has to reach the stored setting, which is checked at the end.
    ProductionSheetQuickSearch() = true;
    // The quick search asks first for its marks, which the user leaves; then the user takes the
    // product in the search window.
    ArticlesArchive->DAT.GestRicercaRapidaOk = true;
    ArticlesArchive->DAT.ChiediTabRicRapidaOk = true;
    test::SearchWindowSeen search;
    int quickMarksAsked = 0;
    QStringList shown;
    // The windows are expected in this very order, each function playing the user in one of them.
    // A window missing, added or out of turn makes the test fail.
    test::ScriptModalFormSequence(test::On<TFormScSchPro>([&](TFormScSchPro& list) {
                                      shown << list.windowTitle();
                                      list.show();
                                      test::RealClick(list.ButtonNuova);
                                      return list.result();
                                  }),
                                  test::On<TFormTabell>([&](TFormTabell&) {
                                      ++quickMarksAsked;
                                      return int(QDialog::Rejected);
                                  }),
                                  test::On<TFormRicer>([&](TFormRicer& window) {
                                      test::PlaySearchWindow(window, search,
                                                             [product](const ELEM& e) { return &e == product; });
                                      return window.result();
                                  }),
                                  test::On<TFormSchPro>([&](TFormSchPro& sheet) {
                                      shown << sheet.windowTitle();
                                      sheet.show();
                                      row(sheet, 1, "VITE", "Vite", "2", "1");
                                      sheet.EditQuantita->setText("1");
                                      sheet.CheckBoxCreaArticolo->setChecked(false);
                                      EXPECT_TRUE(sheet.CheckBoxRapida->isChecked());
                                      sheet.CheckBoxRapida->setChecked(false);
                                      test::RealClick(sheet.ToolButtonCrea);
                                      return sheet.result();
                                  }));
    OpenProductionSheetForm();
    EXPECT_EQ(shown, (QStringList{"Seleziona Scheda di Produzione", "Schede di Produzione N. 0007"}));
    EXPECT_EQ(search.caption, "Prodotto Finito Padre (o simile)");
    EXPECT_EQ(quickMarksAsked, 1);
    EXPECT_FALSE(PersonalisationFlag(kSheetQuickSearchLine));
    // The load of the lot and the unload of the screws, which shows that the sheet opened from the
    // menu is wired to the same posting as the one built directly.
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_TRUE(sheetFiles().contains("0007-05032024-TAVOLO-050324-Tavolo-.s24")) << sheetFiles().join('|').toStdString();
}

}  // namespace
}  // namespace production_sheet_test
}  // namespace zel
