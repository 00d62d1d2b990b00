#include "accounting/journal_numbers.h"

#include "accounting/statement_archive.h"
#include "core/accounting_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/busy_questions.h"
#include "core/resource_register.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace zel {

namespace {

constexpr int kDefaultNumber = 1000;
// The file is held only for a read and a two-line write, so it frees up quickly; the attempts cover
// a few seconds of a slow network.
constexpr int kLockAttempts = 20;
// The largest next number a counter may hold: far above any real journal, far enough below the int
// range that taking numbers never overflows.
constexpr int kLargestProgressive = 999999999;
// A single station keeps its counters in memory; the file is kept this many numbers ahead of them,
// so that a program killed before its close never hands out again a number it gave.
constexpr int kReservedNumbers = 100;

const QString kLoadTag = QStringLiteral("LoadNumProgrPNota");
const QString kSaveTag = QStringLiteral("SaveNumProgrPNota");

// What NumPrgPN.dat is known to hold since this program last read or wrote it (0 unknown).
struct CountersOnFile {
    int journal = 0;
    int statement = 0;
};
CountersOnFile onFile;
const StateResetRegistration resetCountersOnFile([] { onFile = CountersOnFile(); });

// Takes the lock of the counters, retrying while another station holds it. On failure, busy tells
// whether the file was still held by another station after every attempt.
bool LockCounters(SharedFile& lock, const QString& path, bool* busy = nullptr)
{
    if (busy)
        *busy = false;
    for (int i = 1; i <= kLockAttempts; ++i) {
        const bool locked = lock.LockOnly(path);
        const int code = TakeIOResult();
        if (locked)
            return true;
        if (code != kIoSharingViolation || i == kLockAttempts) {
            TraceDebugEvent(kLoadTag, code);
            if (busy)
                *busy = code == kIoSharingViolation;
            return false;
        }
        WaitSeconds(i * 0.05);
    }
    return false;
}

// The counters' file locked, asking the user to retry while another station holds it. False when
// it cannot be had for another reason, or the user gives up.
bool lockCountersWaiting(SharedFile& lock)
{
    // Rounds of attempts a posting that holds its locks waits on its own: another station holds the
    // file only while it takes its numbers.
    constexpr int kQuietRounds = 100;
    int quietRounds = 0;
    for (;;) {
        bool busy = false;
        if (LockCounters(lock, GetNumProgrPNotaPath(), &busy))
            return true;
        if (!busy)
            return false;
        if (BusyQuestionsAreWithheld()) {
            if (++quietRounds > kQuietRounds)
                return false;
            continue;
        }
        if (!AskYesNo(QStringLiteral("Archivio occupato, riprovare")))
            return false;
    }
}

// The lines of a journal sheet come four to a registration; the fourth is the code, "|" and the
// progressive number.
int HighestNumberInRows(const QByteArray& rows)
{
    const QList<QByteArray> lines = rows.split('\n');
    int highest = 0;
    for (qsizetype i = 3; i < lines.size(); i += 4) {
        const QByteArray& line = lines[i];
        const qsizetype bar = line.indexOf('|');
        if (bar < 0)
            continue;
        bool ok = false;
        const int number = line.mid(bar + 1).trimmed().toInt(&ok);
        if (ok && number <= kLargestProgressive)
            highest = std::max(highest, number);
    }
    return highest;
}

int HighestNumberInSheet(const QString& path)
{
    BinaryFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return 0;
    }
    const QByteArray rows = file.Read(file.Size());
    file.Close();
    TakeIOResult();
    return HighestNumberInRows(rows);
}

