/*
 * Changes an archive's field layout: the elements go to a text dump in the new field order, come
 * back as records of the new layout, and then replace the old files under the archive's multi-user
 * slot. The new field table is built in a separate descriptor, so a refusal before the replacement
 * leaves the loaded layout untouched. StructureFieldOrder and ChangeFieldTable describe the same
 * change, one for the values and one for the definitions, and must agree position by position.
 * After the replacement, a failure copies the old files back and reloads the archive. The
 * predefined-role helpers look up and bind field names apart from the rewrite.
 */
#include "masterdata/archive_structure.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/interrupted_structure_rewrite.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/structure_file.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/held_slots.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/wait_window.h"

#include <QFile>

#include <algorithm>

namespace zel {

namespace {

// Holds what the header exposes as separate references, so that one assignment can reset the whole
// editing state.
struct StructureEditState {
    QString ChosenFieldNumberText;
    QString ChosenFieldName;
    int AppliedPredefinedKind = 0;
    int AppliedPredefinedRounding = 0;
    std::function<void(int)> StructureRewriteStep;
};

// Must stay above the references below: they bind to its members, and objects in one source file
// are initialised in order of definition.
StructureEditState structureEditState;

}  // namespace

// These five names are references into structureEditState, not variables of their own. Writing
// through one changes the member, and a reset of the struct is seen through them at once.
QString& ChosenFieldNumberText = structureEditState.ChosenFieldNumberText;
QString& ChosenFieldName = structureEditState.ChosenFieldName;
int& AppliedPredefinedKind = structureEditState.AppliedPredefinedKind;
int& AppliedPredefinedRounding = structureEditState.AppliedPredefinedRounding;
std::function<void(int)>& StructureRewriteStep = structureEditState.StructureRewriteStep;

namespace {

// The reset assigns a fresh value to the existing object instead of replacing the object, so the
// references above stay bound to valid members.
StateResetRegistration resetState([] { structureEditState = StructureEditState(); });

const QString kDumpName = QStringLiteral("FILE_SYS.TMP");

// The field table of the new layout (before the starts are recomputed).
void ChangeFieldTable(const RecArchivio* archive, const StructureChange& change, TINF_CAMPI& fields)
{
    // Still the old number of fields, since the archive's descriptor is not changed here. Fields
    // are numbered from 1, and the new count is set separately with NewFieldCount.
    const int count = archive->Arita;
    switch (change.mode) {
    case kStructureLength:
        fields[change.field].LunghCampo = change.length;
        break;
    case kStructureDelete: {
        fields[change.field].LHELP.clear();
        fields[change.field].LFORM.clear();
        // Closes the gap from left to right. Deleting field 3 of 5 copies 4 to 3, 5 to 4 and the
        // slot after the last one to 5, which is then blanked below. The table therefore needs a
        // slot beyond the last field.
        for (int n = change.field; n < count; ++n)
            fields[n] = fields[n + 1];
        INF_CAMPI& last = fields[count];
        last.NUMOK = 0;
        last.ARRNM = 0;
        last.LHELP.clear();
        last.LFORM.clear();
        last.NFINF.clear();
        last.NFTAB.clear();
        last.MODIF = 0;
        last.NomeCampo.clear();
        last.InizioCampo = 0;
        last.LunghCampo = 0;
        break;
    }
    case kStructureAdd: {
        const int p = change.field;
        // Runs from the end downwards, because copying upwards would overwrite a field before it
        // had been moved. Adding at position 3 of 5 copies 5 to 6, 4 to 5 and 3 to 4; adding at
        // position 6 copies nothing.
        for (int n = count; n >= p; --n)
            fields[n + 1] = fields[n];
        INF_CAMPI& added = fields[p];
        if (p == count + 1) {
            // A field appended at the end has no slot to inherit from.
            added = INF_CAMPI{};
        }
        // After the shift this slot still holds a copy of the field that was here. What is not set
        // in these lines is inherited from that field, so a new member of INF_CAMPI needs a
        // decision here.
        added.MODIF = 0;
        added.LFORM.clear();
        added.NFINF.clear();
        added.NFTAB.clear();
        added.EsisteTabOk = false;
        added.NomeCampo = change.name;
        added.LunghCampo = change.length;
        // Kind and rounding come from the shared state that the form fills when a predefined field
        // is applied; they are not part of StructureChange.
        added.NUMOK = AppliedPredefinedKind;
        added.ARRNM = AppliedPredefinedRounding;
        added.NFINF = GetDefaultTableFileName(archive->TipoArc7, change.name, QString(), false);
        added.NFTAB = GetDefaultTableFileName(archive->TipoArc7, change.name, QString(), true);
        added.LHELP = change.name;
        added.CampoAttivoOk_0Ana1Ric_Def = {true, true};
        added.CampoAttivoOk_0Ana1Ric_Att = {true, true};
        break;
    }
    case kStructureMove: {
        // A copy, not a reference: the loops below overwrite this slot. Moving 2 to 5 shifts 3, 4
        // and 5 down by one and then puts the copy at 5; moving 5 to 2 shifts 4, 3 and 2 up
        // instead.
        const INF_CAMPI moved = fields[change.field];
        if (change.field < change.target) {
            for (int n = change.field; n < change.target; ++n)
                fields[n] = fields[n + 1];
        } else {
            for (int n = change.field; n > change.target; --n)
                fields[n] = fields[n - 1];
        }
        fields[change.target] = moved;
        break;
    }
    default:
        break;
    }
}

// Changing a length or moving a field keeps the count, so only deleting and adding appear here.
int NewFieldCount(int mode, int count)
{
    if (mode == kStructureDelete)
        return count - 1;
    if (mode == kStructureAdd)
        return count + 1;
    return count;
}

// The checks and limits of a rewrite; false (after its message) when nothing is to be done.
bool CheckStructureChange(const RecArchivio* archive, StructureChange& change)
{
    // The change is corrected in place, and the caller goes on with the corrected numbers, length
    // and name. The table is not touched here.
    const int count = archive->Arita;
    const int total = TotalFieldLength(archive);
    if (change.mode == kStructureDelete && count <= 1) {
        ShowError(QStringLiteral("Esiste un solo campo"));
        return false;
    }
    if (change.mode == kStructureAdd && count >= kMaxArchiveFields) {
        ShowError(QStringLiteral("Raggiunto il max numero di campi"));
        return false;
    }
    if (change.mode == kStructureAdd && total >= kMaxRecordWidth) {
        ShowError(QStringLiteral("Raggiunta la lunghezza max del record"));
        return false;
    }
    if (change.mode == kStructureMove) {
        // Positions past the end mean the last field. With 6 fields, a move from 6 to 9 becomes 6
        // to 6 and is turned down without a message, as there is nothing to do.
        change.field = std::min(change.field, count);
        change.target = std::min(change.target, count);
        return change.field >= 1 && change.target >= 1 && change.field != change.target;
    }
    if (change.field < 1)
        return false;
    // Adding allows one position more than there are fields, which means appending after the last.
    change.field = std::min(change.field, change.mode == kStructureAdd ? count + 1 : count);
    if (change.mode == kStructureLength || change.mode == kStructureAdd) {
        // Room is what the record still has free. When a length is changed, the field's present
        // width counts as free too: with 40 characters free and a field of 15, it may grow to 55,
        // unless the limit for one field is lower.
        int room = kMaxRecordWidth - total;
        if (change.mode == kStructureLength)
            room += archive->DatiCampi[change.field].LunghCampo;
        room = std::min(room, kMaxFieldWidth);
        // A field of no characters would hold nothing: refused, never taken as 1.
        if (change.length < 1) {
            ShowError(QStringLiteral("La lunghezza di un campo deve essere almeno di 1 carattere"));
            return false;
        }
        // Too long is not a refusal: the length is lowered to the room after a warning, and the
        // rewrite goes on with that value.
        if (change.length > room) {
            ShowWarning(QStringLiteral("La lunghezza massima di un campo è pari a ") + QString::number(room)
                        + QStringLiteral(" caratteri"));
            change.length = room;
        }
    }
    // The name is settled before the table is built, because the default table file names and the
    // help text of the new field are derived from it.
    if (change.mode == kStructureAdd && IsBlank(change.name))
        change.name = QStringLiteral("-");
    if (change.mode == kStructureAdd)
        change.name = change.name.trimmed();
    return true;
}

// What the new layout would do with the values of the elements.
struct LayoutFindings {
    // Counted per value and not per element: an element with two texts too long for their fields
    // adds 2.
    int cut = 0;  // texts longer than their field, to be cut
    struct Refused {
        int field = 0;     // in the new layout
        QString named;     // the element and its value
    };
    std::vector<Refused> refused;  // values the new field cannot hold (a number is never cut)
};

// Writes the dump of the elements in the new layout, trying each value in its new field; false when
// it could not be written whole.
bool WriteStructureDump(RecArchivio* archive, const std::vector<int>& order, const RecArchivio& layout,
                        LayoutFindings& findings)
{
    // The dump has one line with the element's internal code, then one line per field of the new
    // layout. ReadStructureDump finds its place by counting these lines, so both functions must
    // change together.
    TextFile dump;
    if (!dump.OpenRewrite(StructureDumpPath())) {
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("Impossibile scrivere il file "), StructureDumpPath());
        return false;
    }
    REC_254 record;
    REC_254 trial;
    for (const ELEM& element : archive->Elements) {
        // The internal code identifies the record when it is read back; NUM_REC, used on the next
        // line, serves to find the old record.
        dump.WriteLine(QString::number(element.CodiceInt));
        ReadArchiveRecord(archive, element.NUM_REC, record);
        int position = 0;
        for (int old : order) {
            ++position;
            // An added field has no old value, but it still gets a line with a blank, otherwise
            // the following values would be read into the wrong fields. The control characters are
            // removed because a line break inside a value would do the same.
            const QString value =
                old == 0 ? QStringLiteral(" ") : RemoveControlCharsTrim(GetArchiveFieldText(archive, record.s, old));
            dump.WriteLine(value);
            if (old == 0 || value.isEmpty())
                continue;
            // A rehearsal: the value is stored in a blank scratch record just to learn whether it
            // is kept, cut or refused. The dump already holds the full value, and the user can
            // still be asked before a file of the archive changes.
            SetBlankRecord(trial, true);
            const FieldWrite written = StoreArchiveFieldText(&layout, trial.s, value, position);
            if (written == FieldWrite::Cut)
                ++findings.cut;
            else if (written == FieldWrite::Refused)
                findings.refused.push_back({position, ElementNameForReport(archive, record.s, element.CodiceInt)
                                                          + QStringLiteral(" \"") + value.left(40) + u'"'});
        }
    }
    // Closing is checked as well, since buffered text may reach the disk only now and a full disk
    // would show up here.
    if (!dump.Close()) {
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("Impossibile scrivere il file "), StructureDumpPath());
        return false;
    }
    return true;
}

