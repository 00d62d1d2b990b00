// The archive export for the e-commerce connector: which elements a silent run writes, the field
// order of the archive export (value, transform, prefix and suffix, then the cut), the configuration
// a silent run reads (the default one before the last interactive state), the refusals, the form's
// "in Default" and data-type buttons, and the e-commerce run with its confirmation and warning.

#include "docflow/archive_export.h"
#include "docflow/archive_export_form.h"
#include "docflow/ecommerce_export.h"
#include "docflow/ecommerce_settings_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/users_rights.h"
#include "docflow/tests/qstring_print.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// One exported field: table (4 archive, 5 constants), row, position and the optional columns.
struct AxField {
    // Only kArchiveFieldTable sends an entry to the fields grid in spec(); a different number goes
    // to the constants grid.
    int table;
    // For the archive table the row is the field number in the order SetUp declares the fields,
    // counted from 1, so {4, 2, 1} puts Descrizione in position 1.
    int row;
    int position;
    // The cases fill this struct by position, so the order of the members must not change: {4, 3,
    // 1, "5", "EU"} means Prezzo in position 1, length 5, prefix EU. Members left out stay empty.
    QString length = {};
    QString prefix = {};
    QString suffix = {};
    QString type = {};
    QString transform = {};
    QString fill = {};
};

// Fixture with three articles in the global ArticlesArchive and a scripted search window. A
// typical test stores a configuration with saveAs(spec(...)), runs the export, which reads it from
// disk, and compares the lines exported() reads back. Folders, archive and modal runner are
// program globals, so SetUp sets them again for each test.
class ArchiveExportTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // two folders.
        ASSERT_TRUE(QDir().mkpath(path("Scambio")));
        ASSERT_TRUE(QDir().mkpath(path("Sys")));
        ExchangeFolder = path("Scambio/");
        SysFolder = path("Sys/");
        // The tests name these fields by their place in this list, from 1 for Codice to 5 for
        // E-commerce. The third value decides the data type the form test reads back: 1 on Prezzo
        // shows as "N", 2 on Data listino as "D".
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10},
                                                 {"Descrizione", 20},
                                                 {"Prezzo", 10, 1, 14},
                                                 {"Data listino", 10, 2},
                                                 {"E-commerce", 1}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        a->DAT.NomeElementi2p = QStringLiteral("Articoli");
        a->DAT.CorrCampiDef3[1] = 1;
        // Field 5 becomes the e-commerce flag of archive type 1. The flagged selection depends on
        // this link to take A1 and C3 and leave out B2.
        a->DAT.CorrCampiDef3[EcommerceFlagRole(1)] = 5;
        addElement({"A1", "Penna", "1200", "01/02/2024", "S"});
        addElement({"B2", "Matita", "35", "15/03/2024", "N"});
        // C3 holds the edge cases: its empty date exports as the bare prefix, and its lower-case
        // "s" counts as flagged.
        addElement({"C3", "Gomma", "7", "", "s"});
        searchAnswer_ = true;
        searched_.clear();
        // The search window: the user takes B2, or leaves without a choice.
        InstallModalFormRunner([this](QDialog& dialog) {
            // A dialog of another class fails the test and is rejected. The check uses EXPECT and
            // a separate return because ASSERT cannot be used in a function that returns a value.
            auto* window = dynamic_cast<TFormRicer*>(&dialog);
            EXPECT_NE(window, nullptr);
            if (!window)
                return int(QDialog::Rejected);
            test::SearchWindowSeen seen;
            // The callback decides for an element whether the user takes it. With searchAnswer_
            // false it refuses them all, which plays a search left without a choice.
            test::PlaySearchWindow(*window, seen, [this](const ELEM& e) {
                return searchAnswer_ && GetElementFieldValueTrim(ArticlesArchive.get(), &e, 1) == QLatin1String("B2");
            });
            searched_ << seen.caption;
            return window->result();
        });
    }

    void TearDown() override
    {
        // The runner holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed; a later dialog would otherwise call into a dead object.
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    static void addElement(const QStringList& values)
    {
        RecArchivio* a = ArticlesArchive.get();
        QString record = test::MakeTestRecord(*a, {});
        // Field numbers start at 1 and the list at 0, hence values[n - 1]. A list shorter than the
        // archive leaves the remaining fields as the blank record has them.
        for (int n = 1; n <= values.size(); ++n)
            SetArchiveFieldText(a, record, values[n - 1], n);
        // The number is one more than the elements already there, so the three calls in SetUp pass
        // 1, 2 and 3.
        test::AppendTestElement(*a, int(a->Elements.size()) + 1, record);
    }

    // A specification of the articles with the given fields, delimited by "|".
    static ArchiveExportSpecification spec(const std::vector<AxField>& fields, int selection = kExportAll)
    {
        ArchiveExportSpecification s;
        s.Type = 1;
        // The preparation comes before the parameters and grid cells below, so that the values of
        // the test are the ones that remain.
        PrepareArchiveExportSpecification(s, ArticlesArchive.get());
        // With this delimiter the bar follows each value, the last one too: A1 and Penna give
        // "A1|Penna|".
        s.Parameters.Delimiter = 9;
        // Without a heading line the first line of the file is the first element, which the tests
        // that look at exported().first() count on.
        s.Parameters.FieldNames = false;
        s.Parameters.Selection = selection;
        for (const AxField& f : fields) {
            ExportGrid& g = f.table == kArchiveFieldTable ? s.Fields : s.Constants;
            g.at(f.row, kFieldPosition) = QString::number(f.position);
            g.at(f.row, kFieldExport) = QStringLiteral("S");
            g.at(f.row, kFieldLength) = f.length;
            g.at(f.row, kFieldPrefix) = f.prefix;
            g.at(f.row, kFieldSuffix) = f.suffix;
            g.at(f.row, kFieldType) = f.type;
            g.at(f.row, kFieldTransform) = f.transform;
            g.at(f.row, kFieldFill) = f.fill;
            // The constants keep the rows up to the last one named.
            if (f.table == kArchiveConstantsTable)
                g.at(f.row, kFieldName) = QStringLiteral("Costante");
        }
        return s;
    }

    static void saveAs(const QString& file, const ArchiveExportSpecification& s)
    {
        // ASSERT leaves only this helper, not the test that called it: after a failed save the
        // test is marked as failed but goes on.
        ASSERT_TRUE(SaveArchiveExportConfiguration(file, s));
    }

    // The export file's lines through the program's text reader; empty when there is no file.
    QStringList exported(const QString& name = QStringLiteral("Dati Articoli.txt"))
    {
        // An empty list can mean a missing file or a file without lines. It also cannot tell an
        // old file from a new one, so tests that run more than once remove the file where a
        // leftover could pass for a result.
        QStringList lines;
        TextFile file;
        if (!file.OpenRead(path("Scambio/") + name)) {
            TakeIOResult();
            return lines;
        }
        while (!file.AtEnd())
            lines << file.ReadLine();
        file.Close();
        TakeIOResult();
        return lines;
    }

    // Read when the search window opens, not when the runner is installed, so a test can change
    // the answer between two runs.
    bool searchAnswer_ = true;
    // Captions of the search windows in the order they opened; an empty list shows that no search
    // took place.
    QStringList searched_;
};

