#include "testsupport/child_process.h"

#include <QCoreApplication>
#include <QFile>

#include <map>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace zel::test {

namespace {

constexpr char kChildFlag[] = "--zel-child";

std::map<std::string, ChildRoutine>& Routines()
{
    static std::map<std::string, ChildRoutine> routines;
    return routines;
}

int g_reportFd = -1;

// The environment a child starts with: the parent's, with the address sanitizer told to leave the
// program's globals unregistered and to skip the leak scan at the end. A child is started and killed
// dozens of times per test; those two take half its start and end, while the parent's own run of the
// same code keeps both checks.
std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> environment;
    bool sanitizerOptions = false;
    for (char** variable = environ; variable && *variable; ++variable) {
        std::string entry = *variable;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            entry += ":report_globals=0:detect_leaks=0";
            sanitizerOptions = true;
        }
        environment.push_back(std::move(entry));
    }
    if (!sanitizerOptions)
        environment.push_back("ASAN_OPTIONS=report_globals=0:detect_leaks=0");
    return environment;
}

}  // namespace

ChildRoutineRegistration::ChildRoutineRegistration(const char* name, ChildRoutine routine)
{
    Routines()[name] = routine;
}

int RunChildRoutineIfAsked(int argc, char** argv)
{
    if (argc < 3 || std::string(argv[1]) != kChildFlag)
        return -1;
    const auto found = Routines().find(argv[2]);
    if (found == Routines().end())
        return 99;
    g_reportFd = STDOUT_FILENO;
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return found->second(arguments);
}

void ChildReport(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    qsizetype done = 0;
    while (g_reportFd >= 0 && done < bytes.size()) {
        const ssize_t put = ::write(g_reportFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        done += put;
    }
}

int ChildReportTextsAndDone(const QStringList& texts)
{
    for (const QString& text : texts)
        ChildReport(text);
    ChildReport(QStringLiteral("done"));
    return 0;
}

ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::Start(const QString& routine, const QStringList& arguments)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> args = {QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
                                     kChildFlag, routine.toStdString()};
    for (const QString& argument : arguments)
        args.push_back(QFile::encodeName(argument).toStdString());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        return false;
    }
    out_ = pipeFds[0];
    return true;
}

void ChildProcess::Drain()
{
    if (out_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        struct pollfd p {out_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return;
        const ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got <= 0) {
            ::close(out_);
            out_ = -1;
            return;
        }
        received_.append(buffer, got);
    }
}

bool ChildProcess::WaitForReports(int lines, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 5) {
        Drain();
        if (received_.count('\n') >= lines || out_ < 0)
            return received_.count('\n') >= lines;
        struct timespec pause {0, 5 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

void ChildProcess::Kill()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    Drain();
}

int ChildProcess::Wait(int timeoutMs)
{
    for (int waited = 0; pid_ > 0 && waited <= timeoutMs; waited += 5) {
        Drain();
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            Drain();
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        struct timespec pause {0, 5 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    return -1;
}

QStringList ChildProcess::Reports()
{
    Drain();
    QStringList lines = QString::fromUtf8(received_).split(QLatin1Char('\n'));
    // A line cut by the kill is not a report.
    lines.removeLast();
    return lines;
}

}  // namespace zel::test
