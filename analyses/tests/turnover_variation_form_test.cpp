// The turnover variation analysis of the documents: the scan of the key files of the chosen kind,
// years and books, the headers or the rows by what the run needs, the measures and counters, the
// progressive variation with its rank marks, the kind switch, the "~01" configurations, the last-used
// text and the document context kept across the window.

#include "analyses/turnover_variation_form.h"

#include "analyses/analysis_forms.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zel {
namespace {

// An article row to be stored. Tests fill it by position, as {3, 10, 4} for three pieces at price
// 10 and cost 4, and leave the rest to the defaults, so a new member belongs at the end and a
// reordering would silently change the stored amounts.
struct Row {
    double quantity = 1;
    double price = 10;
    double cost = 0;
    double vat = 22;
    // The default text is also what the description filter "V" finds in the lire test.
    const char* description = "VITE";
    int category = 0;  // the article's first category
};

// A document to be stored, filled by position like Row. The header amounts taxable and total are
// independent of rows: where a test makes them disagree, as 999 against rows worth 30, the result
// shows whether the headers or the rows were summed.
struct Doc {
    int day = 10;
    int month = 1;
    double taxable = 100;
    double total = 122;
    bool creditNote = false;
    // Written to the key only; store leaves the header's own state at 'N' whatever is given here.
    char state = 'N';
    int party = 1;
    int competenceMonth = 0;  // 0: no competence date
    int competenceYear = 0;
    const char* zone = "NORD";
    int partyCategory = 0;
    bool newCustomer = false;
    // Left empty, the key gets kNoDocumentRecord as its first row, and a run that reads the rows
    // finds none for this document.
    std::vector<Row> rows = {};
};

// Each test stores the files it needs, opens the window, sets the years and the choices, runs the
// analysis, then reads the result from the global VariationTable or from the grid. The kind, the
// year and the book are globals shared with the program, so SetUp puts them at a known start.
class TurnoverVariationTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        InstallDocumentServices();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
    }
    void TearDown() override
    {
        // The window goes first, while what the base fixture has set up is still there.
        form.reset();
        test::ArchiveFolderTest::TearDown();
    }

    // The window as its command opens it, on the kind.
    void open(int kind)
    {
        // The kind is set before the window is built, so that the constructor and the calls after
        // it see the same kind.
        CurrentDocumentKind = kind;
        form = std::make_unique<TurnoverVariationForm>();
        form->FillKindCombo();
        form->PrepareTurnover();
        form->show();
    }

    // The key, header and row files of a year of the kind's book, written as the program stores them.
    static void store(int kind, int year, int book, const std::vector<Doc>& docs)
    {
        // The file names and the record encoding take no kind, year or book as arguments: these
        // come from the globals, which are switched here and put back at the end. A test can
        // therefore store several years and books without disturbing the context it opens the
        // window in.
        const int savedKind = CurrentDocumentKind;
        const int savedYear = CurrentDocumentYear;
        const int savedBook = GetCurrentSeriesIndex();
        CurrentDocumentKind = kind;
        CurrentDocumentYear = year;
        SetCurrentSeriesIndex(book);
        FILEKEY_TESTFATT2f empty;
        ClearDocumentKey(empty);
        // The key file begins with an empty record that belongs to no document, so the key of
        // document n is record n, whereas its header is record n - 1. The header and row files
        // have no such leading record.
        QByteArray keys = EncodeKeyRecord(empty), headers, rows;
        int n = 0, rowRecord = 0;
        for (const Doc& d : docs) {
            ++n;
            FileRec_TestFatt2v header;
            ClearDocumentHeader(header);
            header.NumDoc = n;
            header.Stato2 = 'N';
            Rec_TestFatt2v& h = header.REC;
            h.NumDoc = h.NUM_FATT = n;
            h.NOMECLIFATT = d.party;
            h.DGG = std::uint16_t(d.day);
            h.DMM = std::uint16_t(d.month);
            h.DAA = std::uint16_t(year);
            // A competence month brings day 1 with it; without one, day, month and year are all 0,
            // which stands for no competence date.
            h.CpG = d.competenceMonth ? 1 : 0;
            h.CpM = std::uint8_t(d.competenceMonth);
            h.CpA = std::uint16_t(d.competenceYear);
            h.TOT_IMPONIBILE = d.taxable;
            h.TOT_FATTURA = d.total;
            h.NotaCreditoOk = d.creditNote;
            h.DestFattNom1 = QStringLiteral("ROSSI %1").arg(n);
            h.DestFattCit = QStringLiteral("MILANO");
            h.Prov = QStringLiteral("MI");
            h.Zona = QString::fromLatin1(d.zone);
            h.CodCli1 = d.partyCategory;
            h.NuovoCli = d.newCustomer;
            FILEKEY_TESTFATT2f key;
            ClearDocumentKey(key);
            key.NumDocu = n;
            key.STATO1 = d.state;
            key.NOMECLIFATT = d.party;
            key.DataDoc = MakeDateKey31(d.day, d.month, year);
            key.NUMRECTEST = n - 1;
            // rowRecord counts the rows written so far for all documents, so at this point it is
            // the number of the record this document's first row will take. After a first document
            // of three rows (records 0 to 2), the second one starts at 3.
            key.NUMRECDETT3 = d.rows.empty() ? kNoDocumentRecord : rowRecord;
            for (std::size_t r = 0; r < d.rows.size(); ++r) {
                FileRec_DettFatt2v record;
                record.NumDoc = n;
                record.Stato3 = 'N';
                record.REC_F = ClearDetailImage();
                // The codes restart at ART1 in each document, and all begin with "ART", so the
                // code filter "ART" forces the rows to be read without excluding any.
                record.REC_F.CODART = QStringLiteral("ART%1").arg(r + 1);
                record.REC_F.DSCR = QString::fromLatin1(d.rows[r].description);
                record.REC_F.QTA1 = d.rows[r].quantity;
                record.REC_F.PRZ = d.rows[r].price;
                record.REC_F.CstUlt = d.rows[r].cost;
                record.REC_F.IVA3 = d.rows[r].vat;
                record.REC_F.CodProd1 = d.rows[r].category;
                // Raised before the link is set: it now holds the number of the next record, which
                // is the successor within the document. Three rows from record 0 link 0 to 1 and 1
                // to 2, and the last gets kNoDocumentRecord, so a chain never runs on into the
                // next document.
                ++rowRecord;
                record.NREC_SUCC = r + 1 < d.rows.size() ? rowRecord : kNoDocumentRecord;
                rows += EncodeDetailFileRecord(record);
            }
            keys += EncodeKeyRecord(key);
            headers += EncodeHeaderFileRecord(header);
        }
        // One key, header and row file for the kind, year and book in force, written over whatever
        // had the same name. The globals must still be the switched ones here.
        write(BuildDocumentFileName(QStringLiteral("KEY"), false), keys);
        write(BuildDocumentFileName(QStringLiteral("TST"), false), headers);
        write(BuildDocumentFileName(QStringLiteral("DTT"), false), rows);
        CurrentDocumentKind = savedKind;
        CurrentDocumentYear = savedYear;
        SetCurrentSeriesIndex(savedBook);
    }
    // An ASSERT can only be used in a function returning void, and it leaves only this function:
    // after a failed open the test goes on, with the failure recorded. The file is flushed and
    // closed when f goes out of scope.
    static void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }

    void years(int first, int last)
    {
        form->SpinEdit_aa1->setValue(first);
        form->SpinEdit_aa2->setValue(last);
    }
    // The click falls close to the left edge at half height, on the indicator of a check box. The
    // centre of a box wider than its caption can lie outside the area that reacts.
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }
    void measure(int item) { form->RadioGroup2->setItemIndex(item); }
    void analyse() { click(form->ButtonAnalizza); }
    // Both indexes start from 1: the year is its position in the chosen span, not the calendar
    // year. With 2023 to 2024, value(2, 1) is January 2024.
    static double value(int year, int month) { return VariationTable[std::size_t(year)][std::size_t(month)]; }
    // Row 0 holds the headings, rows 1 to 12 the months and row 14 the total. With two years,
    // columns 1 and 2 are the years and column 4 is the variation.
    QString cell(int row, int column) const { return GridCellText(form->JvSg, row, column); }
    // Caption and figures are two labels; joined, one comparison covers both which records were
    // counted and how many.
    QString counters() const { return form->Label13->text() + u' ' + form->Label4->text(); }

    std::unique_ptr<TurnoverVariationForm> form;
};

