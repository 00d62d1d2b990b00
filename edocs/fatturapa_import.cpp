/*
 * Turns the XML tree of an Italian electronic invoice into the program's current document and
 * records what the document could not keep as the file states it. LoadInvoiceXmlTree fills the
 * shared tree, ImportFatturaPAFile checks it and maps it onto the current header, the detail rows
 * and the packed form data, StoreImportedInvoiceTotals then puts the file's own totals over
 * computed ones, and CheckImportedInvoiceFigures compares the result with the file. These calls
 * depend on that order, since each works on what the one before left in the tree and the document.
 * The failure, its detail and the notes are module state, emptied when ImportFatturaPAFile starts
 * and added to by the later steps. Lookups go by comma-separated element paths that yield an empty
 * text for a missing element, so most mapping code has no separate branch for absence.
 */
#include "edocs/fatturapa_import.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/kept_years.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/detail_editing.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_general_data_writer.h"
#include "documents/document_parameters.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace zel {

namespace {

// The parsed file that the functions below read. Pointers to nodes taken from it hold only until
// the tree is loaded again or reset.
ImportedInvoiceTreeState importedTree;
FatturaPAImportFailure lastFailure = FatturaPAImportFailure::None;
QString lastFailureDetail;
// Texts for the user, in Italian, one for each thing the document keeps differently from the file.
// A note does not stop the import.
QStringList lastNotes;
// The callback assigns to the four objects instead of replacing them, so the public references
// bound to them further down stay valid after a reset.
StateResetRegistration resetImport([] {
    importedTree = ImportedInvoiceTreeState();
    lastFailure = FatturaPAImportFailure::None;
    lastFailureDetail.clear();
    lastNotes.clear();
});

// A file with fewer nodes is no invoice.
constexpr int kMinInvoiceTreeNodes = 11;
// Bounds ReadNumberedBlocks, used for the reference blocks and the attachments. Each "name#n"
// lookup walks the parent's children from the start again, so the cap also limits that repeated
// search.
constexpr int kMaxBlocks = 100;
// Rows of the Causale table that are filled, the caption row not counted.
constexpr int kMaxReasonRows = 99;
// Used by the import and by ReadFileFigures alike: both must stop taking lines at the same number,
// or the later comparison would look for lines that were not imported.
constexpr int kMaxLines = 9999;
// The payment table holds at most 999 rows, its caption row included.
constexpr int kMaxPaymentRows = 998;
// The line numbers a note lists before "...".
constexpr int kListedLines = 10;

// Path prefixes end with a comma so that an element name can be appended directly. The search
// starts among the children of the tree's root, so the root's own name is no part of a path.
const QString kHeader = QStringLiteral("FatturaElettronica,FatturaElettronicaHeader,");
// Carries no "#n", so it leads to the first body of the file. That is why one invoice is imported
// even when the file holds several.
const QString kBody = QStringLiteral("FatturaElettronica,FatturaElettronicaBody,");

// Whether the tree has that many nodes, the root included: counted only as far as needed.
bool HasAtLeastNodes(const XmlTreeNode& root, int wanted)
{
    // One counter shared by the whole recursion through the capture by reference. With wanted = 11
    // the eleventh node visited brings it to 0, and the true result then unwinds through every
    // level without visiting more nodes.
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
    // Nth("Causale", 1) is "Causale" and Nth("Causale", 3) is "Causale#3", the form
    // FindXmlTreeNode understands. An element without a suffix is its first occurrence there, so
    // both spellings agree.
    return n <= 1 ? name : name + u'#' + QString::number(n);
}

// Searches from the root of the loaded tree. A missing element and an empty one both give an empty
// text, so a caller that must tell them apart has to look for the node itself.
QString Value(const QString& path)
{
    return XmlTreeValue(path);
}

// Accepts a null starting node, which lets callers pass the result of a failed lookup on without a
// check of their own.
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

// The value of a direct child by name, empty for a null parent or a missing child. Unlike Value it
// takes no path and no "#n".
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
    // A null parent gives no rows. Reading stops at the first gap, so blocks behind one that
    // ends() refuses are not reached even if they are filled.
    for (int n = 1; n <= kMaxBlocks && parent; ++n) {
        const XmlTreeNode* block = FindXmlTreeNode(*parent, Nth(name, n));
        if (!block || ends(*block))
            break;
        // Rows are handed out from 1 because row 0 of the form's tables holds the captions, as
        // SetCell sets them up.
        read(*block, ++rows);
    }
    return rows;
}

// The block's path ends with its ","; the person box is ticked by a surname.
void ImportRegistryData(EInvoiceFormData& form, const QString& block, const EInvoiceRegistryFields& f)
{
    // The pointers to members in f say which form fields belong to the party, so the same code
    // fills the carrier and the intermediary.
    form.*f.country = Value(block + QStringLiteral("IdFiscaleIVA,IdPaese"));
    form.*f.vatNumber = Value(block + QStringLiteral("IdFiscaleIVA,IdCodice"));
    form.*f.fiscalCode = Value(block + QStringLiteral("CodiceFiscale"));
    form.*f.company = Value(block + QStringLiteral("Anagrafica,Denominazione"));
    form.*f.firstName = Value(block + QStringLiteral("Anagrafica,Nome"));
    form.*f.surname = Value(block + QStringLiteral("Anagrafica,Cognome"));
    // Derived after the surname is read: a block with only Denominazione leaves the party marked
    // as a company.
    form.*f.person = !IsBlank(form.*f.surname);
    form.*f.title = Value(block + QStringLiteral("Anagrafica,Titolo"));
    form.*f.eori = Value(block + QStringLiteral("Anagrafica,CodEORI"));
}

// The first item whose leading characters are the value; -1 when none or the value is empty.
int ComboIndex(const QStringList& items, const QString& value)
{
    // Case and outer blanks are ignored on both sides. Matching is by prefix and the first hit
    // wins, so the order of the list matters: a value "N2" would also match an entry starting with
    // "N2.1" if that entry came first.
    const QString wanted = UpperCaseText(value.trimmed());
    // Needed because every text starts with the empty one: without this return a missing element
    // would select entry 0.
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
    // A match returns the whole text of the entry, not just the code from the file. Without a
    // match the trimmed value itself is kept, which is empty for a missing element.
    const int index = ComboIndex(items, value);
    return index >= 0 ? items.at(index) : value.trimmed();
}

bool FlagEqual(const QString& value, const QString& wanted)
{
    // Only the value from the file is brought to upper case, so wanted has to be given in upper
    // case.
    return UpperCaseText(value.trimmed()) == wanted;
}

// Sets a cell, growing the table to hold it.
void SetCell(EInvoiceTable& table, int row, int column, int columns, const QStringList& captions,
             const QString& value)
{
    // The captions go in only when the table is still empty; a table that already has rows keeps
    // its first row and the argument is ignored.
    if (table.empty())
        table.push_back(captions);
    // Rows between the current end and the wanted one are added as empty cells, so row numbers
    // need not be consecutive.
    while (int(table.size()) <= row)
        table.push_back(QStringList(columns));
    QStringList& cells = table[size_t(row)];
    // A row that was already there can have fewer cells than the column asks for, since only rows
    // added here are created with the full width.
    while (cells.size() <= column)
        cells << QString();
    cells[column] = value;
}

// A "ScontoMaggiorazione" block's percentage and amount, a surcharge ("MG") negative. The Tipo says
// which way the figures go: senders write a discount's Importo as -1.71 as often as 1.71 (the
// revenue agency's own samples among them), and either is the same discount.
struct DiscountBlock {
    // Positive for a discount and negative for a surcharge, in both fields. Percentuale and
    // Importo are kept side by side, and FoldDiscounts decides which one counts.
    double percent = 0;
    double amount = 0;
};
DiscountBlock ReadDiscountBlock(const XmlTreeNode* found)
{
    DiscountBlock d;
    if (!found)
        return d;
    // The sign in the file is dropped first and then set from Tipo alone. An Importo of -1.71
    // becomes 1.71 with Tipo "SC" and -1.71 with Tipo "MG"; a Tipo that is missing or unknown
    // counts as a discount.
    d.percent = std::fabs(ParseFatturaPANumber(ChildValue(found, QLatin1String("Percentuale"))));
    d.amount = std::fabs(ParseFatturaPANumber(ChildValue(found, QLatin1String("Importo"))));
    if (FlagEqual(ChildValue(found, QLatin1String("Tipo")), QStringLiteral("MG"))) {
        d.percent = -d.percent;
        d.amount = -d.amount;
    }
    return d;
}


// The elements of a line that the import reads, found in one pass over its children: the first of
// each name, and every discount block.
struct LineElements {
    // Pointers into the loaded tree, not copies; null where the line lacks the element. ValueOf
    // and ChildValue accept the null.
    const XmlTreeNode* description = nullptr;
    const XmlTreeNode* code = nullptr;
    const XmlTreeNode* quantity = nullptr;
    const XmlTreeNode* unit = nullptr;
    const XmlTreeNode* vat = nullptr;
    const XmlTreeNode* price = nullptr;
    const XmlTreeNode* kind = nullptr;
    const XmlTreeNode* natura = nullptr;
    // In file order, which matters because FoldDiscounts applies each block to the price the
    // earlier ones left.
    std::vector<const XmlTreeNode*> discounts;
};

