// The detail form's refresh: totals, article, credit line and summary page.

#include "documents/detail_totals.h"

#include "accounting/statement_archive.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_prices.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/vat_code_lookup.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace zel {

namespace {

DetailTotalsStateSet detailTotals;
const StateResetRegistration resetDetailTotals([] { detailTotals = DetailTotalsStateSet(); });

// Windows colour values.
constexpr int kRed = 0x0000FF;
constexpr int kGreen = 0x008000;

// Column numbers to be translated by cell() or DetailCellNumber(), not grid positions.
enum Letter { kQuantity = 3, kDiscount = 4, kPrice = 5, kVat = 7, kPackages = 9, kDescription = 2 };

TFormMfat3& F()
{
    return DetailFormInstance();
}

Rec_TestFatt2v& header()
{
    return CurrentDocumentHeader.REC;
}

QString cell(int row, int letter)
{
    return GridCellText(F().JvSg, row, DetailColumnPosition(letter));
}

QString totalsText(double x, bool blankIfZero)
{
    // Trimmed because the text is joined into longer labels and equations, where padding would
    // show.
    return FormatNumber(DocumentTotalsFormatCode, blankIfZero, x).trimmed();
}

double roundTotals(double x)
{
    // Uses the same format code as totalsText(), so that sums of rounded parts agree with the
    // figures on screen.
    return RoundByFormatCode(DocumentTotalsFormatCode, true, x);
}

void setTextColour(QWidget* w, int windowsColour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ColourFromWindowsValue(windowsColour));
    w->setPalette(p);
}

// Both ways: the withholding label ("Rit.Acc. " + amount [+ " Contr. " + contribution]).
void showWithholdingLabel(double withholding, bool blankIfZero)
{
    TFormMfat3& f = F();
    // With withholding switched off the whole label is hidden, the contribution's part included.
    const bool on = DocumentParameters.WithholdingEnabled;
    f.Label_RitAcc->setVisible(on);
    if (!on)
        return;
    QString text = QStringLiteral("Rit.Acc. ") + totalsText(withholding, blankIfZero);
    if (IsNonZero(header().TotaleContrb))
        text += QStringLiteral(" Contr. ") + totalsText(header().TotaleContrb, false);
    f.Label_RitAcc->setText(text);
}

void showExempt(double exempt)
{
    TFormMfat3& f = F();
    const bool shown = IsNonZero(exempt);
    f.Label_Esente->setVisible(shown);
    f.Label_EsenteV->setVisible(shown);
    f.Label_EsenteV->setText(totalsText(exempt, true));
}

void showDiscount(double discount)
{
    TFormMfat3& f = F();
    const bool shown = IsNonZero(discount);
    f.Label_Sconto->setVisible(shown);
    f.Label_ScontoV->setVisible(shown);
    f.Label_ScontoV->setText(totalsText(discount, true));
}

// The parts of the document's total, as the labels show them.
struct TotalParts {
    // The callers fill these by position in a braced list, so a change of order here has to be
    // made in all of them.
    double taxable = 0;
    double exempt = 0;
    double vat = 0;
    double withholding = 0;
    double deducted = 0;  // the contribution taken off the total
};

