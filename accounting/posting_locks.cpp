/*
 * Gathers the names a posting needs and takes them as one set, so that either all are held or none
 * is. Names, extra paths and the count of journal numbers are added first. Take then checks for
 * links, then the counter, then the locks, and asks about a busy name with nothing held; TryTake
 * makes the link check and a single attempt without a question. While the set is held, two scoped
 * members keep busy questions and errors back until Release. The functions at the end close a
 * refused posting in one way: the locks are let go before the user is told.
 */
#include "accounting/posting_locks.h"

#include "accounting/held_named_lock.h"
#include "accounting/journal_numbers.h"
#include "core/file_io.h"
#include "core/file_links.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/resource_register.h"

#include <QFileInfo>

namespace zel {

PostingLocks::PostingLocks() = default;

PostingLocks::~PostingLocks()
{
    Release();
}

void PostingLocks::Add(const QString& name, const QString& subject)
{
    names_.push_back({name, subject});
}

void PostingLocks::Add(const std::vector<PostingLockName>& names)
{
    names_.insert(names_.end(), names.begin(), names.end());
}

void PostingLocks::AddJournalLines(const std::vector<DocumentPostingRecord::JournalLine>& lines)
{
    // The names are derived from registration requests, not from the lines. A payment line sets
    // the last flag even where its warnZero is false, and it counts as income only when it is
    // marked so.
    std::vector<JournalRegistrationRequest> requests;
    for (const DocumentPostingRecord::JournalLine& line : lines)
        requests.push_back(JournalRequestOf(line, line.payment && line.income, line.payment || line.warnZero));
    Add(JournalPostingLockNames(requests));
}

bool PostingLocks::takeAll(const PostingLockName*& busy, QString& holder)
{
    // Null on return with false means the register could not be reached, and the callers tell the
    // two refusals apart by it. When set, it points into names_, so no name may be added while it
    // is in use.
    busy = nullptr;
    for (const PostingLockName& name : names_) {
        auto lock = std::make_unique<HeldNamedLock>();
        if (lock->TryTakeOrOwnHold(name.name)) {
            held_.push_back(std::move(lock));
            continue;
        }
        if (!NamedLockUnavailable) {
            busy = &name;
            holder = LastNamedLockHolder;
        }
        Release();
        return false;
    }
    withheld_.emplace();
    errorsWait_.emplace();
    return true;
}

bool PostingLocks::linkRefused(bool tell)
{
    linkRefusal_.clear();
    // The files locked are the files the posting writes: one that is a link (planted in the shared
    // folder, to a file elsewhere or to none) refuses the posting by its name, before any write.
    QStringList paths;
    for (const PostingLockName& name : names_)
        paths << name.name << MonthlyTotalsPendingMarkPath(name.name);
    paths += writes_;
    const QString text = PostingLinkRefusal(paths);
    if (text.isEmpty())
        return false;
    linkRefusal_ = text;
    // Within another posting that holds its locks, told once they are let go.
    if (tell)
        ShowErrorOnceUnlocked(QStringLiteral("§§§ ") + text);
    return true;
}

bool PostingLocks::Take()
{
    Release();
    givenUp_ = false;
    givenUpSubject_.clear();
    givenUpHolder_.clear();
    // A link refusal also sets givenUp_, but with an empty subject. givenUpText therefore returns
    // nothing for it, and the caller finds the reason in linkRefusal.
    if (linkRefused(true)) {
        givenUp_ = true;
        return false;
    }
    for (;;) {
        // The counter is read with nothing held: its own file may be busy a moment.
        if (journalNumbers_ > 0 && !ProgressiveNumbersLeft(true, journalNumbers_))
            return false;
        const PostingLockName* busy = nullptr;
        QString holder;
        if (takeAll(busy, holder))
            return true;
        // The register is out of reach: there is no holder to name, and givenUp_ stays false.
        if (!busy)
            return false;
        if (!AskYesNoAround(busy->subject + QStringLiteral(" risulta occupato dalla postazione N° "), holder,
                            QStringLiteral(". Riprovare"))) {
            givenUp_ = true;
            givenUpSubject_ = busy->subject;
            givenUpHolder_ = holder;
            return false;
        }
    }
}

bool PostingLocks::TryTake()
{
    Release();
    givenUp_ = false;
    givenUpSubject_.clear();
    givenUpHolder_.clear();
    if (linkRefused(false))
        return false;
    const PostingLockName* busy = nullptr;
    QString holder;
    return takeAll(busy, holder);
}

void PostingLocks::Release()
{
    // May be called with nothing held, as Take and the destructor do. The order matters: an error
    // told before the last lock is gone would keep other stations waiting on a dialog.
    withheld_.reset();
    // The last taken goes first.
    while (!held_.empty())
        held_.pop_back();
    // What waited to be told is told once every lock is let go.
    errorsWait_.reset();
}

QString PostingLinkRefusal(const QStringList& paths)
{
    const QString link = FirstLinkedFile(paths);
    if (link.isEmpty())
        return QString();
    const QString text = QStringLiteral("Il file ") + link + QStringLiteral(" è un collegamento a ")
                         + QFileInfo(FindExistingPath(link)).symLinkTarget()
                         + QStringLiteral(": registrazione non eseguita");
    LogArchiveError(text);
    return text;
}

QString PostingLocks::givenUpText(const QString& unposted, const QString& again) const
{
    if (!givenUp_ || givenUpSubject_.isEmpty())
        return QString();
    return unposted + QStringLiteral(": ") + givenUpSubject_ + QStringLiteral(" è in uso dalla postazione N° ")
           + givenUpHolder_ + QStringLiteral(". ") + again + QStringLiteral(" quando è libero");
}

bool PostingLocks::TellGivenUp(const QString& unposted, const QString& again) const
{
    const QString text = givenUpText(unposted, again);
    if (text.isEmpty())
        return false;
    ShowWarning(text);
    return true;
}

void ShowPostingNotRegistered(const QString& subject)
{
    ShowError(QStringLiteral("§§§ ") + subject + QStringLiteral(": non registrato. Riprovare"));
}

void GiveUpUnrecordedPosting(const QString& recordPath, PostingLocks& locks, const QString& subject)
{
    // The record goes while the locks are still held, and the dialog comes last.
    DeleteFileIfExists(recordPath);
    locks.Release();
    ShowPostingNotRegistered(subject);
}

bool PlaceJournalLinesOrGiveUp(DocumentPostingRecord& record, std::vector<JournalRegistrationRequest>& requests,
                               PostingTransaction& transaction, PostingLocks& locks, const QString& subject)
{
    bool refused = false;
    PlaceRecordedJournalLines(record, requests, transaction, &refused);
    // On success the transaction stays open and the locks stay held, for the caller to go on with.
    if (!refused)
        return true;
    // Told once what the transaction wrote (the numbers taken) is on disk and nothing is held.
    transaction.Finish();
    locks.Release();
    ShowPostingNotRegistered(subject);
    return false;
}

}  // namespace zel
