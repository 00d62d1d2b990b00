#include "printing/dispatch_runs.h"

#include "accounting/due_date_posting.h"
#include "accounting/journal_posting.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "printing/document_dispatch_dialog.h"
#include "printing/document_parameters.h"
#include "printing/document_print_entry.h"
#include "printing/document_renderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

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

namespace {

// 4 sales invoice, 3 sales delivery note, 0 no stock movement.
int StockMovementType(int kind)
{
    return kind == 1 ? 4 : kind == 2 ? 3 : 0;
}

bool checked(const QCheckBox* box)
{
    return !box->isHidden() && box->isChecked();
}

void ReportPostingFailure(const QString& area, bool succeeded)
{
    if (succeeded)
        return;
    ShowError(QStringLiteral("§§§ Nell'aggiornamento ") + area + QStringLiteral(" [ ND=") + FormatInteger(CurrentDocumentNumber)
              + FormatSeriesSuffix() + u'/' + QString::number(CurrentDocumentYear) + QStringLiteral(" - ")
              + CurrentDocumentHeader.REC.DestFattNom1.trimmed() + QStringLiteral("] Esegui successivamente l'aggiornamento"));
    LogDocumentOperation(QStringLiteral("§§§ Errore nell'aggiornamento ") + area);
}

void PostJournalLine(const TFormFattSt& form, int line, int day, int month, int year, double amount,
                     const QString& annotation)
{
    QString note;
    PostJournalRegistration(day, month, year, 0, form.EditLine[std::size_t(line)]->text(), annotation,
                            form.ComboBoxLine[std::size_t(line)]->currentText(), amount, false, false, true, false, note);
}

void PostCurrentDocumentToJournal(const TFormFattSt& form, double sign)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    int day = 0, month = 0, year = 0;
    GetDocumentCompetenceDate(day, month, year);
    const double vat = sign * h.TOT_IMPOSTA;
    const double total = (h.TOT_FATTURA + h.TotaleRitAcc) * sign;
    const QString reference = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1);
    const QString suffix = h.SplitPaymentOk ? QStringLiteral(" [Split Payment]") : QString();
    if (form.CheckBoxLine[0]->isChecked())
        PostJournalLine(form, 0, day, month, year, h.SplitPaymentOk ? total : total - vat,
                        reference + QStringLiteral("(Imp)") + suffix);
    if (form.CheckBoxLine[1]->isChecked() && !(CashAccountingVat && h.TpIvaPerCassa != 0)) {
        PostJournalLine(form, 1, day, month, year, vat, reference + QStringLiteral("***IVA***") + suffix);
        if (h.SplitPaymentOk)
            PostJournalLine(form, 1, day, month, year, -vat,
                            QStringLiteral("Split Payment -> ") + reference + QStringLiteral("***IVA***"));
    }
    if (form.CheckBoxLine[2]->isChecked())
        PostJournalLine(form, 2, day, month, year, total, reference + QStringLiteral("(Tot)") + suffix);
}

}  // namespace

