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
void SaveEditedElement(bool signal, bool forceMessage);
void DeleteEditedElement(bool mass);
void InsertConsecutiveElements();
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
