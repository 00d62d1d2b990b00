/*
 * Sends a message by SMTP through libcurl or hands it to the system mail program through
 * xdg-email, and words failures in Italian for the user. SendEmailBySmtp checks the settings,
 * shows progress and calls SendSmtpMessage, which builds envelope, headers and MIME parts and
 * follows the exchange through two libcurl callbacks that share one SmtpProgress. Account values
 * live at fixed positions of the personalisation data, and SmtpSettingsOfAccount turns them into
 * transfer settings. The rest supplies provider defaults, mailto links and the yearly history
 * lines. The mail program runner is shared state of the process and can be replaced.
 */
#include "output/email_sending.h"

#include "archive/personalisation.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_scrambler.h"
#include "core/text_utils.h"
#include "core/wait_window.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace zel {

namespace {

// Lines of zeultima.dat: the send mode stands apart, then the nine SMTP fields, the MAPI variant.
struct AccountLines {
    int sendMode;
    // First of five consecutive text lines; the readers add 0 to 4 in the order named here, so for
    // the ordinary account the sender name is at 581 + 4 = 585.
    int firstText;     // host, user, password, address, name
    // First of four consecutive integer lines, read with offsets 0 to 3; for the certified account
    // the port index is at 629 + 3 = 632.
    int firstInteger;  // version, mode, TLS use, port
    int mapiVariant;
};
// Row 0 is the ordinary mail account, row 1 the certified one. The numbers are positions in stored
// data, so changing one makes accounts already saved read from the wrong line.
constexpr AccountLines kAccountLines[2] = {{357, 581, 586, 636}, {623, 624, 629, 637}};

// Holds the replaceable runner in a function-local static, which is built on first use. A static
// object elsewhere can therefore reach it during start-up, whatever the order in which files are
// initialised.
MailProgramRunner& installedRunner()
{
    static MailProgramRunner runner;
    return runner;
}

// Registers a callback that empties the runner; once it has run, runMailProgram looks for the real
// program again.
StateResetRegistration resetRunner([] { installedRunner() = nullptr; });

// Gives -1 when the program is not found or does not start, otherwise an exit code with 0 for
// success. HandOffToMailProgram relies on this split: a negative value becomes code 26, a positive
// one code 2. An installed runner has to follow the same convention.
int runMailProgram(const QString& program, const QStringList& arguments)
{
    // An installed runner replaces the whole start, the search for the executable included, so it
    // also works where the program does not exist.
    if (installedRunner())
        return installedRunner()(program, arguments);
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return -1;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted())
        return -1;
    // Some mail programs keep the tool until their window closes: after a while it counts as
    // handed over.
    if (!process.waitForFinished(20000))
        return 0;
    // After a crash QProcess gives no meaningful exit code, so a fixed non-zero value stands in
    // and the hand-off counts as failed.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 2;
}

// Keeps one history record on one line with a fixed number of columns: control characters, line
// breaks among them, are dropped, and a bar inside the text becomes a blank because the bar
// separates the fields.
QString cleanHistoryField(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 32)
            continue;
        result += c == QLatin1Char('|') ? QLatin1Char(' ') : c;
    }
    return result;
}

// Percent-encodes the characters that would end or corrupt a mailto value.
QString mailtoValue(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // The percent sign is encoded in the same pass as the others, so the escapes written here
        // are not encoded again: "50% & 3" gives "50%25 %26 3".
        case '%': result += QLatin1String("%25"); break;
        case '&': result += QLatin1String("%26"); break;
        case '?': result += QLatin1String("%3F"); break;
        case '#': result += QLatin1String("%23"); break;
        default: result += c;
        }
    }
    return result;
}

// Splits at line feeds and drops the carriage return of Windows line ends. Blank lines inside the
// text stay; one empty entry at the end goes, so "a\r\n\r\nb\n" gives "a", "" and "b".
QStringList nonBlankLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Splitting an empty text gives a single empty entry; removing it makes the result an empty
    // list, and BuildMailtoLink then leaves the body out.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Accepts codes 32 to 126, and an empty text too. Tabs and line breaks fail the test, so
// EncodedHeaderText puts a subject that contains a line break into base64 instead of letting it
// start another header line.
bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// The entries of an address list, split at commas and semicolons outside quotes and angle brackets.
QStringList addressEntries(const QString& field)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    bool angle = false;
    for (const QChar c : field) {
        // A quote counts only outside angle brackets and a bracket only outside quotes, so neither
        // can open the other by mistake. The field "Alfa, Beta" <a>; b, with its quotes, gives two
        // entries: the comma is inside the quotes and the semicolon splits.
        if (c == u'"' && !angle)
            quoted = !quoted;
        else if (c == u'<' && !quoted)
            angle = true;
        else if (c == u'>' && !quoted)
            angle = false;
        if ((c == u',' || c == u';') && !quoted && !angle) {
            // Two separators in a row, or one at the end, give no empty entry.
            if (!current.trimmed().isEmpty())
                entries << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last entry has no separator after it, so it is added here.
    if (!current.trimmed().isEmpty())
        entries << current.trimmed();
    return entries;
}

// A display name as an RFC 5322 phrase: atoms as they are, other ASCII quoted, the rest encoded.
QByteArray displayName(QString name)
{
    name = name.trimmed();
    // Quotes already around the name come off first, otherwise they would be escaped and appear as
    // part of the name. The length test keeps a lone quote from counting as both the opening and
    // the closing one.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    if (!isPrintableAscii(name))
        return EncodedHeaderText(name);
    // Besides letters and digits, these characters and the blank may stand unquoted. A comma is
    // not among them, so "Alfa, Beta" gets quotes; without them a mail reader would see two
    // recipients.
    static const QString kAtomSpecials = QStringLiteral("!#$%&'*+-/=?^_`{|}~ ");
    bool atoms = true;
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && !kAtomSpecials.contains(c))
            atoms = false;
    if (atoms)
        return name.toLatin1();
    QByteArray quoted = name.toLatin1();
    // The backslash has to be doubled before the quotes are escaped; in the other order the
    // backslashes just added for the quotes would be doubled as well.
    quoted.replace("\\", "\\\\").replace("\"", "\\\"");
    return '"' + quoted + '"';
}

// Bare addresses for the envelope. It splits and extracts as EncodedAddressList does, so the To
// and Cc headers and the envelope name the same recipients.
QStringList recipientAddresses(const QString& field)
{
    QStringList result;
    for (const QString& entry : addressEntries(field)) {
        const QString address = ExtractMailUser(entry);
        if (!address.isEmpty())
            result << address;
    }
    return result;
}

