/*
 * Tests how a document is laid out on pages, mostly by rendering the global layout, header and
 * rows onto a surface that records every text, line, rectangle and image. A test sets up the
 * layout model, appends rows, renders for the printer or the preview, and then compares positions
 * in pixels. The usual sheet of 200 units on 1000 pixels makes each unit 5 pixels, which is the
 * factor behind most expected numbers. The last tests go through the print entry instead and
 * produce a real bitmap and real PDF files.
 */
#include "printing/document_renderer.h"

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/document_records.h"
#include "output/print_preview.h"
#include "printing/barcodes.h"
#include "printing/document_field_values.h"
#include "documents/document_parameters.h"
#include "printing/document_print_entry.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "printing/tests/recording_surface.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>
#include <QFontMetrics>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cmath>

namespace zel {
namespace {

using namespace test;

using DocumentRendererTest = ProgramFolderTest;

// Builds a field in layout units with a 10 point font. For header fields y is a position on the
// sheet, while for row fields it is an offset added to the position of the row.
RecParDoc2 Field(double x, double y, double width)
{
    RecParDoc2 f;
    f.x1 = x;
    f.y1 = y;
    f.Lung1 = width;
    f.Size1 = 10;
    return f;
}

// A sheet of 200 x 280 units on a recorded page of 1000 x 1400 pixels: 5 pixels a unit.
void SmallLayout()
{
    // The model is global, so tests call this again between parts to drop the fields and switches
    // of the previous part. It does not touch header data or rows, which stay until they are
    // changed or freed.
    ResetLayoutModel();
    DocumentLayout& m = LayoutModel;
    m.SheetWidth = 200;
    m.SheetHeight = 280;
    m.DetailStartY = 50;
    m.DetailEndY = 100;
    m.RowPitch = 5;
    m.SplitLongDescriptions = false;
    m.AutoFontReduce = false;
}

// Numbers start at 1, so ART10 is the tenth row and a test can tell from the code which page a row
// belongs on.
void AddRows(int count)
{
    for (int i = 1; i <= count; ++i) {
        ARTC row;
        row.REC.CODART = QStringLiteral("ART%1").arg(i);
        row.REC.DSCR = QStringLiteral("Riga %1").arg(i);
        AppendDetailRow(row);
    }
}

// The layout Y a text was centred on, in pixels.
int MiddleY(const DrawnItem& item)
{
    // Halving with integer division matches the way the box top is found, centre minus height / 2.
    // A height of 15 takes off 7 and adds 7 back, so the centre is exact for odd heights too.
    return int(item.rect.top()) + int(item.rect.height()) / 2;
}

int TextWidth(const DrawnItem& item)
{
    // Measured with the font that was recorded, so the expected positions hold whatever fonts the
    // test machine has.
    return QFontMetrics(item.font).horizontalAdvance(item.text);
}

TEST_F(DocumentRendererTest, TextBoxesAlignClipAndShrinkInDeviceUnits)
{
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi");
    struct Case {
        int alignment;
        QString text;
        int expectedStart;  // -1: computed from the width below
    };
    // The last two digits of the alignment choose the position, and 103 aligns like 3 but also
    // puts the field's name before its value.
    const struct {
        int alignment;
        QString text;
    } cases[] = {{0, "Rossi"}, {1, "Rossi"}, {2, "Rossi"}, {3, "Rossi"}, {103, "Nome destinatario Rossi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        SmallLayout();
        LayoutModel.HeaderFields[0] = Field(10, 20, 60);
        LayoutModel.HeaderFields[0].Alln1 = c.alignment;
        RecordingSurface surface;
        ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
        const auto texts = surface.texts(c.text);
        ASSERT_EQ(texts.size(), 1u);
        const DrawnItem& item = texts[0];
        const int width = TextWidth(item);
        // The box is 60 units wide, so 300 pixels, running from 50 to 350. Centred text starts
        // after half the spare width, right-aligned text ends 3 pixels before 350, and the other
        // alignments start 2 pixels in, at 52.
        const int spare = 300 - width;
        const int expected = c.alignment % 100 == 2 ? 50 + spare / 2
                             : c.alignment % 100 == 3 ? 350 - width - 3
                                                      : 52;
        EXPECT_EQ(int(item.point.x()), expected);
        // The field's y is the middle of the text: 20 units give 100 pixels, and the box reaches
        // half a font height above that. Alignment moves the text inside the box but not the box
        // itself.
        EXPECT_EQ(item.rect.toRect(), QRect(50, 100 - QFontMetrics(item.font).height() / 2, 300,
                                            QFontMetrics(item.font).height()));
    }

    // (x + LeftSpace) x scale on .5 goes to the even pixel.
    for (const auto& [x, left] : {std::pair{10.1, 50}, std::pair{10.3, 52}}) {
        SmallLayout();
        LayoutModel.HeaderFields[0] = Field(x, 20, 60);
        RecordingSurface surface;
        ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
        ASSERT_EQ(surface.texts("Rossi").size(), 1u);
        // 10.1 x 5 = 50.5 goes down to 50, while 10.3 x 5 = 51.5 goes up to 52. Plain rounding up
        // would give 51 for the first.
        EXPECT_EQ(int(surface.texts("Rossi")[0].rect.left()), left) << x;
    }

    // Auto-reduce stops at 3 points and the text stays clipped to its box.
    SmallLayout();
    LayoutModel.AutoFontReduce = true;
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Un nome molto lungo che non entra mai");
    // A box of 5 units is 25 pixels wide, too narrow for this name even at the smallest size, so
    // the reduction has to run into its lower limit.
    LayoutModel.HeaderFields[0] = Field(10, 20, 5);
    RecordingSurface surface;
    ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    const auto shrunk = surface.texts(CurrentDocumentHeader.REC.DestFattNom1);
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_EQ(shrunk[0].font.pixelSize(), 4);  // 3 points at 96 dpi
    EXPECT_EQ(shrunk[0].rect.width(), 25);
}

TEST_F(DocumentRendererTest, SecondCopyOfDoubleVerticalStartsHalfAnA4SheetLower)
{
    SmallLayout();
    LayoutModel.SheetWidth = 210;
    // The sheet gives no height, and the 1050 x 1485 pixel page corresponds to 210 x 297 units at
    // the usual 5 pixels a unit.
    LayoutModel.SheetHeight = 0;
    LayoutModel.DoubleVertical = true;
    LayoutModel.HeaderFields[0] = Field(10, 20, 60);
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi");
    RecordingSurface surface(QSize(1050, 1485));
    ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    const auto texts = surface.texts("Rossi");
    ASSERT_EQ(texts.size(), 2u);
    // Half of 297 is 148.5, and the shift is a whole number of units: 148 x 5 = 740 pixels between
    // the two copies, not 742.5.
    EXPECT_EQ(texts[1].rect.top() - texts[0].rect.top(), 148 * 5);
}

TEST_F(DocumentRendererTest, TokensExpandByCodeWithTheirLimits)
{
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi");
    // The spaces around the answer are there on purpose: the expansions below expect it trimmed.
    // Index 1 of the array is reached by token number 2.
    CurrentDocumentHeader.REC.RISPOSTE3[1] = QStringLiteral(" risposta ");
    CurrentDocumentHeader.REC.TOT_FATTURA = 122;
    // If this total were empty, the [TT15] case below could pass without showing that a value had
    // been put in.
    ASSERT_FALSE(TotalsFieldValue(15).isEmpty());
    QString many;
    // One token more than the limit. The expected text has 301 names followed by a literal [TS1],
    // so the expansion stops there and leaves the rest as typed.
    for (int i = 0; i < 302; ++i)
        many += QStringLiteral("[TS1]");
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"Ditta [TS1]", "Ditta Rossi"},
        {"[ts1]/[Td2]", "Rossi/risposta"},
        {"[TD2] e [TS1]", "risposta e Rossi"},
        {"senza [TS1", "senza [TS1"},
        {"[TS0] [TS1]", "[TS0] [TS1]"},
        {"[TSuno] [TS1]", "[TSuno] [TS1]"},
        {"[TS1] [TS0] [TS1]", "Rossi [TS0] [TS1]"},
        {"[TT15] [TS1]", TotalsFieldValue(15) + " Rossi"},
        {many, QString(301 * 5, QChar()).fill(QLatin1Char('x')).replace("xxxxx", "Rossi") + "[TS1]"},
    };
    // Letter case in a token does not matter, but a token with a bad number ends the work: in
    // "[TS1] [TS0] [TS1]" the first is replaced, and the valid one after [TS0] stays as it is.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandLayoutTokens(c.text), c.expected) << c.text.left(40).toStdString();
}

TEST_F(DocumentRendererTest, NameConstantsExpandTheRowAndDropBillOfMaterialsWithoutProduction)
{
    SmallLayout();
    AddRows(1);
    LayoutModel.NameFields[0] = Field(10, 0, 80);
    LayoutModel.NameTexts[0] = QStringLiteral("Codice [DT1]");
    LayoutModel.NameFields[1] = Field(100, 0, 80);
    LayoutModel.NameTexts[1] = QStringLiteral("Componente [DB1]");
    // A token reads the row without counting it for the ditto rule: the row's own description
    // field comes first and the token still prints the description.
    DocumentParameters.OmitRepeatedDescriptions = true;
    LayoutModel.RowFields[1] = Field(10, 5, 80);
    LayoutModel.NameFields[2] = Field(100, 5, 80);
    LayoutModel.NameTexts[2] = QStringLiteral("[DT2]");
    // With production off, a constant holding a [DB..] token is left out whole, including its
    // fixed word, so the loop at the end looks for the word "Componente" and not for the token.
    ProductionModuleOn = false;
    RecordingSurface surface;
    ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    EXPECT_EQ(surface.texts("Codice ART1").size(), 1u);
    // One copy comes from the row's description field and one from the [DT2] token. If the token
    // were treated as a repeated description, just one would be printed.
    EXPECT_EQ(surface.texts("Riga 1").size(), 2u);
    for (const DrawnItem& item : surface.ofKind(DrawnItem::Text))
        EXPECT_FALSE(item.text.startsWith("Componente"));
}

// 22 rows at 9 a page: three pages on the printer; the preview stops at page 1 and estimates.
TEST_F(DocumentRendererTest, PagesRepeatTheFurnitureAndPrintTheTotalsOnceAtTheEnd)
{
    SmallLayout();
    // At 9 rows a page the rows fall as 9, 9 and 4: ART1 to ART9, ART10 to ART18, and ART19 to
    // ART22 on the third page.
    AddRows(22);
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi");
    LayoutModel.HeaderFields[0] = Field(10, 20, 60);
    LayoutModel.HeaderFields[13] = Field(10, 105, 60);  // "* * * SEGUE * * *"
    LayoutModel.HeaderFields[34] = Field(150, 120, 30);  // page count
    LayoutModel.HeaderFields[12] = Field(150, 10, 30);  // page number
    LayoutModel.RowFields[0] = Field(10, 0, 30);
    // Constant 210 belongs to the closing part, so it is expected once and on the last page,
    // unlike the header name that comes back on each page.
    LayoutModel.ConstantFields[210] = Field(10, 130, 60);
    LayoutModel.ConstantTexts[210] = QStringLiteral("Fine documento");

    RecordingSurface printer;
    ASSERT_TRUE(RenderDocumentPagesOn(printer, RenderTarget::Printer));
    EXPECT_EQ(printer.pages(), 3);
    const auto names = printer.texts("Rossi");
    ASSERT_EQ(names.size(), 3u);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(names[page - 1].page, page);
    const auto notes = printer.texts("* * * SEGUE * * *");
    // The continuation note stands on pages that have another page after them, so three pages give
    // two notes and the last page has none.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].page, 2);
    ASSERT_EQ(printer.texts("Fine documento").size(), 1u);
    EXPECT_EQ(printer.texts("Fine documento")[0].page, 3);
    // One "3" is the number of the last page and the other the page count. The count is part of
    // the closing totals, as printing it on all pages would give four.
    ASSERT_EQ(printer.texts("3").size(), 2u);  // page number 3 and the page count
    EXPECT_EQ(printer.texts("ART10")[0].page, 2);
    // ART10 opens the second page at the same height as ART1 on the first, so the row position
    // starts afresh with each page.
    EXPECT_EQ(printer.texts("ART10")[0].rect.top(), printer.texts("ART1")[0].rect.top());
    EXPECT_EQ(printer.texts("ART22")[0].page, 3);

    RecordingSurface preview;
    ASSERT_TRUE(RenderDocumentPagesOn(preview, RenderTarget::Preview));
    EXPECT_EQ(preview.pages(), 1);
    // Integer division: 22 / 9 is 2, plus 1 makes 3. The preview draws a single page, so the count
    // is worked out from the rows that fitted and not from pages drawn.
    EXPECT_EQ(PreviewPageCount, 22 / 9 + 1);
    EXPECT_EQ(PreviewPageCountCaption(), "Anteprima di Stampa (Totale Pagine 3)");
    EXPECT_TRUE(preview.texts("ART10").empty());
    // The preview prints the closing part on its only page although rows are left over, so the
    // user can see the totals area.
    EXPECT_EQ(preview.texts("Fine documento").size(), 1u);
    // The preview's page number is 1, so this lone "3" is the estimated page count.
    EXPECT_EQ(preview.texts("3").size(), 1u);

    FreeDetailRows();
    AddRows(5);
    RecordingSurface single;
    ASSERT_TRUE(RenderDocumentPagesOn(single, RenderTarget::Preview));
    // Five rows fit on one page, so there is no total worth announcing and the caption is empty.
    EXPECT_EQ(PreviewPageCountCaption(), "");
    EXPECT_TRUE(single.texts("* * * SEGUE * * *").empty());
}

TEST_F(DocumentRendererTest, PageSizeQuestionAnsweredNoEndsTheJobWithoutDrawing)
{
    SmallLayout();
    AddRows(2);
    LayoutModel.RowFields[0] = Field(10, 0, 30);
    DetectPrintSheetSize = true;
    // The answer is queued before rendering because the question is put in the middle of the
    // render call.
    dialogs().QueueAnswer(kAnswerNo);
    RecordingSurface declined;
    // Answering no is a choice and not a failure: the render returns true, nothing is drawn and
    // the surface is not aborted, so the caller has no error to report.
    EXPECT_TRUE(RenderDocumentPagesOn(declined, RenderTarget::Printer));
    EXPECT_EQ(dialogs().last().request.text, "L x H pagina di stampa 1000 x 1400 Effettuo la stampa");
    EXPECT_TRUE(declined.items().empty());
    EXPECT_FALSE(declined.aborted);

    dialogs().QueueAnswer(kAnswerYes);
    RecordingSurface accepted;
    EXPECT_TRUE(RenderDocumentPagesOn(accepted, RenderTarget::Printer));
    EXPECT_EQ(accepted.texts("ART2").size(), 1u);
}

TEST_F(DocumentRendererTest, DetailAreaThatHoldsNoRowEndsWithAnError)
{
    SmallLayout();
    // The area keeps 2 units for a pitch of 5. As no row could ever be placed, going on to the
    // next page would never end, so the render has to stop with an error.
    LayoutModel.DetailEndY = 52;
    LayoutModel.RowFields[0] = Field(10, 0, 30);
    AddRows(3);
    RecordingSurface surface;
    EXPECT_FALSE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    EXPECT_TRUE(surface.aborted);
    // The error comes up while the first page is being filled, so one page has been started by
    // then, and the job is aborted to keep it from being printed.
    EXPECT_EQ(surface.pages(), 1);
    EXPECT_TRUE(dialogs().last().request.text.contains("Durante la stampa (pagina 1): "));
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Il documento non è stato stampato."));

    // Without a detail area: furniture and totals, no row.
    SmallLayout();
    // Start and end are equal here, which means the layout has no detail area at all. That is
    // valid, unlike an area too small for a row, so the render succeeds and the three rows are
    // passed over.
    LayoutModel.DetailEndY = 50;
    LayoutModel.RowFields[0] = Field(10, 0, 30);
    LayoutModel.ConstantFields[210] = Field(10, 130, 60);
    LayoutModel.ConstantTexts[210] = QStringLiteral("Fine documento");
    RecordingSurface none;
    EXPECT_TRUE(RenderDocumentPagesOn(none, RenderTarget::Printer));
    EXPECT_TRUE(none.texts("ART1").empty());
    EXPECT_EQ(none.texts("Fine documento").size(), 1u);
}

TEST_F(DocumentRendererTest, ThreeColumnsFillALineBeforeTheRowMovesDown)
{
    SmallLayout();
    LayoutModel.MultiColumn = true;
    LayoutModel.ColumnCount = 3;
    LayoutModel.ColumnWidth = 60;
    LayoutModel.LeftSpace = 2;
    LayoutModel.RowFields[0] = Field(10, 0, 30);
    AddRows(4);
    RecordingSurface surface;
    ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    // The left edge is (10 + 2) x 5 = 60 pixels, and each column adds 60 x 5 = 300. The fourth row
    // returns to the first column and moves down by one pitch, from 53 to 58 units.
    const int lefts[] = {60, 360, 660, 60};
    const double tops[] = {53, 53, 53, 58};
    for (int i = 0; i < 4; ++i) {
        const auto item = surface.texts(QStringLiteral("ART%1").arg(i + 1));
        ASSERT_EQ(item.size(), 1u);
        EXPECT_EQ(int(item[0].rect.left()), lefts[i]) << i;
        EXPECT_EQ(MiddleY(item[0]), tops[i] * 5) << i;
    }
}

TEST_F(DocumentRendererTest, AnnotationRowsAdvanceByTheirOwnPitch)
{
    SmallLayout();
    LayoutModel.RowPitch = 10;
    // With this switch on, a row without an article code moves the position by AnnotationPitch
    // instead of RowPitch.
    LayoutModel.AnnotationOwnPitch = true;
    LayoutModel.AnnotationPitch = 3;
    // The code sits low in the row, so that ordinary rows keep their full pitch.
    LayoutModel.RowFields[0] = Field(10, 4, 30);
    LayoutModel.RowFields[1] = Field(50, 0, 80);
    ARTC row;
    row.REC.CODART = QStringLiteral("A");
    row.REC.DSCR = QStringLiteral("Articolo");
    AppendDetailRow(row);
    // Clearing the code turns this row into an annotation, as it now has a description alone.
    row.REC.CODART.clear();
    row.REC.DSCR = QStringLiteral("nota");
    AppendDetailRow(row);
    row.REC.CODART = QStringLiteral("B");
    row.REC.DSCR = QStringLiteral("Altro");
    AppendDetailRow(row);
    RecordingSurface surface;
    ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    const int a = MiddleY(surface.texts("Articolo")[0]);
    const int note = MiddleY(surface.texts("nota")[0]);
    const int b = MiddleY(surface.texts("Altro")[0]);
    // The step below a row depends on that row itself: 10 units from the article down to the note,
    // then 3 units from the note down to the next article.
    EXPECT_EQ(note - a, 10 * 5);
    EXPECT_EQ(b - note, 3 * 5);
}

TEST_F(DocumentRendererTest, LongDescriptionsSplitOverRowsThatKeepTheArticle)
{
    ArchiveDescriptor articles = MakeTestArchive({{"Codice", 10}, {"Barre", 13}, {"Marca", 10}}, AArticoli78);
    ELEM* article = AppendTestElement(*articles, 1, MakeTestRecord(*articles, {{1, "ART1"}, {3, "ACME"}}));
    // The test archive takes the place of the global one for this test, and the swap at the end
    // puts the former one back.
    std::swap(articles, ArticlesArchive);

    SmallLayout();
    LayoutModel.SplitLongDescriptions = true;
    LayoutModel.RowPitch = 6;
    LayoutModel.RowFields[0] = Field(5, 0, 20);
    LayoutModel.RowFields[1] = Field(30, 0, 40);
    // The brand is field 3 of the article record and has index 2 here. It is read through the
    // row's article pointer and not from the row's own data.
    LayoutModel.ArticleFields[2] = Field(150, 0, 40);
    ARTC row;
    row.REC.CODART = QStringLiteral("ART1");
    row.PArtc3 = article;
    // Measure the box: a description two and a half times its width.
    RecordingSurface probe;
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("x");
    LayoutModel.HeaderFields[0] = Field(10, 20, 60);
    LayoutModel.HeaderFields[0].Size1 = 10;
    ASSERT_TRUE(RenderDocumentPagesOn(probe, RenderTarget::Printer));
    const QFont font = probe.texts("x")[0].font;
    // The dummy field is emptied again, so the second render prints just the row.
    LayoutModel.HeaderFields[0] = RecParDoc2();
    const QFontMetrics metrics(font);
    QString description;
    // The description box is 40 units wide, so 200 pixels. Words are added until the text is at
    // least 500 pixels wide, which needs three lines.
    for (int word = 0; metrics.horizontalAdvance(description) < 2.5 * 200; ++word)
        description += QStringLiteral("parola%1 ").arg(word);
    row.REC.DSCR = description.trimmed();
    AppendDetailRow(row);

    RecordingSurface surface;
    ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    std::vector<DrawnItem> pieces;
    for (const DrawnItem& item : surface.ofKind(DrawnItem::Text))
        if (item.text.startsWith("parola"))
            pieces.push_back(item);
    ASSERT_EQ(pieces.size(), 3u);
    QString joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(metrics.horizontalAdvance(pieces[i].text), 200);
        // The pieces stand one pitch of 6 apart, with centres at 53, 59 and 65 units, or 265, 295
        // and 325 pixels.
        EXPECT_EQ(MiddleY(pieces[i]), (53 + 6 * int(i)) * 5) << i;
        joined += (i ? " " : "") + pieces[i].text;
    }
    // Joining the pieces with single spaces gives back the whole description, so the split falls
    // between words and loses none.
    EXPECT_EQ(joined, row.REC.DSCR);
    // The article code is printed on the first piece alone, while article fields such as the brand
    // come again with each piece.
    EXPECT_EQ(surface.texts("ART1").size(), 1u);
    EXPECT_EQ(surface.texts("ACME").size(), 3u);
    // The split exists for the print alone: the document still has one row with its full
    // description, so printing again starts from the same data.
    ASSERT_EQ(CountDetailRows(), 1);
    EXPECT_EQ(CurrentDocumentRows.head()->REC.DSCR, row.REC.DSCR);

