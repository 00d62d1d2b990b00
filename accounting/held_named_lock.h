#pragma once

// A named lock of the register (core/resource_register.h) released on every way out.

#include "core/io_checks.h"
#include "core/resource_register.h"

#include <QString>

namespace zel {

class HeldNamedLock {
public:
    HeldNamedLock() = default;
    ~HeldNamedLock()
    {
        if (held_)
            ReleaseNamedLock(name_);
    }
    HeldNamedLock(const HeldNamedLock&) = delete;
    HeldNamedLock& operator=(const HeldNamedLock&) = delete;

    // Asking to retry while another station holds it.
    bool TakeWithPrompt(const QString& name, const QString& subject)
    {
        name_ = name;
        held_ = TakeNamedLockWithPrompt(name, subject);
        return held_;
    }
    // The subject "L'Archivio " + title.
    bool TakeArchive(const QString& name, const QString& title)
    {
        name_ = name;
        held_ = TakeArchiveNamedLock(name, title);
        return held_;
    }

    // For a posting of the user's own: a name this program already holds (a window of this user
    // keeps it) does not stop it, and stays held by that window afterwards. The window must then
    // take the posting into account when it saves.
    bool TakeArchiveOrOwnHold(const QString& name, const QString& title)
    {
        if (HoldsNamedLock(name))
            return true;
        return TakeArchive(name, title);
    }
    // Without asking: false at once while another station holds it (LastNamedLockHolder names it).
    bool TryTakeOrOwnHold(const QString& name)
    {
        if (HoldsNamedLock(name))
            return true;
        name_ = name;
        held_ = !MultiUserMode || TakeNamedLock(name);
        return held_;
    }
    bool TakeWithPromptOrOwnHold(const QString& name, const QString& subject)
    {
        if (HoldsNamedLock(name))
            return true;
        return TakeWithPrompt(name, subject);
    }

    // Whether this object took the name (and gives it back at its end): not for a name this program
    // held already.
    bool held() const { return held_; }

private:
    QString name_;
    bool held_ = false;
};

}  // namespace zel
