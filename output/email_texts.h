#pragma once

// The default e-mail texts files: subject, the default Cc and Ccn with their use flags, a further
// recipient line and the body, as the mail form and the document parameters read and write them.

#include <QString>

class QTextDocument;

namespace zel {

inline constexpr char kEmailTextsMarker[] = "ScNf349ilVx9Ukj";

// What the last read left besides the subject and the body.
struct MailTextsState {
    bool ccOn = false;
    QString cc;
    bool bccOn = false;
    QString bcc;
    QString furtherRecipient;
};
extern MailTextsState& MailTexts;

// Reads a texts file into the subject and the rich-text body (kept in the file as the lines of its
// RTF source); a blank path leaves them empty, a file that cannot be opened gives the defaults of the
// current document kind.
void LeggiDatiEmail(const QString& path, QString& subject, QTextDocument* body);
// The same with the body as plain text.
void LeggiDatiEmail(const QString& path, QString& subject, QString& body);
// Writes a texts file whole; nothing for a blank path. The addressee is not written. False when the
// file could not be written (the old file then stays).
bool SalvaDatiEmail(const QString& path, const QString& subject, const QString& cc, const QString& bcc,
                    const QString& addressee, bool ccOn, bool bccOn, const QTextDocument* body);
bool SalvaDatiEmail(const QString& path, const QString& subject, const QString& cc, const QString& bcc,
                    const QString& addressee, bool ccOn, bool bccOn, const QString& body);

// "EmailCliFor_" + the company suffix + ".dat" in the SysFolder.
QString GetMassMailTextsFile();

}  // namespace zel