TEST_F(TurnoverVariationTest, HeadersAddMonthsPerYearAndCreditNotesAndSkippedKeysDoNotCount)
{
    store(1, 2023, 0, {{10, 1, 100, 122}, {5, 3, 50, 61}});
    // January comes to 300 - 40 = 260. The credit note lowers the sum but is still a document
    // used: two of 2023 and three of 2024 make the 5 of the counter, while the two deleted keys
    // and the one without a party enter neither side of it.
    store(1, 2024, 0,
          {{10, 1, 300, 366},
           {11, 1, 40, 48.8, true},                          // credit note: lowers January
           {12, 1, 1000, 1220, false, 'A'},                  // deleted
           {12, 1, 1000, 1220, false, 'V'},                  // read as deleted
           {12, 1, 1000, 1220, false, 'N', -1},              // no party: no document
           {10, 2, 70, 85.4}});
    open(1);
    years(2023, 2024);
    analyse();
    EXPECT_DOUBLE_EQ(value(1, 1), 100);
    EXPECT_DOUBLE_EQ(value(1, 3), 50);
    EXPECT_DOUBLE_EQ(value(2, 1), 260);
    EXPECT_DOUBLE_EQ(value(2, 2), 70);
    EXPECT_EQ(counters(), "Documenti utilizzati: 5/5");
    EXPECT_FALSE(form->RowsRead());
    EXPECT_EQ(cell(14, 0), "Totale Imponibile");
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Analisi Variazione \"") + GetInvoiceNamePlural() + "\" dal 01/01/2023 al 31/12/2024");
    // The variation of January: (260 - 100) / 100, without a "%".
    EXPECT_EQ(cell(1, 4), FormatNumber(PercentMinusFormatCode, true, 160));
    EXPECT_FALSE(cell(1, 4).contains(u'%'));

    // The same files by document total: January becomes 366 - 48.8 = 317.2, and the label of the
    // total row follows the measure.
    measure(1);
    analyse();
    EXPECT_DOUBLE_EQ(value(2, 1), 366 - 48.8);
    EXPECT_EQ(cell(14, 0), "Totale Fatturato");
}

