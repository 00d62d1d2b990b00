#include "testsupport/crash_states.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <numeric>
#include <optional>
#include <random>
#include <set>

namespace zel::test {

TemporaryFolderInMemory::TemporaryFolderInMemory() : previous_(qgetenv("TMPDIR"))
{
    // The run's own folder there (testsupport/test_main.cpp), so that nothing is left beside it.
    const QByteArray runs = qgetenv("ZEL_TEST_MEMORY_FOLDER");
    if (!runs.isEmpty() && QDir(QString::fromLocal8Bit(runs)).exists())
        qputenv("TMPDIR", runs);
    else if (QDir(QStringLiteral("/dev/shm")).exists())
        qputenv("TMPDIR", "/dev/shm");
}

TemporaryFolderInMemory::~TemporaryFolderInMemory()
{
    if (previous_.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous_);
}

FolderFiles ReadFolderFiles(const QString& folder)
{
    FolderFiles files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[root.relativeFilePath(path)] = file.readAll();
    }
    return files;
}

void WriteFolderFiles(const QString& folder, const FolderFiles& files)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : files) {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
}

namespace {

// ZEL_CRASH_MARKS=1 marks on the standard output where each log begins and ends, so that a system
// call trace (strace) of a test can be cut to the operations the log records.
void markLog(const char* what)
{
    if (!qgetenv("ZEL_CRASH_MARKS").isEmpty())
        std::cout << "file operation log " << what << std::endl;
}

}  // namespace

FileOperationLog::FileOperationLog()
{
    markLog("begins");
    SetFileOperationRecorder([this](const FileOperation& operation) {
        if (recording_)
            operations_.push_back(operation);
    });
}

FileOperationLog::~FileOperationLog()
{
    Stop();
}

void FileOperationLog::Stop()
{
    if (recording_) {
        SetFileOperationRecorder({});
        markLog("ends");
    }
    recording_ = false;
}

// What every state of one run is built from.
struct CrashStateSource {
    QString root;
    FolderFiles before;
    std::vector<FileOperation> operations;
    // Where each write began in its file on the run that kept everything.
    std::vector<qint64> writtenAt;
};

