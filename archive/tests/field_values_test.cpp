/*
 * Checks how the fields of an archive record are cut out of one fixed-width text, written back
 * into it, formatted, filled from placeholders and computed by formulas. Most tests build an
 * archive in memory from a list of field descriptions and run the functions on a record text whose
 * fields sit side by side, so a wrong width shows up in the neighbouring field. Later tests create
 * real record files, then save elements through the formulas and compare memory with disk. The
 * three fixtures build on each other: dates and dialog host first, then an archive with formulas,
 * then a root folder for the files. The code under test also reads shared globals such as today's
 * date, the station name and the current user, so a test sets the ones its result depends on.
 */
#include "archive/field_values.h"
#include "archive/field_writes.h"

#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>

#include <iterator>
#include <string>

namespace zel {
namespace {

using test::AppendTestElement;
using test::MakeTestArchive;
using test::MakeTestRecord;

class FieldValuesTest : public test::ProgramFolderTest {
protected:
    // The base fixture is set up first, then the globals are overwritten. Today is fixed at 5
    // March 2024, which the expected texts of the date placeholders rely on.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Messages shown by the code under test are recorded by this host, so a test can count
        // them and read their text.
        dialogs = &test::InstallScriptedDialogHost();
        TodayDay = 5;
        TodayMonth = 3;
        TodayYear = 2024;
    }

    // Points at the host that InstallScriptedDialogHost returns by reference; the fixture does not
    // delete it.
    test::ScriptedDialogHost* dialogs = nullptr;
};

// ---- reading and writing --------------------------------------------------------------------

TEST_F(FieldValuesTest, FieldSlices)
{
    // Each entry gives the name and width, then the kind (0 text, 1 number, 2 date), a format or
    // input code and, where present, a formula. Fields are numbered from 1.
    ArchiveDescriptor archive = MakeTestArchive({{"Codice", 4}, {"Nome", 8}, {"Prezzo", 6, 1, 12}});
    // Role 3 is mapped to field 2, so the predefined lookups with 3 below must return Nome. Role 4
    // stays unmapped and reads empty.
    archive->DAT.CorrCampiDef3[3] = 2;
    // Widths 4, 8 and 6 split this text into "A01 ", "Rossi   " and "  2,50". The Text functions
    // keep the padding and the Value functions drop it.
    const QString record = QStringLiteral("A01 Rossi     2,50");

    EXPECT_EQ(GetArchiveFieldText(archive.get(), record, 1), "A01 ");
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), record, 1), "A01");
    EXPECT_EQ(GetArchiveFieldText(archive.get(), record, 2), "Rossi   ");
    EXPECT_EQ(GetPredefinedValue(archive.get(), record, 3), "Rossi");
    EXPECT_EQ(GetPredefinedFieldName(archive.get(), 3), "Nome");
    // A role without a field, numbers out of range and no archive read empty.
    EXPECT_EQ(GetPredefinedValue(archive.get(), record, 4), "");
    EXPECT_EQ(GetPredefinedFieldName(archive.get(), 4), "");
    EXPECT_EQ(GetArchiveFieldText(archive.get(), record, 0), "");
    EXPECT_EQ(GetArchiveFieldText(archive.get(), record, 4), "");
    EXPECT_EQ(GetArchiveFieldText(nullptr, record, 1), "");
    EXPECT_EQ(GetArchiveFieldName(archive.get(), 4), "");
    // A shorter record text gives what exists.
    EXPECT_EQ(GetArchiveFieldText(archive.get(), QStringLiteral("A01 Ros"), 2), "Ros");
    EXPECT_EQ(GetArchiveFieldText(archive.get(), QStringLiteral("A01"), 3), "");

    double value = -1;
    EXPECT_TRUE(GetArchiveFieldAsNumber(archive.get(), value, record, 3));
    EXPECT_DOUBLE_EQ(value, 2.5);
    // Preset to -1 again, so the zero below proves that a failed read also sets the output and
    // does not leave the earlier number in it.
    value = -1;
    EXPECT_FALSE(GetArchiveFieldAsNumber(archive.get(), value, record, 9));
    EXPECT_EQ(value, 0);

    // The element functions must give the same slices as the record functions above, and a null
    // element must read as empty.
    ELEM* element = AppendTestElement(*archive, 1, record);
    EXPECT_EQ(GetElementFieldText(archive.get(), element, 2), "Rossi   ");
    EXPECT_EQ(GetElementFieldValue(archive.get(), element, 2), "Rossi");
    EXPECT_EQ(GetElementFieldValueTrim(archive.get(), element, 2), "Rossi");
    EXPECT_EQ(GetElementPredefinedText(archive.get(), element, 3), "Rossi   ");
    EXPECT_EQ(GetElementPredefinedValue(archive.get(), element, 3), "Rossi");
    EXPECT_EQ(GetElementPredefinedValueTrim(archive.get(), nullptr, 3), "");
    EXPECT_TRUE(GetElementFieldAsNumber(archive.get(), value, element, 3));
    EXPECT_DOUBLE_EQ(value, 2.5);
}

