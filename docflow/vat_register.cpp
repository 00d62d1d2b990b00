/*
 * Builds a VAT register as a grid of texts from the selected documents of a summary, with one row
 * per VAT code of each document or just the sums per code. ListVatRegister walks series and years,
 * loads each header into the shared CurrentDocumentHeader and hands it to a RegisterBuilder, which
 * reads it from there. The builder must lay out the columns first, then add documents, then add
 * totals, since each step relies on the column numbers and row counts left in the VatRegister by
 * the one before. Totals per column are read back from the cell texts, while totals per code are
 * kept as numbers.
 */
#include "docflow/vat_register.h"

#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/vat_code_lookup.h"

#include <algorithm>

namespace zel {

namespace {

// Cells are written with the same format code that SumVatRegisterColumn parses them with; changing
// one without the other would break the column totals.
QString Amount(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

// Holds references to the summary, options and register, so all three must outlive it. Between
// calls it keeps just the sign and leading texts of the document in hand; everything else
// accumulates in the register.
class RegisterBuilder {
public:
    RegisterBuilder(const DocumentSummary& summary, const VatRegisterOptions& options, VatRegister& reg)
        : summary_(summary), options_(options), reg_(reg)
    {
    }

    void layOut(int startRows)
    {
        QStringList titles;
        if (options_.VatOnly) {
            titles = {QStringLiteral("Descrizione"), QStringLiteral("%IVA"), QStringLiteral("Imponibile"),
                      QStringLiteral("Imposta")};
            reg_.NameColumn = 0;
            reg_.RateColumn = 1;
            reg_.TaxableColumn = 2;
            reg_.TaxColumn = 3;
        } else {
            // The order must agree with the kVr column constants, because addDocument and addLine
            // write by those numbers.
            titles = {QStringLiteral("Data Reg"), QStringLiteral("Tipo Doc"), QStringLiteral("Ragione Sociale"),
                      QStringLiteral("N.Prot"),   QStringLiteral("N.Doc"),    QStringLiteral("Data Doc"),
                      QStringLiteral("%IVA"),     QStringLiteral("Imponibile"), QStringLiteral("Imposta")};
            if (options_.AllData) {
                // Withholding and contribution columns are added as a pair, so a later test on the
                // first covers both.
                if (summary_.Layout.at(SummaryRole::Withholding) >= 0) {
                    reg_.WithholdingColumn = int(titles.size());
                    titles << QStringLiteral("Rit.Acc.");
                    reg_.ContributionColumn = int(titles.size());
                    titles << QStringLiteral("Contrib.");
                }
                const SummaryColumnFlags& f = summary_.Layout.Flags;
                // Stops at the shorter of the two lists, so AnswerColumns and AnswerQuestions stay
                // parallel, index by index.
                for (size_t i = 0; i < f.QuestionLabels.size() && i < f.Questions.size(); ++i) {
                    reg_.AnswerColumns.push_back(int(titles.size()));
                    reg_.AnswerQuestions.push_back(f.Questions[i]);
                    titles << f.QuestionLabels[i];
                }
            }
        }
        reg_.VatOnly = options_.VatOnly;
        // Row 0 holds the titles, so data starts at row 1; at least two rows exist even for an
        // empty summary.
        reg_.Grid.reset(std::max(startRows, 2), int(titles.size()));
        for (int c = 0; c < titles.size(); ++c)
            reg_.Grid.at(0, c) = titles[c];
    }

    // The row is made before it is written, so no line is ever lost past the grid's end.
    QString& cell(int row, int column)
    {
        // The returned reference is meant for one immediate assignment, since a later call may
        // grow the grid.
        if (row >= reg_.Grid.Rows)
            reg_.Grid.grow(row + 14);
        reg_.LastRow = std::max(reg_.LastRow, row);
        return reg_.Grid.at(row, column);
    }

    // Expects the document already loaded in CurrentDocumentHeader. Texts describing the document
    // are gathered first and written by addLine along with its first VAT line.
    void addDocument(const QString& protocolSuffix)
    {
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // Credit notes count negative: a taxable amount of 100 is shown and summed as -100.
        sign_ = h.NotaCreditoOk ? -1.0 : 1.0;
        texts_.clear();
        if (!options_.VatOnly) {
            texts_.resize(size_t(reg_.Grid.Columns));
            const auto put = [this](int column, const QString& text) {
                // Optional columns that were not laid out have a negative number and are skipped
                // here, so callers need no test of their own.
                if (column >= 0)
                    texts_[size_t(column)] = text;
            };
            put(kVrType, h.NotaCreditoOk ? QStringLiteral("Nota credito") : QStringLiteral("Fattura"));
            // With any choice other than 1 or 2, this column repeats the document date.
            if (options_.DateChoice == 1)
                put(kVrDate, FormatDateText(h.RgG, h.RgM, h.RgA));
            else if (options_.DateChoice == 2)
                put(kVrDate, FormatDateText(h.CpG, h.CpM, h.CpA));
            else
                put(kVrDate, FormatDateText(h.DGG, h.DMM, h.DAA));
            put(kVrName, h.DestFattNom1);
            put(kVrProtocol, FormatInteger(h.NumDoc) + protocolSuffix);
            put(kVrNumber, GetDocumentNumberText());
            put(kVrDocumentDate, FormatDateText(h.DGG, h.DMM, h.DAA));
            put(reg_.WithholdingColumn, Amount(h.TotaleRitAcc * sign_));
            put(reg_.ContributionColumn, Amount(h.TotaleContrb * sign_));
            for (size_t i = 0; i < reg_.AnswerColumns.size(); ++i) {
                const int q = reg_.AnswerQuestions[i];
                // Question numbers start at 1 while the answers are indexed from 0; a number
                // outside the stored answers leaves the cell blank.
                if (q >= 1 && q <= int(h.RISPOSTE3.size()))
                    put(reg_.AnswerColumns[i], h.RISPOSTE3[size_t(q - 1)]);
            }
        }
        int lines = 0;
        for (int b = 0; b < 4; ++b) {
            const double code = h.ALQ_IVA[size_t(b)];
            const double taxable = h.TOTALI_IMP[size_t(b)];
            // A bucket is dropped just when both values are zero; code 0 with an amount still gets
            // its line and is summed as exempt.
            if (IsZero(code) && IsZero(taxable))
                continue;
            addLine(code, taxable, GetVatBucketTaxWithCentFix(b + 1));
            ++lines;
        }
        // The amount not subject to tax takes a line with code 0. A document with no other line
        // gets one too, even at zero, so it still appears in the register.
        if (IsNonZero(h.TOT_NON_SOGG) || lines == 0)
            addLine(0, h.TOT_NON_SOGG, 0);
        reg_.Withholding += h.TotaleRitAcc;
        reg_.Contribution += h.TotaleContrb;
    }

    // Writes one row unless only VAT sums are wanted, then adds the signed amounts to the exempt
    // sum or to the code's sums.
    void addLine(double code, double taxable, double tax)
    {
        if (!options_.VatOnly) {
            const int row = reg_.InvoiceRows + 1;
            for (int c = 0; c < int(texts_.size()); ++c)
                cell(row, c) = texts_[size_t(c)];
            cell(row, kVrRate) = GetVatCodeLabel(code);
            cell(row, kVrTaxable) = Amount(taxable * sign_);
            cell(row, kVrTax) = Amount(tax * sign_);
            reg_.InvoiceRows = row;
            // Blanked but kept at full width, so further lines of the same document show just
            // rate, taxable and tax. With 100 at one code and 50 at another, the second row has no
            // name, and an answer is not totalled twice.
            texts_.assign(texts_.size(), QString());
        }
        if (IsZero(code)) {
            reg_.Exempt += taxable * sign_;
            return;
        }
        // Codes are matched by a near-zero difference rather than equality of doubles; a new one
        // is appended, so the sums keep the order of first appearance.
        auto slot = std::find_if(reg_.Codes.begin(), reg_.Codes.end(),
                                 [code](const VatRegisterCodeSum& s) { return IsZero(s.Code - code); });
        if (slot == reg_.Codes.end())
            slot = reg_.Codes.insert(reg_.Codes.end(), VatRegisterCodeSum{code, 0, 0});
        slot->Taxable += taxable * sign_;
        slot->Tax += tax * sign_;
    }

    // Continues below the last invoice row. With VAT sums only, no invoice rows were written, so
    // the code rows start right under the titles.
    void addTotals()
    {
        SummaryGrid& g = reg_.Grid;
        int row = reg_.InvoiceRows + 1;
        const int name = reg_.NameColumn;
        if (!options_.VatOnly) {
            if (!options_.Totals)
                return;
            for (int c = 0; c < g.Columns; ++c)
                cell(row, c) = c == name ? QStringLiteral("--- TOTALI ---") : QStringLiteral("---");
            ++row;
            // The range ends at the last invoice row because the "---" separators below it would
            // not parse and would blank the total.
            cell(row, kVrTaxable) = SumVatRegisterColumn(g, kVrTaxable, 1, reg_.InvoiceRows);
            cell(row, kVrTax) = SumVatRegisterColumn(g, kVrTax, 1, reg_.InvoiceRows);
            ++row;
            cell(row, name) = QStringLiteral("--- per codici IVA ---");
            ++row;
        }
        const int firstCodeRow = row;
        for (const VatRegisterCodeSum& s : reg_.Codes) {
            if (IsZero(s.Code) && IsZero(s.Taxable))
                continue;
            cell(row, name) = GetVatCodeDescription(s.Code);
            cell(row, reg_.RateColumn) = GetVatCodeLabel(s.Code);
            cell(row, reg_.TaxableColumn) = Amount(s.Taxable);
            cell(row, reg_.TaxColumn) = Amount(s.Tax);
            ++row;
        }
        if (IsNonZero(reg_.Exempt)) {
            cell(row, name) = QStringLiteral("Esente");
            cell(row, reg_.RateColumn) = QStringLiteral("0");
            cell(row, reg_.TaxableColumn) = Amount(reg_.Exempt);
            ++row;
        }
        // The sums cover the code and exempt rows but not the separator. With taxables 100, 50 and
        // exempt 30 in rows 1 to 3, the separator is row 4 and row 5 shows 180. The exempt row's
        // blank tax cell is skipped.
        if (options_.VatOnly) {
            const int lastCodeRow = row - 1;
            cell(row, name) = QStringLiteral("--- TOTALI ---");
            for (int c : {reg_.RateColumn, reg_.TaxableColumn, reg_.TaxColumn})
                cell(row, c) = QStringLiteral("---");
            ++row;
            cell(row, reg_.TaxableColumn) = SumVatRegisterColumn(g, reg_.TaxableColumn, firstCodeRow, lastCodeRow);
            cell(row, reg_.TaxColumn) = SumVatRegisterColumn(g, reg_.TaxColumn, firstCodeRow, lastCodeRow);
            return;
        }
        if (!options_.AllData)
            return;
        std::vector<QString> answerTotals;
        bool anyAnswer = false;
        for (int column : reg_.AnswerColumns) {
            // Answers are free texts: a column holding one that does not read as a number gives an
            // empty total and does not by itself call for the "Altri Totali" row.
            answerTotals.push_back(SumVatRegisterColumn(g, column, 1, reg_.InvoiceRows));
            anyAnswer = anyAnswer || !answerTotals.back().isEmpty();
        }
        if (IsZero(reg_.Withholding) && IsZero(reg_.Contribution) && !anyAnswer)
            return;
        cell(row, name) = QStringLiteral("Altri Totali");
        if (reg_.WithholdingColumn >= 0) {
            cell(row, reg_.WithholdingColumn) = Amount(reg_.Withholding);
            cell(row, reg_.ContributionColumn) = Amount(reg_.Contribution);
        }
        for (size_t i = 0; i < reg_.AnswerColumns.size(); ++i)
            cell(row, reg_.AnswerColumns[i]) = answerTotals[i];
    }

private:
    const DocumentSummary& summary_;
    const VatRegisterOptions& options_;
    VatRegister& reg_;
    double sign_ = 1;
    std::vector<QString> texts_;
};

}  // namespace

// Adds the amounts as they read in the cells, skipping blank ones. A single unreadable text gives
// an empty result instead of a partial sum, as does a column outside the grid; row 0 is never
// included.
QString SumVatRegisterColumn(const SummaryGrid& grid, int column, int firstRow, int lastRow)
{
    if (column < 0 || column >= grid.Columns)
        return {};
    double sum = 0;
    bool error = false;
    for (int r = std::max(firstRow, 1); r <= lastRow && r < grid.Rows; ++r) {
        const QString& text = grid.at(r, column);
        if (IsBlank(text))
            continue;
        sum += ParseNumberFlag(text, DocumentTotalsFormatCode, error);
        if (error)
            return {};
    }
    return Amount(sum);
}

// Scans upwards and tests both columns, because further VAT lines of a document have a taxable
// amount but no name, while separator rows have a name. Returns 0 when nothing stands below the
// titles.
int LastPrintedVatRegisterRow(const VatRegister& reg)
{
    for (int r = reg.Grid.Rows - 1; r >= 1; --r)
        if (!reg.Grid.at(r, reg.NameColumn).isEmpty() || !reg.Grid.at(r, reg.TaxableColumn).isEmpty())
            return r;
    return 0;
}

// Documents come out by series letter, then year, then in the order of the summary's list. A
// header that is out of range, not stored or refused by the owner check is passed over.
VatRegister ListVatRegister(const DocumentSummary& summary, const VatRegisterOptions& options)
{
    VatRegister reg;
    RegisterBuilder builder(summary, options, reg);
    builder.layOut(summary.VatLines + 23);

    QString letters = summary.Selection.Series.trimmed();
    if (letters.isEmpty())
        letters = GetCurrentSeriesLetter();
    // The series is added to the protocol number just when several are listed, as in "12/B"; with
    // one it would tell nothing.
    const QString suffix = letters.size() > 1 ? QStringLiteral("/") : QString();
    // Kind, series and year are program-wide settings changed by the loops below, so they are
    // saved here and put back before the totals. An early return in between would leave them
    // altered.
    const int savedKind = CurrentDocumentKind;
    const int savedSeries = GetCurrentSeriesIndex();
    const int savedYear = CurrentDocumentYear;
    CurrentDocumentKind = summary.Kind;
    for (QChar letter : letters) {
        // 'A' becomes 0 and 'C' becomes 2; characters outside 'A' to 'L' land on the nearest end,
        // 0 or 11.
        SetCurrentSeriesIndex(std::clamp(int(letter.unicode()) - 'A', 0, 11));
        const int series = GetCurrentSeriesIndex();
        const QString protocolSuffix = suffix.isEmpty() ? QString() : suffix + GetCurrentSeriesLetter();
        for (int year = summary.Selection.FirstYear; year <= summary.Selection.LastYear; ++year) {
            CurrentDocumentYear = year;
            // An archive that cannot be locked is skipped for that series and year, and the
            // register goes on without it.
            if (LockDocumentArchiveForRead() != 0)
                continue;
            BinaryFile file;
            if (file.OpenRead(BuildDocumentFileName(QStringLiteral("TST"), false))) {
                // Whole records only: a truncated last one is not counted, so the range check
                // below keeps it from being read.
                const qint64 records = file.Size() / DocumentHeaderRecordSize;
                for (const RecDocumentRef& node : summary.Documents) {
                    if (node.Year != year || node.SeriesIndex != series || !node.Selected)
                        continue;
                    if (node.HeaderRecord < 0 || node.HeaderRecord >= records)
                        continue;
                    file.Seek(qint64(node.HeaderRecord) * DocumentHeaderRecordSize);
                    // The header must be loaded before the two checks that follow, which take no
                    // argument, and before addDocument, which reads it.
                    CurrentDocumentHeader = DecodeHeaderFileRecord(file.Read(DocumentHeaderRecordSize));
                    if (!IsDocumentStored() || !IsDocumentOwnerSilent())
                        continue;
                    builder.addDocument(protocolSuffix);
                }
                file.Close();
            }
            TakeIOResult();
            UnlockDocumentArchive();
        }
    }
    CurrentDocumentKind = savedKind;
    SetCurrentSeriesIndex(savedSeries);
    CurrentDocumentYear = savedYear;
    // With VAT sums only, the totals are the whole content of the register, so they are added
    // whatever the Totals option says.
    if (options.Totals || options.VatOnly)
        builder.addTotals();
    return reg;
}

}  // namespace zel
