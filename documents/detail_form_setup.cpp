// The detail form's set-up for the document's kind and side, its edit state, dates and posting
// options, party information, options and layout.

#include "documents/detail_totals.h"
#include "documents/detail_form.h"

#include "accounting/journal_posting_frame.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/active_warehouse.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/header_party.h"
#include "documents/document_parameters.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Windows colour values.
constexpr int kRed = 0x0000FF;

// Shapes the detail form to the current document: which commands, boxes, tabs and captions appear,
// what may be edited, and how wide things are. PrepareDetailFormForKind does the broad set-up, and
// the smaller Update functions repeat single parts whenever a box, the header or the permission
// changes. They take no document argument but read the shared state: CurrentDocumentKind,
// CurrentDocumentHeader, DocumentParameters and DetailFormState. Some read the visibility or ticks
// set by earlier steps, so their order matters. The Compute functions are plain arithmetic, kept
// apart from the widgets they serve.
TFormMfat3& F()
{
    return DetailFormInstance();
}

DetailFormStateSet& S()
{
    return DetailFormState;
}

int kind()
{
    return CurrentDocumentKind;
}

// Bit 0 of ScaricatoMag marks the stock as posted; the other bits are ignored here.
bool postedToStock()
{
    return (CurrentDocumentHeader.REC.ScaricatoMag & 1) != 0;
}

void setShown(QWidget* w, bool shown)
{
    w->setVisible(shown);
}

bool shown(const QWidget* w)
{
    // isHidden tells whether this widget itself was hidden. isVisible would also be false while
    // the form is not yet on screen or another tab is in front, and rules built on it would go
    // wrong during set-up.
    return !w->isHidden();
}

void setTextColour(QWidget* w, int windowsColour)
{
    // Starts from the widget's own palette, so the background and the other colours stay as they
    // were.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ColourFromWindowsValue(windowsColour));
    w->setPalette(p);
}

// The page index of a remembered page number; -1 for Totali.
int pageOfRemembered(int remembered)
{
    switch (remembered) {
    case 2: return kPageInfo;
    case 3: return kPageVari;
    case 4: return kPagePrimaNota;
    case 6: return kPageRiepilogo;
    case 7: return kPageTouch;
    case 8: return kPageTastiera;
    default: return -1;
    }
}

}  // namespace

// --- Set-up for the kind ----------------------------------------------------------------------------------

void SetDetailGridCaptions()
{
    QTableWidget* grid = F().JvSg;
    // Row 0 carries the captions, so it must exist even when the document has no rows.
    if (grid->rowCount() < 1)
        grid->setRowCount(1);
    SetGridCellText(grid, 0, 0, QStringLiteral("N."));
    for (int letter = 1; letter <= kDetailColumnCount; ++letter) {
        const int column = DetailColumnPosition(letter);
        // A letter placed outside the grid is passed over, and column 0 stays reserved for the row
        // number.
        if (column >= 1 && column < grid->columnCount()) {
            // Letter 1 gives character 65, "A"; letter 2 gives "B", and so on.
            const QString caption = GetDetailColumnCaption(QChar(64 + letter));
            // The star marks the column where typing goes, so the captions must be set again
            // whenever TypingColumn changes.
            const bool typing = column == DetailGridState.TypingColumn;
            SetGridCellText(grid, 0, column, typing ? QStringLiteral("*") + caption : caption);
        }
    }
    SetGridCellText(grid, 0, kSelectionColumn, QStringLiteral("Selez."));
}

void UpdateColumnCommandCaptions()
{
    TFormMfat3& f = F();
    // The caption comes from row 0 of the current column, with the star of the typing column if it
    // has one.
    const QString quoted = QStringLiteral("\"") + GridCellText(f.JvSg, 0, f.JvSg->currentColumn()).trimmed()
                           + QStringLiteral("\"");
    const std::pair<QAction*, const char*> entries[] = {
        {f.Inserisci2, "Inserimento Multiplo "},
        {f.Inserisci3, "Inserimento Multiplo "},
        {f.findChild<QAction*>(QStringLiteral("Digitafinoa1")), "Digita fino a "},
        {f.findChild<QAction*>(QStringLiteral("Modificadaticolonna1")), "Modifica dati colonna "}};
    // The last two actions are looked up by name and may be absent, hence the test for null.
    for (auto [a, caption] : entries) {
        if (a)
            a->setText(QLatin1String(caption) + quoted);
    }
}

