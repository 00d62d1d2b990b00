/*
 * Keeps the accounting export tables in a marker-delimited text file and flattens them into the
 * pipe-separated lists of AccountingExportSettings. Row 0 of each table is a heading or unused, so
 * data starts at row 1: saving leaves row 0 out and loading fills from row 1. The fixed headings,
 * series and account classes are laid over the tables both in the defaults and after a load, so
 * the file effectively supplies only the editable cells of those rows. Loading does not touch the
 * shared settings; they change only when ExtractExportParameters is called with the tables.
 */
#include "printing/export_parameters.h"

#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "documents/accounting_export_settings.h"

#include <algorithm>

namespace zel {

namespace {

const QString kMarker = QStringLiteral("ScNfilVx9Ukj");
constexpr int kMarkerSearchLimit = 1001;
constexpr int kCompanyBlankLines = 60;
constexpr int kRecordBlankLines = 12;
constexpr int kDatevBlankLines = 6;

QString clean(const QString& text)
{
    return TrimControlChars(text).trimmed();
}

// Consumes lines up to and including the marker, which puts the reader at the start of the next
// record whatever padding lies between. It gives up silently at the end of the file or after 1001
// lines.
void skipToMarker(TextFile& file)
{
    for (int n = 0; n < kMarkerSearchLimit && !file.AtEnd(); ++n)
        if (file.ReadLine() == kMarker)
            return;
}

// A blank line means 0. An unreadable or negative count also gives 0 but sets failed, which is
// never cleared here, so one flag can collect the result of several counts.
int readCount(TextFile& file, bool& failed)
{
    const QString text = file.ReadLine().trimmed();
    if (text.isEmpty())
        return 0;
    bool bad = false;
    const int count = ParseIntegerFlag(text, bad);
    if (bad || count < 0) {
        failed = true;
        return 0;
    }
    return count;
}

// Zero is written as a blank line, which readCount turns back into 0.
void writeCount(TextFile& file, int count)
{
    file.WriteLine(count == 0 ? QString() : QString::number(count));
}

// Rows with only blank cells are dropped, so the rest close up: if only rows 1 and 3 are filled,
// the count is 2 and they load as rows 1 and 2. Account rows keep their places because
// applyFixedRows gives each class row non-blank cells.
template <std::size_t N>
void writeBlock(TextFile& file, const std::vector<std::array<QString, N>>& rows)
{
    std::vector<const std::array<QString, N>*> used;
    for (const auto& row : rows)
        if (std::any_of(row.begin(), row.end(), [](const QString& cell) { return !IsBlank(cell); }))
            used.push_back(&row);
    writeCount(file, int(used.size()));
    for (const auto* row : used) {
        for (const QString& cell : *row)
            file.WriteLine(clean(cell));
        for (int n = 0; n < kRecordBlankLines; ++n)
            file.WriteLine(QString());
        file.WriteLine(kMarker);
    }
}

// Replaces the whole table, heading included, so the caller has to run applyFixedRows afterwards.
// A count of 3 gives 103 rows with 1 to 3 filled; if the file ends early, the remaining rows stay
// empty.
template <std::size_t N>
void readBlock(TextFile& file, std::vector<std::array<QString, N>>& rows, bool& failed)
{
    const int count = readCount(file, failed);
    rows.assign(std::size_t(ExportGridRowsForCount(count)), std::array<QString, N>{});
    for (int r = 1; r <= count && !file.AtEnd(); ++r) {
        for (QString& cell : rows[std::size_t(r)])
            cell = file.ReadLine();
        skipToMarker(file);
    }
}

}  // namespace

// The order is part of the file format: entry c belongs to account row c + 1, and a loaded account
// is matched to its class by row alone. Reordering the entries would attach saved accounts to
// other classes.
const std::vector<std::array<QString, 3>>& ExportAccountClasses()
{
    static const std::vector<std::array<QString, 3>> classes{
        {"rv", "Ricavo", "Vendita"},        {"iv", "Fat.Immediate", "Vendita"}, {"dv", "Fat.Differite", "Vendita"},
        {"nv", "Note Credito", "Vendita"},  {"cv", "Contributi", "Vendita"},    {"av", "Ritenuta Acc.", "Vendita"},
        {"pv", "Rit. Previd.", "Vendita"},  {"ra", "Costo", "Acquisti"},        {"ia", "Fat.Immediate", "Acquisti"},
        {"da", "Fat.Differite", "Acquisti"}, {"na", "Note Credito", "Acquisti"}, {"ca", "Contributi", "Acquisti"},
        {"aa", "Ritenuta Acc.", "Acquisti"}, {"pa", "Rit. Previd.", "Acquisti"},
    };
    return classes;
}

// Row n of datevNumbers belongs to the nth name, and the length of this list limits how many of
// those rows are saved.
const QStringList& DatevFieldNames()
{
    static const QStringList names{QStringLiteral("Cod. Conto Cliente/Forn."), QStringLiteral("Cod. nominativo Cliente/Forn."),
                                   QStringLiteral("Conti contropartita separati da $"), QStringLiteral("Codice Cliente/Forn."),
                                   QStringLiteral("Tipologia $ Natura Cliente/Forn.")};
    return names;
}

// Leaves blank rows after the data within fixed bounds: 0 gives 101 rows, 3 gives 103, and 9950 is
// held at 9999.
int ExportGridRowsForCount(int count)
{
    return std::clamp(count + 100, 101, 9999);
}

namespace {

// The series rows always show the kind's series; the fixed account classes always fill rows 1..14.
void applyFixedRows(ExportParameterTables& t)
{
    const int seriesCount = std::max(1, GetSeriesCount());
    // After a load the table has at least 101 rows; with 3 series it shrinks to 4, the heading
    // plus one per series.
    if (int(t.series.size()) != seriesCount + 1)
        t.series.resize(std::size_t(seriesCount + 1));
    t.series[0] = {QString(), QStringLiteral("Bollettario"), QStringLiteral("Sezionale in Export")};
    for (int s = 0; s < seriesCount; ++s) {
        // Only the first two cells are overwritten; the third holds the export code from the file
        // and must survive.
        std::array<QString, 3>& row = t.series[std::size_t(s + 1)];
        row[0] = QString(SeriesLetterFromIndex(s));
        row[1] = GetSeriesCaption(s);
    }
    // One heading plus 14 classes. The table only grows here, so further rows from the file are
    // kept.
    if (t.accounts.size() < 15)
        t.accounts.resize(15);
    t.accounts[0] = {QString(), QStringLiteral("Descrizione"), QStringLiteral("Causale"), QStringLiteral("Conto in Export")};
    const auto& classes = ExportAccountClasses();
    for (std::size_t c = 0; c < classes.size(); ++c)
        for (std::size_t i = 0; i < 3; ++i)
            t.accounts[c + 1][i] = classes[c][i];
    if (!t.vat.empty())
        t.vat[0] = {QStringLiteral("IVA"), QStringLiteral("Export")};
}

}  // namespace

ExportParameterTables DefaultExportParameterTables()
{
    ExportParameterTables t;
    // The table must have rows before applyFixedRows runs, which writes the VAT heading only into
    // a non-empty table.
    t.vat.assign(101, {});
    t.accounts.assign(15, {});
    t.datevNumbers.assign(101, QString());
    applyFixedRows(t);
    return t;
}

QString ExportParametersFileName(int kind)
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("ExpTmSy_") + GetDocumentKindPrefix(kind) + QStringLiteral(".dat"));
}

