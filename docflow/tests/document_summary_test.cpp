/*
 * Checks the document summary from stored files up to its form. The fixture encodes a year of
 * documents into the test's program folder, collects their references, builds the column layout
 * and loads the grid, and the tests compare cells, totals and analyses with figures worked out by
 * hand. Kind, year, series and header are global variables shared with the code under test, so the
 * helpers set them before the calls that depend on them. Tests of layout, period filter and CONAI
 * figures need no files and call the functions directly.
 */
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "docflow/document_flow.h"
#include "docflow/document_summary.h"
#include "docflow/document_summary_form.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "docflow/tests/summary_documents_fixture.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QLabel>
#include <QTableWidget>

#include <functional>
#include <vector>

namespace zel {
namespace {

// Expected amounts go through the totals format code, so cells can be compared as text without the
// tests spelling out separators and decimals.
QString Money(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

class DocumentSummaryTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
        ResetDocumentParameters();
        // Set after the reset, which would otherwise overwrite them. Both switches are fixed here
        // so that columns and numbering do not hang on the defaults.
        DocumentParameters.WithholdingEnabled = false;
        DocumentParameters.AlphanumericNumbering = false;
    }

    // Writes the key and header files of a year of the kind's series A; each header is made by the
    // function from its number (1..count).
    void store(int kind, int year, int count, const std::function<void(Rec_TestFatt2v&, int)>& make)
    {
        // BuildDocumentFileName takes no kind, year or series, so these globals must be set before
        // the two names are built below.
        CurrentDocumentKind = kind;
        CurrentDocumentYear = year;
        SetCurrentSeriesIndex(0);
        const test::DocumentSeriesFiles files = test::EncodeDocumentSeries(year, count, [&](Rec_TestFatt2v& h, int n) {
            // Given before make runs, so a test can still replace it.
            h.NOMECLIFATT = 1;
            make(h, n);
        });
        writeAt(BuildDocumentFileName("KEY", false), files.Keys);
        writeAt(BuildDocumentFileName("TST", false), files.Headers);
    }

    // The name must start with the fixture's folder: writeFile wants a path relative to it, and
    // mid() cuts that many characters off the front.
    void writeAt(const QString& name, const QByteArray& bytes) { writeFile(name.mid(base().size()), bytes); }

    // Collects the documents of the year and loads their rows.
    void load(DocumentSummary& s, int kind, int year, bool perRate = false, int mode = 1)
    {
        s.Kind = kind;
        s.Mode = mode;
        // CollectDocumentRefs gets no kind argument, so the global has to match s.Kind before the
        // call.
        CurrentDocumentKind = kind;
        s.Selection.FirstYear = year;
        s.Selection.LastYear = year;
        s.Selection.Series = QStringLiteral("A");
        s.Selection.Vat = perRate;
        DocumentRefFilter filter;
        filter.FirstYear = year;
        filter.LastYear = year;
        CollectDocumentRefs(s.Documents, filter, s.Selection.Series, true);
        // The layout must exist before the rows are loaded, because a cell is found through the
        // column its role has in the layout.
        s.Layout = BuildSummaryColumns(CurrentSummaryColumnFlags(kind, mode, perRate));
        LoadSummaryRows(s);
    }