// The refusal of a layout that cannot hold some values: for each field, how many and which.
QString RefusedValuesText(const RecArchivio& layout, const std::vector<LayoutFindings::Refused>& refused)
{
    // Limits the names listed for one field, not the count. With 14 refused values, the message
    // says 14, names ten and ends with dots.
    constexpr int kNamed = 10;
    QStringList parts;
    std::vector<int> fields;
    // Collects the fields in the order they first occur, so each gets one part of the message
    // however many values it refused.
    for (const LayoutFindings::Refused& r : refused)
        if (std::find(fields.begin(), fields.end(), r.field) == fields.end())
            fields.push_back(r.field);
    for (int field : fields) {
        QStringList named;
        for (const LayoutFindings::Refused& r : refused)
            if (r.field == field)
                named << r.named;
        parts << QStringLiteral("valori che il campo \"") + layout.DatiCampi[field].NomeCampo.trimmed()
                     + QStringLiteral("\" di ") + QString::number(layout.DatiCampi[field].LunghCampo)
                     + QStringLiteral(" caratteri non può tenere (un numero non viene troncato): ")
                     + QString::number(named.size()) + QStringLiteral(" (")
                     + named.mid(0, kNamed).join(QStringLiteral(", "))
                     + (named.size() > kNamed ? QStringLiteral(", ...") : QString()) + u')';
    }
    return QStringLiteral("Struttura non modificata: ") + parts.join(QStringLiteral("; "));
}

