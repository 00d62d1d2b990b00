/*
 * Checks how elements are inserted, modified, merged and deleted, comparing each time the element
 * list in memory, the record file on disk and the stock movements reported. Most tests first build
 * an articles archive with an empty record file, then call the saving functions and reopen the
 * file to see what was really written. Movements are not stored: a replaced callback collects them
 * in a vector. Failures are produced by removing the record file or limiting its size, and the
 * archive must then be as it was before. The rest covers the questions asked before saving,
 * automatic codes and barcodes, and rebuilding a record from its values.
 */
#include "masterdata/element_saving.h"

#include "archive/field_writes.h"
#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/element_photos.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <vector>

#include <sys/resource.h>

#include <csignal>

namespace zel {
namespace {

using test::MakeTestArchive;

class ElementSavingTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // The program's date is a set of globals; fixing it keeps the results independent of the
        // day the tests run.
        TodayDay = 15;
        TodayMonth = 3;
        TodayYear = 2024;
        // Catches each quantity change that a save reports, in order, so tests can count them and
        // look at their contents.
        RecordArticleQuantityChange = [this](const ArticleQuantityChange& change) { movements.push_back(change); };
    }

    // An articles archive with its record file: code, description, unit, quantity, and a spare field.
    void makeArticles()
    {
        // The widths put the fields at offsets 0, 10, 30, 33 and 41 of the record text. Tests that
        // cut the text with mid() rely on this: description at 10, quantity at 33 for 8
        // characters. Changing a width here moves them.
        archive = MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}, {"Unità", 3}, {"Quantità", 8, 1, 10},
                                   {"Note", 10}},
                                  AArticoli78, "ARTICOLI");
        archive->NUMARCH = 7;
        // The index is the role and the value the field number, counted from 1: roles 1, 3 and 4
        // are code, description and unit. A movement takes its texts from the fields found this
        // way.
        archive->DAT.CorrCampiDef3[1] = 1;
        archive->DAT.CorrCampiDef3[3] = 2;
        archive->DAT.CorrCampiDef3[4] = 3;
        archive->DAT.CorrCampiDef3[FieldRole::ArticleCurrentQuantity] = 4;
        // The record file must exist before the first insert, which appends to it and fails when
        // it is missing.
        test::WriteRecordFile(archive.get(), 2, {});
    }

    QString record(std::initializer_list<std::pair<int, QString>> values) const
    {
        // Field numbers count from 1; fields not named in the list stay blank.
        return test::MakeTestRecord(*archive, values);
    }

    // Reads the file itself and not the copy in memory. position counts from 0, and the archive is
    // closed again so that the number of openings stays balanced.
    ArchiveRecord onDisk(int position)
    {
        EXPECT_TRUE(ApriArchivio(archive.get(), true, true));
        const ArchiveRecord result = ReadArchiveRecordAt(archive.get(), position);
        EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
        return result;
    }

    ArchiveDescriptor archive;
    std::vector<ArticleQuantityChange> movements;
};

TEST_F(ElementSavingTest, InsertingAnArticleAppendsItAndRecordsItsQuantity)
{
    makeArticles();
    ELEM* first = InsertNewElement(archive.get(), record({{1, "A1"}, {2, "Vite"}, {3, "PZ"}, {4, "5"}}), "Inserisci Articolo");
    ASSERT_NE(first, nullptr);
    ELEM* second = InsertNewElement(archive.get(), record({{1, "A2"}}), "Inserisci Articolo");
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(archive->Elements.size(), 2u);
    EXPECT_EQ(archive->Elements.last(), second);
    // Internal codes count from 1 while NUM_REC is the position in the file and counts from 0, so
    // the second element has code 2 and position 1. The number stored in the record is the
    // internal code.
    EXPECT_EQ(first->CodiceInt, 1);
    EXPECT_EQ(second->CodiceInt, 2);
    EXPECT_EQ(second->NUM_REC, 1);
    EXPECT_TRUE(second->ValidoGrd && second->ValidoSel);
    EXPECT_EQ(second->NREC_FILE1, 99999999);
    EXPECT_EQ(second->NREC_FILE2, 99999999);
    EXPECT_EQ(second->NumCodAuto, -1);
    const ArchiveRecord stored = onDisk(1);
    EXPECT_EQ(stored.number, 2);
    EXPECT_TRUE(stored.text.startsWith("A2"));

    // Only the article with a quantity moves the stock: type 8 without an old quantity.
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].type, kInsertedArticleMovement);
    EXPECT_EQ(movements[0].cause, "Inserisci in Anagrafica");
    EXPECT_EQ(movements[0].code, "A1");
    EXPECT_EQ(movements[0].description, "Vite");
    EXPECT_EQ(movements[0].unit, "PZ");
    EXPECT_EQ(movements[0].newQuantity, "5");
    EXPECT_TRUE(movements[0].oldQuantity.isEmpty());
}

