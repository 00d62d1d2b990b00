#pragma once

// The status byte that follows a record's number in a record file: a live record, or one deleted
// (its place kept for a later append).

namespace zel {

constexpr char kLiveRecordStatus = 'R';
constexpr char kDeletedRecordStatus = 'A';

}  // namespace zel
