/*
 * Exercises saving and loading of document layouts through the global LayoutModel: a test fills
 * the model, WriteLayoutFile turns it into lines, and LoadLayoutFile or ReadLayoutFile fills the
 * model again for comparison. The format is positional, one value per line with counts in front of
 * the blocks, so several tests find a value by adding up the sizes of the groups before it. Others
 * edit the lines in between to show how wrong, short or oversized input is read. The last tests
 * convert lines from OldLayoutWriter. Because the model is shared, a reset has to come before
 * changes that assume defaults.
 */
#include "documents/layout_file.h"

#include "core/clock.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "documents/layout_model.h"
#include "printing/tests/layout_samples.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace zel {
namespace {

using test::JoinLines;
using test::SplitLines;

class LayoutFileTest : public test::ProgramFolderTest {
protected:
    // The base SetUp has to be called by hand because this override replaces it. A failed ASSERT
    // here makes the framework skip the test body, so no test runs without its archive folder.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        file_ = path("Dati/Archivi/Fattura.Pdp");
    }

    // Saves whatever LayoutModel holds at the moment. The check is an EXPECT because the ASSERT
    // macros return without a value and cannot be used in a function that returns one; after a
    // failed save the caller still gets the lines of whatever is on disk.
    QStringList writtenLines()
    {
        EXPECT_TRUE(WriteLayoutFile(file_));
        return SplitLines(readFile("Dati/Archivi/Fattura.Pdp"));
    }
    void writeLines(const QStringList& lines) { writeFile("Dati/Archivi/Fattura.Pdp", JoinLines(lines)); }
    // The lines a fresh model writes, for tests that change a few of them.
    QStringList freshLines()
    {
        // Discards everything in LayoutModel, so a test must set its own model values after
        // calling this, not before.
        ResetLayoutModel();
        return writtenLines();
    }

    QString file_;
};

// Stands for n values that are written as empty lines; the sums passed in keep one term per group,
// which makes the layout of the file readable.
QStringList Empty(int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QString();
    return lines;
}

// Fixes the whole file byte for byte. The group sizes here are the ones the offset sums in later
// tests add up, so a line added to the format shifts those sums too.
TEST_F(LayoutFileTest, FreshModelWritesEveryDefault)
{
    QStringList expected{QString::fromLatin1(kLayoutFileHeader)};
    expected << Empty(1 + 7);                                  // annotation, sheet
    // The second and third values are the fresh Reserved2 and Reserved3, 1 and 279. They are not
    // empty, so an empty line here reads as 0 and not as the default.
    expected << "" << "1" << "279" << "";                      // reserved values, extra row field
    // Some options that are on by default, such as AutoFontReduce, still leave no 1 in a fresh
    // file: for them an empty line means on.
    expected << Empty(5 + 5 + 11 + 10);                        // flags, photo, separator, barcodes
    expected << "3" << Empty(7);                               // annotation pitch .. Reserved4
    expected << "180";
    // Ten lines for each of the 180 figures, 1 + 1 + 1 + 1 + 6, which is the 180 * 10 in the
    // offsets further down.
    for (int i = 0; i < 180; ++i)
        expected << "1" << "" << "" << "1" << Empty(6);       // flag, shape, colour, thickness .. note
    // A block with nothing placed shrinks to its empty count, so these ten blocks take one line
    // each.
    expected << Empty(2 + 3 + 1 + 4);                          // extra data, fields, names, 240-blocks, texts
    // Unlike the options above, CentreX and CentreY are written as 1 when on, so for them an empty
    // line means off.
    for (int i = 0; i < 4; ++i)
        expected << Empty(6) << "1" << "1";
    expected << Empty(4) << "16" << Empty(8);
    expected << "";                                            // e-invoice fields

    ResetLayoutModel();
    EXPECT_TRUE(WriteLayoutFile(file_));
    const QByteArray bytes = readFile("Dati/Archivi/Fattura.Pdp");
    EXPECT_EQ(bytes, JoinLines(expected));
}

