// What the goods loading writes: the load posted to stock and, for a manual load, to the journal;
// the reference of the load, the journal accounts check, the report of a failed posting, the
// production list handed to the production run, and the tools over the rows (inverting quantities,
// the lire/euro conversion of costs, the article lists and the stored defaults).
#include "warehouse/goods_loading_form.h"
#include "accounting/record_set_aside.h"
#include "core/busy_questions.h"
#include "core/dialog_parts.h"

#include "accounting/held_named_lock.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/posting_locks.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/table_window.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "core/document_hooks.h"
#include "core/global_state.h"
#include "core/file_io.h"
#include "core/text_preview.h"
#include "archive/quick_column_edit.h"
#include "documents/document_parameters.h"
#include "masterdata/archive_search.h"
#include "printing/print_commands.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "documents/document_files.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/target_total.h"
#include "documents/text_row_import.h"
#include "documents/vat_code_lookup.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "warehouse/article_rows_editor.h"
#include "warehouse/goods_loading_rows.h"
#include "warehouse/stock_posting.h"
#include "core/retail_hooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Used only when costs go to lire: 10 euro become 19362.70 lire. The way back goes through
// ConvertLireToEuro, so both must use the same fixed rate or a round trip would shift the costs.
constexpr double kLirePerEuro = 1936.27;
// Session-log area and events of the goods loading.
constexpr int kGoodsLogArea = kLogAreaSales;
// Logged once the stock is in, even when the journal lines failed. Such a load leaves both events
// in the log, first 50 for the journal and then 51.
constexpr int kGoodsPostedEvent = 51;
constexpr int kGoodsFailedEvent = 50;

// Stock posting, journal posting and the target total dialog are reached through this table, read
// at each call, so replacing an entry takes effect at the next posting or dialog.
GoodsPostingCallSet defaultGoodsPostingCalls()
{
    GoodsPostingCallSet calls;
    calls.stock = PostDocumentRowsToStock;
    calls.journal = PostJournalRegistrations;
    calls.targetTotal = ShowTargetTotalDialog;
    return calls;
}

GoodsPostingCallSet goodsPostingCalls = defaultGoodsPostingCalls();
// Puts the default functions back on a state reset, so a replaced entry does not outlive it.
StateResetRegistration resetGoodsPostingCalls([] { goodsPostingCalls = defaultGoodsPostingCalls(); });

// isHidden() is true only for a box hidden explicitly. isVisible() would also be false while the
// window itself is not shown, and the tick would then be ignored.
bool shownAndChecked(const QCheckBox* box)
{
    return !box->isHidden() && box->isChecked();
}

}  // namespace

GoodsPostingCallSet& GoodsPostingCalls = goodsPostingCalls;

// Number 12 at station 3 with operator slot 7 gives "3/12/U07"; in single-user mode without an
// operator it is just "12". An empty number gives an empty reference, with no station or operator
// part.
QString TFormCarPro::BuildGoodsLoadReference() const
{
    QString reference = EditNumero->text().trimmed();
    if (reference.isEmpty())
        return {};
    if (MultiUserMode)
        reference = QString::number(StationNumber) + u'/' + reference;
    if (operatorSlot > 0)
        reference += QStringLiteral("/U") + QString::number(operatorSlot).rightJustified(2, u'0');
    return reference;
}

// With the journal box hidden or unticked the answer is true at once and the accounts are not
// looked at.
bool TFormCarPro::CheckGoodsJournalAccounts()
{
    // "Pagamento" is not examined: it is posted only for a paid supply.
    return !shownAndChecked(CheckBoxPrimaNota) || ConfirmJournalFrameAccounts(FrameDatPnco1);
}

namespace {

// What a rerun needs of a load: the form is gone by then.
struct GoodsLoadRequest : PostedRowsPlace {
    // The number as typed, without station or operator, because the next number is computed from
    // it when the load is completed later.
    QString numberText;
    QString reference;       // "C-" or "I-" and the plain reference
    QString plainReference;
    QString name;
    // False only in mode 1 with the quantity box unticked; value and statistics are posted in
    // either case.
    bool quantity = true;
    QByteArray rows;  // detail file records
};

// decodeLoadRequest refuses any other value, so it has to change whenever the fields or their
// order in the payload change.
constexpr quint32 kLoadPayloadVersion = 1;

// The fields carry no names in the stream, so their order must match decodeLoadRequest exactly.
// The stream format is pinned to Qt 6.0 on both sides, so that a record written by one build stays
// readable by a build with a later Qt.
QByteArray encodeLoadRequest(const GoodsLoadRequest& q)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kLoadPayloadVersion << q.numberText << q.reference << q.plainReference << q.name
        << static_cast<const PostedRowsPlace&>(q) << q.quantity << q.rows;
    return bytes;
}

// The fields are read before the version is judged, so q may be partly filled when this returns
// false and must then not be used. A truncated payload fails through the stream status.
bool decodeLoadRequest(const QByteArray& bytes, GoodsLoadRequest& q)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    in >> version >> q.numberText >> q.reference >> q.plainReference >> q.name >> static_cast<PostedRowsPlace&>(q)
        >> q.quantity >> q.rows;
    return in.status() == QDataStream::Ok && version == kLoadPayloadVersion;
}

