/*
 * Holds the program's folders as one set of strings that a reset empties, and turns folder and
 * file names into native paths. A leading dot stands for the data folder: ResolveDataRelativePath
 * expands it and MakeDataRelativePath writes it, so the folders must be set before paths are
 * built. Names that must stay in one folder are judged by FolderNameRefusal, and the stricter
 * routines then have LandsInsideFolder follow links on the joined path. A refused path comes back
 * empty; the callers differ in whether they show a message, log it or stay silent. The rest takes
 * names apart and does small whole-file operations.
 */
#include "core/program_folders.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace zel {

namespace {

struct ProgramFolders {
    QString ProgramFolder;
    QString BaseFolder;
    QString DataFolder;
    QString SysFolder;
    QString OtherFilesFolder;
    QString TempFolder;
    QString ArchiveRootFolder;
    QString JournalFolder;
    QString DocPdfFolder;
    QString ExchangeFolder;
    QString XmlFolder;
    QString FiscalPrinterExchangeFolder;
};

ProgramFolders programFolders;

}  // namespace

// The public names are references to the members of the struct, so the reset, which assigns a
// fresh struct, empties the very strings the rest of the program reads.
QString& ProgramFolder = programFolders.ProgramFolder;
QString& BaseFolder = programFolders.BaseFolder;
QString& DataFolder = programFolders.DataFolder;
QString& SysFolder = programFolders.SysFolder;
QString& OtherFilesFolder = programFolders.OtherFilesFolder;
QString& TempFolder = programFolders.TempFolder;
QString& ArchiveRootFolder = programFolders.ArchiveRootFolder;
QString& JournalFolder = programFolders.JournalFolder;
QString& DocPdfFolder = programFolders.DocPdfFolder;
QString& ExchangeFolder = programFolders.ExchangeFolder;
QString& XmlFolder = programFolders.XmlFolder;
QString& FiscalPrinterExchangeFolder = programFolders.FiscalPrinterExchangeFolder;

namespace {

StateResetRegistration g_foldersReset([] {
    programFolders = ProgramFolders();
});

bool StartsWithSeparator(const QString& text)
{
    return !text.isEmpty() && IsPathSeparator(text.front());
}

// Gives -1 when there is no separator, so that taking the text from the index plus one yields the
// whole text.
qsizetype LastSeparatorIndex(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
            return i;
    return -1;
}

// Unaccented letters, digits, blank, hyphen and underscore. A dot is not among them, so a filtered
// name has no extension.
bool IsFileNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'-' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')
        || (u >= u'a' && u <= u'z');
}

// Step 1 of the builders: a blank name is warned about and becomes "Temp".
QString NameOrTemp(const QString& folder, const QString& fileName)
{
    if (!IsBlank(fileName))
        return fileName;
    ShowWarningWithDetail(QStringLiteral("Nome File Vuoto \""), folder + QLatin1Char('"'));
    return QStringLiteral("Temp");
}

QString JoinResolvedFolder(const QString& folder, const QString& fileName)
{
    const QString resolved = ResolveDataRelativePath(folder);
    if (EndsWithPathSeparator(resolved))
        return NativePath(resolved + fileName);
    return NativePath(resolved + PathSeparator() + fileName);
}

}  // namespace

// ---- Folder joins

bool EndsWithPathSeparator(const QString& path)
{
    return !path.isEmpty() && IsPathSeparator(path.back());
}

// A plain join: a leading dot in the folder is not expanded and a blank name raises no warning,
// unlike in BuildFilePath. An empty folder leaves the name alone.
QString JoinFolderAndName(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return NativePath(name);
    return AddTrailingBackslash(folder) + NativePath(name);
}

QString JoinProgramFolder(const QString& name)
{
    return JoinFolderAndName(ProgramFolder, name);
}

QString JoinDataFolder(const QString& name)
{
    return JoinFolderAndName(DataFolder, name);
}

QString JoinSysFolder(const QString& name)
{
    return JoinFolderAndName(SysFolder, name);
}

