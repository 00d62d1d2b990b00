/*
 * Computes the value of a formula written as text, such as "100+10%" or "SQRT(16)*2". The text is
 * first normalised (euro rate, upper case, one kind of parenthesis, decimal point, percentages as
 * factors), then checked for parentheses and characters, and only then read by recursive descent:
 * Sum calls Term, Term calls Power, and Signed and Factor follow, with Factor going back to Sum
 * inside parentheses. Errors do not stop the reader; the last code set wins, and a non-zero code
 * makes the result 0. The global AllowExpressionInNumbers is off during the work and on
 * afterwards.
 */
#include "core/expression_evaluator.h"

#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace zel {

namespace {

struct EuroRateSettings {
    double EuroLiraRate = 1936.27;
};

EuroRateSettings euroRateSettings;

}  // namespace

// A reference into the settings object. The reset below assigns new contents to that same object,
// so the reference stays bound and sees the default rate again.
double& EuroLiraRate = euroRateSettings.EuroLiraRate;

namespace {

StateResetRegistration g_euroRateReset([] { euroRateSettings = EuroRateSettings(); });

// Error codes of the evaluator.
constexpr int kEmptyParentheses = 1;
constexpr int kUnexpectedClose = 2;
constexpr int kMissingClose = 3;
constexpr int kMissingOpen = 4;
constexpr int kUnknownCharacter = 5;
constexpr int kBadNumber = 6;
constexpr int kDivisionByZero = 8;
constexpr int kBadExpression = 9;
constexpr int kTextLeftOver = 10;

// Deeper nesting than any real formula; beyond it the expression is refused rather than
// risking the stack.
constexpr int kMaxNesting = 200;

// Marks the end of the text for the reader. CheckExpressionChars refuses this character, so it
// cannot turn up inside a text that reaches the reader.
const QChar kEnd(13);

bool IsDigit(QChar c)
{
    // Only ASCII digits count; QChar::isDigit would also accept digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Replaces the first occurrence only; false when there was none.
bool ReplaceFirst(QString& text, const QString& search, const QString& replacement)
{
    const int at = text.indexOf(search);
    if (at < 0)
        return false;
    text.replace(at, search.size(), replacement);
    return true;
}

void ReplaceEuroWithRate(QString& text)
{
    // This runs before the text is upper-cased, hence the search without regard to case. One sign
    // and one word are replaced at most; a second sign stays and is refused as an unknown
    // character.
    const QString rate = FormatNumber(10, false, EuroLiraRate);
    const int sign = text.indexOf(QChar(0x20AC));
    if (sign >= 0)
        text.replace(sign, 1, rate);
    const int word = text.indexOf(QLatin1String("EURO"), 0, Qt::CaseInsensitive);
    if (word >= 0)
        text.replace(word, 4, rate);
}

// "100+10%" -> "100*1,1"; "200-25%" -> "200*0,75"; "50*20%" -> "50*0,2". The comma becomes a point
// in the next preprocessing round.
bool RewritePercentTerm(QString& text)
{
    const int percent = text.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return false;
    int start = percent;
    // The walk back stops at index 1 so that a character is left in front of the number to serve
    // as operator. A lone "10%" has a digit there, is not rewritten, and the reader later reports
    // its "%" as text left over.
    while (start - 1 >= 1) {
        const QChar c = text.at(start - 1);
        if (!IsDigit(c) && c != QLatin1Char(',') && c != QLatin1Char('.'))
            break;
        --start;
    }
    if (start < 1)
        return false;
    const QChar op = text.at(start - 1);
    if (op != QLatin1Char('+') && op != QLatin1Char('-') && op != QLatin1Char('*'))
        return false;
    double number = 0;
    if (!ParseNumber(text.mid(start, percent - start), number, 17))
        return false;
    const double c = number / 100;
    const double factor = op == QLatin1Char('+') ? 1 + c : op == QLatin1Char('-') ? 1 - c : c;
    // Thousands separators would be read as decimal points or refused as blanks: keep the digits
    // and the decimal comma only.
    QString written = FormatNumber(17, false, factor);
    written.remove(QLatin1Char('.'));
    written.remove(QLatin1Char(' '));
    // The replaced piece runs from the operator to the percent sign. In "100+10%" the number
    // starts at 4 and the sign is at 6, so four characters from index 3, "+10%", give way to
    // "*1,1".
    text.replace(start - 1, percent - start + 2, QLatin1Char('*') + written);
    return true;
}

void PreprocessExpression(QString& text)
{
    static const QString kPi = QStringLiteral("3.1415926536");
    // Each step handles one occurrence, so rounds repeat until none changes anything. This ends
    // because no replacement brings back what it removed, except the comma of a percent factor,
    // and each of those uses up a "%".
    for (;;) {
        bool changed = false;
        changed |= ReplaceFirst(text, QStringLiteral("PI"), kPi);
        changed |= ReplaceFirst(text, QStringLiteral("["), QStringLiteral("("));
        changed |= ReplaceFirst(text, QStringLiteral("{"), QStringLiteral("("));
        changed |= ReplaceFirst(text, QStringLiteral("]"), QStringLiteral(")"));
        changed |= ReplaceFirst(text, QStringLiteral("}"), QStringLiteral(")"));
        changed |= ReplaceFirst(text, QStringLiteral(","), QStringLiteral("."));
        changed |= RewritePercentTerm(text);
        if (!changed)
            return;
    }
}

int CheckExpressionParentheses(const QString& text)
{
    if (text.contains(QLatin1String("()")))
        return kEmptyParentheses;
    int error = 0;
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            error = kUnexpectedClose;
    }
    // The final depth outranks a dip below zero on the way: "(1))" ends at -1 and gives
    // kMissingOpen, "1)+((2" ends at 1 and gives kMissingClose, and ")(" ends at 0 and keeps
    // kUnexpectedClose.
    if (depth > 0)
        return kMissingClose;
    if (depth < 0)
        return kMissingOpen;
    return error;
}

int CheckExpressionChars(const QString& text)
{
    // Expects text already upper-cased and without blanks. Letters are only checked one by one
    // here; whether they form a known name is decided in FunctionCall.
    static const QString kAllowed = QStringLiteral("%()*+-./^ABCDEFGILMNOPQRSTUXZ");
    for (const QChar c : text) {
        if (!IsDigit(c) && !kAllowed.contains(c))
            return kUnknownCharacter;
    }
    return 0;
}

// Recursive-descent reader over the prepared text. Positions are 1-based as in the error
// position handed back to callers; 0 is before the first character.
class ExpressionReader {
public:
    explicit ExpressionReader(const QString& text) : text_(text) {}

