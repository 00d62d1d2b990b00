/*
 * Drives the buttons and the context menu of the document summary window. A row action first turns
 * the grid's current row into the global current document through SelectRowDocument, then opens an
 * editor, a dialog, a transfer or an electronic document step, and finally refreshes the row or
 * the whole summary. Since those globals are shared, actions that move to other documents or
 * series save the document context and put it back. Which menus are visible is planned once, when
 * the object is built; the buttons are worked out again on tab changes and before the menu opens.
 */
#include "docflow/summary_row_actions.h"

#include "accounting/journal_forms.h"
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/shell_hooks.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "docflow/document_flow.h"
#include "docflow/document_summary.h"
#include "docflow/document_summary_form.h"
#include "docflow/document_transfer.h"
#include "docflow/filconad_summary.h"
#include "docflow/partial_delivery_form.h"
#include "docflow/summary_export_form.h"
#include "docflow/transfer_form.h"
#include "docflow/vat_register_page.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_refs.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "edocs/einvoice_workflow.h"
#include "edocs/issued_einvoice_form.h"
#include "edocs/received_einvoice_form.h"
#include "masterdata/record_editor.h"
#include "printing/document_dispatch.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {

namespace {

bool IsPurchaseSide(int kind)
{
    // Kinds from 5 up take the supplier labels, archive and transfer targets, lower ones those of
    // the customer side.
    return kind >= 5;
}

QPushButton* MakeButton(const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // In a dialog an auto-default button can be pressed by Enter, so this is turned off.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QString Cell(const DocumentSummary& summary, int row, SummaryRole role)
{
    // Trimmed, so that a cell holding only blanks counts as empty in the tests that use it.
    return summary.Grid.cell(row, summary.Layout, role).trimmed();
}

// The register is built again when next shown.
void MarkRegisterStale(TFormRiepil* form)
{
    if (form->RegisterPage)
        form->RegisterPage->MarkStale();
}

}  // namespace

// --- Rules ----------------------------------------------------------------------------------------------

int TransferMaskPosition(int sourceKind, int targetKind)
{
    struct Entry {
        int source, target, position;
    };
    // Each entry gives a source kind, a target kind and the 1-based place of that pair in the
    // transfer mask: 4 to 2 sits at place 2. A pair that is not listed gives 0, meaning no such
    // transfer. SummaryTransferCode indexes its codes by the same places, so the two tables have
    // to change together.
    static constexpr Entry table[] = {{4, 3, 1}, {4, 2, 2}, {4, 1, 3}, {3, 2, 4}, {3, 1, 5},
                                      {2, 1, 6}, {7, 6, 7}, {7, 5, 8}, {6, 5, 9}};
    for (const Entry& e : table)
        if (e.source == sourceKind && e.target == targetKind)
            return e.position;
    return 0;
}

bool IsTransferEnabledInMask(const QString& mask, int position)
{
    if (position < 1)
        return false;
    // Only an explicit N forbids a transfer. With the mask "SN" place 2 is refused, while place 3
    // lies beyond the end and is allowed; an empty mask therefore allows every place.
    return position > mask.size() || mask.at(position - 1) != u'N';
}

int SummaryTransferCode(int sourceKind, int targetKind)
{
    static constexpr int codes[] = {0, 1, 2, 3, 4, 5, 10, 11, 12};
    const int position = TransferMaskPosition(sourceKind, targetKind);
    // From 4 to 2 the place is 2 and the code 1; from 6 to 5 the place is 9 and the code 12. Since
    // 0 is a real code, a missing pair is marked by -1.
    return position > 0 ? codes[position - 1] : -1;
}

int SummaryDuplicateCode(int kind)
{
    // These codes fill the gaps that the transfer codes leave: 6 to 9 and 13 to 15. The two sets
    // must not overlap, because both go to StartDocumentTransfer as the same argument.
    switch (kind) {
    case 1: return 9;
    case 2: return 8;
    case 3: return 7;
    case 4: return 6;
    case 5: return 15;
    case 6: return 14;
    case 7: return 13;
    default: return -1;
    }
}

SummaryTransferMenuPlan PlanSummaryTransferMenus(int kind, int mode, const QString& mask)
{
    SummaryTransferMenuPlan p;
    const bool purchase = IsPurchaseSide(kind);
    // The targets are filled in before the mode is tested, because BuildSummaryTransferMenus reads
    // the series of each target even for menus that stay hidden.
    p.OrderTarget = purchase ? 7 : 3;
    p.DeliveryNoteTarget = purchase ? 6 : 2;
    p.InvoiceTarget = purchase ? 5 : 1;
    if (mode != 1)
        return p;
    p.Duplicate = SummaryDuplicateCode(kind) >= 0;
    const auto allowed = [&](int target) {
        // The pair has to exist and the mask must not refuse it. For kind 7 the delivery note
        // target is 6, place 7, so an N there removes that menu.
        const int position = TransferMaskPosition(kind, target);
        return position > 0 && IsTransferEnabledInMask(mask, position);
    };
    p.Orders = kind == 4 && allowed(p.OrderTarget);
    p.DeliveryNotes = (kind == 3 || kind == 4 || kind == 7) && allowed(p.DeliveryNoteTarget);
    p.Invoices = (kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7) && allowed(p.InvoiceTarget);
    // Derived from the full transfers, so a transfer refused by the mask cannot come back as a
    // partial one.
    p.PartialDeliveryNotes = p.DeliveryNotes && (kind == 3 || kind == 7);
    p.PartialInvoices = p.Invoices && (kind == 3 || kind == 7);
    return p;
}

bool IsSummaryActionRow(const DocumentSummary& summary, int row, bool grouped, int view)
{
    // Row 0 is not a document row, and grouped rows are refused as a whole. Text that is not a
    // number converts to 0, so a row without a usable document number fails the last test.
    return row > 0 && row < summary.Grid.Rows && !grouped && view == 1 && Cell(summary, row, SummaryRole::Doc).toInt() > 0;
}

std::vector<RecDocumentRef> SummaryExportReferences(const DocumentSummary& summary, bool& numberError)
{
    std::vector<RecDocumentRef> refs;
    // Rows after the last summary row are not looked at, and rows without a document number are
    // passed over silently.
    const int last = FindLastSummaryRow(summary);
    for (int row = 1; row <= last; ++row) {
        const QString doc = Cell(summary, row, SummaryRole::Doc);
        if (doc.isEmpty())
            continue;
        bool error = false;
        const int number = ParseIntegerFlag(doc, error);
        if (error) {
            // The flag is set here but not cleared anywhere in this function, so the caller has to
            // start it at false. An unreadable number costs only its own row; the remaining rows
            // are still collected.
            numberError = true;
            continue;
        }
        RecDocumentRef ref;
        ref.Number = number;
        // A negative index, as for a letter that is not found, becomes 0, the first series.
        ref.SeriesIndex = std::max(0, SeriesIndexFromLetter(Cell(summary, row, SummaryRole::Series)));
        ref.Year = YearOfDateText(Cell(summary, row, SummaryRole::Date));
        ref.Sales = 1;
        refs.push_back(ref);
    }
    return refs;
}

QString CurrentEnabledTransferMask()
{
    // Without the shell service the mask is empty, which IsTransferEnabledInMask takes as
    // everything allowed.
    return ShellServices().EnabledTransferMask ? ShellServices().EnabledTransferMask() : QString();
}

// --- On the form -----------------------------------------------------------------------------------------

SummaryRowActions::SummaryRowActions(TFormRiepil* form)
    : QObject(form), form_(form), summary_(form->Summary())
{
    const int kind = summary_.Kind;
    const bool purchase = IsPurchaseSide(kind);
    Button_VisDoc = MakeButton(QStringLiteral("Visualizza doc."), QString(), form);
    Button_StDoc = MakeButton(QStringLiteral("Stampa doc."), QString(), form);
    Button_Contab = MakeButton(QStringLiteral("Contabilizza"),
                               QStringLiteral("Consente di contabilizzare e scaricare il documento relativo alla riga attiva"),
                               form);
    Button_NuovoDoc = MakeButton(QStringLiteral("Nuovo doc."), QString(), form);
    Button_Rivis = MakeButton(QStringLiteral("Rivisualizza"), QString(), form);
    Button_Party = MakeButton(purchase ? QStringLiteral("Fornitore") : QStringLiteral("Cliente"),
                              purchase ? QStringLiteral("Visualizza l'anagrafica del Fornitore")
                                       : QStringLiteral("Visualizza l'anagrafica del Cliente destinatario del documento"),
                              form);
    Button_EConto = MakeButton(QStringLiteral("E/Conto"),
                               purchase ? QStringLiteral("Visualizza l'estratto conto del Fornitore")
                                        : QStringLiteral("Visualizza l'estratto conto del Cliente"),
                               form);
    Button_Esporta = MakeButton(QStringLiteral("Esporta"), QStringLiteral("Consente di esportare il riepilogo documenti"),
                                form);
    Button_Gdo = MakeButton(QStringLiteral("Riepilogo GDO"),
                            QStringLiteral("Consente di creare un riepilogo delle fatture in formato Filconad per la GDO"),
                            form);
    Button_Firma = MakeButton(QStringLiteral("Firma digitale"), QString(), form);
    Button_Pec = MakeButton(QStringLiteral("Invio -> pec"), QString(), form);
    Button_Archivia = MakeButton(QStringLiteral("Archiviazione"), QString(), form);
    // The layout has no parent at this point; the buttons already belong to the form, so their
    // lifetime does not depend on where the row is placed.
    row_ = new QHBoxLayout;
    for (QPushButton* b : {Button_VisDoc, Button_StDoc, Button_Contab, Button_NuovoDoc, Button_Rivis, Button_Party,
                           Button_EConto, Button_Esporta, Button_Gdo, Button_Firma, Button_Pec, Button_Archivia})
        row_->addWidget(b);
    row_->addStretch(1);

    // The numbers are the action codes that SummaryRowAction switches on; those of the last three
    // buttons are operation codes for RunRowEDocumentAction.
    connect(Button_VisDoc, &QPushButton::clicked, this, [this] { SummaryRowAction(1); });
    connect(Button_StDoc, &QPushButton::clicked, this, [this] { SummaryRowAction(0); });
    connect(Button_Contab, &QPushButton::clicked, this, [this] { SummaryRowAction(7); });
    connect(Button_NuovoDoc, &QPushButton::clicked, this, &SummaryRowActions::NewDocument);
    connect(Button_Rivis, &QPushButton::clicked, this, &SummaryRowActions::ReloadSummary);
    connect(Button_Party, &QPushButton::clicked, this, [this] { ShowRowParty(false); });
    connect(Button_EConto, &QPushButton::clicked, this, [this] { ShowRowParty(true); });
    connect(Button_Esporta, &QPushButton::clicked, this, &SummaryRowActions::ExportSummaryRows);
    connect(Button_Gdo, &QPushButton::clicked, this, &SummaryRowActions::ExportToFilconad);
    connect(Button_Firma, &QPushButton::clicked, this, [this] { RunRowEDocumentAction(1); });
    connect(Button_Pec, &QPushButton::clicked, this, [this] { RunRowEDocumentAction(8); });
    connect(Button_Archivia, &QPushButton::clicked, this, [this] { RunRowEDocumentAction(3); });

    // Creates Popup and the plan of targets, which the context menu handler and the transfers use
    // later.
    BuildSummaryTransferMenus();
    QTableWidget* grid = form_->JvSg;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        // Refreshed just before opening, so the entries are enabled or disabled for the row that
        // is current now.
        UpdateSummaryButtons();
        // For a scrolling widget Qt gives this position in viewport coordinates, so it is mapped
        // from the viewport and not from the grid, whose headers would shift it.
        Popup->popup(grid->viewport()->mapToGlobal(at));
    });
    connect(form_->PageControl1, &QTabWidget::currentChanged, this, [this] { UpdateSummaryButtons(); });
    connect(form_->PageControl2, &QTabWidget::currentChanged, this, [this] { UpdateSummaryButtons(); });
}

