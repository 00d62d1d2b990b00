/*
 * Pins down the in-memory form of an archive: a descriptor with field definitions, options and a
 * linked list of elements, whose kind and article flag decide its family and role count.
 * NewArchiveDescriptor creates or replaces a descriptor and FreeArchiveDescriptor releases it. The
 * list tests hold raw element pointers across appends, removals and a move, because elements must
 * keep their address while they stay listed. Record texts may point to bytes stored with the list,
 * so copies have to outlive it.
 */
#include "archive/archive_model.h"

#include "core/global_state.h"
#include "core/windows1252.h"
#include "testsupport/program_folder_fixture.h"

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace zel {
namespace {

using ArchiveModelTest = test::ProgramFolderTest;

// The one-byte size and the numbers are fixed together, so inserting a kind in the middle or
// widening the enum fails here.
TEST_F(ArchiveModelTest, KindsKeepTheirStoredValues)
{
    EXPECT_EQ(sizeof(Tarchivio), 1u);
    const std::vector<std::pair<Tarchivio, int>> cases = {
        {AArticoli78, 0}, {AClienti7, 1}, {AFornitori7, 2}, {AArtCli7, 3},
        {AArtCliFor7, 4}, {AArtFor7, 5}, {APersonale78, 6}};
    for (const auto& [kind, value] : cases)
        EXPECT_EQ(static_cast<int>(kind), value);
}

TEST_F(ArchiveModelTest, FreshDescriptorHasOneEmptyFieldAndNothingElse)
{
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, AClienti7, "CLIENTI");
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->TipoArc7, AClienti7);
    EXPECT_EQ(archive->NOME_ARCH7, "CLIENTI");
    EXPECT_EQ(archive->NUMARCH, 0);
    EXPECT_EQ(archive->Arita, 1);
    EXPECT_EQ(archive->AritaAtt2_0Ana1Ric[0], 1);
    EXPECT_EQ(archive->AritaAtt2_0Ana1Ric[1], 1);
    EXPECT_EQ(archive->TP_ARC, 1);
    EXPECT_EQ(archive->MAX_NUMCOD_EL, 0);
    EXPECT_EQ(archive->NUM_EL_ARCH, 0);
    EXPECT_EQ(archive->NUM_APRI, 0);
    EXPECT_EQ(archive->PE(), nullptr);
    EXPECT_EQ(archive->PElemtr, nullptr);
    EXPECT_EQ(archive->DatiCampi[1].LunghCampo, 0);
    // Fields are numbered from 1, so 241 entries give fields 1 to 240 and 181 names give 1 to 180.
    EXPECT_EQ(archive->DatiCampi.size(), 241u);
    EXPECT_EQ(archive->NomeCampiDef3.size(), 181u);
    for (const QString& name : archive->NomeCampiDef3)
        EXPECT_TRUE(name.isEmpty());
    EXPECT_FALSE(archive->DAT.TipoArchArticoliOk);
    EXPECT_EQ(archive->DAT.CorrCampiDef3[180], 0);
}

TEST_F(ArchiveModelTest, NewDescriptorReplacesAnOldOneCompletely)
{
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, AArticoli78, "ARTICOLI");
    archive->Arita = 12;
    archive->DatiCampi[3].NomeCampo = "Prezzo";
    archive->Elements.append();
    // This points to an element owned by the old list and would dangle if the replacement kept it.
    archive->PElemtr = archive->PE();
    NewArchiveDescriptor(archive, AFornitori7, "FORNITOR");
    EXPECT_EQ(archive->Arita, 1);
    EXPECT_TRUE(archive->DatiCampi[3].NomeCampo.isEmpty());
    EXPECT_EQ(archive->PE(), nullptr);
    EXPECT_EQ(archive->PElemtr, nullptr);
    FreeArchiveDescriptor(archive);
    EXPECT_FALSE(archive);
    FreeArchiveDescriptor(archive);  // freeing nothing is harmless
}

