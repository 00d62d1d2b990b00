// The forms of the retail, price lists and production for the form check (real clicks reach every
// button, the window fits the screen). A new form is added here.
#include "retail/bom_editor_form.h"
#include "retail/bom_tree_form.h"
#include "retail/counter/counter_parameters_form.h"
#include "retail/counter/counter_receipt.h"
#include "retail/counter/register_output.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/counter/operator_chooser.h"
#include "retail/price_list_chooser.h"
#include "retail/prices/category_price_list_form.h"
#include "retail/prices/personal_price_list_form.h"
#include "retail/prices/price_table_editor_form.h"
#include "retail/production/production_run_form.h"
#include "retail/production/production_sheet_form.h"
#include "retail/production/production_sheet_list_form.h"
#include "testsupport/form_check.h"

namespace zel {
namespace {

const test::FormListing retailForms{
    {QStringLiteral("TFormListSc"), [] { return static_cast<QWidget*>(new TFormListSc(2, false, true, true)); }},
    {QStringLiteral("TFormListSc bands"), [] { return static_cast<QWidget*>(new TFormListSc(3, true, true, false)); }},
    {QStringLiteral("TFormProduz"), [] { return static_cast<QWidget*>(new TFormProduz(nullptr, false)); }},
    {QStringLiteral("TFormProduz row"), [] { return static_cast<QWidget*>(new TFormProduz(nullptr, true)); }},
    {QStringLiteral("TFormDisLav"), [] { return static_cast<QWidget*>(new TFormDisLav(nullptr)); }},
    {QStringLiteral("TFormSchPro"), [] { return static_cast<QWidget*>(new TFormSchPro); }},
    {QStringLiteral("TFormScSchPro"), [] { return static_cast<QWidget*>(new TFormScSchPro); }},
    {QStringLiteral("TFormAlbero"), [] { return static_cast<QWidget*>(new TFormAlbero(nullptr, nullptr)); }},
    {QStringLiteral("TFormSysDet retail"), [] { return static_cast<QWidget*>(new TFormSysDet(1)); }},
    {QStringLiteral("TFormSysDet load"), [] { return static_cast<QWidget*>(new TFormSysDet(0)); }},
    {QStringLiteral("TFormScUtente"), [] { return static_cast<QWidget*>(new TFormScUtente(3)); }},
    {QStringLiteral("TFormVenDet"), [] {
         auto* form = new TFormVenDet;
         form->Prepare();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormRegCas"), [] {
         // A register that takes everything: the check's clicks never reach a real port.
         struct Taker : ReceiptPort {
             bool isOpen() const override { return true; }
             qint64 write(const QByteArray& bytes) override { return bytes.size(); }
         };
         InstallReceiptPortOpener([](const QString&) { return std::make_unique<Taker>(); });
         InstallReceiptPortConfigurer([](const QString&) { return QString(); });
         auto* form = new TFormRegCas;
         form->FillReceiptListing();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormTabPrz"), [] { return static_cast<QWidget*>(new TFormTabPrz(1, 1, QStringLiteral("Vite"))); }},
    {QStringLiteral("TFormTabPrz edit"),
     [] {
         auto* form = new TFormTabPrz(0, 1, QString());
         form->ModificaClick();
         return static_cast<QWidget*>(form);
     }},
    {QStringLiteral("TFormLiPers"), [] { return static_cast<QWidget*>(new TFormLiPers(nullptr, nullptr)); }},
    {QStringLiteral("TFormLixCat"),
     [] {
         auto* form = new TFormLixCat(1, QStringLiteral("Rossi Srl"));
         form->FillGrid();
         return static_cast<QWidget*>(form);
     }},
};

}  // namespace
}  // namespace zel
