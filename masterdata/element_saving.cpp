/*
 * Writes the record editor's work into an archive: a record is rebuilt from field values, merged
 * with what the file holds now, then rewritten or appended, and elements are deleted. A modify
 * save runs from SaveEditedElementOverStored through MergeEditedRecord to SaveModifiedElement.
 * ConfirmInsertControlKey has to be asked before InsertNewElement, which does not call it. Log
 * entries and quantity movements of a save or an insert come after the write, so a refused one
 * leaves neither behind. Movements go out through the replaceable function
 * RecordArticleQuantityChange. The remaining routines supply automatic codes and barcodes and name
 * elements inserted in series.
 */
#include "masterdata/element_saving.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/element_photos.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/text_utils.h"
#include "masterdata/field_checks.h"
#include "masterdata/masterdata_calls.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace zel {

namespace {

// Session log codes of the editor.
constexpr int kLogElementDeleted = 34;
constexpr int kLogElementModified = 35;
constexpr int kLogElementInserted = 36;
constexpr int kEditorLogArea = 1;

// Default target of RecordArticleQuantityChange: passes the change on as a movement dated with the
// global Today values.
void WriteQuantityMovement(const ArticleQuantityChange& change)
{
    MasterDataOwnerServices().AppendQuantityChangeMovement(change.type, TodayDay, TodayMonth, TodayYear, QString(), change.oldQuantity,
                                 change.newQuantity, change.code, change.description, change.unit, QString(),
                                 change.cause);
}

// A state reset puts the default writer back, so a replacement does not outlive it.
const StateResetRegistration g_resetQuantityWriter([] { RecordArticleQuantityChange = WriteQuantityMovement; });

bool IsArticlesArchive(const RecArchivio* archive)
{
    return archive != nullptr && archive->TipoArc7 == AArticoli78;
}

void LogEditorEvent(const RecArchivio* archive, const QString& caption, const QString& record, int code)
{
    // The ArticleCode role is read whatever the archive's type, so the entry reads "caption: code"
    // for other archives too.
    LogSessionEvent(kEditorLogArea, caption + QStringLiteral(": ") + GetPredefinedValue(archive, record, FieldRole::ArticleCode),
                    code);
}

}  // namespace

// May be replaced or emptied; SendArticleQuantityChange tests it before the call, so an empty
// function means that no movement is written.
std::function<void(const ArticleQuantityChange&)> RecordArticleQuantityChange = WriteQuantityMovement;

QString ArticleQuantityText(const RecArchivio* archive, const QString& record)
{
    if (!IsArticlesArchive(archive))
        return {};
    // Callers compare this text as it stands, so old and new quantity must both come from here to
    // be trimmed alike.
    return TrimControlChars(GetPredefinedValue(archive, record, FieldRole::ArticleCurrentQuantity));
}

void SendArticleQuantityChange(const RecArchivio* archive, const QString& record, int type, const QString& cause,
                               const QString& newQuantity, const QString& oldQuantity)
{
    ArticleQuantityChange change;
    // Unit, description and code are read from the record passed in, so the movement describes the
    // element as it was just saved, not as it was before.
    change.type = type;
    change.cause = cause;
    change.unit = GetPredefinedValue(archive, record, FieldRole::ArticleUnit);
    change.description = GetPredefinedValue(archive, record, FieldRole::ArticleDescription);
    change.code = GetPredefinedValue(archive, record, FieldRole::ArticleCode);
    change.newQuantity = newQuantity;
    change.oldQuantity = oldQuantity;
    if (RecordArticleQuantityChange)
        RecordArticleQuantityChange(change);
}

void StoreRecordValues(const RecArchivio* archive, const std::vector<QString>& recordValues, REC_254& record)
{
    if (archive == nullptr)
        return;
    // Fields count from 1 and the values from 0. Fields beyond the end of the vector are written
    // from an empty text: with 5 fields and 3 values, fields 4 and 5 lose whatever the record
    // held.
    for (int n = 1; n <= archive->Arita; ++n) {
        const QString value =
            std::size_t(n) <= recordValues.size() ? RemoveControlChars(recordValues[std::size_t(n - 1)]) : QString();
        SetArchiveFieldText(archive, record.s, ApplyFieldInputTransform(archive, value, n), n);
    }
}