int HighestStoredJournalNumber()
{
    // Month sheets M<mm>000<nn>.<yy> and single sheets Msc000<nn>.Unc.
    static const QRegularExpression sheetName(QStringLiteral("^M(\\d\\d|SC)000\\d+\\.\\w+$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString folder = ResolveFolderOrDataFolder(JournalFolder);
    int highest = 0;
    for (const QString& name : QDir(FindExistingPath(folder)).entryList(QDir::Files))
        if (sheetName.match(name).hasMatch())
            highest = std::max(highest, HighestNumberInSheet(BuildFilePath(folder, name)));
    return highest;
}

int HighestStoredStatementNumber()
{
    const QString folder = ResolveFolderOrDataFolder(ArchiveRootFolder);
    int highest = 0;
    for (const QString& name : QDir(FindExistingPath(folder)).entryList({QStringLiteral("EstCon*.ARC")}, QDir::Files)) {
        BinaryFile file;
        if (!file.OpenRead(BuildFilePath(folder, name))) {
            TakeIOResult();
            continue;
        }
        const QByteArray bytes = file.Read(file.Size());
        file.Close();
        TakeIOResult();
        for (qsizetype at = 0; at + kStatementRecordSize <= bytes.size(); at += kStatementRecordSize) {
            if (bytes[at + kStatementRecordSize - 1] != 'N')
                continue;
            RecStatementOperation operation;
            DecodeStatementBlock(bytes.constData() + at, operation);
            const int number = operation.ProgressiveNumber;
            if (number <= kLargestProgressive)
                highest = std::max(highest, number);
        }
    }
    return highest;
}

// A counter line: a number from 1 to the largest; the statement's line may also be blank or 0 (the
// journal's number). False for anything else: the file is damaged.
bool ReadCounterLine(const QString& line, bool statement, int& number)
{
    if (statement && (line.isEmpty() || line == QLatin1String("0"))) {
        number = 0;
        return true;
    }
    // Digits only: a conversion stops at a zero byte, and "25" followed by the zeros a power cut
    // leaves would read as 25.
    if (line.isEmpty() || !std::all_of(line.begin(), line.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool ok = false;
    const qint64 value = line.toLongLong(&ok);
    if (!ok || value < 1 || value > kLargestProgressive)
        return false;
    number = int(value);
    return true;
}

QString CorrectionWarning(bool journal, const QString& line, int number)
{
    // The line as far as it reads: no zeros or control characters of a damaged file, and not all of
    // a long one.
    constexpr qsizetype kShown = 20;
    QString text;
    for (const QChar c : line)
        if (c.isPrint())
            text += c;
    if (text.size() > kShown)
        text = text.left(kShown) + QStringLiteral("...");
    return QStringLiteral("Il numero progressivo ")
           + (journal ? QStringLiteral("di prima nota") : QStringLiteral("degli estratti conto"))
           + QStringLiteral(" (\"") + text + QStringLiteral("\") del file NumPrgPN.dat non è valido: è stato corretto in ")
           + QString::number(number) + u'.';
}

// Reads the two counters over the defaults. A missing file gives the defaults; a line that is no
// number in range is corrected from the numbers stored in the sheets or the statements, and the
// warning to show (once the lock is let go) is returned.
QString ReadCounters(bool& corrected)
{
    corrected = false;
    NextJournalProgressive = kDefaultNumber;
    NextStatementProgressive = kDefaultNumber;
    onFile = CountersOnFile();
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(GetNumProgrPNotaPath()));
    if (!CheckReadIOResult(kLoadTag) || !opened)
        return QString();
    const QString first = file.ReadLine().trimmed();
    const QString second = file.ReadLine().trimmed();
    file.Close();
    TakeIOResult();
    // A file with no count in it (empty, blanks or zeros) is what a power cut leaves of a file just
    // made: both series start past the numbers stored, told in one warning.
    const auto blank = [](const QString& line) {
        return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isNull() || c.isSpace(); });
    };
    if (blank(first) && blank(second)) {
        TraceDebugEvent(kLoadTag, 106);
        NextJournalProgressive = std::max(kDefaultNumber, HighestStoredJournalNumber() + 1);
        NextStatementProgressive = std::max(kDefaultNumber, HighestStoredStatementNumber() + 1);
        corrected = true;
        return QStringLiteral("Il file NumPrgPN.dat è vuoto (scrittura interrotta): i numeri progressivi ripartono "
                              "dopo quelli registrati, prima nota da ")
               + QString::number(NextJournalProgressive) + QStringLiteral(", estratti conto da ")
               + QString::number(NextStatementProgressive) + u'.';
    }
    QString warning;
    int journal = 0;
    const bool journalRead = ReadCounterLine(first, false, journal);
    if (!journalRead) {
        TraceDebugEvent(kLoadTag, 106);
        journal = std::max(kDefaultNumber, HighestStoredJournalNumber() + 1);
        warning = CorrectionWarning(true, first, journal);
        corrected = true;
    } else {
        onFile.journal = journal;
    }
    int statement = 0;
    if (!ReadCounterLine(second, true, statement)) {
        TraceDebugEvent(kLoadTag, 106);
        statement = std::max(kDefaultNumber, HighestStoredStatementNumber() + 1);
        warning += (warning.isEmpty() ? QString() : QStringLiteral("\n")) + CorrectionWarning(false, second, statement);
        corrected = true;
    } else if (statement == 0 && !journalRead) {
        // The statement's count was the journal's, which is lost: it starts past the statements
        // stored as well as at the journal's corrected count.
        statement = std::max(journal, HighestStoredStatementNumber() + 1);
        if (statement != journal)
            warning += QStringLiteral("\n") + CorrectionWarning(false, second, statement);
    } else {
        onFile.statement = statement == 0 ? journal : statement;
    }
    NextJournalProgressive = journal;
    NextStatementProgressive = statement == 0 ? journal : statement;
    return warning;
}

// The counters written over the file where it stands, in one write of less than a sector, when
// they take no fewer bytes than it holds (they only grow), or into the file made under its own name
// when there is none; never renamed into place: a share may keep a later rename in the folder and
// lose this one, and with it the numbers reserved, to be handed out again. A power cut keeps the
// old count or the new (a file just made may be left empty: read as damaged, it is corrected past
// the numbers stored). Durable: flushed before it returns; kill-safe, within a posting: the caller
// has it flushed with the posting. False when shorter counters would leave old bytes behind, or the
// file could not be written: it is then saved whole.
bool writeCountersInPlace(const QString& path, const QByteArray& bytes, Durability durability)
{
    const bool existing = FileExists(path);
    BinaryFile file;
    const bool opened = existing ? file.OpenReadWrite(path) : file.Create(path);
    TakeIOResult();
    if (!opened)
        return false;
    bool written = false;
    try {
        if (file.Size() <= bytes.size()) {
            file.WriteAt(0, bytes.constData(), bytes.size());
            written = true;
        }
    } catch (const IoError&) {
        written = false;
    }
    // The file as it stands (its name may differ from ours in letter case): a flush of a name not
    // there would flush nothing and tell no failure.
    const QString writtenPath = file.path();
    written = file.Close() && written;
    TakeIOResult();
    if (written && durability == Durability::Durable)
        written = FlushFilesToDisk({writtenPath}, existing ? QStringList() : QStringList{FolderOfPath(writtenPath)});
    return written;
}

// Under the lock held by the caller, or alone for a single station.
bool WriteCounters(SharedFile* lock, int journal, int statement, Durability durability = Durability::Durable)
{
    const QString path = GetNumProgrPNotaPath();
    const QByteArray bytes = QByteArray::number(journal) + "\r\n" + QByteArray::number(statement) + "\r\n";
    const bool inPlace = writeCountersInPlace(path, bytes, durability);
    const bool written =
        inPlace || (lock ? lock->Replace(path, bytes, durability) : ReplaceFileContents(path, bytes, durability));
    if (written)
        onFile = {journal, statement};
    else
        CheckWriteIOResult(kSaveTag);
    TakeIOResult();
    return written;
}

bool WriteCounters(SharedFile* lock, Durability durability = Durability::Durable)
{
    return WriteCounters(lock, NextJournalProgressive, NextStatementProgressive, durability);
}

// The number after count numbers from counter, or 0 when they would pass the largest.
int NumberAfter(int counter, int count)
{
    const qint64 next = qint64(counter) + count;
    if (counter < 1 || next > kLargestProgressive) {
        TraceDebugEvent(kSaveTag, 106);
        return 0;
    }
    return int(next);
}

// Said when a series cannot give the numbers asked: nothing is numbered (and so nothing posted)
// until the counter is set back by hand.
QString ExhaustedSeriesError(bool journal, int counter, int count)
{
    const qint64 left = std::max<qint64>(0, qint64(kLargestProgressive) - counter);
    return QStringLiteral("Numeri progressivi ")
           + (journal ? QStringLiteral("di prima nota") : QStringLiteral("degli estratti conto"))
           + QStringLiteral(" esauriti: ne servono ") + QString::number(count) + QStringLiteral(", ne restano ")
           + QString::number(left) + QStringLiteral(" (ultimo ") + QString::number(kLargestProgressive - 1)
           + QStringLiteral("). Registrazione non eseguita: correggere il numero in NumPrgPN.dat");
}

}  // namespace

