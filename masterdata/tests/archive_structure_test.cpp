// The structure editor: moving, adding, deleting and resizing fields rewrites every record of an
// archive on disk; its limits; binding an added field to a free predefined role; the field choice.
#include "masterdata/archive_structure.h"

#include "archive/archive_load.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/interrupted_structure_rewrite.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/slot_file.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "masterdata/archive_structure_form.h"
#include "masterdata/masterdata_commands.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cstring>
#include <functional>
#include <map>

namespace zel {
namespace {

using test::FieldSpec;
using test::RecordSpec;

// Checks the layout order as a list of old field numbers, one per new position, with 0 standing
// for the field being added. Moving 2 to 5 among six fields gives 1 3 4 5 2 6: the target is the
// position the field ends up at, whichever direction it moves.
TEST(StructureFieldOrder, PositionsOfTheNewLayout)
{
    struct Case {
        // For an addition, field is the position the new field takes, so it may be one more than
        // count: with 4 fields, position 5 appends. target matters just for moves and is 0 in the
        // other cases.
        int mode, count, field, target;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {kStructureMove, 6, 2, 5, {1, 3, 4, 5, 2, 6}},
        {kStructureMove, 6, 5, 2, {1, 5, 2, 3, 4, 6}},
        {kStructureAdd, 4, 3, 0, {1, 2, 0, 3, 4}},
        {kStructureAdd, 4, 5, 0, {1, 2, 3, 4, 0}},
        {kStructureDelete, 4, 2, 0, {1, 3, 4}},
        {kStructureLength, 3, 2, 0, {1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StructureFieldOrder(c.mode, c.count, c.field, c.target), c.order) << c.mode << " " << c.field;
}

// A customers archive on disk: six fields, three live customers and one deleted record.
class StructureRewriteTest : public test::ArchiveFolderTest {
protected:
    // Builds the archive on disk and loads it into the global CustomersArchive, so each test
    // starts from files as well as from a descriptor in memory.
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // The rewrite keeps its dump under this folder, so the folder has to exist before a test
        // asks for a rewrite.
        ASSERT_TRUE(QDir().mkpath(path("Altri/Tmp")));
        // The starts are one-based and follow from the widths: 1, 21, 41, 56, 58, 63, for 72
        // characters in total. Record 2 is the deleted one, and the last live record is number 7
        // so that a code can't be mistaken for a position in the list.
        make({{"Nome", 1, 20}, {"Indirizzo", 21, 20}, {"Citta", 41, 15}, {"Provincia", 56, 2}, {"CAP", 58, 5},
              {"Note", 63, 10}},
             {{1, row({"Rossi Mario", "Via Roma 1", "Milano", "MI", "20100", "primo"})},
              {2, row({"Bianchi", "Via Po 2", "Torino", "TO", "10100", ""}), true},
              {3, row({"Verdi", "Corso Italia 3", "Roma", "RM", "00100", "terzo"})},
              {7, row({"Neri", "Via Larga", "Bari", "BA", "70100", "quarto"})}});
    }
    // The form runner and the customers archive are globals that outlive the fixture, so both are
    // cleared here before the base class takes down its own state.
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        CustomersArchive.reset();
        ArchiveFolderTest::TearDown();
    }

    // Lays the values out as one fixed-width record text. A short value is padded with blanks and
    // a long one is cut to its width, so the next value starts at its field's offset. The widths
    // repeat those given in SetUp, and at most six values may be passed.
    QString row(const std::vector<QString>& values) const
    {
        static const int widths[] = {20, 20, 15, 2, 5, 10};
        QString text;
        for (std::size_t i = 0; i < values.size(); ++i)
            text += values[i].leftJustified(widths[i], u' ', true);
        return text;
    }

    // Writes the structure and the records, then makes a new descriptor and loads it from those
    // files. A test may call it again to replace the standard archive with another one; the caller
    // gives the field starts, which must agree with the lengths.
    void make(const std::vector<FieldSpec>& fields, const std::vector<RecordSpec>& records)
    {
        int total = 0;
        for (const FieldSpec& f : fields)
            total += f.length;
        // The record class comes from the sum of the lengths, and the same value goes to both the
        // structure and the record file, which have to agree on the record size.
        const int recordClass = GetRecordClassOfLength(total);
        writeStructure("CLIENTI", fields, 1, recordClass);
        writeRecords("CLIENTI", recordClass, records, AClienti7);
        NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
        ASSERT_TRUE(LoadArchive(customers(), "CLIENTI", false, true));
    }

    // The pointer belongs to CustomersArchive. It is fetched again at each use because make and
    // several tests build a new descriptor in the course of a test.
    static RecArchivio* customers() { return CustomersArchive.get(); }

    QStringList fieldNames() const
    {
        QStringList names;
        // Field definitions are numbered from 1 to Arita, so slot 0 is not a field.
        for (int n = 1; n <= customers()->Arita; ++n)
            names << customers()->DatiCampi[n].NomeCampo;
        return names;
    }
    // The value of a field in each element, in list order.
    QStringList column(const QString& fieldName) const
    {
        // Looking the field up by name lets a test follow a value after its field has changed
        // number. A name that isn't found leaves 0, which is not a field number, so a test should
        // ask for fields that exist.
        int field = 0;
        for (int n = 1; n <= customers()->Arita; ++n) {
            if (customers()->DatiCampi[n].NomeCampo == fieldName)
                field = n;
        }
        QStringList values;
        // The values are cut out of the element's text with the current definitions, so a wrong
        // start or length shows up here as a wrong value. Trimming drops the padding, which
        // differs as widths change.
        for (const ELEM& element : customers()->Elements)
            values << GetArchiveFieldText(customers(), element.STR_ELEM.text(), field).trimmed();
        return values;
    }
    QList<int> codes() const
    {
        QList<int> list;
        for (const ELEM& element : customers()->Elements)
            list << element.CodiceInt;
        return list;
    }

    // Passes the request through the member change, because the rewrite corrects the request in
    // place: a test can read afterwards the target or length that was really applied.
    bool rewrite(int mode, int field, int target = 0, int length = 0, const QString& name = QString())
    {
        change = StructureChange{mode, field, target, length, name};
        return RewriteArchiveStructure(customers(), change);
    }

    // Holds the last request as the rewrite left it, including a target or length brought down to
    // a limit.
    StructureChange change;
};

TEST_F(StructureRewriteTest, MovesKeepEveryValueWithItsFieldAndTheDeletedRecordDisappears)
{
    ASSERT_TRUE(rewrite(kStructureMove, 2, 5));
    EXPECT_EQ(fieldNames(), QStringList({"Nome", "Citta", "Provincia", "CAP", "Indirizzo", "Note"}));
    EXPECT_EQ(column("Indirizzo"), QStringList({"Via Roma 1", "Corso Italia 3", "Via Larga"}));
    EXPECT_EQ(column("Note"), QStringList({"primo", "terzo", "quarto"}));
    EXPECT_EQ(codes(), QList<int>({1, 3, 7}));
    // The fifth field starts after Nome, Citta, Provincia and CAP: 1 + 20 + 15 + 2 + 5 = 43.
    EXPECT_EQ(customers()->DatiCampi[5].InizioCampo, 1 + 20 + 15 + 2 + 5);

    // Back again: 5 to 2.
    ASSERT_TRUE(rewrite(kStructureMove, 5, 2));
    EXPECT_EQ(fieldNames(), QStringList({"Nome", "Indirizzo", "Citta", "Provincia", "CAP", "Note"}));
    EXPECT_EQ(column("Citta"), QStringList({"Milano", "Roma", "Bari"}));

    // The deleted record is gone from the file; the numbers are the internal codes.
    const auto onDisk = recordsOnDisk("CLIENTI.A1R", customers()->TP_ARC);
    // Four records were written and three remain. This is an ASSERT because the next check reads
    // the third one.
    ASSERT_EQ(onDisk.size(), 3u);
    // The third record still has number 7: dropping record 2 closes the gap in the file without
    // giving the survivors new numbers.
    EXPECT_EQ(onDisk[2].number, 7);
    // The dump is a working copy and must be gone after a successful rewrite.
    EXPECT_FALSE(QFile::exists(StructureDumpPath()));
}

TEST_F(StructureRewriteTest, MovingBeyondTheLastFieldDoesNothing)
{
    const QByteArray before = readFile("Dati/Archivi/CLIENTI.A1R");
    // Target 9 is brought back to 6, the last position. That is where the field already stands, so
    // the call returns false with no message and no write.
    EXPECT_FALSE(rewrite(kStructureMove, 6, 9));
    EXPECT_EQ(change.field, 6);
    EXPECT_EQ(change.target, 6);
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R"), before);
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(StructureRewriteTest, AShortenedFieldIsCutOnlyAfterTheQuestionAndALongerOneKeepsItsText)
{
    // "Rossi Mario" does not fit in 5: the question says how many; a "no" changes nothing.
    const QByteArray before = readFile("Dati/Archivi/CLIENTI.A1R");
    // Answers are queued before the call that asks, since the question is put while the rewrite is
    // running.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(rewrite(kStructureLength, 1, 0, 5));
    EXPECT_EQ(dialogs().last().request.text,
              "Valori del campo \"Nome\" più lunghi di 5 caratteri, che verranno troncati: 1. Confermi");
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R"), before);
    // The definitions in memory must be untouched too; otherwise the loaded archive would no
    // longer match the file.
    EXPECT_EQ(customers()->DatiCampi[1].LunghCampo, 20);
    // Shortened to the longest value (11): nothing is cut, nothing asked.
    dialogs().Clear();
    // No answer is queued here: the empty dialog list below proves that a shortening which cuts
    // nothing goes ahead without a question.
    ASSERT_TRUE(rewrite(kStructureLength, 1, 0, 11));
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_EQ(column("Nome"), QStringList({"Rossi Mario", "Verdi", "Neri"}));
    dialogs().QueueAnswer(kAnswerYes);
    ASSERT_TRUE(rewrite(kStructureLength, 1, 0, 5));
    EXPECT_EQ(column("Nome"), QStringList({"Rossi", "Verdi", "Neri"}));
    EXPECT_EQ(column("Note"), QStringList({"primo", "terzo", "quarto"}));
    // With Nome cut to 5 characters the second field moves from start 21 to 6.
    EXPECT_EQ(customers()->DatiCampi[2].InizioCampo, 6);
    // Lengthening Citta from 15 to 40 brings the total to 82, and the record class must follow
    // that new total.
    ASSERT_TRUE(rewrite(kStructureLength, 3, 0, 40));
    EXPECT_EQ(column("Citta"), QStringList({"Milano", "Roma", "Bari"}));
    EXPECT_EQ(customers()->TP_ARC, GetRecordClassOfLength(5 + 20 + 40 + 2 + 5 + 10));
}

// A number is never cut into another number: a field shortened below the numbers it holds (the CAP)
// is refused, naming how many and which, before anything is asked or written; the archive stays.
TEST_F(StructureRewriteTest, AShortenedFieldThatCannotHoldItsNumbersIsRefusedByName)
{
    const QByteArray before = readFile("Dati/Archivi/CLIENTI.A1R");
    // Three live records hold five-digit values, so a length of 3 fails for all three. The deleted
    // record's 10100 is not counted in the message, which names records 1, 3 and 7 by their codes.
    EXPECT_FALSE(rewrite(kStructureLength, 5, 0, 3));
    ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(" | ").toStdString();
    EXPECT_TRUE(dialogs().texts().first().endsWith(
        "Struttura non modificata: valori che il campo \"CAP\" di 3 caratteri non può tenere (un numero non viene "
        "troncato): 3 (n. 1 \"20100\", n. 3 \"00100\", n. 7 \"70100\")"))
        << dialogs().texts().first().toStdString();
    // The refusal must come before the first write, so the record file is compared byte for byte.
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R"), before);
    EXPECT_EQ(customers()->DatiCampi[5].LunghCampo, 5);
    EXPECT_EQ(column("CAP"), QStringList({"20100", "00100", "70100"}));
    EXPECT_FALSE(QFile::exists(StructureDumpPath()));
}

TEST_F(StructureRewriteTest, DeletingAFieldShiftsTheFollowingDefinitions)
{
    // Marks the field to be deleted and the one after it. After the deletion slot 3 must show the
    // help text of old slot 4, which proves that whole definitions move and not just names and
    // lengths.
    customers()->DatiCampi[3].LFORM = QStringLiteral("@01");
    customers()->DatiCampi[4].LHELP = QStringLiteral("Sigla");
    ASSERT_TRUE(rewrite(kStructureDelete, 3));
    EXPECT_EQ(fieldNames(), QStringList({"Nome", "Indirizzo", "Provincia", "CAP", "Note"}));
    EXPECT_EQ(customers()->DatiCampi[3].LHELP, "Sigla");
    // Six fields became five, so the slot left free at the end must be blank and not keep a second
    // copy of Note.
    EXPECT_TRUE(customers()->DatiCampi[6].NomeCampo.isEmpty());
    EXPECT_EQ(column("CAP"), QStringList({"20100", "00100", "70100"}));
}

TEST_F(StructureRewriteTest, AddingInheritsTheSlotsLookAndAppendingGetsNone)
{
    // Slot 2 is given a look of its own because the new field is inserted there and must take it
    // over from the field it pushes down.
    customers()->DatiCampi[2].NumPgVis = 3;
    customers()->DatiCampi[2].Colore = 0xFF;
    customers()->DatiCampi[2].TpInfo = 1;
    customers()->DatiCampi[7].NumPgVis = 4;  // left over in the free slot
    customers()->DatiCampi[7].Colore = 0xFF00;
    ASSERT_TRUE(rewrite(kStructureAdd, 2, 0, 12, QStringLiteral("Telefono")));
    EXPECT_EQ(fieldNames(), QStringList({"Nome", "Telefono", "Indirizzo", "Citta", "Provincia", "CAP", "Note"}));
    const INF_CAMPI& added = customers()->DatiCampi[2];
    EXPECT_EQ(added.NumPgVis, 3);
    EXPECT_EQ(added.Colore, 0xFF);
    EXPECT_EQ(added.LunghCampo, 12);
    // With no help text in the request, the new field's name serves as its help text.
    EXPECT_EQ(added.LHELP, "Telefono");
    EXPECT_EQ(column("Telefono"), QStringList({"", "", ""}));
    EXPECT_EQ(column("Indirizzo"), QStringList({"Via Roma 1", "Corso Italia 3", "Via Larga"}));

    // A length of 0 is refused by name; 1 is the least.
    EXPECT_FALSE(rewrite(kStructureAdd, 8, 0, 0, QString()));
    EXPECT_TRUE(dialogs().texts().last().endsWith("La lunghezza di un campo deve essere almeno di 1 carattere"));
    // The refused addition must leave the count at 7, so position 8 is still the one just past the
    // end when the next call appends there.
    EXPECT_EQ(customers()->Arita, 7);
    ASSERT_TRUE(rewrite(kStructureAdd, 8, 0, 1, QString()));
    EXPECT_EQ(customers()->Arita, 8);
    const INF_CAMPI& appended = customers()->DatiCampi[8];
    // An empty name is stored as a dash.
    EXPECT_EQ(appended.NomeCampo, "-");
    EXPECT_EQ(appended.LunghCampo, 1);
    // The appended field has no earlier field to inherit from. The look planted in the free slot
    // at the start must not come back in it.
    EXPECT_EQ(appended.NumPgVis, 0);
    EXPECT_EQ(appended.Colore, 0);
    EXPECT_EQ(appended.TpInfo, 0);
    EXPECT_EQ(column("Note"), QStringList({"primo", "terzo", "quarto"}));
}

TEST_F(StructureRewriteTest, LimitsRefuseOrBringDownTheRequest)
{
    // The only field.
    make({{"Unico", 1, 30}}, {{1, "x"}});
    // Deleting the one remaining field would leave a record with no fields, so the request is
    // refused.
    EXPECT_FALSE(rewrite(kStructureDelete, 1));
    EXPECT_TRUE(dialogs().texts().last().endsWith("Esiste un solo campo"));

    // 1200 characters in a 300-character record: 999.
    make({{"A", 1, 50}, {"B", 51, 250}}, {{1, "a"}});
    // The limit met here is that of a single field: 999 + 250 makes 1249, still below the record
    // maximum of 2032. The request is reduced, the user is told, and the rewrite goes on.
    ASSERT_TRUE(rewrite(kStructureLength, 1, 0, 1200));
    EXPECT_EQ(change.length, 999);
    EXPECT_TRUE(dialogs().texts().last().contains("La lunghezza massima di un campo è pari a 999 caratteri"));
    EXPECT_EQ(customers()->DatiCampi[1].LunghCampo, 999);

    // 10 characters at a total of 2030: 2.
    make({{"A", 1, 999}, {"B", 1000, 999}, {"C", 1999, 32}}, {{1, "a"}, {2, "b"}});
    // Here the record is the limit: 999 + 999 + 32 = 2030, which leaves 2032 - 2030 = 2 characters
    // for the new field.
    ASSERT_TRUE(rewrite(kStructureAdd, 4, 0, 10, QStringLiteral("D")));
    EXPECT_EQ(change.length, 2);
    EXPECT_TRUE(dialogs().texts().last().contains("La lunghezza massima di un campo è pari a 2 caratteri"));
    EXPECT_EQ(TotalFieldLength(customers()), 2032);
    EXPECT_EQ(customers()->TP_ARC, GetRecordClassOfLength(2032));
    // At 2032 there is no room left. Bringing the length down would give 0, below the least length
    // of 1, so the addition is refused outright.
    EXPECT_FALSE(rewrite(kStructureAdd, 5, 0, 1, QStringLiteral("E")));
    EXPECT_TRUE(dialogs().texts().last().endsWith("Raggiunta la lunghezza max del record"));
}

TEST_F(StructureRewriteTest, ADumpThatCannotBeReadBackLeavesTheArchiveAsItWas)
{
    const QByteArray records = readFile("Dati/Archivi/CLIENTI.A1R");
    const QByteArray structure = readFile("Dati/Archivi/CLIENTI.A1K");
    // The first pass removes the dump and the second cuts it in half. Both start from the same
    // archive, since a failed pass must leave it unchanged.
    for (const bool truncate : {false, true}) {
        // The rewrite calls this hook at numbered steps. At step 1 the dump is already on disk but
        // has not been read back, which is the moment to spoil it.
        StructureRewriteStep = [truncate](int step) {
            if (step != 1)
                return;
            const QString dump = StructureDumpPath();
            if (!truncate) {
                QFile::remove(dump);
                return;
            }
            QFile file(dump);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.resize(file.size() / 2);
        };
        EXPECT_FALSE(rewrite(kStructureDelete, 2));
        EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R"), records);
        EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1K"), structure);
        EXPECT_EQ(customers()->Arita, 6);
        EXPECT_EQ(column("Indirizzo"), QStringList({"Via Roma 1", "Corso Italia 3", "Via Larga"}));
    }
    // The messages of both passes are still in the list, as nothing clears it between them; this
    // one belongs to the pass that removed the file.
    EXPECT_TRUE(dialogs().texts().join('\n').contains("File FILE_SYS.TMP non presente su disco"));
    // The hook is a global, so it must be cleared or it would act on the rewrites of later tests.
    StructureRewriteStep = nullptr;
    // The dump lies in the temporary folder, not in the process's current folder.
    EXPECT_TRUE(StructureDumpPath().startsWith(path("Altri/Tmp")));
}

TEST_F(StructureRewriteTest, AStructureThatCannotBeSavedPutsTheOldRecordsBack)
{
    const QByteArray records = readFile("Dati/Archivi/CLIENTI.A1R");
    const QByteArray structure = readFile("Dati/Archivi/CLIENTI.A1K");
    // Once the new record file is in place, the structure file is replaced by a folder: it can be
    // neither saved nor put back.
    StructureRewriteStep = [this](int step) {
        if (step != 2)
            return;
        // The file has to go first: a folder can't be created while a file of the same name
        // exists.
        QFile::remove(path("Dati/Archivi/CLIENTI.A1K"));
        QDir().mkpath(path("Dati/Archivi/CLIENTI.A1K"));
    };
    EXPECT_FALSE(rewrite(kStructureDelete, 2));
    StructureRewriteStep = nullptr;
    // The records had already been replaced at step 2, so equal bytes here mean the old file was
    // put back and not merely left alone.
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R"), records);
    // The old structure waits aside, named in the error.
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.SsK"), structure);
    EXPECT_TRUE(dialogs().texts().join('\n').contains("CLIENTI.SsR"));
    // The descriptor goes back to six fields along with the records, even though the old structure
    // file could not be put back.
    EXPECT_EQ(customers()->Arita, 6);

    // Back in place, the next rewrite works and leaves no copies aside.
    QDir(path("Dati/Archivi/CLIENTI.A1K")).removeRecursively();
    writeFile("Dati/Archivi/CLIENTI.A1K", structure);
    ASSERT_TRUE(LoadArchive(customers(), "CLIENTI", false, true));
    ASSERT_TRUE(rewrite(kStructureDelete, 2));
    EXPECT_EQ(column("Note"), QStringList({"primo", "terzo", "quarto"}));
    // The pattern covers both copies, the records in SsR and the structure in SsK.
    EXPECT_TRUE(archiveFiles("*.Ss?").isEmpty());
}

// A rewrite cut at any point of its writes, by a kill or a power cut: the next opening leaves the
// archive whole in the old layout or in the new one, every value with its field, tells the user by
// the archive's name what it did, and leaves no pair of copies aside. A deletion keeps the record
// class (the sizes cannot tell the layouts apart), a lengthened field changes it.
TEST_F(StructureRewriteTest, ARewriteCutBetweenItsWritesIsSettledWholeAtTheNextOpening)
{
    // One rewrite to be cut: its request and the field names expected if the new layout wins.
    struct Case {
        int mode, field, length;
        QStringList newNames;
    };
    // Deleting Indirizzo takes the total from 72 to 52, and both fall in the class between 50 and
    // 100. Lengthening Note from 10 to 150 makes it 212, which needs a larger class.
    const std::vector<Case> cases = {
        {kStructureDelete, 2, 0, {"Nome", "Citta", "Provincia", "CAP", "Note"}},
        {kStructureLength, 6, 150, {"Nome", "Indirizzo", "Citta", "Provincia", "CAP", "Note"}},
    };
    const QStringList oldNames = {"Nome", "Indirizzo", "Citta", "Provincia", "CAP", "Note"};
    const QString archives = path("Dati/Archivi");
    // The same seed builds the states, picks those to check and is printed with them, so a failing
    // run can be repeated.
    const quint64 seed = test::CrashSeed();
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
        ASSERT_TRUE(LoadArchive(customers(), "CLIENTI", false, true));
        // The snapshot is taken before the log starts. The crash states are built from these files
        // plus the logged operations, so it must show the folder as it was before the first of
        // them.
        const test::FolderFiles before = test::ReadFolderFiles(archives);
        test::FileOperationLog log;
        ASSERT_TRUE(rewrite(c.mode, c.field, 0, c.length));
        // Logging ends before the states are written to the folder, so that the test's own writes
        // don't count as part of the rewrite.
        log.Stop();
        const test::CrashStates crash = test::BuildCrashStates(archives, before, log.operations(), seed, 8);
        // A few dozen states, each cheap to open: all of them, so that every kind of cut is met.
        const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 100);
        test::PrintCrashStates("structure rewrite", crash, checked, seed);
        std::map<InterruptedRewriteOutcome, int> outcomes;
        int failures = 0;
        // Stops after three failures, as one defect could otherwise fill the output with similar
        // states.
        for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
            const std::size_t s = checked[k];
            SCOPED_TRACE("state " + std::to_string(s) + " of " + std::to_string(crash.states.size()));
            test::WriteFolderFiles(archives, crash.states[s]);
            dialogs().Clear();
            // A new descriptor stands for a program just started, with nothing remembered from the
            // rewrite that was cut. Settling comes before loading, so that the load reads a
            // consistent pair of files.
            NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
            const InterruptedRewriteOutcome outcome = SettleInterruptedStructureRewrite(customers());
            ++outcomes[outcome];
            const bool loaded = LoadArchive(customers(), "CLIENTI", false, true);
            const QStringList names = fieldNames();
            // The names must match one of the two layouts exactly, and the values are read through
            // that layout, so new records under an old structure would fail. Indirizzo is checked
            // just where it exists, because the deletion removes it in the new layout.
            const bool whole = loaded && (names == oldNames || names == c.newNames)
                               && column("Nome") == QStringList({"Rossi Mario", "Verdi", "Neri"})
                               && column("Note") == QStringList({"primo", "terzo", "quarto"})
                               && (!names.contains("Indirizzo")
                                   || column("Indirizzo") == QStringList({"Via Roma 1", "Corso Italia 3", "Via Larga"}))
                               && codes() == QList<int>({1, 3, 7});
            // One copy left alone is accepted; what must not remain is the records copy and the
            // structure copy together.
            const bool copiesGone = archiveFiles("CLIENTI.SsR").isEmpty() || archiveFiles("CLIENTI.SsK").isEmpty();
            // Whatever the outcome other than None, the user must get exactly one message, and it
            // must contain the archive's name.
            const bool told = outcome == InterruptedRewriteOutcome::None
                              || (dialogs().texts().size() == 1 && dialogs().texts()[0].contains("CLIENTI"));
            if (!whole || !copiesGone || !told) {
                ++failures;
                ADD_FAILURE() << "outcome " << int(outcome) << " fields " << names.join(',').toStdString()
                              << " copies gone " << copiesGone << " told " << dialogs().texts().join(" | ").toStdString();
            }
        }
        // The states cover a rewrite not begun, one to put back and one complete.
        EXPECT_GT(outcomes[InterruptedRewriteOutcome::Restored], 0);
        EXPECT_GT(outcomes[InterruptedRewriteOutcome::Completed], 0);
        EXPECT_EQ(outcomes[InterruptedRewriteOutcome::LeftDamaged], 0);
        // Back to the archive before the rewrite for the next case.
        test::WriteFolderFiles(archives, before);
    }
}

