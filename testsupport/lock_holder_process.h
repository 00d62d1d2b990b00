/*
 * Forks a child that locks a file and keeps the lock until the parent closes a pipe. One pipe
 * carries the child's verdict back, the other its signal to stop. The constructor blocks until the
 * verdict arrives, so locked() is settled once the object exists.
 */
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {

// Holds an exclusive lock of a file from another process until it is stopped.
class LockHolderProcess {
public:
    explicit LockHolderProcess(const QString& file)
    {
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0)
            return;
        // Encoded before the fork, because allocating memory in the child is not
        // async-signal-safe.
        const QByteArray name = QFile::encodeName(file);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls in the child.
            ::close(ready[0]);
            ::close(stop[1]);
            const int fd = ::open(name.constData(), O_RDWR);
            struct flock lock {};
            // The zeroed start and length cover the whole file, and F_OFD_SETLK fails at once
            // instead of waiting.
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const char ok = (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            // The read below blocks until the parent's end of the pipe closes, by release() or by
            // the parent's death.
            char c;
            (void)!::read(stop[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char ok = '0';
        // A child that dies before answering gives end of file, which leaves locked_ false.
        locked_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~LockHolderProcess() { release(); }
    bool locked() const { return locked_; }
    void release()
    {
        if (pid_ > 0) {
            ::close(stop_);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            // Makes a second release, such as the destructor's, do nothing.
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    bool locked_ = false;
};

}  // namespace zel::test