TEST_F(LayoutFileTest, EveryValueComesBackFromTheCurrentFormat)
{
    // Must be set before writing, because the mode decides how 1235.5 is spelled in the file:
    // 1.235,5 here, 1 235,5 with mode 1 below.
    ThousandsSeparatorMode = 0;
    const auto sample = test::SampleLayout();
    LayoutModel = *sample;
    const QStringList lines = writtenLines();
    // Reals go through the number format, with the thousands grouping of the installation.
    EXPECT_TRUE(lines.contains("1.235,5")) << "y1 of slot 1";
    EXPECT_TRUE(lines.contains("1.200,75"));

    // Without the reset the comparison would pass on the values still in memory, even if loading
    // did nothing.
    ResetLayoutModel();
    EXPECT_TRUE(LoadLayoutFile(file_));
    EXPECT_TRUE(LayoutModel == *sample);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('|').toStdString();

    // And with blanks between the groups.
    ThousandsSeparatorMode = 1;
    LayoutModel = *sample;
    EXPECT_TRUE(writtenLines().contains(QStringLiteral("1 235,5")));
    EXPECT_TRUE(LoadLayoutFile(file_));
    EXPECT_TRUE(LayoutModel == *sample);
}

// A block starts with the number of its last placed slot, and each slot up to there starts with a
// flags line: 1 for position 1, 2 for prefix, suffix and barcode box, 4 for position 2, empty for
// nothing. Slots behind the last placed one are not written, even if they hold a prefix.
TEST_F(LayoutFileTest, FieldFlagsAndBlockCounts)
{
    ResetLayoutModel();
    DocumentLayout& m = LayoutModel;
    m.HeaderFields[2].Lung1 = 20;   // slot 3: last placed header slot
    m.HeaderFields[4].Prefisso = QStringLiteral("Rif.");  // slot 5, after it: dropped
    m.HeaderFields[5].hCodBar = 9;  // slot 6, after it: dropped
    m.TotalsFields[6].Lung1 = 15;   // slot 7: last placed totals slot
    m.TotalsFields[4].Prefisso = QStringLiteral("Rif.");  // slot 5, inside: flags 2
    m.RowFields[0].Lung2 = 30;      // position 2 only, switched off
    m.RowFields[0].x2 = 4;
    m.RowFields[0].DisParamOk = true;

    QStringList lines = writtenLines();
    // Index of the header block's count: 53 lines before the figures, 1800 for the figures and 2
    // empty counts for extra data, which gives 1855.
    const int header = 1 + 1 + 7 + 4 + 5 + 5 + 11 + 10 + 8 + 1 + 180 * 10 + 2;
    EXPECT_EQ(lines.mid(header, 4), (QStringList{"3", "", "", "1"}));  // count, slots 1, 2 and 3's flags
    // Skips the header block: its count, two empty flags lines, then the flags of slot 3 and the
    // nine values of position 1.
    const int totals = header + 1 + 2 + 1 + 9;
    EXPECT_EQ(lines.mid(totals, 6), (QStringList{"7", "", "", "", "", "2"}));
    EXPECT_EQ(lines.mid(totals + 6, 7),
              (QStringList{"Rif.", "", "", "", "", "", ""}));  // prefix, suffix, barcode box, DisCodBarOk
    // Skips the totals block: the count, four empty slots, slot 5 with its flags and seven values,
    // the empty slot 6, and slot 7 with its flags and nine values.
    const int rows = totals + 1 + 4 + 8 + 1 + 10;
    EXPECT_EQ(lines.mid(rows, 10), (QStringList{"1", "4", "30", "", "", "", "", "", "4", ""}));

    ResetLayoutModel();
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_TRUE(LayoutModel.HeaderFields[4].Prefisso.isEmpty());
    EXPECT_EQ(LayoutModel.HeaderFields[5].hCodBar, 0);
    EXPECT_EQ(LayoutModel.TotalsFields[4].Prefisso, "Rif.");
    EXPECT_EQ(LayoutModel.RowFields[0].Lung2, 30);
    EXPECT_EQ(LayoutModel.RowFields[0].x2, 4);
    EXPECT_FALSE(LayoutModel.RowFields[0].DisParamOk);  // travels with position 1 only
}

