/*
 * Checks how labels are placed, copied, filled with text and sent to a preview or a printer, using
 * a surface that records what is drawn in place of a real device. The fixture builds an archive of
 * 40 elements and lays out one field, so a test only has to select elements, render and count.
 * Some tests call RenderLabelSheets with their own options; others go through PrintLabels or the
 * form, whose print reaches a surface installed beforehand. Layout, detail rows and that surface
 * are program-wide state, set before rendering.
 */
#include "printing/label_printer.h"

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/grid_helpers.h"
#include "documents/document_records.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "output/print_preview.h"
#include "printing/label_form.h"
#include "printing/label_layout.h"
#include "printing/tests/recording_surface.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace zel {
namespace {

// Element 2 holds the text "abc" as its piece count while the other 39 hold 3, which gives the
// copies test a value that is no number.
class LabelPrinterTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        ResetLabelLayout();
        archive_ = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Pezzi", 6, 1}}, AArticoli78,
                                         "ARTICOLI");
        for (int i = 1; i <= 40; ++i)
            test::AppendTestElement(*archive_, i,
                                    test::MakeTestRecord(*archive_, {{1, QStringLiteral("A%1").arg(i)},
                                                                     {2, QStringLiteral("Articolo %1").arg(i)},
                                                                     {3, i == 2 ? QStringLiteral("abc") : "3"}}));
        for (ELEM* e = archive_->PE(); e; e = e->Psucc)
            e->ValidoSel = false;
        archive_->PElemtr = archive_->PE();
        // Each label writes its element's code.
        RecParEtc2& code = LabelLayout.Fields[0];
        // Fields counts from 0 and the archive's fields from 1: Fields[0] prints Codice, and the
        // Fields[1] used further down prints Descrizione.
        code.Lung1 = 30;
        code.x1 = 2;
        code.y1 = 5;
        code.Size1 = 10;
    }
    void TearDown() override
    {
        // The tests install the address of a surface that is a local variable and is gone by now;
        // leaving it in place would hand the next job a dangling pointer.
        InstallModalFormRunner(nullptr);
        SetLabelPrinterSurface(nullptr);
        test::ProgramFolderTest::TearDown();
    }
    // Marks the first count elements in list order and never unmarks one, so select(1) followed by
    // select(3) leaves three selected. A count above 40 stops at the end of the list.
    void select(int count)
    {
        int n = 0;
        for (ELEM* e = archive_->PE(); e && n < count; e = e->Psucc, ++n)
            e->ValidoSel = true;
    }
    // Counts texts that begin with A. Both a code such as A1 and a description such as Articolo 1
    // do, so the result equals the number of labels only while the code is the one field laid out.
    static int labels(const test::RecordingSurface& surface)
    {
        int n = 0;
        for (const test::DrawnItem& item : surface.items())
            if (item.kind == test::DrawnItem::Text && item.text.startsWith(u'A'))
                ++n;
        return n;
    }

    ArchiveDescriptor archive_;
};

TEST_F(LabelPrinterTest, LabelsArePlacedByColumnAndRow)
{
    // Three columns by eight rows make 24 places on a sheet, filled across first.
    TLabelLayout& m = LabelLayout;
    m.Columns = 3;
    m.Rows = 8;
    m.LeftSpace = 5;
    m.InitialSpace = 10;
    m.PitchAcross = 70;
    m.PitchDown = 37;
    m.ColumnMargins[2] = 1;
    // Place 6 is index 5: 5 / 3 = 1 gives row 2 and 5 % 3 = 2 gives column 3, hence x = 5 + 1 +
    // 140 = 146 and y = 10 + 37 = 47.
    const LabelPlace sixth = PlaceLabel(6);  // after 5 used labels
    EXPECT_EQ(sixth.column, 3);
    EXPECT_EQ(sixth.row, 2);
    EXPECT_EQ(sixth.x, 5 + 1 + 2 * 70);
    EXPECT_EQ(sixth.y, 10 + 37);
    // Place 25 is one past the 24 of a sheet and wraps to 1; 0, below the first place, also gives
    // 1.
    EXPECT_EQ(PlaceLabel(25).n, 1);
    EXPECT_EQ(PlaceLabel(0).n, 1);
}

