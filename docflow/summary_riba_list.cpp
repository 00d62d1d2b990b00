/*
 * Gathers summary rows into one dash-separated text of references, with a matching text of numbers
 * and a running amount, and hands the references to the RiBa form. Adding and removing both
 * rebuild the reference and the open amount from the grid, so the amount stays right only while a
 * listed row's cells are unchanged.
 */
#include "docflow/summary_riba_list.h"

#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "docflow/riba_form.h"

namespace zel {

namespace {

double OpenAmount(const DocumentSummary& summary, int row)
{
    const auto value = [&](SummaryRole role) {
        double x = 0;
        // A cell that cannot be read as a number counts as zero.
        return ParseNumber(summary.Grid.cell(row, summary.Layout, role), x, DocumentTotalsFormatCode) ? x : 0.0;
    };
    return value(SummaryRole::Total) - value(SummaryRole::Collected);
}

}  // namespace

QString SummaryRowReference(const DocumentSummary& summary, int row)
{
    if (row < 1 || row >= summary.Grid.Rows)
        return {};
    const QString doc = summary.Grid.cell(row, summary.Layout, SummaryRole::Doc).trimmed();
    if (doc.isEmpty())
        return {};
    // The document reader takes the second part as the year of the document.
    const QString date = summary.Grid.cell(row, summary.Layout, SummaryRole::Date).trimmed();
    // From "15/03/2024" this takes "2024"; document 12 of series A then becomes "-12/2024/A".
    const QString year = date.section(u'/', 2, 2).trimmed();
    return u'-' + doc + u'/' + year + u'/' + summary.Grid.cell(row, summary.Layout, SummaryRole::Series).trimmed();
}

bool AddToRibaList(SummaryRibaList& list, const DocumentSummary& summary, int row)
{
    const QString reference = SummaryRowReference(summary, row);
    // The closing dash on both sides makes the match cover a whole entry: without it "-12/2024/"
    // would be found inside "-12/2024/A".
    if (reference.isEmpty() || (list.References + u'-').contains(reference + u'-'))
        return false;
    list.References += reference;
    list.NumberTexts += u'-' + summary.Grid.cell(row, summary.Layout, SummaryRole::NumberText).trimmed();
    list.Amount += OpenAmount(summary, row);
    return true;
}

bool RemoveFromRibaList(SummaryRibaList& list, const DocumentSummary& summary, int row)
{
    const QString reference = SummaryRowReference(summary, row);
    QString padded = list.References + u'-';
    const qsizetype at = reference.isEmpty() ? -1 : padded.indexOf(reference + u'-');
    if (at < 0)
        return false;
    // The entry goes without its closing dash, which then leads the next entry:
    // "-1/2024/A-2/2024/A-" becomes "-2/2024/A-", and the added dash is cut off afterwards.
    padded.remove(at, reference.size());
    list.References = padded.left(padded.size() - 1);
    const QString number = u'-' + summary.Grid.cell(row, summary.Layout, SummaryRole::NumberText).trimmed();
    QString numbers = list.NumberTexts + u'-';
    // Looked up by text alone, so of several equal number texts the first one goes.
    const qsizetype n = numbers.indexOf(number + u'-');
    if (n >= 0) {
        numbers.remove(n, number.size());
        list.NumberTexts = numbers.left(numbers.size() - 1);
    }
    list.Amount -= OpenAmount(summary, row);
    return true;
}

bool CreateRibaFromList(SummaryRibaList& list, const DocumentSummary& summary, int currentRow)
{
    if (IsBlank(list.References))
        AddToRibaList(list, summary, currentRow);
    if (IsBlank(list.References))
        return false;
    // Drops the leading dash. The list itself stays filled afterwards.
    OpenRibaForm(list.References.mid(1));
    return true;
}

}  // namespace zel