void SummaryRowActions::BuildSummaryTransferMenus()
{
    const int kind = summary_.Kind;
    // Kept as a member because TransferFromSummary takes its targets from the same plan.
    plan_ = PlanSummaryTransferMenus(kind, summary_.Mode, CurrentEnabledTransferMask());
    Popup = new QMenu(form_);
    QAction* transferSeparator = Popup->addSeparator();
    MenuOrders = Popup->addMenu(QStringLiteral("Trasferisci ") + GetInOrdersText());
    MenuDeliveryNotes = Popup->addMenu(QStringLiteral("Trasferisci ") + GetInDeliveryNotesText());
    MenuInvoices = Popup->addMenu(QStringLiteral("Trasferisci ") + GetInInvoicesText());
    MenuDuplicate = Popup->addMenu(QStringLiteral("Duplica"));
    ActionDuplica = MenuDuplicate->menuAction();
    QAction* partialSeparator = Popup->addSeparator();
    MenuPartialDdt = Popup->addMenu(QStringLiteral("Trasf. Parziale ") + GetInDeliveryNotesText());
    MenuPartialInvoices = Popup->addMenu(QStringLiteral("Trasf. Parziale ") + GetInInvoicesText());
    Popup->addSeparator();
    ActionVisualizza = Popup->addAction(QStringLiteral("Visualizza documento"));
    ActionStampa = Popup->addAction(QStringLiteral("Stampa Documento"));
    connect(ActionVisualizza, &QAction::triggered, this, [this] { SummaryRowAction(1); });
    connect(ActionStampa, &QAction::triggered, this, [this] { SummaryRowAction(0); });

    // The three arrays run in parallel, and their index is the menu number handed to
    // TransferFromSummary: 3 is the duplicate, 4 and 5 are the partial transfers. The target list
    // there has to keep the same order.
    const std::array<QMenu*, 6> menus{MenuOrders, MenuDeliveryNotes, MenuInvoices, MenuDuplicate, MenuPartialDdt,
                                      MenuPartialInvoices};
    const std::array<bool, 6> shown{plan_.Orders, plan_.DeliveryNotes, plan_.Invoices, plan_.Duplicate,
                                    plan_.PartialDeliveryNotes, plan_.PartialInvoices};
    const std::array<int, 6> targets{plan_.OrderTarget, plan_.DeliveryNoteTarget, plan_.InvoiceTarget, kind,
                                     plan_.DeliveryNoteTarget, plan_.InvoiceTarget};
    // The series count and captions are asked for after the global kind is switched to each menu's
    // target, so the previous kind is kept here and put back after the loop.
    const int savedKind = CurrentDocumentKind;
    for (size_t m = 0; m < menus.size(); ++m) {
        menus[m]->menuAction()->setVisible(shown[m]);
        CurrentDocumentKind = targets[m];
        const int last = GetSeriesCount() - 1;
        // Twelve entries are made for each menu and the surplus is hidden: with three series the
        // last index is 2, and entries 3 to 11 stay invisible.
        for (int s = 0; s < 12; ++s) {
            QAction* entry = menus[m]->addAction(GetSeriesCaption(s));
            entry->setVisible(s <= last);
            SeriesEntries[m][size_t(s)] = entry;
            // Menu and series numbers are captured by value, since the loop variables are gone by
            // the time an entry is chosen.
            connect(entry, &QAction::triggered, this, [this, m, s] { TransferFromSummary(int(m), s); });
        }
    }
    CurrentDocumentKind = savedKind;
    // A separator is shown only when at least one menu of its group is.
    transferSeparator->setVisible(plan_.Orders || plan_.DeliveryNotes || plan_.Invoices || plan_.Duplicate);
    partialSeparator->setVisible(plan_.PartialDeliveryNotes || plan_.PartialInvoices);
}

