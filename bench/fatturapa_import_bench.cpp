// A received FatturaPA invoice becomes the current document: the file's element tree, then the
// header, rows, payments and e-invoice data mapped from it, each line looked up among the articles.
// A large supplier invoice of 5,000 lines, each with an article code, a discount and its Natura, with
// three payments, against an articles archive of 10,000 and of 100,000 articles (the lines' articles
// at its end; one line in seven has none, and is looked up by description as well). The floor is
// reading the same file and parsing it with libxml2 (what `xmllint --noout` does), which any import
// of the file must do. The articles' index, made once on the first lookup, is timed apart (index_ms).
#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"
#include "documents/article_lookup.h"
#include "documents/detail_editing.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/fatturapa_import.h"

#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray LargeInvoice(int lines)
{
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">\r\n"
        "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>01234567890"
        "</IdCodice></IdTrasmittente><ProgressivoInvio>00007</ProgressivoInvio><FormatoTrasmissione>FPR12"
        "</FormatoTrasmissione><CodiceDestinatario>KRRH6B9</CodiceDestinatario></DatiTrasmissione>\r\n"
        "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice>"
        "</IdFiscaleIVA><Anagrafica><Denominazione>Fornitore Spa</Denominazione></Anagrafica><RegimeFiscale>RF01"
        "</RegimeFiscale></DatiAnagrafici><Sede><Indirizzo>Via Roma 1</Indirizzo><CAP>20100</CAP><Comune>Milano"
        "</Comune><Provincia>MI</Provincia><Nazione>IT</Nazione></Sede></CedentePrestatore>\r\n"
        "<CessionarioCommittente><DatiAnagrafici><CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale><Anagrafica>"
        "<Denominazione>Cliente Srl</Denominazione></Anagrafica></DatiAnagrafici><Sede><Indirizzo>Corso Italia 5"
        "</Indirizzo><CAP>10121</CAP><Comune>Torino</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>"
        "</FatturaElettronicaHeader>\r\n<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>"
        "TD01</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-15</Data><Numero>4512/B</Numero>"
        "</DatiGeneraliDocumento></DatiGenerali>\r\n<DatiBeniServizi>\r\n";
    for (int i = 1; i <= lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "<DettaglioLinee><NumeroLinea>" + n + "</NumeroLinea><CodiceArticolo><CodiceTipo>EAN</CodiceTipo>"
                "<CodiceValore>80012345" + n + "</CodiceValore></CodiceArticolo><Descrizione>Articolo numero " + n +
                " della fornitura</Descrizione><Quantita>3.00000000</Quantita><UnitaMisura>PZ</UnitaMisura>"
                "<PrezzoUnitario>12.34567800</PrezzoUnitario><ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00"
                "</Percentuale></ScontoMaggiorazione><PrezzoTotale>33.33</PrezzoTotale><AliquotaIVA>" +
                (i % 10 == 0 ? QByteArray("0.00</AliquotaIVA><Natura>N3.5</Natura>") : QByteArray("22.00</AliquotaIVA>")) +
                "</DettaglioLinee>\r\n";
    }
    text += "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>90000.00</ImponibileImporto><Imposta>"
            "19800.00</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo></DatiBeniServizi>\r\n"
            "<DatiPagamento><CondizioniPagamento>TP01</CondizioniPagamento>";
    for (int i = 1; i <= 3; ++i)
        text += "<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2026-0" +
                QByteArray::number(3 + i) + "-30</DataScadenzaPagamento><ImportoPagamento>36600.00</ImportoPagamento>"
                "<IBAN>IT60X0542811101000000123456</IBAN></DettaglioPagamento>";
    text += "</DatiPagamento></FatturaElettronicaBody>\r\n</p:FatturaElettronica>\r\n";
    return text;
}

constexpr int kLines = 5000;

