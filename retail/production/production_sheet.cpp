/*
 * Turns a production sheet into lines of text and back, names its file, and finds, filters and
 * numbers the sheets of a year. Writer and reader share one layout: ten header lines, padding, a
 * marker, the row count, then each used row's cells with their own padding and marker. The file
 * name carries number, date, code, lot and description between hyphens, so a list can be built
 * without opening a sheet. A new number is chosen from the names in the archive folder, with the
 * year's lock held around the choice and the save. The history is a separate shared file that only
 * grows.
 */
#include "retail/production/production_sheet.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace zel {

namespace {

// The reader never counts padding lines, it looks for the marker, so only the ten header lines and
// the cells of a row have fixed places.
constexpr int kHeaderPadLines = 60;
constexpr int kRowPadLines = 10;
// Must stay above the longest stretch before a marker: a read without the header passes 10 + 60
// lines and finds it on the 71st.
constexpr int kMarkerSearchLimit = 1001;
// Room left for the temporary name of a save (".~<pid>-<n>.tmp") below the usual 255.
constexpr int kMaxSheetNameLength = 200;
constexpr int kHistoryOpenAttempts = 10;
// The number lock is held only for a look at the folder and one save: it frees up quickly.
constexpr int kNumberLockAttempts = 20;

QString marker()
{
    return QString::fromLatin1(kSheetEndMarker);
}

QString clean(const QString& text)
{
    return TrimAndRemoveControlChars(text);
}

QString number30(double x, bool blankIfZero)
{
    return FormatNumber(30, blankIfZero, x);
}

// Skips lines up to and including the marker, at most the limit.
void skipToMarker(TextFile& file)
{
    // A missing marker is not reported: the loop just ends at the limit or at the end of the file,
    // and the caller reads on from there.
    for (int i = 0; i < kMarkerSearchLimit && !file.AtEnd(); ++i)
        if (file.ReadLine() == marker())
            return;
}

}  // namespace

bool IsSheetRowUsed(const SheetRow& row)
{
    // A row with only other cells filled, a quantity for instance, counts as unused and is not
    // saved.
    return IsNotBlank(row[kSheetCodeColumn - 1]) || IsNotBlank(row[kSheetDescriptionColumn - 1]);
}

QStringList ProductionSheetLines(const ProductionSheetData& sheet)
{
    QStringList lines;
    // The order here is the file format, and ReadProductionSheetFile takes the lines back in the
    // same order. Texts go through clean because a line break inside one would shift everything
    // after it.
    lines << clean(sheet.productKey) << clean(sheet.code) << clean(sheet.lot) << clean(sheet.description)
          << number30(sheet.productionDate, true) << number30(sheet.expiryDate, true)
          << (sheet.created ? QStringLiteral("1") : QString()) << number30(sheet.totalCost, false)
          << number30(sheet.unitCost, false) << clean(sheet.quantityText);
    for (int i = 0; i < kHeaderPadLines; ++i)
        lines << QString();
    lines << marker();
    // The used rows are gathered first because their count is written ahead of them. Unused rows
    // between them are not kept: rows 1 and 4 come back as rows 1 and 2.
    std::vector<const SheetRow*> used;
    for (const SheetRow& row : sheet.rows)
        if (IsSheetRowUsed(row))
            used.push_back(&row);
    lines << (used.empty() ? QString() : QString::number(used.size()));
    for (const SheetRow* row : used) {
        for (const QString& cell : *row)
            lines << clean(cell);
        for (int i = 0; i < kRowPadLines; ++i)
            lines << QString();
        lines << marker();
    }
    return lines;
}

bool WriteProductionSheetFile(const QString& path, const QStringList& lines, Durability durability)
{
    if (IsBlank(path))
        return false;
    TextFile file;
    const bool opened = file.OpenRewrite(path, durability);
    // The check stands first so that it runs whether or not the file opened; the same holds for
    // the close below.
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")) || !opened)
        return false;
    try {
        for (const QString& line : lines)
            file.WriteLine(line);
    } catch (const IoError&) {
        TraceDebugEvent(QStringLiteral("@ write SalvaIn Errore IO ") + path, kIoAccessDenied);
        return false;  // the old file stays as it was
    }
    const bool closed = file.Close();
    return CheckWriteIOResult(QStringLiteral("SalvaIn")) && closed;
}

