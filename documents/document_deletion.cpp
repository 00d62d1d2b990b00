/*
 * Deletes stored documents by marking them, and runs checks and bulk updates over a range of
 * numbers. A deletion goes through markRange, which takes back the committed stock, locks the
 * archive, and has MarkDocumentsDeleted mark the main set of files and then the mirror set. In a
 * set, a key record leads to a header record and to a chain of row records, and the key is marked
 * last. That order lets an interrupted deletion be recognised, completed or have its header
 * restored. Much of the work passes through the current-document globals, so the kind, year and
 * series must be selected beforehand.
 */
#include "documents/document_deletion.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/record_bytes.h"
#include "core/shared_file.h"
#include "core/text_file_window.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "documents/article_lookup.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_parameters.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zel {

namespace {

constexpr int kOpenTries = 6;
// A row record starts with two 32-bit numbers, the next record at 0 and the owning document at 4;
// the state byte follows them.
constexpr int kDetailStateOffset = 8;
constexpr int kDocumentsLogArea = 2;
constexpr int kDeletedLogEvent = 28;

bool openShared(SharedFile& file, const QString& path)
{
    return OpenSharedFileWithRetries(file, path, kOpenTries, QString());
}

// Can be called for a file that never opened, and also takes the pending I/O result so that it is
// not left for a later operation.
void closeShared(SharedFile& file)
{
    if (file.isOpen())
        file.Close();
    TakeIOResult();
}

QString numberList(const QList<int>& numbers)
{
    QString text;
    for (int n : numbers)
        text += u' ' + QString::number(n);
    return text;
}

// Blank or non-numeric text counts as 0: " 12 " gives 12, while "12a" gives 0.
int integerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Marks the row chain of document `number` from its first record; a chain that runs in a circle
// stops once every record was visited, one that runs into another document's rows stops there.
void markRowChain(BinaryFile& rows, std::int32_t record, int number)
{
    const qint64 count = rows.Size() / DocumentDetailRecordSize;
    qint64 steps = 0;
    // The step count bounds a circular chain: in a file of 3 records, a chain 0, 1, 0 ... is left
    // after 4 passes. A negative or out-of-range link ends the chain normally.
    while (record >= 0 && record < count && steps++ <= count) {
        rows.Seek(qint64(record) * DocumentDetailRecordSize);
        QByteArray head = rows.Read(kDetailStateOffset + 1);
        const std::int32_t owner = GetRecordI32(head, 4);
        // A short read ends the chain. An owner of 0 or less names no document, so such a row is
        // still taken as part of this chain.
        if (head.size() <= kDetailStateOffset || (owner >= 1 && owner != number))
            break;
        const std::int32_t next = GetRecordI32(head, 0);
        // Only the state byte is rewritten; the link and the owner stay in the record.
        rows.Seek(qint64(record) * DocumentDetailRecordSize + kDetailStateOffset);
        rows.Write("A", 1);
        record = next;
    }
}

}  // namespace

