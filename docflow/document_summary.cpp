/*
 * Builds the document summary as a grid of formatted texts, then derives filters, totals and
 * period analysis from those texts. BuildSummaryColumns fixes which column each role takes;
 * LoadSummaryRows walks series, years and listed documents, decodes each header into the shared
 * CurrentDocumentHeader and has FillSummaryRow write the cells. The later steps read the grid back
 * rather than the headers, so the layout must exist before the rows, and the rows before
 * ApplyConaiRowFilter and ComputeSummaryTotals. FormatSummaryTotals and BuildSummaryAnalysis then
 * turn the totals into captions and period series.
 */
#include "docflow/document_summary.h"

#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"
#include "edocs/einvoice_phase_summary.h"
#include "documents/document_parameters.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Kinds 1 and 5 are the ones with collection or payment columns, so this test also decides whether
// the collection filter and the D-/I- type prefixes apply.
bool IsInvoiceKind(int kind)
{
    return kind == 1 || kind == 5;
}

QString NumberTextTitle(int kind)
{
    switch (kind) {
    case 1: case 5: return QStringLiteral("Fatt");
    case 2: case 6: return QStringLiteral("Ddt");
    case 3: case 7: return QStringLiteral("Ord");
    default: return QStringLiteral("Prev");
    }
}

// This title doubles as the cell text: FillSummaryRow copies the heading into marked rows. An
// empty title would make every marked row read as open in IsSummaryRowOpen and
// ComputeSummaryTotals.
QString MarkATitle(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Inc");
    case 2: case 6: return QStringLiteral("Tr");
    case 3: case 7: return QStringLiteral("Ev");
    case 4: return QStringLiteral("Cf");
    default: return QStringLiteral("Pag");
    }
}

QString MarkBTitle(int kind)
{
    switch (kind) {
    case 1: case 5: return QStringLiteral("Cnt");
    case 2: case 6: return QStringLiteral("Sc");
    default: return QStringLiteral("Tr");
    }
}

// One column before any custom order is applied. A question number above 0 sends the column to
// QuestionColumns, and its role is then ignored.
struct DefaultColumn {
    SummaryRole role;
    QString title;
    int question = 0;  // 1..33 for a question column
};

// The order of the add calls is the numbering that a custom order refers to: the first column is
// default number 1. Inserting or moving a call shifts the numbers after it, and so changes the
// meaning of column orders made before. Optional blocks shift them too, depending on the flags.
std::vector<DefaultColumn> DefaultColumns(const SummaryColumnFlags& f, bool collection, bool destination)
{
    std::vector<DefaultColumn> c;
    const auto add = [&c](SummaryRole role, const QString& title) { c.push_back({role, title, 0}); };
    const bool purchase = f.Kind >= 5 && f.Kind <= 7;
    add(SummaryRole::Doc, QStringLiteral("Doc."));
    add(SummaryRole::Date, QStringLiteral("Data"));
    add(SummaryRole::NumberText, NumberTextTitle(f.Kind));
    add(SummaryRole::State, f.ProductionOrder ? QStringLiteral("In")
                            : f.Phases        ? QStringLiteral("Fase")
                                              : QStringLiteral("St"));
    add(SummaryRole::MarkA, MarkATitle(f.Kind));
    add(SummaryRole::MarkB, MarkBTitle(f.Kind));
    add(SummaryRole::Name, QStringLiteral("Nome"));
    add(SummaryRole::Taxable, QStringLiteral("Imponibile"));
    add(SummaryRole::Tax, QStringLiteral("Imposta"));
    add(SummaryRole::Total, QStringLiteral("Totale"));
    if (destination) {
        add(SummaryRole::DestName, QStringLiteral("Nome Dest. Merce"));
        add(SummaryRole::DestAddress, QStringLiteral("Ind. Dest. Merce"));
        add(SummaryRole::DestTown, QStringLiteral("Città Dest. Merce"));
    }
    add(SummaryRole::VatNumber, QStringLiteral("Partita IVA"));
    add(SummaryRole::TaxCode, QStringLiteral("Codice Fiscale"));
    add(SummaryRole::Town, QStringLiteral("Città"));
    // Modes 3 and 6 show phases and electronic files in the place where the other modes show the
    // extra questions.
    if (f.Mode == 3 || f.Mode == 6) {
        add(SummaryRole::Phases, QStringLiteral("Fasi"));
        add(SummaryRole::EDocument, purchase ? QString() : QStringLiteral("Documento Elettronico"));
        add(SummaryRole::EPreserve, QStringLiteral("Documento da Conservare"));
    } else {
        for (size_t i = 0; i < f.QuestionLabels.size(); ++i)
            c.push_back({SummaryRole::Count, f.QuestionLabels[i], i < f.Questions.size() ? f.Questions[i] : 0});
    }
    add(SummaryRole::DocType, QStringLiteral("Tipo Doc."));
    if (collection) {
        add(SummaryRole::Collection, purchase ? QStringLiteral("Pagamento") : QStringLiteral("Incasso"));
        add(SummaryRole::CollectionDate, QStringLiteral("data"));
        add(SummaryRole::Collected, QStringLiteral("Incassato"));
        add(SummaryRole::ToCollect, purchase ? QStringLiteral("da Pagare") : QStringLiteral("da Incassare"));
        add(SummaryRole::Progressive, QStringLiteral("Progressivo"));
    } else if (f.Kind == 3 || f.Kind == 4) {
        add(SummaryRole::Delivery, f.Kind == 3 ? QStringLiteral("Consegna") : QStringLiteral("Validità"));
    }
    if (f.Withholding) {
        add(SummaryRole::Withholding, QStringLiteral("Rit.Acc."));
        add(SummaryRole::Contribution, QStringLiteral("Contrib."));
    }
    add(SummaryRole::Weight, QStringLiteral("Peso"));
    // Withholding excludes CONAI, and the exemption columns need CONAI. BuildSummaryColumns
    // applies the same rule to the layout flags; the two must agree, or flags would promise
    // columns that do not exist.
    const bool conai = f.Conai && !f.Withholding;
    const bool exemption = conai && f.ConaiExemption;
    if (exemption) {
        add(SummaryRole::ConaiPercent, QStringLiteral("% Es.CONAI"));
        add(SummaryRole::ConaiExemptWeight, QStringLiteral("Peso Es.CONAI"));
        add(SummaryRole::ConaiSubjectWeight, QStringLiteral("Peso Ass.CONAI"));
        add(SummaryRole::ConaiTotal, QStringLiteral("Tot. CONAI"));
        add(SummaryRole::ConaiExempt, QStringLiteral("CONAI Esente"));
    }
    if (conai)
        add(SummaryRole::Conai, exemption ? QStringLiteral("CONAI Contr.") : QStringLiteral("CONAI"));
    add(SummaryRole::Gifts, QStringLiteral("Omaggi"));
    add(SummaryRole::Instalments, QStringLiteral("Scadenze"));
    add(SummaryRole::UserIns, QStringLiteral("Ins.Utente"));
    add(SummaryRole::UserMod, QStringLiteral("Mod.Utente"));
    add(SummaryRole::Series, QStringLiteral("/B"));
    add(SummaryRole::NumberYear, QStringLiteral("N/anno"));
    if (f.PerRate)
        add(SummaryRole::Rate, QStringLiteral("IVA"));
    add(SummaryRole::Address, QStringLiteral("Indirizzo"));
    add(SummaryRole::PostCode, QStringLiteral("CAP"));
    add(SummaryRole::Province, QStringLiteral("Pr"));
    add(SummaryRole::Zone, QStringLiteral("Zona"));
    add(SummaryRole::CommissionPercent, QStringLiteral("Pr.%"));
    add(SummaryRole::Commission, QStringLiteral("Provvigione"));
    add(SummaryRole::Packages, QStringLiteral("Colli"));
    return c;
}

