#include "core/held_slots.h"

#include "core/global_state.h"
#include "core/slot_file.h"

#include <algorithm>
#include <map>

namespace zel {

namespace {

// The slots held, each with whether a release within it asked to notify the other stations.
std::map<int, bool> heldSlots;

StateResetRegistration resetHeldSlots([] { heldSlots.clear(); });

}  // namespace

HeldMultiUserSlots::HeldMultiUserSlots() = default;

HeldMultiUserSlots::~HeldMultiUserSlots()
{
    Release();
}

bool HeldMultiUserSlots::TryTake(const std::vector<int>& wanted)
{
    Release();
    {
        const BusyQuestionsWithheld noQuestion;
        for (int slot : wanted) {
            if (heldSlots.count(slot) != 0 || std::find(taken_.begin(), taken_.end(), slot) != taken_.end())
                continue;
            if (LockMultiUserSlot(slot, false) != 0) {
                Release();
                return false;
            }
            taken_.push_back(slot);
            heldSlots[slot] = false;
        }
    }
    withheld_.emplace();
    errorsWait_.emplace();
    return true;
}

void HeldMultiUserSlots::Release()
{
    withheld_.reset();
    // The last taken goes first.
    while (!taken_.empty()) {
        const int slot = taken_.back();
        taken_.pop_back();
        const auto found = heldSlots.find(slot);
        const bool notify = found != heldSlots.end() && found->second;
        if (found != heldSlots.end())
            heldSlots.erase(found);
        UnlockMultiUserSlot(slot, notify, false);
    }
    // What waited to be told is told once every lock is let go.
    errorsWait_.reset();
}

bool TakeHeldSlot(int slot)
{
    return heldSlots.count(slot) != 0;
}

bool ReleaseHeldSlot(int slot, bool notify)
{
    const auto found = heldSlots.find(slot);
    if (found == heldSlots.end())
        return false;
    found->second = found->second || notify;
    return true;
}

}  // namespace zel
