// "Vendita al dettaglio": the opening (rights, operators, modes, the document kind), typing rows and
// their totals, the return, row states, the keypad and the touch layout, the hand-over of a
// document's rows, the closing question and what the counter remembers from one opening to the next.

#include "archive/archive_load.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/users_rights.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "masterdata/element_notes.h"
#include "masterdata/tests/category_file.h"
#include "masterdata/tests/search_window_script.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/counter/operator_chooser.h"
#include "retail/retail_services.h"
#include "archive/table_window.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "warehouse/warehouse_movement_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>

namespace zel {
namespace {

// Field numbers count from 1 in the order of the field list that SetUp gives to MakeTestArchive,
// so fCode is 1 and fNotes is 7. A field added to or moved in that list has to move here too, or
// the records and the roles will point at the wrong column.
enum ArticleField : int { fCode = 1, fDescription, fQuantity, fMinimum, fComposed, fPrice, fNotes };
// Slot of the role table that the fixture uses for the notes field. SetUp writes both ends of the
// link: the slot receives fNotes, and NcNote receives the slot.
constexpr int kNotesRole = 90;

// Fixture that gives each test a small articles archive, one customer and known settings. Tests
// write parameters with saveParameters, then call open, which runs their steps inside the modal
// counter and returns once it has closed. What the other windows showed is kept in the members at
// the end, so a test can check it after the form is gone.
class CounterSaleFormTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        // The counter's own search on a typed text that is no article's code: closed without a choice.
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 30}, {"Quantità Attuale", 10},
                                                 {"Scorta Minima", 10}, {"Articolo composto", 2}, {"Prezzo 1", 10},
                                                 {"Note", 20}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        // Plain pointer for the lines below; ArticlesArchive keeps the ownership until TearDown
        // frees it.
        RecArchivio* a = ArticlesArchive.get();
        // Pairs of role and field number. The loop below turns them into role table entries, so
        // CorrCampiDef3[ArticleMinimumStock] holds 4, the place of "Scorta Minima".
        const std::pair<int, int> roles[] = {{FieldRole::ArticleCode, fCode},
                                             {FieldRole::ArticleDescription, fDescription},
                                             {FieldRole::ArticleCurrentQuantity, fQuantity},
                                             {FieldRole::ArticleMinimumStock, fMinimum},
                                             {FieldRole::ArticleComposed, fComposed},
                                             {FieldRole::ArticleSalePrice1, fPrice}};
        for (const auto& [role, field] : roles)
            a->DAT.CorrCampiDef3[role] = field;
        a->DAT.CorrCampiDef3[kNotesRole] = fNotes;
        a->DAT.NcNote = kNotesRole;
        int code = 0;
        // Three articles chosen for the row states: VITE has 10 pieces and no minimum, DADO has 10
        // with a minimum of 5, KIT has 1 and is marked composed. The internal codes come out as 1,
        // 2 and 3. Only DADO has text in its notes field, so it alone can raise an alert. Several
        // tests compute their expected remainders from these quantities.
        for (const auto& [article, quantity, minimum, composed] :
             {std::tuple{"VITE", "10", "", ""}, std::tuple{"DADO", "10", "5", ""}, std::tuple{"KIT", "1", "", "S"}})
            test::AppendTestElement(*a, ++code,
                                    test::MakeTestRecord(*a, {{fCode, article},
                                                              {fDescription, QStringLiteral("Articolo ") + article},
                                                              {fQuantity, quantity},
                                                              {fMinimum, minimum},
                                                              {fComposed, composed},
                                                              {fPrice, "10"},
                                                              {fNotes, QString::fromLatin1(article) == "DADO" ? "#V fragile" : ""}}));
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi"}}));
        // The defaults come first so that the explicit settings after them hold whatever the
        // defaults contain.
        SetPersonalisationDefaults();
        HighlightActiveRow = false;
        SalesPricesIncludeVat = false;
        // Deliberately different from the 30 that open expects while the counter is showing, so
        // the tests can tell that the closing gave the earlier kind back.
        CurrentDocumentKind = 1;
        // The expected texts such as "20,00" and "-2,20" depend on these two format codes;
        // changing them means changing the strings in nearly every test.
        AmountFormatCode = 12;
        DocumentTotalsFormatCode = 12;
    }
    void TearDown() override
    {
        // Comes first so that no script outlives its test: the scripted lambdas hold references to
        // the test's objects and locals.
        InstallModalFormRunner(nullptr);
        // The row list and both archives are globals. They are emptied here so that the next test
        // starts without rows and builds its own archives.
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // The parameter file of the mode with these changes to its defaults.
    static void saveParameters(CounterMode mode, const std::function<void()>& change)
    {
        // Starting from the defaults keeps earlier changes out of the file: it holds the defaults
        // of the mode plus what change sets on the global parameters.
        SetCounterParameterDefaults(mode);
        change();
        // ASSERT_TRUE leaves only this helper when the save fails; the calling test is marked as
        // failed but carries on.
        ASSERT_TRUE(SaveCounterParameters(mode));
        // Puts the globals back to the defaults after saving, so a changed value seen later in the
        // form must have been read from the file and not left over in memory.
        SetCounterParameterDefaults(mode);
    }

    // Opens the counter; steps act on the shown form. The operator's choice, when asked, is refused;
    // any other window fails the test. False when no counter showed.
    bool open(bool retail, const std::function<void(TFormVenDet&)>& steps, bool fromDocument = false, int op = 0)
    {
        // Set only when the script really receives a counter form. It stays false when the opening
        // stops earlier, for a missing right or a refused operator choice, and that is what open
        // returns.
        bool shown = false;
        // Only this list is emptied at each opening. notesShown and searched go on collecting
        // across openings, so a test that opens twice must clear notesShown itself when it wants
        // to count afresh.
        refused.clear();
        // One script for each kind of window that may appear while the counter opens or runs. Each
        // lambda plays the user's part and returns the result that the modal call would have
        // given.
        test::ScriptModalForms(test::OnIfShown<TFormVenDet>([&](TFormVenDet& form) {
                                   shown = true;
                                   EXPECT_EQ(CurrentDocumentKind, 30);
                                   form.show();
                                   steps(form);
                                   // A step may already have closed the form, and then its own
                                   // result stands. Otherwise the qualified call runs QDialog's
                                   // reject directly, past any override in the form, so the
                                   // tidy-up raises no closing question that a test would have to
                                   // answer.
                                   if (form.isVisible())
                                       form.QDialog::reject();
                                   form.hide();
                                   return form.result();
                               }),
                               test::OnIfShown<TFormScUtente>([&](TFormScUtente&) {
                                   // Records the window's name before refusing, which lets a test
                                   // tell "asked and cancelled" from "never asked" although no
                                   // counter shows in the first case.
                                   refused << QStringLiteral("TFormScUtente");
                                   return int(QDialog::Rejected);
                               }),
                               // An article's notes shown as an alert: read and closed.
                               test::OnIfShown<TFormArNote>([&](TFormArNote& notes) {
                                   notes.show();
                                   // Title and text are joined with a bar, so one string
                                   // comparison covers both, as in "Note di : Articolo
                                   // DADO|Maneggiare con cura".
                                   notesShown << notes.windowTitle() + u'|' + notes.RichEdit1->toPlainText().trimmed();
                                   EXPECT_TRUE(notes.RichEdit1->isReadOnly());
                                   EXPECT_FALSE(notes.BitBtnOk->isVisible());
                                   test::RealClick(notes.BitBtnAnnulla);
                                   return notes.result();
                               }),
                               // The article search on a typed description: left without a choice.
                               test::OnIfShown<TFormRicer>([&](TFormRicer& window) {
                                   // PlaySearchWindow notes in searched what the window was opened
                                   // with; the null last argument means that nothing is chosen, so
                                   // the typed text has to stay as it is.
                                   test::PlaySearchWindow(window, searched, nullptr);
                                   return window.result();
                               }));
        // Returns only after the counter has closed, so the steps have run by now and everything
        // after this call sees the state left behind by the closing.
        OpenCounterSaleForm(retail, fromDocument, op);
        // The scripts refer to shown and steps, which end with this function; they must be gone
        // before it returns.
        InstallModalFormRunner(nullptr);
        return shown;
    }

    // Tests name a data column by its letter constant and f.Column turns it into the grid column.
    // kCounterCopyColumn and kCounterStateColumn are grid columns already and are passed to
    // GridCellText without that step. Row 0 is the header, so the sale's rows start at 1.
    static QString cell(TFormVenDet& f, int row, int letter) { return GridCellText(f.JvSg, row, f.Column(letter)); }
    // Writes the text straight into the grid, without keys, so none of the typing behaviour runs:
    // no search, no upper case, no move to the next cell. Tests using it usually change the
    // current cell or call RefreshCounterForm before they read totals or labels.
    static void set(TFormVenDet& f, int row, int letter, const QString& text)
    {
        SetGridCellText(f.JvSg, row, f.Column(letter), text);
    }
    // Types the text into the cell with real keys and presses Enter.
    static void type(TFormVenDet& f, const QString& text)
    {
        // The keys go to the grid, which needs the focus to treat them as typing. With an empty
        // text only Enter is sent, which steps over the current cell and leaves its content alone.
        f.JvSg->setFocus();
        if (!text.isEmpty())
            test::RealKeyClicks(f.JvSg, text);
        test::RealKeyClick(f.JvSg, Qt::Key_Return);
    }
    static QString tab(TFormVenDet& f) { return f.PageControl1->tabText(f.PageControl1->currentIndex()); }

    QStringList refused;
    QStringList notesShown;  // title and text of each notes window
    // What the article search was opened with: how often it was shown, the preset text and the
    // archive.
    test::SearchWindowSeen searched;
};