TEST_F(TurnoverVariationTest, TheMeasureAndTheFiltersDecideWhetherRowsAreRead)
{
    // The header amounts are deliberately far from the rows: January 2024 has 999 in the header
    // but 3 x 10 = 30 in its ordinary row, so each expected value tells which file was read.
    store(1, 2023, 0, {{10, 1, 1, 1, false, 'N', 1, 0, 0, "NORD", 0, false, {{2, 10, 4}}}});
    store(1, 2024, 0,
          {{10, 1, 999, 999, false, 'N', 1, 0, 0, "NORD", 0, false,
            {{3, 10, 4}, {5, 0, 0, 22, "NOTA"}, {1, 7, 0, 22, "OMAGGIO"}}},
           {10, 2, 999, 999, true, 'N', 1, 0, 0, "NORD", 0, false, {{1, 10, 4}}}});
    // With the option on, the "OMAGGIO" row is left out; were it counted, the amount would be 37
    // instead of 30 and the quantity 4 instead of 3.
    FreeGoodsVatOn = true;
    open(1);
    years(2023, 2024);
    struct Case {
        int measure;
        bool codeFilter;
        double january2024;
        double february2024;
        QString counters;
    };
    // Measures 0 and 1 are amounts that the headers can give, and they turn to the rows only when
    // a row filter is set; measures 2 and 3, quantity and margin, read the rows in any case.
    // February holds a credit note, so its row figures come out negative: -10, -1, -(10 - 4) and
    // -12.2.
    const Case cases[] = {
        {0, false, 999, -999, "Documenti utilizzati: 3/3"},
        {0, true, 30, -10, "Righe dettaglio utilizzate: 3/3"},          // the code filter needs the rows
        {2, false, 3, -1, "Righe dettaglio utilizzate: 3/3"},           // a zero-price row adds no quantity
        {3, false, 30 - 12, -(10 - 4), "Righe dettaglio utilizzate: 3/3"},
        {1, false, 999, -999, "Documenti utilizzati: 3/3"},
        {1, true, 30 * 1.22, -12.2, "Righe dettaglio utilizzate: 3/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure);
        measure(c.measure);
        // The same window serves all the cases, so the filter is emptied explicitly where a case
        // has none; otherwise the text of the case before would still apply.
        form->FilterEdits[0]->setText(c.codeFilter ? QStringLiteral("ART") : QString());
        analyse();
        EXPECT_NEAR(value(2, 1), c.january2024, 1e-9);
        EXPECT_NEAR(value(2, 2), c.february2024, 1e-9);
        EXPECT_EQ(counters(), c.counters);
    }
    // The free-goods option off: the "OMAGGIO" row counts like any other.
    FreeGoodsVatOn = false;
    measure(2);
    analyse();
    // 3 + 1 = 4: the five pieces of the zero-price "NOTA" row stay out, since that rule does not
    // depend on the option.
    EXPECT_DOUBLE_EQ(value(2, 1), 4);
}

TEST_F(TurnoverVariationTest, PricesWithVatAreMadeNetAndAnArticleCategoryNeedsTheRows)
{
    // Both header amounts are 0, so whatever is found comes from the rows. Nothing is stored for
    // 2023, and 2024 is still the second year of the table.
    store(1, 2024, 0, {{10, 1, 0, 0, false, 'N', 1, 0, 0, "NORD", 0, false, {{1, 122, 0, 22, "A", 3}, {1, 110, 0, 110, "B", 4}}}});
    SalesPricesIncludeVat = true;
    open(1);
    years(2023, 2024);
    measure(0);
    form->Groups[3].listed->click();
    // The list holds category numbers as two-digit text; "03" keeps the row whose first category
    // is 3.
    form->Groups[3].list->setText(QStringLiteral("03"));
    analyse();
    EXPECT_TRUE(form->RowsRead());
    // 122 with 22% in: 100; the category-4 row is filtered out.
    EXPECT_NEAR(value(2, 1), 100, 1e-9);
    form->Groups[3].all->click();
    measure(3);
    analyse();
    // A VAT code of 110 counts by its 10%; no cost, so the margin is the net amount.
    EXPECT_NEAR(value(2, 1), 200, 1e-9);
}

TEST_F(TurnoverVariationTest, CompetenceDateAndSubPeriod)
{
    store(1, 2023, 0, {{10, 1, 1, 1}});
    store(1, 2024, 0,
          {{10, 1, 100, 0, false, 'N', 1, 3, 2024},   // competence March
           {20, 12, 40, 0, false, 'N', 1, 1, 2025},   // competence outside the year
           {10, 2, 7, 0}});                            // no competence date
    open(1);
    years(2023, 2024);
    // Ticked, the month is taken from the competence date. A document that has none, or whose
    // competence lies in 2025, is left out entirely instead of falling back to its document month,
    // hence the zeros for February, December and January.
    form->CheckBox2->setChecked(true);
    analyse();
    EXPECT_DOUBLE_EQ(value(2, 3), 100);
    EXPECT_DOUBLE_EQ(value(2, 1), 0);
    EXPECT_DOUBLE_EQ(value(2, 2), 0);
    EXPECT_DOUBLE_EQ(value(2, 12), 0);

    // The sub-period still tests the document date: January only keeps the first document.
    form->CheckBox_Per->setChecked(true);
    form->SpinEdit_g1->setValue(1);
    form->SpinEdit_m1->setValue(1);
    form->SpinEdit_g2->setValue(31);
    form->SpinEdit_m2->setValue(1);
    analyse();
    EXPECT_DOUBLE_EQ(value(2, 3), 100);
}

TEST_F(TurnoverVariationTest, LireAreConvertedFromTheThresholdOnlyInTheHeaders)
{
    // Three months for three cases: a header amount over the threshold, one under it, and a
    // document whose header is 0 and whose amount is only in its row.
    store(1, 2024, 0, {{10, 1, 1936270, 0}, {10, 2, 99000, 0}, {10, 3, 0, 0, false, 'N', 1, 0, 0, "NORD", 0, false, {{1, 1936270}}}});
    open(1);
    years(2023, 2024);
    form->CheckBox10->setChecked(false);
    form->CheckBox_Conv->setChecked(true);
    form->Edit_Imp->setText(QStringLiteral("100000"));
    analyse();
    // 1936270 / 1936.27 = 1000, at the fixed rate of 1936.27 lire to the euro. The 99000 of
    // February is below the threshold of 100000 and stays as stored.
    EXPECT_NEAR(value(2, 1), 1000, 1e-6);
    EXPECT_DOUBLE_EQ(value(2, 2), 99000);
    measure(2);
    form->RadioGroup2->setItemIndex(0);
    form->FilterEdits[1]->setText(QStringLiteral("V"));  // the description filter reads the rows
    form->CheckBox27->setChecked(true);
    analyse();
    // The conversion is still ticked and the row is well over the threshold, yet its amount comes
    // through unchanged.
    EXPECT_DOUBLE_EQ(value(2, 3), 1936270);
}

TEST_F(TurnoverVariationTest, APurchaseKindHidesTheCustomersTabButItsChoicesStillFilter)
{
    // Two documents in the same month, told apart by party category (2 and 5) and by zone, so the
    // January sum shows which of them passed: 100, 30, or 130 for both.
    store(5, 2024, 0, {{10, 1, 100, 0, false, 'N', 1, 0, 0, "NORD-EST", 2}, {10, 1, 30, 0, false, 'N', 1, 0, 0, "SUD", 5}});
    open(1);
    years(2023, 2024);
    EXPECT_TRUE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet2)));
    // The category is chosen while the tab is still visible under a sales kind. It must go on
    // filtering after the switch below hides the tab.
    form->Groups[0].listed->click();
    form->Groups[0].list->setText(QStringLiteral("02"));
    // The items are the kinds in order from 0, so item 4 is kind 5; the change also updates the
    // global kind that the analysis reads.
    form->ComboBox_Tp12345->setCurrentIndex(4);
    EXPECT_EQ(CurrentDocumentKind, 5);
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet2)));
    EXPECT_EQ(form->FilterBoxes[2]->text(), "Nome Fornit.");
    EXPECT_TRUE(form->FilterBoxes[2]->toolTip().endsWith("Fornitore"));
    // The name picker searches the suppliers of a purchase kind, the customers of a sales kind.
    // The user leaves the search window without a choice: the edit keeps its text.
    for (ArchiveDescriptor* parties : {&CustomersArchive, &SuppliersArchive}) {
        const bool suppliers = parties == &SuppliersArchive;
        *parties = test::MakeTestArchive({{"Nome", 20}}, suppliers ? AFornitori7 : AClienti7,
                                         suppliers ? QStringLiteral("FORNITOR") : QStringLiteral("CLIENTI"));
        (*parties)->DAT.CorrCampiDef3[FieldRole::PartyName] = 1;
        test::AppendTestElement(**parties, 1, test::MakeTestRecord(**parties, {{1, "Rossi"}}));
    }
    test::SearchWindowSeen search;
    // The script is installed before each double click. Both passes write to the same record, so
    // its count of windows shown reaches 2 at the end.
    test::ScriptSearchWindow(search, nullptr);
    QTest::mouseDClick(form->FilterEdits[2], Qt::LeftButton);
    EXPECT_EQ(search.archive, SuppliersArchive.get());
    form->FilterEdits[2]->clear();
    analyse();
    // Only the document of category 2 is counted; had the hidden tab's choice been dropped, the
    // sum would be 130.
    EXPECT_DOUBLE_EQ(value(2, 1), 100);
    // The zone compares its first five characters: "NORD-EST" is "NORD-".
    form->Groups[0].all->click();
    form->FilterEdits[5]->setText(QStringLiteral("NORD-EST"));
    analyse();
    EXPECT_DOUBLE_EQ(value(2, 1), 0);
    form->FilterEdits[5]->setText(QStringLiteral("NORD-"));
    analyse();
    EXPECT_DOUBLE_EQ(value(2, 1), 100);
    form->ComboBox_Tp12345->setCurrentIndex(0);
    EXPECT_EQ(form->FilterBoxes[2]->text(), "Nome Cliente");
    test::ScriptSearchWindow(search, nullptr);
    QTest::mouseDClick(form->FilterEdits[2], Qt::LeftButton);
    EXPECT_EQ(search.archive, CustomersArchive.get());
    EXPECT_EQ(search.shows, 2);
    EXPECT_TRUE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet2)));
}

