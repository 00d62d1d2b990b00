/*
 * Binds the e-commerce export settings to their lines in the personalisation store and runs the
 * export they describe. The references are bound once, during static initialisation, so reading or
 * assigning one works directly on the stored value. The two time lists hold no times themselves:
 * they turn an index into a line number and fetch that entry. The moment of the last run is kept
 * apart, in a one-line text file written and read with the same format.
 */
#include "docflow/ecommerce_export.h"

#include "archive/personalisation.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "docflow/archive_export.h"

namespace zel {

// Lines of zeultima.dat.
namespace {
constexpr int kAutoExportLine = 536;  // 536-540: automatic, start, exit, set times, confirmation
constexpr int kArchivesLine = 541;    // 541-543: articles, customers, suppliers
constexpr int kInBatchLine = 544;
constexpr int kFirstTimeLine = 545;   // 545-552: hour and minute of each time
constexpr int kRepeatLine = 560;      // 561-562: its hours and minutes
}  // namespace

bool& EcommerceAutoExport = PersonalisationFlag(kAutoExportLine);
bool& EcommerceAtStart = PersonalisationFlag(kAutoExportLine + 1);
bool& EcommerceAtExit = PersonalisationFlag(kAutoExportLine + 2);
bool& EcommerceAtHours = PersonalisationFlag(kAutoExportLine + 3);
bool& EcommerceAskConfirmation = PersonalisationFlag(kAutoExportLine + 4);
bool& EcommerceArticles = PersonalisationFlag(kArchivesLine);
bool& EcommerceCustomers = PersonalisationFlag(kArchivesLine + 1);
bool& EcommerceSuppliers = PersonalisationFlag(kArchivesLine + 2);
bool& EcommerceInBatch = PersonalisationFlag(kInBatchLine);
bool& EcommerceRepeat = PersonalisationFlag(kRepeatLine);
int& EcommerceRepeatHours = PersonalisationInteger(kRepeatLine + 1);
int& EcommerceRepeatMinutes = PersonalisationInteger(kRepeatLine + 2);

namespace {
constinit EcommerceTimeList ecommerceHours(false);
constinit EcommerceTimeList ecommerceMinutes(true);
}  // namespace

EcommerceTimeList& EcommerceHours = ecommerceHours;
EcommerceTimeList& EcommerceMinutes = ecommerceMinutes;

int& EcommerceTimeList::operator[](int i) const
{
    return PersonalisationInteger(kFirstTimeLine + 2 * i + (minutes_ ? 1 : 0));
}

// Writes through to the settings. Assigning one list to another doesn't come here and copies just
// minutes_; pass values() to copy the times.
EcommerceTimeList& EcommerceTimeList::operator=(const std::array<int, kEcommerceTimeCount>& values)
{
    for (int i = 0; i < kEcommerceTimeCount; ++i)
        (*this)[i] = values[size_t(i)];
    return *this;
}

std::array<int, kEcommerceTimeCount> EcommerceTimeList::values() const
{
    std::array<int, kEcommerceTimeCount> result{};
    for (int i = 0; i < kEcommerceTimeCount; ++i)
        result[size_t(i)] = (*this)[i];
    return result;
}

// Can clear the flag but not set it, and must run after a new interval is stored: 0:30 leaves the
// flag as it was, 0:00 turns it off.
void ApplyEcommerceRepeatRule()
{
    if (EcommerceRepeatHours < 0 || EcommerceRepeatMinutes < 0
        || (EcommerceRepeatHours == 0 && EcommerceRepeatMinutes == 0))
        EcommerceRepeat = false;
}

bool RunEcommerceExport(bool warn, bool ask)
{
    // A refused question returns false without the warning.
    if (ask && !AskYesNo(QStringLiteral("Confermi esportazione dati per e-commerce")))
        return false;
    const bool done = RunEcommerceArchiveExports(EcommerceArticles, EcommerceCustomers, EcommerceSuppliers);
    if (!done && warn)
        ShowWarning(QStringLiteral("L'Esportazione dati non è avvenuta"));
    return done;
}

namespace {
// Precise to the second; a line in another form loads as an invalid moment.
const QString kLastRunFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}  // namespace

QString LastEcommerceRunPath()
{
    return JoinSysFolder(QStringLiteral("EcomUltima.dat"));
}

QDateTime LoadLastEcommerceRun()
{
    const QString path = FindExistingPath(LastEcommerceRunPath());
    QDateTime moment;
    TextFile file;
    if (FileExists(path) && file.OpenRead(path)) {
        if (!file.AtEnd())
            moment = QDateTime::fromString(file.ReadLine().trimmed(), kLastRunFormat);
        file.Close();
    }
    TakeIOResult();
    return moment;
}

// An invalid moment is written as an empty line, which loads back as invalid.
bool SaveLastEcommerceRun(const QDateTime& moment)
{
    const bool saved = ReplaceFileContents(LastEcommerceRunPath(),
                                           moment.toString(kLastRunFormat).toLatin1() + "\r\n", Durability::KillSafe);
    TakeIOResult();
    return saved;
}

}  // namespace zel
