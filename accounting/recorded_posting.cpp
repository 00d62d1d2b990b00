#include "accounting/recorded_posting.h"

#include "accounting/journal_posting.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/kill_safe_saves.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/translation.h"
#include "core/warehouse_hooks.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace zel {

namespace {

constexpr quint32 kMagic = 0x5A504443;  // "ZPDC"
// 2 had no done areas, identity, payment lines or payload, 4 no income flag, 5 no zero warning,
// mirror note or account number of its own; still read.
constexpr quint16 kVersion = 6;

using JournalLine = DocumentPostingRecord::JournalLine;

}  // namespace

QString StationPostingRecordPath(const QString& name, const QString& extension)
{
    return BuildFilePath(ArchiveRootFolder, name + FormatTwoDigitsMod100(StationNumber) + u'.' + extension);
}

namespace {

QStringList* gatheredCompletions = nullptr;

}  // namespace

void ReportPostingCompleted(const QString& text, bool raw)
{
    if (gatheredCompletions)
        gatheredCompletions->append(raw ? text : TranslateText(text));
    else if (raw)
        ShowInfoRaw(text);
    else
        ShowInfo(text);
}

PostingCompletionReports::PostingCompletionReports() : outer_(gatheredCompletions)
{
    gatheredCompletions = &texts_;
}

PostingCompletionReports::~PostingCompletionReports()
{
    gatheredCompletions = outer_;
}

DocumentPostingRecord ReadDocumentPostingRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(file.readAll());
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 intended = 0, done = 0, statement = -1, dueDates = -1;
    quint32 lines = 0;
    DocumentPostingRecord record;
    in >> magic >> version >> intended;
    if (version >= 3)
        in >> done >> record.identity;
    in >> statement >> dueDates >> lines;
    if (in.status() != QDataStream::Ok || magic != kMagic || version < 2 || version > kVersion || lines > 64)
        return {};
    record.intended = intended;
    record.done = done;
    record.statementBefore = statement;
    record.dueDatesBefore = dueDates;
    record.journal.resize(lines);
    for (JournalLine& line : record.journal) {
        qint32 day = 0, month = 0, year = 0, before = 0;
        in >> day >> month >> year >> line.code >> line.description >> line.account >> line.amount;
        if (version >= 3)
            in >> line.payment;
        in >> before;
        if (version >= 4) {
            qint32 mirrorBefore = -1;
            in >> mirrorBefore;
            line.mirrorBefore = mirrorBefore;
        }
        in >> line.done;
        if (version >= 5)
            in >> line.income;
        if (version >= 6) {
            qint32 accountNumber = 0;
            in >> line.warnZero >> line.omitNote >> accountNumber;
            line.accountNumber = accountNumber;
        }
        line.day = day;
        line.month = month;
        line.year = year;
        line.before = before;
    }
    if (version >= 3)
        in >> record.payload;
    quint32 end = 0;
    in >> end;
    if (in.status() != QDataStream::Ok || end != kMagic)
        return {};
    return record;
}

