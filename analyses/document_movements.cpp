/*
 * Turns the stored documents of a range of years into signed movements, one per document or per
 * row, and keeps them grouped by party and city. CollectDocumentMovements makes room in the list,
 * then walks each year's key file from its last record down; a key within the dates is loaded
 * through the shared reader, tested against the word filters and inserted. The current series,
 * year, key and number are globals that steer the file names and the reader, so they are set
 * before each use. The list only appends while reading and sorts itself at the first access
 * afterwards. Category and new-customer filters are tested later, on nodes already in the list.
 */
#include "analyses/document_movements.h"

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "documents/article_lookup.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_year_reader.h"
#include "documents/document_totals.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace zel {

QString MovementListKey(const REC_PNOTs& m)
{
    // Only the name is folded to upper case: "Bar Sole" and "BAR SOLE" in "Roma" share the key
    // "BAR SOLE*Roma", while the city "ROMA" gives a separate key.
    return UpperCaseText(m.FORCLI.trimmed()) + u'*' + m.PnCitta.trimmed();
}

// --- The list -------------------------------------------------------------------------------------

void DocumentMovementList::Clear()
{
    nodes_.clear();
    keyOf_.clear();
    headers_.clear();
    keys_.clear();
    numbers_.clear();
    document_ = DocumentMovementHeader();
    documentKey_ = QString();
    // True here means that no header part is waiting to be stored. InsertRow would then point a
    // node at the last stored header, so StartDocument has to come before the first row.
    documentKept_ = true;
    sorted_ = 0;
    movements_ = 0;
    parties_ = 0;
}

void DocumentMovementList::Insert(const REC_PNOTs& m, bool countingDocuments)
{
    // Same outcome as the zero test in InsertRow, reached before the key is built and the header
    // texts are copied.
    if (!IsNonZero(m.PnImporto2) && !countingDocuments) {
        ++movements_;
        return;
    }
    StartDocument(m, MovementListKey(m));
    InsertRow(m, countingDocuments);
}

void DocumentMovementList::StartDocument(const REC_PNOTs& m, const QString& key)
{
    document_.FORCLI = m.FORCLI;
    document_.PnCitta = m.PnCitta;
    document_.PnProv = m.PnProv;
    document_.PnCap = m.PnCap;
    document_.PnZona = m.PnZona;
    document_.PNG = m.PNG;
    document_.PNM = m.PNM;
    document_.PNA = m.PNA;
    document_.PnCodCli1 = m.PnCodCli1;
    document_.PnCodCli2 = m.PnCodCli2;
    document_.PnCodCli3 = m.PnCodCli3;
    document_.PnNuovoCli = m.PnNuovoCli;
    documentKey_ = key;
    // The header part stays pending until a row is kept. A document whose rows are all dropped
    // leaves neither a header nor a key behind, as the next call overwrites it.
    documentKept_ = false;
}

void DocumentMovementList::InsertRow(const REC_PNOTs& m, bool countingDocuments)
{
    // Counted before the zero test, so movements() can exceed the number of nodes.
    ++movements_;
    if (!IsNonZero(m.PnImporto2) && !countingDocuments)
        return;
    if (!documentKept_) {
        const auto known = numbers_.constFind(documentKey_);
        std::uint32_t number = 0;
        if (known == numbers_.cend()) {
            // The number is the key's index in keys_, so it must be taken before the push. Numbers
            // follow the order of arrival, not the sort order; settle() works out the ranks.
            number = std::uint32_t(keys_.size());
            keys_.push_back(documentKey_);
            numbers_.insert(documentKey_, number);
        } else {
            number = known.value();
        }
        document_.key = number;
        headers_.push_back(std::move(document_));
        document_ = DocumentMovementHeader();
        documentKept_ = true;
    }
    RecListaCli& node = nodes_.emplace_back();
    // Rows attach to the header stored last, which is why one document's rows must be inserted
    // before the next StartDocument.
    node.header = std::uint32_t(headers_.size() - 1);
    node.PnImporto2 = m.PnImporto2;
    node.PnCodProd1 = m.PnCodProd1;
    node.PnCodProd2 = m.PnCodProd2;
    node.PnCodProd3 = m.PnCodProd3;
    node.PnCodProd0 = m.PnCodProd0;
    node.PnCodInt = m.PnCodInt;
    keyOf_.push_back(headers_.back().key);
}

