/*
 * Checks how ticks on an archive's fields become activation flags, files on disk and the state of
 * the TFormArcAtt dialog. Small archives are built in memory; their entries form a list, and a
 * vector of ticks runs parallel to that list. Levels and profiles change the ticks, and storing
 * them writes one pair of flags per field, for the record window and for the search, plus a file.
 * The code reads program globals such as ArchiveRootFolder and MultiUserMode, so the fixture sets
 * the folder and the parameter defaults before each test body runs.
 */
#include "shell/field_activation.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/radio_group.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <set>

namespace zel {
namespace {

// An articles archive whose fields carry the roles named, one field per role, plus a mandatory
// field without role.
ArchiveDescriptor articlesWithRoles(const std::vector<int>& roles)
{
    // Field numbers start at 1 and the role table holds the field number. With roles {1, 3}, role
    // 1 points to field 1, role 3 to field 2, and Obbligo becomes field 3; in a tick vector the
    // same fields sit at 0, 1 and 2.
    ArchiveDescriptor archive = test::MakeTestArchive({}, AArticoli78, QStringLiteral("ARTICOLI"));
    archive->NUMARCH = 3;
    archive->TP_ARC = 2;
    int n = 0;
    for (int role : roles) {
        INF_CAMPI& field = archive->DatiCampi[++n];
        field.NomeCampo = QStringLiteral("Ruolo %1").arg(role);
        // Fields of five characters laid end to end: field 1 starts at 1, field 2 at 6, field 3 at
        // 11, so none overlap.
        field.InizioCampo = n * 5 - 4;
        field.LunghCampo = 5;
        archive->DAT.CorrCampiDef3[role] = n;
    }
    INF_CAMPI& mandatory = archive->DatiCampi[++n];
    mandatory.NomeCampo = QStringLiteral("Obbligo");
    mandatory.InizioCampo = n * 5 - 4;
    mandatory.LunghCampo = 5;
    // This value makes the field mandatory, which adds " (obbligatorio)" to its entry text. Having
    // no role, the field can stay in the minimal level only through this.
    mandatory.MODIF = 3;
    archive->Arita = n;
    return archive;
}

// Turns ticks into entry names, so that expectations name fields instead of positions. A set drops
// duplicates, so comparing its size with a field count needs entries with distinct texts.
std::set<QString> ticked(const RecArchivio* archive, const std::vector<bool>& ticks)
{
    std::set<QString> names;
    const QStringList entries = FieldActivationEntries(archive);
    for (size_t i = 0; i < ticks.size(); ++i)
        if (ticks[i])
            names.insert(entries[qsizetype(i)]);
    return names;
}

class FieldActivationTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because path() below builds on the program folder it
        // prepares.
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its archive folder.
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
    }
};

TEST_F(FieldActivationTest, CounterTextSaysHowManyFieldsAreActive)
{
    // The three wordings are none, exactly one and several; the last vector has three ticks among
    // four entries and gives 3.
    EXPECT_EQ(FieldActivationCounterText({false, false}), "Attenzione! Nessun campo attivato");
    EXPECT_EQ(FieldActivationCounterText({false, true}), "Attivato un solo campo");
    EXPECT_EQ(FieldActivationCounterText({true, true, false, true}), "Attivati 3 campi");
}