QString FormatTotal(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

QString FormatWeight(double x)
{
    return FormatNumber(QuantityFormatCode, true, x);
}

// Empty cells count as zero; other texts that are not numbers raise the flag.
double ParseCell(const QString& text, int code, bool& error)
{
    if (IsBlank(text))
        return 0;
    return ParseNumberFlag(text, code, error);
}

}  // namespace

// --- Columns -------------------------------------------------------------------------------------------

SummaryLayout BuildSummaryColumns(const SummaryColumnFlags& flags, const std::vector<int>& customOrder)
{
    // Places the default columns, moved by the custom order if there is one, and records for each
    // role the position it ended up in. Everything else finds its cells through that map, never by
    // a fixed number.
    SummaryLayout layout;
    layout.Flags = flags;
    layout.Collection = IsInvoiceKind(flags.Kind);
    layout.Destination = flags.Kind != 5 && flags.Kind != 6 && flags.Mode != 3 && flags.Mode != 6;
    // The flags are normalised here because the row, filter and totals code tests the layout's
    // copy, not the caller's original.
    layout.Flags.Conai = flags.Conai && !flags.Withholding;
    layout.Flags.ConaiExemption = layout.Flags.Conai && flags.ConaiExemption;
    const std::vector<DefaultColumn> columns = DefaultColumns(flags, layout.Collection, layout.Destination);
    // One more than the data columns, since column 0 holds the row number.
    const int count = int(columns.size()) + 1;
    layout.ColumnCount = count;
    // A role left at -1 has no column in this layout. The grid's cell and set accept only columns
    // above 0, so callers may use absent roles without testing first.
    layout.Roles.fill(-1);
    layout.Titles = QStringList(count, QString());
    layout.DefaultNumbers.assign(size_t(count), 0);
    layout.Titles[0] = QStringLiteral("N.");
    for (int d = 1; d < count; ++d) {
        int position = d;
        // The custom order lists default numbers in display order. With {3, 1, 2}, default column
        // 3 goes to position 1, column 1 to position 2 and column 2 to position 3. A number not in
        // the list, or whose place falls beyond the last column, keeps its default position.
        // Columns keep separate positions when the list is a permutation of 1 to count - 1.
        if (!customOrder.empty()) {
            const auto found = std::find(customOrder.begin(), customOrder.end(), d);
            if (found != customOrder.end()) {
                const int place = int(found - customOrder.begin()) + 1;
                if (place < count)
                    position = place;
            }
        }
        const DefaultColumn& column = columns[size_t(d - 1)];
        layout.Titles[position] = column.title;
        layout.DefaultNumbers[size_t(position)] = d;
        if (column.question > 0)
            layout.QuestionColumns.push_back(position);
        else
            layout.Roles[size_t(column.role)] = position;
    }
    return layout;
}

SummaryColumnFlags CurrentSummaryColumnFlags(int kind, int mode, bool perRate)
{
    // Takes the flags from the current document parameters, so a layout built earlier does not
    // follow a later change of the parameters until it is built again.
    SummaryColumnFlags f;
    f.Kind = kind;
    f.Mode = mode;
    f.PerRate = perRate;
    f.Withholding = DocumentParameters.WithholdingEnabled;
    f.Conai = IsConaiByWeight();
    f.ConaiExemption = IsConaiExemptionAvailable();
    f.ProductionOrder = IsOrderInProductionMode();
    f.Phases = DocumentParameters.ProcessingPhases;
    if (mode != 3 && mode != 6) {
        // GetQuestionAtPosition is asked by position, so the order is rebuilt before the loop.
        // Question numbers start at 1, hence the q - 1 when reading the label.
        BuildQuestionOrder(true);
        for (int p = 1; p <= QuestionOrder.count; ++p) {
            const int q = GetQuestionAtPosition(p);
            f.Questions.push_back(q);
            f.QuestionLabels.push_back(DocumentParameters.ExtraDataQuestion[size_t(q - 1)]);
        }
    }
    return f;
}

// --- Grid ----------------------------------------------------------------------------------------------

void SummaryGrid::reset(int rows, int columns)
{
    Rows = rows;
    Columns = columns;
    // Cells are stored row by row, row r starting at r * Columns. Earlier contents are dropped.
    Cells.assign(size_t(rows) * size_t(columns), QString());
}

void SummaryGrid::grow(int rows)
{
    if (rows <= Rows)
        return;
    // Because the width stays the same, appending cells at the end adds blank rows and leaves the
    // existing ones in place. The grid never shrinks here.
    Cells.resize(size_t(rows) * size_t(Columns));
    Rows = rows;
}

