#pragma once

// What the user chooses before a document summary: the books, years, numbers and dates, the state
// filters, the search text and the special summaries; and the titles of the summaries.

#include "documents/document_refs.h"

#include <QString>

namespace zel {

struct SummarySelection {
    int FromNumber = 1;
    int ToNumber = 99999999;
    int FromDate = 1;  // DateKey31
    int ToDate = 99999999;
    int FirstYear = 0;
    int LastYear = 0;
    QString Series;  // one letter per chosen book
    // Tri-state filters: 0 all, 1 yes, 2 no.
    int Printed = 0;
    int FirstStatus = 0;   // the collected / transferred mark of the key
    int SecondStatus = 0;  // the posted mark of the key
    int EInvoice = 0;
    int SearchField = 0;
    QString SearchText;
    bool Exact = false;
    int WorkType = 0;
    int Phase = 0;
    int PhasesConcluded = 0;
    bool Detail = false;
    bool Category = false;
    bool Margin = false;
    bool Vat = false;
    bool ConaiOnly = false;
    int ConaiMode = 0;  // 1 "esenti", 2 "non esenti", 0 "tutti"
    // 1 collected in the period, 2 not collected before its end, 0 no period.
    int CollectionState = 0;
    int CollectionFrom = 0;  // DateKey31
    int CollectionTo = 0;
};

// The key filter of the chosen years, numbers, dates and state filters.
DocumentRefFilter SummaryRefFilter(const SummarySelection& selection);

// "Dati Riepilogo" for the current kind and year; true on OK with at least one book.
bool ChooseSummaryDocuments(int mode, SummarySelection& selection);
// The summary's title by mode for the current kind, with the book caption when asked (and the kind
// has several books).
QString GetSummaryTitle(int mode, bool withBook);
// The same title, with the book caption when one book was chosen.
QString SummarySelectionCaption(int mode, bool singleSeries);

// The detail ("Dettaglio documento", "Margine e Ricarico") and category summaries of the chosen
// documents. The detail summary is false when no document passed its filters, so that the choice
// comes back for another search.
bool OpenDetailSummary(const SummarySelection& selection);
void OpenCategorySummary(const SummarySelection& selection);

}  // namespace zel
