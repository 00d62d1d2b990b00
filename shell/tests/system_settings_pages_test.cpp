// The personalisation, automation, journal and measures pages of "Dati di Sistema".
#include "shell/system_settings.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/system_settings.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/about_box.h"
#include "core/long_description_form.h"
#include "core/text_file_window.h"
#include "core/text_input_form.h"
#include "core/slot_file.h"
#include "core/window_colours.h"
#include "shell/company_data.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// Conti.Dat of six accounts (the fourth inactive) and the cash codes.
const QByteArray kAccountList = "CS001\r\nCassa\r\nBS002\r\nBanca Intesa\r\nCS003\r\nCassa 2\r\n"
                                "CN004\r\nVecchio\r\nCS005\r\nIVA\r\nPS006\r\nSoci\r\n";
// Lines go in pairs, a code and then its description, each ended by CR LF. The descriptions are
// what the tests expect beside a code field: E0012 must show "Versamento".
const QByteArray kCashCodes = "E0001\r\nIncasso fattura\r\nE0012\r\nVersamento\r\nU0001\r\nPagamento fattura\r\n";

// The settings are global variables, so these tests work in three steps: set globals, open a form
// that fills its controls from them, then store the pages and read the globals back. Tests of page
// rules call open() and StoreSystemSettingsPages() directly. Tests that depend on the OK or
// Annulla button, on saved files or on the order of messages go through runDialog() instead.
class SettingsPagesTest : public test::ProgramFolderTest {
protected:
    // The defaults are set again for each test because the settings are globals and keep what an
    // earlier test stored. The base SetUp runs before anything that uses path(). Both folder
    // globals point at Dati/Archivi, where the tests write the account files and later read
    // NumPrgPN.dat.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
    }
    void TearDown() override
    {
        // The script installed by runDialog() holds a reference to its argument, which is gone
        // once that call returns, so no runner may outlive the test.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // The tests call this before the form is opened, so that the account lists and code
    // descriptions can be filled from these files. In Conti.Dat the second letter of the first
    // line tells whether the account is active: CS001 is, CN004 is not.
    void writeAccounts()
    {
        writeFile("Dati/Archivi/Conti.Dat", kAccountList);
        writeFile("Dati/Archivi/CodCassa.cmv", kCashCodes);
    }

    // Globals and files must be ready before this call, because the controls are filled here. The
    // form is really shown since Qt reports a child as visible only while its window is, and many
    // tests check isVisible(). Nothing is saved to file by this route; the test calls the store
    // step itself.
    std::unique_ptr<TFormDatSys> open()
    {
        auto form = std::make_unique<TFormDatSys>();
        form->BuildSystemSettingsTree(false, true);
        form->LoadSystemSettingsPages();
        form->show();
        return form;
    }

    // The pending events are processed so that the page is laid out before a test clicks at a
    // position inside one of its controls.
    static void showPage(TFormDatSys& form, int code)
    {
        form.ShowSettingsPage(code);
        QCoreApplication::processEvents();
    }

    // A QCheckBox reacts only on its mark and text, so a click in the middle of a wide row could
    // miss both. Six pixels from the left edge, at half height, lands on the mark.
    static void clickBox(QWidget* box) { test::RealClick(box, QPoint(6, box->height() / 2)); }

    // Clicks only when the box is clear; an unconditional click would lock the controls again on a
    // form already unlocked.
    static void tickModifica(TFormDatSys& form)
    {
        if (!form.CheckBoxModifica->isChecked())
            clickBox(form.CheckBoxModifica);
    }

    // Opens the dialog for real; the runner plays the user's part.
    void runDialog(const std::function<void(TFormDatSys&)>& user)
    {
        // The script returns the form's own result, so ShowSystemSettings goes on according to the
        // button that the user function clicked. The runner has to be installed before that call.
        test::ScriptModalForm<TFormDatSys>([&](TFormDatSys& form) {
            form.show();
            user(form);
            form.hide();
            return form.result();
        });
        ShowSystemSettings(false, true);
    }
};

