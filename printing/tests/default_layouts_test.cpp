/*
 * Lays the default document layouts, label layouts and lookup tables down in a test folder and
 * prints through them to see that the result is usable. The document tests fill one global
 * document, in a fixed order: StartDocument, the rows with AddRow, the totals, then PrintedPages,
 * which prints a PDF and reads it back as text. Barcodes are checked by turning the PDF into
 * images and decoding them. The external programs pdftotext, pdftoppm and zbarimg must therefore
 * be installed. The layout model, the archives and the print options are globals too, so each test
 * sets those it depends on.
 */
#include "printing/default_layouts.h"

#include "archive/field_roles.h"
#include "archive/archive_load.h"
#include "archive/default_tables.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/lookup_tables.h"
#include "archive/named_configurations.h"
#include "archive/standard_archives.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/tests/workspace_folder_fixture.h"
#include "archive/workspace.h"
#include "core/document_hooks.h"
#include "core/long_description_form.h"
#include "core/program_folders.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "printing/document_field_values.h"
#include "documents/document_parameters.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"
#include "printing/document_print_entry.h"
#include "printing/document_renderer.h"
#include "printing/label_layout.h"
#include "printing/label_printer.h"
#include "documents/layout_extra_data.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "printing/tests/recording_surface.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zel {
namespace {

using namespace test;

// A file that cannot be opened gives the same empty array as an empty file, so the result only
// proves something when compared with expected text that is not empty.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates an existing file, and without text mode the line ends are
// written just as given. A failed ASSERT returns from this helper only, not from the test.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the first line that contains the text, compared with case, so "TOTALE" does not stop at
// "Totale imponibile". When nothing matches the result is an empty string, which makes the
// callers' contains() checks fail instead of crash.
QString LineWith(const QString& page, const QString& text)
{
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.contains(text))
            return line;
    return {};
}

// Fixture for the document prints: a known seller heading, prices without VAT and rounding to the
// displayed decimals, so that the expected amounts can be worked out by hand.
class DefaultLayoutsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CompanyHeaderLines[0] = QStringLiteral("Ferramenta Bianchi S.r.l.");
        CompanyHeaderLines[1] = QStringLiteral("Via Roma 12 - 20121 Milano (MI)");
        CompanyHeaderLines[2] = QStringLiteral("P.IVA 01234567890");
        // With net prices a row of 10 at 12,50 counts 125,00 towards the taxable total, and VAT is
        // added on top of it.
        SalesPricesIncludeVat = false;
        RoundToDisplayedDecimals = true;
    }

    // A document of the kind, dated 15/03/2026, number 7, for Rossi Mario.
    static void StartDocument(int kind, const QString& title)
    {
        // The kind has to be set before the reset, because the default parameters, such as the
        // layout name, depend on the current kind. Header and rows are then emptied so that
        // nothing of an earlier document in the same test gets printed.
        CurrentDocumentKind = kind;
        ResetDocumentParameters();
        ClearDocumentHeader();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NomeDoc = title;
        h.NUM_FATT = 7;
        h.ALFN_FATT2 = QStringLiteral("7");
        h.NumDoc = 7;
        h.DGG = 15;
        h.DMM = 3;
        h.DAA = 2026;
        h.TpBloccaTot = 0;
        h.DestFattNom1 = QStringLiteral("Rossi Mario");
        h.DestFattInd = QStringLiteral("Corso Italia 5");
        h.Cap = QStringLiteral("10121");
        h.DestFattCit = QStringLiteral("Torino");
        h.Prov = QStringLiteral("TO");
        h.PartitaIva = QStringLiteral("09876543210");
        h.CodiceFisc = QStringLiteral("RSSMRA70A01L219X");
    }

    // The vat argument is a rate when positive, 0 for a row without code, and a negative number
    // for an exempt code: -40 prints as N4. Adding a row does not replace the call to
    // RecomputeDocumentTotals, which the callers make once all rows are in.
    static void AddRow(const QString& code, const QString& description, double quantity, double price, double vat,
                       double discount = 0, const QString& unit = QString())
    {
        ARTC row;
        row.REC.CODART = code;
        row.REC.DSCR = description;
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        row.REC.IVA3 = vat;
        row.REC.SC1 = discount;
        row.REC.UM3 = unit;
        AppendDetailRow(row);
    }

    // The document printed to PDF through the program's print entry (mode 2: a receipt), as
    // pdftotext reads it: one text per page.
    QStringList PrintedPages(const QString& layoutName, int mode = 0)
    {
        PdfTargetFileName = BuildFilePath(ArchiveRootFolder, QStringLiteral("stampa.pdf"));
        // The same file name serves each print of a test. Removing the old file first means that a
        // print which produced nothing cannot pass by reading the previous PDF.
        QFile::remove(PdfTargetFileName);
        PrintDocumentWithLayout(layoutName + QStringLiteral(".Pdp"), false, true, mode, true);
        // A message shown during the print counts as a failure, and its text is put in the test
        // output.
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join("|").toStdString();
        QProcess pdftotext;
        // The layout option keeps cells of one table row on one line with blanks between them,
        // which the row and column patterns of the tests rely on.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), PdfTargetFileName, QStringLiteral("-")});
        // waitForFinished also returns false when the program cannot be started. The empty list
        // then fails the page count in the caller.
        if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext could not read " << PdfTargetFileName.toStdString();
            return {};
        }
        // pdftotext closes each page with a form feed, so one page splits into two parts with an
        // empty second one. That tail is dropped to make the list size equal the page count.
        QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

};

