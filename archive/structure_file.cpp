/*
 * Keeps an archive's field layout on disk as plain lines of text, and refuses a layout that would
 * misplace the records. LOAD_A1K reads the whole file, has CheckStructureFileLines judge it, and
 * only then takes the values one after another through StructureLines. SAVE_A1K writes the same
 * values, so its loops and those of the load must keep one common order. Before a save the old
 * file, if whole, is copied to one of the .Sk backups; a load that meets a damaged file offers the
 * newest of these and starts again. CheckStructureFile applies the same judgement to a file on
 * disk, which keeps damaged copies out of both the backups and the offer.
 */
#include "archive/structure_file.h"

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/archive_numbers.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "core/windows1252.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace zel {

namespace {

constexpr int kLoadAttempts = 4;

// The lines of the file; a line past the end reads as empty.
class StructureLines {
public:
    explicit StructureLines(QStringList lines) : lines_(std::move(lines)) {}

    bool atEnd() const { return next_ >= lines_.size(); }
    QString text() { return next_ < lines_.size() ? lines_[next_++] : QString(); }
    // Takes one line whatever it holds, so a bad number does not shift the values after it. The
    // error is kept in numericError_, which the load reports after the last value.
    int integer() { return ParseIntegerFlag(text(), numericError_); }
    // Above zero counts as set: "1" gives true, "0" and negative numbers give false.
    bool flag() { return integer() > 0; }
    bool numericError() const { return numericError_; }

private:
    QStringList lines_;
    qsizetype next_ = 0;
    bool numericError_ = false;
};

QString FlagLine(bool flag)
{
    return flag ? QStringLiteral("1") : QString();
}

// The file has no separators but the line ends, so a line break left inside a text would move
// every later value down by one line.
QString TextLine(const QString& text)
{
    return TrimAndRemoveControlChars(text);
}

constexpr int kStructureBackupDigits = 3;  // .Sk0 .. .Sk2

// With digit 2, CLIENTI.A1K gives CLIENTI.Sk2 in the same folder.
QString StructureBackupPath(const QString& path, int digit)
{
    return RemoveExtension(path) + QStringLiteral(".Sk") + QString::number(digit);
}

// The whole backups of a structure file, newest first.
QStringList WholeStructureBackups(const QString& path)
{
    // Each backup goes through the same check as the structure itself, so a damaged copy is
    // neither listed nor offered. A missing one is skipped.
    std::vector<std::pair<QDateTime, QString>> found;
    for (int digit = 0; digit < kStructureBackupDigits; ++digit) {
        const QString backup = FindExistingPath(StructureBackupPath(path, digit));
        if (FileExists(backup) && CheckStructureFile(backup).isEmpty())
            found.emplace_back(QFileInfo(backup).lastModified(), backup);
    }
    // Ordered by the time of last change, as the digits are drawn at random and say nothing about
    // age. Copies with equal times keep their digit order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList paths;
    for (const auto& entry : found)
        paths << entry.second;
    return paths;
}

// A structure file that fails the check is not loaded: reading it would lay out every record with a
// wrong size or start. The user may put back the newest whole backup; true when that was done.
bool OfferStructureBackup(const QString& path, const QString& fault)
{
    const QStringList backups = WholeStructureBackups(path);
    const QString detail = path + QStringLiteral(" (") + fault + QLatin1Char(')');
    if (backups.isEmpty()) {
        ShowErrorWithDetail(QStringLiteral("Struttura dell'archivio danneggiata, archivio non aperto: "),
                            detail + QStringLiteral(". Nessuna copia di sicurezza (.Sk) integra"));
        return false;
    }
    // Same order as the backups, so the first name shown is that of the copy which is put back
    // below.
    QStringList names;
    for (const QString& backup : backups)
        names << ExtractFileNamePart(backup);
    if (!AskYesNoWithDetail(QStringLiteral("Struttura dell'archivio danneggiata: "),
                            detail + QStringLiteral(". Copie di sicurezza integre: ") + names.join(QStringLiteral(", "))
                                + QStringLiteral(". Ripristino la copia piu' recente ") + names.first()))
        return false;
    if (!CopyFileReplacing(backups.first(), path)) {
        ShowErrorWithDetail(QStringLiteral("Impossibile ripristinare la struttura dell'archivio "), path);
        return false;
    }
    // True means that the copy is in place under the old name; the caller must read the file
    // again, as nothing has been loaded from it here.
    return true;
}

}  // namespace