QString JoinOtherFilesFolder(const QString& name)
{
    return JoinFolderAndName(OtherFilesFolder, name);
}

QString JoinTempFolder(const QString& name)
{
    return JoinFolderAndName(TempFolder, name);
}

QString AddTrailingBackslash(const QString& folder)
{
    // A separator added to nothing would name the root, so an empty folder stays empty.
    if (folder.isEmpty())
        return QString();
    if (EndsWithPathSeparator(folder))
        return NativePath(folder);
    return NativePath(folder) + PathSeparator();
}

// Only a path that begins with a dot is changed: with the data folder "C:\Data\", ".Pdf" becomes
// "C:\Data\Pdf". The data folder itself must not begin with a dot, because BuildFilePath resolves
// it through this same routine and the calls would not end.
QString ResolveDataRelativePath(const QString& path)
{
    if (path.isEmpty() || path.front() != QLatin1Char('.'))
        return NativePath(path);
    const QString resolved = BuildFilePath(DataFolder, path.mid(1));
    // A folder of the program folder outside the data folder is kept as ".../Name": resolved
    // without the "..", so that it equals the same folder written in full.
    if (!path.contains(QLatin1String("..")))
        return resolved;
    // With the data folder "C:\P\Data", "...\Pdf" loses its first dot, is joined as
    // "C:\P\Data\..\Pdf" and is cleaned to "C:\P\Pdf". Backslashes are turned first because
    // outside Windows cleanPath takes them for ordinary characters.
    const QString cleaned = NativePath(QDir::cleanPath(QString(resolved).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    // cleanPath drops a final separator; it is put back when the joined path had one.
    return EndsWithPathSeparator(resolved) ? AddTrailingBackslash(cleaned) : cleaned;
}

QString ResolveFolderOrDataFolder(const QString& folder)
{
    if (IsBlank(folder))
        return DataFolder;
    return ResolveDataRelativePath(folder);
}

QString GetSysFolderResolved()
{
    return ResolveFolderOrDataFolder(SysFolder);
}

// The given folder counts only when the file name is blank. A name without a folder gives its own,
// empty, folder part; FolderOfFileOrDefault answers with the data folder there.
QString ResolveFileFolder(const QString& folder, const QString& fileName)
{
    if (!IsBlank(fileName))
        return ExtractFolderWithSeparator(fileName);
    if (!IsBlank(folder))
        return ResolveDataRelativePath(folder);
    return DataFolder;
}

// The default serves only a blank name. A name without a folder is taken to lie in the data
// folder, which is where BuildFilePath puts it when it gets no folder.
QString FolderOfFileOrDefault(const QString& fileName, const QString& defaultFolder)
{
    if (IsBlank(fileName))
        return defaultFolder;
    const QString folder = ExtractFolderWithSeparator(fileName);
    return IsBlank(folder) ? DataFolder : folder;
}

// The existence test is made on the resolved path, but the folder is returned as it was given, so
// one written with a leading dot stays relative.
QString FolderIfExists(const QString& folder, const QString& defaultFolder)
{
    return DirectoryExists(ResolveDataRelativePath(folder)) ? folder : defaultFolder;
}

// A separator is added only when neither side brings one, and not after an empty folder, which
// would turn the subfolder into one of the root.
QString JoinSubfolderName(const QString& folder, const QString& subfolderName)
{
    QString result = ResolveDataRelativePath(folder);
    if (!result.isEmpty() && !EndsWithPathSeparator(result) && !StartsWithSeparator(subfolderName))
        result += PathSeparator();
    return NativePath(result + subfolderName);
}

QString GetPdfSubfolder(const QString& folder)
{
    return JoinSubfolderName(folder, QStringLiteral("Pdf"));
}

QString GetXmlSubfolder(const QString& folder)
{
    return JoinSubfolderName(folder, QStringLiteral("Xml"));
}

QString GetDocPdfSubfolder(const QString& folder)
{
    return JoinSubfolderName(folder, QStringLiteral("DocPdf"));
}

// The search skips the final character and the result keeps its separator: "C:\a\b\" has 7
// characters, the scan starts at index 5, finds the separator at 4 and gives "C:\a\".
QString ParentFolderOf(const QString& path)
{
    const QString trimmed = TrimControlChars(path);
    // The last separator standing before the final character: 'C:\a\b' and 'C:\a\b\' alike.
    for (qsizetype i = trimmed.size() - 2; i >= 0; --i)
        if (IsPathSeparator(trimmed[i]))
            return NativePath(trimmed.left(i + 1));
    return QString();
}

// With the data folder "C:\Data\", "c:\data\Pdf\x.pdf" becomes ".Pdf\x.pdf". The result is the
// same when the data folder is kept without its final separator, since a separator left at the
// front of the rest is dropped.
QString MakeDataRelativePath(const QString& path, bool relative)
{
    const QString native = NativePath(path);
    // Without a data folder every path would "begin" with it; nothing is made relative then.
    if (!relative || DataFolder.isEmpty() || !native.startsWith(NativePath(DataFolder), Qt::CaseInsensitive))
        return native;
    const QString rest = TrimControlChars(native.mid(DataFolder.size()));
    // The data folder itself becomes an empty text, which ResolveFolderOrDataFolder reads back as
    // the data folder.
    if (rest.isEmpty())
        return QString();
    if (StartsWithSeparator(rest))
        return QLatin1Char('.') + rest.mid(1);
    return QLatin1Char('.') + rest;
}

QString MakeDataRelativePathAlways(const QString& path)
{
    return MakeDataRelativePath(path, true);
}

// Writes the form that the ".." branch of ResolveDataRelativePath reads. With the program folder
// "C:\P" and the data folder "C:\P\Data", "C:\P\Pdf\" becomes "../Pdf/" relative to the data
// folder, and then "...\Pdf\". A folder outside the program folder comes back trimmed but
// otherwise as given.
QString MakeProgramRelativeFolder(const QString& folder)
{
    const QString text = TrimControlChars(folder);
    if (text.isEmpty() || text.front() == QLatin1Char('.') || DataFolder.isEmpty() || ProgramFolder.isEmpty())
        return text;
    const auto clean = [](const QString& path) {
        return QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    };
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    const QString path = clean(text);
    const QString program = clean(ProgramFolder);
    // The slash after the program folder keeps "C:\P2" from counting as a folder inside "C:\P".
    if (path.compare(program, sensitivity) != 0 && !path.startsWith(program + QLatin1Char('/'), sensitivity))
        return text;
    QString relative = QDir(clean(DataFolder)).relativeFilePath(path);
    // The data folder itself is thus written "..": without its first dot it is ".", which the
    // cleaning in ResolveDataRelativePath removes again.
    if (relative.isEmpty())
        relative = QStringLiteral(".");
    // Cleaning took the final separator away; the result ends as the given text did.
    if (EndsWithPathSeparator(text))
        relative += QLatin1Char('/');
    return QLatin1Char('.') + NativePath(relative);
}

// ---- Path builders

QString BuildFilePath(const QString& folder, const QString& fileName)
{
    const QString name = NameOrTemp(folder, fileName);
    // A given folder is put in front of any name, even a full path; BuildFilePathKeepFullName is
    // the one that lets such a name stand.
    if (!folder.isEmpty())
        return JoinResolvedFolder(folder, name);
    // With no folder, a drive or a leading separator marks a full path. Anything else, "sub\x.txt"
    // included, goes below the data folder.
    if (name.contains(QLatin1Char(':')) || StartsWithSeparator(name))
        return NativePath(name);
    return JoinDataFolder(name);
}

// For callers to whom a missing name is normal: it gives an empty path, without the warning and
// the "Temp" of BuildFilePath.
QString BuildFilePathOrEmpty(const QString& folder, const QString& fileName)
{
    if (IsBlank(fileName))
        return QString();
    return BuildFilePath(folder, fileName);
}

QString BuildFilePathKeepFullName(const QString& folder, const QString& fileName)
{
    const QString name = NameOrTemp(folder, fileName);
    // One separator anywhere is enough: "sub\x.txt" is returned without the folder or the data
    // folder in front.
    if (LastSeparatorIndex(name) >= 0)
        return NativePath(name);
    if (!folder.isEmpty())
        return JoinResolvedFolder(folder, name);
    return JoinDataFolder(name);
}

// Only the base name of the file is used: "C:\a\x.txt" with the extension "pdf" gives "x.pdf" in
// the given folder. An empty base name ends in the warning and "Temp".
QString BuildFilePathWithExtension(const QString& folder, const QString& fileName, const QString& extension)
{
    return BuildFilePath(folder, ReplaceExtension(ExtractBaseName(fileName), extension));
}

QString BuildViewerHtmlName(const QString& fileName, const QString& prefix)
{
    QString folder = ExtractFolderWithSeparator(fileName);
    if (IsBlank(folder))
        folder = DataFolder;
    QString name = QStringLiteral("Visualizza_");
    if (IsNotBlank(prefix))
        name += prefix + QStringLiteral(" _");
    name += ExtractBaseName(fileName);
    // The extension is replaced on a name that has already lost one, so a second short extension
    // goes too: "x.tar.gz" gives "Visualizza_x.html".
    return BuildFilePath(folder, ReplaceExtension(name, QStringLiteral("html")));
}

// ---- File-name parts

int FindExtensionDot(const QString& name)
{
    // The last '.' among the last 8 characters, and within the file name: a dot in a folder
    // ("C:\a.b\file") is no extension.
    const qsizetype size = name.size();
    // The result is the index just after the dot, and 0 means no extension: "a.html" gives 2, so
    // the extension starts at 2 and the stem is the first 1 character. In "report.template" the
    // search starts at index 7 and the dot stands at 6, so that name has no extension here.
    const qsizetype first = std::max(size > 8 ? size - 8 : 0, LastSeparatorIndex(name) + 1);
    for (qsizetype i = size - 1; i >= first; --i)
        if (name[i] == QLatin1Char('.'))
            return static_cast<int>(i + 1);
    return 0;
}

QString GetExtension(const QString& name)
{
    const int dot = FindExtensionDot(name);
    if (dot == 0)
        return QString();
    return name.mid(dot, 100);
}

// A name that ends in a dot has an empty extension and gets the default as well, though
// AddExtensionIfMissing sees its dot and adds nothing.
QString GetExtensionOrDefault(const QString& name, const QString& defaultExtension)
{
    const QString extension = GetExtension(name);
    return extension.isEmpty() ? defaultExtension : extension;
}

QString RemoveExtension(const QString& name)
{
    const int dot = FindExtensionDot(name);
    return dot == 0 ? name : name.left(dot - 1);
}

QString ReplaceExtension(const QString& name, const QString& extension)
{
    if (IsBlank(name))
        return QString();
    return RemoveExtension(name) + QLatin1Char('.') + extension;
}

QString AddExtensionIfMissing(const QString& name, const QString& extension)
{
    if (IsBlank(name) || FindExtensionDot(name) != 0)
        return name;
    return name + QLatin1Char('.') + extension;
}

// Takes the last dot of the file name however far it is from the end: "report.template" changed to
// "pdf" gives "report.pdf", where ReplaceExtension gives "report.template.pdf". A blank name is
// not turned into an empty result either.
QString ChangeExtension(const QString& name, const QString& extension)
{
    const qsizetype separator = LastSeparatorIndex(name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > separator ? name.left(dot) : name;
    return stem + QLatin1Char('.') + extension;
}

// The extension goes first, then the folder; the order is harmless because FindExtensionDot does
// not look for a dot before the last separator.
QString ExtractBaseName(const QString& name)
{
    const QString stem = RemoveExtension(name);
    return stem.mid(LastSeparatorIndex(stem) + 1);
}

// Cuts at the first dot, not the last, and then drops the characters outside the plain set:
// "a\città n.1.pdf" gives "citt n". The result may be empty.
QString ExtractBaseNameClean(const QString& name)
{
    QString base = name.mid(LastSeparatorIndex(name) + 1).left(255);
    const qsizetype dot = base.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        base.truncate(dot);
    return KeepFileNameChars(base);
}

QString ExtractFileNamePart(const QString& path)
{
    return path.mid(LastSeparatorIndex(path) + 1);
}

// ---- Names of one folder (core/folder_names.h)

namespace {

// A file name's length on the systems the data folder lives on (255 UTF-16 units on Windows, 255
// bytes on Linux).
constexpr qsizetype kLongestFileName = 255;

bool IsDeviceName(const QString& name)
{
    // The part before the first dot, without the blanks Windows drops: "con", "COM1.txt", "NUL .x".
    QString stem = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    while (!stem.isEmpty() && stem.back() == QLatin1Char(' '))
        stem.chop(1);
    stem = stem.toUpper();
    if (stem == QLatin1String("CON") || stem == QLatin1String("PRN") || stem == QLatin1String("AUX") ||
        stem == QLatin1String("NUL") || stem == QLatin1String("CONIN$") || stem == QLatin1String("CONOUT$"))
        return true;
    // Exactly one digit after the letters: "com1" is a device, "com10" has five characters and is
    // not.
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
           stem.at(3).isDigit();
}

}  // namespace

// Gives the reason for the refusal, or an empty text when the name is accepted. It is the trimmed
// name that is judged, so a caller must also build its path from the trimmed name.
QString FolderNameRefusal(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("nome vuoto");
    for (QChar c : trimmed) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return QStringLiteral("carattere di controllo");
        // A name with a separator would reach another folder; on Windows a colon would name a
        // drive or an alternate stream of a file.
        if (IsPathSeparator(c) || c == QLatin1Char(':'))
            return QStringLiteral("cartella o unità nel nome");
    }
    // "." is the folder itself and ".." its parent; longer runs of dots are refused with them.
    if (std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == QLatin1Char('.'); }))
        return QStringLiteral("cartella nel nome");
    // The two sizes differ: an accented letter can be one unit in the text and two bytes in UTF-8,
    // so a name may fit by the first count and not by the second.
    if (trimmed.size() > kLongestFileName || EncodedPath(trimmed).size() > kLongestFileName)
        return QStringLiteral("nome troppo lungo");
    if (IsDeviceName(trimmed))
        return QStringLiteral("nome di dispositivo");
    return QString();
}

