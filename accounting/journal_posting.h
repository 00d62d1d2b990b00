#pragma once

// Posting into the journal: the one routine through which documents, collections and payments,
// counter sales, goods loading and multi-account postings append a registration, its removal when
// an invoice is reversed, the rebuilding of monthly totals, the warnings about the collections and
// cash-VAT accounts and the posting defaults of the dispatch dialog.
//
// A sheet is changed under its named lock (the sheet's file name); its account's totals file
// SLD000<nn>.<yy>, shared by the twelve month sheets, under a named lock of its own as well.

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QDataStream;

namespace zel {

class JournalTotalsLater;

class PostingTransaction;
struct JournalPlacing;

// Where one row of a registration goes: the sheet, the place in it (its end when the row was
// placed, under the sheet's lock) and the bytes written there. A posting recognises its own row by
// these bytes found at this place, which no other posting writes: another station's registration
// with the same text has its own number and place.
struct JournalPlacement {
    int accountNumber = 0;
    int month = 0, year = 0;
    QString sheetPath;
    qint64 offset = -1;
    QByteArray bytes;
    // Read from a record that names a sheet of another data folder (PathFromRecord): never written
    // or read there; sheetPath holds the name as recorded.
    bool otherFolder = false;
};
// A record names the files it protects relative to the data folder, so that a data folder moved,
// restored or reached by another path completes its postings in itself, never in another folder.
// The name a record holds for a file: relative to the data folder when the file is inside it.
QString PathForRecord(const QString& path);
// The file a record names, in the current data folder. A name from a record of an earlier version
// (absolute) is mapped into the current data folder when it lies inside a folder named as the data
// folder; otherwise it is the data folder's own or a configured folder's, or it is refused: false,
// and the name is logged and kept in `path` as recorded.
bool PathFromRecord(const QString& stored, QString& path);
void WriteJournalPlacements(QDataStream& out, const std::vector<JournalPlacement>& placements);
bool ReadJournalPlacements(QDataStream& in, std::vector<JournalPlacement>& placements);

// The accounts whose registration could not be written: a blank, a double quote, the account text
// and a double quote each. Posting callers empty it before a run and report it after.
extern QString& FailedJournalAccounts;

// Appends one registration with the next journal progressive number. With accountNumber <= 0 the
// number is read from the first three characters of accountText ("03 Banca"), whose rest is then
// the account's text. A collection or payment (collectionOrPayment, income telling which) is
// mirrored onto the collections/payments account when that is asked for, with the same number; note
// receives the text added there to the annotation (empty without a mirror or with omitNote).
void PostJournalRegistration(int day, int month, int year, int accountNumber, const QString& code,
                             const QString& annotation, const QString& accountText, double amount,
                             bool collectionOrPayment, bool income, bool omitNote, bool warnZero, QString& note);

// One registration of PostJournalRegistrations, as the arguments of PostJournalRegistration; written
// and note are its outcome.
struct JournalRegistrationRequest {
    int day = 0, month = 0, year = 0;
    int accountNumber = 0;
    QString code;
    QString annotation;
    QString accountText;
    double amount = 0;
    bool collectionOrPayment = false, income = false, omitNote = false, warnZero = false;
    bool written = false;  // its row, and its mirror when it has one
    // A number was taken for it: false when the counter gave none (exhausted, or not saved), so that
    // nothing of the registration was written and nothing of it is left to complete.
    bool numbered = false;
    QString note;
    // Where its row, then its mirror, were placed (empty for one not written).
    std::vector<JournalPlacement> placements;
    // Set by a posting that keeps its own record (on each request it posts): PostJournalRegistrations
    // then places the rows through it, as PostPlacedJournalRegistrations.
    const JournalPlacing* placing = nullptr;
};

// The registrations of one document, as PostJournalRegistration posts each, together: their numbers
// taken in one take of the counters, each sheet they go to locked, opened and written once with all
// of its rows, and its month's totals read and written once under the same locks.
// The rows are placed first (each sheet locked, its end taken), the places recorded durably in the
// station's journal posting record, then written, the months' totals updated, all flushed once, and
// the record removed: a kill or a power cut leaves the record, which CompleteInterruptedJournalPosting
// completes (at the next posting, and at the opening).
void PostJournalRegistrations(std::vector<JournalRegistrationRequest>& requests);

// The same within a posting that keeps its own record: once the rows are placed (each request's
// placements filled) and before anything is written, `record` saves the places in the caller's
// record; false writes nothing. What is written is noted in the transaction, which is flushed (and
// the months' marks removed) before the sheets' locks go.
struct JournalPlacing {
    PostingTransaction* transaction = nullptr;
    std::function<bool(std::vector<JournalRegistrationRequest>& requests)> record;
    // The caller ends the transaction itself, holding every sheet and month's totals the rows go to
    // until then (its posting's locks): the rows are flushed, and the months' marks removed, by its
    // end with everything else it writes. A sheet or totals this routine had to take itself is
    // still flushed before its lock goes.
    bool endsWithCaller = false;
};
void PostPlacedJournalRegistrations(std::vector<JournalRegistrationRequest>& requests, const JournalPlacing& placing);

// A named lock a posting takes, with the subject the user is told of while another station holds it.
struct PostingLockName {
    QString name;
    QString subject;
};
// The locks a posting of these registrations takes, in the order it takes them: each sheet a row
// goes to (its mirror's too) and that month's totals.
std::vector<PostingLockName> JournalPostingLockNames(const std::vector<JournalRegistrationRequest>& requests);
// The locks a completion of recorded rows takes: each sheet and its month's totals (none for a sheet
// of another data folder, which is never written).
std::vector<PostingLockName> JournalPlacementLockNames(const std::vector<JournalPlacement>& placements);

// The first half of it for a posting that writes its rows later, with CompleteJournalPlacements
// and within the same transaction: the numbers taken (the counter saved within the transaction),
// each row placed at its sheet's end and the sheet's lock given up again, nothing written. The
// caller records the places before its first flush; a row whose place another station took
// meanwhile moves at its write. False, and no request placed, when a number or a row's place could
// not be had (a sheet busy or unreadable, a row with no account): the numbers taken stay used.
// `refused` (when given) tells that no number could be had or the user gave up a busy sheet: the
// caller's posting is not to be recorded, as nothing could complete it.
bool PlaceJournalRegistrations(std::vector<JournalRegistrationRequest>& requests, PostingTransaction& transaction,
                               bool* refused = nullptr);

// Completes rows placed by a posting cut short: one found at its place is kept; one missing is
// written there, or at the sheet's end when other rows took its place (`moved` saves the new place
// in the caller's record first); the months touched are summed again from their sheets. False when
// a sheet could not be had or written: the caller's record stays. The rows are flushed (and the
// months' marks removed) by the transaction's end here, unless `endsWithCaller` and the caller holds
// every sheet and total: then by the caller's own end, with the rest of its posting.
bool CompleteJournalPlacements(std::vector<JournalPlacement>& placements, PostingTransaction& transaction,
                               const std::function<bool()>& moved, bool endsWithCaller = false);
// Whether each row is found at its place.
bool JournalPlacementsWritten(const std::vector<JournalPlacement>& placements);

// The station's own journal posting record, and the completion of the posting it holds; true when
// there was none or it is complete now.
QString JournalPostingRecordPath();
bool CompleteInterruptedJournalPosting();

// The active account's totals of the year saved whole within the posting (made from the sheets when
// the file is missing: *made then says so), told to the transaction as replaced.
bool SaveMonthlyTotalsInPosting(int year, PostingTransaction& transaction, bool* made = nullptr);

// True when the registration was written. The active account is kept as it was.
bool AppendJournalRegistration(int day, int month, int year, int accountNumber, int progressive, const QString& code,
                               const QString& annotation, double amount);

// The registrations of that day and code whose annotation holds the given text, on the sheet of the
// account read from the first three characters of accountText (as the posting reads it).
int CountJournalRegistrations(int day, int month, int year, const QString& accountText, const QString& code,
                              const QString& annotation);

// The mirror a collection or payment gets on the collections/payments account, as
// PostJournalRegistrations writes it: account, code and annotation. False when it gets none.
struct JournalMirror {
    int accountNumber = 0;
    QString code;
    QString annotation;
};
bool JournalMirrorOf(const JournalRegistrationRequest& request, JournalMirror& mirror);
// The note PostJournalRegistration hands back for the request (" su <account>" or " da <account>"),
// without writing anything; empty when it gets none.
QString JournalMirrorNote(const JournalRegistrationRequest& request);
// The registrations like the request's mirror on the collections/payments account; -1 when the
// request gets no mirror.
int CountJournalMirrorRegistrations(const JournalRegistrationRequest& request);
// Writes the request's mirror alone, with the progressive number of the request's own registration
// when its sheet holds it (a posting cut short between the two sheets). True when written.
bool PostJournalMirror(const JournalRegistrationRequest& request);

// The month's totals of the account (read as the posting reads accountText) summed again from its
// sheet when a change that a kill cut short left its mark, under the sheet's lock.
void RepairInterruptedJournalTotals(int month, int year, const QString& accountText);

// The mark left beside a month sheet while a registration is appended and its totals not yet
// updated; found by the next append, which then sums the month again from the sheet.
QString MonthlyTotalsPendingMarkPath(const QString& sheetPath);

// Every change of a month sheet whose account keeps month totals (postings, removals, transfers,
// quick edits) goes through one, under the sheet's lock. The mark stands from before the sheet is
// written until the month's totals are saved: a refused lock, a failed save or a kill in between
// leaves it, and the next change sums the month again from the sheet.
class MonthTotalsPendingGuard {
public:
    // Does nothing for a single-sheet active account or a month outside 1..12.
    MonthTotalsPendingGuard(int month, int year, const QString& sheetPath, const QString& lockSubject);
    MonthTotalsPendingGuard(const MonthTotalsPendingGuard&) = delete;
    MonthTotalsPendingGuard& operator=(const MonthTotalsPendingGuard&) = delete;

