#include "shell/periodic_backup.h"

#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/wait_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace zel {

namespace {

// A folder that is off or blank is never due.
constexpr int kNotDueMargin = -10;

// The folder the last backup of this run was written to; empty before the first.
QString lastWrittenBackupFolder;
const StateResetRegistration resetLastWrittenBackupFolder([] { lastWrittenBackupFolder.clear(); });
// Days counted for a folder that never received a backup: due whatever its interval.
constexpr int kNeverBackedUpDays = 1000000;

QString WithoutTrailingSeparator(const QString& path)
{
    QString result = NativePath(path);
    while (result.size() > 1 && EndsWithPathSeparator(result))
        result.chop(1);
    return result;
}

// The folder as it exists (found ignoring case), created when missing; only its last level is
// made, so a folder on a drive or share that is not there cannot be created. Empty when it cannot
// be had. Relative paths (a Windows drive letter, say) never stand for a folder here.
QString EnsureBackupFolder(const QString& folder)
{
    if (IsBlank(folder))
        return {};
    const QString native = WithoutTrailingSeparator(folder);
    if (QDir::isRelativePath(native))
        return {};
    const QString existing = FindExistingPath(native);
    if (QFileInfo(existing).isDir())
        return existing;
    if (QFileInfo::exists(existing))
        return {};
    return QDir().mkdir(native) ? native : QString();
}

// Windows' "*.*" matches every name, dotted or not.
QString NameFilterOf(const QString& mask)
{
    const QString trimmed = mask.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("*.*"))
        return QStringLiteral("*");
    return trimmed;
}

bool IsEveryNameMask(const QString& mask)
{
    return NameFilterOf(mask) == QLatin1String("*");
}

// The file time the changed-only rule compares: the copy must carry the source's.
bool KeepLastWriteTime(const QString& path, const QDateTime& time)
{
    if (!time.isValid())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    return file.setFileTime(time, QFileDevice::FileModificationTime);
}

struct FolderListing {
    bool listed = false;       // the folder exists and could be read
    bool anyEntry = false;     // the listing gave at least one entry, "." and ".." included
    QFileInfoList files;
};

FolderListing ListFolder(const QString& source, const QString& mask)
{
    FolderListing listing;
    if (IsBlank(source))
        return listing;
    const QString folder = FindExistingPath(WithoutTrailingSeparator(source));
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return listing;
    QDir dir(folder);
    dir.setNameFilters({NameFilterOf(mask)});
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name);
    const QFileInfoList entries = dir.entryInfoList();
    listing.listed = true;
    // The system lists a folder's own "." and ".." for "*.*": an existing folder always gives entries.
    listing.anyEntry = !entries.isEmpty() || IsEveryNameMask(mask);
    for (const QFileInfo& entry : entries) {
        // A subfolder is no file to copy, whatever its name.
        if (!entry.isDir())
            listing.files.append(entry);
    }
    return listing;
}

// The matching files of one folder into another, without the date marker: the subfolders of the
// copy chain. Failures are left out silently.
void CopyMatchingFiles(const QString& source, const QString& target, const QString& mask, bool alternateCopies)
{
    const FolderListing listing = ListFolder(source, mask);
    for (const QFileInfo& entry : listing.files)
        CopyFileIfNewer(target, entry.filePath(), entry.lastModified(), alternateCopies);
}

// Whether the folder is there to be copied from.
bool SourceFolderExists(const QString& source)
{
    return !IsBlank(source) && QFileInfo(FindExistingPath(WithoutTrailingSeparator(source))).isDir();
}

// A subfolder of the target for a folder of the source, created when missing; empty when it cannot
// be, and when the source has no such folder: a copy makes no folder its source never had.
QString EnsureTargetSubfolder(const QString& target, const QString& relative, const QString& source)
{
    if (IsBlank(target) || !SourceFolderExists(source))
        return {};
    return EnsureBackupFolder(JoinFolderAndName(target, relative));
}

bool SameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(FindExistingPath(WithoutTrailingSeparator(a)))
           == QDir::cleanPath(FindExistingPath(WithoutTrailingSeparator(b)));
}

