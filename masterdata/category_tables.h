#pragma once

// The seven category kinds of customers, suppliers and articles: their captions and up to 250 names
// each, kept in "CatAnalV.dat" of the archive folder and held in shared tables that every subsystem
// reads (the names themselves are CategoryNames of archive/masterdata_hooks.h). Category fields store
// an entry as its number, usually followed by "-" and the name ("12-Ingrosso").

#include <QString>

#include <array>

namespace zel {

struct RecArchivio;

// Kinds 0..2 are shared by customers and suppliers, 3..6 belong to articles (5 doubles as the
// warehouse names, 6 is the merchandise category).
inline constexpr int kCategoryKindLast = 6;
inline constexpr char kCategoryFileName[] = "CatAnalV.dat";
inline constexpr char kCategoryListEnd[] = "FineListaDatiPersonalizzati";

// The captions the user gave the kinds; one without a character above code 32 means the default.
extern std::array<QString, 7>& CategoryKindCaptions;

bool IsCategoryKind(int kind);
QString DefaultCategoryKindCaption(int kind);
// The field role bound to a kind: customers' and articles' role (suppliers' with suppliers set).
int CategoryKindRole(int kind, bool suppliers);

// The category kind of an archive field (0..6, plus one with oneBased); -1 when none.
int GetCategoryKindOfField(const RecArchivio* archive, int fieldNumber, bool oneBased);
QString ExtractLeadingDigits(const QString& text);
// The number at the start of a category value ("12-Nome" gives 12); 0 without leading digits.
int ParseCategoryNumber(const QString& text);
// The same, a wrong number setting the flag; a text without leading digits leaves it alone.
int ParseCategoryNumberChecked(const QString& text, bool& errorFlag);
// mode 0 the number, 1 the name, 2 number + "-" + name; the number alone when nothing else shows.
QString GetCategoryName(int kind, int number, int mode);
QString FormatCategoryNumberAndName(int kind, int number);
// A stored value brought up to the entry's current name.
QString NormalizeCategoryText(int kind, const QString& text);
// For lists: mode 0 "05 Nome", 1 " 5 Nome", any other the name; empty outside 1..250.
QString FormatCategoryEntry(int kind, int number, int mode);
QString FormatCategoryEntryOrDefault(int kind, int number, int mode, const QString& defaultText);
QString GetCategoryKindCaption(int kind);
bool CategoryTableHasEntries(int kind);
void ClearCategoryTables();

QString CategoryFilePath();
// Reads "CatAnalV.dat" into the tables; a counted load raises CategoryTablesVersion (also when the
// file could not be read). A missing file leaves empty tables and default captions, silently.
void LoadCategoryTables(bool counted);
// Writes "CatAnalV.dat" and, for a kind 0..6, applies that kind to the archives. False when the
// file could not be written (the archives are still updated).
bool SaveCategoryTables(int kind);
// The bound field of the customers (or articles) and of the suppliers takes the kind's caption as
// its name and its lookup table lists the kind's entries.
void ApplyCategoryCaptionToArchives(int kind);
// The lookup table of a category field: entry number and name lines for entries 1..last used (at
// least 1). False when it could not be written.
bool WriteCategoryTabFile(int kind, const QString& tableName);

// The hook forms of FormatCategoryEntry and GetCategoryKindCaption.
void FormatCategoryEntryInto(int kind, int number, int mode, QString& out);
void GetCategoryKindCaptionInto(int kind, QString& out);
// Installs the category routines in the master-data services of the archive engine.
void InstallCategoryServices();

}  // namespace zel
