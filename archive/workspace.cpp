#include "archive/workspace.h"

#include "archive/archive_numbers.h"
#include "archive/workspace_leftovers.h"
#include "core/file_leftovers.h"

#include "core/shell_hooks.h"

#include "core/document_hooks.h"
#include "core/accounting_hooks.h"
#include "archive/masterdata_hooks.h"
#include "archive/archive_accounting_hooks.h"
#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/archive_sort.h"
#include "archive/interrupted_structure_rewrite.h"
#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "archive/standard_archives.h"
#include "archive/system_parameters.h"
#include "archive/working_folder_dialog.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/information_pages.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/resource_register.h"
#include "core/about_box.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/wait_window.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace zel {

namespace {

struct AreaFolders {
    int WorkingYear = 0;
    QString DueDatesFolder;
    QString StockLedgerFolder;
    QString ArchivesFolder;
    QString DocumentsFolder;
    QString StatementsFolder;
    QString JournalFolderCopy;
};

AreaFolders areaFolders;

}  // namespace

int& WorkingYear = areaFolders.WorkingYear;
QString& DueDatesFolder = areaFolders.DueDatesFolder;
QString& StockLedgerFolder = areaFolders.StockLedgerFolder;
QString& ArchivesFolder = areaFolders.ArchivesFolder;
QString& DocumentsFolder = areaFolders.DocumentsFolder;
QString& StatementsFolder = areaFolders.StatementsFolder;
QString& JournalFolderCopy = areaFolders.JournalFolderCopy;

namespace {

QString g_programFileFolderOverride;

const StateResetRegistration resetAreaFolders([] {
    areaFolders = AreaFolders();
    g_programFileFolderOverride.clear();
});

constexpr char kDefaultArchiveFolder[] = ".Archivi";
constexpr int kSlotFileAttempts = 3;

// A subfolder written in the same form as its folder, relative or not.
QString SubfolderOf(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || EndsWithPathSeparator(folder))
        return folder + name;
    return folder + QLatin1Char('\\') + name;
}

// ".Archivi" and ".Archivi\\" are the same setting.
bool SameFolderText(const QString& a, const QString& b)
{
    auto bare = [](QString folder) {
        folder = TrimControlChars(folder);
        while (EndsWithPathSeparator(folder))
            folder.chop(1);
        return folder;
    };
    return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

QString ProgramFileFolder()
{
    if (!g_programFileFolderOverride.isEmpty())
        return g_programFileFolderOverride;
    return QCoreApplication::applicationDirPath();
}

const std::array<ParameterLine, 4>& InstallationLines()
{
    static const std::array<ParameterLine, 4> lines = {
        FlagLine(&MultiUserMode, false),
        IntegerLine(&StationCount, 1),
        FlagLine(&TraceEnabled, false),
        FlagLine(&MaintenanceMode, false),
    };
    return lines;
}

// The four global archives in their load order, with the options of each load.
struct WorkspaceArchive {
    ArchiveDescriptor* descriptor;
    bool reportFailure;
};

std::array<WorkspaceArchive, 4> ArchivesInLoadOrder()
{
    return {{{&CustomersArchive, true}, {&SuppliersArchive, true}, {&ArticlesArchive, true},
             {&ContactsArchive, false}}};
}

// Step 4 of the open: the questions about an archive folder without "Clienti.A1R".
void CheckArchiveFolder()
{
    if (!IsDataFolderMissing())
        return;
    if (AskYesNoAround(QStringLiteral("Percorso \""), ArchiveRootFolder,
                       QStringLiteral("\" non trovato. Vuoi modificare il percorso")))
        ShowWorkingFolderDialog(ArchiveRootFolder);
    if (IsDataFolderMissing() && IsServerStation) {
        const QString defaultFolder = QString::fromLatin1(kDefaultArchiveFolder);
        if (!SameFolderText(ArchiveRootFolder, defaultFolder) &&
            AskYesNoWithDetail(QStringLiteral("Percorso di Default "),
                               QLatin1Char('"') + defaultFolder + QLatin1Char('"')))
            SetWorkingFolders(defaultFolder, defaultFolder, SubfolderOf(defaultFolder, QStringLiteral("DocPdf")),
                              SubfolderOf(defaultFolder, QStringLiteral("Pdf")),
                              SubfolderOf(defaultFolder, QStringLiteral("Xml")));
        else
            ShowWorkingFolderDialog(ArchiveRootFolder);
    }
    ExitRequested = IsDataFolderMissing();
}

}  // namespace

