#include "shell/program_main.h"

#include "archive/table_window.h"
#include "core/shared_dialogs.h"
#include "core/text_preview.h"
#include "documents/document_editors.h"
#include "edocs/einvoice_forms.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/search_window.h"
#include "output/output_forms.h"
#include "printing/layout_parameters.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "shell/startup_state.h"
#include "warehouse/warehouse_services.h"

#include <QApplication>

namespace zel {

std::vector<std::pair<QString, std::function<void()>>> SharedFormCreators()
{
    // pending: the sizes-and-colours form comes with the master data.
    auto later = [] {};
    return {
        {QStringLiteral("TFormInser"), [] { RecordEditorForm(); }},
        {QStringLiteral("TFormRicer"), CreateSearchForm},
        {QStringLiteral("TFormMfat1"), CreateDocumentHeaderEditor},
        {QStringLiteral("TFormModPdP"), CreateLayoutParametersForm},
        {QStringLiteral("TFormMfat3"), CreateDocumentDetailEditor},
        {QStringLiteral("TFormAnteprimaSt"), [] { TextPreviewForm(); }},
        {QStringLiteral("TFormInsMis"), later},
        {QStringLiteral("TFormFtDesc"), [] { LongDescriptionForm(); }},
        {QStringLiteral("TFormCanPnM"), CreateStockLedgerRewriteForm},
        {QStringLiteral("TFormTabell"), [] { TableWindow(); }},
        {QStringLiteral("TEditorMainForm"), CreateLetterEditor},
        {QStringLiteral("TFormConXml"), CreateEInvoiceSendingForm},
        {QStringLiteral("TFormAcqXml"), CreateEInvoicePurchaseForm},
        {QStringLiteral("TFormDocXml"), CreateEInvoiceDocumentForm},
    };
}

int ProgramMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zel10"));
    InstallProgramServices();

    TForm1 form;
    StartInfo info;
    info.executablePath = QApplication::applicationFilePath();
    info.arguments = QApplication::arguments().mid(1);
    form.FormCreate(info);
    QApplication::setApplicationDisplayName(ProductDisplayName + QLatin1Char(' ') + ProductVersionText);

    for (const auto& [name, create] : SharedFormCreators())
        create();

    form.show();
    if (form.HasClosed())
        return 0;
    return app.exec();
}

}  // namespace zel
