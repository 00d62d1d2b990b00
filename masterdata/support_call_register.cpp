/*
 * Stores each customer's support calls in a text file of their own, one line per call with fields
 * separated by "|", and derives the account totals from them. A register is read into
 * SupportCallLines, and both ways of saving it make the folder, take the lock and then replace the
 * whole file. ComputeSupportCallTotals goes through the lines and leaves its result in the shared
 * SupportCallTotals, which SupportCallTotalsTexts can turn into label texts. Dates are handled as
 * day numbers with the time as a fraction, so they can be compared and subtracted directly. The
 * remaining functions choose a call's type, decide whether minutes can expire and round a call's
 * length.
 */
#include "masterdata/support_call_register.h"

#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/clock.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QFileInfo>
#include <QTime>

#include <cmath>

namespace zel {

namespace {

SupportCallTotalsData supportCallTotals;
const StateResetRegistration resetSupportCallTotals([] { supportCallTotals = SupportCallTotalsData(); });

// The waits grow by 0.12 seconds each time and none follows the last attempt, so a busy register
// costs about 5.4 seconds before the error is shown.
constexpr int kLockAttempts = 10;

// The program's own date in TodayDay, TodayMonth and TodayYear wins when it is set and valid; the
// clock is only the fallback.
double TodayDateValue()
{
    double value = 0;
    if (TodayYear > 0 && TryEncodeDate(TodayDay, TodayMonth, TodayYear, value))
        return value;
    return QDateToDateValue(CurrentDate());
}

QString DatePart(const QString& text)
{
    // Everything up to the first blank: "05/03/2024 10:15:00" gives "05/03/2024".
    const QString trimmed = TrimControlChars(text);
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? trimmed : trimmed.left(blank);
}

QString HoursMinutes(qint64 minutes)
{
    // The sign is taken off first because / and % would both carry it: -75 has to become "-01:15",
    // with a single minus.
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const qint64 whole = minutes < 0 ? -minutes : minutes;
    return sign + FormatTwoDigits(whole / 60) + u':' + FormatTwoDigits(whole % 60);
}

QByteArray EncodeLines(const SupportCallLines& lines)
{
    QByteArray bytes;
    for (const SupportCallLine& line : lines) {
        // A line without a date never reaches the file, so clearing a call's date removes the call
        // at the next save.
        if (IsBlank(line[kCallDate]))
            continue;
        bytes += EncodeWindows1252(SupportCallLineText(line));
        bytes += "\r\n";
    }
    return bytes;
}

// Reads the register into lines; true when it held a line.
bool ReadLines(const QString& path, SupportCallLines& lines)
{
    lines.clear();
    TextFile file;
    // A register that cannot be opened is not reported: the result is false and lines is empty, as
    // for an empty file. AppendSupportCallToFile relies on this for a customer's first call.
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return false;
    }
    while (!file.AtEnd())
        lines.push_back(ParseSupportCallLine(file.ReadLine()));
    file.Close();
    TakeIOResult();
    return !lines.empty();
}

// The register's lock, taken before it is read for a rewrite; other stations are waited for a
// little.
bool LockRegister(SharedFile& lock, const QString& path)
{
    for (int attempt = 1; attempt <= kLockAttempts; ++attempt) {
        if (lock.LockOnly(path)) {
            TakeIOResult();
            return true;
        }
        TakeIOResult();
        if (attempt < kLockAttempts)
            WaitSeconds(attempt * 0.12);
    }
    return false;
}

bool ReplaceRegister(SharedFile& lock, const QString& path, const SupportCallLines& lines)
{
    // The write goes through the object that holds the lock. A failure is shown to the user here,
    // so callers only pass the result on.
    const bool written = lock.Replace(path, EncodeLines(lines));
    TakeIOResult();
    if (!written)
        ShowErrorWithDetail(QStringLiteral("Impossibile scrivere il file "), path);
    return written;
}

bool PrepareRegisterFolder(const QString& path)
{
    // The folder may never have been made: without it no call could ever be stored.
    if (EnsureFolderExists(QFileInfo(path).absolutePath() + u'/'))
        return true;
    ShowErrorWithDetail(QStringLiteral("Impossibile scrivere il file "), path);
    return false;
}

}  // namespace

