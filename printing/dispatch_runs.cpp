#include "printing/dispatch_runs.h"

#include "accounting/due_date_posting.h"
#include "accounting/journal_posting.h"
#include "accounting/posting_locks.h"
#include "accounting/recorded_posting.h"
#include "accounting/record_set_aside.h"
#include "accounting/statement_operations.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "core/busy_questions.h"
#include "core/accounting_hooks.h"
#include "core/global_state.h"
#include "core/file_io.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/io_checks.h"
#include "core/resource_register.h"
#include "core/warehouse_hooks.h"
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
#include "documents/document_posting.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "printing/document_dispatch_dialog.h"
#include "documents/document_parameters.h"
#include "printing/document_print_entry.h"
#include "printing/document_renderer.h"
#include "documents/filconad_settings.h"
#include "printing/layout_editor_form.h"
#include "documents/layout_model.h"
#include "edocs/einvoice_commands.h"
#include "edocs/euritmo_export_form.h"
#include "edocs/filconad_export.h"
#include "edocs/filconad_layout_forms.h"
#include "edocs/filconad_layouts.h"
#include "output/email_form.h"
#include "output/print_preview.h"
#include "documents/goods/custom_price_lists.h"

#include <QCheckBox>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <array>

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

namespace {

DispatchServiceHooks DefaultDispatchServices()
{
    DispatchServiceHooks s;
    s.PrintDocumentWithLayout = PrintDocumentWithLayout;
    s.PostStatementOperation = PostStatementOperation;
    s.PostDocumentDueDates = PostDocumentDueDates;
    s.PostJournalRegistrations = PostJournalRegistrations;
    s.ComposeEmail = [](const QString& to, const QString& attachments, const QString& textsFile, bool showSkip,
                        ELEM* party, RecArchivio* archive) {
        DispatchMailOutcome outcome;
        outcome.goOn = ComposeEmail(to, QString(), QString(), QString(), QString(), attachments, textsFile, showSkip,
                                    false, false, party, archive);
        outcome.sent = outcome.goOn && LastSendSucceeded;
        return outcome;
    };
    s.ShowPreview = ShowRenderedDocumentPreview;
    s.EditLayoutModel = [](const QString& name, int x, int y, bool locked) {
        return EditLayoutModel(name, QStringLiteral("Pdp"), 0, x, y, locked);
    };
    s.ShowEInvoiceCreator = ShowEInvoiceCreator;
    s.SendEInvoiceByPecAndMarkDocument = SendEInvoiceByPecAndMarkDocument;
    s.ExportDocumentToFilconad = ExportDocumentToFilconad;
    s.EditEuritmoSenderData = [] { EditEuritmoSenderData(); };
    s.ShowFilconadCustomLayoutList = ShowFilconadCustomLayoutList;
    s.ChooseFilconadCustomLayout = FilconadCustomLayoutNames;
    return s;
}

DispatchServiceHooks& dispatchServices()
{
    static DispatchServiceHooks services = DefaultDispatchServices();
    return services;
}

StateResetRegistration resetDispatchServices([] { RestoreDefaultDispatchServices(); });

}  // namespace

DispatchServiceHooks& DispatchServices()
{
    return dispatchServices();
}

void RestoreDefaultDispatchServices()
{
    dispatchServices() = DefaultDispatchServices();
}

bool ReadDispatchDocument(int number)
{
    CurrentDocumentNumber = number;
    if (!ReadDocumentWithRecovery())
        return false;
    if (CurrentDocumentKey.STATO1 != 'N' || CurrentDocumentKey.NOMECLIFATT <= 0)
        return false;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const bool sales = IsSalesDocument();
    RecArchivio* archive = sales ? CustomersArchive.get() : SuppliersArchive.get();
    ELEM* party = archive && !archive->Elements.empty() ? FindPartyForDocument(archive, h.NOMECLIFATT, false)
                                                        : nullptr;
    if (sales && party && DocumentParameters.PriceListUpdateOnPrintOnly && DocumentParameters.PersonalPriceListUpdate != 0
        && !h.NotaCreditoOk)
        UpdateCustomPriceListFromDocument(party->CodiceInt, h.DGG, h.DMM, h.DAA);
    return true;
}

QString PartyBankText()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    RecArchivio* archive = CustomersArchive.get();
    if (h.NOMECLIFATT <= 0 || !archive || archive->Elements.empty())
        return {};
    const ELEM* party = FindPartyForDocument(archive, h.NOMECLIFATT, true);
    if (!party)
        return {};
    QString text;
    const QString abi = GetElementPredefinedValue(archive, party, FieldRole::CustomerBankAbi).trimmed();
    const QString cab = GetElementPredefinedValue(archive, party, FieldRole::CustomerBankCab).trimmed();
    if (!abi.isEmpty())
        text += QStringLiteral(" - ABI ") + abi;
    if (!cab.isEmpty())
        text += QStringLiteral(" CAB ") + cab;
    return text;
}

namespace {

// The error of an area of the current document not posted; logged at once.
QString postingFailure(const QString& area)
{
    LogDocumentOperation(QStringLiteral("§§§ Errore nell'aggiornamento ") + area);
    return QStringLiteral("§§§ Nell'aggiornamento ") + area + QStringLiteral(" [ ND=") + FormatInteger(CurrentDocumentNumber)
           + FormatSeriesSuffix() + u'/' + QString::number(CurrentDocumentYear) + QStringLiteral(" - ")
           + CurrentDocumentHeader.REC.DestFattNom1.trimmed() + QStringLiteral("] Esegui successivamente l'aggiornamento");
}

}  // namespace

void ReportPostingFailure(const QString& area, bool succeeded)
{
    if (!succeeded)
        ShowError(postingFailure(area));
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

// The journal registrations of the current document as the form's lines ask them.
std::vector<DocumentPostingRecord::JournalLine> BuildJournalLines(const JournalPostingLines& settings, double sign)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    int day = 0, month = 0, year = 0;
    GetDocumentCompetenceDate(day, month, year);
    // The same amounts as the detail editor's posting takes.
    const DocumentPostedAmounts amounts = GetDocumentPostedAmounts(h);
    const double vat = sign * amounts.vat;
    const double total = sign * amounts.gross;
    const double taxable = sign * amounts.taxable;
    const QString reference = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1);
    const QString suffix = h.SplitPaymentOk ? QStringLiteral(" [Split Payment]") : QString();
    std::vector<DocumentPostingRecord::JournalLine> lines;
    const auto add = [&](int line, double amount, const QString& description) {
        DocumentPostingRecord::JournalLine l;
        l.day = day;
        l.month = month;
        l.year = year;
        l.code = settings[std::size_t(line)].code;
        l.description = description;
        l.account = settings[std::size_t(line)].account;
        l.amount = amount;
        lines.push_back(l);
    };
    if (settings[0].on)
        add(0, taxable, reference + QStringLiteral("(Imp)") + suffix);
    if (settings[1].on && !(CashAccountingVat && h.TpIvaPerCassa != 0)) {
        add(1, vat, reference + QStringLiteral("***IVA***") + suffix);
        if (h.SplitPaymentOk)
            add(1, -vat, QStringLiteral("Split Payment -> ") + reference + QStringLiteral("***IVA***"));
    }
    if (settings[2].on)
        add(2, total, reference + QStringLiteral("(Tot)") + suffix);
    return lines;
}

