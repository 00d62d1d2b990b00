#include "warehouse/stock_posting.h"

#include "archive/archive_model.h"
#include "archive/article_costs.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/unlinked_appends.h"
#include "accounting/record_set_aside.h"
#include "core/record_frames.h"
#include "core/busy_questions.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/held_slots.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_transaction.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "documents/article_lookup.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/goods/bill_of_materials.h"
#include "documents/goods/price_list_bom_files.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/warehouse_hooks.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_posting_record.h"
#include "warehouse/warehouse_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace zel {

namespace {

// Whether a record file is one that never reached the disk: a name without bytes, or a first state
// written in place that a power cut tore before its flush (a changed byte is never such a record).
bool neverWrittenRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return bytes.isEmpty() || FirstStateTorn(bytes, ReadRecordFrames(bytes));
}

}  // namespace

namespace {

constexpr int kMaxPostingDepth = 12;
constexpr int kMaxPostingCalls = 100;
constexpr int kDailyAverageFormatCode = 11;

// One posting at a time: it holds the articles archive open and takes over the one loaded bill.
bool postingUnderWay = false;

// Whether the bills' key file is there, looked up once per posting: a missing file is searched for
// in its folder's listing, which a posting must not make again for every row.
std::optional<bool> postingBomKeysPresent;

bool postingHasBill(int internalCode)
{
    if (!postingUnderWay)
        return HasBillOfMaterials(internalCode);
    if (!postingBomKeysPresent)
        postingBomKeysPresent = FileExists(GetBomFilePath(QStringLiteral("KEY")));
    return *postingBomKeysPresent && HasBillOfMaterials(internalCode);
}

StockPostingBomServiceHooks defaultBomCalls()
{
    return {[](int internalCode) { return postingHasBill(internalCode); },
            [](const ARTC& row) { LoadBomForDocumentRow(&row); }};
}

StockPostingBomServiceHooks postingBomCalls = defaultBomCalls();

StateResetRegistration resetStockPosting([] {
    postingBomCalls = defaultBomCalls();
    postingUnderWay = false;
    postingBomKeysPresent.reset();
});

RecArchivio* articles()
{
    return ArticlesArchive.get();
}

int fieldOfRole(int role)
{
    return GetPredefinedFieldNumber(articles(), role);
}

bool isField(int n)
{
    const RecArchivio* a = articles();
    return a && n >= 1 && n <= a->Arita && n <= kMaxArchiveFields;
}

QString rowName(const ARTC& row)
{
    const QString code = row.REC.CODART.trimmed();
    return code.isEmpty() ? row.REC.DSCR.trimmed() : code;
}

// The article's record as this posting has it: read once, then as its earlier rows left it.
QString readArticle(ELEM* element, StockPostingContext& context)
{
    const auto found = context.articleByRecord.find(element->NUM_REC);
    if (found != context.articleByRecord.end())
        return context.articles[found->second].after;
    REC_254 stored;
    const auto planned = context.plannedArticles ? context.plannedArticles->find(element->NUM_REC)
                                                 : std::map<int, QString>::const_iterator();
    if (context.plannedArticles && planned != context.plannedArticles->end())
        stored.s = planned->second;
    else
        ReadArchiveRecord(articles(), element->NUM_REC, stored);
    context.articleByRecord.emplace(element->NUM_REC, context.articles.size());
    context.articles.push_back({element, stored.s, stored.s});
    return stored.s;
}

// The context's record as the article's new record, with its formulas as the file will hold it.
void keepArticle(ELEM* element, StockPostingContext& context)
{
    readArticle(element, context);
    QString text = context.record;
    ApplyFieldFormulas(articles(), text);
    context.articles[context.articleByRecord[element->NUM_REC]].after = text;
}

QString quoted(const QString& text)
{
    return u'"' + text + QStringLiteral("\" ");
}

// A value into the article's record as this posting has it. One that its field cannot take (a
// figure whose digits do not fit, a date too long) stops the whole posting before it writes
// anything: the article keeps its quantity and the ledger its movements, and the user is told the
// article, the field and the value.
void storeField(StockPostingContext& context, const QString& value, int n)
{
    RecArchivio* a = articles();
    if (StoreArchiveFieldText(a, context.record, value, n) != FieldWrite::Refused)
        return;
    const INF_CAMPI& field = a->DatiCampi[size_t(n)];
    const QString code = GetPredefinedValue(a, context.record, FieldRole::ArticleCode).trimmed();
    context.unstorable << QStringLiteral("articolo ") + (code.isEmpty() ? rowName(context.row) : code)
                              + QStringLiteral(", campo \"") + field.NomeCampo.trimmed() + QStringLiteral("\" (")
                              + QString::number(field.LunghCampo) + QStringLiteral(" caratteri): \"")
                              + TrimControlChars(value) + u'"';
}

// The raw text of one role's field into another's.
void copyRoleText(int fromRole, int toRole, StockPostingContext& context)
{
    const int to = fieldOfRole(toRole);
    if (!isField(to))
        return;
    storeField(context, GetArchiveFieldText(articles(), context.record, fieldOfRole(fromRole)), to);
}

void storeDate(int n, StockPostingContext& context, const QString& suffix = QString())
{
    if (!isField(n))
        return;
    const StockPostingRequest& q = context.request;
    QString date;
    FormatDateForField(articles(), q.day, q.month, date, n, q.year);
    storeField(context, date + suffix, n);
}

// The value flag on for one call when asked, as it was afterwards.
class ValueFlagScope {
public:
    ValueFlagScope(StockPostingContext& context, bool forceOn) : context_(context), saved_(context.request.value)
    {
        if (forceOn)
            context_.request.value = true;
    }
    ~ValueFlagScope() { context_.request.value = saved_; }
    ValueFlagScope(const ValueFlagScope&) = delete;
    ValueFlagScope& operator=(const ValueFlagScope&) = delete;

private:
    StockPostingContext& context_;
    bool saved_;
};

// A sales delivery note posting its sales: the loads from production and the unloads of the
// components of an exploded article are valued as the sale is.
bool forcesValueInExplosion(const StockPostingContext& context)
{
    return CurrentDocumentKind == 2 && context.request.movementType == kMovementSaleDeferred;
}

void loadCostStatistics(StockPostingContext& context, double net, double list)
{
    RecArchivio* a = articles();
    const StockPostingRequest& q = context.request;
    const int suppliersField = fieldOfRole(FieldRole::ArticleSuppliers);
    const bool linked = LinkLastCostsToSuppliers && isField(suppliersField);
    QString first;
    QString second;
    QString third;
    if (linked) {
        const QStringList parts = GetArchiveFieldText(a, context.record, suppliersField).trimmed().split(u'/');
        first = parts.value(0);
        second = parts.value(1);
        third = parts.value(2);
    }
    double lastCost = 0;
    const QString lastCostText = GetArchiveFieldText(a, context.record, fieldOfRole(FieldRole::ArticleLastCost));
    if (ParseNumber(lastCostText, lastCost, GetPriceFormatCode()) && net != lastCost) {
        copyRoleText(FieldRole::ArticleSecondLastCost, FieldRole::ArticleThirdLastCost, context);
        copyRoleText(FieldRole::ArticleLastCost, FieldRole::ArticleSecondLastCost, context);
        copyRoleText(FieldRole::ArticleSecondLastCostDate, FieldRole::ArticleThirdLastCostDate, context);
        copyRoleText(FieldRole::ArticleLastSupplyDate, FieldRole::ArticleSecondLastCostDate, context);
        if (linked) {
            third = second;
            second = first;
        }
    }
    if (linked) {
        first = q.partyName;
        if (LastSupplierMaxChars > 0) {
            const int length = a->DatiCampi[size_t(suppliersField)].LunghCampo;
            first = first.left(std::max((length - 2) / 3, LastSupplierMaxChars)).trimmed();
        }
        storeField(context, first + u'/' + second + u'/' + third, suppliersField);
    }
    StoreRolePrice(FieldRole::ArticleLastCost, net, context);
    StoreRoleValue(FieldRole::ArticleCostBeforeDiscount, PurchaseCostFormatCode, list, context);
    const int dateField = fieldOfRole(FieldRole::ArticleLastSupplyDate);
    if (isField(dateField)) {
        const bool withReference = a->DatiCampi[size_t(dateField)].LunghCampo > 12;
        storeDate(dateField, context, withReference ? u'-' + q.documentReference : QString());
    }
}

void saleDateStatistics(StockPostingContext& context, double soldQuantity)
{
    RecArchivio* a = articles();
    const StockPostingRequest& q = context.request;
    const int movementKey = MakeDateKey35(q.day, q.month, q.year);
    const int lastField = fieldOfRole(FieldRole::ArticleLastSaleDate);
    const int firstField = fieldOfRole(FieldRole::ArticleFirstSaleDate);
    if (isField(lastField)) {
        const QString text = GetArchiveFieldText(a, context.record, lastField);
        const int key = DateTextToKey35(text);
        if (IsBlank(text) || key == 0 || key < movementKey)
            storeDate(lastField, context);
    }
    if (isField(firstField) && IsBlank(GetArchiveFieldText(a, context.record, firstField)))
        storeDate(firstField, context);
    const int firstKey = DateTextToKey35(GetArchiveFieldText(a, context.record, firstField));
    const int lastKey = DateTextToKey35(GetArchiveFieldText(a, context.record, lastField));
    if (firstKey != 0 && lastKey != 0 && lastKey >= firstKey) {
        const double days = DateKey35ToDate(lastKey) - DateKey35ToDate(firstKey);
        StoreRoleValue(FieldRole::ArticleDailyAverageSold, kDailyAverageFormatCode,
                       days == 0 ? 0 : soldQuantity / days, context);
    }
}

// A normal posting of the row (after the reversal and the warehouse default).
void postOneRow(const ARTC& copy, int type, StockPostingContext& context)
{
    RecArchivio* a = articles();
    const StockPostingRequest& q = context.request;
    context.row = copy;
    context.movementType = type;
    Rec_DettFatt2v& r = context.row.REC;

    const bool sale = IsSaleMovementType(type);
    const double vatFactor = 1 + GetVatCodeRatePart(r.IVA3) / 100;
    const double discountFactor = GetDiscountFactor(r.SC1, r.SC2, r.SC_3);
    double net = r.PRZ * discountFactor;
    double list = r.PRZ;
    double netWithoutVat = net;
    if (sale ? SalesPricesIncludeVat : PurchaseCostsIncludeVat) {
        netWithoutVat = net / vatFactor;
        list /= vatFactor;
    }

    ELEM* element = context.row.PArtc3;
    context.record = readArticle(element, context);

    if (IsLoadMovementType(type)) {
        const double factor = ReadRoleValue(FieldRole::ArticleConversionFactor, context);
        if (factor != 0) {
            r.QTA1 *= factor;
            r.PRZ /= factor;
            r.CstUlt /= factor;
            net /= factor;
            netWithoutVat /= factor;
            list /= factor;
        }
    }

    const double signedQuantity = IsOutgoingMovementType(type) ? -r.QTA1 : r.QTA1;
    double before = 0;
    if (q.quantity || IsProductionMovementType(type)) {
        const int quantityField = fieldOfRole(FieldRole::ArticleCurrentQuantity);
        const int warehouse = r.CodProd3;
        if (quantityField > 0 && warehouse > 0 && warehouse <= a->DAT.NumMagazzini && signedQuantity != 0) {
            const int n = quantityField + warehouse;
            double value = 0;
            if (isField(n) && GetArchiveFieldAsNumber(a, value, context.record, n))
                storeField(context,
                           FormatNumber(GetArticleFieldRounding(n, QuantityFormatCode), false, value + signedQuantity),
                           n);
        }
        const double after = AddToArticleNumericField(
            FieldRole::ArticleCurrentQuantity, QuantityFormatCode, DocumentParameters.StockCheckWarning,
            QStringLiteral("ha la Giacenza < 0"), QStringLiteral("ha la quantità attuale errata"), signedQuantity,
            context);
        before = after - signedQuantity;
    }

    if (IsLoadMovementType(type)) {
        if (q.quantity && !q.reverse && q.statistics) {
            StoreRoleValue(FieldRole::ArticleLastSupplyQuantity, QuantityFormatCode, r.QTA1, context);
            if (type <= kMovementLoadImmediate && !LinkLastCostsToSuppliers)
                UpdatePartyListField(fieldOfRole(FieldRole::ArticleSuppliers), context);
        }
        if (q.value && !q.reverse && q.statistics && net != 0)
            loadCostStatistics(context, net, list);
        const double loadValue = netWithoutVat * r.QTA1;
        if (q.value && q.statistics && r.QTA1 != 0) {
            if (isField(fieldOfRole(FieldRole::ArticleLoadedQuantity))
                && isField(fieldOfRole(FieldRole::ArticleLoadedValue))) {
                const double loaded = AddToArticleNumericField(FieldRole::ArticleLoadedQuantity, QuantityFormatCode,
                                                               false, QString(),
                                                               QStringLiteral("ha il Carico Qta errato"), r.QTA1, context);
                const double value = AddToArticleNumericField(FieldRole::ArticleLoadedValue, DocumentTotalsFormatCode,
                                                              false, QString(),
                                                              QStringLiteral("ha il Carico Valore errato"), loadValue,
                                                              context);
                double average = loaded == 0 ? 0 : value / loaded;
                if (PurchaseCostsIncludeVat)
                    average *= vatFactor;
                StoreRolePrice(FieldRole::ArticleHistoricalAverageCost, average, context);
            }
            const double current = ReadRoleValue(FieldRole::ArticleCurrentAverageCost, context);
            const double divisor = before + r.QTA1;
            double average = divisor == 0 ? 0 : (before * current + loadValue) / divisor;
            if (PurchaseCostsIncludeVat)
                average *= vatFactor;
            StoreRolePrice(FieldRole::ArticleCurrentAverageCost, average, context);
        }
    } else if (sale && q.value && q.statistics && r.QTA1 != 0) {
        const double saleValue = netWithoutVat * r.QTA1;
        const double sold = AddToArticleNumericField(FieldRole::ArticleSoldQuantity, QuantityFormatCode, false,
                                                     QString(), QStringLiteral("ha il Venduto Qta errato"), r.QTA1,
                                                     context);
        if (saleValue != 0) {
            const double value = AddToArticleNumericField(FieldRole::ArticleSoldValue, DocumentTotalsFormatCode, false,
                                                          QString(), QStringLiteral("ha il Venduto Valore errato"),
                                                          saleValue, context);
            double average = sold == 0 ? 0 : value / sold;
            if (SalesPricesIncludeVat)
                average *= vatFactor;
            StoreRolePrice(FieldRole::ArticleAverageSalePrice, average, context);
        }
        saleDateStatistics(context, ReadRoleValue(FieldRole::ArticleSoldQuantity, context));
        UpdatePartyListField(fieldOfRole(FieldRole::ArticleLastCustomers), context);
    }

    keepArticle(element, context);

    if (!q.value)
        return;
    REC_PNOT2v m;
    m.TpMovPN = std::uint16_t(ToDeferredMovementType(type, q.deferred));
    m.PNG = std::uint16_t(q.day);
    m.PNM = std::uint16_t(q.month);
    m.PNA = std::uint16_t(q.year);
    m.QTA = r.QTA1;
    m.PnImporto = sale ? netWithoutVat : 0;
    if (r.CstUlt != 0) {
        m.PnCosto = r.CstUlt;
    } else if (sale || IsProductionMovementType(type)) {
        m.PnCosto = ReadRoleValue(FieldRole::ArticleLastCost, context);
        if (PurchaseCostsIncludeVat)
            m.PnCosto /= vatFactor;
    } else {
        m.PnCosto = netWithoutVat;
    }
    m.PnSconto = (1 - discountFactor) * 100;
    m.PnIva = float(r.IVA3);
    m.CodArt3 = r.CODART;
    m.Descr3 = r.DSCR;
    m.UM = r.UM3;
    m.nBolFat = q.documentReference;
    m.ForCli = q.partyName;
    m.PnCodProd0 = r.CodProd0;
    m.PnCodProd1 = r.CodProd1;
    m.PnCodProd2 = r.CodProd2;
    m.PnCodProd3 = r.CodProd3;
    m.PnCodCli1 = q.partyCategory1;
    m.PnCodCli2 = q.partyCategory2;
    m.PnCodCli3 = q.partyCategory3;
    m.PnProv = q.province;
    m.PnCap = q.postalCode;
    m.PnZona = q.zone;
    m.PnCitta = q.city;
    m.PnNuovoCli = q.newParty;
    context.ledgerMovements.push_back(std::move(m));
}

// A composed article posted through its bill: the article loaded from production and taken out as
// asked, then its components unloaded for production (each possibly exploded in turn).
void explode(ARTC copy, int type, int depth, StockPostingContext& context)
{
    const bool ownBill = HasRowBomRecord(copy.REC.nRecDbase);
    StockPostingBomServices().load(copy);
    if (ownBill)
        copy.REC.nRecDbase = 0;
    // Taken over at once, so that the postings below, which may load bills of their own, leave it
    // alone.
    std::list<ArtcDbase> components;
    components.swap(LoadedBom);
    if (components.empty()) {
        postOneRow(copy, type, context);
        return;
    }
    const bool forceValue = forcesValueInExplosion(context);
    if (type != kMovementProductionUnload) {
        {
            ValueFlagScope scope(context, forceValue);
            PostRowToStock(copy, kMovementProductionLoad, depth, context);
        }
        // Decided again: the load just made covers it, so it is taken out as it is.
        PostRowToStock(copy, type, depth, context);
    }
    ++depth;
    double sum = 0;
    for (ArtcDbase& component : components) {
        component.Importo = (1 + component.Rec.Sfrido / 100) * component.Rec.Costo * component.Rec.Qta;
        sum += component.Importo;
    }
    const double net = copy.REC.PRZ * GetDiscountFactor(copy.REC.SC1, copy.REC.SC2, copy.REC.SC_3);
    const double factor = sum == 0 ? 0 : net / sum;
    for (const ArtcDbase& component : components) {
        ARTC part;
        InitDetailRow(part);
        part.REC = copy.REC;
        part.REC.CODART = component.Rec.CodArt;
        part.REC.DSCR = GetArticleDescription(component.Rec.CodArt);
        part.REC.UM3 = component.Rec.UM3;
        const double perUnit = (1 + component.Rec.Sfrido / 100) * component.Rec.Qta;
        part.REC.QTA1 = RoundByFormatCode(QuantityFormatCode, true, copy.REC.QTA1 * perUnit);
        part.REC.PRZ = perUnit == 0 ? 0 : component.Importo * factor / perUnit;
        part.PArtc3 = component.PArtc;
        if (context.request.movementType == kMovementProductionUnload) {
            PostRowToStock(part, type, depth, context);
        } else {
            ValueFlagScope scope(context, forceValue);
            PostRowToStock(part, kMovementProductionUnload, depth, context);
        }
    }
}

class NestingScope {
public:
    explicit NestingScope(StockPostingContext& context) : context_(context) { ++context_.nesting; }
    ~NestingScope() { --context_.nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    StockPostingContext& context_;
};

void reportPostingLosses(const StockPostingContext& context)
{
    const StockPostingRequest& q = context.request;
    QStringList lines;
    if (!context.notPosted.isEmpty()) {
        QStringList names = context.notPosted;
        names.removeDuplicates();
        const QString text = QStringLiteral("Movimenti di Magazzino non eseguiti (distinte base oltre il limite dei "
                                            "livelli o delle esplosioni), articoli: ")
                             + names.join(QStringLiteral(", "));
        LogArchiveError(text);
        lines << text;
    }
    if (!context.lostQuantity.isEmpty())
        lines << DescribeLostStockMovements(context.lostQuantity, q.documentReference, q.year, true);
    if (!context.lostLedger.isEmpty())
        lines << DescribeLostStockMovements(context.lostLedger, q.documentReference, q.year, false);
    if (!lines.isEmpty())
        ShowErrorOnceUnlocked(lines.join(u'\n'));
}

}  // namespace

StockPostingBomServiceHooks& StockPostingBomServices()
{
    return postingBomCalls;
}

bool TakesStockOut(int movementType, double quantity)
{
    if (IsOutgoingMovementType(movementType))
        return quantity >= 0;
    return quantity < 0 && movementType >= 0 && movementType <= kMovementProductionLoad;
}

int ToDeferredMovementType(int movementType, bool deferred)
{
    if (!deferred)
        return movementType;
    if (movementType == kMovementLoadImmediate)
        return kMovementLoadDeferred;
    if (movementType == kMovementSaleImmediate)
        return kMovementSaleDeferred;
    return movementType;
}

QString PutPartyNameFirst(const QString& fieldText, const QString& partyName, int maxChars, int fieldLength)
{
    if (maxChars <= 0)
        return partyName.trimmed().left(fieldLength);
    const QString name = partyName.left(maxChars).trimmed();
    if (fieldText.contains(name))
        return fieldText;
    return (name + u'/' + fieldText).left(fieldLength);
}

namespace {

ELEM* articleAtRecord(RecArchivio* a, int record)
{
    for (ELEM* e = a->PE(); e != nullptr; e = e->Psucc)
        if (e->NUM_REC == record)
            return e;
    return nullptr;
}

// The whole record an article's write puts in the file, as its bytes.
QByteArray articleBytes(RecArchivio* a, qint32 number, const QString& text)
{
    return EncodeArchiveRecord(a->TP_ARC, number, text);
}

// Whether every byte of the stored record is the byte of one of the records a write of this posting
// leaves or replaces: a write a power cut kept only up to a sector boundary, or sector by sector.
bool oneOfOrAMix(const QByteArray& stored, const std::vector<QByteArray>& records)
{
    for (const QByteArray& record : records)
        if (record.size() != stored.size())
            return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        bool found = false;
        for (const QByteArray& record : records)
            found = found || record[i] == stored[i];
        if (!found)
            return false;
    }
    return true;
}

// The posting's own change of each field (from `before` to `after`) made on a record another station
// changed since: a figure moves by as much as the posting moved it, any other field takes the
// posting's value.
QString mergeChange(RecArchivio* a, const QString& stored, const QString& before, const QString& after)
{
    QString merged = stored;
    for (int n = 1; n <= a->Arita && n <= kMaxArchiveFields; ++n) {
        const QString from = GetArchiveFieldText(a, before, n);
        const QString to = GetArchiveFieldText(a, after, n);
        if (from == to)
            continue;
        double was = 0, becomes = 0, now = 0;
        if (a->DatiCampi[size_t(n)].NUMOK == 1 && GetArchiveFieldAsNumber(a, was, before, n)
            && GetArchiveFieldAsNumber(a, becomes, after, n) && GetArchiveFieldAsNumber(a, now, stored, n)) {
            const int code = GetArticleFieldRounding(n, a->DatiCampi[size_t(n)].ARRNM);
            StoreArchiveFieldText(a, merged, FormatNumber(code, false, now + (becomes - was)), n);
        } else {
            StoreArchiveFieldText(a, merged, to, n);
        }
    }
    return merged;
}

// Whether the posting's change is in a record another station changed since: each field the
// posting changes holds the posting's value (or the last posting's of its plan), or the value it
// had before, or a value of neither (another station changed that field too). The posting writes
// the whole record at once: fields of the first kind only say it was written before the other
// station's change, fields of the second kind only that it was not; neither, or both, cannot tell.
enum class ChangeFound { In, Out, Unknown };
ChangeFound changeFound(RecArchivio* a, const QString& current, const StockPostingRecord::Article& change)
{
    bool in = false;
    bool out = false;
    for (int n = 1; n <= a->Arita && n <= kMaxArchiveFields; ++n) {
        const QString from = GetArchiveFieldText(a, change.before, n);
        const QString to = GetArchiveFieldText(a, change.after, n);
        if (from == to)
            continue;
        const QString now = GetArchiveFieldText(a, current, n);
        if (now == to || (!change.final.isEmpty() && now == GetArchiveFieldText(a, change.final, n)))
            in = true;
        else if (now == from || now == GetArchiveFieldText(a, change.stored, n))
            out = true;
    }
    if (in == out)
        return ChangeFound::Unknown;
    return in ? ChangeFound::In : ChangeFound::Out;
}

// The article records of a record being completed, written again whole at their place. One the
// file holds as it was, as it becomes (or as the last posting of its plan leaves it), or as any mix
// of these a cut write leaves is this posting's own and takes the new record. One another station
// changed since keeps that change: when it came after this posting's write, the record stays as it
// is (a completion run again after its own write, too); before it, this posting's change of each
// field goes on top of it. Nothing is worked out from the year's movements. The articles not found
// by their place are named in `left`, those where it cannot be told in `undecided`.
void completeArticles(RecArchivio* a, const StockPostingRecord& record, QStringList& left, QStringList& undecided)
{
    const int size = RecordSizeOfClass(a->TP_ARC);
    for (const StockPostingRecord::Article& change : record.articles) {
        ELEM* element = articleAtRecord(a, change.record);
        if (!element || size <= 0 || !a->RecordFile) {
            left << QString::number(change.record);
            continue;
        }
        const qint32 number = change.number != 0 ? change.number : element->CodiceInt;
        QByteArray stored(size, '\0');
        const qint64 read = a->RecordFile->file().ReadSomeAt(qint64(change.record) * size, stored.data(), size);
        stored.resize(qsizetype(std::max<qint64>(read, 0)));
        const QByteArray written = articleBytes(a, number, change.after);
        // Whole as this posting, or as the last posting of its plan, leaves it: the plan's later
        // postings were written too, and their records (flushed with this one) say so.
        if (stored == written || (!change.final.isEmpty() && stored == articleBytes(a, number, change.final)))
            continue;
        std::vector<QByteArray> known{written, articleBytes(a, number, change.stored),
                                      articleBytes(a, number, change.before)};
        if (!change.final.isEmpty())
            known.push_back(articleBytes(a, number, change.final));
        // This posting's own record, whatever part of the plan's write a cut kept: a later posting of
        // the plan writes its own change on top when its record is completed, or posts it afresh.
        if (stored.size() < size || oneOfOrAMix(stored, known)) {
            UpdateElementRecord(a, element, change.after);
            continue;
        }
        REC_254 current;
        ReadArchiveRecord(a, change.record, current);
        switch (changeFound(a, current.s, change)) {
        case ChangeFound::In: break;
        case ChangeFound::Out: UpdateElementRecord(a, element, mergeChange(a, current.s, change.before, change.after)); break;
        case ChangeFound::Unknown: undecided << QString::number(change.record); break;
        }
    }
}

// Whether the year's files the record's movements go to are there: the posting made them before
// its record, so for a record of the previous release, whose bytes have no check, a missing one
// tells a year read wrong, and no ledger of another year is made for it. A checked record's year is
// the one it was written with.
bool ledgerFilesThere(const StockPostingRecord& record)
{
    if (!record.unchecked)
        return true;
    for (const bool quantityFile : {true, false}) {
        if ((quantityFile ? record.quantities : record.ledger).isEmpty())
            continue;
        QString path;
        BuildStockLedgerFileName(record.year, quantityFile, path);
        if (!OwnFileExists(path))
            return false;
    }
    return true;
}

// Completes a record left by a kill or a power cut by writing its bytes at their places again; true
// when it is complete now. `problem` names what kept it from completing.
bool completeRecord(RecArchivio* a, StockPostingRecord& record, const QString& path, PostingTransaction& transaction,
                    QString& problem)
{
    if (!ledgerFilesThere(record)) {
        problem = QStringLiteral("i file dei movimenti di magazzino dell'anno ") + QString::number(record.year)
                  + QStringLiteral(" non ci sono più");
        return false;
    }
    if (!WriteStockPostingMovements(record, {}, {}, path, false, transaction)) {
        problem = QStringLiteral("i movimenti non si possono scrivere");
        return false;
    }
    QStringList left;
    QStringList undecided;
    completeArticles(a, record, left, undecided);
    if (!left.isEmpty()) {
        problem = QStringLiteral("articoli non trovati alle posizioni ") + left.join(QStringLiteral(", "));
        return false;
    }
    if (!undecided.isEmpty()) {
        problem = QStringLiteral("articoli alle posizioni ") + undecided.join(QStringLiteral(", "))
                  + QStringLiteral(" cambiati da un'altra postazione: non si sa se la movimentazione vi è già scritta");
        return false;
    }
    return true;
}

// Writes what the rows worked out: the record first, then the movements, then the articles.
bool writePosting(RecArchivio* a, StockPostingContext& context, const QString& path, PostingTransaction& transaction)
{
    StockPostingRecord record;
    record.year = context.request.year;
    record.reference = context.request.documentReference;
    for (const StockPostingContext::ArticleChange& change : context.articles)
        if (change.before != change.after)
            record.articles.push_back({change.element->NUM_REC, change.before, change.after, QString(),
                                       change.element->CodiceInt, change.before});
    if (record.articles.empty() && context.ledgerMovements.empty() && context.quantityMovements.empty())
        return true;
    if (!WriteStockPostingMovements(record, context.ledgerMovements, context.quantityMovements, path, true,
                                    transaction)) {
        // Nothing was written: the articles keep their quantities as well.
        for (const REC_PNOT2v& m : context.ledgerMovements)
            context.lostLedger << m.CodArt3.trimmed();
        for (const REC_PNOT2v& m : context.quantityMovements)
            context.lostQuantity << m.CodArt3.trimmed();
        for (const QString& code : context.lostLedger + context.lostQuantity)
            LogArchiveError(DescribeLostStockMovements({code}, context.request.documentReference, record.year,
                                                       context.lostQuantity.contains(code)));
        return false;
    }
    for (const StockPostingContext::ArticleChange& change : context.articles)
        if (change.before != change.after)
            UpdateElementRecord(a, change.element, change.after);
    return true;
}

// A posting planned: its record, its article records as they become, and what its losses name.
struct PlannedPosting {
    QString path;
    std::shared_ptr<StockPostingRecord> record;
    std::vector<std::pair<ELEM*, QString>> changes;
    std::shared_ptr<StockPostingContext> context;
};

// What the postings of one plan share: each year's files, held from the first plan to the plan's
// end, the article records as the postings planned so far leave them, and the postings in order.
struct PlanState {
    std::map<int, std::unique_ptr<StockPlanYear>> years;
    std::map<int, QString> articles;
    // The article records as the file held them before the plan.
    std::map<int, QString> stored;
    std::vector<PlannedPosting> postings;
};

PlanState& planStateOf(StockPostingPlan& plan)
{
    if (!plan.state())
        plan.state() = std::make_shared<PlanState>();
    return *std::static_pointer_cast<PlanState>(plan.state());
}

void logLostMovements(const StockPostingRecord& record, const StockPostingContext& context, QStringList& lostLedger,
                      QStringList& lostQuantity)
{
    for (const REC_PNOT2v& m : context.ledgerMovements)
        lostLedger << m.CodArt3.trimmed();
    for (const REC_PNOT2v& m : context.quantityMovements)
        lostQuantity << m.CodArt3.trimmed();
    for (const QString& code : lostLedger + lostQuantity)
        LogArchiveError(DescribeLostStockMovements({code}, context.request.documentReference, record.year,
                                                   lostQuantity.contains(code)));
}

// Writes every posting of the plan: each year's movements of all its postings in one write per file
// (numbered one after the other, so that a power cut never keeps a later posting's movements past a
// gap that an earlier one's lost write leaves), then the article records posting by posting, each
// as its own record says it becomes.
bool writePlan(RecArchivio* a, PlanState& state)
{
    for (const auto& [year, files] : state.years) {
        StockPostingRecord movements;
        movements.year = year;
        for (const PlannedPosting& p : state.postings) {
            if (p.record->year != year)
                continue;
            if (!p.record->quantities.isEmpty()) {
                if (movements.quantities.isEmpty())
                    movements.quantitiesStart = p.record->quantitiesStart;
                movements.quantities += p.record->quantities;
            }
            if (!p.record->ledger.isEmpty()) {
                if (movements.ledger.isEmpty())
                    movements.ledgerStart = p.record->ledgerStart;
                movements.ledger += p.record->ledger;
            }
        }
        if (!PlaceStockPostingMovements(movements, *files)) {
            for (const PlannedPosting& p : state.postings) {
                if (p.record->year != year)
                    continue;
                QStringList lostLedger, lostQuantity;
                logLostMovements(*p.record, *p.context, lostLedger, lostQuantity);
            }
            return false;
        }
    }
    // Each article once, as the last posting leaves it: two writes of one record, the later kept and
    // the earlier lost by a power cut, would leave a state no posting's record knows.
    std::map<int, bool> written;
    for (const PlannedPosting& p : state.postings)
        for (const auto& [element, after] : p.changes)
            if (!std::exchange(written[element->NUM_REC], true))
                UpdateElementRecord(a, element, state.articles[element->NUM_REC]);
    return true;
}

// Works out what the rows write and records it within the plan: the record saved into the
// transaction, unflushed, the movements numbered under the year's held slot; the writes wait for
// the plan's Write, which the caller makes once the records are on disk.
bool planPosting(RecArchivio* a, StockPostingContext& context, const QString& path, PostingTransaction& transaction,
                 StockPostingPlan& plan)
{
    PlannedPosting planned;
    planned.record = std::make_shared<StockPostingRecord>();
    StockPostingRecord& record = *planned.record;
    record.year = context.request.year;
    record.reference = context.request.documentReference;
    PlanState& state = planStateOf(plan);
    for (const StockPostingContext::ArticleChange& change : context.articles) {
        if (change.before == change.after)
            continue;
        // As the file holds it: read by the plan's first posting that changes it.
        const QString stored = state.stored.emplace(change.element->NUM_REC, change.before).first->second;
        record.articles.push_back({change.element->NUM_REC, change.before, change.after, QString(),
                                   change.element->CodiceInt, stored});
        planned.changes.emplace_back(change.element, change.after);
    }
    if (record.articles.empty() && context.ledgerMovements.empty() && context.quantityMovements.empty())
        return true;
    std::unique_ptr<StockPlanYear>& year = state.years[record.year];
    if (!year)
        year = std::make_unique<StockPlanYear>(record.year);
    bool recorded = PlanStockPostingMovements(record, context.ledgerMovements, context.quantityMovements, *year);
    if (recorded) {
        recorded = transaction.UpdateRecord(OwnFilePath(path), EncodeStockPostingRecord(record));
        TakeIOResult();
    }
    if (!recorded) {
        // Nothing was written: the articles keep their quantities as well.
        logLostMovements(record, context, context.lostLedger, context.lostQuantity);
        return false;
    }
    for (const auto& [element, after] : planned.changes)
        state.articles[element->NUM_REC] = after;
    // An article an earlier posting of the plan changed too is written once, as this one leaves it:
    // the earlier record says so (saved again, its first state not on disk yet).
    for (PlannedPosting& earlier : state.postings) {
        bool changed = false;
        for (StockPostingRecord::Article& article : earlier.record->articles) {
            const auto found = std::find_if(planned.changes.begin(), planned.changes.end(),
                                            [&](const auto& change) { return change.first->NUM_REC == article.record; });
            if (found != planned.changes.end()) {
                article.final = found->second;
                changed = true;
            }
        }
        if (changed && !transaction.UpdateRecord(OwnFilePath(earlier.path), EncodeStockPostingRecord(*earlier.record))) {
            TakeIOResult();
            logLostMovements(record, context, context.lostLedger, context.lostQuantity);
            return false;
        }
    }
    planned.context = std::make_shared<StockPostingContext>(context);
    planned.path = path;
    // The first posting of the plan writes them all; the articles' file stays open until the plan
    // ends, for the writes and their flush.
    if (state.postings.empty()) {
        ApriArchivio(a, false, false);
        plan.AtEnd([a] { CHIUDI_ARC_REC(a); });
        plan.AddWrite([a, &state] { return writePlan(a, state); });
    }
    state.postings.push_back(std::move(planned));
    return true;
}

QString recordName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString stationRecordNotCompleted(const QString& path, const QString& reference, const QString& problem)
{
    return QStringLiteral("Movimenti di Magazzino") + (reference.trimmed().isEmpty() ? QString() : u' ' + reference.trimmed())
           + QStringLiteral(" interrotti non completati (") + problem + QStringLiteral("): il file di registrazione ")
           + recordName(path) + QStringLiteral(" resta per il prossimo tentativo");
}

QString callerRecordNotCompleted(const QString& path, const QString& reference, const QString& problem)
{
    return QStringLiteral("Movimenti di Magazzino di ") + reference.trimmed() + QStringLiteral(" interrotti non completati (")
           + problem + QStringLiteral("): il file di registrazione ") + recordName(path)
           + QStringLiteral(" resta per il prossimo tentativo");
}

QString damagedStationRecord(const QString& path, const QString& aside)
{
    return QStringLiteral("Il file di registrazione ") + recordName(path)
           + QStringLiteral(" di una movimentazione di magazzino interrotta è danneggiato e non è stato completato: "
                            "è stato messo da parte come ")
           + recordName(aside)
           + QStringLiteral(". Controllare le quantità e i movimenti degli articoli dell'ultima movimentazione di "
                            "questa postazione.");
}

QString damagedCallerRecord(const QString& path, const QString& reference)
{
    return QStringLiteral("Movimenti di Magazzino di ") + reference.trimmed()
           + QStringLiteral(" non eseguiti: il file di registrazione ") + recordName(path)
           + QStringLiteral(" è danneggiato e la movimentazione può essere già stata scritta. Controllare le quantità "
                            "e i movimenti di magazzino degli articoli di ")
           + reference.trimmed() + QStringLiteral(", poi eliminare il file ") + recordName(path)
           + QStringLiteral(" e ripetere l'operazione.");
}

// Whether a posting of these rows may have written already: one of the movements they make (its
// document, article, kind, date, party and quantity), or one of the same document, kind, sign, date
// and party (the rows changed since), is in the year's files, or they change
// articles without a movement to look for. Rows that write nothing (a completion called with none)
// post nothing again.
// What tells one posting's movement from another's in the year's files.
using MovementKey = std::tuple<QString, QString, int, bool, int, int, int, QString, double>;
MovementKey movementKey(const REC_PNOT2v& m)
{
    return {m.nBolFat.trimmed(), m.CodArt3.trimmed(), int(m.TpMovPN), m.QTA < 0, int(m.PNG), int(m.PNM), int(m.PNA),
            m.ForCli.trimmed(), m.QTA};
}

// A damaged movement of the year's files may be one of them: `damage` names it, and the posting may
// have written.
bool mayHaveWritten(const StockPostingContext& context, QString& damage)
{
    for (const bool quantityFile : {true, false}) {
        const std::vector<REC_PNOT2v>& ours = quantityFile ? context.quantityMovements : context.ledgerMovements;
        if (ours.empty())
            continue;
        // A reversal bears the document, article and kind of the posting it takes back: the sign of
        // the quantity tells them apart. A reference given again (receipt numbers that start over)
        // is told apart by the movement's date, party and quantity, as the file stores them.
        std::set<MovementKey> wanted;
        // The document's movements of this posting whatever their article and quantity: the rows
        // may have been changed since the posting wrote its own.
        std::set<MovementKey> document;
        const auto ofDocument = [](MovementKey key) {
            std::get<1>(key).clear();
            std::get<8>(key) = 0;
            return key;
        };
        for (const REC_PNOT2v& m : ours) {
            const MovementKey key = movementKey(StockMovementFromDiskRecord(StockMovementToDiskRecord(m)));
            wanted.insert(key);
            document.insert(ofDocument(key));
        }
        QString path;
        BuildStockLedgerFileName(context.request.year, quantityFile, path);
        if (!OwnFileExists(path))
            continue;
        if (!OpenStockLedger(context.request.year, true, quantityFile))
            return true;
        bool found = false;
        REC_PNOT2v m;
        const int count = OpenStockLedgerMovementCount();
        for (int i = 1; !found && i <= count; ++i)
            if (ReadStockMovement(m, i))
                found = wanted.count(movementKey(m)) != 0 || document.count(ofDocument(movementKey(m))) != 0;
        // A last record cut short is read past the count.
        if (!found)
            ReadStockMovement(m, count + 1);
        damage = StockLedgerDamage();
        ChiudiPnot(context.request.year);
        if (found || !damage.isEmpty())
            return true;
    }
    // Rows that make no movement but change articles cannot be checked.
    if (!context.quantityMovements.empty() || !context.ledgerMovements.empty())
        return false;
    for (const StockPostingContext::ArticleChange& change : context.articles)
        if (change.before != change.after)
            return true;
    return false;
}

}  // namespace

