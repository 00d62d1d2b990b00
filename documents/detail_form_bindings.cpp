// The detail editor's event bindings: each command reached from its button, main-menu and pop-up
// entries with its shortcut, the closing commands and their exit codes, the form's show, close and
// resize, and the clicks, double clicks and keys of its grids.

#include "documents/detail_form_bindings.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/file_dialogs.h"
#include "archive/quick_column_edit.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/manual_document_form.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/active_warehouse.h"
#include "documents/active_warehouse_form.h"
#include "documents/article_lookup.h"
#include "documents/detail_article_commands.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_form_filling.h"
#include "documents/detail_form_options.h"
#include "documents/detail_form_utilities.h"
#include "documents/detail_grid.h"
#include "documents/detail_prices.h"
#include "documents/detail_totals.h"
#include "documents/document_analysis_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/quantity_summary_form.h"
#include "documents/row_imports.h"
#include "documents/supplier_journal_dialog.h"
#include "output/output_commands.h"
#include "documents/document_parameters.h"
#include "core/printing_hooks.h"
#include "documents/goods/custom_price_lists.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "documents/goods/goods_services.h"
#include "core/warehouse_hooks.h"
#include "core/retail_hooks.h"
#include "masterdata/element_photos.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/record_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace zel {

namespace {

// Letters name the detail columns by meaning and start at 1, so that letterAt can use 0 for none.
// The numbering runs on without gaps: kCategory6 is 10, kCategory5 is 13, kCost is 14, kExtra1 is
// 15 and kExtra6 is 20. JvSgDblClick tests ranges and subtracts within the category and extra
// runs, so inserting or reordering a letter there changes the table it opens.
enum Letter {
    kCode = 1, kDescription, kQuantity, kDiscount, kPrice, kAmount, kVat, kUnit, kPackages,
    kCategory6, kCategory3, kCategory4, kCategory5, kCost, kExtra1, kExtra6 = kExtra1 + 5,
};

TFormMfat3& F()
{
    return DetailFormInstance();
}

bool editable()
{
    return DetailFormState.EditPermission;
}

// Grid position of a letter, asked afresh at each use. Code here compares letters and converts to
// a position just before touching a cell; mixing the two numbers would address the wrong column.
int col(int letter)
{
    return DetailColumnPosition(letter);
}

// The letter of a grid column; 0 for none.
int letterAt(int column)
{
    // The reverse of col(), found by trying the letters from 1 upwards; the first one whose
    // position equals the column wins. Callers treat the 0 of an unmatched column as a column with
    // no special handling.
    for (int l = 1; l <= kDetailColumnCount; ++l) {
        if (col(l) == column)
            return l;
    }
    return 0;
}

// A new entry of the menu; an entry of that name that the menu has already keeps its own routine.
QAction* entry(QMenu* menu, const char* name, const QString& caption, std::function<void()> handler,
               const QKeySequence& key = QKeySequence())
{
    // The object name is the key here, not the caption. On a match the new caption and handler are
    // dropped and the existing action is handed back, so a second call cannot add the entry twice.
    for (QAction* existing : menu->actions()) {
        if (existing->objectName() == QLatin1String(name)) {
            // An empty key leaves the shortcut of the existing entry alone; a given one replaces
            // it.
            if (!key.isEmpty())
                existing->setShortcut(key);
            return existing;
        }
    }
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    WireDetailCommand(a, std::move(handler), key);
    return a;
}

// Adds a button to ToolBar1 and connects it straight to the handler. Unlike entry() it does not
// look for an existing button of that name, so a repeated call would add another one.
QToolButton* tool(TFormMfat3& f, const char* name, const QString& caption, const QString& hint, std::function<void()> handler)
{
    auto* b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    f.ToolBar1->addWidget(b);
    // The button is also the connection's context object, so the stored handler goes when the
    // button is destroyed.
    QObject::connect(b, &QToolButton::clicked, b, [handler] { handler(); });
    return b;
}

QAction* action(TFormMfat3& f, const QString& text)
{
    // Matches the full visible text, so changing a caption makes the lookup fail. The caller has
    // to cope with the null result.
    for (QAction* a : f.findChildren<QAction*>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

int cursorRow()
{
    return F().JvSg->currentRow();
}

QString cursorCell(int letter)
{
    const int row = cursorRow();
    // Row 0 holds the captions and -1 means no current cell; both give an empty text, which
    // callers read as no article.
    return row >= 1 ? GridCellText(F().JvSg, row, col(letter)).trimmed() : QString();
}

// The archive's element for the code in the cursor's row. It is null for an empty code or when no
// articles archive is loaded, so callers test the pointer before using it.
ELEM* cursorArticle()
{
    const QString code = cursorCell(kCode);
    return code.isEmpty() || !ArticlesArchive ? nullptr : FindArticleByCode(code);
}

// --- The commands -----------------------------------------------------------------------------------------

void Azzera1Click()
{
    if (!AskYesNo(QStringLiteral("Confermi la cancellazione di tutte le righe")))
        return;
    ClearDetailGrid();
    RefreshDetailForm(true);
    F().JvSg->viewport()->update();
    // Puts the cursor back on the first data row. The column is kept but raised to at least 1,
    // because the current column may be -1 or 0 after the clearing.
    MoveGridCellQuietly(1, std::max(F().JvSg->currentColumn(), 1));
}

void Label46Click(int kind)
{
    ShowCategoryEditor(kind);
    // The rows are refreshed only if the caption update reports true; otherwise closing the
    // category editor leaves the form as it was.
    if (RefreshCategoryCaptions())
        RefreshDetailForm(true);
}

// Opens the record of the cursor's article and, after a save in an editable document, brings its
// data back into the grid through the same insertion the article selection uses. In the other
// cases a plain refresh is enough.
void Button2Click()
{
    ELEM* article = cursorArticle();
    if (!article) {
        RefreshDetailForm(true);
        return;
    }
    const bool saved = OpenRecordEditorForElement(ArticlesArchive.get(), article, 1, 0, false);
    // The code is read from the grid again here, because the record editor has run since the first
    // reading.
    if (saved && editable() && !cursorCell(kCode).isEmpty()) {
        // The whole chain is walked so that marks from an earlier selection are cleared and the
        // edited article is left as the single marked one before the insertion runs.
        for (ELEM* e = ArticlesArchive->PE(); e; e = e->Psucc)
            e->ValidoSel = e == article;
        InsertSelectedArticles(false);
    } else {
        RefreshDetailForm(true);
    }
}

void VisCliente1Click()
{
    RecArchivio* parties = DocumentPartyArchive();
    const int code = CurrentDocumentHeader.REC.NOMECLIFATT;
    if (parties && code > 0) {
        if (ELEM* party = FindPartyForDocument(parties, code, false))
            OpenRecordEditorForElement(parties, party, 1, 0, false);
    }
    // Runs even if no party was found or opened, so the party data shown on the form are loaded
    // again in each case.
    LoadPartyInfoAndVatOption();
}

void VisualizzaFoto1Click()
{
    const bool found = ShowArticlePhotoByCode(cursorCell(kCode));
    // The result of the search sets the photo command: a code without a photo disables it.
    F().FotoArticolo1->setEnabled(found);
}

void Modificadaticolonna1Click()
{
    TFormMfat3& f = F();
    // Positions, not letters, go into the set, because the column editor works on the grid itself.
    // It tells which columns hold text, the discount among them.
    const QSet<int> text = {col(kCode), col(kDescription), col(kUnit), col(kDiscount)};
    if (!QuickEditJvGridColumn(f.JvSg, GetCurrentColumnFormatCode(), CountDetailGridRows(), text))
        return;
    // A changed quantity, price or discount makes the row amounts stale, so they are recomputed
    // before the refresh. A cancelled edit has returned above and does not mark the document as
    // modified.
    RecomputeAllRowAmounts();
    RefreshDetailForm(true);
    SetDocumentModified(true);
}

// Runs the calculator on the current cell in two ways: a numeric column starts from the cell's
// value and takes the result in its place, while other columns start empty and get the result
// appended.
void Calcolatrice1Click()
{
    QTableWidget* g = F().JvSg;
    const int row = g->currentRow();
    const int column = g->currentColumn();
    if (row < 1)
        return;
    const int letter = letterAt(column);
    const bool numeric = letter == kQuantity || letter == kDiscount || letter == kPrice || letter == kAmount
                         || letter == kVat || letter == kCost;
    const QString cellText = GridCellText(g, row, column);
    if (numeric) {
        SetGridCellText(g, row, column, ShowCalculator(cellText.trimmed(), true));
    } else {
        const QString result = ShowCalculator(QString(), true);
        // With "Tubo" in the cell and 12 as the result, the cell becomes "Tubo 12"; an empty
        // result leaves the text untouched.
        if (!result.isEmpty())
            SetGridCellText(g, row, column, cellText + QLatin1Char(' ') + result);
    }
}

void Parametri1Click()
{
    if (!PrintingServices().ShowDocumentParameters(CurrentDocumentKind))
        return;
    // The new parameters reshape the entry grid and the posting options only while ScaricatoMag is
    // 0. The header flag and the edit permission below are brought up to date in both cases.
    if (CurrentDocumentHeader.REC.ScaricatoMag == 0) {
        // Overwrites a stop column picked with Digitafinoa1Click by the one from the parameters.
        // It comes before the caption call, as in that method.
        DetailGridState.TypingColumn = DocumentParameters.EntryStopColumn;
        SetDetailGridCaptions();
        LoadPostingChecks();
        UpdatePostingButton();
        UpdateOptionalCommands();
        RefreshDetailForm(false);
    }
    UpdateHeaderChangedFlag();
    ApplyEditPermission();
}

void ToolButton12Click()
{
    WarehouseServices().ShowStockLedgerSearch(cursorCell(kCode), CurrentDocumentHeader.REC.DestFattNom1, 1);
}

void ListinoPersonaledelCliente1Click()
{
    TFormMfat3& f = F();
    RecArchivio* parties = DocumentPartyArchive();
    // The visibility of ListinoPersonaleCliente1 acts as a gate here because the handler is bound
    // to ListinoPersonaleParte1 and its shortcut, which could otherwise run it while the other
    // command is hidden.
    if (!parties || CurrentDocumentHeader.REC.NOMECLIFATT <= 0 || !f.ListinoPersonaleCliente1->isVisible())
        return;
    ELEM* customer = FindElementByCode(parties->PE(), CurrentDocumentHeader.REC.NOMECLIFATT);
    if (!customer)
        return;
    RetailServices().OpenPersonalPriceListForm(parties, customer, true);
    // The rows' prices read the loaded list: it follows what the form changed.
    if (DocumentParameters.PersonalPriceListUse != 0)
        LoadCustomPriceList(CurrentDocumentHeader.REC.NOMECLIFATT);
}

void abellaPrezzixQuantit1Click()
{
    const QString code = cursorCell(kCode);
    if (!code.isEmpty())
        RetailServices().OpenArticlePriceTable(code);
}

void GraficoEsplosioneDB1Click()
{
    if (ELEM* article = cursorArticle())
        RetailServices().ShowBomTree(ArticlesArchive.get(), article);
}

void VisualizzaQuantitDisponibile1Click()
{
    if (cursorArticle())
        ShowQuantitySummary();
}

void Certificazioni1Click()
{
    // The archive's current element is set before the list opens. Without an article in the row
    // the archive keeps the element it had, and the list still opens.
    if (ELEM* article = cursorArticle())
        ArticlesArchive->PElemtr = article;
    ShowLetterModelList(ArticlesArchive.get(), false, false, true, false, false);
}

void StampaEtichette1Click()
{
    // Header and rows are read from the controls first, since values typed on the form may not yet
    // be in the document's data.
    TransferHeaderForm(true, false);
    ReadRowsFromGrid(false);
    PrintingServices().ShowLabelPrinter(ArticlesArchive.get(), 1, 0, 0, 0, 1, 1);
}

// Offers the table of descriptions for the cursor's row. The table opens in a read-only document
// too, but the choice is then thrown away before the grid is touched.
void ToolButton_TabClick()
{
    TFormMfat3& f = F();
    const int row = cursorRow();
    if (row < 1)
        return;
    // The former text goes to the picker as its last argument and serves below to recognise an
    // unchanged choice, which must not mark the document as modified.
    const QString before = GridCellText(f.JvSg, row, col(kDescription)).trimmed();
    QString chosen;
    PickValueFromTable(QStringLiteral("delle descrizioni"), QStringLiteral("Descrizione"), QStringLiteral("DescDoc.tab"),
                       chosen, 0, true, true, false, before);
    if (!editable() || chosen.isEmpty() || chosen == before)
        return;
    SetGridCellText(f.JvSg, row, col(kDescription), chosen);
    UpperCaseRowCodeAndDescription(row);
    const int width = GetLongDescriptionWidth();
    // A description over 160 characters goes to the long-description editor whatever the column
    // width. Below that the width counts if it is above 15: with a width of 40, a text of 50
    // characters opens the editor and one of 30 does not. A width of 10 is ignored.
    if (chosen.size() > 160 || (width > 15 && chosen.size() > width))
        EditRowLongDescription(true, chosen);
    SetDocumentModified(true);
}

void Digitafinoa1Click()
{
    // Stores a grid position, not a letter. The captions are set again because they depend on the
    // typing column.
    DetailGridState.TypingColumn = F().JvSg->currentColumn();
    SetDetailGridCaptions();
}

// "Scelta Magazzini" and "Sposta Merce fra Magazzini".
void chooseWarehouses(bool move)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Grid values and roundings are read into the document before the row warehouses are
    // collected, so the dialog starts from what is on screen.
    ReadGridAndRoundings();
    WarehouseServices().CollectRowWarehouseNumbers();
    const int number = CurrentDocumentNumber;
    bool done = false;
    if (move) {
        done = WarehouseServices().ShowWarehouseMovementDialog(1, number, h.DGG, true, QString(), h.DAA, h.DMM);
    } else {
        // The first argument tells the cases apart: 0 for a sales document, 2 for a purchase one,
        // and 1 in the move branch above. The fourth is true only while ScaricatoMag is 0; a move
        // passes true regardless.
        done = WarehouseServices().ShowWarehouseMovementDialog(IsSalesDocument() ? 0 : 2, number, h.DGG, h.ScaricatoMag == 0, QString(),
                                           h.DAA, h.DMM);
        if (done)
            ApplyRowWarehouses();
    }
    // A move refreshes the form even when its dialog reports false, whereas a cancelled choice of
    // warehouses leaves the rows as they were.
    if (done || move)
        RefreshDetailForm(false);
}

void MagazzinoAttivo1Click()
{
    if (ShowActiveWarehouseDialog())
        F().Label_Mag->setText(GetActiveWarehouseCaption());
}

void Analisi_utlClick()
{
    // The analysis works on the document's data, so the grid is read back first and unsaved edits
    // are counted.
    ReadGridAndRoundings();
    ShowDocumentAnalysis(QStringLiteral("Analisi ") + F().windowTitle(), IsSalesDocument());
}

void BitBtn6Click()
{
    static const char* const pages[] = {"vendite\\test3_fatture.html", "vendite\\test3_ddt.html",
                                        "vendite\\test3_ordini.html", "vendite\\test3_preventivi.html",
                                        "acquisti\\test3_fat_ac.html", "acquisti\\test3_ddt_ac.html"};
    const int kind = CurrentDocumentKind;
    // Kinds 1 to 6 index the list from 0, so kind 2 takes the second page,
    // "vendite\test3_ddt.html". The range test comes before the indexing, and any other kind gets
    // the supplier order page.
    OpenHelpPage(QLatin1String(kind >= 1 && kind <= 6 ? pages[kind - 1] : "acquisti\\test3_ord_forn.html"));
}

// The option boxes of page "Parametri" and their help numbers.
class HelpWatcher : public QObject {
public:
    // The watched widget is passed as parent, so the filter is destroyed with the box it serves
    // and needs no other owner.
    HelpWatcher(QObject* parent, int number) : QObject(parent), number_(number) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            // Mouse moves arrive in quick succession, so the page is loaded only when the number
            // differs from the one shown. Boxes that share a number, such as the three with 9,
            // keep the page while the pointer passes between them.
            if (DetailFormState.HelpNumber != number_) {
                DetailFormState.HelpNumber = number_;
                LoadFormHelpPage(F().RichEdit_Help, true, F().objectName(), number_);
            }
        }
        // The event is passed on unconsumed, so the box still reacts to the mouse as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    int number_;
};

// The instalment grid: Enter and Tab commit the typed cell first; centred text in its colours.
class InstalmentGridDelegate : public CommitFirstDelegate {
public:
    // Hands the key from the cell editor to JvSg_scadKeyDown, the same method that serves the grid
    // without an editor, so both ways normalise the cell and move on alike. The grid is the parent
    // and therefore owns the delegate.
    InstalmentGridDelegate(TFormMfat3& form)
        : CommitFirstDelegate([&form](int key) { form.JvSg_scadKeyDown(key); }, form.JvSg_scad)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option from the model first; the alignment and colours set
        // afterwards would be overwritten if the order were reversed.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
        option->backgroundBrush = ColourFromWindowsValue(GetInstalmentsGridCellColor(index.column(), index.row()));
        option->palette.setColor(QPalette::Text, ColourFromWindowsValue(GetInstalmentsGridFontColor(index.column())));
    }
};

