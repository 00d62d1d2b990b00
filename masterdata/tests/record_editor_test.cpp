#include "masterdata/record_editor.h"

#include "archive/tests/archive_folder_helpers.h"
#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "core/grid_helpers.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/tests/sample_archive.h"
#include "core/clock.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/form_check.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QApplication>
#include <QTest>

#include <functional>
#include <vector>

namespace zel {
namespace {

using test::AddSampleElement;
using test::MapSampleRoles;
using test::SetSampleFields;

// A customers archive of six fields (name, address, town, province, postal code, notes) with
// three customers, and an editor whose modal show is replaced by the test's actions.
class RecordEditorTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        customers = makeArchive(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        AddSampleElement(*customers, 1, {"Rossi", "Via Roma 1", "Milano", "MI", "20100"});
        AddSampleElement(*customers, 2, {"Bianchi", "Via Po 2", "Torino", "TO", "10100"});
        AddSampleElement(*customers, 3, {"Verdi", "Corso Italia 3", "Roma", "RM", "00100"});
        test::InstallRecordEditorRunner(act, &shows);
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        CustomersArchive.reset();
        SuppliersArchive.reset();
        ArticlesArchive.reset();
        ContactsArchive.reset();
        ProgramFolderTest::TearDown();
    }

    static RecArchivio* makeArchive(ArchiveDescriptor& descriptor, Tarchivio kind, const QString& name)
    {
        NewArchiveDescriptor(descriptor, kind, name);
        RecArchivio& archive = *descriptor;
        archive.NUMARCH = int(kind) + 1;
        const bool customers = kind == AClienti7;
        archive.DAT.NomeElemento1s = customers ? QStringLiteral("Cliente") : QStringLiteral("Elemento");
        archive.DAT.NomeElementi2p = customers ? QStringLiteral("Clienti") : QStringLiteral("Elementi");
        SetSampleFields(archive, {{"Nome", 20}, {"Indirizzo", 20}, {"Citta", 15}, {"Provincia", 2}, {"CAP", 5},
                                  {"Note", 10}});
        for (int n = 1; n <= archive.Arita; ++n)
            archive.DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
        BuildActiveFieldMaps(&archive);
        MapSampleRoles(archive, {{1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}});
        return &archive;
    }

    // The search chooses these elements (by code) and confirms.
    void searchChooses(std::vector<int> codes)
    {
        EditorElementSearch = [codes](RecArchivio* archive, const QString&, bool, bool, bool, bool, bool, bool) {
            for (ELEM& element : archive->Elements)
                element.ValidoSel = std::find(codes.begin(), codes.end(), element.CodiceInt) != codes.end();
            return !codes.empty();
        };
    }

    // The customers' record file, for tests that write for real.
    void writeCustomersFile()
    {
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        std::vector<test::RecordSpec> rows;
        for (const ELEM& element : customers->Elements)
            rows.push_back({element.CodiceInt, element.STR_ELEM.text()});
        test::WriteRecordFile(customers, GetRecordClassOfLength(customers->PE()->STR_ELEM.text().size()), rows);
    }