// The lock of one load: its reference, which names the station, the number and the operator.
QString loadLockKey(const QString& reference)
{
    return PostedRowsLockKey(QStringLiteral("KeyCar"), reference);
}

// Used when completing an interrupted load. PostGoodsLoading locks the same key through
// PostingLocks, so a completion and a new posting of the same reference exclude each other.
bool takeLoadLock(HeldNamedLock& lock, const GoodsLoadRequest& q)
{
    return lock.TakeWithPrompt(loadLockKey(q.reference), QStringLiteral("Il Carico N.") + q.plainReference);
}

// The stock and journal areas of the load through the shared recorded posting; the stock first, and
// the journal only for goods that were loaded.
PostedRowsCalls loadPostingCalls(const GoodsLoadRequest& q)
{
    // The stock call holds q by reference, so the request must live as long as the returned calls.
    // Both callers keep q as a local and use the calls within one statement.
    PostedRowsCalls calls;
    calls.stock = [&q](const StockPostingRequest& terms) {
        // Starts from the terms given by the shared posting and overwrites only what belongs to
        // the load, so whatever else the terms carry reaches the stock posting unchanged.
        StockPostingRequest request = terms;
        // A busy name gives the posting up at once while the locks this one holds are held.
        request.busyQuestionsWithheld = BusyQuestionsAreWithheld();
        // Read when the stock is posted, not when the calls are built: the shared list must hold
        // this load's rows at that moment.
        request.rows = CurrentDocumentRows.head();
        request.partyName = q.name;
        request.documentReference = q.reference;
        request.movementType = 2;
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
        request.quantity = q.quantity;
        request.value = true;
        request.statistics = true;
        return GoodsPostingCalls.stock(request);
    };
    calls.journal = [](std::vector<JournalRegistrationRequest>& requests) { GoodsPostingCalls.journal(requests); };
    return calls;
}

}  // namespace

// Takes name and number from the form, which is right only for the load now on screen. A completed
// load passes its own recorded values to the other overload, since the form may show something
// else.
void TFormCarPro::ReportGoodsPostingFailure(const QString& area, bool ok, int firstJournalNumber)
{
    reportGoodsPostingFailure(area, ok, firstJournalNumber, EditNome->text(), EditNumero->text());
}

void TFormCarPro::reportGoodsPostingFailure(const QString& area, bool ok, int firstJournalNumber, const QString& name,
                                            const QString& number)
{
    // Callers pass the outcome straight in, so a success shows and logs nothing.
    if (ok)
        return;
    const QString text = area + QStringLiteral(" [Carico: ") + name + QStringLiteral(" N=") + number + u']';
    ShowError(QStringLiteral("§§§ Nell'aggiornamento ") + text + QStringLiteral(" Esegui successivamente l'aggiornamento"));
    LogSessionEvent(kGoodsLogArea,
                    QStringLiteral("§§§ Errore nell'aggiornamento ") + text + FormatPostedJournalRange(firstJournalNumber),
                    kGoodsFailedEvent);
}

