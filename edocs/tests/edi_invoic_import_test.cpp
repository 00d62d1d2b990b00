/*
 * Feeds hand-built EURITMO invoice files to the importer and checks the document it leaves in the
 * global header and rows, together with the messages shown. Static builders make one fixed-width
 * record each, and Import() joins them into a file and runs the import on it. The order of the
 * records matters, because those following a DET belong to the row it opened. The last test takes
 * its file from the program's own writer instead, to see that both sides agree.
 */
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "documents/accounting_export.h"
#include "edocs/edi_invoic_import.h"
#include "edocs/euritmo_fields.h"
#include "edocs/tests/euritmo_test_helpers.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// The builders pad each field to its width, so a field left out must still be filled with blanks
// or everything after it would shift.
class EdiInvoicImportTest : public test::EuritmoTest {
protected:
    void SetUp() override
    {
        EuritmoTest::SetUp();
        // The map decides which slot of RISPOSTE3 a text goes to; the slot numbers checked in the
        // tests hold for the default map.
        EuritmoDataItemMap(kEuritmoInvoic) = DefaultEuritmoDataItemMap(kEuritmoInvoic);
        DocumentTotalsFormatCode = 12;
        ThousandsSeparatorMode = 2;  // as the import run sets it
    }

    // Latin-1 keeps one byte for each character, which fixed-width columns depend on. The file
    // name is always the same, so messages can be compared whole.
    bool Import(const QStringList& lines)
    {
        writeFile("Dati/fattura.txt", (lines.join("\r\n") + "\r\n").toLatin1());
        return ImportEdiInvoicFile(CustomersArchive.get(), newParty, path("Dati/fattura.txt"));
    }

    // The name tells an invoice from a credit note. The date is fixed at 15 March 2026 and appears
    // in the line as 20260315, the text that the date tests replace.
    static QString Bgm(const char* number, const char* name = "INVOIC")
    {
        return EuritmoRecord("BGM")
            .text("8000001000005", 35)
            .text("ZZ", 4)
            .blanks(14)
            .text("8000000999", 35)
            .text("14", 4)
            .blanks(14)
            .text(name, 6)
            .text(number, 35)
            .date(15, 3, 2026)
            .blanks(10)
            .line();
    }
    // The VAT number is written twice, as the party's identifier marked "VA" and again in a field
    // of its own.
    static QString Nai(const char* name, const char* vat)
    {
        return EuritmoRecord("NAI")
            .text(vat, 17)
            .fixed("VA", 3)
            .text(name, 70)
            .text("Corso Italia 5", 70)
            .text("Torino", 35)
            .text("TO", 9)
            .text("10121", 9)
            .fixed("IT", 3)
            .text(vat, 35)
            .blanks(35)
            .text("", 35)
            .line();
    }
    // The quantity goes in twice and is followed by a zero quantity; the price comes last. No
    // description is given, so a row gets one only from a DES record after it.
    static QString Det(const char* code, double quantity, double price)
    {
        return EuritmoRecord("DET")
            .integer(1, 6)
            .blanks(9)
            .text("", 35)
            .fixed("EN", 3)
            .blanks(35)
            .text(code, 35)
            .text("", 35)
            .fixed("L01", 3)
            .signed123(quantity)
            .text("PCE", 3)
            .signed123(quantity)
            .text("PCE", 3)
            .signed123(0)
            .text("PCE", 3)
            .signed123(price)
            .line();
    }
    // The date is passed as text, so a test can write a day that doesn't exist. The 126 blanks
    // cover the address fields that are not filled.
    static QString Nad(const char* number, const char* date)
    {
        return EuritmoRecord("NAD")
            .text("0456", 17)
            .text("92", 3)
            .text("Super Uno", 70)
            .blanks(70 + 35 + 9 + 9 + 3)
            .text(number, 35)
            .text(date, 8)
            .line();
    }
    // The due date is text here too. The bank details are a single field with dashes, which the
    // import splits into three data items.
    static QString Pat(const char* date, double amount)
    {
        return EuritmoRecord("PAT")
            .fixed("10E", 3)
            .zeros(date, 8)
            .fixed("5", 3)
            .blanks(3)
            .fixed("D", 3)
            .blanks(3)
            .signed123(amount)
            .fixed("EUR", 3)
            .blanks(7)
            .text("Bonifico", 35)
            .text("03069-01000-000000123456", 35)
            .text("Banca Intesa", 35)
            .line();
    }
    static QString Tax(double code) { return EuritmoRecord("TAX").fixed("VAT", 3).blanks(38).unsigned34(code).line(); }
    // "C" is a charge and "A" an allowance; the import turns a charge into a discount below zero.
    static QString Ald(const char* indicator, double percent)
    {
        return EuritmoRecord("ALD").fixed(indicator, 3).blanks(38).fixed("TD", 6).signed123(0).unsigned34(percent).line();
    }
    static QString Alt(const char* indicator, const char* code, double amount, double percent)
    {
        return EuritmoRecord("ALT")
            .fixed(indicator, 3)
            .text("x", 35)
            .fixed("000", 3)
            .fixed(code, 6)
            .signed123(amount)
            .unsigned34(percent)
            .line();
    }
    static QString Iva(double code, double taxable)
    {
        return EuritmoRecord("IVA").fixed("VAT", 3).blanks(38).unsigned34(code).signed123(taxable).line();
    }
    // Splits the total into 18% tax and 82% taxable, so the parts add up without being a real
    // rate: 1220 gives 219.60 and 1000.40.
    static QString Tma(double total, double withholding = 0)
    {
        return EuritmoRecord("TMA")
            .signed123(total)
            .signed123(total * 0.18)
            .signed123(total * 0.82)
            .signed123(total * 0.82)
            .signed123(0)
            .signed123(total)
            .fixed("EUR", 3)
            .blanks(115)
            .signed123(withholding)
            .line();
    }