TEST_F(SettingsPagesTest, RawMaterialListMapsEachIndex)
{
    struct Case {
        int stored;
        int shown;
    };
    // Stored 1 "solo da Produzione", 2 "solo da Vendita", 0 "da entrambi".
    const Case cases[] = {{1, 0}, {2, 1}, {0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        RawMaterialUnloadMode = c.stored;
        auto form = open();
        EXPECT_EQ(form->RawMaterialGroup->checkedId(), c.shown);
        // Another index chosen is stored as (index + 1) mod 3, and comes back.
        const int other = (c.shown + 1) % 3;
        // Traced for the three cases: shown 0 picks button 1 and stores 2, shown 1 picks button 2
        // and stores 0, shown 2 picks button 0 and stores 1. Each pass thus stores a value
        // different from the one it began with.
        form->RawMaterialGroup->button(other)->setChecked(true);
        form->StoreSystemSettingsPages();
        EXPECT_EQ(RawMaterialUnloadMode, (other + 1) % 3);
    }

    // Offered by the filling of the pages alone; the next state rules hide it, its value stays.
    RawMaterialUnloadMode = 2;
    auto form = open();
    showPage(*form, 81);
    EXPECT_TRUE(form->GroupRawMaterial->isVisible());
    clickBox(form->CheckBoxModifica);
    EXPECT_FALSE(form->GroupRawMaterial->isVisible());
    form->StoreSystemSettingsPages();
    EXPECT_EQ(RawMaterialUnloadMode, 2);

    // A client station of a network installation never sees it.
    MultiUserMode = true;
    // Both globals matter: multi-user mode is on and this station is not the server. They are set
    // before open() so that the new form is filled under them.
    IsServerStation = false;
    auto client = open();
    showPage(*client, 81);
    EXPECT_FALSE(client->GroupRawMaterial->isVisible());
    EXPECT_FALSE(client->CheckBomInDocuments->isVisible());
}

TEST_F(SettingsPagesTest, RealFieldsAndTheirErrors)
{
    auto form = open();
    // A factor below 0.01 is the default; a percentage is read with its own format code.
    form->EditPdfScale->setText("0");
    form->EditCostIncrease->setText("4,5");
    form->EditDefaultVat->setText("10");
    // The comma is the decimal sign, so "4,5" becomes 4.5. The factor "0" is a readable number
    // that is merely too small, so it is replaced by 1.332 without an error message.
    form->StoreSystemSettingsPages();
    EXPECT_DOUBLE_EQ(PdfScaleFactor, 1.332);
    EXPECT_DOUBLE_EQ(PurchaseCostIncreaseAlertPercent, 4.5);
    EXPECT_DOUBLE_EQ(DefaultVatPercent, 10);
    EXPECT_TRUE(dialogs().shown().empty());

    // Texts that are not numbers: 0 (the default for the factor) and one error at the end.
    form->EditPdfScale->setText("abc");
    form->EditCostIncrease->setText("tre");
    form->EditDefaultVat->setText("22,5x");
    // Three unreadable fields still give a single message. "22,5x" counts as wrong as a whole: 0
    // is stored, not the 22.5 at its start.
    form->StoreSystemSettingsPages();
    EXPECT_DOUBLE_EQ(PdfScaleFactor, 1.332);
    EXPECT_DOUBLE_EQ(PurchaseCostIncreaseAlertPercent, 0);
    EXPECT_DOUBLE_EQ(DefaultVatPercent, 0);
    // The list holds every dialog since the test began. The first store added none, so a size of 1
    // belongs to the second store alone.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati"));

    // The VAT is shown as a whole number, the factor with its code.
    DefaultVatPercent = 22;
    PdfScaleFactor = 1.5;
    // A new form is needed because the one already open keeps the texts typed into it; changing
    // the globals does not refresh its fields.
    auto again = open();
    EXPECT_EQ(again->EditDefaultVat->text(), "22");
    EXPECT_EQ(again->EditPdfScale->text(), RoundAndFormatNumber(PdfScaleFactor, 30, false));
}

TEST_F(SettingsPagesTest, FlagsTiedToOtherFlags)
{
    // "duplicare" means nothing without the bill of materials in the documents.
    BillOfMaterialsInDocuments = true;
    DuplicateBillOfMaterials = true;
    auto form = open();
    showPage(*form, 82);
    tickModifica(*form);
    EXPECT_TRUE(form->CheckDuplicateBom->isVisible());
    clickBox(form->CheckBomInDocuments);
    EXPECT_FALSE(form->CheckDuplicateBom->isVisible());
    // Hiding the dependent box leaves its tick alone, so the store step cannot rely on the tick.
    // It also looks at the main flag, and DuplicateBillOfMaterials ends up false although its box
    // is still checked.
    EXPECT_TRUE(form->CheckDuplicateBom->isChecked());
    form->StoreSystemSettingsPages();
    EXPECT_FALSE(BillOfMaterialsInDocuments);
    EXPECT_FALSE(DuplicateBillOfMaterials);

    // With the Filconad export the multiple on the dimensions is hidden and stored off.
    FilconadExportOn = true;
    ApplyMultipleToDimensions = true;
    auto filconad = open();
    showPage(*filconad, 100);
    EXPECT_FALSE(filconad->CheckApplyMultiple->isVisible());
    // The flag was true when this form was opened, so the false found afterwards comes from the
    // store step and not from a click.
    filconad->StoreSystemSettingsPages();
    EXPECT_FALSE(ApplyMultipleToDimensions);
    FilconadExportOn = false;
    // The store above cleared this flag, so it is set again; otherwise the plain form would have
    // nothing to keep.
    ApplyMultipleToDimensions = true;
    auto plain = open();
    showPage(*plain, 100);
    EXPECT_TRUE(plain->CheckApplyMultiple->isVisible());
    plain->StoreSystemSettingsPages();
    EXPECT_TRUE(ApplyMultipleToDimensions);

    // Two-digit years only with a day-first date format.
    DayFirstDateFormat = false;
    auto monthFirst = open();
    showPage(*monthFirst, 90);
    EXPECT_FALSE(monthFirst->CheckTwoDigitYears->isVisible());
    DayFirstDateFormat = true;
    auto dayFirst = open();
    showPage(*dayFirst, 90);
    EXPECT_TRUE(dayFirst->CheckTwoDigitYears->isVisible());

    // The commission on the margin shows while a commission mode is chosen.
    showPage(*dayFirst, 81);
    EXPECT_FALSE(dayFirst->CheckCommissionMargin->isVisible());
    // Clicked with the real mouse path, because the visibility of the margin box must follow the
    // user's choice at once, before any store.
    test::RealClick(dayFirst->CommissionGroup->button(2));
    EXPECT_TRUE(dayFirst->CheckCommissionMargin->isVisible());
}

TEST_F(SettingsPagesTest, ProductionModuleOffAsksFirst)
{
    auto form = open();
    showPage(*form, 83);
    tickModifica(*form);
    // The answer is queued before the click because the question is asked while the click is being
    // handled. With No the tick is taken back, so the same box can be clicked again below for the
    // Yes case.
    dialogs().QueueAnswer(kAnswerNo);
    clickBox(form->CheckProductionOff);
    EXPECT_TRUE(dialogs().last().request.text.contains("Confermi disattivazione modulo produzione"));
    EXPECT_FALSE(form->CheckProductionOff->isChecked());
    dialogs().QueueAnswer(kAnswerYes);
    clickBox(form->CheckProductionOff);
    EXPECT_TRUE(form->CheckProductionOff->isChecked());
    form->StoreSystemSettingsPages();
    EXPECT_TRUE(ProductionModuleOff);

    // Already off: unticking and ticking again asks nothing.
    auto again = open();
    showPage(*again, 83);
    tickModifica(*again);
    // The count is taken before the two clicks, as the question asked on the first form is still
    // in the list. This form differs from that one in having been opened with ProductionModuleOff
    // already true.
    const size_t asked = dialogs().shown().size();
    clickBox(again->CheckProductionOff);
    clickBox(again->CheckProductionOff);
    EXPECT_TRUE(again->CheckProductionOff->isChecked());
    EXPECT_EQ(dialogs().shown().size(), asked);
}

TEST_F(SettingsPagesTest, ReservedCommandsShowTheirSettingsAndRipristina)
{
    auto form = open();
    showPage(*form, 90);
    EXPECT_FALSE(form->ButtonRipristina->isVisible());
    EXPECT_FALSE(form->EditPdfScale->isVisible());
    // The box works without ticking CheckBoxModifica first, and the reserved controls appear on
    // the click itself, with no need to store or reopen.
    clickBox(form->CheckReservedCommands);
    EXPECT_TRUE(form->ButtonRipristina->isVisible());
    EXPECT_TRUE(form->EditPdfScale->isVisible());
    EXPECT_TRUE(form->CheckPreviousFolders->isVisible());
    form->StoreSystemSettingsPages();
    EXPECT_TRUE(ReservedCommandsEnabled);

    // Kept in memory only: the files never hold it.
    SaveSystemParameters();
    SavePersonalisationFile();
    ResetRegisteredState();
    EXPECT_FALSE(ReservedCommandsEnabled);
}

TEST_F(SettingsPagesTest, PostingRowsInizializzaAndAzzera)
{
    writeAccounts();
    // Three rows of three fields, each field closed by a bar: S or N for the row's tick, the
    // movement code, the account number. Here row 0 is S, E0001, 01; row 1 is N, U0001, 02; row 2
    // is ticked with code and account empty.
    DocumentPostingDefaults = "S|E0001|01|N|U0001|02|S|||";
    auto form = open();
    showPage(*form, 72);
    EXPECT_TRUE(form->CheckPostRows[0]->isChecked());
    EXPECT_FALSE(form->CheckPostRows[1]->isChecked());
    EXPECT_EQ(form->ComboPostAccounts[0]->currentText(), "01  Cassa");
    EXPECT_EQ(form->LabelPostCodes[0]->text(), "Incasso fattura");
    EXPECT_FALSE(form->EditPostCodes[1]->isVisible());
    // The unticked row 1 hides its code field but still gives back U0001 and 02, so opening and
    // storing the page does not lose what a switched-off row held.
    EXPECT_EQ(form->BuildPostingText(), "S|E0001|01|N|U0001|02|S|||");
    // The inactive account is not offered.
    EXPECT_EQ(form->ComboPostAccounts[2]->findText("04  Vecchio"), -1);

    // Account 04 is inactive here: its row has no account to show.
    test::RealClick(form->ButtonInizializza);
    // Row 0 asks for account 04, which the list does not offer, so its third field comes out
    // empty. Accounts 05 and 06 are active and stay.
    EXPECT_EQ(form->BuildPostingText(), "S|EIF01||S|EIF01|05|S|EIF01|06|");
    // The installed text does not depend on the account list and still names 04; only the form
    // drops it.
    EXPECT_EQ(BuildDocumentPostingDefaults(), "S|EIF01|04|S|EIF01|05|S|EIF01|06|");

    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(form->ButtonAzzera);
    EXPECT_TRUE(dialogs().last().request.text.contains("Confermi azzeramento campi"));
    // After No the rows must be exactly as Inizializza left them, row 0 without its account
    // included.
    EXPECT_EQ(form->BuildPostingText(), "S|EIF01||S|EIF01|05|S|EIF01|06|");
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form->ButtonAzzera);
    // Clearing empties the codes and the accounts but leaves every row ticked, so each row reads S
    // followed by two empty fields.
    EXPECT_EQ(form->BuildPostingText(), "S|||S|||S|||");
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(form->CheckPostRows[row]->isChecked());
    form->StoreSystemSettingsPages();
    EXPECT_EQ(DocumentPostingDefaults, "S|||S|||S|||");
}

