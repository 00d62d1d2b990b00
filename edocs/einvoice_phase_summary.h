#pragma once

// The phase summaries of the current document's electronic invoice as the document summary shows
// them: a "|" list of the completed phases, the invoice file name and the file to preserve.

#include <QString>

namespace zel {

QString BuildIssuedEInvoicePhaseSummary();
QString BuildReceivedEInvoicePhaseSummary();

}  // namespace zel