    QString cell(const DocumentSummary& s, int row, SummaryRole role) const { return s.Grid.cell(row, s.Layout, role); }
};

// Both headers hold positive amounts; the NotaCreditoOk mark alone turns row 2 negative. The
// totals are then 100 - 200 = -100 taxable and 122 - 244 = -122 overall.
TEST_F(DocumentSummaryTest, CreditNotesShowEveryAmountNegativeAndSubtractInTheTotals)
{
    store(1, 2024, 2, [](Rec_TestFatt2v& h, int n) {
        h.TOT_IMPONIBILE = 100 * n;
        h.TOT_IMPOSTA = 22 * n;
        h.TOT_FATTURA = 122 * n;
        h.TotalePeso = 5;
        h.ImpIncasso = n == 1 ? 0 : 44;
        h.NotaCreditoOk = n == 2;
        h.DestFattNom1 = QStringLiteral("Cliente %1").arg(n);
    });
    DocumentSummary s;
    load(s, 1, 2024);
    // The grid has 101 rows even for two documents, so its size does not tell how many rows are
    // filled; FindLastSummaryRow does.
    EXPECT_EQ(s.Grid.Rows, 101);
    ASSERT_EQ(FindLastSummaryRow(s), 2);
    EXPECT_EQ(cell(s, 1, SummaryRole::Taxable), Money(100));
    EXPECT_EQ(cell(s, 2, SummaryRole::Taxable), Money(-200));
    EXPECT_EQ(cell(s, 2, SummaryRole::Tax), Money(-44));
    EXPECT_EQ(cell(s, 2, SummaryRole::Total), Money(-244));
    EXPECT_EQ(cell(s, 2, SummaryRole::Weight), FormatNumber(QuantityFormatCode, true, -5));
    EXPECT_EQ(cell(s, 2, SummaryRole::ToCollect), Money(-200));  // (244 - 44) negated
    EXPECT_EQ(cell(s, 1, SummaryRole::Series), QStringLiteral("A"));
    EXPECT_EQ(cell(s, 2, SummaryRole::NumberYear), QStringLiteral("2/2024"));

    const SummaryTotals t = ComputeSummaryTotals(s);
    EXPECT_DOUBLE_EQ(t.all().Taxable, -100);
    EXPECT_DOUBLE_EQ(t.all().Total, -122);
    // Months counts from 0 for January, and column 2 is the total. The headers are given no date
    // here, so this also relies on the encoder dating them in January.
    EXPECT_DOUBLE_EQ(t.Months[0][2], -122);
    EXPECT_EQ(t.Documents, 2);
    EXPECT_EQ(cell(s, 2, SummaryRole::Progressive), Money(-78));  // 122 - 200
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DocumentSummaryTest, OneRowPerRateGivesARowPerBucketAndTheGridGrowsPastItsDocumentCount)
{
    // 60 documents with two rates each need 120 rows: a grid kept at max(101, 61) would lose 20.
    store(1, 2024, 60, [](Rec_TestFatt2v& h, int n) {
        if (n == 60)
            return;  // no amounts at all: still one row
        // 100 at 22 % gives 22 of tax and 50 at 10 % gives 5, which add up to the header's 27 and
        // 177. The two zero slots produce no row.
        h.ALQ_IVA = {22, 10, 0, 0};
        h.TOTALI_IMP = {100, 50, 0, 0};
        h.TOT_IMPONIBILE = 150;
        h.TOT_IMPOSTA = 27;
        h.TOT_FATTURA = 177;
    });
    DocumentSummary s;
    load(s, 1, 2024, true);
    EXPECT_EQ(cell(s, 1, SummaryRole::Doc), QStringLiteral("1"));
    EXPECT_EQ(cell(s, 2, SummaryRole::Doc), QStringLiteral("1"));
    EXPECT_EQ(cell(s, 1, SummaryRole::Tax), Money(22));
    EXPECT_EQ(cell(s, 2, SummaryRole::Total), Money(55));
    EXPECT_EQ(cell(s, 1, SummaryRole::Rate), FormatNumber(PercentPlusFormatCode, true, 22));
    // 59 documents with two rates fill 118 rows, and number 60 adds one more.
    ASSERT_EQ(FindLastSummaryRow(s), 119);
    EXPECT_EQ(cell(s, 119, SummaryRole::Doc), QStringLiteral("60"));
    EXPECT_TRUE(cell(s, 119, SummaryRole::Total).isEmpty());
    EXPECT_GE(s.Grid.Rows, 120);
    const SummaryTotals t = ComputeSummaryTotals(s);
    // 59 * (122 + 55) = 10443, summed over the split rows; the tolerance allows for rounding in
    // the additions.
    EXPECT_NEAR(t.all().Total, 59 * 177, 1e-6);
}

// In these cases mode 1 wants a collection dated inside March. Mode 2 keeps what is still open: it
// refuses the document collected in March with the mark set, but takes it once the mark is off or
// the date moves to May. Mode 0 lets an uncollected document through with a date outside the
// period.
TEST_F(DocumentSummaryTest, CollectionPeriodFilter)
{
    const int from = MakeDateKey31(1, 3, 2024), to = MakeDateKey31(31, 3, 2024);
    struct Case {
        int mode;
        bool collected;
        int month;  // of the collection date
        bool mark;
        bool passes;
    } cases[] = {
        {1, true, 3, false, true},   {1, true, 4, false, false}, {1, false, 3, false, false},
        {2, false, 3, false, true},  {2, true, 3, true, false},  {2, true, 3, false, true},
        {2, true, 5, true, true},    {0, false, 5, false, true},
    };
    // The collected flag travels as a non-empty text with a zero amount, so the text alone has to
    // count as a collection here.
    for (const Case& c : cases)
        EXPECT_EQ(PassesCollectionPeriod(c.mode, from, to, c.collected ? QStringLiteral("Bonifico") : QString(), 0, 15,
                                         c.month, 2024, c.mark),
                  c.passes)
            << c.mode << ' ' << c.collected << ' ' << c.month << ' ' << c.mark;
    // A collected amount alone counts as collected.
    EXPECT_TRUE(PassesCollectionPeriod(1, from, to, QString(), 10, 15, 3, 2024, false));
}

TEST_F(DocumentSummaryTest, DoneRowsFollowTheMarksOfTheKind)
{
    // Quotes count as transferred with "Cf" or "Tr"; orders only with "Ev".
    struct Case {
        int kind;
        bool markA;
        int markB;
        bool done;
    } cases[] = {{4, true, 0, true}, {4, false, 1, true}, {4, false, 0, false}, {3, true, 0, true}, {3, false, 1, false}};
    for (const Case& c : cases) {
        // Each pass stores number 1 again, replacing the files of an earlier case of the same
        // kind. markA goes into TrasfIncass and markB into ScaricatoMag.
        store(c.kind, 2024, 1, [&c](Rec_TestFatt2v& h, int) {
            h.TOT_FATTURA = 10;
            h.TOT_IMPONIBILE = 10;
            h.TrasfIncass = c.markA;
            h.ScaricatoMag = std::uint8_t(c.markB);
        });
        DocumentSummary s;
        load(s, c.kind, 2024);
        const SummaryTotals t = ComputeSummaryTotals(s);
        // The single document of 10 must land in Done or in Open; counted in both or in neither,
        // it fails one of these two checks.
        EXPECT_DOUBLE_EQ(t.Done.Total, c.done ? 10 : 0) << c.kind << ' ' << c.markA << ' ' << c.markB;
        EXPECT_DOUBLE_EQ(t.Open.Total, c.done ? 0 : 10);
        EXPECT_EQ(FormatSummaryTotals(s, t).DoneCaption, QStringLiteral("Trasferiti"));
    }
}

TEST_F(DocumentSummaryTest, UnreadableCellsCountZeroWithOneMessageAndTheAnalysisAverages)
{
    store(1, 2024, 3, [](Rec_TestFatt2v& h, int n) {
        h.DMM = std::uint16_t(n == 3 ? 5 : n);  // January, February, May
        h.TOT_IMPONIBILE = n == 3 ? 500 : 100 * n;
        h.TOT_FATTURA = h.TOT_IMPONIBILE;
    });
    DocumentSummary s;
    load(s, 1, 2024);
    SummaryTotals t = ComputeSummaryTotals(s);
    EXPECT_TRUE(dialogs().shown().empty());
    // The second argument picks the period, here quarters, and the third the figure. January and
    // February give 300, May gives 500. With 2 the second quarter is the average so far, (300 +
    // 500) / 2 = 400; with 0 it is its own 500; with 1 the figures run on, hence 800 below. Values
    // is indexed by amount, then by period.
    const SummaryAnalysis medi = BuildSummaryAnalysis(t, 1, 2);
    ASSERT_EQ(medi.Titles.size(), 4);
    EXPECT_EQ(medi.Titles[1], QStringLiteral("II° Trim."));
    EXPECT_DOUBLE_EQ(medi.Values[0][0], 300);
    EXPECT_DOUBLE_EQ(medi.Values[0][1], (300.0 + 500.0) / 2);
    EXPECT_DOUBLE_EQ(BuildSummaryAnalysis(t, 1, 0).Values[0][1], 500);
    EXPECT_DOUBLE_EQ(BuildSummaryAnalysis(t, 2, 1).Values[2][1], 800);
    EXPECT_EQ(BuildSummaryAnalysis(t, 0, 0).Titles[11], QStringLiteral("Dic"));

    // Totals are read back from the grid's texts and not from the files, so spoiling two cells
    // after loading changes the second computation.
    s.Grid.set(1, s.Layout, SummaryRole::Total, QStringLiteral("abc"));
    s.Grid.set(2, s.Layout, SummaryRole::Date, QStringLiteral("31/xx"));
    t = ComputeSummaryTotals(s);
    EXPECT_DOUBLE_EQ(t.all().Total, 700);  // 0 + 200 + 500
    EXPECT_DOUBLE_EQ(t.Months[1][2], 0);   // the second row's month is unknown
    // Two cells are unreadable, yet a single message is shown for the whole computation.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().shown()[0].request.text.contains(QStringLiteral("Dati numerici errati")));
}

TEST_F(DocumentSummaryTest, ColumnLayoutAndCustomOrder)
{
    SummaryColumnFlags f;
    f.Kind = 1;
    f.Mode = 1;
    SummaryLayout l = BuildSummaryColumns(f);
    EXPECT_EQ(l.Titles[1], QStringLiteral("Doc."));
    EXPECT_EQ(l.Titles[5], QStringLiteral("Inc"));
    EXPECT_EQ(l.Titles[6], QStringLiteral("Cnt"));
    EXPECT_EQ(l.Titles[l.at(SummaryRole::DestName)], QStringLiteral("Nome Dest. Merce"));
    EXPECT_EQ(l.at(SummaryRole::Collection), 18);
    EXPECT_EQ(l.Titles.back(), QStringLiteral("Colli"));
    // A role without a column gives -1, so the result of at() must be checked before it indexes
    // Titles.
    EXPECT_EQ(l.at(SummaryRole::Rate), -1);

    // A purchase invoice in the electronic-documents mode: no destination, the phase columns.
    f.Kind = 5;
    f.Mode = 3;
    f.Withholding = true;
    f.Conai = true;  // withholding hides CONAI
    l = BuildSummaryColumns(f);
    EXPECT_EQ(l.at(SummaryRole::DestName), -1);
    EXPECT_EQ(l.at(SummaryRole::Phases), 14);
    // A purchase keeps the same role and changes the heading, so columns have to be looked up by
    // role and not by title.
    EXPECT_EQ(l.Titles[l.at(SummaryRole::Collection)], QStringLiteral("Pagamento"));
    EXPECT_EQ(l.Titles[l.at(SummaryRole::Withholding)], QStringLiteral("Rit.Acc."));
    EXPECT_EQ(l.at(SummaryRole::Conai), -1);

    // A quote with questions, CONAI exemption and one row per rate.
    f = SummaryColumnFlags();
    f.Kind = 4;
    f.Conai = true;
    f.ConaiExemption = true;
    f.PerRate = true;
    // Labels and question numbers run in parallel, and QuestionColumns keeps their order: index 1
    // leads to the second label.
    f.QuestionLabels = {QStringLiteral("Agente"), QStringLiteral("Commessa")};
    f.Questions = {3, 7};
    l = BuildSummaryColumns(f);
    EXPECT_EQ(l.Titles[4], QStringLiteral("St"));
    EXPECT_EQ(l.Titles[6], QStringLiteral("Tr"));
    ASSERT_EQ(l.QuestionColumns.size(), 2u);
    EXPECT_EQ(l.Titles[l.QuestionColumns[1]], QStringLiteral("Commessa"));
    EXPECT_EQ(l.Titles[l.at(SummaryRole::Delivery)], QStringLiteral("Validità"));
    EXPECT_EQ(l.Titles[l.at(SummaryRole::Conai)], QStringLiteral("CONAI Contr."));
    EXPECT_GT(l.at(SummaryRole::Rate), 0);

    // Custom order: "Data" first, "Doc." second; the list is shorter than the columns, and 999 is
    // ignored, so the other columns keep their default places.
    f = SummaryColumnFlags();
    const SummaryLayout plain = BuildSummaryColumns(f);
    l = BuildSummaryColumns(f, {2, 1, 999});
    EXPECT_EQ(l.Titles[1], QStringLiteral("Data"));
    EXPECT_EQ(l.Titles[2], QStringLiteral("Doc."));
    EXPECT_EQ(l.Titles[7], plain.Titles[7]);
    EXPECT_EQ(l.ColumnCount, plain.ColumnCount);
    // A place at or beyond the column count keeps the default position.
    std::vector<int> longOrder(size_t(plain.ColumnCount + 2), 0);
    // The index is the place and the value the default column. This entry lies at index
    // ColumnCount + 1, past the last place, so column 3, NumberText, must stay where it was.
    longOrder.back() = 3;
    l = BuildSummaryColumns(f, longOrder);
    EXPECT_EQ(l.at(SummaryRole::NumberText), 3);
}

TEST_F(DocumentSummaryTest, ConaiExemptionFigures)
{
    // The gross figure is the charged 10 divided by the part not exempt: 10 / (1 - 0.5) = 20, of
    // which 10 is exempt. At 100 % that would divide by zero, so TotLordoCONAI is taken instead,
    // and 7 - 10 leaves -3.
    struct Case {
        float p;
        QString gross, exempt, percent;
    } cases[] = {
        {0, Money(10), QString(), QString()},
        {50, Money(20), Money(10), FormatNumber(PercentMinusFormatCode, true, 50)},
        {100, Money(7), Money(-3), FormatNumber(PercentMinusFormatCode, true, 100)},
    };
    SummaryColumnFlags f;
    f.Conai = true;
    f.ConaiExemption = true;
    for (const Case& c : cases) {
        DocumentSummary s;
        s.Layout = BuildSummaryColumns(f);
        PrepareSummaryGrid(s);
        CurrentDocumentKind = 1;
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.PercEsenzCONAI = c.p;
        h.SPEVARIE = 10;
        h.TotalePeso = 8;
        h.TotLordoCONAI = 7;
        // FillSummaryRow reads the global header, which is why it is cleared and filled anew
        // before this call in each case.
        FillSummaryRow(s, 1, 0, 0, 0, 0);
        EXPECT_EQ(cell(s, 1, SummaryRole::Conai), Money(10)) << c.p;
        EXPECT_EQ(cell(s, 1, SummaryRole::ConaiTotal), c.gross) << c.p;
        EXPECT_EQ(cell(s, 1, SummaryRole::ConaiExempt), c.exempt) << c.p;
        EXPECT_EQ(cell(s, 1, SummaryRole::ConaiPercent), c.percent) << c.p;
    }
    // 101 %: nothing written.
    DocumentSummary s;
    s.Layout = BuildSummaryColumns(f);
    PrepareSummaryGrid(s);
    ClearDocumentHeader();
    CurrentDocumentHeader.REC.PercEsenzCONAI = 101;
    // The amount is set again so that the empty cells can come only from the percentage above 100.
    CurrentDocumentHeader.REC.SPEVARIE = 10;
    FillSummaryRow(s, 1, 0, 0, 0, 0);
    EXPECT_TRUE(cell(s, 1, SummaryRole::Conai).isEmpty());
    EXPECT_TRUE(cell(s, 1, SummaryRole::ConaiTotal).isEmpty());
}

TEST_F(DocumentSummaryTest, ElectronicDocumentFilesAreCountedFoundOrMissing)
{
    EInvoiceYearFolder = path("Xml/Anno_2024");
    writeFile("Xml/Anno_2024/IT01_0001.xml", "x");
    writeFile("Xml/Anno_2024/IT01_0001.xml.p7m", "x");
    // One counter object runs through the four calls, so the figures checked below are sums over
    // both lists.
    EDocumentFileCounts counts;
    QString list = QStringLiteral("IT01_0001.xml | IT01_0001.xml.p7m");
    EXPECT_EQ(CheckEDocumentFile(list, true, &counts), QStringLiteral("IT01_0001.xml"));
    EXPECT_EQ(CheckEDocumentFile(list, false, &counts), QStringLiteral("IT01_0001.xml.p7m"));
    // Nothing follows the first bar, so the second lookup returns an empty text and is not counted
    // as missing.
    list = QStringLiteral("IT01_0002.xml||");
    EXPECT_EQ(CheckEDocumentFile(list, true, &counts), QStringLiteral("<<< Non trovato >>>"));
    EXPECT_EQ(CheckEDocumentFile(list, false, &counts), QString());
    EXPECT_EQ(counts.Issued, 1);
    EXPECT_EQ(counts.Preserve, 1);
    EXPECT_EQ(counts.Missing, 1);

    DocumentSummary s;
    s.Kind = 1;
    s.Mode = 3;
    s.Files = counts;
    SummaryColumnFlags f;
    f.Mode = 3;
    s.Layout = BuildSummaryColumns(f);
    const SummaryTotalsTexts x = FormatSummaryTotals(s, SummaryTotals());
    EXPECT_EQ(x.StatusLine,
              QStringLiteral("Totali: (0 doc)      FE=1      da Conservare=1   >>> Non Trovati 1 <<<"));
    EXPECT_TRUE(x.StatusRed);
}

TEST_F(DocumentSummaryTest, TheSummaryFormShowsTheInvoicesWithTotalsAndOpenInvoicesInRed)
{
    store(1, 2024, 2, [](Rec_TestFatt2v& h, int n) {
        h.TOT_IMPONIBILE = 100;
        h.TOT_FATTURA = 122;
        h.TOT_IMPOSTA = 22;
        h.TrasfIncass = n == 2;
        h.DestFattNom1 = QStringLiteral("Rossi");
    });
    // Only the references are collected here; building the layout and loading the rows is left to
    // the form.
    DocumentSummary s;
    s.Kind = 1;
    s.Selection.FirstYear = s.Selection.LastYear = 2024;
    s.Selection.Series = QStringLiteral("A");
    DocumentRefFilter filter;
    filter.FirstYear = filter.LastYear = 2024;
    CollectDocumentRefs(s.Documents, filter, s.Selection.Series, true);
    QString status, openColour, doneCaption;
    int rows = 0;
    // The script must be installed before the form is shown, since the call that shows it returns
    // only after the form is closed. Values needed later are copied into locals.
    test::ScriptModalForm<TFormRiepil>([&](TFormRiepil& form) {
        status = form.LabelTot->text();
        rows = form.JvSg->rowCount();
        openColour = form.CellTextColour(1, 3).name();
        doneCaption = form.LabelDoneCaption->text();
        EXPECT_EQ(form.CellTextColour(2, form.Summary().Layout.at(SummaryRole::Total)), QColor(0x80, 0, 0));
        // Reverses the rows, so number 2 moves to row 1. The colour checks come first because they
        // count on the original order.
        form.Button_InvClick();
        EXPECT_EQ(form.JvSg->item(1, 1)->text(), QStringLiteral("2"));
        return int(QDialog::Rejected);
    });
    ShowDocumentSummaryForm(s);
    // The script refers to locals of this test and must not stay installed after it.
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(rows, 101);
    EXPECT_EQ(openColour, QColor(Qt::red).name());
    EXPECT_EQ(doneCaption, QStringLiteral("Incassati"));
    EXPECT_TRUE(status.startsWith(QStringLiteral("Totali: (2 doc)         Imp  ") + Money(200))) << status.toStdString();
}

}  // namespace
}  // namespace zel
