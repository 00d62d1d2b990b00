// "Aggiorna", "Aggiorna ed Esci", the fiscal receipt command and the "Emetti " commands of the
// counter: the questions before a posting, the stock and cash-book posting of the sale with its
// record, the log, the next number, and a new document from the rows.
#include "retail/counter/counter_posting.h"

#include "accounting/record_set_aside.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/posting_locks.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "core/busy_questions.h"
#include "core/accounting_hooks.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "documents/document_files.h"
#include "documents/document_numbers.h"
#include "documents/document_posting_record.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/vat_code_lookup.h"
#include "documents/goods/counter_parameters.h"
#include "retail/counter/counter_receipt.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/retail_services.h"
#include "warehouse/article_rows_editor.h"
#include "warehouse/stock_posting.h"
#include "warehouse/warehouse_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDateEdit>
#include <QFile>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>

namespace zel {

namespace {

CounterPostingCallSet defaultCounterPostingCalls()
{
    CounterPostingCallSet calls;
    calls.stock = PostDocumentRowsToStock;
    calls.journal = PostJournalRegistrations;
    return calls;
}

CounterPostingCallSet counterPostingCalls = defaultCounterPostingCalls();
StateResetRegistration resetCounterPostingCalls([] { counterPostingCalls = defaultCounterPostingCalls(); });

// What a rerun needs of a sale: the form may be gone by then.
struct CounterSaleRequest : PostedRowsPlace {
    bool retail = true;
    int number = 0;
    QString numberText;
    QString reference;     // "V-" or "S-" and the number text
    QString movementText;  // the reference combo's text, with the time
    QString referenceText;  // the reference combo's text alone
    bool isReturn = false;
    QByteArray rows;  // detail file records
    bool updateQuantity = true;  // "Il campo Quantità Attuale dell'anagrafica"
};

// Version 2 adds the current-quantity flag; a sale recorded under version 1 had it always on.
constexpr quint32 kSalePayloadVersion = 2;

QByteArray encodeSaleRequest(const CounterSaleRequest& q)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kSalePayloadVersion << q.retail << qint32(q.number) << q.numberText << q.reference << q.movementText
        << q.referenceText << static_cast<const PostedRowsPlace&>(q) << q.isReturn << q.rows << q.updateQuantity;
    return bytes;
}

bool decodeSaleRequest(const QByteArray& bytes, CounterSaleRequest& q)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    qint32 number = 0;
    in >> version >> q.retail >> number >> q.numberText >> q.reference >> q.movementText >> q.referenceText
        >> static_cast<PostedRowsPlace&>(q) >> q.isReturn >> q.rows;
    q.updateQuantity = true;
    if (version >= 2)
        in >> q.updateQuantity;
    q.number = number;
    return in.status() == QDataStream::Ok && version >= 1 && version <= kSalePayloadVersion;
}

// The lock of one sale: its reference names the mode, the station, the number and the operator.
QString saleLockKey(const CounterSaleRequest& q)
{
    return PostedRowsLockKey(QStringLiteral("KeyVen"), q.reference);
}

// Stock first; the cash book only for goods that left the stock.
PostedRowsCalls salePostingCalls(const CounterSaleRequest& q)
{
    PostedRowsCalls calls;
    calls.stock = [&q](const StockPostingRequest& terms) {
        StockPostingRequest request = terms;
        // A busy name gives the posting up at once while the locks this one holds are held.
        request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
        request.rows = CurrentDocumentRows.head();
        request.partyName = q.movementText;
        request.documentReference = q.reference;
        request.movementType = kCounterMovementType;
        request.day = q.day;
        request.month = q.month;
        request.year = q.year;
        request.partyCategory1 = q.category[0];
        request.partyCategory2 = q.category[1];
        request.partyCategory3 = q.category[2];
        request.province = q.province;
        request.postalCode = q.postalCode;
        request.zone = q.zone;
        request.city = q.town;
        request.newParty = q.newParty;
        request.quantity = q.updateQuantity;
        request.value = true;
        request.reverse = q.isReturn;
        request.statistics = true;
        return CounterPostingCalls.stock(request);
    };
    calls.journal = [](std::vector<JournalRegistrationRequest>& requests) { CounterPostingCalls.journal(requests); };
    return calls;
}

