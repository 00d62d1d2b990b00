// The detail editor's bindings through real events: the shortcuts of the main menu, the closing
// commands and their exit codes, Enter advancing up to the typing column, packages and quantity
// clearing each other, double clicks on the grid, the totals edits and the instalment grid.

#include "archive/masterdata_hooks.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "printing/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace zel {
// Named, so that its column letters hide those of the other editing tests compiled with it.
namespace detail_bindings_test {

// Drives the detail form with simulated keys and clicks, then compares grid cells, cursor
// positions, exit codes and save variants with the expected ones. The form and the document state
// are shared by the tests, so the fixture sets up a document and a one-article archive before each
// test and puts the exit code, services and archive back afterwards. Cells are named by letter,
// starting from A = 1, and DetailColumnPosition turns a letter into the real grid column, so no
// test relies on a fixed column order. Several tests walk a table of cases that set state, send
// events and check the result.
enum Letter { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N };

// Takes the shortcut events of the form's actions: which one a key reaches, without running it.
class ShortcutCatcher : public QObject {
public:
    using QObject::QObject;
    // Holds the actions reached since the last clear. The cast in the filter stores null if the
    // shortcut belongs to an object that is not a QAction.
    std::vector<QAction*> fired;
    bool ambiguous = false;

protected:
    // Installed on the actions themselves, because Qt delivers a shortcut event to the object that
    // owns the shortcut and not to the widget with the focus.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        // Qt marks the event as ambiguous when more than one active shortcut matches the key. The
        // event then names just one of the candidates, so it is recorded as a flag and not as a
        // hit.
        if (static_cast<QShortcutEvent*>(event)->isAmbiguous())
            ambiguous = true;
        else
            fired.push_back(qobject_cast<QAction*>(watched));
        // Returning true stops the event before the action sees it, so trying a key never opens a
        // dialog or closes the form.
        return true;
    }
};