// The year columns move with their cells (what is printed follows); the month column stays.
TEST_F(TurnoverVariationTest, MovingAYearColumnMovesItsCells)
{
    store(1, 2023, 0, {{10, 1, 100, 122}});
    store(1, 2024, 0, {{10, 1, 300, 366}});
    open(1);
    years(2023, 2024);
    analyse();
    const QString year2023 = cell(1, 1);
    const QString year2024 = cell(1, 2);
    // If both years showed the same text, the exchange of the cells could not be seen.
    ASSERT_NE(year2023, year2024);
    QHeaderView* header = form->JvSg->horizontalHeader();
    // Moves the second year in front of the first. The cells themselves change places and the
    // header returns to its natural order, so the code that reads the grid by column number finds
    // the new sequence.
    header->moveSection(2, 1);
    EXPECT_EQ(cell(1, 1), year2024);
    EXPECT_EQ(cell(1, 2), year2023);
    EXPECT_EQ(header->visualIndex(1), 1);
    // An attempt to put a year before the month column: nothing moves, neither the cells nor the
    // header.
    header->moveSection(1, 0);
    EXPECT_EQ(cell(1, 1), year2024);
    EXPECT_EQ(header->logicalIndex(0), 0);
}

TEST_F(TurnoverVariationTest, TwoBooksAddIntoOneTable)
{
    CurrentDocumentKind = 1;
    // The number of books is set before the window opens; more than one brings up the group with
    // the list of books, one item each.
    SetSeriesCount(2);
    store(1, 2024, 0, {{10, 1, 100, 0}});
    store(1, 2024, 1, {{10, 1, 20, 0}, {10, 4, 5, 0}});
    open(1);
    years(2023, 2024);
    ASSERT_FALSE(form->GroupBox_Boll->isHidden());
    ASSERT_EQ(form->CheckListBox_Boll->count(), 2);
    analyse();
    // At the start only the current book, the first, is ticked, so the 20 of the second does not
    // count yet.
    EXPECT_DOUBLE_EQ(value(2, 1), 100);
    form->CheckListBox_Boll->item(1)->setCheckState(Qt::Checked);
    analyse();
    // The table is filled afresh by each run: 100 + 20 = 120, and not 100 + 120.
    EXPECT_DOUBLE_EQ(value(2, 1), 120);
    EXPECT_DOUBLE_EQ(value(2, 4), 5);
    EXPECT_EQ(counters(), "Documenti utilizzati: 3/3");
}