// Reads the dump back into records of the new layout; false when it cannot be read whole.
bool ReadStructureDump(const RecArchivio& layout, std::size_t elementCount, std::vector<ArchiveRecord>& records)
{
    // Appends to `records`, which the caller passes empty; the final comparison with the number of
    // elements depends on that.
    TextFile dump;
    if (!dump.OpenRead(StructureDumpPath())) {
        TakeIOResult();
        ShowError(QStringLiteral("File ") + kDumpName + QStringLiteral(" non presente su disco"));
        return false;
    }
    try {
        while (!dump.AtEnd()) {
            ArchiveRecord record;
            bool ok = false;
            record.number = dump.ReadLine().trimmed().toInt(&ok);
            // A line that is not a number means the lines are out of step, so reading stops. The
            // records then fall short of the expected count and the check at the end refuses them.
            if (!ok)
                break;
            REC_254 text;
            // Starts from blanks, so that positions a short value does not fill hold no leftovers.
            SetBlankRecord(text, true);
            for (int n = 1; n <= layout.Arita; ++n) {
                // The dump ended in the middle of an element. The unfinished record is dropped and
                // not added, which again leaves the count short.
                if (dump.AtEnd()) {
                    ok = false;
                    break;
                }
                SetArchiveFieldText(&layout, text.s, dump.ReadLine(), n);
            }
            if (!ok)
                break;
            // Keeps just the width the new fields cover; the work record is wider than most
            // layouts need.
            record.text = text.s.left(TotalFieldLength(&layout));
            records.push_back(std::move(record));
        }
    } catch (const IoError&) {
        records.clear();
    }
    dump.Close();
    TakeIOResult();
    // The one test for a whole dump: broken numbers, a truncated end and read errors come together
    // here. The archive's files have not been changed yet, so refusing costs nothing.
    if (records.size() != elementCount) {
        ShowError(QStringLiteral("Lettura del file ") + kDumpName
                  + QStringLiteral(" non riuscita: l'archivio non è stato modificato"));
        return false;
    }
    return true;
}

}  // namespace

