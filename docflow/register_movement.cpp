#include "docflow/register_movement.h"

#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/posting_locks.h"
#include "accounting/recorded_posting.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/element_field_updates.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"
#include "docflow/collection_posting.h"
#include "docflow/collection_types.h"
#include "docflow/receipt_form.h"
#include "documents/document_kinds.h"
#include "documents/document_posting_record.h"
#include "masterdata/archive_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace zel {

namespace {

constexpr double kLireToEuro = 1936.27;

// The side's choices in zeultima.dat: the journal ones are shared with the collection form of the
// same side, the type and "come prima nota" are this form's own.
struct SideLines {
    int account1;       // integer: account number
    int code1;          // text
    int journal;        // flag: "Aggiorna prima nota"
    int account2On;     // flag: "Conto 2°"
    int account2;       // integer
    int code2;          // text
    int typeText;       // text
    int sameAsJournal;  // flag: "come prima nota"
};
constexpr SideLines kSideLines[2] = {
    {116, 115, 123, 244, 245, 246, 449, 140},
    {138, 137, 135, 247, 248, 249, 450, 141},
};

const SideLines& linesOf(int side)
{
    return kSideLines[side == 2 ? 1 : 0];
}

int journalAccountNumber(const QString& name)
{
    return ParseIntegerOrZero(ExtractAccountNumber(FindAccountCodeByName(name)));
}

QString totalText(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, true, x);
}

// A blank amount counts as zero.
bool isValidNumber(const QString& text)
{
    double value = 0;
    return IsBlank(text) || ParseNumber(text, value, DocumentTotalsFormatCode);
}

}  // namespace

QString RegisteredMovementAnnotation(const QString& reference, const QString& typeText, const QString& partyLabel)
{
    QString annotation;
    if (!IsBlank(reference)) {
        annotation = QStringLiteral("F. ") + PadSingleDigitWithZero(reference);
        if (!typeText.isEmpty())
            annotation += u'(' + typeText + u')';
    } else {
        annotation = typeText;
    }
    return annotation + u' ' + partyLabel;
}

namespace {

// Areas of a movement's record beyond its journal lines: the statement line, the party's blank
// collection type, the log written.
constexpr int kMovementStatement = 0x100;
constexpr int kMovementPartyType = 0x200;
constexpr int kMovementLogged = 0x400;
// 1 counted the statement's operations alike before its line's write instead of numbering it.
constexpr quint32 kMovementPayloadVersion = 2;

// What the steps after the journal need, also after a kill.
struct MovementRun {
    qint32 side = 1;
    qint32 partyCode = 0;
    qint32 day = 0, month = 0, year = 0, documentYear = 0;
    QString statementText, reference;
    double dare = 0, avere = 0;
    qint32 documentNumber = 0, book = 0;
    qint32 statementBefore = -1;  // an older record's count of the operations like it; -1 none
    qint32 statementNumber = 0;   // the line's progressive number, taken before its write; 0 none yet
    QString partyType;            // the type a blank party field takes; empty: none
    QString logText, subject;
};

QByteArray encodeMovement(const MovementRun& r)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMovementPayloadVersion << r.side << r.partyCode << r.day << r.month << r.year << r.documentYear
        << r.statementText << r.reference << r.dare << r.avere << r.documentNumber << r.book << r.statementBefore
        << r.partyType << r.logText << r.subject << r.statementNumber;
    return bytes;
}

bool decodeMovement(const QByteArray& bytes, MovementRun& r)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    in >> version >> r.side >> r.partyCode >> r.day >> r.month >> r.year >> r.documentYear >> r.statementText
        >> r.reference >> r.dare >> r.avere >> r.documentNumber >> r.book >> r.statementBefore >> r.partyType
        >> r.logText >> r.subject;
    if (version >= 2)
        in >> r.statementNumber;
    return in.status() == QDataStream::Ok && version >= 1 && version <= kMovementPayloadVersion;
}

RecArchivio* archiveOfSide(int side)
{
    return side == 2 ? SuppliersArchive.get() : CustomersArchive.get();
}

// The movement's journal lines with their mirrors, through the journal's own posting: their places
// recorded before they are written, so that a rerun finds its rows by their places and bytes, never
// by counting rows alike (another station may post the same text meanwhile).
bool postMovementJournal(const QString& path, DocumentPostingRecord& record)
{
    if ((record.intended & kPostedJournal) == 0)
        return true;
    RecordedPostingSteps steps;
    steps.journalLines = [] { return std::vector<DocumentPostingRecord::JournalLine>(); };
    steps.journal = PostJournalLinesOfRecord;
    return (RunRecordedPosting(path, QString(), record, kPostedJournal, steps) & kPostedJournal) != 0;
}

