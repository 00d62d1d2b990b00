#pragma once

// The document summary without its window: the columns by the kind and mode, the rows of the
// chosen documents read from their header files (one per document or one per VAT rate), their
// totals split into done and open, the analysis by month, quarter or half year, and the row rules
// (colours, the CONAI row filter). The form (document_summary_form.h) shows what is built here.

#include "docflow/summary_selection.h"
#include "docflow/summary_tab_choices.h"
#include "documents/document_refs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

// The columns the other summary operations find by their role; a role without a column is -1.
enum class SummaryRole {
    Doc, Date, NumberText, State, MarkA, MarkB, Name, Taxable, Tax, Total,
    DestName, DestAddress, DestTown, VatNumber, TaxCode, Town,
    Phases, EDocument, EPreserve,
    DocType, Collection, CollectionDate, Collected, ToCollect, Progressive, Delivery,
    Withholding, Contribution, Weight,
    ConaiPercent, ConaiExemptWeight, ConaiSubjectWeight, ConaiTotal, ConaiExempt, Conai,
    Gifts, Instalments, UserIns, UserMod, Series, NumberYear, Rate,
    Address, PostCode, Province, Zone, CommissionPercent, Commission, Packages,
    Count
};

// What decides the columns.
struct SummaryColumnFlags {
    int Kind = 1;
    int Mode = 1;
    bool Withholding = false;
    bool Conai = false;
    bool ConaiExemption = false;
    bool PerRate = false;
    bool ProductionOrder = false;  // a customer order in production mode
    bool Phases = false;           // the kind manages production phases
    std::vector<QString> QuestionLabels{};  // in display order
    std::vector<int> Questions{};           // question index 0..32 of each label
};

struct SummaryLayout {
    SummaryColumnFlags Flags;
    bool Collection = false;
    bool Destination = false;
    int ColumnCount = 1;  // with the row-number column
    QStringList Titles;   // by grid column; column 0 "N."
    std::array<int, int(SummaryRole::Count)> Roles{};
    std::vector<int> QuestionColumns;  // grid column of each shown question
    std::vector<int> DefaultNumbers;   // default number of each grid column (0 for column 0)

    int at(SummaryRole role) const { return Roles[size_t(role)]; }
};

// Lays the columns out in their default order; with a custom order (default numbers, 1-based
// places) a second pass moves each listed column to its place.
SummaryLayout BuildSummaryColumns(const SummaryColumnFlags& flags, const std::vector<int>& customOrder = {});
// The flags of the current kind and series (document parameters, CONAI options, questions).
SummaryColumnFlags CurrentSummaryColumnFlags(int kind, int mode, bool perRate);

// The summary grid's cells; row 0 holds the titles.
struct SummaryGrid {
    int Rows = 0;
    int Columns = 0;
    std::vector<QString> Cells;

    void reset(int rows, int columns);
    // Adds blank rows up to the count.
    void grow(int rows);
    QString& at(int row, int column) { return Cells[size_t(row) * size_t(Columns) + size_t(column)]; }
    const QString& at(int row, int column) const { return Cells[size_t(row) * size_t(Columns) + size_t(column)]; }
    // Text of a role's column, empty when the role has no column.
    QString cell(int row, const SummaryLayout& layout, SummaryRole role) const;
    void set(int row, const SummaryLayout& layout, SummaryRole role, const QString& text);
    void removeRow(int row);
};

// Counters of the electronic documents checked while the rows load.
struct EDocumentFileCounts {
    int Issued = 0;
    int Preserve = 0;
    int Missing = 0;
};

// One opening of the summary: the choice, the documents, the columns and the rows.
struct DocumentSummary {
    int Kind = 1;
    int Mode = 1;
    SummarySelection Selection;
    DocumentRefList Documents;
    SummaryLayout Layout;
    SummaryGrid Grid;
    EDocumentFileCounts Files;
    bool TaxFilter = false;      // only documents with tax
    bool TaxButtonShown = false; // "Riepiloga solo doc. con imposta <> 0"
    bool AnyDocumentFound = false;
    bool CheckingFiles = false;  // counting while rows load
    int VatLines = 0;            // lines of the VAT register
    int NextRow = 1;
    bool Grouped = false;        // rows grouped by name: totals no longer split, no row actions
    SummaryTabChoices Tab;       // the "Parametri / Calcola" choices of this opening
};

