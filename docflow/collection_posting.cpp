#include "docflow/collection_posting.h"

#include "accounting/due_date_posting.h"
#include "accounting/record_set_aside.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/posting_locks.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/element_field_updates.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/agent_commission.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_posting.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel {

namespace {

// A key without a header record is a document that is missing or deleted: nothing to collect.
bool ReadStoredDocument(bool withRows)
{
    if (!(withRows ? ReadDocumentWithRecovery() : ReadCurrentDocument()))
        return false;
    if (CurrentDocumentKey.NUMRECTEST < 0 || CurrentDocumentKey.NUMRECTEST >= kNoDocumentRecord) {
        ShowError(QStringLiteral("Nella lettura del documento N.") + QString::number(CurrentDocumentNumber));
        return false;
    }
    return true;
}

CollectionPostingServiceHooks DefaultServices()
{
    CollectionPostingServiceHooks s;
    s.ReadCurrentDocument = [] { return ReadStoredDocument(false); };
    s.ReadDocumentWithRecovery = [] { return ReadStoredDocument(true); };
    s.IsDocumentOwnerSilent = [] { return IsDocumentOwnerSilent(); };
    s.SaveDocumentHeaderAndKey = [] { return SaveDocumentHeaderAndKey(); };
    s.PostJournalRegistration = PostJournalRegistration;
    s.PostStatementOperation = PostNumberedStatementOperation;
    s.AppendDueDate = AppendDueDate;
    s.PostAgentCommission = PostAgentCommission;
    s.MirrorNote = JournalMirrorNote;
    return s;
}

struct CollectionPostingState {
    CollectionPostingServiceHooks services = DefaultServices();
    QStringList RememberedAccount2Amounts;
};

CollectionPostingState collectionPostingState;
StateResetRegistration resetCollectionPosting([] { collectionPostingState = CollectionPostingState(); });

bool IsCollectionSide()
{
    return CurrentDocumentKind == 1;
}

QString BySide(const char* collection, const char* payment)
{
    return QString::fromUtf8(IsCollectionSide() ? collection : payment);
}

int JournalAccountNumber(const QString& name)
{
    return ParseIntegerOrZero(ExtractAccountNumber(FindAccountCodeByName(name)));
}

QString FormatTotal(double amount)
{
    return FormatNumber(DocumentTotalsFormatCode, true, amount);
}

}  // namespace

QStringList& RememberedAccount2Amounts = collectionPostingState.RememberedAccount2Amounts;

CollectionPostingServiceHooks& CollectionPostingServices()
{
    return collectionPostingState.services;
}

void RestoreDefaultCollectionPostingServices()
{
    collectionPostingState.services = DefaultServices();
}

QString QuarterTagOfDate(const QString& dateText)
{
    int day = 0, month = 0, year = 0;
    if (!ParseDateText(dateText, day, month, year))
        return {};
    if (month >= 1 && month <= 3)
        return QStringLiteral("-1T");
    if (month >= 4 && month <= 6)
        return QStringLiteral("-2T");
    if (month >= 7 && month <= 9)
        return QStringLiteral("-3T");
    return QStringLiteral("-4T");
}

QString CollectionTypeSuffix(const QString& typeText)
{
    const QString type = typeText.trimmed();
    if (type.isEmpty())
        return {};
    return QStringLiteral("  (") + type + QStringLiteral(") ");
}

namespace {

// What a collection run writes, planned in full before the first write: the journal lines in the
// record's own list, then the other steps in the order they are taken, each document's header last.
enum CollectionStepKind : qint32 {
    kStepStatement = 1,
    kStepDueDate = 2,
    kStepCommission = 3,
    kStepPartyField = 4,
    kStepHeader = 5,
};

struct CollectionStep {
    qint32 kind = 0;
    qint32 number = 0;  // the document the step belongs to
    // Statement, commission and party field: the party archive and the party's code.
    bool suppliers = false;
    qint32 party = -1;
    qint32 day = 0, month = 0, year = 0, documentYear = 0, documentNumber = 0, book = 0;
    QString description, reference, type;  // type: the due date's type, the party field's value
    double dare = 0, avere = 0, amount = 0;
    // Commission: the agent (else the sub-agent), its texts and factor.
    bool agent = false;
    QString prefix, suffix;
    double factor = 0;
    qint32 role = 0;  // party field
    // Header: the collection fields as saved.
    qint32 incG = 0, incM = 0, incA = 0;
    QString collectionType;
    double collected = 0;
    bool full = false;
    qint32 cashVat = 0;
    // A plan of an older record: the statement operations or due dates counted before the step's
    // write; -1 not begun (a plan of now records the step's own number or place instead).
    qint32 before = -1;
    bool done = false;
    // Statement and commission: the progressive number of the operation, taken before its write.
    qint32 statementNumber = 0;
    // Due date: its place in the book, recorded before its write.
    DueDatePlacement placement;
    // Commission: what it posted in this run (not recorded), for the caller's message.
    QString posted;
};

struct CollectionPlan {
    bool collection = true;  // the side: "Incasso" or "Pagamento"
    qint32 kind = 0, documentYear = 0, series = 0;
    QString logText;  // the log line's text
    QString subject;  // what the messages name
    std::vector<DocumentPostingRecord::JournalLine> journal;
    std::vector<CollectionStep> steps;
};

// 1 counted the statement operations and due dates alike before their writes.
constexpr quint32 kPlanVersion = 2;

QByteArray encodePlan(const CollectionPlan& p)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kPlanVersion << p.collection << p.kind << p.documentYear << p.series << p.logText << p.subject
        << quint32(p.steps.size());
    for (const CollectionStep& t : p.steps)
        out << t.kind << t.number << t.suppliers << t.party << t.day << t.month << t.year << t.documentYear
            << t.documentNumber << t.book << t.description << t.reference << t.type << t.dare << t.avere << t.amount
            << t.agent << t.prefix << t.suffix << t.factor << t.role << t.incG << t.incM << t.incA
            << t.collectionType << t.collected << t.full << t.cashVat << t.before << t.done << t.statementNumber
            << PathForRecord(t.placement.bookPath) << t.placement.offset << t.placement.bytes;
    return bytes;
}

