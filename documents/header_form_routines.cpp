// The routines of the document header window: what its commands and fields do once it is built.
#include "documents/header_form.h"

#include "documents/header_form_parts.h"

namespace zel {

using namespace header_form_parts;

// --- Routines of the form ----------------------------------------------------------------------------

bool IsElectronicDocumentChecked()
{
    const TFormMfat1& f = HeaderFormInstance();
    const int mode = DocumentParameters.ElectronicFlagInit;
    // isHidden tells whether the box itself was switched off, so the answer is also right before
    // the window is shown. Mode 0 and mode 3 show the box and its tick counts; in mode 1 it is
    // hidden but still counts; in mode 2 the result is false whatever the tick.
    return f.CheckBox_FtPa->isChecked() && (!f.CheckBox_FtPa->isHidden() || mode == 1 || mode == 3);
}

// A credit note has its own colour, which wins over the colour of the document kind. The flag is
// read from the record, not from the check box, so a changed box counts only after
// TransferHeaderForm.
void UpdateDocumentColour()
{
    if (H().NotaCreditoOk) {
        S().DocumentColour = kCreditNoteColour;
        return;
    }
    const QColor c = GetDocumentKindColor();
    // Packs the colour as 0x00BBGGRR with red in the lowest byte: red 255, green 128 and blue 0
    // give 255 + 32768 = 33023.
    S().DocumentColour = c.red() + 256 * c.green() + 65536 * c.blue();
}

// Builds the caption from the fields on screen, not from the record, so it follows values that are
// not transferred yet. With a series index above 0 and series letter B, number 12 starts the
// caption as "12/B del ", followed by the date.
void FormatNumberAndDateCaption()
{
    const TFormMfat1& f = HeaderFormInstance();
    QString caption = f.Edit2->text().trimmed();
    // The series letter is added to purely numeric numbers only; a number such as 12A is left as
    // typed. The empty test is needed because all_of is true for an empty text.
    const bool digits = !caption.isEmpty() && std::all_of(caption.begin(), caption.end(), [](QChar c) { return c.isDigit(); });
    if (digits && GetCurrentSeriesIndex() > 0)
        caption += QStringLiteral("/") + GetCurrentSeriesLetter();
    const QDate d = f.DateTimePicker1->date();
    caption += QStringLiteral(" del ") + FormatDateText(d.day(), d.month(), d.year());
    S().HeaderNumberCaption = caption;
}

void SetHeaderAmountCaptions()
{
    SetHeaderExpenseCaptions();
    TFormMfat1& f = HeaderFormInstance();
    const DocumentExpenseCaptionSet& c = DocumentExpenseCaptions;
    f.Label12_Trasp->setText(c.Transport);
    f.Label14_Spese->setText(c.SundryExpenses);
    f.Label16_Bolli->setText(c.StampDuty);
    f.Label24_RitAc->setText(c.Withholding);
    f.Label23_Contr3->setText(c.Contribution);
}

// Decides whether the document may be edited and stores the answer in DocumentChangeable. It reads
// the check boxes, so it has to run again after they change; CheckBox6 overrides every lock.
void UpdateHeaderChangedFlag()
{
    const TFormMfat1& f = HeaderFormInstance();
    // A filed e-invoice protects its document whatever the kind's rule for posted ones.
    const bool filed = S().EInvoiceFiled;
    // With lock mode 0 the posted and transferred boxes do not matter, and a filed e-invoice is
    // the one thing that locks the document.
    if (DocumentParameters.TransferredEditLock == 0) {
        S().DocumentChangeable = !filed || f.CheckBox6->isChecked();
        return;
    }
    // In the other modes a posted document is locked as well, and for delivery notes (kinds 2 and
    // 6) so is a transferred one.
    bool changeable = !filed && !f.CheckBox2->isChecked() && !(isDeliveryNote() && f.CheckBox3->isChecked());
    if (f.CheckBox6->isChecked())
        changeable = true;
    S().DocumentChangeable = changeable;
}

// Gives the current header a fresh number and status while party, discounts and texts stay as they
// are. PrepareDocumentHeader uses it, through initialiseNewHeader, as the first step of a new
// header.
void ResetHeaderForNextDocument(bool setDates)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.NumDoc = CurrentDocumentNumber;
    // All four date groups of the record move to today together; when setDates is false they all
    // keep their old values.
    if (setDates) {
        h.DGG = std::uint16_t(TodayDay);
        h.DMM = std::uint16_t(TodayMonth);
        h.DAA = std::uint16_t(TodayYear);
        h.IncG = h.DGG;
        h.IncM = h.DMM;
        h.IncA = h.DAA;
        h.RgG = std::uint8_t(TodayDay);
        h.RgM = std::uint8_t(TodayMonth);
        h.RgA = std::uint16_t(TodayYear);
        h.CpG = std::uint8_t(TodayDay);
        h.CpM = std::uint8_t(TodayMonth);
        h.CpA = std::uint16_t(TodayYear);
    }
    // Without a proposed number both forms of it are emptied together, so the numeric and the
    // alphanumeric number never disagree here.
    if (DocumentParameters.ProposeNumberOnInsert) {
        h.NUM_FATT = CurrentDocumentNumber;
        h.ALFN_FATT2 = FormatTwoDigitNumber(CurrentDocumentNumber);
        if (DocumentParameters.AlphanumericNumbering)
            h.ALFN_FATT2 += DocumentParameters.NumberSuffix;
    } else {
        h.NUM_FATT = 0;
        h.ALFN_FATT2.clear();
    }
    h.StampatoDoc3 = 0;
    h.TrasfIncass = false;
    h.ScaricatoMag = 0;
    h.TipoIncasso.clear();
    h.ImpIncasso = 0;
    // The working masks must be cleared along with the record: TransferHeaderForm writes them back
    // into ScaricatoMag and StampatoDoc3, and old bits would mark the new document as printed or
    // posted.
    S().HeaderPrintedFlags = 0;
    S().HeaderPostedFlags = 0;
}