// Opens the three variants one after the other on the same globals, so it also shows that one
// opening leaves nothing behind for the next.
TEST_F(CounterSaleFormTest, TheModesOpenWithTheirTitleReferenceAndPagesAndGiveTheKindBack)
{
    struct Case {
        bool retail;
        int op;
        const char* title;
        const char* caption;
        const char* nameLabel;
        bool address;
    };
    // Operator numbers count from 1 and the name array from 0: the name at index 2 belongs to
    // operator 3, which the last case passes as op and finds in its title. Mode 1 holds the
    // parameters of the retail sale, mode 3 those of the unload.
    saveParameters(1, [] { CurrentCounterParameters.OperatorName[2] = "Carla"; });
    saveParameters(3, [] {});
    for (const Case& c : {Case{true, 0, "Vendita al Dettaglio", " > > >  Vendita al dettaglio", "Nome", true},
                          Case{false, 0, "Scarico Merce Invendibile", " > > >  Scarico merce invendibile", "Rif.", false},
                          Case{true, 3, "Vendita al Dettaglio Utente: Carla",
                               " > > >  Vendita al Dettaglio Utente: Carla", "Nome", true}}) {
        SCOPED_TRACE(c.title);
        // A leftover row put there on purpose. The check inside the steps would find it if the
        // opening did not empty the list.
        CurrentDocumentRows.append(ARTC());  // the opening empties the row list
        const bool shown = open(c.retail, [&](TFormVenDet& f) {
            EXPECT_EQ(f.title, c.title);
            EXPECT_EQ(f.windowTitle(), c.caption);
            EXPECT_EQ(f.LabelNome->text(), c.nameLabel);
            EXPECT_EQ(!f.addressEdits[0]->isHidden(), c.address);
            EXPECT_EQ(!f.GroupBoxUtilizzare->isHidden(), !c.retail);
            EXPECT_EQ(!f.CheckBoxReso->isHidden(), c.retail);
            EXPECT_EQ(f.JvSg->rowCount(), kCounterSpareRows);
            EXPECT_EQ(f.SpinEditNumero->value(), c.retail ? 1 : 0);
            EXPECT_EQ(f.ComboBox_Rif->findText("Scarico Merce Deperita") >= 0, !c.retail);
            // Row 0 holds the headers. The ending "iva e." follows from SetUp, which turns prices
            // with VAT off; with them on, the same header reads "iva c.".
            EXPECT_EQ(GridCellText(f.JvSg, 0, f.Column(kCounterAmount)), "Importo iva e.");
            EXPECT_EQ(GridCellText(f.JvSg, 0, kCounterCopyColumn), "Copia");
            EXPECT_EQ(GridCellText(f.JvSg, 0, f.Column(kCounterCost)), "Costo");
            EXPECT_EQ(tab(f), "Totali");
            if (!c.retail) {
                EXPECT_EQ(f.EditPrezzoPari->text(), "0,01");
                EXPECT_EQ(f.EditCostoPari->text(), "0,01");
            }
            // No row: the row commands are off.
            EXPECT_FALSE(f.BtnScontrino->isEnabled());
            EXPECT_TRUE(CurrentDocumentRows.empty());
        }, false, c.op);
        EXPECT_TRUE(shown) << refused.join(" ").toStdString();
        EXPECT_EQ(CurrentDocumentKind, 1);
        EXPECT_TRUE(CurrentDocumentRows.empty());
    }
    // Checked once after the loop, so it covers all three openings and their closings: without
    // rows no question is asked.
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
}