bool decodePlan(const QByteArray& bytes, CollectionPlan& p)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0, count = 0;
    in >> version >> p.collection >> p.kind >> p.documentYear >> p.series >> p.logText >> p.subject >> count;
    if (in.status() != QDataStream::Ok || version < 1 || version > kPlanVersion || count > 100000)
        return false;
    p.steps.resize(count);
    for (CollectionStep& t : p.steps) {
        in >> t.kind >> t.number >> t.suppliers >> t.party >> t.day >> t.month >> t.year >> t.documentYear
            >> t.documentNumber >> t.book >> t.description >> t.reference >> t.type >> t.dare >> t.avere >> t.amount
            >> t.agent >> t.prefix >> t.suffix >> t.factor >> t.role >> t.incG >> t.incM >> t.incA
            >> t.collectionType >> t.collected >> t.full >> t.cashVat >> t.before >> t.done;
        if (version >= 2) {
            QString stored;
            in >> t.statementNumber >> stored >> t.placement.offset >> t.placement.bytes;
            t.placement.otherFolder = !PathFromRecord(stored, t.placement.bookPath);
        }
    }
    return in.status() == QDataStream::Ok;
}

RecArchivio* partyArchive(bool suppliers)
{
    return (suppliers ? SuppliersArchive : CustomersArchive).get();
}

ELEM* partyOf(const CollectionStep& t)
{
    RecArchivio* archive = partyArchive(t.suppliers);
    return archive && t.party >= 0 ? FindElementByCode(archive->PE(), t.party) : nullptr;
}

