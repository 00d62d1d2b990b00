#include "core/slot_file.h"

#include "core/busy_questions.h"
#include "core/held_slots.h"

#include "core/clock.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/shared_file.h"
#include "core/station_alive.h"
#include "core/text_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace zel {

namespace {

StationSettings stationSettings;

}  // namespace

int& StationCount = stationSettings.StationCount;
int& StationNumber = stationSettings.StationNumber;
QString& StationName = stationSettings.StationName;
bool& IsServerStation = stationSettings.IsServerStation;
int& RetryLimit = stationSettings.RetryLimit;
bool& ExitRequested = stationSettings.ExitRequested;
int& InfoMuDayState = stationSettings.InfoMuDayState;
int& StationIdentityToken = stationSettings.StationIdentityToken;
bool& IdentityTokenPending = stationSettings.IdentityTokenPending;
double& NextIdentityCheckTime = stationSettings.NextIdentityCheckTime;

namespace {

WaitSecondsHandler g_waitHandler;

StateResetRegistration g_slotFileReset([] {
    stationSettings = StationSettings();
    g_waitHandler = nullptr;
});

constexpr int kRecordSize = 4;
constexpr int kSlotTakenForReading = 1;
constexpr int kSlotTakenForWriting = 10000;
constexpr int kSlotChanged = 3;
constexpr int kMaxIdentityToken = 2147483637;
constexpr int kFirstFlaggedSlot = 51;    // the extended layout keeps flags for slots 51..60
constexpr int kFlagsPerStation = 10;
constexpr double kIdentityCheckInterval = 300.0 / 86400.0;

bool UsesExtendedLayout()
{
    return StationCount > kClassicMaxStations;
}

qint32 ReadRecord(BinaryFile& file, int record)
{
    uchar bytes[kRecordSize];
    file.Seek(qint64(record) * kRecordSize);
    file.Read(bytes, kRecordSize);
    return qFromLittleEndian<qint32>(bytes);
}

void WriteRecord(BinaryFile& file, int record, qint32 value)
{
    uchar bytes[kRecordSize];
    qToLittleEndian<qint32>(value, bytes);
    file.Seek(qint64(record) * kRecordSize);
    file.Write(bytes, kRecordSize);
}

// A flag is written only where the layout has one inside the file.
void WriteFlagIfInside(BinaryFile& file, int record, qint32 value)
{
    if (record >= 0 && record < MultiUserRecordCount())
        WriteRecord(file, record, value);
}

// The owner of a slot, from InfoMuSt.dat; 0 when unknown. Read and written only under InfoMu.dat's
// lock, and only by stations that hold their alive lock.
int ReadSlotOwner(int record)
{
    BinaryFile owners;
    if (!owners.OpenRead(SlotOwnerFilePath())) {
        TakeIOResult();
        return 0;
    }
    uchar bytes[kRecordSize];
    int owner = 0;
    if (owners.Size() >= qint64(record + 1) * kRecordSize) {
        owners.Seek(qint64(record) * kRecordSize);
        owners.Read(bytes, kRecordSize);
        owner = qFromLittleEndian<qint32>(bytes);
    }
    owners.Close();
    TakeIOResult();
    return owner;
}

// False when the owner could not be written (a station without its alive lock writes none).
// `durable`: the owner reaches the disk before this returns; a slot's value is written only after
// its owner is on disk, so that no power cut keeps a taken slot with another owner than its taker.
bool WriteSlotOwner(int record, int owner, bool durable)
{
    if (!HoldsStationAliveLock())
        return false;
    BinaryFile owners;
    const QString path = SlotOwnerFilePath();
    const bool existed = FileExists(path);
    if (!(existed ? owners.OpenReadWrite(path) : owners.Create(path))) {
        TakeIOResult();
        return false;
    }
    bool written = true;
    try {
        WriteRecord(owners, record, owner);
    } catch (const IoError&) {
        written = false;
    }
    written = owners.Close() && written;
    written = TakeIOResult() == 0 && written;
    if (written && durable)
        written = FlushFilesToDisk({path}, existed ? QStringList() : QStringList{FolderOfPath(path)});
    return written;
}

// This station's number as the owner of a slot it is taking, on disk before the slot's value is
// written. An owner record that already holds it (the station took the slot before and its release
// kept the owner) is on disk already: no wait for the disk then.
bool RecordOwnOwnership(int record)
{
    if (!HoldsStationAliveLock())
        return false;
    if (ReadSlotOwner(record) == StationNumber)
        return true;
    return WriteSlotOwner(record, StationNumber, true);
}

bool SlotFileIsShort(BinaryFile& file)
{
    return file.Size() < qint64(MultiUserRecordCount()) * kRecordSize;
}

// A slot file cut short (a full disk, a copy of the program killed while creating it) cannot be
// read: the server, which creates it, makes it again; another station tells the user. True when
// the file is usable again.
bool RecoverShortSlotFile(const QString& path)
{
    if (IsServerStation) {
        LogArchiveError(QStringLiteral("InfoMu.dat incompleto, ricreato: ") + path);
        return CreaRecMultiUt();
    }
    ShowErrorWithDetail(QStringLiteral("File di multiutenza danneggiato: "),
                        path + QStringLiteral(". Avviare il programma sulla postazione server per ricrearlo"));
    return false;
}

// The stations whose record holds a token, ascending; false when the file could not be opened.
bool ReadConnectedStations(std::vector<int>& stations)
{
    SharedFile file(SharedFile::LockOn::Companion);
    if (!OpenSharedFileWithRetries(file, GetMultiUserInfoFilePath(), RetryLimit + 1, "UtentiCollegati"))
        return false;
    const qint64 records = file.file().Size() / kRecordSize;
    for (int n = 1; n <= StationCount; ++n) {
        const int record = ConnectedStationRecord(n);
        if (record < records && ReadRecord(file.file(), record) != 0)
            stations.push_back(n);
    }
    file.Close();
    return true;
}

int OwnStationRecord()
{
    return ConnectedStationRecord(std::clamp(StationNumber, 1, std::max(StationCount, 1)));
}

QString JoinStationNumbers(const std::vector<int>& stations)
{
    QString list;
    for (int n : stations)
        list = AppendWithBlank(list, QStringLiteral(" - ")) + QString::number(n);
    return list;
}

}  // namespace

