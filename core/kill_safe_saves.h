#pragma once

// Whole-file saves that a kill of the program cannot tear but that do not wait for the disk: the new
// content goes to a temporary file renamed over the target, as ReplaceFileContents does, without
// flushing the file or its folder. A killed program loses none of the pages it wrote (the system
// keeps them), so a kill still leaves the old file or the new one whole; only a power cut may take
// the save back. Meant for the later states of a posting whose first record was saved durably, or
// for a file the next run recounts anyway: the one durable write is what makes the rerun possible.

#include <QByteArray>
#include <QString>

namespace zel {

// Sets the pending IO code.
bool ReplaceFileContentsKillSafe(const QString& path, const QByteArray& bytes);

// While one lives, every whole-file save of this thread (ReplaceFileContents, TextFile::OpenRewrite)
// is kill-safe only.
class KillSafeSaves {
public:
    KillSafeSaves();
    ~KillSafeSaves();
    KillSafeSaves(const KillSafeSaves&) = delete;
    KillSafeSaves& operator=(const KillSafeSaves&) = delete;
};

}  // namespace zel
