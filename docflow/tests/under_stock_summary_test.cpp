// The under-stock summary: the quantity to order by the rule chosen in "Parametri", the lists of the
// goods to order split by supplier and read back as documents read them, the messages when nothing
// is to order, the options it shares with the article summary, and the command's way to the window.

#include "docflow/under_stock_summary.h"

#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "docflow/article_summary.h"
#include "docflow/document_flow.h"
#include "docflow/tests/qstring_print.h"
#include "docflow/tests/stock_articles_fixture.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/under_stock_rule.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace {

// Quantities are text, as the archive's fields take them, so a test can also give a value that is
// no number. The three last ones matter only to the test that shows all quantities.
struct UsArticle {
    QString code;
    QString minimum;
    QString stock;
    QString supplier;
    bool marked = true;
    QString committed{};
    QString incoming{};
    QString available{};
};

// What the "Parametri" dialog is given.
struct UsRule {
    // The index of the radio button: 0 the quantity typed in the grid, 1 the fixed quantity in
    // value, 2 the minimum stock, 3 the field picked by fieldIndex, where -1 picks none. The
    // factor and the subtraction then apply if switched on.
    int rule = 0;
    QString value;
    QString factor;
    bool multiply = false;
    bool subtract = false;
    int fieldIndex = -1;
};

// Expected figures go through the same quantity format as the grid, so the checks do not depend on
// its number of decimals.
QString UsQty(double x)
{
    return FormatNumber(QuantityFormatCode, true, x);
}

// The tests drive the real window with clicks and keys, while modal dialogs are answered by
// scripts installed beforehand. Grid row 0 holds the titles, so the first article is row 1.
class UnderStockSummaryTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        CurrentDocumentKind = 1;
        ArticlesArchive = test::MakeStockArticlesArchive();
        // Off by default, which keeps the grid at its 8 columns; the test of all quantities turns
        // it on before making its window.
        CommittedIncomingQuantitiesOn = false;
        // The platform's file dialogs, which the tests answer through their chooser.
        PersonalisationFlag(381) = true;
    }

    void TearDown() override
    {
        // The runner and the chooser are global, and the tests' lambdas hold references to their
        // local variables. Removing them here keeps a later dialog from calling into variables
        // that are gone.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        RestoreDefaultMasterDataServices();
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }

    static QString record(const std::vector<QString>& values)
    {
        return test::MakeTestRecordInOrder(*ArticlesArchive, values);
    }

    static void articles(const std::vector<UsArticle>& list)
    {
        // Codes continue from the number of elements already present, so a second call does not
        // start again from the same code.
        int code = int(ArticlesArchive->Elements.size());
        for (const UsArticle& a : list) {
            // The values must stay in the archive's field order. The fixed "22" and "1,50" are the
            // VAT and last cost that come back as 22 and 1.5 in the exported lists.
            ELEM* e = test::AppendTestElement(*ArticlesArchive, ++code,
                                              record({a.code, "Art " + a.code, "pz", "22", a.minimum, a.stock,
                                                      a.supplier, "1,50", a.committed, a.incoming, a.available}));
            e->ValidoSel = a.marked;
        }
    }

    // "Parametri" answered with the rule, then confirmed.
    static void setRule(TFormRpSottoSc& form, const UsRule& r)
    {
        // Installed before the button is clicked, because the click does not return until the
        // dialog has been answered.
        test::ScriptModalForm<TFormQtaSsc>([&r](TFormQtaSsc& f) {
            f.RadioItems[r.rule]->setChecked(true);
            // setChecked() emits no clicked signal, so the group's handler is called by hand.
            f.RadioGroup1Click();
            f.Edit1->setText(r.value);
            f.Edit2->setText(r.factor);
            f.CheckBox1->setChecked(r.multiply);
            f.CheckBox2->setChecked(r.subtract);
            f.ComboBox1->setCurrentIndex(r.fieldIndex);
            return int(QDialog::Accepted);
        });
        test::RealClick(form.Button_Par);
        // Also drops a runner the test had installed itself; such a test must install its own
        // after calling this.
        InstallModalFormRunner(nullptr);
    }

    static QString toOrder(const TFormRpSottoSc& form, int row)
    {
        // The column is asked of the layout at each call because it moves: with all quantities
        // shown it has index 9, after the three added columns.
        return GridCellText(form.JvSg, row, form.Layout().ToOrder);
    }

    static void tick(QCheckBox* box)
    {
        // Near the left edge, where the check mark is: a click in the middle could fall beyond the
        // label and do nothing. A second call unticks the box.
        test::RealClick(box, QPoint(6, box->height() / 2));
    }

    // The rows of a ".Laa" list as a document loads them.
    static QStringList listRows(const QString& file)
    {
        FreeDetailRows();
        // A non-fatal check, since ASSERT_TRUE cannot be used in a function that returns a value.
        EXPECT_TRUE(LoadRowsFromFile(file));
        QStringList rows;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            rows << r->REC.CODART + u' ' + QString::number(r->REC.QTA1) + u' ' + QString::number(r->REC.IVA3) + u' '
                        + QString::number(r->REC.PRZ);
        FreeDetailRows();
        return rows;
    }

    static QStringList exportedLists()
    {
        return QDir(GetExportFolder()).entryList({QStringLiteral("*.Laa")}, QDir::Files, QDir::Name);
    }
};

