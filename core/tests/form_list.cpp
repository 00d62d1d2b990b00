// The forms of the core services, for the form check (real clicks reach every button, the window
// fits the screen). A new form is added here.
#include "core/calculator.h"
#include "core/date_calculator_form.h"
#include "core/domand_form.h"
#include "core/format_code_chooser.h"
#include "core/help_viewer.h"
#include "core/help_link_form.h"
#include "core/manual_document_form.h"
#include "core/information_pages.h"
#include "core/interest_calculator_form.h"
#include "core/language_window.h"
#include "core/log_viewer.h"
#include "core/login_form.h"
#include "core/text_input_form.h"
#include "core/text_file_window.h"
#include "core/long_description_form.h"
#include "core/about_box.h"
#include "core/text_preview.h"
#include "core/wait_window.h"
#include "core/xml_view_form.h"
#include "testsupport/form_check.h"

#include <QDir>

namespace zel {
namespace {

// This form gets its title and text from Prepare, so it is filled before it is handed out; the
// other forms in the list are usable for the check straight from their constructors. It is made
// without a parent, so nothing here deletes it and the caller has to.
QWidget* Question()
{
    auto* form = new TFormDomand;
    form->Prepare(MakeQuestionRequest(QStringLiteral("Domanda"), QStringLiteral("Procedo?"), true, true));
    return form;
}

// Constructing this object at program start is its only use here; no other code in the file names
// it. It therefore holds functions that make the forms, not the forms themselves: a widget cannot
// be created before the QApplication exists. A form whose constructor argument changes it is
// listed once per value under its own name, as TFormInterprete is for false and true. A new entry
// needs a distinct name and a function that returns a fresh form at each call.
const test::FormListing coreForms{
    {QStringLiteral("TFormDomand"), Question},
    {QStringLiteral("TAboutBox"), [] { return new TAboutBox; }},
    {QStringLiteral("CalculatorForm"), [] { return new CalculatorForm; }},
    {QStringLiteral("DateCalculatorForm"), [] { return new DateCalculatorForm; }},
    {QStringLiteral("InterestCalculatorForm"), [] { return new InterestCalculatorForm; }},
    {QStringLiteral("TFormArroSc"), [] { return new TFormArroSc; }},
    {QStringLiteral("TFormHelpHtml"), [] { return new TFormHelpHtml(false, QDir::tempPath() + "/zel10-no-help.html"); }},
    {QStringLiteral("TFormLeggiNomeLink"), [] { return new TFormLeggiNomeLink; }},
    {QStringLiteral("TFormVisMan"), [] { return new TFormVisMan; }},
    {QStringLiteral("InfoPageForm"), [] { return new InfoPageForm; }},
    {QStringLiteral("TFormInterprete"), [] { return new TFormInterprete(false); }},
    {QStringLiteral("TFormInterprete_editing"), [] { return new TFormInterprete(true); }},
    {QStringLiteral("TFormVisLog"), [] { return new TFormVisLog; }},
    {QStringLiteral("TFormLogDoc"), [] { return new TFormLogDoc; }},
    {QStringLiteral("TFormPassWord"), [] { return new TFormPassWord; }},
    {QStringLiteral("TFormLeggiStr"), [] { return new TFormLeggiStr; }},
    {QStringLiteral("TFormAgg"), [] { return new TFormAgg; }},
    {QStringLiteral("TFormFtDesc"), [] { return new TFormFtDesc; }},
    {QStringLiteral("TFormAnteprimaSt"), [] { return new TFormAnteprimaSt; }},
    {QStringLiteral("TFormAnteprimaSt3"), [] { return new TFormAnteprimaSt3; }},
    {QStringLiteral("TFormMessaggio"), [] { return new TFormMessaggio; }},
    {QStringLiteral("TFormVsXml3"), [] { return new TFormVsXml3; }},
};

}  // namespace
}  // namespace zel