QString StructureDumpPath()
{
    return JoinTempFolder(kDumpName);
}

// Examples with four fields: deleting 2 gives 1, 3, 4; adding at 2 gives 1, 0, 2, 3, 4; moving 2
// to 4 gives 1, 3, 4, 2; moving 4 to 2 gives 1, 4, 2, 3.
std::vector<int> StructureFieldOrder(int mode, int fieldCount, int field, int target)
{
    std::vector<int> order;
    for (int n = 1; n <= fieldCount; ++n) {
        switch (mode) {
        case kStructureDelete:
            if (n != field)
                order.push_back(n);
            break;
        case kStructureAdd:
            if (n == field)
                order.push_back(0);
            order.push_back(n);
            break;
        case kStructureMove:
            // Leaves the switch, not the loop: the moved field is skipped at its old place and
            // inserted when the loop reaches the target. Moving down the list inserts it after the
            // target, moving up inserts it before.
            if (n == field)
                break;
            if (field > target && n == target)
                order.push_back(field);
            order.push_back(n);
            if (field < target && n == target)
                order.push_back(field);
            break;
        default:
            order.push_back(n);
            break;
        }
    }
    // Appending needs its own step, because the loop ends at the last old field and does not reach
    // the position after it.
    if (mode == kStructureAdd && field == fieldCount + 1)
        order.push_back(0);
    return order;
}

int TotalFieldLength(const RecArchivio* archive)
{
    int total = 0;
    // The second condition keeps a field count beyond the limit from reading outside the table.
    for (int n = 1; n <= archive->Arita && n <= kMaxArchiveFields; ++n)
        total += archive->DatiCampi[n].LunghCampo;
    return total;
}

QString RecordSizeLine(int total)
{
    return QStringLiteral("Totale ") + QString::number(total)
           + QStringLiteral(" (50-100-130-160-190-220-254-384-508-638-762-892-1016-1524-2032)");
}

