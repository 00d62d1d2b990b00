#include "documents/document_posting.h"

#include "accounting/due_date_posting.h"
#include "accounting/record_set_aside.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/posting_locks.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/busy_questions.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/warehouse_hooks.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_totals.h"
#include "documents/document_texts.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QDataStream>
#include <QDate>
#include <QIODevice>
#include <QStringList>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace zel {

namespace {

DocumentPostingServiceSet DefaultPostingServices()
{
    DocumentPostingServiceSet s;
    // The warehouse's routine, through its hook: the documents do not link the warehouse.
    s.PostDocumentRowsToStock = [](const StockPostingRequest& request) {
        return WarehouseServices().PostDocumentRowsToStock(request);
    };
    s.PostStatementOperation = PostStatementOperation;
    s.PostDocumentDueDates = PostDocumentDueDates;
    s.PostJournalRegistrations = PostJournalRegistrations;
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

bool DocumentStockMovesOnRegistration()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (CurrentDocumentKind != 5 || !QDate(h.RgA, h.RgM, h.RgG).isValid())
        return false;
    return h.RgG != h.DGG || h.RgM != h.DMM || h.RgA != h.DAA;
}

void GetDocumentStockDate(int& day, int& month, int& year)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const bool registration = DocumentStockMovesOnRegistration();
    day = registration ? h.RgG : h.DGG;
    month = registration ? h.RgM : h.DMM;
    year = registration ? h.RgA : h.DAA;
}

QString DocumentStockReference()
{
    return DocumentStockMovesOnRegistration() ? RegistrationStockReference() : FormatDocumentNumberWithSeries();
}

QString RegistrationStockReference()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    return FormatDocumentNumberWithSeries() + QStringLiteral(" del ") + FormatDateText(h.DGG, h.DMM, h.DAA);
}

namespace {

// What the posting of a new document needs to take itself back should the document never be saved:
// a kill before the save, then another content under the same number. Kept in the record's payload.
struct PostingOrigin {
    qint32 party = 0;
    QString name;
    qint32 day = 0, month = 0, year = 0;
    qint32 category[3] = {0, 0, 0};
    QString province, postalCode, zone, city;
    bool newParty = false;
    qint32 movementType = 0;
    bool quantity = false, value = false, reverse = false, deferred = false;
    QString statementDescription;
    QString numberText;
    qint32 documentNumber = 0, documentYear = 0, series = 0;
    QString reference;
    qint32 dueDateBook = 0;
    QByteArray rows;
    // The stock movements' day and reference (GetDocumentStockDate, DocumentStockReference); a record
    // written without them has the document's date and reference.
    qint32 stockDay = 0, stockMonth = 0, stockYear = 0;
    QString stockReference;
};

constexpr quint32 kOriginVersion = 1;

QByteArray encodeOrigin(const PostingOrigin& o)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kOriginVersion << o.party << o.name << o.day << o.month << o.year << o.category[0] << o.category[1]
        << o.category[2] << o.province << o.postalCode << o.zone << o.city << o.newParty << o.movementType
        << o.quantity << o.value << o.reverse << o.deferred << o.statementDescription << o.numberText
        << o.documentNumber << o.documentYear << o.series << o.reference << o.dueDateBook << o.rows << o.stockDay
        << o.stockMonth << o.stockYear << o.stockReference;
    return bytes;
}

bool decodeOrigin(const QByteArray& bytes, PostingOrigin& o)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    in >> version >> o.party >> o.name >> o.day >> o.month >> o.year >> o.category[0] >> o.category[1]
        >> o.category[2] >> o.province >> o.postalCode >> o.zone >> o.city >> o.newParty >> o.movementType
        >> o.quantity >> o.value >> o.reverse >> o.deferred >> o.statementDescription >> o.numberText
        >> o.documentNumber >> o.documentYear >> o.series >> o.reference >> o.dueDateBook >> o.rows;
    if (in.status() != QDataStream::Ok || version != kOriginVersion)
        return false;
    if (!in.atEnd())
        in >> o.stockDay >> o.stockMonth >> o.stockYear >> o.stockReference;
    if (in.status() != QDataStream::Ok || o.stockYear == 0) {
        in.resetStatus();
        o.stockDay = o.day;
        o.stockMonth = o.month;
        o.stockYear = o.year;
        o.stockReference = o.reference;
    }
    return true;
}

