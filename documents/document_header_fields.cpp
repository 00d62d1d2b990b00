/*
 * Maps slot numbers to the captions and texts of a document's header fields, and to the captions
 * of its totals fields. Values are read from CurrentDocumentHeader at the time of the call, so the
 * wanted document's header has to be in place first. The caption and value functions share one
 * numbering, so a slot has to mean the same field in both. A nullopt says the slot is not answered
 * here, while an empty string is an answer: the field has nothing to show. The two do not cover
 * the same slots: 8, 10, 15, 36 and 37 have a value but no caption, 11 a caption but no value.
 */
#include "documents/document_header_fields.h"

#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/users_rights.h"
#include "documents/document_expense_captions.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"

#include <cmath>

namespace zel {

namespace {

// Slots 16, 17, 21, 23, 25, 26 and 31 all pass through here, so another format code changes them
// together.
QString percentText(double value)
{
    return FormatNumber(PercentPlusFormatCode, true, value);
}

// The expense amounts (slots 20, 22 and 24) take the format code of the document totals.
QString amountText(double value)
{
    return FormatNumber(DocumentTotalsFormatCode, true, value);
}

}  // namespace

std::optional<QString> CommonHeaderFieldCaption(int slot)
{
    // Read anew at each call, so a change to the expense captions shows in the next caption asked
    // for.
    const DocumentExpenseCaptionSet& e = DocumentExpenseCaptions;
    switch (slot) {
    case 1: return QStringLiteral("Nome destinatario");
    case 2: return QStringLiteral("Cont. Nome destinatario");
    case 3: return QStringLiteral("Indirizzo destinatario");
    case 4: return QStringLiteral("CAP/Città/Pr destinatario");
    case 5: return QStringLiteral("Nome dest. merce");
    case 6: return QStringLiteral("Indirizzo dest. merce");
    case 7: return QStringLiteral("Città dest. merce");
    case 11: return QStringLiteral("Numero progressivo");
    case 12: return QStringLiteral("Legenda codici codifica quantità");
    case 16: return QStringLiteral("Sconto Aggiuntivo");
    case 17: return QStringLiteral("Sconto 1 %");
    case 18: return QStringLiteral("Sconro 2 %");
    case 19: return QStringLiteral("Sconto 3 %");
    case 20: return e.Transport;
    case 21: return QStringLiteral("IVA ") + e.Transport;
    case 22: return e.SundryExpenses;
    case 23: return QStringLiteral("IVA ") + e.SundryExpenses;
    case 24: return e.StampDuty;
    case 25: return e.Contribution + QStringLiteral(" %");
    case 26: return e.Withholding + QStringLiteral(" %");
    case 27: return QStringLiteral("Partita IVA");
    case 28: return QStringLiteral("Codice Fiscale");
    // With the setting off the slot still gets a caption, "-", rather than nullopt, so the caller
    // does not take it for one of its own; its value is then empty.
    case 29: return CashAccountingVat ? QStringLiteral("Annotazione IVA \"per cassa\"") : QStringLiteral("-");
    case 30: return QStringLiteral("Utente che ha inserito il doc.");
    case 31: return QStringLiteral("Trasporto %");
    case 32: return QStringLiteral("CAP destinatario");
    case 33: return QStringLiteral("Città destinatario");
    case 34: return QStringLiteral("Provincia destinatario");
    case 38: return QStringLiteral("Ultimo Utente che ha modificato il doc.");
    default: return std::nullopt;
    }
}

std::optional<QString> CommonHeaderFieldValue(int slot)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    switch (slot) {
    case 1: return h.DestFattNom1;
    case 2: return h.DestFattNom2;
    case 3: return h.DestFattInd;
    // The blanks are put in whatever the parts hold: without a Cap the text starts with a blank,
    // and without a city two blanks stand before the province. Slots 32 to 34 give the same three
    // parts singly.
    case 4: return h.Cap + QLatin1Char(' ') + h.DestFattCit + QLatin1Char(' ') + h.Prov;
    case 5: return h.DestMercNom;
    case 6: return h.DestMercInd;
    case 7: return h.DestMercCit;
    case 8: return h.NomeDoc;
    case 10: return FormatDateText(h.DGG, h.DMM, h.DAA);
    case 12: return QStringLiteral("1=A,2=E,3=G,4=H,5=M,6=P,7=S,8=T,9=K,0=Z Legge 413/91");
    case 15: return FormatHeaderInstalments(1000);
    case 16: return percentText(h.ScontoPercAgg);
    case 17: return percentText(h.ScontoPerc1);
    case 18: return FormatIntegerBlankZero(h.SCONTO2PERC);
    case 19: return FormatIntegerBlankZero(h.SCONTO3PERC);
    case 20: return amountText(h.TotTrasportoDoc);
    case 21: return percentText(h.IVATRASP);
    case 22: return amountText(h.SPEVARIE);
    case 23: return percentText(h.IVAVARIE);
    case 24: return amountText(h.SPEBOLLI);
    // The sign is dropped, so -4 shows as 4. The limit lies just above 100 so that a full 100
    // still shows; 101 gives an empty text.
    case 25: return h.PercContrb3 < 100.01f ? percentText(std::fabs(double(h.PercContrb3))) : QString();
    case 26: return h.PercRitAcc > 0 ? percentText(h.PercRitAcc) : QString();
    case 27: return h.PartitaIva;
    case 28: return h.CodiceFisc;
    case 29:
        // Both the program setting and the document's own mark are needed; either one alone leaves
        // the text empty.
        if (CashAccountingVat && h.TpIvaPerCassa != 0)
            return QStringLiteral("Operazione con imposta ad esigibilità differita, ex art. 7, DL n. 185/2008");
        return QString();
    case 30: return GetUserName(h.NumUtenteIns5);
    case 31:
        // The field holds a fraction: 0.05 is shown as 5 percent. Zero, and fractions of 0.5 or
        // more in either direction, give an empty text.
        if (IsNonZero(h.TrasportoDoc) && std::fabs(double(h.TrasportoDoc)) < 0.5)
            return percentText(h.TrasportoDoc * 100);
        return QString();
    case 32: return h.Cap;
    case 33: return h.DestFattCit;
    case 34: return h.Prov;
    case 36: return FormatDateText(h.RgG, h.RgM, h.RgA);
    case 37: return FormatDateText(h.CpG, h.CpM, h.CpA);
    case 38: return GetUserName(h.NumUtenteMod5);
    default: return std::nullopt;
    }
}

