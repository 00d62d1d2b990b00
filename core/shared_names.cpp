/*
 * Turns settings and program globals into the names, texts, paths and figures that callers show,
 * print or open. The settings live in one struct and are reached through references bound to its
 * members, so a reset that assigns a fresh struct is seen by callers at once. The path functions
 * build on one another: a blank export folder falls back to the exchange folder, and company
 * suffixes are added to file and folder names. Two pieces of state carry over between calls: the
 * grid width allocation, which needs BeginGridColumnWidths before columns are taken, and the chart
 * colour index, which moves on with each colour handed out.
 */
#include "core/shared_names.h"

#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/document_hooks.h"
#include "core/accounting_hooks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Must stay defined above the references below: within one source file, objects are initialised in
// order of definition, so the struct is complete before a reference is bound to it.
SharedNameSettings sharedNameSettings;

}  // namespace

// Each reference is an alias of a struct member, not a copy: writing through it changes the
// struct, and a new setting needs both the member and its reference here.
QString& QuotesModuleTitle = sharedNameSettings.QuotesModuleTitle;
QString& CustomerOrdersModuleTitle = sharedNameSettings.CustomerOrdersModuleTitle;
QString& DeliveryNotesModuleTitle = sharedNameSettings.DeliveryNotesModuleTitle;
QString& InvoicesModuleTitle = sharedNameSettings.InvoicesModuleTitle;
bool& PrintTodaysDate = sharedNameSettings.PrintTodaysDate;
int& DescriptionCaseConversion = sharedNameSettings.DescriptionCaseConversion;
bool& ProductionModuleOn = sharedNameSettings.ProductionModuleOn;
bool& CustomisableArchives = sharedNameSettings.CustomisableArchives;
bool& DetailColumnOrderOn = sharedNameSettings.DetailColumnOrderOn;
QString& DetailColumnOrder = sharedNameSettings.DetailColumnOrder;
bool& DocumentCopyToExchangeFolder = sharedNameSettings.DocumentCopyToExchangeFolder;
bool& CompanyNumberInBackupFolders = sharedNameSettings.CompanyNumberInBackupFolders;
bool& SamePersonalisationForAllCompanies = sharedNameSettings.SamePersonalisationForAllCompanies;
int& TableFontIncrease = sharedNameSettings.TableFontIncrease;
bool& ShowJournalProgressive = sharedNameSettings.ShowJournalProgressive;
int& LotCodeFormat = sharedNameSettings.LotCodeFormat;
bool& LotPrefixOn = sharedNameSettings.LotPrefixOn;
int& LotPrefixSeparator = sharedNameSettings.LotPrefixSeparator;
bool& LotDateShiftOn = sharedNameSettings.LotDateShiftOn;
int& LotDateShiftDays = sharedNameSettings.LotDateShiftDays;
QString& EdiExportFolder = sharedNameSettings.EdiExportFolder;
QString& AccountingExportFolder = sharedNameSettings.AccountingExportFolder;
int& DetailImportFormat = sharedNameSettings.DetailImportFormat;
QString& DetailImportFieldOrder = sharedNameSettings.DetailImportFieldOrder;
QString& RemoteAssistanceToolName = sharedNameSettings.RemoteAssistanceToolName;
int& CurrentCompanyIndex = sharedNameSettings.CurrentCompanyIndex;
QString& CurrentCompanyName = sharedNameSettings.CurrentCompanyName;
int& EditionCode = sharedNameSettings.EditionCode;
int& NextChartColorIndex = sharedNameSettings.NextChartColorIndex;

