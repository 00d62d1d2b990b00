/*
 * Runs the modal window of the stock valuation, from choosing the articles to printing the list.
 * ShowStockValuation gets the articles selected, Prepare fills the field lists and names the radio
 * items, and Compute turns the controls into a StockValuationOptions, has the list calculated and
 * writes it to the grid. From then on the grid text is the working copy: sorting, copying, saving
 * and printing read it back and do not ask the archive for the rows again. Settings survive
 * through personalisation lines, list files with options and cells, and configuration files with
 * options alone.
 */
#include "warehouse/stock_valuation_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/grid_fillers.h"
#include "archive/masterdata_hooks.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "core/calculator.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_file_window.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/archive_search.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/record_editor.h"
#include "output/grid_print_dialog.h"
#include "warehouse/grid_text_preview.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_services.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kWarehouseModule = 12;
constexpr int kListFileValueLines = 29;
// Given to EndBlock by both kinds of file, the lists and the configurations.
constexpr int kReserveLines = 60;
// First text of a list file. OpenList refuses a file that starts with anything else, so a change
// here shuts out the lists already saved.
constexpr char16_t kListFileVersion[] = u"Vers2009";
// Closes the option block of a list file. OpenList skips to it before reading cells, so the reader
// does not have to know how many lines lie between the last option and the grid.
constexpr char16_t kListFileMarker[] = u"Vx9Ukj";

// Lines of the personalisation file.
constexpr int kTabularPrintLine = 122;
// This field and the code field are remembered by name, while the configuration files keep their
// positions in the lists.
constexpr int kExtraFieldNameLine = 132;
constexpr int kCodeFromFieldLine = 192;
constexpr int kFilterItemLine = 193;
constexpr int kFontSizeLine = 270;
constexpr int kCodeFieldNameLine = 279;
constexpr int kWithoutAmountsLine = 280;
constexpr int kPrintDateLine = 282;
// Holds the print-column mask that ValuationPrintColumns hands out.
constexpr int kPrintColumnsLine = 284;
constexpr int kTestQuantitiesLine = 558;

// Caption c belongs to grid column c, 0 to 7. Column 8, the article code the commands rely on, has
// no box because the mask does not print it.
const char* const kPrintColumnCaptions[8] = {"Numero",   "Codice articolo", "Descrizione", "Unità di Misura",
                                             "Quantità", "Prezzo unitario", "Importo",     "Campo aggiuntivo"};

// The "-" stands in for a role without a field. Leaving such an item out would shift the ones
// after it, and the item index is what picks the role when calculating.
QString fieldItemName(const RecArchivio* archive, int role)
{
    const int n = GetPredefinedFieldNumber(archive, role);
    return n == 0 ? QStringLiteral("-") : GetArchiveFieldName(archive, n).trimmed();
}

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    // Inside a dialog Qt makes push buttons auto-default, so Enter could set off a command such as
    // Calcola by accident.
    b->setAutoDefault(false);
    return b;
}

// Chooses the item without regard to case, as MatchFixedString compares. A text that is not in the
// list leaves the current choice alone, which is why callers can pass remembered names unchecked.
void selectComboText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// The grid's colours: codes and descriptions navy, quantities red below zero and green otherwise,
// unit values maroon, numbers right-aligned, the program's row background.
class ValuationGridDelegate : public QStyledItemDelegate {
public:
    // The grid is also the parent, so the delegate is destroyed with it and the kept pointer
    // cannot outlive the grid.
    explicit ValuationGridDelegate(QTableWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // Qt calls this for each cell it draws, so the colours follow the text and the current row
    // without being stored in the items.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const int column = index.column();
        // Set before the heading row is let go, so the headings of the number columns line up with
        // their figures.
        if (column >= 4 && column <= 6)
            option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
        if (row == 0)
            return;
        // Without this the style would paint its own selection colour over the ground set below.
        // The current row is passed to CommonGridCellColour instead.
        option->state &= ~QStyle::State_Selected;
        int ground = CommonGridCellColour(row, column, grid_->currentRow(), -1, -1);
        // Quantity and total get a slightly different ground from their neighbours, by shifting
        // the row's own colour.
        if (column == 4 || column == 6)
            ground = ShiftColourBrightness(ground, -8);
        option->backgroundBrush = ColourFromWindowsValue(ground);
        // The sign is read from the text, since the cells hold no numbers: "-3" is drawn red, "3"
        // and "0" green.
        QColor text = Qt::black;
        if (column == 1 || column == 2)
            text = QColor(0, 0, 128);
        else if (column == 4)
            text = option->text.trimmed().startsWith(QLatin1Char('-')) ? QColor(Qt::red) : QColor(0, 128, 0);
        else if (column == 5)
            text = QColor(128, 0, 0);
        option->palette.setColor(QPalette::Text, text);
    }

private:
    QTableWidget* grid_;
};

}  // namespace

// Returns a reference to the personalisation line, so an assignment to the result is at once the
// remembered mask. StampaClick writes it before printing and ticks the boxes from it afterwards.
QString& ValuationPrintColumns()
{
    return PersonalisationText(kPrintColumnsLine);
}

