/*
 * Exercises the company settings dialog, and the code lists, activity presets and data files
 * behind it, by simulated input and direct calls. Settings live in program-wide variables such as
 * TaxRegimeIndex and CompanyHeaderLines: the form reads them when it opens, and
 * ConfirmCompanySettings writes them back and saves them. To show that a value came from disk, a
 * test blanks or resets the variables after saving and then loads again. The answer to a message
 * box is queued before the click or call that brings the box up, and the recorded dialogs are
 * cleared where a later count depends on it.
 */
#include "shell/company_settings_form.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/text_preview.h"
#include "core/number_parsing.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/long_description_form.h"
#include "core/shared_names.h"
#include "documents/series_presets.h"
#include "archive/workspace.h"
#include "shell/company_data.h"
#include "shell/program_services.h"
#include "shell/company_list.h"
#include "shell/company_list_page.h"
#include "shell/company_settings.h"
#include "shell/main_layout.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QGroupBox>
#include <QHelpEvent>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace zel {
namespace {

// Runs without the fixture below, so nothing resets the variables it writes; the test gives them
// fixed values again at its end.
TEST(CompanyCodeLists, CodesOfTheStoredIndexes)
{
    // The stored index counts from 0 while the codes count from 01, so index 17 gives RF18 and 18
    // gives the last one, RF19. Values outside that range, here 19 and -1, fall back to RF01.
    const std::pair<int, const char*> regimes[] = {{0, "RF01"}, {1, "RF02"}, {17, "RF18"}, {18, "RF19"},
                                                   {19, "RF01"}, {-1, "RF01"}};
    for (const auto& [index, code] : regimes) {
        TaxRegimeIndex = index;
        EXPECT_EQ(GetTaxRegimeCode(), code) << index;
    }
    // An index out of range counts as not in liquidation: -1 gives LN, the second entry, and not
    // the first as with the tax regime.
    const std::pair<int, const char*> liquidation[] = {{0, "LS"}, {1, "LN"}, {-1, "LN"}};
    for (const auto& [index, code] : liquidation) {
        LiquidationStateIndex = index;
        EXPECT_EQ(GetLiquidationStateCode(), code) << index;
    }
    // Index 2 is a valid choice whose code is empty, so an empty result is no sign of an error.
    // Out of range, 3 and -1 both give SU.
    const std::pair<int, const char*> shareholders[] = {{0, "SU"}, {1, "SM"}, {2, ""}, {3, "SU"}, {-1, "SU"}};
    for (const auto& [index, code] : shareholders) {
        SoleShareholderIndex = index;
        EXPECT_EQ(GetSoleShareholderCode(), code) << index;
    }
    struct Format {
        int generation;
        bool publicAdministration;
        const char* code;
    };
    // Generation 2 is tried with both values of the flag, which picks between FPA12 and FPR12. An
    // unknown generation such as 3 gives the same code as 0.
    const Format formats[] = {{0, false, "SDI10"}, {1, true, "SDI11"}, {2, true, "FPA12"}, {2, false, "FPR12"},
                              {3, false, "SDI10"}};
    for (const Format& f : formats) {
        FatturaPAFormatGeneration = f.generation;
        EXPECT_EQ(GetTransmissionFormatCode(f.publicAdministration), f.code) << f.generation;
    }
    // From 2017 on the date gives the second generation.
    PinClock(QDateTime(QDate(2017, 1, 1), QTime(9, 0)));
    // Takes the date from the pinned clock, so the clock has to be set before this call. The
    // generation is 0 or more from the loop above until this line derives it anew.
    InitTodayAndFormatGeneration();
    EXPECT_EQ(GetTransmissionFormatCode(false), "FPR12");
    // Tests in the same process share the clock and these indexes, so the pinned 2017 date must
    // not stay behind.
    PinClock(QDateTime());
    FatturaPAFormatGeneration = 0;
    TaxRegimeIndex = 0;
    LiquidationStateIndex = 1;
    SoleShareholderIndex = 2;

    // The 19 entries match indexes 0 to 18, the range for which a code exists.
    EXPECT_EQ(TaxRegimeEntries().size(), 19);
    // An entry marked as abolished still keeps its place. The stored index is a position in this
    // list, so dropping RF03 would shift the codes of the regimes after it.
    EXPECT_EQ(TaxRegimeEntries()[2], "RF03    >>> Eliminato con le specifiche v. 1.2.1 (Ex Nuove iniziative produttive...)");
    // The padding is part of the entry text, and the third entry has blanks where the code would
    // stand, in line with the empty code of index 2. Tests compare the combo box text with these
    // strings exactly.
    EXPECT_EQ(SoleShareholderEntries(), QStringList({"SU   Socio Unico", "SM   Più Soci", "       Vuoto"}));
    EXPECT_EQ(LiquidationStateEntries(), QStringList({"LS   In Liquidazione", "LN   Non in Liquidazione"}));
}

// Gives a test a program folder on disk, settings at their defaults and one company whose data
// goes to Dati/Archivi. The helpers below open the form and operate its controls.
class CompanySettingsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The settings are process-wide variables, so without these three calls a test would start
        // from whatever an earlier one had left in them.
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        // The leading dot stands for the data folder: ".Archivi" leads to Dati/Archivi and
        // ".Archivi_01" to Dati/Archivi_01. The folder is created here because the tests write
        // company files straight into it.
        ArchiveRootFolder = ".Archivi";
        QDir().mkpath(path("Dati/Archivi"));
    }
    void TearDown() override
    {
        // A modal form runner installed during a test must not stay in place for the next one, so
        // it is cleared before the base class tears down.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Hands `initial` to both of the first two parameters of Prepare, so a test that needs them to
    // differ has to build the form itself. The form is shown and not executed: the call returns at
    // once, and the caller owns the form and can work its controls.
    std::unique_ptr<TFormSysAzi> open(bool initial = false, bool activityOnly = false, bool eInvoiceOnly = false)
    {
        auto form = std::make_unique<TFormSysAzi>();
        form->Prepare(initial, initial, activityOnly, eInvoiceOnly);
        form->show();
        return form;
    }
    // Sender boxes are looked up by their slash-separated path. at() throws on an unknown key, so
    // a misspelt path fails the test and does not add an empty entry.
    static QLineEdit* box(TFormSysAzi& form, const char* key) { return form.SenderEdits.at(QString::fromLatin1(key)); }
    static int visiblePages(const TFormSysAzi& form)
    {
        int n = 0;
        // Hidden pages still belong to the tab widget and are included in count(), so each tab's
        // visibility has to be asked.
        for (int i = 0; i < form.PageControl1->count(); ++i)
            n += form.PageControl1->isTabVisible(i) ? 1 : 0;
        return n;
    }
    // Types into a box and leaves it, as the user does.
    static void typeAndLeave(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // With everything selected, the typed text replaces the old content. The Tab that follows
        // moves the focus away, and the checks on leaving a box depend on that.
        edit->selectAll();
        test::RealKeyClicks(edit, text);
        test::RealKeyClick(edit, Qt::Key_Tab);
    }
    // Picks an activity of "Altro ..." as the user does.
    static void chooseOther(TFormSysAzi& form, const QString& activity, bool choose = true)
    {
        form.PageControl1->setCurrentWidget(form.TabAttivita);
        // The radio buttons are stored by the numeric value of ActivityOption, so the enum's order
        // and the array's order have to agree.
        test::RealClick(form.RadioActivity[static_cast<int>(ActivityOption::Other)]);
        if (choose)
            test::RealClick(form.CheckBoxScegli);
        // The search box filters the list, so the text goes in before the list is searched. If no
        // entry matches exactly, the current selection is left alone.
        form.EditCerca->setText(activity);
        const auto found = form.ListBoxAttivita->findItems(activity, Qt::MatchExactly);
        if (!found.isEmpty())
            form.ListBoxAttivita->setCurrentItem(found.first());
    }
};

