/*
 * Adds, finds, counts and removes operations in one party's statement, and turns a loaded
 * statement into turnover and balance figures in the party's archive record. The functions share
 * the list StatementOperations: a load fills it, the caller searches or changes it,
 * SavePartyStatement stores it, and FreeStatementOperations ends its use. Posting and removal hold
 * the party's named lock from before the load until after the save, while the counts take no lock.
 * The merging by document and the summary update load nothing themselves, so the right party's
 * operations must already be in the list when they are called.
 */
#include "accounting/statement_operations.h"

#include "accounting/held_named_lock.h"
#include "accounting/journal_numbers.h"
#include "accounting/statement_archive.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_logs.h"
#include "core/text_utils.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

const QString kEmptyArchiveQuestion = QStringLiteral("Archivio E/C Vuoto, Lo creo");

// Built from the archive's TipoArc7 and the party's CodiceInt, so posting and removal for one
// party ask for the same name and wait for, or refuse, each other. A change to the format must
// reach every user of the name at once.
QString PartyLockName(const RecArchivio* archive, const ELEM* party)
{
    return FormatPartyKey(QStringLiteral("RecEsC"), archive->TipoArc7, party->CodiceInt);
}

// Decides which side counts as turnover in the summary: Avere for this archive, Dare for one with
// another name. The comparison is exact, case included.
bool IsSuppliersArchive(const RecArchivio* archive)
{
    return archive->NOME_ARCH7 == QLatin1String("FORNITOR");
}

// A blank description is "-"; a long reference gives its tail to the description.
void PrepareDescriptionAndReference(QString& description, QString& reference)
{
    // The dash goes in before the split, so the tail of a long reference ends up in front of it,
    // as in "tail -".
    if (IsBlank(description))
        description = QStringLiteral("-");
    if (reference.size() > kStatementReferenceLength)
        SplitLongDocumentReference(description, reference);
    // Still needed after the split: a dash found exactly at the length limit stays in the
    // reference and leaves it one character too long.
    reference = reference.left(kStatementReferenceLength);
}

// A count has nothing to count without the archive's file; loading would wait for it first.
bool hasStatementFile(const RecArchivio* archive)
{
    return FileExists(FindExistingPath(GetStatementFilePath(archive->NUMARCH, QStringLiteral("ARC"))));
}

}  // namespace

// Puts the operation at the front of the party's list and saves the whole statement. It takes no
// lock and loads no keys: both callers here do that first, and another caller must do the same or
// a simultaneous posting could be overwritten.
bool AddStatementOperation(RecArchivio* archive, ELEM* party, const RecStatementOperation& operation,
                           PostingTransaction* posting)
{
    if (!archive || !party)
        return false;
    const StatementLoadResult loaded = LoadPartyStatementChecked(archive, party);
    // Saving over a chain that could not be read would lose the statement.
    if (loaded == StatementLoadResult::Failed) {
        FreeStatementOperations();
        return false;
    }
    // With no file there is no statement to lose, so the user may agree to start one. The question
    // is skipped when CreatoEC_Ok is already set, and a "No" makes the posting fail.
    if (loaded == StatementLoadResult::MissingFile && !archive->DAT.CreatoEC_Ok) {
        const bool create = AskYesNo(kEmptyArchiveQuestion);
        LogSessionEvent(kLogAreaStatements,
                        QStringLiteral("Domanda: [") + kEmptyArchiveQuestion + QStringLiteral("]. Risposta ")
                            + (create ? QStringLiteral("Si") : QStringLiteral("No")),
                        create ? kEventEmptyStatementArchiveYes : kEventEmptyStatementArchiveNo);
        if (!create)
            return false;
    }
    StatementOperations.insert(StatementOperations.begin(), operation);
    // The result is kept aside so that the shared list is released after a failed save as well as
    // after a good one.
    const bool saved = SavePartyStatement(archive, party, posting);
    FreeStatementOperations();
    return saved;
}

