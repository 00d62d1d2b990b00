/*
 * Reads a due-date code out of a payment condition's comment text and, when it differs from the
 * code in use, asks the user whether to take it.
 */
#include "archive/payment_condition_terms.h"

#include "core/message_dialogs.h"

#include <QRegularExpression>

namespace zel {

int PaymentConditionTermsCode(const QString& comment)
{
    // Static, so the pattern is compiled once. The first hit counts: "MP12 RIBA - Codice Scadenze
    // 102" gives 102.
    static const QRegularExpression code(QStringLiteral("Codice Scadenze\\s+(-?\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = code.match(comment);
    if (!match.hasMatch())
        return -1;
    // A number too large for an int fails the conversion and counts as no code.
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    return ok ? value : -1;
}

bool OfferPaymentConditionTermsCode(const QString& condition, const QString& comment, const QString& codeInUse,
                                    const QString& whose, int& conditionCode)
{
    // Written before any return, so the caller finds a value here even when the answer is false.
    conditionCode = PaymentConditionTermsCode(comment);
    if (conditionCode < 0)
        return false;
    const QString inUse = codeInUse.trimmed();
    bool numeric = false;
    const int current = inUse.toInt(&numeric);
    // Compared as numbers, so "0102" equals 102. A blank or non-numeric code in use leads to the
    // question.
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
