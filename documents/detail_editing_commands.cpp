/*
 * Builds the editing controls of the detail form (row tools, block-move group, menu entries) and
 * connects them and the grid to the functions that do the work. BindDetailEditingCommands must run
 * once for a form, since a second run would add the widgets, entries and connections again. From
 * then on, a cursor move commits the cell that was left before the form is refreshed. Showing the
 * form brings the commands in line with the edit permission, and some handlers test that
 * permission again when they run.
 */
#include "documents/detail_editing_commands.h"

#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "core/layout_builder.h"
#include "core/text_utils.h"
#include "documents/detail_article_commands.h"
#include "documents/detail_article_tools.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "core/window_colours.h"
#include "documents/row_imports.h"
#include "documents/text_import_parameters_form.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace zel {

namespace {

// Adds a button at the end of ToolBar1, which becomes its owner, so the order of the calls is the
// order on the bar. The form is the context of the connection, which therefore ends with it.
QToolButton* tool(TFormMfat3& f, const char* name, const QString& caption, const QString& hint,
                  std::function<void()> handler)
{
    auto* b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    f.ToolBar1->addWidget(b);
    QObject::connect(b, &QToolButton::clicked, &f, [handler] { handler(); });
    return b;
}

// The menu owns the action and is the context of its connection. The action is returned so that
// the caller can store it or give it a name or shortcut.
QAction* item(QMenu* menu, const QString& caption, std::function<void()> handler)
{
    QAction* a = menu->addAction(caption);
    QObject::connect(a, &QAction::triggered, menu, [handler] { handler(); });
    return a;
}

// Asked when a command runs, not when it is bound, because the permission can change while the
// same form object lives on.
bool editable()
{
    return DetailFormState.EditPermission;
}

// The form's show updates the editing commands.
class GridWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The form is its parent: no lookup of the one form while it is being made.
        if (event->type() == QEvent::Show && watched == parent())
            UpdateDetailEditingCommands();
        // The base class answers false, so the event still reaches its receiver; the filter only
        // watches.
        return QObject::eventFilter(watched, event);
    }
};

void gridCellChanged(int row, int previousRow)
{
    // MoveGridCellQuietly switches Handling off around its move, and the signal of that move ends
    // here. Without this test the step back inside TrackGridCellSelection would start another
    // commit.
    if (!DetailEditing.Handling)
        return;
    // Tracking comes first: it commits the cell that was left, and that commit can change the
    // out-of-date state of the totals which the refresh below reads.
    TrackGridCellSelection();
    // Moving within one row needs no refresh of the form. A row below 1 is the heading or no
    // current cell.
    if (row != previousRow && row >= 1)
        RefreshDetailForm(DetailGridState.TotalsOutOfDate);
    UpdateRowMoveButtons();
    ShowDescriptionLength();
}

}  // namespace