// The total as a true sum of its parts: taxable, exempt and VAT make the document's total; the
// withholding and a deducted contribution, named, take it to the net to pay. VAT in split payment is
// named beside the sum, not added.
QString totalsEquation(const TotalParts& p)
{
    const bool split = header().SplitPaymentOk;
    QStringList terms{totalsText(p.taxable, false)};
    // Each part is rounded before it is added, so the printed terms really add up to the printed
    // result. Taxable 100, exempt 10, VAT 22 and withholding 20 read "100 + 10 + 22 = 132 -
    // Rit.Acc. 20 = Netto a pagare 112". In split payment the sum stops at 110, the net is 90 and
    // the VAT follows in brackets.
    double gross = roundTotals(p.taxable);
    if (IsNonZero(p.exempt)) {
        terms << totalsText(p.exempt, true);
        gross += roundTotals(p.exempt);
    }
    if (IsNonZero(p.vat) && !split) {
        terms << totalsText(p.vat, true);
        gross += roundTotals(p.vat);
    }
    QString equation = terms.join(QStringLiteral(" + "));
    // A single term is its own total, so no result is written after it.
    if (terms.size() > 1)
        equation += QStringLiteral(" = ") + totalsText(gross, false);
    double net = gross;
    if (IsNonZero(p.withholding)) {
        equation += QStringLiteral(" - Rit.Acc. ") + totalsText(p.withholding, true);
        net -= roundTotals(p.withholding);
    }
    if (IsNonZero(p.deducted)) {
        equation += QStringLiteral(" - Contr. ") + totalsText(p.deducted, true);
        net -= roundTotals(p.deducted);
    }
    if (IsNonZero(p.withholding) || IsNonZero(p.deducted))
        equation += QStringLiteral(" = Netto a pagare ") + totalsText(net, false);
    if (IsNonZero(p.vat) && split)
        equation += QStringLiteral(" (IVA ") + totalsText(p.vat, true) + QStringLiteral(" in scissione dei pagamenti)");
    return equation;
}

void showTotalAndEquation(double total, const TotalParts& parts)
{
    TFormMfat3& f = F();
    f.Label_TotV->setText(totalsText(total, false));
    // What the total label shows is the net to pay once something is taken off.
    f.Label_Tot->setText(IsNonZero(parts.withholding) || IsNonZero(parts.deducted) ? QStringLiteral("Netto a pagare")
                                                                                   : QStringLiteral("Totale"));
    const QString equation = totalsEquation(parts);
    f.Label_Equaz->setText(equation);
    f.Label_EquazScad->setText(equation);
}

// "Calcola il totale complessivo che si avrà nella stampa": the header's own totals.
double showFullTotals()
{
    TFormMfat3& f = F();
    Rec_TestFatt2v& h = header();
    // Only an editable document is recomputed: the grid is read into the rows first, then the
    // header's totals are worked out from them. Otherwise the stored header figures are shown as
    // they are.
    if (DetailFormState.EditPermission) {
        ReadGridAndRoundings();
        RecomputeDocumentTotals();
    }
    f.Label_ImpV->setText(totalsText(h.TOT_IMPONIBILE, false));
    f.Label_IvaV->setText(totalsText(h.TOT_IMPOSTA, true));
    showExempt(h.TOT_NON_SOGG);
    DetailTotals.Taxable = h.TOT_IMPONIBILE;
    DetailTotals.Vat = h.TOT_IMPOSTA;
    DetailTotals.Exempt = h.TOT_NON_SOGG;
    showWithholdingLabel(h.TotaleRitAcc, false);

    QString weight;
    // The weight appears only if it is not zero and the articles archive has the field; the total
    // quantity follows on the same label, which is hidden when both are missing.
    if (IsNonZero(h.TotalePeso) && ArticleArchiveHasField(48))
        weight = QStringLiteral("Peso ") + FormatNumber(WeightFormatCode, false, h.TotalePeso).trimmed()
                 + QStringLiteral("   ");
    const double quantity = SumOrdinaryRowQuantities();
    if (IsNonZero(quantity))
        weight += QStringLiteral("Tot.Qtà ") + FormatNumber(QuantityFormatCode, false, quantity).trimmed();
    f.Label_PesoQta->setText(weight);
    f.Label_PesoQta->setVisible(!weight.isEmpty());

    // TOT_FATTURA already has the withholding taken off, so it is passed as the total and the
    // parts show how it came about.
    showTotalAndEquation(h.TOT_FATTURA, {h.TOT_IMPONIBILE, h.TOT_NON_SOGG, h.TOT_IMPOSTA, h.TotaleRitAcc,
                                         GetContributionToDeduct()});
    SetInstalmentBaseTotal(h.TOT_FATTURA);
    showDiscount(h.TOT_SCONTOF);
    // The result goes into the taxable box, where the exempt amount is added if the option asks
    // for it; the label above keeps the two apart.
    return h.TOT_IMPONIBILE + (ExemptVatInTaxableTotal ? h.TOT_NON_SOGG : 0);
}