// Texts of name fields and captions of extra data follow different rules. A name text is written
// behind the data of its slot, so it is lost when the slot has no flags; the captions are a block
// of their own, counted up to the last one filled.
TEST_F(LayoutFileTest, NamesAndExtraDataBlocks)
{
    ResetLayoutModel();
    DocumentLayout& m = LayoutModel;
    m.NameFields[1].Lung1 = 10;
    m.NameTexts[0] = QStringLiteral("lost: its slot writes no flags");
    m.NameTexts[1] = QStringLiteral("Spett.le");
    m.ExtraDataFields[0].Lung1 = 12;
    m.ExtraDataCaptions[4] = QStringLiteral("Agente");

    const QStringList lines = writtenLines();
    // Index of the extra data count, right behind the 180 figures; the fields block with one
    // placed slot then takes 11 lines, the count plus ten.
    const int extra = 1 + 1 + 7 + 4 + 5 + 5 + 11 + 10 + 8 + 1 + 180 * 10;
    EXPECT_EQ(lines.mid(extra, 2), (QStringList{"1", "1"}));
    EXPECT_EQ(lines.mid(extra + 11, 7), (QStringList{"5", "", "", "", "", "Agente", ""}));
    // Passes the captions block, a count and five texts, and then the empty counts of the header,
    // totals and row blocks.
    const int names = extra + 11 + 6 + 3;
    EXPECT_EQ(lines.mid(names, 3), (QStringList{"2", "", "1"}));
    // Count, empty slot 1 and the ten lines of slot 2 come to 12, so the text of slot 2 is the
    // next line.
    EXPECT_EQ(lines[names + 12], "Spett.le");

    ResetLayoutModel();
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_TRUE(LayoutModel.NameTexts[0].isEmpty());
    EXPECT_EQ(LayoutModel.NameTexts[1], "Spett.le");
    EXPECT_EQ(LayoutModel.ExtraDataCaptions[4], "Agente");
    EXPECT_EQ(LayoutModel.ExtraDataFields[0].Lung1, 12);
}

// The header must match exactly: a small first letter, a trailing blank or an empty line is enough
// to refuse the file. ReadLayoutFile still returns true then, so its result tells that the file
// was found and not that it was accepted; the signs of refusal are the message and the reset
// model.
TEST_F(LayoutFileTest, HeaderLineDecidesTheFormat)
{
    const QStringList good = freshLines();
    // With the clock pinned, the time between two messages depends only on the step made in the
    // loop.
    PinClock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    for (const char* header : {"File parametri documento per Zel WIN", "file parametri documento per Zel dal 27/10/2016",
                               "File parametri documento per Zel dal 27/10/2016 ", ""}) {
        QStringList lines = good;
        lines[0] = QString::fromLatin1(header);
        lines[2] = "150";  // SheetHeight, never taken
        writeLines(lines);
        // A leftover value that has to be 0 afterwards, which shows that the model is reset even
        // when the lines are refused.
        LayoutModel.SheetWidth = 99;
        dialogs().Clear();
        AdvancePinnedClock(5000);  // past the repeat suppression of the same error
        EXPECT_TRUE(ReadLayoutFile(file_, false)) << header;
        EXPECT_EQ(LayoutModel.SheetHeight, 0) << header;
        EXPECT_EQ(LayoutModel.SheetWidth, 0) << header;
        EXPECT_EQ(dialogs().texts(), QStringList{"Errore: File parametri errato"}) << header;
    }
    UnpinClock();
}

