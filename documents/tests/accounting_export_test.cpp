// The accounting exports of invoices: the tab-separated document, VAT and party lines, the fixed
// 7000-character records of TRAF2000.txt and the text of the exported numbers.

#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "documents/accounting_export.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/accounting_export_settings.h"
#include "testsupport/program_folder_fixture.h"

#include <QStringList>

namespace zel {
namespace {

// The exports read program-wide state (document kind, year, series, header, settings and the run's
// own record), so all of it is set anew before each test.
class AccountingExportTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        // A run remembers the parties already written and the text of the exported numbers.
        // Starting a new one keeps those of an earlier test out of the counts and texts compared
        // below.
        StartAccountingExportRun();
        AccountingExportSettings.DocumentCodes = QStringLiteral("rv|iv|nv|ra|ia|aa|");
        // Accounts pair with the codes by position: "nv" is third and so takes "30.0", which the
        // record holds as 0000300, without the dot and filled to seven digits.
        AccountingExportSettings.Accounts = QStringLiteral("100|200|30.0|400|500|600|");
    }

    // An invoice of 100 + 22 % VAT.
    static void invoice(int number, const QString& vat)
    {
        // The number goes here as well as into the header, because the text of the exported
        // numbers follows CurrentDocumentNumber.
        CurrentDocumentNumber = number;
        // Clearing first drops a credit-note flag or a withholding left by an earlier document; a
        // test that wants one sets it after this call.
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NUM_FATT = number;
        h.ALFN_FATT2 = QString::number(number);
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        h.DestFattNom1 = QStringLiteral("Rossi");
        h.PartitaIva = vat;
        h.TOTALI_IMP[0] = 100;
        h.ALQ_IVA[0] = 22;
        h.TOT_IMPOSTA = 22;
        h.TOT_FATTURA = 122;
    }

    // A file that cannot be opened gives an empty list, so a missing export shows up as a wrong
    // line count.
    QStringList lines(const QString& name) const
    {
        TextFile file;
        QStringList result;
        if (file.OpenRead(path(name)))
            while (!file.AtEnd())
                result.append(file.ReadLine());
        return result;
    }
};

TEST_F(AccountingExportTest, CreditNoteLinesAndItsAccount)
{
    invoice(7, QStringLiteral("01234567890"));
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    ASSERT_TRUE(ExportDocumentToAccounting(nullptr, path("doc.txt"), path("Anagraf_doc.txt"), 1, false));

    const QStringList document = lines("doc.txt");
    ASSERT_EQ(document.size(), 2);
    const QStringList fields = document[0].split(u'\t');
    ASSERT_EQ(fields.size(), 56);  // 55 fields, each followed by a tab
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], "1");
    EXPECT_EQ(fields[2], "V05");
    EXPECT_EQ(fields[8], "03/04/2024");
    EXPECT_EQ(fields[11], "Nota di Credito emessa");
    EXPECT_EQ(fields[19], "7|2024");
    EXPECT_EQ(fields[37], "01234567890");
    EXPECT_EQ(fields[39], "122");
    // What a position holds depends on field 1: field 39 is the total 122 on the document line
    // ("1") but the taxable 100 on the VAT line ("2"), where the tax 22 follows it.
    const QStringList vat = document[1].split(u'\t');
    EXPECT_EQ(vat[1], "2");
    EXPECT_EQ(vat[34], "2");
    EXPECT_EQ(vat[39], "100");
    EXPECT_EQ(vat[40], "22");

    const QString record = BuildAccountingMainRecord(nullptr);
    ASSERT_EQ(record.size(), 7000);
    EXPECT_EQ(record.mid(734, 7), "0000300");
    EXPECT_EQ(record.mid(270, 15), "N.C. a Cliente ");
    EXPECT_EQ(record.mid(379, 8), "03042024");
    EXPECT_EQ(record.mid(395, 5), "00007");
    // Amounts are written in hundredths, without a separator and filled with zeros to twelve
    // places: 100 becomes 000000010000.
    EXPECT_EQ(record.mid(474, 12), "000000010000");
    EXPECT_EQ(record.mid(722, 12), "000000012200");
}

