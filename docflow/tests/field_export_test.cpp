// The field-specification engine on the values of a summary document: the layout and its errors,
// the field text (cut, number, prefix, date, alignment), placeholders, the gift line and the lines
// of the three line kinds; and the saved configuration read back.

#include "docflow/field_export.h"
#include "docflow/summary_export.h"

#include "core/long_description_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// One field-table row: table, row, then "Pos", "Exp S/N", "Lungh", "Prefisso", "Suffisso", "Tp1",
// "Tp2", "Allinea", "Riempi con"; a constant's "Campo" in name.
struct SpecRow {
    // Counted from 1, like the row. The error texts expected further down call table 1 "Tab.
    // Testata" and table 2 "Tab. Dati Aggiuntivi".
    int table;
    int row;
    QString pos;
    QString length = {};
    QString prefix = {};
    QString suffix = {};
    QString type = {};
    QString transform = {};
    QString align = {};
    QString fill = {};
    QString name = {};
    // Defaults to "S", which takes the row into the layout, so a case names it only to leave a row
    // out with "N".
    QString exported = QStringLiteral("S");
};

// One export line: the cells to fill, the options, and the complete text expected, line end
// included. The messages are written here without their "Errore: " prefix, which the test adds,
// and they must be in the order in which they are shown.
struct LineCase {
    const char* what;
    std::vector<SpecRow> rows;
    ExportLineOptions options;
    QString expected;
    QStringList messages = {};
    QStringList overflows = {};  // the fields too long for their length, as described
};

// The line kind keeps its default. In the cases below delimiter 1 writes a comma, 2 a tab, 3 a
// semicolon and 11 a line break; qualifier 1 puts values in single quotes, 2 in double quotes and
// 0 in none.
ExportLineOptions delimited(int delimiter, int qualifier = 0)
{
    ExportLineOptions o;
    o.Delimiter = delimiter;
    o.Qualifier = qualifier;
    return o;
}

// Line kind 1 pads each field to its length. Delimiter 0 sets the fields side by side, while 2
// still adds a tab after each one.
ExportLineOptions fixedWidth(int delimiter)
{
    ExportLineOptions o;
    o.LineKind = 1;
    o.Delimiter = delimiter;
    return o;
}

// Holds one known document in the global header and one specification. Tests either describe a
// whole case and pass it to line(), or fill cells of spec themselves, relying on the reset() that
// SetUp has already run.
class FieldExportTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        reset();
    }

    // Runs again before each case, since the header is global and line() writes into spec: without
    // it the positions filled by one case would still be there in the next.
    void reset()
    {
        CurrentDocumentKind = 1;
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // The comma is deliberate: it shows whether a value is changed, quoted or left alone under
        // each delimiter.
        h.DestFattNom1 = QStringLiteral("Rossi, Mario");
        h.DGG = 5;
        h.DMM = 3;
        h.DAA = 2024;
        // Answers count from 0 here and from 1 in table 2, so these three are its rows 1 to 3.
        // Rows 1 and 3 hold the same text, which lets one case compare two alignments of the same
        // value.
        h.RISPOSTE3[0] = QStringLiteral("42");
        h.RISPOSTE3[1] = QStringLiteral("uno,due");
        h.RISPOSTE3[2] = QStringLiteral("42");
        // Both dates repeat the document's day, 5 March 2024, so the date case gets different
        // results only from the settings of its rows.
        h.RgG = h.CpG = 5;
        h.RgM = h.CpM = 3;
        h.RgA = h.CpA = 2024;
        // 22 % of 1000 is 220, but the header tax is 223. The 3 left over is what the gift line
        // case expects as "3,00", beside the "220,00" of the first bucket.
        h.ALQ_IVA[0] = 22;
        h.TOTALI_IMP[0] = 1000;
        h.TOT_IMPOSTA = 223;
        CompanyHeaderLines[0] = QStringLiteral("Ditta Bianchi srl");
        // The tables are emptied before the specification is prepared, so cells written by an
        // earlier case do not survive.
        spec.Tables = {};
        PrepareSummaryExportSpecification(spec, nullptr);
    }

    // Takes a case through the whole engine: cells, layout, values, text. Layout errors reach the
    // scripted dialogs, while values too long for their field are returned in a list and kept,
    // described, in overflows. Both must be read before the next call, which clears them.
    QString line(const LineCase& c)
    {
        reset();
        dialogs().Clear();
        for (const SpecRow& r : c.rows) {
            ExportGrid& g = spec.table(r.table);
            // Only constants take their name from the case; for the other tables the prepared
            // specification already supplies it, as "Nome destinatario" for table 1, row 1.
            if (r.table == kSummaryConstantsTable)
                g.at(r.row, kFieldName) = r.name;
            // The order is that of the grid columns from kFieldPosition on, not that of SpecRow:
            // the export flag comes second here although it is the last member there. A column
            // added between them must be added here in the same place.
            const QString cells[] = {r.pos,  r.exported,  r.length,    r.prefix, r.suffix,
                                     r.type, r.transform, r.align,     r.fill};
            for (int i = 0; i < 9; ++i)
                g.at(r.row, kFieldPosition + i) = cells[i];
        }
        const ExportLayout layout = BuildSummaryExportLayout(spec);
        SummaryExportValues values;
        // Only a pointer is handed over, so the constants stay in spec, which has to outlive
        // values.
        values.Constants = &spec.table(kSummaryConstantsTable);
        // Needs the totals that reset() put in the header, and runs before the values are read
        // because the gift line is worked out from them.
        values.ComputeGiftRule();
        bool numericError = false;
        ExportFieldOverflows found;
        // The false asks for the values of the fields; the names line test passes true for their
        // names.
        const QString text = BuildExportRecordText(layout, false, values.source(), c.options,
                                                   ExportFieldOrder::Summary, SummaryPlaceholderTags(), numericError,
                                                   &found);
        overflows.clear();
        for (const ExportFieldOverflow& o : found)
            overflows << DescribeExportOverflow(o);
        return text;
    }

    // Descriptions from the latest line() call only, ready to compare with the case's own list.
    QStringList overflows;

    SummaryExportSpecification spec;
};

