/*
 * Checks the mail side of the program from the texts it builds to the messages a server receives.
 * The first tests compare links, history lines, provider data and error texts directly; the later
 * ones send through a mail tool, the shell or SMTP, and drive the mail form by scripts that stand
 * in for the user while it runs modally. FakeSmtpServer refuses logins or messages on request,
 * while TlsSmtpServer gives back each message already parsed, as JSON. Message boxes are collected
 * by dialogs(), which a test clears before counting again. Runners, handlers, WorkingYear and the
 * last-result flags are global, so the order of steps inside a test matters.
 */
#include "output/email_form.h"
#include "output/email_sending.h"
#include "output/tests/fake_smtp_server.h"
#include "output/tests/tls_smtp_server.h"

#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/modal_forms.h"
#include "core/shell_open.h"
#include "core/text_scrambler.h"
#include "core/window_positions.h"
#include "core/xml_view_form.h"
#include "output/email_texts.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/window_reopening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

using EmailTest = ProgramFolderTest;

// Blanks stay as they are in the link, while line breaks and the characters that have a meaning in
// a URL are percent-encoded.
TEST_F(EmailTest, MailtoLinkKeepsThePlainTextsAndEncodesWhatWouldCutIt)
{
    MailMessage m;
    m.to = QStringLiteral("T");
    m.cc = QStringLiteral("C");
    // A copy address of blanks alone counts as empty, so no BCC parameter is expected in the link.
    m.bcc = QStringLiteral("  ");
    m.subject = QStringLiteral("S");
    m.body = QStringLiteral("L1\nL2\n");
    m.attachments = {QStringLiteral("P")};
    EXPECT_EQ(BuildMailtoLink(m), QStringLiteral("mailto:T?subject=S&CC=C&Body=L1%0AL2%0A&Attach=P"));

    // Double quotes become apostrophes and a run of blanks shrinks to one. Several attachments
    // share a single Attach parameter, parted by an encoded line break.
    m.body = QStringLiteral("Dite \"si\"   grazie\n");
    m.attachments = {QStringLiteral("/a/P1"), QStringLiteral("/a/P2")};
    EXPECT_EQ(BuildMailtoLink(m),
              QStringLiteral("mailto:T?subject=S&CC=C&Body=Dite 'si' grazie%0A&Attach=/a/P1%0A/a/P2"));

    // Left as they are, these would end the subject early or be read as an escape: & starts a new
    // parameter, # the fragment, and % an escape sequence. The empty body and the empty attachment
    // list drop their parameters altogether.
    m.subject = QStringLiteral("Prezzi & sconti 10% #1?");
    m.body.clear();
    m.attachments.clear();
    EXPECT_EQ(BuildMailtoLink(m), QStringLiteral("mailto:T?subject=Prezzi %26 sconti 10%25 %231%3F&CC=C"));
}