// The document's lock for the time of its posting; the lock's own question when another station
// has the document open.
class DocumentPostingLock {
public:
    DocumentPostingLock() = default;
    ~DocumentPostingLock()
    {
        if (held_ && MultiUserMode)
            ReleaseNamedLock(key_);
    }
    DocumentPostingLock(const DocumentPostingLock&) = delete;
    DocumentPostingLock& operator=(const DocumentPostingLock&) = delete;

    bool Take()
    {
        BuildDocumentLockKey(key_);
        held_ = AcquireDocumentLock(key_, false);
        return held_;
    }
    // Let go before a question: another station is never kept waiting on this one's answer.
    void Release()
    {
        if (held_ && MultiUserMode)
            ReleaseNamedLock(key_);
        held_ = false;
    }

private:
    QString key_;
    bool held_ = false;
};

// The due-date address and identity texts: the Ri.Ba. data when the setting asks, else the
// configured extra-data answer.
void DueDateTexts(QString& address, QString& identity)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (RiBaDataInCustomerDueDates) {
        address = QStringLiteral(" - ") + h.DestFattInd + QStringLiteral(" - ") + h.Cap + u' ' + h.DestFattCit + u' '
                  + h.Prov;
        identity.clear();
        if (!IsBlank(h.PartitaIva))
            identity += QStringLiteral("P.IVA ") + h.PartitaIva;
        if (!IsBlank(h.CodiceFisc))
            identity += QStringLiteral(" C.F. ") + h.CodiceFisc;
        identity += PartyBankText();
        return;
    }
    address.clear();
    const int datum = DueDateNotesExtraDataNumber;
    identity = datum >= 1 && datum <= 33 ? h.RISPOSTE3[std::size_t(datum - 1)] : QString();
}

// A pause between posted documents that keeps the windows painted.
void PauseBetweenDocuments()
{
    QCoreApplication::processEvents();
    WaitSeconds(0.6);
    QCoreApplication::processEvents();
}

// The print dialog before a run that prints: false when the run is given up; a dialog closed
// without printing leaves the updates alone when the user confirms them.
bool choosePrinter(TFormFattSt& form, bool& printing)
{
    QPrintDialog dialog(&DocumentPrinter());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (ShowFormModal(dialog) == QDialog::Accepted)
        return true;
    const bool anyUpdate = checked(form.CheckBox2_Eco) || checked(form.CheckBox1_Mag) || checked(form.CheckBox4_Sca)
                           || checked(form.CheckBox5_Pno);
    if (!anyUpdate || !AskYesNo(QStringLiteral("Confermi solo aggiornamento")))
        return false;
    printing = false;
    return true;
}

// The journal's sheets and totals, the customer's statement and the due-date book of the areas
// the document's run posts, taken without a question; false when another station holds one.
bool takeLedgerLocks(PostingLocks& locks, const JournalPostingLines& settings, const DocumentPostingRecord& record,
                     int areas, bool resumed)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const int toPost = areas & ~(resumed ? record.done : 0);
    // A resumed run may find lines marked done to complete (their months summed again): their
    // sheets are taken as well.
    if (((resumed ? areas : toPost) & kPostedJournal) != 0) {
        std::vector<DocumentPostingRecord::JournalLine> left;
        const bool planned = resumed && !record.journal.empty();
        for (const DocumentPostingRecord::JournalLine& line :
             planned ? record.journal : BuildJournalLines(settings, h.NotaCreditoOk ? -1 : 1))
            if (!line.done || resumed)
                left.push_back(line);
        locks.AddJournalLines(left);
    }
    RecArchivio* customers = CustomersArchive.get();
    const ELEM* party =
        customers && !customers->Elements.empty() ? FindPartyForDocument(customers, h.NOMECLIFATT, false) : nullptr;
    if ((toPost & kPostedStatement) != 0 && party)
        locks.Add(StatementPostingLockName(customers, party), QStringLiteral("L'Archivio Estratti Conto"));
    if ((toPost & kPostedDueDates) != 0)
        locks.Add(DocumentDueDateBookPath(true, 1), QStringLiteral("L'Archivio Scadenze"));
    return locks.TryTake();
}

// What a run of documents tells at its end, once it holds nothing.
void reportDispatchRun(const QStringList& failures, QStringList& withoutInstalments, const QStringList& unprinted,
                       QStringList& incomplete, QStringList& linkRefusals)
{
    for (const QString& failure : failures)
        ShowError(failure);
    if (!withoutInstalments.isEmpty()) {
        withoutInstalments.removeDuplicates();
        ShowWarning(NoInstalmentsReport(withoutInstalments));
    }
    if (!unprinted.isEmpty())
        ShowWarning(QStringLiteral("Stampa non riuscita: documenti non stampati ") + unprinted.join(QStringLiteral(", "))
                    + QStringLiteral(". Controllare il modulo di stampa e la stampante, poi ristampare"));
    if (!incomplete.isEmpty()) {
        incomplete.removeDuplicates();
        linkRefusals.removeDuplicates();
        ShowWarning(QStringLiteral("Documenti non aggiornati del tutto: ") + incomplete.join(QStringLiteral(", "))
                    + QStringLiteral(". Esegui successivamente l'aggiornamento")
                    + (linkRefusals.isEmpty() ? QString() : u'\n' + linkRefusals.join(u'\n')));
    }
}

// What a run's postings take from its dialog besides the document: kept in the run's record, so
// that the opening completes the run's documents as the run itself would have.
struct DispatchPostingSettings {
    int kind = 0;
    // The journal lines ticked, their codes and the accounts' texts as the dialog shows them.
    JournalPostingLines lines;
    // The same lines as the document keeps them once posted.
    QString journalSettings;
    bool stockOnlyImmediateInvoices = false;
    bool stockDdtAsInvoice = false;
};