// The file name of an attachment in its Content-Type and Content-Disposition: plain when ASCII,
// else RFC 2231 in the disposition and an encoded word in the type's name for older readers.
struct AttachmentHeaders {
    QByteArray type;
    QByteArray disposition;
};
AttachmentHeaders attachmentHeaders(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // MatchExtension decides by the file name and does not read the content, so a file with the
    // wrong extension gets the type of that extension.
    QString mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    if (mime.isEmpty())
        mime = QStringLiteral("application/octet-stream");
    AttachmentHeaders h;
    if (isPrintableAscii(name)) {
        QByteArray quoted = name.toLatin1();
        quoted.replace("\\", "\\\\").replace("\"", "\\\"");
        h.type = mime.toLatin1() + "; name=\"" + quoted + '"';
        h.disposition = "Content-Disposition: attachment; filename=\"" + quoted + '"';
        return h;
    }
    QByteArray encodedName = EncodedHeaderText(name);
    // EncodedHeaderText folds long results over several lines; here the words stand inside one
    // quoted value, so the folds are replaced by blanks.
    encodedName.replace("\r\n ", " ");
    h.type = mime.toLatin1() + "; name=\"" + encodedName + '"';
    // In the RFC 2231 form the charset and an empty language come before the name, divided by
    // apostrophes, so an apostrophe in the name itself must be encoded. The name "è.pdf" gives
    // UTF-8''%C3%A8.pdf.
    h.disposition = "Content-Disposition: attachment; filename*=UTF-8''" +
                    name.toUtf8().toPercentEncoding(QByteArray(), QByteArray("'()*"));
    return h;
}

// Owns a libcurl string list and frees it at the end of its scope. libcurl copies each text added,
// so temporaries may be passed, but keeps only a pointer to the list: an object given to an option
// must live until the transfer has ended. Copying one would free the same list twice.
struct CurlList {
    curl_slist* list = nullptr;
    void add(const QByteArray& text) { list = curl_slist_append(list, text.constData()); }
    ~CurlList() { curl_slist_free_all(list); }
};

// What the exchange with the server has reached, seen in the commands libcurl sends.
struct SmtpProgress {
    const std::function<void(const QString&)>* progress = nullptr;
    bool authenticating = false;
    // Set at the first MAIL FROM; after a failure it separates SmtpStage::Sending from
    // SmtpStage::ConnectionOrLogin.
    bool sending = false;
    QByteArray lastCommand;
    // The first command the server answered with a failure code, and its answer.
    QByteArray refusedCommand;
    // An empty refusal means that the server refused nothing. A refusal with an empty
    // refusedCommand means that the greeting itself was the refusal, since no command had been
    // sent yet.
    QByteArray refusal;
    // Whether the server said anything at all; the exchange given up on a silent server.
    bool answered = false;
    bool implicitTls = false;
    // Zero or less turns the watch off.
    curl_off_t silentLimit = 0;  // microseconds
    bool silent = false;
    CURL* curl = nullptr;
};

// The address between the angle brackets of "MAIL FROM:<a>" or "RCPT TO:<a>".
QString commandAddress(const QByteArray& command)
{
    const qsizetype open = command.indexOf('<');
    const qsizetype close = command.indexOf('>', open + 1);
    if (open < 0 || close < 0)
        return QString::fromUtf8(command.mid(command.indexOf(':') + 1).trimmed());
    return QString::fromUtf8(command.mid(open + 1, close - open - 1));
}

// The reply code at the start of a reply line; 0 when there is none.
int replyCode(const QByteArray& reply)
{
    bool ok = false;
    const int code = reply.left(3).toInt(&ok);
    // Only 200 to 599 count as reply codes, so a line that starts with other text or another
    // number gives 0.
    return ok && code >= 200 && code <= 599 ? code : 0;
}

// A refusal of the session itself (a protected connection or a login asked for first, the service
// closing): whatever command it answered, no address is at fault.
bool refusesTheSession(int code)
{
    return code == 421 || code == 454 || code == 530 || code == 534 || code == 535 || code == 538;
}

// What the server refused, in the user's words, with its reply; empty when it refused nothing.
QString refusalText(const SmtpProgress& state)
{
    if (state.refusal.isEmpty())
        return QString();
    const QByteArray command = state.refusedCommand.toUpper();
    const int code = replyCode(state.refusal);
    const QString reply = SmtpReplyText(state.refusal);
    QString text;
    // Code 530 covers two cases, and the reply text decides between them: with "TLS" in it the
    // remedy is another connection type, otherwise it is user name and password. This test must
    // stay before the general one for 530.
    if (code == 530 && state.refusal.toUpper().contains("TLS"))
        text = QStringLiteral("Il server accetta l'invio solo su una connessione protetta (STARTTLS): scegliere "
                              "\"utUseExplicitTLS\" nei parametri dell'account");
    else if (code == 530)
        text = QStringLiteral("Il server chiede l'autenticazione prima dell'invio: indicare nome utente e password "
                              "nei parametri dell'account");
    else if (code == 535 || code == 534 || code == 538)
        text = QStringLiteral("Nome utente o password non accettati dal server");
    else if (refusesTheSession(code))
        text = QStringLiteral("Il server non accetta la connessione in questo momento");
    else if (command.startsWith("RCPT"))
        text = QStringLiteral("Il server ha rifiutato il destinatario ") + commandAddress(state.refusedCommand);
    else if (command.startsWith("MAIL"))
        text = QStringLiteral("Il server ha rifiutato il mittente ") + commandAddress(state.refusedCommand);
    else if (command.startsWith("DATA"))
        text = QStringLiteral("Il server ha rifiutato il messaggio");
    else if (command.startsWith("AUTH"))
        text = QStringLiteral("Il server non ha accettato l'autenticazione");
    else if (command.startsWith("STARTTLS"))
        text = QStringLiteral("Il server non ha avviato la connessione protetta (STARTTLS)");
    else if (command.isEmpty())
        text = QStringLiteral("Il server ha rifiutato il collegamento");
    else
        text = QStringLiteral("Il server ha rifiutato il comando ") + QString::fromUtf8(command.left(command.indexOf(' ')));
    return text + QStringLiteral(" (") + reply + QLatin1Char(')');
}

