#pragma once

// The category filters of the searches.

#include <QChar>
#include <QString>

namespace zel {

// The filter text, upper-cased, holds "#T" or "#" + the letter.
bool CategoryFilterMatches(QChar letter, const QString& filter);
QString GetArticleCategoryFilterHint();
QString GetPartyCategoryFilterHint();

}  // namespace zel