namespace {

// Where the next grid column starts, for the width allocation of BeginGridColumnWidths.
struct GridWidthAllocation {
    // Width the fractions of TakeGridColumnWidth refer to, set by BeginGridColumnWidths.
    int gridTotalWidth = 0;
    // Width already given away, including the fixed allowances; what is left goes to
    // GetRemainingGridColumnWidth.
    int gridUsedWidth = 0;
};
GridWidthAllocation gridWidths;
int& gridTotalWidth = gridWidths.gridTotalWidth;
int& gridUsedWidth = gridWidths.gridUsedWidth;

// Assigns default values into the existing objects instead of replacing them, so the references
// above stay bound and valid after a reset.
StateResetRegistration resetSharedNames([] {
    sharedNameSettings = SharedNameSettings();
    gridWidths = GridWidthAllocation();
});

// The fixed legal conversion rate between lira and euro; it is not a setting and does not change.
const double kLirePerEuro = 1936.27;

// A title of blanks counts as not set. A title that is set comes back exactly as typed, without
// trimming.
QString KindName(const QString& title, const QString& defaultName)
{
    return IsBlank(title) ? defaultName : title;
}

// Expects text already upper-cased, since the letters are compared as they stand. The empty test
// must come first: front() on an empty string is not allowed.
bool StartsWithOneOf(const QString& upper, const char* letters)
{
    if (upper.isEmpty())
        return false;
    return QString::fromLatin1(letters).contains(upper.front());
}

// Same contract as StartsWithOneOf, for the last letter; back() needs the same guard against empty
// text.
bool EndsWithOneOf(const QString& upper, const char* letters)
{
    if (upper.isEmpty())
        return false;
    return QString::fromLatin1(letters).contains(upper.back());
}

// Pads with zeros to three places, so 7 gives "007"; a longer number is not cut.
QString ThreeDigits(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Adds the lengths of the months before the given one to the day: 5 March 2024 is 5 + 31 + 29 =
// 65. The bound of 12 keeps a wrong month from asking for the length of a month that does not
// exist.
int DayOfYear(int day, int month, int year)
{
    int n = day;
    for (int m = 1; m < month && m <= 12; ++m)
        n += DaysInMonth(m, year);
    return n;
}

QString HelpFolder()
{
    return JoinProgramFolder(QStringLiteral("Help\\"));
}

// No format is passed to load, so Qt works out the picture type itself; that is why the JPEG and
// PNG conversions can share this routine. False when either reading or writing fails.
bool ConvertPictureToBitmapFile(const QString& source, const QString& target)
{
    QImage picture;
    if (!picture.load(source))
        return false;
    return picture.save(target, "BMP");
}

}  // namespace

// --- Currency --------------------------------------------------------------------------------------

double ConvertEuroToLire(double amount)
{
    // No rounding is done here: 10 euro give 19362.7 lire, and a caller that stores or prints the
    // amount rounds it.
    return amount * kLirePerEuro;
}

double ConvertLireToEuro(double amount)
{
    return amount / kLirePerEuro;
}

QString GetLireCurrencyName()
{
    return QStringLiteral("Lire");
}

QString GetEuroCurrencyName()
{
    return QStringLiteral("Euro");
}

// --- Document-kind names ---------------------------------------------------------------------------

QString GetQuoteKindName(const QString& defaultName)
{
    // The user's module title, when set, wins over whatever default the caller passes.
    return KindName(QuotesModuleTitle, defaultName);
}

QString GetOrderKindName(const QString& defaultName)
{
    return KindName(CustomerOrdersModuleTitle, defaultName);
}

QString GetDeliveryNoteKindName(const QString& defaultName)
{
    return KindName(DeliveryNotesModuleTitle, defaultName);
}

QString GetInvoiceKindName(const QString& defaultName)
{
    return KindName(InvoicesModuleTitle, defaultName);
}

// Singular and plural differ only in their default. Once the user has set a title, both return
// that same title, so callers cannot count on two distinct words.
QString GetQuoteNameSingular() { return GetQuoteKindName(QStringLiteral("Preventivo")); }
QString GetQuoteNamePlural() { return GetQuoteKindName(QStringLiteral("Preventivi")); }
QString GetOrderNameSingular() { return GetOrderKindName(QStringLiteral("Ordine")); }
QString GetOrderNamePlural() { return GetOrderKindName(QStringLiteral("Ordini")); }
QString GetDeliveryNoteNameSingular() { return GetDeliveryNoteKindName(QStringLiteral("DdT")); }
QString GetDeliveryNoteNamePlural() { return GetDeliveryNoteKindName(QStringLiteral("DdT")); }
QString GetInvoiceNameSingular() { return GetInvoiceKindName(QStringLiteral("Fattura")); }
QString GetInvoiceNamePlural() { return GetInvoiceKindName(QStringLiteral("Fatture")); }

// --- Italian articles ------------------------------------------------------------------------------

QString GetNegliArticle(const QString& noun)
{
    // The first letter is tested before the last, so "Ordini" gives "negli Ordini" although other
    // nouns go by their ending: "Fatture" gives "nelle Fatture" and "Preventivi" gives "nei
    // Preventivi". Only the test uses the upper-cased copy; the noun keeps its own spelling.
    const QString u = TrimUpperCase(noun);
    if (StartsWithOneOf(u, "AEHIOU"))
        return QStringLiteral("negli ") + noun;
    if (EndsWithOneOf(u, "AE"))
        return QStringLiteral("nelle ") + noun;
    return QStringLiteral("nei ") + noun;
}

QString GetGliArticle(const QString& noun)
{
    // Same order of tests as GetNegliArticle, but only a final E selects the feminine form:
    // "Fatture" gives "le Fatture", "Preventivi" gives "i Preventivi".
    const QString u = TrimUpperCase(noun);
    if (StartsWithOneOf(u, "AEHIOU"))
        return QStringLiteral("gli ") + noun;
    if (EndsWithOneOf(u, "E"))
        return QStringLiteral("le ") + noun;
    return QStringLiteral("i ") + noun;
}

QString GetDegliArticle(const QString& noun)
{
    // Follows GetGliArticle test by test, with the articles joined to "di": "Fatture" gives "delle
    // Fatture".
    const QString u = TrimUpperCase(noun);
    if (StartsWithOneOf(u, "AEHIOU"))
        return QStringLiteral("degli ") + noun;
    if (EndsWithOneOf(u, "E"))
        return QStringLiteral("delle ") + noun;
    return QStringLiteral("dei ") + noun;
}

QString GetLoArticle(const QString& noun)
{
    // For a singular noun. The initial is decided before the ending, and "l'" is joined without a
    // blank while the other articles carry one: "Fattura" gives "la Fattura", "Preventivo" gives
    // "il Preventivo".
    const QString u = TrimUpperCase(noun);
    if (StartsWithOneOf(u, "EIOUZ") || u.startsWith(QLatin1String("PS")) || u.startsWith(QLatin1String("DF")))
        return QStringLiteral("lo ") + noun;
    if (StartsWithOneOf(u, "AH"))
        return QStringLiteral("l'") + noun;
    if (EndsWithOneOf(u, "A"))
        return QStringLiteral("la ") + noun;
    return QStringLiteral("il ") + noun;
}

// The article is chosen for the name actually in use, so a title set by the user gets its own
// article instead of that of "Ordini".
QString GetInOrdersText() { return GetNegliArticle(GetOrderNamePlural()); }
QString GetInDeliveryNotesText() { return GetNegliArticle(GetDeliveryNoteNamePlural()); }
QString GetInInvoicesText() { return GetNegliArticle(GetInvoiceNamePlural()); }

// --- Codes -----------------------------------------------------------------------------------------

bool FiscalCodeCheckSum(const QString& text, bool acceptMinus, int& sum)
{
    // Odd-position values of the fiscal code's check table; a digit counts like the letter of its index.
    static const int kOdd[26] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                 20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    // Cleared first, so the result does not depend on what the caller's variable held.
    sum = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (acceptMinus && c == QLatin1Char('-')) {
            // No entry in the table: the same value at both positions, so a code gets the same
            // letter when it is made and when it is checked.
            sum += '-' - '0';
            continue;
        }
        // Index 0 to 25 into the table: a letter counts from A, a digit by its value, so "1" and
        // "B" weigh the same. Lower-case letters are refused, which means callers must upper-case
        // the text first.
        int count = 0;
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            count = c.unicode() - 'A';
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            count = c.unicode() - '0';
        else {
            // A refused character also discards the partial sum, so a caller never works with half
            // a code.
            sum = 0;
            return false;
        }
        // Index 0 is position 1 and therefore odd. For "A1" the letter adds kOdd[0] = 1 and the
        // digit, at position 2, adds its plain value 1, for a sum of 2.
        const bool oddPosition = (i % 2) == 0;  // positions count from 1
        sum += oddPosition ? kOdd[count] : count;
    }
    return true;
}