// The choice is asked for only when no operator is passed and the parameters hold several.
// Refusing it must stop the opening before any form shows and leave the document kind at 1.
TEST_F(CounterSaleFormTest, AnUnloadWithSeveralOperatorsAsksForOneAndACancelOpensNothing)
{
    saveParameters(3, [] {
        CurrentCounterParameters.SeveralOperators = true;
        CurrentCounterParameters.OperatorName[0] = "Anna";
        CurrentCounterParameters.OperatorActive[0] = true;
        CurrentCounterParameters.OperatorName[1] = "Bruno";
        CurrentCounterParameters.OperatorActive[1] = true;
    });
    EXPECT_FALSE(open(false, [](TFormVenDet&) {}));
    EXPECT_EQ(refused, QStringList{"TFormScUtente"});
    EXPECT_EQ(CurrentDocumentKind, 1);

    // A retail sale with the same operators not tied to the users asks nothing: the main window
    // offers an item per operator.
    saveParameters(1, [] { CurrentCounterParameters.SeveralOperators = true; });
    // open is called with operator 0, so the title stays the plain one without a user's name.
    EXPECT_TRUE(open(true, [](TFormVenDet& f) { EXPECT_EQ(f.title, "Vendita al Dettaglio"); }));
    EXPECT_TRUE(refused.isEmpty());
}

// With operators tied to the users, the number of the logged user becomes the operator: user 4
// takes the name at index 3. The two names differ in case, and the title shows "Dario" as written
// in the counter's parameters, not "DARIO" from the account.
TEST_F(CounterSaleFormTest, OperatorsFollowingTheLoggedUsersTakeTheUsersNumber)
{
    saveParameters(1, [] {
        CurrentCounterParameters.SeveralOperators = true;
        CurrentCounterParameters.OperatorsAreLoggedUsers = true;
        CurrentCounterParameters.OperatorName[3] = "Dario";
    });
    AccessControlOn = true;
    CurrentUserNumber = 4;
    UserAccounts[4].Name = "DARIO";
    LoggedUserName = "DARIO";
    // Every module allowed but the purchase costs, which are only to be read.
    UserAccounts[4].Rights = QString(30, u'L');
    // The rights are one letter per module, with module n at index n - 1. An N takes the right
    // away: here it hides the costs, and further down the same letter at the retail module refuses
    // the whole form.
    UserAccounts[4].Rights[ModulePurchaseCosts - 1] = u'N';
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        EXPECT_EQ(CounterSale.Operator, 4);
        EXPECT_EQ(f.title, "Vendita al Dettaglio Utente: Dario");
        // Costs hidden: no header, a column one pixel wide, white on white.
        EXPECT_FALSE(CounterSale.CanSeeCosts);
        EXPECT_EQ(GridCellText(f.JvSg, 0, f.Column(kCounterCost)), "");
        // The column stays in the grid at a width of one pixel and is not removed, so the
        // positions of the other columns do not shift with the user's rights.
        EXPECT_EQ(f.JvSg->columnWidth(f.Column(kCounterCost)), 1);
        EXPECT_TRUE(f.LabelCostiV[0]->isHidden());
        EXPECT_TRUE(f.BtnCosti->isHidden());
        EXPECT_FALSE(f.MenuItem("Analisi dei Costi")->isVisible());
    }));
    EXPECT_TRUE(refused.isEmpty());

    // A user without the right to the counter gets no form and the kind stays.
    UserAccounts[4].Rights[ModuleRetail - 1] = u'N';
    EXPECT_FALSE(open(true, [](TFormVenDet&) {}));
    EXPECT_EQ(CurrentDocumentKind, 1);
    // An ASSERT, because last() on an empty list of texts is not allowed; without a message the
    // test must stop here.
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().texts().last().contains("non autorizzato")) << dialogs().texts().last().toStdString();
}

// Price list 7 makes the counter say that the last cost is applied, and label the price
// accordingly. Price list 0 names no list, so the counter falls back to type 1, the sale price,
// and says nothing.
TEST_F(CounterSaleFormTest, TheLastCostPriceTypeIsAnnounced)
{
    saveParameters(1, [] { CurrentCounterParameters.PriceListNumber = 7; });
    EXPECT_TRUE(open(true, [](TFormVenDet& f) { EXPECT_EQ(f.LabelPrezzo->text(), "Costo Ultimo"); }));
    EXPECT_TRUE(dialogs().texts().join(" ").contains("Viene applicato il Costo Ultimo"));
    // Drops the announcement of the first opening, otherwise the check for no messages at the end
    // would fail on it.
    dialogs().Clear();
    saveParameters(1, [] { CurrentCounterParameters.PriceListNumber = 0; });
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        EXPECT_EQ(CounterSale.PriceType, 1);
        EXPECT_EQ(f.LabelPrezzo->text(), "Prezzo di Vendita");
    }));
    EXPECT_TRUE(dialogs().shown().empty());
}

