// Text import of master data: the delimited field rule, the ".fpi" parameter file, runs over small
// generated files into archives on disk, and the METEL preset.
#include "shell/text_import.h"

#include "archive/archive_load.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/record_appends.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_file_window.h"
#include "core/windows1252.h"
#include "testsupport/crash_states.h"
#include "testsupport/failing_flushes.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <sys/resource.h>

#include <csignal>

#include <vector>

namespace zel {
namespace {

TEST(DelimitedField, TheFieldsOfALine)
{
    struct Case {
        QString line;
        int n;
        QString delimiter, qualifier, value;
    };
    const std::vector<Case> cases = {
        {"\"Rossi, Mario\",123", 1, ",", "\"", "Rossi, Mario"},
        {"\"Rossi, Mario\",123", 2, ",", "\"", "123"},
        {"a;b", 3, ";", "", ""},
        {"a;b", 0, ";", "", ""},
        {"  x \t y", 1, "\t", "", "x"},
        {"no\"te,2", 1, ",", "\"", "note"},
        {"intera riga", 1, "", "", "intera riga"},
        {"'a'|'b'", 2, "|", "'", "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelimitedField(c.line, c.n, c.delimiter, c.qualifier), c.value) << c.line.toStdString() << c.n;
    EXPECT_EQ(ImportDelimiter(2), "\t");
    EXPECT_EQ(ImportDelimiter(9), "|");
    EXPECT_EQ(ImportDelimiter(0), "");
}

// A customers archive (code, name, VAT number, town, turnover) and an articles archive (code,
// description, price, VAT, unit, pieces), both on disk and empty.
class TextImportTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        ThousandsSeparatorMode = 2;
        writeStructure("CLIENTI",
                       {{"Codice", 1, 8}, {"Nome", 9, 30}, {"Partita IVA", 39, 11}, {"Citta", 50, 20},
                        {"Fatturato", 70, 12, 1, 12}},
                       1, GetRecordClassOfLength(81));
        writeRecords("CLIENTI", GetRecordClassOfLength(81), {}, AClienti7);
        NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
        ASSERT_TRUE(LoadArchive(customers(), "CLIENTI", false, true));
        customers()->DAT.NomeElementi2p = "Clienti";
        customers()->DAT.CorrCampiDef3 = {};
        customers()->DAT.CorrCampiDef3[1] = 2;
        customers()->DAT.CorrCampiDef3[9] = 3;
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        CustomersArchive.reset();
        ArticlesArchive.reset();
        ArchiveFolderTest::TearDown();
    }
    static RecArchivio* customers() { return CustomersArchive.get(); }
    // The customers' file emptied and loaded again, with the roles of the set-up.
    void emptyCustomers()
    {
        writeRecords("CLIENTI", GetRecordClassOfLength(81), {}, AClienti7);
        ASSERT_TRUE(LoadArchive(customers(), "CLIENTI", false, true));
        customers()->DAT.NomeElementi2p = "Clienti";
        customers()->DAT.CorrCampiDef3 = {};
        customers()->DAT.CorrCampiDef3[1] = 2;
        customers()->DAT.CorrCampiDef3[9] = 3;
    }

    void makeArticles()
    {
        writeStructure("ARTICOLI",
                       {{"Codice", 1, 16}, {"Barre", 17, 13}, {"Descrizione", 30, 43}, {"Prezzo 1", 73, 12, 1, 12},
                        {"IVA", 85, 3}, {"Unita", 88, 3}, {"Pezzi", 91, 5}},
                       2, GetRecordClassOfLength(95));
        writeRecords("ARTICOLI", GetRecordClassOfLength(95), {}, AArticoli78);
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, "ARTICOLI");
        ASSERT_TRUE(LoadArchive(ArticlesArchive.get(), "ARTICOLI", false, true));
        ArticlesArchive->DAT.NomeElementi2p = "Articoli";
        auto& roles = ArticlesArchive->DAT.CorrCampiDef3;
        roles = {};
        roles[1] = 1;
        roles[2] = 2;
        roles[3] = 3;
        roles[6] = 4;
        roles[5] = 5;
        roles[4] = 6;
        roles[42] = 7;
    }

    // A delimited set-up of the customers: ";" between code, name, VAT number and turnover.
    TextImportSetup customerSetup(const QString& file)
    {
        TextImportSetup setup;
        setup.newElements = true;
        InitialiseImportGrid(customers(), setup);
        setup.dataFile = path(file);
        setup.delimiter = 3;
        setup.grid[1][kImportColumnPosition] = "1";
        setup.grid[2][kImportColumnPosition] = "2";
        setup.grid[3][kImportColumnPosition] = "3";
        setup.grid[5][kImportColumnPosition] = "4";
        setup.grid[4][kImportColumnInitialise] = "S";
        setup.grid[4][kImportColumnValue] = "Milano";
        return setup;
    }
    void writeLines(const QString& file, const QStringList& lines)
    {
        writeFile(file, EncodeWindows1252(lines.join("\r\n") + "\r\n"));
    }
    QStringList column(RecArchivio* archive, int field) const
    {
        QStringList values;
        const QString name = archive->NOME_ARCH7 + ".A1R";
        for (const ArchiveRecord& r : recordsOnDisk(name, archive->TP_ARC))
            values << GetArchiveFieldText(archive, r.text, field).trimmed();
        return values;
    }
};

TEST_F(TextImportTest, OnlyTheNewLinesOfASecondImportAreAdded)
{
    writeLines("clienti.txt", {"C1;Rossi Mario;01234567890;1234,5", "C2;Bianchi;;", "", "C3;Città Srl;;"});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.keyChoice = 1;  // by name
    TextImportRun first(customers(), setup);
    ASSERT_TRUE(first.ImportaAggiorna());
    EXPECT_EQ(first.LinesRead(), 3);
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi Mario", "Bianchi", "Città Srl"}));
    EXPECT_EQ(column(customers(), 4), QStringList({"Milano", "Milano", "Milano"}));
    EXPECT_EQ(column(customers(), 5), QStringList({"1234,50", "", ""}));
    EXPECT_EQ(first.Results(), QStringList({"Inizio - Importa Nuovi Clienti", "01 - 01: Rossi Mario",
                                            "02 - 02: Bianchi", "03 - 03: Città Srl", "Fine - Importa Nuovi Clienti"}));
    EXPECT_EQ(dialogs().texts().last(), "Operazione Terminata");

    writeLines("clienti.txt", {"C1;ROSSI MARIO ;;", "C4;Verdi;;", "C4;Verdi;;"});
    TextImportRun second(customers(), setup);
    ASSERT_TRUE(second.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi Mario", "Bianchi", "Città Srl", "Verdi"}));
    EXPECT_EQ(customers()->Elements.size(), 4u);

    // A turnover too wide for its field is never stored as its first digits while the run says it
    // is done: the field stays empty and the closing message names the customer.
    writeLines("clienti.txt", {"C5;Neri;;123456789012345"});
    TextImportRun third(customers(), setup);
    ASSERT_TRUE(third.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2).last(), "Neri");
    EXPECT_EQ(column(customers(), 5).last(), "");
    EXPECT_TRUE(dialogs().texts().last().contains(
        "Operazione Terminata\nValore non memorizzato perché non entra nel campo \"Fatturato\""))
        << dialogs().texts().last().toStdString();
}

TEST_F(TextImportTest, AnUnassignedKeyInsertsEveryLineAndAVeryLargeRunKnowsItsOwnKeys)
{
    writeLines("clienti.txt", {"C1;Rossi;;", "C1;Rossi;;"});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.keyChoice = 0;  // role 8, no field
    TextImportRun unassigned(customers(), setup);
    ASSERT_TRUE(unassigned.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2).size(), 2);

