#pragma once

// Field values of archive records: every read and write of a field anywhere in the program goes
// through these routines. A record is one fixed-width text; field n is the slice of `LunghCampo`
// characters from `InizioCampo` (1-based). Also the placeholders of texts and the field formulas
// that are applied whenever a record is saved.

#include <QString>

namespace zel {

struct RecArchivio;
struct ELEM;

// 1 <= a <= b: the range test of field numbers.
bool IsIndexInRange(int a, int b);

// Reading by field number (empty outside 1..Arita or without an archive) and by predefined role
// (a role without a field reads as field 0, so empty).
QString GetArchiveFieldText(const RecArchivio* archive, const QString& record, int n);
QString GetArchiveFieldValue(const RecArchivio* archive, const QString& record, int n);
QString GetPredefinedValue(const RecArchivio* archive, const QString& record, int role);
QString GetElementFieldText(const RecArchivio* archive, const ELEM* element, int n);
QString GetElementFieldValue(const RecArchivio* archive, const ELEM* element, int n);
QString GetElementFieldValueTrim(const RecArchivio* archive, const ELEM* element, int n);
QString GetElementPredefinedText(const RecArchivio* archive, const ELEM* element, int role);
QString GetElementPredefinedValue(const RecArchivio* archive, const ELEM* element, int role);
QString GetElementPredefinedValueTrim(const RecArchivio* archive, const ELEM* element, int role);
bool GetArchiveFieldAsNumber(const RecArchivio* archive, double& value, const QString& record, int n);
bool GetElementFieldAsNumber(const RecArchivio* archive, double& value, const ELEM* element, int n);
QString GetArchiveFieldName(const RecArchivio* archive, int n);
QString GetPredefinedFieldName(const RecArchivio* archive, int role);

// Writing. A write never changes the length of the record text.
void FitToArchiveFieldLength(const RecArchivio* archive, QString& value, int n);
void SetArchiveFieldText(const RecArchivio* archive, QString& record, const QString& value, int n);
QString TrimValueToMaxLength(const QString& value, int maximum);
void FormatDateForField(const RecArchivio* archive, int day, int month, QString& text, int n, int year);

// Input transforms of text fields: 1 upper, 2 lower, 3 first letter, 4 every word, 5 proper case.
QString TransformTextCase(const QString& value, int kind);
QString ApplyFieldInputTransform(const RecArchivio* archive, const QString& value, int n);

// Placeholders and field references ("[" + name + "]", any case).
QString BracketText(const QString& text);
QString BracketTextUpper(const QString& text);
bool HasBracketedPart(const QString& text);
QString ReplacePlaceholder(const QString& text, const QString& name, const QString& value);
QString ExpandGeneralPlaceholders(const QString& text, const QString& documentNumberText,
                                  const QString& documentDateText);
bool HasGeneralPlaceholder(const QString& text);
int FindArchiveFieldReferencedInText(const RecArchivio* archive, const QString& text);
QString FillArchiveFieldReferences(const QString& text, const RecArchivio* archive, const QString& record);
QString RemoveBracketedParts(const QString& text);
QString EncodeDigitsWithLetterKey(const QString& text);

// Formulas and saving.
QString EvaluateFieldFormula(int n, const QString& current, const QString& formula, const QString& record,
                             const RecArchivio* archive);
void ApplyFieldFormulas(const RecArchivio* archive, QString& record);
// With the record file already open by the caller.
void UpdateElementRecord(RecArchivio* archive, ELEM* element, const QString& record);
// Opens and closes the record file itself. True when the record was written; otherwise the element
// keeps the text it had (the failure was reported).
bool SaveElementRecord(RecArchivio* archive, ELEM* element, const QString& record);

}  // namespace zel