// True means a new load may go on: there was nothing to complete, or it is now complete. False
// means the record is blocked, its lock was refused, the stock failed or the journal is still not
// done; PostGoodsLoading then stops. The atOpening flag matters only for a load found already
// posted whole.
bool TFormCarPro::CompleteInterruptedGoodsLoading(bool atOpening)
{
    const QString recordPath = GetGoodsLoadingRecordPath(mode, operatorSlot, QStringLiteral("PsC"));
    DocumentPostingRecord record;
    GoodsLoadRequest q;
    // The callback fills q while the record is being read, so q has meaning only when there is a
    // posting to complete.
    const PostingUnderWay underWay =
        ReadPostingUnderWay(recordPath, record, [&q](const QByteArray& payload) { return decodeLoadRequest(payload, q); });
    // A damaged record that could not be put aside stops the next load: it would write over it.
    if (underWay.isBlocked()) {
        ReportPostingBlockedByRecord(QStringLiteral("il carico"), underWay);
        return false;
    }
    if (!underWay.toComplete())
        return true;
    // The number of a load posted, or completed now, is not given again.
    const auto movePastLoad = [&] {
        // The number only moves forward. After load 12 a field showing 12 becomes 13, while one
        // already showing 20 stays as it is.
        const int next = ParseIntegerOrZero(q.numberText.trimmed()) + 1;
        if (ParseIntegerOrZero(EditNumero->text().trimmed()) < next) {
            EditNumero->setText(QString::number(next));
            GoodsLoading.Numbers[size_t(mode)] = next;
        }
    };
    // What is left to do is the intended areas minus the done ones: stock and journal intended
    // with only the stock done leaves the journal, so this is not zero. The record must also be
    // confirmed on disk before it is dropped.
    if ((record.intended & ~record.done) == 0
        && RecordedPostingOnDisk(record, GetGoodsLoadingRecordPath(mode, operatorSlot, QStringLiteral("PsM")))) {
        // Posted whole by a form that was not closed: at the opening the user learns that it is in.
        DeleteFileIfExists(recordPath);
        // When called just before a new load, the finished record goes without a message and the
        // number field is left alone.
        if (atOpening) {
            movePastLoad();
            ShowInfo(QStringLiteral("Il carico N. ") + q.plainReference + QStringLiteral(" \"") + q.name
                     + QStringLiteral("\" è stato registrato"));
        }
        return true;
    }
    // Held until the function returns, whichever way it does. If it is refused nothing is touched,
    // and the record stays for another attempt.
    HeldNamedLock lock;
    if (!takeLoadLock(lock, q))
        return false;
    // Both marks are taken before posting. FailedJournalAccounts is not cleared here, so its old
    // length lets the report show only what this completion appends: with 10 characters already
    // there, the text from position 10 on.
    const int firstJournalNumber = NextJournalProgressive;
    const qsizetype failedBefore = FailedJournalAccounts.size();
    const PostedRowsOutcome outcome = RepostRecordedRows(
        q.rows, recordPath, GetGoodsLoadingRecordPath(mode, operatorSlot, QStringLiteral("PsM")), record, loadPostingCalls(q));
    // The record stays and the number does not move, so the next load or opening tries the same
    // goods again.
    if (!outcome.stocked) {
        reportGoodsPostingFailure(QStringLiteral("del Magazzino"), false, firstJournalNumber, q.name, q.numberText);
        return false;
    }
    reportGoodsPostingFailure(QStringLiteral("della Prima Nota [conti:") + FailedJournalAccounts.mid(failedBefore) + u']',
                              outcome.journalDone, firstJournalNumber, q.name, q.numberText);
    LogSessionEvent(kGoodsLogArea,
                    windowTitle() + QStringLiteral(" n.") + q.plainReference + QStringLiteral(" \"") + q.name + u'"'
                        + FormatPostedJournalRange(firstJournalNumber),
                    kGoodsPostedEvent);
    // The goods are in stock under this number, so it moves on even when the journal failed. In
    // that case the return below keeps the record, and only what is still missing remains to be
    // done.
    movePastLoad();
    if (!outcome.journalDone)
        return false;
    DeleteFileIfExists(recordPath);
    ShowInfo(QStringLiteral("Il carico N. ") + q.plainReference + QStringLiteral(" \"") + q.name
             + QStringLiteral("\", rimasto interrotto, è stato completato"));
    return true;
}

// Drops the record only when every intended area is marked done. One with something left to post
// is kept, so that CompleteInterruptedGoodsLoading can finish it.
void TFormCarPro::ForgetFinishedGoodsLoading()
{
    const QString recordPath = GetGoodsLoadingRecordPath(mode, operatorSlot, QStringLiteral("PsC"));
    if (!FileExists(recordPath))
        return;
    const DocumentPostingRecord record = ReadDocumentPostingRecord(recordPath);
    if ((record.intended & ~record.done) == 0)
        DeleteFileIfExists(recordPath);
}