// A station that finds copies aside while another station holds the archive touches nothing and
// names the archive; once the slot is free the copies are put back.
TEST_F(StructureRewriteTest, CopiesFoundWhileAnotherStationHoldsTheArchiveAreLeftAndNamed)
{
    const QByteArray records = readFile("Dati/Archivi/CLIENTI.A1R");
    const QByteArray structure = readFile("Dati/Archivi/CLIENTI.A1K");
    // The rewrite cut once its new record file was in place.
    StructureRewriteStep = [this](int step) {
        // Throwing out of step 2 stands for a process that dies there: the new records are in
        // place, the structure is still the old one, and the copies stay aside.
        if (step == 2)
            throw IoError(QStringLiteral("Scrittura"), path("Dati/Archivi/CLIENTI.A1K"), 5);
    };
    EXPECT_THROW(rewrite(kStructureDelete, 2), IoError);
    StructureRewriteStep = nullptr;
    const QByteArray cutRecords = readFile("Dati/Archivi/CLIENTI.A1R");
    // Confirms that the cut came after the record file was replaced; otherwise the checks below
    // would have nothing to put back.
    ASSERT_NE(cutRecords, records);
    ASSERT_EQ(readFile("Dati/Archivi/CLIENTI.SsR"), records);

    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 2;
    // Has to run before setSlot, which edits the slot file InfoMu.dat in place.
    ASSERT_TRUE(CreaRecMultiUt());
    // Station 1, running, holds the customers' slot.
    auto setSlot = [this](std::int32_t value) {
        // Slots are four-byte integers placed one after the other, so the customers' slot begins
        // at byte 4 * kSlotCustomers. The rest of the file is written back as it was.
        QByteArray slotFile = readFile("Dati/Archivi/InfoMu.dat");
        std::memcpy(slotFile.data() + 4 * kSlotCustomers, &value, 4);
        writeFile("Dati/Archivi/InfoMu.dat", slotFile);
    };
    setSlot(10000);
    dialogs().Clear();
    NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
    EXPECT_EQ(SettleInterruptedStructureRewrite(customers()), InterruptedRewriteOutcome::LeftInUse);
    // The records must stay in their half-finished state while the archive is held: putting the
    // old ones back would change the file under the other station.
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R"), cutRecords);
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.SsK"), structure);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("CLIENTI (copie in ")) << dialogs().texts()[0].toStdString();

    setSlot(0);
    dialogs().Clear();
    // The same descriptor is tried again with the slot free, which shows that the earlier refusal
    // did not spoil a later repair.
    EXPECT_EQ(SettleInterruptedStructureRewrite(customers()), InterruptedRewriteOutcome::Restored);
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R"), records);
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1K"), structure);
    EXPECT_TRUE(archiveFiles("*.Ss?").isEmpty());
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("ripristinati") && dialogs().texts()[0].contains("CLIENTI"));
    ASSERT_TRUE(LoadArchive(customers(), "CLIENTI", false, true));
    EXPECT_EQ(customers()->Arita, 6);
    EXPECT_EQ(column("Indirizzo"), QStringList({"Via Roma 1", "Corso Italia 3", "Via Larga"}));
    // The mode is a global and would otherwise carry over into the tests that follow.
    MultiUserMode = false;
}

