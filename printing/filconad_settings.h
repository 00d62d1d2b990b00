#pragma once

// The FILCONAD and Euritmo settings of the print and dispatch dialog, which the export and the
// file names of the documents read.

#include <QString>

namespace zel {

struct FilconadSettingSet {
    bool PerDocumentCodes = false;  // "Gestire più Codici Fornitori"
    QString SupplierCode;           // "Codice Fornitore assegnato dalla GDO"
    int RecordType = 0;             // 0..9 built in, from 101 the custom layouts
    bool SingleFile = false;        // "Filconad unico per più Fatture"
    bool TxtExtension = false;      // "Estensione filconad in txt"
};

// pending: the FILCONAD page of the print and dispatch dialog reads and saves them; until it exists
// they keep these initial values.
extern FilconadSettingSet& FilconadSettings;

}  // namespace zel