TEST_F(DefaultLayoutsTest, EveryKindFindsItsLayoutAndAUserFileIsNeverReplaced)
{
    // The result is the number of files written: nine in a folder that has none of them, and 0
    // further down when nothing is missing.
    EXPECT_EQ(InstallDefaultLayouts(), 9);

    // The layout each kind's parameters name by default is there and usable.
    for (int kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        // Setting the kind and resetting the parameters brings up the layout name this kind uses
        // by default, so the loop checks the link from kind to file as well as the file.
        CurrentDocumentKind = kind;
        ResetDocumentParameters();
        const QString path = LayoutFilePath(DocumentParameters.PrintModuleName[0], QStringLiteral("Pdp"));
        ASSERT_TRUE(LoadLayoutFile(path));
        // The sheet is 210 mm wide, as A4. The details must start below the top, end after their
        // start and have a positive pitch, or there would be no room for rows.
        EXPECT_EQ(LayoutModel.SheetWidth, 210);
        EXPECT_GT(LayoutModel.DetailStartY, 0);
        EXPECT_GT(LayoutModel.DetailEndY, LayoutModel.DetailStartY);
        EXPECT_GT(LayoutModel.RowPitch, 0);
    }
    // A kind's new parameters take their extra-data questions, with the usual answers, from its layout.
    CurrentDocumentKind = 2;
    ReadDocumentParameterFile(GetDocumentParamsFileName(2));
    // The arrays count from 0 while the questions count from 1, so index 4 is the fifth question.
    EXPECT_EQ(ExtraDataQuestions[0], "Causale trasporto");
    EXPECT_EQ(DocumentParameters.ExtraDataDefaultAnswer[0], "Vendita");
    EXPECT_EQ(ExtraDataQuestions[4], "Vettore");

    // The label printing's default choice for articles and for the other archives, read back whole.
    const struct {
        const char* prefix;
        std::unique_ptr<TLabelLayout> expected;
    } labels[] = {{"A", DefaultArticleLabelLayout()}, {"C", DefaultAddressLabelLayout()}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.prefix);
        // Label layouts are found by the prefix of the archive family. Exactly one name per prefix
        // means that the default choice is not ambiguous.
        const QStringList names = ListConfigurationNames(ArchiveRootFolder, QString::fromLatin1(l.prefix), "etc");
        ASSERT_EQ(names.size(), 1);
        ASSERT_TRUE(ReadLabelLayoutFile(names.first()));
        // The file is compared as a whole with the layout built in memory, so a value lost in
        // writing or reading shows up here.
        EXPECT_TRUE(LabelLayout == *l.expected);
    }

    // A second lay-down writes nothing; what the user changed, or a file of another case, stays.
    const QString invoice = LayoutFilePath(kInvoiceLayoutName, "Pdp");
    const QString labelsPath = LabelLayoutFilePath(kArticleLabelLayoutName);
    const QString otherCase = BuildFilePath(ArchiveRootFolder, QStringLiteral("FATTURA DEF.PDP"));
    // The default invoice is removed and replaced by a file whose name differs only in case. The
    // second installation must take that as the user's own invoice, write nothing and leave the
    // default name absent. The check relies on a file system that tells case apart.
    ASSERT_TRUE(QFile::remove(invoice));
    WriteBytes(otherCase, "mia fattura");
    WriteBytes(labelsPath, "mie etichette");
    EXPECT_EQ(InstallDefaultLayouts(), 0);
    EXPECT_EQ(FileBytes(labelsPath), "mie etichette");
    EXPECT_EQ(FileBytes(otherCase), "mia fattura");
    EXPECT_FALSE(QFile::exists(invoice));

    // An archive folder that is not there gets no layouts and no messages.
    ArchiveRootFolder = path("Rete/Archivi/");
    EXPECT_EQ(InstallDefaultLayouts(), 0);
    EXPECT_FALSE(QFile::exists(path("Rete")));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('|').toStdString();
}

