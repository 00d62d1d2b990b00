#include "core/posting_file_guard.h"

#include "core/file_io.h"
#include "core/posting_transaction.h"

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
    static std::vector<PostingFileKind> registered;
    return registered;
}

std::function<void(const QString&)>& refusedHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

thread_local const char* t_outsideReason = nullptr;

QString fileNameOf(const QString& path)
{
    qsizetype at = path.size();
    while (at > 0 && !IsPathSeparator(path[at - 1]))
        --at;
    return path.mid(at);
}

}  // namespace

PostingFilesRegistration::PostingFilesRegistration(const char* kind, PostingFileNameTest test)
{
    kinds().push_back({kind, test});
}

std::function<void(const QString& text)> RefusePostingFileWritesOutsideTransactions(
    std::function<void(const QString& text)> refused)
{
    return std::exchange(refusedHandler(), std::move(refused));
}

PostingFileWritesOutsideTransaction::PostingFileWritesOutsideTransaction(const char* reason)
    : previous_(std::exchange(t_outsideReason, reason))
{
}

PostingFileWritesOutsideTransaction::~PostingFileWritesOutsideTransaction()
{
    t_outsideReason = previous_;
}

void CheckPostingFileWrite(const QString& path)
{
    if (!refusedHandler() || t_outsideReason || PostingTransaction::Open())
        return;
    const QString name = fileNameOf(path);
    for (const PostingFileKind& k : kinds()) {
        if (!k.test(name))
            continue;
        refusedHandler()(QStringLiteral("Scrittura di ") + path + QStringLiteral(" (") + QString::fromUtf8(k.kind)
                         + QStringLiteral(") senza una registrazione aperta"));
        throw IoError(QStringLiteral("Scrittura"), path, kIoAccessDenied);
    }
}

}  // namespace zel
