/*
 * Opens the module form and the column list printer for the menu commands. The column list passes
 * a chain of gates, each of which can end it without a window: module access, the element search,
 * the under-stock choice. The order matters, since each step works on what the one before has
 * left.
 */
#include "printing/print_commands.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/role_accessors.h"
#include "core/message_dialogs.h"
#include "core/users_rights.h"
#include "documents/under_stock_rule.h"
#include "masterdata/archive_search.h"
#include "printing/column_list.h"
#include "printing/column_list_form.h"
#include "output/module_printer_form.h"

namespace zel {

void ShowModulePrinter(RecArchivio* archive, int a, int b)
{
    ShowModulePrinterForm(archive, a != 0, b != 0);
}

void PrintArchiveColumnList(RecArchivio* archive, int mode)
{
    // The null test comes first because the access check reads the archive's kind.
    if (!archive || !CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), false, true))
        return;
    // A search that returns true can still leave nothing selected, hence the count.
    if (!SearchArchiveElements(archive, GetElementNamePlural(archive) + QStringLiteral(" da stampare"),
                               false, true, false, false, false, false)
        || CountSelectedElements(archive->PE()) == 0)
        return;
    if (!SelectUnderStockArticles(archive, mode == 1))
        return;
    ShowColumnListPrinter(archive, mode);
}

}  // namespace zel
