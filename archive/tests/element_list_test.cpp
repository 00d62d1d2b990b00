/*
 * Checks the functions that work on an archive's linked list of elements: giving out internal
 * codes, searching, and setting or counting the visible and selected flags. The cursor finders
 * take a role number, which CorrCampiDef3 turns into a field number, and leave their result in
 * PElemtr, or null when nothing matches. HasCursorElement and SelectCursorElement then work from
 * that cursor. New codes depend on the counters MAX_NUMCOD_EL and NUM_EL_ARCH in the descriptor,
 * which some tests overwrite to reach code ranges that a short list could not.
 */
#include "archive/element_list.h"

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

using test::AppendTestElement;
using test::MakeTestArchive;
using test::MakeTestRecord;

class ElementListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        archive = MakeTestArchive({{"Cognome", 10}, {"Nome", 8}, {"Attivo", 3}, {"Numero", 5, 1}});
        // Role 1 the surname (the code), 2 the first name, 7 the flag, 8 the number.
        archive->DAT.CorrCampiDef3[1] = 1;
        // The index is the role and the value is the field number, so a search by role 8 reads
        // field 4.
        archive->DAT.CorrCampiDef3[2] = 2;
        archive->DAT.CorrCampiDef3[7] = 3;
        archive->DAT.CorrCampiDef3[8] = 4;
    }

    ELEM* add(int code, const QString& surname, const QString& name, const QString& flag = {},
              const QString& number = {})
    {
        return AppendTestElement(*archive, code,
                                 MakeTestRecord(*archive, {{1, surname}, {2, name}, {3, flag}, {4, number}}));
    }

    // The code is also written as the surname, so both hold the same digits.
    void addCodes(std::initializer_list<int> codes)
    {
        for (int code : codes)
            add(code, QString::number(code), {});
    }

    ArchiveDescriptor archive;
};

TEST_F(ElementListTest, NextInternalCodeCountsUpFromTheHighestCode)
{
    // Each call raises both counters although no element is added: the highest code goes from 7 to
    // 9 and the count from 3 to 5.
    addCodes({1, 2, 7});
    EXPECT_EQ(NextInternalCode(archive.get()), 8);
    EXPECT_EQ(NextInternalCode(archive.get()), 9);
    EXPECT_EQ(archive->MAX_NUMCOD_EL, 9);
    EXPECT_EQ(archive->NUM_EL_ARCH, 5);

    // An empty archive starts at 1.
    ArchiveDescriptor empty = MakeTestArchive({{"Codice", 5}});
    EXPECT_EQ(NextInternalCode(empty.get()), 1);
}

TEST_F(ElementListTest, NextInternalCodeKeepsCodesOfDeletedRecordsReserved)
{
    // The load counted a deleted record with code 12: its code is not given again.
    addCodes({1, 2, 7});
    archive->MAX_NUMCOD_EL = 12;
    archive->NUM_EL_ARCH = 3;
    // The counter wins over the list: the highest code in the list is 7, but the answer is 12 + 1.
    EXPECT_EQ(NextInternalCode(archive.get()), 13);
}

TEST_F(ElementListTest, NextInternalCodeReusesTheLowestGapAtTheTopOfTheRange)
{
    addCodes({1, 2, 4});
    // With the counter at its limit there is no higher code to give, so the list is searched for
    // the lowest free one. That is 3, and it comes back twice because nothing was added and the
    // counters stay as they are. Once 3 is in the list the next gap is 5, since 4 is taken.
    archive->MAX_NUMCOD_EL = kMaxInternalCode;
    archive->NUM_EL_ARCH = 3;
    EXPECT_EQ(NextInternalCode(archive.get()), 3);
    EXPECT_EQ(NextInternalCode(archive.get()), 3);
    EXPECT_EQ(archive->MAX_NUMCOD_EL, kMaxInternalCode);
    EXPECT_EQ(archive->NUM_EL_ARCH, 3);
    add(3, "3", {});
    EXPECT_EQ(NextInternalCode(archive.get()), 5);

    // Also in multi-user mode, at 99999999 only.
    MultiUserMode = true;
    EXPECT_EQ(NextInternalCode(archive.get()), 5);
}

TEST_F(ElementListTest, NextInternalCodeReusesSparseGapsOnASingleStationOnly)
{
    // The fifth element gets 99000000 instead of 5, which leaves 5 as the lowest gap.
    for (int code = 1; code <= 10; ++code)
        add(code == 5 ? 99000000 : code, {}, {});
    archive->MAX_NUMCOD_EL = 99000000;
    archive->NUM_EL_ARCH = 10;
    EXPECT_EQ(NextInternalCode(archive.get()), 5);

    // Dense codes (fewer than five code values per element) count up.
    archive->NUM_EL_ARCH = 30000000;
    // 99000000 codes over 30000000 elements is about 3.3 per element, below the five that make a
    // list sparse, so the gap at 5 is ignored.
    EXPECT_EQ(NextInternalCode(archive.get()), 99000001);

    // A multi-user installation counts up too.
    archive->MAX_NUMCOD_EL = 99000000;
    // The call before raised both counters, so they are set back to the sparse case. Now only
    // MultiUserMode differs from the first call, which gave 5.
    archive->NUM_EL_ARCH = 10;
    MultiUserMode = true;
    EXPECT_EQ(NextInternalCode(archive.get()), 99000001);
    EXPECT_EQ(archive->NUM_EL_ARCH, 11);
}

