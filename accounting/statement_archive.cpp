#include "accounting/statement_archive.h"

#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_file_guard.h"
#include "core/posting_handed.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace zel {

namespace {

struct StatementState {
    std::vector<RecStatementOperation> StatementOperations;
};

StatementState statementState;

}  // namespace

std::vector<RecStatementOperation>& StatementOperations = statementState.StatementOperations;

namespace {

StateResetRegistration resetStatements([] { statementState = StatementState(); });

// A customers' or suppliers' statements, EstCon<n>.ARC, and their keys, EstCon<n>.KEY.
bool isStatementFileName(const QString& name)
{
    return FileNameMatches(name, "EstCon*.ARC") || FileNameMatches(name, "EstCon*.KEY");
}
const PostingFilesRegistration statementFiles("estratto conto", isStatementFileName);

const QString kOperationsLabel = QStringLiteral("Archivio Estratti Conto");
const QString kKeysLabel = QStringLiteral("Archivio Key Estratti Conto");
constexpr int kOpenAttempts = 6;
constexpr qint64 kNextOffset = 142;
constexpr qint64 kPartyOffset = 146;
constexpr qint64 kStatusOffset = 150;
constexpr qint64 kKeyFirstOffset = 4;
constexpr qint64 kKeyStatusOffset = 8;

template <typename T>
void Put(char* at, T value)
{
    qToLittleEndian(value, at);
}

template <typename T>
T Get(const char* at)
{
    return qFromLittleEndian<T>(at);
}

void PutText(char* at, const QString& text, int width)
{
    const QByteArray bytes = EncodeWindows1252(text).left(width);
    at[0] = char(quint8(bytes.size()));
    std::memcpy(at + 1, bytes.constData(), std::size_t(bytes.size()));
    std::memset(at + 1 + bytes.size(), 0, std::size_t(width - bytes.size()));
}

QString GetText(const char* at, int width)
{
    const int length = std::min<int>(quint8(at[0]), width);
    return DecodeWindows1252(at + 1, length);
}

// The archive's lock slot, released on every way out: with the "changed" notification once a write
// has opened its file.
class StatementSlot {
public:
    StatementSlot(const RecArchivio* archive, bool forReading)
        : slot_(GetStatementLockSlot(archive)), held_(LockMultiUserSlot(slot_, forReading) == 0)
    {
    }
    ~StatementSlot() { Release(false); }
    StatementSlot(const StatementSlot&) = delete;
    StatementSlot& operator=(const StatementSlot&) = delete;

    bool held() const { return held_; }
    void NotifyOnRelease() { notify_ = true; }
    void Release(bool clearOwnFlag)
    {
        if (!held_)
            return;
        held_ = false;
        UnlockMultiUserSlot(slot_, notify_, clearOwnFlag);
    }

private:
    int slot_;
    bool held_;
    bool notify_ = false;
};

QString ArchivePath(const RecArchivio* archive, const char* extension)
{
    return GetStatementFilePath(archive->NUMARCH, QLatin1String(extension));
}

// Opens an existing file, trying `attempts` times (waiting 0.15 x (k + 1) s after the k-th failure
// when asked); with a label, a missing file may then be created (ConfirmCreateMissingFile, silent).
bool OpenStatementFile(SharedFile& file, const QString& path, int attempts, bool wait, const QString& createLabel)
{
    int code = 0;
    for (int k = 1; k <= attempts; ++k) {
        const bool opened = file.OpenReadWrite(FindExistingPath(path));
        code = TakeIOResult();
        if (opened)
            return true;
        if (wait)
            WaitSeconds(0.15 * (k + 1));
    }
    if (createLabel.isEmpty() || !ConfirmCreateMissingFile(code, path, createLabel, true))
        return false;
    const bool created = file.CreateNew(path);
    TakeIOResult();
    return created;
}

qint64 RecordCount(SharedFile& file, int size)
{
    return file.file().Size() / size;
}

bool IsRecordOf(qint64 record, qint64 count)
{
    return record >= 0 && record < count;
}

// One whole record, or false at a short read.
bool ReadRecordAt(SharedFile& file, qint64 record, int size, char* bytes)
{
    file.file().Seek(record * size);
    return file.file().ReadSome(bytes, size) == size;
}

void WriteBytesAt(SharedFile& file, qint64 position, const void* bytes, qint64 size)
{
    file.file().Seek(position);
    file.file().Write(bytes, size);
}

void WriteInt32At(SharedFile& file, qint64 position, qint32 value)
{
    char bytes[4];
    Put(bytes, value);
    WriteBytesAt(file, position, bytes, 4);
}

void LogChainError(const RecArchivio* archive, const ELEM* party, const QString& what)
{
    LogArchiveError(QStringLiteral("Estratti Conto ") + archive->NOME_ARCH7 + QStringLiteral(" [")
                    + QString::number(party ? party->CodiceInt : 0) + QStringLiteral("]: ") + what);
}

enum class FirstRecordRead { Found, Failed };

// The first record of the party's chain, telling a key that could not be read from no key.
FirstRecordRead ReadFirstRecord(RecArchivio* archive, ELEM* party, qint32& first)
{
    first = kStatementNone;
    if (!party || party->NREC_FILE1 == kStatementNone || party->NREC_FILE1 < 0)
        return FirstRecordRead::Found;
    StatementSlot slot(archive, true);
    if (!slot.held())
        return FirstRecordRead::Failed;
    SharedFile file;
    const QString path = ArchivePath(archive, "KEY");
    if (!OpenStatementFile(file, path, 1, false, QString()))
        return FileExists(FindExistingPath(path)) ? FirstRecordRead::Failed : FirstRecordRead::Found;
    char bytes[kStatementKeySize];
    if (IsRecordOf(party->NREC_FILE1, RecordCount(file, kStatementKeySize))
        && ReadRecordAt(file, party->NREC_FILE1, kStatementKeySize, bytes)) {
        first = Get<qint32>(bytes + kKeyFirstOffset);
        if (first < 0)
            first = kStatementNone;
    }
    file.Close();
    TakeIOResult();
    return FirstRecordRead::Found;
}

void AskWrongParty(RecArchivio* archive, ELEM* party, const RecStatementOperation& operation, qint32 recordParty,
                   bool& asked, bool& keep)
{
    const QString text = QStringLiteral("Dati errati di: ")
                         + GetElementPredefinedValueTrim(archive, party, FieldRole::PartyName) + QStringLiteral(" [")
                         + FormatIntegerBlankZero(party->CodiceInt) + QStringLiteral("]") + QStringLiteral("\r\n")
                         + QStringLiteral("Operazione: ") + QStringLiteral("[") + FormatIntegerBlankZero(recordParty)
                         + QStringLiteral("] ") + FormatDateText(operation.Day, operation.Month, operation.Year)
                         + u' ' + operation.Reference + u' ' + operation.Description + u' '
                         + FormatNumber(StatementAmountFormatCode, false, operation.Dare) + QStringLiteral("-D  ")
                         + FormatNumber(StatementAmountFormatCode, false, operation.Avere) + QStringLiteral("-A")
                         + QStringLiteral("\r\n") + QStringLiteral("Confermi lettura");
    if (!asked) {
        asked = true;
        keep = AskYesNo(text);
    } else {
        keep = true;
    }
    LogArchiveError(keep ? text + QStringLiteral(" *** Caricato ***") : text);
}

}  // namespace

