// The number wrappers that show their failure at once.

#include "core/number_parsing.h"

#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"

namespace zel {

namespace {

void ShowBadValue(const QString& text)
{
    ShowErrorWithDetail(QStringLiteral("Valore numerico errato ("), text + QLatin1Char(')'));
}

// Reads the text, clamps the value and writes it back, zero as an empty text. A value outside the
// int range fails in ParseIntegerFlag before any clamping: with limits 0 to 100, "250" becomes
// "100", but "99999999999" shows errorText and comes back unchanged.
QString ReformatClampedInteger(const QString& text, int lo, int hi, int code, const QString& errorText)
{
    bool error = false;
    const int value = ParseIntegerFlag(text, error);
    if (error) {
        ShowError(errorText);
        return text;
    }
    return FormatNumber(code, true, ClampInt(value, lo, hi));
}

}  // namespace

double ParseNumberOrWarn(const QString& text, int code)
{
    double value = 0;
    if (ParseNumber(text, value, code))
        return value;
    // A failed reading can leave a partial value in value, so 0 is returned in its place.
    ShowBadValue(text);
    return 0;
}

int ParseIntegerOrWarn(const QString& text)
{
    // ParseIntegerFlag rather than ParseIntegerOrZero, which would saturate a value too large for
    // int and give no sign of a failure. After a failure the value is already 0.
    bool error = false;
    const int value = ParseIntegerFlag(text, error);
    if (error)
        ShowBadValue(text);
    return value;
}

void ReportNumericError(bool errorFlag, const QString& context)
{
    if (!errorFlag)
        return;
    if (context.isEmpty())
        ShowError(QStringLiteral("Dati numerici errati"));
    else
        ShowErrorWithDetail(QStringLiteral("Dati numerici errati"),
                            (PlainMessages() ? QStringLiteral(" in: ") : QStringLiteral(" -> ")) + context);
}

// failed is set to true on failure but not cleared on success, so one variable can collect the
// result of several fields; the caller must start it at false.
QString ReformatNumberOrWarn(const QString& text, int code, bool* failed)
{
    double value = 0;
    if (ParseNumber(text, value, code))
        return FormatNumber(code, true, value);
    ShowBadValue(text);
    if (failed != nullptr)
        *failed = true;
    return text;
}

// The caller gets no failure flag here: after the message it simply receives its own text back.
QString ReformatNumberText(const QString& text, int code, bool blankIfZero)
{
    double value = 0;
    if (ParseNumber(text, value, code))
        return FormatNumber(code, blankIfZero, value);
    ShowError(QStringLiteral("dati numerici errati"));
    return text;
}

QString ReformatIntegerClamped(const QString& text, int lo, int hi)
{
    return ReformatClampedInteger(text, lo, hi, 0, QStringLiteral("dati numerici errati"));
}

QString ReformatIntegerClampedSeparated(const QString& text, int lo, int hi)
{
    return ReformatClampedInteger(text, lo, hi, 1, QStringLiteral("Dati numerici errati"));
}

QString NormaliseNumberText(const QString& text, int code)
{
    const QString trimmed = TrimControlChars(text);
    // An empty text must leave before the parsing: ParseNumber reads it as 0, and a code that
    // shows zero would then fill a blank field.
    if (trimmed.isEmpty())
        return trimmed;
    double value = 0;
    if (!ParseNumber(trimmed, value, code)) {
        ShowErrorAround(QStringLiteral("Numero \""), trimmed, QStringLiteral("\" errato"));
        return trimmed;
    }
    // These codes show zero as "0"; the others leave the field empty.
    static const int kZeroShown[] = {0, 1, 2, 3, 4, 10, 13, 16, 21, 25};
    // A typed 0 therefore stays visible with code 10 but gives an empty text with code 12.
    bool blankIfZero = true;
    for (const int shown : kZeroShown) {
        if (code == shown)
            blankIfZero = false;
    }
    return FormatNumber(code, blankIfZero, value);
}

}  // namespace zel