int SummaryRowActions::View() const
{
    // The page is recognised by its caption, so changing the wording of a tab also requires a
    // change here. An empty caption gives 0, and a caption not listed gives 4.
    const QString tab = form_->PageControl1->tabText(form_->PageControl1->currentIndex());
    if (tab == QStringLiteral("Documenti"))
        return 1;
    if (tab == QStringLiteral("Totali"))
        return 2;
    if (tab == QStringLiteral("Registro"))
        return 3;
    return tab.isEmpty() ? 0 : 4;
}

void SummaryRowActions::UpdateSummaryButtons()
{
    const int row = form_->JvSg->currentRow();
    const int mode = summary_.Mode;
    const int kind = summary_.Kind;
    const int view = View();
    // Grouping counts whether it is set on this object or in the summary itself.
    const bool document = IsSummaryActionRow(summary_, row, RowsGrouped || summary_.Grouped, view);
    const bool outside3 = document && mode != 3;

    // These three conditions on kind, tab and mode gate all the electronic document buttons;
    // signature and PEC each add their own option and tool tests.
    const bool archive = document && kind == 1 && form_->PageControl2->currentIndex() == 0 && mode == 3;
    Button_Archivia->setVisible(archive);
    Button_Pec->setVisible(archive && EInvoicePecOption && (EInvoiceSummaryKind == 2 || PecToolConfigured));
    Button_Firma->setVisible(archive && EInvoiceSignatureOption
                             && (EInvoiceSummaryKind == 1 || SignatureToolConfigured));
    // isHidden tells whether a widget was hidden explicitly, so the answer does not depend on the
    // window being on screen already.
    const bool collection = form_->Button_RegInc && !form_->Button_RegInc->isHidden();
    // Reads the state just given to the PEC and archive buttons, so this has to stay after the
    // lines that set them.
    Button_Gdo->setVisible(!collection && Button_Pec->isHidden() && Button_Archivia->isHidden() && kind == 1
                           && view == 1 && mode == 1);
    // Does not ask for a valid row, so a new document can be started from an empty summary.
    const bool columnWidth = (view == 1 || view == 2) && mode != 3;
    Button_NuovoDoc->setVisible(columnWidth && mode != 6);
    for (QPushButton* b : {Button_VisDoc, Button_StDoc, Button_Rivis, Button_Party, Button_EConto})
        b->setVisible(outside3);
    Button_Contab->setVisible(outside3 && kind == 1);
    // Enabled only while the MarkB cell of the row is blank.
    Button_Contab->setEnabled(Cell(summary_, row, SummaryRole::MarkB).isEmpty());
    Button_Esporta->setVisible((view == 1 || view == 2 || view == 4) && mode != 3);

    // Mode 1 is also the mode in which the plan offers transfers. Entries are disabled here, not
    // hidden; their visibility stays as the plan set it.
    const bool popup = outside3 && mode == 1;
    for (QAction* a : Popup->actions())
        a->setEnabled(popup);
}