TEST_F(FieldValuesTest, SetArchiveFieldTextFitsTheValueIntoItsSlice)
{
    ArchiveDescriptor archive = MakeTestArchive({{"Prima", 4}, {"Nome", 8}, {"Ultima", 4}});
    // The three fields take 4 + 8 + 4 = 16 characters. The "xyz" after them belongs to no field
    // and has to survive each write, as do the neighbours.
    const QString original = QStringLiteral("AAAABBBBBBBBCCCCxyz");

    struct Case {
        const char* value;
        const char* stored;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKL", "ABCDEFGH"},  // 12 characters into 8: cut
        {"abc", "abc     "},           // padded with 5 blanks
        {"  ab\tc\r\n", "abc     "},   // trimmed, control characters removed
        {"", "        "},
    };
    for (const Case& c : cases) {
        QString record = original;
        SetArchiveFieldText(archive.get(), record, QString::fromUtf8(c.value), 2);
        EXPECT_EQ(record, "AAAA" + QString::fromUtf8(c.stored) + "CCCCxyz") << c.value;
    }

    // Out of range: nothing written.
    QString record = original;
    SetArchiveFieldText(archive.get(), record, "zz", 0);
    SetArchiveFieldText(archive.get(), record, "zz", 4);
    SetArchiveFieldText(nullptr, record, "zz", 1);
    EXPECT_EQ(record, original);

    // The leading blanks go before the cut: "Rossi Mario Luigi" cut to 8 gives "Rossi Ma". Cutting
    // first would lose two more letters. For field 7, which does not exist, the value stays as it
    // is, blanks included.
    QString value = "  Rossi Mario Luigi";
    FitToArchiveFieldLength(archive.get(), value, 2);
    EXPECT_EQ(value, "Rossi Ma");
    value = " x ";
    FitToArchiveFieldLength(archive.get(), value, 7);
    EXPECT_EQ(value, " x ");
}

// A value wider than its field: a text keeps its beginning and says it was cut; a number or a date
// is never cut into another one, and a number field takes no infinity: the field keeps what it held
// and the write says so. The run that wrote names the elements.
TEST_F(FieldValuesTest, ValuesWiderThanTheirFieldAreRefusedOrNamedNeverCutSilently)
{
    ArchiveDescriptor archive = MakeTestArchive({{"Nome", 8}, {"Prezzo", 12}, {"Data", 8}});
    // NUMOK decides how a value that is too wide is treated: 1 makes the field a number and 2 a
    // date. Field 1 is left as a text.
    archive->DatiCampi[2].NUMOK = 1;
    archive->DatiCampi[3].NUMOK = 2;
    const QString original = QStringLiteral("Rossi   ") + QStringLiteral("10,00       ") + QStringLiteral("01/02/24");
    struct Case {
        int field;
        const char* value;
        FieldWrite result;
        const char* stored;  // the field afterwards
    };
    // Separators are dropped only when the value does not fit with them. "123.456,78" has 10
    // characters and keeps its dot in a width of 12. "1 000 000 000,5" has 15, and 12 without
    // blanks, so it just fits; "10 000 000 000,5" still needs 13 and is refused. In the 8-wide
    // text field "12 345 678" shrinks to 8 digits, while "1234 5678 9" is not grouped by threes,
    // so its blanks are not taken for separators.
    const Case cases[] = {
        {1, "Bianchi", FieldWrite::Stored, "Bianchi "},
        {1, "Bianchi Mario", FieldWrite::Cut, "Bianchi "},
        {1, "12345678901234", FieldWrite::Refused, "Rossi   "},  // a number in a text field
        {1, "inf", FieldWrite::Stored, "inf     "},              // a word, in a text field
        {2, "123.456,78", FieldWrite::Stored, "123.456,78  "},
        {2, "999.999.999.999,00", FieldWrite::Refused, "10,00       "},
        {2, "12 345 678 901 234", FieldWrite::Refused, "10,00       "},
        // The thousands separators give up first: only digits that do not fit are refused.
        {2, "1 000 000 000,5", FieldWrite::Stored, "1000000000,5"},
        {2, "-10.000.000.000", FieldWrite::Stored, "-10000000000"},
        {2, "10 000 000 000,5", FieldWrite::Refused, "10,00       "},
        {1, "12 345 678", FieldWrite::Stored, "12345678"},
        {1, "1234 5678 9", FieldWrite::Refused, "Rossi   "},  // no groups of three: never guessed
        {2, "inf", FieldWrite::Refused, "10,00       "},
        {2, "-inf", FieldWrite::Refused, "10,00       "},
        {2, "nan", FieldWrite::Refused, "10,00       "},
        {2, "Errore...", FieldWrite::Refused, "10,00       "},
        {2, "", FieldWrite::Stored, "            "},
        {3, "15/03/24", FieldWrite::Stored, "15/03/24"},
        {3, "15/03/2024", FieldWrite::Refused, "01/02/24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in field " + std::to_string(c.field));
        // Each case starts from a fresh copy, so a refused write must show the original content of
        // the field and not that of the case before.
        QString record = original;
        EXPECT_EQ(StoreArchiveFieldText(archive.get(), record, QString::fromUtf8(c.value), c.field), c.result);
        EXPECT_EQ(GetArchiveFieldText(archive.get(), record, c.field), QString::fromUtf8(c.stored));
        // Whatever the outcome, the record keeps its 28 characters; a change in length would shift
        // the fields that follow.
        EXPECT_EQ(record.size(), original.size());
    }

    // A stored write leaves the log clean and its message empty. Refused and cut writes are
    // counted apart and reported on separate lines.
    FieldWriteLog log;
    EXPECT_TRUE(log.Clean());
    EXPECT_TRUE(log.Message("Prezzo").isEmpty());
    log.Note(FieldWrite::Stored, "A1");
    EXPECT_TRUE(log.Clean());
    // Twelve refusals go past the ten names the message lists: the count still says 12, while B11
    // and B12 are replaced by "...".
    for (int i = 1; i <= 12; ++i)
        log.Note(FieldWrite::Refused, QStringLiteral("B%1").arg(i));
    log.Note(FieldWrite::Cut, "C1");
    EXPECT_EQ(log.RefusedCount(), 12);
    EXPECT_EQ(log.CutCount(), 1);
    EXPECT_EQ(log.Message("Prezzo"),
              "Valore non memorizzato perché non entra nel campo \"Prezzo\" o non è un numero: 12 elementi "
              "(B1, B2, B3, B4, B5, B6, B7, B8, B9, B10, ...)\n"
              "Testo troncato alla lunghezza del campo \"Prezzo\": 1 elementi (C1)");
}

