#include "archive/archive_model.h"

#include "archive/archive_options.h"
#include "core/global_state.h"

#include <algorithm>

namespace zel {

ArchiveDescriptor ArticlesArchive;
ArchiveDescriptor CustomersArchive;
ArchiveDescriptor SuppliersArchive;
ArchiveDescriptor ContactsArchive;
QString UserArchiveName = QString::fromLatin1(kDefaultUserArchiveName);
std::array<QString, kSearchHistorySize> SearchHistoryTexts;

namespace {
StateResetRegistration g_archiveModelReset([] {
    ArticlesArchive.reset();
    CustomersArchive.reset();
    SuppliersArchive.reset();
    ContactsArchive.reset();
    UserArchiveName = QString::fromLatin1(kDefaultUserArchiveName);
    SearchHistoryTexts.fill(QString());
});
}  // namespace

ELEM* ElementList::append(const ELEM& element)
{
    return append(ELEM(element));
}

ELEM* ElementList::append(ELEM&& element)
{
    ELEM* previous = last();
    ELEM& added = items_.emplace_back(std::move(element));
    added.Pprec = previous;
    added.Psucc = nullptr;
    if (previous)
        previous->Psucc = &added;
    return &added;
}

void ElementList::remove(ELEM* element)
{
    if (!element)
        return;
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [element](const ELEM& e) { return &e == element; });
    if (found == items_.end())
        return;
    if (element->Pprec)
        element->Pprec->Psucc = element->Psucc;
    if (element->Psucc)
        element->Psucc->Pprec = element->Pprec;
    items_.erase(found);
}

void NewArchiveDescriptor(ArchiveDescriptor& descriptor, Tarchivio kind, const QString& fileName)
{
    descriptor = std::make_unique<RecArchivio>();
    descriptor->TipoArc7 = kind;
    descriptor->NOME_ARCH7 = fileName;
    descriptor->Arita = 1;
    descriptor->AritaAtt2_0Ana1Ric = {1, 1};
    descriptor->TP_ARC = 1;
}

void NewUserArchiveDescriptor(ArchiveDescriptor& descriptor)
{
    NewArchiveDescriptor(descriptor, APersonale78, QString());
    descriptor->NUMARCH = 0;
    ResetArchiveOptions(descriptor.get());
    ClearFieldDefinitions(descriptor->DatiCampi);
}

void FreeArchiveDescriptor(ArchiveDescriptor& descriptor)
{
    if (!descriptor)
        return;
    descriptor->PElemtr = nullptr;
    descriptor->Elements.clear();
    descriptor.reset();
}

bool IsArticleTypedArchive(int storedArchiveType, Tarchivio kind)
{
    return kind == AArticoli78 || storedArchiveType == 1;
}

int GetArchiveFamily(const RecArchivio* archive)
{
    if (!archive)
        return -1;
    if (archive->TipoArc7 == APersonale78)
        return archive->DAT.TipoArchArticoliOk ? AArticoli78 : AClienti7;
    return archive->TipoArc7;
}

int GetArchiveKindIndex(Tarchivio kind)
{
    switch (kind) {
    case AArticoli78:
        return 0;
    case AClienti7:
        return 1;
    case APersonale78:
        return 3;
    default:
        return 2;
    }
}

int GetPredefinedFieldCountOfFamily(int family)
{
    switch (family) {
    case 0:
        return 83;
    case 1:
        return 62;
    case 2:
        return 49;
    default:
        return 10;
    }
}

int GetPredefinedFieldCount(const RecArchivio* archive)
{
    return GetPredefinedFieldCountOfFamily(GetArchiveFamily(archive));
}

}  // namespace zel
