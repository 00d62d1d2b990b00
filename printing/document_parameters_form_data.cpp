// The parameters of a document kind into the window's controls, and the controls back into the parameters.
#include "printing/document_parameters_form.h"

#include "printing/document_parameters_form_parts.h"

namespace zel {

using namespace parameters_form_parts;

// --- Fill -------------------------------------------------------------------------------------------

void TFormSysFat::FillEntryStopItems()
{
    // The texts follow the column order held in the record, not the one being edited in
    // StringGrid_ClOrd. Item 0 is "Nessuno" and item n names the n-th detail column, so the stored
    // stop is a position and not a column letter.
    const DocumentParameterRecord& p = DocumentParameters;
    // A custom order counts only when it has a letter for each detail column. The loop below reads
    // order.at(i) up to kDetailColumnCount, and a shorter string would be read past its end.
    const QString order =
        p.CustomColumnOrder && p.ColumnOrder.size() >= kDetailColumnCount ? p.ColumnOrder : kDefaultColumnOrder;
    QStringList items{QStringLiteral("Nessuno")};
    for (int i = 0; i < kDetailColumnCount; ++i)
        items << GetDetailColumnCaption(order.at(i));
    // The choice is saved and restored by position. If the order has changed since the last call,
    // the same index now names another column.
    const int chosen = RadioGroup_Stop->itemIndex();
    RadioGroup_Stop->setItems(items);
    RadioGroup_Stop->setItemIndex(chosen);
}

// Rebuilds the item lists of the twelve combos that point at an extra column. The lists are
// identical: index 0 is no column and index i is extra column i, and this index is what goes into
// the record.
void TFormSysFat::FillExtraColumnCombos()
{
    // The names of page 64 while they are edited, else the program's captions.
    QStringList items{QStringLiteral("< Nessuna >")};
    // Columns count from 1 and grid rows from 0, so the name of column 3 comes from row 2 and
    // becomes item 3. A name made of blanks counts as missing and takes the caption instead.
    for (int i = 1; i <= kExtraColumnCount; ++i) {
        const QString name = gridText(StringGrid_ColAgg, i - 1, 0).trimmed();
        items << (name.isEmpty() ? GetExtraColumnCaptionOrC(i) : name);
    }
    std::vector<QComboBox*> combos{ComboBox_LotCol, ComboBox_PerIni, ComboBox_PerFin, ComboBox_RifAmm};
    for (int b = 0; b < 2; ++b)
        combos.insert(combos.end(), {ComboBox_AltTipo[b], ComboBox_AltTesto[b], ComboBox_AltNum[b], ComboBox_AltData[b]});
    for (QComboBox* c : combos) {
        // clear() drops the current index, so it is taken first and put back once the new items
        // are in. A combo with no choice reports -1, which becomes 0, "< Nessuna >".
        const int chosen = c->currentIndex();
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(std::max(0, chosen));
    }
}

void TFormSysFat::UpdateDueDateBookNames()
{
    // The numbers come from the spin boxes and not from the record, so the names match what is on
    // screen even before anything is stored.
    Label_Scad5->setText(GetDueDateBookName(SpinEdit5->value()));
    Label_ScadFNome->setText(GetDueDateBookName(SpinEdit1_scf->value()));
}

void TFormSysFat::UpdateMagazzinoCaption()
{
    const int kind = CurrentDocumentKind;
    const QString stored = DocumentParameters.StockDdtAsInvoice ? QStringLiteral("Q.tà+Magazzino")
                                                                : QStringLiteral("Magazzino");
    // Only for kinds 2 and 6 can ApplyValueRules show CheckBox_DdtFatt, so only there does its
    // tick decide the caption.
    if (kind == 2 || kind == 6)
        CheckBox_Mag->setText(CheckBox_DdtFatt->isChecked() ? stored : QStringLiteral("Quantità Attuale"));
    else
        CheckBox_Mag->setText(stored);
}

void TFormSysFat::UpdateQuantityDiscountLabels()
{
    static const QStringList two{QStringLiteral("meno di 1 conf."), QStringLiteral("1 o più conf.")};
    static const QStringList three{QStringLiteral("meno di 1/2 conf."), QStringLiteral("fra 1/2 e 1 conf."),
                                   QStringLiteral("1 o più conf.")};
    static const QStringList four{QStringLiteral("meno di 1/3 conf."), QStringLiteral("fra 1/3 e 2/3 conf."),
                                  QStringLiteral("fra 2/3 e 1 conf."), QStringLiteral("1 o più conf.")};
    // Index 0 gives two bands, 1 gives three and anything else four. With index 1 the labels fill
    // places 0 to 2, while place 3 gets an empty text and is hidden together with its rate.
    const int groups = groupIndex(RadioGroup_Gr);
    const QStringList& labels = groups == 0 ? two : groups == 1 ? three : four;
    // The bands matter only while item 5 of RadioGroup4 is chosen, the same test that
    // ApplyValueRules uses to show RadioGroup_Gr. The two must stay in step.
    const bool shown = groupIndex(RadioGroup4) == 5;
    for (int i = 0; i < 4; ++i) {
        const bool used = i < labels.size();
        Label_Sc[i]->setText(used ? labels[i] : QString());
        setShown(Label_Sc[i], shown && used);
        // Hiding a rate does not clear it. StoreDocumentParametersForm reads all four fields
        // whether shown or not, so a rate outside the chosen bands survives a save.
        setShown(Edit_Sc[i], shown && used);
    }
}

void TFormSysFat::ShowColumnOrder(const QString& letters)
{
    // A string that is empty or too short stands for the default order, and the caller relies on
    // this by passing an empty string when the custom order is off.
    const QString order = letters.size() >= kDetailColumnCount ? letters : kDefaultColumnOrder;
    for (int i = 0; i < kDetailColumnCount; ++i) {
        // Column 0 holds the letter and column 1 its caption. GetColumnOrder reads only the
        // letters back, so the letter must move along with the caption when rows change places.
        setGridText(StringGrid_ClOrd, i, 0, QString(order.at(i)));
        setGridText(StringGrid_ClOrd, i, 1, GetDetailColumnCaption(order.at(i)));
    }
    UpdateColumnMoveButtons();
}

QString TFormSysFat::GetColumnOrder() const
{
    // The order is simply that of the grid rows from top to bottom. An empty cell adds nothing, so
    // the result can be shorter than kDetailColumnCount; FillEntryStopItems and ShowColumnOrder
    // then fall back to the default order.
    QString letters;
    for (int i = 0; i < kDetailColumnCount; ++i)
        letters += gridText(StringGrid_ClOrd, i, 0).left(1);
    return letters;
}

int TFormSysFat::GetDefaultPrintModuleNumber() const
{
    // The lowest ticked module wins: with 2 and 4 ticked the answer is 2. With none ticked it is
    // 1, the same outcome StoreDocumentParametersForm writes to the record.
    for (int i = 0; i < kPrintModuleCount; ++i)
        if (CheckBox_St[i]->isChecked())
            return i + 1;
    return 1;
}

void TFormSysFat::UpdatePrintModuleMarks()
{
    const int chosen = GetDefaultPrintModuleNumber();
    for (int i = 0; i < kPrintModuleCount; ++i) {
        // The field's own palette is copied, changed in one colour and set back, so its other
        // colours stay. A default-constructed QPalette supplies the normal background for the
        // fields that lose the mark.
        QPalette palette = Edit_Mod[i]->palette();
        palette.setColor(QPalette::Base, i + 1 == chosen ? QColor(255, 255, 180) : QPalette().color(QPalette::Base));
        Edit_Mod[i]->setPalette(palette);
    }
}

void TFormSysFat::LoadMailTexts(const QString& path)
{
    // The subject starts empty, so if the read leaves it untouched Edit_Ogg is cleared instead of
    // keeping the subject of the text shown before.
    QString subject;
    LeggiDatiEmail(path, subject, RichEdit_Mail->document());
    Edit_Ogg->setText(subject);
    // The copy addresses do not come back through the call's arguments. They are taken from the
    // shared MailTexts, and only after the read.
    CheckBox_Cc->setChecked(MailTexts.ccOn);
    Edit_Cc->setText(MailTexts.cc);
    CheckBox_Ccn->setChecked(MailTexts.bccOn);
    Edit_Ccn->setText(MailTexts.bcc);
}

bool TFormSysFat::SaveMailTexts(const QString& path) const
{
    // The texts come straight from the controls and MailTexts is not updated here. The outcome is
    // handed on unchanged, so it is for the caller to act on a failure.
    return SalvaDatiEmail(path, Edit_Ogg->text(), Edit_Cc->text(), Edit_Ccn->text(), QString(), CheckBox_Cc->isChecked(),
                          CheckBox_Ccn->isChecked(), RichEdit_Mail->document());
}

// Copies both records into the controls page by page. The order matters in places: lists are
// filled before their index is set, and the extra column names go into the grid before the combos
// that offer them. The rules run last because they read the finished controls.
void TFormSysFat::FillDocumentParametersForm()
{
    // The flag stays up while the controls hold a mix of old and new values. There is no early
    // return before it is lowered, and any added later would have to lower it too.
    filling_ = true;
    const int kind = CurrentDocumentKind;
    const DocumentParameterRecord& p = DocumentParameters;
    const UserDocumentParameterRecord& u = UserDocumentParameters;
    // StoreDocumentParametersForm parses each field with the format code used here to show it. If
    // one side changes its code, the other must follow, or a number may not come back as it was
    // shown.
    auto number = [](QLineEdit* e, double x, int code) { e->setText(FormatNumber(code, true, x)); };

    // Captions first.
    setWindowTitle(QStringLiteral("Parametri ") + GetDocumentSubtypeName(-1));
    CheckBox_DigDescr->setText(QStringLiteral("Digitare la descrizione ") + articleElementName());
    SetStatusFilterCaptions(RadioGroup_Filt1, RadioGroup_Filt2);
    SetHeaderExpenseCaptions();
    Label_Trasp->setText(DocumentExpenseCaptions.Transport);
    Label_Varie->setText(DocumentExpenseCaptions.SundryExpenses);
    Label_Bolli->setText(DocumentExpenseCaptions.StampDuty);
    Label_Rit->setText(DocumentExpenseCaptions.Withholding + QStringLiteral(" %"));
    Label_Contr->setText(DocumentExpenseCaptions.Contribution + QStringLiteral(" %"));
    // The items must be in place before page 30 sets the index of RadioGroup_Stop.
    FillEntryStopItems();

    // 10
    Edit1_Tit->setText(p.DocumentTitle);
    number(Edit_Bolli, p.StampDutyAmount, DocumentTotalsFormatCode);
    number(Edit_Varie, p.SundryExpensesAmount, DocumentTotalsFormatCode);
    number(Edit_VarieIva, p.SundryExpensesVatRate, PercentPlusFormatCode);
    number(Edit_Trasp, p.TransportAmount, DocumentTotalsFormatCode);
    number(Edit_TraspIva, p.TransportVatRate, PercentPlusFormatCode);
    number(Edit_Qta, p.DefaultQuantity, QuantityFormatCode);
    CheckBox_PropNum->setChecked(p.ProposeNumberOnInsert);
    CheckBox_Alfa->setChecked(p.AlphanumericNumbering);
    ComboBox_Suff->setEditText(p.NumberSuffix);
    CheckBox8_NcReso->setChecked(p.IsCreditNote);
    CheckBox_IvaCassa->setChecked(p.CashAccountingVat);
    setComboIndex(ComboBox_Elett, p.ElectronicFlagInit);
    // The warehouse has no input control in this method. It travels through the active warehouse
    // code, from which the label is captioned here and which the store step reads back.
    SetActiveWarehouseCode(p.DocumentWarehouse);
    Label3_Mm->setText(GetActiveWarehouseCaption());

    // 11
    CheckBox10->setChecked(p.WithholdingEnabled);
    number(Edit_Rit, p.WithholdingRate, PercentPlusFormatCode);
    // The sign is not for the user: a rate kept as -8 is shown as 8. Which button is ticked
    // depends on ContributionKind and not on the sign.
    number(Edit_Contr, std::abs(p.ContributionRate), PercentPlusFormatCode);
    number(Edit_ContrIva, p.ContributionVatRate, PercentPlusFormatCode);
    // The value 2 selects Enasarco, 1 Inps and the remaining one Cassa. The store step writes the
    // same numbers back.
    const int contribution = ClampIndexToCount(p.ContributionKind, 3);
    (contribution == 2 ? RadioButton_Enasarco : contribution == 1 ? RadioButton_Inps : RadioButton_Cassa)
        ->setChecked(true);
    CheckBox_RitNeg->setChecked(p.WithholdingOnNegativeVatCodes);
    CheckBox21->setChecked(p.WithholdingDueDates);
    SpinEdit5->setValue(p.WithholdingDueDateBook);

    // 12
    for (int i = 0; i < kExtraDataCount; ++i) {
        setReadOnlyCell(StringGrid1, i, 0, FormatTwoDigitNumber(i + 1));
        setReadOnlyCell(StringGrid1, i, 1, p.ExtraDataQuestion[i]);
        setGridText(StringGrid1, i, 2, p.ExtraDataDefaultAnswer[i]);
        // Zero is shown as an empty cell, while 12 is shown as "12".
        setGridText(StringGrid1, i, 3, p.ExtraDataPartyField[i] == 0 ? QString() : QString::number(p.ExtraDataPartyField[i]));
        setGridText(StringGrid1, i, 4, p.ExtraDataWarnIfEmpty[i] ? QStringLiteral("S") : QStringLiteral(" "));
    }
    SpinEdit_Pag->setValue(p.PaymentExtraDataRow);
    CheckBox_Bloc->setChecked(p.LockExtraData);

    // 13 (the texts themselves are read by the caller)
    CheckBox_Ccp->setChecked(p.PecCcEnabled);
    Edit_Ccp->setText(p.PecCcAddresses);
    CheckBox_Ccnp->setChecked(p.PecBccEnabled);
    Edit_Ccnp->setText(p.PecBccAddresses);
    CheckBox_CcCli->setChecked(p.PecCcToCustomer);

    // 14
    for (int i = 0; i < kEInvoiceDefaultCount; ++i) {
        setReadOnlyCell(StringGrid_FE, i, 0, FormatTwoDigitNumber(i + 1));
        // The description is asked for by a row number that starts at 1, while the grid and the
        // record's arrays start at 0.
        setReadOnlyCell(StringGrid_FE, i, 1, describeEInvoiceDataRow(i + 1));
        setGridText(StringGrid_FE, i, 2, p.EInvoiceDefault[i]);
        setGridText(StringGrid_FE, i, kEInvoiceFlagColumn, p.EInvoiceWarnIfEmpty[i] ? QStringLiteral("S") : QStringLiteral(" "));
    }

    // 20
    SpinEdit_Copie->setValue(p.PrintCopies);
    setGroupIndex(RadioGroup_Pdf, p.AutoPdfMode);
    CheckBox_Mag->setChecked(p.PostStockOnPrint);
    CheckBox_SoloImm->setChecked(p.StockOnlyImmediateInvoices);
    CheckBox_DdtFatt->setChecked(p.StockDdtAsInvoice);
    CheckBox_Eco->setChecked(p.PostStatementOnPrint);
    CheckBox_Sca->setChecked(p.PostDueDatesOnPrint);
    CheckBox_Pno->setChecked(p.PostJournalOnPrint);
    CheckBox_Omet->setChecked(p.OmitRepeatedDescriptions);
    CheckBox_ScMerci->setChecked(p.HighlightGoodsDiscount);

    // 21: a module prints when its bit is set, and the default module always (0 of older files is 3).
    const int defaultModule = p.DefaultPrintModule == 0 ? 3 : p.DefaultPrintModule;
    for (int i = 0; i < kPrintModuleCount; ++i) {
        Edit_Mod[i]->setText(p.PrintModuleName[i]);
        // The mask runs from the high bit down: module 1 is 32, module 2 is 16 and module 6 is 1.
        // A mask of 40 is 32 + 8 and so ticks modules 1 and 3.
        const int bit = 32 >> i;
        CheckBox_St[i]->setChecked((p.PrintModulesMask & bit) != 0 || defaultModule == i + 1);
    }
    CheckBox_Mod12->setChecked(p.Module1DeferredModule2Immediate);
    CheckBox_Mod6->setChecked(p.Module6ForWithholding);

    // 30
    setGroupIndex(RadioGroup_Stop, p.EntryStopColumn);
    CheckBox_DigDescr->setChecked(p.TypeArticleDescription);
    CheckBox_TestMod->setChecked(u.HeaderFirstOnEdit);
    CheckBox_TestIns->setChecked(u.HeaderFirstOnInsert);
    CheckBox_Buchi->setChecked(p.CheckNumberingGaps);
    CheckBox_Giac->setChecked(p.StockCheckWarning);
    CheckBox_CercaCod->setChecked(p.SearchPartyByCode);
    CheckBox_Dupl->setChecked(p.DuplicateCheck);
    CheckBox_DuplAnno->setChecked(p.DuplicateCheckPreviousYear);
    setGroupIndex(RadioGroup_DuplKeys, p.DuplicateCheckKeys);
    // Two groups share the one field TransferredEditLock, and the kind decides which is visible.
    // The same test must choose the group when storing, otherwise the value would be read from the
    // hidden one.
    const bool freeLock = hasFreeEditLock(kind);
    RadioGroup_ModTr->setVisible(freeLock);
    RadioGroup_ModCt->setVisible(!freeLock);
    if (freeLock) {
        setGroupIndex(RadioGroup_ModTr, p.TransferredEditLock);
    } else {
        // This group has no item for the value 0, so its items start at 1: a stored 1 is item 0
        // and a stored 2 is item 1. The store step adds the 1 back.
        setGroupIndex(RadioGroup_ModCt, p.TransferredEditLock - 1);
        // Once "Sempre bloccata" is stored only the reserved commands unlock it.
        RadioGroup_ModCt->setEnabled(ReservedCommandsEnabled || RadioGroup_ModCt->itemIndex() == 0);
    }

    // 31
    setGroupIndex(RadioGroup_Colli, p.PackagesMode);
    CheckBox_bolli->setChecked(p.AutomaticStampDuty);
    number(Edit_Permille, p.StampDutyPerMille, PercentPlusFormatCode);
    number(Edit_SpAgg, p.StampDutyExtraExpense, DocumentTotalsFormatCode);
    CheckBox_BolSpese->setChecked(p.StampDutyOnExpenses);
    CheckBox_BolScad->setChecked(p.StampDutyPerInstalment);
    Edit_Frase->setText(p.StampDutyKeyPhrase);
    setGroupIndex(RadioGroup1, p.SundryExpensesMode);
    CheckBox_Formula->setChecked(p.UseQuantityFormula);
    Edit_Formula->setText(p.QuantityFormula);

    // 32
    SpinEdit_Interv->setValue(u.SummaryDocumentRange);
    setGroupIndex(RadioGroup_Filt1, u.SummaryFirstFilter);
    setGroupIndex(RadioGroup_Filt2, u.SummarySecondFilter);
    setGroupIndex(RadioGroup_Ord, p.SummarySortOrder);
    CheckBox_Gar->setChecked(p.WarrantyProducts);
    Edit_GarUm->setText(p.WarrantyUnitMarker);
    Edit_GarPrz->setText(p.WarrantyPriceText);
    CheckBox_Parz->setChecked(p.PrintPartialTotals);
    Edit_ParzCod->setText(p.PartialTotalCodeMarker);
    CheckBox_Lotto->setChecked(p.AskLotInDescription);
    Edit_LotPref->setText(p.LotPrefix);
    CheckBox_LotAuto->setChecked(p.AutomaticLot);
    SpinEdit_Giorni->setValue(p.DeliveryDays);

    // 60
    CheckBox_Fasi->setChecked(p.ProcessingPhases);
    CheckBox_DatiAggEl->setChecked(u.ShowExtraDataInEDocuments);
    CheckBox_PiuRighe->setChecked(p.MoreInitialDetailRows);
    CheckBox_BlocDI->setChecked(p.LockDeferredImmediate);
    CheckBox_SenzaCod->setText(QStringLiteral("Nel raggruppamento ") + articleElementsName() +
                               QStringLiteral(" elimina quelli senza codice"));
    CheckBox_SenzaCod->setChecked(p.DropArticlesWithoutCode);
    CheckBox_Somma->setChecked(p.SumEqualArticlesInColumn1);
    SpinEdit1_scf->setValue(p.SupplierDueDateBook);
    Edit_Edi->setText(p.EdiFileSuffix);

    // 61
    setGroupIndex(RadioGroup4, p.DetailDiscountSource);
    setGroupIndex(RadioGroup_Gr, p.QuantityDiscountGroups);
    for (int i = 0; i < 4; ++i)
        number(Edit_Sc[i], p.QuantityDiscountRate[i], PercentPlusFormatCode);

    // 62: the personal price lists are kept for customers only.
    const bool sales = !IsPurchaseDocumentKind(kind);
    // For purchase kinds both groups are put on 0 whatever the record says. As they are stored
    // without a visibility test, saving such a kind also writes that 0 to the record.
    setGroupIndex(RadioGroup6, sales ? p.PersonalPriceListUpdate : 0);
    setGroupIndex(RadioGroup_LpUse, sales ? p.PersonalPriceListUse : 0);
    CheckBox_LpStampa->setChecked(p.PriceListUpdateOnPrintOnly);

    // 63
    setGroupIndex(RadioGroup5, p.TransferReferencesMode);
    SpinEdit_RifRiga->setValue(p.TransferReferencesRow);
    setGroupIndex(RadioGroup_TrDati, p.TransferExtraDataMode);
    CheckBox_TrNum->setChecked(p.TransferNumberWithoutDate);
    CheckBox5_Raggr->setChecked(p.TransferGroupEqualArticles);
    CheckBox_TrCod->setChecked(p.TransferGroupByPartyCode);

    // 64
    CheckBox_ClPers->setChecked(p.CustomColumnOrder);
    // With the custom order off the grid shows the default letters, even if the record still holds
    // another order. The grid is what gets stored, so a save then replaces that older order.
    ShowColumnOrder(p.CustomColumnOrder ? p.ColumnOrder : QString());
    for (int i = 0; i < kExtraColumnCount; ++i) {
        setGridText(StringGrid_ColAgg, i, 0, p.ExtraColumnName[i]);
        // The grid shows only a description of the format, from which the code cannot be read
        // back. The code itself waits in extraColumnCodes_ until the store step copies it to the
        // record.
        extraColumnCodes_[std::size_t(i)] = p.ExtraColumnFormatCode[i];
        setReadOnlyCell(StringGrid_ColAgg, i, 1,
                        p.ExtraColumnFormatCode[i] == 0 ? QString() : DescribeNumberFormatType(p.ExtraColumnFormatCode[i]));
    }

    // 65 and the batch column: "< Nessuna >" and the six extra columns, the index stored.
    FillExtraColumnCombos();
    setComboIndex(ComboBox_LotCol, p.LotExtraColumn);
    setComboIndex(ComboBox_PerIni, p.EInvoiceColumnPeriodStart);
    setComboIndex(ComboBox_PerFin, p.EInvoiceColumnPeriodEnd);
    setComboIndex(ComboBox_RifAmm, p.EInvoiceColumnAdminRef);
    for (int b = 0; b < 2; ++b) {
        setComboIndex(ComboBox_AltTipo[b], p.EInvoiceColumnOtherType[b]);
        ComboBox_AltTipoTesto[b]->setEditText(p.EInvoiceOtherTypeText[b]);
        setComboIndex(ComboBox_AltTesto[b], p.EInvoiceColumnOtherText[b]);
        setComboIndex(ComboBox_AltNum[b], p.EInvoiceColumnOtherNumber[b]);
        setComboIndex(ComboBox_AltData[b], p.EInvoiceColumnOtherDate[b]);
    }
    CheckBox_CodArtFE->setChecked(p.EInvoiceArticleCode);
    ComboBox_CodTipo->setEditText(p.EInvoiceArticleCodeType);
    setComboIndex(ComboBox_CodFonte, p.EInvoiceArticleCodeSource);
    setGroupIndex(RadioGroup_Note, p.EInvoiceNoteRowsMode);

    // The kind rules go first because the value rules ask Shows() about controls that the kind
    // rules have just shown or hidden. The flag is lowered in between, so the value rules run on a
    // filled form.
    ApplyKindRules();
    filling_ = false;
    ApplyValueRules();
    UpdatePrintModuleMarks();
    UpdateDueDateBookNames();
}

// Sets what depends on the document kind and on program settings, without looking at what the user
// has entered. ApplyValueRules builds on the result, so it has to run after this method whenever
// the kind changes.
void TFormSysFat::ApplyKindRules()
{
    searchStale_ = true;
    const int kind = CurrentDocumentKind;
    const bool invoices = isInvoiceKind(kind);
    const bool sales = !IsPurchaseDocumentKind(kind);

    setShown(GroupBox_Bolli, invoices);
    for (QWidget* w : {static_cast<QWidget*>(CheckBox_Eco), static_cast<QWidget*>(CheckBox_Sca),
                       static_cast<QWidget*>(CheckBox_Pno), static_cast<QWidget*>(CheckBox_BlocDI)})
        setShown(w, invoices);
    // The bare CashAccountingVat is separate from the record's field of the same name. It decides
    // whether the box is offered at all, while the field decides whether it is ticked.
    setShown(CheckBox_IvaCassa, invoices && CashAccountingVat);
    setShown(CheckBox_Mag, isInvoiceOrDdtKind(kind));
    setShown(CheckBox8_NcReso, isInvoiceOrDdtKind(kind));
    CheckBox8_NcReso->setText(GetCreditNoteCaption());
    setShown(CheckBox_Mod12, kind == 1);
    // Hiding the box is not enough, because the store step reads it without a visibility test. A
    // tick left over from kind 1 would be saved for another kind.
    if (kind != 1)
        CheckBox_Mod12->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(Label_ScadF), static_cast<QWidget*>(SpinEdit1_scf),
                       static_cast<QWidget*>(Label_ScadFNome)})
        setShown(w, kind == 5);
    // One field, DeliveryDays, serves two purposes: days needed for delivery in kind 3 and days of
    // validity in kind 4. The caption is what tells them apart.
    setShown(Label_Giorni, kind == 3 || kind == 4);
    setShown(SpinEdit_Giorni, kind == 3 || kind == 4);
    Label_Giorni->setText(kind == 3 ? QStringLiteral("Giorni necessari per la consegna dell'ordine")
                                    : QStringLiteral("Giorni di validità del preventivo"));

    CheckBox_Eco->setText(sales ? QStringLiteral("Estratto Conto Cliente") : QStringLiteral("Estratto Conto Fornitore"));
    CheckBox_Sca->setText(sales ? QStringLiteral("Scadenzario Clienti") : QStringLiteral("Scadenzario Fornitori"));
    const QString article = articleElementName();
    // The stored flag is the same for both sides, but its meaning changes: for sales it warns of
    // stock below zero, for purchases of an article missing from the archive.
    CheckBox_Giac->setText(sales ? QStringLiteral("Segnalare se la giacenza di un ") + article +
                                       QStringLiteral(" è minore di zero")
                                 : QStringLiteral("Segnalare se un ") + article + QStringLiteral(" non è in anagrafica"));
    Label_Agg->setText(kind == 5 || kind == 6 ? QStringLiteral("Nella contabilizzazione aggiornare:")
                                              : QStringLiteral("Durante la stampa del documento aggiornare:"));
    Label_Edi->setText(kind == 1 ? QStringLiteral("Suffisso nome file Filconad/Euritmo")
                                 : QStringLiteral("Suffisso nome file Euritmo"));

    // The transfer page speaks of the origin or the destination by the system setting.
    bool transferOff;
    if (TransferUsesTargetParameters) {
        Label_NB->setText(QStringLiteral("N.B. I parametri di questa pagina si utilizzano nel trasferimento da altro "
                                         "documento a questo documento (>>> DESTINAZIONE)"));
        // When the page describes the destination, it is disabled for kinds 4 and 7; when it
        // describes the origin, it is disabled for invoices. The controls are greyed and not
        // hidden, and their values are still stored.
        transferOff = kind == 4 || kind == 7;
    } else {
        Label_NB->setText(QStringLiteral("N.B. I parametri di questa pagina si utilizzano nel trasferimento da questo "
                                         "documento ad altro documento  (ORIGINE >>>)"));
        transferOff = invoices;
    }
    for (QWidget* w : {static_cast<QWidget*>(RadioGroup5), static_cast<QWidget*>(SpinEdit_RifRiga),
                       static_cast<QWidget*>(RadioGroup_TrDati), static_cast<QWidget*>(CheckBox_TrNum),
                       static_cast<QWidget*>(CheckBox5_Raggr), static_cast<QWidget*>(CheckBox_TrCod)})
        w->setEnabled(!transferOff);

    setShown(RadioGroup6, sales);
    setShown(RadioGroup_LpUse, sales);
    setShown(CheckBox_Lotto, IsProductionModuleOn());
    // The archive pointer is tested before it is used, so without an archive the caption is simply
    // hidden. The store step takes this visibility as its sign to save the warehouse.
    setShown(Label3_Mm, ArticlesArchive && ArticlesArchive->DAT.NumMagazzini > 1);
    setShown(Button_def2, ReservedCommandsEnabled);
}