class DetailBindingsTest : public test::ProgramFolderTest {
protected:
    // The globals and the archive are in place before show() at the end, because the form adapts
    // itself to them when it appears.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        ClearDocumentHeader();
        CurrentDocumentHeader.REC.Listino = 1;
        ResetDocumentParameters();
        DetailColumnOrderOn = false;
        ResetDetailColumnOrder();
        // Cutting the grid back to its header row drops whatever an earlier test typed, and
        // EnsureDetailGridRows then makes the rows again.
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"IVA", 5, 1, 14}, {"Prezzo 1", 10, 1, 12}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        // Each pair is a role and the number of the archive field that fills it: role 1 takes
        // field 1, the code, and role 6 takes field 4, the price.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {5, 3}, {6, 4}})
            ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        test::AppendTestElement(*ArticlesArchive, 1,
                                test::MakeTestRecord(*ArticlesArchive, {{1, "VITE"}, {2, "Vite 4x40"}, {3, "22"}, {4, "2,50"}}));
        // Setting the flag alone does not update the form; ApplyEditPermission carries it over to
        // the controls.
        DetailFormState.EditPermission = true;
        ApplyEditPermission();
        DetailGridState.TypingColumn = 0;
        form().CheckBox_Iva->setChecked(false);
        show();
    }
    // The form is hidden before the archive is freed, so nothing on screen can still ask for its
    // data.
    void TearDown() override
    {
        form().hide();
        DetailFormState.ExitCode = 0;
        DetailFormState.SaveVariant = 0;
        // A replaced service may hold references to local variables of the test that has just
        // ended, so it must not outlive it.
        RestoreDefaultMasterDataServices();
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }
    static TFormMfat3& form() { return DetailFormInstance(); }
    static QTableWidget* grid() { return form().JvSg; }
    // Real keys and shortcuts work only in the active window, hence the wait. The focus then goes
    // to the grid, where most keys are sent.
    static void show()
    {
        form().show();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        grid()->setFocus();
    }
    static void set(int row, int letter, const QString& text)
    {
        SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
    }
    static QString get(int row, int letter) { return GridCellText(grid(), row, DetailColumnPosition(letter)).trimmed(); }
    static void at(int row, int letter) { grid()->setCurrentCell(row, DetailColumnPosition(letter)); }
    // Looks for an entry by object name or by its visible text, since some entries are known to
    // the tests by text alone. The first match wins, and null means there is none.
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
    // Set before the form is hidden and shown again, so that the new show already finds it on.
    FreeGoodsVatOn = true;
    f.hide();
    show();
    struct Case {
        QKeyCombination key;
        QAction* expected;  // null: no entry takes the key
    };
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
        // Qt ignores the shortcut of an action whose menu is itself hidden, so showing the action
        // is not enough: the entry of the menu that holds it must be visible too.
        for (QObject* o : c.expected->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(o))
                menu->menuAction()->setVisible(true);
        }
    }
    // Checked after the loop above, which skips the null case and so leaves this entry disabled.
    // That is why F3 is expected to reach nothing.
    ASSERT_NE(action("rovasucc1"), nullptr);
    EXPECT_FALSE(action("rovasucc1")->isEnabled());
    ShortcutCatcher catcher;
    // Every action of the form is watched, not only those in the table, so a key taken by an entry
    // outside the table shows up as well.
    for (QAction* a : f.findChildren<QAction*>())
        a->installEventFilter(&catcher);
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        catcher.fired.clear();
        catcher.ambiguous = false;
        test::RealKeyClick(grid(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_FALSE(catcher.ambiguous);
        if (c.expected) {
            // A fatal check, because the next line reads the first element.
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
    // Without this flag in the header the button for the electronic document is not shown and
    // could not be clicked.
    CurrentDocumentHeader.REC.FatturaPaOk = true;
    // The "save as" variants are offered by the session, into another series only with two.
    DetailFormState.SaveAsAllowed = true;
    SetSeriesCount(2);
    // The code tells the caller how the form was left and the variant which "save as" was chosen.
    // The five variants 1 to 5 share code 10 with the plain save, so both values have to be
    // compared.
    struct Case {
        const char* what;
        std::function<void()> act;
        int code;
        int variant;
    };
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
        // Cleared for each case, so a command that sets nothing cannot pass on the values of the
        // one before.
        DetailFormState.ExitCode = 0;
        DetailFormState.SaveVariant = 0;
        // Each command closes the form, so it has to be shown again for the next one.
        show();
        c.act();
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
    // Cancel runs first, then save, on the same row. The amount in F is emptied in both passes, so
    // a result cannot be left over from the other.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "Salva" : "Annulla");
        show();
        set(1, A, QStringLiteral("VITE"));
        set(1, B, QStringLiteral("Vite 4x40"));
        set(1, E, QStringLiteral("2,50"));
        set(1, F, QString());
        at(1, C);
        // The digit is still in the open cell editor when the button is clicked; no Enter confirms
        // it.
        test::RealKeyClicks(grid(), QStringLiteral("3"));
        test::RealClick(save ? f.BitBtn3 : f.BitBtn1);
        // Saving has to take the typed 3 into the cell and recompute the row: 3 x 2,50 = 7,50.
        // After cancelling, the amount stays empty.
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
        // Zero stands for no typing column and is no letter, so it is not translated into a
        // position.
        DetailGridState.TypingColumn = c.stop == 0 ? 0 : DetailColumnPosition(c.stop);
        at(c.row, c.letter);
        // Set after the cursor has been placed, so the flag has the value of the case when the
        // first key arrives.
        DetailEditing.JustInserted = c.justInserted;
        // The beep counter runs on through the cases, so only the difference counts.
        const int beeps = dialogs().beeps();
        if (!c.typed.isEmpty())
            test::RealKeyClicks(grid(), c.typed);
        // Typing opens an editor that takes the focus, so Enter goes to whichever widget has it
        // now: the editor if text was typed, else the grid.
        test::RealKeyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(grid()->currentRow(), c.toRow);
        EXPECT_EQ(grid()->currentColumn(), DetailColumnPosition(c.toLetter));
        EXPECT_EQ(dialogs().beeps() - beeps, c.beeps);
        // Leaving the cell by Enter must also keep the text typed in it.
        if (!c.typed.isEmpty())
            EXPECT_EQ(get(c.row, c.letter), c.typed);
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
    int searches = 0;
    // Counts the calls and reports that nothing was chosen, so no search window opens and no row
    // is filled in.
    MasterDataServices().SearchArchiveElements = [&](RecArchivio*, const QString&, bool, bool, bool, bool, bool, bool) {
        ++searches;
        return false;
    };
    set(1, A, QStringLiteral("VITE"));
    set(1, B, QStringLiteral("Vite 4x40"));
    // visualRect gives viewport coordinates, and item views receive their mouse events on the
    // viewport, so the click is sent there and not to the grid.
    auto doubleClick = [](int row, int letter) {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, DetailColumnPosition(letter)));
        test::RealDoubleClick(grid()->viewport(), cell.center());
    };
    doubleClick(1, C);
    EXPECT_EQ(searches, 0);
    // Row 3 has no code, so this double click starts the first search; row 1 above has one and
    // started none.
    doubleClick(3, C);
    EXPECT_EQ(searches, 1);
    // Only the flag changes, without ApplyEditPermission, so the double click itself has to
    // respect it. The count stays at 1 although row 4 has no code.
    DetailFormState.EditPermission = false;
    doubleClick(4, C);
    EXPECT_EQ(searches, 1);
}