TEST_F(TurnoverVariationTest, ProgressiveVariationAndRankMarks)
{
    // 2023: 100 in each of January to April; 2024: 150, 50, 150, 120.
    store(1, 2023, 0, {{1, 1, 100, 0}, {1, 2, 100, 0}, {1, 3, 100, 0}, {1, 4, 100, 0}});
    store(1, 2024, 0, {{1, 1, 150, 0}, {1, 2, 50, 0}, {1, 3, 150, 0}, {1, 4, 120, 0}});
    open(1);
    years(2023, 2024);
    ASSERT_FALSE(form->CheckBox_vpv->isHidden());
    click(form->CheckBox_vpv);
    analyse();
    const auto pct = [](double v) { return FormatNumber(PercentMinusFormatCode, true, v); };
    // The progressive part compares the sums from January up to the row's month. For March it is
    // (350 - 300) / 300, about 16.67, beside a monthly variation of 50.
    const auto prog = [](double v) { return QStringLiteral("   (") + FormatNumber(PercentMinusFormatCode, false, v) + u')'; };
    EXPECT_EQ(cell(0, 4), "Variazione %  (Prog)");
    // January and March tie at 50: the upper row ranks first; February's -50 comes last.
    EXPECT_EQ(cell(1, 4), pct(50) + prog(50) + " $1");
    EXPECT_EQ(cell(2, 4), pct(-50) + prog(0) + " $4");
    EXPECT_EQ(cell(3, 4), pct(50) + prog(100.0 * 50 / 300) + " $2");
    EXPECT_EQ(cell(4, 4), pct(20) + prog(100.0 * 70 / 400) + " $3");
    // May has no amount in either year, so its cell stays empty and takes no rank.
    EXPECT_TRUE(cell(5, 4).isEmpty());
    // The total compares the whole years, 470 against 400, which is 17.5: the same as April's
    // progressive value, as nothing follows April. It carries no progressive part and no rank.
    EXPECT_EQ(cell(14, 4), pct(100.0 * 70 / 400));

    // Unticked, the grid is laid out again from the table without the suffixes.
    click(form->CheckBox_vpv);
    EXPECT_EQ(cell(0, 4), "Variazione %");
    EXPECT_EQ(cell(1, 4), pct(50));
}

