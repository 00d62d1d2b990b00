/*
 * Checks how FixDuplicateInternalCodes repairs an archive in which several elements share one
 * internal code. makeArchive builds the same elements as a linked list and as a record file with
 * matching positions. A test then runs the repair and compares the list through at(), the file
 * through onDisk() and the log through errorLines(). The first holder keeps its code, and later
 * holders get new ones above the highest in use.
 */
#include "archive/element_list.h"

#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/sample_archive.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/windows1252.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace zel {
namespace {

class DuplicateInternalCodesTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        NewArchiveDescriptor(archive, AClienti7, "CLIENTI");
        // The widths 16 + 4 + 16 give the record length 36 that makeArchive asks for when it
        // writes the file.
        test::SetSampleFields(*archive, {{"Ragione Sociale", 16}, {"Altro", 4}, {"Indirizzo", 16}});
        test::MapSampleRoles(*archive, {{1, 1}, {3, 3}});
    }

    // The elements with these codes, named "Ditta <position>", in memory and, unless told otherwise,
    // in the record file at the same positions.
    void makeArchive(const std::vector<int>& codes, bool onDisk = true)
    {
        for (int code : codes) {
            // The size is read before the element is added, so names count from zero: the first is
            // "Ditta 0".
            const QString position = QString::number(archive->Elements.size());
            test::AddSampleElement(*archive, code, {"Ditta " + position, "", "Via " + position});
        }
        if (!onDisk)
            return;
        std::vector<test::RecordSpec> rows;
        for (const ELEM& element : archive->Elements)
            rows.push_back({element.CodiceInt, element.STR_ELEM.text()});
        test::WriteRecordFile(archive.get(), GetRecordClassOfLength(36), rows);
    }

    // Opens and closes the file around one read, so the open count in NUM_APRI stays balanced for
    // the tests that check it.
    ArchiveRecord onDisk(int position)
    {
        EXPECT_TRUE(ApriArchivio(archive.get(), true, true));
        ArchiveRecord record = ReadArchiveRecordAt(archive.get(), position);
        EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
        return record;
    }

    // A log that can't be opened gives an empty list. The text after the last line end is empty
    // and is dropped, so "a\r\nb\r\n" gives two lines.
    QStringList errorLines() const
    {
        QFile file(GetArchiveErrorFileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = DecodeWindows1252(file.readAll());
        text.replace("\r\n", "\n");
        QStringList lines = text.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Positions count from zero, and one past the end gives nullptr.
    ELEM* at(int position)
    {
        ELEM* element = archive->PE();
        while (element && position-- > 0)
            element = element->Psucc;
        return element;
    }

    QString header() const
    {
        return "***** Errori su archivio Clienti rilevati il " + GetWorkDateText();
    }

    ArchiveDescriptor archive;
};

TEST_F(DuplicateInternalCodesTest, LaterElementGetsANewCodeOnDisk)
{
    // Code 5 sits at positions 3 and 9. The highest code is 10, so the later element must become
    // 11.
    makeArchive({1, 2, 3, 5, 6, 7, 8, 9, 10, 5});
    // Read before the repair, to show that only the number of the record changes and not its text.
    const QString textBefore = onDisk(9).text;

    EXPECT_TRUE(FixDuplicateInternalCodes(archive.get()));

    EXPECT_EQ(at(3)->CodiceInt, 5);
    EXPECT_EQ(at(9)->CodiceInt, 11);
    const ArchiveRecord record = onDisk(9);
    EXPECT_EQ(record.number, 11);
    EXPECT_FALSE(record.deleted);
    EXPECT_EQ(record.text, textBefore);
    EXPECT_EQ(onDisk(3).number, 5);
    EXPECT_EQ(errorLines(), (QStringList{header(), "Ditta 3  =  Ditta 9 (modificato)"}));
    EXPECT_EQ(archive->NUM_APRI, 0);
}

TEST_F(DuplicateInternalCodesTest, EveryLaterDuplicateIsRenumberedInListOrder)
{
    archive->TipoArc7 = AArticoli78;  // article-typed: code / description
    archive->NOME_ARCH7 = "ARTICOLI";
    // Position 0 keeps 4, position 1 becomes 5 and position 3 becomes 6. The free codes 1 and 3
    // are not used, and both log lines name position 0 as the first holder.
    makeArchive({4, 4, 2, 4});

    EXPECT_TRUE(FixDuplicateInternalCodes(archive.get()));

    EXPECT_EQ(at(0)->CodiceInt, 4);
    EXPECT_EQ(at(1)->CodiceInt, 5);
    EXPECT_EQ(at(3)->CodiceInt, 6);
    EXPECT_EQ(onDisk(1).number, 5);
    EXPECT_EQ(onDisk(3).number, 6);
    EXPECT_EQ(errorLines(), (QStringList{"***** Errori su archivio Articoli rilevati il " + GetWorkDateText(),
                                         "Ditta 0 / Via 0  =  Ditta 1 / Via 1 (modificato)",
                                         "Ditta 0 / Via 0  =  Ditta 3 / Via 3 (modificato)"}));
}

TEST_F(DuplicateInternalCodesTest, NothingToRepairWritesNothing)
{
    makeArchive({1, 2, 3});
    EXPECT_FALSE(FixDuplicateInternalCodes(archive.get()));
    EXPECT_TRUE(errorLines().isEmpty());
    EXPECT_FALSE(FixDuplicateInternalCodes(nullptr));
}

TEST_F(DuplicateInternalCodesTest, FailedOpenKeepsTheDuplicateAndGoesOn)
{
    // Without a file to open the codes stay 7 and 8, yet the second pair is still reached after
    // the first one fails.
    makeArchive({7, 7, 8, 8}, false);  // no record file

    EXPECT_TRUE(FixDuplicateInternalCodes(archive.get()));

    EXPECT_EQ(at(1)->CodiceInt, 7);
    EXPECT_EQ(at(3)->CodiceInt, 8);
    EXPECT_EQ(errorLines(), (QStringList{header(), "Ditta 0  =  Ditta 1 (modificato)",
                                         "Ditta 2  =  Ditta 3 (modificato)"}));
    EXPECT_FALSE(dialogs().texts().isEmpty());  // the open reported
    EXPECT_EQ(archive->NUM_APRI, 0);
}

}  // namespace
}  // namespace zel
