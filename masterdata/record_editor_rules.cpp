#include "masterdata/record_editor_rules.h"

namespace zel {

// pending: the rule engine of the record editor; every body below does the least until it lands.
void ValidateEditedField(bool, bool, bool, int) {}
void ValidateCurrentField(bool, bool, bool) {}
void CheckFieldRuleOnLeave() {}
void CheckFieldNotToInsert() {}
void ApplyFieldFormulas() {}
QString EvaluateFieldFormula(int, const QString& value, const QString&)
{
    return value;
}
void SaveEditedElement(bool, bool) {}
void DeleteEditedElement(bool) {}
void InsertConsecutiveElements() {}
void ApplyAutomaticCodes(bool) {}
void AssignNextCode(bool) {}
void AssignNextBarcode(bool) {}
void UpdateEditorColours() {}
int ChooseFieldColour(int, int colour)
{
    return colour;
}
void CheckDuplicateElement() {}
void SalvaDati() {}

}  // namespace zel
