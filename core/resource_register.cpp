#include "core/resource_register.h"

#include "core/busy_questions.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace zel {

namespace {

struct NamedLockState {
    QString LastNamedLockHolder;
    bool NamedLockUnavailable = false;
    // The names this program holds (taken by it and not released), as the register stores them,
    // with the station number they were taken under.
    QHash<QByteArray, int> heldHere;
    // Where each name stood in the register when last read. Records are only ever added at the end
    // and never moved, so a name stays where it was met until the register is emptied; the place is
    // checked before it is used.
    QHash<QByteArray, qint64> places;
};

NamedLockState namedLockState;

}  // namespace

QString& LastNamedLockHolder = namedLockState.LastNamedLockHolder;
bool& NamedLockUnavailable = namedLockState.NamedLockUnavailable;

namespace {

StateResetRegistration g_registerReset([] {
    namedLockState = NamedLockState();
});

constexpr int kQuietOpenAttempts = 7;
constexpr int kStateOffset = 0;
constexpr int kStationOffset = 1;
constexpr int kHolderOffset = 2;  // length byte, then the text
constexpr int kNameOffset = 101;  // length byte, then the text

// A length-prefixed text of at most 98 characters.
QString ReadText(const QByteArray& record, int offset)
{
    const int length = std::min<int>(uchar(record[offset]), kNamedLockTextLength);
    return DecodeWindows1252(record.mid(offset + 1, length));
}

void WriteText(QByteArray& record, int offset, const QString& text)
{
    const QByteArray bytes = EncodeWindows1252(text.left(kNamedLockTextLength)).left(kNamedLockTextLength);
    record[offset] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset + 1);
}

RecNamedLock DecodeRecord(const QByteArray& bytes)
{
    RecNamedLock record;
    record.State = uchar(bytes[kStateOffset]);
    record.Station = uchar(bytes[kStationOffset]);
    record.Holder = ReadText(bytes, kHolderOffset);
    record.Name = ReadText(bytes, kNameOffset);
    return record;
}

QByteArray EncodeRecord(const RecNamedLock& record)
{
    QByteArray bytes(kNamedLockRecordSize, '\0');
    bytes[kStateOffset] = char(record.State);
    bytes[kStationOffset] = char(uchar(record.Station));
    WriteText(bytes, kHolderOffset, record.Holder);
    WriteText(bytes, kNameOffset, record.Name);
    return bytes;
}

bool OpenQuietly(SharedFile& file, const QString& path)
{
    const bool opened = file.OpenReadWrite(path);
    TakeIOResult();
    return opened;
}

// Quiet attempts, the creation of a missing register, then the network question. The attempt
// counter runs on from the quiet attempts, so the first further failure asks at once.
bool OpenRegister(SharedFile& file, const QString& path)
{
    int attempt = 0;
    for (; attempt < kQuietOpenAttempts; ++attempt) {
        WaitSeconds(attempt * 0.12);
        if (OpenQuietly(file, path))
            return true;
    }
    // Only a missing register is created: a file that exists (held by another station, say) is
    // never emptied here.
    const bool created = file.CreateNew(path);
    TakeIOResult();
    if (created)
        return true;
    for (;;) {
        if (OpenQuietly(file, path))
            return true;
        ++attempt;
        if (attempt > RetryLimit) {
            attempt = 0;
            if (!AskYesNo(QStringLiteral("Rete non disponibile, riprovare"))) {
                AskExitOnNetworkFailure();
                return false;
            }
        } else {
            WaitSeconds(attempt * 0.12);
        }
    }
}

}  // namespace

bool PrepareNamedLockName(QString& name)
{
    name = TrimUpperCase(name);
    return !MultiUserMode || ExitRequested || StationNumber <= 0 || name.isEmpty();
}

QString GetNamedLockFilePath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("InfoMuCf.dat"));
}

void ResetNamedLockFile(const QString& path)
{
    SharedFile file(SharedFile::LockOn::Companion);
    if (file.LockOnly(path))
        file.Replace(path, QByteArray());
    TakeIOResult();
    file.Close();
    TakeIOResult();
}