// The writer every run uses never cuts a number: the field keeps its value and the run's report,
// open around the writes, names the element by field; a nested report gathers on its own.
TEST_F(FieldValuesTest, TheFieldWriterNamesWhatItCouldNotStoreInTheRunsReport)
{
    ArchiveDescriptor archive = MakeTestArchive({{"Nome", 8}, {"Prezzo", 10}});
    archive->DatiCampi[2].NUMOK = 1;
    // The writes below are not handed this object; they find the report that is open at the time.
    // It therefore has to be alive before the first SetArchiveFieldText.
    FieldWriteReport report;
    QString record = QStringLiteral("Rossi   ") + QStringLiteral("10,00     ");
    // Even without its dots this number takes 15 characters, and the next one 11 without its
    // blanks, so neither fits the 10 of Prezzo. Both leave "10,00" in place, whereas "12,50"
    // afterwards goes in normally.
    SetArchiveFieldText(archive.get(), record, QStringLiteral("999.999.900.000,00"), 2);
    EXPECT_EQ(GetArchiveFieldText(archive.get(), record, 2), "10,00     ");
    SetArchiveFieldText(archive.get(), record, QStringLiteral("12 345 678 901"), 2);
    EXPECT_EQ(GetArchiveFieldText(archive.get(), record, 2), "10,00     ");
    SetArchiveFieldText(archive.get(), record, QStringLiteral("12,50"), 2);
    EXPECT_EQ(GetArchiveFieldText(archive.get(), record, 2), "12,50     ");
    {
        // While this inner report is open it receives the cut of Nome. The outer closing text
        // below lists just the two refusals for Prezzo, so nothing is passed on when the inner one
        // ends.
        FieldWriteReport inner;
        SetArchiveFieldText(archive.get(), record, QStringLiteral("Bianchi Mario"), 1);
        EXPECT_EQ(inner.Closing("Fatto"), "Fatto\nTesto troncato alla lunghezza del campo \"Nome\": 1 elementi (n. 0)");
    }
    EXPECT_FALSE(report.Clean());
    EXPECT_EQ(report.Closing("Aggiornamento terminato"),
              "Aggiornamento terminato\nValore non memorizzato perché non entra nel campo \"Prezzo\" o non è un "
              "numero: 2 elementi (n. 0, n. 0)");
    // Opened while the outer report still holds two refusals, yet it closes with the bare text: a
    // report starts empty and adds no lines when nothing went wrong.
    FieldWriteReport clean;
    EXPECT_EQ(clean.Closing("Operazione Terminata"), "Operazione Terminata");
}