// --- Records ----------------------------------------------------------------------------------------------

void EncodeStatementBlock(const RecStatementOperation& o, char* b)
{
    Put<quint16>(b + 0, o.Day);
    Put<quint16>(b + 2, o.Month);
    Put<quint16>(b + 4, o.Year);
    PutText(b + 6, o.Description, kStatementDescriptionLength);
    PutText(b + 79, o.Reference, kStatementReferenceLength);
    Put<double>(b + 95, o.Avere);
    Put<double>(b + 103, o.Dare);
    Put<qint32>(b + 111, o.DocumentNumber);
    Put<quint16>(b + 115, o.DocumentYear);
    b[117] = char(o.Book);
    Put<qint32>(b + 118, o.ProgressiveNumber);
}

void DecodeStatementBlock(const char* b, RecStatementOperation& o)
{
    o.Day = Get<quint16>(b + 0);
    o.Month = Get<quint16>(b + 2);
    o.Year = Get<quint16>(b + 4);
    o.Description = GetText(b + 6, kStatementDescriptionLength);
    o.Reference = GetText(b + 79, kStatementReferenceLength);
    o.Avere = Get<double>(b + 95);
    o.Dare = Get<double>(b + 103);
    o.DocumentNumber = Get<qint32>(b + 111);
    o.DocumentYear = Get<quint16>(b + 115);
    o.Book = quint8(b[117]);
    o.ProgressiveNumber = Get<qint32>(b + 118);
}

QByteArray EncodeStatementRecord(const RecStatementOperation& operation, qint32 nextRecord, qint32 partyCode,
                                 char status)
{
    QByteArray bytes(kStatementRecordSize, '\0');
    EncodeStatementBlock(operation, bytes.data());
    Put<qint32>(bytes.data() + kNextOffset, nextRecord);
    Put<qint32>(bytes.data() + kPartyOffset, partyCode);
    bytes[kStatusOffset] = status;
    return bytes;
}

QByteArray EncodeStatementKey(const RecStatementKey& key)
{
    QByteArray bytes(kStatementKeySize, '\0');
    Put<qint32>(bytes.data(), key.PartyCode);
    Put<qint32>(bytes.data() + kKeyFirstOffset, key.FirstRecord);
    bytes[kKeyStatusOffset] = key.Status;
    return bytes;
}

// --- Files and settings -----------------------------------------------------------------------------------

QString GetStatementFilePath(int archiveNumber, const QString& extension)
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("EstCon") + QString::number(archiveNumber) + u'.' + extension);
}

int GetStatementLockSlot(const RecArchivio* archive)
{
    return archive && archive->TipoArc7 == AClienti7 ? kSlotCustomerStatements : kSlotSupplierStatements;
}

int GetStatementSign()
{
    return StatementBalanceCreditMinusDebit ? 1 : -1;
}

// --- Keys ---------------------------------------------------------------------------------------------------

bool ShouldCompactStatementKeys(int keys, int deleted)
{
    return deleted > 300 && keys < 5 * qint64(deleted);
}

namespace {

// The first element of each internal code of a list, its statement link cleared. The codes are
// record numbers, so they are looked up in a table indexed by code, which stays in the cache where a
// hash of tens of thousands of parties does not; codes spread too thinly for a table go to a hash.
class FirstElementByCode {
public:
    explicit FirstElementByCode(RecArchivio* archive)
    {
        std::vector<std::pair<qint32, ELEM*>> listed;
        qint32 lowest = 0;
        qint32 highest = 0;
        // In list order through the list's own order of elements, not along their links: the next
        // element is known before the last one is read, so a large list is not read one miss at a time.
        listed.reserve(archive->Elements.size());
        for (ELEM& element : archive->Elements) {
            ELEM* e = &element;
            e->NREC_FILE1 = kStatementNone;
            if (listed.empty() || e->CodiceInt < lowest)
                lowest = e->CodiceInt;
            if (listed.empty() || e->CodiceInt > highest)
                highest = e->CodiceInt;
            listed.emplace_back(e->CodiceInt, e);
        }
        if (listed.empty())
            return;
        const qint64 span = qint64(highest) - lowest + 1;
        if (span <= 4 * qint64(listed.size()) + 1024) {
            lowest_ = lowest;
            table_.assign(std::size_t(span), nullptr);
            for (const auto& [code, element] : listed) {
                ELEM*& slot = table_[std::size_t(qint64(code) - lowest)];
                if (!slot)
                    slot = element;
            }
            return;
        }
        spread_.reserve(qsizetype(listed.size()));
        for (const auto& [code, element] : listed)
            if (!spread_.contains(code))
                spread_.insert(code, element);
    }

