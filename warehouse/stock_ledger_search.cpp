/*
 * Searches the stock ledgers of a span of years and turns the matching movements into rows of text
 * cells, one row per movement or per group, with running totals and the period covered.
 * RunLedgerSearch drives it: it opens each year, puts the movements through LedgerMovementTest,
 * merges or adds rows, then appends a totals row and fills the progressive quantity. Titles, row
 * cells, filters and grouping share one column numbering, so a column moved in one place must move
 * in the others. The remaining functions word the totals and convert period and column choices.
 */
#include "warehouse/stock_ledger_search.h"

#include "archive/masterdata_hooks.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "masterdata/category_tables.h"
#include "warehouse/stock_ledger_files.h"

namespace zel {

namespace {

// The order follows the cells: kinds 6, 3, 4, 5 belong to PnCodProd0 to PnCodProd3 in columns 12
// to 15. Titles and rows both read these arrays, which keeps each caption above its own codes.
constexpr int kArticleCategoryKinds[4] = {6, 3, 4, 5};
constexpr int kPartyCategoryKinds[3] = {0, 1, 2};
constexpr int kDiscountFormatCode = 10;
constexpr int kCountFormatCode = 1;

// Gives 1.0 when VAT is left out, so callers multiply prices and costs without a test of their
// own.
double vatFactor(const REC_PNOT2v& m, bool vatIncluded)
{
    return vatIncluded ? PercentToFactor(m.PnIva) : 1.0;
}

// Meant for columns 12 to 18; any other number falls into the default and yields PnCodCli3.
int categoryOf(const REC_PNOT2v& m, int column)
{
    switch (column) {
    case 12: return m.PnCodProd0;
    case 13: return m.PnCodProd1;
    case 14: return m.PnCodProd2;
    case 15: return m.PnCodProd3;
    case 16: return m.PnCodCli1;
    case 17: return m.PnCodCli2;
    default: return m.PnCodCli3;
    }
}

double cellNumber(const QString& text, int code)
{
    return ParseNumberOrZero(text.trimmed(), code);
}

QString dateText(const QDate& d)
{
    return FormatDateText(d.day(), d.month(), d.year());
}

}  // namespace

// Sales are valued at price, other types at cost. A sale of 2 at price 10 and cost 6 adds 20 to
// its type's amount and 8 to Profit. The prices arrive with the VAT factor already applied.
void LedgerSearchTotals::Accumulate(int type, double quantity, double unitPrice, double unitCost, double discount)
{
    // Keeps the index inside the eight slots: a type below 0 counts as 0, one above 7 as 7.
    const int t = std::clamp(type, 0, 7);
    QtyByType[t] += quantity;
    if (IsSaleMovementType(t)) {
        const double amount = quantity * unitPrice;
        AmountByType[t] += amount;
        Profit += amount - quantity * unitCost;
        // Movements of zero or negative value stay out of the count and the discount sum, so they
        // do not weigh on the average discount that ShowLedgerTotals divides out.
        if (amount > 0.00005) {
            ++SaleCount;
            SaleDiscountSum += discount;
        }
    } else if (t <= 2) {
        const double cost = quantity * unitCost;
        AmountByType[t] += cost;
        if (cost > 0.00005) {
            ++PurchaseCount;
            PurchaseDiscountSum += discount;
        }
    } else {
        AmountByType[t] += quantity * unitCost;
    }
}

// The mirror of Accumulate, to be called with the same five values, VAT factor included. The
// thresholds are tested on the same product, so a movement that was not counted is not uncounted
// either. A change to one function's branches must be made in the other.
void LedgerSearchTotals::Remove(int type, double quantity, double unitPrice, double unitCost, double discount)
{
    const int t = std::clamp(type, 0, 7);
    QtyByType[t] -= quantity;
    if (IsSaleMovementType(t)) {
        const double amount = quantity * unitPrice;
        AmountByType[t] -= amount;
        Profit -= amount - quantity * unitCost;
        if (amount > 0.00005) {
            --SaleCount;
            SaleDiscountSum -= discount;
        }
    } else if (t <= 2) {
        const double cost = quantity * unitCost;
        AmountByType[t] -= cost;
        if (cost > 0.00005) {
            --PurchaseCount;
            PurchaseDiscountSum -= discount;
        }
    } else {
        AmountByType[t] -= quantity * unitCost;
    }
}

// The value is cut to the filter's length for startsWith, then compared in upper case: filter "ab"
// finds "Abete" because "AB" equals "AB". With contains also set, only that cut beginning is
// searched. An empty filter matches any value under startsWith or contains, but only an empty
// value otherwise; negate turns the result round.
bool MatchFilterText(const QString& filter, const QString& value, bool startsWith, bool negate, bool contains)
{
    QString v = startsWith ? value.left(filter.size()) : value;
    v = v.toUpper();
    const QString f = TrimUpperCase(filter);
    const bool found = contains ? v.contains(f) : f == v;
    return negate ? !found : found;
}

// Text of one column for filtering and grouping. It differs from the cells of LedgerSearchRow in
// two places: the type comes as its number instead of its short name, and a category as its bare
// number without the name. Columns 0, 1 and 29 have no text here.
QString GetMovementColumnText(const REC_PNOT2v& m, int column, bool vatIncluded)
{
    const double f = vatFactor(m, vatIncluded);
    const bool sale = IsSaleMovementType(m.TpMovPN);
    switch (column) {
    case 2: return m.CodArt3.trimmed();
    case 3: return m.Descr3.trimmed();
    case 4: return FormatIntegerBlankZero(m.TpMovPN);
    case 5: return FormatNumber(QuantityFormatCode, true, m.QTA);
    case 6: return m.UM;
    case 7: return FormatNumber(SalesPriceFormatCode, true, m.PnImporto * f);
    case 8: return FormatNumber(PurchaseCostFormatCode, true, m.PnCosto * f);
    case 9: return FormatNumber(PercentPlusFormatCode, true, m.PnSconto);
    case 10: return m.nBolFat;
    case 11: return m.ForCli;
    case 12: case 13: case 14: case 15: case 16: case 17: case 18:
        return FormatIntegerBlankZero(categoryOf(m, column));
    case 19: return m.PnCitta;
    case 20: return m.PnProv;
    case 21: return m.PnCap;
    case 22: return m.PnZona;
    case 23: return m.PnNuovoCli ? QStringLiteral("S") : QStringLiteral(" ");
    case 24: return FormatNumber(PercentPlusFormatCode, true, m.PnIva);
    // Amount, total cost, profit and mark-up exist for sales alone; other types give an empty
    // text, as in the row.
    case 25: return sale ? FormatNumber(AmountFormatCode, true, m.QTA * m.PnImporto * f) : QString();
    case 26: return sale ? FormatNumber(PurchaseCostFormatCode, true, m.QTA * m.PnCosto * f) : QString();
    case 27: return sale ? FormatNumber(AmountFormatCode, true, m.QTA * (m.PnImporto - m.PnCosto) * f) : QString();
    case 28: {
        if (!sale)
            return {};
        const double a = m.QTA * m.PnImporto;
        const double c = m.QTA * m.PnCosto;
        // Mark-up is the profit as a percentage of cost: amount 100 and cost 80 give 20 * 100 / 80
        // = 25. DivideOrZero takes the divisor first. The VAT factor is absent because it would
        // cancel out.
        return FormatNumber(PercentMinusFormatCode, true, DivideOrZero(c, (a - c) * 100));
    }
    default: return {};
    }
}

// The quantity is a separate argument because a grouped search may show it with its sign reversed.
// Cells are appended by position, so their order must stay that of LedgerSearchTitles and of the
// column numbers in GetMovementColumnText.
QStringList LedgerSearchRow(const REC_PNOT2v& m, double quantity, bool vatIncluded)
{
    const double f = vatFactor(m, vatIncluded);
    QStringList row;
    row.reserve(kLedgerSearchColumns);
    row << FormatIntegerBlankZero(m.NumPN) << FormatDateText(m.PNG, m.PNM, m.PNA) << m.CodArt3.trimmed()
        << m.Descr3.trimmed() << GetMovementTypeShortName(m.TpMovPN) << FormatNumber(QuantityFormatCode, true, quantity)
        << m.UM << FormatNumber(SalesPriceFormatCode, true, m.PnImporto * f)
        << FormatNumber(PurchaseCostFormatCode, true, m.PnCosto * f) << FormatNumber(PercentPlusFormatCode, true, m.PnSconto)
        << m.nBolFat << m.ForCli;
    const int articleCategories[4] = {m.PnCodProd0, m.PnCodProd1, m.PnCodProd2, m.PnCodProd3};
    for (int i = 0; i < 4; ++i)
        row << LedgerCategoryCell(kArticleCategoryKinds[i], articleCategories[i]);
    const int partyCategories[3] = {m.PnCodCli1, m.PnCodCli2, m.PnCodCli3};
    for (int i = 0; i < 3; ++i)
        row << LedgerCategoryCell(kPartyCategoryKinds[i], partyCategories[i]);
    row << m.PnCitta << m.PnProv << m.PnCap << m.PnZona << (m.PnNuovoCli ? QStringLiteral("S") : QStringLiteral(" "))
        << FormatNumber(PercentPlusFormatCode, true, m.PnIva);
    // The amounts come from the movement's own quantity, whatever sign the row shows.
    if (IsSaleMovementType(m.TpMovPN)) {
        const double a = m.QTA * m.PnImporto * f;
        const double c = m.QTA * m.PnCosto * f;
        row << FormatNumber(AmountFormatCode, true, a) << FormatNumber(PurchaseCostFormatCode, true, c)
            << FormatNumber(AmountFormatCode, true, a - c) << FormatNumber(PercentMinusFormatCode, true, DivideOrZero(c, (a - c) * 100));
    } else {
        // Four empty cells hold the places of amount, cost, profit and mark-up, so that the
        // progressive quantity still lands in column 29.
        row << QString() << QString() << QString() << QString();
    }
    // Left empty here; FillProgressiveQuantityColumn writes it once the rows are complete.
    row << QString();
    return row;
}

QString LedgerSearchCountText(int count)
{
    if (count > 1)
        return QStringLiteral("Trovate ") + FormatNumber(kCountFormatCode, false, count) + QStringLiteral(" reg.");
    if (count == 1)
        return QStringLiteral("Trovata una sola registrazione.");
    return QStringLiteral("Nessuna registrazione trovata");
}

QStringList LedgerSearchTitles()
{
    QStringList titles{QStringLiteral("N. PN"), QStringLiteral("Data"), QStringLiteral("Codice"),
                       QStringLiteral("Descrizione"), QStringLiteral("Mov"), QStringLiteral("Quantità"),
                       QStringLiteral("UM"), QStringLiteral("Prezzo Vendita"), QStringLiteral("Costo Acquisto"),
                       QStringLiteral("Sc%"), QStringLiteral("N.doc."), QStringLiteral("Cliente o Fornitore")};
    AppendCategoryCaptions(titles, kArticleCategoryKinds);
    AppendCategoryCaptions(titles, kPartyCategoryKinds);
    titles << QStringLiteral("Città") << QStringLiteral("Prov") << QStringLiteral("CAP") << QStringLiteral("Zona")
           << QStringLiteral("Nuovo") << QStringLiteral("IVA") << QStringLiteral("Importo") << QStringLiteral("Costo tot.")
           << QStringLiteral("Utile") << QStringLiteral("Ric%") << QStringLiteral("Progr.Q.tà");
    return titles;
}

// Zero means no category and gives an empty cell. The name is looked up only inside the table's
// bounds, with numbers starting at 1; without a name the bare number is shown. The number stands
// first, since FindLedgerGroupRow takes the group's key from the leading digits.
QString LedgerCategoryCell(int kind, int number)
{
    if (number == 0)
        return {};
    const QString name = kind >= 0 && kind < kCategoryKindCount && number >= 1 && number <= kCategoryNameCount
                             ? CategoryNames[kind][number].trimmed()
                             : QString();
    return name.isEmpty() ? QString::number(number) : QString::number(number) + u'-' + name;
}

void AppendCategoryCaptions(QStringList& titles, std::span<const int> kinds)
{
    for (int kind : kinds) {
        QString caption = GetCategoryKindCaption(kind);
        titles << caption;
    }
}

// The entry shows the column less one: column 2 becomes "01 Codice". Column 0 and columns past the
// last title give an empty text. LedgerColumnOfEntry adds the one back.
QString LedgerColumnEntry(int column)
{
    const QStringList titles = LedgerSearchTitles();
    return column >= 1 && column < titles.size() ? FormatTwoDigits(column - 1) + u' ' + titles[column] : QString();
}

int LedgerColumnOfEntry(const QString& entry)
{
    const QString digits = entry.left(2);
    // The size is checked before the characters, so an empty or one-character entry never reaches
    // digits[1]. A wrong entry is reported and falls back to column 1, the date.
    bool ok = digits.size() == 2 && digits[0].isDigit() && digits[1].isDigit();
    if (!ok) {
        ShowError(QStringLiteral("Valore numerico errato (") + entry + u')');
        return 1;
    }
    return digits.toInt() + 1;
}

// The dates start as the period asked for and stand if no movement is met. The keys start at
// opposite ends, the earliest at the end of the range and the latest at 0, so that movements
// inside the range can pull them to their own dates.
void LedgerSpan::Reset(const QDate& from, const QDate& to, int endKey)
{
    earliest = from;
    earliestKey = endKey;
    latest = to;
    latestKey = 0;
}

// Both end days count, hence the added one: 1 to 31 January is 31 days. ShowLedgerTotals divides
// the profit by this number.
int LedgerSpan::Days() const
{
    return CountDaysBetween(earliest.day(), earliest.month(), earliest.year(), latest.day(), latest.month(),
                            latest.year())
           + 1;
}

QString LedgerSpan::PeriodText() const
{
    return dateText(earliest) + u'-' + dateText(latest) + QStringLiteral(" in ")
           + FormatNumber(kCountFormatCode, false, Days()) + QStringLiteral(" gg");
}

void LedgerSpan::Include(const REC_PNOT2v& m, int startKey, int endKey)
{
    const int key = MakeDateKey31(m.PNG, m.PNM, m.PNA);
    if (key < startKey || key > endKey)
        return;
    // Two separate tests, not alternatives: the same movement can be both the earliest and the
    // latest so far.
    if (key < earliestKey) {
        earliest = QDate(m.PNA, m.PNM, m.PNG);
        earliestKey = key;
    }
    if (key > latestKey) {
        latest = QDate(m.PNA, m.PNM, m.PNG);
        latestKey = key;
    }
}

// Resets the span it is given, so a span in use elsewhere loses its dates. badRange is only ever
// set to true here; the caller must start it at false. With a reversed range the object still
// works, but no date key can pass both limits, so nothing is found.
LedgerMovementTest::LedgerMovementTest(const LedgerQueryOptions& options, LedgerSpan& span, bool& badRange)
    : filters(options.filters), options_(options), span_(span)
{
    const QDate& from = options.from;
    const QDate& to = options.to;
    startKey_ = MakeDateKey31(from.day(), from.month(), from.year());
    endKey_ = MakeDateKey31(to.day(), to.month(), to.year());
    span.Reset(from, to, endKey_);
    if (endKey_ < startKey_) {
        ShowError(QStringLiteral("Intervallo errato"));
        badRange = true;
    }
}

bool LedgerMovementTest::passesBeforeFilters(const REC_PNOT2v& m, bool typeAccepted)
{
    const LedgerQueryOptions& o = options_;
    // Recorded before the type is looked at, so the period also covers movements that the type
    // options reject. With spanOfFoundOnly this step is skipped.
    if (!o.spanOfFoundOnly)
        span_.Include(m, startKey_, endKey_);
    if (!typeAccepted)
        return false;
    // Drops the 1 January "DA_INV" entries of the years after the first. A search from 2022 to
    // 2024 keeps that of 2022 and leaves out those of 2023 and 2024, so the balance is not added
    // again each year.
    if (o.excludeBalances && m.PNG == 1 && m.PNM == 1 && m.PNA > o.from.year()
        && m.nBolFat == QStringLiteral("DA_INV"))
        return false;
    const int key = MakeDateKey31(m.PNG, m.PNM, m.PNA);
    if (key < startKey_ || key > endKey_)
        return false;
    return !o.byNumber || (m.NumPN >= o.numberFrom && m.NumPN <= o.numberTo);
}

// The key must come in upper case, as the cells are raised before comparing. The returned pointer
// refers into the vector and is no longer valid once a row is added; null means that the group has
// no row yet.
QStringList* FindLedgerGroupRow(std::vector<QStringList>& rows, int k, const QString& key, bool separateTypes,
                                const QString& typeName, int firstCategory, int lastCategory)
{
    const bool category = k >= firstCategory && k <= lastCategory;
    for (QStringList& row : rows) {
        // A category cell shows its number and name; the group goes by the number.
        const QString rowKey = category ? LeadingDigits(row[k].trimmed()) : row[k].toUpper();
        if (rowKey == key && (!separateTypes || row[4] == typeName))
            return &row;
    }
    return nullptr;
}

// A merged cell no longer speaks for one movement. It becomes a bare asterisk, or with listGrouped
// keeps the first movement's text with one asterisk added: "kg" turns into "kg*" and stays so at
// later merges. Empty cells stay empty in that case.
void MarkGroupedCell(QString& cell, bool listGrouped)
{
    if (!listGrouped)
        cell = QStringLiteral("*");
    else if (!cell.trimmed().isEmpty() && !cell.endsWith(u'*'))
        cell = cell.trimmed() + u'*';
}

LedgerSearchResult RunLedgerSearch(const LedgerSearchOptions& o)
{
    LedgerSearchResult result;
    std::vector<QStringList>& rows = result.rows;
    LedgerMovementTest test(o, result.span, result.badRange);
    // Trimmed once here because MatchFilterText cuts the value to the filter's length: a trailing
    // blank in "AB " would cut three characters and miss "ABETE".
    for (LedgerTextFilter& f : test.filters)
        f.text = TrimUpperCase(f.text);
    // Column 0, the movement number, cannot be a grouping column; the clamp also keeps the later
    // row[k] accesses in bounds.
    const int k = std::clamp(o.groupColumn, 1, kLedgerSearchColumns - 1);
    const auto columnText = [&o](const REC_PNOT2v& m, int column) {
        return GetMovementColumnText(m, column, o.vatIncluded);
    };

    const auto typeAccepted = [&o](const REC_PNOT2v& m) {
        const int t = m.TpMovPN;
        if (t <= 5 && !o.types[t])
            return false;
        // Types 6 and 7 follow their own option unless it is hidden; then they go with the choice
        // for all loads or all sales.
        if (t == 6 && !(o.productionLoadHidden ? o.allLoads : o.types[6]))
            return false;
        if (t == 7 && !(o.productionUnloadHidden ? o.allSales : o.types[7]))
            return false;
        // The value tested is the one the totals use, price for sales and cost for the rest, so a
        // sale at price zero is dropped even if it has a cost.
        return !o.onlyNonZero || IsNonZero(IsSaleMovementType(t) ? m.QTA * m.PnImporto : m.QTA * m.PnCosto);
    };
    const auto matches = [&](const REC_PNOT2v& m) { return test(m, typeAccepted(m), columnText, MatchFilterText); };

    double saleAmounts = 0;
    double saleCosts = 0;
    const auto process = [&](const REC_PNOT2v& m) {
        const double f = vatFactor(m, o.vatIncluded);
        double q = m.QTA;
        const double a = m.QTA * m.PnImporto * f;
        const double c = m.QTA * m.PnCosto * f;
        const bool sale = IsSaleMovementType(m.TpMovPN);
        QStringList* group = nullptr;
        if (o.grouping) {
            const QString typeName = GetMovementTypeShortName(m.TpMovPN);
            // The type column shows the short name, not the number that GetMovementColumnText
            // returns, so the key must be that name to match the row.
            const QString key = k == 4 ? typeName.toUpper() : GetMovementColumnText(m, k, o.vatIncluded).toUpper();
            group = FindLedgerGroupRow(rows, k, key, o.separateTypes, typeName, 12, 18);
            // A group that mixes types shows the net quantity: a load of 10 and a sale of 4 give
            // 6. With separate types the quantity keeps its stored sign.
            if (!o.separateTypes && IsOutgoingMovementType(m.TpMovPN))
                q = -m.QTA;
        }
        if (group) {
            // The running values live in the cells as shown, so they carry the display rounding.
            QStringList& row = *group;
            const double quantity = cellNumber(row[5], QuantityFormatCode) + q;
            row[5] = FormatNumber(QuantityFormatCode, true, quantity);
            // Only sales carry amount, cost and profit: a load between them leaves the group's sums
            // as they are, so that the groups add up to the totals.
            if (sale) {
                const double amount = cellNumber(row[25], AmountFormatCode) + a;
                const double cost = cellNumber(row[26], PurchaseCostFormatCode) + c;
                const double profit = cellNumber(row[27], AmountFormatCode) + a - c;
                row[25] = FormatNumber(AmountFormatCode, true, amount);
                row[26] = FormatNumber(PurchaseCostFormatCode, true, cost);
                row[27] = FormatNumber(AmountFormatCode, true, profit);
            }
            // The price becomes an average: sales of 2 at 10 and 3 at 20 give 80 / 5 = 16. When
            // the price is itself the grouping column, its cell is the key and must not change, or
            // later movements would not find the row; the cost below follows the same rule.
            if (k != 7)
                row[7] = FormatNumber(SalesPriceFormatCode, true, DivideOrZero(quantity, cellNumber(row[25], AmountFormatCode)));
            if (k != 8)
                row[8] = FormatNumber(PurchaseCostFormatCode, true,
                                      DivideOrZero(quantity, cellNumber(row[26], PurchaseCostFormatCode)));
            for (int column = 1; column < kLedgerSearchColumns; ++column) {
                // Spares the key, the type and the cells recomputed above. The mark-up is not
                // recomputed, so it is marked like the descriptive cells.
                if (column != k && column != 4 && column != 5 && column != 7 && column != 8
                    && !(column >= 25 && column <= 27))
                    MarkGroupedCell(row[column], o.listGrouped);
            }
        }
        // Uses the stored quantity, not the reversed one, so the totals are the same with or
        // without grouping.
        result.totals.Accumulate(m.TpMovPN, m.QTA, m.PnImporto * f, m.PnCosto * f, m.PnSconto);
        if (!group)
            rows.push_back(LedgerSearchRow(m, q, o.vatIncluded));
        if (sale) {
            saleAmounts += a;
            saleCosts += c;
        }
    };

    for (int year = o.from.year(); year <= o.to.year(); ++year) {
        // A year whose ledger does not open is passed over, and the search goes on with the next
        // one.
        if (!OpenStockLedger(year, true, false))
            continue;
        const int last = OpenStockLedgerMovementCount();
        REC_PNOT2v m;
        // A damaged movement is left out; the ones after it are read.
        for (int n = 1; n <= last; ++n)
            if (ReadStockMovement(m, n) && matches(m))
                process(m);
        ChiudiPnot(year);
    }

    // Taken before the totals row is added, so that row is not counted. With grouping this is the
    // number of groups, not of movements.
    result.count = int(rows.size());
    if (IsNonZero(saleAmounts) || IsNonZero(saleCosts)) {
        QStringList totals;
        for (int column = 0; column < kLedgerSearchColumns; ++column)
            totals << QString();
        totals[o.grouping ? k : 3] = QString::fromLatin1(kLedgerTotalsRowText);
        // A non-blank first cell keeps FillProgressiveQuantityColumn from stopping at this row;
        // having no quantity, it repeats the last progressive value.
        totals[0] = QStringLiteral("-");
        totals[25] = FormatNumber(AmountFormatCode, false, saleAmounts);
        totals[26] = FormatNumber(PurchaseCostFormatCode, false, saleCosts);
        totals[27] = FormatNumber(AmountFormatCode, false, saleAmounts - saleCosts);
        totals[28] = FormatNumber(PercentMinusFormatCode, false, DivideOrZero(saleCosts, (saleAmounts - saleCosts) * 100));
        rows.push_back(totals);
        result.totalsRowPresent = true;
    }
    FillProgressiveQuantityColumn(rows);
    return result;
}

// Works from the cells as shown, so it can be run again on the finished rows and carries their
// display rounding. It ends at the first row with neither number nor date. In an ungrouped list a
// load of 10 followed by a sale of 4 gives 10, then 6.
void FillProgressiveQuantityColumn(std::vector<QStringList>& rows)
{
    double sum = 0;
    for (QStringList& row : rows) {
        if (row[0].trimmed().isEmpty() && row[1].trimmed().isEmpty())
            break;
        // The type is read back from the first word of its cell; text that is not a number counts
        // as type 0.
        const int type = row[4].trimmed().section(u' ', 0, 0).toInt();
        const double quantity = cellNumber(row[5], QuantityFormatCode);
        sum += IsOutgoingMovementType(type) ? -quantity : quantity;
        row[29] = FormatNumber(QuantityFormatCode, true, sum);
    }
}

LedgerTotalsTexts ShowLedgerTotals(const LedgerSearchTotals& t, const LedgerSpan& span)
{
    LedgerTotalsTexts x;
    const int q = QuantityFormatCode;
    const int m = DocumentTotalsFormatCode;
    for (int i = 0; i < 6; ++i) {
        x.quantities[i] = FormatNumber(q, true, t.QtyByType[i]);
        x.amounts[i] = FormatNumber(m, true, t.AmountByType[i]);
    }
    const double loads = t.QtyByType[0] + t.QtyByType[1] + t.QtyByType[2];
    const double sales = t.QtyByType[3] + t.QtyByType[4] + t.QtyByType[5];
    x.loadQuantity = FormatNumber(q, false, loads);
    x.saleQuantity = FormatNumber(q, false, sales);
    // Types 6 and 7 do enter the quantity difference: loads 10, sales 4, type 7 with 3 and type 6
    // with 2 give 10 - 4 - 3 + 2 = 5.
    x.quantityDifference = FormatNumber(q, false, loads - sales - t.QtyByType[7] + t.QtyByType[6]);
    // Production or transfer movements: shown apart, their amounts outside the difference.
    x.productionLoadShown = IsNonZero(t.QtyByType[6]);
    x.productionUnloadShown = IsNonZero(t.QtyByType[7]);
    x.productionLoadQuantity = FormatNumber(q, false, t.QtyByType[6]);
    x.productionUnloadQuantity = FormatNumber(q, false, t.QtyByType[7]);
    const auto bracket = [](double amount) {
        return IsNonZero(amount) ? u'(' + FormatNumber(PurchaseCostFormatCode, false, amount) + u')' : QString();
    };
    x.productionLoadBracket = bracket(t.AmountByType[6]);
    x.productionUnloadBracket = bracket(t.AmountByType[7]);
    const double loadAmount = t.AmountByType[0] + t.AmountByType[1] + t.AmountByType[2];
    const double saleAmount = t.AmountByType[3] + t.AmountByType[4] + t.AmountByType[5];
    x.loadAmount = FormatNumber(m, false, loadAmount);
    x.saleAmount = FormatNumber(m, false, saleAmount);
    x.amountDifference = FormatNumber(m, false, loadAmount - saleAmount);
    if (saleAmount > 0)
        x.profitBracket = QStringLiteral("(Utile ") + FormatNumber(m, true, t.Profit) + u')';
    if (IsNonZero(t.Profit)) {
        const int days = span.Days();
        // This percentage is the profit over the sale amount, while markUpLine takes it over the
        // cost: sales of 100 with profit 20 show 20 here and 20 * 100 / 80 = 25 there.
        x.profitLine = QStringLiteral("Utile ") + FormatNumber(m, true, t.Profit) + QStringLiteral("   ")
                       + FormatNumber(PercentMinusFormatCode, false, DivideOrZero(saleAmount, t.Profit * 100))
                       + QStringLiteral("%") + QStringLiteral("   nel periodo ") + span.PeriodText();
        // Weekly and monthly figures are the daily mean times 7 and 30: a profit of 600 over 60
        // days gives 10, 70 and 300.
        x.averageProfitLine = QStringLiteral("Utile Medio:      giornaliero ")
                              + FormatNumber(m, true, DivideOrZero(days, t.Profit)) + QStringLiteral("      settimanale ")
                              + FormatNumber(m, true, DivideOrZero(days, t.Profit * 7)) + QStringLiteral("      mensile ")
                              + FormatNumber(m, true, DivideOrZero(days, t.Profit * 30));
        x.spanBoxShown = true;
    } else {
        x.averageProfitLine = QStringLiteral("Utile = 0");
    }
    // Each counted movement weighs the same whatever its value: discounts of 10 and 20 average 15.
    x.discountLine = QStringLiteral("Sconto Medio  - Acquisti ")
                     + FormatNumber(kDiscountFormatCode, false, DivideOrZero(t.PurchaseCount, t.PurchaseDiscountSum))
                     + QStringLiteral(" %") + QStringLiteral("  - Vendite ")
                     + FormatNumber(kDiscountFormatCode, false, DivideOrZero(t.SaleCount, t.SaleDiscountSum))
                     + QStringLiteral(" %");
    x.markUpLine = QStringLiteral("Ricarico Medio ")
                   + FormatNumber(kDiscountFormatCode, false, DivideOrZero(saleAmount - t.Profit, t.Profit * 100))
                   + QStringLiteral(" %");
    return x;
}

// Starts on the first day of the month that lies the set number of months back and ends on 31
// December of this year. A setting below 1 counts as 6.
void SetDefaultLedgerPeriod(QDate& from, QDate& to)
{
    const int months = StockLedgerMonthsToAnalyse < 1 ? 6 : StockLedgerMonthsToAnalyse;
    int year = TodayYear - months / 12;
    const int rest = months % 12;
    int month = 0;
    // With 6 months, August gives February of the same year. March would fall to -3, so 12 is
    // added and the year drops by one: September. Equal values take this second way too, since
    // month 0 does not exist.
    if (rest < TodayMonth) {
        month = TodayMonth - rest;
    } else {
        month = TodayMonth + 12 - rest;
        --year;
    }
    from = QDate(year, month, 1);
    to = QDate(TodayYear, 12, 31);
}

// Months, quarters and the whole year are taken in the year of the incoming `from`; the incoming
// `to` is not read. An item outside 1 to 22 leaves both dates as they are.
void ApplyLedgerPeriodChoice(int item, QDate& from, QDate& to)
{
    const int y = from.year();
    if (item >= 1 && item <= 12) {
        from = QDate(y, item, 1);
        to = QDate(y, item, DaysInMonth(item, y));
    } else if (item >= 13 && item <= 16) {
        // First month of the quarter: item 15 gives 1 + 2 * 3 = 7, so July to September.
        const int first = 1 + (item - 13) * 3;
        from = QDate(y, first, 1);
        to = QDate(y, first + 2, DaysInMonth(first + 2, y));
    } else if (item == 17) {
        from = QDate(y, 1, 1);
        to = QDate(y, 12, 31);
    } else if (item >= 18 && item <= 22) {
        int day = 0, month = 0, year = 0;
        // Items 18 to 22 mean two days ago to two days ahead, with 20 as today; they depend on the
        // current date, not on the year in `from`.
        TodayPlusDays(item - 20, day, month, year);
        from = to = QDate(year, month, day);
    }
}

}  // namespace zel
