#pragma once

// The preservation records as the viewer reads them: the parts of a record's file name, the search
// match of the main window, and the two record readers of the record forms.

#include "core/einvoice_record.h"
#include "core/received_einvoice_record.h"

#include <QString>
#include <QStringList>

namespace zel::viewer {

// The parts of "FT-2019-A-12-ROSSI SPA-05032019-01234567890-RSSMRA...-.cdx", each trimmed; missing
// parts stay empty.
struct CdxNameParts {
    QString Kind;
    QString Year;
    QString Series;
    QString Number;
    QString Party;
    QString Date;
    QString VatNumber;
    QString TaxCode;
};
CdxNameParts SplitCdxRecordName(const QString& fileName);

// The record files "*.cdx" of a folder, the extension in any case, sorted by name.
QStringList ListCdxRecordFiles(const QString& folder);

// field trimmed and upper-cased: empty matches all; begins cuts the part to the field's length;
// contains looks for the field in the part, else the two must be equal.
bool MatchCdxSearchField(const QString& field, const QString& part, bool begins, bool contains);

// The record of an issued invoice as the viewer shows it: a record that cannot be opened reads
// empty without a message, a wrong first line is reported and reading goes on, a channel or count
// that is no number is reported once after loading with the record's name.
IssuedEInvoiceRecord ViewerLoadIssuedRecord(const QString& path, const QString& fileName);
ReceivedEInvoiceRecord ViewerLoadPurchaseRecord(const QString& path);

// The channel names 0..4; empty for 5, 6 and anything else.
QString ViewerChannelName(int index);

}  // namespace zel::viewer