// The check character is the last decimal digit of the sum, so "A1" with sum 2 gives "2". A blank
// code, or one with anything but A-Z and 0-9, gives "*" instead of a digit.
QString ComputeCodeCheckCharacter(const QString& code)
{
    const QString star(QLatin1Char('*'));
    int sum = 0;
    if (IsBlank(code) || !FiscalCodeCheckSum(code, false, sum))
        return star;
    // The minus sign is refused above, so no character adds a negative value and the remainder
    // stays within 0 to 9.
    return QString(QChar(QLatin1Char('0').unicode() + sum % 10));
}

QString AppendCodeCheckCharacter(const QString& code)
{
    // Separators and letter case are dropped for the calculation only; the digit is appended to
    // the code as it was typed. "a-1" is summed as "A1" and becomes "a-12".
    QString cleaned;
    for (const QChar c : code) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            cleaned += c;
    }
    cleaned = cleaned.toUpper();
    // With no ASCII letter or digit there is nothing to sum, and the code goes back without a
    // check character.
    if (cleaned.isEmpty())
        return code;
    return code + ComputeCodeCheckCharacter(cleaned);
}

QString DefaultCountryCode(const QString& text)
{
    return IsBlank(text) ? QStringLiteral("IT") : text;
}

QString CheckCountryCode(const QString& text)
{
    // A blank text becomes "IT" before the length test, so it raises no warning.
    const QString code = DefaultCountryCode(text);
    if (code.size() != 2) {
        ShowWarning(QStringLiteral("Il codice della nazione deve essere di due caratteri (es IT) e deve seguire "
                                   "lo standard ISO 3166-1 alpha-2 code"));
    }
    // The warning does not stop the caller: a longer text is cut, "ITA" giving "IT", and a single
    // character comes back as it is. Only the length is checked, not whether the country exists.
    return code.left(2);
}

