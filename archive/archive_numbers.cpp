/*
 * Hands out numbers for new archives and tells which names an archive may not take.
 * FindFreeArchiveNumber reads the structure files of the archive folder afresh on each call and
 * keeps nothing between calls, so a number counts as taken only once a structure file there holds
 * it. IsProgramFileName asks IsMainArchiveName first, then tries the program's own names and last
 * looks in the folder. With report set, the function that finds the match shows the message.
 */
#include "archive/archive_numbers.h"

#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/text_utils.h"

#include <QDir>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdlib>

namespace zel {

namespace {

constexpr int kLastArchiveNumber = 998;
// One past the random range and the highest index of the used table; it is handed out only when 1
// to 998 are all taken.
constexpr int kOverflowArchiveNumber = 999;

}  // namespace

int FindFreeArchiveNumber()
{
    // Indexed by the archive number itself, hence 1000 entries with entry 0 unused.
    std::array<bool, kOverflowArchiveNumber + 1> used{};
    const QDir folder(ResolveFolderOrDataFolder(ArchiveRootFolder));
    const QStringList names =
        folder.entryList({QStringLiteral("*.A1K")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        TextFile file;
        if (!file.OpenRead(folder.filePath(name))) {
            TakeIOResult();
            continue;
        }
        // The number stands on the third line, so two lines are read and dropped first. Text that
        // is no number gives 0, which the range test below leaves out.
        file.ReadLine();
        file.ReadLine();
        const int number = ParseIntegerOrZero(file.ReadLine());
        file.Close();
        TakeIOResult();
        if (number >= 1 && number <= kOverflowArchiveNumber)
            used[std::size_t(number)] = true;
    }
    int freeCount = 0;
    // Counts 1 to 998 only. A count above zero is what lets the random loop below finish, since it
    // repeats until it hits a free number.
    for (int number = 1; number <= kLastArchiveNumber; ++number)
        freeCount += used[std::size_t(number)] ? 0 : 1;
    if (freeCount == 0) {
        ShowError(QStringLiteral("ATTENZIONE 998 archivi su disco"));
        // 999 only while no archive has it: two archives with one number would share photo names.
        return used[kOverflowArchiveNumber] ? 0 : kOverflowArchiveNumber;
    }
    for (;;) {
        const int number = RandomInteger(1, kLastArchiveNumber);
        if (!used[std::size_t(number)])
            return number;
    }
}

bool IsMainArchiveName(const QString& fileName, bool report)
{
    const QString base = ExtractBaseName(fileName);
    const QString upper = base.toUpper();
    if (upper != QLatin1String("CLIENTI") && upper != QLatin1String("FORNITOR") && upper != QLatin1String("ARTICOLI"))
        return false;
    if (report)
        ShowErrorWithDetail(QStringLiteral("Non è possibile selezionare l'archivio "), CapitaliseFirstLetter(base));
    return true;
}

bool IsProgramFileName(const QString& name, bool report)
{
    if (IsMainArchiveName(name, report))
        return true;
    const QString base = ExtractBaseName(name).trimmed();
    if (base.isEmpty())
        return false;
    static const char* const kOwnNames[] = {"ZelLog", "zeultima", "zeuMulti", "zeSys", "zeSysMul", "zeInstall",
                                            "ZelPkey", "ParamAziende", "SysFat", "NumPrgPN", "NomiPn", "TabP_N",
                                            "Lingua", "LarCol", "InfoMu", "InfoMuCf", "InfoMuSt", "ListaNfPfc"};
    bool own = false;
    for (const char* ownName : kOwnNames)
        own = own || base.compare(QLatin1String(ownName), Qt::CaseInsensitive) == 0;
    // A ".dat" of the archive folder with no structure beside it is a file of the program's.
    const QString folder = ResolveFolderOrDataFolder(ArchiveRootFolder);
    // With PROVA.dat and PROVA.A1K in the folder the name is an ordinary archive's and is not
    // refused here; with PROVA.dat alone it is.
    if (!own && !folder.isEmpty() && IsNameInsideFolder(base)) {
        own = FileExists(BuildFilePath(folder, base + QStringLiteral(".dat")))
              && !FileExists(BuildFilePath(folder, base + QStringLiteral(".A1K")));
    }
    if (own && report)
        ShowErrorWithDetail(QStringLiteral("Non è possibile selezionare l'archivio "), base);
    return own;
}

}  // namespace zel
