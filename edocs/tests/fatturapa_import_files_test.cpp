// Invoices imported from the files users receive: every encoding and envelope keeps its letters, the
// document keeps the file's prices, quantities and totals, a partial import says what it left out, and
// hostile files read nothing outside and break nothing.

#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/tests/cms_signing.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/document_import_form.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_general_data_writer.h"
#include "edocs/fatturapa_import.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "testsupport/fatturapa_schema.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

namespace zel {
namespace {

// A received sales invoice to the buyer; its lines, summaries and document total come from the case.
const char kReceivedInvoice[] = R"(<p:FatturaElettronica versione="FPR12" xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2">
<FatturaElettronicaHeader>
<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice></IdTrasmittente>
<ProgressivoInvio>00007</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione><CodiceDestinatario>KRRH6B9</CodiceDestinatario></DatiTrasmissione>
<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice></IdFiscaleIVA>
<Anagrafica><Denominazione>Fornitore Spa</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>
<Sede><Indirizzo>Via Roma 1</Indirizzo><CAP>20100</CAP><Comune>Milano</Comune><Nazione>IT</Nazione></Sede></CedentePrestatore>
<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice></IdFiscaleIVA>
<Anagrafica><Denominazione>{BUYER}</Denominazione></Anagrafica></DatiAnagrafici>
<Sede><Indirizzo>Corso Italia 5</Indirizzo><CAP>10121</CAP><Comune>Torino</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>
</FatturaElettronicaHeader>
<FatturaElettronicaBody>
<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-15</Data><Numero>45</Numero>{TOTAL}</DatiGeneraliDocumento></DatiGenerali>
<DatiBeniServizi>
{LINES}{SUMMARIES}</DatiBeniServizi>
</FatturaElettronicaBody>{MORE}
</p:FatturaElettronica>
)";

// An empty value drops the whole element instead of writing an empty one, which is how the cases
// leave out optional data. The value goes in as it is, without escaping, so a caller can pass
// entity references and must escape other text itself.
QString Element(const char* name, const QString& value)
{
    if (value.isEmpty())
        return {};
    return u'<' + QLatin1String(name) + u'>' + value + QStringLiteral("</") + QLatin1String(name) + u'>';
}

// Builds one row in the order of elements the schema wants. The description is written even when
// empty, unlike the others, because one case needs an empty Descrizione element. It is inserted
// last, so a percent sign with a digit in it would not be taken for a place to fill.
QString InvoiceLine(int number, const QString& description, const QString& quantity, const QString& price,
                    const QString& total, const QString& rate = QStringLiteral("22.00"))
{
    return QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>%2</Descrizione>")
               .arg(number)
               .arg(description) +
           Element("Quantita", quantity) + Element("PrezzoUnitario", price) + Element("PrezzoTotale", total) +
           Element("AliquotaIVA", rate) + QStringLiteral("</DettaglioLinee>\n");
}

// The rounding comes last among the parameters because it is optional, but it is written between
// the rate and the taxable amount, where the schema expects it.
QString Summary(const QString& rate, const QString& taxable, const QString& tax, const QString& rounding = QString())
{
    return QStringLiteral("<DatiRiepilogo>") + Element("AliquotaIVA", rate) + Element("Arrotondamento", rounding) +
           Element("ImponibileImporto", taxable) + Element("Imposta", tax) + QStringLiteral("</DatiRiepilogo>\n");
}

// Fills the marks of the template one after the other, so a value must not contain a mark that is
// replaced later. The total is passed as complete elements, which lets a case add an
// Arrotondamento or leave the total out; the last text goes after the invoice body, where a second
// body can stand.
QString ReceivedInvoice(const QString& buyer, const QString& lines, const QString& summaries, const QString& total,
                        const QString& more = QString())
{
    QString text = QString::fromUtf8(kReceivedInvoice);
    text.replace(QStringLiteral("{BUYER}"), buyer);
    text.replace(QStringLiteral("{LINES}"), lines);
    text.replace(QStringLiteral("{SUMMARIES}"), summaries);
    text.replace(QStringLiteral("{TOTAL}"), total);
    text.replace(QStringLiteral("{MORE}"), more);
    return text;
}

// Adds the declaration as text and converts nothing: the caller has to turn the result into bytes
// of the same encoding, or the file contradicts itself.
QString Declared(const char* encoding, const QString& text)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(encoding)) + text;
}