// Without that option: the quick pass over the grid.
double showQuickTotals()
{
    TFormMfat3& f = F();
    const Rec_TestFatt2v& h = header();
    // Has to run before the labels are set: it fills DetailTotals and may also write the
    // contribution into the header.
    ComputeGridTotals();
    const DetailTotalsStateSet& t = DetailTotals;
    f.Label_ImpV->setText(totalsText(t.Taxable, false));
    f.Label_IvaV->setText(totalsText(t.Vat, true));
    showExempt(t.Exempt);
    showWithholdingLabel(t.Withholding, true);
    f.Label_PesoQta->hide();
    // With taxable 100, exempt 10 and withholding 20 this gives 90; VAT of 22 brings it to 112, or
    // is left out in split payment, where the customer does not pay it to the seller.
    double total = t.Taxable + t.Exempt - t.Withholding - GetContributionToDeduct();
    if (!h.SplitPaymentOk)
        total += t.Vat;
    showTotalAndEquation(total, {t.Taxable, t.Exempt, t.Vat, t.Withholding, GetContributionToDeduct()});
    SetInstalmentBaseTotal(total);
    showDiscount(t.Discount);
    return t.Taxable + (ExemptVatInTaxableTotal ? t.Exempt : 0);
}

// "Blocca i Totali": the totals are the boxes' and the header's as stored (a received invoice's are
// the file's), whatever the rows now give; the rows' amounts are still brought up to date. Neither
// way of computing runs, so that nothing of the header (the fund's amount of the quick pass) is
// worked out again over the stored figures.
double showBlockedTotals()
{
    TFormMfat3& f = F();
    const Rec_TestFatt2v& h = header();
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row)
        RecomputeRowAmount(row);
    // One flag collects the failures of all three boxes, so that a single message is reported.
    bool failed = false;
    const double taxable = ParseNumberFlag(f.Edit5_imp->text(), DocumentTotalsFormatCode, failed);
    const double vat = ParseNumberFlag(f.Edit6_iva->text(), DocumentTotalsFormatCode, failed);
    const double total = ParseNumberFlag(f.Edit7_tot->text(), DocumentTotalsFormatCode, failed);
    ReportNumericError(failed, QStringLiteral("Totali bloccati"));
    f.Label_ImpV->setText(totalsText(taxable, false));
    f.Label_IvaV->setText(totalsText(vat, true));
    showExempt(h.TOT_NON_SOGG);
    DetailTotals.Taxable = taxable;
    DetailTotals.Vat = vat;
    DetailTotals.Exempt = h.TOT_NON_SOGG;
    // The withholding comes from the header, as does the exempt amount, because only taxable, VAT
    // and total have a box.
    DetailTotals.Withholding = h.TotaleRitAcc;
    showWithholdingLabel(h.TotaleRitAcc, false);
    f.Label_PesoQta->hide();
    showTotalAndEquation(total, {taxable, h.TOT_NON_SOGG, vat, h.TotaleRitAcc, GetContributionToDeduct()});
    SetInstalmentBaseTotal(total);
    showDiscount(h.TOT_SCONTOF);
    return taxable;
}

void showTotals()
{
    TFormMfat3& f = F();
    // The block takes precedence: with both boxes ticked the stored totals are shown and nothing
    // is recomputed.
    const double taxable = f.CheckBox_BlcTot->isChecked() ? showBlockedTotals()
                           : f.CheckBox_CalTot->isChecked() ? showFullTotals()
                                                            : showQuickTotals();
    // When the totals are blocked these boxes are the source of the figures, so writing to them
    // would replace what was to be kept.
    if (!f.CheckBox_BlcTot->isChecked()) {
        f.Edit5_imp->setText(totalsText(taxable, true));
        f.Edit6_iva->setText(f.Label_IvaV->text());
        f.Edit7_tot->setText(f.Label_TotV->text());
    }
    ShowVatRoundingGrid();
    // Lowered only here, after one of the three ways has run.
    DetailGridState.TotalsOutOfDate = false;
}

}  // namespace