TEST_F(DefaultLayoutsTest, InvoicePdfCarriesSellerPartyRowsVatSummaryAndTotals)
{
    InstallDefaultLayouts();
    // The VAT codes are read through the articles archive's table, as on a new installation.
    struct ArticlesLoaded {
        // Frees the global articles archive whichever way the test ends. A failed ASSERT returns
        // early, so a plain call at the end would be skipped.
        ~ArticlesLoaded() { FreeArchiveDescriptor(ArticlesArchive); }
    } articles;
    // The order counts: the archives and tables must exist on disk before the articles archive can
    // be loaded.
    ASSERT_EQ(CreateMissingStandardArchives(), 4);
    ASSERT_GT(InstallDefaultTables(), 0);
    NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
    ASSERT_TRUE(LoadArchive(ArticlesArchive.get(), QStringLiteral("ARTICOLI"), false, true));
    StartDocument(1, QStringLiteral("Fattura"));
    // The rows come to 125,00 (10 at 12,50), 180,00 (2 at 100 less 10%), nothing for the note and
    // 50,00 for the exempt course. All totals checked below follow from these.
    AddRow("VITI-8", "Viti inox testa piana 8 mm", 10, 12.5, 22, 0, "pz");
    AddRow("TRAP-1", "Trapano a percussione 800 W", 2, 100, 10, 10, "pz");
    AddRow("", "Consegna al piano concordata con il cliente", 0, 0, 0);
    AddRow("CORSO", "Corso di formazione", 1, 50, -40);
    RecomputeDocumentTotals();

    const QStringList pages = PrintedPages(kInvoiceLayoutName);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages[0];
    for (const char* text : {"Ferramenta Bianchi S.r.l.", "Via Roma 12 - 20121 Milano (MI)", "Fattura", "15/03/2026",
                             "Rossi Mario", "Corso Italia 5", "10121 Torino TO", "09876543210", "RSSMRA70A01L219X",
                             "Viti inox testa piana 8 mm", "Trapano a percussione 800 W"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;

    // Rows: quantity, price, discount and net amount under their columns, with the VAT code.
    EXPECT_TRUE(LineWith(page, "VITI-8").contains(QRegularExpression("10\\s+12,50\\s+125,00\\s+22")))
        << LineWith(page, "VITI-8").toStdString();
    // The two 10s are different things: the first is the discount before the net amount, the
    // second the VAT rate after it.
    EXPECT_TRUE(LineWith(page, "TRAP-1").contains(QRegularExpression("2\\s+100,00\\s+10\\s+180,00\\s+10")))
        << LineWith(page, "TRAP-1").toStdString();
    // A note row prints its text and nothing else.
    EXPECT_EQ(LineWith(page, "Consegna al piano").simplified().toStdString(), "Consegna al piano concordata con il cliente");

    // VAT summary per rate, totals and the amount in words.
    EXPECT_TRUE(page.contains(QRegularExpression("22\\s+125,00\\s+27,50"))) << page.toStdString();
    // 10% of the discounted 180,00 is 18,00, so the discount is taken off before the tax.
    EXPECT_TRUE(page.contains(QRegularExpression("10\\s+180,00\\s+18,00")));
    // An exempt rate shows its nature and what it stands for, and no tax.
    EXPECT_TRUE(page.contains(QRegularExpression("\\n\\s*N4\\s+50,00\\s+N4 Esenti art. 10"))) << page.toStdString();
    // The code must end the line, which shows that it stands in the VAT column and is printed as
    // N4, not as the stored -40.
    EXPECT_TRUE(LineWith(page, "CORSO").contains(QRegularExpression("50,00\\s+N4\\s*$")));
    // The unused rates print nothing, not a rate of 0.
    EXPECT_FALSE(page.contains(QRegularExpression("(?m)^\\s*0\\s*$"))) << page.toStdString();
    // 125 + 180 + 50 = 355,00 taxable, 27,50 + 18,00 = 45,50 VAT, and together 400,50. The exempt
    // 50,00 belongs to the taxable total but adds no tax.
    EXPECT_TRUE(LineWith(page, "Totale imponibile").contains("355,00"));
    EXPECT_TRUE(LineWith(page, "Totale IVA").contains("45,50"));
    EXPECT_TRUE(LineWith(page, "TOTALE").contains(QRegularExpression("400,50")));
    EXPECT_FALSE(LineWith(page, "Importo in lettere").isEmpty());
}

TEST_F(DefaultLayoutsTest, LongInvoiceGoesOnWithSegueAndNumberedPages)
{
    InstallDefaultLayouts();
    StartDocument(1, QStringLiteral("Fattura"));
    // Seventy rows are enough to fill more than two pages. Each costs 10, so a row lost from the
    // total would show up in the sum at the end.
    for (int i = 1; i <= 70; ++i)
        AddRow(QStringLiteral("ART%1").arg(i), QStringLiteral("Articolo numero %1").arg(i), 1, 10, 22);
    AddRow("LUNGO", "Descrizione molto lunga che non sta in una sola riga della colonna e prosegue sulla riga seguente "
                    "fino alla fine del testo",
           1, 5, 22);
    RecomputeDocumentTotals();

    const QStringList pages = PrintedPages(kInvoiceLayoutName);
    ASSERT_EQ(pages.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QString& page = pages[n - 1];
        const bool last = n == 3;
        // The carry-on mark and the totals exclude each other: pages 1 and 2 have the mark, page 3
        // has the totals.
        EXPECT_EQ(page.contains("* * * SEGUE * * *"), !last);
        // The running page number follows the document number and the date in the heading, so the
        // heading has to be printed again on each page.
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\n\\s*7\\s+15/03/2026\\s+%1\\s").arg(n))));
        EXPECT_EQ(page.contains("Totale imponibile"), last);
    }
    // Every row printed once, the long description over more lines and in full.
    const QString all = pages.join(QString());
    // The word boundary keeps "numero 1" from also counting "numero 10" to "numero 19". A count of
    // exactly 1 catches rows lost at a page break and rows printed twice.
    for (int i = 1; i <= 70; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Articolo numero %1\\b").arg(i))), 1) << i;
    // simplified() joins the wrapped lines with one blank. The phrase is found only if nothing
    // else is printed between the pieces, and the next check makes sure that the text really was
    // wrapped.
    EXPECT_TRUE(all.simplified().contains("della colonna e prosegue sulla riga seguente fino alla fine del testo"));
    EXPECT_FALSE(LineWith(all, "LUNGO").contains("fine del testo"));
    // The further lines of the description print no VAT code, neither the row's nor a "0".
    for (const QString& line : all.split(QLatin1Char('\n')))
        if (!line.contains("LUNGO") && (line.contains("fine del testo") || line.contains("prosegue"))) {
            EXPECT_FALSE(line.contains(QRegularExpression("\\s(0|22)\\s*$"))) << line.toStdString();
        }
    // 70 rows at 10 plus the long one at 5 make 705,00, so the wrapped row is counted once despite
    // its several lines.
    EXPECT_TRUE(LineWith(all, "Totale imponibile").contains("705,00"));
}

TEST_F(DefaultLayoutsTest, RowsAndBucketsWithoutVatCodePrintNoZeroAndExemptCodesTheirNatura)
{
    InstallDefaultLayouts();
    struct ArticlesLoaded {
        // Ties the global articles archive to the scope of the test, so that a failed ASSERT below
        // still frees it.
        ~ArticlesLoaded() { FreeArchiveDescriptor(ArticlesArchive); }
    } articles;
    ASSERT_EQ(CreateMissingStandardArchives(), 4);
    ASSERT_GT(InstallDefaultTables(), 0);
    NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
    ASSERT_TRUE(LoadArchive(ArticlesArchive.get(), QStringLiteral("ARTICOLI"), false, true));
    StartDocument(1, QStringLiteral("Fattura"));
    // This row has an amount but VAT 0, meaning no code. It must print 2,00 with an empty VAT
    // column, unlike the note, which has no amount either.
    AddRow("BOLLO", "Rimborso spese di bollo", 1, 2, 0);
    AddRow("", "Nota: merce resa franco magazzino", 0, 0, 0);
    // The description is long enough to wrap, and the code is an exempt one. That way the further
    // lines and the real code are checked in the same print.
    AddRow("CORSO", "Corso di formazione per il personale addetto alla vendita con esercitazioni pratiche in negozio", 1,
           50, -40);
    RecomputeDocumentTotals();

    const QStringList pages = PrintedPages(kInvoiceLayoutName);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages[0];
    // No VAT column shows a lone "0": not the row without code, not the note, not the further line
    // of the description, not the unused or code-less buckets of the summary.
    for (const QString& line : page.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.contains(QRegularExpression("(^|\\s)0(\\s|$)"))) << line.toStdString();
    // The amount has to be the last thing on the line, so neither a 0 nor another code may follow
    // it.
    EXPECT_TRUE(LineWith(page, "BOLLO").contains(QRegularExpression("2,00\\s*$"))) << LineWith(page, "BOLLO").toStdString();
    // The real exempt code still prints its Natura, on the row and in the summary.
    EXPECT_TRUE(LineWith(page, "CORSO").contains(QRegularExpression("50,00\\s+N4\\s*$")))
        << LineWith(page, "CORSO").toStdString();
    EXPECT_TRUE(page.contains(QRegularExpression("\\n\\s*N4\\s+50,00"))) << page.toStdString();
}

// Every symbol zbarimg finds on the pages of the PDF rasterised at 300 dpi, as "TYPE:text", sorted.
QStringList DecodedBarcodes(const QString& pdf)
{
    // pdftoppm adds the page number and ".png" to this prefix. The images stay on disk and are
    // found again by pattern, so each call should get a PDF name of its own, or images of an
    // earlier run could be mixed in.
    const QString prefix = pdf + QStringLiteral("-pagina");
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefix});
    if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm could not read " << pdf.toStdString();
        return {};
    }
    QStringList symbols;
    const QFileInfo info(pdf);
    for (const QFileInfo& page : QDir(info.path()).entryInfoList({info.fileName() + QStringLiteral("-pagina*.png")})) {
        QProcess zbarimg;
        zbarimg.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), page.filePath()});
        // Only finishing is required here. zbarimg also ends with a non-zero status when an image
        // holds no symbol, and in that case the shorter list fails the comparison in the caller.
        if (!zbarimg.waitForFinished(120000)) {
            ADD_FAILURE() << "zbarimg did not finish";
            return {};
        }
        for (const QString& line : QString::fromUtf8(zbarimg.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                symbols << line.trimmed();
    }
    // Sorting makes the result independent of the order in which pages and symbols are scanned.
    symbols.sort();
    return symbols;
}

