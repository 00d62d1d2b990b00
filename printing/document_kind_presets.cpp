#include "printing/document_kind_presets.h"

namespace zel {

void ApplyDocumentKindPreset(int /*documentKind*/, int /*seriesIndex*/, const DocumentKindPreset& /*preset*/)
{
    // pending: the document parameter files come with the document layouts; until then a preset
    // folder brings its own parameter files.
}

}  // namespace zel
