/*
 * Takes the calling thread's observer slot and answers its flushes there; one matching file fails
 * the whole request.
 */
#include "testsupport/failing_flushes.h"

#include <utility>

namespace zel::test {

FailingFlushes::FailingFlushes(QStringList endings) : endings_(std::move(endings))
{
    previous_ = SetThreadFileOperationObserver(this);
}

FailingFlushes::~FailingFlushes()
{
    SetThreadFileOperationObserver(previous_);
}

bool FailingFlushes::Flush(const QStringList& files, const QStringList& folders)
{
    for (const QString& file : files) {
        for (const QString& ending : endings_) {
            if (file.endsWith(ending, Qt::CaseInsensitive)) {
                ++failed_;
                // Returns before anything is flushed, so files listed beside the matching one are
                // not flushed either.
                return false;
            }
        }
    }
    // The others through the file layer as if nothing stood in between.
    SetThreadFileOperationObserver(previous_);
    const bool flushed = FlushFilesToDisk(files, folders);
    // Without this, later flushes would bypass the endings.
    SetThreadFileOperationObserver(this);
    return flushed;
}

}  // namespace zel::test
