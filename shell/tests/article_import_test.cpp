// Article import and price update: the three keys (the supplier codes tried field by field), the
// prefix of new codes, blank keys, the ".ida" parameter file read across the two dialogs, the
// numeric-error question and the dialog run with its grid typed into.
#include "shell/article_import.h"

#include "archive/archive_load.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/record_appends.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/slot_file.h"
#include "core/windows1252.h"
#include "testsupport/crash_states.h"
#include "testsupport/failing_flushes.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <vector>

#include <sys/resource.h>

#include <csignal>

namespace zel {
namespace {

// Code, barcode, description, price, supplier code 1, note, supplier code 2, note, supplier code 3.
constexpr int kWidths[] = {16, 13, 20, 10, 8, 5, 8, 5, 8};

class ArticleImportTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        std::vector<test::FieldSpec> fields;
        const char* names[] = {"Codice", "Barre", "Descrizione", "Prezzo", "Forn1", "Note", "Forn2", "Note2", "Forn3"};
        int start = 1;
        for (int i = 0; i < 9; ++i) {
            fields.push_back({names[i], start, kWidths[i]});
            start += kWidths[i];
        }
        recordClass = GetRecordClassOfLength(start - 1);
        writeStructure("ARTICOLI", fields, 2, recordClass);
        // The second supplier code of the second article and the third of the first are both S200.
        writeRecords("ARTICOLI", recordClass,
                     {{1, record({"A2", "8000000000028", "Dado", "2,00", "F300", "", "", "", "S200"})},
                      {2, record({"A1", "8000000000011", "Vite", "1,00", "F100", "", "S200", "", ""})}},
                     AArticoli78);
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, "ARTICOLI");
        ASSERT_TRUE(LoadArchive(articles(), "ARTICOLI", false, true));
        auto& roles = articles()->DAT.CorrCampiDef3;
        roles = {};
        roles[1] = 1;
        roles[2] = 2;
        roles[3] = 3;
        roles[6] = 4;
        roles[14] = 5;
        articles()->DAT.NumCodFornit = 3;
        articles()->DAT.PasCodFornit = 2;
        articles()->DAT.NomeElementi2p = "Articoli";
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        ArticlesArchive.reset();
        ArchiveFolderTest::TearDown();
    }

    static RecArchivio* articles() { return ArticlesArchive.get(); }
    static QString record(const QStringList& values)
    {
        QString text;
        for (int i = 0; i < 9; ++i)
            text += values.value(i).leftJustified(kWidths[i], u' ', true);
        return text;
    }
    ArticleImportSetup setup(bool newArticles, int key)
    {
        ArticleImportSetup s;
        s.newArticles = newArticles;
        InitialiseArticleImportGrid(articles(), s);
        s.keyChoice = key;
        s.skipFirst = false;
        s.prefixOn = false;
        return s;
    }
    static void map(ArticleImportSetup& s, int field, int position, int length)
    {
        s.grid[std::size_t(field)][kArticleColumnPosition] = QString::number(position);
        s.grid[std::size_t(field)][kArticleColumnLength] = QString::number(length);
        s.grid[std::size_t(field)][kArticleColumnRead] = "S";
    }
    void writeLines(const QString& file, const QStringList& lines)
    {
        writeFile(file, EncodeWindows1252(lines.join("\r\n") + "\r\n"));
    }
    // Field f of every record on disk, trimmed.
    QStringList column(int field) const
    {
        QStringList values;
        for (const ArchiveRecord& r : recordsOnDisk("ARTICOLI.A1R", recordClass))
            values << GetArchiveFieldText(ArticlesArchive.get(), r.text, field).trimmed();
        return values;
    }

    int recordClass = 0;
};