    double Evaluate()
    {
        Advance();
        const double value = Sum();
        // Every level returns at a character it cannot use, so unread text shows up here and
        // replaces any earlier code.
        if (current_ != kEnd)
            error_ = kTextLeftOver;
        // Tested last, because a refused level leaves its characters unread and would otherwise be
        // reported as text left over.
        if (tooDeep_)
            error_ = kBadExpression;
        return value;
    }

    int error() const { return error_; }
    int position() const { return position_; }

private:
    void Advance()
    {
        do {
            ++position_;
        } while (position_ <= text_.size() && text_.at(position_ - 1) == QLatin1Char(' '));
        current_ = position_ <= text_.size() ? text_.at(position_ - 1) : kEnd;
    }

    // No NaN or infinity may leave the evaluator: it would end up in a stored amount.
    double Checked(double value)
    {
        // Returning 0 lets the reading go on with a finite number while the error code remains.
        if (!std::isfinite(value)) {
            error_ = kBadExpression;
            return 0;
        }
        return value;
    }

    double Sum()
    {
        double value = Term();
        while (current_ == QLatin1Char('+') || current_ == QLatin1Char('-')) {
            const bool add = current_ == QLatin1Char('+');
            Advance();
            const double right = Term();
            value = Checked(add ? value + right : value - right);
        }
        return value;
    }

    double Term()
    {
        // Without an operand the reading stops at the operator, so "x", "10+x+5" or "2*/3" leave
        // text over instead of taking the missing number as 0.
        const int start = position_;
        double value = Power();
        if (position_ == start)
            return value;
        while (current_ == QLatin1Char('*') || current_ == QLatin1Char('/')) {
            const bool multiply = current_ == QLatin1Char('*');
            Advance();
            const int at = position_;
            const double right = Power();
            // Nothing was consumed although a character follows, so the operand is missing and the
            // reading stops. At the end of the text the missing operand counts as 0 instead, which
            // makes "5/" a division by zero.
            if (position_ == at && current_ != kEnd)
                break;
            if (multiply)
                value = Checked(value * right);
            else if (right == 0)
                error_ = kDivisionByZero;
            else
                value = Checked(value / right);
        }
        return value;
    }

    double Power()
    {
        const int start = position_;
        double value = Signed();
        if (position_ == start)
            return value;
        // Operators are applied from left to right, so 2^3^2 is 64. Signed is called for both
        // sides, so a minus binds tighter than the power: -2^2 is 4 and 2^-1 is 0.5.
        while (current_ == QLatin1Char('^')) {
            Advance();
            const int at = position_;
            const double exponent = Signed();
            if (position_ == at && current_ != kEnd)
                break;
            value = Checked(std::pow(value, exponent));
        }
        return value;
    }

