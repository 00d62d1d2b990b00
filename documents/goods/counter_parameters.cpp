/*
 * Holds the parameter set of one counter mode in memory and converts it to and from a text file in
 * which a value is known by its line position alone. Loading runs in three steps: defaults of the
 * mode, then the file's lines over them, then the payment-type defaults, which depend on what the
 * file left empty. Part of the set lives in the program-wide DocumentParameters, so loading a mode
 * changes those values for their other users too. Saving writes whatever is in memory under the
 * mode given, so the two must belong together.
 */
#include "documents/goods/counter_parameters.h"

#include "accounting/standard_chart.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_parameters.h"

namespace zel {

namespace {

struct CounterParameterState {
    CounterParameters Set;
    int SelectedCounterOperator = 0;
    int CounterColumnCount = 12;
};

CounterParameterState counterState;

// The reset assigns into the existing object instead of replacing it, so the references bound to
// its members below stay valid.
StateResetRegistration resetCounterParameters([] { counterState = CounterParameterState(); });

// Line writers of the file: zero is an empty line.
QString integerLine(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

QString flagLine(bool value)
{
    return value ? QStringLiteral("1") : QString();
}

// The inverted flags keep an empty line for "on", so a short file reads as operators active and
// payment types in use.
QString invertedFlagLine(bool value)
{
    return flagLine(!value);
}

// Reads the lines in file order; each read takes the next line, an empty one past the end.
class LineReader {
public:
    explicit LineReader(const std::vector<QString>& lines) : lines_(lines) {}

    // Past the end the position stays put and the text is empty, so a short file can be read
    // through without a length check at each field.
    QString text() { return next_ < lines_.size() ? lines_[next_++] : QString(); }
    int integer() { return ParseIntegerFlag(text(), error); }
    double number() { return ParseFloatAllowExponent(text(), error); }
    bool flag() { return integer() > 0; }
    // An empty line parses as 0 and so gives true, the counterpart of invertedFlagLine.
    bool invertedFlag() { return integer() == 0; }

    bool error = false;

private:
    const std::vector<QString>& lines_;
    std::size_t next_ = 0;
};

}  // namespace

CounterParameters& CurrentCounterParameters = counterState.Set;
int& SelectedCounterOperator = counterState.SelectedCounterOperator;
int& CounterColumnCount = counterState.CounterColumnCount;

QStringList CounterPaymentTypeNames()
{
    return {QStringLiteral("Contanti"), QStringLiteral("Carta"), QStringLiteral("Bancomat"), QStringLiteral("Assegno"),
            QStringLiteral("Bonifico")};
}

bool IsSaleLikeMode(CounterMode mode)
{
    return mode >= 0 && mode % 2 == 1;
}

int CounterColumnCountOf(CounterMode mode)
{
    return IsSaleLikeMode(mode) ? 13 : 12;
}

QString GetCounterParameterFileName(CounterMode mode)
{
    switch (mode) {
    case 1: return QStringLiteral("DtSysDet.dat");
    case 2: return QStringLiteral("DtSysCarInv.dat");
    case 3: return QStringLiteral("DtSysScMerc.dat");
    case 4: return QStringLiteral("DtSysSpostM.dat");
    default: return QStringLiteral("DtSysCar.dat");
    }
}

QString GetCounterParameterFilePath(CounterMode mode)
{
    return BuildFilePath(ArchiveRootFolder, GetCounterParameterFileName(mode));
}

void SetCounterParameterDefaults(CounterMode mode)
{
    const bool saleLike = IsSaleLikeMode(mode);
    CounterParameters& p = CurrentCounterParameters;
    // Starting from a fresh set clears what the previous mode left behind. It also leaves the
    // operators inactive, so without a file no operator is offered, whereas an empty flag line in
    // a file means active.
    p = CounterParameters();
    p.PriceListNumber = saleLike ? 1 : 7;
    p.PaymentTypesToJournal = mode == 1;
    // These five are not members of the set, so the assignment above does not reset them and they
    // need their own values here.
    DocumentParameters.DefaultQuantity = 1;
    DocumentParameters.DetailDiscountSource = 1;
    DocumentParameters.EntryStopColumn = saleLike ? 5 : 6;
    DocumentParameters.StockCheckWarning = false;
    DocumentParameters.TypeArticleDescription = false;
}

void ApplyPaymentTypeDefaults(CounterMode mode)
{
    CounterParameters& p = CurrentCounterParameters;
    if (!p.PaymentTypesToJournal)
        return;
    // One filled code or account is enough to leave the whole table as the user set it, with the
    // other pairs still empty.
    for (int n = 0; n < kCounterPaymentTypeCount; ++n)
        if (!p.PaymentMovementCode[size_t(n)].isEmpty() || p.PaymentAccount[size_t(n)] != 0)
            return;
    // The file's flag is inverted, so a missing line reads as payment types on. Outside mode 1
    // that is turned off here when no pair was filled.
    if (mode != 1) {
        p.PaymentTypesToJournal = false;
        return;
    }
    // Cash goes into the drawer: the cash account (01 "Cassa"). Card, Bancomat, cheque and transfer
    // takings are not in the drawer: they wait for the bank on the account for takings to collect.
    const int toCollect = TakingsToCollectAccount();
    for (int n = 0; n < kCounterPaymentTypeCount; ++n) {
        // For n = 1, the card, this gives the account for takings to collect and the code EV102.
        p.PaymentAccount[size_t(n)] = n == 0 ? 1 : toCollect;
        p.PaymentMovementCode[size_t(n)] = QStringLiteral("EV10") + QString::number(n + 1);
    }
}

// Builds the lines in the order ReadCounterParameterLines takes them. The two must change
// together, along with kCounterParameterLines: 15 general lines, 60 for operators, 1 category
// link, 10 for payment types and 2 final flags make 88.
std::vector<QString> CounterParameterFileLines()
{
    const CounterParameters& p = CurrentCounterParameters;
    const DocumentParameterRecord& d = DocumentParameters;
    std::vector<QString> lines;
    lines.reserve(kCounterParameterLines);
    lines.push_back(FormatNumber(30, true, d.DefaultQuantity));
    lines.push_back(integerLine(d.DetailDiscountSource));
    lines.push_back(integerLine(d.EntryStopColumn));
    lines.push_back(FormatNumber(30, true, p.FixedDiscount1));
    lines.push_back(integerLine(p.FixedDiscount2));
    lines.push_back(integerLine(p.FixedDiscount3));
    lines.push_back(integerLine(p.PriceListNumber));
    lines.push_back(integerLine(p.MinimumFormLength));
    lines.push_back(integerLine(p.CopiesToPrint));
    lines.push_back(integerLine(p.InitialBlankLines));
    lines.push_back(flagLine(d.StockCheckWarning));
    lines.push_back(flagLine(d.TypeArticleDescription));
    lines.push_back(flagLine(p.CustomColumnOrder));
    // With the custom order off, the default letters are written, so a custom order still in
    // memory is not kept in the file.
    lines.push_back(p.CustomColumnOrder ? TrimAndRemoveControlChars(p.ColumnOrder)
                                        : QString::fromUtf16(kDefaultCounterColumnOrder));
    lines.push_back(flagLine(p.SeveralOperators));
    for (int n = 0; n < kCounterOperatorCount; ++n) {
        // A name must fill exactly one line, since a line break inside it would shift the values
        // that follow.
        lines.push_back(TrimAndRemoveControlChars(p.OperatorName[size_t(n)]));
        lines.push_back(invertedFlagLine(p.OperatorActive[size_t(n)]));
    }
    lines.push_back(integerLine(p.OperatorCategoryLink));
    for (int n = 0; n < kCounterPaymentTypeCount; ++n) {
        lines.push_back(TrimAndRemoveControlChars(p.PaymentMovementCode[size_t(n)]));
        lines.push_back(integerLine(p.PaymentAccount[size_t(n)]));
    }
    lines.push_back(invertedFlagLine(p.PaymentTypesToJournal));
    lines.push_back(flagLine(p.OperatorsAreLoggedUsers));
    return lines;
}

bool ReadCounterParameterLines(const std::vector<QString>& lines)
{
    CounterParameters& p = CurrentCounterParameters;
    DocumentParameterRecord& d = DocumentParameters;
    LineReader r(lines);
    d.DefaultQuantity = r.number();
    d.DetailDiscountSource = r.integer();
    d.EntryStopColumn = r.integer();
    p.FixedDiscount1 = r.number();
    p.FixedDiscount2 = r.integer();
    p.FixedDiscount3 = r.integer();
    p.PriceListNumber = r.integer();
    p.MinimumFormLength = r.integer();
    p.CopiesToPrint = r.integer();
    p.InitialBlankLines = r.integer();
    d.StockCheckWarning = r.flag();
    d.TypeArticleDescription = r.flag();
    p.CustomColumnOrder = r.flag();
    p.ColumnOrder = r.text();
    p.SeveralOperators = r.flag();
    for (int n = 0; n < kCounterOperatorCount; ++n) {
        p.OperatorName[size_t(n)] = r.text();
        p.OperatorActive[size_t(n)] = r.invertedFlag();
    }
    p.OperatorCategoryLink = r.integer();
    for (int n = 0; n < kCounterPaymentTypeCount; ++n) {
        p.PaymentMovementCode[size_t(n)] = r.text();
        p.PaymentAccount[size_t(n)] = r.integer();
    }
    p.PaymentTypesToJournal = r.invertedFlag();
    p.OperatorsAreLoggedUsers = r.flag();
    return r.error;
}

bool LoadCounterParameters(CounterMode mode)
{
    SetCounterParameterDefaults(mode);
    std::vector<QString> lines;
    bool read = false;
    {
        TextFile file;
        if (file.OpenRead(GetCounterParameterFilePath(mode))) {
            // Lines beyond the 88th are not read, so a longer file loads by its first 88.
            while (!file.AtEnd() && int(lines.size()) < kCounterParameterLines)
                lines.push_back(file.ReadLine());
            file.Close();
            read = true;
            ReportNumericError(ReadCounterParameterLines(lines), QString());
        }
        TakeIOResult();
    }
    // Has to follow the read, because it tests the flag and the pairs that came from the file.
    ApplyPaymentTypeDefaults(mode);
    return read;
}

bool SaveCounterParameters(CounterMode mode)
{
    const std::vector<QString> lines = CounterParameterFileLines();
    TextFile file;
    if (!file.OpenRewrite(GetCounterParameterFilePath(mode))) {
        TakeIOResult();
        return false;
    }
    for (const QString& line : lines)
        file.WriteLine(line);
    // The result of closing decides success, so a save counts as done only once the file has
    // closed properly.
    const bool saved = file.Close();
    TakeIOResult();
    return saved;
}

bool IsCounterOperatorOffered(int number)
{
    // Operator 0, the generic one, is outside the range and gives false here; number 1 is element
    // 0.
    if (number < 1 || number > kCounterOperatorCount)
        return false;
    const CounterParameters& p = CurrentCounterParameters;
    if (!p.OperatorActive[size_t(number - 1)])
        return false;
    for (QChar c : p.OperatorName[size_t(number - 1)])
        if (c.unicode() > 32)
            return true;
    return false;
}

}  // namespace zel