// Posts what the record still misses: the journal lines with their mirrors, the statement line,
// the party's type, the log, each marked once written. The record's states after the journal are
// written in place and flushed, with the statement, before the record goes: a power cut may keep a mark and
// take back what it marks, so a rerun looks again for the journal rows at their places and for the
// statement line by its number, and sets the party's type again (only a blank field takes it). The
// record goes once all of it is written; true then.
bool continueMovement(DocumentPostingRecord& record, MovementRun& run, int firstJournalNumber)
{
    const QString path = RegisteredMovementRecordPath();
    // Journal lines placed with the record are written last, within the run's transaction; those of
    // an older record go through the journal's own run first.
    const bool placedJournal = JournalPlacedWithRecord(record);
    bool whole = placedJournal || postMovementJournal(path, record);
    PostingTransaction transaction;
    // A record a kill left may not be on disk yet: it goes with the first flush.
    transaction.NoteRecord(path, true);
    const auto save = [&] {
        record.payload = encodeMovement(run);
        return SaveDocumentPostingRecordState(path, record, transaction);
    };
    const auto mark = [&](int area) {
        record.done |= area;
        save();
    };
    RecArchivio* archive = archiveOfSide(run.side);
    const bool statementMarked = (record.done & kMovementStatement) != 0;
    if ((record.intended & kMovementStatement) != 0 && (!statementMarked || run.statementNumber > 0)) {
        ELEM* party = archive ? FindElementByCode(archive->PE(), run.partyCode) : nullptr;
        // A party gone meanwhile has no statement to post to; an archive not open is tried again.
        bool done = archive && !party;
        if (party) {
            // An older record counted the lines like it before the write: grown since, it was written.
            done = run.statementNumber <= 0 && run.statementBefore >= 0
                   && CountStatementOperationsLike(archive, party, run.day, run.month, run.year, run.statementText,
                                                   run.reference, run.dare, run.avere)
                          > run.statementBefore;
            done = done
                   || PostRecordedStatementOperation(archive, party, run.day, run.month, run.year, run.documentYear,
                                                     run.statementText, run.reference, run.dare, run.avere,
                                                     run.documentNumber, run.book, run.statementNumber,
                                                     [&] { return save() && transaction.Flush(); }, transaction);
        }
        if (done != statementMarked) {
            record.done ^= kMovementStatement;
            save();
        }
        whole = whole && done;
    }
    if ((record.intended & kMovementPartyType) != 0) {
        // Only a blank field takes the type: doing it again changes nothing.
        ELEM* party = archive ? FindElementByCode(archive->PE(), run.partyCode) : nullptr;
        if (archive) {
            archive->PElemtr = party;
            const int role = archive->DAT.NcIncPag;
            const int field = role > 0 ? GetPredefinedFieldNumber(archive, role) : 0;
            if (party && field > 0 && field <= archive->Arita && IsBlank(GetElementFieldValue(archive, party, field)))
                SetElementFieldAndSave(archive, party, role, run.partyType);
            if ((record.done & kMovementPartyType) == 0)
                mark(kMovementPartyType);
        } else {
            whole = false;
        }
    }
    // The rows last: their end flush takes the statement's and the party's writes to the disk too.
    if (placedJournal) {
        whole = WritePlacedJournalLines(record, transaction, save) && whole;
        save();
    }
    if (!transaction.Finish())
        return false;
    if ((record.done & kMovementLogged) == 0) {
        LogSessionEvent(3, run.logText + FormatPostedJournalRange(firstJournalNumber), 45);
        mark(kMovementLogged);
    }
    if (whole)
        DeleteFileIfExists(path);
    return whole;
}

// What a movement writes to, taken before it is recorded or completed: the journal's sheets and
// totals, and the party's statement when it posts one.
void addMovementLocks(PostingLocks& locks, const DocumentPostingRecord& record, const ELEM* party,
                      const RecArchivio* archive)
{
    if (!record.journal.empty())
        locks.AddJournalLines(record.journal);
    if (archive && party)
        locks.Add(StatementPostingLockName(archive, party), QStringLiteral("L'Archivio Estratti Conto"));
}

}  // namespace

QString RegisteredMovementRecordPath()
{
    return StationPostingRecordPath(QStringLiteral("RegMov"));
}

