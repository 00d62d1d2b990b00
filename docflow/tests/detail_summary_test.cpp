/*
 * Writes small sales invoices to disk as binary key, header and row files, then checks the row
 * summary that is built from them. The fixture's store() encodes the files and build() collects
 * the document references and fills the grid, so the tests go through the real reading code. The
 * first tests compare grid cells, labels and totals for merging, credit notes, discounts, filters,
 * margins and the fold per document. The later ones cover the copy to an article list, the options
 * dialog, the grid form with its printing, and the whole run from selection to result. Kind, year
 * and book are global state, which store() sets before it asks for file names.
 */
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/radio_group.h"
#include "docflow/detail_summary.h"
#include "docflow/detail_summary_form.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace {

// The tests fill this by position, as in {"VITE", 2, 10}, so the order of the members matters. A
// new member belongs at the end, with a default.
struct DetailFixtureRow {
    QString code;
    double quantity = 0;
    double price = 0;
    double cost = 0;
    QString description = QStringLiteral("Articolo");
    double discount = 0;
};

// Also filled by position up to the rows; the discounts are set by name where a test needs them.
struct DetailFixtureDocument {
    int number = 1;
    QString party;
    bool creditNote = false;
    std::vector<DetailFixtureRow> rows;
    double headerDiscount1 = 0, headerDiscount2 = 0, lumpSum = 0, extraDiscount = 0;
};

QString Qty(double x)
{
    return FormatNumber(QuantityFormatCode, true, x);
}

QString Amount(double x)
{
    return FormatNumber(AmountFormatCode, true, x);
}

class DetailSummaryTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
        ResetDocumentParameters();
        DocumentParameters.AlphanumericNumbering = false;
        CurrentDocumentKind = 1;
        // Two books are declared for this kind because one test stores documents in both A and B.
        SeriesCounts[size_t(DocumentKindSlot(1))] = 2;
    }

    // The key, header and row files of a year and book of sales invoices.
    void store(const QString& letter, const std::vector<DetailFixtureDocument>& documents, int year = 2024)
    {
        // BuildDocumentFileName takes neither year nor book, so these globals must be set before
        // the names are built at the end. Otherwise book B would be written over book A.
        CurrentDocumentKind = 1;
        CurrentDocumentYear = year;
        SetCurrentSeriesByLetter(letter);
        int last = 0;
        for (const DetailFixtureDocument& d : documents)
            last = std::max(last, d.number);
        // The key file is indexed by document number: slot 0 and the numbers that are not in the
        // list get a cleared key. Documents 1 and 3 would give four keys, with 0 and 2 empty.
        std::vector<FILEKEY_TESTFATT2f> keys(size_t(last + 1));
        for (int n = 0; n <= last; ++n) {
            ClearDocumentKey(keys[size_t(n)]);
            keys[size_t(n)].NumDocu = n;
        }
        QByteArray headers, rows;
        for (const DetailFixtureDocument& d : documents) {
            FILEKEY_TESTFATT2f& key = keys[size_t(d.number)];
            key.STATO1 = 'N';
            key.NOMECLIFATT = 1;
            key.DataDoc = MakeDateKey31(10, 3, year);
            // The record position is the number of bytes gathered so far divided by the record
            // size, so it must be taken before this header is appended.
            key.NUMRECTEST = int(headers.size() / DocumentHeaderRecordSize);
            FileRec_TestFatt2v header;
            ClearDocumentHeader(header);
            header.NumDoc = d.number;
            header.Stato2 = 'N';
            header.REC.NumDoc = d.number;
            header.REC.NUM_FATT = d.number;
            header.REC.NOMECLIFATT = 1;
            header.REC.DGG = 10;
            header.REC.DMM = 3;
            header.REC.DAA = std::uint16_t(year);
            header.REC.DestFattNom1 = d.party;
            header.REC.NotaCreditoOk = d.creditNote;
            header.REC.ScontoPerc1 = d.headerDiscount1;
            header.REC.SCONTO2PERC = int(d.headerDiscount2);
            header.REC.ScontoForf3 = d.lumpSum;
            header.REC.ScontoPercAgg = d.extraDiscount;
            headers += EncodeHeaderFileRecord(header);
            // Points to the document's first row, or to the no-record mark when it has none. Like
            // the header position, it is read before the rows are added.
            key.NUMRECDETT3 = d.rows.empty() ? kNoDocumentRecord : int(rows.size() / DocumentDetailRecordSize);
            for (size_t i = 0; i < d.rows.size(); ++i) {
                FileRec_DettFatt2v row;
                row.NumDoc = d.number;
                const int here = int(rows.size() / DocumentDetailRecordSize);
                // Rows form a chain by record number, ended by the no-record mark. A document of
                // two rows followed by one of a single row gives 0 to 1, 1 to end, 2 to end.
                row.NREC_SUCC = i + 1 < d.rows.size() ? here + 1 : kNoDocumentRecord;
                row.REC_F.CODART = d.rows[i].code;
                row.REC_F.DSCR = d.rows[i].description;
                row.REC_F.QTA1 = d.rows[i].quantity;
                row.REC_F.PRZ = d.rows[i].price;
                row.REC_F.CstUlt = d.rows[i].cost;
                // Every stored row has 22% VAT, so a test can tell this rate from the default one.
                row.REC_F.IVA3 = 22;
                row.REC_F.SC1 = d.rows[i].discount;
                rows += EncodeDetailFileRecord(row);
            }
        }
        QByteArray keyBytes;
        for (const FILEKEY_TESTFATT2f& key : keys)
            keyBytes += EncodeKeyRecord(key);
        writeAt(BuildDocumentFileName("KEY", false), keyBytes);
        writeAt(BuildDocumentFileName("TST", false), headers);
        writeAt(BuildDocumentFileName("DTT", false), rows);
    }

    // BuildDocumentFileName gives a full path while writeFile wants one relative to the test
    // folder, so the base is cut off. The name must therefore start with base().
    void writeAt(const QString& name, const QByteArray& bytes) { writeFile(name.mid(base().size()), bytes); }

    static DetailSummary build(const DetailSummaryOptions& options, bool margin = false, bool perDocument = false,
                               const QString& books = QStringLiteral("A"))
    {
        DetailSummary s;
        s.Selection.FirstYear = 2024;
        s.Selection.LastYear = 2024;
        s.Selection.Series = books;
        // The selection's margin flag follows the per-document mode, not the margin argument,
        // which only switches the extra columns on.
        s.Selection.Margin = perDocument;
        s.Options = options;
        s.MarginColumns = margin;
        s.PerDocument = perDocument;
        CurrentDocumentKind = 1;
        DocumentRefList refs;
        // The references must be collected first, since the summary is built from them; the books
        // passed here decide which series are read.
        CollectDocumentRefs(refs, SummaryRefFilter(s.Selection), books, true);
        BuildDetailSummary(s, refs);
        return s;
    }

    // Default options hide rows whose amount is zero. Tests that are not about that filter start
    // from here, so that no row vanishes unnoticed.
    static DetailSummaryOptions anyAmount()
    {
        DetailSummaryOptions o;
        o.AmountFilter = DetailAnyAmount;
        return o;
    }

    static QStringList column(const DetailSummary& s, int c)
    {
        // Row 0 holds the headings, and the rows after LastRow are blank padding, so both are left
        // out.
        QStringList texts;
        for (int r = 1; r <= s.LastRow; ++r)
            texts << s.Grid.at(r, c);
        return texts;
    }
};

