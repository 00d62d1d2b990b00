/*
 * Recognises e-invoice files, takes the invoice out of its signed envelope and shows it. Viewing
 * first offers the file to an outside viewer; otherwise an envelope is unpacked to a temporary
 * file, and XML is shown with the stylesheet of its version while other content goes to the
 * system. Unpacking tries the CMS forms first, then a plain copy, then a line by line search for
 * the invoice. SDI notifications take a separate path: the kind read from the name selects the
 * stylesheet, and the file is looked up in the year folder.
 */
#include "core/einvoice_files.h"

#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/shell_open.h"
#include "core/text_utils.h"
#include "core/xml_view_form.h"

#include <QFile>

// pem.h first: cms.h declares its PEM readers only after it.
#include <openssl/pem.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>

namespace zel {

namespace {

struct EInvoiceFilesState {
    QString EInvoiceYearFolder;
};

EInvoiceFilesState einvoiceFilesState;
// The reset assigns to the existing object, so the public reference EInvoiceYearFolder, bound to
// its field, stays valid.
StateResetRegistration resetEInvoiceFiles([] { einvoiceFilesState = EInvoiceFilesState(); });

// Compared literally, prefix included. If no line after the start holds it, ExtractInvoiceByLines
// writes everything up to the end of the file.
const QString kEndTag = QStringLiteral("</p:FatturaElettronica>");

struct CmsFree {
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

CmsPtr ReadCms(const QByteArray& bytes, bool pem)
{
    // The memory BIO reads directly from bytes without copying them, so bytes must outlive it.
    BioPtr bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    if (!bio)
        return nullptr;
    CmsPtr cms(pem ? PEM_read_bio_CMS(bio.get(), nullptr, nullptr, nullptr) : d2i_CMS_bio(bio.get(), nullptr));
    // A failed attempt is normal here, as callers try several forms in turn. Its errors must not
    // stay in OpenSSL's queue, where a later call could take them for its own.
    ERR_clear_error();
    return cms;
}

// Base64 text without headers: only Base64 characters and white space.
bool LooksLikeBase64(const QByteArray& bytes)
{
    // Without this test an empty input would pass, as the loop would find no wrong character.
    if (bytes.isEmpty())
        return false;
    for (const char c : bytes) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                        || c == '/' || c == '=' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
        if (!ok)
            return false;
    }
    return true;
}

// The characters 32..122 of a line: controls, "{|}~" and everything beyond ASCII go.
QString KeepChars32To122(const QString& line)
{
    // Accented letters are lost: "Società" becomes "Societ". Tabs go as well, being below 32.
    QString kept;
    kept.reserve(line.size());
    for (const QChar c : line)
        if (c.unicode() >= 32 && c.unicode() <= 122)
            kept += c;
    return kept;
}

// The invoice text between its start and its end tag, line by line, for files that are no CMS.
void ExtractInvoiceByLines(const QString& source, const QString& target)
{
    QFile in(NativePath(FindExistingPath(source)));
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    in.close();
    TextFile out;
    if (!out.OpenRewrite(target)) {
        TakeIOResult();
        return;
    }
    bool started = false, ended = false;
    qsizetype from = 0;
    const qsizetype size = bytes.size();
    while (from < size) {
        qsizetype to = from;
        while (to < size && bytes[to] != '\r' && bytes[to] != '\n')
            ++to;
        // Latin-1 turns each byte into one character, so binary envelope bytes around the text
        // cannot make the decoding fail.
        QString line = KeepChars32To122(QString::fromLatin1(bytes.constData() + from, to - from));
        // CR LF counts as one line end, a lone CR or LF also as one. For "ab\r\ncd" the next start
        // is 4, then 7, which is past the size of 6 and ends the loop.
        from = to + (to + 1 < size && bytes[to] == '\r' && bytes[to + 1] == '\n' ? 2 : 1);
        if (!started) {
            // Lines before the start are dropped, and so is anything that precedes the tag on its
            // own line. The XML declaration is preferred over the root element, so that it is
            // kept.
            qsizetype at = line.indexOf(QLatin1String("<?xml"));
            if (at < 0)
                at = line.indexOf(QLatin1String("<p:FatturaElettronica"));
            if (at < 0)
                continue;
            started = true;
            out.WriteLine(line.mid(at));
            continue;
        }
        // The line is cut right after the end tag; following lines without that tag, such as
        // signature bytes, are not written.
        const qsizetype end = line.indexOf(kEndTag);
        if (end >= 0) {
            ended = true;
            out.WriteLine(line.left(end + kEndTag.size()));
        } else if (!ended) {
            out.WriteLine(line);
        }
    }
    out.Close();
    TakeIOResult();
}

// Writes the content of an envelope, or the unchanged bytes of plain XML, or else what the line
// search finds. Failures are not reported, so a caller has to examine the target itself. Equal
// paths are left alone, as the source would be its own target.
void ExtractInvoice(const QString& source, const QString& target)
{
    if (source == target)
        return;
    QFile in(NativePath(FindExistingPath(source)));
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    in.close();
    QByteArray content;
    if (!ExtractSignedContent(bytes, content)) {
        // The line extractor keeps only part of the characters: a plain file is copied as it is, its
        // own declaration telling the reader its encoding.
        if (!LooksLikePlainXml(bytes)) {
            ExtractInvoiceByLines(source, target);
            return;
        }
        content = bytes;
    }
    FileReplacement out;
    if (!out.Open(target)) {
        TakeIOResult();
        return;
    }
    // An IoError from Write or Commit ends in Abandon and does not reach the caller.
    try {
        out.Write(content);
        out.Commit();
    } catch (const IoError&) {
        out.Abandon();
    }
    TakeIOResult();
}

}  // namespace

QString& EInvoiceYearFolder = einvoiceFilesState.EInvoiceYearFolder;

// The name is put in upper case first, so "x_rc_001.xml" gives 3 as well. The first tag of the
// table found in the name wins. No tag gives 6, and a name without a known tag gives 0.
int DetectSdiNotificationKind(const QString& path)
{
    const QString name = ExtractBaseName(path).toUpper();
    static const struct {
        const char* tag;
        int kind;
    } tags[] = {{"_NS_", 1}, {"_MT_", 2}, {"_RC_", 3}, {"_MC_", 4}, {"_SE_", 5},
                {"_NE_", 7}, {"_EC_", 8}, {"_DT_", 9}, {"_AT_", 10}};
    for (const auto& t : tags)
        if (name.contains(QLatin1String(t.tag)))
            return t.kind;
    return 0;
}

QString SdiNotificationStylesheet(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("NS_v1.1.xsl");
    case 2: return QStringLiteral("MT_v1.1.xsl");
    case 3: return QStringLiteral("RC_v1.1.xsl");
    case 4: return QStringLiteral("MC_v1.1.xsl");
    case 5:
    case 6: return QStringLiteral("SE_v1.0.xsl");
    case 7: return QStringLiteral("NE_v1.0.xsl");
    case 8: return QStringLiteral("EC_v1.0.xsl");
    case 9: return QStringLiteral("DT_v1.0.xsl");
    // Every kind outside 1 to 9 ends here, 0 included, so a caller must check the range before it
    // asks.
    default: return QStringLiteral("AT_v1.1.xsl");
    }
}

