// The summary printouts: the totals block sized to the printed line and its four forms, and the
// "Stampa Riepilogo" / "Stampa Analisi" buttons handing the grid, the remembered column mask, the
// title and the totals note to the grid print.

#include "docflow/summary_print.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "docflow/document_summary_form.h"
#include "docflow/tests/summary_documents_fixture.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {
namespace {

// The figures agree with one another: the open total of 194,00 is 200,00 + 44,00 less the advance
// of 50,00, and 122,00 + 50,00 + 194,00 gives the 366,00 of the whole. Split is not set here, so
// the four forms expected further down rest on its default being the split block.
SummaryTotalsBlockTexts SampleTotals()
{
    SummaryTotalsBlockTexts b;
    SummaryTotalsTexts& x = b.Totals;
    x.DoneCaption = QStringLiteral("Incassati");
    x.OpenCaption = QStringLiteral("NON Incassati");
    x.Done = {QStringLiteral("100,00"), QStringLiteral("22,00"), QStringLiteral("122,00")};
    x.Open = {QStringLiteral("200,00"), QStringLiteral("44,00"), QStringLiteral("194,00")};
    x.Advances = QStringLiteral("50,00");
    x.All = {QStringLiteral("300,00"), QStringLiteral("66,00"), QStringLiteral("366,00")};
    // A caption with no figure after it; none of the expected forms holds a weight line.
    x.WeightLine = QStringLiteral("Peso Totale ");
    x.ExemptLine = QStringLiteral("Esente 4,00");
    b.PackageTotal = QStringLiteral("Colli 7");
    return b;
}

// Each pair is a line length in characters and the column width it must give. The widths fit 12 %
// of the line held between 13 and 120: 500 gives 60, 100 would give 12 and is raised to 13, 2000
// would give 240 and is cut to 120.
TEST(SummaryTotalsBlockTest, ColumnWidthFollowsThePrintedLine)
{
    const std::pair<int, int> cases[] = {{100, 13}, {500, 60}, {0, 13}, {125, 15}, {1000, 120}, {2000, 120}};
    for (const auto& [characters, width] : cases)
        EXPECT_EQ(SummaryTotalsColumnWidth(characters), width) << characters;
}

// One set of texts goes through the four forms. The summary form alone is laid out in columns; in
// the others an amount follows its caption after three blanks, so the width passed (13 or 60)
// leaves no trace in them.
TEST(SummaryTotalsBlockTest, FourFormsOfTheBlock)
{
    const SummaryTotalsBlockTexts b = SampleTotals();
    // The empty caption column that opens the heading, rule and grand total rows.
    const QString w13(13, u' ');
    // Qt's rightJustified pads but does not cut unless told to, so a text longer than the width
    // comes back whole.
    auto r = [](const QString& text, int w = 13) { return text.rightJustified(w, u' '); };
    const QString rule = QStringLiteral("_______________");
    // Four columns of 13 make a line of 52, which is why the exempt and package lines are
    // justified to 52: they end flush with the last column. The advance fills the last column
    // alone. "NON Incassati" is exactly 13 characters and needs no padding, unlike the two
    // captions above it.
    EXPECT_EQ(BuildSummaryTotalsLines(b, kTotalsSummary, 13),
              (QStringList{"", "Totali: ", w13 + r("Imponibile") + r("Imposta") + r("Totale"),
                           QStringLiteral("Incassati").leftJustified(13) + r("100,00") + r("22,00") + r("122,00"),
                           QStringLiteral("Acconti").leftJustified(13) + r("") + r("") + r("50,00"),
                           QStringLiteral("NON Incassati") + r("200,00") + r("44,00") + r("194,00"),
                           w13 + r(rule) + r(rule) + r(rule), w13 + r("300,00") + r("66,00") + r("366,00"),
                           r("Esente 4,00", 52), r("Colli 7", 52)}));
    EXPECT_EQ(BuildSummaryTotalsLines(b, kTotalsGrandOnly, 13), QStringList{"Totale   366,00"});
    EXPECT_EQ(BuildSummaryTotalsLines(b, kTotalsOpenOnly, 60), QStringList{"Totale da incassare   194,00"});
    EXPECT_EQ(BuildSummaryTotalsLines(b, kTotalsList, 13),
              (QStringList{"Totali: ", "Incassati   122,00", "Acconti   50,00", "NON Incassati   194,00",
                           "Sommano   366,00", "", "Esente 4,00", "Colli 7"}));

    // Not split (rows grouped by name): no done, open or rule lines; the list gives the total alone.
    SummaryTotalsBlockTexts grouped = b;
    // The captions stay filled in the copy while the amounts are emptied, so a caption alone must
    // not bring a done or open line back.
    grouped.Split = false;
    grouped.Totals.Done = {};
    grouped.Totals.Open = {};
    grouped.Totals.Advances.clear();
    // Just the first three lines are compared. The column headings go too: the grand total follows
    // "Totali: " directly.
    EXPECT_EQ(BuildSummaryTotalsLines(grouped, kTotalsSummary, 13).mid(0, 3),
              (QStringList{"", "Totali: ", w13 + r("300,00") + r("66,00") + r("366,00")}));
    EXPECT_EQ(BuildSummaryTotalsLines(grouped, kTotalsList, 13).first(), "Totale   366,00");
}

// The width of 13 passed in is a minimum: a figure must leave at least one blank before it, so the
// widest of the three sets the width of every column. The empty caption column grows by the same
// amount, which is why the expected line opens with c.width blanks.
TEST(SummaryTotalsBlockTest, FiguresWiderThanTheColumnWidenItAndNeverRunTogether)
{
    SummaryTotalsBlockTexts b = SampleTotals();
    b.Split = false;
    b.Totals.Done = {};
    b.Totals.Open = {};
    b.Totals.Advances.clear();
    struct Case {
        std::array<QString, 3> all;
        int width;  // of each column
    };
    const Case cases[] = {
        {{"9 999 999,99", "2 199 999,99", "12 199 999,98"}, 14},          // 13 characters: one more
        {{"999 999,99", "219 999,99", "1 219 999,98"}, 13},                // 12 fit in 13
        {{"1 234 567 890,00", "271 604 935,80", "1 506 172 825,80"}, 17},  // the widest plus a blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all[2].toStdString());
        b.Totals.All = c.all;
        const QString blanks(c.width, u' ');
        // With Split off the block opens with an empty line and "Totali: ", so the grand total is
        // the third line.
        const QString line = BuildSummaryTotalsLines(b, kTotalsSummary, 13).at(2);
        EXPECT_EQ(line, blanks + c.all[0].rightJustified(c.width) + c.all[1].rightJustified(c.width)
                            + c.all[2].rightJustified(c.width));
    }
}

// Stores two invoices and puts a recorder in place of the grid print dialog. A test drives the
// real summary form through openSummary, then checks what the last print request held and which
// lines were in the note file.
class SummaryPrintTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
        ResetDocumentParameters();
        DocumentParameters.WithholdingEnabled = false;
        DocumentParameters.AlphanumericNumbering = false;
        // Runs inside the click on a print button, while the form and its grid still exist. The
        // row count is therefore taken here: the copied request keeps a reference to a grid that
        // is gone once the summary closes.
        OutputServices().ShowGridPrintDialog = [this](GridPrintRequest& request) {
            ++prints;
            last = request;
            // Emptied first, so a print without a note does not show the lines of the one before.
            note.clear();
            TextFile file;
            if (file.OpenRead(GetNoteTempFileName(QStringLiteral("2")))) {
                while (!file.AtEnd())
                    note << file.ReadLine();
                file.Close();
            }
            TakeIOResult();
            rows = request.grid ? request.grid->rowCount() : 0;
        };
        storeInvoices();
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        // The print hook captures this fixture, so it must not outlive it.
        RestoreDefaultOutputServices();
        test::ProgramFolderTest::TearDown();
    }

    // Writes invoices 1 and 2 of 2024, "Rossi 1" and "Rossi 2", each 100 + 22 = 122, so the
    // summary's grand total is 244. Kind, year and series go into the globals first, because the
    // file name call is given just an extension and a flag. writeFile wants a name inside the base
    // folder, hence the cut with mid.
    void storeInvoices()
    {
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        const test::DocumentSeriesFiles files = test::EncodeDocumentSeries(2024, 2, [](Rec_TestFatt2v& h, int n) {
            h.NOMECLIFATT = 1;
            h.TOT_IMPONIBILE = 100;
            h.TOT_IMPOSTA = 22;
            h.TOT_FATTURA = 122;
            h.DestFattNom1 = QStringLiteral("Rossi %1").arg(n);
        });
        writeFile(BuildDocumentFileName("KEY", false).mid(base().size()), files.Keys);
        writeFile(BuildDocumentFileName("TST", false).mid(base().size()), files.Headers);
    }

    // Opens the summary of the invoices and acts on its print panel.
    void openSummary(const std::function<void(TFormRiepil&, SummaryPrintPanel&)>& act)
    {
        DocumentSummary s;
        s.Kind = 1;
        s.Selection.FirstYear = s.Selection.LastYear = 2024;
        s.Selection.Series = QStringLiteral("A");
        DocumentRefFilter filter;
        filter.FirstYear = filter.LastYear = 2024;
        CurrentDocumentKind = 1;
        CollectDocumentRefs(s.Documents, filter, s.Selection.Series, true);
        // The script is installed before the form is opened; ShowDocumentSummaryForm then runs it
        // in place of the user.
        test::ScriptModalForm<TFormRiepil>([&](TFormRiepil& form) {
            // Qt reports a child widget as visible only when its window is shown, and the
            // callbacks check visibility and click.
            form.show();
            auto* panel = form.findChild<SummaryPrintPanel*>();
            // An ASSERT cannot be used here, as it returns without a value and this lambda returns
            // an int; hence the separate test of the pointer.
            EXPECT_NE(panel, nullptr);
            if (panel)
                act(form, *panel);
            form.hide();
            return int(QDialog::Rejected);
        });
        ShowDocumentSummaryForm(s);
        // The script refers to locals of this call and must not stay installed after it.
        InstallModalFormRunner(nullptr);
    }

    int prints = 0;
    int rows = 0;
    GridPrintRequest last;
    QStringList note;
};