TEST_F(DetailSummaryTest, MergingListsAnArticleOnceUnderItsFirstDocumentWithTheApproximateLabel)
{
    // VITE is in both documents: 2 + 3 gives 5 in one row, which stays under document 1. With the
    // single DADO the total quantity is 6.
    store("A", {{1, "Rossi", false, {{"VITE", 2, 10}, {"DADO", 1, 5}}}, {2, "Bianchi", false, {{"VITE", 3, 12}}}});
    DetailSummaryOptions o = anyAmount();
    o.Merge = true;
    const DetailSummary s = build(o);
    ASSERT_EQ(s.LastRow, 2);
    EXPECT_EQ(column(s, 4), (QStringList{"VITE", "DADO"}));
    EXPECT_EQ(column(s, 1), (QStringList{"N.1", "N.1"}));
    EXPECT_EQ(s.Grid.at(1, 2), "* 01/A");  // merged rows carry the mark
    EXPECT_EQ(s.Grid.at(2, 2), " 01/A");
    EXPECT_EQ(s.Grid.at(1, 6), Qty(5));
    // The two VITE rows have different prices, 10 and 12, and the merged row shows no amount.
    EXPECT_TRUE(s.Grid.at(1, 9).isEmpty());
    EXPECT_EQ(s.Labels.Label2, "* Dati raggruppati, risultano approssimativi");
    EXPECT_EQ(s.Labels.Label1, "Totale quantità " + FormatNumber(QuantityFormatCode, false, 6));
    // Two rows of data still give a grid of the minimum height, plus the heading row.
    EXPECT_EQ(s.Grid.Rows, kDetailSummaryMinimumRows + 1);
    EXPECT_EQ(s.Grid.at(0, 8), "Prezzo i.e.");
    EXPECT_EQ(s.Grid.Columns, kDetailSummaryColumns);
}

TEST_F(DetailSummaryTest, MergingByTheFirstCharactersJoinsCodesThatShareThem)
{
    store("A", {{1, "Rossi", false, {{"ABC1", 1, 10}, {"ABC2", 2, 10}, {"XY", 4, 1}}}});
    DetailSummaryOptions o = anyAmount();
    o.Merge = true;
    o.PartialCode = true;
    // With three characters ABC1 and ABC2 fall together as "ABC...", with quantity 1 + 2 = 3. XY
    // is shorter than that, so it keeps its code without dots.
    o.PartialLength = 3;
    const DetailSummary s = build(o);
    EXPECT_EQ(column(s, 4), (QStringList{"ABC...", "XY"}));
    EXPECT_EQ(column(s, 6), (QStringList{Qty(3), Qty(4)}));

    // The same length without the partial code merges whole codes only.
    o.PartialCode = false;
    EXPECT_EQ(column(build(o), 4), (QStringList{"ABC1", "ABC2", "XY"}));
}

TEST_F(DetailSummaryTest, ACreditNoteLowersTheTotals)
{
    store("A", {{1, "Rossi", false, {{"VITE", 4, 10}}}, {2, "Rossi", true, {{"VITE", 1, 10}}}});
    const DetailSummary s = build(anyAmount());
    // The rows of a credit note are stored with positive quantities and change sign in the
    // summary: 4 - 1 = 3 pieces and 40 - 10 = 30.
    EXPECT_EQ(column(s, 6), (QStringList{Qty(4), Qty(-1)}));
    EXPECT_EQ(column(s, 9), (QStringList{Amount(40), Amount(-10)}));
    EXPECT_DOUBLE_EQ(s.Totals.Quantity, 3);
    EXPECT_DOUBLE_EQ(s.Totals.Amount, 30);
    EXPECT_EQ(s.Labels.Label2, "Totale Importo  " + FormatNumber(DocumentTotalsFormatCode, false, 30));
}

