// "Log Documenti" and "Storico del Dettaglio Documento" of the detail editor: reserved commands
// that need the administrator once per run.

#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/log_viewer.h"
#include "core/login.h"
#include "core/program_logs.h"
#include "documents/detail_totals.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/row_history.h"

#include <QTableWidget>

namespace zel {

namespace {

// The sales area of the session logs.
constexpr int kSalesLogArea = 2;

bool administratorConfirmed = false;
StateResetRegistration resetState([] { administratorConfirmed = false; });

}  // namespace

void LogOrShowDocumentHistory(bool log)
{
    if (!ReservedCommandsEnabled)
        return;
    if (!administratorConfirmed) {
        if (!RequireAdministrator())
            return;
        administratorConfirmed = true;
    }
    if (log) {
        ShowLogFileViewer(QStringLiteral("Log Documenti"), GetSessionLogFileName(kSalesLogArea), FormatDocumentLinkTag(),
                          QString(), true);
        return;
    }
    TFormMfat3& f = DetailFormInstance();
    if (!ShowDetailRowHistory(f.JvSg, CurrentDocumentNumber, DetailFormState.CanSeeCosts))
        return;
    RenumberDetailRows(true);
    SetDocumentModified(true);
    RefreshDetailForm(true);
}

}  // namespace zel