// Returns true once the stock is posted, even if the journal failed. Every false return leaves the
// grid and the number as they were, so the user can try again. Questions come first, then locks,
// then the record, then the posting: nothing is written while the user can still say no.
bool TFormCarPro::PostGoodsLoading()
{
    // A load left unfinished is completed first: the record holds one load.
    if (!CompleteInterruptedGoodsLoading(false))
        return false;

    // 1. The rows.
    FailedJournalAccounts.clear();
    // Fills the shared CurrentDocumentRows from the grid. The list is only a working copy for this
    // posting, and every exit from here on has to clear it.
    BuildRowsFromGoodsGrid(false);
    panelRow = -1;

    // 2. The conditions.
    if (!CurrentDocumentRows.head() || mode == 2) {
        // Nothing to post: the grid gave no rows, or the form is in mode 2, which does not post
        // through here.
        CurrentDocumentRows.clear();
        return false;
    }
    // ConvertGoodsCosts lowers the balance by one towards lire and raises it by one towards euro.
    // To lire and back gives 0 and no question; a single conversion gives -1 or 1, and the costs
    // may then be in the wrong currency.
    if (lireBalance != 0 && !AskYesNo(QStringLiteral("C'è stata una conversione Euro-Lire, confermi Aggiornamento"))) {
        CurrentDocumentRows.clear();
        return false;
    }
    // Rows failing the VAT code check do not block the load; the user may confirm it all the same.
    if (!CheckRowVatCodesInTable() && !AskYesNo(QStringLiteral("Confermi ugualmente il carico dei prodotti"))) {
        CurrentDocumentRows.clear();
        return false;
    }

    // 3. The journal's first number, the date and the reference.
    const int firstJournalNumber = NextJournalProgressive;
    GoodsLoadRequest q;
    ParseDateText(EditData->text(), q.day, q.month, q.year);
    q.numberText = EditNumero->text();
    q.plainReference = BuildGoodsLoadReference();
    q.reference = q.plainReference;
    // Number 12 becomes "C-12" in mode 0 and "I-12" otherwise, so equal numbers of the two kinds
    // do not share a lock or a stock reference. An empty reference gets no prefix.
    if (!q.reference.isEmpty())
        q.reference = (mode == 0 ? QStringLiteral("C-") : QStringLiteral("I-")) + q.reference;
    q.name = EditNome->text();
    for (int i = 0; i < 3; ++i)
        q.category[i] = ParseIntegerOrZero(EditCategoria[size_t(i)]->text());
    q.province = EditProv->text();
    q.postalCode = EditCap->text();
    q.zone = EditZona->text();
    q.town = EditCitta->text();
    q.newParty = CheckBoxNuovo->isChecked();
    q.quantity = mode != 1 || CheckBoxQuantita->isChecked();
    // Encoded while the shared list still holds the rows: a later completion has only these bytes
    // to rebuild them from.
    q.rows = EncodeRowsPayload(CurrentDocumentRows);

    // 5. The amounts.
    const double taxable = ParseNumberOrWarn(EditImp->text(), DocumentTotalsFormatCode);
    const double vat = ParseNumberOrWarn(EditIva->text(), DocumentTotalsFormatCode);
    const double total = ParseNumberOrWarn(EditTot->text(), DocumentTotalsFormatCode);

    // The whole load is recorded before anything is written: stock, then the journal lines of a
    // manual load.
    DocumentPostingRecord record;
    // Only a mode 0 load with the journal box shown and ticked adds the journal to this. For any
    // other load the stock alone makes the record complete.
    record.intended = kPostedStock;
    record.payload = encodeLoadRequest(q);
    if (mode == 0 && shownAndChecked(CheckBoxPrimaNota)) {
        record.intended |= kPostedJournal;
        const QString base = QStringLiteral("Carico ") + q.plainReference + u' ' + q.name + u' ';
        int payDay = 0, payMonth = 0, payYear = 0;
        ParseDateText(EditDataPag->text(), payDay, payMonth, payYear);
        struct Line {
            const char* suffix;
            double amount;
            bool payment;
        };
        // The order must follow the frame's own arrays, as the index picks the check box, code and
        // account of each line. A taxable amount of 100 with VAT 22 gives 100, 22, 122 and, if
        // paid, a payment of 122.
        const Line lines[] = {{"(Imp)", taxable, false}, {"***IVA***", vat, false}, {"(Tot)", total, false},
                              {"(Pag)", total, true}};
        for (int i = 0; i < 4; ++i) {
            const Line& l = lines[i];
            // The payment line needs two ticks, its own in the frame and the one marking the
            // supply as paid; the other three need only their own.
            if (!FrameDatPnco1->CheckBox[size_t(i)]->isChecked() || (l.payment && !CheckBoxPagata->isChecked()))
                continue;
            DocumentPostingRecord::JournalLine line;
            // The payment line is dated with the payment date, the other lines with the date of
            // the load.
            line.day = l.payment ? payDay : q.day;
            line.month = l.payment ? payMonth : q.month;
            line.year = l.payment ? payYear : q.year;
            line.code = FrameDatPnco1->Edit[size_t(i)]->text().trimmed();
            line.description = base + QString::fromLatin1(l.suffix);
            line.account = FrameDatPnco1->ComboBox[size_t(i)]->currentText();
            line.amount = l.amount;
            line.payment = l.payment;
            record.journal.push_back(line);
        }
    }
    // The same load posted by another station, or a sheet of its journal lines another station
    // holds, is asked about before anything is recorded or held: the load waits for it, or is not
    // posted.
    PostingLocks locks;
    // The key must stay the one takeLoadLock uses, or a completion elsewhere could run beside this
    // posting.
    locks.Add(loadLockKey(q.reference), QStringLiteral("Il Carico N.") + q.plainReference);
    locks.AddJournalLines(record.journal);
    locks.NeedJournalNumbers(int(record.journal.size()));
    // Giving up here leaves no trace: no record has been written and the earlier stock record has
    // not been removed yet.
    if (!locks.Take()) {
        CurrentDocumentRows.clear();
        locks.TellGivenUp(QStringLiteral("Il carico N. ") + q.plainReference + QStringLiteral(" \"") + q.name
                              + QStringLiteral("\" non è stato registrato"),
                          QStringLiteral("Registrarlo di nuovo"));
        return false;
    }

    // Two files are in play: "PsC" is the record of the whole load, "PsM" belongs to the stock
    // posting inside it.
    const QString recordPath = GetGoodsLoadingRecordPath(mode, operatorSlot, QStringLiteral("PsC"));
    // A stock record left by a finished load (a kill before its removal) is not this load's: the
    // stock posting would complete it instead of posting these rows.
    DeleteFileIfExists(GetGoodsLoadingRecordPath(mode, operatorSlot, QStringLiteral("PsM")));
    // Saved kill-safe: the posting's transaction flushes it before it writes anything it protects.
    if (!WriteDocumentPostingRecord(recordPath, record, Durability::KillSafe)) {
        // Without a saved record an interrupted posting could not be completed, so the stock is
        // not touched. The locks go before the message, so other stations do not wait on an open
        // dialog.
        CurrentDocumentRows.clear();
        locks.Release();
        ReportGoodsPostingFailure(QStringLiteral("del Magazzino"), false, firstJournalNumber);
        return false;
    }

    // 4, 6. Stock, then the journal. A failed stock posting wrote nothing: the rows and the number
    // stay for a later "Aggiorna", and no journal registration is made for goods that were not loaded.
    const PostedRowsOutcome outcome = PostRecordedRows(
        recordPath, GetGoodsLoadingRecordPath(mode, operatorSlot, QStringLiteral("PsM")), record, loadPostingCalls(q));
    // The user is told how it went with nothing held.
    if (!outcome.stocked) {
        // Since nothing was written, the record must go too; otherwise the next load would first
        // complete this one, besides the rows still in the grid. An interrupted load being
        // completed keeps its record in the same case.
        DeleteFileIfExists(recordPath);
        CurrentDocumentRows.clear();
        locks.Release();
        ReportGoodsPostingFailure(QStringLiteral("del Magazzino"), false, firstJournalNumber);
        return false;
    }
    // Kept until the form closes, with nothing left in it to post again.
    if (outcome.journalDone)
        SettleFinishedPostingRecord(recordPath, record);
    locks.Release();
    // A failed journal is reported but does not stop the steps below, because the goods are
    // already in stock. The record still lists the missing work, and
    // CompleteInterruptedGoodsLoading takes it up before the next load.
    ReportGoodsPostingFailure(QStringLiteral("della Prima Nota [conti:") + FailedJournalAccounts + u']',
                              outcome.journalDone, firstJournalNumber);

    // 7. The log.
    LogSessionEvent(kGoodsLogArea,
                    windowTitle() + QStringLiteral(" n.") + q.plainReference + QStringLiteral(" \"") + q.name + u'"'
                        + FormatPostedJournalRange(firstJournalNumber),
                    kGoodsPostedEvent);

    // 8. The next number.
    const int next = ParseIntegerOrZero(EditNumero->text().trimmed()) + 1;
    // Each mode counts its own loads. Number 12 gives 13; a text that is not a number counts as 0
    // and gives 1.
    GoodsLoading.Numbers[size_t(mode)] = next;

    // 9. An empty form with its defaults, and the journal registrations made.
    CurrentDocumentRows.clear();
    // The list has just been cleared, so refilling from it is what empties the grid.
    FillGoodsGridFromRows();
    EditNumero->setText(QString::number(next));
    alertedCode.clear();
    warnedRow = -1;
    RefreshGoodsRowInfo();
    JvSg->setCurrentCell(1, 1);
    ReportPostedJournalEntries(firstJournalNumber);
    return true;
}

