// The document editing session: entry, the loop of insertions, the session with its states and the
// save with its variants.

#include "documents/document_session.h"

#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/edocs_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/printing_hooks.h"
#include "core/resource_register.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/detail_article_commands.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_form_filling.h"
#include "documents/detail_form_options.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_log.h"
#include "documents/document_numbers.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/header_extra_data.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/number_dialog.h"
#include "documents/save_as_dialog.h"
#include "documents/series_dialog.h"
#include "documents/vat_code_lookup.h"
#include "documents/document_parameters.h"
#include "documents/goods/bill_of_materials.h"
#include "documents/goods/custom_price_lists.h"
#include "documents/row_merge.h"
#include "masterdata/element_notes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace zel {

namespace {

// The reset assigns a fresh value into this same object, so the references DocumentSession and
// LastEditOutcome bound to it further down stay valid.
DocumentSessionStateSet documentSession;
const StateResetRegistration resetDocumentSession([] { documentSession = DocumentSessionStateSet(); });

// The party that a document saved into the other side must be given.
constexpr int kPartyToReplace = 9999993;

Rec_TestFatt2v& header()
{
    return CurrentDocumentHeader.REC;
}

// The tables follow the kinds 1 to 7, so kind 2 gives ins_ddt.html. A kind outside that range gets
// the page of kind 7.
QString helpPage(int kind, bool modify)
{
    static const char* const inserting[7] = {
        "vendite\\ins_fatture.html",    "vendite\\ins_ddt.html",     "vendite\\ins_ordine.html",
        "vendite\\ins_preventivi.html", "acquisti\\ins_fat_ac.html", "acquisti\\ins_ddt_ac.html",
        "acquisti\\ins_ordine_forn.html"};
    static const char* const modifying[7] = {
        "vendite\\modifica_fatture.html",    "vendite\\modifica_ddt.html",     "vendite\\modifica_ordine.html",
        "vendite\\modifica_preventivi.html", "acquisti\\modifica_fat_ac.html", "acquisti\\modifica_ddt_ac.html",
        "acquisti\\modifica_ordine_forn.html"};
    const int i = kind >= 1 && kind <= 7 ? kind - 1 : 6;
    return QString::fromLatin1(modify ? modifying[i] : inserting[i]);
}

bool isSalesKind(int kind)
{
    return !IsPurchaseDocumentKind(kind);
}

// A copy of the rows, for the committed stock taken back after a failed save.
void copyRows(const DetailRowList& from, DetailRowList& to)
{
    // The target is emptied first, so the two lists must be different objects.
    to.clear();
    for (const ARTC* row = from.head(); row; row = row->Pasucc) {
        ARTC copy = *row;
        // The copied links still point into the source list; they are cleared before the row is
        // handed to its new one.
        copy.Pasucc = copy.Paprec = nullptr;
        to.append(std::move(copy));
    }
}

// What a save changed that a failed save must take back.
struct SaveUndo {
    bool decremented = false;   // the stored rows' committed quantities were removed
    bool incremented = false;   // the edited rows' quantities were added
    DetailRowList storedRows;
    RecParamDocAus before;      // context, header and key before the save
    int outcome = 0;
};

// Undoes the stock steps in reverse order. With 100 committed, a stored row of 10 and an edited
// one of 15, the save went 100, 90, 105; this goes back 105, 90, 100. The first step needs the
// edited rows to be current, the second the stored ones.
void takeBackCommittedStock(SaveUndo& undo)
{
    if (undo.incremented)
        DecrementCommittedForOrder();
    if (undo.decremented) {
        // The stock functions work on the current rows, so the stored rows take their place for
        // one call. Moving the lists keeps each row at its address, so pointers into the edited
        // rows survive the exchange.
        DetailRowList edited = std::move(CurrentDocumentRows);
        CurrentDocumentRows = std::move(undo.storedRows);
        IncrementCommittedForOrder();
        undo.storedRows = std::move(CurrentDocumentRows);
        CurrentDocumentRows = std::move(edited);
    }
}

// One editing session, used once: open prepares and locks the document, stateLoop shows the forms,
// save writes, leave puts the caller's context back. The forms and dialogs can move the global
// kind, year, series and number, so the session keeps its own copies of what it must return to.
class Session {
public:
    Session(int kind, int state, int number, int modify, int numberChosen, int dialogOption, int partyButtons,
            int insertChain)
        : kind_(kind), state_(state), number_(number), modify_(modify != 0), numberChosen_(numberChosen != 0),
          dialogOption_(dialogOption), partyButtons_(partyButtons != 0), insertChain_(insertChain != 0)
    {
    }
    int run();

private:
    bool open();
    void stateLoop();
    // A save variant confirmed: 0 normal save, else the variant saved as a copy.
    int confirmSaveVariant();
    bool save();
    void afterSave(bool saveAs);
    void prepareSaveAs(int variant);
    void leave();
    void rememberDate();