TEST_F(ArticleImportTest, TheSupplierCodesAreTriedFieldByField)
{
    writeLines("listino.txt", {"S200    12,50", "F100    9,99", "ZZZ     1,00"});
    ArticleImportSetup s = setup(false, kArticleKeySupplierCode);
    s.dataFile = path("listino.txt");
    map(s, 5, 1, 8);   // the key, from the first supplier-code row
    s.grid[5][kArticleColumnRead] = "N";
    map(s, 4, 9, 10);  // the price
    for (ELEM& article : articles()->Elements)
        article.ValidoSel = true;
    ArticleImportRun run(articles(), s);
    ASSERT_TRUE(run.ImportaAggiorna());
    // S200 is the second code of A1 before it is the third code of A2; F100 the first code of A1.
    EXPECT_EQ(column(1), QStringList({"A2", "A1"}));
    EXPECT_EQ(column(4), QStringList({"2,00", "9,99"}));
    EXPECT_EQ(run.LinesWithKey(), 3);

    // An update looks only among the searched articles.
    for (ELEM& article : articles()->Elements)
        article.ValidoSel = article.CodiceInt == 1;
    writeLines("listino.txt", {"S200    7,00"});
    ArticleImportRun second(articles(), s);
    ASSERT_TRUE(second.ImportaAggiorna());
    EXPECT_EQ(column(4), QStringList({"7,00", "9,99"}));

    // A run that rewrites a supplier code finds each article under the codes it has by then.
    writeLines("listino.txt", {"S200    5,00      NEWCODE", "S200    6,00", "NEWCODE 8,00      NEWCODE"});
    map(s, 7, 19, 8);
    for (ELEM& article : articles()->Elements)
        article.ValidoSel = true;
    ArticleImportRun third(articles(), s);
    ASSERT_TRUE(third.ImportaAggiorna());
    EXPECT_EQ(column(7), QStringList({"", "NEWCODE"}));
    EXPECT_EQ(column(4), QStringList({"6,00", "8,00"}));
}

