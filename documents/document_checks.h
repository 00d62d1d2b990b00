#pragma once

// The consistency check of the yearly document files (key, header and row files of a kind over a
// range of years), which the archive integrity check runs kind by kind, and its run counters.

#include <QString>

namespace zel {

// Counters of one integrity run; the run resets them.
extern int CheckedDocumentCount;  // documents whose row chain was read
extern int HeaderErrorCount;      // documents whose header number differs from the key
extern int DetailErrorCount;      // documents whose row chain was broken
// " - " + kind title + " " + year + "/" + series letter + "(" + documents + ") " per year and series
// whose key file exists.
extern QString CheckedSeriesList;
// Some document had an error in this run.
extern bool DocumentArchiveErrorFound;

void ResetDocumentCheckCounters();

// Checks (and repairs) one kind's files from the first to the last year; nothing when the last year
// precedes the first.
void CheckDocumentArchives(int kind, int firstYear, int lastYear);
// Checks the current kind and series year by year: each stored key against its header's number,
// and each row chain (a damaged chain is cut).
void CheckKeyHeaderConsistency(int firstYear, int lastYear);

}  // namespace zel
