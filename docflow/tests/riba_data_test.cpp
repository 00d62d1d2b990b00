// The data behind the RiBa form: the field-specification tables, the bank data file of a bank
// (written, read back, read without its separator) and the merging of receipts.

#include "docflow/riba_data.h"

#include "core/program_folders.h"
#include "docflow/riba_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel {
namespace {

// Runs the spec table reader, the bank file save and load, the merging and renumbering of rows,
// and the turning of instalments into rows, on small inputs written out in the tests. Files live
// under the fixture's path(), and dialogs() records the messages shown, so a silent failure and a
// reported one can be told apart. Where a test asserts a size with ASSERT, it does so before
// indexing, because the later lines would otherwise read past the end. Receipt rows are string
// lists indexed by column constants, and amounts in them are whole cents held as text.
class RibaDataTest : public test::ProgramFolderTest {};

TEST_F(RibaDataTest, SpecTableReadsCellsRowByRowAndReportsBadCounts)
{
    // One cell a line: a heading, the row count, the column count, then 3 x 7 = 21 cells. The
    // count is taken from "3   righe" despite the words after it, and the row of column titles is
    // counted as row 0.
    writeFile("RiBaDett.txt", "Tabella\r\n3   righe\r\n7\r\n"
                              "0\r\nRec\r\nLung\r\nO/F\r\nN/A\r\nNome\r\nDescrizione\r\n"
                              "1\r\n14\r\n7\r\no\r\nN\r\nnumero progressivo\r\nNumero della ricevuta\r\n"
                              "2\r\n14\r\n6\r\nO\r\nN\r\ndata pagamento\r\nScadenza\r\n");
    const RibaSpecTable table = LoadRibaSpecTable(path("RiBaDett.txt"));
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].at(kRibaSpecName), QStringLiteral("Nome"));
    EXPECT_EQ(table.rows[2].at(kRibaSpecName), QStringLiteral("data pagamento"));
    EXPECT_EQ(table.rows[2].at(kRibaSpecLength), QStringLiteral("6"));
    EXPECT_TRUE(dialogs().shown().empty());

    // A file that does not exist gives an empty table without a message, unlike the unreadable
    // count below.
    EXPECT_TRUE(LoadRibaSpecTable(path("missing.txt")).rows.empty());
    EXPECT_TRUE(dialogs().shown().empty());

    // "xx" cannot be read as a row count, so no row is returned and one message names the file.
    writeFile("bad.txt", "Tabella\r\nxx\r\n7\r\n0\r\n");
    EXPECT_TRUE(LoadRibaSpecTable(path("bad.txt")).rows.empty());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Dati numerici errati -> ") + path("bad.txt")));
}