TEST_F(EmailTest, HistoryLineRunsMultiLineFieldsTogetherAndFillsTheViewerColumns)
{
    MailMessage m;
    m.to = QStringLiteral("a@b.it");
    // A bar inside a field would add a column to the history line, so it is expected back as a
    // blank.
    m.subject = QStringLiteral("Ordine|1");
    m.attachments = {QStringLiteral("/x/one.pdf"), QStringLiteral("/x/two.pdf")};
    m.body = QStringLiteral("Riga 1\r\nRiga 2");
    m.bcc = QStringLiteral("z@b.it");
    const QString line = BuildEmailHistoryLine(m, kSendBySmtp);
    // The order is recipients, subject, attachments, body, copy, hidden copy and way of sending.
    // The empty copy field keeps its place between two bars, and line breaks and the gap between
    // attachments vanish without a substitute.
    EXPECT_EQ(line, QStringLiteral("|a@b.it|Ordine 1|/x/one.pdf/x/two.pdf|Riga 1Riga 2||z@b.it|SMTP|"));

    WorkingYear = 2026;
    AppendEmailHistory(false, 2026, m, kSendBySmtp);
    const QString path = GetEmailHistoryFileName(false, 2026);
    EXPECT_TRUE(path.endsWith(QStringLiteral("InvioMail_2026.dat")));
    EXPECT_TRUE(GetEmailHistoryFileName(true, 2026).endsWith(QStringLiteral("InvioPec_2026.dat")));
    QFile file(FindExistingPath(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The history file is read as Latin-1, and trimming takes off the line end. Only the end of
    // the line is compared, because it begins with the date.
    const QString stored = QString::fromLatin1(file.readAll()).trimmed();
    EXPECT_TRUE(stored.endsWith(QStringLiteral(" - ") + line));
    // The date part with " - " is the first column, then the seven fields: eight columns.
    EXPECT_EQ(stored.split(QLatin1Char('|')).size() - 1, GetEmailHistoryHeader().split(QLatin1Char('|')).size() - 1);
}

TEST_F(EmailTest, AccountIsCompletedFromTheSenderAddressThroughTheProviderTable)
{
    // The part before the @ is taken, dots and hyphens become blanks, the digit is dropped and
    // each word gets one capital. The blanks around the address do no harm.
    EXPECT_EQ(SenderNameFromAddress(QStringLiteral(" UFFICIO.VENDITE-NORD2@libero.it ")),
              QStringLiteral("Ufficio Vendite Nord"));

    // Fixes the size of the table: 34 domains over 31 providers means that some provider has more
    // than one, and the combo box offers 30. Adding or removing a provider means changing these
    // numbers too.
    int domains = 0;
    for (const SmtpProvider& p : SmtpProviderTable())
        domains += int(p.domains.size());
    EXPECT_EQ(SmtpProviderTable().size(), 31u);
    EXPECT_EQ(domains, 34);
    EXPECT_EQ(SmtpProviderComboDomains().size(), 30);

    SmtpAccountFields fields;
    // Starts from a port the match must overwrite: the table sets index 1 for this domain.
    fields.portIndex = 2;
    // The domain is found inside the angle brackets and without regard to case, while the user
    // name keeps the address as it was typed.
    EXPECT_EQ(FillSmtpFieldsFromProvider(QString(), QStringLiteral("Mario <Mario@GMAIL.com>"), fields), kSmtpKindTls);
    EXPECT_EQ(fields.host, QStringLiteral("smtp.gmail.com"));
    EXPECT_EQ(fields.portIndex, 1);
    EXPECT_EQ(fields.userName, QStringLiteral("Mario@GMAIL.com"));
    // The domain box wins over the address.
    EXPECT_EQ(FillSmtpFieldsFromProvider(QStringLiteral("libero.it"), QStringLiteral("x@gmail.com"), fields),
              kSmtpKindSsl);
    EXPECT_EQ(fields.host, QStringLiteral("smtp.libero.it"));
    EXPECT_EQ(fields.portIndex, 0);

    // No match: host emptied, port kept, the SSL defaults.
    TFormEmail form;
    // This domain is not in the provider table. The boxes are given old values first, so that the
    // checks can tell what is emptied, what is kept and what goes back to a default.
    form.EditAddress->setText(QStringLiteral("UFFICIO.VENDITE-NORD2@nessuno.example"));
    form.ComboHost->setEditText(QStringLiteral("old.host"));
    form.ComboPort->setCurrentIndex(2);
    form.ComboVersion->setCurrentIndex(5);
    form.CompleteAccountFromAddress();
    EXPECT_EQ(form.EditName->text(), QStringLiteral("Ufficio Vendite Nord"));
    EXPECT_TRUE(form.ComboHost->currentText().isEmpty());
    EXPECT_EQ(form.ComboPort->currentIndex(), 2);
    EXPECT_EQ(form.ComboVersion->currentIndex(), 1);
    EXPECT_EQ(form.ComboMode->currentIndex(), 1);
    EXPECT_EQ(form.ComboUseTls->currentIndex(), kUseImplicitTls);
}

// The mail form opened five times for each way of closing it ("Chiudi", the title bar's close
// button, Esc), moved by the user at the first opening: it comes back there, at that size.
TEST_F(EmailTest, TheFormComesBackWhereItWasHoweverClosed)
{
    const QRect moved(150, 70, 820, 640);
    const struct {
        const char* how;
        test::WindowCloser close;
    } closes[] = {
        {"Chiudi", test::ClickToClose([](QWidget& form) { return static_cast<TFormEmail&>(form).ButtonClose; })},
        {"title bar", test::CloseFromTitleBar()},
        {"Esc", test::PressEscape()},
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.how);
        // A new form is built for each opening, so its frame can come only from what the previous
        // closing stored.
        const test::WindowReopening reopening{[] { return std::make_unique<TFormEmail>(); }, close.close};
        const std::vector<QRect> frames = test::FramesOverReopenings(reopening, 5, moved);
        // Stops here on a wrong count, since the loop reads five entries.
        ASSERT_EQ(frames.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames[i], moved) << "opening " << i + 1;
    }
}

TEST_F(EmailTest, MapiErrorTextsAndTheirBox)
{
    // Codes without a text of their own, here 7 and 27, come back as the bare number, so the
    // caller always has something to show.
    const std::pair<int, const char*> cases[] = {
        {1, "Utente interrotto"}, {2, "Invio Mancato"},          {7, "7"},
        {11, "Allegato non trovato"}, {26, "MAPI non supportato"}, {27, "27"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(MapiErrorText(code), QString::fromUtf8(text)) << code;
    // Code 0 means success and must show nothing; an unknown code shows one box with the number in
    // brackets.
    ShowMapiError(0);
    EXPECT_TRUE(dialogs().shown().empty());
    ShowMapiError(7);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("Nell'invio dell'email [7]")));
}

TEST_F(EmailTest, HandOffStartsTheMailToolWithAnArgumentListAndMapsItsFailures)
{
    QString program;
    QStringList arguments;
    int exit = 0;
    // Takes the place of starting a real program: it records the call and returns the exit code
    // set at that moment.
    InstallMailProgramRunner([&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return exit;
    });
    writeFile(QStringLiteral("doc.pdf"), "x");
    MailMessage m;
    // The semicolon and what follows would be a second command in a shell. The whole text must
    // arrive as one element at the end of the argument list, which shows that no command line is
    // put together.
    m.to = QStringLiteral("a@b.it; rm -rf /");
    m.cc = QStringLiteral("c@b.it");
    m.bcc = QStringLiteral("d@b.it");
    m.subject = QStringLiteral("Oggetto");
    m.body = QStringLiteral("Testo");
    m.attachments = {path(QStringLiteral("doc.pdf"))};
    EXPECT_EQ(HandOffToMailProgram(m, false), 0);
    EXPECT_EQ(program, QStringLiteral("xdg-email"));
    EXPECT_EQ(arguments, (QStringList{"--cc", "c@b.it", "--bcc", "d@b.it", "--subject", "Oggetto", "--body", "Testo",
                                      "--attach", path(QStringLiteral("doc.pdf")), "a@b.it; rm -rf /"}));
    // With the second argument true the copy addresses are left out, although the message still
    // carries them.
    EXPECT_FALSE(HandOffToMailProgram(m, true) != 0);
    EXPECT_FALSE(arguments.contains(QStringLiteral("--cc")));
    EXPECT_FALSE(arguments.contains(QStringLiteral("--bcc")));

    // A tool that ran and failed gives 2, one that could not be started (-1) gives 26; these are
    // codes MapiErrorText has words for.
    exit = 3;
    EXPECT_EQ(HandOffToMailProgram(m, false), 2);
    exit = -1;
    EXPECT_EQ(HandOffToMailProgram(m, false), 26);
    // The runner would still answer -1 here, so getting 11 instead of 26 shows that a missing
    // attachment takes precedence over the tool's failure.
    m.attachments << path(QStringLiteral("missing.pdf"));
    EXPECT_EQ(HandOffToMailProgram(m, false), 11);
}

// An account for the fake server: no TLS, but with a login. The port is copied from the server at
// the call, so the server has to exist first.
SmtpSettings LoopbackSettings(const FakeSmtpServer& server)
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.useTlsIndex = kNoTlsSupport;
    s.userName = QStringLiteral("utente");
    s.password = QStringLiteral("segreta");
    s.senderAddress = QStringLiteral("vendite@ditta.it");
    s.senderName = QStringLiteral("Ufficio Vendite");
    return s;
}

TEST_F(EmailTest, SmtpSendsHeadersTextAndAttachmentsWithBccOnlyInTheEnvelope)
{
    FakeSmtpServer server;
    writeFile(QStringLiteral("fattura.pdf"), "%PDF-1.4 contenuto");
    MailMessage m;
    m.to = QStringLiteral("cliente@esempio.it");
    m.cc = QStringLiteral("copia@esempio.it");
    // The comma at the end must not produce an empty recipient: four addresses are expected in
    // all, in the order to, copy, hidden copies.
    m.bcc = QStringLiteral("nascosta@esempio.it,altra@esempio.it,");
    m.subject = QStringLiteral("Invio Fattura");
    m.body = QStringLiteral("Gentile Cliente,\nè allegata la fattura.");
    // The second file does not exist. By SMTP such an attachment is left out and the message still
    // goes, unlike the hand-off to the mail tool, which stops with code 11.
    m.attachments = {path(QStringLiteral("fattura.pdf")), path(QStringLiteral("mancante.pdf"))};
    QStringList steps;
    const SmtpOutcome outcome =
        SendSmtpMessage(LoopbackSettings(server), m, [&](const QString& step) { steps << step; });
    ASSERT_TRUE(outcome.sent()) << outcome.error.toStdString();
    // The progress callback must report these three steps once each and in this order.
    EXPECT_EQ(steps, (QStringList{" -> Connessione", " -> Autenticazione", " -> Invio del messaggio"}));
    EXPECT_EQ(server.recipients(), (QList<QByteArray>{"<cliente@esempio.it>", "<copia@esempio.it>",
                                                      "<nascosta@esempio.it>", "<altra@esempio.it>"}));
    const QByteArray data = server.data();
    EXPECT_TRUE(data.contains("From: Ufficio Vendite <vendite@ditta.it>\r\n"));
    EXPECT_TRUE(data.contains("Reply-To: vendite@ditta.it\r\n"));
    EXPECT_TRUE(data.contains("To: cliente@esempio.it\r\n"));
    EXPECT_TRUE(data.contains("Cc: copia@esempio.it\r\n"));
    EXPECT_TRUE(data.contains("Subject: Invio Fattura\r\n"));
    // Hidden recipients may be named to the server as recipients but must not appear anywhere in
    // the message text, which the other recipients can read.
    EXPECT_FALSE(data.contains("nascosta"));
    EXPECT_TRUE(data.contains("Content-Type: text/plain; charset=utf-8"));
    EXPECT_TRUE(data.contains("=C3=A8 allegata"));  // UTF-8, quoted-printable
    EXPECT_TRUE(data.contains("filename=\"fattura.pdf\""));
    // The content is 18 bytes, so its base64 form is 24 characters and fits on one line; a longer
    // file would be wrapped and not be found as one piece.
    EXPECT_TRUE(data.contains(QByteArray("%PDF-1.4 contenuto").toBase64()));
    EXPECT_FALSE(data.contains("mancante"));
}

