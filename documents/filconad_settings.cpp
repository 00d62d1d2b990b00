/*
 * Holds the FILCONAD options in memory, reads and writes them as a small text file, and converts
 * between record types and the items of their list. The text file has no keys: a value is known by
 * its line alone, so load and save must go through the values in the same order. The folder on the
 * second line belongs to the global EdiExportFolder and not to the set, so both functions touch
 * that global too.
 */
#include "documents/filconad_settings.h"

#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"

namespace zel {

namespace {

FilconadSettingSet filconadSettings;

const StateResetRegistration resetFilconadSettings([] { filconadSettings = FilconadSettingSet(); });

const QString kMarker = QStringLiteral("ScNfilVx9Ukj");

QString settingsPath()
{
    return BuildFilePath(GetSysFolderResolved(), QStringLiteral("zeFilconad.dat"));
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QString();
}

}  // namespace

FilconadSettingSet& FilconadSettings = filconadSettings;

// True means that the file was opened, not that its lines made sense. A failed open returns before
// any value is touched.
bool LoadFilconadSettings()
{
    TextFile file;
    if (!file.OpenRead(settingsPath())) {
        CheckReadIOResult(QString());
        return false;
    }
    FilconadSettingSet& s = filconadSettings;
    s.SupplierCode = TrimControlChars(file.ReadLine()).trimmed();
    EdiExportFolder = TrimControlChars(file.ReadLine()).trimmed();
    s.RecordType = ParseIntegerOrZero(file.ReadLine().trimmed());
    // The four switches are compared untrimmed with "1"; an empty line, as flag() writes for off,
    // gives false.
    s.SingleFile = file.ReadLine() == QStringLiteral("1");
    s.TxtExtension = file.ReadLine() == QStringLiteral("1");
    s.InDdtPrint = file.ReadLine() == QStringLiteral("1");
    s.PerDocumentCodes = file.ReadLine() == QStringLiteral("1");
    file.Close();
    TakeIOResult();
    return true;
}

bool SaveFilconadSettings()
{
    TextFile file;
    if (!file.OpenRewrite(settingsPath())) {
        CheckWriteIOResult(QStringLiteral("SalvaFilconad"));
        return false;
    }
    const FilconadSettingSet& s = filconadSettings;
    file.WriteLine(TrimControlChars(s.SupplierCode).trimmed());
    file.WriteLine(TrimControlChars(EdiExportFolder).trimmed());
    // Type 0 becomes an empty line, which the load turns back into 0.
    file.WriteLine(s.RecordType == 0 ? QString() : QString::number(s.RecordType));
    file.WriteLine(flag(s.SingleFile));
    file.WriteLine(flag(s.TxtExtension));
    file.WriteLine(flag(s.InDdtPrint));
    file.WriteLine(flag(s.PerDocumentCodes));
    // Stands after the seven values that the load reads, so it does not shift them.
    file.WriteLine(kMarker);
    const bool saved = file.Close();
    CheckWriteIOResult(QStringLiteral("SalvaFilconad"));
    return saved;
}

QStringList FilconadRecordTypeItems(const QString& customNames)
{
    QStringList items{
        QStringLiteral("0    Default"),
        QStringLiteral("1    Panifici Reggio Calabria"),
        QStringLiteral("2    SMA - EuroSpin (Sicilia-Calabria) - Despar (Toscana)  - Conad (Puglia) - Simply (Toscana)"),
        QStringLiteral("3    Tesi - L’Abbondanza - A & O - famila"),
        QStringLiteral("4    Sigma - Mercati Alimentari"),
        QStringLiteral("5    ERREGI Service - Conad (Emilia Romagna)"),
        QStringLiteral("6    Coop"),
        QStringLiteral("7    CRAI"),
        QStringLiteral("8    Come il tipo 2 ma con il Codice a Barre"),
        QStringLiteral("9    EDI - Euritmo"),
    };
    // Empty names take no number: "A||B" gives 101 for A and 102 for B, so emptying a name
    // renumbers those after it.
    const QStringList names = customNames.split(u'|', Qt::SkipEmptyParts);
    for (int k = 1; k <= std::min<int>(int(names.size()), 1000); ++k)
        items << QString::number(100 + k) + QStringLiteral("  ") + names[k - 1].trimmed();
    return items;
}

int FilconadItemForType(int type, int itemCount)
{
    // Type 101 gives item 10, the first after the built-in 0 to 9. Types 10 to 100 give -1 even
    // when the list is long enough, since they would otherwise hit a custom layout's item.
    const int item = type > 100 ? type - 91 : type;
    return item >= 0 && item < itemCount && (type <= 9 || type > 100) ? item : -1;
}

int FilconadTypeFromItemText(const QString& text)
{
    bool ok = false;
    // "0    Default" is cut to "0" and "101  Name" to "101", so the item texts must keep the
    // number at the very front.
    const int type = text.left(3).trimmed().toInt(&ok);
    return ok ? type : 0;
}

FilconadNames FilconadNamesFor(int itemIndex, bool severalCodes)
{
    if (itemIndex == kFilconadEuritmoItem)
        return severalCodes ? FilconadNames{QStringLiteral("Filconad/Euritmo"), QStringLiteral("Filconad")}
                            : FilconadNames{QStringLiteral("Euritmo"), QStringLiteral("Euritmo")};
    return {QStringLiteral("Filconad"), QStringLiteral("Filconad")};
}

}  // namespace zel