    // By name, in a run that counts as very large: new elements are not kept in memory, yet the
    // second line of the same key is not inserted again.
    NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
    writeRecords("CLIENTI", customers()->TP_ARC == 0 ? GetRecordClassOfLength(81) : GetRecordClassOfLength(81), {},
                 AClienti7);
    ASSERT_TRUE(LoadArchive(customers(), "CLIENTI", false, true));
    customers()->DAT.NomeElementi2p = "Clienti";
    customers()->DAT.CorrCampiDef3 = {};
    customers()->DAT.CorrCampiDef3[1] = 2;
    setup.keyChoice = 1;
    TextImportRun veryLarge(customers(), setup);
    veryLarge.lineCount = 20000;
    ASSERT_TRUE(veryLarge.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi"}));
    EXPECT_TRUE(veryLarge.Results().size() == 2);  // no per-element lines in a large run
    EXPECT_EQ(customers()->Elements.size(), 1u);   // reloaded at the end
}

// The records of a run go to the file a block at a time: each new element kept in memory holds the
// place, the number and the text that a load of the archive gives it, in a run of any size.
TEST_F(TextImportTest, NewElementsHoldWhatALoadOfTheFileGivesThem)
{
    writeLines("clienti.txt", {"C1;Rossi Mario;01234567890;1234,5", "C2;Bianchi;;", "C3;Città Srl;;7"});
    for (const int lines : {-1, 5000}) {
        SCOPED_TRACE(lines);
        writeRecords("CLIENTI", GetRecordClassOfLength(81), {}, AClienti7);
        NewArchiveDescriptor(CustomersArchive, AClienti7, "CLIENTI");
        ASSERT_TRUE(LoadArchive(customers(), "CLIENTI", false, true));
        customers()->DAT.NomeElementi2p = "Clienti";
        customers()->DAT.CorrCampiDef3 = {};
        customers()->DAT.CorrCampiDef3[1] = 2;
        TextImportRun run(customers(), customerSetup("clienti.txt"));
        run.lineCount = lines;
        ASSERT_TRUE(run.ImportaAggiorna());
        ArchiveDescriptor loaded;
        NewArchiveDescriptor(loaded, AClienti7, "CLIENTI");
        ASSERT_TRUE(LoadArchive(loaded.get(), "CLIENTI", false, true));
        ASSERT_EQ(customers()->Elements.size(), 3u);
        ASSERT_EQ(loaded->Elements.size(), 3u);
        auto kept = customers()->Elements.begin();
        for (const ELEM& read : loaded->Elements) {
            EXPECT_EQ(kept->STR_ELEM.text(), read.STR_ELEM.text());
            EXPECT_EQ(kept->NUM_REC, read.NUM_REC);
            EXPECT_EQ(kept->CodiceInt, read.CodiceInt);
            ++kept;
        }
    }
}

// The archive counts each new element once, as a load of the file counts it, in a run that holds
// the archive and in one that takes it line by line; and a second run goes on from that count.
TEST_F(TextImportTest, TheElementCountIsWhatALoadOfTheFileGives)
{
    writeLines("clienti.txt", {"C1;Rossi;;", "C2;Bianchi;;", "C3;Verdi;;"});
    for (const bool confirmEach : {false, true}) {
        SCOPED_TRACE(confirmEach);
        emptyCustomers();
        TextImportSetup setup = customerSetup("clienti.txt");
        setup.importAll = 1;
        setup.confirmEach = confirmEach;
        dialogs().SetDefaultAnswer(kAnswerYes);
        for (int run = 1; run <= 2; ++run) {
            TextImportRun import(customers(), setup);
            ASSERT_TRUE(import.ImportaAggiorna());
            ArchiveDescriptor loaded;
            NewArchiveDescriptor(loaded, AClienti7, "CLIENTI");
            ASSERT_TRUE(LoadArchive(loaded.get(), "CLIENTI", false, true));
            EXPECT_EQ(loaded->NUM_EL_ARCH, 3 * run);
            EXPECT_EQ(customers()->NUM_EL_ARCH, loaded->NUM_EL_ARCH);
            EXPECT_EQ(customers()->Elements.size(), std::size_t(3 * run));
        }
    }
}

// No question comes while the run holds the archive: neither the confirmation of a line in a large
// run nor the numeric error of a run that asks nothing line by line. The run stays whole: every line
// before and after the question is written once, and memory holds what the file holds.
TEST_F(TextImportTest, NoQuestionComesWhileTheArchiveIsHeld)
{
    struct Case {
        const char* name;
        bool confirmEach;
        int lineCount;
        bool newElements;
        std::size_t questions;
    };
    const std::vector<Case> cases = {
        {"confirmations of a large run", true, 5000, true, 5},
        {"numeric error of a small run", false, -1, true, 1},
        {"numeric error of a large run", false, 5000, true, 1},
        {"numeric error of an update", false, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyCustomers();
        writeLines("clienti.txt", c.newElements ? QStringList{"C1;Rossi;;1", "C2;Bianchi;;2", "C3;Verdi;;x", "C4;Neri;;4"}
                                                : QStringList{"C1;Rossi;;", "C2;Bianchi;;", "C3;Verdi;;", "C4;Neri;;"});
        TextImportSetup setup = customerSetup("clienti.txt");
        setup.importAll = 1;
        if (!c.newElements) {
            TextImportRun first(customers(), setup);
            ASSERT_TRUE(first.ImportaAggiorna());
            setup.newElements = false;
            setup.keyChoice = 1;  // by name
            writeLines("clienti.txt", {"C1;Rossi;;10", "C2;Bianchi;;20", "C3;Verdi;;x", "C4;Neri;;40"});
        }
        setup.confirmEach = c.confirmEach;
        std::vector<int> opensAtQuestions;
        dialogs().Clear();
        for (int i = 0; i < 8; ++i)
            dialogs().QueueScript([&](const DomandRequest& request) {
                if (request.text.contains("confermi") || request.text.contains("continuo"))
                    opensAtQuestions.push_back(customers()->NUM_APRI);
                return DomandResult{kAnswerYes, false};
            });
        TextImportRun run(customers(), setup);
        run.lineCount = c.lineCount;
        ASSERT_TRUE(run.ImportaAggiorna());
        EXPECT_EQ(opensAtQuestions.size(), c.questions) << dialogs().texts().join(" | ").toStdString();
        for (const int opens : opensAtQuestions)
            EXPECT_EQ(opens, 0);
        EXPECT_EQ(customers()->NUM_APRI, 0);
        EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi", "Verdi", "Neri"}));
        const QStringList turnovers = column(customers(), 5);
        EXPECT_EQ(turnovers, c.newElements ? QStringList({"1,00", "2,00", "", "4,00"})
                                           : QStringList({"10,00", "20,00", "", "40,00"}));
        QStringList kept;
        for (const ELEM& element : customers()->Elements)
            kept << GetArchiveFieldText(customers(), element.STR_ELEM.text(), 5).trimmed();
        EXPECT_EQ(kept, turnovers);
    }
}

// A disk that fills up in the middle of a block of new records: the file keeps none of the block's
// records whole, as memory keeps none of its elements; the count, the archive's hold and a second
// run go on from what the file holds.
TEST_F(TextImportTest, ADiskFullInABlockLeavesTheFileAsMemoryHasIt)
{
    writeLines("clienti.txt", {"C1;Rossi;;", "C2;Bianchi;;", "C3;Verdi;;", "C4;Neri;;"});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    const int size = RecordSizeOfClass(customers()->TP_ARC);
    {
        // Room for two records and a half.
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = saved;
        tiny.rlim_cur = rlim_t(size * 2 + size / 2);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        TextImportRun run(customers(), setup);
        EXPECT_THROW(run.ImportaAggiorna(), IoError);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_EQ(run.ElementsWritten(), 0);
    }
    EXPECT_EQ(readFile("Dati/Archivi/CLIENTI.A1R").size(), 0);
    EXPECT_EQ(customers()->Elements.size(), 0u);
    EXPECT_EQ(customers()->NUM_EL_ARCH, 0);
    EXPECT_EQ(customers()->NUM_APRI, 0);

    TextImportRun again(customers(), setup);
    ASSERT_TRUE(again.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi", "Verdi", "Neri"}));
    ArchiveDescriptor loaded;
    NewArchiveDescriptor(loaded, AClienti7, "CLIENTI");
    ASSERT_TRUE(LoadArchive(loaded.get(), "CLIENTI", false, true));
    ASSERT_EQ(customers()->Elements.size(), loaded->Elements.size());
    EXPECT_EQ(customers()->NUM_EL_ARCH, loaded->NUM_EL_ARCH);
    auto kept = customers()->Elements.begin();
    for (const ELEM& read : loaded->Elements) {
        EXPECT_EQ(kept->NUM_REC, read.NUM_REC);
        EXPECT_EQ(kept->CodiceInt, read.CodiceInt);
        ++kept;
    }
}

// A kill or a power cut anywhere in the block of new records, torn at any sector: the next load
// trusts no record cut short, and the customers it finds are the file's first lines, each once.
TEST_F(TextImportTest, ABlockCutByAKillOrAPowerCutLoadsAsTheFirstLinesOnly)
{
    QStringList lines, names;
    for (int i = 1; i <= 24; ++i) {
        names << QStringLiteral("Cliente %1").arg(i);
        lines << QStringLiteral("C%1;%2;;%1").arg(i).arg(names.last());
    }
    writeLines("clienti.txt", lines);
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    const QString archives = path("Dati/Archivi");
    const quint64 seed = test::CrashSeed();
    const test::FolderFiles before = test::ReadFolderFiles(archives);
    test::FileOperationLog log;
    TextImportRun run(customers(), setup);
    ASSERT_TRUE(run.ImportaAggiorna());
    log.Stop();
    test::CrashStateKinds kinds;
    kinds.tornWrites = true;
    const test::CrashStates crash = test::BuildCrashStates(archives, before, log.operations(), seed, 8, {}, kinds);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 24);
    int failures = 0;
    for (std::size_t k = 0; k < checked.size() && failures < 3; ++k) {
        const std::size_t s = checked[k];
        test::WriteFolderFiles(archives, crash.states[s]);
        dialogs().Clear();
        ArchiveDescriptor loaded;
        NewArchiveDescriptor(loaded, AClienti7, "CLIENTI");
        const bool opened = LoadArchive(loaded.get(), "CLIENTI", false, true);
        QStringList found;
        for (const ELEM& element : loaded->Elements)
            found << GetArchiveFieldText(loaded.get(), element.STR_ELEM.text(), 2).trimmed();
        if (!opened || found != names.mid(0, found.size())
            || int(loaded->Elements.size()) != loaded->NUM_EL_ARCH) {
            ++failures;
            ADD_FAILURE() << "state " << s << " of " << crash.states.size() << ": "
                          << found.join(", ").toStdString();
        }
    }
    EXPECT_GT(checked.size(), 2u);
}

// A run that fails in the middle, past records already written (a numeric error's question writes
// what waits): the archive is let go, and memory holds what the file holds, in a run that keeps its
// new elements in memory and in one too large to.
TEST_F(TextImportTest, ARunThatFailsHalfwayLetsTheArchiveGoAndMemoryHoldsTheFile)
{
    writeLines("clienti.txt", {"C1;Rossi;;1", "C2;Bianchi;;x", "C3;Verdi;;3", "C4;Neri;;4", "C5;Gialli;;5"});
    for (const int lineCount : {-1, 20000}) {
        SCOPED_TRACE(lineCount);
        emptyCustomers();
        TextImportSetup setup = customerSetup("clienti.txt");
        setup.importAll = 1;
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerYes);
        TextImportRun run(customers(), setup);
        run.lineCount = lineCount;
        run.lineRead = [](int linesRead, const QString&) {
            if (linesRead == 4)
                throw IoError(QStringLiteral("Lettura"), QStringLiteral("clienti.txt"), 100);
        };
        test::FileOperationLog log;
        EXPECT_THROW(run.ImportaAggiorna(), IoError);
        EXPECT_EQ(customers()->NUM_APRI, 0);
        // Rossi's record, kept as written, is on the disk before the error is told: a later run
        // that finds him known writes nothing and would flush nothing.
        std::size_t lastWrite = 0;
        std::size_t flushed = 0;
        for (std::size_t i = 0; i < log.operations().size(); ++i) {
            const FileOperation& op = log.operations()[i];
            if (!op.path.endsWith("CLIENTI.A1R"))
                continue;
            if (op.kind == FileOperation::Write)
                lastWrite = i + 1;
            else if (op.kind == FileOperation::FlushFile)
                flushed = i + 1;
        }
        EXPECT_GT(lastWrite, 0u);
        EXPECT_GT(flushed, lastWrite);
        const QStringList onDisk = column(customers(), 2);
        EXPECT_EQ(onDisk, QStringList({"Rossi"}));  // Bianchi's record still waited
        QStringList kept;
        for (const ELEM& element : customers()->Elements)
            kept << GetArchiveFieldText(customers(), element.STR_ELEM.text(), 2).trimmed();
        EXPECT_EQ(kept, onDisk);
        EXPECT_EQ(customers()->NUM_EL_ARCH, onDisk.size());
    }
}

// A power cut right after "Operazione Terminata" loses nothing of the run: the record file is flushed
// once, after its last write and before the message shows, whether the run writes its new records
// in blocks, one by one as each line is confirmed, or rewrites the elements it updates.
TEST_F(TextImportTest, TheRecordFileIsFlushedOnceBeforeTheRunSaysItIsDone)
{
    struct Case {
        const char* name;
        bool newElements;
        bool confirmEach;
    };
    const std::vector<Case> cases = {
        {"new elements in blocks", true, false},
        {"new elements confirmed one by one", true, true},
        {"elements updated", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().Clear();
        emptyCustomers();
        writeLines("clienti.txt", {"C1;Rossi;;1", "C2;Bianchi;;2", "C3;Verdi;;3"});
        TextImportSetup setup = customerSetup("clienti.txt");
        setup.importAll = 1;
        if (!c.newElements) {
            dialogs().SetDefaultAnswer(kAnswerYes);
            TextImportRun first(customers(), setup);
            ASSERT_TRUE(first.ImportaAggiorna());
            setup.newElements = false;
            setup.keyChoice = 1;  // by name
            writeLines("clienti.txt", {"C1;Rossi;;10", "C2;Bianchi;;20", "C3;Verdi;;30"});
        }
        setup.confirmEach = c.confirmEach;
        test::FileOperationLog log;
        std::size_t atMessage = 0;
        dialogs().Clear();
        for (int i = 0; i < 8; ++i)
            dialogs().QueueScript([&](const DomandRequest& request) {
                if (request.text.startsWith("Operazione Terminata"))
                    atMessage = log.operations().size();
                return DomandResult{kAnswerYes, false};
            });
        TextImportRun run(customers(), setup);
        ASSERT_TRUE(run.ImportaAggiorna());
        ASSERT_GT(atMessage, 0u) << dialogs().texts().join(" | ").toStdString();
        const auto isRecordFile = [](const FileOperation& op) { return op.path.endsWith("CLIENTI.A1R"); };
        std::size_t lastWrite = 0;
        std::vector<std::size_t> flushes;
        for (std::size_t i = 0; i < atMessage; ++i) {
            const FileOperation& op = log.operations()[i];
            if (!isRecordFile(op))
                continue;
            if (op.kind == FileOperation::Write)
                lastWrite = i + 1;
            else if (op.kind == FileOperation::FlushFile)
                flushes.push_back(i + 1);
        }
        ASSERT_GT(lastWrite, 0u);
        ASSERT_EQ(flushes.size(), 1u);
        EXPECT_GT(flushes.front(), lastWrite);
        EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi", "Verdi"}));
        dialogs().Clear();
    }
}

// The record file's flush that fails at the end of a run is told, never followed by "Operazione
// Terminata": a second run of the same file, though it finds every line imported already and writes
// nothing, flushes the file again before it says it is done, and fails while the disk still refuses.
// The run whose flush then succeeds says the earlier records may not be on the disk: the system may
// have dropped what the failed flush could not write, and a later flush does not bring it back.
TEST_F(TextImportTest, AFailedFinalFlushIsToldAndARerunFlushesAndSaysTheEarlierRunMayNotBeOnDisk)
{
    writeLines("clienti.txt", {"C1;Rossi;;1", "C2;Bianchi;;2"});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.keyChoice = 1;  // by name
    const auto recordFileFlushes = [](const test::FileOperationLog& log) {
        int flushes = 0;
        for (const FileOperation& op : log.operations())
            flushes += op.kind == FileOperation::FlushFile && op.path.endsWith("CLIENTI.A1R");
        return flushes;
    };
    dialogs().Clear();
    {
        test::FailingFlushes refused({"CLIENTI.A1R"});
        for (const int run : {1, 2}) {
            SCOPED_TRACE(run);
            TextImportRun again(customers(), setup);
            try {
                again.ImportaAggiorna();
                ADD_FAILURE() << "the run said it was done";
            } catch (const IoError& error) {
                EXPECT_TRUE(error.path().endsWith("CLIENTI.A1R")) << error.what();
            }
            EXPECT_EQ(refused.Failed(), run);
            EXPECT_EQ(customers()->NUM_APRI, 0);
        }
    }
    EXPECT_FALSE(dialogs().texts().join(u'|').contains("Operazione Terminata")) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi"}));

    test::FileOperationLog log;
    TextImportRun third(customers(), setup);
    ASSERT_TRUE(third.ImportaAggiorna());
    EXPECT_EQ(recordFileFlushes(log), 1);
    EXPECT_TRUE(dialogs().texts().last().endsWith("Operazione Terminata\n" + EarlierRunNotOnDiskText(customers())));
    EXPECT_TRUE(EarlierRunNotOnDiskText(customers()).contains(ArchiveRecordFilePath("CLIENTI")));
    // Once the file is flushed, a run that writes nothing has nothing to flush.
    TextImportRun fourth(customers(), setup);
    ASSERT_TRUE(fourth.ImportaAggiorna());
    EXPECT_EQ(recordFileFlushes(log), 1);
    EXPECT_EQ(dialogs().texts().last(), "Operazione Terminata");
}

// The import form tells a run's IO error by the file's name and stays open for another try.
TEST_F(TextImportTest, TheDialogTellsAnIOErrorByTheFileAndStaysOpen)
{
    writeLines("clienti.txt", {"C1;Rossi;;", "C2;Bianchi;;"});
    TextImportSetup setup = customerSetup("clienti.txt");
    ASSERT_TRUE(SaveParImp("DatiImportaCli", setup));
    dialogs().Clear();
    test::ScriptModalForm<TFormImpTxt>([this](TFormImpTxt& form) {
        form.show();
        {
            test::FailingFlushes refused({"CLIENTI.A1R"});
            test::RealClick(form.BitBtnImporta);
            EXPECT_EQ(refused.Failed(), 1);
        }
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.BitBtnImporta->isEnabled());
        EXPECT_TRUE(dialogs().texts().last().contains("CLIENTI.A1R")) << dialogs().texts().join(u'|').toStdString();
        EXPECT_FALSE(dialogs().texts().join(u'|').contains("Operazione Terminata"));
        // The next try, of another file on a disk that takes the flush, is done, and says that
        // the earlier run's records may not be on the disk.
        writeLines("clienti.txt", {"C3;Verdi;;"});
        test::RealClick(form.BitBtnImporta);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(dialogs().texts().last().endsWith("Operazione Terminata\n" + EarlierRunNotOnDiskText(customers())));
        return form.result();
    });
    ShowTextImport(customers(), 1);
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi", "Verdi"}));
}

TEST_F(TextImportTest, PricesAreCleanedMultipliedAndDivided)
{
    makeArticles();
    writeLines("listino.txt", {"A1|12345|1", "A2|12345 EUR|0,5", "A3|100|4"});
    TextImportSetup setup;
    setup.newElements = true;
    InitialiseImportGrid(ArticlesArchive.get(), setup);
    setup.dataFile = path("listino.txt");
    setup.delimiter = 9;
    setup.importAll = 1;
    setup.grid[1][kImportColumnPosition] = "1";
    setup.grid[4][kImportColumnPosition] = "2";
    setup.multiply = true;
    setup.multiplier = "0.01";
    setup.cleanPrices = true;
    TextImportRun run(ArticlesArchive.get(), setup);
    ASSERT_TRUE(run.ImportaAggiorna());
    EXPECT_EQ(column(ArticlesArchive.get(), 4), QStringList({"123,45", "123,45", "1,00"}));

    // A divisor read from the line: below 1 nothing is divided.
    setup.multiply = false;
    setup.fixedWidth = 1;
    writeLines("listino.txt", {"A4  250   2", "A5  250 0,5"});
    setup.grid[1][kImportColumnPosition] = "1";
    setup.grid[1][kImportColumnLength] = "2";
    setup.grid[4][kImportColumnPosition] = "5";
    setup.grid[4][kImportColumnLength] = "3";
    setup.divisor = true;
    setup.divisorPosition = "9";
    setup.divisorLength = "3";
    TextImportRun divided(ArticlesArchive.get(), setup);
    ASSERT_TRUE(divided.ImportaAggiorna());
    EXPECT_EQ(column(ArticlesArchive.get(), 4).mid(3), QStringList({"125,00", "250"}));
}

// A new article's code longer than the code field, or another article's, is never cut onto another
// code: the line is left out and the closing message names it; the other lines go in.
TEST_F(TextImportTest, AnArticleCodeThatWouldBeCutOrTakenIsLeftOutAndNamed)
{
    makeArticles();
    writeLines("articoli.txt", {"ABCDEFGHIJKLMNOP-1|Primo", "ABCDEFGHIJKLMNOP-2|Secondo", "A1|Uno", "a1|Doppio",
                                "ABCDEFGHIJKLMNOP|Giusto"});
    TextImportSetup setup;
    setup.newElements = true;
    InitialiseImportGrid(ArticlesArchive.get(), setup);
    setup.dataFile = path("articoli.txt");
    setup.delimiter = 9;
    setup.importAll = 1;
    setup.grid[1][kImportColumnPosition] = "1";
    setup.grid[3][kImportColumnPosition] = "2";
    TextImportRun run(ArticlesArchive.get(), setup);
    ASSERT_TRUE(run.ImportaAggiorna());
    EXPECT_EQ(column(ArticlesArchive.get(), 1), QStringList({"A1", "ABCDEFGHIJKLMNOP"}));
    EXPECT_EQ(column(ArticlesArchive.get(), 3), QStringList({"Uno", "Giusto"}));
    const QString refused = "3 righe non importate perché il codice non entra nel campo o è già di un altro articolo "
                            "(ABCDEFGHIJKLMNOP-1, ABCDEFGHIJKLMNOP-2, a1)";
    EXPECT_EQ(run.RefusedCodesReport(), refused);
    EXPECT_EQ(dialogs().texts().last(), "Attenzione: Operazione Terminata\n" + refused)
        << dialogs().texts().last().toStdString();
}

TEST_F(TextImportTest, ANumericErrorAsksOnceOrEndsTheRun)
{
    writeLines("clienti.txt", {"C1;Rossi;;abc", "C2;Bianchi;;x", "C3;Verdi;;7"});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    dialogs().QueueAnswer(kAnswerYes);
    TextImportRun yes(customers(), setup);
    ASSERT_TRUE(yes.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi", "Verdi"}));
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Errore nei dati numerici (campo 5, D=\"abc\"   ), continuo"));
    EXPECT_FALSE(dialogs().texts().join('\n').contains("D=\"x\""));  // later errors are silent
    EXPECT_EQ(column(customers(), 5), QStringList({"", "", "7,00"}));

    dialogs().QueueAnswer(kAnswerNo);
    TextImportRun no(customers(), setup);
    ASSERT_TRUE(no.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2).size(), 3);  // the first line is not written and the run ends
    EXPECT_EQ(no.LinesRead(), 1);
}