    std::swap(articles, ArticlesArchive);
}

TEST_F(DocumentRendererTest, FiguresRunFromTheUpperLeftAndRowBarcodesStayOnThePage)
{
    SmallLayout();
    LayoutFigure& line = LayoutModel.Figures[0];
    line.Shape = 2;
    line.X1 = 50;
    // The ends are given from upper right to lower left. Each axis is sorted on its own, so the
    // line is drawn from (10, 10) to (50, 50), in pixels from (50, 50) to (250, 250).
    line.Y1 = 10;
    line.X2 = 10;
    line.Y2 = 50;
    RecParDoc2 code = Field(10, 0, 30);
    code.hCodBar = 5;
    // This position is on the sheet and not relative to the row: 150 units put the bars at 750
    // pixels or beyond, and a y of 20 gives a top of 100.
    code.xCodBar = 150;
    code.yCodBar = 20;
    code.sCodBar = 0.5;
    LayoutModel.RowFields[0] = code;
    AddRows(2);
    RecordingSurface surface;
    ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    const auto lines = surface.ofKind(DrawnItem::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, QLineF(50, 50, 250, 250));

    int bars = 0;
    for (const DrawnItem& item : surface.ofKind(DrawnItem::Rect))
        if (item.rect.left() >= 750) {
            ++bars;
            EXPECT_EQ(item.rect.top(), 100);
        }
    EXPECT_GT(bars, 20);
    EXPECT_NE(surface.texts("ART1")[0].rect.top(), surface.texts("ART2")[0].rect.top());
}

