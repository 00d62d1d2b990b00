/*
 * Runs the window that shows an article summary as a grid and starts the work done from it:
 * recalculation, sorting, search, printing and the creation of lists or supplier orders.
 * OpenArticleSummary has the documents chosen, collects their references and opens the window,
 * whose constructor already does the first build. The summary held in summary_ is the model: a
 * build fills it, showRows copies it to the grid, and drawing, article lookup and creation read
 * it, not the grid. UpdateControls decides which options are offered, and EffectiveOptions turns
 * them into build settings. The current document is global state, so code that moves it saves and
 * restores the context around the work.
 */
#include "docflow/article_summary_form.h"

#include "archive/archive_load.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/grid_fillers.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "core/window_colours.h"
#include "docflow/document_flow.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_parameters.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/record_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kArticleSummaryPrintSlot = 44;
// The same code formats and parses the multiplier, so the text that applyOptions or Edit1Exit
// writes into the field can be read back by EffectiveOptions and StoreOptions.
constexpr int kMultiplierFormatCode = 17;
// Colours in Windows order, with red in the low byte and blue in the high one: 128 is 0x000080, a
// dark red, and 0x800000 a dark blue. They pass through ColourFromWindowsValue before Qt sees
// them.
constexpr int kMaroon = 128;
constexpr int kNavy = 0x800000;
constexpr int kRed = 0x0000FF;
constexpr int kBlue = 0xFF0000;


// In a QDialog a push button is auto-default unless told otherwise, so Enter in the multiplier
// field could click one of them. Turning that off leaves Enter to finish the edit only.
QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// Kinds 3 and 4 work out a quantity still to order. The stock, minimum stock and incoming options
// and the whole creation group depend on this test.
bool HasToOrderColumn(int kind)
{
    return kind == 3 || kind == 4;
}

}  // namespace