QString GetNumProgrPNotaPath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("NumPrgPN.dat"));
}

void LoadNumProgrPNota(bool force)
{
    if (!force && !MultiUserMode)
        return;
    bool corrected = false;
    QString warning;
    if (!MultiUserMode) {
        warning = ReadCounters(corrected);
        if (corrected)
            WriteCounters(nullptr);
    } else {
        // Read under the lock, so that a corrected file is written over what was read.
        SharedFile lock(SharedFile::LockOn::Companion);
        const bool locked = LockCounters(lock, GetNumProgrPNotaPath());
        warning = ReadCounters(corrected);
        if (corrected && locked)
            WriteCounters(&lock);
        lock.Close();
        TakeIOResult();
    }
    if (!warning.isEmpty())
        ShowWarning(warning);
}

void SaveNumProgrPNota(bool force)
{
    if (!force && !MultiUserMode)
        return;
    if (!MultiUserMode) {
        WriteCounters(nullptr);
        return;
    }
    SharedFile lock(SharedFile::LockOn::Companion);
    if (LockCounters(lock, GetNumProgrPNotaPath())) {
        // A count this station has not changed since it last read or wrote the file (the
        // workspace's close) is left as the file holds it now: another station may have taken
        // numbers since, which would be handed out again. A count set here (by hand) is written.
        const CountersOnFile known = onFile;
        const int journal = NextJournalProgressive;
        const int statement = NextStatementProgressive;
        bool corrected = false;
        ReadCounters(corrected);
        if (journal != known.journal)
            NextJournalProgressive = journal;
        if (statement != known.statement)
            NextStatementProgressive = statement;
        WriteCounters(&lock);
    } else {
        TraceDebugEvent(kSaveTag, kIoSharingViolation);
    }
    lock.Close();
    TakeIOResult();
}

