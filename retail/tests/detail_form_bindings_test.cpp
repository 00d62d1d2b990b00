// The detail editor's bindings through real events: the shortcuts of the main menu, the closing
// commands and their exit codes, Enter advancing up to the typing column, packages and quantity
// clearing each other, clicks and double clicks on the grid, the column commands named after the
// cursor column, the applied price list, the touch date key, the lire/euro conversion, the totals
// edits and the instalment grid.

#include "archive/archive_load.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/header_form.h"
#include "documents/document_parameters.h"
#include "masterdata/search_engine.h"
#include "masterdata/search_window.h"
#include "retail/price_list_chooser.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace zel {
// Named, so that its column letters hide those of the other editing tests compiled with it.
namespace detail_bindings_test {

// These are logical column letters, not grid positions: the fixture's helpers turn them into
// positions through DetailColumnPosition. Counting from 1 leaves 0 free, which the Enter test uses
// to say that there is no typing column.
enum Letter { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N };

// Takes the shortcut events of the form's actions: which one a key reaches, without running it.
class ShortcutCatcher : public QObject {
public:
    using QObject::QObject;
    // Actions reached since the caller last cleared the list, in order of arrival. An ambiguous
    // event adds nothing here.
    std::vector<QAction*> fired;
    // Set when two entries claim the same key. It stays set until the caller resets it.
    bool ambiguous = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events go on to the action, so it still reacts normally to being shown, enabled or
        // renamed.
        if (event->type() != QEvent::Shortcut)
            return false;
        if (static_cast<QShortcutEvent*>(event)->isAmbiguous())
            ambiguous = true;
        else
            fired.push_back(qobject_cast<QAction*>(watched));
        // Swallowing the event keeps it from QAction's own handling, so the action is not
        // triggered: no command runs, no window opens and the next key finds the form as it was.
        return true;
    }
};

class DetailBindingsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The document editor opens the price-list chooser and the other retail windows through
        // their hooks, as the program sets them at start.
        InstallRetailServices();
        // The kind, the header and the parameters are globals that outlive a test, so each test
        // starts again from kind 1, a cleared header and price list 1.
        CurrentDocumentKind = 1;
        ClearDocumentHeader();
        CurrentDocumentHeader.REC.Listino = 1;
        ResetDocumentParameters();
        DetailColumnOrderOn = false;
        ResetDetailColumnOrder();
        // Cutting the grid down to row 0, which holds the captions, throws away the rows a former
        // test filled. The tests then write articles from row 1 on.
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"IVA", 5, 1, 14}, {"Prezzo 1", 10, 1, 12}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        // Each pair ties a role to the number of the field that plays it: role 1 is the code in
        // field 1, role 3 the description in field 2, role 5 the VAT in field 3 and role 6 the
        // first price in field 4. The field numbers count from 1, in the order of the list above.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {5, 3}, {6, 4}})
            ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite 4x40"}, {3, "22"}, {4, "2,50"}}));
        DetailFormState.EditPermission = true;
        ApplyEditPermission();
        // With 0 there is no typing column, and Enter leaves the cursor where it is. Tests that
        // need one set it themselves.
        DetailGridState.TypingColumn = 0;
        form().CheckBox_Iva->setChecked(false);
        // Shown last, because the form takes its look from the archive and the document kind at
        // the moment it is shown. A test that changes either of them must hide the form and show
        // it again.
        show();
    }
    void TearDown() override
    {
        // Hidden rather than closed: closing counts as cancelling, sets exit code -10 and stores
        // the state of the view boxes.
        form().hide();
        DetailFormState.ExitCode = 0;
        DetailFormState.SaveVariant = 0;
        // The scripted handlers capture local variables of their test by reference, so they must
        // not stay installed once the test is over.
        InstallModalFormRunner(nullptr);
        // Freed while the form is already hidden, and before the base fixture takes down the rest.
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }
    static TFormMfat3& form() { return DetailFormInstance(); }
    static QTableWidget* grid() { return form().JvSg; }
    // Brings the form to the state real events need: an active window, without which Qt delivers
    // no shortcuts, and the focus on the grid. ASSERT_TRUE requires a void function and, when it
    // fails, leaves only this one, so the grid is not focused and the calling test goes on.
    static void show()
    {
        form().show();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        grid()->setFocus();
    }
    static void set(int row, int letter, const QString& text)
    {
        // Fills the cell directly, without key events. Tests use it for starting data and type for
        // real only in the cell whose binding they check.
        SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
    }
    // Trimmed, so that blanks padding a formatted number do not matter to the comparisons.
    static QString get(int row, int letter) { return GridCellText(grid(), row, DetailColumnPosition(letter)).trimmed(); }
    static void at(int row, int letter) { grid()->setCurrentCell(row, DetailColumnPosition(letter)); }
    // Looks an entry up by object name or by its exact visible text, since some are known here by
    // their text alone; the first match wins and an unknown name gives null. Entries whose text
    // changes at run time, such as those named after the cursor column, must be looked up by
    // object name.
    static QAction* action(const char* name)
    {
        for (QAction* a : form().findChildren<QAction*>()) {
            if (a->objectName() == QLatin1String(name) || a->text() == QString::fromUtf8(name))
                return a;
        }
        return nullptr;
    }
};

