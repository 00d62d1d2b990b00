#pragma once

// The company list of a multi-company installation: "Aziende.Dat" (one entry per company, positions
// never shift) and "ParamAziende.Dat" (the company parameters), both in the shared system folder.
//
// The company parameters live in these globals: AskCompanyAtStart and SameHeaderForAllCompanies
// here, CurrentCompanyNumber as CurrentCompanyIndex, SameCustomisationForAllCompanies as
// SamePersonalisationForAllCompanies and CurrentCompanyName in core/shared_names.h, since the
// file-suffix routines read them.

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

// "Chiedi Azienda all’avvio".
extern bool& AskCompanyAtStart;
// "Mantenere la stessa intestazione per i documenti".
extern bool& SameHeaderForAllCompanies;
// The working folder of the company chosen last in the list.
extern QString& CurrentCompanyFolder;

inline const QString kCompanyEntryEndMarker = QStringLiteral("ScNfilVx9Ukj");
inline constexpr int kCompanyEntryReserveLines = 20;
// A reader gives up looking for an entry's end marker after this many lines.
inline constexpr int kCompanyEntryMarkerSearchLimit = 1001;
// The editor's grid holds the entries and a free row.
inline constexpr int kCompanyGridMaxRows = 99999;

// One entry of "Aziende.Dat"; a blank name marks a removed company.
struct CompanyEntry {
    QString name;
    QString folder;  // empty: the default folder of the position
    QString flag;    // "N": not active
    bool active() const;
};

QString GetCompanyListPath();        // SysFolder + "Aziende.Dat"
QString GetCompanyParametersPath();  // SysFolder + "ParamAziende.Dat"

// The entries of "Aziende.Dat"; a missing file gives none; a count that is not a number is shown
// as "Valore numerico errato (...)" and gives none.
std::vector<CompanyEntry> ReadCompanyFile();
// Writes the entries as they are (count, then name, folder, flag, reserve lines, marker for each);
// false, with nothing changed on disk, when the file cannot be written.
bool WriteCompanyFile(const std::vector<CompanyEntry>& entries);

// Defaults, then "ParamAziende.Dat" when it can be read.
void LoadCompanyParameters();
// Rewrites "ParamAziende.Dat"; "Nel salvataggio parametri Aziende" when it cannot. False then.
bool SaveCompanyParameters();

// The company list is set to be asked at every start (reloads the parameters).
bool IsMultiCompanyActive();

// The active names, all names and all folders of the list; without a file or entries, one company
// named after the first company-header line with the default folder.
void LoadCompanyList(QStringList& activeNames, QStringList& allNames, QStringList& folders);

// The folder of a company position: its own, or the default folder when blank.
QString CompanyFolderOrDefault(const QString& folder, int position);

// The position to preselect in the list: CurrentCompanyNumber, or the number in characters 10 and
// 11 of ArchiveRootFolder when it is 0 or less, then looked up in the active names; -1 when the
// active list is empty.
int InitialCompanyEntry(const QStringList& activeNames, const QStringList& allNames);

}  // namespace zel
