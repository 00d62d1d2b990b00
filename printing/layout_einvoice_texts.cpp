/*
 * Turns the tables of the global EInvoiceDocumentData into single lines of printable text. Every
 * cell is read through EInvoiceGridCell, so a short row or a missing column counts as an empty
 * cell and is left out of the line. The ticked flags decide whether related documents, progress
 * reports and attachments yield text at all.
 */
#include "printing/layout_einvoice_texts.h"

#include "core/text_utils.h"

#include <array>

namespace zel {

namespace {

// Indexed by the position of the section in RelatedDocuments, so both must keep the same order.
const std::array<QString, 5> kRelatedSectionLabels = {
    QStringLiteral("Ordine"), QStringLiteral("Contratto"), QStringLiteral("Convenzione"),
    QStringLiteral("Ricezione"), QStringLiteral("Fatture Collegate")};

// Indexed by table column; the empty entry makes column 2 print its cell bare.
const std::array<QString, 7> kRelatedCellPrefixes = {
    QStringLiteral("Lin."), QStringLiteral("N."), QString(),          QStringLiteral("Id"),
    QStringLiteral("Cod."), QStringLiteral("CUP"), QStringLiteral("CIG")};

QString JoinFirstColumn(const EInvoiceTable& table)
{
    QStringList parts;
    // Starts at 1: row 0 never reaches the text.
    for (int row = 1; row < int(table.size()); ++row) {
        const QString cell = EInvoiceGridCell(table, 0, row);
        if (!cell.isEmpty())
            parts << cell;
    }
    return parts.join(QStringLiteral(" - "));
}

}  // namespace

QString EInvoiceGridCell(const EInvoiceTable& table, int column, int row)
{
    if (row < 0 || row >= int(table.size()))
        return {};
    const QStringList& cells = table[std::size_t(row)];
    if (column < 0 || column >= cells.size())
        return {};
    return TrimControlChars(cells[column]);
}

QString EInvoicePaymentLine(int n)
{
    const EInvoiceDocumentTables& data = EInvoiceDocumentData;
    QStringList parts;
    const QString code = EInvoiceGridCell(data.PaymentDetails, 1, n);
    if (!code.isEmpty()) {
        // The first method whose text contains the code wins; with no match the line holds only
        // columns 4 to 7.
        for (const QString& method : data.PaymentMethods) {
            if (method.contains(code)) {
                parts << method;
                break;
            }
        }
    }
    for (int column = 4; column <= 7; ++column) {
        const QString cell = EInvoiceGridCell(data.PaymentDetails, column, n);
        if (!cell.isEmpty())
            parts << cell;
    }
    return parts.join(QStringLiteral("  "));
}

QString EInvoiceRelatedDocumentLine(int n)
{
    const auto& sections = EInvoiceDocumentData.RelatedDocuments;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (!sections[s].Ticked)
            continue;
        const EInvoiceTable& table = sections[s].Rows;
        // Columns 1, 5 and 6 decide whether the row counts. If all three are empty the result is
        // empty, and later ticked sections are not tried.
        if (EInvoiceGridCell(table, 1, n).isEmpty() && EInvoiceGridCell(table, 5, n).isEmpty()
            && EInvoiceGridCell(table, 6, n).isEmpty())
            return {};
        QString line = kRelatedSectionLabels[s] + QStringLiteral(": ");
        for (int column = 0; column < int(kRelatedCellPrefixes.size()); ++column) {
            const QString cell = EInvoiceGridCell(table, column, n);
            if (cell.isEmpty())
                continue;
            const QString& prefix = kRelatedCellPrefixes[std::size_t(column)];
            // With "1" in column 0 and "A7" in column 1, the first section gives "Ordine:   Lin. 1
            // N. A7".
            line += QStringLiteral("  ") + (prefix.isEmpty() ? QString() : prefix + QLatin1Char(' ')) + cell;
        }
        return line;
    }
    return {};
}

QString EInvoiceSalText()
{
    return EInvoiceDocumentData.SalTicked ? JoinFirstColumn(EInvoiceDocumentData.Sal) : QString();
}

QString EInvoiceAttachmentsText()
{
    return EInvoiceDocumentData.AttachmentsTicked ? JoinFirstColumn(EInvoiceDocumentData.Attachments) : QString();
}

}  // namespace zel