// "§§§ Nell'aggiornamento ..." shown and "§§§ Errore nell'aggiornamento ..." logged.
void reportSaleFailure(const QString& subject, const QString& referenceText, int number, int firstJournalNumber)
{
    const QString text = subject + QStringLiteral(" [Scarico: ") + referenceText + QStringLiteral(" N=")
                         + FormatInteger(number) + u']';
    ShowError(QStringLiteral("§§§ Nell'aggiornamento ") + text + QStringLiteral(" Esegui successivamente l'aggiornamento"));
    LogSessionEvent(kLogAreaSales,
                    QStringLiteral("§§§ Errore nell'aggiornamento ") + text + FormatPostedJournalRange(firstJournalNumber),
                    kEventRetailSale);
}

void logSale(const CounterSaleRequest& q, int firstJournalNumber)
{
    LogSessionEvent(kLogAreaSales,
                    QStringLiteral("Vendita al dettaglio n.") + q.numberText + QStringLiteral(" \"") + q.referenceText
                        + u'"' + FormatPostedJournalRange(firstJournalNumber),
                    kEventRetailSalePosting);
}

bool shownAndChecked(const QCheckBox* box)
{
    return !box->isHidden() && box->isChecked();
}

// The payment line's account and code: the chosen payment type's where the types are in use and
// the type names them, else the frame's own (left as given).
void paymentTypeAccountAndCode(int index, QString& account, QString& code)
{
    const CounterParameters& p = CurrentCounterParameters;
    if (!p.PaymentTypesToJournal || index < 0 || index >= kCounterPaymentTypeCount)
        return;
    if (p.PaymentAccount[size_t(index)] > 0)
        account = IntToTwoDigits(p.PaymentAccount[size_t(index)]);
    if (!p.PaymentMovementCode[size_t(index)].trimmed().isEmpty())
        code = p.PaymentMovementCode[size_t(index)];
}

}  // namespace

CounterPostingCallSet& CounterPostingCalls = counterPostingCalls;

QString FormatCounterSaleNumber(int number, bool multiUser, int station, int op)
{
    QString text = IntToTwoDigits(number);
    if (multiUser)
        text = FormatInteger(station) + u'/' + text;
    if (op > 0)
        text += QStringLiteral("/U") + FormatTwoDigits(op);
    return text;
}

QString GetCounterPostingRecordPath(bool retail, int op, const QString& extension)
{
    return BuildFilePath(ArchiveRootFolder, (retail ? QStringLiteral("VenDetVd") : QStringLiteral("VenDetSm"))
                                                + FormatTwoDigitsMod100(op) + u'_' + FormatTwoDigitsMod100(StationNumber)
                                                + u'.' + extension);
}

QString TFormVenDet::CounterSaleNumberText() const
{
    return FormatCounterSaleNumber(SpinEditNumero->value(), MultiUserMode, StationNumber, CounterSale.Operator);
}

// The largest quantity or amount a sale row may carry: beyond it a number no longer holds its units
// exactly, and its amount, the totals and the quantities written after the sale would be cut or
// become no number at all.
constexpr double kLargestCounterFigure = 1e15;

bool TFormVenDet::CheckCounterSaleBeforePosting()
{
    // A row whose quantity or amount is no number the sale can hold is named, and nothing is posted.
    const int last = zel::CountCounterRows(JvSg, columns);
    for (int row = 1; row <= last; ++row) {
        bool unread = false;
        const QString quantityText = GridCellText(JvSg, row, columns.column(kCounterQuantity)).trimmed();
        // A quantity too long to read is read as 0: it would be posted as no quantity at all.
        const double quantity = ParseNumberFlag(quantityText, QuantityFormatCode, unread);
        bool priceUnread = false;
        const double price = ParseNumberFlag(GridCellText(JvSg, row, columns.column(kCounterPrice)), SalesPriceFormatCode,
                                             priceUnread);
        const double amount = quantity * price;
        if ((unread && !quantityText.isEmpty()) || !std::isfinite(quantity) || std::fabs(quantity) >= kLargestCounterFigure || !std::isfinite(amount)
            || std::fabs(amount) >= kLargestCounterFigure) {
            ShowErrorRaw(TranslateText(QStringLiteral("Quantità troppo grande alla riga")) + u' ' + QString::number(row)
                         + QStringLiteral(": ") + quantityText.left(40)
                         + (quantityText.size() > 40 ? QStringLiteral("...") : QString())
                         + QStringLiteral("\r\n") + TranslateText(QStringLiteral("La vendita non è stata registrata")));
            return false;
        }
    }
    bool answer = !shownAndChecked(CheckBoxPrimaNota) || ConfirmJournalFrameAccounts(FrameDatPnco1);
    totals = ComputeCounterTotals(JvSg, columns, IsReturn());
    if (answer && CounterSale.RetailMode && std::fabs(totals.total) <= 9e-7)
        answer = AskYesNo(QStringLiteral("Totale vendita = 0. Continuo"));
    return answer;
}

