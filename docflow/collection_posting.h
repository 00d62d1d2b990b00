#pragma once

// Posting the collection of sales invoices ("Incasso") or the payment of purchase invoices
// ("Pagamento"): the amount entered in the collection form is spread over the listed documents,
// each header gets its collection fields, and the journal, the agents' commissions, the party's
// statement and the withholding-tax due date are posted. The side follows the current document
// kind: kind 1 collects, every other kind pays.

#include "accounting/journal_posting.h"
#include "accounting/statement_operations.h"
#include "documents/agent_commission.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zel {

class PostingTransaction;
struct DocumentPostingRecord;
struct RecArchivio;
struct ELEM;

// Statement detail of a multiple collection.
inline constexpr int kStatementDetailTotal = 0;        // "l’importo totale"
inline constexpr int kStatementDetailPerDocument = 1;  // "l’importo di ogni documento"

// What the collection form hands over. Each option comes with whether its control is shown: a hidden
// option counts as unchecked and a hidden statement detail as the total.
struct CollectionPostingInput {
    // One document: its number; several: "number/year/series" references separated by "-".
    QString reference;
    int day = 0, month = 0, year = 0;  // collection date
    QString amountText;                // "Importo Incassato" / "Importo Pagato"
    bool fullPayment = true;           // "a Saldo" (else "in Acconto")
    QString typeText;                  // "Incassato con:" / "Pagato con:"
    QString documentNumberField;       // "N. fatt."
    QString documentLabelCaption;      // "N. doc. ..."
    QString documentDateText;          // the document date of one document; empty for several
    QString partyLabel;                // "Cl: name" / "For: name"
    QString account1Name, account1Code, account1AmountText;
    bool account2Checked = false;  // "Conto 2°"
    QString account2Name, account2Code, account2AmountText;
    bool account2AmountShown = false;
    QStringList account2AmountList;  // the values of account 2's amount box
    bool updateJournal = false;      // "Aggiorna prima nota"
    bool updateStatement = false;    // "Aggiorna estratto conto"
    bool updateCommission = false;   // "Aggiorna provvigione Agente"
    bool commissionShown = false;
    bool grouping = false;           // "Raggruppare in un'unica registrazione ..."
    int statementDetail = kStatementDetailTotal;
    bool statementArrow = false;     // StatementArrowOption
    bool multiple = false;
    bool differentParties = false;   // "Incasso relativo a clienti diversi"
    bool editMode = false;
    bool cancelRequest = false;      // "Cancella Incasso" / "Cancella Pagamento"
    QString lastTypeText;            // the last type chosen in the form

    bool IsGroupingShown() const { return multiple && (updateJournal || updateStatement); }
    bool IsGroupingEffective() const { return IsGroupingShown() && grouping; }
    bool IsStatementDetailShown() const { return multiple && updateStatement && !IsGroupingEffective(); }
    int EffectiveStatementDetail() const
    {
        return IsStatementDetailShown() ? statementDetail : kStatementDetailTotal;
    }
    bool IsArrowEffective() const { return updateStatement && statementArrow; }
    bool IsCommissionEffective() const { return updateCommission && commissionShown; }
};