TEST_F(EmailTest, SmtpFailuresGoToTheirPlainBoxesAndCountAsNotSent)
{
    FakeSmtpServer server;
    MailMessage m;
    m.to = QStringLiteral("cliente@esempio.it");
    m.subject = QStringLiteral("Prova");

    // The same server is used for three sends in a row, and its flags choose the stage that fails.
    // A refused login gives the box about connection or authentication, a refused message the one
    // about sending, and with both flags off the send must succeed.
    server.refuseLogin = true;
    EXPECT_FALSE(SendEmailBySmtp(LoopbackSettings(server), m));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.startsWith(QStringLiteral("Errore di connessione o autenticazione: ")));
    EXPECT_EQ(dialogs().last().request.picture, DomandPicture::Warning);

    server.refuseLogin = false;
    server.rejectMessage = true;
    EXPECT_FALSE(SendEmailBySmtp(LoopbackSettings(server), m));
    EXPECT_TRUE(dialogs().last().request.text.startsWith(QStringLiteral("Errore durante l'invio del messaggio: ")));

    server.rejectMessage = false;
    EXPECT_TRUE(SendEmailBySmtp(LoopbackSettings(server), m));
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Messaggio inviato con successo!"));
    EXPECT_EQ(dialogs().last().request.picture, DomandPicture::Information);
    // Sending failures belong in their boxes only: either there is no error list at all or its
    // file was never created.
    EXPECT_TRUE(GetErrorListFileName().isEmpty() || !QFile::exists(GetErrorListFileName()));
}

// The test server brings its own certificate, and naming its file here is what makes the client
// accept it. The accented sender name makes the From header need encoding.
SmtpSettings StartTlsSettings(const TlsSmtpServer& server)
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.useTlsIndex = kUseExplicitTls;
    s.certificateFile = server.certificateFile();
    s.userName = QStringLiteral("utente");
    s.password = QStringLiteral("segreta");
    s.senderAddress = QStringLiteral("vendite@ditta.it");
    s.senderName = QStringLiteral("Ufficio Vendite Città");
    return s;
}

// Gives one entry per address in the same order; an address without the key gives an empty string
// instead of being skipped, so a missing name shows up in the comparison.
QStringList Names(const QJsonArray& addresses, const char* key)
{
    QStringList result;
    for (const QJsonValue& a : addresses)
        result << a.toObject().value(QLatin1String(key)).toString();
    return result;
}

TEST_F(EmailTest, RealServerOverStartTlsGetsEveryCharacterDateMessageIdAndTheAttachmentWhole)
{
    TlsSmtpServer server(path(QStringLiteral("smtp")));
    ASSERT_GT(server.port(), 0);
    QByteArray pdf("%PDF-1.4\n");
    // As 37 is odd, i * 37 % 256 runs through all 256 byte values before it repeats, 16 times in
    // 4096 bytes. Zero bytes and lone line-break characters are therefore part of the attachment.
    for (int i = 0; i < 4096; ++i)
        pdf += char(i * 37 % 256);
    const QString attachment = QStringLiteral("Fattura n°12 – Città.pdf");
    writeFile(attachment, pdf);
    MailMessage m;
    // The comma inside the quoted name must not split the address in two; exactly two recipients
    // are expected from this field.
    m.to = QStringLiteral("Nicolò Ferrà <nicolo@esempio.it>, \"Bianchi, Anna\" <anna@esempio.it>");
    m.cc = QStringLiteral("amministrazione@esempio.it");
    // The euro sign and the long dash do not exist in Latin-1, so a message converted to that
    // character set on the way would not come back equal.
    m.subject = QStringLiteral("Fattura n° 12 del 15/03/2026 – totale € 203,59 per «Caffè Città»");
    m.body = QStringLiteral("Gentile cliente,\ntotale € 203,59 – grazie “mille”.\nÀ presto, così è.\n");
    m.attachments << path(attachment);
    const SmtpOutcome outcome = SendSmtpMessage(StartTlsSettings(server), m, nullptr);
    ASSERT_TRUE(outcome.sent()) << outcome.error.toStdString();
    // Sent a second time without changes, only to compare the message ids of the two copies
    // further down.
    ASSERT_TRUE(SendSmtpMessage(StartTlsSettings(server), m, nullptr).sent());

    const QJsonObject mail = server.message(1);
    ASSERT_FALSE(mail.isEmpty());
    EXPECT_EQ(mail.value("subject").toString(), m.subject);
    EXPECT_EQ(Names(mail.value("from").toArray(), "name"), QStringList{"Ufficio Vendite Città"});
    EXPECT_EQ(Names(mail.value("to").toArray(), "name"), (QStringList{"Nicolò Ferrà", "Bianchi, Anna"}));
    EXPECT_EQ(Names(mail.value("to").toArray(), "address"), (QStringList{"nicolo@esempio.it", "anna@esempio.it"}));
    EXPECT_EQ(Names(mail.value("cc").toArray(), "address"), QStringList{"amministrazione@esempio.it"});
    // The envelope holds bare addresses without names, with the copy recipient after the main
    // ones.
    EXPECT_EQ(mail.value("rcpt").toVariant().toStringList(),
              (QStringList{"nicolo@esempio.it", "anna@esempio.it", "amministrazione@esempio.it"}));
    QString body = mail.value("body").toString();
    // Mail lines end in CR LF on the way, so the line ends are brought back to the form of the
    // original before comparing.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(body, m.body);
    EXPECT_EQ(mail.value("charset").toString(), QStringLiteral("utf-8"));
    // The message itself travels in 7 bits: every other character is encoded.
    EXPECT_TRUE(mail.value("seven_bit").toBool());
    EXPECT_TRUE(mail.value("date_valid").toBool()) << mail.value("date").toString().toStdString();
    // The id must be a single part without blanks, then the domain of the sender's address.
    EXPECT_TRUE(mail.value("message_id").toString().contains(QRegularExpression("^<[^<>@\\s]+@ditta\\.it>$")))
        << mail.value("message_id").toString().toStdString();
    EXPECT_NE(server.message(2).value("message_id").toString(), mail.value("message_id").toString());
    const QJsonArray files = mail.value("attachments").toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject().value("filename").toString(), attachment);
    EXPECT_EQ(files[0].toObject().value("type").toString(), QStringLiteral("application/pdf"));
    // The parsed attachment is base64 inside the JSON; decoding it gives the received bytes, which
    // must equal the file down to the last one.
    EXPECT_EQ(QByteArray::fromBase64(files[0].toObject().value("data").toString().toLatin1()), pdf);
    // The list of defects comes from the receiving side's reading of the message; printing the
    // whole message helps when one appears.
    EXPECT_TRUE(mail.value("defects").toArray().isEmpty()) << QJsonDocument(mail).toJson().toStdString();
}

