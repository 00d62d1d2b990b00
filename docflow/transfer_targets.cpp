#include "docflow/transfer_targets.h"

#include "accounting/record_set_aside.h"
#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "docflow/document_transfer.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/article_lookup.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/detail_totals.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/goods/bill_of_materials.h"
#include "documents/row_merge.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <vector>

namespace zel {

namespace {

constexpr int kCommentRowLength = 60;
// Past this length the references of mode 0 start becoming rows.
constexpr int kReferenceTextLimit = 99950;
// The payment code of a document whose party has no payment terms.
constexpr int kNoPaymentTermsCode = 300;

// The fields of a source that its mark as transferred sets.
struct MarkFields {
    bool transferred = false;  // TrasfIncass
    int stockFlag = 0;         // ScaricatoMag
    int day = 0, month = 0, year = 0;
    double target = 0;  // ImpIncasso
    QString targetBook;
    int payment = 0;
};

// A source's mark as transferred, saved after its target, and the mark it had before: what a
// power cut left of a pass whose target's key did not reach the disk is taken back with it.
struct SourceMark {
    int book = 0;
    int year = 0;
    int number = 0;
    bool ddt = false;         // a delivery note: TrasfIncass
    int stockFlag = 0;        // otherwise the ScaricatoMag it takes
    int day = 0, month = 0, yearMarked = 0;
    QString targetBook;
    bool setPayment = false;
    int payment = 0;
    MarkFields before;
};

MarkFields markFieldsOf(const Rec_TestFatt2v& h)
{
    MarkFields m;
    m.transferred = h.TrasfIncass;
    m.stockFlag = h.ScaricatoMag;
    m.day = h.IncG;
    m.month = h.IncM;
    m.year = h.IncA;
    m.target = h.ImpIncasso;
    m.targetBook = h.TipoIncasso;
    m.payment = h.COPASC9;
    return m;
}

// The area bit of a transfer's record: the target is saved.
constexpr int kTransferTargetSaved = 1;
constexpr int kTransferSourcesMarked = 2;
constexpr int kTransferCommitted = 4;
// 1 had no mark and no committed quantities, 2 no sources' marks from before and a target's key
// flushed before the sources' marks; both still read.
constexpr quint32 kTransferPayloadVersion = 3;

// What a record must hold to finish the marks, or take the run back, without the run.
struct TransferPass {
    int sourceKind = 0;
    int targetKind = 0;
    int targetYear = 0;
    int targetBook = 0;
    int plannedNumber = 0;
    // From the third version on, the number the save gives the target, recorded before it writes;
    // before, 0 until the target was saved.
    int savedNumber = 0;
    quint32 version = kTransferPayloadVersion;
    int party = -1;
    double total = 0;
    std::vector<SourceMark> marks;
    // Written into the target's key before its save: the target found wherever the save put it.
    QString mark;
    int committedRole = 0;
    std::vector<CommittedQuantityChange> committed;
};

QByteArray encodePass(const TransferPass& p)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kTransferPayloadVersion << p.sourceKind << p.targetKind << p.targetYear << p.targetBook << p.plannedNumber
        << p.savedNumber << p.party << p.total << quint32(p.marks.size());
    for (const SourceMark& m : p.marks)
        out << m.book << m.year << m.number << m.ddt << m.stockFlag << m.day << m.month << m.yearMarked << m.targetBook
            << m.setPayment << m.payment;
    out << p.mark << p.committedRole << quint32(p.committed.size());
    for (const CommittedQuantityChange& c : p.committed)
        out << c.article << c.code << c.quantity << c.begun << c.before << c.after;
    for (const SourceMark& m : p.marks)
        out << m.before.transferred << m.before.stockFlag << m.before.day << m.before.month << m.before.year
            << m.before.target << m.before.targetBook << m.before.payment;
    return bytes;
}

bool decodePass(const QByteArray& bytes, TransferPass& p)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0, count = 0;
    in >> version >> p.sourceKind >> p.targetKind >> p.targetYear >> p.targetBook >> p.plannedNumber >> p.savedNumber
        >> p.party >> p.total >> count;
    if (in.status() != QDataStream::Ok || version < 1 || version > kTransferPayloadVersion || count > 100000)
        return false;
    p.marks.resize(count);
    for (SourceMark& m : p.marks)
        in >> m.book >> m.year >> m.number >> m.ddt >> m.stockFlag >> m.day >> m.month >> m.yearMarked >> m.targetBook
            >> m.setPayment >> m.payment;
    if (version >= 2) {
        in >> p.mark >> p.committedRole >> count;
        if (in.status() != QDataStream::Ok || count > 100000)
            return false;
        p.committed.resize(count);
        for (CommittedQuantityChange& c : p.committed)
            in >> c.article >> c.code >> c.quantity >> c.begun >> c.before >> c.after;
    }
    if (version >= 3)
        for (SourceMark& m : p.marks)
            in >> m.before.transferred >> m.before.stockFlag >> m.before.day >> m.before.month >> m.before.year
                >> m.before.target >> m.before.targetBook >> m.before.payment;
    p.version = version;
    return in.status() == QDataStream::Ok;
}

// The files a save of the current set writes, flushed with the transaction, and their folder (a
// save may make the mirror's files).
void noteDocumentFiles(PostingTransaction& transaction)
{
    for (const QString& path : CurrentDocumentSetFiles())
        transaction.Replaced(path);
}

