/*
 * Splits and builds the texts of collection and payment types, lets the user pick one, and asks
 * the questions that come before a posting. Splitting takes the bracketed parts off a working copy
 * one by one, so their order alone tells accounts from codes. The amount check works on a struct
 * of the caller, whose amount text and full-payment flag the answers may change, even when a later
 * answer stops the posting.
 */
#include "docflow/collection_types.h"

#include "accounting/journal_forms.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <cmath>

namespace zel {

QString TakeBracketedPart(QString& text)
{
    const int open = text.indexOf(u'[');
    if (open < 0)
        return {};
    // An opening bracket without a closing one counts as no part, and the text is left as it was.
    const int close = text.indexOf(u']', open + 1);
    if (close < 0)
        return {};
    const QString part = text.mid(open + 1, close - open - 1);
    text.remove(open, close - open + 1);
    return part;
}

CollectionTypeParts SplitCollectionTypeText(const QString& text)
{
    CollectionTypeParts parts;
    QString rest = text;
    // The order of these calls is the format. "Cash [10] [20]" gives account 10, code 20, two
    // empty parts and the description "Cash" with both blanks still behind it.
    parts.account1 = TakeBracketedPart(rest);
    parts.code1 = TakeBracketedPart(rest);
    parts.account2 = TakeBracketedPart(rest);
    parts.code2 = TakeBracketedPart(rest);
    parts.description = rest;
    return parts;
}

QString ExtendCollectionTypeText(const QString& type, const QString& account1, const QString& code1,
                                 bool secondAccount, const QString& account2, const QString& code2)
{
    // Without account 1 and code 1 nothing is added, not even a complete second pair, because
    // splitting would read that pair as the first.
    if (IsBlank(type) || IsBlank(account1) || IsBlank(code1))
        return type;
    QString text = type + QStringLiteral(" [") + account1 + QStringLiteral("] [") + code1 + u']';
    if (secondAccount && !IsBlank(account2) && !IsBlank(code2))
        text += QStringLiteral(" [") + account2 + QStringLiteral("] [") + code2 + u']';
    return text;
}

void ChooseCollectionPaymentType(RecArchivio* archive, bool collections, bool withChooseButton, QString& chosen,
                                 const QString& current)
{
    QString table;
    QString title;
    const int role = archive ? archive->DAT.NcIncPag : 0;
    const int field = role > 0 ? GetPredefinedFieldNumber(archive, role) : 0;
    // A field number outside 1 to Arita falls back to the default table. The title has its own
    // fallback below, since a field can be found and its name be blank.
    if (field > 0 && field <= archive->Arita) {
        table = archive->DatiCampi[field].NFTAB;
        title = archive->DatiCampi[field].NomeCampo;
    } else {
        table = collections ? QStringLiteral("TpIncass.tab") : QStringLiteral("TpPagame.tab");
    }
    if (IsBlank(title))
        title = collections ? QStringLiteral("Tipi di Incassi") : QStringLiteral("Tipi di Pagamenti");
    QString result;
    const bool customers = archive && archive == CustomersArchive.get();
    chosen = OpenReceiptPaymentTable(title, table, current, result, withChooseButton ? 1 : 0, false, customers)
                 ? result
                 : current;
}

bool CheckCollectionAmount(CollectionAmountCheck& c)
{
    const QString done = c.collection ? QStringLiteral("incassato") : QStringLiteral("pagato");
    const QString toDo = c.collection ? QStringLiteral("incassare") : QStringLiteral("pagare");
    double amount = ParseNumberOrZero(c.amountText, AmountFormatCode);

    if (amount > 0 && c.due < 0 &&
        AskYesNo(QStringLiteral("Gli importi hanno segno diverso. Modifico il segno dell'importo ") + done)) {
        amount = -amount;
        c.amountText = FormatNumber(AmountFormatCode, false, amount);
    }
    // The due amount can be negative: with -100 due, -120 is beyond it and -80 is not. The
    // tolerance keeps rounding differences from raising the question.
    const bool beyond = (amount > 0 && amount > c.due) || (amount < 0 && amount < c.due);
    if (std::abs(amount - c.due) > GetFormatCodeTolerance(AmountFormatCode) && beyond &&
        !AskYesNo(QStringLiteral("L’importo ") + done + QStringLiteral(" è maggiore di quello da ") + toDo +
                  QStringLiteral(". Continuo")))
        return false;

    // Both branches offer the other kind of posting first, then ask to confirm the present one;
    // two refusals stop the posting. With 80 entered and 100 due, a full payment can become a part
    // payment.
    if (c.fullPayment && IsNonZero(amount - c.due)) {
        const QString first = QStringLiteral("Gli importi non corrispondono (") + FormatNumber(AmountFormatCode, false, amount) +
                              QStringLiteral(" <> ") + FormatNumber(AmountFormatCode, false, c.due) + QStringLiteral("). ");
        if (AskYesNo(first + QStringLiteral("Posso effettuare la registrazione in Acconto")))
            c.fullPayment = false;
        else if (!AskYesNo(first + QStringLiteral("Confermi registrazione a Saldo")))
            return false;
    } else if (!c.fullPayment && !IsNonZero(amount - c.due)) {
        if (AskYesNo(QStringLiteral("Gli importi sono uguali. Confermi registrazione a Saldo")))
            c.fullPayment = true;
        else if (!AskYesNo(QStringLiteral("Gli importi sono uguali. Confermi registrazione in Acconto")))
            return false;
    }

    if (c.account2AmountShown && IsBlank(c.account2AmountText) &&
        !AskYesNo(QStringLiteral("L’importo sul secondo conto non risulta definito. Confermi ugualmente la registrazione")))
        return false;
    return true;
}

}  // namespace zel