namespace {

// The operation PostStatementOperation stores from these arguments, with its number.
RecStatementOperation operationOf(int day, int month, int year, int documentYear, const QString& description,
                                  const QString& reference, double dare, double avere, int documentNumber, int book,
                                  int progressive)
{
    // The texts are prepared first because the document number below may be read from the
    // reference, and must come from the shortened one that is stored.
    QString text = description;
    QString ref = reference;
    PrepareDescriptionAndReference(text, ref);
    RecStatementOperation operation;
    operation.Day = quint16(day);
    operation.Month = quint16(month);
    operation.Year = quint16(year);
    operation.Reference = ref;
    // Shortened after the split, which can lengthen the description; one that was too long from
    // the start is cut here too.
    operation.Description = ShortenWithEllipsis(text, kStatementDescriptionLength);
    operation.Dare = dare;
    operation.Avere = avere;
    operation.ProgressiveNumber = progressive;
    // A number above 0 brings its own year and book. Otherwise the documentYear and book arguments
    // are ignored: reference "FT 15" of an operation dated 2023 gives document 15, year 2023, book
    // 0.
    if (documentNumber > 0) {
        operation.DocumentNumber = documentNumber;
        operation.DocumentYear = quint16(documentYear);
        // Held in one byte, so the caller must keep the book within 0 to 255.
        operation.Book = quint8(book);
    } else {
        operation.DocumentNumber = ParseDocumentNumberFromReference(operation.Reference);
        operation.DocumentYear = quint16(year);
        operation.Book = 0;
    }
    return operation;
}

// The same operation as stored: its date, texts (the loaded description takes the chosen case) and
// amounts.
bool sameOperation(const RecStatementOperation& stored, const RecStatementOperation& posted)
{
    // Amounts match within half a cent: 100.00 equals 100.004 but not 100.01. Case matters in the
    // reference but not in the description, and the document number, year and book are not
    // compared.
    return stored.Day == posted.Day && stored.Month == posted.Month && stored.Year == posted.Year
           && TrimUpperCase(stored.Description) == TrimUpperCase(posted.Description)
           && stored.Reference.trimmed() == posted.Reference.trimmed() && std::fabs(stored.Dare - posted.Dare) < 0.005
           && std::fabs(stored.Avere - posted.Avere) < 0.005;
}

}  // namespace

// Gives other code the very name that posting and removal lock on. Both pointers must be valid,
// since they are read without a check.
QString StatementPostingLockName(const RecArchivio* archive, const ELEM* party)
{
    return PartyLockName(archive, party);
}

// Stores an operation under a newly taken progressive number. The lock object lives until the
// return, so the number, the load and the save all fall under one hold. False can mean a missing
// party, a refused lock, no number, a declined new archive or a failed save.
bool PostStatementOperation(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                            const QString& description, const QString& reference, double dare, double avere,
                            int documentNumber, int book, PostingTransaction* posting)
{
    if (!archive || !party) {
        ShowError(QStringLiteral("Aggiornamento E/C"));
        return false;
    }
    HeldNamedLock lock;
    if (!lock.TakeArchiveOrOwnHold(PartyLockName(archive, party), QStringLiteral("Estratti Conto")))
        return false;
    // Loaded under the lock and before the number is taken, because TakeNextProgressiveNumber is
    // not told which archive it serves.
    LoadStatementKeys(archive, false, false);
    // Used up even when the posting fails.
    const int progressive = TakeNextProgressiveNumber(false);
    if (progressive <= 0)
        return false;
    return AddStatementOperation(archive, party,
                                 operationOf(day, month, year, documentYear, description, reference, dare, avere,
                                             documentNumber, book, progressive),
                                 posting);
}