    ELEM* find(qint32 code) const
    {
        if (!table_.empty()) {
            const qint64 at = qint64(code) - lowest_;
            return at >= 0 && at < qint64(table_.size()) ? table_[std::size_t(at)] : nullptr;
        }
        return spread_.value(code, nullptr);
    }

private:
    qint32 lowest_ = 0;
    std::vector<ELEM*> table_;
    QHash<qint32, ELEM*> spread_;
};

} // namespace

void LoadStatementKeys(RecArchivio* archive, bool compact, bool markMissing)
{
    if (!archive)
        return;
    StatementSlot slot(archive, !markMissing);
    if (!slot.held())
        return;
    SharedFile file;
    const QString path = ArchivePath(archive, "KEY");
    const bool opened = OpenStatementFile(file, path, 1, false, QString());
    // A key file that exists but is busy leaves the links as they were: unlinked parties would get a
    // second key and lose their statement at the next posting.
    if (!opened && FileExists(FindExistingPath(path)))
        return;
    // The first element of each code, found at once: the lists hold tens of thousands of parties.
    const FirstElementByCode elements(archive);

    int keys = 0;
    int deleted = 0;
    if (opened) {
        const qint64 count = RecordCount(file, kStatementKeySize);
        file.file().Seek(0);
        QByteArray bytes(count * kStatementKeySize, '\0');
        const qint64 read = file.file().ReadSome(bytes.data(), bytes.size());
        keys = int(read / kStatementKeySize);
        for (int i = 0; i < keys; ++i) {
            const char* key = bytes.constData() + qint64(i) * kStatementKeySize;
            if (key[kKeyStatusOffset] == 'A') {
                ++deleted;
                continue;
            }
            ELEM* element = elements.find(Get<qint32>(key));
            if (element) {
                element->NREC_FILE1 = i;
            } else if (markMissing) {
                const char status = 'A';
                WriteBytesAt(file, qint64(i) * kStatementKeySize + kKeyStatusOffset, &status, 1);
                ++deleted;
            }
        }
        file.Close();
        TakeIOResult();
    }
    slot.Release(true);
    TestAndClearSlotChanged(GetStatementLockSlot(archive));
    if (compact && ShouldCompactStatementKeys(keys, deleted))
        CompactStatementArchive(archive);
}

qint32 ReadStatementFirstRecord(RecArchivio* archive, ELEM* party)
{
    qint32 first = kStatementNone;
    ReadFirstRecord(archive, party, first);
    return first;
}

