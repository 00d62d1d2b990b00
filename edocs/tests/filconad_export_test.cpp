/*
 * Exports one sample document to the fixed-width Filconad text and checks the result by column,
 * for the record types of the various chains. SetUp builds the document and the settings, Export
 * picks a type and returns the lines of the file, and the tests compare slices with At, whose
 * columns count from 1 and include both ends. A row naming a delivery note opens a new group, so
 * most layouts give a header "01" and its details "02" per group. Settings and document are
 * globals that a test may change between two exports.
 */
#include "archive/system_parameters.h"
#include "core/shared_names.h"
#include "documents/document_texts.h"
#include "edocs/filconad_export.h"
#include "edocs/tests/euritmo_test_helpers.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

using test::EuritmoTest;

class FilconadTest : public EuritmoTest {
protected:
    void SetUp() override
    {
        EuritmoTest::SetUp();
        // Starts from default settings, since tests switch SingleFile and PerDocumentCodes on.
        FilconadSettings = FilconadSettingSet();
        // Two codes split at the bar: F123 goes into the headers of type 0 and 2, COOP9 only into
        // layouts with a second supplier field, such as type 2.
        FilconadSettings.SupplierCode = QStringLiteral("F123|COOP9");
        ProductionModuleOn = true;
        // The export asks for confirmation first; without a yes it writes nothing.
        dialogs().SetDefaultAnswer(kAnswerYes);
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // The document's point of sale, used for rows that no reference row with its own "PV"
        // precedes.
        h.RISPOSTE3[5] = QStringLiteral("0099");
        h.RISPOSTE3[26] = QStringLiteral("C27");
        h.TOT_FATTURA = 1234.5;
        // Three rows before the reference row make the first group and the return after it the
        // second; the reference row itself is not written as a detail.
        AddRow("VITE8+R", "Vite da 8", 10, 1.5, "PZ");
        AddRow("BULL", "Bullone", 4, 0.25, "PZ")->REC.SC1 = 10;
        AddRow("", "Campione gratuito", 1, 0, "", 0);
        AddRow("", "DDT  N. 15 del 12/03/2021 PV 0045");
        AddRow("VITE8", "Vite da 8", -2, 1.5, "PZ");
    }

    static QString Tag() { return QStringLiteral("2026 Fatt   12"); }
    static QString FilePath() { return BuildFilconadFileName(Tag()); }
    // Without SingleFile each call replaces the file, so the lines are those of the last export
    // alone.
    QStringList Export(int type)
    {
        FilconadSettings.RecordType = type;
        ExportDocumentToFilconad(Tag());
        return WrittenLines(FilePath());
    }
};

TEST_F(FilconadTest, DefaultRecordsGroupTheRowsByDeliveryNote)
{
    const QStringList lines = Export(0);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(Tags(lines), QStringList({"010", "020", "020", "020", "010", "020"}));
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 128);
    // The rows before the first reference row: a header without delivery note.
    EXPECT_EQ(At(lines[0], 1, 31), "0100001000012260315000000      ");
    EXPECT_EQ(At(lines[0], 41, 46), "  F123");
    EXPECT_EQ(At(lines[0], 60, 60), "F");
    EXPECT_EQ(At(lines[0], 82, 92), "        C27");
    EXPECT_EQ(At(lines[0], 116, 128), "0000000123450");
    // Group 00002, document 000012 of 260315, then delivery note 000015 of 210312, taken from "DDT
    // N. 15 del 12/03/2021".
    EXPECT_EQ(At(lines[4], 1, 31), "0100002000012260315000015210312");
    // code R15, description L30, unit, quantity A2, net price A3, amount A3, VAT, row kind
    EXPECT_EQ(At(lines[1], 1, 88), "0200001        VITE8+RVite da 8                     PZ0001000000001500000015000000"
                                   "0 22 1");
    // 4 x 0.25 less 10%: quantity 0000400, net price 000000225 (0.225) and amount 000000900
    // (0.900).
    EXPECT_EQ(At(lines[2], 55, 88), "00004000000002250000009000000 22 1");
    // No price: row kind 2; no VAT: the flag and "00".
    EXPECT_EQ(At(lines[3], 80, 88), "0000100 2");
    EXPECT_EQ(At(lines[5], 1, 7), "0200002");
    EXPECT_EQ(At(lines[5], 55, 61), "000-200");  // the sign stays inside the digits
    EXPECT_EQ(dialogs().texts().first(), "Confermi esportazione su Filconad \"" + FilePath() + "\"");
    EXPECT_EQ(dialogs().texts().last(), "Fine scrittura su file");
}