DispatchPostingSettings dispatchPostingSettings(const TFormFattSt& form)
{
    DispatchPostingSettings settings;
    settings.kind = form.kind();
    for (std::size_t i = 0; i < settings.lines.size(); ++i) {
        settings.lines[i].on = form.CheckBoxLine[i]->isChecked();
        settings.lines[i].code = form.EditLine[i]->text();
        settings.lines[i].account = form.ComboBoxLine[i]->currentText();
    }
    settings.journalSettings = form.BuildJournalPostingSettings();
    settings.stockOnlyImmediateInvoices = DocumentParameters.StockOnlyImmediateInvoices;
    settings.stockDdtAsInvoice = DocumentParameters.StockDdtAsInvoice;
    return settings;
}

// What the postings of a run gather for its closing report.
struct DispatchRunReport {
    QStringList failures;
    QStringList withoutInstalments;
};

struct DocumentAreasOutcome {
    bool failed = false;
    bool savedInRun = false;
    bool settledInRun = false;
};

// Posts the areas of the current document (read under its lock, its ledgers taken) through its
// record, or completes the areas the record names when `resumed`.
DocumentAreasOutcome postDocumentAreas(const DispatchPostingSettings& run, int number, DocumentPostingRecord& record,
                                       int areas, bool doUpdates, bool stockOnly, DispatchRunReport& report)
{
    DocumentAreasOutcome outcome;
    DispatchServiceHooks& services = DispatchServices();
    const int kind = run.kind;
    const int movementType = StockMovementType(kind);
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const QString stockRecord = DocumentPostingRecordPath(QStringLiteral("PsM"));
    const QString ledgerRecord = DocumentPostingRecordPath(QStringLiteral("PsC"));
    const bool ledgers = doUpdates && movementType == 4 && !stockOnly;
    if (!doUpdates)
        areas = 0;
    else if (!ledgers)
        areas &= kPostedStock;
    const double sign = h.NotaCreditoOk ? -1 : 1;
    RecordedPostingSteps steps;
    steps.stock = [&](const StockPostingRequest& terms) {
        const bool deliveryOrNotType10 = kind == 2 || h.TipoDocForn2 != 10;
        const bool byParameters = kind == 1 ? (!run.stockOnlyImmediateInvoices || h.TipoDocForn2 == 3
                                               || h.TipoDocForn2 == 11)
                                            : run.stockDdtAsInvoice;
        WarnDeferredInvoiceUnload();
        StockPostingRequest request = terms;
        // A busy name gives the posting up at once while the locks this one holds are held.
        request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
        request.rows = CurrentDocumentRows.head();
        SetStockPostingParty(request, h);
        request.documentReference = FormatDocumentNumberWithSeries();
        request.movementType = movementType;
        request.day = h.DGG;
        request.month = h.DMM;
        request.year = h.DAA;
        request.quantity = deliveryOrNotType10;
        request.value = byParameters;
        request.reverse = h.NotaCreditoOk;
        request.deferred = h.TipoDocForn2 == 10;
        request.statistics = true;
        return WarehouseServices().PostDocumentRowsToStock(request);
    };
    RecArchivio* customers = CustomersArchive.get();
    ELEM* party = customers && !customers->Elements.empty() ? FindPartyForDocument(customers, h.NOMECLIFATT, false)
                                                            : nullptr;
    const int series = GetCurrentSeriesIndex();
    steps.statementTakesNumber = true;
    steps.countStatement = [&] {
        return party ? CountDocumentStatementOperations(customers, party, CurrentDocumentNumber, h.DAA, series) : 0;
    };
    steps.statement = [&](PostingTransaction& transaction) {
        if (!party)
            return false;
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
        return services.PostStatementOperation(customers, party, h.DGG, h.DMM, h.DAA, h.DAA, description,
                                               GetDocumentNumberText(), first, second, CurrentDocumentNumber, series,
                                               &transaction);
    };
    const QString dueDateReference = FormatDocumentNumberWithSeries();
    steps.countDueDates = [&] {
        return CountDocumentDueDates(h.DestFattNom1, dueDateReference, h.DGG, h.DMM, h.DAA, 1);
    };
    steps.dueDates = [&] {
        const int paidDate = h.TrasfIncass ? MakeDateKey35(h.IncG, h.IncM, h.IncA) : 0;
        QString address, identity;
        DueDateTexts(address, identity);
        const bool posted = services.PostDocumentDueDates(h.sScadDoc, h.DestFattNom1, dueDateReference, address,
                                                          identity, sign, h.DGG, h.DMM, h.DAA, true,
                                                          h.TrasfIncass, 1, paidDate);
        if (posted && CountDocumentInstalments(h.sScadDoc) < 1)
            report.withoutInstalments << FormatInteger(number);
        return posted;
    };
    steps.journalLines = [&] { return BuildJournalLines(run.lines, sign); };
    // Each document is judged by the accounts its own registrations could not use, so that one
    // failure does not leave every later document of the run unmarked.
    const qsizetype failedBefore = FailedJournalAccounts.size();
    steps.journal = [&](std::vector<DocumentPostingRecord::JournalLine*>& lines) {
        std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(lines);
        for (JournalRegistrationRequest& r : requests)
            r.omitNote = true;
        services.PostJournalRegistrations(requests);
        MarkWrittenJournalLines(lines, requests);
    };
    // An area not posted is told once the run holds nothing.
    steps.report = [&](int area, bool done) {
        outcome.failed = outcome.failed || !done;
        if (done)
            return;
        switch (area) {
        case kPostedStock: report.failures << postingFailure(QStringLiteral("del Magazzino")); break;
        case kPostedStatement: report.failures << postingFailure(QStringLiteral("dell'Estratto Conto")); break;
        case kPostedDueDates: report.failures << postingFailure(QStringLiteral("delle Scadenze")); break;
        default:
            report.failures << postingFailure(QStringLiteral("della Prima Nota [conti:")
                                              + FailedJournalAccounts.mid(failedBefore) + u']');
            break;
        }
    };
    // Each area's mark is set as soon as the area is done and saved with the others by the run's
    // last writes, once a document: until they reach the disk the record holds the areas done, and
    // a run a kill cut short is completed from it, which only marks them.
    steps.markDone = [&](int area) { h.ScaricatoMag = std::uint8_t(h.ScaricatoMag | area); };
    // The settings of the registrations go with the marks the run saves.
    if (ledgers && (areas & kPostedJournal) != 0)
        h.sRegPnotaDoc = run.journalSettings;
    // Last in the run's transaction: the document with every mark, and the record once the marks
    // hold every area it set out to post; its last flush takes the document to the disk before
    // the record goes.
    steps.lastWrites = [&](PostingTransaction& transaction) {
        if (stockOnly || !doUpdates)
            return false;
        SaveDocumentHeaderAndKey();
        outcome.savedInRun = true;
        if (record.intended != 0 && (h.ScaricatoMag & record.intended) == record.intended) {
            transaction.RemoveAfterFlush(ledgerRecord);
            outcome.settledInRun = true;
        }
        return false;
    };
    if (stockOnly) {
        // The stock-only run marks nothing, so it keeps no record either.
        DocumentPostingRecord none;
        RunRecordedPosting(QString(), QString(), none, areas, steps);
    } else {
        RunRecordedPosting(ledgerRecord, stockRecord, record, areas, steps);
    }
    return outcome;
}

