#include "masterdata/archive_search.h"

#include "archive/archive_model.h"

namespace zel {

// pending: the search window and its engine.
bool RunArchiveSearch(RecArchivio* archive, const QString&, const QString&, bool, bool, bool, bool,
                      bool, bool, int, int)
{
    if (archive)
        archive->PElemtr = nullptr;
    return false;
}

bool SearchArchiveElements(RecArchivio* archive, const QString& caption, bool singleSelection,
                           bool allowAll, bool allowNew, bool allowPhotoInsert, bool bomFirst,
                           bool quickFirst)
{
    return RunArchiveSearch(archive, caption, QString(), singleSelection, allowAll, allowNew,
                            allowPhotoInsert, bomFirst, quickFirst, 0, 0);
}

// pending: the search window and its engine.
bool SearchArchiveForText(RecArchivio* archive, const QString&, bool, bool)
{
    if (archive)
        archive->PElemtr = nullptr;
    return false;
}

// pending: the search window and its engine.
void PickArchiveFieldValue(int, RecArchivio*, const QString& text, bool, QString& result)
{
    result = text;
}

// pending: the search window and its engine.
bool SelectAllArticlesWhenSearchDisabled()
{
    return false;
}

}  // namespace zel