// A character the code page lacks is one '?' on disk, an emoji (two UTF-16 units) included: values
// are cut and padded on that length, so the following fields never shift.
TEST_F(FieldValuesTest, TextOutsideTheCodePageKeepsEveryFieldInPlaceOnDisk)
{
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    // The folder must exist before the archive file is created in it, and the root is given with
    // its closing slash.
    ArchiveRootFolder = path("Dati/Archivi/");
    // Replaces the waiting function with one that returns at once, so a wait requested during the
    // file work does not slow the test.
    SetWaitSecondsHandler([](double) {});
    ArchiveDescriptor archive = MakeTestArchive({{"Codice", 4}, {"Nome", 8}, {"Citta", 6}, {"Note", 5}});
    archive->TP_ARC = 2;

    struct Case {
        QString name;
        QByteArray stored;  // the name's 8 bytes in the record
    };
    // "Bar", the emoji and "1" with their blanks fill 8 UTF-16 units but just 7 bytes on disk, so
    // one blank of padding is still needed. Nine emoji are 18 units and 9 bytes, cut to 8. The
    // accented e and the euro sign do exist in the code page and keep their own bytes. The last
    // literal is split because "\x80" followed directly by "2" would be read as one longer hex
    // escape.
    const Case cases[] = {
        {QStringLiteral("Bar \U0001F600 1"), QByteArray("Bar ? 1 ")},
        {QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"),
         QByteArray("????????")},
        {QStringLiteral("ABCDEFG\U0001F600X"), QByteArray("ABCDEFG?")},
        {QStringLiteral("\u6771\u4EAC\u306E\u5E97"), QByteArray("????    ")},
        {QStringLiteral("Caff\u00E8 \u20AC2"), QByteArray("Caff\xE8 \x80" "2")},
    };
    ASSERT_TRUE(CreateArchiveFile(archive.get(), archive->NOME_ARCH7, 2, false));
    for (const Case& c : cases) {
        // 4 + 8 + 6 + 5 = 23 blanks, the full width of the fields. The writes replace slices of
        // this text and do not lengthen it.
        QString record(23, QLatin1Char(' '));
        SetArchiveFieldText(archive.get(), record, QStringLiteral("A1"), 1);
        SetArchiveFieldText(archive.get(), record, c.name, 2);
        SetArchiveFieldText(archive.get(), record, QStringLiteral("Roma"), 3);
        SetArchiveFieldText(archive.get(), record, QStringLiteral("\u20AC"), 4);
        EXPECT_EQ(record.size(), 23);
        std::int32_t number = 0;
        AppendArchiveRecord(archive.get(), record, number, true);
    }
    // The file is closed before its raw bytes are read back below.
    ASSERT_TRUE(CHIUDI_ARC_REC(archive.get()));

    const QByteArray file = readFile("Dati/Archivi/" + archive->NOME_ARCH7 + ".A1R");
    const int size = RecordSizeOfClass(2);
    ASSERT_EQ(file.size(), qsizetype(std::size(cases)) * size);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QByteArray record = file.mid(qsizetype(i) * size, size);
        // Byte 5 of a stored record holds the text length, 23 here, and the text itself starts at
        // byte 6.
        EXPECT_EQ(quint8(record[5]), 23) << i;
        // Roma and the euro sign come after the name, so they would show any shift caused by a
        // name stored one byte too long or too short.
        EXPECT_EQ(record.mid(6, 23), "A1  " + cases[i].stored + "Roma  \x80    ") << i;
    }
}

// The length is checked after trimming: "  abc  " has 7 characters but is accepted for a maximum
// of 5. A value that is really too long is cut and announced by one message.
TEST_F(FieldValuesTest, TrimValueToMaxLengthComplainsAboutLongValues)
{
    EXPECT_EQ(TrimValueToMaxLength("  abc  ", 5), "abc");
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_EQ(TrimValueToMaxLength("abcdefgh", 5), "abcde");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_TRUE(dialogs->last().request.text.endsWith(" Campo troppo lungo")) << dialogs->last().request.text.toStdString();
}

// A width of 8 has room for a two-digit year, a width of 10 for all four digits. Field 3 does not
// exist and gets the short form.
TEST_F(FieldValuesTest, FormatDateForFieldShortensTheYearInNarrowFields)
{
    ArchiveDescriptor archive = MakeTestArchive({{"Data", 8, 2}, {"Data lunga", 10, 2}});
    QString text;
    FormatDateForField(archive.get(), 5, 4, text, 1, 2008);
    EXPECT_EQ(text, "05/04/08");
    FormatDateForField(archive.get(), 5, 4, text, 2, 2008);
    EXPECT_EQ(text, "05/04/2008");
    FormatDateForField(archive.get(), 5, 4, text, 3, 2008);
    EXPECT_EQ(text, "05/04/08");
}