TEST_F(CompanySettingsTest, TaxCodesAreCheckedOnlyForItaly)
{
    struct Case {
        const char* country;
        const char* code;
        bool accepted;
    };
    // The country is compared with its case: "IT" rejects 12345 while "it" accepts it unchecked,
    // just as "FR" does. An empty code passes even for Italy, so a company without one is not
    // reported.
    const Case cases[] = {
        {"IT", "RSSMRA80A01H501U", true},   // fiscal code
        {"IT", "01234560017", true},        // VAT number
        {"IT", "12345", false},
        {"IT", "", true},
        {"it", "12345", true},
        {"FR", "12345", true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count below belongs to one call: no message for an
        // accepted code, exactly one for a rejected code.
        dialogs().Clear();
        EXPECT_EQ(CheckTaxData(c.country, c.code), c.accepted) << c.country << " " << c.code;
        ASSERT_EQ(dialogs().shown().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_TRUE(dialogs().last().request.text.endsWith(
                "Dati Fiscali errati: \"12345\" non è una Partita IVA né un Codice Fiscale italiano valido"))
                << dialogs().last().request.text.toStdString();
        }
    }
}

TEST_F(CompanySettingsTest, LeavingSenderBoxesChecksWhatWasTyped)
{
    auto form = open();
    form->PageControl1->setCurrentWidget(form->TabFatturaElettronica);
    // The test later types a share capital, which belongs to the REA section, so that section is
    // switched on first.
    form->SenderScroll->ensureWidgetVisible(form->SenderChecks.at("IscrittaREA"));
    test::RealClick(form->SenderChecks.at("IscrittaREA"));
    // Nothing was typed here: the form itself fills in IT as the transmitter's country.
    EXPECT_EQ(box(*form, "IdTrasmittente/IdPaese")->text(), "IT");

    // A wrong VAT number is marked on its box as the user goes on typing in the next one: no message
    // takes the keys typed there, and the code stays as typed.
    QLineEdit* vat = box(*form, "CedentePrestatore/IdFiscaleIVA/IdCodice");
    form->SenderScroll->ensureWidgetVisible(vat);
    typeAndLeave(vat, "12345");
    // Tab should have moved the focus on. If it were still on the VAT box, the next keys would be
    // added to the number and the test would prove nothing.
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, vat);
    test::RealKeyClicks(next, "Bianchi Srl");
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
    EXPECT_EQ(vat->text(), "12345");
    // The next control in tab order need not be a line edit, so its text is checked only if it is
    // one. Comparing the end allows for text it already held.
    if (auto* typed = qobject_cast<QLineEdit*>(next)) {
        EXPECT_TRUE(typed->text().endsWith("Bianchi Srl")) << typed->text().toStdString();
    }
    const QString wrong = "Dati Fiscali errati: \"12345\" in \"Identificativo Fiscale (P.IVA)\" non è una Partita IVA "
                          "né un Codice Fiscale italiano valido";
    EXPECT_EQ(vat->toolTip(), wrong);
    // "OK" names it and asks; "No" keeps the form open on it; right again, the mark goes.
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(form->ButtonOK);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith(wrong + "\nSalvare ugualmente i dati?"))
        << dialogs().last().request.text.toStdString();
    // After "No" the form is not accepted, and the focus returns to the box that was named so that
    // it can be corrected at once.
    EXPECT_NE(form->result(), int(QDialog::Accepted));
    EXPECT_EQ(QApplication::focusWidget(), vat);
    dialogs().Clear();
    typeAndLeave(vat, "01234560017");
    EXPECT_EQ(vat->toolTip(), "");
    EXPECT_TRUE(dialogs().shown().empty());

    form->SenderScroll->ensureWidgetVisible(box(*form, "IscrizioneREA/CapitaleSociale"));
    typeAndLeave(box(*form, "IscrizioneREA/CapitaleSociale"), "10000");
    // The amount is reformatted when the box is left. The first check only ties it to
    // ReformatNumberText; the second pins down the result itself, a comma and two decimals after
    // "10000".
    EXPECT_EQ(box(*form, "IscrizioneREA/CapitaleSociale")->text(), ReformatNumberText("10000", 12, false));
    EXPECT_TRUE(box(*form, "IscrizioneREA/CapitaleSociale")->text().endsWith(",00"));

    // "Persona Fisica" trades the company name for first and last name.
    EXPECT_TRUE(box(*form, "CedentePrestatore/Anagrafica/Denominazione")->isVisible());
    // The two sets of name boxes exclude each other, so the boxes for a person start hidden while
    // the company name is shown.
    EXPECT_FALSE(box(*form, "CedentePrestatore/Anagrafica/Nome")->isVisible());
    form->SenderScroll->ensureWidgetVisible(form->SenderChecks.at("PersonaFisica"));
    test::RealClick(form->SenderChecks.at("PersonaFisica"));
    EXPECT_FALSE(box(*form, "CedentePrestatore/Anagrafica/Denominazione")->isVisible());
    EXPECT_TRUE(box(*form, "CedentePrestatore/Anagrafica/Cognome")->isVisible());

    // A VAT number of an office the check does not know (Monza's 108) is named, and kept as typed
    // when the user says so: the company's data can always be saved.
    form->SenderScroll->ensureWidgetVisible(vat);
    // This number is marked just like a malformed one, so the mark alone does not block saving.
    // The question on "OK" decides, and "Yes" accepts the form with the text unchanged.
    typeAndLeave(vat, "01234561080");
    EXPECT_FALSE(vat->toolTip().isEmpty());
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    test::RealClick(form->ButtonOK);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("\"01234561080\"")) << dialogs().last().request.text.toStdString();
    EXPECT_EQ(form->result(), int(QDialog::Accepted));
    EXPECT_EQ(vat->text(), "01234561080");
}