namespace {

QByteArray encodeRecord(const DocumentPostingRecord& record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << qint32(record.intended) << qint32(record.done) << record.identity
        << qint32(record.statementBefore) << qint32(record.dueDatesBefore) << quint32(record.journal.size());
    for (const JournalLine& line : record.journal)
        out << qint32(line.day) << qint32(line.month) << qint32(line.year) << line.code << line.description
            << line.account << line.amount << line.payment << qint32(line.before) << qint32(line.mirrorBefore)
            << line.done << line.income << line.warnZero << line.omitNote << qint32(line.accountNumber);
    out << record.payload << kMagic;
    return bytes;
}

// Where the done areas are in an encoded record: after the magic, the version and the intended areas.
constexpr qint64 kDoneOffset = 4 + 2 + 4;
constexpr qint64 kDoneSize = 4;

// A record on disk that the new state changes only in its done areas takes them where they are: four
// bytes inside the file's first block, which a kill cannot cut, so the file holds the old state or
// the new one whole, as a kill-safe save would leave it. False when the file holds anything else.
bool markDoneInPlace(const QString& path, const DocumentPostingRecord& record)
{
    if (record.empty())
        return false;
    const QByteArray bytes = encodeRecord(record);
    BinaryFile file;
    if (!file.OpenReadWrite(path)) {
        TakeIOResult();
        return false;
    }
    bool marked = false;
    try {
        if (file.Size() == bytes.size()) {
            const QByteArray stored = file.Read(bytes.size());
            const QByteArrayView mark = QByteArrayView(bytes).sliced(kDoneOffset, kDoneSize);
            if (stored.first(kDoneOffset) == bytes.first(kDoneOffset)
                && stored.sliced(kDoneOffset + kDoneSize) == bytes.sliced(kDoneOffset + kDoneSize)) {
                if (QByteArrayView(stored).sliced(kDoneOffset, kDoneSize) != mark) {
                    file.Seek(kDoneOffset);
                    file.Write(mark.data(), kDoneSize);
                }
                marked = true;
            }
        }
    } catch (const IoError&) {
        marked = false;
    }
    marked = file.Close() && marked;
    TakeIOResult();
    return marked;
}

}  // namespace

bool WriteDocumentPostingRecord(const QString& path, const DocumentPostingRecord& record)
{
    if (record.empty()) {
        DeleteFileIfExists(path);
        return !QFile::exists(path);
    }
    const bool written = ReplaceFileContents(path, encodeRecord(record));
    TakeIOResult();
    return written;
}

namespace {

// The account text the counts read the account number from.
QString countedAccount(const JournalLine& line)
{
    return line.accountNumber > 0 ? QString::number(line.accountNumber) : line.account;
}

}  // namespace

bool ReadPostingUnderWay(const QString& recordPath, DocumentPostingRecord& record,
                         const std::function<bool(const QByteArray& payload)>& decode)
{
    if (!FileExists(recordPath))
        return false;
    record = ReadDocumentPostingRecord(recordPath);
    if (!record.empty() && decode(record.payload))
        return true;
    // Not a whole record: written before anything was posted.
    DeleteFileIfExists(recordPath);
    return false;
}

RecordedRunState CompleteRecordedRun(const QString& recordPath, const RecordedRunCompletion& completion)
{
    const auto removeCompanions = [&] {
        for (const QString& path : completion.companions)
            DeleteFileIfExists(path);
    };
    DocumentPostingRecord record;
    if (!ReadPostingUnderWay(recordPath, record, completion.decode)) {
        removeCompanions();
        return RecordedRunState::None;
    }
    if (!completion.rerunMarked && (record.intended & ~record.done) == 0) {
        // Left only by a kill before its removal.
        DeleteFileIfExists(recordPath);
        removeCompanions();
        if (completion.reportWhole)
            completion.reportWhole();
        return RecordedRunState::None;
    }
    const bool whole = completion.complete(record);
    if (whole)
        DeleteFileIfExists(recordPath);
    if (completion.report)
        completion.report(whole);
    return whole ? RecordedRunState::Completed : RecordedRunState::Failed;
}

int CountJournalLine(const JournalLine& line)
{
    return CountJournalRegistrations(line.day, line.month, line.year, countedAccount(line), line.code,
                                     line.description);
}

namespace {

bool alike(const JournalLine& a, const JournalLine& b)
{
    return a.day == b.day && a.month == b.month && a.year == b.year && a.code == b.code
           && a.description == b.description && a.accountNumber == b.accountNumber && a.account == b.account;
}

// A payment line is warned when zero; only a payment line collects.
JournalRegistrationRequest requestOf(const JournalLine& line)
{
    return JournalRequestOf(line, line.payment && line.income, line.payment || line.warnZero);
}

}  // namespace