// The source of the mark read as the current document; false when it is gone (deleted meanwhile:
// nothing to mark or take back).
bool readSource(const TransferPass& p, const SourceMark& m)
{
    CurrentDocumentKind = p.sourceKind;
    CurrentDocumentYear = m.year;
    SetCurrentSeriesIndex(m.book);
    CurrentDocumentNumber = m.number;
    return ReadCurrentDocument() && CurrentDocumentKey.NOMECLIFATT >= 0;
}

// Marks the sources as transferred to the number: doing it again changes nothing. False when a
// source could not be saved. Their saves are flushed with the transaction.
bool markSources(const TransferPass& p, int targetNumber, PostingTransaction& transaction)
{
    bool whole = true;
    for (const SourceMark& m : p.marks) {
        if (!readSource(p, m))
            continue;
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        if (m.ddt)
            h.TrasfIncass = true;
        else
            h.ScaricatoMag = m.stockFlag;
        h.IncG = std::uint16_t(m.day);
        h.IncM = std::uint16_t(m.month);
        h.IncA = std::uint16_t(m.yearMarked);
        h.ImpIncasso = targetNumber;
        h.TipoIncasso = m.targetBook;
        if (m.setPayment)
            h.COPASC9 = m.payment;
        noteDocumentFiles(transaction);
        whole = SaveDocumentHeaderAndKey() && whole;
    }
    return whole;
}

// A pass whose target's key did not reach the disk (a power cut before the transaction's last
// flush) taken back: each source this pass marked toward the target's number gets back the mark it
// had, the committed quantities written go back to their texts from before, and the target's copy
// in the mirror and its last number are taken back. Doing it again changes nothing. False when a
// step could not be made whole; its saves are flushed with the transaction.
bool takeBackPass(const TransferPass& p, PostingTransaction& transaction)
{
    bool whole = true;
    for (const SourceMark& m : p.marks) {
        if (!readSource(p, m))
            continue;
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const bool markedByThePass = std::lround(h.ImpIncasso) == p.savedNumber && h.TipoIncasso == m.targetBook
                                     && h.IncG == m.day && h.IncM == m.month && h.IncA == m.yearMarked
                                     && (m.ddt ? h.TrasfIncass : h.ScaricatoMag == m.stockFlag);
        if (!markedByThePass)
            continue;
        h.TrasfIncass = m.before.transferred;
        h.ScaricatoMag = std::uint8_t(m.before.stockFlag);
        h.IncG = std::uint16_t(m.before.day);
        h.IncM = std::uint16_t(m.before.month);
        h.IncA = std::uint16_t(m.before.year);
        h.ImpIncasso = m.before.target;
        h.TipoIncasso = m.before.targetBook;
        h.COPASC9 = m.before.payment;
        noteDocumentFiles(transaction);
        whole = SaveDocumentHeaderAndKey() && whole;
    }
    // The changes recorded (written or not), each from the text it was written as back to the one
    // it was found as: a field that holds neither was changed since by another station.
    std::vector<CommittedQuantityChange> back;
    for (const CommittedQuantityChange& c : p.committed)
        if (c.begun) {
            CommittedQuantityChange b = c;
            b.quantity = -c.quantity;
            b.before = c.after;
            b.after = c.before;
            back.push_back(b);
        }
    if (!back.empty()) {
        QStringList unsure;
        if (!ApplyCommittedQuantities(p.committedRole, back, {}, unsure))
            whole = false;
        else if (ArticlesArchive)
            transaction.Wrote(ArchiveRecordFilePath(ArticlesArchive->NOME_ARCH7));
        if (!unsure.isEmpty())
            ShowWarning(QStringLiteral("La quantità ")
                        + (p.committedRole == 49 ? QStringLiteral("in arrivo") : QStringLiteral("impegnata"))
                        + QStringLiteral(" di ") + unsure.join(QStringLiteral(", "))
                        + QStringLiteral(" è stata cambiata da un'altra postazione durante il trasferimento "
                                         "interrotto: ricalcolarla"));
    }
    CurrentDocumentKind = p.targetKind;
    CurrentDocumentYear = p.targetYear;
    SetCurrentSeriesIndex(p.targetBook);
    CurrentDocumentNumber = p.savedNumber;
    return TakeBackUnkeyedDocument(p.mark, transaction) && whole;
}

// The record's state, saved whole and flushed with what the transaction wrote so far: what it
// protects may be written after it.
bool writePassRecord(DocumentPostingRecord& record, const TransferPass& p, PostingTransaction& transaction)
{
    record.payload = encodePass(p);
    const bool written = transaction.WriteRecord(TransferRecordPath(), EncodeDocumentPostingRecord(record));
    TakeIOResult();
    return written;
}