// A tax code's mark follows the country it is checked against: a code marked for Italy is no longer
// wrong once the country is another ("OK" would not name it), and is marked again back in Italy.
TEST_F(CompanySettingsTest, ATaxCodesMarkFollowsItsCountry)
{
    auto form = open();
    form->PageControl1->setCurrentWidget(form->TabFatturaElettronica);
    QLineEdit* country = box(*form, "CedentePrestatore/IdFiscaleIVA/IdPaese");
    QLineEdit* vat = box(*form, "CedentePrestatore/IdFiscaleIVA/IdCodice");
    form->SenderScroll->ensureWidgetVisible(vat);
    typeAndLeave(vat, "12345");
    ASSERT_FALSE(vat->toolTip().isEmpty());
    // The rows build on each other: 12345 is typed once above, and from then on only the country
    // changes. The code's mark must therefore be worked out again when the country box is left.
    const struct {
        const char* country;
        bool marked;
    } cases[] = {{"FR", false}, {"IT", true}, {"DE", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        form->SenderScroll->ensureWidgetVisible(country);
        typeAndLeave(country, QString::fromLatin1(c.country));
        EXPECT_EQ(country->text(), QString::fromLatin1(c.country));
        EXPECT_EQ(!vat->toolTip().isEmpty(), c.marked) << vat->toolTip().toStdString();
        // The mark consists of a hint and a style, and both have to come and go together; a
        // leftover style would show an error without a reason.
        EXPECT_EQ(!vat->styleSheet().isEmpty(), c.marked) << vat->styleSheet().toStdString();
    }
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().texts().join(" | ").toStdString();
}

TEST_F(CompanySettingsTest, AnEmptySenderAddressPreselectsNoShareholdersAndNotInLiquidation)
{
    // Index 0 is a real choice in both lists (SU and LS), so by itself it cannot tell a company
    // never filled in from one set that way. With no sender address stored, the form preselects
    // entry 2 and entry 1 instead.
    TaxRegimeIndex = 0;
    SoleShareholderIndex = 0;
    LiquidationStateIndex = 0;
    auto form = open();
    EXPECT_EQ(form->ComboSoci->currentText(), "       Vuoto");
    EXPECT_EQ(form->ComboLiquidazione->currentText(), "LN   Non in Liquidazione");

    CompanySenderData.values["CedentePrestatore/Sede/Comune"] = "Milano";
    // Set to 0 again so that the second form starts from the same stored values, whatever the
    // first one did to them. Only the town now differs, and it makes the form respect the zeros.
    SoleShareholderIndex = 0;
    LiquidationStateIndex = 0;
    auto second = open();
    EXPECT_EQ(second->ComboSoci->currentText(), "SU   Socio Unico");
    EXPECT_EQ(second->ComboLiquidazione->currentText(), "LS   In Liquidazione");
}

TEST_F(CompanySettingsTest, TheEInvoiceCallShowsOnePageAndStoresSenderAndHeader)
{
    auto form = open(false, false, true);
    EXPECT_EQ(visiblePages(*form), 1);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabFatturaElettronica);
    // With a single page there is nowhere to go, so the buttons for moving between pages are
    // hidden as well.
    EXPECT_FALSE(form->ButtonAvanti->isVisible());
    EXPECT_FALSE(form->ButtonIndietro->isVisible());

    // setText does not leave the box as typing and Tab would, so the amount is given already
    // formatted.
    box(*form, "CedentePrestatore/Sede/Indirizzo")->setText("Via Roma 1");
    box(*form, "IscrizioneREA/CapitaleSociale")->setText("10.000,00");
    form->ComboRegimeFiscale->setCurrentIndex(18);
    form->ComboLiquidazione->setCurrentIndex(0);
    // Choosing "In Liquidazione" has to be confirmed when the settings are stored. The answer "No"
    // stores index 1, not in liquidation, while the rest of the data is still saved.
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(form->ButtonOK);
    form->ConfirmCompanySettings();
    EXPECT_TRUE(dialogs().last().request.text.contains("Confermi lo stato di liquidazione dell’Azienda"));
    EXPECT_EQ(LiquidationStateIndex, 1);
    // The company list is written only after its page has been shown, and this call shows the
    // invoice page alone.
    EXPECT_FALSE(fileExists("Dati/Sys/Aziende.Dat"));

    // What was stored comes back from the company's own file.
    CompanySenderData = CompanySenderRecord{};
    TaxRegimeIndex = 0;
    LiquidationStateIndex = 0;
    LoadCompanyData();
    EXPECT_TRUE(fileExists("Dati/Archivi/DatiAzienda.dat"));
    EXPECT_EQ(CompanySenderData.value("CedentePrestatore/Sede/Indirizzo"), "Via Roma 1");
    // This value was never entered in the test. It is the form's own default, which is stored
    // along with the typed data.
    EXPECT_EQ(CompanySenderData.value("IdTrasmittente/IdPaese"), "IT");
    EXPECT_EQ(TaxRegimeIndex, 18);
    EXPECT_EQ(LiquidationStateIndex, 1);
    EXPECT_EQ(GetTaxRegimeCode(), "RF19");
}