bool RewriteArchiveStructure(RecArchivio* archive, StructureChange& change)
{
    if (!archive || !CheckStructureChange(archive, change))
        return false;
    const int count = archive->Arita;
    const std::vector<int> order = StructureFieldOrder(change.mode, count, change.field, change.target);

    // The new layout in a descriptor of its own; the archive's stays as it was until the end.
    ArchiveDescriptor layout;
    NewArchiveDescriptor(layout, archive->TipoArc7, archive->NOME_ARCH7);
    layout->DatiCampi = archive->DatiCampi;
    ChangeFieldTable(archive, change, layout->DatiCampi);
    layout->Arita = NewFieldCount(change.mode, count);
    // Fields lie side by side from position 1. Lengths 10, 5 and 20 start at 1, 11 and 16, and
    // `start` ends at 36, one past the total of 35; hence the `start - 1` when the record class is
    // chosen.
    int start = 1;
    for (int n = 1; n <= layout->Arita; ++n) {
        layout->DatiCampi[n].InizioCampo = start;
        start += layout->DatiCampi[n].LunghCampo;
    }
    const int recordClass = GetRecordClassOfLength(start - 1);

    if (!ApriArchivio(archive, true, false))
        return false;
    bool dumped = false;
    LayoutFindings findings;
    try {
        dumped = WriteStructureDump(archive, order, *layout, findings);
    } catch (const IoError&) {
        // The archive is open just for the dump and has to be closed on this path too before the
        // error travels on.
        CHIUDI_ARC_REC(archive);
        throw;
    }
    CHIUDI_ARC_REC(archive);
    if (!dumped)
        return false;
    // A value the new layout cannot hold (a number longer than its shortened field) would be lost:
    // the change is refused, naming them. A text that does not fit is cut, after the question.
    if (!findings.refused.empty()) {
        QFile::remove(StructureDumpPath());
        ShowError(RefusedValuesText(*layout, findings.refused));
        return false;
    }
    if (findings.cut > 0
        && !AskYesNo(QStringLiteral("Valori del campo \"") + archive->DatiCampi[change.field].NomeCampo.trimmed()
                     + QStringLiteral("\" più lunghi di ") + QString::number(change.length)
                     + QStringLiteral(" caratteri, che verranno troncati: ") + QString::number(findings.cut)
                     + QStringLiteral(". Confermi"))) {
        // Up to here the dump is the one thing written, so removing it undoes the whole attempt.
        QFile::remove(StructureDumpPath());
        return false;
    }
    // Normally empty; calling an empty std::function would throw, hence the test.
    if (StructureRewriteStep)
        StructureRewriteStep(1);

    std::vector<ArchiveRecord> records;
    if (!ReadStructureDump(*layout, archive->Elements.size(), records))
        return false;

    // The old files are kept aside until the archive has loaded in its new layout, and the archive's
    // slot is held as long as they are: the next opening settles copies left by a kill
    // (archive/interrupted_structure_rewrite.h) only under that slot, never while this runs.
    const QString recordPath = FindExistingPath(ArchiveRecordFilePath(archive->NOME_ARCH7));
    const QString structurePath = FindExistingPath(StructureFilePath(archive->NOME_ARCH7));
    const QString recordAside = StructureRewriteRecordAsidePath(archive->NOME_ARCH7);
    const QString structureAside = StructureRewriteStructureAsidePath(archive->NOME_ARCH7);
    HeldMultiUserSlots held;
    // Taken only after the questions and the dump are done, so the slot is not held while the user
    // thinks.
    if (!held.TryTake({GetArchiveLockClass(archive)})) {
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare l'archivio "), archive->NOME_ARCH7);
        return false;
    }
    // What goes wrong while the slot is held is told once it is let go.
    auto fail = [&](const QString& message, const QString& detail) {
        held.Release();
        ShowErrorWithDetail(message, detail);
        return false;
    };
    // The structure copy is made last and removed last: both are there only while a file may change.
    if (!CopyFileReplacing(recordPath, recordAside) || !CopyFileReplacing(structurePath, structureAside)) {
        TakeIOResult();
        RemoveFile(recordAside);
        return fail(QStringLiteral("Impossibile salvare l'archivio "), archive->NOME_ARCH7);
    }
    // Flushes the folder and not a file, because a removal changes the folder's entries.
    auto dropAside = [&] {
        RemoveFile(recordAside);
        RemoveFile(structureAside);
        FlushFilesToDisk({}, {FolderOfPath(recordAside)});
        TakeIOResult();
    };
    // On failure the old record file is still in place, so the copies can go without being put
    // back.
    if (!RewriteArchiveFileInLayout(archive, recordClass, records)) {
        dropAside();
        held.Release();
        return false;
    }

    // Saved before the descriptor takes the new layout below; putBack needs them to make memory
    // match the restored files.
    const TINF_CAMPI oldFields = archive->DatiCampi;
    const int oldCount = archive->Arita;
    const int oldClass = archive->TP_ARC;
    // Its order matters: files first, then the descriptor, then a reload that reads the restored
    // files. The slot stays held through the reload, and `fail` lets it go before the message. It
    // returns false, so callers can return its result directly.
    auto putBack = [&] {
        const bool restored =
            CopyFileReplacing(recordAside, recordPath) && CopyFileReplacing(structureAside, structurePath);
        TakeIOResult();
        archive->DatiCampi = oldFields;
        archive->Arita = oldCount;
        archive->TP_ARC = oldClass;
        // Copies that could not be put back stay where they are, for the user to restore.
        if (restored)
            dropAside();
        LoadArchive(archive, archive->NOME_ARCH7, false, true);
        return restored ? fail(QStringLiteral("Struttura non modificata: ripristinato l'archivio "), archive->NOME_ARCH7)
                        : fail(QStringLiteral("Struttura non modificata: copia dell'archivio in "), recordAside);
    };
    if (StructureRewriteStep)
        StructureRewriteStep(2);

    // From here memory describes the new layout, matching the record file already in place; saving
    // the structure and reloading depend on it.
    archive->DatiCampi = layout->DatiCampi;
    archive->Arita = layout->Arita;
    archive->TP_ARC = recordClass;
    if (MultiUserMode)
        SaveCorrispLoc(archive);
    ShowWaitWindow(QStringLiteral("Salvo i dati"), false);
    const bool saved = SAVE_A1K(archive->NOME_ARCH7, archive->Arita, recordClass, archive->DatiCampi,
                                archive->NUMARCH);
    HideWaitWindow();
    // Loading the archive again is the proof that both files fit together. Until it succeeds the
    // copies aside are needed for putBack.
    if (!saved || !LoadArchive(archive, archive->NOME_ARCH7, false, true))
        return putBack();
    // The copies go before the slot does. In the other order another station could open the
    // archive, find them and take them for the remains of an interrupted rewrite.
    dropAside();
    held.Release();
    QFile::remove(StructureDumpPath());
    return true;
}