QString BuildLotCodeFromDate(const QString& prefix)
{
    // Starts from the work date; a reference date above 1 replaces it.
    int d = TodayDay, m = TodayMonth, y = TodayYear;
    if (LotReferenceDate > 1)
        DecodeDate(LotReferenceDate, d, m, y);
    // The shift comes before the texts are made, so a change of month or year shows in each part
    // of the code, the day of the year included.
    if (LotDateShiftOn)
        AddDaysToDate(d, m, y, LotDateShiftDays);

    const QString dd = FormatTwoDigitsPositive(d);
    const QString mm = FormatTwoDigitsPositive(m);
    const QString yy = FormatTwoDigitsMod100(y);
    const QString yyyy = FormatTwoDigitsPositive(y);
    const QString ddd = ThreeDigits(DayOfYear(d, m, y));

    QString code;
    // For 5 March 2024, format 0 gives "050324", format 7 gives "20240305" and format 10 gives
    // "24065". Format 12 has no case and ends in the default like an unknown number: the result is
    // empty and not even the prefix is returned.
    switch (LotCodeFormat) {
    case 0: code = dd + mm + yy; break;
    case 1: code = dd + mm + yyyy; break;
    case 2: code = mm + yy; break;
    case 3: code = mm + yyyy; break;
    case 4: code = ddd + yy; break;
    case 5: code = ddd + yyyy; break;
    case 6: code = yy + mm + dd; break;
    case 7: code = yyyy + mm + dd; break;
    case 8: code = yy + mm; break;
    case 9: code = yyyy + mm; break;
    case 10: code = yy + ddd; break;
    case 11: code = yyyy + ddd; break;
    case 13: code = ddd; break;
    case 14: code = yyyy + dd + mm; break;
    case 15: code = yy + dd + mm; break;
    default: return {};
    }

    // Separator 1, 2 or 3 puts a blank, "-" or "/" between prefix and code, as in "A/050324";
    // another value joins them directly.
    if (LotPrefixOn && !prefix.isEmpty()) {
        QString separator;
        switch (LotPrefixSeparator) {
        case 1: separator = QStringLiteral(" "); break;
        case 2: separator = QStringLiteral("-"); break;
        case 3: separator = QStringLiteral("/"); break;
        default: break;
        }
        return prefix + separator + code;
    }
    return code;
}

QString GetQuantityMovementCauseName(int n)
{
    static const char* const kCauses[] = {"Car-DdT",      "Car-Fat-Imm",  "Car-Manuale", "Vend-DdT",
                                          "Vend-Fat-Imm", "Vend-Manuale", "Prod-Car",    "Prod-Scar",
                                          "Ins-Articolo", "Mod-Articolo", "Mod-Rapida",  "Ricalcolata"};
    // The range must match the twelve entries of the table. Outside it the number is still shown,
    // followed by the blank and no name.
    const QString name = (n >= 0 && n <= 11) ? QString::fromLatin1(kCauses[n]) : QString();
    return FormatInteger(n) + QLatin1Char(' ') + name;
}

// --- Journal posting texts -------------------------------------------------------------------------

QString FormatPostedJournalRange(int first)
{
    // To be called after posting, with the progressive the first entry received:
    // NextJournalProgressive is the next free number, so the last one used is one less. First 10
    // and next 13 give " {PN=10-12}"; the leading blank lets the text be appended to a
    // description.
    return QStringLiteral(" {PN=") + QString::number(first) + QLatin1Char('-')
           + QString::number(NextJournalProgressive - 1) + QLatin1Char('}');
}

QString FormatPostedJournalLast()
{
    // Names only the most recent entry, by the same next-minus-one rule as
    // FormatPostedJournalRange.
    return QStringLiteral(" {PN=") + QString::number(NextJournalProgressive - 1) + QLatin1Char('}');
}

bool ReportPostedJournalEntries(int first)
{
    const int last = NextJournalProgressive - 1;
    // When nothing was posted the next number still equals first, so last is first - 1 and no
    // message appears. False means that the user was told nothing.
    if (!ShowJournalProgressive || last < first)
        return false;
    if (first == last) {
        ShowInfoWithDetail(QStringLiteral("Registrazione di Prima Nota effettuata "), QString::number(first));
    } else {
        // The two phrases are translated separately and the numbers added afterwards, so the texts
        // to look up stay constant.
        ShowInfoRaw(TranslateText(QStringLiteral("Registrazioni di Prima Nota effettuate dal ")) + QString::number(first)
                    + TranslateText(QStringLiteral(" al ")) + QString::number(last));
    }
    return true;
}

// --- Percentages -----------------------------------------------------------------------------------

double ClampPercentBelow100(double x)
{
    // A value of 100 or more loses its hundreds instead of being capped: 250 becomes 250.49,
    // truncated to 250, which holds 2 hundreds, and 50 is returned. Exactly 100 gives 0.
    if (x >= 100) {
        const double whole = std::trunc(x + 0.49);
        const double hundreds = std::trunc(whole / 100);
        return x - 100 * hundreds;
    }
    if (x > 0)
        return x;
    // Zero and negative percentages both end here, so a negative one counts as no percentage at
    // all.
    return 0;
}

double PercentToFactor(double x)
{
    // 22 gives 1.22, while 100 and -10 both give 1 because of the clamp.
    return 1 + ClampPercentBelow100(x) / 100;
}

double PercentToFactorUnclamped(double x)
{
    // Keeps negative and large percentages: -10 gives 0.9 and 100 gives 2. At -100 the factor is
    // 0, so it must not be used as a divisor without a check.
    return 1 + x / 100;
}

double ParsePercentToFactor(const QString& text)
{
    // The typed percentage goes through the same clamp as in PercentToFactor, so both give the
    // same factor for the same number.
    return 1 + ClampPercentBelow100(ParseNumberOrZero(text, PercentPlusFormatCode)) / 100;
}

