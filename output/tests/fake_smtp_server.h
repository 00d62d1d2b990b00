/*
 * Plays the server side of an SMTP session on a background thread, so that a test can send real
 * mail to a local port and then look at what arrived. The constructor opens the listener and
 * starts the thread; each accepted client is answered line by line with fixed replies until it
 * quits or hangs up. Command lines and message text are stored under one mutex, and the accessors
 * hand out copies, so a test may read them while a session is still open.
 */
#pragma once

// A small SMTP server on the loopback address for the tests: no TLS, a free port, one client at a
// time. It records the envelope and the message, and can refuse the login or the message.

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace zel::test {

class FakeSmtpServer {
public:
    // The server thread reads both flags without the mutex when it replies, so set them before the
    // client connects.
    bool refuseLogin = false;
    bool rejectMessage = false;

    FakeSmtpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname then writes the chosen one back
        // into the same structure.
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeSmtpServer()
    {
        // The flag goes up before the shutdown that wakes a blocked accept. The join also waits
        // for a session in progress, so the client must have quit or disconnected by then.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    int port() const { return port_; }
    QList<QByteArray> commands() const
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    QByteArray data() const
    {
        std::lock_guard lock(mutex_);
        return data_;
    }
    QList<QByteArray> recipients() const
    {
        QList<QByteArray> result;
        // commands() takes the mutex itself, and a std::mutex can't be locked twice by one thread,
        // so no lock is held here.
        for (const QByteArray& c : commands())
            if (c.startsWith("RCPT TO:"))
                result << c.mid(8).trimmed();
        return result;
    }

private:
    void Serve()
    {
        while (!stopping_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            Talk(client);
            ::close(client);
        }
    }

    static void Send(int client, const char* text) { (void)!::write(client, text, strlen(text)); }

    // Bytes read past the line end stay in buffer for the next call: "A\r\nB" gives A and keeps B.
    // Returns false on end of stream or a read error.
    bool ReadLine(int client, QByteArray& buffer, QByteArray& line)
    {
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n");
            if (end >= 0) {
                line = buffer.left(end);
                buffer.remove(0, end + 2);
                return true;
            }
            char chunk[4096];
            const ssize_t n = ::read(client, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffer.append(chunk, n);
        }
    }

    void Talk(int client)
    {
        QByteArray buffer, line;
        Send(client, "220 fake ESMTP\r\n");
        while (ReadLine(client, buffer, line)) {
            {
                std::lock_guard lock(mutex_);
                // Only lines read by this loop are recorded; credentials sent after a 334 reply
                // and message lines are read further down and don't appear among the commands.
                commands_ << line;
            }
            const QByteArray upper = line.toUpper();
            if (upper.startsWith("EHLO")) {
                Send(client, "250-fake\r\n250 AUTH PLAIN\r\n");
            } else if (upper.startsWith("AUTH PLAIN")) {
                // The credentials may follow on the same line or come alone after a 334 reply; in
                // the second case that line is read here, or it would be taken for a command.
                if (upper.trimmed() == "AUTH PLAIN") {
                    Send(client, "334 \r\n");
                    if (!ReadLine(client, buffer, line))
                        return;
                }
                Send(client, refuseLogin ? "535 5.7.8 Authentication refused\r\n" : "235 2.7.0 Accepted\r\n");
            } else if (upper.startsWith("DATA")) {
                Send(client, "354 Go ahead\r\n");
                QByteArray message;
                // Lines are kept as they came, so a leading dot doubled by the client stays
                // doubled.
                while (ReadLine(client, buffer, line) && line != ".")
                    message += line + "\r\n";
                {
                    std::lock_guard lock(mutex_);
                    // Stored before the reply, also when the message is then rejected; a later
                    // message replaces it.
                    data_ = message;
                }
                Send(client, rejectMessage ? "554 5.7.1 Message rejected\r\n" : "250 2.0.0 Queued\r\n");
            } else if (upper.startsWith("QUIT")) {
                Send(client, "221 Bye\r\n");
                return;
            } else {
                Send(client, "250 OK\r\n");
            }
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QList<QByteArray> commands_;
    QByteArray data_;
};

}  // namespace zel::test