TEST_F(CompanySettingsTest, HeaderLinesAreWrittenOnlyWhenChanged)
{
    CompanyHeaderLines = {"Ditta Rossi", "Via Roma 1", "", "", "", "", "", ""};
    // Opens the form for the activity page alone. Confirming it unchanged must leave no company
    // file, since the header lines are the same as before.
    auto form = open(true, true);
    form->ConfirmCompanySettings();
    EXPECT_FALSE(fileExists("Dati/Archivi/DatiAzienda.dat"));

    auto full = open();
    // Index 1 is the second header line. One changed line is enough to save them all, so the
    // untouched first line comes back from the file too.
    full->EditRiga[1]->setText("Via Milano 2");
    full->ConfirmCompanySettings();
    EXPECT_EQ(CompanyHeaderLines[1], "Via Milano 2");
    CompanyHeaderLines.fill(QString());
    LoadCompanyData();
    EXPECT_EQ(CompanyHeaderLines[0], "Ditta Rossi");
    EXPECT_EQ(CompanyHeaderLines[1], "Via Milano 2");
}

TEST_F(CompanySettingsTest, EachCompanyKeepsItsDataUnlessTheHeaderIsShared)
{
    CompanyHeaderLines[0] = "Alfa Srl";
    ASSERT_TRUE(SaveCompanyData());
    // Changing the archive folder is what switches company: the same SaveCompanyData call now
    // writes to another folder and leaves the first company's file as it was.
    ArchiveRootFolder = ".Archivi_01";
    QDir().mkpath(path("Dati/Archivi_01"));
    CompanyHeaderLines[0] = "Beta Spa";
    ASSERT_TRUE(SaveCompanyData());

    ArchiveRootFolder = ".Archivi";
    LoadCompanyData();
    EXPECT_EQ(CompanyHeaderLines[0], "Alfa Srl");
    ArchiveRootFolder = ".Archivi_01";
    LoadCompanyData();
    EXPECT_EQ(CompanyHeaderLines[0], "Beta Spa");

    // With the shared header on, the data goes to Dati/Sys and no longer to the company's folder.
    SameHeaderForAllCompanies = true;
    CompanyHeaderLines[0] = "Gruppo";
    ASSERT_TRUE(SaveCompanyData());
    EXPECT_TRUE(fileExists("Dati/Sys/DatiAzienda.dat"));
    // Saved under one company and read under the other. This company's own file still holds "Alfa
    // Srl", so reading "Gruppo" proves that the shared file was used; the line is cleared first so
    // that it cannot be a leftover.
    ArchiveRootFolder = ".Archivi";
    CompanyHeaderLines[0].clear();
    LoadCompanyData();
    EXPECT_EQ(CompanyHeaderLines[0], "Gruppo");
}