// The two readers differ on a missing file: ReadLayoutFile returns false but has already reset the
// model, while LoadLayoutDescription returns an empty text and leaves the model alone. Neither
// shows a message.
TEST_F(LayoutFileTest, MissingFileLeavesTheModelReset)
{
    LayoutModel.SheetWidth = 210;
    LayoutModel.Annotation = QStringLiteral("vecchia");
    EXPECT_FALSE(ReadLayoutFile(path("Dati/Archivi/Manca.Pdp"), false));
    EXPECT_EQ(LayoutModel.SheetWidth, 0);

    LayoutModel.SheetWidth = 210;
    LayoutModel.Annotation = QStringLiteral("vecchia");
    EXPECT_EQ(LoadLayoutDescription(path("Dati/Archivi/Manca.Pdp")), "");
    EXPECT_EQ(LayoutModel.SheetWidth, 210);
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(LayoutFileTest, FileNameIsFoundIgnoringCase)
{
    QStringList lines = freshLines();
    lines[2] = "297";
    writeFile("Dati/Archivi/FATTURA.PDP", JoinLines(lines));
    // Takes away the file freshLines wrote, so that only the name in capitals is left to be found.
    QFile::remove(file_);
    ResetLayoutModel();
    EXPECT_TRUE(LoadLayoutFile(LayoutFilePath("Fattura", "Pdp")));
    EXPECT_EQ(LayoutModel.SheetHeight, 297);
}

TEST_F(LayoutFileTest, DescriptionOnlyReadsTheAnnotationOfEitherFormat)
{
    QStringList current = freshLines();
    current[1] = "  Bolla A5  ";
    writeLines(current);
    LayoutModel.SheetWidth = 148;
    EXPECT_EQ(LoadLayoutDescription(file_), "Bolla A5");
    EXPECT_EQ(LayoutModel.SheetWidth, 148);

    auto old = std::make_unique<DocumentLayout>();
    old->Annotation = QStringLiteral("Modello vecchio");
    const QStringList oldLines = test::OldLayoutWriter().Write(*old);
    ASSERT_EQ(oldLines[6152], "Modello vecchio");  // line 6153
    writeLines(oldLines);
    EXPECT_EQ(LoadLayoutDescription(file_), "Modello vecchio");
    EXPECT_EQ(LayoutModel.SheetWidth, 148);
}

// Values past the end of the file are read as empty lines, not left at their defaults and not
// reported. So Reserved2 ends at 0 instead of 1, while options for which empty means on stay true.
TEST_F(LayoutFileTest, TruncatedFileReadsEmptyValues)
{
    QStringList lines = freshLines().mid(0, 10);  // up to Reserved1
    lines[3] = "210";
    writeLines(lines);
    LayoutModel.PhotoPitch = 20;
    ASSERT_TRUE(LoadLayoutFile(file_));
    const DocumentLayout& m = LayoutModel;
    EXPECT_EQ(m.SheetWidth, 210);
    EXPECT_EQ(m.Reserved2, 0);
    EXPECT_EQ(m.Reserved3, 0);
    EXPECT_EQ(m.PhotoPitch, 0);
    EXPECT_TRUE(m.AutoFontReduce);
    EXPECT_TRUE(m.OnlyExemptVatDecoded);
    EXPECT_TRUE(m.SplitLongDescriptions);
    EXPECT_FALSE(m.Images[0].CentreX);
    // Read as 0 from the missing line, then raised to 3 by the annotation rule.
    EXPECT_EQ(m.AnnotationPitch, 3);
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

// A value that is not wholly a number becomes 0, so 21o does not give 21. Reading goes on with the
// next line, and two bad values still lead to one message.
TEST_F(LayoutFileTest, NumericErrorIsReportedOnceWithThePath)
{
    QStringList lines = freshLines();
    lines[2] = "abc";   // SheetHeight
    lines[3] = "21o";  // SheetWidth
    lines[4] = "95";
    writeLines(lines);
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_EQ(LayoutModel.SheetHeight, 0);
    EXPECT_EQ(LayoutModel.SheetWidth, 0);
    EXPECT_EQ(LayoutModel.DetailStartY, 95);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Dati numerici errati -> " + file_});
}

// Slots beyond the 60 the model keeps are read and thrown away. Skipping them without reading
// their lines would shift every block behind them, which the checks on the totals and image values
// would show.
TEST_F(LayoutFileTest, CountsBeyondABlockAreDroppedAndTheFileStaysInStep)
{
    ResetLayoutModel();
    LayoutModel.HeaderFields[59].Lung1 = 1;
    LayoutModel.TotalsFields[0].Lung1 = 44;
    QStringList lines = writtenLines();
    const int header = 1 + 1 + 7 + 4 + 5 + 5 + 11 + 10 + 8 + 1 + 180 * 10 + 2;
    ASSERT_EQ(lines[header], "60");
    // Two more header slots announced: one placed, one not.
    lines[header] = "62";
    // Offset 70 is the end of the block: the count, 59 empty slots and the ten lines of slot 60.
    // The second insert at the same place pushes this empty line back, so slot 61 is the placed
    // one and slot 62 the empty one.
    lines.insert(header + 70, "");
    lines.insert(header + 70, QStringList{"1", "77", "", "", "", "", "", "", "", ""}.join('\n'));
    // The inserted slot is a single list entry with line breaks inside; joining and splitting
    // again makes ten separate lines of it.
    writeLines(lines.join('\n').split('\n'));
    ResetLayoutModel();
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_EQ(LayoutModel.HeaderFields[59].Lung1, 1);
    EXPECT_EQ(LayoutModel.TotalsFields[0].Lung1, 44);
    EXPECT_EQ(LayoutModel.Images[0].CentreX, true);

    // A count that no file can hold ends with the file.
    lines = freshLines();
    // The last line of a fresh file is the count of the e-invoice fields. Slot 1 follows, and
    // reading must stop at the end of the file instead of running through two billion slots.
    lines.last() = "2000000000";
    lines << "1" << "12";
    writeLines(lines);
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_EQ(LayoutModel.EInvoiceFields[0].Lung1, 12);
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(LayoutFileTest, AnnotationRule)
{
    // Written: a pitch of 0 is written empty, then slot 31 takes the description's place.
    ResetLayoutModel();
    LayoutModel.AnnotationPitch = 0;
    LayoutModel.RowFields[1] = test::SampleField(3, 2);
    LayoutModel.RowFields[30].y1 = 7;  // not a position: the rule still applies
    QStringList lines = writtenLines();
    EXPECT_EQ(lines[1 + 1 + 7 + 4 + 5 + 5 + 11 + 10], "");
    // Saving changes the live model as well: the file has the empty line, but the model now holds
    // 3.
    EXPECT_EQ(LayoutModel.AnnotationPitch, 3);
    RecParDoc2 expected = test::SampleField(3, 2);
    // The copy in slot 31 keeps everything of slot 2 except its two vertical positions.
    expected.y1 = 0;
    expected.y2 = 0;
    EXPECT_TRUE(LayoutModel.RowFields[30] == expected);
    ResetLayoutModel();
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_EQ(LayoutModel.AnnotationPitch, 3);
    EXPECT_TRUE(LayoutModel.RowFields[30] == expected);

    // A slot 31 with a position of its own, or a pitch that is set, stays.
    for (int pitch : {0, 5}) {
        ResetLayoutModel();
        LayoutModel.AnnotationPitch = pitch;
        LayoutModel.RowFields[1] = test::SampleField(3, 2);
        // With pitch 0 the x2 of 12 protects the slot, though the pitch still becomes 3; with
        // pitch 5 slot 31 is left unplaced, so only the pitch stops the rule.
        LayoutModel.RowFields[30].x2 = pitch == 0 ? 12 : 0;
        const RecParDoc2 before = LayoutModel.RowFields[30];
        writtenLines();
        EXPECT_EQ(LayoutModel.AnnotationPitch, pitch == 0 ? 3 : 5);
        EXPECT_TRUE(LayoutModel.RowFields[30] == before) << pitch;
    }
}

// When only exempt VAT is decoded, totals slots 3, 6, 9 and 12 are copied to slots 30 to 33. A
// target that is already placed is kept, and this is decided slot by slot: placing slot 31 does
// not stop the other three.
TEST_F(LayoutFileTest, ExemptVatRule)
{
    struct Case {
        bool onlyExempt;
        bool slot31Placed;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
        ResetLayoutModel();
        LayoutModel.OnlyExemptVatDecoded = c.onlyExempt;
        for (std::size_t k = 0; k < 4; ++k)
            LayoutModel.TotalsFields[2 + 3 * k] = test::SampleField(4, int(3 + 3 * k));
        if (c.slot31Placed)
            LayoutModel.TotalsFields[30].Lung1 = 5;
        writtenLines();
        ResetLayoutModel();
        ASSERT_TRUE(LoadLayoutFile(file_));
        const auto& totals = LayoutModel.TotalsFields;
        EXPECT_EQ(totals[29] == totals[2], c.onlyExempt);
        EXPECT_EQ(totals[30] == totals[5], c.onlyExempt && !c.slot31Placed);
        EXPECT_EQ(totals[31] == totals[8], c.onlyExempt);
        EXPECT_EQ(totals[32] == totals[11], c.onlyExempt);
    }
}

// The old notice is recognised inside a longer text, but the whole text is replaced, so the words
// around it in the fourth text disappear. The ninth text holds the notice too and stays, because
// the rule stops at the first match.
TEST_F(LayoutFileTest, PrivacyRuleReplacesTheFirstOldNoticeOnly)
{
    const QString old = QStringLiteral(
        "I dati personali relativi al Cliente saranno trattati in base al D.Lgs. 196/2003 esclusivamente per gli "
        "adempimenti amministrativi e fiscali");
    const QString current = QStringLiteral(
        "I dati personali relativi al Cliente saranno trattati in base alle norme vigenti esclusivamente per gli "
        "adempimenti amministrativi e fiscali.");
    ResetLayoutModel();
    LayoutModel.ConstantTexts[0] = QStringLiteral("Grazie per la fiducia");
    LayoutModel.ConstantTexts[3] = QStringLiteral("Informativa: ") + old + QStringLiteral(" (art. 13).");
    LayoutModel.ConstantTexts[8] = old;
    writtenLines();
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_EQ(LayoutModel.ConstantTexts[0], "Grazie per la fiducia");
    EXPECT_EQ(LayoutModel.ConstantTexts[3], current);
    EXPECT_EQ(LayoutModel.ConstantTexts[8], old);
}

TEST_F(LayoutFileTest, FailedWriteIsReportedAndKeepsTheOldLayout)
{
    freshLines();
    const QByteArray before = readFile("Dati/Archivi/Fattura.Pdp");
    // Makes the model differ from the saved file, so a write that got through would change the
    // bytes compared at the end.
    LayoutModel.SheetWidth = 210;

    const QString missingFolder = path("Dati/Manca/Fattura.Pdp");
    dialogs().Clear();
    EXPECT_FALSE(WriteLayoutFile(missingFolder));
    EXPECT_EQ(dialogs().texts(),
              QStringList{"Errore: Impossibile salvare il file parametri documento " + missingFolder});

    // A folder in the layout's place.
    const QString folder = path("Dati/Archivi/Cartella.Pdp");
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs().Clear();
    EXPECT_FALSE(WriteLayoutFile(folder));
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Impossibile salvare il file parametri documento " + folder});

    // A layout that may not be written stays as it was (the superuser may write anything).
    if (::geteuid() != 0) {
        QFile::setPermissions(file_, QFileDevice::ReadOwner);
        dialogs().Clear();
        EXPECT_FALSE(WriteLayoutFile(file_));
        EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Impossibile salvare il file parametri documento " + file_});
        // The owner's write permission is given back so that the file can be changed or removed
        // again later.
        QFile::setPermissions(file_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(readFile("Dati/Archivi/Fattura.Pdp"), before);
    }
}

// --- The older format ------------------------------------------------------------------------------

// The sample without what older files cannot hold.
std::unique_ptr<DocumentLayout> OldSample()
{
    auto m = test::SampleLayout();
    const DocumentLayout fresh;
    m->StripeColour = fresh.StripeColour;
    m->StripeX1 = fresh.StripeX1;
    m->StripeX2 = fresh.StripeX2;
    m->Stripes = fresh.Stripes;
    m->SeparatorOnlyEmptyRows = fresh.SeparatorOnlyEmptyRows;
    m->PdfFontSizeDelta = fresh.PdfFontSizeDelta;
    m->ExchangeRateExtraRow = fresh.ExchangeRateExtraRow;
    m->EInvoiceFields = fresh.EInvoiceFields;
    return m;
}

TEST_F(LayoutFileTest, OlderFormatConvertsAndIsWrittenBackInTheCurrentFormat)
{
    ThousandsSeparatorMode = 0;
    const auto sample = OldSample();
    writeLines(test::OldLayoutWriter().Write(*sample));
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_TRUE(LayoutModel == *sample);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join('|').toStdString();

    // Saving writes the current format with every value.
    ASSERT_TRUE(WriteLayoutFile(file_));
    EXPECT_EQ(SplitLines(readFile("Dati/Archivi/Fattura.Pdp")).first(), QString::fromLatin1(kLayoutFileHeader));
    ResetLayoutModel();
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_TRUE(LayoutModel == *sample);
}

// Checks the repairs made while converting: file name blanks, notes of lines, and the annotation
// rule, which applies to this format too. Only the second image name is trimmed; the first keeps
// its blanks.
TEST_F(LayoutFileTest, OlderFormatMigrations)
{
    auto m = OldSample();
    m->Images[0].FileName = QStringLiteral("  logo.bmp ");
    m->Images[1].FileName = QStringLiteral("  firma.bmp ");
    // Blank notes of drawn lines say which way they go.
    m->Figures[0] = LayoutFigure{2, 0, 0, 1, 10, 10, 5, 90};
    m->Figures[1] = LayoutFigure{2, 0, 0, 1, 10, 190, 5, 5};
    m->Figures[2] = LayoutFigure{1, 0, 0, 1, 10, 190, 5, 90};
    m->Figures[3] = LayoutFigure{2, 0, 0, 1, 0, 0, 5, 90};
    m->Figures[4] = LayoutFigure{2, 0, 0, 0, 10, 10, 5, 90};
    for (std::size_t i = 0; i < 5; ++i)
        m->FigureNotes[i] = QString();
    m->AnnotationPitch = 0;
    m->RowFields[30] = RecParDoc2();
    writeLines(test::OldLayoutWriter().Write(*m));
    ASSERT_TRUE(LoadLayoutFile(file_));
    const DocumentLayout& r = LayoutModel;
    EXPECT_EQ(r.Images[0].FileName, "  logo.bmp ");
    EXPECT_EQ(r.Images[1].FileName, "firma.bmp");
    EXPECT_EQ(r.FigureNotes[0], "Verticale");
    EXPECT_EQ(r.FigureNotes[1], "Orizzontale");
    EXPECT_EQ(r.FigureNotes[2], "");
    EXPECT_EQ(r.FigureNotes[3], "");
    EXPECT_EQ(r.FigureNotes[4], "");
    EXPECT_EQ(r.AnnotationPitch, 3);
    RecParDoc2 annotation = m->RowFields[1];
    annotation.y1 = 0;
    annotation.y2 = 0;
    EXPECT_TRUE(r.RowFields[30] == annotation);
}

// If the file lacks the option, long descriptions are split only when the row pitch is small
// enough, with 7 still split and 8 not, and there is neither a separator line nor more than one
// column.
TEST_F(LayoutFileTest, OlderFileWithoutTheSplitOptionDecidesItFromTheRows)
{
    struct Case {
        int rowPitch;
        bool separatorLine;
        bool multiColumn;
        bool split;
    };
    const Case cases[] = {
        {5, false, false, true}, {7, false, false, true}, {8, false, false, false},
        {5, true, false, false}, {5, false, true, false},
    };
    for (const Case& c : cases) {
        auto m = std::make_unique<DocumentLayout>();
        m->RowPitch = c.rowPitch;
        m->SeparatorLine = c.separatorLine;
        m->MultiColumn = c.multiColumn;
        m->OnlyExemptVatDecoded = false;
        writeLines(test::OldLayoutWriter().Write(*m, true));
        ASSERT_TRUE(LoadLayoutFile(file_));
        EXPECT_EQ(LayoutModel.SplitLongDescriptions, c.split) << c.rowPitch << c.separatorLine << c.multiColumn;
        // The neighbouring option must still be read correctly when the split line is left out.
        EXPECT_FALSE(LayoutModel.OnlyExemptVatDecoded);
    }
    // With the line, the line decides.
    auto m = std::make_unique<DocumentLayout>();
    // A pitch of 8 would turn splitting off if it were worked out from the rows, so the true below
    // can only come from the line itself.
    m->RowPitch = 8;
    writeLines(test::OldLayoutWriter().Write(*m));
    ASSERT_TRUE(LoadLayoutFile(file_));
    EXPECT_TRUE(LayoutModel.SplitLongDescriptions);
}

}  // namespace
}  // namespace zel
