// The forms of the master data for the form check (real clicks reach every button, the window fits
// the screen). A new form is added here.
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/search_window.h"
#include "testsupport/form_check.h"

namespace zel {
namespace {

const test::FormListing masterdataForms{
    {QStringLiteral("TFormInser"), [] { return new TFormInser; }},
    {QStringLiteral("TFormRicer"), [] { return new TFormRicer; }},
    {QStringLiteral("TFormTabOrd"), [] { return new TFormTabOrd; }},
};

}  // namespace
}  // namespace zel
