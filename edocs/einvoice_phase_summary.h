#pragma once

// The phase summaries of the current document's electronic invoice as the document summary shows
// them: a "|" list of the completed phases, the invoice file name and the file to preserve.

#include <QString>

namespace zel {

QString BuildIssuedEInvoicePhaseSummary();
// Of the received record (edocs/received_einvoice_archive.cpp): "1-2-3|" + "|" + file name + "|".
QString BuildReceivedEInvoicePhaseSummary();

}  // namespace zel