// The smallest height, in points, of the words made of digits that pdftotext finds in the area.
double SmallestDigitWordHeight(const QString& pdf, const QRectF& area)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox could not read " << pdf.toStdString();
        return 0;
    }
    // Matches words made of digits alone and captures left, top and bottom. Coordinates are in
    // points from the top left corner, so bottom minus top is the height.
    static const QRegularExpression word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">(\\d+)</word>");
    // 0 stands for "nothing found yet" and is also the result when no word lies in the area. The
    // callers therefore check for a minimum height before they compare.
    double smallest = 0;
    for (const auto& m : word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()))) {
        const QPointF corner(m.captured(1).toDouble(), m.captured(2).toDouble());
        const double height = m.captured(3).toDouble() - corner.y();
        // Only the top left corner of a word has to lie in the area, so a word may reach beyond
        // its right or lower edge.
        if (area.contains(corner) && (smallest == 0 || height < smallest))
            smallest = height;
    }
    return smallest;
}

TEST_F(DefaultLayoutsTest, BarcodesOfTheInvoicePdfDecodeAtEveryScaleFactor)
{
    InstallDefaultLayouts();
    ArticlesArchive = MakeTestArchive({{"Codice", 10}, {"Barre", 13}}, AArticoli78, QStringLiteral("ARTICOLI"));
    struct ArticlesFreed {
        // Frees the global archive on each way out of the test, early returns of ASSERT included.
        ~ArticlesFreed() { FreeArchiveDescriptor(ArticlesArchive); }
    } freed;
    RecArchivio& a = *ArticlesArchive;
    // Roles 1 and 2 are put on the two fields of this small archive, the code and the barcode.
    // Without them the print could not tell which field holds the digits.
    a.DAT.CorrCampiDef3[1] = 1;
    a.DAT.CorrCampiDef3[2] = 2;
    ELEM* ean13 = AppendTestElement(a, 1, MakeTestRecord(a, {{1, "CAFFE"}, {2, "5901234123457"}}));
    ELEM* ean8 = AppendTestElement(a, 2, MakeTestRecord(a, {{1, "TE"}, {2, "96385074"}}));

    // The invoice layout with the article's EAN under each row and a GS1-128 of a constant text.
    const QString layout = LayoutFilePath(QString::fromLatin1(kInvoiceLayoutName), QStringLiteral("Pdp"));
    // The installed layout is loaded, changed in the global model and written back to the same
    // file, because the print takes the layout by its name.
    ASSERT_TRUE(LoadLayoutFile(layout));
    LayoutModel.RowBarcode = true;
    LayoutModel.RowBarcodeDigits = true;
    LayoutModel.RowBarcodeX = 40;
    // The pitch is made larger than the 14 mm bars, which leaves room in each row for the text
    // line and the digits.
    LayoutModel.RowPitch = 24;
    LayoutModel.RowBarcodeAbove = 5;
    LayoutModel.RowBarcodeHeight = 14;
    // An EAN-13 is 95 modules wide: 95 x 0.33 = 31.35 mm, so bars that start at 40 mm end at about
    // 71 mm. The area measured below is chosen from these numbers.
    LayoutModel.RowBarcodeThickness = 0.33;
    // Slots count from 1 and the arrays from 0, so slot 200 is index 199. The text and its
    // placement must use the same index to belong together.
    const int slot = 200;
    LayoutModel.ConstantTexts[slot - 1] = QStringLiteral("ZEL2026");
    RecParDoc2& code128 = LayoutModel.ConstantFields[slot - 1];
    code128.DisParamOk = true;
    code128.DisCodBarOk = false;
    code128.xCodBar = 130;
    code128.yCodBar = 20;
    code128.hCodBar = 12;
    code128.sCodBar = 0.33;
    ASSERT_TRUE(WriteLayoutFile(layout));

    StartDocument(1, QStringLiteral("Fattura"));
    AddRow("CAFFE", "Caffè in grani 1 kg", 2, 15, 22);
    AddRow("TE", "Tè verde 100 g", 3, 4, 22);
    // AddRow fills in only the texts of a row. The link to the article element, from which the
    // barcode is read, is set by hand along the row list: the head first, then its successor.
    CurrentDocumentRows.head()->PArtc3 = ean13;
    CurrentDocumentRows.head()->Pasucc->PArtc3 = ean8;
    RecomputeDocumentTotals();

    std::vector<double> digitHeights;
    // The scale factor changes the internal units of the PDF and must not change the print, so the
    // same document is printed with two values far apart.
    for (const double factor : {1.332, 4.0}) {
        SCOPED_TRACE(factor);
        PdfScaleFactor = factor;
        const QStringList pages = PrintedPages(kInvoiceLayoutName);
        ASSERT_EQ(pages.size(), 1);
        // The digits under the bars are printed too, whole.
        QString digits = pages[0];
        // The digits under the bars may be spaced apart in the extracted text. With all blanks
        // removed the full number has to appear as one run.
        digits.remove(QRegularExpression("\\s"));
        EXPECT_TRUE(digits.contains("5901234123457") && digits.contains("96385074")) << pages[0].toStdString();
        // PrintedPages reuses one file name, so the PDF is copied under a name with the factor in
        // it. This also keeps the page images of the two rounds apart.
        const QString copy = BuildFilePath(ArchiveRootFolder, QStringLiteral("fattore-%1.pdf").arg(factor));
        // QFile::copy refuses to overwrite an existing file, so the target is cleared first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(PdfTargetFileName, copy));
        EXPECT_EQ(DecodedBarcodes(copy),
                  (QStringList{"CODE-128:ZEL2026", "EAN-13:5901234123457", "EAN-8:96385074"}));
        // The digits under the bars of the rows (x 40 to 71 mm, below the table head).
        digitHeights.push_back(SmallestDigitWordHeight(copy, QRectF(QPointF(100, 300), QPointF(205, 500))));
    }
    // The same printed size whatever the factor.
    ASSERT_EQ(digitHeights.size(), 2u);
    // A height above 5 points also rules out the 0 returned when no digits are found. The second
    // factor may then differ by up to 15%.
    EXPECT_GT(digitHeights[0], 5);
    EXPECT_NEAR(digitHeights[1], digitHeights[0], digitHeights[0] * 0.15);
}