// Gives up on a server that stays silent once connected: one that waits for a TLS handshake while
// the program waits for its greeting, or the reverse.
int watchSilence(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* state = static_cast<SmtpProgress*>(target);
    // The first reply, noted by watchCommands, ends the watch for good; slow answers later on are
    // left to the overall time limit.
    if (state->answered || state->silentLimit <= 0 || state->curl == nullptr)
        return 0;
    curl_off_t connected = 0, now = 0, secured = 0;
    curl_easy_getinfo(state->curl, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(state->curl, CURLINFO_TOTAL_TIME_T, &now);
    curl_easy_getinfo(state->curl, CURLINFO_APPCONNECT_TIME_T, &secured);
    // The times count from the start of the transfer in microseconds, and connect time is 0 until
    // the connection stands. With a limit of 10 seconds and a connection after 200000, the
    // exchange ends once the total reaches 10200000. With implicit TLS a finished handshake
    // already shows that the server speaks, so the watch stops there.
    if (connected <= 0 || (state->implicitTls && secured > 0) || now - connected < state->silentLimit)
        return 0;
    // Noted before aborting, because libcurl's own error would only say that a callback ended the
    // transfer; SendSmtpMessage gives the real cause from this flag.
    state->silent = true;
    return 1;
}

// libcurl's debug callback: reply lines arrive as HEADER_IN, commands as HEADER_OUT, and other
// kinds are ignored. It has to return 0.
int watchCommands(CURL*, curl_infotype type, char* data, size_t size, void* target)
{
    auto* state = static_cast<SmtpProgress*>(target);
    if (type == CURLINFO_HEADER_IN) {
        // The data has no terminating zero, so the size must be given.
        const QByteArray reply(data, qsizetype(size));
        state->answered = true;
        // A refused EHLO is followed by HELO: no failure of the exchange.
        if (state->refusal.isEmpty() && (reply.startsWith('4') || reply.startsWith('5'))
            && !state->lastCommand.toUpper().startsWith("EHLO")) {
            state->refusedCommand = state->lastCommand;
            state->refusal = reply;
        }
        return 0;
    }
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    // Kept up to date with each command, so that a refusal arriving next can be tied to the
    // command it answers.
    state->lastCommand = QByteArray(data, qsizetype(size)).trimmed();
    const QByteArray command = state->lastCommand.toUpper();
    // The flag lets the step text appear once, even when the login takes several AUTH commands.
    if (!state->authenticating && command.startsWith("AUTH")) {
        state->authenticating = true;
        (*state->progress)(QStringLiteral(" -> Autenticazione"));
    } else if (!state->sending && command.startsWith("MAIL FROM")) {
        state->sending = true;
        (*state->progress)(QStringLiteral(" -> Invio del messaggio"));
    }
    return 0;
}

// From index 3 on each choice pins a single version, the first constant setting the minimum and
// the MAX constant the maximum: index 3 allows TLS 1.0 and nothing newer. An index outside the
// list gets TLS 1.2.
long tlsVersionOfIndex(int index)
{
    switch (index) {
    case 0:  // SSL 2 and 3 are refused by current OpenSSL: the negotiated default stands in.
    case 1:
    case 2: return CURL_SSLVERSION_DEFAULT;
    case 3: return long(CURL_SSLVERSION_TLSv1_0) | long(CURL_SSLVERSION_MAX_TLSv1_0);
    case 4: return long(CURL_SSLVERSION_TLSv1_1) | long(CURL_SSLVERSION_MAX_TLSv1_1);
    default: return long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2);
    }
}

}  // namespace

// --- Accounts --------------------------------------------------------------------------------------

EmailAccount LoadEmailAccount(int account)
{
    // The offsets used below must match those in StoreEmailAccount, or a field would come back
    // from the line of another one.
    const AccountLines& lines = kAccountLines[account == kCertifiedMailAccount ? 1 : 0];
    EmailAccount result;
    result.sendMode = PersonalisationInteger(lines.sendMode);
    result.smtpHost = PersonalisationText(lines.firstText);
    result.userName = PersonalisationText(lines.firstText + 1);
    result.password = PersonalisationText(lines.firstText + 2);
    result.senderAddress = PersonalisationText(lines.firstText + 3);
    result.senderName = PersonalisationText(lines.firstText + 4);
    result.sslVersionIndex = PersonalisationInteger(lines.firstInteger);
    result.sslModeIndex = PersonalisationInteger(lines.firstInteger + 1);
    result.useTlsIndex = PersonalisationInteger(lines.firstInteger + 2);
    result.portIndex = PersonalisationInteger(lines.firstInteger + 3);
    result.mapiVariant = PersonalisationInteger(lines.mapiVariant);
    return result;
}

// The counterpart of LoadEmailAccount, writing through the references that the personalisation
// accessors return. The password is stored just as it stands in the values, so the caller supplies
// it in the same form that loading gives.
void StoreEmailAccount(int account, const EmailAccount& values)
{
    const AccountLines& lines = kAccountLines[account == kCertifiedMailAccount ? 1 : 0];
    PersonalisationInteger(lines.sendMode) = values.sendMode;
    PersonalisationText(lines.firstText) = values.smtpHost;
    PersonalisationText(lines.firstText + 1) = values.userName;
    PersonalisationText(lines.firstText + 2) = values.password;
    PersonalisationText(lines.firstText + 3) = values.senderAddress;
    PersonalisationText(lines.firstText + 4) = values.senderName;
    PersonalisationInteger(lines.firstInteger) = values.sslVersionIndex;
    PersonalisationInteger(lines.firstInteger + 1) = values.sslModeIndex;
    PersonalisationInteger(lines.firstInteger + 2) = values.useTlsIndex;
    PersonalisationInteger(lines.firstInteger + 3) = values.portIndex;
    PersonalisationInteger(lines.mapiVariant) = values.mapiVariant;
}

// Index 0 and any index outside the list give 465. FillSmtpFieldsFromProvider makes the reverse
// step and has to keep the same order.
int SmtpPortOfIndex(int portIndex)
{
    return portIndex == 1 ? 587 : portIndex == 2 ? 25 : 465;
}

// --- Provider table --------------------------------------------------------------------------------