// The routines the posting calls, replaceable by tests; the defaults are the program's own.
struct CollectionPostingServiceHooks {
    std::function<bool()> ReadCurrentDocument;
    std::function<bool()> ReadDocumentWithRecovery;
    std::function<bool()> IsDocumentOwnerSilent;
    std::function<bool()> SaveDocumentHeaderAndKey;
    std::function<void(int day, int month, int year, int accountNumber, const QString& code, const QString& annotation,
                       const QString& accountText, double amount, bool collectionOrPayment, bool income,
                       bool omitNote, bool warnZero, QString& note)>
        PostJournalRegistration;
    // PostNumberedStatementOperation: the operation with the number its posting recorded.
    std::function<NumberedOperationOutcome(RecArchivio* archive, ELEM* party, int day, int month, int year,
                                           int documentYear, const QString& description, const QString& reference,
                                           double dare, double avere, int documentNumber, int book, int progressive,
                                           PostingTransaction* posting)>
        PostStatementOperation;
    std::function<bool(int book, int day, int month, int year, const QString& description, const QString& type,
                       double amount, bool paid, int paymentDate)>
        AppendDueDate;
    std::function<void(bool agent, int day, int month, const QString& prefix, const QString& reference,
                       const QString& suffix, int year, double factor, const AgentStatementPost& post)>
        PostAgentCommission;
    // The note a collection line's mirror adds (JournalMirrorNote), known before anything is written.
    std::function<QString(const JournalRegistrationRequest& request)> MirrorNote;
};
CollectionPostingServiceHooks& CollectionPostingServices();
void RestoreDefaultCollectionPostingServices();

// The amounts typed for account 2, offered again by the next collection form.
extern QStringList& RememberedAccount2Amounts;

// Posts the documents of the input and logs the operation. The whole run (journal lines and their
// mirrors, commissions, statement, withholding due dates, each header last) is planned from the
// stored headers and recorded before the first write, so that a run cut short by a kill is completed
// by CompleteInterruptedCollection, never posted twice.
void RunCollectionPosting(const CollectionPostingInput& input);

// The commissions of the current document's sub-agent and agent (PostAgentCommission, in that
// order), each posted into its agent's statement, as one run with its record, the numbers of both
// operations taken and recorded before either is written: a kill between them leaves the record,
// whose completion (the opening's, or the next run's, as for a collection) posts the one left out,
// never the other twice. `subject` names the run in the messages. The texts of what was posted, the
// agent's then the sub-agent's.
QString PostRecordedAgentCommissions(int day, int month, int year, const QString& prefix, const QString& reference,
                                     const QString& suffix, double factor, const QString& subject);

// The journal progressive the next registration takes, read from its file (a posting logs its range
// from it).
int NextStoredJournalNumber();

// The record of the station's collection under way, in the archive root folder.
QString CollectionRecordPath();
// Completes the collection a kill or a refusal left unfinished, with a message that says so; false
// when it could not be completed (the record stays for the next try).
bool CompleteInterruptedCollection();
// The journal lines a station record holds and the ledgers miss, each one through
// PostJournalRegistration and marked once no account refused it; true when all of them are written
// (or the record has none).
bool PostRecordedJournalLines(const QString& recordPath, DocumentPostingRecord& record);
// The message of a run completed from its record ("<subject>, rimasto interrotto, è stato
// completato" and the journal entries it posted), or of one still not whole, with the accounts that
// refused.
void ReportInterruptedPosting(const QString& subject, bool whole, int firstJournalNumber);

// A statement operation of a posting that keeps its own record, through the collection services:
// with the number the record holds (`progressive`), or, when it holds none or its number went to
// another operation, with one taken now and recorded (`record`, which brings the record to the
// disk) before the write. The statement's files are noted in the transaction, flushed before the
// record goes. True when the statement holds the operation, written now or before a kill.
bool PostRecordedStatementOperation(RecArchivio* archive, ELEM* party, int day, int month, int year,
                                    int documentYear, const QString& description, const QString& reference,
                                    double dare, double avere, int documentNumber, int book, qint32& progressive,
                                    const std::function<bool()>& record, PostingTransaction& transaction);

// What one document call carries from one document of the list to the next.
struct CollectionPostingRun {
    double remaining = 0;    // amount still to spread
    double distributed = 0;  // per-document statement amounts posted so far
    QString documentDateText;
};

// "-1T" .. "-4T" from the month of a date text; empty when it does not read as a date.
QString QuarterTagOfDate(const QString& dateText);
// "  (" + trimmed type + ") ", empty for a blank type.
QString CollectionTypeSuffix(const QString& typeText);

}  // namespace zel