// Counterpart of the previous test, with its own Conti.Dat in which all six accounts carry the
// active letter. The account missing from row 0 there was therefore due to the inactive 04 and not
// to the button.
TEST_F(SettingsPagesTest, InizializzaGivesTheInstalledAccounts)
{
    // With accounts 04, 05 and 06 all active, the installed text comes back whole.
    writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS003\r\nC3\r\nCS004\r\nC4\r\n"
                                        "CS005\r\nC5\r\nCS006\r\nC6\r\n");
    auto form = open();
    showPage(*form, 72);
    test::RealClick(form->ButtonInizializza);
    EXPECT_EQ(form->BuildPostingText(), "S|EIF01|04|S|EIF01|05|S|EIF01|06|");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(form->EditPostCodes[row]->text(), "EIF01");
}

TEST_F(SettingsPagesTest, CollectionAccountsByNameAndCodesNormalisedOnLeaving)
{
    writeAccounts();
    // The setting holds the account number while the list shows its name: 3 is the record CS003,
    // "Cassa 2".
    ReceiptsPaymentsAccount = 3;
    CashAccountingVat = true;
    VatAccount = 5;
    auto form = open();
    showPage(*form, 71);
    EXPECT_EQ(form->ComboCollectionsAccount->currentText(), "Cassa 2");
    EXPECT_EQ(form->ComboVatAccount->currentText(), "IVA");
    tickModifica(*form);

    // Typed codes are normalised when the field is left, and described from the account's codes.
    struct Case {
        const char* typed;
        const char* code;
        const char* description;
    };
    // A plus sign stands for E, and the digits are filled with zeros up to four: "+12" gives E0012
    // and "u1" gives U0001. Text without digits is only put in capitals, and five digits stay as
    // typed. A code that is not in CodCassa.cmv gets an empty description.
    const Case cases[] = {{"+12", "E0012", "Versamento"}, {"u1", "U0001", "Pagamento fattura"},
                          {"e0001", "E0001", "Incasso fattura"}, {"x", "X", ""}, {"E12345", "E12345", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is reused for every case, so it ends with the last one, E12345. The store at
        // the end of the test relies on that for PaymentsMovementCode.
        QLineEdit* edit = form->EditJournalCodes[1];
        edit->clear();
        // The field needs real keyboard focus, which takes an active window: normalising happens
        // when the Tab key moves the focus away, not while typing.
        form->activateWindow();
        edit->setFocus();
        test::RealKeyClicks(edit, c.typed);
        test::RealKeyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->text(), c.code);
        EXPECT_EQ(form->LabelJournalCodes[1]->text(), c.description);
    }

    form->ComboCollectionsAccount->setCurrentIndex(form->ComboCollectionsAccount->findText("Banca Intesa"));
    form->ComboVatAccount->setCurrentIndex(form->ComboVatAccount->findText("Soci"));
    form->StoreSystemSettingsPages();
    // The numbers come from the records of the chosen names: "Banca Intesa" is BS002, so 2, and
    // "Soci" is PS006, so 6.
    EXPECT_EQ(ReceiptsPaymentsAccount, 2);
    EXPECT_EQ(VatAccount, 6);
    EXPECT_EQ(PaymentsMovementCode, "E12345");
}

