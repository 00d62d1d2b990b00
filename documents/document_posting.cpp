#include "documents/document_posting.h"

#include "accounting/due_date_posting.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/warehouse_hooks.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "printing/document_parameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace zel {

namespace {

DocumentPostingServiceSet DefaultPostingServices()
{
    DocumentPostingServiceSet s;
    // The warehouse's routine, through its hook: the documents do not link the warehouse.
    s.PostDocumentRowsToStock = [](ARTC* rows, const QString& party, const QString& reference, int type, int day,
                                   int month, int year, int category1, int category2, int category3,
                                   const QString& province, const QString& postalCode, const QString& zone,
                                   const QString& city, bool newParty, bool quantity, bool value, bool reverse,
                                   bool deferred, bool statistics) {
        return WarehouseServices().PostDocumentRowsToStock(rows, party, reference, type, day, month, year, category1,
                                                           category2, category3, province, postalCode, zone, city,
                                                           newParty, quantity, value, reverse, deferred, statistics);
    };
    s.PostStatementOperation = PostStatementOperation;
    s.PostDocumentDueDates = PostDocumentDueDates;
    s.PostJournalRegistration = PostJournalRegistration;
    return s;
}

struct PostingServicesState {
    DocumentPostingServiceSet services = DefaultPostingServices();
};
PostingServicesState postingServicesState;
const StateResetRegistration resetPostingServices([] { postingServicesState = PostingServicesState(); });

}  // namespace

DocumentPostingServiceSet& DocumentPostingServices()
{
    return postingServicesState.services;
}


namespace {

void postJournalLine(const TFrameDatPnco& frame, int line, int day, int month, int year, const QString& annotation,
                     double amount, bool paymentLine)
{
    QString note;
    DocumentPostingServices().PostJournalRegistration(day, month, year, 0, frame.Edit[size_t(line)]->text(), annotation,
                                                      frame.ComboBox[size_t(line)]->currentText(), amount, paymentLine,
                                                      false, false, paymentLine, note);
}

}  // namespace

void ReportPostingError(const QString& area, bool succeeded)
{
    if (succeeded)
        return;
    ShowError(QStringLiteral("§§§ Nell'aggiornamento ") + area + QStringLiteral(" [ ND=") + FormatInteger(CurrentDocumentNumber)
              + FormatSeriesSuffix() + u'/' + QString::number(CurrentDocumentYear) + QStringLiteral(" - ")
              + CurrentDocumentHeader.REC.DestFattNom1 + QStringLiteral("] Esegui successivamente l'aggiornamento"));
    LogDocumentOperation(QStringLiteral("§§§ Errore nell'aggiornamento ") + area);
}

int PurchasePostingMovementType(int kind, int subType)
{
    return subType > 1 && subType != 2 && subType != 10 && kind != 6 ? 1 : 0;
}