// Judges the name alone and silently: links are not followed and no message is shown, both of
// which CheckedPathInsideFolder does.
QString PathInsideFolder(const QString& folder, const QString& name)
{
    if (!FolderNameRefusal(name).isEmpty())
        return QString();
    return BuildFilePath(folder, name.trimmed());
}

QString PathInsideFolder(const QString& folder, const QString& name, const QString& suffix)
{
    // The name is judged before the suffix is added, because the suffix would hide a bad one: an
    // empty name would pass as ".pdf" and ".." as "...pdf". The second call then judges the whole,
    // whose length may now be too great.
    if (!FolderNameRefusal(name).isEmpty())
        return QString();
    return PathInsideFolder(folder, name.trimmed() + suffix);
}

QString CheckedPathInsideFolder(const QString& folder, const QString& name)
{
    // The message has already been shown by the check, so nothing more is reported here.
    if (!CheckNameInsideFolder(name))
        return QString();
    const QString path = BuildFilePath(folder, name.trimmed());
    // A link of the folder that leads out of it is no file of it.
    if (!LandsInsideFolder(folder, path)) {
        ShowErrorAround(QStringLiteral("Nome file \""), name, QStringLiteral("\" non valido"));
        return QString();
    }
    return path;
}

namespace {

// The real place of a path: the path itself when it exists, else its longest existing start, with
// every link followed; empty when nothing of it exists.
QString RealPlaceOf(const QString& path)
{
    QString current = FindExistingPath(path);
    while (!current.isEmpty()) {
        const QFileInfo info(current);
        // exists() follows links and is false for a dangling one, so the link is asked for
        // separately; otherwise the climb would pass over it to its parent.
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            // A dangling link: where it points is where a write through it would land.
            if (canonical.isEmpty() && info.isSymLink())
                return RealPlaceOf(info.symLinkTarget());
            return canonical;
        }
        const QString parent = ParentOf(current);
        // A parent equal to its child means the top is reached; without this test the loop would
        // not end.
        if (parent == current)
            break;
        current = parent;
    }
    return QString();
}

}  // namespace

