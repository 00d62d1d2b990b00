#include "archive/parameter_files.h"

#include "archive/workspace.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <vector>

namespace zel {

namespace {

struct ParameterFileState {
    bool SystemParametersFound = false;
    bool PersonalisationFound = false;
    bool SharedPersonalisationFound = false;
    bool SharedSystemParametersFound = false;
    int InstallationType = 0;
};

ParameterFileState parameterFileState;

}  // namespace

bool& SystemParametersFound = parameterFileState.SystemParametersFound;
bool& PersonalisationFound = parameterFileState.PersonalisationFound;
bool& SharedPersonalisationFound = parameterFileState.SharedPersonalisationFound;
bool& SharedSystemParametersFound = parameterFileState.SharedSystemParametersFound;
int& InstallationType = parameterFileState.InstallationType;

namespace {

const StateResetRegistration resetParameterFileState([] {
    parameterFileState = ParameterFileState();
});

}  // namespace

// --- ParameterFile ------------------------------------------------------------------------

// Every write is a whole-file save; a shared file is written under its companion lock, which the
// rename leaves in force.
struct ParameterFile::Writer {
    SharedFile lock;
    FileReplacement file;
};

namespace {

}  // namespace

QString SharedParameterLockPath(const QString& path)
{
    return FindExistingPath(path) + QStringLiteral(".Lck");
}

namespace {

// Lines end with CR LF; a lone LF is accepted too.
QStringList splitLines(const QByteArray& bytes)
{
    QStringList lines = DecodeWindows1252(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

}  // namespace

ParameterFile::ParameterFile() = default;

ParameterFile::~ParameterFile()
{
    try {
        close();
    } catch (...) {
        // An error while unwinding has been reported by the first throw already.
    }
}

bool ParameterFile::isOpen() const { return reading_ || writer_ != nullptr; }
bool ParameterFile::isOpenForWriting() const { return writer_ != nullptr; }
QString ParameterFile::path() const { return path_; }

bool ParameterFile::openForRead(const QString& path, bool shared)
{
    close();
    SharedFile lock;
    if (shared) {
        // Waiting for the lock does not bring a missing file.
        if (!FileExists(path)) {
            SetIOResult(kIoFileNotFound);
            return false;
        }
        if (!lock.OpenOrCreate(SharedParameterLockPath(path)))
            return false;
    }
    TextFile in;
    if (!in.OpenRead(path))
        return false;
    const int openCode = TakeIOResult();
    QByteArray bytes;
    while (!in.AtEnd())
        bytes += in.ReadRawLine() + '\n';
    in.Close();
    lock.Close();
    lines_ = splitLines(bytes);
    TakeIOResult();
    // The open's code stays pending for the caller's check, whatever the closes leave.
    SetIOResult(openCode);
    path_ = in.path();
    next_ = 0;
    reading_ = true;
    return true;
}

bool ParameterFile::openForWrite(const QString& path, bool shared)
{
    close();
    auto writer = std::make_unique<Writer>();
    if (shared && !writer->lock.OpenOrCreate(SharedParameterLockPath(path)))
        return false;
    if (!writer->file.Open(path))
        return false;
    path_ = writer->file.target();
    writer_ = std::move(writer);
    return true;
}

QString ParameterFile::readLine()
{
    if (!reading_ || next_ >= lines_.size())
        return {};
    return lines_[next_++];
}

bool ParameterFile::atEnd() const
{
    return !reading_ || next_ >= lines_.size();
}

bool ParameterFile::atEndIgnoringBlanks() const
{
    for (qsizetype i = next_; i < lines_.size(); ++i)
        for (QChar c : lines_[i])
            if (c.unicode() > 32)
                return false;
    return true;
}

void ParameterFile::writeLine(const QString& line)
{
    if (!writer_)
        return;
    writer_->file.Write(EncodeWindows1252(line) + QByteArrayLiteral("\r\n"));
}

void ParameterFile::close()
{
    reading_ = false;
    lines_.clear();
    next_ = 0;
    if (writer_) {
        auto writer = std::move(writer_);
        // Closed on the way out of an exception: the save is given up and the old file stays.
        if (std::uncaught_exceptions() > 0)
            return;
        // A save that cannot be put in place is a write error like any other.
        const bool committed = writer->file.Commit();
        const int code = TakeIOResult();
        writer->lock.Close();
        TakeIOResult();
        if (!committed)
            throw IoError(QStringLiteral("close"), path_, code);
    }
}

// --- Opening ------------------------------------------------------------------------------

namespace {

// Plain files: four attempts without pause. Shared files: the attempts wait i x 0.12 s after the
// i-th failure, as every open of the shared folder does, while another station holds the file.
bool attemptRead(ParameterFile& file, const QString& path, bool shared)
{
    for (int attempt = 1; attempt <= ParameterFileOpenAttempts; ++attempt) {
        const bool opened = file.openForRead(path, shared);
        // The path is the tag, so each failed attempt leaves a trace naming the file.
        if (CheckReadIOResult(path) && opened)
            return true;
        if (shared) {
            // Waiting does not bring a missing file.
            if (!FileExists(path))
                return false;
            if (attempt < ParameterFileOpenAttempts)
                WaitSeconds(attempt * 0.12);
        }
    }
    return false;
}

bool attemptWrite(ParameterFile& file, const QString& path, bool shared)
{
    for (int attempt = 1; attempt <= ParameterFileOpenAttempts; ++attempt) {
        const bool opened = file.openForWrite(path, shared);
        if (CheckWriteIOResult(path) && opened)
            return true;
        if (shared && attempt < ParameterFileOpenAttempts)
            WaitSeconds(attempt * 0.12);
    }
    return false;
}

// The backup copies of a parameter file, newest first; on equal times the .Old copy leads.
QStringList BackupCopiesNewestFirst(const QString& path)
{
    struct Copy {
        QString path;
        QDateTime written;
        int rank;
    };
    std::vector<Copy> copies;
    const QString old = FindExistingPath(ReplaceExtension(path, QStringLiteral("Old")));
    if (FileExists(old))
        copies.push_back({old, QFileInfo(old).lastModified(), 0});
    for (int digit = 0; digit <= 9; ++digit) {
        const QString copy = FindExistingPath(ReplaceExtension(path, QStringLiteral("Sv") + QString::number(digit)));
        if (FileExists(copy))
            copies.push_back({copy, QFileInfo(copy).lastModified(), 1});
    }
    std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.written != b.written ? a.written > b.written : a.rank < b.rank;
    });
    QStringList paths;
    for (const Copy& copy : copies)
        paths << copy.path;
    return paths;
}

bool openForRead(ParameterFile& file, bool& foundDirectly, const QString& path, bool warnWhenMissing,
                 bool shared, int minimumLines)
{
    foundDirectly = attemptRead(file, path, shared);
    if (foundDirectly && IsParameterFileWhole(path, minimumLines))
        return true;
    const bool damaged = foundDirectly;
    foundDirectly = false;
    file.close();
    // A missing file is taken from its .Old copy; a damaged one from the newest good copy, and the
    // user is told. Either way a damaged copy is passed over.
    QStringList candidates;
    if (damaged)
        candidates = BackupCopiesNewestFirst(path);
    else
        candidates << ReplaceExtension(path, QStringLiteral("Old"));
    for (const QString& candidate : candidates) {
        if (!attemptRead(file, candidate, shared))
            continue;
        if (IsParameterFileWhole(candidate, minimumLines)) {
            if (damaged)
                ShowWarningWithDetail(QStringLiteral("File parametri danneggiato: "),
                                      FindExistingPath(path) + QStringLiteral(". Ripreso dalla copia ")
                                          + ExtractFileNamePart(candidate));
            return true;
        }
        file.close();
    }
    if (damaged) {
        ShowWarningWithDetail(QStringLiteral("File parametri danneggiato: "),
                              FindExistingPath(path)
                                  + QStringLiteral(". Nessuna copia valida: si usano i valori predefiniti"));
        return false;
    }
    if (warnWhenMissing) {
        HasInstallMarker();
        if (InstallationType == 1)
            ShowInfoAround(QStringLiteral("Attenzione! File parametri \""), ExtractBaseName(path),
                           QStringLiteral("\" non trovato"));
    }
    return false;
}

bool openForWrite(ParameterFile& file, bool keepBackups, const QString& path, bool shared, int minimumLines)
{
    if (keepBackups) {
        // Copies of the old file, taken only from a whole one: a damaged file never replaces a good
        // backup.
        const FileWholeCheck whole = [minimumLines](const QString& p) { return IsParameterFileWhole(p, minimumLines); };
        CopyFileReplacing(path, ReplaceExtension(path, QStringLiteral("Old")), whole);
        CopyFileReplacing(path, ReplaceExtension(path, QStringLiteral("Sv") + QString::number(RandomInteger(0, 9))),
                          whole);
    }
    if (attemptWrite(file, path, shared))
        return true;
    // Saying nothing here would let a confirmed settings dialog look saved; the values stay in
    // memory and the next save tries again.
    ShowErrorAround(QStringLiteral("Impossibile salvare il file parametri \""), path, QStringLiteral("\""));
    return false;
}

}  // namespace

bool IsParameterFileWhole(const QString& path, int minimumLines)
{
    BinaryFile in;
    const int code = TakeIOResult();
    bool whole = false;
    if (in.OpenRead(FindExistingPath(path))) {
        try {
            const QByteArray bytes = in.Read(in.Size());
            // Every line the program writes ends with its line end, and text never holds a NUL: a
            // file cut in the middle of a line, or filled with zeros, is not whole.
            whole = !bytes.isEmpty() && bytes.endsWith('\n') && !bytes.contains('\0')
                    && bytes.count('\n') >= std::max(minimumLines, 1);
        } catch (const IoError&) {
            whole = false;
        }
        in.Close();
    }
    SetIOResult(code);
    return whole;
}

bool OpenParameterFileForRead(ParameterFile& file, bool& foundDirectly, const QString& path,
                              bool warnWhenMissing, int minimumLines)
{
    return openForRead(file, foundDirectly, path, warnWhenMissing, false, minimumLines);
}

bool OpenParameterFileForWrite(ParameterFile& file, bool keepBackups, const QString& path, int minimumLines)
{
    return openForWrite(file, keepBackups, path, false, minimumLines);
}

bool OpenSharedParameterFileForRead(ParameterFile& file, bool& foundDirectly, const QString& path, int minimumLines)
{
    return openForRead(file, foundDirectly, path, false, true, minimumLines);
}

bool OpenSharedParameterFileForWrite(ParameterFile& file, bool keepBackups, const QString& path, int minimumLines)
{
    return openForWrite(file, keepBackups, path, true, minimumLines);
}

// --- Installation marker ------------------------------------------------------------------

bool HasInstallMarker()
{
    if (InstallationType == 0)
        InstallationType = FileExists(JoinDataFolder(QStringLiteral("D_Install.txt"))) ? 1 : 2;
    return InstallationType == 1;
}

void WriteDateStampFile(const QString& path)
{
    ParameterFile file;
    const bool opened = file.openForWrite(path, false);
    if (!CheckWriteIOResult(QString()) || !opened)
        return;
    file.writeLine(QStringLiteral("T:") + FormatSystemDate(CurrentDate()));
    file.close();
}

// --- Working folders ----------------------------------------------------------------------

QString FoldersFilePath()
{
    return JoinDataFolder(QStringLiteral("3Dir_Sys.dat"));
}

namespace {

constexpr int kFoldersFileMinimumLines = 5;  // files of older versions end after line 5

// The six lines of 3Dir_Sys.dat as a fresh installation has them.
QString DefaultFolderLine(int line)
{
    const QString base = QStringLiteral(".Archivi\\");
    switch (line) {
    case 0:
    case 1:
        return base;
    case 2:
        return base + QStringLiteral("DocPdf");
    case 3:
        return base + QStringLiteral("Pdf");
    case 5:
        return base + QStringLiteral("Xml");
    default:
        return QString();
    }
}

}  // namespace

bool IsValidFolderLine(const QString& line)
{
    const QString folder = line.trimmed();
    // Blank stands for the data folder, "." starts a folder inside it.
    if (folder.isEmpty() || folder.front() == QLatin1Char('.'))
        return !std::any_of(folder.begin(), folder.end(), [](QChar c) {
            return c.unicode() < 32 || QStringLiteral("<>\"|?*").contains(c);
        });
    // Otherwise only a full path: a drive ("C:\"), a share ("\\server") or a root ("/"). Anything
    // else would be taken relative to whatever the current folder is.
    const bool drive = folder.size() >= 3 && folder[0].isLetter() && folder[0].unicode() < 128
                       && folder[1] == QLatin1Char(':') && IsPathSeparator(folder[2]);
    const bool rooted = IsPathSeparator(folder[0]);
    if (!drive && !rooted)
        return false;
    for (qsizetype i = 0; i < folder.size(); ++i) {
        const QChar c = folder[i];
        if (c.unicode() < 32 || QStringLiteral("<>\"|?*").contains(c) || (c == QLatin1Char(':') && i != 1))
            return false;
    }
    return true;
}

void SaveFoldersFile()
{
    ParameterFile file;
    if (!OpenParameterFileForWrite(file, SystemParametersFound, FoldersFilePath(), kFoldersFileMinimumLines))
        return;
    for (const QString* folder : {&ArchiveRootFolder, &JournalFolder, &DocPdfFolder, &ExchangeFolder,
                                  &FiscalPrinterExchangeFolder, &XmlFolder})
        WriteTextLine(file, MakeProgramRelativeFolder(*folder));
    file.close();
}

void LoadFoldersFile()
{
    ParameterFile file;
    bool foundDirectly = false;
    const QString path = FoldersFilePath();
    if (!OpenParameterFileForRead(file, foundDirectly, path, false, kFoldersFileMinimumLines))
        return;
    if (!foundDirectly && !FileExists(path)) {
        // An old copy of a missing folders file is not trusted: the folders stay as they are. A
        // damaged file has been replaced by its newest whole copy, with a warning.
        file.close();
        return;
    }
    QString lines[6];
    for (int i = 0; i < 5; ++i)
        lines[i] = ReadTextLine(file);
    const bool withXml = !file.atEndIgnoringBlanks();
    if (withXml)
        lines[5] = ReadTextLine(file);
    file.close();
    QStringList replaced;
    for (int i = 0; i < (withXml ? 6 : 5); ++i) {
        if (IsValidFolderLine(lines[i]))
            continue;
        replaced << QStringLiteral("riga ") + QString::number(i + 1) + QStringLiteral(" \"")
                        + CleanParameterText(lines[i]).left(80) + QStringLiteral("\" -> \"") + DefaultFolderLine(i)
                        + QLatin1Char('"');
        lines[i] = DefaultFolderLine(i);
    }
    if (!replaced.isEmpty())
        ShowWarningWithDetail(QStringLiteral("Cartelle non valide in ") + FindExistingPath(path)
                                  + QStringLiteral(", sostituite con quelle predefinite: "),
                              replaced.join(QStringLiteral("; ")));
    FiscalPrinterExchangeFolder = lines[4];
    if (!withXml) {
        // Files of older versions end here. A blank archive folder stands for the data folder, as
        // in every path built on it; the "Xml" folder is never made relative to the current one.
        lines[5] = GetXmlSubfolder(ResolveFolderOrDataFolder(lines[0]));
        QDir().mkpath(ResolveDataRelativePath(lines[5]));
    }
    SetWorkingFolders(lines[0], lines[1], lines[2], lines[3], lines[5]);
}

// --- Copies -------------------------------------------------------------------------------

bool CopyFileOverwrite(const QString& source, const QString& destination)
{
    // A copy put in place whole: a backup cut short by a kill never replaces a good one.
    return CopyFileReplacing(source, destination);
}

bool CopyFileWithAlternateExtension(const QString& source, const QString& destination)
{
    bool copied = CopyFileOverwrite(source, destination);
    const QString extension = GetExtension(source).trimmed();
    for (const char* candidate : {"Arc", "Dat", "Key", "Rec", "Tab"}) {
        const QString known = QString::fromLatin1(candidate);
        if (extension.compare(known, Qt::CaseInsensitive) != 0)
            continue;
        QString alternate = known;
        alternate[2] = QLatin1Char('-');
        copied = CopyFileOverwrite(source, ReplaceExtension(destination, alternate)) && copied;
    }
    return copied;
}

// --- Typed lines --------------------------------------------------------------------------

QString CleanParameterText(const QString& value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value[first].unicode() < 33)
        ++first;
    while (last > first && value[last - 1].unicode() < 33)
        --last;
    QString clean;
    clean.reserve(last - first);
    for (qsizetype i = first; i < last; ++i)
        if (value[i].unicode() >= 32)
            clean.append(value[i]);
    return clean;
}