// Loads the whole form from the current header record, the reverse of TransferHeaderForm. It
// overwrites whatever the fields hold, so a caller that wants to keep typed values transfers them
// first, as ChangeDocumentParty does.
void SetHeaderFormCaptions()
{
    TFormMfat1& f = HeaderFormInstance();
    HeaderFormStateSet& s = S();
    const Rec_TestFatt2v& h = H();
    // Marks the form as loading until all fields are set, so that changes made by this routine can
    // be told from changes made by the user.
    s.HeaderCaptionsLoaded = false;

    // 1. Categories and the old CONAI fields.
    f.RefreshCategoryCombos();
    // h refers to the live record, so running this before step 7 lets the fields show the migrated
    // values.
    MigrateLegacyConaiFields();

    // 2. Discount styling.
    QString hint;
    // kPlatformColour stands for no highlight here. The loop below then puts the form's own
    // palette back, which also removes a highlight left by an earlier load of the same form.
    int colour = kPlatformColour;
    if (AddHeaderDiscountsToRowDiscounts) {
        colour = kHighlightColour;
        hint = QStringLiteral("Attenzione. Lo sconto in % viene aggiunto a quello del dettaglio");
    } else {
        // The tooltip tells where the row discount comes from; it is looked up only when header
        // discounts are not added to the row discounts.
        switch (DocumentParameters.DetailDiscountSource) {
        case 1: hint = QStringLiteral("Sconto della testata"); break;
        case 2: hint = QStringLiteral("Sconto degli articoli"); break;
        case 3: hint = QStringLiteral("Sconto a fasce"); break;
        case 4:
        case 5: hint = QStringLiteral("Sconto sulle quantità"); break;
        default: break;
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{f.Edit13, f.Edit14, f.Edit15, f.Label22, f.Label10, f.Label11}) {
        w->setToolTip(hint);
        if (colour == kPlatformColour)
            w->setPalette(f.palette());
        else
            setColour(w, colour);
    }

    // 3-6.
    f.Label1->setText(h.NumDoc == 0 ? QStringLiteral("N. prog. ") : QStringLiteral("N. prog. ") + QString::number(h.NumDoc));
    const int eMode = DocumentParameters.ElectronicFlagInit;
    f.CheckBox_FtPa->setVisible(eMode == 0 || eMode == 3);
    // The commit state is asked for orders only, thanks to the short-circuit. The same result both
    // shows and ticks the box.
    const bool committed = IsDocumentKindInSet(DocumentKindSet::Orders) && OrderUpdatesCommitted();
    f.CheckBox_AggImp->setVisible(committed);
    f.CheckBox_AggImp->setChecked(committed);
    // With second name, address and town all blank the party data starts out editable, which
    // LookupPartyTown needs: it does nothing unless this box is ticked.
    f.CheckBox_Mod->setChecked(IsBlank(h.DestFattNom2) && IsBlank(h.DestFattInd) && IsBlank(h.DestFattCit));

    // 7. The fields.
    f.Edit1_NomeDoc->setText(h.NomeDoc);
    f.Edit2->setText(GetDocumentNumberText());
    {
        const QDate date(h.DAA, h.DMM, h.DGG);
        // A header without a valid date, such as one with day, month and year 0, shows today.
        f.DateTimePicker1->setDate(date.isValid() ? date : QDate(TodayYear, TodayMonth, TodayDay));
        // Called by hand because the date field sends no change signal when the new date equals
        // the one it already shows.
        f.DateTimePicker1Change();
    }
    f.Edit3->setText(h.DestFattNom1);
    f.Edit4->setText(h.DestFattNom2);
    f.Edit5->setText(h.DestFattInd);
    f.Edit6->setText(h.Cap);
    f.Edit21->setText(h.DestFattCit);
    f.Edit22->setText(h.Prov);
    f.Edit23->setText(h.Zona);
    f.Edit_Piva->setText(h.PartitaIva);
    f.Edit_CF->setText(h.CodiceFisc);
    f.Edit7->setText(DropPipeTextForKind(h.DestMercNom));
    f.Edit8->setText(DropPipeTextForKind(h.DestMercInd));
    f.Edit9->setText(h.DestMercCit);
    // Counts the category kinds 0, 1 and 2 along with the three combo boxes, so the order of the
    // pairs matters.
    int category = 0;
    for (auto [combo, value] : {std::pair{f.ComboBox1, h.CodCli1}, {f.ComboBox2, h.CodCli2}, {f.ComboBox3, h.CodCli3}})
        combo->setEditText(categoryEntry(category++, value));
    f.Edit30->setText(percentText(h.ScontoPercAgg));
    f.Edit13->setText(percentText(h.ScontoPerc1));
    f.Edit14->setText(integerText(h.SCONTO2PERC));
    f.Edit15->setText(integerText(h.SCONTO3PERC));
    f.Edit16->setText(percentText(h.TrasportoDoc));
    f.Edit17->setText(percentText(h.IVATRASP));
    f.Edit18->setText(FormatNumber(DocumentTotalsFormatCode, true, h.SPEVARIE));
    f.Edit19->setText(percentText(h.IVAVARIE));
    f.Edit20->setText(FormatNumber(DocumentTotalsFormatCode, true, h.SPEBOLLI));
    f.Edit28->setText(percentText(h.PercRitAcc));
    // The stored sign is not part of the percentage: TransferHeaderForm saves the contribution as
    // negative for ContributionKind 2. The field shows the size alone, and the sign is set anew on
    // saving.
    f.Edit29_Contr->setText(percentText(std::fabs(h.PercContrb3)));
    f.Edit29_Esz->setText(percentText(std::fabs(h.PercEsenzCONAI)));
    f.Edit31->setText(percentText(h.IvaContrb3));
    f.Edit32a->setText(integerText(h.TipoLavDoc));
    f.Edit32b->setText(integerText(h.NumFaseDoc));
    f.CheckBox_Fase->setChecked(h.FaseDocFineOk);
    f.Edit_TpPag->setText(h.TipoIncasso);
    f.Edit_ImPag->setText(FormatNumber(DocumentTotalsFormatCode, true, h.ImpIncasso));
    // Year 0 means that no payment date is stored, and the field stays empty.
    f.Edit_DtPag->setText(h.IncA == 0 ? QString() : FormatDateText(h.IncG, h.IncM, h.IncA));
    {
        // User number 0 means nobody, so a document entered and never changed shows just the "Ins.
        // da" part.
        QString user;
        const QString inserted = h.NumUtenteIns5 ? GetUserName(h.NumUtenteIns5) : QString();
        const QString modified = h.NumUtenteMod5 ? GetUserName(h.NumUtenteMod5) : QString();
        if (!IsBlank(inserted))
            user = QStringLiteral("Ins. da ") + inserted;
        if (!IsBlank(modified))
            user += QStringLiteral(" - Mod. da ") + modified;
        f.Label18->setText(user);
    }
    const RecArchivio* partyArchive = IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
    if (partyArchive && (partyArchive->DAT.ControllarePivaOk || partyArchive->DAT.ControllareCFisOk))
        WarnCustomerWithoutTaxId(true);
    f.FillAnswersGrid();
    UpdateExpenseFieldsLock();
    ShowProductionPhaseComments();

    // 8. Working flag masks and boxes.
    s.HeaderPostedFlags = h.ScaricatoMag;
    s.HeaderPrintedFlags = h.StampatoDoc3;
    f.CheckBox1->setChecked(s.HeaderPrintedFlags != 0);
    f.CheckBox2->setChecked(s.HeaderPostedFlags != 0);
    f.CheckBox3->setChecked(h.TrasfIncass);
    // The override starts unticked at every load, so an unlock given for one document does not
    // carry over to the next.
    f.CheckBox6->setChecked(false);
    f.CheckBox4->setChecked(h.NuovoCli);
    f.CheckBox_FtPa->setChecked(h.FatturaPaOk);
    f.CheckBox_SpPy->setChecked(h.SplitPaymentOk);

    // 9. Type group and party captions.
    const bool invoice = isInvoice();
    f.RadioGroup1->setVisible(invoice);
    // Supplier invoices with a type from 0 to 3 use four choices, numbered by button. Other
    // invoices use two choices, stored as 10 and 11.
    const bool four = CurrentDocumentKind == 5 && h.TipoDocForn2 <= 3;
    f.RadioGroup1Buttons[2]->setVisible(four);
    f.RadioGroup1Buttons[3]->setVisible(four);
    // An exclusive button group refuses to untick its chosen button, so exclusivity is lifted
    // while all buttons are cleared. Otherwise the choice of the previous document would remain.
    f.RadioGroup1Items->setExclusive(false);
    for (QRadioButton* b : f.RadioGroup1Buttons)
        b->setChecked(false);
    f.RadioGroup1Items->setExclusive(true);
    if (invoice) {
        // For a supplier invoice, type 2 ticks the third button. In the two-button case 10 ticks
        // the first button, and anything else, such as 11, the second.
        const int item = four ? std::clamp(int(h.TipoDocForn2), 0, 3) : (h.TipoDocForn2 == 10 ? 0 : 1);
        f.RadioGroup1Buttons[item]->setChecked(true);
    }
    const QString P = IsSalesDocument() ? QStringLiteral("Cliente") : QStringLiteral("Fornitore");
    const QString R = s.PartyRoleCaption;
    f.GroupBox1->setTitle(QStringLiteral(" ") + P + QStringLiteral(" "));
    f.SpeedButton_CbDest->setText(QStringLiteral("Cambio ") + P);
    f.SpeedButton_CbDest->setToolTip(QStringLiteral("Consente di cambiare il ") + P + QStringLiteral(" ") + R
                                     + QStringLiteral(" del documento"));
    f.Button_AggDest->setToolTip(QStringLiteral("Aggiornata i dati del ") + R
                                 + QStringLiteral(" del documento prelevandoli dall\u2019anagrafica ") + P);
    f.Button_Azz->setToolTip(QStringLiteral("Azzera i dati relati relativi al ") + P + QStringLiteral(" ") + R
                             + QStringLiteral(" del documento"));
    f.Button1->setToolTip(QStringLiteral("Visualizza l'anagrafica del ") + P);
    f.CheckBox_Mod->setText(QStringLiteral("Modifica dati ") + P);
    f.CheckBox_Mod->setToolTip(QStringLiteral("Consente di modificare i dati relativi al ") + P);

    // 10-11.
    SetHeaderAmountCaptions();
    f.UpdateWithholdingVisibility();
    f.CheckBox5_NcReso->setChecked(h.NotaCreditoOk);
    f.CheckBox_Iva->setChecked(h.TpIvaPerCassa != 0);
    // A value of 2 or more shows as ticked but cannot be changed here, and TransferHeaderForm
    // leaves it alone as well.
    f.CheckBox_Iva->setEnabled(h.TpIvaPerCassa < 2);

    // 12-13. Status flags by kind.
    f.CheckBox6->setVisible(DocumentParameters.TransferredEditLock != 2);
    f.CheckBox1->setText(invoice ? QStringLiteral(" Stampata ") : QStringLiteral("Stampato"));
    f.Label_c1->setText(IsOrderInProductionMode() ? QStringLiteral("In Prod.") : QString());
    static const char* const flagCaptions[8][2] = {{"", ""},
                                                   {"Contabilizzata", "Incassata"},
                                                   {"Scaricato", "Trasferito"},
                                                   {"Trasferito", "Evaso"},
                                                   {"Trasferito", "Confermato"},
                                                   {"Contabilizzata", "Pagata"},
                                                   {"Caricato", "Trasferito"},
                                                   {"Trasferito", "Evaso"}};
    // Kind 30 borrows the captions of kind 1. The clamp keeps any other value inside the table,
    // where row 0 has empty captions.
    const int kind = CurrentDocumentKind == 30 ? 1 : std::clamp(CurrentDocumentKind, 0, 7);
    f.CheckBox2->setText(QString::fromUtf8(flagCaptions[kind][0]));
    f.CheckBox3->setText(QString::fromUtf8(flagCaptions[kind][1]));
    f.Label_c3->setText(f.CheckBox3->text());
    UpdateStatusFlagControls();

    // 14. Visibility, then the form counts as loaded.
    f.CheckBox5_NcReso->setVisible(invoice || isDeliveryNote());
    f.CheckBox_Iva->setVisible(invoice && CashAccountingVat);
    f.CheckBox_SpPy->setVisible(IsSalesDocument() || CurrentDocumentKind == 5);
    f.Panel5->setVisible(IsKindWithDestination() || SupplierArchiveHasField38());
    // The goods destination controls appear and vanish together, while the panel around them can
    // stay visible for the supplier archive's extra field.
    for (QWidget* w : std::initializer_list<QWidget*>{f.Label5, f.Edit7, f.Edit8, f.Edit9, f.Button1_dm, f.Button_RicCli})
        w->setVisible(IsKindWithDestination());
    UpdateDocumentColour();
    f.ColourAnswersGrid();
    // From here on the form counts as loaded, although the refreshes below still follow; they work
    // from the finished fields and boxes.
    s.HeaderCaptionsLoaded = true;
    f.UpdateExtraDataVisibility();
    f.UpdateDocumentTypeCaptions();
    // Runs after the check boxes are set and before the controls are enabled or disabled, so the
    // enabling can go by a current DocumentChangeable.
    UpdateHeaderChangedFlag();
    f.UpdateHeaderEnabling();
    FormatNumberAndDateCaption();
    f.UpdateHeaderFormCaption();
}

// Copies the form into the current header record. Without copyIdentity the number, party,
// destination, answers and categories of the record stay untouched; payment, date, flags and
// amounts are copied either way. Numbers that cannot be read are stored as 0 and do not stop the
// transfer.
void TransferHeaderForm(bool copyIdentity, bool warnYearChange)
{
    TFormMfat1& f = HeaderFormInstance();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    bool failed = false;

    // 1. Hidden discounts are stored as 0.
    f.UpdateExtraDataVisibility();
    // Visibility was refreshed just above, so a discount field that no longer applies is emptied
    // here and parsed as 0 further down, instead of keeping a value the user cannot see.
    for (QLineEdit* e : {f.Edit30, f.Edit13, f.Edit14, f.Edit15}) {
        if (e->isHidden())
            e->clear();
    }

    // 2. Identity.
    if (copyIdentity) {
        // The progressive number comes from the global current number, not from a field.
        h.NumDoc = CurrentDocumentNumber;
        h.NomeDoc = cleanText(f.Edit1_NomeDoc->text());
        SetAlphanumericDocumentNumber(cleanText(f.Edit2->text()));
        h.DestFattNom1 = cleanText(f.Edit3->text());
        h.DestFattNom2 = cleanText(f.Edit4->text());
        h.DestFattInd = cleanText(f.Edit5->text());
        h.Cap = cleanText(f.Edit6->text());
        h.DestMercNom = cleanText(f.Edit7->text());
        h.DestMercInd = cleanText(f.Edit8->text());
        h.DestMercCit = cleanText(f.Edit9->text());
        h.PartitaIva = cleanText(f.Edit_Piva->text());
        h.CodiceFisc = cleanText(f.Edit_CF->text());
        f.StoreAnswersGrid();
        h.DestFattCit = cleanText(f.Edit21->text());
        h.Prov = cleanText(f.Edit22->text());
        h.Zona = cleanText(f.Edit23->text());
        h.NuovoCli = f.CheckBox4->isChecked();
        // Only the leading digits of the entry are stored; a text without them gives category 0.
        h.CodCli1 = leadingNumber(f.ComboBox1->currentText());
        h.CodCli2 = leadingNumber(f.ComboBox2->currentText());
        h.CodCli3 = leadingNumber(f.ComboBox3->currentText());
    }

    // 3. Payment and date.
    h.TipoIncasso = cleanText(f.Edit_TpPag->text());
    h.ImpIncasso = parseAmount(f.Edit_ImPag, DocumentTotalsFormatCode, failed);
    {
        int d = 0, m = 0, y = 0;
        if (!IsBlank(f.Edit_DtPag->text()) && ParseDateText(f.Edit_DtPag->text(), d, m, y)) {
            h.IncG = std::uint16_t(d);
            h.IncM = std::uint16_t(m);
            h.IncA = std::uint16_t(y);
        }
    }
    QDate date = f.DateTimePicker1->date();

    // 4. The date moves into the working year. A received document keeps its supplier's date, of
    // whatever year: the books place it by its registration date.
    if (date.year() != CurrentDocumentYear && CurrentDocumentYear > 0 && !IsReceivedDocumentKind(CurrentDocumentKind)) {
        // The old date is put into text before the change, because the message has to name it.
        const QString old = FormatDateText(date.day(), date.month(), date.year());
        int day = date.day();
        // 29 February has no counterpart in a common year: 29/2/2024 moved into 2023 becomes
        // 28/2/2023. Without this the moved date would be invalid.
        if (date.month() == 2 && day == 29 && !QDate::isLeapYear(CurrentDocumentYear))
            day = 28;
        const QDate moved(CurrentDocumentYear, date.month(), day);
        // warnYearChange silences the message only; the date is moved in either case.
        if (warnYearChange)
            ShowInfo(QStringLiteral("Attenzione! Anno diverso (Anno contabile ") + QString::number(CurrentDocumentYear)
                     + QStringLiteral(" data doc. ") + old + QStringLiteral(") la data del documento viene modificata."));
        date = moved;
        // The loaded flag is lowered while the date field is set, so the change does not pass for
        // one made by the user. The former value is restored rather than true, because a transfer
        // may also run while the form is not loaded.
        const bool loaded = S().HeaderCaptionsLoaded;
        S().HeaderCaptionsLoaded = false;
        f.DateTimePicker1->setDate(date);
        S().HeaderCaptionsLoaded = loaded;
        // The detail's date fields and both captions still carry the old date, so they are brought
        // in line at once.
        SetDetailDatePickers(date);
        FormatNumberAndDateCaption();
        f.UpdateHeaderFormCaption();
    }
    h.DGG = std::uint16_t(date.day());
    h.DMM = std::uint16_t(date.month());
    h.DAA = std::uint16_t(date.year());

    // 5. Flags and type.
    h.ScaricatoMag = S().HeaderPostedFlags;
    h.StampatoDoc3 = S().HeaderPrintedFlags;
    h.TrasfIncass = f.CheckBox3->isChecked();
    h.FatturaPaOk = IsElectronicDocumentChecked();
    // A hidden box says nothing about the document, so for this flag and the next two the record
    // keeps its stored value when the box is hidden.
    if (!f.CheckBox_SpPy->isHidden())
        h.SplitPaymentOk = f.CheckBox_SpPy->isChecked();
    if (!f.CheckBox5_NcReso->isHidden())
        h.NotaCreditoOk = f.CheckBox5_NcReso->isChecked();
    if (!f.CheckBox_Iva->isHidden() && h.TpIvaPerCassa < 2)
        h.TpIvaPerCassa = f.CheckBox_Iva->isChecked() ? 1 : 0;
    {
        // The reverse of step 9 of the loading: with four buttons the index is stored as it is,
        // with two buttons 10 is added, so the first gives 10 and the second 11. A hidden group,
        // or one without a choice, is stored as 11.
        const int chosen = f.RadioGroup1Items->checkedId();
        if (f.RadioGroup1->isHidden() || chosen < 0)
            h.TipoDocForn2 = 11;
        else
            h.TipoDocForn2 = std::uint8_t(f.TypeItemCount() == 4 ? chosen : chosen + 10);
    }

    // 6. Amounts and percentages.
    h.ScontoPercAgg = parseAmount(f.Edit30, PercentPlusFormatCode, failed);
    h.ScontoPerc1 = parseAmount(f.Edit13, PercentPlusFormatCode, failed);
    // The limits are those of a signed 16-bit number; larger entries are cut to the limit without
    // a message.
    h.SCONTO2PERC = parseInteger(f.Edit14, -32768, 32767, failed);
    h.SCONTO3PERC = parseInteger(f.Edit15, -32768, 32767, failed);
    h.TrasportoDoc = parseAmount(f.Edit16, PercentPlusFormatCode, failed);
    h.IVATRASP = float(parseAmount(f.Edit17, PercentPlusFormatCode, failed));
    h.SPEVARIE = parseAmount(f.Edit18, DocumentTotalsFormatCode, failed);
    h.IVAVARIE = float(parseAmount(f.Edit19, PercentPlusFormatCode, failed));
    h.SPEBOLLI = parseAmount(f.Edit20, DocumentTotalsFormatCode, failed);
    // While the withholding field is hidden the stored rate is kept, not replaced by the 0 of an
    // empty field.
    if (!f.Edit28->isHidden())
        h.PercRitAcc = float(parseAmount(f.Edit28, PercentPlusFormatCode, failed));
    {
        // The sign records the kind of contribution: an entry of 4 is stored as -4 for
        // ContributionKind 2 and as 4 otherwise. A minus typed by the user is ignored.
        const double contribution = std::fabs(parseAmount(f.Edit29_Contr, PercentPlusFormatCode, failed));
        h.PercContrb3 = float(DocumentParameters.ContributionKind == 2 ? -contribution : contribution);
    }
    h.PercEsenzCONAI = float(std::fabs(parseAmount(f.Edit29_Esz, PercentPlusFormatCode, failed)));
    h.IvaContrb3 = float(parseAmount(f.Edit31, PercentPlusFormatCode, failed));
    // The upper limit keeps the value within the 16 bits of the record field, and the lower one
    // turns negative entries into 0.
    h.TipoLavDoc = std::uint16_t(parseInteger(f.Edit32a, 0, 65025, failed));
    h.NumFaseDoc = std::uint16_t(parseInteger(f.Edit32b, 0, 65025, failed));
    h.FaseDocFineOk = f.CheckBox_Fase->isChecked();

    // 7. One message for every numeric error.
    ReportNumericError(failed, QStringLiteral("nella testata doc"));

    // 8.
    UpdateDocumentColour();
    // The check runs only when the party was newly chosen, and passing false makes it speak up
    // just for a match, so an ordinary save stays quiet.
    if (S().NewPartyChosen && DocumentParameters.DuplicateCheck)
        CheckDuplicateDocument(false);
}

// Runs the header window modally and adds its result to state. The form must already be filled,
// since this routine refreshes captions but does not load the fields.
void ShowHeaderForm(int& state)
{
    TFormMfat1& f = HeaderFormInstance();
    HeaderFormStateSet& s = S();
    // Cleared here, changed while the window is open, and added to state at the end; an old value
    // would send the caller the wrong way.
    s.HeaderExitDelta = 0;
    s.AmountCaptionsCustomised = false;
    FormatNumberAndDateCaption();
    f.UpdateDocumentTypeCaptions();
    // Width 0 means none was kept yet and gives 180. A kept width is limited to at least 144, so
    // 100 would become 144.
    s.FlagGroupWidth = s.FlagGroupWidth == 0 ? 180 : std::clamp(s.FlagGroupWidth, 144, 9999);
    f.GroupBox_Flags->setMinimumWidth(s.FlagGroupWidth);
    f.Button1->setVisible(s.PartyRecordViewable);
    // While this is set, the party routines report their changes to the form through ValueChanged.
    // It goes up before the party request below and comes down after the window closes.
    s.HeaderFormActive = true;
    s.DocumentDateChanged = false;
    f.Label_nr->setText(QStringLiteral("N. ") + QString::number(GetQuestionAtPosition(1)));
    f.UpdateHeaderFormCaption();
    // The placeholder party has to be replaced before the user sees the window; the request skips
    // the confirmation. If the user cancels, the window opens with the placeholder still in the
    // header.
    if (H().NOMECLIFATT == kPlaceholderParty)
        ChangeDocumentParty(true);
    // Returns when the window is closed, so everything below works on the final state of the form.
    ShowFormModal(f);
    s.FlagGroupWidth = std::clamp(f.GroupBox_Flags->width(), 144, 9999);
    SaveAmountCaptionsIfChanged();
    s.HeaderFormActive = false;
    // The boxes may have changed while the window was open, so the lock is worked out again for
    // the code that runs after it.
    UpdateHeaderChangedFlag();
    state += s.HeaderExitDelta;
}

}  // namespace zel