// Two tests in turn: the path as written must lie in the folder, and then, when the file's own
// place is a link, so must the place it leads to. The folder itself counts as inside.
bool LandsInsideFolder(const QString& givenFolder, const QString& path)
{
    // The path as written must lie in the folder: no name of it leaves it.
    const QString folder = ResolveDataRelativePath(givenFolder);
    const QString f = QDir::cleanPath(QDir(NativePath(folder)).absolutePath());
    const QString p = QDir::cleanPath(QDir(NativePath(path)).absolutePath());
    // The slash keeps "/data2" from passing as inside "/data"; the root already ends with one and
    // gets no second. The comparison is case-sensitive.
    if (p != f && !p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/')))
        return false;
    // Folders on the way may be links: a second station's archive folder linked to the first one's,
    // a data or program folder reached through a linked home are the shop's layout, followed as the
    // folder itself is, as is a linked folder named itself. Only a link in a file's own place that
    // leads out of the folder (and out of the folder the link lies in) is no file of it.
    const QString existing = FindExistingPath(NativePath(path));
    const QFileInfo info(existing);
    if (existing.isEmpty() || !info.isSymLink() || info.isDir())
        return true;
    const QString realPath = RealPlaceOf(existing);
    // A link whose end cannot be placed anywhere real is refused.
    if (realPath.isEmpty())
        return false;
    const auto within = [&realPath](const QString& real) {
        return !real.isEmpty()
               && (realPath == real || realPath.startsWith(real == QLatin1String("/") ? real : real + QLatin1Char('/')));
    };
    // Either place is enough. If "/a/sub" is a link to "/b" and "/a/sub/x" one to "/b/y", the
    // target is not inside "/a" but is inside "/b", the real place of the folder that holds the
    // link, so it is accepted.
    return within(RealPlaceOf(folder)) || within(RealPlaceOf(ParentOf(existing)));
}

// Takes a path of several names and judges each by the rules for a single one, so ".." is refused
// wherever it stands. The reason goes to the caller's text when one is given; nothing is shown or
// logged here.
QString RelativePathInsideFolder(const QString& folder, const QString& relative, QString* refusal)
{
    const auto refuse = [refusal](const QString& reason) {
        if (refusal)
            *refusal = reason;
        return QString();
    };
    // Cleared at the start, so that after a success the caller does not read an earlier reason.
    if (refusal)
        refusal->clear();
    const QString trimmed = relative.trimmed();
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("nome vuoto"));
    if (IsPathSeparator(trimmed.front()))
        return refuse(QStringLiteral("percorso assoluto"));
    if (trimmed.size() >= 2 && trimmed[1] == QLatin1Char(':'))
        return refuse(QStringLiteral("unità nel nome"));
    QStringList parts;
    QString part;
    // Runs one step past the end so that the last name is closed by the same branch as the others:
    // "a/b" closes its names at index 1 and at index 3.
    for (qsizetype i = 0; i <= trimmed.size(); ++i) {
        if (i == trimmed.size() || IsPathSeparator(trimmed[i])) {
            // Two separators in a row are one.
            if (!part.isEmpty()) {
                const QString why = FolderNameRefusal(part);
                // FolderNameRefusal trims before it judges, while the part is joined as it stands;
                // comparing the two refuses "a /b", whose first name ends in a blank.
                if (!why.isEmpty() || part != part.trimmed())
                    return refuse(why.isEmpty() ? QStringLiteral("spazi nel nome") : why);
                parts << part;
            }
            part.clear();
        } else {
            part += trimmed[i];
        }
    }
    if (parts.isEmpty())
        return refuse(QStringLiteral("nome vuoto"));
    // An empty folder would leave the joined path relative to whatever the current directory is.
    if (folder.isEmpty())
        return refuse(QStringLiteral("cartella sconosciuta"));
    const QString path = JoinFolderAndName(ResolveDataRelativePath(folder), parts.join(PathSeparator()));
    if (!LandsInsideFolder(folder, path))
        return refuse(QStringLiteral("collegamento fuori dalla cartella"));
    return path;
}