bool PostDocumentRowsToStock(const StockPostingRequest& request)
{
    const QString& documentReference = request.documentReference;
    const int movementType = request.movementType;
    if (postingUnderWay) {
        // A nested posting would take over the bill and the article record of the one under way.
        ShowError(QStringLiteral("Movimentazione del Magazzino già in corso: i movimenti di ") + documentReference
                  + QStringLiteral(" non sono stati registrati"));
        return false;
    }
    RecArchivio* a = articles();
    if (!a || !ApriArchivio(a, false, false))
        return false;
    bool posted = true;
    // A refusal, and what a record left behind needs, are told once the articles are closed and the
    // caller's locks let go.
    QString refusal;
    QStringList notices;
    {
        postingUnderWay = true;
        postingBomKeysPresent.reset();
        struct CloseAtEnd {
            RecArchivio* archive;
            ~CloseAtEnd()
            {
                CHIUDI_ARC_REC(archive);
                postingUnderWay = false;
                postingBomKeysPresent.reset();
            }
        } closeAtEnd{a};

        // This posting's transaction, part of the caller's when one is open: what is written is
        // flushed before the record that protects it goes.
        PostingTransaction transaction;
        // Within the caller's transaction and with its plan, the rows are only worked out and
        // recorded here: the caller writes them with the plan.
        StockPostingPlan* plan = transaction.joined() ? request.plan : nullptr;
        // Appends written unlinked and questions withheld as the request asks, and only so: a caller
        // that holds locks, or keeps its appends unlinked, says so in the request.
        const UnlinkedArchiveAppends appends(request.unlinkedAppends);
        const BusyQuestionsWithheld withheld(request.busyQuestionsWithheld);
        const QString stationPath = StationStockPostingRecordPath();
        // A station record left in place (not completed, not put aside, not readable) is the record
        // a posting without one of its caller's would write over: such a posting is not made.
        bool stationRecordStays = false;
        if (OwnFileExists(stationPath)) {
            StockPostingRecord record;
            const StockRecordState state = ReadStockPostingRecord(stationPath, record);
            QString problem;
            if (state == StockRecordState::Whole) {
                if (completeRecord(a, record, stationPath, transaction, problem)) {
                    DeleteFileIfExists(stationPath);
                } else {
                    notices << stationRecordNotCompleted(stationPath, record.reference, problem);
                    stationRecordStays = true;
                }
            } else if (state == StockRecordState::Damaged) {
                // Never read as data: put aside, so that this station's postings go on, and told. One
                // put aside before is kept: its posting is still for the user to see to.
                const QString aside = FreeSetAsideRecordPath(stationPath);
                if (!aside.isEmpty() && RenameFileReplacing(stationPath, aside)) {
                    notices << damagedStationRecord(stationPath, aside);
                } else {
                    notices << stationRecordNotCompleted(stationPath, QString(),
                                                         QStringLiteral("il file è danneggiato e non si è potuto "
                                                                        "mettere da parte"));
                    stationRecordStays = true;
                }
            } else if (state == StockRecordState::Unreadable) {
                notices << stationRecordNotCompleted(stationPath, QString(),
                                                     QStringLiteral("il file non si può leggere"));
                stationRecordStays = true;
            }
        }
        const QString& callerPath = request.recordPath;
        StockPostingRecord callerRecord;
        StockRecordState callerState = StockRecordState::Missing;
        if (!callerPath.isEmpty() && OwnFileExists(callerPath))
            callerState = ReadStockPostingRecord(callerPath, callerRecord);
        if (callerPath.isEmpty() && stationRecordStays) {
            refusal = QStringLiteral("Movimenti di Magazzino di ") + documentReference.trimmed()
                      + QStringLiteral(" non eseguiti: il file di registrazione ") + recordName(stationPath)
                      + QStringLiteral(" di una movimentazione interrotta di questa postazione resta da completare. "
                                       "Se non si completa, controllare le quantità e i movimenti degli articoli "
                                       "dell'ultima movimentazione di questa postazione, poi eliminare il file ")
                      + recordName(stationPath) + QStringLiteral(" e ripetere l'operazione.");
            LogArchiveError(refusal);
            posted = false;
        } else if (callerState == StockRecordState::Unreadable) {
            // Whether the caller's posting began cannot be told: nothing is posted.
            posted = false;
        } else if (callerState == StockRecordState::Whole) {
            // The caller's posting of these rows was under way when a kill came: it is completed, not
            // made again.
            QString problem;
            posted = completeRecord(a, callerRecord, callerPath, transaction, problem);
            if (!posted) {
                refusal = callerRecordNotCompleted(callerPath, callerRecord.reference.isEmpty() ? documentReference
                                                                                                 : callerRecord.reference,
                                                   problem);
                LogArchiveError(refusal);
            }
        } else {
            StockPostingContext context;
            if (plan)
                context.plannedArticles = &planStateOf(*plan).articles;
            context.request = request;
            context.request.rows = nullptr;
            context.request.plan = nullptr;

            if (IsProductionModuleOn() && request.quantity && IsOutgoingMovementType(movementType)) {
                // The stock of composed articles is compared with the quantity decimals.
                const int n = fieldOfRole(FieldRole::ArticleCurrentQuantity);
                if (isField(n)) {
                    a->DatiCampi[size_t(n)].NUMOK = 1;
                    a->DatiCampi[size_t(n)].ARRNM = QuantityFormatCode;
                }
            }

            for (ARTC* row = request.rows; row; row = row->Pasucc) {
                if (row->REC.CODART.trimmed().isEmpty() && (row->REC.PRZ == 0 || row->REC.QTA1 == 0))
                    continue;
                context.type7Row = movementType == kMovementProductionUnload && row->REC.QTA1 < -1e-5;
                PostRowToStock(*row, movementType, 1, context);
            }
            // Files the caller rewrote without the document's movements get none of these.
            if (request.leftOut.quantities)
                context.quantityMovements.clear();
            if (request.leftOut.ledger)
                context.ledgerMovements.clear();
            const QString path = callerPath.isEmpty() ? stationPath : callerPath;
            // A caller's record that is there but not whole: nothing of it is read. Its bytes reached
            // the disk before anything it protects was written, so when none of the movements these
            // rows make is in the year's files the posting never wrote and the rows are posted; when
            // one is, or the rows make none to look for, the posting may have written: nothing is
            // posted again and the user is told.
            if (callerState == StockRecordState::Damaged) {
                // An empty file is a record whose name a cut kept without its bytes, and a first
                // state a power cut tore (written in place, not flushed) one that never reached the
                // disk either: the writes of an undo made before its record's flush may be on disk
                // then, and are taken back by the undo's own ledger rewrite, as before.
                QString ledgerDamage;
                if (!neverWrittenRecord(callerPath) && mayHaveWritten(context, ledgerDamage)) {
                    refusal = damagedCallerRecord(callerPath, documentReference);
                    if (!ledgerDamage.isEmpty())
                        refusal += QStringLiteral(" Prima Nota Magazzino: ") + ledgerDamage + u'.';
                    context.unstorable.clear();
                    posted = false;
                } else {
                    LogArchiveError(QStringLiteral("Movimenti di Magazzino di ") + documentReference.trimmed()
                                    + QStringLiteral(": il file di registrazione ") + recordName(callerPath)
                                    + QStringLiteral(", danneggiato, è di una movimentazione mai scritta ed è eliminato"));
                    DeleteFileIfExists(callerPath);
                }
            }
            if (!refusal.isEmpty()) {
                LogArchiveError(refusal);
            } else if (!context.unstorable.isEmpty()) {
                // A value an article cannot hold: nothing of the posting is written.
                context.unstorable.removeDuplicates();
                refusal = QStringLiteral("Movimenti di Magazzino di ") + documentReference.trimmed()
                          + QStringLiteral(" non eseguiti: il valore non entra nel campo dell'articolo (")
                          + context.unstorable.join(QStringLiteral("; ")) + u')';
                LogArchiveError(refusal);
                posted = false;
            } else {
                posted = plan ? planPosting(a, context, path, transaction, *plan)
                              : writePosting(a, context, path, transaction);
                // Within the caller's posting, its own record goes at the caller's end.
                if (posted && callerPath.isEmpty())
                    transaction.outermost().RemoveAfterFlush(path);
                reportPostingLosses(context);
            }
        }
        // A posting of its own ends here: flushed, then its record removed (a caller's ends with the
        // caller's). The articles' file is still open, so that its writes are flushed through it.
        if (!transaction.joined() && !transaction.Finish())
            posted = false;
    }
    for (const QString& notice : notices) {
        LogArchiveError(notice);
        ShowErrorOnceUnlocked(notice);
    }
    if (!refusal.isEmpty())
        ShowErrorOnceUnlocked(refusal);
    return posted;
}

