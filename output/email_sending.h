#pragma once

// Sending one e-mail: the two stored accounts, the provider table that completes an account from
// the sender's address, the mailto link, the hand-off to the desktop's mail program, the SMTP
// client over libcurl and the yearly send history.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zel {

// --- Accounts --------------------------------------------------------------------------------------

inline constexpr int kMailAccount = 0;
inline constexpr int kCertifiedMailAccount = 1;

// Send modes of "Tipo invio".
inline constexpr int kSendByMailComponent = 0;
inline constexpr int kSendByShell = 1;
inline constexpr int kSendByMapi = 2;
inline constexpr int kSendBySmtp = 3;

// TLS use ("Use TLS").
inline constexpr int kUseExplicitTls = 0;
inline constexpr int kUseImplicitTls = 1;
inline constexpr int kUseRequireTls = 2;
inline constexpr int kNoTlsSupport = 3;

struct EmailAccount {
    int sendMode = 0;
    QString smtpHost;
    QString userName;
    QString password;  // scrambled, as stored
    QString senderAddress;
    QString senderName;
    int sslVersionIndex = 0;  // 0 SSLv2, 1 SSLv23, 2 SSLv3, 3 TLSv1, 4 TLSv1_1, 5 TLSv1_2
    int sslModeIndex = 0;     // 0 unassigned, 1 client, 2 server, 3 both
    int useTlsIndex = 0;
    int portIndex = 0;  // 0 "465", 1 "587", 2 "25"
    int mapiVariant = 0;
};

// The account as kept in the personalisation file (kMailAccount or kCertifiedMailAccount).
EmailAccount LoadEmailAccount(int account);
// Into memory only; SavePersonalisationFile writes it.
void StoreEmailAccount(int account, const EmailAccount& values);

// 465, 587 or 25.
int SmtpPortOfIndex(int portIndex);

// --- Provider table --------------------------------------------------------------------------------

inline constexpr int kSmtpKindTls = 1;
inline constexpr int kSmtpKindSsl = 2;

struct SmtpProvider {
    QStringList domains;
    QString host;
    QString port;  // "587", "465" or "25"
    QString kind;  // "TLS" or "SSL"
};
const std::vector<SmtpProvider>& SmtpProviderTable();
// The domains offered in the domain box, sorted (the single-domain rows).
QStringList SmtpProviderComboDomains();
// The host box's presets.
QStringList SmtpHostPresets();

// The text after the first "@", without a final ">"; empty without "@".
QString ExtractMailDomain(const QString& address);
// The address trimmed; of "Name <a@b>" the part inside the angle brackets.
QString ExtractMailUser(const QString& address);
// The sender's name made from the part before "@": "." and "-" as blanks, letters and blanks only,
// words capitalised.
QString SenderNameFromAddress(const QString& address);

// The SMTP fields a provider gives. `chosenDomain` is the domain box's entry (blank for
// "< Mittente >"); without a match the host is emptied and the port kept. Returns the kind.
struct SmtpAccountFields {
    QString host;
    int portIndex = 0;
    QString userName;
};
int FillSmtpFieldsFromProvider(const QString& chosenDomain, const QString& senderAddress,
                               SmtpAccountFields& fields);

// --- The message -----------------------------------------------------------------------------------

struct MailMessage {
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString body;  // plain text, lines separated by "\n"
    QStringList attachments;
};

// "mailto:" + To + "?subject=" + ... as the mail program expects it; the values are percent-encoded
// where they would cut the link ("%", "&", "?", "#"), plain texts stay as they are.
QString BuildMailtoLink(const MailMessage& message);

// --- Hand-off to the mail program -----------------------------------------------------------------

// Runs the mail tool with the arguments and no shell; the exit code, or -1 when it could not start.
using MailProgramRunner = std::function<int(const QString& program, const QStringList& arguments)>;
void InstallMailProgramRunner(MailProgramRunner runner);  // null brings back the real one