void RemoveLeftoverSaveFiles()
{
    QStringList swept;
    for (const QString* folder : {&DataFolder, &SysFolder, &OtherFilesFolder, &TempFolder, &ArchiveRootFolder,
                                  &JournalFolder, &DocPdfFolder, &ExchangeFolder, &XmlFolder}) {
        if (IsBlank(*folder))
            continue;
        const QString resolved = FindExistingPath(ResolveFolderOrDataFolder(*folder));
        if (swept.contains(resolved) || !DirectoryExists(resolved))
            continue;
        swept << resolved;
        RemoveLeftoverReplacements(resolved);
    }
}

namespace {

// Step 6: only the server recreates the shared files; the day state is taken from InfoMu.dat before.
// A second program started with the server's number (its alive lock is held by the running server)
// touches neither: it is refused as a duplicate station as the main window shows.
void RecreateMultiUserFilesOnServer()
{
    if (!MultiUserMode || !IsServerStation || !HoldsStationAliveLock())
        return;
    GetMultiUserInfoFilePath();
    bool created = false;
    for (int attempt = 0; attempt < kSlotFileAttempts && !created; ++attempt)
        created = CreaRecMultiUt();
    if (!created)
        ExitRequested = true;
    ResetNamedLocksOnServer();
}

// Step 14: the photo folders and the folders of filed documents; what cannot be made is skipped.
void CreateArchiveFolderTree()
{
    const QString root = ResolveDataRelativePath(ArchiveRootFolder.isEmpty() ? DataFolder : ArchiveRootFolder);
    const QString photos = JoinFolderAndName(root, QStringLiteral("Dati"));
    if (!DirectoryExists(photos) && EnsureFolderExists(photos))
        for (int d = 0; d <= 9; ++d)
            EnsureFolderExists(JoinFolderAndName(photos, QStringLiteral("d") + QString::number(d)));
    const QString filed = JoinFolderAndName(root, QStringLiteral("File_Archiviati"));
    if (!DirectoryExists(filed) && EnsureFolderExists(filed))
        for (const char* sub : {"Clienti", "Fornitori", "Articoli"})
            EnsureFolderExists(JoinFolderAndName(filed, QString::fromLatin1(sub)));
}

// The texts of a refused archive folder: who has it open and how the stations are set up.
QString ArchiveFolderInUseText(ArchiveFolderUse use)
{
    const QString folder = QLatin1Char('"') + NativePath(ResolveFolderOrDataFolder(ArchiveRootFolder)) + QLatin1Char('"');
    const QString how = QStringLiteral(
        "Per lavorare da più postazioni sugli stessi dati attivare la multiutenza su ogni postazione: menu "
        "Utilità -> Dati Sistema -> Archivi (Multiutenza), \"Attivare la multiutenza\", con un Codice "
        "identificativo utente diverso per ogni postazione (1 è il Server); la modifica vale dal successivo "
        "avvio del programma.");
    if (use == ArchiveFolderUse::Stations)
        return QStringLiteral("La cartella dati ") + folder
               + QStringLiteral(" è in uso da postazioni in multiutenza e questo programma è in modalità monoutente: "
                                "non può aprirla senza rischiare di scrivere sul lavoro delle altre postazioni. ")
               + QStringLiteral("Chiudere il programma sulle altre postazioni per cambiare le impostazioni. ") + how;
    if (MultiUserMode)
        return QStringLiteral("La cartella dati ") + folder
               + QStringLiteral(" è in uso da un altro programma in modalità monoutente: questa postazione non può "
                                "aprirla finché quel programma è aperto. ")
               + how;
    return QStringLiteral("La cartella dati ") + folder
           + QStringLiteral(" è già in uso da un altro programma in modalità monoutente: due programmi in modalità "
                            "monoutente non possono lavorare sugli stessi dati. Chiudere l'altro programma. ")
           + how;
}

}  // namespace

bool ClaimArchiveFolder()
{
    const ArchiveFolderUse use = TakeArchiveFolderLock(MultiUserMode);
    if (use == ArchiveFolderUse::Free || use == ArchiveFolderUse::NoLockFile)
        return true;
    ShowError(ArchiveFolderInUseText(use));
    ExitRequested = true;
    return false;
}

