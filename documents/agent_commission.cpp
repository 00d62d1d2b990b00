#include "documents/agent_commission.h"

#include "core/global_state.h"

namespace zel {

namespace {

struct AgentCommissionState {
    QString AgentCommissionResultText;
};

AgentCommissionState agentCommissionState;
StateResetRegistration resetAgentCommission([] { agentCommissionState = AgentCommissionState(); });

}  // namespace

QString& AgentCommissionResultText = agentCommissionState.AgentCommissionResultText;

void PostAgentCommission(bool agent, int day, int month, const QString& prefix, const QString& reference,
                         const QString& suffix, int year, double factor)
{
    // pending: the commission computation over the document rows and its statement posting are not
    // built yet; nothing is posted.
    Q_UNUSED(agent);
    Q_UNUSED(day);
    Q_UNUSED(month);
    Q_UNUSED(prefix);
    Q_UNUSED(reference);
    Q_UNUSED(suffix);
    Q_UNUSED(year);
    Q_UNUSED(factor);
    AgentCommissionResultText.clear();
}

}  // namespace zel