const std::vector<SmtpProvider>& SmtpProviderTable()
{
    // Built once, on the first call. The first row that matches wins, and ports and kinds are
    // compared as exact strings: a port other than "587" or "25" ends up as index 0, a kind other
    // than "TLS" as SSL.
    static const std::vector<SmtpProvider> table = [] {
        const auto row = [](std::initializer_list<const char*> domains, const char* host, const char* port,
                            const char* kind) {
            SmtpProvider p;
            for (const char* d : domains)
                p.domains << QString::fromLatin1(d);
            p.host = QString::fromLatin1(host);
            p.port = QString::fromLatin1(port);
            p.kind = QString::fromLatin1(kind);
            return p;
        };
        return std::vector<SmtpProvider>{
            row({"gmail.com"}, "smtp.gmail.com", "587", "TLS"),
            row({"googlemail.com"}, "smtp.gmail.com", "587", "TLS"),
            row({"outlook.com"}, "smtp-mail.outlook.com", "587", "TLS"),
            row({"outlook.it"}, "smtp-mail.outlook.com", "587", "TLS"),
            row({"hotmail.com"}, "smtp-mail.outlook.com", "587", "TLS"),
            row({"hotmail.it"}, "smtp-mail.outlook.com", "587", "TLS"),
            row({"live.com"}, "smtp-mail.outlook.com", "587", "TLS"),
            row({"live.it"}, "smtp-mail.outlook.com", "587", "TLS"),
            row({"msn.com"}, "smtp-mail.outlook.com", "587", "TLS"),
            row({"icloud.com"}, "smtp.mail.me.com", "587", "TLS"),
            row({"me.com"}, "smtp.mail.me.com", "587", "TLS"),
            row({"gmx.com"}, "mail.gmx.com", "587", "TLS"),
            row({"gmx.it"}, "mail.gmx.com", "587", "TLS"),
            row({"mail.com"}, "smtp.mail.com", "587", "TLS"),
            row({"libero.it"}, "smtp.libero.it", "465", "SSL"),
            row({"virgilio.it"}, "out.virgilio.it", "465", "SSL"),
            row({"tim.it"}, "out.virgilio.it", "465", "SSL"),
            row({"alice.it"}, "out.alice.it", "465", "SSL"),
            row({"tin.it"}, "mail.tin.it", "465", "SSL"),
            row({"tiscali.it"}, "smtp.tiscali.it", "465", "SSL"),
            row({"fastwebnet.it"}, "smtp.fastwebnet.it", "465", "SSL"),
            row({"yahoo.com"}, "smtp.mail.yahoo.com", "465", "SSL"),
            row({"yahoo.it"}, "smtp.mail.yahoo.com", "465", "SSL"),
            row({"aruba.it"}, "smtps.aruba.it", "465", "SSL"),
            row({"email.it"}, "smtp.email.it", "465", "SSL"),
            row({"inwind.it"}, "smtp.inwind.it", "465", "SSL"),
            row({"pec.it", "arubapec.it", "pec.aruba.it", "cert.aruba.it"}, "smtps.pec.aruba.it", "465", "SSL"),
            row({"aol.com"}, "smtp.aol.com", "587", "SSL"),
            row({"zoho.com"}, "smtp.zoho.com", "587", "SSL"),
            row({"teletu.it"}, "smtp.teletu.it", "25", "TLS"),
            row({"vodafone.it"}, "smtp.vodafone.it", "25", "TLS"),
        };
    }();
    return table;
}

// Offers the rows with a single domain, sorted without regard to case. The row that groups several
// domains for one host stays out of the list but is still found when a domain is looked up.
QStringList SmtpProviderComboDomains()
{
    QStringList domains;
    for (const SmtpProvider& p : SmtpProviderTable())
        if (p.domains.size() == 1)
            domains << p.domains.first();
    domains.sort(Qt::CaseInsensitive);
    return domains;
}

QStringList SmtpHostPresets()
{
    return {QStringLiteral("smtp.gmail.com"), QStringLiteral("smtp-mail.outlook.com"),
            QStringLiteral("smtp.libero.it"), QStringLiteral("smtps.aruba.it"), QStringLiteral("smtps.pec.aruba.it")};
}

// Takes what follows the first "@" and drops a closing bracket, so both a plain address and the
// form "Name <address>" work. Without an "@" the result is empty, and no provider row matches it.
QString ExtractMailDomain(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0)
        return QString();
    QString domain = address.mid(at + 1, 999);
    if (domain.endsWith(QLatin1Char('>')))
        domain.chop(1);
    return domain;
}

// Returns the whole address, not the part before the "@": the text between the brackets, or the
// trimmed input when there are none. If the closing bracket is missing, everything after the
// opening one is taken.
QString ExtractMailUser(const QString& address)
{
    QString text = address.trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    if (open < 0)
        return text;
    text = text.mid(open + 1);
    const qsizetype close = text.indexOf(QLatin1Char('>'));
    return close < 0 ? text : text.left(close);
}