void TFormCarPro::AggiornaClick(bool andExit)
{
    // The accounts are checked here and not inside PostGoodsLoading, so any other caller must
    // check them first. A refusal leaves the form open, even with andExit.
    if (!CheckGoodsJournalAccounts())
        return;
    PostGoodsLoading();
    if (andExit)
        reject();
}

void TFormCarPro::ProduzioneClick(bool automatic)
{
    const int last = CountGoodsRows();
    if (last < 1 || !IsProductionModuleOn())
        return;
    int day = 0, month = 0, year = 0;
    ParseDateText(EditData->text(), day, month, year);
    const QString number = EditNumero->text() + u'/' + FormatYearForDates(year);
    const auto cell = [this](int row, int letter) { return GridCellText(JvSg, row, GoodsColumn(letter)); };
    QStringList lines;
    for (int row = 1; row <= last; ++row) {
        if (!IsGoodsRowUsed(row))
            continue;
        // Each used row becomes 16 strings in a flat list: five here, six blanks, four categories
        // and a last blank. Three rows make 48 strings. The list has no separators, so adding or
        // dropping one string shifts everything after it.
        lines << cell(row, kGoodsCode) << cell(row, kGoodsDescription)
              << ToggleMinusSign(cell(row, kGoodsQuantity).trimmed()) << cell(row, kGoodsUnit) << number;
        for (int i = 0; i < 6; ++i)
            lines << QString();
        lines << cell(row, kGoodsCategory0) << cell(row, kGoodsCategory1) << cell(row, kGoodsCategory2)
              << cell(row, kGoodsCategory3) << QString();
    }
    // The production form is opened only after the list has been written, as the rows are not
    // passed to it as an argument.
    if (!WriteProductionTempList(lines))
        return;
    RetailServices().OpenProductionRunForm(ArticlesArchive.get(), 1, automatic ? 1 : 0,
                                         QStringLiteral("Carico ") + BuildGoodsLoadReference() + u' ' + EditNome->text() + u' ');
    RefreshGoodsRowInfo();
}