void PrepareDetailFormForKind()
{
    TFormMfat3& f = F();
    const bool sales = IsSalesDocument();

    // 1.
    S().CanSeeCosts = CanSeePurchaseCosts();
    S().HasCurrentQuantityField = ArticleArchiveHasField(FieldRole::ArticleCurrentQuantity);
    // Forgets the last article whose note was announced, so that the first one of this document is
    // not taken for a repeat.
    S().LastNoteAlertedArticle.clear();
    SetActiveWarehouseCode(DocumentParameters.DocumentWarehouse);

    // 2.
    for (QWidget* w : {static_cast<QWidget*>(f.Label_Giac), static_cast<QWidget*>(f.Label_GiacV),
                       static_cast<QWidget*>(f.Label_Restano), static_cast<QWidget*>(f.Label_RestanoV),
                       static_cast<QWidget*>(f.Label_ScMin), static_cast<QWidget*>(f.Label_ScMinV)})
        setShown(w, S().HasCurrentQuantityField);
    // The under-stock box needs both the quantity field and a sales document; the stock labels
    // above need the field alone.
    setShown(f.CheckBox_Sottosc, S().HasCurrentQuantityField && sales);
    f.SpinEdit_Pos->setValue(1);
    f.ComboBox_CalcScad->setCurrentIndex(0);
    // The instalments start as computed, with the calculation choice back on its first entry.
    S().InstalmentsManual = false;
    // The columns must exist before the captions are written, since SetDetailGridCaptions skips
    // positions beyond the column count.
    f.JvSg->setColumnCount(kDetailGridColumns);

    // 3.
    f.StoricoDettaglio1->setVisible(ReservedCommandsEnabled);
    f.LogDocumenti1->setVisible(ReservedCommandsEnabled);
    for (QAction* a : {f.SalvacomeNuovoDoc1, f.SalvasualtroBollettario1, f.Esporta1})
        a->setVisible(S().SaveAsAllowed);
    f.PassaVenditaDettaglio1->setVisible(sales);
    setShown(f.ToolButton_Dettaglio, sales);

    // 4.
    f.Label_Prezzo->setText(sales ? QStringLiteral("Prezzo di vendita") : QStringLiteral("Costo d'acquisto"));
    f.Label_PrzSc->setText(SelectTextBySide(QStringLiteral("Prezzo"), QStringLiteral("Costo")) + QStringLiteral(" scontato"));
    S().AlternateRowColour = sales ? TableRowColour : TableRowColour2;
    const int remembered = sales ? S().SalesPage : S().PurchasePage;

    // 5.
    SetDetailGridCaptions();
    {
        QPalette p = f.JvSg->palette();
        p.setColor(QPalette::Base, GetDocumentKindColor());
        f.JvSg->setPalette(p);
    }
    // The cursor goes to the first data row. With the caption row alone there is nothing to
    // select.
    if (f.JvSg->rowCount() > 1)
        f.JvSg->setCurrentCell(1, 1);

    // 6.
    f.Label_Restano->setText(sales ? QStringLiteral("Restano") : QStringLiteral("Totale"));
    f.GroupBox_Altri->setTitle(kind() == 5 || kind() == 6 ? QStringLiteral(" Aggiornamenti e Documenti collegati ")
                                                          : QStringLiteral(" Documenti collegati "));

    // 7.
    f.RicercaSottoscorta1->setVisible(kind() == 7);
    f.AggiornaCostoUltimo1->setVisible(!sales);
    f.ListaArticoliPers1->setVisible(true);

    // 8.
    const bool multiWarehouse = ArticlesArchive && ArticlesArchive->DAT.NumMagazzini > 1
                                && CheckModuleAccess(12, false, false);
    // Needs more than one warehouse in the article archive and access to the module; the menu, the
    // labels and the captions below follow the same answer.
    f.MultiMagazzino1->menuAction()->setVisible(multiWarehouse);
    setShown(f.Label_Mag, multiWarehouse);
    for (QLabel* l : f.WarehouseLabels)
        setShown(l, multiWarehouse);
    if (multiWarehouse) {
        f.SceltaMagazzini1->setText(sales ? QStringLiteral("Scelta Magazzini da Scaricare")
                                          : QStringLiteral("Scelta Magazzini da Caricare"));
        f.Label_Mag->setText(GetActiveWarehouseCaption());
    }

    // 9.
    UpdatePaidDateControls();
    // Posting is offered for kinds 5 and 6 once TipoDocForn2 is not zero. Whether the button can
    // be pressed is decided separately by UpdatePostingButton.
    const bool posting = (kind() == 5 || kind() == 6) && CurrentDocumentHeader.REC.TipoDocForn2 != 0;
    setShown(f.JvXPButton_Contab, posting);
    f.ContabilizzaDocumento1->setVisible(posting);
    setShown(f.Button_SoloMag, (kind() == 5 || kind() == 6) && ReservedCommandsEnabled);

    // 10. The options keep their last state for the run.
    UpdateOptionDependentControls();
    setShown(f.ToolButton_Costi, S().CanSeeCosts);
    f.AnalisiCosti1->setVisible(S().CanSeeCosts);
    f.ToolButton_Costi->setToolTip(sales ? QStringLiteral("Analizza i costi, l'utile e il ricarico degli articoli")
                                         : QStringLiteral("Analizza i costi e l'eventuale aumento degli articoli"));

    // 11.
    const bool otherArchive = (kind() == 3 || kind() == 4 || IsPurchaseDocument()) && IsCustomArchivesOn();
    // Kinds 3 and 4 and every purchase document may search another archive, provided custom
    // archives are on.
    f.ApriAltroArchivio1->setVisible(otherArchive);
    f.RicercaAltroArchivio1->setVisible(otherArchive);
    setShown(f.ToolButton_Altro, otherArchive);
    const bool quickSearch = ArticlesArchive && ArticlesArchive->DAT.GestRicercaRapidaOk;
    f.RicercaRapida1->setVisible(quickSearch);
    setShown(f.ToolButton_Rapida, quickSearch);

    // 12.
    const int page = pageOfRemembered(remembered);
    // The remembered page opens only if its tab is visible now. With -1, or with a hidden tab,
    // Totali opens instead.
    f.PageControl1->setCurrentIndex(page >= 0 && f.PageControl1->isTabVisible(page) ? page : kPageTotali);

    // 13.
    LoadPostingChecks();
    f.RadioButton_Prezzo->setText(QStringLiteral("il ") + SelectTextBySide(QStringLiteral("Prezzo"), QStringLiteral("Costo")));
    // Quantity prices need a sales document, the tables switched on, and a way to find an
    // article's table: either one table per article or a field that names it.
    const bool quantityPrices = sales && QuantityPriceTablesOn
                                && (OneQuantityPriceTablePerArticle
                                    || ArticleArchiveHasField(FieldRole::ArticleQuantityPriceTable));
    f.PrezziQuantita1->setVisible(quantityPrices);
    f.TabellaPrezziQuantita1->setVisible(quantityPrices);

    // 14.
    UpdateFirstInstalmentVatOption();
    UpdatePostingPage();
    UpdateOptionalCommands();
}