QString SenderNameFromAddress(const QString& address)
{
    QString name = LowerCaseText(TrimControlChars(address).trimmed());
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    if (at >= 0)
        name.truncate(at);
    // Dots and hyphens become blanks before KeepLettersAndBlanks runs, so "alfa.beta" reaches it
    // as two words instead of running together.
    name.replace(QLatin1Char('.'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    return CapitaliseWords(KeepLettersAndBlanks(name)).trimmed();
}

// Fills host, port index and user name, and returns the connection kind. A chosen domain takes
// precedence over that of the sender address. When no row matches, the host is emptied, the port
// index keeps its value and the kind is SSL; the user name is set in both cases.
int FillSmtpFieldsFromProvider(const QString& chosenDomain, const QString& senderAddress,
                               SmtpAccountFields& fields)
{
    const QString domain = IsBlank(chosenDomain) ? ExtractMailDomain(senderAddress) : chosenDomain;
    int kind = kSmtpKindSsl;
    bool found = false;
    for (const SmtpProvider& p : SmtpProviderTable()) {
        for (const QString& d : p.domains) {
            if (d.compare(domain, Qt::CaseInsensitive) != 0)
                continue;
            fields.host = p.host;
            fields.portIndex = p.port == QLatin1String("587") ? 1 : p.port == QLatin1String("25") ? 2 : 0;
            kind = p.kind == QLatin1String("TLS") ? kSmtpKindTls : kSmtpKindSsl;
            found = true;
            // Leaves only the inner loop; the test on found below it ends the outer one.
            break;
        }
        if (found)
            break;
    }
    if (!found)
        fields.host.clear();
    fields.userName = ExtractMailUser(senderAddress);
    return kind;
}

// --- The message -----------------------------------------------------------------------------------

QString BuildMailtoLink(const MailMessage& m)
{
    QString link = QStringLiteral("mailto:") + mailtoValue(m.to) + QStringLiteral("?subject=") + mailtoValue(m.subject);
    if (!IsBlank(m.cc))
        link += QStringLiteral("&CC=") + mailtoValue(m.cc);
    if (!IsBlank(m.bcc))
        link += QStringLiteral("&BCC=") + mailtoValue(m.bcc);
    const QStringList lines = nonBlankLines(m.body);
    if (!lines.isEmpty()) {
        link += QStringLiteral("&Body=");
        for (const QString& line : lines) {
            QString clean = RemoveControlChars(TrimControlChars(CollapseDoubleBlanks(line)));
            clean.replace(QLatin1Char('"'), QLatin1Char('\''));
            // The encoded line feed is added after mailtoValue, which would otherwise turn its
            // percent sign into "%25". Each line gets one, the last included.
            link += mailtoValue(clean) + QStringLiteral("%0A");
        }
    }
    if (!m.attachments.isEmpty()) {
        link += QStringLiteral("&Attach=") + mailtoValue(m.attachments.first());
        for (qsizetype i = 1; i < m.attachments.size(); ++i)
            link += QStringLiteral("%0A") + mailtoValue(m.attachments[i]);
    }
    return link;
}

// --- Hand-off to the mail program -----------------------------------------------------------------

void InstallMailProgramRunner(MailProgramRunner runner)
{
    installedRunner() = std::move(runner);
}

// Arguments for xdg-email, passed as separate strings, so they need no shell quoting. With toOnly
// the Cc and Bcc recipients are left out of the call.
QStringList MailProgramArguments(const MailMessage& m, bool toOnly)
{
    QStringList arguments;
    if (!toOnly && !IsBlank(m.cc))
        arguments << QStringLiteral("--cc") << m.cc.trimmed();
    if (!toOnly && !IsBlank(m.bcc))
        arguments << QStringLiteral("--bcc") << m.bcc.trimmed();
    if (!IsBlank(m.subject))
        arguments << QStringLiteral("--subject") << m.subject;
    // An empty body is passed as two blanks, so the option always has a value with some content.
    arguments << QStringLiteral("--body") << (m.body.isEmpty() ? QStringLiteral("  ") : m.body);
    for (const QString& file : m.attachments)
        arguments << QStringLiteral("--attach") << file;
    // xdg-email takes one address list; the recipients are kept apart by commas.
    arguments << m.to.trimmed();
    return arguments;
}

// Returns 0 for success, 11 for a missing attachment, 26 when the tool could not be started and 2
// for any other failure; the numbers are entries of the table in MapiErrorText. toolExit may be
// null; otherwise it receives the tool's own code, which MailHandOffFailureText needs to explain a
// 2.
int HandOffToMailProgram(const MailMessage& m, bool toOnly, int* toolExit)
{
    // Set at once, so the caller's variable holds a defined value even when a missing attachment
    // ends the call before the tool runs.
    if (toolExit)
        *toolExit = 0;
    for (const QString& file : m.attachments)
        if (!FileExists(file))
            return 11;
    const int exit = runMailProgram(QStringLiteral("xdg-email"), MailProgramArguments(m, toOnly));
    if (toolExit)
        *toolExit = exit;
    if (exit < 0)
        return 26;
    return exit == 0 ? 0 : 2;
}

QString MailHandOffFailureText(int code, int toolExit, const MailMessage& m)
{
    static const QString otherWay =
        QStringLiteral("impostare il programma di posta del sistema, oppure spuntare \"Consenti la modifica dei "
                       "Parametri\" nella pagina \"Parametri\", scegliere \"SMTP\" e indicare l'\"Host SMTP\"");
    switch (code) {
    case 0: return QString();
    case 11:
        // The code does not say which file was missing, so the files are checked again. If the
        // missing one has turned up since, the general text below is used.
        for (const QString& file : m.attachments)
            if (!FileExists(file))
                return QStringLiteral("Allegato non trovato: ") + file;
        return QStringLiteral("Allegato non trovato");
    case 26:
        return QStringLiteral("Nessun programma di posta trovato (xdg-email non è installato): ") + otherWay;
    default: break;
    }
    // The exit codes xdg-email gives.
    QString reason;
    // Reached for the failures in which the tool did run; its own exit code tells more than the
    // single code 2.
    switch (toolExit) {
    case 1: reason = QStringLiteral("il programma di posta non ha accettato gli indirizzi o gli argomenti"); break;
    case 2: reason = QStringLiteral("un allegato non esiste"); break;
    case 3: reason = QStringLiteral("nessun programma di posta è impostato nel sistema"); break;
    case 4: reason = QStringLiteral("il programma di posta non ha preso il messaggio"); break;
    case 5: reason = QStringLiteral("permesso negato al programma di posta"); break;
    default:
        reason = QStringLiteral("il programma di posta è terminato con il codice ") + QString::number(toolExit);
        break;
    }
    return QStringLiteral("Il messaggio non è stato consegnato al programma di posta: ") + reason + QStringLiteral("; ")
           + otherWay;
}

// The position in the table is the MAPI code, so an entry must not be moved, and the limit of 26
// has to grow with the table. Codes without a text, such as 7, and codes outside the range come
// back as the bare number.
QString MapiErrorText(int code)
{
    static const char* const texts[] = {
        nullptr,
        "Utente interrotto",
        "Invio Mancato",
        "Login Fallito",
        "Disco Pieno",
        "Memoria insufficiente",
        "Accesso negato",
        nullptr,
        "Troppe sessioni aperte",
        "Troppi file",
        "Troppi destinatari",
        "Allegato non trovato",
        "Errore nell'apertura dell'allegato",
        "Allegato errore di scrittura",
        "Destinatario Sconosciuto",
        "BAD RECIPTYPE",
        "Non vi sono messaggi",
        "Messaggio non valido",
        "Testo troppo grande",
        "Sessione non valida",
        "Tipo non supportato",
        "Destinatario ambiguo",
        "Messaggio in uso",
        "Rete interrotta",
        "Campi non validi",
        "Destinatari non validi",
        "MAPI non supportato",
    };
    if (code > 0 && code <= 26 && texts[code] != nullptr)
        return QString::fromUtf8(texts[code]);
    return QString::number(code);
}

void ShowMapiError(int code)
{
    if (code == 0)
        return;
    ShowErrorWithDetail(QStringLiteral("Nell'invio dell'email ["), MapiErrorText(code) + QLatin1Char(']'));
}

// --- SMTP ------------------------------------------------------------------------------------------

QByteArray EncodedHeaderText(const QString& text)
{
    // Plain ASCII goes out unencoded, which keeps ordinary subjects readable in the message
    // source.
    if (isPrintableAscii(text))
        return text.toLatin1();
    // 45 bytes of UTF-8 make 60 of base64: a word of 72 characters, a character never cut in two.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        // A character outside the basic plane takes two UTF-16 units; converting them together
        // keeps it valid, and the index then moves past both.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            length = 2;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        // Fifty letters "è" of two bytes each make words of 44, 44 and 12 bytes: a 23rd letter
        // would bring the first word to 46.
        if (chunk.size() + bytes.size() > 45) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArray result;
    for (const QByteArray& word : words) {
        // Words are joined by a line break and a blank, the folding of mail headers. A reader
        // ignores the white space between neighbouring encoded words, so the text comes back
        // without gaps.
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return result;
}

// The value of a To or Cc header. Only the display name is encoded, while the address stays as
// typed in UTF-8; entries without an address are left out.
QByteArray EncodedAddressList(const QString& addresses)
{
    QByteArray result;
    for (const QString& entry : addressEntries(addresses)) {
        const QString address = ExtractMailUser(entry);
        if (address.isEmpty())
            continue;
        if (!result.isEmpty())
            result += ", ";
        const qsizetype open = entry.indexOf(u'<');
        // With the bracket in first position there is no name before it, and the address is
        // written alone.
        const QString name = open > 0 ? entry.left(open).trimmed() : QString();
        if (name.isEmpty())
            result += address.toUtf8();
        else
            result += displayName(name) + " <" + address.toUtf8() + '>';
    }
    return result;
}

// Texts for particular codes come first; other codes from 400 to 599 fall back to their class,
// temporary or permanent. A code outside both classes counts as not recognised.
QString SmtpReplyMeaning(int code)
{
    switch (code) {
    case 421: return QStringLiteral("servizio non disponibile, il server chiude la connessione");
    case 450: return QStringLiteral("casella non disponibile al momento");
    case 451: return QStringLiteral("errore temporaneo del server");
    case 452: return QStringLiteral("spazio insufficiente sul server");
    case 454: return QStringLiteral("connessione protetta o autenticazione non disponibili al momento");
    case 500: return QStringLiteral("comando non riconosciuto");
    case 501: return QStringLiteral("parametri non validi");
    case 502: return QStringLiteral("comando non previsto dal server");
    case 503: return QStringLiteral("comandi in ordine errato");
    case 504: return QStringLiteral("parametro non previsto dal server");
    case 521:
    case 556: return QStringLiteral("il dominio non riceve posta");
    case 530: return QStringLiteral("connessione protetta o autenticazione richiesta");
    case 534: return QStringLiteral("metodo di autenticazione troppo debole");
    case 535: return QStringLiteral("credenziali non accettate");
    case 538: return QStringLiteral("autenticazione possibile solo su connessione protetta");
    case 550: return QStringLiteral("casella inesistente o non disponibile, o invio non consentito");
    case 551: return QStringLiteral("utente non locale");
    case 552: return QStringLiteral("spazio esaurito o messaggio troppo grande");
    case 553: return QStringLiteral("indirizzo non consentito");
    case 554: return QStringLiteral("transazione non riuscita");
    case 555: return QStringLiteral("parametri dell'indirizzo non riconosciuti");
    default: break;
    }
    if (code >= 400 && code < 500)
        return QStringLiteral("errore temporaneo");
    if (code >= 500 && code < 600)
        return QStringLiteral("errore permanente");
    return QStringLiteral("risposta non riconosciuta");
}

QString SmtpReplyText(const QByteArray& reply)
{
    const QByteArray line = reply.trimmed();
    const int code = replyCode(line);
    if (code == 0)
        return QStringLiteral("risposta del server: ") + QString::fromUtf8(line);
    // "550-..." and "550 ..." alike: the text after the code and its separator.
    const QString text = QString::fromUtf8(line.mid(4)).trimmed();
    return QStringLiteral("risposta del server ") + QString::number(code) + QStringLiteral(", ") + SmtpReplyMeaning(code)
           + (text.isEmpty() ? QString() : QStringLiteral(": ") + text);
}

// Words a libcurl result for which no server refusal was recorded. The detail, when present,
// follows in brackets, so the technical cause stays visible next to the advice.
QString SmtpErrorText(int curlCode, const QString& detail)
{
    QString text;
    switch (curlCode) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: text = QStringLiteral("Indirizzo del server SMTP non valido"); break;
    case CURLE_COULDNT_RESOLVE_HOST:
        text = QStringLiteral("Server SMTP non trovato: controllare il nome dell'host");
        break;
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Impossibile collegarsi al server SMTP: controllare l'host e la porta");
        break;
    case CURLE_OPERATION_TIMEDOUT: text = QStringLiteral("Il server SMTP non risponde (tempo scaduto)"); break;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR: text = QStringLiteral("Nome utente o password non accettati dal server"); break;
    // Arises when TLS was demanded through CURLUSESSL_ALL and the server does not provide it; the
    // exchange then ends before login and content are sent.
    case CURLE_USE_SSL_FAILED:
        text = QStringLiteral("Il server non offre la connessione protetta (TLS) richiesta: il messaggio non è stato "
                              "inviato, per non trasmettere in chiaro la password e il contenuto. Scegliere "
                              "un'altra porta o un altro tipo di connessione nei parametri dell'account");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        text = QStringLiteral("Connessione protetta (SSL/TLS) non riuscita: controllare la porta e il tipo di "
                              "connessione");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        text = QStringLiteral("Il certificato del server non è valido o non è riconosciuto come attendibile");
        break;
    case CURLE_READ_ERROR: text = QStringLiteral("Impossibile leggere un allegato"); break;
    case CURLE_OUT_OF_MEMORY: text = QStringLiteral("Memoria insufficiente"); break;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        text = QStringLiteral("La connessione con il server si è interrotta");
        break;
    case CURLE_WEIRD_SERVER_REPLY: text = QStringLiteral("Risposta inattesa dal server SMTP"); break;
    default: text = QStringLiteral("Errore di comunicazione con il server SMTP"); break;
    }
    return detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + QLatin1Char(')');
}

SmtpSettings SmtpSettingsOfAccount(const EmailAccount& account)
{
    SmtpSettings s;
    s.host = account.smtpHost.trimmed();
    s.port = SmtpPortOfIndex(account.portIndex);
    // A host typed as "name:port" reaches a server on a port outside the three of the list.
    const qsizetype colon = s.host.lastIndexOf(QLatin1Char(':'));
    bool numeric = false;
    // The colon must have a name before it. "mail:2525" gives host "mail" and port 2525, while
    // "mail:abc" or "mail:70000" keeps the whole text as host, with the port from the list.
    const int typedPort = colon > 0 ? s.host.mid(colon + 1).toInt(&numeric) : 0;
    if (numeric && typedPort > 0 && typedPort < 65536) {
        s.port = typedPort;
        s.host.truncate(colon);
    }
    s.useTlsIndex = account.useTlsIndex;
    s.sslVersionIndex = account.sslVersionIndex;
    // Follows the port chosen in the list, even when a typed port has replaced it. With index 1
    // SendSmtpMessage sets no TLS version and libcurl decides.
    s.libraryTlsDefaults = account.portIndex == 1;
    s.userName = account.userName;
    // The conversion happens here and not when loading, so EmailAccount carries the stored form
    // and SmtpSettings the form given to the server.
    s.password = ScrambleText(account.password);
    s.senderAddress = account.senderAddress.trimmed();
    s.senderName = account.senderName;
    return s;
}

// Runs one complete exchange and returns when it has ended, with progress called from inside it
// for each step. Host and sender address must already be filled; SendEmailBySmtp checks them
// beforehand.
SmtpOutcome SendSmtpMessage(const SmtpSettings& settings, const MailMessage& message,
                            const std::function<void(const QString&)>& progress)
{
    // Global initialisation runs once per process; if it failed, every call ends at the check
    // below with an error.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    SmtpOutcome outcome;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(initialised ? curl_easy_init() : nullptr,
                                                            curl_easy_cleanup);
    if (!curl) {
        outcome.error = QStringLiteral("libcurl non disponibile");
        return outcome;
    }
    CURL* c = curl.get();
    const bool implicitTls = settings.useTlsIndex == kUseImplicitTls;
    // The scheme decides when TLS starts: "smtps" opens the connection with the handshake, "smtp"
    // begins in clear text and can move to TLS through STARTTLS.
    const QByteArray url = (implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
                           settings.host.toUtf8() + ':' + QByteArray::number(settings.port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Asked for TLS, the exchange has it or does not take place: never the login in clear text.
    switch (settings.useTlsIndex) {
    case kUseExplicitTls:
    case kUseRequireTls:
    case kUseImplicitTls: curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)); break;
    default: curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE)); break;
    }
    if (!settings.libraryTlsDefaults)
        curl_easy_setopt(c, CURLOPT_SSLVERSION, tlsVersionOfIndex(settings.sslVersionIndex));
    const QByteArray certificates = QFile::encodeName(settings.certificateFile);
    if (!settings.certificateFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, certificates.constData());
    // libcurl copies string options, so these local arrays need not outlive the calls. That does
    // not hold for the lists and the MIME structure set further down.
    const QByteArray user = settings.userName.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    // Without a user name no login is attempted, as for a server that accepts mail without one.
    if (!settings.userName.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = '<' + settings.senderAddress.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    CurlList recipients;
    // To, Cc and Bcc all go into the envelope, which alone decides who receives the message; the
    // headers only show what the recipients see.
    for (const QString* field : {&message.to, &message.cc, &message.bcc})
        for (const QString& address : recipientAddresses(*field))
            recipients.add('<' + address.toUtf8() + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.list);

    // The headers: the Bcc addresses go only into the envelope.
    CurlList headers;
    const QByteArray fromHeader = IsBlank(settings.senderName)
                                      ? settings.senderAddress.toUtf8()
                                      : displayName(settings.senderName) + " <" + settings.senderAddress.toUtf8() + '>';
    // The RFC 2822 format writes day and month names in English whatever the system language.
    headers.add("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    headers.add("From: " + fromHeader);
    headers.add("Reply-To: " + settings.senderAddress.toUtf8());
    headers.add("To: " + EncodedAddressList(message.to));
    if (!message.cc.trimmed().isEmpty())
        headers.add("Cc: " + EncodedAddressList(message.cc));
    headers.add("Subject: " + EncodedHeaderText(message.subject));
    QString domain = ExtractMailDomain(settings.senderAddress).trimmed();
    // An identifier needs something after the "@", and in plain ASCII. A sender without a usable
    // domain therefore gets "localhost".
    if (domain.isEmpty() || !isPrintableAscii(domain))
        domain = QStringLiteral("localhost");
    headers.add("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                domain.toLatin1() + '>');
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);

    // The text goes as UTF-8, every character kept; line ends as the mail standard wants them.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(c), curl_mime_free);
    QString body = message.body;
    // All line ends first become a single line feed and only then CR LF; replacing line feeds
    // directly would turn an existing CR LF into CR CR LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    body.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray text = body.toUtf8();
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_data(part, text.constData(), size_t(text.size()));
    curl_mime_type(part, "text/plain; charset=utf-8");
    curl_mime_encoder(part, "quoted-printable");
    // Each list sits behind its own pointer: if the vector held the lists directly, its growth
    // would copy them and free lists that MIME parts still use.
    std::vector<std::unique_ptr<CurlList>> partHeaders;
    for (const QString& line : message.attachments) {
        // Blank entries and paths that lead to no file are passed over, and the message goes out
        // without them; HandOffToMailProgram, by contrast, stops at a missing file.
        if (IsBlank(line))
            continue;
        const QString path = FindExistingPath(line.trimmed());
        if (!QFileInfo(path).isFile())
            continue;
        curl_mimepart* file = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(file, QFile::encodeName(path).constData()) != CURLE_OK)
            continue;
        const AttachmentHeaders names = attachmentHeaders(path);
        curl_mime_type(file, names.type.constData());
        partHeaders.push_back(std::make_unique<CurlList>());
        // Setting the file data also gives the part a name, from which libcurl would write its own
        // disposition; this header takes its place.
        partHeaders.back()->add(names.disposition);
        // The final 0 leaves the list with CurlList; with 1 libcurl would free it too.
        curl_mime_headers(file, partHeaders.back()->list, 0);
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    SmtpProgress state;
    const std::function<void(const QString&)> none = [](const QString&) {};
    // An empty function stands in when the caller gives none, so the callbacks can call through
    // the pointer without a test.
    state.progress = progress ? &progress : &none;
    state.curl = c;
    state.implicitTls = implicitTls;
    // A negative setting becomes 0, which turns the watch off. The conversion comes before the
    // multiplication, which would overflow an int from 2148 seconds on.
    state.silentLimit = curl_off_t(std::max(settings.silentServerSeconds, 0)) * 1000000;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchCommands);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &state);
    // libcurl calls watchSilence only while its progress meter is not switched off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchSilence);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);
    // The debug callback runs only in verbose mode. Without this line no command would be seen:
    // refusals would lose their text, and a failure while sending would be reported as one of
    // connection or login.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Limits the whole exchange, attachments included, to five minutes; the line above limits only
    // the connection phase.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);

    (*state.progress)(QStringLiteral(" -> Connessione"));
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        outcome.stage = SmtpStage::Sent;
        return outcome;
    }
    // Everything before the first envelope command is the connection, the TLS or the login.
    outcome.stage = state.sending ? SmtpStage::Sending : SmtpStage::ConnectionOrLogin;
    const QString port = QString::number(settings.port);
    // Checked before the other causes: after an abort by watchSilence there is no refusal to show.
    // The advice depends on which side was waiting, the server for a handshake or the program for
    // a reply.
    if (state.silent) {
        outcome.error = implicitTls
                            ? QStringLiteral("Il server non ha avviato la connessione protetta (SSL/TLS implicito) "
                                             "sulla porta ")
                                  + port
                                  + QStringLiteral(": la porta usa probabilmente TLS esplicito (STARTTLS, di solito "
                                                   "la 587 o la 25); scegliere \"utUseExplicitTLS\" nei "
                                                   "parametri dell'account")
                            : QStringLiteral("Il server non ha inviato il saluto SMTP sulla porta ") + port
                                  + QStringLiteral(": la porta attende probabilmente una connessione protetta "
                                                   "SSL/TLS implicita (di solito la 465); scegliere "
                                                   "\"utUseImplicitTLS\" nei parametri dell'account");
        const int seconds = settings.silentServerSeconds;
        outcome.error += QStringLiteral(" (nessuna risposta in ") + QString::number(seconds)
                         + (seconds == 1 ? QStringLiteral(" secondo)") : QStringLiteral(" secondi)"));
        return outcome;
    }
    // A refusal names what was refused; a failure without one is the connection's.
    outcome.error = refusalText(state);
    // A server that answers in clear text where the program began TLS: a port of explicit TLS.
    const QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)).trimmed();
    // The three phrases are what OpenSSL reports when plain text arrives in place of a TLS record.
    // A refusal already worded takes precedence.
    if (outcome.error.isEmpty() && implicitTls && code == CURLE_SSL_CONNECT_ERROR
        && (detail.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive)
            || detail.contains(QLatin1String("packet length too long"), Qt::CaseInsensitive)
            || detail.contains(QLatin1String("unknown protocol"), Qt::CaseInsensitive)))
        outcome.error = QStringLiteral("Il server risponde senza connessione protetta sulla porta ") + port
                        + QStringLiteral(": la porta usa TLS esplicito (STARTTLS), non SSL/TLS implicito; scegliere "
                                         "\"utUseExplicitTLS\" nei parametri dell'account (")
                        + detail + QLatin1Char(')');
    if (outcome.error.isEmpty())
        outcome.error = SmtpErrorText(int(code), detail);
    return outcome;
}

