/*
 * Hands out internal document numbers, checks them against the stored documents and looks for
 * duplicates. The key file holds one record per number at the position of that number, so a number
 * is tested by seeking to its record; the number file only remembers the last number and is
 * corrected from the keys. The next number is passed on in the shared CurrentDocumentNumber, and
 * kind, series and year must be set before a call. Some functions take the archive lock
 * themselves, while the plain scans of the key file leave it to the caller.
 */
#include "documents/document_numbers.h"

#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_parameters.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

namespace zel {

namespace {

QString numberFile()
{
    return BuildDocumentFileName(QStringLiteral("NID"), false);
}

// A negative party number or state 'A' or 'V' makes a number reusable. A party number of 0 with
// another state still counts as occupied here, whereas CheckDocumentKeyGaps counts it as missing.
bool isFreeKey(const FILEKEY_TESTFATT2f& key)
{
    return key.NOMECLIFATT < 0 || key.STATO1 == 'A' || key.STATO1 == 'V';
}

// Applied to both sides of a comparison, so that case and outer blanks do not hide a duplicate.
QString comparable(const QString& text)
{
    return TrimUpperCase(text);
}

}  // namespace

// --- Number texts --------------------------------------------------------------------------------------

QString GetDocumentNumberText()
{
    if (DocumentParameters.AlphanumericNumbering)
        return CurrentDocumentHeader.REC.ALFN_FATT2;
    return FormatTwoDigitNumber(CurrentDocumentHeader.REC.NUM_FATT);
}

QString FormatDocumentNumberWithSeries()
{
    // Printed number 7 with internal number 12 in series B gives "07 [B12]"; when both numbers are
    // 7 the tag shrinks to "[B]", and without a series it disappears.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const QString number = GetDocumentNumberText();
    const QString letter = GetCurrentSeriesIndex() > 0 ? GetCurrentSeriesLetter() : QString();
    QString tag;
    if (h.NumDoc == h.NUM_FATT || h.NumDoc <= 0)
        tag = letter.isEmpty() ? QString() : u'[' + letter + u']';
    else
        tag = u'[' + letter + QString::number(h.NumDoc) + u']';
    // Keeps number and tag within 15 characters: up to 14 leave room for the blank between them,
    // exactly 15 fit only without it, and beyond that the tag is dropped.
    const qsizetype length = number.size() + tag.size();
    if (length > 15)
        return number.trimmed();
    if (length > 14)
        return (number + tag).trimmed();
    return (number + u' ' + tag).trimmed();
}

QString FormatDocumentReference(const QString& kindName, const QString& number, const QString& text)
{
    return kindName.left(1) + u'.' + PadSingleDigitWithZero(number) + FormatSeriesSuffix() + QStringLiteral(" di ") + text
           + u' ';
}

// --- The document's named lock -------------------------------------------------------------------------

QString FormatDocumentLockKeyTail()
{
    // Year 2024, series letter B and number 12 give "2024B12".
    return QString::number(CurrentDocumentYear) + GetCurrentSeriesLetter() + QString::number(CurrentDocumentNumber);
}

void BuildDocumentLockKey(QString& key)
{
    key = GetDocumentLockKeyPrefix() + FormatDocumentLockKeyTail();
}

bool AcquireDocumentLock(QString& key, bool isNew)
{
    if (!MultiUserMode)
        return true;
    // Each round tries the key once. Success and an unavailable lock service end the loop without
    // a question; only a lock held elsewhere asks the user. After a refusal CurrentDocumentNumber
    // keeps the last number tried, which for a new document may be higher than the one it came
    // with.
    for (;;) {
        if (TakeNamedLock(key))
            return true;
        if (NamedLockUnavailable)
            return false;
        QString subject;
        switch (CurrentDocumentKind) {
        case 1:
        case 5: subject = QStringLiteral("La Fattura"); break;
        case 2:
        case 6: subject = QStringLiteral("Il DdT"); break;
        case 3:
        case 7: subject = QStringLiteral("L'Ordine"); break;
        default: subject = QStringLiteral("Il Documento"); break;
        }
        subject = TranslateText(subject) + QStringLiteral(" N.") + QString::number(CurrentDocumentNumber)
                  + FormatSeriesSuffix() + u'.';
        const QString busy = subject + QStringLiteral(" risulta occupato dalla postazione N° ") + LastNamedLockHolder + u'.';
        if (isNew) {
            if (!AskYesNoRaw(busy + QStringLiteral("\n Vuoi inserire il documento successivo libero?")))
                return false;
            // The key has to be rebuilt with the number, or the next round would ask for the same
            // busy lock. Only the named lock is tested here; whether the number is already stored
            // is the business of SkipStoredDocumentNumbers.
            ++CurrentDocumentNumber;
            BuildDocumentLockKey(key);
        } else if (!AskYesNoRaw(busy + QStringLiteral(" Riprovo?"))) {
            return false;
        }
    }
}

// --- Numbering -----------------------------------------------------------------------------------------

int LastStoredDocumentNumber(qint64* keyRecords)
{
    BinaryFile file;
    qint64 records = 0;
    int last = 0;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
        records = file.Size() / DocumentKeyRecordSize;
        // From the end backwards in blocks: only filler keys stand after the last document.
        constexpr qint64 kBlock = 256;
        // Record 0 is left out because numbers start at 1. With 600 records the blocks are 344 to
        // 599, then 88 to 343, then 1 to 87, and the loop ends at the first block that holds a
        // document.
        for (qint64 end = records; end > 1 && last == 0; end -= kBlock) {
            const qint64 begin = std::max<qint64>(1, end - kBlock);
            file.Seek(begin * DocumentKeyRecordSize);
            const QByteArray block = file.Read((end - begin) * DocumentKeyRecordSize);
            for (qint64 n = end - 1; n >= begin; --n) {
                if (!isFreeKey(DecodeKeyRecordBytes(block.mid((n - begin) * DocumentKeyRecordSize, DocumentKeyRecordSize)))) {
                    // Scanning downwards, the first occupied key is the highest number; the cap
                    // also keeps the value within an int.
                    last = int(std::min<qint64>(n, kLargestDocumentNumber));
                    break;
                }
            }
        }
        file.Close();
    }
    TakeIOResult();
    // The count includes record 0 and the filler keys, so it can be well above the returned
    // number. It is 0 when the key file cannot be opened.
    if (keyRecords)
        *keyRecords = records;
    return last;
}