void SetDetailArchiveCaptions()
{
    TFormMfat3& f = F();
    // The captions use the names given to the archives, so a renamed article or party archive
    // shows its own words throughout the menus. The party name follows the archive of the
    // document's side.
    const QString p = GetElementNamePlural(ArticlesArchive.get());
    const QString s = GetElementNameSingular(ArticlesArchive.get());
    const QString c = GetElementNameSingular(DocumentPartyArchive());
    f.Articoli1->setTitle(p);
    f.ListaArticoliPers1->setText(QStringLiteral("Lista ") + p + QStringLiteral(" Personalizzabile"));
    f.ElencoArticoliPred1->setText(QStringLiteral("Elenco ") + p + QStringLiteral(" Predefiniti"));
    f.CaricaArticoli1->setText(QStringLiteral("Carica ") + p);
    f.AnagraficaArticolo1->setText(QStringLiteral("Anagrafica ") + s);
    f.FotoArticolo1->setText(QStringLiteral("Foto ") + s);
    f.AnagraficaParte1->setText(QStringLiteral("Anagrafica ") + c);
    f.ListinoPersonaleParte1->setText(QStringLiteral("Listino Personale ") + c);
    f.RicercaSottoscorta1->setText(QStringLiteral("Ricerca ") + p + QStringLiteral(" Sottoscorta"));
    f.RaggruppaArticoli1->setText(QStringLiteral("Raggruppa ") + p);
    // Without a name of the party archive the button keeps its short caption.
    f.ToolButton_Anag->setText(c.trimmed().isEmpty() ? QStringLiteral("Anag") : c);
    f.ToolButton_Anag->setToolTip(QStringLiteral("Visualizza l'anagrafica ") + c);
    f.ToolButton_Import->setToolTip(QStringLiteral("Consente di importare la lista ") + GetDegliArticle(p)
                                    + QStringLiteral(" personalizzabile per ogni ") + c);
    f.ArticoloDuplicato1->setText(s + QStringLiteral(" Duplicato"));
    f.AnalisiPNotaMag1->setText(QStringLiteral("&Analisi P. Nota Magazzino"));
    f.CheckBox_InsNvo->setText(QStringLiteral("Inserisci un nuovo ") + s + QStringLiteral(" se il codice digitato non esiste"));
    f.VisualizzaArticolo1->setText(QStringLiteral("Visualizza ") + s);
}

// --- Edit state ----------------------------------------------------------------------------------------------

void ApplyEditPermission()
{
    TFormMfat3& f = F();
    // Enables or disables everything that changes the document, from one flag. It must be called
    // again whenever EditPermission changes, for the controls do not watch the flag.
    const bool on = S().EditPermission;
    // Without triggers the user cannot open a cell for editing, but can still move through the
    // rows; code can still write to the cells.
    f.JvSg->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
    for (QAction* a : {f.IncollaDa1, f.ImportaDati1, f.DatiAggiuntivi1, f.DatiPrimaNota1, f.RaggruppaArticoli1,
                       f.CalcolaQtaTotale1, f.SceltaListino1, f.DescrLunga1, f.DescrLunga2, f.AggiornaColonnaCosto1,
                       f.AssegnaTotale1, f.AzzeraTutto1, f.CancellaRiga1, f.CancellaRiga2, f.NuovoLotto1, f.Ricerca1,
                       f.CreaInserisci1, f.RicercaAltroArchivio1, f.RicercaRapida1, f.Incolladaappunti1,
                       f.Incollaedaggiungidaappunti1, f.Incolladaappunti2, f.Incollaedaggiungidaappunti2})
        a->setEnabled(on);
    // Disabling a group box disables the controls inside it as well, so they need no entry of
    // their own here.
    for (QWidget* w : {static_cast<QWidget*>(f.Key_Ricerca), static_cast<QWidget*>(f.Button_CpIniz),
                       static_cast<QWidget*>(f.Button_Data1), static_cast<QWidget*>(f.Button_Data2),
                       static_cast<QWidget*>(f.DateTimePicker1), static_cast<QWidget*>(f.DateTimePicker2),
                       static_cast<QWidget*>(f.Button_Listino), static_cast<QWidget*>(f.GroupBox_Totali),
                       static_cast<QWidget*>(f.GroupBox_Analisi), static_cast<QWidget*>(f.ToolButton_Altro),
                       static_cast<QWidget*>(f.Button_Azzera), static_cast<QWidget*>(f.ToolButton_Rapida),
                       static_cast<QWidget*>(f.GroupBox_ImpScad)})
        w->setEnabled(on);
    // The unlock command appears only on a protected document, and not at all when
    // TransferredEditLock is 2.
    const bool unlock = !on && DocumentParameters.TransferredEditLock != 2;
    f.SbloccaDocumento1->setVisible(unlock);
    setShown(f.ToolButton_Sblocca, unlock);
}

