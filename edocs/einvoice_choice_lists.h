#pragma once

// The choice lists of the e-invoice data page. Each item is its code, blanks and a description; the
// per-document data keep the item's index, so items are only ever appended: an index stored by an
// earlier version keeps its meaning.

#include <QString>
#include <QStringList>

namespace zel {

// "Tipo Documento" (`Cb_TipDoc4`): TD01..TD06 and TD20 first, then the types in force since 2021
// (TD16..TD28) and TD29 of 2025.
const QStringList& DocumentTypeChoices();
// "Divisa" (`Cbt_Divisa4`, editable).
const QStringList& CurrencyChoices();
// "Tipo Ritenuta d'acconto" (`Cb_TipRit4`): the withholdings RT01, RT02 and the contributions RT03..RT06
// in force since 2021.
const QStringList& WithholdingTypeChoices();
// "Causale Pagamento della ritenuta" (`Cb_CasPag4`).
const QStringList& WithholdingReasonChoices();
// "Tipo Cassa Previdenza" (`Cb_TpCas4`).
const QStringList& PensionFundChoices();
// "Natura eventuale esenzione IVA" (`Cb_EsCas4`): the leading codes N1..N7 first, then the codes with
// a sub-code (N2.1 ... N6.9) that replaced N2, N3 and N6 in 2021. The old three stay readable.
const QStringList& NaturaChoices();
// "Condizioni di Pagamento" (`Cb_TipoPag6`).
const QStringList& PaymentConditionChoices();
// "Modalità di Pagamento" (`Cb_CondPag6`).
const QStringList& PaymentModeChoices();
// "Esigibilità IVA" (`Cb_EsigIva5`).
const QStringList& VatChargeabilityChoices();
// "Codice Articolo Tipo" (`Cbt_TipCod5`, editable).
const QStringList& ArticleCodeTypeChoices();

// The item at index; empty outside the list.
QString ChoiceItem(const QStringList& items, int index);

// The Natura code of a choice item: the leading code with its sub-code ("N2.1", "N4"); empty for
// "nessuna esenzione".
QString NaturaChoiceCode(const QString& item);
// The Natura code a text starts with: "N" and a digit 1..7, with its sub-code when a dot and a digit
// follow ("N3.5 dichiarazione d'intento" gives "N3.5"); empty when the text starts otherwise. rest
// gets the text after the code, trimmed.
QString ReadNaturaCode(const QString& text, QString* rest = nullptr);
// A code of the Natura list: the leading codes N1..N7 (the old N2, N3 and N6 too) and the sub-codes.
bool IsKnownNaturaCode(const QString& code);
// The index of the item whose first word is the code ("TD24", "N3.5", "MP05"); -1 when none.
int FindChoiceByCode(const QStringList& items, const QString& code);
// True for N2, N3 and N6 without a sub-code, which the exchange system no longer accepts for
// documents dated from 1 January 2021.
bool IsRetiredNaturaCode(const QString& code);

}  // namespace zel