// The order of the steps matters: controls, then layouts, then options, then signals, and last the
// first build, which reads the options from the finished controls. The references must stay valid
// as long as the window is open, because recalculation and creation go through them again.
TFormRpOrdn::TFormRpOrdn(int kind, const DocumentRefList& refs, const SummarySelection& selection, QWidget* parent)
    : QDialog(parent), kind_(kind), refs_(refs), selection_(selection)
{
    setObjectName(QStringLiteral("FormRpOrdn"));
    const QString title = GetDocumentKindTitle();
    setWindowTitle(kind == 3 ? QStringLiteral("Merce da Ordinare (") + title + u')'
                             : QStringLiteral("Riepilogo Articoli (") + title + u')');
    JvSg = new QTableWidget(0, 0, this);
    // The Qt headers stay hidden because row 0 of the grid carries the titles, so data rows start
    // at 1 here and in summary_.Rows alike.
    JvSg->horizontalHeader()->hide();
    JvSg->verticalHeader()->hide();
    JvSg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    // Alignment and colours are worked out at paint time from summary_ and the current row, not
    // stored in the items. A change of either therefore needs a viewport update to show.
    JvSg->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            const CellLook look = JvSgDrawCell(index.row(), index.column());
            option->displayAlignment = Qt::AlignVCenter | (look.right ? Qt::AlignRight : Qt::AlignLeft);
            option->palette.setColor(QPalette::Text, look.text);
            option->backgroundBrush = look.background;
        },
        nullptr, this));

    Button1_Agg = MakeButton(HasToOrderColumn(kind) ? QStringLiteral("Ricalcola") : QStringLiteral("Visualizza"), this);
    CheckBox_SoloTot = new QCheckBox(QStringLiteral("Visualizza solo i totali"), this);
    CheckBox_ArtOrd = new QCheckBox(QStringLiteral("Vis. solo articoli da ordinare"), this);
    CheckBox2_TutteQta = new QCheckBox(QStringLiteral("Visualizza tutte le Q.tà"), this);
    CheckBox1_MenoQtaArr = new QCheckBox(QStringLiteral("Sottrai la Q.tà in Arrivo"), this);
    CheckBox_AggScMin = new QCheckBox(QStringLiteral("Aggiungi la Scorta Minima"), this);
    Label1 = new QLabel(QStringLiteral("moltiplicatore"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaximumWidth(70);
    CheckBox_Mag = new QCheckBox(QStringLiteral("Usa la Q.tà in Magazzino"), this);
    CheckBox_Mis = new QCheckBox(QStringLiteral("Considera anche le dimensioni"), this);

    GroupBox2 = new QGroupBox(QStringLiteral(" Crea liste \"Merce da Ordinare\" "), this);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Crea ..."), GroupBox2);
    RadioGroup1->setItems({QStringLiteral("Liste"), QStringLiteral("Ordini")});
    RadioGroup1->setColumns(2);
    RadioGroup1->setItemIndex(0);
    CheckBox_DivFor = new QCheckBox(QStringLiteral("suddivisi per Fornitore"), GroupBox2);
    CheckBox_auto = new QCheckBox(QStringLiteral("senza conferma"), GroupBox2);
    CheckBox_Evaso = new QCheckBox(kind == 3 ? QStringLiteral("Imposta \"Evaso\"") : QStringLiteral("Imposta \"Confermato\""),
                                   GroupBox2);
    Button_CopiaSu = MakeButton(QStringLiteral("Crea Liste"), GroupBox2);
    GroupBox_OrFo = new QGroupBox(QStringLiteral(" Ordini Fornitore da creare ... "), GroupBox2);
    auto* dateLabel = new QLabel(QStringLiteral("con data"), GroupBox_OrFo);
    DateTimePicker1 = new QDateEdit(QDate(TodayYear, TodayMonth, TodayDay), GroupBox_OrFo);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* bookLabel = new QLabel(QStringLiteral("sul Bollettario"), GroupBox_OrFo);
    ComboBox_Boll = new QComboBox(GroupBox_OrFo);
    Label4 = new QLabel(GroupBox_OrFo);

    Button_Ordina = MakeButton(QStringLiteral("Ordina"), this);
    Button_trov = MakeButton(QStringLiteral("Trova"), this);
    Button_succ = MakeButton(QStringLiteral("Successivo"), this);
    // Enabled only after a search has found something, as there is otherwise no phrase to continue
    // with.
    Button_succ->setEnabled(false);
    Button_VisArtc = MakeButton(QStringLiteral("Articolo"), this);
    BitBtn2 = MakeButton(QStringLiteral("Stampa"), this);
    BitBtn3 = MakeButton(QStringLiteral("Help"), this);
    BitBtn1 = MakeButton(QStringLiteral("Chiudi"), this);

    // The supplier orders' group: next number and books of kind 7.
    {
        // The book list and the next number are asked for through the global document context, so
        // kind 7 is made current for this block only. Without the restore the window would go on
        // with supplier orders as the current kind.
        RecDocContext context;
        SaveDocumentContext(context);
        CurrentDocumentKind = 7;
        FillComboWithBooks(ComboBox_Boll);
        // A negative series index falls back to 0, the first book. With a single series the combo
        // and its label are hidden, and Button_CopiaSuClick then uses book 0.
        ComboBox_Boll->setCurrentIndex(HasSingleSeries() ? 0 : std::max(0, GetCurrentSeriesIndex()));
        ComboBox_Boll->setVisible(!HasSingleSeries());
        bookLabel->setVisible(!HasSingleSeries());
        GetNextDocumentNumber();
        Label4->setText(QStringLiteral("iniziando dal N. ") + QString::number(CurrentDocumentNumber));
        RestoreDocumentContext(context);
    }

    auto* orders = new QGridLayout(GroupBox_OrFo);
    orders->addWidget(dateLabel, 0, 0);
    orders->addWidget(DateTimePicker1, 0, 1);
    orders->addWidget(bookLabel, 1, 0);
    orders->addWidget(ComboBox_Boll, 1, 1);
    orders->addWidget(Label4, 2, 0, 1, 2);
    auto* create = new QVBoxLayout(GroupBox2);
    create->addWidget(RadioGroup1);
    create->addWidget(CheckBox_DivFor);
    create->addWidget(CheckBox_auto);
    create->addWidget(CheckBox_Evaso);
    create->addWidget(GroupBox_OrFo);
    create->addWidget(Button_CopiaSu);
    create->addStretch(1);

    auto* multiplier = new QHBoxLayout;
    multiplier->addWidget(Label1);
    multiplier->addWidget(Edit1);
    multiplier->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(Button1_Agg);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_SoloTot, CheckBox_ArtOrd, CheckBox2_TutteQta,
                                                      CheckBox1_MenoQtaArr, CheckBox_AggScMin})
        side->addWidget(w);
    side->addLayout(multiplier);
    side->addWidget(CheckBox_Mag);
    side->addWidget(CheckBox_Mis);
    side->addWidget(GroupBox2);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(JvSg, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button_Ordina, Button_trov, Button_succ, Button_VisArtc, BitBtn2, BitBtn3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1200, 700);

    // Options: a hidden box among the first five starts unchecked.
    UpdateControls();
    // The boxes need their visibility settled before the options are applied, and their dependent
    // states worked out again afterwards. Both happen before the signals are connected: with them
    // active, checking the incoming box would run UpdateControls while the "tutte le Q.tà" box is
    // still off, and that would uncheck the incoming box at once, losing the stored choice.
    applyOptions(LoadArticleSummaryOptions());
    UpdateControls();

    connect(Button1_Agg, &QPushButton::clicked, this, &TFormRpOrdn::Button1_AggClick);
    connect(Button_CopiaSu, &QPushButton::clicked, this, &TFormRpOrdn::Button_CopiaSuClick);
    connect(Button_Ordina, &QPushButton::clicked, this, &TFormRpOrdn::Button_OrdinaClick);
    connect(Button_trov, &QPushButton::clicked, this, &TFormRpOrdn::Button_trovClick);
    connect(Button_succ, &QPushButton::clicked, this, &TFormRpOrdn::Button_succClick);
    connect(Button_VisArtc, &QPushButton::clicked, this, &TFormRpOrdn::Button_VisArtcClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormRpOrdn::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormRpOrdn::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::editingFinished, this, &TFormRpOrdn::Edit1Exit);
    for (QCheckBox* box : {CheckBox_SoloTot, CheckBox_ArtOrd, CheckBox2_TutteQta, CheckBox1_MenoQtaArr,
                           CheckBox_AggScMin, CheckBox_Mag, CheckBox_DivFor, CheckBox_auto, CheckBox_Evaso})
        connect(box, &QCheckBox::toggled, this, &TFormRpOrdn::UpdateControls);
    // The choice between lists and orders changes the title, the button text and the forced boxes,
    // so it takes the same path as the check boxes.
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, &TFormRpOrdn::UpdateControls);
    connect(JvSg, &QTableWidget::currentCellChanged, this, &TFormRpOrdn::currentRowChanged);
    connect(JvSg, &QTableWidget::cellDoubleClicked, this, &TFormRpOrdn::Button_VisArtcClick);

    Button1_AggClick();
}

