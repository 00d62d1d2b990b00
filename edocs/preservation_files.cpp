/*
 * Turns a batch of documents into the lines of its preservation files: the closing index as XML or
 * as a plain table, and the deposit report as XML. The three builders pick one digest algorithm
 * for the whole file, then pass the batch through HashRows, which hashes the files from disk and
 * sets aside the row numbers it could not hash. The lines come back with those numbers, and
 * SavePreservationFile turns lines into bytes as a separate step. The producer name and the
 * optional availability function are shared state, put back to their defaults by the registered
 * reset.
 */
#include "edocs/preservation_files.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/information_pages.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <QFileInfo>

#include <openssl/evp.h>

#include <fcntl.h>

#include <memory>
#include <vector>

namespace zel {

namespace {

// Keeps the default in the member initialiser, so assigning a fresh value restores it.
struct PreservationFileSettings {
    QString PreservationIndexProducer = QString::fromLatin1(kProgramName);
};

PreservationFileSettings fileSettings;
DigestAvailability digestAvailability;
// The settings are assigned in place because PreservationIndexProducer is a reference to a member
// of this very object. Clearing the function hands the question of availability back to the
// library.
StateResetRegistration resetFileSettings([] {
    fileSettings = PreservationFileSettings();
    digestAvailability = nullptr;
});

// Every name other than "SHA-1" maps to SHA256, so a new algorithm needs its own case here.
const char* OpenSslDigestName(const QString& algorithm)
{
    return algorithm == QLatin1String("SHA-1") ? "SHA1" : "SHA256";
}

// The library's hash functions, fetched once for the run: a fetch walks the providers each time.
const EVP_MD* FetchedDigest(const char* name)
{
    // Each pointer is null when no provider offers the hash, and that result too is kept for the
    // run. Callers borrow the pointer and must not free it.
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> sha256(EVP_MD_fetch(nullptr, "SHA256", nullptr),
                                                                          EVP_MD_free);
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> sha1(EVP_MD_fetch(nullptr, "SHA1", nullptr),
                                                                        EVP_MD_free);
    return qstrcmp(name, "SHA1") == 0 ? sha1.get() : sha256.get();
}

// An installed function replaces the library's answer completely, but only the answer: the hashing
// itself still uses FetchedDigest.
bool LibraryOffers(const char* name)
{
    if (digestAvailability)
        return digestAvailability(name);
    return FetchedDigest(name) != nullptr;
}

// Other writers are kept out while the file is read, as a share mode denying writes would: a read
// lock of the open file description, which the exclusive locks of the writers conflict with.
bool LockAgainstWriters(int fd)
{
    // The zeroed start and length cover the file from its first byte to its end, however far it
    // grows. The zeroed process id is required for locks of this kind.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    // The call does not wait: a conflicting lock makes it fail at once, and the file then counts
    // as one that could not be hashed.
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

QString FileNameOf(const PreservationBatchRow& row)
{
    return ExtractFileNamePart(row.filePath.trimmed());
}

// "Elettroniche" when the batch holds only electronic invoices.
QString ElectronicWord(const PreservationBatch& batch)
{
    return batch.electronicOnly ? QStringLiteral("Elettroniche") : QString();
}

// An attribute value cannot take what would end or break it.
QString AttributeText(QString value)
{
    // Each character gives exactly one blank, so the length stays the same: A&B becomes A B. The
    // quote matters because the value is written between double quotes.
    for (QChar c : {u'<', u'&', u'"'})
        value.replace(c, u' ');
    return value;
}

// The row is borrowed from the batch, so the batch must outlive the list and its rows must not be
// moved meanwhile.
struct HashedRow {
    const PreservationBatchRow* row;
    QString digest;
};

// The rows whose file exists and could be hashed, in order; the others' numbers go to missing.
std::vector<HashedRow> HashRows(const PreservationBatch& batch, const QString& algorithm, QString& missing)
{
    std::vector<HashedRow> hashed;
    for (const PreservationBatchRow& row : batch.rows) {
        // A missing file fails to open: it needs no check of its own.
        const QString digest =
            IsBlank(FileNameOf(row)) ? QString() : ComputeFileDigest(row.filePath.trimmed(), algorithm);
        // An empty digest is the single sign of failure, whether the name was blank, the file
        // absent, its lock refused or a read broken off.
        if (digest.isEmpty()) {
            // Numbers are joined in row order: failures in rows 2 and 5 give "2 - 5".
            missing = missing.isEmpty() ? QString::number(row.rowNumber)
                                        : missing + QStringLiteral(" - ") + QString::number(row.rowNumber);
            continue;
        }
        hashed.push_back({&row, digest});
    }
    return hashed;
}

QString Blanks(int n)
{
    return QString(n, u' ');
}

}  // namespace

// Bound to the settings object defined above it, which must stay first in this file so that it is
// already constructed here.
QString& PreservationIndexProducer = fileSettings.PreservationIndexProducer;

// Year 2024 and batch 7 give "_ID_2024-007". The leading underscore lets the builders put their
// own prefix in front, as in "RDV_ID_2024-007".
QString PreservationBatchId(int year, int batch)
{
    return QStringLiteral("_ID_") + QString::number(year) + u'-' + PadLeftZeros(QString::number(batch), 3);
}

// Batch 7 of 2024 gives "File_di_chiusura_007_Anno_2024", without an extension.
QString PreservationIndexBaseName(int year, int batch)
{
    return QStringLiteral("File_di_chiusura_") + PadLeftZeros(QString::number(batch), 3) + QStringLiteral("_Anno_") +
           QString::number(year);
}

QString DepositReportBaseName(int year, int batch)
{
    return QStringLiteral("Rapporto_di_Versamento_") + PadLeftZeros(QString::number(batch), 3) +
           QStringLiteral("_Anno_") + QString::number(year);
}

// An empty function is accepted and brings back the library's own answer.
void InstallDigestAvailability(DigestAvailability availability)
{
    digestAvailability = std::move(availability);
}

// SHA-1 is the fallback and is not itself checked here. If it is not offered either,
// ComputeFileDigest returns an empty text and every row ends up among the missing.
QString PreservationDigestAlgorithm()
{
    return LibraryOffers("SHA256") ? QStringLiteral("SHA-256") : QStringLiteral("SHA-1");
}

// Returns the digest as upper-case hexadecimal, 64 characters for SHA-256 and 40 for SHA-1, or an
// empty text on any failure, so callers need only one test.
QString ComputeFileDigest(const QString& path, const QString& algorithm)
{
    const char* name = OpenSslDigestName(algorithm);
    if (!LibraryOffers(name))
        return {};
    BinaryFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return {};
    }
    // The lock is taken before the first read, so the whole content is hashed under it.
    if (!LockAgainstWriters(file.handle()))
        return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), FetchedDigest(name), nullptr) != 1)
        return {};
    // Files of a batch are small: one read takes most of them whole.
    thread_local std::vector<char> buffer(256 * 1024);
    try {
        // The digest is fed piece by piece, so the size of the file does not matter: 600 KB in
        // full reads goes in as 256, 256 and 88 KB. An empty file still gets the digest of zero
        // bytes and is not treated as missing.
        for (;;) {
            const qint64 n = file.ReadSome(buffer.data(), qint64(buffer.size()));
            if (n <= 0)
                break;
            if (EVP_DigestUpdate(context.get(), buffer.data(), size_t(n)) != 1)
                return {};
        }
    } catch (const IoError&) {
        return {};
    }
    // The buffer fits the largest digest of the library; only the first length bytes are filled,
    // 32 for SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    file.Close();
    TakeIOResult();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex().toUpper());
}