// Goes through typing with real keys, so the search, the moves after Enter and the totals are
// tested together. The order of the type calls matters: each one writes where the previous Enter
// left the cursor.
TEST_F(CounterSaleFormTest, TypedRowsShowTheirAmountsAndTheTotalsAndEnterFollowsTheTypeUpToColumn)
{
    // Column 7 is where Enter stops going right. Its header carries the star, and Enter there goes
    // to column 1 of the next row.
    saveParameters(1, [] { DocumentParameters.EntryStopColumn = 7; });
    EXPECT_TRUE(open(true, [this](TFormVenDet& f) {
        EXPECT_EQ(GridCellText(f.JvSg, 0, 7), "*IVA");
        f.JvSg->setCurrentCell(1, f.Column(kCounterDescription));
        type(f, "Vite");
        // "Vite" typed as a description opens the article search with that text. The script leaves
        // it without a choice, so the code stays empty, the typed description remains, and Enter
        // still moves on to the quantity.
        EXPECT_EQ(searched.shows, 1);
        EXPECT_EQ(searched.presetText, "Vite");
        EXPECT_EQ(searched.archive, ArticlesArchive.get());
        EXPECT_EQ(cell(f, 1, kCounterCode), "");
        EXPECT_EQ(f.JvSg->currentColumn(), f.Column(kCounterQuantity));
        type(f, "2");
        // Enter alone steps over the column between quantity and price; the one after the price
        // steps over the amount, which the counter fills in by itself, and so reaches the VAT in
        // column 7.
        type(f, "");
        type(f, "10");
        EXPECT_EQ(f.JvSg->currentColumn(), f.Column(kCounterAmount));
        type(f, "");
        type(f, "22");
        EXPECT_EQ(f.JvSg->currentRow(), 2);
        EXPECT_EQ(f.JvSg->currentColumn(), 1);
        // 2 pieces at 10 give 20,00; 22 per cent of that is 4,40, and together they make 24,40.
        // The info label repeats the same sum.
        EXPECT_EQ(cell(f, 1, kCounterAmount), "20,00");
        EXPECT_EQ(f.totalValues[0]->text(), "20,00");
        EXPECT_EQ(f.totalValues[1]->text(), "4,40");
        EXPECT_EQ(f.totalValues[2]->text(), "24,40");
        EXPECT_TRUE(f.totalValues[4]->isHidden());  // nothing exempt
        EXPECT_TRUE(f.BtnScontrino->isEnabled());
        EXPECT_EQ(f.LabelInfo->text(), "Totale: 20,00 + 4,40 = 24,40");

        // "+" below the first row copies the cell above; the unit goes upper case.
        f.JvSg->setCurrentCell(2, f.Column(kCounterDescription));
        type(f, "+");
        EXPECT_EQ(cell(f, 2, kCounterDescription), "Vite");
        f.JvSg->setCurrentCell(2, f.Column(kCounterUnit));
        type(f, "pz");
        EXPECT_EQ(cell(f, 2, kCounterUnit), "PZ");

        // An exempt row shows "Esente".
        set(f, 2, kCounterQuantity, "1");
        set(f, 2, kCounterPrice, "5");
        // The quantity and price were written without keys, so the current cell is moved and the
        // refresh called to bring the totals up to date. Row 2 has no VAT: its 1 x 5 counts as
        // exempt, and the total goes from 24,40 to 29,40.
        f.JvSg->setCurrentCell(2, 1);
        f.RefreshCounterForm();
        EXPECT_FALSE(f.totalValues[4]->isHidden());
        EXPECT_EQ(f.totalValues[4]->text(), "5,00");
        EXPECT_EQ(f.totalValues[2]->text(), "29,40");

        // "Digita fino a" the price column.
        f.JvSg->setCurrentCell(1, f.Column(kCounterPrice));
        // The menu text is built from the column of the current cell, so the cell must be chosen
        // and the menu prepared before the command is read or triggered. Triggering it moves the
        // star from the VAT header to the price header.
        f.PreparePopupMenu();
        EXPECT_EQ(f.DigitaFinoA->text(), "Digita fino a \"Prezzo\"");
        f.DigitaFinoA->trigger();
        EXPECT_EQ(GridCellText(f.JvSg, 0, f.Column(kCounterPrice)), "*Prezzo");
        EXPECT_EQ(GridCellText(f.JvSg, 0, 7), "IVA");
        f.EsciClick();  // rows: the question
    }));
    EXPECT_TRUE(dialogs().texts().join(" ").contains("Confermi uscita senza aggiornare"));
}

// The return changes signs and wording only, not the rows: 1 x 10 with 22 per cent VAT shows as
// -10,00, -2,20 and -12,20. A second click must bring back the positive total and the retail
// title.
TEST_F(CounterSaleFormTest, TheReturnNegatesTheTotalsAndChangesTheReference)
{
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        set(f, 1, kCounterDescription, "Reso");
        set(f, 1, kCounterQuantity, "1");
        set(f, 1, kCounterPrice, "10");
        set(f, 1, kCounterVat, "22");
        f.JvSg->setCurrentCell(1, 1);
        test::RealClick(f.CheckBoxReso);
        EXPECT_TRUE(f.CheckBoxReso->isChecked());
        EXPECT_FALSE(f.Panel_Reso->isHidden());
        EXPECT_EQ(f.Panel_Reso->text(), " > > >   R e s o    M e r c e");
        EXPECT_EQ(f.windowTitle(), " > > >  Reso Merce Cliente - ");
        EXPECT_EQ(f.totalValues[0]->text(), "-10,00");
        EXPECT_EQ(f.totalValues[1]->text(), "-2,20");
        EXPECT_EQ(f.totalValues[2]->text(), "-12,20");
        test::RealClick(f.CheckBoxReso);
        EXPECT_TRUE(f.Panel_Reso->isHidden());
        EXPECT_EQ(f.windowTitle(), " > > >  Vendita al dettaglio");
        EXPECT_EQ(f.totalValues[2]->text(), "12,20");
    }));
}

// Each case overwrites the same row 1, so a state left from the case before would show. NUOVO is
// in no archive: state 3 and no remainder. VITE 12 out of 10 leaves -2: state 2. DADO 6 out of 10
// leaves 4, under its minimum of 5: state 1. VITE 3 leaves 7 and needs no state. KIT goes to -4
// but, being composed, gets no state either.
TEST_F(CounterSaleFormTest, TheRefreshGivesEachRowItsStateAndTheRemainder)
{
    ProductionModuleOn = true;
    struct Case {
        const char* code;
        const char* quantity;
        const char* state;
        const char* remainder;
    };
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        for (const Case& c : {Case{"NUOVO", "1", "3", ""}, Case{"VITE", "12", "2", "-2 <=== "},
                              Case{"DADO", "6", "1", "4"}, Case{"VITE", "3", "", "7"}, Case{"KIT", "5", "", "-4 <=== "}}) {
            SCOPED_TRACE(c.code);
            set(f, 1, kCounterCode, c.code);
            set(f, 1, kCounterQuantity, c.quantity);
            f.JvSg->setCurrentCell(1, f.Column(kCounterQuantity));
            f.RefreshCounterForm();
            EXPECT_EQ(GridCellText(f.JvSg, 1, kCounterStateColumn), c.state);
            EXPECT_EQ(f.LabelRestanoV->text(), c.remainder);
        }
        // The state goes with the code.
        set(f, 1, kCounterCode, "");
        // The quantity is still in the row; removing the code alone has to be enough to clear the
        // state.
        f.RefreshCounterForm();
        EXPECT_EQ(GridCellText(f.JvSg, 1, kCounterStateColumn), "");
    }));
}