void PostDocument(bool stockOnly)
{
    TFormMfat3& f = DetailFormInstance();
    DocumentPostingServiceSet& services = DocumentPostingServices();
    const int firstProgressive = NextJournalProgressive;

    // 1-2.
    FailedJournalAccounts.clear();
    TransferHeaderForm(true, false);
    ReadGridAndRoundings();
    if (CurrentDocumentRows.empty())
        return;

    // 3.
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const int kind = CurrentDocumentKind;
    const int subType = h.TipoDocForn2;
    const bool immediate = subType == 3 || subType == 11;
    const int movementType = PurchasePostingMovementType(kind, subType);
    const bool quantityFlag = kind == 6 || subType == 1 || immediate;
    const bool valueFlag = (kind == 5 && subType > 1 && (!DocumentParameters.StockOnlyImmediateInvoices || immediate))
                           || (kind == 6 && DocumentParameters.StockDdtAsInvoice);
    const bool purchaseInvoice = kind == 5 && subType > 1;
    const bool stockBox = f.CheckBox_Mag->isChecked();
    const bool statementBox = f.CheckBox_EstC->isChecked();
    const bool journalBox = f.CheckBox_Pnota->isChecked();
    const bool dueDatesBox = f.CheckBox_Scad->isChecked();

    // 4.
    bool stockDone = false;
    if (stockOnly || stockBox) {
        WarnDeferredInvoiceUnload();
        stockDone = services.PostDocumentRowsToStock(
            CurrentDocumentRows.head(), h.DestFattNom1, FormatDocumentNumberWithSeries(), movementType, h.DGG, h.DMM,
            h.DAA, h.CodCli1, h.CodCli2, h.CodCli3, h.Prov, h.Cap, h.Zona, h.DestFattCit, h.NuovoCli, quantityFlag,
            valueFlag, h.NotaCreditoOk, subType == 10, true);
        ReportPostingError(QStringLiteral("del Magazzino"), stockDone);
    }

    // 5.
    const double taxable = ParseNumberOrWarn(f.Edit5_imp->text(), DocumentTotalsFormatCode);
    const double vat = ParseNumberOrWarn(f.Edit6_iva->text(), DocumentTotalsFormatCode);
    const double total = ParseNumberOrWarn(f.Edit7_tot->text(), DocumentTotalsFormatCode);

    // 6.
    bool statementDone = false;
    bool dueDatesDone = false;
    if (purchaseInvoice && !stockOnly) {
        // The document's own supplier, found by its code: the archive's cursor may stand on another.
        RecArchivio* archive = DocumentPartyArchive();
        ELEM* party = archive && !archive->Elements.empty() ? FindPartyForDocument(archive, h.NOMECLIFATT, false)
                                                           : nullptr;
        if (party && statementBox) {
            QString description = !h.NomeDoc.isEmpty()  ? QStringLiteral("V/s ") + h.NomeDoc
                                  : h.NotaCreditoOk      ? QStringLiteral("V/s Nota di Credito")
                                                         : QStringLiteral("V/s Fattura");
            if (DueDatesInStatements && !h.NotaCreditoOk) {
                const QString summary = FormatHeaderInstalments(100);
                if (!IsBlank(summary))
                    description += QStringLiteral(" [") + summary + u']';
            }
            statementDone = services.PostStatementOperation(
                archive, party, h.DGG, h.DMM, h.DAA, CurrentDocumentYear, description, GetDocumentNumberText(),
                h.NotaCreditoOk ? total : 0, h.NotaCreditoOk ? 0 : total, h.NumDoc, GetCurrentSeriesIndex());
            ReportPostingError(QStringLiteral("dell'Estratto Conto"), statementDone);
        }
        const double sign = h.NotaCreditoOk ? -1 : 1;
        if (dueDatesBox) {
            const int paidDate = h.TrasfIncass ? MakeDateKey35(h.IncG, h.IncM, h.IncA) : 0;
            const int n = DueDateNotesExtraDataNumber;
            const QString annotation = n >= 1 && n <= 33 ? h.RISPOSTE3[size_t(n - 1)] : QString();
            dueDatesDone = services.PostDocumentDueDates(FormatInstalmentsText(), h.DestFattNom1, FormatDocumentNumberWithSeries(),
                                                         QString(), annotation, sign, h.DGG, h.DMM, h.DAA, false,
                                                         h.TrasfIncass, f.SpinEdit5->value(), paidDate);
            ReportPostingError(QStringLiteral("delle Scadenze"), dueDatesDone);
        }
        if (journalBox) {
            const TFrameDatPnco& frame = *f.FrameDatPnco1;
            int day = 0, month = 0, year = 0;
            GetDocumentCompetenceDate(day, month, year);
            const QString reference = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1);
            auto ticked = [&](int line) { return frame.CheckBox[size_t(line)]->isChecked(); };
            if (ticked(0))
                postJournalLine(frame, 0, day, month, year, reference + QStringLiteral("(Imp)"), sign * taxable, false);
            if (ticked(1) && !(CashAccountingVat && h.TpIvaPerCassa != 0)) {
                postJournalLine(frame, 1, day, month, year, reference + QStringLiteral("***IVA***"), sign * vat, false);
                if (h.SplitPaymentOk)
                    postJournalLine(frame, 1, day, month, year,
                                    QStringLiteral("Split Payment -> ") + reference + QStringLiteral("***IVA***"),
                                    -(sign * vat), false);
            }
            if (ticked(2))
                postJournalLine(frame, 2, day, month, year, reference + QStringLiteral("(Tot)"), sign * total, false);
            if (h.TrasfIncass && !frame.CheckBox[3]->isHidden() && ticked(3))
                postJournalLine(frame, 3, h.IncG, h.IncM, h.IncA, reference + QStringLiteral("(Pag)"), sign * total, true);
            ReportPostingError(QStringLiteral("della Prima Nota [conti:") + FailedJournalAccounts + u']',
                               FailedJournalAccounts.isEmpty());
        }
    }

    // 7.
    FreeDetailRows();

    // 8. A posted area stays posted; the bits above the four areas are kept. The journal counts only
    // where it ran: a box left ticked while hidden (a delivery note) posts nothing.
    const bool journalDone = purchaseInvoice && journalBox && FailedJournalAccounts.isEmpty();
    if (!stockOnly) {
        HeaderFormInstance().CheckBox2->setChecked(true);
        const int before = HeaderFormState.HeaderPostedFlags;
        const int posted = (before & ~15) | KeepOrSetBit(stockBox && stockDone, before, 1)
                           | KeepOrSetBit(statementBox && statementDone, before, 2)
                           | KeepOrSetBit(journalDone, before, 3)
                           | KeepOrSetBit(dueDatesBox && dueDatesDone, before, 4);
        HeaderFormState.HeaderPostedFlags = std::uint8_t(posted);
        h.ScaricatoMag = std::uint8_t(posted);
    }

    // 9.
    if (stockOnly) {
        LogDocumentOperation(QStringLiteral("Carico del solo Magazzino"));
    } else {
        LogDocumentOperation(QStringLiteral("Contabilizzazione"));
        if (!ReportPostedJournalEntries(firstProgressive))
            ShowInfo(QStringLiteral("Contabilizzazione effettuata"));
    }

    // 10.
    f.CloseDetailFormWithCode(10);
}

void PostDocumentCommand()
{
    TFormMfat3& f = DetailFormInstance();
    if (f.CheckBox_ConfContab->isChecked() && !AskYesNo(QStringLiteral("Confermi Contabilizzazione")))
        return;
    if (!CheckJournalAccountsDefined())
        return;
    PostDocument(false);
}

void PostStockOnlyCommand()
{
    PostDocument(true);
}

}  // namespace zel