TEST_F(SummaryPrintTest, SummaryPrintsTheTickedColumnsAndRemembersThem)
{
    // Kept outside the callback because the expected mask is built after the form has closed.
    int columns = 0;
    openSummary([&](TFormRiepil& form, SummaryPrintPanel& panel) {
        columns = form.JvSg->columnCount();
        // A failure leaves the callback alone, not the whole test, so the checks after openSummary
        // still run.
        ASSERT_EQ(panel.CheckListStampare->count(), columns);
        // An empty remembered mask ticks every column.
        for (int c = 0; c < columns; ++c)
            EXPECT_EQ(panel.CheckListStampare->item(c)->checkState(), Qt::Checked);
        EXPECT_FALSE(panel.RadioStampare->isVisible());
        test::RealClick(panel.ButtonStampaRiepilogo);
        EXPECT_EQ(prints, 1);
        // The mask has one letter for each column: S prints it, N leaves it out.
        EXPECT_EQ(last.mask, QString(columns, u'S'));
        EXPECT_FALSE(last.extraNote);
        // Row 0 holds the headings, so two invoices end at row 2.
        EXPECT_EQ(last.lastRow, 2);
        EXPECT_EQ(last.title, GetPrintDatePrefix() + form.windowTitle());
        EXPECT_EQ(last.settingsName, PreviewSlotSettingsName(kSummaryPrintSlot));
        EXPECT_TRUE(last.leftAligned.test(size_t(form.Summary().Layout.at(SummaryRole::Name))));
        EXPECT_FALSE(last.leftAligned.test(size_t(form.Summary().Layout.at(SummaryRole::Total))));
        // Unticked, a column prints no more.
        panel.CheckListStampare->item(2)->setCheckState(Qt::Unchecked);
        test::RealClick(panel.ButtonStampaRiepilogo);
    });
    QString expected(columns, u'S');
    // The position in the tick list is the position in the mask: item 2 unticked turns the third
    // letter to N.
    expected[2] = u'N';
    EXPECT_EQ(last.mask, expected);
    EXPECT_EQ(SummaryPrintMaskSetting(), expected);
    // The next summary starts from the remembered choice.
    openSummary([&](TFormRiepil&, SummaryPrintPanel& panel) {
        EXPECT_EQ(panel.CheckListStampare->item(2)->checkState(), Qt::Unchecked);
        EXPECT_EQ(panel.CheckListStampare->item(3)->checkState(), Qt::Checked);
    });
}

