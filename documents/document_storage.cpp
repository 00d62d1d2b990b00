#include "documents/document_storage.h"

#include "archive/system_parameters.h"
#include "core/about_box.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/file_recording.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/shared_file.h"
#include "core/text_utils.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_numbers.h"
#include "documents/document_parameters.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

constexpr int kOpenTries = 6;

// What the main-file writes of the current save had to cut ("testata", "riga 3"), told once after.
QStringList lostTexts;
// The previous-document warnings of the save under way: told once the archive is unlocked.
QStringList saveWarnings;

void showSaveWarnings()
{
    const QStringList warnings = std::exchange(saveWarnings, QStringList());
    for (const QString& warning : warnings)
        ShowWarning(warning);
}

// The current header as a stored record of document `number`; a text cut to fit is noted once, on
// the main copy.
QByteArray EncodeCurrentHeader(int number, bool mirror)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (IsBlank(h.DestFattNom1))
        h.DestFattNom1 = QStringLiteral("-");
    CurrentDocumentHeader.Stato2 = 'N';
    CurrentDocumentHeader.NumDoc = number;
    h.NumDoc = number;
    const QByteArray bytes = EncodeHeaderFileRecord(CurrentDocumentHeader);
    if (DocumentHeaderTextTooLong && !mirror)
        lostTexts.append(QStringLiteral("testata"));
    h.LungStrDoc = int(JoinHeaderTexts(h).size());
    return bytes;
}

QString fileOf(const char* extension, bool mirror)
{
    return BuildDocumentFileName(QString::fromLatin1(extension), mirror);
}

// A key, header, row or history file for update: a few tries in a row, then a missing file is
// created without a question (`made` set then).
bool openForUpdate(SharedFile& file, const QString& path, const QString& label, bool* made = nullptr)
{
    for (int i = 0; i < kOpenTries; ++i) {
        if (file.OpenReadWrite(path)) {
            TakeIOResult();
            return true;
        }
    }
    const int code = TakeIOResult();
    const bool created = ConfirmCreateMissingFile(code, path, label + QString::number(CurrentDocumentYear), true)
                         && file.OpenOrCreate(path);
    TakeIOResult();
    if (created && made)
        *made = true;
    return created;
}

bool openForRead(BinaryFile& file, const QString& path)
{
    const bool opened = file.OpenRead(path);
    TakeIOResult();
    return opened;
}

QByteArray readRecord(BinaryFile& file, qint64 record, int size)
{
    file.Seek(record * size);
    return file.Read(size);
}

void writeRecord(BinaryFile& file, qint64 record, const QByteArray& bytes)
{
    file.Seek(record * bytes.size());
    file.Write(bytes);
}

// Reads and writes at a position, each in one call: a save touches a few places of each file and
// pays no seek for any of them.
qint64 readAt(BinaryFile& file, qint64 position, char* data, qint64 count)
{
    return file.ReadSomeAt(position, data, count);
}

// Exactly count bytes; a read past the end is the IO error 100, as BinaryFile::Read says it.
QByteArray readBytesAt(BinaryFile& file, qint64 position, qint64 count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (readAt(file, position, bytes.data(), count) != count)
        throw IoError(QStringLiteral("Lettura"), file.path(), 100);
    return bytes;
}

void writeAt(BinaryFile& file, qint64 position, const char* data, qint64 count)
{
    file.WriteAt(position, data, count);
}

void writeAt(BinaryFile& file, qint64 position, const QByteArray& bytes)
{
    writeAt(file, position, bytes.constData(), bytes.size());
}

// The records of a record file read a block at a time: a chain of consecutive records, as saves
// write them, costs one read. The bytes of a record stay valid until the next call.
class RecordBlocks {
public:
    RecordBlocks(BinaryFile& file, int size, qint64 records) : file_(file), size_(size), records_(records) {}

    const char* at(qint64 record)
    {
        if (record < 0 || record >= records_)
            throw IoError(QStringLiteral("Lettura"), file_.path(), 100);
        if (record < start_ || record >= start_ + count_) {
            constexpr qint64 kBlockRecords = 32;
            start_ = record;
            count_ = std::min(kBlockRecords, records_ - record);
            block_.resize(count_ * size_);
            count_ = readAt(file_, record * size_, block_.data(), count_ * size_) / size_;
            if (count_ <= 0)
                throw IoError(QStringLiteral("Lettura"), file_.path(), 100);
        }
        return block_.constData() + (record - start_) * size_;
    }

private:
    BinaryFile& file_;
    int size_;
    qint64 records_;
    QByteArray block_;
    qint64 start_ = -1;
    qint64 count_ = 0;
};

// The first line of a one-line text file as an integer; 0 when missing, empty or not a number.
int readFirstInteger(const QString& path, bool* opened = nullptr)
{
    TextFile file;
    const bool open = file.OpenRead(path);
    int value = 0;
    if (open) {
        bool ok = false;
        value = file.ReadLine().trimmed().toInt(&ok);
        if (!ok)
            value = 0;
        file.Close();
    }
    TakeIOResult();
    if (opened)
        *opened = open;
    return value;
}

// The compared fields of a row: a rewrite that leaves them equal is no change.
bool sameRow(const Rec_DettFatt2v& a, const Rec_DettFatt2v& b)
{
    return a.CODART == b.CODART && a.DSCR == b.DSCR && a.QTA1 == b.QTA1 && a.PRZ == b.PRZ && a.CstUlt == b.CstUlt
           && a.IVA3 == b.IVA3 && a.UM3 == b.UM3 && a.ColAgg == b.ColAgg && a.Ncolli == b.Ncolli && a.SC1 == b.SC1
           && a.SC2 == b.SC2 && a.SC_3 == b.SC_3 && a.CodProd0 == b.CodProd0 && a.CodProd1 == b.CodProd1
           && a.CodProd2 == b.CodProd2 && a.CodProd3 == b.CodProd3;
}

bool lockForRead(bool lock)
{
    return !lock || LockDocumentArchiveForRead() == 0;
}

// The record positions of the current number's stored document in one set of files, into key; false
// (key untouched) when the set holds no document under that number.
bool storedPositions(bool mirror, FILEKEY_TESTFATT2f& key)
{
    BinaryFile file;
    bool found = false;
    if (openForRead(file, fileOf("KEY", mirror))) {
        if (CurrentDocumentNumber >= 1 && CurrentDocumentNumber < file.Size() / DocumentKeyRecordSize) {
            const FILEKEY_TESTFATT2f stored =
                DecodeKeyRecordBytes(readRecord(file, CurrentDocumentNumber, DocumentKeyRecordSize));
            found = stored.STATO1 != 'A' && stored.NOMECLIFATT >= 0 && stored.NUMRECTEST >= 0
                    && stored.NUMRECTEST != kNoDocumentRecord;
            if (found) {
                key.NUMRECTEST = stored.NUMRECTEST;
                key.NUMRECDETT3 = stored.NUMRECDETT3;
            }
        }
        file.Close();
        TakeIOResult();
    }
    return found;
}