int SummaryRowActions::SelectRowDocument(int row)
{
    if (row < 1 || row >= summary_.Grid.Rows)
        return 0;
    // Number and year are both checked before a global is touched, so a row that is refused leaves
    // the current document as it was. The result is the document number, or 0 for such a row.
    const int number = Cell(summary_, row, SummaryRole::Doc).toInt();
    const int year = YearOfDateText(Cell(summary_, row, SummaryRole::Date));
    if (number <= 0 || year <= 0)
        return 0;
    // The kind goes first, because the series letter is then looked up with that kind current.
    // Nothing is read from storage here; callers that need the document itself call
    // ReadCurrentDocument afterwards.
    CurrentDocumentKind = summary_.Kind;
    SetCurrentSeriesByLetter(Cell(summary_, row, SummaryRole::Series));
    CurrentDocumentYear = year;
    CurrentDocumentNumber = number;
    return number;
}

void SummaryRowActions::RefillRow(int row)
{
    // Reads the document again so the row shows what is stored now. If it can no longer be read,
    // the old row stays.
    if (SelectRowDocument(row) <= 0 || !ReadCurrentDocument() || !IsDocumentStored())
        return;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    FillSummaryRow(summary_, row, 0, h.TOT_FATTURA, h.TOT_IMPOSTA, h.TOT_IMPONIBILE);
    // Column 0 is left alone, and the loop stops at the narrower of the summary's grid and the one
    // on screen.
    for (int c = 1; c < summary_.Grid.Columns && c < form_->JvSg->columnCount(); ++c)
        SetGridCellText(form_->JvSg, row, c, summary_.Grid.at(row, c));
    form_->ComputeTotals();
}