TEST_F(DetailBindingsTest, MainMenuShortcutsReachTheirEntries)
{
    TFormMfat3& f = form();
    // Set before the form is hidden and shown again, so that the new showing finds it on. SetUp
    // does not reset it, hence the reset at the end of the test.
    FreeGoodsVatOn = true;
    f.hide();
    show();
    struct Case {
        QKeyCombination key;
        QAction* expected;  // null: no entry takes the key
    };
    // A name given to action() must match its entry exactly: an unknown one yields null, which in
    // this table means that no entry takes the key.
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_I, f.ImportaDati1},
        {Qt::CTRL | Qt::Key_P, f.ImportaPrecedente1},
        {QKeyCombination(Qt::Key_F4), action("Salva1")},
        {QKeyCombination(Qt::Key_F11), action("StampaEtichette1")},
        {Qt::SHIFT | Qt::Key_F8, action("SalvaedEsci1")},
        // Given to "come Duplicato Raggruppato" only, not to "Importa Lista".
        {Qt::SHIFT | Qt::Key_F5, action("comeDuplicatoRaggruppato1")},
        {Qt::SHIFT | Qt::Key_F6, f.Crea1},
        {Qt::CTRL | Qt::Key_U, f.AssegnaTotale1},
        {QKeyCombination(Qt::Key_F8), f.DescrLunga1},
        {Qt::CTRL | Qt::Key_O, f.SegnaTogliOmaggio1},
        {Qt::CTRL | Qt::Key_D, f.DatiDettaglio1},
        {Qt::CTRL | Qt::Key_Q, f.PrezziQuantita1},
        {Qt::SHIFT | Qt::Key_F7, f.EliminaRighe[0]},
        {QKeyCombination(Qt::Key_F7), f.AnagraficaArticolo1},
        {Qt::CTRL | Qt::ALT | Qt::Key_L, f.ListinoPersonaleCliente1},
        {Qt::CTRL | Qt::ALT | Qt::Key_A, f.AggiornaListinoPersonale1},
        {Qt::CTRL | Qt::Key_T, action("ToolButton_Tab1")},
        {QKeyCombination(Qt::Key_F5), f.Ricerca1},
        {Qt::CTRL | Qt::Key_F5, f.RicercaRapida1},
        {Qt::CTRL | Qt::Key_S, f.RicercaSottoscorta1},
        {Qt::CTRL | Qt::Key_L, f.NuovoLotto1},
        {Qt::CTRL | Qt::Key_H, f.AggiornaCostoUltimo1},
        {QKeyCombination(Qt::Key_F6), f.CreaInserisci1},
        {QKeyCombination(Qt::Key_F10), action("Crea con Dati riga")},
        {Qt::CTRL | Qt::Key_F6, action("Crea tutti in Successione")},
        {Qt::CTRL | Qt::Key_F10, action("Crea tutti in Modo Automatico")},
        {QKeyCombination(Qt::Key_F12), f.RaggruppaArticoli1},
        {Qt::CTRL | Qt::Key_F3, action("Certificazioni1")},
        {Qt::CTRL | Qt::Key_A, f.ApriAltroArchivio1},
        {Qt::CTRL | Qt::Key_R, f.RicercaAltroArchivio1},
        {Qt::CTRL | Qt::Key_F, action("rova2")},
        // "Trova succ." waits for a hit.
        {QKeyCombination(Qt::Key_F3), nullptr},
        {Qt::CTRL | Qt::ALT | Qt::Key_D, f.ArticoloDuplicato1},
        {Qt::CTRL | Qt::Key_F9, f.SceltaListino1},
        {QKeyCombination(Qt::Key_F9), f.CalcolaQtaTotale1},
        {QKeyCombination(Qt::Key_F2), f.ProduzioneManuale1},
        {Qt::CTRL | Qt::Key_F2, f.ProduzioneAutomatica1},
        {Qt::CTRL | Qt::Key_M, f.SceltaMagazzini1},
    };
    // Every entry shown and enabled, whatever the kind would hide: the keys are the point here.
    for (const Case& c : cases) {
        if (!c.expected)
            continue;
        c.expected->setVisible(true);
        c.expected->setEnabled(true);
        // Qt finds a menu entry's shortcut through the menu that holds it, and a menu whose own
        // action is hidden silences its entries. Showing the entry alone would not be enough.
        for (QObject* o : c.expected->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(o))
                menu->menuAction()->setVisible(true);
        }
    }
    // Proves that the entry exists and is merely disabled, so the F3 case above tests a waiting
    // command and not a missing one.
    ASSERT_NE(action("rovasucc1"), nullptr);
    EXPECT_FALSE(action("rovasucc1")->isEnabled());
    // Local to the test: Qt drops an event filter when the filter object is destroyed, so the
    // actions work normally again afterwards.
    ShortcutCatcher catcher;
    for (QAction* a : f.findChildren<QAction*>())
        a->installEventFilter(&catcher);
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        catcher.fired.clear();
        catcher.ambiguous = false;
        // The key goes to the grid, where the user's focus is, so this also covers keys that the
        // grid might take for itself before they become shortcuts.
        test::RealKeyClick(grid(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_FALSE(catcher.ambiguous);
        if (c.expected) {
            // Must stop the test on failure, because the next line reads the first element.
            ASSERT_EQ(catcher.fired.size(), 1u);
            EXPECT_EQ(catcher.fired[0], c.expected) << catcher.fired[0]->text().toStdString();
        } else {
            EXPECT_TRUE(catcher.fired.empty());
        }
    }
    FreeGoodsVatOn = false;
}

