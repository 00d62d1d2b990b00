#pragma once

// The list of Italian towns with their provinces and postal codes: the one entry point that looks a
// town up and the four results its callers read after a true answer. A second list of the same shape
// gives each town's code for the fiscal code.
//
// A list file is a run of 56-byte records without header: i32 sequence, status ("N" live, "A"
// deleted), a length byte and 50 Windows-1252 characters (name 1-40, province 41-42, code 43-47,
// "N" at 48, blanks). The records are sorted by name, which the lookup's binary search relies on.

#include <QString>

#include <vector>

namespace zel {

// A town chosen in the postal-code list.
struct TownChoice {
    QString Town;
    QString Province;
    QString PostalCode;
    QString Region;
};

// Results of the last lookup; on entry the town holds the query.
extern QString& TownLookupTown;
extern QString& TownLookupProvince;
extern QString& TownLookupCode;
extern QString& TownLookupRegion;

// Looks a town up in the postal-code list (postalCodes) or the fiscal-code list; opens the list
// window when the town is not found without doubt, or always with alwaysShowList. True when the
// four results describe the chosen town.
bool ShowTownLookup(const QString& query, bool postalCodes, bool alwaysShowList);
// The postal-code lookup for the other subsystems: the chosen town with its province, postal code
// and region.
bool LookupPostalTown(const QString& query, bool alwaysShowList, TownChoice& chosen);

// --- The files -----------------------------------------------------------------------------------

inline constexpr int kTownRecordSize = 56;
inline constexpr int kTownTextLength = 50;

// One row of a list: name with "+" shown as blanks and trimmed; province; code; region.
struct TownRow {
    QString town;
    QString province;
    QString code;
    QString region;
};

// The first list file of the other-files folder that exists ("Cap2014.cap", "Cap2009.cap",
// "Cap2001.cap", "Cap2001.arc" or "Capcf02.cap", "Capcf02.arc"); the last name when none does.
QString SelectTownFile(bool postalCodes);
// The query trimmed, in capitals, accents dropped, reduced to "+", digits and A-Z, at most 40 characters.
QString MakeTownSearchKey(const QString& text);
// The live records of a list file in file order (a partial last record is ignored). False when the
// file cannot be opened.
bool ReadTownFile(const QString& path, std::vector<TownRow>& rows);
// One 56-byte record as the list writes it.
QByteArray MakeTownRecord(int sequence, const QString& town, const QString& province, const QString& code);
// The record number the last search probed last (the list window starts near it).
int LastProbedTownRecord();

// Search of the file chosen for the last lookup (SelectTownFile): true on a match without doubt,
// with the four results set from it. A match whose neighbour has the same name is refused.
bool SearchTownFile(const QString& query, bool postalCodes, bool firstPartOnly);

// The text colour of a list row by its province: ComputeCodeCheckCharacter "0" maroon, "1" red,
// "2" navy, "3" blue, "4" olive, "5" fuchsia, "6" grey, "7" purple, "8" green, else black (RGB).
unsigned TownProvinceTextColour(const QString& province);

}  // namespace zel
