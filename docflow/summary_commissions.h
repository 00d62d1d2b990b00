#pragma once

// Commissions and package counts of the document summary: "Calcola" fills "Pr.%" and
// "Provvigione" of every row (nothing is stored in the documents), "Calcola Pr." posts the agent
// and sub-agent commissions of the documents into the agents' statements, "Calcola N.colli" fills
// "Colli".

#include "docflow/document_summary.h"

#include <QString>

namespace zel {

// The items of the method choice: "sui clienti" or "sui fornitori" by side, "degli agenti" or
// "dei sub-agenti" by the agent choice.
QStringList SummaryCommissionMethodNames(int kind, int agentChoice);

struct SummaryCommissionResult {
    bool Done = false;         // the rows were computed
    double Total = 0;
    QString TotalText;         // "Totale Provvigione " + " " + total, empty when the total is
    bool NumericError = false;
};

// "Calcola"; with showErrors the missing choices and the parties or agents not found are said.
SummaryCommissionResult CalculateSummaryCommissions(DocumentSummary& summary, const SummaryCommissionChoices& choices,
                                                    bool showErrors);
// The percentage of the row's party, or in agent mode of its agent or sub-agent (header answers 4
// and 5, found by "CODICE" among the customers); 0 when nothing is found.
double GetPartyCommissionPercent(const DocumentSummary& summary, int row, bool showErrors, bool agentMode,
                                 int agentChoice, bool& numericError);
// The commission of the row's document rows as a percentage of its taxable amount: each row at
// its article's rate (products mode) or at the rate given, on the margin over the minimum price
// with the option.
double GetRowsCommissionPercent(const DocumentSummary& summary, int row, bool productsMode, double rate,
                                int agentChoice, bool margin, bool& numericError);

// "Calcola Pr." of one row; noQuestions is the state "Tutti" turns on for the rest of the form's
// life. True when something was posted.
bool CalculateAgentCommissionForRow(DocumentSummary& summary, int row, bool& noQuestions);
// "Calcola Pr." with "tutti": every document of the summary after one confirmation; the count of
// documents with a posting, -1 when not confirmed.
int CalculateAgentCommissionsForSummary(DocumentSummary& summary);
// The text of the postings of the current document (agent and sub-agent joined by a blank).
QString PostRowAgentCommission(double factor);

struct SummaryPackageResult {
    double Total = 0;
    QString TotalText;  // "Totale colli " + " " + total
};
// "Calcola N.colli".
SummaryPackageResult CountSummaryPackages(DocumentSummary& summary);

}  // namespace zel
