/*
 * Gives the caption to show for each numbered slot of a print layout: header, line, totals and
 * electronic invoice fields. The public catalogue functions look at LayoutEditorMode first: modes
 * 1 and 2 narrow the choice to retail layouts, and other modes use the full document captions.
 * Those depend in turn on the current document kind and on names configured elsewhere, and several
 * fall back on captions shared with other code. Nothing is cached, so a caption reflects the
 * global state at the moment of the call and must be asked for again when the mode or the document
 * kind changes.
 */
#include "printing/layout_catalogues.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/shared_names.h"
#include "documents/document_expense_captions.h"
#include "documents/document_header_fields.h"
#include "documents/document_kinds.h"
#include "documents/layout_model.h"
#include "masterdata/category_tables.h"

#include <array>

namespace zel {

namespace {

// Marks a slot that has no datum in the current mode or kind. Some functions return an empty
// string for unknown slots instead, so a caller has to allow for both.
const QString kNone = QStringLiteral("-");

QString CategoryKindCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// Kinds come in pairs four apart: 1 and 5 are invoices, 2 and 6 delivery notes, 3 and 7 orders.
// Kind 4, the quote, stands alone, which is why it is a constant and not a function.
bool IsInvoiceKind(int kind)
{
    return kind == 1 || kind == 5;
}
bool IsDeliveryNoteKind(int kind)
{
    return kind == 2 || kind == 6;
}
bool IsOrderKind(int kind)
{
    return kind == 3 || kind == 7;
}
constexpr int kQuoteKind = 4;

// The receipts flag changes two slots: 2 exists only for receipts, and 5 holds the amount in words
// instead of the zone. The numbers match those of the document header where the datum is the same,
// such as 9, 10, 13 and 14.
QString RetailHeaderCaption(int slot, bool receipts)
{
    switch (slot) {
    case 1: return QStringLiteral("Nome");
    case 2: return receipts ? QStringLiteral("Cont. Nome") : kNone;
    case 3: return QStringLiteral("Indirizzo");
    case 4: return QStringLiteral("Città");
    case 5: return receipts ? QStringLiteral("Importo in lettere") : QStringLiteral("Zona");
    case 9: return QStringLiteral("Numero");
    case 10: return QStringLiteral("Data");
    case 13: return QStringLiteral("Numero Pagina");
    case 14: return QStringLiteral("Scritta * * * SEGUE * * *");
    default: return kNone;
    }
}

// Slots whose meaning changes with the document kind, or that belong to documents alone, are
// decided here; the rest come from the common captions, with a dash when these have none.
QString DocumentHeaderCaption(int slot)
{
    const int kind = CurrentDocumentKind;
    switch (slot) {
    case 5:
    case 6:
    // The result is dereferenced without a test, so CommonHeaderFieldCaption must keep a caption
    // for slots 5, 6 and 7. The dash comes from the kind having no destination.
    case 7: return IsKindWithDestination() ? *CommonHeaderFieldCaption(slot) : kNone;
    case 8:
        return kind == kQuoteKind ? QStringLiteral("Tipo ") + GetQuoteNameSingular() : QStringLiteral("Tipo Documento");
    // One slot carries a different number for each family of kinds: for kind 6 the caption is that
    // of the delivery note, for kind 4 that of the transferred document. A kind outside 1 to 7
    // gets the dash.
    case 9:
        if (IsInvoiceKind(kind))
            return QStringLiteral("Numero Fattura");
        if (IsDeliveryNoteKind(kind))
            return QStringLiteral("Numero Ddt");
        if (IsOrderKind(kind))
            return QStringLiteral("Numero riferimento");
        return kind == kQuoteKind ? QStringLiteral("Numero documento trasferito") : kNone;
    case 10:
        if (IsInvoiceKind(kind))
            return QStringLiteral("Data Fattura");
        if (IsDeliveryNoteKind(kind))
            return QStringLiteral("Data Ddt");
        return IsOrderKind(kind) || kind == kQuoteKind ? QStringLiteral("Data") : kNone;
    case 13: return QStringLiteral("Numero Pagina");
    case 14: return QStringLiteral("Scritta * * * SEGUE * * *");
    case 15: return QStringLiteral("Elenco scadenze con importi");
    case 35: return QStringLiteral("Totale Pagine (sull'ultima pag.)");
    case 36:
        if (IsInvoiceKind(kind))
            return QStringLiteral("Data di Registrazione");
        if (IsOrderKind(kind))
            return QStringLiteral("Data di Consegna");
        return kind == kQuoteKind ? QStringLiteral("Valido fino al...") : kNone;
    case 37: return IsInvoiceKind(kind) ? QStringLiteral("Data di Competenza") : kNone;
    // Header slots 39 to 41 take category kinds 0 to 2; the line slots 27 to 30 take the others.
    case 39: return CategoryKindCaption(0);
    case 40: return CategoryKindCaption(1);
    case 41: return CategoryKindCaption(2);
    case 42: return QStringLiteral("Elenco solo scadenze");
    default: return CommonHeaderFieldCaption(slot).value_or(kNone);
    }
}

// Unlike the header, a slot without a datum gives an empty string here, not a dash.
QString DocumentLineCaption(int slot)
{
    switch (slot) {
    case 1: return QStringLiteral("Codice ") + GetArticleNameSingular();
    case 2: return QStringLiteral("Descrizione ") + GetArticleNameSingular();
    case 3: return QStringLiteral("Quantità");
    case 4: return QStringLiteral("Unità di misura");
    case 5: return QStringLiteral("Prezzo da scontare");
    case 6: return QStringLiteral("Aliquota IVA");
    case 7: return QStringLiteral("Importo da scontare");
    case 8: return QStringLiteral("Prezzo scontato");
    case 9: return QStringLiteral("Importo scontato");
    case 10: return QStringLiteral("Quantità codificata");
    case 11: return QStringLiteral("Sconto 1 %");
    case 12: return QStringLiteral("Sconto 2 %");
    case 13: return QStringLiteral("Sconto 3 %");
    case 14: return QStringLiteral("Sconto effettivo %");
    case 15: return QStringLiteral("Quantità in lettere");
    // The same slot holds the delivered quantity or the packages, depending on the document;
    // DocumentTotalsCaption makes the same choice for its slot 19, so the column and its total
    // keep matching captions.
    case 16: return IsOrderWithDelivered() ? QStringLiteral("Consegnato") : QStringLiteral("Numero Colli");
    case 17: return QStringLiteral("Importo scontato in \"Moneta 2\"");
    // This caption is read from the layout being edited, so it changes with that layout and not
    // with the document kind.
    case 18: return LayoutModel.ExtraRowField;
    case 19: return QStringLiteral("Sconto diversificato (20+15)");
    case 20: return QStringLiteral("Importo IVA compresa");
    // The category kinds do not follow the slot order: 27 takes kind 6, while 28, 29 and 30 take
    // 3, 4 and 5.
    case 27: return CategoryKindCaption(6);
    case 28: return CategoryKindCaption(3);
    case 29: return CategoryKindCaption(4);
    case 30: return CategoryKindCaption(5);
    case 31: return QStringLiteral("Annotazioni nel dettaglio");
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    // Slots 32 to 37 are the additional columns 1 to 6, so slot 34 asks for column 3.
    case 37: return GetExtraColumnCaption(QStringLiteral("Colonna aggiuntiva "), slot - 31);
    case 38: return QStringLiteral("Peso unitario");
    case 39: return QStringLiteral("Peso totale");
    case 40: return QStringLiteral("Spese/CONAI");
    case 41: return QStringLiteral("Progressivo riga");
    default: return {};
    }
}

// The slots listed here take precedence over the common totals captions. A slot unknown to both
// gives an empty string.
QString DocumentTotalsCaption(int slot)
{
    switch (slot) {
    case 19: return IsOrderWithDelivered() ? QStringLiteral("Totale Consegnato") : QStringLiteral("Totale Numero Colli");
    case 20: return QStringLiteral("TOTALE in \"Moneta 2\"");
    case 24: return QStringLiteral("TOT. imponibile in \"Moneta 2\"");
    case 25: return QStringLiteral("TOT.  imposta in \"Moneta 2\"");
    default: return CommonTotalsFieldCaption(slot).value_or(QString());
    }
}

// The totals offered in mode 1: 13 to 18, 20 to 22, 24 and 25. Slots 19 and 23 fall in the gaps
// and are refused.
bool IsRetailTotalsSlot(int slot)
{
    return (slot >= 13 && slot <= 18) || (slot >= 20 && slot <= 22) || slot == 24 || slot == 25;
}

// Slots 1 to 88; the empty ones have no datum.
const std::array<const char*, 88> kEInvoiceCaptions = {
    "Sog. che Trasmette - Paese", "S.T. - P.IVA/CF", "S.T. - Telefono", "S.T. - Email",
    "Mittente - Paese (IT)", "Mitt - P.IVA", "Mitt - Cod. Fiscale", "Mitt - Regime Fiscale",
    "Mitt - Persona Fisica", "Mitt - Cognome", "Mitt - Nome", "Mitt - Rag. Sociale",
    "Mitt - Indirizzo", "Mitt - Ind. N.", "Mitt - CAP", "Mitt - Comune",
    "Mitt - Provincia", "Mitt - Nazione (IT)", "Mitt - Prov. REA", "Mitt - Num. REA",
    "Mitt - Capitale Sociale", "Mitt - Soci", "Mitt - In Liquidazione", "Mitt - Titolo",
    "Mitt - Codice EORI", "Mitt - Albo Professionale", "Mitt - Prov. Albo", "Mitt - N. Iscrizione Albo",
    "Mitt - Data Iscriz. Albo", "Mitt - Telefono", "Mitt - Fax", "Mitt - Email",
    "Rif. Amministrazione", "P. non Residente - Indirizzo", "P.R. - N.", "P.R. - CAP",
    "P.R. - Comune", "P.R. - Provincia", "P.R. - Nazione", "Rappresentante - Paese",
    "Rapp - P.IVA", "Rapp - Codice Fiscale", "Rapp - Titolo", "Rapp - Codice EORI",
    "Rapp - Cognome", "Rapp - Nome", "Rapp - Rag. Sociale", "",
    "", "", "Tipo Documento", "Imposta di bollo",
    "Divisa", "Causale 1", "Causale 2", "Causale 3",
    "Rif. Amministrazione 1.2.6", "Cliente - Codice Ufficio", "Cl - Progressivo invio", "Cl - Progressivo file",
    "Cl - N. Invio", "Cl - Titolo Onorifico", "Cl - Numero codice EORI", "Cl - Persona Fisica",
    "Cl - Paese", "Cl - Fattura verso PA", "Cl - Fattura verso Privati", "Cl - pec",
    "", "", "Pagamento - Condizioni", "Pag. - riga 1 ",
    "Pag. - riga 2 ", "Pag. - riga 3 ", "Pag. - riga 4 ", "Pag. - riga 5 ",
    "Dati Ordine/Contr... riga 1", "Dati Ordine/Contr... riga 2", "Dati Ordine/Contr... riga 3",
    "Dati Ordine/Contr... riga 4", "Dati Ordine/Contr... riga 5", "Dati SAL", "Allegati",
    "Tipo Ritenuta d'acconto", "Causale Pagamento della ritenuta", "Tipo Cassa Previdenza",
    "Natura eventuale esenzione IVA", "Riferimento Amministrazione"};

}  // namespace

// Modes 1 and 2 share the retail captions, and mode 2 is the one that asks for the receipt
// variants.
QString HeaderFieldCatalogue(int slot)
{
    if (LayoutEditorMode == 1 || LayoutEditorMode == 2)
        return RetailHeaderCaption(slot, LayoutEditorMode == 2);
    return DocumentHeaderCaption(slot);
}

// Mode 2 keeps the description, slot 2, as its one line field. Mode 1 is not restricted here and
// sees the same line captions as a document.
QString LineFieldCatalogue(int slot)
{
    if (LayoutEditorMode == 2 && slot != 2)
        return kNone;
    return DocumentLineCaption(slot);
}

// Mode 1 lets through the retail slots and mode 2 slot 15 alone. A slot that passes may still come
// back empty if it has no caption, while a refused one gives a dash.
QString TotalsFieldCatalogue(int slot)
{
    if (LayoutEditorMode == 1 && !IsRetailTotalsSlot(slot))
        return kNone;
    if (LayoutEditorMode == 2 && slot != 15)
        return kNone;
    return DocumentTotalsCaption(slot);
}

QString EInvoiceFieldCatalogue(int slot)
{
    // Slots count from 1 and the table from 0, so slot 1 reads index 0 and slot 88 the last entry.
    // An empty result can mean a number out of range or a slot without a datum, such as 48.
    if (slot < 1 || slot > int(kEInvoiceCaptions.size()))
        return {};
    return QString::fromUtf8(kEInvoiceCaptions[std::size_t(slot - 1)]);
}

QString ArchiveFieldCaption(const RecArchivio* archive, int slot)
{
    return GetArchiveFieldName(archive, slot);
}

// The choice follows the current document: customers for sales, suppliers otherwise. The pointer
// is borrowed from the global that holds the archive, so the caller must not delete it, and should
// ask again after the document kind changes.
RecArchivio* LayoutPartyArchive()
{
    return IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
}

}  // namespace zel