namespace {

// A folder as the file system keeps it: names pointing at files, so that a rename moves a file
// whose later flush covers the writes made under its first name.
struct Simulated {
    std::map<QString, int> names;
    std::map<int, QByteArray> data;
    int next = 1;
};

Simulated simulatedFolder(const QString& root, const FolderFiles& files)
{
    Simulated fs;
    for (const auto& [name, bytes] : files) {
        const int id = fs.next++;
        fs.names[root + name] = id;
        fs.data[id] = bytes;
    }
    return fs;
}

QString parentOf(const QString& path)
{
    return QFileInfo(path).path();
}

// Applies one operation; the file it acts on, or 0.
int apply(Simulated& fs, const FileOperation& op)
{
    const auto file = [&](const QString& path) {
        const auto it = fs.names.find(path);
        return it == fs.names.end() ? 0 : it->second;
    };
    switch (op.kind) {
    case FileOperation::Write: {
        const int id = file(op.path);
        if (id == 0)
            return 0;
        QByteArray& bytes = fs.data[id];
        const qint64 at = op.offset < 0 ? bytes.size() : op.offset;
        if (bytes.size() < at + op.bytes.size())
            bytes.resize(qsizetype(at + op.bytes.size()), '\0');
        bytes.replace(qsizetype(at), op.bytes.size(), op.bytes);
        return id;
    }
    case FileOperation::Truncate: {
        const int id = file(op.path);
        if (id != 0)
            fs.data[id].resize(qsizetype(std::max<qint64>(op.offset, 0)), '\0');
        return id;
    }
    case FileOperation::Create: {
        int id = file(op.path);
        if (id == 0) {
            id = fs.next++;
            fs.names[op.path] = id;
            fs.data[id] = QByteArray();
        }
        return id;
    }
    case FileOperation::Rename: {
        const int id = file(op.path);
        if (id == 0)
            return 0;
        fs.names.erase(op.path);
        fs.names[op.target] = id;
        return id;
    }
    case FileOperation::Remove: {
        const int id = file(op.path);
        fs.names.erase(op.path);
        return id;
    }
    case FileOperation::FlushFile: return file(op.path);
    case FileOperation::FlushFolder: return 0;
    }
    return 0;
}

bool inside(const QString& folder, const QString& path)
{
    return path.startsWith(folder);
}

// A whole-file save that flushes its new content before renaming it into place writes, line by
// line, a file no one reads under its temporary name: every state a kill between those writes
// leaves differs only in that file, and once it is flushed none of them can be lost. Such runs of
// writes, each where the last ended, are one write here, so that the states are those of the files the program reads.
std::vector<FileOperation> coalesceDurableReplacements(std::vector<FileOperation> ops)
{
    const std::size_t n = ops.size();
    // The temporary files flushed before their rename.
    std::set<QString> durable;
    {
        std::set<QString> flushed;
        for (const FileOperation& op : ops) {
            if (op.kind == FileOperation::FlushFile)
                flushed.insert(op.path);
            else if (op.kind == FileOperation::Rename && flushed.count(op.path) != 0)
                durable.insert(op.path);
            else if (op.kind == FileOperation::Create)
                flushed.erase(op.path);
        }
    }
    std::vector<FileOperation> merged;
    merged.reserve(n);
    for (FileOperation& op : ops) {
        if (op.kind == FileOperation::Write && !merged.empty() && durable.count(op.path) != 0) {
            FileOperation& last = merged.back();
            const bool follows = op.offset < 0 ? last.offset < 0 : op.offset == last.offset + last.bytes.size();
            if (last.kind == FileOperation::Write && last.path == op.path && follows) {
                last.bytes += op.bytes;
                continue;
            }
        }
        merged.push_back(std::move(op));
    }
    return merged;
}

// The operations of the run within the folder (`root`, ending in "/"), their paths cleaned, a
// durable save's steps as one; ZEL_CRASH_TRACE=1 lists them, to see where a posting's flushes and
// removals stand.
std::vector<FileOperation> operationsWithin(const QString& root, const std::vector<FileOperation>& all)
{
    std::vector<FileOperation> ops;
    for (const FileOperation& op : all)
        if (inside(root, QDir::cleanPath(op.path) + (op.kind == FileOperation::FlushFolder ? QStringLiteral("/") : QString())))
            ops.push_back(op);
    for (FileOperation& op : ops) {
        op.path = QDir::cleanPath(op.path);
        if (!op.target.isEmpty())
            op.target = QDir::cleanPath(op.target);
    }
    ops = coalesceDurableReplacements(std::move(ops));
    if (!qgetenv("ZEL_CRASH_TRACE").isEmpty()) {
        static const char* const kinds[] = {"write", "truncate", "create", "rename", "remove", "flush", "flush folder"};
        for (const FileOperation& op : ops)
            std::cout << "  " << kinds[op.kind] << ' ' << op.path.mid(root.size()).toStdString()
                      << (op.target.isEmpty() ? std::string() : " -> " + op.target.mid(root.size()).toStdString())
                      << std::endl;
    }
    return ops;
}

// The kinds a test asked for, or every kind when ZEL_CRASH_KINDS=all: writes torn (in every file,
// unless the test names its own), names kept without bytes and renames kept out of order.
CrashStateKinds kindsAsAsked(CrashStateKinds kinds)
{
    if (qgetenv("ZEL_CRASH_KINDS").trimmed().toLower() != "all")
        return kinds;
    if (!kinds.tornWrites)
        kinds.tornFiles.clear();
    kinds.tornWrites = true;
    kinds.namesWithoutBytes = true;
    kinds.renamesReordered = true;
    kinds.renamesReorderedAlways = true;
    return kinds;
}

// Each rename (later) with every earlier rename into the same folder whose names no operation
// between them touches (what went on under the name would otherwise be another file's): the
// earlier one a share may lose while it keeps the later.
std::vector<std::pair<std::size_t, std::size_t>> renamesThatMayComeApart(const std::vector<FileOperation>& ops)
{
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t j = 0; j < ops.size(); ++j) {
        if (ops[j].kind != FileOperation::Rename)
            continue;
        const QString folderOfLater = parentOf(ops[j].target);
        for (std::size_t i = 0; i < j; ++i) {
            const FileOperation& earlier = ops[i];
            if (earlier.kind != FileOperation::Rename || parentOf(earlier.target) != folderOfLater
                || earlier.target == ops[j].target)
                continue;
            bool touched = false;
            for (std::size_t k = i + 1; k <= j && !touched; ++k) {
                const FileOperation& o = ops[k];
                if (o.kind == FileOperation::FlushFile || o.kind == FileOperation::FlushFolder)
                    continue;
                touched = o.path == earlier.target || o.path == earlier.path || o.target == earlier.target
                          || o.target == earlier.path;
            }
            if (!touched)
                pairs.emplace_back(i, j);
        }
    }
    return pairs;
}