// The name other files use for this file's state. A reset assigns new values to the same object,
// so the reference stays valid.
DetailTotalsStateSet& DetailTotals = detailTotals;

// --- The refresh ------------------------------------------------------------------------------------------

void RefreshDetailForm(bool withTotals)
{
    TFormMfat3& f = F();
    // Nothing is refreshed, not even the totals, before the form is ready or while the cursor is
    // on the titles row.
    if (!DetailTotals.FormReady || f.JvSg->currentRow() == 0)
        return;
    // The totals come first because the credit line and the summary page read the header's
    // figures, which this step may recompute.
    if (withTotals && DetailTotals.TotalsEnabled)
        showTotals();
    RefreshArticlePanel();
    ShowCreditLine();
    if (f.PageControl1->isTabVisible(kPageRiepilogo))
        ShowSummaryPage();
    // Done last, once the labels have their final texts and visibility.
    LayoutTotalsPage();
}

void NoteDetailCellEdited(int row)
{
    if (row < 1 || !DetailFormState.EditPermission)
        return;
    // The row's own amount is renewed even if the refresh below leaves the totals out.
    RecomputeRowAmount(row);
    SetDocumentModified(true);
    RefreshDetailForm(true);
}

void AddToGridTotals(double vatCode, double value)
{
    if (IsZero(value))
        return;
    // Code 0 means exempt. Any other code counts as taxable, even one whose rate is 0: a value of
    // 50 at 22 % adds 50 to the taxable and 11 to the VAT, while with code 0 it adds 50 to the
    // exempt.
    if (vatCode != 0) {
        DetailTotals.Taxable += value;
        DetailTotals.Vat += value * GetVatCodeRatePart(vatCode) / 100;
    } else {
        DetailTotals.Exempt += value;
    }
}

void ComputeGridTotals()
{
    DetailTotalsStateSet& t = DetailTotals;
    // AddToGridTotals() accumulates into these fields, so they have to start from zero at each
    // pass.
    t.Taxable = t.Vat = t.Discount = t.Exempt = t.Withholding = 0;
    Rec_TestFatt2v& h = header();
    const bool includeVat = PricesIncludeVat();
    const int priceCode = GetPriceFormatCode();
    bool failed = false;
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        RecomputeRowAmount(row);
        const QString description = cell(row, kDescription);
        const double quantity = DetailCellNumber(row, kQuantity, QuantityFormatCode, failed);
        const double price = DetailCellNumber(row, kPrice, priceCode, failed);
        const double code = ParseNumberFlag(cell(row, kVat), PercentPlusFormatCode, failed);
        const double rate = GetVatCodeRatePart(code);
        double value = quantity * price;
        // Prices that include VAT are brought back to the net value first: 122 at 22 % becomes
        // 100.
        if (includeVat)
            value /= 1 + rate / 100;
        const double factor = DetailRowDiscountFactor(row);
        // The factor is the part that remains after the discounts. With 0.9 on a value of 100, 10
        // goes to the discount and 90 is carried on.
        t.Discount += (1 - factor) * value;
        const double v = factor * value;
        // Goods given free charge only their VAT: a value of 100 at 22 % adds 22 to the VAT and
        // nothing to the taxable.
        if (IsFreeGoodsRow(description))
            t.Vat += v * rate / 100;
        else
            AddToGridTotals(code, v);
    }
    if (IsNonZero(h.TrasportoDoc)) {
        double transport = h.TrasportoDoc;
        // A transport figure under 0.5 in absolute value is a fraction of the goods, a larger one
        // an amount: 0.05 on a taxable of 200 gives 10. At this point the taxable holds only the
        // rows, so this must precede the other expenses.
        if (std::fabs(transport) < 0.5)
            transport *= t.Taxable;
        AddToGridTotals(h.IVATRASP, transport);
    }
    // Stamp duty goes in with code 0 and so ends up among the exempt amounts.
    AddToGridTotals(0, h.SPEBOLLI);
    AddToGridTotals(h.IVAVARIE, h.SPEVARIE);
    if (IsNonZero(h.PercRitAcc)) {
        // A negative value is a fixed amount, so -50 withholds 50. A positive one is a percentage
        // of taxable plus exempt: 20 on 100 + 10 gives 22. The contribution is added only
        // afterwards and so stays out of this base.
        t.Withholding = h.PercRitAcc < 0 ? -double(h.PercRitAcc)
                                         : roundTotals(double(h.PercRitAcc) * (t.Taxable + t.Exempt) / 100);
    }
    if (h.PercContrb3 > 0) {
        // The contribution is a percentage of the taxable alone, transport and expenses included:
        // 4 % of 200 is 8. It is stored in the header, then added to the totals under its own VAT
        // code.
        h.TotaleContrb = roundTotals(std::fabs(double(h.PercContrb3)) * t.Taxable / 100);
        // A missing VAT code is filled in from the parameters and stays in the header.
        if (h.IvaContrb3 == 0)
            h.IvaContrb3 = float(DocumentParameters.ContributionVatRate);
        AddToGridTotals(h.IvaContrb3, h.TotaleContrb);
    }
    // The failures of all rows end in one message instead of one for each cell.
    ReportNumericError(failed, QStringLiteral("Quantità / Prezzo / IVA"));
}

