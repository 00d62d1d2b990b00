/*
 * Works out commissions for the documents of the summary, posts agent commissions and counts
 * packages. CalculateSummaryCommissions only fills grid cells: for each row it picks a base and a
 * percentage, the latter from a fixed rate, the party or agent record, the document's rows or a
 * grid column. The posting path is separate: CalculateAgentCommissionsForSummary calls
 * CalculateAgentCommissionForRow once per document, and that calls PostRowAgentCommission. Both
 * paths load each document into the global CurrentDocumentHeader and CurrentDocumentRows, so
 * results must be used before the next row is read, and FreeDetailRows is called at the end.
 */
#include "docflow/summary_commissions.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "docflow/collection_posting.h"
#include "docflow/summary_checks.h"
#include "documents/agent_commission.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"

#include <QDate>
#include <QSet>

#include <cmath>

namespace zel {

namespace {

constexpr int kMinimumPriceFormatCode = 17;
constexpr int kPackagesFormatCode = 17;

QString Cell(const DocumentSummary& summary, int row, SummaryRole role)
{
    return summary.Grid.cell(row, summary.Layout, role);
}

// Empty is zero; other texts that are not numbers raise the flag.
double ReadNumber(const QString& text, int code, bool& error)
{
    if (IsBlank(text))
        return 0;
    return ParseNumberFlag(text.trimmed(), code, error);
}

// Scans the whole archive and returns the first element whose code matches, ignoring case. Null
// means no archive, no code, no code field or no match. The pointer leads into customers->Elements
// and is not the caller's to free.
ELEM* FindCustomerByCode(RecArchivio* customers, const QString& code)
{
    if (!customers || code.isEmpty())
        return nullptr;
    const int field = GetPredefinedFieldNumber(customers, FieldRole::PartyCode);
    if (field < 1)
        return nullptr;
    for (ELEM& e : customers->Elements)
        if (GetElementFieldValueTrim(customers, &e, field).compare(code, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

}  // namespace

QStringList SummaryCommissionMethodNames(int kind, int agentChoice)
{
    // The position in this list is the Method number that CalculateSummaryCommissions tests, from
    // 0 for the fixed rate to 4 for the documents, so the order must not change.
    return {QStringLiteral("fissa"),
            IsPurchaseDocumentKind(kind) ? QStringLiteral("sui fornitori") : QStringLiteral("sui clienti"),
            QStringLiteral("sui prodotti"),
            agentChoice == 1 ? QStringLiteral("dei sub-agenti") : QStringLiteral("degli agenti"),
            QStringLiteral("sui documenti")};
}

// Each miss returns 0, so the caller goes on with a commission of 0 for that row. numericError is
// raised only for a percentage that is filled in but cannot be read.
double GetPartyCommissionPercent(const DocumentSummary& summary, int row, bool showErrors, bool agentMode,
                                 int agentChoice, bool& numericError)
{
    if (!ReadSummaryRowDocument(summary, row))
        return 0;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const bool sales = !IsPurchaseDocumentKind(summary.Kind);
    const bool sub = agentChoice == 1;
    RecArchivio* archive = sales || agentMode ? CustomersArchive.get() : SuppliersArchive.get();
    ELEM* element = nullptr;
    if (agentMode) {
        // Entry 4 of RISPOSTE3 names the sub-agent and entry 3 the agent; the first word of the
        // text is the code to look up.
        const QString code = FirstWordOf(h.RISPOSTE3[sub ? 4 : 3].trimmed());
        // A document without an agent has no commission to compute.
        if (code.isEmpty())
            return 0;
        element = FindCustomerByCode(archive, code);
        if (!element) {
            if (showErrors)
                ShowError(QStringLiteral("Codice ") + (sub ? QStringLiteral("Sub-Agente") : QStringLiteral("Agente"))
                          + QStringLiteral(" [") + code + u']' + QStringLiteral(" non trovato"));
            return 0;
        }
    } else {
        // A missing or empty archive leaves element null and so ends in the same message as an
        // unknown party.
        if (archive && !archive->Elements.empty())
            element = FindPartyForDocument(archive, h.NOMECLIFATT, false);
        if (!element) {
            if (showErrors)
                ShowError(u'"' + h.DestFattNom1 + u'"' + QStringLiteral(" non trovato"));
            return 0;
        }
    }
    // The agent is a customer: its own fields hold the percentages, whatever the document's side.
    int role;
    if (sales || agentMode)
        role = sub ? FieldRole::CustomerSubAgentCommission : FieldRole::CustomerAgentCommission;
    else
        role = sub ? FieldRole::SupplierSubAgentCommission : FieldRole::SupplierAgentCommission;
    return ReadNumber(GetElementPredefinedValueTrim(archive, element, role), PercentPlusFormatCode, numericError);
}

// Returns one effective percentage for the whole document, not an amount: the commissions of the
// rows are summed and divided by the taxable total. Rows of 100 at 10% and 100 at 5% give 10 + 5 =
// 15, which on a taxable total of 200 is 7.5%. The caller multiplies its own base by this, so it
// also works on a base reduced to the collected share.
double GetRowsCommissionPercent(const DocumentSummary& summary, int row, bool productsMode, double rate,
                                int agentChoice, bool margin, bool& numericError)
{
    if (!ReadSummaryRowDocument(summary, row, true))
        return 0;
    const bool withoutVat = PricesIncludeVat();
    double sum = 0;
    for (ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc) {
        const Rec_DettFatt2v& d = r->REC;
        // Free goods earn nothing, whatever rate applies.
        if (IsFreeGoodsRow(d.DSCR))
            continue;
        double amount = d.QTA1 * d.PRZ * GetDiscountFactor(d.SC1, d.SC2, d.SC_3);
        ELEM* article = productsMode || margin ? GetRowArticle(r) : nullptr;
        double rowRate = rate;
        if (productsMode) {
            // In products mode the rate passed in is ignored; a row without an article gets 0 and
            // adds nothing.
            rowRate = 0;
            if (article) {
                // A flag of its own tells whether this row's rate is bad, since numericError may
                // already be set by an earlier one. The bad row is skipped and the rest still
                // count.
                bool error = false;
                rowRate = ReadNumber(
                    GetElementPredefinedValueTrim(ArticlesArchive.get(), article,
                                                  agentChoice == 1 ? FieldRole::ArticleSubAgentCommission
                                                                   : FieldRole::ArticleAgentCommission),
                    PercentPlusFormatCode, error);
                if (error) {
                    numericError = true;
                    continue;
                }
            }
        }
        // Tested before the margin is taken, so a row without value does not bring in a negative
        // margin.
        if (IsZero(amount))
            continue;
        // The commission is due only on what exceeds the minimum price. 10 pieces at 20 with a
        // discount factor of 0.9 give 180; a minimum of 12 takes off 120 and leaves 60. Without an
        // article the minimum is 0 and the full amount counts.
        if (margin) {
            double minimum = 0;
            if (article)
                minimum = ReadNumber(
                    GetElementPredefinedValueTrim(ArticlesArchive.get(), article, FieldRole::ArticleMinimumPrice),
                    kMinimumPriceFormatCode, numericError);
            // The minimum is then a percentage of the row's price: 60 on a price of 20 gives 12.
            if (MinimumPriceAsPercent)
                minimum = d.PRZ * minimum / 100;
            amount -= d.QTA1 * minimum;
        }
        // Comes after the minimum is taken off, so price and minimum get the same VAT treatment.
        amount = ApplyPercentIfFlag(withoutVat, amount, d.IVA3);
        sum += rowRate / 100 * amount;
    }
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const double taxable = ExemptVatInTaxableTotal ? h.TOT_IMPONIBILE + h.TOT_NON_SOGG : h.TOT_IMPONIBILE;
    // The divisor is the first argument. Both values are made positive, so the sign of the
    // commission comes from the caller's base.
    return DivideOrZero(std::fabs(taxable), std::fabs(sum)) * 100;
}

SummaryCommissionResult CalculateSummaryCommissions(DocumentSummary& summary, const SummaryCommissionChoices& c,
                                                    bool showErrors)
{
    SummaryCommissionResult result;
    // Refers to the flag inside the result: an unreadable number in one row does not stop the loop
    // and is reported once, after the last row.
    bool& error = result.NumericError;
    double fixed = 0;
    if (c.Method == 0) {
        fixed = ReadNumber(c.FixedRate, PercentPlusFormatCode, error);
        if (IsZero(fixed)) {
            if (showErrors)
                ShowError(QStringLiteral("Inserire prima del calcolo la percentuale di provvigione"));
            return result;
        }
    }
    if (c.Method == 4 && c.Question < 1) {
        if (showErrors)
            ShowError(QStringLiteral("Indicare prima la riga dei dati aggiuntivi della testata documento che contiene "
                                     "la percentuale della provvigione"));
        return result;
    }
    const SummaryLayout& l = summary.Layout;
    // Stays -1 when the chosen question has no column in the grid; the rate is then 0 for each
    // row.
    int rateColumn = -1;
    if (c.Method == 4)
        for (size_t i = 0; i < l.Flags.Questions.size() && i < l.QuestionColumns.size(); ++i)
            if (l.Flags.Questions[i] == c.Question)
                rateColumn = l.QuestionColumns[i];
    // The base on the collected share only where collections are shown; the option is hidden elsewhere.
    const bool onCollected = c.OnCollected && l.Collection;
    // Working from the rows leaves out charges that are only in the document total. With goods of
    // 100 at 10% and a taxable total of 110 the rate becomes about 9.09%, and the commission on
    // 110 is again 10.
    const bool rowsBased = c.Method == 2 || c.Margin || (!c.Margin && c.ExcludeExpenses);

    const int code = DocumentTotalsFormatCode;
    const int last = FindLastSummaryRow(summary);
    SummaryGrid& g = summary.Grid;
    for (int r = 1; r <= last; ++r) {
        if (Cell(summary, r, SummaryRole::Doc).trimmed().isEmpty())
            continue;
        double base = ReadNumber(Cell(summary, r, SummaryRole::Taxable), code, error);
        // Reduces the taxable amount to the share already collected: taxable 100, total 122 and
        // collected 61 give 100 * 61 / 122 = 50.
        if (onCollected)
            base = DivideOrZero(ReadNumber(Cell(summary, r, SummaryRole::Total), code, error),
                                base * ReadNumber(Cell(summary, r, SummaryRole::Collected), code, error));
        double rate = c.Method == 0 ? fixed : 0;
        double commission = 0;
        // With a base of zero no document is read; the cells are still written, with a commission
        // of 0.
        if (IsNonZero(base)) {
            if (c.Method == 1 || c.Method == 3)
                rate = GetPartyCommissionPercent(summary, r, showErrors, c.Method == 3, c.AgentChoice, error);
            // Must follow the party or agent lookup, whose percentage goes in as the rate of each
            // row and comes back as the effective one.
            if (rowsBased)
                rate = GetRowsCommissionPercent(summary, r, c.Method == 2, rate, c.AgentChoice, c.Margin, error);
            if (c.Method == 4)
                rate = rateColumn > 0 ? ReadNumber(g.at(r, rateColumn), PercentPlusFormatCode, error) : 0;
            commission = base * rate / 100;
        }
        g.set(r, l, SummaryRole::CommissionPercent, FormatNumber(PercentPlusFormatCode, true, rate));
        g.set(r, l, SummaryRole::Commission, RoundAndFormatNumber(commission, code, true));
        result.Total += commission;
    }
    FreeDetailRows();
    const QString total = FormatNumber(code, true, result.Total);
    result.TotalText = total.isEmpty() ? QString() : QStringLiteral("Totale Provvigione ") + u' ' + total;
    result.Done = true;
    ReportNumericError(error, QString());
    return result;
}

QString PostRowAgentCommission(double factor)
{
    int day = TodayDay, month = TodayMonth, year = TodayYear;
    // Falls back on the system date when the program's own working date is not set.
    if (year <= 0) {
        const QDate today = QDate::currentDate();
        day = today.day();
        month = today.month();
        year = today.year();
    }
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const QString prefix = QStringLiteral("Cl:") + h.DestFattNom1;
    // Built from the current document, so the caller must have read the row's document first.
    const QString reference = QString(GetDocumentKindLetter()) + u'.' + GetDocumentNumberText();
    const QString note = QStringLiteral("-Registrato Manualmente");
    // The sub-agent's and the agent's as one run with its record: a kill between them never leaves
    // one posted to be posted again by the next calculation.
    return PostRecordedAgentCommissions(day, month, year, prefix, reference, note, factor,
                                        QStringLiteral("Il calcolo provvigione del documento ") + reference);
}

// noQuestions works both ways: when true it skips the confirmation and the closing message, and
// the answer "all" sets it for the caller's next rows. The question about the part payment is
// asked in either case. The result is true only when something was posted.
bool CalculateAgentCommissionForRow(DocumentSummary& summary, int row, bool& noQuestions)
{
    const QString number = Cell(summary, row, SummaryRole::Doc).trimmed();
    if (summary.Grouped || number.toInt() <= 0)
        return false;
    if (!noQuestions) {
        const int answer = AskQuestionDialog(QStringLiteral("Calcolo Provvigione Agenti"),
                                             QStringLiteral("Confermi il calcolo della provvigione sul documento N. ")
                                                 + number,
                                             true, false);
        if (answer == kAnswerAll)
            noQuestions = true;
        else if (answer != kAnswerYes)
            return false;
    }
    if (!ReadSummaryRowDocument(summary, row, true)) {
        FreeDetailRows();
        return false;
    }
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    double factor = 1;
    // Asked only when part of the total is collected. With 400 collected out of 1000 the factor is
    // 0.4; in the other cases, or on a no, it stays 1 and the whole commission is posted.
    if (IsNonZero(h.ImpIncasso) && IsNonZero(std::fabs(h.TOT_FATTURA) - std::fabs(h.ImpIncasso))
        && AskYesNo(QStringLiteral("Vuoi il calcolo delle provvigioni sull’acconto"))) {
        const double s = h.NotaCreditoOk ? -1.0 : 1.0;
        factor = DivideOrZero(s * h.TOT_FATTURA, h.ImpIncasso);
    }
    const QString text = PostRowAgentCommission(factor);
    if (!noQuestions) {
        if (text.isEmpty())
            ShowInfo(QStringLiteral("Nessuna provvigione liquidata"));
        else
            ShowInfoWithDetail(QStringLiteral("Riepilogo provvigione calcolata: "), QStringLiteral("\r\n") + text);
    }
    FreeDetailRows();
    return !text.isEmpty();
}

int CalculateAgentCommissionsForSummary(DocumentSummary& summary)
{
    // A refusal gives -1, which a caller can tell from 0, where nothing was posted.
    if (!AskYesNo(QStringLiteral("Confermi il calcolo della provvigione su tutti i documenti contenuti nel riepilogo")))
        return -1;
    int count = 0;
    const int last = FindLastSummaryRow(summary);
    // With one row per VAT rate a document has several rows: its commission is posted once.
    QSet<QString> done;
    for (int r = 1; r <= last; ++r) {
        // Number, series and year together identify a document, since the same number can return
        // in another series or year.
        const QString document = Cell(summary, r, SummaryRole::Doc).trimmed() + u'/'
                                 + Cell(summary, r, SummaryRole::Series).trimmed() + u'/'
                                 + QString::number(YearOfDateText(Cell(summary, r, SummaryRole::Date)));
        if (done.contains(document))
            continue;
        // Marked before the calculation, so a document that posts nothing is not tried again on
        // its other rows.
        done.insert(document);
        bool silent = true;
        if (CalculateAgentCommissionForRow(summary, r, silent))
            ++count;
    }
    if (count > 0)
        ShowInfo(QStringLiteral("Provvigione calcolata su: ") + QString::number(count) + QStringLiteral(" doc."));
    else
        ShowInfo(QStringLiteral("Nessuna provvigione liquidata"));
    return count;
}

SummaryPackageResult CountSummaryPackages(DocumentSummary& summary)
{
    SummaryPackageResult result;
    const int last = FindLastSummaryRow(summary);
    for (int r = 1; r <= last; ++r) {
        if (Cell(summary, r, SummaryRole::Doc).trimmed().isEmpty())
            continue;
        QString text;
        // A document that cannot be read gets an empty cell, which also clears an earlier count,
        // and adds nothing to the total.
        if (ReadSummaryRowDocument(summary, r, true)) {
            const double packages = SumRowPackages(CurrentDocumentRows.head());
            text = FormatNumber(kPackagesFormatCode, true, packages);
            result.Total += packages;
        }
        summary.Grid.set(r, summary.Layout, SummaryRole::Packages, text);
    }
    FreeDetailRows();
    const QString total = FormatNumber(kPackagesFormatCode, true, result.Total);
    result.TotalText = total.isEmpty() ? QString() : QStringLiteral("Totale colli ") + u' ' + total;
    return result;
}

}  // namespace zel
