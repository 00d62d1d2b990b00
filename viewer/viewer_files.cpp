/*
 * Resolves file names against one working folder and opens, shows, unwraps or copies the files
 * they name. InitViewerWorkingFolder derives the folder from ViewerProgramPath, so that path must
 * be set first; JoinViewerFolderPath then puts the folder before a name. An invoice goes through
 * ViewerShowInvoiceFile, which hands a PDF to the shell, extracts signed content into a temporary
 * file and passes XML on to the stylesheet of its version. Extraction and copying both write
 * through FileReplacement and finish with Commit.
 */
#include "viewer/viewer_files.h"

#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/shell_open.h"
#include "core/text_utils.h"
#include "core/xml_view_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>

#include <memory>

namespace zel::viewer {

namespace {

// Both paths sit in one object, so a single assignment clears them together.
struct ViewerFolderState {
    QString ViewerProgramPath;
    QString ViewerWorkingFolder;
};

ViewerFolderState viewerFolderState;
// The reset assigns into the existing object, so the references ViewerProgramPath and
// ViewerWorkingFolder below stay bound to live strings. Both are empty afterwards, and
// JoinViewerFolderPath returns bare names until the folder is set again.
StateResetRegistration resetViewerFolder([] { viewerFolderState = ViewerFolderState(); });

constexpr qint64 kCopyBlock = 512;
constexpr int kExtractBlock = 4097;

// BIO_free_all releases a whole chain. PKCS7_dataInit can return several linked BIOs, of which
// BIO_free would release just the first.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct Pkcs7Free {
    void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, Pkcs7Free>;

// The last extension of a file name, without the dot; empty when none.
QString LastExtension(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? QString() : file.mid(dot + 1);
}

// Cuts at the last dot only: "fattura.xml.p7m" becomes "fattura.xml", from which
// ViewerInnerExtension can read the inner extension. A folder part is dropped as well.
QString WithoutLastExtension(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? file : file.left(dot);
}

// Compares without regard to case or outer blanks, so "A.xml" and "a.XML " count as one file even
// where the file system keeps them apart. Only the text is compared: a relative and an absolute
// form of one path differ.
bool SamePath(const QString& a, const QString& b)
{
    return UpperCaseText(a.trimmed()) == UpperCaseText(b.trimmed());
}

// The reason OpenSSL gives for the last failure, after the viewer's own words.
QString WithOpenSslReason(const QString& text)
{
    // Read before the queue is cleared. The newest error is the one reported, and nothing is left
    // over to turn up in a later, unrelated message.
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0)
        return text;
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return text + QStringLiteral(" (") + QString::fromLatin1(buffer) + u')';
}

}  // namespace

QString& ViewerProgramPath = viewerFolderState.ViewerProgramPath;
QString& ViewerWorkingFolder = viewerFolderState.ViewerWorkingFolder;

void InitViewerWorkingFolder()
{
    // absolutePath ends without a separator except for a root folder: "/opt/v/prog" gives "/opt/v"
    // and gets its slash, while "/" is left alone.
    QString folder = QFileInfo(ViewerProgramPath).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    ViewerWorkingFolder = folder;
    QDir::setCurrent(folder);
    DetectDayFirstDateFormat();
}

QString JoinViewerFolderPath(const QString& name)
{
    if (ViewerWorkingFolder.isEmpty())
        return name;
    if (ViewerWorkingFolder.endsWith(u'/') || ViewerWorkingFolder.endsWith(u'\\'))
        return ViewerWorkingFolder + name;
    return ViewerWorkingFolder + u'/' + name;
}

bool ViewerNameStaysInFolder(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'/') || trimmed.startsWith(u'\\') || trimmed.contains(u':'))
        return false;
    // Both separators split the name whatever the platform. "sub/a.xml" passes and "sub/../a.xml"
    // fails, whereas "a..b.xml" passes because a whole part is compared, not two dots inside one.
    for (const QString& part : trimmed.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part.trimmed() == QLatin1String(".."))
            return false;
    return true;
}