// Clicks on labels: a label has no clicked signal of its own.
class LabelClicks : public QObject {
public:
    // The constructor makes the object a child of the widget and installs it as its filter, so
    // callers can create it with new and drop the pointer. One object handles one event type: the
    // mouse release for a click, or the double click.
    LabelClicks(QWidget* label, std::function<void()> handler, bool doubleClick = false)
        : QObject(label), handler_(std::move(handler)), type_(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonRelease)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type_)
            handler_();
        // Reports the event as unhandled even after running the handler, so the widget's own mouse
        // handling still takes place.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
    QEvent::Type type_;
};

// The keys, clicks and double clicks of the grids; the detail grid's cell editor too.
class GridEvents : public QObject {
public:
    // One filter serves three grids, the detail viewport and the detail cell editors, telling them
    // apart by the watched object. A return of true swallows the event before the widget sees it;
    // false lets it through.
    explicit GridEvents(TFormMfat3& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        TFormMfat3& f = form_;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // On the grid itself the form's answer decides: a handled Enter stops here, while
            // other keys go on to the grid, which may open an editor with them.
            if (watched == f.JvSg)
                return f.JvSgKeyDown(key->key(), key->text());
            if (watched == f.JvSg_scad)
                return f.JvSg_scadKeyDown(key->key());
            if (watched == f.JvSg_Arrot && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                                            || key->key() == Qt::Key_Tab)) {
                // The roundings are applied before the grid moves its cursor; returning false
                // afterwards leaves that movement to the grid.
                ApplyVatRoundings();
                return false;
            }
            // The detail grid's cell editor: typing clears packages or quantity as in the grid.
            if (f.JvSg->isAncestorOf(qobject_cast<QWidget*>(watched)) && key->key() != Qt::Key_Return
                && key->key() != Qt::Key_Enter)
                f.JvSgKeyDown(key->key(), key->text());
            // Keys from a cell editor reach this point with the result of JvSgKeyDown ignored, so
            // the typed character still arrives in the editor. Enter is kept out above because
            // that method would commit and advance the cell.
            break;
        }
        case QEvent::KeyRelease: {
            // The length is shown on release rather than on press, because the filter sees a press
            // before the character has entered the text.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((watched == f.JvSg || f.JvSg->isAncestorOf(qobject_cast<QWidget*>(watched))) && key != Qt::Key_Return
                && key != Qt::Key_Enter)
                ShowDescriptionLength();
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (watched == f.JvSg->viewport()) {
                // The position is relative to the viewport, which is what rowAt and columnAt
                // expect; a click outside the cells gives -1, and JvSgDblClick refuses it.
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                return f.JvSgDblClick(f.JvSg->rowAt(at.y()), f.JvSg->columnAt(at.x()));
            }
            break;
        case QEvent::MouseButtonRelease:
            if (watched == f.JvSg->viewport()) {
                // Row 0 holds the column captions: a click there selects the column.
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                const int column = f.JvSg->columnAt(at.x());
                if (f.JvSg->rowAt(at.y()) == 0 && column >= 1) {
                    // A press on a caption may have put the cursor in row 0, so it is moved to a
                    // data row, at least row 1, before the sort. JvSgClick then runs for captions
                    // and data cells alike.
                    MoveGridCellQuietly(std::max(f.JvSg->currentRow(), 1), column);
                    SortDetailGrid(column);
                }
                f.JvSgClick();
            }
            break;
        case QEvent::FocusOut:
            // Covers leaving the grid by mouse or otherwise, where none of the keys handled above
            // is pressed.
            if (watched == f.JvSg_Arrot)
                ApplyVatRoundings();
            break;
        case QEvent::ChildAdded:
            // A new cell editor of the detail grid.
            if (watched == f.JvSg->viewport()) {
                // Editors are created as children of the viewport, so this is where their keys
                // become observable. At this moment the child may still be under construction, so
                // it is only asked whether it is a widget, not which kind.
                if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                    child->installEventFilter(this);
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormMfat3& form_;
};

}  // namespace

