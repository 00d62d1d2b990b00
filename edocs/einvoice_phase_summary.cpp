#include "edocs/einvoice_phase_summary.h"

namespace zel {

QString BuildIssuedEInvoicePhaseSummary()
{
    // pending: the issued e-invoice archive record gives its phases and file names; none yet.
    return {};
}

}  // namespace zel
