#pragma once

// The states a posting may leave behind: its file operations recorded through the program's own
// file layer, then, for every prefix of them (a kill) and every loss of what was not flushed yet
// within that prefix (a power cut: writes, names made, renames and removals after the last flush
// that covers them), the folder as it would be found at the next opening.

#include "core/file_io.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace zel::test {

// The files of a folder and its subfolders: the path from the folder, and the bytes.
using FolderFiles = std::map<QString, QByteArray>;
FolderFiles ReadFolderFiles(const QString& folder);
// The folder emptied, then made to hold exactly these files.
void WriteFolderFiles(const QString& folder, const FolderFiles& files);

// While it lives, new temporary folders (a test fixture's) go to the machine's memory folder when it
// has one: crash-state tests write their folder many times, and it needs no disk.
class TemporaryFolderInMemory {
public:
    TemporaryFolderInMemory();
    ~TemporaryFolderInMemory();
    TemporaryFolderInMemory(const TemporaryFolderInMemory&) = delete;
    TemporaryFolderInMemory& operator=(const TemporaryFolderInMemory&) = delete;

private:
    QByteArray previous_;
};

// Records every file operation while it lives.
class FileOperationLog {
public:
    FileOperationLog();
    ~FileOperationLog();
    FileOperationLog(const FileOperationLog&) = delete;
    FileOperationLog& operator=(const FileOperationLog&) = delete;
    const std::vector<FileOperation>& operations() const { return operations_; }
    void Stop();

private:
    std::vector<FileOperation> operations_;
    bool recording_ = true;
};

struct CrashStateSource;

// The distinct states, each built from the operations it keeps when a test first asks for it: a
// posting leaves thousands of them and a test opens a sample, so only those are ever made.
class CrashStateList {
public:
    std::size_t size() const { return kept_.size(); }
    bool empty() const { return kept_.empty(); }
    // The folder's files in state i; the reference stays good while the list lives.
    const FolderFiles& operator[](std::size_t i) const;
    // The state the whole run left (everything reached the disk).
    const FolderFiles& back() const { return (*this)[size() - 1]; }

    // Used by BuildCrashStates: the state of the operations before `prefix` but those `lost`, and
    // the writes `torn` kept only for their first bytes (the operation and how many bytes).
    // What made a state: operations lost after the last flush that covers them, or one of the kinds
    // a test asks for besides (CrashStateKinds).
    enum class Kind { Loss, Torn, Empty, Reordered };
    struct Kept {
        std::size_t prefix = 0;
        std::vector<std::size_t> lost;
        std::vector<std::pair<std::size_t, qsizetype>> torn;
        Kind kind = Kind::Loss;
        // A kill right after a removal (of a mark, a record): the state that shows a removal made
        // before what depends on it was saved.
        bool afterRemoval = false;
        // Lost writes of which a later write kept carries some sectors: the byte ranges of the
        // file kept (from, to).
        std::vector<std::pair<std::size_t, std::vector<std::pair<qint64, qint64>>>> partial;
    };
    Kind kind(std::size_t i) const { return kept_.at(i).kind; }
    // Whether state i is one of the kinds besides the losses.
    bool extra(std::size_t i) const { return kept_.at(i).kind != Kind::Loss; }
    bool afterRemoval(std::size_t i) const { return kept_.at(i).afterRemoval; }
    CrashStateList() = default;
    CrashStateList(std::shared_ptr<const CrashStateSource> source, std::vector<Kept> kept)
        : source_(std::move(source)), kept_(std::move(kept))
    {
    }

private:
    std::shared_ptr<const CrashStateSource> source_;
    std::vector<Kept> kept_;
    mutable std::map<std::size_t, FolderFiles> built_;
};

struct CrashStates {
    CrashStateList states;
    int prefixes = 0;
    // The writes, names made and renames of the folder not flushed when the posting ended (its
    // removals of marks and records may follow its last flush).
    int unflushedAtEnd = 0;
    // Their files.
    QStringList unflushedFiles;
    // Each removal (of a record, a mark) made while something written before it was not flushed
    // yet: "<removed>: <unflushed file>, ...". A power cut may then keep the removal and lose what
    // the removed file protected.
    std::vector<QString> removedBeforeFlush;
    // Each write made after the last posting record of the folder went (removed or renamed away)
    // and before another was made: "<record>: <written file>". What a record protects never
    // follows its removal; a log's line may.
    std::vector<QString> writtenAfterRemoval;
};

