#pragma once

// The VAT register of the summary's invoices: one line per VAT rate of each invoice, the totals and
// the totals per VAT code, or ("solo IVA") only the totals per code for the VAT settlement. Built
// from the invoice headers; nothing is written to the documents.

#include "docflow/document_summary.h"

#include <QString>

#include <vector>

namespace zel {

struct VatRegisterOptions {
    int DateChoice = 0;    // 0 document date, 1 registration date, 2 competence date (purchases)
    bool Totals = false;   // "Totali"
    bool AllData = false;  // "Vis. tutti i dati"
    bool VatOnly = false;  // "solo IVA"
};

// One distinct non-zero VAT code met in the register, in the order of first appearance.
struct VatRegisterCodeSum {
    double Code = 0;
    double Taxable = 0;
    double Tax = 0;
};

// Columns of the normal view; the "solo IVA" view has "Descrizione", "%IVA", "Imponibile", "Imposta".
enum VatRegisterColumn {
    kVrDate = 0, kVrType, kVrName, kVrProtocol, kVrNumber, kVrDocumentDate, kVrRate, kVrTaxable, kVrTax,
    kVrColumnCount
};

struct VatRegister {
    SummaryGrid Grid;  // row 0 holds the titles
    bool VatOnly = false;
    int NameColumn = kVrName;  // "Ragione Sociale" or "Descrizione"
    int RateColumn = kVrRate;
    int TaxableColumn = kVrTaxable;
    int TaxColumn = kVrTax;
    int WithholdingColumn = -1;  // "Rit.Acc." and "Contrib." with "Vis. tutti i dati"
    int ContributionColumn = -1;
    std::vector<int> AnswerColumns;
    std::vector<int> AnswerQuestions;  // question 1..33 of each answer column
    std::vector<VatRegisterCodeSum> Codes;
    double Exempt = 0;
    double Withholding = 0;   // as stored, without the credit-note sign
    double Contribution = 0;
    int InvoiceRows = 0;      // the rows of the invoices, from 1
    int LastRow = 0;          // the last row written
};

// Walks the summary's selected, stored and visible documents series by series and year by year
// under the read lock (a year whose lock or header file fails gives nothing) and lays out the register.
VatRegister ListVatRegister(const DocumentSummary& summary, const VatRegisterOptions& options);

// The sum of a column's cells over the rows (empty cells count as zero), formatted with the totals
// code, blank when zero; blank too when a cell is not a number.
QString SumVatRegisterColumn(const SummaryGrid& grid, int column, int firstRow, int lastRow);

// The last row whose name/description or taxable cell is not empty; 0 when none.
int LastPrintedVatRegisterRow(const VatRegister& reg);

}  // namespace zel