    int kind_;
    int state_;
    int number_;
    bool modify_;
    bool numberChosen_;
    int dialogOption_;
    bool partyButtons_;
    bool insertChain_;

    // The context of the caller, saved as the first act of open and restored by leave.
    RecDocContext entry_;
    // The context of the document just read; a normal save returns to it so that the document is
    // written where it came from.
    RecDocContext afterRead_;
    QString lockKey_;
    bool locked_ = false;
    bool newDocument_ = false;
    bool dateMemory_ = false;
    bool openOrder_ = false;  // neither collected nor posted
    // Becomes 1 once a save has succeeded. EditDocumentsLoop needs that value to start another
    // insertion.
    int result_ = 0;
};

// A state above kStateEInvoiceData is a request to save; a state of 0 or less is a plain exit,
// which asks only when something changed. The lock is held until the journal registration data has
// been dealt with.
int Session::run()
{
    if (open()) {
        for (;;) {
            stateLoop();
            const bool save = state_ > kStateEInvoiceData
                              || (state_ <= 0 && IsDocumentChanged() && AskYesNo(QStringLiteral("Vuoi salvare le modifiche")));
            if (!save)
                break;
            if (this->save())
                break;
            // Not written: the document stays open with its edits.
            state_ = kStateDetail;
        }
        StoreJournalRegistrationData(result_ == 1);
        if (IsPurchaseDocumentKind(kind_))
            FreeDueDateBookCodes();
        ReleaseNamedLock(lockKey_);
        locked_ = false;
    }
    // Runs after a failed open too: open saves the entry context before anything can fail, so
    // there is always one to restore.
    leave();
    return result_;
}

// Steps run from cheap checks to the lock, the read and the filling of the forms. Until the number
// is locked a refusal can simply return false; after that it must go through fail.
bool Session::open()
{
    // 1. A session left without saving keeps its changed flags: the next document starts unchanged.
    SaveDocumentContext(entry_);
    // The flags and SaveVariant are global and outlive a session, so they are reset before the new
    // document is read.
    ClearDocumentChangedFlags();
    DetailFormState.SaveVariant = 0;
    DetailFormState.LastNoteAlertedArticle.clear();
    PartySession.ShowPartyNotes = false;
    HeaderFormState.PartyRecordViewable = partyButtons_;
    HeaderFormState.InsertingDocuments = !modify_;
    CurrentDocumentKind = kind_;
    SetWeightDecimals();
    // Both stay off while the document is being prepared; ShowDetailForm switches them on.
    DetailTotals.FormReady = false;
    DetailTotals.TotalsEnabled = false;

    // 2.
    const int module = ModuleForDocumentType(kind_);
    const bool insertException = !modify_ && AllowDocumentsForLockedCustomers;
    // No document is known yet at this point. Step 11 repeats the check once the read has shown
    // whether the document already has a party.
    if (!CheckModuleAccess(module, !insertException, true))
        return false;

    // 3.
    LoadCurrentDocumentParameters();
    ResetDetailColumnOrder();
    HeaderFormState.PartyRoleCaption = isSalesKind(kind_) ? QStringLiteral("Destinatario") : QStringLiteral("Mittente");
    RecArchivio* archive = DocumentPartyArchive();
    if (!archive)
        return false;

    // 4.
    SetDetailArchiveCaptions();
    LoadDueDateBookCodes();
    if (!EnsureArchivesLoaded(AArtCliFor7))
        return false;

    // 5, 6.
    const QString help = helpPage(kind_, modify_);
    if (numberChosen_ && number_ > 0)
        CurrentDocumentNumber = number_;
    // A chosen number skips the dialog. Cancelling the dialog ends the session with nothing
    // locked.
    if (!numberChosen_
        && !ShowDocumentNumberDialog(modify_, false, insertChain_, dialogOption_, help, DocumentSession.ElectronicMode))
        return false;
    CurrentDocumentKind = kind_;

    // 7.
    HeaderFormInstance().CheckBox_Mod->setChecked(false);

    // 8.
    if (!modify_ && !NumberDialogState.OfferedExisting) {
        // This path moves past numbers already stored. An existing document, or an insertion with
        // OfferedExisting set, is locked under its own number in the other branch.
        if (!TakeNumberForNewDocument(lockKey_))
            return false;
    } else {
        BuildDocumentLockKey(lockKey_);
        if (!AcquireDocumentLock(lockKey_, !modify_))
            return false;
    }
    locked_ = true;

    // 9.
    auto fail = [this] {
        // From the read onwards an early exit must release the document lock here, because run
        // releases it only after a successful open.
        ReleaseNamedLock(lockKey_);
        locked_ = false;
        return false;
    };
    if (!ReadDocumentWithRecovery())
        return fail();
    // Taken after the read, so it names the document that was actually opened.
    SaveDocumentContext(afterRead_);
    // A document whose e-invoice is filed is protected as a posted one (the header's rule reads it).
    HeaderFormState.EInvoiceFiled = EDocumentServices().IsCurrentDocumentEInvoiceFiled();
    HeaderFormState.FiledChangeConfirmed = false;

    // 10.
    dateMemory_ = !numberChosen_ && insertChain_ && PartySession.MultipleInsertMode && CurrentDocumentKey.NOMECLIFATT <= 0
                  && DocumentSession.RememberedDate >= 0;

    // 11.
    if (!CheckModuleAccess(module, CurrentDocumentKey.NOMECLIFATT > 0, true))
        return fail();
    bool newParty = false;
    if (!PrepareDocumentHeader(archive, newParty, modify_, true))
        return fail();
    HeaderFormState.NewPartyChosen = newParty;
    // Whether the save inserts or rewrites is decided by this result of preparing the header, not
    // by modify_.
    newDocument_ = newParty;
    if (!IsDocumentOwnerWithMessage())
        return fail();

    // 12.
    ELEM* party = archive->PElemtr;
    // PElemtr is the element the archive currently stands on, which need not be the party of this
    // document; hence the comparison of codes here, at the price list below and again in save.
    if (party && party->CodiceInt == header().NOMECLIFATT && PartySession.ShowPartyNotes) {
        QString scratch;
        ShowElementNotes(header().DestFattNom1, PartySession.PartyNotes, QString(), scratch, false, true,
                         party->CodiceInt, archive);
    }

    // 13.
    if (dateMemory_) {
        // The date of the previous document in the insertion chain, left by leave as a DateKey35.
        // It is applied before the header answers are expanded, so placeholders show this date.
        int d = 0, m = 0, y = 0;
        SplitDateKey35(DocumentSession.RememberedDate, d, m, y);
        header().DGG = std::uint16_t(d);
        header().DMM = std::uint16_t(m);
        header().DAA = std::uint16_t(y);
    }

    // 14.
    LoadPartyInfoAndVatOption();
    if (party && party->CodiceInt == header().NOMECLIFATT && DocumentParameters.PersonalPriceListUse != 0)
        LoadCustomPriceList(party->CodiceInt);

    // 15.
    DetailGridState.TypingColumn = DocumentParameters.EntryStopColumn;
    PrepareDetailFormForKind();
    ExpandHeaderAnswers();
    BuildQuestionOrder(false);
    ShowDueDateCodeComment(true);
    SetHeaderFormCaptions();

    // 16.
    if (IsDocumentChanged())
        RecomputeDocumentTotals();

    // 17.
    if (DocumentSession.PasteRowsRequested) {
        // Cleared before loading, so the next document of an insertion chain does not receive the
        // same rows again.
        DocumentSession.PasteRowsRequested = false;
        LoadRowsFromFile(GetRowsClipboardFileName());
    } else if (PartySession.DuplicatePreviousDocument) {
        PartySession.DuplicatePreviousDocument = false;
        LoadPreviousDocumentRows();
    }

    // 18.
    FillDetailFormFromDocument(true);
    FormatNumberAndDateCaption();
    UpdateLinkedFileButtons();
    DetailFormInstance().Label_DocColl->setText(ListLinkedDocuments());

    // 19.
    const bool headerFirst = modify_ ? UserDocumentParameters.HeaderFirstOnEdit || header().NOMECLIFATT == kPartyToReplace
                                     : UserDocumentParameters.HeaderFirstOnInsert;
    // Only a start before the e-invoice data is redirected. When editing, a document still
    // carrying the party 9999993 opens on the header whatever the user's preference, since that
    // party has to be replaced there.
    if (headerFirst && state_ < kStateEInvoiceData)
        state_ = kStateHeader;
    // Fixed from the document as opened: collecting or posting it during the session does not
    // change how save treats its committed stock.
    openOrder_ = !header().TrasfIncass && header().ScaricatoMag == 0;
    SetHeaderAmountCaptions();
    return true;
}

// Shows one form or step per round. The forms get state_ by reference and write the next state
// into it; the loop ends when that value leaves the range from header to e-invoice data, and run
// interprets it.
void Session::stateLoop()
{
    int previous = 0;
    do {
        UpdateHeaderChangedFlag();
        if (state_ == kStateSwitch)
            state_ = previous == kStateHeader ? kStateDetail : kStateHeader;
        switch (state_) {
        case kStateHeader:
            ShowHeaderForm(state_);
            LoadPartyInfoAndVatOption();
            break;
        case kStateDetail:
            ShowDetailForm(state_);
            break;
        case kStateEInvoiceData:
            // The e-invoice step works on the document in memory, so the edits are collected from
            // the forms first. Totals come before instalments because the instalments start from
            // TOT_FATTURA.
            CollectDocumentForSave();
            RecomputeDocumentTotals();
            RecalculateInstalments(false);
            EDocumentServices().EditCurrentDocumentEInvoiceData(state_);
            break;
        case kStateRecompute:
            RecomputeDocumentTotals();
            RecalculateInstalments(false);
            break;
        default:
            break;
        }
        // A form may have left another kind current, so the session's own kind is set again before
        // the next round.
        CurrentDocumentKind = kind_;
        previous = state_;
    } while (state_ >= kStateHeader && state_ <= kStateEInvoiceData);
}

// A refused question or a cancelled dialog gives 0, and save then goes on as a normal save of the
// document itself. The dialogs can move the current kind and series, which become the target of
// the copy.
int Session::confirmSaveVariant()
{
    const int variant = DetailFormState.SaveVariant;
    switch (variant) {
    case 1:
        return AskYesNo(QStringLiteral("Confermi salvataggio come nuovo doc.")) ? 1 : 0;
    case 2:
    case 4:
    case 5:
        return ChooseDocumentSeries(CurrentDocumentKind, true, false) ? variant : 0;
    case 3:
        return ShowSaveAsOtherKindDialog(helpPage(kind_, modify_)) ? 3 : 0;
    default:
        return 0;
    }
}

// Writes the document in place or as a copy. Committed stock is changed before the write, so each
// change is noted in undo and taken back if the write fails; false then tells run to keep the
// document open.
bool Session::save()
{
    SaveUndo undo;
    undo.outcome = LastEditOutcome;
    // Taken before the variant dialogs, which may already move the context.
    SaveDocumentContextWithData(undo.before);
    const int variant = confirmSaveVariant();
    const bool saveAs = variant != 0;
    if (!saveAs)
        RestoreDocumentContext(afterRead_);
    const bool changed = IsDocumentChanged();
    const bool committed = openOrder_ && HeaderFormInstance().CheckBox_AggImp->isChecked() && OrderUpdatesCommitted();

    // 23. The stored rows leave the committed stock.
    if (!saveAs && committed && changed) {
        // This replaces the row list with the stored rows, because the stock must lose what was
        // stored, not what was typed. The edits are still in the detail form, and
        // CollectDocumentForSave reads them back at step 25.
        QString errors;
        ReadDocumentDetail(true, true, true, false, errors);
        DecrementCommittedForOrder();
        // Copied now, because collecting the form replaces the current rows and a failed save
        // needs the stored ones.
        copyRows(CurrentDocumentRows, undo.storedRows);
        undo.decremented = true;
        LogDocumentOperation(QStringLiteral("Decrementa Impegnato"));
    }

    // 24.
    if (saveAs) {
        LogDocumentOperation(variant == 1   ? QStringLiteral("Salva come Nuovo doc.")
                             : variant == 3 ? QStringLiteral("Esporta doc.")
                                            : QStringLiteral("Salva su altro bollettario (Tp=") + QString::number(variant)
                                                  + QLatin1Char(')'));
        // A copied electronic invoice starts with fields 7 and 8 empty instead of carrying over
        // the values of the original.
        if (kind_ == 1 && header().FatturaPaOk) {
            SetTildeField(header().sFattutaPa, QString(), 8);
            SetTildeField(header().sFattutaPa, QString(), 7);
        }
    }

    // 25.
    const int targetKind = CurrentDocumentKind;
    // The forms still show the source document, so they are collected under its kind; the kind
    // chosen for the copy comes back right after. SaveVariant must be set by then, since the
    // collection depends on it.
    CurrentDocumentKind = kind_;
    DetailFormState.SaveVariant = variant;
    CollectDocumentForSave();
    CurrentDocumentKind = targetKind;
    if (variant == 5)
        MergeDocumentRowsByArticle(true, DocumentParameters.DropArticlesWithoutCode, 0);
    // The copy moves between sales and purchases, where the party's code no longer applies. Header
    // and key both get the placeholder so that they agree.
    if (variant == 3 && isSalesKind(targetKind) != isSalesKind(kind_)) {
        header().NOMECLIFATT = kPartyToReplace;
        CurrentDocumentKey.NOMECLIFATT = kPartyToReplace;
        header().DestFattNom1 = QStringLiteral("N.B. >>> sostituire >>> ") + header().DestFattNom1;
        ShowInfo(QStringLiteral("Ricordarsi di sostituire il ")
                 + (isSalesKind(targetKind) ? QStringLiteral("Cliente") : QStringLiteral("Fornitore"))
                 + QStringLiteral(" nel documento creato"));
    }

    // 26. The edited rows enter the committed stock.
    if (committed && (saveAs || changed)) {
        // A changed document had its stored quantities removed at step 23, so 10 becoming 15
        // raises the stock by 5 in all. A copy adds its full quantities, as the original stays
        // stored with its own.
        IncrementCommittedForOrder();
        undo.incremented = true;
        LogDocumentOperation(QStringLiteral("Incrementa Impegnato"));
    }

    // 27.
    if (saveAs)
        prepareSaveAs(variant);
    else
        LastEditOutcome = 1;

    // 28.
    if (changed || saveAs) {
        // An unchanged document saved in place keeps its stored totals and instalments. The
        // instalments are forced because a copy may come from an unchanged document.
        RecomputeDocumentTotals();
        RecalculateInstalments(true);
    }
    const bool partyCurrent = DocumentPartyArchive() && DocumentPartyArchive()->PElemtr
                              && DocumentPartyArchive()->PElemtr->CodiceInt == header().NOMECLIFATT;
    // Prices are learned only for the party the archive stands on and not from credit notes. A
    // copy whose party was replaced by the placeholder no longer matches and leaves the price list
    // alone.
    if (!DocumentParameters.PriceListUpdateOnPrintOnly && DocumentParameters.PersonalPriceListUpdate != 0 && partyCurrent
        && !header().NotaCreditoOk)
        UpdateCustomPriceListFromDocument(header().NOMECLIFATT, header().DGG, header().DMM, header().DAA);
    bool isNew = newDocument_;
    if (saveAs) {
        // The copy must not share bill records with the original. With duplication on, a link of
        // 42 becomes -42, which still tells the source; with it off, every link becomes 0.
        DetachRowBomLinks(DuplicateBillOfMaterials);
        DuplicateRowBomsOfCopiedDocument();
        isNew = true;
    } else {
        // The forms may have moved kind, year, series or number meanwhile.
        RestoreDocumentContext(afterRead_);
        if (!newDocument_)
            header().NumUtenteMod5 = std::uint8_t(GetCurrentUserStampId());
    }

    // 29.
    if (!SaveCurrentDocument(isNew)) {
        // Puts back stock, context, header, key and outcome. SaveVariant returns to 0, so the
        // attempted variant does not carry over into the next save.
        takeBackCommittedStock(undo);
        RestoreDocumentContextWithData(undo.before);
        LastEditOutcome = undo.outcome;
        DetailFormState.SaveVariant = 0;
        return false;
    }
    result_ = 1;
    if (!saveAs) {
        // The posting's marks are stored with the document now: its record is of no more use.
        SettleDocumentPostingRecord();
        WarnMissingRequiredAnswers();
    }
    LogDocumentOperation(isNew ? QStringLiteral("Ins.") : QStringLiteral("Mod."));
    newDocument_ = false;
    ClearDocumentChangedFlags();
    afterSave(saveAs);
    return true;
}

// Gives the document in memory a new identity, so that the following write creates a record of its
// own and leaves the original alone. Variants 1 and 2 go to today's year; 3, 4 and 5 keep the year
// current after the dialog.
void Session::prepareSaveAs(int variant)
{
    Rec_TestFatt2v& h = header();
    // a.
    LastEditOutcome = 2;
    // b.
    if (variant != 3 && variant != 4 && variant != 5)
        CurrentDocumentYear = TodayYear;
    // c.
    CurrentDocumentKey.NUMRECTEST = kNoDocumentRecord;
    // With either record link left in place, the copy would still point at the original's header
    // or rows.
    CurrentDocumentKey.NUMRECDETT3 = kNoDocumentRecord;
    // d.
    if (variant >= 2) {
        // Kind or series may differ from the source, so the parameters are loaded again before the
        // title is taken from them.
        LoadCurrentDocumentParameters();
        h.NomeDoc = DocumentParameters.DocumentTitle;
    }
    // e.
    const int oldNumber = CurrentDocumentNumber;
    // Replaces CurrentDocumentNumber with the next number of the target. Variants 4 and 5 keep the
    // old number unless the next one is higher: with old 57, a next number of 40 gives 57 and one
    // of 80 gives 80.
    GetNextDocumentNumber();
    if ((variant == 4 || variant == 5) && oldNumber >= CurrentDocumentNumber)
        CurrentDocumentNumber = oldNumber;
    // f.
    const bool keepDates = (variant == 3 && CurrentDocumentYear != TodayYear) || variant == 4 || variant == 5;
    // Read before the reset below, which may overwrite them; variants 4 and 5 put them back.
    const int day = h.DGG, month = h.DMM, year = h.DAA;
    const QString numberText = h.ALFN_FATT2;
    const int printedNumber = h.NUM_FATT;
    ResetHeaderForNextDocument(!keepDates);
    if (variant == 4 || variant == 5) {
        // A duplicate keeps its number and date.
        h.DGG = std::uint16_t(day);
        h.DMM = std::uint16_t(month);
        h.DAA = std::uint16_t(year);
        h.ALFN_FATT2 = numberText;
        h.NUM_FATT = printedNumber;
    }
    // Done before the key is filled, so that DataDoc is built from the moved date and agrees with
    // the header.
    if (variant == 3)
        MoveDocumentDatesToYear();
    // g.
    h.NumDoc = CurrentDocumentNumber;
    // The number is held in the record, in its wrapper and in the key; all three must match the
    // number the copy is written under.
    CurrentDocumentHeader.NumDoc = CurrentDocumentNumber;
    FILEKEY_TESTFATT2f& key = CurrentDocumentKey;
    key.NumDocu = CurrentDocumentNumber;
    key.NumFatt = h.NUM_FATT;
    key.StampatoDoc3 = h.StampatoDoc3;
    key.TrasfIncass = h.TrasfIncass ? 1 : 0;
    key.ScaricatoMag = h.ScaricatoMag;
    key.DataDoc = MakeDateKey31(h.DGG, h.DMM, h.DAA);
    // The user making the copy becomes its creator, and nobody has modified it yet.
    h.NumUtenteIns5 = std::uint8_t(GetCurrentUserStampId());
    h.NumUtenteMod5 = 0;
}

// The higher state is tested first, as both comparisons hold for it. States between the e-invoice
// data and kStatePrint save without further action. After a save as copy, the current kind and
// number are those of the copy.
void Session::afterSave(bool /*saveAs*/)
{
    if (state_ >= kStateEInvoice)
        EDocumentServices().SendSavedDocumentEInvoice();
    else if (state_ >= kStatePrint)
        PrintingServices().ShowDocumentDispatchDialog(CurrentDocumentKind, CurrentDocumentNumber, 1);
}

// The date is remembered only after a written document in a multiple insertion; any other exit
// sets -1, so a later chain does not pick up an old date. It is read from the header before the
// context goes back.
void Session::leave()
{
    // 31.
    if (!numberChosen_ && insertChain_ && PartySession.MultipleInsertMode && result_ == 1)
        DocumentSession.RememberedDate = MakeDateKey35(header().DGG, header().DMM, header().DAA);
    else
        DocumentSession.RememberedDate = -1;
    RestoreDocumentContext(entry_);
    DetailTotals.FormReady = false;
}

}  // namespace

