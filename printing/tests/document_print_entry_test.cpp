/*
 * Tests the print entry point, which takes a layout name, preview and PDF switches, a mode and a
 * report flag. A test writes layout files and appends rows to the shared document, calls
 * PrintDocumentWithLayout, then checks the globals, files, dialogs and cursor it leaves behind.
 * Printer output goes to a recorder instead of a device, so the number of renders can be counted,
 * while PDF output goes to real files. Layouts pass through one global model, so the helper that
 * writes them clears it and the print has to load its layout from disk.
 */
#include "printing/document_print_entry.h"

#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "documents/document_records.h"
#include "output/print_preview.h"
#include "documents/document_parameters.h"
#include "printing/document_renderer.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "printing/tests/recording_surface.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace zel::print_entry_test {
namespace {

using namespace test;

// The printer target recorded: each render opens the device once, and the kind it saw is kept.
class CopyRecorder : public RecordingSurface {
public:
    QPaintDevice* Device() override
    {
        // The kind is read when the device is opened, not after the print, because the entry puts
        // the old kind back before it returns. One entry is added per opening, so the size of the
        // list is also the number of renders.
        kinds.push_back(CurrentDocumentKind);
        return RecordingSurface::Device();
    }
    std::vector<int> kinds;
};

class PrintEntryTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Installed after the base fixture is ready. From here on a printer render draws on the
        // recorder, so copies and failures can be checked without a real printer.
        SetRenderPrinterSurface(&printer);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the global pointer has to
        // be cleared here or it would dangle after the test.
        SetRenderPrinterSurface(nullptr);
        ProgramFolderTest::TearDown();
    }

    CopyRecorder printer;
};

// A layout told apart from the others by its sheet width; a pitch of 0 makes it unusable.
void WriteEntryLayout(const QString& name, int sheetWidth, int pitch = 5, int detailEndY = 100)
{
    // The layout is built in the global model because that is what WriteLayoutFile saves. Starting
    // from a reset keeps settings of an earlier layout out of the file.
    ResetLayoutModel();
    DocumentLayout& m = LayoutModel;
    m.SheetWidth = sheetWidth;
    m.SheetHeight = 280;
    m.DetailStartY = 50;
    // With the defaults the detail area runs from 50 to 100 at a pitch of 5. Tests that need a
    // render to fail pass 52, which leaves 2 units, less than one row.
    m.DetailEndY = detailEndY;
    m.RowPitch = pitch;
    m.SplitLongDescriptions = false;
    m.RowFields[1].x1 = 45;
    m.RowFields[1].Lung1 = 100;
    m.RowFields[1].Size1 = 10;
    // A fatal assertion in a void helper leaves the helper and not the calling test, so the test
    // goes on but is marked as failed.
    ASSERT_TRUE(WriteLayoutFile(LayoutFilePath(name, "Pdp")));
    ResetLayoutModel();
}

// Appends to the global row list. With the default zeros the row has no price and no discount, so
// it cannot count as free goods.
void AddEntryRow(const QString& description, double price = 0, double quantity = 0, double discount = 0)
{
    ARTC row;
    row.REC.DSCR = description;
    row.REC.PRZ = price;
    row.REC.QTA1 = quantity;
    row.REC.SC1 = discount;
    AppendDetailRow(row);
}