// Marks the operations before the flush at `i` that it makes durable (`coveredAt`): a file's
// writes by the flush of the file they went to (`target`), a folder's names by the flush of the
// folder. A flush of nothing the simulation knows covers nothing.
void markCoveredBy(std::size_t i, const std::vector<FileOperation>& ops, const std::vector<int>& target,
                   std::vector<std::size_t>& coveredAt)
{
    const FileOperation& op = ops[i];
    if (op.kind == FileOperation::FlushFile && target[i] != 0) {
        for (std::size_t j = 0; j < i; ++j)
            if (coveredAt[j] == SIZE_MAX && target[j] == target[i]
                && (ops[j].kind == FileOperation::Write || ops[j].kind == FileOperation::Truncate))
                coveredAt[j] = i;
    } else if (op.kind == FileOperation::FlushFolder) {
        for (std::size_t j = 0; j < i; ++j) {
            const FileOperation& o = ops[j];
            const bool names = o.kind == FileOperation::Create || o.kind == FileOperation::Rename
                               || o.kind == FileOperation::Remove;
            if (coveredAt[j] == SIZE_MAX && names
                && (parentOf(o.path) == op.path || (!o.target.isEmpty() && parentOf(o.target) == op.path)))
                coveredAt[j] = i;
        }
    }
}

// The removals made while something written before them (to another file still in the folder at
// the end: `named`) was not flushed yet, "<removed>: <files>". A save's temporary file given up is
// no record.
std::vector<QString> removalsBeforeTheirFlush(const QString& root, const std::vector<FileOperation>& ops,
                                              const std::vector<int>& target,
                                              const std::vector<std::size_t>& coveredAt, const std::set<int>& named)
{
    static const QRegularExpression temporary(QStringLiteral("\\.~\\d+-\\d+\\.tmp$"));
    std::vector<QString> removals;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind != FileOperation::Remove || temporary.match(ops[i].path).hasMatch())
            continue;
        QStringList unflushed;
        for (std::size_t j = 0; j < i; ++j) {
            const FileOperation& o = ops[j];
            const bool change = o.kind == FileOperation::Write || o.kind == FileOperation::Truncate
                                || o.kind == FileOperation::Create || o.kind == FileOperation::Rename;
            // The register of named resources holds only who holds what: a name a power cut
            // leaves taken is let go at the station's next start, and nothing a record
            // protects is in it.
            const bool lockRegister =
                QFileInfo(o.path).fileName().compare(QStringLiteral("InfoMuCf.dat"), Qt::CaseInsensitive) == 0;
            if (change && !lockRegister && coveredAt[j] > i && target[j] != 0 && target[j] != target[i]
                && named.count(target[j]) != 0) {
                const QString written = (o.kind == FileOperation::Rename ? o.target : o.path).mid(root.size());
                if (!unflushed.contains(written))
                    unflushed << written;
            }
        }
        if (!unflushed.isEmpty())
            removals.push_back(ops[i].path.mid(root.size()) + QStringLiteral(": ")
                               + unflushed.join(QStringLiteral(", ")));
    }
    return removals;
}