TEST_F(EmailTest, RealServerFailuresGiveTheProgramsItalianMessageWithTheDetailAfter)
{
    TlsSmtpServer server(path(QStringLiteral("smtp")));
    ASSERT_GT(server.port(), 0);
    // A port where nobody listens: taken from the system and given back.
    int closedPort = 0;
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // The port in the address is still 0, which asks the system for any free one. getsockname
        // then tells which it was, and once the socket is closed a connection to that port is
        // refused.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        closedPort = ntohs(address.sin_port);
        ::close(probe);
    }
    struct Case {
        const char* name;
        // Applied to a fresh copy of working settings, so each case has exactly one thing wrong.
        std::function<void(SmtpSettings&)> change;
        const char* message;
    };
    // The texts end at the opening bracket because the detail after it varies; the loop checks
    // only that the box text begins this way and ends with the closing bracket.
    const Case cases[] = {
        {"wrong password", [](SmtpSettings& s) { s.password = QStringLiteral("sbagliata"); },
         "Errore di connessione o autenticazione: Nome utente o password non accettati dal server ("},
        {"closed port", [&](SmtpSettings& s) { s.port = closedPort; },
         "Errore di connessione o autenticazione: Impossibile collegarsi al server SMTP: controllare l'host e la "
         "porta ("},
        // The certificate is checked: one the system does not know is refused.
        {"unknown certificate", [](SmtpSettings& s) { s.certificateFile.clear(); },
         "Errore di connessione o autenticazione: Il certificato del server non è valido o non è riconosciuto come "
         "attendibile ("},
    };
    MailMessage m;
    m.to = QStringLiteral("cliente@esempio.it");
    m.subject = QStringLiteral("Prova");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSettings settings = StartTlsSettings(server);
        c.change(settings);
        // Emptied for each case, so that one failure must produce exactly one box.
        dialogs().Clear();
        EXPECT_FALSE(SendEmailBySmtp(settings, m));
        ASSERT_EQ(dialogs().shown().size(), 1u);
        const QString text = dialogs().last().request.text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.message))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1Char(')'))) << text.toStdString();
    }
    // None of the failed attempts may have left a message on the server.
    EXPECT_TRUE(server.message(1).isEmpty());
}

// Asked for TLS, a server without it gets neither the login nor the message; a refused recipient
// is named; a dropped connection is said to be one.
TEST_F(EmailTest, RealServerRefusalsNameWhatFailedAndTlsIsNeverDroppedForClearText)
{
    TlsSmtpServer secure(path(QStringLiteral("smtp")));
    // This server offers no TLS at all, which a client asked for TLS has to notice before it logs
    // in.
    TlsSmtpServer plain(path(QStringLiteral("smtp-plain")), TlsSmtpServer::Security::None);
    ASSERT_GT(secure.port(), 0);
    ASSERT_GT(plain.port(), 0);
    struct Case {
        const char* name;
        const TlsSmtpServer* server;
        int useTls;
        QString to;
        QString subject;
        // A null pointer stands for the shared text about missing TLS, which both cases against
        // the plain server expect.
        const char* message;
    };
    const QString noTls = QStringLiteral("Errore di connessione o autenticazione: Il server non offre la connessione "
                                         "protetta (TLS) richiesta: il messaggio non è stato inviato, per non "
                                         "trasmettere in chiaro la password e il contenuto.");
    // In the third case one of two recipients is refused, and the whole message must stay unsent,
    // not go to the other alone. The last case differs from an ordinary mail only in its subject,
    // the cue for the test server to drop the connection.
    const Case cases[] = {
        {"explicit TLS, none offered", &plain, kUseExplicitTls, QStringLiteral("cliente@esempio.it"),
         QStringLiteral("Fattura"), nullptr},
        {"TLS required, none offered", &plain, kUseRequireTls, QStringLiteral("cliente@esempio.it"),
         QStringLiteral("Fattura"), nullptr},
        {"refused recipient", &secure, kUseExplicitTls,
         QStringLiteral("cliente@esempio.it, rifiutato@esempio.it"), QStringLiteral("Fattura"),
         "Errore durante l'invio del messaggio: Il server ha rifiutato il destinatario rifiutato@esempio.it "
         "(risposta del server 550, casella inesistente o non disponibile, o invio non consentito: 5.1.1 Casella "
         "inesistente)"},
        {"dropped connection", &secure, kUseExplicitTls, QStringLiteral("cliente@esempio.it"),
         QStringLiteral("Interrompi"),
         "Errore durante l'invio del messaggio: La connessione con il server si è interrotta ("},
    };
    MailMessage m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSettings settings = StartTlsSettings(*c.server);
        settings.useTlsIndex = c.useTls;
        m.to = c.to;
        m.subject = c.subject;
        dialogs().Clear();
        EXPECT_FALSE(SendEmailBySmtp(settings, m));
        ASSERT_EQ(dialogs().shown().size(), 1u);
        const QString text = dialogs().last().request.text;
        const QString expected = c.message ? QString::fromUtf8(c.message) : noTls;
        EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
        EXPECT_EQ(dialogs().last().request.picture, DomandPicture::Warning);
    }
    // No login attempt at all means that the password never travelled over the unprotected
    // connection.
    EXPECT_EQ(plain.loginAttempts(), 0);
    EXPECT_TRUE(plain.message(1).isEmpty());
    EXPECT_TRUE(secure.message(1).isEmpty());
    // The same server takes the message once the recipient is right.
    m.to = QStringLiteral("cliente@esempio.it");
    // Both the recipient and the subject are set back, as the last case left the one that breaks
    // the connection. This is the first message the server keeps, hence number 1.
    m.subject = QStringLiteral("Fattura");
    EXPECT_TRUE(SendEmailBySmtp(StartTlsSettings(secure), m));
    EXPECT_EQ(secure.message(1).value("subject").toString(), QStringLiteral("Fattura"));
}