// Works on one set of files and takes no archive lock itself, so the caller must hold the write
// lock. result.opened stays false when a file cannot be opened or the range starts after the last
// key, and then nothing has been marked.
DocumentMarkResult MarkDocumentsDeleted(bool mirror, int first, int last)
{
    DocumentMarkResult result;
    SharedFile keys;
    if (!openShared(keys, BuildDocumentFileName(QStringLiteral("KEY"), mirror)))
        return result;
    const qint64 keyCount = keys.file().Size() / DocumentKeyRecordSize;
    // Record 0 is no document, so the highest number is one less than the record count: 5 records
    // mean documents 1 to 4. A range starting at 5 is refused, and one ending at 9 is cut to 4.
    const int n = int(keyCount) - 1;
    if (n < first) {
        closeShared(keys);
        return result;
    }
    last = std::min(last, n);
    SharedFile headers;
    if (!openShared(headers, BuildDocumentFileName(QStringLiteral("TST"), mirror))) {
        closeShared(keys);
        return result;
    }
    SharedFile rows;
    if (!openShared(rows, BuildDocumentFileName(QStringLiteral("DTT"), mirror))) {
        closeShared(headers);
        closeShared(keys);
        HideWaitWindow();
        ShowInfo(QStringLiteral("Attenzione! Archivio dettaglio documento non trovato, cancellazione annullata."));
        return result;
    }
    result.opened = true;
    const qint64 headerCount = headers.file().Size() / DocumentHeaderRecordSize;
    // The loop puts the headers it reads into CurrentDocumentHeader, because IsDocumentOwnerSilent
    // takes no argument; the caller's header is put back at the end.
    const FileRec_TestFatt2v keptHeader = CurrentDocumentHeader;
    std::vector<FreedDocumentRecords> freed;
    for (int r = std::max(first, 1); r <= last; ++r) {
        keys.file().Seek(qint64(r) * DocumentKeyRecordSize);
        FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(keys.file().Read(DocumentKeyRecordSize));
        bool allowed = true;
        // A key whose header link is out of range keeps allowed true, so its rows and key are
        // still marked, but the number does not enter result.deleted.
        if (key.NUMRECTEST >= 0 && key.NUMRECTEST < headerCount) {
            headers.file().Seek(qint64(key.NUMRECTEST) * DocumentHeaderRecordSize);
            CurrentDocumentHeader = DecodeHeaderFileRecord(headers.file().Read(DocumentHeaderRecordSize));
            allowed = IsDocumentOwnerSilent();
            if (allowed) {
                FileRec_TestFatt2v cleared;
                ClearDocumentHeader(cleared);
                // The header is marked before the rows and the key. If the work stops in between,
                // a live key points to a header marked 'A', the state that IsDocumentHeaderDeleted
                // looks for.
                cleared.Stato2 = 'A';
                headers.file().Seek(qint64(key.NUMRECTEST) * DocumentHeaderRecordSize);
                headers.file().Write(EncodeHeaderFileRecord(cleared));
                SetWaitText(QStringLiteral("Cancello il documento N. ") + QString::number(r));
                result.deleted.append(r);
            } else if (key.STATO1 != 'A' && key.NOMECLIFATT >= 0) {
                result.skipped.append(r);
            }
        }
        // A refused document keeps its header, rows and key untouched in this set.
        if (!allowed)
            continue;
        markRowChain(rows.file(), key.NUMRECDETT3, r);
        // Collected before the key is cleared, since the links are needed. Keys already marked 'A'
        // are left out, so that records freed by an earlier deletion are not freed a second time.
        if (key.STATO1 != 'A' && key.NOMECLIFATT >= 0)
            freed.push_back({key.NUMRECTEST, key.NUMRECDETT3, r});
        ClearDocumentKey(key);
        key.STATO1 = 'A';
        keys.file().Seek(qint64(r) * DocumentKeyRecordSize);
        keys.file().Write(EncodeKeyRecord(key));
    }
    // No key points to them any more: their space goes to the next saves.
    FreeDeletedDocumentRecords(keys.file(), headers.file(), rows.file(), freed);
    CurrentDocumentHeader = keptHeader;
    closeShared(rows);
    closeShared(headers);
    closeShared(keys);
    return result;
}