QString SummaryGrid::cell(int row, const SummaryLayout& layout, SummaryRole role) const
{
    // An absent role or a row out of range gives an empty text, which callers cannot tell from a
    // blank cell. Row 0 is valid and returns the heading.
    const int column = layout.at(role);
    return column > 0 && row >= 0 && row < Rows ? at(row, column) : QString();
}

void SummaryGrid::set(int row, const SummaryLayout& layout, SummaryRole role, const QString& text)
{
    const int column = layout.at(role);
    if (column > 0 && row >= 0 && row < Rows)
        at(row, column) = text;
}

void SummaryGrid::removeRow(int row)
{
    // Row 0 holds the headings and cannot be removed.
    if (row < 1 || row >= Rows)
        return;
    const auto first = Cells.begin() + std::ptrdiff_t(row) * Columns;
    Cells.erase(first, first + Columns);
    Cells.resize(size_t(Rows) * size_t(Columns));  // a blank row at the bottom keeps the count
}

// --- Rows ----------------------------------------------------------------------------------------------

bool PassesCollectionPeriod(int mode, int fromKey, int toKey, const QString& collectionType, double collected,
                            int day, int month, int year, bool markSet)
{
    // Mode 1 keeps the collected documents of the period, mode 2 those still open with respect to
    // it; other modes do not filter. Both ends of the period are included.
    if (mode != 1 && mode != 2)
        return true;
    // Either a collection type or an amount is enough to count as collected, so a document with a
    // type but a zero amount is not treated as open.
    const bool isCollected = !IsBlank(collectionType) || IsNonZero(collected);
    const int key = MakeDateKey31(day, month, year);
    const bool inside = key >= fromKey && key <= toKey;
    if (mode == 1)
        return isCollected && inside;
    if (!isCollected)
        return true;
    // In mode 2 a collected document is dropped only if its date lies in the period and its mark
    // is set. A part payment inside the period without the mark therefore stays listed, as does a
    // payment dated outside the period.
    return !(inside && markSet);
}

// Takes the next name off the front of the list, so successive calls must follow the order of its
// fields. Gives an empty text for an empty field, a notice when the file is not in the year
// folder, otherwise the name. With null counts nothing is tallied.
QString CheckEDocumentFile(QString& list, bool issued, EDocumentFileCounts* counts)
{
    const QString name = TakeFieldBefore(list, QStringLiteral("|")).trimmed();
    if (name.isEmpty())
        return name;
    if (!FileExists(QDir(EInvoiceYearFolder).filePath(name))) {
        if (counts)
            ++counts->Missing;
        return QStringLiteral("<<< Non trovato >>>");
    }
    if (counts)
        ++(issued ? counts->Issued : counts->Preserve);
    return name;
}

// Sizes the grid for the headings plus at least 100 rows: 20 documents give 101 rows, 250 give
// 251. The headings must be in row 0 before any row is filled, since FillSummaryRow takes the mark
// texts from there.
void PrepareSummaryGrid(DocumentSummary& summary)
{
    const int documents = CountDocumentRefs(summary.Documents);
    summary.Grid.reset(std::max(101, documents + 1), summary.Layout.ColumnCount);
    for (int c = 0; c < summary.Layout.ColumnCount; ++c)
        summary.Grid.at(0, c) = summary.Layout.Titles[c];
    for (int r = 1; r < summary.Grid.Rows; ++r)
        summary.Grid.at(r, 0) = QString::number(r);
}