TEST_F(SettingsPagesTest, MissingJournalAccountsWarnAfterTheNumericError)
{
    writeAccounts();
    // VAT on a cash basis is switched on so that the missing VAT account matters; the script then
    // leaves that list without a choice.
    CashAccountingVat = true;
    ReceiptsPaymentsAccount = 2;
    SaveSystemParameters();
    runDialog([](TFormDatSys& form) {
        form.EditDefaultVat->setText("abc");
        // An account no longer in the list and a blank code.
        form.ComboVatAccount->setCurrentIndex(-1);
        form.EditJournalCodes[1]->clear();
        test::RealClick(form.ButtonOK);
    });
    const QStringList texts = dialogs().texts();
    // A fatal check, because the lines below index the list and would read past its end if a
    // message were missing. On failure it prints the texts that did appear.
    ASSERT_EQ(texts.size(), 3) << texts.join(" / ").toStdString();
    EXPECT_TRUE(texts[0].contains("Dati numerici errati"));
    EXPECT_TRUE(texts[1].contains("Codici movimenti \"Incassi / Pagamenti\" non definiti"));
    EXPECT_TRUE(texts[2].contains("Conto \"IVA per cassa\" non definito"));
}

TEST_F(SettingsPagesTest, JournalNumberIsWrittenAtOnceEvenWhenCancelled)
{
    // Annulla reads the parameters back from their files, so the files are written first.
    SaveSystemParameters();
    runDialog([](TFormDatSys& form) {
        form.ShowSettingsPage(70);
        // The number field and its button are locked until this box is ticked, and a real click on
        // a disabled button does nothing.
        clickBox(form.CheckBoxModifica);
        form.EditJournalNumber->setText("2500");
        test::RealClick(form.ButtonJournalNumber);
        test::RealClick(form.ButtonAnnulla);
    });
    // One typed number is written twice, as the next journal number and as the next statement
    // number. Annulla does not undo it, since the button had already written the file.
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "2500\r\n2500\r\n");
    // Moved away from 2500 first, so that the value found after loading can only have come from
    // the file.
    NextJournalProgressive = 1;
    LoadNumProgrPNota(true);
    EXPECT_EQ(NextJournalProgressive, 2500);
    EXPECT_EQ(NextStatementProgressive, 2500);

    // Not a number: the warning with the text, and 0.
    runDialog([](TFormDatSys& form) {
        EXPECT_EQ(form.EditJournalNumber->text(), "2500");
        form.EditJournalNumber->setText("12a");
        // The handler is called directly because this new dialog opens with its button locked.
        // Setting the text from code works on a locked field too.
        form.ButtonJournalNumberClick();
        test::RealClick(form.ButtonAnnulla);
    });
    EXPECT_TRUE(dialogs().last().request.text.contains("Valore numerico errato (12a)"));
    EXPECT_EQ(readFile("Dati/Archivi/NumPrgPN.dat"), "0\r\n0\r\n");
}