QString SdiNotificationStylesheetPath(int kind)
{
    return GetHelpFolderFile(SdiNotificationStylesheet(kind));
}

// The digit is the last part of the version: "2" gives "fatturapa_v1.2.xsl".
QString InvoiceStylesheetName(const QString& digit)
{
    return QStringLiteral("fatturapa_v1.") + digit + QStringLiteral(".xsl");
}

QString InvoiceStylesheetPath(const QString& digit)
{
    return GetHelpFolderFile(InvoiceStylesheetName(digit));
}

// Returns the digit that InvoiceStylesheetName expects. The first line with a known mark decides:
// versione="1.1" matches row 1 of the table and gives "1". A blank path, an unreadable file or a
// file without marks gives "2".
QString ContrVers1_1Xml(const QString& path)
{
    const QString fallback = QStringLiteral("2");
    if (IsBlank(path))
        return fallback;
    TextFile file;
    file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("ContrVers1_1Xml")) || !file.isOpen())
        return fallback;
    static const char* const tests[3][3] = {
        {"fatturapa_v1.0.xsl", "FatturaElettronica versione=\"1.0\"", "/sdi/fatturapa/v1.0"},
        {"fatturapa_v1.1.xsl", "FatturaElettronica versione=\"1.1\"", "/sdi/fatturapa/v1.1"},
        {"fatturapa_v1.2.xsl", "FatturaElettronica versione=\"1.2\"", "/sdi/fatturapa/v1.2"},
    };
    QString result;
    while (result.isEmpty() && !file.AtEnd()) {
        const QString line = file.ReadLine();
        // The row index is itself the digit returned, so the rows must stay in version order. If
        // one line holds marks of several versions, the lowest wins.
        for (int v = 0; v < 3 && result.isEmpty(); ++v)
            for (const char* test : tests[v])
                if (line.contains(QLatin1String(test))) {
                    result = QString::number(v);
                    break;
                }
    }
    file.Close();
    TakeIOResult();
    return result.isEmpty() ? fallback : result;
}

