// Received invoices of the kinds suppliers send, imported as purchase invoices through the import
// dialog: every figure of the stored document is compared with the file read on its own (XPath over
// libxml2), then again after a recomputation and a save; whatever the document cannot hold is named
// in the closing message, and what it cannot take at all is refused by name.

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/tests/cms_signing.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_totals.h"
#include "edocs/document_import_form.h"
#include "edocs/fatturapa_general_data_writer.h"
#include "edocs/fatturapa_import.h"
#include "testsupport/fatturapa_schema.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace zel {
namespace {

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

QString E(const char* name, const QString& value)
{
    return value.isEmpty() ? QString() : QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
}

QString Body(const QString& general, const QString& goods, const QString& payments = QString(), const char* number = "17")
{
    return QStringLiteral("<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
                          "<Divisa>EUR</Divisa><Data>2026-03-31</Data><Numero>%1</Numero>")
               .arg(QLatin1String(number)) +
           general + QStringLiteral("</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>") + goods +
           QStringLiteral("</DatiBeniServizi>") + payments + QStringLiteral("</FatturaElettronicaBody>\n");
}

QString Invoice(const QStringList& bodies)
{
    return QString::fromUtf8(kInvoice).replace(QStringLiteral("{BODIES}"), bodies.join(QString()));
}

// rate "22.00", or "0.00" with the Natura; discounts as "SC 10.00" or "SC i2.00" (an amount).
QString Line(int number, const QString& description, const char* quantity, const char* price, const char* total,
             const char* rate, const char* natura = "", const QStringList& discounts = {}, bool withheld = false)
{
    QString text = QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea>").arg(number) +
                   E("Descrizione", description.toHtmlEscaped()) + E("Quantita", QLatin1String(quantity)) +
                   E("PrezzoUnitario", QLatin1String(price));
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
    return QStringLiteral("<DatiRiepilogo>") + E("AliquotaIVA", QLatin1String(rate)) + E("Natura", QLatin1String(natura)) +
           E("Arrotondamento", QLatin1String(rounding)) + E("ImponibileImporto", QLatin1String(taxable)) +
           E("Imposta", QLatin1String(tax)) +
           (*natura ? E("RiferimentoNormativo", QStringLiteral("Art. di legge")) : QString()) +
           QStringLiteral("</DatiRiepilogo>");
}

QString Withholding(const char* type, const char* amount, const char* rate, const char* reason)
{
    return QStringLiteral("<DatiRitenuta>") + E("TipoRitenuta", QLatin1String(type)) +
           E("ImportoRitenuta", QLatin1String(amount)) + E("AliquotaRitenuta", QLatin1String(rate)) +
           E("CausalePagamento", QLatin1String(reason)) + QStringLiteral("</DatiRitenuta>");
}

QString Fund(const char* type, const char* rate, const char* amount, const char* vat, const char* natura = "")
{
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
        const QStringList p = i.split(u' ');
        text += QStringLiteral("<DettaglioPagamento>") + E("ModalitaPagamento", p[0]) + E("DataScadenzaPagamento", p[1]) +
                E("ImportoPagamento", p[2]) + QStringLiteral("</DettaglioPagamento>");
    }
    return text + QStringLiteral("</DatiPagamento>");
}

// A description of about the length asked, on several lines, with letters and signs a row keeps.
QString LongDescription(int length)
{
    static const char* const words[] = {"Fornitura", "di", "bulloneria", "zincata", "M8x40", "~classe~", "8.8",
                                        "è", "conforme", "UNI", "5737", "(lotto", "A/27)", "consegna", "al", "piano"};
    QString text;
    int word = 0;
    while (text.size() < length - 12) {
        text += QString::fromUtf8(words[word % 16]);
        text += ++word % 11 == 0 ? u'\n' : u' ';
    }
    return text.trimmed();
}

// The file read on its own: XPath values below the first invoice body.
class FileReader {
public:
    explicit FileReader(const QByteArray& bytes)
        : doc_(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc),
          context_(doc_ ? xmlXPathNewContext(doc_.get()) : nullptr, xmlXPathFreeContext)
    {
    }
    QStringList texts(const QString& path) const
    {
        QStringList list;
        const QByteArray expression = (QStringLiteral("/*/FatturaElettronicaBody[1]/") + path).toUtf8();
        xmlXPathObjectPtr found =
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.constData()), context_.get());
        if (found && found->nodesetval)
            for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
                xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
                list << QString::fromUtf8(reinterpret_cast<const char*>(content));
                xmlFree(content);
            }
        xmlXPathFreeObject(found);
        return list;
    }
    double number(const QString& path) const
    {
        const QStringList all = texts(path);
        return all.isEmpty() ? 0 : std::strtod(all.first().toUtf8().constData(), nullptr);
    }
    double sum(const QString& path) const
    {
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
    return text.count(QStringLiteral("<DatiRitenuta>")) <= 1 && !text.contains(QRegularExpression(QStringLiteral("RT0[3-6]")));
}

class ReceivedInvoicesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ASSERT_TRUE(QDir().mkpath(path("In")));
        ArchiveRootFolder = path("Dati/Archivi/");
        XmlFolder = path("Xml/");
        SuppliersArchive =
            test::MakeTestArchive({{"Nome", 30}, {"PIVA", 11}, {"CF", 16}}, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->DAT.CorrCampiDef3[1] = 1;
        SuppliersArchive->DAT.CorrCampiDef3[9] = 2;
        SuppliersArchive->DAT.CorrCampiDef3[10] = 3;
        test::AppendTestElement(*SuppliersArchive, 1,
                                test::MakeTestRecord(*SuppliersArchive, {{1, "Studio Verdi"}, {2, "03456789012"}}));
        WorkingYear = 2026;
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2026;
        SetCurrentSeriesIndex(0);
        dialogs().SetDefaultAnswer(kAnswerNo);
    }
    void TearDown() override
    {
        FreeDetailRows();
        FreeArchiveDescriptor(SuppliersArchive);
        ProgramFolderTest::TearDown();
    }

    // The file through the import dialog; the number of the stored document, 0 when none.
    int import(const QString& name, const QByteArray& bytes)
    {
        writeFile(QStringLiteral("In/") + name, bytes);
        CurrentDocumentKind = 5;
        CurrentDocumentNumber = 0;
        auto form = std::make_unique<TFormImpDoc>(QString(), true);
        form->FillControls(DocumentImportSettings());
        form->CheckBox2->setChecked(false);
        form->show();
        dialogs().Clear();
        const int before = CurrentDocumentNumber;
        form->RunImport({path(QStringLiteral("In/") + name)});
        return CurrentDocumentNumber != before ? CurrentDocumentNumber : 0;
    }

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
        double naturaTaxable = 0;
        for (int i = 1; i <= file.count(summary); ++i) {
            const QString s = summary + QStringLiteral("[%1]/").arg(i);
            const double rate = file.number(s + QStringLiteral("AliquotaIVA"));
            const double taxable = file.number(s + QStringLiteral("ImponibileImporto"));
            if (rate == 0) {
                naturaTaxable += taxable;
                continue;
            }
            double stored = std::nan("");
            for (std::size_t b = 0; b < 4; ++b)
                if (h.ALQ_IVA[b] == rate)
                    stored = h.TOTALI_IMP[b];
            EXPECT_NEAR(stored, taxable, 1e-9) << "imponibile " << rate;
        }
        double storedNatura = h.TOT_NON_SOGG;
        for (std::size_t b = 0; b < 4; ++b)
            if (h.ALQ_IVA[b] < 0)
                storedNatura += h.TOTALI_IMP[b];
        EXPECT_NEAR(storedNatura, naturaTaxable, 1e-9);
        EXPECT_NEAR(h.TOT_IMPOSTA, file.sum(summary + QStringLiteral("/Imposta")), 1e-9);
        const QString general = QStringLiteral("DatiGenerali/DatiGeneraliDocumento/");
        EXPECT_NEAR(h.TotaleRitAcc, file.sum(general + QStringLiteral("DatiRitenuta/ImportoRitenuta")), 1e-9);
        EXPECT_NEAR(h.PercRitAcc, file.number(general + QStringLiteral("DatiRitenuta[1]/AliquotaRitenuta")), 1e-5);
        EXPECT_NEAR(h.TotaleContrb, file.sum(general + QStringLiteral("DatiCassaPrevidenziale/ImportoContributoCassa")), 1e-9);
        if (file.count(general + QStringLiteral("ImportoTotaleDocumento")) > 0) {
            EXPECT_NEAR(FatturaPADocumentTotal(), file.number(general + QStringLiteral("ImportoTotaleDocumento")), 1e-9);
        }
        // The net due and every instalment, in the order of the file's blocks.
        const QStringList amounts = file.texts(QStringLiteral("DatiPagamento/DettaglioPagamento/ImportoPagamento"));
        if (!amounts.isEmpty()) {
            EXPECT_NEAR(h.TOT_FATTURA, file.sum(QStringLiteral("DatiPagamento/DettaglioPagamento/ImportoPagamento")), 1e-9);
            const QStringList dates = file.texts(QStringLiteral("DatiPagamento/DettaglioPagamento/DataScadenzaPagamento"));
            QString instalments = QString::number(amounts.size()) + u'|';
            for (int i = 0; i < amounts.size(); ++i)
                instalments += dates.value(i).mid(8, 2) + u'/' + dates.value(i).mid(5, 2) + u'/' + dates.value(i).left(4) +
                               u'|' + amounts[i] + u'|';
            EXPECT_EQ(h.sScadDoc, instalments);
        }

        // Each line: the row with its figures, then the rows that carry on its description.
        const ARTC* row = CurrentDocumentRows.head();
        const QString lines = QStringLiteral("DatiBeniServizi/DettaglioLinee");
        for (int i = 1; i <= file.count(lines); ++i) {
            SCOPED_TRACE(i);
            const QString l = lines + QStringLiteral("[%1]/").arg(i);
            ASSERT_NE(row, nullptr);
            const Rec_DettFatt2v& r = row->REC;
            EXPECT_EQ(r.PRZ, file.number(l + QStringLiteral("PrezzoUnitario")));
            EXPECT_EQ(r.QTA1, file.number(l + QStringLiteral("Quantita")));
            double factor = 1;
            double left = r.PRZ;
            for (int d = 1; d <= file.count(l + QStringLiteral("ScontoMaggiorazione")); ++d) {
                const QString s = l + QStringLiteral("ScontoMaggiorazione[%1]/").arg(d);
                const double sign = file.texts(s + QStringLiteral("Tipo")).value(0) == QLatin1String("MG") ? -1 : 1;
                if (file.count(s + QStringLiteral("Percentuale")) > 0)
                    left *= 1 - sign * file.number(s + QStringLiteral("Percentuale")) / 100;
                else
                    left -= sign * file.number(s + QStringLiteral("Importo"));
                factor = left / r.PRZ;
            }
            EXPECT_NEAR(GetDiscountFactor(r.SC1, r.SC2, r.SC_3), factor, 1e-12);
            EXPECT_NEAR(r.QTA1 * r.PRZ * GetDiscountFactor(r.SC1, r.SC2, r.SC_3), file.number(l + QStringLiteral("PrezzoTotale")),
                        0.01);
            QStringList written;
            for (const QString& part : file.texts(l + QStringLiteral("Descrizione")).value(0).split(u'\n'))
                written << part.trimmed();
            QString stored = r.DSCR;
            for (row = row->Pasucc; row && row->REC.QTA1 == 0 && row->REC.PRZ == 0 && row->REC.IVA3 == 0 &&
                                    IsBlank(row->REC.CODART) && stored.size() < written.join(u' ').size();
                 row = row->Pasucc)
                stored += u' ' + row->REC.DSCR;
            EXPECT_EQ(stored, written.join(u' '));
        }
        EXPECT_EQ(row, nullptr);
    }
};