// Writes the document now in CurrentDocumentHeader, so the caller must have decoded it first. The
// four amounts are used only in a per-rate layout; otherwise the header's own totals are shown and
// the caller passes zeros.
void FillSummaryRow(DocumentSummary& summary, int row, double rate, double total, double tax, double taxable)
{
    SummaryGrid& g = summary.Grid;
    const SummaryLayout& l = summary.Layout;
    if (row < 1 || row >= g.Rows)
        return;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Credit notes are shown negative, so that plain sums over the cells subtract them: a credit
    // note of 100 appears as -100.
    const double s = h.NotaCreditoOk ? -1.0 : 1.0;
    const auto put = [&](SummaryRole role, const QString& text) { g.set(row, l, role, text); };

    put(SummaryRole::Doc, h.NumDoc != 0 ? QString::number(h.NumDoc) : QString());
    put(SummaryRole::Date, FormatDateText(h.DGG, h.DMM, h.DAA));
    put(SummaryRole::NumberText, GetDocumentNumberText());

    QString state = FormatDocumentOutputFlags(h.StampatoDoc3);
    if (DocumentParameters.ProcessingPhases) {
        // A concluded document shows Fx. Otherwise work type 2 in phase 3 gives 2-3, and phase 3
        // without a work type gives just 3.
        QString phase;
        if (h.FaseDocFineOk)
            phase = QStringLiteral("Fx");
        else if (h.TipoLavDoc != 0)
            phase = QString::number(h.TipoLavDoc) + u'-' + QString::number(h.NumFaseDoc);
        else if (h.NumFaseDoc != 0)
            phase = QString::number(h.NumFaseDoc);
        state = phase + u' ' + state;
    }
    if (h.FatturaPaOk)
        state += state.isEmpty() ? QStringLiteral("Xml") : QStringLiteral("  Xml");
    put(SummaryRole::State, state);

    put(SummaryRole::MarkA, h.TrasfIncass ? g.at(0, l.at(SummaryRole::MarkA)) : QString());
    put(SummaryRole::MarkB, FormatDocumentSendFlags(h.ScaricatoMag, g.at(0, l.at(SummaryRole::MarkB))));
    put(SummaryRole::Name, h.DestFattNom1);
    if (l.Flags.PerRate) {
        put(SummaryRole::Taxable, FormatTotal(taxable * s));
        put(SummaryRole::Tax, FormatTotal(tax * s));
        put(SummaryRole::Total, FormatTotal(total * s));
    } else {
        // Not-subject amounts join the taxable column only when the setting asks for it: 100
        // taxable and 20 not subject show 120 with it, 100 without. In the second case
        // ComputeSummaryTotals finds the 20 again as exempt.
        const double docTaxable = ExemptVatInTaxableTotal ? h.TOT_IMPONIBILE + h.TOT_NON_SOGG : h.TOT_IMPONIBILE;
        put(SummaryRole::Taxable, FormatTotal(docTaxable * s));
        put(SummaryRole::Tax, FormatTotal(h.TOT_IMPOSTA * s));
        put(SummaryRole::Total, FormatTotal(h.TOT_FATTURA * s));
    }
    put(SummaryRole::DestName, h.DestMercNom);
    put(SummaryRole::DestAddress, h.DestMercInd);
    put(SummaryRole::DestTown, h.DestMercCit);
    put(SummaryRole::VatNumber, h.PartitaIva);
    put(SummaryRole::TaxCode, h.CodiceFisc);
    put(SummaryRole::Town, h.DestFattCit);

    if (l.at(SummaryRole::Phases) > 0) {
        const bool sales = !IsPurchaseDocument();
        // The list holds three fields parted by bars: the phases, the electronic document and the
        // document to preserve. Each call below consumes one, so their order cannot change.
        QString list = sales ? BuildIssuedEInvoicePhaseSummary() : BuildReceivedEInvoicePhaseSummary();
        put(SummaryRole::Phases, TakeFieldBefore(list, QStringLiteral("|")));
        // Files are counted only during LoadSummaryRows. Refilling a row at another time leaves
        // the counters as they were.
        EDocumentFileCounts* counts = summary.CheckingFiles ? &summary.Files : nullptr;
        put(SummaryRole::EDocument, CheckEDocumentFile(list, true, counts));
        put(SummaryRole::EPreserve, CheckEDocumentFile(list, false, counts));
    }
    // BuildSummaryColumns adds the question columns in default order even when a custom order
    // moves them, so entry i of both lists means the same question, provided each question number
    // is above 0.
    for (size_t i = 0; i < l.QuestionColumns.size() && i < l.Flags.Questions.size(); ++i) {
        const int q = l.Flags.Questions[i];
        if (q >= 1 && q <= 33)
            g.at(row, l.QuestionColumns[i]) = h.RISPOSTE3[size_t(q - 1)];
    }

    // Prefixes add up before the document name: a cash-VAT invoice of type 10 named Fattura reads
    // *D-Fattura.
    QString type;
    if (h.TpIvaPerCassa)
        type = QStringLiteral("*");
    if (IsInvoiceKind(summary.Kind)) {
        if (h.TipoDocForn2 == 10)
            type += QStringLiteral("D-");
        else if (h.TipoDocForn2 == 11)
            type += QStringLiteral("I-");
    }
    put(SummaryRole::DocType, type + h.NomeDoc);

    if (l.Collection) {
        const QString collected = FormatTotal(h.ImpIncasso);
        put(SummaryRole::Collection, h.TipoIncasso);
        put(SummaryRole::CollectionDate,
            h.TipoIncasso.isEmpty() && collected.isEmpty() ? QString() : FormatDateText(h.IncG, h.IncM, h.IncA));
        put(SummaryRole::Collected, collected);
        // The sign is applied after the difference of the absolute values, so an invoice of 100
        // with 30 collected leaves 70, and a credit note with the same figures leaves -70.
        double open = (std::abs(h.TOT_FATTURA) - std::abs(h.ImpIncasso)) * s;
        const QString openText = RoundAndFormatNumber(open, DocumentTotalsFormatCode, true);
        put(SummaryRole::ToCollect, openText);
        // For now this holds only the row's own open amount; ComputeSummaryTotals overwrites it
        // with the running sum.
        put(SummaryRole::Progressive, openText);
    }
    put(SummaryRole::Delivery, FormatDateText(h.RgG, h.RgM, h.RgA));
    put(SummaryRole::Withholding, FormatTotal(h.TotaleRitAcc * s));
    put(SummaryRole::Contribution, FormatTotal(h.TotaleContrb * s));

    if (l.Flags.Conai) {
        const double p = h.PercEsenzCONAI;
        const double w = h.TotalePeso * s;
        const double c = h.SPEVARIE * s;
        // Above this limit no CONAI cell is written. In a freshly loaded grid those cells stay
        // blank, count as zero in the totals and make ApplyConaiRowFilter drop the row.
        if (p < 100.01) {
            put(SummaryRole::Conai, FormatTotal(c));
            if (l.Flags.ConaiExemption) {
                // The contribution is what remains after the exemption, so the gross is found by
                // dividing back: 60 at 40% exempt gives 60 / 0.6 = 100, of which 40 is exempt. At
                // 100% the divisor would be zero and the gross cannot be recovered, so the stored
                // value is used. A weight of 50 splits into 20 exempt and 30 subject.
                const double g2 = p > 99.999 && p < 100.001 ? double(h.TotLordoCONAI) : DivideOrZero(1 - p / 100, c);
                put(SummaryRole::ConaiPercent, FormatNumber(PercentMinusFormatCode, true, p));
                put(SummaryRole::ConaiExemptWeight, FormatWeight(p / 100 * w));
                put(SummaryRole::ConaiSubjectWeight, FormatWeight(w - p / 100 * w));
                put(SummaryRole::ConaiTotal, FormatTotal(g2));
                put(SummaryRole::ConaiExempt, FormatTotal(g2 - c));
            }
        }
    }
    put(SummaryRole::Weight, FormatWeight(h.TotalePeso * s));
    put(SummaryRole::Gifts, FormatTotal(h.TotaleOmaggio));
    put(SummaryRole::Instalments, FormatHeaderInstalments(100).left(100));
    put(SummaryRole::UserIns, GetUserName(h.NumUtenteIns5));
    put(SummaryRole::UserMod, GetUserName(h.NumUtenteMod5));
    put(SummaryRole::Series, GetCurrentSeriesLetter());
    put(SummaryRole::NumberYear, QString::number(h.NumDoc) + u'/' + FormatYearForDates(h.DAA));
    if (l.Flags.PerRate) {
        double shown = rate;
        put(SummaryRole::Rate, RoundAndFormatNumber(shown, PercentPlusFormatCode, true));
    }
    put(SummaryRole::Address, h.DestFattInd);
    put(SummaryRole::PostCode, h.Cap);
    put(SummaryRole::Province, h.Prov);
    put(SummaryRole::Zone, h.Zona);
    // Refilling a row clears whatever these last three cells held.
    put(SummaryRole::CommissionPercent, QString());
    put(SummaryRole::Commission, QString());
    put(SummaryRole::Packages, QString());
}

