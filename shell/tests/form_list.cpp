// The forms of the program for the form check (real clicks reach every button, the window fits the
// screen): the main window and every shared form the start-up creates, as the start-up lists them.
#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "shell/archive_duplicate.h"
#include "shell/article_import.h"
#include "shell/backup_dialog.h"
#include "shell/archive_parameters.h"
#include "shell/company_list_form.h"
#include "shell/company_list_page.h"
#include "shell/company_settings_form.h"
#include "shell/data_copy.h"
#include "shell/field_activation.h"
#include "shell/integrity_check.h"
#include "shell/new_archive.h"
#include "shell/text_import.h"
#include "shell/main_window.h"
#include "core/startup_forms.h"
#include "shell/program_services.h"
#include "shell/startup_actions.h"
#include "shell/support_folder.h"
#include "shell/system_settings.h"
#include "testsupport/form_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QDir>
#include <QStackedWidget>

#include <vector>

namespace zel {
namespace {

// Builds the main window with the start-up's outside actions replaced by empty ones, so creating
// it for the check opens no workspace, asks for no login and runs no backup. The parameter
// defaults come first and the hooks next, because both must be in place when FormCreate runs.
QWidget* MainWindow()
{
    SetSystemParameterDefaults();
    SetPersonalisationDefaults();
    SetSharedPersonalisationDefaults();
    // This is a reference to the program's own hooks, so the replacements stay in force after this
    // function returns.
    StartupActionServiceHooks& hooks = StartupActionServices();
    hooks.StartWorkspace = [] {};
    hooks.CloseWorkspace = [] {};
    hooks.LogMainEvent = [](const QString&, int) {};
    // Login answers true, as a user who got in would, and the export below reports success in the
    // same way.
    hooks.Login = [](bool) { return true; };
    hooks.IntegrityCheck = [](int) {};
    hooks.PeriodicBackup = [](int) {};
    hooks.EcommerceExport = [](bool, bool) { return true; };
    hooks.DueDateBook = [](bool, bool, int) {};
    hooks.ShowAboutBox = [] {};
    hooks.RewriteParameterFiles = [] {};
    hooks.RewriteDueDateBooks = [] {};
    auto* form = new TForm1;
    StartInfo info;
    // The file name is appended directly, so BaseFolder has to end with a separator.
    info.executablePath = BaseFolder + QStringLiteral("zel10");
    info.lockFolder = BaseFolder;
    // A fixed time of 9:00 keeps the window from depending on the hour at which the check runs.
    info.timeOfDay = [] { return QTime(9, 0); };
    form->FormCreate(info);
    return form;
}

// A shared form of the start-up: created by its own routine, found by its name.
QWidget* SharedForm(const QString& name)
{
    // The create routine hands nothing back here, so the form is looked up afterwards among the
    // top-level widgets. An unknown name, or a form that does not appear under the expected object
    // name, ends in a null pointer.
    for (const StartupForm& shared : StartupForms()) {
        if (shared.name != name)
            continue;
        shared.create();
        // The object name is the class name without its first letter: TFormArcAtt is looked up as
        // FormArcAtt. A form whose object name departs from this is not found.
        const QString objectName = name.mid(1);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == objectName)
                return widget;
        }
    }
    return nullptr;
}

std::vector<test::ListedForm> ListedStartupForms()
{
    // The subsystems register their shared forms when their services are installed.
    InstallProgramServices();
    std::vector<test::ListedForm> forms;
    // The main window has a function of its own, since it needs start information and is not
    // created by a shared routine.
    forms.push_back({QStringLiteral("TForm1"), MainWindow});
    for (const StartupForm& shared : StartupForms()) {
        const QString name = shared.name;
        // The name is captured by value, because the lambda runs after this loop has ended. Until
        // then no form exists; the list holds only the way to make it.
        forms.push_back({name, [name] { return SharedForm(name); }, true});
    }
    return forms;
}

// An object at namespace scope is built during static initialisation, when a QApplication cannot
// be counted on. Building the list must therefore create no widget; that is left to the functions
// stored in it.
const test::FormListing startupForms{ListedStartupForms()};