// Writes the byte order mark and then two bytes for each UTF-16 unit. The letter à, U+00E0,
// becomes 00 E0 in big endian and E0 00 in little endian. Characters outside the basic plane are
// two units in a QString already and need no special care.
QByteArray Utf16WithMark(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Two decimals as the file writes them.
QString Cents(double value)
{
    // Rounds halves away from zero before formatting, as the line totals in the tests do; 12.2
    // becomes "12.20".
    return QString::number(std::round(value * 100) / 100, 'f', 2);
}

// Imports files into the global current document, just as the program does, and reads the result
// from its header, its rows and the unpacked electronic invoice data. Because the document is
// global, what one import stores is visible to the next until it is freed or overwritten.
class FatturaPAImportFilesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        QDir().mkpath(path(QStringLiteral("In")));
    }
    // The rows belong to a global list, so they are freed here or they would outlive the test and
    // appear in the next one.
    void TearDown() override
    {
        FreeDetailRows();
        ProgramFolderTest::TearDown();
    }

    // The file in "In/" read as the import dialog reads it, its totals brought to the file's.
    bool importFile(const QString& name, const QByteArray& bytes)
    {
        // Without this a refused file would leave the rows of the previous case, and the checks
        // for an empty document after a refusal would mean nothing.
        FreeDetailRows();
        writeFile(QStringLiteral("In/") + name, bytes);
        const QString chosen = path(QStringLiteral("In/") + name);
        QString xml;
        // The file is first unwrapped to the path of a readable XML, and the tree is loaded from
        // that path while the chosen one goes along, since the name the user picked still matters.
        // A failure in any step returns before the totals and data are touched, so data then still
        // holds the previous import.
        if (!UnwrapSignedInvoice(chosen, xml) || !LoadInvoiceXmlTree(xml, chosen))
            return false;
        bool newParty = false;
        if (!ImportFatturaPAFile(nullptr, newParty))
            return false;
        // Stores the totals of the file in the document first, and compares the figures
        // afterwards.
        StoreImportedInvoiceTotals();
        CheckImportedInvoiceFigures();
        // Starts from empty form data, so a field missing from this file cannot keep the value of
        // an earlier one. The values come from the packed text in the header, which tests that
        // they survive being stored.
        data = EInvoiceFormData();
        UnpackDocumentEInvoiceData(CurrentDocumentHeader.REC.sFattutaPa, data);
        return true;
    }
    // Follows the linked list from its head to the null successor. The pointers still belong to
    // the document and are valid until the rows are freed, which the next importFile does at its
    // start.
    std::vector<const ARTC*> rows() const
    {
        std::vector<const ARTC*> list;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            list.push_back(r);
        return list;
    }
    // The taxable amount of the VAT code's bucket; NaN without one.
    static double taxable(double code)
    {
        // The codes and the amounts are two arrays with matching positions. The codes looked for
        // are whole numbers such as 22 and 10, which a double holds exactly, so comparing with ==
        // works.
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        for (std::size_t i = 0; i < h.ALQ_IVA.size(); ++i)
            if (h.ALQ_IVA[i] == code)
                return h.TOTALI_IMP[i];
        // NaN is not near any number, so a missing bucket fails the check that uses it instead of
        // passing for an amount of zero.
        return std::nan("");
    }

    EInvoiceFormData data;
};