TEST_F(CompanySettingsTest, CompanyDataComesBackAtTheNextStart)
{
    InstallProgramServices();
    // Points the program at the test's folder before the workspace starts, because starting it
    // already reads files from there.
    SetProgramFileFolderOverride(base());
    StartWorkspace();
    CompanyHeaderLines[0] = "Ditta Rossi";
    CompanySenderData.values["CedentePrestatore/Sede/Comune"] = "Milano";
    TaxRegimeIndex = 18;
    ASSERT_TRUE(SaveCompanyData());
    // No working folder set: the archives' folder is the data folder.
    EXPECT_TRUE(fileExists("Dati/DatiAzienda.dat"));
    CloseWorkspace();

    CompanyHeaderLines.fill(QString());
    CompanySenderData = CompanySenderRecord{};
    TaxRegimeIndex = 0;
    // Starting the workspace must load the company data by itself; there is deliberately no
    // LoadCompanyData call here.
    StartWorkspace();
    EXPECT_EQ(CompanyHeaderLines[0], "Ditta Rossi");
    EXPECT_EQ(CompanySenderData.value("CedentePrestatore/Sede/Comune"), "Milano");
    EXPECT_EQ(GetTaxRegimeCode(), "RF19");
    CloseWorkspace();
    SetProgramFileFolderOverride(QString());
}

TEST_F(CompanySettingsTest, PresetDecisions)
{
    struct Case {
        ActivityOption option;
        bool choose;
        const char* entry;
        bool apply;
    };
    // "None" never applies presets. "Other" needs both the tick and a real entry, so the
    // placeholder in angle brackets and a blank text do not count. The fixed options apply without
    // either, as their rows with no tick and no entry show.
    const Case cases[] = {
        {ActivityOption::None, true, "Pasticcerie", false},
        {ActivityOption::Other, false, "Pasticcerie", false},
        {ActivityOption::Other, true, "Pasticcerie", true},
        {ActivityOption::Other, true, "< Nessuna >", false},
        {ActivityOption::Other, true, "  ", false},
        {ActivityOption::Conai, false, "", true},
        {ActivityOption::SizesColours, false, "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldApplyActivityPresets(c.option, c.choose, c.entry), c.apply) << c.entry;

    EXPECT_EQ(ActivityNames().size(), 188);
    // Double and trailing spaces belong to the names. Anything that compares an activity by its
    // exact text needs them unchanged.
    EXPECT_EQ(ActivityNames()[16], "Animali  Vendita");
    EXPECT_EQ(ActivityNames().back(), "Vivaio ");
    // The first line depends on the second argument: a prompt to choose when it is false, an entry
    // for no activity when it is true.
    EXPECT_EQ(FilterActivities("", false).first(), "< Scegliere il tipo di attività svolta >");
    EXPECT_EQ(FilterActivities("x", true).first(), "< Nessuna >");
    // A search without a match yields this one line, written without the inner spaces of "<
    // Nessuna >", so the two texts cannot be compared as equal.
    EXPECT_EQ(FilterActivities("zzz", false), QStringList({"<Nessuna>"}));
    // The search text is trimmed and compared without regard to case: " pasticc " finds
    // "Pasticcerie".
    EXPECT_EQ(FilterActivities(" pasticc ", false), QStringList({"Pasticcerie"}));
}

TEST_F(CompanySettingsTest, PresetsFollowTheKeywordsOfTheActivity)
{
    // The backup folder is named after the current date and time. Pinned to 5 March 2026,
    // 10:20:30, it becomes 05032026102030, which lets the test look for it by name.
    PinClock(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)));
    writeFile("ArchDef/Alimentare/Articoli.A1R", "food articles");
    writeFile("ArchDef/Studio/Clienti.A1R", "office customers");
    writeFile("Dati/Archivi/Articoli.A1R", "own articles");
    writeFile("Dati/Archivi/Clienti.A1R", "own customers");
    EXPECT_EQ(ActivityBackupFolder(), "ArchDef\\05032026102030");

    struct Case {
        const char* activity;
        bool office;
        bool food;
    };
    // The last row makes sure that keywords are not matched too loosely: it ends in "turismo", as
    // Agriturismo does, yet gets neither the food nor the office files.
    const Case cases[] = {
        {"Pasticcerie", false, true},
        {"Agriturismo", false, true},
        {"Studi Commerciali", true, false},
        {"Agenzie viaggi e turismo", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activity);
        writeFile("Dati/Archivi/Articoli.A1R", "own articles");
        writeFile("Dati/Archivi/Clienti.A1R", "own customers");
        // The clock stands still, so each row would use the same backup folder. Without removing
        // it, the last row would find the one made by the row before it.
        QDir(path("ArchDef/05032026102030")).removeRecursively();
        ActivityConfigurationApplied = false;
        // Starts from 1 so that the 0 expected below can only have been set by the presets.
        SizeColourEntryMode = 1;
        ActivityPresets(ActivityOption::Other, c.activity);
        EXPECT_TRUE(ActivityConfigurationApplied);
        EXPECT_EQ(readFile("Dati/Archivi/Articoli.A1R"), c.food ? "food articles" : "own articles");
        EXPECT_EQ(readFile("Dati/Archivi/Clienti.A1R"), c.office ? "office customers" : "own customers");
        // A file about to be replaced is first copied to the backup folder, so the company's own
        // version is found there. When nothing is replaced, the folder is not even created.
        if (c.food || c.office)
            EXPECT_EQ(readFile(QStringLiteral("ArchDef/05032026102030/") + (c.food ? "Articoli.A1R" : "Clienti.A1R")),
                      c.food ? "own articles" : "own customers");
        else
            EXPECT_FALSE(QDir(path("ArchDef/05032026102030")).exists());
        // The neutral row comes right after the office one, so it also proves that the office
        // title and command flags are put back to the usual values.
        EXPECT_EQ(QuotesModuleTitle, c.office ? "F.Proforme" : "Preventivi");
        EXPECT_EQ(HorizontalCommandFlags, c.office ? "NSSNNSNSSNSSSSS" : "SSSSSSSSSSSSSSSS");
        EXPECT_EQ(VerticalCommandFlags, c.office ? "NSSNNSNNSSNSSSS" : "SSSSSSSSSSSSSSSS");
        EXPECT_TRUE(HorizontalMenuOn);
        EXPECT_FALSE(VerticalMenuOn);
        EXPECT_EQ(SizeColourEntryMode, 0);
    }

    ActivityPresets(ActivityOption::Conai, QString());
    // The sales captions of the header amounts, kept by the shared settings file.
    SaveSharedPersonalisationFile();
    // Emptied between saving and loading, so the expected text has to come from the file. All
    // captions are kept in one string, separated by bars.
    HeaderExpenseCaptions[0].clear();
    LoadSharedPersonalisationFile();
    EXPECT_EQ(HeaderExpenseCaptions[0], "Trasporto|CONAI|Bolli|Ritenuta Acc.|Esenz.|");
    ActivityPresets(ActivityOption::SizesColours, QString());
    EXPECT_EQ(SizeColourEntryMode, 2);
    PinClock(QDateTime());
}

