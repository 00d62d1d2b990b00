/*
 * Runs the side parts of the document header form: the extra-data answers, the status flags with
 * their payment or transfer line, the stamp-duty lock, the production phases and the amount
 * captions. The functions keep little of their own; they work on the form behind F() and on the
 * shared HeaderFormState, CurrentDocumentHeader and DocumentParameters. A typical path is a click
 * or an edit that changes a widget or a mask, then markModified, then a redraw of whatever depends
 * on the change. The two phase comments are held here between loading and painting, and changed
 * captions wait on the labels until SaveAmountCaptionsIfChanged writes them.
 */
#include "documents/header_extra_data.h"

#include "archive/payment_condition_terms.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/lookup_tables.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/status_flags_dialog.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zel {

namespace {

// The longest answer, in characters. StoreAnswersGrid in the form cuts at the same 180 when it
// writes the record, so the two limits must change together.
constexpr int kAnswerMaxLength = 180;
// The highlight of a field the program fills (pale yellow, 0x00BBGGRR).
constexpr int kLockedFieldColour = 0x80FFFF;

// The comments last looked up for the work type and the phase. They let the finished box repaint
// the label through UpdatePhaseLabel without loading the tables again.
QString phaseTypeComment;
QString phaseComment;

TFormMfat1& F()
{
    return HeaderFormInstance();
}

bool isInvoiceKind()
{
    return CurrentDocumentKind == 1 || CurrentDocumentKind == 5;
}

// Works on a copy of the palette, so just the Base role changes and the widget's other colours
// stay as they are.
void setBase(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// The plain case takes the form's own text colour instead of a fixed black, so the label follows
// the colours applied to the window.
void setLabelRed(QLabel* label, bool red)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : F().palette().color(QPalette::WindowText));
    label->setPalette(p);
}

// A table cell that was never filled has no item at all; it reads as empty text here.
QString cell(int row, int column)
{
    const QTableWidgetItem* item = F().StringGrid1->item(row, column);
    return item ? item->text() : QString();
}

// Either branch can raise cellChanged, which for column 1 leads back to FinishAnswerEdit while the
// captions are loaded.
void setCell(int row, int column, const QString& text)
{
    QTableWidget* grid = F().StringGrid1;
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// Does nothing while the form is inactive, so a change made at such a time does not count as an
// edit by the user.
void markModified()
{
    if (HeaderFormState.HeaderFormActive) {
        HeaderFormState.DocumentModified = true;
        F().UpdateHeaderFormCaption();
    }
}

}  // namespace

// Outside invoices the collection fields of the record describe the transfer: IncG, IncM and IncA
// are its date, ImpIncasso the number and TipoIncasso the series. With ImpIncasso 12 and series "A
// " the text ends in "N. 12/A".
QString FormatTransferText(bool withTarget)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (isInvoiceKind() || h.ImpIncasso == 0)
        return {};
    QString place = QStringLiteral("nel doc.");
    if (withTarget) {
        // The comparison is with one single letter: no letter, or several together, leaves the
        // general "nel doc.".
        const QString letters = FormatDocumentSendFlags(HeaderFormState.HeaderPostedFlags, QString());
        if (letters == QLatin1String("o"))
            place = QStringLiteral("nell'Ordine");
        else if (letters == QLatin1String("d"))
            place = QStringLiteral("nel DdT");
        else if (letters == QLatin1String("f"))
            place = QStringLiteral("nella Fattura");
    }
    QString text = QStringLiteral("il ") + FormatDateText(h.IncG, h.IncM, h.IncA) + QStringLiteral(" ") + place
                   + QStringLiteral(" N. ") + FormatNumber(1, false, h.ImpIncasso);
    if (!IsBlank(h.TipoIncasso))
        text += QStringLiteral("/") + QString(h.TipoIncasso).remove(u' ');
    return text;
}

