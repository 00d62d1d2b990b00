#include "archive/standard_archives.h"

#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/parameter_files.h"
#include "archive/archive_numbers.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"

namespace zel {

namespace {

// The family whose role catalogue gives the fields: the contacts archive is not article-typed.
int CatalogueFamily(Tarchivio kind)
{
    switch (kind) {
    case AArticoli78:
        return AArticoli78;
    case AFornitori7:
        return AFornitori7;
    default:
        return AClienti7;
    }
}

// One field per role of the family's catalogue that has a default width; roles without one (the
// extra detail columns, "Info") are left for the user to add. Fields follow one another from
// character 1 and stop before the record would exceed its maximum width.
void LayOutDefaultFields(RecArchivio& archive)
{
    const int family = CatalogueFamily(archive.TipoArc7);
    archive.Arita = 0;
    int start = 1;
    for (int role = 1; role <= GetPredefinedFieldCountOfFamily(family); ++role) {
        const int width = GetPredefinedFieldDefaultWidth(role, family);
        if (width <= 0)
            continue;
        if (start - 1 + width > kMaxRecordWidth || archive.Arita >= kMaxArchiveFields)
            break;
        INF_CAMPI& field = archive.DatiCampi[++archive.Arita];
        field.NomeCampo = TrimControlChars(GetPredefinedFieldDefaultName(&archive, role));
        field.InizioCampo = start;
        field.LunghCampo = width;
        int kind = 0;
        int rounding = 0;
        GetPredefinedFieldDefaultKind(role, family, kind, rounding);
        field.NUMOK = kind;
        field.ARRNM = kind == 1 ? rounding : 0;
        field.Colore = GetPredefinedFieldDefaultColor(role, &archive);
        field.NumPgVis = GetPredefinedFieldDefaultPage(role, &archive);
        start += width;
    }
    archive.AritaAtt2_0Ana1Ric = {archive.Arita, archive.Arita};
    archive.TP_ARC = GetRecordClassOfLength(start - 1);
}

}  // namespace

bool CreateStandardArchive(Tarchivio kind, const QString& name)
{
    if (IsBlank(name) || FileExists(FindExistingPath(StructureFilePath(name))) ||
        FileExists(FindExistingPath(ArchiveRecordFilePath(name))))
        return false;
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, kind, name);
    // The defaults follow the article type as it stands: an articles archive must have it before
    // them, or it would be written with a customer's options (code field, fiscal checks).
    archive->DAT.TipoArchArticoliOk = IsArticleTypedArchive(0, kind);
    ResetArchiveOptions(archive.get());
    ClearFieldDefinitions(archive->DatiCampi);
    if (kind == APersonale78) {
        archive->DAT.TipoArchArticoliOk = false;
        archive->DAT.NomeFArchivio7 = name.left(1).toUpper() + name.mid(1).toLower();
        archive->DAT.NomeElemento1s = QStringLiteral("Elemento");
        archive->DAT.NomeElementi2p = QStringLiteral("Elementi");
    }
    LayOutDefaultFields(*archive);
    archive->NUMARCH = FindFreeArchiveNumber();
    SetDefaultFieldFileNames(archive.get());

    // The record file first: a structure without its record file would not load.
    if (!CreateArchiveFile(archive.get(), name, archive->TP_ARC, false))
        return false;
    CHIUDI_ARC_REC(archive.get());
    SaveArchiveStructure(archive.get(), false, false);
    SetDefaultPredefinedFieldNames(archive.get());
    SaveNomeCampiDef(archive.get());
    SaveArchiveOptions(archive.get());
    FreeArchiveDescriptor(archive);
    return FileExists(FindExistingPath(StructureFilePath(name)));
}

int CreateMissingStandardArchives()
{
    if (HasInstallMarker() || ExitRequested)
        return 0;
    if (MultiUserMode && !IsServerStation)
        return 0;
    if (!EnsureFolderExists(ResolveFolderOrDataFolder(ArchiveRootFolder)))
        return 0;
    const struct {
        Tarchivio kind;
        QString name;
    } standard[] = {
        {AClienti7, QStringLiteral("CLIENTI")},
        {AFornitori7, QStringLiteral("FORNITOR")},
        {AArticoli78, QStringLiteral("ARTICOLI")},
        {APersonale78, IsNameInsideFolder(UserArchiveName) ? UserArchiveName.trimmed() : QStringLiteral("CONTATTI")},
    };
    int created = 0;
    for (const auto& archive : standard) {
        if (CreateStandardArchive(archive.kind, archive.name))
            ++created;
    }
    return created;
}

}  // namespace zel