ExportParameterTables LoadExportParameters(const QString& path)
{
    ExportParameterTables t = DefaultExportParameterTables();
    if (IsBlank(path))
        return t;
    TextFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("CaricaDa"));
        return t;
    }
    // Shared by all four counts, so a bad number in any of them leads to one report after the file
    // is closed.
    bool failed = false;
    t.companyCode = file.ReadLine();
    skipToMarker(file);
    readBlock(file, t.vat, failed);
    readBlock(file, t.series, failed);
    readBlock(file, t.accounts, failed);
    const int datev = readCount(file, failed);
    t.datevNumbers.assign(std::size_t(ExportGridRowsForCount(datev)), QString());
    for (int r = 1; r <= datev && !file.AtEnd(); ++r) {
        t.datevNumbers[std::size_t(r)] = file.ReadLine();
        skipToMarker(file);
    }
    file.Close();
    TakeIOResult();
    ReportNumericError(failed, path);
    // The kind's series and the fixed classes are shown again over what the file held.
    applyFixedRows(t);
    return t;
}

bool SaveExportParameters(const QString& path, const ExportParameterTables& t)
{
    if (IsBlank(path))
        return false;
    TextFile file;
    if (!file.OpenRewrite(path)) {
        CheckWriteIOResult(QStringLiteral("SalvaIn"));
        return false;
    }
    file.WriteLine(clean(t.companyCode));
    for (int n = 0; n < kCompanyBlankLines; ++n)
        file.WriteLine(QString());
    file.WriteLine(kMarker);
    // Row 0 has to go here: its captions are not blank, so writeBlock would store the heading as a
    // record.
    const auto dataRows = [](const auto& rows) {
        return std::vector<typename std::decay_t<decltype(rows)>::value_type>(rows.begin() + (rows.empty() ? 0 : 1),
                                                                             rows.end());
    };
    writeBlock(file, dataRows(t.vat));
    writeBlock(file, dataRows(t.series));
    writeBlock(file, dataRows(t.accounts));
    std::vector<QString> datev;
    // Blank numbers are kept, unlike blank rows in writeBlock, because the position tells which
    // field a number belongs to.
    for (std::size_t r = 1; r < t.datevNumbers.size(); ++r)
        if (r <= std::size_t(DatevFieldNames().size()))
            datev.push_back(t.datevNumbers[r]);
    writeCount(file, int(datev.size()));
    for (const QString& number : datev) {
        file.WriteLine(clean(number));
        for (int n = 0; n < kDatevBlankLines; ++n)
            file.WriteLine(QString());
        file.WriteLine(kMarker);
    }
    const bool saved = file.Close();
    CheckWriteIOResult(QStringLiteral("SalvaIn"));
    return saved;
}