    RecArchivio* customers = nullptr;
    int shows = 0;
    std::function<void(TFormInser&)> act;
};

// --- Entry routines --------------------------------------------------------------------------------

TEST_F(RecordEditorTest, RefusedRightShowsTheRightsMessageAndNothingElse)
{
    UserAccounts[1].Name = QStringLiteral("ROSSI");
    UserAccounts[1].Rights = QString(30, QLatin1Char('B'));
    AccessControlOn = true;
    LoggedUserName = QStringLiteral("ROSSI");
    CurrentUserNumber = 1;

    EXPECT_FALSE(OpenRecordEditorForElement(customers, customers->PE(), 0, 0, true));
    PinClock(CurrentDateTime().addSecs(10));  // no repeat suppression of the same error
    OpenRecordEditorForInsert(customers, false, false, nullptr, false, false);
    PinClock(CurrentDateTime().addSecs(10));
    searchChooses({1, 2});
    OpenRecordEditorForSearched(customers, 1);

    EXPECT_EQ(shows, 0);
    ASSERT_EQ(dialogs().shown().size(), 3u);
    for (const QString& text : dialogs().texts())
        EXPECT_TRUE(text.contains(QStringLiteral("non autorizzato"))) << text.toStdString();
    EXPECT_FALSE(RecordEditorSaved);
}

TEST_F(RecordEditorTest, MissingArchiveOrElementReturnsAtOnce)
{
    RecordEditorSaved = true;
    EXPECT_FALSE(OpenRecordEditorForElement(nullptr, customers->PE(), 0, 0, true));
    EXPECT_FALSE(OpenRecordEditorForElement(customers, nullptr, 0, 0, true));
    OpenRecordEditorForInsert(nullptr, false, false, nullptr, false, false);
    OpenRecordEditorForSearched(nullptr, 0);
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(RecordEditorSaved);
}

TEST_F(RecordEditorTest, ViewModeOkMovesToTheNextElementAndClosingEndsTheWalk)
{
    searchChooses({1, 3});
    QStringList names;
    QStringList counters;
    std::vector<bool> mainButtonShown;
    act = [&](TFormInser& form) {
        names << GetFieldValue(1);
        counters << (form.CounterLabel->isHidden() ? QString() : form.CounterLabel->text());
        mainButtonShown.push_back(!form.MainButton->isHidden());
        EXPECT_EQ(form.MainButton->text(), "Ok");
        EXPECT_EQ(form.windowTitle(), "Visualizza Cliente");
        form.MainButtonClick();
    };
    OpenRecordEditorForSearched(customers, 1);
    EXPECT_EQ(names, (QStringList{"Rossi", "Verdi"}));
    EXPECT_EQ(counters, (QStringList{"Restano 1", QString()}));
    // On the last element "Ok" has nowhere to go: it is hidden, and closing ends the walk.
    EXPECT_EQ(mainButtonShown, (std::vector<bool>{true, false}));

    // Closing the window on the first element ends the walk there.
    searchChooses({1, 2, 3});
    shows = 0;
    names.clear();
    act = [&](TFormInser& form) {
        names << GetFieldValue(1);
        form.CloseClick();
    };
    OpenRecordEditorForSearched(customers, 1);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(names, QStringList{"Rossi"});
    EXPECT_FALSE(RecordEditorSaved);
}

TEST_F(RecordEditorTest, SearchCaptionAndModeFollowTheCommand)
{
    struct Case {
        int mode;
        QString caption;
        QString mainButton;
        bool allowPhotoInsert;
    };
    const std::vector<Case> cases = {
        {0, "Cliente da Modificare", "&Salva", true},
        {1, "Cliente da Visualizzare", "Ok", false},
        {2, "Cliente da Cancella", "Cancella", false},
    };
    for (const Case& c : cases) {
        QString caption;
        bool photoInsert = false;
        EditorElementSearch = [&](RecArchivio*, const QString& text, bool, bool, bool, bool allowPhoto, bool, bool) {
            caption = text;
            photoInsert = allowPhoto;
            return false;
        };
        OpenRecordEditorForSearched(customers, c.mode);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(photoInsert, c.allowPhotoInsert) << c.mode;
        EXPECT_EQ(RecordEditorForm()->MainButton->text(), c.mainButton);
        EXPECT_EQ(RecordEditorForm()->SalvaItem->text(), c.mainButton);
        EXPECT_EQ(RecordEditorMode(), c.mode);
    }
    EXPECT_EQ(shows, 0);
}

TEST_F(RecordEditorTest, DeleteAllDeletesTheFurtherElementsWithoutShowingThem)
{
    writeCustomersFile();
    searchChooses({1, 2, 3});
    QString caption;
    act = [&](TFormInser& form) {
        EXPECT_FALSE(form.DeleteAllBox->isHidden());
        caption = form.DeleteAllBox->text();
        EXPECT_TRUE(form.LengthLabel->isHidden());
        form.DeleteAllBox->setChecked(true);
        form.MainButtonClick();
    };
    OpenRecordEditorForSearched(customers, 2);
    EXPECT_EQ(caption, "Cancella tutti (3)");
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(RecordEditorSaved);
}

TEST_F(RecordEditorTest, MoreThanSixHundredSelectedIsOneLoggedMassOperation)
{
    for (int code = 4; code <= 601; ++code)
        AddSampleElement(*customers, code, {"Cliente " + QString::number(code)});
    std::vector<int> all;
    for (int code = 1; code <= 601; ++code)
        all.push_back(code);
    searchChooses(all);
    act = [](TFormInser& form) { form.CloseClick(); };
    OpenRecordEditorForSearched(customers, 1);
    EXPECT_EQ(shows, 1);
    // Once in the master-data log, and with its code in the main log.
    EXPECT_EQ(GetSessionLogBuffer(1).count(QStringLiteral("Visualizza Cliente: 601 elementi")), 1);
    const QString log = GetSessionLogBuffer(0);
    EXPECT_EQ(log.count(QStringLiteral("<037> Visualizza Cliente: 601 elementi")), 1) << log.toStdString();

    // 600 is not a mass operation.
    SetSessionLogBuffer(1, QString());
    SetSessionLogBuffer(0, QString());

    all.pop_back();
    searchChooses(all);
    OpenRecordEditorForSearched(customers, 1);
    EXPECT_FALSE((GetSessionLogBuffer(1) + GetSessionLogBuffer(0)).contains("elementi"));
}

// Another station holds the element's lock: nothing is shown and the walk ends.
TEST_F(RecordEditorTest, RefusedNamedLockShowsNothingAndEndsTheWalk)
{
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    ArchiveRootFolder = path("Dati/Archivi/");
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    MultiUserMode = true;
    SetWaitSecondsHandler([](double) {});
    StationCount = 5;
    StationNumber = 2;
    StationName = QStringLiteral("CASSA");
    const QString key = FormatPartyKey(QStringLiteral("RecArc"), AClienti7, 1);
    EXPECT_EQ(key, "RecArc11");
    ASSERT_TRUE(TakeNamedLock(key));
    StationNumber = 1;
    StationName = QStringLiteral("SERVER");

    searchChooses({1, 2});
    dialogs().SetDefaultAnswer(kAnswerNo);  // no retry
    OpenRecordEditorForSearched(customers, 0);
    EXPECT_EQ(shows, 0);
    EXPECT_FALSE(RecordEditorSaved);
    EXPECT_TRUE(dialogs().texts().join("|").contains("risulta occupato")) << dialogs().texts().join("|").toStdString();

    // Viewing takes no lock; neither does an element without a code.
    customers->PE()->CodiceInt = 0;
    act = [](TFormInser& form) { form.CloseClick(); };
    dialogs().Clear();
    EXPECT_FALSE(OpenRecordEditorForElement(customers, customers->PE(), 0, 0, false));
    EXPECT_EQ(shows, 1);
    customers->PE()->CodiceInt = 1;
    EXPECT_FALSE(OpenRecordEditorForElement(customers, customers->PE(), 1, 0, false));
    EXPECT_EQ(shows, 2);
    EXPECT_FALSE(dialogs().texts().join("|").contains("risulta occupato"));
}

// --- Presets ---------------------------------------------------------------------------------------

TEST_F(RecordEditorTest, PresetListsAreWrittenAsPipeLists)
{
    ClearRecordPresets();
    AddRecordPreset("ignorato", 0);
    AddRecordPreset("ignorato", -3);
    AddRecordPresetAt("Mario|Rossi", 1, 0);
    AddRecordPresetAt("Torino", 150, 3);
    EXPECT_EQ(RecordPresetRoles, "1|150|");
    EXPECT_EQ(RecordPresetOffsets, "|3|");
    EXPECT_EQ(RecordPresetValues, "Mario Rossi|Torino|");
    ClearRecordPresets();
    EXPECT_TRUE(RecordPresetRoles.isEmpty() && RecordPresetOffsets.isEmpty() && RecordPresetValues.isEmpty());
}

TEST_F(RecordEditorTest, PresetsFillTheNewElementAndStayForTheCaller)
{
    ClearRecordPresets();
    AddRecordPreset("ignorato", 0);
    AddRecordPresetAt("Torino", 150, 3);             // role without a field: field 3
    AddRecordPreset("Nome molto lungo oltre venti caratteri", 1);
    AddRecordPreset("Via|Roma", 3);                  // field 2
    const QString roles = RecordPresetRoles;
    std::vector<QString> values;
    bool modified = false;
    act = [&](TFormInser&) {
        for (int n = 1; n <= 6; ++n)
            values.push_back(GetFieldValue(n));
        modified = EditorSession.modified;
    };
    OpenRecordEditorForInsert(customers, true, false, nullptr, false, false);
    ASSERT_EQ(shows, 1);
    EXPECT_EQ(values, (std::vector<QString>{"Nome molto lungo olt", "Via Roma", "Torino", "", "", ""}));
    EXPECT_TRUE(modified);
    EXPECT_EQ(RecordPresetRoles, roles);

    // Without applyPresets the lists are ignored; an empty template is an empty record.
    values.clear();
    RecordPresetTemplate.clear();
    OpenRecordEditorForInsert(customers, false, false, nullptr, false, true);
    EXPECT_EQ(values, (std::vector<QString>(6, QString())));

    // A template gives the whole record.
    values.clear();
    RecordPresetTemplate = test::SampleRecord(*customers, {"Gialli", "Via Nuova"});
    OpenRecordEditorForInsert(customers, false, false, nullptr, false, true);
    EXPECT_EQ(values, (std::vector<QString>{"Gialli", "Via Nuova", "", "", "", ""}));
}

TEST_F(RecordEditorTest, InsertShowsThePositionAndTheInsertHelpPage)
{
    QString counter;
    QString caption;
    act = [&](TFormInser& form) {
        counter = form.CounterLabel->isHidden() ? QString() : form.CounterLabel->text();
        caption = form.windowTitle();
    };
    OpenRecordEditorForInsert(customers, false, true, nullptr, false, false);
    EXPECT_EQ(counter, "Ins.pos. 4");
    EXPECT_EQ(caption, "Inserisci Cliente");
    EXPECT_EQ(EditorSession.helpPage, "anagrafica\\inserisci_clienti.html");
    EXPECT_FALSE(RecordEditorForm()->InsertInSuccessionBox->isHidden());

    OpenRecordEditorForInsert(customers, false, false, nullptr, false, false);
    EXPECT_TRUE(RecordEditorForm()->InsertInSuccessionBox->isHidden());
    EXPECT_FALSE(RecordEditorForm()->InsertInSuccessionBox->isChecked());
}

// --- Preparation -----------------------------------------------------------------------------------

TEST_F(RecordEditorTest, CommandsFollowModeAndArchive)
{
    RecArchivio* articles = makeArchive(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
    articles->DAT.TipoArchArticoliOk = true;
    RecArchivio* contacts = makeArchive(ContactsArchive, APersonale78, QStringLiteral("CONTATTI"));
    for (RecArchivio* archive : {customers, articles, contacts})
        archive->DAT.InserCodAutoOk = true;

    struct Case {
        RecArchivio* archive;
        int mode;
        bool allowStatement;
        bool saveAsNew;
        bool statement;
        bool note;
        bool assignCode;
        bool labels;
        bool saveContinue;
    };
    const std::vector<Case> cases = {
        {customers, kEditorInsert, false, false, false, false, true, false, false},
        {customers, kEditorModify, true, true, true, true, true, true, true},
        {customers, kEditorModify, false, true, false, true, true, true, true},
        {customers, kEditorView, true, false, true, true, false, true, false},
        {customers, kEditorDelete, true, false, true, true, false, false, false},
        {articles, kEditorModify, true, true, false, true, true, true, true},
        {contacts, kEditorView, true, false, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        EditorSession.archive = c.archive;
        EditorSession.element = c.archive->PE();
        SetRecordEditorMode(c.mode);
        PrepareRecordEditor(c.allowStatement, false);
        TFormInser* form = RecordEditorForm();
        const std::string where = c.archive->NOME_ARCH7.toStdString() + " mode " + std::to_string(c.mode);
        EXPECT_EQ(form->SaveAsNewAction->isVisible(), c.saveAsNew) << where;
        EXPECT_EQ(!form->StatementButton->isHidden(), c.statement) << where;
        EXPECT_EQ(form->StatementAction->isVisible(), c.statement) << where;
        EXPECT_EQ(!form->NoteButton->isHidden(), c.note) << where;
        EXPECT_EQ(form->AssignNewCodeAction->isVisible(), c.assignCode) << where;
        EXPECT_EQ(form->LabelsAction->isVisible(), c.labels) << where;
        EXPECT_EQ(form->SaveContinueAction->isVisible(), c.saveContinue) << where;
        EXPECT_EQ(!form->HelpViewGroup->isHidden(), c.mode != kEditorInsert) << where;
        EXPECT_EQ(form->StringGridk2->editTriggers() != QAbstractItemView::NoEditTriggers,
                  c.mode == kEditorInsert || c.mode == kEditorModify)
            << where;
    }
    // Hints that name the archive's element.
    EditorSession.archive = customers;
    SetRecordEditorMode(kEditorModify);
    customers->DAT.NUMC_CODICE_AUT = 1;
    PrepareRecordEditor(true, false);
    EXPECT_EQ(RecordEditorForm()->AssignNewCodeAction->toolTip(),
              "Assegna il primo codice disponibile al campo \"Nome\"");
    EXPECT_EQ(RecordEditorForm()->CodeAction->text(), "Calcolo Codice Fiscale");
    EXPECT_EQ(RecordEditorForm()->windowTitle(), "Modifica Cliente");

    // The photo commands need photos; "Carica" also the reserved commands.
    EXPECT_TRUE(RecordEditorForm()->PhotoInsertButton->isHidden() == false);
    EXPECT_FALSE(RecordEditorForm()->PhotoMenu->menuAction()->isVisible());
    customers->DAT.GestFotoOk = true;
    for (bool reserved : {false, true}) {
        ReservedCommandsEnabled = reserved;
        PrepareRecordEditor(true, false);
        EXPECT_TRUE(RecordEditorForm()->PhotoMenu->menuAction()->isVisible());
        EXPECT_EQ(!RecordEditorForm()->PhotoLoadButton->isHidden(), reserved);
    }
    ReservedCommandsEnabled = false;
}

TEST_F(RecordEditorTest, SpecialFieldsByOptionsAndRoles)
{
    customers->DAT.AggiornareCapOk = true;
    customers->DAT.ControllarePivaOk = true;
    MapSampleRoles(*customers, {{9, 6}});
    EditorSession.archive = customers;
    SetRecordEditorMode(kEditorModify);
    PrepareRecordEditor(true, false);
    EXPECT_EQ(EditorSession.townField, 3);
    EXPECT_EQ(EditorSession.vatField, 6);
    EXPECT_EQ(EditorSession.fiscalCodeField, -1);
    EXPECT_EQ(EditorSession.duplicateControlField, -1);

    // The town needs the province or the postal code too; viewing uses none of them.
    MapSampleRoles(*customers, {{5, 0}, {6, 0}});
    PrepareRecordEditor(true, false);
    EXPECT_EQ(EditorSession.townField, -1);
    SetRecordEditorMode(kEditorView);
    PrepareRecordEditor(true, false);
    EXPECT_EQ(EditorSession.vatField, -1);

    // Insert with the VAT/fiscal-code duplicate check: the VAT field controls duplicates.
    customers->DAT.ContrDuplPivaCodFiscOk = true;
    SetRecordEditorMode(kEditorInsert);
    PrepareRecordEditor(false, false);
    EXPECT_EQ(EditorSession.duplicateControlField, 6);
    EXPECT_TRUE(RecordEditorForm()->DuplicateCheckAction->isVisible());
    EXPECT_EQ(GridCellText(RecordEditorForm()->StringGridk2, 5, 1), "* Note");
}

// --- Field grid ------------------------------------------------------------------------------------

TEST_F(RecordEditorTest, RowsMapActiveFieldsAndFieldsOutsideTheArchiveAreIgnored)
{
    customers->DatiCampi[2].CampoAttivoOk_0Ana1Ric_Att[kRecordWindowMode] = false;
    customers->DatiCampi[3].EsisteTabOk = true;
    customers->DAT.CAMPO_EL_CONTR = 1;
    BuildActiveFieldMap(customers, kRecordWindowMode);
    EditorSession.archive = customers;
    EditorSession.element = customers->PE();
    EditorSession.record.s = customers->PE()->STR_ELEM.text();
    SetRecordEditorMode(kEditorModify);
    AssignEditorPages();
    PrepareRecordEditor(true, false);
    FillEditorGrids();

    QTableWidget* grid = RecordEditorForm()->StringGridk2;
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(RecordEditorForm()->StringGridk1->rowCount(), 6);
    EXPECT_EQ(GridCellText(grid, 0, 1), "* Nome");
    EXPECT_EQ(GridCellText(grid, 1, 0), "2 #");
    EXPECT_EQ(GridCellText(grid, 1, 1), "Citta");
    EXPECT_EQ(GridCellText(grid, 1, 2), "Milano");
    EXPECT_EQ(FieldOfRow(1), 3);
    EXPECT_EQ(RowOfField(3), 1);
    EXPECT_EQ(RowOfField(2), -1);

    // The inactive field lives only in the full-record grid.
    EXPECT_EQ(GetFieldValue(2), "Via Roma 1");
    SetFieldValue(2, "Via Milano 5");
    EXPECT_EQ(GridCellText(RecordEditorForm()->StringGridk1, 1, 0), "Via Milano 5");
    SetFieldValue(3, "Pavia");
    EXPECT_EQ(GridCellText(grid, 1, 2), "Pavia");
    EXPECT_EQ(GridCellText(RecordEditorForm()->StringGridk1, 2, 0), "Pavia");
    EXPECT_FALSE(EditorSession.modified);

    for (int n : {0, -1, 7, 240}) {
        SetFieldValue(n, "x");
        EXPECT_EQ(GetFieldValue(n), "") << n;
    }
    for (int row = 0; row < grid->rowCount(); ++row)
        EXPECT_NE(GridCellText(grid, row, 2), "x");

    // A role with no field and no offset writes nothing.
    SetFieldValueByRole("x", 150, 0);
    EXPECT_FALSE(EditorSession.modified);
}

TEST_F(RecordEditorTest, PagesNeedTheOptionFieldsAndTheirSwitch)
{
    customers->DAT.GestNomiPagInsAnagOk = true;
    EditorSession.archive = customers;
    SetRecordEditorMode(kEditorModify);
    AssignEditorPages();
    TFormInser* form = RecordEditorForm();
    EXPECT_FALSE(EditorSession.pagesInUse);
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(form->PageControl->isTabVisible(k)) << k;

    customers->DatiCampi[3].NumPgVis = 1;
    customers->DatiCampi[4].NumPgVis = 1;
    customers->DatiCampi[5].NumPgVis = 2;
    customers->DAT.VisPagInsAnagOk[1] = true;
    customers->DAT.VisPagInsAnagOk[2] = false;
    customers->DAT.NomiPagInsAnag[1] = QStringLiteral("Indirizzo");
    EditorSession.element = customers->PE();
    EditorSession.record.s = customers->PE()->STR_ELEM.text();
    PrepareRecordEditor(true, false);
    AssignEditorPages();
    FillEditorGrids();
    CopyValuesToPages();
    EXPECT_TRUE(EditorSession.pagesInUse);
    EXPECT_TRUE(form->PageControl->isTabVisible(1));
    EXPECT_FALSE(form->PageControl->isTabVisible(2));
    EXPECT_EQ(form->PageControl->tabText(1), "Indirizzo");
    ASSERT_EQ(form->StringGrid_pg1->rowCount(), 2);
    EXPECT_EQ(GridCellText(form->StringGrid_pg1, 0, 1), "Citta");
    EXPECT_EQ(GridCellText(form->StringGrid_pg1, 1, 2), "MI");
    EXPECT_EQ(form->StringGrid_pg1->editTriggers(), form->StringGridk2->editTriggers());

    // Page-dependent commands work on the main page only.
    form->PageControl->setCurrentIndex(1);
    EXPECT_EQ(EditorSession.currentPage, 1);
    EXPECT_FALSE(form->ClearDataAction->isEnabled());
    EXPECT_EQ(CurrentPageGrid(), form->StringGrid_pg1);
    form->PageControl->setCurrentIndex(0);
    EXPECT_TRUE(form->ClearDataAction->isEnabled());
}

// Every page takes what is typed over a clicked cell, as the main page does: real clicks and keys,
// delivered through the window. The value reaches the field's row of the main grid, which the save
// reads, and the page shows it.
TEST_F(RecordEditorTest, EveryPageTakesTypedKeys)
{
    customers->DAT.GestNomiPagInsAnagOk = true;
    const struct {
        int field;
        const char* typed;
    } pages[] = {{2, "Via Nuova 9"}, {4, "PV"}, {5, "27100"}, {6, "Cancello"}, {1, "Neri"}};
    for (int k = 1; k <= 5; ++k) {
        customers->DatiCampi[pages[k - 1].field].NumPgVis = k;
        customers->DAT.VisPagInsAnagOk[k] = true;
    }
    EditorSession.archive = customers;
    EditorSession.element = customers->PE();
    EditorSession.record.s = customers->PE()->STR_ELEM.text();
    SetRecordEditorMode(kEditorModify);
    PrepareRecordEditor(true, false);
    AssignEditorPages();
    FillEditorGrids();
    CopyValuesToPages();
    TFormInser* form = RecordEditorForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        form->PageControl->setCurrentIndex(k);
        QTableWidget* grid = form->PageGridAt(k);
        ASSERT_EQ(grid->rowCount(), 1);
        QApplication::processEvents();
        test::RealClick(grid->viewport(), grid->visualItemRect(grid->item(0, kValueColumn)).center());
        EXPECT_EQ(grid->currentRow(), 0);
        test::RealKeyClicks(grid, QString::fromUtf8(pages[k - 1].typed));
        test::RealKeyClick(grid, Qt::Key_Return);
        QApplication::processEvents();  // the cell editor closes from the event loop
        EXPECT_EQ(GridCellText(grid, 0, kValueColumn), pages[k - 1].typed);
        EXPECT_EQ(GetFieldValue(pages[k - 1].field), pages[k - 1].typed);
    }
    EXPECT_TRUE(EditorSession.modified);
    form->hide();
}

TEST_F(RecordEditorTest, LabelsHelpPanelAndComments)
{
    INF_CAMPI& town = customers->DatiCampi[3];
    town.LHELP = QStringLiteral("Citta#di#residenza");
    town.EsisteTabOk = true;
    town.NFTAB = QStringLiteral("TabCitta");
    town.TpInfo = 3;
    customers->DatiCampi[1].TpInfo = 5;
    ArchiveRootFolder = path("Dati/");
    writeFile("Dati/TabCitta.tab", "MILANO\r\nCapoluogo lombardo\r\n");
    EditorSession.archive = customers;
    EditorSession.element = customers->PE();
    EditorSession.record.s = customers->PE()->STR_ELEM.text();
    SetRecordEditorMode(kEditorModify);
    AssignEditorPages();
    PrepareRecordEditor(true, false);
    FillEditorGrids();
    TFormInser* form = RecordEditorForm();
    form->StringGridk2->setCurrentCell(2, kValueColumn);
    RefreshFieldLabels();
    EXPECT_EQ(form->HelpLabel->text(), "Citta di residenza [3]");
    EXPECT_EQ(form->LengthLabel->text(), "Lung. 6/15");
    EXPECT_EQ(FieldTableComment(3, 2), "Milano    ---> Capoluogo lombardo");
    EXPECT_EQ(form->TableLabel->text(), "Milano    ---> Capoluogo lombardo");

    // The length label beeps only while the text grows past the field.
    const int beeps = dialogs().beeps();
    SetGridCellText(form->StringGridk2, 2, kValueColumn, QString(16, 'a'));
    RefreshLengthLabel();
    SetGridCellText(form->StringGridk2, 2, kValueColumn, QString(17, 'a'));
    RefreshLengthLabel();
    SetGridCellText(form->StringGridk2, 2, kValueColumn, QString(16, 'a'));
    RefreshLengthLabel();
    EXPECT_EQ(dialogs().beeps() - beeps, 2);
    EXPECT_TRUE(form->LengthLabel->autoFillBackground());
    EXPECT_EQ(form->LengthLabel->palette().color(QPalette::Window), QColor(0, 0xFF, 0xFF));

    // "info" lists the marked fields, the two-line ones with the value on its own line.
    SetGridCellText(form->StringGridk2, 2, kValueColumn, "Milano");
    form->HelpViewGroup->setItemIndex(kHelpViewInfo);
    RefreshHelpPanel();
    EXPECT_EQ(form->HelpText->toPlainText(), "Nome: Rossi\n \nCitta: \nMilano");
    EXPECT_EQ(form->SidePages->tabText(form->SidePages->indexOf(form->HelpPage)), "Info");

    // "help" shows the field's information file, and nothing without one; "dato" shows the value.
    form->HelpViewGroup->setItemIndex(kHelpViewHelp);
    town.NFINF = QStringLiteral("InfoCitta");
    const QString helpFile = GetHelpFolderFile(QStringLiteral("InfoCitta.rtf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(helpFile).absolutePath()));
    {
        QFile file(helpFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi Comune di residenza\\par}");
    }
    RefreshHelpPanel();
    EXPECT_EQ(form->HelpText->toPlainText().trimmed(), "Comune di residenza");
    QFile::remove(helpFile);
    RefreshHelpPanel();
    EXPECT_TRUE(form->HelpText->toPlainText().isEmpty());

    // A name reaching out of the help folder (from a structure file) is refused, with a message.
    writeFile("Segreto.rtf", "{\\rtf1\\ansi riservato\\par}");
    for (const char* name : {"../Segreto", "..\\Segreto", "C:Segreto", ".."}) {
        SCOPED_TRACE(name);
        dialogs().Clear();
        town.NFINF = QString::fromLatin1(name);
        RefreshHelpPanel();
        EXPECT_TRUE(form->HelpText->toPlainText().isEmpty());
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Nome file \"%1\" non valido").arg(name)));
    }
    // The same name through "Informazioni sul campo": refused the same way, nothing opened.
    test::ExpectNoModalForm();
    form->StringGridk2->setCurrentCell(2, kValueColumn);
    town.NFINF = QStringLiteral("../Segreto");
    dialogs().Clear();
    ShowFieldInformation();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Nome file \"../Segreto\" non valido")));
    InstallModalFormRunner(nullptr);
    town.NFINF.clear();
    form->HelpViewGroup->setItemIndex(kHelpViewDato);
    RefreshHelpPanel();
    EXPECT_EQ(form->HelpText->toPlainText(), "Milano");
}