bool WriteStatementKeyRecord(RecArchivio* archive, ELEM* party, qint32 firstRecord)
{
    if (!archive || !party)
        return false;
    const bool hasKey = party->NREC_FILE1 != kStatementNone && party->NREC_FILE1 >= 0;
    if (!hasKey && firstRecord == kStatementNone)
        return true;
    StatementSlot slot(archive, false);
    if (!slot.held())
        return false;
    SharedFile file;
    if (!OpenStatementFile(file, ArchivePath(archive, "KEY"), kOpenAttempts, false, kKeysLabel))
        return false;
    slot.NotifyOnRelease();
    const qint64 count = RecordCount(file, kStatementKeySize);
    if (hasKey && IsRecordOf(party->NREC_FILE1, count)) {
        WriteInt32At(file, qint64(party->NREC_FILE1) * kStatementKeySize + kKeyFirstOffset, firstRecord);
    } else {
        const QByteArray key = EncodeStatementKey({party->CodiceInt, firstRecord, 'N'});
        WriteBytesAt(file, count * kStatementKeySize, key.constData(), key.size());
        party->NREC_FILE1 = qint32(count);
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

// --- Chains -------------------------------------------------------------------------------------------------

bool LoadPartyStatement(RecArchivio* archive, ELEM* party)
{
    return LoadPartyStatementChecked(archive, party) == StatementLoadResult::Loaded;
}

StatementLoadResult LoadPartyStatementChecked(RecArchivio* archive, ELEM* party)
{
    FreeStatementOperations();
    if (!archive || !party)
        return StatementLoadResult::Failed;
    qint32 current = kStatementNone;
    if (ReadFirstRecord(archive, party, current) == FirstRecordRead::Failed)
        return StatementLoadResult::Failed;
    StatementSlot slot(archive, true);
    if (!slot.held())
        return StatementLoadResult::Failed;
    const QString path = ArchivePath(archive, "ARC");
    SharedFile file;
    if (!OpenStatementFile(file, path, kOpenAttempts, true, QString()))
        return FileExists(FindExistingPath(path)) ? StatementLoadResult::Failed : StatementLoadResult::MissingFile;
    archive->DAT.CreatoEC_Ok = true;

    const qint64 count = RecordCount(file, kStatementRecordSize);
    // The records walked: as many as the chain holds, whatever the file's size.
    QSet<qint32> seen;
    bool asked = false;
    char bytes[kStatementRecordSize];
    while (IsRecordOf(current, count)) {
        // A chain looping through several records would never end.
        if (seen.contains(current)) {
            LogChainError(archive, party, QStringLiteral("catena circolare al record ") + QString::number(current));
            break;
        }
        seen.insert(current);
        if (!ReadRecordAt(file, current, kStatementRecordSize, bytes))
            break;
        const char status = bytes[kStatusOffset];
        // A record never written (a link a power cut kept to a line it lost): the chain ends there.
        if (status == '\0') {
            LogChainError(archive, party, QStringLiteral("record ") + QString::number(current)
                                              + QStringLiteral(" vuoto: fine della catena"));
            break;
        }
        RecStatementOperation operation;
        DecodeStatementBlock(bytes, operation);
        bool keep = true;
        const qint32 recordParty = Get<qint32>(bytes + kPartyOffset);
        // A record the chain does not expect (freed, of another party, of a state no program
        // writes) is read past along its link as the stored layout says, and logged: the lines
        // after it stay the party's. Its own line is left out but for a line of the party's in a
        // state of its own; a line of another party is asked about by the reserved commands.
        if (status != 'N' || recordParty != party->CodiceInt) {
            const bool ownLine = recordParty == party->CodiceInt && status != 'A';
            const bool askOther = status == 'N' && recordParty != party->CodiceInt && ReservedCommandsEnabled;
            LogChainError(archive, party,
                          QStringLiteral("record ") + QString::number(current) + QStringLiteral(" inatteso (stato ")
                              + (status >= ' ' ? QString(QChar(uchar(status))) : QString::number(int(uchar(status))))
                              + QStringLiteral(", codice ") + QString::number(recordParty)
                              + (ownLine ? QStringLiteral("): letto") : QStringLiteral("): saltato"))
                              + QStringLiteral(", catena proseguita"));
            if (askOther)
                AskWrongParty(archive, party, operation, recordParty, asked, keep);
            else
                keep = ownLine;
        }
        if (keep) {
            operation.Description = FormatBySelectedCase(operation.Description).left(kStatementDescriptionLength);
            StatementOperations.push_back(std::move(operation));
        }
        current = Get<qint32>(bytes + kNextOffset);
    }
    file.Close();
    TakeIOResult();
    slot.Release(false);
    SortStatementOperations();
    FillLegacyStatementDocumentNumbers();
    return StatementLoadResult::Loaded;
}

namespace {

// Whether a record read from a party's chain is one of its lines: in use and of its party. A link
// kept by a power cut that lost the record it points to runs into nothing written, or into a line
// another party appended there since: the chain ends before it, and no save writes over it.
bool isPartyRecord(const char* bytes, qint32 partyCode)
{
    return bytes[kStatusOffset] == 'N' && Get<qint32>(bytes + kPartyOffset) == partyCode;
}

// Whether saving the sorted operations over the party's chain from `first` rewrites no record that
// holds an operation with another one: the operations the chain holds stay where they are, in
// their order, and the new ones go after them.
bool chainKeptInPlace(SharedFile& file, qint64 count, qint32 first, qint32 partyCode)
{
    QSet<qint32> seen;
    qint32 current = first;
    char bytes[kStatementRecordSize];
    for (const RecStatementOperation& operation : StatementOperations) {
        if (!IsRecordOf(current, count) || seen.contains(current))
            return true;
        if (!ReadRecordAt(file, current, kStatementRecordSize, bytes))
            return false;
        if (!isPartyRecord(bytes, partyCode))
            return true;
        seen.insert(current);
        const qint32 next = Get<qint32>(bytes + kNextOffset);
        const QByteArray record = EncodeStatementRecord(operation, next, partyCode, 'N');
        if (record != QByteArray::fromRawData(bytes, kStatementRecordSize))
            return false;
        current = next;
    }
    // Lines left after the last one: the chain is cut short and its tail freed.
    if (!IsRecordOf(current, count) || seen.contains(current))
        return true;
    return ReadRecordAt(file, current, kStatementRecordSize, bytes) && !isPartyRecord(bytes, partyCode);
}

}  // namespace

namespace {

// A record of the party's chain as it was walked: its place and bytes, and whether it is one of
// the party's lines (in use and of its party).
struct ChainRecord {
    qint32 record = kStatementNone;
    QByteArray bytes;
    bool own = false;
};

// The party's chain from `first`, as the load walks it: through records it does not expect, to its
// end, a record never written, or a record seen before.
std::vector<ChainRecord> walkChain(SharedFile& file, qint64 count, qint32 first, qint32 partyCode)
{
    std::vector<ChainRecord> chain;
    QSet<qint32> seen;
    qint32 current = first;
    char bytes[kStatementRecordSize];
    while (IsRecordOf(current, count) && !seen.contains(current)) {
        seen.insert(current);
        if (!ReadRecordAt(file, current, kStatementRecordSize, bytes) || bytes[kStatusOffset] == '\0')
            break;
        chain.push_back({current, QByteArray(bytes, kStatementRecordSize), isPartyRecord(bytes, partyCode)});
        current = Get<qint32>(bytes + kNextOffset);
    }
    return chain;
}

// A line of the chain with another party's code: never the party's to drop, it stays in the chain
// through every save (a copy of it is written with the party's new lines when the chain is rewritten).
bool isOtherCodeLine(const ChainRecord& c)
{
    return !c.own && c.bytes.size() == kStatementRecordSize && c.bytes[kStatusOffset] == 'N';
}

bool chainHoldsOtherCodeLine(SharedFile& file, qint64 count, qint32 first, qint32 partyCode)
{
    for (const ChainRecord& c : walkChain(file, count, first, partyCode))
        if (isOtherCodeLine(c))
            return true;
    return false;
}

// The records a correction takes for its new lines: after the file's end, where nothing reads them
// before the link that puts them in the chain. Freed records stay where they are until the archive is
// compacted (never given to another party, never sought through the whole file): the file grows with
// the lines written, and a correction costs what it writes, whatever the archive holds.
std::vector<qint32> recordsToWrite(qint64 count, std::size_t wanted)
{
    std::vector<qint32> places;
    places.reserve(wanted);
    for (qint64 r = count; places.size() < wanted; ++r)
        places.push_back(qint32(r));
    return places;
}

// Whether a 4-byte link at this place of the file lies within one 512-byte sector: a power cut keeps
// such a write whole or not at all.
bool linkInOneSector(qint32 record)
{
    const qint64 at = qint64(record) * kStatementRecordSize + kNextOffset;
    return at / 512 == (at + 3) / 512;
}

// A record freed: its status 'A', no next. Only once nothing that reaches the disk links to it.
void freeRecord(SharedFile& file, const ChainRecord& c)
{
    QByteArray bytes = c.bytes;
    std::memset(bytes.data() + kStatementBlockSize, 0, kNextOffset - kStatementBlockSize);
    Put<qint32>(bytes.data() + kNextOffset, kStatementNone);
    bytes[kStatusOffset] = 'A';
    WriteBytesAt(file, qint64(c.record) * kStatementRecordSize, bytes.constData(), bytes.size());
}

// Saves the sorted operations over the party's chain when they are not its lines in order (a line
// put before later ones, one taken out, one changed). The chain's order on disk is free (the load
// sorts), so no line is written over another and the file grows with the lines, not with the
// corrections: the part of the chain that changes (from the last link before the first line taken
// out that one write can change, to the last line taken out; nothing but the new lines ahead of the
// chain when none is taken out) is replaced by the new lines and copies of the lines it kept,
// written after the file's end and on disk before one write (that link, or the key) puts them in
// its place; that write reaches the disk before the part's records are freed (they stay in the file
// until it is compacted). So a power cut leaves the old statement or the new one.
bool saveCorrection(RecArchivio* archive, ELEM* party, SharedFile& file, StatementSlot& slot, qint32 first,
                    PostingTransaction* posting)
{
    const qint32 code = party->CodiceInt;
    const qint64 count = RecordCount(file, kStatementRecordSize);
    const std::vector<ChainRecord> chain = walkChain(file, count, first, code);

    // Each line of the chain that stays takes one operation of the same bytes.
    QHash<QByteArray, std::vector<std::size_t>> byBlock;
    for (std::size_t k = StatementOperations.size(); k-- > 0;)
        byBlock[EncodeStatementRecord(StatementOperations[k], kStatementNone, code, 'N').left(kStatementBlockSize)]
            .push_back(k);
    std::vector<std::ptrdiff_t> operationOf(chain.size(), -1);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!chain[i].own)
            continue;
        auto found = byBlock.find(chain[i].bytes.left(kStatementBlockSize));
        if (found != byBlock.end() && !found.value().empty()) {
            operationOf[i] = std::ptrdiff_t(found.value().back());
            found.value().pop_back();
        }
    }
    const auto kept = [&](std::size_t i) { return operationOf[i] >= 0; };
    std::vector<bool> held(StatementOperations.size(), false);
    for (std::ptrdiff_t k : operationOf)
        if (k >= 0)
            held[std::size_t(k)] = true;
    std::vector<std::size_t> added;
    for (std::size_t k = 0; k < StatementOperations.size(); ++k)
        if (!held[k])
            added.push_back(k);
    std::vector<std::size_t> dropped;
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (chain[i].own && !kept(i))
            dropped.push_back(i);
    // Lines of another code the chain carries, but those taken in as the party's own operations.
    std::vector<QByteArray> otherLines;
    for (const ChainRecord& c : chain) {
        if (!isOtherCodeLine(c))
            continue;
        const QByteArray block = c.bytes.left(kStatementBlockSize);
        bool taken = false;
        for (const RecStatementOperation& operation : StatementOperations)
            taken = taken || EncodeStatementRecord(operation, kStatementNone, code, 'N').left(kStatementBlockSize) == block;
        if (!taken)
            otherLines.push_back(c.bytes);
    }
    const QString arcPath = FindExistingPath(ArchivePath(archive, "ARC"));
    const QString keyPath = ArchivePath(archive, "KEY");
    // Records left behind, freed once the disk holds what no longer links to them.
    const auto freeRecords = [&](const std::vector<std::size_t>& which) {
        if (which.empty())
            return;
        StatementSlot freeing(archive, false);
        SharedFile again;
        if (!freeing.held() || !OpenStatementFile(again, arcPath, kOpenAttempts, true, QString()))
            return;
        freeing.NotifyOnRelease();
        for (std::size_t i : which)
            freeRecord(again, chain[i]);
        again.Close();
        TakeIOResult();
    };

    if (added.empty() && dropped.empty()) {
        // The same lines in another order on disk: nothing to write.
        file.Close();
        TakeIOResult();
        return true;
    }
    // The part of the chain that changes: from after the last record before the first line taken
    // out whose link one write can change (or from the key), to the last line taken out; none but
    // the new lines when nothing is taken out (they go ahead of the chain, from the key).
    const auto switchBefore = [&](std::size_t i) {
        std::ptrdiff_t j = std::ptrdiff_t(i) - 1;
        while (j >= 0 && !(chain[std::size_t(j)].own && kept(std::size_t(j)) && linkInOneSector(chain[std::size_t(j)].record)))
            --j;
        return j;
    };
    std::ptrdiff_t at = -1;
    std::size_t end = 0;
    if (!otherLines.empty()) {
        // The whole chain is written anew, the lines of another code with it.
        end = chain.size();
    } else if (!dropped.empty()) {
        at = switchBefore(dropped.front());
        end = dropped.back() + 1;
    }
    // The lines kept within it are written anew with the new ones, in the order of the operations.
    // Lines of the same date and number read in the order of the chain: the part grows over a line
    // outside it that must come before one of its lines after, or after one before.
    const auto sameKey = [](const RecStatementOperation& a, const RecStatementOperation& b) {
        return a.DateKey == b.DateKey && a.ProgressiveNumber == b.ProgressiveNumber;
    };
    std::vector<std::size_t> fresh;
    for (bool grown = true; grown;) {
        grown = false;
        fresh.clear();
        for (std::size_t i = std::size_t(at + 1); i < end; ++i)
            if (kept(i))
                fresh.push_back(std::size_t(operationOf[i]));
        fresh.insert(fresh.end(), added.begin(), added.end());
        std::sort(fresh.begin(), fresh.end());
        for (std::size_t i = 0; i < chain.size() && !grown; ++i) {
            if (!kept(i) || (std::ptrdiff_t(i) > at && i < end))
                continue;
            const std::size_t k = std::size_t(operationOf[i]);
            for (std::size_t f : fresh) {
                if (!sameKey(StatementOperations[f], StatementOperations[k]))
                    continue;
                if (i >= end && f > k) {
                    end = i + 1;
                    grown = true;
                } else if (std::ptrdiff_t(i) <= at && f < k) {
                    at = switchBefore(i);
                    grown = true;
                }
                if (grown)
                    break;
            }
        }
    }
    const qint32 after = end < chain.size() ? chain[end].record : kStatementNone;
    qint32 newNext = after;
    const std::size_t written = fresh.size() + otherLines.size();
    if (written > 0) {
        const std::vector<qint32> places = recordsToWrite(count, written);
        // Free records or past the end: nothing reads them before the link below.
        const PostingTransaction::UnlinkedWrites unlinked(posting);
        for (std::size_t n = 0; n < written; ++n) {
            const qint32 next = n + 1 < written ? places[n + 1] : after;
            QByteArray record;
            if (n < fresh.size()) {
                record = EncodeStatementRecord(StatementOperations[fresh[n]], next, code, 'N');
            } else {
                record = otherLines[n - fresh.size()];
                Put<qint32>(record.data() + kNextOffset, next);
            }
            WriteBytesAt(file, qint64(places[n]) * kStatementRecordSize, record.constData(), record.size());
        }
        newNext = places.front();
    }
    bool closed = file.Close();
    TakeIOResult();
    // The new lines reach the disk before anything links to them; then one write links them in
    // place of the part, and reaches the disk before the part's records are freed.
    if (!closed || (written > 0 && !FlushFilesToDisk({arcPath}, {})))
        return false;
    // The link reaches the disk before the part it replaces is freed. Within a posting nothing is
    // freed: the part's records stay the party's lines that its chain no longer reaches (until the
    // archive is compacted, which copies the chains only), and the link goes with the posting's own
    // flush, which comes before its record goes: a power cut before it leaves the old chain whole
    // and the record to take the line out again. So the posting waits for the disk no more than its
    // own flushes.
    const bool withinPosting = posting && posting->following();
    std::vector<std::size_t> left;
    for (std::size_t i = std::size_t(at + 1); i < end && !withinPosting; ++i)
        if (chain[i].own)
            left.push_back(i);
    const bool flushLink = !withinPosting;
    if (at >= 0) {
        SharedFile again;
        if (!OpenStatementFile(again, arcPath, kOpenAttempts, true, QString()))
            return false;
        WriteInt32At(again, qint64(chain[std::size_t(at)].record) * kStatementRecordSize + kNextOffset, newNext);
        closed = again.Close();
        TakeIOResult();
        slot.Release(false);
        if (!closed || (flushLink && !FlushFilesToDisk({arcPath}, {})))
            return false;
    } else {
        slot.Release(false);
        if (!WriteStatementKeyRecord(archive, party, newNext)
            || (flushLink && !FlushFilesToDisk({FindExistingPath(keyPath)}, {})))
            return false;
    }
    freeRecords(left);
    return true;
}

}  // namespace