QString areaNames(int areas)
{
    QStringList names;
    if ((areas & kPostedStock) != 0)
        names << QStringLiteral("Magazzino");
    if ((areas & kPostedStatement) != 0)
        names << QStringLiteral("Estratto Conto");
    if ((areas & kPostedDueDates) != 0)
        names << QStringLiteral("Scadenze");
    if ((areas & kPostedJournal) != 0)
        names << QStringLiteral("Prima Nota");
    return names.join(QStringLiteral(", "));
}

// A record left by another content under the same number (a new document posted, then killed before
// its save) is not this document's: what its posting wrote is taken back, so that the ledgers hold no
// document that does not exist and its content, entered again, is not posted twice. False when
// something is left (a busy account): the record stays for the next try and nothing new is posted.
bool TakeBackStrangerPosting(const QString& ledgerRecord, const QString& stockRecord, DocumentPostingRecord& record)
{
    DocumentPostingServiceSet& services = DocumentPostingServices();
    PostingOrigin o;
    const bool known = decodeOrigin(record.payload, o);
    RecordedPostingUndo undo;
    undo.completeStock = [&](const StockPostingRequest& terms) {
        // The record the request names is completed whatever the rows given.
        StockPostingRequest completion = terms;
        // A busy name gives the posting up at once while the locks this one holds are held.
        completion.busyQuestionsWithheld = BusyQuestionsAreWithheld();
        completion.partyName = o.name;
        completion.documentReference = o.stockReference;
        completion.day = o.stockDay;
        completion.month = o.stockMonth;
        completion.year = o.stockYear;
        return services.PostDocumentRowsToStock(completion);
    };
    if (!known) {
        // A record written before its posting kept its origin: its stock is completed and the rest
        // cannot be told apart from this document's.
        if (FileExists(stockRecord)) {
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            o.name = h.DestFattNom1;
            o.reference = FormatDocumentNumberWithSeries();
            o.day = h.DGG;
            o.month = h.DMM;
            o.year = h.DAA;
            o.stockReference = DocumentStockReference();
            GetDocumentStockDate(o.stockDay, o.stockMonth, o.stockYear);
            StockPostingRequest terms;
            terms.recordPath = stockRecord;
            if (undo.completeStock(terms))
                DeleteFileIfExists(stockRecord);
        }
        DeleteFileIfExists(ledgerRecord);
        record = DocumentPostingRecord();
        return true;
    }
    undo.stock = [&](const StockPostingRequest& terms, PostingTransaction& transaction) {
        DetailRowList rows;
        for (qsizetype at = 0; at + DocumentDetailRecordSize <= o.rows.size(); at += DocumentDetailRecordSize) {
            ARTC row;
            InitDetailRow(row);
            row.REC = DecodeDetailFileRecord(o.rows.mid(at, DocumentDetailRecordSize)).REC_F;
            rows.append(std::move(row));
        }
        StockPostingRequest request = terms;
        // A busy name gives the posting up at once while the locks this one holds are held.
        request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
        request.rows = rows.head();
        request.partyName = o.name;
        request.documentReference = o.stockReference;
        request.movementType = o.movementType;
        request.day = o.stockDay;
        request.month = o.stockMonth;
        request.year = o.stockYear;
        request.partyCategory1 = o.category[0];
        request.partyCategory2 = o.category[1];
        request.partyCategory3 = o.category[2];
        request.province = o.province;
        request.postalCode = o.postalCode;
        request.zone = o.zone;
        request.city = o.city;
        request.newParty = o.newParty;
        request.quantity = o.quantity;
        request.value = o.value;
        request.reverse = !o.reverse;
        request.deferred = o.deferred;
        if (!services.PostDocumentRowsToStock(request))
            return false;
        // The movements and their reversal both leave the ledger, as the undo of a posted invoice does.
        WarehouseServices().PresetDocumentStockLedgerRewrite(o.stockYear, o.movementType, o.stockReference);
        WarehouseServices().RewriteStockLedgerBoth(true, o.quantity, o.name, &transaction);
        return true;
    };
    RecArchivio* archive = DocumentPartyArchive();
    ELEM* party = archive && !archive->Elements.empty() ? FindPartyForDocument(archive, o.party, false) : nullptr;
    undo.countStatement = [&] {
        return party ? CountDocumentStatementOperations(archive, party, o.documentNumber, o.documentYear, o.series)
                     : 0;
    };
    undo.removeStatement = [&](PostingTransaction& transaction) {
        return party
               && RemoveStatementOperation(archive, party, o.day, o.month, o.year, o.documentYear,
                                           o.statementDescription, o.numberText, o.documentNumber, o.series,
                                           &transaction);
    };
    undo.countDueDates = [&] {
        return CountDocumentDueDates(o.name, o.reference, o.day, o.month, o.year, o.dueDateBook);
    };
    undo.removeDueDates = [&](PostingTransaction& transaction) {
        return RemoveDocumentDueDates(o.name, o.reference, o.day, o.month, o.year, o.dueDateBook, &transaction);
    };
    const int left = UndoRecordedPosting(ledgerRecord, stockRecord, record, undo);
    const QString which = QStringLiteral("del documento N.") + o.reference.trimmed() + QStringLiteral(" di ")
                          + o.name.trimmed() + QStringLiteral(" del ") + FormatDateText(o.day, o.month, o.year);
    if (left != 0) {
        ShowError(QStringLiteral("§§§ La contabilizzazione interrotta ") + which
                  + QStringLiteral(" non è stata annullata del tutto (") + areaNames(left)
                  + QStringLiteral("). Il documento non è stato contabilizzato: riprovare"));
        LogDocumentOperation(QStringLiteral("§§§ Annullamento incompleto della contabilizzazione interrotta ") + which);
        return false;
    }
    record = DocumentPostingRecord();
    ShowInfo(QStringLiteral("Annullata la contabilizzazione interrotta ") + which
             + QStringLiteral(", mai salvato: il numero è ora di questo documento"));
    LogDocumentOperation(QStringLiteral("Annullata la contabilizzazione interrotta ") + which);
    return true;
}