bool WriteProductionSheetFile(const QString& path, const ProductionSheetData& sheet)
{
    return WriteProductionSheetFile(path, ProductionSheetLines(sheet));
}

int ProductionSheetGridRows(qint64 count)
{
    // Leaves 100 spare rows below the saved ones, within the two grid limits. The clamp works on
    // qint64, so a huge count in a file is cut down before it becomes an int.
    return int(std::clamp<qint64>(count + 100, kSheetGridRows, kSheetMaxGridRows));
}

// The sheet is filled while reading, so after a false return it may hold a mix of old and new
// values. Nothing here resets numericError first: the caller gives it its starting value.
bool ReadProductionSheetFile(const QString& path, bool withHeader, ProductionSheetData& sheet, bool& numericError)
{
    if (IsBlank(path))
        return false;
    TextFile file;
    const bool opened = file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("CaricaDa")) || !opened)
        return false;
    try {
        // Without the header these fields keep what they held, and the search for the marker
        // passes over their lines along with the padding.
        if (withHeader) {
            sheet.productKey = file.ReadLine();
            sheet.code = file.ReadLine();
            sheet.lot = file.ReadLine();
            sheet.description = file.ReadLine();
            sheet.productionDate = ParseFloatAllowExponent(file.ReadLine(), numericError);
            sheet.expiryDate = ParseFloatAllowExponent(file.ReadLine(), numericError);
            sheet.created = file.ReadLine() == QStringLiteral("1");
            sheet.totalCost = ParseFloatAllowExponent(file.ReadLine(), numericError);
            sheet.unitCost = ParseFloatAllowExponent(file.ReadLine(), numericError);
            sheet.quantityText = file.ReadLine();
        }
        skipToMarker(file);
        const QString countText = file.ReadLine().trimmed();
        qint64 count = 0;
        // A blank count means no rows, as the writer leaves it. An unreadable one raises
        // numericError and also loads no rows, yet the read still succeeds.
        if (!countText.isEmpty()) {
            bool ok = false;
            count = countText.toLongLong(&ok);
            if (!ok) {
                numericError = true;
                count = 0;
            }
        }
        sheet.gridRows = ProductionSheetGridRows(count);
        // The fixed row and the grid's end bound what can be read.
        const qint64 room = std::min<qint64>(std::max<qint64>(count, 0), sheet.gridRows - 1);
        sheet.rows.clear();
        // The count is only an upper bound: a file that ends early gives fewer rows, while
        // gridRows still follows the count.
        for (qint64 n = 0; n < room && !file.AtEnd(); ++n) {
            SheetRow row;
            for (QString& cell : row)
                cell = file.ReadLine();
            sheet.rows.push_back(row);
            skipToMarker(file);
        }
    } catch (const IoError&) {
        TraceDebugEvent(QStringLiteral("@ read CaricaDa Errore IO ") + path, kIoAccessDenied);
        return false;
    }
    file.Close();
    // The result of the close is taken and dropped: with everything read, a failing close does not
    // fail the load.
    TakeIOResult();
    return true;
}

// --- Names ----------------------------------------------------------------------------------------------------

QString ProductionSheetNamePart(const QString& text)
{
    // The hyphen separates the parts of a file name, so one inside a text becomes a space: "AB-12"
    // is stored as "AB 12". Otherwise the split would put later parts in the wrong fields.
    return KeepFileNameChars(QString(text).replace(u'-', u' ')).trimmed();
}

QString ProductionSheetExtension(int year)
{
    // 2024 gives ".s24" and 2005 ".s05". The second remainder keeps a negative year within 00 to
    // 99.
    return QStringLiteral(".s") + QString::number(((year % 100) + 100) % 100).rightJustified(2, u'0');
}