// Empty when the transfer can be tried. Host and sender are checked in that order, and the first
// one missing is named.
QString SmtpSettingsMissingText(const SmtpSettings& settings)
{
    static const QString where = QStringLiteral(": indicarlo nella pagina \"Parametri\" di questa finestra, dopo "
                                                "aver spuntato \"Consenti la modifica dei Parametri\"");
    if (IsBlank(settings.host))
        return QStringLiteral("Nessun server di posta impostato (\"Host SMTP\" vuoto)") + where;
    if (IsBlank(settings.senderAddress))
        return QStringLiteral("Nessun indirizzo del mittente impostato (\"Mail\" vuoto)") + where;
    return QString();
}

// The interactive way to send: it blocks until the exchange ends, and each outcome closes with a
// message box. The result is true only for a message that was sent.
bool SendEmailBySmtp(const SmtpSettings& settings, const MailMessage& message)
{
    const QString missing = SmtpSettingsMissingText(settings);
    if (!missing.isEmpty()) {
        ShowPlainBox(QStringLiteral("Errore: il messaggio non è stato inviato. ") + missing, DomandPicture::Warning);
        return false;
    }
    const QString status = QStringLiteral("Invio Mail a: ") + message.to;
    ShowWaitMessage(status);
    SmtpOutcome outcome;
    {
        // The window is hidden when this block ends, even through an exception, and so before the
        // result box appears.
        struct HideWait {
            ~HideWait() { HideWaitWindow(); }
        } hide;
        // Each step replaces the previous one after the fixed status text, which is why the step
        // texts begin with a blank and an arrow.
        outcome = SendSmtpMessage(settings, message, [&](const QString& step) { SetWaitText(status + step); });
    }
    switch (outcome.stage) {
    case SmtpStage::Sent:
        ShowPlainBox(QStringLiteral("Messaggio inviato con successo!"), DomandPicture::Information);
        break;
    case SmtpStage::ConnectionOrLogin:
        ShowPlainBox(QStringLiteral("Errore di connessione o autenticazione: ") + outcome.error, DomandPicture::Warning);
        break;
    case SmtpStage::Sending:
        ShowPlainBox(QStringLiteral("Errore durante l'invio del messaggio: ") + outcome.error, DomandPicture::Warning);
        break;
    }
    return outcome.sent();
}