QString ReadTextLine(ParameterFile& file)
{
    return file.readLine();
}

int ReadIntegerLine(ParameterFile& file, bool& numericError)
{
    return ParseIntegerFlag(file.readLine(), numericError);
}

bool ReadFlagLine(ParameterFile& file, bool& numericError)
{
    return ReadIntegerLine(file, numericError) > 0;
}

bool ReadInvertedFlagLine(ParameterFile& file, bool& numericError)
{
    return ReadIntegerLine(file, numericError) == 0;
}

double ReadRealLine(ParameterFile& file, bool& numericError)
{
    const QString line = file.readLine();
    // Older versions wrote some values in scientific notation.
    if (line.indexOf(QLatin1Char('E'), 10, Qt::CaseInsensitive) >= 0) {
        QString plain = line.trimmed();
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = plain.toDouble(&ok);
        if (ok)
            return value;
        numericError = true;
        return 0;
    }
    return ParseNumberFlag(line, 30, numericError);
}

void WriteTextLine(ParameterFile& file, const QString& value)
{
    file.writeLine(CleanParameterText(value));
}

void WriteIntegerLine(ParameterFile& file, int value)
{
    file.writeLine(value == 0 ? QString() : QString::number(value));
}

void WriteFlagLine(ParameterFile& file, bool value)
{
    file.writeLine(value ? QStringLiteral("1") : QString());
}