// --- Window ----------------------------------------------------------------------------------------

TEST_F(RecordEditorTest, DefaultPlacementBySizeOfArchiveAndScreen)
{
    struct Case {
        int rows;
        QSize screen;
        bool tall;
        EditorPlacement expected;  // width, height, top, left, side panel, minimum height
    };
    const std::vector<Case> cases = {
        {5, {1280, 1024}, false, {799, 392, 316, 240, 290, 392}},
        {5, {1280, 1024}, true, {799, 504, 260, 240, 290, 504}},
        {100, {1280, 1024}, false, {799, 922, 51, 240, 290, 392}},
        {10, {640, 480}, false, {639, 392, 44, 0, 232, 392}},
    };
    for (const Case& c : cases) {
        const EditorPlacement p = ComputeDefaultEditorPlacement(c.rows, 20, c.screen, c.tall);
        EXPECT_EQ(p.width, c.expected.width) << c.rows;
        EXPECT_EQ(p.height, c.expected.height) << c.rows;
        EXPECT_EQ(p.top, c.expected.top) << c.rows;
        EXPECT_EQ(p.left, c.expected.left) << c.rows;
        EXPECT_EQ(p.sidePanel, c.expected.sidePanel) << c.rows;
        EXPECT_EQ(p.minimumHeight, c.expected.minimumHeight) << c.rows;
    }
    // A saved side panel below 260 becomes 36.25 % of the form, rounded half to even.
    EXPECT_EQ(SavedSidePanelWidth(300, 800), 300);
    EXPECT_EQ(SavedSidePanelWidth(259, 800), 290);
    EXPECT_EQ(SavedSidePanelWidth(100, 680), 246);  // 246.5
    EXPECT_EQ(SavedSidePanelWidth(100, 760), 276);  // 275.5
}

