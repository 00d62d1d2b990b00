/*
 * Turns the user's choices for a document summary into a title, a key filter and an opened
 * summary. The titles depend on the current document kind as well as on the mode, so that kind
 * must be set before they are asked for. The category path collects the matching references first
 * and hands them on with a caption, while the detail path passes the whole selection through.
 */
#include "docflow/summary_selection.h"

#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "docflow/category_summary_form.h"
#include "docflow/detail_summary_form.h"
#include "docflow/document_flow.h"
#include "documents/document_kinds.h"

namespace zel {

// Modes without a case of their own, mode 1 among them, get the plain "Riepilogo" title of the
// current kind.
QString GetSummaryTitle(int mode, bool withBook)
{
    const bool purchase = IsPurchaseDocument();
    QString title;
    switch (mode) {
    case 0:
        title = QStringLiteral("Riepilogo ") + GetCurrentDocumentKindGroupName()
                + (purchase ? QStringLiteral(" da pagare") : QStringLiteral(" da incassare"));
        break;
    case 2:
        title = purchase ? QStringLiteral("Registro Acquisti") : QStringLiteral("Registro Vendite");
        break;
    case 3:
        // Mode 3 also depends on EInvoiceSummaryKind: 1 is signing, 2 is certified mail, and any
        // other value gives the archiving title.
        title = EInvoiceSummaryKind == 1   ? QStringLiteral("Documenti in formato Elettronico da Firmare digitalmente")
                : EInvoiceSummaryKind == 2 ? QStringLiteral("Documenti in formato Elettronico da inviare tramite PEC")
                                           : QStringLiteral("Documenti in formato Elettronico da archiviare");
        break;
    case 4:
        title = purchase ? QStringLiteral("Calcola Quantità in Arrivo") : QStringLiteral("Calcola Quantità Impegnata");
        break;
    case 5:
        title = CurrentDocumentKind == 3 ? QStringLiteral("Merce da Ordinare (") + GetDocumentKindTitle() + u')'
                                         : QStringLiteral("Riepilogo Articoli in ") + GetDocumentKindTitle();
        break;
    case 6: title = QStringLiteral("Contabilizza Fatture Elettroniche"); break;
    default: title = QStringLiteral("Riepilogo ") + GetDocumentKindTitle(); break;
    }
    if (withBook && !title.isEmpty())
        title += FormatSeriesCaption();
    return title;
}

QString SummarySelectionCaption(int mode, bool singleSeries)
{
    return GetSummaryTitle(mode, singleSeries);
}

bool OpenDetailSummary(const SummarySelection& selection)
{
    return ShowDetailSummary(selection);
}

// The series letters are not part of the filter, so a caller passes them separately. FirstStatus
// becomes Collected and SecondStatus becomes Posted.
DocumentRefFilter SummaryRefFilter(const SummarySelection& s)
{
    DocumentRefFilter filter;
    filter.FirstYear = s.FirstYear;
    filter.LastYear = s.LastYear;
    filter.LowestNumber = s.FromNumber;
    filter.HighestNumber = s.ToNumber;
    filter.FirstDate = s.FromDate;
    filter.LastDate = s.ToDate;
    filter.Printed = s.Printed;
    filter.Collected = s.FirstStatus;
    filter.Posted = s.SecondStatus;
    return filter;
}

void OpenCategorySummary(const SummarySelection& selection)
{
    DocumentRefList refs;
    CollectDocumentRefs(refs, SummaryRefFilter(selection), selection.Series, true);
    // The book caption is added only for exactly one letter: "A" gets it, "AB" does not.
    OpenCategorySummaryOfRefs(refs, SummarySelectionCaption(1, selection.Series.trimmed().size() == 1));
}

}  // namespace zel