TEST_F(ElementSavingTest, AnAppendThatFailsAddsNothing)
{
    makeArticles();
    QFile::remove(path("Dati/Archivi/ARTICOLI.A1R"));
    // Whatever the missing file makes the program ask is answered with Cancel, which ends the
    // attempt. This failure comes back as a null pointer and not as an exception.
    dialogs().SetDefaultAnswer(kAnswerCancel);
    EXPECT_EQ(InsertNewElement(archive.get(), record({{1, "A1"}, {4, "5"}}), "Inserisci Articolo"), nullptr);
    EXPECT_TRUE(archive->Elements.empty());
    EXPECT_TRUE(movements.empty());
}

// A full disk when the new record goes to the file, with none of it written or half of it: the
// element count stays what the file holds, and after the next insert it is still the file's count.
TEST_F(ElementSavingTest, AFailedAppendLeavesTheElementCountAsItWas)
{
    struct Case {
        const char* name;
        // A negative value is a divisor of the record size, which is known only at run time: -2
        // means half a record, 0 none of it.
        int bytesOfTheRecordThatFit;
    };
    const std::vector<Case> cases = {{"nothing written", 0}, {"half written", -2}};
    for (const Case& c : cases) {
        // Each case starts from a new archive and an empty file, so the first case leaves nothing
        // behind for the second.
        makeArticles();
        ASSERT_NE(InsertNewElement(archive.get(), record({{1, "A1"}}), "Inserisci Articolo"), nullptr) << c.name;
        const std::int32_t count = archive->NUM_EL_ARCH;
        const int size = RecordSizeOfClass(archive->TP_ARC);
        const int fit = c.bytesOfTheRecordThatFit < 0 ? size / -c.bytesOfTheRecordThatFit : c.bytesOfTheRecordThatFit;
        {
            struct rlimit saved {};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            // Writing past the file size limit raises SIGXFSZ, which ends the process by default.
            // With the signal ignored the write just fails, as it would on a full disk.
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit full = saved;
            // The file already holds one record, so the limit falls right at its end, or half a
            // record further. Only the soft limit is lowered, because a process without privileges
            // could not raise the hard one again.
            full.rlim_cur = rlim_t(size + fit);
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
            // An EXPECT and not an ASSERT: the lines after it must run even on a failure, or the
            // limit would stay in force for the rest of the program.
            EXPECT_THROW(InsertNewElement(archive.get(), record({{1, "A2"}}), "Inserisci Articolo"), IoError)
                << c.name;
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        }
        EXPECT_EQ(archive->NUM_EL_ARCH, count) << c.name;
        EXPECT_EQ(archive->Elements.size(), 1u) << c.name;
        // The exception must not leave the archive open.
        EXPECT_EQ(archive->NUM_APRI, 0) << c.name;

        // With the limit lifted, this insert has to cope with what the failed one left in the
        // file. Half a record must neither count as an element nor shift the new one away from its
        // NUM_REC.
        ELEM* next = InsertNewElement(archive.get(), record({{1, "A3"}}), "Inserisci Articolo");
        ASSERT_NE(next, nullptr) << c.name;
        EXPECT_EQ(archive->NUM_EL_ARCH, count + 1) << c.name;
        ASSERT_TRUE(ApriArchivio(archive.get(), true, true));
        EXPECT_EQ(ArchiveRecordCount(archive.get()), archive->NUM_EL_ARCH) << c.name;
        EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
        EXPECT_EQ(onDisk(next->NUM_REC).text.left(2), "A3") << c.name;
        EXPECT_FALSE(onDisk(next->NUM_REC).deleted) << c.name;
    }
}

