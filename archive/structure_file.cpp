#include "archive/structure_file.h"

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/photos_costs.h"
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

#include <QStringList>

#include <algorithm>

namespace zel {

namespace {

constexpr int kLoadAttempts = 4;

// The lines of the file; a line past the end reads as empty.
class StructureLines {
public:
    explicit StructureLines(QStringList lines) : lines_(std::move(lines)) {}

    bool atEnd() const { return next_ >= lines_.size(); }
    QString text() { return next_ < lines_.size() ? lines_[next_++] : QString(); }
    int integer() { return ParseIntegerFlag(text(), numericError_); }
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

QString TextLine(const QString& text)
{
    return TrimAndRemoveControlChars(text);
}

}  // namespace

QString StructureFilePath(const QString& archiveName)
{
    return BuildFilePath(ArchiveRootFolder, archiveName + QStringLiteral(".A1K"));
}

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
        if (!ExitRequested && !IsMainArchiveName(archiveName, false))
            ShowErrorAround(QStringLiteral("L' archivio "), archiveName, QStringLiteral(" non e' su disco"));
        return false;
    }
    QStringList raw;
    while (!file.AtEnd())
        raw << file.ReadLine();
    file.Close();
    TakeIOResult();
    StructureLines lines(std::move(raw));

    ClearFieldDefinitions(fields);
    lines.text();
    // A damaged count must not reach past the table.
    const int n = std::clamp(lines.integer(), 0, kMaxArchiveFields);
    fieldCount = n;
    archiveNumber = lines.integer();
    recordClass = lines.integer();

    for (int i = 1; i <= n; ++i) {
        INF_CAMPI& field = fields[i];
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
    for (int i = 1; i <= n; ++i) {
        INF_CAMPI& field = fields[i];
        field.LHELP = lines.text();
        field.LFORM = lines.text();
        field.NFINF = lines.text();
        field.NFTAB = lines.text();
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
        anySearchField = anySearchField || fields[i].CampoAttivoOk_0Ana1Ric_Def[kSearchMode];
    }
    // Files written before the search had its own fields: the search shows the record-window fields.
    if (!anySearchField) {
        for (int i = 1; i <= n; ++i)
            fields[i].CampoAttivoOk_0Ana1Ric_Def[kSearchMode] = fields[i].CampoAttivoOk_0Ana1Ric_Def[kRecordWindowMode];
    }
    ReportNumericError(lines.numericError(), path);
    LoadLocalFieldActivation(archiveName, n, fields);
    return true;
}

bool SAVE_A1K(const QString& archiveName, int fieldCount, int recordClass, const TINF_CAMPI& fields,
              int archiveNumber)
{
    const QString path = StructureFilePath(archiveName);
    const QString newPath = path + QStringLiteral(".tmp");
    const int n = std::clamp(fieldCount & 0xFF, 0, kMaxArchiveFields);

    TextFile file;
    file.OpenRewrite(newPath);
    if (!CheckWriteIOResult(QStringLiteral("SAVE_A1K")) || !file.isOpen()) {
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare la struttura dell'archivio "), path);
        return false;
    }
    file.WriteLine(QStringLiteral("0"));
    file.WriteLine(QString::number(n));
    file.WriteLine(QString::number(archiveNumber));
    file.WriteLine(QString::number(recordClass & 0xFF));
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
    for (int i = 1; i <= n; ++i)
        file.WriteLine(FlagLine(fields[i].CampoAttivoOk_0Ana1Ric_Def[kSearchMode]));
    const bool written = file.Close();
    TakeIOResult();
    if (!written) {
        DeleteFileIfExists(newPath);
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare la struttura dell'archivio "), path);
        return false;
    }

    // Only a complete new file replaces the old one, which is kept as the backup.
    const QString backupExtension = QStringLiteral("Sk") + QString::number(RandomInteger(0, 2));
    const bool hadOld = FileExists(FindExistingPath(path));
    const bool rotated = hadOld && RenameFileExtension(path, backupExtension);
    if (RenameFileReplacing(newPath, path))
        return true;
    if (rotated)
        RenameFileReplacing(RemoveExtension(path) + QLatin1Char('.') + backupExtension, path);
    DeleteFileIfExists(newPath);
    ShowErrorWithDetail(QStringLiteral("Impossibile salvare la struttura dell'archivio "), path);
    return false;
}

void SaveArchiveStructure(RecArchivio* archive, bool reload, bool withWaitWindow)
{
    if (!archive)
        return;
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