// Shows and hides controls according to what other controls contain at the moment. It reads the
// form and not the record, so it can be run again after an edit that has not been stored.
void TFormSysFat::ApplyValueRules()
{
    searchStale_ = true;
    const int kind = CurrentDocumentKind;
    const bool withholding = CheckBox10->isChecked();
    // The list names its element type because the controls belong to different classes. Each
    // pointer then converts to QWidget* without the casts needed in ApplyKindRules.
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Rit, Edit_Rit, Label_Contr, Edit_Contr, Label_ContrIva,
                                                      Edit_ContrIva, GroupBox_Contr, CheckBox_RitNeg, CheckBox_Mod6,
                                                      CheckBox21})
        setShown(w, withholding);
    // Both conditions are needed: switching withholding off hides CheckBox21 but leaves its tick,
    // which alone would keep the book number on screen.
    setShown(SpinEdit5, withholding && CheckBox21->isChecked());
    setShown(Label_Scad5, withholding && CheckBox21->isChecked());
    const bool conai = !withholding && ArticleArchiveHasField(53);
    setShown(RadioGroup1, conai);
    // The amount gives way only when the mode group is on offer and set above 0. If the group is
    // hidden, the index it still holds is ignored and the amount stays visible.
    setShown(Edit_Varie, !(conai && RadioGroup1->itemIndex() > 0));

    setShown(Label_Suff, CheckBox_Alfa->isChecked());
    setShown(ComboBox_Suff, CheckBox_Alfa->isChecked());
    // A tick counts only if the kind rules left the box visible. For kind 2 with the tick set,
    // CheckBox_DdtFatt appears; for invoice kinds CheckBox_SoloImm does.
    const bool stock = Shows(CheckBox_Mag) && CheckBox_Mag->isChecked();
    setShown(CheckBox_SoloImm, stock && isInvoiceKind(kind));
    setShown(CheckBox_DdtFatt, stock && (kind == 2 || kind == 6));
    UpdateMagazzinoCaption();

    setShown(Label_GarUm, CheckBox_Gar->isChecked());
    setShown(Edit_GarUm, CheckBox_Gar->isChecked());
    setShown(Label_GarPrz, CheckBox_Gar->isChecked());
    setShown(Edit_GarPrz, CheckBox_Gar->isChecked());
    setShown(Label_ParzCod, CheckBox_Parz->isChecked());
    setShown(Edit_ParzCod, CheckBox_Parz->isChecked());
    setShown(Panel_Lotto, Shows(CheckBox_Lotto) && CheckBox_Lotto->isChecked());
    setShown(Edit_Formula, CheckBox_Formula->isChecked());
    // Through Shows() this box also disappears for purchase kinds, where RadioGroup6 is hidden.
    setShown(CheckBox_LpStampa, Shows(RadioGroup6) && RadioGroup6->itemIndex() > 0);
    setShown(RadioGroup_Gr, groupIndex(RadioGroup4) == 5);
    UpdateQuantityDiscountLabels();
    setShown(Panel_Bolli, CheckBox_bolli->isChecked());
    for (QPushButton* b : {Button_ClSu, Button_ClGiu, Button_ClDef})
        setShown(b, CheckBox_ClPers->isChecked());

    // Item 2 needs the row number, items 0 and 2 allow the number without date, and item 1 rules
    // out grouping equal articles. The store step enforces the last rule again.
    const int references = groupIndex(RadioGroup5);
    setShown(SpinEdit_RifRiga, references == 2);
    setShown(CheckBox_TrNum, references == 0 || references == 2);
    setShown(CheckBox5_Raggr, references != 1);
}

