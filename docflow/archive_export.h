#pragma once

// The export of a master-data archive (articles, customers or suppliers) through a field
// specification: the archive's own fields (table 4) and the constants (table 5), the saved
// configurations ("~25", "~26", "~27"), and the run that writes one line per chosen element. It feeds
// the e-commerce connector: the settings form sets each archive's specification up interactively,
// the automatic and manual e-commerce exports run it silently.

#include "docflow/summary_export.h"

#include <QString>

namespace zel {

struct RecArchivio;

inline constexpr int kArchiveFieldTable = 4;
inline constexpr int kArchiveConstantsTable = 5;
inline constexpr int kArchiveConfigurationLines = 16;

// " Esportare ".
enum ArchiveExportSelection : int { kExportAll = 0, kExportFlagged = 1, kExportSearched = 2 };

struct ArchiveExportParameters : SummaryExportParameters {
    bool HideArchiveList = false;    // " Nascondi" beside the archive table
    bool HideConstantsList = false;  // " Nascondi" beside "Costanti"
    bool ShowInOtherTabs = true;     // "Visualizza anche nelle altre schede"
    int Selection = kExportAll;
};

struct ArchiveExportSpecification {
    int Type = 1;  // 1 articles (and any other value), 2 customers, 3 suppliers
    QString Caption;  // the archive's plural element name: the tab and the form
    ArchiveExportParameters Parameters;
    ExportGrid Fields;
    ExportGrid Constants;
    ExportGrid SpecificationList;
};

RecArchivio* ArchiveOfExportType(int type);
QString ArchiveExportExtension(int type);
// "Ultima" / "Default" + company suffix + "." + extension in the system folder.
QString ArchiveExportAutomaticFile(int type);
QString ArchiveExportDefaultFile(int type);
// The predefined field "Esportare su Ecommerce S/N" of the type's archive.
int EcommerceFlagRole(int type);

// Field-table titles with "Tp Dato" and "Arr/Tr"; the list's third column "Esempio".
QStringList ArchiveFieldTableTitles();
QStringList ArchiveSpecificationListTitles();

// Sizes and titles the grids (one row per archive field, 150 constants), numbers the rows, names the
// fields and takes the caption from the archive.
void PrepareArchiveExportSpecification(ArchiveExportSpecification& spec, const RecArchivio* archive);
void FillArchiveFieldNames(ArchiveExportSpecification& spec, const RecArchivio* archive);
// "Tp Dato" of every field from the archive definition: "A" text, "N" number, "D" date.
void FillArchiveDataTypes(ArchiveExportSpecification& spec, const RecArchivio* archive);
// "Dati " + the caption kept to file-name characters + ".txt".
QString ArchiveExportFileName(const QString& caption);

std::vector<ExportFieldTable> ArchiveExportTables(const ArchiveExportSpecification& spec);
QStringList ArchiveConfigurationLines(const ArchiveExportParameters& p);
void ApplyArchiveConfigurationLines(const QStringList& lines, ArchiveExportParameters& p, bool& numericError);
bool SaveArchiveExportConfiguration(const QString& path, const ArchiveExportSpecification& spec);
// False when the file could not be read (nothing changed); unreadable numbers are reported with the
// path unless quiet.
bool LoadArchiveExportConfiguration(const QString& path, ArchiveExportSpecification& spec, bool quiet);
// An interactive opening: the automatic configuration, else the grid-export settings with the
// lists shown and every element; the field names always from the archive, the data types too when
// nothing was read. True when a configuration was read.
bool LoadInteractiveArchiveConfiguration(ArchiveExportSpecification& spec, const RecArchivio* archive);
// A silent run: the default configuration (the one "in Default" saves), else the automatic one;
// false when neither can be read.
bool LoadSilentArchiveConfiguration(ArchiveExportSpecification& spec);

// The folder of the last archive export, for the e-commerce settings form; known until the end.
extern QString& LastArchiveExportFolder;

// Writes the export file of the archive. Silent: no message at all, a position held twice takes its
// first field. False when nothing was exported (file not created, search cancelled).
bool ExecuteArchiveExport(ArchiveExportSpecification& spec, RecArchivio* archive, bool silent);

// The whole export of a type: the access check (module 26, whose refusal shows also when silent),
// the configuration, then silently the run, or interactively the form. True when an export ran.
bool RunArchiveExport(int type, bool silent);

// The silent exports of the ticked archives in the order articles, customers, suppliers; true when
// one of them exported.
bool RunEcommerceArchiveExports(bool articles, bool customers, bool suppliers);

}  // namespace zel