TEST_F(DetailBindingsTest, ClosingCommandsSetTheirExitCodes)
{
    TFormMfat3& f = form();
    // The electronic document button is visible only when this is set, and one of the cases clicks
    // it. It takes effect with the show() made for each case.
    CurrentDocumentHeader.REC.FatturaPaOk = true;
    // The "save as" variants are offered by the session, into another series only with two.
    DetailFormState.SaveAsAllowed = true;
    SetSeriesCount(2);
    // "Salva ed Esci" needs a used row.
    set(1, A, QStringLiteral("VITE"));
    struct Case {
        const char* what;
        std::function<void()> act;
        int code;
        int variant;
    };
    // A saving command gives 10 and the variant tells how to save: Salva leaves 0, Shift+F5 leaves
    // 5. F4 reaches the entry named Salva1, yet it closes with 30 as Stampa does, not with 10.
    // Closing the window counts as Annulla, -10.
    const Case cases[] = {
        {"Salva", [&] { test::RealClick(f.BitBtn3); }, 10, 0},
        {"Stampa", [&] { test::RealClick(f.BitBtn4); }, 30, 0},
        {"Dati Testata", [&] { test::RealClick(f.BitBtn5); }, -2, 0},
        {"Annulla", [&] { test::RealClick(f.BitBtn1); }, -10, 0},
        {"Fat.Elettronica", [&] { test::RealClick(f.Button_FtPa); }, 1, 0},
        {"F4", [&] { test::RealKeyClick(grid(), Qt::Key_F4); }, 30, 0},
        {"Shift+F8", [&] { test::RealKeyClick(grid(), Qt::Key_F8, Qt::ShiftModifier); }, 10, 0},
        {"Shift+F5", [&] { test::RealKeyClick(grid(), Qt::Key_F5, Qt::ShiftModifier); }, 10, 5},
        {"Salva come Nuovo Doc.", [&] { f.SalvacomeNuovoDoc1->trigger(); }, 10, 1},
        {"con Nuovo Numero e Data", [&] { action("conNuovoNumeroeData1")->trigger(); }, 10, 2},
        {"Salva su altro tipo ...", [&] { f.Esporta1->trigger(); }, 10, 3},
        {"come Duplicato (stesso N. e Data)", [&] { action("comeDuplicatostessoNeData1")->trigger(); }, 10, 4},
        {"window closed", [&] { f.close(); }, -10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since several share a code: a command that set nothing would
        // otherwise pass on the value left by the one before.
        DetailFormState.ExitCode = 0;
        DetailFormState.SaveVariant = 0;
        show();
        c.act();
        // Each command takes the form off the screen, which is why every case begins by showing it
        // again.
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(DetailFormState.ExitCode, c.code);
        EXPECT_EQ(DetailFormState.SaveVariant, c.variant);
    }
    // The hidden -1 handler stays bound to nothing.
    for (QPushButton* b : f.findChildren<QPushButton*>())
        EXPECT_NE(b->text(), QStringLiteral("BitBtn2"));
}

TEST_F(DetailBindingsTest, SaveCommitsTheTypedCellAndCancelDoesNot)
{
    TFormMfat3& f = form();
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "Salva" : "Annulla");
        show();
        set(1, A, QStringLiteral("VITE"));
        set(1, B, QStringLiteral("Vite 4x40"));
        set(1, E, QStringLiteral("2,50"));
        set(1, F, QString());
        at(1, C);
        // Typing opens the cell's editor, and no Enter follows, so the quantity is still being
        // edited when the button is clicked. What happens to that pending text is the point of the
        // test.
        test::RealKeyClicks(grid(), QStringLiteral("3"));
        test::RealClick(save ? f.BitBtn3 : f.BitBtn1);
        // The amount is checked, not the quantity, because it starts empty and is filled only if
        // the typed cell is committed and the row recalculated: 3 x 2,50 = 7,50. Annulla leaves it
        // empty.
        EXPECT_EQ(get(1, F), save ? "7,50" : "");
    }
}