// One document of the run, planned: what it would post is added to the plan, nothing is written.
void planDocumentCollection(const CollectionPostingInput& input, CollectionPostingRun& run, int number,
                            bool postJournal, bool separateLines, bool isLast, CollectionPlan& plan)
{
    CollectionPostingServiceHooks& services = CollectionPostingServices();
    if (!separateLines)
        isLast = false;
    if (number < 1) {
        ShowError(QStringLiteral("Numero documento errato ") + FormatIntegerBlankZero(number));
        return;
    }

    QString reference = TrimLeadingDash(input.documentNumberField);
    CurrentDocumentNumber = number;
    const bool read = input.IsCommissionEffective() ? services.ReadDocumentWithRecovery()
                                                    : services.ReadCurrentDocument();
    if (!read || !services.IsDocumentOwnerSilent())
        return;

    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const bool collection = IsCollectionSide();
    const auto save = [&] {
        CollectionStep t;
        t.kind = kStepHeader;
        t.number = number;
        t.incG = h.IncG;
        t.incM = h.IncM;
        t.incA = h.IncA;
        t.collectionType = h.TipoIncasso;
        t.collected = h.ImpIncasso;
        t.full = h.TrasfIncass;
        t.cashVat = h.TpIvaPerCassa;
        plan.steps.push_back(t);
    };

    if (input.editMode && input.cancelRequest) {
        h.IncG = h.IncM = h.IncA = 0;
        h.TipoIncasso.clear();
        h.ImpIncasso = 0;
        h.TrasfIncass = false;
        save();
        return;
    }

    const double sign = h.NotaCreditoOk ? -1.0 : 1.0;
    h.IncG = static_cast<std::uint16_t>(input.day);
    h.IncM = static_cast<std::uint16_t>(input.month);
    h.IncA = static_cast<std::uint16_t>(input.year);

    const double remainingAtStart = run.remaining;
    const double due = sign * h.TOT_FATTURA - h.ImpIncasso;
    double docPaid = 0;
    if (input.multiple) {
        if (separateLines || input.differentParties) {
            run.documentDateText = FormatDateText(h.DGG, h.DMM, h.DAA);
            reference = GetDocumentNumberText();
        }
        if (run.remaining + GetFormatCodeTolerance(DocumentTotalsFormatCode) >= due) {
            docPaid = due;
            h.TrasfIncass = true;
            run.remaining -= due;
        } else {
            docPaid = run.remaining;
            h.TrasfIncass = false;
            run.remaining = 0;
        }
    } else {
        docPaid = run.remaining;
        h.TrasfIncass = input.fullPayment;
    }
    const QString state = h.TrasfIncass ? QStringLiteral("a saldo") : QStringLiteral("in acconto");

    if (input.editMode)
        h.ImpIncasso = docPaid;
    else
        h.ImpIncasso += docPaid;
    h.TipoIncasso = input.typeText;

    if ((!postJournal && !input.differentParties) || input.editMode) {
        save();
        return;
    }

    const int account1No = JournalAccountNumber(input.account1Name);
    const int account2No = JournalAccountNumber(input.account2Name);
    const QString sideAbbrev = BySide("Inc.", "Pag.");
    const QString partyLabel = BySide("Cl", "For") + QStringLiteral(": ") + h.DestFattNom1;
    const QString& dateText = run.documentDateText;
    QString cashNote;

    if (postJournal && input.updateJournal) {
        const double amount1 = ParseNumberOrWarn(input.account1AmountText, DocumentTotalsFormatCode);
        const double amount2 = input.account2Checked
                                   ? ParseNumberOrWarn(input.account2AmountText, DocumentTotalsFormatCode)
                                   : 0.0;
        const QString head = sideAbbrev + u' ' + partyLabel;
        QString line = sideAbbrev + QStringLiteral(" F ") + reference + QStringLiteral(" del ") + dateText
                       + QuarterTagOfDate(dateText) + u' ' + state + QStringLiteral(" - ") + partyLabel;
        if (separateLines)
            line += u' ' + GetEuroCurrencyName() + u' ' + FormatTotal(docPaid);
        const QString typeSuffix = CollectionTypeSuffix(input.typeText);
        const QString headWithType = head + typeSuffix;
        const QString totalText = input.partyLabel + QStringLiteral(" ------------> TOTALE ") + typeSuffix;
        if (!separateLines)
            line += typeSuffix;

        const auto post = [&](bool warnZero, bool automatic, double amount, const QString& accountText,
                              const QString& annotation, const QString& code, int accountNumber, QString& note) {
            DocumentPostingRecord::JournalLine line;
            line.day = h.IncG;
            line.month = h.IncM;
            line.year = h.IncA;
            line.code = code;
            line.description = annotation;
            line.account = accountText;
            line.accountNumber = accountNumber;
            line.amount = amount;
            line.payment = automatic;
            line.income = collection;
            line.warnZero = warnZero;
            plan.journal.push_back(line);
            note = services.MirrorNote(JournalRequestOf(line, collection, warnZero));
        };
        QString unused;

        post(!separateLines, true, separateLines ? 0.0 : amount1, input.account1Name, line, input.account1Code,
             account1No, cashNote);

        if (CashAccountingVat && h.TpIvaPerCassa == 1) {
            // The share of this document's own payment, so that each document of a list and each
            // part of a split collection registers its own VAT, of the document's sign.
            const double ratio = DivideOrZero(std::fabs(h.TOT_FATTURA), std::fabs(docPaid));
            const double vat = ratio < 1 ? sign * h.TOT_IMPOSTA * ratio : sign * h.TOT_IMPOSTA;
            const QString vatCode = collection ? SalesVatMovementCode : PurchaseVatMovementCode;
            post(false, false, vat, QString(), line + QStringLiteral("***IVA***"), vatCode, VatAccount, unused);
            if (h.SplitPaymentOk)
                post(false, false, -vat, QString(), QStringLiteral("Split Payment -> ") + line + QStringLiteral("***IVA***"),
                     vatCode, VatAccount, unused);
            // Once the payments cover the document, its VAT is registered in full.
            if (ratio >= 1 || sign * h.ImpIncasso + GetFormatCodeTolerance(DocumentTotalsFormatCode) >= h.TOT_FATTURA)
                h.TpIvaPerCassa = 2;
        }

        if (separateLines && isLast)
            post(true, true, amount1, input.account1Name, totalText, input.account1Code, account1No, unused);

        if (input.account2Checked) {
            const QString code1 = input.account1Code.trimmed();
            const QString code2 = input.account2Code.trimmed();
            const bool sameDirection = !code1.isEmpty() && !code2.isEmpty() && code1.at(0) == code2.at(0)
                                       && IsZero(h.ImpIncasso - (amount1 + amount2));
            if (!(separateLines && input.account1Name == input.account2Name))
                post(!separateLines, sameDirection, separateLines ? 0.0 : amount2, input.account2Name, line,
                     input.account2Code, account2No, unused);
            if (separateLines && isLast)
                post(true, sameDirection, amount2, input.account2Name, headWithType, input.account2Code, account2No,
                     unused);
        }
    }

    if (input.IsCommissionEffective()) {
        const double share = DivideOrZero(sign * h.TOT_FATTURA, docPaid);
        for (const bool agent : {false, true}) {
            CollectionStep t;
            t.kind = kStepCommission;
            t.number = number;
            t.agent = agent;
            t.day = h.IncG;
            t.month = h.IncM;
            t.year = h.IncA;
            t.prefix = input.partyLabel;
            t.reference = input.documentNumberField;
            t.suffix = input.typeText;
            t.factor = share;
            plan.steps.push_back(t);
        }
    }

    if (input.updateStatement) {
        const int detail = input.EffectiveStatementDetail();
        double avere = 0, dare = 0;
        const auto setAmounts = [&](double amount) {
            avere = collection ? amount : 0.0;
            dare = collection ? 0.0 : amount;
        };
        setAmounts(input.differentParties ? due : remainingAtStart);
        QString description = sideAbbrev + QStringLiteral(" doc. ") + reference + QStringLiteral(" del ") + dateText
                              + u' ' + state;
        if (separateLines) {
            if (detail == kStatementDetailTotal)
                description += u' ' + GetEuroCurrencyName() + u' ' + FormatTotal(docPaid);
        } else {
            description += u' ' + h.TipoIncasso + u' ' + cashNote;
        }

        RecArchivio* archive = partyArchive(!collection);
        ELEM* party = archive ? FindElementByCode(archive->PE(), h.NOMECLIFATT) : nullptr;
        if (archive) {
            archive->PElemtr = party;
            const int role = archive->DAT.NcIncPag;
            const int field = role > 0 ? GetPredefinedFieldNumber(archive, role) : 0;
            if (party && field > 0 && IsIndexInRange(field, archive->Arita)
                && IsBlank(GetElementFieldValue(archive, party, field))) {
                CollectionStep t;
                t.kind = kStepPartyField;
                t.number = number;
                t.suppliers = !collection;
                t.party = h.NOMECLIFATT;
                t.role = role;
                t.type = input.lastTypeText;
                plan.steps.push_back(t);
            }
        }
        const auto postStatement = [&](const QString& text, const QString& ref) {
            CollectionStep t;
            t.kind = kStepStatement;
            t.number = number;
            t.suppliers = !collection;
            t.party = archive ? h.NOMECLIFATT : -1;
            t.day = h.IncG;
            t.month = h.IncM;
            t.year = h.IncA;
            t.documentYear = CurrentDocumentYear;
            t.description = text;
            t.reference = ref;
            t.dare = dare;
            t.avere = avere;
            t.documentNumber = CurrentDocumentNumber;
            t.book = GetCurrentSeriesIndex();
            plan.steps.push_back(t);
        };

        if (!input.differentParties) {
            if (detail == kStatementDetailPerDocument) {
                setAmounts(docPaid);
                run.distributed += docPaid;
            } else if (separateLines) {
                avere = dare = 0;
            }
        }
        const QString arrow = input.IsArrowEffective() ? QStringLiteral("---> ") : QString();
        const QString prefix = separateLines ? QString() : arrow;
        postStatement(prefix + description, reference);

        const int withholdingBook = DocumentParameters.WithholdingDueDateBook;
        if (DocumentParameters.WithholdingEnabled && DocumentParameters.WithholdingDueDates && withholdingBook > 0
            && IsNonZero(h.TotaleRitAcc)) {
            int month = h.IncM + 1;
            int year = h.IncA;
            if (month > 12) {
                month = 1;
                ++year;
            }
            const QString text = QStringLiteral("Il ") + FormatDateText(h.IncG, h.IncM, h.IncA) + u' ' + sideAbbrev
                                 + u' ' + partyLabel + QStringLiteral(" - F ") + PadSingleDigitWithZero(reference)
                                 + QStringLiteral(" del ") + dateText + u' ' + GetEuroCurrencyName() + u' '
                                 + FormatTotal(docPaid) + u' ' + state;
            CollectionStep t;
            t.kind = kStepDueDate;
            t.number = number;
            t.book = withholdingBook;
            t.day = 15;
            t.month = month;
            t.year = year;
            t.description = text;
            t.type = QStringLiteral("RA.") + reference;
            t.amount = h.TotaleRitAcc;
            t.placement = PlanDueDatePlacement(t.book, t.day, t.month, t.year, t.description, t.type, t.amount);
            plan.steps.push_back(t);
        }

        if (separateLines && isLast && !input.differentParties) {
            const double total = ParseNumberOrWarn(input.amountText, DocumentTotalsFormatCode);
            QString totText;
            if (detail == kStatementDetailPerDocument) {
                totText = QStringLiteral(" Tot. ") + GetEuroCurrencyName() + u' ' + input.amountText;
                setAmounts(total - run.distributed);
            } else {
                setAmounts(total);
            }
            postStatement(arrow + h.TipoIncasso + u' ' + cashNote + totText, TrimLeadingDash(input.documentNumberField));
        }
    }

    save();
}