// The boxes set below the lambda calls take their stored value even when hidden, because their
// visibility hangs on other boxes. CheckBox_ArtOrd, for example, shows only with totals on, and
// CheckBox_SoloTot is set after it; a visibility test here would drop the stored value.
void TFormRpOrdn::applyOptions(const ArticleSummaryOptions& o)
{
    // isVisibleTo(this) tells whether the box would show once the window does, and takes a hidden
    // parent group into account. isVisible() would be false for every box here, since the window
    // is not open yet.
    const auto set = [this](QCheckBox* box, bool on) { box->setChecked(box->isVisibleTo(this) && on); };
    set(CheckBox_AggScMin, o.AddMinimumStock);
    set(CheckBox_Mag, o.UseStock);
    set(CheckBox1_MenoQtaArr, o.SubtractIncoming);
    set(CheckBox2_TutteQta, o.AllQuantities);
    set(CheckBox_Evaso, o.MarkDocuments);
    CheckBox_DivFor->setChecked(o.SplitBySupplier);
    CheckBox_ArtOrd->setChecked(o.OnlyToOrder);
    CheckBox_auto->setChecked(o.WithoutConfirmation);
    CheckBox_Mis->setChecked(o.Dimensions);
    CheckBox_SoloTot->setChecked(o.TotalsOnly);
    Edit1->setText(FormatNumber(kMultiplierFormatCode, false, o.Multiplier));
}