TEST_F(RibaDataTest, BankFileRoundTripAndWithoutSeparator)
{
    RibaBankSettings saved;
    // The trailing tab here and the trailing blank of "03069 " below are gone after the round
    // trip.
    saved.mediumName = QStringLiteral("SUPPORTO1\t");
    saved.bankFileName = QStringLiteral("/tmp/riba.txt");
    saved.excludeNumericChecks = true;
    saved.mergeSameDebtorAndDate = true;
    saved.bankValues = QStringList{QString(), QStringLiteral("AB123"), QString(), QStringLiteral("03069 ")};
    ASSERT_TRUE(SaveRibaBankFile(path("banca.drb"), saved));

    RibaBankSettings read;
    // Filled beforehand so that an entry the load leaves alone can be told from one it sets to
    // empty: entry 0 stays "old", while entry 2 is overwritten with the saved empty value.
    read.bankValues = QStringList(4, QStringLiteral("old"));
    ASSERT_TRUE(LoadRibaBankFile(path("banca.drb"), read));
    EXPECT_EQ(read.mediumName, QStringLiteral("SUPPORTO1"));
    EXPECT_FALSE(read.insertTime);
    EXPECT_EQ(read.bankFileName, saved.bankFileName);
    EXPECT_FALSE(read.excludeMandatoryChecks);
    EXPECT_TRUE(read.excludeNumericChecks);
    EXPECT_TRUE(read.mergeSameDebtorAndDate);
    EXPECT_EQ(read.bankValues, (QStringList{QStringLiteral("old"), QStringLiteral("AB123"), QString(), QStringLiteral("03069")}));

    // "Ins. ore": the medium name is not stored and is the time when read.
    saved.insertTime = true;
    ASSERT_TRUE(SaveRibaBankFile(path("banca.drb"), saved));
    // The same object still holds "SUPPORTO1" from the first load, so the check shows that the
    // name is replaced. Only the fixed start is compared, since the rest changes with the clock.
    ASSERT_TRUE(LoadRibaBankFile(path("banca.drb"), read));
    EXPECT_TRUE(read.insertTime);
    EXPECT_TRUE(read.mediumName.startsWith(QStringLiteral("Creato alle "))) << read.mediumName.toStdString();

    // The version, medium name, file name and three flag lines are followed by 1100 values with no
    // separator among them. The load still succeeds and keeps what stood before the values, but
    // the bank values stay "old".
    QByteArray noSeparator = "Vers-06-05\r\nSUPP\r\nf.txt\r\n1\r\n\r\n\r\n";
    for (int i = 0; i < 1100; ++i)
        noSeparator += "valore\r\n";
    writeFile("nosep.drb", noSeparator);
    RibaBankSettings kept;
    kept.bankValues = QStringList(3, QStringLiteral("old"));
    ASSERT_TRUE(LoadRibaBankFile(path("nosep.drb"), kept));
    EXPECT_EQ(kept.mediumName, QStringLiteral("SUPP"));
    EXPECT_TRUE(kept.excludeMandatoryChecks);
    EXPECT_EQ(kept.bankValues, QStringList(3, QStringLiteral("old")));

    // A missing file returns false, leaves the settings as they were and shows no message: the
    // caller has only the return value to go by.
    EXPECT_FALSE(LoadRibaBankFile(path("none.drb"), kept));
    EXPECT_EQ(kept.mediumName, QStringLiteral("SUPP"));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(RibaDataTest, BankFileThatCannotBeWrittenIsReported)
{
    RibaBankSettings settings;
    // The folder does not exist, so the save fails. Unlike a failed load, it tells the user,
    // naming the file.
    EXPECT_FALSE(SaveRibaBankFile(path("missing/folder/banca.drb"), settings));
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("banca.drb")));
}

TEST_F(RibaDataTest, BankFileNamesArePlainNamesInTheSystemFolder)
{
    // Folder and extension are dropped before the characters are filtered. The expected name goes
    // through KeepFileNameChars too, so this test does not settle what becomes of the blank.
    EXPECT_EQ(PlainRibaBankFileName(QStringLiteral("/home/u/Banca Uno.drb")), KeepFileNameChars(QStringLiteral("Banca Uno")));
    EXPECT_TRUE(RibaBankFilePath(QStringLiteral("banca")).endsWith(QStringLiteral("banca.drb")));
}

TEST_F(RibaDataTest, MergeJoinsReceiptsOfOneDebtorAndDate)
{
    // Sizes the row to the full column count so that each column can be indexed. The debtor name
    // follows the customer code, but the fiscal code is the same in each row: rows of C1 and C2
    // must stay apart in spite of it.
    auto row = [](const char* date, const char* cents, const char* customer, const char* reference) {
        QStringList r(kRibaDetailColumnCount);
        r[kRibaPaymentDate] = QString::fromLatin1(date);
        r[kRibaAmountCents] = QString::fromLatin1(cents);
        r[kRibaCustomerCode] = QString::fromLatin1(customer);
        r[kRibaDebtorName] = QStringLiteral("ROSSI ") + QString::fromLatin1(customer);
        r[kRibaFiscalCode] = QStringLiteral("01234567890");
        r[kRibaReferences] = QString::fromLatin1(reference);
        return r;
    };
    // Rows 0 and 3 share customer and date and are joined. Row 1 differs from row 0 by date, row 2
    // by customer.
    std::vector<QStringList> rows = {row("31/03/2026", "10000", "C1", "Fattura N.1"),
                                     row("30/04/2026", "20000", "C1", "Fattura N.1"),
                                     row("31/03/2026", "5050", "C2", "Fattura N.2"),
                                     row("31/03/2026", "2525", "C1", "Fattura N.3")};
    MergeRibaRows(rows);
    // 10000 + 2525 cents, added into the earlier row, with the references joined by a blank.
    EXPECT_EQ(rows[0][kRibaAmountCents], QStringLiteral("12525"));
    EXPECT_EQ(rows[0][kRibaReferences], QStringLiteral("Fattura N.1 Fattura N.3"));
    EXPECT_EQ(rows[1][kRibaAmountCents], QStringLiteral("20000"));
    EXPECT_EQ(rows[2][kRibaAmountCents], QStringLiteral("5050"));
    // The row merged away is emptied, not erased, so the indexes of the other rows still hold.
    EXPECT_EQ(rows[3], QStringList(kRibaDetailColumnCount));
    // The emptied row is not counted: three receipts, 12525 + 20000 + 5050 = 37575 cents.
    const RibaTotals totals = RenumberRibaRows(rows);
    EXPECT_EQ(totals.count, 3);
    EXPECT_EQ(totals.amountCents, 37575);
    EXPECT_EQ(rows[2][kRibaProgressive], QStringLiteral("3"));
}