TEST_F(CompanySettingsTest, TheFilconadPresetGivesTheSalesInvoicesTwoNamedSeries)
{
    // Opened as the initial configuration, where changing the activity brings up no question, so
    // no answer is queued.
    auto form = open(true);
    form->PageControl1->setCurrentWidget(form->TabAttivita);
    test::RealClick(form->RadioActivity[static_cast<int>(ActivityOption::Filconad)]);
    form->ConfirmCompanySettings();
    EXPECT_TRUE(ActivityConfigurationApplied);

    // The series live in the shared settings file that the dialog writes.
    SetSharedPersonalisationDefaults();
    // Every count is set to 1, so the 2 found after loading must come from the file. Entry 0 stays
    // at 1, which shows that the preset leaves that document type alone.
    SeriesCounts.fill(1);
    LoadSharedPersonalisationFile();
    EXPECT_EQ(SeriesCounts[2], 2);
    EXPECT_EQ(SeriesNames[2][0], "Fatture");
    EXPECT_EQ(SeriesNames[2][1], "Filconad Giornaliero");
    EXPECT_EQ(SeriesCounts[0], 1);
}

TEST_F(CompanySettingsTest, TheSenderSectionsShownComeBackFromThePersonalisationFile)
{
    auto form = open(false, false, true);
    // The defaults show one section and hide the other. Clicking both boxes turns each the other
    // way, so a mix-up between the two settings would be noticed.
    EXPECT_TRUE(form->PanelAnagrafica->isVisible());
    EXPECT_FALSE(form->PanelAggiuntivi->isVisible());
    test::RealClick(form->CheckVisualizzaAnagrafica);
    test::RealClick(form->CheckVisualizzaAggiuntivi);
    form->ConfirmCompanySettings();

    // Brings back the opposite values, as the next two checks confirm, so only reading the file
    // can restore what was clicked.
    SetPersonalisationDefaults();
    EXPECT_TRUE(ShowSenderPersonalData);
    EXPECT_FALSE(ShowSenderAdditionalData);
    LoadPersonalisationFile();
    EXPECT_FALSE(ShowSenderPersonalData);
    EXPECT_TRUE(ShowSenderAdditionalData);
    auto again = open(false, false, true);
    EXPECT_FALSE(again->PanelAnagrafica->isVisible());
    EXPECT_TRUE(again->PanelAggiuntivi->isVisible());
}

