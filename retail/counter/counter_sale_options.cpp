// The counter's options remembered in the personalisation file between sessions.
#include "retail/counter/counter_sale_options.h"

#include "retail/counter/counter_sale_form.h"

#include "accounting/journal_posting_frame.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/element_photos.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/layout_builder.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/active_warehouse.h"
#include "documents/article_lookup.h"
#include "documents/detail_prices.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "retail/counter/counter_output.h"
#include "retail/counter/counter_posting.h"
#include "retail/counter/counter_row_entry.h"
#include "documents/text_import_parameters_form.h"
#include "documents/goods/price_tables.h"
#include "retail/retail_services.h"
#include "warehouse/article_rows_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The counter's lines of the personalisation file.
constexpr int kNewCustomerLine = 3;
// The numbers are positions in the stored file and are used by both LoadCounterSaleOptions and
// StoreCounterSaleOptions. Renumbering one would make an existing file be read from a different
// line, so a new option takes a number of its own and the old ones stay put.
constexpr int kZoneLine = 4;
constexpr int kModuleFileLine = 5;  // 5..7
constexpr int kRetailNumberLine = 14;
constexpr int kRetailCategoryLine = 15;  // 15..17
constexpr int kCustomerNameLine = 18;
constexpr int kAddressLine = 19;  // 19..22: address, town, province, postal code
constexpr int kPartCodeLine = 72;
constexpr int kPartDescriptionLine = 73;
// A text line holding the module's number: the integer lines of the counter are all taken.
constexpr int kPrintModuleLine = 181;
constexpr int kPrintCustomerLine = 185;
constexpr int kInsertMissingLine = 186;
constexpr int kOnlyInStockLine = 263;
constexpr int kPageLine = 271;
constexpr int kPhotoLine = 277;
constexpr int kUpdateStockPrintLine = 278;
constexpr int kPostingSettingsLine = 289;
constexpr int kDateLine = 291;
constexpr int kPostingDefaultLine = 303;
constexpr int kReplaceLine = 364;
constexpr int kInsertTimeLine = 365;
constexpr int kPresetOnCodeLine = 366;
constexpr int kPresetArticleLine = 367;
constexpr int kAmountRecalculationLine = 368;
constexpr int kPresetBarcodeLine = 378;
constexpr int kPrintOnModuleLine = 379;
constexpr int kUnloadNumberLine = 403;
// Bounded like the retail run: 404 + 2 = 406 is the last category, and 407 belongs to the unload
// reference.
constexpr int kUnloadCategoryLine = 404;  // 404..406
constexpr int kUnloadReferenceLine = 407;
constexpr int kActiveWarehouseLine = 409;
constexpr int kPresetPriceLine = 413;
constexpr int kPresetCostLine = 414;
constexpr int kPriceEqualsCostLine = 415;
constexpr int kPresetPriceTextLine = 416;
constexpr int kPresetCostTextLine = 417;
constexpr int kJournalAccountsLine = 435;

}  // namespace