TEST_F(LabelPrinterTest, SheetLoopStopsThePreviewAndFeedsPagesOnThePrinter)
{
    select(30);
    LabelPrintOptions options;
    {
        test::RecordingSurface surface;
        EXPECT_EQ(RenderLabelSheets(surface, true, {archive_.get(), false, false}, options), 1);
        EXPECT_EQ(labels(surface), 24);
    }
    {
        test::RecordingSurface surface;
        RenderLabelSheets(surface, false, {archive_.get(), false, false}, options);
        EXPECT_EQ(surface.pages(), 2);
        EXPECT_EQ(labels(surface), 30);
    }
    // 24 labels already used: the first one starts a new sheet, which the preview does not show.
    options.FirstSheetPartlyUsed = true;
    options.UsedLabels = 24;
    {
        test::RecordingSurface surface;
        RenderLabelSheets(surface, true, {archive_.get(), false, false}, options);
        EXPECT_EQ(labels(surface), 0);
    }
    {
        test::RecordingSurface surface;
        // The third job value limits the job to one element although 30 are selected. The used-up
        // first sheet still counts as a page, so one label takes two pages.
        RenderLabelSheets(surface, false, {archive_.get(), false, true}, options);
        EXPECT_EQ(surface.pages(), 2);
        EXPECT_EQ(labels(surface), 1);  // one element only
    }
    // Without page feeds everything goes on one page.
    options.NoPageFeed = true;
    test::RecordingSurface surface;
    RenderLabelSheets(surface, false, {archive_.get(), false, false}, options);
    EXPECT_EQ(surface.pages(), 1);
}

TEST_F(LabelPrinterTest, CopiesComeFromTheCountOrAField)
{
    select(3);
    LabelPrintOptions options;
    options.ExactCopies = 2;
    {
        test::RecordingSurface surface;
        RenderLabelSheets(surface, true, {archive_.get(), false, false}, options);
        EXPECT_EQ(labels(surface), 6);
    }
    // Mode 1 reads the copies of an element from the field numbered CopiesField: 3 + 0 + 3 = 6.
    // The total equals the one above, so the check that A2 is missing is what tells the two modes
    // apart.
    options.CopiesMode = 1;
    options.CopiesField = 3;  // "3", "abc" (0 copies), "3"
    test::RecordingSurface surface;
    RenderLabelSheets(surface, true, {archive_.get(), false, false}, options);
    EXPECT_EQ(labels(surface), 6);
    EXPECT_EQ(surface.texts("A2").size(), 0u);

    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, so adding 0.5 and truncating
    // would fail the first check.
    EXPECT_EQ(RoundLabelCopies(2.5), 2);
    EXPECT_EQ(RoundLabelCopies(3.5), 4);
    EXPECT_EQ(RoundLabelCopies(0), 0);
}

TEST_F(LabelPrinterTest, CodesAreSubstitutedInCapitalsOnly)
{
    const ELEM* first = archive_->PE();
    struct Case {
        const char* text;
        const char* result;
    };
    // A code is replaced when it is in capitals and followed by a number. The malformed [CEx]
    // stays as typed and also leaves the valid [CE1] after it alone. With the null last argument
    // used here [TS1] gives nothing, and the blanks around it go too.
    for (const Case& c : {Case{"Cod. [CE1]", "Cod. A1"}, Case{"[CE1] - [CE2]", "A1 - Articolo 1"},
                          Case{"[ce1]", "[ce1]"}, Case{"[CEx] [CE1]", "[CEx] [CE1]"}, Case{" [TS1] ", ""}})
        EXPECT_EQ(SubstituteLabelCodes(QString::fromUtf8(c.text), archive_.get(), first, nullptr), c.result)
            << c.text;
}

TEST_F(LabelPrinterTest, PicturesAndFittedTexts)
{
    // The height follows the picture's proportions: 20 wide at 200 x 100 makes 10 high, so the
    // bottom is 4 + 10 = 14. A picture width of 0 would mean dividing by zero; the top edge, 4,
    // comes back instead.
    EXPECT_EQ(PictureBottom(4, 0, 20, 200, 100), 14);
    EXPECT_EQ(PictureBottom(4, 0, 20, 0, 100), 4);

    select(1);
    RecParEtc2& code = LabelLayout.Fields[1];
    code.Lung1 = 3;  // far too narrow for the description
    code.x1 = 2;
    code.y1 = 12;
    code.Size1 = 10;
    LabelPrintOptions options;
    {
        test::RecordingSurface surface;
        RenderLabelSheets(surface, true, {archive_.get(), false, false}, options);
        const auto texts = surface.texts("Articolo 1");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].font.pointSize(), 5);
    }
    options.TruncateTexts = true;
    test::RecordingSurface surface;
    RenderLabelSheets(surface, true, {archive_.get(), false, false}, options);
    EXPECT_EQ(surface.texts("Articolo 1").at(0).font.pointSize(), 10);

    // A missing picture is told once per sheet.
    LabelLayout.Pictures[0].Insert = true;
    LabelLayout.Pictures[0].FileName = QStringLiteral("logo.png");
    select(3);
    test::RecordingSurface pictures;
    RenderLabelSheets(pictures, true, {archive_.get(), false, false}, options);
    EXPECT_EQ(dialogs().texts(),
              QStringList{"Errore: File immagine \"" + path("Dati/Archivi/logo.png") + "\" non trovato"});
}