TEST_F(CompanySettingsTest, TheInlineHelpFollowsTheControlsAndTheirHints)
{
    // GetFormHelpPageFile returns a full path while writeFile expects one inside the test folder,
    // so the leading base folder is cut off.
    const auto page = [this](const char* form, int number, const char* text) {
        writeFile(GetFormHelpPageFile(form, number).mid(base().size()), text);
    };
    page("FormDatSys", 614, "{\\rtf1\\ansi Logo Utente\\par I loghi dei documenti\\par}");
    page("FormDatSys", 6141, "{\\rtf1\\ansi Logo in testata\\par Dimensioni consigliate\\par}");
    page("FormDatSys", 6102, "{\\rtf1\\ansi Elenco delle attivit\\'e0\\par Scegliere\\par}");
    page("FormDatSys", 6011, "{\\rtf1\\ansi Prima riga\\par Ragione sociale\\par}");
    page("FormDocXml_M", 1221, "{\\rtf1\\ansi Indirizzo della sede\\par Via e piazza\\par}");
    FormHelpDisplayOn = false;
    auto hidden = open();
    EXPECT_FALSE(hidden->CheckBoxHelp->isChecked());
    EXPECT_FALSE(hidden->RichEditHelp->isVisible());
    hidden->close();

    FormHelpDisplayOn = true;
    auto form = open(true);
    // Mouse moves are sent to the window itself, which has to be on screen before they can reach
    // its controls.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->CheckBoxHelp->isChecked());
    // Hints: the first line, and the number for the logo groups and the activity lists.
    EXPECT_EQ(form->GroupLogo[0]->toolTip(), QString::fromUtf8("Logo in testata §6141"));
    EXPECT_EQ(form->ListBoxAttivita->toolTip(), QString::fromUtf8("Elenco delle attività §6102"));
    EXPECT_EQ(form->EditRiga[0]->toolTip(), "Prima riga");
    EXPECT_EQ(box(*form, "CedentePrestatore/Sede/Indirizzo")->toolTip(), "Indirizzo della sede");

    // Qt expects the position in window coordinates, so the centre of the control is mapped up to
    // the form first.
    const auto moveOnto = [&form](QWidget* widget) {
        QTest::mouseMove(form->windowHandle(), widget->mapTo(form.get(), widget->rect().center()));
    };
    // Parks the pointer in a corner. Over a control, it could load that control's help in place of
    // the page's own.
    QTest::mouseMove(form->windowHandle(), QPoint(1, 1));
    form->PageControl1->setCurrentWidget(form->TabLogo);
    EXPECT_TRUE(form->RichEditHelp->toPlainText().startsWith("Logo Utente"));
    // Over a button of the group the group's hint is shown, and it loads the group's page.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), form->ImageLogo[0]->mapToGlobal(QPoint(2, 2)));
    // The event is sent directly, which avoids waiting for the hover delay. The image has to pass
    // it on to its group, whose help page is then loaded.
    QApplication::sendEvent(form->ImageLogo[0], &tip);
    EXPECT_TRUE(form->RichEditHelp->toPlainText().startsWith("Logo in testata"));

    // Over the sender data, the pages of the electronic invoice.
    form->PageControl1->setCurrentWidget(form->TabFatturaElettronica);
    QLineEdit* address = box(*form, "CedentePrestatore/Sede/Indirizzo");
    form->SenderScroll->ensureWidgetVisible(address);
    moveOnto(address);
    EXPECT_TRUE(form->RichEditHelp->toPlainText().startsWith("Indirizzo della sede"));
    form->PageControl1->setCurrentWidget(form->TabDatiUtente);
    // This box was given its help as a hint when the form opened; moving onto it loads the full
    // page, even after the invoice page's help was shown.
    moveOnto(form->EditRiga[0]);
    EXPECT_TRUE(form->RichEditHelp->toPlainText().startsWith("Prima riga"));
}

TEST_F(CompanySettingsTest, OtherWithoutChoosingAsksNothingAndInstallsNothing)
{
    writeFile("ArchDef/Alimentare/Articoli.A1R", "food articles");
    auto form = open(true, false);
    form->CheckBoxScegli->setChecked(false);
    // setChecked does not emit clicked, so the handler is called by hand to bring the form in line
    // with the cleared box.
    form->CheckBoxScegliClick();
    chooseOther(*form, "Pasticcerie", false);
    form->ConfirmCompanySettings();
    EXPECT_FALSE(ActivityConfigurationApplied);
    EXPECT_TRUE(dialogs().shown().empty());

    // Outside the initial configuration the change is asked first.
    auto later = std::make_unique<TFormSysAzi>();
    // Built without the helper because the first two arguments differ: this is not the initial
    // configuration, yet the activity page has to be available.
    later->Prepare(false, true, false, false);
    later->show();
    chooseOther(*later, "Pasticcerie");
    dialogs().QueueAnswer(kAnswerNo);
    later->ConfirmCompanySettings();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text,
              "Confermi il cambio del tipo di Attività da gestire con il programma.\nAttenzione!  Il cambio di Attività "
              "comporta l'azzeramento di alcuni archivi del programma.");
    EXPECT_FALSE(ActivityConfigurationApplied);
    // The same form can be confirmed again after a "No". This time the presets run, which shows
    // that the refusal changed nothing for good.
    dialogs().QueueAnswer(kAnswerYes);
    later->ConfirmCompanySettings();
    EXPECT_TRUE(ActivityConfigurationApplied);
    EXPECT_EQ(ArchiveRootFolder, ".Archivi");
    // The model files are copied and not moved, so their folder must still be there for the next
    // change of activity.
    EXPECT_TRUE(QDir(path("ArchDef/Alimentare")).exists());
    EXPECT_EQ(readFile("Dati/Archivi/Articoli.A1R"), "food articles");
}