// Areas of a collection's record beyond its journal lines: the other steps, the log written.
constexpr int kCollectionSteps = 0x100;
constexpr int kCollectionLogged = 0x200;

// The end of the withholding due dates' places that the collections of other stations recorded in
// the book and have not finished (their records are beside this station's): a place of theirs whose
// write a power cut took back is never given to this station's due date, which may be byte for byte
// alike (two collections on account of one invoice, on one day, for one amount).
qint64 otherStationsDueDatePlacesEnd(const QString& bookPath)
{
    const QFileInfo own(CollectionRecordPath());
    const QDir folder = own.absoluteDir();
    const QString book = QDir::cleanPath(QFileInfo(bookPath).absoluteFilePath());
    qint64 end = 0;
    for (const QString& name : folder.entryList({QStringLiteral("IncPag??.PsC")}, QDir::Files)) {
        if (name.compare(own.fileName(), Qt::CaseInsensitive) == 0)
            continue;
        const DocumentPostingRecord record = ReadDocumentPostingRecord(folder.filePath(name));
        CollectionPlan plan;
        if (record.payload.isEmpty() || !decodePlan(record.payload, plan))
            continue;
        for (const CollectionStep& t : plan.steps) {
            const DueDatePlacement& p = t.placement;
            if (t.kind == kStepDueDate && p.offset >= 0 && !p.otherFolder
                && QDir::cleanPath(QFileInfo(p.bookPath).absoluteFilePath()).compare(book, Qt::CaseInsensitive) == 0)
                end = std::max(end, p.offset + qint64(p.bytes.size()));
        }
    }
    return end;
}

// A step of an older plan, counted before its write and found grown since: written before a kill.
bool countedWritten(const CollectionStep& t, const std::function<int()>& count)
{
    return t.before >= 0 && t.statementNumber <= 0 && t.placement.offset < 0 && count() > t.before;
}

// The record's state saved, and flushed with what the transaction wrote so far, before a write that
// a rerun recognises by what the state holds (a number, a place).
using RecordStep = std::function<bool()>;