// Returns the first fault found, as text for the user. The order of the tests matters: the line
// count comes before the header lines are indexed, and the field count is limited before it is
// used for the size of the file and as an index into the table.
QString CheckStructureFileLines(const QStringList& lines)
{
    if (lines.size() < kStructureHeaderLines)
        return QStringLiteral("file vuoto o troncato");
    bool error = false;
    // Zero fields is accepted: a file of just the four header lines passes if its record class is
    // known.
    const int n = ParseIntegerFlag(lines[1], error);
    if (error || n < 0 || n > kMaxArchiveFields)
        return QStringLiteral("numero di campi errato: ") + lines[1].left(20);
    const int recordClass = ParseIntegerFlag(lines[3], error);
    if (error || !IsKnownRecordClass(recordClass))
        return QStringLiteral("classe del record errata: ") + lines[3].left(20);
    // Asks only for the names, starts and lengths, because files of the oldest form end there.
    // With 10 fields that is 4 + 30 = 34 lines, while a file written today has 4 + 160 = 164.
    if (lines.size() < kStructureHeaderLines + 3 * n)
        return QStringLiteral("file troncato");
    // Starts and lengths as the load takes them (a line that is no number reads as 0 and is
    // reported by the load), older forms converted.
    TINF_CAMPI fields{};
    for (int i = 1; i <= n; ++i) {
        // First line of the field's group of three. Field 2 begins at index 4 + 3 = 7: the name at
        // 7, the start at 8, the length at 9.
        const qsizetype at = kStructureHeaderLines + 3 * (i - 1);
        bool ignored = false;
        fields[i].InizioCampo = ParseIntegerFlag(lines[at + 1], ignored);
        fields[i].LunghCampo = ParseIntegerFlag(lines[at + 2], ignored);
    }
    // Must come before the range test, which holds for starts in today's form.
    ConvertLegacyFieldStarts(n, fields);
    // A field starts inside the record and is never longer than it (a field running past the end
    // is cut there, as every record text is): a start far outside would make the next write pad
    // the record up to it.
    const int capacity = TextCapacityOfClass(recordClass);
    for (int i = 1; i <= n; ++i) {
        // Start and length are tested apart, not their sum: in a record of 100 characters, start
        // 90 with length 20 passes, start 101 does not. Zero passes for both.
        const qint64 start = fields[i].InizioCampo;
        const qint64 length = fields[i].LunghCampo;
        if (start < 0 || start > capacity || length < 0 || length > capacity)
            return QStringLiteral("campo ") + QString::number(i) + QStringLiteral(": inizio ") + QString::number(start)
                   + QStringLiteral(" e lunghezza ") + QString::number(length)
                   + QStringLiteral(" fuori dal record di ") + QString::number(capacity) + QStringLiteral(" caratteri");
    }
    return QString();
}

QString CheckStructureFile(const QString& path)
{
    TextFile file;
    // The pending I/O code is taken here and put back on both ways out, so a check made in the
    // middle of other file work leaves the caller's code as it was.
    const int code = TakeIOResult();
    if (!file.OpenRead(path)) {
        SetIOResult(code);
        return QStringLiteral("file non leggibile");
    }
    QStringList lines;
    bool nul = false;
    while (!file.AtEnd()) {
        const QByteArray line = file.ReadRawLine();
        // Looked for in the raw bytes, before decoding. One NUL anywhere condemns the file, even
        // where the numbers would still parse.
        nul = nul || line.contains('\0');
        lines << DecodeWindows1252(line);
    }
    file.Close();
    SetIOResult(code);
    if (nul)
        return QStringLiteral("caratteri non validi");
    return CheckStructureFileLines(lines);
}

QString StructureFilePath(const QString& archiveName)
{
    return BuildFilePath(ArchiveRootFolder, FileNameInsideFolder(archiveName + QStringLiteral(".A1K")));
}