// Articles ART000001... with a barcode, a description and the supplier's code; the supplier codes of
// the invoice's lines are on the last articles.
void LoadArticles(int count)
{
    zel::ArticlesArchive = zel::test::MakeTestArchive(
        {{"Codice", 15}, {"Barre", 13}, {"Descrizione", 40}, {"Cod. Fornitore", 15}}, zel::AArticoli78, "ARTICOLI");
    for (auto [role, field] : {std::pair{1, 1}, {2, 2}, {3, 3}, {14, 4}})
        zel::ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
    zel::ArticlesArchive->DAT.NumCodFornit = 1;
    const int firstLineArticle = count - kLines;
    for (int i = 1; i <= count; ++i) {
        const int line = i - firstLineArticle;
        const QString supplierCode = line >= 1 && line % 7 != 0 ? QStringLiteral("80012345%1").arg(line) : QString();
        zel::test::AppendTestElement(
            *zel::ArticlesArchive, i,
            zel::test::MakeTestRecord(*zel::ArticlesArchive, {{1, QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0'))},
                                                              {2, QStringLiteral("200%1").arg(i, 10, 10, QLatin1Char('0'))},
                                                              {3, QStringLiteral("Articolo di magazzino %1").arg(i)},
                                                              {4, supplierCode}}));
    }
}

// What every import benchmark does around its own archive and file: the invoice written as a received
// file of the bench's folder for a document of kind 5; the import timed beside the floor (reading the
// same file and parsing it with libxml2); the growth and the file's size reported; the rows and the
// articles archive freed at the end.
class InvoiceImportRun {
public:
    InvoiceImportRun(benchmark::State& state, const QString& name, const QByteArray& invoice) : state_(state)
    {
        path_ = Folder().path() + "/" + name;
        zel::XmlFolder = Folder().path() + "/";
        QFile file(path_);
        written_ = file.open(QIODevice::WriteOnly) && file.write(invoice) == invoice.size();
        if (!written_)
            state.SkipWithError("cannot write the invoice");
        zel::CurrentDocumentKind = 5;
    }
    InvoiceImportRun(const InvoiceImportRun&) = delete;
    InvoiceImportRun& operator=(const InvoiceImportRun&) = delete;

    ~InvoiceImportRun()
    {
        zel::FreeDetailRows();
        zel::FreeArchiveDescriptor(zel::ArticlesArchive);
    }

    bool written() const { return written_; }

    // Times the import, and `after` it, beside the floor, and `built` with the parsed file in the
    // floor; false when a run did not import.
    bool RunBesideParsing(const char* growthName, const std::function<void()>& after = {},
                          const std::function<void(xmlDocPtr)>& built = {})
    {
        const QByteArray native = QFile::encodeName(path_);
        std::vector<char> bytes;
        bool imported = true;
        zel::bench::RunBesideFloor(
            state_,
            [&] {
                bool newParty = false;
                imported = zel::LoadInvoiceXmlTree(path_) && zel::ImportFatturaPAFile(nullptr, newParty) && imported;
                if (after)
                    after();
                benchmark::DoNotOptimize(zel::CurrentDocumentRows.tail());
            },
            [&] {
                zel::bench::ReadWholeFile(native.constData(), bytes);
                xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
                benchmark::DoNotOptimize(doc);
                if (built)
                    built(doc);
                xmlFreeDoc(doc);
            },
            1, zel::bench::TimeUnit::Milliseconds);
        zel::bench::ReportGrowth(state_, growthName, double(state_.range(0)));
        state_.counters["bytes"] = double(bytes.size());
        return imported;
    }

private:
    benchmark::State& state_;
    QString path_;
    bool written_ = false;
};

void ImportLargeInvoiceBesideParsingIt(benchmark::State& state)
{
    LoadArticles(int(state.range(0)));
    InvoiceImportRun run(state, QStringLiteral("IT01234567890_0A7Z3.xml"), LargeInvoice(kLines));
    if (!run.written())
        return;
    // The articles' index is made on the first lookup after a load, once: timed apart.
    const zel::bench::Stopwatch indexWatch;
    benchmark::DoNotOptimize(zel::FindArticle(QStringLiteral("-"), 6));
    benchmark::DoNotOptimize(zel::FindArticle(QStringLiteral("-"), 4));
    state.counters["index_ms"] = indexWatch.WallNs() / 1e6;
    if (!run.RunBesideParsing("ImportLargeInvoice"))
        state.SkipWithError("the invoice did not import");
}
BENCHMARK(ImportLargeInvoiceBesideParsingIt)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One line whose description is n characters long, words and line breaks as a sender writes a long
// text: the import spreads it over the rows that carry a long description and checks them against
// the file. The floor parses the file with libxml2 and builds the same rows' texts: the description
// taken as text, each of its lines trimmed and wrapped at a blank within the long-description width,
// each piece kept as a row's description. At 100,000 and 1,000,000 characters, so that a cost
// growing with the square of the text shows in its growth.
QByteArray LongDescriptionInvoice(int characters)
{
    QByteArray text = LargeInvoice(0);
    QByteArray description;
    description.reserve(characters + 16);
    static const char* const words[] = {"Fornitura", "di", "bulloneria", "zincata", "M8x40", "classe", "8.8",
                                        "conforme", "UNI", "5737", "lotto", "A/27", "consegna", "al", "piano"};
    for (int word = 0; description.size() < characters;) {
        description += words[word % 15];
        description += ++word % 11 == 0 ? '\n' : ' ';
    }
    const QByteArray line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>" + description.trimmed() +
                            "</Descrizione><Quantita>2.00</Quantita><PrezzoUnitario>25.00</PrezzoUnitario>"
                            "<PrezzoTotale>50.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>\r\n";
    text.insert(text.indexOf("<DatiRiepilogo>"), line);
    // The summary of that one line, and no payments: the file's figures agree with themselves.
    text.replace("<ImponibileImporto>90000.00</ImponibileImporto><Imposta>19800.00</Imposta>",
                 "<ImponibileImporto>50.00</ImponibileImporto><Imposta>11.00</Imposta>");
    text.truncate(text.indexOf("<DatiPagamento>"));
    text += "</FatturaElettronicaBody>\r\n</p:FatturaElettronica>\r\n";
    return text;
}

// The first element named `name` under `node`, depth first.
xmlNodePtr FindElement(xmlNodePtr node, const char* name)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name))
            return node;
        if (xmlNodePtr inside = FindElement(node->children, name))
            return inside;
    }
    return nullptr;
}