TEST_F(DefaultLayoutsTest, DeliveryNoteShowsTransportDataAndPricesOnlyWhenAsked)
{
    InstallDefaultLayouts();
    // The answers stand in the order of the layout's questions: the first is the reason for the
    // transport, the fifth the carrier, the sixth the look of the goods.
    const QString answers[] = {"Vendita", "Mittente", "Franco", "15/03/2026 08:30", "Trasporti Veloci S.p.A.",
                               "Scatole", "3", "12,5"};
    for (const bool noPrices : {false, true}) {
        SCOPED_TRACE(noPrices);
        // The document is built anew in each round, so the two prints differ only in the price
        // switch.
        StartDocument(2, QStringLiteral("Documento di trasporto"));
        for (std::size_t i = 0; i < std::size(answers); ++i)
            CurrentDocumentHeader.REC.RISPOSTE3[i] = answers[i];
        AddRow("VITI-8", "Viti inox testa piana 8 mm", 10, 12.5, 22, 0, "pz");
        RecomputeDocumentTotals();
        NoPrices = noPrices;

        const QStringList pages = PrintedPages(kDeliveryNoteLayoutName);
        ASSERT_EQ(pages.size(), 1);
        for (const QString& answer : answers)
            EXPECT_TRUE(pages[0].contains(answer)) << answer.toStdString();
        EXPECT_TRUE(pages[0].contains("Firma del conducente"));
        const QString row = LineWith(pages[0], "VITI-8");
        // Unit and quantity must be there in both rounds, since hiding the prices may not hide
        // what was delivered.
        EXPECT_TRUE(row.contains(QRegularExpression("pz\\s+10\\b"))) << row.toStdString();
        // Unit price and row amount are looked for separately: "125,00" does not contain "12,50",
        // so one cannot stand in for the other.
        EXPECT_EQ(row.contains("12,50"), !noPrices);
        EXPECT_EQ(row.contains("125,00"), !noPrices);
    }
}

TEST_F(DefaultLayoutsTest, QuoteAndOrderPrintTheirTitleAndDate)
{
    InstallDefaultLayouts();
    const struct {
        int kind;
        const char* layout;
        const char* title;
        const char* dateCaption;
    } cases[] = {{4, kQuoteLayoutName, "Preventivo", "Valido fino al"}, {3, kOrderLayoutName, "Ordine cliente", "Data di consegna"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        StartDocument(c.kind, QString::fromUtf8(c.title));
        // Day, month and year of the second date are separate fields. They print as 30/04/2026
        // next to the caption, which differs between quote and order.
        CurrentDocumentHeader.REC.RgG = 30;
        CurrentDocumentHeader.REC.RgM = 4;
        CurrentDocumentHeader.REC.RgA = 2026;
        AddRow("VITI-8", "Viti inox testa piana 8 mm", 10, 12.5, 22, 0, "pz");
        RecomputeDocumentTotals();
        const QStringList pages = PrintedPages(c.layout);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(c.title));
        EXPECT_TRUE(pages[0].contains(c.dateCaption));
        EXPECT_TRUE(pages[0].contains("30/04/2026"));
        // 10 at 12,50 is 125,00, and 22% VAT adds 27,50, which gives 152,50.
        EXPECT_TRUE(LineWith(pages[0], "TOTALE").contains("152,50"));
    }
}