// A one-line count file (last number, row-file size) written where it stands: one write of a few
// bytes, so a kill leaves the old line or the new one. Both counts are derived (from the keys, from
// the row file) and checked when read, so they need no flush of their own. With onlyUpward a count
// that is already higher (and readable) stays. The count the file held (0 when missing or no
// number) goes to old. Returns whether the file holds the value afterwards.
bool writeCountInPlace(const QString& path, qint64 value, bool onlyUpward, qint64* old = nullptr)
{
    if (old)
        *old = 0;
    SharedFile file;
    // The file is there but at the first save of a year: no look for it in its folder before.
    if (!file.OpenReadWrite(path)) {
        TakeIOResult();
        if (!file.OpenOrCreate(path)) {
            TakeIOResult();
            return false;
        }
    }
    BinaryFile& f = file.file();
    // One read: a count file is a few bytes, and a short read is its end.
    char oldBytes[32] = {};
    ssize_t got;
    do {
        got = ::pread(f.handle(), oldBytes, sizeof(oldBytes) - 1, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throw IoError(QStringLiteral("Lettura"), f.path(), IoCodeFromErrno(errno, f.path()));
    const QByteArray oldText = QByteArray::fromRawData(oldBytes, qsizetype(got));
    const qsizetype end = oldText.indexOf('\n');
    bool ok = false;
    const qint64 current = (end >= 0 ? oldText.left(end) : oldText).trimmed().toLongLong(&ok);
    if (old && ok)
        *old = current;
    if (!(onlyUpward && ok && current >= value)) {
        const QByteArray text = QByteArray::number(value) + "\r\n";
        writeAt(f, 0, text);
        // What the read did not reach is longer than the new line too.
        if (got > text.size()) {
            f.Seek(text.size());
            f.Truncate();
        }
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

void flushToDisk(SharedFile& file)
{
    // Within a posting transaction, the transaction's flush: of this file with everything else the
    // posting wrote, in one wait (the file layer hands it to the posting that follows this thread).
    if (ThreadFileOperationObserver()) {
        if (!FlushFilesToDisk({file.file().path()}, {}))
            throw IoError(QStringLiteral("Scrittura su disco"), file.path(), IoCodeFromErrno(EIO, file.path()));
        return;
    }
    // Only the main files: the mirror is the copy for a damaged main file, not for a power cut.
    if (::fdatasync(file.file().handle()) != 0)
        throw IoError(QStringLiteral("Scrittura su disco"), file.path(), IoCodeFromErrno(errno, file.path()));
    RecordFileFlushed(file.file().path());
}

// Whether the chain from `first` holds other rows than `encoded` (the new rows as they will be
// written): another count, another compared field, or a damaged chain. Records of the same image
// bytes are the same rows without decoding either.
bool chainDiffers(BinaryFile& file, qint64 records, std::int32_t first, std::int32_t number,
                  const std::vector<QByteArray>& encoded)
{
    RecordBlocks blocks(file, DocumentDetailRecordSize, records);
    qint64 r = first;
    for (const QByteArray& bytes : encoded) {
        if (r < 0 || r >= records)
            return true;
        const char* stored = blocks.at(r);
        const std::int32_t storedNumber = GetRecordI32(QByteArray::fromRawData(stored, DocumentDetailRecordSize), 4);
        if (storedNumber != number && storedNumber >= 1 && number >= 1)
            return true;
        const qint64 imageSize = DocumentDetailRecordSize - kDetailImageOffset;
        if (std::memcmp(stored + kDetailImageOffset, bytes.constData() + kDetailImageOffset, size_t(imageSize)) != 0) {
            const FileRec_DettFatt2v old =
                DecodeDetailFileRecord(QByteArray::fromRawData(stored, DocumentDetailRecordSize));
            if (!sameRow(old.REC_F, DecodeDetailFileRecord(bytes).REC_F))
                return true;
        }
        r = GetRecordI32(QByteArray::fromRawData(stored, DocumentDetailRecordSize), 0);
    }
    return r != kNoDocumentRecord;
}

// The space of superseded copies is used again. Key record 0 stands for no document (numbers start at
// 1 and it stays in state 'A'); it holds the first free header record and the first free row record.
// A free header is marked 'A' and holds the next free header in its first four bytes; free rows are
// marked 'A' and linked as a chain. Only a record marked 'A' is ever taken from these lists, and a
// record gets its mark only once no key points to it any more, so a list left half-written by a kill
// or a power cut can lose space, never hand out a record in use.
constexpr qint64 kHeaderStateOffset = DocumentHeaderRecordSize - 1;
constexpr qint64 kRowStateOffset = 8;

struct FreeLists {
    std::int32_t header = kNoDocumentRecord;
    std::int32_t row = kNoDocumentRecord;
};

FreeLists readFreeLists(BinaryFile& keys, qint64 keyRecords)
{
    FreeLists lists;
    if (keyRecords < 1)
        return lists;
    const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(readBytesAt(keys, 0, DocumentKeyRecordSize));
    if (key.STATO1 == 'A') {
        lists.header = key.NUMRECTEST;
        lists.row = key.NUMRECDETT3;
    }
    return lists;
}

FreeLists readFreeLists(BinaryFile& keys)
{
    return readFreeLists(keys, keys.Size() / DocumentKeyRecordSize);
}

void writeFreeLists(BinaryFile& keys, const FreeLists& lists)
{
    FILEKEY_TESTFATT2f key;
    ClearDocumentKey(key);
    key.NumDocu = 0;
    key.NUMRECTEST = lists.header;
    key.NUMRECDETT3 = lists.row;
    writeAt(keys, 0, EncodeKeyRecord(key));
}

// The first bytes of a record, up to and including `through`.
QByteArray readHead(BinaryFile& file, qint64 record, int size, qint64 through)
{
    file.Seek(record * size);
    return file.Read(through + 1);
}

std::int32_t linkOf(const char* record)
{
    return GetRecordI32(QByteArray::fromRawData(record, 4), 0);
}

// Takes up to `wanted` free row records off the list, in list order; lists.row becomes the rest.
// records: the records the row file holds.
std::vector<qint64> takeFreeRows(BinaryFile& rows, qint64 records, FreeLists& lists, qint64 wanted)
{
    std::vector<qint64> taken;
    if (wanted <= 0)
        return taken;
    RecordBlocks blocks(rows, DocumentDetailRecordSize, records);
    std::unordered_set<qint64> seen;
    qint64 r = lists.row;
    while (qint64(taken.size()) < wanted && r >= 0 && r < records && seen.insert(r).second) {
        const char* record = blocks.at(r);
        if (record[kRowStateOffset] != 'A')
            break;
        taken.push_back(r);
        r = linkOf(record);
    }
    lists.row = (r >= 0 && r < records && !seen.contains(r)) ? std::int32_t(r) : kNoDocumentRecord;
    return taken;
}

// A free header record taken off the list, or -1. records: the records the header file holds.
qint64 takeFreeHeader(BinaryFile& headers, qint64 records, FreeLists& lists)
{
    const qint64 h = lists.header;
    if (h < 0 || h >= records)
        return -1;
    char link[4];
    char state = 0;
    const qint64 at = h * DocumentHeaderRecordSize;
    if (readAt(headers, at + kHeaderStateOffset, &state, 1) != 1 || state != 'A'
        || readAt(headers, at, link, 4) != 4)
        return -1;
    const std::int32_t next = linkOf(link);
    lists.header = (next >= 0 && next < records && next != h) ? next : kNoDocumentRecord;
    return h;
}

// Puts the superseded copy of document `number` (its header and its row chain) on the free lists.
// Only records that still belong to the document are taken: a damaged chain stops at the first other.
// The records of the new copy (newHeader, newRows) are never taken, whatever the old key says.
// Each record gets its link (the last of the chain: the list so far) and its mark that makes it
// free; a run of consecutive records is written back in one write. No list points to these records
// until the caller writes the lists, so a save cut anywhere in here loses the space at worst.
void freeOldCopy(BinaryFile& headers, BinaryFile& rows, std::int32_t number, const FILEKEY_TESTFATT2f& old,
                 qint64 newHeader, const std::vector<qint64>& newRows, FreeLists& lists)
{
    const qint64 headerRecords = headers.Size() / DocumentHeaderRecordSize;
    if (old.NUMRECTEST >= 0 && old.NUMRECTEST < headerRecords && old.NUMRECTEST != newHeader) {
        const qint64 at = qint64(old.NUMRECTEST) * DocumentHeaderRecordSize;
        QByteArray header = readBytesAt(headers, at, DocumentHeaderRecordSize);
        if (header.at(kHeaderStateOffset) != 'A' && GetRecordI32(header, kHeaderImageSize) == number) {
            // The link before the mark, in the one write.
            PutRecordI32(header, 0, lists.header);
            header[kHeaderStateOffset] = 'A';
            writeAt(headers, at, header);
            lists.header = old.NUMRECTEST;
        }
    }
    const qint64 rowRecords = rows.Size() / DocumentDetailRecordSize;
    std::vector<qint64> chain;
    {
        RecordBlocks blocks(rows, DocumentDetailRecordSize, rowRecords);
        std::unordered_set<qint64> seen(newRows.begin(), newRows.end());
        for (qint64 r = old.NUMRECDETT3; r >= 0 && r < rowRecords && seen.insert(r).second;) {
            const char* record = blocks.at(r);
            if (record[kRowStateOffset] == 'A'
                || GetRecordI32(QByteArray::fromRawData(record, DocumentDetailRecordSize), 4) != number)
                break;
            chain.push_back(r);
            r = linkOf(record);
        }
    }
    if (chain.empty())
        return;
    // The records in file order, each run of consecutive ones read and written back at once.
    const qint64 last = chain.back();
    std::vector<qint64> order = chain;
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size();) {
        size_t end = i + 1;
        while (end < order.size() && order[end] == order[end - 1] + 1)
            ++end;
        const qint64 at = order[i] * DocumentDetailRecordSize;
        QByteArray run = readBytesAt(rows, at, qint64(end - i) * DocumentDetailRecordSize);
        for (size_t j = i; j < end; ++j) {
            const int offset = int(qint64(j - i) * DocumentDetailRecordSize);
            if (order[j] == last)
                PutRecordI32(run, offset, lists.row);
            run[offset + kRowStateOffset] = 'A';
        }
        writeAt(rows, at, run);
        i = end;
    }
    lists.row = std::int32_t(chain.front());
}

// Links records already marked 'A' onto the lists: the header, and the row chain from firstRow as
// far as its records are marked.
void linkMarkedRecords(BinaryFile& headers, BinaryFile& rows, std::int32_t header, std::int32_t firstRow,
                       std::int32_t number, FreeLists& lists)
{
    const qint64 headerRecords = headers.Size() / DocumentHeaderRecordSize;
    if (header >= 0 && header < headerRecords && header != lists.header) {
        const QByteArray head = readHead(headers, header, DocumentHeaderRecordSize, kHeaderStateOffset);
        if (head.size() > kHeaderStateOffset && head.at(kHeaderStateOffset) == 'A') {
            QByteArray link(4, '\0');
            PutRecordI32(link, 0, lists.header);
            headers.Seek(qint64(header) * DocumentHeaderRecordSize);
            headers.Write(link);
            lists.header = header;
        }
    }
    const qint64 rowRecords = rows.Size() / DocumentDetailRecordSize;
    std::vector<qint64> chain;
    std::unordered_set<qint64> seen;
    for (qint64 r = firstRow; r >= 0 && r < rowRecords && r != lists.row && seen.insert(r).second;) {
        const QByteArray head = readHead(rows, r, DocumentDetailRecordSize, kRowStateOffset);
        if (head.size() <= kRowStateOffset || head.at(kRowStateOffset) != 'A' || GetRecordI32(head, 4) != number)
            break;
        chain.push_back(r);
        r = GetRecordI32(head, 0);
    }
    if (chain.empty())
        return;
    QByteArray link(4, '\0');
    PutRecordI32(link, 0, lists.row);
    rows.Seek(chain.back() * DocumentDetailRecordSize);
    rows.Write(link);
    lists.row = std::int32_t(chain.front());
}

// The current document's records as a save writes them, made once for the main set, the mirror
// and the history: the header and each row with its number and state. Each set puts in the links
// of its own chain.
struct EncodedDocument {
    bool made = false;
    QByteArray header;
    std::vector<QByteArray> rows;
};

// A text cut to fit its record is noted once, here.
void encodeCurrentDocument(std::int32_t number, EncodedDocument& document)
{
    document.header = EncodeCurrentHeader(number, false);
    document.rows.clear();
    int rowNumber = 0;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        FileRec_DettFatt2v record;
        record.NumDoc = number;
        record.Stato3 = 'N';
        record.REC_F = row->REC;
        record.NREC_SUCC = kNoDocumentRecord;
        ++rowNumber;
        bool cut = false;
        document.rows.push_back(EncodeDetailFileRecord(record, &cut));
        if (cut)
            lostTexts.append(QStringLiteral("riga ") + QString::number(rowNumber));
    }
    document.made = true;
}

// Writes the current document into one set of files (main or mirror) without touching the copy the
// key points to: the header and the rows go into free records (the space of earlier copies) or after
// the ends of their files, and the key, written last in one write, makes them current. A kill at any
// moment leaves the key on the whole old copy or on the whole new one. The main set is flushed before
// and after the key, so a power cut cannot put the key on disk without its records. The replaced copy
// is then marked deleted, so that the scans of the header file meet one copy of a document, and with
// freeOld goes on the free lists, so that the files grow with the documents and not with the saves.
// rowsChanged (main set) tells whether the rows differ from the stored ones. The document's records
// are encoded by the first set whose files opened and kept in document for the others. True when
// every write was done.
bool writeDocumentCopy(bool isNew, bool mirror, bool showErrors, bool* rowsChanged, EncodedDocument& document,
                       bool freeOld = true, PostingTransaction* transaction = nullptr)
{
    const std::int32_t number = CurrentDocumentNumber;
    SharedFile headers;
    SharedFile rows;
    SharedFile keys;
    bool made = false;
    if (!openForUpdate(headers, fileOf("TST", mirror), QStringLiteral("Archivio testata doc. anno '"), &made)
        || !openForUpdate(rows, fileOf("DTT", mirror), QStringLiteral("Archivio dettaglio doc. anno '"), &made)
        || !openForUpdate(keys, fileOf("KEY", mirror), QStringLiteral("Archivio Key doc. anno '"), &made))
        return false;
    if (!document.made)
        encodeCurrentDocument(number, document);
    const std::vector<QByteArray>& encoded = document.rows;
    const qint64 keyRecords = keys.file().Size() / DocumentKeyRecordSize;
    FILEKEY_TESTFATT2f stored;
    ClearDocumentKey(stored);
    if (number < keyRecords)
        stored = DecodeKeyRecordBytes(readBytesAt(keys.file(), qint64(number) * DocumentKeyRecordSize, DocumentKeyRecordSize));

    // The records the new copy takes: free ones first, then after the ends of the files. The lists
    // lose them before anything is written into them.
    FreeLists lists = readFreeLists(keys.file(), keyRecords);
    const FreeLists listsBefore = lists;
    const qint64 headerEnd = headers.file().Size() / DocumentHeaderRecordSize;
    const qint64 freeHeader = takeFreeHeader(headers.file(), headerEnd, lists);
    const qint64 headerAt = freeHeader >= 0 ? freeHeader : headerEnd;
    const qint64 rowCount = qint64(encoded.size());
    const qint64 rowsAt = rows.file().Size() / DocumentDetailRecordSize;
    std::vector<qint64> places = takeFreeRows(rows.file(), rowsAt, lists, rowCount);
    const qint64 reused = qint64(places.size());
    for (qint64 r = rowsAt; qint64(places.size()) < rowCount; ++r)
        places.push_back(r);
    const bool listsChanged = lists.header != listsBefore.header || lists.row != listsBefore.row;
    if (listsChanged)
        writeFreeLists(keys.file(), lists);

    writeAt(headers.file(), headerAt * DocumentHeaderRecordSize, document.header);

    // The rows as one new chain, each run of consecutive records in one write.
    bool countWritten = true;
    qint64 storeCount = 0;
    if (!encoded.empty()) {
        for (size_t i = 0; i < encoded.size();) {
            size_t end = i + 1;
            while (end < encoded.size() && places[end] == places[end - 1] + 1)
                ++end;
            QByteArray run;
            run.reserve(qsizetype(end - i) * DocumentDetailRecordSize);
            for (size_t j = i; j < end; ++j) {
                const qsizetype at = run.size();
                run += encoded[j];
                PutRecordI32(run, int(at), j + 1 < encoded.size() ? std::int32_t(places[j + 1]) : kNoDocumentRecord);
            }
            writeAt(rows.file(), places[i] * DocumentDetailRecordSize, run);
            i = end;
        }
        // The count of the records the file holds, beside them; the one it held tells of a row file
        // cut short.
        countWritten = writeCountInPlace(fileOf("DAT", mirror), rowsAt + rowCount - reused, false, &storeCount);
    }
    const bool suspicious = !encoded.empty() && !mirror && rowsAt < storeCount;
    if (suspicious)
        LogDebugMessage(fileOf("DTT", mirror) + QStringLiteral(" ERRORE >>> Numero di record su file <<< FileSize=")
                        + QString::number(rowsAt) + QStringLiteral(" UltmFileSize=") + QString::number(storeCount)
                        + QStringLiteral(" LetNumDoc=") + QString::number(number) + QStringLiteral(" [v.")
                        + GetProgramFileDateText() + u']');
    if (rowsChanged) {
        const bool hadChain = number < keyRecords && stored.NUMRECDETT3 >= 0 && stored.NUMRECDETT3 != kNoDocumentRecord;
        *rowsChanged = !encoded.empty()
                       && (isNew || !hadChain
                           || chainDiffers(rows.file(), rows.file().Size() / DocumentDetailRecordSize,
                                           stored.NUMRECDETT3, number, encoded));
    }

    // The key.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    FILEKEY_TESTFATT2f& key = CurrentDocumentKey;
    key.NumFatt = h.NUM_FATT;
    key.StampatoDoc3 = h.StampatoDoc3;
    key.TrasfIncass = h.TrasfIncass ? 1 : 0;
    key.ScaricatoMag = h.ScaricatoMag;
    key.DataDoc = MakeDateKey31(h.DGG, h.DMM, h.DAA);
    key.STATO1 = 'N';
    key.NumDocu = number;
    key.NUMRECTEST = std::int32_t(headerAt);
    key.NUMRECDETT3 = encoded.empty() ? kNoDocumentRecord : std::int32_t(places.front());
    QStringList warnings;
    if (!mirror && (CurrentDocumentKind == 1 || CurrentDocumentKind == 2) && number > 1 && h.NUM_FATT > 0
        && number - 1 < keyRecords) {
        const FILEKEY_TESTFATT2f previous = DecodeKeyRecordBytes(
            readBytesAt(keys.file(), qint64(number - 1) * DocumentKeyRecordSize, DocumentKeyRecordSize));
        if (previous.NumFatt >= key.NumFatt)
            warnings.append(QStringLiteral("Il numero del documento precedente è maggiore rispetto quello del "
                                           "documento attivo."));
        if (previous.DataDoc > key.DataDoc)
            warnings.append(QStringLiteral("La data del documento precedente è successiva a quella del documento "
                                           "attivo. \nDoc. N.")
                            + QString::number(previous.NumFatt) + QStringLiteral(" del ")
                            + DateKey31ToDateText(previous.DataDoc) + QStringLiteral(" - Doc. N.")
                            + QString::number(key.NumFatt) + QStringLiteral(" del >>> ")
                            + DateKey31ToDateText(key.DataDoc) + QStringLiteral(" <<<"));
    }
    // Numbers between the old end and this one become cleared filler keys, in the same write.
    QByteArray keyBytes;
    for (qint64 n = keyRecords; n < number; ++n) {
        FILEKEY_TESTFATT2f filler;
        ClearDocumentKey(filler);
        filler.NumDocu = std::int32_t(n);
        keyBytes += EncodeKeyRecord(filler);
    }
    keyBytes += EncodeKeyRecord(key);
    if (!mirror && transaction) {
        // Within a posting, the header and the rows reach the disk with the posting's record and what
        // it wrote so far, in its one flush, before the key points to them (and to the record's mark).
        // The free lists, when the copy took records off them, reach the disk before the key that
        // points to those records: otherwise a power cut could keep the key and give the records back.
        for (SharedFile* file : {&headers, &rows, &keys}) {
            if (made)
                transaction->Replaced(file->path());
            else if (file != &keys || listsChanged)
                transaction->Wrote(file->path());
        }
        if (!transaction->Flush())
            throw IoError(QStringLiteral("Scrittura su disco"), headers.path(), IoCodeFromErrno(EIO, headers.path()));
    } else if (!mirror) {
        flushToDisk(headers);
        if (!encoded.empty())
            flushToDisk(rows);
        if (listsChanged)
            flushToDisk(keys);
        // Files made by this save are in their folder only once the folder is flushed: until then a
        // power cut may take back the header or the rows and leave the key that points to them.
        if (made && !FlushFilesToDisk({}, {FolderOfPath(keys.file().path())}))
            throw IoError(QStringLiteral("Scrittura su disco"), keys.path(), IoCodeFromErrno(EIO, keys.path()));
    }
    writeAt(keys.file(), std::min<qint64>(number, keyRecords) * DocumentKeyRecordSize, keyBytes);
    if (!mirror && transaction && isNew) {
        // A new document's key goes with the posting's last flush: until then the posting's record
        // stays, and the next opening takes back what points to the document when the key did not
        // reach the disk.
        transaction->Wrote(keys.path());
    } else if (!mirror) {
        // The old copy is freed next: the key on disk must no longer point to it.
        flushToDisk(keys);
    }
    // The key no longer points to the old copy: its records are free from now on.
    if (!isNew && freeOld) {
        freeOldCopy(headers.file(), rows.file(), number, stored, headerAt, places, lists);
        writeFreeLists(keys.file(), lists);
    } else if (!isNew && stored.NUMRECTEST >= 0 && stored.NUMRECTEST < headerEnd && stored.NUMRECTEST != headerAt) {
        writeAt(headers.file(), qint64(stored.NUMRECTEST) * DocumentHeaderRecordSize + kHeaderStateOffset, "A", 1);
    }
    const bool written = headers.Close() && rows.Close() && keys.Close() && countWritten;
    TakeIOResult();
    if (suspicious && showErrors)
        ShowError(QStringLiteral("Possibile nella scrittura del dettaglio documento (riaprire il documento e "
                                 "controllarne il dettaglio)"));
    saveWarnings += warnings;
    return written;
}

bool writeDocumentCopy(bool isNew, bool mirror, bool showErrors, bool* rowsChanged, bool freeOld = true)
{
    EncodedDocument document;
    return writeDocumentCopy(isNew, mirror, showErrors, rowsChanged, document, freeOld);
}

// The rows of the current document after the end of the history file, dated today.
bool appendDetailHistory(const std::vector<QByteArray>& encoded)
{
    if (encoded.empty())
        return true;
    SharedFile file;
    if (!openForUpdate(file, fileOf("DSV", false), QStringLiteral("Archivio dettaglio doc. anno '")))
        return false;
    const std::int32_t today = MakeDateKey35(TodayDay, TodayMonth, TodayYear);
    QByteArray records;
    records.reserve(qsizetype(encoded.size()) * DocumentDetailRecordSize);
    for (const QByteArray& row : encoded) {
        const qsizetype at = records.size();
        records += row;
        PutRecordI32(records, int(at), today);
    }
    // After the last whole record: a partial record left at the end is no record.
    BinaryFile& f = file.file();
    writeAt(f, f.Size() / DocumentDetailRecordSize * DocumentDetailRecordSize, records);
    const bool written = file.Close();
    TakeIOResult();
    return written;
}

void showLostTexts()
{
    if (lostTexts.isEmpty())
        return;
    ShowWarning(QStringLiteral("Documento N. ") + QString::number(CurrentDocumentNumber)
                + QStringLiteral(": testo troppo lungo, la parte finale non è stata salvata (") + lostTexts.join(u", ")
                + u')');
    lostTexts.clear();
}

}  // namespace

// --- Reading -----------------------------------------------------------------------------------------

bool ReadDocumentKey(bool lock, bool mirror)
{
    if (CurrentDocumentNumber <= 0)
        CurrentDocumentNumber = 1;
    ClearDocumentKey();
    if (!lockForRead(lock))
        return false;
    BinaryFile file;
    if (openForRead(file, fileOf("KEY", mirror))) {
        if (CurrentDocumentNumber < file.Size() / DocumentKeyRecordSize) {
            const FILEKEY_TESTFATT2f key =
                DecodeKeyRecordBytes(readRecord(file, CurrentDocumentNumber, DocumentKeyRecordSize));
            if (key.STATO1 != 'A')
                CurrentDocumentKey = key;
        }
        file.Close();
        TakeIOResult();
    }
    UnlockDocumentArchiveIf(lock);
    return true;
}

bool ReadDocumentHeader(bool lock, bool mirror)
{
    ClearDocumentHeader();
    const std::int32_t record = CurrentDocumentKey.NUMRECTEST;
    if (record < 0 || record >= kNoDocumentRecord)
        return true;
    if (!lockForRead(lock))
        return false;
    BinaryFile file;
    if (openForRead(file, fileOf("TST", mirror))) {
        if (record < file.Size() / DocumentHeaderRecordSize)
            CurrentDocumentHeader = DecodeHeaderFileRecord(readRecord(file, record, DocumentHeaderRecordSize));
        file.Close();
        TakeIOResult();
    }
    UnlockDocumentArchiveIf(lock);
    return true;
}

void ReadDocumentDetail(bool clearFirst, bool lock, bool showError, bool mirror, QString& errorText)
{
    errorText.clear();
    if (clearFirst)
        FreeDetailRows();
    const std::int32_t first = CurrentDocumentKey.NUMRECDETT3;
    if (first == kNoDocumentRecord || !lockForRead(lock))
        return;
    const QString path = fileOf("DTT", mirror);
    BinaryFile file;
    if (!openForRead(file, path)) {
        UnlockDocumentArchiveIf(lock);
        return;
    }
    const std::int32_t number = CurrentDocumentKey.NumDocu;
    const qint64 records = file.Size() / DocumentDetailRecordSize;
    if (first >= records)
        errorText = QStringLiteral("Doc. ") + QString::number(number) + QStringLiteral(" Inizio dettaglio ")
                    + QString::number(first) + QStringLiteral(" mentre il Max è ") + QString::number(records - 1);
    const qint64 end = std::min<qint64>(records, kNoDocumentRecord);
    qint64 lastGood = -1;
    QString foreign;
    // Saves write a chain mostly as consecutive records: it is read in blocks, one read for most documents.
    constexpr qint64 kBlockRecords = 64;
    QByteArray block;
    qint64 blockStart = -1;
    qint64 blockCount = 0;
    // A chain never holds more rows than the file has records: a looping chain ends there.
    qint64 steps = 0;
    for (qint64 r = first; r >= 0 && r < end && steps < records; ++steps) {
        if (r < blockStart || r >= blockStart + blockCount) {
            blockStart = r;
            blockCount = std::min(kBlockRecords, end - r);
            file.Seek(r * DocumentDetailRecordSize);
            block = file.Read(blockCount * DocumentDetailRecordSize);
        }
        const FileRec_DettFatt2v record = DecodeDetailFileRecord(
            block.mid((r - blockStart) * DocumentDetailRecordSize, DocumentDetailRecordSize));
        if (record.NumDoc == number || record.NumDoc < 1 || number < 1) {
            ARTC row;
            InitDetailRow(row);
            row.REC = record.REC_F;
            AppendDetailRow(std::move(row));
            lastGood = r;
            r = record.NREC_SUCC;
            continue;
        }
        foreign = QString::number(record.NumDoc);
        break;
    }
    file.Close();
    TakeIOResult();
    if (!foreign.isEmpty()) {
        // The chain is cut at the last record of this document, for good.
        if (lastGood < 0) {
            CurrentDocumentKey.NUMRECDETT3 = kNoDocumentRecord;
        } else {
            SharedFile update;
            if (openForUpdate(update, path, QStringLiteral("Archivio dettaglio doc. anno '"))) {
                QByteArray bytes = readRecord(update.file(), lastGood, DocumentDetailRecordSize);
                PutRecordI32(bytes, 0, kNoDocumentRecord);
                writeRecord(update.file(), lastGood, bytes);
                update.Close();
                TakeIOResult();
            }
        }
        errorText = QStringLiteral("Testata doc. ") + QString::number(number) + QStringLiteral(" dett. ") + foreign;
        if (showError)
            ShowError(QStringLiteral("Nella lettura del dettaglio del documento N. ") + QString::number(number));
    }
    UnlockDocumentArchiveIf(lock);
}

bool ReadCurrentDocument()
{
    if (LockDocumentArchiveForRead() != 0)
        return false;
    ReadDocumentKey(false, false);
    ReadDocumentHeader(false, false);
    UnlockDocumentArchive();
    return true;
}

bool ReadDocumentWithRecovery()
{
    if (LockDocumentArchiveForRead() != 0) {
        ShowError(QStringLiteral("Nella lettura del documento N.") + QString::number(CurrentDocumentNumber));
        return false;
    }
    EnsureDocumentMirrorFiles();
    // A key in state 'V' is no document, as for every list and every number search.
    const auto readKey = [](bool mirror) {
        ReadDocumentKey(false, mirror);
        if (CurrentDocumentKey.STATO1 == 'V')
            ClearDocumentKey();
    };
    QString errorText;
    readKey(false);
    ReadDocumentHeader(false, false);
    ReadDocumentDetail(true, false, false, false, errorText);
    UnlockDocumentArchive();
    if (errorText.isEmpty() && CurrentDocumentHeader.NumDoc == CurrentDocumentKey.NumDocu)
        return true;

    readKey(true);
    ReadDocumentHeader(false, true);
    ReadDocumentDetail(true, false, true, true, errorText);
    if (!errorText.isEmpty() || CurrentDocumentHeader.NumDoc != CurrentDocumentKey.NumDocu)
        return true;  // the mirror's document stays in memory; nothing sound to repair from
    // The repair writes under the write lock, so that no other station's save runs in between.
    if (LockDocumentArchiveForWrite() != 0)
        return true;
    const FILEKEY_TESTFATT2f mirrorKey = CurrentDocumentKey;
    try {
        writeDocumentCopy(false, false, false, nullptr, false);
    } catch (const IoError& error) {
        LogDebugMessage(QStringLiteral("Nel ripristino del documento N.") + QString::number(mirrorKey.NumDocu) + u' '
                        + error.what());
    }
    UnlockDocumentArchive();
    // A repair rewrites what was saved: the warnings were its save's.
    saveWarnings.clear();
    LogDebugMessage(QStringLiteral("Documento ripristinato dalla copia: ") + fileOf("KEY", false) + QStringLiteral(" N.")
                    + QString::number(mirrorKey.NumDocu));
    return true;
}

// --- Writing -----------------------------------------------------------------------------------------

bool WriteDocumentHeader(bool /*isNew*/, bool lock, bool mirror)
{
    if (lock && LockDocumentArchiveForWrite() != 0)
        return false;
    SharedFile file;
    bool written = false;
    if (openForUpdate(file, fileOf("TST", mirror), QStringLiteral("Archivio testata doc. anno '"))) {
        const qint64 records = file.file().Size() / DocumentHeaderRecordSize;
        if (records < CurrentDocumentKey.NUMRECTEST || CurrentDocumentKey.NUMRECTEST < 0)
            CurrentDocumentKey.NUMRECTEST = std::int32_t(records);
        writeRecord(file.file(), CurrentDocumentKey.NUMRECTEST, EncodeCurrentHeader(CurrentDocumentNumber, mirror));
        written = file.Close();
        TakeIOResult();
    }
    UnlockDocumentArchiveIf(lock);
    return written;
}

bool WriteDocumentDetail(bool /*isNew*/, bool lock, bool mirror, bool showErrors, bool* written)
{
    if (written)
        *written = false;
    const std::int32_t number = CurrentDocumentNumber;
    if (CurrentDocumentRows.empty()) {
        CurrentDocumentKey.NUMRECDETT3 = kNoDocumentRecord;
        if (written)
            *written = true;
        return false;
    }
    if (lock && LockDocumentArchiveForWrite() != 0)
        return false;
    const QString path = fileOf("DTT", mirror);
    SharedFile file;
    if (!openForUpdate(file, path, QStringLiteral("Archivio dettaglio doc. anno '"))) {
        UnlockDocumentArchiveIf(lock);
        return false;
    }
    BinaryFile& f = file.file();
    qint64 position = CurrentDocumentKey.NUMRECDETT3;
    qint64 size = f.Size() / DocumentDetailRecordSize;
    const qint64 sizeBefore = size;
    const bool newChain = position < 0 || position >= size;
    const int storeCount = newChain ? ReadDocumentStoreCount(mirror) : 0;
    const bool suspicious = newChain && !mirror && size < storeCount;
    bool changed = false;
    bool foreignMet = false;
    qint64 previous = -1;
    int rowNumber = 0;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        ++rowNumber;
        FileRec_DettFatt2v record;
        record.NumDoc = number;
        record.Stato3 = 'N';
        record.REC_F = row->REC;
        bool cut = false;
        const bool last = row->Pasucc == nullptr;
        if (position >= 0 && position < size) {
            const FileRec_DettFatt2v old = DecodeDetailFileRecord(readRecord(f, position, DocumentDetailRecordSize));
            if (old.NumDoc != number && old.NumDoc >= 1 && number >= 1) {
                LogDebugMessage(path + QStringLiteral(" ERRORE >>> NUM. DOC. DIVERSO <<< LETNUMDOC=") + QString::number(number)
                                + QStringLiteral(" .NumDoc=") + QString::number(old.NumDoc));
                foreignMet = true;
                position = kNoDocumentRecord;
            } else {
                QByteArray bytes = EncodeDetailFileRecord(record, &cut);
                // Compared as it will read back, so a text cut to the record is no change.
                if (!sameRow(old.REC_F, DecodeDetailFileRecord(bytes).REC_F))
                    changed = true;
                const std::int32_t link = last ? kNoDocumentRecord : old.NREC_SUCC;
                if (last && old.NREC_SUCC != kNoDocumentRecord)
                    changed = true;
                PutRecordI32(bytes, 0, link);
                writeRecord(f, position, bytes);
                previous = position;
                position = old.NREC_SUCC;
                if (cut && !mirror)
                    lostTexts.append(QStringLiteral("riga ") + QString::number(rowNumber));
                continue;
            }
        }
        // Appended at the end, linked from the previous record of the chain.
        record.NREC_SUCC = kNoDocumentRecord;
        writeRecord(f, size, EncodeDetailFileRecord(record, &cut));
        if (cut && !mirror)
            lostTexts.append(QStringLiteral("riga ") + QString::number(rowNumber));
        if (previous >= 0) {
            QByteArray bytes = readRecord(f, previous, DocumentDetailRecordSize);
            PutRecordI32(bytes, 0, std::int32_t(size));
            writeRecord(f, previous, bytes);
        } else {
            CurrentDocumentKey.NUMRECDETT3 = std::int32_t(size);
        }
        previous = size;
        ++size;
        changed = true;
        position = kNoDocumentRecord;
    }
    const bool closed = file.Close();
    TakeIOResult();
    bool storeWritten = true;
    if (newChain) {
        if (suspicious) {
            if (showErrors)
                ShowError(QStringLiteral("Possibile nella scrittura del dettaglio documento (riaprire il documento e "
                                         "controllarne il dettaglio)"));
            LogDebugMessage(path + QStringLiteral(" ERRORE >>> Numero di record su file <<< FileSize=")
                            + QString::number(sizeBefore) + QStringLiteral(" UltmFileSize=") + QString::number(storeCount)
                            + QStringLiteral(" LetNumDoc=") + QString::number(number) + QStringLiteral(" [v.")
                            + GetProgramFileDateText() + u']');
        }
        if (size > storeCount || suspicious)
            storeWritten = WriteDocumentStoreCount(int(size), mirror);
    }
    UnlockDocumentArchiveIf(lock);
    if (foreignMet && showErrors && !mirror)
        ShowError(QStringLiteral("Nella riscrittura del documento (riaprire il documento e controllare l'esattezza del "
                                 "dettaglio)"));
    if (written)
        *written = closed && storeWritten;
    return changed;
}