// Builds the three pages and the buttons, then connects them. The radio captions set here are
// provisional: NameRadioItems replaces those of the basis and of the quantity with the names of
// the archive's fields.
TFormValMag::TFormValMag(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormValMag"));
    setWindowTitle(QStringLiteral("Inventario di Magazzino"));
    PageControl1 = new QTabWidget(this);
    TabSheetLista = new QWidget;
    TabSheetDati = new QWidget;
    TabSheetStampa = new QWidget;
    PageControl1->addTab(TabSheetLista, QStringLiteral("Inventario"));
    PageControl1->addTab(TabSheetDati, QStringLiteral("Dati"));
    PageControl1->addTab(TabSheetStampa, QStringLiteral("Stampa"));

    // The list page.
    JvSg = new QTableWidget(2, kValuationColumns, TabSheetLista);
    JvSg->horizontalHeader()->hide();
    JvSg->verticalHeader()->hide();
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyGridStyle(JvSg);
    JvSg->setItemDelegate(new ValuationGridDelegate(JvSg));
    // The widths are fractions of the grid's client width, which the layout sets only after the
    // window's own resize: they follow the grid's.
    JvSg->viewport()->installEventFilter(this);
    LabelNum = new QLabel(TabSheetLista);
    LabelTot = new QLabel(TabSheetLista);
    LabelInfo = new QLabel(TabSheetLista);
    auto* labels = new QHBoxLayout;
    labels->addWidget(LabelNum);
    labels->addStretch(1);
    labels->addWidget(LabelTot);
    auto* listLayout = new QVBoxLayout(TabSheetLista);
    listLayout->addWidget(JvSg, 1);
    listLayout->addLayout(labels);
    listLayout->addWidget(LabelInfo);

    // The data page.
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Valorizzazione al costo di acquisto / prezzo di vendita "),
                                    TabSheetDati);
    RadioGroup1->setColumns(2);
    // The order has to match kValuationBasisRoles, because the item index is used as the basis
    // number: item 6, "Prezzo Medio Vendita", is role 36.
    RadioGroup1->setItems({QStringLiteral("Costo Ultimo"), QStringLiteral("Costo Penultimo"),
                           QStringLiteral("Costo Terzultimo"), QStringLiteral("Costo Medio Storico"),
                           QStringLiteral("Costo Medio Attuale"), QStringLiteral("Costo Medio Inventario"),
                           QStringLiteral("Prezzo Medio Vendita"), QStringLiteral("Prezzo 1"), QStringLiteral("Prezzo 2"),
                           QStringLiteral("Prezzo 3"), QStringLiteral("Prezzo 4"), QStringLiteral("Prezzo 5")});
    RadioGroup1->setItemIndex(0);
    RadioGroup2 = new RadioGroupBox(QStringLiteral(" Considerando la "), TabSheetDati);
    // Items 3 and 4, the quantities of a single warehouse, are added by NameRadioItems when the
    // archive has more than one warehouse.
    RadioGroup2->setItems({QStringLiteral("Quantità Iniziale"), QStringLiteral("Quantità Attuale"),
                           QStringLiteral("Quantità Inventario")});
    RadioGroup2->setItemIndex(1);
    ComboBox_mmAtt = new QComboBox(TabSheetDati);
    ComboBox_mmInv = new QComboBox(TabSheetDati);
    CheckBox11 = new QCheckBox(QStringLiteral("senza gli importi"), TabSheetDati);
    RadioGroup3 = new RadioGroupBox(QStringLiteral(" Scegliendo solo ... "), TabSheetDati);
    // Same order as the ValuationFilter values, to which the item index is compared directly.
    RadioGroup3->setItems({QStringLiteral("maggiori di zero"), QStringLiteral("diversi da zero"),
                           QStringLiteral("minori di zero"), QStringLiteral("uguali a zero"), QStringLiteral("tutti")});
    RadioGroup3->setItemIndex(FilterNonZero);
    RadioButton_Qta = new QRadioButton(QStringLiteral("le quantità"), TabSheetDati);
    RadioButton_Imp = new QRadioButton(QStringLiteral("gli importi"), TabSheetDati);
    RadioButton_Imp->setChecked(true);
    // An explicit group keeps the pair exclusive on its own terms, whatever other radio buttons
    // share the page as parent.
    auto* tested = new QButtonGroup(this);
    tested->addButton(RadioButton_Qta);
    tested->addButton(RadioButton_Imp);
    auto* warehouses = new QVBoxLayout;
    warehouses->addStretch(1);
    warehouses->addWidget(ComboBox_mmAtt);
    warehouses->addWidget(ComboBox_mmInv);
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(RadioGroup2, 1);
    quantityRow->addLayout(warehouses);
    auto* testedRow = new QHBoxLayout;
    testedRow->addWidget(RadioButton_Qta);
    testedRow->addWidget(RadioButton_Imp);
    testedRow->addStretch(1);
    auto* dataLayout = new QVBoxLayout(TabSheetDati);
    dataLayout->addWidget(RadioGroup1);
    dataLayout->addLayout(quantityRow);
    dataLayout->addWidget(CheckBox11);
    dataLayout->addWidget(RadioGroup3);
    dataLayout->addLayout(testedRow);
    dataLayout->addStretch(1);

    // The print page.
    auto* columnsBox = new QGroupBox(QStringLiteral(" Colonne da stampare "), TabSheetStampa);
    auto* columnsLayout = new QGridLayout(columnsBox);
    // The boxes run down first and then across, four to a column: box 5, "Prezzo unitario", lands
    // in row 1 of the second column.
    for (std::size_t c = 0; c < PrintColumnBoxes.size(); ++c) {
        PrintColumnBoxes[c] = new QCheckBox(QString::fromUtf8(kPrintColumnCaptions[c]), columnsBox);
        PrintColumnBoxes[c]->setChecked(true);
        columnsLayout->addWidget(PrintColumnBoxes[c], int(c % 4), int(c / 4));
    }
    CheckBox8 = new QCheckBox(QStringLiteral("Totali"), TabSheetStampa);
    CheckBox8->setChecked(true);
    CheckBox10 = new QCheckBox(QStringLiteral("Info"), TabSheetStampa);
    CheckBox10->setChecked(true);
    CheckBox9 = new QCheckBox(QStringLiteral("Stampa Tabellare"), TabSheetStampa);
    CheckBox9->setChecked(true);
    LabelFont = new QLabel(QStringLiteral("Dimensione carattere"), TabSheetStampa);
    SpinEdit1 = new QSpinBox(TabSheetStampa);
    // The spin box clamps what it is given, so a size of 2 read from a file becomes 4. Prepare
    // uses the same lower limit to recognise a size that was not set.
    SpinEdit1->setRange(4, 72);
    SpinEdit1->setValue(9);
    CheckBox_StDt = new QCheckBox(QStringLiteral("Stampa data"), TabSheetStampa);
    DateTimePicker1 = new QDateEdit(CurrentDate(), TabSheetStampa);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* extraLabel = new QLabel(QStringLiteral("Campo aggiuntivo da considerare nell'inventario"), TabSheetStampa);
    ComboBox1 = new QComboBox(TabSheetStampa);
    CheckBox13 = new QCheckBox(QStringLiteral("Calcolare i parziali per questo campo"), TabSheetStampa);
    CheckBox14 = new QCheckBox(QStringLiteral("Visualizzare come \"Codice\" il campo"), TabSheetStampa);
    ComboBox2 = new QComboBox(TabSheetStampa);
    auto* printLayout = new QGridLayout(TabSheetStampa);
    printLayout->addWidget(columnsBox, 0, 0, 4, 1);
    printLayout->addWidget(CheckBox8, 0, 1);
    printLayout->addWidget(CheckBox10, 1, 1);
    printLayout->addWidget(CheckBox9, 2, 1);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(LabelFont);
    fontRow->addWidget(SpinEdit1);
    fontRow->addStretch(1);
    printLayout->addLayout(fontRow, 3, 1);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(CheckBox_StDt);
    dateRow->addWidget(DateTimePicker1);
    dateRow->addStretch(1);
    printLayout->addLayout(dateRow, 4, 0, 1, 2);
    printLayout->addWidget(extraLabel, 5, 0, 1, 2);
    printLayout->addWidget(ComboBox1, 6, 0, 1, 2);
    printLayout->addWidget(CheckBox13, 7, 0, 1, 2);
    printLayout->addWidget(CheckBox14, 8, 0);
    printLayout->addWidget(ComboBox2, 8, 1);
    printLayout->setRowStretch(9, 1);

    // The buttons.
    BitBtnCalcola = button(QStringLiteral("Calcola"), this);
    BitBtnAggDati = button(QStringLiteral("Agg. Dati"), this);
    BitBtnArticolo = button(QStringLiteral("Articolo"), this);
    BitBtnOrdina = button(QStringLiteral("Ordina"), this);
    BitBtnCopia = button(QStringLiteral("Copia su"), this);
    BitBtnSalva = button(QStringLiteral("Salva"), this);
    BitBtnApri = button(QStringLiteral("Apri"), this);
    ButtonParziali = button(QStringLiteral("solo parziali"), this);
    BitBtnTrova = button(QStringLiteral("Trova"), this);
    BitBtnTrovaSucc = button(QStringLiteral("Trova succ."), this);
    BitBtnCalc = button(QStringLiteral("Calcolatrice"), this);
    BitBtnSalvaConf = button(QStringLiteral("Salva Conf."), this);
    BitBtnCaricaConf = button(QStringLiteral("Carica Conf."), this);
    BitBtnStampa = button(QStringLiteral("Stampa"), this);
    BitBtnHelp = button(QStringLiteral("Help"), this);
    BitBtnEsci = button(QStringLiteral("Esci"), this);
    // There is nothing to continue until TrovaClick has found a first match.
    BitBtnTrovaSucc->setEnabled(false);
    // Shown by CalcolaClick once a list with partial rows can exist.
    ButtonParziali->hide();
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {BitBtnCalcola, BitBtnAggDati, BitBtnArticolo, BitBtnOrdina, BitBtnCopia, BitBtnSalva,
                           BitBtnApri, ButtonParziali})
        top->addWidget(b);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {BitBtnTrova, BitBtnTrovaSucc, BitBtnCalc, BitBtnSalvaConf, BitBtnCaricaConf})
        bottom->addWidget(b);
    bottom->addStretch(1);
    for (QPushButton* b : {BitBtnStampa, BitBtnHelp, BitBtnEsci})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    resize(1000, 640);

    connect(BitBtnCalcola, &QPushButton::clicked, this, [this] { CalcolaClick(); });
    connect(BitBtnAggDati, &QPushButton::clicked, this, [this] { AggDatiClick(); });
    connect(BitBtnArticolo, &QPushButton::clicked, this, [this] { ArticoloClick(); });
    connect(BitBtnOrdina, &QPushButton::clicked, this, [this] { OrdinaClick(); });
    connect(BitBtnCopia, &QPushButton::clicked, this, [this] { CopiaSuClick(); });
    connect(BitBtnSalva, &QPushButton::clicked, this, [this] { SalvaClick(); });
    connect(BitBtnApri, &QPushButton::clicked, this, [this] { ApriClick(); });
    connect(ButtonParziali, &QPushButton::clicked, this, [this] { SoloParzialiClick(); });
    connect(BitBtnTrova, &QPushButton::clicked, this, [this] { TrovaClick(); });
    connect(BitBtnTrovaSucc, &QPushButton::clicked, this, [this] { TrovaSuccClick(); });
    connect(BitBtnCalc, &QPushButton::clicked, this, [this] { CalcClick(); });
    connect(BitBtnSalvaConf, &QPushButton::clicked, this, [this] { SalvaConfClick(); });
    connect(BitBtnCaricaConf, &QPushButton::clicked, this, [this] { CaricaConfClick(); });
    connect(BitBtnStampa, &QPushButton::clicked, this, [this] { StampaClick(); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { HelpClick(); });
    // Leaves through done() like the other ways of closing, so the window's place is saved here
    // too.
    connect(BitBtnEsci, &QPushButton::clicked, this, &QDialog::accept);
    connect(JvSg, &QTableWidget::cellDoubleClicked, this, [this] { ArticoloClick(); });
    // The colours depend on the current row across its full width, so a move has to repaint more
    // than the two cells Qt would refresh by itself.
    connect(JvSg, &QTableWidget::currentCellChanged, JvSg->viewport(), [this] { JvSg->viewport()->update(); });
    // The basis group is left out because no caption or visibility depends on which basis is
    // chosen.
    for (RadioGroupBox* group : {RadioGroup2, RadioGroup3})
        connect(group, &RadioGroupBox::itemClicked, this, [this] { UpdateOptionControls(); });
    connect(CheckBox11, &QCheckBox::toggled, this, [this] { UpdateOptionControls(); });
    // One button of the pair is enough: choosing "gli importi" unchecks this one and so fires the
    // signal as well.
    connect(RadioButton_Qta, &QRadioButton::toggled, this, [this] { UpdateOptionControls(); });
    connect(CheckBox9, &QCheckBox::toggled, this, [this] { UpdateOptionControls(); });
    // The connections react to changes, so the starting state has to be applied once by hand.
    UpdateOptionControls();
}