TEST_F(FilconadTest, ChainRecordTypes)
{
    struct Case {
        int type;
        int headerLength;
        int detailLength;
    };
    // Type 6 is not in this list because it writes no headers and would give four lines, not six.
    for (const Case c : {Case{1, 128, 128}, {2, 128, 128}, {3, 100, 100}, {4, 128, 100}, {5, 128, 128},
                         {7, 128, 128}, {8, 128, 128}, {10, 128, 128}}) {
        SCOPED_TRACE(c.type);
        const QStringList lines = Export(c.type);
        ASSERT_EQ(lines.size(), 6);
        for (const QString& line : lines)
            EXPECT_EQ(line.size(), line.startsWith("01") ? c.headerLength : c.detailLength);
    }
}

TEST_F(FilconadTest, Type2HeadersCarryTheSupplierDataAndThePointOfSale)
{
    const QStringList lines = Export(2);
    // Fields of 15 right-aligned: F123 in 32-46, C27 in 48-62, COOP9 in 63-77 and the point of
    // sale in 78-92, then F in 94 and the currency.
    EXPECT_EQ(At(lines[0], 32, 97), QString("           F123 ") + "            C27" + "          COOP9"
                                        + "           0099 FEUR");
    // "PV 0045" of the reference row takes the place of the document's 0099 for its group.
    EXPECT_EQ(At(lines[4], 78, 92), "           0045");
    // The production variant is cut; quantities are positive and a negative one is a return.
    EXPECT_EQ(At(lines[1], 8, 22), "          VITE8");
    // The row of -2 pieces: 2.00, price 1.500 and amount 3.000, all unsigned; the 1 in column 106
    // alone tells that it is a return.
    EXPECT_EQ(At(lines[5], 55, 79), "0000200000001500000003000");
    EXPECT_EQ(At(lines[5], 106, 106), "1");
    EXPECT_EQ(At(lines[1], 106, 106), " ");
    EXPECT_EQ(At(lines[3], 88, 88), "6");

    FilconadSettings.SupplierCode = QStringLiteral("F123");
    // Without a bar there is no second code, and its field stays blank.
    EXPECT_EQ(At(Export(2)[0], 63, 77), QString(15, ' '));
}

TEST_F(FilconadTest, OtherLayoutsOfTheChains)
{
    // Type 5: its own header, the type 2 details.
    QStringList lines = Export(5);
    EXPECT_EQ(At(lines[0], 32, 97), QString(46, ' ') + "           0099  EUR");
    EXPECT_EQ(At(lines[5], 106, 106), "1");
    // Type 4: type 2 headers, 100-character details with a two-decimal price.
    lines = Export(4);
    EXPECT_EQ(At(lines[0], 63, 77), "          COOP9");
    // Price 000000150 has two decimals but amount 000015000 still has three: 1.50 and 15.000.
    EXPECT_EQ(At(lines[1], 62, 79), "000000150000015000");
    EXPECT_EQ(At(lines[3], 88, 88), "6");
    // Type 10: barcodes, two-decimal price and amount.
    lines = Export(10);
    EXPECT_EQ(At(lines[5], 8, 22), "  8001234567890");
    EXPECT_EQ(At(lines[5], 55, 79), "0000200000000150000000300");
    // Type 3: left-aligned codes, "R" only for credit notes.
    lines = Export(3);
    EXPECT_EQ(At(lines[2], 8, 22), "BULL           ");
    EXPECT_EQ(At(lines[2], 88, 88), " ");
    // Type 1: zero-filled codes and the point of sale.
    lines = Export(1);
    EXPECT_EQ(At(lines[2], 8, 22), "00000000000BULL");
    EXPECT_EQ(At(lines[4], 78, 97), "           0045 FEUR");
}

TEST_F(FilconadTest, Type7WritesPiecesPerPackage)
{
    const QStringList lines = Export(7);
    // Here the group number is left blank, in headers and details alike.
    EXPECT_EQ(At(lines[0], 1, 7), "01     ");
    EXPECT_EQ(At(lines[4], 87, 92), "000045");
    EXPECT_EQ(At(lines[1], 3, 22), "     VITE8+R        ");
    EXPECT_EQ(At(lines[5], 80, 88), " 012 22 1");  // the article has 12 pieces
    EXPECT_EQ(At(lines[2], 80, 88), " 001 22 1");  // none for an unknown article
}