namespace {

// Tests the header now in CurrentDocumentHeader, and every condition must hold. The collection
// period applies to invoice kinds only, and work type, phase and conclusion only while processing
// phases are enabled; a work type or phase of 0 does not filter.
bool PassesRowFilters(const DocumentSummary& summary)
{
    const SummarySelection& s = summary.Selection;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (!FindTextInHeaderFields(s.SearchText, QuestionOrder.count, s.SearchField, s.Exact))
        return false;
    if (IsInvoiceKind(summary.Kind)
        && !PassesCollectionPeriod(s.CollectionState, s.CollectionFrom, s.CollectionTo, h.TipoIncasso, h.ImpIncasso,
                                   h.IncG, h.IncM, h.IncA, h.TrasfIncass))
        return false;
    if (!MatchesTriStateFilter(s.EInvoice, h.FatturaPaOk))
        return false;
    if (DocumentParameters.ProcessingPhases) {
        if (s.WorkType > 0 && h.TipoLavDoc != s.WorkType)
            return false;
        if (s.Phase > 0 && h.NumFaseDoc != s.Phase)
            return false;
        if (!MatchesTriStateFilter(s.PhasesConcluded, h.FaseDocFineOk))
            return false;
    }
    // With the tax filter on, documents without tax are left out.
    return !(summary.TaxFilter && IsZero(h.TOT_IMPOSTA));
}

void AddDocumentRows(DocumentSummary& summary)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // One document without tax is enough to show the button. Nothing here hides it again.
    if (IsZero(h.TOT_IMPOSTA))
        summary.TaxButtonShown = true;
    int lines = 0;
    for (int b = 0; b < 4; ++b)
        if (IsNonZero(h.ALQ_IVA[size_t(b)]) || IsNonZero(h.TOTALI_IMP[size_t(b)]))
            ++lines;
    // Counts the VAT lines whatever the layout: two rates plus a not-subject amount make 3, and a
    // document with no amounts still counts as 1.
    summary.VatLines += lines + (IsNonZero(h.TOT_NON_SOGG) || lines == 0 ? 1 : 0);

    const auto fill = [&summary](double rate, double total, double tax, double taxable) {
        // Rate rows may outnumber the documents: the grid grows rather than losing them.
        summary.Grid.grow(summary.NextRow + 1);
        // Rows added by grow come blank, whereas PrepareSummaryGrid numbered only the initial
        // ones.
        if (summary.Grid.at(summary.NextRow, 0).isEmpty())
            summary.Grid.at(summary.NextRow, 0) = QString::number(summary.NextRow);
        FillSummaryRow(summary, summary.NextRow++, rate, total, tax, taxable);
    };
    if (!summary.Layout.Flags.PerRate) {
        fill(0, 0, 0, 0);
        return;
    }
    bool added = false;
    for (int b = 0; b < 4; ++b) {
        const double code = h.ALQ_IVA[size_t(b)];
        const double taxable = h.TOTALI_IMP[size_t(b)];
        // The stored value is a VAT code, not always a plain percentage. The clamped value serves
        // the arithmetic, while the rate shown comes from GetVatCodeRate. A code of 22 on 1000
        // gives a tax of 220 and a total of 1220.
        const double r = ClampPercentBelow100(code);
        // A zero rate with a taxable amount still gets its row; only bands with neither are
        // skipped.
        if (IsZero(r) && IsZero(taxable))
            continue;
        fill(GetVatCodeRate(code), (r / 100 + 1) * taxable, r * taxable / 100, taxable);
        added = true;
    }
    // The not-subject amount has a row of its own with no tax. If the setting keeps it out of the
    // taxable column, the cell is zero and the amount shows only in the total.
    if (IsNonZero(h.TOT_NON_SOGG)) {
        fill(0, h.TOT_NON_SOGG, 0, ExemptVatInTaxableTotal ? h.TOT_NON_SOGG : 0);
        added = true;
    }
    // A document without any amounts still gets one row, so it does not vanish from a per-rate
    // summary.
    if (!added)
        fill(0, 0, 0, 0);
}

}  // namespace

// Reloads the whole grid and its counters from the archive. It moves the current series, year and
// header as it goes and leaves them at the last ones visited, so a caller that relies on them must
// set them again afterwards.
void LoadSummaryRows(DocumentSummary& summary)
{
    PrepareSummaryGrid(summary);
    summary.Files = {};
    summary.VatLines = 0;
    summary.NextRow = 1;
    summary.AnyDocumentFound = false;
    summary.CheckingFiles = true;
    // The text search in PassesRowFilters uses the question count, so the order must be ready
    // before the first row is tested.
    BuildQuestionOrder(true);
    QString letters = summary.Selection.Series.trimmed();
    if (letters.isEmpty())
        letters = GetCurrentSeriesLetter();
    for (QChar letter : letters) {
        // Letters A to L become 0 to 11; anything outside that range is pulled to the nearest end.
        SetCurrentSeriesIndex(std::clamp(int(letter.unicode()) - 'A', 0, 11));
        const int series = GetCurrentSeriesIndex();
        for (int year = summary.Selection.FirstYear; year <= summary.Selection.LastYear; ++year) {
            CurrentDocumentYear = year;
            // A year that cannot be locked is skipped without a message. No lock is held at this
            // point, so the jump past the unlock is right.
            if (LockDocumentArchiveForRead() != 0)
                continue;
            BinaryFile file;
            if (file.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), false))) {
                // Only whole records count. References beyond them, or negative ones, are skipped
                // below, so nothing is read past the end of the file.
                const qint64 records = file.Size() / DocumentHeaderRecordSize;
                // Sequential reads of a year's headers: the list holds them in ascending order.
                for (RecDocumentRef& node : summary.Documents) {
                    if (node.Year != year || node.SeriesIndex != series)
                        continue;
                    if (node.HeaderRecord < 0 || node.HeaderRecord >= records)
                        continue;
                    file.Seek(qint64(node.HeaderRecord) * DocumentHeaderRecordSize);
                    CurrentDocumentHeader = DecodeHeaderFileRecord(file.Read(DocumentHeaderRecordSize));
                    // Runs before the filters and the cells use the header, as FillSummaryRow
                    // reads the CONAI fields.
                    MigrateLegacyConaiFields();
                    const bool passes = PassesRowFilters(summary);
                    // The reference records the filter result alone. A document that passes but
                    // fails the stored or owner test below stays selected and sets
                    // AnyDocumentFound, yet gets no row.
                    node.Selected = passes ? 1 : 0;
                    if (!passes)
                        continue;
                    summary.AnyDocumentFound = true;
                    if (!IsDocumentStored() || !IsDocumentOwnerSilent())
                        continue;
                    AddDocumentRows(summary);
                }
                file.Close();
            }
            TakeIOResult();
            // Pairs with the read lock above and is reached even when the header file does not
            // open.
            UnlockDocumentArchive();
        }
    }
    summary.CheckingFiles = false;
}