SupportCallTotalsData& SupportCallTotals = supportCallTotals;

QString GetSupportCallFileName(const QString& code)
{
    // Codes are filled with zeros to five characters, so "123" gives HL\Z00123.hlt; a longer code
    // is kept whole.
    const QString trimmed = TrimControlChars(code);
    return BuildFilePath(GetArchiveRootFolder(),
                         QStringLiteral("HL\\Z") + trimmed.rightJustified(5, u'0') + QStringLiteral(".hlt"));
}

QString SupportCallLineText(const SupportCallLine& line)
{
    // Fields are written in array order, the order in which ParseSupportCallLine reads them back;
    // changing it would misread existing registers.
    QString text;
    for (const QString& field : line)
        text += AppendPipeField(field);
    return text;
}

SupportCallLine ParseSupportCallLine(const QString& text)
{
    // As TakePipeField field by field, without shortening the line each time.
    SupportCallLine line;
    qsizetype from = 0;
    for (QString& field : line) {
        // A short line leaves the remaining fields empty, and text after the last expected field
        // is ignored. For "a|b" the second field ends at the end of the text, from becomes 4 and
        // the loop stops.
        if (from > text.size())
            break;
        qsizetype bar = text.indexOf(u'|', from);
        if (bar < 0)
            bar = text.size();
        field = text.mid(from, bar - from);
        from = bar + 1;
    }
    return line;
}

bool ReadSupportCallFile(const QString& code, SupportCallLines& lines)
{
    return ReadLines(GetSupportCallFileName(code), lines);
}

// The folder made and the lock taken before a register is written; says why when it cannot be.
bool LockRegisterForWrite(SharedFile& lock, const QString& path)
{
    if (!PrepareRegisterFolder(path))
        return false;
    if (LockRegister(lock, path))
        return true;
    ShowErrorWithDetail(QStringLiteral("Impossibile scrivere il file "), path);
    return false;
}

bool WriteSupportCallFile(const QString& code, const SupportCallLines& lines)
{
    // The caller's lines replace the whole register without it being read again. To add a single
    // call use AppendSupportCallToFile, which starts from the file's present contents.
    const QString path = GetSupportCallFileName(code);
    SharedFile lock(SharedFile::LockOn::Companion);
    if (!LockRegisterForWrite(lock, path))
        return false;
    return ReplaceRegister(lock, path, lines);
}

bool AppendSupportCallToFile(const QString& code, const SupportCallLine& call, SupportCallLines& lines)
{
    const QString path = GetSupportCallFileName(code);
    SharedFile lock(SharedFile::LockOn::Companion);
    if (!LockRegisterForWrite(lock, path))
        return false;
    // Read only once the lock is held, so calls stored by other stations since the caller's last
    // read are kept.
    SupportCallLines current;
    ReadLines(path, current);
    // Lines without a date are dropped by the save: the call goes after the last dated one.
    SupportCallLines written;
    for (const SupportCallLine& line : current) {
        if (!IsBlank(line[kCallDate]))
            written.push_back(line);
    }
    written.push_back(call);
    if (!ReplaceRegister(lock, path, written))
        return false;
    // The caller's list changes only after a successful write; on failure it still holds what it
    // held before.
    lines = std::move(written);
    return true;
}

