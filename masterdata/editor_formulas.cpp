/*
 * Recomputes the formula fields of the record in the editor. Values exist twice: in the rows on
 * screen and in recordValues, which covers the whole record. ApplyEditorFormulas sweeps both in
 * repeated passes until nothing changes or the pass limit is reached. For each cell
 * EvaluateEditorFormula first copies the rows into the record, then replaces the bracketed field
 * names by values and, for number fields, calculates the expression.
 */
#include "masterdata/editor_formulas.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/expression_evaluator.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/text_utils.h"

#include <algorithm>

namespace zel {

namespace {

bool IsFieldOf(const RecArchivio* archive, int n)
{
    return archive != nullptr && IsIndexInRange(n, archive->Arita);
}

// A field reference's value inside a formula.
QString ReferenceValue(const INF_CAMPI& field, const QString& value)
{
    // A percent sign is dropped, so "22%" enters the formula as "22". An empty number field
    // becomes "0", because a gap would leave an expression such as "3*" that cannot be calculated.
    QString text = TrimControlChars(value);
    text.remove(QLatin1Char('%'));
    if (field.NUMOK == 1) {
        text = NormaliseDecimalPoint(text);
        if (IsBlank(text))
            text = QStringLiteral("0");
    }
    return text;
}

}  // namespace

void CopyRowsToRecordValues(const RecArchivio* archive, EditorFieldValues& values)
{
    if (archive == nullptr)
        return;
    // Only ever grows the vector, so existing values are kept.
    if (values.recordValues.size() < std::size_t(archive->Arita))
        values.recordValues.resize(std::size_t(archive->Arita));
    // The two row lists are parallel; the shorter one sets the limit should their lengths differ.
    // If a field appears in two rows, the later row wins.
    const std::size_t rows = std::min(values.rowFields.size(), values.rowValues.size());
    for (std::size_t row = 0; row < rows; ++row) {
        const int n = values.rowFields[row];
        if (n < 1)
            TraceDebugEvent(QString::fromLatin1(kTraceRecordEditorSave), n);
        if (IsFieldOf(archive, n))
            values.recordValues[std::size_t(n - 1)] = values.rowValues[row];
    }
}

// Field numbers start at 1 and vector positions at 0; a number outside the stored values gives an
// empty text.
QString RecordValueOf(const EditorFieldValues& values, int n)
{
    if (n < 1 || std::size_t(n) > values.recordValues.size())
        return {};
    return values.recordValues[std::size_t(n - 1)];
}

// A "#" alone does not make a formula active: "#[QTA]" qualifies through its bracket, "#5" does
// not.
bool IsActiveFieldFormula(const QString& formula)
{
    return formula.startsWith(QLatin1Char('=')) || formula.contains(QLatin1Char('['));
}

QString EvaluateEditorFormula(const RecArchivio* archive, EditorFieldValues& values, int n, const QString& value,
                              const QString& formula)
{
    const bool validField = IsFieldOf(archive, n);
    bool numeric = validField && archive->DatiCampi[n].NUMOK == 1;
    bool keepUnlessPositive = false;

    // Upper case lets the field names and the RISPOS and COD( prefixes match however the formula
    // was typed.
    QString text = ExpandGeneralPlaceholders(UpperCaseText(formula), QString(), QString());
    CopyRowsToRecordValues(archive, values);
    if (archive != nullptr) {
        for (int i = 1; i <= archive->Arita && text.contains(QLatin1Char('[')); ++i) {
            const INF_CAMPI& field = archive->DatiCampi[i];
            const QString name = UpperCaseText(field.NomeCampo);
            if (name.isEmpty() || !text.contains(BracketText(name), Qt::CaseInsensitive))
                continue;
            // With QTA 3 and PREZZO 4, "[QTA]*[PREZZO]" becomes "3*4", and a number field then
            // receives 12 in its own format.
            text = ReplacePlaceholder(text, name, ReferenceValue(field, RecordValueOf(values, i)));
        }
    }

    text = TrimControlChars(text);
    // The mark is only stripped here; the rule that it fills empty fields alone is applied by
    // ApplyEditorFormulas.
    if (text.startsWith(QLatin1Char('#')))
        text = TrimControlChars(text.mid(1));
    if (!IsBlank(text)) {
        // The prefix selects the treatment: RISPOS calculates but keeps the old value unless the
        // result is above 0, while COD(, "[" and "=" give a text that is not calculated.
        if (text.startsWith(QLatin1String("RISPOS"))) {
            text = TrimControlChars(text.mid(6));
            keepUnlessPositive = true;
        } else if (text.startsWith(QLatin1String("COD("))) {
            text = EncodeDigitsWithLetterKey(text);
            numeric = false;
        } else if (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('='))) {
            text = TrimControlChars(text.mid(1));
            numeric = false;
        }
    }

    if (!numeric)
        return text;
    int error = 0;
    const double result = EvaluateExpression(text, error);
    // An expression that cannot be calculated is returned as its substituted text.
    if (error != 0)
        return text;
    if (keepUnlessPositive && result <= 0)
        return value;
    // Reading DatiCampi needs no further check, as numeric is true only for a valid field of a
    // present archive.
    return FormatNumber(archive->DatiCampi[n].ARRNM, false, result);
}

int ApplyEditorFormulas(const RecArchivio* archive, EditorFieldValues& values)
{
    if (archive == nullptr)
        return 0;
    if (values.recordValues.size() < std::size_t(archive->Arita))
        values.recordValues.resize(std::size_t(archive->Arita));

    // One cell: true when the formula changed it ("" becoming "0" is no change).
    const auto recompute = [&](int n, QString& cell) {
        const QString formula = archive->DatiCampi[n].LFORM;
        if (!IsActiveFieldFormula(formula))
            return false;
        // A formula beginning with "#" only fills an empty field.
        if (formula.startsWith(QLatin1Char('#')) && !IsBlank(cell))
            return false;
        const QString before = cell;
        const QString after = EvaluateEditorFormula(archive, values, n, before, formula);
        cell = after;
        // Joining both texts catches "0" becoming empty as well as the reverse, so neither causes
        // another pass.
        return after != before && before + after != QLatin1String("0");
    };

    int passes = 0;
    bool changed = true;
    // A formula may use a field computed later in the sweep, which takes a further pass to arrive.
    // The limit ends formulas that never settle, such as a field that adds 1 to itself.
    while (changed && passes < kMaxEditorFormulaPasses) {
        ++passes;
        changed = false;
        const std::size_t rows = std::min(values.rowFields.size(), values.rowValues.size());
        for (std::size_t row = 0; row < rows; ++row) {
            const int n = values.rowFields[row];
            if (!IsFieldOf(archive, n))
                continue;
            // The evaluation copies the rows into the record, so work on a copy of the cell.
            QString cell = values.rowValues[row];
            if (recompute(n, cell))
                changed = true;
            values.rowValues[row] = cell;
        }
        // The second sweep goes through the whole record, so fields without a row on screen are
        // computed too.
        for (int n = 1; n <= archive->Arita; ++n) {
            QString cell = values.recordValues[std::size_t(n - 1)];
            if (recompute(n, cell))
                changed = true;
            values.recordValues[std::size_t(n - 1)] = cell;
        }
    }
    return passes;
}

}  // namespace zel