// --- The form's handlers ------------------------------------------------------------------------------------

void TFormMfat3::BitBtn2Click()
{
    // The code must be set before close(): FormClose turns a code still at 0 into -10, and this
    // way of leaving would then look like a plain closing of the window.
    DetailFormState.ExitCode = -1;
    close();
}

void TFormMfat3::Salva1Click()
{
    // Exit code 30 is shared by the save-and-print menu entry, its tool button, BitBtn4 and
    // Key_Stampa, whereas SaveWithVariant closes with 10.
    CloseDetailFormWithCode(30);
}

// Closes with code 10 and leaves the variant in the form's state, which has to be set before the
// closing starts. The bindings use 1 for a new document, 3 for the export, and 2, 4 and 5 for the
// entries under "Salva su altro Bollettario".
void TFormMfat3::SaveWithVariant(int variant)
{
    DetailFormState.SaveVariant = variant;
    CloseDetailFormWithCode(10);
}

// Serves key presses from the grid and from its cell editors. The result is true only for Enter,
// which commits the cell and advances; for other keys false leaves the grid's own handling in
// place.
bool TFormMfat3::JvSgKeyDown(int key, const QString& text)
{
    // A typed character clears the other of packages and quantity, by the kind's packages mode.
    const QChar first = text.isEmpty() ? QChar() : text.front();
    // The comparison with a blank keeps out keys without text, such as the arrows, and Tab, Enter
    // and Backspace, whose codes lie below it. The caption row and a read-only document are left
    // alone too.
    if (editable() && first > QLatin1Char(' ') && JvSg->currentRow() >= 1) {
        const int mode = DocumentParameters.PackagesMode;
        const int letter = letterAt(JvSg->currentColumn());
        // Modes 1 to 3 let a typed quantity clear the packages, and mode 4 lets typed packages
        // clear the quantity. Other combinations leave 0, which clears nothing; in mode 2, typing
        // packages keeps the quantity.
        int clear = 0;
        if (letter == kQuantity && mode >= 1 && mode <= 3)
            clear = kPackages;
        else if (letter == kPackages && mode == 4)
            clear = kQuantity;
        if (clear != 0)
            SetGridCellText(JvSg, JvSg->currentRow(), col(clear), QString());
    }
    // Enter reaches the grid itself only while no cell editor is open.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommitAndAdvanceCell();
        return true;
    }
    return false;
}