bool WriteDocumentKey(bool isNew, bool lock, bool mirror)
{
    std::int32_t number = CurrentDocumentNumber;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (number < 1) {
        LogDebugMessage(QStringLiteral("ERRORE >>> NUM. DOC. Minore di Zero <<< LETNUMDOC=") + QString::number(number)
                        + QStringLiteral(" Testata.NumDoc=") + QString::number(h.NumDoc));
        number = (isNew || h.NumDoc < 1) ? 1 : h.NumDoc;
        CurrentDocumentNumber = number;
    }
    if (number > kLargestDocumentNumber)
        return false;
    if (lock && LockDocumentArchiveForWrite() != 0)
        return false;
    SharedFile file;
    if (!openForUpdate(file, fileOf("KEY", mirror), QStringLiteral("Archivio Key doc. anno '"))) {
        UnlockDocumentArchiveIf(lock);
        return false;
    }
    BinaryFile& f = file.file();
    FILEKEY_TESTFATT2f& key = CurrentDocumentKey;
    key.NumFatt = h.NUM_FATT;
    key.StampatoDoc3 = h.StampatoDoc3;
    key.TrasfIncass = h.TrasfIncass ? 1 : 0;
    key.ScaricatoMag = h.ScaricatoMag;
    key.DataDoc = MakeDateKey31(h.DGG, h.DMM, h.DAA);
    const qint64 records = f.Size() / DocumentKeyRecordSize;
    bool renumbered = false;
    QStringList warnings;
    if (records < number) {
        // Numbers between the old end and this one become cleared filler keys, in one write.
        QByteArray fillers;
        for (qint64 n = records; n < number; ++n) {
            FILEKEY_TESTFATT2f filler;
            ClearDocumentKey(filler);
            filler.NumDocu = std::int32_t(n);
            fillers += EncodeKeyRecord(filler);
        }
        f.Seek(records * DocumentKeyRecordSize);
        f.Write(fillers);
    } else {
        if (MultiUserMode && isNew && number < records) {
            // Another station may have stored this number meanwhile: take the next free one.
            std::int32_t free = number;
            while (free < records) {
                const FILEKEY_TESTFATT2f stored = DecodeKeyRecordBytes(readRecord(f, free, DocumentKeyRecordSize));
                if (stored.NOMECLIFATT < 0 || stored.STATO1 == 'A' || stored.STATO1 == 'V')
                    break;
                ++free;
            }
            if (free != number) {
                number = free;
                CurrentDocumentNumber = number;
                renumbered = true;
            }
        }
        if (!mirror && (CurrentDocumentKind == 1 || CurrentDocumentKind == 2) && number > 1 && h.NUM_FATT > 0
            && number - 1 < records) {
            const FILEKEY_TESTFATT2f previous = DecodeKeyRecordBytes(readRecord(f, number - 1, DocumentKeyRecordSize));
            if (previous.NumFatt >= key.NumFatt)
                warnings.append(QStringLiteral("Il numero del documento precedente è maggiore rispetto quello del "
                                               "documento attivo."));
            if (previous.DataDoc > key.DataDoc)
                warnings.append(QStringLiteral("La data del documento precedente è successiva a quella del documento "
                                               "attivo. \nDoc. N.")
                                + QString::number(previous.NumFatt) + QStringLiteral(" del ")
                                + DateKey31ToDateText(previous.DataDoc) + QStringLiteral(" - Doc. N.")
                                + QString::number(key.NumFatt) + QStringLiteral(" del >>> ")
                                + DateKey31ToDateText(key.DataDoc) + QStringLiteral(" <<<"));
        }
    }
    key.STATO1 = 'N';
    key.NumDocu = number;
    writeRecord(f, number, EncodeKeyRecord(key));
    const bool written = file.Close();
    TakeIOResult();
    UnlockDocumentArchiveIf(lock);
    saveWarnings += warnings;
    if (lock)
        showSaveWarnings();
    if (renumbered)
        ShowWarning(QStringLiteral("E' stato modificato il numero doc. in ") + QString::number(number));
    return written;
}