TEST_F(RibaDataTest, EveryInstalmentBecomesOneReceiptRow)
{
    RibaDocumentData invoice;
    invoice.number = 12;
    invoice.numberText = QStringLiteral("12/A");
    invoice.year = 2026;
    invoice.date = QStringLiteral("01/03/2026");
    invoice.kindName = QStringLiteral("Fattura");
    // The number of instalments, then a date and an amount for each, split by "|". Amounts use a
    // dot for thousands and a comma for decimals, so 1.000,00 becomes 100000 cents and 234,50
    // becomes 23450.
    invoice.instalments = QStringLiteral("3|31/03/2026|1.000,00|30/04/2026|1.000,00|31/05/2026|234,50");
    invoice.vatNumber = QStringLiteral("01234567890");
    RibaDebtorData debtor;
    debtor.name = QStringLiteral("Banca di Prova spa");
    debtor.code = QStringLiteral("C7");
    std::vector<QStringList> detail, summary;
    AddRibaInstalmentRows(invoice, debtor, detail, summary);
    ASSERT_EQ(detail.size(), 3u);
    ASSERT_EQ(summary.size(), 3u);
    // Built from the numeric document number, two digits of the year and a two-digit instalment
    // number: 12, 26, 01. The reference text uses "12/A" instead.
    const QStringList numbers{QStringLiteral("122601"), QStringLiteral("122602"), QStringLiteral("122603")};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(detail[k][kRibaReceiptNumber], numbers[k]);
        EXPECT_EQ(detail[k][kRibaReferences], QStringLiteral("Fattura N.12/A del 01/03/2026"));
        EXPECT_EQ(detail[k][kRibaFiscalCode], QStringLiteral("01234567890"));  // no fiscal code: the VAT number
        EXPECT_EQ(detail[k][kRibaDebtorType], QStringLiteral("B"));
        EXPECT_EQ(summary[k].size(), 16);
        EXPECT_EQ(summary[k][0], QString::number(k + 1));
    }
    EXPECT_EQ(detail[0][kRibaAmountCents], QStringLiteral("100000"));
    EXPECT_EQ(detail[2][kRibaAmountCents], QStringLiteral("23450"));
    EXPECT_EQ(detail[2][kRibaPaymentDate], QStringLiteral("31/05/2026"));

    // The copy keeps the VAT number, so the fiscal code set below has to win over it. The
    // instalment is written as a positive 50,25 and the credit note flag turns it into -5025.
    RibaDocumentData creditNote = invoice;
    creditNote.creditNote = true;
    creditNote.instalments = QStringLiteral("1|31/03/2026|50,25");
    creditNote.fiscalCode = QStringLiteral("RSSMRA80A01F205X");
    debtor.name = QStringLiteral("ROSSI MARIO");
    // Only the detail rows are cleared. The summary keeps the invoice's three rows, so the new one
    // is read with back().
    detail.clear();
    AddRibaInstalmentRows(creditNote, debtor, detail, summary);
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(detail[0][kRibaAmountCents], QStringLiteral("-5025"));
    EXPECT_EQ(detail[0][kRibaFiscalCode], QStringLiteral("RSSMRA80A01F205X"));
    EXPECT_EQ(detail[0][kRibaDebtorType], QStringLiteral(" "));
    EXPECT_TRUE(summary.back()[2].startsWith(QLatin1Char('-'))) << summary.back()[2].toStdString();
}

}  // namespace
}  // namespace zel
