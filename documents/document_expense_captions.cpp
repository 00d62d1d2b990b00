/*
 * Keeps one shared set of captions for the expense amounts and refills it from the personalisation
 * list of the sales or purchase side. Readers reach the set through a reference, so they see what
 * the last SetHeaderExpenseCaptions call left; it has to run again when the current kind changes
 * side.
 */
#include "documents/document_expense_captions.h"

#include "core/format_codes.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_parameters.h"

#include <QStringList>
#include "core/document_hooks.h"
#include "core/global_state.h"

namespace zel {

namespace {

DocumentExpenseCaptionSet documentExpenseCaptions;

const StateResetRegistration resetDocumentExpenseCaptions(
    [] { documentExpenseCaptions = DocumentExpenseCaptionSet(); });

}  // namespace

DocumentExpenseCaptionSet& DocumentExpenseCaptions = documentExpenseCaptions;

bool IsOrderWithDelivered()
{
    return DeliveredQuantityOn && (CurrentDocumentKind == 3 || CurrentDocumentKind == 7);
}

void SetHeaderExpenseCaptions()
{
    // Loaded before the split, so that the captions come from the list as the file now has it.
    LoadSharedPersonalisationFile();
    const QStringList items = HeaderExpenseCaptions[IsPurchaseDocument() ? 1 : 0].split(u'|');
    // A short list counts as one with blank items at its end: "Porto||Bolli" gives items 0 and 2,
    // while 1, 3 and 4 take their fallbacks.
    const auto item = [&](int i, const QString& fallback) {
        const QString text = i < items.size() ? items.at(i) : QString();
        return IsBlank(text) ? fallback : text;
    };
    const int contributionKind = DocumentParameters.ContributionKind;
    DocumentExpenseCaptionSet& c = documentExpenseCaptions;
    c.Transport = item(0, QStringLiteral("Trasporto"));
    c.SundryExpenses = item(1, IsConaiByWeight() ? QStringLiteral("Contr. CONAI") : QStringLiteral("Spese Varie"));
    c.StampDuty = item(2, QStringLiteral("Spese bolli"));
    c.Withholding = item(3, QStringLiteral("Ritenuta d'Acc."));
    c.Contribution = item(4, contributionKind == 1   ? QStringLiteral("INPS")
                             : contributionKind == 2 ? QStringLiteral("Enasarco")
                                                     : QStringLiteral("Contributi"));
}

int GetPackagesDecimalsForKind()
{
    return IsOrderWithDelivered() ? 17 : QuantityFormatCode;
}

}  // namespace zel