DocumentSessionStateSet& DocumentSession = documentSession;
int& LastEditOutcome = documentSession.LastEditOutcome;

// --- Entry ---------------------------------------------------------------------------------------------

void OpenDocumentEditor(int kind, int state, int number, int modify, int numberChosen, int dialogOption,
                        int partyButtons, int insertChain, int electronicMode, int pasteRows)
{
    // Paste and electronic mode travel through the shared session state because the loop has no
    // parameters for them; both are cleared again at the end.
    DocumentSession.PasteRowsRequested = pasteRows != 0;
    DocumentSession.ElectronicMode = electronicMode != 0;
    CurrentDocumentYear = WorkingYear;
    EditDocumentsLoop(kind, state, number, modify, numberChosen, dialogOption, partyButtons, insertChain);
    CurrentDocumentYear = WorkingYear;
    DocumentSession.PasteRowsRequested = false;
    DocumentSession.ElectronicMode = false;
}

// Repeats the session while the last one wrote its document and multiple insertion is on. The mode
// is cleared first, so it has to be switched on during a session; with insertChain 0 exactly one
// session runs.
void EditDocumentsLoop(int kind, int state, int number, int modify, int numberChosen, int dialogOption,
                       int partyButtons, int insertChain)
{
    PartySession.MultipleInsertMode = false;
    PartySession.SamePartyMode = false;
    PartySession.RememberedParty = 0;
    while (RunDocumentEditSession(kind, state, number, modify, numberChosen, dialogOption, partyButtons, insertChain) == 1
           && insertChain != 0 && PartySession.MultipleInsertMode) {
    }
    PartySession.MultipleInsertMode = false;
    PartySession.SamePartyMode = false;
    PartySession.RememberedParty = 0;
}

