/*
 * Keeps the company list and the company parameters in two text files, and prepares the list for a
 * choice on screen. A company is identified by its zero-based position in the list file, which
 * CurrentCompanyIndex refers to. LoadCompanyList gives names and folders in parallel by that
 * position, while the active names form a shorter list with positions of its own;
 * InitialCompanyEntry crosses from one to the other by name. The parameters are globals that
 * loading overwrites and saving writes out as they stand.
 */
#include "shell/company_list.h"

#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "masterdata/company_data_dialog.h"

#include <algorithm>

namespace zel {

namespace {

struct CompanyListSettings {
    bool AskCompanyAtStart = false;
    bool SameHeaderForAllCompanies = false;
    QString CurrentCompanyFolder;
};

// Must stay above the references and the reset registration: objects of one source file are
// initialised in the order they are defined.
CompanyListSettings companyListSettings;

}  // namespace

bool& AskCompanyAtStart = companyListSettings.AskCompanyAtStart;
bool& SameHeaderForAllCompanies = companyListSettings.SameHeaderForAllCompanies;
QString& CurrentCompanyFolder = companyListSettings.CurrentCompanyFolder;

namespace {

StateResetRegistration resetCompanyList([] {
    // Assigns into the same object, so the public references stay bound to its fields. A field
    // added to the struct is covered by its default value here.
    companyListSettings = CompanyListSettings();
});

// Readers count lines, so one value must never spread over two.
void WriteTextLine(TextFile& file, const QString& text)
{
    file.WriteLine(TrimAndRemoveControlChars(text));
}

}  // namespace

bool CompanyEntry::active() const
{
    // Anything but "N" is active, a blank flag included; " n " counts as "N".
    return TrimUpperCase(flag) != QLatin1String("N");
}

QString GetCompanyListPath()
{
    return JoinSysFolder(QStringLiteral("Aziende.Dat"));
}

QString GetCompanyParametersPath()
{
    return JoinSysFolder(QStringLiteral("ParamAziende.Dat"));
}

std::vector<CompanyEntry> ReadCompanyFile()
{
    std::vector<CompanyEntry> entries;
    TextFile file;
    if (!file.OpenRead(GetCompanyListPath())) {
        TakeIOResult();
        return entries;
    }
    const QString countText = file.ReadLine();
    bool wrong = false;
    int count = ParseIntegerFlag(countText, wrong);
    if (wrong) {
        // Called for its warning; the number it returns is not used.
        ParseIntegerOrWarn(countText);
        return entries;
    }
    // Leaves room for the grid's free row: at most 99998 entries are read. A negative count passes
    // through and simply gives no entries.
    count = std::min(count, kCompanyGridMaxRows - 1);
    // The end of the file also ends the loop, so a count of 5 over three entries gives three.
    for (int i = 0; i < count && !file.AtEnd(); ++i) {
        CompanyEntry entry;
        entry.name = file.ReadLine();
        entry.folder = file.ReadLine();
        entry.flag = file.ReadLine();
        // Later versions may add lines before the marker; a damaged entry stops at the limit.
        for (int n = 0; n < kCompanyEntryMarkerSearchLimit && !file.AtEnd(); ++n) {
            if (file.ReadLine() == kCompanyEntryEndMarker)
                break;
        }
        // Entries with a blank name are kept too, since dropping one would shift the positions
        // after it.
        entries.push_back(entry);
    }
    file.Close();
    TakeIOResult();
    return entries;
}

bool WriteCompanyFile(const std::vector<CompanyEntry>& entries)
{
    TextFile file;
    if (!file.OpenRewrite(GetCompanyListPath())) {
        TakeIOResult();
        return false;
    }
    WriteTextLine(file, IntToTextBlankZero(static_cast<int>(entries.size())));
    for (const CompanyEntry& entry : entries) {
        WriteTextLine(file, entry.name);
        // A company folder inside the program folder stays with a copy of it.
        WriteTextLine(file, MakeProgramRelativeFolder(entry.folder));
        WriteTextLine(file, entry.flag);
        for (int i = 0; i < kCompanyEntryReserveLines; ++i)
            file.WriteLine(QString());
        file.WriteLine(kCompanyEntryEndMarker);
    }
    const bool written = file.Close();
    TakeIOResult();
    return written;
}

void LoadCompanyParameters()
{
    // Set before the file is opened, so a missing file leaves these defaults and not the values
    // held before. CurrentCompanyFolder is not among the stored parameters and keeps its value.
    AskCompanyAtStart = false;
    CurrentCompanyIndex = 0;
    SameHeaderForAllCompanies = false;
    SamePersonalisationForAllCompanies = false;
    CurrentCompanyName.clear();
    TextFile file;
    if (!file.OpenRead(GetCompanyParametersPath())) {
        TakeIOResult();
        return;
    }
    // The five lines are read in the order SaveCompanyParameters writes them. A flag is on for a
    // number above 0.
    AskCompanyAtStart = ParseIntegerOrWarn(file.ReadLine()) > 0;
    CurrentCompanyIndex = ParseIntegerOrWarn(file.ReadLine());
    SameHeaderForAllCompanies = ParseIntegerOrWarn(file.ReadLine()) > 0;
    SamePersonalisationForAllCompanies = ParseIntegerOrWarn(file.ReadLine()) > 0;
    CurrentCompanyName = file.ReadLine();
    file.Close();
    TakeIOResult();
}

bool SaveCompanyParameters()
{
    const WaitCursor hourglass;
    TextFile file;
    bool written = file.OpenRewrite(GetCompanyParametersPath());
    if (written) {
        WriteTextLine(file, IntToTextBlankZero(AskCompanyAtStart ? 1 : 0));
        WriteTextLine(file, IntToTextBlankZero(CurrentCompanyIndex));
        WriteTextLine(file, IntToTextBlankZero(SameHeaderForAllCompanies ? 1 : 0));
        WriteTextLine(file, IntToTextBlankZero(SamePersonalisationForAllCompanies ? 1 : 0));
        WriteTextLine(file, CurrentCompanyName);
        written = file.Close();
    }
    TakeIOResult();
    if (!written)
        ShowError(QStringLiteral("Nel salvataggio parametri Aziende"));
    return written;
}

bool IsMultiCompanyActive()
{
    // The reload also replaces CurrentCompanyIndex and CurrentCompanyName, so a choice held in
    // memory but not saved is lost by calling this.
    LoadCompanyParameters();
    return AskCompanyAtStart;
}

void LoadCompanyList(QStringList& activeNames, QStringList& allNames, QStringList& folders)
{
    activeNames.clear();
    allNames.clear();
    folders.clear();
    const std::vector<CompanyEntry> entries = ReadCompanyFile();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CompanyEntry& entry = entries[i];
        // A blank entry is a company removed from the list (its place kept for the others), except
        // the open company's: the list saved with the first company's data before it had a name.
        // That one is named by the company's header.
        QString name = entry.name;
        // An index below 0 stands for the first position: with -1, a blank entry 0 takes the
        // header's name.
        if (IsBlank(name) && static_cast<int>(i) == std::max(CurrentCompanyIndex, 0))
            name = CompanyHeaderLines[0];
        allNames << name;
        folders << entry.folder;
        // Tests the name after the replacement above, so the open company can be listed although
        // its stored name is blank.
        if (entry.active() && !IsBlank(name))
            activeNames << name;
    }
    if (entries.empty()) {
        activeNames << CompanyHeaderLines[0];
        allNames << CompanyHeaderLines[0];
        folders << QString();
    }
}

QString CompanyFolderOrDefault(const QString& folder, int position)
{
    return IsBlank(folder) ? BuildCompanyFolderName(position) : folder;
}

// Goes from position to name and then to the place among the active names. With names A, B, C and
// B not active, index 2 gives "C", which is at 1 in the active list.
int InitialCompanyEntry(const QStringList& activeNames, const QStringList& allNames)
{
    if (activeNames.isEmpty())
        return -1;
    int n = CurrentCompanyIndex;
    // Index 0 takes this way as well, so the first company and an unset number are treated alike.
    // For a folder text "ABCDEFGHI03", characters 10 and 11 are "03", which gives 3.
    if (n <= 0)
        n = ParseIntegerOrZero(ArchiveRootFolder.mid(9, 2));
    if (n < 0 || n >= allNames.size())
        n = 0;
    const QString name = TrimUpperCase(allNames.value(n));
    for (int i = 0; i < activeNames.size(); ++i) {
        if (TrimUpperCase(activeNames[i]) == name)
            return i;
    }
    // The company is not among the active ones, so the first active entry is offered instead.
    return 0;
}

}  // namespace zel