TEST_F(TextImportTest, ConfirmationsSkipALineOrEndTheRun)
{
    writeLines("clienti.txt", {"C1;Rossi;;", "C2;Bianchi;;", "C3;Verdi;;"});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    setup.confirmEach = true;
    dialogs().QueueAnswer(kAnswerNo);
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerCancel);
    TextImportRun run(customers(), setup);
    ASSERT_TRUE(run.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2), QStringList({"Bianchi"}));
    EXPECT_TRUE(run.Stopped());
    EXPECT_EQ(dialogs().shown()[0].request.text, "Rossi, confermi");
}

TEST_F(TextImportTest, InvioJoinsThreeLinesIntoOneRecordAndFewerFieldsGiveEmptyValues)
{
    writeLines("clienti.txt", {"C1", " Rossi ", "01234567890", "C2", "Bianchi", "", "", "", ""});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    setup.delimiter = kDelimiterInvio;
    setup.linesPerRecord = 3;
    setup.grid[4][kImportColumnInitialise] = "N";
    setup.grid[5][kImportColumnPosition] = "";
    TextImportRun run(customers(), setup);
    ASSERT_TRUE(run.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi"}));
    EXPECT_EQ(column(customers(), 3), QStringList({"01234567890", ""}));
}

TEST_F(TextImportTest, UpdatesTouchOnlyTheSearchedElements)
{
    writeLines("clienti.txt", {"C1;Rossi;;", "C2;Bianchi;;"});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    TextImportRun insert(customers(), setup);
    ASSERT_TRUE(insert.ImportaAggiorna());
    for (ELEM& element : customers()->Elements)
        element.ValidoSel = element.CodiceInt == customers()->PE()->CodiceInt;
    writeLines("aggiorna.txt", {"X;Rossi;111", "X;Bianchi;222"});
    TextImportSetup update;
    update.newElements = false;
    InitialiseImportGrid(customers(), update);
    update.dataFile = path("aggiorna.txt");
    update.delimiter = 3;
    update.keyChoice = 1;
    update.grid[2][kImportColumnPosition] = "2";  // the key
    update.grid[3][kImportColumnPosition] = "3";
    for (int f : {1, 2, 4, 5})
        update.grid[std::size_t(f)][kImportColumnRead] = "N";
    TextImportRun run(customers(), update);
    ASSERT_TRUE(run.ImportaAggiorna());
    EXPECT_EQ(column(customers(), 3), QStringList({"111", ""}));
    EXPECT_EQ(column(customers(), 1), QStringList({"C1", "C2"}));
}

TEST_F(TextImportTest, TheParameterFileRoundTripsAndAnUpdateSetUpFillsOnlyItsColumns)
{
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    setup.keyChoice = 2;
    setup.skipFirst = true;
    setup.skipLines = 3;
    setup.qualifier = 1;
    setup.phraseFilter = true;
    setup.phrase = "Milano";
    setup.automatic = true;
    ASSERT_TRUE(SaveParImp("Prova", setup));
    const QStringList lines = QString::fromLatin1(readFile("Dati/Archivi/Prova.fpi")).split("\r\n");
    EXPECT_EQ(lines[0], "VersGSP_30.09_2003");
    EXPECT_EQ(lines[1], "5");
    EXPECT_EQ(lines[2], "7");
    EXPECT_EQ(lines[6], "");  // delimited: 0 as an empty line
    EXPECT_EQ(lines[56], "##FineDatiParImp##");
    EXPECT_EQ(lines.size(), 57 + 5 * 6 + 31 + 1);

    TextImportSetup loaded;
    loaded.newElements = true;
    InitialiseImportGrid(customers(), loaded);
    ASSERT_TRUE(LoadParImp("Prova.txt", loaded));
    EXPECT_EQ(loaded.dataFile, setup.dataFile);
    EXPECT_EQ(loaded.keyChoice, 2);
    EXPECT_EQ(loaded.skipLines, 3);
    EXPECT_EQ(loaded.qualifier, 1);
    EXPECT_EQ(loaded.phrase, "Milano");
    EXPECT_EQ(loaded.grid, setup.grid);

    // An update set-up (C = 5) in a new-elements dialog: columns 6 and 7 stay empty.
    TextImportSetup update;
    update.newElements = false;
    InitialiseImportGrid(customers(), update);
    update.grid[2][kImportColumnPosition] = "9";
    ASSERT_TRUE(SaveParImp("Agg", update));
    ASSERT_TRUE(LoadParImp("Agg", loaded));
    EXPECT_EQ(loaded.grid[2][kImportColumnPosition], "9");
    EXPECT_EQ(loaded.grid[4][kImportColumnInitialise], "");
    EXPECT_EQ(loaded.grid[4][kImportColumnValue], "");

    // A missing file changes nothing.
    EXPECT_FALSE(LoadParImp("Manca", loaded));
    EXPECT_TRUE(dialogs().texts().last().startsWith("Attenzione! Parametri d'importazione non trovati ("));
    EXPECT_EQ(loaded.grid[2][kImportColumnPosition], "9");
}

TEST_F(TextImportTest, TheTablePreviewShowsTheValuesAndReportsLongerOnes)
{
    QStringList lines;
    for (int i = 1; i <= 1005; ++i)
        lines << QStringLiteral("C%1;Cliente %1;0123456789012345;").arg(i);
    writeLines("clienti.txt", lines);
    TextImportSetup setup = customerSetup("clienti.txt");
    TextImportRun limited(customers(), setup);
    const TextImportRun::Preview preview = limited.PreviewTable(true);
    ASSERT_EQ(preview.rows.size(), 1000u);
    EXPECT_EQ(preview.rows[0], QStringList({"1", "C1", "Cliente 1", "0123456789012345", "Milano", ""}));
    EXPECT_EQ(preview.captions[2], "Nome [30/12]");
    EXPECT_EQ(preview.captions[3], "#Partita IVA [11/16]");
    EXPECT_EQ(preview.captions[4], "Citta");
    EXPECT_EQ(preview.warning, "Campi con lunghezze importati maggiori: Partita IVAL=11/16;   ");
    EXPECT_EQ(TextImportRun(customers(), setup).PreviewTable(false).rows.size(), 1005u);
    EXPECT_TRUE(column(customers(), 2).isEmpty());  // nothing written
}

TEST_F(TextImportTest, ANumericErrorInTheTablePreviewNamesItsRow)
{
    writeLines("clienti.txt", {"C1;Rossi;;5", "", "C2;Bianchi;;abc", "C3;Verdi;;7"});
    dialogs().QueueAnswer(kAnswerNo);
    const TextImportRun::Preview preview = TextImportRun(customers(), customerSetup("clienti.txt")).PreviewTable(true);
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Errore nei dati numerici (campo 5,  riga 2, D=\"abc\"   ), continuo"))
        << dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(preview.rows.size(), 2u);  // "No" ends the preview

    // A run names no row.
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    dialogs().QueueAnswer(kAnswerNo);
    ASSERT_TRUE(TextImportRun(customers(), setup).ImportaAggiorna());
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Errore nei dati numerici (campo 5, D=\"abc\"   ), continuo"));
}