TEST_F(ElementSavingTest, ModifyingAnArticleRewritesItAndRecordsAChangedQuantity)
{
    makeArticles();
    ELEM* element = InsertNewElement(archive.get(), record({{1, "A1"}, {4, "10"}}), "Inserisci Articolo");
    ASSERT_NE(element, nullptr);
    // The insert above has already recorded a movement for its quantity of 10.
    movements.clear();

    // Taken before saving, because the save replaces the element's text and the old quantity could
    // not be read from it afterwards.
    const QString oldQuantity = ArticleQuantityText(archive.get(), element->STR_ELEM.text());
    EXPECT_EQ(oldQuantity, "10");
    SaveModifiedElement(archive.get(), element, record({{1, "A1"}, {2, "Bullone"}, {4, "12"}}), "Modifica Articolo",
                        oldQuantity);
    // File and memory must both have the new text; offset 10 is the description and "Bullone" is 7
    // letters long.
    EXPECT_TRUE(onDisk(0).text.mid(10, 7) == "Bullone");
    EXPECT_TRUE(element->STR_ELEM.text().mid(10, 7) == "Bullone");
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].type, kModifiedArticleMovement);
    EXPECT_EQ(movements[0].cause, "Modifica Anagrafica");
    EXPECT_EQ(movements[0].newQuantity, "12");
    EXPECT_EQ(movements[0].oldQuantity, "10");

    // The same quantity text moves nothing.
    SaveModifiedElement(archive.get(), element, record({{1, "A1"}, {4, "12"}}), "Modifica Articolo", "12");
    // The count is still 1: the quantity passed as old and the one in the new record are both
    // "12".
    EXPECT_EQ(movements.size(), 1u);
}

// Field by field: the user's change, the file's change, both to one value, both to different values.
TEST_F(ElementSavingTest, AnEditedRecordIsMergedWithTheStoredOne)
{
    makeArticles();
    struct Case {
        const char* name;
        QString edited;    // description, quantity
        QString stored;
        QString expected;  // empty: a conflict on the quantity
    };
    // The record as it was when the user opened it. Comparing both other versions with it tells
    // who changed a field. In "different fields" the user's "Bullone" is kept together with the
    // file's quantity 7 and its note.
    const QString asRead = record({{1, "A1"}, {2, "Vite"}, {4, "10"}});
    const std::vector<Case> cases = {
        {"nothing changed", asRead, asRead, asRead},
        {"user only", record({{1, "A1"}, {2, "Bullone"}, {4, "10"}}), asRead,
         record({{1, "A1"}, {2, "Bullone"}, {4, "10"}})},
        {"file only", asRead, record({{1, "A1"}, {2, "Vite"}, {4, "7"}}), record({{1, "A1"}, {2, "Vite"}, {4, "7"}})},
        {"different fields", record({{1, "A1"}, {2, "Bullone"}, {4, "10"}}),
         record({{1, "A1"}, {2, "Vite"}, {4, "7"}, {5, "nota"}}),
         record({{1, "A1"}, {2, "Bullone"}, {4, "7"}, {5, "nota"}})},
        {"both to one value", record({{1, "A1"}, {2, "Vite"}, {4, "7"}}), record({{1, "A1"}, {2, "Vite"}, {4, "7"}}),
         record({{1, "A1"}, {2, "Vite"}, {4, "7"}})},
        {"both to different values", record({{1, "A1"}, {2, "Vite"}, {4, "12"}}),
         record({{1, "A1"}, {2, "Vite"}, {4, "7"}}), QString()},
    };
    for (const Case& c : cases) {
        const EditedRecordMerge merge = MergeEditedRecord(archive.get(), asRead, c.edited, c.stored);
        // conflictField is the number of the field changed in two ways, here 4, the quantity; 0
        // means that the merged record can be used.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(merge.conflictField, 4) << c.name;
        } else {
            EXPECT_EQ(merge.conflictField, 0) << c.name;
            EXPECT_EQ(merge.record, c.expected) << c.name;
        }
    }
}

