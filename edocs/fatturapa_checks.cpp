/*
 * Parses a FatturaPA file into a libxml2 tree and compares its values with one another, gathering
 * each disagreement as a finding with a code, a section and an Italian message. CheckFatturaPAFile
 * owns the tree and one Checker, which looks at the header and then at each body, appending to the
 * same list. Within a body, pension funds and lines are read first to sum the amounts of each rate
 * and Natura; the summaries are compared with those sums afterwards, so the order of the loops
 * matters. A missing element is a null node, which the helpers turn into empty text or a fallback
 * number.
 */
#include "edocs/fatturapa_checks.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace zel {

namespace {

// The tolerance on amounts. The tiny addition absorbs the binary error of doubles, so a difference
// of exactly one cent passes: 10.01 against 10.00 is accepted, 10.02 is not.
constexpr double kCent = 0.01 + 1e-9;

// libxml2 keeps the local name in node->name, so a declared namespace prefix on the tag makes no
// difference.
bool IsElement(const xmlNode* node, const char* name)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// Direct children only, in document order. A null parent gives an empty list, which lets callers
// chain lookups without testing each step. The nodes still belong to the document and die with it.
std::vector<xmlNode*> Children(xmlNode* parent, const char* name)
{
    std::vector<xmlNode*> found;
    if (parent == nullptr)
        return found;
    for (xmlNode* child = parent->children; child != nullptr; child = child->next)
        if (IsElement(child, name))
            found.push_back(child);
    return found;
}

// The first match, or null; later elements of the same name are ignored.
xmlNode* Child(xmlNode* parent, const char* name)
{
    const std::vector<xmlNode*> found = Children(parent, name);
    return found.empty() ? nullptr : found.front();
}

// The path of elements below parent, e.g. {"DatiGenerali", "DatiGeneraliDocumento"}.
xmlNode* Descendant(xmlNode* parent, std::initializer_list<const char*> path)
{
    // Once a step finds nothing, node is null and stays null through the remaining steps.
    xmlNode* node = parent;
    for (const char* name : path)
        node = Child(node, name);
    return node;
}

// A missing element and an empty one both give empty text; checks that must tell them apart test
// Child() against null instead.
QString Text(const xmlNode* node)
{
    if (node == nullptr)
        return {};
    // libxml2 allocates this copy for the caller, so it is released as soon as QString has its
    // own.
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content)).trimmed();
    xmlFree(content);
    return text;
}

double Number(const xmlNode* node, double fallback = 0)
{
    bool ok = false;
    const double value = Text(node).toDouble(&ok);
    return ok ? value : fallback;
}

QString Amount(double value)
{
    return QString::number(value, 'f', 2);
}

// A rate as the key of the agreement checks: hundredths.
long long RateKey(double rate)
{
    // Whole hundredths make rates exact map keys: "22" and "22.00" both give 2200, with no
    // comparison of doubles.
    return std::llround(rate * 100);
}

using RateNatura = std::pair<long long, QString>;

// Key {2200, ""} reads "22.00%", key {0, "N4"} reads "0.00% Natura N4".
QString Describe(const RateNatura& key)
{
    QString text = QString::number(double(key.first) / 100, 'f', 2) + QLatin1Char('%');
    if (!key.second.isEmpty())
        text += QStringLiteral(" Natura ") + key.second;
    return text;
}

// The match is on the whole code, so "N2.1" is not retired while a bare "N2" is.
bool IsRetiredNatura(const QString& natura)
{
    return natura == QLatin1String("N2") || natura == QLatin1String("N3") || natura == QLatin1String("N6");
}

// Only the findings outlive a call. The sums and sets are local to checkBody, so the bodies of one
// file never mix their amounts.
class Checker {
public:
    std::vector<FatturaPACheckFinding> findings;

    void add(const char* code, const QString& section, const QString& message)
    {
        findings.push_back({QString::fromLatin1(code), section, message});
    }