namespace {

// The name as the register stores and compares it; false when named locks do not apply.
bool RegisterKey(QString& name, QByteArray& key)
{
    if (PrepareNamedLockName(name))
        return false;
    // A path built here has "/" between its folders: only its file name counts as well, so that
    // stations reaching the shared folder by different paths exclude each other.
    if ((name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'))) && name.contains(QLatin1Char('.')))
        name = ExtractFileNamePart(name);
    // Compared as the register stores it, cut to its bytes: a longer name, or one with characters
    // the code page lacks, would otherwise never match its own record and exclude nobody.
    key = EncodeWindows1252(name).left(kNamedLockTextLength);
    name = DecodeWindows1252(key);
    return true;
}

}  // namespace

bool HoldsNamedLock(const QString& requestedName)
{
    QString name = requestedName;
    QByteArray key;
    return RegisterKey(name, key) && namedLockState.heldHere.value(key, -1) == StationNumber;
}

bool TakeOrReleaseNamedLock(const QString& requestedName, int state)
{
    LastNamedLockHolder.clear();
    QString name = requestedName;
    QByteArray key;
    if (!RegisterKey(name, key))
        return true;

    SharedFile file(SharedFile::LockOn::Companion);
    if (!OpenRegister(file, GetNamedLockFilePath()) || ExitRequested) {
        file.Close();
        TakeIOResult();
        NamedLockUnavailable = true;
        return false;
    }
    NamedLockUnavailable = false;

    BinaryFile& data = file.file();
    const qint64 count = data.Size() / kNamedLockRecordSize;
    qint64 position = -1;
    RecNamedLock record;
    // A name met before is read at its place alone; years of sheets and files leave thousands of
    // names in the register, and each take and release would otherwise read them all.
    const auto known = namedLockState.places.constFind(key);
    if (known != namedLockState.places.constEnd() && *known < count) {
        data.Seek(*known * kNamedLockRecordSize);
        const RecNamedLock there = DecodeRecord(data.Read(kNamedLockRecordSize));
        if (EncodeWindows1252(there.Name) == key) {
            position = *known;
            record = there;
        }
    }
    if (position < 0) {
        // The whole register in one read, every name's place learnt on the way (the first record
        // of a name is the one that counts).
        namedLockState.places.clear();
        data.Seek(0);
        const QByteArray all = data.Read(count * kNamedLockRecordSize);
        for (qint64 i = 0; i < count; ++i) {
            const QByteArray bytes = all.mid(i * kNamedLockRecordSize, kNamedLockRecordSize);
            const QByteArray name = EncodeWindows1252(ReadText(bytes, kNameOffset));
            namedLockState.places.insert(name, std::min(namedLockState.places.value(name, i), i));
            if (position < 0 && name == key) {
                position = i;
                record = DecodeRecord(bytes);
            }
        }
    }

    bool result = true;
    int deadHolder = 0;
    // A station without a name is shown by its number alone, never as "N - ".
    if (position >= 0)
        LastNamedLockHolder = IsBlank(record.Holder)
                                  ? QString::number(record.Station)
                                  : QString::number(record.Station) + QStringLiteral(" - ") + record.Holder.trimmed();
    // A name held by a station that was killed is taken over.
    if (position >= 0 && record.State != 0 && state != 0 && MayTakeOverFrom(record.Station))
        deadHolder = record.Station;
    if (position >= 0 && record.State != 0 && state != 0 && deadHolder == 0) {
        result = false;
    } else if (position >= 0 && record.State != 0 && state == 0 && record.Station != StationNumber) {
        // Another station's now (taken over while this one was thought gone): this station has
        // nothing there to give back, and the name stays that station's.
        namedLockState.heldHere.remove(key);
    } else {
        if (position < 0) {
            position = count;
            record.Name = name;
            namedLockState.places.insert(key, position);
        }
        record.State = state;
        record.Station = StationNumber;
        record.Holder = StationName;
        data.Seek(position * kNamedLockRecordSize);
        data.Write(EncodeRecord(record));
        if (state != 0)
            namedLockState.heldHere.insert(key, StationNumber);
        else
            namedLockState.heldHere.remove(key);
    }
    file.Close();
    TakeIOResult();
    if (deadHolder != 0)
        LogLockTakenOver(QStringLiteral("Blocco \"") + name + QLatin1Char('"'), deadHolder);
    return result;
}

void ReleaseNamedLocksLeftByThisStation()
{
    QString unused = QStringLiteral("-");
    if (PrepareNamedLockName(unused) || !HoldsStationAliveLock())
        return;
    // A register not made yet holds no name of this station: no quiet attempts are spent on it.
    if (!FileExists(FindExistingPath(GetNamedLockFilePath())))
        return;
    SharedFile file(SharedFile::LockOn::Companion);
    if (!OpenRegister(file, GetNamedLockFilePath()) || ExitRequested) {
        file.Close();
        TakeIOResult();
        return;
    }
    BinaryFile& data = file.file();
    const qint64 count = data.Size() / kNamedLockRecordSize;
    QStringList released;
    for (qint64 i = 0; i < count; ++i) {
        data.Seek(i * kNamedLockRecordSize);
        QByteArray bytes = data.Read(kNamedLockRecordSize);
        if (bytes[kStateOffset] == 0 || uchar(bytes[kStationOffset]) != StationNumber)
            continue;
        // Only the state changes: the rest of the record stays byte for byte.
        bytes[kStateOffset] = 0;
        data.Seek(i * kNamedLockRecordSize);
        data.Write(bytes);
        released << DecodeRecord(bytes).Name;
    }
    file.Close();
    TakeIOResult();
    for (const QString& name : released)
        LogLockTakenOver(QStringLiteral("Blocco \"") + name + QLatin1Char('"'), StationNumber);
}

bool TakeNamedLock(const QString& name)
{
    return TakeOrReleaseNamedLock(name, 1);
}

bool ReleaseNamedLock(const QString& name)
{
    return TakeOrReleaseNamedLock(name, 0);
}

bool TakeNamedLockWithPrompt(const QString& name, const QString& subject)
{
    if (!MultiUserMode)
        return true;
    const QString shownSubject = subject.isEmpty() ? QStringLiteral("L'Archivio") : subject;
    for (;;) {
        if (TakeNamedLock(name))
            return true;
        // The user has already been asked about the network; a posting holding its locks asks nothing.
        if (NamedLockUnavailable || BusyQuestionsAreWithheld())
            return false;
        if (!AskYesNoAround(shownSubject + QStringLiteral(" risulta occupato dalla postazione N° "),
                            LastNamedLockHolder, QStringLiteral(". Riprovare")))
            return false;
    }
}

bool TakeArchiveNamedLock(const QString& name, const QString& title)
{
    return TakeNamedLockWithPrompt(name, QStringLiteral("L'Archivio ") + title);
}

void ResetNamedLocksOnServer()
{
    if (!MultiUserMode)
        return;
    const QString path = GetNamedLockFilePath();
    SharedFile file(SharedFile::LockOn::Companion);
    if (!FileExists(FindExistingPath(path))) {
        ResetNamedLockFile(path);
    } else if (OpenSharedFileWithRetries(file, path, RetryLimit + 1, QString())) {
        // The register is emptied of what nobody holds any more: free names, and names of stations
        // that are not running. A name a running station holds stays its own, or a third station
        // would take it beside it. A server that cannot tell the living from the dead keeps every
        // held name ("Sblocca Archivi" empties them all).
        BinaryFile& data = file.file();
        const qint64 count = data.Size() / kNamedLockRecordSize;
        data.Seek(0);
        const QByteArray all = data.Read(count * kNamedLockRecordSize);
        QByteArray kept;
        for (qint64 i = 0; i < count; ++i) {
            const QByteArray bytes = all.mid(i * kNamedLockRecordSize, kNamedLockRecordSize);
            const int station = uchar(bytes[kStationOffset]);
            const bool alive = !HoldsStationAliveLock() || (station != StationNumber && IsStationAlive(station));
            if (bytes[kStateOffset] != 0 && alive)
                kept += bytes;
        }
        if (kept.size() != all.size() || count * kNamedLockRecordSize != data.Size())
            file.Replace(path, kept);
        TakeIOResult();
        file.Close();
        TakeIOResult();
        namedLockState.places.clear();
    }
    TakeNamedLock(QStringLiteral("Inizio"));
}

void EmptyNamedLocksRegister()
{
    if (!MultiUserMode)
        return;
    ResetNamedLockFile(GetNamedLockFilePath());
    namedLockState.places.clear();
    TakeNamedLock(QStringLiteral("Inizio"));
}

}  // namespace zel
