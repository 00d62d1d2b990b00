/*
 * Collects references to stored documents from the key files of a range of years and series, then
 * turns such a list into one flat run of detail rows. Collection filters on key fields alone and
 * can read the header file afterwards for the credit-note flag; loading follows the row chain of
 * each reference through the detail file. Files are opened for the current series and year, so
 * these functions move both globals and do not put them back: a caller that needs its own document
 * context must save it first.
 */
#include "documents/document_refs.h"

#include "core/file_io.h"
#include "core/shared_names.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"

#include <algorithm>
#include <iterator>

namespace zel {

namespace {

// Both date bounds are inclusive. Each flag byte is reduced to zero or non-zero before its filter,
// so a StampatoDoc3 of 4 (e-mail only) counts as printed: it passes Printed 0 and 1 and fails 2.
bool KeyPasses(const FILEKEY_TESTFATT2f& key, const DocumentRefFilter& filter)
{
    if (key.NOMECLIFATT < 0 || key.STATO1 == 'A' || key.STATO1 == 'V')
        return false;
    if (key.DataDoc < filter.FirstDate || key.DataDoc > filter.LastDate)
        return false;
    return MatchesTriStateFilter(filter.Printed, key.StampatoDoc3 != 0)
           && MatchesTriStateFilter(filter.Collected, key.TrasfIncass != 0)
           && MatchesTriStateFilter(filter.Posted, key.ScaricatoMag != 0);
}

// The letters to walk: each character of the text, or the current series when it is blank.
QString SeriesLettersOrCurrent(const QString& letters)
{
    return letters.trimmed().isEmpty() ? GetCurrentSeriesLetter() : letters.trimmed();
}

}  // namespace

// Series and year come from the globals, so call it while they are still those of the document.
// CreditNote stays 0 until ReadHeadersOfDocumentRefs sets it.
void AddDocumentRef(DocumentRefList& list, int number, int headerRecord, bool sales, int firstRowRecord)
{
    RecDocumentRef node;
    node.Number = number;
    node.SeriesIndex = GetCurrentSeriesIndex();
    node.Year = CurrentDocumentYear;
    node.HeaderRecord = headerRecord;
    node.FirstRowRecord = firstRowRecord;
    node.CreditNote = 0;
    node.Sales = sales ? 1 : 0;
    list.push_front(node);
}

// A forward_list keeps no size, so every call walks the whole list.
int CountDocumentRefs(const DocumentRefList& list)
{
    return int(std::distance(list.begin(), list.end()));
}

void FreeDocumentRefs(DocumentRefList& list)
{
    list.clear();
}

void CollectDocumentRefs(DocumentRefList& list, const DocumentRefFilter& filter, const QString& seriesLetters,
                         bool freeFirst)
{
    if (freeFirst)
        FreeDocumentRefs(list);
    if (seriesLetters.trimmed().isEmpty()) {
        CollectDocumentRefsOfYears(list, filter);
        return;
    }
    for (QChar letter : seriesLetters.trimmed()) {
        if (letter == u' ')
            continue;
        SetCurrentSeriesByLetter(QString(letter));
        CollectDocumentRefsOfYears(list, filter);
    }
}

void CollectDocumentRefsOfYears(DocumentRefList& list, const DocumentRefFilter& filter)
{
    for (int year = filter.FirstYear; year <= filter.LastYear; ++year) {
        CurrentDocumentYear = year;
        // A year whose archive cannot be locked is left out and the collection goes on, so the
        // list may be short without any error.
        if (LockDocumentArchiveForRead() != 0)
            continue;
        BinaryFile file;
        if (file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
            const qint64 records = file.Size() / DocumentKeyRecordSize;
            const bool sales = IsSalesDocument();
            // The record number is the document number, so the bounds apply to positions directly:
            // with 500 records the walk starts at 499, or at 120 when HighestNumber is 120. Later
            // years end up ahead of earlier ones in the list.
            for (qint64 n = std::min<qint64>(records - 1, filter.HighestNumber); n >= filter.LowestNumber; --n) {
                file.Seek(n * DocumentKeyRecordSize);
                const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(file.Read(DocumentKeyRecordSize));
                if (KeyPasses(key, filter))
                    AddDocumentRef(list, key.NumDocu, key.NUMRECTEST, sales, key.NUMRECDETT3);
            }
            file.Close();
        }
        TakeIOResult();
        // Released before the headers are read, because ReadHeadersOfDocumentRefs takes the read
        // lock itself.
        UnlockDocumentArchive();
        if (filter.ReadHeaders)
            ReadHeadersOfDocumentRefs(list);
    }
}

void ReadHeadersOfDocumentRefs(DocumentRefList& list)
{
    if (LockDocumentArchiveForRead() != 0)
        return;
    BinaryFile file;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), false))) {
        const qint64 records = file.Size() / DocumentHeaderRecordSize;
        const int series = GetCurrentSeriesIndex();
        for (RecDocumentRef& node : list) {
            // Header record numbers have a meaning only within the file of their own year and
            // series.
            if (node.Year != CurrentDocumentYear || node.SeriesIndex != series)
                continue;
            if (node.HeaderRecord < 0 || node.HeaderRecord >= records)
                continue;
            file.Seek(qint64(node.HeaderRecord) * DocumentHeaderRecordSize);
            CurrentDocumentHeader = DecodeHeaderFileRecord(file.Read(DocumentHeaderRecordSize));
            node.CreditNote = CurrentDocumentHeader.REC.NotaCreditoOk ? 1 : 0;
        }
        file.Close();
    }
    TakeIOResult();
    UnlockDocumentArchive();
}