// Kinds 3 to 6 map to PnCodProd1, 2, 3 and then 0, in that order. The category filter arrays are
// indexed by the same kinds.
int DocumentMovementList::categoryOfKind(const Node& node, int kind) const
{
    const DocumentMovementHeader& h = header(node);
    switch (kind) {
    case 0: return h.PnCodCli1;
    case 1: return h.PnCodCli2;
    case 2: return h.PnCodCli3;
    case 3: return node.PnCodProd1;
    case 4: return node.PnCodProd2;
    case 5: return node.PnCodProd3;
    default: return node.PnCodProd0;
    }
}

// A counting sort on key ranks, run by the reading methods although they are const. It moves nodes
// inside the vector, so a reference or index taken before an insertion no longer holds after the
// next read. Header places stay valid, since headers_ is not reordered.
void DocumentMovementList::settle() const
{
    // Nodes are only appended or cleared, so equal sizes mean that nothing has come since the last
    // sort.
    if (sorted_ == nodes_.size())
        return;
    // The keys' places in code order.
    std::vector<std::uint32_t> byKey(keys_.size());
    for (std::uint32_t k = 0; k < byKey.size(); ++k)
        byKey[k] = k;
    std::sort(byKey.begin(), byKey.end(), [this](std::uint32_t a, std::uint32_t b) { return keys_[a] < keys_[b]; });
    // The inverse of byKey: from a key's number to its place in code order.
    std::vector<std::uint32_t> rank(keys_.size());
    for (std::uint32_t place = 0; place < byKey.size(); ++place)
        rank[byKey[place]] = place;
    // Where each key's run starts.
    std::vector<std::size_t> next(keys_.size() + 1, 0);
    // Counts are stored one place further on, so that the running sum below turns them into run
    // starts: runs of 2, 1 and 3 nodes give 0, 2, 1, 3 and then 0, 2, 3, 6.
    for (const std::uint32_t k : keyOf_)
        ++next[rank[k] + 1];
    for (std::size_t place = 1; place < next.size(); ++place)
        next[place] += next[place - 1];
    // In each run the newcomers newest first, then the older ones in the order they had: for each
    // place, the node that comes to it (places as 32-bit numbers, as the nodes' header places are).
    // Each node is then moved to its place along the cycles of the permutation, in the list itself:
    // no second list to take memory for (on a large run, fresh memory costs more than the moves).
    // The node that comes next on a cycle is asked for one step ahead, as the places jump about.
    std::vector<std::uint32_t> from(nodes_.size());
    // Walking down from the end puts the newest first. With new nodes A1, B1, A2 at 0, 1, 2, from
    // becomes 2, 0, 1 and the list ends as A2, A1, B1.
    for (std::size_t i = nodes_.size(); i-- > sorted_;)
        from[next[rank[keyOf_[i]]]++] = std::uint32_t(i);
    // Nodes sorted earlier already stand newest first within their run, so they are walked upwards
    // to keep that order.
    for (std::size_t i = 0; i < sorted_; ++i)
        from[next[rank[keyOf_[i]]]++] = std::uint32_t(i);
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] == start)
            continue;
        // Lifting out the first node frees its place; each step fills the free place and frees
        // another, until the cycle asks for the held node again.
        Node held = std::move(nodes_[start]);
        const std::uint32_t heldKey = keyOf_[start];
        std::size_t place = start;
        for (;;) {
            const std::size_t source = from[place];
            // Marks the place as settled, so the outer loop does not go round the same cycle
            // again.
            from[place] = std::uint32_t(place);
            if (source == start) {
                nodes_[place] = std::move(held);
                keyOf_[place] = heldKey;
                break;
            }
            const std::size_t ahead = from[source];
            // When the cycle is about to close, the next node is the held one, and there is
            // nothing in the list to fetch. The prefetch is only a hint and does not affect the
            // result.
            if (ahead != start) {
                const char* bytes = reinterpret_cast<const char*>(&nodes_[ahead]);
                for (std::size_t line = 0; line < sizeof(Node); line += 64)
                    __builtin_prefetch(bytes + line);
            }
            nodes_[place] = std::move(nodes_[source]);
            keyOf_[place] = keyOf_[source];
            place = source;
        }
    }
    sorted_ = nodes_.size();
    // The first of a key to come, the oldest, is the last of its run.
    parties_ = 0;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const bool last = i + 1 == nodes_.size() || keyOf_[i + 1] != keyOf_[i];
        // The flag is set on exactly one node per key, so counting the flags gives the number of
        // parties. In the run A2, A1, B1 it falls on A1 and B1, giving 2.
        nodes_[i].PrimoCliOk = last;
        parties_ += last ? 1 : 0;
    }
}