TEST_F(FieldActivationTest, MinimaOnArticlesKeepsMandatoryFieldsAndTheBasicRoles)
{
    const std::vector<int> roles{1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 22, 28, 31, 48, 54};
    ArchiveDescriptor archive = articlesWithRoles(roles);
    for (const bool production : {false, true}) {
        ProductionModuleOn = production;
        // Everything starts ticked, so the minimal level has to clear ticks as well as set them:
        // of 16 fields, 8 stay on, or 9 with the production module, which adds role 48.
        std::vector<bool> ticks(size_t(archive->Arita), true);
        int prices = 0;
        ApplyFieldActivationLevel(archive.get(), kLevelMinimal, ticks, prices);
        std::set<QString> expected{"Ruolo 1", "Ruolo 2", "Ruolo 3", "Ruolo 6", "Ruolo 22", "Ruolo 28", "Ruolo 54",
                                   "Obbligo (obbligatorio)"};
        if (production)
            expected.insert("Ruolo 48");
        EXPECT_EQ(ticked(archive.get(), ticks), expected) << production;
        EXPECT_EQ(prices, 1);
    }
    // "Media" takes three prices and the roles of its level; "Completa" everything.
    std::vector<bool> ticks(size_t(archive->Arita), false);
    // This time all ticks start off, so the level must switch fields on by itself.
    // ProductionModuleOn is still true from the last pass of the loop.
    int prices = 0;
    ApplyFieldActivationLevel(archive.get(), kLevelMedium, ticks, prices);
    EXPECT_EQ(prices, 3);
    const std::set<QString> medium = ticked(archive.get(), ticks);
    for (const char* name : {"Ruolo 5", "Ruolo 7", "Ruolo 8", "Ruolo 12", "Ruolo 16", "Ruolo 31"})
        EXPECT_TRUE(medium.count(name)) << name;
    EXPECT_FALSE(medium.count("Ruolo 4"));
    ApplyFieldActivationLevel(archive.get(), kLevelComplete, ticks, prices);
    EXPECT_EQ(ticked(archive.get(), ticks).size(), size_t(archive->Arita));
}

TEST_F(FieldActivationTest, TheSearchViewCanStoreAMandatoryFieldInactiveOnlyThere)
{
    ArchiveDescriptor archive = articlesWithRoles({1, 3});
    // Both flags start on in all three fields, so a flag found off later was switched off by the
    // store.
    for (int n = 1; n <= archive->Arita; ++n)
        archive->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    // The third tick belongs to Obbligo, after the fields of roles 1 and 3. In the flag pairs,
    // index 0 is the record window and index 1 the search, so only index 1 may change here.
    StoreFieldActivation(archive.get(), kActivationSearch, {true, false, false});
    const INF_CAMPI& mandatory = archive->DatiCampi[3];
    EXPECT_FALSE(mandatory.CampoAttivoOk_0Ana1Ric_Att[1]);
    EXPECT_FALSE(mandatory.CampoAttivoOk_0Ana1Ric_Def[1]);
    EXPECT_TRUE(mandatory.CampoAttivoOk_0Ana1Ric_Att[0]);
    EXPECT_EQ(archive->DAT.TpAttivaCampi, kActivationSearch);
    // The record window keeps a mandatory field on whatever its tick.
    StoreFieldActivation(archive.get(), kActivationRecordWindow, {false, false, false});
    // The same three unticked entries give different results: Obbligo stays on because it is
    // mandatory, while field 1 goes off.
    EXPECT_TRUE(mandatory.CampoAttivoOk_0Ana1Ric_Att[0]);
    EXPECT_FALSE(archive->DatiCampi[1].CampoAttivoOk_0Ana1Ric_Att[0]);
    EXPECT_TRUE(archive->DatiCampi[1].CampoAttivoOk_0Ana1Ric_Att[1]);  // the search is left alone
    EXPECT_TRUE(fileExists(QStringLiteral("Dati/Archivi/ARTICOLI.A1K")));
}