void runStep(CollectionStep& t, const RecordStep& record, PostingTransaction& transaction)
{
    CollectionPostingServiceHooks& services = CollectionPostingServices();
    switch (t.kind) {
    case kStepStatement: {
        RecArchivio* archive = partyArchive(t.suppliers);
        ELEM* party = partyOf(t);
        if (archive)
            archive->PElemtr = party;
        const bool posted = countedWritten(t,
                                           [&] {
                                               return CountDocumentStatementOperations(archive, party, t.documentNumber,
                                                                                       t.documentYear, t.book);
                                           })
                            || PostRecordedStatementOperation(archive, party, t.day, t.month, t.year, t.documentYear,
                                                              t.description, t.reference, t.dare, t.avere,
                                                              t.documentNumber, t.book, t.statementNumber, record,
                                                              transaction);
        // A party gone meanwhile has no statement to post to: the service says so.
        t.done = posted || !party;
        break;
    }
    case kStepDueDate: {
        if (countedWritten(t, [&] { return CountDueDates(t.book, t.description, t.type); })) {
            t.done = true;
            break;
        }
        // A stand-in of the tests writes no book: it is called once.
        using Append = decltype(&AppendDueDate);
        if (const Append* append = services.AppendDueDate.target<Append>(); !append || *append != &AppendDueDate) {
            t.done = services.AppendDueDate(t.book, t.day, t.month, t.year, t.description, t.type, t.amount, false, 0);
            break;
        }
        t.done = AppendPlacedDueDate(t.book, t.day, t.month, t.year, t.description, t.type, t.amount, t.placement,
                                     record, transaction, otherStationsDueDatePlacesEnd)
                 != PlacedDueDateOutcome::Failed;
        break;
    }
    case kStepCommission: {
        CurrentDocumentNumber = t.number;
        if (!services.ReadDocumentWithRecovery())
            break;
        // The commission goes to the agent's statement with the number the step took.
        bool written = true;
        const auto post = [&](RecArchivio* archive, ELEM* agent, int day, int month, int year, int documentYear,
                              const QString& description, const QString& reference, double dare, double avere,
                              int documentNumber, int book) {
            written = countedWritten(t,
                                     [&] {
                                         return CountDocumentStatementOperations(archive, agent, documentNumber,
                                                                                 documentYear, book);
                                     })
                      || PostRecordedStatementOperation(archive, agent, day, month, year, documentYear, description,
                                                        reference, dare, avere, documentNumber, book, t.statementNumber,
                                                        record, transaction);
            return written;
        };
        services.PostAgentCommission(t.agent, t.day, t.month, t.prefix, t.reference, t.suffix, t.year, t.factor, post);
        t.posted = written ? AgentCommissionResultText : QString();
        t.done = written;
        break;
    }
    case kStepPartyField: {
        RecArchivio* archive = partyArchive(t.suppliers);
        ELEM* party = partyOf(t);
        const int field = archive && t.role > 0 ? GetPredefinedFieldNumber(archive, t.role) : 0;
        if (party && field > 0 && IsIndexInRange(field, archive->Arita)
            && IsBlank(GetElementFieldValue(archive, party, field)))
            SetElementFieldAndSave(archive, party, t.role, t.type);
        t.done = true;
        break;
    }
    case kStepHeader: {
        CurrentDocumentNumber = t.number;
        if (!services.ReadCurrentDocument())
            break;
        // The fields as planned: saving them again changes nothing.
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.IncG = static_cast<std::uint16_t>(t.incG);
        h.IncM = static_cast<std::uint16_t>(t.incM);
        h.IncA = static_cast<std::uint16_t>(t.incA);
        h.TipoIncasso = t.collectionType;
        h.ImpIncasso = t.collected;
        h.TrasfIncass = t.full;
        h.TpIvaPerCassa = static_cast<std::uint8_t>(t.cashVat);
        // Written in place: flushed with the transaction before the record goes.
        for (const QString& path : CurrentDocumentSetFiles())
            transaction.Replaced(path);
        t.done = services.SaveDocumentHeaderAndKey();
        break;
    }
    default:
        t.done = true;
        break;
    }
}

// Whether a rerun runs a step marked done again: a power cut may keep its mark and take back what it
// wrote. A statement or commission line is looked for by its number and a due date at its place, and
// a header or party field saved again changes nothing; a step of an older plan, counted, is trusted.
bool rerunWhenMarked(const CollectionStep& t)
{
    switch (t.kind) {
    case kStepStatement:
    case kStepCommission: return t.statementNumber > 0;
    case kStepDueDate: return t.placement.offset >= 0;
    case kStepHeader:
    case kStepPartyField: return true;
    default: return false;
    }
}

// Whether the journal and the due-date books are the program's own: a stand-in of the tests posts
// one line at a time and places nothing.
bool ownJournal()
{
    using Single = decltype(&PostJournalRegistration);
    const Single* single = CollectionPostingServices().PostJournalRegistration.target<Single>();
    return single && *single == &PostJournalRegistration;
}

bool ownDueDates()
{
    using Append = decltype(&AppendDueDate);
    const Append* append = CollectionPostingServices().AppendDueDate.target<Append>();
    return append && *append == &AppendDueDate;
}