// Each case checks three results together: the text, the error messages and the fields too long
// for their length. An error or an overflow does not stop the line, so the text is compared in
// those cases too.
TEST_F(FieldExportTest, LinesOfTheSpecificationCases)
{
    // Shared by several cases: position 1 is the name with the comma, position 2 the answer "42".
    const SpecRow name{1, 1, "1"};
    const SpecRow answer{2, 1, "2"};
    // What counts against a length depends on the line kind. Delimited, "42" with prefix "EU" fits
    // in 2, because only the value is measured; in fixed width the same "EU42" takes 4 places, so
    // 3 is too short. In both kinds an overlong value is written whole and reported. Blank fill on
    // the left survives only inside a qualifier: "42" aligned right in 5 gives "42" unquoted, but
    // three blanks and "42" between single quotes.
    const LineCase cases[] = {
        {"missing position 3 leaves an empty field with its delimiter",
         {name, answer, {1, 13, "4"}},
         delimited(3),
         "Rossi, Mario;42;;2024;\r\n",
         {"Il campo nella posizione 3 non è specificato"}},
        {"invio: each field on its own line, no line end after",
         {{2, 1, "1"}, {2, 2, "2"}},
         delimited(11),
         "42\r\nuno,due\r\n"},
        {"comma delimiter without qualifier: commas in a value become blanks, trailing delimiter",
         {name, answer},
         delimited(1),
         "Rossi  Mario,42,\r\n"},
        {"comma delimiter with the double quote: the value keeps its comma",
         {name, answer},
         delimited(1, 2),
         "\"Rossi, Mario\",\"42\",\r\n"},
        {"a position held twice stays empty",
         {name, {2, 1, "1"}, {2, 2, "2"}},
         delimited(3),
         ";uno,due;\r\n",
         {"La posizione 1 è indicata in due campi differenti: Tab. Testata riga 1; Tab. Dati Aggiuntivi riga 1"}},
        {"fixed width: padded to Lungh, blank Lungh writes nothing; a longer value is kept whole and told",
         {{1, 1, "1", "3"}, {2, 1, "2"}, {2, 2, "3", "10"}},
         fixedWidth(0),
         "Rossi, Mario" "uno,due   " "\r\n",
         {},
         {"campo Nome destinatario (lunghezza 3): Rossi, Mario"}},
        {"a value exactly as long as its field fits",
         {{2, 1, "1", "4", "EU"}},
         delimited(3),
         "EU42;\r\n"},
        {"a summary's length holds the value: its prefix is written beside it",
         {{2, 1, "1", "2", "EU"}},
         delimited(3),
         "EU42;\r\n"},
        {"one character more than the value's length is told, never cut",
         {{2, 1, "1", "1", "EU"}},
         delimited(3),
         "EU42;\r\n",
         {},
         {"campo posizione 1 (lunghezza 1): EU42"}},
        {"fixed width: the prefix takes its place in the field, so one character more is told",
         {{2, 1, "1", "3", "EU"}},
         fixedWidth(0),
         "EU42\r\n",
         {},
         {"campo posizione 1 (lunghezza 3): EU42"}},
        {"the number is measured after its transform: 1000.00 does not fit in 6",
         {{3, 2, "1", "6", {}, {}, "N"}},
         [] { ExportLineOptions o = delimited(3); o.NumberTransform = 2; return o; }(),
         "1000.00;\r\n",
         {},
         {"campo Totale imponibile 1 (lunghezza 6): 1000.00"}},
        {"42 aligned right in 5 with 0, and left as it is without alignment",
         {{2, 1, "1", "5", {}, {}, {}, {}, "3", "0"}, {2, 3, "2", "5", {}, {}, {}, {}, {}, "0"}},
         delimited(3),
         "00042;42;\r\n"},
        {"constants: a plain label gives its prefix, the company line placeholder its line",
         {{5, 1, "1", {}, "X1", {}, {}, {}, {}, {}, "Etichetta"}, {5, 2, "2", {}, {}, {}, {}, {}, {}, {}, "[RigaInd1]"}},
         delimited(3),
         "X1;Ditta Bianchi srl;\r\n"},
        {"[TS1] in a prefix writes the recipient's name",
         {{5, 1, "1", {}, "Per [TS1]:", {}, {}, {}, {}, {}, "Etichetta"}},
         delimited(3),
         "Per Rossi, Mario:;\r\n"},
        {"the header tax beyond the buckets becomes the gift line of bucket 4",
         {{3, 10, "1"}, {3, 11, "2"}, {3, 12, "3"}, {3, 3, "4"}},
         delimited(3),
         ";Omaggio;3,00;220,00;\r\n"},
        {"a date with a separator, without one, and with a prefix",
         {{1, 10, "1", {}, {}, {}, "D", "3", {}, "/"}, {1, 36, "2", {}, {}, {}, "D", "3"},
          {1, 37, "3", {}, "il ", {}, "D", "3", {}, "/"}},
         delimited(3),
         "05/03/2024;05032024;**Errore**;\r\n"},
        {"fixed width with the tab follows each field with a tab",
         {{2, 1, "1", "4"}, {2, 3, "2", "3"}},
         fixedWidth(2),
         "42  \t42 \t\r\n"},
        {"right alignment with blank fill, delimited without qualifier: the blanks are trimmed",
         {{2, 1, "1", "5", {}, {}, {}, {}, "3"}},
         delimited(3),
         "42;\r\n"},
        {"right alignment with blank fill inside the single quote",
         {{2, 1, "1", "5", {}, {}, {}, {}, "3"}},
         delimited(3, 1),
         "'   42';\r\n"},
        {"right alignment with blank fill in fixed width: trimmed and padded right",
         {{2, 1, "1", "5", {}, {}, {}, {}, "3"}},
         fixedWidth(0),
         "42   \r\n"},
        {"the number transform drops thousands points and blanks; 2 writes the decimal point",
         {{3, 2, "1", {}, {}, {}, "N"}},
         [] { ExportLineOptions o = delimited(3); o.NumberTransform = 2; return o; }(),
         "1000.00;\r\n"},
        {"a row marked N is left out of the layout",
         {{2, 1, "1"}, {2, 2, "2", {}, {}, {}, {}, {}, {}, {}, {}, "N"}},
         delimited(3),
         "42;\r\n"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come first: it fills the dialogs and the overflows that the next checks read.
        EXPECT_EQ(line(c), c.expected);
        QStringList shown;
        for (const QString& m : c.messages)
            shown << QStringLiteral("Errore: ") + m;
        // The whole lists are compared, so a case that names no message also proves that none was
        // shown.
        EXPECT_EQ(dialogs().texts(), shown);
        EXPECT_EQ(overflows, c.overflows);
    }
}

// Position 1 has no name in the specification list and falls back to the field's own; row 2 of the
// list renames the second field to "Totale". No value source is needed for names, so an empty one
// is passed.
TEST_F(FieldExportTest, FieldNamesLineTakesTheSpecificationNameElseTheField)
{
    spec.table(1).at(1, kFieldPosition) = QStringLiteral("1");
    spec.table(1).at(1, kFieldExport) = QStringLiteral("S");
    spec.table(3).at(15, kFieldPosition) = QStringLiteral("2");
    spec.table(3).at(15, kFieldExport) = QStringLiteral("S");
    spec.SpecificationList.at(2, kSpecName) = QStringLiteral("Totale");
    const ExportLayout layout = BuildSummaryExportLayout(spec);
    bool numericError = false;
    EXPECT_EQ(BuildExportRecordText(layout, true, {}, delimited(2), ExportFieldOrder::Summary, {}, numericError),
              "Nome destinatario\tTotale\t\r\n");
}

// Neither position can be used, one being too large and the other not a number. The layout still
// comes back with a single position, which is then reported as not specified, hence three messages
// for two bad rows.
TEST_F(FieldExportTest, LayoutErrorsForAnOutOfRangeMaximumAndUnreadablePositions)
{
    spec.table(2).at(1, kFieldPosition) = QStringLiteral("1000");
    spec.table(2).at(1, kFieldExport) = QStringLiteral("S");
    spec.table(2).at(2, kFieldPosition) = QStringLiteral("due");
    spec.table(2).at(2, kFieldExport) = QStringLiteral("S");
    const ExportLayout layout = BuildSummaryExportLayout(spec);
    ASSERT_EQ(layout.size(), 1u);
    const QStringList texts = dialogs().texts();
    // Stops the test here on a wrong count, as the checks below index all three texts.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "Errore: Valore max del campo posizione errato; Max = 1000");
    EXPECT_EQ(texts[1], "Errore: Il campo nella posizione 1 non è specificato");
    EXPECT_TRUE(texts[2].contains("Nella colonna Posizione")) << texts[2].toStdString();
}

TEST_F(FieldExportTest, PlaceholdersStopAtAFailedBracketAndAfterThirtyOneReplacements)
{
    // Answers with the table and row it was asked for, so the result shows where each tag leads:
    // TS to table 1, TD to 2, TT to 3 and CE to 4.
    const ExportValueSource value = [](int table, int row) {
        return QStringLiteral("<%1.%2>").arg(table).arg(row);
    };
    const PlaceholderTags tags = SummaryPlaceholderTags();
    // Each tag reads its number up to the first "]" of the whole text.
    EXPECT_EQ(SubstituteFieldPlaceholders(" [CE1] x [TS3] y [TT2] ", tags, value), "<4.1> x <1.3> y <3.2>");
    // Tags are case sensitive, so "[tt2]" stays. Its bracket is then the first "]" in the text and
    // comes before "[TS3]", whose number can no longer be read, so that tag stays as well.
    EXPECT_EQ(SubstituteFieldPlaceholders("[CE1] x [tt2] y [TS3]", tags, value), "<4.1> x [tt2] y [TS3]");
    // The same block placed at the start: the bracket of "[ts2]" precedes both valid tags, and
    // nothing is replaced.
    EXPECT_EQ(SubstituteFieldPlaceholders("a[ts2]b[TS3]c[CE1]", tags, value), "a[ts2]b[TS3]c[CE1]");
    // Once "[TS3]" is replaced its bracket is gone, so the first "]" left is the one that closes
    // "[TS4]".
    EXPECT_EQ(SubstituteFieldPlaceholders("[TS3][TS4]", tags, value), "<1.3><1.4>");
    // Row 0 and a number that cannot be read both leave the tag as written.
    EXPECT_EQ(SubstituteFieldPlaceholders("[TS0] [TSx]", tags, value), "[TS0] [TSx]");
    QString many;
    // Two tags more than the 31 replacements allowed, so exactly two must remain.
    for (int i = 0; i < 33; ++i)
        many += QStringLiteral("[TD1]");
    const QString replaced = SubstituteFieldPlaceholders(many, tags, value);
    EXPECT_EQ(replaced.count(QStringLiteral("<2.1>")), 31);
    EXPECT_EQ(replaced.count(QStringLiteral("[TD1]")), 2);
}

TEST_F(FieldExportTest, DateCodesRebuildTheDateWithTheSeparator)
{
    bool err = false;
    const QString date = QStringLiteral("05/03/2024");
    // Codes 2 to 9 rebuild the date with the given separator, the even ones with a two-digit year.
    // Codes 0 and 1 return the text as it came, slashes included, although "-" is passed.
    const std::pair<int, const char*> codes[] = {{1, "05/03/2024"}, {2, "05-03-24"},   {3, "05-03-2024"},
                                                 {4, "03-05-24"},   {5, "03-05-2024"}, {6, "24-03-05"},
                                                 {7, "2024-03-05"}, {8, "24-05-03"},   {9, "2024-05-03"},
                                                 {0, "05/03/2024"}};
    for (const auto& [code, expected] : codes)
        EXPECT_EQ(TransformExportDate(date, code, QStringLiteral("-"), err), expected) << code;
    // Checked before the invalid date below, which sets the same flag.
    EXPECT_FALSE(err);
    // The text has the form of a date, but February has no day 31: the marker replaces the value
    // and the flag is raised.
    EXPECT_EQ(TransformExportDate(QStringLiteral("31/02/2024"), 3, {}, err), "**Errore**");
    EXPECT_TRUE(err);
}

}  // namespace
}  // namespace zel