TEST_F(TurnoverVariationTest, SettingsFileKeepsItsLinesAndTheKindSwitchesTheWindow)
{
    CurrentDocumentKind = 1;
    SetSeriesCount(3);
    open(1);
    years(2020, 2024);
    measure(3);
    form->CheckBox2->setChecked(true);
    form->CheckBox_vpv->setChecked(true);
    form->CheckListBox_Boll->item(2)->setCheckState(Qt::Checked);
    // A round trip through a kind with a single book, which changes what the list of books has to
    // show. The third book is ticked again afterwards, so the file does not depend on whether the
    // list kept the earlier tick.
    form->ComboBox_Tp12345->setCurrentIndex(1);  // DdT: one book
    form->ComboBox_Tp12345->setCurrentIndex(0);
    form->CheckListBox_Boll->item(2)->setCheckState(Qt::Checked);
    const QString file = path("conf~01");
    ASSERT_TRUE(form->SalvaTurnoverIn(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QTextStream(&f).readAll().split(u'\n');
    // Guards the fixed indexes below, the highest being 213. Lines are counted from 0, and an
    // unticked book leaves an empty line, not "0".
    ASSERT_GE(lines.size(), 214);
    EXPECT_EQ(lines[6], "1");    // CheckBox2
    EXPECT_EQ(lines[25], "1");   // book 1, the current one
    EXPECT_EQ(lines[26], "");    // book 2
    EXPECT_EQ(lines[27], "1");   // book 3
    EXPECT_EQ(lines[79], "3");   // the measure
    EXPECT_EQ(lines[80], "2020");
    EXPECT_EQ(lines[89], "1");   // CheckBox2 again
    EXPECT_EQ(lines[90], "1");   // CheckBox_vpv
    EXPECT_EQ(lines[91], "0");   // the kind's item
    EXPECT_EQ(lines[213], "ScNfilVx9Ukj");

    // A purchase kind's file switches the window to it; a kind out of range leaves the combo empty
    // and the analysed kind as it was.
    QStringList changed = lines;
    changed[91] = QStringLiteral("4");
    changed[26] = QStringLiteral("1");
    // Writes the lines back in text mode with the same separator they were split on, so every
    // setting keeps its line number; the loader finds settings by position.
    const auto writeLines = [&](const QStringList& text) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
        out.write(text.join(u'\n').toUtf8());
    };
    writeLines(changed);
    // The window is moved to another kind and another measure first, so that both expected values
    // can only come from the file.
    form->ComboBox_Tp12345->setCurrentIndex(2);
    measure(0);
    ASSERT_TRUE(form->CaricaTurnoverDa(file));
    EXPECT_EQ(form->ComboBox_Tp12345->currentIndex(), 4);
    EXPECT_EQ(CurrentDocumentKind, 5);
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet2)));
    EXPECT_EQ(form->RadioGroup2->itemIndex(), 3);
    EXPECT_TRUE(form->CheckBox2->isChecked());

    changed[91] = QStringLiteral("12");
    writeLines(changed);
    ASSERT_TRUE(form->CaricaTurnoverDa(file));
    // An index of -1 means no item is selected. Kind 5 is what the previous load left in force.
    EXPECT_EQ(form->ComboBox_Tp12345->currentIndex(), -1);
    EXPECT_EQ(CurrentDocumentKind, 5);
}