JournalRegistrationRequest JournalRequestOf(const JournalLine& line, bool income, bool warnZero)
{
    JournalRegistrationRequest r;
    r.day = line.day;
    r.month = line.month;
    r.year = line.year;
    r.code = line.code;
    r.annotation = line.description;
    r.accountNumber = line.accountNumber;
    r.accountText = line.account;
    r.amount = line.amount;
    r.collectionOrPayment = line.payment;
    r.income = income;
    r.warnZero = warnZero;
    r.omitNote = line.omitNote;
    return r;
}

int CountJournalLineMirror(const JournalLine& line)
{
    return line.payment ? CountJournalMirrorRegistrations(requestOf(line)) : -1;
}

std::vector<JournalRegistrationRequest> JournalRequestsOf(const std::vector<JournalLine*>& lines)
{
    std::vector<JournalRegistrationRequest> requests;
    requests.reserve(lines.size());
    for (const JournalLine* line : lines)
        requests.push_back(requestOf(*line));
    return requests;
}

void MarkWrittenJournalLines(std::vector<JournalLine*>& lines, const std::vector<JournalRegistrationRequest>& requests)
{
    for (std::size_t i = 0; i < lines.size() && i < requests.size(); ++i)
        lines[i]->done = requests[i].written;
}

int RunRecordedPosting(const QString& recordPath, const QString& stockRecordPath, DocumentPostingRecord& record,
                       int areas, const RecordedPostingSteps& steps)
{
    int completed = 0;
    // One durable record per posting: the one on disk before this run (its owner's, or the first
    // state this run saves) makes a rerun possible; the states after it are saved kill-safe. Each of
    // them only marks more of the work done, and the rerun of an earlier state writes nothing twice
    // (the counts, the stock posting's own record), so none of them has to wait for the disk.
    bool onDisk = !recordPath.isEmpty() && OwnFileExists(recordPath);
    // A stock area done whose mark is not saved yet: its record stays until it is, so that a kill
    // in between has the stock posting completed again, which writes nothing twice.
    bool stockRecordLeft = false;
    const auto dropStockRecord = [&] {
        if (!stockRecordPath.isEmpty())
            DeleteFileIfExists(stockRecordPath);
    };
    const auto save = [&] {
        if (!recordPath.isEmpty()) {
            if (onDisk) {
                if (!markDoneInPlace(recordPath, record)) {
                    const KillSafeSaves killSafe;
                    WriteDocumentPostingRecord(recordPath, record);
                }
            } else {
                onDisk = WriteDocumentPostingRecord(recordPath, record);
            }
        }
        if (stockRecordLeft) {
            stockRecordLeft = false;
            dropStockRecord();
        }
    };
    const auto finish = [&] {
        if (stockRecordLeft)
            save();
        return completed;
    };
    const auto complete = [&](int area) {
        completed |= area;
        record.done |= area;
        save();
        if (steps.markDone)
            steps.markDone(area);
    };
    const auto report = [&](int area, bool done) {
        if (steps.report)
            steps.report(area, done);
    };
    // What an earlier run finished is only marked.
    for (int area : {kPostedStock, kPostedStatement, kPostedDueDates, kPostedJournal}) {
        if ((areas & record.done & area) == 0)
            continue;
        completed |= area;
        if (steps.markDone)
            steps.markDone(area);
    }
    // A stock posting the record holds as done leaves no record of its own behind, whatever this
    // run is asked: a later posting would take it for its own and complete it instead of posting.
    if ((record.done & kPostedStock) != 0)
        dropStockRecord();
    const int toPost = areas & ~record.done;

    if ((toPost & kPostedStock) != 0) {
        // The path is this posting's only for its own call, an error thrown from it included.
        struct RecordPathScope {
            explicit RecordPathScope(const QString& path) { StockPostingRecordPath = path; }
            ~RecordPathScope() { StockPostingRecordPath.clear(); }
            RecordPathScope(const RecordPathScope&) = delete;
            RecordPathScope& operator=(const RecordPathScope&) = delete;
        };
        bool done = false;
        {
            RecordPathScope scope(stockRecordPath);
            done = steps.stock();
        }
        if (done) {
            if ((toPost & ~kPostedStock) != 0 && !recordPath.isEmpty()) {
                // Saved with the next area's first state.
                completed |= kPostedStock;
                record.done |= kPostedStock;
                stockRecordLeft = true;
                if (steps.markDone)
                    steps.markDone(kPostedStock);
            } else {
                complete(kPostedStock);
                dropStockRecord();
            }
        }
        report(kPostedStock, done);
        if (!done && steps.restAfterStock)
            return finish();
    }

    // An area counted before it began and found grown since was written before a kill.
    const auto postCounted = [&](int area, int& before, const std::function<int()>& count,
                                 const std::function<bool()>& post) {
        if ((toPost & area) == 0)
            return;
        bool done = false;
        if (before >= 0 && count() > before) {
            done = true;
        } else {
            if (before < 0) {
                before = count();
                save();
            }
            done = post();
        }
        // The count before stays: a posting never saved is taken back by what it added.
        if (done)
            complete(area);
        report(area, done);
    };
    postCounted(kPostedStatement, record.statementBefore, steps.countStatement, steps.statement);
    postCounted(kPostedDueDates, record.dueDatesBefore, steps.countDueDates, steps.dueDates);

    if ((toPost & kPostedJournal) != 0) {
        const bool recorded = !record.journal.empty();
        if (!recorded) {
            record.journal = steps.journalLines();
            for (JournalLine& line : record.journal) {
                line.before = CountJournalLine(line);
                line.mirrorBefore = CountJournalLineMirror(line);
            }
            save();
        }
        // Lines alike (same day, account, code and text) share one count: as many of them are
        // written as it grew, the first ones.
        std::vector<int> written(record.journal.size(), -1);
        if (recorded) {
            for (std::size_t i = 0; i < record.journal.size(); ++i) {
                if (written[i] >= 0)
                    continue;
                const JournalLine& first = record.journal[i];
                int grown = std::max(CountJournalLine(first) - first.before, 0);
                for (std::size_t j = i; j < record.journal.size(); ++j) {
                    JournalLine& other = record.journal[j];
                    if (j != i && !alike(first, other))
                        continue;
                    if (other.done) {
                        written[j] = 1;
                        grown = std::max(grown - 1, 0);
                    } else {
                        written[j] = 0;
                    }
                }
                for (std::size_t j = i; j < record.journal.size() && grown > 0; ++j) {
                    if (written[j] == 0 && (j == i || alike(first, record.journal[j]))) {
                        written[j] = 2;
                        --grown;
                    }
                }
            }
        }
        std::vector<JournalLine*> pending;
        for (std::size_t i = 0; i < record.journal.size(); ++i) {
            JournalLine& line = record.journal[i];
            if (line.done)
                continue;
            if (recorded && written[i] == 2) {
                // Written before a kill, maybe without its month totals, or without its mirror on
                // the collections/payments account, whose sheet is written after.
                RepairInterruptedJournalTotals(line.month, line.year, countedAccount(line));
                line.done = true;
                if (line.mirrorBefore >= 0) {
                    JournalMirror mirror;
                    const JournalRegistrationRequest request = requestOf(line);
                    if (JournalMirrorOf(request, mirror)) {
                        const QString mirrorAccount = QString::number(mirror.accountNumber);
                        RepairInterruptedJournalTotals(line.month, line.year, mirrorAccount);
                        if (CountJournalLineMirror(line) <= line.mirrorBefore)
                            line.done = PostJournalMirror(request);
                    }
                }
            } else {
                pending.push_back(&line);
            }
        }
        if (!pending.empty())
            steps.journal(pending);
        bool done = true;
        for (const JournalLine& line : record.journal)
            done = done && line.done;
        // The lines stay with the record until its marks are saved: a posting never saved is taken
        // back by them.
        if (done)
            complete(kPostedJournal);
        else
            save();
        report(kPostedJournal, done);
    }
    return finish();
}