// The xdg-email arguments: --cc, --bcc (unless toOnly), --subject, --body, one --attach per file,
// the To address last.
QStringList MailProgramArguments(const MailMessage& message, bool toOnly);
// Hands the message to the desktop's mail program. 0 when handed over, else the code of the
// failure as the mail-program interface numbers them: 26 no tool, 11 an attachment missing,
// 2 the tool failed. `toolExit`, when given, receives the tool's own exit code (-1: not started).
int HandOffToMailProgram(const MailMessage& message, bool toOnly, int* toolExit = nullptr);
// Why a hand-off failed, in words, with where to set the mail program or a server instead; empty for 0.
QString MailHandOffFailureText(int code, int toolExit, const MailMessage& message);

// The text of a hand-off failure code; codes without a text give the code in decimal.
QString MapiErrorText(int code);
// Code 0 shows nothing; others "Nell'invio dell'email [" + the text + "]".
void ShowMapiError(int code);

// --- SMTP ------------------------------------------------------------------------------------------

struct SmtpSettings {
    QString host;
    int port = 465;
    int useTlsIndex = kUseExplicitTls;
    int sslVersionIndex = 1;
    bool libraryTlsDefaults = false;  // port 587: the form's TLS version does not apply
    QString userName;
    QString password;  // plain
    QString senderAddress;
    QString senderName;
    // A PEM file of the certificates to trust instead of the system's store (a private server);
    // empty: the system's. The server's certificate is always checked.
    QString certificateFile;
    // A server silent for this long once connected (no greeting; no TLS answer with implicit TLS) is
    // not waited for: it is a port of the other kind of TLS, and the error says so.
    int silentServerSeconds = 5;
};
SmtpSettings SmtpSettingsOfAccount(const EmailAccount& account);

// The header texts of the message: plain ASCII as it is, other text as RFC 2047 encoded words
// (UTF-8) of at most 75 characters, separated by a folding line break.
QByteArray EncodedHeaderText(const QString& text);
// An address list ("Mario Rossi <m@x.it>, a@b.it") with its display names quoted or encoded.
QByteArray EncodedAddressList(const QString& addresses);

// The program's Italian text of a libcurl failure, with libcurl's own detail after it. A sender,
// recipient or message the server refused is named by SendSmtpMessage with the server's answer.
QString SmtpErrorText(int curlCode, const QString& detail);
// What an SMTP reply code means, in the user's words ("casella inesistente o non disponibile" for
// 550); the class of the code for one not known.
QString SmtpReplyMeaning(int code);
// A reply of the server as the errors show it: "risposta del server " + code + ", " + its meaning +
// ": " + the server's own text.
QString SmtpReplyText(const QByteArray& reply);

enum class SmtpStage { Sent, ConnectionOrLogin, Sending };
struct SmtpOutcome {
    SmtpStage stage = SmtpStage::ConnectionOrLogin;
    QString error;
    bool sent() const { return stage == SmtpStage::Sent; }
};

// Sends one message; progress receives " -> Connessione", " -> Autenticazione" and
// " -> Invio del messaggio" as the exchange reaches them. Attachments whose file is missing are
// left out.
SmtpOutcome SendSmtpMessage(const SmtpSettings& settings, const MailMessage& message,
                            const std::function<void(const QString&)>& progress);
// SendSmtpMessage inside the wait window, then the result box. True when sent. A server or a sender
// address not set is said first, with where to set it, and nothing is tried.
bool SendEmailBySmtp(const SmtpSettings& settings, const MailMessage& message);

// --- History ---------------------------------------------------------------------------------------

// "InvioMail_" or "InvioPec_" + year + ".dat" in the archive folder.
QString GetEmailHistoryFileName(bool certified, int year);
QString GetEmailHistoryHeader();
// "Mail", "Shel", "MAPI" or "SMTP".
QString EmailModeTag(int sendMode);
// "|" + To|Subject|Attachments|Body|Cc|Bcc|tag, each field cleaned and followed by "|".
QString BuildEmailHistoryLine(const MailMessage& message, int sendMode);
// Appends the line with the date and time; a file that cannot be written is skipped.
void AppendEmailHistory(bool certified, int year, const MailMessage& message, int sendMode);

}  // namespace zel
