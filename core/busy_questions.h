#pragma once

// While one stands (a posting that holds its record, its locks or its transaction), nobody is asked
// to retry a name, sheet or file another station holds: the request gives up at once, as a user
// answering no would, and the posting leaves what it could not finish to its record.

class QString;

namespace zel {

class BusyQuestionsWithheld {
public:
    BusyQuestionsWithheld();
    // Withheld (`withheld` true) or asked (false) as a request says while it lives, whatever those
    // made before it say; those made within it (locks the request's work holds) withhold again.
    explicit BusyQuestionsWithheld(bool withheld);
    ~BusyQuestionsWithheld();
    BusyQuestionsWithheld(const BusyQuestionsWithheld&) = delete;
    BusyQuestionsWithheld& operator=(const BusyQuestionsWithheld&) = delete;

private:
    bool asRequested_ = false;
    int previousBase_ = 0;
    bool previousRequested_ = false;
};
bool BusyQuestionsAreWithheld();

// While one stands (a posting's locks held), the errors of ShowErrorOnceUnlocked wait, and are shown
// when the last of them goes: a message never stands while other stations wait on the locks.
class ErrorsWaitForLocks {
public:
    ErrorsWaitForLocks();
    ~ErrorsWaitForLocks();
    ErrorsWaitForLocks(const ErrorsWaitForLocks&) = delete;
    ErrorsWaitForLocks& operator=(const ErrorsWaitForLocks&) = delete;
};
// An error for the user from within a posting: shown at once, or when the locks are let go (the
// same text met again meanwhile is shown once).
void ShowErrorOnceUnlocked(const QString& text);
// The same for ShowErrorDetailFirst and ShowWarningRaw.
void ShowErrorDetailFirstOnceUnlocked(const QString& detail, const QString& message);
void ShowWarningRawOnceUnlocked(const QString& text);

}  // namespace zel
