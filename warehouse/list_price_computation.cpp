/*
 * Recomputes one sale price for the selected articles from a cost or another sale price. The two
 * role functions turn an item number from the dialog into an archive field role, and
 * ComputeListPrices turns those roles into field numbers. It checks the fields and the typed
 * number before it opens the archive, then walks the element list, computes a price for each
 * selected article and hands the changed records to a block writer. Faults met on the way are
 * gathered in one flag and one write log and told to the user after the walk.
 */
#include "warehouse/list_price_computation.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/record_appends.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"

#include <QApplication>

namespace zel {

namespace {

constexpr int kTypedNumberCode = 17;

// The order must match the base items of the dialog, since the item index is used here directly.
// Items 6 to 10 are the prices, and they count on the five price roles having consecutive numbers.
const int kBaseRoles[kListPriceBaseItems] = {
    FieldRole::ArticleLastCost,        FieldRole::ArticleSecondLastCost,       FieldRole::ArticleThirdLastCost,
    FieldRole::ArticleHistoricalAverageCost, FieldRole::ArticleCurrentAverageCost, FieldRole::ArticleInventoryAverageCost,
    FieldRole::ArticleSalePrice1,      FieldRole::ArticleSalePrice1 + 1,       FieldRole::ArticleSalePrice1 + 2,
    FieldRole::ArticleSalePrice1 + 3,  FieldRole::ArticleSalePrice1 + 4};

// An item outside the list gives the last one, so with 11 items both -1 and 11 give 10.
int ItemOrLast(int item, int count)
{
    return item >= 0 && item < count ? item : count - 1;
}

}  // namespace

int ListPriceBaseRole(int item)
{
    return kBaseRoles[ItemOrLast(item, kListPriceBaseItems)];
}

int ListPriceTargetRole(int item)
{
    return FieldRole::ArticleSalePrice1 + ItemOrLast(item, kListPriceTargetItems);
}

ListPriceOutcome ComputeListPrices(RecArchivio* a, const ListPriceRun& run)
{
    const int baseItem = ItemOrLast(run.baseItem, kListPriceBaseItems);
    // Taken from the corrected index, so that no choice at all, which becomes item 10, counts as a
    // price in the VAT rules.
    const bool baseIsPrice = baseItem >= 6;
    const int baseField = GetPredefinedFieldNumber(a, ListPriceBaseRole(baseItem));
    const int targetField = GetPredefinedFieldNumber(a, ListPriceTargetRole(run.targetItem));
    const int vatField = GetPredefinedFieldNumber(a, FieldRole::ArticleVat);
    // The -1 keeps a run by another method from failing the check for 0 below when the articles
    // have no mark-up field.
    const int markupField =
        run.method == ListPriceMethod::FieldMarkup ? GetPredefinedFieldNumber(a, FieldRole::ArticleMarkup) : -1;

    bool numericError = false;
    FieldWriteLog writes;
    double k = 0;
    if (run.method == ListPriceMethod::TypedMarkup)
        k = ParseNumberFlag(run.markupText, PercentPlusFormatCode, numericError);
    else if (run.method == ListPriceMethod::Divisor)
        k = ParseNumberFlag(run.divisorText, kTypedNumberCode, numericError);
    else if (run.method == ListPriceMethod::Multiplier)
        k = ParseNumberFlag(run.multiplierText, kTypedNumberCode, numericError);

    if (baseField <= 0 || targetField <= 0 || markupField == 0) {
        ShowError(QStringLiteral("Campo archivio non definito"));
        return ListPriceOutcome::UndefinedField;
    }
    // A typed value that is no number, or a divisor of 0, would empty every selected price.
    if (numericError || (run.method == ListPriceMethod::Divisor && IsZero(k))) {
        ReportNumericError(true, QString());
        return ListPriceOutcome::BadTypedValue;
    }

    WaitCursor hourglass;
    if (run.startProgress)
        run.startProgress(CountSelectedElements(a->PE()));
    const double typedFactor = run.method == ListPriceMethod::TypedMarkup ? PercentToFactorUnclamped(k) : 1.0;
    const bool vatRead = SalesPricesIncludeVat || PurchaseCostsIncludeVat;
    const bool netBase = (SalesPricesIncludeVat && baseIsPrice) || (PurchaseCostsIncludeVat && !baseIsPrice);
    const int targetCode = a->DatiCampi[targetField].ARRNM;
    ListPriceOutcome outcome = ListPriceOutcome::Done;
    if (!ApriArchivio(a, true, false)) {
        outcome = ListPriceOutcome::ArchiveRefused;
    } else {
        // The changed records are written a block at a time.
        ElementRecordUpdates updates(a);
        for (ELEM* element = a->PE(); element; element = element->Psucc) {
            if (!element->ValidoSel)
                continue;
            // Stepped before the skips below, so that the steps add up to the count given to
            // startProgress.
            if (run.stepProgress)
                run.stepProgress();
            REC_254 record;
            updates.Read(element, record);
            double b = 0;
            // An unreadable base counts as 0 and the run goes on; the flag brings up the error
            // after the walk.
            if (!GetArchiveFieldAsNumber(a, b, record.s, baseField)) {
                numericError = true;
                b = 0;
            }
            double factor = typedFactor;
            if (run.method == ListPriceMethod::FieldMarkup) {
                double m = 0;
                if (!GetArchiveFieldAsNumber(a, m, record.s, markupField)) {
                    // Without a readable mark-up the article keeps its price.
                    numericError = true;
                    continue;
                }
                // A mark-up of 0 or -100 leaves the price untouched; 25 gives the factor 1.25.
                if (!IsNonZero(m) || !IsNonZero(m + 100))
                    continue;
                factor = 1 + m / 100;
            }
            double rate = 0;
            if (vatRead && !GetArchiveFieldAsNumber(a, rate, record.s, vatField)) {
                numericError = true;
                rate = 0;
            }
            const double g = PercentToFactor(rate);
            // The price is computed on a base without VAT, which is added back only if sale prices
            // include it. With costs and prices both including 22% VAT, a cost of 122 becomes 100,
            // a mark-up of 25% makes it 125, and the price to store is 152.50.
            if (netBase)
                b = DivideOrZero(g, b);
            double p = 0;
            switch (run.method) {
            case ListPriceMethod::Divisor:
                p = DivideOrZero(k, b);
                break;
            case ListPriceMethod::Multiplier:
                p = k * b;
                break;
            default:
                p = factor * b;
                break;
            }
            if (SalesPricesIncludeVat)
                p *= g;
            const FieldWrite written = StoreArchiveFieldText(a, record.s, FormatNumber(targetCode, true, p), targetField);
            // Only an article the closing message names needs its name.
            if (written != FieldWrite::Stored)
                writes.Note(written, ElementNameForReport(a, record.s, element->CodiceInt));
            // A price the field cannot hold whole leaves the article's price as it was.
            if (written == FieldWrite::Refused)
                continue;
            updates.Update(element, record.s);
        }
        // The last block may still be waiting in memory, so it must be written before the archive
        // is closed.
        updates.Flush();
        CHIUDI_ARC_REC(a);
    }
    ReportNumericError(numericError, QString());
    if (!writes.Clean())
        ShowWarning(QStringLiteral("Aggiornamento Prezzi terminato") + QLatin1Char('\n')
                    + writes.Message(GetArchiveFieldName(a, targetField)));
    else
        ShowInfo(QStringLiteral("Aggiornamento Prezzi terminato"));
    return outcome;
}

}  // namespace zel
