#pragma once

// What saving and deleting an element of the record editor do to the archive, as plain routines:
// the record rebuilt from the editor's values, the element rewritten or appended, the session log,
// the current-quantity movement of an article, deletion, automatic codes and barcodes, and the
// naming of elements inserted in series. The rule engine (record_editor_rules.h) calls them with
// the editor's state.

#include "archive/field_roles.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zel {

struct RecArchivio;
struct ELEM;
struct REC_254;

// --- The quantity movement of an article --------------------------------------------------------------

inline constexpr int kInsertedArticleMovement = 8;
inline constexpr int kModifiedArticleMovement = 9;
inline constexpr char kInsertedArticleCause[] = "Inserisci in Anagrafica";
inline constexpr char kModifiedArticleCause[] = "Modifica Anagrafica";

struct ArticleQuantityChange {
    int type = 0;
    QString cause;        // the movement's text
    QString unit;         // role 4
    QString description;  // role 3
    QString code;         // role 1
    QString newQuantity;
    QString oldQuantity;  // empty for a new article
};

// Where the editor sends an article's quantity change: the warehouse's current-quantity movements,
// dated today. Tests put a spy in its place.
extern std::function<void(const ArticleQuantityChange&)> RecordArticleQuantityChange;

// The trimmed current quantity of an articles-archive record; empty for every other archive.
QString ArticleQuantityText(const RecArchivio* archive, const QString& record);
// Sends the change of an article's quantity with its unit, description and code from the record.
void SendArticleQuantityChange(const RecArchivio* archive, const QString& record, int type, const QString& cause,
                               const QString& newQuantity, const QString& oldQuantity);

// --- Saving ---------------------------------------------------------------------------------------------

// The record rebuilt from the full-record values (entry n - 1 is field n): each value without
// control characters, with its field's input transform, fitted to the field.
void StoreRecordValues(const RecArchivio* archive, const std::vector<QString>& recordValues, REC_254& record);

// Modify mode: the element rewritten, the session log (code 35) and, for an article whose
// quantity text changed, the movement "Modifica Anagrafica". False when the record could not be
// written: then the element keeps the text of the file and nothing is logged or moved.
bool SaveModifiedElement(RecArchivio* archive, ELEM* element, const QString& record, const QString& caption,
                         const QString& oldQuantity);

// Postings (sales, loadings, production runs, cost updates) rewrite an element's record without the
// editor's lock, so a copy held open in the editor may be stale when it is saved. The record to
// write is merged field by field from the record as the editor read it, the record rebuilt from its
// values and the record stored now: a field the user left as read takes the stored value, a field
// the user changed takes the user's value. A field changed by both to different values is a
// conflict (its number; 0 when there is none), unless a formula computes it from other fields: then
// it is left blank, to be computed again from the merged record when it is written.
struct EditedRecordMerge {
    QString record;
    int conflictField = 0;
};
EditedRecordMerge MergeEditedRecord(const RecArchivio* archive, const QString& asRead, const QString& edited,
                                    const QString& stored);

// The editor's save in modify mode: with the record file held open, the stored record is read again
// and merged with the user's changes, then written (SaveModifiedElement, the quantity movement
// counted from the stored quantity). A conflict writes nothing and says which field and what to do.
// True when written; then `edited` holds the record written.
bool SaveEditedElementOverStored(RecArchivio* archive, ELEM* element, const QString& asRead, QString& edited,
                                 const QString& caption);

// Insert mode, before anything is written: a blank control key asks whether to insert anyway, and
// (with `ContrDuplFinalOk`) so does a key another element holds. False when the user said no.
bool ConfirmInsertControlKey(const RecArchivio* archive, const QString& record);

// Insert mode: a new element with the next internal code, appended to the record file and to the
// list (shown and selected, without statement links), the session log (code 36) and, for an
// article with a quantity, the movement "Inserisci in Anagrafica". Null when the record could not
// be appended: then nothing is added to the list.
ELEM* InsertNewElement(RecArchivio* archive, const QString& record, const QString& caption);

// "Inserimento effettuato" after an insert: forced as information, otherwise as a message that the
// user can stop (the system setting is turned off and written).
void ShowInsertDoneMessage(bool forceMessage);

// --- Deleting --------------------------------------------------------------------------------------------

// The element's record marked deleted, its photo file removed and the element taken out of the
// list (the archive's cursor forgets it). Logged with code 34 unless part of a mass deletion.
// "Cancellazione non riuscita" and false when the record file could not be opened.
// Part of a mass deletion, it runs with the multi-user mode off (no slot taken) and restores the
// mode before it returns: the record file is opened and closed for each element.
bool DeleteArchiveElement(RecArchivio* archive, ELEM* element, const QString& caption, bool mass);

// --- Automatic codes ---------------------------------------------------------------------------------------

// The next automatic code as text: from the archive's counter, or the start code given (which then
// moves on by one); zero-padded to the smaller of the code field's length and `LUNG_CODICE_AUT`.
QString FormatNextAutomaticCode(RecArchivio* archive, bool fromCounter, int& startCode);
// Moves the archive's last barcode on to the next valid one; true with its text when it got there.
bool AdvanceAutomaticBarcode(RecArchivio* archive, QString& barcodeText);

// --- Insertion in series -----------------------------------------------------------------------------------

// The name and code roles: article-type archives 3 and 1, others 1 and 8.
std::pair<int, int> SeriesNameAndCodeRoles(bool articleType);
// The name followed by a blank and the suffix, trimmed; the name alone for a blank suffix.
QString AppendNameSuffix(const QString& name, const QString& suffix);
// Series of more than 3 ask first; false when the user said no.
bool ConfirmSeriesInsertion(const RecArchivio* archive, int count);

}  // namespace zel