TEST_F(ElementSavingTest, OtherArchivesHaveNoQuantity)
{
    makeArticles();
    // Only the type changes. The quantity role still points to field 4, so it is the type alone
    // that stops the quantity from being read and the movement from being recorded.
    archive->TipoArc7 = AClienti7;
    EXPECT_TRUE(ArticleQuantityText(archive.get(), record({{4, "10"}})).isEmpty());
    ASSERT_NE(InsertNewElement(archive.get(), record({{1, "C1"}, {4, "10"}}), "Inserisci Cliente"), nullptr);
    EXPECT_TRUE(movements.empty());
}

TEST_F(ElementSavingTest, TheControlKeyIsAskedAboutWhenBlankOrDuplicate)
{
    makeArticles();
    // The description becomes the control key, so a record with only a code counts as having a
    // blank key.
    archive->DAT.CAMPO_EL_CONTR = 2;
    // This element is the one later keys can duplicate. Keys are compared without regard to case:
    // "vite" matches "Vite".
    test::AppendTestElement(*archive, 1, record({{2, "Vite"}}));

    // A blank key: no ends the save.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ConfirmInsertControlKey(archive.get(), record({{1, "A9"}})));
    EXPECT_EQ(dialogs().last().request.text, "Campo \"Descrizione\" vuoto confermi inserimento");
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(ConfirmInsertControlKey(archive.get(), record({{1, "A9"}})));

    // A duplicate is asked about only with the final check.
    const std::size_t asked = dialogs().shown().size();
    // No answer is queued here, and the unchanged number of dialogs proves that the duplicate
    // passed without a question.
    EXPECT_TRUE(ConfirmInsertControlKey(archive.get(), record({{2, "vite"}})));
    EXPECT_EQ(dialogs().shown().size(), asked);
    archive->DAT.ContrDuplFinalOk = true;
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ConfirmInsertControlKey(archive.get(), record({{2, "vite"}})));
    EXPECT_EQ(dialogs().last().request.text, "Campo \"Descrizione\" duplicato confermi inserimento");
    EXPECT_TRUE(ConfirmInsertControlKey(archive.get(), record({{2, "Dado"}})));

    // The fiscal pair has its own label.
    archive->DAT.ContrDuplPivaCodFiscOk = true;
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ConfirmInsertControlKey(archive.get(), record({{1, "A9"}})));
    EXPECT_EQ(dialogs().last().request.text, "Campo \"P.IVA/CodFisc.\" vuoto confermi inserimento");

    // Without a control field nothing is asked.
    archive->DAT.ContrDuplPivaCodFiscOk = false;
    archive->DAT.CAMPO_EL_CONTR = 0;
    EXPECT_TRUE(ConfirmInsertControlKey(archive.get(), record({})));
}

TEST_F(ElementSavingTest, DeletingMarksTheRecordAndRemovesPhotoAndElement)
{
    makeArticles();
    ELEM* first = InsertNewElement(archive.get(), record({{1, "A1"}}), "Inserisci Articolo");
    ELEM* second = InsertNewElement(archive.get(), record({{1, "A2"}}), "Inserisci Articolo");
    ASSERT_TRUE(first && second);
    // An empty file is enough for the photo, since the deletion only has to remove it. Its folder
    // must be made first.
    const QString photo = NativePath(GetElementPhotoPath(archive.get(), first));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(photo).absolutePath()));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Makes the element to be deleted the selected one. The pointer has to be null afterwards, or
    // it would refer to an element no longer in the list.
    archive->PElemtr = first;

    EXPECT_TRUE(DeleteArchiveElement(archive.get(), first, "Cancella Articolo", false));
    // The record is only marked and keeps its place, so the second element is still found at
    // position 1.
    EXPECT_TRUE(onDisk(0).deleted);
    EXPECT_FALSE(onDisk(1).deleted);
    EXPECT_FALSE(QFile::exists(photo));
    // The current element moves on to the one that remains.
    EXPECT_EQ(archive->PE(), second);
    EXPECT_EQ(archive->Elements.size(), 1u);
    EXPECT_EQ(archive->PElemtr, nullptr);
}

