/*
 * Writes one text record per chosen element of the articles, customers or suppliers archive, laid
 * out by a field specification kept in per-type configuration files. RunArchiveExport drives a
 * run: access check, grids sized from the archive, archive load, configuration read, then
 * ExecuteArchiveExport directly or the form. The grids are prepared before a configuration is
 * read, because loading starts from a copy of them, and the field names are filled in again
 * afterwards. The choice of elements travels as ValidoSel flags on the archive's own elements, set
 * by the selection step and tested by the writing loop.
 */
#include "docflow/archive_export.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "docflow/archive_export_form.h"
#include "masterdata/archive_search.h"

#include <QFileInfo>

namespace zel {

namespace {

// Held in a struct so that the reset hook can restore the initial state with one assignment. The
// assignment is made in place, so the LastArchiveExportFolder reference stays bound to the same
// string.
struct ArchiveExportState {
    QString LastArchiveExportFolder;
};
ArchiveExportState archiveExportState;
const StateResetRegistration resetArchiveExport([] { archiveExportState = ArchiveExportState(); });

// Saving and loading share this list, so the grids keep the same order in the file. The field grid
// passes all its rows and -1 both ways; the other two pass their content rows, with a growth
// constant only when loading. The blocks point into spec, so they must not outlive it.
std::vector<ExportGridBlock> archiveBlocks(ArchiveExportSpecification& spec, bool loading)
{
    return {{&spec.Fields, spec.Fields.Rows, -1},
            {&spec.Constants, ExportGridContentRows(spec.Constants), loading ? kConstantsLoadGrowth : -1},
            {&spec.SpecificationList, ExportGridContentRows(spec.SpecificationList),
             loading ? kSpecificationListGrowth : -1}};
}

// Row 0 holds the titles and data starts at row 1, hence the extra row: an archive of 20 fields
// gives 21 rows, with field r in row r.
void titleGrid(ExportGrid& grid, int rows, const QStringList& titles)
{
    grid.resize(rows + 1, int(titles.size()));
    for (int c = 0; c < titles.size(); ++c)
        grid.at(0, c) = titles[c];
    grid.renumber();
}

}  // namespace

QString& LastArchiveExportFolder = archiveExportState.LastArchiveExportFolder;

// An unknown type falls back to articles, as it does for the file extension and the e-commerce
// role; a new type has to be added to all three switches. The pointer is borrowed from the global
// owner and callers check it for null.
RecArchivio* ArchiveOfExportType(int type)
{
    switch (type) {
    case 2: return CustomersArchive.get();
    case 3: return SuppliersArchive.get();
    default: return ArticlesArchive.get();
    }
}

QString ArchiveExportExtension(int type)
{
    switch (type) {
    case 2: return QStringLiteral("~26");
    case 3: return QStringLiteral("~27");
    default: return QStringLiteral("~25");
    }
}

QString ArchiveExportAutomaticFile(int type)
{
    return GetCompanyScopedSysFile(QStringLiteral("Ultima"), ArchiveExportExtension(type));
}

QString ArchiveExportDefaultFile(int type)
{
    return GetCompanyScopedSysFile(QStringLiteral("Default"), ArchiveExportExtension(type));
}

int EcommerceFlagRole(int type)
{
    switch (type) {
    case 2: return 61;
    case 3: return 46;
    default: return 83;
    }
}

QStringList ArchiveFieldTableTitles()
{
    QStringList titles = FieldTableTitles();
    titles[kFieldType] = QStringLiteral("Tp Dato");
    titles[kFieldTransform] = QStringLiteral("Arr/Tr");
    return titles;
}

QStringList ArchiveSpecificationListTitles()
{
    QStringList titles = SpecificationListTitles();
    titles[kSpecExample] = QStringLiteral("Esempio");
    return titles;
}

// Without an archive, or with a negative field count, the field grid keeps only its title row.
// Sizing comes before naming because FillArchiveFieldNames walks the rows that exist.
void PrepareArchiveExportSpecification(ArchiveExportSpecification& spec, const RecArchivio* archive)
{
    const int fields = archive ? std::max(archive->Arita, 0) : 0;
    titleGrid(spec.Fields, fields, ArchiveFieldTableTitles());
    titleGrid(spec.Constants, kSummaryConstantRows, ArchiveFieldTableTitles());
    titleGrid(spec.SpecificationList, kSpecificationListRows, ArchiveSpecificationListTitles());
    spec.Caption = archive ? GetElementNamePlural(archive).trimmed() : QString();
    FillArchiveFieldNames(spec, archive);
}

void FillArchiveFieldNames(ArchiveExportSpecification& spec, const RecArchivio* archive)
{
    for (int r = 1; r < spec.Fields.Rows; ++r)
        spec.Fields.at(r, kFieldName) = archive ? GetArchiveFieldName(archive, r).trimmed() : QString();
}

// Unlike the field names, which are blanked, the types stay as they are when there is no archive.
// The loop stops at the shorter of grid and definition, so DatiCampi is not read beyond Arita.
void FillArchiveDataTypes(ArchiveExportSpecification& spec, const RecArchivio* archive)
{
    if (!archive)
        return;
    for (int r = 1; r < spec.Fields.Rows && r <= archive->Arita; ++r) {
        const int kind = archive->DatiCampi[r].NUMOK;
        spec.Fields.at(r, kFieldType) = kind == 1 ? QStringLiteral("N") : kind == 2 ? QStringLiteral("D")
                                                                                      : QStringLiteral("A");
    }
}

QString ArchiveExportFileName(const QString& caption)
{
    return QStringLiteral("Dati ") + KeepFileNameChars(caption) + QStringLiteral(".txt");
}

std::vector<ExportFieldTable> ArchiveExportTables(const ArchiveExportSpecification& spec)
{
    return {{kArchiveFieldTable, spec.Caption, &spec.Fields},
            {kArchiveConstantsTable, QStringLiteral("Costanti"), &spec.Constants}};
}

// The order is the file format: seven lines from the summary export, then nine of this one, which
// makes the sixteen of kArchiveConfigurationLines. ApplyArchiveConfigurationLines reads them by
// position, so both must change together.
QStringList ArchiveConfigurationLines(const ArchiveExportParameters& p)
{
    QStringList lines = SummaryConfigurationLines(p).mid(0, 7);
    lines << ExportFlagLine(p.SameFileName) << ExportFlagLine(p.FieldNames) << ExportIntegerLine(p.SplitQualifier)
          << ExportIntegerLine(p.SplitDelimiter) << ExportFlagLine(p.HideArchiveList)
          << ExportFlagLine(p.HideConstantsList) << ExportFlagLine(p.ShowInOtherTabs)
          << ExportFlagLine(p.StandardExport) << ExportIntegerLine(p.Selection);
    return lines;
}

void ApplyArchiveConfigurationLines(const QStringList& lines, ArchiveExportParameters& p, bool& numericError)
{
    // A missing line reads as empty instead of running past the end of the list.
    auto line = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
    // The first eleven lines are laid out as the summary export's.
    QStringList shared = lines.mid(0, 11);
    shared << line(14);
    ApplySummaryConfigurationLines(shared, p, numericError);
    p.HideArchiveList = ReadExportFlagLine(line(11));
    p.HideConstantsList = ReadExportFlagLine(line(12));
    p.ShowInOtherTabs = ReadExportFlagLine(line(13));
    const int selection = ReadExportIntegerLine(line(15), numericError);
    // A selection outside the enumeration becomes kExportAll, so a stored 7 exports every element.
    p.Selection = selection >= kExportAll && selection <= kExportSearched ? selection : kExportAll;
}

bool SaveArchiveExportConfiguration(const QString& path, const ArchiveExportSpecification& spec)
{
    // The block list holds non-const grid pointers because loading fills the grids through them,
    // so saving must cast the const away to build the same list.
    auto& writable = const_cast<ArchiveExportSpecification&>(spec);
    return SaveExportConfiguration(path, ArchiveConfigurationLines(spec.Parameters), archiveBlocks(writable, false));
}

bool LoadArchiveExportConfiguration(const QString& path, ArchiveExportSpecification& spec, bool quiet)
{
    // Read into a copy: a file that cannot be read leaves everything as it was.
    ArchiveExportSpecification loaded = spec;
    QStringList lines;
    // Collects unreadable numbers from the grids and from the parameter lines. They do not make
    // the load fail: the configuration is still taken over, and the flag is only reported when not
    // quiet.
    bool numericError = false;
    if (!FileExists(path)
        || !LoadExportConfiguration(path, kArchiveConfigurationLines, lines, archiveBlocks(loaded, true), numericError))
        return false;
    ApplyArchiveConfigurationLines(lines, loaded.Parameters, numericError);
    spec = std::move(loaded);
    if (!quiet)
        ReportNumericError(numericError, path);
    return true;
}

bool LoadInteractiveArchiveConfiguration(ArchiveExportSpecification& spec, const RecArchivio* archive)
{
    const bool read = LoadArchiveExportConfiguration(ArchiveExportAutomaticFile(spec.Type), spec, false);
    if (!read) {
        ApplyGridExportDefaults(spec.Parameters);
        spec.Parameters.HideArchiveList = false;
        spec.Parameters.HideConstantsList = false;
        spec.Parameters.ShowInOtherTabs = true;
        spec.Parameters.Selection = kExportAll;
    }
    // Names are refilled even after a successful read, since the load has replaced the whole
    // specification. Types are derived only when nothing was read, which keeps those stored in the
    // file.
    FillArchiveFieldNames(spec, archive);
    if (!read)
        FillArchiveDataTypes(spec, archive);
    return read;
}

bool LoadSilentArchiveConfiguration(ArchiveExportSpecification& spec)
{
    // The default file is the one the user keeps for the automatic export; the last interactive
    // state stands in only while there is none.
    return LoadArchiveExportConfiguration(ArchiveExportDefaultFile(spec.Type), spec, true)
           || LoadArchiveExportConfiguration(ArchiveExportAutomaticFile(spec.Type), spec, true);
}

namespace {

// Chooses the elements to write (their ValidoSel); false when the search was not confirmed.
bool SelectElementsToExport(const ArchiveExportSpecification& spec, RecArchivio* archive)
{
    switch (spec.Parameters.Selection) {
    case kExportFlagged:
        SelectElementsByFlagField(archive, EcommerceFlagRole(spec.Type));
        return true;
    case kExportSearched: {
        return SearchArchiveElements(archive, spec.Caption + QStringLiteral(" da esportare"), false, true, false, false,
                                     false, false);
    }
    default:
        // Reached for kExportAll and for any value without a case of its own.
        SetAllVisibleAndSelectedFlags(archive->PE(), true);
        archive->PElemtr = archive->PE();
        return true;
    }
}

}  // namespace

bool ExecuteArchiveExport(ArchiveExportSpecification& spec, RecArchivio* archive, bool silent)
{
    if (!archive)
        return false;
    ArchiveExportParameters& p = spec.Parameters;
    // Recorded before anything can fail, so a cancelled search or a file that cannot be created
    // still updates the folder.
    LastArchiveExportFolder = IsBlank(p.Folder) ? ExchangeFolder : p.Folder.trimmed();
    const ExportLayout layout = BuildExportLayout(ArchiveExportTables(spec), &spec.SpecificationList, silent);
    // The elements are chosen before the file is opened, so a cancelled search leaves the last file.
    if (!SelectElementsToExport(spec, archive))
        return false;
    const QString path = SummaryExportFilePath(p);
    TextFile file;
    if (!file.OpenRewrite(path)) {
        TakeIOResult();
        if (!silent)
            ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
        return false;
    }
    ShowWaitMessage(QStringLiteral("Esporto i dati su: ") + path);
    // p refers into spec, so whatever this sets stays in the caller's specification. It has to run
    // before the options below copy their values from p.
    if (p.StandardExport)
        ApplySummaryStandardExport(p);
    ExportLineOptions options;
    options.LineKind = p.LineKind;
    options.Qualifier = p.Qualifier;
    options.Delimiter = p.Delimiter;
    options.NumberTransform = p.NumberTransform;
    const PlaceholderTags tags{{QStringLiteral("CE"), kArchiveFieldTable}};
    SummaryExportValues values;
    values.CategoriesMode = p.CategoriesMode;
    values.Constants = &spec.Constants;
    values.PartyArchive = archive;
    // Captures values by reference, so the loop only has to change Party and the count for the
    // next record to see the new element. Tables other than the two of this export yield an empty
    // text.
    const ExportValueSource source = [&values](int table, int row) {
        return table == kArchiveFieldTable || table == kArchiveConstantsTable ? values.value(table, row) : QString();
    };
    bool numericError = false;
    bool written = true;
    QStringList refused;
    int leftOut = 0;
    try {
        if (p.FieldNames)
            file.Write(BuildExportRecordText(layout, true, source, options, ExportFieldOrder::Archive, tags,
                                             numericError));
        for (const ELEM* element = archive->PE(); element; element = element->Psucc) {
            if (!element->ValidoSel)
                continue;
            values.Party = element;
            // Counted before the record is built, so an element then left out for an overflow has
            // still used up its number.
            ++values.RunningCount;
            ExportFieldOverflows overflows;
            const QString record = BuildExportRecordText(layout, false, source, options, ExportFieldOrder::Archive,
                                                         tags, numericError, &overflows);
            // A record is written whole or not at all. An element with two overflowing fields adds
            // two lines to refused but only one to leftOut.
            if (overflows.empty()) {
                file.Write(record);
                continue;
            }
            const QString code = GetElementPredefinedValueTrim(archive, element, 1);
            for (const ExportFieldOverflow& overflow : overflows)
                refused << spec.Caption + QStringLiteral(" ") + code + QStringLiteral(": ")
                               + DescribeExportOverflow(overflow);
            ++leftOut;
        }
        // Closing stays inside the try and its result counts, so a failure at this last step is
        // also treated as a failed write.
        written = file.Close();
    } catch (const IoError&) {
        written = false;
    }
    TakeIOResult();
    HideWaitWindow();
    if (!written) {
        if (!silent)
            ShowErrorWithDetail(QStringLiteral("Errore nella scrittura del file:"), path);
        return false;
    }
    // Elements left out do not make the export fail: the function still returns true, and they are
    // listed in the session log when silent or in a warning otherwise.
    if (leftOut > 0) {
        const QString message = QStringLiteral("Elementi non esportati, un valore non entra nella lunghezza del campo:");
        const QString count = message + QStringLiteral(" ") + QString::number(leftOut);
        if (silent) {
            for (const QString& line : refused)
                LogSessionEvent(kLogAreaMasterData, QStringLiteral("Esportazione: ") + line, 0);
            LogSessionEvent(kLogAreaMasterData, QStringLiteral("Esportazione: ") + count, 0);
        } else {
            ShowWarningWithDetail(message, QStringLiteral(" ") + QString::number(leftOut) + QStringLiteral("\n")
                                               + refused.join(QLatin1Char('\n')));
        }
    }
    if (!silent) {
        ReportNumericError(numericError, QStringLiteral("Nell'esportazione"));
        ShowInfo(QStringLiteral("Esportazione dati terminata"));
    }
    return true;
}

bool RunArchiveExport(int type, bool silent)
{
    if (!CheckModuleAccess(ModuleExportArchives, false, true))
        return false;
    RecArchivio* archive = ArchiveOfExportType(type);
    ArchiveExportSpecification spec;
    // Normalised to 1, 2 or 3, so that Type - 1 below gives archive kind 0, 1 or 2; a type of 7 is
    // handled as articles. LoadArchivesOfKind returns true on failure.
    spec.Type = type == 2 || type == 3 ? type : 1;
    PrepareArchiveExportSpecification(spec, archive);
    // An archive that cannot be loaded has nothing to export.
    if (!archive || LoadArchivesOfKind(Tarchivio(spec.Type - 1)))
        return false;
    // Clears the effect of any earlier selection, so the form or the run starts with every element
    // chosen.
    SetAllVisibleAndSelectedFlags(archive->PE(), true);
    archive->PElemtr = archive->PE();
    bool done = false;
    if (silent) {
        if (!LoadSilentArchiveConfiguration(spec))
            return false;
        FillArchiveFieldNames(spec, archive);
        // Must follow the configuration load, which supplies both SameFileName and the stored
        // name. Unless that name is to be kept, it is rebuilt from the caption.
        if (!spec.Parameters.SameFileName)
            spec.Parameters.FileName = ArchiveExportFileName(spec.Caption);
        done = ExecuteArchiveExport(spec, archive, true);
    } else {
        LoadInteractiveArchiveConfiguration(spec, archive);
        if (!spec.Parameters.SameFileName)
            spec.Parameters.FileName = ArchiveExportFileName(spec.Caption);
        done = ShowArchiveExportForm(spec, archive);
    }
    // Set again because the form works on spec and may have changed the folder; a blank one stands
    // for ExchangeFolder.
    LastArchiveExportFolder = IsBlank(spec.Parameters.Folder) ? ExchangeFolder : spec.Parameters.Folder.trimmed();
    return done;
}

bool RunEcommerceArchiveExports(bool articles, bool customers, bool suppliers)
{
    bool done = false;
    const bool chosen[3] = {articles, customers, suppliers};
    // A type that fails does not stop the following ones, so true means at least one export ran,
    // not that all chosen ones did.
    for (int type = 1; type <= 3; ++type)
        if (chosen[type - 1] && RunArchiveExport(type, true))
            done = true;
    return done;
}

}  // namespace zel