QString GetViewerFileDateText()
{
    const QFileInfo info(ViewerProgramPath);
    if (ViewerProgramPath.isEmpty() || !info.exists())
        return QString();
    return QLocale().toString(info.lastModified().date(), QLocale::ShortFormat);
}

QString ViewerDetectFatturaPaVersion(const QString& path)
{
    // The result is the row index in markers, which is also the last digit of the stylesheet's
    // version: a file declaring 1.1 gives "1", and ViewerFatturaPaStylesheetPath turns that into
    // "fatturapa_v1.1.xsl".
    const QString fallback = QStringLiteral("2");
    if (IsBlank(path))
        return fallback;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    // The markers of each version: its stylesheet, its version attribute and its namespace.
    static const char* const markers[3][4] = {
        {"fatturapa_v1.0.xsl", "FatturaElettronica versione=\"1.0\"", "www.fatturapa.gov.it/sdi/fatturapa/v1.0", nullptr},
        {"fatturapa_v1.1.xsl", "FatturaElettronica versione=\"1.1\"", "www.fatturapa.gov.it/sdi/fatturapa/v1.1", nullptr},
        {"fatturapa_v1.2.xsl", "FatturaElettronica versione=\"1.2\"", "www.fatturapa.gov.it/sdi/fatturapa/v1.2",
         "ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2"},
    };
    // The first line holding a marker decides, and later lines are not read. Within one line the
    // lower version is tried first, so a line naming both 1.0 and 1.2 gives "0".
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        for (int version = 0; version < 3; ++version)
            for (const char* marker : markers[version])
                if (marker && line.contains(marker))
                    return QString::number(version);
    }
    return fallback;
}

QString ViewerFatturaPaStylesheetPath(const QString& version)
{
    return JoinViewerFolderPath(QStringLiteral("fatturapa_v1.") + version + QStringLiteral(".xsl"));
}

QString ViewerInnerExtension(const QString& name)
{
    // The outer extension is cut first, then the last one of the rest is filtered. "a.t-x_t.p7m"
    // gives "txt"; an extension made wholly of other characters ends as "xml", like a missing one.
    QString inner;
    for (const QChar c : LastExtension(WithoutLastExtension(name)))
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            inner += c;
    return inner.isEmpty() ? QStringLiteral("xml") : inner;
}

