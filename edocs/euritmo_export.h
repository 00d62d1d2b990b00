#pragma once

// The Euritmo EDI export of the current document: the export state that the export form sets, the
// output file (name, opening, ending), the delivery-point and point-of-sale lookups, the charge
// labels, and the writers of the three messages (INVOIC for invoices and credit notes, DESADV for
// delivery notes, ORDERS for orders).

#include "edocs/euritmo_fields.h"

#include <QString>

#include <array>
#include <functional>

namespace zel {

class TextFile;

// The sender's data of the page "Dati Mittente", kept in Mitt_EDI.dat.
enum EuritmoSenderText {
    kEdiMitt1,  // sender EDI identifier
    kRagSocF,
    kIndirF,
    kCittaF,
    kProvF,
    kCapF,
    kNazioF,
    kPivaNazF,
    kTribunale,
    kLicImpExp,
    kCciaa,
    kCapSoc,
    kPivaInt,
    kCodFisc,
    kTelefono,
    kTelefax,
    kTelex,
    kEmail,
    kEdiCodNad,  // party code of the NAD "SU" record
    kEuritmoSenderTextCount
};

struct EuritmoSenderData {
    int SenderQualifierIndex = -1;  // "ZZ", "EN", "14"
    std::array<QString, kEuritmoSenderTextCount> Texts;
    int PartyQualifierIndex = -1;  // "14", "VA", "91", "92", "ZZ"

    const QString& text(EuritmoSenderText t) const { return Texts[size_t(t)]; }
    // No choice gives "ZZ".
    QString senderQualifier() const;
    // No choice gives "14".
    QString partyQualifier() const;
};

// The state of one export.
struct EuritmoExportState {
    int MessageKind = kEuritmoInvoic;  // `EuritmoMessageKind`
    int ExportMode = 0;                // `EuritmoExportMode`: 0 dialog, 1 sender data, 2 silent
    QString SupplierCode;              // `EuritmoSupplierCode`: code "$" qualifier
    bool Confirmed = false;
    EuritmoSenderData Sender;
    // The charge labels are read afresh once per run of the export dialog.
    bool ChargeLabelsRead = false;
    // Points of sale already reported unknown in the file being written, each after a "-".
    QString ReportedPointsOfSale;
};
extern EuritmoExportState& EuritmoExport;

// The six-letter message name: ORDERS data item 2 or "ORDERS"; "DESADV"; "NOTACC" or "INVOIC".
QString EuritmoMessageName();
// The full path of the output file of the current message kind.
QString EuritmoFileName();
// The folder of the Euritmo files: the FILCONAD folder, or the exchange folder.
QString EuritmoFolder();

// The delivery point or point of sale of a message.
struct EuritmoPlace {
    QString identifier;
    QString qualifier;
    QString name;
    QString address;
    QString town;
    QString province;
    QString postalCode;
    QString country;
};
// From the header's goods destination, the code text being answer 6 ("code$qualifier").
EuritmoPlace ParseDeliveryDestination(const QString& codeText);
// From the customer whose point-of-sale field (role 56) equals the code; an unknown code is
// reported once per file and gives an empty place.
EuritmoPlace LookupPointOfSale(const QString& code);

// The sender's "SU" party: its party code and qualifier, name and address.
EuritmoPlace EuritmoSenderPlace(const EuritmoSenderData& sender);
// The place's name, address, town, province, postal code and country after what the record holds.
EuritmoRecord& AddEuritmoPlaceAddress(EuritmoRecord& record, const EuritmoPlace& place);
// What every message's BGM starts with: the sender's code and qualifier, then the recipient's.
EuritmoRecord EuritmoBgmRecord(const CodeAndQualifier& recipient);
// The NAS record up to the sender's country: the supplier code ("code$qualifier", the default
// qualifier when it has none) and the sender's name and address.
EuritmoRecord EuritmoNasRecord(const QString& defaultQualifier);

// Label n (1..5) of the header charges of the document's side, or its default.
QString EuritmoChargeLabel(int n);

// Opens the output file (appending in single-file mode), three attempts; false after
// "Scrittura su " + path.
bool OpenEuritmoFile(TextFile& file, const QString& path);
// Closes the file; a failed write is shown and false. Otherwise the end message (unless silent)
// and the document number in the exported list.
bool EndEuritmoFile(TextFile& file, const QString& endMessage);

// The output file opened, the message written into it by write and the file ended with the end
// message made of its path; a write error is shown. False when the file was not written.
bool WriteEuritmoFile(const std::function<void(TextFile&)>& write,
                      const std::function<QString(const QString& path)>& endMessage);

// Writes the message of the current message kind.
bool WriteEuritmoMessage();
bool WriteEuritmoInvoicFile();
bool WriteEuritmoDesadvFile();
bool WriteEuritmoOrdersFile();

}  // namespace zel