// Posts what the record still misses: each step in its order, the journal lines, the log once.
// True when all of it is written; the record is removed then. The record reached the disk with every
// number and place the steps and the journal's rows take: its later states are written in place and
// flushed once, with everything written, before the record goes. A state a power cut takes back
// leaves steps and rows that a rerun finds written by their numbers and places.
bool continueCollection(DocumentPostingRecord& record, CollectionPlan& plan, int firstJournalNumber)
{
    const QString path = CollectionRecordPath();
    const bool placedJournal = JournalPlacedWithRecord(record);
    bool whole = placedJournal || PostRecordedJournalLines(path, record);
    PostingTransaction transaction;
    // A record a kill left may not be on disk yet: it goes with the first flush.
    transaction.NoteRecord(path, true);
    const auto save = [&] {
        record.payload = encodePlan(plan);
        return SaveDocumentPostingRecordState(path, record, transaction);
    };
    const RecordStep recordStep = [&] { return save() && transaction.Flush(); };
    bool stepsDone = true;
    for (CollectionStep& t : plan.steps) {
        const bool marked = t.done;
        if (marked && !rerunWhenMarked(t))
            continue;
        runStep(t, recordStep, transaction);
        if (t.done != marked)
            save();
        stepsDone = stepsDone && t.done;
    }
    if (stepsDone != ((record.done & kCollectionSteps) != 0)) {
        record.done ^= kCollectionSteps;
        save();
    }
    // The rows last: their end flush takes the steps' writes to the disk as well.
    if (placedJournal) {
        whole = WritePlacedJournalLines(record, transaction, save);
        save();
    }
    whole = whole && stepsDone;
    if (!transaction.Finish())
        return false;
    if ((record.done & kCollectionLogged) == 0) {
        LogSessionEvent(2, plan.logText + FormatPostedJournalRange(firstJournalNumber), 44);
        record.done |= kCollectionLogged;
        save();
    }
    if (whole)
        DeleteFileIfExists(path);
    return whole;
}

}  // namespace

int NextStoredJournalNumber()
{
    if (AccountingServices().LoadNumProgrPNota)
        AccountingServices().LoadNumProgrPNota(false);
    return NextJournalProgressive;
}

bool PostRecordedStatementOperation(RecArchivio* archive, ELEM* party, int day, int month, int year,
                                    int documentYear, const QString& description, const QString& reference,
                                    double dare, double avere, int documentNumber, int book, qint32& progressive,
                                    const std::function<bool()>& record, PostingTransaction& transaction)
{
    // A number that went to another operation is replaced once; a second one is not looked for.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (progressive <= 0) {
            progressive = TakeNextProgressiveNumbers(false, 1, &transaction);
            // The number reaches the disk in the record before the operation that carries it.
            if (progressive <= 0 || !record()) {
                progressive = std::max(progressive, 0);
                return false;
            }
        }
        const NumberedOperationOutcome outcome = CollectionPostingServices().PostStatementOperation(
            archive, party, day, month, year, documentYear, description, reference, dare, avere, documentNumber, book,
            progressive, &transaction);
        switch (outcome) {
        case NumberedOperationOutcome::Written:
        case NumberedOperationOutcome::Found:
            // Found: written by a run a kill cut short, perhaps not on disk yet.
            for (const QString& path : StatementArchiveFiles(archive))
                transaction.Replaced(path);
            return true;
        case NumberedOperationOutcome::NumberTaken: progressive = 0; break;
        case NumberedOperationOutcome::Failed: return false;
        }
    }
    return false;
}

QString CollectionRecordPath()
{
    return StationPostingRecordPath(QStringLiteral("IncPag"));
}

bool PostRecordedJournalLines(const QString& recordPath, DocumentPostingRecord& record)
{
    if ((record.intended & kPostedJournal) == 0)
        return true;
    RecordedPostingSteps steps;
    steps.journalLines = [] { return std::vector<DocumentPostingRecord::JournalLine>(); };
    steps.journal = [](std::vector<DocumentPostingRecord::JournalLine*>& lines) {
        CollectionPostingServiceHooks& services = CollectionPostingServices();
        using Single = decltype(&PostJournalRegistration);
        if (const Single* single = services.PostJournalRegistration.target<Single>();
            single && *single == &PostJournalRegistration) {
            // The journal's own: the lines placed together, their places recorded before the write.
            std::vector<JournalRegistrationRequest> requests;
            for (const DocumentPostingRecord::JournalLine* line : lines) {
                requests.push_back(JournalRequestOf(*line, line->income, line->warnZero));
                requests.back().placing = line->placing;
            }
            PostJournalRegistrations(requests);
            for (std::size_t i = 0; i < lines.size(); ++i)
                lines[i]->done = requests[i].written;
            return;
        }
        for (DocumentPostingRecord::JournalLine* line : lines) {
            const qsizetype failedBefore = FailedJournalAccounts.size();
            QString note;
            services.PostJournalRegistration(line->day, line->month, line->year, line->accountNumber, line->code,
                                             line->description, line->account, line->amount, line->payment,
                                             line->income, line->omitNote, line->warnZero, note);
            line->done = FailedJournalAccounts.size() == failedBefore;
        }
    };
    return (RunRecordedPosting(recordPath, QString(), record, kPostedJournal, steps) & kPostedJournal) != 0;
}

namespace {

// What a collection writes to, taken before it is recorded or completed: the journal's sheets and
// totals, the parties' statements, the due-date books.
void addCollectionLocks(PostingLocks& locks, const DocumentPostingRecord& record, const CollectionPlan& plan)
{
    if (!record.journal.empty() && ownJournal())
        locks.AddJournalLines(record.journal);
    for (const CollectionStep& t : plan.steps) {
        if (t.kind == kStepStatement) {
            const RecArchivio* archive = partyArchive(t.suppliers);
            if (const ELEM* party = partyOf(t); archive && party)
                locks.Add(StatementPostingLockName(archive, party), QStringLiteral("L'Archivio Estratti Conto"));
        } else if (t.kind == kStepDueDate && ownDueDates()) {
            locks.Add(DocumentDueDateBookPath(false, t.book), QStringLiteral("L'Archivio Scadenze"));
        }
    }
}

}  // namespace