TEST_F(FatturaPAImportFilesTest, EveryEncodingAndEnvelopeKeepsTheLetters)
{
    // Both texts use letters that exist in ISO-8859-1 as well; toLatin1 would replace others and
    // the comparison would fail for a reason outside the import.
    const QString buyer = QStringLiteral("Società Àlfa «Ünico»");
    const QString description = QStringLiteral("Caffè ñ ß ü è");
    const QString text = ReceivedInvoice(buyer, InvoiceLine(1, description, "1.00", "10.00", "10.00"),
                                         Summary("22.00", "10.00", "2.20"), Element("ImportoTotaleDocumento", "12.20"));
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        // True for a plain file, which is read where it lies; a signed one must first be unwrapped
        // into a copy in the program's folder.
        bool readInPlace;
    };
    const Case cases[] = {
        {"UTF-8", "IT01234567890_0A7Z3.xml", Declared("UTF-8", text).toUtf8(), true},
        {"UTF-8 with its mark", "IT01234567890_0A7Z3.xml", "\xef\xbb\xbf" + Declared("UTF-8", text).toUtf8(), true},
        {"ISO-8859-1", "IT01234567890_0A7Z3.xml", Declared("ISO-8859-1", text).toLatin1(), true},
        {"UTF-16 little endian", "IT01234567890_0A7Z3.xml", Utf16WithMark(Declared("UTF-16", text), false), true},
        {"UTF-16 big endian", "IT01234567890_0A7Z3.XML", Utf16WithMark(Declared("UTF-16", text), true), true},
        {"no declaration: UTF-8", "IT01234567890_0A7Z3.xml", text.toUtf8(), true},
        {"signed", "IT01234567890_0A7Z3.xml.p7m", test::SignContent(Declared("UTF-8", text).toUtf8()), false},
        {"signed ISO-8859-1", "IT01234567890_0A7Z3.xml.p7m", test::SignContent(Declared("ISO-8859-1", text).toLatin1()),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes of a signed file are an envelope and not XML, so the schema check applies to
        // the plain ones.
        if (c.readInPlace) {
            EXPECT_TRUE(test::IsValidFatturaPA(c.bytes));
        }
        // A copy left by an earlier case would make the check on its existence below meaningless.
        QFile::remove(GetHelpFolderFile(QStringLiteral("NomeFileVis.xml")));
        ASSERT_TRUE(importFile(QString::fromLatin1(c.file), c.bytes));
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        EXPECT_EQ(h.DestFattNom1, buyer);
        ASSERT_EQ(rows().size(), 1u);
        EXPECT_EQ(rows().front()->REC.DSCR, description);
        // 10.00 of goods plus 2.20 of tax.
        EXPECT_DOUBLE_EQ(h.TOT_FATTURA, 12.2);
        // The progressive is the chosen file's, whatever the envelope.
        EXPECT_EQ(data.Ed_ProgrFile1, "0A7Z3");
        // A plain file needs no copy to be read.
        EXPECT_EQ(QFile::exists(GetHelpFolderFile(QStringLiteral("NomeFileVis.xml"))), !c.readInPlace);
        EXPECT_TRUE(LastFatturaPAImportNotes.isEmpty()) << LastFatturaPAImportNotes.join('|').toStdString();
    }

    // A file declared ISO-8859-1 whose writer put in the euro sign, quotes and dashes of Windows.
    QByteArray windows = Declared("ISO-8859-1", text).toLatin1();
    // The bytes 80, 93, 94 and 96 are control codes in ISO-8859-1 but the euro sign, the two curly
    // quotes and the dash in Windows-1252. The last one, E8, is è in both, so it shows that
    // ordinary letters are not disturbed.
    windows.replace(description.toLatin1(), "\x80 5 \x93ok\x94 \x96 \xe8");
    ASSERT_TRUE(importFile(QStringLiteral("IT01234567890_0A7Z3.xml"), windows));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().front()->REC.DSCR, QStringLiteral("€ 5 “ok” – è"));
}