// The form through its entry; act runs while it is shown.
class StructureFormTest : public StructureRewriteTest {
protected:
    // Registers the script first and then opens the editor, which runs the script in place of a
    // user. The action gets the form already shown, as real clicks need a visible window.
    void run(int mode, std::function<void(TFormArchst&)> action)
    {
        test::ScriptModalForm<TFormArchst>([action](TFormArchst& form) {
            form.show();
            action(form);
            // An action may leave the form open, for instance after a refused confirmation.
            // Rejecting it here ends the dialog without applying anything more.
            if (form.isVisible())
                form.reject();
            return form.result();
        });
        ShowArchiveStructureEditor(customers(), mode);
    }
    // The rectangle is in viewport coordinates, so the clicks go to the grid's viewport and not to
    // the grid itself. Column 1 must hold an item in that row.
    static QPoint rowCentre(QTableWidget* grid, int row)
    {
        return grid->visualItemRect(grid->item(row, 1)).center();
    }
};

TEST_F(StructureFormTest, AddingAPredefinedFieldByTypingItsNameBindsTheRole)
{
    // An entry of 0 means that no field has the role; otherwise the entry is the number of the
    // field bound to it.
    ASSERT_EQ(customers()->DAT.CorrCampiDef3[1], 0);  // "Ragione Sociale" is free
    run(kStructureAdd, [&](TFormArchst& form) {
        EXPECT_EQ(form.windowTitle(), "Modifica Struttura Archivio Clienti");
        // A heading row, the six fields and one extra row for appending make 8, so row numbers
        // equal field numbers.
        EXPECT_EQ(form.StringGrid1->rowCount(), 8);
        EXPECT_EQ(form.EditNumCampo->value(), 7);  // the added last row
        EXPECT_FALSE(form.LabelAvviso->isVisible());
        EXPECT_TRUE(form.GroupBoxPredefiniti->isVisible());
        EXPECT_GE(form.ComboPredefiniti->findText("Ragione Sociale"), 0);
        EXPECT_EQ(form.ComboPredefiniti->findText("Indirizzo"), -1);  // bound already
        // Choosing row 2 turns the appending into an insertion before Indirizzo, and the notice
        // hidden until now appears.
        test::RealClick(form.StringGrid1->viewport(), rowCentre(form.StringGrid1, 2));
        EXPECT_EQ(form.EditNumCampo->value(), 2);
        EXPECT_TRUE(form.LabelAvviso->isVisible());
        form.EditNome->setFocus();
        form.EditNome->selectAll();
        // Typed in lower case with blanks around it, to show that the predefined name is
        // recognised regardless of case and outer blanks. The field keeps the typed case but loses
        // the blanks.
        test::RealKeyClicks(form.EditNome, " ragione sociale ");
        form.EditLunghezza->setValue(30);
        test::RealClick(form.BitBtnOk);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(customers()->DatiCampi[2].NomeCampo, "ragione sociale");
    EXPECT_EQ(customers()->DAT.CorrCampiDef3[1], 2);
    EXPECT_EQ(column("Indirizzo"), QStringList({"Via Roma 1", "Corso Italia 3", "Via Larga"}));
    EXPECT_TRUE(GetSessionLogBuffer(1).contains("Aggiungi un campo \"ragione sociale\""));
    // Re-read from its file: the binding stays.
    LoadNomeCampiDef(customers());
    EXPECT_EQ(customers()->DAT.CorrCampiDef3[1], 2);
}

TEST_F(StructureFormTest, ThePredefinedButtonCopiesNameWidthAndKind)
{
    run(kStructureAdd, [&](TFormArchst& form) {
        form.ComboPredefiniti->setCurrentIndex(form.ComboPredefiniti->findText("Ragione Sociale"));
        test::RealClick(form.BitBtnPredefinito);
        EXPECT_EQ(form.EditNome->text(), "Ragione Sociale");
        // The width comes from the predefined field. OK is not pressed, so run closes the form and
        // the archive keeps its six fields.
        EXPECT_EQ(form.EditLunghezza->value(), 45);
    });
    EXPECT_EQ(customers()->Arita, 6);  // closed without adding
}

TEST_F(StructureFormTest, ADeletionNotConfirmedChangesAndLogsNothing)
{
    // The log is compared as a whole afterwards, so an entry written before the confirmation would
    // be noticed.
    const QString log = GetSessionLogBuffer(1);
    dialogs().QueueAnswer(kAnswerNo);
    run(kStructureDelete, [&](TFormArchst& form) {
        test::RealClick(form.StringGrid1->viewport(), rowCentre(form.StringGrid1, 3));
        EXPECT_EQ(form.EditLunghezza->value(), 15);
        test::RealClick(form.BitBtnOk);
        // A "no" returns to the form instead of closing it, so the user can choose another field.
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_EQ(customers()->Arita, 6);
    EXPECT_EQ(GetSessionLogBuffer(1), log);
    EXPECT_TRUE(dialogs().texts().contains("Confermi cancellazione campo"));
}

TEST_F(StructureFormTest, InSuccessionTheDialogStaysOpenAndMultiUserModeAdvisesARestart)
{
    MultiUserMode = true;
    IsServerStation = true;
    StationCount = 3;
    StationNumber = 1;
    RetryLimit = 5;
    ASSERT_TRUE(CreaRecMultiUt());
    run(kStructureMove, [&](TFormArchst& form) {
        form.CheckBoxSuccessione->setChecked(true);
        // In move mode the first click picks the field and the second its final position, so the
        // order of these two clicks matters.
        test::RealClick(form.StringGrid1->viewport(), rowCentre(form.StringGrid1, 1));
        test::RealClick(form.StringGrid1->viewport(), rowCentre(form.StringGrid1, 3));
        EXPECT_EQ(form.EditNumCampo->value(), 1);
        EXPECT_EQ(form.EditPosFinale->value(), 3);
        EXPECT_EQ(form.LabelNomeDest->text(), "Citta");
        test::RealClick(form.BitBtnOk);
        EXPECT_TRUE(form.isVisible());
        // With the dialog still open the grid must already show the new order, because the next
        // move is chosen from it: Nome is now in row 3.
        EXPECT_EQ(GridCellText(form.StringGrid1, 3, 1), "Nome");
    });
    MultiUserMode = false;
    EXPECT_EQ(fieldNames(), QStringList({"Indirizzo", "Citta", "Nome", "Provincia", "CAP", "Note"}));
    EXPECT_TRUE(dialogs().texts().contains("Attenzione. E' consigliabile riavviare il programma sui client"));
}

TEST_F(StructureFormTest, TheChoiceModeEmptiesItsResultsAndTakesADoubleClickedRow)
{
    // Old results are planted so that closing without a choice can be told apart from a choice:
    // the caller must find both texts empty.
    ChosenFieldNumberText = "9";
    ChosenFieldName = "vecchio";
    run(kStructureChoose, [&](TFormArchst& form) {
        EXPECT_EQ(form.windowTitle(), "Scelta Campo Archivio Clienti");
        EXPECT_FALSE(form.CheckBoxSuccessione->isVisible());
        test::RealClick(form.BitBtnChiudi);
    });
    EXPECT_TRUE(ChosenFieldNumberText.isEmpty());
    EXPECT_TRUE(ChosenFieldName.isEmpty());

    run(kStructureChoose, [&](TFormArchst& form) {
        // A double click picks the row and closes the form at once. Row 4 is field 4, and its
        // number is returned as text.
        test::RealDoubleClick(form.StringGrid1->viewport(), rowCentre(form.StringGrid1, 4));
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(ChosenFieldNumberText, "4");
    EXPECT_EQ(ChosenFieldName, "Provincia");
}

TEST_F(StructureFormTest, TheTotalLabelShowsTheRecordSizeLineOnADoubleClick)
{
    run(kStructureLength, [&](TFormArchst& form) {
        // The total is that of the six fields: 20 + 20 + 15 + 2 + 5 + 10 = 72.
        EXPECT_EQ(form.LabelTotale->text(), "Lunghezza totale campi = 72 caratteri (max 2032)");
        test::RealDoubleClick(form.LabelTotale);
        EXPECT_EQ(form.HelpPage(), "archivi2\\modifica_campi.html");
    });
    // The sizes in the message are the record lengths available; a total of 72 lies between 50 and
    // 100.
    EXPECT_EQ(dialogs().texts().last(),
              "Totale 72 (50-100-130-160-190-220-254-384-508-638-762-892-1016-1524-2032)");
}

}  // namespace
}  // namespace zel