void UpdateDetailFormTitle()
{
    TFormMfat3& f = F();
    QString title = QStringLiteral("Dati ") + S().DocumentTitle;
    if (!S().EditPermission)
        title += QStringLiteral(" <<<Doc. Protetto>>>");
    if (S().Modified) {
        // The mark for changes is left out on a protected document, although the button still
        // turns to "Annulla" when the modified flag is set.
        if (S().EditPermission)
            title += QStringLiteral(" [modific.]");
        f.BitBtn1->setText(QStringLiteral("Annulla"));
    } else {
        f.BitBtn1->setText(QStringLiteral("Chiudi"));
    }
    f.setWindowTitle(title);
}

void SetDocumentModified(bool modified)
{
    // The flag goes first, because the title and the button caption are built from it.
    S().Modified = modified;
    UpdateDetailFormTitle();
}

// --- Dates and posting options --------------------------------------------------------------------------------

void SetDetailDatesAndPostingBoxes()
{
    TFormMfat3& f = F();
    const int k = kind();
    // Kinds 1, 3, 4 and 5 have a date group. Its first date changes meaning with the kind:
    // delivery for 3, validity for 4, registration for the others.
    setShown(f.GroupBox_Date, k == 1 || k == 3 || k == 4 || k == 5);
    f.Label_Data1->setText(k == 3   ? QStringLiteral("Data di Consegna")
                           : k == 4 ? QStringLiteral("Valido fino al")
                                    : QStringLiteral("Data di Registrazione"));
    // Kinds 1 and 5 also have a competence date and a paid state; for kinds 3 and 4 the group
    // shows the first date alone.
    const bool invoice = k == 1 || k == 5;
    for (QWidget* w : {static_cast<QWidget*>(f.Label_DataComp), static_cast<QWidget*>(f.DateTimePicker2),
                       static_cast<QWidget*>(f.Button_Data2), static_cast<QWidget*>(f.Label_Pagato)})
        setShown(w, invoice);

    const bool postingLabel = k == 5 || k == 6;
    setShown(f.Label_Contab, postingLabel);
    if (postingLabel) {
        setShown(f.CheckBox_Mag, true);
        // The statement, journal and due-date boxes belong to kind 5; kind 6 can update the stock
        // only.
        for (QCheckBox* b : {f.CheckBox_EstC, f.CheckBox_Pnota, f.CheckBox_Scad})
            setShown(b, k == 5);
        UpdatePostingButton();
    }
    if (k == 1 || k == 2 || k == 5 || k == 6) {
        // Once the stock is posted the four boxes are locked and show what was updated. The
        // captions below turn from future to past in the same way.
        const bool open = !postedToStock();
        for (QCheckBox* b : {f.CheckBox_Mag, f.CheckBox_EstC, f.CheckBox_Pnota, f.CheckBox_Scad})
            b->setEnabled(open);
        // The confirmation box makes sense only while there is still something to post: the
        // posting label is shown and the boxes are open.
        setShown(f.CheckBox_ConfContab, shown(f.Label_Contab) && f.CheckBox_Mag->isEnabled());
        if (shown(f.CheckBox_Pnota)) {
            TFrameDatPnco& frame = *f.FrameDatPnco1;
            frame.GroupBox4->setVisible(f.CheckBox_Pnota->isChecked());
            frame.GroupBox4->setEnabled(f.CheckBox_Mag->isEnabled());
            frame.CheckBox[3]->setVisible(false);
            frame.CheckBox[3]->setChecked(false);
            frame.AbilitaCompPnota();
        }
        if (k == 2) {
            f.GroupBox_Totali->setTitle(QStringLiteral(" Importi "));
        } else {
            f.Label_Contab->setText(postedToStock() ? QStringLiteral("Nella contabilizzazione sono stati aggiornati:")
                                                    : QStringLiteral("Durante la contabilizzazione aggiornare:"));
            f.GroupBox_Totali->setTitle(postedToStock() ? QStringLiteral(" Importi ")
                                                        : QStringLiteral(" Importi da contabilizzare: "));
        }
    }
    // These two come last because they read what was set above: the first whether CheckBox_Mag is
    // enabled, the second whether Label_Pagato is shown.
    UpdatePostingPage();
    UpdatePaidDateControls();
}