void SetInstalmentBaseTotal(double total)
{
    // Instalments are worked out again only when the total has really moved, so a refresh that
    // leaves it unchanged does not touch them. The tolerance absorbs floating-point residues.
    const bool changed = std::fabs(total - DetailTotals.InstalmentBase) > 1e-6;
    DetailTotals.InstalmentBase = total;
    if (changed)
        ComputeInstalments(false, false);
}

void ShowSummaryValue(QLabel* caption, QLabel* value, double amount)
{
    // The enabled state also serves as a record of "not zero": ShowSummaryPage() reads it back to
    // decide on the subtotal, the withholding and the net.
    caption->setEnabled(IsNonZero(amount));
    // isHidden() is true only for a label hidden explicitly, so the value is also written while
    // its page is not on screen.
    if (!caption->isHidden())
        value->setText(totalsText(amount, true));
}

void ShowSummaryVatRow(QLabel* rate, QLabel* taxable, QLabel* tax, int bucket)
{
    if (bucket < 1 || bucket > 4)
        return;
    const Rec_TestFatt2v& h = header();
    const std::size_t i = std::size_t(bucket - 1);
    // A bucket with code 0 is still shown if it has an amount, since exempt goods have no rate;
    // one with neither code nor amount is unused.
    const bool shown = h.ALQ_IVA[i] != 0 || IsNonZero(h.TOTALI_IMP[i]);
    for (QLabel* l : {rate, taxable, tax})
        l->setVisible(shown);
    rate->setText(shown ? GetVatCodeLabel(h.ALQ_IVA[i]) : QString());
    taxable->setText(shown ? totalsText(h.TOTALI_IMP[i], true) : QString());
    tax->setText(shown ? totalsText(GetVatBucketTaxWithCentFix(bucket), true) : QString());
}

QString FormatSignedAmount(bool blankIfZero, double amount)
{
    const QString text = totalsText(amount, blankIfZero);
    // The plus sign is added only to amounts clearly above zero: 50 gives "+50", a negative amount
    // keeps its minus and a zero gets no sign.
    if (text.isEmpty() || amount <= 0 || IsZero(amount))
        return text;
    return QLatin1Char('+') + text;
}