TEST_F(LabelPrinterTest, AFailingPrinterAbortsTheJob)
{
    // More than 24 labels are needed here: a job that fits on one sheet would not ask for the new
    // page that the surface refuses.
    select(30);
    test::RecordingSurface surface;
    surface.refuseNewPage = true;
    SetLabelPrinterSurface(&surface);
    PrintLabels(false, {archive_.get(), false, false}, LabelPrintOptions());
    EXPECT_TRUE(surface.aborted);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Durante la stampa"});
}

TEST_F(LabelPrinterTest, PreviewAndPrintFromTheForm)
{
    select(2);
    TFormStEtic form;
    form.Prepare(archive_.get(), true, false, false, QString());
    form.show();
    SetGridCellText(form.GridCampi, 1, kLabelColLung, QStringLiteral("30"));
    SetGridCellText(form.GridCampi, 1, kLabelColX, QStringLiteral("2"));
    SetGridCellText(form.GridCampi, 1, kLabelColY, QStringLiteral("5"));
    bool previewed = false;
    // The preview opens as a modal form, so its answer has to be scripted before the click that
    // opens it.
    test::ScriptModalForm<TFormAntpSt>([&previewed](TFormAntpSt&) {
        previewed = true;
        return QDialog::Rejected;
    });
    test::RealClick(form.BitBtnAnteprima);
    EXPECT_TRUE(previewed);
    ASSERT_TRUE(PreviewPageBitmap);
    EXPECT_GT(PreviewPageBitmap->width(), 100);

    test::RecordingSurface surface;
    SetLabelPrinterSurface(&surface);
    form.CheckBoxChiudi->setChecked(false);
    test::RealClick(form.BitBtnStampa);
    EXPECT_EQ(labels(surface), 2);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(LabelPrinterTest, PrintSettingsFileRoundTrip)
{
    TFormStEtic form;
    form.Prepare(archive_.get(), true, false, false, QString());
    form.EditNomeFile->setText(QStringLiteral("AScaffale"));
    form.CheckPrimoFoglio->setChecked(true);
    form.EditUsate->setText(QStringLiteral("5"));
    form.CheckSpazioDati->setChecked(true);
    form.CheckTaglio->setChecked(false);
    form.CheckPausa->setChecked(true);
    form.EditPausa->setText(QStringLiteral("4"));
    form.RadioCampo->setChecked(true);
    form.ComboCampoCopie->setCurrentIndex(2);
    form.CheckTronca->setChecked(true);
    const QString file = path("Dati/Sys/Etichette.~18");
    ASSERT_TRUE(form.SaveLabelPrintSettings(file));
    const QStringList lines = QString::fromLatin1(readFile("Dati/Sys/Etichette.~18")).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 29);
    EXPECT_EQ(lines[0], "AScaffale");
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[8], "2");
    EXPECT_EQ(lines[28], "ScNfilVx9Ukj");

    // A second form is used so that the values can only come from the file and not from what was
    // set on the first.
    TFormStEtic other;
    other.Prepare(archive_.get(), true, false, false, QString());
    other.LoadLabelPrintSettings(file);
    EXPECT_EQ(other.EditNomeFile->text(), "AScaffale");
    EXPECT_TRUE(other.CheckPrimoFoglio->isChecked());
    EXPECT_EQ(other.EditUsate->text(), "5");
    EXPECT_TRUE(other.CheckSpazioDati->isChecked());
    EXPECT_FALSE(other.CheckTaglio->isChecked());
    EXPECT_TRUE(other.CheckDimensione->isChecked());
    EXPECT_EQ(other.EditPausa->text(), "4");
    EXPECT_TRUE(other.RadioCampo->isChecked());
    EXPECT_EQ(other.ComboCampoCopie->currentIndex(), 2);
    EXPECT_TRUE(other.CheckTronca->isChecked());
    EXPECT_FALSE(other.CheckBloccaSalto->isChecked());
}