QString SupportCallDateTimeText(const QDateTime& moment)
{
    // ParseRegisterDateTime recognises exactly this 19-character form, so the two must change
    // together. An invalid moment gives an empty text.
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

namespace {

// Two digits at position at; -1 when they are not digits.
int TwoDigits(const QString& text, int at)
{
    // The caller must make sure that at + 1 lies inside the text; ParseRegisterDateTime does so by
    // its length test.
    const QChar a = text[at];
    const QChar b = text[at + 1];
    // QChar::isDigit also accepts digits of other scripts, which the subtraction below would turn
    // into wrong numbers; the comparison with '9' keeps them out.
    if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9')
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// The register's own form, "dd/mm/yyyy hh:mm:ss", read at once: the totals read every line.
bool ParseRegisterDateTime(const QString& text, double& value)
{
    // The fixed positions hold only for day-first dates. With another date order, or any other
    // shape, the result is false and SupportCallDateValue takes its general path.
    if (text.size() != 19 || !DayFirstDateFormat || text[2] != u'/' || text[5] != u'/' || text[10] != u' '
        || text[13] != u':' || text[16] != u':')
        return false;
    // The year is read as two pairs, so 2024 comes from 20 * 100 + 24. Day and month are not
    // range-checked here; that is left to TryEncodeDate.
    const int d = TwoDigits(text, 0), m = TwoDigits(text, 3), y1 = TwoDigits(text, 6), y2 = TwoDigits(text, 8);
    const int h = TwoDigits(text, 11), mi = TwoDigits(text, 14), sec = TwoDigits(text, 17);
    if (d < 0 || m < 0 || y1 < 0 || y2 < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return false;
    if (!TryEncodeDate(d, m, y1 * 100 + y2, value))
        return false;
    // The time becomes a fraction of the day: 15:00:00 is 54000 seconds, which adds 0.625.
    value += (h * 3600 + mi * 60 + sec) / 86400.0;
    return true;
}

}  // namespace

double SupportCallDateValue(const QString& text)
{
    const QString trimmed = TrimControlChars(text);
    if (double value = 0; ParseRegisterDateTime(trimmed, value))
        return value;
    // The general path reads the day first and then adds a time with or without seconds: "5/3/2024
    // 9:30" adds about 0.3958. A time that cannot be read leaves the day alone.
    double value = ParseDateOrWarn(DatePart(trimmed));
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank >= 0 && value > 0) {
        QString timeText = TrimControlChars(trimmed.mid(blank + 1));
        QTime time = QTime::fromString(timeText, QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QTime::fromString(timeText, QStringLiteral("H:m"));
        if (time.isValid())
            value += time.msecsSinceStartOfDay() / 86400000.0;
    }
    return value;
}

const SupportCallTotalsData& ComputeSupportCallTotals(const SupportCallLines& lines)
{
    SupportCallTotalsData t;
    // Starts above any real date so that the first dated line lowers it.
    t.firstDate = 9999999999.0;
    const double today = TodayDateValue();
    const double todayEnd = today + 0.99;
    const double yearAgo = today - 365;
    double lastPackageDate = 0;
    bool error = false;

    // Stays -1 when no line has a date, and the loop below then does not run.
    qsizetype lastDated = -1;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        if (!IsBlank(lines[i][kCallDate]))
            lastDated = i;
    }
    for (qsizetype i = 0; i <= lastDated; ++i) {
        const SupportCallLine& line = lines[i];
        if (IsBlank(line[kCallDate]))
            continue;
        // The error flag is shared by all the number fields of all the lines, so bad numbers lead
        // to one report at the end rather than one per field.
        const int type = ParseIntegerFlag(line[kCallType], error);
        const int minutes = ParseIntegerFlag(line[kCallMinutes], error);
        const int free = ParseIntegerFlag(line[kCallFree], error);
        const double date = SupportCallDateValue(line[kCallDate]);
        t.lastTypeRead = type;

        // Lines dated after today cannot become the last call. Among equal dates the later line in
        // the file wins.
        if (date >= t.lastDate && date <= todayEnd) {
            t.lastDate = date;
            t.lastCallText = line[kCallDate];
        }
        // Bought and free packages both renew the account. Here the first of two equal dates wins,
        // and a date after today is accepted.
        if ((type == kCallTypeBought || type == kCallTypeFree) && date > lastPackageDate) {
            lastPackageDate = date;
            t.lastPackageText = line[kCallDate];
        }
        if (date < t.firstDate)
            t.firstDate = date;

        // Only support and remote calls add to the charged minutes, the interventions and the last
        // 365 days. A call of 30 minutes with 10 free adds 20 to charged and 30 to lastYear.
        if (type == kCallTypeSupport || type == kCallTypeRemote) {
            t.charged += minutes - free;
            t.calls += ParseIntegerFlag(line[kCallInterventions], error);
            if (date >= yearAgo)
                t.lastYear += minutes;
        }
        // Free minutes are summed for every type, not just for the calls charged above.
        t.gratis += free;
        switch (type) {
        case kCallTypePrevious: t.previous += minutes; break;
        case kCallTypeBought: t.bought += minutes; break;
        case kCallTypeFree: t.free += minutes; break;
        case kCallTypeExpired: t.expired += minutes; break;
        case kCallTypeWriteOff: t.writeOffs += minutes; break;
        default:
            // Types from 5 to 9 that have no case of their own count as used; any other type adds
            // to none of the minute sums in this switch.
            if (type >= 5 && type <= 9)
                t.used += minutes;
            break;
        }
    }
    // Both end days count: from 1 March 10:00 to 3 March 11:00 the difference rounds to 2 and
    // gives 3 days. The test on lastDate keeps the starting value of firstDate out of the
    // subtraction.
    t.days = t.lastDate > 0 ? int(std::nearbyint(t.lastDate - t.firstDate)) + 1 : 0;
    // used holds the full length of the calls, so their gratis minutes are added back: bought 300,
    // free 60, gratis 20, expired 0 and used 200 leave 180. The previous and writeOffs sums do not
    // enter the balance.
    t.remaining = t.bought + t.free + t.gratis - t.expired - t.used;
    t.renewalDate = t.lastPackageText.isEmpty() ? QString() : SupportCallRenewalDate(t.lastPackageText);
    ReportNumericError(error, QStringLiteral("CalcolaTotali HotLine"));
    // The result is built in a local and copied at the end. The returned reference is the shared
    // object, so the next computation changes what an earlier caller still refers to.
    supportCallTotals = t;
    return supportCallTotals;
}

QString SupportCallRenewalDate(const QString& packageText)
{
    // Same day one year later, without the time: "15/03/2024 10:00:00" gives 15/03/2025. A blank
    // or unreadable date gives an empty text.
    const QString date = DatePart(packageText);
    int d = 0, m = 0, y = 0;
    double value = 0;
    if (IsBlank(date) || !ParseDateText(date, d, m, y) || !TryEncodeDate(d, m, y, value))
        return {};
    // 29 February has no twin next year: the package runs to the last day of February.
    if (m == 2 && d == 29)
        d = 28;
    return FormatDateText(d, m, y + 1);
}

QString FormatMinutesAndHours(double minutes)
{
    // Rounded once, so the minutes and the hours beside them agree: 125 is shown with 02:05, each
    // right-aligned in 7 characters.
    const qint64 rounded = qint64(std::nearbyint(minutes));
    return QString::number(rounded).rightJustified(7) + u' ' + HoursMinutes(rounded).rightJustified(7);
}

QString FormatMinutesAsHours(double minutes)
{
    return HoursMinutes(qint64(std::nearbyint(minutes)));
}

QString FormatCountPadded(double count)
{
    return QString::number(qint64(std::nearbyint(count))).rightJustified(7);
}

QString FormatOneDecimalPadded(double value)
{
    // The blanks of FormatNumber are removed first so that only the padding here sets the width.
    return RemoveAllOfChar(FormatNumber(21, false, value), u' ').rightJustified(7);
}

std::array<QString, kTotalsLabelCount> SupportCallTotalsTexts(const SupportCallTotalsData& t)
{
    const auto minutesOrEmpty = [](double x) { return IsZero(x) ? QString() : FormatMinutesAndHours(x); };
    // A label whose value is empty loses its caption as well, so zero entries disappear; calls,
    // used, charged, gratis and remaining are shown even at zero.
    const auto prefixed = [](const QString& prefix, const QString& value) {
        return value.isEmpty() ? QString() : prefix + value;
    };
    const auto plainOrEmpty = [](double x) { return IsZero(x) ? QString() : QString::number(qint64(std::nearbyint(x))); };
    std::array<QString, kTotalsLabelCount> texts;
    texts[kTotalsCalls] = QStringLiteral("Interventi    ") + FormatCountPadded(t.calls);
    texts[kTotalsUsed] = QStringLiteral("Durata        ") + FormatMinutesAndHours(t.used);
    texts[kTotalsBought] = prefixed(QStringLiteral("Ricariche     "), minutesOrEmpty(t.bought));
    // Write-offs are included in this sum and also have a label of their own further down.
    texts[kTotalsGiven] = prefixed(QStringLiteral("Regalati      "), minutesOrEmpty(t.free + t.writeOffs));
    texts[kTotalsCharged] = QStringLiteral("Addebitati    ") + FormatMinutesAndHours(t.charged);
    // Share of the used minutes that was free: 20 out of 200 gives 10. Without used minutes it is
    // 0, which avoids a division by zero.
    const double percent = IsZero(t.used) ? 0 : t.gratis / t.used * 100;
    // Padded to 14 characters, the width of the fixed captions such as the one for "Durata", so
    // that the figures line up.
    texts[kTotalsGratis] = (QStringLiteral("Gratis    ") + FormatNumber(0, false, percent) + u'%').leftJustified(14)
                           + FormatMinutesAndHours(t.gratis);
    texts[kTotalsRemaining] = QStringLiteral("Rimanenti     ") + FormatMinutesAndHours(t.remaining)
                              + (t.remaining < 0 ? QStringLiteral(" <<<") : QString());
    texts[kTotalsExpired] = prefixed(QStringLiteral("Scaduti     "), plainOrEmpty(t.expired));
    texts[kTotalsWriteOffs] = prefixed(QStringLiteral("Abbuoni     "), plainOrEmpty(t.writeOffs));
    texts[kTotalsLastYear] = prefixed(QStringLiteral("Ultimo anno "), plainOrEmpty(t.lastYear));
    texts[kTotalsDays] = QStringLiteral("Num. giorni ") + FormatCountPadded(t.days);
    texts[kTotalsLastCall] = prefixed(QStringLiteral("Ultima HL   "), t.lastCallText);
    texts[kTotalsPrevious] = prefixed(QStringLiteral("Precedente  "), plainOrEmpty(t.previous));
    texts[kTotalsRenewal] = t.lastPackageText.isEmpty()
                                ? QStringLiteral("Ultimo Rinnovo >>> Nessuno")
                                : QStringLiteral("Ultimo Rinnovo ") + DatePart(t.lastPackageText)
                                      + QStringLiteral(" -> ") + t.renewalDate;
    return texts;
}

int SupportCallTypeForName(const QString& name, const QString& duration, bool& expires)
{
    // Set on every call, so a value left by an earlier call cannot survive.
    expires = false;
    const QString upper = UpperCaseText(name);
    // A duration other than zero marks an entry that adds minutes. ABBUONO is tested before
    // GRATIS, so a name with both words is a write-off, and a name with neither is a bought
    // package.
    if (ParseIntegerOrZero(duration) != 0) {
        if (upper.contains(QStringLiteral("ABBUONO")))
            return kCallTypeWriteOff;
        if (upper.contains(QStringLiteral("GRATIS")))
            return kCallTypeFree;
        return kCallTypeBought;
    }
    if (upper.contains(QStringLiteral("SCADUTA"))) {
        expires = true;
        return kCallTypeExpired;
    }
    if (upper.contains(QStringLiteral("TELEASSISTENZA")))
        return kCallTypeRemote;
    // No type follows from the name; the caller must handle -1.
    return -1;
}

bool SupportCallsCanExpire(const SupportCallTotalsData& totals)
{
    // An empty renewal (no package) is reported as a wrong date and counts as none.
    double renewal = 0;
    if (IsBlank(totals.renewalDate))
        ShowErrorAround(QStringLiteral("Data \""), totals.renewalDate, QStringLiteral("\" errata"));
    else
        renewal = ParseDateOrWarn(totals.renewalDate);
    // Minutes can expire only from the day after the renewal date and when more than 0.1 of them
    // is left. Without a package renewal is 0, which lies before today, so the remaining minutes
    // alone decide.
    if (renewal >= TodayDateValue() || totals.remaining <= 0.1)
        return false;
    return true;
}

int SupportCallMinutesOf(qint64 elapsedMilliseconds)
{
    const double days = elapsedMilliseconds / 86400000.0;
    // Adding 0.49 before rounding charges nearly every started minute: 60 seconds give 1.49 and
    // count as 1, 61 seconds give about 1.51 and count as 2. Even a call of no length counts as 1
    // minute.
    const int minutes = int(std::nearbyint(days * 24 * 60 + 0.49));
    return std::max(minutes, 1);
}

}  // namespace zel