bool TFormVenDet::CompleteInterruptedCounterSale(bool atOpening)
{
    const bool retail = CounterSale.RetailMode;
    const QString recordPath = GetCounterPostingRecordPath(retail, CounterSale.Operator, QStringLiteral("PsC"));
    DocumentPostingRecord record;
    CounterSaleRequest q;
    const PostingUnderWay underWay =
        ReadPostingUnderWay(recordPath, record, [&q](const QByteArray& payload) { return decodeSaleRequest(payload, q); });
    // A damaged record that could not be put aside stops the next sale: it would write over it.
    if (underWay.isBlocked()) {
        ReportPostingBlockedByRecord(QStringLiteral("la vendita"), underWay);
        return false;
    }
    if (!underWay.toComplete())
        return true;
    // The number of a sale posted, or completed now, is not given again; true when it had to move.
    const auto movePastSale = [&] {
        const int next = q.number + 1;
        if (SpinEditNumero->value() >= next)
            return false;
        SpinEditNumero->setValue(next);
        CounterSaleOptions kept = LoadCounterSaleOptions();
        (retail ? kept.RetailNumber : kept.UnloadNumber) = next;
        (retail ? options.RetailNumber : options.UnloadNumber) = next;
        StoreCounterSaleOptions(kept);
        return true;
    };
    const QString stockRecordPath = GetCounterPostingRecordPath(retail, CounterSale.Operator, QStringLiteral("PsM"));
    if ((record.intended & ~record.done) == 0 && RecordedPostingOnDisk(record, stockRecordPath)) {
        // The last sale posted whole. Its record stays until the next sale's record replaces it:
        // the next number is remembered only when the program ends, and the record is what keeps a
        // program killed before that from giving the sale's number again.
        if (atOpening && movePastSale())
            ShowInfo(QStringLiteral("La vendita N. ") + q.numberText + QStringLiteral(" \"") + q.referenceText
                     + QStringLiteral("\" è stata registrata"));
        return true;
    }
    HeldNamedLock lock;
    if (!lock.TakeWithPrompt(saleLockKey(q), QStringLiteral("La Vendita N.") + q.numberText))
        return false;
    const int firstJournalNumber = NextJournalProgressive;
    const qsizetype failedBefore = FailedJournalAccounts.size();
    const PostedRowsOutcome outcome =
        RepostRecordedRows(q.rows, recordPath, GetCounterPostingRecordPath(retail, CounterSale.Operator, QStringLiteral("PsM")),
                           record, salePostingCalls(q));
    if (!outcome.stocked) {
        reportSaleFailure(QStringLiteral("del Magazzino"), q.referenceText, q.number, firstJournalNumber);
        return false;
    }
    if (!outcome.journalDone)
        reportSaleFailure(QStringLiteral("della Prima Nota [conti:") + FailedJournalAccounts.mid(failedBefore) + u']',
                          q.referenceText, q.number, firstJournalNumber);
    logSale(q, firstJournalNumber);
    movePastSale();
    if (!outcome.journalDone)
        return false;
    ShowInfo(QStringLiteral("La vendita N. ") + q.numberText + QStringLiteral(" \"") + q.referenceText
             + QStringLiteral("\", rimasta interrotta, è stata completata"));
    ReportPostedJournalEntries(firstJournalNumber);
    return true;
}

