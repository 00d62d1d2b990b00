// The forms of the electronic documents for the form check (real clicks reach every button, the
// window fits the screen). A new form is added here.
#include "edocs/received_einvoice_archive.h"
#include "edocs/received_einvoice_form.h"
#include "testsupport/form_check.h"

namespace zel {
namespace {

const test::FormListing edocsForms{
    {QStringLiteral("TFormAcqXml"), [] {
         auto* form = new TFormAcqXml;
         ReceivedEInvoiceArchive.PreservationVisible = true;
         ReceivedEInvoiceArchive.Record.RegistrationDone = true;
         ReceivedEInvoiceArchive.Record.AcquisitionDone = true;
         ReceivedEInvoiceArchive.Record.PreservationDone = true;
         ReceivedEInvoiceArchive.Record.TimeStampFileName = QStringLiteral("marca.tsr");
         ReceivedEInvoiceArchive.Record.TimeStampDate = QStringLiteral("06/02/2026");
         ReceivedEInvoiceArchive.KeptTimeStampDate = QStringLiteral("05/02/2026");
         ReceivedEInvoiceArchive.KeptTimeStampFileName = QStringLiteral("altra.tsr");
         form->ShowRecord();
         return form;
     }},
};

}  // namespace
}  // namespace zel
