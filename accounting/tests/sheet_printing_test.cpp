// Printing from the sheet editor: the sheet as a table (with its totals note) or as text, and
// receipts printed on the printer, read back from the PDF they make.

#include "accounting/journal_accounts.h"
#include "accounting/journal_sheets.h"
#include "accounting/monthly_sheet_editor.h"
#include "accounting/sheet_printing.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/long_description_form.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace zel {
namespace {

// Checks table, text and receipt output against one small sheet: March 2024 of the account Cassa,
// with four registrations on grid rows 1 to 4. SetUp writes the account, code and sheet files,
// then sets the active account, month and year, which are shared state that the editor form loads
// from. The tests that open a form load that sheet, replace the dialogs with scripted answers and
// inspect what was printed, while the padding test calls the receipt builder directly with a row
// of its own. TearDown puts the shared runner and output services back, so no script outlives its
// test.
class SheetPrintingTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        SetPersonalisationDefaults();
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\n");
        writeFile("Dati/Archivi/CodCassa.cmv", "E0001\r\nVendite\r\nU0001\r\nAcquisti\r\n");
        // The name is looked up among the accounts, so Conti.Dat has to be written before this
        // call.
        ActivateAccountByName(QStringLiteral("Cassa"));
        ActiveJournalMonth = 3;
        ActiveJournalYear = 2024;
        QByteArray sheet;
        const char* annotations[] = {"Prima", "Seconda", "Terza", "Quarta"};
        // A registration takes four CRLF lines: date key, amount, annotation, then code and
        // progressive joined by a bar. The first three are income of 10, 20 and 30 with
        // progressives 2001 to 2003; the fourth is an expense of 40 with 2004. The expected totals
        // and the progressive looked for below come from these numbers.
        for (int i = 0; i < 4; ++i)
            sheet += QByteArray::number(MakeDateKey35(i + 1, 3, 2024)) + "\r\n"
                     + FormatJournalAmount(10 * (i + 1)).toLatin1() + "\r\n" + annotations[i] + "\r\n"
                     + (i == 3 ? "U0001" : "E0001") + "|" + QByteArray::number(2001 + i) + "\r\n";
        writeFile("Dati/Archivi/M0300001.24", sheet);
        CompanyHeaderLines = {QStringLiteral("Ferramenta Rossi"), QStringLiteral("Via Roma 1")};
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        // The grid print handler captures locals of its test by reference, so leaving it installed
        // would let a later print write through dangling references.
        RestoreDefaultOutputServices();
        test::JournalFolderTest::TearDown();
    }
};

TEST_F(SheetPrintingTest, TablePrintWritesTheTotalsNoteAndTextPrintLeavesTheProgressiveOut)
{
    TFormpScheda form;
    form.show();
    form.LoadSheetIntoEditor(false);
    PrintSheetTotals() = false;
    TabularSheetPrint() = true;
    GridPrintRequest printed;
    QString note;
    // The note has to be read inside the handler: it exists while the dialog is open, and
    // PrintSheet has removed it by the time it returns.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        printed = request;
        QFile file(GetNoteTempFileName(QStringLiteral("2")));
        if (file.open(QIODevice::ReadOnly))
            note = QString::fromLatin1(file.readAll());
    };
    PrintSheet(form);
    EXPECT_EQ(printed.settingsName, "DsScheda");
    EXPECT_EQ(printed.lastRow, 4);
    EXPECT_FALSE(printed.extraNote);  // the note is written all the same
    EXPECT_FALSE(printed.companyHeaderNote);
    EXPECT_TRUE(printed.title.endsWith(" - Ferramenta Rossi")) << printed.title.toStdString();
    EXPECT_TRUE(note.startsWith("Totali: Entrate - Uscite = Saldo")) << note.toStdString();
    // Income is 10 + 20 + 30 = 60 and expenses are the single 40, which leaves 20.
    EXPECT_TRUE(note.contains("del mese: 60,00 - 40,00 = 20,00")) << note.toStdString();
    EXPECT_FALSE(QFile::exists(GetNoteTempFileName(QStringLiteral("2"))));

    // Text: title, two empty lines, the columns before the progressive one, then the totals.
    TabularSheetPrint() = false;
    PrintSheetTotals() = true;
    QString text;
    test::ScriptModalForm<TFormAnteprimaSt>([&text](TFormAnteprimaSt& preview) {
        text = preview.PlainText();
        return QDialog::Accepted;
    });
    PrintSheet(form);
    const QStringList lines = text.split(u'\n');
    // A fatal check, because the lines after it index into the list.
    ASSERT_GE(lines.size(), 8) << text.toStdString();
    EXPECT_EQ(lines[0].trimmed(), form.windowTitle()) << text.toStdString();
    EXPECT_TRUE(lines[1].trimmed().isEmpty() && lines[2].trimmed().isEmpty()) << text.toStdString();
    EXPECT_TRUE(text.contains("Quarta"));
    // 2004 is the progressive of the row annotated Quarta. That annotation was just found, so the
    // row was printed and only its progressive is left out.
    EXPECT_FALSE(text.contains("2004")) << text.toStdString();
    EXPECT_TRUE(text.contains("Totali: "));
    EXPECT_TRUE(text.contains("mesi precedenti"));
    EXPECT_FALSE(form.CheckTabular->isChecked());
}