// Picks a lookup by the column clicked: a table for VAT, unit, category and extra columns, the
// list of package counts, or the import from an archive for a row without a code. True swallows
// the double click; false lets the grid go on with its own handling, such as opening the editor.
bool TFormMfat3::JvSgDblClick(int row, int column)
{
    if (!editable() || row < 1 || column < 1)
        return false;
    const int letter = letterAt(column);
    // The role selects the lookup table, 0 meaning none. Categories follow the order of the
    // letters: kCategory6 gives 16 and kCategory4, two letters on, gives 18. The extra columns run
    // from 73 for kExtra1 to 78 for kExtra6.
    int role = 0;
    if (letter == kVat)
        role = 5;
    else if (letter == kUnit)
        role = 4;
    else if (letter >= kCategory6 && letter <= kCategory5)
        role = 16 + (letter - kCategory6);
    else if (letter >= kExtra1 && letter <= kExtra6)
        role = 73 + (letter - kExtra1);
    JvSg->setCurrentCell(row, column);
    if (role != 0) {
        const QString text = GridCellText(JvSg, row, column).trimmed();
        // The row's kCategory6 cell goes along with the cell's own text, whichever column was
        // clicked. An empty answer leaves the cell unchanged, yet the double click still counts as
        // handled.
        const QString chosen = LookupArticleFieldTable(text, GridCellText(JvSg, row, col(kCategory6)), role);
        if (chosen.isEmpty())
            return true;
        SetGridCellText(JvSg, row, column, chosen);
        // The new text is in the grid before the commit, which is told column and row in that
        // order. A VAT choice passes true here and also triggers a refresh below, unlike unit,
        // category and extra columns.
        CommitGridCell(column, row, letter == kVat);
        ResetCellSelectionTracking();
        if (letter == kVat)
            RefreshDetailForm(true);
        SetDocumentModified(true);
        return true;
    }
    if (letter == kPackages) {
        QString chosen;
        // The table's title is taken from the caption in row 0, so it follows whatever heading the
        // column currently has.
        PickValueFromTable(GridCellText(JvSg, 0, column).trimmed(), QStringLiteral("Numero Colli"),
                           QStringLiteral("NumColli.tab"), chosen, 0, true, true, false,
                           GridCellText(JvSg, row, column).trimmed());
        if (!chosen.isEmpty()) {
            SetGridCellText(JvSg, row, column, chosen);
            CommitGridCell(column, row, true);
            ResetCellSelectionTracking();
            SetDocumentModified(true);
        }
        return true;
    }
    // In the remaining columns a row that has a code goes to the grid's normal handling; only a
    // row with a blank code offers the import.
    if (!IsBlank(GridCellText(JvSg, row, col(kCode))))
        return false;
    ImportRowsFromArchive(false, !ToolButton_Rapida->isHidden());
    return true;
}