// The toolbar, bottom panel, existing menus and grid of f must be there already, as they are used
// without a check. Apart from the rule number of the delete entries, the handlers written here
// capture nothing and find the form and its state when they run.
void BindDetailEditingCommands(TFormMfat3& f)
{
    // The row tools and the block move.
    f.ToolButton_Ricerca = tool(f, "ToolButton_Ricerca", QStringLiteral("Ricerca"), QStringLiteral("Ricerca"),
                                [] { if (editable()) ImportRowsFromArchive(false, false); });
    f.ToolButton_Riga = tool(f, "ToolButton_Riga", QStringLiteral("Riga"), QStringLiteral("Inserisci riga"),
                             [] { InsertBlankDetailRow(); });
    f.ToolButton_Canc = tool(f, "ToolButton_Canc", QStringLiteral("Cancella"), QStringLiteral("Cancella riga"),
                             [] { DeleteCurrentDetailRow(); });
    f.ToolButton_Lunga = tool(f, "ToolButton_Lunga", QStringLiteral("Lunga"), QStringLiteral("Digita descrizione lunga"),
                              [] { EditRowLongDescription(false, QString()); ShowDescriptionLength(); });
    // ToggleFreeGoodsRow tests the edit permission itself, so the button needs no guard of its
    // own.
    f.ToolButton_Omg = tool(f, "ToolButton_Omg", QStringLiteral("Omg"), QStringLiteral("Segna / Togli  \" - Omaggio\""),
                            [] { ToggleFreeGoodsRow(); });
    f.ToolButton_Copia = tool(f, "ToolButton_Copia", QStringLiteral("Copia"), QStringLiteral("Copia tutte le righe su"),
                              [] { CopyRowsToListFile(false); });
    f.ToolButton_Incolla = tool(f, "ToolButton_Incolla", QStringLiteral("Incolla"), QStringLiteral("Incolla da"),
                                [] { PasteRowsFromListFile(); });
    // The block move group and the description length, on the bottom panel.
    auto* bottom = qobject_cast<QHBoxLayout*>(f.Panel_Bottoni->layout());
    f.SpinEdit_NumR = new QSpinBox;
    f.SpinEdit_NumR->setObjectName(QStringLiteral("SpinEdit_NumR"));
    // The minimum of 1 means that a block move always takes at least one row.
    f.SpinEdit_NumR->setRange(1, 99999);
    f.SpinEdit_NumR->setValue(1);
    f.SpinEdit_NumR->setToolTip(QStringLiteral("Numero di righe da spostare"));
    f.JvXPButton_su = new QPushButton(QStringLiteral("Su"));
    f.JvXPButton_giu = new QPushButton(QStringLiteral("Giù"));
    f.JvXPButton_su->setObjectName(QStringLiteral("JvXPButton_su"));
    f.JvXPButton_giu->setObjectName(QStringLiteral("JvXPButton_giu"));
    f.JvXPButton_su->setToolTip(QStringLiteral("Sposta le righe nella posizione precedente"));
    f.JvXPButton_giu->setToolTip(QStringLiteral("Sposta le righe nella posizione successiva"));
    NarrowButton(f.JvXPButton_su);
    NarrowButton(f.JvXPButton_giu);
    auto* move = new QGroupBox(QStringLiteral(" Sposta "));
    // The group becomes the parent of the spin box and both buttons through this layout, and
    // inserting the group below hands it on to the bottom panel.
    auto* moveLayout = new QHBoxLayout(move);
    moveLayout->setContentsMargins(4, 0, 4, 0);
    moveLayout->addWidget(f.SpinEdit_NumR);
    moveLayout->addWidget(f.JvXPButton_su);
    moveLayout->addWidget(f.JvXPButton_giu);
    f.Label64 = new QLabel;
    f.Label64->setObjectName(QStringLiteral("Label64"));
    f.Label64->setMinimumWidth(90);
    // This relies on the stretch being the last item. With 6 items the group goes in at 5 and the
    // label at 6, which pushes the stretch to 7 and keeps the controls on the left.
    const int at = bottom ? bottom->count() - 1 : 0;  // before the closing stretch
    if (bottom) {
        bottom->insertWidget(at, move);
        bottom->insertWidget(at + 1, f.Label64);
    }
    // The flag is the direction: false moves the block up, true moves it down.
    QObject::connect(f.JvXPButton_su, &QPushButton::clicked, &f, [] { MoveDetailRows(false); });
    QObject::connect(f.JvXPButton_giu, &QPushButton::clicked, &f, [] { MoveDetailRows(true); });

    // Menu entries that were placeholders.
    WireDetailCommand(f.Ricerca1, [] { if (editable()) ImportRowsFromArchive(false, false); });
    // The second argument alone separates the quick search from the plain one; the quick-search
    // tool button and the search key of the touch layout pass the same pair.
    WireDetailCommand(f.RicercaRapida1, [] { if (editable()) ImportRowsFromArchive(false, true); });
    WireDetailCommand(f.CreaInserisci1, [] { CreateArticleAndInsert(QString()); });
    // An entry and its twin in another menu share one handler, so a change of behaviour has to be
    // made only once.
    for (QAction* a : {f.CancellaRiga1, f.CancellaRiga2})
        WireDetailCommand(a, [] { DeleteCurrentDetailRow(); });
    // The length is shown again explicitly because the editor can leave the cursor on the same
    // cell, and then no cell change arrives to update the label.
    for (QAction* a : {f.DescrLunga1, f.DescrLunga2})
        WireDetailCommand(a, [] { EditRowLongDescription(false, QString()); ShowDescriptionLength(); });
    WireDetailCommand(f.ImportaDati1, [] { ImportRowsFromTextFileCommand(); });
    WireDetailCommand(f.IncollaDa1, [] { PasteRowsFromListFile(); });
    WireDetailCommand(f.RaggruppaArticoli1, [] { GroupDetailArticles(); });
    WireDetailCommand(f.RicercaSottoscorta1, [] { InsertUnderStockArticlesOfSupplier(); });
    WireDetailCommand(f.RicercaAltroArchivio1, [] { SearchInOtherArchive(); });
    WireDetailCommand(f.CaricaArticoli1, [] { LoadPredefinedArticles(); });
    WireDetailCommand(f.PassaVenditaDettaglio1, [] { SwitchToCounterSale(); });
    WireDetailCommand(f.ToolButton_Dettaglio, [] { SwitchToCounterSale(); });
    WireDetailCommand(f.ToolButton_Rapida, [] { if (editable()) ImportRowsFromArchive(false, true); });
    WireDetailCommand(f.ToolButton_Altro, [] { SearchInOtherArchive(); });
    WireDetailCommand(f.ToolButton_Import, [] { ImportPartyArticleList(); });
    WireDetailCommand(f.Button_CpIniz, [] { LoadPredefinedArticlesAndTypeQuantities(); });
    WireDetailCommand(f.Key_Invio, [] { CommitAndStartNewRow(); });
    WireDetailCommand(f.Key_Ricerca, [] { if (editable()) ImportRowsFromArchive(false, true); });
    WireDetailCommand(f.AggiornaCostoUltimo1, [] { UpdateArticleLastCost(); });
    WireDetailCommand(f.ProduzioneManuale1, [] { ProduceFromDocument(false); });
    WireDetailCommand(f.ProduzioneAutomatica1, [] { ProduceFromDocument(true); });
    f.Articoli1->addSeparator();
    // With the cursor on the heading or on no cell, no article is created, but the form is still
    // refreshed.
    item(f.Articoli1, QStringLiteral("Crea con Dati riga"), [] {
        if (DetailFormInstance().JvSg->currentRow() >= 1)
            CreateArticleFromRow(DetailFormInstance().JvSg->currentRow(), false);
        RefreshDetailForm(true);
    })->setShortcut(QKeySequence(Qt::Key_F10));
    // This action and the next are not stored in members of the form, so the object name is the
    // way to find them later.
    QAction* inSequence =
        item(f.Articoli1, QStringLiteral("Crea tutti in Successione"), [] { MarkRowsWithNewArticles(false, true); });
    inSequence->setObjectName(QStringLiteral("CreatuttiinSuccessione1"));
    inSequence->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    QAction* automatic =
        item(f.Articoli1, QStringLiteral("Crea tutti in Modo Automatico"), [] { MarkRowsWithNewArticles(true, true); });
    automatic->setObjectName(QStringLiteral("CreatuttiinModoAutomatico1"));
    automatic->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
    // Ticking a box changes no cell, so the markers have to be redrawn explicitly. The VAT box is
    // also read at each cell commit, where it allows the automatic rate.
    for (QCheckBox* b : {f.CheckBox_Colori, f.CheckBox_Sottosc, f.CheckBox_Iva})
        WireDetailCommand(b, [] { RefreshAllRowMarkers(); });

    // New entries of the Modifica menu, the Articoli menu and the grid's pop-up menu.
    f.Modifica1->addSeparator();
    f.Inserisciriga1 = item(f.Modifica1, QStringLiteral("Inserisci riga"), [] { InsertBlankDetailRow(); });
    // The permission is tested here although UpdateDetailEditingCommands also disables the entry,
    // because the enabled state is only as recent as the last run of that function.
    f.Inserisci2 = item(f.Modifica1, QStringLiteral("Inserisci ..."), [] { if (editable()) FillColumnFromList(); });
    f.SegnaTogliOmaggio1 = item(f.Modifica1, QStringLiteral("Segna / Togli  \" - Omaggio\""), [] { ToggleFreeGoodsRow(); });
    f.SegnaTogliOmaggio1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    f.ImportaPrecedente1 = item(f.Modifica1, QStringLiteral("Importa precedente Doc."), [] { ImportRowsFromPreviousDocument(); });
    f.ImportaPrecedente1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    f.ParametriImportaDati1 = item(f.Modifica1, QStringLiteral("Parametri Importa Dati"), [] { ShowDetailImportParameters(); });
    f.Copiasu1 = item(f.Modifica1, QStringLiteral("Copia tutte le righe su"), [] { CopyRowsToListFile(false); });
    // Only the flag differs from the entry above: true adds the rows to the list, false copies
    // them.
    f.Aggiungisu1 = item(f.Modifica1, QStringLiteral("Aggiungi tutte le righe su"), [] { CopyRowsToListFile(true); });
    QMenu* rules = f.Modifica1->addMenu(QStringLiteral("Elimina le righe ..."));
    // The order is tied to the rule numbers: the caption at index 0 belongs to rule 1, the one at
    // index 2 to rule 3. A new caption in the middle would shift the rules behind it.
    const char* const ruleCaptions[3] = {"con Codice e Quantità = 0", "senza Codice e Quantità = 0",
                                         "vuote (senza Codice e Descrizione)"};
    // i is captured by value, so each entry keeps its own rule. The captions hold accented letters
    // and are therefore decoded as UTF-8.
    for (int i = 0; i < 3; ++i)
        f.EliminaRighe[size_t(i)] = item(rules, QString::fromUtf8(ruleCaptions[i]), [i] { DeleteRowsByRule(i + 1, true); });
    f.EliminaRighe[0]->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));

    // An action does not take ownership of the menu set on it, so the form is made the parent and
    // deletes the menu.
    QMenu* predefined = new QMenu(&f);
    f.ElencoArticoliPred1->setMenu(predefined);
    // This is the same action that already has its handler, shown in a second place; its enabled
    // state and shortcut stay common to both.
    predefined->addAction(f.CaricaArticoli1);
    f.Crea1 = item(predefined, QStringLiteral("Crea Elenco"), [] { CreatePredefinedArticlesList(); });
    f.Elimina1 = item(predefined, QStringLiteral("Cancella Elenco"), [] { DeletePredefinedArticlesList(); });
    f.Crea1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    QMenu* personal = new QMenu(&f);
    f.ListaArticoliPers1->setMenu(personal);
    f.ImportaLista1 = item(personal, QStringLiteral("Importa Lista"), [] { ImportPartyArticleList(); });
    f.Crea2 = item(personal, QStringLiteral("Crea Lista"), [] { CreatePartyArticleList(); });
    f.CancellaLista1 = item(personal, QStringLiteral("Cancella Lista"), [] { DeletePartyArticleList(); });

    f.PopupMenu1->addSeparator();
    f.Inserisciriga2 = item(f.PopupMenu1, QStringLiteral("Inserisci riga"), [] { InsertBlankDetailRow(); });
    f.Inserisci3 = item(f.PopupMenu1, QStringLiteral("Inserisci ..."), [] { if (editable()) FillColumnFromList(); });
    // The pop-up menu reuses the existing delete and long-description actions instead of making
    // copies, so they need no further wiring.
    f.PopupMenu1->addAction(f.CancellaRiga2);
    f.PopupMenu1->addAction(f.DescrLunga2);
    f.Copiasu2 = item(f.PopupMenu1, QStringLiteral("Copia tutte le righe su"), [] { CopyRowsToListFile(false); });
    f.Aggiungisu2 = item(f.PopupMenu1, QStringLiteral("Aggiungi tutte le righe su"), [] { CopyRowsToListFile(true); });
    f.IncollaDa2 = item(f.PopupMenu1, QStringLiteral("Incolla da"), [] { PasteRowsFromListFile(); });

    BindDetailArticleTools(f);

    // The grid.
    auto* watcher = new GridWatcher(&f);
    f.JvSg->installEventFilter(watcher);
    f.JvSg->viewport()->installEventFilter(watcher);
    // The show test in eventFilter depends on this installation: the watched object equals the
    // watcher's parent only for the form itself.
    f.installEventFilter(watcher);
    // The column arguments are dropped because TrackGridCellSelection reads the cursor position
    // from the grid; only a change of row matters to the handler.
    QObject::connect(f.JvSg, &QTableWidget::currentCellChanged, &f,
                     [](int row, int, int previousRow, int) { gridCellChanged(row, previousRow); });
}

// Needs a finished form whose commands are already bound, since it looks up the one instance and
// uses the actions without testing them for null.
void UpdateDetailEditingCommands()
{
    TFormMfat3& f = DetailFormInstance();
    const bool on = DetailFormState.EditPermission;
    // Only entries that change the document are switched here. The commands that copy rows out to
    // a list stay available in a document that may not be edited.
    for (QAction* a : {f.Inserisci2, f.Inserisci3, f.ImportaPrecedente1, f.IncollaDa2})
        a->setEnabled(on);
    for (QAction* a : f.EliminaRighe)
        a->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{f.ToolButton_Canc, f.ToolButton_Lunga, f.ToolButton_Ricerca,
                                                      f.ToolButton_Incolla})
        w->setEnabled(on);
    // The free-goods commands are hidden, not greyed, while free-goods VAT is off. Hiding the
    // action also stops its Ctrl+O shortcut.
    f.SegnaTogliOmaggio1->setVisible(FreeGoodsVatOn);
    f.ToolButton_Omg->setVisible(FreeGoodsVatOn);
    UpdatePredefinedListCommands();
    UpdatePartyListCommands();
    // The row commands follow the used rows as well.
    CountDetailGridRows();
}

}  // namespace zel