int StockLedgerSlot(int year)
{
    return 60 + ((year % 10) + 10) % 10;
}

int DocumentSeriesSlot(int documentKind, int series, int year)
{
    int base;
    switch (documentKind) {
    case 1:
    case 30:
        base = 70;
        break;
    case 2:
        base = 100;
        break;
    case 3:
    case 4:
        base = 160;
        break;
    case 5:
        base = 310;
        break;
    case 6:
        base = 340;
        break;
    case 7:
        base = 370;
        break;
    default:
        base = 130;
        break;
    }
    return base + 2 * series + ((year % 2) + 2) % 2;
}

int MultiUserRecordCount()
{
    if (!UsesExtendedLayout())
        return kClassicSlotRecordCount;
    return kClassicSlotRecordCount + StationCount * (1 + kFlagsPerStation);
}

int ConnectedStationRecord(int station)
{
    if (!UsesExtendedLayout())
        return station;
    return kClassicSlotRecordCount - 1 + station;
}

int SlotChangedFlagRecord(int slot, int station)
{
    if (!UsesExtendedLayout())
        return slot + 140 + 10 * station;
    if (slot < kFirstFlaggedSlot || slot >= kFirstFlaggedSlot + kFlagsPerStation || station < 1 ||
        station > StationCount)
        return -1;
    return kClassicSlotRecordCount + StationCount + kFlagsPerStation * (station - 1) + (slot - kFirstFlaggedSlot);
}