QString NewDocumentMark()
{
    // Station, time and chance: two runs never draw the same, on one station or on two.
    const quint64 now = quint64(QDateTime::currentMSecsSinceEpoch());
    // Until 2059 the time takes 8 characters in base 36 and the 32-bit random value takes at most
    // 7; with the letter and two station digits that makes 18, inside the limit of 21.
    return u'Z' + FormatTwoDigitsMod100(StationNumber) + QString::number(now, 36)
           + QString::number(QRandomGenerator::global()->generate(), 36);
}

int FindDocumentByMark(const QString& mark, int from)
{
    const QString wanted = mark.trimmed();
    // An empty mark would match the first occupied key whose filler is blank, that is, some
    // unrelated document.
    if (wanted.isEmpty())
        return 0;
    int found = 0;
    BinaryFile file;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
        const qint64 records = file.Size() / DocumentKeyRecordSize;
        const qint64 first = std::max(from, 1);
        if (records > first) {
            file.Seek(first * DocumentKeyRecordSize);
            // Everything from the starting number to the end is read in one piece, so a start
            // close to the expected number keeps the read small. The scan goes upwards and the
            // lowest matching number wins.
            const QByteArray block = file.Read((records - first) * DocumentKeyRecordSize);
            for (qint64 n = first; n < records && found == 0; ++n) {
                const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(
                    block.mid((n - first) * DocumentKeyRecordSize, DocumentKeyRecordSize));
                // A deleted or cleared key may still carry the mark, so the state is tested as
                // well.
                if (!isFreeKey(key) && key.Filler.trimmed() == wanted)
                    found = int(std::min<qint64>(n, kLargestDocumentNumber));
            }
        }
        file.Close();
    }
    TakeIOResult();
    return found;
}

bool IsDocumentNumberStored(int number)
{
    if (number < 1)
        return false;
    BinaryFile file;
    bool stored = false;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
        // A number past the end of the file has no record to decode and counts as not stored.
        if (number < file.Size() / DocumentKeyRecordSize) {
            file.Seek(qint64(number) * DocumentKeyRecordSize);
            stored = !isFreeKey(DecodeKeyRecordBytes(file.Read(DocumentKeyRecordSize)));
        }
        file.Close();
    }
    TakeIOResult();
    return stored;
}