QString RefusedValueText(const QString& file, const QString& field, const QString& value, const QString& reason)
{
    return QStringLiteral("Nome non valido in ") + file + QStringLiteral(", campo ") + field + QStringLiteral(": \"")
           + value + QStringLiteral("\" (") + reason + QStringLiteral("), ignorato");
}

// For values read from a file: a refusal is logged with the file and the field it came from, and
// the empty result tells the caller to ignore the value.
QString CheckedRelativePath(const QString& folder, const QString& relative, const QString& file, const QString& field)
{
    QString refusal;
    const QString path = RelativePathInsideFolder(folder, relative, &refusal);
    if (path.isEmpty())
        LogArchiveError(RefusedValueText(file, field, relative, refusal));
    return path;
}

// Takes a single name, so a separator is refused here where CheckedRelativePath accepts it. Both
// kinds of refusal, the name and the link, end in the one log entry below.
QString CheckedNameInFolder(const QString& folder, const QString& name, const QString& file, const QString& field)
{
    QString refusal = FolderNameRefusal(name);
    QString path;
    if (refusal.isEmpty()) {
        path = BuildFilePath(folder, name.trimmed());
        if (!LandsInsideFolder(folder, path)) {
            refusal = QStringLiteral("collegamento fuori dalla cartella");
            path.clear();
        }
    }
    if (path.isEmpty())
        LogArchiveError(RefusedValueText(file, field, name, refusal));
    return path;
}