void WriteInvertedFlagLine(ParameterFile& file, bool value)
{
    WriteFlagLine(file, !value);
}

void WriteRealLine(ParameterFile& file, double value)
{
    file.writeLine(FormatNumber(30, true, value));
}

// --- Table-driven files -------------------------------------------------------------------

namespace {

ParameterLine lineOf(ParameterLineKind kind, ParameterTarget target, double numberDefault = 0)
{
    ParameterLine line;
    line.kind = kind;
    line.target = target;
    line.numberDefault = numberDefault;
    return line;
}

}  // namespace

ParameterLine TextLine(QString* target, const QString& byDefault)
{
    ParameterLine line = lineOf(ParameterLineKind::Text, target);
    line.textDefault = byDefault;
    return line;
}

ParameterLine IntegerLine(int* target, int byDefault)
{
    return lineOf(ParameterLineKind::Integer, target, byDefault);
}

ParameterLine FlagLine(bool* target, bool byDefault)
{
    return lineOf(ParameterLineKind::Flag, target, byDefault ? 1 : 0);
}

ParameterLine InvertedFlagLine(bool* target, bool byDefault)
{
    return lineOf(ParameterLineKind::InvertedFlag, target, byDefault ? 1 : 0);
}

ParameterLine RealLine(double* target, double byDefault)
{
    return lineOf(ParameterLineKind::Real, target, byDefault);
}