bool SaveModifiedElement(RecArchivio* archive, ELEM* element, const QString& record, const QString& caption,
                         const QString& oldQuantity)
{
    // Nothing is logged or moved for a change that did not reach the file.
    if (!SaveElementRecord(archive, element, record))
        return false;
    // Reached only once the file has the record, for articles and other archives alike; the
    // movement below is for articles alone.
    LogEditorEvent(archive, caption, record, kLogElementModified);
    if (!IsArticlesArchive(archive))
        return true;
    // The comparison is between texts, not numbers: "5" and "5,0" count as a change and send a
    // movement.
    const QString newQuantity = ArticleQuantityText(archive, record);
    if (newQuantity != oldQuantity)
        SendArticleQuantityChange(archive, record, kModifiedArticleMovement,
                                  QString::fromUtf8(kModifiedArticleCause), newQuantity, oldQuantity);
    return true;
}

namespace {

// The field's value as the editor shows it and writes it back unchanged.
QString EditorFieldForm(const RecArchivio* archive, const QString& record, int n)
{
    // The read, edited and stored values all pass through this same form before they are compared.
    // Without it, padding or formatting that the editor strips would look like a change made by
    // the user.
    return ApplyFieldInputTransform(archive, RemoveControlChars(GetArchiveFieldText(archive, record, n).trimmed()), n);
}

// A field whose formula reads other fields (written when blank, or always with "#").
bool IsComputedField(const RecArchivio* archive, int n)
{
    // A square bracket in the formula is taken as the sign that it refers to another field; a
    // formula without one is not treated as computed, and its field can raise a conflict.
    return TrimControlChars(archive->DatiCampi[n].LFORM).contains(QLatin1Char('['));
}

}  // namespace

// Starts from the edited record and replaces only fields that changed in the file since they were
// read. With 10 read and 8 stored now, an editor value of 10 becomes 8, an editor value of 8
// stays, and an editor value of 12 is a conflict.
EditedRecordMerge MergeEditedRecord(const RecArchivio* archive, const QString& asRead, const QString& edited,
                                    const QString& stored)
{
    EditedRecordMerge merge;
    merge.record = edited;
    if (archive == nullptr)
        return merge;
    for (int n = 1; n <= archive->Arita; ++n) {
        const QString readText = GetArchiveFieldText(archive, asRead, n);
        const QString storedText = GetArchiveFieldText(archive, stored, n);
        // The raw texts are compared here, since both come straight from the file's records and
        // need no editor form.
        if (storedText == readText)
            continue;  // unchanged in the file: the editor's value stands
        const QString editedForm = EditorFieldForm(archive, edited, n);
        if (editedForm == EditorFieldForm(archive, asRead, n)) {
            SetArchiveFieldText(archive, merge.record, storedText, n);  // left as read by the user
            continue;
        }
        // User and file arrived at the same value, so the edited text already in the merged record
        // can stay.
        if (editedForm == EditorFieldForm(archive, stored, n))
            continue;
        if (IsComputedField(archive, n)) {
            // Both values were computed from other fields: blank, it is computed again from the
            // merged record when written.
            SetArchiveFieldText(archive, merge.record, QString(), n);
            continue;
        }
        // Only the first conflicting field is reported. The loop still finishes, but the merged
        // record then holds the user's value in that field and must not be written.
        if (merge.conflictField == 0)
            merge.conflictField = n;
    }
    return merge;
}

bool SaveEditedElementOverStored(RecArchivio* archive, ELEM* element, const QString& asRead, QString& edited,
                                 const QString& caption)
{
    // Without an archive or an element there is nothing to merge with, so the outcome is left to
    // SaveElementRecord.
    if (archive == nullptr || element == nullptr)
        return SaveElementRecord(archive, element, edited);
    // The file stays open from the read to the write: no posting can come in between.
    if (!ApriArchivio(archive, true, false))
        return false;
    bool saved = false;
    try {
        REC_254 stored;
        // When the stored record cannot be read nothing is written: saved stays false and the file
        // is still closed below.
        if (ReadLockedElement(archive, element, stored)) {
            // The merge uses the record just read under the open file, and the old quantity comes
            // from it too. If the editor opened at 10 and a sale left 8, an untouched quantity
            // merges to 8 against 8 and sends no movement.
            const EditedRecordMerge merge = MergeEditedRecord(archive, asRead, edited, stored.s);
            if (merge.conflictField > 0) {
                ShowError(QStringLiteral("Il campo \"") + archive->DatiCampi[merge.conflictField].NomeCampo.trimmed() +
                          QStringLiteral("\" è stato cambiato da un'altra operazione mentre la scheda era aperta: "
                                         "le modifiche non sono state salvate. Chiudere la finestra e riaprire "
                                         "la scheda per modificarlo."));
            } else if (SaveModifiedElement(archive, element, merge.record, caption,
                                           ArticleQuantityText(archive, stored.s))) {
                // Taken from the element rather than from the merge, because computed fields left
                // blank there get their value during the write.
                edited = element->STR_ELEM.text();
                saved = true;
            }
        }
    } catch (...) {
        // The open file must be given back on this path as well, or the archive would stay held
        // after the exception.
        CHIUDI_ARC_REC(archive);
        throw;
    }
    // The close stands first in the condition so that it runs even when nothing was saved. A
    // failed close makes the result false also after a write.
    return CHIUDI_ARC_REC(archive) && saved;
}