// Runs after a mouse release in the detail grid and brings the form in line with the new cell:
// tracking, article data, touch page, description length and command captions.
void TFormMfat3::JvSgClick()
{
    // Read before TrackGridCellSelection, which may change the tracked row; read afterwards, it
    // could no longer show whether the click moved to another row.
    const int previous = DetailEditing.TrackedRow;
    TrackGridCellSelection();
    // With a large articles archive only a new row looks its article up again.
    const bool rowChanged = JvSg->currentRow() != previous;
    // Moving within a row skips the refresh if the archive is large. The argument asks for new
    // totals only when they are marked as out of date.
    if ((rowChanged || !LargeArticleArchive) && JvSg->currentRow() >= 1)
        RefreshDetailForm(DetailGridState.TotalsOutOfDate);
    // In touch style a click on a numeric column brings the touch page forward, unless page
    // kPageTastiera is open, which is then left in place.
    if (DetailFormState.TouchStyle && PageControl1->currentIndex() != kPageTastiera) {
        const int letter = letterAt(JvSg->currentColumn());
        if (letter == kQuantity || letter == kDiscount || letter == kPrice || letter == kAmount || letter == kVat
            || letter == kCost)
            PageControl1->setCurrentIndex(kPageTouch);
    }
    ShowDescriptionLength();
    UpdateColumnCommandCaptions();
    JvSg->viewport()->update();
}

// Normalises the cell being left and moves the cursor. Enter runs through date and amount and then
// down: from row 1 column 2 to column 3, then to row 2 column 2. Tab only goes right and stops at
// the last column. Any other key, or a cursor above row 1, returns false and changes nothing.
bool TFormMfat3::JvSg_scadKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    QTableWidget* g = JvSg_scad;
    const int row = g->currentRow();
    const int column = g->currentColumn();
    if (row < 1)
        return false;
    if (column == 2) {
        // The normalised date is written back first and the weekday in column 1 is worked out from
        // that same text, so the two cells agree.
        const QString date = NormaliseDateTextOrWarn(GridCellText(g, row, 2).trimmed());
        SetGridCellText(g, row, 2, date);
        SetGridCellText(g, row, 1, WeekdayShortNameOfText(date));
    } else if (column == 3) {
        SetGridCellText(g, row, 3, ReformatNumberText(GridCellText(g, row, 3), DueDateAmountFormatCode, false));
    }
    if (key == Qt::Key_Tab) {
        if (column + 1 < g->columnCount())
            g->setCurrentCell(row, column + 1);
    } else if (column >= 3) {
        // On the last row there is nothing below, so the cursor stays put; the key still counts as
        // handled.
        if (row + 1 < g->rowCount())
            g->setCurrentCell(row + 1, 2);
    } else {
        g->setCurrentCell(row, column + 1);
    }
    return true;
}

void TFormMfat3::Edit5_impExit(QLineEdit* edit)
{
    edit->setText(ReformatNumberText(edit->text(), DocumentTotalsFormatCode, false));
}

// Turns two boxes into one number in the header: CheckBox_BlcTot gives 1 and wins if both are
// ticked, CheckBox_Cent gives 2 when OneCentApplied is set and 3 when it is not, and neither gives
// 0. The number is stored before the refresh, so that the recalculation finds it.
void TFormMfat3::CheckBox_bloccaClick()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (CheckBox_BlcTot->isChecked())
        h.TpBloccaTot = 1;
    else if (CheckBox_Cent->isChecked())
        h.TpBloccaTot = DetailGridState.OneCentApplied ? 2 : 3;
    else
        h.TpBloccaTot = 0;
    RefreshDetailForm(true);
    ShowTotalsLockState();
}

// Prepares the form for the current document and archive. Remembered placement and options come
// first, because the visibility and ticks set afterwards narrow them to what the archive offers.
void TFormMfat3::FormShow()
{
    TFormMfat3& f = *this;
    RestoreDetailFormPlacement();
    RestoreDetailFormOptions();
    // Photo and colours by the archive's options, ticked as remembered.
    const bool photos = ArticlesArchive && ArticlesArchive->DAT.GestFotoOk;
    f.CheckBox_Foto->setVisible(photos);
    f.FotoArticolo1->setVisible(photos);
    f.CatalogoFoto1->setVisible(photos);
    const DetailFormOptionsSet& kept = DetailFormOptions;
    f.CheckBox_Foto->setChecked(photos && kept.Photo);
    const bool colours = ArticlesArchive && ArticlesArchive->DAT.GestColoreOk;
    f.CheckBox_Colori->setVisible(colours);
    f.CheckBox_Colori->setChecked(colours && kept.Colours);
    // A ticked box is hidden when reserved commands are off, but an unticked one stays in sight so
    // that it can still be ticked.
    f.CheckBox_CalTot->setVisible(ReservedCommandsEnabled || !f.CheckBox_CalTot->isChecked());
    // isHidden looks at the box's own flag, whereas isVisible would also be false while a parent
    // is not on screen and would lose the remembered tick.
    f.CheckBox_Sottosc->setChecked(!f.CheckBox_Sottosc->isHidden() && kept.UnderStock);
    ApplyWindowColours(this, Panel_Bottoni);
    // The grids' style; the detail grid keeps its row height and font for the touch layout.
    if (!DetailFormState.TouchStyle) {
        ApplyGridStyle(JvSg);
        ApplyGridStyle(JvSg_scad);
        // Height and font are noted after the style has been applied and only outside touch style;
        // taken during touch style, the enlarged sizes would be remembered as the normal ones.
        DetailFormState.NormalRowHeight = JvSg->verticalHeader()->defaultSectionSize();
        DetailFormState.NormalFontSize = JvSg->font().pointSize();
    }
    JvSg->setFocus();
    const int row = std::max(JvSg->currentRow(), 1);
    // rowAt gives -1 if the rows end above the bottom edge. The row then cannot be beyond the
    // view, which the test below for 0 or more takes care of.
    const int lastVisible = JvSg->rowAt(JvSg->viewport()->height() - 1);
    const bool beyond = lastVisible >= 0 && row > lastVisible;
    // The cursor normally goes to column 1. If its row lies below the visible part and it already
    // stands in column 1, it goes to column 2, so the move is a real change of cell: with row 12
    // the last visible, row 20 column 1 becomes row 20 column 2.
    MoveGridCellQuietly(row, beyond && JvSg->currentColumn() == 1 ? 2 : 1);
    // Saving to another series makes sense only if there is a second one, so both the permission
    // and a count of at least 2 are needed.
    f.SalvasualtroBollettario1->setVisible(DetailFormState.SaveAsAllowed
                                           && GetSeriesCount() >= 2);
    f.JvXPButton6->setVisible(true);
    f.Matricole1->menuAction()->setVisible(true);
    const int kind = CurrentDocumentKind;
    f.Button_SoloMag->setVisible(ReservedCommandsEnabled && (kind == 5 || kind == 6));
    f.Button_FtPa->setVisible(CurrentDocumentHeader.REC.FatturaPaOk);
    // Kinds 1 and 5 are named as invoices and the others as documents. The text is set even while
    // the button is hidden.
    f.Button_FtPa->setText(kind == 1 || kind == 5 ? QStringLiteral("Fat.Elettronica") : QStringLiteral("Doc.Elettronico"));
    UpdatePredefinedListCommands();
    UpdatePartyListCommands();
    SetDetailArchiveCaptions();
}