TEST_F(DetailSummaryTest, NetPriceTakesTheRowAndHeaderDiscounts)
{
    // Price 100, row discount 10%.
    const struct {
        bool addHeader;
        double first, second, lumpSum, extra;
        double net;
    } cases[] = {
        {false, 20, 0, 0, 0, 90},         // header discounts only when added to the rows
        {true, 20, 0, 0, 0, 72},          // 90 x 0.8
        {true, 20, 50, 0, 0, 36},         // 90 x 0.8 x 0.5
        {true, 20, 0, 5, 0, 90},          // a lump sum makes the first header discount 0
        {false, 20, 0, 0, 10, 81},        // the additional discount always counts
        {true, 20, 50, 5, 10, 40.5},      // 90 x 0.5 x 0.9
    };
    for (const auto& c : cases) {
        // A global switch, set anew in each pass because the cases mix both values.
        AddHeaderDiscountsToRowDiscounts = c.addHeader;
        DetailFixtureDocument d{1, "Rossi", false, {{"VITE", 2, 100}}};
        d.headerDiscount1 = c.first;
        d.headerDiscount2 = c.second;
        d.lumpSum = c.lumpSum;
        d.extraDiscount = c.extra;
        // Brings the price of 100 down to 90 before the header discounts come in. In the last case
        // the lump sum cancels the 20%, but the second discount and the additional one still
        // apply: 90 x 0.5 = 45, then 45 x 0.9 = 40.5.
        d.rows[0].discount = 10;
        store("A", {d});
        const DetailSummary s = build(anyAmount());
        EXPECT_EQ(s.Grid.at(1, 8), " " + FormatNumber(SalesPriceFormatCode, true, c.net)) << c.net;
        // The row has quantity 2, so its amount is twice the net price: 81 for a net of 40.5.
        EXPECT_EQ(s.Grid.at(1, 9), Amount(2 * c.net)) << c.net;
    }
}

TEST_F(DetailSummaryTest, TheAmountFilterHidesRowsByQuantityTimesPrice)
{
    // The filter looks at the product, so a row counts as zero when either factor is: 2 x 0 and 0
    // x 5 are both hidden by the non-zero filter.
    store("A", {{1, "Rossi", false, {{"NOPRICE", 2, 0}, {"NOQTY", 0, 5}, {"FULL", 1, 3}}}});
    const struct {
        int filter;
        QStringList codes;
    } cases[] = {
        {DetailAnyAmount, {"NOPRICE", "NOQTY", "FULL"}},
        {DetailNonZeroAmount, {"FULL"}},
        {DetailZeroAmount, {"NOPRICE", "NOQTY"}},
    };
    for (const auto& c : cases) {
        DetailSummaryOptions o;
        o.AmountFilter = c.filter;
        EXPECT_EQ(column(build(o), 4), c.codes) << c.filter;
    }
    // The default is "diverso da zero".
    EXPECT_EQ(DetailSummaryOptions().AmountFilter, DetailNonZeroAmount);
    // The default is kept in two places, the options struct and the personalisation settings, and
    // they must agree.
    SetPersonalisationDefaults();
    EXPECT_EQ(DetailSummaryAmountFilterSetting(), DetailNonZeroAmount);
}

TEST_F(DetailSummaryTest, TextFiltersOfCodeDescriptionAndParty)
{
    store("A", {{1, "Rossi Mario", false, {{"VITE10", 1, 1, 0, "Vite zincata"}, {"DADO", 1, 1, 0, "Dado"}}},
                {2, "Bianchi", false, {{"VITE20", 1, 1, 0, "Vite inox"}}}});
    // In a text filter the first flag switches it on. After the text, true/false means "starts
    // with", false/true means "contains", and false/false asks for the whole text, which is why
    // VITE alone finds neither VITE10 nor VITE20. Case does not count: INOX finds "Vite inox".
    // Filters combine with "and", so the last case is empty: the code with 10 belongs to Rossi,
    // not to Bianchi.
    const struct {
        DetailTextFilter code, description, party;
        QStringList codes;
    } cases[] = {
        {{true, "VITE", true, false}, {}, {}, {"VITE10", "VITE20"}},
        {{true, "VITE", false, false}, {}, {}, {}},
        {{}, {true, "INOX", false, true}, {}, {"VITE20"}},
        {{}, {}, {true, "ROSSI", true, false}, {"VITE10", "DADO"}},
        {{true, "10", false, true}, {}, {true, "BIANCHI", false, false}, {}},
    };
    for (const auto& c : cases) {
        DetailSummaryOptions o = anyAmount();
        o.Code = c.code;
        o.Description = c.description;
        o.Party = c.party;
        EXPECT_EQ(column(build(o), 4), c.codes) << c.codes.join(',').toStdString();
    }
}