// Searches from the bottom for a row with a date or a name, since the grid usually ends in blank
// numbered rows. Gives 0 when there is none, which makes loops from row 1 do nothing.
int FindLastSummaryRow(const DocumentSummary& summary)
{
    for (int r = summary.Grid.Rows - 1; r >= 1; --r)
        if (!summary.Grid.cell(r, summary.Layout, SummaryRole::Date).isEmpty()
            || !summary.Grid.cell(r, summary.Layout, SummaryRole::Name).isEmpty())
            return r;
    return 0;
}

// Mode 1 keeps rows with an exemption percentage, mode 2 those with a contribution but no
// percentage, and the others rows with either. Modes other than 0 need the exemption columns, so
// without them the grid is left as it is.
void ApplyConaiRowFilter(DocumentSummary& summary)
{
    const SummaryLayout& l = summary.Layout;
    const SummarySelection& s = summary.Selection;
    if (!s.ConaiOnly || !l.Flags.Conai || !(s.ConaiMode == 0 || l.Flags.ConaiExemption))
        return;
    SummaryGrid& g = summary.Grid;
    const int last = FindLastSummaryRow(summary);
    for (int r = 1; r <= last; ++r) {
        const bool percent = !g.cell(r, l, SummaryRole::ConaiPercent).isEmpty();
        const bool contribution = !g.cell(r, l, SummaryRole::Conai).isEmpty();
        const bool keep = s.ConaiMode == 1   ? percent
                          : s.ConaiMode == 2 ? !percent && contribution
                                             : contribution || percent;
        // An emptied document number marks the row for removal in the next loop. A row that had no
        // number to begin with is removed as well.
        if (!keep)
            g.set(r, l, SummaryRole::Doc, QString());
    }
    // Going upwards, each removal shifts only rows already examined. Going down, the row after a
    // removed one would be missed.
    for (int r = last; r >= 1; --r)
        if (g.cell(r, l, SummaryRole::Doc).isEmpty())
            g.removeRow(r);
    // Removed rows took their numbers with them and the blank ones added at the bottom have none,
    // so the whole column is numbered again.
    for (int r = 1; r < g.Rows; ++r)
        g.at(r, 0) = QString::number(r);
}

// For kinds 3, 4 and 7 either mark closes the row; for the others only the first one does.
bool IsSummaryRowOpen(const DocumentSummary& summary, int row)
{
    const bool a = summary.Grid.cell(row, summary.Layout, SummaryRole::MarkA).isEmpty();
    if (summary.Kind == 3 || summary.Kind == 4 || summary.Kind == 7)
        return a && summary.Grid.cell(row, summary.Layout, SummaryRole::MarkB).isEmpty();
    return a;
}

// --- Totals --------------------------------------------------------------------------------------------

SummaryAmounts SummaryTotals::all() const
{
    // Each document row falls in exactly one of the two groups, so their sum is the grand total.
    return {Done.Taxable + Open.Taxable, Done.Tax + Open.Tax, Done.Total + Open.Total,
            Done.Withholding + Open.Withholding, Done.Contribution + Open.Contribution};
}