QString GetMultiUserInfoFilePath()
{
    const QString path = BuildFilePath(ArchiveRootFolder, QStringLiteral("InfoMu.dat"));
    if (InfoMuDayState == 0)
        InfoMuDayState = ClassifyMultiUserInfoFileDate(path);
    return path;
}

int ClassifyMultiUserInfoFileDate(const QString& path)
{
    const QFileInfo info(FindExistingPath(path));
    if (!info.isFile())
        return 2;
    return info.lastModified().date() >= CurrentDate() ? 2 : 1;
}

bool IsServerFirstStartOfDay()
{
    return MultiUserMode && IsServerStation && InfoMuDayState == 1;
}

bool CreaRecMultiUt()
{
    if (!MultiUserMode)
        return true;
    const QString path = GetMultiUserInfoFilePath();
    // Replaced whole under the companion lock that every open of the file takes: a station killed
    // while writing it leaves the old file, never a short one.
    SharedFile file(SharedFile::LockOn::Companion);
    const bool created = file.LockOnly(path) && file.Replace(path, QByteArray(MultiUserRecordCount() * kRecordSize, '\0'));
    const bool checked = CheckWriteIOResult(QStringLiteral("CreaRecMultiUt"));
    file.Close();
    TakeIOResult();
    if (!created || !checked) {
        ShowErrorWithDetail(QStringLiteral("Apertura file "), path);
        return false;
    }
    return true;
}

bool CheckMultiUserSlotIndex(int record)
{
    if (record >= 0 && record < MultiUserRecordCount())
        return false;
    TraceDebugEvent(QString::fromLatin1(kTraceSlotNumberRefused), record);
    return true;
}