bool SavePartyStatement(RecArchivio* archive, ELEM* party, PostingTransaction* posting)
{
    CheckPostingHanded("SavePartyStatement", posting);
    if (!archive || !party)
        return false;
    DropEmptyStatementOperations();
    SortStatementOperations();
    UpdatePartyStatementSummary(archive, party);

    qint32 old = kStatementNone;
    if (ReadFirstRecord(archive, party, old) == FirstRecordRead::Failed)
        return false;
    // A party left with no line of its own whose chain carries lines of another code keeps them.
    const bool keepsOtherCodes = StatementOperations.empty() && [&] {
        if (old == kStatementNone)
            return false;
        SharedFile look;
        if (!OpenStatementFile(look, ArchivePath(archive, "ARC"), kOpenAttempts, true, QString()))
            return false;
        const bool holds = chainHoldsOtherCodeLine(look, RecordCount(look, kStatementRecordSize), old, party->CodiceInt);
        look.Close();
        TakeIOResult();
        return holds;
    }();
    if (StatementOperations.empty() && !keepsOtherCodes) {
        // The chain is freed only once the key no longer points into it.
        return WriteStatementKeyRecord(archive, party, kStatementNone)
               && MarkStatementChainDeleted(archive, old, party->CodiceInt);
    }

    StatementSlot slot(archive, false);
    if (!slot.held())
        return false;
    SharedFile file;
    if (!OpenStatementFile(file, ArchivePath(archive, "ARC"), kOpenAttempts, true, kOperationsLabel))
        return false;
    archive->DAT.CreatoEC_Ok = true;
    slot.NotifyOnRelease();

    qint64 count = RecordCount(file, kStatementRecordSize);
    for (RecStatementOperation& operation : StatementOperations) {
        const QString reference = operation.Reference.trimmed();
        if (operation.DocumentNumber == 0 && KeepDigitsOnly(reference) == reference)
            operation.DocumentNumber = reference.isEmpty() ? 0 : reference.left(9).toInt();
        if (operation.DocumentYear == 0)
            operation.DocumentYear = operation.Year;
    }
    // A chain carrying lines of another code is corrected as a whole, which keeps them.
    if (keepsOtherCodes || chainHoldsOtherCodeLine(file, count, old, party->CodiceInt))
        return saveCorrection(archive, party, file, slot, old, posting);
    if (!chainKeptInPlace(file, count, old, party->CodiceInt)) {
        // Operations of the chain would be written over one another (one put before lines dated
        // after it, one taken out between others): a power cut could keep some of those writes
        // and lose others. The correction changes no line in place (see saveCorrection).
        const bool saved = saveCorrection(archive, party, file, slot, old, posting);
        return saved;
    }
    // Records of the old chain taken in this save: a chain looping back into them ends there.
    QSet<qint32> used;
    const qint64 oldCount = count;
    qint32 newFirst = kStatementNone;
    qint32 rest = kStatementNone;
    qint64 previous = -1;
    char bytes[kStatementRecordSize];
    for (std::size_t i = 0; i < StatementOperations.size(); ++i) {
        RecStatementOperation& operation = StatementOperations[i];
        const bool last = i + 1 == StatementOperations.size();
        if (IsRecordOf(old, count) && !used.contains(old) && ReadRecordAt(file, old, kStatementRecordSize, bytes)
            && isPartyRecord(bytes, party->CodiceInt)) {
            used.insert(old);
            qint32 next = Get<qint32>(bytes + kNextOffset);
            if (last) {
                rest = next;
                next = kStatementNone;
            }
            // A record that already holds the operation is not written again.
            const QByteArray record = EncodeStatementRecord(operation, next, party->CodiceInt, 'N');
            if (record != QByteArray::fromRawData(bytes, kStatementRecordSize))
                WriteBytesAt(file, qint64(old) * kStatementRecordSize, record.constData(), record.size());
            previous = old;
            old = next;
        } else {
            old = kStatementNone;
            const QByteArray record = EncodeStatementRecord(operation, kStatementNone, party->CodiceInt, 'N');
            WriteBytesAt(file, count * kStatementRecordSize, record.constData(), record.size());
            if (previous >= 0)
                WriteInt32At(file, previous * kStatementRecordSize + kNextOffset, qint32(count));
            else
                newFirst = qint32(count);
            previous = count;
            ++count;
        }
    }
    const bool closed = file.Close();
    TakeIOResult();
    slot.Release(false);
    if (!closed)
        return false;
    bool saved = true;
    if (newFirst != kStatementNone)
        saved = WriteStatementKeyRecord(archive, party, newFirst);
    // Whatever of the old chain was not taken again; a rest looping back into the new chain stays.
    if (IsRecordOf(rest, oldCount) && !used.contains(rest))
        saved = MarkStatementChainDeleted(archive, rest, party->CodiceInt) && saved;
    return saved;
}