TEST_F(FieldActivationTest, PerUserActivationWritesOnlyTheUsersFile)
{
    ArchiveDescriptor archive = articlesWithRoles({1, 3});
    // The shared flags start on, so that a store which wrongly wrote them too would show as a
    // change.
    for (int n = 1; n <= archive->Arita; ++n)
        archive->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Def = {true, true};
    MultiUserMode = true;
    PerUserFieldActivation = true;
    StoreFieldActivation(archive.get(), kActivationBoth, {false, true, false});
    // Back to single-user at once, before the expectations, since the mode is a global that later
    // code reads.
    MultiUserMode = false;
    EXPECT_FALSE(archive->DatiCampi[1].CampoAttivoOk_0Ana1Ric_Att[0]);
    EXPECT_TRUE(archive->DatiCampi[1].CampoAttivoOk_0Ana1Ric_Def[0]);  // shared flags untouched
    EXPECT_FALSE(fileExists(QStringLiteral("Dati/Archivi/ARTICOLI.A1K")));
    const QStringList written = QDir(path("Dati/Sys")).entryList({QStringLiteral("ARTICOLI*_c.Dat")}, QDir::Files);
    EXPECT_EQ(written.size(), 1);
}

TEST_F(FieldActivationTest, ProfilesRoundTripIgnoringCaseAndUnknownEntries)
{
    const QStringList entries{"Codice", "Descrizione", "Note (obbligatorio)"};
    const QString file = path("Dati/Archivi/Base.paa");
    ASSERT_TRUE(SaveFieldActivationProfile(file, entries, {true, false, true}));
    // A profile is plain text with two lines per entry, the entry text and then S or N, each ended
    // by CR LF.
    EXPECT_EQ(readFile(QStringLiteral("Dati/Archivi/Base.paa")), "Codice\r\nS\r\nDescrizione\r\nN\r\nNote (obbligatorio)\r\nS\r\n");

    // Three pairs: a known entry in other capitals with a small s, a name not in the list, and an
    // empty name. Only the first may tick something.
    writeFile(QStringLiteral("Dati/Archivi/Altro.paa"), "DESCRIZIONE\r\ns\r\nSconosciuto\r\nS\r\n\r\nS\r\n");
    std::vector<bool> ticks{false, false, false};
    ASSERT_TRUE(LoadFieldActivationProfile(path("Dati/Archivi/Altro.paa"), entries, ticks));
    EXPECT_EQ(ticks, (std::vector<bool>{false, true, false}));
    // The ticks still hold {false, true, false}, so this load must also clear one: the N of
    // Descrizione switches the second tick off.
    ASSERT_TRUE(LoadFieldActivationProfile(file, entries, ticks));
    EXPECT_EQ(ticks, (std::vector<bool>{true, false, true}));
    // A profile that cannot be read changes nothing.
    EXPECT_FALSE(LoadFieldActivationProfile(path("Dati/Archivi/Manca.paa"), entries, ticks));
    EXPECT_EQ(ticks, (std::vector<bool>{true, false, true}));
}

TEST_F(FieldActivationTest, SalvaConNomeAsksBeforeOverwritingAProfile)
{
    ArchiveDescriptor archive = articlesWithRoles({1, 3});
    PersonalisationFlag(381) = true;  // the platform's file dialogs
    FileDialogRequest asked;
    // The chooser captures locals of this test by reference, so it must be removed before they go
    // out of scope.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        asked = request;
        return path("Dati/Archivi/Ridotta.paa");
    });
    // Written before the form is prepared, so the profile list already counts it and the save
    // meets an existing file.
    writeFile(QStringLiteral("Dati/Archivi/Ridotta.paa"), "old");
    TFormArcAtt form;
    form.PrepareFieldActivation(archive.get());
    EXPECT_EQ(form.ListBox_Profili->count(), 1);
    // The answer is queued before the click, because the question is asked and answered while the
    // click handler runs.
    dialogs().QueueAnswer(kAnswerNo);
    form.Button_SalvaNomeClick();
    EXPECT_EQ(asked.title, "Salva Personalizzazione Anagrafica");
    EXPECT_EQ(readFile(QStringLiteral("Dati/Archivi/Ridotta.paa")), "old");
    dialogs().QueueAnswer(kAnswerYes);
    form.Button_SalvaNomeClick();
    EXPECT_TRUE(readFile(QStringLiteral("Dati/Archivi/Ridotta.paa")).startsWith("Ruolo 1\r\n"));
    EXPECT_EQ(form.LoadedProfile, path("Dati/Archivi/Ridotta.paa"));
    InstallFileDialogChooser(nullptr);
}

