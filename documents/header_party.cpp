/*
 * Connects a document header with its party, the customer or supplier whose archive record
 * supplies names, tax data, rates, discounts and answers. For a new document the party is chosen,
 * the header gets the defaults of its kind, and the party's values are laid over them; for a
 * stored document the archive is merely positioned and the header stays as saved. The archive
 * cursor PElemtr is shared state: records are read at the cursor, so it must be set first, and
 * side searches put it back. Other routines here write to the form's fields, and those values
 * reach the header when the form is transferred.
 */
#include "documents/header_party.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/system_parameters.h"
#include "core/company_sender_data.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "documents/article_lookup.h"
#include "documents/destination_table.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/header_form.h"
#include "documents/party_code_dialog.h"
#include "documents/document_parameters.h"
#include "masterdata/archive_search.h"
#include "masterdata/record_editor.h"
#include "masterdata/town_lookup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

#include <cmath>

namespace zel {

namespace {

PartySessionStateSet partySession;

// The reset assigns to the same object instead of replacing it, so the public reference
// PartySession stays valid.
const StateResetRegistration resetPartySession([] { partySession = PartySessionStateSet(); });

Rec_TestFatt2v& H()
{
    return CurrentDocumentHeader.REC;
}

// The trimmed value of a predefined field of the party record.
QString partyValue(const RecArchivio* archive, const QString& record, int role)
{
    return GetPredefinedValue(archive, record, role).trimmed();
}

// A number field of the party; 0 when blank or not a number.
double partyNumber(const RecArchivio* archive, const QString& record, int role, int code)
{
    const QString text = partyValue(archive, record, role);
    double value = 0;
    if (text.isEmpty() || !ParseNumber(text, value, code))
        return 0;
    return value;
}

// Accepts whole numbers only: "12" gives 12, while a blank, "12,5" or "12 Nord" gives 0.
int partyInteger(const RecArchivio* archive, const QString& record, int role)
{
    bool ok = false;
    const int value = partyValue(archive, record, role).toInt(&ok);
    return ok ? value : 0;
}

// Reads whatever element the cursor points to. The caller must have moved PElemtr to the wanted
// party and must not pass a null archive.
QString readCursorRecord(RecArchivio* archive)
{
    REC_254 record;
    ReadElementRecord(archive, archive->PElemtr, record);
    return record.s;
}

// The archive search with one element to choose; the chosen one becomes the cursor.
ELEM* searchOneElement(RecArchivio* archive, const QString& caption)
{
    // Marks left by an earlier search are removed first, since the loop below takes the first
    // marked element it meets.
    for (ELEM& element : archive->Elements)
        element.ValidoSel = false;
    // When the search reports no choice, null is returned and the cursor is not set here.
    if (!SearchArchiveElements(archive, caption, true, false, false, false, false, false))
        return nullptr;
    for (ELEM& element : archive->Elements) {
        if (element.ValidoSel) {
            archive->PElemtr = &element;
            return &element;
        }
    }
    return nullptr;
}

// Searches by party code, not by position in the archive; null means the code is no longer there.
// The cursor is not moved.
ELEM* elementOfCode(RecArchivio* archive, int code)
{
    for (ELEM& element : archive->Elements) {
        if (element.CodiceInt == code)
            return &element;
    }
    return nullptr;
}

// Step 6: the kind's defaults of a new header, every total zeroed.
void initialiseNewHeader()
{
    Rec_TestFatt2v& h = H();
    const DocumentParameterRecord& p = DocumentParameters;
    h.NomeDoc.clear();
    // Sets number, dates and status first; the lines below add amounts and rates and do not touch
    // those again.
    ResetHeaderForNextDocument(true);
    h.SPEBOLLI = p.StampDutyAmount;
    h.SPEVARIE = p.SundryExpensesAmount;
    h.TrasportoDoc = p.TransportAmount;
    h.IVAVARIE = float(p.SundryExpensesVatRate);
    h.IVATRASP = float(p.TransportVatRate);
    h.NotaCreditoOk = p.IsCreditNote;
    h.ScontoPerc1 = 0;
    h.ScontoForf3 = 0;
    h.ScontoPercAgg = 0;
    // Raised from 0 to 1 only, when both the general setting and the kind's parameters ask for it;
    // a higher value already in the header is kept.
    if ((CurrentDocumentKind == 1 || CurrentDocumentKind == 5) && CashAccountingVat && p.CashAccountingVat
        && h.TpIvaPerCassa == 0)
        h.TpIvaPerCassa = 1;
    // These are the rates of the document kind. copyPartyIntoHeader runs later and replaces the
    // first two where the party has its own.
    if (p.WithholdingEnabled) {
        h.PercRitAcc = float(p.WithholdingRate);
        h.PercContrb3 = float(p.ContributionRate);
        h.IvaContrb3 = float(p.ContributionVatRate);
    } else {
        h.PercRitAcc = 0;
        h.PercContrb3 = 0;
        h.IvaContrb3 = 0;
    }
    h.SCONTO2PERC = 0;
    h.SCONTO3PERC = 0;
    // Totals and rates of all VAT groups start from zero, so nothing of the header previously held
    // in memory enters the new document.
    h.TOTALI_IMP.fill(0);
    h.ALQ_IVA.fill(0);
    h.TOT_IMPONIBILE = 0;
    h.TOT_NON_SOGG = 0;
    h.TOT_IMPOSTA = 0;
    h.TOT_SCONTOF = 0;
    h.TOT_FATTURA = 0;
    h.TotaleRitAcc = 0;
    h.TotaleContrb = 0;
    h.COPASC9 = 0;
}

// The bank and IBAN a party has none of: the company's own, where payments by transfer go.
QString CompanyBankAnswer(const QString& defaultAnswer)
{
    // The tag is looked for in the default answer, ignoring case. The IBAN is tested first, so a
    // text with both tags gives the IBAN alone; a text with neither gives an empty answer.
    if (defaultAnswer.contains(QStringLiteral("[Codice IBAN]"), Qt::CaseInsensitive))
        return CompanySenderData.value(QStringLiteral("DatiPagamento/IBAN")).trimmed();
    if (defaultAnswer.contains(QStringLiteral("[Banca d'Appoggio]"), Qt::CaseInsensitive))
        return CompanySenderData.value(QStringLiteral("DatiPagamento/IstitutoFinanziario")).trimmed();
    return QString();
}

// Step 7: questions and answers from the parameters and the party.
void fillAnswersFromParameters(const RecArchivio* archive, const QString& record)
{
    Rec_TestFatt2v& h = H();
    for (size_t q = 0; q < size_t(kExtraDataCount); ++q) {
        h.DOMANDE3[q] = DocumentParameters.ExtraDataQuestion[q];
        // Each answer is looked for in three places in turn: the party field named in the
        // parameters, the default answer with its references filled in, and the company's own bank
        // data. A field number of 0 or less skips the first.
        const int field = DocumentParameters.ExtraDataPartyField[q];
        QString answer = field > 0 ? GetArchiveFieldText(archive, record, field).trimmed() : QString();
        if (IsBlank(answer)) {
            // General placeholders are expanded before the references to party fields, and the
            // number and date come from the header, which must therefore be prepared already.
            answer = ExpandGeneralPlaceholders(DocumentParameters.ExtraDataDefaultAnswer[q], GetDocumentNumberText(),
                                               FormatDocumentDateText());
            answer = FillArchiveFieldReferences(answer, archive, record);
        }
        // A default answer made only of an IBAN reference is blank for a party without one. The
        // untouched default text is passed on, because the tag is no longer in the filled-in
        // answer.
        if (IsBlank(answer))
            answer = CompanyBankAnswer(DocumentParameters.ExtraDataDefaultAnswer[q]);
        h.RISPOSTE3[q] = answer;
    }
}

// Step 8: the party's data into the header.
void copyPartyIntoHeader(const RecArchivio* archive, const QString& record, bool initialiseHeader)
{
    Rec_TestFatt2v& h = H();
    const bool sales = IsSalesDocument();
    const auto value = [&](int role) { return partyValue(archive, record, role); };
    const auto& roles = archive->DAT.CorrCampiDef3;
    // Applies to sales invoices of years before 2009, and only if the archive has at least one of
    // the two tax fields, both values are blank and a check is switched on.
    // RefreshPartyFromArchive covers the years from 2009.
    if (CurrentDocumentYear < 2009 && CurrentDocumentKind == 1 && (roles[9] > 0 || roles[10] > 0)
        && IsBlank(value(9)) && IsBlank(value(10))
        && (archive->DAT.ControllarePivaOk || archive->DAT.ControllareCFisOk))
        ShowInfo(QStringLiteral("Attenzione: Cliente senza Partita IVA"));
    h.DestFattNom1 = value(1);
    h.DestFattNom2 = value(2);
    h.DestFattInd = value(3);
    h.DestFattCit = value(4);
    h.Prov = value(5);
    h.Cap = value(6);
    h.Zona = value(7);
    h.PartitaIva = value(9);
    h.CodiceFisc = value(10);
    // A value starting with S, in either case, counts as yes. Purchase documents never get this
    // flag from the party.
    h.SplitPaymentOk = sales && value(55).startsWith(u'S', Qt::CaseInsensitive);
    // Modes 1 and 3 switch the flag on and mode 2 switches it off, whatever the party says; only
    // the remaining modes look at the party's own field.
    switch (DocumentParameters.ElectronicFlagInit) {
    case 1:
    case 3: h.FatturaPaOk = true; break;
    case 2: h.FatturaPaOk = false; break;
    default: h.FatturaPaOk = value(48).startsWith(u'S', Qt::CaseInsensitive); break;
    }
    const int stamp = GetCurrentUserStampId();
    // The record field holds one byte, so the stamp is limited to 0..255 instead of wrapping
    // round.
    h.NumUtenteIns5 = std::uint8_t(std::clamp(stamp, 0, 255));
    // 0 means not modified yet, and the form then leaves out the "Mod. da" part.
    h.NumUtenteMod5 = 0;
    // The role numbers depend on the archive: role 22 feeds sRegPnotaDoc for a supplier but is the
    // first category for a customer. Purchase documents get an empty destination, so that of an
    // earlier party does not remain.
    if (sales) {
        h.DestMercNom = value(25);
        h.DestMercInd = value(26);
        h.DestMercCit = value(27);
    } else {
        h.sRegPnotaDoc = value(22);
        h.DestMercNom.clear();
        h.DestMercInd.clear();
        h.DestMercCit.clear();
    }
    // A party rate replaces the one in the header only when it is not 0. A new header thus falls
    // back to the rate of the kind, and after a change of party to the rate it already had.
    if (DocumentParameters.WithholdingEnabled) {
        const double withholding = partyNumber(archive, record, sales ? 43 : 33, PercentPlusFormatCode);
        const double contribution = partyNumber(archive, record, sales ? 44 : 34, PercentPlusFormatCode);
        if (withholding != 0)
            h.PercRitAcc = float(withholding);
        if (contribution != 0)
            h.PercContrb3 = float(contribution);
    }
    const double exemption = partyNumber(archive, record, 47, PercentPlusFormatCode);
    if (exemption != 0)
        h.PercEsenzCONAI = float(exemption);
    h.Listino = partyInteger(archive, record, 21);
    // The party counts as new while both of these fields are blank.
    h.NuovoCli = IsBlank(value(15)) && IsBlank(value(16));
    if (initialiseHeader)
        h.NomeDoc = DocumentParameters.DocumentTitle;
    // The three categories sit in consecutive roles: 22 to 24 for customers, 38 to 40 for
    // suppliers.
    const int firstCategory = sales ? 22 : 38;
    h.CodCli1 = partyInteger(archive, record, firstCategory);
    h.CodCli2 = partyInteger(archive, record, firstCategory + 1);
    h.CodCli3 = partyInteger(archive, record, firstCategory + 2);
    // This setting replaces the party's third category with a number taken from the user stamp: 1
    // to 200 are used as they are, and higher ones are lowered by 200, so 205 gives 5.
    if (StationNumberInThirdCustomerCode && h.NumUtenteIns5 >= 1)
        h.CodCli3 = h.NumUtenteIns5 <= 200 ? h.NumUtenteIns5 : h.NumUtenteIns5 - 200;
    PartySession.PartyNotes = archive->DAT.NcNote > 0 ? GetPredefinedValue(archive, record, archive->DAT.NcNote)
                                                       : QString();
    // The notes are to be shown when they contain #T, or # followed by the letter of the current
    // document kind, at any place in the text.
    PartySession.ShowPartyNotes =
        PartySession.PartyNotes.contains(QStringLiteral("#T"))
        || PartySession.PartyNotes.contains(QStringLiteral("#") + GetDocumentKindLetter());
    h.ScontoForf3 = 0;
    double first = 0, second = 0, third = 0;
    // The party's discounts are read only when the effective price mode is 1; otherwise the three
    // values stay 0 and clear the header's discounts.
    if (GetEffectivePriceMode(DocumentParameters.DetailDiscountSource) == 1)
        ParseDiscountText(first, second, third, value(20), h.DestFattNom1);
    h.ScontoPerc1 = first;
    h.SCONTO2PERC = int(std::lround(second));
    h.SCONTO3PERC = int(std::lround(third));
    double terms = 0;
    const QString termsText = value(19);
    bool numeric = false;
    // Plain notation is tried first, then the program's number format.
    terms = termsText.toDouble(&numeric);
    if (!numeric)
        numeric = ParseNumber(termsText, terms, PercentPlusFormatCode);
    // Blank or unreadable terms become 300, while a readable value is rounded, so 30.4 gives 30.
    // The test for an empty text keeps a blank from being taken as a number.
    h.COPASC9 = numeric && !termsText.isEmpty() ? int(std::lround(terms)) : 300;
}

}  // namespace

PartySessionStateSet& PartySession = partySession;

// The result may be null when the archive is not open, so callers test it before use.
RecArchivio* DocumentPartyArchive()
{
    return IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
}

// Takes one of three routes: a key with a party positions the archive, an existing document
// without one is an error, and anything else asks for a party and fills the header. False means
// that there is no archive, no document or no choice, and the header has then not been filled.
bool PrepareDocumentHeader(RecArchivio* archive, bool& newPartyChosen, bool existingDocument, bool initialiseHeader)
{
    // Both results are cleared before the first early return, so a failure does not leave values
    // of the previous document.
    PartySession.ShowPartyNotes = false;
    newPartyChosen = false;
    // Loaded before anything else is decided, because the choice of dialog, the defaults and the
    // answers below all depend on the parameters of the current kind.
    LoadCurrentDocumentParameters();
    if (!archive)
        return false;
    Rec_TestFatt2v& h = H();
    QString record;
    if (CurrentDocumentKey.NOMECLIFATT > 0) {
        // An existing party only positions the archive: the header keeps what was stored.
        if (h.NOMECLIFATT != CurrentDocumentKey.NOMECLIFATT)
            h.NOMECLIFATT = CurrentDocumentKey.NOMECLIFATT;
        // The cursor has to be on the party before its record is read in the next step.
        FindPartyForDocument(archive, CurrentDocumentKey.NOMECLIFATT, true);
        record = readCursorRecord(archive);
    } else if (existingDocument) {
        ShowError(QStringLiteral("Documento n.") + FormatTwoDigitNumber(CurrentDocumentNumber)
                  + QStringLiteral(" inesistente"));
        return false;
    } else {
        // Keeping the same party applies to a series of inserts with a new header. A change of
        // party passes initialiseHeader as false and therefore always asks.
        const bool sameParty = PartySession.MultipleInsertMode && PartySession.SamePartyMode && initialiseHeader;
        ELEM* chosen = nullptr;
        if (sameParty && PartySession.RememberedParty > 0) {
            // If the remembered party is no longer in the archive, nothing is chosen here and the
            // normal questions follow.
            chosen = elementOfCode(archive, PartySession.RememberedParty);
            if (chosen)
                archive->PElemtr = chosen;
        }
        // The code dialog when the kind asks for it; no party found there opens the search.
        if (!chosen && DocumentParameters.SearchPartyByCode
            && ChooseCustomerForNewDocument(archive, PartySession.DuplicatePreviousDocument))
            chosen = archive->PElemtr;
        // Reached when no party was remembered and the code dialog is switched off or gave none.
        // Cancelling this search as well ends the preparation.
        if (!chosen)
            chosen = searchOneElement(archive, HeaderFormState.PartyRoleCaption + QStringLiteral(" documento"));
        if (!chosen)
            return false;
        // The first choice of the series is remembered, so the following inserts take the same
        // party without asking.
        if (sameParty && PartySession.RememberedParty <= 0)
            PartySession.RememberedParty = chosen->CodiceInt;
        newPartyChosen = true;
        // Key and header must carry the same party code; both are set before the header is filled.
        CurrentDocumentKey.NOMECLIFATT = chosen->CodiceInt;
        h.NOMECLIFATT = chosen->CodiceInt;
        record = readCursorRecord(archive);
        // The order matters: the defaults come first, then the answers, which use the new number
        // and date, and last the party's data, which may replace default rates.
        if (initialiseHeader)
            initialiseNewHeader();
        fillAnswersFromParameters(archive, record);
        copyPartyIntoHeader(archive, record, initialiseHeader);
    }
    // Credit limit and balance are read afresh on both successful routes, as they belong to the
    // party of today and not to the stored document.
    PartySession.PartyCreditLimit = partyNumber(archive, record, 18, DocumentTotalsFormatCode);
    PartySession.PartyBalance = partyNumber(archive, record, 14, DocumentTotalsFormatCode);
    // Lets the credit warning appear again for this document.
    PartySession.CreditLimitWarned = false;
    UpdateDocumentColour();
    return true;
}

void ChangeDocumentParty(bool silent)
{
    if (!silent
        && !AskYesNo(QStringLiteral("Confermi cambio ") + HeaderFormState.PartyRoleCaption + QStringLiteral(" documento")))
        return;
    RecArchivio* archive = DocumentPartyArchive();
    // The typed values go into the header first, because after a successful change the form is
    // loaded again from the record and they would be lost.
    TransferHeaderForm(true, false);
    const int oldParty = CurrentDocumentKey.NOMECLIFATT;
    const int oldHeaderParty = H().NOMECLIFATT;
    ELEM* oldCursor = archive ? archive->PElemtr : nullptr;
    // Any value not above 0 makes PrepareDocumentHeader ask for a party; the old code would lead
    // it to keep the present one.
    CurrentDocumentKey.NOMECLIFATT = -1;
    bool chosen = false;
    // The header is not initialised, so number, dates and title stay. The party's data, the
    // answers and the discounts are replaced.
    if (PrepareDocumentHeader(archive, chosen, false, false)) {
        SetHeaderFormCaptions();
        return;
    }
    // Without a new party the key, the header and the archive cursor all return to the old one;
    // restoring just some of them would leave them pointing at different parties.
    CurrentDocumentKey.NOMECLIFATT = oldParty;
    H().NOMECLIFATT = oldHeaderParty;
    if (archive)
        archive->PElemtr = oldCursor;
}

// Fills the form's fields again from the party record at the cursor. The header itself changes
// only with the next TransferHeaderForm.
void RefreshPartyFromArchive()
{
    RecArchivio* archive = DocumentPartyArchive();
    if (!archive || !archive->PElemtr)
        return;
    const QString record = readCursorRecord(archive);
    TFormMfat1& f = HeaderFormInstance();
    // Roles and fields are paired by position, so both lists must change together. Role 6, the
    // postal code, goes to Edit6, while role 4, the town, goes to Edit21.
    const int roles[] = {1, 2, 3, 6, 4, 5, 7, 9, 10};
    QLineEdit* edits[] = {f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit21, f.Edit22, f.Edit23, f.Edit_Piva, f.Edit_CF};
    for (size_t i = 0; i < std::size(roles); ++i)
        edits[i]->setText(partyValue(archive, record, roles[i]));
    if (archive->DAT.ControllarePivaOk || archive->DAT.ControllareCFisOk) {
        if (CurrentDocumentYear >= 2009 && CurrentDocumentKind == 1 && IsBlank(f.Edit_Piva->text())
            && IsBlank(f.Edit_CF->text()))
            ShowWarning(QStringLiteral("Cliente (") + f.Edit3->text()
                        + QStringLiteral(") senza Partita IVA e/o Codice Fiscale"));
    }
    // Sales kinds only; the destination fields of purchase documents are left as they are.
    if (CurrentDocumentKind >= 1 && CurrentDocumentKind <= 4) {
        f.Edit7->setText(DropPipeTextForKind(partyValue(archive, record, 25)));
        f.Edit8->setText(DropPipeTextForKind(partyValue(archive, record, 26)));
        f.Edit9->setText(partyValue(archive, record, 27));
    }
    if (HeaderFormState.HeaderFormActive)
        f.ValueChanged();
}

void FillDestinationFromCustomerSearch()
{
    RecArchivio* archive = CustomersArchive.get();
    if (!archive)
        return;
    // The customers archive may also be the one of the document's party. The cursor is kept here
    // and put back at the end, whether or not a customer was chosen.
    ELEM* const previous = archive->PElemtr;
    if (searchOneElement(archive, QStringLiteral("Destinazione Merce"))) {
        const QString record = readCursorRecord(archive);
        TFormMfat1& f = HeaderFormInstance();
        f.Edit7->setText(partyValue(archive, record, 1) + QStringLiteral(" ") + partyValue(archive, record, 2));
        f.Edit8->setText(partyValue(archive, record, 3));
        // Postal code, town and province share a single field, in this order.
        f.Edit9->setText(partyValue(archive, record, 6) + QStringLiteral(" ") + partyValue(archive, record, 4)
                         + QStringLiteral(" ") + partyValue(archive, record, 5));
        if (HeaderFormState.HeaderFormActive)
            f.ValueChanged();
    }
    archive->PElemtr = previous;
    SelectCursorElement(archive);
}

QString DestinationTableName()
{
    // Kind 7 uses one common table for all suppliers. The other kinds have a table for each party:
    // party 125 in archive 1 gives Dm_125_1, with the ending added after the name is filtered.
    if (CurrentDocumentKind == 7)
        return QStringLiteral("DestMerceUtente.tab");
    const RecArchivio* archive = DocumentPartyArchive();
    const int archiveNumber = archive ? archive->NUMARCH : 0;
    return KeepFileNameChars(QStringLiteral("Dm_") + QString::number(H().NOMECLIFATT) + QStringLiteral("_")
                             + QString::number(archiveNumber))
           + QStringLiteral(".tab");
}

void PickDestinationFromTable()
{
    if (!HeaderFormState.DocumentChangeable)
        return;
    TFormMfat1& f = HeaderFormInstance();
    // The three destination fields travel as one text divided by pipes, and the chosen row comes
    // back in the same form with a possible fourth part.
    const QString current = f.Edit7->text() + QStringLiteral("|") + f.Edit8->text() + QStringLiteral("|") + f.Edit9->text();
    QString chosen = current;
    // The flag is global and may still be set from an earlier use, so it is cleared before the
    // table is shown.
    DestinationChosen = false;
    ShowDestinationTable(QStringLiteral("Tabella delle Destinazioni Merce di ") + f.Edit3->text(),
                         DestinationTableName(), current, chosen);
    if (!DestinationChosen)
        return;
    f.Edit7->setText(PipeFieldAt(chosen, 1));
    f.Edit8->setText(PipeFieldAt(chosen, 2));
    f.Edit9->setText(PipeFieldAt(chosen, 3));
    const QString pointOfSale = PipeFieldAt(chosen, 4).trimmed();
    // The fourth part goes into the sixth answer. The grid is stored first, because filling it
    // again from the header would otherwise discard answers typed but not yet saved.
    if (!pointOfSale.isEmpty()) {
        f.StoreAnswersGrid();
        H().RISPOSTE3[5] = pointOfSale;
        f.FillAnswersGrid();
    }
    if (HeaderFormState.HeaderFormActive)
        f.ValueChanged();
    f.UpdateHeaderFormCaption();
}

// Takes the part before the at sign and turns dots and hyphens into spaces. Digits and other signs
// are then dropped, so "ufficio.vendite2" becomes "ufficio vendite" before its words are
// capitalised. Text without an at sign is used whole.
QString NameFromEmailAddress(const QString& address)
{
    QString text = address.trimmed().toLower();
    const qsizetype at = text.indexOf(u'@');
    if (at >= 0)
        text.truncate(at);
    text.replace(u'.', u' ').replace(u'-', u' ');
    QString letters;
    for (const QChar c : text) {
        if (c.isLetter() || c == u' ')
            letters += c;
    }
    return CapitaliseWords(letters);
}

void TakePartyNameFromEmail()
{
    // Applies to kind 4 alone, and here the first destination field is read as the e-mail address.
    if (CurrentDocumentKind != 4 || !HeaderFormState.DocumentChangeable)
        return;
    TFormMfat1& f = HeaderFormInstance();
    f.Edit3->setText(NameFromEmailAddress(f.Edit7->text()));
    if (HeaderFormState.HeaderFormActive)
        f.ValueChanged();
}

void ShowPartyRecord()
{
    RecArchivio* archive = DocumentPartyArchive();
    if (!archive || H().NOMECLIFATT <= 0)
        return;
    // The party is looked up by the code in the header rather than taken from the cursor, which
    // may stand on another element.
    ELEM* element = elementOfCode(archive, H().NOMECLIFATT);
    if (element)
        OpenRecordEditorForElement(archive, element, 1, 0, false);
}

void LookupPartyTown()
{
    TFormMfat1& f = HeaderFormInstance();
    // The party's data may be changed only while this box is ticked; otherwise the lookup is not
    // offered.
    if (!f.CheckBox_Mod->isChecked())
        return;
    TownChoice town;
    // A lookup without a result leaves all four fields as they were, so town, postal code,
    // province and region change together.
    if (!LookupPostalTown(f.Edit21->text(), false, town))
        return;
    f.Edit21->setText(town.Town);
    f.Edit6->setText(town.PostalCode);
    f.Edit22->setText(town.Province);
    f.Edit23->setText(town.Region);
    if (HeaderFormState.HeaderFormActive)
        f.ValueChanged();
}

// Compares the fields on screen with the documents already entered. withMessages is for a check
// the user asked for: it also reports that nothing was found, while the automatic check warns of a
// match only.
void CheckDuplicateDocument(bool withMessages)
{
    ShowWaitMessage(QStringLiteral("Controllo i documenti precedentemente inseriti"));
    TFormMfat1& f = HeaderFormInstance();
    const QDate date = f.DateTimePicker1->date();
    const int mode = GetDuplicateCheckMode();
    const auto search = [&] {
        return FindDuplicateDocument(mode, H().NOMECLIFATT, H().NumDoc, date.day(), date.month(), date.year(),
                                     f.Edit2->text(), f.Edit3->text(), f.Edit4->text(), f.Edit7->text(),
                                     f.Edit8->text(), f.Edit9->text());
    };
    int found = search();
    QString suffix;
    // The year before is searched only if the current one had no match, and only in modes 3 to 5.
    if (found == 0 && DocumentParameters.DuplicateCheckPreviousYear && mode >= 3 && mode <= 5) {
        const int year = CurrentDocumentYear;
        // The year is passed to the search through the global, so it is lowered for one call and
        // restored before anything else runs. With 2024 current, a match found there is shown with
        // the suffix /2023.
        CurrentDocumentYear = year - 1;
        found = search();
        CurrentDocumentYear = year;
        if (found != 0)
            suffix = QStringLiteral("/") + QString::number(year - 1);
    }
    // The wait window is closed before a message box opens.
    HideWaitWindow();
    if (found != 0) {
        ShowWarning((withMessages ? QStringLiteral("Documento già inserito con il N. progressivo ")
                                  : QStringLiteral("Documento simile presente con il N. progressivo "))
                    + QString::number(found) + suffix);
    } else if (withMessages) {
        ShowInfo(QStringLiteral("Nessuna duplicazione del documento è stata trovata"));
    }
}

}  // namespace zel