// Brings the window to its starting state: empty grid, remembered settings, data page in front.
// The order matters, since the field lists must be filled before names can be chosen in them, and
// the radio items must be named before UpdateOptionControls counts and rewords them.
void TFormValMag::Prepare(bool automatic)
{
    automatic_ = automatic;
    SetColumnWidths();
    // One heading row and one empty row. FillGrid sets the real number after a calculation.
    JvSg->setRowCount(2);
    ClearStringGridFrom(JvSg, 0, 0);
    // Provisional, because the remembered options are not in the controls yet. FillGrid writes the
    // headings again with those in force at the calculation.
    WriteHeadings();
    ShowListButtons(false);
    if (RecArchivio* articles = ArticlesArchive.get())
        SetAllVisibleFlags(articles->PE(), false);
    FillFieldLists();
    // A size below 4 counts as not set and gives 9; 12 stays 12.
    const int fontSize = PersonalisationInteger(kFontSizeLine);
    SpinEdit1->setValue(fontSize < 4 ? 9 : fontSize);
    // If the remembered name is no longer a field of the archive, the first field stays chosen,
    // which the combo box selected while it was being filled.
    selectComboText(ComboBox1, PersonalisationText(kExtraFieldNameLine));
    selectComboText(ComboBox2, PersonalisationText(kCodeFieldNameLine));
    CheckBox14->setChecked(PersonalisationFlag(kCodeFromFieldLine));
    CheckBox9->setChecked(PersonalisationFlag(kTabularPrintLine));
    CheckBox11->setChecked(PersonalisationFlag(kWithoutAmountsLine));
    RadioButton_Qta->setChecked(PersonalisationFlag(kTestQuantitiesLine));
    RadioButton_Imp->setChecked(!RadioButton_Qta->isChecked());
    CheckBox_StDt->setChecked(PersonalisationFlag(kPrintDateLine));
    // A remembered item outside the list is pulled to the nearest end: with five items, 9 becomes
    // 4 and -1 becomes 0.
    RadioGroup3->setItemIndex(std::clamp(PersonalisationInteger(kFilterItemLine), 0, RadioGroup3->count() - 1));
    // An empty mask, as before any choice was remembered, ticks every box.
    TickPrintColumns(ValuationPrintColumns());
    NameRadioItems();
    UpdateOptionControls();
    PageControl1->setCurrentWidget(TabSheetDati);
}

