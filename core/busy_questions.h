#pragma once

// While one stands (a posting that holds its record, its locks or its transaction), nobody is asked
// to retry a name, sheet or file another station holds: the request gives up at once, as a user
// answering no would, and the posting leaves what it could not finish to its record.

namespace zel {

class BusyQuestionsWithheld {
public:
    BusyQuestionsWithheld();
    ~BusyQuestionsWithheld();
    BusyQuestionsWithheld(const BusyQuestionsWithheld&) = delete;
    BusyQuestionsWithheld& operator=(const BusyQuestionsWithheld&) = delete;
};
bool BusyQuestionsAreWithheld();

}  // namespace zel