void UpdatePostingButton()
{
    TFormMfat3& f = F();
    const bool purchaseInvoice = kind() == 5;
    // The stock box counts only while the stock is not yet posted. For kind 5 any one of the three
    // accounting boxes is enough by itself.
    const bool enabled = (!postedToStock() && f.CheckBox_Mag->isChecked())
                         || (purchaseInvoice && (f.CheckBox_Scad->isChecked() || f.CheckBox_Pnota->isChecked()
                                                 || f.CheckBox_EstC->isChecked()));
    f.JvXPButton_Contab->setEnabled(enabled);
    f.ContabilizzaDocumento1->setEnabled(enabled);
    if (shown(f.JvXPButton_Contab) && purchaseInvoice) {
        // The button lists the ticked parts by initial: stock, journal and due dates ticked give
        // "Contabilizza doc. (M/P/S)".
        QStringList letters;
        if (f.CheckBox_Mag->isChecked())
            letters << QStringLiteral("M");
        if (f.CheckBox_EstC->isChecked())
            letters << QStringLiteral("E");
        if (f.CheckBox_Pnota->isChecked())
            letters << QStringLiteral("P");
        if (f.CheckBox_Scad->isChecked())
            letters << QStringLiteral("S");
        f.JvXPButton_Contab->setText(QStringLiteral("Contabilizza doc. (") + letters.join(u'/') + u')');
        f.CheckBox_Mag->setText(QStringLiteral("Magazzino"));
    } else {
        f.JvXPButton_Contab->setText(QStringLiteral("Contabilizza Documento"));
        // For the other cases the caption names the figure that changes, the warehouse or the
        // current quantity, as StockDdtAsInvoice says.
        f.CheckBox_Mag->setText(QStringLiteral("Q.tà+") + (DocumentParameters.StockDdtAsInvoice ? QStringLiteral("Magazzino")
                                                                                                 : QStringLiteral("Quantità Attuale")));
    }
}

void UpdatePostingPage()
{
    TFormMfat3& f = F();
    const int k = kind();
    setShown(f.Label_Contab, k == 5 || k == 6);
    setShown(f.CheckBox_Mag, k == 5 || k == 6);
    for (QCheckBox* b : {f.CheckBox_EstC, f.CheckBox_Pnota, f.CheckBox_Scad})
        setShown(b, k == 5);
    setShown(f.CheckBox_ConfContab, shown(f.Label_Contab) && f.CheckBox_Mag->isEnabled());
    // The tab exists for kind 5 with the journal box ticked. StoreJournalRegistrationData relies
    // on this and does nothing while the tab is hidden.
    f.PageControl1->setTabVisible(kPagePrimaNota, k == 5 && f.CheckBox_Pnota->isChecked());
    f.FrameDatPnco1->VisModifica(S().EditPermission);
    ShowDueDateBookName();
}

void LoadPostingChecks()
{
    TFormMfat3& f = F();
    // The boxes start from the document parameters each time, so a tick changed on an earlier
    // document does not carry over.
    f.CheckBox_Mag->setChecked(DocumentParameters.PostStockOnPrint);
    f.CheckBox_Scad->setChecked(DocumentParameters.PostDueDatesOnPrint);
    f.CheckBox_Pnota->setChecked(DocumentParameters.PostJournalOnPrint);
    f.CheckBox_EstC->setChecked(DocumentParameters.PostStatementOnPrint);
    S().DueDateRegister = GetDueDateRegisterNumber(IsSalesDocument());
    // The state keeps the register number as read, while the spin box shows it within 1 to 9999: a
    // register of 0 stays 0 in the state but appears as 1.
    f.SpinEdit5->setValue(std::clamp(S().DueDateRegister, 1, 9999));
}

void SetPaidLabel(bool paid)
{
    TFormMfat3& f = F();
    // UpdatePaidDateControls and the account check of the journal read this flag. The date
    // controls are not refreshed here, so the caller has to do it.
    S().Paid = paid;
    const QString word = SelectTextBySide(QStringLiteral("Incassato"), QStringLiteral("Pagato"));
    if (paid) {
        f.Label_Pagato->setText(QStringLiteral("Documento ") + word);
        // Takes the form's own palette again, which removes the red left by an unpaid document.
        f.Label_Pagato->setPalette(f.palette());
    } else {
        f.Label_Pagato->setText(QStringLiteral("Doc. NON ") + word);
        setTextColour(f.Label_Pagato, kRed);
    }
}

// The payment date can be changed for kind 5 with TipoDocForn2 at 2 or more, and only until the
// stock is posted.
bool IsPaidDateEditable()
{
    return kind() == 5 && CurrentDocumentHeader.REC.TipoDocForn2 >= 2 && !postedToStock();
}

void UpdatePaidDateControls()
{
    TFormMfat3& f = F();
    const bool invoice = kind() == 1 || kind() == 5;
    // Showing and editing follow different rules: a paid document of kind 1 shows its date but
    // cannot change it, since IsPaidDateEditable asks for kind 5.
    const bool visible = invoice && shown(f.Label_Pagato) && S().Paid;
    setShown(f.Label_Il, visible);
    setShown(f.DateTimePicker_Pag, visible);
    const bool editable = IsPaidDateEditable() && S().Paid;
    f.Label_Il->setEnabled(editable);
    // The picker needs the edit permission as well, while the label beside it follows the
    // document's state alone.
    f.DateTimePicker_Pag->setEnabled(editable && S().EditPermission);
}