int GestFileMultiUt(int slot, int mode, bool value, bool& flag)
{
    if (!MultiUserMode)
        return 0;
    int result = 1;
    if (ExitRequested)
        return 1;

    int record;
    switch (mode) {
    case 0:
    case 1:
        record = slot;
        break;
    case 2:
        record = SlotChangedFlagRecord(slot, StationNumber);
        break;
    case 3:
        record = OwnStationRecord();
        break;
    default:
        return 1;
    }
    if (CheckMultiUserSlotIndex(record))
        return 1;

    // The hourglass while the file is worked on; the question in between shows the normal cursor.
    WaitCursor hourglass;
    const QString path = GetMultiUserInfoFilePath();
    const QString tag = QStringLiteral("GestFileMultiUt ") + FormatIntegerBlankZero(mode);
    // A slot file not made yet holds no slot: a station's first start on a new archive folder closes
    // the archives it creates before it makes the file. Nothing to free, no network to blame; a missing
    // folder still is the network's and is asked about below.
    if (mode == 1) {
        const QFileInfo info(path);
        if (!info.exists() && info.dir().exists()) {
            TraceDebugEvent(QString::fromLatin1(kTraceSlotAlreadyFree), record);
            return 0;
        }
    }
    int attempt = 0;
    for (;;) {
        bool opened;
        {
            SharedFile shared(SharedFile::LockOn::Companion);
            opened = shared.OpenReadWrite(path);
            opened = CheckReadIOResult(tag) && opened;
            if (opened && SlotFileIsShort(shared.file())) {
                shared.Close();
                TakeIOResult();
                if (!RecoverShortSlotFile(path))
                    return 1;
                continue;
            }
            if (opened) {
                BinaryFile& file = shared.file();
                const qint32 v = ReadRecord(file, record);
                switch (mode) {
                case 0:
                    if (v != 0) {
                        // Left taken by a station that was killed, or with no owner on record (a
                        // power cut that kept the value of an earlier program's take and lost its
                        // owner): taken back. The owner stays until the slot is taken again.
                        const int owner = ReadSlotOwner(record);
                        const bool unknown = owner == 0 && HoldsStationAliveLock();
                        if (unknown || MayTakeOverFrom(owner)) {
                            LogLockTakenOver(QStringLiteral("Blocco ") + QString::number(record), owner);
                            WriteRecord(file, record, 0);
                        }
                    }
                    if (ReadRecord(file, record) == 0) {
                        // The owner first, and on disk: a kill or a power cut between the two
                        // writes leaves a free slot with an owner, never a taken slot that nobody
                        // may take back.
                        const bool owned = RecordOwnOwnership(record);
                        if (owned || !HoldsStationAliveLock()) {
                            WriteRecord(file, record, value ? kSlotTakenForReading : kSlotTakenForWriting);
                            result = 0;
                        }
                    }
                    break;
                case 1:
                    if (v == 0) {
                        TraceDebugEvent(QString::fromLatin1(kTraceSlotAlreadyFree), record);
                        WriteRecord(file, record, 0);
                    } else if (v >= kSlotTakenForWriting) {
                        // One write frees the slot; its owner stays on record (it holds nothing
                        // while the value is 0) so that the next take by this station waits for
                        // no disk.
                        WriteRecord(file, record, 0);
                        if (value) {
                            for (int n = 1; n <= StationCount; ++n) {
                                if (n != StationNumber)
                                    WriteFlagIfInside(file, SlotChangedFlagRecord(record, n), kSlotChanged);
                            }
                        }
                    } else {
                        WriteRecord(file, record, v - 1);
                    }
                    result = 0;
                    if (flag)
                        WriteFlagIfInside(file, SlotChangedFlagRecord(record, StationNumber), 0);
                    break;
                case 2:
                    if (v != 0)
                        WriteRecord(file, record, 0);
                    else
                        result = 0;
                    break;
                case 3:
                    if (!flag) {
                        if (v == 0)
                            flag = true;
                        else if (v == StationIdentityToken)
                            result = 0;
                    }
                    if (flag) {
                        StationIdentityToken = RandomInteger(1, kMaxIdentityToken);
                        WriteRecord(file, record, StationIdentityToken);
                        flag = false;
                        result = 0;
                    }
                    break;
                }
                shared.Close();
            }
        }
        if (opened && (mode != 0 || result == 0))
            break;
        ++attempt;
        WaitSeconds(attempt * 0.12);
        if (attempt > RetryLimit) {
            // A posting holding its record, locks or transaction asks nobody: it gives up as a user
            // answering no would, and leaves the rest to its record.
            if (BusyQuestionsAreWithheld())
                break;
            attempt = 0;
            hourglass.release();
            const bool retry = AskYesNo(opened ? QStringLiteral("Archivio occupato, riprovare")
                                               : QStringLiteral("Rete non disponibile, riprovare (1)"));
            if (!retry) {
                if (!opened)
                    AskExitOnNetworkFailure();
                break;
            }
            hourglass.resume();
        }
    }
    return result;
}

int LockMultiUserSlot(int slot, bool forReading)
{
    // Held for a posting under way on this station: already its own.
    if (MultiUserMode && TakeHeldSlot(slot))
        return 0;
    bool unused = false;
    return GestFileMultiUt(slot, 0, forReading, unused);
}

int UnlockMultiUserSlot(int slot, bool notify, bool clearOwnFlag)
{
    // Let go by the posting that holds it, at its end.
    if (MultiUserMode && ReleaseHeldSlot(slot, notify))
        return 0;
    return GestFileMultiUt(slot, 1, notify, clearOwnFlag);
}

int TestAndClearSlotChanged(int slot)
{
    bool unused = false;
    return GestFileMultiUt(slot, 2, false, unused);
}

int CheckStationIdentity(bool& tokenPending)
{
    if (!MultiUserMode)
        return 0;
    const double now = CurrentDateTime().time().msecsSinceStartOfDay() / 86400000.0;
    if (now <= NextIdentityCheckTime)
        return 0;
    if (!tokenPending) {
        const double next = now + kIdentityCheckInterval;
        NextIdentityCheckTime = next >= 1.0 ? 0 : next;
    }
    return GestFileMultiUt(0, 3, false, tokenPending);
}