// A box counts only when it is both offered and checked, so a checked box that another option has
// hidden has no influence on the build. For example, with totals off CheckBox_ArtOrd is hidden and
// OnlyToOrder becomes false, though the box keeps its check mark.
ArticleSummaryOptions TFormRpOrdn::EffectiveOptions() const
{
    const auto on = [this](const QCheckBox* box) { return box->isVisibleTo(this) && box->isChecked(); };
    ArticleSummaryOptions o;
    o.AddMinimumStock = on(CheckBox_AggScMin);
    o.UseStock = on(CheckBox_Mag);
    o.SubtractIncoming = on(CheckBox1_MenoQtaArr) && CheckBox1_MenoQtaArr->isEnabled();
    o.AllQuantities = on(CheckBox2_TutteQta);
    o.MarkDocuments = on(CheckBox_Evaso);
    o.SplitBySupplier = on(CheckBox_DivFor);
    o.OnlyToOrder = on(CheckBox_ArtOrd);
    o.WithoutConfirmation = on(CheckBox_auto);
    o.Dimensions = false;
    o.TotalsOnly = CheckBox_SoloTot->isChecked();
    bool error = false;
    // A blank or unreadable multiplier counts as 0, without a message; the warning belongs to
    // Edit1Exit and StoreOptions.
    o.Multiplier = IsBlank(Edit1->text()) ? 0 : ParseNumberFlag(Edit1->text(), kMultiplierFormatCode, error);
    if (error)
        o.Multiplier = 0;
    return o;
}

// Called from done, so the options are kept however the dialog is closed through Qt's accept or
// reject.
void TFormRpOrdn::StoreOptions() const
{
    using L = ArticleSummaryOptionLines;
    const auto store = [this](const QCheckBox* box, int line) {
        // A hidden box leaves its stored line as it was. Opening the summary for a kind without a
        // quantity to order thus does not wipe the stock and creation choices made for kinds 3 and
        // 4.
        if (box->isVisibleTo(this))
            PersonalisationFlag(line) = box->isChecked();
    };
    store(CheckBox_AggScMin, L::AddMinimumStock);
    store(CheckBox_Mag, L::UseStock);
    store(CheckBox1_MenoQtaArr, L::SubtractIncoming);
    store(CheckBox2_TutteQta, L::AllQuantities);
    store(CheckBox_Evaso, L::MarkDocuments);
    store(CheckBox_DivFor, L::SplitBySupplier);
    store(CheckBox_ArtOrd, L::OnlyToOrder);
    store(CheckBox_auto, L::WithoutConfirmation);
    PersonalisationFlag(L::TotalsOnly) = CheckBox_SoloTot->isChecked();
    PersonalisationReal(L::Multiplier) = ParseNumberOrWarn(Edit1->text(), kMultiplierFormatCode);
}

