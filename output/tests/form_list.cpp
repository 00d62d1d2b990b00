// The forms of the output services for the form check (real clicks reach every button, the window
// fits the screen). A new form is added here.
#include "output/chart_windows.h"
#include "output/email_form.h"
#include "output/field_option_choosers.h"
#include "output/grid_export_dialog.h"
#include "output/letter_editor_form.h"
#include "output/letter_model_list_form.h"
#include "output/letter_paragraph_form.h"
#include "output/letter_questions_form.h"
#include "output/grid_print_dialog.h"
#include "output/module_printer_form.h"
#include "output/print_preview.h"
#include "output/text_print_parameters.h"
#include "testsupport/form_check.h"

#include <QImage>
#include <QTableWidget>

namespace zel {
namespace {

// Pairs each form's class name with a function that builds it. The forms can't be built in this
// initialiser, which runs at program start, because a QWidget needs an existing QApplication. Each
// function returns a new form and keeps no pointer to it, so the caller has to dispose of it.
// Forms that need data before they can be shown are prepared inside their function.
const test::FormListing outputForms{
    {QStringLiteral("TFormGbar"), [] { return new TFormGbar; }},
    {QStringLiteral("TFormGcir"), [] { return new TFormGcir; }},
    {QStringLiteral("TFormGlin"), [] { return new TFormGlin; }},
    {QStringLiteral("TFormGorz"), [] { return new TFormGorz; }},
    {QStringLiteral("TFormGvol"), [] { return new TFormGvol; }},
    {QStringLiteral("TFormGpun"), [] { return new TFormGpun; }},
    {QStringLiteral("TFormGtot"), [] { return new TFormGtot; }},
    {QStringLiteral("TFormGtli"), [] { return new TFormGtli; }},
    {QStringLiteral("TFormExpTot"), [] {
         auto* form = new TFormExpTot;
         // Three rows by two columns with only a heading and one code filled in. The other cells
         // have no item at all, so the form also meets cells for which the table returns a null
         // item. Items that are set belong to the table, which deletes them.
         QTableWidget grid(3, 2);
         grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Codice")));
         grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("A1")));
         // Two columns, and 2 as the index of the last row, so the empty third row is included.
         form->Prepare(&grid, 2, 2, 0, QStringLiteral("Prova"), QString(), true);
         return form;
     }},
    {QStringLiteral("TFormAntStGrf"), [] {
         auto* form = new TFormAntStGrf;
         // The same sparse grid as for the export form, so that printing too meets cells without
         // an item.
         QTableWidget grid(3, 2);
         grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Codice")));
         grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("A1")));
         form->Prepare(&grid, 2, 0, 2, 2, -1, {}, QString(), GridPrintSettingsFile(QStringLiteral("Lista")),
                       QStringLiteral("Prova"));
         return form;
     }},
    {QStringLiteral("TFormAntpSt"), [] {
         auto* form = new TFormAntpSt;
         QImage image(400, 600, QImage::Format_RGB32);
         // A new QImage has undefined pixels, so it is filled before it is shown.
         image.fill(Qt::white);
         form->SetImage(image);
         // Shows the edit command, so that its button is among those the check has to reach.
         form->SetEditCommandVisible(true);
         return form;
     }},
    {QStringLiteral("TFormScTipo"), [] {
         auto* form = new TFormScTipo;
         // The date formats bring nine items and also the note label, which the other kinds keep
         // hidden, so this kind puts the most into the window.
         form->Prepare(kOptionDateFormat, 1);
         return form;
     }},
    {QStringLiteral("TFormScAllineam"), [] {
         auto* form = new TFormScAllineam;
         // Mode 1 shows the spacing group beside the alignment group; 21 selects two spaces and
         // centred.
         form->Prepare(21, 1, false);
         return form;
     }},
    {QStringLiteral("TFormAnStParametri"), [] {
         auto* form = new TFormAnStParametri;
         QTableWidget grid(1, 3);
         form->Prepare(&grid, 0, 2, QString(), true);
         return form;
     }},
    {QStringLiteral("TFormStModu"), [] {
         auto* form = new TFormStModu;
         form->Prepare(nullptr, true);
         return form;
     }},
    {QStringLiteral("TFormEmail"), [] {
         auto* form = new TFormEmail;
         form->UpdateEmailModeControls();
         return form;
     }},
    {QStringLiteral("TEditorMainForm"), [] {
         auto* form = new TEditorMainForm;
         form->PrepareOpening(true);
         return form;
     }},
    {QStringLiteral("TFormWriDomande"), [] {
         auto* form = new TFormWriDomande;
         form->LoadQuestions();
         return form;
     }},
    {QStringLiteral("TParagraphFormatForm"), [] { return new TParagraphFormatForm; }},
    {QStringLiteral("TFormWriteDoc"), [] { return new TFormWriteDoc(nullptr, true, false, true); }},
};

}  // namespace
}  // namespace zel
