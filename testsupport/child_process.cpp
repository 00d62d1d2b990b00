#include "testsupport/child_process.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {

namespace {

constexpr char kChildFlag[] = "--zel-child";
constexpr char kLauncherFlag[] = "--zel-launcher";

std::map<std::string, ChildRoutine>& Routines()
{
    static std::map<std::string, ChildRoutine> routines;
    return routines;
}

int g_reportFd = -1;

// The environment a child starts with: the parent's, sanitizer settings and all, so that the code a
// child runs (the real postings, killed or not) has its globals watched for overflows as the test
// program's own run has. A child that ends well is checked for leaks before it ends (the test main).
std::vector<std::string> ChildEnvironment(const char* more = "")
{
    std::vector<std::string> environment;
    bool sanitizerOptions = false;
    for (char** variable = environ; variable && *variable; ++variable) {
        std::string entry = *variable;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            entry += more;
            sanitizerOptions = true;
        }
        environment.push_back(std::move(entry));
    }
    if (!sanitizerOptions && *more)
        environment.push_back(std::string("ASAN_OPTIONS=") + (more + 1));
    return environment;
}

// What the launcher's sanitizer adds for the children it makes, which start, post and are killed by
// the hundred: allocation stacks of three frames, not thirty, a good part of a child's time. A use
// after free is still caught, and reported where it happens; a leak is still found, and three frames
// name the library whose own leaks the suppressions leave out (with none, no leak is reported at
// all). ZEL_TEST_CHILDREN=exec starts each child with the test program's settings.
constexpr char kLauncherSanitizer[] = ":malloc_context_size=3";

// The launcher: the test program started again on the first child a test asks for, which waits
// before doing anything and makes each child as a copy of itself. The test program asks over a
// socket (one message: the arguments, the environment, the working folder, and the child's output
// and status pipes); the launcher answers with the child's pid, reaps it when it ends and writes
// its wait status on the status pipe.
int g_launcher = -1;

// Strings packed one after another, each ended by a zero.
void Pack(std::string& message, const std::string& text)
{
    message.append(text);
    message.push_back('\0');
}

std::vector<std::string> Unpack(const char* data, std::size_t size)
{
    std::vector<std::string> texts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == '\0') {
            texts.emplace_back(data + start, i - start);
            start = i + 1;
        }
    return texts;
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= std::size_t(put);
    }
    return true;
}

// The child's arguments, kept for the rest of its life (main's argv points into them).
std::vector<std::string>& ChildArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}
std::vector<char*>& ChildArgv()
{
    static std::vector<char*> argv;
    return argv;
}