TEST_F(TextImportTest, ThePositionsGridReadsTheColumnNamesAndFindsTheFields)
{
    writeLines("clienti.txt", {"", "Codice;Nome;Partita IVA;Fatturato;IVA", "testo;testo;testo;numero;testo", "",
                               "C1;Rossi;0123;5;x"});
    TFormImpTxt form(customers(), true);
    form.show();
    form.EditFileDati->setText(path("clienti.txt"));
    form.ComboDelimitatore->setCurrentIndex(3);
    EXPECT_FALSE(form.PositionsPanel->isVisibleTo(&form));  // no preview yet
    test::RealClick(form.CheckBoxAnteprima);
    EXPECT_TRUE(form.PositionsPanel->isVisibleTo(&form));
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 0, 1), "Nome campo");
    EXPECT_EQ(form.StringGridPosizioni->rowCount(), 301);

    test::RealClick(form.BitBtnLeggiNomi);
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 1, 1), "Codice");
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 3, 1), "Partita IVA");
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 1, 2), "C1");  // the line after the names is skipped
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 4, 2), "5");
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 6, 1), "");

    test::RealClick(form.BitBtnRicavaPosizione);
    const QStringList expected{"", "1", "2", "5", "", "4"};  // "IVA" comes later than "Partita IVA" and wins
    for (int f = 1; f <= 5; ++f)
        EXPECT_EQ(GridCellText(form.StringGrid1, f, kImportColumnPosition), expected[f]) << f;
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 1, 0), "1<");
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 3, 0), "3");
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 5, 0), "5<");

    // Typing a position marks its column.
    form.StringGrid1->setFocus();
    form.StringGrid1->setCurrentCell(4, kImportColumnPosition);
    test::RealKeyClicks(form.StringGrid1, "7");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(GridCellText(form.StringGrid1, 4, kImportColumnPosition), "7");
    EXPECT_EQ(GridCellText(form.StringGridPosizioni, 7, 0), "7<");

    // Fixed-width lines have no columns.
    form.RadioGroupTipoRiga->setItemIndex(1);
    form.UpdateVisibility();
    EXPECT_FALSE(form.PositionsPanel->isVisibleTo(&form));
}

