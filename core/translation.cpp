#include "core/translation.h"

#include "core/text_utils.h"

namespace zel {

QString TranslateText(const QString& text)
{
    if (text.size() <= 1)
        return text;
    // Accelerator marks never take part in the lookup.
    const QString work = ReplaceAllText(ReplaceAllText(text, QStringLiteral(" & "), QStringLiteral(" ")),
                                        QStringLiteral("&"), QString());
    if (IsBlank(work) || !IsTranslationActive())
        return text;
    // pending: the dictionary lookup (phrase affixes, exact and letters-only matches, collecting
    // new phrases) is built with the language window; unreachable while translation is off.
    return text;
}

QString TranslateMessage(const QString& text)
{
    return TranslateText(text);
}

}  // namespace zel