namespace {

// Both sets of files marked and the final numbers given back, as the deletion of a range makes it.
struct RangeMarks {
    bool locked = false;
    DocumentMarkResult main;
    DocumentMarkResult mirror;
};

// Shared by the deletion of a range and the completion of a single one. locked tells the caller
// whether marking was attempted at all; an I/O exception goes on to the caller after the lock is
// released.
RangeMarks markRange(int first, int last)
{
    RangeMarks marks;
    FreeDetailRows();
    ShowWaitWindow(first == last ? QStringLiteral("Cancello il Documento") : QStringLiteral("Cancello i Documenti"), false);
    // Done before marking, because the quantities come from rows that must still be readable. The
    // conditions pass over documents with TrasfIncass or ScaricatoMag set, those without rows, and
    // those whose owner check fails, which the marking skips as well.
    if (OrderUpdatesCommitted()) {
        for (int number = first; number <= last; ++number) {
            CurrentDocumentNumber = number;
            if (!ReadDocumentWithRecovery())
                continue;
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            if (IsDocumentStored() && !h.TrasfIncass && h.ScaricatoMag == 0 && !CurrentDocumentRows.empty()
                && IsDocumentOwnerSilent())
                DecrementCommittedForOrder();
        }
    }
    // Both sets of files change: other stations must neither read nor write them meanwhile.
    if (LockDocumentArchiveForWrite() != 0) {
        HideWaitWindow();
        return marks;
    }
    marks.locked = true;
    FreeDetailRows();
    DocumentMarkResult& main = marks.main;
    DocumentMarkResult& mirror = marks.mirror;
    try {
        main = MarkDocumentsDeleted(false, first, last);
        SetWaitText(QStringLiteral("Cancello ..."));
        // The mirror is touched only when the main set could be opened, so it is never marked
        // alone.
        if (main.opened)
            mirror = MarkDocumentsDeleted(true, first, last);
    } catch (...) {
        // Without this, an exception would leave the archive locked for the other stations.
        UnlockDocumentArchive();
        HideWaitWindow();
        throw;
    }
    UnlockDocumentArchive();
    HideWaitWindow();

    // The final numbers go back to the series, but never below a document that stays.
    const int keptNumber = CurrentDocumentNumber;
    // Numbers are given back only if the range reached the end of the series. Deleting 18 to 20
    // when the next number is 21 sets the last number to 17; if 19 was skipped, it is set to 19
    // and the next document becomes 20.
    if (main.opened && GetNextDocumentNumber() && CurrentDocumentNumber == last + 1 && CurrentDocumentNumber > 1) {
        const int highestKept =
            main.skipped.isEmpty() ? first - 1 : *std::max_element(main.skipped.begin(), main.skipped.end());
        CurrentDocumentNumber = highestKept;
        WriteLastDocumentNumber();
    }
    // GetNextDocumentNumber and the lines above use CurrentDocumentNumber as their working
    // variable, so its earlier value is put back.
    CurrentDocumentNumber = keptNumber;

    return marks;
}

// The session log's line of a deletion, with the link of document `number`.
void logDeletion(const QString& text, int number)
{
    const int keptNumber = CurrentDocumentNumber;
    // The link tag takes no argument and is built from the current document, so the number is
    // swapped in for the call and then restored.
    CurrentDocumentNumber = number;
    LogSessionEvent(kDocumentsLogArea,
                    text + QStringLiteral(" (") + GetDocumentKindTitle() + QStringLiteral(") ") + FormatDocumentLinkTag(),
                    kDeletedLogEvent);
    CurrentDocumentNumber = keptNumber;
}

// The list brings its own leading space before each number: {4, 5} gives "Cancellati Documenti: 4
// 5", and {4} gives "Cancellato Documento N. 4".
QString deletedText(const QList<int>& deleted)
{
    return (deleted.size() == 1 ? QStringLiteral("Cancellato Documento N.") : QStringLiteral("Cancellati Documenti:"))
           + numberList(deleted);
}

}  // namespace

// Returns the numbers actually deleted, which can be fewer than the range asked for. An empty list
// means a reversed range, a lock not obtained or nothing to delete; only the last of these shows
// the message here.
QList<int> DeleteDocumentRange(int first, int last)
{
    if (last < first)
        return {};
    const RangeMarks marks = markRange(first, last);
    if (!marks.locked)
        return {};
    const DocumentMarkResult& main = marks.main;
    const DocumentMarkResult& mirror = marks.mirror;
    // The mirror is marked second, so its list is the one reported when that set opened; otherwise
    // the main set's list stands.
    const QList<int>& deleted = mirror.opened ? mirror.deleted : main.deleted;
    if (deleted.isEmpty()) {
        ShowInfo(QStringLiteral("Nessun documento cancellato"));
        return deleted;
    }
    const QString text = deletedText(deleted);
    ShowInfo(text);
    logDeletion(text, deleted.constLast());
    return deleted;
}

// True only for a half-done deletion in the main set: the key is still live but its header carries
// 'A'. A document whose key is marked too gives false, as do a missing file and a link out of
// range.
bool IsDocumentHeaderDeleted(int number)
{
    if (number < 1)
        return false;
    bool deleted = false;
    BinaryFile keys;
    if (keys.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
        if (number < keys.Size() / DocumentKeyRecordSize) {
            keys.Seek(qint64(number) * DocumentKeyRecordSize);
            const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(keys.Read(DocumentKeyRecordSize));
            BinaryFile headers;
            if (key.STATO1 != 'A' && key.NUMRECTEST >= 0
                && headers.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), false))) {
                if (key.NUMRECTEST < headers.Size() / DocumentHeaderRecordSize) {
                    headers.Seek(qint64(key.NUMRECTEST) * DocumentHeaderRecordSize);
                    deleted = DecodeHeaderFileRecord(headers.Read(DocumentHeaderRecordSize)).Stato2 == 'A';
                }
                headers.Close();
            }
        }
        keys.Close();
    }
    TakeIOResult();
    return deleted;
}

