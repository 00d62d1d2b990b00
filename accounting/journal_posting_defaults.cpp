/*
 * Checks the receipts and cash VAT settings and supplies the default posting text for documents.
 * The warnings only read shared settings, while EnsureDocumentPostingDefaults fills
 * DocumentPostingDefaults when it is blank, from the saved text if that has content and otherwise
 * from the built-in one.
 */
#include "accounting/journal_posting.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"

namespace zel {

void WarnMissingCashVatAccounts()
{
    if (AutoUpdateReceiptsPaymentsAccount) {
        // The codes are looked at only once the account is set, so each enabled feature gives at
        // most one warning.
        if (ReceiptsPaymentsAccount <= 0)
            ShowWarning(QStringLiteral("Conto \"Incassi / Pagamenti\" non definito"));
        else if (IsBlank(ReceiptsMovementCode) || IsBlank(PaymentsMovementCode))
            ShowWarning(QStringLiteral("Codici movimenti \"Incassi / Pagamenti\" non definiti"));
    }
    if (CashAccountingVat) {
        if (VatAccount <= 0)
            ShowWarning(QStringLiteral("Conto \"IVA per cassa\" non definito"));
        else if (IsBlank(PurchaseVatMovementCode) || IsBlank(SalesVatMovementCode))
            ShowWarning(QStringLiteral("Codici movimenti \"IVA per cassa\" non definiti"));
    }
}

QString BuildDocumentPostingDefaults()
{
    QString text;
    // Yields S|EIF01|04|S|EIF01|05|S|EIF01|06|, with the code ahead of the account.
    for (const char* account : {"04", "05", "06"})
        text += AppendPipeField(QStringLiteral("S")) + AppendPipeField(QStringLiteral("EIF01"))
                + AppendPipeField(QString::fromLatin1(account));
    return text;
}

void EnsureDocumentPostingDefaults()
{
    // Separators alone count as blank, so a text such as "|||" is replaced too.
    const auto blank = [](const QString& text) { return IsBlank(RemoveAllOfChar(text, u'|')); };
    if (!blank(DocumentPostingDefaults))
        return;
    DocumentPostingDefaults = blank(SavedDocumentPostingDefaults) ? BuildDocumentPostingDefaults()
                                                                  : SavedDocumentPostingDefaults;
}

}  // namespace zel
