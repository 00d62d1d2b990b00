#include "core/busy_questions.h"

#include "core/message_dialogs.h"

#include <QStringList>

#include <utility>

namespace zel {

namespace {

int busyQuestionsWithheld = 0;
int errorsWaiting = 0;
// The errors that wait for the locks to go, in the order they came.
QStringList waitingErrors;

}  // namespace

BusyQuestionsWithheld::BusyQuestionsWithheld()
{
    ++busyQuestionsWithheld;
}

BusyQuestionsWithheld::~BusyQuestionsWithheld()
{
    --busyQuestionsWithheld;
}

bool BusyQuestionsAreWithheld()
{
    return busyQuestionsWithheld > 0;
}

ErrorsWaitForLocks::ErrorsWaitForLocks()
{
    ++errorsWaiting;
}

ErrorsWaitForLocks::~ErrorsWaitForLocks()
{
    if (--errorsWaiting > 0)
        return;
    const QStringList waiting = std::exchange(waitingErrors, QStringList());
    for (const QString& text : waiting)
        ShowError(text);
}

void ShowErrorOnceUnlocked(const QString& text)
{
    // The same error met again before the locks go is told once.
    if (errorsWaiting > 0) {
        if (!waitingErrors.contains(text))
            waitingErrors << text;
    }
    else
        ShowError(text);
}

}  // namespace zel
