/*
 * Stores the record as lines identified by position alone, so saving and loading must go through
 * the fields in the same order. The version line comes first, then the eleven values, a run of
 * empty lines and the marker. Loading gives empty text for lines past the end, so a short file
 * leaves its remaining fields empty or false.
 */
#include "core/received_einvoice_record.h"

#include "core/einvoice_record.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"

namespace zel {

namespace {

constexpr int kEmptyLinesAfterValues = 30;
constexpr int kMarkerSkipLimit = 1001;

QString FlagLine(bool flag)
{
    // False is an empty line; loading takes nothing but "1" as true.
    return flag ? QStringLiteral("1") : QString();
}

}  // namespace

bool SaveReceivedEInvoiceRecord(const QString& path, const ReceivedEInvoiceRecord& r)
{
    if (IsBlank(path))
        return false;
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(QStringLiteral("SalvaIn"));
        return false;
    }
    // A value must fill exactly one line, as a line break inside it would shift every later value
    // on loading.
    const auto value = [&](const QString& text) { file.WriteLine(TrimAndRemoveControlChars(text)); };
    file.WriteLine(QLatin1String(kReceivedRecordVersion));
    value(FlagLine(r.RegistrationDone));
    value(r.Protocol);
    value(r.Number);
    value(r.Date);
    value(r.Supplier);
    value(FlagLine(r.AcquisitionDone));
    value(r.DocumentFileName);
    value(FlagLine(r.PreservationDone));
    value(r.TimeStampFileName);
    value(r.TimeStampDate);
    value(FlagLine(r.IsXml));
    for (int i = 0; i < kEmptyLinesAfterValues; ++i)
        file.WriteLine(QString());
    file.WriteLine(QLatin1String(kRecordMarker));
    // Closing comes before the check, and its result is kept because success needs both.
    const bool written = file.Close();
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")))
        return false;
    return written;
}

ReceivedEInvoiceRecord LoadReceivedEInvoiceRecord(const QString& path, bool* loaded)
{
    ReceivedEInvoiceRecord r;
    if (loaded)
        *loaded = false;
    if (IsBlank(path))
        return r;
    TextFile file;
    file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("CaricaDa")) || !file.isOpen())
        return r;
    // Set before the content is looked at, so a wrong version line still counts as loaded.
    if (loaded)
        *loaded = true;
    const auto line = [&] { return file.AtEnd() ? QString() : file.ReadLine(); };
    const auto flag = [&] { return line() == QLatin1String("1"); };
    // An empty first line, which an empty file also gives, raises no error.
    const QString first = line();
    if (!first.isEmpty() && first != QLatin1String(kReceivedRecordVersion))
        ShowError(QStringLiteral("Versione File Archiviazione Fattura Elettronica Acquisti errato"));
    r.RegistrationDone = flag();
    r.Protocol = line();
    r.Number = line();
    r.Date = line();
    r.Supplier = line();
    r.AcquisitionDone = flag();
    r.DocumentFileName = line();
    r.PreservationDone = flag();
    r.TimeStampFileName = line();
    r.TimeStampDate = line();
    r.IsXml = flag();
    // The values are already read here, so a file without the marker gives the same record; the
    // limit bounds the search.
    for (int i = 0; i < kMarkerSkipLimit && !file.AtEnd(); ++i) {
        if (line() == QLatin1String(kRecordMarker))
            break;
    }
    file.Close();
    return r;
}

}  // namespace zel