TEST_F(TextImportTest, TheGridButtonsInitialiseLengthsOrTheWholeTable)
{
    TFormImpTxt form(customers(), true);
    form.show();
    form.RadioGroupTipoRiga->setItemIndex(1);  // fixed width: read lengths are the field lengths
    SetGridCellText(form.StringGrid1, 1, kImportColumnName, "cambiato");
    SetGridCellText(form.StringGrid1, 2, kImportColumnPosition, "5");
    SetGridCellText(form.StringGrid1, 2, kImportColumnLength, "3");
    SetGridCellText(form.StringGrid1, 2, kImportColumnRead, "N");
    SetGridCellText(form.StringGrid1, 4, kImportColumnValue, "Roma");

    test::RealClick(form.BitBtnInizializzaLunghezze);
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kImportColumnName), "Codice");
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnLength), "30");
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnPosition), "5");  // the mapping is kept
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnRead), "N");
    EXPECT_EQ(GridCellText(form.StringGrid1, 4, kImportColumnValue), "Roma");

    form.RadioGroupTipoRiga->setItemIndex(0);
    test::RealClick(form.BitBtnInizializzaTabella);
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnLength), "130");
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnPosition), "");
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnRead), "S");
    EXPECT_EQ(GridCellText(form.StringGrid1, 4, kImportColumnValue), "");
    EXPECT_EQ(GridCellText(form.StringGrid1, 0, kImportColumnPosition), "Posiz.");

    // The width button fits the columns to their contents.
    SetGridCellText(form.StringGrid1, 4, kImportColumnValue, QString(80, u'W'));
    const int before = form.StringGrid1->columnWidth(kImportColumnValue);
    test::RealClick(form.BitBtnLarghezzaColonne);
    EXPECT_GT(form.StringGrid1->columnWidth(kImportColumnValue), before);
}

