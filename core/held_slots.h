#pragma once

// Slots of the multi-user file (core/slot_file.h) that a posting takes before it writes anything,
// and holds until its end: what it opens meanwhile (an archive, a year's ledger) finds its slot
// already this station's and takes it at once, and the release of it waits for the holder's end.
// So a posting that completes a record takes everything first, asks nothing while it holds any of
// it, and never stands on a question with its transaction open.

#include "core/busy_questions.h"

#include <optional>
#include <vector>

namespace zel {

class HeldMultiUserSlots {
public:
    HeldMultiUserSlots();
    ~HeldMultiUserSlots();
    HeldMultiUserSlots(const HeldMultiUserSlots&) = delete;
    HeldMultiUserSlots& operator=(const HeldMultiUserSlots&) = delete;

    // Takes every slot (for writing) without asking, or none: false, nothing held, when another
    // station holds one or the file cannot be reached. While they are held nothing asks about a
    // busy name or file: what is busy gives up at once.
    bool TryTake(const std::vector<int>& wanted);
    // Lets each go, once, telling the other stations of a write when a release within asked to.
    void Release();

private:
    std::vector<int> taken_;
    std::optional<BusyQuestionsWithheld> withheld_;
    std::optional<ErrorsWaitForLocks> errorsWait_;
};

// For the slot file: a take of a slot held by a HeldMultiUserSlots succeeds at once (true), and its
// release is left to the holder (true; `notify` kept for it).
bool TakeHeldSlot(int slot);
bool ReleaseHeldSlot(int slot, bool notify);

}  // namespace zel