bool AppendDetailHistory()
{
    EncodedDocument document;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        FileRec_DettFatt2v record;
        record.NumDoc = CurrentDocumentNumber;
        record.Stato3 = 'N';
        record.REC_F = row->REC;
        document.rows.push_back(EncodeDetailFileRecord(record));
    }
    return appendDetailHistory(document.rows);
}

bool SaveCurrentDocument(bool isNew, PostingTransaction* transaction, const std::function<bool()>& numbered)
{
    if (LockDocumentArchiveForWrite() != 0) {
        ShowError(QStringLiteral("Nel salvataggio del documento N.") + QString::number(CurrentDocumentNumber));
        return false;
    }
    // A new document never lands on a stored one, whatever the mode: it takes the next free number.
    if (isNew && SkipStoredDocumentNumbers() == 0 && DocumentParameters.ProposeNumberOnInsert) {
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NUM_FATT = CurrentDocumentNumber;
        h.ALFN_FATT2 = FormatTwoDigitsPositive(CurrentDocumentNumber);
        if (DocumentParameters.AlphanumericNumbering && !IsBlank(DocumentParameters.NumberSuffix))
            h.ALFN_FATT2 += DocumentParameters.NumberSuffix;
    }
    if (CurrentDocumentNumber > kLargestDocumentNumber) {
        UnlockDocumentArchive();
        ShowError(QStringLiteral("Nel salvataggio del documento N.") + QString::number(CurrentDocumentNumber)
                  + QStringLiteral(": numero troppo grande (massimo ") + QString::number(kLargestDocumentNumber) + u')');
        return false;
    }
    if (CurrentDocumentNumber < 1) {
        LogDebugMessage(QStringLiteral("ERRORE >>> NUM. DOC. Minore di Zero <<< LETNUMDOC=") + QString::number(CurrentDocumentNumber)
                        + QStringLiteral(" Testata.NumDoc=") + QString::number(CurrentDocumentHeader.REC.NumDoc));
        const int headerNumber = CurrentDocumentHeader.REC.NumDoc;
        CurrentDocumentNumber = (isNew || headerNumber < 1 || headerNumber > kLargestDocumentNumber) ? 1 : headerNumber;
    }
    if (numbered && !numbered()) {
        UnlockDocumentArchive();
        return false;
    }
    EnsureDocumentMirrorFiles();
    lostTexts.clear();
    const FILEKEY_TESTFATT2f keyBefore = CurrentDocumentKey;
    bool saved = false;
    bool changed = false;
    try {
        // Encoded once, by the first set that opened its files, for both sets and the history.
        EncodedDocument document;
        saved = writeDocumentCopy(isNew, false, true, &changed, document, true, transaction);
        if (saved) {
            const FILEKEY_TESTFATT2f mainKey = CurrentDocumentKey;
            // The mirror has its own record positions: it starts again from the key as it was.
            CurrentDocumentKey = keyBefore;
            writeDocumentCopy(isNew, true, false, nullptr, document);
            CurrentDocumentKey = mainKey;
            // The last number follows the save under the same lock; it never goes down.
            writeCountInPlace(fileOf("NID", false), CurrentDocumentNumber, true);
            if (changed)
                appendDetailHistory(document.rows);
        }
    } catch (const IoError& error) {
        LogDebugMessage(QStringLiteral("Nel salvataggio del documento N.") + QString::number(CurrentDocumentNumber) + u' '
                        + error.what());
        saved = false;
    }
    if (!saved)
        CurrentDocumentKey = keyBefore;
    UnlockDocumentArchive();
    showSaveWarnings();
    showLostTexts();
    if (!saved)
        ShowError(QStringLiteral("Nel salvataggio del documento N.") + QString::number(CurrentDocumentNumber));
    return saved;
}

