#pragma once

// The parameter files: line-oriented settings files (zeSys.dat, zeSysMul.dat, zeultima.dat,
// zeuMulti.dat, 3Dir_Sys.dat). A line's position is its meaning; a file is always written whole.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <variant>

namespace zel {

// Found-at-load switches: true when the last load opened the file itself (not its .Old copy).
// A save takes backup copies only when its switch is true.
extern bool& SystemParametersFound;         // zeSys.dat (and 3Dir_Sys.dat)
extern bool& PersonalisationFound;          // zeultima.dat
extern bool& SharedPersonalisationFound;    // zeuMulti.dat
extern bool& SharedSystemParametersFound;   // zeSysMul.dat

// 0 not yet computed, 1 set-up installation (D_Install.txt in the DataFolder), 2 first run.
extern int& InstallationType;

inline constexpr int ParameterFileOpenAttempts = 4;

// One parameter file open for reading or for writing. Reading takes the whole file at the open;
// lines past the end read as empty lines. Writing is a whole-file save (FileReplacement): close()
// (or the destructor) puts it in place; closed on the way out of an exception it is given up. A read or write failure after the open throws IoError.
class ParameterFile {
public:
    ParameterFile();
    ~ParameterFile();
    ParameterFile(const ParameterFile&) = delete;
    ParameterFile& operator=(const ParameterFile&) = delete;

    bool isOpen() const;
    bool isOpenForWriting() const;
    // The path the file was opened with (the .Old copy's path when that one opened).
    QString path() const;

    // The next line as it stands; an empty text past the end.
    QString readLine();
    // True when nothing but blanks and line ends is left to read.
    bool atEndIgnoringBlanks() const;
    // True when every line has been read.
    bool atEnd() const;

    void writeLine(const QString& line);
    void close();

    // Used by the open routines.
    bool openForRead(const QString& path, bool shared);
    bool openForWrite(const QString& path, bool shared);

private:
    struct Writer;
    QString path_;
    QStringList lines_;
    qsizetype next_ = 0;
    bool reading_ = false;
    std::unique_ptr<Writer> writer_;
};

// Opens the file, or its .Old copy, for reading: four attempts each, every failed one traced with
// the path as tag. foundDirectly tells whether the file itself opened. With warnWhenMissing, on a
// set-up installation, a missing file and copy are told to the user. A file that is not whole
// (IsParameterFileWhole with the file's minimum of lines) is replaced by its newest whole backup
// copy (.Old or .Sv<d>), with a warning naming both; without one the warning says the defaults
// stay, and the result is false.
bool OpenParameterFileForRead(ParameterFile& file, bool& foundDirectly, const QString& path,
                              bool warnWhenMissing, int minimumLines = 1);
// With keepBackups, copies the file to .Old and to .Sv<random digit> (only a whole file); then
// opens the whole-file save (four attempts). A file that cannot be created is reported once as an
// error naming it. The save takes effect at close().
bool OpenParameterFileForWrite(ParameterFile& file, bool keepBackups, const QString& path, int minimumLines = 1);

// The same for the files that all stations share in the archive folder (zeSysMul.dat,
// zeuMulti.dat): read and written under an exclusive lock of the companion file <file>.Lck, taken
// with retries and growing waits, so that two stations do not interleave. The lock survives the
// rename of the save, so it keeps guarding the file that replaces the old one.
bool OpenSharedParameterFileForRead(ParameterFile& file, bool& foundDirectly, const QString& path,
                                    int minimumLines = 1);
bool OpenSharedParameterFileForWrite(ParameterFile& file, bool keepBackups, const QString& path,
                                     int minimumLines = 1);
QString SharedParameterLockPath(const QString& path);

// A parameter file is whole when it is not empty, holds no NUL byte, ends with a line end and has
// at least minimumLines lines: the program always writes it so.
bool IsParameterFileWhole(const QString& path, int minimumLines);

// Computes InstallationType once; true on a set-up installation.
bool HasInstallMarker();
// Rewrites the file with the single line "T:" + today's date; a failed create is ignored.
void WriteDateStampFile(const QString& path);

// The working folders, 3Dir_Sys.dat in the DataFolder.
QString FoldersFilePath();
void SaveFoldersFile();
// Reads 3Dir_Sys.dat and applies the folders: when the file itself opened, or when a damaged file
// was replaced by its newest whole copy. A line that is not a folder of this installation takes its
// default, with a warning.
void LoadFoldersFile();
// A folder line of 3Dir_Sys.dat: blank, data-relative (".Archivi\") or a full path, without control
// or forbidden characters.
bool IsValidFolderLine(const QString& line);

// Byte copy replacing the destination; true when the copy was made (false for a missing source).
// Callers that may ignore a failure simply drop the result.
bool CopyFileOverwrite(const QString& source, const QString& destination);
// CopyFileOverwrite, plus a second copy with the third letter of the extension changed to "-"
// for the extensions Arc, Dat, Key, Rec and Tab; true when every copy was made.
bool CopyFileWithAlternateExtension(const QString& source, const QString& destination);

// Typed lines. Readers raise numericError on a line that is not a number (value 0).
QString ReadTextLine(ParameterFile& file);
int ReadIntegerLine(ParameterFile& file, bool& numericError);
bool ReadFlagLine(ParameterFile& file, bool& numericError);
bool ReadInvertedFlagLine(ParameterFile& file, bool& numericError);
double ReadRealLine(ParameterFile& file, bool& numericError);
void WriteTextLine(ParameterFile& file, const QString& value);
void WriteIntegerLine(ParameterFile& file, int value);
void WriteFlagLine(ParameterFile& file, bool value);
void WriteInvertedFlagLine(ParameterFile& file, bool value);
void WriteRealLine(ParameterFile& file, double value);

// The text as a text line stores it: below 33 trimmed at both ends, below 32 removed inside.
QString CleanParameterText(const QString& value);

// --- Table-driven files -------------------------------------------------------------------
// A file's layout is one list of line descriptions, so that defaults, load and save cannot
// drift apart. A line without a target is reserved: written empty (0, off) and read into nothing.

enum class ParameterLineKind { Text, Integer, Flag, InvertedFlag, Real };

using ParameterTarget = std::variant<std::monostate, QString*, int*, bool*, double*>;

struct ParameterLine {
    ParameterLineKind kind = ParameterLineKind::Text;
    ParameterTarget target;
    QString textDefault;               // Text lines
    double numberDefault = 0;          // Integer, Real; flags: non-zero is on
    void (*setDefault)() = nullptr;    // replaces the plain default when set
    bool noDefault = false;            // the value is left alone by the defaults
    void (*afterRead)() = nullptr;     // the load-time check of the line
    bool (*flagToWrite)() = nullptr;   // a flag written otherwise than it is held
};

ParameterLine TextLine(QString* target, const QString& byDefault = {});
ParameterLine IntegerLine(int* target, int byDefault = 0);
ParameterLine FlagLine(bool* target, bool byDefault = false);
ParameterLine InvertedFlagLine(bool* target, bool byDefault = true);
ParameterLine RealLine(double* target, double byDefault = 0);
ParameterLine ReservedLine(ParameterLineKind kind);

void SetParameterLineDefaults(std::span<const ParameterLine> lines);
void ReadParameterLines(ParameterFile& file, std::span<const ParameterLine> lines, bool& numericError);
void WriteParameterLines(ParameterFile& file, std::span<const ParameterLine> lines);

}  // namespace zel