// isHidden reads the group's own flag and not whether the window is on screen, so the check also
// works once the form has closed. The names are collected first to give one message, in the
// singular or the plural.
void WarnMissingRequiredAnswers()
{
    if (F().GroupBox_DtAg->isHidden())
        return;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    QString list;
    int missing = 0;
    for (size_t q = 0; q < size_t(kExtraDataCount); ++q) {
        if (!DocumentParameters.ExtraDataWarnIfEmpty[q] || IsBlank(h.DOMANDE3[q]) || !IsBlank(h.RISPOSTE3[q]))
            continue;
        list += QStringLiteral("\"") + h.DOMANDE3[q] + QStringLiteral("\" ");
        ++missing;
    }
    if (missing == 1)
        ShowWarning(QStringLiteral("Il campo ") + list + QStringLiteral(" non è definito"));
    else if (missing > 1)
        ShowWarning(QStringLiteral("I campi ") + list + QStringLiteral(" non sono definiti"));
}

// The boxes are set from the masks first, because the captions, the colours and the line below
// read them back. An order in production mode keeps the text Label_c1 already has, but its box and
// colour are still updated.
void UpdateStatusFlagControls()
{
    TFormMfat1& f = F();
    const HeaderFormStateSet& s = HeaderFormState;
    f.CheckBox1->setChecked(s.HeaderPrintedFlags > 0);
    if (!IsOrderInProductionMode()) {
        const QString letters = FormatDocumentOutputFlags(s.HeaderPrintedFlags);
        f.Label_c1->setText(f.CheckBox1->text().trimmed()
                            + (letters.isEmpty() ? QString() : QStringLiteral(" (") + letters + QStringLiteral(")")));
    }
    f.CheckBox2->setChecked(s.HeaderPostedFlags > 0);
    const QString sent = FormatDocumentSendFlags(s.HeaderPostedFlags, QString());
    f.Label_c2->setText(f.CheckBox2->text().trimmed()
                        + (sent.isEmpty() ? QString() : QStringLiteral(" (") + sent + QStringLiteral(")")));
    const bool unlocked = f.CheckBox6->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{f.CheckBox1, f.CheckBox2, f.CheckBox3, f.CheckBox_AggImp})
        w->setEnabled(unlocked);
    setLabelRed(f.Label_c1, f.CheckBox1->isChecked());
    setLabelRed(f.Label_c2, f.CheckBox2->isChecked());
    setLabelRed(f.Label_c3, f.CheckBox3->isChecked());
    UpdateHeaderChangedFlag();
    f.UpdateHeaderEnabling();
    if (isInvoiceKind()) {
        // The tick or a typed amount shows the payment fields. An amount without the tick reads
        // "Acconto:"; with the tick the line reads "Incasso:" for a sale and "Pagamento:"
        // otherwise; with neither, the whole line is hidden.
        const bool paid = f.CheckBox3->isChecked();
        const bool fields = paid || !IsBlank(f.Edit_ImPag->text());
        for (QWidget* w : std::initializer_list<QWidget*>{f.Edit_TpPag, f.Edit_ImPag, f.Edit_DtPag})
            w->setVisible(fields);
        f.Label_Pag_Trasf->setVisible(paid || fields);
        f.Label_Pag_Trasf->setText(!paid            ? QStringLiteral("Acconto:")
                                   : IsSalesDocument() ? QStringLiteral("Incasso:")
                                                       : QStringLiteral("Pagamento:"));
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{f.Edit_TpPag, f.Edit_ImPag, f.Edit_DtPag})
            w->setVisible(false);
        f.Label_Pag_Trasf->setVisible(f.CheckBox2->isChecked());
        f.Label_Pag_Trasf->setText(GetDocumentSubtypeName(CurrentDocumentHeader.REC.TipoDocForn2)
                                   + QStringLiteral(" trasferito ") + FormatTransferText(true));
    }
}

// A click on a box has already flipped it on screen. The final UpdateStatusFlagControls sets it
// from the mask again, so a dialog left without a change also puts the tick back.
void ClickStatusFlag(bool posted)
{
    HeaderFormStateSet& s = HeaderFormState;
    // A reference, so the dialog works directly on the byte in HeaderFormState; the copy in before
    // is what shows a change.
    std::uint8_t& mask = posted ? s.HeaderPostedFlags : s.HeaderPrintedFlags;
    const std::uint8_t before = mask;
    // The form's activity guard is off while the dialog is up.
    const bool active = s.HeaderFormActive;
    s.HeaderFormActive = false;
    ShowDocumentUpdatesDialog(mask, posted, posted ? FormatTransferText(false) : QString());
    // Restored before the comparison, since markModified ignores calls while the flag is off.
    s.HeaderFormActive = active;
    if (mask != before)
        markModified();
    UpdateStatusFlagControls();
}