void SetWorkingFolders(const QString& archiveFolder, const QString& journalFolder,
                       const QString& docPdfFolder, const QString& exchangeFolder,
                       const QString& xmlFolder)
{
    ArchiveRootFolder = TrimControlChars(archiveFolder);
    for (QString* area : {&DueDatesFolder, &StockLedgerFolder, &ArchivesFolder, &DocumentsFolder,
                          &StatementsFolder})
        *area = ArchiveRootFolder;
    JournalFolder = TrimControlChars(journalFolder);
    JournalFolderCopy = JournalFolder;
    DocPdfFolder = TrimControlChars(docPdfFolder);
    ExchangeFolder = TrimControlChars(exchangeFolder);
    XmlFolder = TrimControlChars(xmlFolder);
}

void SetWorkingFoldersUnder(const QString& folder)
{
    const QString base = EndsWithPathSeparator(folder) ? folder : folder + QLatin1Char('\\');
    SetWorkingFolders(base, base, base + QStringLiteral("DocPdf"), base + QStringLiteral("Pdf"),
                      base + QStringLiteral("Xml"));
}

void SetWorkingFoldersFromDataFolder(const QString& folder)
{
    const QString exchange = FolderIfExists(
        ExchangeFolder,
        FolderIfExists(AddTrailingBackslash(JoinDataFolder(QStringLiteral("Scambio"))),
                       FolderIfExists(SubfolderOf(folder, QStringLiteral("Pdf")), folder)));
    const QString xml = MakeDataRelativePathAlways(FolderIfExists(SubfolderOf(folder, QStringLiteral("Xml")), folder));
    const QString docPdf =
        MakeDataRelativePathAlways(FolderIfExists(SubfolderOf(folder, QStringLiteral("DocPdf")), folder));
    SetWorkingFolders(folder, folder, docPdf, exchange, xml);
}

void SetProgramFolders()
{
    ProgramFolder = AddTrailingBackslash(ProgramFileFolder());
    BaseFolder = ProgramFolder;
    OtherFilesFolder = AddTrailingBackslash(BaseFolder + QStringLiteral("Altri"));
    DataFolder = AddTrailingBackslash(BaseFolder + QStringLiteral("Dati"));
    SysFolder = AddTrailingBackslash(DataFolder + QStringLiteral("Sys"));
    if (!DirectoryExists(DataFolder) || !DirectoryExists(SysFolder) || !DirectoryExists(OtherFilesFolder)) {
        DataFolder = BaseFolder;
        SysFolder = BaseFolder;
        OtherFilesFolder = BaseFolder;
    }
    TempFolder = AddTrailingBackslash(OtherFilesFolder + QStringLiteral("Tmp"));
    ArchiveRootFolder = QString::fromLatin1(kDefaultArchiveFolder);
    SetWorkingFoldersUnder(QString::fromLatin1(kDefaultArchiveFolder));
}

void SetProgramFileFolderOverride(const QString& folder)
{
    g_programFileFolderOverride = folder;
}

QString GetInstallationSettingsPath()
{
    return JoinSysFolder(QStringLiteral("zeInstall.dat"));
}

namespace {
void ReadInstallationFile();
}  // namespace

void LoadInstallationSettings()
{
    ReadInstallationFile();
    RetryLimit = MultiUserMode ? 5 : 3;
}

namespace {

// The four installation settings as held now: read and written around a look at the file, which
// leaves the running program's values as they were.
struct InstallationValues {
    bool multiUser = MultiUserMode;
    int stationCount = StationCount;
    bool trace = TraceEnabled;
    bool maintenance = MaintenanceMode;
    void restore() const
    {
        MultiUserMode = multiUser;
        StationCount = stationCount;
        TraceEnabled = trace;
        MaintenanceMode = maintenance;
    }
};

void ReadInstallationFile()
{
    SetParameterLineDefaults(InstallationLines());
    ParameterFile file;
    bool found = false;
    if (OpenParameterFileForRead(file, found, GetInstallationSettingsPath(), false)) {
        bool numericError = false;
        ReadParameterLines(file, InstallationLines(), numericError);
        file.close();
    }
    StationCount = std::clamp(StationCount, 1, 99);
}

}  // namespace