QString postingIdentity()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    return QString::number(h.NOMECLIFATT) + u'|' + QString::number(MakeDateKey35(h.DGG, h.DMM, h.DAA));
}

// What the record keeps of the current document for an undo of its posting that it reads from the
// document itself: the party, the dates, the numbers and the rows. The posting's own choices (the
// movement, the texts, the series, the book) are set by the caller.
PostingOrigin originOfCurrentDocument()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    PostingOrigin o;
    o.party = h.NOMECLIFATT;
    o.name = h.DestFattNom1;
    o.day = h.DGG;
    o.month = h.DMM;
    o.year = h.DAA;
    o.category[0] = h.CodCli1;
    o.category[1] = h.CodCli2;
    o.category[2] = h.CodCli3;
    o.province = h.Prov;
    o.postalCode = h.Cap;
    o.zone = h.Zona;
    o.city = h.DestFattCit;
    o.newParty = h.NuovoCli;
    o.reverse = h.NotaCreditoOk;
    o.deferred = h.TipoDocForn2 == 10;
    o.numberText = GetDocumentNumberText();
    o.documentNumber = h.NumDoc;
    o.documentYear = CurrentDocumentYear;
    o.stockReference = DocumentStockReference();
    GetDocumentStockDate(o.stockDay, o.stockMonth, o.stockYear);
    o.rows = EncodeRowsPayload(CurrentDocumentRows);
    return o;
}