// Counterpart of Prepare, run after the window has closed. The basis, the quantity item and the
// grouping box are not among the remembered settings, and the print columns are stored by
// StampaClick, so ticks changed without printing are not kept.
void TFormValMag::StoreRememberedSettings()
{
    PersonalisationInteger(kFontSizeLine) = SpinEdit1->value();
    PersonalisationText(kExtraFieldNameLine) = ComboBox1->currentText();
    PersonalisationText(kCodeFieldNameLine) = ComboBox2->currentText();
    PersonalisationFlag(kCodeFromFieldLine) = CheckBox14->isChecked();
    PersonalisationFlag(kTabularPrintLine) = CheckBox9->isChecked();
    PersonalisationFlag(kWithoutAmountsLine) = CheckBox11->isChecked();
    PersonalisationFlag(kTestQuantitiesLine) = RadioButton_Qta->isChecked();
    PersonalisationFlag(kPrintDateLine) = CheckBox_StDt->isChecked();
    PersonalisationInteger(kFilterItemLine) = RadioGroup3->itemIndex();
}

// Fields are numbered from 1 and added without gaps, so field n sits at index n - 1 in both lists:
// field 7 is item 6. SalvaIn and CaricaDa store that index and depend on this.
void TFormValMag::FillFieldLists()
{
    ComboBox1->clear();
    ComboBox2->clear();
    const RecArchivio* articles = ArticlesArchive.get();
    if (!articles)
        return;
    for (int n = 1; n <= articles->Arita; ++n) {
        const QString name = GetArchiveFieldName(articles, n);
        ComboBox1->addItem(name);
        ComboBox2->addItem(name);
    }
}

// Replaces the provisional captions with the names the archive gives to the role fields, and adds
// the warehouse items where they apply.
void TFormValMag::NameRadioItems()
{
    const RecArchivio* articles = ArticlesArchive.get();
    if (!articles)
        return;
    QStringList bases;
    for (const int role : kValuationBasisRoles)
        bases << fieldItemName(articles, role);
    // Read before the items are replaced and put back after, with item 0 when nothing was chosen.
    const int basis = RadioGroup1->itemIndex();
    RadioGroup1->setItems(bases);
    RadioGroup1->setItemIndex(std::max(basis, 0));
    QStringList quantities;
    for (const int role : kValuationQuantityRoles)
        quantities << fieldItemName(articles, role);
    // With a single warehouse the group keeps three items. UpdateOptionControls takes a count of
    // five as the sign that the warehouse lists exist, and gives the two short captions their
    // final wording.
    const bool warehouses = articles->DAT.NumMagazzini > 1;
    if (warehouses) {
        quantities << QStringLiteral("q. att") << QStringLiteral("q. inv");
        FillComboWithWarehouses(ComboBox_mmAtt);
        FillComboWithWarehouses(ComboBox_mmInv);
        ComboBox_mmAtt->setCurrentIndex(0);
        ComboBox_mmInv->setCurrentIndex(0);
    }
    RadioGroup2->setItems(quantities);
    // The quantity starts again from the current one, not from the item chosen before.
    RadioGroup2->setItemIndex(1);
}

// Collects the controls into the structure the calculation works from. An index of -1, from a
// group without a choice or an empty combo box, becomes 0, so the item indexes passed on are not
// negative.
StockValuationOptions TFormValMag::Options() const
{
    StockValuationOptions o;
    o.basisItem = std::max(RadioGroup1->itemIndex(), 0);
    o.quantityItem = std::max(RadioGroup2->itemIndex(), 0);
    o.currentWarehouse = std::max(ComboBox_mmAtt->currentIndex(), 0);
    o.inventoryWarehouse = std::max(ComboBox_mmInv->currentIndex(), 0);
    o.filterItem = std::max(RadioGroup3->itemIndex(), 0);
    o.withoutAmounts = CheckBox11->isChecked();
    // The radio buttons keep their state while hidden, so a checked "le quantità" must count only
    // when it is on show. With the filter on "tutti" the result is false even if that button is
    // still checked.
    o.testQuantities = !o.withoutAmounts && o.filterItem != FilterAll && RadioButton_Qta->isChecked();
    o.extraFieldName = ComboBox1->currentText();
    o.grouping = CheckBox13->isChecked();
    o.codeFromField = CheckBox14->isChecked();
    o.codeFieldName = ComboBox2->currentText();
    return o;
}

// Derives visibility and wording from the current choices and may be called at any time. The
// handlers, Prepare and both loading methods end up here, so a new dependency between controls
// belongs in this method.
void TFormValMag::UpdateOptionControls()
{
    const bool without = CheckBox11->isChecked();
    const int filter = RadioGroup3->itemIndex();
    // Without amounts there is just the quantity to test, and with "tutti" nothing is tested, so
    // in both cases the choice between the two would be idle.
    const bool testShown = !without && filter != FilterAll;
    RadioButton_Qta->setVisible(testShown);
    RadioButton_Imp->setVisible(testShown);
    RadioGroup1->setVisible(!without);
    // The captions agree in gender with what is tested: "diverse" and "tutte" for le quantità,
    // "diversi" and "tutti" for gli importi.
    const bool quantities = without || (testShown && RadioButton_Qta->isChecked());
    QStringList items = RadioGroup3->items();
    // Items 1 and 4 are addressed by position, so the list must have its five entries.
    if (items.size() == kValuationFilterCount) {
        items[1] = quantities ? QStringLiteral("diverse da zero") : QStringLiteral("diversi da zero");
        items[4] = quantities ? QStringLiteral("tutte") : QStringLiteral("tutti");
        // The items are replaced only when the wording really changes, not on each click.
        if (items != RadioGroup3->items())
            RadioGroup3->setItems(items);
    }
    RadioGroup3->setTitle(without ? QStringLiteral(" Scegliendo solo le quantità ") : QStringLiteral(" Scegliendo solo ... "));
    // The size is used by the text print alone, so it disappears while the tabular print is
    // ticked.
    LabelFont->setVisible(!CheckBox9->isChecked());
    SpinEdit1->setVisible(!CheckBox9->isChecked());
    // The warehouse lists show beside their items while those are chosen.
    const int item = RadioGroup2->itemIndex();
    // Index 3 or 4 means a warehouse quantity only when the two extra items were added.
    const bool currentList = RadioGroup2->count() >= 5 && item == 3;
    const bool inventoryList = RadioGroup2->count() >= 5 && item == 4;
    ComboBox_mmAtt->setVisible(currentList);
    ComboBox_mmInv->setVisible(inventoryList);
    if (RadioGroup2->count() >= 5) {
        QStringList quantities = RadioGroup2->items();
        // The chosen item is shortened because the list beside it completes the phrase; otherwise
        // the caption has to say by itself that a warehouse is meant.
        quantities[3] = currentList ? QStringLiteral("Q. Att...") : QStringLiteral("Q. Attuale del Magazzino ...");
        quantities[4] = inventoryList ? QStringLiteral("Q. Inv...") : QStringLiteral("Q. da Inventario del Magazzino ...");
        if (quantities != RadioGroup2->items())
            RadioGroup2->setItems(quantities);
    }
}