bool GetNextDocumentNumber()
{
    // The read lock covers both the number file and the scan of the keys, so the two values belong
    // together. It is given back before the warning, so other stations do not wait while the
    // message stands open.
    if (LockDocumentArchiveForRead() != 0)
        return false;
    TextFile file;
    qint64 last = 0;
    bool sound = true;
    QString text;
    const bool read = file.OpenRead(numberFile());
    if (read) {
        text = file.ReadLine().trimmed();
        bool ok = false;
        last = text.toLongLong(&ok);
        // Text that is not a whole number, an empty line included, makes the file unsound, even if
        // 0 would happen to suit the keys.
        sound = ok;
        if (!ok)
            last = 0;
        file.Close();
    }
    TakeIOResult();
    qint64 keyRecords = 0;
    const int stored = LastStoredDocumentNumber(&keyRecords);
    UnlockDocumentArchive();
    // The keys are the truth: the number file only saves looking for their end.
    const qint64 lastKey = std::max<qint64>(stored, keyRecords - 1);
    if (!sound || last < stored || last > kLargestDocumentNumber || last > lastKey + kLargestNumberJump) {
        ShowWarning(QStringLiteral("Il numero dell'ultimo documento (") + (read ? u'"' + text + u'"' : QStringLiteral("mancante"))
                    + QStringLiteral(") non corrisponde ai documenti registrati: è stato corretto in ")
                    + QString::number(stored) + u'.');
        last = stored;
        // When the write lock is busy, the corrected value still serves this call, but the file
        // stays as it was and the next call meets the same mismatch.
        if (LockDocumentArchiveForWrite() == 0) {
            // Another station may have saved meanwhile: the keys are looked at again under the lock.
            last = std::max(last, qint64(LastStoredDocumentNumber()));
            ReplaceFileContents(numberFile(), QByteArray::number(last) + "\r\n");
            TakeIOResult();
            UnlockDocumentArchive();
        }
    }
    // The checks above keep the value at or below the largest number, so the cast cannot overflow.
    // Without a number file the function returns false, yet the number is set: to 1 in an empty
    // archive, otherwise to one past the last stored document.
    CurrentDocumentNumber = int(last) + 1;
    return read;
}

bool WriteLastDocumentNumber()
{
    if (LockDocumentArchiveForWrite() != 0)
        return false;
    // Writes without comparing, so it can also lower the stored number; UpdateLastDocumentNumber
    // makes the comparison first.
    const bool written = ReplaceFileContents(numberFile(), QByteArray::number(std::max(CurrentDocumentNumber, 0)) + "\r\n");
    TakeIOResult();
    UnlockDocumentArchive();
    return written;
}

void UpdateLastDocumentNumber()
{
    // GetNextDocumentNumber delivers its result in CurrentDocumentNumber, so the document's own
    // number is put aside and restored before the comparison. With 41 in the file the next number
    // is 42: document 42 is written, document 41 is not.
    const int number = CurrentDocumentNumber;
    GetNextDocumentNumber();
    const int next = CurrentDocumentNumber;
    CurrentDocumentNumber = number;
    if (number >= next)
        WriteLastDocumentNumber();
}

int SkipToFreeDocumentNumber(bool takeLock)
{
    // A result of 1 means only that the number was not moved. It is also returned when nothing was
    // looked at, in single-user mode or with a busy lock.
    if (!MultiUserMode)
        return 1;
    // Pass false when the caller already holds the archive lock; it is then neither taken nor
    // released here.
    if (takeLock && LockDocumentArchiveForRead() != 0)
        return 1;
    const int unchanged = SkipStoredDocumentNumbers();
    UnlockDocumentArchiveIf(takeLock);
    return unchanged;
}

int SkipStoredDocumentNumbers()
{
    const int old = CurrentDocumentNumber;
    BinaryFile file;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
        const qint64 records = file.Size() / DocumentKeyRecordSize;
        int number = old;
        // Starts at the number itself and stops at the first free key or just past the last
        // record. With 12 and 13 occupied and 14 free, 12 becomes 14; a number beyond the file
        // stays as it is.
        while (number >= 0 && number < records) {
            file.Seek(qint64(number) * DocumentKeyRecordSize);
            if (isFreeKey(DecodeKeyRecordBytes(file.Read(DocumentKeyRecordSize))))
                break;
            ++number;
        }
        CurrentDocumentNumber = number;
        file.Close();
    }
    TakeIOResult();
    if (CurrentDocumentNumber == old)
        return 1;
    ShowWarning(QStringLiteral("Documento esistente. E' stato modificato il numero del nuovo documento da ")
                + QString::number(old) + QStringLiteral(" a ") + QString::number(CurrentDocumentNumber));
    return 0;
}

void CheckDocumentKeyGaps(int lastNumber)
{
    if (lastNumber <= 0)
        return;
    BinaryFile file;
    if (!file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
        TakeIOResult();
        return;
    }
    const qint64 records = file.Size() / DocumentKeyRecordSize;
    qint64 missing = 0;
    // With two records or fewer, that is record 0 and at most document 1, there is no series to
    // check.
    if (records > 2) {
        if (lastNumber > records - 1) {
            // The file ends before the expected last document, so the first number without a
            // record is reported: 10 records cover 0 to 9, and a last number of 12 reports 10.
            missing = records;
        } else {
            for (qint64 n = 1; n <= lastNumber; ++n) {
                file.Seek(n * DocumentKeyRecordSize);
                // Only the party number decides, not the state: a document in state 'A' that still
                // has its party number is no gap.
                if (DecodeKeyRecordBytes(file.Read(DocumentKeyRecordSize)).NOMECLIFATT <= 0) {
                    missing = n;
                    break;
                }
            }
        }
    }
    file.Close();
    TakeIOResult();
    if (missing == 0)
        return;
    bool showAgain = true;
    ShowWarningWithOption(QStringLiteral("Manca il documento") + QStringLiteral(" N. ") + QString::number(missing),
                          showAgain);
    if (!showAgain) {
        const QString path = GetDocumentParamsFileName(CurrentDocumentKind);
        // The file is read again before it is written, so only this switch changes on disk. The
        // shared DocumentParameters are replaced by the file's content in the process.
        ReadDocumentParameterFile(path);
        DocumentParameters.CheckNumberingGaps = false;
        WriteDocumentParameterFile(path);
    }
}

