#pragma once

// The archive record of a received electronic invoice registered as a purchase document: a text
// file ".cdx" in the year folder telling which of its three phases (registration, acquisition of the
// received file, time stamp) are done. The main program and the viewer program read the same file.

#include <QString>

namespace zel {

inline constexpr char kReceivedRecordVersion[] = "$cFA#1";

struct ReceivedEInvoiceRecord {
    bool RegistrationDone = false;
    QString Protocol;
    QString Number;
    QString Date;
    QString Supplier;
    bool AcquisitionDone = false;
    QString DocumentFileName;
    bool PreservationDone = false;
    QString TimeStampFileName;
    QString TimeStampDate;
    bool IsXml = false;
};

// Writes the record whole; a blank path writes nothing. A failure is traced under "SalvaIn" and the
// previous file stays; false then.
bool SaveReceivedEInvoiceRecord(const QString& path, const ReceivedEInvoiceRecord& record);
// Reads a record; a blank path or a file that cannot be opened gives the empty record. A wrong first
// line is reported and the values are read all the same. loaded tells whether a file was read.
ReceivedEInvoiceRecord LoadReceivedEInvoiceRecord(const QString& path, bool* loaded = nullptr);

}  // namespace zel