bool CompleteInterruptedRegisteredMovement()
{
    MovementRun run;
    int first = 0;
    // Everything it writes to is taken first: a busy one is asked about holding nothing but the
    // record, which stays for the next opening when the user gives up.
    PostingLocks locks;
    RecordedRunCompletion completion;
    completion.what = QStringLiteral("il movimento");
    completion.decode = [&run](const QByteArray& payload) { return decodeMovement(payload, run); };
    completion.complete = [&](DocumentPostingRecord& record) {
        first = NextStoredJournalNumber();
        FailedJournalAccounts.clear();
        // A power cut may have kept the record and taken back the count saved with it: no other
        // operation may take the line's number.
        if (!KeepStatementCounterPast(run.statementNumber))
            return false;
        RecArchivio* archive = archiveOfSide(run.side);
        const ELEM* party = (record.intended & kMovementStatement) != 0 && archive
                                ? FindElementByCode(archive->PE(), run.partyCode)
                                : nullptr;
        addMovementLocks(locks, record, party, archive);
        if (!locks.Take())
            return false;
        const bool whole = continueMovement(record, run, first);
        locks.Release();
        return whole;
    };
    completion.report = [&](bool whole) {
        if (whole || !locks.TellGivenUp(run.subject + QStringLiteral(", rimasto interrotto, non è stato completato del tutto"),
                                        QStringLiteral("Riprovare")))
            ReportInterruptedPosting(run.subject, whole, first);
    };
    // Every step marked is looked at again: a power cut may have kept its mark and taken back its write.
    completion.rerunMarked = true;
    return CompleteRecordedRun(RegisteredMovementRecordPath(), completion) != RecordedRunState::Failed;
}

void PostRegisteredMovement(const RegisteredMovement& m)
{
    // A movement left unfinished is completed first: the record holds one.
    if (!CompleteInterruptedRegisteredMovement())
        return;
    const SideLines& lines = linesOf(m.side);
    const int firstJournalNumber = NextStoredJournalNumber();
    const double amount = ParseNumberOrWarn(m.amountText, DocumentTotalsFormatCode);
    PersonalisationFlag(lines.journal) = m.updateJournal;
    FailedJournalAccounts.clear();

    // Everything is planned and recorded before the first write.
    DocumentPostingRecord record;
    MovementRun run;
    run.side = m.side;
    run.partyCode = m.partyCode;
    run.day = m.day;
    run.month = m.month;
    run.year = m.year;
    QString journalNote;
    if (m.updateJournal) {
        const QString annotation = RegisteredMovementAnnotation(m.reference, m.typeText, m.partyLabel);
        const double amount1 = ParseNumberOrWarn(m.account1AmountText, DocumentTotalsFormatCode);
        const double amount2 = ParseNumberOrWarn(m.account2AmountText, DocumentTotalsFormatCode);
        const auto line = [&](const QString& accountName, const QString& code, double lineAmount, bool payment) {
            DocumentPostingRecord::JournalLine l;
            l.day = m.day;
            l.month = m.month;
            l.year = m.year;
            l.code = code;
            l.description = annotation;
            l.account = accountName;
            l.accountNumber = journalAccountNumber(accountName);
            l.amount = lineAmount;
            l.payment = payment;
            l.income = m.side == 1;
            l.warnZero = true;
            return l;
        };
        record.journal.push_back(line(m.account1Name, m.account1Code, amount1, true));
        // The second account is mirrored only when the two make up the movement together.
        if (m.account2Checked)
            record.journal.push_back(
                line(m.account2Name, m.account2Code, amount2, IsZero(amount - (amount1 + amount2))));
        JournalRegistrationRequest first;
        const DocumentPostingRecord::JournalLine& l = record.journal.front();
        first.day = l.day;
        first.month = l.month;
        first.year = l.year;
        first.accountNumber = l.accountNumber;
        first.code = l.code;
        first.annotation = l.description;
        first.accountText = l.account;
        first.amount = l.amount;
        first.collectionOrPayment = l.payment;
        first.income = l.income;
        first.warnZero = l.warnZero;
        journalNote = JournalMirrorNote(first);
        PersonalisationInteger(lines.account1) = journalAccountNumber(m.account1Name);
        PersonalisationInteger(lines.account2) = journalAccountNumber(m.account2Name);
        PersonalisationText(lines.code1) = m.account1Code;
        PersonalisationText(lines.code2) = m.account2Code;
        PersonalisationFlag(lines.account2On) = m.account2Checked;
        PersonalisationText(lines.typeText) = m.lastTypeText;
        PersonalisationFlag(lines.sameAsJournal) = m.sameAsJournal;
    }

    RecArchivio* archive = m.archive;
    ELEM* party = archive ? FindElementByCode(archive->PE(), m.partyCode) : nullptr;
    const bool statement = m.updateStatement && archive && party;
    if (statement) {
        run.documentYear = CurrentDocumentYear;
        run.statementText = m.typeText + u' ' + journalNote;
        run.reference = m.reference;
        run.dare = m.statementSide == kStatementInDare ? amount : 0.0;
        run.avere = m.statementSide == kStatementInDare ? 0.0 : amount;
        run.documentNumber = ParseIntegerOrZero(m.reference);
        run.book = m.book;
    }
    const bool partyType = archive && !IsBlank(m.lastTypeText);
    run.partyType = m.lastTypeText;
    const QString who = m.side == 1 ? QStringLiteral("cliente") : QStringLiteral("fornitore");
    run.logText = QStringLiteral("Reg. mov. e/c ") + who;
    run.subject = QStringLiteral("Il movimento del ") + FormatDateText(m.day, m.month, m.year) + QStringLiteral(" di ")
                  + m.partyLabel + u' ' + m.amountText;
    record.intended = (record.journal.empty() ? 0 : kPostedJournal) | (statement ? kMovementStatement : 0)
                      | (partyType ? kMovementPartyType : 0) | kMovementLogged;
    // The statement line takes its number now, and the record holds it before the line is written: a
    // rerun knows the line by it. A number not had now is taken when the line is posted.
    // The journal's sheets and totals and the party's statement are taken before anything is
    // numbered or recorded: one another station holds is asked about holding nothing, and a refusal
    // leaves no record and takes no number.
    PostingLocks locks;
    addMovementLocks(locks, record, statement ? party : nullptr, archive);
    if (!record.journal.empty())
        locks.NeedJournalNumbers(int(record.journal.size()));
    if (!locks.Take()) {
        if (!locks.TellGivenUp(run.subject + QStringLiteral(" non è stato registrato"),
                               QStringLiteral("Registrarlo di nuovo")))
            ShowPostingNotRegistered(run.subject);
        return;
    }
    PostingTransaction transaction;
    if (statement)
        run.statementNumber = std::max(0, TakeNextProgressiveNumbers(false, 1, &transaction));
    // The journal lines take their numbers and places now too: the record's one flush makes them
    // durable with it, and the run waits for the disk once more, at its end.
    if (!record.journal.empty()) {
        std::vector<DocumentPostingRecord::JournalLine*> lines;
        for (DocumentPostingRecord::JournalLine& l : record.journal)
            lines.push_back(&l);
        std::vector<JournalRegistrationRequest> requests = JournalRequestsOf(lines);
        if (!PlaceJournalLinesOrGiveUp(record, requests, transaction, locks, run.subject))
            return;
    }
    record.payload = encodeMovement(run);
    if (!transaction.WriteRecordFirst(RegisteredMovementRecordPath(), EncodeDocumentPostingRecord(record))) {
        GiveUpUnrecordedPosting(RegisteredMovementRecordPath(), locks, run.subject);
        return;
    }
    const bool whole = continueMovement(record, run, firstJournalNumber);
    locks.Release();
    ReportPostedJournalEntries(firstJournalNumber);
    if (!whole) {
        QString text = QStringLiteral("§§§ Nell'aggiornamento: ") + run.subject
                       + QStringLiteral(" non è stato registrato per intero");
        if (!FailedJournalAccounts.isEmpty())
            text += QStringLiteral(" [conti:") + FailedJournalAccounts + u']';
        ShowError(text + QStringLiteral(". Esegui successivamente l'aggiornamento"));
    }
}