TEST_F(DefaultLayoutsTest, ReceiptShowsWhoPaidHowMuchAndWhatFor)
{
    InstallDefaultLayouts();
    // As the receipt form fills the document for the print.
    StartDocument(1, QString());
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The town field carries postal code, town and province in one text, so the separate fields
    // are emptied to keep them from appearing beside it.
    h.DestFattCit = QStringLiteral("10121 Torino TO");
    h.Cap.clear();
    h.Prov.clear();
    // The total is given directly and not computed from the row, so no recomputation is done here.
    // DestMercNom carries the amount in words for this print.
    h.TOT_FATTURA = 350.5;
    h.DestMercNom = QStringLiteral("trecentocinquanta/50");
    AddRow("", "Saldo fattura n. 7 del 15/03/2026", 1, 350.5, 0);

    const QStringList pages = PrintedPages(kReceiptLayoutName, 2);
    ASSERT_EQ(pages.size(), 1);
    for (const char* text : {"Ferramenta Bianchi S.r.l.", "RICEVUTA", "N. 7", "del 15/03/2026", "Rossi Mario",
                             "Corso Italia 5", "10121 Torino TO", "€ 350,50", "trecentocinquanta/50",
                             "Saldo fattura n. 7 del 15/03/2026"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
}

// The values of an answers table as the table window loads them.
QStringList TableValues(const QString& tableFile)
{
    // Reads a table through the single loaded one, so its values are copied out before the next
    // load. Rows count from 1 and the walk stops at the first empty value; a table without values
    // gives an empty list.
    LoadLookupTable(GetLookupTablePath(tableFile, false), false);
    QStringList values;
    for (int row = 1; !LoadedLookupTable().value(row).isEmpty(); ++row)
        values << LoadedLookupTable().value(row);
    return values;
}

TEST_F(DefaultLayoutsTest, DeliveryNoteTransportQuestionsGetTheirAnswersTablesAndTheUsersAreKept)
{
    InstallDefaultLayouts();
    const QString stem = BuildFilePath(ArchiveRootFolder, QStringLiteral("RisDoc0"));
    // The user's own carriage answers, and the goods appearance kept under the ".tad" name.
    WriteBytes(stem + QStringLiteral("3.tab"), "Porto franco nostro\r\n\r\n");
    // The second file has the other extension. It has to count as an existing table, so that the
    // user's answers are not joined by a default ".tab" for the same question.
    WriteBytes(stem + QStringLiteral("6.tad"), "Bancali\r\n\r\n");
    SameHeaderExtraDataTables = true;
    // Four of the questions have usual answers: 1, 2, 3 and 6. The user already has tables for 3
    // and 6, so two files are written.
    EXPECT_EQ(InstallDefaultAnswersTables(), 2);
    EXPECT_EQ(FileBytes(stem + QStringLiteral("3.tab")), "Porto franco nostro\r\n\r\n");
    EXPECT_FALSE(QFile::exists(stem + QStringLiteral("6.tab")));
    EXPECT_EQ(InstallDefaultAnswersTables(), 0);
    // Tables of each kind: the sales and the purchase delivery notes, first series.
    SameHeaderExtraDataTables = false;
    // With tables for each kind the names are different, so nothing exists yet: four questions for
    // each of the two delivery note kinds make 8.
    EXPECT_EQ(InstallDefaultAnswersTables(), 8);

    const QStringList reasons = {"Vendita", "Conto visione", "Conto lavorazione", "Reso", "Omaggio"};
    const QStringList appearances = {"Scatole", "Cartoni", "Pallet", "Sfuso", "Buste"};
    const QStringList means = {"Mittente", "Destinatario", "Vettore"};
    const QStringList carriage = {"Franco", "Assegnato", "Franco con addebito in fattura"};
    const struct {
        bool sameTables;
        int kind;
        QStringList carriage;
        QStringList appearances;  // all of them in the table
    } cases[] = {
        {true, 2, {"Porto franco nostro"}, {"Bancali"}},
        {false, 2, carriage, appearances},
        {false, 6, carriage, appearances},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.sameTables ? " same tables" : ""));
        // The flag, the current kind and the series have to be set before GetAnswersTableFile is
        // asked, since they decide which file answers a question.
        SameHeaderExtraDataTables = c.sameTables;
        // The questions as the kind's new parameters take them from its layout.
        CurrentDocumentKind = c.kind;
        SetCurrentSeriesIndex(0);
        ReadDocumentParameterFile(GetDocumentParamsFileName(c.kind));
        // Finds the table by the text of the question, so the checks do not depend on its number.
        // A question that is missing is reported as a failure; otherwise the checks for an empty
        // table below would pass for the wrong reason.
        const auto answersOf = [](const char* question) {
            for (int q = 1; q <= kExtraDataCount; ++q)
                if (ExtraDataQuestions[std::size_t(q - 1)] == QLatin1String(question))
                    return TableValues(GetAnswersTableFile(q));
            ADD_FAILURE() << "no question " << question;
            return QStringList();
        };
        // Reasons and appearances are checked one value at a time, because these tables may hold
        // more than the values listed. Means and carriage must match exactly, order included.
        const QStringList reasonTable = answersOf("Causale trasporto");
        for (const QString& value : reasons)
            EXPECT_TRUE(reasonTable.contains(value)) << value.toStdString();
        const QStringList appearanceTable = answersOf("Aspetto dei beni");
        for (const QString& value : c.appearances)
            EXPECT_TRUE(appearanceTable.contains(value)) << value.toStdString();
        EXPECT_EQ(answersOf("Trasporto a mezzo"), means);
        EXPECT_EQ(answersOf("Porto"), c.carriage);
        // The questions without usual answers get no table.
        EXPECT_TRUE(answersOf("Inizio trasporto").isEmpty());
        EXPECT_TRUE(answersOf("Vettore").isEmpty());
    }

    // One list of values: the e-invoice data page picks the same causali and means.
    InstallDefaultTables();
    // The loop ends on kind 6, so the sales delivery note is made current again before its tables
    // are compared.
    CurrentDocumentKind = 2;
    EXPECT_EQ(TableValues(QStringLiteral("Tab2193")), TableValues(GetAnswersTableFile(1)));
    EXPECT_EQ(TableValues(QStringLiteral("Tab2192")), TableValues(GetAnswersTableFile(2)));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join("|").toStdString();
}