// Gives a usable name whatever it is handed, for callers that cannot stop at a refusal; a valid
// name is only trimmed.
QString NameKeptInsideFolder(const QString& name)
{
    if (IsNameInsideFolder(name))
        return name.trimmed();
    // The colon is made a separator so that what follows a drive is kept: "C:a.txt" gives "a.txt".
    // When the last part is refused too, as in "x/..", the name is "_".
    const QString last = ExtractFileNamePart(QString(name).replace(QLatin1Char(':'), QLatin1Char('/')));
    return IsNameInsideFolder(last) ? last.trimmed() : QStringLiteral("_");
}

bool IsNameInsideFolder(const QString& name)
{
    return FolderNameRefusal(name).isEmpty();
}

bool CheckNameInsideFolder(const QString& name)
{
    if (IsNameInsideFolder(name))
        return true;
    ShowErrorAround(QStringLiteral("Nome file \""), name, QStringLiteral("\" non valido"));
    return false;
}

QString FileNameInsideFolder(const QString& name)
{
    return NameKeptInsideFolder(name);
}

// Without the final separator, except at a root: "C:\a\b" gives "C:\a", but "C:\a" gives "C:\".
// ExtractFolderWithSeparator keeps it in both cases.
QString ExtractFolderPart(const QString& path)
{
    const qsizetype separator = LastSeparatorIndex(path);
    if (separator < 0)
        return QString();
    // The root keeps its separator ("\" or "C:\"), as the platform's routine does.
    if (separator == 0 || (separator == 2 && path[1] == QLatin1Char(':')))
        return NativePath(path.left(separator + 1));
    return NativePath(path.left(separator));
}