bool SaveDocumentHeaderAndKey()
{
    if (LockDocumentArchiveForWrite() != 0) {
        ShowError(QStringLiteral("Nel salvataggio del documento N.") + QString::number(CurrentDocumentNumber));
        return false;
    }
    lostTexts.clear();
    const FILEKEY_TESTFATT2f keyBefore = CurrentDocumentKey;
    // Each set rewrites the header its own key points to: saves move a document's records, and the
    // mirror's records stand at the mirror's own positions.
    storedPositions(false, CurrentDocumentKey);
    bool saved = WriteDocumentHeader(false, false, false);
    saved = WriteDocumentKey(false, false, false) && saved;
    const FILEKEY_TESTFATT2f mainKey = CurrentDocumentKey;
    CurrentDocumentKey = keyBefore;
    // A mirror that lacks the document (a save killed before its mirror copy) is left to the next save.
    if (storedPositions(true, CurrentDocumentKey)) {
        WriteDocumentHeader(false, false, true);
        WriteDocumentKey(false, false, true);
    }
    CurrentDocumentKey = mainKey;
    UnlockDocumentArchive();
    showSaveWarnings();
    showLostTexts();
    if (!saved)
        ShowError(QStringLiteral("Nel salvataggio del documento N.") + QString::number(CurrentDocumentNumber));
    return saved;
}

