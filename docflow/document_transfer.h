#pragma once

// The document transfer engine: one of the sixteen copy, duplicate and transfer operations turns
// chosen source documents into new documents. It collects the candidate sources of the chosen
// books, years and range, lets the user pick them (transfer_choice_form.h), orders them by party
// name when asked, and then copies each one whole with a new number or hands them to the target
// builder (transfer_targets.h); it ends with the zero-price warning, one summary message, a log
// line and the opening of the created documents.

#include <QDate>
#include <QString>

#include <vector>

namespace zel {

struct RecArchivio;

// --- Operations ------------------------------------------------------------------------------------

inline constexpr int kTransferOperationCount = 16;

// The document kinds of an operation (0..15); 0 for an unknown code.
int TransferSourceKind(int operation);
int TransferTargetKind(int operation);
// Transfers are 0-5 and 10-12, duplications 6-9 and 13-15.
bool IsTransferOperation(int operation);
// Codes 10-15 work on the suppliers archive.
bool IsSupplierOperation(int operation);
RecArchivio* TransferPartyArchive(int operation);
// DdT sources (5, 8, 12, 14), invoice targets (2, 4, 5, 11, 12), order sources (3, 4, 10, 11).
bool IsDdtSourceOperation(int operation);
bool IsInvoiceTargetOperation(int operation);
bool IsOrderSourceOperation(int operation);

// The three wordings: a transfer operation without copy, with copy, a duplication.
enum class TransferWording { Transfer, Copy, Duplicate };
TransferWording TransferWordingOf(int operation, bool copyWhole);
// "trasferire" / "copiare" / "duplicare".
QString TransferVerb(TransferWording wording);
// "Trasferisci" / "Copia" / "Duplica".
QString TransferButtonVerb(TransferWording wording);
// "Il trasferimento" / "La copia" / "La duplicazione".
QString TransferNoun(TransferWording wording);

// --- Run options and parameters --------------------------------------------------------------------

// What the transfer form gives one run. An option whose control the form hides is off.
struct TransferRunOptions {
    int Operation = 0;
    QString Title;     // the form's title line, for the log
    QString HelpPage;
    bool SeveralBooks = false;
    int SourceBook = 0;              // single-book mode
    std::vector<int> SourceBooks;    // the ticked books in several-books mode
    int Year = 0;                    // the source year without a date range
    bool DateRange = false;
    QDate FromDate, ToDate;
    bool NumberRange = true;
    int FromNumber = 1, ToNumber = 99999999;
    int StatusFilter = 0;            // 0 all, 1 only transferred, 2 only not transferred
    bool AllParties = true;          // else the parties selected in the party archive
    int TargetBook = 0;
    int FirstNumber = 1;
    QDate TargetDate;
    bool TargetDateShown = true;
    bool Partial = false;            // partial transfer, or trial for DdT sources
    bool Grouping = false;
    bool SamePaymentCode = false;
    bool SameDestination = false;
    bool CopyWhole = false;
    bool AddToDocument = false;
    bool BookLetterInReferences = false;
    bool ZeroPriceCheck = false;
    bool OpenAfterCreation = false;
    bool Alphabetical = false;
    // The group " Parametri trasferimento ".
    bool OverrideParameters = false;
    int OverrideReferencesMode = 1;
    int OverrideReferencesRow = 1;
    int OverrideExtraDataMode = 0;
    bool OverrideMergeEqualArticles = false;
};

// Clears the options whose controls the form shows only in other states (copy only without
// grouping, the transfer-only options for transfers, the sub-options of grouping).
void NormaliseTransferOptions(TransferRunOptions& options);

// The transfer values of the kinds' document parameters, fixed when the run starts.
struct TransferParameters {
    int ReferencesMode = 1;     // 0 end of detail, 1 per document, 2 in an answer, 3 none
    int ReferencesRow = 1;      // the answer row of mode 2
    int ExtraDataMode = 0;      // 0 defaults, 1 the source's, 2 none, 3 defaults filled from the party
    bool MergeEqualArticles = false;
    bool NumberWithoutDate = false;
    bool GroupByPartyCode = false;
    bool PostStockOnPrint = false;
};

// --- Candidates ------------------------------------------------------------------------------------

struct TransferCandidate {
    int Number = 0;
    int GroupKey = 0;   // sources with the same key may share a target
    int PickerRow = 0;  // row in the choice grid, 0 when not shown
    int Book = 0;
    int Year = 0;
    QString SortKey;    // the alphabetical order's key, at most 100 characters
    bool Selected = true;
};

// In ascending book, year and number order once collected; the choice form reads and marks it.
using TransferCandidateList = std::vector<TransferCandidate>;

// One run: its options, parameters, candidates and what it generated. The lists of generated
// documents are texts of "year|number|book|" triples.
struct TransferRun {
    TransferRunOptions Options;
    TransferParameters Parameters;
    TransferCandidateList Candidates;
    QString SourceTitle;       // the source kind's "Tipo documento"
    QString ReferencePrefix;   // ends with " N. "
    int DefaultReferencesMode = 1;
    int FromDateKey = 0, ToDateKey = 99999999;
    int FromNumber = 1, ToNumber = 99999999;
    int FirstGenerated = 0, LastGenerated = -1;
    QString ZeroPriceList;     // generated numbers joined with " - "
    QString InstalmentsList;
    QString OpenList;
};

// The source or target kind, year and book made current.
void SetSourceContext(const TransferRun& run, int book, int year);
void SetTargetContext(const TransferRun& run);

// Loads the transfer values of the target kind (with "Nel trasferimento doc. utilizzare i parametri
// del doc. di destinazione") or of the source kind, then applies the form's override.
void LoadTransferParameters(TransferRun& run);
// Scans the key files of the chosen books and years under the read lock; a book and year whose
// lock or key file fails give nothing.
void CollectTransferCandidates(TransferRun& run);
// The modes of the run: duplications without references, with the source's answers and no merging;
// the e-document book override for invoice targets; no merging with one reference line per source.
void FixTransferModes(TransferRun& run);
// The source kind's title, else a word by operation; code 5 always "DdT"; then " N. ".
QString TransferReferencePrefix(int operation, const QString& documentTitle);
// Reads each selected candidate for its party names and orders the list by them (equal keys keep
// their order); the unselected ones get "ZZZ".
void SortTransferCandidatesAlphabetically(TransferRun& run);
// Copies each selected candidate whole with the next number. False when the user refused to
// overwrite a stored document (the run then ends without its closing report).
bool CopyTransferDocuments(TransferRun& run);
// The articles' field the operation moves with its targets (47 committed for customer orders, 49
// ordered for supplier orders; 0 none, also when the field is not kept) and the sign of the move.
// The move is made once the target is saved, under the pass's record.
int TransferCommittedRole(int operation, int& sign);
// Adds the current document's number to the zero-price list when a row has a quantity and no price.
void NoteZeroPriceDocument(TransferRun& run);
// Appends the current kind's year, number and book to a list.
void AddToTransferList(QString& list);
// The question asked when a new document's number is already in use; true to go on.
bool ConfirmTransferOverwrite(int number);
// The closing report: last number, zero-price warning, the message and the log line; then the
// created documents are opened. Nothing when no document was generated.
void ReportTransferResult(TransferRun& run);
// "Il trasferimento ha generato il doc. 5" / "... i doc. dal 5 al 7".
QString TransferResultMessage(TransferWording wording, int first, int last);

// Opens every listed document of the target kind in the editor, mode 5 at the totals and
// instalments, 3 at the detail.
void OpenListedDocuments(int kind, int mode, const QString& list);
// The number of the last document opened by OpenListedDocuments.
extern int& LastOpenedTransferTarget;

// Runs one transfer with the options. Returns true when the transfer form should close: a
// document was generated, or the choice ended with nothing selected.
bool TransferDocuments(const TransferRunOptions& options, bool manualSelection);

}  // namespace zel
