/*
 * Supplies the caption rows of the e-invoice tables and a bounds-checked way to read their cells.
 * A caption's position is its column index, so each list must keep the order and length that the
 * column constants and the code indexing the cells expect.
 */
#include "edocs/einvoice_form_data.h"

namespace zel {

QStringList ReferenceTableCaptions()
{
    return {"N. linea dett.", "N. documento", "Data", "Id. voce doc.", "Codice Comm.", "Codice CUP", "Codice CIG"};
}

// Other code indexes these columns by number: mode is 1, due date 4, amount 5, bank 6 and IBAN 7.
QStringList PaymentTableCaptions()
{
    return {"N.",
            "Modalità",
            "Data Rif.",
            "Giorni",
            "Data Scadenza",
            "Importo",
            "Banca (Istituto Finanziario)",
            "IBAN (International Bank Account Number)",
            "ABI",
            "CAB",
            "BIC",
            "Beneficiario",
            "Uf.Postale",
            "Cognome",
            "Nome",
            "Cod.Fiscale",
            "Titolo",
            "Sconto Pag. Ant.",
            "Data Pag. Ant.",
            "Penalità",
            "Data Pen.",
            "Codice Pag."};
}

QStringList AttachmentTableCaptions()
{
    return {"Nome allegato", "Algoritmo ", "Formattazione", "Descrizione del documento", "Nome file"};
}

QStringList DdtTableCaptions()
{
    return {"Numero DdT", "Data DdT", "Numero Linea"};
}

QStringList SalTableCaptions()
{
    return {"Riferimento Fase"};
}

QStringList ReasonTableCaptions()
{
    return {"Causale del documento"};
}

QString EInvoiceTableCell(const EInvoiceTable& table, int row, int column)
{
    // Row 0 is valid and gives the caption; a row shorter than the others gives an empty text.
    if (row < 0 || row >= int(table.size()))
        return {};
    const QStringList& cells = table[size_t(row)];
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

}  // namespace zel