bool ViewerExtractSignedContent(const QString& signedPath, const QString& targetPath, QString* error)
{
    // The failures below leave through here, so the OpenSSL error queue is emptied whether or not
    // the caller asked for the reason.
    const auto fail = [&](const QString& text) {
        if (error)
            *error = WithOpenSslReason(text);
        else
            ERR_clear_error();
        return false;
    };
    const QByteArray source = QFile::encodeName(signedPath);
    BioPtr in(BIO_new_file(source.constData(), "rb"));
    if (!in)
        return fail(QStringLiteral("Impossibile aprire il file firmato: ") + signedPath);
    // DER, then PEM, then S/MIME, each from the start of the file.
    Pkcs7Ptr p7(d2i_PKCS7_bio(in.get(), nullptr));
    // Only SMIME_read_PKCS7 can fill this: a multipart message carries its document beside the
    // signature. The BIO it returns belongs to the caller, hence the owner detachedContent below.
    BIO* detached = nullptr;
    if (!p7) {
        BIO_reset(in.get());
        p7.reset(PEM_read_bio_PKCS7(in.get(), nullptr, nullptr, nullptr));
    }
    if (!p7) {
        BIO_reset(in.get());
        p7.reset(SMIME_read_PKCS7(in.get(), &detached));
    }
    BioPtr detachedContent(detached);
    if (!p7)
        return fail(QStringLiteral("Il file non è un file firmato PKCS#7: ") + signedPath);
    // Formats that did not fit have left errors in the queue even though a later one succeeded.
    // Without this, the checks below would add such a reason to their own messages.
    ERR_clear_error();
    // The member d is a union, so the type is tested before d.sign is touched.
    if (OBJ_obj2nid(p7->type) != NID_pkcs7_signed || !p7->d.sign)
        return fail(QStringLiteral("Il file non contiene dati firmati: ") + signedPath);
    // With no separate document the content has to be embedded as an octet string; a detached
    // signature alone has nothing to write out.
    if (!detachedContent && (PKCS7_get_detached(p7.get()) || !p7->d.sign->contents
                             || !PKCS7_get_octet_string(p7->d.sign->contents)))
        return fail(QStringLiteral("Il file firmato non contiene il documento: ") + signedPath);
    STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(p7.get());
    if (!signers || sk_PKCS7_SIGNER_INFO_num(signers) <= 0)
        return fail(QStringLiteral("Il file firmato non contiene alcuna firma: ") + signedPath);
    // PKCS7_dataInit takes the detached content into its chain, which frees it.
    BioPtr content(PKCS7_dataInit(p7.get(), detachedContent.release()));
    if (!content)
        return fail(QStringLiteral("Nella lettura del documento firmato: ") + signedPath);
    // Opened only after the signed structure has passed the checks above, so a file refused by
    // them leaves an earlier target untouched.
    FileReplacement out;
    if (!out.Open(targetPath)) {
        TakeIOResult();
        return fail(QStringLiteral("Impossibile creare il file: ") + targetPath);
    }
    try {
        char block[kExtractBlock];
        for (;;) {
            const int read = BIO_read(content.get(), block, kExtractBlock);
            if (read <= 0)
                break;
            out.Write(block, read);
        }
        if (!out.Commit()) {
            TakeIOResult();
            return fail(QStringLiteral("Impossibile creare il file: ") + targetPath);
        }
    } catch (const IoError&) {
        out.Abandon();
        TakeIOResult();
        return fail(QStringLiteral("Impossibile creare il file: ") + targetPath);
    }
    TakeIOResult();
    ERR_clear_error();
    return true;
}

void ViewerShowXmlWithStylesheet(const QString& path)
{
    ShowXmlWithStylesheet(path, ViewerFatturaPaStylesheetPath(ViewerDetectFatturaPaVersion(path)), QString(), false,
                          true);
}

void ViewerShowInvoiceFile(const QString& name)
{
    if (IsBlank(name)) {
        ShowError(QStringLiteral("Nessun file da visualizzare"));
        return;
    }
    QString path = JoinViewerFolderPath(name);
    // A name leading out of the folder gives the same message as a missing file.
    if (!ViewerNameStaysInFolder(name) || !QFileInfo(path).isFile()) {
        ShowError(QStringLiteral("File fattura [") + QFileInfo(name).fileName() + QStringLiteral("] non trovato"));
        return;
    }
    const QString extension = UpperCaseText(LastExtension(name));
    if (extension == QLatin1String("PDF")) {
        ShellOpenPath(path);
        return;
    }
    // The extension alone does not decide: a file that is neither PDF nor XML is taken for signed
    // content too, and if it cannot be unwrapped the extraction's error is shown and nothing
    // opens.
    if (extension == QLatin1String("P7M") || extension == QLatin1String("P7C") || !IsXmlFile(path)) {
        // Invoices with the same inner extension share one Temp file, so each extraction replaces
        // the one before.
        const QString target = JoinViewerFolderPath(QStringLiteral("Temp.") + ViewerInnerExtension(name));
        QString error;
        if (!ViewerExtractSignedContent(path, target, &error)) {
            ShowError(error);
            return;
        }
        path = target;
    }
    // The path may now be the extracted file, so its type is looked at afresh: "a.pdf.p7m" reaches
    // the shell as Temp.pdf.
    if (IsXmlFile(path))
        ViewerShowXmlWithStylesheet(path);
    else
        ShellOpenPath(path);
}

void ViewerOpenFile(const QString& name)
{
    if (IsBlank(name)) {
        ShowError(QStringLiteral("Nessun file da visualizzare"));
        return;
    }
    const QString path = JoinViewerFolderPath(name);
    if (!ViewerNameStaysInFolder(name) || !QFileInfo(path).isFile()) {
        ShowError(QStringLiteral("File [") + QFileInfo(name).fileName() + QStringLiteral("] non trovato"));
        return;
    }
    QDir::setCurrent(ViewerWorkingFolder);
    if (!ShellOpenPath(path))
        ShowErrorWithDetail(QStringLiteral("Nessun programma del sistema apre il file "), path);
}

