/*
 * Recomputes costs, weights and the composed flag of the selected articles, one article after
 * another in list order. UpdateProductionCosts indexes the articles by code, loads each bill into
 * the shared LoadedBom, sums its lines and writes the results through RegisterArticleProduction
 * and SetArticleFieldReported. LoadedBom holds only the bill in hand, so loading, summing and
 * saving must be finished for one article before the next is loaded. New component costs are set
 * in LoadedBom itself and reach the bill through the save call.
 */
#include "warehouse/production_cost_update.h"

#include "archive/field_writes.h"

#include "archive/archive_model.h"
#include "archive/article_costs.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "core/dialog_parts.h"
#include "core/global_state.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/goods/bill_of_materials.h"

#include <QHash>

namespace zel {

namespace {

struct ProductionSettings {
    int ProductionCostBasis = 0;
};
// ProductionCostBasis refers into this object. A reset assigns fresh values to it rather than
// replacing it, so the reference stays good.
ProductionSettings productionSettings;
const StateResetRegistration resetProductionSettings([] { productionSettings = ProductionSettings(); });

}  // namespace

int& ProductionCostBasis = productionSettings.ProductionCostBasis;

namespace {

// The articles by code as FindArticle compares them (the key trimmed, upper-cased and padded to the
// field; the field upper-cased unless numeric), the first element of each code: one pass instead of a
// scan of the articles for every component.
class ArticleCodeIndex {
public:
    // The index keeps pointers into a->Elements, so it must not outlive them and the elements must
    // not move while it is in use. Without an article code field it stays empty.
    explicit ArticleCodeIndex(RecArchivio* a) : archive_(a), field_(GetPredefinedFieldNumber(a, FieldRole::ArticleCode))
    {
        if (field_ < 1 || field_ > a->Arita)
            return;
        const INF_CAMPI& definition = a->DatiCampi[size_t(field_)];
        const bool plain = definition.NUMOK == 1 || definition.ARRNM == 1;
        for (ELEM& element : a->Elements) {
            const QString value = GetElementFieldText(a, &element, field_);
            const QString key = plain ? value : UpperCaseText(value);
            if (!elements_.contains(key))  // the first of a code, as the scan finds it
                elements_.insert(key, &element);
        }
    }
    ELEM* find(const QString& code) const
    {
        // The code is brought to the form of the stored keys: for a field of 6, " ab1 " becomes
        // "AB1" and three spaces. A longer code is cut to the field, and a blank one finds
        // nothing.
        const QString key = UpperCaseText(code.trimmed());
        if (field_ < 1 || field_ > archive_->Arita || key.isEmpty())
            return nullptr;
        const int width = archive_->DatiCampi[size_t(field_)].LunghCampo;
        return elements_.value(key.left(width).leftJustified(width, u' '), nullptr);
    }

private:
    RecArchivio* archive_;
    int field_;
    QHash<QString, ELEM*> elements_;
};

}  // namespace

int ProductionCostBasisRole(int item)
{
    switch (item) {
    case 0: return FieldRole::ArticleLastCost;
    case 1: return FieldRole::ArticleCurrentAverageCost;
    default: return FieldRole::ArticleHistoricalAverageCost;
    }
}

// Reads the element's record, changes one field in it and writes it back. An empty result means
// either no change or nothing stored, and a caller cannot tell the two apart.
QString SetArticleFieldReported(RecArchivio* a, ELEM* element, int role, const QString& text)
{
    const int field = GetPredefinedFieldNumber(a, role);
    if (field <= 0 || !element || !ApriArchivio(a, true, false))
        return {};
    REC_254 record;
    ReadElementRecord(a, element, record);
    // Only the old text is trimmed, so the new one has to come without outer spaces or it would
    // count as a change.
    const QString old = GetArchiveFieldValue(a, record.s, field).trimmed();
    QString report;
    if (old != text)
        report = GetArchiveFieldValue(a, record.s, GetPredefinedFieldNumber(a, FieldRole::ArticleDescription)).trimmed()
                 + QStringLiteral(" : ") + old + QStringLiteral(" -> ") + text;
    // The record is written even when the text is the same; only the report depends on a
    // difference.
    SetArchiveFieldText(a, record.s, text, field);
    UpdateElementRecord(a, element, record.s);
    CHIUDI_ARC_REC(a);
    return report;
}

QStringList UpdateProductionCosts(RecArchivio* a, const ProductionCostRun& run)
{
    QStringList report{QStringLiteral("Sono stati aggiornati:")};
    const auto load = run.loadBom ? run.loadBom : [](int code) { LoadArticleBom(code, false); };
    const auto save = run.saveBom ? run.saveBom : [](int code) { return SaveArticleBom(code); };
    const int costField = GetPredefinedFieldNumber(a, ProductionCostBasisRole(run.costBasis));
    const int weightField = GetPredefinedFieldNumber(a, FieldRole::ArticleUnitWeight);
    // The composed flag needs to know only whether a bill exists, so a run for that alone skips
    // the lines.
    const bool readComponents = run.lastCost || run.weight || run.bomCost;
    const ArticleCodeIndex articles(a);
    bool numericError = false;
    WaitCursor hourglass;
    // A cost or weight too wide for its field is not stored and is named at the end.
    FieldWriteReport fieldWrites;
    for (ELEM* element = a->PE(); element; element = element->Psucc) {
        if (!element->ValidoSel)
            continue;
        load(element->CodiceInt);
        // The loader has to leave LoadedBom empty for an article without a bill, or the lines of
        // an earlier article would be counted here.
        const bool hasBill = !LoadedBom.empty();
        bool billChanged = false;
        if (hasBill && readComponents) {
            double cost = 0;
            double weight = 0;
            for (ArtcDbase& node : LoadedBom) {
                // The cost stored in the bill stands when no article has the component's code.
                double c = node.Rec.Costo;
                // Components are read from the elements, so a sub-assembly updated earlier in the run
                // gives its fresh cost and weight.
                const ELEM* component = articles.find(node.Rec.CodArt);
                if (component && (run.lastCost || run.bomCost)) {
                    c = costField > 0 ? ParseNumberFlag(GetElementFieldValueTrim(a, component, costField),
                                                        PurchaseCostFormatCode, numericError)
                                      : 0;
                    if (run.bomCost) {
                        // Costs are compared as formatted text, so a difference lost in rounding
                        // neither changes the bill nor adds a report line.
                        const QString before = FormatNumber(PurchaseCostFormatCode, false, node.Rec.Costo);
                        const QString after = FormatNumber(PurchaseCostFormatCode, false, c);
                        if (before != after) {
                            billChanged = true;
                            report << QStringLiteral("D.base - ") + node.Rec.CodArt + QStringLiteral(": ") + before
                                          + QStringLiteral(" -> ") + after;
                            node.Rec.Costo = c;
                        }
                    }
                }
                // The Sfrido factor applies to the cost, not to the weight below. With c 2 and Qta
                // 3 the line adds 6 times that factor.
                if (run.lastCost)
                    cost += PercentToFactorUnclamped(node.Rec.Sfrido) * (c * node.Rec.Qta);
                // A component that no article has weighs nothing.
                if (run.weight && component && weightField > 0)
                    weight += ParseNumberFlag(GetElementFieldValueTrim(a, component, weightField), WeightFormatCode,
                                              numericError)
                              * node.Rec.Qta;
            }
            if (run.lastCost) {
                RegisterArticleProduction(a, element, cost);
                report << QStringLiteral("Costo - ") + FormatNumber(PurchaseCostFormatCode, false, cost);
            }
            if (run.weight) {
                const QString changed = SetArticleFieldReported(a, element, FieldRole::ArticleUnitWeight,
                                                                FormatNumber(WeightFormatCode, false, weight));
                if (!changed.isEmpty())
                    report << QStringLiteral("Peso - ") + changed;
            }
            // One save for the article, after all its lines, and only if one of their costs
            // changed.
            if (run.bomCost && billChanged)
                save(element->CodiceInt);
        }
        // This stands outside the test for a bill, because an article without one must get its
        // flag set to no.
        if (run.composed) {
            const QString changed = SetArticleFieldReported(a, element, FieldRole::ArticleComposed, FlagToSN(hasBill));
            if (!changed.isEmpty())
                report << QStringLiteral("S/N - ") + changed;
        }
    }
    ReportNumericError(numericError, QString());
    fieldWrites.ShowClosing(QStringLiteral("Aggiornamento terminato"));
    return report;
}

}  // namespace zel