// Returns the text of the whole PDF without splitting it into pages. A failed run gives an empty
// text, which fails the checks for expected content in the caller.
QString PdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The left edges (points from the page's left, as pdftotext -bbox gives them) of every word of the
// PDF that reads `word`, page by page in reading order.
std::vector<double> WordLeftEdges(const QString& path, const QString& word)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    // Captures the left edge and the text of each word. The text is escaped as in XML, so a word
    // with an ampersand would have to be looked up in its escaped form.
    static const QRegularExpression wordBox(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::vector<double> edges;
    const QString xhtml = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (auto it = wordBox.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The whole word must match, with case, so "Totale" and "TOTALE" are counted apart.
        if (m.captured(2) == word)
            edges.push_back(m.captured(1).toDouble());
    }
    return edges;
}

using DefaultLayoutsDispatchTest = DispatchFolderTest;

// The kinds' parameters as a new installation has them: the dialog's PDF goes through the layout
// they name.
TEST_F(DefaultLayoutsDispatchTest, TheDispatchDialogMakesEachKindsPdfWithTheLaidDownLayout)
{
    ASSERT_EQ(InstallDefaultLayouts(), 9);
    const struct {
        int kind;
        const char* title;
    } cases[] = {{1, "Fattura"}, {2, "Documento di trasporto"}, {3, "Ordine cliente"}, {4, "Preventivo"},
                 {5, "Fattura di acquisto"}, {6, "DdT fornitore"}, {7, "Ordine a fornitore"}};
    // The totals block of the priced kinds, sales and purchases alike: where its captions begin.
    std::map<int, std::vector<double>> totalsAt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Messages of the previous kind are cleared, so a complaint is reported under the kind
        // that caused it.
        dialogs().Clear();
        saveInvoice(c.kind, 1, [&](Rec_TestFatt2v& h) {
            h.DestFattNom1 = QStringLiteral("Rossi & Figli");
            h.NomeDoc = QString::fromUtf8(c.title);
            SetVatTotals(h);
        });
        // The name is chosen without an extension. The dialog adds ".pdf", which is why the
        // reading below appends it.
        const QString target = path(QStringLiteral("Dati/Tipo%1").arg(c.kind));
        // The chooser stands in for the file dialog and refers to the target of this round, so it
        // is installed anew for each kind.
        InstallFileDialogChooser([&](const FileDialogRequest&) -> std::optional<QString> { return target; });
        AfterPdfCreation = 3;
        test::ScriptModalForm<TFormFattSt>([](TFormFattSt& form) {
            form.show();
            // The click does all the work while the dialog is open. The form is then hidden and
            // closed with Rejected, so no further output is started.
            RealClick(form.BitBtn_Pdf);
            form.hide();
            return int(QDialog::Rejected);
        });
        ShowDocumentDispatchDialog(c.kind, 1, 6);

        // A kind whose parameters named a layout that is not there would give this message, so its
        // absence ties the parameters to the installed files.
        for (const QString& text : dialogs().texts())
            EXPECT_FALSE(text.contains("Parametri foglio non definiti")) << text.toStdString();
        const QString printed = PdfText(target + QStringLiteral(".pdf"));
        EXPECT_TRUE(printed.contains(QString::fromUtf8(c.title))) << printed.toStdString();
        EXPECT_TRUE(printed.contains("Rossi & Figli"));
        EXPECT_TRUE(printed.contains(QRegularExpression("(?m)^\\s*A\\s.*\\b1\\s.*100,00"))) << printed.toStdString();
        // Kinds 2 and 6 are the delivery notes, which are left out of the comparison of the totals
        // block.
        if (c.kind != 2 && c.kind != 6) {
            std::vector<double>& at = totalsAt[c.kind];
            // "Totale imponibile", "Totale IVA" and "TOTALE".
            for (const auto& [caption, count] : {std::pair{"Totale", 2u}, std::pair{"TOTALE", 1u}}) {
                // The captions are matched as single words: "Totale" opens two lines and "TOTALE"
                // one, so each priced kind collects three edges.
                const std::vector<double> edges = WordLeftEdges(target + QStringLiteral(".pdf"), caption);
                EXPECT_EQ(edges.size(), count) << caption;
                at.insert(at.end(), edges.begin(), edges.end());
            }
        }
    }
    // One place on the sheet for every priced kind: the right-hand box under the rows, 122 mm from the
    // left edge (345.8 points).
    for (const auto& [kind, at] : totalsAt) {
        SCOPED_TRACE(kind);
        // The size is asserted first because a missing caption would otherwise leave fewer edges
        // to compare and go unnoticed. The tolerance of 1.5 points is about half a millimetre.
        ASSERT_EQ(at.size(), 3u);
        for (double x : at)
            EXPECT_NEAR(x, 122 * 72 / 25.4, 1.5);
    }
}

// The standard archives of a new program folder, as the workspace creates them.
class DefaultLabelsTest : public WorkspaceFolderTest {};