void TFormMfat3::FormClose()
{
    // The grid returns to its normal sizes before options and placement are saved below.
    SetTouchGridStyle(false);
    // A code still at 0 means that no closing command has set one, as when the window is closed
    // from its frame; -10 keeps this apart from the -1 of BitBtn2Click.
    if (DetailFormState.ExitCode == 0)
        DetailFormState.ExitCode = -10;
    // The menu "Multi-Magazzino" and the active warehouse are not kept: every kind set-up shows the
    // menu by the archive's warehouses and takes the kind's default warehouse again.
    SaveDetailFormCloseOptions();
    SaveDetailFormPlacement();
}

void TFormMfat3::FormResize()
{
    // Resize events can arrive before the form is shown, when FormShow has not yet restored
    // options or grid style, so they are ignored until then.
    if (!isVisible())
        return;
    SetDetailGridColumnWidths(false);
    ApplyPhotoOption(true);
    if (DetailFormState.TouchStyle)
        LayoutTouchKeypad();
}

// --- The bindings -----------------------------------------------------------------------------------------------

void BindDetailFormEvents(TFormMfat3& f)
{
    // The designed defaults.
    for (QCheckBox* b : {f.CheckBox_Foto, f.CheckBox_Iva, f.CheckBox_Mag})
        b->setChecked(true);
    // These starting values are set before the connections below are made, so none of the handlers
    // bound here runs because of them.
    f.SpinEdit_Pos->setValue(1);
    f.SpinEdit_NumR->setValue(1);
    f.ComboBox_CalcScad->setCurrentIndex(0);

    // The closing commands.
    QMenu* doc = f.Documento1;
    // The menu's first existing entry marks the insertion point, so the three closing commands and
    // a separator end up above it. In an empty menu the value is null and Qt appends them instead.
    QAction* top = doc->actions().value(0);
    auto* saveExit = new QAction(QStringLiteral("Salva ed &Esci"), doc);
    saveExit->setObjectName(QStringLiteral("SalvaedEsci1"));
    WireDetailCommand(saveExit, [&f] { f.BitBtn3Click(); }, QKeySequence(Qt::SHIFT | Qt::Key_F8));
    auto* savePrint = new QAction(QStringLiteral("Salva e &Stampa"), doc);
    savePrint->setObjectName(QStringLiteral("Salva1"));
    WireDetailCommand(savePrint, [&f] { f.Salva1Click(); }, QKeySequence(Qt::Key_F4));
    auto* cancelExit = new QAction(QStringLiteral("&Annulla ed Esci"), doc);
    cancelExit->setObjectName(QStringLiteral("AnnullaedEsci1"));
    WireDetailCommand(cancelExit, [&f] { f.BitBtn1Click(); });
    doc->insertActions(top, {saveExit, savePrint, cancelExit});
    doc->insertSeparator(top);
    WireDetailCommand(f.BitBtn4, [&f] { f.Salva1Click(); });
    WireDetailCommand(f.Key_Stampa, [&f] { f.Salva1Click(); });
    WireDetailCommand(f.SalvacomeNuovoDoc1, [&f] { f.SaveWithVariant(1); });
    WireDetailCommand(f.Esporta1, [&f] { f.SaveWithVariant(3); });
    // "Salva su altro Bollettario" opens its three variants.
    ClaimDetailCommand(f.SalvasualtroBollettario1);
    // The form owns this menu, because QAction::setMenu does not take ownership.
    auto* series = new QMenu(&f);
    f.SalvasualtroBollettario1->setMenu(series);
    entry(series, "conNuovoNumeroeData1", QStringLiteral("con Nuovo Numero e Data"), [&f] { f.SaveWithVariant(2); });
    entry(series, "comeDuplicatostessoNeData1", QStringLiteral("come Duplicato (stesso N. e Data)"),
          [&f] { f.SaveWithVariant(4); });
    // Shift+F5 belongs to this entry alone: a second action with it would make Qt fire neither.
    entry(series, "comeDuplicatoRaggruppato1", QStringLiteral("come Duplicato Raggruppato"),
          [&f] { f.SaveWithVariant(5); }, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    doc->addSeparator();
    entry(doc, "StampaEtichette1", QStringLiteral("Stampa Etichette"), [] { StampaEtichette1Click(); },
          QKeySequence(Qt::Key_F11));
    // The path is built when the entry is chosen, not when it is bound, so it follows the document
    // open at that moment.
    entry(doc, "Pdfcreatoinprecedenza1", QStringLiteral("Pdf Creato in Precedenza"),
          [] { OpenFileWithShell(BuildDocumentPdfPath()); });
    // The position in SpinEdit_Pos is likewise read at the time of the call and selects which
    // linked file is opened.
    entry(doc, "Filecollegatoaldocumento1", QStringLiteral("File Collegato al Documento"),
          [&f] { OpenFileWithShell(BuildLinkedFilePath(f.SpinEdit_Pos->value())); });
    entry(doc, "Inseriscifilecollegato1", QStringLiteral("Inserisci File Collegato al Documento"),
          [] { AttachLinkedFile(); });
    entry(doc, "CancellaFileCollegatoalDocumento1", QStringLiteral("Cancella File Collegato al Documento"),
          [] { DeleteLinkedFile(); });

    // Modifica.
    QMenu* edit = f.Modifica1;
    // Commands given just setShortcut, here and below, get a key but no routine from this
    // function; adding a second handler for them here could run the command twice.
    f.ImportaDati1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    WireDetailCommand(f.CalcolaQtaTotale1, [] { TotalQuantitiesByArticle(true); }, QKeySequence(Qt::Key_F9));
    WireDetailCommand(f.SceltaListino1, [] { ChooseAppliedPriceList(); }, QKeySequence(Qt::CTRL | Qt::Key_F9));
    WireDetailCommand(f.Button_Listino, [] { ChooseAppliedPriceList(); });
    f.DescrLunga1->setShortcut(QKeySequence(Qt::Key_F8));
    f.AssegnaTotale1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    WireDetailCommand(f.AzzeraTutto1, [] { Azzera1Click(); });
    WireDetailCommand(f.Button_Azzera, [] { Azzera1Click(); });
    edit->addSeparator();
    // The action is kept, as is the one for the descriptions, to be put into the pop-up menu as
    // well. Being the same object, it shows the same caption and enabled state in both menus.
    QAction* column = entry(edit, "Modificadaticolonna1", QStringLiteral("Modifica dati colonna"),
                            [] { Modificadaticolonna1Click(); });
    entry(edit, "InvertiQuantit1", QStringLiteral("Inverti Quantità"), [] { InvertQuantities(); });
    QAction* descriptions = entry(edit, "ToolButton_Tab1", QStringLiteral("Tabella delle Descrizioni"),
                                  [] { ToolButton_TabClick(); }, QKeySequence(Qt::CTRL | Qt::Key_T));
    entry(edit, "Calcolatrice1", QStringLiteral("&Calcolatrice"), [] { Calcolatrice1Click(); });
    entry(edit, "Parametri1", QStringLiteral("&Parametri"), [] { Parametri1Click(); });

    // Articoli.
    QMenu* articles = f.Articoli1;
    f.Ricerca1->setShortcut(QKeySequence(Qt::Key_F5));
    f.RicercaRapida1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    f.CreaInserisci1->setShortcut(QKeySequence(Qt::Key_F6));
    f.NuovoLotto1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    WireDetailCommand(f.AnagraficaArticolo1, [] { Button2Click(); }, QKeySequence(Qt::Key_F7));
    WireDetailCommand(f.VisualizzaArticolo1, [] { Button2Click(); });
    WireDetailCommand(f.FotoArticolo1, [] { VisualizzaFoto1Click(); });
    WireDetailCommand(f.ArticoloDuplicato1, [] { CheckDuplicateArticles(); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    f.RaggruppaArticoli1->setShortcut(QKeySequence(Qt::Key_F12));
    f.RicercaSottoscorta1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    f.AggiornaCostoUltimo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // The kinds follow the order of the category letters, 6, 3, 4, 5, so index 0 stands for
    // category 6. The same array serves the menu items here and the labels further down; being
    // static, it outlives this function and can be read by the stored lambdas.
    static const int categoryKinds[4] = {6, 3, 4, 5};
    for (int i = 0; i < 4; ++i)
        WireDetailCommand(f.CategoryItems[size_t(i)], [i] { Label46Click(categoryKinds[i]); });
    // This action may be absent from the form, hence the null test; the tool button below is bound
    // without one.
    if (f.AnalisiCosti1)
        WireDetailCommand(f.AnalisiCosti1, [] { Analisi_utlClick(); });
    WireDetailCommand(f.ToolButton_Costi, [] { Analisi_utlClick(); });
    WireDetailCommand(f.AnalisiPNotaMag1, [] { ToolButton12Click(); });
    WireDetailCommand(f.ToolButton_Analisi, [] { ToolButton12Click(); });
    WireDetailCommand(f.ToolButton_Anag, [] { VisCliente1Click(); });
    articles->addSeparator();
    entry(articles, "Inserisci1", QStringLiteral("&Nuovo"), [] {
        OpenRecordEditorForInsert(ArticlesArchive.get(), false, true, nullptr, false, false);
    });
    entry(articles, "Modifica2", QStringLiteral("&Modifica"), [] {
        OpenRecordEditorForSearched(ArticlesArchive.get(), 0);
    });
    entry(articles, "GraficoEsplosioneDB1", QStringLiteral("Grafico Esplosione D.B."), [] { GraficoEsplosioneDB1Click(); });
    entry(articles, "VisualizzaQuantitDisponibile1", QStringLiteral("Quantità Disponibile"),
          [] { VisualizzaQuantitDisponibile1Click(); });
    entry(articles, "Certificazioni1", QStringLiteral("Certificazioni"), [] { Certificazioni1Click(); },
          QKeySequence(Qt::CTRL | Qt::Key_F3));

    // Aggiorna ...
    WireDetailCommand(f.DatiDettaglio1, [] { RefreshRowsFromArticles(); }, QKeySequence(Qt::CTRL | Qt::Key_D));
    WireDetailCommand(f.PrezziQuantita1, [] { RepriceAllRows(); }, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The permission is tested when the command runs, since it can change after binding, for
    // instance through Parametri1Click.
    WireDetailCommand(f.AggiornaColonnaCosto1, [] { if (editable()) RefreshCostColumn(); });
    f.AggiornaListinoPersonale1->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    entry(f.Aggiorna1, "AggiornaLottinelDettaglio1", QStringLiteral("Aggiorna Lotti nel Dettaglio"),
          [] { ExpandLotPlaceholders(); });

    // Altro.
    WireDetailCommand(f.AnagraficaParte1, [] { VisCliente1Click(); });
    WireDetailCommand(f.ListinoPersonaleParte1, [] { ListinoPersonaledelCliente1Click(); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    WireDetailCommand(f.TabellaPrezziQuantita1, [] { abellaPrezzixQuantit1Click(); });
    WireDetailCommand(f.ApriAltroArchivio1, [] { OpenUserArchive(); }, QKeySequence(Qt::CTRL | Qt::Key_A));
    f.RicercaAltroArchivio1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    f.ProduzioneManuale1->setShortcut(QKeySequence(Qt::Key_F2));
    f.ProduzioneAutomatica1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    entry(f.Altro1, "WordInterno1", QStringLiteral("Word Interno"), [] { OpenLetterEditorOnFile(QString()); });

    // Multi-Magazzino.
    WireDetailCommand(f.SceltaMagazzini1, [] { chooseWarehouses(false); }, QKeySequence(Qt::CTRL | Qt::Key_M));
    entry(f.MultiMagazzino1, "SpostaMerce1", QStringLiteral("Sposta Merce fra Magazzini"), [] { chooseWarehouses(true); });
    entry(f.MultiMagazzino1, "MagazzinoAttivo1", QStringLiteral("Scelta Magazzino Attivo"), [] { MagazzinoAttivo1Click(); });

    // The grid's pop-up menu.
    QMenu* popup = f.PopupMenu1;
    popup->addSeparator();
    popup->addAction(column);
    popup->addAction(descriptions);
    // Looked up by its caption, and the pop-up gets no such entry if nothing matches. The new
    // action has a caption of its own but triggers the found one, so the routine stays in a single
    // place.
    if (QAction* fromRow = action(f, "Crea con Dati riga")) {
        QAction* a = popup->addAction(QStringLiteral("Crea con i dati riga"));
        QObject::connect(a, &QAction::triggered, fromRow, &QAction::trigger);
    }
    entry(popup, "Digitafinoa1", QStringLiteral("Digita fino a ..."), [] { Digitafinoa1Click(); });
    entry(popup, "VisModAnagrafica1", QStringLiteral("Vis./Mod. Anagrafica"), [] { Button2Click(); });
    // Captions that depend on the current column are renewed just before the menu opens, so they
    // fit the cell the cursor is on.
    QObject::connect(popup, &QMenu::aboutToShow, popup, [] { UpdateColumnCommandCaptions(); });

    // Tool buttons.
    tool(f, "ToolButton_Tab", QStringLiteral("Tab"), QStringLiteral("Tabella delle Descrizioni"), [] { ToolButton_TabClick(); });
    tool(f, "ToolButton_Calc", QStringLiteral("Calc"), QStringLiteral("Calcolatrice"), [] { Calcolatrice1Click(); });
    tool(f, "ToolButton_Etc", QStringLiteral("Etc"), QStringLiteral("Stampa Etichette"), [] { StampaEtichette1Click(); });
    tool(f, "ToolButton_Stampa", QStringLiteral("Stampa"), QStringLiteral("Salva e Stampa"), [&f] { f.Salva1Click(); });

    // The touch keypad.
    for (int i = 0; i < 10; ++i)
        WireDetailCommand(f.DigitKeys[size_t(i)], [i] { TouchKeyInput(QString::number(i)); });
    // Static because the lambdas read the array long after this function has returned; the index
    // is copied into each, as the loop variable would be gone by then.
    static const char* const operators[4] = {"+", "-", "*", "/"};
    for (int i = 0; i < 4; ++i)
        WireDetailCommand(f.OperatorKeys[size_t(i)], [i] { TouchKeyInput(QLatin1String(operators[i])); });
    WireDetailCommand(f.Key_Virgola, [] { TouchKeyInput(QStringLiteral(",")); });
    WireDetailCommand(f.Key_Canc, [] { TouchKeyBackspace(); });
    WireDetailCommand(f.Key_Azzera, [] { TouchKeyClear(); });
    WireDetailCommand(f.Key_Data, [] {
        RefreshHeaderDateTimeAndAnswers();
        UpdateDetailFormTitle();
    });

    WireDetailCommand(f.SpeedButton1, [] { ConvertDetailPrices(false); });
    WireDetailCommand(f.SpeedButton2, [] { ConvertDetailPrices(true); });

    // Pages, boxes and edits.
    WireDetailCommand(f.CheckBox_BlcTot, [&f] { f.CheckBox_bloccaClick(); });
    WireDetailCommand(f.CheckBox_Cent, [&f] { f.CheckBox_bloccaClick(); });
    WireDetailCommand(f.CheckBox_Nasc, [] {
        if (DetailGridState.TotalsOutOfDate)
            RefreshDetailForm(true);
    });
    WireDetailCommand(f.CheckBox_ConfContab, [] {});
    // The three total edits share one handler, so the edit is captured by value to tell it which
    // one was left.
    for (QLineEdit* e : {f.Edit5_imp, f.Edit6_iva, f.Edit7_tot})
        QObject::connect(e, &QLineEdit::editingFinished, e, [&f, e] { f.Edit5_impExit(e); });
    const std::pair<QWidget*, int> help[] = {
        {f.CheckBox_RicCod, 1}, {f.CheckBox_RicDes, 2}, {f.CheckBox_RicQm0, 3}, {f.CheckBox_AggQta, 4},
        {f.CheckBox_InsNvo, 8}, {f.CheckBox_Rip, 9},    {f.CheckBox_RipArt, 9}, {f.CheckBox_RipBar, 9},
        {f.CheckBox_Msc, 10},   {f.CheckBox_CalTot, 12}, {f.CheckBox_ModImp, 13}, {f.RadioButton_Sconto, 13},
        {f.RadioButton_Prezzo, 13}};
    for (auto [w, number] : help) {
        // Without mouse tracking Qt reports moves only while a button is held, and HelpWatcher
        // would then have to rely on the enter event alone.
        w->setMouseTracking(true);
        w->installEventFilter(new HelpWatcher(w, number));
    }

    // The filter sits on the viewport because that is the widget of a text edit which receives the
    // mouse. Setting the number to -1 afterwards matches no box, so pointing at any of them loads
    // its page again.
    new LabelClicks(f.RichEdit_Help->viewport(), [] {
        ShowCurrentHelpText();
        DetailFormState.HelpNumber = -1;
    }, true);
    for (int i = 0; i < 4; ++i)
        new LabelClicks(f.CategoryLabels[size_t(i)], [i] { Label46Click(categoryKinds[i]); });
    for (QLabel* l : {f.Label_Giac, f.Label_GiacV})
        new LabelClicks(l, [] { VisualizzaQuantitDisponibile1Click(); });
    new LabelClicks(f.Label_Mag, [] { MagazzinoAttivo1Click(); });
    for (QLabel* l : f.WarehouseLabels) {
        new LabelClicks(l, [&f] {
            // Clicking a warehouse label bypasses the menu, so the state of the menu and its
            // command is tested here; the label does nothing where the command itself is not
            // available.
            if (f.MultiMagazzino1->menuAction()->isVisible() && f.SceltaMagazzini1->isEnabled())
                chooseWarehouses(false);
        });
    }
    // The posting boxes of page "Vari".
    for (QCheckBox* b : {f.CheckBox_Mag, f.CheckBox_EstC})
        WireDetailCommand(b, [] { UpdatePostingButton(); });
    // The posting page is updated before the button, in contrast to the two boxes above, which
    // need the button alone.
    WireDetailCommand(f.CheckBox_Scad, [] {
        UpdatePostingPage();
        UpdatePostingButton();
    });
    WireDetailCommand(f.CheckBox_Pnota, [] { SetDetailDatesAndPostingBoxes(); });
    WireDetailCommand(f.CheckBox_CalTot, [] {
        ShowTotalsLockState();
        UpdateOptionDependentControls();
        RefreshDetailForm(true);
    });
    // textChanged fires for text set by the program as well as for typing, so the option follows
    // the field when it is filled from a document too.
    QObject::connect(f.Edit1, &QLineEdit::textChanged, f.Edit1, [] { UpdateFirstInstalmentVatOption(); });

    // The help button of the kind.
    if (auto* bottom = f.Panel_Bottoni->layout()) {
        auto* b = new QPushButton(QStringLiteral("?"));
        b->setObjectName(QStringLiteral("BitBtn6"));
        b->setToolTip(QStringLiteral("Help"));
        // In a Qt dialog an auto-default button can be pressed by Enter; switching this off keeps
        // that key for data entry.
        b->setAutoDefault(false);
        NarrowButton(b);
        bottom->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, b, [] { BitBtn6Click(); });
    }

    // The grids.
    auto* events = new GridEvents(f);
    f.JvSg->installEventFilter(events);
    // Keys and focus changes go to the table, but mouse events and new cell editors go to its
    // viewport, so the detail grid needs the filter on both.
    f.JvSg->viewport()->installEventFilter(events);
    f.JvSg_scad->installEventFilter(events);
    // While an instalment cell is being edited its editor receives the keys, not the grid, so the
    // filter above does not see them and the delegate has to pass them on.
    f.JvSg_scad->setItemDelegate(new InstalmentGridDelegate(f));
    f.JvSg_Arrot->installEventFilter(events);
}

}  // namespace zel
