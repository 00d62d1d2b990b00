#pragma once

// Views of the documents that the record editor opens on the element: the quantity summary of an
// article and the journal registrations of a supplier.

#include <QString>

namespace zel {

struct RecArchivio;

// What the editor hands over before ShowQuantitySummary.
struct QuantitySummaryInput {
    QString current;    // role 22
    QString available;  // role 49
    QString committed;  // role 47
    QString incoming;   // role 68
    QString description;  // role 3
};
extern QuantitySummaryInput& QuantitySummaryValues;
void ShowQuantitySummary();

// The text of the registration chosen last.
extern QString& ChosenJournalEntryText;
// The journal registrations linked to a supplier; true when one was chosen.
bool ShowSupplierJournalEntries(RecArchivio* archive, const QString& entryText, const QString& party);

}  // namespace zel
