/*
 * Tests category filter texts and builds the Italian hints that tell the user where the categories
 * are set up. The hints are put together at each call, so the article one follows the names in use
 * at that moment.
 */
#include "archive/category_filters.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/text_utils.h"

#include <QDir>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdlib>

namespace zel {

bool CategoryFilterMatches(QChar letter, const QString& filter)
{
    const QString upper = filter.toUpper();
    // The text is searched, not split, and a letter counts only right after its '#': "#a#c"
    // matches A and C, "#AC" matches A but not C, and "#T" matches whatever the letter is. An
    // empty filter matches nothing.
    return upper.contains(QLatin1String("#T")) || upper.contains(QLatin1Char('#') + letter.toUpper());
}

QString GetArticleCategoryFilterHint()
{
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("E' possibile utilizzare il filtro sulle categorie ") + GetElementNamePluralOf(ArticlesArchive.get())
           + QLatin1Char(' ') + lineBreak + QStringLiteral("solo se precedentemente sono state impostate le stesse ")
           + lineBreak + QStringLiteral("dal menu Analisi > Categorie ") + GetArticleNamePlural();
}

QString GetPartyCategoryFilterHint()
{
    // Unlike the article hint, this text is fixed and reads no archive.
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("E' possibile utilizzare il filtro sulle categorie relative ai ") + lineBreak
           + QStringLiteral("Clienti/Fornitori solo se precedentemente sono state impostate le stesse ") + lineBreak
           + QStringLiteral("dal menu Analisi > Categorie Clienti/ Fornitori");
}

}  // namespace zel