TEST_F(FieldValuesTest, InputTransforms)
{
    struct Case {
        int kind;
        const char* expected;
    };
    // Kind 3 raises just the first letter of the text, and kind 4 the first letter of each word.
    // Kinds 0 and 6 change nothing. Kind 5, checked below, leaves the article "del" in small
    // letters.
    const Case cases[] = {
        {0, "mario DE rossi"}, {1, "MARIO DE ROSSI"}, {2, "mario de rossi"},
        {3, "Mario de rossi"}, {4, "Mario De Rossi"}, {6, "mario DE rossi"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransformTextCase("mario DE rossi", c.kind), QString::fromUtf8(c.expected)) << c.kind;
    EXPECT_EQ(TransformTextCase("perché è", 1), QString::fromUtf8("PERCHÉ È"));
    EXPECT_EQ(TransformTextCase("   ", 1), "   ");
    EXPECT_EQ(TransformTextCase("VIA DEL CORSO", 5), "Via del Corso");

    // Code 4 works on the text field but is ignored for the number field, although both carry it.
    // An unknown code, 7, and a missing field, 9, also leave the input as typed.
    ArchiveDescriptor archive = MakeTestArchive({{"Nome", 20, 0, 4}, {"Numero", 8, 1, 4}, {"Altro", 5, 0, 7}});
    EXPECT_EQ(ApplyFieldInputTransform(archive.get(), "mario DE rossi", 1), "Mario De Rossi");
    EXPECT_EQ(ApplyFieldInputTransform(archive.get(), "mario DE rossi", 2), "mario DE rossi");
    EXPECT_EQ(ApplyFieldInputTransform(archive.get(), "mario DE rossi", 3), "mario DE rossi");
    EXPECT_EQ(ApplyFieldInputTransform(archive.get(), "mario DE rossi", 9), "mario DE rossi");
}

// ---- placeholders ---------------------------------------------------------------------------

TEST_F(FieldValuesTest, GeneralPlaceholders)
{
    EXPECT_EQ(ExpandGeneralPlaceholders("Fattura [num doc] del [DATA DOC]", "12", "05/03/2024"),
              "Fattura 12 del 05/03/2024");
    StationName = "Cassa 2";
    CurrentCompanyName = "Rossi Srl";
    // The dates count from the day fixed in SetUp. The user name comes out empty here, which is
    // why the expected text ends in a blank.
    EXPECT_EQ(ExpandGeneralPlaceholders("[Data Oggi] [data ieri] [DATA DOMANI] [DATA AVANTIERI] "
                                        "[DATA DOPODOMANI] [POSTAZIONE] [NOME AZIENDA] [NOME UTENTE]",
                                        {}, {}),
              "05/03/2024 04/03/2024 06/03/2024 03/03/2024 07/03/2024 Cassa 2 Rossi Srl ");

    // The time comes from the clock, so it is pinned for this check; 9:07:30 is written as 09:07,
    // without the seconds.
    PinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)));
    EXPECT_EQ(ExpandGeneralPlaceholders("ore [ora oggi]", {}, {}), "ore 09:07");
    UnpinClock();

    // The check ignores case and position. It recognises the document date but not the document
    // number, although the expansion above replaces both.
    EXPECT_TRUE(HasGeneralPlaceholder("  vedi [data doc]"));
    EXPECT_TRUE(HasGeneralPlaceholder("[ORA OGGI]"));
    EXPECT_FALSE(HasGeneralPlaceholder("Fattura [NUM DOC]"));
    EXPECT_FALSE(HasGeneralPlaceholder("[QTA]"));
}

TEST_F(FieldValuesTest, AValueHoldingItsOwnPlaceholderIsReplacedOnce)
{
    EXPECT_EQ(ReplacePlaceholder("a [NOME UTENTE] b [nome utente]", "NOME UTENTE", "[NOME UTENTE]"),
              "a [NOME UTENTE] b [NOME UTENTE]");
    // Inserted text is not searched again. If it were, each [A] would bring in two more and the
    // replacement would not end.
    EXPECT_EQ(ReplacePlaceholder("x[A]y[A]", "A", "[A][A]"), "x[A][A]y[A][A]");
    StationName = "[POSTAZIONE]";
    EXPECT_EQ(ExpandGeneralPlaceholders("Da [postazione]", {}, {}), "Da [POSTAZIONE]");
    // An empty placeholder name leaves the text unchanged.
    EXPECT_EQ(ReplacePlaceholder("abc", "", "x"), "abc");
}

TEST_F(FieldValuesTest, UserPlaceholdersNameTheLoggedUser)
{
    UserAccounts[3].Name = "ROSSI";
    UserAccounts[3].Notes = "Ufficio vendite";
    CurrentUserNumber = 3;
    EXPECT_EQ(ExpandGeneralPlaceholders("[NOME UTENTE] - [note utente]", {}, {}), "ROSSI - Ufficio vendite");
    CurrentUserNumber = 99;
    EXPECT_EQ(ExpandGeneralPlaceholders("[NOME UTENTE]", {}, {}), "Amministratore");
}