// Gives the caption as currently worded, so the info text reads "tutte" or "tutti" like the
// window. Empty when nothing is chosen.
QString TFormValMag::FilterItemText() const
{
    const int filter = RadioGroup3->itemIndex();
    return filter >= 0 && filter < RadioGroup3->count() ? RadioGroup3->items()[filter] : QString();
}

// The headings follow the controls at the time of the call. Column 1 takes the field's name when a
// field replaces the code, columns 5 and 6 are blank without amounts, and a basis up to 5 is a
// cost while one from 6 on is a price.
void TFormValMag::WriteHeadings()
{
    const bool without = CheckBox11->isChecked();
    const int basis = RadioGroup1->itemIndex();
    const QString headings[kValuationColumns] = {
        QStringLiteral("N."),
        CheckBox14->isChecked() && !ComboBox2->currentText().isEmpty() ? ComboBox2->currentText()
                                                                        : QStringLiteral("Codice"),
        QStringLiteral("Descrizione"),
        QStringLiteral("Um"),
        QStringLiteral("Quantità"),
        without ? QString() : (basis <= 5 ? QStringLiteral("Costo Unitario") : QStringLiteral("Prezzo Unitario")),
        without ? QString() : QStringLiteral("Imp. Totale"),
        ComboBox1->currentText(),
        QStringLiteral("Codice Articolo")};
    for (int c = 0; c < kValuationColumns; ++c)
        SetGridCellText(JvSg, 0, c, headings[c]);
}

// These four commands need list rows, so they are hidden while nothing has been kept. Saving and
// opening stay available.
void TFormValMag::ShowListButtons(bool shown)
{
    BitBtnCopia->setVisible(shown);
    BitBtnStampa->setVisible(shown);
    BitBtnOrdina->setVisible(shown);
    BitBtnArticolo->setVisible(shown);
}

// Row r of the list goes to grid row r + 1, below the headings. A row with fewer than nine cells
// is filled up with empty text, because value() returns an empty string past the end. An empty
// list leaves the heading row alone.
void TFormValMag::FillGrid(const std::vector<QStringList>& rows)
{
    JvSg->setRowCount(int(rows.size()) + 1);
    ClearStringGridFrom(JvSg, 1, 0);
    WriteHeadings();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kValuationColumns; ++c)
            SetGridCellText(JvSg, int(r) + 1, c, rows[r].value(c));
}

// Runs the counting pass under the current options and refreshes the count label and the list
// buttons. The grid, the totals and the info text are left as they are, which suits a list just
// read from a file.
void TFormValMag::CountOnly()
{
    const int kept = CountValuationArticles(ArticlesArchive.get(), Options());
    ShowListButtons(kept > 0);
    LabelNum->setText(ValuationCountLabel(kept));
}

// Calculates with the options now in the controls and shows the result. It does not save the list,
// so the automatic opening, which calls it directly, leaves the last list file alone.
void TFormValMag::Compute()
{
    const QString errorFile = JoinTempFolder(QString::fromUtf16(kValuationErrorFile));
    // Removed beforehand so that errors of an earlier calculation cannot be taken for those of
    // this one.
    DeleteFileIfExists(errorFile);
    WaitCursor wait;
    // Taken once, so the calculation and the totals labels work from the same options even though
    // the field combo may be changed in between.
    const StockValuationOptions options = Options();
    const StockValuationList list = ComputeStockValuation(ArticlesArchive.get(), options, errorFile);
    // A missing additional field falls back on the barcode's field, chosen in the list too.
    if (const RecArchivio* articles = ArticlesArchive.get(); articles && list.extraField > 0)
        selectComboText(ComboBox1, GetArchiveFieldName(articles, list.extraField));
    // Has to come after the field has been chosen above, because the heading of column 7 is read
    // from that combo box.
    FillGrid(list.rows);
    ShowListButtons(list.kept > 0);
    QString countLabel;
    QString totalsLabel;
    ValuationTotalsLabels(list, options.withoutAmounts, countLabel, totalsLabel);
    LabelNum->setText(countLabel);
    LabelTot->setText(totalsLabel);
    // Items 3 and 4 need the warehouse named as well; for the others the text stays empty and the
    // info line goes without it.
    const int item = RadioGroup2->itemIndex();
    QString warehouse;
    if (item == 3)
        warehouse = ComboBox_mmAtt->currentText();
    else if (item == 4)
        warehouse = ComboBox_mmInv->currentText();
    const QString quantityText = item >= 0 && item < RadioGroup2->count() ? RadioGroup2->items()[item] : QString();
    const int basis = RadioGroup1->itemIndex();
    const QString basisText = !options.withoutAmounts && basis >= 0 && basis < RadioGroup1->count()
                                  ? RadioGroup1->items()[basis]
                                  : QString();
    // Kept in a member besides the label, because saving and the print footer take it from there.
    infoText_ = ValuationInfoText(basisText, quantityText, warehouse, FilterItemText());
    LabelInfo->setText(infoText_);
    // The normal cursor has to be back before the error window can open.
    wait.release();
    PageControl1->setCurrentWidget(TabSheetLista);
    if (list.numericErrors)
        ShowTextFileWindow(QStringLiteral("Lista Errori"), errorFile, false, false, false, false);
    JvSg->setFocus();
}

// The button's path: calculate, store the result as the last list, and offer "solo parziali" if
// grouping was asked for, since without it there are no partial rows to keep.
void TFormValMag::CalcolaClick()
{
    Compute();
    SaveList(LastListPath());
    ButtonParziali->setVisible(CheckBox13->isChecked());
}

// One file per company, written again by each press of Calcola.
QString TFormValMag::LastListPath() const
{
    return GetCompanyScopedSysFile(QStringLiteral("Ultimo"), QStringLiteral("Inv"));
}

// Looks at columns 1 to 8 and not at 0, because rows emptied by "solo parziali" still carry their
// number in column 0 and would otherwise count as used.
int TFormValMag::LastUsedRow() const
{
    return LastUsedStringGridRow(JvSg, 1, kValuationColumns - 1);
}

// Reads the used rows back as text, in the order the grid has now, so a sort carries over to what
// is copied. Element 0 is grid row 1, and an unused grid gives an empty result.
std::vector<QStringList> TFormValMag::GridRows() const
{
    std::vector<QStringList> rows;
    const int last = LastUsedRow();
    for (int r = 1; r <= last; ++r) {
        QStringList cells;
        for (int c = 0; c < kValuationColumns; ++c)
            cells << GridCellText(JvSg, r, c);
        rows.push_back(cells);
    }
    return rows;
}