TEST_F(SettingsPagesTest, HeaderLinesAllTakenWhenOneChanged)
{
    CompanyHeaderLines = {"Ditta Rossi", "Via Roma 1", "", "", "", "", "", ""};
    auto form = open();
    EXPECT_EQ(form->EditHeaderLines[1]->text(), "Via Roma 1");
    // Exact comparison: a trailing blank is a change, and then all eight lines are taken.
    CompanyHeaderLines[7] = "Milano";
    form->EditHeaderLines[1]->setText("Via Roma 1 ");
    form->EditSignatures[2]->setText("Il titolare");
    form->StoreSystemSettingsPages();
    EXPECT_EQ(CompanyHeaderLines[0], "Ditta Rossi");
    EXPECT_EQ(CompanyHeaderLines[1], "Via Roma 1 ");
    // "Milano" was put into the global after the form had been filled, so the form still holds an
    // empty eighth line. Finding it empty here shows that the unedited lines were copied as well.
    EXPECT_EQ(CompanyHeaderLines[7], "");
    EXPECT_EQ(SignatureLines[2], "Il titolare");
}

TEST_F(SettingsPagesTest, ChangedHeaderLinesAreKeptWithTheCompanyData)
{
    CompanyHeaderLines = {"Ditta Rossi", "", "", "", "", "", "", ""};
    SaveSystemParameters();
    runDialog([](TFormDatSys& form) {
        form.EditHeaderLines[2]->setText("Milano");
        test::RealClick(form.ButtonOK);
    });
    // All lines are blanked so that what is read next can only come from the saved company data.
    // The untouched first line must be there too, not just the edited third one.
    CompanyHeaderLines.fill(QString());
    LoadCompanyData();
    EXPECT_EQ(CompanyHeaderLines[0], "Ditta Rossi");
    EXPECT_EQ(CompanyHeaderLines[2], "Milano");
}