bool ProgressiveNumbersLeft(bool journal, int count)
{
    LoadNumProgrPNota(false);
    const int counter = journal ? NextJournalProgressive : NextStatementProgressive;
    count = std::max(count, 1);
    if (NumberAfter(counter, count) != 0)
        return true;
    ShowError(ExhaustedSeriesError(journal, counter, count));
    return false;
}

int TakeNextProgressiveNumber(bool journal)
{
    return TakeNextProgressiveNumbers(journal, 1);
}

namespace {

thread_local int t_statementNumberAhead = 0;

}  // namespace

StatementNumberTakenAhead::StatementNumberTakenAhead(PostingTransaction& transaction)
    : previous_(std::exchange(t_statementNumberAhead, 0))
{
    t_statementNumberAhead = std::max(0, TakeNextProgressiveNumbers(false, 1, &transaction));
}

StatementNumberTakenAhead::~StatementNumberTakenAhead()
{
    t_statementNumberAhead = previous_;
}

int TakeNextProgressiveNumbers(bool journal, int count, PostingTransaction* transaction)
{
    if (!journal && count <= 1 && t_statementNumberAhead > 0)
        return std::exchange(t_statementNumberAhead, 0);
    int& counter = journal ? NextJournalProgressive : NextStatementProgressive;
    count = std::max(count, 1);
    if (!MultiUserMode) {
        const int next = NumberAfter(counter, count);
        if (next == 0) {
            ShowError(ExhaustedSeriesError(journal, counter, count));
            return 0;
        }
        // The file is moved ahead before the number is given: after a kill the next opening starts
        // past every number this run gave. A failed write is traced and retried at the next take.
        // Within a posting transaction it is saved kill-safe and reaches the disk with the record,
        // before any row bearing the numbers (a power cut that takes it back leaves the record,
        // whose completion moves the count past its numbers): no wait of its own.
        if (next > (journal ? onFile.journal : onFile.statement)) {
            const int reserved = int(std::min<qint64>(qint64(next) + kReservedNumbers, kLargestProgressive));
            const Durability durability = transaction ? Durability::KillSafe : Durability::Durable;
            const bool saved = journal
                                   ? WriteCounters(nullptr, reserved, std::max(NextStatementProgressive, onFile.statement),
                                                   durability)
                                   : WriteCounters(nullptr, std::max(NextJournalProgressive, onFile.journal), reserved,
                                                   durability);
            if (saved && transaction)
                transaction->Replaced(FindExistingPath(GetNumProgrPNotaPath()));
        }
        const int number = counter;
        counter = next;
        return number;
    }
    SharedFile lock(SharedFile::LockOn::Companion);
    // A number taken without the lock could be handed out twice: the user waits or goes without one.
    if (!lockCountersWaiting(lock))
        return 0;
    bool corrected = false;
    const QString warning = ReadCounters(corrected);
    const int number = counter;
    const int next = NumberAfter(counter, count);
    if (next != 0) {
        counter = next;
        // A count not saved gives no number: another station would hand it out again.
        if (!WriteCounters(&lock, transaction ? Durability::KillSafe : Durability::Durable)) {
            lock.Close();
            TakeIOResult();
            ShowError(QStringLiteral("Numeri progressivi non salvati in ") + GetNumProgrPNotaPath()
                      + QStringLiteral(": registrazione non eseguita"));
            return 0;
        }
        if (transaction)
            transaction->Replaced(FindExistingPath(GetNumProgrPNotaPath()));
    } else if (corrected) {
        WriteCounters(&lock);
    }
    lock.Close();
    TakeIOResult();
    if (!warning.isEmpty())
        ShowWarning(warning);
    if (next == 0)
        ShowError(ExhaustedSeriesError(journal, number, count));
    return next != 0 ? number : 0;
}