// --- Party information -------------------------------------------------------------------------------------

void LoadPartyInfoAndVatOption()
{
    TFormMfat3& f = F();
    RecArchivio* archive = DocumentPartyArchive();
    const ELEM* party = archive ? archive->PElemtr : nullptr;
    const bool sales = IsSalesDocument();
    const int infoRole = sales ? FieldRole::CustomerInfo : FieldRole::SupplierInfo;
    QString info;
    const int infoField = GetPredefinedFieldNumber(archive, infoRole);
    // The text stays empty without a current party or with a field number outside 1 to Arita, so
    // the labels never keep the information of the previous party.
    if (party && infoField > 0 && infoField <= archive->Arita)
        info = GetElementFieldValueTrim(archive, party, infoField);
    const int colour = GetArchiveFieldColour(archive, infoRole, kRed, false);
    for (QLabel* l : {f.Label_Info1, f.Label_Info2}) {
        l->setText(info);
        setTextColour(l, colour);
    }

    const int vatRole = sales ? FieldRole::CustomerDocumentVat : FieldRole::SupplierDocumentVat;
    const int vatField = GetPredefinedFieldNumber(archive, vatRole);
    // A field number outside 1 to Arita means the archive has no VAT field. The box is then hidden
    // and ticked, so VAT applies.
    const bool hasVatField = vatField > 0 && vatField <= archive->Arita;
    setShown(f.CheckBox_Iva, hasVatField);
    double code = 0;
    if (!hasVatField) {
        f.CheckBox_Iva->setChecked(true);
    } else {
        const QString value = party ? GetElementFieldValueTrim(archive, party, vatField) : QString();
        // "N" in either case unticks the box and leaves the code at 0. A blank value keeps it
        // ticked with code 0, and "4" keeps it ticked with code 4.
        f.CheckBox_Iva->setChecked(value.toUpper() != QStringLiteral("N"));
        if (f.CheckBox_Iva->isChecked() && !IsBlank(value))
            code = ParseNumberOrWarn(value, PercentPlusFormatCode);
    }
    S().PartyVatCode = code;
    // The header changes only if it was just filled from the party and the party says something
    // about VAT. "N" writes 0 and "4" writes 4, while a blank value leaves both header rates as
    // they are.
    if (S().HeaderFilledFromParty && (!f.CheckBox_Iva->isChecked() || code != 0)) {
        CurrentDocumentHeader.REC.IVAVARIE = static_cast<float>(code);
        CurrentDocumentHeader.REC.IVATRASP = static_cast<float>(code);
    }
}

// --- Options and optional commands --------------------------------------------------------------------------

void UpdateOptionDependentControls()
{
    TFormMfat3& f = F();
    // The three carry options refine the insertion of a new article, so they disappear when it is
    // off; their ticks are kept.
    const bool insert = f.CheckBox_InsNvo->isChecked();
    setShown(f.CheckBox_Rip, insert);
    setShown(f.CheckBox_RipArt, insert);
    setShown(f.CheckBox_RipBar, insert);
    const bool amount = f.CheckBox_ModImp->isChecked();
    setShown(f.RadioButton_Sconto, amount);
    setShown(f.RadioButton_Prezzo, amount);
    // The summary tab exists only while the print total is computed. RestoreDetailFormOptions
    // therefore calls this before it opens the remembered page.
    f.PageControl1->setTabVisible(kPageRiepilogo, f.CheckBox_CalTot->isChecked());
    setShown(f.CheckBox_RicQm0, IsSalesDocument());
}

void SetAmountEditMode(int mode)
{
    TFormMfat3& f = F();
    // Modes 1 and 2 tick the box. Any other value unticks it and puts the radio buttons back on
    // the discount, and GetAmountEditMode then returns 0.
    f.CheckBox_ModImp->setChecked(mode == 1 || mode == 2);
    if (mode == 2)
        f.RadioButton_Prezzo->setChecked(true);
    else
        f.RadioButton_Sconto->setChecked(true);
    UpdateOptionDependentControls();
}

int GetAmountEditMode()
{
    TFormMfat3& f = F();
    // The radio choice counts only with the box ticked, because one of the two buttons stays
    // checked even when both are hidden.
    if (!f.CheckBox_ModImp->isChecked())
        return 0;
    return f.RadioButton_Prezzo->isChecked() ? 2 : 1;
}

void UpdateOptionalCommands()
{
    TFormMfat3& f = F();
    // Recalculating is offered when the due-date page is visible, the instalments were changed by
    // hand and the payment code is not 300.
    setShown(f.Button_CalcScad, f.PageControl1->isTabVisible(kPageScadenze) && S().InstalmentsManual
                                    && f.Edit1->text().trimmed() != QStringLiteral("300"));
    f.AnalisiPNotaMag1->setVisible(true);
    setShown(f.ToolButton_Analisi, true);
    // The personal price list belongs to sales, and one of its two uses, reading or updating, must
    // be switched on.
    const bool personal = IsSalesDocument()
                          && (DocumentParameters.PersonalPriceListUse > 0 || DocumentParameters.PersonalPriceListUpdate > 0);
    f.ListinoPersonaleCliente1->setVisible(personal);
    f.AggiornaListinoPersonale1->setVisible(personal);
}

