#pragma once

// The interface translation layer. Translation is switched off in this program: the hook returns
// every text unchanged.

#include <QString>

namespace zel {

// Fixed off.
constexpr bool IsTranslationActive()
{
    return false;
}

// Maps an Italian text to the chosen interface language; the input itself while translation is off.
QString TranslateText(const QString& text);
// The same hook under the name the message texts use.
QString TranslateMessage(const QString& text);

}  // namespace zel