InstallationChoice ReadInstallationChoice()
{
    const InstallationValues running;
    ReadInstallationFile();
    const InstallationChoice stored{MultiUserMode, StationCount};
    running.restore();
    return stored;
}

bool SaveInstallationChoice(const InstallationChoice& choice)
{
    const InstallationValues running;
    ReadInstallationFile();
    MultiUserMode = choice.multiUser;
    StationCount = std::clamp(choice.stationCount, 1, 99);
    bool written = false;
    try {
        ParameterFile file;
        if (OpenParameterFileForWrite(file, false, GetInstallationSettingsPath())) {
            WriteParameterLines(file, InstallationLines());
            file.close();
            written = true;
        }
    } catch (const IoError&) {
        written = false;
    }
    running.restore();
    return written && ReadInstallationChoice() == choice;
}

bool IsDataFolderMissing()
{
    if (IsBlank(ArchiveRootFolder))
        return false;
    return !FileExists(BuildFilePath(ArchiveRootFolder, QStringLiteral("Clienti.A1R")));
}

void StartWorkspace()
{
    DetectDayFirstDateFormat();
    ExitRequested = false;
    SetProgramFolders();
    SetSystemParameterDefaults();
    SetPersonalisationDefaults();
    EnsureFolderExists(TempFolder);
    LoadLanguageChoice();
    // Nothing of the start may escape as an exception: an unreadable file ends in a message and a
    // clean exit.
    try {
        OpenWorkspace();
    } catch (const IoError& error) {
        ShowErrorWithDetail(QStringLiteral("Errore nella lettura dei file all'avvio: "), QString::fromStdString(error.what()));
        ExitRequested = true;
    }
}

void OpenWorkspace()
{
    if (ExitRequested)
        return;
    CurrentDocumentKind = 4;
    // The random source seeds itself.

    LoadInstallationSettings();
    // The company's number decides the suffix of the company-scoped settings files read below.
    ShellServices().LoadCompanyParameters();
    LoadPersonalisationFile();
    // The user archive's name comes from zeultima.dat: one that is no file of the archive folder is
    // refused before anything is made for it, and the contacts archive opens instead.
    if (!IsBlank(UserArchiveName) && !CheckNameInsideFolder(UserArchiveName))
        UserArchiveName = QStringLiteral("CONTATTI");
    LoadSystemParameters();
    ShellServices().LoadCompanyData();
    // Nor a name the program's own files take (its log, a main archive, a settings file): the user
    // is told, the contacts archive opens and no file of the program's is touched.
    if (!IsBlank(UserArchiveName) && IsProgramFileName(UserArchiveName, true))
        UserArchiveName = QStringLiteral("CONTATTI");

    // Before anything is written in the archive folder: another program that has it open in a mode
    // that excludes this one ends the start here. A folder not there yet is claimed once made.
    if (!ClaimArchiveFolder())
        return;
    // A new installation comes with its standard archives; existing ones are never touched. A folder
    // set elsewhere that is missing (a network drive not mounted) is left to the folder check.
    if (DirectoryExists(ResolveFolderOrDataFolder(ArchiveRootFolder)) ||
        SameFolderText(ArchiveRootFolder, QString::fromLatin1(kDefaultArchiveFolder)))
        CreateMissingStandardArchives();
    if (!ClaimArchiveFolder())
        return;
    if (!MultiUserMode || IsServerStation)
        ShellServices().LayDownInstallationData();
    CheckArchiveFolder();
    if (ExitRequested)
        return;
    // A folder chosen in the question above is claimed before its leftovers are swept.
    if (!ClaimArchiveFolder())
        return;
    RemoveLeftoverSaveFiles();

    LoadSharedPersonalisationFile();
    AccountingServices().LoadNumProgrPNota(true);

    // From here on this station counts as running; what an earlier, killed run of it left locked
    // is let go before anything is locked again.
    if (MultiUserMode && TakeStationAliveLock()) {
        ReleaseSlotsLeftByThisStation();
        ReleaseNamedLocksLeftByThisStation();
    }
    RecreateMultiUserFilesOnServer();

    InitTodayAndFormatGeneration();
    WorkingYear = TodayYear;
    CurrentDocumentYear = TodayYear;
    DocumentServices().SetCurrentSeriesIndex(0);

    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
    NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
    NewArchiveDescriptor(ContactsArchive, APersonale78,
                         IsBlank(UserArchiveName) ? QStringLiteral("CONTATTI") : UserArchiveName);

    if (!ExitRequested)
        MasterDataServices().LoadCategoryTables(true);
    AccountingServices().ResetAccountingSessionState();
    if (ExitRequested)
        return;

    // The shared archives are compacted, sorted and linked to their statements only by a single
    // station or by the server's first start of the day: the others must not renumber them.
    const bool upkeep = !MultiUserMode || (IsServerFirstStartOfDay() && HoldsStationAliveLock());
    for (const WorkspaceArchive& a : ArchivesInLoadOrder()) {
        RecArchivio* archive = a.descriptor->get();
        // A structure rewrite killed half way is settled before its files are read.
        SettleInterruptedStructureRewrite(archive);
        LoadArchive(archive, archive->NOME_ARCH7, upkeep, a.reportFailure);
    }
    if (upkeep) {
        for (const WorkspaceArchive& a : ArchivesInLoadOrder())
            SortArchiveOnOpen(a.descriptor->get());
        ArchiveAccountingServices().LoadStatementKeys(CustomersArchive.get(), true, false);
        ArchiveAccountingServices().LoadStatementKeys(SuppliersArchive.get(), true, false);
    }
    for (const WorkspaceArchive& a : ArchivesInLoadOrder())
        CheckAllFieldTablesExist((*a.descriptor)->DatiCampi);

    CreateArchiveFolderTree();
}