TEST_F(DetailBindingsTest, EnterAdvancesUpToTheTypingColumn)
{
    struct Case {
        const char* what;
        int stop;  // the typing column (letter)
        int row, letter;
        bool justInserted;
        QString typed;
        int toRow, toLetter;
        int beeps;
    };
    // Before the typing column Enter goes one column to the right; on it or past it, Enter goes to
    // the code column of the next row. With C as typing column, Enter in B of row 1 leads to C of
    // row 1, and Enter in C or N of row 1 leads to A of row 2.
    const Case cases[] = {
        {"a filled code after an insertion goes to the description", C, 1, A, true, {}, 1, B, 0},
        {"before the typing column: the next column", C, 1, B, false, {}, 1, C, 0},
        {"typed in the description: the next column", C, 2, B, false, QStringLiteral("bulloni"), 2, C, 0},
        {"in the typing column: the next row", C, 1, C, false, {}, 2, A, 0},
        {"past the cost column: the next row", C, 1, N, false, {}, 2, A, 0},
        {"the code column as typing column beeps", A, 1, B, false, {}, 2, A, 1},
        {"no typing column: the cursor stays", 0, 1, B, false, {}, 1, B, 0},
    };
    set(1, A, QStringLiteral("VITE"));
    set(1, B, QStringLiteral("Vite 4x40"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 0 is passed on as it is, because it is a mark for "none" and not a letter to be
        // turned into a position.
        DetailGridState.TypingColumn = c.stop == 0 ? 0 : DetailColumnPosition(c.stop);
        at(c.row, c.letter);
        // Written for every case, false included, so that the flag set for the first one does not
        // reach the others.
        DetailEditing.JustInserted = c.justInserted;
        // The counter runs on through the whole test, so each case compares the difference.
        const int beeps = dialogs().beeps();
        if (!c.typed.isEmpty())
            test::RealKeyClicks(grid(), c.typed);
        // Typing moves the focus from the grid to the cell's editor, so Enter goes to whichever
        // widget has it now.
        test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(grid()->currentRow(), c.toRow);
        EXPECT_EQ(grid()->currentColumn(), DetailColumnPosition(c.toLetter));
        EXPECT_EQ(dialogs().beeps() - beeps, c.beeps);
        if (!c.typed.isEmpty()) {
            EXPECT_EQ(get(c.row, c.letter), c.typed);
        }
    }
}

TEST_F(DetailBindingsTest, TypingClearsPackagesOrQuantityByThePackagesMode)
{
    struct Case {
        int mode;
        int typedIn;
        int other;
        bool cleared;
    };
    // In modes 1 and 3 a typed quantity (C) empties the packages (I); in mode 4 it is the other
    // way round. The last three cases are the counterproof: in mode 4 a typed quantity leaves the
    // packages at 2, and modes 0 and 2 clear nothing in the direction tried.
    const Case cases[] = {
        {1, C, I, true}, {3, C, I, true}, {4, I, C, true}, {0, C, I, false}, {4, C, I, false}, {2, I, C, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " typed in " << c.typedIn);
        DocumentParameters.PackagesMode = c.mode;
        set(2, B, QStringLiteral("riga"));
        set(2, C, QStringLiteral("5"));
        set(2, I, QStringLiteral("2"));
        at(2, c.typedIn);
        test::RealKeyClicks(grid(), QStringLiteral("7"));
        test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(get(2, c.typedIn), "7");
        EXPECT_EQ(get(2, c.other).isEmpty(), c.cleared) << get(2, c.other).toStdString();
    }
}

TEST_F(DetailBindingsTest, DoubleClickSearchesOnlyFromARowWithoutCode)
{
    // The search window opens on the articles (the quick search it tries first is kept and marks no
    // article); the user cancels it.
    ArticlesArchive->DAT.GestRicercaRapidaOk = true;
    int searches = 0;
    // The handler stands in for the user and counts the openings, so a double click that opens no
    // window simply leaves the count unchanged.
    test::ScriptModalFormIfShown<TFormRicer>([&searches](TFormRicer& search) {
        ++searches;
        EXPECT_EQ(search.Engine.archive, ArticlesArchive.get());
        search.ButtonCancelClick();
        return search.result();
    });
    set(1, A, QStringLiteral("VITE"));
    set(1, B, QStringLiteral("Vite 4x40"));
    auto doubleClick = [](int row, int letter) {
        // visualRect gives viewport coordinates, so the click must go to the viewport. Sent to the
        // grid itself, it would be off by the headers and the frame.
        const QRect cell = grid()->visualRect(grid()->model()->index(row, DetailColumnPosition(letter)));
        test::RealDoubleClick(grid()->viewport(), cell.center());
    };
    doubleClick(1, C);
    EXPECT_EQ(searches, 0);
    // Row 3 has no code, so the search opens. The window is cancelled, so no article is chosen.
    doubleClick(3, C);
    EXPECT_EQ(searches, 1);
    // Row 4 is as empty as row 3 was, so the missing permission is the only reason for the count
    // to stay at 1.
    DetailFormState.EditPermission = false;
    doubleClick(4, C);
    EXPECT_EQ(searches, 1);
}

TEST_F(DetailBindingsTest, TotalsAndInstalmentsAreRewrittenAsTheyAreLeft)
{
    TFormMfat3& f = form();
    // The field must be on the current page and in an enabled group, or it could not take the
    // focus and the keys.
    f.PageControl1->setCurrentIndex(kPageVari);
    f.GroupBox_Totali->setEnabled(true);
    f.Edit7_tot->setFocus();
    f.Edit7_tot->clear();
    test::RealKeyClicks(f.Edit7_tot, QStringLiteral("1220"));
    // Leaving the field is what rewrites it: 1220 becomes "1 220,00", with a space for the
    // thousands and a comma for the decimals.
    test::RealKeyClick(f.Edit7_tot, Qt::Key_Tab);
    EXPECT_EQ(f.Edit7_tot->text(), "1 220,00");

    f.PageControl1->setCurrentIndex(kPageScadenze);
    QTableWidget* instalments = f.JvSg_scad;
    instalments->setFocus();
    instalments->setCurrentCell(1, 2);
    test::RealKeyClicks(instalments, QStringLiteral("1/2/2024"));
    test::RealKeyClick(instalments, Qt::Key_Return);
    // The date is read day first and padded, and column 1 gets the weekday worked out from it: 1
    // February 2024 was a Thursday, "Gio".
    EXPECT_EQ(GridCellText(instalments, 1, 2), "01/02/2024");
    EXPECT_EQ(GridCellText(instalments, 1, 1), "Gio");
    // Enter goes from the date to the amount, and from the amount to the date of the next row, so
    // instalments can be typed one after the other.
    EXPECT_EQ(instalments->currentColumn(), 3);
    test::RealKeyClicks(instalments, QStringLiteral("100"));
    test::RealKeyClick(instalments, Qt::Key_Return);
    EXPECT_EQ(GridCellText(instalments, 1, 3).trimmed(), "100,00");
    EXPECT_EQ(instalments->currentRow(), 2);
    EXPECT_EQ(instalments->currentColumn(), 2);
}

TEST_F(DetailBindingsTest, ShowFollowsTheArchiveAndTheKindAndCloseRemembersTheViewOptions)
{
    TFormMfat3& f = form();
    // The designed defaults.
    EXPECT_TRUE(f.CheckBox_Mag->isChecked());
    EXPECT_EQ(f.SpinEdit_Pos->value(), 1);
    EXPECT_EQ(f.SpinEdit_Pos->maximum(), 100);
    EXPECT_EQ(f.SpinEdit_NumR->value(), 1);
    EXPECT_EQ(f.SpinEdit_NumR->maximum(), 99999);
    EXPECT_EQ(f.SpinEdit5->value(), 2);
    // isHidden looks at the widget's own flag. isVisible would also be false merely because its
    // page is not the current one.
    EXPECT_TRUE(f.SpinEdit5->isHidden());
    EXPECT_EQ(f.ComboBox_CalcScad->currentText(), "automatico");

    struct Case {
        int kind;
        bool photos, colours, electronic, reserved;
        bool photoChecked, colourChecked;
        const char* electronicCaption;  // null: the button is hidden
        bool stockButton;
    };
    // The photo box comes up ticked wherever the archive has photos, the colour box unticked even
    // where it is shown. The electronic button needs its header flag and is captioned
    // "Fat.Elettronica" for kind 1, "Doc.Elettronico" for kinds 2 and 6. The stock button appears
    // in the one case with the reserved commands on.
    const Case cases[] = {
        {1, true, false, true, false, true, false, "Fat.Elettronica", false},
        {2, false, true, true, false, false, false, "Doc.Elettronico", false},
        {5, true, true, false, true, true, false, nullptr, true},
        {6, false, false, true, false, false, false, "Doc.Elettronico", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // Hidden before the settings change, because they are read when the form is shown and not
        // while it stays open.
        f.hide();
        CurrentDocumentKind = c.kind;
        ArticlesArchive->DAT.GestFotoOk = c.photos;
        ArticlesArchive->DAT.GestColoreOk = c.colours;
        CurrentDocumentHeader.REC.FatturaPaOk = c.electronic;
        ReservedCommandsEnabled = c.reserved;
        show();
        EXPECT_EQ(f.CheckBox_Foto->isVisible(), c.photos);
        EXPECT_EQ(f.CheckBox_Foto->isChecked(), c.photoChecked);
        EXPECT_EQ(f.CheckBox_Colori->isVisible(), c.colours);
        EXPECT_EQ(f.CheckBox_Colori->isChecked(), c.colourChecked);
        EXPECT_EQ(f.Button_FtPa->isVisible(), c.electronicCaption != nullptr);
        if (c.electronicCaption) {
            EXPECT_EQ(f.Button_FtPa->text(), c.electronicCaption);
        }
        EXPECT_EQ(f.Button_SoloMag->isVisible(), c.stockButton);
    }
    // Closing keeps the boxes as they were left; the next show puts them back.
    f.hide();
    ArticlesArchive->DAT.GestFotoOk = true;
    ArticlesArchive->DAT.GestColoreOk = true;
    show();
    // Both boxes are set to the opposite of what the cases above found, so that a form falling
    // back to its defaults could not pass for one that remembers.
    f.CheckBox_Foto->setChecked(false);
    f.CheckBox_Colori->setChecked(true);
    f.close();
    EXPECT_EQ(DetailFormState.ExitCode, -10);
    show();
    EXPECT_FALSE(f.CheckBox_Foto->isChecked());
    EXPECT_TRUE(f.CheckBox_Colori->isChecked());
    // A box hidden by the next archive keeps the choice made where it was shown.
    f.CheckBox_Foto->setChecked(true);
    f.close();
    ArticlesArchive->DAT.GestFotoOk = false;
    // Here the photo box is hidden, and this closing must not store its state over the tick saved
    // by the previous one. The show with photos back on proves that the tick survived.
    show();
    f.close();
    ArticlesArchive->DAT.GestFotoOk = true;
    show();
    EXPECT_TRUE(f.CheckBox_Foto->isChecked());
    // This global is not reset by SetUp, so the test puts it back itself.
    ReservedCommandsEnabled = false;
}

TEST_F(DetailBindingsTest, PhotoCommandsFollowTheArchive)
{
    TFormMfat3& f = form();
    for (bool photos : {true, false}) {
        SCOPED_TRACE(photos);
        f.hide();
        ArticlesArchive->DAT.GestFotoOk = photos;
        show();
        EXPECT_EQ(f.CheckBox_Foto->isVisible(), photos);
        // For an action isVisible tells the entry's own flag, so the menu need not be open.
        EXPECT_EQ(f.FotoArticolo1->isVisible(), photos);
        EXPECT_EQ(f.CatalogoFoto1->isVisible(), photos);
    }
}

TEST_F(DetailBindingsTest, AppliedPriceListRepricesTheRowsOnlyWhenAsked)
{
    TFormMfat3& f = form();
    // The fixture's archive has a single price, so it is freed and replaced by one with two. Price
    // list 1 is role 6 and list 2 is role 7, here field 5 with 4,00.
    FreeArchiveDescriptor(ArticlesArchive);
    ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"IVA", 5, 1, 14},
                                             {"Prezzo 1", 10, 1, 12}, {"Prezzo 2", 10, 1, 12}},
                                            AArticoli78, QStringLiteral("ARTICOLI"));
    for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {5, 3}, {6, 4}, {7, 5}})
        ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
    test::AppendTestElement(*ArticlesArchive, 1,
                            test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite 4x40"}, {3, "22"},
                                                                    {4, "2,50"}, {5, "4,00"}}));
    struct Case {
        const char* what;
        int discountMode;  // 3: discount bands
        bool rows;
        int button;  // the chooser's radio button, 0-based; -1 Annulla
        bool tick;
        bool byKey;  // Ctrl+F9 instead of "Listino applicato"
        bool offered;
        int list;
        const char* price;
        const char* amount;
        bool modified;
    };
    // The button is 0-based and the list 1-based: button 1 gives list 2, button 5 gives list 6.
    // With the box ticked, the row takes the price of list 2 and its amount becomes 2 x 4,00 =
    // 8,00. Unticked, the document still changes to list 2 but the row keeps 2,50 and 5,00.
    // Annulla leaves list 1.
    const Case cases[] = {
        {"list 2, rows repriced", 1, true, 1, true, false, true, 2, "4,00", "8,00", true},
        {"list 2 by Ctrl+F9, box left unticked", 1, true, 1, false, true, true, 2, "2,50", "5,00", false},
        {"Nessuno reprices nothing", 1, true, 5, true, false, true, 6, "2,50", "5,00", false},
        {"Annulla", 1, true, -1, true, false, true, 1, "2,50", "5,00", false},
        {"bands: no box", 3, true, 1, false, false, false, 2, "2,50", "5,00", false},
        {"no rows: no box", 1, false, 1, false, false, false, 2, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentParameters.DetailDiscountSource = c.discountMode;
        CurrentDocumentHeader.REC.Listino = 1;
        ClearDetailGrid();
        if (c.rows) {
            set(1, A, QStringLiteral("VITE"));
            set(1, B, QStringLiteral("Vite 4x40"));
            set(1, C, QStringLiteral("2"));
            set(1, E, QStringLiteral("2,50"));
            set(1, F, QStringLiteral("5,00"));
        }
        // Reset after the grid is filled, so that the flag read at the end comes from the price
        // list command alone.
        SetDocumentModified(false);
        bool offered = false;
        test::ScriptModalForm<TFormListSc>([&](TFormListSc& chooser) {
            // The script takes the place of the modal run, so it shows the window itself. Until
            // then the box would not count as visible and the buttons could not be clicked.
            chooser.show();
            offered = chooser.CheckBox1->isVisible();
            if (c.button >= 0)
                test::RealClick(chooser.RadioButtons[size_t(c.button)]);
            // Clicked only if its state differs from the wanted one, so the case does not depend
            // on how the box comes up. A box that is not offered cannot be clicked.
            if (c.tick != chooser.CheckBox1->isChecked() && offered)
                test::RealClick(chooser.CheckBox1);
            test::RealClick(c.button >= 0 ? chooser.BitBtn1 : chooser.BitBtn2);
            return chooser.result();
        });
        if (c.byKey) {
            // Gives the focus back to the grid, which the case before left by clicking a button on
            // another page.
            show();
            test::RealKeyClick(grid(), Qt::Key_F9, Qt::ControlModifier);
        } else {
            f.PageControl1->setCurrentIndex(kPageInfo);
            test::RealClick(f.Button_Listino);
        }
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(CurrentDocumentHeader.REC.Listino, c.list);
        EXPECT_EQ(get(1, E), c.price);
        EXPECT_EQ(get(1, F), c.amount);
        // Repricing the rows is what marks the document as modified. Choosing another list without
        // it does not, although the list in the header has changed.
        EXPECT_EQ(DetailFormState.Modified, c.modified);
    }
}