TEST_F(ElementListTest, NextInternalCodeRecomputesUnknownCounters)
{
    addCodes({3, 9, 4});
    // Zero in the counters means they are not known. They are taken from the list again, highest 9
    // and three elements, and then raised to 10 and 4 by the new code.
    archive->MAX_NUMCOD_EL = 0;
    archive->NUM_EL_ARCH = 0;
    EXPECT_EQ(NextInternalCode(archive.get()), 10);
    EXPECT_EQ(archive->NUM_EL_ARCH, 4);
}

TEST_F(ElementListTest, FindElementByTwoFieldsKeepsTheFirstFieldsPadding)
{
    add(1, "BIANCHI", "LUCA");
    ELEM* rossi = add(2, "ROSSI", "MARIO");

    // The surname keeps the blanks that fill its field of 10 characters, so the search text needs
    // them too. Case and blanks at either end of the text don't matter.
    FindElementByTwoFields(archive.get(), "rossi      mario", 1, 2);
    EXPECT_EQ(archive->PElemtr, rossi);
    FindElementByTwoFields(archive.get(), "  ROSSI      MARIO  ", 1, 2);
    EXPECT_EQ(archive->PElemtr, rossi);

    FindElementByTwoFields(archive.get(), "ROSSI MARIO", 1, 2);
    EXPECT_EQ(archive->PElemtr, nullptr);
    EXPECT_FALSE(HasCursorElement(archive.get()));

    // A role without a field finds nothing, even when the text would match.
    archive->PElemtr = rossi;
    // The cursor stood on an element before this call, so null shows that a failed search clears
    // it.
    FindElementByTwoFields(archive.get(), "ROSSI", 1, 99);
    EXPECT_EQ(archive->PElemtr, nullptr);
}

TEST_F(ElementListTest, CursorFinders)
{
    ELEM* first = add(1, "Rossi", "Mario", "S", "12");
    ELEM* second = add(2, "Verdi", "Giuseppe", "n", "7");

    // This finder compares the whole field value, ignoring case and outer blanks.
    FindElementByFieldValue(archive.get(), " verdi ", 1);
    EXPECT_EQ(archive->PElemtr, second);
    FindElementByFieldValue(archive.get(), "Neri", 1);
    EXPECT_EQ(archive->PElemtr, nullptr);

    FindElementContainingText(archive.get(), "USEP", 2);
    EXPECT_EQ(archive->PElemtr, second);
    // An empty text is found in no element, rather than in the first one.
    FindElementContainingText(archive.get(), "", 2);
    EXPECT_EQ(archive->PElemtr, nullptr);
    // The search text is not trimmed: "ossi " is not inside the trimmed "ROSSI".
    FindElementContainingText(archive.get(), "ossi ", 1);
    EXPECT_EQ(archive->PElemtr, nullptr);

    FindElementByNumberField(archive.get(), 12, 8);
    EXPECT_EQ(archive->PElemtr, first);
    FindElementByNumberField(archive.get(), 0, 8);
    EXPECT_EQ(archive->PElemtr, nullptr);
    // The second element does hold 7, but role 77 has no field to look in.
    FindElementByNumberField(archive.get(), 7, 77);
    EXPECT_EQ(archive->PElemtr, nullptr);

    // The last search left no cursor, so nothing may be selected here. After the next search the
    // cursor is on the second element and that one is selected.
    SelectCursorElement(archive.get());
    EXPECT_FALSE(first->ValidoSel);
    FindElementByNumberField(archive.get(), 7, 8);
    SelectCursorElement(archive.get());
    EXPECT_TRUE(second->ValidoSel);

    // Without an archive nothing happens (and nothing crashes).
    FindElementByFieldValue(nullptr, "x", 1);
    FindElementContainingText(nullptr, "x", 1);
    FindElementByNumberField(nullptr, 1, 1);
    FindElementByTwoFields(nullptr, "x", 1, 2);
    EXPECT_FALSE(HasCursorElement(nullptr));
}

TEST_F(ElementListTest, FindersByCode)
{
    add(4, "A001", {});
    ELEM* b = add(5, "b002", {});
    b->ValidoSel = true;
    // These finders start from an element and not from the archive, so a null start is an empty
    // list.
    EXPECT_EQ(FindElementByCode(archive->PE(), 5), b);
    EXPECT_EQ(FindElementByCode(archive->PE(), 6), nullptr);
    EXPECT_EQ(FindElementByCode(nullptr, 5), nullptr);
    EXPECT_TRUE(IsElementSelectedByCode(archive->PE(), 5));
    EXPECT_FALSE(IsElementSelectedByCode(archive->PE(), 4));
    EXPECT_FALSE(IsElementSelectedByCode(archive->PE(), 6));
    // Looks in the field of role 1, ignoring case and outer blanks. With that role set to 0 below,
    // the same text finds nothing.
    EXPECT_EQ(FindElementByCodeText(archive.get(), " B002"), b);
    EXPECT_EQ(FindElementByCodeText(archive.get(), "B003"), nullptr);

    archive->DAT.CorrCampiDef3[1] = 0;
    EXPECT_EQ(FindElementByCodeText(archive.get(), "B002"), nullptr);
}

