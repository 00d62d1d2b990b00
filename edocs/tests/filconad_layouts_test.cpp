/*
 * Checks the custom record layouts of the Filconad export, from the formatting of one field up to
 * the lines of the written file. The fixture prepares a document with two article rows and a
 * delivery note row between them, and a list whose third name is the layout under test. An export
 * looks up the record type in that list, loads the layout file of that name and writes header,
 * detail and totals records as its flags say. The list must therefore be saved before the layout
 * can be found, and the settings must carry the type before the export runs.
 */
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/text_input_form.h"
#include "documents/document_texts.h"
#include "edocs/filconad_export.h"
#include "documents/document_numbers.h"
#include "edocs/filconad_layouts.h"
#include "edocs/tests/euritmo_test_helpers.h"
#include "testsupport/modal_script.h"

#include <QSpinBox>

#include <gtest/gtest.h>

namespace zel {
namespace {

using test::EuritmoTest;

// A field row: name, length, type, conversion, alignment, fill, default (positions computed).
FilconadFieldRow Field(const QString& name, const QString& length, const QString& type = "A",
                       const QString& conversion = {}, const QString& alignment = {}, const QString& fill = {},
                       const QString& defaultValue = {})
{
    FilconadFieldRow row;
    row[kPfcName] = name;
    row[kPfcLength] = length;
    row[kPfcType] = type;
    row[kPfcConversion] = conversion;
    row[kPfcAlignment] = alignment;
    row[kPfcFill] = fill;
    row[kPfcDefault] = defaultValue;
    return row;
}

// Holds the document and layout list shared by the tests. Tests change the global header, rows and
// settings freely, so SetUp gives again each value they rely on.
class FilconadLayoutTest : public EuritmoTest {
protected:
    void SetUp() override
    {
        EuritmoTest::SetUp();
        ArchiveRootFolder = path("Dati/Archivi/");
        QDir().mkpath(ArchiveRootFolder);
        FilconadSettings = FilconadSettingSet();
        // The export asks for confirmation before it writes. With Yes as the standing answer, an
        // absent file means a refused export and not a declined question.
        dialogs().SetDefaultAnswer(kAnswerYes);
        // This becomes field 311 for rows that no delivery note precedes; the "PV 0045" in the row
        // text below replaces it from there on.
        CurrentDocumentHeader.REC.RISPOSTE3[5] = QStringLiteral("0099");
        CurrentDocumentHeader.REC.TOT_FATTURA = 1234.5;
        AddRow("VITE8", "Vite da 8", 10, 1.5, "PZ");
        AddRow("", "DDT N. 15 del 12/03/2021 PV 0045");
        AddRow("VITE8", "vite da 8", -2, 1.5, "PZ", 0);
        // The empty second name keeps its place, which makes "Catena Tre" type 103 and leaves 102
        // without a file.
        ASSERT_TRUE(SaveFilconadLayoutList({"Alfa", "", "Catena Tre"}));
    }

    static QString Tag() { return QStringLiteral("2026 Fatt   12"); }
    // The layout is saved under the third name whatever the type, so 103 is the type that finds
    // it. Dialogs are cleared first, so the texts seen afterwards come from this export alone. The
    // result is empty when no file was written.
    QStringList Export(int type, const FilconadLayout& layout)
    {
        EXPECT_TRUE(SaveFilconadLayout(ArchiveRootFolder + "Catena Tre.pfc", layout));
        FilconadSettings.RecordType = type;
        dialogs().Clear();
        ExportDocumentToFilconad(Tag());
        return WrittenLines(BuildFilconadFileName(Tag()));
    }