TEST_F(DetailBindingsTest, ColumnCommandsAreNamedAfterTheCursorColumn)
{
    TFormMfat3& f = form();
    // The commands take their names from the captions in row 0, so these must be written first.
    SetDetailGridCaptions();
    // Fetched once and by object name, since the visible text of both entries changes during the
    // test.
    QAction* typing = action("Digitafinoa1");
    QAction* column = action("Modificadaticolonna1");
    ASSERT_NE(typing, nullptr);
    ASSERT_NE(column, nullptr);
    auto expectNamed = [&](const QString& caption) {
        const QString quoted = QStringLiteral("\"") + caption + QStringLiteral("\"");
        EXPECT_EQ(f.Inserisci2->text(), QStringLiteral("Inserimento Multiplo ") + quoted);
        EXPECT_EQ(f.Inserisci3->text(), QStringLiteral("Inserimento Multiplo ") + quoted);
        EXPECT_EQ(typing->text(), QStringLiteral("Digita fino a ") + quoted);
        EXPECT_EQ(column->text(), QStringLiteral("Modifica dati colonna ") + quoted);
    };
    // A click on a cell.
    const QRect cell = grid()->visualRect(grid()->model()->index(2, DetailColumnPosition(C)));
    test::RealClick(grid()->viewport(), cell.center());
    expectNamed(QStringLiteral("Quantità"));

    // The cursor moved by the keyboard: the pop-up names its column as it opens.
    test::RealKeyClick(grid(), Qt::Key_Right);
    ASSERT_EQ(grid()->currentColumn(), DetailColumnPosition(D));
    // The menu opens over the quantity cell while the cursor is in the discount column, and the
    // names follow the cursor: they come from the current column, not from the place of the
    // pop-up.
    f.PopupMenu1->popup(grid()->viewport()->mapToGlobal(cell.center()));
    expectNamed(QStringLiteral("Sconto"));

    // "Digita fino a ...": the column marked as the typing column in its caption.
    test::RealClick(f.PopupMenu1, f.PopupMenu1->actionGeometry(typing).center());
    EXPECT_EQ(DetailGridState.TypingColumn, DetailColumnPosition(D));
    // The star goes into the caption itself, so the entries named from it show the star as well
    // when the pop-up opens next.
    EXPECT_EQ(GridCellText(grid(), 0, DetailColumnPosition(D)), "*Sconto");
    EXPECT_EQ(GridCellText(grid(), 0, DetailColumnPosition(C)), "Quantità");
    f.PopupMenu1->popup(grid()->viewport()->mapToGlobal(cell.center()));
    expectNamed(QStringLiteral("*Sconto"));
    f.PopupMenu1->hide();
}