TEST_F(ElementListTest, FindArchiveFieldByNameIgnoresCaseButNotBlanks)
{
    EXPECT_EQ(FindArchiveFieldByName(archive.get(), "NOME"), 2);
    EXPECT_EQ(FindArchiveFieldByName(archive.get(), "attivo"), 3);
    // A miss gives Arita + 1 and not zero, so callers have to compare with that value. One blank
    // after the name is enough for a miss.
    EXPECT_EQ(FindArchiveFieldByName(archive.get(), "Nome "), archive->Arita + 1);
    EXPECT_EQ(FindArchiveFieldByName(archive.get(), "Indirizzo"), archive->Arita + 1);
}

TEST_F(ElementListTest, FlagsAndCounts)
{
    for (int code = 1; code <= 5; ++code)
        add(code, QString::number(code), {}, code % 2 == 1 ? "si" : " S");
    ELEM* head = archive->PE();

    ShowFirstElements(head, 2);
    EXPECT_EQ(CountVisibleElements(head), 2);
    EXPECT_TRUE(head->ValidoGrd);
    // Showing the last two also hides the head that the call before had shown, so the result
    // replaces the earlier flags. A count above the length of the list, such as 9 for 5, shows
    // them all.
    ShowLastElements(head, 2);
    EXPECT_EQ(CountVisibleElements(head), 2);
    EXPECT_FALSE(head->ValidoGrd);
    EXPECT_TRUE(FindLastArchiveElement(head)->ValidoGrd);
    ShowLastElements(head, 0);
    EXPECT_EQ(CountVisibleElements(head), 0);
    ShowLastElements(head, 9);
    EXPECT_EQ(CountVisibleElements(head), 5);

    // The raw field: " S" does not start with S.
    SelectElementsByFlagField(archive.get(), 7);
    EXPECT_EQ(CountSelectedElements(head), 3);
    EXPECT_EQ(CountVisibleElements(head), 3);
    EXPECT_EQ(JoinSelectedElementCodes(archive.get(), head), "1|3|5|");
    // The walk begins at the element it is given, here the one with code 4, which isn't selected.
    // Every code is followed by a bar, the last one included.
    EXPECT_EQ(JoinSelectedElementCodes(archive.get(), head->Psucc->Psucc->Psucc), "5|");

    SetAllVisibleAndSelectedFlags(head, false);
    EXPECT_EQ(JoinSelectedElementCodes(archive.get(), head), "");
    // The two flags are independent: selecting all five leaves none of them visible.
    SetAllSelectedFlags(head, true);
    EXPECT_EQ(CountSelectedElements(head), 5);
    EXPECT_EQ(CountVisibleElements(head), 0);
    SetAllVisibleFlags(head, true);
    EXPECT_EQ(CountVisibleElements(head), 5);

    EXPECT_EQ(CountArchiveElements(head->Psucc), 4);
    EXPECT_EQ(CountArchiveElements(nullptr), 0);
    EXPECT_EQ(FindLastArchiveElement(nullptr), nullptr);
}

TEST_F(ElementListTest, FormatSearchResultCountUsesThousandsSeparators)
{
    for (int code = 1; code <= 1200; ++code)
        add(code, {}, {});
    // With no element visible, the 1200 in the text can only be the length of the whole list. The
    // 3 before the slash counts the selected ones.
    ShowFirstElements(archive->PE(), 0);
    int n = 0;
    for (ELEM* e = archive->PE(); e != nullptr && n < 3; e = e->Psucc, ++n)
        e->ValidoSel = true;
    EXPECT_EQ(FormatSearchResultCount(archive->PE()), "3/1 200 articoli ricercati");
    ThousandsSeparatorMode = 0;
    EXPECT_EQ(FormatSearchResultCount(archive->PE()), "3/1.200 articoli ricercati");
    EXPECT_EQ(FormatSearchResultCount(nullptr), "0/0 articoli ricercati");
}

TEST_F(ElementListTest, ElementRecords)
{
    ELEM* element = add(1, "Rossi", {});
    REC_254 record;
    GetElementRecord(element, record);
    EXPECT_EQ(record.s, element->STR_ELEM.text());
    // The record still holds the text of the element above, so an empty result shows that a null
    // element clears it.
    GetElementRecord(nullptr, record);
    EXPECT_TRUE(record.s.isEmpty());

    StoreRecordInElement(element, "abc");
    EXPECT_EQ(element->STR_ELEM.text(), "abc");
    record.s = "def";
    StoreRecordInElementRef(element, record);
    EXPECT_EQ(element->STR_ELEM.text(), "def");
    // Has no check after it: the call only has to return with a null element.
    StoreRecordInElement(nullptr, "x");
}

}  // namespace
}  // namespace zel