// A full disk while new articles are written, a block of them or one at a time as each is confirmed:
// the run fails, and the archive's element count and list are what a load of the file gives.
TEST_F(ArticleImportTest, AFullDiskLeavesTheElementCountAsTheFileHasIt)
{
    struct Case {
        const char* name;
        bool confirmEach;
    };
    const std::vector<Case> cases = {{"in a block", false}, {"one at a time", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        writeLines("nuovi.txt", {"B1            Bullone", "B2            Rondella", "B3            Dado"});
        ArticleImportSetup s = setup(true, kArticleKeyCode);
        s.dataFile = path("nuovi.txt");
        s.confirmEach = c.confirmEach;
        map(s, 1, 1, 13);
        map(s, 3, 15, 20);
        dialogs().SetDefaultAnswer(kAnswerYes);
        const int size = RecordSizeOfClass(recordClass);
        {
            // Room for the two articles, one more and half of another.
            struct rlimit saved {};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit full = saved;
            full.rlim_cur = rlim_t(size * 3 + size / 2);
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
            test::FileOperationLog log;
            ArticleImportRun run(articles(), s);
            EXPECT_THROW(run.ImportaAggiorna(), IoError);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
            // A new article kept as written is on the disk before the error is told.
            std::size_t lastWrite = 0;
            std::size_t flushed = 0;
            for (std::size_t i = 0; i < log.operations().size(); ++i) {
                const FileOperation& op = log.operations()[i];
                if (!op.path.endsWith("ARTICOLI.A1R"))
                    continue;
                if (op.kind == FileOperation::Write)
                    lastWrite = i + 1;
                else if (op.kind == FileOperation::FlushFile)
                    flushed = i + 1;
            }
            if (c.confirmEach) {
                EXPECT_GT(flushed, lastWrite);
            }
        }
        ArchiveDescriptor loaded;
        NewArchiveDescriptor(loaded, AArticoli78, "ARTICOLI");
        ASSERT_TRUE(LoadArchive(loaded.get(), "ARTICOLI", false, true));
        EXPECT_EQ(loaded->NUM_EL_ARCH, c.confirmEach ? 3 : 2);
        EXPECT_EQ(articles()->NUM_EL_ARCH, loaded->NUM_EL_ARCH);
        EXPECT_EQ(articles()->Elements.size(), loaded->Elements.size());
        EXPECT_EQ(articles()->NUM_APRI, 0);
        TearDown();
    }
}

TEST_F(ArticleImportTest, NewArticlesTakeThePrefixWhereTheKeySays)
{
    struct Case {
        int key;
        QString line;
        QString known;
        int codeField, prefixedField;
        QString code, prefixed;
    };
    const std::vector<Case> cases = {
        // With the barcode the prefix and the barcode make the article code.
        {kArticleKeyBarcode, "8000000000099 Bullone", "8000000000011 Esistente", 1, 1, "X-8000000000099", "X-8000000000099"},
        // With the article code the prefix and the code go into the supplier code.
        {kArticleKeyCode, "B77           Rondella", "A1            Esistente", 1, 5, "B77", "X-B77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        writeLines("nuovi.txt", {"intestazione", c.line, c.known});
        ArticleImportSetup s = setup(true, c.key);
        s.dataFile = path("nuovi.txt");
        s.skipFirst = true;
        s.skipLines = 1;
        s.prefixOn = true;
        s.prefix = "X-";
        if (c.key == kArticleKeyBarcode)
            map(s, 2, 1, 13);
        else
            map(s, 1, 1, 13);
        map(s, 3, 15, 20);
        s.grid[6][kArticleColumnInitialise] = "s";
        s.grid[6][kArticleColumnValue] = "NEW";
        const int before = int(articles()->Elements.size());
        ArticleImportRun run(articles(), s);
        ASSERT_TRUE(run.ImportaAggiorna());
        ASSERT_EQ(int(articles()->Elements.size()), before + 1);  // the known article is left alone
        const QStringList codes = column(c.codeField);
        EXPECT_EQ(codes.last(), c.code);
        EXPECT_EQ(column(c.prefixedField).last(), c.prefixed);
        EXPECT_EQ(column(3).last(), c.key == kArticleKeyBarcode ? "Bullone" : "Rondella");
        EXPECT_EQ(column(6).last(), "NEW");
        const ELEM* added = articles()->Elements.last();
        EXPECT_TRUE(added->ValidoSel);
        EXPECT_GT(added->CodiceInt, 2);
    }
}

// The prefix and a long barcode would make a code the field cuts, and two lines the same code:
// such a line, and one whose code another article already has, is left out and named at the end.
TEST_F(ArticleImportTest, APrefixedCodeThatWouldBeCutOrTakenIsLeftOutAndNamed)
{
    writeLines("nuovi.txt", {"8000000000123 Primo", "8000000000456 Secondo", "2             Terzo", "77            Quarto"});
    ArticleImportSetup s = setup(true, kArticleKeyBarcode);
    s.dataFile = path("nuovi.txt");
    s.prefixOn = true;
    s.prefix = "PREFIX-";
    map(s, 2, 1, 13);
    map(s, 3, 15, 20);
    ArticleImportRun first(articles(), s);
    ASSERT_TRUE(first.ImportaAggiorna());
    EXPECT_EQ(column(1), QStringList({"A2", "A1", "PREFIX-2", "PREFIX-77"}));
    EXPECT_EQ(first.Report(), "2 righe non importate perché il codice non entra nel campo o è già di un altro "
                              "articolo (PREFIX-8000000000123, PREFIX-8000000000456)");

    // Imported again: the articles found by their barcode are left alone, the long codes named again.
    ArticleImportRun again(articles(), s);
    ASSERT_TRUE(again.ImportaAggiorna());
    EXPECT_EQ(column(1).size(), 4);
    EXPECT_TRUE(again.Report().startsWith("2 righe non importate")) << again.Report().toStdString();

    // A code another article has already: the barcode is new, the code it makes is not.
    writeLines("nuovi.txt", {"1             Doppione"});
    s.prefix = "A";
    ArticleImportRun taken(articles(), s);
    ASSERT_TRUE(taken.ImportaAggiorna());
    EXPECT_EQ(column(1).size(), 4);
    EXPECT_NE(taken.Report().indexOf("(A1)"), -1) << taken.Report().toStdString();
    QStringList codes = column(1);
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), 4);
}