// The files a posting's record protected written again after the record was removed, before another
// record was made: "<record>: <file>", each once.
std::vector<QString> writesAfterTheirRecordWent(const QString& root, const FolderFiles& before,
                                                const std::vector<FileOperation>& ops)
{
    std::vector<QString> entries;
    // The posting records ("PsC", "PcM", ... and a stock record's ".pst"), and what no record
    // protects: logs, the register of named resources, a save's temporary file.
    static const QRegularExpression postingRecord(QStringLiteral("\\.(P[sc][CM]R?|pst)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unprotected(QStringLiteral("(\\.log|\\.txt|InfoMuCf\\.dat|\\.~\\d+-\\d+\\.tmp)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Each record, from its making to its removal, protects the files written meanwhile. Once it
    // is removed, a write of one of them, before another record is made, is a write it no longer
    // covers: whatever other records stay in the folder.
    std::map<QString, std::set<QString>> live;
    for (const auto& [name, bytes] : before)
        if (postingRecord.match(name).hasMatch())
            live[root + name];
    // The records removed since the last record was made, with what each protected.
    std::vector<std::pair<QString, std::set<QString>>> removed;
    for (const FileOperation& op : ops) {
        if (op.kind == FileOperation::FlushFile || op.kind == FileOperation::FlushFolder)
            continue;
        const bool gone = op.kind == FileOperation::Remove || op.kind == FileOperation::Rename;
        if (gone) {
            const auto found = live.find(op.path);
            if (found != live.end()) {
                removed.emplace_back(found->first, std::move(found->second));
                live.erase(found);
            }
        }
        if (op.kind == FileOperation::Remove)
            continue;
        const QString written = op.kind == FileOperation::Rename ? op.target : op.path;
        if (postingRecord.match(written).hasMatch()) {
            // A record made anew begins another posting; a later state of a live one does not.
            if (live.count(written) == 0) {
                live[written];
                removed.clear();
            }
            continue;
        }
        if (unprotected.match(written).hasMatch())
            continue;
        for (auto& [record, files] : live)
            files.insert(written);
        for (const auto& [record, files] : removed) {
            if (files.count(written) == 0)
                continue;
            const QString entry = record.mid(root.size()) + QStringLiteral(": ") + written.mid(root.size());
            if (std::find(entries.begin(), entries.end(), entry) == entries.end())
                entries.push_back(entry);
        }
    }
    return entries;
}

}  // namespace

CrashStates BuildCrashStates(const QString& folder, const FolderFiles& before,
                             const std::vector<FileOperation>& all, quint64 seed, int samples, const QString& record,
                             CrashStateKinds kinds)
{
    kinds = kindsAsAsked(kinds);
    QString root = QDir(folder).absolutePath();
    if (!root.endsWith(u'/'))
        root += u'/';
    std::vector<FileOperation> ops = operationsWithin(root, all);
    const Simulated start = simulatedFolder(root, before);
    const std::size_t n = ops.size();
    CrashStates result;
    // Which flush makes each operation durable (markCoveredBy), found on the run that kept everything.
    std::vector<std::size_t> coveredAt(n, SIZE_MAX);
    // Where each write began in its file.
    std::vector<qint64> writtenAt(n, 0);
    // The operations on a file that is no longer there at the end (a record removed, a save's
    // temporary file given up): nothing of them is left to flush.
    std::vector<bool> ofGoneFile(n, false);
    // The file each operation acts on (0: none).
    std::vector<int> target(n, 0);
    {
        Simulated fs = start;
        for (std::size_t i = 0; i < n; ++i) {
            if (ops[i].kind == FileOperation::Write) {
                const auto found = fs.names.find(ops[i].path);
                writtenAt[i] = ops[i].offset >= 0 ? ops[i].offset
                                                  : (found == fs.names.end() ? 0 : fs.data[found->second].size());
            }
            target[i] = apply(fs, ops[i]);
            markCoveredBy(i, ops, target, coveredAt);
        }
        // The files still in the folder at the end.
        std::set<int> named;
        for (const auto& [path, id] : fs.names)
            named.insert(id);
        for (std::size_t i = 0; i < n; ++i)
            ofGoneFile[i] = target[i] != 0 && named.count(target[i]) == 0;
        result.removedBeforeFlush = removalsBeforeTheirFlush(root, ops, target, coveredAt, named);
    }
    result.writtenAfterRemoval = writesAfterTheirRecordWent(root, before, ops);
    // A state is the operations it keeps: those before its prefix but the ones lost. Flushes change
    // no file, so two ways that keep the same other operations are one state; each way is known by a
    // sum of a random key of each operation it keeps (two 64-bit sums, never alike by chance), and
    // only the states a test asks for are ever built.
    std::mt19937_64 keys(0x5A454C31u);
    std::vector<std::pair<quint64, quint64>> key(n);
    std::vector<std::pair<quint64, quint64>> prefixKey(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const bool flush = ops[i].kind == FileOperation::FlushFile || ops[i].kind == FileOperation::FlushFolder;
        key[i] = flush ? std::pair<quint64, quint64>{0, 0} : std::pair<quint64, quint64>{keys(), keys()};
        prefixKey[i + 1] = {prefixKey[i].first ^ key[i].first, prefixKey[i].second ^ key[i].second};
    }
    using Kind = CrashStateList::Kind;
    // Each state met, and where it is in `kept` (SIZE_MAX: the whole run's).
    std::map<std::pair<quint64, quint64>, std::size_t> seen;
    std::vector<CrashStateList::Kept> kept;
    std::optional<CrashStateList::Kept> everything;
    std::mt19937_64 random(seed);
    // A disk keeps a sector with the last bytes written to it before the cut: a write kept keeps, of
    // every earlier write of the same file that is lost, the bytes within the sectors it shares with
    // it (the first state of a record lost under the next one appended to it keeps that record's
    // last sector only). A write all of whose sectors are kept that way is kept whole.
    using Ranges = std::vector<std::pair<qint64, qint64>>;
    struct Losses {
        std::vector<std::size_t> lost;
        std::vector<std::pair<std::size_t, Ranges>> partial;
    };
    const auto sectorsKept = [&](std::size_t prefix, const std::vector<std::size_t>& asked,
                                 const std::vector<std::pair<std::size_t, qsizetype>>& torn) {
        std::vector<bool> isLost(prefix, false);
        for (std::size_t i : asked)
            isLost[i] = true;
        const auto keptEnd = [&](std::size_t i) {
            for (const auto& [t, cut] : torn)
                if (t == i)
                    return writtenAt[i] + cut;
            return writtenAt[i] + ops[i].bytes.size();
        };
        Losses losses;
        for (std::size_t j : asked) {
            if (ops[j].kind != FileOperation::Write || target[j] == 0 || ops[j].bytes.isEmpty()) {
                losses.lost.push_back(j);
                continue;
            }
            const qint64 begin = writtenAt[j];
            const qint64 end = begin + ops[j].bytes.size();
            // The sectors of j that a later write kept carries: each as its first and last.
            std::set<qint64> sectors;
            for (std::size_t i = j + 1; i < prefix; ++i) {
                const qint64 keptTo = keptEnd(i);
                if (isLost[i] || ops[i].kind != FileOperation::Write || target[i] != target[j]
                    || keptTo <= writtenAt[i])
                    continue;
                for (qint64 s = std::max(writtenAt[i], begin) / 512; s <= (std::min(keptTo, end) - 1) / 512; ++s)
                    if (s * 512 < end && (s + 1) * 512 > begin)
                        sectors.insert(s);
            }
            Ranges ranges;
            for (qint64 s : sectors) {
                const qint64 from = std::max(begin, s * 512);
                const qint64 to = std::min(end, (s + 1) * 512);
                if (!ranges.empty() && ranges.back().second == from)
                    ranges.back().second = to;
                else
                    ranges.emplace_back(from, to);
            }
            if (ranges.size() == 1 && ranges.front() == std::pair<qint64, qint64>{begin, end})
                continue;
            losses.lost.push_back(j);
            if (!ranges.empty())
                losses.partial.emplace_back(j, std::move(ranges));
        }
        return losses;
    };
    const auto keep = [&](std::size_t prefix, const std::vector<std::size_t>& asked,
                          const std::vector<std::pair<std::size_t, qsizetype>>& torn = {}, Kind kind = Kind::Loss) {
        Losses losses = sectorsKept(prefix, asked, torn);
        const std::vector<std::size_t>& lost = losses.lost;
        std::pair<quint64, quint64> k = prefixKey[prefix];
        for (std::size_t i : lost)
            k = {k.first ^ key[i].first, k.second ^ key[i].second};
        for (const auto& [i, cut] : torn) {
            // The write's own key out, the key of its first `cut` bytes in.
            std::mt19937_64 tornKey(key[i].first ^ quint64(cut));
            k = {k.first ^ key[i].first ^ tornKey(), k.second ^ key[i].second ^ tornKey()};
        }
        for (const auto& [i, ranges] : losses.partial) {
            // A lost write's key with the key of the sectors of it kept.
            for (const auto& [from, to] : ranges) {
                std::mt19937_64 partKey(key[i].second ^ (quint64(from) << 24) ^ quint64(to) ^ 0x5345u);
                k = {k.first ^ partKey(), k.second ^ partKey()};
            }
        }
        if (seen.count(k) != 0)
            return;
        // The whole run's state goes last, wherever it was first met.
        if (k == prefixKey[n]) {
            seen[k] = SIZE_MAX;
            everything = CrashStateList::Kept{prefix, lost, torn, kind, false, std::move(losses.partial)};
        } else {
            seen[k] = kept.size();
            kept.push_back({prefix, lost, torn, kind, false, std::move(losses.partial)});
        }
    };
    const auto tornFile = [&](const QString& path) {
        if (kinds.tornFiles.isEmpty())
            return true;
        const QString name = QFileInfo(path).fileName();
        for (const QString& pattern : kinds.tornFiles)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(name)
                    .hasMatch())
                return true;
        return false;
    };
    // The boundaries of 512 bytes a write crosses: how many of its bytes come before each.
    const auto cutsOf = [&](std::size_t i) {
        std::vector<qsizetype> cuts;
        const qint64 at = writtenAt[i];
        for (qint64 b = (at / 512 + 1) * 512; b < at + ops[i].bytes.size(); b += 512)
            cuts.push_back(qsizetype(b - at));
        return cuts;
    };
    for (std::size_t prefix = 0; prefix <= n; ++prefix) {
        ++result.prefixes;
        std::vector<std::size_t> unflushed;
        for (std::size_t i = 0; i < prefix; ++i)
            if (coveredAt[i] >= prefix && ops[i].kind != FileOperation::FlushFile
                && ops[i].kind != FileOperation::FlushFolder)
                unflushed.push_back(i);
        if (prefix == n) {
            for (std::size_t i : unflushed) {
                // A record's later state (and the temporary file it is saved through) is checked by
                // the opening against the work it marks.
                const QString written = ops[i].kind == FileOperation::Rename ? ops[i].target : ops[i].path;
                // The multi-user slot files are made anew by the server's start after a power cut.
                if (ops[i].kind == FileOperation::Remove || ofGoneFile[i]
                    || (!record.isEmpty() && written.startsWith(QDir::cleanPath(record)))
                    || QFileInfo(written).fileName().startsWith(QStringLiteral("InfoMu")))
                    continue;
                ++result.unflushedAtEnd;
                const QString name = (ops[i].kind == FileOperation::Rename ? ops[i].target : ops[i].path).mid(root.size());
                if (!result.unflushedFiles.contains(name))
                    result.unflushedFiles << name;
            }
        }
        if (kinds.namesWithoutBytes) {
            std::vector<std::size_t> writes;
            for (std::size_t i : unflushed)
                if (ops[i].kind == FileOperation::Write || ops[i].kind == FileOperation::Truncate)
                    writes.push_back(i);
            if (!writes.empty())
                keep(prefix, writes, {}, Kind::Empty);
        }
        if (kinds.tornWrites) {
            for (std::size_t i : unflushed) {
                if (ops[i].kind != FileOperation::Write || !tornFile(ops[i].path))
                    continue;
                // Right after the write, and at the last prefix before the flush that covers it.
                const bool last = prefix == n || coveredAt[i] == prefix;
                if (prefix != i + 1 && !last)
                    continue;
                const std::vector<qsizetype> cuts = cutsOf(i);
                if (cuts.empty())
                    continue;
                keep(prefix, {}, {{i, cuts.front()}}, Kind::Torn);
                keep(prefix, {}, {{i, cuts[std::size_t(random() % cuts.size())]}}, Kind::Torn);
            }
        }
        if (unflushed.size() <= 6) {
            for (std::size_t mask = 0; mask < (std::size_t(1) << unflushed.size()); ++mask) {
                std::vector<std::size_t> lost;
                for (std::size_t b = 0; b < unflushed.size(); ++b)
                    if ((mask >> b) & 1U)
                        lost.push_back(unflushed[b]);
                keep(prefix, lost);
            }
            continue;
        }
        keep(prefix, {});
        keep(prefix, unflushed);
        for (int s = 0; s < samples; ++s) {
            std::vector<std::size_t> lost;
            for (std::size_t i : unflushed)
                if (random() & 1U)
                    lost.push_back(i);
            keep(prefix, lost);
        }
        // Each one alone lost, and each one alone kept: the orders a flush would have to give.
        for (std::size_t i : unflushed) {
            keep(prefix, {i});
            std::vector<std::size_t> lost;
            for (std::size_t j : unflushed)
                if (j != i)
                    lost.push_back(j);
            keep(prefix, lost);
        }
        // Each file's unflushed operations all lost with the others kept, and all kept with the
        // others lost: a disk writes a file's pages back together, whatever the other files do.
        std::map<int, std::vector<std::size_t>> byFile;
        for (std::size_t i : unflushed)
            if (target[i] != 0)
                byFile[target[i]].push_back(i);
        if (byFile.size() > 1) {
            for (const auto& [file, own] : byFile) {
                if (own.size() < 2)
                    continue;
                std::vector<std::size_t> others;
                std::set_difference(unflushed.begin(), unflushed.end(), own.begin(), own.end(),
                                    std::back_inserter(others));
                keep(prefix, own);
                keep(prefix, others);
            }
        }
    }
    if (kinds.renamesReordered
        && (kinds.renamesReorderedAlways || qgetenv("ZEL_CRASH_RENAMES").trimmed().toLower() == "reordered")) {
        // Right after each rename, every earlier rename into the same folder lost alone: one whose
        // names no later operation of the prefix touches (what went on under the name would
        // otherwise be another file's).
        for (const auto& [earlier, later] : renamesThatMayComeApart(ops))
            keep(later + 1, {earlier}, {}, Kind::Reordered);
    }
    // A kill right after each removal: checked first, whatever the budget.
    for (std::size_t i = 0; i < n; ++i) {
        static const QRegularExpression temporary(QStringLiteral("\\.~\\d+-\\d+\\.tmp$"));
        if (ops[i].kind != FileOperation::Remove || temporary.match(ops[i].path).hasMatch())
            continue;
        const auto found = seen.find(prefixKey[i + 1]);
        if (found != seen.end() && found->second != SIZE_MAX)
            kept[found->second].afterRemoval = true;
    }
    if (everything)
        kept.push_back(*everything);
    auto source = std::make_shared<CrashStateSource>();
    source->root = root;
    source->before = before;
    source->operations = std::move(ops);
    source->writtenAt = std::move(writtenAt);
    result.states = CrashStateList(std::move(source), std::move(kept));
    return result;
}