std::optional<QString> CommonTotalsFieldCaption(int slot)
{
    // Slots 1 to 12 are four VAT groups of three captions each. Slot 8 gives group (8 - 1) / 3 + 1
    // = 3 and remainder 1, hence "Totale imponibile 3".
    if (slot >= 1 && slot <= 12) {
        const QString bucket = QString::number((slot - 1) / 3 + 1);
        switch ((slot - 1) % 3) {
        case 0: return QStringLiteral("Aliquota IVA ") + bucket;
        case 1: return QStringLiteral("Totale imponibile ") + bucket;
        default: return QStringLiteral("Totale imposta ") + bucket;
        }
    }
    // Slots 30 to 33 number the same four groups from 1 to 4.
    if (slot >= 30 && slot <= 33)
        return QStringLiteral("Descrizione IVA ") + QString::number(slot - 29);
    if (slot >= 38 && slot <= 41)
        return QStringLiteral("Arrotondamento sul %1° Imp.").arg(slot - 37);
    const DocumentExpenseCaptionSet& e = DocumentExpenseCaptions;
    // The slots of the ranges above have already returned. Of those up to 45, only 19, 20, 24 and
    // 25 end in nullopt.
    switch (slot) {
    case 13: return QStringLiteral("TOTALE imponibile");
    case 14: return QStringLiteral("TOTALE imposta");
    case 15: return QStringLiteral("TOTALE documento");
    case 16: return QStringLiteral("TOTALE Sconto");
    case 17: return QStringLiteral("Sconto cumulativo %");
    case 18: return QStringLiteral("TOTALE IVA esente");
    case 21: return QStringLiteral("TOTALE Lordo");
    case 22: return QStringLiteral("TOTALE Netto");
    case 23: return QStringLiteral("TOTALE Merce");
    case 26: return QStringLiteral("TOTALE ") + e.Contribution;
    case 27: return QStringLiteral("TOTALE ") + e.Withholding;
    case 28: return QStringLiteral("Totale con ") + e.Withholding;
    case 29: return QStringLiteral("Totale Peso");
    case 34: return QStringLiteral("Quantità Totale");
    case 35: return QStringLiteral("Acconti a detrarre");
    case 36: return QStringLiteral("Totale Omaggio");
    case 37: return QStringLiteral("Totale con Split Payment");
    case 42: return QStringLiteral("Arrotondamento sul tot. doc.");
    case 43: return QStringLiteral("TOTALE Netto IVA compresa");
    case 44: return QStringLiteral("TOTALE doc. senza  IVA esente");
    case 45: return QStringLiteral("TOTALE documento in lettere");
    default: return std::nullopt;
    }
}

}  // namespace zel