TEST_F(SettingsPagesTest, InterfaceColoursAndGridNumbers)
{
    // Two colours other than those of the reset button, so that its effect shows in the stored
    // values.
    TableRowColour = 255;
    TableRowColour2 = 65280;
    auto form = open();
    showPage(*form, 92);
    EXPECT_FALSE(form->ButtonGradientColours[0]->isVisible());
    tickModifica(*form);
    clickBox(form->CheckCustomColours);
    ASSERT_TRUE(form->ButtonGradientColours[0]->isVisible());
    // Stands in for the colour dialog: whatever colour it is given, it answers at once as if the
    // user had chosen 0xCCEEFF.
    RunColourDialog = [](int) { return ColourDialogAnswer{ColourDialogAnswer::Chosen, 0xCCEEFF}; };
    test::RealClick(form->ButtonGradientColours[0]);
    test::RealClick(form->ButtonDefaultRowColours);
    form->EditCellMargin->setText("2");
    form->EditRowHeight->setText("99");
    form->ComboWindowOpening->setCurrentIndex(3);
    form->StoreSystemSettingsPages();
    EXPECT_EQ(TableRowColour, 15269887);
    EXPECT_EQ(TableRowColour2, 16510950);
    EXPECT_TRUE(CustomWindowColour);
    EXPECT_EQ(WindowGradientStartColour, 0xCCEEFF);
    EXPECT_EQ(TableCellLeftMargin, 2);
    EXPECT_EQ(TableCellIndent, 1);
    // The typed 99 is above the limit and is stored as 50, with no need for the user to correct
    // it.
    EXPECT_EQ(TableRowHeight, 50);
    EXPECT_EQ(WindowOpeningMode, 3);

    // A stored list index outside the list shows the nearest item.
    WindowOpeningMode = 9;
    SizeColourEntryMode = -4;
    auto clamped = open();
    // The stored 9 comes down to the last item, index 4, and the stored -4 goes up to 0, so a
    // value out of range never leaves the control without a choice.
    EXPECT_EQ(clamped->ComboWindowOpening->currentIndex(), 4);
    EXPECT_EQ(clamped->SizeColourEntryGroup->checkedId(), 0);
}