int RunDocumentEditSession(int kind, int state, int number, int modify, int numberChosen, int dialogOption,
                           int partyButtons, int insertChain)
{
    Session session(kind, state, number, modify, numberChosen, dialogOption, partyButtons, insertChain);
    return session.run();
}

// Locks first and tests afterwards, so a number found free is already held. If 120 is locked but
// 120 and 121 are stored, the number moves to 122, the lock on 120 is dropped and the next round
// locks 122. On success the document lock stays held; on failure neither lock remains.
bool TakeNumberForNewDocument(QString& lockKey)
{
    for (;;) {
        BuildDocumentLockKey(lockKey);
        // A number held by another station's editor moves on at the user's word.
        if (!AcquireDocumentLock(lockKey, true))
            return false;
        if (LockDocumentArchiveForRead() != 0) {
            ReleaseNamedLock(lockKey);
            return false;
        }
        const bool free = SkipStoredDocumentNumbers() == 1;
        UnlockDocumentArchive();
        if (free)
            return true;
        // The lock was taken for a stored number: the next free one needs its own.
        ReleaseNamedLock(lockKey);
    }
}

// --- The detail form -------------------------------------------------------------------------------------

void ShowDetailForm(int& state)
{
    // The header form is transferred before the detail form is refreshed, so changes made there
    // count here. The active account is saved first and restored after the modal form closes.
    TFormMfat3& f = DetailFormInstance();
    // 1.
    TSaveContoAttivo account;
    SaveActiveAccount(account);
    DetailFormState.ExitCode = 0;
    // 2.
    TransferHeaderForm(true, false);
    // A new document date shifts the due dates, so the instalments are worked out again before the
    // form appears.
    if (HeaderFormState.DocumentDateChanged)
        ComputeInstalments(true, false);
    // 3.
    DetailFormState.EditPermission = HeaderFormState.DocumentChangeable;
    DetailFormState.DocumentTitle = GetDocumentKindTitleWithMode() + QStringLiteral(" N. ") + FormatDocumentNumberWithSeries();
    DetailTotals.FormReady = true;
    DetailTotals.TotalsEnabled = true;
    // Without a valid cursor (-1 for none, or 0) the grid starts on row 1. Columns can be
    // reordered, hence the position lookup.
    if (f.JvSg->currentRow() < 1)
        f.JvSg->setCurrentCell(1, DetailColumnPosition(1));
    ShowTotalsLockState();
    RefreshDetailForm(true);
    UpdateDetailFormTitle();
    SetDetailDatesAndPostingBoxes();
    SyncDetailDates();
    UpdateProductionCommands();
    ApplyEditPermission();
    f.CheckBox_ConfContab->setChecked(DocumentSession.ConfirmPosting);
    for (QWidget* w : {static_cast<QWidget*>(f.Label_Converti), static_cast<QWidget*>(f.SpeedButton1),
                       static_cast<QWidget*>(f.SpeedButton2)})
        w->setVisible(ShowCurrencyConversionCommands);
    SetPaidLabel(header().TrasfIncass);
    // 4.
    const bool banner = header().NotaCreditoOk && (CurrentDocumentKind == 1 || CurrentDocumentKind == 2
                                                   || CurrentDocumentKind == 5 || CurrentDocumentKind == 6);
    f.Label_NotaCredito->setVisible(banner);
    // Shown for invoices and DdT on both sides; orders and quotations get no banner even with the
    // flag set. The caption is spaced out letter by letter, so NOTA becomes N O T A.
    if (banner) {
        QString spaced;
        for (QChar c : GetCreditNoteCaption())
            spaced += c + QStringLiteral(" ");
        f.Label_NotaCredito->setText(QStringLiteral("  >>> ") + spaced.trimmed());
        f.Label_NotaCredito->setToolTip(CurrentDocumentKind == 2 || CurrentDocumentKind == 6
                                            ? QStringLiteral("Avvisa che si sta digitando un DdT di Reso")
                                            : QStringLiteral("Avvisa che si sta digitando una Nota di Credito"));
    }
    // 5.
    ShowFormModal(f);
    DocumentSession.ConfirmPosting = f.CheckBox_ConfContab->isChecked();
    SaveDetailFormOptions();
    // The exit code is an offset from the state in which the form was opened: 0 makes stateLoop
    // show the detail form again.
    state += DetailFormState.ExitCode;
    RestoreActiveAccount(account);
}