// Derives every dependent state from the kind, the archive's fields and the boxes, and can be run
// at any time. Its own setChecked calls emit toggled and so enter it again; this ends because Qt
// emits toggled only on a real change, and the nested run finds the box already set.
void TFormRpOrdn::UpdateControls()
{
    const bool toOrder = HasToOrderColumn(kind_);
    const bool quantities = CommittedIncomingQuantitiesOn;
    // Showing all quantities needs both the committed and the incoming field, for kinds 3, 4 and
    // 7. Subtracting the incoming quantity is for kinds 3 and 4 and needs the incoming field
    // alone.
    const bool allShown = quantities && (toOrder || kind_ == 7) && ArticleArchiveHasField(FieldRole::ArticleCommittedQuantity)
                          && ArticleArchiveHasField(FieldRole::ArticleIncomingQuantity);
    CheckBox2_TutteQta->setVisible(allShown);
    CheckBox1_MenoQtaArr->setVisible(quantities && toOrder && ArticleArchiveHasField(FieldRole::ArticleIncomingQuantity));
    // Must follow the setVisible call for this box, whose result it reads. isHidden is used
    // because it also answers before the window is open. When the archive has the incoming field
    // but not the committed one, this is false, so the incoming box is shown but disabled and
    // unchecked.
    const bool all = !CheckBox2_TutteQta->isHidden() && CheckBox2_TutteQta->isChecked();
    CheckBox1_MenoQtaArr->setEnabled(all);
    if (!all)
        CheckBox1_MenoQtaArr->setChecked(false);
    CheckBox_AggScMin->setVisible(toOrder && ArticleArchiveHasField(FieldRole::ArticleMinimumStock));
    // The multiplier acts on the minimum stock alone, so its field appears only while that option
    // is offered and checked.
    const bool multiplier = !CheckBox_AggScMin->isHidden() && CheckBox_AggScMin->isChecked();
    Label1->setVisible(multiplier);
    Edit1->setVisible(multiplier);
    CheckBox_Mag->setVisible(toOrder);
    CheckBox_Mis->setVisible(false);
    const bool totals = CheckBox_SoloTot->isChecked();
    CheckBox_ArtOrd->setVisible(totals && toOrder);
    Button_Ordina->setVisible(totals);

    GroupBox2->setVisible(toOrder);
    const bool orders = RadioGroup1->itemIndex() == 1;
    GroupBox2->setTitle(orders ? QStringLiteral(" Crea Ordini a Fornitori ")
                               : QStringLiteral(" Crea liste \"Merce da Ordinare\" "));
    // Supplier orders are always split by supplier and made without confirmation, so both boxes
    // are forced on and locked. Going back to lists unlocks them but leaves them checked.
    if (orders) {
        CheckBox_DivFor->setChecked(true);
        CheckBox_auto->setChecked(true);
    }
    CheckBox_DivFor->setEnabled(!orders);
    CheckBox_auto->setEnabled(!orders);
    CheckBox_auto->setVisible(CheckBox_DivFor->isChecked());
    GroupBox_OrFo->setVisible(orders);
    Button_CopiaSu->setText(orders ? QStringLiteral("Crea Ordini") : QStringLiteral("Crea Liste"));
    Button_CopiaSu->setToolTip(
        orders ? QStringLiteral("Crea gli ordini a Fornitore relativi agli articoli visualizzati")
               : QStringLiteral("Copia su file gli articoli visualizzati per poterli successivamente richiamare da "
                                "qualsiasi documento"));
}

// Starts from an empty summary, so nothing of the previous build survives. The options come first
// because the layout depends on AllQuantities, and the layout must be set before the build fills
// the columns. Changing a box does not rebuild the grid: the rows keep the options of the last run
// until this is called again.
void TFormRpOrdn::Button1_AggClick()
{
    ShowWaitMessage(QStringLiteral("Elaborazione documenti"));
    summary_ = ArticleSummary();
    summary_.Kind = kind_;
    summary_.Options = EffectiveOptions();
    summary_.Layout = MakeArticleSummaryLayout(kind_, summary_.Options.AllQuantities);
    RecDocContext context;
    // The build makes each document current as it reads it; the restore puts back the document
    // that was current before.
    SaveDocumentContext(context);
    BuildArticleSummaryGrid(summary_, refs_, selection_);
    RestoreDocumentContext(context);
    HideWaitWindow();
    // The found cell belonged to the old rows, and its highlight would otherwise land on an
    // unrelated article.
    hitRow_ = hitColumn_ = -1;
    showRows();
    ReportNumericError(summary_.NumericError, QStringLiteral("In anagrafica Articoli"));
}

