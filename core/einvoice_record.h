#pragma once

// The archive record of an issued electronic invoice: a text file ".cdx" in the year folder of the
// e-invoice archive telling which of the five phases (emission, signature, transmission, exchange
// system notifications, time stamp) the invoice has passed, with its notification table. The main
// program and the viewer program read and write the same file, so nothing here reads the current
// document.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace zel {

inline constexpr char kIssuedRecordVersion[] = "$cFe#1";
inline constexpr char kRecordMarker[] = "ScNfilVx9Ukj";
// Rows below the title row of a record's notification table: at least 5, at most 998.
inline constexpr int kNotificationSpareRows = 5;
inline constexpr int kMaxNotificationRows = 998;

// One row of the notification table: "N.", "Data", "Esito" (the notification kind as a decimal
// index), "File", "Annotazioni".
using SdiNotificationRow = std::array<QString, 5>;

struct IssuedEInvoiceRecord {
    bool EmissionDone = false;
    QString Number;
    QString Date;
    QString XmlFileName;
    bool SignatureDone = false;
    QString SignedFileName;
    QString SignatureDate;
    bool TransmissionDone = false;
    QString TransmissionDate;
    int Channel = 0;
    bool NotificationsDone = false;
    bool PreservationDone = false;
    QString TimeStampFileName;
    QString TimeStampDate;
    // The rows below the title row, each numbered in its first cell.
    std::vector<SdiNotificationRow> Notifications;
};

// The five values of a document that, with kind prefix, year and series letter, name its record.
struct EInvoiceRecordKey {
    QString numberText;
    QString partyName;
    QString dateDigits;  // ddmmyyyy
    QString vatNumber;
    QString fiscalCode;
};

// The channel texts (index 0..7) and the notification kind texts (index 0..11).
QString TransmissionChannelText(int index);
QString SdiNotificationKindText(int kind);

// An empty record: flags off, texts empty, channel 0, five numbered empty rows.
IssuedEInvoiceRecord EmptyIssuedEInvoiceRecord();

// How a record's name holds the document number: as now (Current), as records were named before
// (Underscored: every character no file name takes became "_", so "3/24" and "3:24" met), and
// earlier still (Dropped: those characters left out, "3/24" named as "324").
enum class EInvoiceRecordNames { Current, Underscored, Dropped };

// "FT-2019-A-12_PA-ALFA BETA SRL-05032019-01234567890--.cdx": eight parts, each with "-" turned into a
// blank and only file-name characters kept, each followed by "-"; the party's name is cut where the
// whole name would not leave a whole-file save the room of its temporary name within 255 bytes.
// The number is written by EInvoiceRecordNumberPart.
QString BuildEInvoiceRecordName(const QString& kindPrefix, int year, const QString& seriesLetter,
                                const EInvoiceRecordKey& key,
                                EInvoiceRecordNames names = EInvoiceRecordNames::Current);
// The document number as a record's name holds it, one name for one number: "-" becomes a blank and
// "/" becomes "_" (the names of the usual numbers, "12/PA", "4-B", read as before); any other
// character no file name takes, and "_" and a blank of the number itself, are written as the "%"
// and two hex digits of each of their UTF-8 bytes ("3_24" is "3%5F24", "3:24" is "3%3A24").
QString EInvoiceRecordNumberPart(const QString& number, EInvoiceRecordNames names = EInvoiceRecordNames::Current);

// Writes the record whole (temporary file, then rename); a blank path writes nothing. A failure is
// traced under "SalvaIn" and the previous file stays; false then.
bool SaveIssuedEInvoiceRecord(const QString& path, const IssuedEInvoiceRecord& record);
// The values of a record that follow its version line, and its notification table, read through a
// reader with line(), flag(), number() and skipToMarker() (every line reads empty past the end).
// The main program and the viewer open the file and report a bad line each in its own way.
template <class Reader>
void ReadIssuedEInvoiceRecordValues(Reader& in, IssuedEInvoiceRecord& r)
{
    r.EmissionDone = in.flag();
    r.Number = in.line();
    r.Date = in.line();
    r.XmlFileName = in.line();
    r.SignatureDone = in.flag();
    r.SignedFileName = in.line();
    r.SignatureDate = in.line();
    r.TransmissionDone = in.flag();
    r.TransmissionDate = in.line();
    r.Channel = in.number();
    r.NotificationsDone = in.flag();
    r.PreservationDone = in.flag();
    r.TimeStampFileName = in.line();
    r.TimeStampDate = in.line();
    in.skipToMarker();

    // The notifications and the spare rows below them. The count is clamped before the spare rows are
    // added: a damaged count must not overflow.
    const int count = std::clamp(in.number(), 0, kMaxNotificationRows);
    const int rows = std::clamp(count + kNotificationSpareRows, kNotificationSpareRows, kMaxNotificationRows);
    r.Notifications.assign(static_cast<std::size_t>(rows), SdiNotificationRow());
    for (int i = 0; i < rows; ++i)
        r.Notifications[static_cast<std::size_t>(i)][0] = QString::number(i + 1);
    for (int i = 0; i < count && i < rows; ++i) {
        for (QString& cell : r.Notifications[static_cast<std::size_t>(i)])
            cell = in.line();
        in.skipToMarker();
    }
}

// Reads a record; a blank path or a file that cannot be opened gives the empty record. A wrong first
// line is reported and the values are read all the same; a channel or count that is no number reads
// as 0 and is reported once with the path.
IssuedEInvoiceRecord LoadIssuedEInvoiceRecord(const QString& path);

}  // namespace zel