TEST_F(DetailBindingsTest, ClickRefreshesTheRowOnEveryClickOrOnlyOnANewRowWithALargeArchive)
{
    TFormMfat3& f = form();
    DetailTotals.FormReady = true;
    for (int row : {1, 2}) {
        set(row, A, QStringLiteral("VITE"));
        set(row, B, QStringLiteral("Vite 4x40"));
    }
    struct Case {
        bool large;
        int toRow;
        bool refreshed;
    };
    // With a small archive even a click in the same row refreshes the labels. With a large one a
    // click from row 1 to row 1 does not, while a click from row 1 to row 2 does.
    const Case cases[] = {{false, 1, true}, {true, 1, false}, {true, 2, true}};
    auto click = [](int row, int letter) {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, DetailColumnPosition(letter)));
        test::RealClick(grid()->viewport(), cell.center());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "large " << c.large << " to row " << c.toRow);
        LargeArticleArchive = c.large;
        // Puts the cursor in row 1 first, so that the second click is a move within the row or to
        // a new one, as the case says.
        click(1, B);
        // A marker no refresh would write: if it is still there after the second click, the labels
        // were not refreshed.
        f.Label_PrezzoV->setText(QStringLiteral("vecchio"));
        click(c.toRow, C);
        EXPECT_EQ(f.Label_PrezzoV->text() != QStringLiteral("vecchio"), c.refreshed);
    }
    LargeArticleArchive = false;
}