TEST_F(TurnoverVariationTest, LastUsedTextHasEighteenFieldsAndComesBack)
{
    open(1);
    years(2019, 2023);
    measure(2);
    click(form->CheckBox_trim);
    form->CheckBox2->setChecked(true);
    form->StoreTurnoverVariationLastUsed();
    // Each field is closed by its own "|", the last one too. The first three are the two years and
    // the measure; the "S" and "N" fields are choices ticked or not.
    EXPECT_EQ(TurnoverVariationLastUsed(), "2019|2023|2|S|N|N|N|N|N|N|S|N|S|0|N|S|N|N|");
    // The window is destroyed and built again, so the values checked below can have come back only
    // through the text.
    form.reset();
    open(1);
    EXPECT_EQ(form->SpinEdit_aa1->value(), 2019);
    EXPECT_EQ(form->SpinEdit_aa2->value(), 2023);
    EXPECT_EQ(form->RadioGroup2->itemIndex(), 2);
    EXPECT_TRUE(form->CheckBox_trim->isChecked());
    EXPECT_TRUE(form->CheckBox2->isChecked());

    // A span of a single year goes back to the last four years.
    TurnoverVariationLastUsed() = QStringLiteral("2023|2023|1|");
    form.reset();
    open(1);
    // A difference of 3 is a span of four years. The stored text stops after three fields, and the
    // window opens on it all the same.
    EXPECT_EQ(form->SpinEdit_aa2->value() - form->SpinEdit_aa1->value(), 3);
}

