#pragma once

// What a posting holds while it writes, taken before its record is written: the journal's sheets
// and their months' totals, a party's statement, a due-date book, the numbers it will take from the
// journal counter. One held by another station lets go of every one taken before the user is asked
// to retry, so that nobody waits on a question; a posting refused writes no record and takes no
// number. While they are held nothing asks about a busy name: a lock lost after the record was
// written (another station took it over) gives up at once, and the record completes it later.

#include "accounting/journal_posting.h"
#include "accounting/recorded_posting.h"
#include "core/busy_questions.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zel {

class HeldNamedLock;

class PostingLocks {
public:
    PostingLocks();
    ~PostingLocks();
    PostingLocks(const PostingLocks&) = delete;
    PostingLocks& operator=(const PostingLocks&) = delete;

    void Add(const QString& name, const QString& subject);
    void Add(const std::vector<PostingLockName>& names);
    // The sheets and totals the registrations of these lines go to.
    void AddJournalLines(const std::vector<DocumentPostingRecord::JournalLine>& lines);
    // A file the posting writes that no name of it locks (the stock ledger, the articles' file):
    // checked for a link all the same.
    void AlsoWrites(const QStringList& paths) { writes_ += paths; }
    // Numbers the journal counter must still have.
    void NeedJournalNumbers(int count) { journalNumbers_ += count; }

    // Takes them all, without asking while any is held: a name another station holds lets go of
    // every one taken, "<subject> risulta occupato dalla postazione N° <holder>. Riprovare" is asked,
    // and on yes the taking starts again. False, nothing held, when the user gives up (`givenUp`),
    // the register cannot be reached or the counter has not the numbers (told).
    bool Take();
    // The same without a question, for a run over many postings that leaves a busy one for later:
    // false, nothing held, when a name is held by another station or the register cannot be reached.
    bool TryTake();
    // Lets go of every one, before the user is told how the posting went.
    void Release();
    bool givenUp() const { return givenUp_; }
    // Why the last Take or TryTake refused for a link in place of a file the posting writes ("Il
    // file ... è un collegamento a ...: registrazione non eseguita"); "" otherwise. A run that takes
    // without a question names it in its closing message.
    const QString& linkRefusal() const { return linkRefusal_; }
    // What another station held when the user gave up: its subject and the station, else empty.
    const QString& givenUpSubject() const { return givenUpSubject_; }
    const QString& givenUpHolder() const { return givenUpHolder_; }
    // What stayed unposted because the user gave up on a busy name, as every posting says it:
    // "<unposted>: <subject> è in uso dalla postazione N° <holder>. <again> quando è libero"
    // ("Il documento N. 3 ... non è stato contabilizzato", "Contabilizzarlo di nuovo"); "" when the
    // last Take did not end that way.
    QString givenUpText(const QString& unposted, const QString& again) const;
    // The same, told as a warning (after Release: nothing is held); false, nothing told, when "".
    bool TellGivenUp(const QString& unposted, const QString& again) const;

private:
    // Whether a file the posting writes (a locked name, its month's mark) is a link: logged, and told
    // with `tell`.
    bool linkRefused(bool tell);
    // Every name taken, or none: `busy` names the one another station holds.
    bool takeAll(const PostingLockName*& busy, QString& holder);

    std::vector<PostingLockName> names_;
    int journalNumbers_ = 0;
    std::vector<std::unique_ptr<HeldNamedLock>> held_;
    std::optional<BusyQuestionsWithheld> withheld_;
    std::optional<ErrorsWaitForLocks> errorsWait_;
    bool givenUp_ = false;
    QString linkRefusal_;
    QStringList writes_;
    QString givenUpSubject_;
    QString givenUpHolder_;
};

class PostingTransaction;

// The first of paths that is a link (planted in the shared folder, to a file elsewhere or to none),
// named as a posting refused by it is told: "Il file ... è un collegamento a ...: registrazione non
// eseguita", and logged; "" when none is.
QString PostingLinkRefusal(const QStringList& paths);

// "§§§ <subject>: non registrato. Riprovare": a posting refused before anything of it was written.
void ShowPostingNotRegistered(const QString& subject);
// A run that had its locks and could not record itself: the record, if any of it was saved, goes
// (nothing is posted, so nothing may complete it later), the locks are let go and the user told.
void GiveUpUnrecordedPosting(const QString& recordPath, PostingLocks& locks, const QString& subject);
// The record's journal lines given their numbers and places within the run's transaction, to be
// saved in the record before its first flush (PlaceRecordedJournalLines). Refused (no number, a
// busy sheet given up): the transaction ends, the locks are let go and the user is told; false,
// nothing posted and no record left that a later opening would complete (the user posts it again).
bool PlaceJournalLinesOrGiveUp(DocumentPostingRecord& record, std::vector<JournalRegistrationRequest>& requests,
                               PostingTransaction& transaction, PostingLocks& locks, const QString& subject);

}  // namespace zel