// Whether the document's registration date falls in a month still to come: the user is told that
// the document was not posted.
bool registrationMonthToCome()
{
    int day = 0, month = 0, year = 0;
    GetDocumentCompetenceDate(day, month, year);
    const QDate today(TodayYear, TodayMonth, TodayDay);
    if (!today.isValid() || year * 12 + month <= TodayYear * 12 + TodayMonth)
        return false;
    ShowWarning(QStringLiteral("La data di registrazione ") + FormatDateText(day, month, year) +
                QStringLiteral(" è in un mese che deve ancora venire: il documento non è stato contabilizzato"));
    return true;
}

}  // namespace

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
    // Every area takes the document's stored totals, as its save, the VAT register and the e-invoice
    // have them (the VAT rounded rate by rate; the boxes' own figures when the totals are blocked),
    // and the instalments split from that total as the save splits them: the editor's quick totals
    // round the VAT once over all rates and are only shown.
    RecomputeDocumentTotals();
    RecalculateInstalments(true);

    // 3.
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const int kind = CurrentDocumentKind;
    // The journal lines go to the registration's day: never in a month still to come.
    if (!stockOnly && kind == 5 && f.CheckBox_Pnota->isChecked() && registrationMonthToCome())
        return;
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
    // The document's own supplier, found by its code: the archive's cursor may stand on another.
    RecArchivio* archive = DocumentPartyArchive();
    ELEM* party = archive && !archive->Elements.empty() ? FindPartyForDocument(archive, h.NOMECLIFATT, false) : nullptr;

    // The posting runs under the document's lock, which the editing session holds. Its record stays
    // until the session saves the marks with the document (SettleDocumentPostingRecord), so that a
    // kill before that save leaves a posting the next one completes instead of repeating.
    QString statementDescription = !h.NomeDoc.isEmpty() ? QStringLiteral("V/s ") + h.NomeDoc
                                   : h.NotaCreditoOk    ? QStringLiteral("V/s Nota di Credito")
                                                        : QStringLiteral("V/s Fattura");
    if (DueDatesInStatements && !h.NotaCreditoOk) {
        const QString summary = FormatHeaderInstalments(100);
        if (!IsBlank(summary))
            statementDescription += QStringLiteral(" [") + summary + u']';
    }
    const int series = GetCurrentSeriesIndex();
    const QString dueDateReference = FormatDocumentNumberWithSeries();

    const QString ledgerRecord = DocumentPostingRecordPath(QStringLiteral("PsC"));
    const QString stockRecord = DocumentPostingRecordPath(QStringLiteral("PsM"));
    DocumentPostingRecord record;
    if (!stockOnly) {
        // A damaged one is put aside and the user told: what its posting wrote is not known.
        if (!ReadDocumentPostingToResume(ledgerRecord, record))
            return;
        // One naming a sheet outside this data folder is put aside once, the user told: never
        // completed elsewhere, it stops no later posting.
        if (!record.empty() && SetAsideRecordOfAnotherFolder(ledgerRecord, FileOfAnotherFolder(record),
                                                             PostingHeldByRecord(record)))
            record = DocumentPostingRecord();
        if (!record.empty() && record.identity != postingIdentity()
            && !TakeBackStrangerPosting(ledgerRecord, stockRecord, record))
            return;
    }
    const int before = HeaderFormState.HeaderPostedFlags;
    bool newRecord = false;
    // A posting cut short is completed: the areas it set out to post that are not marked, whatever is
    // ticked now.
    const bool resumed = !stockOnly && record.intended != 0;
    int areas = 0;
    if (resumed) {
        areas = record.intended & ~before & 15;
        record.done &= ~before;
    } else {
        if (stockOnly || stockBox)
            areas |= kPostedStock;
        if (purchaseInvoice && !stockOnly) {
            if (party && statementBox)
                areas |= kPostedStatement;
            if (dueDatesBox)
                areas |= kPostedDueDates;
            if (journalBox)
                areas |= kPostedJournal;
        }
        if (!stockOnly) {
            record = DocumentPostingRecord();
            record.intended = areas;
            record.identity = postingIdentity();
            PostingOrigin o = originOfCurrentDocument();
            o.movementType = movementType;
            o.quantity = quantityFlag;
            o.value = valueFlag;
            o.statementDescription = statementDescription;
            o.series = series;
            o.reference = dueDateReference;
            o.dueDateBook = f.SpinEdit5->value();
            record.payload = encodeOrigin(o);
            // Written once the posting holds what it will lock (below).
            newRecord = true;
        }
    }

    // 5.
    const DocumentPostedAmounts amounts = GetDocumentPostedAmounts(h);
    const double taxable = amounts.taxable;
    const double vat = amounts.vat;
    const double total = amounts.total;
    const double sign = h.NotaCreditoOk ? -1 : 1;

    RecordedPostingSteps steps;
    // 4.
    steps.stock = [&](const StockPostingRequest& terms) {
        WarnDeferredInvoiceUnload();
        // A purchase invoice's goods move on its registration date, in the year it is booked in,
        // with the supplier's number and date in the movements' reference.
        StockPostingRequest request = terms;
        // A busy name gives the posting up at once while the locks this one holds are held.
        request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
        GetDocumentStockDate(request.day, request.month, request.year);
        request.rows = CurrentDocumentRows.head();
        SetStockPostingParty(request, h);
        request.documentReference = DocumentStockReference();
        request.movementType = movementType;
        request.quantity = quantityFlag;
        request.value = valueFlag;
        request.reverse = h.NotaCreditoOk;
        request.deferred = subType == 10;
        request.statistics = true;
        return services.PostDocumentRowsToStock(request);
    };
    // 6.1.
    steps.statementTakesNumber = true;
    steps.countStatement = [&] {
        return party ? CountDocumentStatementOperations(archive, party, h.NumDoc, CurrentDocumentYear, series) : 0;
    };
    steps.statement = [&](PostingTransaction& transaction) {
        if (!party)
            return false;
        return services.PostStatementOperation(archive, party, h.DGG, h.DMM, h.DAA, CurrentDocumentYear,
                                               statementDescription,
                                               GetDocumentNumberText(), h.NotaCreditoOk ? total : 0,
                                               h.NotaCreditoOk ? 0 : total, h.NumDoc, series, &transaction);
    };
    // 6.3.
    steps.countDueDates = [&] {
        return CountDocumentDueDates(h.DestFattNom1, dueDateReference, h.DGG, h.DMM, h.DAA, f.SpinEdit5->value());
    };
    bool noInstalments = false;
    steps.dueDates = [&] {
        const int paidDate = h.TrasfIncass ? MakeDateKey35(h.IncG, h.IncM, h.IncA) : 0;
        const int n = DueDateNotesExtraDataNumber;
        const QString annotation = n >= 1 && n <= 33 ? h.RISPOSTE3[size_t(n - 1)] : QString();
        const QString instalments = FormatInstalmentsText();
        noInstalments = CountDocumentInstalments(instalments) < 1;
        return services.PostDocumentDueDates(instalments, h.DestFattNom1, dueDateReference, QString(),
                                             annotation, sign, h.DGG, h.DMM, h.DAA, false, h.TrasfIncass,
                                             f.SpinEdit5->value(), paidDate);
    };
    // 6.4.
    steps.journalLines = [&] {
        const TFrameDatPnco& frame = *f.FrameDatPnco1;
        int day = 0, month = 0, year = 0;
        GetDocumentCompetenceDate(day, month, year);
        const QString reference = FormatDocumentReference(h.NomeDoc, GetDocumentNumberText(), h.DestFattNom1);
        const auto ticked = [&](int line) { return frame.CheckBox[size_t(line)]->isChecked(); };
        std::vector<DocumentPostingRecord::JournalLine> lines;
        const auto add = [&](int line, int d, int m, int y, const QString& annotation, double amount, bool payment) {
            DocumentPostingRecord::JournalLine l;
            l.day = d;
            l.month = m;
            l.year = y;
            l.code = frame.Edit[size_t(line)]->text();
            l.description = annotation;
            l.account = frame.ComboBox[size_t(line)]->currentText();
            l.amount = amount;
            l.payment = payment;
            lines.push_back(l);
        };
        if (ticked(0))
            add(0, day, month, year, reference + QStringLiteral("(Imp)"), sign * taxable, false);
        if (ticked(1) && !(CashAccountingVat && h.TpIvaPerCassa != 0)) {
            add(1, day, month, year, reference + QStringLiteral("***IVA***"), sign * vat, false);
            if (h.SplitPaymentOk)
                add(1, day, month, year, QStringLiteral("Split Payment -> ") + reference + QStringLiteral("***IVA***"),
                    -(sign * vat), false);
        }
        if (ticked(2))
            add(2, day, month, year, reference + QStringLiteral("(Tot)"), sign * amounts.gross, false);
        if (h.TrasfIncass && !frame.CheckBox[3]->isHidden() && ticked(3))
            add(3, h.IncG, h.IncM, h.IncA, reference + QStringLiteral("(Pag)"), sign * total, true);
        return lines;
    };
    steps.journal = [&](std::vector<DocumentPostingRecord::JournalLine*>& lines) {
        std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(lines);
        services.PostJournalRegistrations(requests);
        MarkWrittenJournalLines(lines, requests);
    };
    // An area not posted is told once the posting holds nothing.
    std::vector<QString> failedAreas;
    steps.report = [&](int area, bool done) {
        if (done)
            return;
        switch (area) {
        case kPostedStock: failedAreas.push_back(QStringLiteral("del Magazzino")); break;
        case kPostedStatement: failedAreas.push_back(QStringLiteral("dell'Estratto Conto")); break;
        case kPostedDueDates: failedAreas.push_back(QStringLiteral("delle Scadenze")); break;
        default: failedAreas.push_back(QStringLiteral("della Prima Nota [conti:") + FailedJournalAccounts + u']'); break;
        }
    };

    // The journal's sheets and totals, the party's statement and the due-date book are taken before
    // the record is written: one another station holds is asked about holding nothing, and a refusal
    // leaves no record and takes no number. The lines are planned now, to know their sheets.
    const int toPost = areas & ~record.done;
    if ((toPost & kPostedJournal) != 0 && record.journal.empty())
        record.journal = steps.journalLines();
    PostingLocks locks;
    // A resumed run may find lines marked done to complete (their months summed again): their sheets
    // are taken as well.
    if (((resumed ? areas : toPost) & kPostedJournal) != 0) {
        std::vector<DocumentPostingRecord::JournalLine> left;
        for (const DocumentPostingRecord::JournalLine& line : record.journal)
            if (!line.done || resumed)
                left.push_back(line);
        locks.AddJournalLines(left);
        if (newRecord)
            locks.NeedJournalNumbers(int(left.size()));
    }
    if ((toPost & kPostedStatement) != 0 && archive && party)
        locks.Add(StatementPostingLockName(archive, party), QStringLiteral("L'Archivio Estratti Conto"));
    if ((toPost & kPostedDueDates) != 0)
        locks.Add(DocumentDueDateBookPath(false, f.SpinEdit5->value()), QStringLiteral("L'Archivio Scadenze"));
    if (!locks.Take()) {
        // Given up on a busy book: nothing was posted now, and the user is told which document stays
        // so (a resumed posting keeps what it posted before).
        QString number = GetDocumentNumberText().trimmed();
        if (number.isEmpty())
            number = QString::number(CurrentDocumentNumber);
        const QString name = h.NomeDoc.trimmed();
        locks.TellGivenUp(QStringLiteral("Il documento ") + (name.isEmpty() ? QString() : name + u' ')
                              + QStringLiteral("N. ") + number + FormatSeriesSuffix() + QStringLiteral(" di ")
                              + h.DestFattNom1.trimmed() + QStringLiteral(" del ") + FormatDateText(h.DGG, h.DMM, h.DAA)
                              + QStringLiteral(" non è stato contabilizzato")
                              + (resumed ? QStringLiteral(" del tutto") : QString()),
                          QStringLiteral("Contabilizzarlo di nuovo"));
        return;
    }
    // Kill-safe: the run's first flush takes it to the disk, before anything it protects.
    if (newRecord)
        WriteDocumentPostingRecord(ledgerRecord, record, Durability::KillSafe);

    DocumentPostingRecord none;
    const int done = stockOnly ? RunRecordedPosting(QString(), QString(), none, areas, steps)
                               : RunRecordedPosting(ledgerRecord, stockRecord, record, areas, steps);
    locks.Release();
    for (const QString& area : failedAreas)
        ReportPostingError(area, false);

    // 7.
    FreeDetailRows();

    // 8. A posted area stays posted; the bits above the four areas are kept.
    if (!stockOnly) {
        HeaderFormInstance().CheckBox2->setChecked(true);
        const int posted = before | (done & 15);
        HeaderFormState.HeaderPostedFlags = std::uint8_t(posted);
        h.ScaricatoMag = std::uint8_t(posted);
    }

    // 9.
    if (stockOnly) {
        LogDocumentOperation(QStringLiteral("Carico del solo Magazzino"));
    } else {
        LogDocumentOperation(QStringLiteral("Contabilizzazione"));
        // The due-date area done with nothing in it is said, not passed over.
        if (noInstalments && (done & kPostedDueDates) != 0)
            ShowWarning(NoInstalmentsReport({QStringLiteral("N.") + dueDateReference.trimmed() + QStringLiteral(" di ")
                                             + h.DestFattNom1.trimmed()}));
        if (!ReportPostedJournalEntries(firstProgressive))
            ShowInfo(QStringLiteral("Contabilizzazione effettuata"));
    }

    // 10.
    f.CloseDetailFormWithCode(10);
}