double ApplyPercentIfFlag(bool flag, double value, double percent)
{
    // Takes the percentage out of a value that includes it, by division: 122 at 22 percent gives
    // 100. It does not add the percentage.
    return flag ? value / PercentToFactor(percent) : value;
}

// --- File and folder names -------------------------------------------------------------------------

QString GetHelpFolderFile(const QString& name)
{
    return JoinProgramFolder(QStringLiteral("Help\\") + name);
}

QString GetHelpPagesFolderFile(const QString& name)
{
    return JoinProgramFolder(QStringLiteral("Help_p\\") + name);
}

QString GetFormHelpPageFile(const QString& name, int n)
{
    // Help pages are numbered with at least two digits, so page 3 of a form ends in "03.rtf";
    // numbers from 10 on are written as they are.
    const QString number = (n >= 0 && n < 10) ? QStringLiteral("0") + QString::number(n) : QString::number(n);
    return GetHelpFolderFile(name + number + QStringLiteral(".rtf"));
}

QString GetSearchMemoFileName(int kind)
{
    // An unknown kind leaves the area empty and still yields a name. Kind 1 gives
    // "Memo_Cerca_SysFat_Z_SyS.txt".
    QString area;
    switch (kind) {
    case 1: area = QStringLiteral("SysFat_"); break;
    case 2: area = QStringLiteral("SysDet_"); break;
    case 3: area = QStringLiteral("DatSyS_"); break;
    case 4: area = QStringLiteral("SysArc_"); break;
    default: break;
    }
    return GetHelpPagesFolderFile(QStringLiteral("Memo_Cerca_") + area + GetEditionFilePrefix() + QStringLiteral("SyS.txt"));
}

QString GetEditionFilePrefix()
{
    // Only the main edition's files ship with this program.
    return QStringLiteral("Z_");
}

QString GetFatturaPaSpecPdfName()
{
    // Generation 0 stands for the file name without a number; generation 2 would give
    // "Formato_FatturaPA2.pdf".
    if (FatturaPAFormatGeneration == 0)
        return QStringLiteral("Formato_FatturaPA.pdf");
    return QStringLiteral("Formato_FatturaPA") + QString::number(FatturaPAFormatGeneration) + QStringLiteral(".pdf");
}

QString GetOutsideViewerProgramPath()
{
    return JoinFolderAndName(HelpFolder(), QStringLiteral("Dorvale.exe"));
}

QString GetRemoteAssistanceToolPath()
{
    return JoinFolderAndName(HelpFolder(), RemoteAssistanceToolName);
}

QString GetNoteTempFileName(const QString& c)
{
    // The same name pattern as the note files of the scratch buffer, so slot "1" here is the file
    // "Note1StGraf.tmp" that the company header note uses.
    return JoinTempFolder(QStringLiteral("Note") + c + QStringLiteral("StGraf.tmp"));
}

QString GetChartTempFileName()
{
    return JoinTempFolder(QStringLiteral("DGrafico.Tmp"));
}

QString GetPhoneFilterFileName()
{
    return BuildFilePath(GetArchiveRootFolder(), QStringLiteral("_PassTelFil.dat"));
}

QString GetExchangeFolder()
{
    return ResolveFolderOrDataFolder(ExchangeFolder);
}

QString GetExchangeFolderFile(const QString& name)
{
    return BuildFilePath(GetExchangeFolder(), name);
}

QString GetExchangeFileName1()
{
    // Returns a folder, not a file name: the one set for EDI exports, or the general exchange
    // folder when that is blank.
    return IsBlank(EdiExportFolder) ? GetExchangeFolder() : ResolveDataRelativePath(EdiExportFolder);
}

QString GetExchangeFileName2()
{
    // The accounting counterpart of GetExchangeFileName1, again a folder with the same fallback.
    return IsBlank(AccountingExportFolder) ? GetExchangeFolder() : ResolveDataRelativePath(AccountingExportFolder);
}

QString GetExportFolder()
{
    return DocumentCopyToExchangeFolder ? GetExchangeFolder() : GetArchiveRootFolder();
}

QString GetArchiveRootFolder()
{
    return ResolveFolderOrDataFolder(ArchiveRootFolder);
}

QString GetCompanyFileSuffix(bool flag)
{
    // The company index counts from 0 and the suffix from 1. The first company gets no suffix, so
    // its files keep their plain names; index 1 gives "_02".
    if (flag && CurrentCompanyIndex > 0)
        return QStringLiteral("_") + FormatTwoDigitsPositive(CurrentCompanyIndex + 1);
    return {};
}

QString GetCompanyFolderSuffix()
{
    return GetCompanyFileSuffix(CompanyNumberInBackupFolders);
}

QString GetCompanySettingsFileSuffix()
{
    // The flag is inverted: companies that share one personalisation must reach the same file, so
    // they get no suffix.
    return GetCompanyFileSuffix(!SamePersonalisationForAllCompanies);
}