QString ExtractFolderWithSeparator(const QString& path)
{
    return NativePath(path.left(LastSeparatorIndex(path) + 1));
}

QString KeepFileNameChars(const QString& text)
{
    const QString trimmed = TrimControlChars(text);
    QString result;
    result.reserve(trimmed.size());
    for (QChar c : trimmed)
        if (IsFileNameChar(c))
            result += c;
    return result;
}

// ---- Whole-file operations

void DeleteFileIfExists(const QString& fileName)
{
    // A failure is ignored and leaves the pending IO code alone.
    if (FileExists(fileName))
        RemoveFile(fileName);
}

bool RenameFileReplacing(const QString& oldName, const QString& newName)
{
    // Equal ignoring case: on Windows the same file. Refused on every platform alike.
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return false;
    const QString source = FindExistingPath(oldName);
    if (!FileExists(source))
        return false;
    // QFile::rename does not replace an existing file, so the target is removed first, and only
    // once the source is known to exist: a missing source costs no file.
    if (FileExists(newName) && !QFile::remove(FindExistingPath(newName)))
        return false;
    return QFile::rename(source, NativePath(newName));
}

// A change of case alone is refused by RenameFileReplacing: "a.txt" to "TXT" gives false.
bool RenameFileExtension(const QString& fileName, const QString& extension)
{
    return RenameFileReplacing(fileName, RemoveExtension(fileName) + QLatin1Char('.') + extension);
}