// The settings dialog once per page, so that the buttons of every page meet the check.
std::vector<test::ListedForm> SystemSettingsPages()
{
    std::vector<test::ListedForm> forms;
    // Each code gives one entry with a fresh form, named after it, such as "TFormDatSys page 41".
    // A code left out of this list means a page whose buttons are not checked here.
    for (int code : {10, 11, 12, 20, 30, 31, 40, 41, 50, 51, 60, 70, 71, 72, 80, 81, 82, 83, 90, 91, 92, 93, 100, 101}) {
        forms.push_back({QStringLiteral("TFormDatSys page %1").arg(code), [code] {
                             // The defaults are set again inside the function and not once for the
                             // list, because the globals are shared and an earlier form may have
                             // left them changed. The settings that follow must come after them,
                             // or the defaults could undo them.
                             SetSystemParameterDefaults();
                             SetPersonalisationDefaults();
                             // Every control of the pages shows: the dates and the reserved button too.
                             LastBackupDays = {MakeDateKey35(1, 3, 2026), MakeDateKey35(2, 3, 2026), 0};
                             ReservedCommandsEnabled = true;
                             // The groups that follow a box show too.
                             CashAccountingVat = true;
                             CustomWindowColour = true;
                             CustomDimensionNames = true;
                             auto* form = new TFormDatSys;
                             // The order matters: the tree and pages are built, then filled from
                             // the globals set above, and only then is the wanted page brought to
                             // the front.
                             form->BuildSystemSettingsTree(false, true);
                             form->LoadSystemSettingsPages();
                             form->ShowSettingsPage(code);
                             return static_cast<QWidget*>(form);
                         }});
    }
    // The folders page with paths longer than the page is wide: they wrap, nothing is cut.
    forms.push_back({QStringLiteral("TFormDatSys page 41 long folders"), [] {
                         SetSystemParameterDefaults();
                         SetPersonalisationDefaults();
                         auto* form = new TFormDatSys;
                         form->BuildSystemSettingsTree(false, true);
                         form->LoadSystemSettingsPages();
                         // This root alone is 70 characters long; with "/Dati/" it comes to 76 and
                         // with "/programma/" to 81.
                         const QString deep = QStringLiteral("/srv/negozio/condivisa/amministrazione/zel10-dati-del-negozio-centrale");
                         // Called after the pages are loaded, so that the long paths are what the
                         // page shows in the end, and not the folders of the running program.
                         form->ShowProgramFolders(deep + QStringLiteral("/Dati/"), deep + QStringLiteral("/programma/"));
                         form->ShowSettingsPage(41);
                         return static_cast<QWidget*>(form);
                     }});
    return forms;
}

// The functions in this list capture plain values only, so they can be called at any later time
// and in any order.
const test::FormListing settingsForms{SystemSettingsPages()};

// The field activation of an archive with every topic box shown; the archive lives for the run.
QWidget* FieldActivationForm(Tarchivio kind)
{
    // One slot per kind, because the form is given a bare pointer and the archive has to outlive
    // this function. Articles and customers do not replace each other, but a second call for the
    // same kind refills its slot, so an earlier form of that kind must be finished with by then.
    static ArchiveDescriptor archives[2];
    ArchiveDescriptor& archive = archives[kind == AArticoli78 ? 0 : 1];
    archive = test::MakeTestArchive({{"Codice"}, {"Nome"}, {"Fatturato"}, {"Categoria"}, {"Destinazione"}, {"Taglia"},
                                     {"Provvigione"}, {"Impegnata"}, {"Prezzo 1"}, {"Prezzo 2"}},
                                    kind, kind == AArticoli78 ? QStringLiteral("ARTICOLI") : QStringLiteral("CLIENTI"));
    // Runs parallel to the ten names above: the third role, 11, goes to field 3, Fatturato, and
    // the ninth, 6, to Prezzo 1. A name added or moved there needs the same change here and in the
    // loop's limit.
    const int roles[] = {1, 3, 11, 22, 25, 50, 43, 47, 6, 7};
    for (int n = 1; n <= 10; ++n)
        archive->DAT.CorrCampiDef3[roles[n - 1]] = n;
    archive->DatiCampi[1].MODIF = 3;
    // Multi-user mode is on only while the form is prepared, so that the per-user box, hidden for
    // a single user, shows too. It is switched off again so that the forms created next start as
    // single-user.
    MultiUserMode = true;
    auto* form = new TFormArcAtt;
    form->PrepareFieldActivation(archive.get());
    MultiUserMode = false;
    return form;
}