// The kind of TLS chosen against a port of the other kind is said at once, naming the choice to
// make; a server that wants STARTTLS first does not blame the sender's address.
TEST_F(EmailTest, RealServerTlsMismatchesAreSaidAtOnceForWhatTheyAre)
{
    TlsSmtpServer startTls(path(QStringLiteral("smtp")));
    // A server of this kind waits for the TLS handshake as soon as the client connects, while the
    // other one greets in clear text and switches to TLS on STARTTLS.
    TlsSmtpServer implicit(path(QStringLiteral("smtp-465")), TlsSmtpServer::Security::Implicit);
    ASSERT_GT(startTls.port(), 0);
    ASSERT_GT(implicit.port(), 0);
    struct Case {
        const char* name;
        const TlsSmtpServer* server;
        int useTls;
        bool login;
        QString message;  // the start of the box's text; empty: sent
    };
    // The names recall the usual port numbers, but the values are the ports the test servers
    // really listen on, and they appear in the expected texts.
    const QString port465 = QString::number(implicit.port());
    const QString port587 = QString::number(startTls.port());
    // Four mismatches followed by the right choice for each server. The last two have an empty
    // text and must be sent, which shows that the refusals come from the TLS setting alone.
    const Case cases[] = {
        {"explicit TLS on an implicit-TLS port", &implicit, kUseExplicitTls, true,
         "Errore di connessione o autenticazione: Il server non ha inviato il saluto SMTP sulla porta " + port465
             + ": la porta attende probabilmente una connessione protetta SSL/TLS implicita (di solito la 465); "
               "scegliere \"utUseImplicitTLS\" nei parametri dell'account (nessuna risposta in 1 secondo)"},
        {"TLS required on an implicit-TLS port", &implicit, kUseRequireTls, true,
         "Errore di connessione o autenticazione: Il server non ha inviato il saluto SMTP sulla porta " + port465},
        {"implicit TLS on a STARTTLS port", &startTls, kUseImplicitTls, true,
         "Errore di connessione o autenticazione: Il server risponde senza connessione protetta sulla porta " + port587
             + ": la porta usa TLS esplicito (STARTTLS), non SSL/TLS implicito; scegliere \"utUseExplicitTLS\" nei "
               "parametri dell'account ("},
        {"no TLS where STARTTLS must come first", &startTls, kNoTlsSupport, false,
         "Errore durante l'invio del messaggio: Il server accetta l'invio solo su una connessione protetta "
         "(STARTTLS): scegliere \"utUseExplicitTLS\" nei parametri dell'account (risposta del server 530, "
         "connessione protetta o autenticazione richiesta: "},
        {"implicit TLS on its port", &implicit, kUseImplicitTls, true, QString()},
        {"explicit TLS on its port", &startTls, kUseExplicitTls, true, QString()},
    };
    MailMessage m;
    m.to = QStringLiteral("cliente@esempio.it");
    m.subject = QStringLiteral("Fattura");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSettings settings = StartTlsSettings(*c.server);
        settings.useTlsIndex = c.useTls;
        // A client speaking clear text to an implicit-TLS port gets no greeting, as each side
        // waits for the other. One second keeps the test short and is the time quoted in the first
        // expected text.
        settings.silentServerSeconds = 1;
        // Without a user name there is no login to fail, so the refusal comes only when the
        // message is offered, and the box speaks of sending instead of authentication.
        if (!c.login) {
            settings.userName.clear();
            settings.password.clear();
        }
        dialogs().Clear();
        EXPECT_EQ(SendEmailBySmtp(settings, m), c.message.isEmpty());
        ASSERT_EQ(dialogs().shown().size(), 1u);
        const QString text = dialogs().last().request.text;
        if (c.message.isEmpty()) {
            EXPECT_EQ(text, QStringLiteral("Messaggio inviato con successo!"));
            continue;
        }
        EXPECT_TRUE(text.startsWith(c.message)) << text.toStdString();
        // The server refuses at the sender command, but the cause is the missing TLS, so the text
        // must not mention the sender.
        EXPECT_FALSE(text.contains(QStringLiteral("mittente"))) << text.toStdString();
    }
    // One message on each server and no second: only the matching choices got through.
    EXPECT_EQ(implicit.message(1).value("subject").toString(), QStringLiteral("Fattura"));
    EXPECT_EQ(startTls.message(1).value("subject").toString(), QStringLiteral("Fattura"));
    EXPECT_TRUE(implicit.message(2).isEmpty());
    EXPECT_TRUE(startTls.message(2).isEmpty());
}

