#include "docflow/collection_posting.h"

#include "accounting/due_date_posting.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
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
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/agent_commission.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "printing/document_parameters.h"

#include <cmath>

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

CollectionPostingServices DefaultServices()
{
    CollectionPostingServices s;
    s.ReadCurrentDocument = [] { return ReadStoredDocument(false); };
    s.ReadDocumentWithRecovery = [] { return ReadStoredDocument(true); };
    s.IsDocumentOwnerSilent = [] { return IsDocumentOwnerSilent(); };
    s.SaveDocumentHeaderAndKey = [] { return SaveDocumentHeaderAndKey(); };
    s.PostJournalRegistration = PostJournalRegistration;
    s.PostStatementOperation = PostStatementOperation;
    s.AppendDueDate = AppendDueDate;
    s.PostAgentCommission = PostAgentCommission;
    return s;
}

struct CollectionPostingState {
    CollectionPostingServices services = DefaultServices();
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

CollectionPostingServices& CollectionPosting()
{
    return collectionPostingState.services;
}

void RestoreDefaultCollectionPosting()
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

void PostDocumentCollection(const CollectionPostingInput& input, CollectionPostingRun& run, int number,
                            bool postJournal, bool separateLines, bool isLast)
{
    CollectionPostingServices& services = CollectionPosting();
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
    const auto save = [&] { services.SaveDocumentHeaderAndKey(); };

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
            services.PostJournalRegistration(h.IncG, h.IncM, h.IncA, accountNumber, code, annotation, accountText,
                                             amount, automatic, collection, false, warnZero, note);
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
        for (const bool agent : {false, true})
            services.PostAgentCommission(agent, h.IncG, h.IncM, input.partyLabel, input.documentNumberField,
                                         input.typeText, h.IncA, share);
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

        RecArchivio* archive = (collection ? CustomersArchive : SuppliersArchive).get();
        ELEM* party = archive ? FindElementByCode(archive->PE(), h.NOMECLIFATT) : nullptr;
        if (archive) {
            archive->PElemtr = party;
            const int role = archive->DAT.NcIncPag;
            const int field = role > 0 ? GetPredefinedFieldNumber(archive, role) : 0;
            if (party && field > 0 && IsIndexInRange(field, archive->Arita)
                && IsBlank(GetElementFieldValue(archive, party, field)))
                SetElementFieldAndSave(archive, party, role, input.lastTypeText);
        }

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
        const int book = GetCurrentSeriesIndex();
        services.PostStatementOperation(archive, party, h.IncG, h.IncM, h.IncA, CurrentDocumentYear,
                                        prefix + description, reference, dare, avere, CurrentDocumentNumber, book);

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
            services.AppendDueDate(withholdingBook, 15, month, year, text, QStringLiteral("RA.") + reference,
                                   h.TotaleRitAcc, false, 0);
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
            services.PostStatementOperation(archive, party, h.IncG, h.IncM, h.IncA, CurrentDocumentYear,
                                            arrow + h.TipoIncasso + u' ' + cashNote + totText,
                                            TrimLeadingDash(input.documentNumberField), dare, avere,
                                            CurrentDocumentNumber, book);
        }
    }

    save();
}

void RunCollectionPosting(const CollectionPostingInput& input)
{
    if (AccountingServices().LoadNumProgrPNota)
        AccountingServices().LoadNumProgrPNota(false);
    const int firstJournalNumber = NextJournalProgressive;
    CollectionPostingRun run;
    run.remaining = ParseNumberOrWarn(input.amountText, DocumentTotalsFormatCode);
    run.documentDateText = input.documentDateText;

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
                PostDocumentCollection(input, run, number, first, false, false);
            else
                PostDocumentCollection(input, run, number, true, true, IsBlank(list));
            first = false;
        }
        logText = QStringLiteral(" Multiplo -> doc. N. ") + input.reference;
    } else {
        PostDocumentCollection(input, run, ParseIntegerOrZero(input.reference), true, false, false);
        logText = QStringLiteral(" -> doc. N. ");
    }

    ReportPostedJournalEntries(firstJournalNumber);
    LogSessionEvent(2,
                    BySide("Incasso", "Pagamento") + logText + input.documentNumberField + QStringLiteral(" di ")
                        + input.documentLabelCaption + u' ' + input.amountText + FormatDocumentLinkTag()
                        + FormatPostedJournalRange(firstJournalNumber),
                    44);

    if (input.account2AmountShown && !IsBlank(input.account2AmountText)) {
        QStringList amounts = input.account2AmountList;
        if (!amounts.contains(input.account2AmountText))
            amounts.append(input.account2AmountText);
        RememberedAccount2Amounts = amounts;
    }
}

}  // namespace zel