QString GetCompanyScopedSysFile(const QString& name, const QString& extension)
{
    // The extension may come with or without its dot. "Abc" and "dat" for company index 2 with
    // separate settings give "Abc_03.dat"; an empty extension adds no dot.
    QString ext = extension;
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    return JoinSysFolder(name + GetCompanySettingsFileSuffix() + ext);
}

QString GetStationFileSuffix()
{
    // A station number outside 1 to StationCount is brought to the nearest bound, so the suffix
    // names a station within the configured count.
    return QStringLiteral("_") + FormatTwoDigitsPositive(ClampInt(StationNumber, 1, StationCount));
}

QString GetCompanyCaption()
{
    if (IsBlank(CurrentCompanyName))
        return {};
    return QStringLiteral("Azienda: ") + CurrentCompanyName;
}

QString ResolveCompanyRelativePath(const QString& name)
{
    // A leading dot marks a name relative to the program's other files. The dot is removed and the
    // company suffix added, so ".Doc" for company index 1 becomes "Doc_02" there when folder
    // numbering is on; other names pass unchanged.
    if (!name.startsWith(QLatin1Char('.')))
        return name;
    return JoinOtherFilesFolder(name.mid(1) + GetCompanyFolderSuffix());
}

QString GetPrintableImageFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toUpper();
    // One fixed target for every conversion: the next picture overwrites it, so the returned file
    // has to be used before this is called again.
    const QString target = JoinTempFolder(QStringLiteral("Tmp.bmp"));
    bool converted = false;
    if (extension == QLatin1String("JPG") || extension == QLatin1String("JPEG"))
        converted = ConvertJpegToBitmapFile(path, target);
    else if (extension == QLatin1String("PNG"))
        converted = ConvertPngToBitmapFile(path, target);
    else
        return path;
    // A picture that cannot be read stays as it is; the printer then shows nothing for it.
    return converted ? target : path;
}

bool ConvertJpegToBitmapFile(const QString& source, const QString& target)
{
    return ConvertPictureToBitmapFile(source, target);
}

bool ConvertPngToBitmapFile(const QString& source, const QString& target)
{
    return ConvertPictureToBitmapFile(source, target);
}

// --- Folder checks ---------------------------------------------------------------------------------

bool EnsureFolderExists(const QString& path)
{
    // A blank path fails here, whereas CheckWorkingFolder accepts it as a folder not set.
    if (IsBlank(path))
        return false;
    const QString folder = JoinFolderAndName(path, QString());
    if (QFileInfo(folder).isDir())
        return true;
    // Missing parent folders are made too.
    return QDir().mkpath(folder);
}

namespace {

// True when the folder lies below the data folder once its ".." are taken out: a setting such as
// ".Archivi\..\..\Altrove" names a folder elsewhere, which is never made in silence.
bool IsInsideDataFolder(const QString& folder)
{
    // Backslashes are turned first because cleanPath resolves ".." only between forward slashes.
    // The work is on the text alone; links on disk are not followed.
    const auto clean = [](const QString& p) { return QDir::cleanPath(QString(p).replace(QLatin1Char('\\'), QLatin1Char('/'))); };
    const QString data = clean(DataFolder);
    // The added slash keeps a neighbour with the same beginning out: with data folder "/a/dati",
    // "/a/dati2/x" does not match. An empty data folder must be refused, since the bare "/" would
    // match every absolute path.
    return !data.isEmpty() && clean(folder).startsWith(data + QLatin1Char('/'));
}

}  // namespace

// True for a blank path or a folder that is there; a missing folder of the data folder ("." first)
// is made; the user is asked only about a missing folder set elsewhere, shown with the system's
// separators.
bool CheckWorkingFolder(const QString& path)
{
    if (IsBlank(path))
        return true;
    const QString resolved = JoinFolderAndName(ResolveDataRelativePath(path), QString());
    if (QFileInfo(resolved).isDir())
        return true;
    // A folder of the data folder is the program's own: made where it is missing. A folder set
    // elsewhere (another drive, a share not mounted) is never made in its place: the user is asked.
    if (path.startsWith(QLatin1Char('.')) && IsInsideDataFolder(resolved) && EnsureFolderExists(resolved))
        return true;
    // A yes returns true with the folder still missing, so true means "go on", not "the folder
    // exists".
    return AskYesNoAround(QStringLiteral("Cartella di lavoro non trovata"),
                          QStringLiteral(" [") + NativePath(path) + QLatin1Char(']'), QStringLiteral(" Continuo"));
}

bool CheckWorkingFoldersExist()
{
    // Stops at the first folder the user refuses; the later ones are then neither checked nor
    // made.
    for (const QString* folder : {&ArchiveRootFolder, &JournalFolder, &DocPdfFolder, &ExchangeFolder, &XmlFolder}) {
        if (!CheckWorkingFolder(*folder))
            return false;
    }
    return true;
}