bool CopyTextFileLines(const QString& source, const QString& target)
{
    if (SameTextTrimmed(source, target))
        return false;
    // The source is opened and read before the target is created, so a target that is the
    // source under another spelling ("./a.txt") is never emptied unread.
    TextFile in;
    if (!in.OpenRead(source)) {
        // The pending IO code is taken on each way out after an open, so that the caller's next
        // check does not meet an error already answered by the result.
        TakeIOResult();
        return false;
    }
    QByteArray copy;
    // Each line read gets a CR LF in the copy, the last one included, and the whole copy is held
    // in memory until the target is written.
    while (!in.AtEnd())
        copy += in.ReadRawLine() + QByteArrayLiteral("\r\n");
    in.Close();
    TextFile out;
    if (!out.OpenRewrite(target)) {
        TakeIOResult();
        return false;
    }
    out.WriteRaw(copy);
    const bool closed = out.Close();
    TakeIOResult();
    return closed;
}

void AppendLineToTextFile(const QString& line, const QString& fileName, bool withTimeStamp)
{
    TextFile file;
    const bool opened = file.OpenAppendOrCreate(fileName);
    // The line-append routine leaves no pending code: it traces nothing and reports nothing.
    TakeIOResult();
    if (!opened)
        return;
    try {
        if (withTimeStamp)
            file.WriteLine(FormatSystemDateTime(CurrentDateTime()) + QStringLiteral(" - ") + line);
        else
            file.WriteLine(line);
        file.Close();
    } catch (const IoError&) {
        // A diagnostic line that cannot be written is dropped.
    }
    // Taken a second time because writing and closing may have left a code of their own.
    TakeIOResult();
}

// A missing file and a folder both give 0, as an empty file does, so 0 does not tell whether the
// file exists.
int GetFileSizeByName(const QString& fileName)
{
    const QFileInfo info(FindExistingPath(fileName));
    if (!info.exists() || info.isDir())
        return 0;
    const qint64 size = info.size();
    // Held at 2147483647 for larger files, where a plain conversion could turn negative.
    return size > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(size);
}

// The day of the last change, without the time; empty for a missing file or a folder.
QString GetFileDateText(const QString& fileName)
{
    const QFileInfo info(FindExistingPath(fileName));
    if (!info.exists() || info.isDir())
        return QString();
    return FormatSystemDate(info.lastModified().date());
}

void CheckUpdateFolder(const QString& folder)
{
    const QString native = NativePath(folder);
    // Compared both as given and with a final separator, so that "C:\P" matches a program folder
    // kept as "C:\P\". A mismatch only warns: the caller gets no answer and goes on.
    if (native.compare(ProgramFolder, Qt::CaseInsensitive) != 0
        && AddTrailingBackslash(folder).compare(ProgramFolder, Qt::CaseInsensitive) != 0)
        ShowWarningWithDetail(QStringLiteral("Selezionare la seguente cartella durante l’aggiornamento: "),
                              ProgramFolder);
}

}  // namespace zel
