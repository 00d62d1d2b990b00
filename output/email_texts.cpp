/*
 * Reads and writes the files that prefill an e-mail: a fixed run of header lines, then the body's
 * RTF source between two marker lines. Reading goes through readTextsFile, which fills the shared
 * MailTexts with the copy settings and hands the subject and body back to LeggiDatiEmail; the
 * plain-text overloads pass through a temporary QTextDocument. Each read overwrites MailTexts, so
 * a caller has to take its values before the next one. When a file cannot be opened, the texts are
 * composed from the current document kind.
 */
#include "output/email_texts.h"

#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/long_description_form.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QStringList>
#include <QTextDocument>

namespace zel {

namespace {

// The state lives in a function-local static, so it is built on first use, whichever initialiser
// asks first. The reset assigns into the same object, which keeps the MailTexts reference valid.
MailTextsState& mailTexts()
{
    static MailTextsState state;
    return state;
}

StateResetRegistration resetMailTexts([] { mailTexts() = MailTextsState{}; });

const QString marker = QString::fromLatin1(kEmailTextsMarker);

QString documentNameOfKind(int kind)
{
    // Kind 5 has no case and takes the default, so its subject reads "Invio Fattura in Pdf", while
    // fillDefaults gives it the purchase sentence it shares with kind 6.
    switch (kind) {
    case 1: return GetInvoiceNameSingular();
    case 2: return GetDeliveryNoteNameSingular();
    case 3: return GetOrderNameSingular();
    case 4: return GetQuoteNameSingular();
    case 6: return QStringLiteral("Ddt");
    case 7: return QStringLiteral("Ordine");
    default: return QStringLiteral("Fattura");
    }
}

// The defaults of the current kind; the body as plain text, one "\n" per line.
void fillDefaults(QString& subject, QString& body)
{
    const int kind = CurrentDocumentKind;
    subject = QStringLiteral("Invio ") + documentNameOfKind(kind) + QStringLiteral(" in Pdf");
    QString sentence;
    if (kind == 4)
        sentence = QStringLiteral("Con la presente Le invio in allegato il ") + GetQuoteNameSingular() +
                   QStringLiteral(" da Lei richiesto.");
    else if (kind == 5 || kind == 6)
        sentence = QStringLiteral(
            "Con la presente Le invio in allegato il riepilogo del documento relativo al nostro ultimo acquisto.");
    else if (kind == 7)
        sentence = QStringLiteral("Con la presente Le invio in allegato il nostro ordine di acquisto.");
    else
        sentence = QStringLiteral("Con la presente Le invio in allegato il documento relativo al Suo ultimo acquisto.");
    const QString crlf = QStringLiteral("\r\n");
    body = QStringLiteral("Gentile Cliente,") + crlf + sentence + crlf + crlf + QStringLiteral("Cordiali saluti.") + crlf;
    for (const QString& line : SignatureLines)
        body += line + crlf;
    body += crlf + QStringLiteral("__________________________") + crlf;
    for (const QString& line : CompanyHeaderLines)
        body += line + crlf;
    // The text is assembled with "\r\n" and converted once here, which also covers such breaks
    // inside a signature or company line.
    body.replace(crlf, QStringLiteral("\n"));
}

// What a texts file gives: the subject and the body, either as the lines of its RTF source or, for
// the defaults, as plain text.
struct ReadTexts {
    QString subject;
    QStringList bodyLines;
    QString defaultBody;
    bool defaults = false;
};

ReadTexts readTextsFile(const QString& path)
{
    ReadTexts texts;
    // Cleared before the path is looked at, so a blank path or a failed open also leaves no copy
    // settings from an earlier read.
    MailTexts = MailTextsState{};
    if (IsBlank(path))
        return texts;
    TextFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("LeggiDatiEmail"));
        fillDefaults(texts.subject, texts.defaultBody);
        texts.defaults = true;
        return texts;
    }
    try {
        texts.subject = file.ReadLine();
        MailTexts.ccOn = file.ReadLine() == QLatin1String("1");
        MailTexts.cc = file.ReadLine();
        MailTexts.bccOn = file.ReadLine() == QLatin1String("1");
        MailTexts.bcc = file.ReadLine();
        MailTexts.furtherRecipient = file.ReadLine();
        bool found = false;
        // Lines between the recipient line and the marker are skipped, for at most 1001 reads.
        // Without a marker in that span, found stays false and the body stays empty.
        for (int i = 0; i < 1001 && !file.AtEnd(); ++i)
            if (file.ReadLine() == marker) {
                found = true;
                break;
            }
        while (found && !file.AtEnd()) {
            const QString line = file.ReadLine();
            if (line == marker)
                break;
            texts.bodyLines << line;
        }
        file.Close();
    } catch (const IoError&) {
        // What was read before the error is kept and returned with defaults still false, so the
        // body may be partial.
        CheckReadIOResult(QStringLiteral("LeggiDatiEmail"));
    }
    return texts;
}