TEST_F(ElementSavingTest, AFailedDeletionKeepsTheElement)
{
    makeArticles();
    ELEM* element = InsertNewElement(archive.get(), record({{1, "A1"}}), "Inserisci Articolo");
    ASSERT_NE(element, nullptr);
    // Without the file the record cannot be marked. The element must then stay in the list, or
    // memory and file would no longer agree.
    QFile::remove(path("Dati/Archivi/ARTICOLI.A1R"));
    dialogs().SetDefaultAnswer(kAnswerCancel);
    EXPECT_FALSE(DeleteArchiveElement(archive.get(), element, "Cancella Articolo", false));
    EXPECT_EQ(archive->Elements.size(), 1u);
    EXPECT_TRUE(dialogs().texts().join("|").contains("Cancellazione non riuscita"));
}

TEST_F(ElementSavingTest, AMassDeletionGivesTheMultiUserModeBackAfterEachElement)
{
    makeArticles();
    ELEM* first = InsertNewElement(archive.get(), record({{1, "A0"}}), "Inserisci");
    ELEM* second = InsertNewElement(archive.get(), record({{1, "A1"}}), "Inserisci");
    // The station values are globals and are set before CreaRecMultiUt runs. The ASSERT ends the
    // test there if that step fails, since the checks below depend on it.
    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 1;
    RetryLimit = 5;
    ASSERT_TRUE(CreaRecMultiUt());

    // The last argument tells that the deletion is one of many. The mode must be on again after
    // each single call, whether it succeeded or not, because the next element relies on it.
    EXPECT_TRUE(DeleteArchiveElement(archive.get(), first, "Cancella", true));
    EXPECT_TRUE(MultiUserMode);
    // The file is closed again between one element and the next.
    EXPECT_EQ(archive->NUM_APRI, 0);
    // A deletion that fails gives it back too.
    ASSERT_TRUE(QFile::remove(ArchiveRecordFilePath(archive->NOME_ARCH7)));
    EXPECT_FALSE(DeleteArchiveElement(archive.get(), second, "Cancella", true));
    EXPECT_TRUE(MultiUserMode);
    EXPECT_EQ(archive->Elements.size(), 1u);
    EXPECT_TRUE(dialogs().texts().join("|").contains("Cancellazione non riuscita"));
}

TEST_F(ElementSavingTest, AutomaticCodesArePaddedToTheShorterLength)
{
    makeArticles();
    // The code is padded to the smaller of the field's width and LUNG_CODICE_AUT: 10 and 4 give
    // four digits, and below 3 and 6 give three.
    archive->DAT.NUMC_CODICE_AUT = 1;  // 10 long
    archive->DAT.LUNG_CODICE_AUT = 4;
    int start = 17;
    // With true the number follows the highest code in the archive, so an empty archive gives 1,
    // and start is left alone. With false it is start itself, which then goes up by one: 17 is
    // used and 18 remains.
    EXPECT_EQ(FormatNextAutomaticCode(archive.get(), true, start), "0001");
    EXPECT_EQ(FormatNextAutomaticCode(archive.get(), false, start), "0017");
    EXPECT_EQ(start, 18);
    test::AppendTestElement(*archive, 1, record({{1, "0041"}}));
    // The element "0041" is now the highest code; start, at 18, plays no part.
    EXPECT_EQ(FormatNextAutomaticCode(archive.get(), true, start), "0042");

    archive->DAT.NUMC_CODICE_AUT = 3;  // 3 long
    archive->DAT.LUNG_CODICE_AUT = 6;
    // Goes on from the 18 left by the earlier call.
    EXPECT_EQ(FormatNextAutomaticCode(archive.get(), false, start), "018");
}

TEST_F(ElementSavingTest, TheAutomaticBarcodeMovesToTheNextValidEan)
{
    makeArticles();
    archive->DAT.InsCodBarAutoOk = true;
    archive->DAT.NumCCodBarAuto = 5;
    // Not a valid EAN-8 itself: for 2100000 the weighted sum is 3 * 2 + 1 = 7, which needs the
    // check digit 3, so the first valid number after it is 21000003. The checks below ask only for
    // a larger and valid one.
    archive->DAT.UltimoCodBar = 21000000;
    QString text;
    ASSERT_TRUE(AdvanceAutomaticBarcode(archive.get(), text));
    EXPECT_GT(archive->DAT.UltimoCodBar, 21000000);
    // The number is also kept in the archive, so the next call goes on from it.
    EXPECT_EQ(text, QString::number(qint64(archive->DAT.UltimoCodBar)));
    EXPECT_TRUE(IsValidEan(text));

    archive->DAT.InsCodBarAutoOk = false;
    EXPECT_FALSE(AdvanceAutomaticBarcode(archive.get(), text));
}

