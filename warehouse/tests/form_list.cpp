// The forms of the warehouse for the form check (real clicks reach every button, the window fits
// the screen). A new form is added here.
#include "testsupport/form_check.h"
#include "warehouse/custom_price_list_form.h"
#include "warehouse/goods_loading_form.h"
#include "warehouse/inventory_computation_form.h"
#include "warehouse/list_price_computation_form.h"
#include "warehouse/monthly_stock_summary_form.h"
#include "warehouse/production_cost_form.h"
#include "warehouse/quantity_movements_form.h"
#include "warehouse/quantity_recalculation_form.h"
#include "warehouse/sales_average_form.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/stock_ledger_search_form.h"
#include "warehouse/stock_ledger_viewer.h"
#include "warehouse/stock_movement_editors.h"
#include "warehouse/stock_rotation_form.h"
#include "warehouse/stock_valuation_form.h"
#include "warehouse/warehouse_movement_form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace zel {
namespace {

// Pairs labels with small factory functions, each building one form and putting it in a chosen
// state before handing it over. The object has internal linkage and nothing else here names it, so
// it acts through its constructor during static initialisation. Qt widgets need a QApplication
// first, which is why the entries hold lambdas and not ready forms: nothing is built until a
// lambda is called. A lambda keeps no pointer to its form, so the caller receives the sole one. A
// class with several states worth checking has several entries, told apart by the words after the
// class name.
const test::FormListing warehouseForms{
    {QStringLiteral("TFormPnMInv"), [] {
         auto* form = new TFormPnMInv;
         form->Prepare(false, true);
         return form;
     }},
    {QStringLiteral("TFormPnMInv carry"), [] {
         auto* form = new TFormPnMInv;
         // Differs from the entry above in the first flag alone; the separate label keeps the two
         // states apart in the listing.
         form->Prepare(true, true);
         return form;
     }},
    {QStringLiteral("TFormRialMag"), [] { return new TFormRialMag; }},
    {QStringLiteral("TFormValMag"), [] {
         auto* form = new TFormValMag;
         form->Prepare(false);
         return form;
     }},
    {QStringLiteral("TFormPnMqIv"), [] { return new TFormPnMqIv; }},
    {QStringLiteral("TFormPnMmod"), [] { return new TFormPnMmod; }},
    {QStringLiteral("TFormPnMqmd"), [] { return new TFormPnMqmd; }},
    {QStringLiteral("TFormPnotaM"), [] {
         auto* form = new TFormPnotaM;
         form->Prepare(2026);
         return form;
     }},
    {QStringLiteral("TFormPnotaM editing"), [] {
         auto* form = new TFormPnotaM;
         form->Prepare(2026);
         form->CheckBox1->setChecked(true);
         // setChecked() emits toggled() but not clicked(), so the click handler is called by hand,
         // and after the box is set so that it finds the new state.
         form->CheckBox1Click();
         return form;
     }},
    {QStringLiteral("TFormPnMric"), [] {
         auto* form = new TFormPnMric;
         form->PrepareLedgerSearchForm(QStringLiteral("A1"), QStringLiteral("ROSSI"), true);
         return form;
     }},
    {QStringLiteral("TFormPnMric totals"), [] {
         auto* form = new TFormPnMric;
         form->PrepareLedgerSearchForm(QString(), QString(), false);
         // Widgets on a tab page that is not current are hidden and out of reach of real clicks,
         // so this page needs an entry of its own. The page is chosen after the form is prepared,
         // so the preparation cannot switch it back.
         form->PageControl1->setCurrentWidget(form->TabTotali);
         return form;
     }},
    {QStringLiteral("TFormPnMric every choice shown"), [] {
         auto* form = new TFormPnMric;
         form->PrepareLedgerSearchForm(QString(), QString(), false);
         // click() acts as a user's click does: it flips the box and emits clicked(), so no
         // handler call is needed here. Because it flips, a box the preparation left checked would
         // end up cleared, and a disabled box would not change.
         for (QCheckBox* box : {form->CheckBox_ttAcqu, form->CheckBox_ttVend, form->CheckBox8})
             box->click();
         return form;
     }},
    {QStringLiteral("TFormPnMric print"), [] {
         auto* form = new TFormPnMric;
         form->PrepareLedgerSearchForm(QString(), QString(), false);
         form->PageControl1->setCurrentWidget(form->TabStampa);
         return form;
     }},
    {QStringLiteral("TFormPnMqta"), [] {
         auto* form = new TFormPnMqta;
         form->PrepareQuantityViewerForm(QStringLiteral("A1"), QString(), true);
         return form;
     }},
    {QStringLiteral("TFormPnMqta every choice shown"), [] {
         // Each movement type, the numbers and a text filter in view: the widest the selection gets.
         auto* form = new TFormPnMqta;
         form->PrepareQuantityViewerForm(QStringLiteral("A1"), QString(), true);
         // One box more than in the search form's matching entry, CheckBox35. The clicks come
         // after the preparation and rest on the states it leaves, since each click inverts its
         // box.
         for (QCheckBox* box : {form->CheckBox_ttAcqu, form->CheckBox_ttVend, form->CheckBox35, form->CheckBox8})
             box->click();
         return form;
     }},
    {QStringLiteral("TFormPnMqta totals"), [] {
         auto* form = new TFormPnMqta;
         form->PrepareQuantityViewerForm(QString(), QString(), false);
         form->PageControl1->setCurrentWidget(form->TabTotali);
         return form;
     }},
    {QStringLiteral("TFormPnMqta print"), [] {
         auto* form = new TFormPnMqta;
         form->PrepareQuantityViewerForm(QString(), QString(), false);
         form->PageControl1->setCurrentWidget(form->TabStampa);
         return form;
     }},
    {QStringLiteral("TFormCanPnM"), [] { return new TFormCanPnM; }},
    {QStringLiteral("TFormCanPnM delete"), [] {
         auto* form = new TFormCanPnM;
         // The plain entry above returns the form straight from its constructor; this one also
         // runs Prepare.
         form->Prepare(false, true);
         return form;
     }},
    {QStringLiteral("TFormPnMLis"), [] {
         auto* form = new TFormPnMLis;
         form->Prepare(nullptr);
         return form;
     }},
    {QStringLiteral("TFormMagazz"), [] { return new TFormMagazz; }},
    {QStringLiteral("TFormPnMAnl"), [] {
         auto* form = new TFormPnMAnl;
         form->Prepare(nullptr);
         return form;
     }},
    {QStringLiteral("TFormPnMAnl Acquisti"), [] {
         auto* form = new TFormPnMAnl;
         form->Prepare(nullptr);
         form->RadioButton2a->setChecked(true);
         // Checking the radio button from code emits no clicked(), so the handler is run
         // explicitly, once the new side is selected.
         form->SideClick();
         // Comes last, so neither Prepare nor SideClick can hide the button again. The form itself
         // is not shown yet: the call only marks the button to appear together with its parent.
         form->ButtonRaggruppa->show();
         return form;
     }},
    {QStringLiteral("TFormPnMAgg media"), [] {
         // The constructor argument picks the variant, so this class has three entries, one for
         // each constant passed; Prepare takes the same null pointer in all three.
         auto* form = new TFormPnMAgg(kSalesAverage);
         form->Prepare(nullptr);
         return form;
     }},
    {QStringLiteral("TFormPnMAgg scorta"), [] {
         auto* form = new TFormPnMAgg(kMinimumStock);
         form->Prepare(nullptr);
         return form;
     }},
    {QStringLiteral("TFormPnMAgg quantita"), [] {
         auto* form = new TFormPnMAgg(kInitialQuantity);
         form->Prepare(nullptr);
         form->RadioButton4->setChecked(true);
         // Same order as for the other choices set from code: first the radio button, then the
         // handler that a real click would have started.
         form->ChoiceClick();
         return form;
     }},
    {QStringLiteral("TFormPrCost"), [] {
         auto* form = new TFormPrCost;
         form->PrepareProductionCostDialog(nullptr);
         return form;
     }},
    {QStringLiteral("TFormRsLiPe"), [] {
         auto* form = new TFormRsLiPe;
         form->PrepareCustomPriceListRebuildDialog();
         return form;
     }},
    {QStringLiteral("TFormPnMRot"), [] {
         auto* form = new TFormPnMRot;
         form->Prepare(nullptr);
         form->ButtonRaggruppa->show();
         return form;
     }},
    {QStringLiteral("TFormCarPro"), [] {
         auto* form = new TFormCarPro;
         form->Prepare(0, 0);
         return form;
     }},
    {QStringLiteral("TFormCarPro move"), [] {
         auto* form = new TFormCarPro;
         // Only the first argument differs from the entry above, 2 in place of 0.
         form->Prepare(2, 0);
         return form;
     }},
};

}  // namespace
}  // namespace zel