    void checkHeader(xmlNode* root, xmlNode* header)
    {
        xmlNode* transmission = Child(header, "DatiTrasmissione");
        const QString format = Text(Child(transmission, "FormatoTrasmissione"));
        const QString recipient = Text(Child(transmission, "CodiceDestinatario"));
        const QString section = QStringLiteral("1.1 <DatiTrasmissione>");
        // Without the attribute this is null and the text becomes empty, so a filled
        // FormatoTrasmissione is then reported as inconsistent.
        xmlChar* version = xmlGetProp(root, BAD_CAST "versione");
        const QString versionText = QString::fromUtf8(reinterpret_cast<const char*>(version));
        xmlFree(version);
        if (!format.isEmpty() && format != versionText)
            add("00428", section,
                QStringLiteral("FormatoTrasmissione (%1) non coerente con l'attributo versione (%2)").arg(format, versionText));
        // Six characters go with FPA12, seven with FPR12; another format gets no length check
        // here.
        if ((format == QLatin1String("FPA12") && recipient.size() != 6) ||
            (format == QLatin1String("FPR12") && recipient.size() != 7))
            add("00427", section,
                QStringLiteral("CodiceDestinatario (%1) non coerente con FormatoTrasmissione %2").arg(recipient, format));
        if (format == QLatin1String("FPR12") && Child(transmission, "PECDestinatario") != nullptr &&
            recipient != QLatin1String("0000000"))
            add("00426", section,
                QStringLiteral("PECDestinatario valorizzato con CodiceDestinatario diverso da 0000000 (%1)").arg(recipient));
        xmlNode* buyer = Descendant(header, {"CessionarioCommittente", "DatiAnagrafici"});
        // Only the presence of the two elements counts, not their content. When DatiAnagrafici
        // itself is absent nothing is reported.
        if (buyer != nullptr && Child(buyer, "IdFiscaleIVA") == nullptr && Child(buyer, "CodiceFiscale") == nullptr)
            add("00417", QStringLiteral("1.4.1 <DatiAnagrafici>"),
                QStringLiteral("Né IdFiscaleIVA né CodiceFiscale del Cessionario/Committente sono valorizzati"));
    }

    void checkDiscounts(xmlNode* parent, const QString& section)
    {
        for (xmlNode* discount : Children(parent, "ScontoMaggiorazione"))
            if (Child(discount, "Percentuale") == nullptr && Child(discount, "Importo") == nullptr)
                add("00437", section, QStringLiteral("ScontoMaggiorazione senza Percentuale né Importo"));
    }

    // Catches a rate given as a fraction, 0.22 instead of 22. Zero is left out because it is a
    // legitimate rate that goes with a Natura.
    void checkRate(double rate, const QString& section)
    {
        if (rate > 0 && rate < 1)
            add("00424", section,
                QStringLiteral("AliquotaIVA (%1) non indicata in termini percentuali").arg(QString::number(rate)));
    }

    // The limit day is included: 31 December 2020 passes, 1 January 2021 does not. Without a valid
    // document date the check is skipped.
    void checkNaturaInForce(const QString& natura, const QDate& date, const QString& section)
    {
        if (IsRetiredNatura(natura) && date.isValid() && date >= QDate(2021, 1, 1))
            add("00445", section,
                QStringLiteral("Natura %1 senza il suo sottocodice non più ammessa dal 1° gennaio 2021").arg(natura));
    }