// An article code the file gives (the key being the barcode or the supplier code) is checked as a
// prefixed one: longer than the code field, or another article's, the line is left out and named;
// never cut onto another article's code.
TEST_F(ArticleImportTest, AnArticleCodeReadFromTheFileThatWouldBeCutOrTakenIsLeftOutAndNamed)
{
    // Code (18 wide in the file, 16 in the archive), key, description.
    writeLines("nuovi.txt", {"ABCDEFGHIJKLMNOP-1 K1       Primo", "ABCDEFGHIJKLMNOP-2 K2       Secondo",
                             "a1                 K3       Doppione", "NUOVO              K4       Nuovo",
                             "nuovo              K5       Ripetuto"});
    struct Case {
        int key, keyField;
        const char* refused;
    };
    // The second run finds NUOVO already there.
    const Case cases[] = {
        {kArticleKeyBarcode, 2, "4 righe non importate perché il codice non entra nel campo o è già di un altro "
                                "articolo (ABCDEFGHIJKLMNOP-1, ABCDEFGHIJKLMNOP-2, a1, nuovo)"},
        {kArticleKeySupplierCode, 5, "5 righe non importate perché il codice non entra nel campo o è già di un altro "
                                     "articolo (ABCDEFGHIJKLMNOP-1, ABCDEFGHIJKLMNOP-2, a1, NUOVO, nuovo)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ArticleImportSetup s = setup(true, c.key);
        s.dataFile = path("nuovi.txt");
        map(s, 1, 1, 18);
        map(s, c.keyField, 20, 8);
        map(s, 3, 29, 20);
        ArticleImportRun run(articles(), s);
        ASSERT_TRUE(run.ImportaAggiorna());
        EXPECT_EQ(column(1), QStringList({"A2", "A1", "NUOVO"}));
        EXPECT_EQ(run.Report(), c.refused);
    }
}

// A number that does not fit its field is never cut: the article keeps the field empty (or its
// value, on an update) and the run names it.
TEST_F(ArticleImportTest, ANumberTooWideForItsFieldIsNamedNotCut)
{
    writeLines("listino.txt", {"8000000000011 123456789012345"});
    ArticleImportSetup s = setup(false, kArticleKeyBarcode);
    s.dataFile = path("listino.txt");
    map(s, 2, 1, 13);
    s.grid[2][kArticleColumnRead] = "N";
    map(s, 4, 15, 15);
    for (ELEM& article : articles()->Elements)
        article.ValidoSel = true;
    ArticleImportRun run(articles(), s);
    ASSERT_TRUE(run.ImportaAggiorna());
    EXPECT_EQ(column(4), QStringList({"2,00", "1,00"}));
    EXPECT_NE(run.Report().indexOf("non entra nel campo \"Prezzo\""), -1) << run.Report().toStdString();
    EXPECT_NE(run.Report().indexOf("A1"), -1) << run.Report().toStdString();
}

TEST_F(ArticleImportTest, ABlankKeyIsSkippedAndNotCounted)
{
    writeLines("nuovi.txt", {"", "              senza codice", "C9            Nuovo", "c9            Doppio"});
    ArticleImportSetup s = setup(true, kArticleKeyCode);
    s.dataFile = path("nuovi.txt");
    map(s, 1, 1, 13);
    map(s, 3, 15, 20);
    std::vector<int> counts;
    ArticleImportRun run(articles(), s);
    run.lineRead = [&counts](int count, const QString&) { counts.push_back(count); };
    ASSERT_TRUE(run.ImportaAggiorna());
    // The second line finds the article the first one added.
    EXPECT_EQ(counts, std::vector<int>({1, 2}));
    EXPECT_EQ(column(1), QStringList({"A2", "A1", "C9"}));
}

TEST_F(ArticleImportTest, ABadPositionIsAskedAboutAtEveryLine)
{
    writeLines("nuovi.txt", {"C1 uno", "C2 due", "C3 tre"});
    ArticleImportSetup s = setup(true, kArticleKeyCode);
    s.dataFile = path("nuovi.txt");
    map(s, 1, 1, 2);
    s.grid[3][kArticleColumnPosition] = "4a";
    s.grid[3][kArticleColumnLength] = "3";
    s.grid[3][kArticleColumnRead] = "S";
    // Asked with the archive let go: the run holds it only between questions.
    std::vector<int> opensAtQuestions;
    for (const int answer : {kAnswerYes, kAnswerNo})
        dialogs().QueueScript([&, answer](const DomandRequest&) {
            opensAtQuestions.push_back(articles()->NUM_APRI);
            return DomandResult{answer, false};
        });
    ArticleImportRun run(articles(), s);
    ASSERT_TRUE(run.ImportaAggiorna());
    EXPECT_EQ(dialogs().texts().filter("Errore nei dati numerici, continuo").size(), 2);
    EXPECT_EQ(opensAtQuestions, std::vector<int>({0, 0}));
    EXPECT_EQ(articles()->NUM_APRI, 0);
    // "Sì" goes on with the field left empty, "No" ends the run before the second article.
    EXPECT_EQ(column(1), QStringList({"A2", "A1", "C1"}));
    EXPECT_TRUE(run.Stopped());
}

TEST_F(ArticleImportTest, AnUpdateParameterFileIsReadByTheNewArticlesDialog)
{
    ArticleImportSetup update = setup(false, kArticleKeyBarcode);
    update.dataFile = "listino.txt";
    update.confirmEach = true;
    update.skipFirst = true;
    update.skipLines = 3;
    map(update, 4, 30, 8);
    const QString path = ArticleImportParameterPath("Prezzi");
    ASSERT_TRUE(SaveArticleImportParameters(path, update));
    const QStringList lines = QString::fromLatin1(readFile("Dati/Sys/Prezzi.ida")).split("\r\n");
    EXPECT_EQ(lines.mid(0, 4), QStringList({"listino.txt", "", "2", "0"}));
    EXPECT_EQ(lines[33], "#Fine#");
    EXPECT_EQ(lines.mid(34, 5), QStringList({"", "1", "1", "3", "0"}));
    EXPECT_EQ(lines[68], "#Fine#");

    ArticleImportSetup loaded = setup(true, kArticleKeySupplierCode);
    ASSERT_TRUE(LoadArticleImportParameters(path, loaded));
    EXPECT_EQ(loaded.keyChoice, kArticleKeyBarcode);
    EXPECT_TRUE(loaded.confirmEach);
    EXPECT_EQ(loaded.skipLines, 3);
    EXPECT_EQ(loaded.grid[4][kArticleColumnPosition], "30");
    EXPECT_EQ(loaded.grid[4][kArticleColumnRead], "S");
    // The two extra values of every row come from the reserve lines.
    EXPECT_EQ(loaded.grid[4][kArticleColumnInitialise], "0");
    EXPECT_EQ(loaded.grid[9][kArticleColumnValue], "0");

    // A file cut short reads as empty past its end; a bad number names the file.
    writeFile("Dati/Sys/Corto.ida", "dati.txt\r\nP-\r\nx\r\n");
    ArticleImportSetup cut = setup(true, kArticleKeySupplierCode);
    cut.grid[2][kArticleColumnPosition] = "7";
    ASSERT_TRUE(LoadArticleImportParameters(ArticleImportParameterPath("Corto"), cut));
    EXPECT_EQ(cut.prefix, "P-");
    EXPECT_EQ(cut.keyChoice, kArticleKeyCode);
    EXPECT_FALSE(cut.skipFirst);
    EXPECT_EQ(cut.grid[2][kArticleColumnPosition], "");
    EXPECT_TRUE(dialogs().texts().last().endsWith("Dati numerici errati -> " + ArticleImportParameterPath("Corto")));
    EXPECT_FALSE(LoadArticleImportParameters(ArticleImportParameterPath("Manca"), cut));
}

TEST_F(ArticleImportTest, TheDialogTakesTypedPositionsAndKeepsItsSet)
{
    writeLines("nuovi.txt", {"Codice Descrizione", "N1     Chiodo"});
    ArticleImportParameterName().clear();
    test::ScriptModalForm<TFormImportaDati>([this](TFormImportaDati& form) {
        form.show();
        EXPECT_EQ(form.windowTitle(), "Importa Nuovi Articoli");
        EXPECT_EQ(form.EditParametri->text(), "ParamImporta");
        // The defaults when no parameter file exists.
        EXPECT_EQ(form.RadioGroupChiave->itemIndex(), kArticleKeySupplierCode);
        EXPECT_TRUE(form.CheckBoxPrefisso->isChecked());
        EXPECT_TRUE(form.CheckBoxSalta->isChecked());
        EXPECT_EQ(form.SpinEditSalta->value(), 1);
        EXPECT_FALSE(form.BitBtnImporta->isVisibleTo(&form));
        form.RadioGroupChiave->setItemIndex(kArticleKeyCode);
        test::RealClick(form.CheckBoxPrefisso);
        EXPECT_FALSE(form.EditPrefisso->isVisibleTo(&form));
        QTableWidget* grid = form.StringGrid1;
        const auto type = [grid](int row, int column, const QString& text) {
            grid->setFocus();
            grid->setCurrentCell(row, column);
            test::RealKeyClicks(grid, text);
            test::RealKeyClick(grid, Qt::Key_Return);
        };
        type(1, kArticleColumnPosition, "1");
        type(1, kArticleColumnLength, "6");
        type(1, kArticleColumnRead, "S");
        type(3, kArticleColumnPosition, "8");
        type(3, kArticleColumnLength, "20");
        type(3, kArticleColumnRead, "s");
        EXPECT_EQ(GridCellText(grid, 3, kArticleColumnLength), "20");

        // A data file that cannot be opened is reported and the form stays.
        form.EditFileDati->setText(path("manca.txt"));
        EXPECT_TRUE(form.BitBtnImporta->isVisibleTo(&form));
        test::RealClick(form.BitBtnImporta);
        EXPECT_TRUE(dialogs().texts().last().endsWith("Nell'apertura del file " + path("manca.txt")));
        EXPECT_TRUE(form.isVisible());

        // A record file the disk cannot flush is told by its name and the form stays; the next
        // try, which finds the article in, flushes the file before it closes as done, and says
        // that the earlier run's records may not be on the disk.
        form.EditFileDati->setText(path("nuovi.txt"));
        const QString recordFile = QFileInfo(ArchiveRecordFilePath(articles()->NOME_ARCH7)).fileName();
        {
            test::FailingFlushes refused({recordFile});
            test::RealClick(form.BitBtnImporta);
            EXPECT_EQ(refused.Failed(), 1);
        }
        EXPECT_TRUE(dialogs().texts().last().contains(recordFile)) << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(form.isVisible());
        test::FileOperationLog log;
        test::RealClick(form.BitBtnImporta);
        EXPECT_EQ(form.LabelLetti->text(), "Letta riga N. 1");
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(dialogs().texts().last().endsWith(EarlierRunNotOnDiskText(articles())));
        EXPECT_EQ(std::count_if(log.operations().begin(), log.operations().end(),
                                [&](const FileOperation& op) {
                                    return op.kind == FileOperation::FlushFile && op.path.endsWith(recordFile);
                                }),
                  1);
        return form.result();
    });
    ShowArticleImport(articles(), 1);
    EXPECT_EQ(column(1), QStringList({"A2", "A1", "N1"}));
    EXPECT_EQ(column(3).last(), "Chiodo");
    EXPECT_EQ(ArticleImportParameterName(), "ParamImporta");
    ArticleImportSetup saved = setup(true, kArticleKeySupplierCode);
    ASSERT_TRUE(LoadArticleImportParameters(ArticleImportParameterPath("ParamImporta"), saved));
    EXPECT_EQ(saved.keyChoice, kArticleKeyCode);
    EXPECT_EQ(saved.grid[3][kArticleColumnLength], "20");

    // An update whose search chooses nothing opens no dialog.
    test::ExpectNoModalForm();
    ArticleImportElementSearch = [](RecArchivio*, const QString& caption) {
        EXPECT_EQ(caption, "Articoli su cui effettuare l'aggiornamento");
        return false;
    };
    ShowArticleImport(articles(), 0);
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

struct AppendCase {
    bool multiUser;
    std::vector<std::int32_t> numbers;  // of the three new records
};

class ArticleImportAppendTest : public ArticleImportTest, public ::testing::WithParamInterface<AppendCase> {};

// New articles' records are written together: each article in memory names the place and the
// number its record has in the file, also when another station's record came last (then a station
// sharing the archive numbers on from it, a single station keeps its own numbers).
TEST_P(ArticleImportAppendTest, NewArticlesNameTheRecordsTheFileHolds)
{
    const AppendCase& c = GetParam();
    // A record another station appended after this one loaded the archive.
    {
        QFile file(path("Dati/Archivi/ARTICOLI.A1R"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(EncodeArchiveRecord(recordClass, 9, record({"ALTRO"})));
    }
    writeLines("nuovi.txt", {"N1", "A1", "N2", "N3", "N2"});
    ArticleImportSetup s = setup(true, kArticleKeyCode);
    s.dataFile = path("nuovi.txt");
    map(s, 1, 1, 16);
    if (c.multiUser) {
        MultiUserMode = true;
        StationCount = 2;
        StationNumber = 1;
        ASSERT_TRUE(CreaRecMultiUt());
    }
    ArticleImportRun run(articles(), s);
    const bool done = run.ImportaAggiorna();
    MultiUserMode = false;
    ASSERT_TRUE(done);
    EXPECT_EQ(run.Written(), 3);
    const std::vector<ArchiveRecord> disk = recordsOnDisk("ARTICOLI.A1R", recordClass);
    ASSERT_EQ(disk.size(), 6u);
    std::vector<std::int32_t> numbers;
    int index = 0;
    for (const ELEM& article : articles()->Elements) {
        if (index++ < 2)
            continue;
        ASSERT_GE(article.NUM_REC, 0);
        ASSERT_LT(article.NUM_REC, 6);
        const ArchiveRecord& stored = disk[std::size_t(article.NUM_REC)];
        EXPECT_EQ(stored.number, article.CodiceInt);
        EXPECT_FALSE(stored.deleted);
        EXPECT_EQ(stored.text.trimmed(), article.STR_ELEM.text().trimmed());
        numbers.push_back(article.CodiceInt);
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(column(1), QStringList({"A2", "A1", "ALTRO", "N1", "N2", "N3"}));
}

INSTANTIATE_TEST_SUITE_P(Stations, ArticleImportAppendTest,
                         ::testing::Values(AppendCase{false, {3, 4, 5}}, AppendCase{true, {10, 11, 12}}));

}  // namespace
}  // namespace zel
