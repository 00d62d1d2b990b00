#include "shell/article_import.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowArticleImport(RecArchivio* /*articles*/, int /*mode*/)
{
    // pending: the article import.
    ShowNotYetAvailable();
}

}  // namespace zel