TEST_F(FieldValuesTest, BracketHelpers)
{
    EXPECT_EQ(BracketText("Qta"), "[Qta]");
    EXPECT_EQ(BracketText(""), "");
    EXPECT_EQ(BracketTextUpper("Qta"), "[QTA]");
    // This check needs one bracket of each kind, in any order. RemoveBracketedParts is stricter
    // and leaves "a]b[c" alone, because no closing bracket follows the opening one.
    EXPECT_TRUE(HasBracketedPart("a]b["));
    EXPECT_FALSE(HasBracketedPart("[ab"));

    struct Case {
        const char* text;
        const char* expected;
    };
    // A part runs from an opening bracket to the next closing one, with no nesting: in "[a[b]]c"
    // the piece "[a[b]" goes and "]c" remains. An opening bracket that is not closed stays.
    const Case cases[] = {
        {"A [x] B [y", "A  B [y"},
        {"a]b[c", "a]b[c"},
        {"[a][b]c", "c"},
        {"[a[b]]c", "]c"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveBracketedParts(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(FieldValuesTest, FieldReferencesInTexts)
{
    ArchiveDescriptor archive = MakeTestArchive({{"Nome", 10}, {"Sconto", 6}, {"Citta", 10}});
    const QString record = MakeTestRecord(*archive, {{1, "Rossi"}, {2, "10%"}, {3, "Roma"}});

    // The result is the lowest field number referenced, not the first reference in the text:
    // [citta] is field 3 and comes first, yet the answer is 1. Zero means that no field was found.
    EXPECT_EQ(FindArchiveFieldReferencedInText(archive.get(), "vedi [citta] e [nome]"), 1);
    EXPECT_EQ(FindArchiveFieldReferencedInText(archive.get(), "vedi [CITTA"), 0);
    EXPECT_EQ(FindArchiveFieldReferencedInText(archive.get(), "[altro]"), 0);

    // The percent sign of "10%" is dropped when the value is filled in, and the unknown [ignoto]
    // is removed. The blank that stood before it remains at the end.
    EXPECT_EQ(FillArchiveFieldReferences("Sig. [NOME] di [citta], sconto [Sconto] [ignoto]", archive.get(), record),
              "Sig. Rossi di Roma, sconto 10 ");
}

TEST_F(FieldValuesTest, EncodeDigitsWithLetterKey)
{
    // The first ten letters of the key stand for the digits 0 to 9 and the eleventh for the comma:
    // 1, 2, comma, 5, 0 become B, C, K, F, A. Other characters such as the dot and "x" pass
    // through, and a key of five letters leaves the whole text as it was.
    EXPECT_EQ(EncodeDigitsWithLetterKey("COD(ABCDEFGHIJK) 12,50"), "BCKFA");
    EXPECT_EQ(EncodeDigitsWithLetterKey("  COD(ABCDEFGHIJK)3.9x  "), "D.Jx");
    EXPECT_EQ(EncodeDigitsWithLetterKey("COD(ABCDE)"), "COD(ABCDE)");
}

// ---- formulas -------------------------------------------------------------------------------

class FieldFormulaTest : public FieldValuesTest {
protected:
    // QTA, PREZZO, TOTALE (numbers with code 12), A, B (integers), NOTE (text), COSTO ULTIMO.
    ArchiveDescriptor makeArchive(const QString& totalFormula, const QString& noteFormula = {})
    {
        // The total formula goes to field 3 and the note formula to field 6; the tests below use
        // these field numbers.
        return MakeTestArchive({
            {"Qta", 6, 1, 12},
            {"Prezzo", 8, 1, 12},
            {"Totale", 10, 1, 12, totalFormula},
            {"A", 4, 1, 0},
            {"B", 4, 1, 0},
            {"Note", 12, 0, 0, noteFormula},
            {"Costo Ultimo", 8, 1, 12},
        });
    }
};

TEST_F(FieldFormulaTest, FormulasOnSave)
{
    struct Case {
        const char* label;
        const char* formula;
        std::initializer_list<std::pair<int, QString>> values;
        const char* expected;  // the total field after the save, trimmed
    };
    // A leading # recomputes the field at each save; without it the formula fills the field just
    // while it is empty. RISPOS discards a negative result: 5 - 8 leaves the old 4, while 8 - 5
    // stores 3,00. A doubled opening bracket gives a text instead of a sum. When the sum cannot be
    // evaluated, the text with its values filled in is stored, as in "3*(2".
    const Case cases[] = {
        {"always", "#[QTA]*[PREZZO]", {{1, "3"}, {2, "2,50"}}, "7,50"},
        {"always, over a value", "#[QTA]*[PREZZO]", {{1, "3"}, {2, "2,50"}, {3, "99"}}, "7,50"},
        {"only while empty", "[QTA]*[PREZZO]", {{1, "3"}, {2, "2,50"}}, "7,50"},
        {"only while empty, kept", "[QTA]*[PREZZO]", {{1, "3"}, {2, "2,50"}, {3, "99"}}, "99"},
        {"any case", "#[qta]*[Prezzo]", {{1, "3"}, {2, "2,50"}}, "7,50"},
        {"rispos negative keeps", "#RISPOS [A]-[B]", {{3, "4"}, {4, "5"}, {5, "8"}}, "4"},
        {"rispos positive", "#RISPOS [A]-[B]", {{3, "4"}, {4, "8"}, {5, "5"}}, "3,00"},
        {"empty number counts 0", "#[QTA]+[PREZZO]", {{2, "2,50"}}, "2,50"},
        {"zero shown empty", "#[QTA]*[PREZZO]", {{1, "3"}}, ""},
        {"date placeholder", "#[DATA OGGI]", {}, "05/03/2024"},
        {"text formula", "#[[QTA] pezzi", {{1, "3"}}, "3 PEZZI"},
        {"code letters", "#COD(ABCDEFGHIJK) [COSTO ULTIMO]", {{7, "12,50"}}, "BCKFA"},
        {"evaluation error", "#[QTA]*([PREZZO]", {{1, "3"}, {2, "2"}}, "3*(2"},
        {"not applied without [", "#3*2", {}, ""},
        {"percent removed", "#[QTA]*[PREZZO]", {{1, "3%"}, {2, "2"}}, "6,00"},
    };
    for (const Case& c : cases) {
        ArchiveDescriptor archive = makeArchive(QString::fromUtf8(c.formula));
        QString record = MakeTestRecord(*archive, c.values);
        const qsizetype length = record.size();
        ApplyFieldFormulas(archive.get(), record);
        EXPECT_EQ(GetArchiveFieldValue(archive.get(), record, 3), QString::fromUtf8(c.expected)) << c.label;
        EXPECT_EQ(record.size(), length) << c.label;
        // Field 1 is compared with a freshly built record, so a formula that altered its own
        // source, for example by removing the percent sign of "3%" there, would be noticed.
        EXPECT_EQ(GetArchiveFieldValue(archive.get(), record, 1),
                  GetArchiveFieldValue(archive.get(), MakeTestRecord(*archive, c.values), 1))
            << c.label;
    }
}

TEST_F(FieldFormulaTest, EvaluateFieldFormulaResults)
{
    ArchiveDescriptor archive = makeArchive({});
    const QString record = MakeTestRecord(*archive, {{1, "3"}, {2, "2,50"}, {6, "abc"}});
    // A text field gets the text with its references filled in; no arithmetic.
    EXPECT_EQ(EvaluateFieldFormula(6, "", "[QTA]*[PREZZO]", record, archive.get()), "3*2,50");
    EXPECT_EQ(EvaluateFieldFormula(3, "", "   ", record, archive.get()), "   ");
    // The second argument is the field's present value. 3 - 2,50 gives 0,50, but 2,50 - 3 is
    // negative, so RISPOS returns that "1" instead.
    EXPECT_EQ(EvaluateFieldFormula(3, "1", "RISPOS [QTA]-[PREZZO]", record, archive.get()), "0,50");
    EXPECT_EQ(EvaluateFieldFormula(3, "1", "RISPOS [PREZZO]-[QTA]", record, archive.get()), "1");
    // A number field that takes a general placeholder becomes a text, date and all.
    EXPECT_EQ(EvaluateFieldFormula(3, "", "[DATA OGGI]", record, archive.get()), "05/03/2024");
}

TEST_F(FieldFormulaTest, ChainedFormulasSettleAndLoopsStop)
{
    // NOTE depends on TOTALE, which depends on QTA and PREZZO: a second pass settles it.
    ArchiveDescriptor chained = MakeTestArchive({
        {"Note", 12, 0, 1, "#Tot [TOTALE]"},
        {"Qta", 6, 1, 12},
        {"Prezzo", 8, 1, 12},
        {"Totale", 10, 1, 12, "#[QTA]*[PREZZO]"},
    });
    // Note is field 1 and is computed before Totale, field 4, so the first pass sees an empty
    // total. The expected 7,50 can appear in it only after another pass.
    QString record = MakeTestRecord(*chained, {{2, "3"}, {3, "2,50"}});
    ApplyFieldFormulas(chained.get(), record);
    EXPECT_EQ(GetArchiveFieldValue(chained.get(), record, 1), "TOT 7,50");

    // Two fields that feed each other with +1 never agree: 61 passes, each raising both.
    ArchiveDescriptor looping = MakeTestArchive({
        {"A", 6, 1, 0, "#[B]+1"},
        {"B", 6, 1, 0, "#[A]+1"},
    });
    record = MakeTestRecord(*looping, {});
    ApplyFieldFormulas(looping.get(), record);
    // Both fields start empty, which counts as 0. The first pass gives A = 1 and B = 2, the second
    // 3 and 4, so after pass n they hold 2n - 1 and 2n; for n = 61 that is 121 and 122. The pass
    // limit is what ends the loop.
    EXPECT_EQ(GetArchiveFieldValue(looping.get(), record, 1), "121");
    EXPECT_EQ(GetArchiveFieldValue(looping.get(), record, 2), "122");
}

// ---- saving ---------------------------------------------------------------------------------

class SaveElementTest : public FieldFormulaTest {
protected:
    void SetUp() override
    {
        FieldFormulaTest::SetUp();
        // The record files of these tests are created directly in the fixture's own folder.
        ArchiveRootFolder = base();
    }
};

TEST_F(SaveElementTest, SavedFormulaValueIsInMemoryAndOnDisk)
{
    ArchiveDescriptor archive = makeArchive("#[QTA]*[PREZZO]");
    archive->TP_ARC = 7;
    ASSERT_TRUE(CreateArchiveFile(archive.get(), archive->NOME_ARCH7, archive->TP_ARC, true));
    // Appending does not run the formulas: the total of this record stays empty on disk, although
    // 1 * 1 would give 1,00. The check on the untouched first record depends on that.
    QString record = MakeTestRecord(*archive, {{1, "1"}, {2, "1"}});
    std::int32_t number = 41;
    ASSERT_EQ(AppendRecordToArchive(archive.get(), record, number), 0);
    ASSERT_EQ(AppendRecordToArchive(archive.get(), record, number), 1);
    ELEM* element = AppendTestElement(*archive, 41, record);
    // Two equal records were appended, at positions 0 and 1. The element is tied to the second, so
    // a save at the wrong position would show up in the first.
    element->NUM_REC = 1;
    // Any value other than -1 would do; it makes the reset during the save visible.
    element->NumCodAuto = 17;

    EXPECT_TRUE(SaveElementRecord(archive.get(), element, MakeTestRecord(*archive, {{1, "3"}, {2, "2,50"}})));

    EXPECT_EQ(GetElementFieldValue(archive.get(), element, 3), "7,50");
    EXPECT_EQ(element->NumCodAuto, -1);
    // The save opens and closes the file itself, so the count of opens must be back at zero before
    // the test opens the file again.
    EXPECT_EQ(archive->NUM_APRI, 0);
    ASSERT_TRUE(ApriArchivio(archive.get(), true, true));
    const ArchiveRecord stored = ReadArchiveRecordAt(archive.get(), 1);
    REC_254 first;
    ReadArchiveRecord(archive.get(), 0, first);
    CHIUDI_ARC_REC(archive.get());
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), stored.text, 3), "7,50");
    EXPECT_EQ(stored.number, 41);
    EXPECT_FALSE(stored.deleted);
    // Only the saved record changed.
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), first.s, 3), "");
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), first.s, 1), "1");
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(SaveElementTest, UpdateElementRecordWritesInsideTheCallersOpen)
{
    ArchiveDescriptor archive = makeArchive("#[QTA]*[PREZZO]");
    archive->TP_ARC = 7;
    ASSERT_TRUE(CreateArchiveFile(archive.get(), archive->NOME_ARCH7, archive->TP_ARC, true));
    std::int32_t number = 5;
    ASSERT_EQ(AppendRecordToArchive(archive.get(), MakeTestRecord(*archive, {}), number), 0);
    ELEM* element = AppendTestElement(*archive, 5, MakeTestRecord(*archive, {}));

    // UpdateElementRecord relies on the caller for opening and closing, unlike SaveElementRecord.
    // The formula still runs, 2 * 4 = 8,00, and the record is read back before the close.
    ASSERT_TRUE(ApriArchivio(archive.get(), true, false));
    UpdateElementRecord(archive.get(), element, MakeTestRecord(*archive, {{1, "2"}, {2, "4"}}));
    const ArchiveRecord stored = ReadArchiveRecordAt(archive.get(), 0);
    CHIUDI_ARC_REC(archive.get());
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), stored.text, 3), "8,00");
    EXPECT_EQ(GetElementFieldValue(archive.get(), element, 3), "8,00");
}