LineElements ReadLineElements(const XmlTreeNode& line)
{
    // Pairs an element name with the member that receives it, so a further element needs one more
    // member and one more entry here. Static, as the function runs once for each line of the file.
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
    for (const XmlTreeNode& child : line.children) {
        // The lengths are compared before the texts: most names already differ there, which keeps
        // the pass cheap for invoices with thousands of lines.
        const qsizetype size = child.name.size();
        if (size == discount.size() && child.name == discount) {
            e.discounts.push_back(&child);
            continue;
        }
        for (const auto& [name, member] : named) {
            // The null test keeps the first occurrence. A second CodiceArticolo on the same line
            // does not replace the first and is passed over.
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
    // Without a "T" the whole value is the date and hour and minute stay empty. With the value of
    // the example the "T" is at position 10, giving "15/03/2026", "10" and "30"; the seconds are
    // not kept.
    const qsizetype t = value.indexOf(u'T');
    date = FatturaPADateToText(t < 0 ? value : value.left(t));
    const QString time = t < 0 ? QString() : value.mid(t + 1);
    hour = time.mid(0, 2);
    minute = time.mid(3, 2);
}

// A figure as the notes write it: two decimals, more when the file has them.
QString Figure(double value)
{
    // Eight decimals are written and the zeros at the end removed down to two. 1.5 goes from
    // "1.50000000" to "1.50", and 0.12345 stays "0.12345". The test on the size counts the point
    // and two digits, hence 3.
    QString text = QString::number(value, 'f', 8);
    while (text.endsWith(u'0') && text.indexOf(u'.') >= 0 && text.size() - text.indexOf(u'.') > 3)
        text.chop(1);
    return text;
}

bool HasDecimals(double percent)
{
    // The tolerance keeps the tiny error of a binary fraction from counting as a decimal part.
    return std::fabs(percent - std::round(percent)) > 1e-9;
}

// The blocks of that name directly below the node, in order.
std::vector<const XmlTreeNode*> Blocks(const XmlTreeNode* parent, QLatin1String name)
{
    // Unlike ReadNumberedBlocks it has no cap and does not stop at an empty block. A null parent
    // gives an empty list.
    std::vector<const XmlTreeNode*> blocks;
    if (parent)
        for (const XmlTreeNode& child : parent->children)
            if (child.name == name)
                blocks.push_back(&child);
    return blocks;
}

// Every DatiRitenuta of the file. The document keeps one withholding: the amounts of all add up
// there, so that the net due stays the file's, and type, rate and reason are the first block's; each
// further block is named with its figures.
void ImportWithholdings(EInvoiceFormData& form, Rec_TestFatt2v& h, const XmlTreeNode* general)
{
    // Reset first because the loop adds to the total; a file without DatiRitenuta ends with both
    // figures at 0.
    h.TotaleRitAcc = 0;
    h.PercRitAcc = 0;
    int number = 0;
    for (const XmlTreeNode* block : Blocks(general, QLatin1String("DatiRitenuta"))) {
        const QString type = Value(block, QStringLiteral("TipoRitenuta"));
        const double amount = ParseFatturaPANumber(Value(block, QStringLiteral("ImportoRitenuta")));
        const double rate = ParseFatturaPANumber(Value(block, QStringLiteral("AliquotaRitenuta")));
        const QString reason = Value(block, QStringLiteral("CausalePagamento"));
        // With two blocks of 200 at 20% and 30 at 4% the document gets a total of 230 and the rate
        // 20. The total can therefore no longer be worked out from the stored rate, and
        // StoreImportedInvoiceTotals takes care to keep it through its recomputation.
        h.TotaleRitAcc += amount;
        if (++number == 1) {
            form.Cb_TipRit4 = ComboIndex(WithholdingTypeChoices(), type);
            h.PercRitAcc = float(rate);
            form.Cb_CasPag4 = ComboIndex(WithholdingReasonChoices(), reason);
            // An empty type gives no note. One that is written but not in the list leaves -1 in
            // the form, and the note is then the only place that still names it.
            if (form.Cb_TipRit4 < 0 && !IsBlank(type))
                lastNotes << QStringLiteral("DatiRitenuta: il tipo %1 non è tra quelli del documento").arg(type);
            continue;
        }
        // The texts from the file go in together through one arg call with several arguments.
        // Chained calls would take a "%3" inside one of those texts for a placeholder.
        lastNotes << QStringLiteral("DatiRitenuta %1 (TipoRitenuta %2, ImportoRitenuta %3, AliquotaRitenuta %4, "
                                    "CausalePagamento %5): il documento tiene una sola ritenuta, l'importo è sommato "
                                    "alla prima")
                         .arg(number)
                         .arg(type, Figure(amount), Figure(rate), reason);
    }
}

// Every DatiCassaPrevidenziale, as the withholdings: the amounts add up in the document's one
// contribution, the first block gives fund, rate, VAT and Natura, and every further block is named.
// Each amount is already in the VAT summary of its code, where the file puts it.
void ImportPensionFunds(EInvoiceFormData& form, Rec_TestFatt2v& h, const XmlTreeNode* general)
{
    // All three start at 0, as the amounts are added up and the rates are set only by a first
    // block.
    h.TotaleContrb = 0;
    h.PercContrb3 = 0;
    h.IvaContrb3 = 0;
    int number = 0;
    for (const XmlTreeNode* block : Blocks(general, QLatin1String("DatiCassaPrevidenziale"))) {
        const QString type = Value(block, QStringLiteral("TipoCassa"));
        const double amount = ParseFatturaPANumber(Value(block, QStringLiteral("ImportoContributoCassa")));
        const double rate = ParseFatturaPANumber(Value(block, QStringLiteral("AlCassa")));
        const double vat = ParseFatturaPANumber(Value(block, QStringLiteral("AliquotaIVA")));
        const QString natura = Value(block, QStringLiteral("Natura"));
        // Added for every block, before the first is told apart from the others, so the sum
        // matches the contribution that ReadFileFigures adds up for the later check.
        h.TotaleContrb += amount;
        if (++number == 1) {
            form.Cb_TpCas4 = ComboIndex(PensionFundChoices(), type);
            h.PercContrb3 = float(rate);
            h.IvaContrb3 = float(vat);
            // -1 when the block has no Natura or one outside the list. The rate and the Natura are
            // kept apart here, unlike in a detail row, where one VAT code stands for both.
            form.Cb_EsCas4 = ComboIndex(NaturaChoices(), natura);
            form.Ed_RifAmm4 = Value(block, QStringLiteral("RiferimentoAmministrazione"));
            if (form.Cb_TpCas4 < 0 && !IsBlank(type))
                lastNotes << QStringLiteral("DatiCassaPrevidenziale: il tipo %1 non è tra quelli del documento").arg(type);
            continue;
        }
        // The last placeholder takes either nothing or ", Natura " with the code, so a fund
        // subject to VAT is not followed by an empty Natura.
        lastNotes << QStringLiteral("DatiCassaPrevidenziale %1 (TipoCassa %2, ImportoContributoCassa %3, AlCassa %4, "
                                    "AliquotaIVA %5%6): il documento tiene un solo contributo, l'importo è sommato al "
                                    "primo")
                         .arg(number)
                         .arg(type, Figure(amount), Figure(rate), Figure(vat),
                              natura.isEmpty() ? QString() : QStringLiteral(", Natura ") + natura);
    }
}

// The discounts of a line or of the document folded into one percentage, when the document's own
// three (the second and third whole) cannot hold them as written: one block given as an amount, more
// than three blocks, decimals in the second or third. Empty when they can be held as they are.
struct FoldedDiscounts {
    // Percent, negative for a surcharge. It holds either the first block as written or the whole
    // fold, in which case second and third stay 0.
    double first = 0;
    int second = 0;
    int third = 0;
    QStringList written;  // the blocks as the file writes them, for a note; empty when not folded
};
FoldedDiscounts FoldDiscounts(const std::vector<const XmlTreeNode*>& blocks, double price)
{
    FoldedDiscounts f;
    if (blocks.empty())
        return f;
    std::vector<DiscountBlock> read;
    for (const XmlTreeNode* block : blocks)
        read.push_back(ReadDiscountBlock(block));
    // A percentage other than 0 wins when a block has both figures. A block with neither counts as
    // 0%, so it does not force a fold by itself.
    const auto byPercent = [](const DiscountBlock& d) { return d.percent != 0 || d.amount == 0; };
    const bool percents = std::all_of(read.begin(), read.end(), byPercent);
    // The blocks fit as they are when all are percentages, there are at most three, and the second
    // and third are whole. 10, 5 and 2 pass; 10, 5 and 2.5 do not and go on to the fold, while
    // 2.5, 10 and 5 pass because the first may have decimals.
    if (percents && read.size() <= 3 && (read.size() < 2 || !HasDecimals(read[1].percent)) &&
        (read.size() < 3 || !HasDecimals(read[2].percent))) {
        f.first = read.size() > 0 ? read[0].percent : 0;
        // Rounding loses nothing here, as HasDecimals has just shown the value to be whole within
        // its tolerance.
        f.second = read.size() > 1 ? int(std::lround(read[1].percent)) : 0;
        f.third = read.size() > 2 ? int(std::lround(read[2].percent)) : 0;
        return f;
    }
    // One amount alone is a percentage of the price.
    if (read.size() == 1) {
        // On a price of 200 an amount of 10 becomes 5%. A price of 0 gives 0, avoiding the
        // division. The list of written blocks stays empty, so callers add no note for this case.
        f.first = price == 0 ? 0 : read[0].amount / price * 100;
        return f;
    }
    // In their order, each on the price the ones before it left.
    double left = price;
    // The share of the price that remains. It is carried beside the remaining amount because a
    // document discount is folded with price 0: the amount is then 0 throughout, and only the
    // factor still holds the percentages.
    double factor = 1;
    for (const DiscountBlock& d : read) {
        if (byPercent(d)) {
            factor *= 1 - d.percent / 100;
            left *= 1 - d.percent / 100;
            f.written << (d.percent < 0 ? QStringLiteral("MG ") : QStringLiteral("SC ")) + Figure(std::fabs(d.percent)) + u'%';
        } else {
            // The amount comes off what the earlier blocks left, and the share is taken anew from
            // the full price. Price 100 with 10%, then 5, then 50%: 90 and 0.9, then 85 and 0.85,
            // then 42.5 and 0.425. The factor has to be worked out before the next line lowers the
            // remaining price, or the amount would be taken off twice.
            factor = price == 0 ? 1 : (left - d.amount) / price;
            left -= d.amount;
            f.written << (d.amount < 0 ? QStringLiteral("MG ") : QStringLiteral("SC ")) + Figure(std::fabs(d.amount));
        }
    }
    // The share left turned into a discount: a factor of 0.425 gives 57.5%. Surcharges that
    // outweigh the discounts bring the factor above 1 and the result below 0.
    f.first = (1 - factor) * 100;
    return f;
}

void ImportHeaderDiscounts(Rec_TestFatt2v& h, const XmlTreeNode* general)
{
    // The document's discounts are percentages: one given as an amount is only named.
    std::vector<const XmlTreeNode*> blocks;
    // Blocks given as an amount are sorted out before the fold, since it runs with price 0 and has
    // nothing to relate an amount to.
    for (const XmlTreeNode* block : Blocks(general, QLatin1String("ScontoMaggiorazione"))) {
        const DiscountBlock d = ReadDiscountBlock(block);
        if (d.percent == 0 && d.amount != 0)
            lastNotes << QStringLiteral("ScontoMaggiorazione del documento di importo %1: il documento tiene solo "
                                        "sconti in percentuale, non è stato registrato")
                             .arg(Figure(d.amount));
        else
            blocks.push_back(block);
    }
    // Price 0 is enough for percentages alone. 10, 5 and 2.5 leave 0.9 * 0.95 * 0.975 = 0.833625
    // of the total, so the document gets one discount of 16.6375%.
    const FoldedDiscounts f = FoldDiscounts(blocks, 0);
    h.ScontoPerc1 = f.first;
    h.SCONTO2PERC = f.second;
    h.SCONTO3PERC = f.third;
    if (!f.written.isEmpty())
        lastNotes << QStringLiteral("ScontoMaggiorazione del documento (%1): il documento li tiene come uno sconto "
                                    "del %2%")
                         .arg(f.written.join(QStringLiteral(", ")), Figure(f.first));
}

void ImportTransmission(EInvoiceFormData& form)
{
    form.Ed_NumInvio1 = Value(kHeader + QStringLiteral("DatiTrasmissione,ProgressivoInvio"));
    // "IT01234567890_0A7Z3.xml.p7m": the progressive ends before the first ".", whatever the envelope.
    const QString& source =
        ImportedInvoiceTree.SourcePath.isEmpty() ? ImportedInvoiceTree.FilePath : ImportedInvoiceTree.SourcePath;
    // Only the last five characters of the base name are kept, "0A7Z3" for the name above. A base
    // name of four characters or fewer leaves the field as it was.
    const QString base = ExtractBaseNameClean(source);
    if (base.size() > 4)
        form.Ed_ProgrFile1 = base.right(5);
    // The default makes a missing FormatoTrasmissione behave like "FPA12", the format for public
    // bodies: only the exact text "FPR12" clears the button.
    form.RadioButton_UPA6 =
        FindXmlTreeValue(kHeader + QStringLiteral("DatiTrasmissione,FormatoTrasmissione"), QStringLiteral("FPA12")) !=
        QLatin1String("FPR12");
    form.Ed_CodUf1 = Value(kHeader + QStringLiteral("DatiTrasmissione,CodiceDestinatario"));
    form.Ed_PecCl1 = Value(kHeader + QStringLiteral("DatiTrasmissione,PECDestinatario"));
    form.Ed_Rif_126 = Value(kHeader + QStringLiteral("CedentePrestatore,RiferimentoAmministrazione"));
}

void ImportParty(EInvoiceFormData& form, Rec_TestFatt2v& h)
{
    // The party is the other side of the invoice: the customer for a sales document, the supplier
    // for any other. The rest of the function reads the same elements under either block.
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
    // Here the person is recognised by Nome, whereas ImportRegistryData goes by Cognome.
    form.CheckBox_Fis6 = !name.isEmpty();
    if (sales) {
        // A sales document keeps a person's whole name in the first field. A surname with a blank
        // in it is set off by " - ", so that the reader can still see where the surname ends.
        if (form.CheckBox_Fis6)
            h.DestFattNom1 = surname + (surname.contains(u' ') ? QStringLiteral(" - ") : QStringLiteral(" ")) + name;
        else
            h.DestFattNom1 = company;
        // The first name has been joined into the first field or does not exist. Other documents
        // keep surname and first name in the two fields, or the company in the first.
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
    // Ticked from the field as it stands after the registry data has been read, so this line has
    // to follow that call.
    form.CheckBox_151 = !IsBlank(form.Ed_15112_Iva);
    const QString issuer = Value(kHeader + QStringLiteral("SoggettoEmittente"));
    // The position of the choice: 2 for "TZ", 1 for "CC" and 0 for anything else, a missing
    // SoggettoEmittente included.
    form.RadioGroup_16 = issuer == QLatin1String("TZ") ? 2 : issuer == QLatin1String("CC") ? 1 : 0;
}

void ImportGeneralData(EInvoiceFormData& form, Rec_TestFatt2v& h)
{
    const QString d = kBody + QStringLiteral("DatiGenerali,DatiGeneraliDocumento,");
    // ImportFatturaPAXml reads this position again at the end to decide whether the document is a
    // credit note, so it has to be set before then.
    form.Cb_TipDoc4 = ComboIndex(DocumentTypeChoices(), Value(d + QStringLiteral("TipoDocumento")));
    form.Cbt_Divisa4 = EditableComboText(CurrencyChoices(), Value(d + QStringLiteral("Divisa")));
    int day = 0;
    int month = 0;
    int year = 0;
    // The header's date is left alone when the value cannot be read. ImportFatturaPAFile has
    // refused missing and malformed dates before the mapping starts, so it does not come to that
    // on its path.
    if (ParseIsoDateParts(Value(d + QStringLiteral("Data")), day, month, year)) {
        h.DGG = std::uint16_t(day);
        h.DMM = std::uint16_t(month);
        h.DAA = std::uint16_t(year);
    }
    SetAlphanumericDocumentNumber(Value(d + QStringLiteral("Numero")));
    form.Ed_21161 = Value(d + QStringLiteral("DatiBollo,NumeroBollo"));
    form.Ed_21162 = Value(d + QStringLiteral("DatiBollo,ImportoBollo"));
    // The box follows the amount and not NumeroBollo: a stamp duty without ImportoBollo leaves it
    // clear.
    form.CheckBox_BolVirt = !IsBlank(form.Ed_21162);
    // The node itself, for the blocks that can repeat. If it is missing, Blocks returns empty
    // lists and the three functions below leave their totals at 0.
    const XmlTreeNode* general = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiGenerali,DatiGeneraliDocumento"));
    ImportWithholdings(form, h, general);
    ImportPensionFunds(form, h, general);
    ImportHeaderDiscounts(h, general);
    h.ArrotTotDoc = float(ParseFatturaPANumber(Value(d + QStringLiteral("Arrotondamento"))));

    // The single field takes the first Causale only; the table below holds all of them, the first
    // one again in row 1.
    form.Ed_Causale = Value(d + QStringLiteral("Causale"));
    for (int row = 1; row <= kMaxReasonRows; ++row) {
        const QString reason = Value(d + Nth(QStringLiteral("Causale"), row));
        // The first missing or empty Causale ends the table, so rows have no gaps. A Causale after
        // an empty one is not reached.
        if (reason.isEmpty())
            break;
        SetCell(form.StringGrid_Causale, row, 0, 1, ReasonTableCaptions(), reason);
    }
    form.CheckBox_Art73 = FlagEqual(Value(d + QStringLiteral("Art73")), QStringLiteral("SI"));
}

// The element names of a reference block's columns; the key column and the date column.
struct ReferenceBlock {
    // One description per table of the page, so a single loop can read them all. The order of the
    // columns is the order of the table's cells.
    const char* block;
    EInvoiceTable EInvoiceFormData::*grid;
    bool EInvoiceFormData::*flag;
    std::vector<const char*> columns;
    // The position in columns of the element whose absence ends the reading of that block type.
    int key;
    // The position of the one column converted from the file's date form to the page's; -1 where
    // the block has no date.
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
    // The parent of all seven block types. Null when the file lacks it, and then each of the types
    // gives 0 rows.
    const XmlTreeNode* general = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiGenerali"));
    for (const ReferenceBlock& b : blocks) {
        EInvoiceTable& grid = form.*(b.grid);
        const int columns = int(b.columns.size());
        // A copy, since SetCell grows the table while the captions are still needed and a
        // reference to its first row would not survive that.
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
        // The flag is only raised here: with no rows it keeps the value that came with the
        // unpacked form data.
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
    // Follows the carrier's field as filled by the call above, so it must not be moved before it.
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
    // The two lists run in parallel: the field at a position takes the element named at the same
    // position below.
    QString* address[] = {&form.Ed_219121, &form.Ed_219122, &form.Ed_219123,
                          &form.Ed_219124, &form.Ed_219125, &form.Ed_219126};
    const char* parts[] = {"Indirizzo", "NumeroCivico", "CAP", "Comune", "Provincia", "Nazione"};
    bool anyAddress = false;
    for (int i = 0; i < 6; ++i) {
        *address[i] = Value(r + QStringLiteral("IndirizzoResa,") + QLatin1String(parts[i]));
        // One filled part is enough to tick the address box, so an incomplete delivery address is
        // still shown as given.
        anyAddress = anyAddress || !IsBlank(*address[i]);
    }
    form.CheckBox_21912 = anyAddress;
    SplitDateTime(Value(r + QStringLiteral("DataOraConsegna")), form.Ed_21913d, form.Ed_21913o, form.Ed_21913m);
    // The box of the whole transport section follows CausaleTrasporto alone. The other fields are
    // read whether or not it is present.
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
    // Tries the exact code first, then the plain family for a code with a sub-code, then the first
    // sub-code for a plain family. With a table that holds only "N3", the request "N3.5" misses in
    // the first step and is found by "N3" in the second. The result is a double because it is
    // stored in the same field as a VAT rate.
    double code(const QString& natura)
    {
        const QString wanted = natura.trimmed().toUpper();
        if (!loaded_) {
            // Set before reading, so a table without usable entries is not read again for each
            // exempt line.
            loaded_ = true;
            for (const auto& [vatCode, description] : ReadVatTableCodes()) {
                const QString carried = ReadNaturaCode(description);
                // Codes above 0 are left out: in a row a positive value is a rate, and an exempt
                // line must not receive one.
                if (!carried.isEmpty() && vatCode <= 0)
                    entries_.emplace_back(carried, vatCode);
            }
        }
        // The first two characters: "N3" for "N3.5", and the whole text for a plain code.
        const QString family = wanted.left(2);
        // Returns an optional because 0 is a possible code in the table and could not stand for
        // "not found".
        const auto find = [&](const auto& matches) {
            const auto found = std::find_if(entries_.begin(), entries_.end(), matches);
            return found == entries_.end() ? std::optional<double>() : std::optional<double>(found->second);
        };
        std::optional<double> entry = find([&](const auto& e) { return e.first == wanted; });
        if (!entry && wanted.size() > 2)
            entry = find([&](const auto& e) { return e.first == family; });
        // The point belongs to the comparison, so that only true sub-codes of the family match.
        if (!entry && wanted.size() == 2)
            entry = find([&](const auto& e) { return e.first.startsWith(family + u'.'); });
        if (entry)
            return *entry;
        // With no entry at all, "N4" gives -(4 + 10) = -14 and "N2.1" gives -12, the sub-code
        // being ignored.
        if (wanted.size() >= 2 && wanted.at(0) == u'N' && wanted.at(1) >= u'1' && wanted.at(1) <= u'9')
            return -(wanted.at(1).digitValue() + 10);
        // An empty Natura, or one that is not an N followed by a digit from 1 to 9, leaves the
        // code at 0.
        return 0;
    }

private:
    bool loaded_ = false;
    std::vector<std::pair<QString, double>> entries_;  // Natura and code, in table order
};

// A long description as rows: each line of the text wrapped at the long-description width, every
// piece within what its row stores (the first shares its row with the code, the unit and the room
// kept for the suffix).
QStringList DescriptionRows(const QString& text, const QString& code, const QString& unit, int width, int suffix)
{
    // The length of the joined texts with an empty description is what the row needs besides it,
    // so the rest of the capacity is the room for text. The suffix is subtracted because the
    // caller appends it to the first piece afterwards.
    const int firstRoom = kDetailTextCapacity - int(JoinDetailRowTexts(code, QString(), unit, TColAggDoc()).size()) - suffix;
    // Rows after the first have no code and no unit, so more of their capacity is left for the
    // description.
    const int otherRoom = kDetailTextCapacity - int(JoinDetailRowTexts(QString(), QString(), QString(), TColAggDoc()).size());
    QStringList rows;
    for (QString line : text.split(u'\n')) {
        // A line of only blanks becomes empty here and yields no row.
        line = line.trimmed();
        while (!line.isEmpty()) {
            // The smallest of the wrapping width, the room in the stored row and the length of the
            // description field. The choice between the two rooms depends on whether a row exists
            // yet, not on the line of the text.
            const int room = std::min({width, rows.isEmpty() ? firstRoom : otherRoom, kDetailDescriptionLength});
            QString piece;
            // The loop ends when the line is used up, so every call has to take something from it.
            // A long code and unit can leave no room at all, hence the minimum of 1.
            TakeWrappedLine(line, std::max(room, 1), piece);
            rows << piece.trimmed();
        }
    }
    return rows;
}

void ImportFatturaPALines(EInvoiceFormData& form)
{
    const QString l = kBody + QStringLiteral("DatiBeniServizi,DettaglioLinee");
    // The form has one code type for the whole document, and the path without "#n" takes it from
    // the first code of the first line.
    form.Cbt_TipCod5 = EditableComboText(ArticleCodeTypeChoices(), Value(l + QStringLiteral(",CodiceArticolo,CodiceTipo")));
    form.CheckBox_CodArt5 = !IsBlank(form.Cbt_TipCod5);
    form.Ed_Rif_22115 = Value(l + QStringLiteral(",RiferimentoAmministrazione"));

    // Without DatiBeniServizi no rows are added, and the functions that run after this one still
    // do their work.
    const XmlTreeNode* goods = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiBeniServizi"));
    if (!goods)
        return;
    const bool vatIncluded = PricesIncludeVat();
    const int longWidth = GetLongDescriptionWidth();
    // Kept outside the loop so that the VAT table is read once for all lines.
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
        // The first ten numbers are listed. The eleventh such line adds "..." and brings the list
        // to eleven entries, after which neither condition holds and nothing more is added.
        if (description.isEmpty() && withoutDescription.size() < kListedLines)
            withoutDescription << QString::number(number);
        else if (description.isEmpty() && withoutDescription.size() == kListedLines)
            withoutDescription << QStringLiteral("...");
        ARTC row;
        InitDetailRow(row);
        Rec_DettFatt2v& r = row.REC;
        r.DSCR = description;
        r.CODART = ChildValue(e.code, QLatin1String("CodiceValore"));
        // The article is looked up by its code and, failing that, by the description of the line.
        const ELEM* article = FindArticle(r.CODART, 6);
        if (!article)
            article = FindArticle(r.DSCR, 4);
        // A found article puts the archive's own value in place of the file's code. Without one
        // the code of the file stays, even though no article has it.
        if (article)
            r.CODART = GetElementPredefinedValue(ArticlesArchive.get(), article, 1);
        r.QTA1 = ParseFatturaPANumber(ValueOf(e.quantity));
        r.UM3 = ValueOf(e.unit);
        r.IVA3 = ParseFatturaPANumber(ValueOf(e.vat));
        const double price = ParseFatturaPANumber(ValueOf(e.price));
        // The rate must still be the one from the file at this point: further down a Natura code
        // can take its place, and that is no percentage to add to a price.
        r.PRZ = vatIncluded ? price * PercentToFactor(r.IVA3) : price;
        // A line of Tipo "SC" with no price is marked as free goods through its description, since
        // the row has no field for it here. ReadFileFigures recognises such lines by the same two
        // conditions.
        if (FlagEqual(ValueOf(e.kind), QStringLiteral("SC")) && price == 0)
            r.DSCR += QStringLiteral(" OMAGGIO");
        // Quantita may be left out of a line, and a price without a quantity would give an amount
        // of 0. ReadFileFigures applies the same rule, so both sides compare equal.
        if (price != 0 && r.QTA1 == 0)
            r.QTA1 = 1;
        // Only for lines with a price. A line that carries just text keeps code 0 and so does not
        // turn up among the exempt amounts.
        if (price != 0 && r.IVA3 == 0)
            r.IVA3 = naturaCodes.code(ValueOf(e.natura));
        if (!IsFreeGoodsRow(r.DSCR)) {
            // The discounts are folded on the net price as the file states it, not on the stored
            // one, which may include VAT: an amount in the file is relative to the former.
            const FoldedDiscounts f = FoldDiscounts(e.discounts, price);
            r.SC1 = f.first;
            r.SC2 = f.second;
            r.SC_3 = f.third;
            if (!f.written.isEmpty())
                lastNotes << QStringLiteral("Riga %1, ScontoMaggiorazione (%2): il documento li tiene come uno sconto "
                                            "del %3%, che dà lo stesso importo")
                                 .arg(number)
                                 .arg(f.written.join(QStringLiteral(", ")), Figure(f.first));
        }
        // A description longer than a row holds, or written on several lines, goes on as the
        // document keeps a long text: the rows after the line's carry the rest, with no figures.
        const QString written = e.description && !e.description->lines.isEmpty() ? e.description->lines : description;
        // Whatever was appended to the file's description above: " OMAGGIO" or nothing. It is kept
        // apart because the text to be wrapped is the file's own, without it.
        const QString suffix = r.DSCR.mid(description.size());
        QStringList parts;
        // The texts' lengths bound the stored one (cleaning only shortens them): most lines need no more.
        const bool fits = r.CODART.size() + r.DSCR.size() + r.UM3.size() + 3 <= kDetailTextCapacity;
        // The quick length test comes first, so the costly joining of the texts is done only for
        // rows that might really exceed the capacity.
        if (written.contains(u'\n') || r.DSCR.size() > kDetailDescriptionLength ||
            (!fits && JoinDetailRowTexts(r.CODART, r.DSCR, r.UM3, r.ColAgg).size() > kDetailTextCapacity))
            parts = DescriptionRows(written, r.CODART, r.UM3, longWidth, suffix.size());
        if (parts.size() > 1)
            r.DSCR = parts.takeFirst() + suffix;
        // The row is moved away here, and r refers into it, so nothing may be read through r after
        // this call.
        AppendDetailRow(std::move(row));
        for (const QString& part : parts) {
            ARTC more;
            InitDetailRow(more);
            // A continuation row must have no VAT code: IsDescriptionOnlyRow treats a row with one
            // as a line of its own, and the comparison with the file would then lose its place.
            more.REC.IVA3 = 0;
            more.REC.DSCR = part;
            AppendDetailRow(std::move(more));
        }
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

// The document keeps its instalments with a decimal comma, as every amount it shows and reads back
// (a dot would read as a thousands separator where the user set one): the file's decimal point
// becomes a comma, digit for digit. A text that is no plain decimal is kept as the file wrote it.
QString DocumentAmountText(const QString& text)
{
    // Digits with an optional sign and an optional decimal part. "1250.50" becomes "1250,50";
    // "1.250,50" does not match and stays as it is, because its point is no decimal one.
    static const QRegularExpression plain(QStringLiteral("^\\s*[+-]?[0-9]+(\\.[0-9]+)?\\s*$"));
    QString amount = text.trimmed();
    if (plain.match(amount).hasMatch())
        amount.replace(u'.', u',');
    return amount;
}

void ImportFatturaPAPayments(EInvoiceFormData& form, Rec_TestFatt2v& h)
{
    // The position in this list is the column of the table, and column 0 holds the running number,
    // hence the null. The loop below runs up to kPaymentTableColumns, so the list must have at
    // least that many entries.
    static const char* const columns[] = {
        nullptr, "ModalitaPagamento", "DataRiferimentoTerminiPagamento", "GiorniTerminiPagamento",
        "DataScadenzaPagamento", "ImportoPagamento", "IstitutoFinanziario", "IBAN", "ABI", "CAB", "BIC",
        "Beneficiario", "CodUfficioPostale", "CognomeQuietanzante", "NomeQuietanzante", "CFQuietanzante",
        "TitoloQuietanzante", "ScontoPagamentoAnticipato", "DataLimitePagamentoAnticipato",
        "PenalitaPagamentiRitardati", "DataDecorrenzaPenale", "CodicePagamento"};
    // The positions of the four "Data..." elements in the list above; they have to be adjusted
    // together with it.
    static const int dateColumns[] = {2, 4, 18, 20};
    EInvoiceTable& grid = form.StringGrid_242;
    const QStringList captions = PaymentTableCaptions();
    // Every payment block: their instalments follow one another in the table; the document keeps
    // one payment condition, the first block's, and names a block whose condition differs.
    const XmlTreeNode* body = FindXmlTreeNode(ImportedInvoiceTree.Root, QStringLiteral("FatturaElettronica,FatturaElettronicaBody"));
    // Counts across all payment blocks, so the instalments of a second block continue the
    // numbering of the first.
    int rows = 0;
    int number = 0;
    QString firstCondition;
    for (const XmlTreeNode* payment : Blocks(body, QLatin1String("DatiPagamento"))) {
        const QString condition = Value(payment, QStringLiteral("CondizioniPagamento"));
        if (++number == 1) {
            firstCondition = condition;
            // Only the first block sets the condition of the form. Later ones are compared with it
            // by their trimmed text, and a difference is noted while their instalments are still
            // taken.
            form.Cb_TipoPag6 = ComboIndex(PaymentConditionChoices(), condition);
        } else if (condition.trimmed() != firstCondition.trimmed()) {
            lastNotes << QStringLiteral("DatiPagamento %1 (CondizioniPagamento %2): il documento tiene una sola "
                                        "condizione di pagamento, %3; le sue rate sono registrate")
                             .arg(number)
                             .arg(condition, firstCondition);
        }
        for (const XmlTreeNode* detail : Blocks(payment, QLatin1String("DettaglioPagamento"))) {
            // An instalment with neither method nor amount takes no row and no number.
            if (Value(detail, QStringLiteral("ModalitaPagamento")).isEmpty() && Value(detail, QStringLiteral("ImportoPagamento")).isEmpty())
                continue;
            // The loop goes on after the limit so that each instalment left out gets a note with
            // its amount.
            if (rows >= kMaxPaymentRows) {
                lastNotes << QStringLiteral("DettaglioPagamento con ImportoPagamento %1: il documento tiene al più %2 "
                                            "rate, non è stato registrato")
                                 .arg(Value(detail, QStringLiteral("ImportoPagamento")))
                                 .arg(kMaxPaymentRows);
                continue;
            }
            const int row = ++rows;
            SetCell(grid, row, 0, kPaymentTableColumns, captions, QString::number(row));
            for (int column = 1; column < kPaymentTableColumns; ++column) {
                QString value = Value(detail, QString::fromLatin1(columns[column]));
                if (std::find(std::begin(dateColumns), std::end(dateColumns), column) != std::end(dateColumns))
                    value = FatturaPADateToText(value);
                SetCell(grid, row, column, kPaymentTableColumns, captions, value);
            }
        }
    }
    if (rows > 0)
        form.CheckBox_24 = true;
    h.COPASC9 = 400;

    // Date and amount alternate in this list, which is the order they have in the stored text.
    QStringList dueDates;
    int withAmount = 0;
    for (int row = 1; row <= rows; ++row) {
        const QString amount = EInvoiceTableCell(grid, row, 5);
        // An instalment without an amount stays in the table but not among the due dates, so the
        // count stored below can be smaller than the number of rows.
        if (IsBlank(amount))
            continue;
        ++withAmount;
        // The "|" separates the fields of the stored text. One inside a value would shift all the
        // fields after it, so it becomes a blank.
        dueDates << EInvoiceTableCell(grid, row, 4).replace(u'|', u' ') << DocumentAmountText(amount).replace(u'|', u' ');
    }
    h.sScadDoc.clear();
    if (withAmount > 0) {
        // The count comes first, then a date and an amount for each instalment, each closed by
        // "|": "2|31/03/2026|100,00|30/04/2026|50,00|". CheckImportedInvoiceFigures reads the
        // amounts back from these positions. Without amounts the text stays empty.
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
    // A block without NomeAttachment ends the list, so attachments after it are not reached.
    const int rows = ReadNumberedBlocks(
        body, QStringLiteral("Allegati"),
        [](const XmlTreeNode& attachment) { return Value(&attachment, QStringLiteral("NomeAttachment")).isEmpty(); },
        [&](const XmlTreeNode& attachment, int row) {
            for (int column = 0; column < 4; ++column)
                SetCell(form.StringGrid_25, row, column, kAttachmentTableColumns, captions,
                        Value(&attachment, QString::fromLatin1(columns[column])));
            // The last of the five cells has no element in the list above and is written empty, so
            // that nothing from an earlier value of the table stays beside the new name.
            SetCell(form.StringGrid_25, row, 4, kAttachmentTableColumns, captions, QString());
        });
    if (rows > 0)
        form.CheckBox_25 = true;
}

QString Normalised(const QString& text)
{
    // Used on both sides of a comparison, so that case and outer blanks make no difference.
    return UpperCaseText(text.trimmed());
}

const ELEM* FindPartyByRole(const RecArchivio* archive, const QString& value, int role)
{
    // A blank value must not be searched for: it would match the first party that has no entry for
    // this role.
    if (IsBlank(value))
        return nullptr;
    const QString wanted = Normalised(value);
    // Walks the archive's linked list from its head and returns the first match, so with
    // duplicates the earlier party wins.
    for (const ELEM* e = archive->PE(); e; e = e->Psucc)
        if (Normalised(GetElementPredefinedValue(archive, e, role)) == wanted)
            return e;
    return nullptr;
}

// True when the party must be created: no element by VAT number or fiscal code, and none by name
// that agrees on them.
bool ResolveImportedParty(const RecArchivio* archive, Rec_TestFatt2v& h)
{
    // With no archive to search the party counts as new, and the header gets no link.
    if (!archive)
        return true;
    // The VAT number is tried before the fiscal code. A match on either is enough and the name is
    // not compared, so a party whose name is spelt differently is still recognised.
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
    // Values missing from the file are no contradiction and are skipped. One that the file has and
    // the archive lacks does count as a difference, just like two different values.
    for (const auto& [value, role] : checks)
        if (!IsBlank(*value) && Normalised(*value) != Normalised(GetElementPredefinedValue(archive, found, role)))
            return true;
    return false;
}

// Why a date element's value is no date the document can keep as the file writes it; None when it is
// one. A "DataOra..." element holds a date and a time ("2026-03-15T10:30:00", a time zone after it
// as the schema allows), any other "Data..." element a date alone ("2026-03-15", a time zone
// allowed): its year as written, within the years the program keeps, its hour and minute ones that
// exist.
FatturaPAImportFailure CheckFileDate(const QString& name, const QString& value)
{
    // Groups 1 to 3 are the date, 4 and 5 hour and minute, 6 the seconds. Time, seconds, fraction
    // and time zone may each be missing, and a missing group is captured as an empty text, on
    // which the tests below rely.
    static const QRegularExpression dated(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:T(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?(?:Z|[+-]\\d{2}:\\d{2})?$"));
    const QRegularExpressionMatch m = dated.match(value);
    if (!m.hasMatch())
        return FatturaPAImportFailure::MalformedDate;
    const int year = m.captured(1).toInt();
    // The pattern only counts digits: "2026-02-30" passes it and is caught here.
    if (!QDate(year, m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return FatturaPAImportFailure::ImpossibleDate;
    if (year < kFirstKeptYear || year > kLastKeptYear)
        return FatturaPAImportFailure::UnkeptYear;
    // Without a time the check is finished. This also accepts a "DataOra..." element that gives
    // only a date.
    if (m.captured(4).isEmpty())
        return FatturaPAImportFailure::None;
    if (!name.startsWith(QLatin1String("DataOra")))
        return FatturaPAImportFailure::TimeInDate;
    // Missing seconds are accepted, and 59 is the highest value allowed.
    const bool second = m.captured(6).isEmpty() || m.captured(6).toInt() <= 59;
    if (m.captured(4).toInt() > 23 || m.captured(5).toInt() > 59 || !second)
        return FatturaPAImportFailure::ImpossibleTime;
    return FatturaPAImportFailure::None;
}

// The first element of a date ("Data...") that is empty or that CheckFileDate refuses, as its path and
// value (or "vuota") with the reason. Empty when every date is one.
QString FindBadDate(const XmlTreeNode& node, const QString& path, FatturaPAImportFailure& failure)
{
    // Goes through the whole tree in file order, later invoices of the same file included. A bad
    // date in a second invoice therefore stops the import too, although only the first would be
    // mapped.
    for (const XmlTreeNode& child : node.children) {
        // The path is for the message to the user, with "/" between the names. The root is not
        // part of it, since the first call passes an empty path.
        const QString at = path.isEmpty() ? child.name : path + u'/' + child.name;
        if (child.name.startsWith(QLatin1String("Data")) && child.children.empty() && child.value.trimmed().isEmpty()) {
            // An element the schema wants as a date, left empty.
            failure = FatturaPAImportFailure::MalformedDate;
            return at + QStringLiteral(" vuota");
        }
        // The prefix is "Data", so block names such as "DatiGenerali", which begin with "Dati",
        // are not taken for dates.
        if (child.name.startsWith(QLatin1String("Data")) && !child.value.isEmpty()) {
            failure = CheckFileDate(child.name, child.value);
            if (failure != FatturaPAImportFailure::None)
                return at + u' ' + child.value;
        }
        if (child.children.empty())
            continue;
        // The recursive call leaves its reason in failure, so a non-empty result can be passed up
        // as it is.
        const QString below = FindBadDate(child, at, failure);
        if (!below.isEmpty())
            return below;
    }
    failure = FatturaPAImportFailure::None;
    return QString();
}

}  // namespace

// The names used outside are references to the objects in the unnamed namespace. Both names mean
// the same object, so a change made through either is seen by the other.
ImportedInvoiceTreeState& ImportedInvoiceTree = importedTree;
FatturaPAImportFailure& LastFatturaPAImportFailure = lastFailure;
QString& LastFatturaPAImportFailureDetail = lastFailureDetail;
QStringList& LastFatturaPAImportNotes = lastNotes;

// Most of the texts include the detail kept in the module state. The text has to be asked for
// while that state still belongs to the failure, before another import clears it.
QString FatturaPAImportFailureText(FatturaPAImportFailure failure)
{
    switch (failure) {
    case FatturaPAImportFailure::NotAnInvoice:
        return QStringLiteral("Il file non contiene una Fattura Elettronica");
    case FatturaPAImportFailure::NoTaxCode:
        return QStringLiteral("Nella Fattura Elettronica mancano la Partita Iva e il Codice Fiscale");
    case FatturaPAImportFailure::SimplifiedInvoice:
        return QStringLiteral("Il file è una Fattura Elettronica Semplificata (FatturaElettronicaSemplificata): il "
                              "documento non può tenerne le righe, che ne riportano l'importo comprensivo di IVA, e "
                              "la fattura non è stata importata");
    case FatturaPAImportFailure::ImpossibleDate:
        return QStringLiteral("La Fattura Elettronica contiene una data che non esiste (") + LastFatturaPAImportFailureDetail +
               QStringLiteral("): la fattura non è stata importata");
    case FatturaPAImportFailure::MalformedDate:
        return QStringLiteral("La Fattura Elettronica contiene una data non scritta come aaaa-mm-gg (") +
               LastFatturaPAImportFailureDetail + QStringLiteral("): la fattura non è stata importata");
    case FatturaPAImportFailure::UnkeptYear:
        // The arg calls apply to the last literal only, not to the joined text, so a "%" inside
        // the detail taken from the file is left alone.
        return QStringLiteral("La Fattura Elettronica contiene una data con un anno che il programma non può tenere (") +
               LastFatturaPAImportFailureDetail + QStringLiteral("; anni da %1 a %2): la fattura non è stata importata")
                                                      .arg(kFirstKeptYear)
                                                      .arg(kLastKeptYear);
    case FatturaPAImportFailure::TimeInDate:
        return QStringLiteral("La Fattura Elettronica contiene un'ora dove va solo una data (") +
               LastFatturaPAImportFailureDetail + QStringLiteral("): la fattura non è stata importata");
    case FatturaPAImportFailure::ImpossibleTime:
        return QStringLiteral("La Fattura Elettronica contiene un'ora che non esiste (") + LastFatturaPAImportFailureDetail +
               QStringLiteral("): la fattura non è stata importata");
    case FatturaPAImportFailure::Unreadable:
        return QStringLiteral("Il file non può essere letto come Fattura Elettronica: ") + LastFatturaPAImportFailureDetail +
               QStringLiteral("; la fattura non è stata importata");
    case FatturaPAImportFailure::MissingDate:
        return QStringLiteral("Nella Fattura Elettronica manca la data del documento (") +
               LastFatturaPAImportFailureDetail + QStringLiteral("): la fattura non è stata importata");
    case FatturaPAImportFailure::None:
        break;
    }
    // None has no message, and the empty text is what the caller gets for it.
    return QString();
}

bool LoadInvoiceXmlTree(const QString& path, const QString& sourcePath)
{
    // Both paths are set before reading, so they name the new file even when it turns out to be
    // unreadable.
    ImportedInvoiceTree.FilePath = path;
    // The source can differ from the file that is read, for instance when the XML came out of a
    // signed envelope. ImportTransmission prefers it for the progressive in the file name.
    ImportedInvoiceTree.SourcePath = sourcePath.isEmpty() ? path : sourcePath;
    QString problem;
    if (ReadXmlElementTree(path, ImportedInvoiceTree.Root, {QStringLiteral("Inizio_Xml"), true}, &problem))
        return true;
    // The reader can fail with or without a description of the problem. With one the file is
    // reported as unreadable and the text is shown; without one it is simply no invoice.
    LastFatturaPAImportFailure = problem.isEmpty() ? FatturaPAImportFailure::NotAnInvoice : FatturaPAImportFailure::Unreadable;
    LastFatturaPAImportFailureDetail = problem;
    return false;
}

const XmlTreeNode* FindXmlTreeNode(const XmlTreeNode& from, const QString& path)
{
    const XmlTreeNode* node = &from;
    // Each component goes one level down from the node found so far. "Causale#2" below the
    // document data is the second Causale among its children; blanks around a component are
    // ignored.
    for (const QStringView rawComponent : QStringView(path).tokenize(u',')) {
        QStringView component = rawComponent.trimmed();
        int wanted = 1;
        const qsizetype hash = component.indexOf(u'#');
        if (hash >= 0) {
            // A number that is missing, unreadable or below 1 counts as 1, so "name#" and "name#0"
            // mean the first occurrence.
            wanted = std::max(1, component.mid(hash + 1, 10).trimmed().toInt());
            component = component.left(hash).trimmed();
        }
        const XmlTreeNode* next = nullptr;
        int seen = 0;
        for (const XmlTreeNode& child : node->children) {
            // The counter goes up only for children with the right name, because the second half
            // is evaluated only when the first holds. Other elements between two occurrences do
            // not matter.
            if (child.name == component && ++seen == wanted) {
                next = &child;
                break;
            }
        }
        // One missing component ends the search with null; there is no partial result.
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

QString FindXmlTreeValue(const XmlTreeNode& from, const QString& path, const QString& defaultValue)
{
    const XmlTreeNode* node = FindXmlTreeNode(from, path);
    // The default stands in for a missing element only. An element that is there but empty gives
    // its empty value.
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
    // A missing element reaches this function as an empty text and counts as 0 in sums.
    if (t.isEmpty())
        return 0;
    // The schema's decimal form: the program's own reader would take a "." followed by eight
    // decimals as a thousands mark.
    qsizetype i = 0;
    if (t.at(0) == u'-' || t.at(0) == u'+')
        ++i;
    // Marks where the digits start, so that at least one is required before the point. A lone sign
    // or ".5" is not plain and goes to the general reader below.
    const qsizetype digits = i;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    bool plain = i > digits;
    if (plain && i < t.size() && t.at(i) == u'.') {
        ++i;
        const qsizetype decimals = i;
        while (i < t.size() && t.at(i).isDigit())
            ++i;
        // At least one digit must follow the point, so "12." does not count as plain either.
        plain = i > decimals;
    }
    // The whole text has to be used up. "22.00" is read here, while "1.250,50" stops at the comma
    // and is left to the general reader.
    if (plain && i == t.size()) {
        // Read from the bytes: the general conversion costs more than the rest of a line's mapping.
        char buffer[64];
        // std::from_chars takes a minus but no plus sign, so a leading plus is skipped.
        const qsizetype first = t.at(0) == u'+' ? 1 : 0;
        const qsizetype size = t.size() - first;
        bool ascii = size < qsizetype(sizeof buffer);
        for (qsizetype k = 0; ascii && k < size; ++k) {
            const char16_t c = t.at(first + k).unicode();
            // isDigit also accepts digits of other scripts, which would lose their meaning when
            // cut to one byte. Such a text, like one too long for the buffer, is left to Qt's
            // conversion.
            ascii = c < 128;
            buffer[k] = char(c);
        }
        double value = 0;
        if (ascii) {
            const auto read = std::from_chars(buffer, buffer + size, value);
            // Accepted only if the conversion consumed everything; a value out of range, for
            // instance, goes on to the slower way.
            if (read.ec == std::errc() && read.ptr == buffer + size)
                return value;
        }
        bool ok = false;
        value = t.toDouble(&ok);
        if (ok)
            return value;
    }
    // Reached by texts that are not in the plain form, such as an amount with a decimal comma.
    // CheckImportedInvoiceFigures depends on this when it reads back the stored due dates.
    return ParseNumberOrZero(t, 30);
}

QString FatturaPADateToText(const QString& value)
{
    int day = 0;
    int month = 0;
    int year = 0;
    // A text that is no date is returned trimmed instead of being dropped, so the page shows what
    // the file had.
    if (value.trimmed().isEmpty() || !ParseIsoDateParts(value.trimmed(), day, month, year))
        return value.trimmed();
    // Day and month get two digits and the year four: "2026-03-05" becomes "05/03/2026".
    return QStringLiteral("%1/%2/%3").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

void ImportFatturaPAXml()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EInvoiceFormData form;
    // Starts from the data already packed in the header, so form fields that no step below assigns
    // keep the value they have there.
    UnpackDocumentEInvoiceData(h.sFattutaPa, form);
    // The steps share one local form, and those that need the header write into it directly. None
    // of them reports failure: whatever is missing in the file just stays empty.
    ImportTransmission(form);
    ImportParty(form, h);
    ImportThirdParty(form);
    ImportGeneralData(form, h);
    ImportReferenceBlocks(form);
    ImportTransport(form);
    ImportFatturaPALines(form);
    // Taken from the first VAT summary only, as the form has one value for the whole document.
    form.Cb_EsigIva5 =
        ComboIndex(VatChargeabilityChoices(), Value(kBody + QStringLiteral("DatiBeniServizi,DatiRiepilogo,EsigibilitaIVA")));
    ImportFatturaPAPayments(form, h);
    ImportFatturaPAAttachments(form);
    if (const XmlTreeNode* invoice = FindXmlTreeNode(ImportedInvoiceTree.Root, QStringLiteral("FatturaElettronica"))) {
        // Counts the bodies directly below the invoice element. More than one gives a note,
        // because the paths used above lead to the first of them.
        const auto bodies = std::count_if(invoice->children.begin(), invoice->children.end(), [](const XmlTreeNode& n) {
            return n.name == QLatin1String("FatturaElettronicaBody");
        });
        if (bodies > 1)
            lastNotes << QStringLiteral("Il file contiene %1 fatture: è stata importata solo la prima").arg(bodies);
    }

    // The form is a local copy, so values set on it after this line would not reach the document.
    h.sFattutaPa = PackDocumentEInvoiceData(form);
    h.FatturaPaOk = true;
    // Compares a position in VatChargeabilityChoices, so it depends on the order of that list.
    // StoreImportedInvoiceTotals uses the flag to take the VAT out of the amount due.
    h.SplitPaymentOk = form.Cb_EsigIva5 == 3;
    h.NotaCreditoOk = form.Cb_TipDoc4 == kCreditNoteDocumentType;
    h.NomeDoc = DocumentParameters.DocumentTitle;
    // The questions come from the current settings, and the answers are emptied because the file
    // has nothing to fill them with.
    for (int i = 0; i < kExtraDataCount; ++i) {
        h.DOMANDE3[size_t(i)] = DocumentParameters.ExtraDataQuestion[size_t(i)];
        h.RISPOSTE3[size_t(i)].clear();
    }
}

bool ImportFatturaPAFile(RecArchivio* partyArchive, bool& newParty)
{
    // The old document is cleared before any check, so a refusal does not leave its header or rows
    // behind.
    ClearDocumentHeader();
    FreeDetailRows();
    newParty = false;
    // The results of the last run are removed before the first return, so a caller never sees an
    // old reason together with a new result.
    LastFatturaPAImportFailure = FatturaPAImportFailure::None;
    LastFatturaPAImportFailureDetail.clear();
    lastNotes.clear();
    // Tested first because a simplified invoice has a different structure, and the paths used
    // below would find nothing in it.
    if (FindXmlTreeNode(ImportedInvoiceTree.Root, QStringLiteral("FatturaElettronicaSemplificata"))) {
        LastFatturaPAImportFailure = FatturaPAImportFailure::SimplifiedInvoice;
        return false;
    }
    FatturaPAImportFailure dateFailure = FatturaPAImportFailure::None;
    // Runs before the mapping, because the conversion of dates there passes an unreadable one
    // through as plain text without any failure.
    if (const QString wrong = FindBadDate(ImportedInvoiceTree.Root, QString(), dateFailure); !wrong.isEmpty()) {
        LastFatturaPAImportFailure = dateFailure;
        LastFatturaPAImportFailureDetail = wrong;
        return false;
    }
    // The document's own date: a file without it would be stored as the day 0.
    if (HasAtLeastNodes(ImportedInvoiceTree.Root, kMinInvoiceTreeNodes) &&
        !FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiGenerali,DatiGeneraliDocumento,Data"))) {
        // Trees below the minimum size do not get here, so a file that is no invoice at all is
        // reported as such further down instead of as an invoice without a date.
        LastFatturaPAImportFailure = FatturaPAImportFailure::MissingDate;
        LastFatturaPAImportFailureDetail =
            QStringLiteral("FatturaElettronica/FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Data");
        return false;
    }
    ImportFatturaPAXml();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Needs the VAT number, fiscal code and name that the mapping has just put in the header.
    newParty = ResolveImportedParty(partyArchive, h);
    // This check and the next come after the mapping, so on false the header and rows already hold
    // what was read from the file.
    if (!HasAtLeastNodes(ImportedInvoiceTree.Root, kMinInvoiceTreeNodes)) {
        LastFatturaPAImportFailure = FatturaPAImportFailure::NotAnInvoice;
        return false;
    }
    // One of the two codes is enough. They belong to the party chosen in ImportParty, the customer
    // for sales documents and the supplier otherwise.
    if (IsBlank(h.PartitaIva) && IsBlank(h.CodiceFisc)) {
        LastFatturaPAImportFailure = FatturaPAImportFailure::NoTaxCode;
        return false;
    }
    return true;
}

namespace {

// The figures of the file's first invoice, read from the tree on their own: what the stored
// document is compared with.
struct FileSummary {
    // The rate, or the code NaturaVatCodes gives for the Natura when the rate is 0: the same value
    // a detail row carries.
    double code = 0;
    QString label;  // "22.00%" or the Natura
    double taxable = 0;
    double tax = 0;
    // The Arrotondamento of the summary itself, not the one of the whole document.
    double rounding = 0;
};
// One DettaglioLinee with the figures the file states. The total is its PrezzoTotale and is not
// worked out from quantity and price.
struct FileLine {
    int number = 0;
    QString description;
    double quantity = 0;
    double price = 0;
    double total = 0;
    double code = 0;
    // Set for lines of Tipo "SC" without a price, the ones the import marks in their description.
    bool freeGoods = false;
};
struct FileFigures {
    std::vector<FileSummary> summaries;  // one per VAT code, the file's blocks of one code added
    std::vector<FileLine> lines;
    std::vector<std::pair<double, double>> funds;  // code and amount
    double withholding = 0;
    double contribution = 0;
    // Tells a file without ImportoTotaleDocumento from one that states 0, since total is 0 in both
    // cases.
    bool hasTotal = false;
    double total = 0;
    double rounding = 0;
    // True once one instalment has an amount. Without it there is nothing to compare the net due
    // with.
    bool hasPayments = false;
    double payments = 0;
};

// Does not look at the stored document, so an error in the mapping cannot hide itself in the
// comparison. The rules it repeats, such as quantity 1 for a price without one, must stay equal to
// those of ImportFatturaPALines.
FileFigures ReadFileFigures()
{
    FileFigures f;
    NaturaVatCodes naturaCodes;
    // A rate other than 0 is its own code; otherwise the Natura decides. Used for summaries, lines
    // and funds, so that their amounts meet under the same key.
    const auto codeOf = [&](const XmlTreeNode* node) {
        const double rate = ParseFatturaPANumber(Value(node, QStringLiteral("AliquotaIVA")));
        return rate != 0 ? rate : naturaCodes.code(Value(node, QStringLiteral("Natura")));
    };
    const XmlTreeNode* goods = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiBeniServizi"));
    for (const XmlTreeNode* summary : Blocks(goods, QLatin1String("DatiRiepilogo"))) {
        const double code = codeOf(summary);
        // Several summaries can share a code, for example two with the same rate but a different
        // EsigibilitaIVA. Their figures are added, as the document has one place per code.
        auto same = std::find_if(f.summaries.begin(), f.summaries.end(), [&](const FileSummary& s) { return s.code == code; });
        if (same == f.summaries.end()) {
            FileSummary added;
            added.code = code;
            const double rate = ParseFatturaPANumber(Value(summary, QStringLiteral("AliquotaIVA")));
            added.label = rate != 0 ? Figure(rate) + u'%' : Value(summary, QStringLiteral("Natura"));
            f.summaries.push_back(added);
            // push_back can move the elements and make the iterator from the search invalid, so it
            // is taken again.
            same = f.summaries.end() - 1;
        }
        same->taxable += ParseFatturaPANumber(Value(summary, QStringLiteral("ImponibileImporto")));
        same->tax += ParseFatturaPANumber(Value(summary, QStringLiteral("Imposta")));
        same->rounding += ParseFatturaPANumber(Value(summary, QStringLiteral("Arrotondamento")));
    }
    int number = 0;
    for (const XmlTreeNode* line : Blocks(goods, QLatin1String("DettaglioLinee"))) {
        if (++number > kMaxLines)
            break;
        FileLine l;
        l.number = number;
        const XmlTreeNode* description = Child(line, QLatin1String("Descrizione"));
        // The text with its line breaks is preferred when the tree has one, as in the import, so
        // both sides start from the same description.
        l.description = description ? (description->lines.isEmpty() ? description->value : description->lines) : QString();
        l.price = ParseFatturaPANumber(Value(line, QStringLiteral("PrezzoUnitario")));
        l.quantity = ParseFatturaPANumber(Value(line, QStringLiteral("Quantita")));
        if (l.price != 0 && l.quantity == 0)
            l.quantity = 1;
        l.total = ParseFatturaPANumber(Value(line, QStringLiteral("PrezzoTotale")));
        l.code = codeOf(line);
        l.freeGoods = l.price == 0 && FlagEqual(Value(line, QStringLiteral("TipoCessionePrestazione")), QStringLiteral("SC"));
        f.lines.push_back(l);
    }
    const XmlTreeNode* general = FindXmlTreeNode(ImportedInvoiceTree.Root, kBody + QStringLiteral("DatiGenerali,DatiGeneraliDocumento"));
    for (const XmlTreeNode* block : Blocks(general, QLatin1String("DatiRitenuta")))
        f.withholding += ParseFatturaPANumber(Value(block, QStringLiteral("ImportoRitenuta")));
    for (const XmlTreeNode* block : Blocks(general, QLatin1String("DatiCassaPrevidenziale"))) {
        const double amount = ParseFatturaPANumber(Value(block, QStringLiteral("ImportoContributoCassa")));
        f.contribution += amount;
        // The amount is kept with its VAT code because the summary of that code includes it, and
        // the check has to add it to the lines.
        f.funds.emplace_back(codeOf(block), amount);
    }
    const QString total = Value(general, QStringLiteral("ImportoTotaleDocumento"));
    f.hasTotal = !IsBlank(total);
    f.total = ParseFatturaPANumber(total);
    f.rounding = ParseFatturaPANumber(Value(general, QStringLiteral("Arrotondamento")));
    const XmlTreeNode* body = FindXmlTreeNode(ImportedInvoiceTree.Root, QStringLiteral("FatturaElettronica,FatturaElettronicaBody"));
    for (const XmlTreeNode* payment : Blocks(body, QLatin1String("DatiPagamento")))
        for (const XmlTreeNode* detail : Blocks(payment, QLatin1String("DettaglioPagamento"))) {
            const QString amount = Value(detail, QStringLiteral("ImportoPagamento"));
            if (IsBlank(amount))
                continue;
            f.hasPayments = true;
            f.payments += ParseFatturaPANumber(amount);
        }
    return f;
}

bool Differs(double a, double b)
{
    // Half a cent: amounts that agree to the cent count as equal despite binary remainders, while
    // 10.00 and 10.01 differ.
    return std::fabs(a - b) >= 0.005;
}

QString Amount(double value)
{
    return FormatNumber(12, false, value).trimmed();
}

QString CodeLabel(double code)
{
    return FormatNumber(11, false, code).trimmed();
}

// A row that only carries on the description of the row before it.
bool IsDescriptionOnlyRow(const ARTC& row)
{
    const Rec_DettFatt2v& r = row.REC;
    // Matches the rows the import adds for a long description: no code, no figures and VAT code 0.
    // A single value in one of these fields makes it a line of its own.
    return IsBlank(r.CODART) && r.QTA1 == 0 && r.PRZ == 0 && r.IVA3 == 0 && r.SC1 == 0 && r.SC2 == 0 && r.SC_3 == 0;
}

QString WithoutBlanks(const QString& text)
{
    // Wrapping a description trims its pieces and drops line breaks. Without any blanks the stored
    // pieces can be joined and compared with the text of the file.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

// The row's amount as the totals take it, the price and quantity unrounded.
double ExactRowAmount(const ARTC& row)
{
    const Rec_DettFatt2v& r = row.REC;
    if (r.PRZ == 0)
        return 0;
    double net = r.PRZ;
    // Works on a copy of the price; the row itself is not changed. The stored price contains VAT
    // only if the program keeps prices that way, which the first argument tells.
    RemoveVatFromPriceIf(PricesIncludeVat(), net, r.IVA3);
    // Quantity 3 at a net price of 10 with a discount factor of 0.9 gives 27, without rounding to
    // cents. The caller allows for the rounding in its tolerance.
    return r.QTA1 * net * GetDiscountFactor(r.SC1, r.SC2, r.SC_3);
}

}  // namespace

// Replaces the totals of the current document with those the file states. It has to run after
// ImportFatturaPAFile, whose rows, withholding and contribution it builds on, and before
// CheckImportedInvoiceFigures, which examines its result.
void StoreImportedInvoiceTotals()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const FileFigures file = ReadFileFigures();
    // The rows' own sums for what the file does not state (goods total, discounts, weight), the
    // withholding and the fund kept out of the computation: their amounts are the file's.
    const float withholdingRate = h.PercRitAcc;
    const float contributionRate = h.PercContrb3;
    const float contributionVat = h.IvaContrb3;
    // Saved because the recomputation may change them, and because these sums of several blocks
    // cannot be obtained again from the one rate the document keeps.
    const double withholding = h.TotaleRitAcc;
    const double contribution = h.TotaleContrb;
    h.PercRitAcc = 0;
    h.PercContrb3 = 0;
    // Releases the lock that this function sets at its end, so that the recomputation below is not
    // held back by it.
    h.TpBloccaTot = 0;
    h.ArrotVentIva = {};
    {
        // Lives only in this block, so it covers this one recomputation and nothing after it.
        const ExactRowFigures exact;
        RecomputeDocumentTotals();
    }
    // Rates and amounts are put back after the recomputation, which ran with the rates at 0.
    h.PercRitAcc = withholdingRate;
    h.PercContrb3 = contributionRate;
    h.IvaContrb3 = contributionVat;
    h.TotaleRitAcc = withholding;
    h.TotaleContrb = contribution;
    // Expenses are the file's lines, not the program's own from the articles.
    h.SPEVARIE = 0;
    h.SPEBOLLI = 0;
    h.TrasportoDoc = 0;
    h.TotTrasportoDoc = 0;

    // The VAT summaries as the file states them, in the document's buckets.
    h.ALQ_IVA = {};
    h.TOTALI_IMP = {};
    h.TOT_NON_SOGG = 0;
    double taxable = 0;
    double tax = 0;
    for (const FileSummary& s : file.summaries) {
        // Added before the tests below, so the tax of a summary that finds no place still counts
        // in the document's total VAT.
        tax += s.tax;
        // Amounts not subject to VAT have a total of their own and use neither a bucket nor the
        // taxable total.
        if (IsNotSubjectVatCode(s.code)) {
            h.TOT_NON_SOGG += s.taxable;
            continue;
        }
        taxable += s.taxable;
        std::size_t i = 0;
        // Stops at the bucket that has this code already or at the first free one, a free one
        // being marked by code 0. Ending past the last means that all are taken by other codes.
        while (i < h.ALQ_IVA.size() && h.ALQ_IVA[i] != 0 && h.ALQ_IVA[i] != s.code)
            ++i;
        if (i == h.ALQ_IVA.size()) {
            lastNotes << QStringLiteral("DatiRiepilogo %1 (ImponibileImporto %2, Imposta %3): il documento tiene al più "
                                        "4 codici IVA, le sue cifre sono nei totali ma in nessun codice")
                             .arg(s.label, Amount(s.taxable), Amount(s.tax));
            continue;
        }
        h.ALQ_IVA[i] = s.code;
        h.TOTALI_IMP[i] += s.taxable;
        h.ArrotVentIva[i] = float(h.ArrotVentIva[i] + s.rounding);
    }
    h.TOT_IMPONIBILE = taxable;
    h.TOT_IMPOSTA = tax;
    // The document's total is net of the withholding and, under split payment, of the VAT.
    const double gross = file.hasTotal ? file.total : taxable + tax + h.TOT_NON_SOGG + file.rounding;
    // With a file total of 1220, VAT of 220 and a withholding of 200 the document keeps 1020, and
    // 800 under split payment, where the customer does not pay the VAT to the supplier. Without a
    // stated total the sum of the summaries and the rounding takes its place.
    h.TOT_FATTURA = gross - h.TotaleRitAcc - (h.SplitPaymentOk ? tax : 0);
    // A received invoice's figures are the file's: nothing recomputes them over it.
    h.TpBloccaTot = 1;
}

// Compares the stored document with the file and adds a note for each difference; it changes no
// figure. It expects the totals to have been stored by StoreImportedInvoiceTotals.
void CheckImportedInvoiceFigures()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const FileFigures file = ReadFileFigures();
    QStringList& notes = lastNotes;

    // Each line against the rows that hold it: figures, amount and the whole description.
    const ARTC* row = CurrentDocumentRows.head();
    // For each VAT code, what the file's own lines add up to. The funds join after the loop, and
    // the result is held against the summaries.
    std::map<double, double> lineSums;
    for (const FileLine& line : file.lines) {
        // Added before the test for a missing row, because this sum checks the file against itself
        // and must include all its lines.
        lineSums[line.code] += line.total;
        if (!row) {
            notes << QStringLiteral("Riga %1 della fattura: non è nel documento").arg(line.number);
            continue;
        }
        const ARTC& first = *row;
        const QString wanted = WithoutBlanks(line.description + (line.freeGoods ? QStringLiteral("OMAGGIO") : QString()));
        // The rows that carry the description on, each compared once where it falls in the file's
        // text: a description of a megabyte spreads over thousands of rows.
        QString stored = WithoutBlanks(first.REC.DSCR);
        // False when the first row already departs from the file's text; its continuation rows are
        // then not joined on.
        bool onTrack = wanted.startsWith(stored);
        row = row->Pasucc;
        // Stops as soon as the stored text is as long as the wanted one, so a following line that
        // has only a description is not swallowed as a continuation.
        while (onTrack && row && IsDescriptionOnlyRow(*row) && stored.size() < wanted.size()) {
            const QString more = WithoutBlanks(row->REC.DSCR);
            // Only the new piece is compared, at the offset already reached. With "ABCDEF" wanted
            // and "ABC" stored, the next row must read "DEF" at offset 3.
            if (QStringView(wanted).mid(stored.size(), more.size()) != more)
                break;
            stored += more;
            row = row->Pasucc;
        }
        if (stored != wanted)
            notes << QStringLiteral("Riga %1: la descrizione registrata differisce da quella della fattura").arg(line.number);
        const Rec_DettFatt2v& r = first.REC;
        double price = r.PRZ;
        RemoveVatFromPriceIf(PricesIncludeVat(), price, r.IVA3);
        // The price may have had VAT added and removed again, which leaves a tiny error, so the
        // tolerance grows with the price. The quantity was only copied and has to be equal.
        if (std::fabs(price - line.price) > 1e-9 * std::max(1.0, std::fabs(line.price)) || r.QTA1 != line.quantity)
            notes << QStringLiteral("Riga %1: quantità %2 e prezzo %3 nel documento, %4 e %5 nella fattura")
                         .arg(line.number)
                         .arg(Figure(r.QTA1), Figure(price), Figure(line.quantity), Figure(line.price));
        const double amount = line.freeGoods ? 0 : ExactRowAmount(first);
        // A difference of one cent is accepted, since the row's amount is unrounded while
        // PrezzoTotale was rounded by the sender. The small addition keeps a difference of exactly
        // one cent from failing through binary error.
        if (std::fabs(amount - line.total) > 0.01 + 1e-9)
            notes << QStringLiteral("Riga %1: importo %2 nel documento, PrezzoTotale %3 nella fattura")
                         .arg(line.number)
                         .arg(Figure(std::round(amount * 100) / 100), Figure(line.total));
    }

    // Each VAT code: the stored taxable amount and VAT against the file's, and the file's summary
    // against its own lines, funds and rounding.
    for (const auto& [code, amount] : file.funds)
        lineSums[code] += amount;
    double notSubject = 0;
    for (const FileSummary& s : file.summaries) {
        // Lines of 100, a fund of 4 and a rounding of 0.01 must give a taxable amount of 104.01. A
        // code without lines or funds starts from 0 here, as the map creates the missing entry.
        const double fromLines = lineSums[s.code] + s.rounding;
        if (Differs(fromLines, s.taxable))
            notes << QStringLiteral("DatiRiepilogo %1: ImponibileImporto %2, le righe e i contributi della fattura danno "
                                    "%3 (differenza %4)")
                         .arg(s.label, Amount(s.taxable), Amount(fromLines), Amount(s.taxable - fromLines));
        if (IsNotSubjectVatCode(s.code)) {
            // Counted apart, as these summaries have no bucket, and compared with their own total
            // after the loop.
            notSubject += s.taxable;
            continue;
        }
        // Counts from 1, the form GetVatBucketTaxWithCentFix takes; 0 means the code has no place
        // in the document.
        int bucket = 0;
        for (int i = 1; i <= 4 && bucket == 0; ++i)
            if (h.ALQ_IVA[size_t(i - 1)] == s.code)
                bucket = i;
        if (bucket == 0)
            continue;  // named when stored
        const double storedTaxable = h.TOTALI_IMP[size_t(bucket - 1)];
        if (Differs(storedTaxable, s.taxable))
            notes << QStringLiteral("Codice IVA %1: imponibile %2 nel documento, %3 nella fattura")
                         .arg(CodeLabel(s.code), Amount(storedTaxable), Amount(s.taxable));
        // The document works this tax out from the bucket's taxable amount, so it can differ by
        // cents from the one stated in the file. The stored VAT total is not affected, and the
        // note says so.
        const double storedTax = GetVatBucketTaxWithCentFix(bucket);
        if (Differs(storedTax, s.tax))
            notes << QStringLiteral("Codice IVA %1: imposta %2 calcolata dal documento sull'imponibile, %3 nella "
                                    "fattura (il totale dell'imposta è quello della fattura)")
                         .arg(CodeLabel(s.code), Amount(storedTax), Amount(s.tax));
    }
    if (Differs(h.TOT_NON_SOGG, notSubject))
        notes << QStringLiteral("Operazioni non soggette: %1 nel documento, %2 nella fattura")
                     .arg(Amount(h.TOT_NON_SOGG), Amount(notSubject));
    double fileTax = 0;
    double fileTaxable = 0;
    for (const FileSummary& s : file.summaries) {
        fileTax += s.tax;
        // Includes the amounts not subject to VAT, unlike the document's TOT_IMPONIBILE, because
        // the total of the invoice contains them.
        fileTaxable += s.taxable;
    }
    if (Differs(h.TOT_IMPOSTA, fileTax))
        notes << QStringLiteral("Imposta: %1 nel documento, %2 nella fattura").arg(Amount(h.TOT_IMPOSTA), Amount(fileTax));

    if (Differs(h.TotaleRitAcc, file.withholding))
        notes << QStringLiteral("Ritenute: %1 nel documento, %2 nella fattura (ImportoRitenuta)")
                     .arg(Amount(h.TotaleRitAcc), Amount(file.withholding));
    if (Differs(h.TotaleContrb, file.contribution))
        notes << QStringLiteral("Contributi: %1 nel documento, %2 nella fattura (ImportoContributoCassa)")
                     .arg(Amount(h.TotaleContrb), Amount(file.contribution));

    // What the invoice comes to by its summaries, with the rounding of the whole document added.
    // It is used to test the stated total, or in its place when the file states none.
    const double summariesTotal = fileTaxable + fileTax + file.rounding;
    if (file.hasTotal) {
        if (Differs(FatturaPADocumentTotal(), file.total))
            notes << QStringLiteral("Totale: %1 nel documento, ImportoTotaleDocumento %2 nella fattura")
                         .arg(Amount(FatturaPADocumentTotal()), Amount(file.total));
        // This compares two figures of the file with each other, so a note here points to the
        // sender's figures and not to the import.
        if (Differs(summariesTotal, file.total))
            notes << QStringLiteral("ImportoTotaleDocumento %1: i riepiloghi IVA della fattura danno %2 (differenza %3)")
                         .arg(Amount(file.total), Amount(summariesTotal), Amount(file.total - summariesTotal));
    } else if (Differs(FatturaPADocumentTotal(), summariesTotal)) {
        notes << QStringLiteral("Totale: %1 nel documento, i riepiloghi IVA della fattura danno %2")
                     .arg(Amount(FatturaPADocumentTotal()), Amount(summariesTotal));
    }
    if (file.hasPayments) {
        // The instalments are what is actually paid, so they are held against the net amount,
        // after withholding and any split-payment VAT, and not against the total of the invoice.
        if (Differs(h.TOT_FATTURA, file.payments))
            notes << QStringLiteral("Netto a pagare: %1 nel documento, %2 nelle rate della fattura (ImportoPagamento)")
                         .arg(Amount(h.TOT_FATTURA), Amount(file.payments));
        double instalments = 0;
        // The text has the form ImportFatturaPAPayments writes. In
        // "2|31/03/2026|100,00|30/04/2026|50,00|" field 0 is the count and the amounts are fields
        // 2 and 4.
        const QStringList fields = h.sScadDoc.split(u'|');
        // An empty text gives a count of 0 and a sum of 0, so instalments that are in the file but
        // not in the document are noted.
        const int count = fields.value(0).trimmed().toInt();
        for (int i = 0; i < count; ++i)
            instalments += ParseFatturaPANumber(fields.value(2 + 2 * i));
        if (Differs(instalments, file.payments))
            notes << QStringLiteral("Scadenze: %1 nel documento, %2 nelle rate della fattura")
                         .arg(Amount(instalments), Amount(file.payments));
    }
}

}  // namespace zel