QString FormatPackagesTotal()
{
    bool failed = false;
    double sum = 0;
    // The decimals follow the document kind, as the column may hold delivered quantities instead
    // of packages.
    const int code = GetPackagesDecimalsForKind();
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row)
        sum += ParseNumberFlag(cell(row, kPackages), code, failed);
    ReportNumericError(failed, QStringLiteral("Numero ") + (IsOrderWithDelivered() ? QStringLiteral("Consegnato")
                                                                                : QStringLiteral("Colli")));
    return FormatNumber(code, false, sum).trimmed();
}

void ShowCreditLine()
{
    TFormMfat3& f = F();
    const Rec_TestFatt2v& h = header();
    const int kind = CurrentDocumentKind;
    double a = 0;
    // The document's own total counts only for kinds 1 and 5 with the lowest bit of ScaricatoMag
    // clear; a credit note counts with the opposite sign. In the other cases the line shows the
    // party's figures alone.
    if ((kind == 1 || kind == 5) && (h.ScaricatoMag & 1) == 0)
        a = h.NotaCreditoOk ? -h.TOT_FATTURA : h.TOT_FATTURA;
    double s = GetStatementSign();
    // The sign is turned for purchases, where a balance on the same side means the opposite for
    // the party.
    if (IsPurchaseDocument())
        s = -s;
    const double limit = PartySession.PartyCreditLimit;
    const double balance = PartySession.PartyBalance;
    double remaining = 0;
    QStringList parts;
    if (IsNonZero(limit)) {
        // With sign 1, limit 1000, balance -300 and a document of 200 the line reads "Fido: 1000
        // -300 -200 =+500".
        remaining = balance * s + limit - a;
        parts << QStringLiteral("Fido: ") + totalsText(limit, false) << FormatSignedAmount(true, balance * s)
              << FormatSignedAmount(true, -a);
    } else {
        // Without a limit the balance keeps its own sign and the document is turned to match it.
        // With sign -1, balance 300 and a document of 200 the line reads "Saldo: +300 +200 =+500".
        remaining = balance - a * s;
        parts << QStringLiteral("Saldo: ") + FormatSignedAmount(false, balance) << FormatSignedAmount(true, -a * s);
    }
    // The result is written only when at least two figures differ from zero; with one it would
    // merely repeat it.
    const int nonZero = int(IsNonZero(a)) + int(IsNonZero(limit)) + int(IsNonZero(balance));
    if (nonZero > 1)
        parts << QLatin1Char('=') + FormatSignedAmount(false, remaining);
    // Zero amounts left empty strings in the list, which would become double spaces in the joined
    // text.
    parts.removeAll(QString());
    const QString text = parts.join(QLatin1Char(' '));
    f.Label_Fido->setText(text);
    // A tiny negative residue of the subtraction does not count as exceeding.
    const bool over = remaining < 0 && !IsZero(remaining);
    setTextColour(f.Label_Fido, over ? kRed : kGreen);
    if (over && IsNonZero(limit) && WarnOnCreditLimitExceeded && !PartySession.CreditLimitWarned) {
        // Set before the message is shown, so that a refresh in the meantime cannot bring it up a
        // second time.
        PartySession.CreditLimitWarned = true;
        bool showAgain = true;
        ShowWarningWithOptionText(QStringLiteral("Si è andati oltre il Fido concesso"), QLatin1Char('\n') + text,
                                  showAgain);
        if (!showAgain) {
            // The choice not to be warned again is permanent: the parameters are loaded, changed
            // and saved in one go.
            LoadSystemParameters();
            WarnOnCreditLimitExceeded = false;
            SaveSystemParameters();
        }
    }
}