// Posts under a number the caller already holds, so that repeating the same posting does not store
// it twice. Found means that the identical operation is already there and nothing was written;
// NumberTaken means that the number is not above 0 or belongs to a different operation of this
// party. Other parties' statements are not searched.
NumberedOperationOutcome PostNumberedStatementOperation(RecArchivio* archive, ELEM* party, int day, int month,
                                                        int year, int documentYear, const QString& description,
                                                        const QString& reference, double dare, double avere,
                                                        int documentNumber, int book, int progressive,
                                                        PostingTransaction* posting)
{
    if (!archive || !party) {
        ShowError(QStringLiteral("Aggiornamento E/C"));
        return NumberedOperationOutcome::Failed;
    }
    if (progressive <= 0)
        return NumberedOperationOutcome::NumberTaken;
    HeldNamedLock lock;
    if (!lock.TakeArchiveOrOwnHold(PartyLockName(archive, party), QStringLiteral("Estratti Conto")))
        return NumberedOperationOutcome::Failed;
    LoadStatementKeys(archive, false, false);
    const RecStatementOperation operation =
        operationOf(day, month, year, documentYear, description, reference, dare, avere, documentNumber, book,
                    progressive);
    // Without the file there is nothing to search, and the work passes straight to
    // AddStatementOperation, which may ask whether to create it.
    if (hasStatementFile(archive)) {
        // Looked for under the lock that the write takes: nothing of this party changes between.
        const StatementLoadResult loaded = LoadPartyStatementChecked(archive, party);
        if (loaded == StatementLoadResult::Failed) {
            FreeStatementOperations();
            return NumberedOperationOutcome::Failed;
        }
        const auto found = std::find_if(StatementOperations.begin(), StatementOperations.end(),
                                        [&](const RecStatementOperation& o) { return o.ProgressiveNumber == progressive; });
        NumberedOperationOutcome outcome = NumberedOperationOutcome::Written;
        // Decided before the list is released, because found points into it. Written serves here
        // as "number not found", and becomes the real answer only after the save below.
        if (found != StatementOperations.end())
            outcome = sameOperation(*found, operation) ? NumberedOperationOutcome::Found
                                                       : NumberedOperationOutcome::NumberTaken;
        FreeStatementOperations();
        if (outcome != NumberedOperationOutcome::Written)
            return outcome;
    }
    // AddStatementOperation loads the statement afresh, so releasing the searched list above loses
    // nothing. A declined new archive also comes back as Failed.
    return AddStatementOperation(archive, party, operation, posting) ? NumberedOperationOutcome::Written
                                                            : NumberedOperationOutcome::Failed;
}

// The ARC path comes first and the KEY path second; a null archive gives an empty list.
QStringList StatementArchiveFiles(const RecArchivio* archive)
{
    if (!archive)
        return {};
    return {FindExistingPath(GetStatementFilePath(archive->NUMARCH, QStringLiteral("ARC"))),
            FindExistingPath(GetStatementFilePath(archive->NUMARCH, QStringLiteral("KEY")))};
}

// Compares the stored number, year and book only, so an operation whose number was never filled in
// is not counted, even if its reference names the document. A failed load also gives 0, so 0 alone
// does not prove that the document is absent.
int CountDocumentStatementOperations(RecArchivio* archive, ELEM* party, int documentNumber, int documentYear, int book)
{
    if (!archive || !party || documentNumber <= 0 || !hasStatementFile(archive))
        return 0;
    LoadStatementKeys(archive, false, false);
    int count = 0;
    if (LoadPartyStatement(archive, party))
        count = int(std::count_if(StatementOperations.begin(), StatementOperations.end(),
                                  [&](const RecStatementOperation& o) {
                                      return int(o.DocumentNumber) == documentNumber
                                             && int(o.DocumentYear) == documentYear && int(o.Book) == book;
                                  }));
    FreeStatementOperations();
    return count;
}

