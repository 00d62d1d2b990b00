#pragma once

// The commission of the agent or sub-agent of the current sales document, posted into the agent's
// account statement.

#include <QString>

namespace zel {

// The text of the last posting (description, " --> " and the amount); empty when nothing was posted.
extern QString& AgentCommissionResultText;
// "Sub " + the sub-agent's name + "/", from the sub-agent call to the end of the following agent call.
extern QString& SubAgentCommissionPrefix;

// Computes the commission of the current document's agent (agent set) or sub-agent, multiplied by
// the factor (the share of the document it is due on), and posts it into the agent's statement with
// the registration date: "Prov.: " + prefix + " [Imp=" + base + notes + "] " + suffix, the
// reference as given. Called for the sub-agent first, then for the agent.
void PostAgentCommission(bool agent, int day, int month, const QString& prefix, const QString& reference,
                         const QString& suffix, int year, double factor);

}  // namespace zel
