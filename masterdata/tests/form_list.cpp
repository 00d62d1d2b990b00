// The forms of the master data for the form check (real clicks reach every button, the window fits
// the screen). A new form is added here.
#include "archive/tests/sample_archive.h"
#include "masterdata/archive_structure.h"
#include "masterdata/archive_structure_form.h"
#include "masterdata/category_editor.h"
#include "masterdata/column_statistics.h"
#include "masterdata/price_list_print.h"
#include "masterdata/company_data_dialog.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/quick_modification_form.h"
#include "masterdata/office_code_search.h"
#include "masterdata/element_notes.h"
#include "masterdata/element_photos.h"
#include "masterdata/fiscal_code.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/search_window.h"
#include "masterdata/table_row_picker.h"
#include "masterdata/size_colour_entry.h"
#include "masterdata/support_call_register_form.h"
#include "masterdata/support_call_search_form.h"
#include "masterdata/town_list_form.h"
#include "core/http_client.h"
#include "testsupport/form_check.h"

#include <QPushButton>

namespace zel {
namespace {

// A small archive the structure editor shows.
RecArchivio* FormListArchive()
{
    // One static descriptor serves the TFormArModR entry and the three TFormArchst entries. It
    // keeps ownership, so the raw pointer returned stays valid after the call and the forms must
    // not delete it. Whatever one form changes in the archive is still there for the next.
    static ArchiveDescriptor archive;
    // Built on the first call only; later calls find the descriptor filled and return the same
    // archive.
    if (!archive) {
        NewArchiveDescriptor(archive, AClienti7, QStringLiteral("PROVA"));
        // Dereferences the descriptor, so it has to follow NewArchiveDescriptor.
        test::SetSampleFields(*archive, {{"Nome", 20}, {"Indirizzo", 20}, {"Citta", 15}});
    }
    return archive.get();
}

// Each entry pairs a label with a function that makes the form. This object is constructed before
// main, when no QApplication exists and no widget may be created, so forms belong inside the
// lambdas, not in the list itself. Text after the class name tells apart several states of one
// class. Entries return a new form, except TFormInsMis, which gives the address of the object
// SizeColourForm() refers to and is the only one to pass a third value.
const test::FormListing masterdataForms{
    {QStringLiteral("TFormInser"), [] { return new TFormInser; }},
    {QStringLiteral("TFormRicer"), [] { return new TFormRicer; }},
    {QStringLiteral("TFormArSomm"), [] {
         auto* form = new TFormArSomm;
         form->ShowFigures(QStringLiteral("Analisi dati campo: Prezzo 1"), 2, true, 3, 0, 20, 30);
         return form;
     }},
    {QStringLiteral("TFormStList"), [] {
         auto* form = new TFormStList(nullptr);
         form->PrepareList();
         return form;
     }},
    {QStringLiteral("TFormStList more than 1000 articles"), [] {
         auto* form = new TFormStList(nullptr);
         form->PrepareList();
         // No articles are loaded here: the button is shown by hand, so its place in the window is
         // checked without building a long list.
         form->ButtonRefresh->show();
         return form;
     }},
    {QStringLiteral("TFormTabOrd"), [] { return new TFormTabOrd; }},
    {QStringLiteral("TFormAggCap"), [] {
         auto* form = new TFormAggCap(true);
         form->LoadTownGrid();
         form->SetTownEditing(true);
         return form;
     }},
    {QStringLiteral("TFormCodFis"), [] { return new TFormCodFis; }},
    {QStringLiteral("TFormArNote"), [] { return new TFormArNote; }},
    {QStringLiteral("TFormArNote alert"), [] {
         auto* form = new TFormArNote;
         form->SetAlertMode(true);
         return form;
     }},
    {QStringLiteral("TFormCatImg"), [] { return new TFormCatImg; }},
    {QStringLiteral("TFormTabGlo"), [] {
         auto* form = new TFormTabGlo;
         form->PrepareTable(nullptr, 1, 4, QStringLiteral("Tab_Int_1"), QStringLiteral("Tabella"), false);
         form->PlaceTableForm(QStringLiteral("Tab_Int_1"));
         return form;
     }},
    {QStringLiteral("TFormTabGlo editing"), [] {
         auto* form = new TFormTabGlo;
         form->PrepareTable(nullptr, 1, 4, QStringLiteral("Tab_Int_1"), QStringLiteral("Tabella"), false);
         form->PlaceTableForm(QStringLiteral("Tab_Int_1"));
         // Same preparation as the entry before; calling the click handler directly then lists the
         // form as it stands after Modify.
         form->ModifyClick();
         return form;
     }},
    {QStringLiteral("TFormCateg"), [] {
         auto* form = new TFormCateg(6);
         form->FillCategoryGrid();
         return form;
     }},
    {QStringLiteral("TFormDatiAz"), [] {
         auto* form = new TFormDatiAz;
         form->SetEntry(QStringLiteral("Alfa"), QStringLiteral("C:\\Ditte\\Alfa\\"), true);
         return form;
     }},
    {QStringLiteral("TFormArModR"), [] { return new TFormArModR(FormListArchive(), 3, -1); }},
    {QStringLiteral("TFormArchst length"), [] { return new TFormArchst(FormListArchive(), kStructureLength); }},
    {QStringLiteral("TFormArchst move"), [] { return new TFormArchst(FormListArchive(), kStructureMove); }},
    {QStringLiteral("TFormArchst choose"), [] { return new TFormArchst(FormListArchive(), kStructureChoose); }},
    {QStringLiteral("TFormInsMis"), [] { return &SizeColourForm(); }, true},
    {QStringLiteral("TFormIndcPA"), [] {
         // "Ricerca" is clicked too: it must not reach the network.
         InstallHttpFormPoster([](const QString&, const HttpFormFields&, const QString&) {
             // Every request gets this same fixed reply, whatever its arguments. The lambda
             // captures nothing, so it can still answer when the button is clicked, long after the
             // entry's function has returned.
             return HttpReply{true, QStringLiteral("0123456789"), {}};
         });
         // Created after the poster is installed, so even a request made while the form is being
         // built would get the fixed reply.
         return new TFormIndcPA;
     }},
    {QStringLiteral("TFormHotLine insert"), [] {
         auto* form = new TFormHotLine;
         form->PrepareRegister(kHotLineInsert, 6, QStringLiteral("ROSSI"), QStringLiteral("MARIO"),
                               QStringLiteral("ZEL"), QStringLiteral("12"));
         return form;
     }},
    {QStringLiteral("TFormHotLine totals"), [] {
         auto* form = new TFormHotLine;
         // The view state is prepared with empty texts where the insert entry passes names; only
         // the 6 and the "12" are the same.
         form->PrepareRegister(kHotLineView, 6, QString(), QString(), QString(), QStringLiteral("12"));
         return form;
     }},
    {QStringLiteral("TFormHotRic"), [] {
         auto* form = new TFormHotRic;
         form->PrepareSearch(QStringLiteral("12"), QStringLiteral("ROSSI"), QString(), 1000, QString());
         return form;
     }},
    {QStringLiteral("TFormHotRic charts"), [] {
         auto* form = new TFormHotRic;
         form->PrepareSearch(QStringLiteral("12"), QStringLiteral("ROSSI"), QString(), 1000, QString());
         // Widgets on a page that is not current cannot be clicked, so the charts page needs its
         // own entry. It is selected after PrepareSearch, so it ends up in front whichever page
         // that call leaves showing.
         form->MainPages->setCurrentWidget(form->ChartsPage);
         return form;
     }},
};

}  // namespace
}  // namespace zel