void ReportInterruptedPosting(const QString& subject, bool whole, int firstJournalNumber)
{
    if (!whole) {
        QString text = subject + QStringLiteral(", rimasto interrotto, non è stato completato");
        if (!FailedJournalAccounts.isEmpty())
            text += QStringLiteral(" [conti:") + FailedJournalAccounts + u']';
        ShowError(text + QStringLiteral(". Riprovare"));
        return;
    }
    ReportPostingCompleted(subject + QStringLiteral(", rimasto interrotto, è stato completato"));
    ReportPostedJournalEntries(firstJournalNumber);
}

bool CompleteInterruptedCollection()
{
    // A record naming a book outside this data folder is put aside once, the user told: completed
    // nowhere, it stops no later collection.
    {
        DocumentPostingRecord record;
        CollectionPlan recorded;
        // A damaged record that could not be put aside is told and stops the collection below.
        if (ReadPostingUnderWay(CollectionRecordPath(), record,
                                [&recorded](const QByteArray& payload) { return decodePlan(payload, recorded); })
                .toComplete()) {
            for (const CollectionStep& t : recorded.steps)
                if (t.placement.otherFolder
                    && SetAsideRecordOfAnotherFolder(
                        CollectionRecordPath(),
                        t.placement.bookPath.isEmpty() ? QStringLiteral("?") : t.placement.bookPath,
                        recorded.subject.trimmed().isEmpty() ? PostingHeldByRecord(record)
                                                             : u'"' + recorded.subject.simplified() + u'"'))
                    return true;
        }
    }
    CollectionPlan plan;
    int first = 0;
    // Everything it writes to is taken first: a busy one is asked about holding nothing but the
    // record, which stays for the next opening when the user gives up.
    PostingLocks locks;
    RecordedRunCompletion completion;
    completion.what = QStringLiteral("l'incasso o il pagamento");
    completion.decode = [&plan](const QByteArray& payload) { return decodePlan(payload, plan); };
    completion.complete = [&](DocumentPostingRecord& record) {
        // The documents are read in the kind, year and series of the run.
        const DocumentContextScope context(plan.kind, plan.documentYear, plan.series);
        first = NextStoredJournalNumber();
        FailedJournalAccounts.clear();
        // A power cut may have kept the record and taken back the count saved with it: no other
        // operation may take the numbers of its lines.
        int highest = 0;
        for (const CollectionStep& t : plan.steps)
            highest = std::max(highest, int(t.statementNumber));
        if (!KeepStatementCounterPast(highest))
            return false;
        addCollectionLocks(locks, record, plan);
        if (!locks.Take())
            return false;
        const bool whole = continueCollection(record, plan, first);
        locks.Release();
        return whole;
    };
    completion.report = [&](bool whole) {
        if (whole || !locks.TellGivenUp(plan.subject + QStringLiteral(", rimasto interrotto, non è stato completato del tutto"),
                                        QStringLiteral("Riprovare")))
            ReportInterruptedPosting(plan.subject, whole, first);
    };
    // Every step marked is looked at again: a power cut may have kept its mark and taken back its write.
    completion.rerunMarked = true;
    return CompleteRecordedRun(CollectionRecordPath(), completion) != RecordedRunState::Failed;
}

