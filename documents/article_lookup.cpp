#include "documents/article_lookup.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/text_utils.h"
#include "documents/document_records.h"

namespace zel {

namespace {

ELEM* findByRole(const QString& text, int role)
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return nullptr;
    const int n = GetPredefinedFieldNumber(archive, role);
    if (n < 1 || n > archive->Arita || text.size() > archive->DatiCampi[n].LunghCampo)
        return nullptr;
    for (ELEM& element : archive->Elements) {
        QString value = GetElementFieldText(archive, &element, n);
        while (!value.isEmpty() && value.back() == QLatin1Char(' '))
            value.chop(1);
        if (value == text)
            return &element;
    }
    return nullptr;
}

}  // namespace

ELEM* FindArticle(const QString& text, int mode)
{
    const QString key = UpperCaseText(text.trimmed());
    if (key.isEmpty())
        return nullptr;
    switch (mode) {
    case 1:
        return findByRole(key, 1);
    case 2:
        return findByRole(key, 2);
    case 3:
        if (ELEM* found = findByRole(key, 2))
            return found;
        return findByRole(key, 1);
    default:
        // pending: the prefix searches (modes 4, 5) and the supplier codes (mode 6) come with the
        // documents; until then they find nothing.
        return nullptr;
    }
}

ELEM* GetRowArticle(ARTC* row)
{
    if (!row)
        return nullptr;
    if (!row->PArtc3)
        row->PArtc3 = FindArticle(row->REC.CODART, 1);
    return row->PArtc3;
}

}  // namespace zel