// Copies summary_ into the grid and leaves the rows below it empty. It has to run after anything
// that changes summary_.
void TFormRpOrdn::showRows()
{
    const int columns = summary_.Layout.ColumnCount();
    // The grid has at least 100 rows and at least one more than there are references. With 30
    // references and 12 summary rows it gets 100; with 250 references and 180 rows it gets 251.
    const int rows = std::max<int>(int(summary_.Rows.size()), std::max<int>(int(std::distance(refs_.begin(), refs_.end())) + 1, 100));
    JvSg->setUpdatesEnabled(false);
    JvSg->clearContents();
    JvSg->setColumnCount(columns);
    JvSg->setRowCount(rows);
    for (int r = 0; r < int(summary_.Rows.size()); ++r)
        for (int c = 0; c < columns; ++c)
            SetGridCellText(JvSg, r, c, summary_.at(r, c));
    // The "Rif." column stays in the grid, so it moves with its row when sorting, but the user
    // does not see it.
    for (int c = 0; c < columns; ++c)
        JvSg->setColumnHidden(c, c == summary_.Layout.Key());
    SetGridFixedCells(JvSg, 1, 0);
    JvSg->setUpdatesEnabled(true);
    fitColumns();
    currentRowChanged();
}

void TFormRpOrdn::fitColumns()
{
    // Stops before the hidden key column: with FirstFree at 12, Key() is 23 and columns 0 to 22
    // are fitted. On an empty summary the maximum keeps row 1 in the range.
    AutoSizeGridColumnsDefault(JvSg, 0, summary_.Layout.Key() - 1, 0, std::max(1, summary_.LastRow), -1, false);
}

// Gives the row whose code identifies the article at the cursor, or -1. A row without a code, such
// as a total under its article's rows, takes the row just above: if row 5 has no code and row 4
// has one, the result is 4. The second test starts at 2 so that the title in row 0 is never taken
// for a code.
int TFormRpOrdn::articleRow() const
{
    const int r = JvSg->currentRow();
    if (r >= 1 && !IsBlank(summary_.at(r, kAsCode)))
        return r;
    if (r >= 2 && !IsBlank(summary_.at(r - 1, kAsCode)))
        return r - 1;
    return -1;
}

void TFormRpOrdn::currentRowChanged()
{
    Button_VisArtc->setVisible(articleRow() >= 1);
    // The colours depend on the current row, so the whole view is repainted and not just the two
    // cells Qt knows have changed.
    JvSg->viewport()->update();
}

// Works on the summary as last built, while the choice is read from the controls as they are now.
// The summary is passed for change, hence the showRows afterwards.
void TFormRpOrdn::Button_CopiaSuClick()
{
    GoodsToOrderChoice c;
    c.Orders = RadioGroup1->itemIndex() == 1;
    c.SplitBySupplier = CheckBox_DivFor->isChecked();
    c.WithoutConfirmation = CheckBox_auto->isVisibleTo(this) && CheckBox_auto->isChecked();
    c.MarkDocuments = CheckBox_Evaso->isChecked();
    c.OrderDate = DateTimePicker1->date();
    // The combo is hidden with a single series, which gives book 0; an empty combo has index -1
    // and gives 0 too.
    c.OrderBook = ComboBox_Boll->isHidden() ? 0 : std::max(0, ComboBox_Boll->currentIndex());
    RecDocContext context;
    SaveDocumentContext(context);
    CreateGoodsToOrder(summary_, c, refs_);
    RestoreDocumentContext(context);
    showRows();
    // The next free supplier-order number after those created.
    CurrentDocumentKind = 7;
    // The kind and the series must be set before the next number is asked for, as both select the
    // numbering. The context saved above serves for this second restore as well.
    SetCurrentSeriesIndex(c.OrderBook);
    GetNextDocumentNumber();
    Label4->setText(QStringLiteral("iniziando dal N. ") + QString::number(CurrentDocumentNumber));
    RestoreDocumentContext(context);
}