// --- Duplicates ----------------------------------------------------------------------------------------

int FindDuplicateDocument(int mode, int party, int excludedNumber, int day, int month, int year,
                          const QString& numberText, const QString& name1, const QString& name2,
                          const QString& destinationName, const QString& destinationAddress,
                          const QString& destinationTown)
{
    // Names, destination and alphanumeric numbers are compared from the header records; the
    // remaining modes need only what the smaller search in the keys compares.
    if (mode == 4 || mode == 5 || (mode == 1 && DocumentParameters.AlphanumericNumbering))
        return FindDocumentByPartyInHeaders(mode, party, excludedNumber, day, month, year, numberText, name1, name2,
                                            destinationName, destinationAddress, destinationTown);
    return FindDocumentByPartyInKey(mode, party, excludedNumber, day, month, year, numberText);
}

int FindDocumentByPartyInKey(int mode, int party, int excludedNumber, int day, int month, int year,
                             const QString& numberText)
{
    // A busy lock gives 0, the same answer as no duplicate.
    if (LockDocumentArchiveForRead() != 0)
        return 0;
    // A text that is empty, zero or not a number is searched as 1; "007" is searched as 7.
    int printed = numberText.trimmed().toInt();
    if (printed == 0)
        printed = 1;
    const int date = MakeDateKey31(day, month, year);
    int found = 0;
    BinaryFile file;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
        const qint64 records = file.Size() / DocumentKeyRecordSize;
        for (qint64 n = 0; n < records && found == 0; ++n) {
            // There is no seek: each read moves on by one record, so it has to come before the
            // tests that skip a record.
            const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(file.Read(DocumentKeyRecordSize));
            // The excluded number keeps a document being edited from being reported as its own
            // duplicate.
            if (key.NOMECLIFATT != party || key.NumDocu == excludedNumber || key.STATO1 == 'A' || key.STATO1 == 'V')
                continue;
            if (mode == 1 && key.NumFatt != printed)
                continue;
            // Mode 3 accepts any date. Mode 1 has passed the number test above and needs the date
            // as well.
            if (mode != 3 && key.DataDoc != date)
                continue;
            found = key.NumDocu;
        }
        file.Close();
    }
    TakeIOResult();
    UnlockDocumentArchive();
    return found;
}

int FindDocumentByPartyInHeaders(int mode, int party, int excludedNumber, int day, int month, int year,
                                 const QString& numberText, const QString& name1, const QString& name2,
                                 const QString& destinationName, const QString& destinationAddress,
                                 const QString& destinationTown)
{
    if (LockDocumentArchiveForRead() != 0)
        return 0;
    int found = 0;
    BinaryFile file;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), false))) {
        const qint64 records = file.Size() / DocumentHeaderRecordSize;
        for (qint64 n = 0; n < records && found == 0; ++n) {
            const FileRec_TestFatt2v header = DecodeHeaderFileRecord(file.Read(DocumentHeaderRecordSize));
            if (header.Stato2 == 'A' || header.Stato2 == 'V' || header.NumDoc == excludedNumber)
                continue;
            const Rec_TestFatt2v& h = header.REC;
            // Party, number and date count only in the last branch; modes 4 and 5 ignore them. Two
            // blank texts compare as equal, so an empty destination matches another document
            // without one.
            bool same = false;
            if (mode == 4)
                same = comparable(h.DestFattNom1) == comparable(name1) && comparable(h.DestFattNom2) == comparable(name2);
            else if (mode == 5)
                same = comparable(h.DestMercNom) == comparable(destinationName)
                       && comparable(h.DestMercInd) == comparable(destinationAddress)
                       && comparable(h.DestMercCit) == comparable(destinationTown);
            else
                same = h.NOMECLIFATT == party && comparable(h.ALFN_FATT2) == comparable(numberText) && h.DGG == day
                       && h.DMM == month && h.DAA == year;
            if (same)
                found = header.NumDoc;
        }
        file.Close();
    }
    TakeIOResult();
    UnlockDocumentArchive();
    return found;
}

}  // namespace zel
