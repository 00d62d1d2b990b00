#pragma once

// The files of a preservation batch of electronic invoices: the archival package index (SInCRO XML
// or a text table) and the deposit report, each listing the batch's files with their digests, and
// the digest itself. The batch dialog (edocs/preservation_batch_form.h) gathers the rows; nothing
// here needs a window.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zel {

// The text of the index's Producer element: an installation value, the program's maker by default.
extern QString& PreservationIndexProducer;

// One checked row of the batch.
struct PreservationBatchRow {
    int rowNumber = 0;     // the progressive of the dialog's list
    QString filePath;      // the file to preserve
    QString numberText;
    QString date;          // "dd/mm/yyyy"
    bool electronic = false;
    QString senderSurname;
    QString senderName;
    QString senderFiscalCode;
    QString recipientSurname;  // DestFattNom1
    QString recipientName;     // DestFattNom2
    QString recipientFiscalCode;
};

// The preservation manager, the index's Agent.
struct PreservationManager {
    QString surname;
    QString name;
    QString organisation;
    bool naturalPerson = true;
};

struct PreservationBatch {
    int year = 0;
    int batch = 1;
    bool electronicOnly = true;  // "solo Fatture El."
    QString closingDate;         // "dd/mm/yyyy"
    // The report's creation date ("dd/mm/yyyy", blank leaves the element out), hours and minutes.
    QString creationDate;
    int creationHours = 0;
    int creationMinutes = 0;
    QString producer;            // the report's Produttore
    PreservationManager manager;
    std::vector<PreservationBatchRow> rows;
};

// "_ID_" + year + "-" + the batch in three digits.
QString PreservationBatchId(int year, int batch);
QString PreservationIndexBaseName(int year, int batch);
QString DepositReportBaseName(int year, int batch);

// "SHA-256" when the crypto library offers it, else "SHA-1".
QString PreservationDigestAlgorithm();
// Whether the crypto library offers a hash function by its OpenSSL name; replaceable so that a
// test can take SHA-256 away. Null brings back the library's own answer.
using DigestAvailability = std::function<bool(const char* name)>;
void InstallDigestAvailability(DigestAvailability availability);
// The whole file hashed with "SHA-256" or "SHA-1", read while other writers are kept out, in
// upper-case hexadecimal; empty when the file cannot be opened or read.
QString ComputeFileDigest(const QString& path, const QString& algorithm);

// One value line: "<" and "&" become blanks, a positive maximum length cuts, an empty value writes
// nothing.
void WritePreservationElement(QStringList& lines, int indent, const QString& tag, const QString& value,
                              int maxLength = 0);
// "yyyy-mm-ddThh:mm:ss" and the actual offset from UTC as "+hh" (with ":mm" only when it has minutes).
QString PreservationTimeInfo(const QDateTime& local);

// What a build gives: the file's lines and the row numbers whose file is missing or could not be
// hashed, joined by " - ".
struct PreservationFileLines {
    QStringList lines;
    QString missing;
};
PreservationFileLines BuildPreservationIndexXml(const PreservationBatch& batch, const QDateTime& now);
PreservationFileLines BuildPreservationIndexText(const PreservationBatch& batch);
PreservationFileLines BuildDepositReportXml(const PreservationBatch& batch);

// The lines as UTF-8 ended by CR LF, replacing the file whole; false when it could not be written.
bool SavePreservationFile(const QString& path, const QStringList& lines);

}  // namespace zel