// Sums the texts of the grid, so removed rows no longer count and each amount enters as displayed,
// with its rounding. Also rewrites the progressive column, which is why the summary is not const.
SummaryTotals ComputeSummaryTotals(DocumentSummary& summary, bool report)
{
    SummaryTotals t;
    SummaryGrid& g = summary.Grid;
    const SummaryLayout& l = summary.Layout;
    const int code = DocumentTotalsFormatCode;
    double running = 0;
    // One flag gathers the failures of all cells. A bad text does not stop the sum, and the caller
    // can read the outcome from the totals even when nothing is reported.
    bool& error = t.NumericError;
    for (int r = 1; r < g.Rows; ++r) {
        // The cell comes back by value; binding it to a const reference keeps the text alive until
        // the end of this pass.
        const QString& dateText = g.cell(r, l, SummaryRole::Date);
        if (!dateText.isEmpty() || !g.cell(r, l, SummaryRole::Name).isEmpty())
            ++t.Documents;
        // Rows with neither amount are left out of the sums, but the line above has already
        // counted them as documents if they have a date or a name.
        if (g.cell(r, l, SummaryRole::Total).isEmpty() && g.cell(r, l, SummaryRole::Taxable).isEmpty())
            continue;
        SummaryAmounts row;
        row.Taxable = ParseCell(g.cell(r, l, SummaryRole::Taxable), code, error);
        row.Tax = ParseCell(g.cell(r, l, SummaryRole::Tax), code, error);
        row.Total = ParseCell(g.cell(r, l, SummaryRole::Total), code, error);
        if (l.Collection) {
            // Open amounts of 70, 50 and -20 give progressives of 70, 120 and 100. The values
            // follow the row order, so they need computing again after rows are removed.
            running += ParseCell(g.cell(r, l, SummaryRole::ToCollect), code, error);
            g.set(r, l, SummaryRole::Progressive, FormatTotal(running));
        }
        // Withholding contributions and CONAI share the contribution total. The layout clears the
        // CONAI flag when withholding is on, so the two never mix.
        if (l.Flags.Withholding) {
            row.Withholding = ParseCell(g.cell(r, l, SummaryRole::Withholding), code, error);
            row.Contribution = ParseCell(g.cell(r, l, SummaryRole::Contribution), code, error);
        } else if (l.Flags.Conai) {
            row.Contribution = ParseCell(g.cell(r, l, SummaryRole::Conai), code, error);
            if (l.Flags.ConaiExemption) {
                t.ConaiExemptWeight += ParseCell(g.cell(r, l, SummaryRole::ConaiExemptWeight), QuantityFormatCode, error);
                t.ConaiSubjectWeight +=
                    ParseCell(g.cell(r, l, SummaryRole::ConaiSubjectWeight), QuantityFormatCode, error);
                t.ConaiGross += ParseCell(g.cell(r, l, SummaryRole::ConaiTotal), code, error);
                t.ConaiExempt += ParseCell(g.cell(r, l, SummaryRole::ConaiExempt), code, error);
            }
        }
        t.Weight += ParseCell(g.cell(r, l, SummaryRole::Weight), QuantityFormatCode, error);
        int day = 0, month = 0, year = 0;
        // A row whose date cannot be read still enters the group totals but no month, so the
        // analysis would fall short of them; the flag signals this.
        if (ParseDateText(dateText, day, month, year) && month >= 1 && month <= 12) {
            auto& m = t.Months[size_t(month - 1)];
            m[0] += row.Taxable;
            m[1] += row.Tax;
            m[2] += row.Total;
        } else {
            error = true;
        }
        // The exempt part is what the total holds beyond taxable and tax, once the withheld amount
        // is added back. With taxable 100, tax 22, withholding 20 and total 132 it is 132 + 20 -
        // 122 = 30.
        t.Exempt += row.Total + row.Withholding - (row.Taxable + row.Tax);
        // For quotes the second mark counts as done too. This test is separate from
        // IsSummaryRowOpen, which reads that mark for kinds 3 and 7 as well.
        const bool done = !g.cell(r, l, SummaryRole::MarkA).isEmpty()
                          || (summary.Kind == 4 && !g.cell(r, l, SummaryRole::MarkB).isEmpty());
        SummaryAmounts& group = done ? t.Done : t.Open;
        group.Taxable += row.Taxable;
        group.Tax += row.Tax;
        group.Total += row.Total;
        group.Withholding += row.Withholding;
        group.Contribution += row.Contribution;
        // Sums already collected on rows still open; FormatSummaryTotals takes them off the open
        // total.
        if (!done && l.Collection)
            t.Advances += ParseCell(g.cell(r, l, SummaryRole::Collected), code, error);
    }
    t.ConaiContribution = t.Done.Contribution + t.Open.Contribution;
    if (report)
        ReportNumericError(error, QString());
    return t;
}

// Turns the totals into display texts without changing them. The done and open groups are filled
// only when split is set; the overall figures and the status line are built in any case.
SummaryTotalsTexts FormatSummaryTotals(const DocumentSummary& summary, const SummaryTotals& t, bool split)
{
    SummaryTotalsTexts x;
    const SummaryLayout& l = summary.Layout;
    if (split) {
        if (summary.Kind == 1) {
            x.DoneCaption = QStringLiteral("Incassati");
            x.OpenCaption = QStringLiteral("NON Incassati");
        } else if (summary.Kind == 5) {
            x.DoneCaption = QStringLiteral("Pagati");
            x.OpenCaption = QStringLiteral("NON Pagati");
        } else {
            x.DoneCaption = QStringLiteral("Trasferiti");
            x.OpenCaption = QStringLiteral("NON Trasferiti");
        }
        x.Done = {FormatTotal(t.Done.Taxable), FormatTotal(t.Done.Tax), FormatTotal(t.Done.Total)};
        // Open documents of 300 with 50 already collected show 250 here, while the overall total
        // below keeps the full 300.
        x.Open = {FormatTotal(t.Open.Taxable), FormatTotal(t.Open.Tax), FormatTotal(t.Open.Total - t.Advances)};
        x.Advances = FormatTotal(t.Advances);
        x.DoneWithholding = FormatTotal(t.Done.Withholding);
        x.OpenWithholding = FormatTotal(t.Open.Withholding);
        x.DoneContribution = FormatTotal(t.Done.Contribution);
        x.OpenContribution = FormatTotal(t.Open.Contribution);
    }
    const SummaryAmounts all = t.all();
    x.All = {FormatTotal(all.Taxable), FormatTotal(all.Tax), FormatTotal(all.Total)};
    x.AllWithholding = FormatTotal(all.Withholding);
    x.AllContribution = FormatTotal(all.Contribution);

    // Drops the label along with an empty value, so the joined lines carry no dangling captions or
    // separators.
    const auto part = [](const QString& label, const QString& value) {
        return value.isEmpty() ? QString() : label + value;
    };
    if (l.Flags.ConaiExemption) {
        QStringList parts;
        for (const QString& p : {part(QStringLiteral("Peso ="), FormatWeight(t.Weight)),
                                 part(QStringLiteral("CONAI: Esente ="), FormatWeight(t.ConaiExemptWeight)),
                                 part(QStringLiteral("Assoggettato ="), FormatWeight(t.ConaiSubjectWeight))})
            if (!p.isEmpty())
                parts << p;
        x.WeightLine = parts.join(QStringLiteral(" - "));
        parts.clear();
        for (const QString& p : {part(QStringLiteral("CONAI: Importo ="), FormatTotal(t.ConaiGross)),
                                 part(QStringLiteral("Esente ="), FormatTotal(t.ConaiExempt)),
                                 part(QStringLiteral("Contributo ="), FormatTotal(t.ConaiContribution))})
            if (!p.isEmpty())
                parts << p;
        x.ConaiLine = parts.join(QStringLiteral(" - "));
    } else {
        x.WeightLine = QStringLiteral("Peso Totale ") + FormatWeight(t.Weight);
    }
    const QString exempt = FormatTotal(t.Exempt);
    x.ExemptLine = exempt.isEmpty() ? QString() : QStringLiteral("Esente ") + exempt;
    // The contribution means something only when one of these flags has put its column in the
    // grid.
    const bool contributionShown = l.Flags.Withholding || l.Flags.Conai;
    if (contributionShown && IsNonZero(all.Contribution)) {
        const QString net = FormatTotal(all.Taxable - all.Contribution);
        if (!net.isEmpty())
            x.NetLine = QStringLiteral("Netto ") + net;
    }

    const QString count = QStringLiteral("Totali: (") + QString::number(t.Documents) + QStringLiteral(" doc)");
    // The electronic summaries report file counts instead of amounts. For kind 5 the count of
    // issued files is left out.
    if (summary.Mode == 3 || summary.Mode == 6) {
        x.StatusLine = count;
        if (summary.Kind != 5)
            x.StatusLine += QStringLiteral("      FE=") + QString::number(summary.Files.Issued);
        x.StatusLine += QStringLiteral("      da Conservare=") + QString::number(summary.Files.Preserve);
        if (summary.Files.Missing > 0) {
            x.StatusLine += QStringLiteral("   >>> Non Trovati ") + QString::number(summary.Files.Missing)
                            + QStringLiteral(" <<<");
            x.StatusRed = true;
        }
    } else {
        x.StatusLine = count + QStringLiteral("         Imp  ") + x.All[0] + QStringLiteral("         IVA  ") + x.All[1]
                       + QStringLiteral("         Tot  ") + x.All[2];
        if (l.Flags.Withholding && !x.AllWithholding.isEmpty())
            x.StatusLine += QStringLiteral("        Rit.Acc. ") + x.AllWithholding;
        if (contributionShown && !x.AllContribution.isEmpty())
            x.StatusLine += QStringLiteral("        ")
                            + (l.Flags.Withholding ? QStringLiteral("Contributi") : QStringLiteral("Quote CONAI"))
                            + u' ' + x.AllContribution;
        if (!x.NetLine.isEmpty())
            x.StatusLine += QStringLiteral("    ") + x.NetLine;
    }
    return x;
}