// Follows one row through the info page in three openings: the alert shown as a window, the alert
// shown as a message, and prices that include VAT.
TEST_F(CounterSaleFormTest, TheInfoPageShowsTheRowWithAndWithoutVatAndTheNotesAlertOncePerCode)
{
    // The notes of DADO, whose notes field asks for an alert at the counter, shown in their window.
    RecArchivio* a = ArticlesArchive.get();
    // The archive decides how an alert appears: with 1 the notes open in their own window, with 3
    // the text comes as a message, as the second part of the test relies on.
    a->DAT.TpVisMessNote = 1;
    bool saved = false;
    // Notes are saved under the article's internal code, not the typed one, hence the lookup of
    // DADO first. This saved text is what the window shows; the notes field only carries the mark
    // that asks for the alert.
    SaveElementNotes(a, FindArticle("DADO", 1)->CodiceInt, {"Maneggiare con cura"}, &saved);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        set(f, 1, kCounterCode, "DADO");
        set(f, 1, kCounterQuantity, "2");
        set(f, 1, kCounterPrice, "10");
        set(f, 1, kCounterVat, "22");
        f.JvSg->setCurrentCell(1, f.Column(kCounterQuantity));
        f.RefreshCounterForm();
        EXPECT_EQ(f.LabelPrezzoIva->text(), "Prezzo IVA compresa");
        // The price is shown the other way round from how it is typed: 10 without VAT becomes
        // 12,20 with it, and 2 pieces make 24,40. The expected price is formatted by FormatNumber,
        // so it follows the sales price format, whatever that is.
        EXPECT_EQ(f.LabelPrezzoIvaV->text(), FormatNumber(SalesPriceFormatCode, true, 12.2));
        EXPECT_EQ(f.LabelImportoIvaV->text(), "24,40");
        EXPECT_EQ(f.LabelPrezzi[0]->text(), "10");
        // On the empty code of the row below, the pages still show the row above.
        f.JvSg->setCurrentCell(2, f.Column(kCounterCode));
        f.RefreshCounterForm();
        // The current cell is in row 2, yet the pages take row 1 as long as the code of row 2 is
        // empty.
        EXPECT_EQ(f.CounterPanelRow(), 1);
        EXPECT_EQ(f.LabelImportoIvaV->text(), "24,40");
        f.JvSg->setCurrentCell(1, 1);
        f.CancellaRigaClick();  // a deleted row lets the note speak again
        set(f, 1, kCounterCode, "DADO");
        f.RefreshCounterForm();
    }));
    // Two windows in all: one for the first DADO, none for the further refreshes, and one more
    // after the row was deleted and the code entered again.
    EXPECT_EQ(notesShown, QStringList({"Note di : Articolo DADO|Maneggiare con cura",
                                       "Note di : Articolo DADO|Maneggiare con cura"}));

    // An archive that shows the alert as a message: the text after the mark, once.
    a->DAT.TpVisMessNote = 3;
    notesShown.clear();
    dialogs().Clear();
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        set(f, 1, kCounterCode, "DADO");
        f.JvSg->setCurrentCell(1, f.Column(kCounterQuantity));
        f.RefreshCounterForm();
        f.RefreshCounterForm();
    }));
    // Two refreshes, one message. The mark "#V" is cut off and the rest of the field, with its
    // leading space, is added to the warning, hence the two spaces.
    EXPECT_EQ(dialogs().texts(), QStringList{"ATTENZIONE!  fragile"});
    EXPECT_TRUE(notesShown.isEmpty());

    // Prices with VAT: the row is also shown without it.
    SalesPricesIncludeVat = true;
    // The reverse calculation: 12,2 with 22 per cent VAT is 10 without it, so 2 pieces show 20,00
    // as the net amount while the total stays 24,40. SetUp turns the setting off again for the
    // next test.
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        set(f, 1, kCounterCode, "VITE");
        set(f, 1, kCounterQuantity, "2");
        set(f, 1, kCounterPrice, "12,2");
        set(f, 1, kCounterVat, "22");
        f.JvSg->setCurrentCell(1, 1);
        f.RefreshCounterForm();
        EXPECT_EQ(GridCellText(f.JvSg, 0, f.Column(kCounterAmount)), "Importo iva c.");
        EXPECT_EQ(f.LabelPrezzoIva->text(), "Prezzo IVA esclusa");
        EXPECT_EQ(f.LabelPrezzoIvaV->text(), FormatNumber(SalesPriceFormatCode, true, 10));
        EXPECT_EQ(f.LabelImportoIvaV->text(), "20,00");
        EXPECT_EQ(f.totalValues[0]->text(), "20,00");
        EXPECT_EQ(f.totalValues[2]->text(), "24,40");
    }));
    EXPECT_TRUE(notesShown.isEmpty());
}

// On a large archive a click on the row already shown skips the article lookup, so the remainder
// may lag behind a changed quantity until another row has been visited. The test runs the same
// clicks with 3 and with 15003 articles.
TEST_F(CounterSaleFormTest, WithALargeArchiveAClickOnTheSameRowDoesNotLookTheArticleUpAgain)
{
    for (const int extra : {0, 15000}) {
        SCOPED_TRACE(extra);
        RecArchivio* a = ArticlesArchive.get();
        const QString record = test::MakeTestRecord(*a, {{fCode, "X"}});
        // The added records start at internal code 100 to keep clear of the three from SetUp. They
        // all share the code X, which no row uses.
        for (int n = 0; n < extra; ++n)
            test::AppendTestElement(*a, 100 + n, record);
        EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
            set(f, 1, kCounterCode, "VITE");
            set(f, 1, kCounterQuantity, "2");
            f.JvSg->setCurrentCell(2, f.Column(kCounterQuantity));
            f.JvSgClick(2, f.Column(kCounterQuantity));
            f.JvSg->setCurrentCell(1, f.Column(kCounterQuantity));
            f.JvSgClick(1, f.Column(kCounterQuantity));
            EXPECT_EQ(f.LabelRestanoV->text(), "8");
            set(f, 1, kCounterQuantity, "3");
            f.JvSgClick(1, f.Column(kCounterQuantity));
            // The quantity went from 2 to 3 without leaving the row. The small archive looks the
            // article up again and shows 10 - 3 = 7; the large one still shows the 8 of the first
            // click. Going to row 2 and back gives 7 in both.
            EXPECT_EQ(f.LabelRestanoV->text(), extra == 0 ? "7" : "8");
            f.JvSg->setCurrentCell(2, f.Column(kCounterQuantity));
            f.JvSgClick(2, f.Column(kCounterQuantity));
            f.JvSg->setCurrentCell(1, f.Column(kCounterQuantity));
            f.JvSgClick(1, f.Column(kCounterQuantity));
            EXPECT_EQ(f.LabelRestanoV->text(), "7");
        }));
    }
}

