#pragma once

// A routine that writes differently within a posting (kill-safe, its flush left to the posting, the
// saves the posting holds read as they will be, the posting's writes flushed before a question) is
// handed the posting's transaction by its caller; handed none, it writes as outside any posting.
// The test programs (RefusePostingFileWritesOutsideTransactions, core/posting_file_guard.h) have
// such a routine, handed none while a posting follows the thread's writes, fail the test that
// called it, by the routine's name: a caller that forgot to hand its posting on. A call made beside
// the posting on purpose says so by a PostingFileWritesOutsideTransaction. In the program nothing
// is checked.

namespace zel {

class PostingTransaction;

// At the start of such a routine, with the posting it was handed (or none).
void CheckPostingHanded(const char* routine, const PostingTransaction* posting);

// For CheckPostingHanded: the routine told to the test programs' handler, unless the call is beside
// the posting on purpose.
void TellPostingNotHanded(const char* routine);

}  // namespace zel
