/*
 * Takes one row of the summary through the registration or change of its collection.
 * RegisterRowCollection runs the sequence: it checks the row and the access right, offers to post
 * the document, opens the collection form and rewrites the row's cells. The document travels
 * through shared globals: SelectRowDocument sets the current kind, series, year and number from
 * the row's cells, and UpdateSummaryRowCollection reads CurrentDocumentHeader. The row must
 * therefore be selected before the form opens, and no other document may become current before the
 * cells are updated.
 */
#include "docflow/summary_collections.h"

#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "docflow/collection_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "printing/document_dispatch.h"

#include <cmath>

namespace zel {

namespace {

constexpr int kCollectionModule = 8;

QString Cell(const DocumentSummary& summary, int row, SummaryRole role)
{
    return summary.Grid.cell(row, summary.Layout, role).trimmed();
}

QString FormatTotal(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

// Makes the row's document current: kind, number, series and the year of its date.
int SelectRowDocument(const DocumentSummary& summary, int row)
{
    const int number = Cell(summary, row, SummaryRole::Doc).toInt();
    CurrentDocumentKind = summary.Kind;
    SetCurrentSeriesByLetter(Cell(summary, row, SummaryRole::Series));
    const int year = YearOfDateText(Cell(summary, row, SummaryRole::Date));
    // When no year comes out of the date cell, the current year stays as it was.
    if (year > 0)
        CurrentDocumentYear = year;
    CurrentDocumentNumber = number;
    return number;
}

// The row again from its document, once posting may have changed its marks.
void RefillRow(DocumentSummary& summary, int row)
{
    SelectRowDocument(summary, row);
    // With one row per VAT rate a row holds only part of the document, so the header totals used
    // below would not fit it. Such a row, or one whose document cannot be read, keeps its old
    // cells.
    if (summary.Layout.Flags.PerRate || !ReadCurrentDocument() || !IsDocumentStored())
        return;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    FillSummaryRow(summary, row, 0, h.TOT_FATTURA, h.TOT_IMPOSTA, h.TOT_IMPONIBILE);
}

}  // namespace

bool IsSummaryDocumentRow(const DocumentSummary& summary, int row)
{
    // toInt gives 0 for empty text and for text that is not purely a number, so heading and total
    // texts do not pass as documents.
    return row > 0 && row < summary.Grid.Rows && Cell(summary, row, SummaryRole::Doc).toInt() > 0;
}

bool HasSummaryRowCollection(const DocumentSummary& summary, int row)
{
    // These are cells that UpdateSummaryRowCollection writes. Its fifth one, the amount still to
    // collect, is left out because it can be filled without any collection.
    for (SummaryRole role : {SummaryRole::MarkA, SummaryRole::Collection, SummaryRole::CollectionDate,
                             SummaryRole::Collected})
        if (!Cell(summary, row, role).isEmpty())
            return true;
    return false;
}

bool IsRowCollectionShown(const DocumentSummary& summary, int row)
{
    return summary.Layout.Collection && summary.Mode == 0 && IsSummaryDocumentRow(summary, row);
}

bool IsRowCollectionChangeShown(const DocumentSummary& summary, int row)
{
    return summary.Layout.Collection && summary.Mode != 6 && IsSummaryDocumentRow(summary, row)
           && HasSummaryRowCollection(summary, row);
}

QString RowCollectionCaption(int kind, bool modify)
{
    const bool sales = !IsPurchaseDocumentKind(kind);
    if (modify)
        return sales ? QStringLiteral("Modifica Inc.") : QStringLiteral("Modifica Pag.");
    return sales ? QStringLiteral("Reg. Incasso") : QStringLiteral("Reg. Pagam.");
}

QString RowCollectionHint(int kind, bool modify)
{
    const bool sales = !IsPurchaseDocumentKind(kind);
    if (modify)
        return sales ? QStringLiteral("Consente di modificare i dati relativi all'incasso")
                     : QStringLiteral("Consente di modificare i dati relativi al pagamento");
    return sales ? QStringLiteral("Consente di registrare l'incasso relativo alla riga attiva")
                 : QStringLiteral("Consente di registrare il pagamento relativo alla riga attiva");
}

void UpdateSummaryRowCollection(DocumentSummary& summary, int row)
{
    SummaryGrid& g = summary.Grid;
    const SummaryLayout& l = summary.Layout;
    // A row outside the grid, or the heading row 0, is left untouched.
    if (row < 1 || row >= g.Rows)
        return;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const double s = h.NotaCreditoOk ? -1.0 : 1.0;
    const QString collected = FormatTotal(h.ImpIncasso);
    const int markA = l.at(SummaryRole::MarkA);
    // The mark is the column's own heading text, copied from row 0; without such a column it is
    // empty.
    g.set(row, l, SummaryRole::MarkA, h.TrasfIncass && markA > 0 ? g.at(0, markA) : QString());
    g.set(row, l, SummaryRole::Collection, h.TipoIncasso);
    // A cancelled collection leaves no date behind.
    g.set(row, l, SummaryRole::CollectionDate,
          h.TipoIncasso.isEmpty() && collected.isEmpty() ? QString() : FormatDateText(h.IncG, h.IncM, h.IncA));
    g.set(row, l, SummaryRole::Collected, collected);
    // The sign comes from the credit note flag alone, whatever signs the header amounts carry. A
    // total of 500 with 200 collected leaves 300, and a credit note with the same figures leaves
    // -300.
    double open = (std::abs(h.TOT_FATTURA) - std::abs(h.ImpIncasso)) * s;
    g.set(row, l, SummaryRole::ToCollect, RoundAndFormatNumber(open, DocumentTotalsFormatCode, true));
}

bool OfferPostingBeforeCollection(DocumentSummary& summary, int row)
{
    // A row that already has its posting mark needs no question.
    if (!Cell(summary, row, SummaryRole::MarkB).isEmpty())
        return false;
    const bool sales = !IsPurchaseDocumentKind(summary.Kind);
    if (!AskYesNo(sales ? QStringLiteral("Documento non ancora scaricato.  Vuoi scaricarlo ora")
                        : QStringLiteral("Documento non ancora contabilizzato.  Vuoi contabilizzato ora")))
        return false;
    const int number = SelectRowDocument(summary, row);
    if (sales)
        ShowDocumentDispatchDialog(summary.Kind, number, 1);
    else
        EditDocumentsLoop(summary.Kind, 3, number, 1, 1, 0, 1, 0);
    RefillRow(summary, row);
    // Reports that the user accepted the offer, not that the posting went through.
    return true;
}

bool RegisterRowCollection(DocumentSummary& summary, int row, bool modify)
{
    // The access check comes last, so it runs only for a row that can have a collection.
    if (!summary.Layout.Collection || !IsSummaryDocumentRow(summary, row)
        || !CheckModuleAccess(kCollectionModule, false, true))
        return false;
    // Kept for the exit below: the row may have been refilled here even if the form is then
    // cancelled.
    const bool changed = OfferPostingBeforeCollection(summary, row);

    // Needed on each path: the offer returns without selecting anything when the document is
    // posted already or the user declines. The cells are read after this point, so the form gets
    // the refilled texts.
    SelectRowDocument(summary, row);
    const auto cell = [&](SummaryRole role) { return Cell(summary, row, role); };
    if (!OpenDocumentCollectionForm(cell(SummaryRole::Doc), cell(SummaryRole::NumberText), cell(SummaryRole::Date),
                                    true, false, false, modify, cell(SummaryRole::Collected),
                                    cell(SummaryRole::Collection), cell(SummaryRole::Total), cell(SummaryRole::Name)))
        return changed;
    UpdateSummaryRowCollection(summary, row);
    return true;
}

}  // namespace zel
