/*
 * Lets the user write, cost, save and post a production sheet: a header for the product made and a
 * grid of components. OpenProductionSheetForm picks a sheet, then NewSheet or OpenSheet fills the
 * window. Typed cells pass through CommitCell, and ComputeCosts derives the amounts and totals
 * from them. Saving goes through SaveSheet, or through PostMovements when stock must move; both
 * call ClaimNumber first, so a new sheet gets its number under a lock. The flags filling_,
 * changed_, editable_ and created_ steer the rest: whether handlers react, whether leaving asks,
 * and which commands show.
 */
#include "retail/production/production_sheet_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "core/calculator.h"
#include "core/clock.h"
#include "core/commit_first_delegate.h"
#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/grid_helpers.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_posting_record.h"
#include "documents/lot_dialog.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"
#include "masterdata/record_editor.h"
#include "retail/grid_column_shares.h"
#include "retail/production/production_sheet_list_form.h"
#include "retail/production/production_sheet_posting.h"
#include "retail/retail_services.h"
#include "retail/tool_buttons.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>

namespace zel {

namespace {

constexpr int kSheetPrintSlot = 46;
constexpr int kNavy = 0x800000;  // Windows colour values (BGR)
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;
// Stands for "no date" in the date editors. It is day 0 of the stored day numbers, so an empty
// date and a stored 0 mean the same thing.
const QDate kNoDate(1899, 12, 30);

// Fractions of the grid's width; the description takes the rest.
constexpr std::array<double, kSheetColumnCount> kWidthShares{0.04, 0.10, 0, 0.04, 0.07, 0.08, 0.08,
                                                             0.20, 0.12, 0.12, 0.12, 0.12, 0.12};

bool isRightAligned(int column)
{
    return column == kSheetQuantityColumn || column == kSheetCostColumn || column == kSheetAmountColumn;
}

QString categoryCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// Must give exactly kSheetColumnCount titles, since PrepareGrid reads them by index: nine fixed
// ones, then one for each of the four category kinds, 13 in all. A column added to the grid needs
// its title here.
QStringList columnTitles()
{
    QStringList titles{QStringLiteral("N."),      QStringLiteral("Codice Art."), QStringLiteral("Descrizione"),
                       QStringLiteral("UM"),      QStringLiteral("Q.tà"),        QStringLiteral("Costo"),
                       QStringLiteral("Importo"), QStringLiteral("Fornitori"),   QStringLiteral("Lotto")};
    for (int kind : kSheetCategoryKinds)
        titles << categoryCaption(kind);
    return titles;
}

RecArchivio* articles()
{
    return ArticlesArchive.get();
}

// Gives an empty text for a null article or an archive that is not loaded, so callers can fill
// fields without testing first.
QString roleText(const ELEM* article, int role)
{
    return article && articles() ? GetElementPredefinedValueTrim(articles(), article, role) : QString();
}

// A search hands back its result as marks on the archive's elements; this takes the first one
// marked. Null means nothing is marked, and callers then fall back on the archive's current
// element or give up.
ELEM* firstSelected()
{
    if (!articles())
        return nullptr;
    for (ELEM& element : articles()->Elements)
        if (element.ValidoSel)
            return &element;
    return nullptr;
}

// Has to run before each search whose result is read with firstSelected, or a mark left by an
// earlier search would be taken for the new choice.
void clearSelection()
{
    if (articles())
        for (ELEM& element : articles()->Elements)
            element.ValidoSel = false;
}

// Invalid dates and dates up to kNoDate all become 0, the stored form of "none"; 31 December 1899
// is the first date that counts.
double dateValue(const QDate& date)
{
    return date.isValid() && date > kNoDate ? QDateToDateValue(date) : 0;
}

}  // namespace

// Returns a reference to the stored flag itself, so assigning to the call's result changes the
// setting. OpenProductionSheetForm relies on this when the window closes.
bool& ProductionSheetQuickSearch()
{
    return PersonalisationFlag(kSheetQuickSearchLine);
}

TFormSchPro::TFormSchPro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSchPro"));
    setWindowTitle(QStringLiteral("Schede di Produzione"));
    BuildControls();
    PrepareGrid(kSheetGridRows);
    resize(1200, 720);
}

