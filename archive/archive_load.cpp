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

#include <QtEndian>

#include <cstring>
#include <vector>

namespace zel {

namespace {

struct ArchiveLoadSettings {
    bool LargeArticleArchive = false;
};

ArchiveLoadSettings archiveLoadSettings;

}  // namespace

bool& LargeArticleArchive = archiveLoadSettings.LargeArticleArchive;

namespace {

StateResetRegistration g_archiveLoadReset([] { archiveLoadSettings = ArchiveLoadSettings(); });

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
    return BuildFilePath(ArchiveRootFolder, FileNameInsideFolder(archive->NOME_ARCH7 + QStringLiteral(".Sr") + QString::number(digit)));
}

// Copies the records of the elements, in list order, from the old record file into the new one:
// each record keeps its bytes, numbered with the element's internal code and marked live. Returns
// the new positions. An IO error reaches the caller.
std::vector<std::int32_t> CopyLiveRecords(RecArchivio* archive, BinaryFile& old, FileReplacement& out)
{
    const int size = RecordSizeOfClass(archive->TP_ARC);
    std::vector<std::int32_t> positions;
    positions.reserve(archive->Elements.size());
    QByteArray record(size, '\0');
    for (const ELEM& element : archive->Elements) {
        old.Seek(qint64(element.NUM_REC) * size);
        old.Read(record.data(), size);
        qToLittleEndian<qint32>(element.CodiceInt, record.data());
        record[4] = 'R';
        out.Write(record);
        positions.push_back(std::int32_t(positions.size()));
    }
    return positions;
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
    int damaged = 0;
    try {
        // The texts stay bytes, one after the other in the list's store, decoded when read. The
        // file's size tells how much room the list needs: one block of elements and one of bytes.
        ElementList& list = archive->Elements;
        const int records = ArchiveRecordCount(archive);
        list.reserve(std::size_t(records));
        list.texts().reserve(std::size_t(records) * std::size_t(RecordSizeOfClass(archive->TP_ARC)));
        damaged = ReadAllArchiveRecordBytes(archive, [&](int position, const RecordBytes& record) {
            ++read;
            if (record.number > archive->MAX_NUMCOD_EL)
                archive->MAX_NUMCOD_EL = record.number;
            if (record.deleted) {
                ++deleted;
                return;
            }
            ELEM* element = list.append();
            element->CodiceInt = record.number;
            element->NUM_REC = position;
            element->NumCodAuto = -1;
            char* text = list.texts().allocate(std::size_t(record.size));
            if (record.size > 0)
                std::memcpy(text, record.text, std::size_t(record.size));
            element->STR_ELEM.setBytes(text, std::uint32_t(record.size));
        });
        list.texts().trim();
    } catch (const IoError&) {
        // The record layer has closed the file. A partial list must not count as the archive: a
        // later rewrite from it would drop every record not read.
        FreeArchiveElements(archive);
        throw;
    }
    CHIUDI_ARC_REC(archive);

    archive->NUM_EL_ARCH = std::int32_t(archive->Elements.size());
    // Told once the file is closed and its slot free.
    if (damaged > 0)
        ShowError(QStringLiteral("Nel file ") + ArchiveRecordFilePath(archive->NOME_ARCH7) + u' '
                  + QString::number(damaged)
                  + QStringLiteral(" record danneggiati (azzerati o troncati) non sono stati letti; gli altri "
                                   "elementi sono stati caricati. Controllare l'archivio e reinserire gli elementi "
                                   "mancanti"));

    // A file with damaged records is not rewritten: what they still hold stays for the user to see.
    if (compaction && damaged == 0 && CompactionWanted(deleted, read)) {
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

namespace {

// Puts a new record file in place of the archive's under its slot: write() fills the new file beside
// the old one and returns the elements' new positions; the old file stays the record file until the
// complete new one is renamed over it, and a copy of it is kept as <archive>.Sr<d> first.
bool ReplaceRecordFile(RecArchivio* archive, const std::function<std::vector<std::int32_t>(FileReplacement&)>& write)
{
    if (archive->NUM_APRI > 0) {
        // An open file would go on writing into the file being replaced.
        archive->NUM_APRI = 1;
        CHIUDI_ARC_REC(archive);
    }
    const int digit = RandomInteger(0, 8);
    // The slot guards the record file across the rename: other stations open it only under the slot.
    const int slot = GetArchiveLockClass(archive);
    if (LockMultiUserSlot(slot, true) != 0) {
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare l'archivio "), archive->NOME_ARCH7);
        return false;
    }
    const QString recordPath = FindExistingPath(ArchiveRecordFilePath(archive->NOME_ARCH7));
    auto fail = [&] {
        UnlockMultiUserSlot(slot, false, false);
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare l'archivio "), archive->NOME_ARCH7);
        return false;
    };
    FileReplacement out;
    if (!out.Open(recordPath)) {
        TakeIOResult();
        return fail();
    }
    std::vector<std::int32_t> positions;
    try {
        positions = write(out);
    } catch (const IoError&) {
        out.Abandon();
        UnlockMultiUserSlot(slot, false, false);
        throw;
    }
    TakeIOResult();
    if (FileExists(recordPath) && !CopyFileReplacing(recordPath, RewriteBackupPath(archive, digit))) {
        out.Abandon();
        return fail();
    }
    if (!out.Commit()) {
        TakeIOResult();
        return fail();
    }
    // Positions change only once the new file is in place.
    auto position = positions.begin();
    for (ELEM& element : archive->Elements) {
        if (position == positions.end())
            break;
        element.NUM_REC = *position++;
    }
    UnlockMultiUserSlot(slot, true, false);
    return true;
}

}  // namespace

bool RewriteArchiveFile(RecArchivio* archive)
{
    // A closing program copies nothing: refusing keeps the records in the record file.
    if (!archive || ExitRequested)
        return false;
    if (archive->Elements.empty()
        && !AskYesNo(QStringLiteral("L'archivio non ha elementi; confermi aggiornamento")))
        return false;
    if (!IsKnownRecordClass(archive->TP_ARC))
        return false;
    if (archive->NUM_APRI > 0) {
        archive->NUM_APRI = 1;
        CHIUDI_ARC_REC(archive);
    }
    const QString recordPath = FindExistingPath(ArchiveRecordFilePath(archive->NOME_ARCH7));
    BinaryFile old;
    const bool opened = old.OpenRead(recordPath);
    if (!CheckWriteIOResult(QStringLiteral("SAVE")) || !opened) {
        ShowError(QStringLiteral("Copia SVR non presente su disco"));
        return false;
    }
    return ReplaceRecordFile(archive, [&](FileReplacement& out) {
        std::vector<std::int32_t> positions = CopyLiveRecords(archive, old, out);
        old.Close();
        return positions;
    });
}

bool RewriteArchiveFileInLayout(RecArchivio* archive, int recordClass, const std::vector<ArchiveRecord>& records)
{
    if (!archive || !IsKnownRecordClass(recordClass))
        return false;
    return ReplaceRecordFile(archive, [&](FileReplacement& out) {
        std::vector<std::int32_t> positions;
        positions.reserve(records.size());
        for (const ArchiveRecord& record : records) {
            out.Write(EncodeArchiveRecord(recordClass, record.number, record.text));
            positions.push_back(std::int32_t(positions.size()));
        }
        return positions;
    });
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