TEST_F(SummaryPrintTest, TotalsGoUnderTheGridAsTheChosenForm)
{
    openSummary([&](TFormRiepil& form, SummaryPrintPanel& panel) {
        form.PageControl1->setCurrentIndex(2);
        // The click goes 6 pixels from the left edge, on the tick box itself, whatever width the
        // control was given.
        test::RealClick(panel.CheckStampaTotali, QPoint(6, panel.CheckStampaTotali->height() / 2));
        ASSERT_TRUE(panel.RadioStampare->isVisible());
        panel.RadioStampare->setItemIndex(kTotalsGrandOnly);
        test::RealClick(panel.ButtonStampaRiepilogo);
    });
    EXPECT_TRUE(last.extraNote);
    // 244 is the sum of the two stored invoices of 122.
    EXPECT_EQ(note, QStringList{"Totale   " + FormatNumber(DocumentTotalsFormatCode, true, 244)});
    // "Stampa Totali" and the form are kept for the next summary.
    openSummary([&](TFormRiepil&, SummaryPrintPanel& panel) {
        EXPECT_TRUE(panel.CheckStampaTotali->isChecked());
        EXPECT_EQ(panel.RadioStampare->itemIndex(), kTotalsGrandOnly);
        EXPECT_EQ(panel.RadioStampare->items().at(2), "solo Tot. da incassare");
    });
}

// The analysis has its own title prefix and its own settings slot, and its note tells how the
// values were divided instead of giving totals.
TEST_F(SummaryPrintTest, AnalysisPrintsWithItsChoicesAsNote)
{
    openSummary([&](TFormRiepil& form, SummaryPrintPanel& panel) {
        form.PageControl1->setCurrentIndex(1);
        form.ComboDivisi->setCurrentIndex(1);
        test::RealClick(panel.ButtonStampaAnalisi);
        // Checked inside the callback, since the window title is gone with the form.
        EXPECT_EQ(last.title, GetPrintDatePrefix() + "Analisi " + form.windowTitle());
    });
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(last.settingsName, PreviewSlotSettingsName(kSummaryAnalysisPrintSlot));
    EXPECT_EQ(note, QStringList{"Valori parziali divisi per trimestre"});
    EXPECT_EQ(rows, 4);
}

}  // namespace
}  // namespace zel