TEST_F(UnderStockSummaryTest, TheRuleOfParametriGivesTheQuantityToOrder)
{
    articles({{"A", "10", "4", "ALFA"}});
    TFormRpSottoSc form;
    form.BuildUnderStockGrid();
    form.show();
    EXPECT_EQ(form.Layout().ColumnCount, 8);
    EXPECT_EQ(GridCellText(form.JvSg, 0, form.Layout().ToOrder), "da Ordinare");
    struct Case {
        const char* name;
        UsRule rule;
        double expected;
    };
    // With minimum 10 and stock 4: 10 - 4 = 6, 10 x 2 - 4 = 16, and 10 x 3 - 4 = 26 for the field
    // at index 4. The fixed 5 stays 5 because its case does not subtract.
    const Case cases[] = {
        {"minimum stock less stock", {2, "", "", false, true}, 6},
        {"twice the minimum less stock", {2, "", "2", true, true}, 16},
        {"a fixed quantity", {1, "5", "", false, false}, 5},
        {"the field \"Scorta\" times 3 less stock", {3, "", "3", true, true, 4}, 26},
        {"no field: nothing", {3, "", "", false, false, -1}, 0},
    };
    for (const Case& c : cases) {
        // Each case sets every control of the dialog, so nothing carries over from the case
        // before.
        setRule(form, c.rule);
        EXPECT_EQ(toOrder(form, 1), UsQty(c.expected)) << c.name;
    }
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(UnderStockSummaryTest, AllQuantitiesShowTheirColumnsAndSubtractAvailableAndIncoming)
{
    articles({{"A", "10", "4", "ALFA", true, "2", "3", "2"}});
    // Set before the window is made, together with the document kind, so that it offers the box
    // for all quantities.
    CommittedIncomingQuantitiesOn = true;
    CurrentDocumentKind = 3;
    TFormRpSottoSc form;
    form.BuildUnderStockGrid();
    form.show();
    // Subtracting the incoming goods depends on all quantities being shown, so this box follows
    // the other one.
    EXPECT_FALSE(form.CheckBox1_MenoQtaArr->isEnabled());
    tick(form.CheckBox2_TutteQta);
    EXPECT_TRUE(form.CheckBox1_MenoQtaArr->isEnabled());
    test::RealClick(form.Button1_Agg);
    const UnderStockLayout& l = form.Layout();
    ASSERT_EQ(l.ColumnCount, 11);
    QStringList titles;
    for (int c = 0; c < l.ColumnCount; ++c)
        titles << GridCellText(form.JvSg, 0, c);
    EXPECT_EQ(titles, (QStringList{"N.", "Cod.Art.", "Descrizione", "U.M.", "Sc. Min", "in Magaz.", "Impegnata",
                                   "in Arrivo", "Disponibile", "da Ordinare", "Fornitore"}));
    setRule(form, {2, "", "", false, true});
    // Now the available quantity, 2, is subtracted instead of the stock, 4: 10 - 2 = 8. With the
    // incoming 3 taken off as well it becomes 5.
    EXPECT_EQ(toOrder(form, 1), UsQty(8));
    tick(form.CheckBox1_MenoQtaArr);
    setRule(form, {2, "", "", false, true});
    EXPECT_EQ(toOrder(form, 1), UsQty(5));
    // Without every quantity the box is off and cannot be ticked.
    tick(form.CheckBox2_TutteQta);
    // Unticking the first box also clears this one, so the incoming goods no longer count: back to
    // 10 - 4 = 6.
    EXPECT_FALSE(form.CheckBox1_MenoQtaArr->isChecked());
    test::RealClick(form.Button1_Agg);
    EXPECT_EQ(form.Layout().ColumnCount, 8);
    EXPECT_EQ(toOrder(form, 1), UsQty(6));
    test::RealClick(form.BitBtn1);
    // Read after the window's button was clicked: the stored options are those of the boxes at the
    // end, both off.
    EXPECT_FALSE(PersonalisationFlag(ArticleSummaryOptionLines::AllQuantities));
    EXPECT_FALSE(PersonalisationFlag(ArticleSummaryOptionLines::SubtractIncoming));
}

TEST_F(UnderStockSummaryTest, RuleZeroTakesTheTypedQuantityAndStartsAsMinusTheStock)
{
    articles({{"A", "10", "4", "ALFA"}, {"B", "10", "x", "ALFA"}});
    // The rule as the user left it: the quantity to order, less the stock.
    UnderStockRuleSettings() = QStringLiteral("0|0|||N|S|");
    TFormRpSottoSc probe;
    probe.show();
    // The rule is confirmed in a first window so that the second one starts with it already in
    // force.
    setRule(probe, {0, "", "", false, true});
    probe.close();
    dialogs().Clear();

    TFormRpSottoSc form;
    form.BuildUnderStockGrid();
    form.show();
    // Nothing has been typed yet, so the quantity is 0 and the stock alone remains: 0 - 4 = -4.
    EXPECT_EQ(toOrder(form, 1), UsQty(-4));
    // An unreadable stock counts 0, with one message.
    EXPECT_EQ(toOrder(form, 2), QString());
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Dati numerici errati"});

    form.JvSg->setFocus();
    form.JvSg->setCurrentCell(1, form.Layout().ToOrder);
    test::RealKeyClicks(form.JvSg, QStringLiteral("7"));
    // Return ends the cell's editing, so that the 7 is in the grid when the rule is applied: 7 - 4
    // = 3.
    test::RealKeyClick(form.JvSg, Qt::Key_Return);
    setRule(form, {0, "", "", false, true});
    EXPECT_EQ(toOrder(form, 1), UsQty(3));
}

TEST_F(UnderStockSummaryTest, ListsSplitBySupplierWithoutConfirmationGoOneFileEach)
{
    // The codes are out of order and one supplier is in lower case, to show that the rows are
    // sorted and that "ALFA" and "alfa" share one list.
    articles({{"C", "10", "4", "ALFA"}, {"B", "10", "4", "BETA"}, {"A", "10", "4", "alfa"}, {"D", "10", "4", "BETA"}});
    TFormRpSottoSc form;
    form.BuildUnderStockGrid();
    form.show();
    setRule(form, {2, "", "", false, true});
    // D has nothing to order.
    SetGridCellText(form.JvSg, 4, form.Layout().ToOrder, QString());
    // The box appears only once the split by supplier is ticked, so the two clicks below cannot be
    // swapped.
    EXPECT_TRUE(form.CheckBox_auto->isHidden());
    tick(form.CheckBox_DivFor);
    tick(form.CheckBox_auto);
    test::RealClick(form.Button_CopiaSu);

    const QStringList files = exportedLists();
    // Two files although BETA has two articles: D, emptied above, adds no row to B's list.
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    const QString stamp = CapitaliseWords(KeepFileNameChars(QStringLiteral("Merce da ordinare ") + FormatTodayStamp()));
    EXPECT_EQ(files.filter(QStringLiteral(" a Alfa.Laa")).size(), 1) << files.join(", ").toStdString();
    EXPECT_EQ(files.filter(QStringLiteral(" a Beta.Laa")).size(), 1) << files.join(", ").toStdString();
    for (const QString& f : files)
        EXPECT_TRUE(f.startsWith(stamp)) << f.toStdString();
    // Rows sorted by code: A and C of ALFA (either case), then B; VAT and last cost from the article.
    EXPECT_EQ(listRows(GetExportFolder() + files.filter(QStringLiteral("Alfa")).value(0)),
              (QStringList{"A 6 22 1.5", "C 6 22 1.5"}));
    EXPECT_EQ(listRows(GetExportFolder() + files.filter(QStringLiteral("Beta")).value(0)), (QStringList{"B 6 22 1.5"}));
    EXPECT_EQ(dialogs().texts(), QStringList{"Sono state create 2 liste della \"Merce da Ordinare\""});
    // No marker left in the grid, and the window's articles are still the selected ones.
    EXPECT_EQ(GridCellText(form.JvSg, 1, form.Layout().Supplier), "alfa");
    // Making the lists must leave the selection as it was, D included, so the count is 4 and not
    // 3.
    int selected = 0;
    for (const ELEM* e = ArticlesArchive->PE(); e; e = e->Psucc)
        selected += e->ValidoSel ? 1 : 0;
    EXPECT_EQ(selected, 4);

    test::RealClick(form.BitBtn1);
    EXPECT_TRUE(PersonalisationFlag(ArticleSummaryOptionLines::SplitBySupplier));
    EXPECT_TRUE(PersonalisationFlag(ArticleSummaryOptionLines::WithoutConfirmation));
}

TEST_F(UnderStockSummaryTest, NothingToOrderOrACancelledDialogWritesNoList)
{
    articles({{"A", "10", "4", "ALFA"}});
    // Stored as on while SetUp() left the committed and incoming quantities off: the box is then
    // hidden, and the end of the test checks that closing does not reset the option.
    PersonalisationFlag(ArticleSummaryOptionLines::AllQuantities) = true;
    TFormRpSottoSc form;
    form.BuildUnderStockGrid();
    form.show();
    setRule(form, {0, "", "", false, false});
    test::RealClick(form.Button_CopiaSu);
    EXPECT_TRUE(exportedLists().isEmpty());
    const QString none = QStringLiteral("Non vi sono ") + GetArticleNamePlural() + QStringLiteral(" da ordinare");
    EXPECT_EQ(dialogs().texts(), QStringList{none});

    // A fixed quantity of 3 gives the article something to order, so this time the export gets as
    // far as asking for a file.
    setRule(form, {1, "3", "", false, false});
    int asked = 0;
    InstallFileDialogChooser([&asked](const FileDialogRequest& request) -> std::optional<QString> {
        ++asked;
        EXPECT_EQ(request.title, "Salvare su:");
        // An empty optional is the user's cancel. No file is written, and the message is the same
        // as when nothing is to order.
        return std::nullopt;
    });
    dialogs().Clear();
    test::RealClick(form.Button_CopiaSu);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(exportedLists().isEmpty());
    EXPECT_EQ(dialogs().texts(), QStringList{none});
    // A hidden box keeps its stored option.
    EXPECT_TRUE(form.CheckBox2_TutteQta->isHidden());
    test::RealClick(form.BitBtn1);
    EXPECT_TRUE(PersonalisationFlag(ArticleSummaryOptionLines::AllQuantities));
}

TEST_F(UnderStockSummaryTest, TheCommandOpensTheWindowOnlyOnMarkedArticlesUnderStock)
{
    // All unmarked, since the choice is made in the search window. With minimum 5, articles 10 and
    // 9 have stock 1 and are short; article 8 has 9 and is not.
    articles({{"10", "5", "1", "ALFA", false}, {"9", "5", "1", "ALFA", false}, {"8", "5", "9", "ALFA", false}});
    // One runner for the search window, where the user takes the articles of `marked` (none: he
    // cancels), and the summary window.
    test::SearchWindowSeen search;
    // Captured by reference, so changing it between two commands changes what the next search
    // window selects.
    std::vector<QString> marked;
    int windows = 0;
    QStringList codes;
    QString label;
    InstallModalFormRunner([&](QDialog& dialog) {
        // Both windows go through the one runner, so the type tells them apart; whatever is not
        // the search window must be the summary.
        if (auto* window = dynamic_cast<TFormRicer*>(&dialog)) {
            test::PlaySearchWindow(*window, search, [&marked](const ELEM& e) {
                const QString code = GetElementFieldValue(ArticlesArchive.get(), &e, 1).trimmed();
                return std::find(marked.begin(), marked.end(), code) != marked.end();
            });
            return window->result();
        }
        auto* form = dynamic_cast<TFormRpSottoSc*>(&dialog);
        // The lambda returns a value, so the check cannot be a fatal one; the test below it keeps
        // a null pointer from being used.
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        ++windows;
        EXPECT_EQ(form->windowTitle(), "Riepilogo Articoli Sottoscorta");
        label = form->Label1->text();
        for (int r = 1; r <= form->LastRow(); ++r)
            codes << GridCellText(form->JvSg, r, kUsNumber) + u' ' + GridCellText(form->JvSg, r, kUsCode);
        return int(QDialog::Rejected);
    });
    // A reference, so it shows the caption of the latest search window.
    const QString& caption = search.caption;
    // Nothing marked, then only an article with enough stock.
    OpenUnderStockSummary();
    EXPECT_EQ(caption, GetArticleNamePlural() + QStringLiteral(" di cui controllare il sottoscorta"));
    marked = {QStringLiteral("8")};
    OpenUnderStockSummary();
    // Neither command reached the summary window, and the two together gave a single message.
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(dialogs().texts().size(), 1);

    marked = {QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("8")};
    OpenUnderStockSummary();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(label, "N. 2 Art. sottoscorta");
    // By number and not as text, where "10" would come before "9"; the articles were also added
    // with 10 first.
    EXPECT_EQ(codes, (QStringList{"1 9", "2 10"}));
}

}  // namespace
}  // namespace zel