TEST_F(DetailBindingsTest, TotalsAndInstalmentsAreRewrittenAsTheyAreLeft)
{
    TFormMfat3& f = form();
    // The page is brought to the front and the group enabled first, because a hidden or disabled
    // field cannot take the focus.
    f.PageControl1->setCurrentIndex(kPageVari);
    f.GroupBox_Totali->setEnabled(true);
    f.Edit7_tot->setFocus();
    f.Edit7_tot->clear();
    test::RealKeyClicks(f.Edit7_tot, QStringLiteral("1220"));
    test::RealKeyClick(f.Edit7_tot, Qt::Key_Tab);
    // Leaving the field rewrites 1220 with a space between the thousands and two decimals after a
    // comma.
    EXPECT_EQ(f.Edit7_tot->text(), "1 220,00");

    f.PageControl1->setCurrentIndex(kPageScadenze);
    QTableWidget* instalments = f.JvSg_scad;
    instalments->setFocus();
    instalments->setCurrentCell(1, 2);
    test::RealKeyClicks(instalments, QStringLiteral("1/2/2024"));
    test::RealKeyClick(instalments, Qt::Key_Return);
    // The date is read day first: 1/2/2024 is 1 February 2024, a Thursday, so column 1 shows
    // "Gio". Enter then moves on to the amount in column 3.
    EXPECT_EQ(GridCellText(instalments, 1, 2), "01/02/2024");
    EXPECT_EQ(GridCellText(instalments, 1, 1), "Gio");
    EXPECT_EQ(instalments->currentColumn(), 3);
    test::RealKeyClicks(instalments, QStringLiteral("100"));
    test::RealKeyClick(instalments, Qt::Key_Return);
    EXPECT_EQ(GridCellText(instalments, 1, 3).trimmed(), "100,00");
    // After the amount, Enter goes to the date of the next instalment, ready for more typing.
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
    EXPECT_TRUE(f.SpinEdit5->isHidden());
    EXPECT_EQ(f.ComboBox_CalcScad->currentText(), "automatico");

    // The first five fields are the state set before the show and the rest is what the form must
    // look like. An option that the archive lacks has its box both hidden and unchecked.
    struct Case {
        int kind;
        bool photos, colours, electronic, reserved;
        bool photoChecked, colourChecked;
        const char* electronicCaption;  // null: the button is hidden
        bool stockButton;
    };
    const Case cases[] = {
        {1, true, false, true, false, true, false, "Fat.Elettronica", false},
        {2, false, true, true, false, false, false, "Doc.Elettronico", false},
        {5, true, true, false, true, true, false, nullptr, true},
        {6, false, false, true, false, false, false, "Doc.Elettronico", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // The form must be hidden while the state changes, since showing a visible form again does
        // nothing.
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
        if (c.electronicCaption)
            EXPECT_EQ(f.Button_FtPa->text(), c.electronicCaption);
        EXPECT_EQ(f.Button_SoloMag->isVisible(), c.stockButton);
    }
    // Closing keeps the boxes as they were left; the next show puts them back.
    f.hide();
    // Both options are on, so both boxes can be seen. They are then set to the opposite of what
    // the table expects for a visible box, so the last two checks cannot pass on the usual values.
    ArticlesArchive->DAT.GestFotoOk = true;
    ArticlesArchive->DAT.GestColoreOk = true;
    show();
    f.CheckBox_Foto->setChecked(false);
    f.CheckBox_Colori->setChecked(true);
    f.close();
    // Closing the window counts as cancelling, yet the view options are still remembered.
    EXPECT_EQ(DetailFormState.ExitCode, -10);
    show();
    EXPECT_FALSE(f.CheckBox_Foto->isChecked());
    EXPECT_TRUE(f.CheckBox_Colori->isChecked());
    // A global that SetUp does not reset, so it is put back here for the tests that follow.
    ReservedCommandsEnabled = false;
}

}  // namespace detail_bindings_test
}  // namespace zel
