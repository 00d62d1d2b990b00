#include "edocs/fatturapa_import.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_general_data_writer.h"
#include "printing/document_parameters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

namespace zel {

namespace {

ImportedInvoiceTreeState importedTree;
FatturaPAImportFailure lastFailure = FatturaPAImportFailure::None;
QStringList lastNotes;
StateResetRegistration resetImport([] {
    importedTree = ImportedInvoiceTreeState();
    lastFailure = FatturaPAImportFailure::None;
    lastNotes.clear();
});

// A file with fewer nodes is no invoice.
constexpr int kMinInvoiceTreeNodes = 11;
constexpr int kMaxBlocks = 100;
constexpr int kMaxReasonRows = 99;
constexpr int kMaxLines = 9999;
// The line numbers a note lists before "...".
constexpr int kListedLines = 10;
// The exchange system's tolerance between the lines and a summary: beyond it a difference is no
// rounding.
constexpr double kRoundingTolerance = 1.0;

const QString kHeader = QStringLiteral("FatturaElettronica,FatturaElettronicaHeader,");
const QString kBody = QStringLiteral("FatturaElettronica,FatturaElettronicaBody,");

// Whether the tree has that many nodes, the root included: counted only as far as needed.
bool HasAtLeastNodes(const XmlTreeNode& root, int wanted)
{
    int left = wanted;
    const std::function<bool(const XmlTreeNode&)> reach = [&](const XmlTreeNode& node) {
        if (--left <= 0)
            return true;
        for (const XmlTreeNode& child : node.children)
            if (reach(child))
                return true;
        return false;
    };
    return reach(root);
}

// The occurrence suffix of a repeated block: none for the first, "#n" from the second on.
QString Nth(const QString& name, int n)
{
    return n <= 1 ? name : name + u'#' + QString::number(n);
}

QString Value(const QString& path)
{
    return XmlTreeValue(path);
}

QString Value(const XmlTreeNode* from, const QString& path)
{
    return from ? FindXmlTreeValue(*from, path, QString()) : QString();
}

// The first child of that name: the lookup of a line's elements, without reading a path.
const XmlTreeNode* Child(const XmlTreeNode* from, QLatin1String name)
{
    if (!from)
        return nullptr;
    for (const XmlTreeNode& child : from->children)
        if (child.name == name)
            return &child;
    return nullptr;
}

QString ChildValue(const XmlTreeNode* from, QLatin1String name)
{
    const XmlTreeNode* child = Child(from, name);
    return child ? child->value : QString();
}

// The blocks "name", "name#2" ... under the parent in order, at most kMaxBlocks, up to the first
// missing one or the first that ends() stops at; read() takes each with its row, from 1. The rows.
template <class Ends, class Read>
int ReadNumberedBlocks(const XmlTreeNode* parent, const QString& name, Ends ends, Read read)
{
    int rows = 0;
    for (int n = 1; n <= kMaxBlocks && parent; ++n) {
        const XmlTreeNode* block = FindXmlTreeNode(*parent, Nth(name, n));
        if (!block || ends(*block))
            break;
        read(*block, ++rows);
    }
    return rows;
}

// The block's path ends with its ","; the person box is ticked by a surname.
void ImportRegistryData(EInvoiceFormData& form, const QString& block, const EInvoiceRegistryFields& f)
{
    form.*f.country = Value(block + QStringLiteral("IdFiscaleIVA,IdPaese"));
    form.*f.vatNumber = Value(block + QStringLiteral("IdFiscaleIVA,IdCodice"));
    form.*f.fiscalCode = Value(block + QStringLiteral("CodiceFiscale"));
    form.*f.company = Value(block + QStringLiteral("Anagrafica,Denominazione"));
    form.*f.firstName = Value(block + QStringLiteral("Anagrafica,Nome"));
    form.*f.surname = Value(block + QStringLiteral("Anagrafica,Cognome"));
    form.*f.person = !IsBlank(form.*f.surname);
    form.*f.title = Value(block + QStringLiteral("Anagrafica,Titolo"));
    form.*f.eori = Value(block + QStringLiteral("Anagrafica,CodEORI"));
}

// The first item whose leading characters are the value; -1 when none or the value is empty.
int ComboIndex(const QStringList& items, const QString& value)
{
    const QString wanted = UpperCaseText(value.trimmed());
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < items.size(); ++i)
        if (UpperCaseText(items.at(i).trimmed()).startsWith(wanted))
            return i;
    return -1;
}

// An editable list keeps a value it does not offer: the currency or code type stays as written.
QString EditableComboText(const QStringList& items, const QString& value)
{
    const int index = ComboIndex(items, value);
    return index >= 0 ? items.at(index) : value.trimmed();
}

bool FlagEqual(const QString& value, const QString& wanted)
{
    return UpperCaseText(value.trimmed()) == wanted;
}

// Sets a cell, growing the table to hold it.
void SetCell(EInvoiceTable& table, int row, int column, int columns, const QStringList& captions,
             const QString& value)
{
    if (table.empty())
        table.push_back(captions);
    while (int(table.size()) <= row)
        table.push_back(QStringList(columns));
    QStringList& cells = table[size_t(row)];
    while (cells.size() <= column)
        cells << QString();
    cells[column] = value;
}

// A "ScontoMaggiorazione" block's percentage and amount, a surcharge ("MG") negative.
struct DiscountBlock {
    double percent = 0;
    double amount = 0;
};
DiscountBlock ReadDiscountBlock(const XmlTreeNode* found)
{
    DiscountBlock d;
    if (!found)
        return d;
    d.percent = ParseFatturaPANumber(ChildValue(found, QLatin1String("Percentuale")));
    d.amount = ParseFatturaPANumber(ChildValue(found, QLatin1String("Importo")));
    if (FlagEqual(ChildValue(found, QLatin1String("Tipo")), QStringLiteral("MG"))) {
        d.percent = -d.percent;
        d.amount = -d.amount;
    }
    return d;
}

DiscountBlock ReadDiscount(const XmlTreeNode* from, const QString& block)
{
    return ReadDiscountBlock(from ? FindXmlTreeNode(*from, block) : nullptr);
}

// The elements of a line that the import reads, found in one pass over its children: the first of
// each name, and the first three discount blocks.
struct LineElements {
    const XmlTreeNode* description = nullptr;
    const XmlTreeNode* code = nullptr;
    const XmlTreeNode* quantity = nullptr;
    const XmlTreeNode* unit = nullptr;
    const XmlTreeNode* vat = nullptr;
    const XmlTreeNode* price = nullptr;
    const XmlTreeNode* kind = nullptr;
    const XmlTreeNode* natura = nullptr;
    std::array<const XmlTreeNode*, 3> discounts{};
};

LineElements ReadLineElements(const XmlTreeNode& line)
{
    static const std::pair<QLatin1String, const XmlTreeNode* LineElements::*> named[] = {
        {QLatin1String("Descrizione"), &LineElements::description},
        {QLatin1String("CodiceArticolo"), &LineElements::code},
        {QLatin1String("Quantita"), &LineElements::quantity},
        {QLatin1String("UnitaMisura"), &LineElements::unit},
        {QLatin1String("AliquotaIVA"), &LineElements::vat},
        {QLatin1String("PrezzoUnitario"), &LineElements::price},
        {QLatin1String("TipoCessionePrestazione"), &LineElements::kind},
        {QLatin1String("Natura"), &LineElements::natura},
    };
    const QLatin1String discount("ScontoMaggiorazione");
    LineElements e;
    std::size_t discounts = 0;
    for (const XmlTreeNode& child : line.children) {
        const qsizetype size = child.name.size();
        if (size == discount.size() && child.name == discount) {
            if (discounts < e.discounts.size())
                e.discounts[discounts++] = &child;
            continue;
        }
        for (const auto& [name, member] : named) {
            if (size == name.size() && e.*member == nullptr && child.name == name) {
                e.*member = &child;
                break;
            }
        }
    }
    return e;
}

QString ValueOf(const XmlTreeNode* node)
{
    return node ? node->value : QString();
}

// "2026-03-15T10:30:00" into date, hour and minute.
void SplitDateTime(const QString& value, QString& date, QString& hour, QString& minute)
{
    const qsizetype t = value.indexOf(u'T');
    date = FatturaPADateToText(t < 0 ? value : value.left(t));
    const QString time = t < 0 ? QString() : value.mid(t + 1);
    hour = time.mid(0, 2);
    minute = time.mid(3, 2);
}

void ImportTransmission(EInvoiceFormData& form)
{
    form.Ed_NumInvio1 = Value(kHeader + QStringLiteral("DatiTrasmissione,ProgressivoInvio"));
    // "IT01234567890_0A7Z3.xml.p7m": the progressive ends before the first ".", whatever the envelope.
    const QString& source =
        ImportedInvoiceTree.SourcePath.isEmpty() ? ImportedInvoiceTree.FilePath : ImportedInvoiceTree.SourcePath;
    const QString base = ExtractBaseNameClean(source);
    if (base.size() > 4)
        form.Ed_ProgrFile1 = base.right(5);
    form.RadioButton_UPA6 =
        FindXmlTreeValue(kHeader + QStringLiteral("DatiTrasmissione,FormatoTrasmissione"), QStringLiteral("FPA12")) !=
        QLatin1String("FPR12");
    form.Ed_CodUf1 = Value(kHeader + QStringLiteral("DatiTrasmissione,CodiceDestinatario"));
    form.Ed_PecCl1 = Value(kHeader + QStringLiteral("DatiTrasmissione,PECDestinatario"));
    form.Ed_Rif_126 = Value(kHeader + QStringLiteral("CedentePrestatore,RiferimentoAmministrazione"));
}

void ImportParty(EInvoiceFormData& form, Rec_TestFatt2v& h)
{
    const bool sales = IsSalesDocument();
    const QString p = kHeader + (sales ? QStringLiteral("CessionarioCommittente,") : QStringLiteral("CedentePrestatore,"));
    form.Ed_IT6 = Value(p + QStringLiteral("DatiAnagrafici,IdFiscaleIVA,IdPaese"));
    h.PartitaIva = Value(p + QStringLiteral("DatiAnagrafici,IdFiscaleIVA,IdCodice"));
    h.CodiceFisc = Value(p + QStringLiteral("DatiAnagrafici,CodiceFiscale"));
    const QString surname = Value(p + QStringLiteral("DatiAnagrafici,Anagrafica,Cognome"));
    const QString name = Value(p + QStringLiteral("DatiAnagrafici,Anagrafica,Nome"));
    const QString company = Value(p + QStringLiteral("DatiAnagrafici,Anagrafica,Denominazione"));
    h.DestFattNom1 = surname;
    h.DestFattNom2 = name;
    form.CheckBox_Fis6 = !name.isEmpty();
    if (sales) {
        if (form.CheckBox_Fis6)
            h.DestFattNom1 = surname + (surname.contains(u' ') ? QStringLiteral(" - ") : QStringLiteral(" ")) + name;
        else
            h.DestFattNom1 = company;
        h.DestFattNom2.clear();
    } else if (!form.CheckBox_Fis6) {
        h.DestFattNom1 = company;
    }
    form.Ed_TitOnor6 = Value(p + QStringLiteral("DatiAnagrafici,Anagrafica,Titolo"));
    form.Ed_NumEori6 = Value(p + QStringLiteral("DatiAnagrafici,Anagrafica,CodEORI"));
    h.DestFattInd = Value(p + QStringLiteral("Sede,Indirizzo"));
    h.Cap = Value(p + QStringLiteral("Sede,CAP"));
    h.DestFattCit = Value(p + QStringLiteral("Sede,Comune"));
    h.Prov = Value(p + QStringLiteral("Sede,Provincia"));
}

void ImportThirdParty(EInvoiceFormData& form)
{
    ImportRegistryData(form, kHeader + QStringLiteral("TerzoIntermediarioOSoggettoEmittente,DatiAnagrafici,"),
                       kIntermediaryRegistryFields);
    form.CheckBox_151 = !IsBlank(form.Ed_15112_Iva);
    const QString issuer = Value(kHeader + QStringLiteral("SoggettoEmittente"));
    form.RadioGroup_16 = issuer == QLatin1String("TZ") ? 2 : issuer == QLatin1String("CC") ? 1 : 0;
}

void ImportGeneralData(EInvoiceFormData& form, Rec_TestFatt2v& h)
{
    const QString d = kBody + QStringLiteral("DatiGenerali,DatiGeneraliDocumento,");
    form.Cb_TipDoc4 = ComboIndex(DocumentTypeChoices(), Value(d + QStringLiteral("TipoDocumento")));
    form.Cbt_Divisa4 = EditableComboText(CurrencyChoices(), Value(d + QStringLiteral("Divisa")));
    int day = 0;
    int month = 0;
    int year = 0;
    if (ParseIsoDateParts(Value(d + QStringLiteral("Data")), day, month, year)) {
        h.DGG = std::uint16_t(day);
        h.DMM = std::uint16_t(month);
        h.DAA = std::uint16_t(year);
    }
    SetAlphanumericDocumentNumber(Value(d + QStringLiteral("Numero")));
    form.Cb_TipRit4 = ComboIndex(WithholdingTypeChoices(), Value(d + QStringLiteral("DatiRitenuta,TipoRitenuta")));
    h.TotaleRitAcc = ParseFatturaPANumber(Value(d + QStringLiteral("DatiRitenuta,ImportoRitenuta")));
    h.PercRitAcc = float(ParseFatturaPANumber(Value(d + QStringLiteral("DatiRitenuta,AliquotaRitenuta"))));
    form.Cb_CasPag4 = ComboIndex(WithholdingReasonChoices(), Value(d + QStringLiteral("DatiRitenuta,CausalePagamento")));
    form.Ed_21161 = Value(d + QStringLiteral("DatiBollo,NumeroBollo"));
    form.Ed_21162 = Value(d + QStringLiteral("DatiBollo,ImportoBollo"));
    form.CheckBox_BolVirt = !IsBlank(form.Ed_21162);
    const QString fund = d + QStringLiteral("DatiCassaPrevidenziale,");
    form.Cb_TpCas4 = ComboIndex(PensionFundChoices(), Value(fund + QStringLiteral("TipoCassa")));
    h.PercContrb3 = float(ParseFatturaPANumber(Value(fund + QStringLiteral("AlCassa"))));
    h.TotaleContrb = ParseFatturaPANumber(Value(fund + QStringLiteral("ImportoContributoCassa")));
    h.IvaContrb3 = float(ParseFatturaPANumber(Value(fund + QStringLiteral("AliquotaIVA"))));
    form.Cb_EsCas4 = ComboIndex(NaturaChoices(), Value(fund + QStringLiteral("Natura")));
    form.Ed_RifAmm4 = Value(fund + QStringLiteral("RiferimentoAmministrazione"));

    const XmlTreeNode& root = ImportedInvoiceTree.Root;
    h.ScontoPerc1 = ReadDiscount(&root, d + QStringLiteral("ScontoMaggiorazione")).percent;
    h.SCONTO2PERC = int(std::lround(ReadDiscount(&root, d + QStringLiteral("ScontoMaggiorazione#2")).percent));
    h.SCONTO3PERC = int(std::lround(ReadDiscount(&root, d + QStringLiteral("ScontoMaggiorazione#3")).percent));
    h.ArrotTotDoc = float(ParseFatturaPANumber(Value(d + QStringLiteral("Arrotondamento"))));

    form.Ed_Causale = Value(d + QStringLiteral("Causale"));
    for (int row = 1; row <= kMaxReasonRows; ++row) {
        const QString reason = Value(d + Nth(QStringLiteral("Causale"), row));
        if (reason.isEmpty())
            break;
        SetCell(form.StringGrid_Causale, row, 0, 1, ReasonTableCaptions(), reason);
    }
    form.CheckBox_Art73 = FlagEqual(Value(d + QStringLiteral("Art73")), QStringLiteral("SI"));
}

// The element names of a reference block's columns; the key column and the date column.
struct ReferenceBlock {
    const char* block;
    EInvoiceTable EInvoiceFormData::*grid;
    bool EInvoiceFormData::*flag;
    std::vector<const char*> columns;
    int key;
    int dateColumn;
    int lineColumn;  // the line references, all of them joined by blanks; -1 none
};

void ImportReferenceBlocks(EInvoiceFormData& form)
{
    const std::vector<const char*> reference = {"RiferimentoNumeroLinea", "IdDocumento", "Data", "NumItem",
                                                "CodiceCommessaConvenzione", "CodiceCUP", "CodiceCIG"};
    const ReferenceBlock blocks[] = {
        {"DatiOrdineAcquisto", &EInvoiceFormData::StringGrid_212, &EInvoiceFormData::CheckBox_212, reference, 1, 2, 0},
        {"DatiContratto", &EInvoiceFormData::StringGrid_213, &EInvoiceFormData::CheckBox_213, reference, 1, 2, 0},
        {"DatiConvenzione", &EInvoiceFormData::StringGrid_214, &EInvoiceFormData::CheckBox_214, reference, 1, 2, 0},
        {"DatiRicezione", &EInvoiceFormData::StringGrid_215, &EInvoiceFormData::CheckBox_215, reference, 1, 2, 0},
        {"DatiFattureCollegate", &EInvoiceFormData::StringGrid_216, &EInvoiceFormData::CheckBox_216, reference, 1, 2,
         0},
        {"DatiSAL", &EInvoiceFormData::StringGrid_217, &EInvoiceFormData::CheckBox_217, {"RiferimentoFase"}, 0, -1, -1},
        {"DatiDDT", &EInvoiceFormData::StringGrid_218, &EInvoiceFormData::CheckBox_218,
         {"NumeroDDT", "DataDDT", "RiferimentoNumeroLinea"}, 0, 1, 2},
    };
    const XmlTreeNode* general = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiGenerali"));
    for (const ReferenceBlock& b : blocks) {
        EInvoiceTable& grid = form.*(b.grid);
        const int columns = int(b.columns.size());
        const QStringList captions = grid.empty() ? QStringList() : grid.front();
        const QString key = QString::fromLatin1(b.columns[size_t(b.key)]);
        const int rows = ReadNumberedBlocks(
            general, QString::fromLatin1(b.block),
            [&](const XmlTreeNode& block) { return IsBlank(Value(&block, key)); },
            [&](const XmlTreeNode& block, int row) {
                for (int column = 0; column < columns; ++column) {
                    const QString element = QString::fromLatin1(b.columns[size_t(column)]);
                    QString value = Value(&block, element);
                    if (column == b.dateColumn) {
                        value = FatturaPADateToText(value);
                    } else if (column == b.lineColumn) {
                        // The writer writes one element per line number of the cell.
                        QStringList lines;
                        for (const XmlTreeNode& child : block.children)
                            if (child.name == element && !child.value.isEmpty())
                                lines << child.value;
                        value = lines.join(u' ');
                    }
                    SetCell(grid, row, column, columns, captions, value);
                }
            });
        if (rows > 0)
            form.*(b.flag) = true;
    }
}

void ImportTransport(EInvoiceFormData& form)
{
    const QString r = kBody + QStringLiteral("DatiGenerali,DatiTrasporto,");
    const QString v = r + QStringLiteral("DatiAnagraficiVettore,");
    ImportRegistryData(form, v, kCarrierRegistryFields);
    form.Ed_21914 = Value(v + QStringLiteral("NumeroLicenzaGuida"));
    form.CheckBox_2191 = !IsBlank(form.Ed_PivaV);
    form.Ed_2192 = Value(r + QStringLiteral("MezzoTrasporto"));
    form.Ed_2193 = Value(r + QStringLiteral("CausaleTrasporto"));
    form.Ed_2194 = Value(r + QStringLiteral("NumeroColli"));
    form.Ed_2195 = Value(r + QStringLiteral("Descrizione"));
    form.Ed_2196 = Value(r + QStringLiteral("UnitaMisuraPeso"));
    form.Ed_2197 = Value(r + QStringLiteral("PesoLordo"));
    form.Ed_2198 = Value(r + QStringLiteral("PesoNetto"));
    SplitDateTime(Value(r + QStringLiteral("DataOraRitiro")), form.Ed_2199d, form.Ed_2199o, form.Ed_2199m);
    form.Ed_21910 = FatturaPADateToText(Value(r + QStringLiteral("DataInizioTrasporto")));
    form.Ed_21911 = Value(r + QStringLiteral("TipoResa"));
    QString* address[] = {&form.Ed_219121, &form.Ed_219122, &form.Ed_219123,
                          &form.Ed_219124, &form.Ed_219125, &form.Ed_219126};
    const char* parts[] = {"Indirizzo", "NumeroCivico", "CAP", "Comune", "Provincia", "Nazione"};
    bool anyAddress = false;
    for (int i = 0; i < 6; ++i) {
        *address[i] = Value(r + QStringLiteral("IndirizzoResa,") + QLatin1String(parts[i]));
        anyAddress = anyAddress || !IsBlank(*address[i]);
    }
    form.CheckBox_21912 = anyAddress;
    SplitDateTime(Value(r + QStringLiteral("DataOraConsegna")), form.Ed_21913d, form.Ed_21913o, form.Ed_21913m);
    form.CheckBox_219 = !IsBlank(form.Ed_2193);

    form.Ed_2110 = Value(kBody + QStringLiteral("DatiGenerali,NormaDiRiferimento"));
    form.Ed_21111 = Value(kBody + QStringLiteral("DatiGenerali,FatturaPrincipale,NumeroFatturaPrincipale"));
    // Written back as "yyyy-mm-dd" by the writer, the date is kept as the page shows every date.
    form.Ed_21112 =
        FatturaPADateToText(Value(kBody + QStringLiteral("DatiGenerali,FatturaPrincipale,DataFatturaPrincipale")));
    form.CheckBox_2111 = !IsBlank(form.Ed_21111);
}

// The VAT code of an exempt line: the VAT table's entry whose description starts with the line's
// Natura, sub-code and all, so that the file written again carries the same code. A code the table
// lacks takes an entry of its family: "N3.5" the plain "N3" of an old table, the old "N3" the first
// "N3.x" of a new one; a family the table lacks, the old rule -(n + 10) for "Nn". The table is read at
// the first exempt line.
class NaturaVatCodes {
public:
    double code(const QString& natura)
    {
        const QString wanted = natura.trimmed().toUpper();
        if (!loaded_) {
            loaded_ = true;
            for (const auto& [vatCode, description] : ReadVatTableCodes()) {
                const QString carried = ReadNaturaCode(description);
                if (!carried.isEmpty() && vatCode <= 0)
                    entries_.emplace_back(carried, vatCode);
            }
        }
        const QString family = wanted.left(2);
        const auto find = [&](const auto& matches) {
            const auto found = std::find_if(entries_.begin(), entries_.end(), matches);
            return found == entries_.end() ? std::optional<double>() : std::optional<double>(found->second);
        };
        std::optional<double> entry = find([&](const auto& e) { return e.first == wanted; });
        if (!entry && wanted.size() > 2)
            entry = find([&](const auto& e) { return e.first == family; });
        if (!entry && wanted.size() == 2)
            entry = find([&](const auto& e) { return e.first.startsWith(family + u'.'); });
        if (entry)
            return *entry;
        if (wanted.size() >= 2 && wanted.at(0) == u'N' && wanted.at(1) >= u'1' && wanted.at(1) <= u'9')
            return -(wanted.at(1).digitValue() + 10);
        return 0;
    }

private:
    bool loaded_ = false;
    std::vector<std::pair<QString, double>> entries_;  // Natura and code, in table order
};

void ImportFatturaPALines(EInvoiceFormData& form)
{
    const QString l = kBody + QStringLiteral("DatiBeniServizi,DettaglioLinee");
    form.Cbt_TipCod5 = EditableComboText(ArticleCodeTypeChoices(), Value(l + QStringLiteral(",CodiceArticolo,CodiceTipo")));
    form.CheckBox_CodArt5 = !IsBlank(form.Cbt_TipCod5);
    form.Ed_Rif_22115 = Value(l + QStringLiteral(",RiferimentoAmministrazione"));

    const XmlTreeNode* goods = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiBeniServizi"));
    if (!goods)
        return;
    const bool vatIncluded = PricesIncludeVat();
    NaturaVatCodes naturaCodes;
    QStringList withoutDescription;
    // The lines are walked in order instead of looked up by number, the same occurrences; a line
    // without description is taken all the same, its figures belonging to the invoice's totals.
    int number = 0;
    for (const XmlTreeNode& line : goods->children) {
        if (line.name != QLatin1String("DettaglioLinee"))
            continue;
        if (++number > kMaxLines)
            continue;
        const LineElements e = ReadLineElements(line);
        const QString description = ValueOf(e.description);
        if (description.isEmpty() && withoutDescription.size() < kListedLines)
            withoutDescription << QString::number(number);
        else if (description.isEmpty() && withoutDescription.size() == kListedLines)
            withoutDescription << QStringLiteral("...");
        ARTC row;
        InitDetailRow(row);
        Rec_DettFatt2v& r = row.REC;
        r.DSCR = description;
        r.CODART = ChildValue(e.code, QLatin1String("CodiceValore"));
        const ELEM* article = FindArticle(r.CODART, 6);
        if (!article)
            article = FindArticle(r.DSCR, 4);
        if (article)
            r.CODART = GetElementPredefinedValue(ArticlesArchive.get(), article, 1);
        r.QTA1 = ParseFatturaPANumber(ValueOf(e.quantity));
        r.UM3 = ValueOf(e.unit);
        r.IVA3 = ParseFatturaPANumber(ValueOf(e.vat));
        const double price = ParseFatturaPANumber(ValueOf(e.price));
        r.PRZ = vatIncluded ? price * PercentToFactor(r.IVA3) : price;
        if (FlagEqual(ValueOf(e.kind), QStringLiteral("SC")) && price == 0)
            r.DSCR += QStringLiteral(" OMAGGIO");
        if (price != 0 && r.QTA1 == 0)
            r.QTA1 = 1;
        if (price != 0 && r.IVA3 == 0)
            r.IVA3 = naturaCodes.code(ValueOf(e.natura));
        if (!IsFreeGoodsRow(r.DSCR)) {
            const DiscountBlock first = ReadDiscountBlock(e.discounts[0]);
            r.SC1 = first.percent;
            r.SC2 = int(std::lround(ReadDiscountBlock(e.discounts[1]).percent));
            r.SC_3 = int(std::lround(ReadDiscountBlock(e.discounts[2]).percent));
            if (r.SC1 == 0 && r.SC2 == 0 && r.SC_3 == 0 && first.amount != 0)
                r.SC1 = price == 0 ? 0 : first.amount / price * 100;
        }
        AppendDetailRow(std::move(row));
    }
    if (number > kMaxLines)
        lastNotes << QStringLiteral("La fattura ha %1 righe: il documento ne contiene al massimo %2, le altre %3 non "
                                    "sono state importate")
                         .arg(number)
                         .arg(kMaxLines)
                         .arg(number - kMaxLines);
    if (!withoutDescription.isEmpty())
        lastNotes << QStringLiteral("Righe senza descrizione nella fattura (importate senza descrizione): ") +
                         withoutDescription.join(QStringLiteral(", "));
}

void ImportFatturaPAPayments(EInvoiceFormData& form, Rec_TestFatt2v& h)
{
    form.Cb_TipoPag6 =
        ComboIndex(PaymentConditionChoices(), Value(kBody + QStringLiteral("DatiPagamento,CondizioniPagamento")));
    static const char* const columns[] = {
        nullptr, "ModalitaPagamento", "DataRiferimentoTerminiPagamento", "GiorniTerminiPagamento",
        "DataScadenzaPagamento", "ImportoPagamento", "IstitutoFinanziario", "IBAN", "ABI", "CAB", "BIC",
        "Beneficiario", "CodUfficioPostale", "CognomeQuietanzante", "NomeQuietanzante", "CFQuietanzante",
        "TitoloQuietanzante", "ScontoPagamentoAnticipato", "DataLimitePagamentoAnticipato",
        "PenalitaPagamentiRitardati", "DataDecorrenzaPenale", "CodicePagamento"};
    static const int dateColumns[] = {2, 4, 18, 20};
    EInvoiceTable& grid = form.StringGrid_242;
    const QStringList captions = PaymentTableCaptions();
    const XmlTreeNode* payment = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiPagamento"));
    const int rows = ReadNumberedBlocks(
        payment, QStringLiteral("DettaglioPagamento"),
        [](const XmlTreeNode& detail) { return Value(&detail, QStringLiteral("ModalitaPagamento")).isEmpty(); },
        [&](const XmlTreeNode& detail, int row) {
            SetCell(grid, row, 0, kPaymentTableColumns, captions, QString::number(row));
            for (int column = 1; column < kPaymentTableColumns; ++column) {
                QString value = Value(&detail, QString::fromLatin1(columns[column]));
                if (std::find(std::begin(dateColumns), std::end(dateColumns), column) != std::end(dateColumns))
                    value = FatturaPADateToText(value);
                SetCell(grid, row, column, kPaymentTableColumns, captions, value);
            }
        });
    if (rows > 0)
        form.CheckBox_24 = true;
    h.COPASC9 = 400;

    QStringList dueDates;
    int withAmount = 0;
    for (int row = 1; row <= rows; ++row) {
        const QString amount = EInvoiceTableCell(grid, row, 5);
        if (IsBlank(amount))
            continue;
        ++withAmount;
        dueDates << EInvoiceTableCell(grid, row, 4).replace(u'|', u' ') << QString(amount).replace(u'|', u' ');
    }
    h.sScadDoc.clear();
    if (withAmount > 0) {
        h.sScadDoc = QString::number(withAmount) + u'|';
        for (const QString& field : dueDates)
            h.sScadDoc += field + u'|';
    }
}

void ImportFatturaPAAttachments(EInvoiceFormData& form)
{
    const XmlTreeNode* body = FindXmlTreeNode(ImportedInvoiceTree.Root, QStringLiteral("FatturaElettronica,FatturaElettronicaBody"));
    const QStringList captions = AttachmentTableCaptions();
    static const char* const columns[] = {"NomeAttachment", "AlgoritmoCompressione", "FormatoAttachment",
                                          "DescrizioneAttachment"};
    const int rows = ReadNumberedBlocks(
        body, QStringLiteral("Allegati"),
        [](const XmlTreeNode& attachment) { return Value(&attachment, QStringLiteral("NomeAttachment")).isEmpty(); },
        [&](const XmlTreeNode& attachment, int row) {
            for (int column = 0; column < 4; ++column)
                SetCell(form.StringGrid_25, row, column, kAttachmentTableColumns, captions,
                        Value(&attachment, QString::fromLatin1(columns[column])));
            SetCell(form.StringGrid_25, row, 4, kAttachmentTableColumns, captions, QString());
        });
    if (rows > 0)
        form.CheckBox_25 = true;
}

QString Normalised(const QString& text)
{
    return UpperCaseText(text.trimmed());
}

const ELEM* FindPartyByRole(const RecArchivio* archive, const QString& value, int role)
{
    if (IsBlank(value))
        return nullptr;
    const QString wanted = Normalised(value);
    for (const ELEM* e = archive->PE(); e; e = e->Psucc)
        if (Normalised(GetElementPredefinedValue(archive, e, role)) == wanted)
            return e;
    return nullptr;
}

// True when the party must be created: no element by VAT number or fiscal code, and none by name
// that agrees on them.
bool ResolveImportedParty(const RecArchivio* archive, Rec_TestFatt2v& h)
{
    if (!archive)
        return true;
    const ELEM* found = FindPartyByRole(archive, h.PartitaIva, 9);
    if (!found)
        found = FindPartyByRole(archive, h.CodiceFisc, 10);
    if (found) {
        h.NOMECLIFATT = found->CodiceInt;
        return false;
    }
    found = FindPartyByRole(archive, h.DestFattNom1, 1);
    if (!found)
        return true;
    h.NOMECLIFATT = found->CodiceInt;
    const std::pair<const QString*, int> checks[] = {{&h.PartitaIva, 9}, {&h.CodiceFisc, 10}, {&h.DestFattNom1, 1}};
    for (const auto& [value, role] : checks)
        if (!IsBlank(*value) && Normalised(*value) != Normalised(GetElementPredefinedValue(archive, found, role)))
            return true;
    return false;
}

}  // namespace