namespace {

// The key record of `number` in the main or the mirror set; false when the file or the record is
// not there.
bool readKeyRecord(int number, bool mirror, FILEKEY_TESTFATT2f& key)
{
    BinaryFile keys;
    bool found = false;
    if (number >= 1 && keys.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), mirror))) {
        if (number < keys.Size() / DocumentKeyRecordSize) {
            keys.Seek(qint64(number) * DocumentKeyRecordSize);
            key = DecodeKeyRecordBytes(keys.Read(DocumentKeyRecordSize));
            found = true;
        }
        keys.Close();
    }
    TakeIOResult();
    return found;
}

// Returns empty bytes for a record outside the file, and possibly fewer bytes than a record on a
// short read, so callers compare the size before using them.
QByteArray readHeaderRecord(BinaryFile& headers, qint32 record)
{
    if (record < 0 || record >= headers.Size() / DocumentHeaderRecordSize)
        return {};
    headers.Seek(qint64(record) * DocumentHeaderRecordSize);
    return headers.Read(DocumentHeaderRecordSize);
}

}  // namespace

// Takes a raw copy of the header that RestoreTornDocumentHeader can later write back. Record
// number and bytes are filled together: unless a whole record was read, record keeps its initial
// value and the bytes are empty.
StoredDocumentHeader ReadStoredDocumentHeader(int number, bool mirror)
{
    StoredDocumentHeader stored;
    FILEKEY_TESTFATT2f key;
    if (LockDocumentArchiveForRead() != 0)
        return stored;
    BinaryFile headers;
    if (readKeyRecord(number, mirror, key) && key.STATO1 != 'A' && key.NUMRECTEST >= 0
        && headers.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), mirror))) {
        stored.bytes = readHeaderRecord(headers, key.NUMRECTEST);
        if (stored.bytes.size() == DocumentHeaderRecordSize)
            stored.record = key.NUMRECTEST;
        else
            stored.bytes.clear();
        headers.Close();
    }
    TakeIOResult();
    UnlockDocumentArchive();
    return stored;
}

// Writes the recorded header back only when the stored one is a mixture of the recorded and the
// cleared header. It returns false in the other cases, including a header that is already whole or
// already fully cleared.
bool RestoreTornDocumentHeader(int number, const StoredDocumentHeader& header, bool mirror)
{
    if (header.record < 0 || header.bytes.size() != DocumentHeaderRecordSize)
        return false;
    FileRec_TestFatt2v clearedRecord;
    ClearDocumentHeader(clearedRecord);
    clearedRecord.Stato2 = 'A';
    // Encoded in the same way as in MarkDocumentsDeleted, so the bytes can be compared with what
    // an interrupted deletion was writing.
    const QByteArray cleared = EncodeHeaderFileRecord(clearedRecord);
    if (LockDocumentArchiveForWrite() != 0)
        return false;
    bool restored = false;
    FILEKEY_TESTFATT2f key;
    BinaryFile headers;
    try {
        // The key must still be live and point to the recorded header; otherwise that record may
        // by now belong to another document and must not be overwritten.
        if (readKeyRecord(number, mirror, key) && key.STATO1 != 'A' && key.NUMRECTEST == header.record
            && headers.OpenReadWrite(BuildDocumentFileName(QStringLiteral("TST"), mirror))) {
            const QByteArray found = readHeaderRecord(headers, header.record);
            // The first four bytes may hold the link of the list of free headers the deletion made.
            // Torn: some bytes the recorded header's, some the cleared one's, and none else.
            bool torn = found.size() == DocumentHeaderRecordSize && found.size() == cleared.size()
                        && found.mid(4) != header.bytes.mid(4) && found.mid(4) != cleared.mid(4);
            // If the recorded byte is 5 and the cleared one 0, a stored 5 or 0 fits a
            // half-finished write. A 7 comes from something else and stops the restore.
            for (qsizetype i = 4; torn && i < found.size(); ++i)
                torn = found[i] == header.bytes[i] || found[i] == cleared[i];
            if (torn) {
                headers.Seek(qint64(header.record) * DocumentHeaderRecordSize);
                headers.Write(header.bytes);
                restored = true;
            }
            headers.Close();
        }
    } catch (const IoError& error) {
        LogDebugMessage(QStringLiteral("Nel ripristino dell'intestazione del documento N.") + QString::number(number)
                        + u' ' + error.what());
        restored = false;
    }
    TakeIOResult();
    UnlockDocumentArchive();
    return restored;
}