TEST_F(TextImportTest, TheParameterNameIsUnlockedByModificaAndAFileCanBeChosen)
{
    TextImportSetup saved = customerSetup("clienti.txt");
    saved.grid[2][kImportColumnPosition] = "7";
    ASSERT_TRUE(SaveParImp("altro", saved));
    QStringList filters;
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        filters << request.filter;
        return ImportParameterPath("altro").replace(".fpi", ".txt");
    });
    TFormImpTxt form(customers(), true);
    form.show();
    EXPECT_TRUE(form.EditParametri->isReadOnly());
    EXPECT_FALSE(form.BitBtnLeggiParametri->isVisibleTo(&form));
    EXPECT_FALSE(form.CheckBoxAnchePercorso->isVisibleTo(&form));
    test::RealClick(form.BitBtnModifica);
    EXPECT_FALSE(form.EditParametri->isReadOnly());
    for (QWidget* shown : std::initializer_list<QWidget*>{form.BitBtnLeggiParametri, form.CheckBoxAutomatico,
                                                          form.CheckBoxAnchePercorso, form.BitBtnInizializzaNome})
        EXPECT_TRUE(shown->isVisibleTo(&form));

    test::RealClick(form.BitBtnInizializzaNome);
    EXPECT_EQ(form.EditParametri->text(), "CLIENTI");

    // The chosen file loses its folder and takes the "fpi" extension, and is loaded.
    test::RealClick(form.BitBtnSfogliaParametri);
    EXPECT_EQ(filters, QStringList({"File Parametri|*.fpi"}));
    EXPECT_EQ(form.EditParametri->text(), "altro.fpi");
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnPosition), "7");

    SetGridCellText(form.StringGrid1, 2, kImportColumnPosition, "");
    test::RealClick(form.CheckBoxAnchePercorso);
    test::RealClick(form.BitBtnSfogliaParametri);
    EXPECT_EQ(form.EditParametri->text(), ImportParameterPath("altro"));
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnPosition), "7");
    InstallFileDialogChooser(nullptr);
}

