// Filling the detail form from the current document, and the controls that show the document's
// dates, totals lock and payment code.

#include "documents/detail_form_filling.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/field_roles.h"
#include "archive/lookup_tables.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "documents/detail_article_commands.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_form_commands.h"
#include "documents/detail_form_utilities.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_texts.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/document_parameters.h"
#include "documents/layout_extra_data.h"
#include "documents/vat_code_lookup.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <map>

namespace zel {

namespace {

TFormMfat3& F()
{
    return DetailFormInstance();
}

// Returns a live reference to the current document's header, not a copy: whatever is assigned
// through it changes the document itself.
Rec_TestFatt2v& header()
{
    return CurrentDocumentHeader.REC;
}

QDate documentDate()
{
    const Rec_TestFatt2v& h = header();
    return QDate(h.DAA, h.DMM, h.DGG);
}

// The fallback is used when day or month is 0 or the three numbers make no real date, such as
// 31/2. The picker ignores an invalid fallback too, and then keeps the date it had.
void setDate(QDateEdit* picker, int day, int month, int year, const QDate& fallback)
{
    const QDate date(year, month, day);
    picker->setDate(day > 0 && month > 0 && date.isValid() ? date : fallback);
}

// The header answer that receives the payment description, 0 when none.
int paymentAnswerNumber()
{
    const int n = DocumentParameters.PaymentExtraDataRow;
    return n >= 1 && n <= kExtraDataCount ? n : 0;
}

template <typename T>
T* findOnForm(const char* name)
{
    return F().findChild<T*>(QLatin1String(name));
}

// Menu entries and tool buttons added by other commands are found by their caption.
void showEntries(const QString& caption, bool visible)
{
    // The match is on the whole caption, with the shortcut mark removed from actions only:
    // "&Lotto" answers to "Lotto", "Lotto 2" does not. Changing a caption where the entry is
    // created, without changing it in the calls here, leaves that entry's visibility unmanaged,
    // with no error.
    for (QAction* a : F().findChildren<QAction*>()) {
        if (QString(a->text()).remove(u'&') == caption)
            a->setVisible(visible);
    }
    for (QToolButton* b : F().findChildren<QToolButton*>()) {
        if (b->text() == caption)
            b->setVisible(visible);
    }
}

// The rows' amounts by VAT code as the document came onto the form, against which a change of rows
// under blocked totals is told.
struct FilledRowAmounts {
    // Taken once per whole-form fill and compared later by DescribeChangedRowsUnderBlockedTotals.
    // While it is empty, the earlier amount of a code counts as 0.
    std::map<double, double> byVatCode;
};
FilledRowAmounts filledRowAmounts;
const StateResetRegistration resetFilledRowAmounts([] { filledRowAmounts = FilledRowAmounts(); });

QString amountText(double x)
{
    return FormatNumber(DocumentTotalsFormatCode, false, x).trimmed();
}

// A received document is booked in the archive of its registration's year (the journal, the VAT
// registers and the settlements read it there): a registration date typed in another year is
// refused by name, as the import refuses it, and the field goes back to a date of the archive's
// year, which the message names.
void RefuseRegistrationOutsideTheYear()
{
    TFormMfat3& f = F();
    const QDate typed = f.DateTimePicker1->date();
    const int year = CurrentDocumentYear;
    // Only received documents are checked, and only when the archive's year is known; an
    // unreadable date or one already in that year passes without a message.
    if (!IsReceivedDocumentKind(CurrentDocumentKind) || year <= 0 || !typed.isValid() || typed.year() == year)
        return;
    const Rec_TestFatt2v& h = header();
    // A document stored with it (its books already read it there) keeps it while it is not changed.
    if (typed == QDate(h.RgA, h.RgM, h.RgG))
        return;
    QDate back;
    // The first valid date in the archive's year wins: stored registration, then document date,
    // then today. With archive 2023, no stored registration, a document of 28/12/2023 and
    // 10/01/2024 typed, the field returns to 28/12/2023.
    for (const QDate& d : {QDate(h.RgA, h.RgM, h.RgG), documentDate(), QDate(TodayYear, TodayMonth, TodayDay)})
        if (!back.isValid() && d.isValid() && d.year() == year)
            back = d;
    // With no candidate left, the edge of the year nearest to the typed date is used: for archive
    // 2023, a date in 2022 gives 1/1/2023 and one in 2024 gives 31/12/2023.
    if (!back.isValid())
        back = QDate(year, typed.year() < year ? 1 : 12, typed.year() < year ? 1 : 31);
    // The date goes back before the message is shown. If the message takes the focus and the field
    // reports the end of editing again, this check meets an accepted date and returns instead of
    // warning twice.
    f.DateTimePicker1->setDate(back);
    ShowWarning(QStringLiteral("La data di registrazione ") + typed.toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(" non è dell'anno ") + QString::number(year) +
                QStringLiteral(" dell'archivio: registrare il documento nell'archivio dell'anno ") +
                QString::number(typed.year()) + QStringLiteral(". La data di registrazione resta ") +
                back.toString(QStringLiteral("dd/MM/yyyy")));
}

}  // namespace

QString DescribeChangedRowsUnderBlockedTotals()
{
    if (!F().CheckBox_BlcTot->isChecked())
        return QString();
    const std::map<double, double> now = DetailRowAmountsByVatCode();
    // Joins both sets of codes, so a code present on one side only gets 0 on the other. If code 22
    // was filled with 100 and its rows are then deleted, the pair is (100, 0) and the difference
    // -100.
    std::map<double, std::pair<double, double>> both;  // code: (as filled, now)
    for (const auto& [code, amount] : filledRowAmounts.byVatCode)
        both[code].first = amount;
    for (const auto& [code, amount] : now)
        both[code].second = amount;
    QStringList differences;
    for (const auto& [code, amounts] : both) {
        const double change = amounts.second - amounts.first;
        // Changes under half a cent are taken as rounding noise of the doubles: 100.004 against
        // 100 is not reported, 100.01 is.
        if (std::fabs(change) < 0.005)
            continue;
        differences << QStringLiteral("IVA %1: le righe danno %2, prima delle modifiche %3 (differenza %4)")
                           .arg(GetVatCodeLabel(code).trimmed(), amountText(amounts.second), amountText(amounts.first),
                                amountText(change));
    }
    if (differences.isEmpty())
        return QString();
    return QStringLiteral("Le righe modificate non danno più i totali bloccati del documento (per una fattura "
                          "ricevuta, quelli del file):\n- ") +
           differences.join(QStringLiteral("\n- ")) +
           QStringLiteral("\nIl documento tiene i totali bloccati (imponibile %1, imposta %2, totale %3) e le sue "
                          "scadenze; togliere \"Blocca i Totali\" per ricalcolarli dalle righe.")
               .arg(F().Edit5_imp->text().trimmed(), F().Edit6_iva->text().trimmed(), F().Edit7_tot->text().trimmed());
}

// --- Filling ---------------------------------------------------------------------------------------------

QDate ComputeRegistrationDate()
{
    const Rec_TestFatt2v& h = header();
    const int days = DocumentParameters.DeliveryDays;
    const QDate stored(h.RgA, h.RgM, h.RgG);
    // A stored registration date is kept, except while documents are being inserted with a day
    // count set, when it is worked out anew. A stored day and month that make no real date give
    // the document date.
    if (h.RgG > 0 && h.RgM > 0 && (!HeaderFormState.InsertingDocuments || days == 0))
        return stored.isValid() ? stored : documentDate();
    const int kind = CurrentDocumentKind;
    if ((kind != 3 && kind != 4) || days == 0)
        return documentDate();
    // The sign of the setting chooses the mode: 30 adds thirty days without asking, -30 opens the
    // question with 30 proposed. In the second case add starts false, so the days count only if
    // the question sets it; otherwise the document date stands.
    int n = days;
    bool add = days > 0;
    if (days < 0)
        n = AskIntegerValue(kind == 3 ? QStringLiteral("Giorni necessari per la consegna")
                                      : QStringLiteral("Di validità del preventivo"),
                            QStringLiteral("Giorni"), std::abs(days), add);
    if (!add)
        return documentDate();
    int day = h.DGG, month = h.DMM, year = h.DAA;
    AddDaysToDate(day, month, year, n);
    // Moves the result forward past holidays: if the target and the two days after it are
    // holidays, it ends three days later. The limit of nine steps guarantees an end, and whatever
    // date is reached then is taken as it is.
    for (int i = 0; i < 9 && IsHolidayDate(day, month, year); ++i)
        AddDaysToDate(day, month, year, 1);
    return QDate(year, month, day);
}

// With wholeForm false only the rows, captions and row marks are refreshed; the dates, lock boxes,
// instalments and the amounts kept for comparison stay as they are on the form. Opening another
// document therefore needs wholeForm true, or the previous one's values would remain.
void FillDetailFormFromDocument(bool wholeForm)
{
    TFormMfat3& f = F();
    const Rec_TestFatt2v& h = header();
    // 1. The rows, each amount stored in its row; the markers only for short documents.
    FillDetailGridFromRows();
    // 2.
    RefreshCategoryCaptions();
    f.PhotoFrame->hide();
    RefreshDetailForm(true);
    if (wholeForm) {
        // 3.
        UpdateDetailFormTitle();
        setDate(f.DateTimePicker_Pag, h.IncG, h.IncM, h.IncA, documentDate());
        // This call can open a question for the user, so it is made once and its result held.
        const QDate registration = ComputeRegistrationDate();
        f.DateTimePicker1->setDate(registration.isValid() ? registration : documentDate());
        setDate(f.DateTimePicker2, h.CpG, h.CpM, h.CpA, documentDate());
        // One header field drives two boxes: 1 ticks the totals lock, a value above 1 ticks the
        // cent box, 0 neither. The value 2 also sets OneCentApplied below, so the three must be
        // changed together.
        f.CheckBox_BlcTot->setChecked(h.TpBloccaTot == 1);
        f.CheckBox_BloccaScad->setChecked(h.BloccaScadOk);
        f.CheckBox_Cent->setChecked(h.TpBloccaTot > 1);
        if (h.TpBloccaTot == 1) {
            f.Edit5_imp->setText(FormatNumber(DocumentTotalsFormatCode, true, h.TOT_IMPONIBILE).trimmed());
            f.Edit6_iva->setText(FormatNumber(DocumentTotalsFormatCode, true, h.TOT_IMPOSTA).trimmed());
            f.Edit7_tot->setText(FormatNumber(DocumentTotalsFormatCode, true, h.TOT_FATTURA).trimmed());
        }
        ShowTotalsLockState();
        ShowVatRoundingGrid();
        f.Edit1->setText(h.COPASC9 == 0 ? QString() : QString::number(h.COPASC9));
        UpdateFirstInstalmentVatOption();
        // The form is shared by every document the editor opens: what the last one left in it (its
        // instalments, its total and VAT to split, the cent the assign-total command added) is
        // replaced by this document's own before anything reads it. A document without instalments
        // (the payment code 400 of a received invoice without payment data) keeps an empty grid, which
        // its posting then reports.
        DetailTotals.InstalmentBase = h.TOT_FATTURA;
        DetailTotals.Vat = h.TOT_IMPOSTA;
        DetailGridState.OneCentApplied = h.TpBloccaTot == 2;
        ReadDueDateTable(h.sScadDoc);
        // Instalments are worked out only for a document whose header holds no due-date text; a
        // stored schedule is shown as read and not recalculated.
        if (h.sScadDoc.isEmpty())
            ComputeInstalments(true, false);
        // Needs the grid already filled by the first step. Because it sits in the whole-form
        // branch, a later refresh of the rows does not move the baseline, and changes go on being
        // measured from the document as it was opened.
        filledRowAmounts.byVatCode = DetailRowAmountsByVatCode();
        LoadJournalRegistrationData();
        SetPaidLabel(h.TrasfIncass);
        UpdateDetailFillMenus();
    }
    // 4.
    ResetCellSelectionTracking();
    UpdatePaidDateControls();
    if (DocumentParameters.SumEqualArticlesInColumn1)
        TotalQuantitiesByArticle(false);
    if (DetailFormState.EditPermission)
        MarkRowsWithNewArticles(false, false);
    f.JvSg->viewport()->update();
}

void UpdateDetailFillMenus()
{
    TFormMfat3& f = F();
    const bool production = IsProductionModuleOn();
    const bool sales = IsSalesDocument();
    const int kind = CurrentDocumentKind;
    f.ProduzioneManuale1->setVisible(production && sales);
    f.ProduzioneAutomatica1->setVisible(production && sales);
    showEntries(QStringLiteral("Grafico Esplosione D.B."), production);
    f.NuovoLotto1->setVisible(production);
    showEntries(QStringLiteral("Lotto"), production && (kind == 5 || kind == 6));
    for (QAction* item : f.CategoryItems)
        item->setVisible(sales);
    showEntries(QStringLiteral("V.D"), false);
    // Reads back the visibility set at the top of this function, so the bill-of-materials entries
    // need the production module, a sales document and the parameter together. Moving this above
    // that line would use the state left by the previous document.
    const bool bills = f.ProduzioneManuale1->isVisible() && BillOfMaterialsInDocuments;
    showEntries(QStringLiteral("Distinta Base"), bills);
    showEntries(QStringLiteral("D.B"), bills);
    showEntries(QStringLiteral("Aggiorna Lotti nel Dettaglio"), bills);
    f.AggiornaColonnaCosto1->setVisible(sales);
    if (f.SegnaTogliOmaggio1)
        f.SegnaTogliOmaggio1->setVisible(FreeGoodsVatOn);
    if (f.ToolButton_Omg)
        f.ToolButton_Omg->setVisible(FreeGoodsVatOn);
}

void SyncDetailDates()
{
    TFormMfat3& f = F();
    const QDate date = documentDate();
    if (!date.isValid())
        return;
    // A picker the user can set keeps its own date unless the document date has changed; a hidden
    // one always follows the document. The hidden state asked for is the picker's own, so having
    // another page in front does not count.
    if (HeaderFormState.DocumentDateChanged || f.DateTimePicker1->isHidden()) {
        f.DateTimePicker1->setDate(date);
        // A received document's registration follows its date only within the archive's year.
        if (!f.GroupBox_Date->isHidden())
            RefuseRegistrationOutsideTheYear();
    }
    if (HeaderFormState.DocumentDateChanged || f.DateTimePicker2->isHidden())
        f.DateTimePicker2->setDate(date);
    // Cleared last because both pickers test it. The early return for an invalid document date
    // leaves it set, so the change is still applied at the next call.
    HeaderFormState.DocumentDateChanged = false;
}

// Takes the form only if it already exists and never causes it to be made; without a form, or with
// an invalid date, nothing happens.
void SetDetailDatePickers(const QDate& date)
{
    TFormMfat3* f = ExistingDetailForm();
    if (!f || !date.isValid())
        return;
    f->DateTimePicker1->setDate(date);
    f->DateTimePicker2->setDate(date);
}

void SetRegistrationDateToDocumentDate()
{
    TFormMfat3& f = F();
    f.DateTimePicker1->setDate(documentDate());
    if (f.DateTimePicker2->isHidden())
        f.DateTimePicker2->setDate(documentDate());
}

void SetCompetenceDateToDocumentDate()
{
    F().DateTimePicker2->setDate(documentDate());
}

// --- Totals lock ----------------------------------------------------------------------------------------

QLabel* DetailTotalsLockLabel()
{
    return findOnForm<QLabel>("Label52_bloc");
}

void ShowTotalsLockState()
{
    TFormMfat3& f = F();
    const int lock = header().TpBloccaTot;
    if (QLabel* label = DetailTotalsLockLabel()) {
        // One label serves two messages, and the lock wins when both apply. When the document is
        // neither locked nor protected, the protected text is still assigned but stays hidden.
        label->setVisible(lock == 1 || !DetailFormState.EditPermission);
        label->setText(lock == 1 ? QStringLiteral("--------->  bloccato  <---------")
                                 : QStringLiteral("<<<Doc. Protetto>>>"));
    }
    f.CheckBox_Cent->setVisible(lock != 1);
    const bool target = f.CheckBox_CalTot->isChecked() && lock != 1;
    f.AssegnaTotale1->setVisible(target);
    if (QToolButton* total = DetailTargetTotalButton())
        total->setVisible(target);
    if (lock == 1)
        f.GroupBox_Totali->setTitle(QStringLiteral(" Totali BLOCCATI "));
    else if (IsPurchaseDocument() && header().ScaricatoMag != 0)
        f.GroupBox_Totali->setTitle(QStringLiteral(" Importi "));
    else
        f.GroupBox_Totali->setTitle(QStringLiteral(" Modifica Totali "));
    // These two controls need a lock value of exactly 0, while the cent box above only needs it to
    // differ from 1. So 0 shows them all, 2 shows the cent box alone and 1 shows none.
    f.Label_ArrtoTot->setVisible(lock == 0);
    f.Edit_ArrtoTot->setVisible(lock == 0);
}

// --- Payment code ---------------------------------------------------------------------------------------

QLabel* DetailDueDateCommentLabel()
{
    return findOnForm<QLabel>("Label83_sc");
}

QToolButton* DetailDueDateTableButton()
{
    return findOnForm<QToolButton>("SpeedButton3");
}

// The table attached to the party archive's payment-terms field comes first. Field numbers run
// from 1 to Arita, so the range test must precede the array access; with no archive, no such field
// or no table on it, the general table is used.
QString GetDueDatesTableFile()
{
    const RecArchivio* archive = DocumentPartyArchive();
    const int field = GetPredefinedFieldNumber(archive, FieldRole::PartyPaymentTerms);
    if (archive && field >= 1 && field <= archive->Arita && !IsNoTableName(archive->DatiCampi[field].NFTAB))
        return archive->DatiCampi[field].NFTAB.trimmed() + QStringLiteral(".tab");
    return QStringLiteral("ScadFat1.tab");
}

// With reload the code is first taken again from the header, and the call does nothing unless some
// header answer receives the description. Without reload the code standing in the edit box is
// used, even if the header does not have it yet.
void ShowDueDateCodeComment(bool reload)
{
    TFormMfat3& f = F();
    if (reload && paymentAnswerNumber() == 0)
        return;
    QLabel* label = DetailDueDateCommentLabel();
    if (!label)
        return;
    label->clear();
    if (reload)
        f.Edit1->setText(header().COPASC9 == 0 ? QString() : QString::number(header().COPASC9));
    // The label was cleared above, so a hidden label or an empty code leaves no description of an
    // earlier code behind.
    if (label->isHidden() || IsBlank(f.Edit1->text()))
        return;
    LoadLookupTable(GetLookupTablePath(GetDueDatesTableFile(), false), true);
    QString comment;
    LookupTableComment(QString(), f.Edit1->text(), QString(), comment);
    SetDueDateCodeComment(comment, false);
}

// The label takes the text in every case; store decides about the header answer. With false the
// text only fills a blank answer, so one typed by the user survives; with true it replaces what is
// there. Blank text never erases an answer. Answer numbers start at 1, so number 3 is written to
// RISPOSTE3[2].
void SetDueDateCodeComment(const QString& text, bool store)
{
    if (QLabel* label = DetailDueDateCommentLabel())
        label->setText(text);
    const int n = paymentAnswerNumber();
    if (n == 0 || IsBlank(text))
        return;
    QString& answer = header().RISPOSTE3[size_t(n - 1)];
    if (!store && !IsBlank(answer))
        return;
    // What is typed in the header form is brought into the header before the new text is written.
    // In the other order the form's old answer could overwrite it, and without this step refilling
    // the grid would drop answers not yet transferred.
    if (store)
        TransferHeaderForm(true, false);
    header().RISPOSTE3[size_t(n - 1)] = text;
    if (store)
        HeaderFormInstance().FillAnswersGrid();
}

// The choice starts from the current code, so if the table leaves it untouched the same code is
// written back. The description is stored only for a confirmed choice that has one, but the
// instalments are recomputed either way.
void PickDueDateCode()
{
    TFormMfat3& f = F();
    QString chosen = f.Edit1->text();
    PickValueFromTable(QStringLiteral("Codice Scadenze"), QString(), GetDueDatesTableFile(), chosen, -1, true, true,
                       true, f.Edit1->text());
    f.Edit1->setText(chosen);
    if (TableChoiceConfirmed && !IsBlank(TableChosenComment))
        SetDueDateCodeComment(TableChosenComment.trimmed(), true);
    UpdateOptionalCommands();
    UpdateFirstInstalmentVatOption();
    ComputeInstalments(true, false);
}

// Sets a code without the table, in the header and in the edit box together, so that both places
// ShowDueDateCodeComment can read agree. Code 0 means none and shows as an empty box.
void TakeDueDateCode(int code)
{
    header().COPASC9 = code;
    F().Edit1->setText(code == 0 ? QString() : QString::number(code));
    UpdateOptionalCommands();
    UpdateFirstInstalmentVatOption();
    ComputeInstalments(true, false);
}

// --- Edit permission and header questions ------------------------------------------------------------

void UnlockProtectedDocument()
{
    TFormMfat1& h = HeaderFormInstance();
    h.CheckBox6->setChecked(true);
    // Ticking the box from code does not raise its clicked signal, so the handler is called by
    // hand. The permission is copied only after the header form has been transferred, and the
    // calls that follow depend on it: ShowTotalsLockState, for one, would otherwise keep the
    // protected label.
    h.CheckBox6Click();
    TransferHeaderForm(true, false);
    UpdateHeaderChangedFlag();
    DetailFormState.EditPermission = HeaderFormState.DocumentChangeable;
    ApplyEditPermission();
    UpdateDetailFormTitle();
    ShowTotalsLockState();
    RefreshDetailForm(true);
}

void RefreshHeaderDateTimeAndAnswers()
{
    if (!DetailFormState.EditPermission)
        return;
    // The header form may hold answers typed there: they go into the header first.
    TransferHeaderForm(true, false);
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    int day = TodayDay, month = TodayMonth, year = TodayYear;
    // The document stays in its year, as the header form keeps it.
    if (CurrentDocumentYear > 0 && year != CurrentDocumentYear) {
        year = CurrentDocumentYear;
        if (month == 2 && day == 29 && !QDate::isLeapYear(year))
            day = 28;
    }
    // Compared before the assignments below, which would make the two dates equal and hide the
    // change.
    bool changed = h.DGG != day || h.DMM != month || h.DAA != year;
    h.DGG = std::uint16_t(day);
    h.DMM = std::uint16_t(month);
    h.DAA = std::uint16_t(year);
    const QString numberText = GetDocumentNumberText();
    const QString dateText = FormatDocumentDateText();
    for (size_t q = 0; q < h.RISPOSTE3.size(); ++q) {
        const QString& answer = DocumentParameters.ExtraDataDefaultAnswer[q];
        // Only answers whose default text holds a placeholder are renewed, replacing anything
        // typed over them; the rest keep their text. An expansion that comes out blank does not
        // erase the answer, and one that is already there does not mark the document as modified.
        if (!HasGeneralPlaceholder(answer))
            continue;
        const QString expanded = ExpandGeneralPlaceholders(answer, numberText, dateText);
        if (!IsBlank(expanded) && expanded != h.RISPOSTE3[q]) {
            h.RISPOSTE3[q] = expanded;
            changed = true;
        }
    }
    SetHeaderFormCaptions();
    if (changed)
        SetDocumentModified(true);
}

void RefreshHeaderExtraDataCaptions()
{
    // Confirming replaces the questions' captions and then rebuilds their order from them; the
    // answers are not touched. The grid is refilled after either reply.
    if (AskYesNo(QStringLiteral("Confermi aggiornamento dati aggiuntivi testata"))) {
        LoadLayoutExtraDataCaptions(GetCurrentLayoutModelName(), QStringLiteral("Pdp"), false);
        for (int n = 1; n <= kExtraDataCount; ++n)
            header().DOMANDE3[size_t(n - 1)] = ExtraDataCaption(n);
        BuildQuestionOrder(false);
    }
    HeaderFormInstance().FillAnswersGrid();
}

// --- Controls ----------------------------------------------------------------------------------------------

void BindDetailFormFilling(TFormMfat3& f)
{
    auto* lock = new QLabel;
    lock->setObjectName(QStringLiteral("Label52_bloc"));
    lock->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    lock->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(f.GroupBox_Totali->layout()))
        grid->addWidget(lock, grid->rowCount(), 0, 1, 2);

