#pragma once

// The program's folders and the only routines that turn a folder and a file name into a path.
// Three conventions hold for every file of the program:
// - a file name without a folder lives in the data folder;
// - a folder whose first character is "." is relative to the data folder (".Archivi");
// - a blank file name never reaches the file system: it is warned about and replaced by "Temp".
//
// Stored settings hold Windows paths: every routine accepts "\" and "/" as separators and returns
// native paths. A path with a drive letter ("C:\Ditta\") stays absolute: it is never joined to the
// data folder (and simply does not exist on Linux).
// Extension positions are 1-based, 0 meaning none.

#include <QString>

namespace zel {

// Each ends with a separator once set; all are empty before the workspace start.
extern QString& ProgramFolder;
extern QString& BaseFolder;
extern QString& DataFolder;        // BaseFolder + "Dati\"
extern QString& SysFolder;         // DataFolder + "Sys\": settings, error and trace lists
extern QString& OtherFilesFolder;  // BaseFolder + "Altri\"
extern QString& TempFolder;        // OtherFilesFolder + "Tmp\"

// Working folders of the company, settings of the archive subsystem that sets them; each may hold
// the "."-relative form.
extern QString& ArchiveRootFolder;
extern QString& JournalFolder;
extern QString& DocPdfFolder;
extern QString& ExchangeFolder;
extern QString& XmlFolder;
extern QString& FiscalPrinterExchangeFolder;

// Folder joins.
QString JoinFolderAndName(const QString& folder, const QString& name);
QString JoinProgramFolder(const QString& name);
QString JoinDataFolder(const QString& name);
QString JoinSysFolder(const QString& name);
QString JoinOtherFilesFolder(const QString& name);
QString JoinTempFolder(const QString& name);
QString AddTrailingBackslash(const QString& folder);
bool EndsWithPathSeparator(const QString& path);
QString ResolveDataRelativePath(const QString& path);
QString ResolveFolderOrDataFolder(const QString& folder);
QString GetSysFolderResolved();
QString ResolveFileFolder(const QString& folder, const QString& fileName);
QString FolderOfFileOrDefault(const QString& fileName, const QString& defaultFolder);
QString FolderIfExists(const QString& folder, const QString& defaultFolder);
QString JoinSubfolderName(const QString& folder, const QString& subfolderName);
QString GetPdfSubfolder(const QString& folder);
QString GetXmlSubfolder(const QString& folder);
QString GetDocPdfSubfolder(const QString& folder);
QString ParentFolderOf(const QString& path);
QString MakeDataRelativePath(const QString& path, bool relative);
QString MakeDataRelativePathAlways(const QString& path);
// The form a folder setting is stored in: a folder inside the program folder becomes "."-relative
// (with ".." when it lies outside the data folder), so that a copied or moved program folder uses
// its own folders; blank, "."-relative and outside folders come back as they are.
QString MakeProgramRelativeFolder(const QString& folder);

// Path builders.
QString BuildFilePath(const QString& folder, const QString& fileName);
QString BuildFilePathOrEmpty(const QString& folder, const QString& fileName);
QString BuildFilePathKeepFullName(const QString& folder, const QString& fileName);
QString BuildFilePathWithExtension(const QString& folder, const QString& fileName, const QString& extension);
QString BuildViewerHtmlName(const QString& fileName, const QString& prefix);

// File-name parts.
int FindExtensionDot(const QString& name);
QString GetExtension(const QString& name);
QString GetExtensionOrDefault(const QString& name, const QString& defaultExtension);
QString RemoveExtension(const QString& name);
QString ReplaceExtension(const QString& name, const QString& extension);
QString AddExtensionIfMissing(const QString& name, const QString& extension);
QString ChangeExtension(const QString& name, const QString& extension);
QString ExtractBaseName(const QString& name);
QString ExtractBaseNameClean(const QString& name);
QString ExtractFileNamePart(const QString& path);
QString ExtractFolderPart(const QString& path);
// The folder part with its trailing separator ('C:\a\b.txt' gives 'C:\a\'), empty when none.
QString ExtractFolderWithSeparator(const QString& path);
QString KeepFileNameChars(const QString& text);
// Proper case, file-name characters only, no blanks: 'MARIO ROSSI srl' gives 'MarioRossiSrl'.
QString MakeFileNameFromText(const QString& text);
// A file name that a user typed or a file supplied, to be joined to a fixed folder: true when it
// names a file of that folder (no "\" or "/", no drive, not "." or ".."). CheckNameInsideFolder
// also shows the error "Nome file \"name\" non valido" when it does not.
bool IsNameInsideFolder(const QString& name);
bool CheckNameInsideFolder(const QString& name);
// A name read from data as a file of its folder: a name with a folder part keeps only its last part.
QString FileNameInsideFolder(const QString& name);

// Whole-file operations.
void DeleteFileIfExists(const QString& fileName);
bool RenameFileReplacing(const QString& oldName, const QString& newName);
bool RenameFileExtension(const QString& fileName, const QString& extension);
bool CopyTextFileLines(const QString& source, const QString& target);
void AppendLineToTextFile(const QString& line, const QString& fileName, bool withTimeStamp);
int GetFileSizeByName(const QString& fileName);
QString GetFileDateText(const QString& fileName);
void CheckUpdateFolder(const QString& folder);

}  // namespace zel
