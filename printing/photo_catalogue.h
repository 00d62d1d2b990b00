#pragma once

// The photo catalogue "Elenco ricercato": the selected elements of an archive with their photos.

namespace zel {

struct RecArchivio;

// The selected elements from the archive's cursor on, with a print button when showPrint; true
// when the user picked an element's picture (that element becomes the only selected and shown one
// and the cursor).
bool ShowPhotoCatalogue(RecArchivio* archive, bool showPrint);

}  // namespace zel