// What follows the target's save, each step once: the committed quantities the pass moves, then the
// sources' marks toward the number the target took, all saved kill-safe within the transaction,
// which flushes them together before the record goes. The first run (`rerun` false) planned the
// committed texts into the record before it reached the disk; a field changed since by another
// station is planned again, the record saved before it is written. False when a step could not be
// made whole.
bool finishPass(DocumentPostingRecord& record, TransferPass& p, int target, PostingTransaction& transaction,
                bool rerun)
{
    if ((record.intended & ~record.done & kTransferCommitted) != 0) {
        QStringList unsure;
        if (!ApplyCommittedQuantities(p.committedRole, p.committed,
                                      [&] { return writePassRecord(record, p, transaction); }, unsure, !rerun))
            return false;
        if (ArticlesArchive)
            transaction.Wrote(ArchiveRecordFilePath(ArticlesArchive->NOME_ARCH7));
        record.done |= kTransferCommitted;
        if (!unsure.isEmpty())
            ShowWarning(QStringLiteral("La quantità ")
                        + (p.committedRole == 49 ? QStringLiteral("in arrivo") : QStringLiteral("impegnata"))
                        + QStringLiteral(" di ") + unsure.join(QStringLiteral(", "))
                        + QStringLiteral(" è stata cambiata da un'altra postazione durante il trasferimento "
                                         "interrotto: ricalcolarla"));
    }
    return markSources(p, target, transaction);
}

// The pass's target as the save left it on disk, its set made current: the document at the number
// the record names that carries the pass's mark in its key (the key is the save's last write, and
// reaches the disk only with the transaction's last flush). A record of the versions before names
// the number once the target is saved, its key then flushed; until then the target is the document
// that carries its mark, from the planned number up (another station may have taken that number
// meanwhile), and a record without a mark knows it only by the planned number, its party and total.
// 0 when the target is not on disk.
int savedTarget(const DocumentPostingRecord& record, const TransferPass& pass)
{
    CurrentDocumentKind = pass.targetKind;
    CurrentDocumentYear = pass.targetYear;
    SetCurrentSeriesIndex(pass.targetBook);
    if (pass.version >= 3)
        return FindDocumentByMark(pass.mark, pass.savedNumber) == pass.savedNumber ? pass.savedNumber : 0;
    if ((record.done & kTransferTargetSaved) != 0)
        return pass.savedNumber;
    if (!pass.mark.isEmpty())
        return FindDocumentByMark(pass.mark, pass.plannedNumber);
    CurrentDocumentNumber = pass.plannedNumber;
    if (ReadCurrentDocument() && CurrentDocumentKey.NOMECLIFATT >= 0 && CurrentDocumentHeader.REC.NOMECLIFATT == pass.party
        && std::abs(CurrentDocumentHeader.REC.TOT_FATTURA - pass.total) < 0.005)
        return pass.plannedNumber;
    return 0;
}

// The pass as planned for the current document, the target's context set.
TransferPass plannedPass(int sourceKind, int number)
{
    TransferPass pass;
    pass.sourceKind = sourceKind;
    pass.targetKind = CurrentDocumentKind;
    pass.targetYear = CurrentDocumentYear;
    pass.targetBook = GetCurrentSeriesIndex();
    pass.plannedNumber = number;
    pass.party = CurrentDocumentHeader.REC.NOMECLIFATT;
    pass.total = CurrentDocumentHeader.REC.TOT_FATTURA;
    pass.mark = NewDocumentMark();
    return pass;
}

// Saves the current document as the pass's target: the record first (when the pass has anything to
// do after the save), with the committed texts planned, the sources' marks from before, the mark,
// which goes into the key, and the number the save gives the target, written under the save's lock
// once the number is settled. The record reaches the disk with the target's header and rows, in the
// transaction's flush that the save makes before its key points to them. A new target's key, the
// sources' marks and the committed quantities are then kill-safe until the transaction's last flush:
// a power cut may keep any of them, and the next opening completes the pass when the key is on disk
// and takes back the rest when it is not. A stored target's key is flushed by the save. On return
// the current number is the one the target took. False when the record could not be saved (nothing
// is) or the target was not.
bool saveTarget(DocumentPostingRecord& record, TransferPass& pass, bool isNew, bool& recorded,
                PostingTransaction& transaction)
{
    record = DocumentPostingRecord();
    record.intended = kTransferTargetSaved | (pass.marks.empty() ? 0 : kTransferSourcesMarked)
                      | (pass.committed.empty() ? 0 : kTransferCommitted);
    recorded = record.intended != kTransferTargetSaved;
    CurrentDocumentKey.Filler = pass.mark;
    // Texts not planned here (the archive busy) are planned when applied, the record saved first.
    if (recorded)
        PlanCommittedQuantityTexts(pass.committedRole, pass.committed);
    bool recordWritten = true;
    const auto writeRecord = [&] {
        pass.savedNumber = CurrentDocumentNumber;
        record.payload = encodePass(pass);
        recordWritten = transaction.UpdateRecord(TransferRecordPath(), EncodeDocumentPostingRecord(record));
        TakeIOResult();
        return recordWritten;
    };
    const bool saved = recorded ? SaveCurrentDocument(isNew, &transaction, writeRecord) : SaveCurrentDocument(isNew);
    if (!recordWritten) {
        DeleteFileIfExists(TransferRecordPath());
        ShowError(QStringLiteral("Nel salvataggio del documento N.") + QString::number(CurrentDocumentNumber)
                  + QStringLiteral(": il file ") + TransferRecordPath()
                  + QStringLiteral(" non è stato scritto, documento non salvato"));
        return false;
    }
    if (recorded) {
        noteDocumentFiles(transaction);
        if (!saved) {
            transaction.RemoveAfterFlush(TransferRecordPath());
            transaction.Finish();
        }
    }
    return saved;
}

