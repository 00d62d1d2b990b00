/*
 * Writes the document held in the global header and rows to a text file with
 * ExportDocumentOwnFormat, reads it back with ReadOwnExchangeDocument and compares both ends. The
 * fixture builds a small party archive and empties the globals, which the export takes its data
 * from and the read fills again. Between the two calls the tests look at the raw lines, whose
 * characters are swapped in pairs, so a change of layout shows up even if writer and reader still
 * agree. Failures are checked through the recorded dialogs, and the party search through the code
 * left in NOMECLIFATT.
 */
#include "edocs/own_exchange_file.h"

#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/windows1252.h"
#include "documents/accounting_export.h"
#include "documents/document_records.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

class OwnExchangeFileTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The party archive: name, VAT number, fiscal code.
        parties = test::MakeTestArchive({{"Nome", 30}, {"PIVA", 11}, {"CF", 16}}, AClienti7, QStringLiteral("CLIENTI"));
        // The index is the role a field plays and the value is its number in the archive: index 1
        // points to the name, 9 to the VAT number, 10 to the fiscal code. The exported value list
        // follows these indexes, so the VAT number is expected in its ninth place, values[8].
        parties->DAT.CorrCampiDef3[1] = 1;
        parties->DAT.CorrCampiDef3[9] = 2;
        parties->DAT.CorrCampiDef3[10] = 3;
        add(1, "Alfa Srl", "01234567890", "");
        add(2, "Beta Spa", "09876543210", "");
        add(3, "Gamma", "", "GMMGNN80A01H501X");
        add(4, "Delta", "11111111111", "");
        ClearDocumentHeader();
        FreeDetailRows();
        CurrentDocumentNumber = 12;
    }
    void TearDown() override
    {
        // The rows live in a global list, so they are released here as well as in SetUp; otherwise
        // rows added by one test would outlive it.
        FreeDetailRows();
        FreeArchiveDescriptor(parties);
        ProgramFolderTest::TearDown();
    }

    // The field numbers 1, 2 and 3 follow the order in which SetUp defines the archive. The code
    // is what a header refers to in NOMECLIFATT.
    void add(int code, const char* name, const char* vat, const char* fiscal)
    {
        test::AppendTestElement(*parties, code, test::MakeTestRecord(*parties, {{1, name}, {2, vat}, {3, fiscal}}));
    }

    static void AddRow(const char* code, const char* description, double quantity, double price)
    {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = code;
        row.REC.DSCR = QString::fromUtf8(description);
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        row.REC.IVA3 = 22;
        row.REC.SC2 = 5;
        row.REC.ColAgg[5] = "ultima";
        AppendDetailRow(row);
    }

    // Returns the lines still swapped. Each line ends with a line break, so the split leaves one
    // empty piece after the last line; without removeLast every line count below would be one too
    // high.
    QStringList FileLines(const QString& name) const
    {
        QStringList lines = DecodeWindows1252(readFile(name)).split("\r\n");
        lines.removeLast();
        return lines;
    }

    ArchiveDescriptor parties;
};

// An odd last character has no partner and stays in place. Swapping twice gives the text back,
// which is why the tests use the same function to read a line and to forge one.
TEST_F(OwnExchangeFileTest, SwappedPairs)
{
    EXPECT_EQ(SwapCharacterPairs("abcde"), "badce");
    EXPECT_EQ(SwapCharacterPairs("abcd"), "badc");
    EXPECT_EQ(SwapCharacterPairs("a"), "a");
    EXPECT_EQ(SwapCharacterPairs(""), "");
    EXPECT_EQ(SwapCharacterPairs(SwapCharacterPairs("Fattura n. 12")), "Fattura n. 12");
}

