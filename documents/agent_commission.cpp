/*
 * Works out what the agent or sub-agent earns on the current document and posts it into that
 * person's statement in the customers archive. AgentCommissionMode picks where the percentage
 * comes from: each row's article (1), the agent's own record (2) or the document's customer (3).
 * The rows are summed, scaled by the factor, and given a minus sign on a credit note. The
 * sub-agent call leaves a name prefix that the agent call after it puts into its description, so
 * the sub-agent must come first.
 */
#include "documents/agent_commission.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"

#include <cmath>

namespace zel {

namespace {

struct AgentCommissionState {
    QString AgentCommissionResultText;
    QString SubAgentPrefix;
};

AgentCommissionState agentCommissionState;
StateResetRegistration resetAgentCommission([] { agentCommissionState = AgentCommissionState(); });

// A non-zero percentage read from the element's field of the role; 0 when it is not a number.
double elementPercentage(const RecArchivio* archive, const ELEM* element, int role)
{
    if (!element)
        return 0;
    double value = 0;
    if (!ParseNumber(GetElementPredefinedValueTrim(archive, element, role), value, PercentPlusFormatCode))
        return 0;
    return value;
}

// Returns the first element in list order whose party code matches, ignoring case, or null when
// none does.
ELEM* findAgentByCode(RecArchivio* customers, const QString& code)
{
    const int field = GetPredefinedFieldNumber(customers, FieldRole::PartyCode);
    for (ELEM* e = customers->PE(); e; e = e->Psucc) {
        if (GetElementFieldValueTrim(customers, e, field).compare(code, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

}  // namespace

QString& AgentCommissionResultText = agentCommissionState.AgentCommissionResultText;
QString& SubAgentCommissionPrefix = agentCommissionState.SubAgentPrefix;

void PostAgentCommission(bool agent, int day, int month, const QString& prefix, const QString& reference,
                         const QString& suffix, int year, double factor, const AgentStatementPost& post)
{
    // 1.
    AgentCommissionResultText.clear();
    const int mode = AgentCommissionMode;
    if (mode < 1 || mode > 3)
        return;
    // Only the size of the factor counts; the sign of the commission is decided later by the
    // credit note flag.
    factor = std::fabs(factor);

    // 2.
    const QString label = agent ? QStringLiteral("Agente") : QStringLiteral("Sub-Agente");
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The header answers at index 3 and 4 name the agent and the sub-agent; the first word of the
    // answer is the code.
    const QString answer = h.RISPOSTE3[agent ? 3 : 4];
    int percentRole;
    if (mode == 1)
        percentRole = agent ? FieldRole::ArticleAgentCommission : FieldRole::ArticleSubAgentCommission;
    else
        percentRole = agent ? FieldRole::CustomerAgentCommission : FieldRole::CustomerSubAgentCommission;
    // Cleared before the checks below, so a sub-agent call that stops early cannot pass an older
    // name on to the agent call.
    if (!agent)
        SubAgentCommissionPrefix.clear();

    // 3.
    RecArchivio* customers = CustomersArchive.get();
    RecArchivio* percentArchive = mode == 1 ? ArticlesArchive.get() : customers;
    // Without the needed archives and fields, with a zero factor or with no agent named, there is
    // nothing to post and no message is shown.
    if (!customers || !percentArchive || GetPredefinedFieldNumber(percentArchive, percentRole) < 1
        || GetPredefinedFieldNumber(customers, FieldRole::PartyCode) < 1 || factor == 0 || IsBlank(answer))
        return;

    // 4.
    double percentage = 0;
    if (mode == 3) {
        // In mode 3 the rate belongs to the customer, so a customer without one ends the call
        // before the agent code is checked and no error can appear.
        percentage = elementPercentage(customers, FindPartyForDocument(customers, h.NOMECLIFATT, false), percentRole);
        if (percentage == 0)
            return;
    }

    // 5.
    ELEM* agentElement = findAgentByCode(customers, FirstWordOf(answer));
    if (!agentElement) {
        ShowError(QStringLiteral("Codice ") + label + QStringLiteral(" non corretto"));
        return;
    }

    // 6.
    if (mode == 2) {
        // In mode 2 the rate is in the agent's record, so it can be read only once the agent has
        // been found.
        percentage = elementPercentage(customers, agentElement, percentRole);
        if (percentage == 0)
            return;
    }

    // 7.
    const bool withoutVat = PricesIncludeVat();
    double sum = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const Rec_DettFatt2v& r = row->REC;
        double amount = IsFreeGoodsRow(r.DSCR) ? 0 : r.PRZ * r.QTA1 * GetDiscountFactor(r.SC1, r.SC2, r.SC_3);
        double rowPercentage = 0;
        ELEM* article = nullptr;
        if (mode == 1 || CommissionOnPriceAboveMinimum)
            article = GetRowArticle(row);
        if (mode == 1) {
            // In mode 1 a row without an article or a readable percentage earns nothing and is
            // left out of the sum.
            if (!article || !ParseNumber(GetElementPredefinedValueTrim(ArticlesArchive.get(), article, percentRole),
                                         rowPercentage, PercentPlusFormatCode))
                continue;
        }
        if (amount == 0)
            continue;
        // Only the part of the price above the article's minimum earns commission. With price 100,
        // quantity 2, no discount and minimum 80, the amount goes from 200 to 40. A missing or
        // unreadable minimum counts as 0 and leaves the amount whole.
        if (CommissionOnPriceAboveMinimum) {
            double minimum = 0;
            if (!article
                || !ParseNumber(GetElementPredefinedValueTrim(ArticlesArchive.get(), article,
                                                              FieldRole::ArticleMinimumPrice),
                                minimum, 17))
                minimum = 0;
            // Here the minimum is a percentage of the row price before discounts: 80 on a price of
            // 50 gives 40.
            if (MinimumPriceAsPercent)
                minimum = r.PRZ * minimum / 100;
            amount -= r.QTA1 * minimum;
        }
        // Done after the minimum is taken off, so price and minimum are both treated as including
        // VAT. At a rate of 22, 122 becomes 100.
        if (withoutVat)
            amount /= 1 + GetVatCodeRatePart(r.IVA3) / 100;
        if (mode == 1)
            amount = amount * rowPercentage / 100;
        sum += amount;
    }

    // 8.
    double commission = mode == 1 ? sum * factor : sum * factor * percentage / 100;

    // 9. A commission out of the range of numbers (a percentage or an amount beyond any real one) is
    // no amount: posting it would store an infinity in the agent's statement.
    if (!std::isfinite(commission)) {
        ShowError(QStringLiteral("Provvigione ") + label + QStringLiteral(" non registrata: importo fuori misura"));
        commission = 0;
    }
    if (commission != 0) {
        QString note;
        if (factor != 1)
            note += u'*' + FormatNumber(10, false, factor);
        if (mode != 1)
            note += u'*' + FormatNumber(PercentPlusFormatCode, false, percentage) + u'%';
        if (h.NotaCreditoOk) {
            note += QStringLiteral(" *Nota di Credito");
            commission = -commission;
        }
        // In mode 1 the sum shown after "Imp=" already has the row percentages applied; in modes 2
        // and 3 it is the amount they are taken on.
        const QString description = QStringLiteral("Prov.: ") + SubAgentCommissionPrefix + prefix + QStringLiteral(" [Imp=")
                                    + FormatNumber(AmountFormatCode, false, sum) + note + QStringLiteral("] ") + suffix;
        if (post)
            post(customers, agentElement, day, month, year, CurrentDocumentYear, description, reference, commission,
                 0, CurrentDocumentNumber, GetCurrentSeriesIndex());
        else
            DocumentPostingServices().PostStatementOperation(customers, agentElement, day, month, year,
                                                             CurrentDocumentYear, description, reference, commission,
                                                             0, CurrentDocumentNumber, GetCurrentSeriesIndex(), nullptr);
        AgentCommissionResultText = description + QStringLiteral(" --> ") + FormatNumber(AmountFormatCode, false, commission);
    }

    // 10.
    if (agent)
        SubAgentCommissionPrefix.clear();
    else
        SubAgentCommissionPrefix = QStringLiteral("Sub ")
                                   + GetElementPredefinedValueTrim(customers, agentElement, FieldRole::PartyName).left(30)
                                   + u'/';
}

}  // namespace zel