bool MarkStatementChainDeleted(RecArchivio* archive, qint32 firstRecord, qint32 partyCode)
{
    if (!archive)
        return false;
    if (firstRecord == kStatementNone || firstRecord < 0)
        return true;
    StatementSlot slot(archive, false);
    if (!slot.held())
        return false;
    SharedFile file;
    if (!OpenStatementFile(file, ArchivePath(archive, "ARC"), 1, false, QString()))
        return false;
    slot.NotifyOnRelease();
    const qint64 count = RecordCount(file, kStatementRecordSize);
    qint32 current = firstRecord;
    char bytes[kStatementRecordSize];
    // Each record visited gets none as its next: the walk ends even on a looping chain.
    while (IsRecordOf(current, count) && ReadRecordAt(file, current, kStatementRecordSize, bytes)
           && isPartyRecord(bytes, partyCode)) {
        const qint32 next = Get<qint32>(bytes + kNextOffset);
        std::memset(bytes + kStatementBlockSize, 0, kNextOffset - kStatementBlockSize);
        Put<qint32>(bytes + kNextOffset, kStatementNone);
        bytes[kStatusOffset] = 'A';
        WriteBytesAt(file, qint64(current) * kStatementRecordSize, bytes, kStatementRecordSize);
        current = next;
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

bool CompactStatementArchive(RecArchivio* archive)
{
    if (!archive)
        return false;
    StatementSlot slot(archive, false);
    if (!slot.held())
        return false;
    const QString keyPath = FindExistingPath(ArchivePath(archive, "KEY"));
    const QString arcPath = FindExistingPath(ArchivePath(archive, "ARC"));
    // Both files read whole under their locks; the new ones are put in place whole, the old ones kept
    // as copies first, so the archive is usable whatever step fails.
    QByteArray oldKeys, oldRecords;
    {
        SharedFile keys, records;
        if (!OpenStatementFile(keys, keyPath, 1, false, QString())
            || !OpenStatementFile(records, arcPath, 1, false, QString()))
            return false;
        keys.file().Seek(0);
        oldKeys = keys.file().Read(RecordCount(keys, kStatementKeySize) * kStatementKeySize);
        records.file().Seek(0);
        oldRecords = records.file().Read(RecordCount(records, kStatementRecordSize) * kStatementRecordSize);
        keys.Close();
        records.Close();
        TakeIOResult();
    }
    slot.NotifyOnRelease();
    const qint64 keyCount = oldKeys.size() / kStatementKeySize;
    const qint64 recordCount = oldRecords.size() / kStatementRecordSize;

    QByteArray newKeys, newRecords;
    newRecords.reserve(oldRecords.size());
    std::vector<std::pair<ELEM*, qint32>> links;
    std::vector<bool> visited(std::size_t(recordCount), false);
    for (ELEM* e = archive->PE(); e; e = e->Psucc) {
        qint32 link = kStatementNone;
        if (IsRecordOf(e->NREC_FILE1, keyCount)) {
            const char* key = oldKeys.constData() + qint64(e->NREC_FILE1) * kStatementKeySize;
            const qint32 first = Get<qint32>(key + kKeyFirstOffset);
            const auto own = [&](qint32 at) {
                return IsRecordOf(at, recordCount) && !visited[std::size_t(at)]
                       && isPartyRecord(oldRecords.constData() + qint64(at) * kStatementRecordSize, e->CodiceInt);
            };
            if (key[kKeyStatusOffset] != 'A' && own(first)) {
                QByteArray copy(key, kStatementKeySize);
                Put<qint32>(copy.data() + kKeyFirstOffset, qint32(newRecords.size() / kStatementRecordSize));
                link = qint32(newKeys.size() / kStatementKeySize);
                newKeys += copy;
                // As the load reads it: past records it does not expect (left out, but for a line of
                // the party's in a state of its own), to its end or a record never written.
                std::vector<QByteArray> lines;
                QSet<qint32> passed;
                qint32 current = first;
                while (IsRecordOf(current, recordCount) && !visited[std::size_t(current)] && !passed.contains(current)) {
                    const char* at = oldRecords.constData() + qint64(current) * kStatementRecordSize;
                    const char status = at[kStatusOffset];
                    if (status == '\0')
                        break;
                    const qint32 next = Get<qint32>(at + kNextOffset);
                    const bool party = Get<qint32>(at + kPartyOffset) == e->CodiceInt;
                    if (party && status != 'A') {
                        visited[std::size_t(current)] = true;
                        lines.emplace_back(at, kStatementRecordSize);
                    } else {
                        passed.insert(current);
                        LogChainError(archive, e, QStringLiteral("record ") + QString::number(current)
                                                      + QStringLiteral(" inatteso nella compattazione: saltato"));
                    }
                    if (IsRecordOf(next, recordCount) && visited[std::size_t(next)] && party)
                        LogChainError(archive, e, QStringLiteral("catena circolare"));
                    current = next;
                }
                for (std::size_t n = 0; n < lines.size(); ++n) {
                    QByteArray& record = lines[n];
                    const qint32 newCount = qint32(newRecords.size() / kStatementRecordSize);
                    Put<qint32>(record.data() + kNextOffset, n + 1 < lines.size() ? newCount + 1 : kStatementNone);
                    std::memset(record.data() + kStatementBlockSize, 0, kNextOffset - kStatementBlockSize);
                    record[kStatusOffset] = 'N';
                    newRecords += record;
                }
            }
        }
        links.emplace_back(e, link);
    }

    const QString savedKeys = GetStatementFilePath(archive->NUMARCH, QStringLiteral("SVK"));
    const QString savedRecords = GetStatementFilePath(archive->NUMARCH, QStringLiteral("SVA"));
    bool done = ReplaceFileContents(savedKeys, oldKeys) && ReplaceFileContents(savedRecords, oldRecords)
                && ReplaceFileContents(arcPath, newRecords);
    TakeIOResult();
    if (done && !ReplaceFileContents(keyPath, newKeys)) {
        // The keys could not follow: the operations go back to what the old keys point into.
        ReplaceFileContents(arcPath, oldRecords);
        done = false;
    }
    TakeIOResult();
    if (!done) {
        LogArchiveError(QStringLiteral("Estratti Conto ") + archive->NOME_ARCH7
                        + QStringLiteral(": compattazione non eseguita"));
        return false;
    }
    for (const auto& [element, link] : links)
        element->NREC_FILE1 = link;
    return true;
}

// --- The loaded list ---------------------------------------------------------------------------------------

int CountStatementOperations()
{
    return int(StatementOperations.size());
}

void FreeStatementOperations()
{
    StatementOperations.clear();
}

void ComputeStatementDateKeys()
{
    for (RecStatementOperation& o : StatementOperations)
        o.DateKey = MakeDateKey31(o.Day, o.Month, o.Year);
}

void SortStatementOperations()
{
    ComputeStatementDateKeys();
    std::stable_sort(StatementOperations.begin(), StatementOperations.end(),
                     [](const RecStatementOperation& a, const RecStatementOperation& b) {
                         return a.DateKey != b.DateKey ? a.DateKey < b.DateKey
                                                       : a.ProgressiveNumber < b.ProgressiveNumber;
                     });
}

void DropEmptyStatementOperations()
{
    std::erase_if(StatementOperations, [](const RecStatementOperation& o) { return o.Description.isEmpty(); });
}

void FillLegacyStatementDocumentNumbers()
{
    for (RecStatementOperation& o : StatementOperations) {
        if (o.DocumentNumber <= 0 && o.ProgressiveNumber <= 0 && o.Year <= 2005) {
            o.DocumentNumber = ParseDocumentNumberFromReference(o.Reference);
            o.DocumentYear = o.Year;
            o.Book = 0;
            o.ProgressiveNumber = 0;
        }
    }
}

}  // namespace zel