bool TFormVenDet::PostCounterSale()
{
    // A sale left unfinished is completed first: the record holds one sale.
    if (!CompleteInterruptedCounterSale(false))
        return false;

    // 1. The rows.
    const bool retail = CounterSale.RetailMode;
    FailedJournalAccounts.clear();
    totals = ComputeCounterTotals(JvSg, columns, IsReturn());
    BuildRowsFromGrid(false);
    lastRefreshedRow = -1;
    const auto dropRows = qScopeGuard([] { CurrentDocumentRows.clear(); });

    // 2. The conditions.
    if (CurrentDocumentRows.empty())
        return false;
    if (conversionCounter != 0
        && !AskYesNo(QStringLiteral("C'è stata una conversione Euro-Lire, confermi Aggiornamento")))
        return false;
    if (!CheckRowVatCodesInTable() && !AskYesNo(QStringLiteral("Confermi ugualmente lo scarico dei prodotti")))
        return false;

    // 3. The date, the number and the texts. The last number the box can hold is never given: the
    // one after it could not be shown, and the next sale would take this one again.
    if (SpinEditNumero->value() >= SpinEditNumero->maximum()) {
        ShowError(QStringLiteral("Numero di vendita ") + CounterSaleNumberText()
                  + QStringLiteral(" troppo grande (massimo ") + QString::number(SpinEditNumero->maximum() - 1)
                  + QStringLiteral("): vendita non registrata. Impostare il numero della vendita"));
        return false;
    }
    const int firstJournalNumber = NextJournalProgressive;
    CounterSaleRequest q;
    q.retail = retail;
    const QDate date = DateEditData->date();
    q.day = date.day();
    q.month = date.month();
    q.year = date.year();
    q.number = SpinEditNumero->value();
    q.numberText = CounterSaleNumberText();
    q.reference = (retail ? QStringLiteral("V-") : QStringLiteral("S-")) + q.numberText;
    q.referenceText = ComboBox_Rif->currentText();
    q.movementText = q.referenceText;
    if (CheckBoxOrario->isChecked())
        q.movementText += QStringLiteral(" [") + FormatSystemTime(CurrentDateTime().time()) + u']';
    for (int i = 0; i < 3; ++i)
        q.category[i] = ParseIntegerOrZero(LeadingDigits(categoryCombos[size_t(i)]->currentText().trimmed()));
    q.town = addressEdits[1]->text();
    q.province = addressEdits[2]->text();
    q.postalCode = addressEdits[3]->text();
    q.zone = addressEdits[4]->text();
    q.newParty = retail && CheckBoxNuovoCliente->isChecked();
    q.isReturn = IsReturn();
    q.updateQuantity = CheckBoxQuantitaAttuale->isChecked();
    q.rows = EncodeRowsPayload(CurrentDocumentRows);

    // The whole sale is recorded before anything is written: stock, then the cash book.
    DocumentPostingRecord record;
    record.intended = kPostedStock;
    record.payload = encodeSaleRequest(q);
    if (retail && shownAndChecked(CheckBoxPrimaNota)) {
        const QString description = QStringLiteral("Vendita n.") + q.numberText + u' ' + q.movementText + u' ';
        const TFrameDatPnco& frame = *FrameDatPnco1;
        const auto add = [&](const QString& account, const QString& code, const QString& suffix, double amount,
                             bool payment) {
            DocumentPostingRecord::JournalLine line;
            line.day = q.day;
            line.month = q.month;
            line.year = q.year;
            line.code = code.trimmed();
            line.description = description + suffix;
            line.account = account;
            line.amount = amount;
            line.payment = payment;
            line.income = payment;
            record.journal.push_back(line);
        };
        const auto ticked = [&](int line) { return frame.CheckBox[size_t(line)]->isChecked(); };
        const auto account = [&](int line) { return frame.ComboBox[size_t(line)]->currentText(); };
        const auto code = [&](int line) { return frame.Edit[size_t(line)]->text(); };
        // As the receipt prints them: to the cent, taxable and VAT adding up to the total.
        const CounterCashAmounts cash = CounterCashAmountsToTheCent(totals);
        if (ticked(0))
            add(account(0), code(0), QStringLiteral("(Imp)"), cash.taxable, false);
        if (ticked(1))
            add(account(1), code(1), QStringLiteral("***IVA***"), cash.vat, false);
        if (ticked(2))
            add(account(2), code(2), QStringLiteral("(Tot)"), cash.total, false);
        const CounterParameters& p = CurrentCounterParameters;
        const bool types = p.PaymentTypesToJournal;
        if (ticked(3) || (types && shownAndChecked(CheckBoxPagamento))) {
            QString payAccount = account(3);
            QString payCode = code(3);
            paymentTypeAccountAndCode(ComboBox_Pag->currentIndex(), payAccount, payCode);
            add(payAccount, payCode, QStringLiteral("(Inc)"), cash.total, true);
        }
        if (!record.journal.empty())
            record.intended |= kPostedJournal;
    }
    // The same sale posted by another station, or a sheet of its cash rows another station holds,
    // is asked about before anything is recorded or held: the sale waits for it, or is not posted.
    PostingLocks locks;
    locks.Add(saleLockKey(q), QStringLiteral("La Vendita N.") + q.numberText);
    locks.AddJournalLines(record.journal);
    // The stock files the sale writes: a link in place of one refuses the sale by its name, as one in
    // place of a sheet does.
    QString ledger, quantities;
    BuildStockLedgerFileName(q.year, false, ledger);
    BuildStockLedgerFileName(q.year, true, quantities);
    locks.AlsoWrites({ledger, quantities});
    if (ArticlesArchive)
        locks.AlsoWrites({ArchiveRecordFilePath(ArticlesArchive->NOME_ARCH7)});
    locks.NeedJournalNumbers(int(record.journal.size()));
    if (!locks.Take()) {
        locks.TellGivenUp(QStringLiteral("La vendita N. ") + q.numberText + QStringLiteral(" non è stata registrata"),
                          QStringLiteral("Registrarla di nuovo"));
        return false;
    }

    const QString recordPath = GetCounterPostingRecordPath(retail, CounterSale.Operator, QStringLiteral("PsC"));
    // The last sale's record, which this one's replaces: put back when this sale posts nothing, so
    // that its number is never given again.
    QByteArray lastSaleRecord;
    if (QFile last(OwnFilePath(recordPath)); last.open(QIODevice::ReadOnly))
        lastSaleRecord = last.readAll();
    // A stock record left by a finished sale (a kill before its removal) is not this sale's: the
    // stock posting would complete it instead of posting these rows.
    DeleteFileIfExists(GetCounterPostingRecordPath(retail, CounterSale.Operator, QStringLiteral("PsM")));
    // Saved kill-safe: the posting's transaction flushes it before it writes anything it protects.
    if (!WriteDocumentPostingRecord(recordPath, record, Durability::KillSafe)) {
        locks.Release();
        reportSaleFailure(QStringLiteral("del Magazzino"), q.referenceText, q.number, firstJournalNumber);
        return false;
    }

    // 4, 5. Stock, then the cash book. A failed stock posting wrote nothing: the rows and the number
    // stay for a later "Aggiorna", and no cash is registered for goods that did not leave the stock.
    const PostedRowsOutcome outcome = PostRecordedRows(
        recordPath, GetCounterPostingRecordPath(retail, CounterSale.Operator, QStringLiteral("PsM")), record,
        salePostingCalls(q));
    // The user is told how it went with nothing held.
    if (!outcome.stocked) {
        if (lastSaleRecord.isEmpty())
            DeleteFileIfExists(recordPath);
        else
            ReplaceFileContents(recordPath, lastSaleRecord, Durability::KillSafe);
        locks.Release();
        reportSaleFailure(QStringLiteral("del Magazzino"), q.referenceText, q.number, firstJournalNumber);
        return false;
    }
    // The record, whole or not, stays for the next opening (see CompleteInterruptedCounterSale).
    if (outcome.journalDone)
        SettleFinishedPostingRecord(recordPath, record);
    locks.Release();
    if (!outcome.journalDone)
        reportSaleFailure(QStringLiteral("della Prima Nota [conti:") + FailedJournalAccounts + u']', q.referenceText,
                          q.number, firstJournalNumber);

    // 6. The log.
    logSale(q, firstJournalNumber);

    // 7. The next number, remembered.
    const int next = q.number + 1;
    CounterSaleOptions kept = LoadCounterSaleOptions();
    (retail ? kept.RetailNumber : kept.UnloadNumber) = next;
    (retail ? options.RetailNumber : options.UnloadNumber) = next;
    StoreCounterSaleOptions(kept);

    // 8. An empty grid with the remembered customer or reference data.
    CurrentDocumentRows.clear();
    FillGridFromRows();
    fillDataPage();
    SpinEditNumero->setValue(next);
    conversionCounter = 0;
    CounterSalePosted = true;
    JvSg->setCurrentCell(1, 1);
    RefreshCounterForm();

    // 9. The registrations made.
    ReportPostedJournalEntries(firstJournalNumber);
    return true;
}