bool TakeStockPostingSlots(HeldMultiUserSlots& held, const std::vector<int>& years)
{
    std::vector<int> wanted{kSlotArticles};
    for (int year : years)
        wanted.push_back(StockLedgerSlot(year));
    for (;;) {
        if (held.TryTake(wanted))
            return true;
        // A caller holding locks of its own is not kept waiting on a question: given up, as on no.
        if (BusyQuestionsAreWithheld() || !AskYesNo(QStringLiteral("Archivio occupato, riprovare")))
            return false;
    }
}

void PostRowToStock(ARTC& row, int movementType, int depth, StockPostingContext& context)
{
    if (depth > kMaxPostingDepth) {
        context.notPosted << rowName(row);
        return;
    }
    ELEM* article = GetRowArticleOrNoStock(&row);
    if (!article)
        return;
    if (++context.callCounter > kMaxPostingCalls) {
        context.notPosted << rowName(row);
        return;
    }
    // The reversal negates the rows of the request once: the parts of a split and the components
    // of an explosion carry the sign already, and negating them again would turn the reversal of a
    // load of 5 at a stock of -20 into a load of 5.
    const bool outermost = context.nesting == 0;
    NestingScope nesting(context);
    ARTC copy = row;
    copy.PArtc3 = article;
    const StockPostingRequest& q = context.request;
    if (q.reverse && outermost)
        copy.REC.QTA1 = -copy.REC.QTA1;
    if (copy.REC.CodProd3 == 0)
        copy.REC.CodProd3 = 99;

    if (IsProductionModuleOn() && q.quantity && TakesStockOut(movementType, copy.REC.QTA1)
        && (StockPostingBomServices().hasBill(article->CodiceInt) || HasRowBomRecord(copy.REC.nRecDbase))) {
        double stock = 0;
        const int stockField = fieldOfRole(FieldRole::ArticleCurrentQuantity);
        // A stock that is not a number cannot be raised by a production load: exploding would load
        // and decide again until the call limit, telling the error each time.
        const bool unreadable = !GetArchiveFieldAsNumber(articles(), stock, readArticle(article, context), stockField)
                                && isField(stockField);
        stock = RoundByFormatCode(QuantityFormatCode, true, stock);
        const bool alwaysExplode = (depth == 1 && movementType == kMovementProductionUnload) || context.type7Row;
        if (!unreadable && (stock < copy.REC.QTA1 || alwaysExplode)) {
            // Any stock but zero is split off, a negative one too: a sale then brings it back to zero
            // before the rest is produced, and a negative load never reaches the explosion, which
            // would load it by production over and over.
            if (stock != 0 && !alwaysExplode) {
                const double whole = copy.REC.QTA1;
                ARTC part = copy;
                part.REC.QTA1 = RoundByFormatCode(QuantityFormatCode, true, stock);
                PostRowToStock(part, movementType, depth, context);
                part.REC.QTA1 = RoundByFormatCode(QuantityFormatCode, true, whole - stock);
                PostRowToStock(part, movementType, depth, context);
                return;
            }
            explode(copy, movementType, depth, context);
            return;
        }
    }
    --context.callCounter;
    postOneRow(copy, movementType, context);
}

