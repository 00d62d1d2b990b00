#include "retail/tool_buttons.h"

#include "archive/masterdata_hooks.h"

namespace zel {

void InsertArticleFromTools(RecArchivio* articles)
{
    if (articles)
        MasterDataServices().OpenRecordEditorForInsert(articles, false, false, nullptr, false, false);
}

void ModifySearchedArticles(RecArchivio* articles)
{
    if (articles)
        MasterDataServices().OpenRecordEditorForSearched(articles, 0);
}

}  // namespace zel
