#include "archive/payment_condition_terms.h"

#include "core/message_dialogs.h"

#include <QRegularExpression>

#include <cstdlib>
#include <limits>

namespace zel {

bool IsValidPaymentTermsCode(int code)
{
    // abs of the smallest int stays negative: no valid code.
    if (code == std::numeric_limits<int>::min())
        return false;
    int value = std::abs(code);
    if (value > 1599200)
        return false;
    if (value > 100000)
        value %= 100000;
    if (value > 10000)
        value %= 10000;
    if (value > 1000)
        value %= 1000;
    return (value >= 0 && value <= 299) || value == 400;
}

std::optional<int> PaymentConditionTermsCode(const QString& comment)
{
    static const QRegularExpression code(QStringLiteral("Codice Scadenze\\s+(-?\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = code.match(comment);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    if (!ok || !IsValidPaymentTermsCode(value))
        return std::nullopt;
    return value;
}

bool OfferPaymentConditionTermsCode(const QString& condition, const QString& comment, const QString& codeInUse,
                                    const QString& whose, int& conditionCode)
{
    const std::optional<int> named = PaymentConditionTermsCode(comment);
    if (!named)
        return false;
    conditionCode = *named;
    const QString inUse = codeInUse.trimmed();
    bool numeric = false;
    const int current = inUse.toInt(&numeric);
    if (numeric && current == conditionCode)
        return false;
    const QString shown = inUse.isEmpty() ? QStringLiteral("nessuno") : inUse;
    return AskYesNoRaw(QStringLiteral("La condizione di pagamento \"") + condition.trimmed()
                       + QStringLiteral("\" va con il Codice Scadenze ") + QString::number(conditionCode)
                       + QStringLiteral(", ma il Codice Scadenze ") + whose + QStringLiteral(" è ") + shown
                       + QStringLiteral(": le scadenze sono calcolate con questo.\nUsare il Codice Scadenze ")
                       + QString::number(conditionCode) + QStringLiteral("?"));
}

}  // namespace zel