TEST_F(ElementSavingTest, SeriesNamesRolesAndTheQuestion)
{
    makeArticles();
    // The pair is the role of the name and then the role of the code: 3 and 1 for articles, 1 and
    // 8 for the other archives.
    EXPECT_EQ(SeriesNameAndCodeRoles(true), std::make_pair(3, 1));
    EXPECT_EQ(SeriesNameAndCodeRoles(false), std::make_pair(1, 8));
    // The suffix is trimmed and joined with one blank. The blank is left out when either part is
    // empty, so no name starts or ends with one.
    EXPECT_EQ(AppendNameSuffix("Vite", " 0012 "), "Vite 0012");
    EXPECT_EQ(AppendNameSuffix("Vite", "  "), "Vite");
    EXPECT_EQ(AppendNameSuffix("", "0012"), "0012");

    // Up to three elements no question is asked; four is the first number that needs a
    // confirmation.
    EXPECT_TRUE(ConfirmSeriesInsertion(archive.get(), 3));
    EXPECT_TRUE(dialogs().shown().empty());
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ConfirmSeriesInsertion(archive.get(), 4));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.startsWith("Confermi l’inserimento automatico di 4  "));
    EXPECT_TRUE(dialogs().last().request.text.endsWith(" consecutivi aggiornando solo il codice"));
}

TEST_F(ElementSavingTest, TheInsertMessageCanBeSwitchedOff)
{
    ShowInsertDoneMessage(true);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Inserimento effettuato");

    WarnOnMasterDataInsert = false;
    // With false as argument the setting decides, and here it is off: the count stays at the one
    // message shown before.
    ShowInsertDoneMessage(false);
    EXPECT_EQ(dialogs().shown().size(), 1u);

    WarnOnMasterDataInsert = true;
    // The second argument is the "don't show again" box. Left unticked, the setting stays on;
    // ticked, as in the next answer, it goes off.
    dialogs().QueueAnswer(kAnswerYes, false);
    ShowInsertDoneMessage(false);
    EXPECT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().last().request.dontShowAgainVisible);
    EXPECT_TRUE(WarnOnMasterDataInsert);

    dialogs().QueueAnswer(kAnswerYes, true);
    ShowInsertDoneMessage(false);
    EXPECT_FALSE(WarnOnMasterDataInsert);
    // Written to the station's settings: a fresh load keeps it off.
    WarnOnMasterDataInsert = true;
    LoadSystemParameters();
    EXPECT_FALSE(WarnOnMasterDataInsert);
}

TEST_F(ElementSavingTest, TheRecordIsRebuiltFromTheFullRecordValues)
{
    makeArticles();
    archive->DatiCampi[2].ARRNM = 1;  // upper case
    REC_254 rebuilt;
    // The record must start blank, because a value that is refused leaves the field's old
    // characters in place.
    SetBlankRecord(rebuilt, false);
    StoreRecordValues(archive.get(), {"A1", "vite\tinox", "PZ", "123456789", ""}, rebuilt);
    EXPECT_EQ(rebuilt.s.left(10), "A1        ");
    // The tab is dropped, not turned into a blank, and the text is padded to the field's 20
    // characters.
    EXPECT_EQ(rebuilt.s.mid(10, 20), QString("VITEINOX").leftJustified(20));
    // A number too wide for its field is never cut into another one: the field keeps what it held
    // (the editor refuses such a number as the field is left).
    EXPECT_EQ(rebuilt.s.mid(33, 8), "        ");
    // The report is not handed to StoreRecordValues: while it exists it gathers the refusals of
    // the writes made in the meantime. It therefore has to be created before the call.
    FieldWriteReport report;
    StoreRecordValues(archive.get(), {"A1", "vite", "PZ", "123456789", ""}, rebuilt);
    EXPECT_NE(report.Message().indexOf("non entra nel campo"), -1) << report.Message().toStdString();
}

}  // namespace
}  // namespace zel