TEST_F(CompanySettingsTest, LogosAreReplacedOnlyOnOk)
{
    QImage old(40, 20, QImage::Format_RGB32);
    old.fill(Qt::red);
    ASSERT_TRUE(old.save(path("Dati/Archivi/Logo1.bmp"), "BMP"));
    // The bytes are kept to tell an untouched file from one rewritten with the same picture.
    const QByteArray oldBytes = readFile("Dati/Archivi/Logo1.bmp");
    auto form = open();
    EXPECT_FALSE(form->ImageLogo[0]->pixmap().isNull());

    QApplication::clipboard()->clear();
    form->PageControl1->setCurrentWidget(form->TabLogo);
    // With an empty clipboard, pasting only brings up a message. The replaced flag must stay
    // false, or confirming would write a logo nobody chose.
    test::RealClick(form->ButtonIncollaLogo[0]);
    EXPECT_TRUE(dialogs().last().request.text.contains("L’immagine contenuta negli appunti non è compatibile"));
    EXPECT_FALSE(form->logoReplaced[0]);

    test::RealClick(form->ButtonNessunLogo[0]);
    // Choosing no logo does not drop the picture but prepares a white one of the same size, 40 by
    // 20. The file on disk is unchanged until the settings are confirmed.
    EXPECT_EQ(form->logoImages[0].size(), QSize(40, 20));
    EXPECT_EQ(readFile("Dati/Archivi/Logo1.bmp"), oldBytes);
    form->ConfirmCompanySettings();
    // Confirming keeps the previous logo under a second name before the new one takes its place.
    EXPECT_EQ(readFile("Dati/Archivi/Logo1sav.bmp"), oldBytes);
    QImage written(path("Dati/Archivi/Logo1.bmp"));
    ASSERT_EQ(written.size(), QSize(40, 20));
    EXPECT_EQ(written.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_FALSE(fileExists("Dati/Archivi/Logo1-f.bmp"));

    // A picture file without extension is taken as ".bmp".
    QImage blue(30, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(path("Nuovo.bmp"), "BMP"));
    EXPECT_TRUE(form->LoadLogoFile(1, path("Nuovo")));
    // A missing file is reported by the return value, so the caller can tell that no picture was
    // loaded.
    EXPECT_FALSE(form->LoadLogoFile(1, path("Manca.png")));
}

TEST_F(CompanySettingsTest, PagesAndParametersFollowTheSettings)
{
    // Set before the form opens, because the radio buttons take their state from it at that
    // moment.
    SalesPricesIncludeVat = true;
    auto form = open();
    // The activity page is offered only when Prepare is asked for it, so the form opens on the
    // next page, which has no way back.
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabAttivita)));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabDatiUtente);
    EXPECT_FALSE(form->ButtonIndietro->isVisible());
    test::RealClick(form->ButtonAvanti);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabFatturaElettronica);
    EXPECT_TRUE(form->RadioVenditaCompresa->font().bold());
    EXPECT_FALSE(form->RadioVenditaEsclusa->font().bold());

    form->PageControl1->setCurrentWidget(form->TabParametri);
    test::RealClick(form->RadioVenditaEsclusa);
    // Bold type marks the chosen option, so it has to move along with the click and not only when
    // the form opens.
    EXPECT_TRUE(form->RadioVenditaEsclusa->font().bold());
    test::RealClick(form->CheckImpegnata);
    form->PageControl1->setCurrentWidget(form->TabMenu);
    test::RealClick(form->CheckVerticale);
    form->ConfirmCompanySettings();
    // The form holds the choices until it is confirmed; only then do they reach the program's
    // variables.
    EXPECT_FALSE(SalesPricesIncludeVat);
    EXPECT_TRUE(CommittedIncomingQuantitiesOn);
    EXPECT_TRUE(VerticalMenuOn);
    // The company page was shown: its list is written.
    EXPECT_TRUE(fileExists("Dati/Sys/Aziende.Dat"));
}

TEST_F(CompanySettingsTest, TheMenuPreviewFollowsTheBoxes)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // QImage does not create folders when it saves, so the one for the help pictures has to exist
    // first.
    QDir().mkpath(QFileInfo(GetHelpPagesFolderFile("menu-o-v.png")).absolutePath());
    ASSERT_TRUE(picture.save(GetHelpPagesFolderFile("menu-o-v.png")));
    HorizontalMenuOn = true;
    VerticalMenuOn = false;
    auto form = open();
    form->PageControl1->setCurrentWidget(form->TabMenu);
    // The picture is chosen by the combination of ticked boxes. Only the one for both menus exists
    // here, so with the horizontal menu alone the preview stays hidden.
    EXPECT_FALSE(form->ImageMenuPreview->isVisible());
    test::RealClick(form->CheckVerticale);
    EXPECT_TRUE(form->ImageMenuPreview->isVisible());
}

}  // namespace
}  // namespace zel