TEST_F(OwnExchangeFileTest, ADocumentComesBackAsItWasWritten)
{
    ThousandsSeparatorMode = 1;  // the station writes "1.234,5" on screen
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestFattNom1 = "Alfa Srl";       // even length
    h.DestFattNom2 = "Reparto acquisti";
    h.DestFattInd = "Via Roma 1";
    h.DestFattCit = "   ";             // blanks only
    h.PartitaIva = "01234567890";
    h.NOMECLIFATT = 1;
    h.NumDoc = 12;
    h.DGG = 5;
    h.DMM = 3;
    h.DAA = 2026;
    h.TOT_FATTURA = 1234.5;
    h.TOT_IMPONIBILE = 1234;
    h.ALQ_IVA[1] = 10;
    h.TOTALI_IMP[1] = 0.125;
    h.IVAVARIE = 22;
    h.RISPOSTE3[32] = "ultima risposta";
    h.NotaCreditoOk = true;
    h.TpBloccaTot = 2;
    h.sFattutaPa = "$1~IT~~";
    h.sScadDoc = "1|30/04/2026|1234,50|";
    h.ArrotTotDoc = 0.5f;  // not in the file
    AddRow("VITE8", "Vite\r\nda 8 mm", 1000, 0.0125);
    AddRow("", "Nota", 0, 0);
    // A copy, because the header is cleared before the file is read back.
    const Rec_TestFatt2v written = h;

    AccountingExportRun = AccountingExportRunState();
    ASSERT_TRUE(ExportDocumentOwnFormat(parties.get(), path("Fattura.ED1")));
    EXPECT_EQ(AccountingExportRun.ExportedNumbers, "12");

    const QStringList lines = FileLines("Fattura.ED1");
    ASSERT_EQ(lines.size(), 363 + 36 + 2 * 57);
    EXPECT_EQ(lines[0], "lAafS lr");                     // "Alfa Srl" swapped
    EXPECT_EQ(lines[3], "iV aoRam1 ");                   // odd length: the last character stays
    EXPECT_EQ(lines[4], "");                             // blanks only
    EXPECT_EQ(SwapCharacterPairs(lines[40]), "1234,5");  // no thousands marks
    EXPECT_EQ(SwapCharacterPairs(lines[36]), "1234");
    EXPECT_EQ(SwapCharacterPairs(lines[240]), kOwnExchangeListEnd);
    EXPECT_EQ(SwapCharacterPairs(lines[241]), "$1~IT~~");
    EXPECT_EQ(SwapCharacterPairs(lines[363]).left(6), "1|2|3|");
    const QStringList values = SwapCharacterPairs(lines[364]).split('|');
    EXPECT_EQ(values[0], "Alfa Srl");
    EXPECT_EQ(values[8], "01234567890");
    EXPECT_EQ(SwapCharacterPairs(lines[365]), "2");
    EXPECT_EQ(SwapCharacterPairs(lines[366]).left(8), "Alfa Srl");
    EXPECT_EQ(SwapCharacterPairs(lines[399 + 1]), "Viteda 8 mm");  // on one line, without the break

    // Emptied so that the values checked after the read can come only from the file.
    ClearDocumentHeader();
    FreeDetailRows();
    // Starts as true, so the false expected below has to be set by the read.
    bool newParty = true;
    OwnExchangeParty party;
    ASSERT_TRUE(ReadOwnExchangeDocument(parties.get(), newParty, path("Fattura.ED1"), &party));
    EXPECT_FALSE(newParty);
    const Rec_TestFatt2v& r = CurrentDocumentHeader.REC;
    EXPECT_EQ(r.DestFattNom1, written.DestFattNom1);
    EXPECT_EQ(r.DestFattNom2, written.DestFattNom2);
    EXPECT_EQ(r.DestFattInd, written.DestFattInd);
    EXPECT_EQ(r.DestFattCit, "");
    EXPECT_EQ(r.NOMECLIFATT, 1);
    EXPECT_EQ(r.DAA, 2026);
    EXPECT_EQ(r.TOT_FATTURA, 1234.5);
    EXPECT_EQ(r.TOT_IMPONIBILE, 1234);
    EXPECT_EQ(r.TOTALI_IMP[1], 0.125);
    EXPECT_EQ(r.ALQ_IVA[1], 10);
    EXPECT_EQ(r.IVAVARIE, 22);
    EXPECT_EQ(r.RISPOSTE3[32], "ultima risposta");
    EXPECT_TRUE(r.NotaCreditoOk);
    EXPECT_FALSE(r.SplitPaymentOk);
    EXPECT_EQ(r.TpBloccaTot, 2);
    EXPECT_EQ(r.sFattutaPa, written.sFattutaPa);
    EXPECT_EQ(r.sScadDoc, written.sScadDoc);
    // The header held 0.5 when it was exported, so zero here shows that the value did not travel
    // with the file.
    EXPECT_EQ(r.ArrotTotDoc, 0.0f);
    EXPECT_TRUE(party.roles.startsWith("1|2|3|"));
    EXPECT_EQ(party.offsets.count('|'), party.roles.count('|'));
    EXPECT_TRUE(party.record.startsWith("Alfa Srl"));
    ASSERT_EQ(CountDetailRows(), 2);
    const Rec_DettFatt2v& row = CurrentDocumentRows.head()->REC;
    EXPECT_EQ(row.CODART, "VITE8");
    EXPECT_EQ(row.DSCR, "Viteda 8 mm");
    EXPECT_EQ(row.QTA1, 1000);
    EXPECT_EQ(row.PRZ, 0.0125);
    EXPECT_EQ(row.IVA3, 22);
    EXPECT_EQ(row.SC2, 5);
    EXPECT_EQ(row.ColAgg[5], "ultima");
    EXPECT_EQ(CurrentDocumentRows.tail()->REC.DSCR, "Nota");
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(ThousandsSeparatorMode, 1);
}

