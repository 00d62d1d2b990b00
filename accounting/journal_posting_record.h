#pragma once

// The journal's own station record (JournalPostingRecordPath, completed by
// CompleteInterruptedJournalPosting, both in accounting/journal_posting.h): its bytes.

#include "accounting/journal_posting.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zel {

// The record of the rows' places, in one checked frame.
QByteArray EncodeJournalPostingRecord(const std::vector<JournalPlacement>& placements);

struct JournalRecordReading {
    enum class State {
        // Its frame checks, or it is the earlier program's unframed record whose figures can be.
        Whole,
        // A name without bytes: cut off before it reached the disk, before any row was written.
        Unwritten,
        // Cut, zeroed, a changed byte, a figure that cannot be: its rows may be on the sheets.
        Damaged,
    };
    State state = State::Damaged;
    // Damaged: what was found, in the user's words.
    QString damage;
};
// The places a record holds (Whole), or those its last whole state named (Damaged, for the user).
JournalRecordReading ReadJournalPostingRecord(const QByteArray& bytes, std::vector<JournalPlacement>& placements);

}  // namespace zel