// Builds the options by overwriting the struct's members with what the personalisation settings
// hold. A default from the header therefore survives only where a blank value is tested and the
// default put back: the first module file, the unload reference and the cost preset. The other
// fields are taken as stored, apart from the two numbers that are clamped.
CounterSaleOptions LoadCounterSaleOptions()
{
    CounterSaleOptions o;
    o.NewCustomer = PersonalisationFlag(kNewCustomerLine);
    o.Zone = PersonalisationText(kZoneLine);
    // One loop serves the three arrays because they have three elements apiece. If one changes
    // size in the header, it needs a loop of its own here and in StoreCounterSaleOptions.
    for (int i = 0; i < 3; ++i) {
        o.ModuleFiles[size_t(i)] = PersonalisationText(kModuleFileLine + i);
        o.RetailCategories[size_t(i)] = PersonalisationInteger(kRetailCategoryLine + i);
        o.UnloadCategories[size_t(i)] = PersonalisationInteger(kUnloadCategoryLine + i);
    }
    // Module 1 without a name prints on the slip a new installation lays down.
    if (!IsNotBlank(o.ModuleFiles[0]))
        o.ModuleFiles[0] = CounterSaleOptions().ModuleFiles[0];
    o.RetailNumber = PersonalisationInteger(kRetailNumberLine);
    o.CustomerName = PersonalisationText(kCustomerNameLine);
    o.Address = PersonalisationText(kAddressLine);
    o.Town = PersonalisationText(kAddressLine + 1);
    o.Province = PersonalisationText(kAddressLine + 2);
    o.PostalCode = PersonalisationText(kAddressLine + 3);
    o.PartCodeSearch = PersonalisationFlag(kPartCodeLine);
    o.PartDescriptionSearch = PersonalisationFlag(kPartDescriptionLine);
    // The number is kept as text, and toInt gives 0 for an empty or non-numeric line, which the
    // clamp lifts to module 1. A stored "2" stays 2 and a stored "7" becomes 3, so the result is
    // within 1..3 whatever the line holds.
    o.PrintModule = std::clamp(PersonalisationText(kPrintModuleLine).trimmed().toInt(), 1, 3);
    o.PrintCustomerData = PersonalisationFlag(kPrintCustomerLine);
    o.InsertMissingArticle = PersonalisationFlag(kInsertMissingLine);
    o.OnlyInStock = PersonalisationFlag(kOnlyInStockLine);
    o.Page = PersonalisationInteger(kPageLine);
    o.ShowPhoto = PersonalisationFlag(kPhotoLine);
    o.UpdateStockWhilePrinting = PersonalisationFlag(kUpdateStockPrintLine);
    o.PostingSettings = PersonalisationText(kPostingSettingsLine);
    o.Date = PersonalisationText(kDateLine);
    o.PostingDefault = PersonalisationText(kPostingDefaultLine);
    o.ReplaceUpdatesQuantity = PersonalisationFlag(kReplaceLine);
    o.InsertTime = PersonalisationFlag(kInsertTimeLine);
    o.PresetOnCode = PersonalisationFlag(kPresetOnCodeLine);
    o.PresetArticle = PersonalisationFlag(kPresetArticleLine);
    // Keeps the value within the three cases named in the header: a stored 5 is read as 2 and a
    // stored -1 as 0, which is off.
    o.AmountRecalculation = std::clamp(PersonalisationInteger(kAmountRecalculationLine), 0, 2);
    o.PresetBarcode = PersonalisationFlag(kPresetBarcodeLine);
    o.PrintOnModule = PersonalisationFlag(kPrintOnModuleLine);
    o.UnloadNumber = PersonalisationInteger(kUnloadNumberLine);
    o.UnloadReference = PersonalisationText(kUnloadReferenceLine);
    // A reference that was cleared and stored comes back as the header's default text, so an empty
    // reference does not outlast a reload.
    if (!IsNotBlank(o.UnloadReference))
        o.UnloadReference = CounterSaleOptions().UnloadReference;
    o.ActiveWarehouse = PersonalisationInteger(kActiveWarehouseLine);
    o.PresetPrice = PersonalisationFlag(kPresetPriceLine);
    o.PresetCost = PersonalisationFlag(kPresetCostLine);
    o.PriceEqualsCost = PersonalisationFlag(kPriceEqualsCostLine);
    o.PresetPriceText = PersonalisationText(kPresetPriceTextLine);
    o.PresetCostText = PersonalisationText(kPresetCostTextLine);
    // The cost preset line is shared and starts empty.
    if (o.PresetCostText.trimmed().isEmpty())
        o.PresetCostText = CounterSaleOptions().PresetCostText;
    o.JournalAccounts = PersonalisationFlag(kJournalAccountsLine);
    return o;
}