TEST_F(TextImportTest, TheDataFileOpensInTheTextWindowAndTheRunShowsItsLines)
{
    writeLines("clienti.txt", {"C1;Rossi;;", "C2;Bianchi;;"});
    TFormImpTxt form(customers(), true);
    form.show();
    form.ShowSetup(customerSetup("clienti.txt"));
    form.RadioGroupImportare->setItemIndex(1);
    test::RealClick(form.CheckBoxAnteprima);
    ASSERT_EQ(form.MemoAnteprima->blockCount(), 2);
    QStringList titles;
    test::ScriptModalForm<TFormAgg>([&](TFormAgg& window) {
        titles << window.windowTitle();
        window.Memo1->setPlainText("C1;Rossi;;\nC2;Bianchi;;\nC3;Verdi;;");
        window.show();
        test::RealClick(window.BitBtn2);
        return window.result();
    });
    test::RealClick(form.BitBtnApriFile);
    EXPECT_EQ(titles, QStringList({"Archivio da importare"}));
    EXPECT_EQ(form.MemoAnteprima->blockCount(), 3);  // the confirmed file is previewed again
    QTest::mouseDClick(form.MemoAnteprima->viewport(), Qt::LeftButton);
    EXPECT_EQ(titles.size(), 2);
    InstallModalFormRunner(nullptr);

    // Confirming each line shows it and the count.
    form.CheckBoxSuccessione->setChecked(true);
    form.CheckBoxConferma->setChecked(true);
    QStringList shown;
    for (int answer : {kAnswerYes, kAnswerYes, kAnswerNo}) {
        dialogs().QueueScript([&, answer](const DomandRequest&) {
            shown << form.LabelLetti->text() + " " + form.EditRigaCorrente->text();
            return DomandResult{answer, false};
        });
    }
    test::RealClick(form.BitBtnImporta);
    EXPECT_EQ(shown, QStringList({"1 C1;Rossi;;", "2 C2;Bianchi;;", "3 C3;Verdi;;"}));
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi"}));
}