    void checkBody(xmlNode* body)
    {
        xmlNode* general = Descendant(body, {"DatiGenerali", "DatiGeneraliDocumento"});
        const QString generalSection = QStringLiteral("2.1.1 <DatiGeneraliDocumento>");
        // A missing or non-ISO date gives an invalid QDate, and the checks that depend on it are
        // then skipped.
        const QDate date = QDate::fromString(Text(Child(general, "Data")), Qt::ISODate);
        const QString number = Text(Child(general, "Numero"));
        // An empty Numero has no digit either, so it is reported too, provided the general block
        // exists.
        if (general != nullptr && !std::any_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
            add("00425", generalSection, QStringLiteral("Numero del documento senza caratteri numerici (%1)").arg(number));
        checkDiscounts(general, generalSection);
        for (xmlNode* ddt : Children(Child(body, "DatiGenerali"), "DatiDDT")) {
            const QDate ddtDate = QDate::fromString(Text(Child(ddt, "DataDDT")), Qt::ISODate);
            if (date.isValid() && ddtDate.isValid() && date < ddtDate)
                add("00418", QStringLiteral("2.1.8 <DatiDDT>"),
                    QStringLiteral("Data del documento anteriore alla DataDDT (%1)").arg(Text(Child(ddt, "DataDDT"))));
        }
        const bool withholding = Child(general, "DatiRitenuta") != nullptr;

        // What lines and pension funds bring to each rate and Natura.
        std::map<RateNatura, double> charged;
        // Kept apart from charged, which also receives keys from the summaries and so cannot tell
        // what the lines and funds really contained.
        std::set<RateNatura> present;
        std::set<long long> presentRates;
        std::set<QString> presentNature;

        const QString fundSection = QStringLiteral("2.1.1.7 <DatiCassaPrevidenziale>");
        for (xmlNode* fund : Children(general, "DatiCassaPrevidenziale")) {
            const double rate = Number(Child(fund, "AliquotaIVA"));
            const QString natura = Text(Child(fund, "Natura"));
            checkRate(rate, fundSection);
            // Number() reads a missing AliquotaIVA as 0, so it also counts as a zero rate and
            // needs a Natura.
            if (IsZeroRate(rate) && natura.isEmpty())
                add("00413", fundSection, QStringLiteral("Natura assente con AliquotaIVA pari a zero"));
            if (!IsZeroRate(rate) && !natura.isEmpty())
                add("00414", fundSection, QStringLiteral("Natura presente con AliquotaIVA diversa da zero"));
            if (Text(Child(fund, "Ritenuta")) == QLatin1String("SI") && !withholding)
                add("00415", fundSection, QStringLiteral("Ritenuta SI senza il blocco DatiRitenuta"));
            checkNaturaInForce(natura, date, fundSection);
            const RateNatura key{RateKey(rate), natura};
            charged[key] += Number(Child(fund, "ImportoContributoCassa"));
            present.insert(key);
            presentRates.insert(key.first);
            if (!natura.isEmpty())
                presentNature.insert(natura);
        }

        xmlNode* goods = Child(body, "DatiBeniServizi");
        bool lineWithholding = false;
        for (xmlNode* line : Children(goods, "DettaglioLinee")) {
            const QString section = QStringLiteral("2.2.1 <DettaglioLinee> %1").arg(Text(Child(line, "NumeroLinea")));
            const double rate = Number(Child(line, "AliquotaIVA"));
            const QString natura = Text(Child(line, "Natura"));
            checkRate(rate, section);
            checkDiscounts(line, section);
            if (IsZeroRate(rate) && natura.isEmpty())
                add("00400", section, QStringLiteral("Natura assente con AliquotaIVA pari a zero"));
            if (!IsZeroRate(rate) && !natura.isEmpty())
                add("00401", section, QStringLiteral("Natura presente con AliquotaIVA diversa da zero"));
            checkNaturaInForce(natura, date, section);
            // Only remembered here: the finding comes once after the loop, not once for each line.
            lineWithholding = lineWithholding || Text(Child(line, "Ritenuta")) == QLatin1String("SI");

            // Unit price, the discounts in their order, then the quantity (1 when absent).
            double price = Number(Child(line, "PrezzoUnitario"));
            // Each step works on the price left by the one before: 100 with 10% and then 5% gives
            // 90 and then 85.50, not 85. "MG" turns the step into a surcharge, any other Tipo is a
            // discount. When both figures are present the percentage wins.
            for (xmlNode* discount : Children(line, "ScontoMaggiorazione")) {
                const double sign = Text(Child(discount, "Tipo")) == QLatin1String("MG") ? -1 : 1;
                if (xmlNode* percent = Child(discount, "Percentuale"))
                    price -= sign * price * Number(percent) / 100;
                else if (xmlNode* amount = Child(discount, "Importo"))
                    price -= sign * Number(amount);
            }
            // The discounts are per unit, so the quantity comes last: price 10 less 1, for 3
            // pieces, gives 27.
            const double expected = price * Number(Child(line, "Quantita"), 1);
            const double total = Number(Child(line, "PrezzoTotale"));
            if (std::fabs(total - expected) > kCent)
                add("00423", section,
                    QStringLiteral("PrezzoTotale %1 diverso da PrezzoUnitario per Quantita con gli sconti (%2)")
                        .arg(Text(Child(line, "PrezzoTotale")), QString::number(expected, 'f', 8)));
            const RateNatura key{RateKey(rate), natura};
            // The sum takes PrezzoTotale as the file states it, not the recomputed figure, since
            // the summaries are held against the written totals.
            charged[key] += total;
            present.insert(key);
            presentRates.insert(key.first);
            if (!natura.isEmpty())
                presentNature.insert(natura);
        }
        if (lineWithholding && !withholding)
            add("00411", QStringLiteral("2.1.1.5 <DatiRitenuta>"),
                QStringLiteral("Righe con Ritenuta SI senza il blocco DatiRitenuta"));

        const QString summarySection = QStringLiteral("2.2.2 <DatiRiepilogo>");
        std::map<RateNatura, double> summarised;
        std::set<RateNatura> summaries;
        std::set<QString> summaryNature;
        for (xmlNode* summary : Children(goods, "DatiRiepilogo")) {
            const double rate = Number(Child(summary, "AliquotaIVA"));
            const QString natura = Text(Child(summary, "Natura"));
            const double taxable = Number(Child(summary, "ImponibileImporto"));
            const double tax = Number(Child(summary, "Imposta"));
            checkRate(rate, summarySection);
            if (IsZeroRate(rate) && natura.isEmpty())
                add("00429", summarySection, QStringLiteral("Natura assente con AliquotaIVA pari a zero"));
            if (!IsZeroRate(rate) && !natura.isEmpty())
                add("00430", summarySection, QStringLiteral("Natura presente con AliquotaIVA diversa da zero"));
            // The prefix test covers the sub-codes as well, such as "N6.1".
            if (natura.startsWith(QLatin1String("N6")) && Text(Child(summary, "EsigibilitaIVA")) == QLatin1String("S"))
                add("00420", summarySection,
                    QStringLiteral("Natura %1 (inversione contabile) con EsigibilitaIVA S (scissione dei pagamenti)").arg(natura));
            checkNaturaInForce(natura, date, summarySection);
            // The tolerance leaves room for rounding the tax: 33.33 at 22% is 7.3326, and a
            // written 7.33 passes.
            if (std::fabs(tax - taxable * rate / 100) > kCent)
                add("00421", summarySection,
                    QStringLiteral("Imposta %1 diversa da ImponibileImporto %2 per AliquotaIVA %3")
                        .arg(Amount(tax), Amount(taxable), QString::number(rate, 'f', 2)));
            const RateNatura key{RateKey(rate), natura};
            summaries.insert(key);
            // Summaries that share rate and Natura are added together, so an amount split over two
            // of them still agrees with its lines.
            summarised[key] += taxable;
            // Arrotondamento stands on the side of the lines: the taxable amount is their sum plus it.
            charged[key] += Number(Child(summary, "Arrotondamento"));
            if (!natura.isEmpty())
                summaryNature.insert(natura);
            // Looks at the rate alone, whatever the Natura.
            if (!presentRates.count(key.first))
                add("00443", summarySection,
                    QStringLiteral("AliquotaIVA %1 del riepilogo assente dalle righe e dalla cassa previdenziale")
                        .arg(QString::number(rate, 'f', 2)));
        }
        // Here rate and Natura must match as a pair: lines at 0% with N4 are not covered by a 0%
        // summary with N3.5.
        for (const RateNatura& key : present)
            if (!summaries.count(key))
                add("00419", summarySection, QStringLiteral("Manca il riepilogo di %1").arg(Describe(key)));
        for (const QString& natura : presentNature)
            if (!summaryNature.count(natura))
                add("00444", summarySection, QStringLiteral("Natura %1 delle righe assente dai riepiloghi").arg(natura));
        // The same comparison in the other direction, under the same code.
        for (const QString& natura : summaryNature)
            if (!presentNature.count(natura))
                add("00444", summarySection, QStringLiteral("Natura %1 dei riepiloghi assente dalle righe").arg(natura));
        for (const auto& [key, taxable] : summarised) {
            // The entry already exists, because the summary loop added Arrotondamento to it, even
            // if 0. Lines of 60.50 and 39.48 with a rounding of 0.02 agree with a taxable amount
            // of 100.00.
            const double lines = charged[key];
            if (std::fabs(taxable - lines) > kCent)
                add("00422", summarySection,
                    QStringLiteral("ImponibileImporto %1 di %2 diverso dalla somma delle righe, della cassa e "
                                   "dell'arrotondamento (%3)")
                        .arg(Amount(taxable), Describe(key), QString::number(lines, 'f', 2)));
        }
    }

private:
    // Half a hundredth is also the limit below which RateKey rounds to 0, so a rate treated as
    // zero here has the key 0 too.
    static bool IsZeroRate(double rate) { return std::fabs(rate) < 0.005; }
};

}  // namespace

std::vector<FatturaPACheckFinding> CheckFatturaPAFile(const QByteArray& xml)
{
    Checker checker;
    // No network access while parsing, and libxml2 prints no messages of its own. The file name is
    // just a label for the document in memory.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The checks need a tree, so this finding stands alone; there is no document to free on this
    // path.
    if (doc == nullptr) {
        checker.add("", QString(), QStringLiteral("Il file non è un documento Xml corretto"));
        return checker.findings;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    // A file without a header skips only the header checks; the bodies are still examined.
    if (xmlNode* header = Child(root, "FatturaElettronicaHeader"))
        checker.checkHeader(root, header);
    for (xmlNode* body : Children(root, "FatturaElettronicaBody"))
        checker.checkBody(body);
    // The node pointers are invalid from here on. The findings hold their own strings and can be
    // returned.
    xmlFreeDoc(doc);
    return checker.findings;
}

}  // namespace zel