TEST_F(SheetPrintingTest, ReceiptCopiesArePaddedToTheMinimumLengthButTheLast)
{
    SheetReceiptInput input;
    input.blankLines = 3;
    input.senderLines = {QStringLiteral("Ferramenta Rossi"), QString(), QStringLiteral(" ")};
    input.caption = QStringLiteral(" - Scheda");
    input.heading = {QStringLiteral("gg"), QStringLiteral("Codice"), QStringLiteral("Annotazione")};
    input.rows = {{QStringLiteral("01"), QStringLiteral("E0001"), QStringLiteral("Prima")}};
    input.copies = 2;
    input.minimumLines = 21;
    const std::vector<QStringList> copies = BuildReceiptCopies(input, 40);
    ASSERT_EQ(copies.size(), 2u);
    // 3 blank, 1 sender, " ", caption, " ", heading, rule, one row, rule, " " = 12 lines.
    EXPECT_EQ(copies[1].size(), 12);
    EXPECT_EQ(copies[0].size(), 21);
    // Padding lines hold one space each and come after the whole receipt: 21 - 12 = 9 of them.
    EXPECT_EQ(copies[0].mid(12), QStringList(9, QStringLiteral(" ")));
    EXPECT_EQ(copies[1][3], "Ferramenta Rossi");
    EXPECT_EQ(copies[1][8], QString(41, u'_'));
    // Widths 3, 5 and 5 scaled to 40: 9, 15 and 15; the first three columns are left aligned.
    EXPECT_EQ(ReceiptColumnWidths(input.rows, 3, 40), std::vector<int>({9, 15, 15}));
    // Each cell is padded to its width and followed by one space, so the line has 10 + 16 + 16 =
    // 42 characters.
    EXPECT_EQ(copies[1][9], "01        E0001           Prima           ");

    input.copies = 0;
    // Zero copies still give one receipt.
    EXPECT_EQ(BuildReceiptCopies(input, 40).size(), 1u);
}

TEST_F(SheetPrintingTest, ReceiptPrintsTheCurrentRowAndTheNextOnesOnThePrinter)
{
    TFormpScheda form;
    form.show();
    form.LoadSheetIntoEditor(false);
    const QString pdf = path("ricevuta.pdf");
    // This is the same printer object PrintSheetReceipt prints on, so the PDF format and file name
    // set here apply to every print below.
    QPrinter& printer = SheetReceiptPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    test::ScriptModalForm<QPrintDialog>([](QPrintDialog&) { return QDialog::Accepted; });

    const auto printedText = [&](int current, int following) {
        // Without this, a print that did nothing would leave the previous PDF to be read as its
        // result. The cancelled case at the end relies on it.
        QFile::remove(pdf);
        form.StringGrid1->setCurrentCell(current, 2);
        form.SpinReceiptRows->setValue(following);
        PrintSheetReceipt(form);
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Fails if pdftotext could not be started, which would otherwise give the same empty text
        // as a cancelled print.
        EXPECT_TRUE(pdftotext.waitForFinished());
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    };
    form.SpinReceiptCopies->setValue(0);
    const QString one = printedText(2, 0);
    EXPECT_TRUE(one.contains("Seconda")) << one.toStdString();
    EXPECT_FALSE(one.contains("Prima") || one.contains("Terza")) << one.toStdString();
    EXPECT_TRUE(one.contains("Ferramenta Rossi"));
    EXPECT_EQ(ReceiptCopies(), 1);  // stored as 1
    EXPECT_EQ(form.SpinReceiptCopies->value(), 1);

    // Starting at row 1 with two following rows covers rows 1 to 3, so Quarta on row 4 must stay
    // out.
    const QString three = printedText(1, 2);
    for (const char* annotation : {"Prima", "Seconda", "Terza"})
        EXPECT_TRUE(three.contains(annotation)) << annotation;
    EXPECT_FALSE(three.contains("Quarta"));

    // A cancelled printer dialog prints nothing.
    test::ScriptModalForm<QPrintDialog>([](QPrintDialog&) { return QDialog::Rejected; });
    EXPECT_TRUE(printedText(1, 0).isEmpty());
}

}  // namespace
}  // namespace zel