namespace {

QFileInfo FirstMatchingFile(const QString& mask)
{
    // Wildcards work in the file name only, not in the folder part. Among several matches the
    // first by name is taken, hidden files included, and an empty QFileInfo means none; callers
    // test its path for that.
    const QString native = JoinFolderAndName(QString(), mask);
    const QFileInfo info(native);
    QDir dir = info.dir();
    const QFileInfoList found =
        dir.entryInfoList(QStringList{info.fileName()}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return found.isEmpty() ? QFileInfo() : found.first();
}

}  // namespace

double GetFileDateTime(const QString& path)
{
    const QFileInfo file = FirstMatchingFile(path);
    // 0 means that no file matches, so callers can tell a missing file from a dated one.
    if (file.filePath().isEmpty())
        return 0;
    return DateTimeToValue(file.lastModified());
}

QString FindFirstMatchingFileName(const QString& mask, const QString& defaultName)
{
    const QFileInfo file = FirstMatchingFile(mask);
    // Gives the bare name without its folder; the caller adds the folder again to open the file.
    return file.filePath().isEmpty() ? defaultName : file.fileName();
}

// --- Display helpers -------------------------------------------------------------------------------

QString GetWorkDateText()
{
    return FormatDateText(TodayDay, TodayMonth, TodayYear);
}

QString GetWorkDatePlusDaysText(int n)
{
    int d = 0, m = 0, y = 0;
    TodayPlusDays(n, d, m, y);
    return FormatDateText(d, m, y);
}

QString GetPrintDatePrefix()
{
    if (!PrintTodaysDate)
        return {};
    return QLatin1Char('[') + GetWorkDateText() + QStringLiteral("] ");
}

void BeginGridColumnWidths(int total)
{
    // Starts a new grid and forgets the previous one, so the columns of two grids must not be
    // taken in turns. With a total of 500, taking 0.2 and 0.3 gives 100 and 150, used becomes 2 +
    // 101 + 151 = 254, and 246 remain for the last column.
    gridTotalWidth = total;
    gridUsedWidth = 2;
}

int TakeGridColumnWidth(double fraction)
{
    const int width = static_cast<int>(RoundToInteger(gridTotalWidth * fraction));
    // One unit more than the width is booked for each column, so the widths returned add up to
    // less than the amount used.
    gridUsedWidth += width + 1;
    return width;
}

int GetRemainingGridColumnWidth()
{
    // Only reads the state. Fractions that add up to 1 leave a negative rest: 0.5 twice of 500
    // uses 504 and gives -4.
    return gridTotalWidth - gridUsedWidth;
}

int ScaleWidthByFontSize(int width)
{
    if (TableFontIncrease <= 0)
        return width;
    // Eight is the base size the widths are meant for: an increase of 2 turns 100 into 100 * 10 /
    // 8 = 125.
    return static_cast<int>(RoundToInteger(width * (TableFontIncrease + 8) / 8.0));
}

int GetMaxReportWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the upper limit itself is used, so the result is at most 1024 either way.
    const int width = screen ? screen->geometry().width() : 1024;
    return std::min(width, 1024);
}

int ColorForSignedValueText(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Colours in the byte order of MakeRgbColor: red for a negative number, dark green for zero
    // and above; empty text gets black.
    return ParseNumberOrZero(text, 10) < 0 ? 255 : 0x8000;
}

int MakeRgbColor(int r, int g, int b)
{
    // Red is the lowest byte and blue the highest, the reverse of Qt's QRgb, so the value cannot
    // be passed to Qt as it is. The parts must lie within 0 to 255, since a larger one spills into
    // the next.
    return r + 256 * g + 65536 * b;
}