TEST_F(LabelPrinterTest, DocumentRowsPrintByQuantityOrTheCopiesGrid)
{
    RecArchivio& articles = *archive_;
    articles.DAT.CorrCampiDef3[1] = 1;
    ArticlesArchive = std::move(archive_);
    // Quantities of 2.5, 0 and 3 become 2, 0 and 3 labels by the half-to-even rounding checked
    // above.
    for (auto [code, quantity] : {std::pair{"A1", 2.5}, {"A2", 0.0}, {"A3", 3.0}}) {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QString::fromLatin1(code);
        row.REC.QTA1 = quantity;
        AppendDetailRow(row);
    }
    ARTC note;
    InitDetailRow(note);
    note.REC.DSCR = QStringLiteral("Consegna al mattino");
    AppendDetailRow(note);

    LabelPrintOptions options;
    options.CopiesMode = 2;
    test::RecordingSurface surface;
    // The second job value takes the labels from the document rows; no archive element is selected
    // in this test.
    RenderLabelSheets(surface, true, {ArticlesArchive.get(), true, false}, options);
    EXPECT_EQ(surface.texts("A1").size(), 2u);
    EXPECT_EQ(surface.texts("A2").size(), 0u);
    EXPECT_EQ(surface.texts("A3").size(), 3u);

    // The copies grid in edit mode: its counts and notes, row by row.
    TFormStEtic form;
    form.Prepare(ArticlesArchive.get(), true, true, false, QString());
    form.RadioQuantita->setChecked(true);
    form.show();
    form.PageControl1->setCurrentWidget(form.TabCopie);
    EXPECT_EQ(GridCellText(form.GridCopie, 0, 3), "Note-1");
    EXPECT_EQ(GridCellText(form.GridCopie, 1, 0), "A1");
    EXPECT_EQ(GridCellText(form.GridCopie, 1, 2), "2");
    EXPECT_EQ(GridCellText(form.GridCopie, 3, 2), "3");
    EXPECT_EQ(form.LabelRegolaCopie->text(), "N. copie etichette pari alla \"Quantità\" del documento");
    test::RealClick(form.CheckModificaCopie);
    EXPECT_TRUE(form.BitBtnRicalcola->isVisible());
    // Column 2 holds the count and column 4 the second note: A2 goes from 0 to 1, and the emptied
    // count of A3 means no label.
    SetGridCellText(form.GridCopie, 2, 2, QStringLiteral("1"));
    SetGridCellText(form.GridCopie, 2, 4, QStringLiteral("Scaffale B"));
    SetGridCellText(form.GridCopie, 3, 2, QString());
    SetGridCellText(form.GridCampi, 1, kLabelColLung, QStringLiteral("30"));
    SetGridCellText(form.GridCampi, 1, kLabelColX, QStringLiteral("2"));
    SetGridCellText(form.GridCampi, 1, kLabelColY, QStringLiteral("5"));
    // The name matches the notes heading of the copies grid without regard to case, so this
    // constant prints the second note of a row.
    SetGridCellText(form.GridCostanti, 1, kLabelColName, QStringLiteral("note-2"));
    SetGridCellText(form.GridCostanti, 1, kLabelColLung, QStringLiteral("30"));
    SetGridCellText(form.GridCostanti, 1, kLabelColX, QStringLiteral("2"));
    SetGridCellText(form.GridCostanti, 1, kLabelColY, QStringLiteral("20"));
    // RenderLabelSheets does not receive the form, so the grids must be stored in the layout
    // before it runs.
    form.StoreLabelForm();
    const LabelPrintOptions edited = form.CollectPrintOptions();
    ASSERT_TRUE(edited.EditedCopies);
    test::RecordingSurface gridSurface;
    RenderLabelSheets(gridSurface, true, {ArticlesArchive.get(), true, false}, edited);
    EXPECT_EQ(gridSurface.texts("A1").size(), 2u);
    EXPECT_EQ(gridSurface.texts("A2").size(), 1u);
    EXPECT_EQ(gridSurface.texts("A3").size(), 0u);
    EXPECT_EQ(gridSurface.texts("Scaffale B").size(), 1u);
    FreeDetailRows();
}

}  // namespace
}  // namespace zel