// --- The form -------------------------------------------------------------------------------------

TFormPagDoc::TFormPagDoc(int side, RecArchivio* archive, ELEM* party, QWidget* parent)
    : QDialog(parent), side_(side == 2 ? 2 : 1), archive_(archive)
{
    setObjectName(QStringLiteral("TFormPagDoc"));
    setWindowTitle(QStringLiteral("Registra Movimento"));
    if (party) {
        partyCode_ = party->CodiceInt;
        partyName_ = GetElementFirstValue(archive, party);
    }
    partyLabel_ = (side_ == 1 ? QStringLiteral("Cliente: ") : QStringLiteral("Fornitore: ")) + partyName_;
    helpPage_ = side_ == 1 ? QStringLiteral("estratti_conto\\registra_m_clienti.html")
                           : QStringLiteral("estratti_conto\\registra_m_fornitori.html");

    auto* main = new QVBoxLayout(this);
    LabelParty = new QLabel(this);
    main->addWidget(LabelParty);

    auto* top = new QGridLayout;
    LabelTipo = new QLabel(this);
    EditTipo = new QLineEdit(this);
    ButtonScegli = new QPushButton(QStringLiteral("Scegli"), this);
    top->addWidget(LabelTipo, 0, 0);
    top->addWidget(EditTipo, 0, 1, 1, 3);
    top->addWidget(ButtonScegli, 0, 4);
    top->addWidget(new QLabel(QStringLiteral("Data"), this), 1, 0);
    EditData = new TypedDateEdit(this);
    EditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditData->setCalendarPopup(true);
    top->addWidget(EditData, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Importo"), this), 1, 2);
    EditImporto = new QLineEdit(this);
    EditImporto->setAlignment(Qt::AlignRight);
    top->addWidget(EditImporto, 1, 3);
    ButtonLire = new QPushButton(QStringLiteral("Lire"), this);
    ButtonLire->setToolTip(QStringLiteral("Converte gli importi in Lire"));
    ButtonEuro = new QPushButton(QStringLiteral("Euro"), this);
    ButtonEuro->setToolTip(QStringLiteral("Converte gli importi in Euro"));
    auto* conversion = new QHBoxLayout;
    conversion->addWidget(ButtonLire);
    conversion->addWidget(ButtonEuro);
    top->addLayout(conversion, 1, 4);
    top->addWidget(new QLabel(QStringLiteral("Riferimento"), this), 2, 0);
    EditRiferimento = new QLineEdit(this);
    top->addWidget(EditRiferimento, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("bollettario"), this), 2, 2);
    ComboBoxBollettario = new QComboBox(this);
    top->addWidget(ComboBoxBollettario, 2, 3);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    main->addLayout(top);

    auto* options = new QGridLayout;
    CheckBoxConsentiModifica = new QCheckBox(QStringLiteral("Consenti Modifica"), this);
    CheckBoxPrimaNota = new QCheckBox(QStringLiteral("Aggiorna prima nota"), this);
    CheckBoxEstrattoConto = new QCheckBox(QStringLiteral("Aggiorna Estratto Conto"), this);
    CheckBoxEstrattoConto->setChecked(true);
    CheckBoxConto2 = new QCheckBox(QStringLiteral("Conto 2°"), this);
    CheckBoxComePrimaNota = new QCheckBox(QStringLiteral("come prima nota"), this);
    RadioSaldo = new QRadioButton(QStringLiteral("a Saldo"), this);
    RadioAcconto = new QRadioButton(QStringLiteral("in Acconto"), this);
    GroupRiporta = new QGroupBox(QStringLiteral(" Riporta "), this);
    RadioDare = new QRadioButton(QStringLiteral("in dare"), GroupRiporta);
    RadioAvere = new QRadioButton(QStringLiteral("in avere"), GroupRiporta);
    auto* riporta = new QHBoxLayout(GroupRiporta);
    riporta->addWidget(RadioDare);
    riporta->addWidget(RadioAvere);
    options->addWidget(CheckBoxConsentiModifica, 0, 0);
    options->addWidget(CheckBoxPrimaNota, 0, 1);
    options->addWidget(CheckBoxEstrattoConto, 0, 2);
    options->addWidget(CheckBoxConto2, 0, 3);
    options->addWidget(RadioSaldo, 1, 0);
    options->addWidget(RadioAcconto, 1, 1);
    options->addWidget(GroupRiporta, 1, 2);
    options->addWidget(CheckBoxComePrimaNota, 1, 3);
    main->addLayout(options);

    auto* accounts = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        ComboBoxConto[i] = new QComboBox(this);
        ComboBoxConto[i]->setMinimumWidth(160);
        EditCodice[i] = new QLineEdit(this);
        EditCodice[i]->setMaximumWidth(80);
        ButtonCodice[i] = new QPushButton(QStringLiteral("..."), this);
        ButtonCodice[i]->setToolTip(QStringLiteral("Scelta del Codice Movimento"));
        LabelCodice[i] = new QLabel(this);
        LabelImportoConto[i] = new QLabel(QStringLiteral("Importo per la prima nota"), this);
        EditImportoConto[i] = new QLineEdit(this);
        EditImportoConto[i]->setAlignment(Qt::AlignRight);
        EditImportoConto[i]->setMaximumWidth(120);
        accounts->addWidget(ComboBoxConto[i], i, 0);
        accounts->addWidget(EditCodice[i], i, 1);
        accounts->addWidget(ButtonCodice[i], i, 2);
        accounts->addWidget(LabelCodice[i], i, 3);
        accounts->addWidget(LabelImportoConto[i], i, 4);
        accounts->addWidget(EditImportoConto[i], i, 5);
    }
    accounts->setColumnStretch(3, 1);
    main->addLayout(accounts);

    CheckBoxVisualizzaTasto = new QCheckBox(QStringLiteral("Visualizza tasto nel menu principale"), this);
    CheckBoxVisualizzaTasto->setChecked(RegisterMovementButtonShown);
    main->addWidget(CheckBoxVisualizzaTasto, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    ButtonScadenze = new QPushButton(QStringLiteral("Scadenze"), this);
    ButtonRicevuta = new QPushButton(QStringLiteral("Ricevuta"), this);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    buttons->addWidget(ButtonScadenze);
    buttons->addWidget(ButtonRicevuta);
    buttons->addWidget(ButtonHelp);
    buttons->addStretch(1);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonAnnulla);
    main->addLayout(buttons);

    for (QCheckBox* box : {CheckBoxConsentiModifica, CheckBoxPrimaNota, CheckBoxEstrattoConto, CheckBoxConto2})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateLayout(); });
    connect(CheckBoxComePrimaNota, &QCheckBox::toggled, this, [this] { SyncStatementSideWithCode(); });
    for (int i = 0; i < 2; ++i) {
        connect(ComboBoxConto[i], &QComboBox::activated, this, [this, i] { ComboBoxContoChange(i); });
        connect(EditCodice[i], &QLineEdit::editingFinished, this, [this, i] { EditCodiceExit(i); });
        connect(ButtonCodice[i], &QPushButton::clicked, this, [this, i] { ButtonCodiceClick(i); });
        connect(EditImportoConto[i], &QLineEdit::editingFinished, this, [this, i] { EditImportoContoExit(i); });
    }
    connect(EditImporto, &QLineEdit::editingFinished, this, [this] { EditImportoExit(); });
    connect(ButtonLire, &QPushButton::clicked, this, [this] { ConvertMovementAmount(true); });
    connect(ButtonEuro, &QPushButton::clicked, this, [this] { ConvertMovementAmount(false); });
    connect(ButtonScegli, &QPushButton::clicked, this, [this] { ButtonScegliClick(); });
    connect(ButtonScadenze, &QPushButton::clicked, this, [this] { ButtonScadenzeClick(); });
    connect(ButtonRicevuta, &QPushButton::clicked, this, [this] { ButtonRicevutaClick(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPagDoc::SetupRegisterMovementForm()
{
    const SideLines& lines = linesOf(side_);
    EditRiferimento->clear();
    ButtonLire->setVisible(ShowCurrencyConversionCommands);
    ButtonEuro->setVisible(ShowCurrencyConversionCommands);
    // The kind chooses the book list; it stays so after the form.
    CurrentDocumentKind = side_ == 1 ? 1 : 5;
    setWindowTitle(side_ == 1 ? QStringLiteral("Registra Movimenti cliente") : QStringLiteral("Registra Movimenti Fornitore"));
    (side_ == 1 ? RadioAvere : RadioDare)->setChecked(true);
    ComboBoxBollettario->clear();
    for (int i = 0; i <= GetLastSeriesIndex(); ++i)
        ComboBoxBollettario->addItem(GetSeriesCaption(i));
    ComboBoxBollettario->setCurrentIndex(0);
    LabelParty->setText(DoubleFirstAmpersand(partyLabel_));

    updating_ = true;
    CheckBoxPrimaNota->setChecked(PersonalisationFlag(lines.journal));
    CheckBoxConto2->setChecked(PersonalisationFlag(lines.account2On));
    CheckBoxComePrimaNota->setChecked(PersonalisationFlag(lines.sameAsJournal));
    updating_ = false;
    // The accounts first, so that the type's own accounts and codes are not overwritten by the
    // remembered ones when the lists are filled later.
    fillAccountLists();
    UpdateLayout();
    EditTipo->setText(ApplyCollectionTypeText(PersonalisationText(lines.typeText)));
    ELEM* party = archive_ ? FindElementByCode(archive_->PE(), partyCode_) : nullptr;
    const int role = archive_ ? archive_->DAT.NcIncPag : 0;
    const int field = role > 0 ? GetPredefinedFieldNumber(archive_, role) : 0;
    if (party && field > 0 && field <= archive_->Arita) {
        const QString own = GetElementFieldValue(archive_, party, field);
        if (!IsBlank(own))
            EditTipo->setText(ApplyCollectionTypeText(own));
    }
    LabelTipo->setText(QStringLiteral("Descrizione Movimento:"));
    SetMovementAmount(QString());
    EditImporto->clear();
    UpdateLayout();
    SyncStatementSideWithCode();
    EditData->setDate(QDate(TodayYear, TodayMonth, TodayDay));
    RadioSaldo->setChecked(true);
    RadioAcconto->setChecked(false);
}

void TFormPagDoc::UpdateLayout()
{
    if (updating_)
        return;
    const bool editable = CheckBoxConsentiModifica->isChecked();
    for (QCheckBox* box : {CheckBoxPrimaNota, CheckBoxEstrattoConto, CheckBoxConto2})
        box->setEnabled(editable);
    const bool journal = CheckBoxPrimaNota->isChecked();
    const bool statement = CheckBoxEstrattoConto->isChecked();
    const bool second = journal && CheckBoxConto2->isChecked();
    CheckBoxComePrimaNota->setVisible(journal && statement);
    RadioSaldo->setVisible(statement);
    RadioAcconto->setVisible(statement);
    GroupRiporta->setVisible(statement);
    CheckBoxConto2->setVisible(journal);
    for (int i = 0; i < 2; ++i) {
        const bool shown = i == 0 ? journal : second;
        for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxConto[i], EditCodice[i], ButtonCodice[i],
                                                         LabelCodice[i], LabelImportoConto[i], EditImportoConto[i]})
            w->setVisible(shown);
    }
    if (journal)
        fillAccountLists();
}

void TFormPagDoc::fillAccountLists()
{
    if (accountsFilled_)
        return;
    accountsFilled_ = true;
    const SideLines& lines = linesOf(side_);
    FillAccountComboBox(ComboBoxConto[0], false);
    CopyComboBoxItems(ComboBoxConto[1], ComboBoxConto[0]);
    const int numbers[2] = {PersonalisationInteger(lines.account1), PersonalisationInteger(lines.account2)};
    const QString codes[2] = {PersonalisationText(lines.code1), PersonalisationText(lines.code2)};
    for (int i = 0; i < 2; ++i) {
        TrySelectComboBoxItem(GetAccountNameByNumber(TwoDigitNumber(numbers[i])), ComboBoxConto[i]);
        EditCodice[i]->setText(codes[i]);
        RefreshMovementCodeLabel(i);
    }
}

void TFormPagDoc::SetMovementAmount(const QString& text)
{
    EditImportoConto[0]->setText(text);
    EditImportoConto[1]->setText(text);
    RefreshMovementCodeLabel(1);
}

void TFormPagDoc::activateAccount(int account)
{
    const QString name = ComboBoxConto[account]->currentText();
    if (!IsBlank(name))
        ActivateAccountByName(name);
}

void TFormPagDoc::RefreshMovementCodeLabel(int account)
{
    const QString code = EditCodice[account]->text();
    if (IsBlank(code) || ComboBoxConto[account]->currentIndex() < 0) {
        LabelCodice[account]->clear();
        return;
    }
    activateAccount(account);
    const QString description = GetMovementCodeDescription(code);
    LabelCodice[account]->setText(StripBracketedText(description));
    const double standard = ReadBracketedAmount(description);
    if (IsNonZero(standard))
        EditImportoConto[account]->setText(totalText(standard));
}

QString TFormPagDoc::ApplyCollectionTypeText(const QString& text)
{
    lastTypeText_ = text;
    QString rest = text;
    const QString account1 = TakeBracketedPart(rest);
    const QString code1 = TakeBracketedPart(rest);
    if (!IsBlank(account1)) {
        TrySelectComboBoxItem(account1, ComboBoxConto[0]);
        activateAccount(0);
        if (!IsBlank(code1))
            EditCodice[0]->setText(code1);
        RefreshMovementCodeLabel(0);
        const QString account2 = TakeBracketedPart(rest);
        const QString code2 = TakeBracketedPart(rest);
        CheckBoxConto2->setChecked(!IsBlank(account2));
        if (!IsBlank(account2)) {
            TrySelectComboBoxItem(account2, ComboBoxConto[1]);
            activateAccount(1);
            if (!IsBlank(code2))
                EditCodice[1]->setText(code2);
            RefreshMovementCodeLabel(1);
        }
    }
    return rest;
}

void TFormPagDoc::SyncStatementSideWithCode()
{
    if (!CheckBoxPrimaNota->isChecked() || !CheckBoxEstrattoConto->isChecked() || !CheckBoxComePrimaNota->isChecked())
        return;
    const QString code = EditCodice[0]->text();
    if (IsBlank(code))
        return;
    (IsIncomeMovementCode(code) ? RadioAvere : RadioDare)->setChecked(true);
}

void TFormPagDoc::ConvertMovementAmount(bool toLire)
{
    double value = 0;
    if (!ParseNumber(EditImporto->text(), value, DocumentTotalsFormatCode)) {
        ShowError(QStringLiteral("Dati numerici errati"));
        return;
    }
    value = toLire ? value * kLireToEuro : value / kLireToEuro;
    conversions_ += toLire ? -1 : 1;
    EditImporto->setText(totalText(value));
    SetMovementAmount(EditImporto->text());
}

void TFormPagDoc::ComboBoxContoChange(int account)
{
    activateAccount(account);
    RefreshMovementCodeLabel(account);
}

void TFormPagDoc::EditCodiceExit(int account)
{
    EditCodice[account]->setText(NormalizeMovementCode(EditCodice[account]->text(), true));
    RefreshMovementCodeLabel(account);
    if (account == 0)
        SyncStatementSideWithCode();
}

void TFormPagDoc::ButtonCodiceClick(int account)
{
    activateAccount(account);
    const QString code = ChooseMovementCode();
    if (IsBlank(code))
        return;
    EditCodice[account]->setText(code);
    RefreshMovementCodeLabel(account);
    if (account == 0)
        SyncStatementSideWithCode();
}

void TFormPagDoc::EditImportoContoExit(int account)
{
    bool failed = false;
    const QString text = ReformatNumberOrWarn(EditImportoConto[account]->text(), DocumentTotalsFormatCode, &failed);
    if (!failed)
        EditImportoConto[account]->setText(text);
}

void TFormPagDoc::EditImportoExit()
{
    bool failed = false;
    const QString text = ReformatNumberOrWarn(EditImporto->text(), DocumentTotalsFormatCode, &failed);
    if (failed)
        return;
    EditImporto->setText(text);
    SetMovementAmount(text);
}

void TFormPagDoc::ButtonScegliClick()
{
    QString chosen;
    ChooseCollectionPaymentType(archive_, side_ == 1, true, chosen, EditTipo->text());
    EditTipo->setText(ApplyCollectionTypeText(chosen));
    SyncStatementSideWithCode();
}

void TFormPagDoc::ButtonScadenzeClick()
{
    ChooseDueDateBook(false, false, kDueDateFilterNone);
}

void TFormPagDoc::ButtonRicevutaClick()
{
    if (!TypedDateStands(EditData, QStringLiteral("Data")))
        return;
    ELEM* party = archive_ ? FindElementByCode(archive_->PE(), partyCode_) : nullptr;
    if (!party)
        return;
    archive_->PElemtr = party;
    const QDate date = EditData->date();
    OpenReceiptForm(archive_, date.day(), date.month(), EditTipo->text(), date.year(),
                    ParseNumberOrZero(EditImporto->text(), DocumentTotalsFormatCode));
}

void TFormPagDoc::ButtonHelpClick()
{
    OpenHelpPage(helpPage_);
}

void TFormPagDoc::ButtonOkClick()
{
    // The movement is stored on the day typed: a text that is no day is refused before anything is asked.
    if (!TypedDateStands(EditData, QStringLiteral("Data")))
        return;
    if (conversions_ != 0 && !AskYesNo(QStringLiteral("C'è stata una conversione Euro-Lire, confermi Movimento")))
        return;
    const bool journal = CheckBoxPrimaNota->isChecked();
    if (journal) {
        if (IsBlank(ComboBoxConto[0]->currentText())
            && !AskYesNo(QStringLiteral("Conto di prima nota non definito, continuo ")))
            return;
        if (IsBlank(EditCodice[0]->text()) && !AskYesNo(QStringLiteral("Codice movimento non definito, continuo ")))
            return;
    }
    // A wrong amount stays in the form: nothing is posted with a zero read from it.
    std::vector<QLineEdit*> amounts{EditImporto};
    if (journal)
        amounts.push_back(EditImportoConto[0]);
    if (journal && CheckBoxConto2->isChecked())
        amounts.push_back(EditImportoConto[1]);
    for (QLineEdit* edit : amounts)
        if (!isValidNumber(edit->text())) {
            ParseNumberOrWarn(edit->text(), DocumentTotalsFormatCode);
            edit->setFocus();
            return;
        }
    ok_ = true;
    accept();
}

RegisteredMovement TFormPagDoc::Movement() const
{
    RegisteredMovement m;
    m.side = side_;
    m.archive = archive_;
    m.partyCode = partyCode_;
    m.partyLabel = partyLabel_;
    const QDate date = EditData->date();
    m.day = date.day();
    m.month = date.month();
    m.year = date.year();
    m.amountText = EditImporto->text();
    m.reference = EditRiferimento->text();
    m.typeText = EditTipo->text();
    m.lastTypeText = lastTypeText_;
    m.book = std::max(0, ComboBoxBollettario->currentIndex());
    m.updateJournal = CheckBoxPrimaNota->isChecked();
    m.updateStatement = CheckBoxEstrattoConto->isChecked();
    m.statementSide = RadioDare->isChecked() ? kStatementInDare : kStatementInAvere;
    m.sameAsJournal = CheckBoxComePrimaNota->isChecked();
    m.account1Name = ComboBoxConto[0]->currentText();
    m.account1Code = EditCodice[0]->text();
    m.account1AmountText = EditImportoConto[0]->text();
    m.account2Checked = CheckBoxConto2->isChecked();
    m.account2Name = ComboBoxConto[1]->currentText();
    m.account2Code = EditCodice[1]->text();
    m.account2AmountText = EditImportoConto[1]->text();
    return m;
}

void TFormPagDoc::PostRegisteredMovement()
{
    zel::PostRegisteredMovement(Movement());
}

bool OpenRegisterMovementForm(int side)
{
    RecArchivio* archive = side == 2 ? SuppliersArchive.get() : CustomersArchive.get();
    if (!archive || !CheckModuleAccess(StatementModuleForArchiveKind(archive->TipoArc7), true, true))
        return false;
    if (!SearchArchiveElements(archive, GetElementNamePlural(archive), true, false, false, false,
                               false, false))
        return false;
    ELEM* party = archive->PElemtr;
    if (!party)
        return false;

    // A movement a kill cut short is completed before the statement shows what is there.
    CompleteInterruptedRegisteredMovement();
    TSaveContoAttivo savedAccount;
    SaveActiveAccount(savedAccount);
    bool confirmed = false;
    {
        TFormPagDoc form(side, archive, party);
        form.SetupRegisterMovementForm();
        ShowFormModal(form);
        RegisterMovementButtonShown = form.CheckBoxVisualizzaTasto->isChecked();
        confirmed = form.Confirmed();
        if (confirmed)
            form.PostRegisteredMovement();
    }
    RestoreActiveAccount(savedAccount);
    return confirmed;
}

}  // namespace zel