// The run's record, one per station in the archive folder: the settings of its postings and the
// documents it began, in their order. Each document is noted in it with the document's own record,
// before any area is touched; it is removed once the run ended. The documents of a run a kill or a
// power cut cut short are completed by the next opening.
struct DispatchRunRecord {
    DispatchPostingSettings settings;
    qint32 year = 0;
    qint32 series = 0;
    // A run of the stock area alone ("Scarica solo il Magazzino"): it marks nothing on its documents
    // and keeps no record of theirs, its stock posting the station's own record.
    bool stockOnly = false;
    std::vector<qint32> numbers;
};

// 1: a record of the previous release, without the stock-only flag.
constexpr quint32 kDispatchRunPayloadVersion = 2;

QString dispatchRunRecordPath()
{
    return StationPostingRecordPath(QStringLiteral("ContabDoc"));
}

QByteArray encodeDispatchRun(const DispatchRunRecord& run)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kDispatchRunPayloadVersion << qint32(run.settings.kind) << run.year << run.series;
    for (const JournalLineSetting& line : run.settings.lines)
        out << line.on << line.code << line.account;
    out << run.settings.journalSettings << run.settings.stockOnlyImmediateInvoices << run.settings.stockDdtAsInvoice;
    out << run.stockOnly;
    out << quint32(run.numbers.size());
    for (const qint32 number : run.numbers)
        out << number;
    return bytes;
}

bool decodeDispatchRun(const QByteArray& bytes, DispatchRunRecord& run)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    qint32 kind = 0;
    in >> version >> kind >> run.year >> run.series;
    run.settings.kind = kind;
    for (JournalLineSetting& line : run.settings.lines)
        in >> line.on >> line.code >> line.account;
    in >> run.settings.journalSettings >> run.settings.stockOnlyImmediateInvoices >> run.settings.stockDdtAsInvoice;
    run.stockOnly = false;
    if (version == kDispatchRunPayloadVersion)
        in >> run.stockOnly;
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || (version != 1 && version != kDispatchRunPayloadVersion)
        || StockMovementType(kind) == 0
        || count > quint32(bytes.size()) / sizeof(qint32))
        return false;
    run.numbers.clear();
    for (quint32 i = 0; i < count; ++i) {
        qint32 number = 0;
        in >> number;
        if (number < 1)
            return false;
        run.numbers.push_back(number);
    }
    return in.status() == QDataStream::Ok && in.atEnd();
}

// The run's record kept in step with the documents it posts: the current document noted in it
// within the document's transaction, whose first flush takes it to the disk with the document's
// own record. False when it could not be saved (the document is then left alone).
class DispatchRunRecording {
public:
    DispatchRunRecording(const DispatchPostingSettings& settings, int year, int series, bool stockOnly)
    {
        run_.settings = settings;
        run_.year = year;
        run_.series = series;
        run_.stockOnly = stockOnly;
    }
    bool Note(int number, PostingTransaction& transaction)
    {
        if (std::find(run_.numbers.begin(), run_.numbers.end(), number) != run_.numbers.end())
            return true;
        DocumentPostingRecord record;
        record.intended = 1;
        // Made, then every state written in place by its name (each the next frame), never renamed
        // into place: it goes to the disk with the document's own record at the first flush.
        // Each state holds every document noted so far: once the states kept grow past a few whole
        // ones, the record is made anew (removed once what the run wrote is on disk, then made
        // again), so that a long run's record (read whole at each state appended) stays a few
        // states long rather than growing with the square of its documents. A power cut between
        // leaves the old record or none, with every document it noted on disk.
        record.payload = encodeDispatchRun(run_);
        const QByteArray whole = EncodeDocumentPostingRecord(record);
        const bool grown = made_ && QFileInfo(dispatchRunRecordPath()).size() > 4 * qint64(whole.size());
        if (grown)
            DeleteFileIfExists(dispatchRunRecordPath());
        if (!made_ || grown) {
            made_ = transaction.UpdateRecord(dispatchRunRecordPath(), whole);
            if (!made_)
                return false;
        }
        run_.numbers.push_back(number);
        record.payload = encodeDispatchRun(run_);
        return SaveDocumentPostingRecordState(dispatchRunRecordPath(), record, transaction);
    }
    // Once every document's writes are on disk.
    void Remove()
    {
        if (made_)
            DeleteFileIfExists(dispatchRunRecordPath());
        made_ = false;
    }

private:
    DispatchRunRecord run_;
    bool made_ = false;
};

// The completion of a document's stock record: its rows come from the record, the rest from the
// current document's header.
StockPostingRequest stockCompletionOf(const Rec_TestFatt2v& h)
{
    StockPostingRequest completion;
    // A busy name gives the posting up at once while the locks this one holds are held.
    completion.busyQuestionsWithheld = BusyQuestionsAreWithheld();
    completion.partyName = h.DestFattNom1;
    completion.documentReference = FormatDocumentNumberWithSeries();
    completion.day = h.DGG;
    completion.month = h.DMM;
    completion.year = h.DAA;
    return completion;
}

// "Fattura N.2/A-2024 (Rossi & Figli)"
QString dispatchDocumentTitle()
{
    return GetDocumentSubtypeName(CurrentDocumentHeader.REC.TipoDocForn2) + QStringLiteral(" N.") + QString::number(CurrentDocumentNumber) + u'/'
           + GetCurrentSeriesLetter() + u'-' + QString::number(CurrentDocumentYear) + QStringLiteral(" (")
           + CurrentDocumentHeader.REC.DestFattNom1.trimmed() + u')';
}

