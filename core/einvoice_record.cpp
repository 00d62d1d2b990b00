/*
 * Turns the record of an issued e-invoice into lines of text and back, and builds the file name it
 * is kept under. Saving writes the version line, one line per value and then the notification
 * rows, with a marker line closing each block; loading wraps the file in RecordReader and lets the
 * header's template take the values in the same order. That order is the format: a value added on
 * one side only would shift all that follow it in its block.
 */
#include "core/einvoice_record.h"

#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <algorithm>
#include <iterator>

namespace zel {

namespace {

// Padding between a block's last value and its marker. The reader searches for the marker instead
// of counting these lines, so both numbers can change while old records stay readable, within
// kMarkerSearchLimit.
constexpr int kEmptyLinesAfterValues = 30;
constexpr int kEmptyLinesAfterRow = 10;
constexpr int kMarkerSearchLimit = 1001;

// A cleared flag is an empty line, which is also what the reader gives past the end, so a
// shortened file reads as phases not done.
QString FlagLine(bool flag)
{
    return flag ? QStringLiteral("1") : QString();
}

QString CountLine(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

void NumberRows(std::vector<SdiNotificationRow>& rows, int count)
{
    rows.assign(static_cast<std::size_t>(count), SdiNotificationRow());
    for (int i = 0; i < count; ++i)
        rows[static_cast<std::size_t>(i)][0] = QString::number(i + 1);
}

// The record's value lines are read one by one; at the end every line reads as empty.
class RecordReader {
public:
    explicit RecordReader(TextFile& file, bool open) : file_(file), open_(open) {}
    QString line() { return open_ && !file_.AtEnd() ? file_.ReadLine() : QString(); }
    bool flag() { return line() == QLatin1String("1"); }
    int number()
    {
        const QString text = line().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        // The conversion also fails outside the int range, so "12a" and "99999999999" both give 0
        // and leave the error remembered while reading goes on.
        const int n = text.toInt(&ok);
        if (!ok)
            numericError = true;
        return ok ? n : 0;
    }
    // The lines passed over are compared as bytes, never decoded: the marker is plain ASCII.
    void skipToMarker()
    {
        // The marker line itself is consumed, so the next line() gives the first value of the
        // following block.
        for (int i = 0; i < kMarkerSearchLimit && open_ && !file_.AtEnd(); ++i)
            if (file_.ReadRawLine() == kRecordMarker)
                return;
    }
    bool numericError = false;

private:
    TextFile& file_;
    bool open_;
};

}  // namespace

QString TransmissionChannelText(int index)
{
    // The index is what a record file stores as its channel, so existing texts must keep their
    // places.
    static const char* const texts[] = {"Posta Elettronica Certificata (PEC)",
                                        "Invio via web",
                                        "Servizio SDICoop - Trasmissione",
                                        "Servizio SDIFTP",
                                        "Servizio SPCoop - Trasmissione",
                                        "Posta Elettronica normale",
                                        "",
                                        ""};
    return index >= 0 && index < 8 ? QString::fromUtf8(texts[index]) : QString();
}

QString SdiNotificationKindText(int kind)
{
    static const char* const texts[] = {"",
                                        "Notifica di scarto",
                                        "Notifica metadati",
                                        "Ricevuta di consegna",
                                        "Notifica di mancata consegna",
                                        "Notifica esito accettazione/scarto",
                                        "Notifica esito rifiuto",
                                        "Notifica esito",
                                        "Notifica esito committente",
                                        "Notifica decorrenza termini",
                                        "Attestazione impossibilità recapito",
                                        "Altro ..."};
    return kind >= 0 && kind < 12 ? QString::fromUtf8(texts[kind]) : QString();
}

IssuedEInvoiceRecord EmptyIssuedEInvoiceRecord()
{
    IssuedEInvoiceRecord record;
    NumberRows(record.Notifications, kNotificationSpareRows);
    return record;
}

QString EInvoiceRecordNumberPart(const QString& number, EInvoiceRecordNames names)
{
    QString part;
    const QString text = TrimControlChars(number);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A "-" at either end would be a blank that the name trims away: "-3" is not "3".
        const bool atEnd = i == 0 || i == text.size() - 1;
        // Elsewhere "-" has to become a blank because it separates the parts of the whole name:
        // "4-B" gives "4 B". At an end of a Current name it falls through to the encoding below,
        // so "-3" gives "%2D3".
        if (c == u'-' && !(atEnd && names == EInvoiceRecordNames::Current)) {
            part += u' ';
            continue;
        }
        if (c == u'/') {
            part += u'_';
            continue;
        }
        const QString kept = KeepFileNameChars(QString(c));
        // "_" and the blank already stand for "/" and "-" in the result, so the number's own ones
        // do not count as plain and are encoded.
        const bool plain = !kept.isEmpty() && c != u'_' && c != u' ' && c != u'-';
        if (plain || names == EInvoiceRecordNames::Underscored) {
            part += !kept.isEmpty() ? kept : c.unicode() < 32 ? QString() : QStringLiteral("_");
            continue;
        }
        // Any other character is written as its UTF-8 bytes in "%" and two hex digits, so that no two
        // numbers share a name: "3_24", "3 24" and "3:24" are not "3/24".
        QString character(c);
        // Two surrogates form one character and are encoded together, as neither half has a valid
        // UTF-8 form alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            character += text.at(++i);
        // Only "%1" is replaced and the first "%" stays: ":" is byte 3A and comes out as "%3A".
        for (const char byte : character.toUtf8())
            part += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return TrimControlChars(part.trimmed());
}

QString BuildEInvoiceRecordName(const QString& kindPrefix, int year, const QString& seriesLetter,
                                const EInvoiceRecordKey& key, EInvoiceRecordNames names)
{
    // Later lines use the positions: 3 is the number, 4 the party's name. An empty part still gets
    // its "-", so the parts after it keep their place.
    const QString parts[] = {kindPrefix,     FormatTwoDigitsPositive(year), seriesLetter,   key.numberText,
                             key.partyName,  key.dateDigits,                key.vatNumber, key.fiscalCode};
    QString cleaned[std::size(parts)];
    qsizetype bytes = 0;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        QString clean = parts[i];
        clean.replace(u'-', u' ');
        // The number is passed with its "-" still in place, because EInvoiceRecordNumberPart
        // treats a dash at the ends differently; Dropped names clean it like the other parts.
        cleaned[i] = i == 3 && names != EInvoiceRecordNames::Dropped ? EInvoiceRecordNumberPart(parts[i], names)
                                             : TrimControlChars(KeepFileNameChars(clean).trimmed());
        bytes += cleaned[i].toUtf8().size() + 1;
    }
    // The file system takes names of 255 bytes, and a whole-file save first writes the name with a
    // temporary suffix of up to 24: a longer name gives up the end of the party's name, the part that
    // makes it long, so that the record can be saved and is found again the same way.
    constexpr qsizetype kMaxNameBytes = 255 - 24;
    bytes += 4;
    QString& party = cleaned[4];
    // At 240 bytes, a name ending in plain ASCII letters loses nine of them to reach 231. Only the
    // party is cut, so the loop ends once it is empty.
    while (bytes > kMaxNameBytes && !party.isEmpty()) {
        const qsizetype last = party.size() > 1 && party.at(party.size() - 1).isLowSurrogate() ? 2 : 1;
        bytes -= party.right(last).toUtf8().size();
        party.chop(last);
    }
    party = party.trimmed();
    QString name;
    for (const QString& part : cleaned)
        name += part + u'-';
    return name + QStringLiteral(".cdx");
}

bool SaveIssuedEInvoiceRecord(const QString& path, const IssuedEInvoiceRecord& r)
{
    if (IsBlank(path))
        return false;
    // Rows that hold nothing but their number are the spare rows of the table, not data: counting
    // them would make every load and save add five more.
    int count = 0;
    for (int i = 0; i < static_cast<int>(r.Notifications.size()); ++i) {
        const SdiNotificationRow& row = r.Notifications[static_cast<std::size_t>(i)];
        // The last row with data sets the count, so blank rows between filled ones survive: data
        // in rows 1 and 3 writes three rows, and loading shows eight with the spares.
        if (std::any_of(row.begin() + 1, row.end(), [](const QString& cell) { return IsNotBlank(cell); }))
            count = i + 1;
    }
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(QStringLiteral("SalvaIn"));
        return false;
    }
    // Each call writes a line even for an empty value, since the reader knows a value only by its
    // position.
    const auto value = [&](const QString& text) { file.WriteLine(TrimAndRemoveControlChars(text)); };
    file.WriteLine(QLatin1String(kIssuedRecordVersion));
    value(FlagLine(r.EmissionDone));
    value(r.Number);
    value(r.Date);
    value(r.XmlFileName);
    value(FlagLine(r.SignatureDone));
    value(r.SignedFileName);
    value(r.SignatureDate);
    value(FlagLine(r.TransmissionDone));
    value(r.TransmissionDate);
    value(CountLine(r.Channel));
    value(FlagLine(r.NotificationsDone));
    value(FlagLine(r.PreservationDone));
    value(r.TimeStampFileName);
    value(r.TimeStampDate);
    for (int i = 0; i < kEmptyLinesAfterValues; ++i)
        file.WriteLine(QString());
    file.WriteLine(QLatin1String(kRecordMarker));
    value(CountLine(count));
    for (int i = 0; i < count; ++i) {
        for (const QString& cell : r.Notifications[static_cast<std::size_t>(i)])
            value(cell);
        for (int k = 0; k < kEmptyLinesAfterRow; ++k)
            file.WriteLine(QString());
        file.WriteLine(QLatin1String(kRecordMarker));
    }
    // Success is known only after closing, so the I/O check follows it and both answers must be
    // good.
    const bool written = file.Close();
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")))
        return false;
    return written;
}

IssuedEInvoiceRecord LoadIssuedEInvoiceRecord(const QString& path)
{
    IssuedEInvoiceRecord r = EmptyIssuedEInvoiceRecord();
    if (IsBlank(path))
        return r;
    TextFile file;
    file.OpenRead(path);
    // When opening fails the reading below still runs on a closed reader: all values come out
    // empty, the count is 0 and five numbered rows remain.
    const bool open = CheckReadIOResult(QStringLiteral("CaricaDa")) && file.isOpen();
    RecordReader in(file, open);

    const QString first = in.line();
    // An empty first line gives no message, so an empty file loads silently as an empty record.
    if (open && !first.isEmpty() && first != QLatin1String(kIssuedRecordVersion))
        ShowError(QStringLiteral("Versione File Archiviazione Fattura Elettronica Emessa errato"));
    ReadIssuedEInvoiceRecordValues(in, r);
    if (open)
        file.Close();
    if (in.numericError)
        ReportNumericError(true, path);
    return r;
}

}  // namespace zel