// --- Store ------------------------------------------------------------------------------------------

void TFormSysFat::StoreDocumentParametersForm()
{
    const int kind = CurrentDocumentKind;
    DocumentParameterRecord& p = DocumentParameters;
    UserDocumentParameterRecord& u = UserDocumentParameters;
    // One flag collects the failures of all the numeric fields, decimal and integer alike, so at
    // the end it tells that something was wrong but not in which field.
    bool error = false;
    auto number = [&error](const QLineEdit* e, int code) {
        // The rates read "20%" as 20, as they show it.
        const QString text = code == PercentPlusFormatCode ? PercentFieldText(e->text()) : e->text();
        return ParseNumberFlag(text, code, error);
    };
    // For options that must count as off while hidden. Fields read with plain isChecked() instead
    // keep the value of a hidden box, so the choice between the two decides what a save does to
    // it.
    auto shownAndTicked = [this](const QCheckBox* c) { return Shows(c) && c->isChecked(); };

    // 10
    p.DocumentTitle = TrimAndRemoveControlChars(Edit1_Tit->text());
    p.StampDutyAmount = number(Edit_Bolli, DocumentTotalsFormatCode);
    p.SundryExpensesAmount = number(Edit_Varie, DocumentTotalsFormatCode);
    p.SundryExpensesVatRate = number(Edit_VarieIva, PercentPlusFormatCode);
    p.TransportAmount = number(Edit_Trasp, DocumentTotalsFormatCode);
    p.TransportVatRate = number(Edit_TraspIva, PercentPlusFormatCode);
    p.DefaultQuantity = number(Edit_Qta, QuantityFormatCode);
    p.ProposeNumberOnInsert = CheckBox_PropNum->isChecked();
    p.AlphanumericNumbering = CheckBox_Alfa->isChecked();
    p.NumberSuffix = ComboBox_Suff->currentText();
    p.IsCreditNote = CheckBox8_NcReso->isChecked();
    p.CashAccountingVat = CheckBox_IvaCassa->isChecked();
    // A hidden combo stores 0, and so does a visible one with nothing selected, whose index is -1.
    p.ElectronicFlagInit = Shows(ComboBox_Elett) ? std::max(0, ComboBox_Elett->currentIndex()) : 0;
    // Without this test a form that does not offer the choice would overwrite the stored warehouse
    // with whichever one is active.
    if (Shows(Label3_Mm))
        p.DocumentWarehouse = GetActiveWarehouseCode();

    // 11: the contribution is kept negative for Enasarco.
    p.WithholdingEnabled = shownAndTicked(CheckBox10);
    p.WithholdingRate = number(Edit_Rit, PercentPlusFormatCode);
    // The sign is removed before the kind sets it, so a minus typed by the user has no effect.
    // Typing 8.5 with Enasarco stores -8.5 and kind 2; with Inps it stores 8.5 and kind 1.
    const double contribution = std::abs(number(Edit_Contr, PercentPlusFormatCode));
    if (Shows(RadioButton_Enasarco) && RadioButton_Enasarco->isChecked()) {
        p.ContributionRate = -contribution;
        p.ContributionKind = 2;
    } else {
        p.ContributionRate = contribution;
        p.ContributionKind = RadioButton_Inps->isChecked() ? 1 : 0;
    }
    p.ContributionVatRate = number(Edit_ContrIva, PercentPlusFormatCode);
    p.WithholdingOnNegativeVatCodes = CheckBox_RitNeg->isChecked();
    p.WithholdingDueDates = CheckBox21->isChecked();
    p.WithholdingDueDateBook = SpinEdit5->value();

    // 12
    for (int i = 0; i < kExtraDataCount; ++i) {
        p.ExtraDataQuestion[i] = TrimAndRemoveControlChars(gridText(StringGrid1, i, 1));
        p.ExtraDataDefaultAnswer[i] = TrimAndRemoveControlChars(gridText(StringGrid1, i, 2));
        // The party field number shares the error flag with the decimal fields, so a wrong entry
        // in this grid is reported with them.
        p.ExtraDataPartyField[i] = ParseIntegerFlag(TrimAndRemoveControlChars(gridText(StringGrid1, i, 3)), error);
        p.ExtraDataWarnIfEmpty[i] = flagCell(gridText(StringGrid1, i, 4));
    }
    p.PaymentExtraDataRow = SpinEdit_Pag->value();
    p.LockExtraData = CheckBox_Bloc->isChecked();

    // 13
    p.PecCcEnabled = CheckBox_Ccp->isChecked();
    p.PecCcAddresses = TrimAndRemoveControlChars(Edit_Ccp->text());
    p.PecBccEnabled = CheckBox_Ccnp->isChecked();
    p.PecBccAddresses = TrimAndRemoveControlChars(Edit_Ccnp->text());
    p.PecCcToCustomer = CheckBox_CcCli->isChecked();

    // 14
    for (int i = 0; i < kEInvoiceDefaultCount; ++i) {
        p.EInvoiceDefault[i] = TrimAndRemoveControlChars(gridText(StringGrid_FE, i, 2));
        p.EInvoiceWarnIfEmpty[i] = flagCell(gridText(StringGrid_FE, i, kEInvoiceFlagColumn));
    }

    // 20
    p.PrintCopies = SpinEdit_Copie->value();
    p.AutoPdfMode = groupIndex(RadioGroup_Pdf);
    p.PostStockOnPrint = CheckBox_Mag->isChecked();
    p.StockOnlyImmediateInvoices = shownAndTicked(CheckBox_SoloImm);
    p.StockDdtAsInvoice = shownAndTicked(CheckBox_DdtFatt);
    p.PostStatementOnPrint = CheckBox_Eco->isChecked();
    p.PostDueDatesOnPrint = CheckBox_Sca->isChecked();
    p.PostJournalOnPrint = CheckBox_Pno->isChecked();
    p.OmitRepeatedDescriptions = CheckBox_Omet->isChecked();
    p.HighlightGoodsDiscount = CheckBox_ScMerci->isChecked();

    // 21
    p.PrintModulesMask = 0;
    p.DefaultPrintModule = 0;
    for (int i = 0; i < kPrintModuleCount; ++i) {
        p.PrintModuleName[i] = TrimAndRemoveControlChars(Edit_Mod[i]->text());
        if (shownAndTicked(CheckBox_St[i])) {
            p.PrintModulesMask |= 32 >> i;
            if (p.DefaultPrintModule == 0)
                p.DefaultPrintModule = i + 1;
        }
    }
    // Zero must not reach the record, because the fill step reads it as module 3. With nothing
    // ticked the default becomes 1, so module 1 appears ticked the next time the form is filled.
    if (p.DefaultPrintModule == 0)
        p.DefaultPrintModule = 1;
    p.Module1DeferredModule2Immediate = CheckBox_Mod12->isChecked();
    p.Module6ForWithholding = CheckBox_Mod6->isChecked();

    // 30
    p.EntryStopColumn = groupIndex(RadioGroup_Stop);
    p.TypeArticleDescription = CheckBox_DigDescr->isChecked();
    u.HeaderFirstOnEdit = CheckBox_TestMod->isChecked();
    u.HeaderFirstOnInsert = CheckBox_TestIns->isChecked();
    p.CheckNumberingGaps = CheckBox_Buchi->isChecked();
    p.StockCheckWarning = CheckBox_Giac->isChecked();
    p.SearchPartyByCode = CheckBox_CercaCod->isChecked();
    p.DuplicateCheck = CheckBox_Dupl->isChecked();
    p.DuplicateCheckPreviousYear = CheckBox_DuplAnno->isChecked();
    p.DuplicateCheckKeys = groupIndex(RadioGroup_DuplKeys);
    // Item 1 of RadioGroup_ModCt is stored as 2, undoing the shift made when the form was filled,
    // while RadioGroup_ModTr is stored as it is.
    p.TransferredEditLock = hasFreeEditLock(kind) ? groupIndex(RadioGroup_ModTr) : groupIndex(RadioGroup_ModCt) + 1;

    // 31
    p.PackagesMode = groupIndex(RadioGroup_Colli);
    p.AutomaticStampDuty = CheckBox_bolli->isChecked();
    p.StampDutyPerMille = number(Edit_Permille, PercentPlusFormatCode);
    p.StampDutyExtraExpense = number(Edit_SpAgg, DocumentTotalsFormatCode);
    p.StampDutyOnExpenses = CheckBox_BolSpese->isChecked();
    p.StampDutyPerInstalment = CheckBox_BolScad->isChecked();
    p.StampDutyKeyPhrase = TrimAndRemoveControlChars(Edit_Frase->text());
    // While the group is hidden the mode is stored as 0, even if an earlier choice is still
    // selected in it.
    p.SundryExpensesMode = Shows(RadioGroup1) ? groupIndex(RadioGroup1) : 0;
    p.UseQuantityFormula = CheckBox_Formula->isChecked();
    p.QuantityFormula = TrimAndRemoveControlChars(Edit_Formula->text());

    // 32
    u.SummaryDocumentRange = SpinEdit_Interv->value();
    u.SummaryFirstFilter = groupIndex(RadioGroup_Filt1);
    u.SummarySecondFilter = groupIndex(RadioGroup_Filt2);
    p.SummarySortOrder = groupIndex(RadioGroup_Ord);
    p.WarrantyProducts = CheckBox_Gar->isChecked();
    p.WarrantyUnitMarker = TrimAndRemoveControlChars(Edit_GarUm->text());
    p.WarrantyPriceText = TrimAndRemoveControlChars(Edit_GarPrz->text());
    p.PrintPartialTotals = CheckBox_Parz->isChecked();
    p.PartialTotalCodeMarker = TrimAndRemoveControlChars(Edit_ParzCod->text());
    p.AskLotInDescription = shownAndTicked(CheckBox_Lotto);
    p.LotPrefix = TrimAndRemoveControlChars(Edit_LotPref->text());
    // Index 0 is "< Nessuna >", so a combo without a selection is stored as no column.
    p.LotExtraColumn = std::max(0, ComboBox_LotCol->currentIndex());
    p.AutomaticLot = shownAndTicked(CheckBox_LotAuto);
    p.DeliveryDays = SpinEdit_Giorni->value();

    // 60
    p.ProcessingPhases = CheckBox_Fasi->isChecked();
    u.ShowExtraDataInEDocuments = CheckBox_DatiAggEl->isChecked();
    p.MoreInitialDetailRows = CheckBox_PiuRighe->isChecked();
    p.LockDeferredImmediate = CheckBox_BlocDI->isChecked();
    p.DropArticlesWithoutCode = CheckBox_SenzaCod->isChecked();
    p.SumEqualArticlesInColumn1 = CheckBox_Somma->isChecked();
    p.SupplierDueDateBook = SpinEdit1_scf->value();
    // The suffix becomes part of a file name, so it is filtered more strictly than the other
    // texts.
    p.EdiFileSuffix = KeepFileNameChars(Edit_Edi->text());

    // 61
    p.DetailDiscountSource = groupIndex(RadioGroup4);
    p.QuantityDiscountGroups = groupIndex(RadioGroup_Gr);
    for (int i = 0; i < 4; ++i)
        p.QuantityDiscountRate[i] = number(Edit_Sc[i], PercentPlusFormatCode);

    // 62
    p.PersonalPriceListUpdate = groupIndex(RadioGroup6);
    p.PersonalPriceListUse = groupIndex(RadioGroup_LpUse);
    p.PriceListUpdateOnPrintOnly = CheckBox_LpStampa->isChecked();

    // 63
    p.TransferReferencesMode = groupIndex(RadioGroup5);
    p.TransferReferencesRow = SpinEdit_RifRiga->value();
    p.TransferExtraDataMode = groupIndex(RadioGroup_TrDati);
    p.TransferNumberWithoutDate = CheckBox_TrNum->isChecked();
    // The mode must be assigned before this line, since the test reads the new value from the
    // record. With mode 1 the grouping box is hidden but may still be ticked, and that tick must
    // not be saved.
    p.TransferGroupEqualArticles = CheckBox5_Raggr->isChecked() && p.TransferReferencesMode != 1;
    p.TransferGroupByPartyCode = CheckBox_TrCod->isChecked();

    // 64
    p.CustomColumnOrder = CheckBox_ClPers->isChecked();
    // The letters are stored even when the custom order is off, so code that reads ColumnOrder has
    // to look at CustomColumnOrder first, as FillEntryStopItems does.
    p.ColumnOrder = GetColumnOrder();
    for (int i = 0; i < kExtraColumnCount; ++i) {
        p.ExtraColumnName[i] = TrimAndRemoveControlChars(gridText(StringGrid_ColAgg, i, 0));
        p.ExtraColumnFormatCode[i] = extraColumnCodes_[std::size_t(i)];
    }

    // 65
    p.EInvoiceColumnPeriodStart = std::max(0, ComboBox_PerIni->currentIndex());
    p.EInvoiceColumnPeriodEnd = std::max(0, ComboBox_PerFin->currentIndex());
    p.EInvoiceColumnAdminRef = std::max(0, ComboBox_RifAmm->currentIndex());
    for (int b = 0; b < 2; ++b) {
        p.EInvoiceColumnOtherType[b] = std::max(0, ComboBox_AltTipo[b]->currentIndex());
        p.EInvoiceOtherTypeText[b] = TrimAndRemoveControlChars(ComboBox_AltTipoTesto[b]->currentText());
        p.EInvoiceColumnOtherText[b] = std::max(0, ComboBox_AltTesto[b]->currentIndex());
        p.EInvoiceColumnOtherNumber[b] = std::max(0, ComboBox_AltNum[b]->currentIndex());
        p.EInvoiceColumnOtherDate[b] = std::max(0, ComboBox_AltData[b]->currentIndex());
    }
    p.EInvoiceArticleCode = CheckBox_CodArtFE->isChecked();
    p.EInvoiceArticleCodeType = TrimAndRemoveControlChars(ComboBox_CodTipo->currentText());
    // An empty type is replaced here, after trimming, so a text of blanks gets the default as
    // well. The form shows the replacement only when it is filled again.
    if (p.EInvoiceArticleCodeType.isEmpty())
        p.EInvoiceArticleCodeType = QStringLiteral("Codice Art. Cliente");
    p.EInvoiceArticleCodeSource = std::max(0, ComboBox_CodFonte->currentIndex());
    p.EInvoiceNoteRowsMode = groupIndex(RadioGroup_Note);

    // Called once, after all fields have been read, so several wrong numbers lead to a single
    // report.
    ReportNumericError(error, QString());
}

}  // namespace zel