// The out arguments are first written after the check has passed, so each return of false leaves
// them as they were. After a restored backup the function calls itself and the result of that
// second load is returned.
bool LOAD_A1K(QString& archiveName, std::int32_t& fieldCount, std::int32_t& recordClass, TINF_CAMPI& fields,
              std::int32_t& archiveNumber)
{
    const QString path = StructureFilePath(archiveName);
    TextFile file;
    bool opened = false;
    for (int attempt = 0; attempt < kLoadAttempts && !opened; ++attempt) {
        file.OpenRead(path);
        opened = CheckReadIOResult(QStringLiteral("LOAD_A1K"));
    }
    if (!opened) {
        // No message for a main archive or during the exit; the caller learns of the failure from
        // the result alone.
        if (!ExitRequested && !IsMainArchiveName(archiveName, false))
            ShowErrorAround(QStringLiteral("L' archivio "), archiveName, QStringLiteral(" non e' su disco"));
        return false;
    }
    QStringList raw;
    bool nul = false;
    while (!file.AtEnd()) {
        const QByteArray line = file.ReadRawLine();
        nul = nul || line.contains('\0');
        raw << DecodeWindows1252(line);
    }
    file.Close();
    // Drops the code left by reading and closing; from here the content decides.
    TakeIOResult();
    const QString fault = nul ? QStringLiteral("caratteri non validi") : CheckStructureFileLines(raw);
    if (!fault.isEmpty()) {
        if (!OfferStructureBackup(file.path(), fault))
            return false;
        // The restored file takes the whole way again, opening and check included. Should it fail
        // too, the user is asked once more.
        return LOAD_A1K(archiveName, fieldCount, recordClass, fields, archiveNumber);
    }
    StructureLines lines(std::move(raw));

    ClearFieldDefinitions(fields);
    // Skips the first line, where SAVE_A1K writes a fixed "0".
    lines.text();
    // A damaged count must not reach past the table.
    const int n = std::clamp(lines.integer(), 0, kMaxArchiveFields);
    fieldCount = n;
    archiveNumber = lines.integer();
    recordClass = lines.integer();

    for (int i = 1; i <= n; ++i) {
        INF_CAMPI& field = fields[i];
        // A blank name becomes "#", so no loaded field is without a name.
        field.NomeCampo = lines.text().trimmed();
        if (IsBlank(field.NomeCampo))
            field.NomeCampo = QStringLiteral("#");
        field.InizioCampo = lines.integer();
        field.LunghCampo = lines.integer();
    }
    // Files of the oldest form end after the names, starts and lengths.
    if (!lines.atEnd()) {
        for (int i = 1; i <= n; ++i) {
            fields[i].NUMOK = lines.integer();
            fields[i].ARRNM = lines.integer();
        }
    }
    // From here on the loops also run for a file that ended earlier: its texts come out empty and
    // its flags unset, and the lines below fill in what must not stay blank.
    for (int i = 1; i <= n; ++i) {
        INF_CAMPI& field = fields[i];
        field.LHELP = lines.text();
        field.LFORM = lines.text();
        field.NFINF = lines.text();
        field.NFTAB = lines.text();
        // Derived from the field's name, so the name has to be read and repaired first.
        if (IsBlank(field.NFTAB))
            field.NFTAB = GetDefaultTableFileName(AArtCliFor7, field.NomeCampo, QString(), false);
        field.MODIF = lines.integer();
    }
    for (int i = 1; i <= n; ++i)
        fields[i].CampoAttivoOk_0Ana1Ric_Def[kRecordWindowMode] = lines.flag();
    for (int i = 1; i <= n; ++i)
        fields[i].EsisteTabOk = lines.flag();
    for (int i = 1; i <= n; ++i) {
        fields[i].TpInfo = lines.integer();
        fields[i].Colore = lines.integer();
        fields[i].NumPgVis = lines.integer();
    }
    bool anySearchField = false;
    for (int i = 1; i <= n; ++i) {
        fields[i].CampoAttivoOk_0Ana1Ric_Def[kSearchMode] = lines.flag();
        // One field with the flag is enough to keep the stored search set. If none has it, the
        // record-window flags are copied over, also when the file does hold the block.
        anySearchField = anySearchField || fields[i].CampoAttivoOk_0Ana1Ric_Def[kSearchMode];
    }
    // Files written before the search had its own fields: the search shows the record-window fields.
    if (!anySearchField) {
        for (int i = 1; i <= n; ++i)
            fields[i].CampoAttivoOk_0Ana1Ric_Def[kSearchMode] = fields[i].CampoAttivoOk_0Ana1Ric_Def[kRecordWindowMode];
    }
    // Numbers that could not be read are reported but do not stop the load, which still returns
    // true.
    ReportNumericError(lines.numericError(), path);
    // Comes last, so that it finds the stored flags complete, including search flags copied just
    // above.
    LoadLocalFieldActivation(archiveName, n, fields);
    return true;
}

