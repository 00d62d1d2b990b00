#pragma once

// A double click on a control that runs an action of its window instead of the control's own.

#include <functional>

class QObject;

namespace zel {

// Installs on `watched` a filter, owned by `owner`, that takes its double clicks for `action`.
void RunOnDoubleClick(QObject* watched, QObject* owner, std::function<void()> action);

}  // namespace zel