void SettleDocumentPostingRecord()
{
    const QString path = DocumentPostingRecordPath(QStringLiteral("PsC"));
    if (!FileExists(path))
        return;
    // A damaged record is never taken for one of no more use: the next posting puts it aside and
    // tells the user.
    if (ReadDocumentPostingRecordFile(OwnFilePath(path)).state == RecordFileReading::State::Damaged)
        return;
    DocumentPostingRecord record = ReadDocumentPostingRecord(path);
    const int saved = CurrentDocumentHeader.REC.ScaricatoMag & 15;
    if ((record.intended & ~saved) == 0) {
        WriteDocumentPostingRecord(path, DocumentPostingRecord());
        return;
    }
    // The areas still missing stay for the next posting.
    if ((record.done & saved) != 0) {
        record.done &= ~saved;
        WriteDocumentPostingRecord(path, record);
    }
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

void SetStockPostingParty(StockPostingRequest& request, const Rec_TestFatt2v& header)
{
    request.partyName = header.DestFattNom1;
    request.partyCategory1 = header.CodCli1;
    request.partyCategory2 = header.CodCli2;
    request.partyCategory3 = header.CodCli3;
    request.province = header.Prov;
    request.postalCode = header.Cap;
    request.zone = header.Zona;
    request.city = header.DestFattCit;
    request.newParty = header.NuovoCli;
}

}  // namespace zel