TEST_F(RecordEditorTest, ColumnWidthsFitTheTextsWithinTheirShare)
{
    const EditorColumnWidths fit = ComputeEditorColumnWidths(500, 20, 80);
    EXPECT_EQ(fit.number, 26);
    EXPECT_EQ(fit.name, 86);
    EXPECT_EQ(fit.value, 500 - 26 - 86 - 1);
    // 36 % of 300 is 108: the name gets what the number left.
    const EditorColumnWidths narrow = ComputeEditorColumnWidths(300, 20, 200);
    EXPECT_EQ(narrow.name, 108 - 26);
    EXPECT_EQ(ComputeEditorColumnWidths(300, 0, 0).number, 9);
}

TEST_F(RecordEditorTest, ShowStartsOnTheSecondRowAndClosingSavesThePlacement)
{
    int row = -1;
    act = [&](TFormInser& form) {
        row = form.StringGridk2->currentRow();
        form.CloseClick();
    };
    EXPECT_FALSE(OpenRecordEditorForElement(customers, customers->PE(), 1, 0, false));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(RecordEditorForm()->PlacementKey(), "FormInser-2");
}

TEST_F(RecordEditorTest, ClosingWithChangesAsksToSave)
{
    struct Case {
        int answer;
        bool closed;
        bool saved;
    };
    const std::vector<Case> cases = {{kAnswerYes, true, true}, {kAnswerNo, true, false}, {kAnswerCancel, false, false}};
    // Yes saves for real.
    writeCustomersFile();
    for (const Case& c : cases) {
        bool closed = false;
        act = [&](TFormInser& form) {
            EditorSession.modified = true;
            dialogs().QueueAnswer(c.answer);
            form.CloseClick();
            closed = !form.isVisible();
        };
        dialogs().Clear();
        const bool saved = OpenRecordEditorForElement(customers, customers->PE(), 0, 0, false);
        EXPECT_EQ(closed, c.closed) << c.answer;
        EXPECT_EQ(saved, c.saved) << c.answer;
        ASSERT_EQ(dialogs().shown().size(), 1u) << c.answer;
    }

    // Viewing, or a protected main button, never asks.
    for (int mode : {kEditorView, kEditorModify}) {
        act = [&](TFormInser& form) {
            EditorSession.modified = true;
            if (mode == kEditorModify) {
                form.ProtectBox->setChecked(true);
                ApplySaveProtection();
                EXPECT_FALSE(form.SalvaItem->isEnabled());
            }
            form.CloseClick();
        };
        dialogs().Clear();
        OpenRecordEditorForElement(customers, customers->PE(), mode, 0, false);
        EXPECT_TRUE(dialogs().shown().empty()) << mode;
    }
}