namespace {

// The operation RemoveStatementOperation takes: by description, date and reference, or by document
// number, year and series.
struct RemovalKey {
    int day, month, year, documentYear, documentNumber, book;
    QString text, reference;
    // Either way of matching is enough. A key for document 15 of 2023, book 0, takes an operation
    // with those three values whatever its date and text.
    bool matches(const RecStatementOperation& o) const
    {
        // The key's text was trimmed and put in upper case by removalKey, so only the stored side
        // is converted here. The reference must be equal character by character.
        const bool byText = TrimUpperCase(o.Description) == text && o.Day == day && o.Month == month && o.Year == year
                            && o.Reference == reference;
        // The test above 0 keeps operations without a document from matching a key whose number is
        // 0.
        const bool byDocument = o.DocumentNumber > 0 && o.DocumentYear == documentYear
                                && o.DocumentNumber == documentNumber && o.Book == book;
        return byText || byDocument;
    }
};

// Divides a long reference just as posting does, so the search uses the shortened reference that
// was stored and not the one the caller typed.
RemovalKey removalKey(int day, int month, int year, int documentYear, const QString& description,
                      const QString& reference, int documentNumber, int book)
{
    QString text = description;
    QString ref = reference;
    PrepareDescriptionAndReference(text, ref);
    return {day, month, year, documentYear, documentNumber, book, TrimUpperCase(text), ref};
}

}  // namespace

// Removes the first matching operation and rewrites the statement; further matches stay and need
// further calls. True means found and saved, so false covers both "no match" and a failed load,
// lock or save.
bool RemoveStatementOperation(RecArchivio* archive, ELEM* party, int day, int month, int year, int documentYear,
                              const QString& description, const QString& reference, int documentNumber, int book,
                              PostingTransaction* posting)
{
    if (!archive || !party)
        return false;
    // The same lock as posting: an operation posted meanwhile is not lost by this rewrite.
    HeldNamedLock lock;
    if (!lock.TakeArchiveOrOwnHold(PartyLockName(archive, party), QStringLiteral("Estratti Conto")))
        return false;
    LoadStatementKeys(archive, false, false);
    const RemovalKey key = removalKey(day, month, year, documentYear, description, reference, documentNumber, book);
    if (!LoadPartyStatement(archive, party)) {
        FreeStatementOperations();
        return false;
    }
    const auto found = std::find_if(StatementOperations.begin(), StatementOperations.end(),
                                    [&](const RecStatementOperation& o) { return key.matches(o); });
    bool removed = false;
    // Without a match nothing is saved, and the stored statement stays untouched.
    if (found != StatementOperations.end()) {
        StatementOperations.erase(found);
        removed = SavePartyStatement(archive, party, posting);
    }
    FreeStatementOperations();
    return removed;
}

// Uses the same key as RemoveStatementOperation but counts every match, so a result of 2 tells the
// caller that one removal would leave one behind.
int CountStatementOperationsToRemove(RecArchivio* archive, ELEM* party, int day, int month, int year,
                                     int documentYear, const QString& description, const QString& reference,
                                     int documentNumber, int book)
{
    if (!archive || !party || !hasStatementFile(archive))
        return 0;
    LoadStatementKeys(archive, false, false);
    const RemovalKey key = removalKey(day, month, year, documentYear, description, reference, documentNumber, book);
    int count = 0;
    if (LoadPartyStatement(archive, party))
        count = int(std::count_if(StatementOperations.begin(), StatementOperations.end(),
                                  [&](const RecStatementOperation& o) { return key.matches(o); }));
    FreeStatementOperations();
    return count;
}

// Looks for operations that posting these arguments would resemble, by date, texts and amounts;
// the document's number, year and book play no part.
int CountStatementOperationsLike(RecArchivio* archive, ELEM* party, int day, int month, int year,
                                 const QString& description, const QString& reference, double dare, double avere)
{
    if (!archive || !party || !hasStatementFile(archive))
        return 0;
    LoadStatementKeys(archive, false, false);
    QString text = description;
    QString ref = reference;
    PrepareDescriptionAndReference(text, ref);
    // Shortened as posting shortens it, since the full text of a long description would never
    // equal the stored one.
    const QString stored = TrimUpperCase(ShortenWithEllipsis(text, kStatementDescriptionLength));
    int count = 0;
    if (LoadPartyStatement(archive, party))
        count = int(std::count_if(StatementOperations.begin(), StatementOperations.end(),
                                  [&](const RecStatementOperation& o) {
                                      return o.Day == day && o.Month == month && o.Year == year
                                             && TrimUpperCase(o.Description) == stored
                                             && o.Reference.trimmed() == ref.trimmed()
                                             && std::fabs(o.Dare - dare) < 0.005 && std::fabs(o.Avere - avere) < 0.005;
                                  }));
    FreeStatementOperations();
    return count;
}

