#pragma once

// The commission of the agent or sub-agent of the current sales document, posted into the agent's
// account statement.

#include <QString>

#include <functional>

namespace zel {

struct ELEM;
struct RecArchivio;

// The text of the last posting (description, " --> " and the amount); empty when nothing was posted.
extern QString& AgentCommissionResultText;
// "Sub " + the sub-agent's name + "/", from the sub-agent call to the end of the following agent call.
extern QString& SubAgentCommissionPrefix;

// Computes the commission of the current document's agent (agent set) or sub-agent, multiplied by
// the factor (the share of the document it is due on), and posts it into the agent's statement with
// the registration date: "Prov.: " + prefix + " [Imp=" + base + notes + "] " + suffix, the
// reference as given. Called for the sub-agent first, then for the agent.
// `post` writes the line into the statement, true when written: by default the documents' own
// statement posting; a posting that keeps its own record hands the one that writes under the number
// it recorded.
using AgentStatementPost =
    std::function<bool(RecArchivio* archive, ELEM* agent, int day, int month, int year, int documentYear,
                       const QString& description, const QString& reference, double dare, double avere,
                       int documentNumber, int book)>;
void PostAgentCommission(bool agent, int day, int month, const QString& prefix, const QString& reference,
                         const QString& suffix, int year, double factor, const AgentStatementPost& post = {});

}  // namespace zel