// Columns 0 to 6 together fill the visible width, with the description taking what the others
// leave. At 1000 pixels the fixed ones use 50 + 100 + 30 + 80 + 100 + 100 = 460, so the
// description gets 540. Columns 7 and 8 come on top and are reached by scrolling.
void TFormValMag::SetColumnWidths()
{
    const int client = JvSg->viewport()->width();
    const int whole = JvSg->width();
    const std::pair<int, double> fractions[] = {{0, 0.05}, {1, 0.10}, {3, 0.03}, {4, 0.08}, {5, 0.10}, {6, 0.10}};
    int used = 0;
    for (const auto& [column, fraction] : fractions) {
        const int width = int(client * fraction);
        JvSg->setColumnWidth(column, width);
        used += width;
    }
    // In a very narrow grid the description keeps 40 pixels and the columns may then exceed the
    // visible width.
    JvSg->setColumnWidth(2, std::max(client - used, 40));
    JvSg->setColumnWidth(7, int(whole * 0.20));
    JvSg->setColumnWidth(8, int(whole * 0.20));
}

// Only watches the resize and passes the event on, so the grid still handles it.
bool TFormValMag::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == JvSg->viewport())
        SetColumnWidths();
    return QDialog::eventFilter(watched, event);
}

void TFormValMag::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    QDialog::showEvent(event);
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormValMag::done(int code)
{
    // Saved first, while the window is still on screen, because QDialog::done hides it.
    placement_.Save(this);
    QDialog::done(code);
}

// --- Lists and configurations --------------------------------------------------------------------------

bool TFormValMag::SaveList(const QString& path)
{
    // A blank path or a file that cannot be opened gives false, with nothing written.
    if (IsBlank(path))
        return false;
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return false;
    const auto number = [&writer](int value) { writer.WriteText(QString::number(value)); };
    // From here the sequence of writes is the file format. OpenList reads the same values in the
    // same order, so a value added or moved here needs the same change there.
    writer.WriteText(QString::fromUtf16(kListFileVersion));
    // The dimensions go in front so that the reader knows how many cells follow the marker, and in
    // what shape: 3 rows of 9 columns are 27 texts.
    number(JvSg->rowCount());
    number(JvSg->columnCount());
    number(RadioGroup1->itemIndex());
    number(RadioGroup2->itemIndex());
    number(RadioGroup3->itemIndex());
    number(SpinEdit1->value());
    writer.WriteText(ComboBox1->currentText());
    writer.WriteText(ComboBox2->currentText());
    number(int(QDateToDateValue(DateTimePicker1->date())));
    // This order of boxes is the list file's own. SalvaIn uses a different one, so the two
    // sequences cannot be exchanged.
    for (const QCheckBox* box : {CheckBox_StDt, PrintColumnBoxes[0], PrintColumnBoxes[1], PrintColumnBoxes[2],
                                 PrintColumnBoxes[3], PrintColumnBoxes[4], PrintColumnBoxes[5], PrintColumnBoxes[6],
                                 CheckBox8, CheckBox9, CheckBox11, PrintColumnBoxes[7], CheckBox13, CheckBox14})
        writer.WriteFlag(box->isChecked());
    writer.WriteText(LabelTot->text());
    writer.WriteText(LabelNum->text());
    writer.WriteText(infoText_);
    writer.WriteFlag(CheckBox10->isChecked());
    writer.WriteFlag(RadioButton_Qta->isChecked());
    writer.EndBlock(kReserveLines, QString::fromUtf16(kListFileMarker));
    // Starts at row 0, so the headings are saved with the data and come back as they were at the
    // calculation.
    for (int r = 0; r < JvSg->rowCount(); ++r)
        for (int c = 0; c < JvSg->columnCount(); ++c)
            writer.WriteText(GridCellText(JvSg, r, c));
    writer.Close();
    return true;
}

// Restores the options and the saved grid text from a list file. The rows are shown as they were
// saved and not calculated anew; only the count is taken again.
void TFormValMag::OpenList(const QString& path)
{
    if (IsBlank(path))
        return;
    SettingsBlockReader reader;
    if (!reader.Open(path))
        return;
    // Checked before any control is touched, so a wrong file leaves the window as it was.
    if (reader.ReadText() != QString::fromUtf16(kListFileVersion)) {
        reader.Close();
        ShowError(QStringLiteral("File non corretto"));
        return;
    }
    const int rows = reader.ReadInteger();
    const int columns = reader.ReadInteger();
    RadioGroup1->setItemIndex(reader.ReadInteger());
    RadioGroup2->setItemIndex(reader.ReadInteger());
    RadioGroup3->setItemIndex(reader.ReadInteger());
    SpinEdit1->setValue(reader.ReadInteger());
    // A field name that the archive no longer has leaves the present choice in place.
    selectComboText(ComboBox1, reader.ReadText());
    selectComboText(ComboBox2, reader.ReadText());
    DateTimePicker1->setDate(DateValueToQDate(reader.ReadInteger()));
    for (QCheckBox* box : {CheckBox_StDt, PrintColumnBoxes[0], PrintColumnBoxes[1], PrintColumnBoxes[2],
                           PrintColumnBoxes[3], PrintColumnBoxes[4], PrintColumnBoxes[5], PrintColumnBoxes[6], CheckBox8,
                           CheckBox9, CheckBox11, PrintColumnBoxes[7], CheckBox13, CheckBox14})
        box->setChecked(reader.ReadFlag());
    LabelTot->setText(reader.ReadText());
    LabelNum->setText(reader.ReadText());
    infoText_ = reader.ReadText();
    LabelInfo->setText(infoText_);
    CheckBox10->setChecked(reader.ReadFlag());
    RadioButton_Qta->setChecked(reader.ReadFlag());
    RadioButton_Imp->setChecked(!RadioButton_Qta->isChecked());
    reader.SkipToEndMarker(QString::fromUtf16(kListFileMarker));
    // The grid keeps at least one row under the headings, even for a list saved with the heading
    // row alone.
    JvSg->setRowCount(std::max(rows, 2));
    ClearStringGridFrom(JvSg, 0, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Read even when the grid has no such column, because a skipped text would shift the
            // cells after it: with 10 saved columns the tenth is read and dropped.
            const QString cell = reader.ReadText();
            if (c < JvSg->columnCount())
                SetGridCellText(JvSg, r, c, cell);
        }
    reader.Close();
    // Must follow the last option read and precede the count, which works from the controls.
    UpdateOptionControls();
    CountOnly();
    PageControl1->setCurrentWidget(TabSheetLista);
}