// Repeats the deletion for one number, which also works when an earlier attempt stopped halfway,
// since records already marked can be marked again. Success is judged by the number no longer
// being stored, not by what this run marked.
bool CompleteDocumentDeletion(int number)
{
    const RangeMarks marks = markRange(number, number);
    if (!marks.locked || !marks.main.opened || IsDocumentNumberStored(number))
        return false;
    // Marked now in either set, or found marked in both: deleted either way.
    const QString text = deletedText({number});
    ShowInfo(text);
    // Logged only if this run marked something, so that completing an already finished deletion
    // adds no second entry.
    if (!marks.main.deleted.isEmpty() || !marks.mirror.deleted.isEmpty())
        logDeletion(text, number);
    return true;
}

// Removes the files themselves, in both sets, for the current kind, year and series, unlike the
// deletions above that mark single records. False means that the user declined or the lock was not
// obtained, and no file was touched.
bool DeleteDocumentsOfYear()
{
    if (!AskYesNo(QStringLiteral("Confermi la cancellazione di tutti i documenti relativi all'anno ")
                  + QString::number(CurrentDocumentYear) + FormatSeriesCaption()))
        return false;
    // Another station must not be reading or writing the files while they go.
    if (LockDocumentArchiveForWrite() != 0)
        return false;
    for (const char* extension : {"TST", "KEY", "DTT", "DSV", "NID", "DAT"})
        DeleteFileIfExists(BuildDocumentFileName(QString::fromLatin1(extension), false));
    for (const char* extension : {"TST", "KEY", "DTT", "NID", "DAT"})
        DeleteFileIfExists(BuildDocumentFileName(QString::fromLatin1(extension), true));
    UnlockDocumentArchive();
    return true;
}

// The ticks proposed for a kind: kind 3, for example, gets numbers and dates but not tax ids, and
// kind 5 gets none of the three.
DocumentCheckOptions DefaultDocumentChecks(int kind)
{
    DocumentCheckOptions checks;
    checks.taxIds = kind == 1 || kind == 2;
    checks.numbers = kind >= 1 && kind <= 3;
    checks.dates = (kind >= 1 && kind <= 4) || kind == 7;
    return checks;
}

// Reads the documents and writes its findings to the archive error file without changing the
// documents. Returns the number of findings, which can exceed the number of documents because one
// document may fail several checks.
int CheckDocumentsOfKind(int first, int last, const DocumentCheckOptions& checks)
{
    WaitCursor hourglass;
    // The file is emptied before the title line is logged, so the list shown at the end belongs to
    // this run alone.
    DeleteFileIfExists(GetArchiveErrorFileName());
    QStringList ticked;
    if (checks.taxIds)
        ticked.append(QStringLiteral("Partita IVA"));
    if (checks.numbers)
        ticked.append(QStringLiteral("N. doc."));
    if (checks.dates)
        ticked.append(QStringLiteral("Data doc."));
    LogArchiveError(CurrentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - Controllo ")
                    + GetDocumentKindTitle() + QStringLiteral(" anno ") + FormatTwoDigitsPositive(CurrentDocumentYear)
                    + QStringLiteral(" bollettario ") + GetCurrentSeriesLetter() + QStringLiteral(" (")
                    + ticked.join(QStringLiteral(" - ")) + u')');
    const QString word = SelectByDocumentKind(QStringLiteral("Preventivo"), QStringLiteral("Ordine"), QStringLiteral("DdT"),
                                              QStringLiteral("Fattura"), QStringLiteral("DdT"), QStringLiteral("Ordine"),
                                              QStringLiteral("Fattura"));
    int errors = 0;
    const auto error = [&errors](const QString& text) {
        LogArchiveError(text);
        ++errors;
    };
    int previousKey = 0;
    QString previousDate;
    for (int i = first; i <= last; ++i) {
        CurrentDocumentNumber = i;
        if (!ReadCurrentDocument() || !IsDocumentStored() || !IsDocumentOwnerSilent())
            continue;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const QString number = QString::number(i);
        if (h.NOMECLIFATT < 0) {
            error(QStringLiteral("Il documento N. ") + number + QStringLiteral(" è inesistente"));
            continue;
        }
        // Reported only when both codes are blank; either one is enough to pass.
        if (checks.taxIds && IsBlank(h.PartitaIva) && IsBlank(h.CodiceFisc))
            error(QStringLiteral("Il Cliente ") + h.DestFattNom1.trimmed()
                  + QStringLiteral(" è senza Partita IVA e Codice Fiscale nel doc. ") + number);
        if (checks.numbers && i != h.NUM_FATT)
            error(QStringLiteral("Il documento N. ") + number + QStringLiteral(" ha il numero ") + word
                  + QStringLiteral(" non corrispondente (N. ") + word + QStringLiteral(" = ") + QString::number(h.NUM_FATT)
                  + u')');
        if (checks.dates) {
            const int key = MakeDateKey35(h.DGG, h.DMM, h.DAA);
            const QString date = FormatDateText(h.DGG, h.DMM, h.DAA);
            // The comparison is with the last document checked, not with the highest date so far:
            // keys 100, 90, 95 report only the second. Equal dates pass, and previousKey starts at
            // 0 so that the first document has nothing to fall behind.
            if (key < previousKey)
                error(QStringLiteral("Il documento N. ") + number + QStringLiteral(" ha la data non in successione (doc. ")
                      + QString::number(i - 1) + u' ' + previousDate + QStringLiteral("   doc. ") + number + u' ' + date
                      + u')');
            previousKey = key;
            previousDate = date;
        }
    }
    if (errors == 0) {
        ShowInfo(QStringLiteral("Fine controllo documenti. Nessun errore trovato."));
        return 0;
    }
    LogArchiveError(errors == 1 ? QStringLiteral("Trovato un solo errore")
                                : QStringLiteral("Trovati ") + QString::number(errors) + QStringLiteral(" errori"));
    ShowTextFileWindow(QStringLiteral("Controllo documenti, elenco errori trovati."), GetArchiveErrorFileName(), false,
                       false, false, true);
    return errors;
}

