// The forms of the viewer program, for the form check (real clicks reach every button, the window
// fits the screen). A new form is added here.
#include "testsupport/form_check.h"
#include "viewer/viewer_main_window.h"
#include "viewer/viewer_record_forms.h"

namespace zel::viewer {
namespace {

const test::FormListing viewerForms{
    {QStringLiteral("TForm1"), [] { return new TForm1; }},
    {QStringLiteral("TFormConXml"), [] { return new TFormConXml; }},
    {QStringLiteral("TFormAcqXml"), [] { return new TFormAcqXml; }},
};

}  // namespace
}  // namespace zel::viewer
