#include "shell/article_import.h"

namespace zel {

void ShowArticleImport(RecArchivio* /*articles*/, int /*mode*/)
{
    // pending: the article import comes with its own issue.
}

}  // namespace zel