TEST_F(FieldActivationTest, TheDialogTicksByTopicTogglesAllAndCountsTypedTicks)
{
    ArchiveDescriptor customers = test::MakeTestArchive({{"Nome"}, {"Fatturato"}, {"Saldo"}, {"Categoria A"}, {"Note"}},
                                                        AClienti7, QStringLiteral("CLIENTI"));
    customers->DatiCampi[1].MODIF = 3;
    // Roles 1, 11, 14 and 22 point to fields 1 to 4; Note, field 5, has no role, so no topic box
    // can reach it through one.
    customers->DAT.CorrCampiDef3[1] = 1;
    customers->DAT.CorrCampiDef3[11] = 2;
    customers->DAT.CorrCampiDef3[14] = 3;
    customers->DAT.CorrCampiDef3[22] = 4;
    // Only field 2, Fatturato, starts off in the record window, hence the four active fields
    // counted below.
    for (int n = 1; n <= customers->Arita; ++n)
        customers->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {n != 2, true};
    writeFile(QStringLiteral("Dati/Archivi/Ridotta.pac"), "x");

    TFormArcAtt form;
    form.PrepareFieldActivation(customers.get());
    // isVisible is true only once the window itself is shown, so this must come before the
    // visibility checks.
    form.show();
    EXPECT_EQ(form.windowTitle().left(29), "Personalizzazione Anagrafica ");
    EXPECT_EQ(form.CheckListBox1->item(0)->text(), "Nome (obbligatorio)");
    EXPECT_EQ(form.Label_Conta->text(), "Attivati 4 campi");
    EXPECT_EQ(form.ListBox_Profili->count(), 1);
    EXPECT_TRUE(form.CheckBox_Fatturato->isVisible());
    EXPECT_FALSE(form.CheckBox_Fatturato->isChecked());  // its first role's field is off
    EXPECT_TRUE(form.CheckBox_AnalisiCli->isVisible());
    EXPECT_FALSE(form.CheckBox_Destinazione->isVisible());  // no goods destination field
    EXPECT_FALSE(form.Label_GestireCli->isVisible());
    EXPECT_FALSE(form.CheckBox_PerUtente->isVisible());  // single-user

    // A real click on the turnover box switches both turnover fields on.
    test::RealClick(form.CheckBox_Fatturato, QPoint(6, form.CheckBox_Fatturato->height() / 2));
    // The click ticks field 2 and leaves field 3 ticked, although the box had shown unchecked
    // while field 3 was on.
    EXPECT_EQ(form.Ticks(), (std::vector<bool>{true, true, true, true, true}));

    // Space on the current entry unticks it, as the user types it.
    form.CheckListBox1->setFocus();
    // Rows count from 0, so row 4 is Note, field 5.
    form.CheckListBox1->setCurrentRow(4);
    test::RealKeyClick(form.CheckListBox1, Qt::Key_Space);
    EXPECT_FALSE(form.Ticks()[4]);
    // The text equals the one at opening but the fields differ: 1, 3, 4 and 5 then, 1 to 4 now.
    EXPECT_EQ(form.Label_Conta->text(), "Attivati 4 campi");

    test::RealClick(form.Button_AttivaCli);
    EXPECT_EQ(form.Label_Conta->text(), "Attivati 5 campi");
    EXPECT_EQ(form.Button_AttivaCli->text(), "Disattiva tutti");
    // With everything ticked the button clears all, the mandatory Nome included; the dialog's
    // ticks do not force it on.
    test::RealClick(form.Button_AttivaCli);
    EXPECT_EQ(form.Label_Conta->text(), "Attenzione! Nessun campo attivato");
    EXPECT_EQ(form.Button_AttivaArt->text(), "Attiva tutti");
    form.close();
}

}  // namespace
}  // namespace zel