// Builds the widgets and wires the signals once, before any sheet is loaded. The grid must exist
// before edited_ is bound to it and before the constructor calls PrepareGrid.
void TFormSchPro::BuildControls()
{
    ToolBar1 = MakeTextToolBar<TFormSchPro>(this, {
        {ToolButtonCrea, QStringLiteral("Crea"), QStringLiteral("Crea il lotto di produzione"),
         &TFormSchPro::CreaClick},
        {ToolButtonSalva, QStringLiteral("Salva"), QStringLiteral("Salva la scheda"), &TFormSchPro::SalvaClick},
        {ToolButtonSospendi, QStringLiteral("Sospendi"), QStringLiteral("Salva la scheda senza creare il lotto"),
         &TFormSchPro::SospendiClick},
        {ToolButtonSblocca, QStringLiteral("Sblocca"), QStringLiteral("Consente di modificare la scheda"),
         &TFormSchPro::SbloccaClick},
        {ToolButtonEsci, QStringLiteral("Esci"), QStringLiteral("Esce"), &TFormSchPro::EsciClick},
        {ToolButtonRicerca, QStringLiteral("Ricerca"), QStringLiteral("Ricerca articolo"), &TFormSchPro::RicercaClick},
        {ToolButtonRapida, QStringLiteral("Rapida"), QStringLiteral("Ricerca Rapida"), &TFormSchPro::RapidaClick},
        {ToolButtonCancella, QStringLiteral("Cancella"), QStringLiteral("Cancella riga"), &TFormSchPro::CancellaClick},
        {ToolButtonAzzera, QStringLiteral("Azzera"), QStringLiteral("Azzera tutte le righe"),
         &TFormSchPro::AzzeraClick},
        {ToolButtonCalcolatrice, QStringLiteral("Calcolatrice"), QStringLiteral("Calcolatrice"),
         &TFormSchPro::CalcolatriceClick},
        {ToolButtonGrafico, QStringLiteral("Grafico"), QStringLiteral("Esplosione distinta base"),
         &TFormSchPro::GraficoClick},
        {ToolButtonStampa, QStringLiteral("Stampa"), QStringLiteral("Stampa la scheda"), &TFormSchPro::StampaClick},
        {ToolButtonCopia, QStringLiteral("Copia"), QStringLiteral("Copia la scheda"), &TFormSchPro::CopiaClick},
        {ToolButtonIncolla, QStringLiteral("Incolla"), QStringLiteral("Incolla le righe di una scheda copiata"),
         &TFormSchPro::IncollaClick}
    });

    auto* header = new QGridLayout;
    LabelCodice = new QLabel(QStringLiteral("Codice"), this);
    EditCodice = new QLineEdit(this);
    EditCodice->setReadOnly(true);
    LabelLotto = new QLabel(QStringLiteral("Lotto di produzione"), this);
    EditLotto = new QLineEdit(this);
    ButtonLotto = new QPushButton(QStringLiteral("..."), this);
    ButtonLotto->setToolTip(QStringLiteral("Consente di generare il codice relativo al lotto di produzione"));
    LabelDescrizione = new QLabel(QStringLiteral("Descrizione articolo"), this);
    EditDescrizione = new QLineEdit(this);
    LabelDataProduzione = new QLabel(QStringLiteral("Data di produzione"), this);
    DateProduzione = new QDateEdit(this);
    DateProduzione->setCalendarPopup(true);
    DateProduzione->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    LabelDataScadenza = new QLabel(QStringLiteral("Data di scadenza"), this);
    DateScadenza = new QDateEdit(this);
    DateScadenza->setCalendarPopup(true);
    DateScadenza->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The editor shows its special text whenever the date equals the minimum. With kNoDate as the
    // minimum and a space as the text, a sheet without an expiry date appears blank.
    DateScadenza->setMinimumDate(kNoDate);
    DateScadenza->setSpecialValueText(QStringLiteral(" "));
    ButtonScadenza = new QPushButton(QStringLiteral("..."), this);
    ButtonScadenza->setToolTip(QStringLiteral("Consente il calcolo della data di scadenza"));
    LabelQuantita = new QLabel(QStringLiteral("Q.tà prodotta"), this);
    EditQuantita = new QLineEdit(this);
    EditQuantita->setAlignment(Qt::AlignRight);
    // The filter catches Enter in this field, so that the key formats the quantity and recomputes
    // the costs instead of going on to the dialog.
    EditQuantita->installEventFilter(this);
    for (QPushButton* b : {ButtonLotto, ButtonScadenza}) {
        // In a dialog a push button is auto-default and Enter would press it; switched off so that
        // Enter in a header field opens no lot or date tool.
        b->setAutoDefault(false);
        b->setMaximumWidth(40);
    }
    connect(ButtonLotto, &QPushButton::clicked, this, &TFormSchPro::LottoClick);
    connect(ButtonScadenza, &QPushButton::clicked, this, &TFormSchPro::ScadenzaClick);
    // textEdited comes only from typing, not from setText. Filling the header by code therefore
    // leaves changed_ alone, and commands that set a text themselves must raise the flag on their
    // own.
    connect(EditQuantita, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    connect(EditQuantita, &QLineEdit::editingFinished, this, &TFormSchPro::QuantitaExit);
    for (QLineEdit* e : {EditLotto, EditDescrizione})
        connect(e, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    // Unlike textEdited, this signal also comes when the code sets a date. The filling_ test keeps
    // loading a sheet from marking it as changed.
    for (QDateEdit* d : {DateProduzione, DateScadenza})
        connect(d, &QDateEdit::userDateChanged, this, [this] {
            if (!filling_)
                changed_ = true;
        });
    header->addWidget(LabelCodice, 0, 0);
    header->addWidget(EditCodice, 0, 1);
    header->addWidget(LabelLotto, 0, 2);
    header->addWidget(EditLotto, 0, 3);
    header->addWidget(ButtonLotto, 0, 4);
    header->addWidget(LabelDescrizione, 1, 0);
    header->addWidget(EditDescrizione, 1, 1, 1, 4);
    header->addWidget(LabelDataProduzione, 0, 5);
    header->addWidget(DateProduzione, 0, 6);
    header->addWidget(LabelDataScadenza, 1, 5);
    header->addWidget(DateScadenza, 1, 6);
    header->addWidget(ButtonScadenza, 1, 7);
    header->addWidget(LabelQuantita, 0, 8);
    header->addWidget(EditQuantita, 0, 9);
    LabelCostoTotale = new QLabel(this);
    LabelCostoUnitario = new QLabel(this);
    header->addWidget(new QLabel(QStringLiteral("Costo Totale"), this), 1, 8);
    header->addWidget(LabelCostoTotale, 1, 9);
    header->addWidget(new QLabel(QStringLiteral("Costo Unitario"), this), 2, 8);
    header->addWidget(LabelCostoUnitario, 2, 9);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    StringGrid1 = new QTableWidget(kSheetGridRows, kSheetColumnCount, this);
    edited_ = RememberedCell(StringGrid1);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridFixedCells(StringGrid1, 1, 1);
    // The delegate paints through StyleCell and hands its keys to GridKeyEnter, so a key pressed
    // in an open cell editor moves the cursor by the same rules as one caught by eventFilter on
    // the grid.
    StringGrid1->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) { StyleCell(option, index); },
        [this](int key) { GridKeyEnter(key); }, this));
    StringGrid1->installEventFilter(this);
    ApplyGridStyle(StringGrid1);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { CurrentCellChanged(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { RefreshRowInfo(); });
    // Searches only for a component row that has no code yet; a double click on a filled row does
    // nothing, so an article is not replaced by accident. The quick search is preferred where its
    // button is shown.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row < 1 || !editable_ || IsNotBlank(Cell(row, kSheetCodeColumn)))
            return;
        if (ToolShown(ToolButtonRapida))
            RapidaClick();
        else
            RicercaClick();
    });

    TabSheetInfo = new QWidget;
    ButtonVisualizzaArticolo = new QPushButton(QStringLiteral("Visualizza Articolo"), TabSheetInfo);
    ButtonVisualizzaArticolo->setAutoDefault(false);
    connect(ButtonVisualizzaArticolo, &QPushButton::clicked, this, &TFormSchPro::VisualizzaArticoloClick);
    LabelFornitori = new QLabel(TabSheetInfo);
    LabelFornitori->setWordWrap(true);
    LabelEsistente = new QLabel(TabSheetInfo);
    auto* info = new QVBoxLayout(TabSheetInfo);
    info->addWidget(LabelFornitori);
    info->addWidget(LabelEsistente);
    info->addWidget(ButtonVisualizzaArticolo);
    info->addStretch(1);
    TabSheetParametri = new QWidget;
    CheckBoxRapida = new QCheckBox(QStringLiteral("Utilizzare la ricerca \"Rapida\" per ricercare l’articolo da produrre"),
                                   TabSheetParametri);
    CheckBoxCreaArticolo = new QCheckBox(QStringLiteral("Creare il nuovo articolo con il nuovo lotto di produzione"),
                                         TabSheetParametri);
    CheckBoxMovimenta = new QCheckBox(
        QStringLiteral("Caricare il nuovo articolo e scaricare la materia prima dal Magazzino"), TabSheetParametri);
    CheckBoxRapida->setChecked(ProductionSheetQuickSearch());
    CheckBoxCreaArticolo->setChecked(true);
    CheckBoxMovimenta->setChecked(true);
    auto* parameters = new QVBoxLayout(TabSheetParametri);
    for (QCheckBox* c : {CheckBoxRapida, CheckBoxCreaArticolo, CheckBoxMovimenta})
        parameters->addWidget(c);
    parameters->addStretch(1);
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(TabSheetInfo, QStringLiteral("Info"));
    PageControl1->addTab(TabSheetParametri, QStringLiteral("Parametri"));
    PageControl1->setMaximumHeight(150);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addLayout(header);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(PageControl1);
}

// A button placed in a toolbar is shown or hidden through its action, because the toolbar manages
// the widget's own visibility. A button without the property is switched directly.
void TFormSchPro::SetToolShown(QToolButton* button, bool shown)
{
    if (auto* action = qobject_cast<QAction*>(button->property("toolAction").value<QObject*>()))
        action->setVisible(shown);
    else
        button->setVisible(shown);
}

// Reads the state SetToolShown sets. The fallback uses isHidden because isVisible is also false
// for a button whose window is not on screen yet.
bool TFormSchPro::ToolShown(const QToolButton* button)
{
    if (auto* action = qobject_cast<QAction*>(button->property("toolAction").value<QObject*>()))
        return action->isVisible();
    return !button->isHidden();
}