QString ProductionSheetFileName(int number, const QDate& date, const QString& code, const QString& lot,
                                const QString& description, int year)
{
    // Number 7 on 3 March 2024 gives "0007-03032024-". An invalid date leaves its part empty but
    // keeps the hyphen, so the later parts stay in place.
    const QString head = PadLeftZeros(QString::number(number), 4) + u'-'
                         + (date.isValid() ? date.toString(QStringLiteral("ddMMyyyy")) : QString()) + u'-';
    QString codePart = ProductionSheetNamePart(code);
    QString lotPart = ProductionSheetNamePart(lot);
    QString descriptionPart = ProductionSheetNamePart(description);
    const QString tail = u'-' + ProductionSheetExtension(year);
    const auto length = [&] {
        return head.size() + codePart.size() + 1 + lotPart.size() + 1 + descriptionPart.size() + tail.size();
    };
    // The description gives way first, then the lot, then the code.
    for (QString* part : {&descriptionPart, &lotPart, &codePart}) {
        // Measured again for each part, since one may not be enough: at 230 characters with a
        // description of 20, the description goes entirely and the lot then loses 10.
        const qsizetype over = length() - kMaxSheetNameLength;
        if (over <= 0)
            break;
        *part = part->left(std::max<qsizetype>(part->size() - over, 0)).trimmed();
    }
    return head + codePart + u'-' + lotPart + u'-' + descriptionPart + tail;
}

QString ProductionSheetPath(const QString& fileName)
{
    return BuildFilePath(ArchiveRootFolder, fileName);
}

// --- List ------------------------------------------------------------------------------------------------------

QStringList ListProductionSheetFiles(int year)
{
    QDir folder(FindExistingPath(ResolveFolderOrDataFolder(ArchiveRootFolder)));
    // Without QDir::CaseSensitive the pattern matches names copied from Windows in any case.
    return folder.entryList({u'*' + ProductionSheetExtension(year)}, QDir::Files, QDir::Unsorted);
}

ProductionSheetEntry SplitProductionSheetFileName(const QString& fileName)
{
    ProductionSheetEntry entry;
    entry.fileName = fileName;
    QString base = fileName;
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base = base.left(dot);
    const QStringList parts = base.split(u'-');
    // value() gives an empty string for a part that is not there, so a name with fewer hyphens
    // yields blank fields. The hyphen before the extension makes an empty sixth part, which is
    // ignored.
    entry.number = parts.value(0).trimmed();
    entry.date = parts.value(1).trimmed();
    entry.code = parts.value(2).trimmed();
    entry.lot = parts.value(3).trimmed();
    entry.description = parts.value(4).trimmed();
    return entry;
}

QString NormaliseProductionSheetFilter(const QString& filter)
{
    // Same treatment as ProductionSheetNamePart, then upper case, so that typing "ab-12" finds the
    // code stored as "AB 12".
    return UpperCaseText(KeepFileNameChars(QString(filter).replace(u'-', u' ')).trimmed());
}

bool MatchesProductionSheetFilter(const QString& filter, const QString& value, bool begins, bool contains)
{
    const QString wanted = NormaliseProductionSheetFilter(filter);
    if (wanted.isEmpty())
        return true;
    QString text = value;
    // Cut to the filter's length, the value is then compared whole: "ab" finds "Abc" this way, but
    // not by plain equality. With both flags set, begins decides, as only the cut text is
    // searched.
    if (begins)
        text = text.left(wanted.size());
    text = UpperCaseText(text);
    return contains ? text.contains(wanted) : text == wanted;
}

int HighestProductionSheetNumber(const QStringList& numbers)
{
    // Texts that are not numbers are passed over; with none left the result is 0, which makes the
    // first number 1.
    int highest = 0;
    for (const QString& text : numbers) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok)
            highest = std::max(highest, n);
    }
    return highest;
}

bool IsProductionSheetFileName(const QString& fileName)
{
    static const QRegularExpression sheetExtension(QStringLiteral("\\.s\\d\\d$"), QRegularExpression::CaseInsensitiveOption);
    // The pattern's end would also accept a final line break; the comparison with the trimmed name
    // rules that out.
    return IsNameInsideFolder(fileName) && fileName == fileName.trimmed() && sheetExtension.match(fileName).hasMatch();
}

