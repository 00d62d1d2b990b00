#pragma once

// The lists of multi-account registrations in the journal folder: the model list TabP_N.dat (list
// id -1, the latest registration of each "Tipo Operazione") and the yearly lists TabP_N<year>.dat
// (list id = the year, every registration in the order made). Each record is one
// MultiAccountRegistrationText.

#include <QString>

namespace zel {

// The id of the model list.
inline constexpr int kMultiAccountModelListId = -1;

// Shows the list under the caption and returns the chosen row as a MultiAccountRegistrationText,
// empty when the window was closed without a choice.
QString OpenDescriptionList(const QString& caption, int listId);
// Appends one record (a MultiAccountRegistrationText) to the list; nothing is reported on failure.
void AppendToDescriptionList(const QString& text, int listId);

}  // namespace zel