ImportedInvoiceTreeState& ImportedInvoiceTree = importedTree;
FatturaPAImportFailure& LastFatturaPAImportFailure = lastFailure;
QStringList& LastFatturaPAImportNotes = lastNotes;

QString FatturaPAImportFailureText(FatturaPAImportFailure failure)
{
    switch (failure) {
    case FatturaPAImportFailure::NotAnInvoice:
        return QStringLiteral("Il file non contiene una Fattura Elettronica");
    case FatturaPAImportFailure::NoTaxCode:
        return QStringLiteral("Nella Fattura Elettronica mancano la Partita Iva e il Codice Fiscale");
    case FatturaPAImportFailure::None:
        break;
    }
    return QString();
}

bool LoadInvoiceXmlTree(const QString& path, const QString& sourcePath)
{
    ImportedInvoiceTree.FilePath = path;
    ImportedInvoiceTree.SourcePath = sourcePath.isEmpty() ? path : sourcePath;
    return ReadXmlElementTree(path, ImportedInvoiceTree.Root, {QStringLiteral("Inizio_Xml"), true});
}

const XmlTreeNode* FindXmlTreeNode(const XmlTreeNode& from, const QString& path)
{
    const XmlTreeNode* node = &from;
    for (const QStringView rawComponent : QStringView(path).tokenize(u',')) {
        QStringView component = rawComponent.trimmed();
        int wanted = 1;
        const qsizetype hash = component.indexOf(u'#');
        if (hash >= 0) {
            wanted = std::max(1, component.mid(hash + 1, 10).trimmed().toInt());
            component = component.left(hash).trimmed();
        }
        const XmlTreeNode* next = nullptr;
        int seen = 0;
        for (const XmlTreeNode& child : node->children) {
            if (child.name == component && ++seen == wanted) {
                next = &child;
                break;
            }
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

QString FindXmlTreeValue(const XmlTreeNode& from, const QString& path, const QString& defaultValue)
{
    const XmlTreeNode* node = FindXmlTreeNode(from, path);
    return node ? node->value : defaultValue;
}

QString FindXmlTreeValue(const QString& path, const QString& defaultValue)
{
    return FindXmlTreeValue(ImportedInvoiceTree.Root, path, defaultValue);
}

QString XmlTreeValue(const QString& path)
{
    return FindXmlTreeValue(path, QString());
}

double ParseFatturaPANumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // The schema's decimal form: the program's own reader would take a "." followed by eight
    // decimals as a thousands mark.
    qsizetype i = 0;
    if (t.at(0) == u'-' || t.at(0) == u'+')
        ++i;
    const qsizetype digits = i;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    bool plain = i > digits;
    if (plain && i < t.size() && t.at(i) == u'.') {
        ++i;
        const qsizetype decimals = i;
        while (i < t.size() && t.at(i).isDigit())
            ++i;
        plain = i > decimals;
    }
    if (plain && i == t.size()) {
        // Read from the bytes: the general conversion costs more than the rest of a line's mapping.
        char buffer[64];
        const qsizetype first = t.at(0) == u'+' ? 1 : 0;
        const qsizetype size = t.size() - first;
        bool ascii = size < qsizetype(sizeof buffer);
        for (qsizetype k = 0; ascii && k < size; ++k) {
            const char16_t c = t.at(first + k).unicode();
            ascii = c < 128;
            buffer[k] = char(c);
        }
        double value = 0;
        if (ascii) {
            const auto read = std::from_chars(buffer, buffer + size, value);
            if (read.ec == std::errc() && read.ptr == buffer + size)
                return value;
        }
        bool ok = false;
        value = t.toDouble(&ok);
        if (ok)
            return value;
    }
    return ParseNumberOrZero(t, 30);
}

QString FatturaPADateToText(const QString& value)
{
    int day = 0;
    int month = 0;
    int year = 0;
    if (value.trimmed().isEmpty() || !ParseIsoDateParts(value.trimmed(), day, month, year))
        return value.trimmed();
    return QStringLiteral("%1/%2/%3").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

void ImportFatturaPAXml()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EInvoiceFormData form;
    UnpackDocumentEInvoiceData(h.sFattutaPa, form);
    ImportTransmission(form);
    ImportParty(form, h);
    ImportThirdParty(form);
    ImportGeneralData(form, h);
    ImportReferenceBlocks(form);
    ImportTransport(form);
    ImportFatturaPALines(form);
    form.Cb_EsigIva5 =
        ComboIndex(VatChargeabilityChoices(), Value(kBody + QStringLiteral("DatiBeniServizi,DatiRiepilogo,EsigibilitaIVA")));
    ImportFatturaPAPayments(form, h);
    ImportFatturaPAAttachments(form);
    if (const XmlTreeNode* invoice = FindXmlTreeNode(ImportedInvoiceTree.Root, QStringLiteral("FatturaElettronica"))) {
        const auto bodies = std::count_if(invoice->children.begin(), invoice->children.end(), [](const XmlTreeNode& n) {
            return n.name == QLatin1String("FatturaElettronicaBody");
        });
        if (bodies > 1)
            lastNotes << QStringLiteral("Il file contiene %1 fatture: è stata importata solo la prima").arg(bodies);
    }

    h.sFattutaPa = PackDocumentEInvoiceData(form);
    h.FatturaPaOk = true;
    h.SplitPaymentOk = form.Cb_EsigIva5 == 3;
    h.NotaCreditoOk = form.Cb_TipDoc4 == kCreditNoteDocumentType;
    h.NomeDoc = DocumentParameters.DocumentTitle;
    for (int i = 0; i < kExtraDataCount; ++i) {
        h.DOMANDE3[size_t(i)] = DocumentParameters.ExtraDataQuestion[size_t(i)];
        h.RISPOSTE3[size_t(i)].clear();
    }
}

bool ImportFatturaPAFile(RecArchivio* partyArchive, bool& newParty)
{
    ClearDocumentHeader();
    FreeDetailRows();
    newParty = false;
    LastFatturaPAImportFailure = FatturaPAImportFailure::None;
    lastNotes.clear();
    ImportFatturaPAXml();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    newParty = ResolveImportedParty(partyArchive, h);
    if (!HasAtLeastNodes(ImportedInvoiceTree.Root, kMinInvoiceTreeNodes)) {
        LastFatturaPAImportFailure = FatturaPAImportFailure::NotAnInvoice;
        return false;
    }
    if (IsBlank(h.PartitaIva) && IsBlank(h.CodiceFisc)) {
        LastFatturaPAImportFailure = FatturaPAImportFailure::NoTaxCode;
        return false;
    }
    return true;
}

void MatchImportedInvoiceTotals()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const ExactRowFigures exact;
    h.ArrotVentIva = {};
    RecomputeDocumentTotals();
    const auto amount = [](double value) { return FormatNumber(12, false, value).trimmed(); };

    // The file's taxable amount of each VAT code, the summaries of one rate or Natura added up.
    std::vector<std::pair<double, double>> taxable;
    const XmlTreeNode* goods = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiBeniServizi"));
    if (goods) {
        NaturaVatCodes naturaCodes;
        for (const XmlTreeNode& summary : goods->children) {
            if (summary.name != QLatin1String("DatiRiepilogo"))
                continue;
            const double rate = ParseFatturaPANumber(Value(&summary, QStringLiteral("AliquotaIVA")));
            const double code = rate != 0 ? rate : naturaCodes.code(Value(&summary, QStringLiteral("Natura")));
            const double value = ParseFatturaPANumber(Value(&summary, QStringLiteral("ImponibileImporto")));
            const auto same =
                std::find_if(taxable.begin(), taxable.end(), [&](const auto& t) { return t.first == code; });
            if (same != taxable.end())
                same->second += value;
            else
                taxable.emplace_back(code, value);
        }
    }
    bool adjusted = false;
    for (const auto& [code, value] : taxable) {
        for (std::size_t i = 0; i < h.ALQ_IVA.size(); ++i) {
            if (code == 0 || h.ALQ_IVA[i] != code)
                continue;
            const double difference = value - h.TOTALI_IMP[i];
            if (std::fabs(difference) <= kRoundingTolerance + 0.001) {
                h.ArrotVentIva[i] = float(difference);
                adjusted = adjusted || IsNonZero(difference);
            } else {
                lastNotes << QStringLiteral("L'imponibile del codice IVA %1 (%2) differisce da quello della fattura "
                                            "(%3)")
                                 .arg(FormatNumber(11, false, code).trimmed(), amount(h.TOTALI_IMP[i]), amount(value));
            }
            break;
        }
    }
    if (adjusted)
        RecomputeDocumentTotals();

    const QString total = Value(kBody + QStringLiteral("DatiGenerali,DatiGeneraliDocumento,ImportoTotaleDocumento"));
    if (IsBlank(total))
        return;
    const double wanted = ParseFatturaPANumber(total);
    const double difference = wanted - FatturaPADocumentTotal();
    if (std::fabs(difference) < 0.005)
        return;
    if (std::fabs(difference) <= kRoundingTolerance + 0.001) {
        h.ArrotTotDoc = float(h.ArrotTotDoc + difference);
        RecomputeDocumentTotals();
    } else {
        lastNotes << QStringLiteral("Il totale del documento (%1) differisce dall'importo totale della fattura (%2)")
                         .arg(amount(FatturaPADocumentTotal()), amount(wanted));
    }
}

}  // namespace zel