// Runs in the launcher until the test program closes its end. Returns only in a child, true then.
bool ServeLaunches(int socket, const sigset_t& previousMask, int& argc, char**& argv)
{
    sigset_t children;
    sigemptyset(&children);
    sigaddset(&children, SIGCHLD);
    const int ended = ::signalfd(-1, &children, SFD_CLOEXEC | SFD_NONBLOCK);
    std::map<pid_t, int> statusOf;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        for (;;) {
            int status = 0;
            const pid_t gone = ::waitpid(-1, &status, WNOHANG);
            if (gone <= 0)
                break;
            const auto it = statusOf.find(gone);
            if (it != statusOf.end()) {
                WriteAll(it->second, &status, sizeof status);
                ::close(it->second);
                statusOf.erase(it);
            }
        }
        struct pollfd watched[2] = {{socket, POLLIN, 0}, {ended, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            break;
        if (watched[1].revents & POLLIN) {
            struct signalfd_siginfo info;
            while (::read(ended, &info, sizeof info) > 0) {
            }
        }
        if (!(watched[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        struct iovec part {buffer.data(), buffer.size()};
        alignas(struct cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))];
        struct msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        int fds[2] = {-1, -1};
        for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                std::memcpy(fds, CMSG_DATA(c), sizeof fds);
        const std::vector<std::string> texts = Unpack(buffer.data(), std::size_t(got));
        const pid_t pid = fds[0] < 0 || fds[1] < 0 || texts.size() < 2 ? -1 : ::fork();
        if (pid == 0) {
            // The child: the test program's arguments, environment and folder, its output to the pipe.
            ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
            ::close(ended);
            ::close(socket);
            for (const auto& [other, fd] : statusOf)
                ::close(fd);
            ::close(fds[1]);
            ::dup2(fds[0], STDOUT_FILENO);
            ::close(fds[0]);
            // arguments count, arguments, environment count, environment, working folder
            std::size_t at = 0;
            const std::size_t count = std::stoul(texts[at++]);
            std::vector<std::string>& arguments = ChildArguments();
            for (std::size_t i = 0; i < count && at < texts.size(); ++i)
                arguments.push_back(texts[at++]);
            const std::size_t variables = at < texts.size() ? std::stoul(texts[at++]) : 0;
            ::clearenv();
            for (std::size_t i = 0; i < variables && at < texts.size(); ++i) {
                const std::string& entry = texts[at++];
                const std::size_t equals = entry.find('=');
                if (equals != std::string::npos)
                    ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
            }
            if (at < texts.size() && ::chdir(texts[at].c_str()) != 0)
                ::_exit(126);
            for (std::string& argument : arguments)
                ChildArgv().push_back(argument.data());
            ChildArgv().push_back(nullptr);
            argc = int(arguments.size());
            argv = ChildArgv().data();
            return true;
        }
        ::close(fds[0]);
        if (pid > 0)
            statusOf[pid] = fds[1];
        else if (fds[1] >= 0)
            ::close(fds[1]);
        const int answer = pid;
        WriteAll(socket, &answer, sizeof answer);
    }
    for (const auto& [pid, fd] : statusOf)
        ::close(fd);
    return false;
}

// Asks the launcher for a child; its pid, or -1.
pid_t Launch(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int output,
             int status)
{
    std::string message;
    Pack(message, std::to_string(arguments.size()));
    for (const std::string& argument : arguments)
        Pack(message, argument);
    Pack(message, std::to_string(environment.size()));
    for (const std::string& entry : environment)
        Pack(message, entry);
    char folder[4096];
    Pack(message, ::getcwd(folder, sizeof folder) ? folder : "/");
    struct iovec part {message.data(), message.size()};
    alignas(struct cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    struct msghdr request {};
    request.msg_iov = &part;
    request.msg_iovlen = 1;
    request.msg_control = control;
    request.msg_controllen = sizeof control;
    struct cmsghdr* c = CMSG_FIRSTHDR(&request);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {output, status};
    std::memcpy(CMSG_DATA(c), fds, sizeof fds);
    ssize_t sent;
    do
        sent = ::sendmsg(g_launcher, &request, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent != ssize_t(message.size()))
        return -1;
    int pid = -1;
    ssize_t got;
    do
        got = ::read(g_launcher, &pid, sizeof pid);
    while (got < 0 && errno == EINTR);
    return got == sizeof pid ? pid : -1;
}

// Starts the launcher: this program again, with the lighter sanitizer settings, told the end of a
// socket it serves. The test program's end; -1 when it could not be started.
int StartLauncher(const std::string& program)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    std::vector<std::string> args = {program, kLauncherFlag, std::to_string(ends[1])};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(kLauncherSanitizer);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // A dup2 of a descriptor onto itself keeps it open across the exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], ends[1]);
    pid_t launcher = -1;
    const int failed = ::posix_spawn(&launcher, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return -1;
    }
    return ends[0];
}

bool launcherTried = false;

}  // namespace

void StartChildLauncher(int& argc, char**& argv)
{
    if (argc < 3 || std::strcmp(argv[1], kLauncherFlag) != 0)
        return;
    // The launcher: SIGCHLD blocked before its first child, so that no end is missed.
    const int socket = std::atoi(argv[2]);
    sigset_t children, previous;
    sigemptyset(&children);
    sigaddset(&children, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &children, &previous);
    ::fcntl(socket, F_SETFD, FD_CLOEXEC);
    if (ServeLaunches(socket, previous, argc, argv))
        return;
    ::_exit(0);
}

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
    if (g_launcher < 0 && !launcherTried) {
        launcherTried = true;
        const char* way = std::getenv("ZEL_TEST_CHILDREN");
        if (!way || std::strcmp(way, "exec") != 0)
            g_launcher = StartLauncher(args.front());
    }
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (g_launcher >= 0) {
        int statusFds[2];
        if (::pipe2(statusFds, O_CLOEXEC) != 0) {
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            return false;
        }
        pid_ = Launch(args, environment, pipeFds[1], statusFds[1]);
        ::close(pipeFds[1]);
        ::close(statusFds[1]);
        if (pid_ < 0) {
            ::close(pipeFds[0]);
            ::close(statusFds[0]);
            return false;
        }
        out_ = pipeFds[0];
        status_ = statusFds[0];
        return true;
    }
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

bool ChildProcess::Reaped(bool block, int& status)
{
    if (status_ < 0)
        return ::waitpid(pid_, &status, block ? 0 : WNOHANG) == pid_;
    struct pollfd p {status_, POLLIN, 0};
    if (!block && ::poll(&p, 1, 0) <= 0)
        return false;
    ssize_t got;
    do
        got = ::read(status_, &status, sizeof status);
    while (got < 0 && errno == EINTR);
    ::close(status_);
    status_ = -1;
    // The launcher gone without a word: the child is gone with it.
    if (got != sizeof status)
        status = SIGKILL;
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

namespace {

// Milliseconds left until the deadline, at least 0.
int MsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

void ChildProcess::Await(int timeoutMs)
{
    // The child's output and, from the launcher, its end wake the wait as they come; a child started
    // with exec has no end to watch but its output, so its end is looked for every 5 ms.
    struct pollfd watched[2];
    nfds_t count = 0;
    if (out_ >= 0)
        watched[count++] = {out_, POLLIN, 0};
    if (status_ >= 0)
        watched[count++] = {status_, POLLIN, 0};
    else if (pid_ > 0)
        timeoutMs = std::min(timeoutMs, 5);
    ::poll(watched, count, timeoutMs);
}

bool ChildProcess::WaitForReports(int lines, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Drain();
        if (received_.count('\n') >= lines || out_ < 0)
            return received_.count('\n') >= lines;
        const int left = MsLeft(deadline);
        if (left == 0)
            return false;
        // Only the output is waited for here: the child ends by closing it.
        struct pollfd output {out_, POLLIN, 0};
        ::poll(&output, 1, left);
    }
}

void ChildProcess::Kill()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        Reaped(true, status);
        pid_ = -1;
    }
    Drain();
}

int ChildProcess::Wait(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0) {
        Drain();
        int status = 0;
        if (Reaped(false, status)) {
            pid_ = -1;
            Drain();
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        const int left = MsLeft(deadline);
        if (left == 0)
            return -1;
        Await(left);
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
