#pragma once

// A disk that refuses to flush some files: while it lives, every flush the calling thread asks of the
// file layer for a file whose path ends with one of the given endings fails (as fsync does after a
// write the disk could not take); the other files and folders are flushed as usual.

#include "core/file_recording.h"

#include <QString>
#include <QStringList>

namespace zel::test {

class FailingFlushes : private FileOperationObserver {
public:
    explicit FailingFlushes(QStringList endings);
    ~FailingFlushes() override;
    FailingFlushes(const FailingFlushes&) = delete;
    FailingFlushes& operator=(const FailingFlushes&) = delete;
    // How many flushes failed so far.
    int Failed() const { return failed_; }

private:
    void Observe(FileOperation::Kind, const QString&, const QString&) override {}
    bool TakeDurableSave(const QString&, const QString&, bool&) override { return false; }
    bool Flush(const QStringList& files, const QStringList& folders) override;
    void BeforeRemove(const QString&) override {}
    bool BeforeReplace(const QString&, const QString&) override { return true; }
    bool TakeReplacement(const QString&, const QString&, int) override { return false; }
    void BeforeOpen(const QString&) override {}

    QStringList endings_;
    FileOperationObserver* previous_ = nullptr;
    int failed_ = 0;
};

}  // namespace zel::test