ParameterLine ReservedLine(ParameterLineKind kind)
{
    return lineOf(kind, std::monostate{});
}

namespace {

// Stores a value read into the line's target; a reserved line has none.
template <class T>
void storeIn(const ParameterTarget& target, const T& value)
{
    if (auto pointer = std::get_if<T*>(&target))
        **pointer = value;
}

// The value a line holds; a reserved line holds the empty value (empty, 0, off).
template <class T>
T heldBy(const ParameterTarget& target)
{
    auto pointer = std::get_if<T*>(&target);
    return pointer ? **pointer : T{};
}

}  // namespace

void SetParameterLineDefaults(std::span<const ParameterLine> lines)
{
    for (const ParameterLine& line : lines) {
        if (line.noDefault)
            continue;
        if (line.setDefault) {
            line.setDefault();
            continue;
        }
        storeIn(line.target, line.textDefault);
        storeIn(line.target, static_cast<int>(line.numberDefault));
        storeIn(line.target, line.numberDefault != 0);
        storeIn(line.target, line.numberDefault);
    }
}

void ReadParameterLines(ParameterFile& file, std::span<const ParameterLine> lines, bool& numericError)
{
    for (const ParameterLine& line : lines) {
        switch (line.kind) {
        case ParameterLineKind::Text:
            storeIn(line.target, ReadTextLine(file));
            break;
        case ParameterLineKind::Integer:
            storeIn(line.target, ReadIntegerLine(file, numericError));
            break;
        case ParameterLineKind::Flag:
            storeIn(line.target, ReadFlagLine(file, numericError));
            break;
        case ParameterLineKind::InvertedFlag:
            storeIn(line.target, ReadInvertedFlagLine(file, numericError));
            break;
        case ParameterLineKind::Real:
            storeIn(line.target, ReadRealLine(file, numericError));
            break;
        }
        if (line.afterRead)
            line.afterRead();
    }
}

void WriteParameterLines(ParameterFile& file, std::span<const ParameterLine> lines)
{
    for (const ParameterLine& line : lines) {
        const bool flag = line.flagToWrite ? line.flagToWrite() : heldBy<bool>(line.target);
        switch (line.kind) {
        case ParameterLineKind::Text:
            WriteTextLine(file, heldBy<QString>(line.target));
            break;
        case ParameterLineKind::Integer:
            WriteIntegerLine(file, heldBy<int>(line.target));
            break;
        case ParameterLineKind::Flag:
            WriteFlagLine(file, flag);
            break;
        case ParameterLineKind::InvertedFlag:
            WriteInvertedFlagLine(file, flag);
            break;
        case ParameterLineKind::Real:
            WriteRealLine(file, heldBy<double>(line.target));
            break;
        }
    }
}

}  // namespace zel