    // Drops the error flag, so it suits values expected to format. Cases that must fail call the
    // formatter directly and look at the flag.
    static QString Format(const QString& value, const FilconadFieldRow& row)
    {
        bool error = false;
        return FormatCustomFilconadField(value, row, 3, error);
    }
};

TEST_F(FilconadLayoutTest, FieldFormats)
{
    // The value is converted first, then padded or cut to the field's length. Alignment 1 puts the
    // text left, 2 in the centre and 3 right, which is also the default; an unknown code such as 9
    // leaves it unpadded.
    struct Case {
        QString value;
        FilconadFieldRow row;
        QString written;
    };
    // A fill character in a date field acts as the separator: 15/03/2026 becomes 26/03/15 and is
    // cut to the six characters "26/03/". Numbers lose their decimal comma, so 1234,5 with two
    // decimals is 123450. Zeros go in front of the minus sign, giving 000-200 for -2. When
    // centring leaves an odd filler it goes to the right: "Vite" in seven gets one before and two
    // after.
    const Case cases[] = {
        {"15/03/2026", Field("304", "6", "D", "6"), "260315"},
        {"15/03/2026", Field("304", "6", "D", "6", {}, "/"), "26/03/"},
        {"15/03/2026", Field("304", "10", "D", "3", {}, "."), "15.03.2026"},
        {"15/03/2026", Field("304", "8", "D", "9"), "20261503"},
        {"", Field("306", "6", "D", "6"), "      "},  // no delivery note, no date
        {"1 234,5", Field("316", "13", "N", "2"), "       123450"},
        {"1 234,5", Field("316", "13", "N", "2", "3", "0"), "0000000123450"},
        {"1,2345678", Field("07", "9", "N", "5", "3", "0"), "000123456"},  // five decimals: the sixth dropped
        {"-2", Field("06", "7", "N", "2", "3", "0"), "000-200"},
        {"12", Field("02", "5", "N", {}, "3", "0"), "00012"},
        {"via pio ix", Field("04", "12", "A", "6", "1"), "Via Pio IX  "},
        {"Vite", Field("04", "8", "A", "2", "2", "*"), "**VITE**"},
        {"Vite", Field("04", "7", "A", {}, "2", "*"), "*Vite**"},
        {"Vite", Field("04", "6", "A", {}, "9"), "Vite"},
        {"Vite lunga", Field("04", "6"), "Vite l"},
        {"Vite", Field("04", "6", "NO"), "      "},
        {"Vite", Field("04", ""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString() + " " + c.row[kPfcType].toStdString());
        EXPECT_EQ(Format(c.value, c.row), c.written);
    }
    // Prefix and suffix are added before padding and count towards the length: "<C27>" is five
    // characters, so three blanks precede it in a field of eight.
    FilconadFieldRow prefixed = Field("309", "8");
    prefixed[kPfcPrefix] = "<";
    prefixed[kPfcSuffix] = ">";
    EXPECT_EQ(Format("C27", prefixed), "   <C27>");

    bool error = false;
    EXPECT_EQ(FormatCustomFilconadField("31/02/x", Field("304", "10", "D", "3"), 3, error), "**Errore**");
    EXPECT_TRUE(error);

    // A number wider than its field is never cut to its first digits, nor the formatter's error
    // text written as if it were a value: the field is marked and the error raised.
    struct Wrong {
        QString value;
        FilconadFieldRow row;
        QString written;
    };
    // 1234567,89 needs nine digits where six fit, and the error mark is itself cut to six
    // characters. In the second case twelve digits meet a field of ten, which holds the mark
    // exactly.
    const Wrong wrong[] = {
        {"1 234 567,89", Field("316", "6", "N", "2"), "**Erro"},
        {"123456789012", Field("02", "10", "N", {}, "3", "0"), "**Errore**"},
    };
    for (const Wrong& w : wrong) {
        SCOPED_TRACE(w.value.toStdString());
        // Reset for each case, otherwise the flag raised by the previous one would satisfy the
        // check below.
        error = false;
        EXPECT_EQ(FormatCustomFilconadField(w.value, w.row, 3, error), w.written);
        EXPECT_TRUE(error);
    }
}

TEST_F(FilconadLayoutTest, ListEntriesAreRecordTypes)
{
    QStringList names;
    ASSERT_TRUE(LoadFilconadLayoutList(names));
    EXPECT_EQ(names, QStringList({"Alfa", "", "Catena Tre"}));
    // The type less 100 is the entry's place counted from 1, so 103 reads the third name. An entry
    // without a name yields an empty path, not a bare ".pfc".
    EXPECT_EQ(GetCustomFilconadLayoutFile(103), ArchiveRootFolder + "Catena Tre.pfc");
    EXPECT_EQ(GetCustomFilconadLayoutFile(102), "");
    // Unnamed entries stay in the choice text, so the position of a choice still leads to its
    // record type.
    EXPECT_EQ(ChooseFilconadCustomLayout(), "101  Alfa|102  |103  Catena Tre|");
    EXPECT_EQ(FilconadCustomLayoutNames(), "Alfa||Catena Tre|");

    // The count saved is that of the last entry with a name.
    ASSERT_TRUE(SaveFilconadLayoutList({"Alfa", "", ""}));
    ASSERT_TRUE(LoadFilconadLayoutList(names));
    EXPECT_EQ(names, QStringList({"Alfa"}));
    // The file holds a version line, the number of entries and one name per line. Both trailing
    // empty names are gone, so the count is 1.
    EXPECT_EQ(readFile("Dati/Archivi/ListaNfPfc.dat"), "Vrs_22-08-2017\r\n1\r\nAlfa\r\n");

    writeFile("Dati/Archivi/ListaNfPfc.dat", "Vrs_22-08-2017\r\nabc\r\n");
    dialogs().Clear();
    // An unreadable count is reported to the user but still counts as a loaded list. A missing
    // file is different: it returns false.
    EXPECT_TRUE(LoadFilconadLayoutList(names));
    EXPECT_TRUE(dialogs().texts().join('|').contains("Dati numerici errati -> ListaParFilconad"));
    QFile::remove(ArchiveRootFolder + "ListaNfPfc.dat");
    EXPECT_FALSE(LoadFilconadLayoutList(names));
}

TEST_F(FilconadLayoutTest, LayoutFileRoundTrip)
{
    FilconadLayout layout;
    layout.NumericOption = 2;
    layout.Used = {true, false, true};
    // Row 2 has no length but stays, because row 3 has one. Row 4 has neither name nor length and
    // nothing after it, so three rows are saved.
    layout.Fields[kPfcHeader] = {Field("301  Tipo Record", "2"), Field("300  vecchio nome", ""),
                                 Field("302", "5", "N", {}, "3", "0"), Field("", "")};
    layout.Fields[kPfcTotals] = {Field("316", "13", "N", "2")};
    // The file keeps one value per line, so a line break inside a note would shift everything
    // after it. Saving takes the break out and joins the two words.
    layout.Fields[kPfcTotals][0][kPfcNote] = "totale\r\nfattura";
    const QString file = ArchiveRootFolder + "prova.pfc";
    ASSERT_TRUE(SaveFilconadLayout(file, layout));

    const QStringList lines = WrittenLines(file);
    // The numeric option comes first, then one line per record kind, where an unused kind is an
    // empty line.
    EXPECT_EQ(lines.mid(0, 4), QStringList({"2", "1", "", "1"}));
    EXPECT_EQ(lines[34], "ScNfilVx9Ukj");
    EXPECT_EQ(lines.mid(35, 3), QStringList({"3", "12", "301  Tipo Record"}));
    EXPECT_EQ(lines.mid(49, 7), QStringList({"", "", "", "", "", "", "ScNfilVx9Ukj"}));

    FilconadLayout read;
    ASSERT_TRUE(LoadFilconadLayout(file, read));
    EXPECT_EQ(read.NumericOption, 2);
    EXPECT_EQ(read.Used, layout.Used);
    ASSERT_EQ(read.Fields[kPfcHeader].size(), 3u);  // up to the last row with a length
    EXPECT_TRUE(read.Fields[kPfcDetail].empty());
    // Names come from the catalogue; an empty length inside the list stays.
    EXPECT_EQ(read.Fields[kPfcHeader][1][kPfcName], "300  Filler - Vuoto - Blank");
    EXPECT_EQ(read.Fields[kPfcHeader][1][kPfcLength], "");
    EXPECT_EQ(read.Fields[kPfcHeader][2][kPfcName], "302  Numero Progressivo");
    EXPECT_EQ(read.Fields[kPfcTotals][0][kPfcName], "316  Totale Documento");
    EXPECT_EQ(read.Fields[kPfcTotals][0][kPfcNote], "totalefattura");

    bool error = false;
    // Row 1 takes positions 1 to 2. Row 2 has no length, so its start stays empty and it moves
    // nothing, and row 3 with length 5 takes 3 to 7.
    ComputeFilconadPositions(read.Fields[kPfcHeader], error);
    EXPECT_FALSE(error);
    EXPECT_EQ(read.Fields[kPfcHeader][2][kPfcStart], "3");
    EXPECT_EQ(read.Fields[kPfcHeader][2][kPfcEnd], "7");
    EXPECT_EQ(read.Fields[kPfcHeader][1][kPfcStart], "");
    read.Fields[kPfcHeader][1][kPfcLength] = "abc";
    ComputeFilconadPositions(read.Fields[kPfcHeader], error);
    EXPECT_TRUE(error);
}

TEST_F(FilconadLayoutTest, ExportWithTheLayoutOfTheRecordType)
{
    FilconadLayout layout;
    layout.Used = {true, true, true};
    // A default with a comma holds two alternatives and the document picks one: "N,F" gives N for
    // a credit note and F for an invoice, as the exports below show.
    layout.Fields[kPfcHeader] = {Field("301", "2", "A", {}, {}, {}, "01"), Field("302", "3", "N", {}, "3", "0"),
                                 Field("305", "6", "A", {}, "3", "0"), Field("306", "6", "D", "6"),
                                 Field("300", ""), Field("311", "5"), Field("313", "1", "A", {}, {}, {}, "N,F")};
    layout.Fields[kPfcDetail] = {Field("01", "2"), Field("02", "3", "N", {}, "3", "0"), Field("04", "10", "A", "2", "1"),
                                 Field("06", "7", "N", "2", "3", "0"), Field("10", "1", "A", {}, {}, {}, "E,S"),
                                 Field("24", "13"), Field("47", "1", "A", {}, {}, {}, "R,")};
    layout.Fields[kPfcTotals] = {Field("316", "13", "N", "2", "3", "0")};
    const QStringList lines = Export(103, layout);
    EXPECT_EQ(dialogs().texts().first(), "Confermi esportazione su File \"" + BuildFilconadFileName(Tag()) + "\"");
    // The delivery note row writes no detail line. It opens a second header carrying its number
    // 15, its date as 210312 and the point 0045, while the detail numbering runs on from 001 to
    // 002. Quantity 10 with two decimals in seven characters is 0001000. The row with -2 picks E
    // and R, the first row S and a blank.
    EXPECT_EQ(lines, QStringList({
                         "01001000000       0099F",
                         "02001VITE DA 8 0001000S8001234567890 ",
                         "01002000015210312 0045F",
                         "02002VITE DA 8 000-200E8001234567890R",
                         "0000000123450",
                     }));

    // 313 by kind: credit note, delivery note.
    CurrentDocumentHeader.REC.NotaCreditoOk = true;
    EXPECT_EQ(Export(103, layout).first().right(1), "N");
    CurrentDocumentHeader.REC.NotaCreditoOk = false;
    CurrentDocumentKind = 2;
    EXPECT_EQ(Export(103, layout).first().right(1), " ");
}

// A value a field of the layout cannot hold: no file is written, and the user is told the document,
// the field and the value.
TEST_F(FilconadLayoutTest, AValueTooWideWritesNoFileAndIsNamed)
{
    CurrentDocumentHeader.REC.NUM_FATT = 12;
    CurrentDocumentHeader.REC.DGG = 15;
    CurrentDocumentHeader.REC.DMM = 3;
    CurrentDocumentHeader.REC.DAA = 2026;
    FilconadLayout layout;
    layout.Used = {false, true, true};
    // The quantity 10 is written as 0001000 and just fits its seven characters, so field 06 must
    // not be named. The total 123450 needs six characters where 316 has five, and that field stops
    // the export.
    layout.Fields[kPfcDetail] = {Field("04", "10", "A"), Field("06", "7", "N", "2", "3", "0")};
    layout.Fields[kPfcTotals] = {Field("316", "5", "N", "2", "3", "0")};
    EXPECT_TRUE(Export(103, layout).isEmpty());
    EXPECT_FALSE(QFile::exists(BuildFilconadFileName(Tag())));
    const QString told = dialogs().texts().join(u'|');
    // The values are checked before the confirmation question, so the user is never asked to
    // confirm an export that cannot be written.
    EXPECT_FALSE(told.contains(QStringLiteral("Confermi esportazione"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Esportazione del documento N. ") + GetDocumentNumberText().trimmed() +
                              QStringLiteral(" del 15/03/2026 non eseguita")))
        << told.toStdString();
    // The value is looked for in two pieces, which leaves open what stands between the 1 and
    // 234,5.
    EXPECT_TRUE(told.contains(QStringLiteral("campo \"316  Totale Documento\" (5 caratteri) = \"1")) &&
                told.contains(QStringLiteral("234,5\"")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("campo \"06"))) << told.toStdString();
}

TEST_F(FilconadLayoutTest, WithoutHeaderRecordsEveryRowHasItsGroup)
{
    FilconadLayout layout;
    layout.Used = {false, true, false};
    layout.Fields[kPfcDetail] = {Field("02", "3", "N", {}, "3", "0"), Field("305", "6", "A", {}, "3", "0")};
    // Replaces the delivery note text with a plain note. The row now counts as a detail row like
    // the others, so four rows give four lines, and 305 has no number to show but zeros.
    CurrentDocumentRows.head()->Pasucc->REC.DSCR = "Nota";
    AddRow("BULL", "Bullone", 1, 1);
    EXPECT_EQ(Export(101 + 2, layout), QStringList({"001000000", "002000000", "003000000", "004000000"}));
}

TEST_F(FilconadLayoutTest, ProgressiveNumberAskedOncePerDocument)
{
    // The document has two header records, since the delivery note row opens a second one. The
    // form must appear for the first alone, and the second takes the next number, 501 after 500.
    int asked = 0;
    test::ScriptModalForm<TFormLeggiStr>([&](TFormLeggiStr& leggi) {
        EXPECT_EQ(leggi.windowTitle(), "Filconad");
        EXPECT_EQ(leggi.SpinEdit2->value(), 1);
        leggi.SpinEdit2->setValue(500);
        leggi.BitBtn1Click();
        ++asked;
        return int(QDialog::Accepted);
    });
    FilconadLayout layout;
    layout.Used = {true, false, false};
    layout.Fields[kPfcHeader] = {Field("382", "5", "N", {}, "3", "0")};
    EXPECT_EQ(Export(103, layout), QStringList({"00500", "00501"}));
    EXPECT_EQ(asked, 1);
    // The callback writes to a local counter by reference, so it is removed before that counter
    // goes out of scope.
    InstallModalFormRunner(nullptr);
}

TEST_F(FilconadLayoutTest, UnknownRecordTypes)
{
    struct Case {
        int type;
        QString message;
    };
    // Four ways to miss a layout: a number below the first type 101, one past the three listed
    // names, an entry without a name, and a listed name whose file does not exist. The first has
    // its own message.
    const Case cases[] = {
        {100, "Tipo Tracciato Record errato (Tipo = 100)"},
        {104, "File Tracciato Record non definito (Tipo = 104)"},
        {102, "File Tracciato Record non definito (Tipo = 102)"},
        {101, "File Tracciato Record non definito (Tipo = 101)"},  // listed, but no file
    };
    for (const Case& c : cases) {
        dialogs().Clear();
        // Called directly, since Export would save a layout and go through the settings. Exactly
        // one message per type is expected.
        ExportDocumentCustomFilconad(Tag(), "F1", "", c.type);
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts().first().endsWith(c.message)) << dialogs().texts().first().toStdString();
    }
    EXPECT_FALSE(QFile::exists(BuildFilconadFileName(Tag())));
}

}  // namespace
}  // namespace zel
