/*
 * Gathers several documents of the summary grid into one list and collects or pays them together.
 * Rows enter one by one through AddToCollectionList or in bulk through FindDocumentsForAmount;
 * both use Append, which updates References, NumberTexts and Amount together, and
 * RemoveFromCollectionList undoes that for one row. CollectListedDocuments is the last step: it
 * settles the amount, checks the posting marks and passes the list to the collection form. The
 * list holds text keys and no row numbers, so AllListedDocumentsPosted finds each document in the
 * grid again by number, year and series.
 */
#include "docflow/summary_collection_list.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "docflow/collection_form.h"
#include "docflow/summary_riba_list.h"
#include "documents/document_kinds.h"

namespace zel {

namespace {

// A cell that ParseNumber rejects counts as 0, so an unreadable amount never stops the sum. A
// total of 100 with 30 collected gives 70.
double OpenAmount(const DocumentSummary& summary, int row)
{
    const auto value = [&](SummaryRole role) {
        double x = 0;
        return ParseNumber(summary.Grid.cell(row, summary.Layout, role), x, DocumentTotalsFormatCode) ? x : 0.0;
    };
    return value(SummaryRole::Total) - value(SummaryRole::Collected);
}

QString Cell(const DocumentSummary& summary, int row, SummaryRole role)
{
    return summary.Grid.cell(row, summary.Layout, role).trimmed();
}

// The closing "-" makes the match cover a whole item: without it "-5/2024/A" would be found inside
// "-5/2024/AB".
bool IsListed(const QString& references, const QString& reference)
{
    return (references + u'-').contains(reference + u'-');
}

// Takes one "-"-led item out of a list of such items; false when it is not there.
bool RemoveItem(QString& list, const QString& item)
{
    // The added "-" closes the last item too. Taking "-a" out of "-a-b" goes through "-a-b-" and
    // "-b-" to "-b"; only the first match is removed.
    QString padded = list + u'-';
    const qsizetype at = item.isEmpty() ? -1 : padded.indexOf(item + u'-');
    if (at < 0)
        return false;
    padded.remove(at, item.size());
    list = padded.left(padded.size() - 1);
    return true;
}

void Append(SummaryCollectionList& list, const DocumentSummary& summary, int row, const QString& reference,
            bool first)
{
    // Only References can grow at the front. NumberTexts always grows at its end, so the two lists
    // must not be paired by position.
    if (first)
        list.References.prepend(reference);
    else
        list.References += reference;
    list.NumberTexts += u'-' + Cell(summary, row, SummaryRole::NumberText);
    list.Amount += OpenAmount(summary, row);
}

}  // namespace

QString CollectionListCaption(int kind, const QString& names)
{
    const bool sales = !IsPurchaseDocumentKind(kind);
    const QString what = sales ? QStringLiteral("Incasso") : QStringLiteral("Pagamento");
    if (IsBlank(names))
        return what + QStringLiteral(" di più documenti per lo stesso ")
               + (sales ? QStringLiteral("cliente") : QStringLiteral("fornitore"));
    return what + QStringLiteral(" di più documenti di  ") + names;
}

bool AddToCollectionList(SummaryCollectionList& list, const DocumentSummary& summary, int row,
                         bool differentParties)
{
    const QString reference = SummaryRowReference(summary, row);
    if (reference.isEmpty() || IsListed(list.References, reference))
        return false;
    Append(list, summary, row, reference, Cell(summary, row, SummaryRole::Total).startsWith(u'-'));
    const QString name = Cell(summary, row, SummaryRole::Name);
    if (list.Names.isEmpty()) {
        list.Names = name;
    } else if (differentParties) {
        if (!list.Names.contains(name))
            list.Names += u'/' + name;
    } else if (list.Names.toUpper() != name.toUpper()) {
        // The row is already in the list here and stays there; Names keeps the first party.
        const bool sales = !IsPurchaseDocumentKind(summary.Kind);
        ShowInfo(QStringLiteral("Attenzione! ") + (sales ? QStringLiteral("cliente") : QStringLiteral("fornitore"))
                 + QStringLiteral(" diverso"));
    }
    return true;
}

bool RemoveFromCollectionList(SummaryCollectionList& list, const DocumentSummary& summary, int row)
{
    if (!RemoveItem(list.References, SummaryRowReference(summary, row)))
        return false;
    RemoveItem(list.NumberTexts, u'-' + Cell(summary, row, SummaryRole::NumberText));
    // Uses the amounts the grid shows now, so the row must still hold the ones it had when it was
    // added.
    list.Amount -= OpenAmount(summary, row);
    return true;
}

void FindDocumentsForAmount(SummaryCollectionList& list, const DocumentSummary& summary, int currentRow,
                            const QString& amountText)
{
    list = SummaryCollectionList();
    const int start = currentRow >= 1 ? currentRow : 1;
    list.Names = Cell(summary, start, SummaryRole::Name);
    double wanted = 0;
    if (!ParseNumber(amountText, wanted, DocumentTotalsFormatCode)) {
        ShowError(QStringLiteral("Valore numerico errato (") + amountText + u')');
        return;
    }
    const QString party = list.Names.toUpper();
    // The sum is tested before each row, so the last document added may carry it past the amount:
    // 250 wanted with 100 due on each row takes three documents, 300 in all. An amount of zero or
    // less adds none.
    for (int row = start; row < summary.Grid.Rows - 1 && wanted > list.Amount; ++row) {
        const QString reference = SummaryRowReference(summary, row);
        if (!reference.isEmpty() && Cell(summary, row, SummaryRole::Name).toUpper() == party)
            Append(list, summary, row, reference, false);
    }
}

bool AllListedDocumentsPosted(const DocumentSummary& summary, const QString& references)
{
    const int last = FindLastSummaryRow(summary);
    for (const QString& item : references.split(u'-', Qt::SkipEmptyParts)) {
        const DocumentReferenceParts parts = SplitDocumentReferenceText(item);
        QString datePart = parts.year;
        // With two-digit years 2024 becomes "/24", which is found in "15/03/24"; the slash keeps
        // it from matching the day in "24/03/25".
        if (TwoDigitYears && datePart.size() == 4)
            datePart = u'/' + datePart.right(2);
        for (int row = 1; row <= last; ++row) {
            if (Cell(summary, row, SummaryRole::Doc) != parts.number.trimmed()
                || !Cell(summary, row, SummaryRole::Date).contains(datePart)
                || Cell(summary, row, SummaryRole::Series) != parts.series.trimmed())
                continue;
            // The first matching row decides for its document, and the search then moves on to the
            // next listed one.
            if (Cell(summary, row, SummaryRole::MarkB).isEmpty())
                return false;
            break;
        }
    }
    return true;
}

bool CollectListedDocuments(SummaryCollectionList& list, const DocumentSummary& summary, const QString& amountText,
                            bool differentParties)
{
    if (!IsBlank(amountText)) {
        double amount = 0;
        if (!ParseNumber(amountText, amount, DocumentTotalsFormatCode)) {
            ShowError(QStringLiteral("Valore numerico errato (") + amountText + u')');
            // After the error the form still opens, with an amount of 0 instead of the listed one.
            amount = 0;
        }
        list.Amount = amount;
    }
    // Only the leading separator goes; those between the items stay. A list with nothing in it
    // ends here, before the form is opened.
    const QString references = list.References.startsWith(u'-') ? list.References.mid(1) : list.References;
    if (IsBlank(references))
        return false;
    const bool posted = AllListedDocumentsPosted(summary, references);
    CurrentDocumentKind = summary.Kind;
    return OpenDocumentCollectionForm(references, list.NumberTexts, QString(), posted, differentParties, true, false,
                                      QString(), QString(), FormatNumber(DocumentTotalsFormatCode, false, list.Amount),
                                      list.Names);
}

}  // namespace zel