// Writes the options without any grid cells. The file starts directly with the boxes, with no
// version text, and CaricaDa has to read in exactly this order.
void TFormValMag::SalvaIn(const QString& path)
{
    if (IsBlank(path))
        return;
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return;
    const auto number = [&writer](int value) { writer.WriteText(QString::number(value)); };
    for (const QCheckBox* box : {CheckBox_StDt, PrintColumnBoxes[0], CheckBox11, PrintColumnBoxes[7], CheckBox13,
                                 CheckBox14, PrintColumnBoxes[1], PrintColumnBoxes[2], PrintColumnBoxes[3],
                                 PrintColumnBoxes[4], PrintColumnBoxes[5], PrintColumnBoxes[6], CheckBox8, CheckBox9})
        writer.WriteFlag(box->isChecked());
    // Stored as positions, unlike in the list file: index 6 means field 7, whatever its name.
    number(ComboBox1->currentIndex());
    number(ComboBox2->currentIndex());
    number(int(QDateToDateValue(DateTimePicker1->date())));
    number(RadioGroup1->itemIndex());
    number(RadioGroup2->itemIndex());
    number(RadioGroup3->itemIndex());
    number(SpinEdit1->value());
    writer.WriteText(infoText_);
    writer.WriteFlag(CheckBox10->isChecked());
    writer.WriteFlag(RadioButton_Qta->isChecked());
    // No marker is needed, as nothing is read beyond the options.
    writer.EndBlock(kReserveLines);
    writer.Close();
}

// Reads what SalvaIn wrote. It changes the options and not the grid, so the list on show stays
// until the next calculation.
void TFormValMag::CaricaDa(const QString& path)
{
    if (IsBlank(path))
        return;
    SettingsBlockReader reader;
    if (!reader.Open(path))
        return;
    for (QCheckBox* box : {CheckBox_StDt, PrintColumnBoxes[0], CheckBox11, PrintColumnBoxes[7], CheckBox13, CheckBox14,
                           PrintColumnBoxes[1], PrintColumnBoxes[2], PrintColumnBoxes[3], PrintColumnBoxes[4],
                           PrintColumnBoxes[5], PrintColumnBoxes[6], CheckBox8, CheckBox9})
        box->setChecked(reader.ReadFlag());
    // Both positions are read before either is applied, to keep the reading in step. One outside
    // the list, such as 40 among 30 fields or -1, leaves the present choice.
    const int extra = reader.ReadInteger();
    const int code = reader.ReadInteger();
    if (extra >= 0 && extra < ComboBox1->count())
        ComboBox1->setCurrentIndex(extra);
    if (code >= 0 && code < ComboBox2->count())
        ComboBox2->setCurrentIndex(code);
    DateTimePicker1->setDate(DateValueToQDate(reader.ReadInteger()));
    RadioGroup1->setItemIndex(reader.ReadInteger());
    RadioGroup2->setItemIndex(reader.ReadInteger());
    RadioGroup3->setItemIndex(reader.ReadInteger());
    SpinEdit1->setValue(reader.ReadInteger());
    infoText_ = reader.ReadText();
    CheckBox10->setChecked(reader.ReadFlag());
    RadioButton_Qta->setChecked(reader.ReadFlag());
    RadioButton_Imp->setChecked(!RadioButton_Qta->isChecked());
    reader.Close();
    UpdateOptionControls();
}

void TFormValMag::SalvaClick()
{
    // The dialog leaves its result in ChosenFilePath, which is read only after it has returned
    // true.
    if (PickFileWithDialog(QStringLiteral("Salvare su"), QString(), QString(), false, true, QString(), QString(),
                           DefaultExtensionFilter(QStringLiteral("Inv")), QStringLiteral("Inv"), QString()))
        SaveList(ChosenFilePath);
}

void TFormValMag::ApriClick()
{
    if (PickFileWithDialog(QStringLiteral("Inventario da aprire"), QStringLiteral("Apri"), QString(), false, false,
                           QString(), QString(), DefaultExtensionFilter(QStringLiteral("Inv")), QStringLiteral("Inv"),
                           QString()))
        OpenList(ChosenFilePath);
}

// Saving and loading pass the same "~10", so both work on the same group of configurations; the
// first of the three flags tells them apart. A blank path makes SalvaIn return without writing.
void TFormValMag::SalvaConfClick()
{
    SalvaIn(ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~10"), QString(), QString(),
                                    QString(), true, false, true));
}

void TFormValMag::CaricaConfClick()
{
    CaricaDa(ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~10"), QString(), QString(),
                                     QString(), false, false, true));
}

// --- The list's commands --------------------------------------------------------------------------------

void TFormValMag::CopiaSuClick()
{
    if (!PickFileWithDialog(QStringLiteral("Salvare su:"), QString(), QString(), false, true, QString(), QString(),
                            QStringLiteral("Lista Articoli|*.Laa"), QStringLiteral("Laa"), GetExportFolder()))
        return;
    CopyToArticleList(ChosenFilePath);
}

// Copies the list as the grid shows it now. Partial rows are left out by their mark in column 8,
// so after "solo parziali" there is no article row left to copy.
bool TFormValMag::CopyToArticleList(const QString& path)
{
    return CopyValuationRowsToArticleList(GridRows(), path);
}

void TFormValMag::OrdinaClick()
{
    const int last = LastUsedRow();
    // With fewer than two used rows there is nothing to put in order.
    if (last < 2)
        return;
    // Without a current cell the column is -1, and the number column is proposed instead.
    const int column = std::max(JvSg->currentColumn(), 0);
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    // The number, quantity, unit value and total columns are compared as numbers, the rest as
    // text: column 5 gives 1, column 2 gives 0.
    request.NumericMode = column == 0 || (column >= 4 && column <= 6) ? 1 : 0;
    // Row 0 holds the headings and must stay on top.
    request.FirstRow = 1;
    request.LastRow = last;
    request.PreselectedColumn = column;
    SortStringGridDialog(JvSg, request);
}

// Opens the record of the current row's article, for the button and for a double click alike. The
// heading row, an empty row and a partial row have no article and do nothing.
void TFormValMag::ArticoloClick()
{
    RecArchivio* articles = ArticlesArchive.get();
    const int row = JvSg->currentRow();
    if (!articles || row < 1)
        return;
    // Taken from column 8 and not from column 1, which may show another field in place of the
    // code.
    const QString code = GridCellText(JvSg, row, 8).trimmed();
    if (code.isEmpty() || code == QString::fromUtf16(kValuationPartialMark))
        return;
    // The code comes from grid text, perhaps of an older saved list, so the article may no longer
    // be found.
    ELEM* element = FindElementByCodeText(articles, code);
    if (element)
        OpenRecordEditorForElement(articles, element, 0, 0, false);
}

// The list on show is not recalculated here; Calcola has to be pressed to see new quantities or
// costs.
void TFormValMag::AggDatiClick()
{
    ShowInventoryComputation(0, true, false, false);
}

