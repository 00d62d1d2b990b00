/*
 * XORs a text with a repeating eight-character key, one position counter running through the
 * per-character calls.
 */
#include "core/text_scrambler.h"

namespace zel {

namespace {
constexpr char16_t kScrambleKey[] = u"q4m8k2r5";
constexpr int kScrambleKeyLength = 8;
}  // namespace

void XorScrambleChar(QChar& character, int& position)
{
    // A position outside 1..8, such as the 9 left by the eighth character, restarts the key.
    if (position > kScrambleKeyLength || position < 1)
        position = 1;
    const char16_t x = static_cast<char16_t>(character.unicode() ^ kScrambleKey[position - 1]);
    if (x >= 32)
        character = QChar(x);
    ++position;
}

QString ScrambleText(const QString& text)
{
    QString result = text;
    int position = 1;
    for (QChar& c : result)
        XorScrambleChar(c, position);
    return result;
}

}  // namespace zel
