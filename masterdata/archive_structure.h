#pragma once

// Changing the field layout of a master-data archive: a field's length, deleting, adding or moving a
// field, and rewriting every record in the new layout. The records go through the dump
// "FILE_SYS.TMP" in the temporary folder; the old record and structure files stay in place until the
// new record file is complete, and are put back when anything after that fails. Copies of them wait
// aside until the archive loads in its new layout; the next opening settles those a kill left
// (archive/interrupted_structure_rewrite.h).

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zel {

struct RecArchivio;

// Modes of the structure editor.
inline constexpr int kStructureLength = 1;
inline constexpr int kStructureDelete = 2;
inline constexpr int kStructureAdd = 3;
inline constexpr int kStructureMove = 4;
inline constexpr int kStructureChoose = 5;

// The choice of mode 5, emptied at every call of the editor.
extern QString& ChosenFieldNumberText;
extern QString& ChosenFieldName;
// Kind and rounding code of the predefined field last applied in the program run; an added field
// takes them.
extern int& AppliedPredefinedKind;
extern int& AppliedPredefinedRounding;

// Steps of a rewrite, for tests that damage files on the way: 1 the dump is written and closed, 2 the
// new record file is in place.
extern std::function<void(int step)>& StructureRewriteStep;

QString StructureDumpPath();

// What one rewrite does. The numbers are adjusted to the limits and the length to the room.
struct StructureChange {
    int mode = kStructureLength;
    int field = 0;   // the field (modes 1, 2), the position (3), the initial position (4)
    int target = 0;  // mode 4: the final position
    int length = 0;  // modes 1, 3
    QString name;    // mode 3
};

// The old field number at each position of the new layout, 0 for the added field.
std::vector<int> StructureFieldOrder(int mode, int fieldCount, int field, int target);

// The sum of the field lengths.
int TotalFieldLength(const RecArchivio* archive);
// "Totale " + total + " (50-100-...-2032)".
QString RecordSizeLine(int total);

// Checks, limits, dump, new layout, records rewritten and archive reloaded. True when the archive
// was rewritten; false when a check refused or something failed (the archive then as before).
bool RewriteArchiveStructure(RecArchivio* archive, StructureChange& change);

// Default names of the archive family's predefined roles that no field is bound to, sorted, after
// re-reading the ".NCD" file.
QStringList FreePredefinedFieldNames(RecArchivio* archive);
// The first free role whose default name equals the trimmed upper-cased name; 0 for none.
int FindFreePredefinedRole(const RecArchivio* archive, const QString& name);
// Binds the name to the first such role, saves the ".NCD" file and re-reads it; the role or 0.
int BindFieldToPredefinedRole(RecArchivio* archive, const QString& name);
// The role of a free default name, for the predefined list; 0 for none.
int FindFreeRoleOfDefaultName(const RecArchivio* archive, const QString& defaultName);

}  // namespace zel