// The pass after its target's save: the steps that follow it, then the record removed once they are
// flushed. False (the record kept for the next opening) when a step could not be made whole.
bool finishSavedPass(DocumentPostingRecord& record, TransferPass& pass, int number, PostingTransaction& transaction)
{
    pass.savedNumber = number;
    record.done |= kTransferTargetSaved;
    if (!finishPass(record, pass, number, transaction, false))
        return false;
    transaction.RemoveAfterFlush(TransferRecordPath());
    return transaction.Finish();
}

QString destinationKey(const Rec_TestFatt2v& h)
{
    return TrimUpperCase(h.DestMercNom) + u'$' + TrimUpperCase(h.DestMercCit) + u'$' + TrimUpperCase(h.DestMercInd);
}

ELEM* partyElement(RecArchivio* archive, int party)
{
    return archive ? FindElementByCode(archive->PE(), party) : nullptr;
}

// The two messages of a deferred invoice made of DdT posted and not posted. A deferred invoice's
// posting records its rows in the stock ledger without moving the quantities: those move with the
// posting of its DdT, so each message says so.
void WarnDeferredInvoice(bool bothKinds, const QString& party, bool sales)
{
    const QString x = sales ? QStringLiteral("scaricati") : QStringLiteral("contabilizzati");
    const QString y = sales ? QStringLiteral("scaricare") : QStringLiteral("contabilizzare");
    const QString posting =
        sales ? QStringLiteral(" La sua contabilizzazione registra le righe nei movimenti di magazzino ma non toglie le "
                               "quantità dal magazzino: escono solo con lo scarico dei DdT.")
              : QStringLiteral(" La sua contabilizzazione registra le righe nei movimenti di magazzino ma non aggiunge le "
                               "quantità al magazzino: entrano solo con la contabilizzazione dei DdT.");
    const QString name = u'"' + party + u'"';
    if (bothKinds)
        ShowInfoAround(QStringLiteral("Attenzione, per "), name,
                       QStringLiteral(" vi sono Ddt ") + x + QStringLiteral(" e Ddt non ") + x
                           + QStringLiteral(". Viene generata una Fattura Differita.") + posting + QStringLiteral(" Quindi ")
                           + y + QStringLiteral(" i DdT non ") + x + u'.');
    else
        ShowInfoAround(QStringLiteral("Attenzione, per "), name,
                       QStringLiteral(" vi sono Ddt non ") + x + QStringLiteral(". Viene generata una Fattura Differita.")
                           + posting + QStringLiteral(" Quindi ") + y
                           + QStringLiteral(" i DdT o modificare la fattura da Differita a Immediata."));
}

// The rows of another list appended, as copies, to the current rows.
void appendRows(const DetailRowList& rows)
{
    for (const ARTC* row = rows.head(); row; row = row->Pasucc) {
        ARTC copy = *row;
        copy.Pasucc = nullptr;
        copy.Paprec = nullptr;
        AppendDetailRow(std::move(copy));
    }
}

}  // namespace

void AppendCommentRows(QString& text, bool all, DetailRowList& list)
{
    while (!text.isEmpty()) {
        qsizetype length = text.size();
        if (length > kCommentRowLength) {
            const qsizetype blank = text.left(kCommentRowLength).lastIndexOf(u' ');
            // Without a blank to cut at, the piece is cut hard so that the text is always consumed.
            length = blank >= 0 ? blank + 1 : kCommentRowLength;
        }
        ARTC row;
        InitDetailRow(row);
        row.REC.DSCR = text.left(length);
        list.append(std::move(row));
        text.remove(0, length);
        if (!all)
            break;
    }
}

QString TransferRecordPath()
{
    return StationPostingRecordPath(QStringLiteral("TrasfDoc"));
}

bool CompleteInterruptedTransfer()
{
    const QString path = TransferRecordPath();
    DocumentPostingRecord record;
    TransferPass pass;
    // A record not whole was written before the target was saved, so nothing was. A damaged one that
    // could not be put aside stops the transfer: the next pass would write over it.
    const PostingUnderWay underWay =
        ReadPostingUnderWay(path, record, [&pass](const QByteArray& payload) { return decodePass(payload, pass); });
    if (underWay.isBlocked()) {
        ReportPostingBlockedByRecord(QStringLiteral("il trasferimento dei documenti"), underWay);
        return false;
    }
    if (!underWay.toComplete())
        return true;
    const int kind = CurrentDocumentKind, year = CurrentDocumentYear, book = GetCurrentSeriesIndex();
    const int current = CurrentDocumentNumber;
    // The target's header and rows are on disk with the record, before its key: a target whose key
    // is found is whole, and what follows it is written again where a kill or a power cut left it
    // out; a target whose key is not found takes back what a power cut kept of the rest. Either is
    // flushed before the record goes.
    const int target = savedTarget(record, pass);
    PostingTransaction transaction;
    bool whole = true;
    if (target > 0) {
        // The target's key may have reached only the cache (a kill): it goes with the marks.
        noteDocumentFiles(transaction);
        pass.savedNumber = target;
        record.done |= kTransferTargetSaved;
        whole = finishPass(record, pass, target, transaction, true);
    } else if (pass.version >= 3) {
        whole = takeBackPass(pass, transaction);
    }
    FreeDetailRows();
    CurrentDocumentKind = kind;
    CurrentDocumentYear = year;
    SetCurrentSeriesIndex(book);
    CurrentDocumentNumber = current;
    const int named = target > 0 ? target : pass.savedNumber > 0 ? pass.savedNumber : pass.plannedNumber;
    if (!whole) {
        ShowError(QStringLiteral("Il trasferimento al documento n.") + QString::number(named)
                  + QStringLiteral(", rimasto interrotto, non è stato completato. Riprovare"));
        return false;
    }
    transaction.RemoveAfterFlush(path);
    if (!transaction.Finish()) {
        ShowError(QStringLiteral("Il trasferimento al documento n.") + QString::number(named)
                  + QStringLiteral(", rimasto interrotto, non è stato completato: archivi non scritti su disco. "
                                   "Riprovare"));
        return false;
    }
    if (target > 0)
        ReportPostingCompleted(QStringLiteral("Il trasferimento al documento n.") + QString::number(target)
                               + QStringLiteral(", rimasto interrotto, è stato completato"));
    else
        ReportPostingCompleted(QStringLiteral("Il trasferimento al documento n.") + QString::number(named)
                               + QStringLiteral(", rimasto interrotto prima del salvataggio, è stato annullato: i "
                                                "documenti di origine sono di nuovo trasferibili"));
    return true;
}