void TFormCarPro::InvertGoodsQuantities()
{
    const int last = CountGoodsRows();
    int inverted = 0;
    bool numericError = false;
    for (int row = 1; row <= last; ++row) {
        if (!IsGoodsRowUsed(row))
            continue;
        const QString text = GridCellText(JvSg, row, GoodsColumn(kGoodsQuantity));
        // Unreadable numbers are gathered in one flag and reported once after the loop, instead of
        // one message per row. A quantity of zero is left alone and not counted.
        const double quantity = ParseNumberFlag(text, QuantityFormatCode, numericError);
        if (quantity == 0)
            continue;
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsQuantity), FormatNumber(QuantityFormatCode, false, -quantity));
        // The amount depends on the quantity, so it is worked out again at once: 3 pieces become
        // -3 and the row amount follows.
        ComputeGoodsRowAmount(row);
        ++inverted;
    }
    ReportNumericError(numericError, QString());
    RefreshGoodsRowInfo();
    if (inverted == 0)
        ShowError(QStringLiteral("Non vi sono quantità da invertire"));
    else if (inverted == 1)
        ShowInfo(QStringLiteral("Una quantità invertita"));
    else
        ShowInfo(QString::number(inverted) + QStringLiteral(" quantità invertite"));
}

// Converts each row with a cost, used or not, and recomputes its amount. The result is written
// back in the purchase cost format, so the next conversion starts from the formatted figure and
// not from the exact one.
void TFormCarPro::ConvertGoodsCosts(bool toLire)
{
    const int last = CountGoodsRows();
    bool numericError = false;
    for (int row = 1; row <= last; ++row) {
        const QString text = GridCellText(JvSg, row, GoodsColumn(kGoodsCost));
        if (text.trimmed().isEmpty())
            continue;
        const double cost = ParseNumberFlag(text, PurchaseCostFormatCode, numericError);
        const double converted = toLire ? cost * kLirePerEuro : ConvertLireToEuro(cost);
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsCost), FormatNumber(PurchaseCostFormatCode, false, converted));
        ComputeGoodsRowAmount(row);
    }
    // Keeps count of the direction, so that PostGoodsLoading can ask for confirmation when
    // conversions do not cancel out.
    lireBalance += toLire ? -1 : 1;
    ReportNumericError(numericError, QString());
    RefreshGoodsRowInfo();
}

void TFormCarPro::StoreGoodsLoadingDefaults()
{
    GoodsLoadingSettings& s = GoodsLoading;
    s.SupplierName = EditNome->text();
    s.Town = EditCitta->text();
    s.Province = EditProv->text();
    s.PostalCode = EditCap->text();
    s.Zone = EditZona->text();
    // Number and categories go to slot 0, the one of mode 0, whatever the mode of the form.
    s.Numbers[0] = ParseIntegerOrZero(EditNumero->text().trimmed());
    for (int i = 0; i < 3; ++i)
        s.Categories[0][size_t(i)] = ParseIntegerOrZero(EditCategoria[size_t(i)]->text().trimmed());
    s.NewSupplier = CheckBoxNuovo->isChecked();
}

void TFormCarPro::CercaFornitoreClick()
{
    QString chosen;
    PickArchiveFieldValue(FieldRole::PartyName, SuppliersArchive.get(), QString(), false, chosen);
    if (chosen.trimmed().isEmpty())
        return;
    const QString name = EditNome->text();
    // With the box ticked the choice is added to the name already there: "Alfa" and "Beta" give
    // "Alfa /Beta". Leaving the search without a choice keeps the name unchanged.
    if (CheckBoxAgg->isChecked() && !name.trimmed().isEmpty())
        EditNome->setText(name + QStringLiteral(" /") + chosen.trimmed());
    else
        EditNome->setText(chosen.trimmed());
}

void TFormCarPro::TabellaRiferimentiClick()
{
    QString chosen;
    PickValueFromTable(QStringLiteral("dei Riferimenti"), QStringLiteral("Riferimento"), QStringLiteral("CarProd.tab"),
                       chosen, 0, true, true, false, EditNome->text());
    if (!chosen.isEmpty())
        EditNome->setText(chosen);
}

void TFormCarPro::SaveRowsToListClick(bool append)
{
    if (CountGoodsRows() < 1)
        return;
    if (!PickFileWithDialog(QStringLiteral("Salvare su..."), QString(), QString(), append, true, QString(), QString(),
                            QStringLiteral("Lista Articoli|*.Laa"), QStringLiteral("Laa"), GetExportFolder()))
        return;
    // The shared list serves only to write the file; the grid is not changed, and the list is
    // cleared once saved.
    BuildRowsFromGoodsGrid(true);
    DetachRowBomLinks(DuplicateBillOfMaterials);
    SaveRowsToFile(ChosenFilePath, append);
    CurrentDocumentRows.clear();
}

void TFormCarPro::PasteListClick()
{
    if (!PickFileWithDialog(QStringLiteral("Incollare da..."), QString(), QString(), false, false, QString(), QString(),
                            QStringLiteral("Lista Articoli|*.Laa"), QStringLiteral("Laa"), GetExportFolder()))
        return;
    // The grid's rows go into the shared list before the file is loaded, because
    // RewriteGoodsGridFromRows refills the grid from that list alone.
    BuildRowsFromGoodsGrid(false);
    LoadRowsFromFile(ChosenFilePath);
    RewriteGoodsGridFromRows();
}