bool SAVE_A1K(const QString& archiveName, int fieldCount, int recordClass, const TINF_CAMPI& fields,
              int archiveNumber)
{
    const QString path = StructureFilePath(archiveName);
    // Only the low byte of the count is used, then limited to the table: 259 would be saved as 3.
    // The same n goes into the header and runs every loop, so count and blocks agree.
    const int n = std::clamp(fieldCount & 0xFF, 0, kMaxArchiveFields);

    // The backup is a copy of the old file, and only of a whole one: a damaged structure never
    // replaces a good backup.
    CopyFileReplacing(path, StructureBackupPath(FindExistingPath(path), RandomInteger(0, kStructureBackupDigits - 1)),
                      [](const QString& old) { return CheckStructureFile(old).isEmpty(); });

    TextFile file;
    file.OpenRewrite(path);
    if (!CheckWriteIOResult(QStringLiteral("SAVE_A1K")) || !file.isOpen()) {
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare la struttura dell'archivio "), path);
        return false;
    }
    try {
        file.WriteLine(QStringLiteral("0"));
        file.WriteLine(QString::number(n));
        file.WriteLine(QString::number(archiveNumber));
        file.WriteLine(QString::number(recordClass & 0xFF));
        // This block must stay directly after the header, since CheckStructureFileLines finds
        // starts and lengths by position.
        for (int i = 1; i <= n; ++i) {
            file.WriteLine(TextLine(fields[i].NomeCampo));
            file.WriteLine(QString::number(fields[i].InizioCampo));
            file.WriteLine(QString::number(fields[i].LunghCampo));
        }
        for (int i = 1; i <= n; ++i) {
            file.WriteLine(QString::number(fields[i].NUMOK));
            file.WriteLine(QString::number(fields[i].ARRNM));
        }
        for (int i = 1; i <= n; ++i) {
            file.WriteLine(TextLine(fields[i].LHELP));
            file.WriteLine(TextLine(fields[i].LFORM));
            file.WriteLine(TextLine(fields[i].NFINF));
            file.WriteLine(TextLine(fields[i].NFTAB));
            file.WriteLine(QString::number(fields[i].MODIF));
        }
        // The stored flags, never the ones in force: those may carry this station's own choices.
        for (int i = 1; i <= n; ++i)
            file.WriteLine(FlagLine(fields[i].CampoAttivoOk_0Ana1Ric_Def[kRecordWindowMode]));
        for (int i = 1; i <= n; ++i)
            file.WriteLine(FlagLine(fields[i].EsisteTabOk));
        for (int i = 1; i <= n; ++i) {
            file.WriteLine(QString::number(fields[i].TpInfo));
            file.WriteLine(QString::number(fields[i].Colore));
            file.WriteLine(QString::number(fields[i].NumPgVis));
        }
        // The search flags stand at the end, so a file written without them still reads correctly
        // up to this point.
        for (int i = 1; i <= n; ++i)
            file.WriteLine(FlagLine(fields[i].CampoAttivoOk_0Ana1Ric_Def[kSearchMode]));
    } catch (const IoError&) {
        // The replacement is given up by the file's destructor: the old structure stays.
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare la struttura dell'archivio "), path);
        return false;
    }
    // Only a complete new file replaces the old one.
    const bool written = file.Close();
    // Clears the code left by closing; the outcome is already held in written.
    TakeIOResult();
    if (!written) {
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare la struttura dell'archivio "), path);
        return false;
    }
    return true;
}

void SaveArchiveStructure(RecArchivio* archive, bool reload, bool withWaitWindow)
{
    if (!archive)
        return;
    // The same flag closes the window at the end, so the two tests belong together. Callers that
    // pass false, such as the creation of the standard archives, get neither window nor table
    // check.
    if (withWaitWindow) {
        ShowWaitMessage(QStringLiteral("Salvo i dati"));
        CheckAllFieldTablesExist(archive->DatiCampi);
    }
    SAVE_A1K(archive->NOME_ARCH7, archive->Arita, archive->TP_ARC, archive->DatiCampi, archive->NUMARCH);
    if (reload)
        LoadArchive(archive, archive->NOME_ARCH7, false, true);
    if (withWaitWindow)
        HideWaitWindow();
}

}  // namespace zel