// Starts from the unlocked state and goes on to lock a field when the conditions hold, so calling
// it again after the answer changes also lifts an old lock.
void UpdateExpenseFieldsLock()
{
    TFormMfat1& f = F();
    const DocumentParameterRecord& p = DocumentParameters;
    const QColor window = f.palette().color(QPalette::Base);
    f.Edit18->setEnabled(p.SundryExpensesMode == 0);
    setBase(f.Edit18, window);
    setBase(f.Edit20, window);
    f.Edit20->setEnabled(true);
    QLineEdit* target = p.StampDutyOnExpenses ? f.Edit18 : f.Edit20;
    // There must be a duty to charge: a fixed extra, or a rate above 0.01 and below 1000. A rate
    // of 0 with no extra locks nothing.
    const bool amounts =
        p.StampDutyExtraExpense != 0 || (p.StampDutyPerMille > 0.01 && p.StampDutyPerMille < 1000);
    const QString phrase = p.StampDutyKeyPhrase.trimmed();
    // Both texts are upper-cased, so the phrase "bollo" is found in "Imposta di Bollo". An empty
    // phrase is ruled out first, because contains would find it in whatever the answer says.
    if (!p.AutomaticStampDuty || phrase.isEmpty() || !amounts
        || !UpperCaseText(cell(0, 1)).contains(UpperCaseText(phrase)))
        return;
    target->setEnabled(false);
    setBase(target, ColourFromWindowsValue(kLockedFieldColour));
    // The figure is rewritten just on a modified document; otherwise the stored one stays. With a
    // rate of 0 the fixed extra is written, while a rate leaves the field empty.
    if (HeaderFormState.DocumentModified)
        target->setText(p.StampDutyPerMille == 0 ? FormatNumber(DocumentTotalsFormatCode, true, p.StampDutyExtraExpense)
                                                 : QString());
}

// Shortening the text changes the cell and so can come back here through cellChanged; the nested
// call ends because the text then fits. The key phrase is looked for in row 0 alone, hence the
// lock is checked again for that row.
void FinishAnswerEdit(int row)
{
    QTableWidget* grid = F().StringGrid1;
    if (row < 0 || row >= grid->rowCount())
        return;
    const QString text = cell(row, 1);
    if (text.size() > kAnswerMaxLength) {
        ShowWarning(QStringLiteral(" Campo troppo lungo"));
        setCell(row, 1, TrimValueToMaxLength(text, kAnswerMaxLength));
    }
    markModified();
    if (row == 0)
        UpdateExpenseFieldsLock();
    F().UpdateDocumentTypeCaptions();
}