TEST_F(DetailSummaryTest, MarginColumnsGiveAMarkupOfZeroForAZeroCost)
{
    store("A", {{1, "Rossi", false, {{"FREE", 1, 10, 0}, {"PAID", 2, 10, 8}}}});
    const DetailSummary s = build(anyAmount(), true);
    ASSERT_EQ(s.Grid.Columns, kDetailSummaryMarginColumns);
    // A markup is a percentage of the cost, so a cost of zero would mean dividing by zero; the
    // cell shows 0 instead.
    EXPECT_EQ(s.Grid.at(1, 13), " " + FormatNumber(PercentMinusFormatCode, false, 0) + " %");
    // Price 10 and cost 8 leave 2 on 8, which is 25%. The margin cell below is per piece, 2, not
    // the 4 of the whole row.
    EXPECT_EQ(s.Grid.at(2, 13), " " + FormatNumber(PercentMinusFormatCode, false, 25) + " %");
    EXPECT_EQ(s.Grid.at(2, 12), " " + FormatNumber(PurchaseCostFormatCode, true, 2));
    // Cost 16, margin 10 + 4.
    EXPECT_EQ(s.Labels.Label4, "Costo totale   " + FormatNumber(DocumentTotalsFormatCode, false, 16));
    EXPECT_EQ(s.Labels.Label5, "Margine totale " + FormatNumber(DocumentTotalsFormatCode, false, 14));
    // Worked out from the totals, 14 / 16, and not as a mean of the row percentages 0 and 25. The
    // free article adds its 10 to the margin but nothing to the cost.
    EXPECT_EQ(s.Labels.Label6, "Ricarico medio " + FormatNumber(PercentMinusFormatCode, false, 87.5) + "%");
    EXPECT_EQ(DetailSummaryPrintNote(s.Labels),
              s.Labels.Label1 + "      " + s.Labels.Label2 + "\r\n" + s.Labels.Label4 + "   " + s.Labels.Label5 + "   "
                  + s.Labels.Label6);
}

TEST_F(DetailSummaryTest, PerDocumentFoldKeepsDocumentsOfOtherBooksWithTheSameNumberApart)
{
    store("A", {{1, "Rossi", false, {{"P", 1, 10, 6}, {"Q", 2, 5, 3}}}});
    // Same number, year and date as the document in book A, so the book alone tells the two apart.
    store("B", {{1, "Verdi", false, {{"P", 1, 100, 50}}}});
    const DetailSummary s = build(DetailSummaryOptions(), true, true, "AB");
    ASSERT_EQ(s.LastRow, 2);
    EXPECT_EQ(column(s, 2), (QStringList{" 01/A", " 01/B"}));
    // One line for the whole document: 1 x 10 + 2 x 5 = 20, with a cost of 1 x 6 + 2 x 3 = 12.
    EXPECT_EQ(s.Grid.at(1, 9), FormatNumber(DocumentTotalsFormatCode, true, 20));
    EXPECT_EQ(s.Grid.at(1, 11).trimmed(), FormatNumber(PurchaseCostFormatCode, false, 12));
    EXPECT_EQ(s.Grid.at(2, 9), FormatNumber(DocumentTotalsFormatCode, true, 100));
    // A line that stands for a whole document has no article, so the code column is blank, heading
    // included.
    EXPECT_TRUE(s.Grid.at(1, 4).isEmpty());
    EXPECT_TRUE(s.Grid.at(0, 4).isEmpty());
    EXPECT_TRUE(s.Labels.Label1.isEmpty());
    EXPECT_DOUBLE_EQ(s.Totals.Amount, 120);
    EXPECT_DOUBLE_EQ(s.Totals.Cost, 62);
    EXPECT_EQ(column(s, 0), (QStringList{"1", "2"}));
}