// The station's own stock posting record (the stock posting's, which the stock-only run leaves it
// to): a name of the warehouse's, which this floor cannot ask for.
QString stationStockRecordPath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("PnotaMag_.p") + FormatTwoDigitsMod100(StationNumber));
}

// A stock-only run cut short: each document's stock posting completed its station record before the
// next began, so only the last one noted may be half done. Its record, there, is completed (by a
// stock posting of no rows, which completes it first) and the document named; one not there was
// never written or went once whole: nothing is posted again. True once no record is left.
bool completeStockOnlyRun(const DispatchRunRecord& run)
{
    const QString stationRecord = stationStockRecordPath();
    if (run.numbers.empty() || !OwnFileExists(stationRecord))
        return true;
    if (!EnsureArchivesLoaded(AArtCliFor7))
        return false;
    const DocumentContextScope context(run.settings.kind, run.year, run.series);
    CurrentDocumentNumber = run.numbers.back();
    const bool read = ReadDocumentWithRecovery() && CurrentDocumentKey.STATO1 == 'N';
    const QString title = read ? dispatchDocumentTitle() : QStringLiteral("N.") + QString::number(run.numbers.back());
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    WarehouseServices().PostDocumentRowsToStock(stockCompletionOf(h));
    if (OwnFileExists(stationRecord))
        return false;
    ReportPostingCompleted(QStringLiteral("Lo scarico del solo Magazzino del documento ") + title
                           + QStringLiteral(", rimasto interrotto, è stato completato"));
    return true;
}

}  // namespace

bool CompleteInterruptedDispatchPosting()
{
    DispatchRunRecord run;
    RecordedRunCompletion completion;
    completion.what = QStringLiteral("la contabilizzazione dei documenti");
    completion.decode = [&run](const QByteArray& payload) { return decodeDispatchRun(payload, run); };
    // Each document's own record says what is left of it: one whose record went is whole.
    completion.complete = [&run](DocumentPostingRecord&) {
        if (run.stockOnly)
            return completeStockOnlyRun(run);
        if (!EnsureArchivesLoaded(AArtCliFor7))
            return false;
        const DocumentContextScope context(run.settings.kind, run.year, run.series);
        DispatchRunReport report;
        QStringList incomplete;
        QStringList linkRefusals;
        QStringList completed;
        for (const qint32 number : run.numbers) {
            ErrorsWaitForLocks errorsWait;
            DocumentPostingLock lock;
            CurrentDocumentNumber = number;
            const bool taken = lock.Take();
            // A document deleted since has nothing left to complete.
            if (!ReadDocumentWithRecovery() || CurrentDocumentKey.STATO1 != 'N')
                continue;
            const QString ledgerRecord = DocumentPostingRecordPath(QStringLiteral("PsC"));
            const QString stockRecord = DocumentPostingRecordPath(QStringLiteral("PsM"));
            if (!OwnFileExists(ledgerRecord))
                continue;
            if (!taken) {
                incomplete << FormatInteger(number);
                continue;
            }
            DocumentPostingRecord record;
            // A damaged record is put aside and the user told by name.
            if (!ReadDocumentPostingToResume(ledgerRecord, record) || record.intended == 0
                || !record.identity.isEmpty())
                continue;
            Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            const int areas = record.intended & 15;
            if ((areas & kPostedStock) != 0 || OwnFileExists(stockRecord)) {
                const QString refusal = PostingLinkRefusal(WarehouseServices().StockPostingFiles(h.DAA));
                if (!refusal.isEmpty()) {
                    incomplete << FormatInteger(number);
                    linkRefusals << refusal;
                    continue;
                }
            }
            PostingLocks ledgerLocks;
            if (StockMovementType(run.settings.kind) == 4
                && !takeLedgerLocks(ledgerLocks, run.settings.lines, record, areas, true)) {
                incomplete << FormatInteger(number);
                if (!ledgerLocks.linkRefusal().isEmpty())
                    linkRefusals << ledgerLocks.linkRefusal();
                continue;
            }
            const DocumentAreasOutcome outcome =
                postDocumentAreas(run.settings, number, record, areas, true, false, report);
            const bool settled =
                !outcome.settledInRun && record.intended != 0 && (h.ScaricatoMag & record.intended) == record.intended;
            if (!outcome.savedInRun || settled) {
                PostingTransaction transaction;
                if (!outcome.savedInRun)
                    SaveDocumentHeaderAndKey();
                if (settled)
                    WriteDocumentPostingRecord(ledgerRecord, DocumentPostingRecord());
                transaction.Finish();
            }
            if (outcome.failed) {
                incomplete << FormatInteger(number);
                continue;
            }
            LogDocumentOperation(QStringLiteral("Scarico da st"));
            completed << QStringLiteral("La contabilizzazione del documento ") + dispatchDocumentTitle()
                             + QStringLiteral(", rimasta interrotta, è stata completata");
        }
        QStringList unprinted;
        reportDispatchRun(report.failures, report.withoutInstalments, unprinted, incomplete, linkRefusals);
        for (const QString& text : completed)
            ReportPostingCompleted(text);
        // What is left waits for the next opening: the run's record stays.
        return incomplete.isEmpty();
    };
    return CompleteRecordedRun(dispatchRunRecordPath(), completion) != RecordedRunState::Failed;
}

