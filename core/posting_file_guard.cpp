/*
 * Decides whether a change to a posting's file may go ahead, and reports the refused ones to a
 * handler. Owners register name tests at start-up; the file layer then asks before each change,
 * and refusedKind compares the file's name with them. Without a handler nothing is refused, and an
 * open transaction or a named exception on the thread lifts the check.
 */
#include "core/posting_file_guard.h"

#include "core/file_io.h"
#include "core/file_recording.h"
#include "core/posting_handed.h"

#include <utility>
#include <vector>

namespace zel {

namespace {

struct PostingFileKind {
    const char* kind;
    PostingFileNameTest test;
};

std::vector<PostingFileKind>& kinds()
{
    // A local static, so registrations at namespace scope in other files can fill it whatever the
    // order of initialisation.
    static std::vector<PostingFileKind> registered;
    return registered;
}

std::function<void(const QString&)>& refusedHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

// One per thread: an exception made on one thread does not cover writes of another. The handler,
// by contrast, is shared by all threads.
thread_local const char* t_outsideReason = nullptr;

QString fileNameOf(const QString& path)
{
    qsizetype at = path.size();
    while (at > 0 && !IsPathSeparator(path[at - 1]))
        --at;
    return path.mid(at);
}

}  // namespace

// "*" takes as many digits as it finds and gives none back, so a digit sign right after it in a
// pattern could not match. "SLD000*.##" accepts "sld00012.05" but not "SLD000.05", where "*" finds
// no digit.
bool FileNameMatches(const QString& name, const char* pattern)
{
    const auto digitAt = [&name](qsizetype at) { return at < name.size() && name[at] >= u'0' && name[at] <= u'9'; };
    qsizetype at = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '#' || *p == '*') {
            if (!digitAt(at))
                return false;
            ++at;
            while (*p == '*' && digitAt(at))
                ++at;
            continue;
        }
        if (at >= name.size() || name[at].toLower() != QChar::fromLatin1(*p).toLower())
            return false;
        ++at;
    }
    return at == name.size();
}

PostingFilesRegistration::PostingFilesRegistration(const char* kind, PostingFileNameTest test)
{
    kinds().push_back({kind, test});
}

std::function<void(const QString& text)> RefusePostingFileWritesOutsideTransactions(
    std::function<void(const QString& text)> refused)
{
    // The previous handler goes back to the caller, who can pass it in again to restore it.
    return std::exchange(refusedHandler(), std::move(refused));
}

// Only the pointer is kept, so reason must outlive the object. Exceptions nest: each one puts back
// the reason it found, which requires destroying them in reverse order.
PostingFileWritesOutsideTransaction::PostingFileWritesOutsideTransaction(const char* reason)
    : previous_(std::exchange(t_outsideReason, reason))
{
}

PostingFileWritesOutsideTransaction::~PostingFileWritesOutsideTransaction()
{
    t_outsideReason = previous_;
}

namespace {

// The kind of posting file the file at `path` is when a change of it would be refused now, else none.
const char* refusedKind(const QString& path)
{
    // A posting transaction open on the thread follows its file operations (core/file_recording.h).
    if (!refusedHandler() || t_outsideReason || ThreadFileOperationObserver())
        return nullptr;
    const QString name = fileNameOf(path);
    for (const PostingFileKind& k : kinds())
        if (k.test(name))
            return k.kind;
    return nullptr;
}

// Call only after refusedKind has returned a kind, which also proves that a handler is set.
void tellRefusal(const char* change, const QString& path, const char* kind)
{
    refusedHandler()(QString::fromUtf8(change) + QStringLiteral(" di ") + path + QStringLiteral(" (")
                     + QString::fromUtf8(kind) + QStringLiteral(") senza una registrazione aperta"));
}

}  // namespace

void TellPostingNotHanded(const char* routine)
{
    if (!refusedHandler() || t_outsideReason)
        return;
    refusedHandler()(QString::fromUtf8(routine)
                     + QStringLiteral(" chiamata senza la registrazione aperta che segue le scritture"));
}

void CheckPostingFileWrite(const QString& path)
{
    if (const char* kind = refusedKind(path)) {
        // Told before the throw, so the refusal is reported even when a caller catches the
        // IoError.
        tellRefusal("Scrittura", path, kind);
        throw IoError(QStringLiteral("Scrittura"), path, kIoAccessDenied);
    }
}

bool PostingFileChangeRefused(const char* change, const QString& path, bool (*exists)(const QString& path))
{
    const char* kind = refusedKind(path);
    // exists comes second, so other files cost no disk lookup; when it is null the file is taken
    // to exist.
    if (!kind || (exists && !exists(path)))
        return false;
    tellRefusal(change, path, kind);
    return true;
}

}  // namespace zel
