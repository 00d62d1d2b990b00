#pragma once

// Lists of document references that summaries and transfers build over years and series, and the
// loading of their rows into the current row list.

#include <QString>

#include <climits>
#include <cstdint>
#include <forward_list>

namespace zel {

struct RecDocumentRef {
    std::int32_t Number = 0;
    std::int32_t SeriesIndex = 0;
    std::int32_t Year = 0;
    std::int32_t HeaderRecord = 0;
    std::int32_t FirstRowRecord = 0;
    std::uint8_t CreditNote = 0;
    std::uint8_t Sales = 0;
    std::uint8_t Selected = 0;  // set by the summary when the document passed its row filters
};

// Nodes are added at the front.
using DocumentRefList = std::forward_list<RecDocumentRef>;

// What a collection takes: years, numbers, a DateKey31 date range and three tri-state filters
// (0 any, 1 flag set, 2 flag clear) on the printed, collected and posted flags of the key.
struct DocumentRefFilter {
    int FirstYear = 0;
    int LastYear = 0;
    int LowestNumber = 1;
    int HighestNumber = INT_MAX;
    int FirstDate = 0;
    int LastDate = INT_MAX;
    int Printed = 0;
    int Collected = 0;
    int Posted = 0;
    bool ReadHeaders = false;
};

// Prepends a node of the current series and year, not a credit note.
void AddDocumentRef(DocumentRefList& list, int number, int headerRecord, bool sales, int firstRowRecord);
int CountDocumentRefs(const DocumentRefList& list);
void FreeDocumentRefs(DocumentRefList& list);
// Each series letter in turn (blank: the current series); the current series is left at the last.
void CollectDocumentRefs(DocumentRefList& list, const DocumentRefFilter& filter, const QString& seriesLetters,
                         bool freeFirst);
// The keys of each year, read downwards, so a year's documents come out ascending.
void CollectDocumentRefsOfYears(DocumentRefList& list, const DocumentRefFilter& filter);
// Reads each node's header of the current year and series (overwriting the current header) for its
// credit-note flag.
void ReadHeadersOfDocumentRefs(DocumentRefList& list);
// Replaces the current rows with the rows of every node; each row carries its document's number,
// series and year, and the rows of credit notes have their quantity negated.
void LoadRowsOfDocumentRefs(const DocumentRefList& list, int firstYear, int lastYear, const QString& seriesLetters);

}  // namespace zel
