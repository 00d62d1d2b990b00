#pragma once

// The support-call register of a customer: "HL\Z<code>.hlt" under the archive root, one call per
// line, nine fields each followed by "|". Customers buy packages of minutes, receive free ones and
// use them up with calls; the totals say what is left.

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace zel {

// The nine fields of a register line (file order; the dialog's grid adds "N." before them).
enum SupportCallField {
    kCallDescription = 0,  // "Descrizione"
    kCallDate,             // "Data": dd/mm/yyyy hh:mm:ss
    kCallMinutes,          // "Min"
    kCallFree,             // "Gratis"
    kCallInterventions,    // "Tel."
    kCallConsultant,       // "Consulente"
    kCallProgram,          // "Pgm"
    kCallType,             // "Tp", empty for 0
    kCallNote,             // "Note"
};
inline constexpr int kSupportCallFieldCount = 9;

// SupportCallType.
inline constexpr int kCallTypePrevious = 0;
inline constexpr int kCallTypeBought = 1;
inline constexpr int kCallTypeFree = 2;
inline constexpr int kCallTypeExpired = 3;
inline constexpr int kCallTypeWriteOff = 4;
inline constexpr int kCallTypeInfo = 5;
inline constexpr int kCallTypeSupport = 6;
inline constexpr int kCallTypeMail = 8;
inline constexpr int kCallTypeRemote = 9;

using SupportCallLine = std::array<QString, kSupportCallFieldCount>;
using SupportCallLines = std::vector<SupportCallLine>;

// "HL\Z" + the code left-padded with "0" to 5 + ".hlt" under the archive root.
QString GetSupportCallFileName(const QString& code);

// One line of the file and back.
QString SupportCallLineText(const SupportCallLine& line);
SupportCallLine ParseSupportCallLine(const QString& text);

// True when the file existed and held at least one line; lines is emptied first.
bool ReadSupportCallFile(const QString& code, SupportCallLines& lines);
// Writes the lines that have a "Data", replacing the file (the "HL" folder is created when
// missing). A file that cannot be written is reported; false then, and the old file stays.
bool WriteSupportCallFile(const QString& code, const SupportCallLines& lines);
// Appends a call after the last dated line of the register as it is on disk now: the file is read
// again and written back under its lock, so a call another station appended meanwhile stays.
// lines gets the register as written.
bool AppendSupportCallToFile(const QString& code, const SupportCallLine& call, SupportCallLines& lines);

// The "Data" text of a moment: dd/mm/yyyy hh:mm:ss.
QString SupportCallDateTimeText(const QDateTime& moment);
// The date value (days, time as the fraction) of a "Data" text; a wrong date is reported and gives 0.
double SupportCallDateValue(const QString& text);

struct SupportCallTotalsData {
    double previous = 0;   // type 0
    double bought = 0;     // type 1
    double free = 0;       // type 2
    double expired = 0;    // type 3
    double writeOffs = 0;  // type 4
    double used = 0;       // types 5..9
    double charged = 0;    // "Min" - "Gratis" of types 6 and 9
    double calls = 0;      // "Tel." of types 6 and 9
    double lastYear = 0;   // "Min" of types 6 and 9 within the last 365 days
    double gratis = 0;     // "Gratis" of every call
    double remaining = 0;
    double firstDate = 0;
    double lastDate = 0;
    int days = 0;
    QString lastCallText;     // the "Data" of the last call
    QString lastPackageText;  // the "Data" of the last package (types 1 and 2)
    QString renewalDate;      // the last package's date one year later
    int lastTypeRead = 0;     // the type of the last line read
};

// Shared with the record editor, which writes them into the customer's fields.
extern SupportCallTotalsData& SupportCallTotals;

// Computes the totals of the lines (today from the program's date) into SupportCallTotals and
// returns them; wrong numbers count as 0 and are reported once.
const SupportCallTotalsData& ComputeSupportCallTotals(const SupportCallLines& lines);

// The renewal of a package bought on the date of `packageText` (its first blank ends the date): the
// same day a year later; a package of 29 February renews on 28 February. Empty for no valid date.
QString SupportCallRenewalDate(const QString& packageText);

// Minutes padded to 7, a blank, and hh:mm padded to 7 (95 gives "     95   01:35").
QString FormatMinutesAndHours(double minutes);
// The sign, hours and minutes in two digits each ("01:35", "-01:35").
QString FormatMinutesAsHours(double minutes);
// A count padded to 7.
QString FormatCountPadded(double count);
// One decimal (FormatCode 21, blanks removed) padded to 7.
QString FormatOneDecimalPadded(double value);

// The labels of the totals page, in order: "Interventi", "Durata", "Ricariche", "Regalati",
// "Addebitati", "Gratis", "Rimanenti", "Scaduti", "Abbuoni", "Ultimo anno", "Num. giorni",
// "Ultima HL", "Precedente", "Ultimo Rinnovo".
enum SupportCallTotalsLabel {
    kTotalsCalls = 0, kTotalsUsed, kTotalsBought, kTotalsGiven, kTotalsCharged, kTotalsGratis,
    kTotalsRemaining, kTotalsExpired, kTotalsWriteOffs, kTotalsLastYear, kTotalsDays, kTotalsLastCall,
    kTotalsPrevious, kTotalsRenewal, kTotalsLabelCount
};
std::array<QString, kTotalsLabelCount> SupportCallTotalsTexts(const SupportCallTotalsData& totals);

// The type a name chosen from the "NomeInHL" table gives, with the duration its comment gave:
// -1 leaves the type as it is. expires is set for "SCADUTA" (the duration becomes the remaining
// minutes).
int SupportCallTypeForName(const QString& name, const QString& duration, bool& expires);

// "Scaduta": the remaining minutes expire only when the renewal date is past and more than 0.1
// minutes remain.
bool SupportCallsCanExpire(const SupportCallTotalsData& totals);

// Minutes of the call in progress from its elapsed time: elapsed days x 1440 + 0.49, rounded, at
// least 1.
int SupportCallMinutesOf(qint64 elapsedMilliseconds);

}  // namespace zel