bool TakeBackUnkeyedDocument(const QString& mark, PostingTransaction& transaction)
{
    const QString wanted = mark.trimmed();
    const std::int32_t number = CurrentDocumentNumber;
    if (wanted.isEmpty() || number < 1 || number > kLargestDocumentNumber)
        return true;
    if (LockDocumentArchiveForWrite() != 0)
        return false;
    const auto isDocument = [](const FILEKEY_TESTFATT2f& key) {
        return key.NOMECLIFATT >= 0 && key.STATO1 != 'A' && key.STATO1 != 'V';
    };
    bool whole = true;
    try {
        bool mainHolds = false;
        BinaryFile keys;
        if (openForRead(keys, fileOf("KEY", false))) {
            if (number < keys.Size() / DocumentKeyRecordSize)
                mainHolds = isDocument(DecodeKeyRecordBytes(readRecord(keys, number, DocumentKeyRecordSize)));
            keys.Close();
        }
        if (!mainHolds) {
            SharedFile mirrorKeys;
            if (mirrorKeys.OpenReadWrite(fileOf("KEY", true))) {
                BinaryFile& f = mirrorKeys.file();
                if (number < f.Size() / DocumentKeyRecordSize) {
                    const FILEKEY_TESTFATT2f mirrored =
                        DecodeKeyRecordBytes(readBytesAt(f, qint64(number) * DocumentKeyRecordSize, DocumentKeyRecordSize));
                    if (isDocument(mirrored) && mirrored.Filler.trimmed() == wanted) {
                        FILEKEY_TESTFATT2f cleared;
                        ClearDocumentKey(cleared);
                        cleared.NumDocu = number;
                        writeAt(f, qint64(number) * DocumentKeyRecordSize, EncodeKeyRecord(cleared));
                        transaction.Wrote(f.path());
                    }
                }
                whole = mirrorKeys.Close() && whole;
            }
            // The last number goes back to the one before, unless a later save took it on.
            const QString numbers = fileOf("NID", false);
            bool opened = false;
            if (readFirstInteger(numbers, &opened) == number && opened) {
                whole = writeCountInPlace(numbers, number - 1, false) && whole;
                transaction.Wrote(numbers);
            }
        }
    } catch (const IoError& error) {
        LogDebugMessage(QStringLiteral("Nel ripristino del documento N.") + QString::number(number) + u' ' + error.what());
        whole = false;
    }
    TakeIOResult();
    UnlockDocumentArchive();
    return whole;
}