bool SaveTransferTargetRecorded(bool isNew, int committedRole, std::vector<CommittedQuantityChange> committed)
{
    TransferPass pass = plannedPass(0, CurrentDocumentNumber);
    pass.committedRole = committedRole;
    pass.committed = std::move(committed);
    DocumentPostingRecord record;
    bool recorded = false;
    PostingTransaction transaction;
    if (!saveTarget(record, pass, isNew, recorded, transaction))
        return false;
    if (!recorded)
        return true;
    const int kind = CurrentDocumentKind, year = CurrentDocumentYear, book = GetCurrentSeriesIndex();
    const int number = CurrentDocumentNumber;
    finishSavedPass(record, pass, number, transaction);
    CurrentDocumentKind = kind;
    CurrentDocumentYear = year;
    SetCurrentSeriesIndex(book);
    CurrentDocumentNumber = number;
    return true;
}

namespace {

// What one run settles once: the operation and what follows from it.
struct TransferFacts {
    int operation = 0;
    bool transfer = false;
    bool ddtSource = false;
    bool returnsPossible = false;
    RecArchivio* archive = nullptr;
    bool checkTaxId = false;
    bool targetSeveralBooks = false;
    QString targetBookLetter;
};

TransferFacts TransferFactsOf(const TransferRun& run)
{
    const TransferRunOptions& o = run.Options;
    TransferFacts f;
    f.operation = o.Operation;
    f.transfer = IsTransferOperation(f.operation);
    f.ddtSource = IsDdtSourceOperation(f.operation);
    f.returnsPossible = f.operation == 5 || f.operation == 12;
    f.archive = TransferPartyArchive(f.operation);
    f.checkTaxId = f.archive && (f.archive->DAT.ControllarePivaOk || f.archive->DAT.ControllareCFisOk);
    CurrentDocumentKind = TransferTargetKind(f.operation);
    f.targetSeveralBooks = !HasSingleSeries();
    f.targetBookLetter = QString(SeriesLetterFromIndex(o.TargetBook));
    return f;
}

// What the sources of one target add up to.
struct TargetSources {
    double transport = 0, expenses = 0, stampDuty = 0;
    float transportVat = 0, expensesVat = 0;
    bool somePosted = false, someUnposted = false, lastPosted = false;
    bool haveKey = false;
    int groupKey = 0;
    int payment = 0;
    QString destKey;
    bool destDecided = false;
    QString destName, destAddress, destTown;
    int sources = 0;
    std::array<QString, 33> keptAnswers;
    QString reference;
    int mode = 0;
    DetailRowList pending;
    std::vector<SourceMark> marked;
};

// Gathers the selected candidates that go to one target: their rows and references into the
// document in memory, their charges and the marks they take into the target.
void GatherTargetSources(TransferRun& run, const TransferFacts& f, TargetSources& t)
{
    const TransferRunOptions& o = run.Options;
    for (TransferCandidate& c : run.Candidates) {
        if (!c.Selected)
            continue;
        if (!t.haveKey) {
            t.groupKey = c.GroupKey;
            t.haveKey = true;
        } else if (c.GroupKey != t.groupKey) {
            continue;
        }
        SetSourceContext(run, c.Book, c.Year);
        CurrentDocumentNumber = c.Number;
        ReadCurrentDocument();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const MarkFields markBefore = markFieldsOf(h);
        // The target is built from this header without the source's due dates; the source
        // keeps its own when it is marked.
        if (!h.BloccaScadOk)
            h.sScadDoc.clear();
        const QString key = destinationKey(h);
        if (t.sources == 0) {
            t.payment = h.COPASC9;
            t.destKey = key;
        }
        if (o.SamePaymentCode && h.COPASC9 != t.payment)
            continue;
        if (o.SameDestination && key != t.destKey)
            continue;
        const bool firstSource = t.sources == 0;
        ++t.sources;
        t.transport += h.TrasportoDoc;
        t.expenses += h.SPEVARIE;
        t.stampDuty += h.SPEBOLLI;
        if (t.transportVat == 0)
            t.transportVat = h.IVATRASP;
        if (t.expensesVat == 0)
            t.expensesVat = h.IVAVARIE;
        if (f.operation == 11 || f.operation == 12) {
            t.destName = GetElementPredefinedValueTrim(f.archive, partyElement(f.archive, h.NOMECLIFATT), 22);
            t.destAddress.clear();
            t.destTown.clear();
            t.destDecided = true;
        } else if (firstSource) {
            t.destName = h.DestMercNom.trimmed();
            t.destAddress = h.DestMercInd.trimmed();
            t.destTown = h.DestMercCit.trimmed();
            t.destDecided = true;
        } else if (t.destName != h.DestMercNom.trimmed() || t.destAddress != h.DestMercInd.trimmed()
                   || t.destTown != h.DestMercCit.trimmed()) {
            t.destName.clear();
            t.destAddress.clear();
            t.destTown.clear();
        }
        t.lastPosted = h.ScaricatoMag != 0;
        (t.lastPosted ? t.somePosted : t.someUnposted) = true;
        if (run.Parameters.ExtraDataMode == 1)
            t.keptAnswers = h.RISPOSTE3;
        QString numberText = GetDocumentNumberText();
        if (o.BookLetterInReferences && !HasSingleSeries())
            numberText += u'/' + GetCurrentSeriesLetter();
        numberText.remove(u' ');
        const QString dateText = QStringLiteral(" del ") + FormatDateText(h.DGG, h.DMM, h.DAA);
        const bool isReturn = f.returnsPossible && h.NotaCreditoOk;
        if (firstSource && f.operation == 5 && CustomersArchive && HasPredefinedField(CustomersArchive.get(), 54)) {
            const QString choice = GetElementPredefinedValueTrim(
                CustomersArchive.get(), partyElement(CustomersArchive.get(), h.NOMECLIFATT), 54);
            t.mode = choice == u"1" ? 0 : choice == u"2" ? 1 : run.DefaultReferencesMode;
        }

        // Rows.
        if (t.mode == 1) {
            QString line = t.reference + numberText + dateText + u';';
            if (isReturn)
                line += QStringLiteral(" (Reso)");
            if (o.Partial)
                line += f.returnsPossible ? QStringLiteral(" (Prova)") : QStringLiteral(" (Parz.)");
            if (!IsBlank(h.RISPOSTE3[5]))
                line += QStringLiteral(" PV ") + h.RISPOSTE3[5];
            AppendCommentRows(line, true, CurrentDocumentRows);
        }
        ARTC* before = CurrentDocumentRows.tail();
        QString error;
        ReadDocumentDetail(false, true, true, false, error);
        ARTC* added = before ? before->Pasucc : CurrentDocumentRows.head();
        if (isReturn && added)
            NegateDetailQuantities(added);
        if (IsOrderSourceOperation(f.operation) && DeliveredQuantityOn)
            SubtractDeliveredFromDetail();

        if (t.mode == 0 || t.mode == 2) {
            const qsizetype at = t.reference.indexOf(dateText);
            if (run.Parameters.NumberWithoutDate)
                t.reference += u' ' + numberText + u';';
            else if (at >= 0)
                t.reference.insert(at, u' ' + numberText);
            else
                t.reference += u' ' + numberText + dateText + u';';
            if (t.mode == 0 && t.reference.size() > kReferenceTextLimit)
                AppendCommentRows(t.reference, false, t.pending);
        }

        if (f.transfer && !o.Partial) {
            // The target is built from this header as the source's mark would leave it.
            if (f.ddtSource)
                h.TrasfIncass = true;
            else
                h.ScaricatoMag = f.operation == 0 ? 1 : (f.operation == 1 || f.operation == 3 || f.operation == 10) ? 2 : 4;
            h.IncG = std::uint16_t(TodayDay);
            h.IncM = std::uint16_t(TodayMonth);
            h.IncA = std::uint16_t(TodayYear);
            h.ImpIncasso = run.LastGenerated + 1;
            h.TipoIncasso = f.targetSeveralBooks ? f.targetBookLetter : QString();
            if (o.SamePaymentCode)
                h.COPASC9 = t.payment;
            // The mark is saved after the target, under the record: a kill between them
            // never leaves a source marked toward a document that does not exist.
            SourceMark m;
            m.book = c.Book;
            m.year = c.Year;
            m.number = c.Number;
            m.ddt = f.ddtSource;
            m.stockFlag = h.ScaricatoMag;
            m.day = TodayDay;
            m.month = TodayMonth;
            m.yearMarked = TodayYear;
            m.targetBook = f.targetSeveralBooks ? f.targetBookLetter : QString();
            m.setPayment = o.SamePaymentCode;
            m.payment = t.payment;
            m.before = markBefore;
            t.marked.push_back(m);
        }
        c.Selected = false;
        if (!o.Grouping)
            break;
    }
}

// A new target's header: the last source's, given the number, the date, the charges gathered,
// the status of a new document and the extra data the parameters ask for.
void FillNewTargetHeader(const TransferRun& run, const TransferFacts& f, const TargetSources& t, int number,
                         const QDate& date, int answerRow)
{
    const TransferRunOptions& o = run.Options;
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.NumDoc = number;
    CurrentDocumentHeader.NumDoc = number;
    h.NomeDoc = DocumentParameters.DocumentTitle;
    h.DGG = h.RgG = h.CpG = std::uint8_t(date.day());
    h.DMM = h.RgM = h.CpM = std::uint8_t(date.month());
    h.DAA = h.RgA = h.CpA = std::uint16_t(date.year());
    if (DocumentParameters.ProposeNumberOnInsert) {
        h.NUM_FATT = number;
        h.ALFN_FATT2 = FormatTwoDigitsPositive(number);
        if (DocumentParameters.AlphanumericNumbering && !IsBlank(DocumentParameters.NumberSuffix))
            h.ALFN_FATT2 += DocumentParameters.NumberSuffix;
    } else {
        h.NUM_FATT = 0;
        h.ALFN_FATT2.clear();
    }
    h.TrasfIncass = false;
    h.StampatoDoc3 = 0;
    h.NotaCreditoOk = false;
    h.IncG = h.IncM = h.IncA = 0;
    h.TipoIncasso.clear();
    h.ImpIncasso = 0;
    h.TipoLavDoc = 0;
    h.NumFaseDoc = 0;
    h.FaseDocFineOk = false;
    h.TrasportoDoc = t.transport;
    h.SPEVARIE = t.expenses;
    h.SPEBOLLI = t.stampDuty;
    h.IVATRASP = t.transportVat;
    h.IVAVARIE = t.expensesVat;
    if (f.returnsPossible) {
        h.TipoDocForn2 = t.lastPosted ? 10 : 11;
        if (WarnOnDeferredInvoicePosting) {
            const bool sales = f.operation == 5;
            if (t.somePosted && t.someUnposted) {
                WarnDeferredInvoice(true, h.DestFattNom1, sales);
                h.TipoDocForn2 = 10;
            } else if (t.someUnposted && run.Parameters.PostStockOnPrint) {
                WarnDeferredInvoice(false, h.DestFattNom1, sales);
                h.TipoDocForn2 = 10;
            }
        }
    } else if (f.operation == 2 || f.operation == 4 || f.operation == 11) {
        h.TipoDocForn2 = 11;
    }
    h.ScaricatoMag = 0;
    for (int q = 0; q < 33; ++q)
        h.DOMANDE3[size_t(q)] = DocumentParameters.ExtraDataQuestion[size_t(q)];
    switch (run.Parameters.ExtraDataMode) {
    case 1: h.RISPOSTE3 = t.keptAnswers; break;
    case 2: h.RISPOSTE3.fill(QString()); break;
    default:
        for (int q = 0; q < 33; ++q)
            h.RISPOSTE3[size_t(q)] = DocumentParameters.ExtraDataDefaultAnswer[size_t(q)];
        if (run.Parameters.ExtraDataMode == 3 && f.archive) {
            f.archive->PElemtr = partyElement(f.archive, h.NOMECLIFATT);
            if (f.archive->PElemtr)
                FillAnswersFromParty(f.archive);
        }
        break;
    }
    if (f.transfer && answerRow > 0)
        h.RISPOSTE3[size_t(answerRow - 1)] = t.reference;
    CurrentDocumentKey.NumDocu = number;
    CurrentDocumentKey.NUMRECTEST = kNoDocumentRecord;
    CurrentDocumentKey.NUMRECDETT3 = kNoDocumentRecord;
    if (o.Grouping && t.destDecided) {
        h.DestMercNom = t.destName;
        h.DestMercInd = t.destAddress;
        h.DestMercCit = t.destTown;
    }
    DetachRowBomLinks(true);
    DuplicateRowBomsOfCopiedDocument();
}

}  // namespace

