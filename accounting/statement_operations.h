#pragma once

// Posting one operation into a party's account statement.

#include <QString>

namespace zel {

struct RecArchivio;
struct ELEM;

// Adds one operation to the party's statement under the party's named lock, numbered with the next
// statement progressive: description cut to 72 characters, a reference longer than 15 characters
// split into the description; with a document number of 0 or less the number is read from the
// reference, the document year is the operation's year and the book 0. False after "Aggiornamento
// E/C" when the party is missing, and when the lock is refused or the write fails.
bool PostStatementOperation(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                            const QString& description, const QString& reference, double dare, double avere,
                            int documentNumber, int book);

}  // namespace zel