void SummaryRowActions::RefillRowOrReload(int row, int number, int series, int year)
{
    // The dialog may have moved the globals on to another document. If row 12 was opened and the
    // globals now say 13, refilling the one row would not show what changed, so everything is
    // loaded again, as it also is under PerRate.
    const bool same = CurrentDocumentKind == summary_.Kind && CurrentDocumentNumber == number
                      && GetCurrentSeriesIndex() == series && CurrentDocumentYear == year;
    if (same && !summary_.Layout.Flags.PerRate)
        RefillRow(row);
    else
        form_->LoadRows();
}

void SummaryRowActions::AfterAction()
{
    // Under PerRate the edit action does not refill its row and depends on this reload to show the
    // changes.
    if (summary_.Layout.Flags.PerRate)
        form_->LoadRows();
    form_->JvSg->viewport()->update();
    form_->JvSg->setFocus();
}

void SummaryRowActions::SummaryRowAction(int action)
{
    const int row = form_->JvSg->currentRow();
    const int number = SelectRowDocument(row);
    if (number <= 0)
        return;
    // Series and year are noted before the dialog opens, so RefillRowOrReload can tell whether the
    // same document is still current afterwards.
    const int series = GetCurrentSeriesIndex();
    const int year = CurrentDocumentYear;
    switch (action) {
    case 0:
    case 7:
        ShowDocumentDispatchDialog(summary_.Kind, number, action == 0 ? 1 : 5);
        RefillRowOrReload(row, number, series, year);
        break;
    case 1:
        // Cleared first, so an outcome left by an earlier edit is not taken for this one. Outcome
        // 1 refills the row, 2 loads all rows again, and any other leaves the rows alone.
        LastEditOutcome = 0;
        EditDocumentsLoop(summary_.Kind, kStateDetail, number, 1, 1, 0, 1, 0);
        if (LastEditOutcome == 1) {
            if (!summary_.Layout.Flags.PerRate)
                RefillRow(row);
        } else if (LastEditOutcome == 2) {
            form_->LoadRows();
        }
        form_->ComputeTotals();
        break;
    default:
        // An unknown action leaves before the register is marked stale.
        return;
    }
    MarkRegisterStale(form_);
    AfterAction();
}