// --- History ---------------------------------------------------------------------------------------

QString GetEmailHistoryFileName(bool certified, int year)
{
    return BuildFilePath(GetArchiveRootFolder(), (certified ? QStringLiteral("InvioPec_") : QStringLiteral("InvioMail_")) +
                                                     QString::number(year) + QStringLiteral(".dat"));
}

QString GetEmailHistoryHeader()
{
    // The order of the columns has to match BuildEmailHistoryLine; changing one without the other
    // shifts the fields under the wrong titles.
    return QStringLiteral("Data|A|Oggetto|Allegato|Testo|Cc|Ccn|Tp Invio|");
}

QString EmailModeTag(int sendMode)
{
    switch (sendMode) {
    case kSendByShell: return QStringLiteral("Shel");
    case kSendByMapi: return QStringLiteral("MAPI");
    case kSendBySmtp: return QStringLiteral("SMTP");
    default: return QStringLiteral("Mail");
    }
}

QString BuildEmailHistoryLine(const MailMessage& m, int sendMode)
{
    // The first bar closes the "Data" column, which gets no text here; the seven fields that
    // follow stand under the remaining titles in order.
    QString line = QStringLiteral("|");
    for (const QString& field : {m.to, m.subject, m.attachments.join(QLatin1Char('\n')), m.body, m.cc, m.bcc,
                                 EmailModeTag(sendMode)})
        line += cleanHistoryField(field) + QLatin1Char('|');
    return line;
}

void AppendEmailHistory(bool certified, int year, const MailMessage& message, int sendMode)
{
    AppendLineToTextFile(BuildEmailHistoryLine(message, sendMode), GetEmailHistoryFileName(certified, year), true);
}

}  // namespace zel
