#pragma once

// The extra header data ("Dati Aggiuntivi") of a layout and the document parameters' questions.

#include <QString>

namespace zel {

// Caption of extra-data slot n (1..33) of the loaded layout: the layout's own caption, or the
// kind's question n when the layout has no caption at all; "-" outside 1..33.
QString ExtraDataCaption(int n);

// Loads the layout name.extension of the layout folder and, unless the questions are locked, makes
// its captions the kind's questions; a blank question loses its answer and answer type. With
// withDefaults a question containing a known word gets its predefined answer. True when a
// predefined answer changed; a blank name does nothing.
bool LoadLayoutExtraDataCaptions(const QString& name, const QString& extension, bool withDefaults);

}  // namespace zel
