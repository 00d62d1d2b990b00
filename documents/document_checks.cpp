/*
 * Tests, for one document kind over a range of years, that a stored key agrees with its header and
 * that the row chain can be read to its end. CheckDocumentArchives fixes the kind and the series,
 * then CheckKeyHeaderConsistency goes through the years and their key records. Both work through
 * the current-document globals and leave them changed, so a caller that still needs them must save
 * them first. The results gather in the counters, which add up over calls until they are reset.
 */
#include "documents/document_checks.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/wait_window.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_storage.h"

#include <QElapsedTimer>

namespace zel {

int CheckedDocumentCount = 0;
int HeaderErrorCount = 0;
int DetailErrorCount = 0;
QString CheckedSeriesList;
bool DocumentArchiveErrorFound = false;

namespace {
// Registered during static initialisation, so a reset of the global state clears these counters
// too.
StateResetRegistration resetState([] { ResetDocumentCheckCounters(); });
}  // namespace

void ResetDocumentCheckCounters()
{
    CheckedDocumentCount = 0;
    HeaderErrorCount = 0;
    DetailErrorCount = 0;
    CheckedSeriesList.clear();
    DocumentArchiveErrorFound = false;
}

constexpr int kSeriesCount = kSeriesPerSlot;

void CheckDocumentArchives(int kind, int firstYear, int lastYear)
{
    if (lastYear < firstYear)
        return;
    CurrentDocumentKind = kind;
    const QString title = GetDocumentKindTitle();
    SetWaitText(QStringLiteral("Controllo -> ") + title);
    // For the current year alone and a single series, one pass over the series already selected is
    // enough. Otherwise the loop below tries all the series indexes.
    if (firstYear == TodayYear && lastYear == TodayYear && HasSingleSeries()) {
        CheckKeyHeaderConsistency(firstYear, lastYear);
        return;
    }
    for (int series = 0; series < kSeriesCount; ++series) {
        SetCurrentSeriesIndex(series);
        CheckKeyHeaderConsistency(firstYear, lastYear);
    }
}

void CheckKeyHeaderConsistency(int firstYear, int lastYear)
{
    const QString title = GetDocumentKindTitle();
    const QString caption = QStringLiteral("Controllo -> ") + title;
    for (int year = firstYear; year <= lastYear; ++year) {
        CurrentDocumentYear = year;
        const QString letter = GetCurrentSeriesLetter();
        BinaryFile file;
        // A key file that cannot be opened is no error here: that year is skipped and left out of
        // CheckedSeriesList.
        if (!file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
            TakeIOResult();
            continue;
        }
        const qint64 records = file.Size() / DocumentKeyRecordSize;
        // Record 0 is no document, so the record index is the document number: a file of 5 records
        // gives documents 1 to 4, and an empty file gives last = -1 and no pass.
        const qint64 last = records - 1;
        int documents = 0;
        QElapsedTimer shown;
        shown.start();
        for (qint64 n = 1; n <= last; ++n) {
            file.Seek(n * DocumentKeyRecordSize);
            CurrentDocumentKey = DecodeKeyRecordBytes(file.Read(DocumentKeyRecordSize));
            CurrentDocumentNumber = int(n);
            const FILEKEY_TESTFATT2f& key = CurrentDocumentKey;
            if (key.NOMECLIFATT < 0 || key.STATO1 == 'A' || key.STATO1 == 'V')
                continue;
            const QString where = title + QStringLiteral(" Anno ") + QString::number(year) + u'/' + letter
                                  + QStringLiteral(" k=") + QString::number(n);
            // Copied first because key refers to the global CurrentDocumentKey: whatever the
            // header read stores there would show through it.
            const std::int32_t keyNumber = key.NumDocu;
            ReadDocumentHeader(false, false);
            if (CurrentDocumentHeader.NumDoc != keyNumber) {
                ++HeaderErrorCount;
                LogArchiveError(where + QStringLiteral(" nella Testata (Key=") + QString::number(keyNumber)
                                + QStringLiteral(") - (Test=") + QString::number(CurrentDocumentHeader.NumDoc) + u')');
                DocumentArchiveErrorFound = true;
            }
            QString errorText;
            ReadDocumentDetail(true, false, false, false, errorText);
            ++CheckedDocumentCount;
            ++documents;
            if (!errorText.isEmpty()) {
                ++DetailErrorCount;
                LogArchiveError(where + u' ' + errorText);
                DocumentArchiveErrorFound = true;
            }
            // Refreshed at most once a second, so that a long file is not slowed by redrawing.
            if (shown.elapsed() >= 1000) {
                SetWaitText(caption + QStringLiteral(": Anno ") + QString::number(year) + u'/' + letter + QStringLiteral(" (")
                            + QString::number(n) + u'/' + QString::number(last) + u')');
                shown.restart();
            }
        }
        file.Close();
        TakeIOResult();
        FreeDetailRows();
        CheckedSeriesList += QStringLiteral(" - ") + title + u' ' + QString::number(year) + u'/' + letter + u'('
                             + QString::number(documents) + QStringLiteral(") ");
    }
}

}  // namespace zel