TEST_F(CounterSaleFormTest, TheKeypadReplacesASelectedCellAndTheTouchPagesEnlargeTheGrid)
{
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        // Height and font are read before the page changes, because the end of the test compares
        // against them when the first page is back.
        const int height = f.JvSg->verticalHeader()->defaultSectionSize();
        const int font = f.JvSg->font().pointSize();
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageKeypad));
        EXPECT_EQ(f.JvSg->verticalHeader()->defaultSectionSize(), 36);
        EXPECT_EQ(f.JvSg->font().pointSize(), font + 6);

        set(f, 1, kCounterDescription, "Vite");
        set(f, 1, kCounterQuantity, "5");
        f.JvSg->setCurrentCell(1, f.Column(kCounterQuantity));
        // Presses a key by its text. Only visible buttons count, since a real click needs a button
        // that is on screen, and the search stops at the first match. A missing key is reported as
        // a failure and does not pass unnoticed.
        const auto key = [&](const char* text) {
            for (QPushButton* b : f.keypadButtons)
                if (b->text() == QLatin1String(text) && b->isVisible()) {
                    test::RealClick(b);
                    return;
                }
            ADD_FAILURE() << "no key " << text;
        };
        // The first key on a freshly selected quantity replaces the 5, the second adds to it, so
        // the cell reads 20 and not 520.
        key("2");
        key("0");
        EXPECT_EQ(cell(f, 1, kCounterQuantity), "20");
        f.JvSg->setCurrentCell(1, f.Column(kCounterDescription));
        // In a description the key is added at the end even on a freshly selected cell, and
        // backspace takes that one character off again.
        key("1");
        EXPECT_EQ(cell(f, 1, kCounterDescription), "Vite1");
        f.KeypadBackspace();
        EXPECT_EQ(cell(f, 1, kCounterDescription), "Vite");

        // On the touch page a quantity cell brings the keypad.
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageTouch));
        // The change of page is triggered by moving to a number cell, so the cursor is first
        // placed on the code and then moved to the price.
        f.JvSg->setCurrentCell(2, f.Column(kCounterCode));
        f.JvSg->setCurrentCell(2, f.Column(kCounterPrice));
        EXPECT_EQ(tab(f), "Tastierino");

        f.PageControl1->setCurrentIndex(0);
        EXPECT_EQ(f.JvSg->verticalHeader()->defaultSectionSize(), height);
        EXPECT_EQ(f.JvSg->font().pointSize(), font);
    }));
}

// Saved page codes are turned into tabs when the form opens. Code 5 gives "Prima Nota" only when
// the journal accounts are on; 6 and 7 both lead to the touch page; 1, 8 and an unknown code such
// as 42 open "Totali".
TEST_F(CounterSaleFormTest, TheSavedPageComesBackOnlyWhenItsTabIsShown)
{
    struct Case {
        int code;
        bool journal;
        const char* tab;
    };
    for (const Case& c : {Case{2, true, "Info"}, Case{3, true, "Dati "}, Case{4, true, "Stampa"},
                          Case{5, true, "Prima Nota"}, Case{5, false, "Totali"}, Case{6, true, "Touch-screen"},
                          Case{7, true, "Touch-screen"}, Case{9, false, "Tastiera"}, Case{8, true, "Totali"},
                          Case{1, true, "Totali"}, Case{42, true, "Totali"}}) {
        // Loads the stored options, changes two and stores them back, so the rest keep their
        // values from one case to the next.
        CounterSaleOptions o = LoadCounterSaleOptions();
        o.Page = c.code;
        o.JournalAccounts = c.journal;
        StoreCounterSaleOptions(o);
        EXPECT_TRUE(open(true, [&](TFormVenDet& f) { EXPECT_EQ(tab(f), c.tab) << c.code; }));
    }
}

// Changes the options in one opening, sends them through the personalisation file and expects them
// in the next. The second half does the same for the unload, whose reference and number are kept
// apart from those of the retail sale.
TEST_F(CounterSaleFormTest, OptionsPageAndDateAreRememberedThroughThePersonalisationFile)
{
    InitTodayAndFormatGeneration();
    const QDate today(TodayYear, TodayMonth, TodayDay);
    // The test needs the parameter file to be missing at the start, otherwise its existence after
    // the closing would prove nothing.
    ASSERT_FALSE(QFile::exists(GetCounterParameterFilePath(1)));
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        // The first opening of the run starts from today; later ones keep the date last set, as
        // the second opening below shows with 3 February 2024.
        EXPECT_EQ(f.DateEditData->date(), today);
        EXPECT_TRUE(f.CheckBoxOrario->isChecked());
        EXPECT_FALSE(f.CheckBoxRicalcola->isChecked());
        EXPECT_TRUE(f.RadioModulo[0]->isChecked());
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageKeyboard));
        f.CheckBoxOrario->setChecked(false);
        f.CheckBoxRicalcola->setChecked(true);
        f.RadioPrezzo->setChecked(true);
        f.RadioModulo[2]->setChecked(true);
        f.EditModulo[2]->setText("Scontrino3");
        f.DateEditData->setDate(QDate(2024, 2, 3));
    }));
    // The parameter file was missing: the closing creates it with the defaults.
    EXPECT_TRUE(QFile::exists(GetCounterParameterFilePath(1)));
    SavePersonalisationFile();
    // Wipes the options in memory between saving and loading. Without this step the second opening
    // could pass on values that never reached the file.
    SetPersonalisationDefaults();
    LoadPersonalisationFile();
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        EXPECT_EQ(tab(f), "Tastiera");
        EXPECT_EQ(f.JvSg->verticalHeader()->defaultSectionSize(), 36);
        EXPECT_EQ(f.DateEditData->date(), QDate(2024, 2, 3));  // not the first opening of the run
        EXPECT_FALSE(f.CheckBoxOrario->isChecked());
        EXPECT_TRUE(f.CheckBoxRicalcola->isChecked());
        EXPECT_TRUE(f.RadioPrezzo->isChecked());
        EXPECT_TRUE(f.RadioModulo[2]->isChecked());
        EXPECT_EQ(f.EditModulo[2]->text(), "Scontrino3");
    }));
    // The unload keeps its own defaults: "Memorizza dati default" stores them.
    EXPECT_TRUE(open(false, [](TFormVenDet& f) {
        // The page must be in front before the button is used: RealClick works on a visible
        // button.
        f.PageControl1->setCurrentIndex(f.PageIndexOf(kCounterPageData));
        f.ComboBox_Rif->setEditText("Scarico Merce Rovinata");
        f.SpinEditNumero->setValue(7);
        test::RealClick(f.BtnMemorizza);
    }));
    EXPECT_TRUE(open(false, [](TFormVenDet& f) {
        EXPECT_EQ(f.ComboBox_Rif->currentText(), "Scarico Merce Rovinata");
        EXPECT_EQ(f.SpinEditNumero->value(), 7);
    }));
    // The retail sale still has its own reference and the number 1, so storing defaults in the
    // unload must not touch them.
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        EXPECT_EQ(f.ComboBox_Rif->currentText(), "Vendita al dettaglio");
        EXPECT_EQ(f.SpinEditNumero->value(), 1);
    }));
}