// The table is looked for in three steps: the party field set for the question, then a field its
// default answer refers to, and last the question's own answers table.
void PickAnswerFromTable()
{
    if (!HeaderFormState.DocumentChangeable)
        return;
    TFormMfat1& f = F();
    const int row = f.StringGrid1->currentRow();
    if (row < 0)
        return;
    // The grid has its own question order, so the row is turned into a question number. Numbers
    // count from 1 and the parameter arrays from 0: row 2 asks for position 3, and if that holds
    // question 5, entry 4 is used.
    const int q = GetQuestionAtPosition(row + 1);
    if (q < 1 || q > kExtraDataCount)
        return;
    const RecArchivio* archive = DocumentPartyArchive();
    int field = DocumentParameters.ExtraDataPartyField[size_t(q - 1)];
    if (field == 0)
        field = FindArchiveFieldReferencedInText(archive, DocumentParameters.ExtraDataDefaultAnswer[size_t(q - 1)]);
    QString name = DocumentParameters.ExtraDataQuestion[size_t(q - 1)];
    QString table;
    // A field number is usable from 1 to Arita of the party's archive. Without an archive, or
    // outside that range, the choice falls back to the question's table.
    if (archive && field >= 1 && field <= archive->Arita) {
        table = archive->DatiCampi[size_t(field)].NFTAB + QStringLiteral(".tab");
        if (name.isEmpty())
            name = archive->DatiCampi[size_t(field)].NomeCampo;
    } else {
        table = GetAnswersTableFile(q);
    }
    if (name.isEmpty())
        name = QStringLiteral("Domanda ") + IntToTwoDigits(row + 1);
    const bool terms = archive && field >= 1 && IsPaymentTermsField(archive, field);
    const QString current = cell(row, 1);
    QString result;
    ShowTablePicker(name, QString(), table, result, 0, true, true, terms, current);
    const QDate date = f.DateTimePicker1->date();
    result = ExpandGeneralPlaceholders(result, GetDocumentNumberText(),
                                       FormatDateText(date.day(), date.month(), date.year()));
    if (result.isEmpty())
        return;
    if (result != current)
        markModified();
    // Parts go to consecutive rows. "A||C" picked on row 1 writes rows 1 and 3 and leaves the
    // answer of row 2, since an empty part is skipped; parts beyond the last row are dropped.
    const QStringList parts = result.split(u'|');
    for (int i = 0; i < parts.size() && row + i < f.StringGrid1->rowCount(); ++i) {
        const QString part = parts.at(i).trimmed();
        if (!part.isEmpty())
            setCell(row + i, 1, part);
    }
    if (row == 0)
        UpdateExpenseFieldsLock();
    // A payment condition whose due-date code is not the document's: the instalments follow the
    // code, so the difference is said and the condition's code offered.
    if (archive && field >= 1 && field == archive->DAT.iNcCondPag && TableChoiceConfirmed) {
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        int conditionCode = -1;
        // The first part of the choice is the condition itself. The code goes into the record when
        // the call returns true, and the -1 set above is never stored otherwise.
        if (OfferPaymentConditionTermsCode(parts.value(0), TableChosenComment, QString::number(h.COPASC9),
                                           QStringLiteral("del documento"), conditionCode)) {
            h.COPASC9 = conditionCode;
            markModified();
        }
    }
}

// FillAnswersGrid draws from the header record, so the exchange with the form and the party's
// answers must both come before it.
void RefreshAnswersFromParty()
{
    TransferHeaderForm(true, false);
    if (FillAnswersFromParty(DocumentPartyArchive()))
        markModified();
    F().UpdateHeaderFormCaption();
    F().FillAnswersGrid();
}

