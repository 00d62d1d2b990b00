#pragma once

// Article import and price update.

namespace zel {

struct RecArchivio;

// mode 1 import articles, 0 update prices.
void ShowArticleImport(RecArchivio* articles, int mode);

}  // namespace zel