void TFormVenDet::AggiornaClick(bool andExit)
{
    if (!CheckCounterSaleBeforePosting())
        return;
    // The rows of the last posting for "Leggi ultimo Dettaglio" and the document editors.
    SaveCounterRowsToFile(GetRowsClipboardFileName(), false);
    if (!PostCounterSale())
        return;
    if (andExit)
        reject();
    else
        JvSg->setFocus();
}

void TFormVenDet::ShowPaymentTypeOnJournal()
{
    if (!CounterSale.RetailMode || !CurrentCounterParameters.PaymentTypesToJournal) {
        RestoreFramePaymentLine();
        return;
    }
    QString account = framePaymentAccount_;
    QString code = framePaymentCode_;
    paymentTypeAccountAndCode(ComboBox_Pag->currentIndex(), account, code);
    TFrameDatPnco& frame = *FrameDatPnco1;
    SelectComboItemByAccountPrefix(ExtractAccountPrefix(account), frame.ComboBox[3]);
    frame.Edit[3]->setText(code.trimmed());
    frame.RefreshCodeDescription(3);
}

void TFormVenDet::KeepFramePaymentLine()
{
    framePaymentAccount_ = FrameDatPnco1->ComboBox[3]->currentText();
    framePaymentCode_ = FrameDatPnco1->Edit[3]->text();
}