// The first line that is not blank decides, and it must begin with the XML declaration. A file
// that starts directly with its root element gives false here, although LooksLikePlainXml accepts
// it.
bool IsXmlFile(const QString& path)
{
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return false;
    }
    bool xml = false;
    while (!file.AtEnd()) {
        const QString line = TrimAndRemoveControlChars(file.ReadLine());
        if (line.isEmpty())
            continue;
        xml = line.startsWith(QLatin1String("<?xml")) || line.startsWith(QLatin1String("<?XML"));
        break;
    }
    file.Close();
    TakeIOResult();
    return xml;
}

bool LooksLikePlainXml(const QByteArray& bytes)
{
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    // Reading past the end gives 0, so empty or very short input needs no length checks below.
    const auto at = [&](qsizetype k) { return k < size ? static_cast<unsigned char>(bytes[k]) : 0u; };
    // A UTF-8 mark is only skipped, and the text after it must still begin with "<". For EF BB BF
    // 0D 0A 3C the scan starts at 3, passes the line end and finds "<" at 5. A UTF-16 mark is
    // enough by itself.
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        i = 3;
    else if ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))
        return true;
    // UTF-16 without a mark: "<" beside a zero byte.
    if ((at(0) == '<' && at(1) == 0) || (at(0) == 0 && at(1) == '<'))
        return true;
    while (i < size && (at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n'))
        ++i;
    return at(i) == '<';
}

namespace {

// The envelope in any of its written forms: DER, PEM, or Base64 text without headers.
CmsPtr ReadAnyCms(const QByteArray& bytes)
{
    // The binary form comes first and the others are tried only when it fails. PEM text never
    // reaches the Base64 branch, because its dashes are not in the accepted set.
    CmsPtr cms = ReadCms(bytes, false);
    if (!cms && bytes.contains("-----BEGIN"))
        cms = ReadCms(bytes, true);
    if (!cms && LooksLikeBase64(bytes)) {
        // The default decoding skips characters outside the alphabet, so line breaks in the text
        // do no harm.
        const auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::Base64Encoding);
        if (decoded)
            cms = ReadCms(*decoded, false);
    }
    return cms;
}

bool CarriedContent(CMS_ContentInfo* cms, QByteArray& content)
{
    ASN1_OCTET_STRING** inner = CMS_get0_content(cms);
    // An envelope with a detached signature parses well but has no content inside, which leaves
    // *inner null.
    if (!inner || !*inner)
        return false;
    // The octet string belongs to the CMS structure, so its bytes are copied to outlive it.
    content = QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(*inner)), ASN1_STRING_length(*inner));
    return true;
}

}  // namespace

// Does not check the signatures; CheckSignedEnvelope does. When this returns false, content is
// left as it was.
bool ExtractSignedContent(const QByteArray& bytes, QByteArray& content)
{
    const CmsPtr cms = ReadAnyCms(bytes);
    return cms && CarriedContent(cms.get(), content);
}

// The content is handed out before the signatures are checked, so it is filled for
// SignatureMismatch too. Only Unreadable and NoContent leave it untouched.
SignedEnvelopeState CheckSignedEnvelope(const QByteArray& bytes, QByteArray& content)
{
    const CmsPtr cms = ReadAnyCms(bytes);
    if (!cms)
        return SignedEnvelopeState::Unreadable;
    if (!CarriedContent(cms.get(), content))
        return SignedEnvelopeState::NoContent;
    // Other CMS types carry no signature to compare, so readable content is enough for Intact.
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return SignedEnvelopeState::Intact;
    // Each signature against the content it carries, with the certificates inside the envelope; who
    // issued them is no matter here.
    const BioPtr out(BIO_new(BIO_s_mem()));
    // CMS_BINARY keeps line ends from being converted, which would change the digest. No
    // certificates are passed in, so a signer whose certificate is not in the envelope also ends
    // in SignatureMismatch.
    const int verified =
        CMS_verify(cms.get(), nullptr, nullptr, nullptr, out.get(), CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY);
    ERR_clear_error();
    return verified == 1 ? SignedEnvelopeState::Intact : SignedEnvelopeState::SignatureMismatch;
}