void ViewerOpenWorkingFolder()
{
    ShellOpenPath(ViewerWorkingFolder);
}

QString ViewerNotificationStylesheet(int kind)
{
    static const char* const names[] = {"NS_v1.0.xsl", "MT_v1.0.xsl", "RC_v1.0.xsl", "MC_v1.0.xsl", "SE_v1.0.xsl",
                                        "SE_v1.0.xsl", "NE_v1.0.xsl", "EC_v1.0.xsl", "DT_v1.0.xsl", "AT_v1.1.xsl"};
    // The index is kind - 1: 1 gives "NS_v1.0.xsl" and 10 gives "AT_v1.1.xsl", while 5 and 6 share
    // one stylesheet. The range test keeps the index inside the ten names.
    return kind >= 1 && kind <= 10 ? QString::fromLatin1(names[kind - 1]) : QString();
}

void ViewerShowNotification(const QString& name, int kind)
{
    // ViewerOpenFile makes its own checks on the name, so this way out may come before the folder
    // test below.
    if (kind < 1 || kind > 10) {
        ViewerOpenFile(name);
        return;
    }
    // A name leading out of the folder is no file of this folder.
    if (!ViewerNameStaysInFolder(name)) {
        ShowError(QStringLiteral("File Xml non trovato (") + name + u')');
        return;
    }
    ShowXmlWithStylesheet(JoinViewerFolderPath(name), JoinViewerFolderPath(ViewerNotificationStylesheet(kind)), QString(), false, true);
}

bool CopyFileBlockwise(const QString& source, const QString& target)
{
    if (SamePath(source, target) || !QFileInfo(source).isFile())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("Nell'apertura del file: ") + source);
        return false;
    }
    FileReplacement out;
    if (!out.Open(target)) {
        TakeIOResult();
        ShowError(QStringLiteral("Nella copia sul file: ") + target);
        return false;
    }
    try {
        // The size is taken once at the start. A source of 1300 bytes is copied as 512, 512 and
        // 276; an empty one skips the loop and goes straight to Commit.
        qint64 rest = in.size();
        QByteArray block;
        while (rest > 0) {
            const qint64 size = std::min(rest, kCopyBlock);
            block = in.read(size);
            // A short read becomes an IoError, so that it ends in the catch below, which abandons
            // the target.
            if (block.size() != size)
                throw IoError(QStringLiteral("Read"), source, kIoAccessDenied);
            out.Write(block);
            rest -= size;
        }
        if (!out.Commit())
            throw IoError(QStringLiteral("Commit"), target, kIoAccessDenied);
    } catch (const IoError&) {
        out.Abandon();
        TakeIOResult();
        ShowError(QStringLiteral("Nella copia sul file: ") + target);
        return false;
    }
    TakeIOResult();
    return true;
}

void ViewerExportSignedFile(const QString& name)
{
    if (IsBlank(name))
        return;
    const QString source = JoinViewerFolderPath(name.trimmed());
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Esporta File Firmato"), ViewerWorkingFolder,
                       QStringLiteral("File (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(QFileInfo(name.trimmed()).fileName());
    if (ShowFormModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().first();
    // Both sides are made absolute because source may be relative. Choosing the file itself ends
    // quietly here; CopyFileBlockwise would return false for it and bring up the failure message.
    if (SamePath(QFileInfo(target).absoluteFilePath(), QFileInfo(source).absoluteFilePath()))
        return;
    // A failure that CopyFileBlockwise has already explained is followed by the general message; a
    // missing source gets the general one alone.
    if (CopyFileBlockwise(source, target))
        ShowInfoRaw(QStringLiteral("Esportazione effettuata con successo."));
    else
        ShowError(QStringLiteral("Esportazione non riuscita."));
}

}  // namespace zel::viewer