void PrintAndPostDocumentRange(TFormFattSt& form, const QString& layoutName, bool skipPrintDialog, bool stockOnly)
{
    FailedJournalAccounts.clear();
    const int firstProgressive = NextJournalProgressive;
    bool printing = !DispatchState.UpdateOnly;
    if (printing && !skipPrintDialog) {
        QPrintDialog dialog(&DocumentPrinter());
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (ShowFormModal(dialog) != QDialog::Accepted) {
            const bool anyUpdate = checked(form.CheckBox2_Eco) || checked(form.CheckBox1_Mag)
                                   || checked(form.CheckBox4_Sca) || checked(form.CheckBox5_Pno);
            if (!anyUpdate || !AskYesNo(QStringLiteral("Confermi solo aggiornamento")))
                return;
            printing = false;
        }
    }
    const int kind = form.kind();
    const int movementType = StockMovementType(kind);
    const DispatchRange range = GetDispatchRange(form);
    if (range.empty())
        return;
    const QString verb = DispatchState.UpdateVerb ? QStringLiteral("Aggiorno") : QStringLiteral("Stampo");
    const bool many = !form.RadioButton3->isChecked();
    if (many)
        ShowWaitMessageWithSuffixAndProgress(verb + QStringLiteral(" documenti da "),
                                             FormatInteger(range.first) + QStringLiteral(" a ") + FormatInteger(range.last));
    else
        ShowWaitMessage(verb + QStringLiteral(" documento ") + FormatInteger(range.first));
    const int step = std::clamp((range.last - range.first + 1) / 30, 1, 5);
    for (int number = range.first; number <= range.last; ++number) {
        bool changed = false;
        if (!ReadDispatchDocument(number) || !MatchesPeriodFilter(form) || !IsDocumentOwnerSilent())
            continue;
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        if (h.NOMECLIFATT < 1)
            continue;
        const bool stockBox = checked(form.CheckBox1_Mag);
        const bool statementBox = checked(form.CheckBox2_Eco);
        const bool dueDatesBox = checked(form.CheckBox4_Sca);
        const bool journalBox = checked(form.CheckBox5_Pno);
        bool doUpdates = (movementType != 0 && (stockBox || stockOnly))
                         || (movementType == 4 && (statementBox || dueDatesBox || journalBox));
        if (!stockOnly && doUpdates && h.ScaricatoMag != 0
            && !AskYesNoAround(QStringLiteral("Documento:"), u'"' + h.DestFattNom1.trimmed() + u'"',
                               QStringLiteral(" già scaricato. Confermi nuovo scarico")))
            doUpdates = false;
        bool stockDone = false;
        if (doUpdates && movementType != 0 && (stockBox || stockOnly)) {
            const bool deliveryOrNotType10 = kind == 2 || h.TipoDocForn2 != 10;
            const bool byParameters = kind == 1 ? (!DocumentParameters.StockOnlyImmediateInvoices || h.TipoDocForn2 == 3
                                                   || h.TipoDocForn2 == 11)
                                                : DocumentParameters.StockDdtAsInvoice;
            (void)deliveryOrNotType10;
            (void)byParameters;
            WarnDeferredInvoiceUnload();
            // pending: the rows reach the stock ledger (PostDocumentRowsToStock of the warehouse) once
            // the printing library links the warehouse; until then stock is reported as not posted.
            stockDone = false;
            ReportPostingFailure(QStringLiteral("del Magazzino"), stockDone);
        }
        bool statementDone = false;
        if (doUpdates && movementType == 4 && statementBox && !stockOnly) {
            QString description = !h.NomeDoc.trimmed().isEmpty() ? QStringLiteral("Ns ") + h.NomeDoc.trimmed()
                                  : h.NotaCreditoOk           ? QStringLiteral("Ns Nota di Credito")
                                                              : QStringLiteral("Ns Fattura");
            if (DueDatesInStatements && !h.NotaCreditoOk) {
                const QString instalments = FormatHeaderInstalments(100);
                if (!IsBlank(instalments))
                    description += QStringLiteral(" [") + instalments + u']';
            }
            const double collected = h.TrasfIncass ? h.TOT_FATTURA - h.ImpIncasso : 0;
            const double first = h.NotaCreditoOk ? collected : h.TOT_FATTURA;
            const double second = h.NotaCreditoOk ? h.TOT_FATTURA : collected;
            ELEM* party = CustomersArchive ? FindPartyForDocument(CustomersArchive.get(), h.NOMECLIFATT, false) : nullptr;
            statementDone = party && PostStatementOperation(CustomersArchive.get(), party, h.DGG, h.DMM, h.DAA, h.DAA,
                                                            description, GetDocumentNumberText(), first, second,
                                                            CurrentDocumentNumber, GetCurrentSeriesIndex());
            ReportPostingFailure(QStringLiteral("dell'Estratto Conto"), statementDone);
        }
        const double sign = h.NotaCreditoOk ? -1 : 1;
        bool dueDatesDone = false;
        if (doUpdates && movementType == 4 && dueDatesBox && !stockOnly) {
            const int paidDate = h.TrasfIncass ? MakeDateKey35(h.IncG, h.IncM, h.IncA) : 0;
            // pending: the Ri.Ba. address and identity texts and the description datum of the
            // system settings join when those settings exist.
            dueDatesDone = PostDocumentDueDates(h.sScadDoc, h.DestFattNom1, FormatDocumentNumberWithSeries(), QString(),
                                                QString(), sign, h.DGG, h.DMM, h.DAA, true, h.TrasfIncass, 1, paidDate);
            ReportPostingFailure(QStringLiteral("delle Scadenze"), dueDatesDone);
        }
        if (doUpdates && movementType == 4 && journalBox && !stockOnly) {
            PostCurrentDocumentToJournal(form, sign);
            ReportPostingFailure(QStringLiteral("della Prima Nota [conti:") + FailedJournalAccounts + u']',
                                 FailedJournalAccounts.isEmpty());
        }
        if (doUpdates) {
            // A posted area stays posted; the bits above the four areas are kept as they are.
            const int before = h.ScaricatoMag;
            const int posted = (before & ~15) | KeepOrSetBit(stockBox && stockDone, before, 1)
                               | KeepOrSetBit(statementBox && statementDone, before, 2)
                               | KeepOrSetBit(journalBox && FailedJournalAccounts.isEmpty(), before, 3)
                               | KeepOrSetBit(dueDatesBox && dueDatesDone, before, 4);
            h.ScaricatoMag = std::uint8_t(posted);
            if (journalBox)
                h.sRegPnotaDoc = form.BuildJournalPostingSettings();
            changed = true;
            if (many) {
                if (number % step == 0)
                    UpdateWaitProgress(verb + QStringLiteral(" documento ") + FormatInteger(number),
                                       number - range.first + 1, range.last - range.first + 1);
                WaitSeconds(0.6);
            }
            LogDocumentOperation(stockOnly ? QStringLiteral("Scarico da st solo il Magazzino")
                                           : QStringLiteral("Scarico da st"));
        }
        if (printing)
            MarkDocumentOutput(1, changed);
        if (changed && !stockOnly)
            SaveDocumentHeaderAndKey();
        if (printing)
            PrintDocumentWithLayout(layoutName, false, false, 0, true);
    }
    HideWaitWindow();
    ReportPostedJournalEntries(firstProgressive);
}

void PrintWithSelectedModule(TFormFattSt& form, bool stockOnly)
{
    form.StoreDispatchChoices();
    PrintAndPostDocumentRange(form, form.ResolveModuleLayoutName(0, false), false, stockOnly);
    PdfCopyWhenAsked(form);
    form.RefreshDispatchDocument();
}

void PrintExtraModule(TFormFattSt& form, int module)
{
    const QCheckBox* box = form.CheckBox_St[std::size_t(module - 1)];
    if (checked(box))
        PrintAndPostDocumentRange(form, form.ResolveModuleLayoutName(module, false), true, false);
}

// pending: the preview, PDF, e-mail, electronic-invoice, certified-mail and FILCONAD runs of the
// dialog's buttons come with their runs.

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
