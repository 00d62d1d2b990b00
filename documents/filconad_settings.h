#pragma once

// The FILCONAD and Euritmo settings of the print and dispatch dialog, which the export and the
// file names of the documents read, with the record types of its "Filconad/EDI" page.

#include <QString>
#include <QStringList>

namespace zel {

struct FilconadSettingSet {
    bool PerDocumentCodes = false;  // "Gestire più Codici Fornitori"
    QString SupplierCode;           // "Codice Fornitore assegnato dalla GDO"
    int RecordType = 0;             // 0..9 built in, from 101 the custom layouts
    bool SingleFile = false;        // "Filconad unico per più Fatture"
    bool TxtExtension = false;      // "Estensione filconad in txt"
    bool InDdtPrint = false;        // "Esportazione anche in Stampa DdT"
};
// The folder of the file is EdiExportFolder.
extern FilconadSettingSet& FilconadSettings;

// Installation settings: "zeFilconad.dat" in the SysFolder, with the folder. A missing file keeps
// the values in memory.
bool LoadFilconadSettings();
bool SaveFilconadSettings();

// The list " Tipo tracciato record ": the ten built-in types, then each custom layout k (from the
// "|"-separated names) as "10k  name", at most 1000.
QStringList FilconadRecordTypeItems(const QString& customNames);
// Item = type for 0..9, type - 91 for a custom layout (101 ..); -1 when the list has no such item.
int FilconadItemForType(int type, int itemCount);
// The number in the item's first three characters, 0 when they are not one.
int FilconadTypeFromItemText(const QString& text);

// The names in the page's captions: "Filconad/Euritmo" and "Filconad" for Euritmo with several
// supplier codes, "Euritmo" for Euritmo alone, else "Filconad".
struct FilconadNames {
    QString longName;
    QString shortName;
};
inline constexpr int kFilconadEuritmoItem = 9;
FilconadNames FilconadNamesFor(int itemIndex, bool severalCodes);

}  // namespace zel