bool ConfirmInsertControlKey(const RecArchivio* archive, const QString& record)
{
    if (archive == nullptr)
        return true;
    QString label;
    QString key;
    // The fiscal key takes precedence: when it is switched on, the single control field is not
    // looked at, even if one is set.
    if (archive->DAT.ContrDuplPivaCodFiscOk) {
        label = QStringLiteral("\"P.IVA/CodFisc.\"");
        key = JoinFiscalKey(GetPredefinedValue(archive, record, FieldRole::PartyVatNumber),
                            GetPredefinedValue(archive, record, FieldRole::PartyFiscalCode));
    } else if (IsIndexInRange(archive->DAT.CAMPO_EL_CONTR, archive->Arita)) {
        const int field = archive->DAT.CAMPO_EL_CONTR;
        label = QLatin1Char('"') + archive->DatiCampi[field].NomeCampo + QLatin1Char('"');
        key = GetArchiveFieldValue(archive, record, field);
    } else {
        // No control key is configured, so there is nothing to ask and the insert may go on.
        return true;
    }
    // A blank key ends here with its own question and is never looked up as a duplicate.
    if (IsBlank(key))
        return AskYesNoAround(QStringLiteral("Campo "), label, QStringLiteral(" vuoto confermi inserimento"));
    if (archive->DAT.ContrDuplFinalOk && ExistsDuplicateKeyValue(archive, key))
        return AskYesNoAround(QStringLiteral("Campo "), label, QStringLiteral(" duplicato confermi inserimento"));
    return true;
}

ELEM* InsertNewElement(RecArchivio* archive, const QString& record, const QString& caption)
{
    if (archive == nullptr)
        return nullptr;
    // Hold the record file open around the append: a refused or failed append must not leave an
    // element in the list that points at another element's record.
    if (!ApriArchivio(archive, true, false))
        return nullptr;
    // The count is taken after the file is opened, because a larger count afterwards is the only
    // proof used that the record was appended.
    const int before = ArchiveRecordCount(archive);
    ELEM element;
    element.STR_ELEM.set(record);
    // Taking the next code counts the new element in the archive's element count: a record that
    // never reaches the file gives it back (the code itself stays used, never given twice).
    const std::int32_t countBefore = archive->NUM_EL_ARCH;
    element.CodiceInt = NextInternalCode(archive);
    element.NumCodAuto = -1;
    // A separate variable, because the append may replace the code with a later one; the element
    // takes the final value only after success.
    std::int32_t code = element.CodiceInt;
    bool appended = false;
    try {
        element.NUM_REC = AppendRecordToArchive(archive, record, code);
        appended = ArchiveRecordCount(archive) > before;
    } catch (...) {
        archive->NUM_EL_ARCH = countBefore;
        throw;
    }
    CHIUDI_ARC_REC(archive);
    if (!appended) {
        archive->NUM_EL_ARCH = countBefore;
        return nullptr;
    }
    // Another station may have taken the code meanwhile: the file gave the record a later one.
    element.CodiceInt = code;
    // Raised but never lowered: with a maximum of 101 and a record that got 103 it becomes 103,
    // while a smaller code leaves it alone.
    archive->MAX_NUMCOD_EL = std::max(archive->MAX_NUMCOD_EL, code);

    LogEditorEvent(archive, caption, record, kLogElementInserted);
    element.ValidoGrd = true;
    element.ValidoSel = true;
    element.NREC_FILE1 = kNoRecordLink;
    element.NREC_FILE2 = kNoRecordLink;
    // The local element ends with this call, so callers must use the pointer the list returns.
    ELEM* stored = archive->Elements.append(element);

    // Any non-empty text counts as a quantity, so an article inserted with "0" also sends a
    // movement; its old quantity is empty.
    const QString quantity = ArticleQuantityText(archive, record);
    if (IsArticlesArchive(archive) && !quantity.isEmpty())
        SendArticleQuantityChange(archive, record, kInsertedArticleMovement,
                                  QString::fromUtf8(kInsertedArticleCause), quantity, QString());
    return stored;
}