// The dialog sorts the cells of the grid, not summary_. The texts are therefore copied back, or a
// double click, the row colours and the creation would still use the article that stood in the row
// before.
void TFormRpOrdn::Button_OrdinaClick()
{
    if (summary_.LastRow < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    request.LastRow = summary_.LastRow;
    // Without a current cell Qt returns -1, and column 0 is proposed instead.
    request.PreselectedColumn = std::max(0, JvSg->currentColumn());
    SortStringGridDialog(JvSg, request);
    // The grid is the summary from now on.
    for (int r = 1; r <= summary_.LastRow && r < int(summary_.Rows.size()); ++r)
        for (int c = 0; c < summary_.Layout.ColumnCount(); ++c) {
            const QTableWidgetItem* item = JvSg->item(r, c);
            // Cells without an item count as empty text. Each summary row must hold as many
            // strings as the layout has columns, since this indexing does not extend the list.
            summary_.Rows[size_t(r)][c] = item ? item->text() : QString();
        }
    JvSg->viewport()->update();
}

// Starts a new search over the data rows, leaving out the titles. The hit is kept apart from the
// current cell so that JvSgDrawCell can still mark it when the cursor moves on.
void TFormRpOrdn::Button_trovClick()
{
    const bool found = FindPhraseInJvGrid(true, JvSg, 1, std::max(1, summary_.LastRow));
    hitRow_ = found ? JvSg->currentRow() : -1;
    hitColumn_ = found ? JvSg->currentColumn() : -1;
    Button_succ->setEnabled(found);
    JvSg->viewport()->update();
}

void TFormRpOrdn::Button_succClick()
{
    // The false argument continues the previous search. When nothing more is found the mark is
    // cleared and the button disabled, so the next search has to start from "Trova".
    const bool found = FindPhraseInJvGrid(false, JvSg, 1, std::max(1, summary_.LastRow));
    hitRow_ = found ? JvSg->currentRow() : -1;
    hitColumn_ = found ? JvSg->currentColumn() : -1;
    Button_succ->setEnabled(found);
    JvSg->viewport()->update();
}

// Also the target of a double click, whose row and column are not used: the article comes from the
// current row. Nothing opens when the code is not found in the archive.
void TFormRpOrdn::Button_VisArtcClick()
{
    const int r = articleRow();
    if (r < 1)
        return;
    ELEM* article = FindArticle(summary_.at(r, kAsCode), 1);
    if (article)
        OpenRecordEditorForElement(ArticlesArchive.get(), article, 0, 0, false);
}

void TFormRpOrdn::BitBtn2Click()
{
    const ArticleSummaryLayout& l = summary_.Layout;
    GridLeftAlignedColumns left;
    for (int c : {int(kAsCode), int(kAsDescription), int(kAsDocument), int(kAsDate), int(kAsParty), int(kAsUnit),
                  l.Supplier})
        if (c >= 0)
            left.set(size_t(c));
    for (int i = 0; i < 6; ++i)
        left.set(size_t(l.Extra(i)));
    CopyGridToPreviewGrid(JvSg);
    // Prints from the titles to the last used row and leaves out the hidden key column, so the
    // empty filler rows of the grid do not reach the paper.
    PreviewGridForPrint(JvSg, kArticleSummaryPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), printMask_,
                        left, 0, std::max(1, summary_.LastRow), 0, l.Key() - 1);
}

void TFormRpOrdn::BitBtn3Click()
{
    OpenHelpPage(kind_ == 3   ? QStringLiteral("vendite\\merce_da_ordinare.html")
                 : kind_ == 4 ? QStringLiteral("vendite\\riepilogo_articoli_preventivi.html")
                              : QStringLiteral("vendite\\riepilogo_articoli_documenti.html"));
}

// Writes the number back in its standard form when the edit ends, so the field shows the value
// that was actually read.
void TFormRpOrdn::Edit1Exit()
{
    Edit1->setText(FormatNumber(kMultiplierFormatCode, false, ParseNumberOrWarn(Edit1->text(), kMultiplierFormatCode)));
}