// Every reply code the server may give is said in words, with the code and the server's own text.
TEST(SmtpReplies, CodesAreSaidInWordsWithTheServersText)
{
    // Known codes have words of their own. Others go by the first digit, so 457 is a temporary
    // error and 599 a permanent one. A bare code gets no colon, the hyphen of a continued reply is
    // dropped, and a reply without a code is quoted as it is.
    const struct {
        const char* reply;
        const char* text;
    } cases[] = {
        {"550 5.1.1 Casella inesistente\r\n",
         "risposta del server 550, casella inesistente o non disponibile, o invio non consentito: 5.1.1 Casella "
         "inesistente"},
        {"530 5.7.0 STARTTLS required before MAIL FROM",
         "risposta del server 530, connessione protetta o autenticazione richiesta: 5.7.0 STARTTLS required before "
         "MAIL FROM"},
        {"535 5.7.8 Authentication credentials invalid",
         "risposta del server 535, credenziali non accettate: 5.7.8 Authentication credentials invalid"},
        {"552-Messaggio troppo grande", "risposta del server 552, spazio esaurito o messaggio troppo grande: Messaggio "
                                        "troppo grande"},
        {"421 Service not available", "risposta del server 421, servizio non disponibile, il server chiude la connessione: "
                                      "Service not available"},
        {"451", "risposta del server 451, errore temporaneo del server"},
        {"457 prova", "risposta del server 457, errore temporaneo: prova"},
        {"599 prova", "risposta del server 599, errore permanente: prova"},
        {"Qualcosa", "risposta del server: Qualcosa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmtpReplyText(c.reply), QString::fromUtf8(c.text)) << c.reply;
}

TEST_F(EmailTest, HeaderTextsAreEncodedWordsOfAtMost75Characters)
{
    // Plain ASCII needs no encoding and must stay readable in the header.
    EXPECT_EQ(EncodedHeaderText(QStringLiteral("Invio Fattura")), QByteArray("Invio Fattura"));
    // Long enough to need several words: 40 euro signs of 3 bytes, an emoji of 4 and 5 plain
    // characters are 129 bytes. A word of 75 characters has 63 left for base64, which holds at
    // most 45 bytes, so at least three words are needed.
    const QString subject = QString(40, QChar(u'€')) + QStringLiteral("😀 fine");
    const QByteArray encoded = EncodedHeaderText(subject);
    QString decoded;
    for (const QByteArray& word : encoded.split('\n')) {
        const QByteArray w = word.trimmed();
        EXPECT_LE(w.size(), 75);
        ASSERT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.toStdString();
        // Each word decodes alone: no character is cut between two words.
        const QByteArray bytes = QByteArray::fromBase64(w.mid(10, w.size() - 12));
        // A character cut in half would be decoded as a replacement character and give other bytes
        // when encoded again.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
        decoded += QString::fromUtf8(bytes);
    }
    EXPECT_EQ(decoded, subject);
    // Semicolons between addresses become commas, while the comma inside the quoted name stays and
    // keeps its quotes.
    EXPECT_EQ(EncodedAddressList(QStringLiteral("Rossi Mario <m@x.it>; \"Bianchi, Anna\" <a@x.it>, b@x.it")),
              QByteArray("Rossi Mario <m@x.it>, \"Bianchi, Anna\" <a@x.it>, b@x.it"));
}

// The stored account with SMTP towards the fake server; the port goes through the form's index.
void StoreLoopbackAccount(int account)
{
    EmailAccount a;
    a.sendMode = kSendBySmtp;
    a.smtpHost = QStringLiteral("127.0.0.1");
    // The account holds the password scrambled; the form test expects to see it in clear in its
    // field.
    a.password = ScrambleText(QStringLiteral("segreta"));
    a.senderAddress = QStringLiteral("vendite@ditta.it");
    a.useTlsIndex = kNoTlsSupport;
    StoreEmailAccount(account, a);
}

TEST_F(EmailTest, InviaReturnsTrueWhateverTheSendingDidAndTheRealOutcomeApart)
{
    // Certified mail has an account of its own: storing it must leave the ordinary one without a
    // host.
    StoreLoopbackAccount(kCertifiedMailAccount);
    EXPECT_EQ(LoadEmailAccount(kCertifiedMailAccount).smtpHost, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(LoadEmailAccount(kMailAccount).smtpHost.isEmpty());
    FakeSmtpServer server;
    server.rejectMessage = true;
    WorkingYear = 2026;
    // The same script serves both ComposeEmail calls that follow. On the first run the server
    // refuses and the script sends twice; on the second the message goes at the first click.
    test::ScriptModalForm<TFormEmail>([&](TFormEmail& form) {
        EXPECT_TRUE(form.SendModes[kSendBySmtp]->isChecked());
        EXPECT_EQ(form.EditPassword->text(), QStringLiteral("segreta"));
        // The port field holds an index; the test server's free port is typed into the host.
        form.ComboHost->setEditText(QStringLiteral("127.0.0.1:") + QString::number(server.port()));
        // Read before the click, because the branch below changes the server's flag.
        const bool refused = server.rejectMessage;
        QTest::mouseClick(form.ButtonSend, Qt::LeftButton);
        if (refused) {
            // Refused by the server: said, and the form stays open with what was typed.
            EXPECT_TRUE(dialogs().last().request.text.startsWith(QStringLiteral("Errore")));
            EXPECT_NE(form.result(), int(QDialog::Accepted));
            EXPECT_EQ(form.EditSubject->text(), QStringLiteral("Fattura"));
            EXPECT_EQ(form.EditBody->toPlainText(), QStringLiteral("Testo"));
            // Sent again once the server takes it.
            server.rejectMessage = false;
            QTest::mouseClick(form.ButtonSend, Qt::LeftButton);
        }
        return form.result();
    });
    EXPECT_TRUE(ComposeEmail(QStringLiteral("sdi@pec.it"), QString(), QString(), QStringLiteral("Fattura"),
                             QStringLiteral("Testo"), QString(), QString(), false, true, false, nullptr, nullptr));
    // The refusal of the first attempt leaves no trace here: the flags tell how the last attempt
    // ended.
    EXPECT_TRUE(LastMailResult);
    EXPECT_TRUE(LastSendSucceeded);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Messaggio inviato con successo!"));
    // The true argument chooses the history of certified mail, a file apart from that of ordinary
    // mail.
    EXPECT_TRUE(QFile::exists(FindExistingPath(GetEmailHistoryFileName(true, 2026))));

    server.rejectMessage = false;
    EXPECT_TRUE(ComposeEmail(QStringLiteral("sdi@pec.it"), QString(), QString(), QStringLiteral("Fattura"),
                             QStringLiteral("Testo"), QString(), QString(), false, true, false, nullptr, nullptr));
    EXPECT_TRUE(LastSendSucceeded);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Messaggio inviato con successo!"));

    // Chiudi: false, no history line.
    test::ScriptModalForm<TFormEmail>([](TFormEmail& form) {
        form.ButtonClose->click();
        return form.result();
    });
    EXPECT_FALSE(ComposeEmailWithBody(QStringLiteral("a@b.it"), QStringLiteral("x")));
    EXPECT_FALSE(LastMailResult);
    // Both flags were true after the previous mail, so closing without sending has to clear them.
    EXPECT_FALSE(LastSendSucceeded);
}

// A mail that cannot go names why and where to set what is missing, and the form stays open with
// what was typed until the user closes it ("Chiudi": nothing went, the caller stops) or skips it
// ("Salta": nothing went, the caller goes on to the next). Each attempt is said and is one history
// line.
TEST_F(EmailTest, AMailThatCannotGoNamesTheReasonAndKeepsTheFormOpen)
{
    struct Case {
        const char* name;
        int mode;
        int toolExit;  // the mail tool's exit code; -1 not installed
        bool missingAttachment;
        const char* reason;
        bool skip;  // then "Salta" instead of "Chiudi"
    };
    const Case cases[] = {
        {"no SMTP server", kSendBySmtp, 0, false, "\"Host SMTP\" vuoto", false},
        {"no SMTP server, skipped", kSendBySmtp, 0, false, "\"Host SMTP\" vuoto", true},
        {"no mail tool", kSendByMailComponent, -1, false, "xdg-email non è installato", false},
        {"no mail program set", kSendByMailComponent, 3, false, "nessun programma di posta è impostato", false},
        {"no mail program set, skipped", kSendByMailComponent, 3, false, "nessun programma di posta è impostato", true},
        {"attachment gone", kSendByMailComponent, 0, true, "Allegato non trovato: ", false},
        {"no mailto handler", kSendByShell, 0, false, "collegamenti \"mailto\"", false},
        {"no mailto handler, skipped", kSendByShell, 0, false, "collegamenti \"mailto\"", true},
    };
    writeFile(QStringLiteral("doc.pdf"), "x");
    WorkingYear = 2026;
    // Counts line ends, and gives 0 while the history file does not exist yet, so the first case
    // can be measured like the others.
    const auto historyLines = [] {
        QFile file(FindExistingPath(GetEmailHistoryFileName(false, 2026)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().Clear();
        EmailAccount a;
        a.sendMode = c.mode;
        StoreEmailAccount(kMailAccount, a);
        InstallMailProgramRunner([&](const QString&, const QStringList&) { return c.toolExit; });
        // Returning false plays a system on which no program takes mailto links.
        InstallShellOpenHandler([](const QUrl&) { return false; });
        // Only doc.pdf was written, so the other path names a file that is not there.
        const QString attachment = path(c.missingAttachment ? QStringLiteral("gone.pdf") : QStringLiteral("doc.pdf"));
        const qsizetype linesBefore = historyLines();
        bool stayedOpen = false;
        test::ScriptModalForm<TFormEmail>([&](TFormEmail& form) {
            // Tried twice at once: the second failure is said as well, not taken for the first.
            for (int attempt = 1; attempt <= 2; ++attempt) {
                QTest::mouseClick(form.ButtonSend, Qt::LeftButton);
                EXPECT_EQ(dialogs().shown().size(), size_t(attempt));
            }
            // Noted before the closing button is pressed, since that button sets the form's
            // result.
            stayedOpen = form.result() != int(QDialog::Accepted) && form.EditSubject->text() == QStringLiteral("Ordine 12")
                         && form.EditBody->toPlainText() == QStringLiteral("Buongiorno");
            QTest::mouseClick(c.skip ? form.ButtonSkip : form.ButtonClose, Qt::LeftButton);
            return form.result();
        });
        // c.skip is passed in as well as expected back: "Salta" makes the call return true so that
        // the caller goes on, "Chiudi" makes it return false.
        EXPECT_EQ(ComposeEmail(QStringLiteral("cliente@esempio.it"), QString(), QString(), QStringLiteral("Ordine 12"),
                               QStringLiteral("Buongiorno"), attachment, QString(), c.skip, false, false, nullptr,
                               nullptr),
                  c.skip);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(LastMailResult, c.skip);
        EXPECT_FALSE(LastSendSucceeded);
        // Two attempts add two lines, and leaving by either button adds none.
        EXPECT_EQ(historyLines(), linesBefore + 2);
        ASSERT_FALSE(dialogs().shown().empty());
        const QString said = dialogs().last().request.text;
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.reason))) << said.toStdString();
        // A missing attachment is named by its path; in the other cases the remedy is in the
        // settings, so the box must point to "Parametri".
        const QString expected = c.missingAttachment ? attachment : QStringLiteral("\"Parametri\"");
        EXPECT_TRUE(said.contains(expected)) << said.toStdString();
    }
    // The runner refers to the loop's current case, which no longer exists here.
    InstallMailProgramRunner(nullptr);
    InstallShellOpenHandler(nullptr);
}

TEST_F(EmailTest, AnteprimaShowsAnEInvoiceAttachmentWithTheProgramsViewer)
{
    // A very small invoice with one accented description, enough for the viewer to open it.
    writeFile(QStringLiteral("IT01234567890_00001.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<p:FatturaElettronica versione=\"FPR12\" "
              "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">\n"
              "<Descrizione>Caff\xc3\xa8</Descrizione>\n</p:FatturaElettronica>\n");
    // The stylesheet is placed in the program's Help folder and writes out just the description.
    writeFile(QStringLiteral("Help/fatturapa_v1.2.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><HTML><xsl:value-of select=\"//Descrizione\"/></HTML></xsl:template>"
              "</xsl:stylesheet>");
    QStringList opened;
    // Records anything handed to the system; the list must stay empty, because the invoice is to
    // be shown by the program's own view.
    InstallShellOpenHandler([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    QStringList titles;
    // The mail form, and the view of its attached electronic invoice that its preview opens.
    test::ScriptModalFormSequence(test::On<TFormEmail>([&](TFormEmail& form) {
                                      titles << form.windowTitle();
                                      EXPECT_FALSE(form.ButtonPreview->isHidden());
                                      QTest::mouseClick(form.ButtonPreview, Qt::LeftButton);
                                      form.ButtonClose->click();
                                  }),
                                  test::On<TFormVsXml3>([&](TFormVsXml3& view) { titles << view.windowTitle(); }));
    ComposeEmail(QStringLiteral("sdi@pec.it"), QString(), QString(), QStringLiteral("Fattura"), QString(),
                 path(QStringLiteral("IT01234567890_00001.xml")), QString(), false, true, false, nullptr, nullptr);
    EXPECT_EQ(titles, (QStringList{"Gestore di Posta Elettronica", "Documento Elettronico : IT01234567890_00001"}));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
    // An invoice or stylesheet that could not be used would be reported in a box; none may appear.
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('|').toStdString();
}

TEST_F(EmailTest, ShellModeOpensTheMailtoLinkAndSkipWritesNoHistory)
{
    EmailAccount a;
    a.sendMode = kSendByShell;
    StoreEmailAccount(kMailAccount, a);
    QUrl opened;
    InstallShellOpenHandler([&](const QUrl& url) {
        opened = url;
        return true;
    });
    WorkingYear = 2026;
    test::ScriptModalForm<TFormEmail>([](TFormEmail& form) {
        form.EditTo->clear();
        // The recipient is typed with real key events, since the call below passes none.
        QTest::keyClicks(form.EditTo, QStringLiteral("mario@esempio.it"));
        form.SendClick();
        return form.result();
    });
    // Attachments arrive as one text parted by bars and leave in the link parted by an encoded
    // line break. The & of the subject must still be %26 after passing through QUrl, where a bare
    // one would start a new parameter.
    EXPECT_TRUE(ComposeEmail(QString(), QString(), QString(), QStringLiteral("A & B"), QStringLiteral("Riga"),
                             QStringLiteral("/tmp/a.pdf|/tmp/b.pdf"), QString(), true, false, false, nullptr, nullptr));
    EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QString::fromUtf8(opened.toEncoded()),
              QStringLiteral("mailto:mario@esempio.it?subject=A%20%26%20B&Body=Riga%0A&Attach=/tmp/a.pdf%0A/tmp/b.pdf"));
    EXPECT_TRUE(LastSendSucceeded);
    const QString history = FindExistingPath(GetEmailHistoryFileName(false, 2026));
    QFile file(history);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // "Shel" is the mark of this way of sending in the history, as "SMTP" is for the server.
    EXPECT_TRUE(file.readAll().contains("|Shel|"));
    file.close();
    // Removed, so that the check at the end can tell whether skipping writes a history file.
    QFile::remove(history);

    test::ScriptModalForm<TFormEmail>([](TFormEmail& form) {
        EXPECT_TRUE(form.ButtonSkip->isVisible() || !form.isVisible());
        form.SkipClick();
        return form.result();
    });
    EXPECT_TRUE(ComposeEmail(QStringLiteral("x@y.it"), QString(), QString(), QString(), QString(), QString(), QString(),
                             true, false, false, nullptr, nullptr));
    // Skipping returns true to the caller although nothing was sent; only this flag tells the two
    // apart.
    EXPECT_FALSE(LastSendSucceeded);
    EXPECT_FALSE(QFile::exists(FindExistingPath(GetEmailHistoryFileName(false, 2026))));
}

TEST_F(EmailTest, ParametersOnlyShowsTheAccountPageAndSavingClosesTheForm)
{
    bool closed = false;
    test::ScriptModalForm<TFormEmail>([&](TFormEmail& form) {
        EXPECT_EQ(form.Pages->currentWidget(), form.PageParameters);
        EXPECT_FALSE(form.Pages->isTabVisible(form.Pages->indexOf(form.PageMail)));
        EXPECT_TRUE(form.ButtonSend->isHidden());
        EXPECT_TRUE(form.ButtonPaste->isHidden());
        EXPECT_TRUE(form.ButtonSaveTexts->isHidden());
        EXPECT_TRUE(form.CheckAllowChanges->isChecked());
        // Goes through the form as a user would: choose SMTP, enter address and password, let the
        // address complete the rest, then save.
        form.SendModes[kSendBySmtp]->click();
        form.EditAddress->setText(QStringLiteral("info@gmail.com"));
        form.EditPassword->setText(QStringLiteral("pw"));
        form.ButtonComplete->click();
        form.ButtonSaveParameters->click();
        closed = form.result() == QDialog::Rejected;
        return form.result();
    });
    // The last true asks for the settings alone. No mail is sent, so the call returns false even
    // though saving worked.
    EXPECT_FALSE(ComposeEmail(QString(), QString(), QString(), QString(), QString(), QString(), QString(), false, false,
                              true, nullptr, nullptr));
    EXPECT_TRUE(closed);
    const EmailAccount a = LoadEmailAccount(kMailAccount);
    EXPECT_EQ(a.sendMode, kSendBySmtp);
    EXPECT_EQ(a.smtpHost, QStringLiteral("smtp.gmail.com"));
    // Neither host nor port was typed; both come from the provider table through the completion
    // button.
    EXPECT_EQ(a.portIndex, 1);
    EXPECT_EQ(a.password, ScrambleText(QStringLiteral("pw")));
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("I parametri sono stati salvati"));
    // The file keeps it: a fresh load gives it back.
    SetPersonalisationDefaults();
    EXPECT_TRUE(LoadEmailAccount(kMailAccount).smtpHost.isEmpty());
    LoadPersonalisationFile();
    EXPECT_EQ(LoadEmailAccount(kMailAccount).smtpHost, QStringLiteral("smtp.gmail.com"));
}

// An archive of test records as a search would leave it: each record has a name and an address,
// which may be empty, and is marked as selected.
struct SearchedMailing {
    ArchiveDescriptor archive = MakeTestArchive({{"Nome", 20}, {"Email", 30}});
    SearchedMailing(std::initializer_list<std::pair<const char*, const char*>> records)
    {
        archive->DAT.CorrCampiDef3[1] = 1;
        // Fields are numbered from 1, so 2 names "Email", the second field of the archive made
        // above.
        archive->DAT.iNcEmail = 2;
        int code = 1;
        for (const auto& [name, mail] : records) {
            ELEM* e = AppendTestElement(*archive, code++,
                                        MakeTestRecord(*archive, {{1, QString::fromUtf8(name)}, {2, QString::fromUtf8(mail)}}));
            e->ValidoSel = true;
        }
        // The search is replaced by one that only reports success, so the selection stays as the
        // loop marked it.
        MasterDataServices().SearchArchiveElements = [](RecArchivio*, const QString&, bool, bool, bool, bool, bool,
                                                        bool) { return true; };
    }
};

TEST_F(EmailTest, SearchedRecordsGoToToWhenOneAndToBccWhenMore)
{
    SalvaDatiEmail(GetMassMailTextsFile(), QStringLiteral("Novità"), QStringLiteral("capo@ditta.it"), QString(),
                   QString(), false, false, QStringLiteral("Buongiorno"));
    struct Seen {
        QString to, cc, bcc, subject, body;
    } seen;
    // Notes what the form was filled with and leaves without sending. The same script runs for
    // each opening and overwrites the earlier values.
    test::ScriptModalForm<TFormEmail>([&](TFormEmail& form) {
        seen = {form.EditTo->text(), form.EditCc->text(), form.EditBcc->text(), form.EditSubject->text(),
                form.EditBody->toPlainText()};
        return int(QDialog::Rejected);
    });
    {
        SearchedMailing one({{"Alfa", "alfa@x.it"}});
        EXPECT_FALSE(EmailSearchedRecords(one.archive.get()));
        // Each collected address is followed by a comma, even a single one.
        EXPECT_EQ(seen.to, QStringLiteral("alfa@x.it,"));
        EXPECT_TRUE(seen.bcc.isEmpty());
        EXPECT_EQ(seen.cc, QStringLiteral("capo@ditta.it"));  // whatever its flag
        EXPECT_EQ(seen.subject, QStringLiteral("Novità"));
        EXPECT_EQ(seen.body.trimmed(), QStringLiteral("Buongiorno"));
    }
    {
        SearchedMailing two({{"Alfa", "alfa@x.it"}, {"Beta", "beta@x.it"}});
        EXPECT_FALSE(EmailSearchedRecords(two.archive.get()));
        // With more than one address all go to the hidden copy, so that the recipients do not see
        // each other.
        EXPECT_TRUE(seen.to.isEmpty());
        EXPECT_EQ(seen.bcc, QStringLiteral("alfa@x.it,beta@x.it,"));
    }
    {
        SearchedMailing none({{"Alfa", ""}, {"Beta", ""}, {"Gamma", ""}});
        // The names of the records without an address are joined into one text for the user,
        // parted by " -".
        EXPECT_EQ(CollectSearchedAddresses(none.archive.get()).withoutAddress, QStringLiteral("Alfa -Beta -Gamma"));
        dialogs().Clear();
        EXPECT_FALSE(EmailSearchedRecords(none.archive.get()));
        // With no address at all a single box says so.
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Non vi sono indirizzi email fra ")));
    }
}

TEST_F(EmailTest, TextsFileKeepsSubjectCopiesAndBody)
{
    const QString file = path(QStringLiteral("testi.Tem"));
    ASSERT_TRUE(SalvaDatiEmail(file, QStringLiteral("Oggetto"), QStringLiteral("cc@x.it"), QString(),
                               QStringLiteral("destinatario"), true, false, QStringLiteral("Riga uno\nRiga due")));
    // The file is Latin-1 with CR LF line ends. A flag that is on is stored as 1, and values that
    // are off or empty keep their own blank lines, so the following lines stay at fixed places.
    const QStringList lines = QString::fromLatin1(readFile(QStringLiteral("testi.Tem"))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"Oggetto", "1", "cc@x.it", "", "", ""}));
    // The marker is the 66th line whatever the texts before it are.
    EXPECT_EQ(lines[65], QString::fromLatin1(kEmailTextsMarker));
    // The recipient is passed in but not stored, so a text file can be used again for other
    // recipients.
    EXPECT_FALSE(readFile(QStringLiteral("testi.Tem")).contains("destinatario"));
    QString subject, body;
    // Subject and body come back through the arguments, the copy settings through the global
    // MailTexts.
    LeggiDatiEmail(file, subject, body);
    EXPECT_EQ(subject, QStringLiteral("Oggetto"));
    EXPECT_EQ(body, QStringLiteral("Riga uno\nRiga due"));
    EXPECT_TRUE(MailTexts.ccOn);
    EXPECT_FALSE(MailTexts.bccOn);

    // A missing file is no error: it gives the standard subject and greeting in place of the texts
    // just read.
    LeggiDatiEmail(path(QStringLiteral("manca.dat")), subject, body);
    EXPECT_TRUE(subject.startsWith(QStringLiteral("Invio ")));
    EXPECT_TRUE(subject.endsWith(QStringLiteral(" in Pdf")));
    EXPECT_TRUE(body.startsWith(QStringLiteral("Gentile Cliente,\n")));
}

TEST_F(EmailTest, AddressesAreTypedIntoTheRecipientBoxes)
{
    TFormEmail form;
    form.show();
    for (QLineEdit* edit : {form.EditTo, form.EditCc, form.EditBcc}) {
        edit->setFocus();
        // The text ends in a comma, the separator between addresses, which is typed and then
        // deleted. The box must take each key as it is and add nothing of its own.
        QTest::keyClicks(edit, QStringLiteral("a.b-c@d.it,"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QStringLiteral("a.b-c@d.it"));
    }
    EXPECT_EQ(form.Message().to, QStringLiteral("a.b-c@d.it"));
    // "Consenti la modifica dei Parametri" unlocks the account: a real click reaches it while locked.
    form.Pages->setCurrentWidget(form.PageParameters);
    form.CheckAllowChanges->setChecked(false);
    // Applies the state of the check box to the account controls; setting the box from code is not
    // relied on for that.
    form.UpdateEmailModeControls();
    EXPECT_FALSE(form.GroupSendMode->isEnabled());
    // Works only while the check box lies outside the controls it locks, because a disabled parent
    // would swallow the click.
    QTest::mouseClick(form.CheckAllowChanges, Qt::LeftButton);
    EXPECT_TRUE(form.CheckAllowChanges->isChecked());
    EXPECT_TRUE(form.GroupSendMode->isEnabled());
    // The message is still read from the recipient boxes after changing to the settings page.
    EXPECT_EQ(form.Message().bcc, QStringLiteral("a.b-c@d.it"));
}

}  // namespace
}  // namespace zel