void LoadRowsOfDocumentRefs(const DocumentRefList& list, int firstYear, int lastYear, const QString& seriesLetters)
{
    FreeDetailRows();
    for (QChar letter : SeriesLettersOrCurrent(seriesLetters)) {
        if (letter == u' ')
            continue;
        SetCurrentSeriesByLetter(QString(letter));
        const int series = GetCurrentSeriesIndex();
        for (int year = firstYear; year <= lastYear; ++year) {
            CurrentDocumentYear = year;
            BinaryFile file;
            if (!file.OpenRead(BuildDocumentFileName(QStringLiteral("DTT"), false))) {
                TakeIOResult();
                continue;
            }
            // The cap keeps the end mark 99999999 outside the valid range however large the file
            // is, so it ends a chain by the plain bound check below.
            const qint64 records = std::min<qint64>(file.Size() / DocumentDetailRecordSize, kNoDocumentRecord);
            for (const RecDocumentRef& node : list) {
                if (node.Year != year || node.SeriesIndex != series)
                    continue;
                // A chain never holds more rows than the file has records: a looping chain ends there.
                qint64 steps = 0;
                // The body sets r from the link: a chain 7, 12, 99999999 appends two rows and
                // stops.
                for (qint64 r = node.FirstRowRecord; r >= 0 && r < records && steps < records; ++steps) {
                    file.Seek(r * DocumentDetailRecordSize);
                    const FileRec_DettFatt2v record = DecodeDetailFileRecord(file.Read(DocumentDetailRecordSize));
                    ARTC row;
                    row.REC = record.REC_F;
                    // Importo3 and Peso3 are borrowed here to carry the document number and
                    // series, not an amount and a weight.
                    row.Importo3 = node.Number;
                    row.Peso3 = node.SeriesIndex;
                    row.ecNdoc = node.Number;
                    row.ecAnno = year;
                    // CreditNote is known only if the headers were read after collecting;
                    // otherwise it is 0 and the quantity keeps its sign. QTA1 alone is negated.
                    if (node.CreditNote)
                        row.REC.QTA1 = -row.REC.QTA1;
                    AppendDetailRow(std::move(row));
                    r = record.NREC_SUCC;
                }
            }
            file.Close();
            TakeIOResult();
        }
    }
}

}  // namespace zel
