// The forms of the journal for the form check (real clicks reach every button, the window fits the
// screen). A new form is added here.
#include "accounting/account_list_form.h"
#include "accounting/code_totals_form.h"
#include "accounting/due_date_book_chooser.h"
#include "accounting/due_date_book_codes_form.h"
#include "accounting/due_date_summary_form.h"
#include "accounting/due_dates_form.h"
#include "accounting/journal_balances.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_search_form.h"
#include "accounting/journal_summary.h"
#include "accounting/monthly_sheet_editor.h"
#include "accounting/movement_codes_form.h"
#include "accounting/multi_account_lists.h"
#include "accounting/multi_account_posting.h"
#include "accounting/quick_edit_registrations.h"
#include "accounting/receipt_payment_table.h"
#include "accounting/search_groups_form.h"
#include "accounting/standard_registrations_form.h"
#include "accounting/statement_editor.h"
#include "accounting/statement_runs_form.h"
#include "archive/system_parameters.h"
#include "testsupport/form_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace zel {
namespace {

// Pairs a label with a lambda that builds one form with new and returns it, so a form comes into
// being only when its lambda is called. Where the constructor alone does not give the state
// wanted, the lambda fills the form, ticks controls or runs a click handler before returning it.
// The same class can stand under several labels to show different states. Some lambdas set
// program-wide switches first and none puts them back, so an entry that depends on such a switch
// has to set it itself.
const test::FormListing journalForms{
    {QStringLiteral("TFormTabInP"), [] { return new TFormTabInP(QStringLiteral("Tipi di Incassi"), QStringLiteral("TpIncass"), true, false, true); }},
    {QStringLiteral("TFormTabInP edit mode"), [] {
         auto* form = new TFormTabInP(QStringLiteral("Tipi di Pagamenti"), QStringLiteral("TpPagame"), false, false, false);
         // The handler is called directly, so the form is handed back in the state that follows
         // the click, whereas the entry above stays as constructed.
         form->Button1Click();
         return form;
     }},
    {QStringLiteral("TFormpCodMov"), [] { return new TFormpCodMov(true); }},
    {QStringLiteral("TFormpScCmov"), [] {
         // Set before the constructor runs, so that the form is built with this value already in
         // place; the same goes for the other global switches in this list.
         MovementCodesView = 2;
         return new TFormpScCmov(true, true);
     }},
    {QStringLiteral("TFormScaden"), [] {
         ReservedCommandsEnabled = true;
         return new TFormScaden(true, false, QString());
     }},
    {QStringLiteral("TFormScScad"), [] { return new TFormScScad(false, false, false, 0); }},
    {QStringLiteral("TFormScScad delete, from a date"), [] {
         auto* form = new TFormScScad(true, true, false, 3);
         form->RadioFino->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormpRicerc"), [] {
         auto* form = new TFormpRicerc;
         form->Prepare();
         return form;
     }},
    {QStringLiteral("TFormpRicerc every control"), [] {
         auto* form = new TFormpRicerc;
         form->Prepare();
         // Ticked after Prepare, so that whatever it sets up cannot undo these states.
         form->RadioButton_dal->setChecked(true);
         form->CheckBox9->setChecked(true);
         // The list names its element type because the widgets need a common QWidget pointer to
         // share one loop. On a child of a window not yet on screen, show() only lifts the hidden
         // state, and the widget appears together with the window.
         for (QWidget* w : std::initializer_list<QWidget*>{form->GroupSomma, form->GroupElimina, form->GroupRaggruppa,
                                                            form->Button_Sch, form->BitBtn4, form->Button_RicGpp})
             w->show();
         return form;
     }},
    {QStringLiteral("TFormScaden reminder"), [] { return new TFormScaden(false, true, QString()); }},
    {QStringLiteral("TFormEstCon"), [] {
         auto* form = new TFormEstCon(nullptr, nullptr, true, true);
         form->FillGrid();
         return form;
     }},
    {QStringLiteral("TFormEstCon with the currency buttons"), [] {
         ShowCurrencyConversionCommands = true;
         auto* form = new TFormEstCon(nullptr, nullptr, true, true);
         form->FillGrid();
         return form;
     }},
    {QStringLiteral("TFormEstCon read-only"), [] {
         auto* form = new TFormEstCon(nullptr, nullptr, false, true);
         // The flag goes in before FillGrid, so that the grid is filled with it already set.
         form->SetFollowingParty(true);
         form->FillGrid();
         return form;
     }},
    {QStringLiteral("TFormRegMultipla"), [] {
         AutoUpdateReceiptsPaymentsAccount = true;
         auto* form = new TFormRegMultipla;
         form->InitMultiAccountForm();
         return form;
     }},
    {QStringLiteral("TFormTabPnota"), [] {
         return new TFormTabPnota(QStringLiteral("Elenco Descrizioni"), kMultiAccountModelListId);
     }},
    {QStringLiteral("TFormTabPnota edit"), [] {
         auto* form = new TFormTabPnota(QStringLiteral("Riepilogo Registrazioni"), 2024);
         form->CheckBox1->setChecked(true);
         // Changing the box from code emits no clicked signal, so its handler is called by hand,
         // and after the tick so that it finds the box on.
         form->CheckBox1Click();
         return form;
     }},
    {QStringLiteral("TFormpModDaa"), [] {
         ReservedCommandsEnabled = true;
         return new TFormpModDaa(QStringLiteral("E0001"), true, 1);
     }},
    {QStringLiteral("TFormpModDaa table"), [] {
         auto* form = new TFormpModDaa(QString(), false, 0);
         form->RadioButton2->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormPrNota"), [] {
         auto* form = new TFormPrNota;
         form->LoadJournalSummary();
         form->ShowJournalSummaryTitles();
         return form;
     }},
    {QStringLiteral("TFormPnPers"), [] { return new TFormPnPers; }},
    {QStringLiteral("TFormRegMultipla Documenti"), [] {
         AutoUpdateReceiptsPaymentsAccount = true;
         // MultiAccountKindState gives back a reference: the text is stored here and read again
         // for the load below. The literals join into one string of fields, each closed by a bar.
         // Its amounts agree and should stay so: 1.000,00 at 22 gives 220,00, together 1.220,00,
         // which is then split into 200,00 and 1.020,00.
         MultiAccountKindState(kMultiAccountDocuments) = QStringLiteral(
             "Acquisto|01/01/2024|F.1|S|1.000,00|04|U0001|S|22|220,00|05|U0002|S|1.220,00|06|E0001|S|200,00|01/01/2024|"
             "01|U0003|S|1.020,00|01/01/2024|01|U0003|S|S|N|0|");
         auto* form = new TFormRegMultipla;
         form->InitMultiAccountForm();
         form->LoadMultiAccountRegistrationText(MultiAccountKindState(kMultiAccountDocuments));
         return form;
     }},
    {QStringLiteral("TFormpScheda"), [] {
         auto* form = new TFormpScheda;
         form->LoadSheetIntoEditor(false);
         return form;
     }},
    {QStringLiteral("TFormpBilanc"), [] { return new TFormpBilanc; }},
    {QStringLiteral("TFormCdScad"), [] { return new TFormCdScad; }},
    {QStringLiteral("TFormRpScad"), [] {
         auto* form = new TFormRpScad;
         form->CheckVisFiltri->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormpConti"), [] { return new TFormpConti; }},
    {QStringLiteral("TFormpSalMen"), [] { return new TFormpSalMen; }},
    {QStringLiteral("TFormpSalTot"), [] { return new TFormpSalTot; }},
    {QStringLiteral("TFormpScCont"), [] { return new TFormpScCont(true); }},
    {QStringLiteral("TFormpScSche"), [] { return new TFormpScSche(QString(), true); }},
    {QStringLiteral("TFormRicCat"), [] {
         MovementCodesView = 2;
         ReservedCommandsEnabled = true;
         return new TFormRicCat(0, false, true, true, false);
     }},
    {QStringLiteral("TFormRicCat archive"), [] { return new TFormRicCat(3, true, true, false, true); }},
    {QStringLiteral("TFormStEstC"), [] {
         auto* form = new TFormStEstC(StatementRunKind::Print, nullptr, 3);
         // Combo indexes count from 0, so this takes the second entry and the 3 below takes the
         // fourth; reordering the entries changes what is picked.
         form->ComboOperazioni->setCurrentIndex(1);
         form->RadioDaData->setChecked(true);
         form->ComboConsidera->setCurrentIndex(3);
         return form;
     }},
    {QStringLiteral("TFormStEstC Cancella"), [] {
         auto* form = new TFormStEstC(StatementRunKind::Delete, nullptr, 2);
         form->ComboOperazioni->setCurrentIndex(1);
         form->RadioFinoData->setChecked(true);
         // Both radio buttons can stay on only while they belong to different exclusive groups; in
         // one group this tick would switch RadioFinoData off.
         form->RadioDescr->setChecked(true);
         return form;
     }},
    {QStringLiteral("TFormRpEstC"), [] {
         // The summary is shared state: it is emptied so that the form gets just the one line
         // added here, and emptied again before the form is returned. The form must therefore take
         // its lines in the constructor.
         ClearStatementSummary();
         AddStatementSummaryLine(QStringLiteral("Rossi Mario - Milano"), 10, 250);
         auto* form = new TFormRpEstC(QString(), false);
         ClearStatementSummary();
         return form;
     }},
    {QStringLiteral("TFormTabSch"), [] {
         auto* form = new TFormTabSch(QStringLiteral("Tabella Registrazioni"), QStringLiteral("Tab_CodCassa.tab"));
         form->ButtonModificaClick();
         return form;
     }},
};

}  // namespace
}  // namespace zel
