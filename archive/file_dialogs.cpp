/*
 * Asks the user for files and folders, hands paths to the desktop, and runs the commands on user
 * archives and parameter files. A picker fills a FileDialogRequest and passes it to RunFileDialog,
 * which answers from the installed chooser or from a Qt dialog; PickFileWithDialog may use the
 * configuration dialog instead. PickFileWithDialog and PickFileToOpen leave their answer in the
 * shared ChosenFilePath, which the next pick empties, so callers copy it first. The archive
 * commands pick, check folder and name, check that the archive exists, and then change files or
 * the loaded ContactsArchive.
 */
#include "archive/file_dialogs.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/shell_open.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>

namespace zel {

namespace {

// Both paths sit in one struct so that the reset below can clear them with a single assignment.
struct FileDialogState {
    QString ChosenFilePath;
    QString CreatedFilePath;
};

FileDialogState fileDialogState;

}  // namespace

// These references stay valid across a reset, because the reset assigns new contents to the same
// object and does not replace it.
QString& ChosenFilePath = fileDialogState.ChosenFilePath;
QString& CreatedFilePath = fileDialogState.CreatedFilePath;

namespace {

constexpr int kStandardFileDialogsLine = 381;

FileDialogChooser g_fileDialogChooser;

// A reset also drops the installed chooser, so a test that needs its own must install it again
// afterwards.
StateResetRegistration resetFileDialogs([] {
    fileDialogState = FileDialogState();
    g_fileDialogChooser = nullptr;
});

// The dialog's "Date Modified" column in the program's Italian, not in the system's language.
class ItalianFileDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Replaces just the displayed text of the date column; other roles and columns keep the source
    // model's answer.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // QFileSystemModel numbers its columns name 0, size 1, type 2, modification date 3.
        constexpr int kDateColumn = 3;
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// Returns one path, or for multipleFiles the paths joined by line feeds, which PickFilesToOpen
// splits again; nullopt means the user cancelled or nothing was selected.
std::optional<QString> RunQtFileDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(nullptr, request.title, request.folder, QtFileDialogFilter(request.filter));
    // Set before the other properties: the proxy model below has no effect on a native dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the proxy's parent and deletes it, so it needs no delete here.
    dialog.setProxyModel(new ItalianFileDates(&dialog));
    switch (request.kind) {
    case FileDialogKind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // multipleFiles wins over fileMustExist. AnyFile accepts a name that is not on disk, which
        // ChooseFolderByOpenDialog needs for its "Nome".
        dialog.setFileMode(request.multipleFiles   ? QFileDialog::ExistingFiles
                           : request.fileMustExist ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
        break;
    case FileDialogKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Entry 0 is already the dialog's own choice, so only 1 and above are selected here; an index
    // past the end leaves the first entry. With "A|*.a|B|*.b", index 1 selects "B (*.b)".
    const QStringList filters = dialog.nameFilters();
    if (request.filterIndex > 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    if (ShowFormModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return request.multipleFiles ? dialog.selectedFiles().join(u'\n') : dialog.selectedFiles().first();
}

// Steps shared by the two user-archive commands: the chosen file must lie in the archive folder and
// must not be one of the three main archives.
bool IsAcceptableUserArchive(const QString& chosen)
{
    // "temp.dat" is never opened: it only gives the archive folder a file name, so that both
    // folders come out of the same function in the same form and can be compared.
    const QString archiveFolder = ExtractFolderWithSeparator(BuildFilePath(ArchiveRootFolder, QStringLiteral("temp.dat")));
    // Case is ignored, but the folders must otherwise be equal, so a file in a subfolder of the
    // archive folder is refused too.
    if (ExtractFolderWithSeparator(chosen).toUpper() != archiveFolder.toUpper()) {
        ShowErrorWithDetail(QStringLiteral("L'archivio deve essere nella cartella: "),
                            QLatin1Char('"') + archiveFolder + QLatin1Char('"'));
        return false;
    }
    const QString name = ExtractBaseName(chosen);
    const QString upper = name.toUpper();
    if (upper == QLatin1String("CLIENTI") || upper == QLatin1String("FORNITOR") || upper == QLatin1String("ARTICOLI")) {
        ShowError(QStringLiteral("Non è possibile selezionare l'archivio ") + name);
        return false;
    }
    return true;
}

// The .A1K file alone decides whether the archive exists. The error is shown here, so callers just
// return.
bool UserArchiveExists(const QString& name)
{
    if (FileExists(BuildFilePath(ArchiveRootFolder, name + QStringLiteral(".A1K"))))
        return true;
    ShowError(QStringLiteral("Archivio non trovato [") + name + QLatin1Char(']'));
    return false;
}

// A missing file is skipped silently, so an archive that has only some of its companion files can
// still be deleted.
void RemoveIfPresent(const QString& path)
{
    if (FileExists(path))
        QFile::remove(FindExistingPath(path));
}

}  // namespace

QString DefaultExtensionFilter(const QString& extension)
{
    return QStringLiteral("File  |*.") + extension;
}

QString QtFileDialogFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // The bound asks for a complete pair: a last caption without a mask is dropped, and an empty
    // filter gives an empty text.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString masks = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + masks + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

bool UseStandardFileDialogs()
{
    return PersonalisationFlag(kStandardFileDialogsLine);
}

void InstallFileDialogChooser(FileDialogChooser chooser)
{
    g_fileDialogChooser = std::move(chooser);
}

// An installed chooser replaces the Qt dialog entirely and must keep to its answers, including
// line feeds between several files.
std::optional<QString> RunFileDialog(const FileDialogRequest& request)
{
    if (g_fileDialogChooser)
        return g_fileDialogChooser(request);
    return RunQtFileDialog(request);
}

QStringList PickFilesToOpen(const QString& title, const QString& folder, const QString& filter, int filterIndex)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = title;
    request.folder = ResolveFolderOrDataFolder(folder);
    request.filter = filter;
    request.multipleFiles = true;
    request.filterIndex = filterIndex;
    const std::optional<QString> chosen = RunFileDialog(request);
    // A cancel and an empty answer both give an empty list, so callers can't tell them apart.
    if (!chosen || chosen->isEmpty())
        return {};
    return chosen->split(u'\n', Qt::SkipEmptyParts);
}

namespace {

// The open or save dialog of the pickers: in the resolved folder, with the extension's filter when
// none is given.
std::optional<QString> RunPickerDialog(FileDialogKind kind, const QString& title, const QString& initialName,
                                       const QString& folder, const QString& filter, const QString& extension)
{
    FileDialogRequest request;
    request.kind = kind;
    request.title = title;
    request.fileName = initialName;
    request.folder = ResolveFolderOrDataFolder(folder);
    // The extension matters here only when the filter is empty: "A1K" then gives "File  |*.A1K",
    // and "*" gives "File  |*.*".
    request.filter = filter.isEmpty() ? DefaultExtensionFilter(extension) : filter;
    return RunFileDialog(request);
}

}  // namespace

bool PickFileWithDialog(const QString& title, const QString& buttonCaption, const QString& initialName,
                        bool configurationFlag, bool saveFlag, const QString& configurationText1,
                        const QString& configurationText2, const QString& filter, const QString& extension,
                        const QString& folder)
{
    // Emptied first, so that after a cancel no caller reads the path of an earlier pick. For the
    // same reason initialName must not be ChosenFilePath itself.
    ChosenFilePath.clear();
    // The configuration dialog takes all the parameters and gets the folder as passed; the branch
    // below ignores the button caption, configurationFlag and both configuration texts, and
    // resolves the folder.
    if (!UseStandardFileDialogs()) {
        ConfigurationRequest request;
        request.caption = title;
        request.confirmCaption = buttonCaption;
        request.initialName = initialName;
        request.allowDelete = configurationFlag;
        request.withOpenButton = true;  // the fixed 1: the platform's dialog stays within reach
        request.saveMode = saveFlag;
        request.prefix = configurationText1;
        request.relatedExtensions = configurationText2;
        request.filter = filter;
        request.extension = extension;
        request.folder = folder;
        if (!ShowConfigurationDialog(request))
            return false;
        // Callers read the answer in ChosenFilePath whichever dialog gave it.
        ChosenFilePath = ChosenConfigurationPath;
        return true;
    }
    const std::optional<QString> chosen = RunPickerDialog(saveFlag ? FileDialogKind::Save : FileDialogKind::Open,
                                                          title, initialName, folder, filter, extension);
    if (!chosen)
        return false;
    // The extension is imposed on the answer: with "A1K", choosing "dati.txt" gives "dati.A1K".
    // That file may not exist even though the chosen one does, so callers check it themselves.
    ChosenFilePath = IsBlank(extension) ? *chosen : ReplaceExtension(*chosen, extension);
    return true;
}

// Goes straight to RunFileDialog, whatever UseStandardFileDialogs says.
bool PickFileToOpen(const QString& title, const QString& initialName, const QString& folder, const QString& filter,
                    const QString& extension)
{
    ChosenFilePath.clear();
    const std::optional<QString> chosen =
        RunPickerDialog(FileDialogKind::Open, title, initialName, folder, filter, extension);
    if (!chosen)
        return false;
    // "*" stands for any type; putting it on the answer would turn a real file name into a mask.
    const bool keepName = extension.isEmpty() || extension == QLatin1String("*");
    ChosenFilePath = keepName ? *chosen : ReplaceExtension(*chosen, extension);
    return true;
}

bool PickFileToOpenWithFilter(const QString& title, const QString& initialName, const QString& folder,
                              const QString& extension)
{
    // The empty filter makes RunPickerDialog build one from the extension.
    return PickFileToOpen(title, initialName, folder, QString(), extension);
}

// Both ways always set folder, to defaultFolder after a cancel, but the answers differ in form:
// the open dialog's goes through ExtractFolderWithSeparator, the folder picker's is stored as it
// came.
void ChooseFolderWithDialog(const QString& defaultFolder, const QString& title, QString& folder)
{
    if (UsePreviousFolderPicker)
        ChooseFolderByOpenDialog(defaultFolder, title, folder);
    else
        ChooseFolderByFolderPicker(defaultFolder, title, folder);
}

// The dialog starts in the DataFolder; defaultFolder serves only as the answer after a cancel. The
// typed name is cut off again, so "Nome" accepted in a folder yields that folder.
void ChooseFolderByOpenDialog(const QString& defaultFolder, const QString& title, QString& folder)
{
    FileDialogRequest request;
    request.title = title;
    request.folder = DataFolder;
    request.fileName = QStringLiteral("Nome");
    request.filter = kFolderDialogFilter;
    request.fileMustExist = false;  // "Nome" only stands for the folder it is typed in
    const std::optional<QString> chosen = RunFileDialog(request);
    folder = chosen ? ExtractFolderWithSeparator(*chosen) : defaultFolder;
}

void ChooseFolderByFolderPicker(const QString& defaultFolder, const QString& title, QString& folder)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Folder;
    request.title = title;
    request.folder = defaultFolder;
    const std::optional<QString> chosen = RunFileDialog(request);
    // folder is written last, so a caller may pass the same variable as defaultFolder.
    folder = chosen && !chosen->isEmpty() ? *chosen : defaultFolder;
}

void AskPdfFileName(const QString& initialName, QString& path)
{
    // path is emptied before initialName is read, so the two must be different strings.
    path.clear();
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = QStringLiteral("Nome da dare al documento in Pdf");
    request.folder = GetExchangeFolder();
    // The proposed name can come from document data, so it is reduced to characters a file name
    // may hold.
    request.fileName = KeepFileNameChars(initialName);
    request.filter = kPdfDialogFilter;
    const std::optional<QString> chosen = RunFileDialog(request);
    if (chosen)
        path = ReplaceExtension(*chosen, QStringLiteral("pdf"));
}

namespace {

QString UnderDataFolder(const QString& path)
{
    const QString trimmed = TrimControlChars(path);
    // Tested before isRelative, because "./x" and "../x" are relative as well and would otherwise
    // go to JoinDataFolder instead of ResolveDataRelativePath.
    if (trimmed.startsWith(QLatin1Char('.')))
        return ResolveDataRelativePath(trimmed);
    // NativePath serves only this test; an absolute path is returned trimmed but otherwise as
    // given.
    if (QFileInfo(NativePath(trimmed)).isRelative())
        return JoinDataFolder(trimmed);
    return trimmed;
}

}  // namespace

void ShellOpenFile(const QString& path)
{
    ShellOpenPath(UnderDataFolder(path));
}

void ExploreFolder(const QString& path)
{
    ShellOpenPath(UnderDataFolder(path));
}

void OfferToShowCreatedFile(const QString& message)
{
    if (IsBlank(CreatedFilePath) || !FileExists(CreatedFilePath))
        return;
    const QString text =
        message.isEmpty() ? QStringLiteral("File ") + CreatedFilePath + TranslateText(QStringLiteral(" creato")) : message;
    // 1 opens the file without asking, 2 only announces it, 3 does nothing, and any other value
    // asks first.
    switch (AfterPdfCreation) {
    case 1:
        ShellOpenFile(CreatedFilePath);
        break;
    case 2:
        ShowInfoRaw(text);
        break;
    case 3:
        break;
    default:
        if (AskYesNoRaw(text + TranslateText(QStringLiteral(". Lo visualizzo"))))
            ShellOpenFile(CreatedFilePath);
        break;
    }
}

bool DeleteUserArchive()
{
    if (!PickFileWithDialog(QStringLiteral("Archivio da Cancellare"), QStringLiteral("Cancella"), QString(), false,
                            false, QString(), QString(), QString(), QStringLiteral("A1K"), ArchiveRootFolder))
        return false;
    // A copy, because OpenUserArchive below runs another pick that overwrites ChosenFilePath.
    const QString chosen = ChosenFilePath;
    if (!IsAcceptableUserArchive(chosen))
        return false;
    if (!AskYesNoWithDetail(QStringLiteral("Confermi cancellazione archivio "),
                            QLatin1Char('"') + ExtractBaseName(chosen) + QLatin1Char('"')))
        return false;
    const QString name = ExtractBaseName(chosen).toUpper();
    if (!UserArchiveExists(name))
        return false;
    // Nothing is removed until the checks and the confirmation have passed. The four files share
    // the archive's base name; the next one lies in the system folder and also carries the company
    // suffix.
    for (const char* extension : {".A1K", ".A1R", ".NCD", ".DAT"})
        RemoveIfPresent(BuildFilePath(ArchiveRootFolder, name + QLatin1String(extension)));
    RemoveIfPresent(JoinSysFolder(name + GetCompanySettingsFileSuffix() + QStringLiteral("_m.Dat")));
    ShowInfoAround(QStringLiteral("Cancellazione archivio \""), name, QStringLiteral("\" effettuata"));
    // The deleted archive was the loaded one: its elements are freed and the user is asked for
    // another. Cancelling that does not change the result, since true reports the deletion.
    if (ContactsArchive && ContactsArchive->NOME_ARCH7.toUpper() == name) {
        FreeArchiveElements(ContactsArchive.get());
        OpenUserArchive();
    }
    return true;
}

bool OpenUserArchive()
{
    // Copied before anything changes: it is the name proposed in the dialog and the one restored
    // if the load fails.
    const QString kept = ContactsArchive ? ContactsArchive->NOME_ARCH7 : UserArchiveName;
    if (!PickFileWithDialog(QStringLiteral("Archivio da aprire"), QStringLiteral("Apri"), kept, false, false,
                            QString(), QString(), QString(), QStringLiteral("A1K"), ArchiveRootFolder))
        return false;
    const QString chosen = ChosenFilePath;
    if (!IsAcceptableUserArchive(chosen))
        return false;
    const QString name = ExtractBaseName(chosen).toUpper();
    if (!UserArchiveExists(name))
        return false;
    // From here on the previous archive is given up; earlier exits leave it loaded.
    if (ContactsArchive)
        FreeArchiveElements(ContactsArchive.get());
    UserArchiveName = name;
    if (EnsureArchivesLoaded(APersonale78))
        return true;
    // The previous archive goes back in the slot.
    UserArchiveName = kept;
    // Frees whatever the failed load left before the previous archive is loaded again. The answer
    // is false even if that succeeds, because the requested archive was not opened.
    if (ContactsArchive)
        FreeArchiveElements(ContactsArchive.get());
    EnsureArchivesLoaded(APersonale78);
    return false;
}

void ImportParameterFile(bool systemParameters)
{
    if (!AskYesNo(systemParameters
                      ? QStringLiteral("Confermi l’importazione dei Dati di Sistema")
                      : QStringLiteral("Confermi l’importazione dei Parametri relativi alla personalizzazione del Programma")))
        return;
    const QString fileName = systemParameters ? QStringLiteral("zeSys.dat") : QStringLiteral("zeultima.dat");
    FileDialogRequest request;
    request.title = QStringLiteral("Copiare da:");
    request.folder = DataFolder;
    request.fileName = fileName;
    // Gives "File Parametri|zeSys.*" or the same for zeultima, so copies kept under another
    // extension are listed too.
    request.filter = QStringLiteral("File Parametri|") + ExtractBaseName(fileName) + QStringLiteral(".*");
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || chosen->isEmpty())
        return;
    // The load takes the chosen path and the save takes none, so the imported values are stored as
    // the program's own at once.
    if (systemParameters) {
        LoadSystemParameters(*chosen);
        SaveSystemParameters();
    } else {
        LoadPersonalisationFile(*chosen);
        SavePersonalisationFile();
    }
    ShowInfo(QStringLiteral("Importazione effettuata"));
}

}  // namespace zel