    // Filled by the import: true when the file's party is not in the customers archive.
    bool newParty = false;
};

TEST_F(EdiInvoicImportTest, HeaderWithoutRows)
{
    // Blanks around a record, an empty line and lower-case tags must all be accepted. The name
    // "notacc" also has to be recognised as a credit note in lower case.
    ASSERT_TRUE(Import({"  " + Bgm("F12/A", "notacc") + "  ", "", Nai("Bianchi Market S.r.l.", "00888120011").toLower(),
                        Tma(1220, 100)}));
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(h.ALFN_FATT2, "F12/A");
    EXPECT_EQ(h.DGG, 15);
    EXPECT_EQ(h.DMM, 3);
    EXPECT_EQ(h.DAA, 2026);
    EXPECT_TRUE(h.NotaCreditoOk);
    EXPECT_EQ(h.RISPOSTE3[19], "8000000999 $ 14");
    EXPECT_EQ(h.DestFattNom1, "bianchi market s.r.l.");  // lower-case tags (and the text lowered with them)
    EXPECT_EQ(h.Cap, "10121");
    EXPECT_TRUE(newParty);
    EXPECT_DOUBLE_EQ(h.TOT_FATTURA, 1220);
    EXPECT_DOUBLE_EQ(h.TOT_IMPONIBILE, 1000.4);
    EXPECT_DOUBLE_EQ(h.TotaleRitAcc, 100);
    // The percentage is worked back from the amounts, 100 on 1000.40 or about 9.996, so it is
    // compared with a tolerance.
    EXPECT_NEAR(h.PercRitAcc, 100 / 1000.4 * 100, 1e-4);
    EXPECT_EQ(CountDetailRows(), 0);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(EdiInvoicImportTest, RowsAndTheirRecords)
{
    SalesPricesIncludeVat = true;
    // The first TAX comes before any DET and has no row to act on. DES, the second TAX and ALD all
    // apply to B2, and each NAD to the DET before it.
    ASSERT_TRUE(Import({Bgm("1"), Tax(22), Det("A1", 2, 10), Det("B2", 3, 100), "DES" + QString("Seconda riga"),
                        Tax(10), Ald("C", 10), Nad("123", "20260301"), Det("C3", 1, 5), Nad("123", "20260301")}));
    QStringList descriptions;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        descriptions << row->REC.CODART + "/" + row->REC.DSCR;
    // The delivery note gets a row of its own, placed before the row it refers to. C3 names the
    // same note as B2, so no second heading is added.
    EXPECT_EQ(descriptions, QStringList({"A1/", "/DDT N.123 del 01/03/2026;", "B2/Seconda riga", "C3/"}));
    // B2 is the third element of the list, after A1 and the delivery note's row.
    const ARTC* second = CurrentDocumentRows.head()->Pasucc->Pasucc;
    EXPECT_DOUBLE_EQ(second->REC.QTA1, 3);
    EXPECT_EQ(second->REC.UM3, "PCE");
    EXPECT_DOUBLE_EQ(second->REC.IVA3, 10);
    // The file's price is net: 100 plus 10% is 110. The price comes in DET and the rate in the
    // later TAX, so the sum needs both records.
    EXPECT_DOUBLE_EQ(second->REC.PRZ, 110);  // back to the price with VAT
    EXPECT_DOUBLE_EQ(second->REC.SC1, -10);
    ARTC fresh;
    InitDetailRow(fresh);
    EXPECT_DOUBLE_EQ(CurrentDocumentRows.head()->REC.IVA3, fresh.REC.IVA3);  // the TAX before any row did nothing
}

TEST_F(EdiInvoicImportTest, DueDatesDataItemsAndCharges)
{
    // Makes the import leave out the X13 charge below, which would otherwise be the withholding.
    DocumentParameters.WithholdingEnabled = false;
    ASSERT_TRUE(Import({Bgm("1"), Pat("20260430", 1000), Pat("20260531", 1000), Pat("20260630", 1234.5),
                        Alt("C", "FG", 25, 0), Alt("C", "X13", 40, 20), Alt("A", "DI", 0, 14.5),
                        "FTTAAI" + QString("Esenzione CONAI"), "FTXEURConsegna al mattino"}));
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // A count of three digits, then a date and an amount for each PAT in file order.
    EXPECT_EQ(h.sScadDoc, "003|30/04/2026|1000,00|31/05/2026|1000,00|30/06/2026|1234,50|");
    EXPECT_EQ(h.RISPOSTE3[0], "Bonifico");
    EXPECT_EQ(h.RISPOSTE3[1], "Banca Intesa");
    // The three parts of "03069-01000-000000123456" go to separate slots with their leading zeros
    // kept.
    EXPECT_EQ(h.RISPOSTE3[14], "03069");
    EXPECT_EQ(h.RISPOSTE3[15], "01000");
    EXPECT_EQ(h.RISPOSTE3[16], "000000123456");
    EXPECT_EQ(h.RISPOSTE3[18], "Esenzione CONAI");
    EXPECT_EQ(h.RISPOSTE3[2], "Consegna al mattino");
    EXPECT_DOUBLE_EQ(h.TrasportoDoc, 25);
    EXPECT_DOUBLE_EQ(h.TotaleRitAcc, 0);  // no withholding for the kind
    EXPECT_DOUBLE_EQ(h.ScontoPerc1, 14.5);
}

TEST_F(EdiInvoicImportTest, ExtraVatRecordsAndUnknownTagsAreReported)
{
    // The header has four VAT slots, so the fifth record, 5% on 1, cannot be stored. Rate 0 takes
    // a slot like the others.
    ASSERT_TRUE(Import({Bgm("1"), Iva(22, 100), Iva(10, 50), Iva(4, 20), Iva(0, 5), Iva(5, 1), "XYZ123", "QRS"}));
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(h.ALQ_IVA, (std::array<double, 4>{22, 10, 4, 0}));
    EXPECT_EQ(h.TOTALI_IMP, (std::array<double, 4>{100, 50, 20, 5}));
    // One message lists the tags left out, and the import still succeeds with the rest.
    EXPECT_EQ(dialogs().texts(), QStringList({"Attenzione: Vi sono dei recond non importati: -IVA-XYZ-QRS-"}));
}

TEST_F(EdiInvoicImportTest, BadNumbersAndMissingFiles)
{
    // An amount with a letter in it: told, the document taken.
    ASSERT_TRUE(Import({Bgm("1"), "PAT   20260430" + QString(12, ' ') + "+00000000001O000"}));
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Dati numerici errati -> Importazione: " + path("Dati/fattura.txt")}));
    dialogs().Clear();
    EXPECT_FALSE(ImportEdiInvoicFile(CustomersArchive.get(), newParty, path("Dati/manca.txt")));
    EXPECT_EQ(dialogs().texts(), QStringList({"Attenzione: File [" + path("Dati/manca.txt") + "] non trovato"}));
    // Without a customers archive the import refuses even a file that exists, the one left by the
    // first call.
    EXPECT_FALSE(ImportEdiInvoicFile(nullptr, newParty, path("Dati/fattura.txt")));
}

// A date is a day of the calendar or the file is refused naming it: the document date, a due date,
// a delivery note's date; a missing document date too.
TEST_F(EdiInvoicImportTest, ADateTheCalendarLacksRefusesTheFileByName)
{
    const QString bgm = Bgm("1");
    // If the date were written otherwise, the replacements below would change nothing and the
    // cases would import a good date.
    ASSERT_TRUE(bgm.contains("20260315"));
    QString blankDate = bgm;
    // Eight blanks for eight digits, so the columns after the date stay where they are.
    blankDate.replace("20260315", "        ");
    // The reason names the record and the date: as day, month and year when it is made of digits,
    // as it stands in the file when it isn't.
    const struct {
        const char* name;
        QStringList lines;
        const char* reason;
    } cases[] = {
        {"document date 31/02", {QString(bgm).replace("20260315", "20260231")},
         "il file contiene una data che non esiste (BGM 31/02/2026)"},
        {"document date with a letter", {QString(bgm).replace("20260315", "2O260315")},
         "il file contiene una data che non esiste (BGM 2O260315)"},
        {"document date missing", {blankDate}, "manca la data del documento (BGM)"},
        {"due date 31/04", {bgm, Pat("20260431", 100)}, "il file contiene una data che non esiste (PAT 31/04/2026)"},
        {"delivery note of 29/02 of a common year", {bgm, Det("A1", 1, 1), Nad("7", "20250229")},
         "il file contiene una data che non esiste (NAD 29/02/2025)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up from one case to the next, and the comparison below is with the whole
        // list.
        dialogs().Clear();
        EXPECT_FALSE(Import(c.lines));
        EXPECT_EQ(dialogs().texts(), QStringList({"Attenzione: Importazione: [" + path("Dati/fattura.txt") +
                                                  "] non riuscita: " + QString::fromUtf8(c.reason)}));
    }
    // A real day of a leap year is taken.
    dialogs().Clear();
    ASSERT_TRUE(Import({QString(bgm).replace("20260315", "20240229")}));
    EXPECT_EQ(QDate(CurrentDocumentHeader.REC.DAA, CurrentDocumentHeader.REC.DMM, CurrentDocumentHeader.REC.DGG),
              QDate(2024, 2, 29));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(EdiInvoicImportTest, WhatTheWriterWritesReadsBack)
{
    FilconadSettings.SingleFile = true;
    SalesPricesIncludeVat = false;
    EuritmoExport.ChargeLabelsRead = true;  // the maps set here are not in zeuMulti.dat
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.RISPOSTE3[0] = "Rimessa diretta";
    h.RISPOSTE3[2] = "Note";
    // The count is written here as "2" and comes back as "002", since the import builds the text
    // anew.
    h.sScadDoc = "2|30/04/2026|610,00|31/05/2026|610,00|";
    h.ALQ_IVA = {22, 10, 0, 0};
    h.TOTALI_IMP = {900, 100, 0, 0};
    h.TOT_IMPONIBILE = 1000;
    // 22% of 900 is 198 and 10% of 100 is 10, together 208. The header is filled by hand and is
    // not meant to match the rows, so equal figures on return come from the file.
    h.TOT_IMPOSTA = 208;
    h.TOT_FATTURA = 1208;
    h.TotaleMerce = 1000;
    h.TotTrasportoDoc = 12;
    AddRow("", "DDT N. 123 del 15/03/2026 PV 0456");
    ARTC* row = AddRow("VITE8", "Vite da 8", 100, 9, "PZ");
    row->REC.SC1 = 10;
    AddRow("XYZ", "Altro", 1, 100, "PZ", 10);
    // A copy, because h refers to the global header that the import fills again; comparing with h
    // itself would prove nothing.
    const Rec_TestFatt2v written = h;
    ASSERT_TRUE(WriteEuritmoInvoicFile());

    ASSERT_TRUE(ImportEdiInvoicFile(CustomersArchive.get(), newParty, EuritmoFileName()));
    const Rec_TestFatt2v& r = CurrentDocumentHeader.REC;
    EXPECT_EQ(r.ALFN_FATT2, "12");
    EXPECT_EQ(r.DestFattNom1, "Bianchi Market S.r.l.");
    EXPECT_EQ(r.PartitaIva, written.PartitaIva);
    EXPECT_EQ(r.sScadDoc, "002|30/04/2026|610,00|31/05/2026|610,00|");
    EXPECT_EQ(r.RISPOSTE3[0], "Rimessa diretta");
    EXPECT_EQ(r.RISPOSTE3[2], "Note");
    EXPECT_EQ(r.ALQ_IVA, written.ALQ_IVA);
    EXPECT_EQ(r.TOTALI_IMP, written.TOTALI_IMP);
    EXPECT_DOUBLE_EQ(r.TOT_FATTURA, 1208);
    EXPECT_DOUBLE_EQ(r.TOT_IMPOSTA, 208);
    // The charge set above in TotTrasportoDoc comes back in TrasportoDoc.
    EXPECT_DOUBLE_EQ(r.TrasportoDoc, 12);
    QStringList rows;
    for (ARTC* a = CurrentDocumentRows.head(); a; a = a->Pasucc)
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(a->REC.CODART, a->REC.DSCR, a->REC.UM3)
                    .arg(a->REC.QTA1)
                    .arg(a->REC.PRZ)
                    .arg(a->REC.SC1);
    // The delivery note's text is rebuilt from its number and date, so its spacing changes and "PV
    // 0456" is gone. The unit PZ returns as PCE, and the discount of 10 keeps its sign.
    EXPECT_EQ(rows, QStringList({"|DDT N.123 del 15/03/2026;||0|0|0", "VITE8|Vite da 8|PCE|100|9|10",
                                 "XYZ|Altro|PCE|1|100|0"}));
    EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
}  // namespace zel