void UpdateProductionCommands()
{
    TFormMfat3& f = F();
    // A document of kind 3 with bit 0 of StampatoDoc3 set cannot enter production again while the
    // production module is on.
    const bool blocked = kind() == 3 && ProductionModuleOn && (CurrentDocumentHeader.REC.StampatoDoc3 & 1) != 0;
    f.ProduzioneManuale1->setEnabled(!blocked);
    f.ProduzioneAutomatica1->setEnabled(!blocked);
}

// --- Layout ---------------------------------------------------------------------------------------------

QString GetDetailColumnWidthsFile()
{
    // Built on the same name that SetDetailGridColumnWidths loads from; both must change together,
    // or saved widths would not be found.
    return GetGridColumnWidthFileName(BuildDocumentFolderName(QStringLiteral("FormMfat3")));
}

void SetDetailGridColumnWidths(bool defaultsOnly)
{
    TFormMfat3& f = F();
    QTableWidget* grid = f.JvSg;
    // Stored widths win over the defaults. With defaultsOnly they are not even read, which brings
    // the standard layout back.
    const bool loaded = !defaultsOnly && LoadJvGridColumnWidths(grid, BuildDocumentFolderName(QStringLiteral("FormMfat3")));
    if (!loaded && grid->columnCount() >= kDetailGridColumns) {
        auto at = [](int letter) { return DetailColumnPosition(letter); };
        BeginGridColumnWidths(grid->viewport()->width());
        // Shares of the viewport width, 0.06 being six hundredths. Each is taken once, although
        // several columns reuse the same value.
        const int number = TakeGridColumnWidth(0.06);
        const int code = TakeGridColumnWidth(0.12);
        const int quantity = TakeGridColumnWidth(0.08);
        const int discount = TakeGridColumnWidth(0.05);
        const int price = TakeGridColumnWidth(0.08);
        const int amount = TakeGridColumnWidth(0.09);
        const int vat = TakeGridColumnWidth(0.04);
        SetGridColumnWidth(grid, 0, number);
        SetGridColumnWidth(grid, at(1), code);
        SetGridColumnWidth(grid, at(3), quantity);
        SetGridColumnWidth(grid, at(4), discount);
        SetGridColumnWidth(grid, at(5), price);
        SetGridColumnWidth(grid, at(6), amount);
        SetGridColumnWidth(grid, at(7), vat);
        SetGridColumnWidth(grid, at(8), vat);
        SetGridColumnWidth(grid, at(9), price);
        for (int letter = 10; letter <= 13; ++letter)
            SetGridColumnWidth(grid, at(letter), code);
        // Without the right to see costs the column shrinks to one pixel instead of being removed,
        // so the column positions stay valid.
        SetGridColumnWidth(grid, at(14), S().CanSeeCosts ? price : 1);
        SetGridColumnWidth(grid, kSelectionColumn, price);
        SetGridColumnWidth(grid, kMarkerColumn, 1);
        SetGridColumnWidth(grid, kBomColumn, 1);
        // This column takes what is left, so it has to come after all the shares are taken. The
        // minimum of 1 keeps it valid in a very narrow grid.
        SetGridColumnWidth(grid, at(2), std::max(1, GetRemainingGridColumnWidth()));
    }
    // The tabs share the form's width in ninths. A width of 1000 gives 979 / 9 = 108, less 24, so
    // 84 pixels; a width of 600 gives 64, which is raised to 81 and leaves 57.
    f.PageControl1->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(std::max((f.width() - 21) / 9, 81) - 24));
    SetInstalmentsGridWidths();
    // The photo and analysis widths are worked out anew here, whether the grid widths were loaded
    // or computed.
    LayoutTotalsPage();
}

TotalsPageWidths ComputeTotalsPageWidths(int pageWidth, int rightEdge, bool photoVisible, bool analysisVisible)
{
    // The free space is split in the ratio 210 to 150. A page of 1000 with an edge at 400 leaves
    // 582; with both parts shown the divisor is 375, which gives 326 for the photo and 233 for the
    // analysis. With the photo alone the divisor is 225, and the result of 543 is cut to 420.
    const int w = pageWidth - rightEdge - 18;
    // The constant 15 keeps the divisor above zero when both parts are hidden. If the free space
    // is negative, the limits below still give the minimum widths.
    const int d = 15 + (photoVisible ? 210 : 0) + (analysisVisible ? 150 : 0);
    TotalsPageWidths widths;
    widths.photo = std::clamp(static_cast<int>(std::lround(210.0 * w / d)), 70, 420);
    widths.analysis = std::clamp(static_cast<int>(std::lround(150.0 * w / d)), 50, 300);
    return widths;
}

