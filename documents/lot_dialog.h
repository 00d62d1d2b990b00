#pragma once

// The production-batch dialog: the name of a new batch of an article.

#include <QString>

namespace zel {

// The batch name confirmed last.
extern QString& ChosenLotName;

// True when the user confirmed a batch name (left in ChosenLotName).
bool ShowLotDialog(const QString& lotCode, const QString& caption, const QString& articleCode, int mode);

}  // namespace zel