void CollectDocumentForSave()
{
    if (DocumentParameters.SumEqualArticlesInColumn1)
        TotalQuantitiesByArticle(false);
    ClearHeaderQuestions();
    // Variant 3 passes false as the second argument, so SaveVariant must already hold the
    // confirmed variant when save calls this.
    TransferHeaderForm(true, DetailFormState.SaveVariant != 3);
    SyncDetailDates();
    ReadGridAndRoundings();
    CheckRowVatCodesInTable();
}

// The lock box wins even over force. Call it after RecomputeDocumentTotals, because it starts from
// the stored total and tax. If ComputeInstalments gives false, sScadDoc keeps its previous text.
void RecalculateInstalments(bool force)
{
    if (DetailFormInstance().CheckBox_BloccaScad->isChecked())
        return;
    if (!IsDocumentChanged() && !force)
        return;
    DetailTotals.InstalmentBase = header().TOT_FATTURA;
    // The first instalment's VAT, when it takes it all, is the stored VAT too, not the quick pass's.
    DetailTotals.Vat = header().TOT_IMPOSTA;
    if (ComputeInstalments(false, true))
        header().sScadDoc = FormatInstalmentsText();
}

// Moves the document date and the collection date into the current document year. A year of 0
// means no date and is left alone; 15/03/2023 with 2024 current becomes 15/03/2024.
void MoveDocumentDatesToYear()
{
    Rec_TestFatt2v& h = header();
    auto move = [](std::uint16_t& day, std::uint16_t& month, std::uint16_t& year) {
        if (year == 0)
            return;
        year = std::uint16_t(CurrentDocumentYear);
        // 29 February becomes the 28th for every target year, leap years included, so the result
        // is a valid date without testing the year.
        if (day == 29 && month == 2)
            day = 28;
    };
    move(h.DGG, h.DMM, h.DAA);
    move(h.IncG, h.IncM, h.IncA);
}

// Edits are tracked separately by the two forms; a change in either one makes the document
// changed.
bool IsDocumentChanged()
{
    return DetailFormState.Modified || HeaderFormState.DocumentModified;
}

void ClearDocumentChangedFlags()
{
    SetDocumentModified(false);
    HeaderFormState.DocumentModified = false;
}

// --- The header answers ---------------------------------------------------------------------------------

void ExpandHeaderAnswers()
{
    // Replaces the placeholders in the answers themselves, so a later save stores the expanded
    // text. Number and date must be settled first, which is why open calls this after the lock and
    // the remembered date.
    Rec_TestFatt2v& h = header();
    const QString date = FormatDocumentDateText();
    const QString number = GetDocumentNumberText();
    for (QString& answer : h.RISPOSTE3)
        answer = ExpandGeneralPlaceholders(answer, number, date);
}

}  // namespace zel
