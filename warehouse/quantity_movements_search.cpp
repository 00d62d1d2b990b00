/*
 * Turns the stored quantity changes of a period into the rows, running sums and totals that the
 * form shows and prints. RunQuantitySearch opens one yearly ledger after another, has
 * LedgerMovementTest judge the movements with GetQuantityColumnText and MatchQuantityFilterText,
 * and either appends a row or adds the change to a group row. QuantityTotals collects the accepted
 * changes as numbers along the way. ShowQuantityTotals makes texts of them, and
 * QuantityTotalsPrintLines lays those out in columns. Cells are addressed by fixed index, so rows,
 * titles, filter texts and grouping have to change together.
 */
#include "warehouse/quantity_movements_search.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "warehouse/stock_ledger_files.h"

#include <algorithm>

namespace zel {

namespace {

// The kinds behind cells 13 to 16, in that order: PnCodProd0 goes with kind 6, PnCodProd1 with
// kind 3. Cells and captions both follow this array, so reordering it means reordering the codes
// in QuantitySearchRow and GetQuantityColumnText too.
constexpr int kArticleCategoryKinds[4] = {6, 3, 4, 5};
constexpr int kCountFormatCode = 1;

// A gain gets an explicit plus, so 5 reads "+5"; a text that has a minus or is empty stays as it
// is.
QString changeText(double change)
{
    const QString text = FormatNumber(QuantityFormatCode, true, change);
    return !text.isEmpty() && !text.contains(u'-') ? u'+' + text : text;
}

}  // namespace

// A cause outside 0..11 is counted under the nearer end, 12 under 11 for example, so the array is
// not indexed out of bounds. A change of -5 under cause 3 lowers QtyByCause[3] by 5 and raises
// UnloadedQty by 5.
void QuantityTotals::Accumulate(int cause, double change)
{
    const int c = std::clamp(cause, 0, kQuantityCauses - 1);
    QtyByCause[c] += change;
    if (c >= 3 && c <= 5)
        UnloadedQty -= change;
}

// An empty filter accepts any value when startsWith or contains is set, but only an empty value
// when neither is. With both set, the search looks only within the cut value. The negation comes
// last and reverses the whole outcome.
bool MatchQuantityFilterText(const QString& filter, const QString& value, bool startsWith, bool negate,
                             bool contains)
{
    const QString v = (startsWith ? value.left(filter.size()) : value).toUpper();
    const bool found = contains ? v.contains(filter) : filter == v;
    return negate ? !found : found;
}

// The text that filters and group keys compare, which is not always the displayed cell: column 4
// gives the number of the cause where the row has its name, and columns 13 to 16 give the plain
// category code. A column without a case, such as 12, yields an empty text.
QString GetQuantityColumnText(const REC_PNOT2v& m, int column)
{
    switch (column) {
    case 2: return m.CodArt3.trimmed();
    case 3: return m.Descr3.trimmed();
    case 4: return FormatIntegerBlankZero(m.TpMovPN);
    case 5: return FormatNumber(QuantityFormatCode, true, m.QTA);
    case 6: return m.UM;
    case 7: return m.nBolFat;
    case 8: return m.ForCli;
    case 9: return FormatNumber(QuantityFormatCode, false, m.PnImporto);
    case 10: return changeText(m.QTA);
    case 11: return FormatNumber(QuantityFormatCode, false, m.PnCosto);
    case 13: return FormatIntegerBlankZero(m.PnCodProd0);
    case 14: return FormatIntegerBlankZero(m.PnCodProd1);
    case 15: return FormatIntegerBlankZero(m.PnCodProd2);
    case 16: return FormatIntegerBlankZero(m.PnCodProd3);
    default: return {};
    }
}

// Cell 12 stays empty here because the running sum depends on the rows before this one;
// RunQuantitySearch fills it in. The four category cells bring the row to its 17 cells.
QStringList QuantitySearchRow(const REC_PNOT2v& m)
{
    QStringList row;
    row.reserve(kQuantitySearchColumns);
    row << FormatIntegerBlankZero(m.NumPN) << FormatDateText(m.PNG, m.PNM, m.PNA) << m.CodArt3.trimmed()
        << m.Descr3.trimmed() << GetQuantityMovementCauseName(m.TpMovPN) << FormatNumber(QuantityFormatCode, true, m.QTA)
        << m.UM << m.nBolFat << m.ForCli << FormatNumber(QuantityFormatCode, false, m.PnImporto) << changeText(m.QTA)
        << FormatNumber(QuantityFormatCode, false, m.PnCosto) << QString();
    const int categories[4] = {m.PnCodProd0, m.PnCodProd1, m.PnCodProd2, m.PnCodProd3};
    for (int i = 0; i < 4; ++i)
        row << LedgerCategoryCell(kArticleCategoryKinds[i], categories[i]);
    return row;
}

QStringList QuantitySearchTitles()
{
    QStringList titles{QStringLiteral("N."),          QStringLiteral("Data"),        QStringLiteral("Codice"),
                       QStringLiteral("Descrizione"), QStringLiteral("Mov"),         QStringLiteral("Quantità"),
                       QStringLiteral("UM"),          QStringLiteral("N.doc."),      QStringLiteral("Cliente o Fornitore"),
                       QStringLiteral("Da quantità"), QStringLiteral("+/- q.tà"),    QStringLiteral("A quantità"),
                       QStringLiteral("Progr.Q.tà")};
    AppendCategoryCaptions(titles, kArticleCategoryKinds);
    return titles;
}

QString QuantitySearchCountText(int count)
{
    if (count > 1)
        return QStringLiteral("Trovati ") + FormatNumber(kCountFormatCode, false, count) + QStringLiteral(" mov.");
    if (count == 1)
        return QStringLiteral("Trovato un solo movimento");
    return QStringLiteral("Nessun movimento trovato");
}

QuantitySearchResult RunQuantitySearch(const QuantitySearchOptions& o)
{
    QuantitySearchResult result;
    std::vector<QStringList>& rows = result.rows;
    LedgerMovementTest test(o, result.span, result.badRange);
    // Column 0, the movement number, cannot be grouped by: a value of 0 becomes 1, and one above
    // 16 becomes 16.
    const int k = std::clamp(o.groupColumn, 1, kQuantitySearchColumns - 1);

    const auto matches = [&](const REC_PNOT2v& m) {
        // Only causes below 12 have a tick to consult; a higher number is accepted here and ends
        // up under cause 11 in the totals.
        const bool causeAccepted = !(m.TpMovPN < kQuantityCauses && !o.causes[m.TpMovPN]);
        return test(m, causeAccepted, GetQuantityColumnText, MatchQuantityFilterText);
    };

    double runningSum = 0;
    const auto process = [&](const REC_PNOT2v& m) {
        QStringList* group = nullptr;
        if (o.grouping) {
            const QString cause = GetQuantityMovementCauseName(m.TpMovPN);
            // Column 4 needs its own key because the row holds the name of the cause, while
            // GetQuantityColumnText would give its number.
            const QString key = k == 4 ? cause.toUpper() : GetQuantityColumnText(m, k).toUpper();
            group = FindLedgerGroupRow(rows, k, key, o.separateTypes, cause, 13, 16);
        }
        // The changes are signed already (an unload is negative): they enter a group as they are.
        if (group) {
            QStringList& row = *group;
            // The group's sum lives only in the text of cell 5, so it is parsed, increased and
            // formatted again: a cell of -3 joined by a change of 5 becomes 2.
            row[5] = FormatNumber(QuantityFormatCode, true, ParseNumberOrZero(row[5].trimmed(), QuantityFormatCode) + m.QTA);
            // Quantity before, change and quantity after belong to a single movement and mean
            // nothing for a merged row. A group with only one movement still shows them, since
            // this runs from the second one on.
            row[9].clear();
            row[10].clear();
            row[11].clear();
            for (int column = 1; column < kQuantitySearchColumns; ++column)
                if (column != k && column != 4 && column != 5)
                    MarkGroupedCell(row[column], o.listGrouped);
        } else {
            rows.push_back(QuantitySearchRow(m));
            if (!o.grouping) {
                // No group changes a row later: its running quantity is known now, while the row is
                // at hand, sparing a second pass over a year of rows.
                QStringList& row = rows.back();
                // Summed from the cell's text rather than from m.QTA, so that column 12 agrees
                // with the figures visible in column 5. Changes of 10, -3 and -2 give 10, 7 and 5.
                runningSum += ParseNumberOrZero(row[5].trimmed(), QuantityFormatCode);
                row[12] = FormatNumber(QuantityFormatCode, false, runningSum);
            }
        }
        // The totals take the unrounded change, so they do not depend on how the rows are grouped
        // or formatted.
        result.totals.Accumulate(m.TpMovPN, m.QTA);
    };

    for (int year = o.from.year(); year <= o.to.year(); ++year) {
        if (!OpenStockLedger(year, true, true))
            continue;
        // Record 0 is the header; the rest is read in one pass.
        REC_PNOT2v m;
        for (bool read = ReadFirstStockMovement(m); read; read = ReadStockMovement(m, -1))
            if (matches(m))
                process(m);
        // The read calls name no year and work on the ledger that is open, so each one is closed
        // before the next is opened.
        ChiudiPnot(year);
    }

    // A later movement can still change an earlier group, so the running sums of groups have to
    // wait until the last year is read.
    if (o.grouping) {
        double sum = 0;
        for (QStringList& row : rows) {
            sum += ParseNumberOrZero(row[5].trimmed(), QuantityFormatCode);
            row[12] = FormatNumber(QuantityFormatCode, false, sum);
        }
    }
    return result;
}

QuantityTotalsTexts ShowQuantityTotals(const QuantityTotals& t, const LedgerSpan& span)
{
    QuantityTotalsTexts x;
    const auto q = [](double value) { return FormatNumber(QuantityFormatCode, false, value); };
    for (int i = 0; i < 6; ++i)
        x.quantities[i] = q(t.QtyByCause[i]);
    for (int i = 0; i < 4; ++i)
        x.changes[i] = q(t.QtyByCause[8 + i]);
    const double loads = t.QtyByCause[0] + t.QtyByCause[1] + t.QtyByCause[2];
    const double sales = t.QtyByCause[3] + t.QtyByCause[4] + t.QtyByCause[5];
    const double changes = t.QtyByCause[8] + t.QtyByCause[9] + t.QtyByCause[10] + t.QtyByCause[11];
    x.loads = q(loads);
    x.sales = q(sales);
    x.articleChanges = q(changes);
    // All twelve causes add up here, production included, although causes 6 and 7 are in none of
    // the three partial sums. Unloads are negative already, so nothing is subtracted: loads of 10
    // and sales of -4 leave 6.
    x.net = q(loads + sales + t.QtyByCause[7] + t.QtyByCause[6] + changes);
    x.productionLoadShown = IsNonZero(t.QtyByCause[6]);
    x.productionUnloadShown = IsNonZero(t.QtyByCause[7]);
    x.productionLoad = q(t.QtyByCause[6]);
    x.productionUnload = q(t.QtyByCause[7]);
    // Without sales there is no average to give: the period line stays empty and spanBoxShown
    // stays false.
    if (!IsNonZero(t.UnloadedQty)) {
        x.averageLine = QStringLiteral("Quantità Media Scaricata = 0");
        return x;
    }
    const int days = span.Days();
    const auto average = [&](double value) {
        // The weekly and monthly figures scale the quantity before the division: 60 unloaded over
        // 30 days gives 2 a day, 14 a week and 60 a month.
        return FormatNumber(DocumentTotalsFormatCode, false, DivideOrZero(days, value));
    };
    x.averageLine = QStringLiteral("Quantità Media Scaricata:      giornaliera ") + average(t.UnloadedQty)
                    + QStringLiteral("      settimanale ") + average(t.UnloadedQty * 7) + QStringLiteral("      mensile ")
                    + average(t.UnloadedQty * 30);
    x.periodLine = QStringLiteral("Nel periodo ") + span.PeriodText();
    x.spanBoxShown = true;
    return x;
}

QStringList QuantityTotalsPrintLines(const QuantityTotalsTexts& t, bool totals, bool average, int w1, int w2)
{
    QStringList lines;
    if (!totals && !average)
        return lines;
    // A figure is never cut: its columns widen to hold the widest with a blank before it.
    const auto widen = [](int width, std::initializer_list<QString> figures) {
        // Only figures are measured, not captions. A figure of 9 characters in a column of 8
        // widens it to 10, and every column sharing that width grows with it.
        for (const QString& figure : figures)
            width = std::max(width, int(figure.trimmed().size()) + 1);
        return width;
    };
    for (const QString& q : t.quantities)
        w1 = widen(w1, {q});
    for (const QString& c : t.changes)
        w2 = widen(w2, {c});
    w2 = widen(w2, {t.loads, t.sales, t.articleChanges, t.net});
    const auto right = [](const QString& text, int width) { return PadLeftBlanksCut(text.trimmed(), width); };
    const auto row = [&](const QStringList& cells, int width) {
        QString line;
        for (const QString& cell : cells)
            line += right(cell, width);
        return line;
    };
    lines << QStringLiteral(" ") << QStringLiteral("Totali: ");
    if (totals) {
        lines << row({QStringLiteral("DdT"), QStringLiteral("Fatture Immediate"), QStringLiteral("Manuale"),
                      QStringLiteral("DdT"), QStringLiteral("Fatture Immediate"), QStringLiteral("Vend. al Dettaglio")},
                     w1);
        lines << row(QStringList(t.quantities.begin(), t.quantities.end()), w1);
        lines << QStringLiteral(" ");
        lines << row({QStringLiteral("Inserimento"), QStringLiteral("Modifica"), QStringLiteral("Modifica Rapida"),
                      QStringLiteral("Ricalcolo in P.N.Mag.")},
                     w2);
        lines << row(QStringList(t.changes.begin(), t.changes.end()), w2);
        lines << QStringLiteral(" ");
        lines << row({QStringLiteral("Carico"), QStringLiteral("Vendita"), QStringLiteral("Modifiche"),
                      QStringLiteral("Sommano")},
                     w2);
        lines << row({t.loads, t.sales, t.articleChanges, t.net}, w2);
    }
    // The period line is empty when nothing was unloaded, which prints as an empty line.
    if (average)
        lines << QStringLiteral(" ") << t.averageLine << t.periodLine;
    return lines;
}

}  // namespace zel