bool BuildTransferTargets(TransferRun& run)
{
    const TransferRunOptions& o = run.Options;
    const TransferFacts f = TransferFactsOf(run);
    auto anySelected = [&run] {
        for (const TransferCandidate& c : run.Candidates)
            if (c.Selected)
                return true;
        return false;
    };

    while (anySelected()) {
        // 1. The target's accumulators.
        TargetSources t;
        t.reference = run.ReferencePrefix;
        t.mode = run.DefaultReferencesMode;
        FreeDetailRows();

        GatherTargetSources(run, f, t);
        if (t.sources == 0)
            break;

        // 4. The references of the pass.
        if (t.mode == 0) {
            AppendCommentRows(t.reference, true, t.pending);
            appendRows(t.pending);
        }
        const int answerRow = t.mode == 2 && run.Parameters.ReferencesRow >= 1 && run.Parameters.ReferencesRow <= 32
                                  ? run.Parameters.ReferencesRow
                                  : 0;

        // 5. The target's number. The committed quantities the sources' rows move follow the
        // target's save, under its record.
        int committedSign = 0;
        const int committedRole = TransferCommittedRole(f.operation, committedSign);
        std::vector<CommittedQuantityChange> committed;
        if (committedRole != 0)
            committed = PlanCommittedQuantities(committedSign);
        SetTargetContext(run);
        LoadCurrentDocumentParameters();
        const int number = run.LastGenerated + 1;
        run.LastGenerated = number;

        // 6. The number's key.
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        const int lastParty = h.NOMECLIFATT;
        const FILEKEY_TESTFATT2f keptKey = CurrentDocumentKey;
        CurrentDocumentNumber = number;
        ReadDocumentKey(true, false);
        const int storedParty = CurrentDocumentKey.NOMECLIFATT;
        bool isNew = true;
        bool lastPass = false;
        if (o.AddToDocument && storedParty >= 0 && storedParty == lastParty) {
            // The new rows first, then the document's own; its header stays. The new rows get
            // bills of materials of their own, as in a new target, instead of sharing the sources'.
            DetachRowBomLinks(true);
            DuplicateRowBomsOfCopiedDocument();
            DetailRowList added = std::move(CurrentDocumentRows);
            CurrentDocumentRows = DetailRowList();
            ReadDocumentHeader(true, false);
            QString error;
            ReadDocumentDetail(true, true, true, false, error);
            DetailRowList own = std::move(CurrentDocumentRows);
            CurrentDocumentRows = std::move(added);
            appendRows(own);
            isNew = false;
            lastPass = true;
        } else {
            if (o.AddToDocument && storedParty < 0)
                ShowError(QStringLiteral("Documento n.") + QString::number(number)
                          + QStringLiteral(" inesistente, verrà creato un nuovo documento"));
            if (o.AddToDocument && storedParty >= 0)
                ShowError(QStringLiteral("Documento n.") + QString::number(number)
                          + QStringLiteral(" con destinatario diverso, verrà sovrascritto il documento"));
            // A stored document is replaced only when the user agrees.
            if (storedParty >= 0 && !ConfirmTransferOverwrite(number)) {
                FreeDetailRows();
                for (TransferCandidate& c : run.Candidates)
                    c.Selected = false;
                return false;
            }
            CurrentDocumentKey = keptKey;
        }

        // 7. A new target's header is the last source's, changed.
        const QDate date = o.TargetDate.isValid() ? o.TargetDate : QDate(TodayYear, TodayMonth, TodayDay);
        if (isNew)
            FillNewTargetHeader(run, f, t, number, date, answerRow);

        // 8-9.
        if (run.Parameters.MergeEqualArticles && t.mode != 1)
            MergeDocumentRowsByArticle(true, false, GroupArticlesCodeLength);
        RecomputeDocumentTotals();
        SetTargetContext(run);
        CurrentDocumentNumber = number;
        if (o.SamePaymentCode)
            h.COPASC9 = t.payment;

        // 10. The e-invoice flag of a new transferred target.
        if (isNew && f.transfer) {
            const int init = DocumentParameters.ElectronicFlagInit;
            if (init == 1 || init == 3)
                h.FatturaPaOk = true;
            else if (init == 0)
                h.FatturaPaOk = GetElementPredefinedValueTrim(f.archive, partyElement(f.archive, h.NOMECLIFATT), 48)
                                    .startsWith(u'S', Qt::CaseInsensitive);
        }

        // 11-13.
        NoteZeroPriceDocument(run);
        if (isNew && !f.transfer) {
            const QString numberText = GetDocumentNumberText();
            const QString dateText = FormatDateText(h.DGG, h.DMM, h.DAA);
            for (int q = 0; q < 33; ++q) {
                const QString& answer = DocumentParameters.ExtraDataDefaultAnswer[size_t(q)];
                if (!HasGeneralPlaceholder(answer))
                    continue;
                const QString expanded = ExpandGeneralPlaceholders(answer, numberText, dateText);
                if (!IsBlank(expanded))
                    h.RISPOSTE3[size_t(q)] = expanded;
            }
        }
        const bool partial = f.transfer && DeleteMarkedRows(true, false);

        // An invoice made from one delivery note would otherwise have no instalments, and so no
        // due dates when it is posted: they are split from its total here, as its editor would.
        if (f.transfer && IsInvoiceTargetOperation(f.operation) && IsBlank(h.sScadDoc) && !h.BloccaScadOk)
            h.sScadDoc = BuildInstalmentsText(h.DGG, h.DMM, h.DAA, h.COPASC9, h.TOT_FATTURA);

        // 14. The save, which another station may move to the next free number. The record comes
        // first: what a kill leaves is completed or taken back at the next transfer.
        TransferPass pass = plannedPass(TransferSourceKind(f.operation), number);
        pass.marks = t.marked;
        pass.committedRole = committedRole;
        pass.committed = std::move(committed);
        DocumentPostingRecord record;
        bool recorded = false;
        PostingTransaction transaction;
        const bool saved = saveTarget(record, pass, isNew, recorded, transaction);
        WarnCustomerWithoutTaxId(f.checkTaxId);
        const int savedNumber = CurrentDocumentNumber;
        if (saved && savedNumber > run.LastGenerated) {
            if (run.FirstGenerated == run.LastGenerated)
                run.FirstGenerated = savedNumber;
            run.LastGenerated = savedNumber;
        }

        // 15.
        FreeDetailRows();
        if (h.COPASC9 != kNoPaymentTermsCode && t.sources > 1)
            AddToTransferList(run.InstalmentsList);
        if (o.OpenAfterCreation)
            AddToTransferList(run.OpenList);
        // The marks of the sources point to the number the target really took; a target not saved
        // leaves its sources free.
        if (recorded && saved) {
            finishSavedPass(record, pass, savedNumber, transaction);
            SetTargetContext(run);
            CurrentDocumentNumber = savedNumber;
        }

        // 16.
        if (partial && !o.Partial)
            ShowWarning(QStringLiteral("E’ avvenuto un trasferimento parziale del documento"));
        if (lastPass)
            break;
    }
    return true;
}

}  // namespace zel
