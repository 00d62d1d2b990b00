/*
 * Runs the whole invoice writer and checks the XML that follows DatiGenerali (detail lines, VAT
 * summaries, payments and attachments), as well as the saved file. A test fills the global rows,
 * header and parameters and the form, then calls run, which keeps the trimmed body lines and the
 * errors. Block and HasError then pick out one element or one message. LineCases recomputes the
 * header totals from the rows; the other tests type the totals in by hand, so changing a row there
 * leaves the totals as they were.
 */
#include "edocs/fatturapa_body_writer.h"

#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/program_folders.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

// The VAT table of the articles archive gives the Natura of a code through its description.
const char kVatTable[] = "22\r\nAliquota ordinaria\r\n10\r\nRidotta\r\n-11\r\nN1 escluse ex art. 15\r\n"
                         "-13\r\nN2.2 non soggette art. 2\r\n-14\r\nN4 esente art. 10\r\n-15\r\nN4\r\n"
                         "-16\r\nN3.5 dichiarazione d'intento\r\n-17\r\nN6 reverse charge\r\n"
                         "-18\r\nN3.9 non esiste\r\n-19\r\nN2 non soggetta\r\n";

// Adds to the invoice fixture an articles archive with one article and a VAT table on disk, and
// keeps the result of the last run in body and errors.
class FatturaPABodyWriterTest : public test::FatturaPAInvoiceTest {
protected:
    // The base SetUp runs first, and the archive and the table are added on top of it. The single
    // record serves the case that looks up VITE8, and the unknown article case relies on there
    // being no record NONCE.
    void SetUp() override
    {
        FatturaPAInvoiceTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Barre", 13}, {"Descrizione", 30}, {"IVA", 5, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        // Each entry ties a fixed slot to a field number of this archive, counted from 1: slot 5
        // points to field 4, IVA. If the field list above changes its order, these numbers,
        // DatiCampi[4] and the numbers in the record below must change with it.
        ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
        ArticlesArchive->DAT.CorrCampiDef3[2] = 2;
        ArticlesArchive->DAT.CorrCampiDef3[3] = 3;
        ArticlesArchive->DAT.CorrCampiDef3[5] = 4;
        ArticlesArchive->DatiCampi[4].NFTAB = QStringLiteral("TabIva");
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE8"}, {2, "8001234567890"}, {3, "Vite"}}));
        // The table holds pairs of lines, a code and then its description. For code -14 the
        // description "N4 esente art. 10" supplies both the Natura N4 and the reference "esente
        // art. 10" of the summary.
        writeFile(QStringLiteral("TabIva.tab"), kVatTable);
        ArchiveRootFolder = path(QString());
    }

    // Being static, the shorthand can be used in the case lambdas that capture nothing.
    static constexpr auto* Row = &test::SampleDetailRow;

    // The whole run; the body lines after DatiGenerali, trimmed, and the errors.
    void run()
    {
        // A new state for each call, so that a test that runs the writer several times sees the
        // lines and errors of the last run alone.
        state = FatturaPAWriterState();
        writeXml(QStringLiteral("Fattura 12/A"));
        const QStringList all = test::TrimmedLines(state.xmlLines);
        // If the closing line were missing, indexOf would give -1 and the body would start at 0,
        // which is the whole file.
        body = all.mid(all.indexOf("</DatiGenerali>") + 1);
        // Warnings are listed here only when the run also has an error: with a count of zero the
        // list is left empty, whatever the state holds. A test for a warning alone has to read
        // state.errorLines.
        errors = state.errorCount == 0 ? QStringList() : test::ErrorsOf(state);
    }

    // The lines of the n-th block (from 0) that starts with the opening line.
    QStringList Block(const QString& open, int n = 0) const
    {
        // "<DatiRiepilogo>" becomes "</DatiRiepilogo>". Both are compared with whole lines, so
        // Block finds only elements whose opening and closing tags stand on lines of their own.
        const QString close = QStringLiteral("</") + open.mid(1);
        int from = -1;
        for (int i = 0; i <= n; ++i) {
            from = int(body.indexOf(open, from + 1));
            if (from < 0)
                return {};
        }
        // The last + 1 keeps the closing line in the result. The tests that compare a block as a
        // whole therefore list both tags.
        return body.mid(from, body.indexOf(close, from) - from + 1);
    }

