#pragma once

// Finding an article of the articles archive by one of its codes.

#include <QString>

namespace zel {

struct ELEM;
struct ARTC;

// The article whose field equals the text (trimmed, upper-cased; empty finds nothing). Modes: 1 the
// code (field of role 1), 2 the second code (role 2), 3 the second code, then the code. Null when
// none matches.
ELEM* FindArticle(const QString& text, int mode);

// The row's article, looked up by its code once and kept in the row (PArtc3); null without one.
ELEM* GetRowArticle(ARTC* row);

}  // namespace zel
