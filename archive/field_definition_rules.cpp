// The rules of the field-definition editor that need no window: rounding controls, formula checks
// and shortcuts, the names that take the phone and IBAN defaults.
#include "archive/field_definition_editor.h"

#include "archive/field_values.h"
#include "core/text_utils.h"

#include <algorithm>

namespace zel {

const QStringList kFormulaGeneralReferences = {
    QStringLiteral("DATA OGGI"),      QStringLiteral("ORA OGGI"),   QStringLiteral("NOME UTENTE"),
    QStringLiteral("NOTE UTENTE"),    QStringLiteral("POSTAZIONE"), QStringLiteral("NOME AZIENDA"),
    QStringLiteral("DATA AVANTIERI"), QStringLiteral("DATA IERI"),  QStringLiteral("LOTTO"),
    QStringLiteral("DATA DOMANI"),    QStringLiteral("DATA DOPODOMANI"),
};

namespace {

// The rounding item of codes 10..32 with decimals: item and the code of its first decimal display.
struct DecimalRounding {
    int rounding;
    int firstCode;
    int minimumTwoCode;  // the code of "minimo due", 0 when the item has none
};
constexpr DecimalRounding kDecimalRoundings[] = {
    {6, 10, 12}, {7, 13, 23}, {8, 16, 24}, {9, 25, 0}, {10, 29, 0},
};

}  // namespace

RoundingControls RoundingControlsFromCode(int code)
{
    RoundingControls c;
    if (code >= 1 && code <= 4) {
        c.rounding = 4 - code;
    } else if (code >= 5 && code <= 8) {
        c.rounding = 8 - code;
        c.zeros = 1;
    } else if (code == 21 || code == 22) {
        c.rounding = kRoundingOneDecimal;
        c.decimals = code - 21;
    } else if (code == 20) {
        c.rounding = 6;
        c.decimals = 2;
    } else if (code == 23 || code == 24) {
        c.rounding = code == 23 ? 7 : 8;
        c.decimals = kDecimalsMinimumTwo;
    } else if (code >= 10 && code <= 18) {
        c.rounding = 6 + (code - 10) / 3;
        c.decimals = (code - 10) % 3;
    } else if (code >= 25 && code <= 32) {
        c.rounding = 9 + (code - 25) / 4;
        c.decimals = (code - 25) % 4;
    }
    return c;
}

QString RoundingCodeFromControls(const RoundingControls& c)
{
    if (c.rounding >= 0 && c.rounding <= kRoundingUnits)
        return QString::number(4 - c.rounding + (c.zeros == 1 ? 4 : 0));
    if (c.rounding == kRoundingOneDecimal)
        return QString::number(c.decimals == 0 ? 21 : 22);
    for (const DecimalRounding& d : kDecimalRoundings) {
        if (d.rounding != c.rounding)
            continue;
        if (c.decimals == kDecimalsMinimumTwo && d.minimumTwoCode != 0)
            return QString::number(d.minimumTwoCode);
        return QString::number(d.firstCode + (c.decimals < 0 ? 0 : c.decimals));
    }
    return QString();  // "nessuno", or nothing chosen
}

bool RoundingHasDecimals(int rounding)
{
    return rounding >= kRoundingOneDecimal;
}

bool RoundingHasNoDecimals(int rounding)
{
    return rounding >= 0 && rounding <= kRoundingUnits;
}

bool IsValidFieldFormula(const QString& formula, const QStringList& upperFieldNames)
{
    QString rest = formula.toUpper();
    for (;;) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return true;
        const qsizetype open = rest.indexOf(QLatin1Char('['));
        if (open < 0 || close < open + 2)
            return false;  // "]" without a "[" before it, or nothing between them
        const QString reference = rest.mid(open + 1, close - open - 1);
        if (!kFormulaGeneralReferences.contains(reference) && !upperFieldNames.contains(reference))
            return false;
        rest = rest.mid(close + 1);
    }
}

QString ExpandFormulaShortcuts(const QString& formula, const QStringList& fieldNames)
{
    QString text = formula.trimmed();
    if (text.startsWith(QChar(0x00E0)))  // à
        text[0] = QLatin1Char('#');
    else if (text.startsWith(QChar(0x00E8)))  // è
        text[0] = QLatin1Char('[');
    // One pass from the highest number down: a "$" that names no field stays as typed (repeating
    // the pass until no "$" is left would never end then).
    if (text.contains(QLatin1Char('$'))) {
        for (qsizetype n = fieldNames.size(); n >= 1; --n)
            text.replace(QLatin1Char('$') + QString::number(n), BracketText(fieldNames[n - 1].trimmed()));
    }
    return text.trimmed();
}

QString RenameFormulaReferences(const QString& formula, const QList<FieldRename>& renames)
{
    // One pass over the bracketed references, so that names swapped between two fields are not
    // renamed twice; a reference is compared as the formula reads it, whatever its case.
    QString result;
    result.reserve(formula.size());
    qsizetype i = 0;
    while (i < formula.size()) {
        const qsizetype close = formula[i] == QLatin1Char('[') ? formula.indexOf(QLatin1Char(']'), i + 1) : -1;
        if (close > i) {
            const QString reference = formula.mid(i + 1, close - i - 1);
            const auto renamed = std::find_if(renames.begin(), renames.end(), [&](const FieldRename& r) {
                return !r.oldName.isEmpty() && !IsBlank(r.newName)
                    && UpperCaseText(r.oldName) == UpperCaseText(reference);
            });
            if (renamed != renames.end()) {
                result += BracketText(renamed->newName);
                i = close + 1;
                continue;
            }
        }
        result += formula[i];
        ++i;
    }
    return result;
}

QString RenameFormulaReference(const QString& formula, const QString& oldName, const QString& newName)
{
    return RenameFormulaReferences(formula, {FieldRename{oldName, newName}});
}

bool IsPhoneFieldName(const QString& upperName, bool withFax)
{
    return upperName.contains(QStringLiteral("TELEFONO")) || upperName.contains(QStringLiteral("CELLULARE"))
        || (withFax && upperName.contains(QStringLiteral("FAX")));
}

bool IsIbanFieldName(const QString& upperName)
{
    return upperName.contains(QStringLiteral(" IBAN"));
}

}  // namespace zel