// Rewrites stored documents from today's archives: with questions, the extra-data questions of the
// parameters; without, the categories of the party and of the articles. Returns how many were
// saved. A document whose party is not found is neither saved nor counted.
int UpdateDocumentsData(int first, int last, bool questions)
{
    LoadCurrentDocumentParameters();
    WaitCursor hourglass;
    const bool sales = IsSalesDocument();
    RecArchivio* parties = sales ? CustomersArchive.get() : SuppliersArchive.get();
    RecArchivio* articles = ArticlesArchive.get();
    int count = 0;
    for (int i = first; i <= last; ++i) {
        CurrentDocumentNumber = i;
        if (!ReadDocumentWithRecovery() || !IsDocumentStored() || !IsDocumentOwnerSilent())
            continue;
        // A reference into the global header, so the assignments below change what
        // SaveCurrentDocument stores.
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        if (questions) {
            for (int q = 0; q < kExtraDataCount; ++q)
                h.DOMANDE3[q] = DocumentParameters.ExtraDataQuestion[q];
            BuildQuestionOrder(false);
        } else {
            const ELEM* party = parties && !parties->Elements.empty()
                                    ? FindPartyForDocument(parties, CurrentDocumentKey.NOMECLIFATT, false)
                                    : nullptr;
            if (!party)
                continue;
            const auto value = [&](int role) { return GetElementPredefinedValue(parties, party, role); };
            // The three categories sit in consecutive roles: 22, 23 and 24 for customers, 38, 39
            // and 40 for suppliers. A blank or non-numeric value is stored as 0.
            const int firstCategory = sales ? 22 : 38;
            h.CodCli1 = integerOf(value(firstCategory));
            h.CodCli2 = integerOf(value(firstCategory + 1));
            h.CodCli3 = integerOf(value(firstCategory + 2));
            const QString total = value(15);
            // True when the value of role 15 is blank or is the same text as that of role 12; the
            // two are compared as strings, not as numbers.
            h.NuovoCli = IsBlank(total) || total == value(12);
            for (ARTC* row = CurrentDocumentRows.head(); row && articles; row = row->Pasucc) {
                const ELEM* article = GetRowArticle(row);
                // A row without an article in the archive keeps the categories it was saved with.
                if (!article)
                    continue;
                const auto category = [&](int role) {
                    return integerOf(GetElementPredefinedValue(articles, article, role));
                };
                row->REC.CodProd0 = category(16);
                row->REC.CodProd1 = category(17);
                row->REC.CodProd2 = category(18);
                row->REC.CodProd3 = category(19);
            }
        }
        if (SaveCurrentDocument(false))
            ++count;
    }
    // The rows of the last document read are still loaded and would otherwise stay as the current
    // ones.
    FreeDetailRows();
    if (count == 0)
        ShowWarning(QStringLiteral("Nessun documento trovato"));
    else
        ShowInfo(QStringLiteral("Fine Aggiornamento dati. Aggiornati N. ") + QString::number(count) + QStringLiteral(" doc."));
    return count;
}

}  // namespace zel