// Mirror of LoadCounterSaleOptions: the accessors are assigned through, so the values go into the
// settings held in memory, on the same lines and with the same accessor kinds the load uses. An
// option added to one function must be added to the other, or it is lost or reset at the next
// session. Values are written as given, without the load's clamps and blank tests.
void StoreCounterSaleOptions(const CounterSaleOptions& o)
{
    PersonalisationFlag(kNewCustomerLine) = o.NewCustomer;
    PersonalisationText(kZoneLine) = o.Zone;
    for (int i = 0; i < 3; ++i) {
        PersonalisationText(kModuleFileLine + i) = o.ModuleFiles[size_t(i)];
        PersonalisationInteger(kRetailCategoryLine + i) = o.RetailCategories[size_t(i)];
        PersonalisationInteger(kUnloadCategoryLine + i) = o.UnloadCategories[size_t(i)];
    }
    PersonalisationInteger(kRetailNumberLine) = o.RetailNumber;
    PersonalisationText(kCustomerNameLine) = o.CustomerName;
    PersonalisationText(kAddressLine) = o.Address;
    PersonalisationText(kAddressLine + 1) = o.Town;
    PersonalisationText(kAddressLine + 2) = o.Province;
    PersonalisationText(kAddressLine + 3) = o.PostalCode;
    PersonalisationFlag(kPartCodeLine) = o.PartCodeSearch;
    PersonalisationFlag(kPartDescriptionLine) = o.PartDescriptionSearch;
    // Written as text because the load parses this line from text; going through the integer
    // accessor here would leave the load reading something else.
    PersonalisationText(kPrintModuleLine) = QString::number(o.PrintModule);
    PersonalisationFlag(kPrintCustomerLine) = o.PrintCustomerData;
    PersonalisationFlag(kInsertMissingLine) = o.InsertMissingArticle;
    PersonalisationFlag(kOnlyInStockLine) = o.OnlyInStock;
    PersonalisationInteger(kPageLine) = o.Page;
    PersonalisationFlag(kPhotoLine) = o.ShowPhoto;
    PersonalisationFlag(kUpdateStockPrintLine) = o.UpdateStockWhilePrinting;
    PersonalisationText(kPostingSettingsLine) = o.PostingSettings;
    PersonalisationText(kDateLine) = o.Date;
    PersonalisationText(kPostingDefaultLine) = o.PostingDefault;
    PersonalisationFlag(kReplaceLine) = o.ReplaceUpdatesQuantity;
    PersonalisationFlag(kInsertTimeLine) = o.InsertTime;
    PersonalisationFlag(kPresetOnCodeLine) = o.PresetOnCode;
    PersonalisationFlag(kPresetArticleLine) = o.PresetArticle;
    // Stored unclamped; a value outside 0..2 is corrected when it is next loaded.
    PersonalisationInteger(kAmountRecalculationLine) = o.AmountRecalculation;
    PersonalisationFlag(kPresetBarcodeLine) = o.PresetBarcode;
    PersonalisationFlag(kPrintOnModuleLine) = o.PrintOnModule;
    PersonalisationInteger(kUnloadNumberLine) = o.UnloadNumber;
    PersonalisationText(kUnloadReferenceLine) = o.UnloadReference;
    PersonalisationInteger(kActiveWarehouseLine) = o.ActiveWarehouse;
    PersonalisationFlag(kPresetPriceLine) = o.PresetPrice;
    PersonalisationFlag(kPresetCostLine) = o.PresetCost;
    PersonalisationFlag(kPriceEqualsCostLine) = o.PriceEqualsCost;
    PersonalisationText(kPresetPriceTextLine) = o.PresetPriceText;
    PersonalisationText(kPresetCostTextLine) = o.PresetCostText;
    PersonalisationFlag(kJournalAccountsLine) = o.JournalAccounts;
}

// Works the path out anew at each call from the current CounterSale state. Code that writes the
// file and code that reads it back must therefore run with the same hand-over flag, mode and
// operator, otherwise they look at different files.
QString GetCounterSuspendFilePath()
{
    // Tested first, so in a hand-over the mode and the operator have no influence on the path.
    if (CounterSale.FromDocument)
        return GetSuspendedSalePath();
    // Separate names keep a suspended retail sale and a suspended goods unload from overwriting
    // each other.
    QString name = CounterSale.RetailMode ? QStringLiteral("AppUscVd") : QStringLiteral("AppUscSm");
    // Padding to two digits gives operator 3 the file AppUscVd03.tmp and operator 12
    // AppUscVd12.tmp in retail mode. Zero or a negative number adds nothing, leaving AppUscVd.tmp.
    // A three-digit number is not cut, so 123 is appended whole.
    if (CounterSale.Operator > 0)
        name += QString::number(CounterSale.Operator).rightJustified(2, u'0');
    return JoinTempFolder(name + QStringLiteral(".tmp"));
}

}  // namespace zel
