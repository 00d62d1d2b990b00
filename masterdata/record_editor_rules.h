#pragma once

// The rule engine of the record editor: checks of the edited values, field rules, formulas,
// automatic codes, colours, and what saving and deleting an element do. Every routine works on the
// record editor's session (the archive, element and grids of the editor currently open); the plain
// work is done by field_checks.h, editor_formulas.h and element_saving.h.

#include <QString>

#include <functional>

namespace zel {

// Normalises and checks the value of one field-grid row; `advance` moves the cursor down unless an
// error was shown, `changed` sets the modified flag.
void ValidateEditedField(bool advance, bool changed, bool townLookup, int row);
void ValidateCurrentField(bool advance, bool changed, bool townLookup);
void CheckFieldRuleOnLeave();
void CheckFieldNotToInsert();
void ApplyFieldFormulas();
QString EvaluateFieldFormula(int field, const QString& value, const QString& formula);
// True when the element reached the record file. Otherwise (the user declined the insertion, or
// the file could not be written, which was reported) the element in memory still matches the file,
// nothing was logged or moved, and the editor keeps its values and its modified flag.
bool SaveEditedElement(bool signal, bool forceMessage);
// With `mass` (part of a deletion of more than 600 elements) nothing is logged and no multi-user
// slot is taken; the multi-user mode is back on when it returns. False when the record could not be
// marked ("Cancellazione non riuscita"): the element stays.
bool DeleteEditedElement(bool mass);
// False when the user declined the series or one insertion failed (the rest are not tried).
bool InsertConsecutiveElements();
// The next automatic code: from the archive's counter, or from "Utilizza il codice", which then
// moves on by one.
QString NextCodeText(bool fromCounter);
void ApplyAutomaticCodes(bool fromCounter);
void AssignNextCode(bool fromCounter);
void AssignNextBarcode(bool saveOptions);
void UpdateEditorColours();
int ChooseFieldColour(int field, int colour);
void CheckDuplicateElement();
void SalvaDati();

// The colour dialog of ChooseFieldColour: given a Windows colour value, the one chosen and whether
// the user confirmed. Tests put their own chooser here.
extern std::function<int(int colour, bool& chosen)> EditorColourChooser;

}  // namespace zel