TEST_F(TurnoverVariationTest, TheDocumentInHandIsTheSameAfterTheWindow)
{
    store(1, 2024, 0, {{10, 1, 100, 0, false, 'N', 1, 0, 0, "NORD", 0, false, {{1, 10}}}});
    // The document in hand differs from the analysed one in kind, year, name, number and row, so
    // anything the run leaves behind in the globals would show up below.
    CurrentDocumentKind = 3;
    CurrentDocumentYear = 2021;
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("IN MANO");
    CurrentDocumentKey.NumDocu = 7;
    ARTC row;
    InitDetailRow(row);
    row.REC.CODART = QStringLiteral("KEEP");
    CurrentDocumentRows.append(row);
    // The function stands in for the user while the window is open as a modal form: it sets the
    // choices, runs the analysis and closes with Rejected.
    test::ScriptModalForm<TurnoverVariationForm>([](TurnoverVariationForm& f) {
        EXPECT_EQ(f.ComboBox_Tp12345->currentIndex(), 0);
        EXPECT_EQ(f.windowTitle(), "Analisi Variazione del Fatturato");
        f.SpinEdit_aa1->setValue(2023);
        f.SpinEdit_aa2->setValue(2024);
        // The quantity measure makes the run read row records as well, so the check extends to the
        // list of rows in hand.
        f.RadioGroup2->setItemIndex(2);
        f.ButtonAnalizza->click();
        EXPECT_DOUBLE_EQ(VariationTable[2][1], 1);
        return QDialog::Rejected;
    });
    OpenTurnoverVariationAnalysisForm(1);
    // Takes the script away again, so that it does not answer for windows of later tests.
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(CurrentDocumentKind, 3);
    EXPECT_EQ(CurrentDocumentYear, 2021);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, "IN MANO");
    EXPECT_EQ(CurrentDocumentKey.NumDocu, 7);
    ASSERT_NE(CurrentDocumentRows.head(), nullptr);
    EXPECT_EQ(CurrentDocumentRows.head()->REC.CODART, "KEEP");
    // Exactly one row is left in the list: the scan has added none of its own.
    EXPECT_EQ(CurrentDocumentRows.head()->Pasucc, nullptr);
    // The choices are remembered even though the window was closed with Rejected.
    EXPECT_EQ(TurnoverVariationLastUsed().section(u'|', 0, 2), "2023|2024|2");
}

TEST_F(TurnoverVariationTest, PrintPreviewsTheGridUnderItsSlotAndAutomaticTitle)
{
    store(1, 2023, 0, {{10, 1, 100, 0}});
    store(1, 2024, 0, {{10, 1, 150, 0}});
    open(1);
    years(2023, 2024);
    analyse();
    std::vector<GridPrintRequest> requests;
    // Instead of showing a dialog, the service copies the request into the local vector, which is
    // read after the click has returned.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) { requests.push_back(request); };
    click(form->ButtonStampa);
    // Put back before the first ASSERT: a failing one leaves the test at once, and the service
    // would keep a function that refers to a vector already gone.
    RestoreDefaultOutputServices();
    ASSERT_EQ(requests.size(), 1u);
    const GridPrintRequest& r = requests.front();
    EXPECT_EQ(r.grid, form->JvSg);
    EXPECT_EQ(r.settingsName.left(5), "Ds_19");
    EXPECT_EQ(form->Edit2->text(), "Analisi  dal 01/01/2023 al 31/12/2024");
    // The printed title puts "Analisi " in front of an edit text that begins with the same word,
    // so the word appears twice after the date prefix.
    EXPECT_EQ(r.title, GetPrintDatePrefix() + "Analisi " + form->Edit2->text());
}

}  // namespace
}  // namespace zel