    double Signed()
    {
        if (current_ == QLatin1Char('-')) {
            Advance();
            return -Factor();
        }
        return Factor();
    }

    double Factor()
    {
        if (IsDigit(current_) || current_ == QLatin1Char('.'))
            return Number();
        // Parentheses and function names both add a level, plain numbers do not. The early return
        // comes before the increment, so depth_ stays balanced.
        if (depth_ >= kMaxNesting) {
            tooDeep_ = true;
            return 0;
        }
        ++depth_;
        double value;
        if (current_ == QLatin1Char('(')) {
            Advance();
            value = Sum();
            // Parentheses are balanced by now, so another character here means the inner sum
            // stopped early, as in "(2%)"; it is left for Evaluate to report.
            if (current_ == QLatin1Char(')'))
                Advance();
        } else {
            value = FunctionCall();
        }
        --depth_;
        return value;
    }

    double Number()
    {
        const int start = position_;
        auto takeRun = [this] {
            while (IsDigit(current_) || current_ == QLatin1Char('.'))
                Advance();
        };
        takeRun();
        // After "E" one character is taken whatever it is, so that the sign in "1.5E-3" belongs to
        // the number and is not read as a subtraction.
        if (current_ == QLatin1Char('E')) {
            Advance();
            if (current_ != kEnd)
                Advance();
            takeRun();
        }
        const QString literal = text_.mid(start - 1, position_ - start);
        double value = 0;
        // The strict reading comes first; a run it refuses, such as "1.2.3", is still offered to
        // ParseNumber before it counts as a bad number. An overflow such as "1E999" becomes
        // infinite and is caught by Checked.
        if (ReadFloatLiteral(literal, value))
            return Checked(value);
        if (ParseNumber(literal, value, 16))
            return Checked(value);
        error_ = kBadNumber;
        return 0;
    }

    // digits with an optional "." and an optional exponent, as a program literal.
    static bool ReadFloatLiteral(const QString& literal, double& value)
    {
        const QByteArray bytes = literal.toLatin1();
        int i = 0;
        const int n = bytes.size();
        int digits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
            ++i;
            ++digits;
        }
        if (i < n && bytes[i] == '.') {
            ++i;
            while (i < n && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
                ++i;
                ++digits;
            }
        }
        // Digits on either side of the point are enough: "5." and ".5" pass, a lone "." does not.
        if (digits == 0)
            return false;
        if (i < n && (bytes[i] == 'E' || bytes[i] == 'e')) {
            ++i;
            if (i < n && (bytes[i] == '+' || bytes[i] == '-'))
                ++i;
            int exponentDigits = 0;
            while (i < n && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
                ++i;
                ++exponentDigits;
            }
            if (exponentDigits == 0)
                return false;
        }
        if (i != n)
            return false;
        value = std::strtod(bytes.constData(), nullptr);
        return true;
    }

    double FunctionCall()
    {
        // Tried in this order: SQRT before SQR, and a name is matched as a prefix.
        static const char* const kNames[] = {"ARR", "UZ",  "DCM",    "ARS", "TRN", "POS",
                                             "ABS", "SQRT", "SQR",   "SIN", "COS", "ARCTAN",
                                             "LN",  "ESP", "FATT",   "LOG", "SSIN", "SCOS"};
        // A new name must use letters of kAllowed and must survive the preparation: "X" has become
        // "*" and "PI" a number by the time the names are compared. A name that begins with
        // another one has to stand before it.
        for (const char* name : kNames) {
            const QLatin1String word(name);
            if (position_ < 1 || !QStringView(text_).mid(position_ - 1).startsWith(word))
                continue;
            for (int i = 0; i < word.size(); ++i)
                Advance();
            // The argument is a single factor, so parentheses are optional and end it: SQR3+1 is
            // 10, SQR(3+1) is 16.
            const double x = Factor();
            return Checked(Apply(word, x));
        }
        // Unknown: nothing is consumed, so the caller stops at this character.
        return 0;
    }