void ShowSummaryPage()
{
    TFormMfat3& f = F();
    TFormMfat1& hf = HeaderFormInstance();
    const Rec_TestFatt2v& h = header();
    auto caption = [&f](int item) { return f.SummaryCaptions[std::size_t(item)]; };
    auto show = [&f](int item, double amount) {
        ShowSummaryValue(f.SummaryCaptions[std::size_t(item)], f.SummaryValues[std::size_t(item)], amount);
    };
    auto copyCaption = [&](int item, const QLabel* from) {
        // A blank label on the header form leaves the summary's own caption in place.
        if (!from->text().trimmed().isEmpty())
            caption(item)->setText(from->text());
    };
    copyCaption(kSummaryTransport, hf.Label12_Trasp);
    copyCaption(kSummaryExpenses, hf.Label14_Spese);
    copyCaption(kSummaryStampDuty, hf.Label16_Bolli);

    // A contribution subject to VAT is already inside the taxable total. With 208 of which 8 is
    // contribution, the page shows 200 as taxable, 8 as contribution and 208 as subtotal;
    // otherwise the subtotal is 0.
    const bool contributionVat = IsNonZero(h.TotaleContrb) && h.IvaContrb3 != 0;
    show(kSummaryTaxable, contributionVat ? h.TOT_IMPONIBILE - h.TotaleContrb : h.TOT_IMPONIBILE);
    show(kSummarySubtotal, contributionVat ? h.TOT_IMPONIBILE : 0);
    show(kSummaryContribution, h.TotaleContrb);
    QString contributionCaption = hf.Label23_Contr3->text();
    // The caption's own percent sign is removed because the rate and a new sign are appended.
    contributionCaption.remove(QLatin1Char('%'));
    caption(kSummaryContribution)
        ->setText(contributionCaption.trimmed() + QLatin1Char(' ')
                  + FormatNumber(PercentPlusFormatCode, false, std::fabs(double(h.PercContrb3))).trimmed()
                  + QLatin1Char('%'));
    caption(kSummarySubtotal)->setVisible(caption(kSummarySubtotal)->isEnabled());
    f.SummaryValues[kSummarySubtotal]->setVisible(caption(kSummarySubtotal)->isEnabled());
    show(kSummaryVat, h.TOT_IMPOSTA);
    show(kSummaryExempt, h.TOT_NON_SOGG);
    // The withholding is added back to show the document's total before deductions: 112 to pay
    // plus 20 withheld gives 132.
    show(kSummaryTotal, h.TOT_FATTURA + h.TotaleRitAcc);
    show(kSummaryWithholding, h.TotaleRitAcc);
    if (caption(kSummaryWithholding)->isEnabled()) {
        caption(kSummaryWithholding)
            ->setText(hf.Label24_RitAc->text().trimmed() + QLatin1Char(' ')
                      + FormatNumber(PercentPlusFormatCode, false, double(h.PercRitAcc)).trimmed() + QLatin1Char('%'));
        show(kSummaryToPay, h.TOT_FATTURA);
    } else {
        // Without withholding the amount to pay would equal the total, so it is left blank.
        show(kSummaryToPay, 0);
    }
    show(kSummaryTransport, double(h.TotTrasportoDoc));
    show(kSummaryExpenses, h.SPEVARIE);
    show(kSummaryStampDuty, h.SPEBOLLI);
    // The stamp duty is taken out and the advances are added back. Taxable 200, exempt 12, stamp
    // duty 2 and no advances give 210; a discount of 20 then makes the gross 230.
    const double net = h.TOT_IMPONIBILE + h.TOT_NON_SOGG - h.SPEBOLLI + h.TotaleAcconti;
    show(kSummaryGross, net + h.TOT_SCONTOF);
    show(kSummaryDiscount, h.TOT_SCONTOF);
    // Without a discount the net would repeat the gross, so it is blanked. This reads the state
    // set by the discount's line just above, which must come first.
    show(kSummaryNet, caption(kSummaryDiscount)->isEnabled() ? net : 0);
    show(kSummaryGoods, h.TotaleMerce);
    // Buckets count from 1, while the label rows and the header's arrays count from 0.
    for (int b = 1; b <= 4; ++b) {
        const auto& row = f.SummaryVatRows[std::size_t(b - 1)];
        ShowSummaryVatRow(row[0], row[1], row[2], b);
    }
}

}  // namespace zel