// The description's rows as the floor builds them: each line trimmed and cut at its last blank
// within `width`.
void DescriptionRowsFloor(xmlDocPtr doc, int width, std::vector<QString>& rows)
{
    rows.clear();
    xmlNodePtr line = FindElement(xmlDocGetRootElement(doc), "DettaglioLinee");
    xmlNodePtr description = line ? FindElement(line->children, "Descrizione") : nullptr;
    xmlChar* content = description ? xmlNodeGetContent(description) : nullptr;
    if (!content)
        return;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    for (QStringView rest : QStringView(text).split(u'\n')) {
        rest = rest.trimmed();
        while (!rest.isEmpty()) {
            qsizetype take = std::min<qsizetype>(rest.size(), width);
            if (take < rest.size()) {
                const qsizetype blank = rest.left(take).lastIndexOf(u' ');
                if (blank > 0)
                    take = blank;
            }
            rows.push_back(rest.left(take).trimmed().toString());
            rest = rest.mid(take).trimmed();
        }
    }
}

void ImportLongDescriptionBesideParsingAndRows(benchmark::State& state)
{
    zel::ArticlesArchive = zel::test::MakeTestArchive({{"Codice", 15}}, zel::AArticoli78, "ARTICOLI");
    zel::ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
    InvoiceImportRun run(state, QStringLiteral("IT01234567890_0L0NG.xml"), LongDescriptionInvoice(int(state.range(0))));
    if (!run.written())
        return;
    const int width = std::min(zel::GetLongDescriptionWidth(), zel::kDetailDescriptionLength);
    std::vector<QString> rows;
    const bool imported = run.RunBesideParsing(
        "ImportLongDescription",
        [] {
            zel::StoreImportedInvoiceTotals();
            zel::CheckImportedInvoiceFigures();
        },
        [&](xmlDocPtr doc) {
            DescriptionRowsFloor(doc, width, rows);
            benchmark::DoNotOptimize(rows.data());
        });
    state.counters["floor_rows"] = double(rows.size());
    int documentRows = 0;
    for (const zel::ARTC* row = zel::CurrentDocumentRows.head(); row; row = row->Pasucc)
        ++documentRows;
    state.counters["rows"] = documentRows;
    if (!imported || !zel::LastFatturaPAImportNotes.isEmpty())
        state.SkipWithError("the invoice did not import whole");
}
BENCHMARK(ImportLongDescriptionBesideParsingAndRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