TEST_F(ArchiveExportTest, SilentRunWritesTheElementsTheSelectionChooses)
{
    struct Case {
        const char* name;
        int selection;
        QStringList lines;
        QStringList searched;
    };
    const std::vector<Case> cases{
        // Every element, whatever the archive window had filtered.
        {"tutti", kExportAll, {"A1|Penna|", "B2|Matita|", "C3|Gomma|"}, {}},
        {"contrassegnati", kExportFlagged, {"A1|Penna|", "C3|Gomma|"}, {}},
        // The search opens even in a silent run.
        {"ricercati", kExportSearched, {"B2|Matita|"}, {"Articoli da esportare"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("Scambio/Dati Articoli.txt"));
        searched_.clear();
        // Only the element numbered 2 is left visible and selected. If the silent run obeyed these
        // flags, the "tutti" case would write one line instead of three.
        for (ELEM& e : ArticlesArchive->Elements)
            e.ValidoGrd = e.ValidoSel = e.CodiceInt == 2;
        // RunArchiveExport receives only the archive type and the silent flag, so the selection of
        // the case has to reach it through the stored default.
        saveAs(ArchiveExportDefaultFile(1), spec({{4, 1, 1}, {4, 2, 2}}, c.selection));
        dialogs().Clear();
        EXPECT_TRUE(RunArchiveExport(1, true));
        EXPECT_EQ(exported(), c.lines);
        EXPECT_EQ(searched_, c.searched);
        EXPECT_TRUE(dialogs().texts().isEmpty());
        // spec() names no folder, so the file goes to the exchange folder, and the run remembers
        // that folder.
        EXPECT_EQ(LastArchiveExportFolder, path("Scambio/"));
    }
}

TEST_F(ArchiveExportTest, FieldsAreFormattedBeforeTheirPrefixAndNeverCut)
{
    struct Case {
        const char* name;
        AxField field;
        QStringList lines;
    };
    // The length counts the prefix: "EU1200" has 2 + 4 = 6 characters, too many for 5 and just
    // right for 6. In the date case 01/02/2024 first becomes 2024-02-01 with "-" as the fill, and
    // only then gets "Dal:" in front.
    const std::vector<Case> cases{
        {"date with prefix", {4, 4, 1, "", "Dal:", "", "D", "7", "-"}, {"Dal:2024-02-01", "Dal:2024-03-15", "Dal:"}},
        // "EU1200" does not fit in 5: that article is left out, never written "EU120".
        {"length with prefix", {4, 3, 1, "5", "EU"}, {"EU35", "EU7"}},
        {"length that holds the prefix and every digit", {4, 3, 1, "6", "EU"}, {"EU1200", "EU35", "EU7"}},
        {"text transform", {4, 2, 1, "", "<", ">", "A", "2"}, {"<PENNA>", "<MATITA>", "<GOMMA>"}},
        // Only the element's own fields are filled in; other bracketed texts stay.
        {"constant", {5, 1, 1, "", "Listino [CE1] [X1]"}, {"Listino A1 [X1]", "Listino B2 [X1]", "Listino C3 [X1]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveExportSpecification s = spec({c.field});
        saveAs(ArchiveExportDefaultFile(1), s);
        // The file of the previous case is still there, so the comparison also shows that a run
        // replaces the file and does not append to it.
        EXPECT_TRUE(RunArchiveExport(1, true));
        QStringList lines = exported();
        // The expected lines are written without the closing delimiter. When a line has none,
        // chop(0) leaves it unchanged.
        for (QString& line : lines)
            line.chop(line.endsWith(u'|') ? 1 : 0);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(ArchiveExportTest, AValueLongerThanItsFieldLeavesItsElementOutAndIsNamed)
{
    // The reported value is the whole text with its prefix, the 6 characters that were measured
    // against the length 5.
    const QString named = "Articoli A1: campo Prezzo (lunghezza 5): EU1200";
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "unattended" : "interactive");
        QFile::remove(path("Scambio/Dati Articoli.txt"));
        // The silent pass comes first and fills this log. Without clearing it, the interactive
        // pass would find those lines and fail its check for an empty log.
        SetSessionLogBuffer(kLogAreaMasterData, QString());
        dialogs().Clear();
        ArchiveExportSpecification s = spec({{4, 1, 1}, {4, 3, 2, "5", "EU"}});
        // This test calls ExecuteArchiveExport directly, without a stored configuration, so it
        // sets the file name itself, to the one exported() opens by default.
        s.Parameters.FileName = ArchiveExportFileName(s.Caption);
        // The flags are set here for all elements because the specification is run directly. In
        // the silent test above, RunArchiveExport writes all three elements although the flags are
        // set for one alone.
        SetAllVisibleAndSelectedFlags(ArticlesArchive->PE(), true);
        // Leaving an element out is not a failure: the run returns true and the other two articles
        // are written.
        EXPECT_TRUE(ExecuteArchiveExport(s, ArticlesArchive.get(), silent));
        EXPECT_EQ(exported(), QStringList({"B2|EU35|", "C3|EU7|"}));
        const QString log = GetSessionLogBuffer(kLogAreaMasterData);
        const QStringList texts = dialogs().texts();
        if (silent) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join('\n').toStdString();
            EXPECT_TRUE(log.contains(named)) << log.toStdString();
            EXPECT_TRUE(log.contains("Elementi non esportati, un valore non entra nella lunghezza del campo: 1"))
                << log.toStdString();
        } else {
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
            // Fatal, because first() on an empty list is not allowed.
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_TRUE(texts.first().contains("Elementi non esportati, un valore non entra nella lunghezza del campo: 1"))
                << texts.first().toStdString();
            EXPECT_TRUE(texts.first().contains(named)) << texts.first().toStdString();
        }
    }
}

TEST_F(ArchiveExportTest, SilentPositionHeldTwiceTakesTheFirstField)
{
    // Codice and Descrizione both claim position 1. Row 1 wins and Descrizione is dropped without
    // a message, while the constant, whose text is its prefix, keeps position 2.
    saveAs(ArchiveExportDefaultFile(1), spec({{4, 1, 1}, {4, 2, 1}, {5, 1, 2, "", "Listino"}}));
    EXPECT_TRUE(RunArchiveExport(1, true));
    EXPECT_EQ(exported().first(), "A1|Listino|");
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(ArchiveExportTest, SilentRunReadsTheDefaultBeforeTheLastInteractiveState)
{
    // The two configurations export different fields, so the first line tells which one was read:
    // "A1|" for the default, "Penna|" for the last state.
    ArchiveExportSpecification byDefault = spec({{4, 1, 1}});
    ArchiveExportSpecification last = spec({{4, 2, 1}});
    // Neither file: nothing is written.
    EXPECT_FALSE(RunArchiveExport(1, true));
    EXPECT_TRUE(exported().isEmpty());
    // The last interactive state stands in while there is no default.
    saveAs(ArchiveExportAutomaticFile(1), last);
    EXPECT_TRUE(RunArchiveExport(1, true));
    EXPECT_EQ(exported().first(), "Penna|");
    // Once stored "in Default", the default decides.
    saveAs(ArchiveExportDefaultFile(1), byDefault);
    EXPECT_TRUE(RunArchiveExport(1, true));
    EXPECT_EQ(exported().first(), "A1|");
    // The number in the extension follows the archive type: 25 for type 1 and 27 for type 3.
    EXPECT_TRUE(ArchiveExportDefaultFile(1).endsWith(QStringLiteral("Default.~25")));
    EXPECT_TRUE(ArchiveExportAutomaticFile(3).endsWith(QStringLiteral("Ultima.~27")));
}

TEST_F(ArchiveExportTest, RefusalsAndFailuresExportNothing)
{
    saveAs(ArchiveExportDefaultFile(1), spec({{4, 1, 1}}, kExportSearched));
    // A search not confirmed leaves the last file as it was.
    ASSERT_TRUE(RunArchiveExport(1, true));
    searchAnswer_ = false;
    EXPECT_FALSE(RunArchiveExport(1, true));
    EXPECT_EQ(exported(), QStringList{"B2|"});

    // Without the right for module 26 the refusal shows even in a silent run.
    searchAnswer_ = true;
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    UserAccounts[2].Rights = QString(60, u'L');
    // Rights holds one letter per module and is indexed from 0, so the letter of module 26 is at
    // index 25.
    UserAccounts[2].Rights[ModuleExportArchives - 1] = u'X';
    dialogs().Clear();
    // The search run above left "B2|" in this file. It has to go, or the check for an empty export
    // would fail even when the refusal works.
    QFile::remove(path("Scambio/Dati Articoli.txt"));
    EXPECT_FALSE(RunArchiveExport(1, true));
    // Switched off before the checks because it is a global: left on, it would also refuse the run
    // further down.
    AccessControlOn = false;
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(exported().isEmpty());

    // A file that cannot be created: false, and nothing said.
    ArchiveExportSpecification s = spec({{4, 1, 1}});
    // SetUp does not create the folder "manca", so the file inside it cannot be opened for
    // writing.
    s.Parameters.Folder = path("Scambio/manca/");
    s.Parameters.SameFileName = true;
    s.Parameters.FileName = QStringLiteral("x.txt");
    saveAs(ArchiveExportDefaultFile(1), s);
    dialogs().Clear();
    EXPECT_FALSE(RunArchiveExport(1, true));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(ArchiveExportTest, ConfigurationKeepsTheArchiveLinesInTheirPlaces)
{
    ArchiveExportSpecification s = spec({{4, 2, 3, "4", "p"}}, kExportFlagged);
    s.Parameters.SameFileName = true;
    s.Parameters.FieldNames = true;
    s.Parameters.HideConstantsList = true;
    s.Parameters.ShowInOtherTabs = false;
    s.Parameters.StandardExport = true;
    s.SpecificationList.at(1, kSpecName) = QStringLiteral("codice");
    const QStringList lines = ArchiveConfigurationLines(s.Parameters);
    ASSERT_EQ(lines.size(), kArchiveConfigurationLines);
    // A value is known by its line number, so unused places stay as empty lines; dropping one
    // would shift all that follow. Nine lines after the first seven make sixteen in all.
    EXPECT_EQ(lines.mid(7), (QStringList{"1", "1", "", "2", "", "1", "", "1", "1"}));
    const QString file = path("Sys/prova.~25");
    saveAs(file, s);
    ArchiveExportSpecification back;
    PrepareArchiveExportSpecification(back, ArticlesArchive.get());
    ASSERT_TRUE(LoadArchiveExportConfiguration(file, back, false));
    // Comparing the lines again checks the whole set of parameters after the round trip through
    // the file.
    EXPECT_EQ(ArchiveConfigurationLines(back.Parameters), lines);
    EXPECT_EQ(back.Fields.at(2, kFieldPrefix), "p");
    EXPECT_EQ(back.SpecificationList.at(1, kSpecName), "codice");
    // The size after loading comes from the last named constant: one row more, then sixty further
    // rows. It is not added to the size the grid had when it was saved.
    EXPECT_EQ(back.Constants.Rows, s.Constants.lastUsedRow(kFieldName) + 1 + 60);
    EXPECT_FALSE(LoadArchiveExportConfiguration(path("Sys/manca.~25"), back, false));
}

TEST_F(ArchiveExportTest, FormStoresTheDefaultAndFillsTheDataTypes)
{
    // The script only waits here; it plays when RunArchiveExport(1, false) below opens the form.
    test::ScriptModalForm<TFormE_CmExp>([this](TFormE_CmExp& form) {
        form.show();
        EXPECT_EQ(form.windowTitle(), "Esporta dati Articoli");
        // A first opening fills the data types from the archive.
        EXPECT_EQ(GridCellText(form.FieldGrid(4), 3, kFieldType), "N");
        EXPECT_EQ(GridCellText(form.FieldGrid(4), 4, kFieldType), "D");
        EXPECT_EQ(form.EditNomeFile->text(), "Dati Articoli.txt");
        // Only field 1 gets a position and the "S", so each exported line holds the code alone.
        SetGridCellText(form.FieldGrid(4), 1, kFieldPosition, QStringLiteral("1"));
        SetGridCellText(form.FieldGrid(4), 1, kFieldExport, QStringLiteral("S"));
        // The opening already put "N" here. Emptying the cell makes the check after the click
        // prove that the button filled it.
        SetGridCellText(form.FieldGrid(4), 3, kFieldType, QString());
        form.PageControl->setCurrentIndex(kArchivePageFields);
        test::RealClick(form.ButtonInitTypes);
        EXPECT_EQ(GridCellText(form.FieldGrid(4), 3, kFieldType), "N");
        // Stored before the export and before closing, so the default holds the grid as edited
        // above. The silent run at the end reads this file.
        test::RealClick(form.ButtonDefault);
        test::RealClick(form.ButtonEsporta);
        test::RealClick(form.ButtonChiudi);
        return form.result();
    });
    EXPECT_TRUE(RunArchiveExport(1, false));
    // Exactly two messages: storing the default and closing the form add none.
    EXPECT_EQ(dialogs().texts(),
              (QStringList{"\"Tipo Dato\" aggiornato su ogni campo", "Esportazione dati terminata"}));
    // The grid-export settings of a first opening: tab-delimited.
    EXPECT_EQ(exported(), (QStringList{"A1\t", "B2\t", "C3\t"}));
    // The default now drives the silent run, and closing kept the state as the automatic one.
    EXPECT_TRUE(FileExists(ArchiveExportAutomaticFile(1)));
    // Without removing the interactive export, its identical lines would hide a silent run that
    // wrote nothing.
    QFile::remove(path("Scambio/Dati Articoli.txt"));
    EXPECT_TRUE(RunArchiveExport(1, true));
    EXPECT_EQ(exported(), (QStringList{"A1\t", "B2\t", "C3\t"}));
}

class EcommerceExportTest : public ArchiveExportTest {};

TEST_F(EcommerceExportTest, RunExportsTheTickedArchivesOrWarns)
{
    saveAs(ArchiveExportDefaultFile(1), spec({{4, 1, 1}}));
    struct Case {
        const char* name;
        bool articles;
        bool ask;
        // 0 stands for no answer, and the loop then queues none.
        int answer;
        bool done;
        QStringList messages;
    };
    // With the articles unticked only the customers remain, and their export cannot run, so the
    // result is false with the warning. A refused confirmation also returns false, but adds no
    // warning after the question.
    const std::vector<Case> cases{
        {"articles", true, false, 0, true, {}},
        {"nothing ticked", false, false, 0, false, {"L'Esportazione dati non è avvenuta"}},
        {"confirmed", true, true, kAnswerYes, true, {"Confermi esportazione dati per e-commerce"}},
        {"not confirmed", true, true, kAnswerNo, false, {"Confermi esportazione dati per e-commerce"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("Scambio/Dati Articoli.txt"));
        EcommerceArticles = c.articles;
        // The customers' archive is not loaded: its export does not run.
        EcommerceCustomers = true;
        dialogs().Clear();
        if (c.answer)
            dialogs().QueueAnswer(c.answer);
        EXPECT_EQ(RunEcommerceExport(true, c.ask), c.done);
        QStringList texts = dialogs().texts();
        // The heading is taken off where it is present, so the cases list the bare text.
        for (QString& t : texts)
            t.remove(QStringLiteral("Attenzione: "));
        EXPECT_EQ(texts, c.messages);
        // Three lines are the three articles; 0 means that no file was written, since the loop
        // removed the old one.
        EXPECT_EQ(exported().size(), c.done ? 3 : 0);
    }
}

TEST_F(EcommerceExportTest, SettingsFormStoresOnlyOnSaveWithTheRepeatRule)
{
    SetPersonalisationDefaults();
    // Counts the openings of the form, as the same script serves both calls below: the first round
    // closes without saving, the second saves and then closes.
    int round = 0;
    test::ScriptModalForm<TFormE_Comm>([&](TFormE_Comm& form) {
        form.show();
        EXPECT_EQ(form.SpinHour[0]->value(), 13);
        EXPECT_EQ(form.SpinMinute[0]->value(), 30);
        EXPECT_FALSE(form.GroupSchedule->isVisible());
        EXPECT_FALSE(form.ButtonEsporta->isEnabled());
        // The click lands 6 pixels from the left edge, on the box itself. A QCheckBox ignores
        // clicks in the empty space beyond its text, where the centre of a wide box may lie.
        test::RealClick(form.CheckAuto, QPoint(6, form.CheckAuto->height() / 2));
        EXPECT_TRUE(form.GroupSchedule->isVisible());
        test::RealClick(form.CheckHours, QPoint(6, form.CheckHours->height() / 2));
        EXPECT_TRUE(form.SpinHour[3]->isVisible());
        test::RealClick(form.CheckRepeat, QPoint(6, form.CheckRepeat->height() / 2));
        // Repeating, the later times give way to the interval.
        EXPECT_FALSE(form.SpinHour[3]->isVisible());
        EXPECT_TRUE(form.SpinRepeatHours->isVisible());
        test::RealClick(form.CheckArchive[0], QPoint(6, form.CheckArchive[0]->height() / 2));
        EXPECT_TRUE(form.ButtonConfigura[0]->isVisible());
        EXPECT_FALSE(form.ButtonConfigura[1]->isVisible());
        EXPECT_TRUE(form.ButtonEsporta->isEnabled());
        if (round++ == 0) {
            test::RealClick(form.ButtonChiudi);
        } else {
            // An interval of 0:00 switches the repeat off.
            test::RealClick(form.ButtonSalva);
            test::RealClick(form.ButtonChiudi);
        }
        return form.result();
    });
    // The result is false in both rounds, saved or not, so only the settings themselves show
    // whether the form stored something.
    EXPECT_FALSE(OpenEcommerceExportSettings());
    EXPECT_FALSE(EcommerceAutoExport);
    EXPECT_FALSE(EcommerceArticles);
    EXPECT_FALSE(OpenEcommerceExportSettings());
    EXPECT_TRUE(EcommerceAutoExport);
    EXPECT_TRUE(EcommerceAtHours);
    EXPECT_TRUE(EcommerceArticles);
    EXPECT_FALSE(EcommerceRepeat);
    // Kept in the personalisation file of this workstation.
    EcommerceAutoExport = false;
    // Changed in memory only, so that the values checked below must come from the file.
    EcommerceArticles = false;
    LoadPersonalisationFile();
    EXPECT_TRUE(EcommerceAutoExport);
    EXPECT_TRUE(EcommerceArticles);
    EXPECT_EQ(EcommerceHours[0], 13);
    EXPECT_EQ(EcommerceMinutes[0], 30);
}

}  // namespace
}  // namespace zel