void ExtractExportParameters(const ExportParameterTables& t)
{
    AccountingExportSettingsSet& s = AccountingExportSettings;
    s.CompanyCode = t.companyCode;
    s.VatLabels.clear();
    s.VatCodes.clear();
    // A row counts if either cell is filled, and both lists then get an entry, so they stay in
    // step. A row with "22" and "V22" adds "22|" to the labels and "V22|" to the codes.
    for (std::size_t r = 1; r < t.vat.size(); ++r) {
        const auto& row = t.vat[r];
        if (IsBlank(row[0]) && IsBlank(row[1]))
            continue;
        s.VatLabels += row[0].trimmed() + u'|';
        s.VatCodes += row[1].trimmed() + u'|';
    }
    s.SeriesIndexes.clear();
    s.SeriesCodes.clear();
    for (std::size_t r = 1; r < t.series.size(); ++r) {
        if (IsBlank(t.series[r][2]))
            continue;
        // The index is zero-based, as in applyFixedRows: a code "S2" in row 3 adds "2|" here and
        // "S2|" to the codes.
        s.SeriesIndexes += QString::number(r - 1) + u'|';
        s.SeriesCodes += t.series[r][2].trimmed() + u'|';
    }
    s.DocumentCodes.clear();
    s.Accounts.clear();
    for (std::size_t r = 1; r < t.accounts.size(); ++r) {
        if (IsBlank(t.accounts[r][3]))
            continue;
        s.DocumentCodes += t.accounts[r][0].trimmed() + u'|';
        s.Accounts += t.accounts[r][3].trimmed() + u'|';
    }
    for (int f = 0; f < kExportDataFieldCount; ++f) {
        // A missing row is treated as empty text. Numbers outside 1 to 33 become 0, so "33" is
        // kept and "34" gives 0.
        const QString text = std::size_t(f + 1) < t.datevNumbers.size() ? t.datevNumbers[std::size_t(f + 1)] : QString();
        const int number = ParseIntegerOrZero(text.trimmed());
        s.ExportDataQuestions[std::size_t(f)] = number >= 1 && number <= 33 ? number : 0;
    }
}

}  // namespace zel
