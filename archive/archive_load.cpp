#include "archive/archive_load.h"

#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/slot_file.h"
#include "core/text_utils.h"

#include <vector>

namespace zel {

bool LargeArticleArchive = false;

namespace {

StateResetRegistration g_archiveLoadReset([] { LargeArticleArchive = false; });

constexpr int kCompactionMinDeleted = 90;
constexpr int kCompactionMinDeletedMultiUser = 900;
constexpr double kCompactionMinShare = 0.15;

bool IsArticleTyped(const RecArchivio* archive)
{
    return archive->TipoArc7 == AArticoli78 || archive->DAT.TipoArchArticoliOk;
}

bool CompactionWanted(int deleted, int read)
{
    if (MultiUserMode && !IsServerStation)
        return false;
    const int limit = MultiUserMode ? kCompactionMinDeletedMultiUser : kCompactionMinDeleted;
    return deleted > limit && read > 0 && double(deleted) / read > kCompactionMinShare;
}

QString RewriteBackupPath(const RecArchivio* archive, int digit)
{
    return BuildFilePath(ArchiveRootFolder, archive->NOME_ARCH7 + QStringLiteral(".Sr") + QString::number(digit));
}

// The new record file of a failed rewrite goes; the backup becomes the record file again.
void PutBackupBack(RecArchivio* archive, const QString& backupPath)
{
    if (archive->RecordFile) {
        archive->RecordFile->Close();
        archive->RecordFile.reset();
        TakeIOResult();
    }
    archive->NUM_APRI = 0;
    RenameFileReplacing(backupPath, ArchiveRecordFilePath(archive->NOME_ARCH7));
}

// Copies the records of the elements from the backup into the open new file. False when the backup
// cannot be opened; an IO error of the copy reaches the caller.
bool CopyRecordsFromBackup(RecArchivio* archive, const QString& backupPath)
{
    BinaryFile backup;
    const bool opened = backup.OpenRead(backupPath);
    if (!CheckWriteIOResult(QStringLiteral("SAVE")) || !opened) {
        ShowError(QStringLiteral("Copia SVR non presente su disco"));
        return false;
    }
    const int size = RecordSizeOfClass(archive->TP_ARC);
    for (ELEM& element : archive->Elements) {
        backup.Seek(qint64(element.NUM_REC) * size);
        const ArchiveRecord record = DecodeArchiveRecord(archive->TP_ARC, backup.Read(size));
        std::int32_t number = element.CodiceInt;
        element.NUM_REC = AppendArchiveRecord(archive, record.text, number, false);
    }
    backup.Close();
    TakeIOResult();
    return true;
}

struct KindArchive {
    ArchiveDescriptor* descriptor;
    bool userArchive;
};

std::vector<KindArchive> ArchivesOfKind(Tarchivio kind)
{
    std::vector<KindArchive> needed;
    if (kind == AArticoli78 || kind == AArtCli7 || kind == AArtCliFor7 || kind == AArtFor7)
        needed.push_back({&ArticlesArchive, false});
    if (kind == AClienti7 || kind == AArtCli7 || kind == AArtCliFor7)
        needed.push_back({&CustomersArchive, false});
    if (kind == AFornitori7 || kind == AArtCliFor7 || kind == AArtFor7)
        needed.push_back({&SuppliersArchive, false});
    if (kind == APersonale78)
        needed.push_back({&ContactsArchive, true});
    return needed;
}

}  // namespace

void FreeArchiveElements(RecArchivio* archive)
{
    if (!archive)
        return;
    archive->PElemtr = nullptr;
    archive->Elements.clear();
}

void FreeAllArchiveElements()
{
    for (ArchiveDescriptor* descriptor : {&ArticlesArchive, &CustomersArchive, &SuppliersArchive, &ContactsArchive})
        FreeArchiveElements(descriptor->get());
}

void ConvertLegacyFieldStarts(int fieldCount, TINF_CAMPI& fields)
{
    const int n = std::min(fieldCount, kMaxArchiveFields);
    bool converted = false;
    for (int i = 1; i <= n; ++i) {
        if (fields[i].InizioCampo >= kLegacyFieldStartOffset) {
            fields[i].InizioCampo -= kLegacyFieldStartOffset;
            converted = true;
        }
    }
    if (!converted)
        return;
    for (int i = 1; i <= n; ++i) {
        if (fields[i].LunghCampo > 100)
            fields[i].LunghCampo %= 100;
    }
}

bool LoadArchive(RecArchivio* archive, const QString& fileName, bool compaction, bool reportFailure)
{
    if (!archive)
        return false;
    // A load is also the way back to a clean state: whatever was left open is let go.
    if (archive->RecordFile) {
        archive->RecordFile->Close();
        archive->RecordFile.reset();
        TakeIOResult();
    }
    archive->NUM_APRI = 0;
    FreeArchiveElements(archive);
    archive->DAT.MaskNumPrecRic = 0;

    QString name = fileName;
    if (!LOAD_A1K(name, archive->Arita, archive->TP_ARC, archive->DatiCampi, archive->NUMARCH))
        return false;
    HideCostFieldsWithoutRight(archive);
    archive->NOME_ARCH7 = name;
    ConvertLegacyFieldStarts(archive->Arita, archive->DatiCampi);
    BuildActiveFieldMaps(archive);

    if (!ApriArchivio(archive, reportFailure, true))
        return false;
    archive->MAX_NUMCOD_EL = 0;
    archive->NUM_EL_ARCH = 0;
    int read = 0;
    int deleted = 0;
    try {
        ReadAllArchiveRecords(archive, [&](int position, ArchiveRecord&& record) {
            ++read;
            if (record.number > archive->MAX_NUMCOD_EL)
                archive->MAX_NUMCOD_EL = record.number;
            if (record.deleted) {
                ++deleted;
                return;
            }
            ELEM element;
            element.CodiceInt = record.number;
            element.NUM_REC = position;
            element.NumCodAuto = -1;
            element.STR_ELEM.s = std::move(record.text);
            archive->Elements.append(std::move(element));
        });
    } catch (const IoError&) {
        // The record layer has closed the file. A partial list must not count as the archive: a
        // later rewrite from it would drop every record not read.
        FreeArchiveElements(archive);
        throw;
    }
    CHIUDI_ARC_REC(archive);

    archive->NUM_EL_ARCH = std::int32_t(archive->Elements.size());

    if (compaction && CompactionWanted(deleted, read)) {
        if (!MultiUserMode) {
            RewriteArchiveFile(archive);
        } else {
            const QString title =
                IsBlank(archive->DAT.NomeFArchivio7) ? archive->NOME_ARCH7 : archive->DAT.NomeFArchivio7;
            if (AskYesNoAround(QStringLiteral("Riscrivo l\u2019archivio "), title,
                               QStringLiteral(" eliminando i cancellati. Uscire dal programma dalle altre "
                                              "postazioni. Posso procedere"))
                && RewriteArchiveFile(archive))
                ShowInfo(QStringLiteral("Riscrittura terminata"));
        }
    }

    LoadDatiArchMono(archive);
    // Judged with the options just read: a user archive's type is known only from them.
    if (IsArticleTyped(archive))
        LargeArticleArchive = read >= kLargeArticleArchiveRecords;
    LoadNomeCampiDef(archive);
    CheckQuickSearchFieldPresent(archive);
    return true;
}

bool RewriteArchiveFile(RecArchivio* archive)
{
    // A closing program copies nothing: refusing keeps the records in the record file.
    if (!archive || ExitRequested)
        return false;
    if (archive->Elements.empty()
        && !AskYesNo(QStringLiteral("L'archivio non ha elementi; confermi aggiornamento")))
        return false;
    const int digit = RandomInteger(0, 8);
    const int slot = GetArchiveLockClass(archive);
    if (LockMultiUserSlot(slot, true) != 0) {
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare l'archivio "), archive->NOME_ARCH7);
        return false;
    }
    const QString recordPath = ArchiveRecordFilePath(archive->NOME_ARCH7);
    const QString backupPath = RewriteBackupPath(archive, digit);
    if (!RenameFileReplacing(recordPath, backupPath)) {
        UnlockMultiUserSlot(slot, false, false);
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare l'archivio "), archive->NOME_ARCH7);
        return false;
    }
    if (!CreateArchiveFile(archive, archive->NOME_ARCH7, archive->TP_ARC, false)) {
        PutBackupBack(archive, backupPath);
        UnlockMultiUserSlot(slot, false, false);
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare l'archivio "), archive->NOME_ARCH7);
        return false;
    }

    // Positions change only once the whole copy is done.
    std::vector<std::int32_t> oldPositions;
    oldPositions.reserve(archive->Elements.size());
    for (const ELEM& element : archive->Elements)
        oldPositions.push_back(element.NUM_REC);
    auto restorePositions = [&] {
        auto old = oldPositions.begin();
        for (ELEM& element : archive->Elements)
            element.NUM_REC = *old++;
    };
    bool copied = false;
    try {
        copied = CopyRecordsFromBackup(archive, backupPath);
    } catch (const IoError&) {
        restorePositions();
        PutBackupBack(archive, backupPath);
        UnlockMultiUserSlot(slot, false, false);
        throw;
    }
    if (!copied) {
        restorePositions();
        PutBackupBack(archive, backupPath);
        UnlockMultiUserSlot(slot, false, false);
        return false;
    }
    CHIUDI_ARC_REC(archive);
    return true;
}

bool LoadArchivesOfKind(Tarchivio kind)
{
    bool failed = false;
    for (const KindArchive& entry : ArchivesOfKind(kind)) {
        RecArchivio* archive = entry.descriptor->get();
        if (!archive) {
            failed = true;
            continue;
        }
        // Asked every time, so a flag set while the list was empty does not cause a second reload.
        const bool changed = TestAndClearSlotChanged(GetArchiveLockClass(archive)) == 1;
        if (!archive->Elements.empty() && !changed)
            continue;
        const QString name = entry.userArchive ? UserArchiveName : archive->NOME_ARCH7;
        if (LoadArchive(archive, name, false, true))
            CheckAllFieldTablesExist(archive->DatiCampi);
        else
            failed = true;
    }
    return failed;
}

bool EnsureArchivesLoaded(Tarchivio kind)
{
    if (!LoadArchivesOfKind(kind))
        return true;
    ShowErrorAround(QStringLiteral("Archivio "), GetArchiveKindName(kind), QStringLiteral(" non trovato"));
    return false;
}

QString GetArchiveKindName(Tarchivio kind)
{
    switch (kind) {
    case AArticoli78:
        return QStringLiteral("Articoli");
    case AClienti7:
        return QStringLiteral("Clienti");
    case AFornitori7:
        return QStringLiteral("Fornitori");
    default:
        return QStringLiteral("Personale");
    }
}

}  // namespace zel
