#pragma once

// Test programs started again as child processes: a test registers a routine under a name, starts
// its own program with that name and arguments, and may kill it at any moment. The child runs the
// routine instead of the tests and exits with its result. Lines the child writes with ChildReport
// reach the parent, which reads them after the child has ended.

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace zel::test {

using ChildRoutine = int (*)(const QStringList& arguments);

struct ChildRoutineRegistration {
    ChildRoutineRegistration(const char* name, ChildRoutine routine);
};

// Called by the test main first of all. The first child a test asks for starts the program again as
// a launcher, which waits before doing anything and makes each child as a copy of itself, so that a
// child does not load the program and its libraries again (a kill trial starts dozens). Returns at
// once in the test program; in the launcher, only in each child it makes, with the child's
// arguments, working folder and environment, as if it had been started with them.
// ZEL_TEST_CHILDREN=exec starts every child anew instead, with the sanitizer's full checks.
void StartChildLauncher(int& argc, char**& argv);

// Called by the test main: when the program was started as a child, runs its routine and returns
// the exit code; -1 otherwise.
int RunChildRoutineIfAsked(int argc, char** argv);

// One line to the parent, written at once (survives a kill right after).
void ChildReport(const QString& line);
// The end of a child's run: what it told the user, one line each, then "done"; the exit code 0.
int ChildReportTextsAndDone(const QStringList& texts);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const QString& routine, const QStringList& arguments);
    // Waits until the child has reported at least `lines` lines or ended; false on timeout.
    bool WaitForReports(int lines, int timeoutMs);
    void Kill();  // SIGKILL, then reaps
    // Waits for a normal end; the exit code, or -1 when killed or still running after the timeout.
    int Wait(int timeoutMs);
    QStringList Reports();
    pid_t pid() const { return pid_; }

private:
    void Drain();
    // Sleeps until the child writes, ends, or timeoutMs pass.
    void Await(int timeoutMs);

    // The child's end: from waitpid for a child of this process, else from the launcher, which
    // reaps its children and writes their status on `status_`.
    bool Reaped(bool block, int& status);

    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    QByteArray received_;
};

}  // namespace zel::test