void LayoutTotalsPage()
{
    TFormMfat3& f = F();
    // The values keep the room their grid needs: their places are not laid out yet on the first
    // entry, and a total that grows widens its column.
    QLayout* page = f.TabSheets[kPageTotali]->layout();
    // Measures the first item of the page's layout, so the group with the values must stay first
    // there.
    const int right = page->contentsMargins().left() + page->itemAt(0)->minimumSize().width();
    const TotalsPageWidths widths = ComputeTotalsPageWidths(f.TabSheets[kPageTotali]->width(), right,
                                                            shown(f.PhotoFrame), shown(f.GroupBox_Analisi));
    f.PhotoFrame->setFixedWidth(widths.photo);
    f.GroupBox_Analisi->setFixedWidth(widths.analysis);
}

void ApplyPhotoOption(bool refresh)
{
    TFormMfat3& f = F();
    const bool photo = f.CheckBox_Foto->isChecked();
    // On a form up to 890 wide the analysis gives way to the photo. Purchase documents do not show
    // it at any width.
    setShown(f.GroupBox_Analisi, IsSalesDocument() && !(photo && f.width() <= 890));
    setShown(f.PhotoFrame, photo);
    // The form is refreshed only when the photo appears; hiding it needs no new data.
    if (refresh && photo)
        RefreshDetailForm(false);
    // Comes after both visibility changes, because the widths depend on which of the two parts is
    // shown.
    LayoutTotalsPage();
}

KeypadGeometry ComputeKeypadGeometry(int panelWidth)
{
    KeypadGeometry g;
    // For a panel of 952 a key is 910 / 13 = 70 wide. The search key takes 91 from position 10,
    // the nine keys start at 103 and follow every 72, the enter key begins at 751 with 105, and
    // the print key gets the last 84 up to the margin of 10.
    g.key = (panelWidth - 42) / 13;
    g.searchWidth = static_cast<int>(std::lround(1.3 * g.key));
    g.searchLeft = 10;
    int left = g.searchLeft + g.searchWidth + 2;
    for (int i = 0; i < 9; ++i) {
        g.keyLeft[i] = left;
        left += g.key + 2;
    }
    g.enterLeft = left;
    g.enterWidth = static_cast<int>(std::lround(1.5 * g.key));
    g.printLeft = g.enterLeft + g.enterWidth + 2;
    // The print key absorbs the pixels lost in the divisions, so the row always ends 10 before the
    // panel's right edge.
    g.printWidth = panelWidth - g.printLeft - 10;
    return g;
}

void LayoutTouchKeypad()
{
    TFormMfat3& f = F();
    const KeypadGeometry g = ComputeKeypadGeometry(f.Panel_Bottoni->width());
    // A panel under 55 pixels leaves no whole pixel for a key; the keys then keep the places they
    // had.
    if (g.key <= 0)
        return;
    // Two rows with gaps of 2: a panel 106 high gives rows of 50, the second one starting at 54.
    // The tall keys at the sides span both rows and the gap, 102 in all.
    const int h = std::max(24, (f.Panel_Keypad->height() - 6) / 2);
    const int top1 = 2;
    const int top2 = top1 + h + 2;
    f.Key_Ricerca->setGeometry(g.searchLeft, top1, g.searchWidth, 2 * h + 2);
    // One key for each of the nine positions, in order from left to right. Digit 0 opens this
    // lower row, while digits 1 to 9 fill the upper one.
    QPushButton* second[9] = {f.DigitKeys[0], f.Key_Data, f.Key_Virgola, f.Key_Canc, f.Key_Azzera,
                              f.OperatorKeys[0], f.OperatorKeys[1], f.OperatorKeys[2], f.OperatorKeys[3]};
    for (int i = 0; i < 9; ++i) {
        f.DigitKeys[i + 1]->setGeometry(g.keyLeft[i], top1, g.key, h);
        second[i]->setGeometry(g.keyLeft[i], top2, g.key, h);
    }
    f.Key_Invio->setGeometry(g.enterLeft, top1, g.enterWidth, 2 * h + 2);
    // The width is kept at 1 or more, since the rounding on a tiny panel can use up the whole
    // remainder.
    f.Key_Stampa->setGeometry(g.printLeft, top1, std::max(1, g.printWidth), 2 * h + 2);
}

void SetTouchGridStyle(bool on)
{
    TFormMfat3& f = F();
    // Nothing to do when the style is already set, or when the Parametri page is not among the
    // tabs; in that case TouchStyle stays as it was.
    if (on == S().TouchStyle || f.PageControl1->indexOf(f.TabSheets[kPageParametri]) < 0)
        return;
    S().TouchStyle = on;
    QFont font = f.JvSg->font();
    if (on) {
        ApplyGridStyle(f.JvSg);
        // Taller rows and a font 6 points larger make the cells easier to hit. Turning the style
        // off goes back to NormalRowHeight and NormalFontSize, which must hold the usual values
        // before that.
        f.JvSg->verticalHeader()->setDefaultSectionSize(36);
        font.setPointSize(GetGridFontSize() + 6);
    } else {
        f.JvSg->verticalHeader()->setDefaultSectionSize(S().NormalRowHeight);
        font.setPointSize(S().NormalFontSize);
    }
    f.JvSg->setFont(font);
}

}  // namespace zel