// Empties the whole grid and rebuilds the title row and the row numbers, which clearContents wipes
// too. The row count is held within 101..9999, title row included: asking for 20 rows gives 101,
// that is 100 component rows. The earlier filling_ value is restored, not cleared, so a caller in
// the middle of its own fill stays protected.
void TFormSchPro::PrepareGrid(int rows)
{
    const bool was = filling_;
    filling_ = true;
    StringGrid1->clearContents();
    StringGrid1->setRowCount(std::clamp(rows, kSheetGridRows, kSheetMaxGridRows));
    const QStringList titles = columnTitles();
    for (int c = 0; c < kSheetColumnCount; ++c)
        SetGridCellText(StringGrid1, 0, c, titles.at(c));
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        SetGridCellText(StringGrid1, r, 0, QString::number(r));
    filling_ = was;
}

// Called for each cell painted. The title row keeps its own look, and the number column gets no
// colours from here. The background depends on the current row, which is why CurrentCellChanged
// repaints the whole viewport.
void TFormSchPro::StyleCell(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (index.row() == 0)
        return;
    if (isRightAligned(index.column()))
        option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
    if (index.column() == kSheetNumberColumn)
        return;
    int text = 0;  // black
    switch (index.column()) {
    case kSheetCodeColumn:
    case kSheetDescriptionColumn: text = kNavy; break;
    case kSheetQuantityColumn: text = kMaroon; break;
    case kSheetLotColumn: text = kRed; break;
    default: break;
    }
    option->palette.setColor(QPalette::Text, ColourFromWindowsValue(text));
    int colour = CommonGridCellColour(index.row(), index.column(), StringGrid1->currentRow(), -1, -1);
    // Shades the quantity column a little against the rest of its row, after the row's own colour
    // has been worked out, so the current-row highlight still shows through.
    if (index.column() == kSheetQuantityColumn)
        colour = ShiftColourBrightness(colour, -6);
    option->backgroundBrush = ColourFromWindowsValue(colour);
}

// The fixed shares sum to 1.21 of the grid's width before the description gets anything, so the
// description cannot live on what remains and is given 220 instead.
void TFormSchPro::SetColumnWidths()
{
    // The shares add up beyond the width: the description keeps room and the grid scrolls.
    SetGridColumnShares(StringGrid1, kWidthShares, kSheetDescriptionColumn, 220);
}

// The placement is restored first because the column widths are worked out from the window's size,
// and they are set again once the dialog has handled the event. The current cell is remembered so
// that the first commit has a text to compare with.
void TFormSchPro::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    ApplyWindowColours(this);
    RememberCurrentCell();
    QDialog::showEvent(event);
    SetColumnWidths();
}

void TFormSchPro::closeEvent(QCloseEvent* event)
{
    // Closing the window leaves as "Esci" does (QDialog turns it into reject()).
    QDialog::closeEvent(event);
}

// Esc and the window's close button arrive here with closing_ false and are sent to EsciClick,
// which may ask first. EsciClick then sets closing_ and calls reject again, and that second pass
// really closes. Without the flag the two would call each other endlessly.
void TFormSchPro::reject()
{
    if (!closing_) {
        EsciClick();
        return;
    }
    QDialog::reject();
}

// Both accept and reject end here, so the placement is saved on every way out. Resetting closing_
// makes the question of EsciClick work again if the same window is shown once more.
void TFormSchPro::done(int result)
{
    placement_.Save(this);
    closing_ = false;
    QDialog::done(result);
}

void TFormSchPro::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

// --- Cells -----------------------------------------------------------------------------------------------------

QString TFormSchPro::Cell(int row, int column) const
{
    return GridCellText(StringGrid1, row, column);
}

// Writes a cell on behalf of the code, with filling_ raised so that the handlers do not take it
// for the user's work. The flag goes back to its earlier value, so calls can be nested.
void TFormSchPro::SetCell(int row, int column, const QString& text)
{
    const bool was = filling_;
    filling_ = true;
    SetGridCellText(StringGrid1, row, column, text);
    filling_ = was;
}

// Looks from the bottom up, so blank rows between components are counted in: with components in
// rows 1 and 4 the result is 4. A row holding only a quantity or a cost does not count. Zero means
// the sheet has no components, and loops from 1 to the result then do nothing.
int TFormSchPro::LastUsedRow() const
{
    for (int row = StringGrid1->rowCount() - 1; row >= 1; --row)
        if (IsNotBlank(Cell(row, kSheetCodeColumn)) || IsNotBlank(Cell(row, kSheetDescriptionColumn)))
            return row;
    return 0;
}

void TFormSchPro::RememberCurrentCell()
{
    edited_.Remember();
}

// The one gate from typed text to CommitCell. Commands that read the grid call it first, because
// the cell under the cursor has not been left yet and its text would otherwise go in unformatted
// and uncosted. On a locked sheet it does nothing.
void TFormSchPro::CommitRememberedCell()
{
    if (editable_)
        edited_.CommitIfChanged([this](int row, int column) { CommitCell(row, column); });
}

// The cell being left must be committed before the new one is remembered; the other way round, the
// edit in the old cell would be lost sight of. Moves that happen during a fill are ignored.
void TFormSchPro::CurrentCellChanged()
{
    if (filling_)
        return;
    CommitRememberedCell();
    RememberCurrentCell();
    StringGrid1->viewport()->update();
}

// Turns what was typed into the column's proper form, then lets it take effect: a code may bring
// in a whole article, a number triggers the costs. The cleaned text is written back even where the
// column has no rule of its own.
void TFormSchPro::CommitCell(int row, int column)
{
    const QString text = LeftCellText(StringGrid1, row, column, PlusCopy::Trimmed);
    SetCell(row, column, text);
    changed_ = true;
    switch (column) {
    case kSheetCodeColumn: {
        const QString code = UpperCaseText(text);
        SetCell(row, column, code);
        // An exact code is placed at once. Otherwise the archive is searched for the text, and the
        // first marked article is taken. When nothing is found or chosen the typed code stays in
        // the cell and the other columns are left alone.
        if (ToolButtonRicerca->isEnabled() && IsNotBlank(code) && articles()) {
            ELEM* article = FindArticleByCode(code);
            if (!article) {
                clearSelection();
                if (SearchArchiveForText(articles(), code, true, true))
                    article = firstSelected();
            }
            if (article)
                PlaceArticle(row, article);
        }
        break;
    }
    case kSheetUnitColumn: SetCell(row, column, UpperCaseText(text.trimmed())); break;
    case kSheetQuantityColumn: SetCell(row, column, ReformatNumberOrWarn(text, QuantityFormatCode)); break;
    case kSheetCostColumn: SetCell(row, column, ReformatNumberOrWarn(text, PurchaseCostFormatCode)); break;
    case kSheetAmountColumn: SetCell(row, column, ReformatNumberOrWarn(text, AmountFormatCode)); break;
    default: break;
    }
    // The test spans quantity, cost and amount, which are neighbouring columns 4 to 6. A typed
    // amount in a used row does not last, because ComputeCosts writes quantity times cost over it.
    if (column >= kSheetQuantityColumn && column <= kSheetAmountColumn)
        ComputeCosts();
}