// An empty value writes no line at all rather than an empty element, which is how optional data
// drops out of the files. The tag goes in as it stands.
void WritePreservationElement(QStringList& lines, int indent, const QString& tag, const QString& value, int maxLength)
{
    if (value.isEmpty())
        return;
    QString text = value;
    text.replace(u'<', u' ');
    text.replace(u'&', u' ');
    // Zero means no limit. The replacements above swap one character for one, so they do not shift
    // where the cut falls.
    if (maxLength > 0)
        text = text.left(maxLength);
    lines << Blanks(indent) + u'<' + tag + u'>' + text + QStringLiteral("</") + tag + u'>';
}

QString PreservationTimeInfo(const QDateTime& local)
{
    // The sign is taken apart and the rest computed on the absolute value: an offset of -12600
    // seconds gives 210 minutes and "-03:30", while 3600 gives just "+01".
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    QString zone = (offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                   QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0'));
    if (minutes % 60 != 0)
        zone += QStringLiteral(":%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + zone;
}

PreservationFileLines BuildPreservationIndexXml(const PreservationBatch& batch, const QDateTime& now)
{
    PreservationFileLines out;
    QStringList& l = out.lines;
    const QString id = PreservationBatchId(batch.year, batch.batch);
    const QString batchText = PadLeftZeros(QString::number(batch.batch), 3);
    const QString algorithm = PreservationDigestAlgorithm();
    const QString e = ElectronicWord(batch);
    const auto element = [&l](int indent, const char* tag, const QString& value, int maxLength = 0) {
        WritePreservationElement(l, indent, QString::fromLatin1(tag), value, maxLength);
    };
    // Lines written this way skip the replacement of markup characters, so any free text put into
    // them must be cleaned first.
    const auto fixed = [&l](int indent, const QString& line) { l << Blanks(indent) + line; };

    fixed(0, QStringLiteral("<?xml version=\"1.0\"?>"));
    fixed(0, QStringLiteral("<IdC>"));
    fixed(2, QStringLiteral("<SelfDescription>"));
    element(4, "ID", QStringLiteral("IDC") + id);
    fixed(4, QStringLiteral("<CreatingApplication>"));
    element(6, "Name", QString::fromLatin1(kProgramName));
    element(6, "Version", QString::fromLatin1(kProgramVersion));
    element(6, "Producer", PreservationIndexProducer);
    fixed(4, QStringLiteral("</CreatingApplication>"));
    fixed(2, QStringLiteral("</SelfDescription>"));
    fixed(2, QStringLiteral("<VdC>"));
    element(4, "ID", QStringLiteral("VDC") + id);
    fixed(4, QStringLiteral("<VdCGroup>"));
    element(6, "Label", QStringLiteral("FatturaPA"));
    element(6, "ID", QStringLiteral("F") + id);
    element(6, "Description", QStringLiteral("Conservazione Fatture ") + e + QStringLiteral(" anno ") +
                                  QString::number(batch.year) + QStringLiteral(" lotto ") + batchText);
    fixed(4, QStringLiteral("</VdCGroup>"));
    fixed(2, QStringLiteral("</VdC>"));
    fixed(2, QStringLiteral("<FileGroup>"));
    element(4, "Label", QStringLiteral("Fatture ") + e);
    // The files are read at this point, and the failures go to out.missing while the lines are
    // being added. A skipped row leaves no File element.
    for (const HashedRow& h : HashRows(batch, algorithm, out.missing)) {
        const PreservationBatchRow& row = *h.row;
        const QString name = FileNameOf(row);
        fixed(4, QStringLiteral("<File>"));
        element(6, "ID", name);
        fixed(6, QStringLiteral("<Hash function=\"") + algorithm + QStringLiteral("\">") + h.digest +
                     QStringLiteral("</Hash>"));
        fixed(6, QStringLiteral("<MoreInfo>"));
        // The name needs AttributeText here because fixed does not clean it, unlike the ID element
        // above.
        fixed(8, QStringLiteral("<Documento IDDocumento=\"") + AttributeText(name) + QStringLiteral("\">"));
        element(10, "datachiusura", batch.closingDate);
        // One electronic row gets the word even in a mixed batch. The limit of 100 applies to the
        // whole sentence, number and date included.
        element(10, "oggettodocumento",
                QStringLiteral("Fattura ") +
                    (batch.electronicOnly || row.electronic ? QStringLiteral("Elettronica ") : QString()) +
                    QStringLiteral("N. ") + row.numberText + QStringLiteral(" del ") + row.date,
                100);
        fixed(10, QStringLiteral("<soggettoproduttore>"));
        element(12, "nome", row.senderName, 40);
        element(12, "cognome", row.senderSurname, 40);
        element(12, "codicefiscale", row.senderFiscalCode, 16);
        fixed(10, QStringLiteral("</soggettoproduttore>"));
        fixed(10, QStringLiteral("<destinatario>"));
        element(12, "nome", row.recipientName, 40);
        element(12, "cognome", row.recipientSurname, 40);
        element(12, "codicefiscale", row.recipientFiscalCode, 16);
        fixed(10, QStringLiteral("</destinatario>"));
        fixed(8, QStringLiteral("</Documento>"));
        fixed(6, QStringLiteral("</MoreInfo>"));
        fixed(4, QStringLiteral("</File>"));
    }
    fixed(2, QStringLiteral("</FileGroup>"));
    fixed(2, QStringLiteral("<Process>"));
    // The flag changes only the type attribute. The personal names and the organisation are
    // written whenever they are filled in, whichever type is chosen.
    fixed(4, QStringLiteral("<Agent type=\"") +
                 (batch.manager.naturalPerson ? QStringLiteral("person") : QStringLiteral("organization")) +
                 QStringLiteral("\" role=\"PreservationManager\">"));
    fixed(6, QStringLiteral("<NameAndSurname>"));
    element(8, "FirstName", batch.manager.name, 40);
    element(8, "LastName", batch.manager.surname, 40);
    fixed(6, QStringLiteral("</NameAndSurname>"));
    element(6, "FormalName", batch.manager.organisation, 40);
    fixed(4, QStringLiteral("</Agent>"));
    fixed(4, QStringLiteral("<TimeReference>"));
    element(6, "TimeInfo", PreservationTimeInfo(now));
    fixed(4, QStringLiteral("</TimeReference>"));
    fixed(2, QStringLiteral("</Process>"));
    fixed(0, QStringLiteral("</IdC>"));
    return out;
}

PreservationFileLines BuildPreservationIndexText(const PreservationBatch& batch)
{
    PreservationFileLines out;
    const QString algorithm = PreservationDigestAlgorithm();
    // The widths must match those of the rows below: 45, 12 and 11 add up to 68, so the digest
    // starts at column 69.
    out.lines << PadRightBlanksCut(QStringLiteral("Nome File"), 45) + PadRightBlanksCut(QStringLiteral("  Data"), 12) +
                     PadRightBlanksCut(QStringLiteral("byte"), 11) +
                     QStringLiteral("Indice calcolato con algoritmo SHA ") +
                     (algorithm == QLatin1String("SHA-1") ? QStringLiteral("1") : QStringLiteral("256"));
    for (const HashedRow& h : HashRows(batch, algorithm, out.missing)) {
        // Date and size are read from the disk separately, after the hashing of the whole batch
        // has finished.
        const QFileInfo info(NativePath(FindExistingPath(h.row->filePath.trimmed())));
        out.lines << PadRightBlanksCut(FileNameOf(*h.row), 45) +
                         PadRightBlanksCut(FormatSystemDate(info.lastModified().date()), 12) +
                         PadRightBlanksCut(QString::number(info.size()), 11) + h.digest;
    }
    return out;
}

PreservationFileLines BuildDepositReportXml(const PreservationBatch& batch)
{
    PreservationFileLines out;
    QStringList& l = out.lines;
    const QString algorithm = PreservationDigestAlgorithm();
    const auto element = [&l](int indent, const char* tag, const QString& value) {
        WritePreservationElement(l, indent, QString::fromLatin1(tag), value);
    };
    const auto fixed = [&l](int indent, const QString& line) { l << Blanks(indent) + line; };
    // Pads to two digits, so 9 hours and 5 minutes end up as "T09:05:00".
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };

    fixed(0, QStringLiteral("<?xml version=\"1.0\"?>"));
    fixed(0, QStringLiteral("<RdV>"));
    fixed(2, QStringLiteral("<Dati>"));
    element(4, "ID", QStringLiteral("RDV") + PreservationBatchId(batch.year, batch.batch));
    // A blank date drops the whole element, hours and minutes included.
    if (!IsBlank(batch.creationDate))
        element(4, "DataCreazione", DateTextToIsoText(batch.creationDate) + u'T' + two(batch.creationHours) + u':' +
                                        two(batch.creationMinutes) + QStringLiteral(":00"));
    element(4, "Produttore", batch.producer);
    element(4, "Software", QString::fromLatin1(kProgramName) + u' ' + QString::fromLatin1(kProgramVersion));
    fixed(2, QStringLiteral("</Dati>"));
    fixed(2, QStringLiteral("<PdV_FileGroup>"));
    // The files are hashed anew for each build, so the report and the index each reflect the files
    // as they were when that one was built.
    for (const HashedRow& h : HashRows(batch, algorithm, out.missing)) {
        fixed(4, QStringLiteral("<File>"));
        element(6, "NomeFile", FileNameOf(*h.row));
        fixed(6, QStringLiteral("<AlgoritmoHash>") + algorithm + QStringLiteral("</AlgoritmoHash>"));
        fixed(6, QStringLiteral("<Hash>") + h.digest + QStringLiteral("</Hash>"));
        fixed(4, QStringLiteral("</File>"));
    }
    fixed(2, QStringLiteral("</PdV_FileGroup>"));
    fixed(0, QStringLiteral("</RdV>"));
    return out;
}

bool SavePreservationFile(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    // Every line ends in CR LF, the last one too. The text is UTF-8, which is what XML assumes
    // when the declaration names no encoding, as here.
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    const bool saved = ReplaceFileContents(path, bytes);
    TakeIOResult();
    return saved;
}

}  // namespace zel