TEST_F(AccountingExportTest, PurchaseWithholdingGivesItsSecondRecord)
{
    CurrentDocumentKind = 5;
    invoice(3, QStringLiteral("01234567890"));
    // Just the tax and its percentage are given, so the base of 500 in the second record has to be
    // worked out from them.
    CurrentDocumentHeader.REC.TotaleRitAcc = 20;
    CurrentDocumentHeader.REC.PercRitAcc = 4;
    ASSERT_TRUE(ExportDocumentToAccountingFixed(nullptr, path("TRAF2000.txt"), false));
    const QStringList records = lines("TRAF2000.txt");
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].size(), 7000);
    EXPECT_EQ(records[1].size(), 7000);
    EXPECT_EQ(records[0].mid(6289, 1), "3");
    EXPECT_EQ(records[0].mid(267, 3), "011");
    // Account 600 is the sixth entry, paired with "aa", and not the 500 of "ia".
    EXPECT_EQ(records[0].mid(6739, 7), "0000600");
    EXPECT_EQ(records[1].mid(0, 7), "0000131");
    EXPECT_EQ(records[1].mid(1912, 11), "00000050000");  // base 20 x 100 / 4
    EXPECT_EQ(records[1].mid(1923, 4), "0400");
}

TEST_F(AccountingExportTest, OnePartyLinePerPartyInARun)
{
    invoice(1, QStringLiteral("01234567890"));
    ExportDocumentToAccounting(nullptr, path("doc.txt"), path("Anagraf_doc.txt"), 1, false);
    invoice(2, QStringLiteral("01234567890"));
    // Same VAT number as the first document: its two lines are added to doc.txt, but no second
    // party line is written.
    ExportDocumentToAccounting(nullptr, path("doc.txt"), path("Anagraf_doc.txt"), 2, true);
    invoice(3, QString());
    CurrentDocumentHeader.REC.DestFattNom1 = QString();
    // With neither VAT number nor name there is no party to write, yet the document's own two
    // lines are added, which makes six.
    ExportDocumentToAccounting(nullptr, path("doc.txt"), path("Anagraf_doc.txt"), 3, true);
    EXPECT_EQ(lines("doc.txt").size(), 6);
    const QStringList parties = lines("Anagraf_doc.txt");
    ASSERT_EQ(parties.size(), 1);
    EXPECT_EQ(parties[0].split(u'\t').size(), 57);
    EXPECT_EQ(AccountingExportRun.ExportedNumbers, "1 -2 -3");
}

TEST_F(AccountingExportTest, AmountsAndAccountFallbacks)
{
    invoice(1, QString());
    CurrentDocumentHeader.REC.TOT_FATTURA = -1234.5;
    QString record = BuildAccountingMainRecord(nullptr);
    // The minus sign takes the first of the twelve places: -1234.5 is 123450 hundredths in the
    // eleven left.
    EXPECT_EQ(record.mid(722, 12), "-00000123450");
    EXPECT_EQ(record.mid(734, 7), "0000200");  // "iv"
    // With "iv" gone from the list, the invoice falls back on the first account.
    AccountingExportSettings.DocumentCodes = QStringLiteral("rv|");
    AccountingExportSettings.Accounts = QStringLiteral("100|");
    EXPECT_EQ(BuildAccountingMainRecord(nullptr).mid(734, 7), "0000100");
    AccountingExportSettings.DocumentCodes.clear();
    AccountingExportSettings.Accounts.clear();
    EXPECT_EQ(BuildAccountingMainRecord(nullptr).mid(734, 7), "0000000");
}

TEST_F(AccountingExportTest, ExportedNumbersStopAfterFortyFourCharactersAndEndWithTheLast)
{
    for (int n = 100; n <= 112; ++n) {
        CurrentDocumentNumber = n;
        // After 108 the text is 43 characters long, so 109 still goes in and makes it 48; 110, 111
        // and 112 are then left out.
        AppendExportedNumberRange(false);
    }
    // The closing call adds the last number behind dots, still the 112 of the loop.
    AppendExportedNumberRange(true);
    EXPECT_EQ(AccountingExportRun.ExportedNumbers,
              "100 -101 -102 -103 -104 -105 -106 -107 -108 -109 ...112");
}

}  // namespace
}  // namespace zel
