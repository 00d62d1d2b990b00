// Received invoices of the kinds suppliers send, imported as purchase invoices through the import
// dialog: every figure of the stored document is compared with the file read on its own (XPath over
// libxml2), then again after a recomputation and a save; whatever the document cannot hold is named
// in the closing message, and what it cannot take at all is refused by name.

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/tests/cms_signing.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_totals.h"
#include "edocs/document_import_form.h"
#include "accounting/due_date_books.h"
#include "accounting/statement_archive.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/header_form.h"
#include "documents/vat_registers.h"
#include "testsupport/form_check.h"
#include "edocs/fatturapa_general_data_writer.h"
#include "edocs/fatturapa_import.h"
#include "testsupport/fatturapa_schema.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QFile>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace zel {
namespace {

// The skeleton shared by the ordinary test invoices: a fixed header and a {BODIES} mark that
// Invoice fills. The supplier's VAT number, 03456789012, is the one SetUp writes in field 2 of its
// only supplier record, so change both together. The body elements carry no namespace prefix, only
// the root does, and FileReader's XPath expressions rely on that.
const char kInvoice[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<p:FatturaElettronica versione="FPR12" xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2">
<FatturaElettronicaHeader>
<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice></IdTrasmittente>
<ProgressivoInvio>A0001</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione><CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>
<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice></IdFiscaleIVA>
<Anagrafica><Denominazione>Studio Verdi</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>
<Sede><Indirizzo>Via Po 3</Indirizzo><CAP>10123</CAP><Comune>Torino</Comune><Nazione>IT</Nazione></Sede></CedentePrestatore>
<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice></IdFiscaleIVA>
<Anagrafica><Denominazione>Officine Rossi Srl</Denominazione></Anagrafica></DatiAnagrafici>
<Sede><Indirizzo>Via Dante 9</Indirizzo><CAP>20121</CAP><Comune>Milano</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>
</FatturaElettronicaHeader>
{BODIES}
</p:FatturaElettronica>
)";

// An empty value yields no element at all, which is how optional elements such as Natura or
// Arrotondamento are left out by the builders below. The value goes in as it stands, so text that
// may hold markup signs has to be escaped by the caller, as Line does for the description.
QString E(const char* name, const QString& value)
{
    // Both arguments are given in one call, so a "%1" inside the value would stay text and not be
    // replaced in its turn.
    return value.isEmpty() ? QString() : QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
}

// The parts are joined in the order of the schema: general data, goods, then payments. The type
// TD01 and the date 2026-03-31 are fixed here, and several tests obtain other types or dates by
// replacing exactly these strings in the finished text, so a change to them would silently turn
// those replacements into no-ops.
QString Body(const QString& general, const QString& goods, const QString& payments = QString(), const char* number = "17")
{
    // The arg call belongs to this first literal only. Were it applied to the whole sum, a percent
    // sign followed by a digit in a description could be taken for a place to fill.
    return QStringLiteral("<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
                          "<Divisa>EUR</Divisa><Data>2026-03-31</Data><Numero>%1</Numero>")
               .arg(QLatin1String(number)) +
           general + QStringLiteral("</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>") + goods +
           QStringLiteral("</DatiBeniServizi>") + payments + QStringLiteral("</FatturaElettronicaBody>\n");
}

QString Invoice(const QStringList& bodies)
{
    // The bodies are put one after another without a separator; two of them make a file with two
    // invoices under one header.
    return QString::fromUtf8(kInvoice).replace(QStringLiteral("{BODIES}"), bodies.join(QString()));
}

// rate "22.00", or "0.00" with the Natura; discounts as "SC 10.00" or "SC i2.00" (an amount).
QString Line(int number, const QString& description, const char* quantity, const char* price, const char* total,
             const char* rate, const char* natura = "", const QStringList& discounts = {}, bool withheld = false)
{
    // The order of the elements is the schema's sequence: discounts stand between PrezzoUnitario
    // and PrezzoTotale, Ritenuta between AliquotaIVA and Natura. Moving one makes the files fail
    // IsValidFatturaPA.
    QString text = QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea>").arg(number) +
                   E("Descrizione", description.toHtmlEscaped()) + E("Quantita", QLatin1String(quantity)) +
                   E("PrezzoUnitario", QLatin1String(price));
    // Each entry is cut by position: two characters of Tipo, one space, then the figure. "SC
    // 10.00" gives a Percentuale of 10.00, while "SC i-1.71" gives an Importo of -1.71, the letter
    // i being dropped and the sign kept.
    for (const QString& d : discounts) {
        const QString kind = d.left(2);
        const QString figure = d.mid(3);
        text += QStringLiteral("<ScontoMaggiorazione>") + E("Tipo", kind) +
                (figure.startsWith(u'i') ? E("Importo", figure.mid(1)) : E("Percentuale", figure)) +
                QStringLiteral("</ScontoMaggiorazione>");
    }
    return text + E("PrezzoTotale", QLatin1String(total)) + E("AliquotaIVA", QLatin1String(rate)) +
           (withheld ? E("Ritenuta", QStringLiteral("SI")) : QString()) + E("Natura", QLatin1String(natura)) +
           QStringLiteral("</DettaglioLinee>");
}

QString Summary(const char* rate, const char* natura, const char* taxable, const char* tax, const char* rounding = "")
{
    // The legal reference is written only with a Natura: *natura is the terminating zero for the
    // default empty string, which counts as false.
    return QStringLiteral("<DatiRiepilogo>") + E("AliquotaIVA", QLatin1String(rate)) + E("Natura", QLatin1String(natura)) +
           E("Arrotondamento", QLatin1String(rounding)) + E("ImponibileImporto", QLatin1String(taxable)) +
           E("Imposta", QLatin1String(tax)) +
           (*natura ? E("RiferimentoNormativo", QStringLiteral("Art. di legge")) : QString()) +
           QStringLiteral("</DatiRiepilogo>");
}

QString Withholding(const char* type, const char* amount, const char* rate, const char* reason)
{
    // A body may hold several of these blocks, and their order matters to the tests: the rate
    // compared with the stored document is the first block's, the amount is the sum of them all.
    return QStringLiteral("<DatiRitenuta>") + E("TipoRitenuta", QLatin1String(type)) +
           E("ImportoRitenuta", QLatin1String(amount)) + E("AliquotaRitenuta", QLatin1String(rate)) +
           E("CausalePagamento", QLatin1String(reason)) + QStringLiteral("</DatiRitenuta>");
}

QString Fund(const char* type, const char* rate, const char* amount, const char* vat, const char* natura = "")
{
    // A fund taxed with VAT passes no Natura and the element disappears; one at 0.00 names it, as
    // in Fund("TC09", "2.00", "10.00", "0.00", "N4"). The contribution must also be counted in the
    // taxable amount of the matching Summary.
    return QStringLiteral("<DatiCassaPrevidenziale>") + E("TipoCassa", QLatin1String(type)) +
           E("AlCassa", QLatin1String(rate)) + E("ImportoContributoCassa", QLatin1String(amount)) +
           E("AliquotaIVA", QLatin1String(vat)) + E("Natura", QLatin1String(natura)) +
           QStringLiteral("</DatiCassaPrevidenziale>");
}

QString Total(const char* total)
{
    return E("ImportoTotaleDocumento", QLatin1String(total));
}

// One DatiPagamento: its condition, then "mode date amount" for each instalment.
QString Payment(const char* condition, const QStringList& instalments)
{
    QString text = QStringLiteral("<DatiPagamento>") + E("CondizioniPagamento", QLatin1String(condition));
    for (const QString& i : instalments) {
        // Every instalment needs its three parts separated by single spaces, because p[1] and p[2]
        // are read without a check. "MP05 2026-04-30 1060.80" becomes mode MP05, due date
        // 2026-04-30 and amount 1060.80.
        const QStringList p = i.split(u' ');
        text += QStringLiteral("<DettaglioPagamento>") + E("ModalitaPagamento", p[0]) + E("DataScadenzaPagamento", p[1]) +
                E("ImportoPagamento", p[2]) + QStringLiteral("</DettaglioPagamento>");
    }
    return text + QStringLiteral("</DatiPagamento>");
}

// A description of about the length asked, on several lines, with letters and signs a row keeps.
QString LongDescription(int length)
{
    // Sixteen words, the number the loop's remainder is taken by, so both must change together.
    // The accented letter takes two bytes in UTF-8 but one character in the QString, and the
    // length is counted in characters.
    static const char* const words[] = {"Fornitura", "di", "bulloneria", "zincata", "M8x40", "~classe~", "8.8",
                                        "è", "conforme", "UNI", "5737", "(lotto", "A/27)", "consegna", "al", "piano"};
    QString text;
    int word = 0;
    // The longest word has 10 characters and one separator follows, so the last turn starts at no
    // more than length - 13 and ends at no more than length - 2. Without the trailing separator
    // the result lies between length - 13 and length - 3: from 987 to 997 characters for 1000.
    while (text.size() < length - 12) {
        text += QString::fromUtf8(words[word % 16]);
        // Every eleventh word ends with a line break instead of a space. As 11 and 16 share no
        // divisor, the breaks fall after different words from one round of the list to the next.
        text += ++word % 11 == 0 ? u'\n' : u' ';
    }
    return text.trimmed();
}

// The file read on its own: XPath values below the first invoice body.
class FileReader {
public:
    // The context points into the document, so it is built after it and, being declared after it,
    // is released before it. Bytes that do not parse leave both pointers null; the lists are then
    // empty and the figures 0. XML_PARSE_NONET keeps the parser from fetching anything over the
    // network.
    explicit FileReader(const QByteArray& bytes)
        : doc_(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc),
          context_(doc_ ? xmlXPathNewContext(doc_.get()) : nullptr, xmlXPathFreeContext)
    {
    }
    QStringList texts(const QString& path) const
    {
        QStringList list;
        // The root is matched by a wildcard because its name is in a namespace the context has no
        // prefix for. The index [1] confines every path to the first invoice, the one the import
        // takes from a file of several.
        const QByteArray expression = (QStringLiteral("/*/FatturaElettronicaBody[1]/") + path).toUtf8();
        xmlXPathObjectPtr found =
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.constData()), context_.get());
        if (found && found->nodesetval)
            for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
                // xmlNodeGetContent returns a new buffer that belongs to the caller, so it is
                // copied into the list and released at each turn; the XPath result itself is
                // released once after the loop.
                xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
                list << QString::fromUtf8(reinterpret_cast<const char*>(content));
                xmlFree(content);
            }
        xmlXPathFreeObject(found);
        return list;
    }
    double number(const QString& path) const
    {
        // A missing element reads as 0, the same as an element that says 0. Where the difference
        // matters, the callers ask count first, as compareWithFile does for
        // ImportoTotaleDocumento.
        const QStringList all = texts(path);
        return all.isEmpty() ? 0 : std::strtod(all.first().toUtf8().constData(), nullptr);
    }
    double sum(const QString& path) const
    {
        // With no matching element the sum is 0, so an invoice without withholdings or funds
        // requires the stored totals to be 0 as well: nothing may be left over from another
        // document.
        double total = 0;
        for (const QString& t : texts(path))
            total += std::strtod(t.toUtf8().constData(), nullptr);
        return total;
    }
    int count(const QString& path) const { return int(texts(path).size()); }

