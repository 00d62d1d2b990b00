#pragma once

// The field-definition editor "Modifica Dati Campi Archivio": every property of an archive's fields
// except position and width (full mode), or only their names (rename mode). The form itself is
// TFormArchDt (archive/field_definition_form.h); here are its entry point, its state and the rules
// it follows, which run without a window.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zel {

struct RecArchivio;

// Editor state: the edited descriptor, the mode and the help page of the open editor.
extern RecArchivio*& EditedArchive;
extern bool& FieldEditorFullMode;
extern QString& FieldEditorHelpPage;

// Stops unless the archive exists, its archives load and the user may modify them (right 16); warns
// when other stations are connected, then shows the editor modally.
void ShowFieldDefinitionsEditor(RecArchivio* archive, bool fullMode);

// --- Rounding controls and the FormatCode of a numeric field ---------------------------------------

// Items of RadioGroup2_Arr: 0 "migliaia" .. 3 "unità", 4 "nessuno", 5 "1 decimale", 6 "2 decimali",
// 7 "3 decimali", 8 "4 decimali", 9 "6 decimali", 10 "8 decimali".
inline constexpr int kRoundingUnits = 3;
inline constexpr int kRoundingNone = 4;
inline constexpr int kRoundingOneDecimal = 5;
// Items of RadioGroup5_Dec: 0 "se diverse da zero", 1 "quante ne servono", 2 "sempre", 3 "minimo due".
inline constexpr int kDecimalsMinimumTwo = 3;

struct RoundingControls {
    int rounding = kRoundingNone;  // RadioGroup2_Arr
    int decimals = -1;             // RadioGroup5_Dec, -1 none chosen
    int zeros = 0;                 // RadioGroup5_00: 0 "no", 1 "si due zeri (...,00)"
};

RoundingControls RoundingControlsFromCode(int code);
// The cell text of column 3: the code, or empty for "nessuno".
QString RoundingCodeFromControls(const RoundingControls& controls);
// RadioGroup5_Dec is shown for roundings with decimals, RadioGroup5_00 for the others but "nessuno".
bool RoundingHasDecimals(int rounding);
bool RoundingHasNoDecimals(int rounding);

// --- Formulas ----------------------------------------------------------------------------------------

// The references a formula may hold besides the field names.
extern const QStringList kFormulaGeneralReferences;

// Each bracketed reference must be a general one or one of the (upper-cased, trimmed) field names;
// an empty or reversed pair of brackets is an error. Compared in upper case.
bool IsValidFieldFormula(const QString& formula, const QStringList& upperFieldNames);
// Trimmed; a first "à" becomes "#" and a first "è" becomes "["; "$n" becomes "[" + name of field n
// + "]" for n from the last field down to 1, so "$12" goes before "$1". fieldNames[i] is field i + 1.
QString ExpandFormulaShortcuts(const QString& formula, const QStringList& fieldNames);
// A field's name before and after a rename.
struct FieldRename {
    QString oldName;
    QString newName;
};

// Renames fields (field number, new name) and carries the renames into every reference to them,
// whatever its case: the role names and the formulas of every field. Several renames go at once,
// so that two fields may swap their names. RenameArchiveField (field_roles.h) is one of them.
void RenameArchiveFields(RecArchivio* archive, const QList<std::pair<int, QString>>& newNames);
// The roles named after a renamed field (compared in upper case, as the role map reads them) take
// its new name; a blank new name changes nothing. The names file is written once.
// RenamePredefinedFieldName (field_roles.h) is one of them.
void RenamePredefinedFieldNames(RecArchivio* archive, const QList<FieldRename>& renames);

// Every "[oldName]" of the formula becomes "[newName]", whatever the case it is written in (the
// formulas read their references that way); "[oldName X]" is another field and stays.
QString RenameFormulaReference(const QString& formula, const QString& oldName, const QString& newName);
// The same for several renames at once, in one pass: "[A]" renamed to "B" and "[B]" to "A" swap.
QString RenameFormulaReferences(const QString& formula, const QList<FieldRename>& renames);

// Whether an upper-cased field name asks for the phone colours and pages outside article archives.
bool IsPhoneFieldName(const QString& upperName, bool withFax);
bool IsIbanFieldName(const QString& upperName);
inline constexpr int kPhoneFieldColour = 0x4080FF;
inline constexpr int kIbanFieldColour = 0x800080;
inline constexpr int kPhoneFieldPage = 2;
inline constexpr int kIbanFieldPage = 4;

}  // namespace zel