TEST_F(DefaultLabelsTest, StandardArchivesPrintTheirDataOnTheLabels)
{
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    InstallDefaultLayouts();
    // Customers and suppliers use the same roles and the same address label, so one set of values
    // serves both.
    const std::vector<std::pair<int, QString>> party = {
        {FieldRole::PartyName, "Rossi Mario S.r.l."}, {FieldRole::PartyAddress, "Corso Italia 5"},
        {FieldRole::PartyPostalCode, "10121"},        {FieldRole::PartyTown, "Torino"},
        {FieldRole::PartyProvince, "TO"}};
    const struct {
        const char* title;
        // The table keeps the address of each global descriptor, and the archive itself is fetched
        // inside the loop, where a missing one fails the ASSERT before it is used.
        ArchiveDescriptor* archive;
        const char* layout;
        std::vector<std::pair<int, QString>> values;
        QStringList printed;
        QString eanDigits;  // the digits under the bars, one text each
    } cases[] = {
        {"customers", &CustomersArchive, kAddressLabelLayoutName, party,
         {"Rossi Mario S.r.l.", "Corso Italia 5", "10121 Torino TO"},
         ""},
        {"suppliers", &SuppliersArchive, kAddressLabelLayoutName, party,
         {"Rossi Mario S.r.l.", "Corso Italia 5", "10121 Torino TO"},
         ""},
        {"articles", &ArticlesArchive, kArticleLabelLayoutName,
         {{FieldRole::ArticleCode, "VITI-8"},
          {FieldRole::ArticleDescription, "Viti inox testa piana 8 mm"},
          {FieldRole::ArticleSalePrice1, "12,50"},
          {FieldRole::ArticleBarcode, "8001234567897"}},
         {"VITI-8", "Viti inox testa piana 8 mm", "€ 12,50"},
         "8001234567897"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        RecArchivio* archive = c.archive->get();
        ASSERT_TRUE(archive);
        // The record starts out blank and each value is written to the field that the archive
        // gives for the role. The test therefore does not depend on the field order of the
        // standard archives.
        QString record(kBlankRecordLength, QLatin1Char(' '));
        for (const auto& [role, value] : c.values)
            SetArchiveFieldText(archive, record, value, GetPredefinedFieldNumber(archive, role));
        ELEM* element = AppendTestElement(*archive, 1, record);
        // The element is marked as selected and also made the current one of the archive, so the
        // label print has it as its source either way.
        element->ValidoSel = true;
        archive->PElemtr = element;

        ASSERT_TRUE(ReadLabelLayoutFile(c.layout));
        RecordingSurface surface;
        LabelPrintSource source;
        source.archive = archive;
        LabelPrintOptions options;
        // Cut lines and the page size note are switched off, so that the recorded items are those
        // of the label itself.
        options.ShowCutLines = false;
        options.ShowPageSize = false;
        ASSERT_EQ(RenderLabelSheets(surface, false, source, options), 1);
        QStringList texts;
        QString digits;
        for (const DrawnItem& item : surface.items()) {
            if (item.kind != DrawnItem::Text)
                continue;
            texts << item.text;
            // The digits under the bars are drawn one by one, so texts of a single digit are
            // joined in drawing order to give back the number. Address labels expect an empty
            // string, so no lone digit may be drawn on them.
            if (item.text.size() == 1 && item.text[0].isDigit())
                digits += item.text;
        }
        EXPECT_EQ(digits.toStdString(), c.eanDigits.toStdString());
        for (const QString& text : c.printed)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join('|').toStdString();
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('|').toStdString();
    }
}

TEST_F(DefaultLabelsTest, ArticleLabelSheetInAPdfDecodesAtEveryScaleFactor)
{
    StartWorkspace();
    ASSERT_FALSE(ExitRequested);
    InstallDefaultLayouts();
    RecArchivio* archive = ArticlesArchive.get();
    ASSERT_TRUE(archive);
    // One code of 13 digits and one of 8, so that both EAN forms go through the same label layout.
    const std::pair<const char*, const char*> articles[] = {{"Viti inox testa piana 8 mm", "8001234567897"},
                                                            {"Tasselli in nylon 6 mm", "96385074"}};
    int key = 0;
    ELEM* first = nullptr;
    for (const auto& [description, barcode] : articles) {
        QString record(kBlankRecordLength, QLatin1Char(' '));
        SetArchiveFieldText(archive, record, QString::fromUtf8(description),
                            GetPredefinedFieldNumber(archive, FieldRole::ArticleDescription));
        SetArchiveFieldText(archive, record, QString::fromLatin1(barcode),
                            GetPredefinedFieldNumber(archive, FieldRole::ArticleBarcode));
        ELEM* element = AppendTestElement(*archive, ++key, record);
        element->ValidoSel = true;
        // The first element is remembered because appending goes on, while the archive must stand
        // on the first article when the print starts.
        if (!first)
            first = element;
    }
    archive->PElemtr = first;
    // The label layout is loaded once into the global and serves both rounds; only the scale
    // factor changes between them.
    ASSERT_TRUE(ReadLabelLayoutFile(kArticleLabelLayoutName));
    LabelPrintSource source;
    source.archive = archive;
    LabelPrintOptions options;
    options.ShowCutLines = false;
    options.ShowPageSize = false;
    std::vector<double> digitHeights;
    for (const double factor : {1.332, 4.0}) {
        SCOPED_TRACE(factor);
        PdfScaleFactor = factor;
        const QString pdf = BuildFilePath(ArchiveRootFolder, QStringLiteral("etichette-%1.pdf").arg(factor));
        {
            // The block ends the writer before the file is read. A PDF is complete only when its
            // writer has finished, and the external programs would otherwise find a truncated
            // file. The surface is declared after the writer it draws on, so it is destroyed
            // first.
            QPdfWriter writer(pdf);
            // At 72 dots per inch one device unit is one point, and without margins the label
            // positions count from the edge of the sheet.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            PdfRenderSurface surface(writer);
            ASSERT_EQ(RenderLabelSheets(surface, false, source, options), 1);
        }
        EXPECT_EQ(DecodedBarcodes(pdf), (QStringList{"EAN-13:8001234567897", "EAN-8:96385074"}));
        // The texts keep their printed size: each description fits its label and reads whole.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // The wait is asserted, so a missing or hanging pdftotext stops the test here and is not
        // mistaken for a label without text.
        ASSERT_TRUE(pdftotext.waitForFinished(60000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        for (const auto& [description, barcode] : articles)
            EXPECT_TRUE(text.contains(QString::fromUtf8(description))) << text.toStdString();
        // The area covers the whole A4 sheet of about 595 by 842 points. Numbers in the
        // descriptions, such as the 8 of "8 mm", are measured too, and the smallest height counts.
        digitHeights.push_back(SmallestDigitWordHeight(pdf, QRectF(0, 0, 600, 850)));
    }
    ASSERT_EQ(digitHeights.size(), 2u);
    // The limit is lower than for the invoice, but it still rules out the 0 that stands for no
    // digits found. The heights of the two rounds may differ by at most 15%.
    EXPECT_GT(digitHeights[0], 3);
    EXPECT_NEAR(digitHeights[1], digitHeights[0], digitHeights[0] * 0.15);
}

}  // namespace
}  // namespace zel