// Without a party the block keeps its 36 lines, so the layout does not shift: 363 + 36 = 399
// lines, and no row lines after them.
TEST_F(OwnExchangeFileTest, ADocumentWithoutRowsOrPartyAndTheFailures)
{
    CurrentDocumentHeader.REC.NOMECLIFATT = -1;
    CurrentDocumentHeader.REC.DestFattNom1 = "Sconosciuto";
    ASSERT_TRUE(ExportDocumentOwnFormat(parties.get(), path("Vuoto.ED2")));
    const QStringList lines = FileLines("Vuoto.ED2");
    ASSERT_EQ(lines.size(), 363 + 36);
    for (int i : {363, 364, 365, 366, 367})
        EXPECT_EQ(lines[i], "") << i;
    bool newParty = true;
    ASSERT_TRUE(ReadOwnExchangeDocument(parties.get(), newParty, path("Vuoto.ED2")));
    EXPECT_FALSE(newParty);  // no party code: nothing is searched
    EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, -1);
    EXPECT_TRUE(CurrentDocumentRows.empty());

    // A file that cannot be written is shown and its number is not listed as exported.
    AccountingExportRun = AccountingExportRunState();
    EXPECT_FALSE(ExportDocumentOwnFormat(parties.get(), path("Manca/Vuoto.ED2")));
    EXPECT_EQ(AccountingExportRun.ExportedNumbers, "");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Manca/Vuoto.ED2"));

    // A missing file; a number that does not read.
    dialogs().Clear();
    EXPECT_FALSE(ReadOwnExchangeDocument(parties.get(), newParty, path("Manca.ED1")));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("File [" + path("Manca.ED1") + "] non trovato"));
    QStringList damaged = FileLines("Vuoto.ED2");
    damaged[40] = SwapCharacterPairs("dodici");
    writeFile("Rotto.ED2", damaged.join("\r\n").toLatin1() + "\r\n");
    dialogs().Clear();
    ASSERT_TRUE(ReadOwnExchangeDocument(parties.get(), newParty, path("Rotto.ED2")));
    EXPECT_EQ(CurrentDocumentHeader.REC.TOT_FATTURA, 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati -> " + path("Rotto.ED2")));
}

TEST_F(OwnExchangeFileTest, ThePartyIsMatchedByCodeVatNumberFiscalCodeOrName)
{
    // The first four members go into the exported header; resolved and newParty are what the read
    // must then give.
    struct Case {
        int code;
        const char* name;
        const char* vat;
        const char* fiscal;
        int resolved;
        bool newParty;
    };
    // In the second case code 1 exists, but its VAT number is 01234567890, so the search goes on
    // to party 2, which holds 09876543210. In the fifth the name finds party 4, yet the differing
    // VAT number still raises the new-party flag. When nothing matches, the code from the file, 9,
    // is kept.
    for (const Case& c : std::vector<Case>{
             {1, "alfa srl ", "01234567890", "", 1, false},         // the same party
             {1, "Alfa Srl", "09876543210", "", 2, false},          // same code, another VAT number
             {9, "Chiunque", "", "GMMGNN80A01H501X", 3, false},     // by fiscal code
             {9, "Delta", "", "", 4, false},                        // by name
             {9, "Delta", "22222222222", "", 4, true},              // by name, but the VAT number differs
             {9, "Nessuno", "33333333333", "", 9, true},            // unknown
         }) {
        SCOPED_TRACE(c.name);
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NOMECLIFATT = c.code;
        h.DestFattNom1 = c.name;
        h.PartitaIva = c.vat;
        h.CodiceFisc = c.fiscal;
        ASSERT_TRUE(ExportDocumentOwnFormat(parties.get(), path("Party.ED1")));
        // Set to the opposite of the expected result, so a read that leaves the flag alone fails
        // the case.
        bool newParty = !c.newParty;
        ASSERT_TRUE(ReadOwnExchangeDocument(parties.get(), newParty, path("Party.ED1")));
        EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, c.resolved);
        EXPECT_EQ(newParty, c.newParty);
    }
}

}  // namespace
}  // namespace zel