TEST_F(DetailBindingsTest, TouchDateKeyDatesTheDocumentTodayAndRefreshesTheAnswers)
{
    TFormMfat3& f = form();
    // Today is fixed through the program's own globals, so the expected dates do not depend on the
    // day the test runs.
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    // Only an answer whose default holds the placeholder is rewritten. The second default has
    // none, so the answer already typed, "Corriere Rossi", must survive.
    DocumentParameters.ExtraDataDefaultAnswer[0] = QStringLiteral("Partenza [DATA OGGI]");
    DocumentParameters.ExtraDataDefaultAnswer[1] = QStringLiteral("Vettore");
    struct Case {
        const char* what;
        bool editable;
        int documentYear;
        const char* date;
        const char* answer;
    };
    // The document takes today's day and month but keeps its own year, while the placeholder takes
    // the full date of today. With a 2023 document the header therefore reads 10/05/2023 and the
    // answer 10/05/2024. A protected document keeps both its date and its answer.
    const Case cases[] = {
        {"today", true, 2024, "10/05/2024", "Partenza 10/05/2024"},
        {"another year: the document keeps its year", true, 2023, "10/05/2023", "Partenza 10/05/2024"},
        {"protected document", false, 2024, "01/02/2024", "Partenza"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentDocumentYear = c.documentYear;
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.DGG = 1;
        h.DMM = 2;
        h.DAA = std::uint16_t(c.documentYear);
        h.RISPOSTE3[0] = QStringLiteral("Partenza");
        h.RISPOSTE3[1] = QStringLiteral("Corriere Rossi");
        // Brings the header form in line with the starting date. In the protected case the key
        // changes nothing, so the picker must already show 01/02/2024 and not the date of the case
        // before.
        SetHeaderFormCaptions();
        DetailFormState.EditPermission = c.editable;
        SetDocumentModified(false);
        f.PageControl1->setCurrentIndex(kPageTouch);
        test::RealClick(f.Key_Data);
        EXPECT_EQ(FormatDateText(h.DGG, h.DMM, h.DAA), c.date);
        EXPECT_EQ(h.RISPOSTE3[0], c.answer);
        EXPECT_EQ(h.RISPOSTE3[1], "Corriere Rossi");
        EXPECT_EQ(HeaderFormInstance().DateTimePicker1->date().toString(QStringLiteral("dd/MM/yyyy")), c.date);
        EXPECT_EQ(f.windowTitle().contains(QStringLiteral("[modific.]")), c.editable);
    }
}

TEST_F(DetailBindingsTest, ConversionButtonsTurnThePricesIntoLireAndBack)
{
    TFormMfat3& f = form();
    set(1, A, QStringLiteral("VITE"));
    set(1, B, QStringLiteral("Vite 4x40"));
    set(1, C, QStringLiteral("2"));
    set(1, E, QStringLiteral("1,00"));
    f.PageControl1->setCurrentIndex(kPageVari);
    // Shown by hand, because a real click needs a visible button.
    for (QWidget* w : {static_cast<QWidget*>(f.SpeedButton1), static_cast<QWidget*>(f.SpeedButton2)})
        w->show();
    test::RealClick(f.SpeedButton1);
    // One euro is 1936,27 lire, so 1,00 becomes 1 936,27. The amount, left empty above, is worked
    // out from the converted price: 2 x 1 936,27 = 3 872,54.
    EXPECT_EQ(get(1, E), "1 936,27");
    EXPECT_EQ(get(1, F), "3 872,54");
    test::RealClick(f.SpeedButton2);
    // Dividing by the same rate gives back exactly 1,00, and the amount follows with 2,00.
    EXPECT_EQ(get(1, E), "1,00");
    EXPECT_EQ(get(1, F), "2,00");
}

}  // namespace detail_bindings_test
}  // namespace zel