TEST_F(DetailSummaryTest, CopyWritesAnArticleListThatReadsBack)
{
    // Differs from the 22% of the stored rows, so the 10 read back below shows that the list gets
    // the default rate and not the rate of the document.
    DefaultVatPercent = 10;
    store("A", {{1, "Rossi", false, {{"VITE", 3, 1.5}, {"", 0, 0, 0, "Solo testo"}, {"DADO", -2, 4}}}});
    const DetailSummary s = build(anyAmount());
    // The text-only row counts in the grid, but it has no code and is missing from the copied
    // list.
    ASSERT_EQ(s.LastRow, 3);
    const QString file = path("Altri/lista.Laa");
    ASSERT_TRUE(CopyDetailSummaryToArticleList(s, file));
    // The copy must leave the global row list empty, or its rows would mix with those loaded next.
    EXPECT_TRUE(CurrentDocumentRows.empty());
    ASSERT_TRUE(LoadRowsFromFile(file));
    QStringList rows;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        rows << QStringLiteral("%1 %2 %3 %4").arg(r->REC.CODART).arg(r->REC.QTA1).arg(r->REC.PRZ).arg(r->REC.IVA3);
    EXPECT_EQ(rows, (QStringList{"VITE 3 1.5 10", "DADO -2 4 10"}));
    EXPECT_TRUE(dialogs().shown().empty());

    // Written anew, not appended.
    ASSERT_TRUE(CopyDetailSummaryToArticleList(s, file));
    // Empties the global list so that the count comes from the second reading alone. Had the copy
    // been appended, the file would give four rows.
    FreeDetailRows();
    ASSERT_TRUE(LoadRowsFromFile(file));
    EXPECT_EQ(CountDetailRows(), 2);
}

TEST_F(DetailSummaryTest, OptionsDialogKeepsTheChoiceAndHidesTheMergeInThePerDocumentMode)
{
    // A grouping length set in the program's parameters becomes the starting value of the partial
    // code option and its length.
    GroupArticlesCodeLength = 4;
    EXPECT_TRUE(RememberedDetailSummaryOptions().PartialCode);
    EXPECT_EQ(RememberedDetailSummaryOptions().PartialLength, 4);

    test::ScriptModalForm<TFormRpDettRic>([](TFormRpDettRic& form) {
        form.show();
        EXPECT_TRUE(form.CheckBox11->isChecked());
        form.CheckBox1->setChecked(true);
        form.Edit1->setFocus();
        // Typed with blanks and in small letters on purpose: the text must come out trimmed and in
        // capitals, as "VI".
        test::RealKeyClicks(form.Edit1, "  vi ");
        form.RadioGroup1->setItemIndex(DetailZeroAmount);
        test::RealClick(form.BitBtnOk);
        return form.result();
    });
    DetailSummaryOptions chosen;
    ASSERT_TRUE(ChooseDetailSummaryOptions(false, chosen));
    EXPECT_EQ(chosen.Code.Text, "VI");
    // Confirming also stores the amount filter as a setting, besides the options remembered for
    // the next opening.
    EXPECT_EQ(DetailSummaryAmountFilterSetting(), DetailZeroAmount);
    EXPECT_EQ(RememberedDetailSummaryOptions().Code.Text, "VI");

    // Second opening, now per document: the merge box and the amount filter are hidden, while the
    // code typed before is filled in again.
    test::ScriptModalForm<TFormRpDettRic>([](TFormRpDettRic& form) {
        form.show();
        EXPECT_FALSE(form.CheckBox10->isVisible());
        EXPECT_FALSE(form.RadioGroup1->isVisible());
        EXPECT_EQ(form.Edit1->text(), "VI");
        test::RealClick(form.BitBtnCancel);
        return form.result();
    });
    // Cancelling must return false, so that the caller does not go on to build the summary.
    EXPECT_FALSE(ChooseDetailSummaryOptions(true, chosen));
    InstallModalFormRunner(nullptr);
}