// Reduces the grid to its partial rows. With rows A, B, partial, C, partial, the two partial rows
// end up in grid rows 1 and 2 and rows 3 to 5 are emptied, not removed. The button then hides, as
// the article rows come back only with a new list.
void TFormValMag::SoloParzialiClick()
{
    std::vector<QStringList> rows;
    // Goes to the last grid row and not to the last used one, so that what is written back covers
    // the whole grid.
    for (int r = 1; r < JvSg->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < kValuationColumns; ++c)
            cells << GridCellText(JvSg, r, c);
        rows.push_back(cells);
    }
    KeepOnlyPartialRows(rows);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 1; c < kValuationColumns; ++c)
            SetGridCellText(JvSg, int(r) + 1, c, rows[r].value(c));
    ButtonParziali->hide();
}

// Starts a new search, with the heading row left out. The result decides whether "Trova succ." can
// be used, and TrovaSuccClick switches it off again when no further match is found.
void TFormValMag::TrovaClick()
{
    BitBtnTrovaSucc->setEnabled(FindPhraseInJvGrid(true, JvSg, 1, JvSg->rowCount() - 1));
}

void TFormValMag::TrovaSuccClick()
{
    BitBtnTrovaSucc->setEnabled(FindPhraseInJvGrid(false, JvSg, 1, JvSg->rowCount() - 1));
}

void TFormValMag::CalcClick()
{
    ShowCalculator(QString(), false);
}

// The automatic opening has a help page of its own.
void TFormValMag::HelpClick()
{
    OpenHelpPage(automatic_ ? QStringLiteral("magazzino\\inventario_automatico.html")
                            : QStringLiteral("magazzino\\inventario.html"));
}

// --- Printing ------------------------------------------------------------------------------------------

void TFormValMag::TickPrintColumns(const QString& mask)
{
    // A mask shorter than eight letters leaves the remaining boxes ticked: "SN" unticks column 1
    // alone.
    const std::array<bool, 8> printed = ValuationFlagsFromMask(mask);
    for (std::size_t c = 0; c < printed.size(); ++c)
        PrintColumnBoxes[c]->setChecked(printed[c]);
}

// Counterpart of TickPrintColumns. With the unit price unticked the result is "SSSSSNSSN", whose
// last letter belongs to column 8.
QString TFormValMag::PrintColumnsFromBoxes() const
{
    std::array<bool, 8> printed{};
    for (std::size_t c = 0; c < printed.size(); ++c)
        printed[c] = PrintColumnBoxes[c]->isChecked();
    return ValuationMaskFromFlags(printed);
}

// Up to two lines, the count with the totals and then the info text, as ticked. Both ways of
// printing use them, so their footers agree.
QStringList TFormValMag::FooterLines() const
{
    QStringList lines;
    if (CheckBox8->isChecked())
        lines << LabelNum->text() + QStringLiteral("   -   ") + LabelTot->text();
    if (CheckBox10->isChecked())
        lines << infoText_;
    return lines;
}

// Tabular print. The company header and the footer are prepared as notes before the grid print
// dialog opens.
void TFormValMag::PrintTable(const QString& title, bool totalsNote)
{
    BuildCompanyHeaderNote(0);
    ClearScratchNoteLines();
    // An empty line separates the footer from the table.
    AddScratchNoteLine(QString());
    for (const QString& line : FooterLines())
        AddScratchNoteLine(line);
    SaveScratchNoteFile(QStringLiteral("2"));
    GridLeftAlignedColumns left;
    // Code, description and unit are texts; the columns not marked here are not left-aligned.
    for (const int c : {1, 2, 3})
        left.set(std::size_t(c));
    // Stops at the last used row, so rows emptied by "solo parziali" are not printed as blank
    // lines.
    ShowGridPrintDialog(JvSg, LastUsedRow(), 0, 1, totalsNote ? 2 : 1, -1, left, ValuationPrintColumns(),
                        QStringLiteral("DsValMag"), title, QString(), false);
}

void TFormValMag::PrintText(const QString& title)
{
    GridLeftAlignedColumns left;
    for (const int c : {1, 2, 3})
        left.set(std::size_t(c));
    // The size travels through this shared variable in both directions: it is set before the
    // preview and read back after it, so a size changed there shows in the spin box.
    GridPrintFontSize = SpinEdit1->value();
    PreviewGridAsText(JvSg, title, kValuationColumns, ValuationPrintColumns(), left, LastUsedRow(),
                      [this] { return QStringList{QString()} + FooterLines(); });
    SpinEdit1->setValue(GridPrintFontSize);
}

// Prints in the chosen way and lets the user change between the two ways without coming back to
// this window.
void TFormValMag::StampaClick()
{
    // Stored before printing because both print methods take the columns from
    // ValuationPrintColumns() and not from the boxes.
    ValuationPrintColumns() = PrintColumnsFromBoxes();
    QString title = QStringLiteral("Inventario di Magazzino");
    if (CheckBox_StDt->isChecked())
        title += QStringLiteral(" al ") + DateTimePicker1->date().toString(QStringLiteral("dd/MM/yyyy"));
    const bool totalsNote = CheckBox8->isChecked() || CheckBox10->isChecked();
    TabularPrintSelected = CheckBox9->isChecked();
    bool mode = false;
    // The loop repeats while the print just made has changed TabularPrintSelected. Starting
    // tabular, a switch to text inside the dialog leaves mode true against false and brings a
    // second round with PrintText; if that changes nothing, the loop ends.
    do {
        mode = TabularPrintSelected;
        if (mode)
            PrintTable(title, totalsNote);
        else
            PrintText(title);
    } while (mode != TabularPrintSelected);
    // The way used last goes back into the box and is remembered from there when the window
    // closes.
    CheckBox9->setChecked(TabularPrintSelected);
    // The note files are removed after the last round, since a further tabular round would write
    // and use them again.
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("1")));
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("2")));
    TickPrintColumns(ValuationPrintColumns());
}

// --- Entry ---------------------------------------------------------------------------------------------

void ShowStockValuation(int mode)
{
    // Without access to the warehouse module nothing is opened and the articles' selection is not
    // touched.
    if (!CheckModuleAccess(kWarehouseModule, false, true))
        return;
    RecArchivio* articles = ArticlesArchive.get();
    if (!articles)
        return;
    const bool automatic = mode == 1;
    // Mode 1 values the whole archive: every article is selected and the list starts at the first
    // one. In the other modes the user searches for the articles, and a cancelled search or an
    // empty selection ends here without a window.
    if (automatic) {
        SetAllSelectedFlags(articles->PE(), true);
        articles->PElemtr = articles->PE();
    } else if (!SearchArchiveElements(articles, QStringLiteral("Articoli da valorizzare"), false,
                                      true, false, false, false, false)
               || CountSelectedElements(articles->PE()) == 0) {
        return;
    }
    TFormValMag form;
    form.Prepare(automatic);
    // The automatic opening calculates at once with the settings Prepare has just restored, so the
    // window appears on its list page.
    if (automatic)
        form.Compute();
    ShowFormModal(form);
    // Done after the window has closed, however it was closed, so settings are kept even when
    // leaving with Esc.
    form.StoreRememberedSettings();
}

}  // namespace zel
