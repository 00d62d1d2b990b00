/*
 * Opens the quantity price table window and publishes the retail windows as hooks for other
 * subsystems. The overload taking an article code works out a table number and passes it to the
 * numeric overload, which either shows the editor and saves the grid or, in mode 2, only looks up
 * a price. LastPriceTableNumber and LastPriceTableArticleCode carry the last table shown from one
 * call to the next.
 */
#include "retail/retail_services.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/retail_hooks.h"
#include "core/file_io.h"
#include "core/text_utils.h"
#include "retail/prices/price_table_editor_form.h"
#include "documents/goods/price_tables.h"
#include "documents/article_lookup.h"
#include "retail/price_list_chooser.h"
#include "retail/production/production_run.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {
QString articleRoleText(const ELEM* article, int role)
{
    RecArchivio* articles = ArticlesArchive.get();
    if (!article || !articles)
        return {};
    // A field number below 1 means the archive has no field for the role, which reads as empty
    // text.
    const int n = GetPredefinedFieldNumber(articles, role);
    return n < 1 ? QString() : GetElementFieldValueTrim(articles, article, n);
}
}  // namespace

void OpenArticlePriceTable(const QString& articleCode, int /*a*/, int /*b*/, int /*c*/, int /*d*/)
{
    // The table of the article with the code; without one, the table last shown.
    int number = LastPriceTableNumber;
    QString description;
    // A code that finds no article behaves like an empty one: the last table number stays and the
    // description is empty.
    if (ELEM* article = articleCode.trimmed().isEmpty() ? nullptr : FindArticleByCode(articleCode.trimmed())) {
        description = articleRoleText(article, FieldRole::ArticleDescription);
        if (OneQuantityPriceTablePerArticle)
            number = article->CodiceInt;
        else if (const QString text = articleRoleText(article, FieldRole::ArticleQuantityPriceTable); !text.isEmpty())
            number = ParseIntegerOrWarn(text);
        LastPriceTableArticleCode = articleCode.trimmed();
    }
    bool found = false;
    OpenArticlePriceTable(number, description, 0, 0, 0, 0, found);
}

// The result depends on the mode: a price in mode 2, otherwise a table number that the caller
// converts back to an integer.
double OpenArticlePriceTable(int table, const QString& description, int mode, double /*width*/,
                             double /*height*/, double quantity, bool& found)
{
    found = table > 0;
    if (mode != 2) {
        TFormTabPrz form(mode, std::clamp(table, 1, 99999999), description);
        ShowFormModal(form);
        // The caller gets its own number back, not the clamped one: table 0 opens as 1 but returns
        // 0, so nothing looks chosen.
        if (!form.Selected())
            return table;
        // The number handed back is the one the table is saved under.
        const int number = std::clamp(form.Number(), 1, 999999);
        const QString path = PriceTableFilePath(number);
        // On a failed write the old number is returned, so the caller's record is not pointed at a
        // table that was not saved.
        if (!SavePriceTable(path, form.TableFromGrid())) {
            ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
            return table;
        }
        return number;
    }
    return LookupPriceTableByQuantity(table, description, quantity, found);
}

void InstallRetailServices()
{
    RetailServiceHooks& hooks = RetailServices();
    hooks.ShowBomTree = ShowBomTree;
    hooks.EditDocumentRowBom = EditDocumentRowBom;
    hooks.OpenCounterSaleForm = OpenCounterSaleForm;
    // The lambdas adapt signatures: this one picks the overload by article code and fills in its
    // four unused arguments, while those below turn a plain int into a CounterMode or pass on a
    // parameter that has a default.
    hooks.OpenArticlePriceTable = [](const QString& articleCode) { OpenArticlePriceTable(articleCode, 0, 0, 0, 0); };
    hooks.OpenProductionRunForm = [](RecArchivio* articles, int loadList, int automatic, const QString& description) {
        OpenProductionRunForm(articles, loadList, automatic, description);
    };
    hooks.ChoosePriceListToApply = ChoosePriceListToApply;
    hooks.OpenPersonalPriceListForm = OpenPersonalPriceListForm;
    hooks.ChooseCounterOperator = [](int mode) { return ChooseCounterOperator(static_cast<CounterMode>(mode)); };
    hooks.OpenCounterParametersForm = [](int mode) { OpenCounterParametersForm(static_cast<CounterMode>(mode)); };
}

}  // namespace zel