void RunCopyChain(const QString& target, const QString& archiveSource, const QString& journalSource,
                  const QString& pdfSource)
{
    const auto same = [](const QString& a, const QString& b) {
        return AddTrailingBackslash(a) == AddTrailingBackslash(b);
    };
    if (!same(journalSource, archiveSource))
        CopyAllDataFiles(journalSource, target, QStringLiteral("*.*"), true, true);
    // The PDF folder's files go once, into "DocPdf" (below): at the top of the copy they would be
    // taken for archives and a restore would put them into the archive folder.
    CopyDataFolderTree(archiveSource, target);
    CopyXmlArchiveFolders(target);
    if (IsBlank(pdfSource) || (!SameFolder(pdfSource, archiveSource) && !SameFolder(pdfSource, journalSource)))
        CopyPdfFolder(target);
    CopyHotLineFolder(target);
    CopySettingsFiles(target);
}

QString ResolvedWorkingFolder(const QString& folder)
{
    return IsBlank(folder) ? QString() : ResolveDataRelativePath(folder);
}

}  // namespace

// --- Folders and due dates ---------------------------------------------------------------------

QString ResolveBackupFolder(int n, const QDate& today)
{
    if (n < 1 || n > 3)
        return {};
    QString folder = BackupFolders[n - 1];
    if (n == 3 && MonthlyBackupFolder3 && !IsBlank(folder)) {
        if (EndsWithPathSeparator(folder))
            folder.chop(1);
        folder += QLatin1Char('-') + MonthShortName(today.month());
    }
    return ResolveCompanyRelativePath(folder);
}

int BackupMargin(int n, const QString& resolvedFolder, const QDate& today)
{
    if (n < 1 || n > 3 || !BackupFolderEnabled[n - 1] || IsBlank(resolvedFolder))
        return kNotDueMargin;
    // Days between the last backup and today: a difference of date keys would jump at every month
    // end (and make every folder due at the year end).
    int elapsed = kNeverBackedUpDays;
    const int key = LastBackupDays[n - 1];
    if (key > 0) {
        int day = 0, month = 0, year = 0;
        SplitDateKey35(key, day, month, year);
        const QDate last(year, month, day);
        if (last.isValid())
            elapsed = static_cast<int>(last.daysTo(today));
    }
    return elapsed - BackupFolderIntervalDays[n - 1];
}

// --- The run -------------------------------------------------------------------------------------

bool IsBackupBlocked()
{
    if (!FileExists(FindExistingPath(JoinDataFolder(QString::fromLatin1(kBackupBlockingMarker)))))
        return false;
    ShowInfo(QStringLiteral("Salvataggi bloccati dalla presenza del file: \"NoSalvataggioPeriodico.txt\""));
    return true;
}

bool ConfirmPeriodicBackup(const QString& folder)
{
    if (IsBlank(folder))
        return false;
    if (!ConfirmBeforeBackup)
        return true;
    return AskYesNoRaw(TranslateText(QStringLiteral("Confermi salvataggio periodico dei dati (backup - copia di sicurezza)"))
                       + QStringLiteral("\r\n") + TranslateText(QStringLiteral("su: ")) + folder);
}

bool TryBackupToFolder(const QString& archiveSource, const QString& folder)
{
    int failed = 0;
    // A file the system failed to copy makes the backup incomplete: the folder counts as not written.
    if (CopyAllDataFiles(archiveSource, folder, QStringLiteral("*.*"), true, true, &failed) && failed == 0)
        return true;
    ShowError(QStringLiteral("Non si riesce a salvare su: ") + folder);
    return false;
}