TEST_F(DetailSummaryTest, FormHidesRowsAndPrintsTheTickedColumns)
{
    store("A", {{1, "Rossi", false, {{"A1", 1, 10}, {"A2", 2, 10}, {"A3", 3, 10}}}});
    // Not const, because the form works on this very summary: hiding a row changes s itself, as
    // the column check after the click shows.
    DetailSummary s = build(anyAmount());
    TFormRiepDett form(s);
    form.show();
    EXPECT_EQ(form.Label2->text(), "Totale Importo  " + FormatNumber(DocumentTotalsFormatCode, false, 60));
    // The hide button acts on the current row, here A2. A3 moves up to row 2, its old row turns
    // blank, and the total falls from 60 to 10 + 30 = 40.
    form.JvSg->setCurrentCell(2, 4);
    test::RealClick(form.BitBtn4);
    EXPECT_EQ(column(s, 4), (QStringList{"A1", "A3"}));
    EXPECT_EQ(GridCellText(form.JvSg, 2, 4), "A3");
    EXPECT_TRUE(GridCellText(form.JvSg, 3, 4).isEmpty());
    EXPECT_EQ(form.Label2->text(), "Totale Importo  " + FormatNumber(DocumentTotalsFormatCode, false, 40));

    ASSERT_EQ(form.CheckListBox1->count(), kDetailSummaryColumns);
    EXPECT_EQ(form.CheckListBox1->item(5)->text(), "Descrizione");
    // Column 5 is the description, so the sixth character of the mask becomes N; the mask has one
    // letter per column, S for ticked.
    form.CheckListBox1->item(5)->setCheckState(Qt::Unchecked);
    GridPrintRequest printed;
    // Takes the place of the print dialog and keeps the request, so that the mask, title and last
    // row can be checked without printing.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) { printed = request; };
    test::RealClick(form.BitBtn1);
    EXPECT_EQ(DetailSummaryPrintMaskSetting(), "SSSSSNSSSS");
    EXPECT_EQ(printed.mask, "SSSSSNSSSS");
    EXPECT_TRUE(printed.title.endsWith("Riepilogo Dettaglio Documenti"));
    // The hidden row must not be printed, so the last row is 2 and not 3.
    EXPECT_EQ(printed.lastRow, 2);

    // A new form ticks the columns from the kept mask.
    TFormRiepDett again(s);
    EXPECT_EQ(again.MaskFromColumnList(), "SSSSSNSSSS");
}

// The summary tells whether a document passed its filters, so that a search text that found
// nothing brings the choice back (and one that found rows does not).
TEST_F(DetailSummaryTest, ShowingTellsWhetherTheSearchFoundADocument)
{
    store("A", {{1, "Rossi", false, {{"A1", 1, 10}}}});
    CurrentDocumentKind = 1;
    // The options are confirmed as they stand; the grid is closed at once.
    test::ScriptModalForms(test::On<TFormRpDettRic>([](TFormRpDettRic&) { return QDialog::Accepted; }),
                           test::On<TFormRiepDett>([](TFormRiepDett&) { return QDialog::Rejected; }));
    SummarySelection selection;
    selection.FirstYear = 2024;
    selection.LastYear = 2024;
    selection.Series = QStringLiteral("A");
    EXPECT_TRUE(ShowDetailSummary(selection));
    // No document carries this text, so the summary finds nothing and must answer false although
    // the options were confirmed again. The first call answered true with the grid merely closed,
    // so the result depends on the documents found and not on how the grid was left.
    selection.SearchText = QStringLiteral("NESSUNO CON QUESTO NOME");
    EXPECT_FALSE(ShowDetailSummary(selection));
    InstallModalFormRunner(nullptr);
}

}  // namespace
}  // namespace zel