private:
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc_;
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context_;
};

// The text is the plain XML even when signedFile is set; the test wraps it just before the import.
// The notes are the complete list expected, in order, and an empty list means the import must have
// nothing to say.
struct Case {
    const char* name;
    QString text;
    bool signedFile;
    QStringList notes;
};

// Several DatiRitenuta and the types RT03 to RT06 came with the schema's version 1.2.2; the schema of
// the tests is 1.2.1 with the later code lists of documents and Natura only, so those files are not
// put to it.
bool OlderSchemaTakes(const QString& text)
{
    // Both conditions are needed: RT02 followed by RT04 fails on the count and on the type, while
    // a single RT06 has only one block and is held back by its type alone.
    return text.count(QStringLiteral("<DatiRitenuta>")) <= 1 && !text.contains(QRegularExpression(QStringLiteral("RT0[3-6]")));
}

class ReceivedInvoicesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // ASSERT_TRUE ends SetUp at once if a folder cannot be made, before the globals below are
        // pointed at it.
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ASSERT_TRUE(QDir().mkpath(path("In")));
        ArchiveRootFolder = path("Dati/Archivi/");
        XmlFolder = path("Xml/");
        SuppliersArchive =
            test::MakeTestArchive({{"Nome", 30}, {"PIVA", 11}, {"CF", 16}}, AFornitori7, QStringLiteral("FORNITOR"));
        // The values are positions among the fields declared just above: 1 is Nome, 2 is PIVA, 3
        // is CF. The record appended next uses the same numbering, so adding a field before these
        // means changing both.
        SuppliersArchive->DAT.CorrCampiDef3[1] = 1;
        SuppliersArchive->DAT.CorrCampiDef3[9] = 2;
        SuppliersArchive->DAT.CorrCampiDef3[10] = 3;
        test::AppendTestElement(*SuppliersArchive, 1,
                                test::MakeTestRecord(*SuppliersArchive, {{1, "Studio Verdi"}, {2, "03456789012"}}));
        // These globals select the kind, year and series that the import and the reading work on.
        // They outlive a single test, so they are set anew for each one.
        WorkingYear = 2026;
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2026;
        SetCurrentSeriesIndex(0);
        // A question nobody scripted is answered No. The editor test depends on it: leaving a
        // changed document raises the question about saving, and the No is what keeps the stored
        // quantity at 10.
        dialogs().SetDefaultAnswer(kAnswerNo);
        // No other station: a retried open (the statement's, the first time) waits for nobody.
        SetWaitSecondsHandler([](double) {});
    }
    void TearDown() override
    {
        // The handler, the detail rows and the supplier archive are globals, not members, so they
        // are given up here by hand, before the base class takes down the program folder SetUp
        // built upon.
        SetWaitSecondsHandler(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(SuppliersArchive);
        ProgramFolderTest::TearDown();
    }

    // The file through the import dialog; the number of the stored document, 0 when none.
    int import(const QString& name, const QByteArray& bytes)
    {
        // The file is written under the test's own In folder. Cases that reuse a name overwrite
        // the previous file, so each import reads the bytes of its own case.
        writeFile(QStringLiteral("In/") + name, bytes);
        CurrentDocumentKind = 5;
        // The number is the only sign of success this method has: it starts from 0, and an import
        // that stores a document is recognised by its having changed. Callers therefore treat 0 as
        // "nothing stored".
        CurrentDocumentNumber = 0;
        auto form = std::make_unique<TFormImpDoc>(QString(), true);
        form->FillControls(DocumentImportSettings());
        // Unticked, the option to view the document after the import keeps the editor from
        // opening. The editor test needs it ticked and so runs the dialog by itself instead of
        // calling this method.
        form->CheckBox2->setChecked(false);
        form->show();
        // Cleared after the form is shown and before it runs, so that dialogs().texts() holds only
        // the messages of this import when the caller examines them.
        dialogs().Clear();
        const int before = CurrentDocumentNumber;
        form->RunImport({path(QStringLiteral("In/") + name)});
        return CurrentDocumentNumber != before ? CurrentDocumentNumber : 0;
    }

    // Loads the stored document into CurrentDocumentHeader and CurrentDocumentRows, where
    // compareWithFile looks. The year is fixed at 2026, so documents stored in another year cannot
    // be fetched with it. A failed ASSERT returns from this method only; the calling test goes on.
    static void read(int number)
    {
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2026;
        CurrentDocumentNumber = number;
        ASSERT_TRUE(ReadDocumentWithRecovery());
    }

    // Every figure of the stored document against the file's.
    static void compareWithFile(const FileReader& file)
    {
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const QString summary = QStringLiteral("DatiBeniServizi/DatiRiepilogo");
        // Lines at rate 0 are told apart by their Natura and not by the rate, so their taxable
        // amounts are added up here and compared as one figure after the loop.
        double naturaTaxable = 0;
        for (int i = 1; i <= file.count(summary); ++i) {
            const QString s = summary + QStringLiteral("[%1]/").arg(i);
            const double rate = file.number(s + QStringLiteral("AliquotaIVA"));
            const double taxable = file.number(s + QStringLiteral("ImponibileImporto"));
            if (rate == 0) {
                naturaTaxable += taxable;
                continue;
            }
            // Starting from NaN makes a missing rate fail: if none of the four slots has the rate,
            // EXPECT_NEAR compares with NaN, which is near nothing. Starting from 0 would let a
            // summary with a taxable amount of 0 pass unnoticed.
            double stored = std::nan("");
            for (std::size_t b = 0; b < 4; ++b)
                if (h.ALQ_IVA[b] == rate)
                    stored = h.TOTALI_IMP[b];
            EXPECT_NEAR(stored, taxable, 1e-9) << "imponibile " << rate;
        }
        // Negative values in ALQ_IVA mark the slots without VAT. Their amounts and TOT_NON_SOGG
        // are taken together, so the check does not depend on which of the two places holds an
        // amount: N2.2 with 1040.00 and N1 with 2.00 must give 1042.00.
        double storedNatura = h.TOT_NON_SOGG;
        for (std::size_t b = 0; b < 4; ++b)
            if (h.ALQ_IVA[b] < 0)
                storedNatura += h.TOTALI_IMP[b];
        EXPECT_NEAR(storedNatura, naturaTaxable, 1e-9);
        EXPECT_NEAR(h.TOT_IMPOSTA, file.sum(summary + QStringLiteral("/Imposta")), 1e-9);
        const QString general = QStringLiteral("DatiGenerali/DatiGeneraliDocumento/");
        // The document has one withholding, so the amounts of all the blocks are expected in it
        // with the rate of the first: 30.16 of RT02 and 22.29 of RT04 give 52.45 at 23.00. The
        // contributions are treated alike, two of 60.00 giving 120.00.
        EXPECT_NEAR(h.TotaleRitAcc, file.sum(general + QStringLiteral("DatiRitenuta/ImportoRitenuta")), 1e-9);
        EXPECT_NEAR(h.PercRitAcc, file.number(general + QStringLiteral("DatiRitenuta[1]/AliquotaRitenuta")), 1e-5);
        EXPECT_NEAR(h.TotaleContrb, file.sum(general + QStringLiteral("DatiCassaPrevidenziale/ImportoContributoCassa")), 1e-9);
        // The total is optional in the file, and some tests leave it out. Without this condition,
        // number would return 0 and the check would demand a document worth nothing.
        if (file.count(general + QStringLiteral("ImportoTotaleDocumento")) > 0) {
            EXPECT_NEAR(FatturaPADocumentTotal(), file.number(general + QStringLiteral("ImportoTotaleDocumento")), 1e-9);
        }
        // The net due and every instalment, in the order of the file's blocks.
        const QStringList amounts = file.texts(QStringLiteral("DatiPagamento/DettaglioPagamento/ImportoPagamento"));
        if (!amounts.isEmpty()) {
            // TOT_FATTURA is what remains to be paid, not the document total: 1268.80 less a
            // withholding of 208.00 is 1060.80, the amount of the instalment.
            EXPECT_NEAR(h.TOT_FATTURA, file.sum(QStringLiteral("DatiPagamento/DettaglioPagamento/ImportoPagamento")), 1e-9);
            const QStringList dates = file.texts(QStringLiteral("DatiPagamento/DettaglioPagamento/DataScadenzaPagamento"));
            // The header keeps the instalments as one text: their count, then date and amount of
            // each, all closed by a bar. One payment of 1060.80 due on 2026-04-30 reads
            // "1|30/04/2026|1060,80|". Dates and amounts are paired by index, so every instalment
            // in the file must state its due date.
            QString instalments = QString::number(amounts.size()) + u'|';
            for (int i = 0; i < amounts.size(); ++i)
                instalments += dates.value(i).mid(8, 2) + u'/' + dates.value(i).mid(5, 2) + u'/' + dates.value(i).left(4) +
                               u'|' + QString(amounts[i]).replace(u'.', u',') + u'|';
            EXPECT_EQ(h.sScadDoc, instalments);
        }

        // Each line: the row with its figures, then the rows that carry on its description.
        const ARTC* row = CurrentDocumentRows.head();
        // The row pointer is not reset between lines: each turn starts on the row where the last
        // one stopped, so stored rows have to follow the order of the file.
        const QString lines = QStringLiteral("DatiBeniServizi/DettaglioLinee");
        for (int i = 1; i <= file.count(lines); ++i) {
            SCOPED_TRACE(i);
            const QString l = lines + QStringLiteral("[%1]/").arg(i);
            // The file has a line for which no row is left. The test must stop here, since the
            // next statement dereferences the pointer.
            ASSERT_NE(row, nullptr);
            const Rec_DettFatt2v& r = row->REC;
            // Price and quantity are compared exactly and not within a tolerance: a price such as
            // 0.00070496 must survive storing with all its decimals, and a difference in the last
            // ones would be lost in a rounding margin.
            EXPECT_EQ(r.PRZ, file.number(l + QStringLiteral("PrezzoUnitario")));
            EXPECT_EQ(r.QTA1, file.number(l + QStringLiteral("Quantita")));
            // The factor is divided out only inside the loop. A line without discounts keeps 1,
            // which also spares a free line, such as the packing at 0.00, a division of zero by
            // zero.
            double factor = 1;
            double left = r.PRZ;
            // Each step works on the price the previous one left, so the percentages multiply and
            // do not add up: 10, 7.25 and 2.50 leave 0.9 x 0.9275 x 0.975 = 0.81388125, a single
            // discount of 18.611875 %. A surcharge turns the sign: 5.00 with MG 1.00 leaves 6.00,
            // a factor of 1.2.
            for (int d = 1; d <= file.count(l + QStringLiteral("ScontoMaggiorazione")); ++d) {
                const QString s = l + QStringLiteral("ScontoMaggiorazione[%1]/").arg(d);
                const double sign = file.texts(s + QStringLiteral("Tipo")).value(0) == QLatin1String("MG") ? -1 : 1;
                // The Tipo gives the way; some senders write a discount's figure negative.
                if (file.count(s + QStringLiteral("Percentuale")) > 0)
                    left *= 1 - sign * std::fabs(file.number(s + QStringLiteral("Percentuale"))) / 100;
                else
                    left -= sign * std::fabs(file.number(s + QStringLiteral("Importo")));
                factor = left / r.PRZ;
            }
            EXPECT_NEAR(GetDiscountFactor(r.SC1, r.SC2, r.SC_3), factor, 1e-12);
            // The row's amount is recomputed without rounding, so it may differ from the file's by
            // a fraction of a cent: 1000 pieces at 0.00070496 are 0.70496, where the file says
            // 0.70.
            EXPECT_NEAR(r.QTA1 * r.PRZ * GetDiscountFactor(r.SC1, r.SC2, r.SC_3), file.number(l + QStringLiteral("PrezzoTotale")),
                        0.01);
            // The expected text has one space wherever the file breaks the line, each part being
            // trimmed first. It is compared with the rows joined in the same way, so the places
            // where the import divides the text need not be known here.
            QStringList written;
            for (const QString& part : file.texts(l + QStringLiteral("Descrizione")).value(0).split(u'\n'))
                written << part.trimmed();
            QString stored = r.DSCR;
            const QString whole = written.join(u' ');
            // A row belongs to the description while it has no quantity, price, VAT or article
            // code and the text is still shorter than the file's. The length stops the walk before
            // a row that merely looks alike. On leaving the loop, row is already at the next
            // line's first row.
            for (row = row->Pasucc; row && row->REC.QTA1 == 0 && row->REC.PRZ == 0 && row->REC.IVA3 == 0 &&
                                    IsBlank(row->REC.CODART) && stored.size() < whole.size();
                 row = row->Pasucc)
                stored += u' ' + row->REC.DSCR;
            // The texts are compared as a condition so that a failure prints two lengths;
            // EXPECT_EQ would print both texts, and one of them can have a million characters.
            EXPECT_TRUE(stored == whole) << "the description differs from the file's (" << stored.size() << " of "
                                         << whole.size() << " characters)";
        }
        // No row may remain once the lines of the file are used up. A surplus row, or a
        // description spread over more rows than its text needs, shows up here.
        EXPECT_EQ(row, nullptr);
    }
};