TEST_F(SaveElementTest, SavingWithoutAnElementChangesNothing)
{
    ArchiveDescriptor archive = makeArchive("#[QTA]*[PREZZO]");
    SaveElementRecord(archive.get(), nullptr, MakeTestRecord(*archive, {}));
    UpdateElementRecord(archive.get(), nullptr, MakeTestRecord(*archive, {}));
    // Each call shows one message, and the I° or II° in its text tells which of the two functions
    // was given no element. No file is created in this test and none is left open.
    ASSERT_EQ(dialogs->shown().size(), 2u);
    EXPECT_TRUE(dialogs->shown()[0].request.text.contains(QString::fromUtf8("Elemento nullo I°")));
    EXPECT_TRUE(dialogs->shown()[1].request.text.contains(QString::fromUtf8("Elemento nullo II°")));
    EXPECT_EQ(archive->NUM_APRI, 0);
}

TEST_F(SaveElementTest, AFailedOpenLeavesTheElementAsTheFileHasIt)
{
    // No record file: the open fails and says so, and the element keeps its old text.
    ArchiveDescriptor archive = makeArchive("#[QTA]*[PREZZO]");
    archive->TP_ARC = 7;
    const QString old = MakeTestRecord(*archive, {{1, "1"}, {2, "1"}});
    ELEM* element = AppendTestElement(*archive, 1, old);
    // The new record must not reach the element before the file is open. Otherwise memory would
    // hold values that were not written to disk.
    EXPECT_FALSE(SaveElementRecord(archive.get(), element, MakeTestRecord(*archive, {{1, "2"}, {2, "4"}})));
    EXPECT_EQ(element->STR_ELEM.text(), old);
    EXPECT_EQ(archive->NUM_APRI, 0);
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_TRUE(dialogs->last().request.text.contains("Nell'apertura dell'archivio"));
}

}  // namespace
}  // namespace zel