    bool active() const { return active_; }
    // Before the sheet is written: a mark left standing has the month summed again from the sheet,
    // then the mark is set. False when the mark cannot be set: the sheet must not be written then.
    bool Begin();
    // After the totals were saved (or not): the mark goes only when they were and no earlier change
    // was left unsummed. Without this call the mark stays.
    // Within a transaction the mark goes once the transaction flushed what the change wrote.
    void Finish(bool totalsSaved, PostingTransaction* transaction = nullptr);

private:
    int month_;
    int year_;
    QString sheetPath_;
    QString lockSubject_;
    bool active_;
    bool earlierSummed_ = true;
};

// Removes the first registration of that day and code whose annotation contains the given text (an
// invoice's reference with "(Imp)", "***IVA***" or "(Tot)"), and takes its amount off the month's
// totals. An empty annotation removes nothing. True when a registration was removed.
// Only for posting records written before rows were recorded by their places (an undo of such a
// record, UndoRecordedPosting): it may take another station's row alike. Everything posted now
// records its places, and is taken back by them (RemovePlacedJournalRegistration).
// Within a posting (`posting`), what it wrote is flushed before the user is asked to wait for a sheet.
bool RemoveJournalRegistration(int day, int month, int year, int accountNumber, const QString& code,
                               const QString& annotation, PostingTransaction* posting = nullptr);

// A registration a removal takes away, recognised by what only its posting wrote: found once (the
// first of that day and code whose annotation holds the text, as RemoveJournalRegistration finds
// it), its place and its four lines recorded by the caller before it goes, then removed by those
// bytes. Another station's registration with the same text has its own progressive number, so a
// rerun never takes it for its own.
enum class JournalRowOutcome { Done, Missing, Failed };
// Done with the row's place and bytes; Missing when the sheet holds none; Failed when the sheet
// could not be had or read.
// `taken`: rows other lines of the same removal found already (by sheet and place), passed over, so
// that lines alike each find a row of their own before any goes. `posting`: the posting looking for
// it, whose sheets saved and waiting for its flush are read as they will be.
JournalRowOutcome FindJournalRegistration(int day, int month, int year, int accountNumber, const QString& code,
                                          const QString& annotation, JournalPlacement& found,
                                          const std::vector<JournalPlacement>& taken = {},
                                          PostingTransaction* posting = nullptr);
// Removes the row found with these bytes (at its place, or elsewhere on its sheet when rows before
// it went), the sheet saved whole and the month's totals updated within the transaction, the
// month's mark removed once it flushed. Missing when the sheet holds the row no more (removed
// before a kill: the month is summed again when its mark still stands); Failed when the sheet or
// its totals could not be had or written.
JournalRowOutcome RemovePlacedJournalRegistration(const JournalPlacement& placement, PostingTransaction& transaction,
                                                  JournalTotalsLater* later = nullptr);
// The whole registrations of a sheet, each by its place and bytes, as RemovePlacedJournalRows and
// the placements name them; a sheet not made yet has none. False when it could not be read.
bool ReadJournalSheetPlaces(const QString& sheetPath, std::vector<std::pair<qint64, QByteArray>>& rows);
// Takes rows of one sheet out together, in one save, all or none: when the sheet holds every one
// at its place with its bytes they go; otherwise (taken out already) the sheet stays as it is. Either
// way the month is summed again from the sheet within the transaction and its mark removed once it
// flushed. Done when they went, Missing when the sheet was left; Failed when the sheet or its totals
// could not be had or written.
JournalRowOutcome RemovePlacedJournalRows(const std::vector<JournalPlacement>& rows, PostingTransaction& transaction);
// The month of the row's sheet summed again from the sheet within the transaction: a removal run
// again after a power cut that kept the sheet without the month's totals. False when the sheet or
// its totals could not be had or saved.
bool SumJournalMonthAgain(const JournalPlacement& placement, PostingTransaction& transaction,
                          JournalTotalsLater* later = nullptr);
// Handed to those two (`later`), they save the sheet only (a month summed again saves nothing
// yet): the month's totals, written in place, are changed when Apply runs, in the order asked, each
// under its sheet's locks taken again. So a posting saves every sheet whole before its first write
// in place, and the one flush of its record takes them all along.
class JournalTotalsLater {
public:
    JournalTotalsLater() = default;
    JournalTotalsLater(const JournalTotalsLater&) = delete;
    JournalTotalsLater& operator=(const JournalTotalsLater&) = delete;