// A forced message ignores the setting and cannot change it; the other one appears only while the
// setting is on.
void ShowInsertDoneMessage(bool forceMessage)
{
    const QString text = QStringLiteral("Inserimento effettuato");
    if (forceMessage) {
        ShowInfo(text);
        return;
    }
    if (!WarnOnMasterDataInsert)
        return;
    bool showAgain = true;
    ShowMessageDialog(QString(), text, false, showAgain, true);
    if (showAgain)
        return;
    // Re-read first: only this one setting of the station changes.
    LoadSystemParameters();
    // Set after the reload, which would otherwise overwrite it, and before the save that makes it
    // last.
    WarnOnMasterDataInsert = false;
    SaveSystemParameters();
}

bool DeleteArchiveElement(RecArchivio* archive, ELEM* element, const QString& caption, bool mass)
{
    if (archive == nullptr || element == nullptr)
        return false;
    if (!mass)
        LogEditorEvent(archive, caption, element->STR_ELEM.text(), kLogElementDeleted);
    bool deleted = false;
    {
        // A mass deletion takes no multi-user slot, and gives the mode back after each element so
        // that other stations get the archive between two deletions.
        const QScopedValueRollback<bool> multiUser(MultiUserMode, MultiUserMode && !mass);
        deleted = DeleteElementRecord(archive, element);
    }
    if (!deleted) {
        ShowError(QStringLiteral("Cancellazione non riuscita"));
        return false;
    }
    // The photo path is worked out from the element, so this has to come before its removal from
    // the list.
    DeleteFileIfExists(GetElementPhotoPath(archive, element));
    // The cursor is cleared first so that it does not go on pointing at an element that has left
    // the list. From the removal on, the caller must not use its pointer either.
    if (archive->PElemtr == element)
        archive->PElemtr = nullptr;
    archive->Elements.remove(element);
    // The test keeps a count that is already zero from turning negative.
    if (archive->NUM_EL_ARCH > 0)
        --archive->NUM_EL_ARCH;
    return true;
}

QString FormatNextAutomaticCode(RecArchivio* archive, bool fromCounter, int& startCode)
{
    if (archive == nullptr)
        return {};
    const int field = archive->DAT.NUMC_CODICE_AUT;
    // A code field number outside the archive gives length 0. Otherwise the shorter limit wins:
    // with a field of 6 and a setting of 4, number 37 becomes "0037".
    const int fieldLength = IsIndexInRange(field, archive->Arita) ? archive->DatiCampi[field].LunghCampo : 0;
    const int length = std::min(fieldLength, int(archive->DAT.LUNG_CODICE_AUT));
    double number = 0;
    // The counter path leaves startCode alone. The other path uses the value and then advances it,
    // so 37 is returned and 38 is ready for the next element of a series.
    if (fromCounter)
        number = NextAutomaticCode(archive, length);
    else
        number = startCode++;
    return PadLeftZeros(FormatNumber(0, false, number), length);
}

bool AdvanceAutomaticBarcode(RecArchivio* archive, QString& barcodeText)
{
    // On failure barcodeText keeps what the caller had in it.
    if (archive == nullptr || !NextAutomaticBarcode(archive, archive->DAT.UltimoCodBar))
        return false;
    barcodeText = FormatNumber(0, false, archive->DAT.UltimoCodBar);
    return true;
}

std::pair<int, int> SeriesNameAndCodeRoles(bool articleType)
{
    // The pair is name first, code second; swapping them would put the name suffix into the code.
    return articleType ? std::pair<int, int>{3, 1} : std::pair<int, int>{1, 8};
}

QString AppendNameSuffix(const QString& name, const QString& suffix)
{
    // A blank suffix returns the name exactly as given, untrimmed. Otherwise "Tavolo" and "2" give
    // "Tavolo 2", and an empty name gives just "2".
    const QString trimmed = TrimControlChars(suffix);
    if (trimmed.isEmpty())
        return name;
    return TrimControlChars(name + QLatin1Char(' ') + trimmed);
}

bool ConfirmSeriesInsertion(const RecArchivio* archive, int count)
{
    // Three elements go through without a question, four ask; zero or a negative count passes too.
    if (count <= 3)
        return true;
    return AskYesNoAround(QStringLiteral("Confermi l’inserimento automatico di "), FormatInteger(count),
                          QStringLiteral("  ") + GetElementNamePlural(archive)
                              + QStringLiteral(" consecutivi aggiornando solo il codice"));
}

}  // namespace zel
