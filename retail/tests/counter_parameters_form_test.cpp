// The counter parameters window: pages and captions by mode, the operators grid, the accounts typed
// by hand, the column order with the " Digitare dati fino a " choices, the search, "Ripristina",
// the settings-search file and an "OK" whose file cannot be written.

#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "documents/document_parameters.h"
#include "retail/counter/counter_parameters_form.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>

namespace zel {
namespace {

// Drives the real counter parameters window against a temporary program folder and checks what
// reaches the files, the shared settings and the message dialogs. Most tests go through run(),
// which opens the window by its normal entry and closes it with a real click; others build
// TFormSysDet directly after LoadCounterParameters. The parameter sets are globals that the window
// also changes, so tests about saving call LoadCounterParameters again before comparing, to see
// the file's content rather than leftovers in memory.
class CounterParametersFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below already build paths on base().
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir(base()).mkpath("Archivi"));
        ArchiveRootFolder = base() + "Archivi/";
    }
    void TearDown() override
    {
        // The script given in run() captures that call's arguments by reference, so it must not be
        // invoked once run() has returned. The runner is dropped here before the base class tears
        // down.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Opens the window of the mode through its entry; steps act on the shown window, then a real
    // click on "OK" or "Annulla".
    void run(CounterMode mode, const std::function<void(TFormSysDet&)>& steps, bool ok = true)
    {
        // The script has to be in place before OpenCounterParametersForm below, since it plays the
        // user while that call is running.
        test::ScriptModalForm<TFormSysDet>([&](TFormSysDet& form) {
            form.show();
            form.activateWindow();
            steps(form);
            // A failed ASSERT inside steps returns only from that lambda, so this click still
            // closes the window and the test goes on.
            test::RealClick(ok ? form.BitBtn1 : form.BitBtn2);
            return form.result();
        });
        OpenCounterParametersForm(mode);
    }

    // Finds the entry by page number, not by caption. A missing entry fails the test but returns
    // only from this helper, so the caller carries on with the page unchanged.
    static void clickTree(TFormSysDet& form, int page)
    {
        QTreeWidgetItem* item = form.TreeEntry(page);
        ASSERT_NE(item, nullptr);
        test::RealClick(form.TreeView1->viewport(), form.TreeView1->visualItemRect(item).center());
    }

    // The cell is scrolled into view first: the rectangle of a cell outside the visible area lies
    // outside the viewport, and the click would miss it.
    static void clickCell(QTableWidget* grid, int row, int column)
    {
        grid->scrollTo(grid->model()->index(row, column));
        test::RealClick(grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center());
    }

    // A cell without an item reads as an empty string, so callers can't tell it from a cell with
    // empty text.
    static QString cell(const QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }

    // Counts the messages that contain the text, so a fragment is enough and repeated messages are
    // counted separately.
    int messages(const QString& text) const { return int(dialogs().texts().filter(text).size()); }

    // A check box or a radio button takes a click on its box or its caption.
    static void clickBox(QAbstractButton* button) { test::RealClick(button, QPoint(8, button->height() / 2)); }
    // The index is the button's id in the group, counted from 0. The click lands near the left
    // edge because the middle of a wide button may lie beyond its caption, where it has no effect.
    static void clickChoice(RadioGroupBox* group, int index)
    {
        QAbstractButton* button = group->buttons()->button(index);
        ASSERT_NE(button, nullptr);
        test::RealClick(button, QPoint(8, button->height() / 2));
    }
};