// Gathers the amounts of each document on its first operation in the list. With Dare 100 first and
// Avere 40 later for the same document, the first ends with OpenDare 100 and OpenAvere 40 and the
// later one with zeros. Dare and Avere themselves do not change, but a year or number filled in
// here stays in the loaded list.
void MergeStatementOperationsByDocument()
{
    for (RecStatementOperation& o : StatementOperations) {
        // The open amounts restart from the stored ones, so a second call gives the same result
        // instead of adding twice.
        o.OpenAvere = o.Avere;
        o.OpenDare = o.Dare;
        if (o.DocumentYear == 0)
            o.DocumentYear = o.Year;
        if (o.DocumentNumber == 0 && !o.Reference.isEmpty())
            o.DocumentNumber = ParseDocumentNumberFromReference(o.Reference);
    }
    for (std::size_t a = 0; a < StatementOperations.size(); ++a) {
        RecStatementOperation& first = StatementOperations[a];
        for (std::size_t b = a + 1; b < StatementOperations.size(); ++b) {
            RecStatementOperation& other = StatementOperations[b];
            // An operation already gathered has both open amounts at 0 and is passed over. When
            // its own turn as first comes, the later ones of its document are at 0 too, so no
            // amount is counted twice.
            if ((other.OpenAvere != 0 || other.OpenDare != 0) && other.DocumentYear == first.DocumentYear
                && other.DocumentNumber == first.DocumentNumber && other.Book == first.Book) {
                first.OpenAvere += other.OpenAvere;
                first.OpenDare += other.OpenDare;
                other.OpenAvere = 0;
                other.OpenDare = 0;
            }
        }
    }
}

// A positive number in square brackets wins: "FT 7 [123]" gives 123. Otherwise the digits of the
// whole text run together, so "FT 15/A" gives 15 but "12/2023" gives 122023. Text without digits
// gives 0.
int ParseDocumentNumberFromReference(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const qsizetype open = trimmed.indexOf(u'[');
    const qsizetype close = open >= 0 ? trimmed.indexOf(u']', open + 1) : -1;
    if (close > open && open >= 0) {
        const int value = ParseIntegerOrZero(trimmed.mid(open + 1, close - open - 1).trimmed());
        if (value > 0)
            return value;
    }
    // Eight digits reach at most 99999999, which fits an int, so toInt cannot overflow.
    const QString digits = KeepDigitsOnly(trimmed).left(8);
    return digits.isEmpty() ? 0 : digits.toInt();
}

// Shortens the reference in any case, but moves the cut part to the front of the description only
// as far as there is room.
void SplitLongDocumentReference(QString& description, QString& reference)
{
    if (reference.size() <= kStatementReferenceLength)
        return;
    QString tail;
    // The cut prefers the last dash within the limit, and the dash stays in the reference. The
    // search starts at the limit itself, so up to one character too many can remain, which
    // PrepareDescriptionAndReference then cuts.
    const qsizetype dash = reference.lastIndexOf(u'-', kStatementReferenceLength);
    if (dash >= 0) {
        tail = reference.mid(dash + 1);
        reference = reference.left(dash + 1);
    } else {
        tail = reference.mid(kStatementReferenceLength);
        reference = reference.left(kStatementReferenceLength);
    }
    tail = tail.left(100);
    // With room 20, a tail of up to 19 characters goes in whole with its space, and a longer one
    // is shortened to 19. With room 9 or less, a tail that does not fit whole is left out.
    const qsizetype room = kStatementDescriptionLength - description.size();
    if (tail.size() + 1 + description.size() <= kStatementDescriptionLength)
        description = tail + u' ' + description;
    else if (room > 9)
        description = ShortenWithEllipsis(tail, int(room - 1)) + u' ' + description;
}