QStringList RowTexts()
{
    QStringList texts;
    // The rows form a linked list followed through Pasucc, so the texts come out in print order,
    // including rows the print entry itself appended.
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        texts << row->REC.DSCR;
    return texts;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so comparing with known content also
    // fails when the file is missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(PrintEntryTest, PdfPrefersTheUsableTwinLayout)
{
    AddEntryRow("Riga");
    const struct {
        const char* title;
        std::vector<std::pair<QString, int>> files;  // name, pitch
        bool toPdf;
        bool toPreview;
        int expectedWidth;
    } cases[] = {
        {"both twins", {{"Fattura", 5}, {"Fattura_PDF", 5}, {"FatturaPDF", 5}}, true, false, 202},
        {"only the second twin", {{"Fattura", 5}, {"FatturaPDF", 5}}, true, false, 203},
        {"no twin", {{"Fattura", 5}}, true, false, 201},
        {"first twin without pitch", {{"Fattura", 5}, {"Fattura_PDF", 0}, {"FatturaPDF", 5}}, true, false, 203},
        {"the printer ignores twins", {{"Fattura", 5}, {"Fattura_PDF", 5}}, false, false, 201},
        {"the preview of a PDF takes the twin", {{"Fattura", 5}, {"Fattura_PDF", 5}}, true, true, 202},
    };
    // Widths and names run in parallel, so the sheet width tells which file was loaded: 201 for
    // Fattura, 202 for Fattura_PDF, 203 for FatturaPDF.
    const int widths[] = {201, 202, 203};
    const QString names[] = {"Fattura", "Fattura_PDF", "FatturaPDF"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The cases share one folder. Without this removal a twin written for an earlier case
        // would still be there and would win in "no twin".
        for (const QString& name : names)
            QFile::remove(LayoutFilePath(name, "Pdp"));
        for (const auto& [name, pitch] : c.files)
            WriteEntryLayout(name, widths[std::find(std::begin(names), std::end(names), name) - std::begin(names)],
                             pitch);
        PdfTargetFileName = BuildFilePath(ArchiveRootFolder, "Fattura.pdf");
        // Target and preview bitmap are both cleared first, so finding one afterwards proves that
        // this very case produced it.
        QFile::remove(PdfTargetFileName);
        PreviewPageBitmap.reset();
        printer.kinds.clear();

        PrintDocumentWithLayout("Fattura.Pdp", c.toPreview, c.toPdf, 0, true);
        // The model still holds the loaded layout after the print, and its width identifies the
        // file. In "first twin without pitch" the 202 file exists but is passed over, which gives
        // 203.
        EXPECT_EQ(LayoutModel.SheetWidth, c.expectedWidth);
        EXPECT_EQ(bool(PreviewPageBitmap), c.toPreview);
        EXPECT_EQ(QFile::exists(PdfTargetFileName), c.toPdf && !c.toPreview);
        // The recorder stands in for the printer alone, so PDF and preview runs must leave it
        // untouched.
        EXPECT_EQ(printer.kinds.size(), !c.toPdf && !c.toPreview ? 1u : 0u);
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join("|").toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(PrintEntryTest, PrinterCopiesStopAtTheFirstFailure)
{
    AddEntryRow("Riga");
    WriteEntryLayout("Fattura", 200);
    // Counts below one are raised to one, and the raised value is written back: -3 gives one
    // render and leaves PrintCopyCount at 1, while 3 gives three renders and stays 3.
    for (const auto& [copies, renders, after] : {std::tuple{0, 1, 1}, {-3, 1, 1}, {1, 1, 1}, {3, 3, 3}}) {
        SCOPED_TRACE(copies);
        printer.kinds.clear();
        PrintCopyCount = copies;
        PrintDocumentWithLayout("Fattura.Pdp", false, false, 0, true);
        EXPECT_EQ(int(printer.kinds.size()), renders);
        EXPECT_EQ(PrintCopyCount, after);
    }

    // A detail area too short for one row fails the render: the other copies are not tried.
    WriteEntryLayout("Stretta", 200, 5, 52);
    printer.kinds.clear();
    PrintCopyCount = 3;
    PrintDocumentWithLayout("Stretta.Pdp", false, false, 0, true);
    // Three copies were asked for, but the first render finds 2 units of detail area for a pitch
    // of 5 and gives up, so the device is opened once and one message is shown.
    EXPECT_EQ(printer.kinds.size(), 1u);
    EXPECT_TRUE(printer.aborted);
    ASSERT_EQ(dialogs().texts().size(), 1);
    // The message names the page and the reason, and says the document was not printed.
    EXPECT_TRUE(dialogs().last().request.text.endsWith(
        "Durante la stampa (pagina 1): l'area del dettaglio del modulo non contiene neppure una riga: "
        "controllare il modulo di stampa. Il documento non è stato stampato."))
        << dialogs().last().request.text.toStdString();
}

TEST_F(PrintEntryTest, RetailModesPrintAsInvoicesAndRestoreTheKind)
{
    AddEntryRow("Riga");
    WriteEntryLayout("Scontrino", 200);
    PrintCopyCount = 1;
    // Each pair is the mode passed in and the kind seen during the render. Mode 0 keeps kind 2,
    // while modes 1 and 2 switch to kind 1 for the time of the print.
    for (const auto& [mode, seen] : {std::pair{0, 2}, {1, 1}, {2, 1}}) {
        SCOPED_TRACE(mode);
        CurrentDocumentKind = 2;
        printer.kinds.clear();
        PrintDocumentWithLayout("Scontrino.Pdp", false, false, mode, true);
        // Comparing the whole list checks two things at once: the kind in force during the render,
        // and that there was exactly one render.
        EXPECT_EQ(printer.kinds, std::vector<int>{seen});
        EXPECT_EQ(LayoutEditorMode, mode);
        EXPECT_EQ(CurrentDocumentKind, 2);
    }

    // Blank and unusable names render nothing, report only when asked and give the kind back.
    const struct {
        QString name;
        bool report;
        QString message;
    } stops[] = {
        {"  ", false, {}},
        {"  ", true, "File parametri documento non definito"},
        {"Manca.Pdp", false, {}},
        {"Manca.Pdp", true, "Parametri foglio non definiti (Manca.Pdp)"},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name.toStdString() + (s.report ? " reported" : " silent"));
        // Dialogs pile up across cases, so they are cleared to let the count of one below refer to
        // this call.
        dialogs().Clear();
        printer.kinds.clear();
        CurrentDocumentKind = 2;
        PrintDocumentWithLayout(s.name, false, false, 1, s.report);
        EXPECT_TRUE(printer.kinds.empty());
        EXPECT_EQ(CurrentDocumentKind, 2);
        // The early exits must not leave an override cursor on the application, or the user would
        // keep seeing it after the print has ended.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (s.message.isEmpty()) {
            EXPECT_TRUE(dialogs().texts().isEmpty());
        } else {
            ASSERT_EQ(dialogs().texts().size(), 1);
            EXPECT_TRUE(dialogs().last().request.text.endsWith(s.message));
        }
    }
}

TEST_F(PrintEntryTest, PdfIsWrittenWholeOrNotAtAll)
{
    AddEntryRow("Riga");
    WriteEntryLayout("Fattura", 200);
    WriteEntryLayout("Stretta", 200, 5, 52);
    const QString folder = ArchiveRootFolder;
    const QString target = BuildFilePath(folder, "Fattura.pdf");
    // Hidden files and temporary names are listed too, so a half-written file left beside the
    // target would break the comparison with the single expected name.
    const auto folderEntries = [&] {
        return QFileInfo(target).dir().entryList({"*.pdf*", "*.tmp*", "*~"}, QDir::Files | QDir::Hidden);
    };

    // A failed render keeps the previous file as it was and says the PDF was not made.
    ASSERT_TRUE(ReplaceFileContents(target, "vecchio"));
    TakeIOResult();
    PdfTargetFileName = target;
    PrintDocumentWithLayout("Stretta.Pdp", false, true, 0, true);
    EXPECT_TRUE(PdfCancelled);
    // The old content is a plain word and not a PDF, so any write to the target during the failed
    // render would show here.
    EXPECT_EQ(FileBytes(target), "vecchio");
    EXPECT_EQ(folderEntries(), QStringList{"Fattura.pdf"});

    // A good render replaces it, and clears the cancel mark left by the last run.
    PrintDocumentWithLayout("Fattura.Pdp", false, true, 0, true);
    EXPECT_FALSE(PdfCancelled);
    // The header and the end marker together show that the file is complete. Trimming drops a line
    // break that may follow the marker.
    EXPECT_TRUE(FileBytes(target).startsWith("%PDF"));
    EXPECT_TRUE(FileBytes(target).trimmed().endsWith("%%EOF"));
    EXPECT_EQ(folderEntries(), QStringList{"Fattura.pdf"});

    // A file that cannot be created is reported and never counted as written.
    for (const QString& bad : {BuildFilePath(folder, "Manca/Fattura.pdf"), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        dialogs().Clear();
        PdfTargetFileName = bad;
        PrintDocumentWithLayout("Fattura.Pdp", false, true, 0, true);
        EXPECT_TRUE(PdfCancelled);
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().last().request.text.contains("Impossibile creare il file " + bad));
        // The entry reports the missing subfolder and does not create it as a side effect.
        EXPECT_FALSE(QFileInfo::exists(BuildFilePath(folder, "Manca")));
    }
}

TEST_F(PrintEntryTest, GoodsDiscountNoteListsTheValueOfFreeGoods)
{
    WriteEntryLayout("Fattura", 200);
    AddEntryRow("Omaggio", 10, 3, 100);
    AddEntryRow("Metà prezzo", 7, 1, 50);
    // This discount is 99.9999995 %, which still counts as 100 %. The sum is therefore 10 x 3 + 4
    // x 1 = 34, and the row at 50 % adds nothing.
    AddEntryRow("Quasi omaggio", 4, 1, 100 - 5e-7);
    const QStringList plain{"Omaggio", "Metà prezzo", "Quasi omaggio"};
    PrintCopyCount = 1;

    // Off by default: nothing is added.
    PrintDocumentWithLayout("Fattura.Pdp", false, false, 0, true);
    EXPECT_EQ(RowTexts(), plain);

    DocumentParameters.HighlightGoodsDiscount = true;
    const QStringList noted = plain + QStringList{"Sconto merce per un valore di Euro 34,00",
                                                  "IVA esclusa art. 15 n. 2 D.P.R. 26/10/72 n. 633."};
    PrintDocumentWithLayout("Fattura.Pdp", false, false, 0, true);
    EXPECT_EQ(RowTexts(), noted);
    const ARTC* note = CurrentDocumentRows.tail();
    // The note rows carry neither VAT rate nor article code, so they are text without effect on
    // the goods rows around them.
    EXPECT_EQ(note->REC.IVA3, 0);
    EXPECT_TRUE(note->REC.CODART.isEmpty());
    // The note is printed with the rows, once per print of the same document.
    EXPECT_EQ(printer.texts("Sconto merce per un valore di Euro 34,00").size(), 1u);
    // A second print, now a preview, finds the note already among the rows and must not append it
    // again.
    PrintDocumentWithLayout("Fattura.Pdp", true, false, 0, true);
    EXPECT_EQ(RowTexts(), noted);

    // The rows stay appended when the layout turns out unusable.
    FreeDetailRows();
    AddEntryRow("Omaggio", 10, 3, 100);
    PrintDocumentWithLayout("Manca.Pdp", false, false, 0, false);
    EXPECT_EQ(RowTexts(), (QStringList{"Omaggio", "Sconto merce per un valore di Euro 30,00",
                                       "IVA esclusa art. 15 n. 2 D.P.R. 26/10/72 n. 633."}));

    // The value is priced as the layout being printed prints the rows: here with VAT.
    LoadLayoutFile(LayoutFilePath("Fattura", "Pdp"));
    LayoutModel.VatInclusiveRows = true;
    ASSERT_TRUE(WriteLayoutFile(LayoutFilePath("ConIva", "Pdp")));
    // The flag now exists only in the file just written, so a correct amount shows that the layout
    // was loaded before the note was priced.
    ResetLayoutModel();
    FreeDetailRows();
    AddEntryRow("Omaggio", 10, 1, 100);
    // The row is worth 10 x 1 = 10 before tax. At a rate of 22 that makes 10 x 1.22 = 12.20, the
    // amount expected in the note.
    CurrentDocumentRows.head()->REC.IVA3 = 22;
    PrintDocumentWithLayout("ConIva.Pdp", false, false, 0, true);
    EXPECT_EQ(RowTexts().value(1), "Sconto merce per un valore di Euro 12,20");

    // No row at 100 %, or free goods of no value: no note.
    for (const auto& [price, discount] : {std::pair{10.0, 50.0}, {0.0, 100.0}}) {
        FreeDetailRows();
        AddEntryRow("Riga", price, 2, discount);
        PrintDocumentWithLayout("Fattura.Pdp", false, false, 0, true);
        EXPECT_EQ(RowTexts(), QStringList{"Riga"}) << price;
    }
}

TEST_F(PrintEntryTest, PreviewPageFollowsTheSheetWithHalvesToEven)
{
    // The offscreen screen is 1280 wide, so the preview takes 1024: b = 942 for a 210 mm sheet.
    const struct {
        int width;
        int height;
        QSize expected;
    } cases[] = {
        {210, 0, {961, 1359}},    // no height: 297 : 210, h = 1332
        {210, 1, {961, 1359}},    // a height of 1 counts as none
        {210, 39, {961, 178}},    // h = 175, and 178.5 goes to 178, not 179
        {105, 297, {480, 1359}},  // b = 471, h = 1332
    };
    // The expected sizes are b and h enlarged by 2 %: 942 x 1.02 = 960.84 gives 961, 1332 x 1.02 =
    // 1358.64 gives 1359, and 471 x 1.02 = 480.42 gives 480.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        ResetLayoutModel();
        LayoutModel.SheetWidth = c.width;
        LayoutModel.SheetHeight = c.height;
        PrepareScreenPreview();
        ASSERT_TRUE(PreviewPageBitmap);
        EXPECT_EQ(PreviewPageBitmap->size(), c.expected);
        // A white corner shows that the bitmap has been filled, since a new image starts with
        // undefined pixels.
        EXPECT_EQ(PreviewPageBitmap->pixel(0, 0), QColor(Qt::white).rgb());
    }
}

}  // namespace
}  // namespace zel::print_entry_test
