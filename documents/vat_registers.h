#pragma once

// The sales and purchase VAT registers, the totals by VAT code and the periodic VAT settlement of
// one year and period, built as text rows from the stored invoices of the chosen books. Nothing is
// written or posted: the rows are what the window "Registi IVA Vendite, Acquisti e/o Liquidazione
// IVA" shows and prints.

#include "documents/document_refs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

enum VatSide { VatPurchases = 0, VatSales = 1 };

// The period items of the window: 0 "  < Periodo >", 1-12 the months, 13-16 the quarters,
// 17 "Intero Anno", 18-22 the day before yesterday .. the day after tomorrow.
inline constexpr int kVatPeriodCount = 23;
QStringList VatPeriodItems();
// The choices of "Come \"Data\" utilizzare:": 0 document, 1 registration, 2 competence date.
QStringList VatDateKindItems();

// First and last DateKey35 of the period in the year; both 0 for item 0 (nothing qualifies). The
// single days 18-22 lie around today, in their own year.
void GetVatPeriodBounds(int period, int year, int& first, int& last);
// " " + month, quarter or "Anno" + " " + year; empty for item 0.
QString GetVatPeriodCaption(int period, int year);
// "Registro e Liquidazione IVA", "Liquidazione IVA", "Registro IVA Vendite" or "Registro IVA
// Acquisti", then " " and the period caption; empty when nothing is chosen.
QString BuildVatRegisterTitle(bool sales, bool purchases, bool settlement, int period, int year);
// The current header's date of the kind lies within the bounds; a header without that date lies
// outside every period.
bool IsDocumentInVatPeriod(int dateKind, int first, int last);

// The first year whose invoices the period of the year may hold: by document date the year itself;
// by registration or competence date the year before too, whose invoices of December may be
// registered in January.
int FirstVatDocumentYear(int dateKind, int year);

// The columns of each role in the two layouts. The settlement-only layout points the roles it does
// not show at its last column, which they write empty before the purchase tax lands there.
struct VatColumns {
    int Date = 0, DocType = 1, Party = 2, Protocol = 3, Number = 4, DocDate = 5, Code = 6, Taxable = 7, Tax = 8,
        SalesTax = 9, PurchaseTax = 10, Count = 11;
};
VatColumns VatRegisterColumns(bool settlementOnly);

// One slot per distinct VAT code met, with its taxable and tax by side.
struct VatCodeSlot {
    double Code = 0;
    std::array<double, 2> Taxable{};
    std::array<double, 2> Tax{};
};

struct VatCodeTotals {
    std::vector<VatCodeSlot> Slots;
    std::array<double, 2> Exempt{};        // taxable of the code exactly 0
    std::array<double, 2> SplitPayment{};  // tax of the split-payment invoices
};

// What "Calcola" works with.
struct VatRegisterChoice {
    bool Sales = false;
    bool Purchases = false;
    bool Settlement = false;
    QString SalesBooks;     // the book letters to read, in order
    QString PurchaseBooks;
    int DateKind = 1;
    int Period = 0;
    int Year = 0;
    QString Surcharge;      // "Maggiorazione %"
};

class VatRegisters {
public:
    // The whole calculation; false (nothing changed) when the access to a chosen side is refused.
    bool ComputeVatRegisters(const VatRegisterChoice& choice);
    // Lays out and fills the rows from the collected references and writes the settlement.
    void ShowVatRegistersAndSettlement();
    // One register side from the collected references.
    void ListVatRegisterDocuments(bool sales, const QString& letters);
    // One invoice from CurrentDocumentHeader.
    void AddDocumentToVatRegister(bool sales);
    void AccumulateVatAmounts(double tax, double taxable, double code, int side);
    // Increments the counter and writes the row (after the pending heading, when there is one); the
    // tax also lands in "IVA a Debito" for sales or "IVA a Credito" for purchases.
    void AppendVatRegisterRow(const QString& date, const QString& type, bool sales, const QString& tax,
                              const QString& taxable, const QString& codeLabel, const QString& documentDate,
                              const QString& documentNumber, const QString& protocol, const QString& party);
    // The sum of the column's cells over the rows, written with the totals code (blank for zero);
    // "*Err*" when a cell is not a number.
    QString SumVatGridColumn(int column, int firstRow, int lastRow) const;

    const QString& cell(int row, int column) const;
    int RowCount() const { return static_cast<int>(cells_.size()); }
    int LastRow() const { return counter_; }
    const VatColumns& Columns() const { return columns_; }
    bool SettlementOnly() const { return settlementOnly_; }
    const VatCodeTotals& Totals() const { return totals_; }
    int FirstSalesRow() const { return firstSales_; }
    int LastSalesRow() const { return lastSales_; }
    int FirstPurchaseRow() const { return firstPurchases_; }
    int LastPurchaseRow() const { return lastPurchases_; }
    // The first row holding the text in the party / description column; -1 when none.
    int FindRow(const QString& description) const;

private:
    void SetCell(int row, int column, const QString& text);
    void EnsureRow(int row);
    // The pending heading first, then a new row; its index.
    int NextRow();
    void AppendDashRow(const QString& description);
    void WriteSettlement();

    VatRegisterChoice choice_;
    DocumentRefList refs_;
    VatCodeTotals totals_;
    VatColumns columns_;
    bool settlementOnly_ = false;
    std::vector<QStringList> cells_;
    int counter_ = 0;
    int firstSales_ = 0, lastSales_ = 0, firstPurchases_ = 0, lastPurchases_ = 0;
    QString pendingHeading_;
    QString protocolSuffix_;
    bool multiBook_ = false;
    int firstBound_ = 0, lastBound_ = 0;
};

}  // namespace zel