void TFormCarPro::ImportaDatiClick()
{
    QString path;
    if (!AskDetailImportFileName(path))
        return;
    // Done only after a file has been chosen, so a cancelled import leaves the shared list
    // untouched. As with pasting, the grid's rows must be in the list before the rewrite.
    BuildRowsFromGoodsGrid(false);
    const DetailImportSettings settings = LoadDetailImportSettings();
    // A loading buys goods: the purchase side's discounts and prices, whatever document kind was last
    // open. The fixed discounts go straight to the rows, as there is no header to add them later.
    ImportDetailRowsFromText(path, settings.separator, settings.format, CurrentCounterParameters.FixedDiscount1, priceType,
                             CurrentCounterParameters.FixedDiscount2, CurrentCounterParameters.FixedDiscount3,
                             DocumentParameters.DetailDiscountSource, DocumentParameters.DetailDiscountSource, false, false);
    RewriteGoodsGridFromRows();
}

// The last step of pasting and importing: fills the grid from the shared list, recomputes the
// amounts of the used rows and clears the list, so callers must not rely on it afterwards.
void TFormCarPro::RewriteGoodsGridFromRows()
{
    FillGoodsGridFromRows();
    const int last = CountGoodsRows();
    for (int row = 1; row <= last; ++row)
        if (IsGoodsRowUsed(row))
            ComputeGoodsRowAmount(row);
    CurrentDocumentRows.clear();
    RefreshGoodsRowInfo();
}

// Tells whether a row can take part in assigning a total. A discount of 50 qualifies; one of 100
// does not, because no cost could then give an amount. The test on row also covers the header and
// the case of no current row.
bool TFormCarPro::IsGoodsRowAdjustable(int row) const
{
    if (row < 1 || GridCellText(JvSg, row, GoodsColumn(kGoodsQuantity)).trimmed().isEmpty())
        return false;
    const QString discount = GridCellText(JvSg, row, GoodsColumn(kGoodsDiscount)).trimmed();
    return discount.isEmpty() || ParseNumberOrZero(discount, PercentPlusFormatCode) < 100;
}

// Reaches the wanted total in up to three stages: a proportional change of all adjustable rows,
// the remainder pushed into the dearest row, then into rows picked at random. If only the current
// row may change, the whole difference goes there.
void TFormCarPro::AssignGoodsTotal()
{
    const int last = CountGoodsRows();
    if (last < 1)
        return;
    ComputeGoodsTotals();
    const double start = totals.total();
    int used = 0;
    for (int row = 1; row <= last; ++row)
        used += IsGoodsRowUsed(row) ? 1 : 0;
    double target = start;
    bool changePrices = true;
    bool currentOnly = false;
    const int current = JvSg->currentRow();
    // The dialog receives the present total in target and gives back the wanted one, together with
    // the choice between costs and discounts and between one row and all.
    if (!GoodsPostingCalls.targetTotal(QStringLiteral("Assegna Totale"), QStringLiteral("Importo Totale"), target, false,
                                       used > 1, IsGoodsRowAdjustable(current), changePrices, currentOnly))
        return;
    // Totals are compared as they show.
    const auto difference = [&] { return target - ComputeGoodsTotals().total(); };
    // With two decimals a difference of 0.004 shows as zero and counts as reached; removing the
    // minus sign makes -0.004 count too. An exact comparison might never succeed.
    const auto reached = [&](double d) {
        return FormatNumber(DocumentTotalsFormatCode, false, d).trimmed().remove(u'-')
               == FormatNumber(DocumentTotalsFormatCode, false, 0).trimmed();
    };
    double d = target - start;
    if (reached(d))
        return;
    // CommitGoodsCell works out the cost or the discount according to this mode, so the user's own
    // mode is saved here and restored at the end. A return added in between would leave the form
    // in the wrong mode.
    const int savedMode = AmountEditMode();
    SetAmountEditMode(changePrices ? kAmountEditsCost : kAmountEditsDiscount);
    const int amountColumn = GoodsColumn(kGoodsAmount);
    const auto amountOf = [&](int row) { return ParseNumberOrZero(GridCellText(JvSg, row, amountColumn), AmountFormatCode); };
    // A new amount, the cost or the discount made from it.
    const auto setAmount = [&](int row, double amount) {
        SetGridCellText(JvSg, row, amountColumn, FormatNumber(AmountFormatCode, false, amount));
        CommitGoodsCell(amountColumn, row);
    };
    int startRow = current;
    if (!currentOnly) {
        startRow = 1;
        double highest = 0;
        // Looks for the adjustable row with the highest cost; between equal costs the first one
        // stays. If none costs more than zero, row 1 is used, and pushInto skips it if it cannot
        // be adjusted.
        for (int row = 1; row <= last; ++row) {
            const double cost = ParseNumberOrZero(GridCellText(JvSg, row, GoodsColumn(kGoodsCost)), PurchaseCostFormatCode);
            if (IsGoodsRowAdjustable(row) && cost > highest) {
                highest = cost;
                startRow = row;
            }
        }
        // Each amount grows by its share: from a total of 100 to 110, a row of 60 becomes 66 and
        // one of 40 becomes 44. A starting total of zero allows no shares, so amounts stay and the
        // whole difference is left to the next stage.
        for (int row = 1; row <= last; ++row)
            if (IsGoodsRowUsed(row) && IsGoodsRowAdjustable(row))
                setAmount(row, amountOf(row) + (start == 0 ? 0 : amountOf(row) / start * d));
        d = difference();
    }
    // Adds the whole remaining difference to one row and measures again. One try may not be
    // enough, as the amount is rounded and the total is computed anew after each change.
    const auto pushInto = [&](int row, int tries) {
        if (!IsGoodsRowAdjustable(row))
            return;
        for (int i = 0; i < tries && !reached(d); ++i) {
            setAmount(row, amountOf(row) + d);
            d = difference();
        }
    };
    pushInto(startRow, 9);
    if (!currentOnly && used > 1) {
        // The number of rounds is kept between 3 and 15: two used rows get 3, forty get 15. The
        // limit makes the search end even when rounding lets no combination show the exact total.
        for (int k = std::clamp(used, 3, 15); k > 0 && !reached(d); --k)
            pushInto(std::clamp(int(QRandomGenerator::global()->bounded(last)), 1, last), 3);
    }
    SetAmountEditMode(savedMode);
    RefreshGoodsRowInfo();
}

