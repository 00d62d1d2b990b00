#include "printing/dispatch_runs.h"

#include "core/message_dialogs.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "printing/document_dispatch_dialog.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

namespace zel {

DispatchRange GetDispatchRange(TFormFattSt& form)
{
    DispatchRange range;
    if (!form.ComboBox_Per->isHidden() && form.ComboBox_Per->currentIndex() > kPeriodAny) {
        range.first = 1;
        range.last = DispatchState.LastNumber;
        DispatchState.PeriodFilterOn = true;
        return range;
    }
    DispatchState.PeriodFilterOn = false;
    if (form.RadioButton3->isChecked()) {
        range.first = range.last = form.SpinEdit4->value();
    } else {
        range.first = form.SpinEdit1->value();
        range.last = form.SpinEdit2->value();
    }
    return range;
}

bool MatchesPeriodFilter(const TFormFattSt& form)
{
    if (!DispatchState.PeriodFilterOn || form.ComboBox_Per->isHidden())
        return true;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    return DateMatchesPeriod(form.ComboBox_Per->currentIndex(), h.DGG, h.DMM, h.DAA);
}

bool ReadDispatchDocument(int number)
{
    CurrentDocumentNumber = number;
    if (!ReadDocumentWithRecovery())
        return false;
    // pending: the customer's personal price list is updated from the document once price lists
    // can be rebuilt from a document.
    return CurrentDocumentKey.STATO1 == 'N' && CurrentDocumentKey.NOMECLIFATT > 0;
}

// pending: the batch print and posting runs, the preview, PDF, e-mail, electronic-invoice,
// certified-mail and FILCONAD runs of the dialog's buttons come with the batch print and posting.
void PrintWithSelectedModule(TFormFattSt& /*form*/, bool /*stockOnly*/)
{
    ShowNotYetAvailable();
}

void PrintExtraModule(TFormFattSt& /*form*/, int /*module*/)
{
    ShowNotYetAvailable();
}

void PrintOneDispatchedDocument(TFormFattSt& /*form*/, const QString& /*layoutName*/, bool /*withFilconad*/)
{
    ShowNotYetAvailable();
}

void PdfCopyWhenAsked(TFormFattSt& /*form*/)
{
}

void CreatePdfForRange(TFormFattSt& /*form*/)
{
    ShowNotYetAvailable();
}

void MailDocumentRange(TFormFattSt& /*form*/)
{
    ShowNotYetAvailable();
}

void CreateEInvoicesForRange(TFormFattSt& /*form*/)
{
    ShowNotYetAvailable();
}

void RunPecSendForDocumentRange(TFormFattSt& /*form*/)
{
    ShowNotYetAvailable();
}

void CreateFilconadForDocument(TFormFattSt& /*form*/)
{
    ShowNotYetAvailable();
}

}  // namespace zel
