#include "core/busy_questions.h"

#include "core/message_dialogs.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace zel {

namespace {

int busyQuestionsWithheld = 0;
// The withholders made before the innermost request's own setting, which does not count them, and
// what that setting asks.
int withheldBase = 0;
bool withheldByRequest = false;
int errorsWaiting = 0;

// How a waiting message is shown once the locks go.
enum class WaitingKind { Error, ErrorDetailFirst, WarningRaw };
struct WaitingMessage {
    WaitingKind kind;
    QString text;
    QString detail;
    bool operator==(const WaitingMessage&) const = default;
};
// The messages that wait for the locks to go, in the order they came.
std::vector<WaitingMessage> waitingMessages;

void show(const WaitingMessage& m)
{
    switch (m.kind) {
    case WaitingKind::Error:
        ShowError(m.text);
        break;
    case WaitingKind::ErrorDetailFirst:
        ShowErrorDetailFirst(m.detail, m.text);
        break;
    case WaitingKind::WarningRaw:
        ShowWarningRaw(m.text);
        break;
    }
}

void showOnceUnlocked(const WaitingMessage& m)
{
    // The same message met again before the locks go is told once.
    if (errorsWaiting > 0) {
        if (std::find(waitingMessages.begin(), waitingMessages.end(), m) == waitingMessages.end())
            waitingMessages.push_back(m);
    }
    else
        show(m);
}

}  // namespace

BusyQuestionsWithheld::BusyQuestionsWithheld()
{
    ++busyQuestionsWithheld;
}

BusyQuestionsWithheld::BusyQuestionsWithheld(bool withheld)
    : asRequested_(true), previousBase_(std::exchange(withheldBase, busyQuestionsWithheld)),
      previousRequested_(std::exchange(withheldByRequest, withheld))
{
}

BusyQuestionsWithheld::~BusyQuestionsWithheld()
{
    if (!asRequested_) {
        --busyQuestionsWithheld;
        return;
    }
    withheldBase = previousBase_;
    withheldByRequest = previousRequested_;
}

bool BusyQuestionsAreWithheld()
{
    return withheldByRequest || busyQuestionsWithheld > withheldBase;
}

ErrorsWaitForLocks::ErrorsWaitForLocks()
{
    ++errorsWaiting;
}

ErrorsWaitForLocks::~ErrorsWaitForLocks()
{
    if (--errorsWaiting > 0)
        return;
    const std::vector<WaitingMessage> waiting = std::exchange(waitingMessages, {});
    for (const WaitingMessage& m : waiting)
        show(m);
}

void ShowErrorOnceUnlocked(const QString& text)
{
    showOnceUnlocked({WaitingKind::Error, text, QString()});
}

void ShowErrorDetailFirstOnceUnlocked(const QString& detail, const QString& message)
{
    showOnceUnlocked({WaitingKind::ErrorDetailFirst, message, detail});
}

void ShowWarningRawOnceUnlocked(const QString& text)
{
    showOnceUnlocked({WaitingKind::WarningRaw, text, QString()});
}

}  // namespace zel