void TFormCarPro::PrintGoodsRows()
{
    const int last = CountGoodsRows();
    if (last < 1)
        return;
    CopyGridToPreviewGrid(JvSg);
    GridLeftAlignedColumns left;
    for (int letter : {int(kGoodsCode), int(kGoodsDescription), int(kGoodsUnit)})
        left.set(size_t(GoodsColumn(letter)));
    // A reference to the stored setting, so a mask changed in the preview dialog is kept for the
    // next print.
    QString& mask = GoodsLoading.PrintMask;
    // The text print settings hold no copies, top lines or lines per page: one copy, as it comes.
    do {
        // Lives only inside the loop body, so the normal cursor is back before the preview dialog
        // opens. When the dialog returns false the text is cleared and built again with the
        // current mask.
        const WaitCursor wait;
        ClearTextPreview();
        AddTextPreviewLine(windowTitle());
        AddTextPreviewLine(QString());
        AddTextPreviewLine(LabelNumero->text() + u' ' + BuildGoodsLoadReference() + QStringLiteral(" del ") + EditData->text());
        AddTextPreviewLine(QString());
        if (CheckBoxStampaFornitore->isChecked()) {
            AddTextPreviewLine(QStringLiteral("Rif.: ") + EditNome->text());
            AddTextPreviewLine(QString(6, u' ') + EditCap->text() + u' ' + EditCitta->text() + u' ' + EditProv->text());
            AddTextPreviewLine(QStringLiteral(" "));
            AddTextPreviewLine(QStringLiteral(" "));
        }
        GridTextLayout layout;
        FillGridTextPreview(layout, TextGridFromTable(PreviewGrid()), 1, kGoodsLoadColumnCount, mask, left, 0, last, 0);
        layout.AddTextPreviewUnderline();
        for (const QString& line : layout.lines)
            AddTextPreviewLine(line);
        AddTextPreviewLine(QStringLiteral(" "));
        // Taken from the totals already held by the form; printing does not compute them again.
        AddTextPreviewLine(QStringLiteral("Totale: ") + FormatNumber(DocumentTotalsFormatCode, false, totals.total()));
    } while (!ShowTextPreviewDialog(PreviewGrid(), 1, kGoodsLoadColumnCount, true, mask));
}

void TFormCarPro::StampaEtichetteClick()
{
    if (CountGoodsRows() < 1)
        return;
    ClearDocumentHeader();
    // The label printer receives no rows as arguments, so they are placed in the shared list for
    // the length of the call and cleared afterwards.
    BuildRowsFromGoodsGrid(false);
    ShowLabelPrinter(ArticlesArchive.get(), 1, 0, 0, 0, 0, 1);
    CurrentDocumentRows.clear();
}

void TFormCarPro::ModificaDatiColonnaClick()
{
    const int column = JvSg->currentColumn();
    // The rest of the method works with the goods column's letter, not its grid position; a value
    // below 1 means the current column is none of them, and nothing is edited.
    const int letter = GoodsLetterOf(column);
    if (letter < 1)
        return;
    int code = 1;
    if (letter == kGoodsQuantity)
        code = QuantityFormatCode;
    else if (letter == kGoodsCost)
        code = PurchaseCostFormatCode;
    else if (letter == kGoodsVat)
        code = PercentPlusFormatCode;
    QSet<int> texts;
    for (int l : {int(kGoodsCode), int(kGoodsDescription), int(kGoodsUnit), int(kGoodsDiscount)})
        texts.insert(GoodsColumn(l));
    if (!QuickEditJvGridColumn(JvSg, code, CountGoodsRows(), texts))
        return;
    // Counted again because the edit may have changed which rows are filled. The amounts are
    // recomputed for every used row, since the edited column may be the quantity, the cost or the
    // discount.
    const int last = CountGoodsRows();
    for (int row = 1; row <= last; ++row)
        if (IsGoodsRowUsed(row))
            ComputeGoodsRowAmount(row);
    RefreshGoodsRowInfo();
}

}  // namespace zel