    auto* comment = new QLabel;
    comment->setObjectName(QStringLiteral("Label83_sc"));
    auto* table = new QToolButton;
    table->setObjectName(QStringLiteral("SpeedButton3"));
    table->setText(QStringLiteral("..."));
    table->setToolTip(QStringLiteral("Codice Scadenze"));
    if (auto* grid = qobject_cast<QGridLayout*>(f.TabSheets[kPageScadenze]->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(table, row, 0);
        grid->addWidget(comment, row, 1, 1, 6);
    }

    // The check waits for the end of editing, so a half-typed year is not refused. Dates set from
    // code do not raise this signal, which is why the date button below and SyncDetailDates call
    // the check themselves.
    QObject::connect(f.DateTimePicker1, &QDateEdit::editingFinished, &f, [] { RefuseRegistrationOutsideTheYear(); });
    WireDetailCommand(f.Button_Data1, [] {
        SetRegistrationDateToDocumentDate();
        RefuseRegistrationOutsideTheYear();
    });
    WireDetailCommand(f.Button_Data2, [] { SetCompetenceDateToDocumentDate(); });
    WireDetailCommand(f.SbloccaDocumento1, [] { UnlockProtectedDocument(); });
    WireDetailCommand(f.ToolButton_Sblocca, [] { UnlockProtectedDocument(); });
    WireDetailCommand(f.DatiAggiuntivi1, [] { RefreshHeaderExtraDataCaptions(); });
    QObject::connect(table, &QToolButton::clicked, &f, [] { PickDueDateCode(); });
    // The description is looked up when the page opens because ShowDueDateCodeComment skips a
    // hidden label. Passing false keeps a code typed in the box but not yet in the header.
    QObject::connect(f.PageControl1, &QTabWidget::currentChanged, &f, [](int page) {
        if (page == kPageScadenze)
            ShowDueDateCodeComment(false);
    });
}

}  // namespace zel