void CloseWorkspace()
{
    AppendAccessLog(QStringLiteral("Fine:  ") + GetStationDisplayName() + QLatin1Char(' ') +
                    ProgramNameAndVersion() + QLatin1Char('-') + GetProgramFileDateText());
    ClearOwnConnectedStation();
    ReleaseStationAliveLock();
    HasInstallMarker();
    if (InstallationType == 2)
        WriteDateStampFile(JoinDataFolder(QStringLiteral("D_Install.txt")));
    SavePersonalisationFile();
    AccountingServices().SaveNumProgrPNota(true);
    for (ArchiveDescriptor* descriptor : {&ArticlesArchive, &CustomersArchive, &SuppliersArchive, &ContactsArchive}) {
        if (*descriptor)
            FreeArchiveElements(descriptor->get());
    }
    for (ArchiveDescriptor* descriptor : {&ArticlesArchive, &CustomersArchive, &SuppliersArchive, &ContactsArchive})
        FreeArchiveDescriptor(*descriptor);
    FreeWaitWindow();
    // Last: everything this program writes at its close is written while the folder is its own.
    ReleaseArchiveFolderLock();
}

void SortArchiveOnOpen(RecArchivio* archive)
{
    if (!archive || archive->DAT.TP_ORDINA_AUTO != 1)
        return;
    SortArchiveList(archive, archive->DAT.N1CAMPO_ORDINA, archive->DAT.N2CAMPO_ORDINA, false,
                    archive->DAT.ORDINA_CRESCENTE_OK);
    archive->DAT.ArchModifOk = false;
}

void ReloadUserArchive()
{
    if (!ContactsArchive)
        return;
    UserArchiveName = ContactsArchive->NOME_ARCH7;
    SettleInterruptedStructureRewrite(ContactsArchive.get());
    if (!MultiUserMode || IsServerStation) {
        LoadArchive(ContactsArchive.get(), UserArchiveName, true, false);
        SortArchiveOnOpen(ContactsArchive.get());
    } else {
        LoadArchive(ContactsArchive.get(), UserArchiveName, false, false);
    }
}

bool ShowWorkingFolderDialog(const QString& folder)
{
    TFormDirLav form(folder);
    return ShowFormModal(form) == QDialog::Accepted;
}

void UnlockMultiUserArchives()
{
    if (!CheckModuleAccess(ModuleUnlockArchives, true, true))
        return;
    if (!AskYesNo(QStringLiteral("Confermi sblocco archivi")))
        return;
    if (CreaRecMultiUt()) {
        EmptyNamedLocksRegister();
        ShowInfo(QStringLiteral("Archivi multiutenza sbloccati"));
    } else {
        ShowError(QStringLiteral("Impossibile sbloccare gli archivi"));
        AskExitOnNetworkFailure();
    }
}

}  // namespace zel
