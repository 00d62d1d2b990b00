/*
 * Stores an archive's elements as fixed-size records in its .A1R file, where a record's place
 * times its size gives its offset. ApriArchivio takes the multi-user slot and opens the file, the
 * record calls work on that open file, and CHIUDI_ARC_REC closes it and gives the slot back;
 * nested opens are counted in NUM_APRI and share one file and one slot. The layout is looked up
 * from TP_ARC and drives both encoding and decoding. An IO error during record work ends the whole
 * open, nested ones included, before it reaches the caller. The two batch classes keep records in
 * memory until Flush, which must come before the close.
 */
#include "archive/record_file.h"

#include "archive/record_appends.h"
#include "archive/record_status.h"
#include "archive/unlinked_appends.h"

#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <cerrno>
#include <unistd.h>

namespace zel {

namespace {

constexpr int kPartStride = 254;  // characters per full part; part k starts at 254 k
constexpr int kHeaderSize = 5;    // record number and status
constexpr int kFileNotOpen = 103;
constexpr int kMaxBlankAppends = 3000;
// A whole-file read goes in blocks of about this size: small enough to come from the heap and stay
// in the cache, so that each load does not fault in a buffer of its own.
constexpr int kReadBlockBytes = 64 << 10;

// The shape of one record: a five-byte header, then partCount parts, each a length byte followed
// by its capacity in Windows-1252 bytes. Entries of capacities past partCount are not read.
struct RecordClassLayout {
    int recordClass;
    int partCount;
    std::array<int, 8> capacities;
};

// Offsets in the files follow from these numbers, so changing a capacity moves the records of
// existing files of that class. Class 101, for example, holds 254 + 130 = 384 text bytes in a
// record of 5 + 255 + 131 = 391 bytes.
constexpr RecordClassLayout kLayouts[] = {
    {0, 1, {27}},
    {8, 1, {32}},
    {1, 1, {50}},
    {2, 1, {100}},
    {3, 1, {130}},
    {4, 1, {160}},
    {5, 1, {190}},
    {6, 1, {220}},
    {7, 1, {254}},
    {101, 2, {254, 130}},
    {102, 2, {254, 254}},
    {103, 3, {254, 254, 130}},
    {104, 3, {254, 254, 254}},
    {105, 4, {254, 254, 254, 130}},
    {106, 4, {254, 254, 254, 254}},
    {107, 6, {254, 254, 254, 254, 254, 254}},
    {108, 8, {254, 254, 254, 254, 254, 254, 254, 254}},
};

// Blank appends of this run: a runaway loop must not fill an archive with empty records.
int g_blankAppends = 0;
// Appends are written deleted (UnlinkedArchiveAppends).
bool g_unlinkedAppends = false;
StateResetRegistration g_recordFileReset([] {
    g_blankAppends = 0;
    g_unlinkedAppends = false;
});

// Null means a class with no layout, which the callers treat as an archive without a file. The
// pointer refers to the static table and stays valid.
const RecordClassLayout* FindLayout(int recordClass)
{
    for (const RecordClassLayout& layout : kLayouts) {
        if (layout.recordClass == recordClass)
            return &layout;
    }
    return nullptr;
}

// Each part costs one byte more than its capacity, for its length. Class 0 gives 5 + 27 + 1 = 33
// bytes.
int SizeOf(const RecordClassLayout& layout)
{
    int size = kHeaderSize;
    for (int k = 0; k < layout.partCount; ++k)
        size += layout.capacities[k] + 1;
    return size;
}

// The text is cut over the parts in order, and what exceeds the total capacity is dropped without
// notice. In class 101 a text of 300 bytes becomes parts of 254 and 46. Bytes not used stay zero,
// so the record has its full size whatever the text.
QByteArray EncodeRecord(const RecordClassLayout& layout, std::int32_t number, char status, const QString& text)
{
    // Only the text's first characters fit; a character takes one byte, or two units one, so twice
    // the record's size in characters gives every byte that fits.
    const qsizetype room = 2 * qsizetype(SizeOf(layout));
    const QByteArray bytes = EncodeWindows1252(text.size() > room ? text.left(room) : text);
    QByteArray record(SizeOf(layout), '\0');
    qToLittleEndian<qint32>(number, record.data());
    record[4] = status;
    int offset = kHeaderSize;
    qsizetype from = 0;
    for (int k = 0; k < layout.partCount; ++k) {
        const int capacity = layout.capacities[k];
        // The start advances by the full capacity even once the text has run out, so the
        // difference can be negative: with 100 bytes in class 103 the second part gets 100 - 254 =
        // -154, clamped to an empty part.
        const int length = int(std::clamp<qsizetype>(bytes.size() - from, 0, capacity));
        // Lengths reach 254, beyond a signed char, so the reading side takes this byte back as
        // quint8.
        record[offset] = char(length);
        if (length > 0)
            std::memcpy(record.data() + offset + 1, bytes.constData() + from, size_t(length));
        offset += capacity + 1;
        from += capacity;
    }
    return record;
}

// The text bytes of a record, its parts joined in `joined` when there are several.
std::pair<const char*, int> RecordTextBytes(const RecordClassLayout& layout, const char* record, char* joined)
{
    // A damaged length byte never reads past its own part.
    auto lengthOf = [&](int offset, int capacity) { return std::min(int(quint8(record[offset])), capacity); };
    // A single part is returned as a pointer into the record itself, without a copy, so the result
    // lives only as long as the record's buffer. With several parts it lives as long as `joined`.
    if (layout.partCount == 1)
        return {record + kHeaderSize + 1, lengthOf(kHeaderSize, layout.capacities[0])};
    int size = 0;
    int offset = kHeaderSize;
    for (int k = 0; k < layout.partCount; ++k) {
        const int capacity = layout.capacities[k];
        const int length = lengthOf(offset, capacity);
        std::memcpy(joined + size, record + offset + 1, size_t(length));
        size += length;
        offset += capacity + 1;
    }
    return {joined, size};
}

QString DecodeRecordText(const RecordClassLayout& layout, const char* record)
{
    // Large enough for the biggest layout, class 108, with 8 parts of 254 bytes.
    char joined[8 * kPartStride];
    const auto [text, size] = RecordTextBytes(layout, record, joined);
    return DecodeWindows1252(text, size);
}

// The open record file of an archive of a known class; an operation outside open and close is an
// IO error (code 103, file not open).
BinaryFile& OpenFileOf(RecArchivio* archive)
{
    if (!archive->RecordFile || !archive->RecordFile->isOpen())
        throw IoError(QStringLiteral("record file"), ArchiveRecordFilePath(archive->NOME_ARCH7), kFileNotOpen);
    return archive->RecordFile->file();
}

// After an IO error between open and close: close the file and give back the slot, so that no
// station keeps finding the archive taken.
void AbandonArchiveOpen(RecArchivio* archive)
{
    if (archive->RecordFile) {
        archive->RecordFile->Close();
        archive->RecordFile.reset();
        // Takes out the result code left by the close, so that a later check does not report it as
        // its own.
        TakeIOResult();
    }
    // Drops all nested opens at once. A caller that still runs its own CHIUDI_ARC_REC finds the
    // count at 0 and gets true back, without the slot being released a second time.
    archive->NUM_APRI = 0;
    try {
        UnlockMultiUserSlot(GetArchiveLockClass(archive), true, false);
    } catch (...) {
        // The first error is the one to report.
    }
}

// Runs work that needs the open file, and on an IoError closes the archive before passing the
// error on. Other exceptions go through with the archive still open, so a caller that may meet
// them must close it, as LinkArchiveRecord does.
template <typename Work>
auto GuardedRecordWork(RecArchivio* archive, Work work)
{
    try {
        return work();
    } catch (const IoError&) {
        AbandonArchiveOpen(archive);
        throw;
    }
}

// A record costs one call at its place, not a seek and a read.
QByteArray ReadRawRecord(BinaryFile& file, int size, int position)
{
    // Left uninitialised because a short read throws before the bytes can be looked at.
    QByteArray bytes(size, Qt::Uninitialized);
    // A read past the end is the IO error 100, "Disk read error", as BinaryFile::Read has it.
    if (file.ReadSomeAt(qint64(position) * size, bytes.data(), size) != size)
        throw IoError(QStringLiteral("Lettura"), file.path(), 100);
    return bytes;
}

// The place is not checked against the record count: writing at the place equal to the count is
// how the file grows by one record.
void WriteRawRecord(BinaryFile& file, int size, int position, const QByteArray& record)
{
    file.WriteAt(qint64(position) * size, record.constData(), record.size());
}

int RecordCountOf(BinaryFile& file, int size)
{
    // The division leaves out a record cut short at the end, so the next append starts over it.
    // With 33-byte records, a file of 100 bytes counts 3 and the append goes to offset 99.
    return int(file.Size() / size);
}

}  // namespace

bool IsKnownRecordClass(int recordClass)
{
    return FindLayout(recordClass) != nullptr;
}

int RecordSizeOfClass(int recordClass)
{
    const RecordClassLayout* layout = FindLayout(recordClass);
    return layout ? SizeOf(*layout) : 0;
}

// Takes the header and one length byte per part off the record size: for class 101, 391 - 5 - 2 =
// 384. An unknown class gives 0.
int TextCapacityOfClass(int recordClass)
{
    const RecordClassLayout* layout = FindLayout(recordClass);
    return layout ? SizeOf(*layout) - kHeaderSize - layout->partCount : 0;
}

// Picks the smallest class whose text capacity holds the length. The bounds run by capacity and
// not by class number, which is why class 8 stands between 0 and 1: length 28 gives 8 and length
// 33 gives 1. A length below 1 or above 1524 gives 108, the largest.
int GetRecordClassOfLength(int totalLength)
{
    struct Bound {
        int upTo;
        int recordClass;
    };
    static constexpr Bound kBounds[] = {
        {27, 0},    {32, 8},    {50, 1},    {100, 2},   {130, 3},   {160, 4},   {190, 5},   {220, 6},
        {254, 7},   {384, 101}, {508, 102}, {638, 103}, {762, 104}, {892, 105}, {1016, 106}, {1524, 107},
    };
    if (totalLength >= 1) {
        for (const Bound& bound : kBounds) {
            if (totalLength <= bound.upTo)
                return bound.recordClass;
        }
    }
    return 108;
}

// Archives of different kinds take different slots, so they do not shut each other out. A null
// archive and the kinds not listed count as suppliers.
int GetArchiveLockClass(const RecArchivio* archive)
{
    switch (archive ? archive->TipoArc7 : AFornitori7) {
    case AArticoli78:
        return kSlotArticles;
    case AClienti7:
        return kSlotCustomers;
    case APersonale78:
        return kSlotUserArchive;
    default:
        return kSlotSuppliers;
    }
}

QString ArchiveRecordFilePath(const QString& archiveName)
{
    return BuildFilePath(ArchiveRootFolder, FileNameInsideFolder(archiveName + QStringLiteral(".A1R")));
}

// Only the first open takes the slot and the file; a nested one just raises the count, so the
// first one's forReading holds for it too. True does not promise a RecordFile, since an archive of
// an unknown class opens without one. Each true needs its own CHIUDI_ARC_REC, while a false has
// already put the count back and must not be closed.
bool ApriArchivio(RecArchivio* archive, bool reportFailure, bool forReading)
{
    if (!archive)
        return false;
    ++archive->NUM_APRI;
    if (archive->NUM_APRI > 1) {
        TraceDebugEvent(QString::fromLatin1(kTraceArchiveOpenAgain), archive->NUM_APRI);
        return true;
    }
    const int slot = GetArchiveLockClass(archive);
    if (LockMultiUserSlot(slot, forReading) != 0) {
        --archive->NUM_APRI;
        return false;
    }
    bool opened = true;  // an unknown class has no file: it opens, and its records do nothing
    if (IsKnownRecordClass(archive->TP_ARC)) {
        auto file = std::make_unique<SharedFile>();
        const bool done = file->OpenReadWrite(ArchiveRecordFilePath(archive->NOME_ARCH7));
        // The write check lets "file not found" pass; a missing record file is still no open file.
        opened = CheckWriteIOResult(QStringLiteral("ApriArchivio")) && done;
        // The archive receives the file only when the open succeeded, so RecordFile is never left
        // pointing to a failed one here.
        if (opened)
            archive->RecordFile = std::move(file);
    }
    if (opened)
        return true;
    --archive->NUM_APRI;
    UnlockMultiUserSlot(slot, false, false);
    if (reportFailure)
        ShowErrorWithDetail(QStringLiteral("Nell'apertura dell'archivio "), archive->NOME_ARCH7);
    else
        TraceDebugEvent(QString::fromLatin1(kTraceArchiveOpenFailed) + archive->NOME_ARCH7, archive->NUM_APRI);
    return false;
}

// Only the close that brings the count to 0 touches the file and the slot. Closing an archive that
// is not open is accepted, because an IO error may already have ended the open. The file is closed
// before the slot is given back, so that another station does not get the slot while this one
// still has the file.
bool CHIUDI_ARC_REC(RecArchivio* archive)
{
    if (!archive)
        return false;
    if (archive->NUM_APRI <= 0) {
        TraceDebugEvent(QString::fromLatin1(kTraceArchiveCloseNotOpen), archive->NUM_APRI);
        return true;
    }
    --archive->NUM_APRI;
    if (archive->NUM_APRI > 0) {
        TraceDebugEvent(QString::fromLatin1(kTraceArchiveCloseNested), archive->NUM_APRI);
        return true;
    }
    bool closed = true;
    if (archive->RecordFile) {
        const bool done = archive->RecordFile->Close();
        archive->RecordFile.reset();
        closed = CheckWriteIOResult(QStringLiteral("CHIUDI_ARC_REC")) && done;
    }
    if (closed)
        UnlockMultiUserSlot(GetArchiveLockClass(archive), true, false);
    return closed;
}

// With underLock the call takes the slot itself, leaves an empty file closed and gives the slot
// back. Without it no slot is taken, and on success the new file stays open in RecordFile with a
// count of 1, to be closed by the caller. TP_ARC and NOME_ARCH7 are not set here: they must agree
// with the class and name given before records are written.
bool CreateArchiveFile(RecArchivio* archive, const QString& name, int recordClass, bool underLock)
{
    if (!archive)
        return false;
    if (archive->NUM_APRI > 0) {
        TraceDebugEvent(QString::fromLatin1(kTraceArchiveCreateWhileOpen), archive->NUM_APRI);
        // Brings nested opens down to one, so that the single close below really closes the file
        // and releases the slot.
        archive->NUM_APRI = 1;
        CHIUDI_ARC_REC(archive);
    }
    archive->NUM_APRI = underLock ? 0 : 1;
    const int slot = GetArchiveLockClass(archive);
    if (underLock && LockMultiUserSlot(slot, true) != 0)
        return false;
    bool created = false;
    if (IsKnownRecordClass(recordClass)) {
        // The empty file is put in place whole, and an existing one only while this station holds
        // it, so that a file another station has open is never emptied under it.
        const QString path = ArchiveRecordFilePath(name);
        auto file = std::make_unique<SharedFile>();
        bool done = !FileExists(FindExistingPath(path)) || file->OpenReadWrite(path);
        done = done && ReplaceFileContents(path, QByteArray());
        if (file->isOpen()) {
            // Closing the holding file could replace the result of the steps above, so that result
            // is kept aside and put back for CheckWriteIOResult.
            const int code = TakeIOResult();
            file->Close();
            TakeIOResult();
            SetIOResult(code);
        }
        // The file opened above only served to hold the old contents' place; the new empty file
        // needs an open of its own.
        done = done && file->OpenReadWrite(path);
        created = CheckWriteIOResult(QStringLiteral("CreateArchiveFile")) && done;
        if (created && !underLock) {
            archive->RecordFile = std::move(file);
        } else if (created) {
            file->Close();
            TakeIOResult();
        }
    }
    if (underLock)
        UnlockMultiUserSlot(slot, true, false);
    return created;
}

// Needs the archive open for writing. Returns the place of the new record, which is the count
// before the write. A null archive or an unknown class gives 0, which is also the first place of a
// file, so the result alone does not tell the cases apart.
int AppendArchiveRecord(RecArchivio* archive, const QString& text, std::int32_t& number, bool renumber)
{
    if (!archive)
        return 0;
    const RecordClassLayout* layout = FindLayout(archive->TP_ARC);
    if (!layout)
        return 0;
    // Set before the write, so the archive counts as modified even when the write fails.
    archive->DAT.ArchModifOk = true;
    return GuardedRecordWork(archive, [&] {
        BinaryFile& file = OpenFileOf(archive);
        const int size = SizeOf(*layout);
        const int count = RecordCountOf(file, size);
        // Only the last record is read, so this relies on numbers rising towards the end of the
        // file. The number is raised, never lowered: after a last number of 41, a given 10 becomes
        // 42 and a given 50 stays 50.
        if (renumber && count > 0) {
            const QByteArray last = ReadRawRecord(file, size, count - 1);
            const qint32 lastNumber = qFromLittleEndian<qint32>(last.constData());
            if (lastNumber >= number)
                number = static_cast<std::int32_t>(qint64(lastNumber) + 1);
        }
        // While UnlinkedArchiveAppends is in force the record goes in as deleted, and
        // LinkArchiveRecord makes it live later.
        const char status = g_unlinkedAppends ? kDeletedRecordStatus : kLiveRecordStatus;
        WriteRawRecord(file, size, count, EncodeRecord(*layout, number, status, text));
        return count;
    });
}

bool AskWithArchiveLetGo(RecArchivio* archive, bool& held, ArchiveAppendBatch*& appends, bool& stop,
                         const std::function<void()>& writeWaiting, const QString& text)
{
    if (!held)
        return AskYesNo(text);
    // Must come before the close: a write outside an open fails as file not open.
    writeWaiting();
    held = false;
    // The slot is freed only if this was the archive's only open. Under a nested open the count
    // just goes down and the other stations stay shut out during the question.
    CHIUDI_ARC_REC(archive);
    const bool yes = AskYesNo(text);
    held = ApriArchivio(archive, true, false);
    if (held) {
        // Reopened only makes the next Add read the file again and does not empty the batch, so it
        // relies on writeWaiting having flushed it.
        if (appends)
            appends->Reopened();
    } else {
        // The answer is still returned in this case, so the caller must look at `stop` before
        // acting on it.
        appends = nullptr;
        stop = true;
    }
    return yes;
}

ArchiveAppendBatch::ArchiveAppendBatch(RecArchivio* archive, bool renumber) : archive_(archive), renumber_(renumber) {}

int ArchiveAppendBatch::Add(const QString& text, std::int32_t& number)
{
    const RecordClassLayout* layout = archive_ ? FindLayout(archive_->TP_ARC) : nullptr;
    if (!layout)
        return -1;
    archive_->DAT.ArchModifOk = true;
    // The flag is set only after the reads succeed, so an Add that threw here reads again the next
    // time.
    if (!started_) {
        GuardedRecordWork(archive_, [&] {
            BinaryFile& file = OpenFileOf(archive_);
            size_ = SizeOf(*layout);
            written_ = RecordCountOf(file, size_);
            if (renumber_ && written_ > 0) {
                lastNumber_ = qFromLittleEndian<qint32>(ReadRawRecord(file, size_, written_ - 1).constData());
                haveLast_ = true;
            }
        });
        started_ = true;
    }
    // After the first record lastNumber_ is that of the batch's own latest one, so numbering goes
    // on without the file. With a last number of 41 in the file, three records given 0 become 42,
    // 43 and 44.
    if (renumber_ && haveLast_ && lastNumber_ >= number)
        number = static_cast<std::int32_t>(qint64(lastNumber_) + 1);
    lastNumber_ = number;
    haveLast_ = true;
    // The status is fixed now and not at Flush, so an UnlinkedArchiveAppends scope has to cover
    // the Add.
    const char status = g_unlinkedAppends ? kDeletedRecordStatus : kLiveRecordStatus;
    pending_ += EncodeRecord(*layout, number, status, text);
    // Places follow the records already in the file and then those waiting: with 10 written and 2
    // waiting, this record gets place 12.
    return written_ + added_++;
}

void ArchiveAppendBatch::Flush()
{
    if (added_ == 0)
        return;
    GuardedRecordWork(archive_, [&] {
        BinaryFile& file = OpenFileOf(archive_);
        try {
            file.WriteAt(qint64(written_) * size_, pending_.constData(), pending_.size());
        } catch (const IoError&) {
            // A full disk may have taken the block's first records whole: the file holds no record
            // that the caller is told was not written.
            try {
                // Truncate cuts at the current position, hence the seek to where the batch began.
                file.Seek(qint64(written_) * size_);
                file.Truncate();
            } catch (const IoError&) {
                // The first error is the one to report.
            }
            throw;
        }
    });
    // Reached only when the whole block was written; after an error the waiting records and their
    // count are left as they were.
    written_ += added_;
    added_ = 0;
    pending_.clear();
}

// Loads the copy once and never refreshes it: nothing sets started_ back. An object therefore
// serves one open, and a later open needs a new one.
bool ArchiveRecordUpdates::Start()
{
    const RecordClassLayout* layout = archive_ ? FindLayout(archive_->TP_ARC) : nullptr;
    if (!layout)
        return false;
    if (!started_) {
        GuardedRecordWork(archive_, [&] {
            BinaryFile& file = OpenFileOf(archive_);
            size_ = SizeOf(*layout);
            const qint64 bytes = qint64(RecordCountOf(file, size_)) * size_;
            image_ = QByteArray(qsizetype(bytes), Qt::Uninitialized);
            // Keeps only the whole records actually read. If 80 bytes arrive with 33-byte records
            // the copy is cut to 66, and a negative result leaves it empty.
            image_.truncate(qsizetype(std::max<qint64>(file.ReadSomeAt(0, image_.data(), bytes), 0)) / size_ * size_);
        });
        started_ = true;
    }
    return true;
}

// Gives the text of a deleted record too, without saying that it is deleted.
bool ArchiveRecordUpdates::Read(int position, QString& text)
{
    if (position < 0 || !Start())
        return false;
    const qsizetype at = qsizetype(position) * size_;
    if (at + size_ > image_.size())
        return false;
    text = DecodeRecordText(*FindLayout(archive_->TP_ARC), image_.constData() + at);
    return true;
}

// The record becomes live whatever status it had, so updating a deleted one brings it back. A
// place updated twice is counted twice in pending_, but Flush writes it once, with the last text.
bool ArchiveRecordUpdates::Update(int position, const QString& text)
{
    const RecordClassLayout* layout = archive_ ? FindLayout(archive_->TP_ARC) : nullptr;
    if (!layout || position < 0 || !Start())
        return false;
    const qsizetype at = qsizetype(position) * size_;
    if (at + size_ > image_.size())
        return false;
    archive_->DAT.ArchModifOk = true;
    const QByteArray record =
        EncodeRecord(*layout, qFromLittleEndian<qint32>(image_.constData() + at), kLiveRecordStatus, text);
    std::memcpy(image_.data() + at, record.constData(), size_t(size_));
    changed_.push_back(at);
    ++pending_;
    return true;
}

void ArchiveRecordUpdates::Flush()
{
    if (pending_ == 0)
        return;
    // Both steps are needed by the search for neighbours below, which compares each offset with
    // the one before it plus the record size; a repeated offset would break a run.
    std::sort(changed_.begin(), changed_.end());
    changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
    GuardedRecordWork(archive_, [&] {
        BinaryFile& file = OpenFileOf(archive_);
        for (std::size_t first = 0; first < changed_.size();) {
            std::size_t last = first;
            // With 33-byte records, offsets 0, 33 and 99 give one write of 66 bytes at 0 and one
            // of 33 bytes at 99; the record at 66 is left alone.
            while (last + 1 < changed_.size() && changed_[last + 1] == changed_[last] + size_)
                ++last;
            file.WriteAt(changed_[first], image_.constData() + changed_[first], changed_[last] + size_ - changed_[first]);
            first = last + 1;
        }
    });
    // Cleared only after all the writes succeeded; an error leaves the list of changes standing.
    changed_.clear();
    pending_ = 0;
}

namespace {

// The record files whose last flush failed: what was written to them is not known to be on the disk
// until a later flush of the file succeeds.
QStringList& recordFilesOwingAFlush()
{
    // Kept by path rather than by archive object, so two objects on the same file share the debt.
    static QStringList paths;
    return paths;
}
StateResetRegistration resetRecordFilesOwingAFlush([] { recordFilesOwingAFlush().clear(); });

}  // namespace

// Finding the path in the owing list decides the result: removing it both settles the debt and
// shows that there was one. An archive without a file has nothing to flush and gives true.
bool FlushArchiveRecordFile(const RecArchivio* archive)
{
    if (!archive || !IsKnownRecordClass(archive->TP_ARC))
        return true;
    const QString path = FindExistingPath(ArchiveRecordFilePath(archive->NOME_ARCH7));
    QStringList& owing = recordFilesOwingAFlush();
    if (!FlushFilesToDisk({path}, {})) {
        if (!owing.contains(path))
            owing << path;
        throw IoError(QStringLiteral("Scrittura su disco"), path, IoCodeFromErrno(EIO, path));
    }
    // A flush that succeeds after one that failed proves nothing of the pages the failed one lost.
    return owing.removeAll(path) == 0;
}

QString EarlierRunNotOnDiskText(const RecArchivio* archive)
{
    return QStringLiteral("Il disco non aveva confermato la scrittura di un'operazione precedente su ")
           + (archive ? ArchiveRecordFilePath(archive->NOME_ARCH7) : QString())
           + QStringLiteral(": i dati scritti allora potrebbero non essere su disco; verificare l'archivio");
}

bool ArchiveRecordFileOwesFlush(const RecArchivio* archive)
{
    return archive && IsKnownRecordClass(archive->TP_ARC)
           && recordFilesOwingAFlush().contains(FindExistingPath(ArchiveRecordFilePath(archive->NOME_ARCH7)));
}

// Opens, appends and closes in one call, so the caller needs no open of its own. A refusal gives
// 0, the same value as the first place.
int AppendRecordToArchive(RecArchivio* archive, const QString& text, std::int32_t& number)
{
    if (IsBlank(text)) {
        ++g_blankAppends;
        // Blank records are still written up to the limit: the 3000th goes through and the 3001st
        // is refused. The count runs across all archives, not for each one.
        if (g_blankAppends > kMaxBlankAppends) {
            ShowError(QStringLiteral("Nel salvataggio dell'anagrafica, record vuoto"));
            return 0;
        }
    }
    if (!ApriArchivio(archive, true, false))
        return 0;
    // With several stations another may have appended since the number was chosen, so it is raised
    // against the file while the slot is held.
    const int position = AppendArchiveRecord(archive, text, number, MultiUserMode);
    CHIUDI_ARC_REC(archive);
    return position;
}

// Rewrites the whole record as live, so a deleted one at that place comes back. Nothing limits the
// place to the records present, so the caller must know that it is right.
void UpdateArchiveRecord(RecArchivio* archive, int position, const QString& text, bool keepNumber,
                         std::int32_t number)
{
    if (!archive || position < 0)
        return;
    const RecordClassLayout* layout = FindLayout(archive->TP_ARC);
    if (!layout)
        return;
    archive->DAT.ArchModifOk = true;
    GuardedRecordWork(archive, [&] {
        BinaryFile& file = OpenFileOf(archive);
        const int size = SizeOf(*layout);
        // The number of a record the file holds whole; past the end, the number given.
        if (keepNumber) {
            // Reads with ReadSomeAt and not ReadRawRecord, because a short read is expected past
            // the end and must not count as an IO error.
            QByteArray stored(size, Qt::Uninitialized);
            if (file.ReadSomeAt(qint64(position) * size, stored.data(), size) == size)
                number = qFromLittleEndian<qint32>(stored.constData());
        }
        WriteRawRecord(file, size, position, EncodeRecord(*layout, number, kLiveRecordStatus, text));
    });
}

// The earlier setting is remembered and put back by the destructor, so scopes can be nested.
UnlinkedArchiveAppends::UnlinkedArchiveAppends(bool unlinked) : previous_(std::exchange(g_unlinkedAppends, unlinked))
{
}

UnlinkedArchiveAppends::~UnlinkedArchiveAppends()
{
    g_unlinkedAppends = previous_;
}

// Status, number and text must all agree, because the place alone may hold another element by now.
// The text has to be as the record gives it back: one that was cut to the class's capacity when
// written does not match. Failure to open is traced, not shown.
bool IsUnlinkedArchiveRecord(RecArchivio* archive, int position, std::int32_t number, const QString& text)
{
    if (!archive || position < 0 || !ApriArchivio(archive, false, true))
        return false;
    const bool opened = archive->RecordFile != nullptr;
    const ArchiveRecord stored = opened && position < ArchiveRecordCount(archive) ? ReadArchiveRecordAt(archive, position)
                                                                                   : ArchiveRecord();
    CHIUDI_ARC_REC(archive);
    return opened && stored.deleted && stored.number == number && stored.text == text;
}

// A live record with the same number already counts as linked, so calling again is harmless. A
// deleted one must also have the same text before it is made live.
bool LinkArchiveRecord(RecArchivio* archive, int position, std::int32_t number, const QString& text)
{
    if (!archive || position < 0 || !ApriArchivio(archive, false, false))
        return false;
    bool linked = false;
    try {
        // Checked first because reading past the end is an IO error that would close the archive.
        if (position < ArchiveRecordCount(archive)) {
            const ArchiveRecord stored = ReadArchiveRecordAt(archive, position);
            if (stored.number == number && !stored.deleted) {
                linked = true;
            } else if (stored.number == number && stored.text == text) {
                UpdateArchiveRecord(archive, position, text, false, number);
                linked = true;
            }
        }
    } catch (...) {
        // After an IoError the archive is already closed and this does nothing; for another
        // exception it releases the file and the slot.
        CHIUDI_ARC_REC(archive);
        throw;
    }
    // The close stands first so that it runs whether or not the record was linked, and a close
    // that fails makes the answer false.
    return CHIUDI_ARC_REC(archive) && linked;
}

// Changes only the status byte: number and text stay in the file, and the places of the other
// records do not move. A place past the end is an IO error, which ends the open.
void MarkArchiveRecordDeleted(RecArchivio* archive, int position)
{
    if (!archive || position < 0)
        return;
    const RecordClassLayout* layout = FindLayout(archive->TP_ARC);
    if (!layout)
        return;
    GuardedRecordWork(archive, [&] {
        BinaryFile& file = OpenFileOf(archive);
        const int size = SizeOf(*layout);
        QByteArray record = ReadRawRecord(file, size, position);
        record[4] = kDeletedRecordStatus;
        WriteRawRecord(file, size, position, record);
    });
}

// Touches only the record in the file; the element in memory is left to the caller.
bool DeleteElementRecord(RecArchivio* archive, const ELEM* element)
{
    if (!element)
        return false;
    if (!ApriArchivio(archive, true, false))
        return false;
    MarkArchiveRecordDeleted(archive, element->NUM_REC);
    CHIUDI_ARC_REC(archive);
    return true;
}

// A negative place or an unknown class gives a default record, but a place past the end throws and
// closes the archive, nested opens included. Callers unsure of a place compare it with
// ArchiveRecordCount first.
ArchiveRecord ReadArchiveRecordAt(RecArchivio* archive, int position)
{
    ArchiveRecord result;
    if (!archive || position < 0)
        return result;
    const RecordClassLayout* layout = FindLayout(archive->TP_ARC);
    if (!layout)
        return result;
    return GuardedRecordWork(archive, [&] {
        return DecodeArchiveRecord(archive->TP_ARC, ReadRawRecord(OpenFileOf(archive), SizeOf(*layout), position));
    });
}

// The text is decoded for deleted records as well, which the comparisons in
// IsUnlinkedArchiveRecord and LinkArchiveRecord need. Bytes shorter than one record give a default
// result.
ArchiveRecord DecodeArchiveRecord(int recordClass, const QByteArray& bytes)
{
    ArchiveRecord result;
    const RecordClassLayout* layout = FindLayout(recordClass);
    if (!layout || bytes.size() < SizeOf(*layout))
        return result;
    result.number = qFromLittleEndian<qint32>(bytes.constData());
    result.deleted = bytes[4] == kDeletedRecordStatus;
    result.text = DecodeRecordText(*layout, bytes.constData());
    return result;
}

// Always encodes a live record, even within an UnlinkedArchiveAppends scope. An unknown class
// gives empty bytes.
QByteArray EncodeArchiveRecord(int recordClass, std::int32_t number, const QString& text)
{
    const RecordClassLayout* layout = FindLayout(recordClass);
    return layout ? EncodeRecord(*layout, number, kLiveRecordStatus, text) : QByteArray();
}

// Deleted records are visited too, but with their text left undecoded. The result is the number of
// damaged records, not of those visited.
int ReadAllArchiveRecords(RecArchivio* archive, const std::function<void(int, ArchiveRecord&&)>& visit)
{
    return ReadAllArchiveRecordBytes(archive, [&](int position, const RecordBytes& bytes) {
        ArchiveRecord result;
        result.number = bytes.number;
        result.deleted = bytes.deleted;
        if (!bytes.deleted)
            result.text = DecodeWindows1252(bytes.text, bytes.size);
        visit(position, std::move(result));
    });
}

// The text pointer passed to visit leads into buffers reused for later records, so it must be
// copied if kept. Blocks are read one after another from the file's current position, which visit
// must not move. An IoError thrown by visit also closes the archive, since it runs inside the
// guarded work.
int ReadAllArchiveRecordBytes(RecArchivio* archive, const std::function<void(int, const RecordBytes&)>& visit)
{
    if (!archive)
        return 0;
    const RecordClassLayout* layout = FindLayout(archive->TP_ARC);
    if (!layout)
        return 0;
    return GuardedRecordWork(archive, [&] {
        BinaryFile& file = OpenFileOf(archive);
        const int size = SizeOf(*layout);
        const qint64 fileSize = file.Size();
        const int count = RecordCountOf(file, size);
        // A record cut short at the end of the file.
        int damaged = fileSize % size != 0 ? 1 : 0;
        // No larger than the file, and left uninitialised: the reads fill what is looked at.
        const int perBlock = std::clamp(kReadBlockBytes / size, 1, std::max(count, 1));
        // Holds whole records only, so none is split between two reads. With 391-byte records a
        // block takes 65536 / 391 = 167 of them, and a file of 10 records gets a block for 10.
        const std::unique_ptr<char[]> block(new char[size_t(perBlock) * size_t(size)]);
        char joined[8 * kPartStride];
        file.Seek(0);
        for (int first = 0; first < count; first += perBlock) {
            const int n = std::min(perBlock, count - first);
            file.Read(block.get(), qint64(n) * size);
            for (int k = 0; k < n; ++k) {
                const char* record = block.get() + size_t(k) * size_t(size);
                // Every record written has a status; one without (zeros where a cut extended the
                // file before its data reached the disk) holds no element. Any other status than
                // deleted is live, as it always was read.
                if (record[4] == 0) {
                    ++damaged;
                    continue;
                }
                RecordBytes result;
                result.number = qFromLittleEndian<qint32>(record);
                result.deleted = record[4] == kDeletedRecordStatus;
                if (!result.deleted) {
                    const auto [text, length] = RecordTextBytes(*layout, record, joined);
                    result.text = text;
                    result.size = length;
                }
                // Places count skipped records as well, so they still match the file and can be
                // used with ReadArchiveRecordAt.
                visit(first + k, result);
            }
        }
        if (damaged > 0)
            LogArchiveError(QStringLiteral("Record danneggiati non letti: ") + QString::number(damaged)
                            + QStringLiteral(" in ") + file.path());
        return damaged;
    });
}

void ReadArchiveRecord(RecArchivio* archive, int position, REC_254& record)
{
    record.s = ReadArchiveRecordAt(archive, position).text;
}

int ArchiveRecordCount(RecArchivio* archive)
{
    if (!archive)
        return 0;
    const RecordClassLayout* layout = FindLayout(archive->TP_ARC);
    if (!layout)
        return 0;
    return GuardedRecordWork(archive, [&] { return RecordCountOf(OpenFileOf(archive), SizeOf(*layout)); });
}

// Reads the file at NUM_REC without checking that the record there is still this element's;
// ReadLockedElement makes that check. A null element or a failed open gives a blank record.
void ReadElementRecord(RecArchivio* archive, const ELEM* element, REC_254& record)
{
    if (!element) {
        SetBlankRecord(record, true);
        return;
    }
    if (!MultiUserMode) {
        record.s = element->STR_ELEM.text();
        return;
    }
    if (!ApriArchivio(archive, true, true)) {
        SetBlankRecord(record, true);
        return;
    }
    ReadArchiveRecord(archive, element->NUM_REC, record);
    CHIUDI_ARC_REC(archive);
}

// Finds the element's record even if its place has changed, and refreshes the element's place and
// text in memory. The archive is closed again before returning, so the slot is not kept for the
// caller's later work. Outside MultiUserMode it falls back to the text in memory.
bool ReadLockedElement(RecArchivio* archive, ELEM* element, REC_254& record)
{
    if (!archive || !element || !MultiUserMode) {
        ReadElementRecord(archive, element, record);
        return element != nullptr;
    }
    if (!ApriArchivio(archive, true, true)) {
        SetBlankRecord(record, true);
        return false;
    }
    ArchiveRecord stored = ReadArchiveRecordAt(archive, element->NUM_REC);
    if (stored.number != element->CodiceInt || stored.deleted) {
        // Rewritten by another station: positions have moved.
        const int count = ArchiveRecordCount(archive);
        int found = -1;
        // Goes through the file one record at a time and stops at the first live record with the
        // element's number.
        for (int position = 0; position < count && found < 0; ++position) {
            const ArchiveRecord candidate = ReadArchiveRecordAt(archive, position);
            if (candidate.number == element->CodiceInt && !candidate.deleted) {
                stored = candidate;
                found = position;
            }
        }
        if (found < 0) {
            // Closed before the message, so that the slot is not held while it waits to be
            // dismissed.
            CHIUDI_ARC_REC(archive);
            SetBlankRecord(record, true);
            ShowError(QStringLiteral("Elemento cancellato da un'altra postazione"));
            return false;
        }
        // Keeps the new place, so the next access goes straight to the record.
        element->NUM_REC = found;
    }
    CHIUDI_ARC_REC(archive);
    record.s = stored.text;
    element->STR_ELEM.set(record.s);
    return true;
}

// A blank record is a run of spaces of fixed length; with `blank` false the text is really empty.
void SetBlankRecord(REC_254& record, bool blank)
{
    record.s = blank ? QString(kBlankRecordLength, QLatin1Char(' ')) : QString();
}

}  // namespace zel