// Commits the cell, then moves on. Enter follows the order of data entry: code, unit, quantity,
// then the code of the next row; from any other column it also goes to the next row's code. Tab
// goes one column right and stops at the last one.
void TFormSchPro::GridKeyEnter(int key)
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    CommitRememberedCell();
    // A search opened by the commit may have moved the cursor itself.
    if (row < 1 || column < 1 || row != StringGrid1->currentRow() || column != StringGrid1->currentColumn())
        return;
    if (key == Qt::Key_Tab) {
        if (column + 1 < kSheetColumnCount)
            StringGrid1->setCurrentCell(row, column + 1);
        return;
    }
    if (column == kSheetCodeColumn)
        StringGrid1->setCurrentCell(row, kSheetUnitColumn);
    else if (column == kSheetUnitColumn)
        StringGrid1->setCurrentCell(row, kSheetQuantityColumn);
    else if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, kSheetCodeColumn);
}

// The grid and the quantity field swallow Enter after acting on it. Returning true keeps the key
// from reaching the dialog.
bool TFormSchPro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == StringGrid1 && enter) {
            GridKeyEnter(key->key());
            return true;
        }
        if (watched == EditQuantita && enter) {
            QuantitaExit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Fills a row from an article, for a typed code as well as for both searches. A null article or
// the title row is ignored, so callers may pass on the result of a search untested.
void TFormSchPro::PlaceArticle(int row, ELEM* article)
{
    if (!article || row < 1)
        return;
    const QString code = roleText(article, FieldRole::ArticleCode);
    SetCell(row, kSheetCodeColumn, code);
    SetCell(row, kSheetDescriptionColumn, roleText(article, FieldRole::ArticleDescription));
    SetCell(row, kSheetUnitColumn, UpperCaseText(roleText(article, FieldRole::ArticleUnit)));
    // A quantity already in the row is kept, so changing the article does not lose it. An empty
    // one takes the article's default, and 1 stands in when that default is blank or reads as
    // zero: "0" gives 1, "6" gives 6.
    if (IsBlank(Cell(row, kSheetQuantityColumn))) {
        const QString preset = roleText(article, FieldRole::ArticleDefaultQuantity);
        const double quantity = IsBlank(preset) ? 1 : ParseNumberOrZero(preset, QuantityFormatCode);
        SetCell(row, kSheetQuantityColumn, FormatNumber(QuantityFormatCode, false, IsZero(quantity) ? 1 : quantity));
    }
    SetCell(row, kSheetCostColumn,
            ReformatNumberText(roleText(article, FieldRole::ArticleLastCost), PurchaseCostFormatCode, false));
    SetCell(row, kSheetSuppliersColumn, roleText(article, FieldRole::ArticleSuppliers));
    SetCell(row, kSheetLotColumn, roleText(article, FieldRole::ArticleProductionLot));
    // The order matters: role i is written under the title made from kSheetCategoryKinds[i], in
    // columns 9 to 12. Change both lists together.
    const int roles[4] = {FieldRole::ArticleMerchandiseCategory, FieldRole::ArticleCategoryA,
                          FieldRole::ArticleCategoryB, FieldRole::ArticleCategoryC};
    for (int i = 0; i < 4; ++i)
        SetCell(row, kSheetFirstCategoryColumn + i, roleText(article, roles[i]));
    changed_ = true;
    ComputeCosts();
    if (IsBlank(code))
        ShowWarning(QStringLiteral("Articolo senza codice. Non verranno effettuate le movimentazioni di magazzino per "
                                   "questo articolo."));
    // The row was just rewritten by the code, so the remembered text is taken anew; otherwise the
    // next commit would compare against the text from before the article was placed.
    edited_.RetakeText(row);
    StringGrid1->setFocus();
    RefreshRowInfo();
}

// --- Sheet --------------------------------------------------------------------------------------------------------

ELEM* TFormSchPro::FindProduct() const
{
    return IsNotBlank(productKey_) && articles() ? FindArticle(productKey_, 1) : nullptr;
}

// Turns the editor's kNoDate into an invalid date, so callers can test isValid instead of knowing
// the marker.
QDate TFormSchPro::ExpiryDate() const
{
    return DateScadenza->date() > kNoDate ? DateScadenza->date() : QDate();
}

// Resets every piece of the window's state for a sheet not yet on disk. The empty fileName_ is
// what later makes ClaimNumber check the number, since another station may have taken it by the
// time of saving.
void TFormSchPro::NewSheet(int number, int year, ELEM* product)
{
    number_ = number;
    year_ = year;
    fileName_.clear();
    editable_ = true;
    created_ = false;
    product_ = product;
    productKey_ = roleText(product, FieldRole::ArticleCode);
    filling_ = true;
    PrepareGrid(kSheetGridRows);
    const QDate today = CurrentDate();
    DateProduzione->setDate(today);
    DateScadenza->setDate(today);
    // The field shows the code without its variant suffix, while productKey_ keeps the full one,
    // which FindProduct needs to get back to the very article chosen.
    EditCodice->setText(StripProductionVariantSuffix(productKey_));
    // The lot code is built from a date held in a program-wide variable. It is set to today just
    // for the call and put back straight after, so that other users of it notice nothing.
    const double savedReference = LotReferenceDate;
    LotReferenceDate = QDateToDateValue(today);
    EditLotto->setText(BuildLotCodeFromDate(QString()));
    LotReferenceDate = savedReference;
    EditDescrizione->setText(roleText(product, FieldRole::ArticleDescription));
    EditQuantita->clear();
    filling_ = false;
    setWindowTitle(QStringLiteral("Schede di Produzione N. ") + PadLeftZeros(QString::number(number), 4));
    SetToolShown(ToolButtonGrafico, product_ && HasBillOfMaterials(product_->CodiceInt));
    ComputeCosts();
    // Cleared after ComputeCosts and the filling, so an untouched new sheet can be left without a
    // question.
    changed_ = false;
    UpdateEnabling();
    RefreshRowInfo();
    PageControl1->setCurrentWidget(TabSheetInfo);
}

// Opens a listed sheet locked; "Sblocca" is needed before anything can be edited. The product is
// looked up again by its stored key and may be null if it has left the archive, in which case the
// bill of materials button is hidden. The result tells whether the file could be read.
bool TFormSchPro::OpenSheet(int number, int year, const QString& fileName)
{
    number_ = number;
    year_ = year;
    fileName_ = fileName;
    editable_ = false;
    ProductionSheetData sheet;
    bool numericError = false;
    const QString path = ProductionSheetPath(fileName);
    const bool read = ReadProductionSheetFile(path, true, sheet, numericError);
    // A file that cannot be read was traced: its sheet shows empty.
    ShowSheet(sheet, true);
    productKey_ = sheet.productKey;
    product_ = FindProduct();
    setWindowTitle(QStringLiteral("Schede di Produzione N. ") + PadLeftZeros(QString::number(number), 4));
    SetToolShown(ToolButtonGrafico, product_ && HasBillOfMaterials(product_->CodiceInt));
    changed_ = false;
    UpdateEnabling();
    RefreshRowInfo();
    PageControl1->setCurrentWidget(TabSheetInfo);
    if (numericError)
        ReportNumericError(true, path);
    return read;
}

// With the header it loads a whole sheet; without it, as when pasting a copy, it replaces the rows
// and keeps the header, the costs and the created state.
void TFormSchPro::ShowSheet(const ProductionSheetData& sheet, bool withHeader)
{
    filling_ = true;
    if (withHeader) {
        PrepareGrid(sheet.gridRows);
        EditCodice->setText(sheet.code);
        EditLotto->setText(sheet.lot);
        EditDescrizione->setText(sheet.description);
        DateProduzione->setDate(sheet.productionDate > 0 ? DateValueToQDate(sheet.productionDate) : CurrentDate());
        DateScadenza->setDate(sheet.expiryDate > 0 ? DateValueToQDate(sheet.expiryDate) : kNoDate);
        EditQuantita->setText(sheet.quantityText);
        created_ = sheet.created;
        totalCost_ = sheet.totalCost;
        unitCost_ = sheet.unitCost;
    } else {
        PrepareGrid(sheet.gridRows);
    }
    int row = 0;
    for (const SheetRow& cells : sheet.rows) {
        // The row number is raised before use, so the first stored row lands in grid row 1, below
        // the titles. Rows that do not fit the grid are dropped: 101 grid rows take 100 of them.
        if (++row >= StringGrid1->rowCount())
            break;
        // Stored cell c belongs to grid column c + 1, because column 0 holds the row number and is
        // not stored. SheetData applies the same shift in reverse.
        for (int c = 0; c < kSheetStoredColumns; ++c)
            SetGridCellText(StringGrid1, row, c + 1, cells[size_t(c)]);
    }
    filling_ = false;
    // A listed sheet shows its stored costs until something changes.
    ShowCosts();
}

// Collects the window into the form that is written and posted. Blank rows above the last used one
// are kept, so each component returns to its own place when the sheet is opened again. Costs are
// taken as last computed, so run ComputeCosts first if the grid may have changed.
ProductionSheetData TFormSchPro::SheetData() const
{
    ProductionSheetData sheet;
    sheet.productKey = productKey_;
    sheet.code = EditCodice->text();
    sheet.lot = EditLotto->text();
    sheet.description = EditDescrizione->text();
    sheet.productionDate = dateValue(DateProduzione->date());
    sheet.expiryDate = dateValue(DateScadenza->date());
    sheet.created = created_;
    sheet.totalCost = totalCost_;
    sheet.unitCost = unitCost_;
    sheet.quantityText = EditQuantita->text();
    const int last = LastUsedRow();
    for (int row = 1; row <= last; ++row) {
        SheetRow cells;
        for (int c = 0; c < kSheetStoredColumns; ++c)
            cells[size_t(c)] = Cell(row, c + 1);
        sheet.rows.push_back(cells);
    }
    sheet.gridRows = StringGrid1->rowCount();
    return sheet;
}

// Text that does not read as a number counts as 0, which stops "Crea" and keeps a bad text out of
// the unit cost. Pass a flag to tell an error from a real zero.
double TFormSchPro::QuantityProduced(bool* failed) const
{
    bool error = false;
    const double quantity = ParseNumberFlag(EditQuantita->text(), QuantityFormatCode, error);
    if (failed)
        *failed = error;
    return error ? 0 : quantity;
}

void TFormSchPro::ShowCosts()
{
    LabelCostoTotale->setText(FormatNumber(DocumentTotalsFormatCode, false, totalCost_));
    LabelCostoUnitario->setText(FormatNumber(DocumentTotalsFormatCode, false, unitCost_));
}

// Rewrites the amount of each row from its quantity and cost, so 3 at 2.50 gives 7.50, and adds
// them up. The amount column is therefore a result, not an input. The total must be set before the
// unit cost, which is worked out from the rounded total and the quantity produced.
void TFormSchPro::ComputeCosts()
{
    const bool was = filling_;
    filling_ = true;
    double total = 0;
    const int last = LastUsedRow();
    for (int row = 1; row <= last; ++row) {
        bool ignored = false;
        const double quantity = ParseNumberFlag(Cell(row, kSheetQuantityColumn), QuantityFormatCode, ignored);
        const double cost = ParseNumberFlag(Cell(row, kSheetCostColumn), PurchaseCostFormatCode, ignored);
        double amount = quantity * cost;
        SetGridCellText(StringGrid1, row, kSheetAmountColumn, RoundAndFormatNumber(amount, AmountFormatCode, false));
        total += amount;
    }
    filling_ = was;
    totalCost_ = RoundByFormatCode(DocumentTotalsFormatCode, false, total);
    unitCost_ = RoundByFormatCode(DocumentTotalsFormatCode, false, DivideOrZero(QuantityProduced(), totalCost_));
    ShowCosts();
}

// Shows what the two flags allow. A new sheet offers "Crea" and "Sospendi"; a suspended one opened
// from the list offers "Sblocca", with "Crea" visible but disabled; one already created offers
// "Sblocca" and then "Salva". Call it after any change of editable_ or created_.
void TFormSchPro::UpdateEnabling()
{
    // A double click searches an article: it does not open the cell.
    StringGrid1->setEditTriggers(editable_ ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
    for (QWidget* w : std::initializer_list<QWidget*>{EditLotto, EditDescrizione, DateProduzione, DateScadenza,
                                                      EditQuantita, LabelLotto, LabelDescrizione, LabelDataProduzione,
                                                      LabelDataScadenza, LabelQuantita, ButtonLotto, ButtonScadenza,
                                                      ToolButtonIncolla, ToolButtonRicerca, ToolButtonRapida,
                                                      ToolButtonCancella, ToolButtonAzzera, ToolButtonCalcolatrice})
        w->setEnabled(editable_);
    SetToolShown(ToolButtonCrea, !created_);
    CheckBoxCreaArticolo->setVisible(!created_);
    CheckBoxMovimenta->setVisible(!created_);
    SetToolShown(ToolButtonSalva, created_ && editable_);
    SetToolShown(ToolButtonSospendi, !created_ && editable_);
    SetToolShown(ToolButtonSblocca, !editable_);
    // The quick search exists only where the archive marks articles for it.
    SetToolShown(ToolButtonRapida, articles() && articles()->DAT.GestRicercaRapidaOk);
    // "Crea" of a listed sheet waits for "Sblocca".
    ToolButtonCrea->setEnabled(editable_);
}

// Refreshes the panel below the grid for the current row, or for row 1 when the cursor is nowhere
// or on the titles. It also makes the article found the archive's current element. Printing and
// copying stay disabled until at least one row is used.
void TFormSchPro::RefreshRowInfo()
{
    const int row = std::max(StringGrid1->currentRow(), 1);
    const QString code = Cell(row, kSheetCodeColumn);
    ELEM* article = articles() && IsNotBlank(code) ? FindArticle(code, 1) : nullptr;
    if (article)
        articles()->PElemtr = article;
    ButtonVisualizzaArticolo->setVisible(article != nullptr);
    ToolButtonGrafico->setEnabled(article != nullptr);
    const QString suppliers = roleText(article, FieldRole::ArticleSuppliers);
    LabelFornitori->setText(IsBlank(suppliers) ? QString() : QStringLiteral("Fornitori: ") + suppliers);
    const QString quantity = roleText(article, FieldRole::ArticleCurrentQuantity);
    LabelEsistente->setText(IsBlank(quantity) ? QString() : QStringLiteral("Quantità esistente ") + quantity);
    const bool used = LastUsedRow() > 0;
    ToolButtonStampa->setEnabled(used);
    ToolButtonCopia->setEnabled(used);
}

// The name is built from header fields, so editing the date, code, lot or description changes it
// and the sheet then moves to another file. Call it only after ClaimNumber, which may change the
// number.
QString TFormSchPro::CurrentFileName() const
{
    return ProductionSheetFileName(number_, DateProduzione->date(), EditCodice->text(), EditLotto->text(),
                                   EditDescrizione->text(), year_);
}

// A sheet that already has a file keeps its number and takes no lock. For a new one the lock is
// left held on return, and the caller must close it only when the number can be seen by other
// stations. If 12 was wanted but is taken and the highest is 15, the sheet becomes 16 and
// claimedFrom_ keeps 12 for the message. False means no lock, and nothing may be written.
bool TFormSchPro::ClaimNumber(SharedFile& lock)
{
    if (IsNotBlank(fileName_))
        return true;
    if (!LockProductionSheetNumbers(lock, year_))
        return false;
    const int free = FreeProductionSheetNumber(year_, number_);
    if (free != number_) {
        claimedFrom_ = number_;
        number_ = free;
        setWindowTitle(QStringLiteral("Schede di Produzione N. ") + PadLeftZeros(QString::number(number_), 4));
    }
    return true;
}

void TFormSchPro::ReportClaimedNumber()
{
    // Told once the number lock is let go: the other stations do not wait on the answer.
    if (claimedFrom_ == 0)
        return;
    ShowInfo(QStringLiteral("Il N. ") + PadLeftZeros(QString::number(claimedFrom_), 4)
             + QStringLiteral(" è stato utilizzato da un'altra Scheda di Produzione: la scheda prende il N. ")
             + PadLeftZeros(QString::number(number_), 4));
    claimedFrom_ = 0;
}

// Writes the sheet under its current name, replacing the file it came from. fileName_ and changed_
// move on only after a successful write. A failed first save thus leaves fileName_ empty, and the
// next attempt claims a number again.
bool TFormSchPro::SaveSheet()
{
    CommitRememberedCell();
    // A new sheet's number is looked for and its file written under the number lock.
    SharedFile numbers(SharedFile::LockOn::Companion);
    if (!ClaimNumber(numbers))
        return false;
    const QString name = CurrentFileName();
    // The new file first: the old one goes only once the sheet is safe under its new name.
    const bool saved = SaveProductionSheetFile(ProductionSheetLines(SheetData()), name, fileName_);
    // Released before any message is shown, since a dialog left open here would keep other
    // stations waiting for a number.
    numbers.Close();
    TakeIOResult();
    ReportClaimedNumber();
    if (!saved) {
        ShowError(QStringLiteral("La Scheda di Produzione N. ") + PadLeftZeros(QString::number(number_), 4)
                  + QStringLiteral(" non è stata salvata: impossibile scrivere il file ") + ProductionSheetPath(name));
        return false;
    }
    fileName_ = name;
    changed_ = false;
    return true;
}

// --- Commands ---------------------------------------------------------------------------------------------------

bool TFormSchPro::PrepareLotArticle(ProductionSheetPostingRequest& q)
{
    RecArchivio* a = articles();
    if (!a)
        return true;
    const QString code = EditCodice->text().trimmed() + u'+' + EditLotto->text().trimmed();
    // A "Crea" whose posting was refused is tried again without a second article: the run links in
    // the one made before when it is not live yet.
    if (code == lotArticleMade_ && FindArticle(code, 1)) {
        q.makeArticle = lotArticleRequest_.makeArticle;
        q.productKey = lotArticleRequest_.productKey;
        q.presetRoles = lotArticleRequest_.presetRoles;
        q.presetValues = lotArticleRequest_.presetValues;
        q.articlePlace = lotArticleRequest_.articlePlace;
        q.articleNumber = lotArticleRequest_.articleNumber;
        q.articleRecord = lotArticleRequest_.articleRecord;
        return true;
    }
    q.articleExisted = FindArticle(code, 1) != nullptr;
    if (q.articleExisted
        && !AskYesNo(QStringLiteral("Il Codice Articolo + Lotto (") + code + QStringLiteral(") risulta duplicato. Continuo ?")))
        return false;
    std::map<int, QString> presets;
    static const QList<int> kept{1, 3, 21, 22, 46, 47, 49, 52, 56, 63};
    // Starts from the product's own values, but the roles in the list and those from 24 to 41 are
    // not copied. Blank values are left out, so only real content is carried over.
    if (product_)
        for (int role = 1; role <= FieldRole::ArticleEcommerceExport; ++role) {
            if (kept.contains(role) || (role >= 24 && role <= 41))
                continue;
            const QString value = GetElementPredefinedValueTrim(a, product_, role);
            if (IsNotBlank(value))
                presets[role] = value;
        }
    // From here the sheet's own data replaces what came from the product, so these assignments
    // must follow the copy. The map holds one value for each role, and the last one written wins.
    presets[FieldRole::ArticleCode] = code;
    presets[FieldRole::ArticleProductionLot] = EditLotto->text().trimmed();
    presets[FieldRole::ArticleDescription] = EditDescrizione->text();
    presets[FieldRole::ArticleExpiry] = ExpiryDate().isValid() ? FormatSystemDate(ExpiryDate()) : QString();
    presets[FieldRole::ArticleLastSupplyDate] = FormatSystemDate(DateProduzione->date());
    // These roles are sent as empty texts, not merely left out, so the request says explicitly
    // that they are blank. The last cost is set after this loop and keeps its value whatever the
    // list contains.
    for (int role : {21, 22, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 46, 47, 49, 52, 25, 26, 27, 29, 30, 31})
        presets[role] = QString();
    presets[FieldRole::ArticleLastCost] = FormatNumber(DocumentTotalsFormatCode, true, unitCost_);
    for (const auto& [role, value] : presets) {
        q.presetRoles << role;
        q.presetValues << value;
    }
    q.makeArticle = true;
    q.productKey = product_ ? productKey_ : QString();
    q.lotCode = code;
    return true;
}

// Builds one request holding the lot to load, the components to unload and the finished sheet
// text, then hands it to the run. False means that the number could not be claimed or the lot was
// not loaded; created_ is then untouched and the user can try again.
bool TFormSchPro::PostMovements(ProductionSheetPostingRequest& q)
{
    // The number lock is held until the run's record holds the number.
    SharedFile numbers(SharedFile::LockOn::Companion);
    if (!ClaimNumber(numbers))
        return false;
    const QString fileName = CurrentFileName();
    // Brings amounts and costs up to date before SheetData copies them, since both the stock rows
    // and the saved sheet are made from that copy.
    ComputeCosts();
    ProductionSheetData sheet = SheetData();
    bool numericError = false;
    q.number = number_;
    q.year = year_;
    q.lot = EditLotto->text().trimmed();
    // Set here as well because PrepareLotArticle does not fill it when it reuses an earlier
    // request, and is not called at all when no article is wanted.
    q.lotCode = EditCodice->text().trimmed() + u'+' + q.lot;
    q.description = EditDescrizione->text();
    q.date = DateProduzione->date();
    DetailRowList load;
    load.append(BuildProductionLotRow(sheet, QuantityProduced(), FindProduct()));
    q.loadRows = EncodeRowsPayload(load);
    DetailRowList unload;
    QString missing;
    BuildProductionComponentRows(sheet, unload, missing, numericError);
    q.unloadRows = EncodeRowsPayload(unload);
    // Only the copy is marked as created, so the stored text says so while the window still counts
    // the sheet as open. The member created_ follows once the load is known to have succeeded.
    sheet.created = true;
    q.sheetLines = ProductionSheetLines(sheet);
    q.fileName = fileName;
    q.oldFileName = fileName_;
    // The lock is let go from inside the run, through this callback, and not after it: the stock
    // posting need not keep other stations from numbering their sheets.
    const ProductionSheetPostingOutcome outcome = RunProductionSheetPosting(q, [&] {
        numbers.Close();
        TakeIOResult();
    });
    // Told once the run is over, its record gone or left for the next opening.
    ReportClaimedNumber();
    // Components not found do not stop the run; they are listed afterwards so the user knows which
    // ones to deal with.
    if (!missing.isEmpty())
        ShowError(QStringLiteral("Articoli non in archivio:[") + missing + u']');
    // Kept before the outcome is looked at, because it is after a refused load that
    // PrepareLotArticle needs them to avoid making a second article.
    if (q.makeArticle) {
        lotArticleMade_ = q.lotCode;
        lotArticleRequest_ = q;
    }
    ReportNumericError(numericError, QString());
    // The three outcomes weigh differently. Without the load there is no lot and the call fails. A
    // failed unload or a failed save is only reported, because the lot is already in stock and
    // running "Crea" again would load it twice.
    if (!outcome.loaded) {
        ShowError(QStringLiteral("Lotto non creato: il carico del lotto ") + q.lotCode
                  + QStringLiteral(" \"Da Produzione\" non è stato registrato in magazzino."));
        return false;
    }
    if (!outcome.unloaded)
        ShowError(QStringLiteral("Il lotto ") + q.lotCode
                  + QStringLiteral(" è stato caricato, ma i componenti NON sono stati scaricati dal magazzino."));
    if (!outcome.saved)
        ShowError(QStringLiteral("La Scheda di Produzione N. ") + PadLeftZeros(QString::number(number_), 4)
                  + QStringLiteral(" non è stata salvata: impossibile scrivere il file ") + ProductionSheetPath(fileName)
                  + QStringLiteral(". Verrà salvata alla prossima apertura delle schede."));
    created_ = true;
    // If the file was not written, fileName_ keeps the old name and changed_ stays as it was, so
    // the window does not claim a file that is not there.
    if (outcome.saved) {
        fileName_ = fileName;
        changed_ = false;
    }
    return true;
}

// Checks, prepares the article if wanted, then either posts to stock or just saves. The window
// closes only when that step succeeds; on failure it stays open with the data in place.
void TFormSchPro::CreaClick()
{
    if (!editable_ || created_)
        return;
    CommitRememberedCell();
    // Tested after the commit and before anything is prepared: a lot needs a quantity above zero,
    // and blank or unreadable text counts as zero. The red background lasts only as long as the
    // message.
    if (QuantityProduced() <= 0) {
        const QString style = EditQuantita->styleSheet();
        EditQuantita->setStyleSheet(QStringLiteral("QLineEdit { background: red; }"));
        ShowError(QStringLiteral("Inserire la \"Quantità prodotta\""));
        EditQuantita->setStyleSheet(style);
        return;
    }
    ComputeCosts();
    ProductionSheetPostingRequest q;
    if (CheckBoxCreaArticolo->isChecked() && !PrepareLotArticle(q))
        return;
    if (CheckBoxMovimenta->isChecked()) {
        // The run makes the article and saves the sheet as created once its load is in the ledger.
        if (!PostMovements(q))
            return;
    } else {
        if (q.makeArticle) {
            CreateProductionLotArticle(q);
            lotArticleMade_ = q.lotCode;
        }
        // Set before saving because SaveSheet writes the flag into the file, and taken back if the
        // save fails so that "Crea" remains possible.
        created_ = true;
        if (!SaveSheet()) {
            created_ = false;
            return;
        }
    }
    closing_ = true;
    accept();
}

void TFormSchPro::SalvaClick()
{
    if (!SaveSheet())
        return;
    // Lets the closing pass reject without the question of EsciClick; done clears it again.
    closing_ = true;
    accept();
}

// The same save as "Salva". What sets the two apart is created_, which is still false when this
// button is shown, so the sheet is stored as not yet produced.
void TFormSchPro::SospendiClick()
{
    SalvaClick();
}

// Unlocking alone does not count as a change, so a sheet that is unlocked and then left as it was
// closes without a question.
void TFormSchPro::SbloccaClick()
{
    editable_ = true;
    UpdateEnabling();
}

// Asks only when there is something to lose: the sheet is unlocked, changed and has at least one
// used row. A new sheet with only its header filled in closes silently.
void TFormSchPro::EsciClick()
{
    CommitRememberedCell();
    if (editable_ && changed_ && LastUsedRow() > 0 && !AskYesNo(QStringLiteral("Confermi uscita senza aggiornare")))
        return;
    closing_ = true;
    reject();
}

// Shared by both searches. The chosen article goes into the current row, or row 1 when the cursor
// is on no component row. If the search marks nothing, the archive's current element is taken.
void TFormSchPro::SearchIntoRow(bool quick)
{
    if (!articles() || !editable_)
        return;
    const int row = std::max(StringGrid1->currentRow(), 1);
    clearSelection();
    if (!SearchArchiveElements(articles(), QStringLiteral("Articolo da inserire"), true, false,
                               false, false, false, quick))
        return;
    ELEM* article = firstSelected();
    if (!article)
        article = articles()->PElemtr;
    PlaceArticle(row, article);
    // After a quick pick the cursor moves down a row, so several components can be chosen one
    // after the other.
    if (quick && row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, kSheetCodeColumn);
}

void TFormSchPro::RicercaClick()
{
    SearchIntoRow(false);
}

void TFormSchPro::RapidaClick()
{
    SearchIntoRow(true);
}

// Moves the rows below up by one and blanks the last: deleting row 3 puts row 4 into 3, 5 into 4
// and so on. Column 0 is left out so that the numbering stays put.
void TFormSchPro::CancellaClick()
{
    if (!editable_)
        return;
    const int row = std::max(StringGrid1->currentRow(), 1);
    filling_ = true;
    const int last = StringGrid1->rowCount() - 1;
    for (int r = row; r < last; ++r)
        for (int c = 1; c < kSheetColumnCount; ++c)
            SetGridCellText(StringGrid1, r, c, Cell(r + 1, c));
    for (int c = 1; c < kSheetColumnCount; ++c)
        SetGridCellText(StringGrid1, last, c, QString());
    filling_ = false;
    changed_ = true;
    // Another row's text now sits under the cursor. Remembering it anew keeps the next commit from
    // treating it as typed.
    RememberCurrentCell();
    RefreshRowInfo();
    ComputeCosts();
}

void TFormSchPro::AzzeraClick()
{
    if (!editable_ || !ConfirmDeleteAllRows())
        return;
    // Keeps the grid at its present size and clears only the rows; the header stays as it is.
    PrepareGrid(StringGrid1->rowCount());
    changed_ = true;
    RememberCurrentCell();
    ComputeCosts();
    RefreshRowInfo();
}

void TFormSchPro::CalcolatriceClick()
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (!editable_ || row < 1 || column < 1)
        return;
    const QString result = ShowCalculator(Cell(row, column), true);
    if (result == Cell(row, column))
        return;
    // The result is written without touching the remembered text, so the commit that follows sees
    // a difference and treats it like typed input: it is formatted for its column and the costs
    // are recomputed.
    SetCell(row, column, result);
    CommitRememberedCell();
}

// Writes the sheet to a file of the user's choice, with the header included. The sheet's own file,
// number and changed_ are not affected.
void TFormSchPro::CopiaClick()
{
    CommitRememberedCell();
    const QString path = ChooseConfigurationFile({}, KeepFileNameChars(EditDescrizione->text()), ArchiveRootFolder,
                                                 QString::fromUtf16(kSheetCopyExtension), {}, {}, {}, true, false, true);
    if (IsBlank(path))
        return;
    if (!WriteProductionSheetFile(path, SheetData()))
        ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
}

// Replaces all the component rows with those of a copy and leaves the header alone. The costs are
// recomputed because ShowSheet shows only the ones already held. If the file cannot be read, the
// grid is left as it was.
void TFormSchPro::IncollaClick()
{
    if (!editable_)
        return;
    const QString path = ChooseConfigurationFile({}, {}, ArchiveRootFolder, QString::fromUtf16(kSheetCopyExtension), {},
                                                 {}, {}, false, false, true);
    if (IsBlank(path))
        return;
    ProductionSheetData rows;
    bool numericError = false;
    if (!ReadProductionSheetFile(path, false, rows, numericError))
        return;
    ShowSheet(rows, false);
    ComputeCosts();
    changed_ = true;
    RememberCurrentCell();
    RefreshRowInfo();
    ReportNumericError(numericError, path);
}

// The dialog works from the program-wide reference date, so that is set to the production date
// while it is open and restored before the answer is looked at, also on cancel. The lot chosen
// comes back in ChosenLotName.
void TFormSchPro::LottoClick()
{
    const double savedReference = LotReferenceDate;
    LotReferenceDate = QDateToDateValue(DateProduzione->date());
    const bool confirmed = ShowLotDialog(EditLotto->text(), QStringLiteral("Lotto di produzione"), EditCodice->text(), 2);
    LotReferenceDate = savedReference;
    if (!confirmed)
        return;
    EditLotto->setText(ChosenLotName);
    changed_ = true;
}

// The calculator starts from the production date. An empty answer, or one that is not a real
// calendar date such as 31/02, leaves the expiry date unchanged.
void TFormSchPro::ScadenzaClick()
{
    const QString text = ShowDateCalculator(FormatSystemDate(DateProduzione->date()), true, false);
    int d = 0, m = 0, y = 0;
    if (IsBlank(text) || !ParseDateText(text, d, m, y) || !QDate(y, m, d).isValid())
        return;
    DateScadenza->setDate(QDate(y, m, d));
    changed_ = true;
}

void TFormSchPro::GraficoClick()
{
    if (product_)
        ShowBomTree(articles(), product_);
}

void TFormSchPro::VisualizzaArticoloClick()
{
    const QString code = Cell(std::max(StringGrid1->currentRow(), 1), kSheetCodeColumn);
    ELEM* article = articles() && IsNotBlank(code) ? FindArticle(code, 1) : nullptr;
    if (article && OpenRecordEditorForElement(articles(), article, 0, 0, false))
        RefreshRowInfo();
}

// Runs on leaving the field and on Enter. A blank field is accepted without a message; unreadable
// text is reported and left in place for correction. The costs are recomputed in each case, as the
// unit cost depends on this quantity.
void TFormSchPro::QuantitaExit()
{
    bool failed = false;
    const QString text = ReformatNumberText(EditQuantita->text(), QuantityFormatCode, false);
    QuantityProduced(&failed);
    if (failed && IsNotBlank(EditQuantita->text()))
        ShowError(QStringLiteral("dati numerici errati"));
    else if (text != EditQuantita->text())
        EditQuantita->setText(text);
    ComputeCosts();
}

// Saves two scratch notes, the header lines as "1" and the cost lines as "2", then previews the
// component grid. The scratch lines are shared, so they are cleared before each note is put
// together.
void TFormSchPro::StampaClick()
{
    CommitRememberedCell();
    const QString number = PadLeftZeros(QString::number(number_), 4);
    ClearScratchNoteLines();
    for (const QString& line :
         {QString(), QStringLiteral("Scheda di Produzione N. ") + number + QStringLiteral(" del prodotto: ")
                         + EditDescrizione->text(),
          QString(), QString(), QStringLiteral("Data di Produzione:     ") + FormatSystemDate(DateProduzione->date()),
          QStringLiteral("Codice Prodotto:        ") + EditCodice->text(),
          QStringLiteral("Lotto di Produzione:    ") + EditLotto->text(),
          QStringLiteral("Data di Scadenza:       ")
              + (ExpiryDate().isValid() ? FormatSystemDate(ExpiryDate()) : QString()),
          QStringLiteral(" ")})
        AddScratchNoteLine(line);
    SaveScratchNoteFile(QStringLiteral("1"));
    ClearScratchNoteLines();
    for (const QString& line : {QString(), QStringLiteral("Costo Totale ") + LabelCostoTotale->text(),
                                QStringLiteral("Q.tà prodotta ") + EditQuantita->text(),
                                QStringLiteral("Costo Unitario ") + LabelCostoUnitario->text()})
        AddScratchNoteLine(line);
    SaveScratchNoteFile(QStringLiteral("2"));
    const int last = LastUsedRow();
    // Prints from a temporary table that ends at the last used row, so the empty rows of the grid
    // stay off the paper. It has one row more than that number because row 0 carries the titles.
    QTableWidget copy(last + 1, kSheetColumnCount);
    for (int r = 0; r <= last; ++r)
        for (int c = 0; c < kSheetColumnCount; ++c)
            SetGridCellText(&copy, r, c, Cell(r, c));
    QString mask = QStringLiteral("SSSSSSSSS");  // as the grid printing starts
    GridLeftAlignedColumns left;
    // Follows the alignment seen on screen: columns are flagged left unless they hold numbers, and
    // the row number column is not flagged either.
    for (int c = 0; c < kSheetColumnCount; ++c)
        left.set(size_t(c), !isRightAligned(c) && c != kSheetNumberColumn);
    GridPreviewLoop(&copy, kSheetPrintSlot, 0, QStringLiteral("Scheda di produzione: ") + EditDescrizione->text(), mask,
                    left, 0, last, 0, kSheetColumnCount - 1, true, true);
}

// --- Entry ------------------------------------------------------------------------------------------------------------

void OpenProductionSheetForm()
{
    const QStringList completed = CompleteInterruptedProductionSheets();
    if (!completed.isEmpty())
        ShowInfo(QStringLiteral("Completata la produzione interrotta dei lotti: ") + completed.join(QStringLiteral(", ")));
    bool isNew = false;
    if (!ChooseProductionSheet(isNew))
        return;
    // Copied out of the shared variable so that nothing done before the window opens, such as the
    // product search, can change the choice.
    const ProductionSheetChoice choice = ChosenProductionSheet;
    ELEM* product = nullptr;
    if (isNew) {
        if (!articles())
            return;
        clearSelection();
        if (!SearchArchiveElements(articles(), QStringLiteral("Prodotto Finito Padre (o simile)"),
                                   true, false, false, false, false, ProductionSheetQuickSearch()))
            return;
        // A new sheet needs its product first: the marked article, or else the archive's current
        // element. Without either, no window opens.
        product = firstSelected();
        if (!product)
            product = articles()->PElemtr;
        if (!product)
            return;
    }
    TFormSchPro form;
    if (isNew)
        form.NewSheet(choice.number, choice.year, product);
    else
        form.OpenSheet(choice.number, choice.year, choice.fileName);
    ShowFormModal(form);
    // Read after the window has closed, so the search preference is kept however the user left,
    // even when the sheet itself was not saved.
    ProductionSheetQuickSearch() = form.CheckBoxRapida->isChecked();
}

}  // namespace zel