TEST_F(DocumentRendererTest, StripesEverySecondRowSeparatorsUnderRowsAndFramesMode)
{
    SmallLayout();
    LayoutModel.Stripes = true;
    LayoutModel.StripeX1 = 10;
    LayoutModel.StripeX2 = 190;
    RecordingSurface stripes;
    ASSERT_TRUE(RenderDocumentPagesOn(stripes, RenderTarget::Printer));
    std::vector<int> tops;
    for (const DrawnItem& item : stripes.ofKind(DrawnItem::Rect))
        tops.push_back(int(item.rect.top()));
    // The first top is 55.9 x 5 = 279.5, which becomes 280, and two pitches add 50 pixels each
    // time. A fifth stripe would start at 95.9, less than one pitch above the end at 100. No row
    // has been added, so the stripes do not depend on rows.
    EXPECT_EQ(tops, (std::vector<int>{280, 330, 380, 430}));  // from 55.9, every second pitch of 5

    SmallLayout();
    LayoutModel.SeparatorLine = true;
    LayoutModel.SeparatorX1 = 10;
    LayoutModel.SeparatorX2 = 190;
    LayoutModel.RowFields[0] = Field(10, 0, 30);
    AddRows(2);
    RecordingSurface separators;
    ASSERT_TRUE(RenderDocumentPagesOn(separators, RenderTarget::Printer));
    const auto lines = separators.ofKind(DrawnItem::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The rows are centred at 53 and 58 units and the lines lie at 55 and 60, so each line is 2
    // units below the middle of its row: 55 x 5 = 275 pixels.
    EXPECT_EQ(lines[0].line, QLineF(50, 275, 950, 275));
    EXPECT_EQ(lines[1].line, QLineF(50, 300, 950, 300));

    // Frames mode shows an empty field as "..." and outlines its box.
    SmallLayout();
    LayoutModel.HeaderFields[1] = Field(10, 20, 60);
    ShowFieldFrames = true;
    RecordingSurface frames;
    ASSERT_TRUE(RenderDocumentPagesOn(frames, RenderTarget::Printer));
    ASSERT_EQ(frames.texts("...").size(), 1u);
    const auto boxes = frames.ofKind(DrawnItem::Rect);
    ASSERT_EQ(boxes.size(), 1u);
    // Frame and placeholder text share one rectangle, so the frame shows exactly the box to which
    // the field's text is held.
    EXPECT_EQ(boxes[0].rect.toRect(), frames.texts("...")[0].rect.toRect());
}

TEST_F(DocumentRendererTest, MissingImageIsReportedAndThePageGoesOn)
{
    SmallLayout();
    LayoutModel.Images[0].Insert = true;
    LayoutModel.Images[0].FileName = QStringLiteral("logo.png");
    LayoutModel.Images[0].X1 = 10;
    LayoutModel.Images[0].Y1 = 10;
    LayoutModel.HeaderFields[0] = Field(10, 20, 60);
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi");
    RecordingSurface surface;
    // The missing picture is reported in a dialog, but the render still returns true and the
    // header text is drawn as usual.
    ASSERT_TRUE(RenderDocumentPagesOn(surface, RenderTarget::Printer));
    EXPECT_TRUE(dialogs().last().request.text.endsWith("File immagine \"logo.png\" non trovato"));
    EXPECT_EQ(surface.texts("Rossi").size(), 1u);

    // A picture found in the layout folder: with both ends missing it gets 15 units of height.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(BuildFilePath(ArchiveRootFolder, "logo.png")));
    LayoutModel.Images[0].CentreX = LayoutModel.Images[0].CentreY = false;
    RecordingSurface drawn;
    ASSERT_TRUE(RenderDocumentPagesOn(drawn, RenderTarget::Printer));
    // The end that was worked out is stored in the layout model: 10 + 15 = 25. The picture is 40 x
    // 20, so a height of 15 units gives a width of 30, or 150 x 75 pixels.
    EXPECT_EQ(LayoutModel.Images[0].Y2, 25);
    const auto images = drawn.ofKind(DrawnItem::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect.toRect(), QRect(50, 50, 150, 75));
}

// --- The real targets through the print entry --------------------------------------------------------

void WriteInvoiceLayout(const QString& name)
{
    SmallLayout();
    LayoutModel.HeaderFields[0] = Field(10, 20, 80);
    LayoutModel.HeaderFields[0].Size1 = 14;
    LayoutModel.RowFields[0] = Field(10, 0, 30);
    LayoutModel.RowFields[1] = Field(45, 0, 100);
    LayoutModel.HeaderFields[34] = Field(150, 120, 30);
    LayoutModel.Figures[0] = LayoutFigure{1, 0, 0, 2, 5, 195, 45, 105};
    // The model is not reset after writing, so a caller can change one setting and save the layout
    // again without building it anew.
    ASSERT_TRUE(WriteLayoutFile(LayoutFilePath(name, "Pdp")));
}

QByteArray FileStart(const QString& path)
{
    // Four bytes are enough to recognise the PDF header. A file that cannot be opened gives an
    // empty array, so a missing file fails the comparison.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

TEST_F(DocumentRendererTest, PreviewPdfAndPrinterTargets)
{
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi srl");
    AddRows(12);
    WriteInvoiceLayout("Fattura");

    PrintDocumentWithLayout("Fattura.Pdp", true, false, 0, true);
    ASSERT_TRUE(PreviewPageBitmap);
    // Counts dark points on every second pixel in both directions. The exact drawing depends on
    // fonts, so the test asks just for a fair amount of ink on the page.
    int dark = 0;
    for (int y = 0; y < PreviewPageBitmap->height(); y += 2)
        for (int x = 0; x < PreviewPageBitmap->width(); x += 2)
            if (qGray(PreviewPageBitmap->pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 100);
    EXPECT_EQ(RenderDeviceOffset, 3);
    // Twelve rows at 9 a page are estimated as 12 / 9 + 1 = 2 pages.
    EXPECT_EQ(PreviewPageCountCaption(), "Anteprima di Stampa (Totale Pagine 2)");

    PdfTargetFileName = BuildFilePath(ArchiveRootFolder, "Fattura.pdf");
    PrintDocumentWithLayout("Fattura.Pdp", false, true, 0, true);
    EXPECT_EQ(FileStart(PdfTargetFileName), "%PDF");

    const QString printed = BuildFilePath(ArchiveRootFolder, "stampa.pdf");
    // Sending the shared printer object to a PDF file runs the printer path with a real QPrinter
    // and no device attached.
    DocumentPrinter().setOutputFormat(QPrinter::PdfFormat);
    DocumentPrinter().setOutputFileName(printed);
    PrintCopyCount = 0;
    PrintDocumentWithLayout("Fattura.Pdp", false, false, 0, true);
    // A count of 0 is raised to 1 before printing and the new value stays in the global.
    EXPECT_EQ(PrintCopyCount, 1);
    EXPECT_EQ(FileStart(printed), "%PDF");

    // A PDF run that fails writes nothing, and the PDF twin is preferred.
    WriteInvoiceLayout("Fattura_PDF");
    // Changes the layout still in memory and writes it over the twin, whose detail area is now too
    // short for a row. The plain Fattura layout stays usable, so a failed run proves that the twin
    // was chosen.
    LayoutModel.DetailEndY = 52;
    ASSERT_TRUE(WriteLayoutFile(LayoutFilePath("Fattura_PDF", "Pdp")));
    dialogs().Clear();
    PdfTargetFileName = BuildFilePath(ArchiveRootFolder, "Fallita.pdf");
    PrintDocumentWithLayout("Fattura.Pdp", false, true, 0, true);
    // The target did not exist before, so the failed run must not leave even an empty file under
    // that name.
    EXPECT_FALSE(QFile::exists(PdfTargetFileName));
    EXPECT_TRUE(dialogs().texts().join("|").contains("Durante la stampa"));
}

TEST_F(DocumentRendererTest, PrintEntryStopsOnUnusableLayouts)
{
    CurrentDocumentKind = 2;
    // Both stops are tried with the preview switch on and in mode 1, which changes the kind for
    // the print, so the last check shows that early exits give it back.
    PrintDocumentWithLayout("  ", true, false, 1, true);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("File parametri documento non definito"));
    PrintDocumentWithLayout("Manca.Pdp", true, false, 1, true);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Parametri foglio non definiti (Manca.Pdp)"));
    EXPECT_EQ(CurrentDocumentKind, 2);
}

}  // namespace
}  // namespace zel
