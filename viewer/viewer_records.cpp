/*
 * Turns preservation record files into values the viewer can show: a file name is split into its
 * parts and matched against search text, and a record's lines are read one after the other into a
 * struct. Both loaders work through one small line reader, which opens the text file and closes it
 * when the loader returns. A file that cannot be opened reads as empty lines, so loading still
 * gives a usable, empty record. The order of the reads is the file's line order, so the two must
 * change together.
 */
#include "viewer/viewer_records.h"

#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zel::viewer {

namespace {

constexpr int kMarkerSearchLimit = 1001;

// The lines of a record; every line reads empty past the end or when the file did not open.
class ViewerRecordReader {
public:
    explicit ViewerRecordReader(const QString& path)
    {
        // The order of the tests matters: a blank path or something that is no regular file stops
        // here before OpenRead is tried.
        open_ = !IsBlank(path) && QFileInfo(path).isFile() && file_.OpenRead(path);
        TakeIOResult();
    }
    ~ViewerRecordReader()
    {
        if (open_)
            file_.Close();
        TakeIOResult();
    }
    ViewerRecordReader(const ViewerRecordReader&) = delete;
    ViewerRecordReader& operator=(const ViewerRecordReader&) = delete;

    bool open() const { return open_; }
    // A blank line and the end of the file look the same to the caller, so a short record leaves
    // its last values empty.
    QString line() { return open_ && !file_.AtEnd() ? file_.ReadLine() : QString(); }
    bool flag() { return line() == QLatin1String("1"); }
    // The same numericError goes into each call, so a loader looks at it once, after its last
    // read.
    int number() { return ParseIntegerFlag(line(), numericError); }
    // Stops after the end-marker line, or after the limit without one.
    void skipToMarker()
    {
        for (int i = 0; i < kMarkerSearchLimit && open_ && !file_.AtEnd(); ++i)
            if (file_.ReadLine() == QLatin1String(kRecordMarker))
                return;
    }
    bool numericError = false;

private:
    TextFile file_;
    bool open_ = false;
};

}  // namespace

// Parts count by position, and an empty one keeps its place: "FT-2019--12.cdx" gives Kind FT, Year
// 2019, an empty Series and Number 12, with the rest empty.
CdxNameParts SplitCdxRecordName(const QString& fileName)
{
    QString base = QFileInfo(fileName).fileName();
    // Only the last dot is cut at, so dots inside a party's name stay when an extension follows.
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base = base.left(dot);
    const QStringList parts = base.split(u'-');
    const auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed() : QString(); };
    CdxNameParts p;
    p.Kind = part(0);
    p.Year = part(1);
    p.Series = part(2);
    p.Number = part(3);
    p.Party = part(4);
    p.Date = part(5);
    p.VatNumber = part(6);
    p.TaxCode = part(7);
    return p;
}

QStringList ListCdxRecordFiles(const QString& folder)
{
    // Archives copied from Windows keep their names in any case; the order is Windows' own.
    QStringList names;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.endsWith(QLatin1String(".cdx"), Qt::CaseInsensitive))
            names << name;
    // Names that differ only in case fall back to the exact comparison, so "A.cdx" comes before
    // "a.cdx" whatever order the folder listing had.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

bool MatchCdxSearchField(const QString& field, const QString& part, bool begins, bool contains)
{
    const QString wanted = UpperCaseText(field.trimmed());
    if (wanted.isEmpty())
        return true;
    // The field "ros" with begins cuts "Rossi Spa" to "Ros", and both sides become "ROS", a match.
    // The cut text is no longer than the field, so contains adds nothing when begins is set.
    QString text = begins ? part.left(wanted.size()) : part;
    text = UpperCaseText(text);
    return contains ? text.contains(wanted) : text == wanted;
}

IssuedEInvoiceRecord ViewerLoadIssuedRecord(const QString& path, const QString& fileName)
{
    IssuedEInvoiceRecord r;
    ViewerRecordReader in(path);
    const QString first = in.line();
    if (!first.isEmpty() && first != QLatin1String(kIssuedRecordVersion))
        ShowError(QStringLiteral("Versione File Conservazione Fattura PA errato"));
    ReadIssuedEInvoiceRecordValues(in, r);
    if (in.numericError)
        ReportNumericError(true, fileName);
    return r;
}

ReceivedEInvoiceRecord ViewerLoadPurchaseRecord(const QString& path)
{
    ReceivedEInvoiceRecord r;
    ViewerRecordReader in(path);
    const QString first = in.line();
    if (!first.isEmpty() && first != QLatin1String(kReceivedRecordVersion))
        ShowError(QStringLiteral("Versione File Archiviazione Fattura PA errato"));
    // From here each read takes the next line; adding, dropping or moving one shifts every value
    // after it.
    r.RegistrationDone = in.flag();
    r.Protocol = in.line();
    r.Number = in.line();
    r.Date = in.line();
    r.Supplier = in.line();
    r.AcquisitionDone = in.flag();
    r.DocumentFileName = in.line();
    r.PreservationDone = in.flag();
    r.TimeStampFileName = in.line();
    r.TimeStampDate = in.line();
    r.IsXml = in.flag();
    in.skipToMarker();
    return r;
}

QString ViewerChannelName(int index)
{
    static const char* const names[] = {"Posta Elettronica Certificata (PEC)", "Invio via web",
                                        "Servizio SDICoop - Trasmissione", "Servizio SDIFTP",
                                        "Servizio SPCoop - Trasmissione"};
    return index >= 0 && index < 5 ? QString::fromLatin1(names[index]) : QString();
}

}  // namespace zel::viewer