const FolderFiles& CrashStateList::operator[](std::size_t i) const
{
    const auto found = built_.find(i);
    if (found != built_.end())
        return found->second;
    const Kept& state = kept_.at(i);
    // ZEL_CRASH_TRACE=1 also names what each state opened keeps and loses.
    if (!qgetenv("ZEL_CRASH_TRACE").isEmpty()) {
        static const char* const kinds[] = {"write", "truncate", "create", "rename", "remove", "flush", "flush folder"};
        std::cout << "  state " << i << ": the first " << state.prefix << " operations";
        for (const std::size_t lost : state.lost) {
            const FileOperation& op = source_->operations[lost];
            std::cout << (lost == state.lost.front() ? ", lost: " : "; ") << lost << ' ' << kinds[op.kind] << ' '
                      << QFileInfo(op.path).fileName().toStdString()
                      << (op.target.isEmpty() ? std::string() : " -> " + QFileInfo(op.target).fileName().toStdString());
        }
        for (const auto& [torn, cut] : state.torn)
            std::cout << ", torn: " << torn << " after " << cut << " bytes";
        std::cout << std::endl;
    }
    Simulated fs = simulatedFolder(source_->root, source_->before);
    std::size_t l = 0;
    for (std::size_t k = 0; k < state.prefix; ++k) {
        if (l < state.lost.size() && state.lost[l] == k) {
            ++l;
            // A lost write's sectors that a later write kept carries, at their place in the file.
            const auto part = std::find_if(state.partial.begin(), state.partial.end(),
                                           [&](const auto& p) { return p.first == k; });
            if (part != state.partial.end()) {
                const FileOperation& whole = source_->operations[k];
                for (const auto& [from, to] : part->second) {
                    FileOperation piece = whole;
                    piece.offset = from;
                    piece.bytes = whole.bytes.mid(qsizetype(from - source_->writtenAt[k]), qsizetype(to - from));
                    apply(fs, piece);
                }
            }
            continue;
        }
        // A write lands where it went on the run that kept everything: a disk keeps the bytes of
        // an append at their own offset when an earlier append is lost, a hole of zeros before them,
        // never shifted down over the lost ones.
        FileOperation op = source_->operations[k];
        if (op.kind == FileOperation::Write)
            op.offset = source_->writtenAt[k];
        const auto torn = std::find_if(state.torn.begin(), state.torn.end(), [&](const auto& t) { return t.first == k; });
        if (torn != state.torn.end())
            op.bytes.truncate(torn->second);
        apply(fs, op);
    }
    FolderFiles files;
    for (const auto& [path, id] : fs.names)
        files[path.mid(source_->root.size())] = fs.data[id];
    return built_.emplace(i, std::move(files)).first->second;
}