bool RunPeriodicBackup(bool onRequest)
{
    if (!AutomaticBackupOn)
        return false;
    if (!onRequest && IsBackupBlocked())
        return false;

    const QString archiveSource = GetArchiveRootFolder();
    const QString journalSource = ResolveFolderOrDataFolder(JournalFolder);
    const QString pdfSource = ResolvedWorkingFolder(DocPdfFolder);

    const QDate today = CurrentDate();
    const int todayKey = MakeDateKey35(today.day(), today.month(), today.year());

    std::array<QString, 3> folders;
    std::array<int, 3> margins{};
    for (int n = 1; n <= 3; ++n) {
        folders[n - 1] = ResolveBackupFolder(n, today);
        margins[n - 1] = BackupMargin(n, folders[n - 1], today);
    }

    // A "No" stops the later folders; a folder that cannot be written lets the next due one be tried.
    bool goOn = true;
    bool written = false;
    const auto backupTo = [&](int n) {
        const QString& folder = folders[n - 1];
        goOn = ConfirmPeriodicBackup(folder);
        if (!goOn)
            return;
        if (!TryBackupToFolder(archiveSource, folder))
            return;
        RunCopyChain(folder, archiveSource, journalSource, pdfSource);
        LastBackupDays[n - 1] = todayKey;
        lastWrittenBackupFolder = folder;
        written = true;
        goOn = false;
    };

    if (margins[2] >= 0)
        backupTo(3);
    if (goOn && margins[1] >= 0)
        backupTo(2);
    // Folder 1 with an interval of 0 days takes every automatic run, besides the folder above.
    if ((goOn && margins[0] >= 0) || (!onRequest && BackupFolderIntervalDays[0] == 0))
        backupTo(1);
    return written;
}

QString LatestBackupFolder()
{
    if (!lastWrittenBackupFolder.isEmpty())
        return lastWrittenBackupFolder;
    // The latest by its date; on the same day the order a run tries them in: 3, 2, then 1.
    int latest = 0;
    int key = 0;
    for (int n = 3; n >= 1; --n)
        if (LastBackupDays[n - 1] > key && !IsBlank(BackupFolders[n - 1])) {
            key = LastBackupDays[n - 1];
            latest = n;
        }
    if (latest == 0)
        return {};
    int day = 0, month = 0, year = 0;
    SplitDateKey35(key, day, month, year);
    const QDate date(year, month, day);
    return ResolveBackupFolder(latest, date.isValid() ? date : CurrentDate());
}

// --- Copies --------------------------------------------------------------------------------------

bool IsExcludedBackupExtension(const QString& fileName)
{
    const QString name = ExtractFileNamePart(NativePath(fileName));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return true;
    const QString extension = name.mid(dot + 1).trimmed().toUpper();
    if (extension.size() < 2 || extension.size() > 3)
        return true;
    for (const char* excluded : {"EXE", "DLL", "HLP", "RTF", "INF", "DB", "CAP"}) {
        if (extension == QLatin1String(excluded))
            return true;
    }
    return false;
}

void WriteBackupDateMarker(const QString& folder)
{
    TextFile file;
    if (file.OpenRewrite(JoinFolderAndName(folder, QString::fromLatin1(kBackupDateMarker)))) {
        file.WriteLine(QStringLiteral(" >>> Ultimo salvataggio >>> ") + FormatSystemDateTime(CurrentDateTime()));
        file.Close();
    }
    TakeIOResult();
}

bool CopyFileIfNewer(const QString& targetFolder, const QString& sourcePath, const QDateTime& sourceTime,
                     bool alternateCopy, bool* failed)
{
    const QString name = ExtractFileNamePart(NativePath(sourcePath));
    if (IsExcludedBackupExtension(name))
        return false;
    const QString target = JoinFolderAndName(targetFolder, name);
    if (BackupChangedDataOnly) {
        const QFileInfo existing(target);
        if (existing.exists() && sourceTime.isValid() && existing.lastModified() >= sourceTime)
            return false;
    }
    // A copy of the data folder, a backup's or a restore's: the books copied whole, as they are.
    const PostingFileWritesOutsideTransaction dataCopy("a copy of the data folder, for a backup or a restore");
    const bool copied = (alternateCopy ? CopyFileWithAlternateExtension(sourcePath, target)
                                       : CopyFileOverwrite(sourcePath, target))
                        && KeepLastWriteTime(target, sourceTime);
    if (!copied && failed)
        *failed = true;
    return copied;
}