void TFormVenDet::RestoreFramePaymentLine()
{
    TFrameDatPnco& frame = *FrameDatPnco1;
    SelectComboItemByAccountPrefix(ExtractAccountPrefix(framePaymentAccount_), frame.ComboBox[3]);
    frame.Edit[3]->setText(framePaymentCode_);
    frame.RefreshCodeDescription(3);
}

void TFormVenDet::PrintCounterReceipt(bool direct)
{
    QPushButton* button = direct ? BtnTouchScontrino : BtnScontrino;
    button->setEnabled(false);
    const auto enable = qScopeGuard([this, button] {
        button->setEnabled(true);
        CountCounterRows();
    });
    BuildRowsFromGrid(false);
    const bool comboShown = !ComboBox_Pag->isHidden();
    int payment = comboShown ? ComboBox_Pag->currentIndex() : -1;
    if (!OpenFiscalReceiptForm(totalValues[2]->text(), direct, payment))
        return;
    const int remembered = ComboBox_Pag->currentIndex();
    if (comboShown && payment >= 0)
        ComboBox_Pag->setCurrentIndex(payment);
    if (ReceiptDiscountFactor != 1) {
        // The receipt's discount goes into the sale: every row price carries it.
        const int last = zel::CountCounterRows(JvSg, columns);
        bool numericError = false;
        for (int row = 1; row <= last; ++row) {
            if (!IsCounterRowUsed(JvSg, columns, row))
                continue;
            const QString price = GridCellText(JvSg, row, Column(kCounterPrice)).trimmed();
            if (price.isEmpty())
                continue;
            const double value = ParseNumberOrZero(price, SalesPriceFormatCode) * ReceiptDiscountFactor;
            SetGridCellText(JvSg, row, Column(kCounterPrice), FormatNumber(SalesPriceFormatCode, true, value));
            RefreshCounterRowAmount(JvSg, columns, row, numericError);
        }
        RefreshCounterForm();
    }
    AggiornaClick(false);
    if (comboShown)
        ComboBox_Pag->setCurrentIndex(remembered);
}

void TFormVenDet::IssueDocumentFromSale(int kind)
{
    if (!SaveCounterRowsToFile(GetRowsClipboardFileName(), false)) {
        ShowError(QStringLiteral("Errore nella scrittura del file ") + GetRowsClipboardFileName());
        return;
    }
    CurrentDocumentKind = kind;
    GetNextDocumentNumber();
    const int before = CurrentDocumentNumber;
    {
        // The counter's kind comes back whatever way the editor ends.
        const auto restore = qScopeGuard([] { CurrentDocumentKind = 30; });
        // A new document (modify 0) starting with the rows clipboard.
        OpenDocumentEditor(kind, 3, 0, 0, 0, 0, 1, 0, 0, 1);
        CurrentDocumentKind = kind;
        GetNextDocumentNumber();
    }
    const int after = CurrentDocumentNumber;
    CurrentDocumentRows.clear();
    if (after == before)
        return;
    ClearCounterGrid();
    JvSg->setCurrentCell(1, 1);
}

}  // namespace zel