TEST_F(RecordEditorTest, ReloadedArchiveDuringACallDropsTheElement)
{
    ELEM* second = customers->PE()->Psucc;
    struct Case {
        const char* what;
        std::function<void()> reload;
        bool warned;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, false},
        {"code changed", [second] { second->CodiceInt = 99; }, true},
        {"element freed", [this, second] { customers->Elements.remove(second); }, true},
    };
    for (const Case& c : cases) {
        ELEM* cursorDuringCall = nullptr;
        ELEM* after = nullptr;
        act = [&](TFormInser&) {
            customers->PElemtr = nullptr;
            WrapEditorCall([&] {
                cursorDuringCall = customers->PElemtr;
                c.reload();
            });
            after = EditorSession.element;
        };
        dialogs().Clear();
        OpenRecordEditorForElement(customers, second, 1, 0, false);
        EXPECT_EQ(cursorDuringCall, second) << c.what;
        EXPECT_EQ(after == nullptr, c.warned) << c.what;
        EXPECT_EQ(customers->PElemtr, after) << c.what;
        EXPECT_EQ(dialogs().texts().join("|").contains(
                      "L’archivio è stato ricaricato, uscire immediatamente da questa finestra senza salvare"),
                  c.warned)
            << c.what;
    }
}

TEST_F(RecordEditorTest, OptionsGoBackToTheirStores)
{
    customers->DAT.TpVisHelpIns = 0;
    act = [](TFormInser& form) {
        form.SignalSaveBox->setChecked(false);
        form.HelpViewGroup->setItemIndex(kHelpViewInfo);
        form.CloseClick();
    };
    OpenRecordEditorForElement(customers, customers->PE(), 0, 0, false);
    EXPECT_EQ(customers->DAT.TpVisHelpIns, kHelpViewInfo);
    EXPECT_TRUE(QFile::exists(GetStationOptionsFileName(customers)));
    OpenRecordEditorForElement(customers, customers->PE(), 1, 0, false);
    EXPECT_FALSE(RecordEditorForm()->SignalSaveBox->isChecked());
}

}  // namespace
}  // namespace zel