TEST_F(FilconadTest, CoopLinesWithoutHeaders)
{
    CurrentDocumentHeader.REC.RISPOSTE3[5] = QStringLiteral("123456");
    const QStringList lines = Export(6);
    ASSERT_EQ(lines.size(), 4);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 128);
    // supplier, document date and number, no delivery note yet, point of sale with "01", kind
    EXPECT_EQ(At(lines[0], 1, 39), "  F123260315000012000000000001234560101");
    // Code VITE8+, quantity 0001000 and 0001 piece per package: the cut code matches no article,
    // while VITE8 in the last line finds its 12.
    EXPECT_EQ(At(lines[0], 40, 65), "VITE8+00010000001000150000");  // code cut to 6, no such article
    EXPECT_EQ(At(lines[0], 66, 96), "Vite da 8                     1");
    EXPECT_EQ(At(lines[3], 19, 56), "21031200015    004501 VITE8000-2000012");
}

TEST_F(FilconadTest, ReferenceRowsWithoutPointOfSale)
{
    // The row before the last is the reference row; "DOC N." with a two-digit year must open a
    // group as "DDT N." does.
    CurrentDocumentRows.tail()->Paprec->REC.DSCR = QStringLiteral("DOC N. 7 del 05/01/21");
    const QStringList lines = Export(2);
    EXPECT_EQ(At(lines[4], 20, 31), "000007210105");
    EXPECT_EQ(At(lines[4], 78, 92), "           0099");

    QString number, date;
    // The words must stand at the start of the row: an article text that merely mentions a DDT
    // opens no group.
    EXPECT_FALSE(ParseFilconadReferenceRow("Vite DDT N. 3", number, date));
    // Case does not matter, and a row may count as a reference although no number is read from it.
    ASSERT_TRUE(ParseFilconadReferenceRow("ddt n.44", number, date));
    EXPECT_EQ(number, "");
}

TEST_F(FilconadTest, DocumentCodesAndUnknownTypes)
{
    FilconadSettings.PerDocumentCodes = true;
    CurrentDocumentHeader.REC.RISPOSTE3[27] = QStringLiteral("S77|X9|Z");
    // The document's own type wins over the setting: Export(0) below still gives the type 2
    // header, with X9 in columns 63-77.
    CurrentDocumentHeader.REC.RISPOSTE3[28] = QStringLiteral("2");
    QStringList lines = Export(0);
    EXPECT_EQ(At(lines[0], 32, 46), "            S77");
    EXPECT_EQ(At(lines[0], 63, 77), "             X9");

    CurrentDocumentHeader.REC.RISPOSTE3[28] = QStringLiteral("due");
    lines = Export(0);
    EXPECT_TRUE(dialogs().texts().join('|').contains("Valore numerico errato (due)"));
    // Column 60 tells the layouts apart: type 0 has the document kind there, type 2 the C of C27.
    EXPECT_EQ(At(lines[0], 60, 60), "F");  // the default layout

    FilconadSettings.PerDocumentCodes = false;
    // Forgets the messages of the earlier exports, so that first() is one of the next.
    dialogs().Clear();
    lines = Export(11);
    EXPECT_TRUE(dialogs().texts().first().endsWith("Tracciato Record non previsto = 11"));
    EXPECT_EQ(At(lines[0], 60, 60), "F");
}

TEST_F(FilconadTest, SingleFileAndDeclinedExport)
{
    FilconadSettings.SingleFile = true;
    EXPECT_EQ(Export(0).size(), 6);  // created by the first document
    const QStringList both = Export(0);
    ASSERT_EQ(both.size(), 12);
    EXPECT_EQ(At(both[6], 3, 7), "00001");  // each document numbers its groups anew

    FilconadSettings.SingleFile = false;
    // Removes what an earlier export may have left, so that a file found below could only come
    // from the declined one.
    QFile::remove(FilePath());
    dialogs().QueueAnswer(kAnswerNo);
    FilconadSettings.RecordType = 0;
    // Called directly, because Export would go on to read a file that must not exist.
    ExportDocumentToFilconad(Tag());
    EXPECT_FALSE(QFile::exists(FilePath()));
}

TEST_F(FilconadTest, NetPriceWithoutVatAndCreditNotes)
{
    SalesPricesIncludeVat = true;
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    QStringList lines = Export(0);
    // 1.2295 rounded to three decimals is 1.230.
    EXPECT_EQ(At(lines[1], 62, 70), "000001230");  // 1,5 / 1,22
    EXPECT_EQ(At(lines[1], 60, 60), "0");
    EXPECT_EQ(At(lines[0], 60, 60), "N");
    lines = Export(2);
    // On a credit note even a positive quantity is marked as a return; on the invoice this row has
    // a blank here.
    EXPECT_EQ(At(lines[1], 106, 106), "1");
    lines = Export(3);
    EXPECT_EQ(At(lines[1], 88, 88), "R");
    lines = Export(7);
    EXPECT_EQ(At(lines[1], 88, 88), "2");
}

}  // namespace
}  // namespace zel