void RunCollectionPosting(const CollectionPostingInput& input)
{
    // A collection left unfinished is completed first: the record holds one run.
    if (!CompleteInterruptedCollection())
        return;
    const int firstJournalNumber = NextStoredJournalNumber();
    CollectionPostingRun run;
    run.remaining = ParseNumberOrWarn(input.amountText, DocumentTotalsFormatCode);
    run.documentDateText = input.documentDateText;

    // Every document is planned before the first write, from the headers as they are stored.
    CollectionPlan plan;
    plan.collection = IsCollectionSide();
    plan.kind = CurrentDocumentKind;
    plan.documentYear = CurrentDocumentYear;
    plan.series = GetCurrentSeriesIndex();
    QString logText;
    if (input.multiple) {
        QString list = input.reference;
        bool first = true;
        while (!IsBlank(list)) {
            QString numberText, rest;
            ApplyDocumentReferenceText(list, numberText, rest);
            list = rest;
            const int number = ParseIntegerOrZero(numberText);
            if (input.IsGroupingEffective())
                planDocumentCollection(input, run, number, first, false, false, plan);
            else
                planDocumentCollection(input, run, number, true, true, IsBlank(list), plan);
            first = false;
        }
        logText = QStringLiteral(" Multiplo -> doc. N. ") + input.reference;
    } else {
        planDocumentCollection(input, run, ParseIntegerOrZero(input.reference), true, false, false, plan);
        logText = QStringLiteral(" -> doc. N. ");
    }
    plan.logText = BySide("Incasso", "Pagamento") + logText + input.documentNumberField + QStringLiteral(" di ")
                   + input.documentLabelCaption + u' ' + input.amountText + FormatDocumentLinkTag();
    plan.subject = BySide("L'incasso", "Il pagamento") + QStringLiteral(" doc. N. ") + input.documentNumberField
                   + QStringLiteral(" di ") + input.documentLabelCaption + u' ' + input.amountText;

    DocumentPostingRecord record;
    record.journal = std::move(plan.journal);
    plan.journal.clear();
    record.intended = (record.journal.empty() ? 0 : kPostedJournal) | kCollectionSteps | kCollectionLogged;
    // The statement's operations take their numbers now, in one take, and the record holds them
    // before any is written: a rerun knows each of its own by its number. A number not had now is
    // taken when its operation is posted.
    int numbered = 0;
    for (const CollectionStep& t : plan.steps)
        numbered += t.kind == kStepStatement || t.kind == kStepCommission ? 1 : 0;
    // The journal's sheets and totals, the parties' statements and the due-date books are taken
    // before anything is numbered or recorded: one another station holds is asked about holding
    // nothing, and a refusal leaves no record and takes no number.
    PostingLocks locks;
    addCollectionLocks(locks, record, plan);
    if (!record.journal.empty() && ownJournal())
        locks.NeedJournalNumbers(int(record.journal.size()));
    if (!locks.Take()) {
        if (!locks.TellGivenUp(plan.subject + QStringLiteral(" non è stato registrato"),
                               QStringLiteral("Registrarlo di nuovo")))
            ShowPostingNotRegistered(plan.subject);
        return;
    }
    PostingTransaction transaction;
    if (int next = numbered > 0 ? TakeNextProgressiveNumbers(false, numbered, &transaction) : 0; next > 0)
        for (CollectionStep& t : plan.steps)
            if (t.kind == kStepStatement || t.kind == kStepCommission)
                t.statementNumber = next++;
    // The journal lines take their numbers and places on their sheets, and the due dates their
    // places at their books' ends, all recorded before the record's one flush: after it every write
    // of the run has its place on disk, and the run waits for the disk once more, at its end. A
    // place not had now is taken at its write. The journal's placing may ask about a busy sheet: it
    // comes first, while no book is held; the books stay held until the record holds their places.
    if (!record.journal.empty() && ownJournal()) {
        std::vector<JournalRegistrationRequest> requests;
        for (const DocumentPostingRecord::JournalLine& line : record.journal)
            requests.push_back(JournalRequestOf(line, line.income, line.warnZero));
        if (!PlaceJournalLinesOrGiveUp(record, requests, transaction, locks, plan.subject))
            return;
    }
    DueDateBookHolds dueDateBooks;
    if (ownDueDates()) {
        std::vector<DueDatePlacement*> places;
        for (CollectionStep& t : plan.steps)
            if (t.kind == kStepDueDate)
                places.push_back(&t.placement);
        PlaceDueDates(places, transaction, dueDateBooks, otherStationsDueDatePlacesEnd);
    }
    record.payload = encodePlan(plan);
    const bool recorded = transaction.WriteRecordFirst(CollectionRecordPath(), EncodeDocumentPostingRecord(record));
    dueDateBooks.clear();
    if (!recorded) {
        GiveUpUnrecordedPosting(CollectionRecordPath(), locks, plan.subject);
        return;
    }
    const bool whole = continueCollection(record, plan, firstJournalNumber);
    locks.Release();
    ReportPostedJournalEntries(firstJournalNumber);
    if (!whole)
        ShowError(QStringLiteral("§§§ Nell'aggiornamento: ") + plan.subject
                  + QStringLiteral(" non è stato registrato per intero. Esegui successivamente l'aggiornamento"));

    if (input.account2AmountShown && !IsBlank(input.account2AmountText)) {
        QStringList amounts = input.account2AmountList;
        if (!amounts.contains(input.account2AmountText))
            amounts.append(input.account2AmountText);
        RememberedAccount2Amounts = amounts;
    }
}

QString PostRecordedAgentCommissions(int day, int month, int year, const QString& prefix, const QString& reference,
                                     const QString& suffix, double factor, const QString& subject)
{
    // A run of the station left unfinished is completed first: the record holds one run.
    if (!CompleteInterruptedCollection())
        return QString();
    CollectionPlan plan;
    plan.collection = IsCollectionSide();
    plan.kind = CurrentDocumentKind;
    plan.documentYear = CurrentDocumentYear;
    plan.series = GetCurrentSeriesIndex();
    plan.subject = subject;
    // The sub-agent first: the agent's description then names the sub-agent.
    for (const bool agent : {false, true}) {
        CollectionStep t;
        t.kind = kStepCommission;
        t.number = CurrentDocumentNumber;
        t.agent = agent;
        t.day = day;
        t.month = month;
        t.year = year;
        t.prefix = prefix;
        t.reference = reference;
        t.suffix = suffix;
        t.factor = factor;
        plan.steps.push_back(t);
    }
    DocumentPostingRecord record;
    record.intended = kCollectionSteps;
    // Nothing of a collection's own log: the commissions are told to the user by the caller.
    record.done = kCollectionLogged;
    PostingTransaction transaction;
    // Both operations take their numbers now, and the record holds them before either is written: the
    // opening, or the next run, posts the one a kill left out under its number, never the other again.
    if (int next = TakeNextProgressiveNumbers(false, int(plan.steps.size()), &transaction); next > 0)
        for (CollectionStep& t : plan.steps)
            t.statementNumber = next++;
    record.payload = encodePlan(plan);
    if (!transaction.WriteRecordFirst(CollectionRecordPath(), EncodeDocumentPostingRecord(record))) {
        transaction.Finish();
        PostingLocks none;
        GiveUpUnrecordedPosting(CollectionRecordPath(), none, subject);
        return QString();
    }
    const bool whole = continueCollection(record, plan, NextStoredJournalNumber());
    if (!whole)
        ShowError(QStringLiteral("§§§ Nell'aggiornamento: ") + subject
                  + QStringLiteral(" non è stato registrato per intero. Esegui successivamente l'aggiornamento"));
    const QString sub = plan.steps[0].posted;
    const QString agent = plan.steps[1].posted;
    if (agent.isEmpty() || sub.isEmpty())
        return agent + sub;
    return agent + u' ' + sub;
}

}  // namespace zel