    // Looks for a part of the message, so a test can give just the code or the telling words. It
    // reads errors, which run fills.
    bool HasError(const QString& text) const
    {
        return std::any_of(errors.begin(), errors.end(), [&](const QString& e) { return e.contains(text); });
    }

    QStringList body;
    QStringList errors;
};

// Each case changes the settings and appends rows, and the first DettaglioLinee of the resulting
// file is compared with the expected lines. Only the lines that matter to the case are listed, in
// the order of the file.
TEST_F(FatturaPABodyWriterTest, LineCases)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QStringList expected;  // the lines of the first DettaglioLinee, in order (others may be between)
        QStringList errors;    // parts of the expected error lines; none when empty
    };
    const std::vector<Case> cases = {
        {"gift",
         [] {
             // The unit price stays at 1.50 while the total is 0.00 and not 2 x 1.50 = 3.00; the
             // type SC marks the line.
             FreeGoodsVatOn = true;
             AppendDetailRow(Row("OMAGGIO penna", 2, 1.5, 22));
         },
         {"<TipoCessionePrestazione>SC</TipoCessionePrestazione>", "<Quantita>2.00</Quantita>",
          "<PrezzoUnitario>1.50</PrezzoUnitario>", "<PrezzoTotale>0.00</PrezzoTotale>", "<AliquotaIVA>22.00</AliquotaIVA>"},
         {}},
        {"prices with VAT",
         [] {
             // The price typed contains the tax and the file wants it net: 122 / 1.22 = 100.00.
             SalesPricesIncludeVat = true;
             AppendDetailRow(Row("Trapano", 1, 122, 22));
         },
         {"<PrezzoUnitario>100.00</PrezzoUnitario>", "<PrezzoTotale>100.00</PrezzoTotale>"},
         {}},
        {"discounts as one amount",
         [] {
             // The second discount applies to what the first one leaves: 100 - 10% = 90, and 90 -
             // 5% = 85.50. The single amount is per unit, 100 - 85.50 = 14.50, and the total is 2
             // x 85.50 = 171.00.
             ARTC row = Row("Cemento", 2, 100, 22);
             row.REC.SC1 = 10;
             row.REC.SC2 = 5;
             AppendDetailRow(row);
         },
         {"<PrezzoUnitario>100.00</PrezzoUnitario>", "<ScontoMaggiorazione>", "<Tipo>SC</Tipo>", "<Importo>14.50</Importo>",
          "</ScontoMaggiorazione>", "<PrezzoTotale>171.00</PrezzoTotale>"},
         {}},
        {"discounts as percentages",
         [this] {
             // With this box each discount keeps its own percentage, 10.00 and then 5.00, and the
             // total is the same 171.00 as with one amount.
             form.CheckBox5_Parm = true;
             ARTC row = Row("Cemento", 2, 100, 22);
             row.REC.SC1 = 10;
             row.REC.SC2 = 5;
             AppendDetailRow(row);
         },
         {"<Percentuale>10.00</Percentuale>", "<Percentuale>5.00</Percentuale>", "<PrezzoTotale>171.00</PrezzoTotale>"},
         {}},
        {"description-only row with note rows always written",
         [] {
             // With mode 3 the row without quantity, price or VAT code takes line number 1. Its
             // own code is 0, yet it comes out at 10.00, the rate of the row below it.
             DocumentParameters.EInvoiceNoteRowsMode = 3;
             AppendDetailRow(Row("Consegna al cantiere", 0, 0, 0));
             AppendDetailRow(Row("Sabbia", 1, 10, 10));
         },
         // Written at the rate of the first taxed row, and summed there.
         {"<NumeroLinea>1</NumeroLinea>", "<Descrizione>Consegna al cantiere</Descrizione>",
          "<PrezzoUnitario>0.00</PrezzoUnitario>", "<PrezzoTotale>0.00</PrezzoTotale>", "<AliquotaIVA>10.00</AliquotaIVA>"},
         {}},
        {"description-only row skipped",
         [] {
             // The same two rows with the mode left at its default: the description leaves no
             // line, and the numbering counts written lines, so Sabbia is number 1.
             AppendDetailRow(Row("Consegna al cantiere", 0, 0, 0));
             AppendDetailRow(Row("Sabbia", 1, 10, 10));
         },
         {"<NumeroLinea>1</NumeroLinea>", "<Descrizione>Sabbia</Descrizione>"},
         {}},
        {"negative quantity",
         [] { AppendDetailRow(Row("Reso", -1, 10, 22)); },
         {"<Quantita>-1.00</Quantita>"},
         {"2.2.1 <DettaglioLinee> - Valorizzare in negativo il Prezzo Unitario, non la Quantità"}},
        {"article code from the barcode, notes and withholding",
         [this] {
             // Source 1 makes the writer look up CODART in the articles archive and write the
             // barcode found there, 8001234567890, instead of VITE8 itself.
             form.CheckBox_CodArt5 = true;
             DocumentParameters.EInvoiceArticleCodeSource = 1;
             // A withholding total in the header is what puts Ritenuta on the line; the row says
             // nothing about it.
             CurrentDocumentHeader.REC.TotaleRitAcc = 20;
             ARTC row = Row("Vite 8 mm", 100, 0.1, 22);
             row.REC.CODART = "VITE8";
             // The note is divided at each bar. "Lotto: L45" gives the type Lotto and the text
             // L45, while a part without a colon gets the fixed type "Descriz.".
             row.Note_FE = "Lotto: L45 | nota libera |Vuoto:  ";
             AppendDetailRow(row);
         },
         {"<CodiceArticolo>", "<CodiceTipo>Codice Art. Cliente</CodiceTipo>",
          "<CodiceValore>8001234567890</CodiceValore>", "</CodiceArticolo>", "<Ritenuta>SI</Ritenuta>",
          "<TipoDato>Lotto</TipoDato>", "<RiferimentoTesto>L45</RiferimentoTesto>", "<TipoDato>Descriz.</TipoDato>",
          "<RiferimentoTesto>nota libera</RiferimentoTesto>", "</DettaglioLinee>"},
         {}},
        {"unknown article",
         [this] {
             form.CheckBox_CodArt5 = true;
             // No record has the code NONCE, so the value found is empty. The line is still
             // written, with an empty CodiceValore, and the missing value is reported as mandatory
             // data.
             DocumentParameters.EInvoiceArticleCodeSource = 2;
             ARTC row = Row("Bullone", 1, 1, 22);
             row.REC.CODART = "NONCE";
             AppendDetailRow(row);
         },
         {"<CodiceValore></CodiceValore>", "<Descrizione>Bullone</Descrizione>"},
         {"Dato obbligatorio -> CodiceValore"}},
        {"extra columns: period, administration reference and other data",
         [] {
             // The parameters are column numbers counted from 1, so column 1 is ColAgg[0]. The
             // values are converted on the way: 01/01/2026 becomes 2026-01-01, and 1234,5 with its
             // decimal comma becomes 1234.50.
             DocumentParameters.EInvoiceColumnPeriodStart = 1;
             DocumentParameters.EInvoiceColumnPeriodEnd = 2;
             DocumentParameters.EInvoiceColumnAdminRef = 3;
             DocumentParameters.EInvoiceColumnOtherText[0] = 4;
             DocumentParameters.EInvoiceColumnOtherNumber[0] = 5;
             // The schema allows TipoDato ten characters. The first ten of this text end in a
             // blank, and the expected type is "Scontrino".
             DocumentParameters.EInvoiceOtherTypeText[0] = "Scontrino fiscale";
             ARTC row = Row("Canone", 1, 50, 22);
             row.REC.ColAgg = {"01/01/2026", "31/03/2026", "RIF-9", "Cassa 2", "1234,5", ""};
             AppendDetailRow(row);
         },
         {"<DataInizioPeriodo>2026-01-01</DataInizioPeriodo>", "<DataFinePeriodo>2026-03-31</DataFinePeriodo>",
          "<RiferimentoAmministrazione>RIF-9</RiferimentoAmministrazione>", "<TipoDato>Scontrino</TipoDato>",
          "<RiferimentoTesto>Cassa 2</RiferimentoTesto>", "<RiferimentoNumero>1234.50</RiferimentoNumero>"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are appended to a global list, so without this the first DettaglioLinee would still
        // be that of the first case.
        FreeDetailRows();
        // The parameter record is global too: the note mode or the extra columns of one case would
        // change the lines of the next. Alphanumeric numbering has to be set again because the
        // whole record is replaced.
        DocumentParameters = DocumentParameterRecord();
        DocumentParameters.AlphanumericNumbering = true;
        FreeGoodsVatOn = false;
        SalesPricesIncludeVat = false;
        CurrentDocumentHeader.REC.TotaleRitAcc = 0;
        // The form is renewed before setUp, because some cases tick boxes on it.
        form = test::SampleFormData();
        c.setUp();
        // The totals of the rows, as the detail form leaves them; a withholding set by the case stays.
        const double withholding = CurrentDocumentHeader.REC.TotaleRitAcc;
        // This has to follow setUp, which appends the rows, and precede run, which writes the
        // summaries from the totals.
        RecomputeDocumentTotals();
        CurrentDocumentHeader.REC.TotaleRitAcc = withholding;
        run();
        const QStringList line = Block("<DettaglioLinee>");
        // The search moves on after each match, so the expected lines must appear in this order,
        // with others allowed between them. After a miss the position stays where it was, and the
        // remaining lines are still checked on their own.
        qsizetype at = 0;
        for (const QString& expected : c.expected) {
            const qsizetype found = line.indexOf(expected, at);
            EXPECT_GE(found, 0) << expected.toStdString() << "\n" << line.join('\n').toStdString();
            at = found < 0 ? at : found + 1;
        }
        // A case without expected errors demands a run with none. A case with errors asks only
        // that those listed are present, so further ones do not make it fail.
        if (c.errors.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        }
        for (const QString& error : c.errors)
            EXPECT_TRUE(HasError(error)) << error.toStdString() << "\n" << errors.join('\n').toStdString();
    }
}

// Follows one VAT code at a time from the header and the row to its DatiRiepilogo, then covers a
// positive rate whose table entry wrongly names a Natura.
TEST_F(FatturaPABodyWriterTest, NaturaOfTheLinesAndSummaries)
{
    struct Case {
        // A positive code is the rate itself, while a negative one is looked up in the VAT table
        // and written with rate 0.00. Code 0 stands for an unused bucket.
        double code;
        double taxable;
        QStringList summary;  // the DatiRiepilogo block, empty for none
        QStringList errors;
    };
    // The year puts the invoice under the codes in force since 2021: N3.5 of code -16 is accepted,
    // while the bare N6 of code -17 gives 00445.
    CurrentDocumentHeader.REC.DAA = 2026;
    // A bucket with a code but no amount still gets a summary, as 22 with 0 shows; one without a
    // code gets none. Code -1 has no entry in the table, so its line has rate zero and no Natura,
    // which is 00400.
    const std::vector<Case> cases = {
        {0, 0, {}, {}},
        {22, 0,
         {"<DatiRiepilogo>", "<AliquotaIVA>22.00</AliquotaIVA>", "<ImponibileImporto>0.00</ImponibileImporto>",
          "<Imposta>0.00</Imposta>", "</DatiRiepilogo>"},
         {}},
        {-14, 100,
         {"<DatiRiepilogo>", "<AliquotaIVA>0.00</AliquotaIVA>", "<Natura>N4</Natura>",
          "<ImponibileImporto>100.00</ImponibileImporto>", "<Imposta>0.00</Imposta>",
          "<RiferimentoNormativo>esente art. 10</RiferimentoNormativo>", "</DatiRiepilogo>"},
         {}},
        // The Natura alone: its reference is missing twice, in the VAT table and in the file.
        {-15, 100,
         {"<DatiRiepilogo>", "<AliquotaIVA>0.00</AliquotaIVA>", "<Natura>N4</Natura>",
          "<ImponibileImporto>100.00</ImponibileImporto>", "<Imposta>0.00</Imposta>",
          "<RiferimentoNormativo></RiferimentoNormativo>", "</DatiRiepilogo>"},
         {"Nella tabella IVA va specificato oltre al codice (N1..N6) anche norma di riferimento",
          "Dato obbligatorio -> RiferimentoNormativo"}},
        // The codes in force since 2021 carry their sub-code.
        {-16, 50,
         {"<DatiRiepilogo>", "<AliquotaIVA>0.00</AliquotaIVA>", "<Natura>N3.5</Natura>",
          "<ImponibileImporto>50.00</ImponibileImporto>", "<Imposta>0.00</Imposta>",
          "<RiferimentoNormativo>dichiarazione d'intento</RiferimentoNormativo>", "</DatiRiepilogo>"},
         {}},
        {-17, 50, {}, {"Codice 00445 - Dal 1° gennaio 2021 non è più ammesso il valore generico N2, N3 o N6"}},
        {-18, 50, {}, {"Codice Natura non previsto (N3.9)"}},
        {-1, 50, {}, {"Codice 00400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // Rates and taxable amounts are parallel arrays: the first amount belongs to the first
        // code. They are set by hand, since this test does not recompute the totals.
        h.ALQ_IVA = {c.code, 0, 0, 0};
        h.TOTALI_IMP = {c.taxable, 0, 0, 0};
        FreeDetailRows();
        if (c.code != 0)
            AppendDetailRow(Row("Servizio", 1, c.taxable, c.code));
        run();
        // The whole block is compared, so an extra or misplaced element fails too. For codes whose
        // summary is left empty because an error is expected, the block is not checked; only code
        // 0 must have none.
        if (!c.summary.isEmpty()) {
            EXPECT_EQ(Block("<DatiRiepilogo>"), c.summary);
        } else if (c.code == 0) {
            EXPECT_TRUE(Block("<DatiRiepilogo>").isEmpty());
        }
        if (c.errors.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        }
        for (const QString& error : c.errors)
            EXPECT_TRUE(HasError(error)) << error.toStdString() << "\n" << errors.join('\n').toStdString();
    }

    // A rate with a Natura description, the chargeability and the rounding.
    writeFile(QStringLiteral("TabIva.tab"), "22\r\nN4 esente\r\n");
    // Entry 22 of the table now begins with N4, so the line carries both a rate and a Natura, and
    // that is error 00401.
    FreeDetailRows();
    // The line is one cent short of the taxable amount: 99.99 + 0.01 of ArrotVentIva = 100.00. The
    // tax is taken on the rounded amount, 22% of 100 = 22.00.
    AppendDetailRow(Row("Servizio", 1, 99.99, 22));
    CurrentDocumentHeader.REC.ALQ_IVA = {22, 0, 0, 0};
    CurrentDocumentHeader.REC.TOTALI_IMP = {100, 0, 0, 0};
    CurrentDocumentHeader.REC.ArrotVentIva = {0.01f, 0, 0, 0};
    // Choice 3 of the form comes out as the letter S in the summary.
    form.Cb_EsigIva5 = 3;
    run();
    EXPECT_TRUE(HasError("2.2.2 - Codice 00401 – Sulla riga di dettaglio con aliquota IVA diversa da zero non deve "
                         "essere presente il campo Natura."));
    const QStringList summary = Block("<DatiRiepilogo>");
    EXPECT_TRUE(summary.contains("<Arrotondamento>0.01</Arrotondamento>"));
    EXPECT_TRUE(summary.contains("<Imposta>22.00</Imposta>"));
    EXPECT_TRUE(summary.contains("<EsigibilitaIVA>S</EsigibilitaIVA>"));
}

TEST_F(FatturaPABodyWriterTest, HeaderExpenseLinesAndTheSummaryOutsideVat)
{
    // Prices with VAT: the header amounts are net already (the totals put them in the buckets as they
    // are), so their lines carry them unchanged and agree with the summaries.
    SalesPricesIncludeVat = true;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The row is the only amount that still contains VAT: 122 / 1.22 = 100. With 5 of other
    // expenses and 10 of transport, both already net, the taxable amount at 22% is 115, as set
    // below.
    AppendDetailRow(Row("Trapano", 1, 122, 22));
    h.SPEVARIE = 5;
    h.IVAVARIE = 22;
    h.TotTrasportoDoc = 10;
    h.IVATRASP = 22;
    // Stamp duty is outside VAT, so its 2.00 is entered in TOT_NON_SOGG as well and not in the 22%
    // bucket.
    h.SPEBOLLI = 2;
    h.TOT_NON_SOGG = 2;
    h.ALQ_IVA = {22, 0, 0, 0};
    h.TOTALI_IMP = {115, 0, 0, 0};
    run();
    // mid(1, 6) leaves out the opening tag and takes the next six lines. Block 0 is the article,
    // so the header expenses start at block 1 and continue the line numbers from 2.
    EXPECT_EQ(Block("<DettaglioLinee>", 1).mid(1, 6),
              QStringList({"<NumeroLinea>2</NumeroLinea>", "<Descrizione>Spese Varie</Descrizione>",
                           "<Quantita>1.00</Quantita>", "<PrezzoUnitario>5.00</PrezzoUnitario>",
                           "<PrezzoTotale>5.00</PrezzoTotale>", "<AliquotaIVA>22.00</AliquotaIVA>"}));
    EXPECT_TRUE(Block("<DettaglioLinee>", 2).contains("<Descrizione>Trasporto</Descrizione>"));
    EXPECT_TRUE(Block("<DettaglioLinee>", 2).contains("<PrezzoUnitario>10.00</PrezzoUnitario>"));
    const QStringList stamp = Block("<DettaglioLinee>", 3);
    EXPECT_TRUE(stamp.contains("<Descrizione>Spese bolli</Descrizione>"));
    EXPECT_TRUE(stamp.contains("<Natura>N1</Natura>"));
    // Three header amounts are set, so after the article there are exactly three more lines.
    EXPECT_TRUE(Block("<DettaglioLinee>", 4).isEmpty());
    EXPECT_TRUE(Block("<DatiRiepilogo>").contains("<ImponibileImporto>115.00</ImponibileImporto>"));
    // With stamp duty the amounts outside VAT take its code.
    EXPECT_EQ(Block("<DatiRiepilogo>", 1),
              QStringList({"<DatiRiepilogo>", "<AliquotaIVA>0.00</AliquotaIVA>", "<Natura>N1</Natura>",
                           "<ImponibileImporto>2.00</ImponibileImporto>", "<Imposta>0.00</Imposta>",
                           "<RiferimentoNormativo>escluse ex art. 15</RiferimentoNormativo>", "</DatiRiepilogo>"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    // A contribution kept out of the buckets goes there with its own code.
    h.SPEBOLLI = 0;
    h.TOT_NON_SOGG = 0;
    // The contribution's code -13 leads to "N2.2 non soggette art. 2" in the VAT table. With the
    // stamp duty cleared, its 40.00 stands alone in the second summary.
    h.PercContrb3 = -4;
    h.TotaleContrb = 40;
    h.IvaContrb3 = -13;
    run();
    EXPECT_TRUE(Block("<DatiRiepilogo>", 1).contains("<Natura>N2.2</Natura>"));
    EXPECT_TRUE(Block("<DatiRiepilogo>", 1).contains("<ImponibileImporto>40.00</ImponibileImporto>"));
}

// A row with an amount and no description is an error of the file, its amount never a summary's
// rounding; letters the file cannot carry are blanks, with a warning that names their row.
TEST_F(FatturaPABodyWriterTest, ARowWithoutDescriptionIsAnErrorAndLettersTheFileLacksAreNamed)
{
    // The reference stays bound to the global header, so the amounts set through it are those the
    // writer reads.
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    AppendDetailRow(Row("Trapano", 1, 100, 22));
    AppendDetailRow(Row("", 1, 27, 22));
    AppendDetailRow(Row("Vite \u03a9 \u0416", 1, 10, 22));
    h.ALQ_IVA = {22, 0, 0, 0};
    // 100 + 27 + 10 = 137. Only 110 reaches the file as lines, and the missing 27 must show up as
    // an error and not as an Arrotondamento that hides the gap.
    h.TOTALI_IMP = {137, 0, 0, 0};
    run();
    EXPECT_TRUE(HasError("La riga 2 del documento ha un importo (27.00) ma nessuna descrizione: descriverla o toglierla"))
        << errors.join('\n').toStdString();
    EXPECT_GT(state.errorCount, 0);
    // The row without a description leaves no line, so the file has two and the third row is block
    // 1. The message still counts rows of the document and names row 3.
    EXPECT_TRUE(Block("<DettaglioLinee>", 2).isEmpty());
    EXPECT_TRUE(body.filter("Arrotondamento").isEmpty()) << body.join('\n').toStdString();
    // The two letters become blanks, and the blanks left at the end are dropped.
    EXPECT_TRUE(Block("<DettaglioLinee>", 1).contains("<Descrizione>Vite</Descrizione>"));
    EXPECT_TRUE(HasError("Attenzione! -> 2.2.1 - La riga 3 del documento ha caratteri che la Fattura "
                         "Elettronica non ammette, scritti come spazi: \u03a9\u0416 -> Descrizione"))
        << errors.join('\n').toStdString();

    // Described, the row is a line of its own and the file has no error.
    FreeDetailRows();
    AppendDetailRow(Row("Trapano", 1, 100, 22));
    AppendDetailRow(Row("Punta", 1, 27, 22));
    run();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(Block("<DettaglioLinee>", 1).contains("<Descrizione>Punta</Descrizione>"));
}

// Goes from a row of the payment table to DatiPagamento: first the conditions alone, then a full
// row, then values that break a limit.
TEST_F(FatturaPABodyWriterTest, PaymentRows)
{
    form.CheckBox_24 = true;
    form.Cb_TipoPag6 = 1;
    const QStringList captions = PaymentTableCaptions();
    // Builds the table the form would hold: the captions, one row with the given cells filled by
    // column number, and an empty row after it. Cells not named stay empty.
    const auto table = [&](std::initializer_list<std::pair<int, QString>> cells) {
        QStringList row(kPaymentTableColumns);
        row[0] = "1";
        for (const auto& [column, value] : cells)
            row[column] = value;
        return EInvoiceTable{captions, row, QStringList(kPaymentTableColumns)};
    };

    // A first row without mode and amount: the conditions alone.
    form.StringGrid_242 = table({{6, "Banca Intesa"}});
    run();
    EXPECT_EQ(Block("<DatiPagamento>"),
              QStringList({"<DatiPagamento>", "<CondizioniPagamento>TP02</CondizioniPagamento>", "</DatiPagamento>"}));

    // The output follows the order of the schema and not of the columns, so the beneficiary of
    // column 11 comes first. The blanks typed in the IBAN are removed, 30/04/2026 becomes
    // 2026-04-30, and 1220 gets its two decimals.
    form.StringGrid_242 = table({{1, "MP05"}, {4, "30/04/2026"}, {5, "1220"}, {6, "Banca Intesa"},
                                 {7, "IT60 X054 2811 1010 0000 0123 456"}, {11, "Rossi"}, {21, "ABC"}});
    run();
    EXPECT_EQ(Block("<DettaglioPagamento>"),
              QStringList({"<DettaglioPagamento>", "<Beneficiario>Rossi</Beneficiario>",
                           "<ModalitaPagamento>MP05</ModalitaPagamento>",
                           "<DataScadenzaPagamento>2026-04-30</DataScadenzaPagamento>",
                           "<ImportoPagamento>1220.00</ImportoPagamento>",
                           "<IstitutoFinanziario>Banca Intesa</IstitutoFinanziario>",
                           "<IBAN>IT60X0542811101000000123456</IBAN>", "<CodicePagamento>ABC</CodicePagamento>",
                           "</DettaglioPagamento>"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    struct Case {
        int generation;
        int column;
        const char* value;
        const char* error;
        const char* element;
    };
    // A value outside its limits is reported but the payment is still written. The IBAN without
    // blanks has 14 characters, one below the minimum, and is written as it is; the 20-character
    // code is cut to 15; the word in column 3 is no number.
    for (const Case& c : std::vector<Case>{
             {2, 7, "IT60 X054 2811 10", "Dimensione minima errata -> IBAN (IT60X054281110) [15...34]",
              "<IBAN>IT60X054281110</IBAN>"},
             {0, 21, "12345678901234567890", "Dimensione max errata -> CodicePagamento (12345678901234567890) [1...15]",
              "<CodicePagamento>123456789012345</CodicePagamento>"},
             {2, 3, "trenta", "Valore numerico errato", "<ModalitaPagamento>MP05</ModalitaPagamento>"},
         }) {
        SCOPED_TRACE(c.element);
        // The limits are tested under a given format generation, so it is set for each case before
        // the run.
        FatturaPAFormatGeneration = c.generation;
        form.StringGrid_242 = table({{1, "MP05"}, {5, "10"}, {c.column, c.value}});
        run();
        EXPECT_TRUE(HasError(c.error)) << errors.join('\n').toStdString();
        EXPECT_TRUE(Block("<DettaglioPagamento>").contains(c.element)) << body.join('\n').toStdString();
    }
}

TEST_F(FatturaPABodyWriterTest, AttachmentsInBase64)
{
    // The values wrap at 256 and include zero bytes and bytes above 127, so content handled as
    // text on its way to Base64 would not compare equal.
    QByteArray content;
    for (int i = 0; i < 100; ++i)
        content += char(i * 7);
    writeFile(QStringLiteral("Xml/Anno_2026/IT02743280154_00A1B_nota.pdf"), content);
    form.CheckBox_25 = true;
    // The first row is captions. The last cell of each row is the file name, looked up in the year
    // folder; the blanks around the first one must be removed for the file to be found. The last
    // row has no attachment name and produces no block.
    form.StringGrid_25 = {AttachmentTableCaptions(),
                          {"nota.pdf", "", "PDF", "Nota di consegna", " IT02743280154_00A1B_nota.pdf "},
                          {"manca.pdf", "", "PDF", "", "manca.pdf"},
                          {"fuori.txt", "", "", "", "../../Dati/fuori.txt"},
                          {"", "", "", "", "dopo.pdf"}};
    // The file does exist where the relative name leads, from Xml/Anno_2026 up two levels and into
    // Dati. The empty Attachment therefore comes from refusing the name and not from a missing
    // file.
    writeFile(QStringLiteral("Dati/fuori.txt"), "segreto");
    run();
    const QString encoded = QString::fromLatin1(content.toBase64());
    // 100 bytes make 136 Base64 characters. The check ensures there is a second piece to expect,
    // since the text is broken by a blank after 76 characters.
    ASSERT_GT(encoded.size(), 76);
    EXPECT_EQ(Block("<Allegati>"),
              QStringList({"<Allegati>", "<NomeAttachment>nota.pdf</NomeAttachment>",
                           "<FormatoAttachment>PDF</FormatoAttachment>",
                           "<DescrizioneAttachment>Nota di consegna</DescrizioneAttachment>",
                           "<Attachment>" + encoded.left(76) + ' ' + encoded.mid(76) + "</Attachment>",
                           "</Allegati>"}));
    // A missing file and a name outside the year folder: an empty element and its error.
    EXPECT_TRUE(Block("<Allegati>", 1).contains("<Attachment></Attachment>"));
    EXPECT_TRUE(Block("<Allegati>", 2).contains("<Attachment></Attachment>"));
    EXPECT_TRUE(Block("<Allegati>", 3).isEmpty());
    // Exactly two: one for the missing file and one for the outside name. The row without a name
    // adds none.
    EXPECT_EQ(errors.filter("2.5 - Dato obbligatorio -> Attachment").size(), 2);
}

TEST_F(FatturaPABodyWriterTest, TheFileIsWrittenWhateverTheErrorsAndAFailureIsReported)
{
    AppendDetailRow(Row("Cemento", 2, 100, 22));
    CurrentDocumentHeader.REC.ALQ_IVA = {22, 0, 0, 0};
    CurrentDocumentHeader.REC.TOTALI_IMP = {200, 0, 0, 0};
    form.Ed_CodUf1 = "ABC12";  // an error: no kind of recipient has a five-character code
    run();
    EXPECT_GT(state.errorCount, 0);
    const QString file = XmlFolder + "IT02743280154_00A1B.xml";
    EXPECT_EQ(FatturaPAFileName(form), file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The file on disk must match the state byte for byte, even though the run has errors.
    EXPECT_EQ(bytes, FatturaPAFileBytes(state));
    EXPECT_TRUE(bytes.endsWith("</p:FatturaElettronica>\r\n"));
    // Each line, the last included, ends in a carriage return and line feed, so the breaks are as
    // many as the lines.
    EXPECT_EQ(bytes.count("\r\n"), state.xmlLines.size());
    // An assertion that stops the test, because last() below needs at least one dialog.
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains("Vi sono degli errori nella creazione del documento in formato Xml"));

    // A folder that cannot be made (a file stands in its place): the failure is listed and shown,
    // never a clean run.
    dialogs().Clear();
    // A seven-character code removes the error of the first half, so that what follows comes from
    // the folder.
    form.Ed_CodUf1 = "ABC1234";
    writeFile(QStringLiteral("NonEsiste"), "un file");
    XmlFolder = path(QStringLiteral("NonEsiste/Xml/"));
    run();
    EXPECT_TRUE(HasError("non esiste")) << errors.join('\n').toStdString();
    EXPECT_FALSE(state.errorLines.contains(
        "Nessun errore riscontrato nella creazione del formato elettronico del documento"));
    // The count holds because the dialogs of the first run were cleared. The write failure must be
    // shown first, ahead of the closing message.
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().shown().front().request.text.contains("Impossibile scrivere il file"));
}

}  // namespace
}  // namespace zel
