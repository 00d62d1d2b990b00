/*
 * Runs one transfer, copy or duplication of stored documents, from the options of a form to the
 * closing report. TransferDocuments drives it: options are normalised, parameters loaded, key
 * files scanned for candidates, the user's choice taken, modes fixed, the list sorted if asked,
 * and the sources then copied whole or handed to the target builder. A TransferRun carries the
 * state between these steps. The document routines work on global "current document" variables, so
 * kind, year, book and number must be set before each load, read or save, and set again after a
 * step that moves them.
 */
#include "docflow/document_transfer.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/record_bytes.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "docflow/transfer_choice_form.h"
#include "docflow/transfer_targets.h"
#include "documents/article_lookup.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_parameters.h"
#include "documents/goods/bill_of_materials.h"

#include <algorithm>

namespace zel {

namespace {

struct TransferOperationRow {
    int source;
    int target;
};

// The row index is the operation code, so reordering rows changes what each code means. Code 5
// reads {2, 1}: source kind 2, target kind 1. Rows whose two kinds are equal are the duplications,
// codes 6-9 and 13-15.
constexpr TransferOperationRow kOperations[kTransferOperationCount] = {
    {4, 3}, {4, 2}, {4, 1}, {3, 2}, {3, 1}, {2, 1}, {4, 4}, {3, 3},
    {2, 2}, {1, 1}, {7, 6}, {7, 5}, {6, 5}, {7, 7}, {6, 6}, {5, 5},
};

bool validOperation(int operation)
{
    return operation >= 0 && operation < kTransferOperationCount;
}

struct TransferEngineState {
    int LastOpenedTransferTarget = 0;
};
TransferEngineState engineState;
// The reset assigns over the same object instead of replacing it, so the LastOpenedTransferTarget
// reference bound to its member stays valid and reads 0 afterwards.
const StateResetRegistration resetEngineState([] { engineState = TransferEngineState(); });

// Fixed by the "con data" field when the form shows it, else the form's year.
int targetYear(const TransferRun& run)
{
    if (run.Options.TargetDateShown && run.Options.TargetDate.isValid())
        return run.Options.TargetDate.year();
    return run.Options.Year;
}

// With several books ticked, the lowest index stands for the whole run where one book is needed,
// as when parameters are loaded: ticks 4, 2, 7 give 2.
int firstSourceBook(const TransferRunOptions& o)
{
    if (o.SeveralBooks && !o.SourceBooks.empty())
        return *std::min_element(o.SourceBooks.begin(), o.SourceBooks.end());
    return o.SourceBook;
}

// Books from 11 down to 0 and years downwards: the scan inserts at the front, so the list ends up
// ascending.
std::vector<int> booksDescending(const TransferRunOptions& o)
{
    std::vector<int> books;
    if (o.SeveralBooks) {
        // Indexes outside 0..11 and repeated ticks are dropped, so no book is scanned twice: 3, 3,
        // 12, 0 leaves 3 and 0.
        for (int b : o.SourceBooks)
            if (b >= 0 && b <= 11 && std::find(books.begin(), books.end(), b) == books.end())
                books.push_back(b);
        // Sorting through reverse iterators gives descending order, which
        // CollectTransferCandidates relies on when it reverses the whole list at the end.
        std::sort(books.rbegin(), books.rend());
    } else {
        books.push_back(o.SourceBook);
    }
    return books;
}

// A number can have a key record and still hold no usable document: a negative party code or a
// status of 'A' or 'V' rules it out.
bool isStored(const FILEKEY_TESTFATT2f& key)
{
    return key.NOMECLIFATT >= 0 && key.STATO1 != 'A' && key.STATO1 != 'V';
}

// The fields of a key record that the candidate scan tests; the filler text, which it never reads,
// is left undecoded.
FILEKEY_TESTFATT2f scannedKeyFields(const QByteArray& r)
{
    // The offsets are byte positions in the stored key record and must follow its layout. Members
    // not assigned here are not read from the record, so a new test in the scan needs its field
    // added here first.
    FILEKEY_TESTFATT2f key;
    key.DataDoc = GetRecordI32(r, 8);
    key.TrasfIncass = GetRecordU8(r, 13);
    key.ScaricatoMag = GetRecordU8(r, 14);
    key.STATO1 = r.at(15);
    key.NOMECLIFATT = GetRecordI32(r, 24);
    return key;
}

// Without grouping by party code, the key is the party itself. With it, parties whose field holds
// the same number get the same key: two parties with "12" both give 12. A party not found in the
// archive keeps its own code, while text that is not a number gives 0.
int groupKeyOf(const TransferRun& run, RecArchivio* archive, int party)
{
    if (!run.Parameters.GroupByPartyCode || !archive)
        return party;
    const ELEM* element = FindElementByCode(archive->PE(), party);
    if (!element)
        return party;
    bool ok = false;
    const int value = GetElementPredefinedValueTrim(archive, element, FieldRole::PartyCode).toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

// Binds the public name to the member inside engineState. It must stay below that object's
// definition, so that the object is set up first.
int& LastOpenedTransferTarget = engineState.LastOpenedTransferTarget;

// --- Operations ------------------------------------------------------------------------------------

int TransferSourceKind(int operation)
{
    // An unknown code gives kind 0 instead of reading outside the table.
    return validOperation(operation) ? kOperations[operation].source : 0;
}

int TransferTargetKind(int operation)
{
    return validOperation(operation) ? kOperations[operation].target : 0;
}

bool IsTransferOperation(int operation)
{
    return (operation >= 0 && operation <= 5) || (operation >= 10 && operation <= 12);
}

bool IsSupplierOperation(int operation)
{
    return operation >= 10 && operation <= 15;
}

// The archive stays owned by its global holder. Callers in this engine test the pointer for null
// before using it.
RecArchivio* TransferPartyArchive(int operation)
{
    return IsSupplierOperation(operation) ? SuppliersArchive.get() : CustomersArchive.get();
}

bool IsDdtSourceOperation(int operation)
{
    return operation == 5 || operation == 8 || operation == 12 || operation == 14;
}

bool IsInvoiceTargetOperation(int operation)
{
    return operation == 2 || operation == 4 || operation == 5 || operation == 11 || operation == 12;
}

bool IsOrderSourceOperation(int operation)
{
    return operation == 3 || operation == 4 || operation == 10 || operation == 11;
}

// The copy option has no effect on the wording of a duplication; it only separates the two
// wordings of a transfer operation.
TransferWording TransferWordingOf(int operation, bool copyWhole)
{
    if (!IsTransferOperation(operation))
        return TransferWording::Duplicate;
    return copyWhole ? TransferWording::Copy : TransferWording::Transfer;
}

QString TransferVerb(TransferWording wording)
{
    switch (wording) {
    case TransferWording::Transfer: return QStringLiteral("trasferire");
    case TransferWording::Copy: return QStringLiteral("copiare");
    // Leaves the switch for the final return, so a value outside the three cases also gets a text.
    case TransferWording::Duplicate: break;
    }
    return QStringLiteral("duplicare");
}

QString TransferButtonVerb(TransferWording wording)
{
    switch (wording) {
    case TransferWording::Transfer: return QStringLiteral("Trasferisci");
    case TransferWording::Copy: return QStringLiteral("Copia");
    case TransferWording::Duplicate: break;
    }
    return QStringLiteral("Duplica");
}

QString TransferNoun(TransferWording wording)
{
    switch (wording) {
    case TransferWording::Transfer: return QStringLiteral("Il trasferimento");
    case TransferWording::Copy: return QStringLiteral("La copia");
    case TransferWording::Duplicate: break;
    }
    return QStringLiteral("La duplicazione");
}

// --- Options and parameters ------------------------------------------------------------------------

void NormaliseTransferOptions(TransferRunOptions& o)
{
    const bool transfer = IsTransferOperation(o.Operation);
    if (o.Grouping)
        o.CopyWhole = false;
    if (!o.Grouping || o.Operation >= 10)
        o.SamePaymentCode = false;
    // Must follow the payment code test: the same-destination option depends on it and falls with
    // it, and the source kind must also carry a destination.
    if (!o.SamePaymentCode || !IsDocumentKindInSet(TransferSourceKind(o.Operation), DocumentKindSet::WithDestination))
        o.SameDestination = false;
    if (!transfer) {
        o.StatusFilter = 0;
        o.AllParties = true;
        o.BookLetterInReferences = false;
        o.OverrideParameters = false;
    }
    if (!transfer || o.CopyWhole) {
        o.AddToDocument = false;
        o.Partial = false;
    }
    // With the date off, targetYear falls back to the run's Year. AddToDocument was settled just
    // above, so a value cleared there no longer hides the date.
    if (o.CopyWhole || o.AddToDocument)
        o.TargetDateShown = false;
    // Single-book mode also leaves a filled list, replacing any ticks left over from several-books
    // mode.
    if (!o.SeveralBooks)
        o.SourceBooks.assign(1, o.SourceBook);
}

void SetSourceContext(const TransferRun& run, int book, int year)
{
    CurrentDocumentKind = TransferSourceKind(run.Options.Operation);
    CurrentDocumentYear = year;
    // A caller without a definite book may pass an index outside 0..11 and gets the run's first
    // book.
    if (book < 0 || book > 11)
        book = firstSourceBook(run.Options);
    SetCurrentSeriesIndex(book);
}

void SetTargetContext(const TransferRun& run)
{
    CurrentDocumentKind = TransferTargetKind(run.Options.Operation);
    CurrentDocumentYear = targetYear(run);
    SetCurrentSeriesIndex(run.Options.TargetBook);
}

void LoadTransferParameters(TransferRun& run)
{
    // The context has to be set before the load, since it decides whose parameters are fetched:
    // the target kind's or the source kind's.
    if (TransferUsesTargetParameters)
        SetTargetContext(run);
    else
        SetSourceContext(run, firstSourceBook(run.Options), run.Options.Year);
    LoadCurrentDocumentParameters();
    TransferParameters& p = run.Parameters;
    // The values are copied into the run because DocumentParameters is global and is loaded again
    // later, for instance for each document that is copied.
    p.ReferencesMode = DocumentParameters.TransferReferencesMode;
    p.ReferencesRow = DocumentParameters.TransferReferencesRow;
    p.ExtraDataMode = DocumentParameters.TransferExtraDataMode;
    p.MergeEqualArticles = DocumentParameters.TransferGroupEqualArticles;
    p.NumberWithoutDate = DocumentParameters.TransferNumberWithoutDate;
    p.GroupByPartyCode = DocumentParameters.TransferGroupByPartyCode;
    p.PostStockOnPrint = DocumentParameters.PostStockOnPrint;
    const TransferRunOptions& o = run.Options;
    // The form overrides four values. NumberWithoutDate, GroupByPartyCode and PostStockOnPrint
    // keep what the document parameters say.
    if (o.OverrideParameters) {
        p.ReferencesMode = o.OverrideReferencesMode;
        p.ReferencesRow = o.OverrideReferencesRow;
        p.ExtraDataMode = o.OverrideExtraDataMode;
        p.MergeEqualArticles = o.OverrideMergeEqualArticles;
    }
}

// Walks books, years and numbers from high to low and filters on key records alone, without
// reading whole documents. The caller must have set the run's date and number limits and loaded
// its parameters, since groupKeyOf reads them.
void CollectTransferCandidates(TransferRun& run)
{
    const TransferRunOptions& o = run.Options;
    RecArchivio* archive = TransferPartyArchive(o.Operation);
    const bool transfer = IsTransferOperation(o.Operation);
    const bool ddtSource = IsDdtSourceOperation(o.Operation);
    const bool allParties = o.AllParties || !archive;
    int firstYear = o.Year, lastYear = o.Year;
    // A date range may span years, each scanned under its own context: December 2023 to January
    // 2024 scans 2024, then 2023. If either date is invalid, only the run's Year is scanned.
    if (o.DateRange && o.FromDate.isValid() && o.ToDate.isValid()) {
        firstYear = o.FromDate.year();
        lastYear = o.ToDate.year();
    }
    run.Candidates.clear();
    for (int book : booksDescending(o)) {
        for (int year = lastYear; year >= firstYear; --year) {
            SetSourceContext(run, book, year);
            // Without the lock, this book and year is skipped before anything is opened, so there
            // is nothing to unlock.
            if (LockDocumentArchiveForRead() != 0)
                continue;
            BinaryFile file;
            if (file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
                const qint64 count = file.Size() / DocumentKeyRecordSize;
                // A document's number is its record position, so the range is cut to what the file
                // holds: 1 to 99999999 on a file of 500 records becomes 1 to 499.
                const qint64 last = std::min<qint64>(run.ToNumber, count - 1);
                const qint64 first = std::max(run.FromNumber, 0);
                if (last >= first) {
                    // One read of the whole range, walked from the top number down.
                    file.Seek(first * DocumentKeyRecordSize);
                    const QByteArray bytes = file.Read((last - first + 1) * DocumentKeyRecordSize);
                    for (qint64 n = last; n >= first; --n) {
                        // fromRawData makes no copy, so each record is a view into bytes and must
                        // not outlive it; scannedKeyFields takes out plain values.
                        const FILEKEY_TESTFATT2f key = scannedKeyFields(
                            QByteArray::fromRawData(bytes.constData() + (n - first) * DocumentKeyRecordSize,
                                                    DocumentKeyRecordSize));
                        if (!isStored(key) || key.DataDoc < run.FromDateKey || key.DataDoc > run.ToDateKey)
                            continue;
                        if (transfer && o.StatusFilter != 0) {
                            // The field that marks a document as transferred depends on the
                            // source: TrasfIncass for DdT sources, ScaricatoMag for the others.
                            // With filter 2, a marked document gives true against false and is
                            // skipped.
                            const bool transferred = ddtSource ? key.TrasfIncass != 0 : key.ScaricatoMag != 0;
                            if (transferred != (o.StatusFilter == 1))
                                continue;
                        }
                        // allParties is also true when there is no archive, so the pointer is used
                        // here only when it is set.
                        if (!allParties && !IsElementSelectedByCode(archive->PE(), key.NOMECLIFATT))
                            continue;
                        TransferCandidate c;
                        c.Number = int(n);
                        // Takes the book actually made current, which can differ from the loop
                        // value when SetSourceContext replaced it.
                        c.Book = GetCurrentSeriesIndex();
                        c.Year = year;
                        c.GroupKey = groupKeyOf(run, archive, key.NOMECLIFATT);
                        run.Candidates.push_back(c);
                    }
                }
                file.Close();
            }
            TakeIOResult();
            UnlockDocumentArchive();
        }
    }
    // Turns the descending scan into ascending book, year and number: book 1 numbers 7 and 3, then
    // book 0 number 5, becomes 0/5, 1/3, 1/7.
    std::reverse(run.Candidates.begin(), run.Candidates.end());
}

// Must run after LoadTransferParameters, which would otherwise overwrite these forced modes,
// including where the form's override asked for something else.
void FixTransferModes(TransferRun& run)
{
    TransferParameters& p = run.Parameters;
    const int operation = run.Options.Operation;
    if (!IsTransferOperation(operation)) {
        p.MergeEqualArticles = false;
        p.ExtraDataMode = 1;
        p.ReferencesMode = 3;
    } else if (IsInvoiceTargetOperation(operation) && EInvoiceDefaultSeries >= 1 && EInvoiceDefaultSeries <= 12
               && EInvoiceDefaultSeries - 1 == run.Options.TargetBook) {
        p.ReferencesMode = 1;
        p.ExtraDataMode = 3;
        p.MergeEqualArticles = false;
    }
    // Tested last so that it covers mode 1 from each origin: the parameters, the form's override
    // or the branch above.
    if (p.ReferencesMode == 1)
        p.MergeEqualArticles = false;
    run.DefaultReferencesMode = p.ReferencesMode;
}

QString TransferReferencePrefix(int operation, const QString& documentTitle)
{
    QString prefix = documentTitle;
    if (IsBlank(prefix)) {
        switch (operation) {
        case 3:
        case 4:
        case 7: prefix = GetOrderNameSingular(); break;
        case 5:
        case 8: prefix = GetDeliveryNoteNameSingular(); break;
        case 9:
        case 15: prefix = QStringLiteral("Doc."); break;
        case 10:
        case 11:
        case 13: prefix = QStringLiteral("Ord."); break;
        case 12:
        case 14: prefix = QStringLiteral("DdT"); break;
        default: prefix = QStringLiteral("Prev."); break;
        }
    }
    if (operation == 5) {
        prefix = QStringLiteral("DdT");
    } else if (prefix.size() > 3) {
        // Longer titles starting with DOC or VENDIT are shortened. "Documento" gives "Doc N. ",
        // and so does the "Doc." fallback, which at four characters also passes the length test.
        const QString upper = TrimUpperCase(prefix);
        if (upper.startsWith(u"DOC") || upper.startsWith(u"VENDIT"))
            prefix = QStringLiteral("Doc");
    }
    return prefix + QStringLiteral(" N. ");
}

void SortTransferCandidatesAlphabetically(TransferRun& run)
{
    for (TransferCandidate& c : run.Candidates) {
        c.SortKey = QStringLiteral("ZZZ");
        if (!c.Selected)
            continue;
        // Each read replaces the current document and its context, so nothing after the sort may
        // count on what was current before it.
        SetSourceContext(run, c.Book, c.Year);
        CurrentDocumentNumber = c.Number;
        ReadCurrentDocument();
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // Name, year, book and number are joined into one text. The number is padded to 7 digits
        // so that text order follows numeric order: ROSSI, 2024, book 0, number 42 gives
        // "ROSSI202400000042", and 9 sorts before 10.
        const QString key = TrimUpperCase(h.DestFattNom1 + h.DestFattNom2) + QString::number(c.Year)
                            + QString::number(c.Book) + PadLeftZerosCut(QString::number(c.Number), 7);
        c.SortKey = key.left(100);
    }
    std::stable_sort(run.Candidates.begin(), run.Candidates.end(),
                     [](const TransferCandidate& a, const TransferCandidate& b) { return a.SortKey < b.SortKey; });
}

int TransferCommittedRole(int operation, int& sign)
{
    sign = 0;
    if (HasCommittedField()) {
        // Operations that create a document of kind 3 from kind 4 or duplicate one raise the
        // committed quantity; those that turn kind 3 into another kind lower it. The supplier
        // branch below does the same for kind 7.
        if (operation == 0 || operation == 7)
            sign = 1;
        else if (operation == 3 || operation == 4)
            sign = -1;
        if (sign != 0)
            return 47;
    }
    if (HasOrderedField()) {
        if (operation == 10 || operation == 11)
            sign = -1;
        else if (operation == 13)
            sign = 1;
        if (sign != 0)
            return 49;
    }
    return 0;
}

void NoteZeroPriceDocument(TransferRun& run)
{
    if (run.Options.ZeroPriceCheck && HasRowWithoutPrice())
        run.ZeroPriceList = JoinWithSeparator(run.ZeroPriceList, QStringLiteral(" - "), QString::number(CurrentDocumentNumber));
}

void AddToTransferList(QString& list)
{
    // Each entry ends with its own separator, so entries can be appended without checking for an
    // empty list: year 2024, number 15, book 0 adds "2024|15|0|".
    list += QString::number(CurrentDocumentYear) + u'|' + QString::number(CurrentDocumentNumber) + u'|'
            + QString::number(GetCurrentSeriesIndex()) + u'|';
}

bool ConfirmTransferOverwrite(int number)
{
    return AskYesNo(QStringLiteral("Il documento n.") + QString::number(number) + QStringLiteral(" esiste già, ")
                    + (MultiUserMode ? QStringLiteral("ne verrà creato uno nuovo") : QStringLiteral("verrà sovrascritto"))
                    + QStringLiteral(". Continuo"));
}

// Loads each source into the current document, renumbers it in memory and saves it in the target
// context. A refused overwrite stops the loop, but copies saved before it stay stored.
bool CopyTransferDocuments(TransferRun& run)
{
    const int operation = run.Options.Operation;
    const RecArchivio* archive = TransferPartyArchive(operation);
    const bool checkTaxId = archive && (archive->DAT.ControllarePivaOk || archive->DAT.ControllareCFisOk);
    for (const TransferCandidate& c : run.Candidates) {
        if (!c.Selected)
            continue;
        SetSourceContext(run, c.Book, c.Year);
        CurrentDocumentNumber = c.Number;
        // A skipped source uses up no number, because LastGenerated moves only further down.
        if (!ReadDocumentWithRecovery() || CurrentDocumentKey.NOMECLIFATT < 0)
            continue;
        int sign = 0;
        const int role = TransferCommittedRole(operation, sign);
        std::vector<CommittedQuantityChange> committed;
        // Planned while the source is still the current document, before the target context and
        // the new number replace it.
        if (role != 0)
            committed = PlanCommittedQuantities(sign);
        SetTargetContext(run);
        LoadCurrentDocumentParameters();
        const int number = run.LastGenerated + 1;
        // The copy is written as a new document: a document already at that number is replaced
        // only when the user agrees.
        const FILEKEY_TESTFATT2f copiedKey = CurrentDocumentKey;
        CurrentDocumentNumber = number;
        // This probe of the target number overwrites CurrentDocumentKey, which is why the source's
        // key is saved before it and restored after it.
        ReadDocumentKey(true, false);
        const bool inUse = CurrentDocumentKey.NOMECLIFATT >= 0;
        CurrentDocumentKey = copiedKey;
        if (inUse && !ConfirmTransferOverwrite(number)) {
            FreeDetailRows();
            return false;
        }
        run.LastGenerated = number;
        CurrentDocumentNumber = number;
        CurrentDocumentKey.NumDocu = number;
        // The restored key still carries the source's record numbers; they are cleared so that the
        // copy does not point at the source's records.
        CurrentDocumentKey.NUMRECTEST = kNoDocumentRecord;
        CurrentDocumentKey.NUMRECDETT3 = kNoDocumentRecord;
        CurrentDocumentHeader.NumDoc = number;
        CurrentDocumentHeader.REC.NumDoc = number;
        DetachRowBomLinks(true);
        DuplicateRowBomsOfCopiedDocument();
        NoteZeroPriceDocument(run);
        // A stored document the user agreed to replace is saved over; otherwise the copy is new. The
        // committed quantities it moves follow its save under the pass's record.
        const bool saved = SaveTransferTargetRecorded(!inUse, role, std::move(committed));
        if (saved && CurrentDocumentNumber > run.LastGenerated) {
            // Another station took the number: the copy went to the next free one.
            if (run.FirstGenerated == run.LastGenerated)
                run.FirstGenerated = CurrentDocumentNumber;
            run.LastGenerated = CurrentDocumentNumber;
        }
        WarnCustomerWithoutTaxId(checkTaxId);
        // Listed after the save, so the entry holds the number the copy really received.
        if (run.Options.OpenAfterCreation)
            AddToTransferList(run.OpenList);
    }
    FreeDetailRows();
    return true;
}

QString TransferResultMessage(TransferWording wording, int first, int last)
{
    QString text = TranslateText(TransferNoun(wording)) + TranslateText(QStringLiteral(" ha generato "));
    if (first == last)
        return text + TranslateText(QStringLiteral("il doc. ")) + QString::number(first);
    return text + TranslateText(QStringLiteral("i doc. dal ")) + QString::number(first) + TranslateText(QStringLiteral(" al "))
           + QString::number(last);
}

void ReportTransferResult(TransferRun& run)
{
    // LastGenerated starts one below FirstGenerated, so a lower last number means that nothing was
    // generated.
    if (run.LastGenerated < run.FirstGenerated)
        return;
    // UpdateLastDocumentNumber and the log's link tag take no arguments, so the last generated
    // document has to be made current before them.
    CurrentDocumentNumber = run.LastGenerated;
    SetTargetContext(run);
    UpdateLastDocumentNumber();
    if (run.Options.ZeroPriceCheck && !run.ZeroPriceList.isEmpty())
        ShowWarning(QStringLiteral("I seguenti documenti generati hanno almeno un articolo con Prezzo uguale a zero : ")
                    + run.ZeroPriceList);
    const QString message =
        TransferResultMessage(TransferWordingOf(run.Options.Operation, run.Options.CopyWhole), run.FirstGenerated,
                              run.LastGenerated);
    ShowInfoRaw(message);
    LogDocumentOperation(run.Options.Title + QStringLiteral(" - ") + message + FormatDocumentLinkTag());
    const int kind = TransferTargetKind(run.Options.Operation);
    OpenListedDocuments(kind, 5, run.InstalmentsList);
    OpenListedDocuments(kind, 3, run.OpenList);
}

void OpenListedDocuments(int kind, int mode, const QString& list)
{
    const QStringList fields = list.split(u'|');
    // The final separator leaves one empty field, which the bound excludes: two entries split into
    // 7 fields, read at 0 and 3, and the loop stops at 6.
    for (qsizetype i = 0; i + 2 < fields.size(); i += 3) {
        const int year = fields[i].toInt();
        const int number = fields[i + 1].toInt();
        const int book = fields[i + 2].toInt();
        // toInt gives 0 for text that is not a number, so a damaged entry is passed over here as
        // well.
        if (number <= 0)
            continue;
        LastOpenedTransferTarget = number;
        CurrentDocumentKind = kind;
        CurrentDocumentYear = year;
        SetCurrentSeriesIndex(book);
        CurrentDocumentNumber = number;
        EditDocumentsLoop(kind, mode, number, 1, 1, 0, 1, 0);
    }
}

bool TransferDocuments(const TransferRunOptions& options, bool manualSelection)
{
    TransferRun run;
    run.Options = options;
    TransferRunOptions& o = run.Options;
    // Done on the run's own copy before any option is read; the caller's options stay unchanged.
    NormaliseTransferOptions(o);
    const int operation = o.Operation;
    if (!validOperation(operation))
        return false;
    // A pass a kill cut short is completed or taken back before the candidates are read.
    if (!CompleteInterruptedTransfer())
        return false;

    // 1. Preparation.
    if (o.DateRange && o.FromDate.isValid() && o.ToDate.isValid()) {
        run.FromDateKey = MakeDateKey31(o.FromDate.day(), o.FromDate.month(), o.FromDate.year());
        run.ToDateKey = MakeDateKey31(o.ToDate.day(), o.ToDate.month(), o.ToDate.year());
        // The start year becomes the run's year for loading parameters, and also the target year
        // when no target date is shown. The scan still covers each year of the range.
        o.Year = o.FromDate.year();
    }
    if (o.NumberRange) {
        run.FromNumber = o.FromNumber;
        run.ToNumber = o.ToNumber;
    }
    run.FirstGenerated = o.FirstNumber;
    // One below the first number means nothing generated yet, and the next number is the last plus
    // one: a first number of 10 starts the last at 9, and the first copy gets 10.
    run.LastGenerated = o.FirstNumber - 1;
    SetSourceContext(run, firstSourceBook(o), o.Year);
    LoadCurrentDocumentParameters();
    // Read before LoadTransferParameters, which may load the target kind's parameters over these.
    run.SourceTitle = DocumentParameters.DocumentTitle;
    RecArchivio* archive = TransferPartyArchive(operation);
    // Marks each party in the archive itself, so a selection made there earlier is replaced.
    if (o.AllParties && archive)
        SetAllSelectedFlags(archive->PE(), true);

    // 2-3. Candidates.
    FreeDetailRows();
    LoadTransferParameters(run);
    CollectTransferCandidates(run);
    if (run.Candidates.empty()) {
        ShowError(QStringLiteral("Nessun documento trovato"));
        return false;
    }

    // 4. Manual choice.
    const TransferWording wording = TransferWordingOf(operation, o.CopyWhole);
    if (manualSelection) {
        ChooseDocumentsToTransfer(run, TransferVerb(wording), TransferButtonVerb(wording), o.HelpPage, operation,
                                  IsTransferOperation(operation));
        // Candidates start out selected, so this is true only when the choice cleared them all. It
        // counts as a finished run and the form closes.
        if (std::none_of(run.Candidates.begin(), run.Candidates.end(),
                         [](const TransferCandidate& c) { return c.Selected; }))
            return true;
    }

    // 5-7.
    FixTransferModes(run);
    run.ReferencePrefix = TransferReferencePrefix(operation, run.SourceTitle);
    // Sorting comes after the choice, so only the documents the user kept have to be read for
    // their names.
    if (o.Alphabetical)
        SortTransferCandidatesAlphabetically(run);

    // 8-9.
    const bool goOn = o.CopyWhole ? CopyTransferDocuments(run) : BuildTransferTargets(run);
    if (!goOn)
        return false;

    // 10.
    if (run.LastGenerated < run.FirstGenerated)
        return false;
    ReportTransferResult(run);
    return true;
}

}  // namespace zel