// States a disk may leave besides whole operations kept or lost, built when a test asks for them.
struct CrashStateKinds {
    // A write not flushed yet kept only up to a 512-byte boundary of its file (a sector written, the
    // next not), everything else of the prefix kept: right after the write, and at the last prefix
    // before the flush that covers it; at the first boundary and at one drawn with the seed.
    bool tornWrites = false;
    // The file names (wildcards, any case) whose writes are torn; empty: every file's.
    QStringList tornFiles;
    // Every name made or changed (a file made, a rename) kept and every write not flushed yet lost:
    // files kept with their names and without their bytes, as delayed allocation leaves them.
    bool namesWithoutBytes = false;
    // A later rename in a folder kept while an earlier one in the same folder is lost, whatever
    // flush came between them (a network share may keep its renames in another order): right after
    // the later rename, the rest kept, the earlier content left under its temporary name. Built for
    // every posting when ZEL_CRASH_RENAMES=reordered (the postings do not stand them all yet).
    bool renamesReordered = true;
    // The reordered renames built in every run, ZEL_CRASH_RENAMES or not: for a posting that
    // stands them.
    bool renamesReorderedAlways = false;
};

// ZEL_CRASH_KINDS=all builds every kind above for every posting, whatever its test asks.

// The kinds a stock posting is checked under: the writes of the articles' record file and of the
// stock ledgers torn, and names kept without bytes.
CrashStateKinds StockPostingCrashKinds();

// The distinct states of the folder (whose files were `before` when the operations began): for each
// prefix, every subset of its unflushed operations kept when they are few, else `samples` subsets
// drawn with `seed` besides all and none, each one lost alone and kept alone, and each file's lost
// together and kept together.
// `record`: a posting record whose marks of work done the opening checks against the work, so
// they may stay unflushed at the end.
CrashStates BuildCrashStates(const QString& folder, const FolderFiles& before,
                             const std::vector<FileOperation>& operations, quint64 seed, int samples = 24,
                             const QString& record = {}, CrashStateKinds kinds = {});

// The waits for the disk among the operations: each run of flushes in a row (a transaction's flush
// of all its files, a save's flush of its own) is one.
int CountFlushWaits(const std::vector<FileOperation>& operations);

// The waits of a posting apart from those of a number file's own durable save, which reserves a
// block of numbers ahead (made by the first take of a run, not by every posting): a run of flushes
// of that file alone, or the first one after its save was renamed into place, when it flushes it.
struct DiskWaits {
    int posting = 0;
    int numberReservation = 0;
};
DiskWaits CountDiskWaits(const std::vector<FileOperation>& operations, const QString& numberFileName);

// The seed of the sampled losses and of the states checked: ZEL_CRASH_SEED, else a random one,
// which each test prints so that a failure can be replayed.
quint64 CrashSeed();

// The states a test opens and checks: every one when ZEL_CRASH_STATES is "all" or when they are
// no more than the budget (ZEL_CRASH_STATES=<n>, else `budget`); otherwise that many drawn with
// the seed, the first (nothing reached the disk) and the last (everything did) always among them,
// every kill right after a removal (up to a third of the budget), and the states of the kinds asked
// for besides the losses (CrashStateKinds) up to a third of the budget, the kinds in turn.
// Opening a state costs far more than building it: the full sweep stays one variable away.
std::vector<std::size_t> CrashStatesToCheck(const CrashStates& crash, quint64 seed, std::size_t budget = 120);

// "<name>: <checked> of <states> states checked (<n> torn, <n> empty, <n> reordered, <n> kills after a
// removal), from <prefixes> prefixes, ZEL_CRASH_SEED=<seed>" (and how to check them all), printed by
// each crash-state test. The test fails when the posting
// left anything unflushed at its end, removed a file while something written before it was still
// unflushed, or wrote a file after its last record was removed. `mayStayUnflushed`: files (named from the folder) a save outside any posting
// leaves unflushed at its end on purpose, whose loss the test checks among the states.
void PrintCrashStates(const char* name, const CrashStates& crash, const std::vector<std::size_t>& checked,
                      quint64 seed, const QStringList& mayStayUnflushed = {});

}  // namespace zel::test
