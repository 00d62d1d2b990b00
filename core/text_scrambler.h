#pragma once

// Fixed-key XOR scrambling of settings texts (the stored mail passwords). Not a cipher: it only
// keeps the text unreadable at a glance, and the same call turns it back.

#include <QString>

namespace zel {

// Scrambles one character with the key character at position (1..8, restarting after 8) and
// advances the position. A character whose XOR would fall below 32 is left as it was, so a text
// never gains a control character.
void XorScrambleChar(QChar& character, int& position);

// The scrambled text, or for a scrambled text the plain one; the length never changes.
QString ScrambleText(const QString& text);

}  // namespace zel