TEST_F(SettingsPagesTest, OkWithoutChangeKeepsTheMeasuresGrids)
{
    UnitQuantityFormulas[0] = "[L]*[H]";
    UnitQuantityFormulas[19] = "[L]*2";
    UserUnitFormulas[0] = {"MQ", "[L]*[H]/10000"};
    UserUnitFormulas[59] = {"ML", "[L]/100"};
    // The two texts are read in parallel, one field per row: MQ becomes mq, PZ becomes nr, KG
    // becomes kg. The third row has a replacement, x, but no unit to change.
    PrintUnitsFrom = "|MQ|PZ||KG|";
    PrintUnitsTo = "|mq|nr|x|kg|";
    DimensionNames = "Lung.|cm|Alt.|cm||||||Prof.|";
    CustomDimensionNames = true;
    SaveSystemParameters();
    runDialog([](TFormDatSys& form) { test::RealClick(form.ButtonOK); });
    EXPECT_EQ(UnitQuantityFormulas[0], "[L]*[H]");
    EXPECT_EQ(UnitQuantityFormulas[19], "[L]*2");
    EXPECT_EQ(UserUnitFormulas[0][1], "[L]*[H]/10000");
    EXPECT_EQ(UserUnitFormulas[59][0], "ML");
    // Up to the last row with a unit to change; a row without one in between stays.
    EXPECT_EQ(PrintUnitsFrom, "|MQ|PZ||KG|");
    EXPECT_EQ(PrintUnitsTo, "|mq|nr|x|kg|");
    EXPECT_EQ(DimensionNames, "Lung.|cm|Alt.|cm||||||Prof.|");
}

