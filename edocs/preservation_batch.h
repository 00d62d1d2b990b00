#pragma once

// The documents of a preservation batch: the search over the stored invoices of a year, series
// and number range with their archive records, the grid the batch dialog shows, the text of each
// check-list item, and the preservation manager kept in the shared personalisation file.

#include "documents/document_refs.h"
#include "edocs/preservation_files.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

// The grid's columns.
inline constexpr int kPreservationGridColumns = 19;
enum PreservationColumn {
    kColProgressive = 0,
    kColNumber = 1,
    kColDate = 2,
    kColXml = 3,
    kColRecipient = 4,
    kColDocumentFile = 5,
    kColTotal = 6,
    kColFileToPreserve = 7,
    kColRecordFile = 8,
    kColSenderSurname = 9,
    kColSenderName = 10,
    kColSenderFiscalCode = 11,
    kColRecipientSurname = 12,
    kColRecipientName = 13,
    kColRecipientFiscalCode = 14,
    kColTaxable = 15,
    kColTax = 16,
    kColDocument = 17,
    kColSeries = 18,
};
const QStringList& PreservationGridHeaders();

// One document found: its grid cells, and its check-list item when it may enter the batch.
struct PreservationFoundDocument {
    QStringList cells;
    bool listed = false;
    bool regular = false;    // the archive record names a file to preserve
    bool preserved = false;  // the record's preservation phase is done
    QString itemText;
    bool checked() const { return listed && regular && !preserved; }
};

struct PreservationSearch {
    int kind = 1;  // 1 sales invoices, 5 purchase invoices
    int year = 0;
    int from = 1;
    int to = 99999999;
    QString seriesLetters;  // blank: the current series
    bool electronicOnly = true;
};

struct PreservationSearchResult {
    std::vector<PreservationFoundDocument> rows;
    int toPreserve = 0;
    int irregular = 0;
    int found() const { return int(rows.size()); }
};

// Collects the references into refs (freed first) and reads each series' headers under the
// archive's read lock; a series whose lock is not obtained is skipped. Leaves the current kind,
// year, series and document as the last one read.
PreservationSearchResult SearchPreservationDocuments(const PreservationSearch& search, DocumentRefList& refs);

// The message of the documents page and the caption of its group.
QString PreservationSearchMessage(const PreservationSearchResult& result);
QString PreservationSearchCaption(const PreservationSearchResult& result);

// The batch row of a grid row.
PreservationBatchRow PreservationRowFromGrid(const QStringList& cells, int rowNumber);

// The manager and the index choice, in the shared personalisation file.
struct PreservationManagerSettings {
    PreservationManager manager;
    bool sincroIndex = true;  // "File Indice in Xml"
    bool operator==(const PreservationManagerSettings& o) const
    {
        return manager.surname == o.manager.surname && manager.name == o.manager.name &&
               manager.organisation == o.manager.organisation &&
               manager.naturalPerson == o.manager.naturalPerson && sincroIndex == o.sincroIndex;
    }
};
// Reads the shared personalisation file and takes the values from it.
PreservationManagerSettings LoadPreservationManagerSettings();
// Reads the file again, sets the values and writes it, so other stations' values survive.
void SavePreservationManagerSettings(const PreservationManagerSettings& settings);

}  // namespace zel