void UtentiCollegati(bool clear, QString& list)
{
    if (!clear)
        list.clear();
    if (!MultiUserMode || ExitRequested)
        return;
    if (!clear) {
        std::vector<int> stations;
        if (ReadConnectedStations(stations))
            list = JoinStationNumbers(stations);
        return;
    }
    SharedFile file(SharedFile::LockOn::Companion);
    if (!OpenSharedFileWithRetries(file, GetMultiUserInfoFilePath(), RetryLimit + 1, "UtentiCollegati"))
        return;
    // The record the identity check writes this station's token into.
    const int record = OwnStationRecord();
    if (record < file.file().Size() / kRecordSize)
        WriteRecord(file.file(), record, 0);
    file.Close();
}

QString ListConnectedStations()
{
    QString list;
    UtentiCollegati(false, list);
    return list;
}

void ClearOwnConnectedStation()
{
    QString unused;
    UtentiCollegati(true, unused);
}

void WarnOtherStationsConnected()
{
    if (!MultiUserMode || ExitRequested)
        return;
    std::vector<int> stations;
    if (!ReadConnectedStations(stations))
        return;
    stations.erase(std::remove(stations.begin(), stations.end(), StationNumber), stations.end());
    if (stations.empty())
        return;
    ShowInfoWithDetail(
        QStringLiteral("Attenzione! Per questioni di integrità dei dati fare uscire dal programma gli altri "
                       "Utenti (utenti collegati "),
        JoinStationNumbers(stations) + QStringLiteral(")"));
}

bool RejectIfNotServer()
{
    if (!MultiUserMode || StationNumber == 1)
        return false;
    ShowError(QStringLiteral("Opzione utilizzabile solo dal Server"));
    return true;
}

void AskExitOnNetworkFailure()
{
    ExitRequested = AskYesNo(QStringLiteral("La rete potrebbe essere non attiva. Vuoi uscire dal programma"));
}

void ReleaseSlotsLeftByThisStation()
{
    if (!MultiUserMode || !HoldsStationAliveLock() || ExitRequested)
        return;
    // A slot file or an owner file not made yet holds nothing this station left (the first start of
    // an installation): no attempts are spent waiting for it.
    if (!FileExists(FindExistingPath(GetMultiUserInfoFilePath())) || !FileExists(FindExistingPath(SlotOwnerFilePath())))
        return;
    SharedFile file(SharedFile::LockOn::Companion);
    if (!OpenSharedFileWithRetries(file, GetMultiUserInfoFilePath(), RetryLimit + 1, QString()))
        return;
    BinaryFile owners;
    if (!owners.OpenRead(SlotOwnerFilePath()) || SlotFileIsShort(file.file())) {
        TakeIOResult();
        file.Close();
        TakeIOResult();
        return;
    }
    const int records = int(std::min<qint64>(owners.Size() / kRecordSize, MultiUserRecordCount()));
    std::vector<int> left;
    for (int record = 0; record < records; ++record) {
        if (ReadRecord(owners, record) == StationNumber && ReadRecord(file.file(), record) != 0)
            left.push_back(record);
    }
    owners.Close();
    TakeIOResult();
    for (int record : left) {
        WriteRecord(file.file(), record, 0);
        LogLockTakenOver(QStringLiteral("Blocco ") + QString::number(record), StationNumber);
    }
    file.Close();
    TakeIOResult();
}

void WaitSeconds(double seconds)
{
    if (g_waitHandler) {
        g_waitHandler(seconds);
        return;
    }
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SetWaitSecondsHandler(WaitSecondsHandler handler)
{
    g_waitHandler = std::move(handler);
}

}  // namespace zel