TEST_F(CounterParametersFormTest, EachModeShowsItsCaptionsPagesAndColumns)
{
    struct Case {
        CounterMode mode;
        const char* title;
        const char* several;
    };
    const Case cases[] = {
        {1, "Parametri Vendita al Dettaglio", "Gestire più Utenti nella Vendita al Dettaglio"},
        {0, "Parametri Carico Prodotti", "Gestire più Utenti nel Carico dei Prodotti"},
        {2, "Carico Merce da Inventario", "Gestire più Utenti nel Carico Merce da Inventario"},
        {3, "Parametri Scarico Merce", "Gestire più Utenti nello Scarico della Merce"},
        {4, "Parametri Sposta Merce", "Gestire più Utenti nello Spostamento della Merce fra Magazzini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Odd modes are the sale-like ones: 1 and 3 give true, while 0, 2 and 4 give false.
        const bool saleLike = c.mode % 2 == 1;
        LoadCounterParameters(c.mode);
        TFormSysDet form(c.mode);
        form.show();
        form.activateWindow();
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(form.CheckBox_Utenti->text(), QString::fromUtf8(c.several));
        EXPECT_EQ(form.CheckBox_Giac->text(),
                  saleLike ? QString::fromUtf8("Segnalare se la giacenza di un Prodotto è minore di zero")
                           : QString::fromUtf8("Segnalare se un Prodotto non è in anagrafica"));
        EXPECT_EQ(CounterColumnCount, saleLike ? 13 : 12);
        EXPECT_EQ(form.StringGrid_Col->rowCount(), saleLike ? 13 : 12);
        // There is one choice more than there are columns, so choice n stands for grid row n - 1:
        // "Quantità" is choice 3 here and row 2 in the grid.
        EXPECT_EQ(form.RadioGroup_Stop->count(), saleLike ? 14 : 13);
        EXPECT_EQ(form.RadioGroup_Stop->items().value(3), QString::fromUtf8("Quantità"));
        EXPECT_EQ(form.RadioGroup_Stop->itemIndex(), saleLike ? 5 : 6);
        EXPECT_EQ(form.Label_Titolo->text(), "Automatismi");
        EXPECT_EQ(form.CurrentParameterPage(), 10);
        // "Pagamenti" only in the sale-like modes, its setting only in retail.
        EXPECT_EQ(form.TreeEntry(21) != nullptr, saleLike);
        if (saleLike) {
            clickTree(form, 21);
            EXPECT_EQ(form.Label_Titolo->text(), "Personalizza -> Pagamenti");
            // Mode 3 has the page in its tree too, but with these two controls hidden, so the page
            // and its content are checked separately.
            EXPECT_EQ(form.CheckBox_Pag->isVisible(), c.mode == 1);
            EXPECT_EQ(form.GroupBox_Pag->isVisible(), c.mode == 1);
        }
        clickTree(form, 22);
        EXPECT_EQ(form.CurrentParameterPage(), 22);
        // "Costo" is listed in the sale-like modes and absent from the others.
        EXPECT_EQ(form.StringGrid_Col->findItems("Costo", Qt::MatchExactly).isEmpty(), !saleLike);
        form.hide();
    }
}

TEST_F(CounterParametersFormTest, OperatorsAreTypedAndMarkedActive)
{
    // Saved before the window opens, so that it starts with several operators on and the operator
    // of row 1 active.
    SetCounterParameterDefaults(1);
    CurrentCounterParameters.SeveralOperators = true;
    CurrentCounterParameters.OperatorActive[1] = true;
    ASSERT_TRUE(SaveCounterParameters(1));

    run(1, [&](TFormSysDet& form) {
        clickTree(form, 30);
        ASSERT_TRUE(form.GroupBox_Utenti->isVisible());
        // Column 0 shows the row number plus one, column 1 the name and column 2 the active flag,
        // "S" or "N". Row 6 is therefore operator 7, but OperatorName[6] in the set.
        EXPECT_EQ(cell(form.StringGrid_Utenti, 6, 0), "7");
        EXPECT_EQ(cell(form.StringGrid_Utenti, 6, 2), "N");
        form.StringGrid_Utenti->setFocus();
        clickCell(form.StringGrid_Utenti, 6, 1);
        ASSERT_EQ(form.StringGrid_Utenti->currentRow(), 6);
        EXPECT_FALSE(form.CheckBox_Attivo->isChecked());
        // The keys go to the grid itself: the first one starts editing the current cell and Return
        // commits it. Entering a name turns the row's "N" into "S", and the check box follows.
        test::RealKeyClicks(form.StringGrid_Utenti, "Mario");
        test::RealKeyClick(form.StringGrid_Utenti, Qt::Key_Return);
        EXPECT_EQ(cell(form.StringGrid_Utenti, 6, 2), "S");
        EXPECT_TRUE(form.CheckBox_Attivo->isChecked());
        // Unticking "Utente Attivo" marks the selected row "N"; a click on a row shows its flag.
        clickCell(form.StringGrid_Utenti, 1, 1);
        EXPECT_TRUE(form.CheckBox_Attivo->isChecked());
        clickBox(form.CheckBox_Attivo);
        EXPECT_EQ(cell(form.StringGrid_Utenti, 1, 2), "N");
        // Several operators off hides the operators and their settings.
        clickBox(form.CheckBox_Utenti);
        EXPECT_FALSE(form.GroupBox_Utenti->isVisible());
        EXPECT_FALSE(form.RadioGroup_Cat->isVisible());
        EXPECT_FALSE(form.CheckBox_Assoc->isVisible());
        // Ticked again so that "OK" saves several operators as on, which is checked after the
        // reload.
        clickBox(form.CheckBox_Utenti);
    });
    LoadCounterParameters(1);
    EXPECT_EQ(CurrentCounterParameters.OperatorName[6], "Mario");
    EXPECT_TRUE(CurrentCounterParameters.OperatorActive[6]);
    EXPECT_FALSE(CurrentCounterParameters.OperatorActive[1]);
    EXPECT_TRUE(CurrentCounterParameters.SeveralOperators);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(CounterParametersFormTest, AccountsTypedByHandTakeTheirFirstTwoCharacters)
{
    run(1, [&](TFormSysDet& form) {
        clickTree(form, 21);
        EXPECT_EQ(cell(form.StringGrid_Pag, 0, 0), "Contanti");
        EXPECT_EQ(cell(form.StringGrid_Pag, 4, 0), "Bonifico");
        EXPECT_TRUE(cell(form.StringGrid_Pag, 0, 1).startsWith("01 "));
        EXPECT_EQ(cell(form.StringGrid_Pag, 0, 2), "EV101");
        // Only the first two characters count: "5 Rossi" gives "5 " and so 5, and "12 Banca" gives
        // 12. "ab" is no number, so it is stored as 0 and causes the single message expected
        // below.
        form.StringGrid_Pag->item(0, 1)->setText("5 Rossi");
        form.StringGrid_Pag->item(1, 1)->setText("ab");
        form.StringGrid_Pag->item(2, 1)->setText("12 Banca");
        form.StringGrid_Pag->item(2, 2)->setText("EV999");
    });
    EXPECT_EQ(messages("Dati numerici errati"), 1);
    LoadCounterParameters(1);
    const CounterParameters& p = CurrentCounterParameters;
    EXPECT_EQ(p.PaymentAccount[0], 5);
    EXPECT_EQ(p.PaymentAccount[1], 0);
    EXPECT_EQ(p.PaymentAccount[2], 12);
    EXPECT_EQ(p.PaymentMovementCode[2], "EV999");
    EXPECT_EQ(p.PaymentAccount[3], 9);  // a cheque's default: not the cash account
}

TEST_F(CounterParametersFormTest, NumbersAreCheckedWhenLeftAndBecomeZeroAtOk)
{
    run(3, [&](TFormSysDet& form) {
        clickTree(form, 20);
        // Choice 1 brings up the fixed discount fields. They must be visible, because a hidden
        // field can't take the focus that is moved to Edit_Sc[1] further down.
        clickChoice(form.RadioGroup_Sconto, 1);
        ASSERT_TRUE(form.Edit_Sc[0]->isVisible());
        form.Edit_Qta->setFocus();
        form.Edit_Qta->selectAll();
        test::RealKeyClicks(form.Edit_Qta, "abc");
        // Losing the focus triggers the first check, which quotes the text but leaves it in the
        // field. "OK" then meets the same "abc", gives the general message and stores 0.
        form.Edit_Sc[1]->setFocus();  // leaves the quantity
        EXPECT_EQ(form.Edit_Qta->text(), "abc");
        test::RealKeyClicks(form.Edit_Sc[1], "7");
        form.SpinEdit_Copie->setValue(3);
        // Going back to choice 0 hides the discounts without discarding them: the 7 typed above is
        // still saved as FixedDiscount2.
        clickChoice(form.RadioGroup_Sconto, 0);
        EXPECT_FALSE(form.Edit_Sc[0]->isVisible());
    });
    EXPECT_EQ(messages("Valore numerico errato (abc)"), 1);
    EXPECT_EQ(messages("Dati numerici errati"), 1);
    LoadCounterParameters(3);
    EXPECT_EQ(DocumentParameters.DefaultQuantity, 0);
    EXPECT_EQ(DocumentParameters.DetailDiscountSource, 0);
    EXPECT_EQ(CurrentCounterParameters.FixedDiscount2, 7);
    EXPECT_EQ(CurrentCounterParameters.CopiesToPrint, 3);
}

TEST_F(CounterParametersFormTest, TheColumnOrderRenamesTheTypingChoices)
{
    run(1, [&](TFormSysDet& form) {
        clickTree(form, 22);
        EXPECT_FALSE(form.Button_Su->isVisible());
        clickBox(form.CheckBox_Pers);
        ASSERT_TRUE(form.Button_Su->isVisible());
        // "Prezzo" starts in row 4, so its letter is E. Two moves up bring it to row 2 and push C
        // and D down, which gives "ABECD" and then the remaining letters unchanged.
        clickCell(form.StringGrid_Col, 4, 1);
        EXPECT_EQ(cell(form.StringGrid_Col, 4, 1), "Prezzo");
        test::RealClick(form.Button_Su);
        test::RealClick(form.Button_Su);
        EXPECT_EQ(cell(form.StringGrid_Col, 2, 1), "Prezzo");
        EXPECT_EQ(form.RadioGroup_Stop->items().value(3), "Prezzo");
        EXPECT_EQ(form.RadioGroup_Stop->items().value(4), QString::fromUtf8("Quantità"));
        clickTree(form, 10);
        // The choice is stored as a position, not as a column: 3 now means "Prezzo", where it
        // meant "Quantità" before the move.
        clickChoice(form.RadioGroup_Stop, 3);
    });
    LoadCounterParameters(1);
    EXPECT_TRUE(CurrentCounterParameters.CustomColumnOrder);
    EXPECT_EQ(CurrentCounterParameters.ColumnOrder, "ABECDFGHIJKLM");
    EXPECT_EQ(DocumentParameters.EntryStopColumn, 3);

    // Reopened, the grid keeps the order; unticking "Personalizzate" stores the alphabet.
    run(1, [&](TFormSysDet& form) {
        EXPECT_EQ(cell(form.StringGrid_Col, 2, 1), "Prezzo");
        clickTree(form, 22);
        clickBox(form.CheckBox_Pers);
        EXPECT_FALSE(form.Button_Giu->isVisible());
    });
    LoadCounterParameters(1);
    EXPECT_FALSE(CurrentCounterParameters.CustomColumnOrder);
    // The whole alphabet is stored, not cut to the 13 columns of this mode as the custom order is.
    EXPECT_EQ(CurrentCounterParameters.ColumnOrder, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(CounterParametersFormTest, LeavingTheColumnGridWritesTheOrderAtOnce)
{
    SetCounterParameterDefaults(0);
    CurrentCounterParameters.CustomColumnOrder = true;
    ASSERT_TRUE(SaveCounterParameters(0));
    // Taken after the save, so the comparison at the end shows whether the window itself touched
    // the file.
    const QByteArray before = readFile("Archivi/DtSysCar.dat");
    run(0, [&](TFormSysDet& form) {
        clickTree(form, 22);
        // Moving row 0 down once swaps A and B. Mode 0 has 12 columns, so the order ends at L.
        clickCell(form.StringGrid_Col, 0, 1);
        test::RealClick(form.Button_Giu);
        // The order is written when the grid loses the focus, so the grid must hold it before the
        // next line moves it away.
        form.StringGrid_Col->setFocus();
        form.Edit_Cerca->setFocus();  // leaves the grid
        EXPECT_EQ(CurrentCounterParameters.ColumnOrder, "BACDEFGHIJKL");
    }, false);
    // "Annulla" writes nothing, but the set in memory keeps the order.
    EXPECT_EQ(readFile("Archivi/DtSysCar.dat"), before);
    EXPECT_EQ(CurrentCounterParameters.ColumnOrder, "BACDEFGHIJKL");
}

TEST_F(CounterParametersFormTest, TheSearchFindsASettingAndShowsItsPage)
{
    LoadCounterParameters(1);
    TFormSysDet form(1);
    form.show();
    form.activateWindow();
    form.PageControl2->setCurrentIndex(1);
    form.Edit_Cerca->setFocus();
    // The word is matched inside the captions, and a single hit is expected although the page has
    // other discount controls.
    test::RealKeyClicks(form.Edit_Cerca, "sconto");
    ASSERT_EQ(form.ListBox_Cerca->count(), 1);
    EXPECT_EQ(form.ListBox_Cerca->item(0)->text(), "Utilizza sconto");
    QListWidget* found = form.ListBox_Cerca;
    test::RealClick(found->viewport(), found->visualItemRect(found->item(0)).center());
    EXPECT_EQ(form.CurrentParameterPage(), 20);
    EXPECT_EQ(form.Label_Titolo->text(), "Personalizza");

    // Settings hidden by the rules are not found: several operators are off.
    form.Edit_Cerca->clear();
    form.Edit_Cerca->setFocus();
    test::RealKeyClicks(form.Edit_Cerca, "password");
    EXPECT_EQ(form.ListBox_Cerca->count(), 0);
    form.CheckBox_Utenti->setChecked(true);
    // setChecked doesn't emit clicked as a user's click would, so the test applies the rules
    // itself.
    form.ApplyVisibilityRules();
    // The word is cleared and typed again so that the search runs anew with the setting now
    // visible.
    form.Edit_Cerca->clear();
    form.Edit_Cerca->setFocus();
    test::RealKeyClicks(form.Edit_Cerca, "password");
    ASSERT_EQ(form.ListBox_Cerca->count(), 1);
    EXPECT_EQ(form.ListBox_Cerca->item(0)->text(), "Associare agli Utenti registrati con password");
    form.hide();
}

TEST_F(CounterParametersFormTest, RestoreTakesTheDefaultsWithoutThePaymentCodes)
{
    // This shared switch decides whether "Ripristina" is offered. It is set before the window is
    // built and turned off again further down for the opposite case.
    ReservedCommandsEnabled = true;
    SetCounterParameterDefaults(1);
    // Both values differ from the defaults, so the restore can be seen: the copies go from 4 to 1
    // and "Anna" disappears.
    CurrentCounterParameters.CopiesToPrint = 4;
    CurrentCounterParameters.OperatorName[0] = "Anna";
    ASSERT_TRUE(SaveCounterParameters(1));
    // Queued before the window opens, because the confirmation appears in the middle of the click
    // on "Ripristina".
    dialogs().QueueAnswer(kAnswerYes);
    run(1, [&](TFormSysDet& form) {
        ASSERT_TRUE(form.Button_def->isVisible());
        EXPECT_EQ(form.SpinEdit_Copie->value(), 4);
        test::RealClick(form.Button_def);
        EXPECT_EQ(form.SpinEdit_Copie->value(), 1);
        EXPECT_TRUE(cell(form.StringGrid_Utenti, 0, 1).isEmpty());
        EXPECT_TRUE(cell(form.StringGrid_Pag, 0, 2).isEmpty());
    });
    EXPECT_EQ(messages(QStringLiteral("Confermi \"Ripristino\" parametri di default")), 1);
    // Splitting at the line feed leaves the carriage return on each line, so an empty line reads
    // "\r". Indexes count from 0, and a file that is too short yields an empty value, which fails
    // the checks too.
    const QList<QByteArray> lines = readFile("Archivi/DtSysDet.dat").split('\n');
    EXPECT_EQ(lines.value(8), "1\r");
    EXPECT_EQ(lines.value(76), "\r");  // no EV101 written
    EXPECT_EQ(lines.value(86), "\r");  // payment types on

    ReservedCommandsEnabled = false;
    LoadCounterParameters(1);
    TFormSysDet hidden(1);
    // This form is never shown, so isVisible would be false for every control; isHidden tells
    // whether the button itself was hidden.
    EXPECT_TRUE(hidden.Button_def->isHidden());
}

TEST_F(CounterParametersFormTest, TheSettingsSearchFileIsRewrittenOnlyWhenItExists)
{
    const QString memo = GetSearchMemoFileName(2);
    // With no file present, even an "OK" must not create one.
    run(1, [](TFormSysDet&) {});
    EXPECT_FALSE(FileExists(memo));

    ASSERT_TRUE(QDir(base()).mkpath("Help_p"));
    writeFile("Help_p/" + QFileInfo(memo).fileName(), "vecchio\r\n");
    ASSERT_TRUE(FileExists(memo));
    // Closed with "Annulla", so the rewrite doesn't depend on saving the parameters.
    run(0, [](TFormSysDet&) {}, false);
    const QList<QByteArray> lines = readFile("Help_p/" + QFileInfo(memo).fileName()).split('\n');
    // Each line holds the caption, the title of its page and a number, and the old "vecchio" line
    // is gone.
    EXPECT_EQ(lines.value(0), "Digitare dati fino a   |   Automatismi   |   4\r");
    EXPECT_TRUE(lines.contains("Utilizza sconto   |   Personalizza   |   4\r"));
    // Hidden settings enter as well.
    EXPECT_TRUE(lines.contains("Associare agli Utenti registrati con password   |   Gestione Utenti   |   4\r"));
    EXPECT_TRUE(lines.contains("Personalizzate   |   Personalizza -> Colonne   |   4\r"));
    EXPECT_EQ(lines.size(), 17);  // 16 settings and the end of the last line
}

TEST_F(CounterParametersFormTest, HelpPagesAddAHundredInTheSaleLikeModes)
{
    FormHelpDisplayOn = true;
    for (CounterMode mode : {1, 0}) {
        SCOPED_TRACE(mode);
        const int add = mode == 1 ? 100 : 0;
        auto page = [&](int number, const char* title) {
            // The returned path starts with base(), while writeFile takes a path relative to it,
            // so that prefix is cut off.
            writeFile(GetFormHelpPageFile("FormSysDet", number).mid(base().size()),
                      QByteArray("{\\rtf1\\ansi ") + title + " " + QByteArray::number(number) +
                          "\\par Spiegazione\\par}");
        };
        // The three pages belong to the window as it opens, the "Digitare dati fino a" group and
        // page 20. In mode 1 they become 193, 208 and 196.
        page(93 + add, "Pagina");
        page(108 + add, "Digitare");
        page(96 + add, "Personalizza");
        LoadCounterParameters(mode);
        TFormSysDet form(mode);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(form.RichEdit_Help->isVisible());
        EXPECT_TRUE(form.RichEdit_Help->toPlainText().contains("Pagina " + QString::number(93 + add)));
        // The tooltip takes only the first paragraph, without "Spiegazione", and adds the page
        // number: "Digitare 208 §208" in mode 1.
        EXPECT_EQ(form.RadioGroup_Stop->toolTip(), "Digitare " + QString::number(108 + add) + QString::fromUtf8(" §") +
                                                       QString::number(108 + add));
        clickChoice(form.RadioGroup_Stop, 1);
        EXPECT_TRUE(form.RichEdit_Help->toPlainText().contains("Digitare " + QString::number(108 + add)));
        clickTree(form, 20);
        EXPECT_TRUE(form.RichEdit_Help->toPlainText().contains("Personalizza " + QString::number(96 + add)));
        // The switch hides the pane and is the shared setting.
        clickBox(form.CheckBox_Help);
        EXPECT_FALSE(form.RichEdit_Help->isVisible());
        EXPECT_FALSE(FormHelpDisplayOn);
        // Switched on again because the setting is shared: the next mode would otherwise open with
        // the pane hidden.
        clickBox(form.CheckBox_Help);
        form.hide();
    }
}

TEST_F(CounterParametersFormTest, OkWhoseFileCannotBeWrittenSaysSo)
{
    // Replaces the folder prepared in SetUp with one that is not created, so the save on "OK" has
    // nowhere to write.
    ArchiveRootFolder = base() + "Manca/";
    run(1, [](TFormSysDet& form) { form.SpinEdit_Copie->setValue(2); });
    // Exactly one message is expected, and it must name the file that could not be written.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().value(0).contains("DtSysDet.dat"));
    EXPECT_FALSE(fileExists("Manca/DtSysDet.dat"));
}

}  // namespace
}  // namespace zel