// A document hands its rows over through the suspended sale file. The form must take them in, use
// the file up, and close without the usual question even though it has rows.
TEST_F(CounterSaleFormTest, TheHandOverBringsTheDocumentRowsAndClosesWithoutAQuestion)
{
    for (const auto& [code, quantity] : {std::pair{"VITE", 2.0}, std::pair{"NUOVO", 1.0}}) {
        ARTC r;
        InitDetailRow(r);
        r.REC.CODART = QString::fromLatin1(code);
        r.REC.DSCR = QStringLiteral("Riga ") + QString::fromLatin1(code);
        r.REC.QTA1 = quantity;
        r.REC.PRZ = 10;
        r.REC.IVA3 = 22;
        r.REC.SC1 = 10;
        AppendDetailRow(r);
    }
    // The rows are written to the file and then freed from memory, so whatever the form shows can
    // only come from the file.
    ASSERT_TRUE(SaveRowsToFile(GetSuspendedSalePath(), false));
    FreeDetailRows();
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        EXPECT_EQ(cell(f, 1, kCounterCode), "VITE");
        EXPECT_EQ(cell(f, 1, kCounterDiscount), "10");
        // 2 x 10 less 10 per cent is 18,00. The second row gives 1 x 10 less 10 per cent, that is
        // 9,00, so the total without VAT is 27,00.
        EXPECT_EQ(cell(f, 1, kCounterAmount), "18,00");
        EXPECT_EQ(GridCellText(f.JvSg, 1, 0), "1");
        // The first grid column shows "New" for NUOVO, whose code is not in the articles archive.
        EXPECT_EQ(GridCellText(f.JvSg, 2, 0), "New");
        EXPECT_EQ(f.totalValues[0]->text(), "27,00");
        EXPECT_TRUE(f.GroupBoxEmetti->isHidden());
        f.EsciClick();
        EXPECT_FALSE(f.isVisible());
    }, true));
    EXPECT_FALSE(QFile::exists(GetSuspendedSalePath()));
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
    EXPECT_EQ(CurrentDocumentKind, 1);
}

// The question depends on the rows: an empty sale closes at once, one with a row asks, and a No
// must leave both the form and the row in place.
TEST_F(CounterSaleFormTest, ClosingWithRowsAsksAndANoKeepsTheSale)
{
    EXPECT_TRUE(open(true, [this](TFormVenDet& f) {
        // Without rows the form closes at once.
        f.EsciClick();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(dialogs().shown().empty());
        // The form was closed by the first EsciClick but still exists while the script runs, so it
        // can be shown again for the second part.
        f.show();
        set(f, 1, kCounterDescription, "Vite");
        // Answers are queued before the click, because the question is asked and answered inside
        // EsciClick.
        dialogs().QueueAnswer(kAnswerNo);
        f.EsciClick();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(cell(f, 1, kCounterDescription), "Vite");
        EXPECT_EQ(dialogs().texts().last(), "Confermi uscita senza aggiornare");
        dialogs().QueueAnswer(kAnswerYes);
        f.EsciClick();
        EXPECT_FALSE(f.isVisible());
    }));
}

TEST_F(CounterSaleFormTest, CostsCurrencyAndQuickSearchCommandsFollowTheirSettings)
{
    struct Case {
        bool currency;
        bool quick;
    };
    // The two cases switch both settings together, so the price conversion buttons and the quick
    // search are seen once off and once on. The costs are visible in both, since no user rights
    // are in force.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.currency);
        ShowCurrencyConversionCommands = c.currency;
        ArticlesArchive->DAT.GestRicercaRapidaOk = c.quick;
        EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
            EXPECT_TRUE(CounterSale.CanSeeCosts);
            EXPECT_FALSE(f.BtnCosti->isHidden());
            EXPECT_TRUE(f.MenuItem("Analisi dei Costi")->isVisible());
            EXPECT_EQ(!f.BtnLire->isHidden(), c.currency);
            EXPECT_EQ(!f.BtnEuro->isHidden(), c.currency);
            EXPECT_EQ(!f.BtnRapida->isHidden(), c.quick);
            EXPECT_EQ(f.MenuItem("Ricerca Rapida")->isVisible(), c.quick);
        }));
    }
    // The setting is a global that outlives the test, so it is put back by hand.
    ShowCurrencyConversionCommands = false;
}

// The rate is 1936.27 lire to the euro: a price of 10 becomes 19362.7, and 2 pieces make 38725.4.
// The values are parsed before comparing, so the test does not depend on how the cells are
// formatted.
TEST_F(CounterSaleFormTest, LireAndEuroConvertThePricesAndTheAmountsAndCountTheConversions)
{
    ShowCurrencyConversionCommands = true;
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        set(f, 1, kCounterDescription, "Vite");
        set(f, 1, kCounterQuantity, "2");
        set(f, 1, kCounterPrice, "10");
        set(f, 2, kCounterDescription, "Senza prezzo");
        f.JvSg->setCurrentCell(1, 1);
        test::RealClick(f.BtnLire);
        EXPECT_EQ(ParseNumberOrZero(cell(f, 1, kCounterPrice), SalesPriceFormatCode), 19362.7);
        EXPECT_EQ(ParseNumberOrZero(cell(f, 1, kCounterAmount), AmountFormatCode), 38725.4);
        // A row without a price must stay empty and not turn into a zero.
        EXPECT_EQ(cell(f, 2, kCounterPrice), "");
        // Each conversion to lire takes one off the counter and each one to euro adds one: -1,
        // then 0, then 1 after a second click on the euro button.
        EXPECT_EQ(f.conversionCounter, -1);
        test::RealClick(f.BtnEuro);
        EXPECT_EQ(ParseNumberOrZero(cell(f, 1, kCounterPrice), SalesPriceFormatCode), 10);
        EXPECT_EQ(f.totalValues[2]->text(), "20,00");
        EXPECT_EQ(f.conversionCounter, 0);
        test::RealClick(f.BtnEuro);
        EXPECT_EQ(f.conversionCounter, 1);
    }));
    ShowCurrencyConversionCommands = false;
}