void SummaryRowActions::TransferFromSummary(int menu, int targetSeries)
{
    const int row = form_->JvSg->currentRow();
    const int number = SelectRowDocument(row);
    if (number <= 0)
        return;
    // Read from the globals set by SelectRowDocument, before the transfer can change them.
    const int sourceSeries = GetCurrentSeriesIndex();
    const int year = CurrentDocumentYear;
    const int kind = summary_.Kind;
    const std::array<int, 6> targets{plan_.OrderTarget, plan_.DeliveryNoteTarget, plan_.InvoiceTarget, kind,
                                     plan_.DeliveryNoteTarget, plan_.InvoiceTarget};
    if (menu < 0 || menu >= int(targets.size()))
        return;
    const int target = targets[size_t(menu)];
    const bool duplicate = menu == 3;
    const int code = duplicate ? SummaryDuplicateCode(kind) : SummaryTransferCode(kind, target);
    if (code < 0)
        return;
    // Saved after the row was selected, so the restore below brings back the source document and
    // not whatever was current earlier.
    RecDocContext context;
    SaveDocumentContext(context);
    if (menu >= 4) {
        // The number of the created document comes back through this global. It is zeroed first,
        // so that a transfer that opens no target leaves 0 and the partial delivery step is
        // skipped.
        LastOpenedTransferTarget = 0;
        StartDocumentTransfer(code, 3, number, year, targetSeries, sourceSeries);
        const int created = LastOpenedTransferTarget;
        // The third argument is 1 when the target is an invoice, kind 1 or 5, and 0 for a delivery
        // note.
        if (created > 0)
            StartPartialDelivery(true, kind, target == 1 || target == 5 ? 1 : 0, targetSeries, sourceSeries, created,
                                 year, number);
    } else {
        StartDocumentTransfer(code, duplicate ? 2 : 1, number, year, targetSeries, sourceSeries);
    }
    RestoreDocumentContext(context);
    // A duplicate in the same series belongs to this summary, so its number has to be taken into
    // the selection first, which ReloadSummary does. In the other cases loading the rows again is
    // enough.
    if (duplicate && targetSeries == sourceSeries)
        ReloadSummary();
    else
        form_->LoadRows();
    MarkRegisterStale(form_);
    form_->JvSg->viewport()->update();
    form_->JvSg->setFocus();
}

void SummaryRowActions::RunRowEDocumentAction(int operation)
{
    const int row = form_->JvSg->currentRow();
    // The order matters: the first call sets the globals, and the checks after it work on that
    // document. A failed check ends the action without a change to the summary.
    if (SelectRowDocument(row) <= 0 || !ReadCurrentDocument() || !IsDocumentStored() || !IsDocumentOwnerSilent())
        return;
    if (operation == 1 || operation == 8)
        OpenEInvoiceWorkflow(operation);
    else if (operation == 3)
        IsPurchaseSide(summary_.Kind) ? EditReceivedEInvoiceArchiveRecord() : EditIssuedEInvoiceArchiveRecord();
    // The step may have altered what the row shows, so it is read again before the focus goes back
    // to the grid.
    RefillRow(row);
    AfterAction();
}