CrashStateKinds StockPostingCrashKinds()
{
    CrashStateKinds kinds;
    kinds.tornWrites = true;
    kinds.tornFiles = {QStringLiteral("ARTICOLI.A1R"), QStringLiteral("PnotaMag_.*")};
    kinds.namesWithoutBytes = true;
    return kinds;
}

quint64 CrashSeed()
{
    const QByteArray text = qgetenv("ZEL_CRASH_SEED");
    return text.isEmpty() ? std::random_device{}() : text.toULongLong();
}

std::vector<std::size_t> CrashStatesToCheck(const CrashStates& crash, quint64 seed, std::size_t budget)
{
    const std::size_t n = crash.states.size();
    const QByteArray wanted = qgetenv("ZEL_CRASH_STATES").trimmed().toLower();
    if (wanted == "all")
        budget = n;
    else if (!wanted.isEmpty())
        budget = std::max<std::size_t>(2, wanted.toULongLong());
    std::vector<std::size_t> all(n);
    std::iota(all.begin(), all.end(), std::size_t(0));
    if (n <= budget)
        return all;
    // The first and the last, then the others in an order drawn with the seed (another stream than
    // the losses' one, so that the states built stay those of the seed).
    std::vector<std::size_t> middle(all.begin() + 1, all.end() - 1);
    std::mt19937_64 random(seed ^ 0x5A454C43u);
    std::shuffle(middle.begin(), middle.end(), random);
    std::vector<std::size_t> chosen{0, n - 1};
    std::set<std::size_t> taken(chosen.begin(), chosen.end());
    const auto take = [&](std::size_t i) {
        if (chosen.size() < budget && taken.insert(i).second)
            chosen.push_back(i);
    };
    // The kills right after a removal, up to a third of the budget.
    const std::size_t third = std::max<std::size_t>(1, (budget - 2) / 3);
    for (std::size_t i : middle)
        if (crash.states.afterRemoval(i) && chosen.size() < 2 + third)
            take(i);
    // The states of the kinds asked for besides the losses, each kind in turn, up to another third.
    using Kind = CrashStateList::Kind;
    std::map<Kind, std::vector<std::size_t>> byKind;
    for (std::size_t i : middle)
        if (crash.states.extra(i) && taken.count(i) == 0)
            byKind[crash.states.kind(i)].push_back(i);
    const std::size_t extrasEnd = std::min(budget, chosen.size() + third);
    for (std::size_t round = 0; chosen.size() < extrasEnd; ++round) {
        bool any = false;
        for (auto& [kind, states] : byKind) {
            if (round < states.size() && chosen.size() < extrasEnd) {
                take(states[round]);
                any = true;
            }
        }
        if (!any)
            break;
    }
    for (std::size_t i : middle)
        take(i);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

void PrintCrashStates(const char* name, const CrashStates& crash, const std::vector<std::size_t>& checked,
                      quint64 seed, const QStringList& mayStayUnflushed)
{
    using Kind = CrashStateList::Kind;
    // Of each kind: the states built, and those checked.
    std::map<Kind, std::pair<std::size_t, std::size_t>> kinds;
    std::pair<std::size_t, std::size_t> afterRemoval;
    for (std::size_t i = 0; i < crash.states.size(); ++i) {
        ++kinds[crash.states.kind(i)].first;
        afterRemoval.first += crash.states.afterRemoval(i) ? 1 : 0;
    }
    for (std::size_t i : checked) {
        ++kinds[crash.states.kind(i)].second;
        afterRemoval.second += crash.states.afterRemoval(i) ? 1 : 0;
    }
    const auto of = [](const std::pair<std::size_t, std::size_t>& counts) {
        return std::to_string(counts.second) + "/" + std::to_string(counts.first);
    };
    std::cout << name << ": " << checked.size() << " of " << crash.states.size() << " states checked (torn "
              << of(kinds[Kind::Torn]) << ", empty " << of(kinds[Kind::Empty]) << ", reordered "
              << of(kinds[Kind::Reordered]) << ", kills after a removal " << of(afterRemoval) << ")";
    std::cout << ", from " << crash.prefixes << " prefixes, " << crash.unflushedAtEnd
              << " unflushed at the end, ZEL_CRASH_SEED=" << seed;
    if (checked.size() < crash.states.size())
        std::cout << " (ZEL_CRASH_STATES=all checks every one)";
    std::cout << std::endl;
    QStringList unflushed = crash.unflushedFiles;
    for (const QString& file : mayStayUnflushed)
        unflushed.removeAll(file);
    EXPECT_TRUE(unflushed.isEmpty()) << name << ": written but not flushed when the posting ended: "
                                     << unflushed.join(QStringLiteral(", ")).toStdString();
    for (const QString& removal : crash.removedBeforeFlush)
        ADD_FAILURE() << name << ": removed before what was written was flushed: " << removal.toStdString();
    for (const QString& write : crash.writtenAfterRemoval)
        ADD_FAILURE() << name << ": written after its record was removed: " << write.toStdString();
}

int CountFlushWaits(const std::vector<FileOperation>& operations)
{
    int waits = 0;
    bool flushing = false;
    for (const FileOperation& op : operations) {
        const bool flush = op.kind == FileOperation::FlushFile || op.kind == FileOperation::FlushFolder;
        waits += flush && !flushing ? 1 : 0;
        flushing = flush;
    }
    return waits;
}

DiskWaits CountDiskWaits(const std::vector<FileOperation>& operations, const QString& numberFileName)
{
    DiskWaits waits;
    const auto flush = [](const FileOperation& op) {
        return op.kind == FileOperation::FlushFile || op.kind == FileOperation::FlushFolder;
    };
    const auto numbers = [&](const QString& path) { return path.endsWith(numberFileName); };
    // Whether the last file renamed into place is the number file: its save is then the one the
    // next flush is for (within a posting transaction, made before the next write).
    bool numbersSaved = false;
    for (std::size_t i = 0; i < operations.size();) {
        if (!flush(operations[i])) {
            if (operations[i].kind == FileOperation::Rename)
                numbersSaved = numbers(operations[i].target);
            ++i;
            continue;
        }
        bool files = false, numberFilesOnly = true, numberFileFlushed = false;
        for (; i < operations.size() && flush(operations[i]); ++i) {
            if (operations[i].kind == FileOperation::FlushFile) {
                files = true;
                numberFilesOnly = numberFilesOnly && numbers(operations[i].path);
                numberFileFlushed = numberFileFlushed || numbers(operations[i].path);
            }
        }
        const bool numberFile = (numbersSaved && (numberFileFlushed || !files)) || (files && numberFilesOnly);
        numbersSaved = false;
        (numberFile ? waits.numberReservation : waits.posting) += 1;
    }
    return waits;
}

}  // namespace zel::test