TEST_F(TextImportTest, TheMetelPresetReadsAFixedWidthPriceList)
{
    makeArticles();
    QString line(140, u' ');
    auto put = [&](int position, const QString& text) { line.replace(position - 1, text.size(), text); };
    put(1, "ABC123");
    put(20, "8001234567890");
    put(33, "Cavo elettrico");
    put(76, "10");
    put(109, "00000012345");
    put(120, "000001");
    put(129, "MT");
    writeLines("metel.txt", {"INTESTAZIONE", line});
    TextImportSetup setup;
    setup.newElements = true;
    InitialiseImportGrid(ArticlesArchive.get(), setup);
    ApplyMetelPreset(ArticlesArchive.get(), setup);
    EXPECT_EQ(setup.grid[4][kImportColumnPosition], "109");
    EXPECT_EQ(setup.grid[5][kImportColumnValue], "22");
    setup.dataFile = path("metel.txt");
    setup.importAll = 1;
    TextImportRun run(ArticlesArchive.get(), setup);
    ASSERT_TRUE(run.ImportaAggiorna());
    RecArchivio* articles = ArticlesArchive.get();
    EXPECT_EQ(column(articles, 1), QStringList({"ABC123"}));
    EXPECT_EQ(column(articles, 2), QStringList({"8001234567890"}));
    EXPECT_EQ(column(articles, 3), QStringList({"Cavo elettrico"}));
    EXPECT_EQ(column(articles, 4), QStringList({"123,45"}));
    EXPECT_EQ(column(articles, 5), QStringList({"22"}));
    EXPECT_EQ(column(articles, 6), QStringList({"MT"}));
    EXPECT_EQ(column(articles, 7), QStringList({"10"}));
}

TEST_F(TextImportTest, TheDialogLoadsItsAutomaticParametersAndImports)
{
    writeLines("clienti.txt", {"C1;Rossi;;", "C2;Bianchi;;"});
    TextImportSetup setup = customerSetup("clienti.txt");
    setup.importAll = 1;
    ASSERT_TRUE(SaveParImp("DatiImportaCli", setup));
    test::ScriptModalForm<TFormImpTxt>([](TFormImpTxt& form) {
        form.show();
        EXPECT_EQ(form.windowTitle(), "Importa Nuovi Clienti");
        EXPECT_TRUE(form.CheckBoxAutomatico->isChecked());
        EXPECT_EQ(GridCellText(form.StringGrid1, 2, kImportColumnPosition), "2");
        // The table preview offers the range over its rows.
        test::RealClick(form.BitBtnTabella);
        EXPECT_EQ(form.StringGridAnteprima->rowCount(), 100);
        EXPECT_EQ(GridCellText(form.StringGridAnteprima, 1, 2), "Bianchi");
        EXPECT_EQ(form.SpinEditA->value(), 2);
        // Typing into the grid: "+" takes the cell above.
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentCell(4, kImportColumnValue);
        test::RealKeyClicks(form.StringGrid1, "Roma");
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
        form.StringGrid1->setCurrentCell(4, kImportColumnInitialise);
        test::RealKeyClicks(form.StringGrid1, "s");
        test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
        EXPECT_EQ(GridCellText(form.StringGrid1, 4, kImportColumnInitialise), "S");
        test::RealClick(form.BitBtnImporta);
        EXPECT_FALSE(form.isVisible());
        return form.result();
    });
    ShowTextImport(customers(), 1);
    EXPECT_EQ(column(customers(), 2), QStringList({"Rossi", "Bianchi"}));
    EXPECT_EQ(column(customers(), 4), QStringList({"Roma", "Roma"}));
    EXPECT_EQ(TextImportParameterName(customers()), "DatiImportaCli");
    // Saved again after the run, with the typed value.
    TextImportSetup again;
    again.newElements = true;
    InitialiseImportGrid(customers(), again);
    ASSERT_TRUE(LoadParImp("DatiImportaCli", again));
    EXPECT_EQ(again.grid[4][kImportColumnValue], "Roma");
}

}  // namespace
}  // namespace zel
