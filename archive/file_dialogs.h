#pragma once

// One way for every form to ask for a file to read or write, a folder or a PDF name; the settings
// decide here whether the platform's dialogs or the program's configuration dialog are used.
// Also the hand-off of documents and folders to the desktop, and three main-menu commands on user
// archives and parameter files.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zel {

// The path chosen by the last PickFileWithDialog or PickFileToOpen; empty while they run and after
// a cancel.
extern QString& ChosenFilePath;
// The file a caller has just created, for OfferToShowCreatedFile.
extern QString& CreatedFilePath;

// Filters are kept as "caption|mask|caption|mask" texts (masks separated by ";").
inline const QString kFolderDialogFilter = QStringLiteral("Tutti i file *.*|*.*|Solo le Cartelle |*.");
inline const QString kPdfDialogFilter = QStringLiteral("File pdf |*.pdf");
// "File  |*." + extension.
QString DefaultExtensionFilter(const QString& extension);
// A stored filter as the name filters of a Qt file dialog ("File pdf (*.pdf);;..."). The folders-only
// mask "*." matches no file, so only folders are listed for it.
QString QtFileDialogFilter(const QString& filter);

// The personalisation switch "Le finestre di dialogo per i file" (line 381): the platform's dialogs
// when on, the configuration dialog when off.
bool UseStandardFileDialogs();

// What a file dialog is asked; the chooser answers the chosen path, nothing when cancelled.
enum class FileDialogKind { Open, Save, Folder };
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString folder;    // resolved, where the dialog starts
    QString fileName;  // initial name
    QString filter;    // stored form
    bool fileMustExist = true;  // open dialogs only
    bool multipleFiles = false;  // open dialogs: several existing files, answered one per line
    int filterIndex = 0;         // the filter entry preselected (0-based)
};
using FileDialogChooser = std::function<std::optional<QString>(const FileDialogRequest&)>;
// Null brings back the Qt dialogs; tests answer through a chooser of their own.
void InstallFileDialogChooser(FileDialogChooser chooser);
std::optional<QString> RunFileDialog(const FileDialogRequest& request);
// An open dialog choosing several existing files: the files in the order chosen, none when cancelled.
QStringList PickFilesToOpen(const QString& title, const QString& folder, const QString& filter, int filterIndex);

bool PickFileWithDialog(const QString& title, const QString& buttonCaption, const QString& initialName,
                        bool configurationFlag, bool saveFlag, const QString& configurationText1,
                        const QString& configurationText2, const QString& filter, const QString& extension,
                        const QString& folder);
bool PickFileToOpen(const QString& title, const QString& initialName, const QString& folder, const QString& filter,
                    const QString& extension);
bool PickFileToOpenWithFilter(const QString& title, const QString& initialName, const QString& folder,
                              const QString& extension);

void ChooseFolderWithDialog(const QString& defaultFolder, const QString& title, QString& folder);
void ChooseFolderByOpenDialog(const QString& defaultFolder, const QString& title, QString& folder);
void ChooseFolderByFolderPicker(const QString& defaultFolder, const QString& title, QString& folder);
// path: the chosen name with the extension "pdf", empty when cancelled.
void AskPdfFileName(const QString& initialName, QString& path);

// The desktop's "open" of a document and "explore" of a folder. Relative paths lie under the
// DataFolder; the working folder is left alone.
void ShellOpenFile(const QString& path);
void ExploreFolder(const QString& path);

// Opens, announces or offers the file CreatedFilePath as the setting "Dopo la creazione dei Pdf ..."
// says; nothing when the file does not exist.
void OfferToShowCreatedFile(const QString& message);

// Main-menu commands.
bool DeleteUserArchive();
bool OpenUserArchive();
void ImportParameterFile(bool systemParameters);

}  // namespace zel