// The state lives in a property of the button. A property not yet set counts as fixed, which
// matches FillAnswersGrid, where the question cells start as not editable.
void ToggleQuestionEditing()
{
    TFormMfat1& f = F();
    const bool fixed = f.Button_ModDom->property("questionsFixed").toBool() || !f.Button_ModDom->property("questionsFixed").isValid();
    f.Button_ModDom->setProperty("questionsFixed", !fixed);
    for (int row = 0; row < f.StringGrid1->rowCount(); ++row) {
        if (QTableWidgetItem* item = f.StringGrid1->item(row, 0))
            item->setFlags(fixed ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    }
    f.Button_ModDom->setToolTip(fixed ? QStringLiteral("Blocca la modifica del nome dei campi presenti sulla prima colonna")
                                      : QStringLiteral("Consente di modificare il nome dei campi presenti sulla prima colonna"));
}

// "Taglio" as type and "Bordi" as phase give "Taglio  - Bordi"; without a type comment the phase
// comment stands alone. The finished box adds its mark at the end.
void UpdatePhaseLabel()
{
    TFormMfat1& f = F();
    QString text = IsBlank(phaseTypeComment) ? phaseComment
                                             : phaseTypeComment + QStringLiteral(" ") + QStringLiteral(" - ") + phaseComment;
    if (f.CheckBox_Fase->isChecked())
        text += QStringLiteral(" <<< CONCLUSE >>>");
    f.Label_Fasi->setText(text);
}

// Both comments are cleared before the early return, so those of an earlier document cannot stay
// behind.
void ShowProductionPhaseComments()
{
    TFormMfat1& f = F();
    f.Label_Fasi->clear();
    phaseTypeComment.clear();
    phaseComment.clear();
    if (!DocumentParameters.ProcessingPhases || f.Label_Fasi->isHidden())
        return;
    // Table -1 lists the work types, and the number of a type then selects the table of its
    // phases. The lookups name no table, so each one must directly follow the load it belongs to.
    LoadLookupTable(GetLookupTablePath(GetProductionPhaseTableName(-1), false), true);
    LookupTableComment(QString(), f.Edit32a->text().trimmed(), QString(), phaseTypeComment);
    if (!IsBlank(f.Edit32b->text())) {
        LoadLookupTable(GetLookupTablePath(GetProductionPhaseTableName(f.Edit32a->text().trimmed().toInt()), false),
                        true);
        LookupTableComment(QString(), f.Edit32b->text().trimmed(), QString(), phaseComment);
    }
    UpdatePhaseLabel();
}

void PickProductionWorkType()
{
    TFormMfat1& f = F();
    QString result;
    PickValueFromTable(QStringLiteral("Tipo di lavorazione del documento"), QStringLiteral("Tipo di Lavorazione"),
                       GetProductionPhaseTableName(-1), result, 0, true, true, false, f.Edit32a->text());
    if (IsBlank(result))
        return;
    // setText raises neither textEdited nor editingFinished, so the marking and the new comments
    // have to be asked for here.
    f.Edit32a->setText(ReformatIntegerClamped(result, 0, 65025));
    markModified();
    ShowProductionPhaseComments();
}

void PickProductionPhase()
{
    TFormMfat1& f = F();
    const QString typeText = f.Edit32a->text().trimmed();
    bool ok = true;
    // An empty type means table 0. Text that is no number is reported, and the pick then uses
    // table 0 as well.
    const int type = typeText.isEmpty() ? 0 : typeText.toInt(&ok);
    if (!ok)
        ShowError(QStringLiteral("Valore numerico errato (") + typeText + QStringLiteral(")"));
    QString result;
    PickValueFromTable(QStringLiteral("Fasi di lavorazione del documento(") + phaseTypeComment + QStringLiteral(")"),
                       QStringLiteral("Numero Fase"), GetProductionPhaseTableName(ok ? type : 0), result, 0, true, true,
                       false, f.Edit32b->text());
    if (IsBlank(result))
        return;
    f.Edit32b->setText(ReformatIntegerClamped(result, 0, 65025));
    markModified();
    ShowProductionPhaseComments();
}

void AskAmountCaption(int which)
{
    TFormMfat1& f = F();
    // The index comes from the caption list in the form's eventFilter, so both arrays must keep
    // the same order.
    QLabel* labels[] = {f.Label12_Trasp, f.Label14_Spese, f.Label16_Bolli, f.Label23_Contr3, f.Label24_RitAc,
                        f.Label23_Esz};
    if (which < 0 || which >= int(std::size(labels)))
        return;
    QString text;
    if (!AskTextValue(QStringLiteral("Definizione Nome Campo"), QStringLiteral("Nome da dare al campo"),
                      labels[which]->text(), text, false))
        return;
    labels[which]->setText(text);
    HeaderFormState.AmountCaptionsCustomised = true;
}

void SaveAmountCaptionsIfChanged()
{
    if (!HeaderFormState.AmountCaptionsCustomised)
        return;
    HeaderFormState.AmountCaptionsCustomised = false;
    TFormMfat1& f = F();
    QString list;
    // The order of this list is the stored layout, with a bar after each caption. It differs from
    // the index order in AskAmountCaption, so the two arrays cannot be swapped.
    for (const QLabel* label : {f.Label12_Trasp, f.Label14_Spese, f.Label16_Bolli, f.Label24_RitAc, f.Label23_Contr3})
        list += label->text() + QStringLiteral("|");
    const int side = IsPurchaseDocument() ? 1 : 0;
    if (list == HeaderExpenseCaptions[size_t(side)])
        return;
    // The file is loaded before the new list is put in, so a list read from it cannot replace the
    // new one.
    LoadSharedPersonalisationFile();
    HeaderExpenseCaptions[size_t(side)] = list;
    SaveSharedPersonalisationFile();
}

}  // namespace zel