// A PEM heading is enough by itself, without parsing what follows. Other input must parse as a
// certificate, either directly or after Base64 decoding.
bool LooksLikeCertificate(const QByteArray& bytes)
{
    if (bytes.contains("-----BEGIN CERTIFICATE-----") || bytes.contains("-----BEGIN X509 CERTIFICATE-----"))
        return true;
    const auto isDerCertificate = [](const QByteArray& der) {
        // d2i_X509 moves the pointer it is given, so it gets a local one.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
        X509* certificate = d2i_X509(nullptr, &p, long(der.size()));
        ERR_clear_error();
        if (!certificate)
            return false;
        X509_free(certificate);
        return true;
    };
    if (isDerCertificate(bytes))
        return true;
    if (LooksLikeBase64(bytes)) {
        const auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::Base64Encoding);
        return decoded && isDerCertificate(*decoded);
    }
    return false;
}

void ExtractIssuedInvoiceXml(const QString& source, const QString& target)
{
    ExtractInvoice(source, target);
}

void ExtractReceivedInvoiceXml(const QString& source, const QString& target)
{
    ExtractInvoice(source, target);
}

// The path is handed over in a small file instead of on the command line, so that file must be
// written and closed before the viewer starts. True means the start was requested, not that the
// invoice was shown.
bool OpenSignedInvoiceWithViewer(const QString& path)
{
    {
        TextFile exchange;
        if (exchange.OpenRewrite(GetHelpFolderFile(QStringLiteral("NomeFileDaVis.tmp")))) {
            exchange.WriteLine(path);
            exchange.Close();
        }
        TakeIOResult();
    }
    const QString viewer = GetOutsideViewerProgramPath();
    if (!FileExists(viewer) || !FileExists(GetHelpFolderFile(QStringLiteral("libeay32.dll"))))
        return false;
    ShellRunProgram(viewer, QStringLiteral("/P"), ExtractFolderPart(viewer));
    return true;
}

void ViewXmlWithVersionStylesheet(const QString& path)
{
    ShowXmlWithStylesheet(path, InvoiceStylesheetPath(ContrVers1_1Xml(path)), QString(), false, true);
}

void ViewEInvoiceFile(const QString& path)
{
    if (IsBlank(path)) {
        ShowError(QStringLiteral("Nessun file da visualizzare"));
        return;
    }
    if (!FileExists(path)) {
        ShowErrorAround(QStringLiteral("File fattura ["), ExtractFileNamePart(path), QStringLiteral("] non trovato"));
        return;
    }
    if (OpenSignedInvoiceWithViewer(path))
        return;
    const QString extension = GetExtension(path).toUpper();
    if (extension == QLatin1String("PDF")) {
        ShellOpenPath(path);
        return;
    }
    QString file = path;
    if (extension == QLatin1String("P7M") || extension == QLatin1String("P7C") || !IsXmlFile(path)) {
        // The inner extension names the temporary file: "a.pdf.p7m" gives Temp.pdf, while "a.p7m"
        // has none left and gives Temp.xml. Files with the same inner extension share that name,
        // so a later view overwrites an earlier one.
        QString inner = GetExtension(RemoveExtension(ExtractFileNamePart(path)));
        if (IsBlank(inner))
            inner = QStringLiteral("xml");
        file = JoinTempFolder(QStringLiteral("Temp.") + inner);
        ExtractIssuedInvoiceXml(path, file);
    }
    // Tested again because the unpacked content may be something else, such as a PDF, which the
    // system then opens.
    if (IsXmlFile(file))
        ViewXmlWithVersionStylesheet(file);
    else
        ShellOpenPath(file);
}

// An empty result means there is nothing to open; callers must test for it before using the path.
QString YearFolderFilePath(const QString& name)
{
    if (IsBlank(name))
        return QString();
    return CheckedPathInsideFolder(EInvoiceYearFolder, name);
}

void OpenYearFolderFile(const QString& name)
{
    const QString path = YearFolderFilePath(name);
    if (!path.isEmpty() && FileExists(path))
        ShellOpenPath(path);
}

void ViewSdiNotificationFile(const QString& name, int kind)
{
    const QString path = YearFolderFilePath(name);
    if (path.isEmpty())
        return;
    // Kind 0, given for a name without a known tag, must not reach the stylesheet lookup, which
    // would treat it as kind 10. Such a file is opened by the system instead.
    if (kind >= 1 && kind <= 10)
        ShowXmlWithStylesheet(path, SdiNotificationStylesheetPath(kind), QString(), false, true);
    else
        OpenYearFolderFile(name);
}

}  // namespace zel