QStringList FreePredefinedFieldNames(RecArchivio* archive)
{
    QStringList names;
    if (!archive)
        return names;
    // Read first, so that the test for bound roles below works on the saved names and not on what
    // was loaded earlier.
    LoadNomeCampiDef(archive);
    const int roles = GetPredefinedFieldCount(archive);
    // The second limit keeps the role inside the correspondence table, whose entry is the number
    // of the bound field or 0 when the role is free.
    for (int role = 1; role <= roles && role <= kLastMappedRole; ++role) {
        if (archive->DAT.CorrCampiDef3[role] != 0)
            continue;
        const QString name = GetPredefinedFieldDefaultName(archive, role);
        if (IsNotBlank(name))
            names << name;
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

int FindFreePredefinedRole(const RecArchivio* archive, const QString& name)
{
    if (!archive)
        return 0;
    // Both sides are trimmed and upper-cased, so case and outer blanks do not matter. If two free
    // roles share a default name, the lower one wins.
    const QString wanted = name.trimmed().toUpper();
    if (wanted.isEmpty())
        return 0;
    const int roles = GetPredefinedFieldCount(archive);
    for (int role = 1; role <= roles && role <= kLastMappedRole; ++role) {
        if (archive->DAT.CorrCampiDef3[role] == 0
            && GetPredefinedFieldDefaultName(archive, role).trimmed().toUpper() == wanted)
            return role;
    }
    return 0;
}

int FindFreeRoleOfDefaultName(const RecArchivio* archive, const QString& defaultName)
{
    return FindFreePredefinedRole(archive, defaultName);
}

int BindFieldToPredefinedRole(RecArchivio* archive, const QString& name)
{
    const int role = FindFreePredefinedRole(archive, name);
    if (role == 0)
        return 0;
    // The name is stored under the role, saved and read again, so memory ends up with what the
    // file holds. The lookup has to come first, since it accepts a role only while no field is
    // bound to it.
    archive->NomeCampiDef3[role] = name.trimmed();
    SaveNomeCampiDef(archive);
    LoadNomeCampiDef(archive);
    return role;
}

}  // namespace zel