TEST_F(ArchiveModelTest, ElementDefaultsMarkWorkingValuesAsNotComputed)
{
    const ELEM element;
    EXPECT_EQ(element.NumCodAuto, -1);
    EXPECT_FALSE(element.ValidoGrd);
    EXPECT_FALSE(element.ValidoSel);
    EXPECT_EQ(element.NumPrecRic, 0);
    EXPECT_EQ(element.Psucc, nullptr);
    EXPECT_EQ(element.Pprec, nullptr);
}

TEST_F(ArchiveModelTest, ElementListLinksInOrderAndKeepsAddresses)
{
    ElementList list;
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    std::vector<ELEM*> added;
    for (int code = 1; code <= 200; ++code) {
        ELEM element;
        element.CodiceInt = code;
        element.Psucc = &element;  // stale links of the copy must not survive
        added.push_back(list.append(element));
    }
    EXPECT_EQ(list.size(), 200u);
    EXPECT_EQ(list.first(), added.front());
    EXPECT_EQ(list.last(), added.back());
    EXPECT_EQ(added.front()->Pprec, nullptr);
    EXPECT_EQ(added.back()->Psucc, nullptr);

    int expected = 1;
    for (ELEM* e = list.first(); e; e = e->Psucc)
        EXPECT_EQ(e->CodiceInt, expected++);
    // The counter ends one past the last code: 200 elements counted from 1 leave 201, which also
    // shows that the walk did not stop early.
    EXPECT_EQ(expected, 201);
    expected = 200;
    for (ELEM* e = list.last(); e; e = e->Pprec)
        EXPECT_EQ(e->CodiceInt, expected--);

    // Removal in the middle, at the head and at the tail relinks the neighbours.
    list.remove(added[99]);
    // added[99] holds code 100, so codes 99 and 101 must now point at one another.
    EXPECT_EQ(added[98]->Psucc, added[100]);
    EXPECT_EQ(added[100]->Pprec, added[98]);
    list.remove(added.front());
    EXPECT_EQ(list.first(), added[1]);
    EXPECT_EQ(added[1]->Pprec, nullptr);
    list.remove(added.back());
    EXPECT_EQ(list.last(), added[198]);
    EXPECT_EQ(added[198]->Psucc, nullptr);
    EXPECT_EQ(list.size(), 197u);
    EXPECT_EQ(added[50]->CodiceInt, 51);  // untouched elements stay where they were

    // An element of another list is not removed from this one.
    ElementList other;
    ELEM* foreign = other.append();
    // Removal has to notice that the element belongs elsewhere; unlinking it here would lower this
    // count and damage the other list. Null is accepted and changes nothing.
    list.remove(foreign);
    list.remove(nullptr);
    EXPECT_EQ(list.size(), 197u);
    EXPECT_EQ(other.first(), foreign);
}