// The look of one cell, asked for by the delegate at each paint. The first matching rule wins, so
// the code and to-order columns stay red even in a "Sommano" row. Layout columns of -1 match
// nothing, because grid columns start at 0.
TFormRpOrdn::CellLook TFormRpOrdn::JvSgDrawCell(int row, int column) const
{
    const ArticleSummaryLayout& l = summary_.Layout;
    CellLook look;
    const bool sommano = summary_.at(row, kAsDescription) == QLatin1String(kSommano);
    int text = 0;
    if (column == kAsCode || column == l.ToOrder)
        text = kRed;
    else if (sommano)
        text = kBlue;
    else if (column == kAsParty)
        text = kNavy;
    else if (column == kAsDescription)
        text = kMaroon;
    int ground = CommonGridCellColour(row, column, JvSg->currentRow(), hitRow_, hitColumn_);
    // Only one shift is applied, on top of the common colour for current and found cells. In a
    // "Sommano" row the to-order cell gets the row's -12 and not its own +12, which keeps the row
    // uniform.
    if (sommano)
        ground = ShiftColourBrightness(ground, -12);
    else if (column == l.Committed || column == l.Incoming || column == l.Available)
        ground = ShiftColourBrightness(ground, -6);
    else if (column == l.ToOrder)
        ground = ShiftColourBrightness(ground, 12);
    look.text = ColourFromWindowsValue(text);
    look.background = ColourFromWindowsValue(ground);
    // Numbers run from the quantity to the rightmost quantity column the kind has. Without any of
    // its own the limit is 10, so columns 7, 8 and 10 go right, while 9, the unit, stays left. The
    // supplier column is excluded by name because it may lie inside that range.
    const int lastQuantity = std::max({int(kAsStock), l.ToOrder, l.Committed, l.Incoming, l.Available});
    look.right = column == kAsProgressive || column == l.Packages()
                 || (column >= kAsQuantity && column <= lastQuantity && column != kAsUnit && column != l.Supplier);
    return look;
}

// accept and reject both end here, and closing the window goes through reject, so this one
// override covers the ways out.
void TFormRpOrdn::done(int result)
{
    StoreOptions();
    QDialog::done(result);
}

void TFormRpOrdn::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Before the window is on screen the widths set by showRows are left alone.
    if (isVisible())
        fitColumns();
}

// Entry point for one kind of document. Access is checked before any global state changes, and
// from the saved context on each way out restores it, including a failed archive load or a
// cancelled choice.
void OpenArticleSummary(int kind)
{
    if (!CheckModuleAccess(ModuleForDocumentType(kind), false, true))
        return;
    // Set before the context is saved, so the restore at the end does not undo the change of year.
    if (WorkingYear > 0)
        CurrentDocumentYear = WorkingYear;
    RecDocContext context;
    SaveDocumentContext(context);
    CurrentDocumentKind = kind;
    if (!EnsureArchivesLoaded(AArticoli78)) {
        RestoreDocumentContext(context);
        return;
    }
    // The suppliers named by the articles are looked up when the goods to order are created; a
    // missing archive shows there as suppliers not found.
    if (kind == 3 || kind == 4)
        LoadArchivesOfKind(AFornitori7);
    SummarySelection selection;
    if (ChooseSummaryDocuments(5, selection)) {
        ShowWaitMessage(QStringLiteral("Elaborazione documenti"));
        DocumentRefList refs;
        CollectDocumentRefs(refs, SummaryRefFilter(selection), selection.Series, true);
        ShowWaitMessage(QStringLiteral("Creo Lista"));
        // Has to come before the window is created, since its constructor already builds the
        // summary.
        LoadCurrentDocumentParameters();
        TFormRpOrdn form(kind, refs, selection);
        HideWaitWindow();
        ShowFormModal(form);
        // Released only after the modal window has closed, because "Ricalcola" and the creation of
        // lists or orders use the references until then.
        FreeDocumentRefs(refs);
    }
    RestoreDocumentContext(context);
}

}  // namespace zel