    // The totals asked so far, once; false when one could not be written (its month's mark stays).
    bool Apply();
    void Add(std::function<bool()> totals) { totals_.push_back(std::move(totals)); }
    // The amounts the rows taken out of one sheet change its month's totals by, all written by one
    // change under the month's one mark: a second row of the sheet finds the mark its first row set
    // standing, and must neither sum the month again (the first row's change is still to come) nor
    // let the mark go before every change is written.
    struct SheetChange {
        std::shared_ptr<MonthTotalsPendingGuard> pending;
        std::vector<std::pair<QString, double>> amounts;
    };
    // The change asked for the sheet so far, or none.
    SheetChange* SheetChangeOf(const QString& sheetPath);
    std::shared_ptr<SheetChange> AddSheetChange(const QString& sheetPath, std::shared_ptr<MonthTotalsPendingGuard> pending);

private:
    std::vector<std::function<bool()>> totals_;
    std::map<QString, std::shared_ptr<SheetChange>> sheets_;
};

// Warns when the collections or cash-VAT rules are on and their journal accounts or codes are missing.
void WarnMissingCashVatAccounts();

// "S|EIF01|04|S|EIF01|05|S|EIF01|06|": post flag, movement code and account of the taxable amount,
// the tax and the total.
QString BuildDocumentPostingDefaults();
// A stored posting-defaults string that is blank once every "|" is removed takes the personal one,
// and that failing the built-in one.
void EnsureDocumentPostingDefaults();

}  // namespace zel