void DocumentMovementList::Reserve(std::size_t documents, std::size_t movements)
{
    // reserve() takes a total capacity, hence the present size is added. keyOf_ grows in step with
    // nodes_ and needs the same room.
    headers_.reserve(headers_.size() + documents);
    nodes_.reserve(nodes_.size() + movements);
    keyOf_.reserve(keyOf_.size() + movements);
}

void DocumentMovementList::Number()
{
    // Numbers follow the sorted order, so sorting comes first. Nodes inserted later stay at 0
    // until the list is numbered again.
    settle();
    std::int32_t n = 0;
    for (RecListaCli& node : nodes_)
        node.NumProg = ++n;
}

// --- Reading --------------------------------------------------------------------------------------

namespace {

// The cases must keep pace with DocumentWordFilter, because MatchesDocumentFilters passes the
// position in the filter array as the filter.
const QString& MovementText(const REC_PNOTs& m, int filter)
{
    switch (filter) {
    case FilterCode: return m.Cod3;
    case FilterDescription: return m.Descr3;
    case FilterName: return m.FORCLI;
    case FilterCity: return m.PnCitta;
    case FilterProvince: return m.PnProv;
    default: return m.PnZona;
    }
}

// The header's party, place and date.
REC_PNOTs MovementOfHeader(const Rec_TestFatt2v& h)
{
    // Descr3, Cod3, the amount and the article categories keep their empty or zero defaults. For a
    // whole document the code and description filters are therefore tested against empty text.
    REC_PNOTs m;
    m.FORCLI = h.DestFattNom1;
    m.PNG = h.DGG;
    m.PNM = h.DMM;
    m.PNA = h.DAA;
    m.PnCodCli1 = h.CodCli1;
    m.PnCodCli2 = h.CodCli2;
    m.PnCodCli3 = h.CodCli3;
    m.PnCodInt = h.NOMECLIFATT;
    m.PnCitta = h.DestFattCit;
    m.PnProv = h.Prov.left(2);
    m.PnCap = h.Cap.left(5);
    m.PnZona = h.Zona;
    m.PnNuovoCli = h.NuovoCli;
    return m;
}

// The row's amount before the credit note sign. With a VAT factor of 1.22, a VAT-inclusive amount
// of 122 gives 100 as taxable and 122 as total; a VAT-inclusive unit cost of 61 on quantity 1
// becomes 50, a margin of 50.
double RowAmount(ARTC& row, DocumentCalculation calculation, bool pricesIncludeVat)
{
    const Rec_DettFatt2v& r = row.REC;
    if (calculation == DocumentCalculation::Quantity)
        return r.QTA1;
    // Importo3 is read only after this call; the quantity case above returns earlier because it
    // needs no amount.
    ComputeRowAmount(row);
    const double factor = PercentToFactor(r.IVA3);
    double net = row.Importo3;
    if (pricesIncludeVat)
        net /= factor;
    switch (calculation) {
    case DocumentCalculation::Total: return net * factor;
    case DocumentCalculation::Margin: {
        const double cost = PurchaseCostsIncludeVat ? r.CstUlt / factor : r.CstUlt;
        return net - cost * r.QTA1;
    }
    default: return net;
    }
}

// The header texts a movement takes, of those up to the zone: the party's name (1st), town (5th),
// province (9th), postcode (10th) and zone (11th).
constexpr int kMovementHeaderTexts = 11;
// Bit n-1 stands for the nth text, so the 1st, 5th, 9th, 10th and 11th give bits 0, 4, 8, 9 and
// 10. A further text used in MovementOfHeader needs its bit here, and a higher limit above if it
// lies beyond the 11th.
constexpr std::uint32_t kMovementHeaderWanted = 1u << 0 | 1u << 4 | 1u << 8 | 1u << 9 | 1u << 10;

// Adds the current key's document; false when its creator's documents are not the user's to see.
bool AddDocumentToAnalysis(const DocumentCollectOptions& options, DocumentYearReader& reader,
                           DocumentMovementList& list)
{
    const Rec_TestFatt2v& h = reader.GlanceHeader(kMovementHeaderTexts, kMovementHeaderWanted);
    if (!IsDocumentCreatorAllowed(h.NumUtenteIns5))
        return false;
    const bool counting = options.measure == DocumentMeasure::DocumentCount;
    REC_PNOTs m = MovementOfHeader(h);
    if (CollectsWholeDocuments(options)) {
        // Any calculation other than Total falls back to the taxable amount here, as quantity and
        // margin exist only per row.
        double amount = options.calculation == DocumentCalculation::Total ? h.TOT_FATTURA : h.TOT_IMPONIBILE;
        if (options.calculation != DocumentCalculation::Total && ExemptVatInTaxableTotal)
            amount += h.TOT_NON_SOGG;
        if (h.NotaCreditoOk)
            amount = -amount;
        // The threshold is compared with the absolute value, so credit notes convert too: with a
        // threshold of 1000000, 1936270 becomes 1000 and -1936270 becomes -1000. Smaller amounts
        // are taken as they are.
        if (options.convertLire && std::abs(amount) >= options.conversionThreshold)
            amount /= kLirePerEuro;
        m.PnImporto2 = amount;
        if (MatchesDocumentFilters(m, options))
            list.Insert(m, counting);
        // True even when the word filters dropped the document: the result speaks only of the
        // user's right to see it.
        return true;
    }
    const bool creditNote = h.NotaCreditoOk;
    // Without a message: a broken chain gives its rows up to the break.
    QString errorText;
    const std::span<ARTC> rows = reader.GlanceRows(false, errorText);
    const bool pricesIncludeVat = PricesIncludeVat();
    // Every row of the document has the header's party and city: its part is kept once.
    list.StartDocument(m, MovementListKey(m));
    // The same movement is reused for each row and its PnCodInt is overwritten, so the header's
    // code is set aside for grouping 19.
    const std::int32_t headerCode = m.PnCodInt;
    REC_PNOTs& rm = m;
    for (ARTC& row : rows) {
        const Rec_DettFatt2v& r = row.REC;
        // Applies to quantities as well: a row without a price or marked as free goods adds
        // nothing and is not counted as a movement.
        if (!IsNonZero(r.PRZ) || IsFreeGoodsRow(r.DSCR))
            continue;
        rm.Descr3 = r.DSCR;
        rm.Cod3 = r.CODART;
        rm.PnImporto2 = RowAmount(row, options.calculation, pricesIncludeVat);
        if (creditNote)
            rm.PnImporto2 = -rm.PnImporto2;
        rm.PnCodProd1 = r.CodProd1;
        rm.PnCodProd2 = r.CodProd2;
        rm.PnCodProd3 = r.CodProd3;
        rm.PnCodProd0 = r.CodProd0;
        if (options.grouping == 20) {
            const ELEM* article = ArticlesArchive ? GetRowArticle(&row) : nullptr;
            // Without an articles archive, or when the article is not found, the row is kept under
            // code 0.
            rm.PnCodInt = article ? article->CodiceInt : 0;
        } else if (options.grouping != 19) {
            rm.PnCodInt = 0;
        } else {
            rm.PnCodInt = headerCode;
        }
        if (MatchesDocumentFilters(rm, options))
            list.InsertRow(rm, counting);
    }
    return true;
}

void ReadDocumentsOfYears(const DocumentCollectOptions& options, DocumentMovementList& list)
{
    const AnalysisRunPeriod& p = options.period;
    // One reader for the years: the texts met in one are not decoded again in the next.
    DocumentYearReader reader;
    for (int year = p.startYear; year <= p.endYear; ++year) {
        reader.NextYear();
        SetWaitTextTranslatedWithSuffix(QStringLiteral("Elaboro anno ") + FormatTwoDigitsPositive(year),
                                        FormatSeriesSuffixIfMany());
        // Only the first and last years are cut. From 15/10/2022 to 20/3/2024, 2022 is read from
        // 15/10, 2023 whole and 2024 up to 20/3.
        const int from = year == p.startYear ? MakeDateKey31(p.startDay, p.startMonth, year) : MakeDateKey31(1, 1, year);
        const int to = year == p.endYear ? MakeDateKey31(p.endDay, p.endMonth, year) : MakeDateKey31(31, 12, year);
        // The window is applied afresh within each year, so its start must not come after its end:
        // a window from November to February would admit no document.
        const int windowFrom = MakeDateKey31(p.window.fromDay, p.window.fromMonth, year);
        const int windowTo = MakeDateKey31(p.window.toDay, p.window.toMonth, year);
        CurrentDocumentYear = year;
        QByteArray keys;
        {
            BinaryFile file;
            // A year whose key file cannot be opened is skipped, and the run goes on with the next
            // one.
            if (!file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
                TakeIOResult();
                continue;
            }
            // The whole key file at once: a year's keys are small and read from the last one down.
            keys = file.Read(file.Size() / DocumentKeyRecordSize * DocumentKeyRecordSize);
            file.Close();
            TakeIOResult();
        }
        const qint64 records = keys.size() / DocumentKeyRecordSize;
        bool anyRead = false;
        bool rowsRead = false;
        // Record 0 is never taken as a document. Going downwards also decides which document is
        // left current: the one with the lowest record number among those read.
        for (qint64 n = records - 1; n >= 1; --n) {
            // fromRawData does not copy the bytes, so keys has to stay alive and unchanged while
            // the record is decoded.
            const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(
                QByteArray::fromRawData(keys.constData() + n * DocumentKeyRecordSize, DocumentKeyRecordSize));
            if (key.NOMECLIFATT < 0 || key.STATO1 == 'A' || key.STATO1 == 'V')
                continue;
            if (key.DataDoc < from || key.DataDoc > to)
                continue;
            if (p.window.on && (key.DataDoc < windowFrom || key.DataDoc > windowTo))
                continue;
            // The reader is given no key, so the current key and number must be in place before
            // the document is added.
            CurrentDocumentKey = key;
            CurrentDocumentNumber = int(n);
            anyRead = true;
            // Assigned afresh for each document, so after the loop it describes the last one only
            // and decides whether its rows are read again below.
            rowsRead = AddDocumentToAnalysis(options, reader, list) && !CollectsWholeDocuments(options);
        }
        // The walk reads only what it takes: the last document read is left the current one whole.
        if (anyRead) {
            reader.ReadHeader();
            if (rowsRead) {
                QString errorText;
                reader.ReadDetail(false, errorText);
            }
        }
    }
}

}  // namespace