void PrintAndPostDocumentRange(TFormFattSt& form, const QString& layoutName, bool skipPrintDialog, bool stockOnly)
{
    FailedJournalAccounts.clear();
    DispatchState.UpdatedDocuments = 0;
    const int firstProgressive = NextJournalProgressive;
    bool printing = !DispatchState.UpdateOnly;
    if (printing && !skipPrintDialog && !choosePrinter(form, printing))
        return;
    const int kind = form.kind();
    const int movementType = StockMovementType(kind);
    const QString verb = DispatchState.UpdateVerb ? QStringLiteral("Aggiorno") : QStringLiteral("Stampo");
    const DispatchRange range = GetDispatchRange(form);
    if (range.empty())
        return;
    const bool stockBox = checked(form.CheckBox1_Mag);
    const bool statementBox = checked(form.CheckBox2_Eco);
    const bool dueDatesBox = checked(form.CheckBox4_Sca);
    const bool journalBox = checked(form.CheckBox5_Pno);
    const bool postsSomething = (movementType != 0 && (stockBox || stockOnly))
                                || (movementType == 4 && (statementBox || dueDatesBox || journalBox));
    // A run of this station that a kill or a power cut cut short is completed first: its record is
    // never written over, and while it cannot be completed (told by name) no other run begins.
    if (postsSomething && OwnFileExists(dispatchRunRecordPath())
        && (!CompleteInterruptedDispatchPosting() || OwnFileExists(dispatchRunRecordPath())))
        return;
    const bool many = !form.RadioButton3->isChecked();
    if (many)
        ShowWaitMessageWithSuffixAndProgress(verb + QStringLiteral(" documenti da "),
                                             FormatInteger(range.first) + QStringLiteral(" a ") + FormatInteger(range.last));
    else
        ShowWaitMessage(verb + QStringLiteral(" documento ") + FormatInteger(range.first));
    const int step = std::clamp((range.last - range.first + 1) / 30, 1, 5);
    // The progress is repainted at most four times a second, however quickly the documents go.
    QElapsedTimer progressShown;
    DispatchServiceHooks& services = DispatchServices();
    const DispatchPostingSettings settings = dispatchPostingSettings(form);
    DispatchRunRecording runRecording(settings, CurrentDocumentYear, GetCurrentSeriesIndex(), stockOnly);
    QStringList incomplete;
    // Links found in place of files a document's posting writes: each named at the end.
    QStringList linkRefusals;
    // The areas not posted and the documents whose due-date area had nothing to post, named in the
    // run's report.
    DispatchRunReport report;
    QStringList unprinted;
    for (int number = range.first; number <= range.last; ++number) {
        bool changed = false;
        // Posted under the document's lock, read after it is taken: a document open on another
        // station is left alone, and its save cannot take the marks of this posting back. An error
        // told while it is held waits until it is let go.
        ErrorsWaitForLocks errorsWait;
        DocumentPostingLock lock;
        CurrentDocumentNumber = number;
        bool busy = postsSomething && !lock.Take();
        if (!ReadDispatchDocument(number) || !MatchesPeriodFilter(form) || !IsDocumentOwnerSilent())
            continue;
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        if (h.NOMECLIFATT < 1)
            continue;
        if (busy)
            incomplete << FormatInteger(number);
        bool doUpdates = postsSomething && !busy;
        // A record left by a run whose area was marked done after all is of no more use.
        const QString stockRecord = DocumentPostingRecordPath(QStringLiteral("PsM"));
        const QString ledgerRecord = DocumentPostingRecordPath(QStringLiteral("PsC"));
        DocumentPostingRecord record;
        // A damaged record is put aside and the user told: what its posting wrote is not known, and
        // the document is not posted again as if nothing had been.
        if (doUpdates && !stockOnly && !ReadDocumentPostingToResume(ledgerRecord, record))
            doUpdates = false;
        else if (!doUpdates || stockOnly)
            record = ReadDocumentPostingRecord(ledgerRecord);
        const int postedAreas = h.ScaricatoMag;
        // A posting that a kill or a refused account cut short names the areas it set out to post:
        // the ones not yet marked are completed, without a question and whatever is ticked now.
        const bool resumed = doUpdates && !stockOnly && record.intended != 0;
        int areas = 0;
        if (resumed) {
            // The record's areas, whatever the document marks: a mark reaches the disk in the same
            // flush as what it marks, and a power cut may keep the one and lose the other. The run
            // finds what is whole (by the counts, places and stock record the record keeps) and only
            // marks it.
            areas = record.intended & 15;
        } else {
            if (movementType != 0 && (stockBox || stockOnly))
                areas |= kPostedStock;
            if (movementType == 4)
                areas |= (statementBox ? kPostedStatement : 0) | (journalBox ? kPostedJournal : 0)
                         | (dueDatesBox ? kPostedDueDates : 0);
        }
        // The stock files the document's posting writes (or completes): a link in place of one leaves
        // the document unposted, named at the end as a link in place of a sheet is.
        if (doUpdates && ((areas & kPostedStock) != 0 || OwnFileExists(stockRecord))) {
            const QString refusal = PostingLinkRefusal(WarehouseServices().StockPostingFiles(h.DAA));
            if (!refusal.isEmpty()) {
                doUpdates = false;
                incomplete << FormatInteger(number);
                linkRefusals << refusal;
            }
        }
        if (doUpdates && !resumed) {
            // What is marked on the document is no more the record's. The stock record goes only
            // once completed: the mark reaches the disk in the same flush as the stock it marks, and
            // a power cut may have kept the mark and lost some of the stock, which the record still
            // holds (completing writes only what is missing).
            if ((postedAreas & kPostedStock) != 0 && OwnFileExists(stockRecord)) {
                // The record is completed whatever the rows given.
                StockPostingRequest completion = stockCompletionOf(h);
                completion.recordPath = stockRecord;
                const bool completed = WarehouseServices().PostDocumentRowsToStock(completion);
                if (completed)
                    DeleteFileIfExists(stockRecord);
                else
                    doUpdates = false, incomplete << FormatInteger(number);
            }
            if ((postedAreas & kPostedStatement) != 0)
                record.statementBefore = -1;
            if ((postedAreas & kPostedJournal) != 0)
                record.journal.clear();
            if ((postedAreas & kPostedDueDates) != 0)
                record.dueDatesBefore = -1;
            record.done &= ~postedAreas;
        }
        // Asked only when an area about to be posted is posted already: the other areas of a
        // document whose stock is done are posted without a question.
        // The question is asked with the document free; once answered the document is taken and
        // read again, and one another station changed meanwhile is left, named as not updated.
        const bool postsAgain = !resumed && (areas & postedAreas) != 0;
        if (!stockOnly && doUpdates && postsAgain) {
            lock.Release();
            doUpdates = AskYesNoAround(QStringLiteral("Documento:"), u'"' + h.DestFattNom1.trimmed() + u'"',
                                       QStringLiteral(" già scaricato. Confermi nuovo scarico"));
            CurrentDocumentNumber = number;
            const bool taken = lock.Take();
            if (!ReadDispatchDocument(number)) {
                incomplete << FormatInteger(number);
                continue;
            }
            if (!taken) {
                busy = true;
                doUpdates = false;
                incomplete << FormatInteger(number);
            } else if (h.ScaricatoMag != postedAreas && doUpdates) {
                doUpdates = false;
                incomplete << FormatInteger(number);
            }
        }
        // The journal's sheets and totals, the customer's statement and the due-date book are taken
        // before the record is written, without a question: a document whose ledgers another station
        // holds is left with nothing recorded, and named at the end as not updated.
        PostingLocks ledgerLocks;
        if (doUpdates && !stockOnly && movementType == 4 && !takeLedgerLocks(ledgerLocks, settings.lines, record, areas, resumed)) {
            doUpdates = false;
            incomplete << FormatInteger(number);
            if (!ledgerLocks.linkRefusal().isEmpty())
                linkRefusals << ledgerLocks.linkRefusal();
        }
        if (doUpdates && !stockOnly && !resumed) {
            record = DocumentPostingRecord();
            record.intended = areas;
            // Kill-safe: the run's first flush takes it to the disk, before anything it protects.
            WriteDocumentPostingRecord(ledgerRecord, record, Durability::KillSafe);
        }
        DocumentAreasOutcome outcome;
        {
            // The run's record notes the document within the document's transaction: its first
            // flush takes both records to the disk before any area is touched.
            PostingTransaction runTransaction;
            // A stock-only document as well: its stock posting's record is the station's own, which
            // the opening completes, naming the document, rather than leave it to the next posting
            // of any document.
            if (doUpdates && !runRecording.Note(number, runTransaction)) {
                doUpdates = false;
                incomplete << FormatInteger(number);
            }
            outcome = postDocumentAreas(settings, number, record, areas, doUpdates, stockOnly, report);
            runTransaction.Finish();
        }
        if (outcome.failed)
            incomplete << FormatInteger(number);
        const bool savedInRun = outcome.savedInRun;
        const bool settled =
            !outcome.settledInRun && record.intended != 0 && (h.ScaricatoMag & record.intended) == record.intended;
        if (doUpdates) {
            changed = true;
            ++DispatchState.UpdatedDocuments;
            if (many) {
                if (number % step == 0 && (!progressShown.isValid() || progressShown.elapsed() >= 250)) {
                    progressShown.start();
                    UpdateWaitProgress(verb + QStringLiteral(" documento ") + FormatInteger(number),
                                       number - range.first + 1, range.last - range.first + 1);
                }
                PauseBetweenDocuments();
            }
            LogDocumentOperation(stockOnly ? QStringLiteral("Scarico da st solo il Magazzino")
                                           : QStringLiteral("Scarico da st"));
        }
        // A document is marked printed only once its pages went out.
        bool printed = true;
        if (printing) {
            printed = services.PrintDocumentWithLayout(layoutName, false, false, 0, true);
            if (!printed)
                unprinted << FormatInteger(number);
        }
        // Saved in the run unless printing marks it since.
        bool unsaved = changed && !savedInRun;
        if (printing && !busy && printed) {
            MarkDocumentOutput(1, changed);
            unsaved = changed;
        }
        if (unsaved || settled) {
            // The record goes once the document that marks its areas is on disk.
            PostingTransaction transaction;
            if (unsaved && !stockOnly)
                SaveDocumentHeaderAndKey();
            if (settled)
                WriteDocumentPostingRecord(ledgerRecord, DocumentPostingRecord());
            transaction.Finish();
        }
    }
    // Every document's writes are on disk: the run's record goes. A document left incomplete keeps its
    // own record for the next run, and is named now.
    runRecording.Remove();
    reportDispatchRun(report.failures, report.withoutInstalments, unprinted, incomplete, linkRefusals);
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

void PostRangeAfterDispatch(TFormFattSt& form)
{
    if (form.BitBtn6->isHidden())
        return;
    DispatchState.UpdateVerb = true;
    if (!form.CheckJournalAccounts())
        return;
    DispatchState.UpdateOnly = true;
    PrintWithSelectedModule(form, false);
    DispatchState.UpdateOnly = false;
}

void PrintOneDispatchedDocument(TFormFattSt& form, const QString& layoutName, bool withFilconad)
{
    DispatchServiceHooks& services = DispatchServices();
    ThickPreviewLines = false;
    // A page that could not be drawn was reported; a half-drawn preview is not shown as the document.
    if (!services.PrintDocumentWithLayout(layoutName, true, false, 0, true))
        return;
    const int number = CurrentDocumentNumber;
    PreviewImageFileName = GetDocumentSubtypeName(CurrentDocumentHeader.REC.TipoDocForn2) + u' '
                           + (number >= 0 && number < 10 ? u'0' + QString::number(number) : FormatInteger(number))
                           + u'-' + FormatTwoDigitsMod100(form.SpinEdit5->value());
    services.ShowPreview();
    if (PreviewEditRequested)
        services.EditLayoutModel(form.ResolveModuleLayoutName(form.SelectedModuleNumber(), false), PreviewPointX,
                                 PreviewPointY, DocumentParameters.LockExtraData);
    if (withFilconad)
        services.ExportDocumentToFilconad(BuildFilconadDocumentTag(form));
    form.CheckBox7->setChecked(ShowFieldFrames);
}

PdfRunResult CreatePdfForDocumentRange(TFormFattSt& form, int module, int target, int marking, int titleModule)
{
    PdfRunResult result;
    DispatchState.CreatedFiles.clear();
    const DispatchRange range = GetDispatchRange(form);
    if (range.empty())
        return result;
    for (int number = range.first; number <= range.last; ++number) {
        if (!ReadDispatchDocument(number) || !MatchesPeriodFilter(form) || !IsDocumentOwnerSilent()
            || CurrentDocumentHeader.REC.NOMECLIFATT <= 0)
            continue;
        const QString title = BuildDocumentPdfTitle(titleModule) + QStringLiteral(".pdf");
        QString path;
        if (target == 0) {
            AskPdfFileName(BuildDocumentPdfTitle(titleModule), path);
        } else {
            const QString folder = target == 1 && marking != 0 ? ResolveFolderOrDataFolder(DocPdfFolder)
                                                               : GetExchangeFolder();
            EnsureFolderExists(folder);
            path = BuildFilePath(folder, title);
        }
        if (IsBlank(path)) {
            result.cancelled = true;
            return result;
        }
        CreatedFilePath = path;
        PdfTargetFileName = path;
        // The print entry clears it once it writes the PDF; an unusable layout leaves it set.
        PdfCancelled = true;
        DispatchServices().PrintDocumentWithLayout(form.ResolveModuleLayoutName(module, false), false, true, 0, true);
        if (PdfCancelled || !FileExists(path))
            continue;
        result.files[number] = path;
        if (target == 2)
            DispatchState.CreatedFiles += path + u'|';
        if (target == 0)
            OfferToShowCreatedFile(QStringLiteral("File ") + path + QStringLiteral(" creato"));
        // The e-mail mark waits for the message itself (the mail run sets it once sent).
        if (marking == 0) {
            bool changed = false;
            MarkDocumentOutput(2, changed);
            if (changed)
                SaveDocumentHeaderAndKey();
        }
    }
    return result;
}

void PdfCopyWhenAsked(TFormFattSt& form)
{
    if (checked(form.CheckBox14))
        CreatePdfForDocumentRange(form, 0, 1, 1, 0);
}

QString DispatchPostingAreas(const TFormFattSt& form)
{
    if (form.BitBtn6->isHidden())
        return {};
    const int movementType = StockMovementType(form.kind());
    QStringList areas;
    const auto add = [&](const QCheckBox* box, bool posts) {
        if (posts && !box->isHidden() && box->isChecked())
            areas << box->text();
    };
    add(form.CheckBox1_Mag, movementType != 0);
    add(form.CheckBox2_Eco, movementType == 4);
    add(form.CheckBox4_Sca, movementType == 4);
    add(form.CheckBox5_Pno, movementType == 4);
    return areas.join(QStringLiteral(", "));
}

QString PdfPostingQuestion(const QString& areas)
{
    return QStringLiteral("Con \"-> PDF\" il documento viene anche contabilizzato (") + areas +
           QStringLiteral(").\nPer un PDF senza contabilizzazione rispondere No.\nConfermi la contabilizzazione");
}

void CreatePdfForRange(TFormFattSt& form)
{
    const QString areas = DispatchPostingAreas(form);
    const bool post = areas.isEmpty() || AskYesNo(PdfPostingQuestion(areas));
    form.StoreDispatchChoices();
    const bool many = !form.RadioButton3->isChecked();
    const int target = many ? 1 : 0;
    const PdfRunResult main = CreatePdfForDocumentRange(form, 0, target, 0, 0);
    QString last = main.files.empty() ? QString() : main.files.rbegin()->second;
    PdfCopyWhenAsked(form);
    for (int m = 1; m <= 6; ++m) {
        if (!checked(form.CheckBox_St[std::size_t(m - 1)]))
            continue;
        const PdfRunResult extra = CreatePdfForDocumentRange(form, m, target, 0, m);
        if (!extra.files.empty())
            last = extra.files.rbegin()->second;
    }
    if (post)
        PostRangeAfterDispatch(form);
    if (many && !last.isEmpty())
        ShowInfo(QStringLiteral("I documenti in PDF sono stati creati nella cartella ") + ExtractFolderPart(last));
}

void MailDocumentRange(TFormFattSt& form)
{
    const DispatchRange range = GetDispatchRange(form);
    if (range.empty())
        return;
    form.StoreDispatchChoices();
    const PdfRunResult main = CreatePdfForDocumentRange(form, 0, 2, 2, 0);
    std::array<std::map<int, QString>, 6> extras;
    for (int m = 1; m <= 6; ++m)
        if (checked(form.CheckBox_St[std::size_t(m - 1)]))
            extras[std::size_t(m - 1)] = CreatePdfForDocumentRange(form, m, 2, 2, m).files;
    const int year = CurrentDocumentYear;
    const int series = GetCurrentSeriesIndex();
    for (int number = range.first; number <= range.last; ++number) {
        const auto file = main.files.find(number);
        if (file == main.files.end())
            continue;
        RecArchivio* archive = nullptr;
        const QString address = GetDocumentPartyEmail(archive, number, year, series);
        ELEM* party = archive && !archive->Elements.empty()
                          ? FindPartyForDocument(archive, CurrentDocumentHeader.REC.NOMECLIFATT, false)
                          : nullptr;
        QString attachments = file->second;
        for (const std::map<int, QString>& extra : extras) {
            const auto more = extra.find(number);
            if (more != extra.end())
                attachments += u'|' + more->second;
        }
        const DispatchMailOutcome outcome = DispatchServices().ComposeEmail(
            address, attachments, GetDocumentMailSettingsFile(), number != range.last, party, archive);
        // A document counts as mailed only once its message went out or was handed over.
        if (outcome.sent) {
            CurrentDocumentNumber = number;
            if (ReadCurrentDocument()) {
                bool changed = false;
                MarkDocumentOutput(3, changed);
                if (changed)
                    SaveDocumentHeaderAndKey();
            }
        }
        if (!outcome.goOn)
            break;
    }
    PostRangeAfterDispatch(form);
}

void CreateEInvoicesForRange(TFormFattSt& form)
{
    const DispatchRange range = GetDispatchRange(form);
    if (range.empty())
        return;
    QStringList created;
    for (int number = range.first; number <= range.last; ++number) {
        CurrentDocumentNumber = number;
        if (!ReadDocumentWithRecovery() || !IsDocumentOwnerSilent())
            continue;
        if (DispatchServices().ShowEInvoiceCreator(1))
            created << QString::number(number);
    }
    if (created.isEmpty())
        return;
    if (range.first == range.last)
        ShowInfo(QStringLiteral("Il documento ") + created.front() + QStringLiteral(" è stato esportato in formato Xml"));
    else
        ShowInfo(QStringLiteral("I documenti [") + created.join(u' ') + QStringLiteral("] sono stati esportati in formato Xml"));
}

void RunPecSendForDocumentRange(TFormFattSt& form)
{
    const DispatchRange range = GetDispatchRange(form);
    if (range.empty())
        return;
    for (int number = range.first; number <= range.last; ++number) {
        CurrentDocumentNumber = number;
        if (!ReadCurrentDocument() || !IsDocumentOwnerSilent())
            continue;
        DispatchServices().SendEInvoiceByPecAndMarkDocument();
    }
}

QString BuildFilconadDocumentTag(const TFormFattSt& form)
{
    const int kind = form.kind();
    return QString::number(form.SpinEdit5->value()) + (kind == 2 || kind == 6 ? QStringLiteral(" DdT ") : QStringLiteral(" Fatt "))
           + QString::number(CurrentDocumentNumber).rightJustified(4, u' ') + GetCurrentSeriesLetter();
}

void CreateFilconadForDocument(TFormFattSt& form)
{
    if (!FilconadSettings.PerDocumentCodes && IsBlank(FilconadSettings.SupplierCode) && form.FilconadPageVisible()) {
        form.PageControl1->setCurrentWidget(form.TabSheet_Fil);
        form.CheckBox_ModFil->setChecked(true);
        form.UpdateFilconadEditControls();
        ShowWarning(QStringLiteral("Inserire prima il Codice Fornitore dato dalla GDO e salvare i parametri"));
        return;
    }
    DispatchState.FilconadAfterPreview = true;
    form.BitBtn_AnteprimaClick();
    DispatchState.FilconadAfterPreview = false;
    PdfCopyWhenAsked(form);
    form.Button_Fil3->hide();
    form.ShowFilconadParameters();
}

}  // namespace zel