// Sixty lines at two rates with eight-decimal prices and four-decimal quantities: the rows keep them
// and the totals are the file's, with the program rounding to its displayed decimals.
TEST_F(FatturaPAImportFilesTest, PricesAndQuantitiesKeepTheirDecimalsAndTheTotalsAreTheFiles)
{
    // With this setting off the test would pass without showing that display rounding leaves the
    // imported figures alone.
    ASSERT_TRUE(RoundToDisplayedDecimals);
    QString lines;
    double taxable22 = 0;
    double taxable10 = 0;
    std::vector<std::pair<double, double>> figures;
    for (int i = 1; i <= 60; ++i) {
        // The formulas spread the figures over many decimals. The first line has price 14.56790085
        // and quantity 11.0625, so its total is 161.157403 and is written as 161.16.
        const QString price = QString::number(0.12345678 * ((i * 37) % 101 + 1) + i * 9.87654321, 'f', 8);
        const QString quantity = QString::number(1 + (i % 9) * 0.0625 + (i % 4) * 10, 'f', 4);
        // Works from the printed texts, not from the unrounded formulas, because the texts are all
        // that the import sees.
        const double total = std::round(price.toDouble() * quantity.toDouble() * 100) / 100;
        (i % 3 == 0 ? taxable10 : taxable22) += total;
        // Every third line has the 10% rate, so twenty lines go to that bucket and forty to the
        // 22% one.
        lines += InvoiceLine(i, QStringLiteral("Riga %1").arg(i), quantity, price, Cents(total),
                             i % 3 == 0 ? QStringLiteral("10.00") : QStringLiteral("22.00"));
        figures.emplace_back(quantity.toDouble(), price.toDouble());
    }
    // Multiplying by the rate gives the tax in cents, which is rounded and then divided by 100: a
    // taxable amount of 10.00 gives 220 cents and so 2.20.
    const double tax22 = std::round(taxable22 * 22) / 100;
    const double tax10 = std::round(taxable10 * 10) / 100;
    const double total = taxable22 + tax22 + taxable10 + tax10;
    const QString text = ReceivedInvoice(QStringLiteral("Cliente Srl"), lines,
                                         Summary("22.00", Cents(taxable22), Cents(tax22)) +
                                             Summary("10.00", Cents(taxable10), Cents(tax10)),
                                         Element("ImportoTotaleDocumento", Cents(total)));
    EXPECT_TRUE(test::IsValidFatturaPA(text.toUtf8()));
    ASSERT_TRUE(importFile(QStringLiteral("IT01234567890_00001.xml"), Declared("UTF-8", text).toUtf8()));

    ASSERT_EQ(rows().size(), figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Exact comparison is intended: both sides come from the same decimal text, so any
        // rounding on the way in would show.
        EXPECT_EQ(rows()[i]->REC.QTA1, figures[i].first) << i + 1;
        EXPECT_EQ(rows()[i]->REC.PRZ, figures[i].second) << i + 1;
    }
    // The sums collect small binary errors over the lines, hence a tolerance, but one far below a
    // cent.
    EXPECT_NEAR(taxable(22), taxable22, 0.001);
    EXPECT_NEAR(taxable(10), taxable10, 0.001);
    EXPECT_NEAR(FatturaPADocumentTotal(), total, 0.001);
    EXPECT_TRUE(LastFatturaPAImportNotes.isEmpty()) << LastFatturaPAImportNotes.join('|').toStdString();
}