// A mass deletion walks the links and removes as it goes: the walk, the order, the size and the
// ends stay right, a second removal of the same element does nothing, and the freed places are
// given to new elements only once each.
TEST_F(ArchiveModelTest, RemovingManyElementsWhileWalkingKeepsTheListWhole)
{
    ElementList list;
    std::vector<ELEM*> added;
    for (int code = 1; code <= 1000; ++code) {
        ELEM element;
        element.CodiceInt = code;
        added.push_back(list.append(element));
    }
    ELEM* next = nullptr;
    for (ELEM* e = list.first(); e; e = next) {
        // The successor is read before the removal, since the links of a removed element cannot be
        // relied on afterwards.
        next = e->Psucc;
        // Codes 1, 4, 7 and so on up to 1000 leave remainder 1 and stay, 334 in number. The other
        // 666 go.
        if (e->CodiceInt % 3 != 1)
            list.remove(e);
    }
    list.remove(added[1]);  // removed already
    EXPECT_EQ(list.size(), 334u);
    EXPECT_EQ(list.first(), added[0]);
    EXPECT_EQ(list.last(), added[999]);
    std::vector<int> codes;
    for (const ELEM& e : list)
        codes.push_back(e.CodiceInt);
    ASSERT_EQ(codes.size(), 334u);
    for (std::size_t k = 0; k < codes.size(); ++k)
        EXPECT_EQ(codes[k], int(3 * k + 1));
    list.remove(added[1]);  // and freed since
    EXPECT_EQ(list.size(), 334u);

    // A set drops repeated addresses, so a freed place given out twice would bring the count below
    // 666. As many elements are appended as were removed, which takes the size back to 1000.
    std::set<ELEM*> fresh;
    for (int code = 2000; code < 2666; ++code) {
        ELEM element;
        element.CodiceInt = code;
        fresh.insert(list.append(element));
    }
    EXPECT_EQ(fresh.size(), 666u);
    EXPECT_EQ(list.size(), 1000u);
    EXPECT_EQ(list.last()->CodiceInt, 2665);
    int walked = 0;
    for (ELEM* e = list.first(); e; e = e->Psucc)
        ++walked;
    EXPECT_EQ(walked, 1000);
}

// A record kept as bytes reads as the decoded text would: whole, in slices (with the cuts, null
// and empty results of QString::mid), and in copies, which keep their text after the list is gone.
TEST_F(ArchiveModelTest, RecordsKeptAsBytesReadAsTheirDecodedText)
{
    // All 256 byte values are present, so the decoding is compared over the whole code page.
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString decoded = DecodeWindows1252(all);
    auto list = std::make_unique<ElementList>();
    ELEM* element = list->append();
    char* stored = list->texts().allocate(256);
    std::memcpy(stored, all.constData(), 256);
    element->STR_ELEM.setBytes(stored, 256);
    EXPECT_EQ(element->STR_ELEM.text(), decoded);
    EXPECT_EQ(element->STR_ELEM.size(), 256);
    // On 256 characters, {250, 10} is cut to six, {-5, 10} gives the first five, {-5, 3} ends
    // before the text and is null, {256, 1} is empty and {257, 1} is null.
    const std::vector<std::pair<qsizetype, qsizetype>> cuts = {
        {0, 10}, {120, 40}, {250, 10}, {256, 1}, {257, 1}, {0, -1}, {5, -1}, {-5, 10}, {-5, 3}, {-5, -1}, {0, 256},
        {0, 300}, {255, 0}, {256, 0}};
    for (const auto& [from, count] : cuts) {
        const QString slice = element->STR_ELEM.mid(from, count);
        const QString expected = decoded.mid(from, count);
        EXPECT_EQ(slice, expected) << from << " " << count;
        // QString compares null and empty as equal, so nullness needs its own check.
        EXPECT_EQ(slice.isNull(), expected.isNull()) << from << " " << count;
    }
    ElementRecordText copy = element->STR_ELEM;
    ELEM elementCopy = *element;
    // The element and its bytes live in the list and go with it; from here on only the two copies
    // may be read.
    list.reset();
    EXPECT_FALSE(copy.inBytes());
    EXPECT_EQ(copy.text(), decoded);
    EXPECT_EQ(elementCopy.STR_ELEM.text(), decoded);

    ElementRecordText empty;
    EXPECT_EQ(empty.mid(0, 5).isNull(), QString().mid(0, 5).isNull());
}

// Raw pointers to elements are held across the move, so it has to hand over the elements
// themselves and not copies.
TEST_F(ArchiveModelTest, MovingADescriptorsListKeepsElementAddresses)
{
    ElementList list;
    ELEM* a = list.append();
    ELEM* b = list.append();
    ElementList moved(std::move(list));
    EXPECT_EQ(moved.first(), a);
    EXPECT_EQ(a->Psucc, b);
    EXPECT_EQ(moved.last(), b);
}