int NextChartSeriesColor()
{
    static const int kColors[24][3] = {
        {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {128, 128, 255}, {255, 0, 255},
        {0, 255, 255},   {128, 255, 128}, {255, 255, 128}, {0, 0, 128},     {0, 128, 0},     {128, 0, 0},
        {255, 128, 255}, {128, 128, 0},   {128, 255, 255}, {128, 0, 128},   {0, 128, 128},   {255, 128, 128},
        {255, 128, 0},   {128, 0, 255},   {0, 255, 128},   {128, 255, 0},   {255, 0, 128},   {0, 128, 255}};
    // Moves on before reading, so the stored index is that of the colour last given. Adding 24
    // handles a negative index, whose remainder is negative in C++: -5 gives -4, then 20. After 23
    // the series starts again at 0.
    NextChartColorIndex = ((NextChartColorIndex + 1) % 24 + 24) % 24;
    const int* rgb = kColors[NextChartColorIndex];
    return MakeRgbColor(rgb[0], rgb[1], rgb[2]);
}

bool IsMaskFlagSet(const QString& mask, int i)
{
    // An empty mask means no restriction, so every flag counts as set; in any other mask a
    // position beyond its end is not set, and only a capital S sets one.
    if (mask.isEmpty())
        return true;
    return i >= 0 && i < mask.size() && mask.at(i) == QLatin1Char('S');
}

bool MatchesTriStateFilter(int mode, bool flag)
{
    switch (mode) {
    case 0: return true;
    case 1: return flag;
    case 2: return !flag;
    // An unknown mode lets nothing through, unlike mode 0, which lets everything through.
    default: return false;
    }
}

QString FormatBySelectedCase(const QString& text)
{
    // 0 is upper case and 2 capitalises words; 1 and unknown values leave the text as typed.
    switch (DescriptionCaseConversion) {
    case 0: return UpperCaseText(text);
    case 2: return ProperCaseAllWords(text);
    default: return text;
    }
}

QString PickTextByFlag(bool flag, const QString& a, const QString& b)
{
    return flag ? a : b;
}

QString IntToTextBlankZero(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

QString FormatWithThirtyDecimals(double x)
{
    return FormatNumber(30, true, x);
}

double ParseFloatAllowExponent(const QString& text, bool& errorFlag)
{
    // Only a capital E at index 10 or later, as in "1,23456789E-5", selects the exponent reading;
    // a shorter number goes to ParseNumberFlag.
    const int e = text.indexOf(QLatin1Char('E'));
    if (e >= 10) {
        // Written with the decimal comma; the plain conversion reads an exponent too.
        QString plain = TrimControlChars(text);
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        // The C locale makes the result independent of the system's decimal separator, which is
        // why the comma was replaced first.
        const double value = QLocale::c().toDouble(plain, &ok);
        if (!ok) {
            // This branch only raises the flag and does not clear it, so the caller sets it to
            // false beforehand.
            errorFlag = true;
            return 0;
        }
        return value;
    }
    return ParseNumberFlag(text, 30, errorFlag);
}

int ColumnPositionFromOrderString(int defaultPosition, int column, int limit, bool use, const QString& order)
{
    if (!use)
        return defaultPosition;
    // Columns are letters, A for column 1, and their place in the string is the position: in "CAB"
    // column 1 is found at index 1 and goes to position 2. A letter that is missing or lies beyond
    // the limit keeps the default position.
    const int at = order.indexOf(QChar(64 + column));
    if (at >= 0 && at + 1 <= limit)
        return at + 1;
    return defaultPosition;
}

int ColumnPositionFromOrderStringByFlag(int defaultPosition, int column, int limit, const QString& order)
{
    // For an order string supplied by the caller, under the same switch as the document detail's
    // own order, which GetDocumentColumnPosition uses.
    return ColumnPositionFromOrderString(defaultPosition, column, limit, DetailColumnOrderOn, order);
}

int GetDocumentColumnPosition(int defaultPosition, int column, int limit)
{
    return ColumnPositionFromOrderString(defaultPosition, column, limit, DetailColumnOrderOn, DetailColumnOrder);
}

bool ConfirmLongSort(int count)
{
    // Mind the sense of the result: true means the user refused and the sort must be dropped.
    // Fewer than 1500 rows are sorted without asking.
    if (count < 1500)
        return false;
    return !AskYesNo(QStringLiteral("L'ordinamento può richiedere alcuni minuti. Continuo ?"));
}

void WarnProductionModuleOff()
{
    // Only tells the user; it returns nothing, so the caller still has to test
    // IsProductionModuleOn before going on.
    if (!ProductionModuleOn)
        ShowWarning(QStringLiteral("Gestione della Produzione non attiva"));
}

bool IsProductionModuleOn()
{
    return ProductionModuleOn;
}

bool IsCustomArchivesOn()
{
    return CustomisableArchives;
}

QString StripProductionVariantSuffix(const QString& code)
{
    QString result = code;
    // With the module off a "+" is an ordinary part of the code and stays. With it on, "ABC+12"
    // becomes "ABC"; the trimming applies in both cases.
    if (ProductionModuleOn) {
        const int plus = result.indexOf(QLatin1Char('+'));
        if (plus >= 0)
            result.truncate(plus);
    }
    return TrimControlChars(result);
}

QString BuildDefaultViewOrder(int format)
{
    // Formats 0, 1 and unknown ones keep the order 1, 2, 3, 4; formats 2 to 5 replace all four
    // numbers.
    int fields[4] = {1, 2, 3, 4};
    switch (format) {
    case 2: fields[0] = 1; fields[1] = 0; fields[2] = 2; fields[3] = 3; break;
    case 3: fields[0] = 1; fields[1] = 0; fields[2] = 2; fields[3] = 0; break;
    case 4: fields[0] = 1; fields[1] = 0; fields[2] = 0; fields[3] = 0; break;
    case 5: fields[0] = 0; fields[1] = 1; fields[2] = 0; fields[3] = 0; break;
    default: break;
    }
    QString order;
    for (const int n : fields)
        order += AppendPipeInteger(n);
    return order;
}

void ApplyDefaultViewOrder()
{
    // An order already present is left alone, and so is the format, which makes a second call
    // harmless.
    if (!IsBlank(DetailImportFieldOrder))
        return;
    // The order has to be built before the format is lowered: format 3 yields 1, 0, 2, 0 and only
    // then becomes 1, from which the order would come out as 1, 2, 3, 4.
    DetailImportFieldOrder = BuildDefaultViewOrder(DetailImportFormat);
    if (DetailImportFormat > 1)
        DetailImportFormat = 1;
}

}  // namespace zel