void SummaryRowActions::EDocumentDoubleClick(int row)
{
    if (!IsSummaryActionRow(summary_, row, RowsGrouped || summary_.Grouped, View()))
        return;
    // RunRowEDocumentAction works on the grid's current row, so the clicked row has to be made
    // current first. The column is kept at 1 or more.
    form_->JvSg->setCurrentCell(row, std::max(1, form_->JvSg->currentColumn()));
    // Summary kind 2 stands for operation 8; other values are passed on unchanged, so 1 starts the
    // workflow and 3 opens the archive record.
    RunRowEDocumentAction(EInvoiceSummaryKind == 2 ? 8 : EInvoiceSummaryKind);
}

void SummaryRowActions::ShowRowParty(bool statement)
{
    const int row = form_->JvSg->currentRow();
    // The party is found through the name field of the document header, so the document has to be
    // read first.
    if (SelectRowDocument(row) <= 0 || !ReadCurrentDocument() || !IsDocumentStored())
        return;
    RecArchivio* archive = IsPurchaseSide(summary_.Kind) ? SuppliersArchive.get() : CustomersArchive.get();
    // The archive pointer can be empty, in which case nothing opens.
    if (!archive)
        return;
    ELEM* party = FindPartyForDocument(archive, CurrentDocumentHeader.REC.NOMECLIFATT, false);
    if (!party) {
        ShowError(QStringLiteral("\"") + CurrentDocumentHeader.REC.DestFattNom1 + QStringLiteral("\" non trovato"));
        return;
    }
    if (statement)
        OpenStatementEditorForParty(archive, party, true, true, true);
    else
        OpenRecordEditorForElement(archive, party, 0, 0, true);
}

void SummaryRowActions::NewDocument()
{
    // The kind, the series and the number are all overwritten below, so the context is put back at
    // the end even when no number could be obtained.
    RecDocContext context;
    SaveDocumentContext(context);
    CurrentDocumentKind = summary_.Kind;
    const QString letters = summary_.Selection.Series.trimmed();
    // Of several selected series the first is used: "AB" starts the document in A. Without a
    // selection the current series stays.
    if (!letters.isEmpty())
        SetCurrentSeriesByLetter(letters.left(1));
    // Leaves the number it finds in CurrentDocumentNumber, which the editor is then opened with.
    // The summary is not reloaded here.
    if (GetNextDocumentNumber())
        EditDocumentsLoop(summary_.Kind, kStateDetail, CurrentDocumentNumber, 0, 1, 0, 1, 1);
    RestoreDocumentContext(context);
}

void SummaryRowActions::ReloadSummary()
{
    RecDocContext context;
    SaveDocumentContext(context);
    SummarySelection& s = summary_.Selection;
    CurrentDocumentKind = summary_.Kind;
    QString letters = s.Series.trimmed();
    // Documents added since the summary was opened are taken in.
    for (QChar letter : letters) {
        // The next free number is asked for series by series, so the upper limit ends at the
        // highest last number among the selected ones.
        SetCurrentSeriesByLetter(QString(letter));
        // The next number less one is the last one used: with the limit at 40 and 44 next, it
        // rises to 43. The limit is raised but not lowered here, and without selected series it
        // stays as it was.
        if (GetNextDocumentNumber() && s.ToNumber < CurrentDocumentNumber - 1)
            s.ToNumber = CurrentDocumentNumber - 1;
    }
    // Restored before collecting, so the collection starts from the caller's context, and once
    // more after it in case the globals were moved.
    RestoreDocumentContext(context);
    CollectDocumentRefs(summary_.Documents, SummaryRefFilter(s), s.Series, true);
    RestoreDocumentContext(context);
    // Comes after the document list has been rebuilt, since the rows are to show the newly
    // collected documents.
    form_->LoadRows();
    MarkRegisterStale(form_);
}

void SummaryRowActions::ExportSummaryRows()
{
    // Has to start at false, because SummaryExportReferences only sets it.
    bool error = false;
    const std::vector<RecDocumentRef> refs = SummaryExportReferences(summary_, error);
    // A bad number is reported but does not stop the export; the form opens with the rows that
    // could be read.
    ReportNumericError(error, QStringLiteral("Nella colonna N.Doc del Riepilogo"));
    // The title does double duty: the form shows it in its caption and derives the proposed file
    // name from it.
    OpenSummaryExportForm(refs, GetPrintDatePrefix() + form_->windowTitle());
}

void SummaryRowActions::ExportToFilconad()
{
    ExportSummaryToFilconad(summary_);
}

}  // namespace zel
