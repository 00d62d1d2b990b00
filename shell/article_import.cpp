#include "shell/article_import.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowArticleImport(RecArchivio* /*articles*/, int /*mode*/)
{
    // pending: the article import comes with its own issue.
    ShowNotYetAvailable();
}

}  // namespace zel
