#pragma once

// The phase summaries of the current document's electronic invoice as the document summary shows
// them: a "|" list of the completed phases, the invoice file name and the file to preserve.

#include <QString>

#include <initializer_list>

namespace zel {

// The done phases, numbered from 1 and joined by "-", then the two file names, each field ended
// by "|".
QString JoinEInvoicePhaseSummary(std::initializer_list<bool> done, const QString& first, const QString& second);

QString BuildIssuedEInvoicePhaseSummary();
// Of the received record (edocs/received_einvoice_archive.cpp): "1-2-3|" + "|" + file name + "|".
QString BuildReceivedEInvoicePhaseSummary();

}  // namespace zel
