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
#include <QFileInfo>

namespace zel {

bool SystemParametersFound = false;
bool PersonalisationFound = false;
bool SharedPersonalisationFound = false;
bool SharedSystemParametersFound = false;
int InstallationType = 0;

namespace {

const StateResetRegistration resetParameterFileState([] {
    SystemParametersFound = false;
    PersonalisationFound = false;
    SharedPersonalisationFound = false;
    SharedSystemParametersFound = false;
    InstallationType = 0;
});

}  // namespace

// --- ParameterFile ------------------------------------------------------------------------

struct ParameterFile::Writer {
    bool shared = false;
    TextFile text;
    SharedFile sharedFile;
};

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
    int openCode = 0;
    if (shared) {
        SharedFile in;
        if (!in.OpenReadWrite(path))
            return false;
        // The open's code stays pending for the caller's check, whatever the close leaves.
        openCode = TakeIOResult();
        lines_ = splitLines(in.file().Read(in.file().Size()));
        in.Close();
    } else {
        TextFile in;
        if (!in.OpenRead(path))
            return false;
        openCode = TakeIOResult();
        while (!in.AtEnd())
            lines_.append(in.ReadLine());
        in.Close();
    }
    TakeIOResult();
    SetIOResult(openCode);
    path_ = path;
    next_ = 0;
    reading_ = true;
    return true;
}

bool ParameterFile::openForWrite(const QString& path, bool shared)
{
    close();
    auto writer = std::make_unique<Writer>();
    writer->shared = shared;
    // A shared file is emptied only once its lock is held.
    if (!(shared ? writer->sharedFile.Rewrite(path) : writer->text.OpenRewrite(path)))
        return false;
    path_ = path;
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
    if (writer_->shared)
        writer_->sharedFile.file().Write(EncodeWindows1252(line) + QByteArrayLiteral("\r\n"));
    else
        writer_->text.WriteLine(line);
}

void ParameterFile::close()
{
    reading_ = false;
    lines_.clear();
    next_ = 0;
    if (writer_) {
        auto writer = std::move(writer_);
        // A failed close loses what was buffered: that is a write error like any other.
        if (!(writer->shared ? writer->sharedFile.Close() : writer->text.Close()))
            throw IoError(QStringLiteral("close"), path_, TakeIOResult());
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

bool openForRead(ParameterFile& file, bool& foundDirectly, const QString& path, bool warnWhenMissing,
                 bool shared)
{
    foundDirectly = attemptRead(file, path, shared);
    if (foundDirectly)
        return true;
    const bool copyOpened = attemptRead(file, ReplaceExtension(path, QStringLiteral("Old")), shared);
    if (warnWhenMissing && !copyOpened) {
        HasInstallMarker();
        if (InstallationType == 1)
            ShowInfoAround(QStringLiteral("Attenzione! File parametri \""), ExtractBaseName(path),
                           QStringLiteral("\" non trovato"));
    }
    return copyOpened;
}

bool openForWrite(ParameterFile& file, bool keepBackups, const QString& path, bool shared)
{
    if (keepBackups) {
        CopyFileOverwrite(path, ReplaceExtension(path, QStringLiteral("Old")));
        CopyFileOverwrite(path, ReplaceExtension(path, QStringLiteral("Sv") + QString::number(RandomInteger(0, 9))));
    }
    if (attemptWrite(file, path, shared))
        return true;
    // Saying nothing here would let a confirmed settings dialog look saved; the values stay in
    // memory and the next save tries again.
    ShowErrorAround(QStringLiteral("Impossibile salvare il file parametri \""), path, QStringLiteral("\""));
    return false;
}

}  // namespace

bool OpenParameterFileForRead(ParameterFile& file, bool& foundDirectly, const QString& path,
                              bool warnWhenMissing)
{
    return openForRead(file, foundDirectly, path, warnWhenMissing, false);
}

bool OpenParameterFileForWrite(ParameterFile& file, bool keepBackups, const QString& path)
{
    return openForWrite(file, keepBackups, path, false);
}

bool OpenSharedParameterFileForRead(ParameterFile& file, bool& foundDirectly, const QString& path)
{
    return openForRead(file, foundDirectly, path, false, true);
}

bool OpenSharedParameterFileForWrite(ParameterFile& file, bool keepBackups, const QString& path)
{
    return openForWrite(file, keepBackups, path, true);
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

void SaveFoldersFile()
{
    ParameterFile file;
    if (!OpenParameterFileForWrite(file, SystemParametersFound, FoldersFilePath()))
        return;
    for (const QString* folder : {&ArchiveRootFolder, &JournalFolder, &DocPdfFolder, &ExchangeFolder,
                                  &FiscalPrinterExchangeFolder, &XmlFolder})
        WriteTextLine(file, *folder);
    file.close();
}

void LoadFoldersFile()
{
    ParameterFile file;
    bool foundDirectly = false;
    if (!OpenParameterFileForRead(file, foundDirectly, FoldersFilePath(), false))
        return;
    if (!foundDirectly) {
        // An old copy of the folders is not trusted: the folders stay as they are.
        file.close();
        return;
    }
    const QString archiveRoot = ReadTextLine(file);
    const QString journal = ReadTextLine(file);
    const QString docPdf = ReadTextLine(file);
    const QString exchange = ReadTextLine(file);
    FiscalPrinterExchangeFolder = ReadTextLine(file);
    QString xml;
    if (file.atEndIgnoringBlanks()) {
        // Files of older versions end here. A blank archive folder stands for the data folder, as
        // in every path built on it; the "Xml" folder is never made relative to the current one.
        xml = GetXmlSubfolder(ResolveFolderOrDataFolder(archiveRoot));
        QDir().mkpath(ResolveDataRelativePath(xml));
    } else {
        xml = ReadTextLine(file);
    }
    SetWorkingFolders(archiveRoot, journal, docPdf, exchange, xml);
    file.close();
}

// --- Copies -------------------------------------------------------------------------------

bool CopyFileOverwrite(const QString& source, const QString& destination)
{
    const QString existing = FindExistingPath(source);
    if (!FileExists(existing))
        return false;
    QFile::remove(destination);
    return QFile::copy(existing, destination);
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
