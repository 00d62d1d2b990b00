/*
 * Loads and saves the subject, copy recipients and body of a mail in a text file whose first lines
 * have fixed positions and whose body sits between two marker lines. Loading fills the caller's
 * subject and body and puts the other values into the shared MailTexts, which it resets first.
 * Saving takes its values from the parameters and leaves MailTexts alone. The body is written as
 * RTF and comes back as plain text. If the file cannot be opened, Italian default texts chosen by
 * CurrentDocumentKind take its place.
 */
#include "printing/email_texts.h"

#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/long_description_form.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/text_utils.h"

#include <QStringList>
#include <QTextDocument>

namespace zel {

namespace {

// The function-local static is built on first use, whichever namespace-scope object asks for it
// first.
MailTextsState& mailTexts()
{
    static MailTextsState state;
    return state;
}

// The reset assigns into the existing object, so the MailTexts reference stays bound to it.
StateResetRegistration resetMailTexts([] { mailTexts() = MailTextsState{}; });

const QString marker = QString::fromLatin1(kEmailTextsMarker);

QString documentNameOfKind(int kind)
{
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

// Kinds 5 and 6 share a sentence, and a kind without its own branch gets the general sale
// sentence. With kind 7 the subject becomes "Invio Ordine in Pdf".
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
    // The body editor is plain text: one line break per line.
    body.replace(crlf, QStringLiteral("\n"));
}

}  // namespace

MailTextsState& MailTexts = mailTexts();

// A blank path leaves both texts empty, while a file that cannot be opened gives the defaults.
void LeggiDatiEmail(const QString& path, QString& subject, QString& body)
{
    // pending: the document parameters keep the body in a rich-text editor; here it is its plain text.
    subject.clear();
    body.clear();
    MailTexts = MailTextsState{};
    if (IsBlank(path))
        return;
    TextFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("LeggiDatiEmail"));
        fillDefaults(subject, body);
        return;
    }
    try {
        subject = file.ReadLine();
        MailTexts.ccOn = file.ReadLine() == QLatin1String("1");
        MailTexts.cc = file.ReadLine();
        MailTexts.bccOn = file.ReadLine() == QLatin1String("1");
        MailTexts.bcc = file.ReadLine();
        MailTexts.furtherRecipient = file.ReadLine();
        bool found = false;
        // The marker is searched for, not expected at a set line, so padding before it is skipped.
        // If 1001 lines pass without it, found stays false and the body stays empty.
        for (int i = 0; i < 1001 && !file.AtEnd(); ++i)
            if (file.ReadLine() == marker) {
                found = true;
                break;
            }
        QStringList lines;
        while (found && !file.AtEnd()) {
            const QString line = file.ReadLine();
            if (line == marker)
                break;
            lines << line;
        }
        file.Close();
        // Only the RTF check and parser use the Latin-1 bytes; a plain body is joined from the
        // original strings, so its other characters survive.
        const QByteArray source = lines.join(QLatin1Char('\n')).toLatin1();
        if (IsRtfData(source)) {
            QTextDocument document;
            ReadRtfIntoDocument(source, &document);
            body = document.toPlainText();
        } else {
            body = lines.join(QLatin1Char('\n'));
        }
    } catch (const IoError&) {
        // Fields read before the error keep their values, and no defaults are filled in.
        CheckReadIOResult(QStringLiteral("LeggiDatiEmail"));
    }
}

bool SalvaDatiEmail(const QString& path, const QString& subject, const QString& cc, const QString& bcc,
                    const QString& /*addressee*/, bool ccOn, bool bccOn, const QString& body)
{
    if (IsBlank(path))
        return false;
    QTextDocument document;
    document.setPlainText(body);
    const QStringList rtf = QString::fromLatin1(WriteDocumentAsRtf(&document)).split(QLatin1Char('\n'));
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(QStringLiteral("SalvaDatiEmail"));
        return false;
    }
    try {
        // The loader finds these values by position, so a line break inside one would shift all
        // that follow.
        file.WriteLine(TrimAndRemoveControlChars(subject));
        file.WriteLine(ccOn ? QStringLiteral("1") : QString());
        file.WriteLine(cc.trimmed());
        file.WriteLine(bccOn ? QStringLiteral("1") : QString());
        file.WriteLine(bcc.trimmed());
        for (int i = 0; i < 60; ++i)
            file.WriteLine(QString());
        file.WriteLine(marker);
        for (const QString& line : rtf)
            file.WriteLine(TrimAndRemoveControlChars(line));
        file.WriteLine(marker);
        // A failed close counts as a failed save and falls through to the same report as a thrown
        // IoError.
        if (file.Close())
            return true;
    } catch (const IoError&) {
    }
    CheckWriteIOResult(QStringLiteral("SalvaDatiEmail"));
    return false;
}

QString GetMassMailTextsFile()
{
    return GetCompanyScopedSysFile(QStringLiteral("EmailCliFor_"), QStringLiteral("dat"));
}

}  // namespace zel