// Chooses the periods for UpdatePartyStatementFields; a setting other than 1 or 2 turns the update
// off. On 15 March, setting 1 ends the previous period on 15 March of last year, comparing equal
// parts of the year, and setting 2 ends it on 31 December.
void UpdatePartyStatementSummary(RecArchivio* archive, ELEM* party)
{
    if (UpdateMasterDataFromStatements != 1 && UpdateMasterDataFromStatements != 2)
        return;
    // Year 0 steps back to 99 and not to -1.
    const int previousYear = TodayYear <= 0 ? 99 : TodayYear - 1;
    const int previousEnd = UpdateMasterDataFromStatements == 1 ? MakeDateKey35(TodayDay, TodayMonth, previousYear)
                                                                : MakeDateKey35(31, 12, previousYear);
    UpdatePartyStatementFields(archive, party, MakeDateKey35(1, 1, previousYear), previousEnd,
                               MakeDateKey35(1, 1, TodayYear));
}

// Sums the loaded operations and writes the results into those fields of the party's record that
// have a role assigned. The limits are MakeDateKey35 keys, and both ends of the previous period
// are included.
void UpdatePartyStatementFields(RecArchivio* archive, ELEM* party, int previousStart, int previousEnd,
                                int currentStart)
{
    if (!archive || !party)
        return;
    const bool suppliers = IsSuppliersArchive(archive);
    const int previousField = GetPredefinedFieldNumber(archive, FieldRole::PartyPreviousTurnover);
    const int currentField = GetPredefinedFieldNumber(archive, FieldRole::PartyCurrentTurnover);
    const int increaseField = GetPredefinedFieldNumber(archive, FieldRole::PartyTurnoverIncrease);
    const int balanceField = GetPredefinedFieldNumber(archive, FieldRole::PartyCurrentBalance);
    const int totalField = GetPredefinedFieldNumber(archive, FieldRole::PartyTotalTurnover);
    const int lastDateField = GetPredefinedFieldNumber(archive, FieldRole::PartyLastSupplyDate);
    const int lastAmountField = GetPredefinedFieldNumber(archive, FieldRole::PartyLastSupplyAmount);
    const int averageField = GetPredefinedFieldNumber(
        archive, suppliers ? FieldRole::SupplierAverageTurnover : FieldRole::CustomerAverageTurnover);
    const int fields[] = {previousField, currentField, increaseField, balanceField,
                          totalField,    lastDateField, lastAmountField, averageField};
    // With no role assigned there is nowhere to write, so the sums and the opening of the archive
    // are spared.
    if (std::none_of(std::begin(fields), std::end(fields), [](int n) { return n > 0; }))
        return;

    const int todayKey = MakeDateKey35(TodayDay, TodayMonth, TodayYear);
    double previousTotal = 0, currentTotal = 0, overallTotal = 0, dareSum = 0, avereSum = 0;
    // Starts at today, so a statement without turnover spans no days and the average below still
    // has a valid divisor.
    int smallestKey = todayKey;
    int lastKey = 0;
    // Points into StatementOperations, so the list must not be changed or released before the last
    // date and amount are written below.
    const RecStatementOperation* last = nullptr;
    for (const RecStatementOperation& o : StatementOperations) {
        const int key = MakeDateKey35(o.Day, o.Month, o.Year);
        // Only this side is turnover. The other side, such as a customer's payments in Avere,
        // enters just the balance sums.
        const double amount = suppliers ? o.Avere : o.Dare;
        if (IsNonZero(amount)) {
            // Strictly later, so among several operations on the latest day the first in the list
            // is kept.
            if (key > lastKey) {
                lastKey = key;
                last = &o;
            }
            if (key >= previousStart && key <= previousEnd)
                previousTotal += amount;
            // There is no upper limit: an operation dated after today counts in the current
            // period.
            if (key >= currentStart)
                currentTotal += amount;
            overallTotal += amount;
            smallestKey = std::min(smallestKey, key);
        }
        dareSum += o.Dare;
        avereSum += o.Avere;
    }

    // Told once the archive is closed again: a figure its field cannot take keeps the field's value.
    FieldWriteWarning fieldWrites(QStringLiteral("Aggiornamento del fatturato e del saldo"));
    if (!ApriArchivio(archive, false, false))
        return;
    REC_254 record;
    ReadArchiveRecord(archive, party->NUM_REC, record);
    // Changes the record in memory only; a role without a field, or a field number beyond the
    // archive's last, is passed over.
    const auto set = [&](int n, const QString& value) {
        if (n > 0 && n <= archive->Arita)
            SetArchiveFieldText(archive, record.s, value, n);
    };
    const auto number = [&](int n, double value, int code, bool blankIfZero) {
        if (n <= 0 || n > archive->Arita)
            return;
        // Read only after the range check above, since the number indexes DatiCampi. The field's
        // own ARRNM format wins over the given code when NUMOK is 1.
        const INF_CAMPI& field = archive->DatiCampi[std::size_t(n)];
        set(n, FormatNumber(field.NUMOK == 1 ? field.ARRNM : code, blankIfZero, value));
    };
    number(previousField, previousTotal, StatementAmountFormatCode, true);
    number(currentField, currentTotal, StatementAmountFormatCode, true);
    // A percentage: from 200 to 250 gives 25. With no previous turnover there is nothing to divide
    // by, and the field is left blank.
    number(increaseField, IsZero(previousTotal) ? 0 : (currentTotal - previousTotal) * 100 / previousTotal, 10, true);
    // Here zero is written out and not left blank, so a settled party shows a balance of 0.
    number(balanceField, (avereSum - dareSum) * GetStatementSign(), StatementAmountFormatCode, false);
    number(totalField, overallTotal, StatementAmountFormatCode, true);
    number(lastAmountField, last ? (suppliers ? last->Avere : last->Dare) : 0, StatementAmountFormatCode, true);
    // The span runs from the oldest turnover to today, or to the last operation if that is later.
    // It counts as at least one year: 3000 over 730 days averages 1500, but over 100 days stays
    // 3000.
    const int days = CountDaysBetweenKeys(smallestKey, std::max(lastKey, todayKey));
    const double years = std::max(1.0, days / 365.0);
    number(averageField, overallTotal / years, StatementAmountFormatCode, true);
    if (lastDateField > 0 && lastDateField <= archive->Arita) {
        QString text = last ? FormatDateText(last->Day, last->Month, last->Year) : QString();
        // A LunghCampo of 13 or more leaves space after the date for a dash and at least part of
        // the reference.
        if (archive->DatiCampi[std::size_t(lastDateField)].LunghCampo >= 13)
            text += u'-' + (last ? last->Reference : QString());
        set(lastDateField, text);
    }
    // The new values reach the archive in this single write; an empty record is not written back,
    // but the archive is closed all the same.
    if (!record.s.isEmpty())
        UpdateElementRecord(archive, party, record.s);
    CHIUDI_ARC_REC(archive);
}

// Compacts the statement archive after a confirmation; a null archive returns before the question
// is asked.
void RewriteStatementArchive(RecArchivio* archive)
{
    if (!archive || !AskYesNo(QStringLiteral("ATTENZIONE! Confermi riscrittura archivio?")))
        return;
    LoadStatementKeys(archive, false, true);
    CompactStatementArchive(archive);
    // The keys loaded before the compaction describe the file as it was, so they are read again
    // before the end is announced.
    LoadStatementKeys(archive, false, false);
    ShowInfo(QStringLiteral("Riscrittura ultimata"));
}

}  // namespace zel