bool CollectsWholeDocuments(const DocumentCollectOptions& options)
{
    // These groupings need data from the rows, so they override the measure: DocumentTotal with
    // grouping 7 takes whole documents, with grouping 16 it takes rows.
    const bool rowGrouping = (options.grouping >= 15 && options.grouping <= 18) || options.grouping == 20;
    return options.measure != DocumentMeasure::Detail && !rowGrouping;
}

bool MatchesDocumentFilters(const REC_PNOTs& m, const DocumentCollectOptions& options)
{
    // The active filters must all match; with none active, each movement passes.
    for (int f = 0; f < int(options.filters.size()); ++f) {
        const DocumentWordFilterValue& filter = options.filters[std::size_t(f)];
        if (filter.on && !MatchesVariationTextFilter(filter.text, MovementText(m, f), options.textOptions))
            return false;
    }
    return true;
}

void CollectDocumentMovements(const DocumentCollectOptions& options, DocumentMovementList& list)
{
    list.Clear();
    const AnalysisRunPeriod& p = options.period;
    // A reversed period leaves the list empty and the current series and year untouched.
    if (p.endYear < p.startYear)
        return;
    // Room for a document per key record and a movement per key or per row record of the files
    // read, taken once: the list is not moved as it grows.
    const bool wholeDocuments = CollectsWholeDocuments(options);
    qint64 documents = 0;
    qint64 records = 0;
    // Gives an upper bound, since record 0 and filtered documents are included. A file that does
    // not exist has size 0 in QFileInfo and adds nothing.
    const auto countYears = [&] {
        for (int year = p.startYear; year <= p.endYear; ++year) {
            CurrentDocumentYear = year;
            documents += QFileInfo(BuildDocumentFileName(QStringLiteral("KEY"), false)).size() / DocumentKeyRecordSize;
            records += wholeDocuments
                           ? 0
                           : QFileInfo(BuildDocumentFileName(QStringLiteral("DTT"), false)).size() / DocumentDetailRecordSize;
        }
    };
    // With a single series the books in the options are ignored. Otherwise only the listed books
    // are read, and an empty list reads nothing.
    if (HasSingleSeries()) {
        countYears();
    } else {
        for (int book : options.books) {
            SetCurrentSeriesIndex(book);
            countYears();
        }
    }
    list.Reserve(std::size_t(documents), std::size_t(wholeDocuments ? documents : records));
    if (HasSingleSeries()) {
        ReadDocumentsOfYears(options, list);
        return;
    }
    for (int book : options.books) {
        // The series must be current before the years are read, as the file names are built
        // without being told the book.
        SetCurrentSeriesIndex(book);
        ReadDocumentsOfYears(options, list);
    }
}

// --- Filters of the tabulation --------------------------------------------------------------------

bool MatchesCategoryFilters(const DocumentMovementList& list, const RecListaCli& node,
                            const DocumentCategoryFilters& filters)
{
    // The node must belong to the list passed in, because its party categories are found through
    // its header place. Whole-document movements have 0 for kinds 3 to 6, and an active article
    // filter is tested against that 0.
    for (int kind = 0; kind < 7; ++kind) {
        const std::size_t k = std::size_t(kind);
        if (filters.on[k]
            && !MatchesVariationCategoryList(list.categoryOfKind(node, kind), filters.values[k],
                                             filters.different[k]))
            return false;
    }
    switch (filters.customers) {
    case NewCustomerChoice::New: return list.header(node).PnNuovoCli;
    case NewCustomerChoice::Habitual: return !list.header(node).PnNuovoCli;
    default: return true;
    }
}

}  // namespace zel
