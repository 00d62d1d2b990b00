#include "documents/destination_table.h"

#include "archive/lookup_tables.h"
#include "archive/table_window.h"
#include "core/global_state.h"

namespace zel {

namespace {

struct DestinationTableState {
    bool DestinationChosen = false;
    bool DestinationTableSaved = false;
};

DestinationTableState destinationTableState;

}  // namespace

bool& DestinationChosen = destinationTableState.DestinationChosen;
bool& DestinationTableSaved = destinationTableState.DestinationTableSaved;

namespace {
StateResetRegistration resetState([] {
    destinationTableState = DestinationTableState();
});
}  // namespace

void ShowDestinationTable(const QString& title, const QString& tableName, const QString& currentText,
                          QString& result)
{
    result = currentText;
    DestinationChosen = false;
    DestinationTableSaved = false;
    const QString name = tableName.trimmed();
    if (IsNoTableName(name))
        return;
    // pending: the destination form "Tabella Destinazione Merce" with its columns, filter and
    // import; until then the table is picked in the table window, one destination a value line.
    ShowTablePicker(title, QStringLiteral("Destinazione"), name, result, -1, true, true, false, currentText);
    DestinationChosen = TableChoiceConfirmed;
    DestinationTableSaved = TableChoiceConfirmed && TableSavedOnConfirm;
    if (!DestinationChosen)
        result = currentText;
}

}  // namespace zel