TEST_F(ReceivedInvoicesTest, EveryFigureIsTheFilesAndWhatTheDocumentCannotHoldIsNamed)
{
    const QString longText = LongDescription(1000);
    // The length is checked before it is used, because the case is meant to come close to the
    // 1,000 characters without passing them.
    ASSERT_LE(longText.size(), 1000);
    ASSERT_GE(longText.size(), 980);
    // The figures of each case have to agree among themselves, since they are compared with one
    // another through the document. For RT02: 262.26 plus VAT 57.70 is 319.96, and less 30.16 and
    // 22.29 it leaves 267.51 to pay. For the three discounts: 44206.46 + 9725.42 + 43.21 + 4.32 =
    // 53979.41, which is also the sum of the four instalments. The case of the unreached summary
    // departs from this on purpose, with 10.14 against a line of 10.00.
    const Case cases[] = {
        {"RT01 and a pension fund with VAT",
         Invoice({Body(Withholding("RT01", "208.00", "20.00", "A") + Fund("TC01", "4.00", "40.00", "22.00") +
                           Total("1268.80"),
                       Line(1, "Onorari per la pratica 12/2026", "1.00", "1000.00", "1000.00", "22.00", "", {}, true) +
                           Summary("22.00", "", "1040.00", "228.80"),
                       Payment("TP02", {"MP05 2026-04-30 1060.80"}))}),
         false,
         {}},
        {"RT02 of an agent on a reduced base, with ENASARCO as RT04",
         Invoice({Body(Withholding("RT02", "30.16", "23.00", "A") + Withholding("RT04", "22.29", "8.50", "R") +
                           Total("319.96"),
                       Line(1, "Provvigioni marzo 2026", "1.00", "262.26", "262.26", "22.00", "", {}, true) +
                           Summary("22.00", "", "262.26", "57.70"),
                       Payment("TP02", {"MP05 2026-04-30 267.51"}))}),
         true,
         {"DatiRitenuta 2 (TipoRitenuta RT04, ImportoRitenuta 22.29, AliquotaRitenuta 8.50, CausalePagamento R): il "
          "documento tiene una sola ritenuta, l'importo è sommato alla prima"}},
        {"RT01 and RT03 with two funds with VAT",
         Invoice({Body(Withholding("RT01", "324.00", "20.00", "A") + Withholding("RT03", "40.00", "2.50", "A") +
                           Fund("TC04", "4.00", "60.00", "22.00") + Fund("TC22", "4.00", "60.00", "22.00") +
                           Total("1976.40"),
                       Line(1, "Progetto impianto", "1.00", "1500.00", "1500.00", "22.00", "", {}, true) +
                           Summary("22.00", "", "1620.00", "356.40"),
                       Payment("TP02", {"MP05 2026-05-31 1612.40"}))}),
         false,
         {"DatiRitenuta 2 (TipoRitenuta RT03, ImportoRitenuta 40.00, AliquotaRitenuta 2.50, CausalePagamento A): il "
          "documento tiene una sola ritenuta, l'importo è sommato alla prima",
          "DatiCassaPrevidenziale 2 (TipoCassa TC22, ImportoContributoCassa 60.00, AlCassa 4.00, AliquotaIVA 22.00): "
          "il documento tiene un solo contributo, l'importo è sommato al primo"}},
        {"RT01 and RT05 with a fund without VAT on N4 lines",
         Invoice({Body(Withholding("RT01", "102.00", "20.00", "A") + Withholding("RT05", "5.00", "1.00", "A") +
                           Fund("TC09", "2.00", "10.00", "0.00", "N4") + Total("510.00"),
                       Line(1, "Visita specialistica", "1.00", "500.00", "500.00", "0.00", "N4", {}, true) +
                           Summary("0.00", "N4", "510.00", "0.00"),
                       Payment("TP02", {"MP05 2026-04-15 403.00"}))}),
         false,
         {"DatiRitenuta 2 (TipoRitenuta RT05, ImportoRitenuta 5.00, AliquotaRitenuta 1.00, CausalePagamento A): il "
          "documento tiene una sola ritenuta, l'importo è sommato alla prima"}},
        {"RT06 with a fund on N2.2 lines and a stamp",
         Invoice({Body(Withholding("RT06", "10.40", "1.00", "A") +
                           QStringLiteral("<DatiBollo><BolloVirtuale>SI</BolloVirtuale><ImportoBollo>2.00</ImportoBollo></DatiBollo>") +
                           Fund("TC01", "4.00", "40.00", "0.00", "N2.2") + Total("1042.00"),
                       Line(1, "Assistenza stragiudiziale", "1.00", "1000.00", "1000.00", "0.00", "N2.2", {}, true) +
                           Line(2, "Imposta di bollo", "1.00", "2.00", "2.00", "0.00", "N1") +
                           Summary("0.00", "N2.2", "1040.00", "0.00") + Summary("0.00", "N1", "2.00", "0.00"),
                       Payment("TP02", {"MP05 2026-04-30 1031.60"}))}),
         false,
         {}},
        {"eight-decimal prices, three discounts with decimals, several payment blocks",
         Invoice({Body(Total("53979.41"),
                       Line(1, "Minuteria", "1000.00", "0.00070496", "0.70", "22.00") +
                           Line(2, "Profilato in alluminio", "40061.00", "1.35580114", "44205.76", "22.00", "",
                                {"SC 10.00", "SC 7.25", "SC 2.50"}) +
                           Line(3, "Trasporto", "3.50", "12.34567891", "43.21", "10.00") +
                           Summary("22.00", "", "44206.46", "9725.42") + Summary("10.00", "", "43.21", "4.32"),
                       Payment("TP01", {"MP05 2026-04-30 14659.80", "MP05 2026-05-31 14659.80",
                                        "MP05 2026-06-30 14659.81"}) +
                           Payment("TP03", {"MP01 2026-03-31 10000.00"}))}),
         true,
         {"Riga 2, ScontoMaggiorazione (SC 10.00%, SC 7.25%, SC 2.50%): il documento li tiene come uno sconto del "
          "18.611875%, che dà lo stesso importo",
          "DatiPagamento 2 (CondizioniPagamento TP03): il documento tiene una sola condizione di pagamento, TP01; le "
          "sue rate sono registrate"}},
        {"a description of 1,000 characters on several lines",
         Invoice({Body(Total("55.00"),
                       Line(1, longText, "2.00", "25.00", "50.00", "10.00") + Line(2, "Imballo", "1.00", "0.00", "0.00", "10.00") +
                           Summary("10.00", "", "50.00", "5.00"))}),
         false,
         {}},
        {"a summary the lines do not reach, without its rounding",
         Invoice({Body(Total("12.37"), Line(1, "Vite", "1.00", "10.00", "10.00", "22.00") +
                                           Summary("22.00", "", "10.14", "2.23"))}),
         false,
         {"DatiRiepilogo 22.00%: ImponibileImporto 10,14, le righe e i contributi della fattura danno 10,00 (differenza "
          "0,14)"}},
        {"several invoices in the file",
         Invoice({Body(Total("122.00"), Line(1, "Dado", "10.00", "10.00", "100.00", "22.00") +
                                            Summary("22.00", "", "100.00", "22.00")),
                  Body(Total("61.00"), Line(1, "Rondella", "5.00", "10.00", "50.00", "22.00") +
                                           Summary("22.00", "", "50.00", "11.00"),
                       QString(), "18")}),
         false,
         {"Il file contiene 2 fatture: è stata importata solo la prima"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = c.text.toUtf8();
        // The validation guards the test data, not the program: a slip in one of the builders
        // shows here and not as a puzzling failure of the import.
        if (OlderSchemaTakes(c.text)) {
            EXPECT_TRUE(test::IsValidFatturaPA(xml));
        }
        // The import receives the signed envelope where the case asks for one, while the schema
        // check and FileReader keep working on the plain XML.
        const QByteArray bytes = c.signedFile ? test::SignContent(xml) : xml;
        const int number = import(c.signedFile ? QStringLiteral("IT03456789012_A0001.xml.p7m") : QStringLiteral("IT03456789012_A0001.xml"),
                                  bytes);
        // Without a stored document nothing below can be checked. The dialogs' texts are added to
        // the failure because the refusal is explained there.
        ASSERT_GT(number, 0) << dialogs().texts().join(u'|').toStdString();
        // The whole list is compared, so a superfluous note fails as much as a missing one, and so
        // does another order.
        EXPECT_EQ(LastFatturaPAImportNotes, c.notes);
        const QStringList told = dialogs().texts().filter(QStringLiteral("importata con queste avvertenze"));
        // However many the notes, the user gets them in a single message; an import without notes
        // must not show that message at all.
        EXPECT_EQ(told.size(), c.notes.isEmpty() ? 0 : 1) << dialogs().texts().join(u'|').toStdString();
        for (const QString& note : c.notes)
            EXPECT_TRUE(told.join(u'|').contains(note)) << note.toStdString();

        // The expected figures come from the XML before signing, parsed by libxml2 in this test,
        // so an error in the program's own reading or unwrapping cannot appear on both sides of
        // the comparison.
        const FileReader file(xml);
        read(number);
        compareWithFile(file);
        // A later recomputation and save keep the file's figures.
        RecomputeDocumentTotals();
        ASSERT_TRUE(SaveCurrentDocument(false));
        // The document is read back from storage before the second comparison. Without this the
        // comparison would concern the figures in memory and say nothing about what the save
        // wrote.
        read(number);
        compareWithFile(file);
    }
}

// What the stored document cannot hold as the file writes it is named after the file is stored: a
// letter the document's code page lacks (outside the schema, which some senders do not keep to), a
// fifth VAT code; the totals stay the file's.
TEST_F(ReceivedInvoicesTest, FiguresAndTextsTheDocumentCannotHoldAreNamed)
{
    // In the second case four rates with 50.00 each take the four VAT slots and N4 with 5.00 finds
    // none left, yet the total must still be 205.00 + 20.50 = 225.50. The first case has a Greek
    // capital omega, which the stored text cannot reproduce.
    const struct {
        const char* name;
        QString text;
        QStringList notes;
    } cases[] = {
        {"a letter outside the code page and the schema",
         Invoice({Body(Total("12.20"), Line(1, QStringLiteral("Resistenza 10 k\u03a9"), "1.00", "10.00", "10.00", "22.00") +
                                           Summary("22.00", "", "10.00", "2.20"))}),
         {"Riga 1: la descrizione registrata differisce da quella della fattura"}},
        {"five VAT codes",
         Invoice({Body(Total("225.50"),
                       Line(1, "A", "1.00", "50.00", "50.00", "22.00") + Line(2, "B", "1.00", "50.00", "50.00", "10.00") +
                           Line(3, "C", "1.00", "50.00", "50.00", "5.00") + Line(4, "D", "1.00", "50.00", "50.00", "4.00") +
                           Line(5, "E", "1.00", "5.00", "5.00", "0.00", "N4") + Summary("22.00", "", "50.00", "11.00") +
                           Summary("10.00", "", "50.00", "5.00") + Summary("5.00", "", "50.00", "2.50") +
                           Summary("4.00", "", "50.00", "2.00") + Summary("0.00", "N4", "5.00", "0.00"))}),
         {"DatiRiepilogo N4 (ImponibileImporto 5,00, Imposta 0,00): il documento tiene al più 4 codici IVA, le sue "
          "cifre sono nei totali ma in nessun codice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = c.text.toUtf8();
        // The omega alone decides the expected result: the file that contains it must fail the
        // schema, the other must pass. The import has to accept both.
        EXPECT_EQ(test::IsValidFatturaPA(xml), !c.text.contains(QChar(0x03a9)));
        const int number = import(QStringLiteral("IT03456789012_A0002.xml"), xml);
        ASSERT_GT(number, 0);
        EXPECT_EQ(LastFatturaPAImportNotes, c.notes);
        EXPECT_EQ(dialogs().texts().filter(QStringLiteral("importata con queste avvertenze")).size(), 1);
        read(number);
        // Only the total is compared. compareWithFile would rightly fail on these documents, as it
        // requires the full description and the taxable amount of every Natura to be found in the
        // document.
        EXPECT_NEAR(FatturaPADocumentTotal(), FileReader(xml).number("DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento"),
                    1e-9);
    }
}

TEST_F(ReceivedInvoicesTest, WhatTheDocumentCannotTakeIsRefusedByName)
{
    // The simplified format has another root element and another namespace, and its goods carry no
    // summary by rate, so it is written out in full here instead of passing through the builders.
    const QString simplified = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<p:FatturaElettronicaSemplificata versione=\"FSM10\" "
        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.0\">"
        "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice>"
        "</IdTrasmittente><ProgressivoInvio>S1</ProgressivoInvio><FormatoTrasmissione>FSM10</FormatoTrasmissione>"
        "<CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>"
        "<CedentePrestatore><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice></IdFiscaleIVA>"
        "<Denominazione>Bar Sport</Denominazione><Sede><Indirizzo>Via Po 1</Indirizzo><CAP>10123</CAP>"
        "<Comune>Torino</Comune><Nazione>IT</Nazione></Sede><RegimeFiscale>RF01</RegimeFiscale></CedentePrestatore>"
        "<CessionarioCommittente><IdentificativiFiscali><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice>"
        "</IdFiscaleIVA></IdentificativiFiscali></CessionarioCommittente></FatturaElettronicaHeader>"
        "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD07</TipoDocumento>"
        "<Divisa>EUR</Divisa><Data>2026-03-31</Data><Numero>9</Numero></DatiGeneraliDocumento></DatiGenerali>"
        "<DatiBeniServizi><Descrizione>Pranzo di lavoro</Descrizione><Importo>36.60</Importo>"
        "<DatiIVA><Imposta>6.60</Imposta></DatiIVA></DatiBeniServizi></FatturaElettronicaBody>"
        "</p:FatturaElettronicaSemplificata>\n");
    // Starts as a valid invoice with two different dates, one for the document and one for the
    // instalment. That lets the two replacements below each hit a single element.
    QString impossible = Invoice({Body(Total("12.20"), Line(1, "Vite", "1.00", "10.00", "10.00", "22.00") +
                                                           Summary("22.00", "", "10.00", "2.20"),
                                      Payment("TP02", {"MP05 2026-04-30 12.20"}))});
    // The copy is taken before the document date is spoiled, so each text has just one impossible
    // date and the message can be expected to name that element.
    QString dueDate = impossible;
    impossible.replace(QStringLiteral("<Data>2026-03-31</Data>"), QStringLiteral("<Data>2026-02-31</Data>"));
    dueDate.replace(QStringLiteral("2026-04-30"), QStringLiteral("2026-04-31"));
    const struct {
        const char* name;
        QString text;
        bool signedFile;
        const char* message;
    } cases[] = {
        {"a simplified invoice", simplified, false, "Il file è una Fattura Elettronica Semplificata"},
        {"a simplified invoice, signed", simplified, true, "Il file è una Fattura Elettronica Semplificata"},
        {"a document date that does not exist", impossible, false,
         "data che non esiste (FatturaElettronica/FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Data "
         "2026-02-31)"},
        {"a due date that does not exist", dueDate, true,
         "data che non esiste (FatturaElettronica/FatturaElettronicaBody/DatiPagamento/DettaglioPagamento/"
         "DataScadenzaPagamento 2026-04-31)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = c.text.toUtf8();
        const QByteArray bytes = c.signedFile ? test::SignContent(xml) : xml;
        // Signed and plain files must be refused alike: the check has to act on the content of the
        // envelope, not on the outer file.
        EXPECT_EQ(import(c.signedFile ? QStringLiteral("IT03456789012_S0001.xml.p7m") : QStringLiteral("IT03456789012_S0001.xml"),
                         bytes),
                  0);
        // For a date the expected message includes the full element path and the value as written,
        // so that the user can find it in the file.
        EXPECT_TRUE(dialogs().texts().join(u'|').contains(QString::fromUtf8(c.message)))
            << dialogs().texts().join(u'|').toStdString();
        // A refusal must leave nothing stored. No case of this test stores a document, so the KEY
        // file has to be missing after each of them and not only after the first.
        EXPECT_FALSE(QFile::exists(BuildDocumentFileName(QStringLiteral("KEY"), false)));
    }
}

// A discount read by its Tipo whatever the sign of its figure (the revenue agency's own samples
// write SC with a negative Importo), a surcharge the other way.
TEST_F(ReceivedInvoicesTest, DiscountsAndSurchargesGoTheWayTheirTypeSays)
{
    // The expected factor is written out by hand for each case. compareWithFile works out its own
    // from Tipo and the figure, so a wrong idea of the sign shared by that method and the import
    // would still be caught here.
    const struct {
        const char* name;
        QString line;
        double factor;
    } cases[] = {
        {"SC with a negative amount",
         Line(1, "Cartuccia", "2.00", "5.00", "6.58", "22.00", "", {"SC i-1.71"}), (5.00 - 1.71) / 5.00},
        {"SC with a positive amount", Line(1, "Cartuccia", "2.00", "5.00", "6.58", "22.00", "", {"SC i1.71"}),
         (5.00 - 1.71) / 5.00},
        {"SC with a negative percentage", Line(1, "Cartuccia", "2.00", "5.00", "9.00", "22.00", "", {"SC -10.00"}), 0.9},
        {"MG with an amount", Line(1, "Cartuccia", "2.00", "5.00", "12.00", "22.00", "", {"MG i1.00"}), 6.00 / 5.00},
        {"MG with a negative percentage", Line(1, "Cartuccia", "2.00", "5.00", "11.00", "22.00", "", {"MG -10.00"}),
         1.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The base is always 2 x 5.00 = 10.00. With a factor of 0.658 the taxable amount is 6.58,
        // and 6.58 x 22 = 144.76, rounded to 145 and divided by 100, gives a VAT of 1.45. The
        // summary thus agrees with the line and the import has no difference to report.
        const double taxable = std::round(10.00 * c.factor * 100) / 100;
        // Kept in a named variable, as tax is, because Summary receives only a pointer to its
        // characters.
        const QByteArray total = QByteArray::number(taxable, 'f', 2);
        const QByteArray tax = QByteArray::number(std::round(taxable * 22) / 100, 'f', 2);
        const QByteArray xml =
            Invoice({Body(QString(), c.line + Summary("22.00", "", total.constData(), tax.constData()))}).toUtf8();
        const int number = import(QStringLiteral("IT03456789012_D0001.xml"), xml);
        ASSERT_GT(number, 0) << dialogs().texts().join(u'|').toStdString();
        // Reading a figure against its sign must pass without comment: the document can hold each
        // of these discounts as it is.
        EXPECT_EQ(LastFatturaPAImportNotes, QStringList());
        read(number);
        // Checked before the reference to the first row is taken from it.
        ASSERT_NE(CurrentDocumentRows.head(), nullptr);
        const Rec_DettFatt2v& r = CurrentDocumentRows.head()->REC;
        EXPECT_NEAR(GetDiscountFactor(r.SC1, r.SC2, r.SC_3), c.factor, 1e-12);
        compareWithFile(FileReader(xml));
    }
}

// A date not written as the schema writes it is refused naming its element, as a day the calendar
// lacks is; a signed file whose envelope OpenSSL cannot read is refused, one whose signature does
// not match its invoice is imported with a word about it. Every message names the user's file.
TEST_F(ReceivedInvoicesTest, MalformedDatesAndBrokenEnvelopesAreRefusedByName)
{
    const QString good = Invoice({Body(Total("12.20"), Line(1, "Vite", "1.00", "10.00", "10.00", "22.00") +
                                                           Summary("22.00", "", "10.00", "2.20"),
                                      Payment("TP02", {"MP05 2026-04-30 12.20"}))});
    // The same valid invoice is the start of all the variants, so each has a single defect and the
    // expected message can only come from that one.
    QString shortDate = good;
    shortDate.replace(QStringLiteral("<Data>2026-03-31</Data>"), QStringLiteral("<Data>2026-3-1</Data>"));
    QString slashDate = good;
    slashDate.replace(QStringLiteral("2026-04-30"), QStringLiteral("30/04/2026"));
    // Signed once and then altered in two ways below. The signature is valid at this point, so the
    // failures come from the altered bytes.
    const QByteArray signedGood = test::SignContent(good.toUtf8());
    // The outer length of the DER envelope made longer than the file.
    QByteArray brokenLength = signedGood;
    // In DER, 0x30 opens a sequence and 0x82 says that the length takes the next two bytes. The
    // assertions make sure that byte 2 really is the high byte of that length; with another form
    // the change would land elsewhere and test something different.
    ASSERT_EQ(quint8(brokenLength[0]), 0x30);
    ASSERT_EQ(quint8(brokenLength[1]), 0x82);
    // As the high byte, 0x7f states a length of at least 0x7f00, that is 32,512 bytes.
    brokenLength[2] = char(0x7f);
    // A byte of the invoice changed inside an envelope that stays readable.
    QByteArray altered = signedGood;
    // The invoice lies readable inside the signed bytes, so it can be searched for directly. A
    // result of -1 would mean that it does not, and the next assertion stops the test.
    const qsizetype at = altered.indexOf("<Descrizione>Vite");
    ASSERT_GT(at, 0);
    // "<Descrizione>" has 13 characters, so position 16 is the last letter of "Vite", which
    // becomes "Vita". One byte replaces another, so the lengths in the envelope still hold and the
    // XML stays well formed; only the signature no longer matches.
    altered[at + 16] = 'a';
    const struct {
        const char* name;
        QByteArray bytes;
        const char* file;
        bool stored;
        const char* message;
    } cases[] = {
        {"a document date without its zeros", shortDate.toUtf8(), "IT03456789012_E0001.xml", false,
         "data non scritta come aaaa-mm-gg (FatturaElettronica/FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/"
         "Data 2026-3-1)"},
        {"a due date written day first, signed", test::SignContent(slashDate.toUtf8()), "IT03456789012_E0002.xml.p7m",
         false,
         "data non scritta come aaaa-mm-gg (FatturaElettronica/FatturaElettronicaBody/DatiPagamento/DettaglioPagamento/"
         "DataScadenzaPagamento 30/04/2026)"},
        {"an envelope whose length is broken", brokenLength, "IT03456789012_E0003.xml.p7m", false,
         "non riuscita: la busta del file firmato non è leggibile"},
        {"an envelope whose invoice was altered", altered, "IT03456789012_E0004.xml.p7m", true,
         "La firma della busta del file non corrisponde alla fattura che contiene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.file);
        const int number = import(name, c.bytes);
        const QString texts = dialogs().texts().join(u'|');
        // An altered invoice counts as stored although its signature does not match; the user is
        // warned but not stopped. The other three must give no document.
        EXPECT_EQ(number > 0, c.stored) << texts.toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.message))) << texts.toStdString();
        // The path the user chose must appear in the message, signed files included, where it
        // would be easy to name some unwrapped copy instead.
        EXPECT_TRUE(texts.contains(path(QStringLiteral("In/") + name))) << texts.toStdString();
        // The bare word must not reach the user where the path of the file belongs.
        EXPECT_FALSE(texts.contains(QStringLiteral("NomeFileVis"))) << texts.toStdString();
        if (!c.stored) {
            EXPECT_FALSE(QFile::exists(BuildDocumentFileName(QStringLiteral("KEY"), false)));
        }
    }
}

// One description of a megabyte: imported whole, over the rows that carry it, and checked against
// the file (its time goes in the benchmarks).
TEST_F(ReceivedInvoicesTest, AMegabyteDescriptionIsImportedWhole)
{
    // By the bounds of LongDescription the text has between 999,987 and 999,997 characters, with a
    // line break after every eleventh word.
    const QString text = LongDescription(1000000);
    const QByteArray xml = Invoice({Body(Total("55.00"), Line(1, text, "2.00", "25.00", "50.00", "10.00") +
                                                             Summary("10.00", "", "50.00", "5.00"))})
                               .toUtf8();
    const int number = import(QStringLiteral("IT03456789012_L0001.xml"), xml);
    // The messages are cut at 2,000 characters, as one of them might quote the description.
    ASSERT_GT(number, 0) << dialogs().texts().join(u'|').left(2000).toStdString();
    // An empty list means that the stored description was found equal to the file's; a difference
    // would be reported as a note, as the omega of the earlier test is.
    EXPECT_EQ(LastFatturaPAImportNotes, QStringList());
    read(number);
    compareWithFile(FileReader(xml));
}

// The VAT of each summary as the file states it, where the sender rounded otherwise than the rate
// over the taxable amount gives (11,48 at 22 % is 2,5256, the file says 2,52): the stored document and
// the VAT register hold the file's; a difference the document cannot place on its code is named.
TEST_F(ReceivedInvoicesTest, EachSummarysVatIsTheFiles)
{
    // In the third case the rates give 24.53 and 0.11, together 24.64, while the file's 24.53 and
    // 0.12 make 24.65. The missing cent goes to code 22, so the register is expected to show 24.54
    // and 0.11: the total is the file's, the split is not, and both codes are named in the notes.
    const struct {
        const char* name;
        QString goods;
        std::vector<std::pair<double, double>> taxes;  // code, VAT of the register
        QStringList notes;
    } cases[] = {
        {"one rate", Line(1, "Vite", "1.00", "11.48", "11.48", "22.00") + Summary("22.00", "", "11.48", "2.52"),
         {{22, 2.52}}, {}},
        {"two rates, the larger rounded down",
         Line(1, "Vite", "1.00", "11.48", "11.48", "22.00") + Line(2, "Libro", "1.00", "10.00", "10.00", "4.00") +
             Summary("22.00", "", "11.48", "2.52") + Summary("4.00", "", "10.00", "0.40"),
         {{22, 2.52}, {4, 0.40}}, {}},
        {"two rates, the smaller rounded down",
         Line(1, "Vite", "1.00", "100.00", "100.00", "22.00") + Line(2, "Libro", "1.00", "11.48", "11.48", "22.00") +
             Line(3, "Dado", "1.00", "1.13", "1.13", "10.00") + Summary("22.00", "", "111.48", "24.53") +
             Summary("10.00", "", "1.13", "0.12"),
         {{22, 24.54}, {10, 0.11}},
         {"Codice IVA 22: imposta 24,54 calcolata dal documento sull'imponibile, 24,53 nella fattura (il totale "
          "dell'imposta è quello della fattura)",
          "Codice IVA 10: imposta 0,11 calcolata dal documento sull'imponibile, 0,12 nella fattura (il totale "
          "dell'imposta è quello della fattura)"}},
    };
    // The register adds up all the purchases of a year, so the cases use 2026, 2027 and 2028 in
    // turn. In a shared year the 2.52 of the first case would be added to code 22 of the second.
    int year = 2026;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The document date is moved to the case's year as text, which is possible because Body
        // writes the same date every time.
        const QByteArray xml = Invoice({Body(QString(), c.goods)}).replace(QStringLiteral("2026-03-31"),
                                                                           QStringLiteral("%1-03-31").arg(year)).toUtf8();
        WorkingYear = year;
        // Each case in a year's archive of its own, registered on a day of that year.
        TodayDay = 31;
        TodayMonth = 12;
        TodayYear = year;
        const int number = import(QStringLiteral("IT03456789012_V0001.xml"), xml);
        ASSERT_GT(number, 0) << dialogs().texts().join(u'|').toStdString();
        CurrentDocumentYear = year;
        VatRegisterChoice choice;
        choice.Purchases = true;
        choice.PurchaseBooks = QStringLiteral("A");
        choice.DateKind = 0;
        choice.Period = 17;
        choice.Year = year;
        VatRegisters registers;
        ASSERT_TRUE(registers.ComputeVatRegisters(choice));
        for (const auto& [code, tax] : c.taxes) {
            // The slot is looked up by its code since its position is not known. The capture is
            // written code = code because C++17 does not let a lambda capture a structured binding
            // by its plain name.
            const auto slot = std::find_if(registers.Totals().Slots.begin(), registers.Totals().Slots.end(),
                                           [code = code](const VatCodeSlot& s) { return s.Code == code; });
            // A code missing from the register must end the test here, as the iterator is
            // dereferenced next.
            ASSERT_NE(slot, registers.Totals().Slots.end()) << code;
            EXPECT_NEAR(slot->Tax[VatPurchases], tax, 1e-9) << code;
        }
        EXPECT_EQ(LastFatturaPAImportNotes, c.notes);
        ++year;
    }
}

// What the editor shows of a received invoice: each row's amount, the totals and the instalments.
struct EditorView {
    QStringList amounts;      // column F of the used rows
    QString total;            // "Totale"
    QStringList instalments;  // "date amount" of the Scadenze grid's dated rows
};

// Received files through the import dialog into the editor, which opens on the imported document,
// then saved or posted from it (statement and due dates): the editor shows the file's figures, the
// stored document keeps them, the due-date book, the supplier's statement and the VAT register hold
// them. The files follow one another in the one shared editor, so that nothing of a document stays
// behind for the next: a file without payment data after one with instalments gets none.
TEST_F(ReceivedInvoicesTest, TheEditorOpensOnTheImportedDocumentAndKeepsTheFilesFigures)
{
    // The editor works with articles and customers as well as suppliers. The fixture creates only
    // the suppliers, so the other two archives are made here and given back at the end of this
    // test.
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}}, AArticoli78, QStringLiteral("ARTICOLI"));
    ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
    test::AppendTestElement(*ArticlesArchive, 1, test::MakeTestRecord(*ArticlesArchive, {{1, "CHIODO"}}));
    CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->DAT.CorrCampiDef3[1] = 1;
    test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Officine Rossi Srl"}}));
    // Statements are switched on for the suppliers and their keys loaded before any document is
    // posted, since the posting cases look for their operation in the supplier's statement.
    SuppliersArchive->DAT.CreatoEC_Ok = true;
    LoadStatementKeys(SuppliersArchive.get(), false, false);
    ELEM* supplier = &*SuppliersArchive->Elements.begin();

    // Save and Post press the buttons of those names in the editor. ChangeRowAndSave first types
    // 11 over the quantity 10; ChangeRowAndLeave does the same but cancels. Leave cancels at once,
    // right after the case that changed a row, and must not be asked about saving.
    enum Action { Save, Post, ChangeRowAndSave, ChangeRowAndLeave, Leave };
    struct FlowCase {
        const char* name;
        QString text;
        Action action;
        EditorView shown;
        QStringList warnings;  // what the user is told, beyond the import
    };
    // The total shown in the editor is the net one: 48917.19 less the withholding of 200.00 is
    // 48717.19, which is also 24358.60 + 24358.59. The order of the cases is part of the test,
    // because some of them check that nothing remains of the one before; the closing sums count
    // every case too.
    const FlowCase cases[] = {
        {"eight decimals, a withholding, two instalments",
         Invoice({Body(Withholding("RT01", "200.00", "20.00", "A") + Total("48917.19"),
                       Line(1, "Consulenza", "1.00", "1000.00", "1000.00", "22.00", "", {}, true) +
                           Line(2, "Lamiera zincata", "32000.00", "1.22175180", "39096.06", "22.00") +
                           Summary("22.00", "", "40096.06", "8821.13"),
                       Payment("TP01", {"MP05 2026-04-30 24358.60", "MP05 2026-05-31 24358.59"}))}),
         Post,
         {{"1000,00", "39096,06"}, "48717,19", {"30/04/2026 24358,60", "31/05/2026 24358,59"}},
         {}},
        {"no payment data after one with instalments",
         Invoice({Body(Total("1128.00"), Line(1, "Bulloni", "100.00", "9.24590164", "924.59", "22.00") +
                                            Summary("22.00", "", "924.59", "203.41"))}),
         Post,
         {{"924,59"}, "1128,00", {}},
         {"Scadenze non registrate per il documento senza rate"}},
        {"a credit note without payment data, saved",
         QString(Invoice({Body(Total("18.30"), Line(1, "Reso vite", "1.00", "15.00", "15.00", "22.00") +
                                                  Summary("22.00", "", "15.00", "3.30"))}))
             .replace(QStringLiteral("<TipoDocumento>TD01</TipoDocumento>"),
                      QStringLiteral("<TipoDocumento>TD04</TipoDocumento>")),
         Save,
         {{"15,00"}, "18,30", {}},
         {}},
        {"a credit note without payment data, posted",
         QString(Invoice({Body(Total("18.30"), Line(1, "Reso vite", "1.00", "15.00", "15.00", "22.00") +
                                                  Summary("22.00", "", "15.00", "3.30"))}))
             .replace(QStringLiteral("<TipoDocumento>TD01</TipoDocumento>"),
                      QStringLiteral("<TipoDocumento>TD04</TipoDocumento>")),
         Post,
         {{"15,00"}, "18,30", {}},
         {"Scadenze non registrate per il documento senza rate"}},
        {"a row changed in the editor",
         Invoice({Body(Total("122.00"), Line(1, "Dado", "10.00", "10.00", "100.00", "22.00") +
                                           Summary("22.00", "", "100.00", "22.00"),
                       Payment("TP02", {"MP05 2026-04-30 122.00"}))}),
         ChangeRowAndSave,
         {{"100,00"}, "122,00", {"30/04/2026 122,00"}},
         {"IVA 22: le righe danno 110,00, prima delle modifiche 100,00 (differenza 10,00)"}},
        {"a row changed, then left without saving",
         Invoice({Body(Total("122.00"), Line(1, "Dado", "10.00", "10.00", "100.00", "22.00") +
                                           Summary("22.00", "", "100.00", "22.00"))}),
         ChangeRowAndLeave,
         {{"100,00"}, "122,00", {}},
         {"Vuoi salvare le modifiche"}},
        {"the next one left as it came",
         Invoice({Body(Total("12.20"), Line(1, "Rondella", "10.00", "1.00", "10.00", "22.00") +
                                          Summary("22.00", "", "10.00", "2.20"))}),
         Leave,
         {{"10,00"}, "12,20", {}},
         {}},
    };

    // The modal forms are scripted once, before the loop, while the steps differ from case to
    // case. The script therefore calls through this variable, which each turn assigns anew before
    // the import; the function refers to locals of that turn and must not be called after it.
    std::function<void(TFormMfat3&)> detailStep;
    QStringList formsShown;
    test::ScriptModalForms(test::OnIfShown<TFormMfat3>([&](TFormMfat3& f) {
                               formsShown << QStringLiteral("dettaglio");
                               f.show();
                               detailStep(f);
                               f.hide();
                               return f.result();
                           }),
                           test::OnIfShown<TFormMfat1>([&](TFormMfat1& f) {
                               // The header form is scripted only so that an unexpected opening
                               // does not hang the test. Its name then enters the list, and the
                               // later comparison, which admits the detail form alone, fails.
                               formsShown << QStringLiteral("testata");
                               f.BitBtn4Click();
                               return QDialog::Accepted;
                           }));

    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        formsShown.clear();
        const QByteArray xml = c.text.toUtf8();
        EXPECT_TRUE(test::IsValidFatturaPA(xml));
        EditorView view;
        int openedNumber = 0;
        std::size_t dueDatesBefore = 0;
        detailStep = [&](TFormMfat3& f) {
            // The number is taken while the editor is open and used for everything that follows,
            // so the checks on storage, due dates and statement concern the very document the user
            // was shown.
            openedNumber = CurrentDocumentNumber;
            const int used = CountDetailGridRows();
            // The rows are counted from 1, row 0 being the heading. The column is found through
            // DetailColumnPosition and not by a fixed index into the grid.
            for (int row = 1; row <= used; ++row)
                view.amounts << GridCellText(f.JvSg, row, DetailColumnPosition(6)).trimmed();
            view.total = f.Label_TotV->text().trimmed();
            // Rows without a date are skipped, so an invoice without instalments gives an empty
            // list. A date left over from the document before would appear in it and fail the
            // case.
            for (int row = 1; row < f.JvSg_scad->rowCount(); ++row)
                if (!GridCellText(f.JvSg_scad, row, 2).trimmed().isEmpty())
                    view.instalments << GridCellText(f.JvSg_scad, row, 2).trimmed() + u' ' +
                                            GridCellText(f.JvSg_scad, row, 3).trimmed();
            if (c.action == ChangeRowAndSave || c.action == ChangeRowAndLeave) {
                // The quantity of the first row typed anew, as the user types it.
                QTableWidget* grid = f.JvSg;
                const QModelIndex cell = grid->model()->index(1, DetailColumnPosition(3));
                // The click goes to the centre of the cell's rectangle, which must lie in the
                // visible part of the grid; a cell scrolled out of view would be missed.
                grid->scrollTo(cell);
                test::RealClick(grid->viewport(), grid->visualRect(cell).center());
                // Shows that the click reached the intended cell. Otherwise the typed 11 might go
                // to another column and the failure would surface much later.
                EXPECT_EQ(grid->currentColumn(), DetailColumnPosition(3));
                test::RealKeyClicks(grid, QStringLiteral("11"));
                test::RealKeyClick(grid, Qt::Key_Return);
            }
            // The due dates already in the book the posting writes to.
            CurrentDueDateBookNumber = QStringLiteral("%1").arg(f.SpinEdit5->value(), 4, 10, QLatin1Char('0'));
            LoadDueDateBook();
            // The book keeps the entries of the earlier cases. Only what comes after this count is
            // attributed to the present document.
            dueDatesBefore = DueDateList.size();
            // Of the posting's options only the statement and the due dates are ticked, the two
            // results checked afterwards. All five are set explicitly, since the editor is shared
            // and might still have the previous case's choices.
            if (c.action == Post) {
                f.CheckBox_Mag->setChecked(false);
                f.CheckBox_EstC->setChecked(true);
                f.CheckBox_Pnota->setChecked(false);
                f.CheckBox_Scad->setChecked(true);
                f.CheckBox_ConfContab->setChecked(false);
                test::RealClick(f.JvXPButton_Contab);
            } else if (c.action == ChangeRowAndLeave || c.action == Leave) {
                test::RealClick(f.BitBtn1);  // "Annulla"
            } else {
                test::RealClick(f.BitBtn3);  // "Salva"
            }
        };

        writeFile(QStringLiteral("In/IT03456789012_F0001.xml"), xml);
        CurrentDocumentKind = 5;
        auto form = std::make_unique<TFormImpDoc>(QString(), true);
        form->FillControls(DocumentImportSettings());
        // The default settings must have the viewing option on. Without it the editor would not
        // open, detailStep would not run and the view would stay empty.
        ASSERT_TRUE(form->CheckBox2->isChecked());  // "Visualizza il documento dopo l'importazione"
        form->show();
        dialogs().Clear();
        form->RunImport({path(QStringLiteral("In/IT03456789012_F0001.xml"))});
        // The messages are copied as soon as the import returns, because the checks below load
        // books and statements.
        const QStringList told = dialogs().texts();

        // The editor opened once, on the document just stored, and showed the file's figures.
        EXPECT_EQ(formsShown, QStringList{QStringLiteral("dettaglio")}) << told.join(u'|').toStdString();
        ASSERT_GT(openedNumber, 0);
        EXPECT_EQ(view.amounts, c.shown.amounts);
        EXPECT_EQ(view.total, c.shown.total);
        EXPECT_EQ(view.instalments, c.shown.instalments);
        // The expected warnings are searched for in the joined texts, so others may accompany
        // them, with one exception: no message may contain "Errore".
        for (const QString& warning : c.warnings)
            EXPECT_TRUE(told.join(u'|').contains(warning)) << warning.toStdString() << "\n" << told.join(u'|').toStdString();
        EXPECT_EQ(told.filter(QStringLiteral("Errore")).size(), 0) << told.join(u'|').toStdString();

        // Stored with the file's figures, saved or posted.
        read(openedNumber);
        // A copy and not a reference: the header is a global, and these figures are still needed
        // after the due dates and the statement have been loaded.
        const Rec_TestFatt2v h = CurrentDocumentHeader.REC;
        EXPECT_EQ(h.NumDoc, openedNumber);
        const FileReader file(xml);
        // In both cases the total stays at 122.00: the saved change to 11 pieces makes the lines
        // worth 110.00, but the invoice's total is kept and the gap of 10.00 is what the warning
        // told. The quantity alone shows whether the change was stored. compareWithFile would fail
        // on the 11, so these cases end here.
        if (c.action == ChangeRowAndSave || c.action == ChangeRowAndLeave) {
            EXPECT_NEAR(h.TOT_FATTURA, 122.00, 1e-9);
            ASSERT_NE(CurrentDocumentRows.head(), nullptr);
            EXPECT_EQ(CurrentDocumentRows.head()->REC.QTA1, c.action == ChangeRowAndSave ? 11 : 10);
            continue;
        }
        // Nothing changed, nothing asked: the last document's changes are not this one's.
        if (c.action == Leave) {
            EXPECT_TRUE(told.filter(QStringLiteral("Vuoi salvare")).isEmpty()) << told.join(u'|').toStdString();
        }
        compareWithFile(file);
        // Nothing was posted in these cases, so neither the due-date book nor the statement has an
        // entry to look for.
        if (c.action == Save || c.action == Leave)
            continue;
        // Both bits of the mask, 2 and 8, must be set; a test for a result other than zero would
        // be content with one of them.
        EXPECT_EQ(h.ScaricatoMag & 10, 10) << int(h.ScaricatoMag);

        // The due dates: the file's instalments, none for a file without them.
        LoadDueDateBook();
        QStringList posted;
        // The entries added since the count taken in the editor are written in the form of the
        // instalments shown there, such as "30/04/2026 24358,60", so that one expected list serves
        // for both.
        for (std::size_t i = dueDatesBefore; i < DueDateList.size(); ++i)
            posted << QStringLiteral("%1/%2/%3 %4")
                          .arg(DueDateList[i].SG, 2, 10, QLatin1Char('0'))
                          .arg(DueDateList[i].SM, 2, 10, QLatin1Char('0'))
                          .arg(DueDateList[i].SA)
                          .arg(QString::number(DueDateList[i].IMPORTO, 'f', 2).replace(u'.', u','));
        EXPECT_EQ(posted, c.shown.instalments);

        // The supplier's statement: the net due of the file, on the side of its kind.
        ASSERT_TRUE(LoadPartyStatement(SuppliersArchive.get(), supplier));
        ASSERT_FALSE(StatementOperations.empty());
        // The statement gathers the operations of all the posted cases, so this one is found by
        // the number of the document and not by its place.
        const auto last = std::find_if(StatementOperations.begin(), StatementOperations.end(),
                                       [&](const RecStatementOperation& o) { return o.DocumentNumber == openedNumber; });
        ASSERT_NE(last, StatementOperations.end());
        const QStringList dues = file.texts(QStringLiteral("DatiPagamento/DettaglioPagamento/ImportoPagamento"));
        // Without instalments the amount due is the document total less the withholdings: 1128.00
        // for the invoice, 18.30 for the credit note. With them it is their sum, 48717.19 in the
        // first case.
        const double netDue = dues.isEmpty() ? file.number(QStringLiteral("DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento")) -
                                                   file.sum(QStringLiteral("DatiGenerali/DatiGeneraliDocumento/DatiRitenuta/ImportoRitenuta"))
                                             : file.sum(QStringLiteral("DatiPagamento/DettaglioPagamento/ImportoPagamento"));
        // An invoice stands under Avere and a credit note under Dare, and the opposite side must
        // be 0. The second check catches an amount written on both sides.
        EXPECT_NEAR(h.NotaCreditoOk ? last->Dare : last->Avere, netDue, 1e-9);
        EXPECT_NEAR(h.NotaCreditoOk ? last->Avere : last->Dare, 0, 1e-9);
    }

    // The VAT register of the year's purchases: each code's taxable amount and VAT are the files'.
    VatRegisterChoice choice;
    choice.Purchases = true;
    choice.PurchaseBooks = QStringLiteral("A");
    choice.DateKind = 0;
    choice.Period = 17;
    choice.Year = 2026;
    VatRegisters registers;
    ASSERT_TRUE(registers.ComputeVatRegisters(choice));
    double taxable = 0;
    double tax = 0;
    // The amounts are added over every slot with code 22, so the result does not depend on whether
    // the register keeps one slot for the code or several.
    for (const VatCodeSlot& slot : registers.Totals().Slots)
        if (slot.Code == 22) {
            taxable += slot.Taxable[VatPurchases];
            tax += slot.Tax[VatPurchases];
        }
    // Every file of the table is stored as it has them, the changed row's too; the credit notes count
    // against.
    EXPECT_NEAR(taxable, 40096.06 + 924.59 - 15.00 - 15.00 + 100.00 + 100.00 + 10.00, 1e-6);
    // The VAT follows the same pattern and comes to 9064.14.
    EXPECT_NEAR(tax, 8821.13 + 203.41 - 3.30 - 3.30 + 22.00 + 22.00 + 2.20, 1e-6);
    // The scripted steps refer to local variables of this test, so the runner must be removed
    // before they go out of scope; a later form would otherwise call into variables that no longer
    // exist.
    InstallModalFormRunner(nullptr);
    // TearDown releases only the suppliers' archive, so the two made in this test are released
    // here.
    FreeArchiveDescriptor(ArticlesArchive);
    FreeArchiveDescriptor(CustomersArchive);
}

}  // namespace
}  // namespace zel