// Groups the twelve months: division 1 gives four quarters, 2 two half-years, anything else single
// months. The three series follow the order of the month entries: taxable, tax, total.
SummaryAnalysis BuildSummaryAnalysis(const SummaryTotals& totals, int division, int values)
{
    static const char* const months[] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                         "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
    SummaryAnalysis a;
    const int size = division == 1 ? 3 : division == 2 ? 6 : 1;
    const int periods = 12 / size;
    for (int p = 0; p < periods; ++p) {
        if (division == 1)
            a.Titles << QStringList{QStringLiteral("I° Trim."), QStringLiteral("II° Trim."),
                                    QStringLiteral("III° Trim."), QStringLiteral("IV° Trim.")}[p];
        else if (division == 2)
            a.Titles << (p == 0 ? QStringLiteral("I° Sem.") : QStringLiteral("II° Sem."));
        else
            a.Titles << QString::fromLatin1(months[p]);
    }
    for (int v = 0; v < 3; ++v) {
        double cumulative = 0;
        for (int p = 0; p < periods; ++p) {
            double period = 0;
            for (int m = p * size; m < (p + 1) * size; ++m)
                period += totals.Months[size_t(m)][size_t(v)];
            cumulative += period;
            // Quarters of 30, 60 and 0 show 30, 90, 90 as cumulative values and 30, 45, 30 as
            // running averages, the divisor being the number of periods so far.
            const double shown = values == 1 ? cumulative : values == 2 ? DivideOrZero(p + 1, cumulative) : period;
            a.Values[size_t(v)].push_back(shown);
        }
    }
    return a;
}

bool IsSummaryNumericColumn(const SummaryLayout& layout, int column)
{
    // Column 0 is the row number, which belongs to no role and so cannot be found in the list
    // below.
    if (column == 0)
        return true;
    static const SummaryRole roles[] = {
        SummaryRole::Doc, SummaryRole::NumberText, SummaryRole::Taxable, SummaryRole::Tax, SummaryRole::Total,
        SummaryRole::Collected, SummaryRole::ToCollect, SummaryRole::Progressive, SummaryRole::Withholding,
        SummaryRole::Contribution, SummaryRole::Weight, SummaryRole::ConaiPercent, SummaryRole::ConaiExemptWeight,
        SummaryRole::ConaiSubjectWeight, SummaryRole::ConaiTotal, SummaryRole::ConaiExempt, SummaryRole::Conai,
        SummaryRole::CommissionPercent, SummaryRole::Commission, SummaryRole::Packages};
    // Absent roles hold -1 and so match no real column. The test goes through the layout, so it
    // stays right under a custom order.
    return std::any_of(std::begin(roles), std::end(roles),
                       [&](SummaryRole r) { return layout.at(r) == column; });
}

bool IsSummaryDateColumn(const SummaryLayout& layout, int column)
{
    // The guard rejects column 0 and also -1, which would otherwise match any date role absent
    // from the layout.
    return column > 0
           && (layout.at(SummaryRole::Date) == column || layout.at(SummaryRole::CollectionDate) == column
               || layout.at(SummaryRole::Delivery) == column);
}

// Only kinds 1 and 5 have pages that depend on the mode. Any kind not listed, 7 included, gets the
// supplier-order page.
QString SummaryHelpPage(int kind, int mode)
{
    switch (kind) {
    case 1:
        return mode == 0   ? QStringLiteral("vendite\\registra_incassi.html")
               : mode == 2 ? QStringLiteral("vendite\\registro_vendite.html")
               : mode == 4 ? QStringLiteral("vendite\\ricalcola_quantita.html")
                           : QStringLiteral("vendite\\riepilogo_fatture.html");
    case 2: return QStringLiteral("vendite\\riepilogo_ddt.html");
    case 3: return QStringLiteral("vendite\\riepilogo_ordine.html");
    case 4: return QStringLiteral("vendite\\riepilogo_preventivi.html");
    case 5:
        return mode == 0   ? QStringLiteral("acquisti\\registra_pagamenti.html")
               : mode == 2 ? QStringLiteral("acquisti\\registro_acquisti.html")
               : mode == 4 ? QStringLiteral("acquisti\\ricalcola_quantita_arrivo.html")
                           : QStringLiteral("acquisti\\riepilogo_fat_ac.html");
    case 6: return QStringLiteral("acquisti\\riepilogo_ddt_ac.html");
    default: return QStringLiteral("acquisti\\riepilogo_ordine_forn.html");
    }
}

}  // namespace zel