TEST_F(SettingsPagesTest, TypingInThePrintUnitsGrid)
{
    auto form = open();
    showPage(*form, 101);
    tickModifica(*form);
    QTableWidget* grid = form->GridPrintUnits;
    ASSERT_TRUE(grid->isVisible());
    form->activateWindow();
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    // The blanks around the text are dropped when the cell is left, and Return moves from row 0 to
    // row 1, where the next typing goes without selecting a cell.
    test::RealKeyClicks(grid, " mq ");
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(GridCellText(grid, 0, 0), "mq");
    EXPECT_EQ(grid->currentRow(), 1);
    // "+" takes the cell above.
    test::RealKeyClicks(grid, "+");
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(GridCellText(grid, 1, 0), "mq");
    grid->setCurrentCell(0, 1);
    test::RealKeyClicks(grid, "m2");
    test::RealKeyClick(grid, Qt::Key_Return);
    form->StoreSystemSettingsPages();
    // The units to change are stored in capitals, so "mq" becomes MQ, while the replacements keep
    // their case. Row 1 has no replacement, which gives the empty second field in "|m2||".
    EXPECT_EQ(PrintUnitsFrom, "|MQ|MQ|");
    EXPECT_EQ(PrintUnitsTo, "|m2||");
}

TEST_F(SettingsPagesTest, LockedControlsFollowModifica)
{
    auto form = open();
    // The controls come from several pages. That is no obstacle, because isEnabled() does not
    // require a control to be on the page now showing. Some entries are whole groups, and
    // disabling a group disables everything inside it.
    const std::vector<QWidget*> locked = {form->CheckSalesPricesVat, form->EditGroupArticles, form->ComboWindowOpening,
                                          form->CheckEInvoicePec, form->GroupWarnings, form->EditJournalNumber,
                                          form->ButtonJournalNumber, form->GroupCollections, form->CheckThirdDimension,
                                          form->GroupDimensionUnit, form->GroupPrintUnits};
    for (QWidget* widget : locked)
        EXPECT_FALSE(widget->isEnabled()) << widget->metaObject()->className();
    // These two stay usable while the box is clear, so the lock covers chosen controls and not the
    // whole form.
    EXPECT_TRUE(form->CheckConfirmExit->isEnabled());
    EXPECT_TRUE(form->EditCostIncrease->isEnabled());
    clickBox(form->CheckBoxModifica);
    for (QWidget* widget : locked)
        EXPECT_TRUE(widget->isEnabled());
}

TEST_F(SettingsPagesTest, SearchFindsThePagesOfTheJournalAndGestire)
{
    auto form = open();
    // Each entry of the index is the text the user can search for, two blanks, a bar, two blanks
    // and the page code. That code is the one ShowSettingsPage() takes: 82 is the page holding the
    // bill of materials box.
    form->BuildSettingsSearchIndex(true);
    EXPECT_TRUE(form->searchIndex.contains("Gestire La distinta base nei documenti  |  82"));
    EXPECT_TRUE(form->searchIndex.contains("Gestire i Codici Movimenti ..., Tabellare o ad Albero  |  70"));
    EXPECT_TRUE(form->searchIndex.contains(
        "Nelle Fatture Elettroniche attivare le opzioni relative ... alla Conservazione  |  93"));
    EXPECT_TRUE(form->searchIndex.contains(
        "In \"Raggruppa Articoli\" usare solo i primi caratteri del codice  |  91"));
}

}  // namespace
}  // namespace zel