TEST_F(ReceivedInvoicesTest, EveryFigureIsTheFilesAndWhatTheDocumentCannotHoldIsNamed)
{
    const QString longText = LongDescription(1000);
    ASSERT_LE(longText.size(), 1000);
    ASSERT_GE(longText.size(), 980);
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
        if (OlderSchemaTakes(c.text)) {
            EXPECT_TRUE(test::IsValidFatturaPA(xml));
        }
        const QByteArray bytes = c.signedFile ? test::SignContent(xml) : xml;
        const int number = import(c.signedFile ? QStringLiteral("IT03456789012_A0001.xml.p7m") : QStringLiteral("IT03456789012_A0001.xml"),
                                  bytes);
        ASSERT_GT(number, 0) << dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(LastFatturaPAImportNotes, c.notes);
        const QStringList told = dialogs().texts().filter(QStringLiteral("importata con queste avvertenze"));
        EXPECT_EQ(told.size(), c.notes.isEmpty() ? 0 : 1) << dialogs().texts().join(u'|').toStdString();
        for (const QString& note : c.notes)
            EXPECT_TRUE(told.join(u'|').contains(note)) << note.toStdString();

        const FileReader file(xml);
        read(number);
        compareWithFile(file);
        // A later recomputation and save keep the file's figures.
        RecomputeDocumentTotals();
        ASSERT_TRUE(SaveCurrentDocument(false));
        read(number);
        compareWithFile(file);
    }
}

// What the stored document cannot hold as the file writes it is named after the file is stored: a
// letter the document's code page lacks (outside the schema, which some senders do not keep to), a
// fifth VAT code; the totals stay the file's.
TEST_F(ReceivedInvoicesTest, FiguresAndTextsTheDocumentCannotHoldAreNamed)
{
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
        EXPECT_EQ(test::IsValidFatturaPA(xml), !c.text.contains(QChar(0x03a9)));
        const int number = import(QStringLiteral("IT03456789012_A0002.xml"), xml);
        ASSERT_GT(number, 0);
        EXPECT_EQ(LastFatturaPAImportNotes, c.notes);
        EXPECT_EQ(dialogs().texts().filter(QStringLiteral("importata con queste avvertenze")).size(), 1);
        read(number);
        EXPECT_NEAR(FatturaPADocumentTotal(), FileReader(xml).number("DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento"),
                    1e-9);
    }
}

TEST_F(ReceivedInvoicesTest, WhatTheDocumentCannotTakeIsRefusedByName)
{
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
    QString impossible = Invoice({Body(Total("12.20"), Line(1, "Vite", "1.00", "10.00", "10.00", "22.00") +
                                                           Summary("22.00", "", "10.00", "2.20"),
                                      Payment("TP02", {"MP05 2026-04-30 12.20"}))});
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
        EXPECT_EQ(import(c.signedFile ? QStringLiteral("IT03456789012_S0001.xml.p7m") : QStringLiteral("IT03456789012_S0001.xml"),
                         bytes),
                  0);
        EXPECT_TRUE(dialogs().texts().join(u'|').contains(QString::fromUtf8(c.message)))
            << dialogs().texts().join(u'|').toStdString();
        EXPECT_FALSE(QFile::exists(BuildDocumentFileName(QStringLiteral("KEY"), false)));
    }
}

}  // namespace
}  // namespace zel