double AddToArticleNumericField(int role, int formatCode, bool warnWhenNegative, const QString& warningText,
                                const QString& errorText, double delta, StockPostingContext& context)
{
    RecArchivio* a = articles();
    const int n = fieldOfRole(role);
    if (!isField(n))
        return 0;
    const Rec_DettFatt2v& r = context.row.REC;
    double old = 0;
    if (!GetArchiveFieldAsNumber(a, old, context.record, n)) {
        // Told once the posting's locks are let go: no message stands while other stations wait.
        ShowErrorDetailFirstOnceUnlocked(quoted(r.DSCR), errorText);
        return 0;
    }
    const double updated = old + delta;
    if (delta == 0)
        return updated;
    storeField(context, FormatNumber(GetArticleFieldRounding(n, formatCode), false, updated), n);
    if (warnWhenNegative && RoundByFormatCode(formatCode, true, updated) < 0)
        ShowWarningRawOnceUnlocked(quoted(r.DSCR) + TranslateText(warningText) + QStringLiteral(" (")
                                   + FormatNumber(formatCode, false, updated) + u')');
    if (role == FieldRole::ArticleCurrentQuantity) {
        const StockPostingRequest& q = context.request;
        if (std::fabs(delta) > 9e-7)
            context.quantityMovements.push_back(MakeQuantityMovement(context.movementType, q.day, q.month, q.year,
                                                                     delta, old, updated, r.CODART, r.DSCR, r.UM3,
                                                                     q.documentReference, q.partyName, r.CodProd0,
                                                                     r.CodProd1, r.CodProd2, r.CodProd3));
    }
    return updated;
}