bool CopyAllDataFiles(const QString& source, const QString& target, const QString& mask, bool showProgress,
                      bool alternateCopies, int* failedCopies, QStringList* skippedLinks)
{
    const QString folder = EnsureBackupFolder(target);
    if (folder.isEmpty())
        return false;
    if (showProgress)
        ShowWaitMessage(TranslateText(QStringLiteral("Copia di backup su ")) + target);
    WriteBackupDateMarker(folder);
    const FolderListing listing = ListFolder(source, mask);
    for (const QFileInfo& entry : listing.files) {
        if (skippedLinks && entry.isSymLink()) {
            *skippedLinks << entry.filePath();
            continue;
        }
        bool failed = false;
        CopyFileIfNewer(folder, entry.filePath(), entry.lastModified(), alternateCopies, &failed);
        if (failed && failedCopies)
            ++*failedCopies;
    }
    if (showProgress)
        HideWaitWindow();
    return listing.listed && listing.anyEntry;
}

void CopyAllDataFilesAlways(const QString& source, const QString& target, const QString& mask, bool showProgress,
                            bool alternateCopies, QStringList* skippedLinks)
{
    const bool saved = BackupChangedDataOnly;
    BackupChangedDataOnly = false;
    try {
        CopyAllDataFiles(source, target, mask, showProgress, alternateCopies, nullptr, skippedLinks);
    } catch (...) {
        BackupChangedDataOnly = saved;
        throw;
    }
    BackupChangedDataOnly = saved;
}

void CopyDataFolderTree(const QString& sourceRoot, const QString& target)
{
    if (!BackupPhotos)
        return;
    const QString photoSource = JoinFolderAndName(sourceRoot, QStringLiteral("Dati"));
    const QString photos = EnsureTargetSubfolder(target, QStringLiteral("Dati"), photoSource);
    if (photos.isEmpty())
        return;
    for (int k = 0; k <= 9; ++k) {
        const QString sub = QStringLiteral("d") + QString::number(k);
        const QString source = JoinFolderAndName(photoSource, sub);
        const QString folder = EnsureTargetSubfolder(photos, sub, source);
        if (folder.isEmpty())
            continue;
        CopyMatchingFiles(source, folder, QStringLiteral("F*.jpg"), false);
    }
}

void CopyXmlArchiveFolders(const QString& target)
{
    const QString source = ResolvedWorkingFolder(XmlFolder);
    const QString xml = EnsureTargetSubfolder(target, QStringLiteral("Xml"), source);
    if (xml.isEmpty())
        return;
    CopyMatchingFiles(source, xml, QStringLiteral("*.*"), true);
    const int year = CurrentDate().year();
    QStringList subfolders;
    for (int y = year - 3; y <= year; ++y)
        subfolders << QStringLiteral("Anno_") + QString::number(y);
    subfolders << QStringLiteral("Archivio Storico");
    for (const QString& sub : subfolders) {
        const QString folder = EnsureTargetSubfolder(xml, sub, JoinFolderAndName(source, sub));
        if (folder.isEmpty())
            continue;
        CopyMatchingFiles(JoinFolderAndName(source, sub), folder, QStringLiteral("*.*"), true);
    }
}

void CopyPdfFolder(const QString& target)
{
    const QString source = ResolvedWorkingFolder(DocPdfFolder);
    const QString folder = EnsureTargetSubfolder(target, QStringLiteral("DocPdf"), source);
    if (folder.isEmpty())
        return;
    CopyMatchingFiles(source, folder, QStringLiteral("*.pdf"), true);
}

void CopyHotLineFolder(const QString& target)
{
    const QString source = JoinFolderAndName(GetArchiveRootFolder(), QStringLiteral("HL"));
    const QString folder = EnsureTargetSubfolder(target, QStringLiteral("HL"), source);
    if (folder.isEmpty())
        return;
    CopyMatchingFiles(source, folder, QStringLiteral("*.hlt"), true);
}

void CopySettingsFiles(const QString& target)
{
    if (IsBlank(target))
        return;
    for (const char* name : {"zeSys.dat", "zeultima.dat", "CLIENTI_m.Dat", "FORNITOR_m.Dat", "ARTICOLI_m.Dat"})
        CopySettingsFile(target, QString::fromLatin1(name));
}

void CopySettingsFile(const QString& target, const QString& name)
{
    const QString source = FindExistingPath(JoinSysFolder(name));
    if (!FileExists(source))
        return;
    CopyFileWithAlternateExtension(source, JoinFolderAndName(target, name));
}

}  // namespace zel