bool LockProductionSheetNumbers(SharedFile& lock, int year)
{
    // One lock file for each two-digit year, "SchedeProd24.Num" for 2024. On success it stays
    // locked in the caller's object, which must keep it until the sheet is saved.
    const QString path =
        BuildFilePath(ArchiveRootFolder, QStringLiteral("SchedeProd") + ProductionSheetExtension(year).mid(2) + QStringLiteral(".Num"));
    for (;;) {
        for (int attempt = 1; attempt <= kNumberLockAttempts; ++attempt) {
            const bool locked = lock.LockOnly(path);
            const int code = TakeIOResult();
            if (locked)
                return true;
            // Only a file held by someone else is worth waiting for; another error ends at once.
            // The waits grow from 0.05 to 1 second, 10.5 seconds in all before the user is asked.
            if (code != kIoSharingViolation)
                return false;
            WaitSeconds(attempt * 0.05);
        }
        if (!AskYesNo(QStringLiteral("Archivio occupato, riprovare")))
            return false;
    }
}

// Nothing here reserves the number, it only looks at the folder: without the lock two stations
// could be given the same one.
int FreeProductionSheetNumber(int year, int wanted)
{
    QStringList numbers;
    for (const QString& file : ListProductionSheetFiles(year))
        numbers << SplitProductionSheetFileName(file).number;
    // A sheet whose "Crea" is running (or was cut short) holds its number through its run's records
    // ("SchProd<yy>-<number>.P..") before its file shows it.
    const QString runs = QStringLiteral("SchProd") + ProductionSheetExtension(year).mid(2) + u'-';
    const QDir folder(FindExistingPath(ResolveFolderOrDataFolder(ArchiveRootFolder)));
    // From "SchProd24-12.PcC" the prefix is dropped and the text before the first dot kept, which
    // gives "12".
    for (const QString& record : folder.entryList({runs + QStringLiteral("*.P*")}, QDir::Files))
        numbers << record.mid(runs.size()).section(u'.', 0, 0);
    for (const QString& number : numbers) {
        bool ok = false;
        // A wanted number that is free is returned even when it fills a gap: with 3, 5 and 9
        // present, 4 stays 4 but 5 becomes 10. The test of ok matters for 0, which toInt also
        // returns for a text that is no number.
        if (number.trimmed().toInt(&ok) == wanted && ok)
            return HighestProductionSheetNumber(numbers) + 1;
    }
    return wanted;
}

// --- History ---------------------------------------------------------------------------------------------------

bool AppendProductionSheetHistory(const QString& text)
{
    QString entry = FormatSystemDateTime(CurrentDateTime()) + QStringLiteral(" -> ");
    const QString actor = GetStationDisplayName();
    if (IsNotBlank(actor))
        entry += QStringLiteral(" - [") + actor + QStringLiteral("] ");
    // Encoded before the file is opened, so the shared file is held only for the write itself.
    const QByteArray bytes = EncodeWindows1252(entry + text + QStringLiteral("\r\n"));
    const QString path = BuildFilePath(ArchiveRootFolder, QString::fromUtf16(kSheetHistoryFile));
    SharedFile file;
    // Here any failure to open is retried, without asking the user: nine waits, 5.4 seconds in
    // all, and none after the last attempt.
    for (int attempt = 1; attempt <= kHistoryOpenAttempts; ++attempt) {
        const bool opened = file.OpenOrCreate(path);
        TakeIOResult();
        if (opened)
            break;
        if (attempt < kHistoryOpenAttempts)
            WaitSeconds(attempt * 0.12);
    }
    if (!file.isOpen())
        return false;
    try {
        // The end is looked up once the file is open, so the entry lands after what others added
        // during the wait.
        file.file().Seek(file.file().Size());
        file.file().Write(bytes);
    } catch (const IoError&) {
        file.Close();
        TakeIOResult();
        return false;
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

}  // namespace zel
