#include "accounting/recorded_posting.h"
#include "core/record_frames.h"
#include "accounting/record_set_aside.h"

#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/posting_records.h"
#include "core/posting_transaction.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/translation.h"
#include "core/warehouse_hooks.h"

#include <QByteArrayView>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zel {

namespace {

constexpr quint32 kMagic = 0x5A504443;  // "ZPDC"
// 2 had no done areas, identity, payment lines or payload, 4 no income flag, 5 no zero warning,
// mirror note or account number of its own, 6 no places of the journal rows; still read.
constexpr quint16 kVersion = 7;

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

namespace {

// A record of one state without a frame (saved before frames were used) is still read, its figures
// checked first: it has no check of its bytes.
DocumentPostingRecord decodeState(const QByteArray& bytes, bool unframed = false);

}  // namespace

RecordFileReading ReadDocumentPostingRecordFile(const QString& path)
{
    RecordFileReading reading;
    QFile file(path);
    if (!file.exists())
        return reading;
    if (!file.open(QIODevice::ReadOnly)) {
        reading.state = RecordFileReading::State::Damaged;
        reading.damage = QStringLiteral("illeggibile");
        return reading;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        reading.state = RecordFileReading::State::Unwritten;
        return reading;
    }
    if (!IsFramedRecord(bytes)) {
        reading.record = decodeState(bytes, true);
        reading.state = reading.record.empty() ? RecordFileReading::State::Damaged : RecordFileReading::State::Whole;
        if (reading.record.empty())
            reading.damage = QStringLiteral("alterato");
        return reading;
    }
    const RecordFrames frames = ReadRecordFrames(bytes);
    // Its first state, written in place, torn by a power cut before it reached the disk: as a name
    // without bytes, nothing it protects was written. A changed byte is damage, never this.
    if (FirstStateTorn(bytes, frames)) {
        reading.state = RecordFileReading::State::Unwritten;
        return reading;
    }
    if (!frames.whole.empty())
        reading.record = decodeState(frames.lastState(bytes));
    // A later state a power cut tore leaves the state before it, whole; nothing else does.
    if (!frames.whole.empty() && frames.tail != RecordFrames::Tail::Damaged && !reading.record.empty()) {
        reading.state = RecordFileReading::State::Whole;
        return reading;
    }
    reading.state = RecordFileReading::State::Damaged;
    reading.damage = RecordDamageText(bytes, frames);
    return reading;
}

DocumentPostingRecord ReadDocumentPostingRecord(const QString& path)
{
    RecordFileReading reading = ReadDocumentPostingRecordFile(path);
    return reading.state == RecordFileReading::State::Whole ? std::move(reading.record) : DocumentPostingRecord();
}

namespace {

// Figures a record of the earlier program can hold: a date, an amount of whole cents.
bool plausibleLine(const JournalLine& line)
{
    const double cents = line.amount * 100;
    return line.day >= 1 && line.day <= 31 && line.month >= 1 && line.month <= 12 && line.year >= 1900
           && line.year <= 2999 && std::isfinite(line.amount) && std::fabs(line.amount) < 1e13
           && std::fabs(cents - std::round(cents)) < 1e-4 && (line.amount == 0 || std::fabs(line.amount) >= 0.01)
           && line.before >= 0 && line.mirrorBefore >= -1 && line.accountNumber >= 0;
}

DocumentPostingRecord decodeState(const QByteArray& bytes, bool unframed)
{
    QDataStream in(bytes);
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
        if (version >= 7 && !ReadJournalPlacements(in, line.placements))
            return {};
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
    if (unframed) {
        // No check of its bytes: whatever can be checked is, and a record that holds more than its
        // end, or a figure no posting writes, is not taken as it reads.
        if (!in.atEnd() || record.intended < 0 || record.intended > 0xFFFF || record.done < 0 || record.done > 0xFFFF
            || record.statementBefore < -1 || record.dueDatesBefore < -1)
            return {};
        for (const JournalLine& line : record.journal)
            if (!plausibleLine(line))
                return {};
    }
    return record;
}

QByteArray encodeRecord(const DocumentPostingRecord& record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << qint32(record.intended) << qint32(record.done) << record.identity
        << qint32(record.statementBefore) << qint32(record.dueDatesBefore) << quint32(record.journal.size());
    for (const JournalLine& line : record.journal) {
        out << qint32(line.day) << qint32(line.month) << qint32(line.year) << line.code << line.description
            << line.account << line.amount << line.payment << qint32(line.before) << qint32(line.mirrorBefore)
            << line.done << line.income << line.warnZero << line.omitNote << qint32(line.accountNumber);
        WriteJournalPlacements(out, line.placements);
    }
    out << record.payload << kMagic;
    return FramedRecordState(bytes);
}

// A later state of a record on disk is appended after its last whole state, in one write: a kill
// leaves the old state or the new one, and so does a power cut, even one that keeps only some of the
// write's sectors (the new frame then does not check). False when the file holds no whole framed
// state (cut short by a kill, or saved before frames were used): it is then saved whole.
bool appendRecordState(const QString& path, const DocumentPostingRecord& record)
{
    return !record.empty() && AppendPostingRecordFrame(path, encodeRecord(record));
}

}  // namespace

QByteArray EncodeDocumentPostingRecord(const DocumentPostingRecord& record)
{
    return encodeRecord(record);
}

bool SaveDocumentPostingRecordState(const QString& path, const DocumentPostingRecord& record,
                                    PostingTransaction& transaction)
{
    if (OwnFileExists(path) && appendRecordState(path, record)) {
        transaction.NoteRecord(path);
        return true;
    }
    return transaction.Flush() && WriteDocumentPostingRecord(path, record, Durability::Durable);
}

bool WriteDocumentPostingRecord(const QString& path, const DocumentPostingRecord& record, Durability durability)
{
    if (record.empty()) {
        DeleteFileIfExists(path);
        return !QFile::exists(path);
    }
    // Written where it stands, never renamed into place (a later state appended after the last
    // whole one); durable, flushed with its folder in one wait. A record made afresh replaces
    // nothing a rerun needs: a power cut before its flush leaves no record, a name without bytes or
    // a first state torn, which the next opening removes.
    const bool made = !OwnFileExists(path);
    const QString own = OwnFilePath(path);
    bool written = WritePostingRecordInPlace(own, encodeRecord(record));
    if (written && durability == Durability::Durable)
        written = FlushFilesToDisk({own}, made ? QStringList{FolderOfPath(own)} : QStringList());
    return written;
}

namespace {

// The account text the counts read the account number from.
QString countedAccount(const JournalLine& line)
{
    return line.accountNumber > 0 ? QString::number(line.accountNumber) : line.account;
}

}  // namespace

QString FileOfAnotherFolder(const DocumentPostingRecord& record)
{
    for (const DocumentPostingRecord::JournalLine& line : record.journal)
        if (const QString named = FileOfAnotherFolder(line.placements); !named.isEmpty())
            return named;
    return QString();
}

PostingUnderWay ReadPostingUnderWay(const QString& recordPath, DocumentPostingRecord& record,
                                    const std::function<bool(const QByteArray& payload)>& decode)
{
    PostingUnderWay underWay;
    underWay.recordPath = recordPath;
    if (!FileExists(recordPath))
        return underWay;
    RecordFileReading reading = ReadDocumentPostingRecordFile(OwnFilePath(recordPath));
    record = std::move(reading.record);
    switch (reading.state) {
    case RecordFileReading::State::Missing: return underWay;
    case RecordFileReading::State::Unwritten:
        // Cut off before it reached the disk: nothing it protects was written.
        DeleteFileIfExists(recordPath);
        return underWay;
    case RecordFileReading::State::Whole:
        if (decode(record.payload)) {
            // A record naming a sheet outside this data folder is put aside once and the user told:
            // it is completed nowhere and stops no later posting.
            if (SetAsideRecordOfAnotherFolder(recordPath, FileOfAnotherFolder(record), PostingHeldByRecord(record)))
                return underWay;
            underWay.state = PostingUnderWay::State::ToComplete;
            return underWay;
        }
        reading.damage = QStringLiteral("alterato");
        break;
    case RecordFileReading::State::Damaged: break;
    }
    // Its posting may have written: never run again from a guess, never removed in silence. One that
    // cannot be moved stays, and stops its posting: the next one would write over it.
    if (!SetAsideDamagedRecord(recordPath, QStringLiteral("è danneggiata (") + reading.damage + u')',
                               DescribeRecordedPosting(record), &underWay.blocked)
        && OwnFileExists(recordPath)) {
        if (underWay.blocked.isEmpty())
            underWay.blocked = QStringLiteral("la registrazione interrotta ") + QFileInfo(recordPath).fileName()
                               + QStringLiteral(" non si è potuta leggere");
        underWay.state = PostingUnderWay::State::Blocked;
    }
    record = DocumentPostingRecord();
    return underWay;
}

RecordedRunState CompleteRecordedRun(const QString& recordPath, const RecordedRunCompletion& completion)
{
    const auto removeCompanions = [&] {
        for (const QString& path : completion.companions)
            DeleteFileIfExists(path);
    };
    DocumentPostingRecord record;
    const PostingUnderWay underWay = ReadPostingUnderWay(recordPath, record, completion.decode);
    if (underWay.isBlocked()) {
        // A damaged record that could not be put aside stays, and keeps its posting waiting: what
        // is beside it stays as well, and no later posting writes over it.
        ReportPostingBlockedByRecord(completion.what, underWay);
        return RecordedRunState::Failed;
    }
    if (!underWay.toComplete()) {
        removeCompanions();
        return RecordedRunState::None;
    }
    bool onDisk = RecordedPostingOnDisk(record, QString());
    for (const QString& path : completion.companions)
        onDisk = onDisk && !OwnFileExists(path);
    if (!completion.rerunMarked && (record.intended & ~record.done) == 0 && onDisk) {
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

bool RecordedPostingOnDisk(const DocumentPostingRecord& record, const QString& stockRecordPath)
{
    if (!stockRecordPath.isEmpty() && OwnFileExists(stockRecordPath))
        return false;
    for (const JournalLine& line : record.journal)
        if (line.done && !line.placements.empty() && !JournalPlacementsWritten(line.placements))
            return false;
    return true;
}

void SettleFinishedPostingRecord(const QString& recordPath, DocumentPostingRecord& record)
{
    if (record.journal.empty())
        return;
    record.journal.clear();
    WriteDocumentPostingRecord(recordPath, record, Durability::KillSafe);
}

int CountJournalLine(const JournalLine& line)
{
    return CountJournalRegistrations(line.day, line.month, line.year, countedAccount(line), line.code,
                                     line.description);
}

namespace {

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
    for (const JournalLine* line : lines) {
        requests.push_back(requestOf(*line));
        requests.back().placing = line->placing;
    }
    return requests;
}

void MarkWrittenJournalLines(std::vector<JournalLine*>& lines, const std::vector<JournalRegistrationRequest>& requests)
{
    for (std::size_t i = 0; i < lines.size() && i < requests.size(); ++i)
        lines[i]->done = requests[i].written;
}

void PostJournalLinesOfRecord(std::vector<JournalLine*>& lines)
{
    std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(lines);
    PostJournalRegistrations(requests);
    MarkWrittenJournalLines(lines, requests);
}

int RunRecordedPosting(const QString& recordPath, const QString& stockRecordPath, DocumentPostingRecord& record,
                       int areas, const RecordedPostingSteps& steps)
{
    int completed = 0;
    // The run is one transaction: the record's states after the one on disk are saved kill-safe and
    // reach the disk at its flushes, which come before anything that relies on them is written and
    // before the stock record goes. A record on disk that the transaction did not save (its owner's)
    // is flushed with the rest.
    PostingTransaction transaction;
    bool onDisk = !recordPath.isEmpty() && OwnFileExists(recordPath);
    if (onDisk) {
        transaction.NoteRecord(recordPath, true);
    }
    const auto save = [&] {
        if (recordPath.isEmpty())
            return true;
        if (onDisk && appendRecordState(recordPath, record)) {
            transaction.NoteRecord(recordPath);
            return true;
        }
        if (record.empty()) {
            DeleteFileIfExists(recordPath);
            onDisk = false;
            return true;
        }
        // A record not on disk yet replaces nothing a rerun needs: saved whole and flushed with
        // everything written so far, in one wait.
        onDisk = transaction.UpdateRecord(recordPath, encodeRecord(record)) && transaction.Flush();
        return onDisk;
    };
    // The stock record goes once everything the stock posting wrote is flushed: until then a power
    // cut may have taken back its movements or articles while a mark of it done reached the disk,
    // and the record is what completes them again.
    const auto dropStockRecordAfterFlush = [&] {
        if (!stockRecordPath.isEmpty())
            transaction.RemoveAfterFlush(stockRecordPath);
    };
    const auto finish = [&] {
        if (steps.lastWrites && steps.lastWrites(transaction))
            save();
        transaction.Finish();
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
    // An area counted before it began and marked done is trusted only while its count shows it: a
    // power cut may have kept the mark and taken back the rows.
    const auto countedDone = [&](int area, int before, const std::function<int()>& count) {
        return (record.done & area) == 0 || before < 0 || !count || count() > before;
    };
    if ((areas & record.done & kPostedStatement) != 0
        && !countedDone(kPostedStatement, record.statementBefore, steps.countStatement))
        record.done &= ~kPostedStatement;
    if ((areas & record.done & kPostedDueDates) != 0
        && !countedDone(kPostedDueDates, record.dueDatesBefore, steps.countDueDates))
        record.done &= ~kPostedDueDates;
    // Journal lines marked done are trusted only when their rows are at their places, and their
    // months' totals not marked as behind their sheets (a power cut that kept the rows and the mark
    // of them done may have taken back the totals): a line not trusted is completed, which finds its
    // rows and sums their months again.
    const auto totalsPending = [](const JournalLine& line) {
        for (const JournalPlacement& p : line.placements)
            if (OwnFileExists(MonthlyTotalsPendingMarkPath(p.sheetPath)))
                return true;
        return false;
    };
    if ((areas & kPostedJournal) != 0) {
        for (JournalLine& line : record.journal) {
            if (line.done && !line.placements.empty()
                && (!JournalPlacementsWritten(line.placements) || totalsPending(line))) {
                line.done = false;
                record.done &= ~kPostedJournal;
            }
        }
    }
    // A stock posting marked done whose record is still there is completed from it, which writes
    // only what is missing.
    if ((areas & record.done & kPostedStock) != 0 && !stockRecordPath.isEmpty() && OwnFileExists(stockRecordPath)
        && steps.stock) {
        StockPostingRequest terms;
        terms.recordPath = stockRecordPath;
        if (steps.stock(terms))
            dropStockRecordAfterFlush();
    } else if ((record.done & kPostedStock) != 0) {
        // A stock posting the record holds as done leaves no record of its own behind, whatever this
        // run is asked: a later posting would take it for its own and complete it instead of posting.
        dropStockRecordAfterFlush();
    }
    // What an earlier run finished is only marked.
    for (int area : {kPostedStock, kPostedStatement, kPostedDueDates, kPostedJournal}) {
        if ((areas & record.done & area) == 0)
            continue;
        completed |= area;
        if (steps.markDone)
            steps.markDone(area);
    }
    const int toPost = areas & ~record.done;
    // The run works everything out before it writes: the stock posting planned and recorded, the
    // counts of the counted areas, the journal lines' numbers and places. Their records are saved
    // unflushed and reach the disk together with one flush; then every area is written, and the
    // run's last flush takes it all along before the records go. Two waits for the disk.
    StockPostingPlan plan;
    bool stockPlanned = false;
    bool stockDone = false;
    if ((toPost & kPostedStock) != 0) {
        StockPostingRequest terms;
        terms.recordPath = stockRecordPath;
        terms.plan = &plan;
        stockPlanned = steps.stock(terms);
        if (!stockPlanned) {
            report(kPostedStock, false);
            if (steps.restAfterStock)
                return finish();
        }
    }
    // The counts of the counted areas are taken before anything is written, and reach the disk with
    // the run's first flush, before their area is written.
    int countsSavedAt = -1;
    if ((toPost & kPostedStatement) != 0 && record.statementBefore < 0 && steps.countStatement)
        record.statementBefore = steps.countStatement(), countsSavedAt = 0;
    if ((toPost & kPostedDueDates) != 0 && record.dueDatesBefore < 0 && steps.countDueDates)
        record.dueDatesBefore = steps.countDueDates(), countsSavedAt = 0;
    if ((toPost & kPostedJournal) != 0 && record.journal.empty())
        record.journal = steps.journalLines();
    std::optional<StatementNumberTakenAhead> statementNumber;
    if ((toPost & kPostedStatement) != 0 && steps.statementTakesNumber && steps.countStatement
        && (countsSavedAt == 0 || steps.countStatement() <= record.statementBefore))
        statementNumber.emplace(transaction);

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
                countsSavedAt = transaction.flushes();
            }
            // The count reaches the disk before what it counts.
            if (countsSavedAt >= 0 && transaction.flushes() <= countsSavedAt)
                transaction.Flush();
            done = post();
        }
        // The count before stays: a posting never saved is taken back by what it added.
        if (done)
            complete(area);
        report(area, done);
    };
    // The lines placed before a kill or a power cut are found at their places, or written there now.
    std::vector<JournalLine*> placedBefore;
    if ((toPost & kPostedJournal) != 0)
        for (JournalLine& line : record.journal)
            if (!line.done && !line.placements.empty())
                placedBefore.push_back(&line);
    // Flushed by the run's last flush when the run holds their sheets, else each before its locks go.
    const auto completePlacedLines = [&] {
        if (placedBefore.empty())
            return;
        // An end flush of its own is not the run's: what the run writes next is followed again.
        const PostingTransaction::GoesOnAfter goesOn(transaction);
        for (JournalLine* line : placedBefore)
            line->done = CompleteJournalPlacements(
                line->placements, transaction,
                [&] {
                    save();
                    return true;
                },
                true);
    };
    // Once everything is worked out and recorded: the one flush, then the writes of the stock and of
    // the counted areas. False when the rest is not to be written.
    bool written = false;
    bool writing = true;
    const auto writeAreas = [&] {
        written = true;
        if (countsSavedAt == 0)
            countsSavedAt = transaction.flushes();
        if (!save() || !transaction.Flush()) {
            if (stockPlanned)
                report(kPostedStock, false);
            return writing = false;
        }
        if (stockPlanned) {
            stockDone = plan.Write();
            if (stockDone) {
                complete(kPostedStock);
                dropStockRecordAfterFlush();
            }
            report(kPostedStock, stockDone);
            if (!stockDone && steps.restAfterStock)
                return writing = false;
        }
        postCounted(kPostedStatement, record.statementBefore, steps.countStatement,
                    [&] { return steps.statement(transaction); });
        postCounted(kPostedDueDates, record.dueDatesBefore, steps.countDueDates, steps.dueDates);
        completePlacedLines();
        return true;
    };

    if ((toPost & kPostedJournal) != 0) {
        std::vector<JournalLine*> pending;
        for (JournalLine& line : record.journal)
            if (!line.done && line.placements.empty())
                pending.push_back(&line);
        if (!pending.empty()) {
            // The places reach the record, and the disk with the rest, before any row is written
            // there; the other areas are written then, the rows last.
            JournalPlacing placing;
            placing.transaction = &transaction;
            // Its last flush is the run's, after the marks.
            placing.endsWithCaller = true;
            placing.record = [&](std::vector<JournalRegistrationRequest>& requests) {
                for (std::size_t i = 0; i < pending.size() && i < requests.size(); ++i)
                    pending[i]->placements = requests[i].placements;
                return writeAreas();
            };
            for (JournalLine* line : pending)
                line->placing = &placing;
            steps.journal(pending);
            for (JournalLine* line : pending)
                line->placing = nullptr;
        }
    }
    // A journal call that placed nothing (none of its rows worth writing), or no journal at all.
    if (!written)
        writeAreas();
    if (!writing)
        return finish();
    if ((toPost & kPostedJournal) != 0) {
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

bool PlaceRecordedJournalLines(DocumentPostingRecord& record, std::vector<JournalRegistrationRequest>& requests,
                               PostingTransaction& transaction, bool* refused)
{
    if (refused)
        *refused = false;
    if (requests.size() != record.journal.size() || !PlaceJournalRegistrations(requests, transaction, refused))
        return false;
    for (std::size_t i = 0; i < requests.size(); ++i)
        record.journal[i].placements = requests[i].placements;
    return true;
}

bool JournalPlacedWithRecord(const DocumentPostingRecord& record)
{
    if ((record.intended & kPostedJournal) == 0 || record.journal.empty())
        return false;
    for (const JournalLine& line : record.journal)
        if (line.placements.empty())
            return false;
    return true;
}

bool WritePlacedJournalLines(DocumentPostingRecord& record, PostingTransaction& transaction,
                             const std::function<bool()>& save)
{
    std::vector<JournalPlacement> placements;
    for (const JournalLine& line : record.journal)
        placements.insert(placements.end(), line.placements.begin(), line.placements.end());
    const auto putBack = [&] {
        std::size_t i = 0;
        for (JournalLine& line : record.journal)
            for (JournalPlacement& p : line.placements)
                p = placements[i++];
    };
    const bool written = CompleteJournalPlacements(placements, transaction, [&] {
        putBack();
        return save();
    });
    putBack();
    if (written) {
        for (JournalLine& line : record.journal)
            line.done = true;
        record.done |= kPostedJournal;
    } else {
        // The accounts whose rows are not there, as the journal's own posting names them.
        for (const JournalLine& line : record.journal)
            if (!JournalPlacementsWritten(line.placements))
                FailedJournalAccounts += QStringLiteral(" \"") + line.account + u'"';
    }
    return written;
}

namespace {

// The account number of a line's "NN name" text, as the posting reads it.
int lineAccountNumber(const QString& account)
{
    bool ok = false;
    const int number = account.left(3).trimmed().toInt(&ok);
    return ok ? number : 0;
}

// Removes the registrations like the line (or like its mirror) that exceed those found before the
// posting began; false when one could not be removed. Only for a line of a record written before
// the journal's places were recorded: lines posted now carry their places.
bool removeExcess(int count, int before, int day, int month, int year, int accountNumber, const QString& code,
                  const QString& annotation, PostingTransaction& transaction)
{
    for (int n = count; n > std::max(before, 0); --n) {
        if (!RemoveJournalRegistration(day, month, year, accountNumber, code, annotation, &transaction))
            return false;
    }
    return true;
}

}  // namespace

int UndoRecordedPosting(const QString& recordPath, const QString& stockRecordPath, DocumentPostingRecord& record,
                        const RecordedPostingUndo& undo)
{
    int left = 0;
    // One transaction: what every area takes back is written, then flushed once, and only then do
    // the records go. The record already holds what the undo needs (the counts before, the rows'
    // places and bytes); its one later state, the stock taken back, is appended to it and flushed
    // with the rest. A rerun takes back again whatever is still there: the rows found at their
    // places, the areas whose count still shows them.
    PostingTransaction transaction;
    const bool recorded = OwnFileExists(recordPath);
    if (recorded)
        transaction.NoteRecord(recordPath, true);
    const auto save = [&] {
        if (recorded)
            SaveDocumentPostingRecordState(recordPath, record, transaction);
    };
    // The reversal of the stock keeps its own record beside the posting's: a rerun completes it
    // instead of posting the reversal twice, and trusts the stock's mark of it only once that record
    // is gone (after the flush that takes the mark to the disk).
    const QString reversalPath = stockRecordPath.isEmpty() ? QString() : stockRecordPath + u'R';
    const bool reversalThere = !reversalPath.isEmpty() && OwnFileExists(reversalPath);

    if (!stockRecordPath.isEmpty() && OwnFileExists(stockRecordPath)) {
        bool completed = false;
        {
            StockPostingRequest terms;
            terms.recordPath = stockRecordPath;
            completed = undo.completeStock && undo.completeStock(terms);
        }
        if (completed && OwnFileExists(stockRecordPath)) {
            record.done |= kPostedStock;
            transaction.RemoveAfterFlush(stockRecordPath);
        } else if (!completed) {
            left |= kPostedStock;
        }
        // Else the stock record was cut short by a kill while it was written, before any movement:
        // the stock posting removed it, and there is no stock to take back.
    }
    if ((left & kPostedStock) == 0 && ((record.done & kPostedStock) != 0 || reversalThere)) {
        bool reversed = false;
        {
            StockPostingRequest terms;
            terms.recordPath = reversalPath;
            reversed = undo.stock && undo.stock(terms, transaction);
        }
        if (reversed) {
            record.intended &= ~kPostedStock;
            record.done &= ~kPostedStock;
            save();
            if (!reversalPath.isEmpty())
                transaction.RemoveAfterFlush(reversalPath);
        } else {
            left |= kPostedStock;
        }
    }

    // An area counted before it began is taken back while its count shows it grown; one recorded
    // without its count (an older record) when it was done.
    const auto removeCounted = [&](int area, int before, const std::function<int()>& count,
                                   const std::function<bool()>& remove) {
        if ((record.intended & area) == 0 && (record.done & area) == 0)
            return;
        const bool written = before >= 0 ? count() > before : (record.done & area) != 0;
        if (written && !remove())
            left |= area;
    };
    removeCounted(kPostedStatement, record.statementBefore, undo.countStatement,
                  [&] { return undo.removeStatement(transaction); });
    removeCounted(kPostedDueDates, record.dueDatesBefore, undo.countDueDates,
                  [&] { return undo.removeDueDates(transaction); });

    // The sheets the rows leave are saved whole: each new sheet waits beside the old one and all go
    // in place after one flush (made when a sheet is read again, at the latest at the end), where
    // each would otherwise wait for the disk before its rename.
    if (recorded)
        transaction.HoldReplacementsUntilFlush();
    std::vector<const JournalPlacement*> summedAgain;
    // The rows go from their sheets first, each sheet saved once whatever the number of its rows;
    // the months' totals change after, one change a sheet.
    JournalTotalsLater totalsLater;
    for (JournalLine& line : record.journal) {
        bool removed = true;
        if (!line.placements.empty()) {
            // Its rows by their places and bytes: whatever else the sheets hold like them stays. Each
            // month is summed again once every row is out: a power cut may have kept a removal
            // without its totals.
            removed = RemoveRecordedJournalLine(line, transaction, false, &totalsLater) == JournalRowOutcome::Done;
            for (const JournalPlacement& placement : line.placements)
                summedAgain.push_back(&placement);
        } else if (line.done) {
            // An older record's line, written before places were recorded.
            removed = removeExcess(CountJournalLine(line), line.before, line.day, line.month, line.year,
                                   line.accountNumber > 0 ? line.accountNumber : lineAccountNumber(line.account),
                                   line.code, line.description, transaction);
            JournalMirror mirror;
            if (removed && line.mirrorBefore >= 0 && JournalMirrorOf(requestOf(line), mirror))
                removed = removeExcess(CountJournalLineMirror(line), line.mirrorBefore, line.day, line.month,
                                       line.year, mirror.accountNumber, mirror.code, mirror.annotation, transaction);
        }
        // A line never placed wrote nothing.
        if (!removed)
            left |= kPostedJournal;
    }
    if (!totalsLater.Apply())
        left |= kPostedJournal;
    for (const JournalPlacement* placement : summedAgain)
        if (!SumJournalMonthAgain(*placement, transaction))
            left |= kPostedJournal;

    if (left == 0) {
        transaction.RemoveAfterFlush(recordPath);
        if (!stockRecordPath.isEmpty())
            transaction.RemoveAfterFlush(stockRecordPath);
    }
    if (!transaction.Finish())
        left |= record.intended | kPostedStock;
    return left;
}

JournalRowOutcome FindRecordedJournalLine(DocumentPostingRecord::JournalLine& line,
                                          const std::vector<JournalPlacement>& taken, PostingTransaction* posting)
{
    JournalPlacement found;
    const int account = line.accountNumber > 0 ? line.accountNumber : lineAccountNumber(line.account);
    const JournalRowOutcome search =
        FindJournalRegistration(line.day, line.month, line.year, account, line.code, line.description, found, taken,
                                posting);
    if (search == JournalRowOutcome::Done)
        line.placements = {found};
    return search;
}

JournalRowOutcome RemoveRecordedJournalLine(const DocumentPostingRecord::JournalLine& line,
                                            PostingTransaction& transaction, bool again, JournalTotalsLater* later)
{
    bool removed = true;
    for (const JournalPlacement& placement : line.placements) {
        removed = RemovePlacedJournalRegistration(placement, transaction, later) != JournalRowOutcome::Failed && removed;
        if (again)
            removed = SumJournalMonthAgain(placement, transaction, later) && removed;
    }
    return removed ? JournalRowOutcome::Done : JournalRowOutcome::Failed;
}

}  // namespace zel