// The seller's own rounding of a summary or of the total, stated in the file, is the document's; a
// difference the file does not state as rounding is stored as the file has it and named.
TEST_F(FatturaPAImportFilesTest, RoundingsOfTheFileAreKeptAndGreaterDifferencesTold)
{
    // Three times 3.333 is 9.999, which is 10.00 to the cent, so the line agrees with its own
    // total.
    const QString line = InvoiceLine(1, "Vite", "3.00", "3.333", "10.00");
    const auto totalOf = [](const char* total) { return Element("ImportoTotaleDocumento", total); };
    // The expected taxable amount is the summary's and not the sum of the lines, and the expected
    // total is the file's when it states one. An empty list of notes means the import accepts the
    // figures without comment.
    struct Case {
        const char* name;
        QString summary;
        QString total;
        double taxable;
        double documentTotal;
        QStringList notes;
    };
    // The cases start from 10.00 plus 2.20, which is 12.20. A stated rounding explains 10.01 or
    // 12.25 and gives no note. A difference in a note is the file's figure minus the calculated
    // one: 12.19 gives -0.01 and 20.00 gives 7.80. With the 50.00 summary, 50.00 plus 11.00 is
    // 61.00, so a total of 12.20 is 48.80 short.
    const Case cases[] = {
        {"as the lines", Summary("22.00", "10.00", "2.20"), totalOf("12.20"), 10, 12.2, {}},
        {"no document total", Summary("22.00", "10.00", "2.20"), QString(), 10, 12.2, {}},
        {"a summary rounded", Summary("22.00", "10.01", "2.20", "0.01"), totalOf("12.21"), 10.01, 12.21, {}},
        {"a total rounded", Summary("22.00", "10.00", "2.20"), totalOf("12.25") + Element("Arrotondamento", "0.05"), 10,
         12.25, {}},
        {"a total rounded without saying", Summary("22.00", "10.00", "2.20"), totalOf("12.19"), 10, 12.19,
         {"ImportoTotaleDocumento 12,19: i riepiloghi IVA della fattura danno 12,20 (differenza -0,01)"}},
        // The document works its VAT out on the taxable amount; the file's is the total VAT.
        {"a tax rounded by the seller", Summary("22.00", "10.00", "2.21"), totalOf("12.21"), 10, 12.21,
         {"Codice IVA 22: imposta 2,20 calcolata dal documento sull'imponibile, 2,21 nella fattura (il totale "
          "dell'imposta è quello della fattura)"}},
        {"a summary far from the lines", Summary("22.00", "50.00", "11.00"), totalOf("12.20"), 50, 12.2,
         {"DatiRiepilogo 22.00%: ImponibileImporto 50,00, le righe e i contributi della fattura danno 10,00 "
          "(differenza 40,00)",
          "ImportoTotaleDocumento 12,20: i riepiloghi IVA della fattura danno 61,00 (differenza -48,80)"}},
        {"a total far from the lines", Summary("22.00", "10.00", "2.20"), totalOf("20.00"), 10, 20,
         {"ImportoTotaleDocumento 20,00: i riepiloghi IVA della fattura danno 12,20 (differenza 7,80)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = ReceivedInvoice("Cliente Srl", line, c.summary, c.total).toUtf8();
        EXPECT_TRUE(test::IsValidFatturaPA(text));
        ASSERT_TRUE(importFile(QStringLiteral("IT01234567890_00002.xml"), text));
        EXPECT_NEAR(taxable(22), c.taxable, 0.001);
        EXPECT_NEAR(FatturaPADocumentTotal(), c.documentTotal, 0.001);
        // Compares the complete list, so a note too many fails as much as a missing one, and so
        // does a different order.
        EXPECT_EQ(LastFatturaPAImportNotes, c.notes);
    }
}

TEST_F(FatturaPAImportFilesTest, APartialImportSaysWhatItLeftOut)
{
    // Builds the given number of rows of 1.00 each, so the taxable amount of the file equals its
    // number of rows.
    const auto many = [](int count) {
        QString lines;
        for (int i = 1; i <= count; ++i)
            lines += InvoiceLine(i, QStringLiteral("R%1").arg(i), "1.00", "1.00", "1.00");
        return lines;
    };
    const QString summary = Summary("22.00", "2.00", "0.44");
    struct Case {
        const char* name;
        QString text;
        std::size_t rows;
        const char* note;
    };
    // A row without a description still counts, so both rows arrive. With 10001 rows the document
    // takes 9999 and 2 are left over. In the last case the second invoice has one row, so a result
    // of 3 would mean that the two were mixed.
    const Case cases[] = {
        {"the first description empty",
         ReceivedInvoice("Cliente Srl",
                         InvoiceLine(1, "", "1.00", "1.00", "1.00") + InvoiceLine(2, "Vite", "1.00", "1.00", "1.00"),
                         summary, QString()),
         2, "Righe senza descrizione nella fattura (importate senza descrizione): 1"},
        {"more rows than a document holds",
         ReceivedInvoice("Cliente Srl", many(10001), Summary("22.00", "10001.00", "2200.22"), QString()), 9999,
         "La fattura ha 10001 righe: il documento ne contiene al massimo 9999, le altre 2 non sono state importate"},
        {"two invoices in the file",
         ReceivedInvoice("Cliente Srl", many(2), summary, QString(),
                         QStringLiteral("<FatturaElettronicaBody><DatiBeniServizi>") + many(1) +
                             QStringLiteral("</DatiBeniServizi></FatturaElettronicaBody>")),
         2, "Il file contiene 2 fatture: è stata importata solo la prima"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(importFile(QStringLiteral("IT01234567890_00003.xml"), c.text.toUtf8()));
        EXPECT_EQ(rows().size(), c.rows);
        // Looks for one note among those given, because a case may cause others as well.
        EXPECT_TRUE(LastFatturaPAImportNotes.contains(QString::fromUtf8(c.note)))
            << LastFatturaPAImportNotes.join('|').toStdString();
    }
}

// Files made to harm: nothing outside the file is read, no entity grows without end, no nesting
// exhausts the stack, and a cut file is refused as no invoice.
TEST_F(FatturaPAImportFilesTest, HostileFilesReadNothingOutsideAndBreakNothing)
{
    // Lies in the program folder, one level above "In/", so the relative name "../segreto.txt"
    // really leads to it from the imported file. If its text appeared in a description, the entity
    // had been read.
    writeFile(QStringLiteral("segreto.txt"), "SEGRETO");
    // The description is a reference to an entity x that is not declared here; withDoctype adds
    // the declaration, and the nested and the cut file replace the reference.
    const QString valid = ReceivedInvoice("Cliente Srl", InvoiceLine(1, "&x;", "1.00", "1.00", "1.00"),
                                          Summary("22.00", "1.00", "0.22"), QString());
    const auto withDoctype = [&](const QString& subset) {
        return QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE p:FatturaElettronica [") + subset +
               QStringLiteral("]>\n") + valid;
    };
    // The first entity has three characters and each of the twelve that follow repeats the one
    // before it ten times, so x stands for three million million characters from a file of a few
    // kilobytes.
    QString laughs = QStringLiteral("<!ENTITY x0 \"lol\">");
    for (int i = 1; i <= 12; ++i)
        laughs += QStringLiteral("<!ENTITY x%1 \"%2\">").arg(i).arg(QStringLiteral("&x%1;").arg(i - 1).repeated(10));
    laughs += QStringLiteral("<!ENTITY x \"&x12;\">");
    // One hundred thousand elements inside each other in the description: a reader that calls
    // itself for each level would run out of stack.
    const QString deep = QString(valid).replace(
        QStringLiteral("&x;"), QStringLiteral("<a>").repeated(100000) + QStringLiteral("</a>").repeated(100000));
    const QByteArray whole = QString(valid).replace(QStringLiteral("&x;"), QStringLiteral("Vite")).toUtf8();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"external entity", withDoctype("<!ENTITY x SYSTEM \"file://" + path("segreto.txt") + "\">").toUtf8()},
        {"external entity by a relative name", withDoctype("<!ENTITY x SYSTEM \"../segreto.txt\">").toUtf8()},
        {"entity on the network", withDoctype("<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">").toUtf8()},
        {"entities that grow", withDoctype(laughs).toUtf8()},
        {"deep nesting", deep.toUtf8()},
        {"a cut file", whole.left(whole.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outcomes are accepted, since the point is that no harm is done. An imported file
        // must have its one row with a short description free of the secret text, and a refused
        // one must leave no rows. Which entities are refused, and with what message, is fixed by
        // the next test.
        if (importFile(QStringLiteral("IT01234567890_00004.xml"), c.bytes)) {
            ASSERT_EQ(rows().size(), 1u);
            EXPECT_FALSE(rows().front()->REC.DSCR.contains(QStringLiteral("SEGRETO")));
            EXPECT_LT(rows().front()->REC.DSCR.size(), 1000);
        } else {
            EXPECT_TRUE(rows().empty());
        }
    }

    // An attachment named to climb out of the folder: its name is kept as a text, nothing is written.
    const QString attached = QString(whole).replace(
        QStringLiteral("</FatturaElettronicaBody>"),
        QStringLiteral("<Allegati><NomeAttachment>../../fuori.txt</NomeAttachment><Attachment>QUJD</Attachment>"
                       "</Allegati></FatturaElettronicaBody>"));
    ASSERT_TRUE(importFile(QStringLiteral("IT01234567890_00005.xml"), attached.toUtf8()));
    EXPECT_EQ(data.StringGrid_25.at(1).at(0), "../../fuori.txt");
    // The places where the name could lead: the program folder, the folder of the invoice, and the
    // folder above the program's, which is where "../../" ends when it starts from "In/".
    for (const char* outside : {"fuori.txt", "In/fuori.txt", "../fuori.txt"})
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(outside)))) << outside;
}

// Entities of a received file: an internal one within bounds is substituted in the texts and the
// attributes; one whose substitutions would grow the file beyond as much again as it holds stops
// the reading, and an external one is never read: either refuses the file by name, before
// anything is stored.
TEST_F(FatturaPAImportFilesTest, EntitiesAreBoundedAndExternalOnesRefusedByName)
{
    // Forty references to these 8000 characters make 320000, well past the bound, although the
    // file itself holds the text once.
    const QString big = QString(8000, u'x');
    // Builds a file with its own entity declarations. The optional attribute goes on NumeroLinea,
    // so that substitution in attribute values is tried apart from that in texts.
    const auto file = [](const QString& subset, const QString& description, const QString& attribute = QString()) {
        QString text = ReceivedInvoice("Cliente Srl", InvoiceLine(1, description, "1.00", "1.00", "1.00"),
                                       Summary("22.00", "1.00", "0.22"), QString());
        if (!attribute.isEmpty())
            text.replace(QStringLiteral("<NumeroLinea>"), QStringLiteral("<NumeroLinea nota=\"") + attribute +
                                                              QStringLiteral("\">"));
        return (QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE p:FatturaElettronica [") + subset +
                QStringLiteral("]>\n") + text)
            .toUtf8();
    };
    const QString bigEntity = QStringLiteral("<!ENTITY big \"") + big + QStringLiteral("\">");
    // The bound of a small file is 64 KiB of substituted text: eight times 8 KiB reach it exactly.
    const QString capEntity =
        QStringLiteral("<!ENTITY cap \"") + QString(8192, u'y') + QStringLiteral("\"><!ENTITY one \"z\">");
    // Eight times 8192 is 65536 characters, the bound itself, which must still pass; adding the
    // single letter of the entity "one" makes 65537 and must be refused.
    const QString atCap = QStringLiteral("&cap;").repeated(8);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* refusal;  // in the reason; imported when null
        // The text expected in the single row. "CAP" is not a text but a mark for the long case,
        // which is too long for one row and is compared separately; null goes with a refusal.
        const char* description;
    };
    const Case cases[] = {
        {"a small entity in a text and an attribute", file("<!ENTITY c \"Cemento\">", "&c; Portland", "&c;"), nullptr,
         "Cemento Portland"},
        {"a text grown past the bound", file(bigEntity, QStringLiteral("&big;").repeated(40)),
         "le entità del file (&big;) ne moltiplicano il testo oltre il limite", nullptr},
        {"an attribute grown past the bound", file(bigEntity, "Vite", QStringLiteral("&big;").repeated(40)),
         "le entità del file (&big;) ne moltiplicano il testo oltre il limite", nullptr},
        {"a text grown just to the bound", file(capEntity, atCap), nullptr, "CAP"},
        {"a text grown one byte past the bound", file(capEntity, atCap + QStringLiteral("&one;")),
         "le entità del file (&one;) ne moltiplicano il testo oltre il limite", nullptr},
        {"an external entity", file("<!ENTITY xxe SYSTEM \"segreto.txt\">", "Cemento &xxe;"),
         "il file usa entità esterne, che non vengono lette (&xxe;)", nullptr},
    };
    // The file really exists beside the invoice, so the refusal is due to the entity being
    // external and not to a file that could not be found.
    writeFile(QStringLiteral("In/segreto.txt"), "SEGRETO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool imported = importFile(QStringLiteral("IT01234567890_00006.xml"), c.bytes);
        // A case without a refusal text must be imported, and one with it must not; the reason is
        // printed when the two disagree.
        EXPECT_EQ(imported, c.refusal == nullptr) << LastFatturaPAImportFailureDetail.toStdString();
        if (c.refusal) {
            EXPECT_EQ(LastFatturaPAImportFailure, FatturaPAImportFailure::Unreadable);
            EXPECT_TRUE(LastFatturaPAImportFailureDetail.contains(QString::fromUtf8(c.refusal)))
                << LastFatturaPAImportFailureDetail.toStdString();
            // The refusal must come before any row is stored, so the user is not left with half a
            // document.
            EXPECT_TRUE(rows().empty());
            continue;
        }
        if (QByteArray(c.description) == "CAP") {
            // The whole text, over the line's row and the description rows that follow it.
            QString stored;
            // Joins the pieces again. Trimming loses nothing here, as the text is one letter
            // repeated without blanks.
            for (const ARTC* r : rows())
                stored += r->REC.DSCR.trimmed();
            EXPECT_EQ(stored, QString(8 * 8192, u'y'));
            continue;
        }
        ASSERT_EQ(rows().size(), 1u);
        EXPECT_EQ(rows().front()->REC.DSCR.trimmed(), QString::fromUtf8(c.description));
    }
}

// The dates of a received file are the file's: the year as written or the file refused by name (a
// year the program cannot keep, a time inside a date, an hour or a minute that does not exist).
TEST_F(FatturaPAImportFilesTest, FileDatesKeepTheirYearOrTheFileIsRefusedByName)
{
    // Replaces the document date of the template and puts the additional elements just before the
    // end of DatiGenerali, after the document's own data, where the transport block belongs.
    const auto file = [](const QString& date, const QString& more = QString()) {
        QString text = ReceivedInvoice("Cliente Srl", InvoiceLine(1, "Vite", "1.00", "1.00", "1.00"),
                                       Summary("22.00", "1.00", "0.22"), QString());
        text.replace(QStringLiteral("<Data>2026-03-15</Data>"), QStringLiteral("<Data>") + date + QStringLiteral("</Data>"));
        text.replace(QStringLiteral("</DatiGenerali>"), more + QStringLiteral("</DatiGenerali>"));
        return text.toUtf8();
    };
    const auto transport = [](const char* pickUp) {
        return QStringLiteral("<DatiTrasporto><DataOraRitiro>") + QLatin1String(pickUp) +
               QStringLiteral("</DataOraRitiro></DatiTrasporto>");
    };
    // The stored date matters for an accepted file and is left invalid for a refused one. The
    // detail is null when nothing is refused, and the loop uses that to tell the two apart.
    struct Case {
        QByteArray bytes;
        FatturaPAImportFailure failure;
        QDate stored;
        const char* detail;
    };
    // The cases sit on both sides of the limits: the years 100 and 2899 are kept, 99 and 2900 are
    // refused. A pick-up at 23:59 passes, while hour 25 and minute 61 do not exist. A year such as
    // 0050 is refused and not read as a short form of another one.
    const Case cases[] = {
        {file("2026-03-15"), FatturaPAImportFailure::None, QDate(2026, 3, 15), nullptr},
        {file("2899-12-31"), FatturaPAImportFailure::None, QDate(2899, 12, 31), nullptr},
        {file("0100-01-01"), FatturaPAImportFailure::None, QDate(100, 1, 1), nullptr},
        {file("2026-03-15", transport("2026-03-14T23:59:00")), FatturaPAImportFailure::None, QDate(2026, 3, 15), nullptr},
        {file("9999-12-31"), FatturaPAImportFailure::UnkeptYear, {}, "Data 9999-12-31"},
        {file("2900-01-01"), FatturaPAImportFailure::UnkeptYear, {}, "Data 2900-01-01"},
        {file("0001-01-01"), FatturaPAImportFailure::UnkeptYear, {}, "Data 0001-01-01"},
        {file("0050-06-01"), FatturaPAImportFailure::UnkeptYear, {}, "Data 0050-06-01"},
        {file("0099-06-01"), FatturaPAImportFailure::UnkeptYear, {}, "Data 0099-06-01"},
        {file("2026-03-15T10:30:00"), FatturaPAImportFailure::TimeInDate, {}, "Data 2026-03-15T10:30:00"},
        {file("2026-03-15", transport("2026-03-14T25:00:00")), FatturaPAImportFailure::ImpossibleTime, {},
         "DataOraRitiro 2026-03-14T25:00:00"},
        {file("2026-03-15", transport("2026-03-14T10:61:00")), FatturaPAImportFailure::ImpossibleTime, {},
         "DataOraRitiro 2026-03-14T10:61:00"},
    };
    for (const Case& c : cases) {
        // The cases have no name of their own, so the part of the file that starts at the date
        // identifies them in a failure message.
        SCOPED_TRACE(c.bytes.mid(c.bytes.indexOf("<Data>"), 40).toStdString());
        const bool imported = importFile(QStringLiteral("IT01234567890_00007.xml"), c.bytes);
        EXPECT_EQ(imported, c.failure == FatturaPAImportFailure::None);
        EXPECT_EQ(LastFatturaPAImportFailure, c.failure);
        if (c.detail) {
            // The reason ends with the element and its value exactly as the file writes it; other
            // words may come before them.
            EXPECT_TRUE(LastFatturaPAImportFailureDetail.endsWith(QString::fromUtf8(c.detail)))
                << LastFatturaPAImportFailureDetail.toStdString();
            // The text for the user must carry the same detail, so that the element to correct can
            // be found.
            EXPECT_TRUE(FatturaPAImportFailureText(c.failure).contains(LastFatturaPAImportFailureDetail));
            continue;
        }
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // The header keeps the date as three separate numbers for year, month and day; they are
        // put together to compare them in one step.
        EXPECT_EQ(QDate(h.DAA, h.DMM, h.DGG), c.stored);
    }
}

}  // namespace
}  // namespace zel