// The body lines as a document: RTF when they are, else plain text (texts of older files).
void loadBodyLines(const QStringList& lines, QTextDocument* document)
{
    // The RTF test works on Windows-1252 bytes, undoing the decoding done on saving. The
    // plain-text branch uses the original strings, so neither the trimming nor the code page
    // affects them.
    const QByteArray source = EncodeWindows1252(lines.join(QLatin1Char('\n'))).trimmed();
    if (IsRtfData(source))
        ReadRtfIntoDocument(source, document);
    else
        document->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace

MailTextsState& MailTexts = mailTexts();

void LeggiDatiEmail(const QString& path, QString& subject, QTextDocument* body)
{
    if (body)
        body->clear();
    const ReadTexts texts = readTextsFile(path);
    subject = texts.subject;
    if (!body)
        return;
    if (texts.defaults)
        body->setPlainText(texts.defaultBody);
    else if (!texts.bodyLines.isEmpty())
        loadBodyLines(texts.bodyLines, body);
}

void LeggiDatiEmail(const QString& path, QString& subject, QString& body)
{
    QTextDocument document;
    LeggiDatiEmail(path, subject, &document);
    body = document.toPlainText();
}

bool SalvaDatiEmail(const QString& path, const QString& subject, const QString& cc, const QString& bcc,
                    const QString& /*addressee*/, bool ccOn, bool bccOn, const QTextDocument* body)
{
    if (IsBlank(path))
        return false;
    QTextDocument empty;
    // The RTF source breaks lines after a group or a control word only, so trimming loses no text.
    const QStringList rtf = DecodeWindows1252(WriteDocumentAsRtf(body ? body : &empty)).split(QLatin1Char('\n'));
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(QStringLiteral("SalvaDatiEmail"));
        return false;
    }
    try {
        file.WriteLine(TrimAndRemoveControlChars(subject));
        file.WriteLine(ccOn ? QStringLiteral("1") : QString());
        file.WriteLine(cc.trimmed());
        file.WriteLine(bccOn ? QStringLiteral("1") : QString());
        file.WriteLine(bcc.trimmed());
        // Of these 60 blanks the reader takes the first as furtherRecipient; its marker search
        // passes over the other 59, well inside its limit of 1001.
        for (int i = 0; i < 60; ++i)
            file.WriteLine(QString());
        file.WriteLine(marker);
        for (const QString& line : rtf) {
            const QString kept = TrimAndRemoveControlChars(line);
            if (!kept.isEmpty())
                file.WriteLine(kept);
        }
        file.WriteLine(marker);
        // Success needs a Close that returns true; a false result falls out of the try block to
        // the same error report as an IoError.
        if (file.Close())
            return true;
    } catch (const IoError&) {
    }
    CheckWriteIOResult(QStringLiteral("SalvaDatiEmail"));
    return false;
}

bool SalvaDatiEmail(const QString& path, const QString& subject, const QString& cc, const QString& bcc,
                    const QString& addressee, bool ccOn, bool bccOn, const QString& body)
{
    QTextDocument document;
    document.setPlainText(body);
    return SalvaDatiEmail(path, subject, cc, bcc, addressee, ccOn, bccOn, &document);
}

QString GetMassMailTextsFile()
{
    return GetCompanyScopedSysFile(QStringLiteral("EmailCliFor_"), QStringLiteral("dat"));
}

}  // namespace zel