namespace {

struct StockRecordPathScope {
    explicit StockRecordPathScope(const QString& path) { StockPostingRecordPath = path; }
    ~StockRecordPathScope() { StockPostingRecordPath.clear(); }
    StockRecordPathScope(const StockRecordPathScope&) = delete;
    StockRecordPathScope& operator=(const StockRecordPathScope&) = delete;
};

// The account number of a line's "NN name" text, as the posting reads it.
int lineAccountNumber(const QString& account)
{
    bool ok = false;
    const int number = account.left(3).trimmed().toInt(&ok);
    return ok ? number : 0;
}

// Removes the registrations like the line (or like its mirror) that exceed those found before the
// posting began; false when one could not be removed.
bool removeExcess(int count, int before, int day, int month, int year, int accountNumber, const QString& code,
                  const QString& annotation)
{
    for (int n = count; n > std::max(before, 0); --n) {
        if (!RemoveJournalRegistration(day, month, year, accountNumber, code, annotation))
            return false;
    }
    return true;
}

}  // namespace

int UndoRecordedPosting(const QString& recordPath, const QString& stockRecordPath, DocumentPostingRecord& record,
                        const RecordedPostingUndo& undo)
{
    int left = 0;
    const auto save = [&] { WriteDocumentPostingRecord(recordPath, record); };
    const auto takenBack = [&](int area) {
        record.intended &= ~area;
        record.done &= ~area;
        save();
    };

    if (!stockRecordPath.isEmpty() && QFile::exists(stockRecordPath)) {
        bool completed = false;
        {
            StockRecordPathScope scope(stockRecordPath);
            completed = undo.completeStock && undo.completeStock();
        }
        if (completed && QFile::exists(stockRecordPath)) {
            record.done |= kPostedStock;
            save();
            DeleteFileIfExists(stockRecordPath);
        } else if (!completed) {
            left |= kPostedStock;
        }
        // Else the stock record was cut short by a kill while it was written, before any movement:
        // the stock posting removed it, and there is no stock to take back.
    }
    if ((left & kPostedStock) == 0 && (record.done & kPostedStock) != 0) {
        if (undo.stock && undo.stock())
            takenBack(kPostedStock);
        else
            left |= kPostedStock;
    }

    // An area counted before it began is taken back when its count grew; one recorded without its
    // count (an older record) when it was done.
    const auto removeCounted = [&](int area, int& before, const std::function<int()>& count,
                                   const std::function<bool()>& remove) {
        if ((record.intended & area) == 0 && (record.done & area) == 0)
            return;
        const bool written = before >= 0 ? count() > before : (record.done & area) != 0;
        if (written && !remove()) {
            left |= area;
            return;
        }
        before = -1;
        takenBack(area);
    };
    removeCounted(kPostedStatement, record.statementBefore, undo.countStatement, undo.removeStatement);
    removeCounted(kPostedDueDates, record.dueDatesBefore, undo.countDueDates, undo.removeDueDates);

    for (auto line = record.journal.begin(); line != record.journal.end();) {
        bool removed = removeExcess(CountJournalLine(*line), line->before, line->day, line->month, line->year,
                                    line->accountNumber > 0 ? line->accountNumber : lineAccountNumber(line->account),
                                    line->code, line->description);
        JournalMirror mirror;
        if (removed && line->mirrorBefore >= 0 && JournalMirrorOf(requestOf(*line), mirror))
            removed = removeExcess(CountJournalLineMirror(*line), line->mirrorBefore, line->day, line->month,
                                   line->year, mirror.accountNumber, mirror.code, mirror.annotation);
        if (!removed) {
            left |= kPostedJournal;
            ++line;
            continue;
        }
        line = record.journal.erase(line);
        save();
    }
    if ((left & kPostedJournal) == 0)
        takenBack(kPostedJournal);

    if (left == 0) {
        DeleteFileIfExists(recordPath);
        if (!stockRecordPath.isEmpty())
            DeleteFileIfExists(stockRecordPath);
    }
    return left;
}

}  // namespace zel