namespace {

// The series' count moved past the number and saved durably, when it is not past it already.
bool keepCounterPast(bool journal, int highest)
{
    if (highest <= 0)
        return true;
    int& counter = journal ? NextJournalProgressive : NextStatementProgressive;
    if (!MultiUserMode) {
        if (counter > highest)
            return true;
        counter = highest + 1;
        return WriteCounters(nullptr);
    }
    SharedFile lock(SharedFile::LockOn::Companion);
    // Another station taking its numbers holds the file a moment: the user waits, as for a number.
    if (!lockCountersWaiting(lock)) {
        lock.Close();
        TakeIOResult();
        return false;
    }
    bool corrected = false;
    ReadCounters(corrected);
    bool kept = true;
    if (counter <= highest || corrected) {
        counter = std::max(counter, highest + 1);
        kept = WriteCounters(&lock);
    }
    lock.Close();
    TakeIOResult();
    return kept;
}

}  // namespace

bool KeepJournalCounterPast(const QByteArray& rows)
{
    return keepCounterPast(true, HighestNumberInRows(rows));
}

bool KeepStatementCounterPast(int number)
{
    return keepCounterPast(false, number);
}

QString FillProgressiveNumberIfBlank(const QString& text, bool journal)
{
    if (IsNotBlank(text))
        return text;
    const int number = TakeNextProgressiveNumber(journal);
    return number > 0 ? FormatNumber(0, true, number) : QString();
}

}  // namespace zel
