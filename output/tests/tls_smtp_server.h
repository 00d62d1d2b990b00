#pragma once

// A real SMTP server for the tests: Python's aiosmtpd on the loopback address, with STARTTLS
// required, a certificate made for the run and a login of "utente" / "segreta". Every message it
// accepts is read back by Python's email package and kept as "mail-N.json" in its folder: the
// decoded headers, text, attachments and any defect the reader found. A recipient whose address
// starts with "rifiutato" is refused (550); a message whose subject holds "Interrompi" has its
// connection dropped without an answer. Started without TLS, it offers no STARTTLS at all and
// notes every login attempt in "login-attempts"; started with implicit TLS, the whole connection is
// TLS from its first byte (the way of port 465).

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

namespace zel::test {

class TlsSmtpServer {
public:
    enum class Security { StartTls, None, Implicit };
    explicit TlsSmtpServer(const QString& folder, Security security = Security::StartTls) : folder_(folder)
    {
        QDir().mkpath(folder_);
        QProcess openssl;
        openssl.setWorkingDirectory(folder_);
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1"});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            ADD_FAILURE() << "openssl: " << openssl.readAllStandardError().toStdString();
            return;
        }
        QFile script(folder_ + QStringLiteral("/server.py"));
        if (!script.open(QIODevice::WriteOnly) || script.write(kScript) < 0) {
            ADD_FAILURE() << "server script not written";
            return;
        }
        script.close();
        server_.setStandardErrorFile(folder_ + QStringLiteral("/server.log"));
        // The Debian interpreter, where scripts/setup installs aiosmtpd, before any other on the path
        // that has it.
        QString python = QStringLiteral("python3");
        for (const QString& candidate :
             {QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")}),
              QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
            if (candidate.isEmpty())
                continue;
            QProcess probe;
            probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
            if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
                python = candidate;
                break;
            }
        }
        server_.start(python, {script.fileName(), folder_,
                               security == Security::StartTls   ? QStringLiteral("starttls")
                               : security == Security::Implicit ? QStringLiteral("implicit")
                                                                : QStringLiteral("none")});
        while (server_.waitForReadyRead(30000)) {
            if (!server_.canReadLine())
                continue;
            port_ = server_.readLine().trimmed().toInt();
            break;
        }
        if (port_ <= 0)
            ADD_FAILURE() << "the SMTP server did not start";
    }
    ~TlsSmtpServer()
    {
        server_.kill();
        server_.waitForFinished(10000);
    }

    int port() const { return port_; }
    QString certificateFile() const { return folder_ + QStringLiteral("/cert.pem"); }
    // The logins tried on a server without TLS.
    int loginAttempts() const
    {
        QFile file(folder_ + QStringLiteral("/login-attempts"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    // What the server's reader made of the n-th message it accepted (from 1); empty when none.
    QJsonObject message(int n) const
    {
        QFile file(folder_ + QStringLiteral("/mail-%1.json").arg(n));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private:
    static constexpr const char* kScript = R"(
import asyncio, base64, email, json, os, ssl, sys
from email import policy
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

folder = sys.argv[1]
secure = sys.argv[2] == 'starttls'
implicit = sys.argv[2] == 'implicit'
count = 0

def addresses(header):
    return [{'name': a.display_name, 'address': a.addr_spec} for a in header.addresses] if header else []

class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith('rifiutato'):
            return '550 5.1.1 Casella inesistente'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        global count
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=policy.default)
        if 'Interrompi' in str(msg['subject']):
            server.transport.abort()
            return '250 OK'
        count += 1
        body = msg.get_body(('plain',))
        date = msg['date']
        out = {
            'mail_from': envelope.mail_from, 'rcpt': envelope.rcpt_tos,
            'subject': str(msg['subject']), 'from': addresses(msg['from']), 'to': addresses(msg['to']),
            'cc': addresses(msg['cc']), 'date': str(date or ''),
            'date_valid': date is not None and date.datetime is not None,
            'message_id': str(msg['message-id'] or ''),
            'body': body.get_content() if body else None,
            'charset': body.get_content_charset() if body else None,
            'seven_bit': all(b < 128 for b in raw),
            'attachments': [{'filename': p.get_filename(), 'type': p.get_content_type(),
                             'data': base64.b64encode(p.get_payload(decode=True)).decode()}
                            for p in msg.iter_attachments()],
            'defects': [type(d).__name__ for p in msg.walk() for d in p.defects],
        }
        path = os.path.join(folder, 'mail-%d.json' % count)
        with open(path + '.tmp', 'w', encoding='utf-8') as f:
            json.dump(out, f, ensure_ascii=False)
        os.replace(path + '.tmp', path)
        return '250 OK'

def authenticator(server, session, envelope, mechanism, auth_data):
    if not secure and not implicit:
        with open(os.path.join(folder, 'login-attempts'), 'a') as f:
            f.write('login\n')
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b'utente' and auth_data.password == b'segreta'
    return AuthResult(success=ok, handled=False)

context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(os.path.join(folder, 'cert.pem'), os.path.join(folder, 'key.pem'))

async def main():
    loop = asyncio.get_running_loop()
    if secure:
        make = lambda: SMTP(Handler(), hostname='zel-test', tls_context=context, require_starttls=True,
                            authenticator=authenticator, auth_require_tls=True)
    else:
        make = lambda: SMTP(Handler(), hostname='zel-test', authenticator=authenticator, auth_require_tls=False)
    server = await loop.create_server(make, '127.0.0.1', 0, ssl=context if implicit else None)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()

asyncio.run(main())
)";

    QString folder_;
    QProcess server_;
    int port_ = 0;
};

}  // namespace zel::test