QStringList CurrentDocumentSetFiles()
{
    QStringList files;
    for (const bool mirror : {false, true})
        for (const char* extension : {"KEY", "TST", "DTT", "NID", "DAT"})
            files.append(fileOf(extension, mirror));
    files.append(fileOf("DSV", false));
    return files;
}

void FreeDeletedDocumentRecords(BinaryFile& keys, BinaryFile& headers, BinaryFile& rows,
                                const std::vector<FreedDocumentRecords>& copies)
{
    if (copies.empty())
        return;
    FreeLists lists = readFreeLists(keys);
    for (const FreedDocumentRecords& copy : copies)
        linkMarkedRecords(headers, rows, copy.header, copy.firstRow, copy.number, lists);
    writeFreeLists(keys, lists);
}

// --- Store count and mirrors -------------------------------------------------------------------------

int ReadDocumentStoreCount(bool mirror)
{
    return readFirstInteger(fileOf("DAT", mirror));
}

bool WriteDocumentStoreCount(int count, bool mirror)
{
    const bool written = ReplaceFileContents(fileOf("DAT", mirror), QByteArray::number(count) + "\r\n");
    TakeIOResult();
    return written;
}

void EnsureDocumentMirrorFiles()
{
    // The mirror's key under its exact name first: one look at every save.
    const QString mirrorKey = fileOf("KEY", true);
    struct stat st;
    if (::stat(QFile::encodeName(NativePath(mirrorKey)).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return;
    if (FileExists(mirrorKey))
        return;
    for (const char* extension : {"TST", "KEY", "DTT", "NID", "DAT"})
        CopyDocumentFileToMirror(QString::fromLatin1(extension));
}

bool CopyDocumentFileToMirror(const QString& extension)
{
    const bool copied = CopyFileReplacing(BuildDocumentFileName(extension, false), BuildDocumentFileName(extension, true));
    TakeIOResult();
    return copied;
}

// --- Rows files --------------------------------------------------------------------------------------

QString GetRowsClipboardFileName()
{
    return BuildFilePath(TempFolder, QStringLiteral("Appunti.tmp"));
}

bool LoadRowsFromFile(const QString& path)
{
    BinaryFile file;
    if (!openForRead(file, path))
        return false;
    const qint64 records = file.Size() / DocumentDetailRecordSize;
    for (qint64 r = 0; r < records; ++r) {
        ARTC row;
        InitDetailRow(row);
        row.REC = DecodeDetailFileRecord(readRecord(file, r, DocumentDetailRecordSize)).REC_F;
        if (!DuplicateBillOfMaterials)
            row.REC.nRecDbase = 0;
        AppendDetailRow(std::move(row));
    }
    file.Close();
    TakeIOResult();
    return true;
}

bool SaveRowsToFile(const QString& path, bool append, Durability durability)
{
    const ARTC* head = CurrentDocumentRows.head();
    const bool worth = head && (head->Pasucc || !IsBlank(head->REC.DSCR));
    if (!worth) {
        // No rows to keep: a file that would be left without rows is removed.
        if (!append)
            DeleteFileIfExists(path);
        return false;
    }
    QByteArray bytes;
    if (append && FileExists(path)) {
        BinaryFile old;
        if (openForRead(old, path)) {
            const qint64 whole = old.Size() / DocumentDetailRecordSize * DocumentDetailRecordSize;
            old.Seek(0);
            bytes = old.Read(whole);
            old.Close();
            TakeIOResult();
        }
    }
    for (const ARTC* row = head; row; row = row->Pasucc) {
        FileRec_DettFatt2v record;
        record.NREC_SUCC = 0;
        record.NumDoc = 0;
        record.Stato3 = '\0';
        record.REC_F = row->REC;
        bytes += EncodeDetailFileRecord(record);
    }
    const bool written = ReplaceFileContents(path, bytes, durability);
    TakeIOResult();
    return written;
}

}  // namespace zel