// The filter of the collection period: mode 1 collected within the period, mode 2 not collected
// (or collected in the period with the mark cleared); 0 passes all.
bool PassesCollectionPeriod(int mode, int fromKey, int toKey, const QString& collectionType, double collected,
                            int day, int month, int year, bool markSet);
// The next "|" field of the list (taken off it); a file name not found in the electronic-documents
// year folder reads "<<< Non trovato >>>" and counts as missing, a found one counts as issued or to
// preserve.
QString CheckEDocumentFile(QString& list, bool issued, EDocumentFileCounts* counts);

// Grid of max(101, documents + 1) rows with the titles in row 0.
void PrepareSummaryGrid(DocumentSummary& summary);
// Fills a row from the current header; nothing at or beyond the grid's row count.
void FillSummaryRow(DocumentSummary& summary, int row, double rate, double total, double tax, double taxable);
// Reads the chosen documents series by series and year by year and fills their rows.
void LoadSummaryRows(DocumentSummary& summary);
// The last row with a date or a name; 0 when none.
int FindLastSummaryRow(const DocumentSummary& summary);
// Removes the rows that the "Solo CONAI" choice leaves out.
void ApplyConaiRowFilter(DocumentSummary& summary);
// Open: kinds 1, 2, 5, 6 with mark A empty; kinds 3, 4, 7 with marks A and B empty.
bool IsSummaryRowOpen(const DocumentSummary& summary, int row);

struct SummaryAmounts {
    double Taxable = 0;
    double Tax = 0;
    double Total = 0;
    double Withholding = 0;
    double Contribution = 0;
};

struct SummaryTotals {
    SummaryAmounts Done;
    SummaryAmounts Open;
    double Advances = 0;
    double Weight = 0;
    double ConaiContribution = 0;
    double ConaiExemptWeight = 0;
    double ConaiSubjectWeight = 0;
    double ConaiGross = 0;
    double ConaiExempt = 0;
    double Exempt = 0;  // total + withholding - (taxable + tax)
    std::array<std::array<double, 3>, 12> Months{};  // taxable, tax, total
    int Documents = 0;
    bool NumericError = false;

    SummaryAmounts all() const;
};

// Sums the rows' cells and writes the running "Progressivo"; reports one "Dati numerici errati".
SummaryTotals ComputeSummaryTotals(DocumentSummary& summary, bool report = true);

// The texts of the "Totali" tab and the status line.
struct SummaryTotalsTexts {
    QString DoneCaption, OpenCaption;
    std::array<QString, 3> Done, Open, All;  // taxable, tax, total
    QString Advances;
    QString DoneWithholding, OpenWithholding, AllWithholding;
    QString DoneContribution, OpenContribution, AllContribution;
    QString WeightLine, ConaiLine, ExemptLine, NetLine;
    QString StatusLine;
    bool StatusRed = false;
};
SummaryTotalsTexts FormatSummaryTotals(const DocumentSummary& summary, const SummaryTotals& totals, bool split = true);

// The analysis grid: division 0 month, 1 quarter, 2 half year; values 0 partial, 1 cumulative,
// 2 mean of the periods so far.
struct SummaryAnalysis {
    QStringList Titles;
    std::array<std::vector<double>, 3> Values;  // "Imponibile", "Imposta", "Tot. Doc."
};
SummaryAnalysis BuildSummaryAnalysis(const SummaryTotals& totals, int division, int values);

// The columns compared as numbers and as dates by "Ordina", and drawn right-aligned.
bool IsSummaryNumericColumn(const SummaryLayout& layout, int column);
bool IsSummaryDateColumn(const SummaryLayout& layout, int column);

// The help page by kind and mode.
QString SummaryHelpPage(int kind, int mode);

}  // namespace zel