TEST_F(ArchiveModelTest, ArticleTypedArchives)
{
    // The article kind qualifies with 0 and 2 as well; for the user kind 1 qualifies and 0 does
    // not.
    EXPECT_TRUE(IsArticleTypedArchive(2, AArticoli78));
    EXPECT_TRUE(IsArticleTypedArchive(0, AArticoli78));
    EXPECT_TRUE(IsArticleTypedArchive(1, AClienti7));
    EXPECT_TRUE(IsArticleTypedArchive(1, APersonale78));
    EXPECT_FALSE(IsArticleTypedArchive(0, APersonale78));
    EXPECT_FALSE(IsArticleTypedArchive(2, AFornitori7));
}

TEST_F(ArchiveModelTest, FamiliesKindIndexesAndRoleCounts)
{
    ArchiveDescriptor archive;
    struct Case {
        Tarchivio kind;
        bool articleTyped;
        int family;
        int roles;
    };
    // The flag decides for the user kind: family 0 with 83 roles when set, family 1 with 62 when
    // clear. Customers stay in family 1 even with the flag set.
    const Case cases[] = {
        {AArticoli78, false, 0, 83}, {AClienti7, true, 1, 62},   {AFornitori7, true, 2, 49},
        {AFornitori7, false, 2, 49}, {APersonale78, true, 0, 83}, {APersonale78, false, 1, 62},
        {AArtCli7, false, 3, 10},    {AArtFor7, true, 5, 10},
    };
    for (const Case& c : cases) {
        NewArchiveDescriptor(archive, c.kind, "X");
        archive->DAT.TipoArchArticoliOk = c.articleTyped;
        EXPECT_EQ(GetArchiveFamily(archive.get()), c.family) << int(c.kind);
        EXPECT_EQ(GetPredefinedFieldCount(archive.get()), c.roles) << int(c.kind);
    }
    // The user archive follows the flag as it stands at the call.
    NewArchiveDescriptor(archive, APersonale78, "CONTATTI");
    EXPECT_EQ(GetArchiveFamily(archive.get()), 1);
    archive->DAT.TipoArchArticoliOk = true;
    EXPECT_EQ(GetArchiveFamily(archive.get()), 0);
    // Without a descriptor the family is -1 and the role count falls back to 10, the same answer
    // an unknown family such as 7 gets.
    EXPECT_EQ(GetArchiveFamily(nullptr), -1);
    EXPECT_EQ(GetPredefinedFieldCount(nullptr), 10);
    EXPECT_EQ(GetPredefinedFieldCountOfFamily(7), 10);

    EXPECT_EQ(GetArchiveKindIndex(AArticoli78), 0);
    EXPECT_EQ(GetArchiveKindIndex(AClienti7), 1);
    EXPECT_EQ(GetArchiveKindIndex(AFornitori7), 2);
    // The index is not the enum value: AArtCliFor7 is 4 but shares index 2 with the suppliers, and
    // APersonale78 is 6 but gets 3.
    EXPECT_EQ(GetArchiveKindIndex(AArtCliFor7), 2);
    EXPECT_EQ(GetArchiveKindIndex(APersonale78), 3);
}

TEST_F(ArchiveModelTest, GlobalsStartEmptyAndAreReset)
{
    EXPECT_FALSE(ArticlesArchive);
    EXPECT_EQ(UserArchiveName, "CONTATTI");
    NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
    UserArchiveName = "PERSONALE";
    // 37 * 3 + 36 is 147, the slot checked again after the reset.
    SearchHistoryTexts[37 * 3 + 36] = "rossi";
    ResetRegisteredState();
    EXPECT_FALSE(CustomersArchive);
    EXPECT_EQ(UserArchiveName, "CONTATTI");
    EXPECT_TRUE(SearchHistoryTexts[147].isEmpty());
}

}  // namespace
}  // namespace zel