// A small customers archive for the import dialog, with no automatic parameters.
RecArchivio* ImportArchive()
{
    // The archive is built on the first call and shared by the four import entries, which receive
    // a bare pointer to it; being static, it outlives their forms.
    static ArchiveDescriptor archive;
    if (!archive) {
        NewArchiveDescriptor(archive, AClienti7, QStringLiteral("PROVA"));
        archive->DAT.NomeElementi2p = QStringLiteral("Clienti");
        archive->Arita = 3;
        const char* names[] = {"Codice", "Nome", "Citta"};
        for (int n = 1; n <= 3; ++n) {
            archive->DatiCampi[n].NomeCampo = QString::fromLatin1(names[n - 1]);
            // Three fields of 20 characters side by side, starting at 1, 21 and 41, so a record
            // takes 60 characters.
            archive->DatiCampi[n].InizioCampo = 20 * (n - 1) + 1;
            archive->DatiCampi[n].LunghCampo = 20;
        }
    }
    // Done on each call and not only when the archive is built, so a parameter name left by one
    // import form does not reach the next.
    TextImportParameterName(archive.get()).clear();
    return archive.get();
}

// A title starts with the class and, where one class is listed more than once, goes on with the
// state shown. Each entry makes its own form, so a state set in one does not carry over to the
// next, apart from globals.
const test::FormListing utilityForms{
    {QStringLiteral("TFormSavPer"), [] {
         SetSystemParameterDefaults();
         auto* form = new TFormSavPer;
         form->PrepareBackupDialog();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormSavPer periodic folders"), [] {
         SetSystemParameterDefaults();
         auto* form = new TFormSavPer;
         form->PrepareBackupDialog();
         form->ShowPeriodicFoldersBox->setChecked(true);
         // Setting a box from code does not emit Qt's clicked signal, so the controls that depend
         // on it are brought up to date by an explicit call.
         form->UpdateBackupModeControls();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormInvDat"), [] {
         auto* form = new TFormInvDat;
         form->PrepareSupportForm(QStringLiteral("InvioDati-25-12-2026"), 2026);
         form->InvoicesBox->setChecked(true);
         // Refreshed after the box is ticked, so that the form is checked in the state that
         // follows from the invoices being included.
         form->RefreshSupportForm();
         return static_cast<QWidget*>(form);
     }},
    // The data copy with every group shown: export with documents, restore with the options.
    {QStringLiteral("TFormCpxPer export"), [] {
         SetSystemParameterDefaults();
         SetPersonalisationDefaults();
         // Set after the defaults, so that they cannot replace it, and before the form is made, so
         // that the form sees it.
         EditionCode = 1;
         auto* form = new TFormCpxPer;
         form->PrepareDataCopy(false, QStringLiteral("Esporta"), QStringLiteral("SSSSSSSSSSSSNS0NS"));
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormCpxPer restore"), [] {
         SetSystemParameterDefaults();
         SetPersonalisationDefaults();
         EditionCode = 1;
         auto* form = new TFormCpxPer;
         form->PrepareDataCopy(true, QStringLiteral("Ripristina"), QStringLiteral("NNNNNNNNNNNNSN0NN"));
         // Ticked after the preparation, which sets up the form from its arguments and could
         // otherwise overwrite these two boxes.
         form->CheckBox_DatiSistema->setChecked(true);
         form->CheckBox_Versioni->setChecked(true);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormArcAtt customers"), [] { return FieldActivationForm(AClienti7); }},
    {QStringLiteral("TFormArcAtt articles"), [] { return FieldActivationForm(AArticoli78); }},
    {QStringLiteral("TFormCreaArch"), [] { return static_cast<QWidget*>(new TFormCreaArch); }},
    {QStringLiteral("TFormCreaArch fields"), [] {
         auto* form = new TFormCreaArch;
         form->SetArchiveName(QStringLiteral("RUBRICA"));
         // The second step is reached through the button's own handler, with a name already
         // entered, so the form passes through the same code as when a user moves on.
         form->BitBtnAvantiClick();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormDuplicaArch rename"), [] {
         return static_cast<QWidget*>(new TFormDuplicaArch(kArchiveRename));
     }},
    {QStringLiteral("TFormDuplicaArch duplicate"), [] {
         auto* form = new TFormDuplicaArch(kArchiveDuplicate);
         form->SetSourceName(QStringLiteral("Rubrica"));
         form->SetDestinationName(QStringLiteral("Agenda"));
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormDuplicaArch copy"), [] {
         auto* form = new TFormDuplicaArch(kArchiveCopyElements);
         form->SetSourceName(QStringLiteral("Rubrica"));
         form->SetDestinationName(QStringLiteral("Agenda"));
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormDuplicaArch fields"), [] {
         auto* form = new TFormDuplicaArch(kArchiveCopyElements);
         // The fields page is opened directly, without source or destination names, because the
         // check is about its layout and buttons.
         form->PageControl1->setCurrentWidget(form->TabSheetCampi);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormImportaDati"), [] {
         return static_cast<QWidget*>(new TFormImportaDati(ImportArchive(), true));
     }},
    {QStringLiteral("TFormImportaDati update"), [] {
         auto* form = new TFormImportaDati(ImportArchive(), false);
         // Only the text of the box is filled; no such file is created here.
         form->EditFileDati->setText(QStringLiteral("listino.txt"));
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormImpTxt"), [] { return static_cast<QWidget*>(new TFormImpTxt(ImportArchive(), true)); }},
    {QStringLiteral("TFormImpTxt update"), [] {
         return static_cast<QWidget*>(new TFormImpTxt(ImportArchive(), false));
     }},
    {QStringLiteral("TFormCntArc"), [] { return static_cast<QWidget*>(new TFormCntArc(false)); }},
    {QStringLiteral("TFormCntArc diagnostic page"), [] {
         auto* form = new TFormCntArc(true);
         // Pages count from 0, so this is the second one, on a form constructed with true where
         // the entry before passes false.
         form->PageControl1->setCurrentIndex(1);
         return static_cast<QWidget*>(form);
     }},
};

// These forms start from whatever the globals hold at that moment, since unlike several entries
// above they do not set the parameter defaults first.
const test::FormListing companyForms{
    {QStringLiteral("TFormMultAz"), [] {
         auto* form = new TFormMultAz;
         form->PrepareCompanyList();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormMultAz Parametri"), [] {
         auto* form = new TFormMultAz;
         form->PrepareCompanyList();
         form->PageControl1->setCurrentWidget(form->TabParametri);
         form->CheckBoxModifica->setChecked(true);
         // The handler is called by hand because ticking the box from code is not a click; it
         // applies the editing state to the page.
         form->CheckBoxModificaClick();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormSysAzi"), [] {
         auto* form = new TFormSysAzi;
         form->Prepare(true, true, false, false);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormSysAzi Fattura Elettronica"), [] {
         auto* form = new TFormSysAzi;
         form->Prepare(false, false, false, false);
         // The boxes are found by key, so these texts must match the form's own keys exactly.
         for (const char* key : {"AltriDatiTrasmittente", "NonResidente", "IscrittaREA", "RappresentanteFiscale"})
             form->SenderChecks.at(QString::fromLatin1(key))->setChecked(true);
         form->CheckVisualizzaAnagrafica->setChecked(true);
         form->CheckVisualizzaAggiuntivi->setChecked(true);
         // One update after all the boxes are set is enough, since it brings the sections in line
         // with their final state; the page is then shown with every opened section on it.
         form->UpdateSenderSections();
         form->PageControl1->setCurrentWidget(form->TabFatturaElettronica);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormSysAzi Attivita"), [] {
         auto* form = new TFormSysAzi;
         form->Prepare(true, true, true, false);
         // The enumeration value serves as index into the radio buttons, so their order has to
         // follow that of ActivityOption.
         form->RadioActivity[static_cast<int>(ActivityOption::Other)]->setChecked(true);
         form->ActivityOptionClick();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormSysAzi Logo Utente"), [] {
         auto* form = new TFormSysAzi;
         form->Prepare(false, false, false, false);
         form->PageControl1->setCurrentWidget(form->TabLogo);
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormSysArc"), [] {
         // Static because the form receives its address and is used after this function has
         // returned. The values are assigned again on each call, so a later form starts from the
         // same ones.
         static RecArchivio archive;
         archive.TipoArc7 = AClienti7;
         archive.NOME_ARCH7 = QStringLiteral("CLIENTI");
         archive.Arita = 10;
         archive.DAT.EsisteCampoRicercaRapidaOk = true;
         return static_cast<QWidget*>(new TFormSysArc(&archive));
     }},
    {QStringLiteral("TCompanyListPage"), [] {
         auto* page = new TCompanyListPage;
         // The page is created here without a parent, so it gets a size of its own before the grid
         // is set up.
         page->resize(900, 420);
         page->SetupCompanyGrid();
         return static_cast<QWidget*>(page);
     }},
};

}  // namespace
}  // namespace zel
