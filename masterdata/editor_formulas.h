#pragma once

// The field formulas of the record editor, computed over the values the editor shows: the field
// grid (one row per active field) and the full record (one entry per field). The editor copies its
// grids into an EditorFieldValues, runs the formulas and copies the values back.

#include <QString>

#include <vector>

namespace zel {

struct RecArchivio;

struct EditorFieldValues {
    std::vector<int> rowFields;         // the field number of each field-grid row
    std::vector<QString> rowValues;     // the value column of each field-grid row
    std::vector<QString> recordValues;  // entry n - 1 holds field n
};

// Passes over formulas that keep changing each other stop here.
inline constexpr int kMaxEditorFormulaPasses = 61;

// Copies every field-grid row into the full record (the editor's SalvaDati); a row without a
// valid field leaves a trace.
void CopyRowsToRecordValues(const RecArchivio* archive, EditorFieldValues& values);
// The full record's value of field n, empty outside the record.
QString RecordValueOf(const EditorFieldValues& values, int n);

// A formula is in force when it begins with "=" or refers to a field ("[").
bool IsActiveFieldFormula(const QString& formula);
// The value one formula gives field n whose current value is `value`: placeholders and field
// references replaced, "RISPOS" keeping the value when the result is not positive, "COD(" the
// price in letters, a leading "[" or "=" giving the text itself; a numeric field's expression
// written with its format code, its substituted text when it does not evaluate. Copies the rows
// into the full record first.
QString EvaluateEditorFormula(const RecArchivio* archive, EditorFieldValues& values, int n, const QString& value,
                              const QString& formula);
// Recomputes every formula until a pass changes nothing, at most kMaxEditorFormulaPasses passes:
// first the field-grid rows, then the whole record. Returns the passes made.
int ApplyEditorFormulas(const RecArchivio* archive, EditorFieldValues& values);

}  // namespace zel