void StoreRoleValue(int role, int formatCode, double value, StockPostingContext& context)
{
    const int n = fieldOfRole(role);
    if (!isField(n))
        return;
    storeField(context, FormatNumber(GetArticleFieldRounding(n, formatCode), false, value), n);
}

void StoreRolePrice(int role, double value, StockPostingContext& context)
{
    StoreRoleValue(role, GetPriceFormatCode(), value, context);
}

double ReadRoleValue(int role, StockPostingContext& context)
{
    const int n = fieldOfRole(role);
    double value = 0;
    if (!isField(n) || !GetArchiveFieldAsNumber(articles(), value, context.record, n))
        return 0;
    return value;
}

void UpdatePartyListField(int n, StockPostingContext& context)
{
    if (!isField(n))
        return;
    RecArchivio* a = articles();
    const QString text = GetArchiveFieldValue(a, context.record, n);
    storeField(context,
               PutPartyNameFirst(text, context.request.partyName, LastSupplierMaxChars, a->DatiCampi[size_t(n)].LunghCampo),
               n);
}

void GetRowQuantityAndPackages(const ARTC* row, double& first, double& quantity, double& packages)
{
    first = 0;
    quantity = row ? row->REC.QTA1 : 0;
    packages = row ? row->REC.Ncolli : 0;
}

}  // namespace zel