// The combos work both ways: they show what the row's category columns hold, and a choice in a
// combo is written to the row. The first combo lists the articles' type, the second the first
// category.
TEST_F(CounterSaleFormTest, TheSalesAnalysisCombosShowAndSetTheRowsCategories)
{
    // The category file: the articles' type (kind 6) and the first category (kind 3) named.
    ASSERT_TRUE(test::LoadTestCategories({}, {{6, {"Utensili", "Vernici", "Ferramenta"}}, {3, {"Viti", "Bulloni"}}}));
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        QComboBox* merchandise = f.analysisCombos[0];
        ASSERT_GE(merchandise->count(), 1);
        set(f, 1, kCounterCode, "VITE");
        set(f, 1, kCounterCategory1, "2-Bulloni");
        f.JvSg->setCurrentCell(1, f.Column(kCounterCode));
        f.RefreshCounterForm();
        EXPECT_TRUE(f.GroupBoxAnalisi->isEnabled());
        EXPECT_EQ(f.analysisCombos[1]->currentText(), "2-Bulloni");
        EXPECT_EQ(merchandise->currentText(), "");
        const int ironmongery = merchandise->findText("Ferramenta", Qt::MatchContains);
        ASSERT_GE(ironmongery, 0);
        // QComboBox sends textActivated only for a choice made by the user, not when code sets the
        // index, so the test sends the signal itself.
        Q_EMIT merchandise->textActivated(merchandise->itemText(ironmongery));
        // The cell holds the position in the list, counted from 1, and the name: Ferramenta is the
        // third type, hence "3-Ferramenta".
        EXPECT_EQ(cell(f, 1, kCounterCategory0), "3-Ferramenta");
        EXPECT_EQ(merchandise->currentText(), "3-Ferramenta");
        // Without an article the box is not available.
        set(f, 1, kCounterCode, "NUOVO");
        f.RefreshCounterForm();
        EXPECT_FALSE(f.GroupBoxAnalisi->isEnabled());
    }));
}

// A label takes the colour set for its archive field. The field colours keep red in the lowest
// byte, so 0x0000FF is red, whereas QColor takes red first.
TEST_F(CounterSaleFormTest, TheLabelsTakeTheColoursOfTheirArticleFields)
{
    ArticlesArchive->DatiCampi[fMinimum].Colore = 0x0000FF;  // red
    ArticlesArchive->DatiCampi[fPrice].Colore = 0x008000;    // green
    const auto colour = [](QLabel* l) { return l->palette().color(QPalette::WindowText); };
    EXPECT_TRUE(open(true, [&](TFormVenDet& f) {
        set(f, 1, kCounterCode, "VITE");
        set(f, 1, kCounterQuantity, "1");
        f.JvSg->setCurrentCell(1, f.Column(kCounterQuantity));
        f.RefreshCounterForm();
        EXPECT_EQ(colour(f.LabelScMin), QColor(255, 0, 0));
        EXPECT_EQ(colour(f.LabelScMinV), QColor(255, 0, 0));
        EXPECT_EQ(colour(f.LabelPrezzo), QColor(0, 128, 0));
        EXPECT_EQ(colour(f.LabelPrezzi[0]), QColor(0, 128, 0));
        // Fields without a colour keep the page's own.
        EXPECT_EQ(colour(f.LabelGiac), QColor(0, 0, 0));
        EXPECT_EQ(colour(f.LabelPrezzi[1]), QColor(0, 0, 255));
        // Below the minimum stock the warning colour wins.
        set(f, 1, kCounterCode, "DADO");
        set(f, 1, kCounterQuantity, "6");
        f.RefreshCounterForm();
        // 10 - 6 leaves 4, under the minimum of 5. The warning colour therefore replaces the red
        // that the same label had for VITE.
        EXPECT_EQ(colour(f.LabelScMinV), QColor(192, 224, 237));
    }));
}

// The row's description is picked from a table file in the archive folder. The file has to be
// written and closed before the button opens the table, so that its whole content is on disk.
TEST_F(CounterSaleFormTest, TheDescriptionsTableGivesTheRowItsDescription)
{
    QFile table(ArchiveRootFolder + "DescDoc.tab");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("Vite a legno\r\n\r\nVite a ferro\r\n\r\n");
    table.close();
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        set(f, 2, kCounterDescription, "Vite");
        f.JvSg->setCurrentCell(2, f.Column(kCounterDescription));
        int shown = 0;
        // Replaces the scripts of open while the counter is still up; from here on only the table
        // window is expected. open removes the script again when the counter closes.
        test::ScriptModalForm<TFormTabell>([&](TFormTabell& window) {
            ++shown;
            // Row 0 is the header. The empty lines between the texts do not become rows, so row 2
            // is the second text, "Vite a ferro".
            window.StringGrid1_Vis->setCurrentCell(2, 0);
            window.BitBtn1Click();
            return window.result();
        });
        test::RealClick(f.BtnTab);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(cell(f, 2, kCounterDescription), "Vite a ferro");
    }));
}

// The warehouse window lists only the rows in use. Row 1 of the sale is left empty on purpose, so
// the window's rows 1 and 2 stand for the sale's rows 2 and 3, and the choice must be written back
// to the right ones.
TEST_F(CounterSaleFormTest, TheWarehouseChoiceWritesEachUsedRowsWarehouseIntoCategoryC)
{
    // The two fields after "Quantità Attuale" stand for two warehouses.
    ArticlesArchive->DAT.NumMagazzini = 2;
    EXPECT_TRUE(open(true, [](TFormVenDet& f) {
        set(f, 2, kCounterCode, "DADO");
        set(f, 2, kCounterDescription, "Articolo DADO");
        set(f, 2, kCounterQuantity, "2");
        set(f, 3, kCounterDescription, "Solo descrizione");
        set(f, 3, kCounterQuantity, "1");
        f.JvSg->setCurrentCell(2, 1);
        QStringList seen;
        test::ScriptModalForm<TFormMagazz>([&](TFormMagazz& form) {
            seen << form.windowTitle();
            // Column 7 of the window takes the warehouse number; different values in the two rows
            // would show up a mix-up when they are written back.
            SetGridCellText(form.StringGrid1, 1, 7, "1");
            SetGridCellText(form.StringGrid1, 2, 7, "2");
            form.BitBtnOkClick();
            return form.result();
        });
        f.SceltaMagazziniClick();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(cell(f, 1, kCounterCategory3), "");
        EXPECT_EQ(cell(f, 2, kCounterCategory3), "1");
        EXPECT_EQ(cell(f, 3, kCounterCategory3), "2");
        // The global row list must be empty again afterwards, so the window leaves no rows behind
        // for whatever uses the list next.
        EXPECT_TRUE(CurrentDocumentRows.empty());
    }));
}

}  // namespace
}  // namespace zel