    static double Apply(QLatin1String name, double x)
    {
        constexpr double kPi = 3.1415926535897932385;
        // With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5
        // gives 4.
        if (name == QLatin1String("ARR"))
            return std::nearbyint(x);
        if (name == QLatin1String("UZ"))
            return UnitStepOf(x);
        if (name == QLatin1String("DCM"))
            return FractionalPart(x);
        // Rounds up, while leaving whole numbers alone: 2.1 becomes 2.599999 and gives 3, 2
        // becomes 2.499999 and gives 2.
        if (name == QLatin1String("ARS"))
            return std::nearbyint(x + 0.499999);
        if (name == QLatin1String("TRN"))
            return std::trunc(x);
        if (name == QLatin1String("POS"))
            return PositivePartOf(x);
        if (name == QLatin1String("ABS"))
            return std::fabs(x);
        // A negative argument gives NaN, which Checked turns into kBadExpression; the logarithms
        // of zero or less end the same way.
        if (name == QLatin1String("SQRT"))
            return std::sqrt(x);
        if (name == QLatin1String("SQR"))
            return x * x;
        if (name == QLatin1String("SIN"))
            return std::sin(x);
        if (name == QLatin1String("COS"))
            return std::cos(x);
        if (name == QLatin1String("ARCTAN"))
            return std::atan(x);
        if (name == QLatin1String("LN"))
            return std::log(x);
        if (name == QLatin1String("ESP"))
            return std::exp(x);
        if (name == QLatin1String("FATT")) {
            // Past 170! the result is infinite anyway; keep the int conversion defined.
            const double n = std::trunc(x);
            // 171 still goes to Factorial, whose product overflows to infinity there. The lower
            // bound of -1 keeps large negative values within int.
            return n > 171 ? std::numeric_limits<double>::infinity() : Factorial(static_cast<int>(std::max(n, -1.0)));
        }
        if (name == QLatin1String("LOG"))
            return std::log(x) / std::log(10.0);
        if (name == QLatin1String("SSIN"))
            return std::sin(x * kPi / 180);
        if (name == QLatin1String("SCOS"))
            return std::cos(x * kPi / 180);
        return 0;
    }

    const QString& text_;
    int position_ = 0;
    QChar current_ = kEnd;
    int error_ = 0;
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

double EvaluateExpression(const QString& input, int& position, int& errorCode)
{
    // Held off while ParseNumber is called from the steps below. A return added before the end of
    // this function would leave it off for the rest of the program.
    AllowExpressionInNumbers = false;
    QString text = input;
    ReplaceEuroWithRate(text);
    errorCode = 0;
    position = 0;
    double value = 0;
    text = RemoveBlanksTrimmed(text);
    if (!text.isEmpty()) {
        text = UpperCaseText(text);
        // Has to come before the "X" replacement, which would turn "EXP" into "E*P".
        text.replace(QLatin1String("EXP"), QLatin1String("ESP"));
        text.replace(QLatin1Char(':'), QLatin1Char('/'));
        text.replace(QLatin1Char('X'), QLatin1Char('*'));
        PreprocessExpression(text);
        errorCode = CheckExpressionParentheses(text);
        if (errorCode == 0)
            errorCode = CheckExpressionChars(text);
        if (errorCode == 0) {
            if (text.startsWith(QLatin1Char('.')))
                text.prepend(QLatin1Char('0'));
            else if (text.startsWith(QLatin1Char('+')))
                text.remove(0, 1);
            // The reader keeps a reference to the text, so the text must not change until the
            // reader is done.
            ExpressionReader reader(text);
            value = reader.Evaluate();
            errorCode = reader.error();
            // Counts in the prepared text, not in the caller's input, where rewritten percentages
            // and names may have other lengths. It stays 0 when one of the checks refuses the
            // text.
            position = reader.position();
        }
    }
    AllowExpressionInNumbers = true;
    return errorCode == 0 ? value : 0;
}

double EvaluateExpression(const QString& text, int& errorCode)
{
    int position = 0;
    return EvaluateExpression(text, position, errorCode);
}

QString ExpressionErrorText(int code, const QString& otherwise)
{
    // The cases are bare numbers, so a changed error constant must be changed here as well. Code 0
    // gives the caller's own text.
    switch (code) {
    case 1:
        return QStringLiteral("coppia di parentesi nulla \"()\"");
    case 2:
        return QStringLiteral(" \")\" inattesa");
    case 3:
        return QStringLiteral("manca \")\"");
    case 4:
        return QStringLiteral("manca \"(\"");
    case 5:
        return QStringLiteral("carattere non riconosciuto");
    case 6:
        return QStringLiteral("valore numerico non corretto");
    case 7:
    case 9:
        return QStringLiteral("espressione errata");
    case 8:
        return QStringLiteral("divisione per 0");
    case 10:
        return QStringLiteral("nell'espressione");
    default:
        return otherwise;
    }
}

double Factorial(int n)
{
    double result = 1;
    // Stopping at infinity bounds the loop to about 170 rounds however large n is; for n below 2
    // it does not run and the result is 1.
    for (int i = 2; i <= n && std::isfinite(result); ++i)
        result *= i;
    return result;
}

double PositivePartOf(double x)
{
    return x >= 0 ? x : 0;
}

double UnitStepOf(double x)
{
    return x > 0 && IsNonZero(x) ? 1 : 0;
}

}  // namespace zel
