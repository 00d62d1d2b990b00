/*
 * Builds the scrolling page where a document's e-invoice data are edited, and moves those data
 * between its widgets and an EInvoiceFormData. The Build... methods create the widgets and
 * register most of them, each with the struct member it edits, in TextFields, FlagFields,
 * ChoiceFields and TableFields. ShowData and ReadData walk these lists and treat the remaining
 * fields by hand. ArrangeEInvoiceDataPage derives what is visible from the current widget states;
 * arranging_ keeps it from running while data are loaded or while it changes widgets itself.
 * Tables use EInvoiceDataGrid, which converts a typed cell by its column's type.
 */
#include "edocs/einvoice_data_page.h"

#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/parameter_files.h"
#include "archive/table_window.h"
#include "core/company_sender_data.h"
#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "edocs/einvoice_archive.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/einvoice_preparation.h"
#include "edocs/fatturapa_element_writer.h"
#include "core/grid_columns.h"

#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zel {

namespace {

using T = EInvoiceDataGrid::ColumnType;

// QTableWidget returns null for a cell that was never filled, so the item is made on first use,
// centred. The grid owns it from then on. Row and column must lie inside the grid.
QTableWidgetItem* Cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
    return item;
}

// Adding the widgets to the layout makes them children of the new row widget, which the caller
// must place somewhere to give it an owner. The closing stretch keeps them packed to the left.
QWidget* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return row;
}

}  // namespace

// --- Tables ----------------------------------------------------------------------------------------------

namespace {

// Enter or Tab in a cell editor: the text is committed at once and the cell typed and left, as
// when the key is pressed on the cell itself (the standard delegate would commit later).
class DataGridDelegate : public QStyledItemDelegate {
public:
    // The grid is also the delegate's parent, so Qt deletes the delegate with it and grid_ stays
    // valid for the delegate's whole life.
    explicit DataGridDelegate(EInvoiceDataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                auto* editor = qobject_cast<QWidget*>(object);
                // The order matters: commitData makes the view store the editor's text in the
                // cell, and only then can CommitCell read it. NoHint stops the view from choosing
                // a next cell itself, since MoveToNextCell does that.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                grid_->CommitCell(grid_->currentRow(), grid_->currentColumn());
                grid_->MoveToNextCell();
                // The key is consumed here. Passed on, it would also get the standard delegate's
                // handling and the cell would be left twice.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    EInvoiceDataGrid* grid_;
};

// A typed amount, count or date put in its written form when the field is left.
void ReformatAsAmount(QLineEdit* amount)
{
    // A blank field stays blank instead of being treated as a number. The argument 12 is the one
    // CommitCell uses for Amount columns, so fields and tables write amounts alike. Text set by
    // ShowData is not touched, because setText does not emit editingFinished.
    QObject::connect(amount, &QLineEdit::editingFinished, amount, [amount] {
        if (!IsBlank(amount->text()))
            amount->setText(ReformatNumberOrWarn(amount->text(), 12));
    });
}

void ReformatAsInteger(QLineEdit* integer)
{
    // Works as for amounts, with the argument 0 that CommitCell passes for Integer columns.
    QObject::connect(integer, &QLineEdit::editingFinished, integer, [integer] {
        if (!IsBlank(integer->text()))
            integer->setText(ReformatNumberOrWarn(integer->text(), 0));
    });
}

void ReformatAsDate(QLineEdit* date)
{
    // There is no test for blank text here, so NormaliseDateText also receives an empty field and
    // its answer is written back.
    QObject::connect(date, &QLineEdit::editingFinished, date, [date] { date->setText(NormaliseDateText(date->text())); });
}

}  // namespace

// The grid starts with captions and no rows. The map gives a conversion by column number, counted
// from 0; a column without an entry is only cleaned of outer blanks and control characters when
// committed.
EInvoiceDataGrid::EInvoiceDataGrid(const QStringList& captions, std::map<int, ColumnType> types)
    : QTableWidget(0, int(captions.size())), Types(std::move(types))
{
    setHorizontalHeaderLabels(captions);
    verticalHeader()->hide();
    setMinimumHeight(110);
    // These triggers include the change of current cell, so the setCurrentCell in MoveToNextCell
    // opens the next cell for typing at once.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setItemDelegate(new DataGridDelegate(this));
}

// Turns the typed text of one cell into its written form: first the "+" shortcut or the cleaning,
// then the conversion of the column's type. The range test covers a grid with no current cell,
// where row and column are -1.
void EInvoiceDataGrid::CommitCell(int row, int column)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    QTableWidgetItem* item = Cell(this, row, column);
    QString text = item->text();
    // The second data row on: "+" repeats the cell above.
    if (row >= 1 && text == QLatin1String("+"))
        text = Cell(this, row - 1, column)->text();
    else
        text = TrimAndRemoveControlChars(text);
    // A text repeated by "+" passes through the conversion too. With "AB" in row 0 of an Upper
    // column, "+" in row 1 gives "AB"; in row 0 there is nothing above, so "+" is treated like any
    // other text. Blank cells skip the conversion.
    const auto type = Types.find(column);
    if (type != Types.end() && !IsBlank(text)) {
        switch (type->second) {
        case Date: text = NormaliseDateText(text); break;
        case Upper: text = UpperCaseText(text); break;
        case Integer: text = ReformatNumberOrWarn(text, 0); break;
        case Amount: text = ReformatNumberOrWarn(text, 12); break;
        case Text: break;
        }
    }
    // Writing only a changed text avoids a needless change signal from the grid.
    if (item->text() != text)
        item->setText(text);
}

// Goes right, then to the start of the next row: with 5 columns, cell (0,4) leads to (1,0). From
// the last cell of the last row it goes nowhere, and no row is added; that is AddTableRow's work.
void EInvoiceDataGrid::MoveToNextCell()
{
    int row = currentRow();
    int column = currentColumn() + 1;
    if (column >= columnCount()) {
        column = 0;
        ++row;
    }
    if (row < rowCount())
        setCurrentCell(row, column);
}

// Handles the keys pressed while the cell has no open editor; with an editor open, the delegate's
// filter does the same two steps. The commit comes first because MoveToNextCell changes the
// current cell that CommitCell is given.
void EInvoiceDataGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        CommitCell(currentRow(), currentColumn());
        MoveToNextCell();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}


// --- The page ------------------------------------------------------------------------------------------------

TEInvoiceDataPage::TEInvoiceDataPage()
{
    setObjectName(QStringLiteral("TEInvoiceDataPage"));
    setWindowTitle(QStringLiteral("Dati"));
    auto* outer = new QVBoxLayout(this);
    auto* inner = new QWidget;
    auto* page = new QVBoxLayout(inner);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    resize(1000, 720);

    // The call order is the order of the sections from top to bottom. No flag box may be ticked
    // while they are being built: its toggled signal is already connected to
    // ArrangeEInvoiceDataPage, which uses widgets of nearly every section.
    BuildCustomerSection(page);
    BuildDocumentSection(page);
    BuildWithholdingSection(page);
    BuildReferenceTables(page);
    BuildTransportSections(page);
    BuildOtherSection(page);
    BuildPaymentSection(page);
    BuildDetailSection(page);
    BuildAttachmentSection(page);
    BuildIntermediarySection(page);
    BuildParameterSection(page);
    // Comes last because it connects widgets that the calls above create.
    ConnectCommands();
}

// Puts the caption at the given column and the field in the next one, so two fields on a row use
// columns 0 and 2. A null member leaves the field out of ShowData and ReadData. A help number
// above 0 gives the field a value list opened by double click.
QLineEdit* TEInvoiceDataPage::AddTextField(QGridLayout* grid, int row, int column, const QString& caption,
                                           QString EInvoiceFormData::*member, int help)
{
    auto* label = new QLabel(caption);
    auto* edit = new QLineEdit;
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    if (member)
        TextFields.emplace_back(edit, member);
    if (help > 0) {
        // The number and caption are kept for PickFieldValue. The event filter is installed only
        // on these fields, so the others keep the normal double click.
        HelpNumbers[edit] = {help, caption};
        edit->installEventFilter(this);
    }
    return edit;
}

// A null member is for boxes that only open a panel and are not part of the form data, such as
// "Altri ...". Every toggle rearranges the whole page, so a new box needs just a line in
// ArrangeEInvoiceDataPage to control its panel.
QCheckBox* TEInvoiceDataPage::AddFlagField(const QString& caption, bool EInvoiceFormData::*member)
{
    auto* box = new QCheckBox(caption);
    if (member)
        FlagFields.emplace_back(box, member);
    connect(box, &QCheckBox::toggled, this, [this] { ArrangeEInvoiceDataPage(); });
    return box;
}

// The member keeps the index of the choice, not its text, so the order of the items is part of the
// data: inserting one in the middle changes what stored indexes select. The member must not be
// null, as it is registered without a test.
QComboBox* TEInvoiceDataPage::AddChoiceField(const QStringList& items, int EInvoiceFormData::*member)
{
    auto* box = new QComboBox;
    box->addItems(items);
    // Some choices are long descriptions: the field shows their start, the list shows them whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(24);
    // The open list is made as wide as its longest item plus 24 pixels, whatever the width of the
    // closed field.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
    ChoiceFields.emplace_back(box, member);
    return box;
}

void TEInvoiceDataPage::BuildCustomerSection(QVBoxLayout* page)
{
    // Customer.
    GroupBox4_Cess = new QGroupBox(QStringLiteral(" Cliente/ Cessionario / Committente "));
    auto* cess = new QGridLayout(GroupBox4_Cess);
    // Both buttons get the same row widget as parent, which makes Qt treat them as exclusive. One
    // bool is therefore enough for the pair in ShowData and ReadData.
    RadioButton_UPA6 = new QRadioButton(QStringLiteral("Fattura verso PA"));
    RadioButton_Prv6 = new QRadioButton(QStringLiteral("Fattura verso Privati B2B e B2C"));
    cess->addWidget(Row({RadioButton_UPA6, RadioButton_Prv6}), 0, 0, 1, 4);
    Label_CodUf1 = new QLabel(QStringLiteral("Codice Ufficio"));
    Ed_CodUf1 = new QLineEdit;
    // This field shares its grid cell with a button, so it is built without AddTextField and must
    // be registered by hand; otherwise its text would be neither shown nor read.
    TextFields.emplace_back(Ed_CodUf1, &EInvoiceFormData::Ed_CodUf1);
    Button_IndPA = new QPushButton(QStringLiteral("..."));
    cess->addWidget(Label_CodUf1, 1, 0);
    cess->addWidget(Row({Ed_CodUf1, Button_IndPA}), 1, 1);
    Ed_NumInvio1 = AddTextField(cess, 2, 0, QStringLiteral("Progressivo invio"), &EInvoiceFormData::Ed_NumInvio1);
    SpeedButton_Ninv = new QPushButton(QStringLiteral("..."));
    cess->addWidget(SpeedButton_Ninv, 2, 2);
    Ed_ProgrFile1 = AddTextField(cess, 3, 0, QStringLiteral("Progressivo file"), &EInvoiceFormData::Ed_ProgrFile1);
    SpeedButton_PrFile = new QPushButton(QStringLiteral("..."));
    cess->addWidget(SpeedButton_PrFile, 3, 2);
    CheckBox_Altre6x = AddFlagField(QStringLiteral("Altri ..."), nullptr);
    cess->addWidget(CheckBox_Altre6x, 4, 0);
    Panel_Altre6 = new QWidget;
    auto* altre = new QGridLayout(Panel_Altre6);
    altre->addWidget(new QLabel(QStringLiteral("Invio")), 0, 0);
    SpinEdit_Inv = new QSpinBox;
    // The range also bounds loaded data: setValue in ShowData brings a number outside 0 to 99 to
    // the nearest limit.
    SpinEdit_Inv->setRange(0, 99);
    altre->addWidget(SpinEdit_Inv, 0, 1);
    Ed_IT6 = AddTextField(altre, 0, 2, QStringLiteral("Paese"), &EInvoiceFormData::Ed_IT6);
    CheckBox_Fis6 = AddFlagField(QStringLiteral("Persona Fisica"), &EInvoiceFormData::CheckBox_Fis6);
    altre->addWidget(CheckBox_Fis6, 1, 0);
    Ed_TitOnor6 = AddTextField(altre, 1, 2, QStringLiteral("Titolo Onorifico"), &EInvoiceFormData::Ed_TitOnor6);
    Ed_NumEori6 = AddTextField(altre, 2, 0, QStringLiteral("N. codice EORI"), &EInvoiceFormData::Ed_NumEori6);
    Ed_PecCl1 = AddTextField(altre, 2, 2, QStringLiteral("pec"), &EInvoiceFormData::Ed_PecCl1, 116);
    // AddTextField returns only the edit, so the caption is fetched back from its grid position to
    // be hidden together with the field. Row 2 and column 2 must stay equal to those of the call
    // above.
    Label_PecCl1 = static_cast<QLabel*>(altre->itemAtPosition(2, 2)->widget());
    cess->addWidget(Panel_Altre6, 5, 0, 1, 4);
    Label_Cliente = new QLabel;
    cess->addWidget(Label_Cliente, 6, 0, 1, 4);
    Label_ScelPE = new QLabel;
    Label_ScelPE->setObjectName(QStringLiteral("Label_ScelPE"));
    Label_ScelPE->setWordWrap(true);
    Label_ScelPE->setStyleSheet(QStringLiteral("color: #a00000"));
    // Stays hidden until ShowData finds a note in the preparation state.
    Label_ScelPE->hide();
    cess->addWidget(Label_ScelPE, 7, 0, 1, 4);
    page->addWidget(GroupBox4_Cess);
}

void TEInvoiceDataPage::BuildDocumentSection(QVBoxLayout* page)
{
    // Document.
    auto* doc = new QGroupBox(QStringLiteral(" Documento "));
    auto* docGrid = new QGridLayout(doc);
    Cb_TipDoc4 = AddChoiceField(DocumentTypeChoices(), &EInvoiceFormData::Cb_TipDoc4);
    docGrid->addWidget(new QLabel(QStringLiteral("Tipo Documento")), 0, 0);
    docGrid->addWidget(Cb_TipDoc4, 0, 1);
    CheckBox_AltriDoc = AddFlagField(QStringLiteral("Altri ..."), nullptr);
    docGrid->addWidget(CheckBox_AltriDoc, 0, 2);
    Panel_AltriDoc = new QWidget;
    auto* altriDoc = new QGridLayout(Panel_AltriDoc);
    // An editable list accepts a currency that is not among the choices. For this reason the text
    // is kept, not an index, and ShowData and ReadData treat the field by hand.
    Cbt_Divisa4 = new QComboBox;
    Cbt_Divisa4->setEditable(true);
    Cbt_Divisa4->addItems(CurrencyChoices());
    altriDoc->addWidget(new QLabel(QStringLiteral("Divisa")), 0, 0);
    altriDoc->addWidget(Cbt_Divisa4, 0, 1);
    CheckBox_Art73 = AddFlagField(QStringLiteral("Art. 73"), &EInvoiceFormData::CheckBox_Art73);
    CheckBox_BolVirt = AddFlagField(QStringLiteral("Bollo Virtuale"), &EInvoiceFormData::CheckBox_BolVirt);
    altriDoc->addWidget(CheckBox_Art73, 0, 2);
    altriDoc->addWidget(CheckBox_BolVirt, 0, 3);
    Ed_21161 = AddTextField(altriDoc, 1, 0, QStringLiteral("N.Bollo"), &EInvoiceFormData::Ed_21161, 21161);
    Ed_21162 = AddTextField(altriDoc, 1, 2, QStringLiteral("Importo Bollo"), &EInvoiceFormData::Ed_21162, 21162);
    Ed_Rif_126 = AddTextField(altriDoc, 2, 0, QStringLiteral("Riferimento Amministrazione 1.2.6"), &EInvoiceFormData::Ed_Rif_126, 126);
    Ed_Causale = AddTextField(altriDoc, 3, 0, QStringLiteral("Causale del documento"), &EInvoiceFormData::Ed_Causale, 21111);
    // The reason has two forms: the single field above for format generation 0 or lower, this
    // table for the later ones. ArrangeEInvoiceDataPage shows one of them, but both are registered
    // and both are read. Without column types the cells are only cleaned.
    StringGrid_Causale = new EInvoiceDataGrid(ReasonTableCaptions(), {});
    TableFields.emplace_back(StringGrid_Causale, &EInvoiceFormData::StringGrid_Causale);
    altriDoc->addWidget(StringGrid_Causale, 4, 0, 1, 4);
    docGrid->addWidget(Panel_AltriDoc, 1, 0, 1, 4);
    page->addWidget(doc);
}

void TEInvoiceDataPage::BuildWithholdingSection(QVBoxLayout* page)
{
    // Withholding and pension fund.
    Panel_RitAcc = new QGroupBox(QStringLiteral("Ritenuta d'acconto e Cassa Previdenza"));
    auto* ritAcc = new QVBoxLayout(Panel_RitAcc);
    // Withholding and fund have separate panels because a document can have either total without
    // the other. ArrangeEInvoiceDataPage shows each by its own total and the group when at least
    // one is not zero.
    Panel_Rit = new QWidget;
    auto* rit = new QGridLayout(Panel_Rit);
    Cb_TipRit4 = AddChoiceField(WithholdingTypeChoices(), &EInvoiceFormData::Cb_TipRit4);
    Cb_CasPag4 = AddChoiceField(WithholdingReasonChoices(), &EInvoiceFormData::Cb_CasPag4);
    rit->addWidget(new QLabel(QStringLiteral("Tipo Ritenuta d'acconto")), 0, 0);
    rit->addWidget(Cb_TipRit4, 0, 1);
    rit->addWidget(new QLabel(QStringLiteral("Causale Pagamento della ritenuta")), 1, 0);
    rit->addWidget(Cb_CasPag4, 1, 1);
    ritAcc->addWidget(Panel_Rit);
    Panel_Cassa = new QWidget;
    auto* cassa = new QGridLayout(Panel_Cassa);
    Cb_TpCas4 = AddChoiceField(PensionFundChoices(), &EInvoiceFormData::Cb_TpCas4);
    Cb_EsCas4 = AddChoiceField(NaturaChoices(), &EInvoiceFormData::Cb_EsCas4);
    cassa->addWidget(new QLabel(QStringLiteral("Tipo Cassa Previdenza")), 0, 0);
    cassa->addWidget(Cb_TpCas4, 0, 1);
    cassa->addWidget(new QLabel(QStringLiteral("Natura eventuale esenzione IVA")), 1, 0);
    cassa->addWidget(Cb_EsCas4, 1, 1);
    Ed_RifAmm4 = AddTextField(cassa, 2, 0, QStringLiteral("Riferimento Amministrazione"), &EInvoiceFormData::Ed_RifAmm4, 21178);
    ritAcc->addWidget(Panel_Cassa);
    page->addWidget(Panel_RitAcc);
}

void TEInvoiceDataPage::BuildReferenceTables(QVBoxLayout* page)
{
    // Reference tables, progress, delivery notes.
    const QStringList titles = {QStringLiteral("Dati Ordine di Acquisto"), QStringLiteral("Dati Contratto"),
                                QStringLiteral("Dati Convenzione"), QStringLiteral("Dati Ricezione"),
                                QStringLiteral("Dati Fatture Collegate  (nei casi di Note di Credito o Fatture di conguaglio)"),
                                QStringLiteral("Dati SAL"), QStringLiteral("Dati DdT")};
    // Titles, flags and tables are parallel lists: entry i of each belongs to the same section.
    // Entries 0 to 4 are the reference tables, 5 the progress table and 6 the delivery notes, and
    // the loop chooses captions, types and lookups by these positions.
    bool EInvoiceFormData::*const flags[] = {&EInvoiceFormData::CheckBox_212, &EInvoiceFormData::CheckBox_213,
                                             &EInvoiceFormData::CheckBox_214, &EInvoiceFormData::CheckBox_215,
                                             &EInvoiceFormData::CheckBox_216, &EInvoiceFormData::CheckBox_217,
                                             &EInvoiceFormData::CheckBox_218};
    EInvoiceTable EInvoiceFormData::*const tables[] = {
        &EInvoiceFormData::StringGrid_212, &EInvoiceFormData::StringGrid_213, &EInvoiceFormData::StringGrid_214,
        &EInvoiceFormData::StringGrid_215, &EInvoiceFormData::StringGrid_216, &EInvoiceFormData::StringGrid_217,
        &EInvoiceFormData::StringGrid_218};
    for (int i = 0; i < 7; ++i) {
        QCheckBox* box = AddFlagField(titles[i], flags[i]);
        EInvoiceDataGrid* grid = i < 5   ? new EInvoiceDataGrid(ReferenceTableCaptions(), {{2, T::Date}, {1, T::Upper}})
                                 : i == 5 ? new EInvoiceDataGrid(SalTableCaptions(), {})
                                          : new EInvoiceDataGrid(DdtTableCaptions(), {{1, T::Date}, {0, T::Upper}});
        // The grid is bound to its table here; captions are kept in row 0 of the table, so data
        // begin at its row 1.
        TableFields.emplace_back(grid, tables[i]);
        // Row pickers for the reference tables, cell lookups for progress and delivery notes.
        const int number = i < 5 ? 212 + i : 212 + i;
        auto* panel = new QWidget;
        auto* layout = new QVBoxLayout(panel);
        auto* add = new QPushButton(QStringLiteral("+"));
        auto* clearAll = new QPushButton(QStringLiteral("Azzera"));
        auto* clearRow = new QPushButton(QStringLiteral("Canc. riga"));
        auto* lookup = new QPushButton(QStringLiteral("t"));
        auto* fit = new QPushButton(QStringLiteral("Adatta"));
        layout->addWidget(Row({add, clearAll, clearRow, lookup, fit}));
        layout->addWidget(grid);
        // The handlers capture the grid pointer itself, not an index or a reference into
        // StringGrid_21x, which may move its elements as it grows.
        connect(add, &QPushButton::clicked, this, [this, grid] { AddTableRow(grid); });
        connect(clearAll, &QPushButton::clicked, this, [this, grid] { ClearTable(grid); });
        connect(clearRow, &QPushButton::clicked, this, [this, grid] { ClearTableRow(grid); });
        // The five reference tables share the cell lists of number 212: column 1 of each opens
        // "Tab_212_1.tab". Progress and delivery notes have their own, 217 and 218.
        connect(lookup, &QPushButton::clicked, this, [this, grid, i] { PickCellValue(grid, i < 5 ? 212 : 212 + i); });
        connect(fit, &QPushButton::clicked, this,
                [grid] { AutoSizeGridColumnsDefault(grid, 0, grid->columnCount() - 1, 0, grid->rowCount() - 1, -1, false); });
        // For whole rows the reference tables do not share lists: the related invoices, i = 4, use
        // number 216. The last two tables look up just the cell that was double-clicked.
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid, i, number] {
            if (i < 5)
                PickTableRow(grid, number);
            else
                PickCellValue(grid, number);
        });
        // Box, grid and panel are added in the same pass, so equal positions in the three lists
        // belong together. ArrangeEInvoiceDataPage depends on this when it shows panel i for box
        // i.
        CheckBox_21x.push_back(box);
        StringGrid_21x.push_back(grid);
        Panel_21x.push_back(panel);
        page->addWidget(box);
        page->addWidget(panel);
    }
}

void TEInvoiceDataPage::BuildTransportSections(QVBoxLayout* page)
{
    // Transport.
    CheckBox_219 = AddFlagField(QStringLiteral("Dati Trasporto"), &EInvoiceFormData::CheckBox_219);
    Panel_219 = new QWidget;
    auto* transport = new QGridLayout(Panel_219);
    // Fields that nothing else needs are not kept in a variable: their entry in TextFields is
    // enough to show and read them. Those kept in locals get a format check below.
    AddTextField(transport, 0, 0, QStringLiteral("Mezzo di trasporto"), &EInvoiceFormData::Ed_2192, 2192);
    AddTextField(transport, 0, 2, QStringLiteral("Causale trasporto"), &EInvoiceFormData::Ed_2193, 2193);
    QLineEdit* packages = AddTextField(transport, 1, 0, QStringLiteral("N. colli"), &EInvoiceFormData::Ed_2194, 2194);
    AddTextField(transport, 1, 2, QStringLiteral("Descrizione"), &EInvoiceFormData::Ed_2195, 2195);
    AddTextField(transport, 2, 0, QStringLiteral("Unità di misura peso"), &EInvoiceFormData::Ed_2196, 2196);
    QLineEdit* gross = AddTextField(transport, 2, 2, QStringLiteral("Peso Lordo"), &EInvoiceFormData::Ed_2197, 2197);
    QLineEdit* net = AddTextField(transport, 3, 0, QStringLiteral("Peso Netto"), &EInvoiceFormData::Ed_2198, 2198);
    // The pick-up date, hour and minutes share number 2199, so a double click on any of them opens
    // the same list; the delivery fields do likewise with 21913.
    QLineEdit* pickUp = AddTextField(transport, 3, 2, QStringLiteral("Data Ritiro"), &EInvoiceFormData::Ed_2199d, 2199);
    QLineEdit* pickHour = AddTextField(transport, 4, 0, QStringLiteral("Ora"), &EInvoiceFormData::Ed_2199o, 2199);
    QLineEdit* pickMinute = AddTextField(transport, 4, 2, QStringLiteral("Minuti"), &EInvoiceFormData::Ed_2199m, 2199);
    QLineEdit* start = AddTextField(transport, 5, 0, QStringLiteral("Data Inizio Trasporto"), &EInvoiceFormData::Ed_21910, 21910);
    QLineEdit* delivery = AddTextField(transport, 5, 2, QStringLiteral("Data Consegna"), &EInvoiceFormData::Ed_21913d, 21913);
    QLineEdit* deliveryHour = AddTextField(transport, 6, 0, QStringLiteral("Ora"), &EInvoiceFormData::Ed_21913o, 21913);
    QLineEdit* deliveryMinute = AddTextField(transport, 6, 2, QStringLiteral("Minuti"), &EInvoiceFormData::Ed_21913m, 21913);
    page->addWidget(CheckBox_219);
    page->addWidget(Panel_219);
    // Weights, counts and dates are put in their written form when the field is left, as typed
    // columns are in the tables. All other transport fields keep the text as typed.
    for (QLineEdit* amount : {gross, net})
        ReformatAsAmount(amount);
    for (QLineEdit* integer : {packages, pickHour, pickMinute, deliveryHour, deliveryMinute})
        ReformatAsInteger(integer);
    for (QLineEdit* date : {pickUp, start, delivery})
        ReformatAsDate(date);

    CheckBox_2191 = AddFlagField(QStringLiteral("Dati Vettore"), &EInvoiceFormData::CheckBox_2191);
    Panel_2191 = new QWidget;
    auto* carrier = new QGridLayout(Panel_2191);
    Ed_ITV = AddTextField(carrier, 0, 0, QStringLiteral("Paese"), &EInvoiceFormData::Ed_ITV, 319111);
    Ed_PivaV = AddTextField(carrier, 0, 2, QStringLiteral("Partita IVA"), &EInvoiceFormData::Ed_PivaV, 319112);
    Ed_CodFiscV = AddTextField(carrier, 1, 0, QStringLiteral("Codice Fiscale"), &EInvoiceFormData::Ed_CodFiscV, 31912);
    // Chooses between the first name and surname fields and the company name field. Both sets are
    // registered, so a text typed in the hidden set is kept and still read.
    CheckBox_FisV = AddFlagField(QStringLiteral("Persona Fisica"), &EInvoiceFormData::CheckBox_FisV);
    carrier->addWidget(CheckBox_FisV, 1, 2);
    Ed_NomeV = AddTextField(carrier, 2, 0, QStringLiteral("Nome"), &EInvoiceFormData::Ed_NomeV, 319132);
    Ed_CognV = AddTextField(carrier, 2, 2, QStringLiteral("Cognome"), &EInvoiceFormData::Ed_CognV, 319133);
    Ed_RagSocV = AddTextField(carrier, 3, 0, QStringLiteral("Denominazione"), &EInvoiceFormData::Ed_RagSocV, 319131);
    AddTextField(carrier, 3, 2, QStringLiteral("Titolo"), &EInvoiceFormData::Ed_TitV, 319134);
    AddTextField(carrier, 4, 0, QStringLiteral("EORI"), &EInvoiceFormData::Ed_EoriV, 319135);
    AddTextField(carrier, 4, 2, QStringLiteral("N. Licenza di Guida"), &EInvoiceFormData::Ed_21914, 31914);
    page->addWidget(CheckBox_2191);
    page->addWidget(Panel_2191);

    // This section needs no widget variables beyond its box and panel: its seven fields are plain
    // texts reached through TextFields.
    CheckBox_21912 = AddFlagField(QStringLiteral("Dati Reso"), &EInvoiceFormData::CheckBox_21912);
    Panel_21912 = new QWidget;
    auto* ret = new QGridLayout(Panel_21912);
    AddTextField(ret, 0, 0, QStringLiteral("Termini di resa"), &EInvoiceFormData::Ed_21911, 21911);
    AddTextField(ret, 0, 2, QStringLiteral("Indirizzo"), &EInvoiceFormData::Ed_219121, 219121);
    AddTextField(ret, 1, 0, QStringLiteral("Numero Civico"), &EInvoiceFormData::Ed_219122, 219122);
    AddTextField(ret, 1, 2, QStringLiteral("CAP"), &EInvoiceFormData::Ed_219123, 219123);
    AddTextField(ret, 2, 0, QStringLiteral("Comune"), &EInvoiceFormData::Ed_219124, 219124);
    AddTextField(ret, 2, 2, QStringLiteral("Provincia"), &EInvoiceFormData::Ed_219125, 219125);
    AddTextField(ret, 3, 0, QStringLiteral("Nazione"), &EInvoiceFormData::Ed_219126, 219126);
    page->addWidget(CheckBox_21912);
    page->addWidget(Panel_21912);
}

void TEInvoiceDataPage::BuildOtherSection(QVBoxLayout* page)
{
    // Other.
    CheckBox_2110 = AddFlagField(QStringLiteral("Reverse charge"), &EInvoiceFormData::CheckBox_2110);
    auto* other = new QGridLayout;
    other->addWidget(CheckBox_2110, 0, 0);
    Ed_2110 = AddTextField(other, 0, 1, QStringLiteral("Norma di Riferimento"), &EInvoiceFormData::Ed_2110, 2110);
    CheckBox_2111 = AddFlagField(QStringLiteral("Fattura emessa da un autotrasportatore"), &EInvoiceFormData::CheckBox_2111);
    other->addWidget(CheckBox_2111, 1, 0);
    Panel_2111 = new QWidget;
    auto* haulier = new QGridLayout(Panel_2111);
    // The number is 20111 and not 21111 because the document reason already uses 21111; equal
    // numbers would make the two fields share one value list.
    AddTextField(haulier, 0, 0, QStringLiteral("Numero Fattura"), &EInvoiceFormData::Ed_21111, 20111);
    QLineEdit* mainDate = AddTextField(haulier, 0, 2, QStringLiteral("Data Fattura"), &EInvoiceFormData::Ed_21112, 20112);
    other->addWidget(Panel_2111, 1, 1, 1, 3);
    ReformatAsDate(mainDate);
    page->addLayout(other);
}

void TEInvoiceDataPage::BuildPaymentSection(QVBoxLayout* page)
{
    // Payments.
    CheckBox_24 = AddFlagField(QStringLiteral("Dati Pagamenti"), &EInvoiceFormData::CheckBox_24);
    Panel_24 = new QWidget;
    auto* pay = new QGridLayout(Panel_24);
    Cb_TipoPag6 = AddChoiceField(PaymentConditionChoices(), &EInvoiceFormData::Cb_TipoPag6);
    Cb_CondPag6 = AddChoiceField(PaymentModeChoices(), &EInvoiceFormData::Cb_CondPag6);
    // Not registered, so it belongs to the page and not to the form data. It only decides whether
    // PaymentModeChanged copies the chosen mode into the table.
    CheckBox_Riporta = new QCheckBox(QStringLiteral("riporta"));
    pay->addWidget(new QLabel(QStringLiteral("Condizioni di Pagamento")), 0, 0);
    pay->addWidget(Cb_TipoPag6, 0, 1);
    pay->addWidget(new QLabel(QStringLiteral("Modalità di Pagamento")), 1, 0);
    pay->addWidget(Cb_CondPag6, 1, 1);
    pay->addWidget(CheckBox_Riporta, 1, 2);
    Button_242c = new QPushButton(QStringLiteral("Importa scadenze"));
    Button_242c->setToolTip(QStringLiteral("Importa le scadenze e i relativi importi presenti sul documento attivo"));
    // The column numbers must follow the order of PaymentTableCaptions. Other methods rely on them
    // as well: column 0 is the row number written by AddTableRow, and PaymentModeChanged writes
    // the mode in 1, the bank in 6 and the IBAN in 7, an Upper column.
    StringGrid_242 = new EInvoiceDataGrid(PaymentTableCaptions(), {{2, T::Date}, {4, T::Date}, {18, T::Date},
                                                                   {20, T::Date}, {7, T::Upper}, {15, T::Upper},
                                                                   {3, T::Integer}, {5, T::Amount}, {17, T::Amount},
                                                                   {19, T::Amount}});
    TableFields.emplace_back(StringGrid_242, &EInvoiceFormData::StringGrid_242);
    auto* payAdd = new QPushButton(QStringLiteral("+"));
    auto* payClear = new QPushButton(QStringLiteral("Azzera"));
    auto* payClearRow = new QPushButton(QStringLiteral("Canc. riga"));
    auto* payLookup = new QPushButton(QStringLiteral("t"));
    pay->addWidget(Row({Button_242c, payAdd, payClear, payClearRow, payLookup}), 2, 0, 1, 3);
    pay->addWidget(StringGrid_242, 3, 0, 1, 3);
    connect(payAdd, &QPushButton::clicked, this, [this] { AddTableRow(StringGrid_242); });
    connect(payClear, &QPushButton::clicked, this, [this] { ClearTable(StringGrid_242); });
    connect(payClearRow, &QPushButton::clicked, this, [this] { ClearTableRow(StringGrid_242); });
    // Single cells use number 242 and whole rows 243, so column 6 opens "Tab_242_6.tab" and a
    // double click the table "Tab_Int_243".
    connect(payLookup, &QPushButton::clicked, this, [this] { PickCellValue(StringGrid_242, 242); });
    connect(StringGrid_242, &QTableWidget::cellDoubleClicked, this, [this] { PickTableRow(StringGrid_242, 243); });
    page->addWidget(CheckBox_24);
    page->addWidget(Panel_24);
}

void TEInvoiceDataPage::BuildDetailSection(QVBoxLayout* page)
{
    // Detail.
    CheckBox_Dett = AddFlagField(QStringLiteral("Nel dettaglio documento ... "), nullptr);
    Panel_Dett = new QWidget;
    auto* dett = new QGridLayout(Panel_Dett);
    CheckBox_CodArt5 = AddFlagField(QStringLiteral("Riportare il codice articolo"), &EInvoiceFormData::CheckBox_CodArt5);
    // The caption is a member so that it can be hidden with its list when the article code is not
    // to be reported.
    Label_TipCod5 = new QLabel(QStringLiteral("Codice Articolo Tipo"));
    Cbt_TipCod5 = new QComboBox;
    Cbt_TipCod5->setEditable(true);
    // Editable, like the currency: a type outside the list can be typed, and its text is what
    // ReadData takes.
    Cbt_TipCod5->addItems(ArticleCodeTypeChoices());
    Cb_EsigIva5 = AddChoiceField(VatChargeabilityChoices(), &EInvoiceFormData::Cb_EsigIva5);
    dett->addWidget(CheckBox_CodArt5, 0, 0);
    dett->addWidget(Label_TipCod5, 0, 1);
    dett->addWidget(Cbt_TipCod5, 0, 2);
    dett->addWidget(new QLabel(QStringLiteral("Esigibilità IVA (Art. 6 DPR 633 1972)")), 1, 0);
    dett->addWidget(Cb_EsigIva5, 1, 1, 1, 2);
    Ed_Rif_22115 = AddTextField(dett, 2, 0, QStringLiteral("Rif. Amministrazione 2.2.1.15"), &EInvoiceFormData::Ed_Rif_22115, 22115);
    page->addWidget(CheckBox_Dett);
    page->addWidget(Panel_Dett);
}

void TEInvoiceDataPage::BuildAttachmentSection(QVBoxLayout* page)
{
    // Attachments.
    CheckBox_25 = AddFlagField(QStringLiteral("Allegati"), &EInvoiceFormData::CheckBox_25);
    Panel_25 = new QWidget;
    auto* att = new QVBoxLayout(Panel_25);
    // The attachment commands use three columns by number: 0 for the name shown, 2 for the
    // extension in capitals and 4 for the name of the copy in the year folder. A change in the
    // captions' order must be carried over to them.
    StringGrid_25 = new EInvoiceDataGrid(AttachmentTableCaptions(), {});
    TableFields.emplace_back(StringGrid_25, &EInvoiceFormData::StringGrid_25);
    Button_25_Sel = new QPushButton(QStringLiteral("Seleziona file"));
    Button_25_Exp = new QPushButton(QStringLiteral("Esporta file"));
    auto* attAdd = new QPushButton(QStringLiteral("+"));
    auto* attClearRow = new QPushButton(QStringLiteral("Canc. riga"));
    att->addWidget(Row({Button_25_Sel, Button_25_Exp, attAdd, attClearRow}));
    att->addWidget(StringGrid_25);
    connect(attAdd, &QPushButton::clicked, this, [this] { AddTableRow(StringGrid_25); });
    connect(attClearRow, &QPushButton::clicked, this, [this] { ClearTableRow(StringGrid_25); });
    // Picks a whole row from "Tab_Int_25". Attachments have no single-cell lookup, unlike the
    // payment and reference tables.
    connect(StringGrid_25, &QTableWidget::cellDoubleClicked, this, [this] { PickTableRow(StringGrid_25, 25); });
    page->addWidget(CheckBox_25);
    page->addWidget(Panel_25);
}

void TEInvoiceDataPage::BuildIntermediarySection(QVBoxLayout* page)
{
    // Intermediary and issuing party.
    CheckBox_151 = AddFlagField(QStringLiteral("Dati Terzo Intermediario"), &EInvoiceFormData::CheckBox_151);
    Panel_151 = new QWidget;
    auto* inter = new QGridLayout(Panel_151);
    Ed_15111_IdP = AddTextField(inter, 0, 0, QStringLiteral("Paese"), &EInvoiceFormData::Ed_15111_IdP, 15111);
    Ed_15112_Iva = AddTextField(inter, 0, 2, QStringLiteral("Partita IVA"), &EInvoiceFormData::Ed_15112_Iva, 15112);
    Ed_1512_CodFisc = AddTextField(inter, 1, 0, QStringLiteral("Codice Fiscale"), &EInvoiceFormData::Ed_1512_CodFisc, 1512);
    CheckBox_15Fis = AddFlagField(QStringLiteral("Persona Fisica"), &EInvoiceFormData::CheckBox_15Fis);
    inter->addWidget(CheckBox_15Fis, 1, 2);
    Ed_15131_Den = AddTextField(inter, 2, 0, QStringLiteral("Denominazione"), &EInvoiceFormData::Ed_15131_Den, 15131);
    Ed_15132_Nome = AddTextField(inter, 2, 2, QStringLiteral("Nome"), &EInvoiceFormData::Ed_15132_Nome, 15132);
    Ed_15133_Cogn = AddTextField(inter, 3, 0, QStringLiteral("Cognome"), &EInvoiceFormData::Ed_15133_Cogn, 15133);
    AddTextField(inter, 3, 2, QStringLiteral("Titolo"), &EInvoiceFormData::Ed_15134_Tit, 15134);
    AddTextField(inter, 4, 0, QStringLiteral("EORI"), &EInvoiceFormData::Ed_15135_Eori, 15135);
    page->addWidget(CheckBox_151);
    page->addWidget(Panel_151);
    auto* issuer = new QGroupBox(QStringLiteral(" Soggetto Emittente "));
    auto* issuerLayout = new QHBoxLayout(issuer);
    // The position of a button in RadioGroup_16 is the value stored in the form data, 0 to 2, so
    // the order of these captions must not change. Their common parent makes them exclusive.
    for (const char* caption : {"Cedente/Prestatore", "Committente", "Terzo Intermediario"}) {
        auto* radio = new QRadioButton(QString::fromUtf8(caption));
        RadioGroup_16.push_back(radio);
        issuerLayout->addWidget(radio);
    }
    page->addWidget(issuer);
}

void TEInvoiceDataPage::BuildParameterSection(QVBoxLayout* page)
{
    // Parameters.
    CheckBox_Parm = AddFlagField(QStringLiteral("Parametri ..."), nullptr);
    Panel_Parm = new QWidget;
    auto* parm = new QVBoxLayout(Panel_Parm);
    // These two boxes show the keep options of EInvoiceCreator, not form data. As plain boxes they
    // are skipped by ReadData, and toggling them does not rearrange the page.
    CheckBox1_Parm = new QCheckBox(QStringLiteral("Mantenere le attuali tabelle (Acquisti, Contratto, Convenzione) "
                                                  "anche per i successivi documenti inseriti"));
    CheckBox2_Parm = new QCheckBox(
        QStringLiteral("Mantenere l’attuale tabella dei Pagamenti anche per i successivi documenti inseriti"));
    BitBtn_Parm_Sav = new QPushButton(QStringLiteral("Salva Dati Fattura FE in Default"));
    BitBtn_Parm_Del = new QPushButton(QStringLiteral("Cancella Default"));
    parm->addWidget(CheckBox1_Parm);
    parm->addWidget(CheckBox2_Parm);
    parm->addWidget(Row({BitBtn_Parm_Sav, BitBtn_Parm_Del}));
    page->addWidget(CheckBox_Parm);
    page->addWidget(Panel_Parm);
    // Stands outside the parameter panel, so it stays visible when "Parametri ..." is off. Unlike
    // the box beside it, it is registered as form data.
    CheckBox5_Parm = AddFlagField(QStringLiteral("Sconti in percentuale"), &EInvoiceFormData::CheckBox5_Parm);
    CheckBox1 = new QCheckBox(QStringLiteral("Creare una copia visualizzabile della Fattura Elettronica (...Html)"));
    page->addWidget(Row({CheckBox5_Parm, CheckBox1}));
    page->addStretch();
}

void TEInvoiceDataPage::ConnectCommands()
{
    // Commands.
    connect(Button_IndPA, &QPushButton::clicked, this, [this] { Button_IndPAClick(); });
    connect(SpeedButton_PrFile, &QPushButton::clicked, this, [this] { SpeedButton_PrFileClick(); });
    // Each change of the number builds a new file progressive at once. ShowData must therefore
    // block this signal, or loading a document would replace its progressive.
    connect(SpinEdit_Inv, &QSpinBox::valueChanged, this, [this] { SpeedButton_PrFileClick(); });
    connect(SpeedButton_Ninv, &QPushButton::clicked, this, [this] { SpeedButton_NinvClick(); });
    connect(Button_242c, &QPushButton::clicked, this, [this] { Button_242cClick(); });
    connect(Button_25_Sel, &QPushButton::clicked, this, [this] { Button_25_SelClick(); });
    connect(Button_25_Exp, &QPushButton::clicked, this, [this] { Button_25_ExpClick(); });
    connect(BitBtn_Parm_Sav, &QPushButton::clicked, this, [this] { BitBtn_Parm_SavClick(); });
    connect(BitBtn_Parm_Del, &QPushButton::clicked, this, [this] { BitBtn_Parm_DelClick(); });
    // The activated signal comes only from a choice by the user. With currentIndexChanged,
    // ShowData would write into the payment table while loading.
    connect(Cb_CondPag6, &QComboBox::activated, this, [this] { PaymentModeChanged(); });
    // Changing sides toggles both buttons and arranges the page twice. The second pass finds the
    // same state and gives the same result.
    for (QRadioButton* radio : {RadioButton_UPA6, RadioButton_Prv6})
        connect(radio, &QRadioButton::toggled, this, [this] { ArrangeEInvoiceDataPage(); });
    // The recipient code matters to the layout: for a private party, an empty or "0000000" code
    // opens the panel with the certified-mail field. textChanged also reports a code set by the
    // program.
    connect(Ed_CodUf1, &QLineEdit::textChanged, this, [this] { ArrangeEInvoiceDataPage(); });
    ReformatAsAmount(Ed_21162);
    // Each code is checked together with the country field of its own party, when the code field
    // is left.
    for (auto [code, country] : {std::pair{Ed_PivaV, Ed_ITV}, std::pair{Ed_CodFiscV, Ed_ITV},
                                 std::pair{Ed_15112_Iva, Ed_15111_IdP}, std::pair{Ed_1512_CodFisc, Ed_15111_IdP}})
        connect(code, &QLineEdit::editingFinished, this, [this, code, country] { CheckFiscalField(code, country); });
    connect(CheckBox_Fis6, &QCheckBox::toggled, this, [this](bool on) {
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        if (on) {
            // With both name lines filled the second is taken as the person's name, otherwise the
            // first: lines "A" and "B C" give the source "B C". Only the label changes; the
            // document header is not touched.
            const QString source = !IsBlank(h.DestFattNom1) && !IsBlank(h.DestFattNom2) ? h.DestFattNom2 : h.DestFattNom1;
            QString surname;
            QString firstName;
            SplitCodeDescription(source, surname, firstName);
            Label_Cliente->setText(QStringLiteral("Cognome: ") + surname + QStringLiteral("      Nome: ") + firstName);
        } else {
            Label_Cliente->setText(TrimAndRemoveControlChars(h.DestFattNom1 + u' ' + h.DestFattNom2));
        }
    });
}

// Loads the whole page from the data, replacing what was typed. A command that changes the data of
// an open page must call ReadData first, as Button_242cClick does.
void TEInvoiceDataPage::ShowData(const EInvoiceFormData& data)
{
    // Setting texts and boxes emits the signals connected to ArrangeEInvoiceDataPage. The flag
    // stops those calls, which would work on a half-loaded page; one call at the end replaces
    // them.
    arranging_ = true;
    for (auto& [edit, member] : TextFields)
        edit->setText(data.*member);
    for (auto& [box, member] : FlagFields)
        box->setChecked(data.*member);
    // An index outside the list is brought to its nearest end: with 5 items, -1 selects the first
    // and 9 the last. The list must not be empty, because clamp needs an upper limit that is not
    // below 0.
    for (auto& [box, member] : ChoiceFields)
        box->setCurrentIndex(std::clamp(data.*member, 0, box->count() - 1));
    for (auto& [grid, member] : TableFields) {
        const EInvoiceTable& table = data.*member;
        // Row 0 of the stored table holds the captions, so table row r appears in grid row r - 1.
        // A table of 4 rows gives 3 grid rows; an empty one gives max(0, -1), no rows.
        grid->setRowCount(std::max(0, int(table.size()) - 1));
        for (int row = 1; row < int(table.size()); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                Cell(grid, row - 1, column)->setText(EInvoiceTableCell(table, row, column));
    }
    RadioButton_UPA6->setChecked(data.RadioButton_UPA6);
    RadioButton_Prv6->setChecked(!data.RadioButton_UPA6);
    // arranging_ does not cover this field: its signal goes to SpeedButton_PrFileClick, which
    // would overwrite the progressive just shown from the data.
    SpinEdit_Inv->blockSignals(true);
    SpinEdit_Inv->setValue(data.SpinEdit_Inv);
    SpinEdit_Inv->blockSignals(false);
    Cbt_Divisa4->setCurrentText(data.Cbt_Divisa4);
    Cbt_TipCod5->setCurrentText(data.Cbt_TipCod5);
    // Limits the stored value to the three buttons, since it is used as an index into the vector.
    RadioGroup_16[size_t(std::clamp(data.RadioGroup_16, 0, 2))]->setChecked(true);
    // The open panels, the customer caption and the note come from the shared preparation state
    // and not from the data passed in. Every ShowData puts them back to that state.
    const EInvoicePreparationState& s = EInvoicePreparation;
    CheckBox_Altre6x->setChecked(s.CustomerOthers);
    CheckBox_AltriDoc->setChecked(s.DocumentOthers);
    CheckBox_Dett->setChecked(s.DetailOptions);
    // Must follow the loop over FlagFields: ticking "Persona Fisica" there writes surname and
    // first name into this label, and the prepared caption has to win.
    Label_Cliente->setText(s.CustomerCaption);
    Label_ScelPE->setText(s.RecipientKindNote);
    Label_ScelPE->setVisible(!s.RecipientKindNote.isEmpty());
    CheckBox1_Parm->setChecked(EInvoiceCreator.KeepReferenceTables);
    CheckBox2_Parm->setChecked(EInvoiceCreator.KeepPaymentTable);
    // The flag is cleared before the call, because ArrangeEInvoiceDataPage returns at once while
    // it is set.
    arranging_ = false;
    ArrangeEInvoiceDataPage();
}

// Copies the page into the data and leaves members without a widget as they were. Hidden fields
// are read as well: arranging the page hides a field but does not empty its text.
void TEInvoiceDataPage::ReadData(EInvoiceFormData& data) const
{
    for (const auto& [edit, member] : TextFields)
        data.*member = edit->text();
    for (const auto& [box, member] : FlagFields)
        data.*member = box->isChecked();
    for (const auto& [box, member] : ChoiceFields)
        data.*member = box->currentIndex();
    for (const auto& [grid, member] : TableFields) {
        EInvoiceTable& table = data.*member;
        const QStringList captions = table.empty() ? QStringList() : table.front();
        // The table is rebuilt with one row more than the grid: row 0 takes the captions from the
        // grid header, and grid row r becomes table row r + 1, the reverse of ShowData.
        table.assign(size_t(grid->rowCount()) + 1, QStringList());
        for (int column = 0; column < grid->columnCount(); ++column)
            table[0] << grid->horizontalHeaderItem(column)->text();
        // A cell without an item counts as empty text, so every table row has exactly as many
        // entries as the grid has columns.
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                table[size_t(row) + 1] << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    }
    data.RadioButton_UPA6 = RadioButton_UPA6->isChecked();
    data.SpinEdit_Inv = SpinEdit_Inv->value();
    data.Cbt_Divisa4 = Cbt_Divisa4->currentText();
    data.Cbt_TipCod5 = Cbt_TipCod5->currentText();
    // If no button is selected, the value already in the data remains.
    for (int i = 0; i < 3; ++i)
        if (RadioGroup_16[size_t(i)]->isChecked())
            data.RadioGroup_16 = i;
}

// Works out the visible parts from the present boxes, texts and document totals, without
// remembering an earlier layout. It can therefore be called after any change; the widgets and the
// document header must be there.
void TEInvoiceDataPage::ArrangeEInvoiceDataPage()
{
    // Some lines below tick boxes, which emits toggled and would call this method again from
    // inside itself. The flag ends such calls here.
    if (arranging_)
        return;
    arranging_ = true;
    const bool v10 = FatturaPAFormatGeneration <= 0;
    const bool privateParty = RadioButton_Prv6->isChecked();
    // A private invoice without its own code needs the certified-mail address.
    const QString code = Ed_CodUf1->text().trimmed();
    // This comes before the panel's visibility is set, so the panel opens in the same pass. While
    // the code is missing the user cannot close it: unticking the box leads back here and ticks it
    // again.
    if (privateParty && (code.isEmpty() || code == QLatin1String("0000000")))
        CheckBox_Altre6x->setChecked(true);
    Panel_Altre6->setVisible(CheckBox_Altre6x->isChecked());
    Label_PecCl1->setVisible(privateParty);
    Ed_PecCl1->setVisible(privateParty);
    if (privateParty) {
        Label_CodUf1->setText(QStringLiteral("Codice SdI"));
        Ed_CodUf1->setToolTip(QStringLiteral("Codice Destinatario della fattura assegnato dal SdI o 0000000 se non ha "
                                             "un codice assegnato e si vuole utilizzare l'indirizzo pec del "
                                             "destinatario"));
    } else {
        Label_CodUf1->setText(QStringLiteral("Codice Ufficio"));
        Ed_CodUf1->setToolTip(QStringLiteral("Codice dell'ufficio dell’amministrazione dello stato destinatario della "
                                             "fattura, definito dall'amministrazione di appartenenza come riportato "
                                             "nella rubrica \"Indice PA\"."));
    }
    // isVisibleTo tells whether the other button would be seen once the page is shown. Plain
    // isVisible is false until the window is open, and would hide this button in an arrangement
    // made before that.
    Button_IndPA->setVisible(privateParty && SpeedButton_Ninv->isVisibleTo(this));
    Button_IndPA->setToolTip(QStringLiteral("Inserisce il codice \"0000000\""));
    Cb_TipDoc4->setToolTip(QStringLiteral("Tipologia del documento oggetto della trasmissione (fattura, acconto/anticipo "
                                          "su fattura, nota di credito, parcella …) ") +
                           QString::number(Cb_TipDoc4->width()));

    const bool others = CheckBox_AltriDoc->isChecked();
    Panel_AltriDoc->setVisible(others);
    // The stamp number belongs to format generation 0 or lower, while the stamp amount is offered
    // in every generation.
    Ed_21161->setVisible(CheckBox_BolVirt->isChecked() && v10);
    Ed_21162->setVisible(CheckBox_BolVirt->isChecked());
    Ed_Causale->setVisible(others && v10);
    StringGrid_Causale->setVisible(others && !v10);

    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // These panels follow the totals of the current document and not a box on the page, so the
    // user cannot open them for a document without withholding or fund.
    Panel_Rit->setVisible(h.TotaleRitAcc != 0);
    Panel_Cassa->setVisible(h.TotaleContrb != 0);
    Panel_RitAcc->setVisible(h.TotaleRitAcc != 0 || h.TotaleContrb != 0);

    for (size_t i = 0; i < Panel_21x.size(); ++i)
        Panel_21x[i]->setVisible(CheckBox_21x[i]->isChecked());
    Panel_219->setVisible(CheckBox_219->isChecked());
    Panel_2191->setVisible(CheckBox_2191->isChecked());
    Panel_21912->setVisible(CheckBox_21912->isChecked());
    // Reverse charge belongs to version 1.0 only: hidden, it is off and not written.
    CheckBox_2110->setVisible(v10);
    // Unticking comes before the visibility of Ed_2110 is set, because that line reads the box. A
    // box hidden but still ticked would be read by ReadData as true.
    if (!v10)
        CheckBox_2110->setChecked(false);
    Ed_2110->setVisible(CheckBox_2110->isChecked());
    Panel_2111->setVisible(CheckBox_2111->isChecked());
    Panel_24->setVisible(CheckBox_24->isChecked());
    Panel_Dett->setVisible(CheckBox_Dett->isChecked());
    Label_TipCod5->setVisible(CheckBox_CodArt5->isChecked());
    Cbt_TipCod5->setVisible(CheckBox_CodArt5->isChecked());
    Panel_25->setVisible(CheckBox_25->isChecked());
    Panel_151->setVisible(CheckBox_151->isChecked());
    Panel_Parm->setVisible(CheckBox_Parm->isChecked());

    // A natural person has first name and surname, a company a single name; only the fields that
    // apply are offered. The intermediary below follows the same rule with its own box.
    const bool carrierPerson = CheckBox_FisV->isChecked();
    Ed_NomeV->setVisible(carrierPerson);
    Ed_CognV->setVisible(carrierPerson);
    Ed_RagSocV->setVisible(!carrierPerson);
    const bool interPerson = CheckBox_15Fis->isChecked();
    Ed_15132_Nome->setVisible(interPerson);
    Ed_15133_Cogn->setVisible(interPerson);
    Ed_15131_Den->setVisible(!interPerson);
    // An intermediary is also the issuing party, so its button is selected and locked. Removing
    // the tick only unlocks it: the selection stays until the user chooses another.
    if (CheckBox_151->isChecked()) {
        RadioGroup_16[2]->setChecked(true);
        RadioGroup_16[2]->setEnabled(false);
    } else {
        RadioGroup_16[2]->setEnabled(true);
    }
    arranging_ = false;
}

// Setting the code emits textChanged, so the page is arranged at once and the panel with the
// certified-mail field opens. For a public office the command does nothing.
void TEInvoiceDataPage::Button_IndPAClick()
{
    if (RadioButton_Prv6->isChecked())
        Ed_CodUf1->setText(QStringLiteral("0000000"));
}

void TEInvoiceDataPage::SpeedButton_PrFileClick()
{
    Ed_ProgrFile1->setText(BuildEInvoiceProgressive(SpinEdit_Inv->value()));
}

// The sending number is built from the seller's tax code in the company data, while the file
// progressive above is built from the number in SpinEdit_Inv.
void TEInvoiceDataPage::SpeedButton_NinvClick()
{
    Ed_NumInvio1->setText(
        BuildEInvoiceProgressiveFromText(CompanySenderData.value(QStringLiteral("CedentePrestatore/IdFiscaleIVA/IdCodice"))));
}

void TEInvoiceDataPage::Button_242cClick()
{
    // The page is read first, so edits not yet stored survive when ShowData redraws everything
    // from this temporary copy with the imported due dates.
    EInvoiceFormData data;
    ReadData(data);
    ImportDocumentDueDates(data, true, true);
    ShowData(data);
}

// Copies a newly chosen payment mode into the current payment row, provided that "riporta" is
// ticked and a row is current.
void TEInvoiceDataPage::PaymentModeChanged()
{
    if (!CheckBox_Riporta->isChecked())
        return;
    const int row = StringGrid_242->currentRow();
    if (row < 0)
        return;
    const QString mode = XmlChoiceCode(Cb_CondPag6->currentText(), 4);
    Cell(StringGrid_242, row, 1)->setText(mode);
    QTableWidgetItem* bank = Cell(StringGrid_242, row, 6);
    QTableWidgetItem* iban = Cell(StringGrid_242, row, 7);
    // The default bank is filled in only when both bank and IBAN are blank. With one of them
    // typed, adding the other from the defaults could join data of two different accounts.
    if (IsBlank(bank->text()) && IsBlank(iban->text())) {
        bank->setText(EInvoicePreparation.DefaultPaymentBank);
        iban->setText(EInvoicePreparation.DefaultPaymentIban);
    }
    // MP01 is cash and MP08 a payment card, which need no bank account. The test comes after the
    // defaults are filled in, so it removes those too: choosing MP01 on a row without a bank
    // leaves both cells empty.
    if (mode.contains(QLatin1String("MP01")) || mode.contains(QLatin1String("MP08"))) {
        bank->setText(QString());
        iban->setText(QString());
    }
}

void TEInvoiceDataPage::Button_25_SelClick()
{
    // Without a current row the first one is used. A table with no rows ends here, since 0 is not
    // below a row count of 0: a row must be added before a file can be attached.
    const int row = std::max(0, StringGrid_25->currentRow());
    if (row >= StringGrid_25->rowCount())
        return;
    if (!PickFileToOpen(QStringLiteral("File da allegare"), QString(), XmlFolder, QStringLiteral("Tutti|*.*"),
                        QString()))
        return;
    // The dialog leaves its answer in a shared variable, so the path is copied before other calls
    // are made.
    const QString picked = ChosenFilePath;
    // Must run before the name and target are worked out, because both the test for existing files
    // and the target path use EInvoiceYearFolder.
    PrepareEInvoiceYearFolder();
    WaitSeconds(1);
    EInvoiceFormData data;
    ReadData(data);
    QString name = AttachmentCopyName(data, picked);
    // A name another row already keeps gets a number: two attachments of one name stay apart.
    const auto namedByAnotherRow = [&](const QString& candidate) {
        // The row being filled is left out, so choosing its file again does not count as a clash.
        // Case is ignored because "A.pdf" and "a.pdf" are the same file on Windows.
        for (int r = 0; r < StringGrid_25->rowCount(); ++r)
            if (r != row && Cell(StringGrid_25, r, 4)->text().trimmed().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (namedByAnotherRow(name)) {
        const QFileInfo info(name);
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        QString numbered;
        // If another row has "a.pdf", the names "a_2.pdf", "a_3.pdf" and so on are tried until one
        // is neither in the table nor in the year folder. Only numbered names are tested against
        // the folder; the first name is compared with the table alone.
        for (int n = 2;; ++n) {
            numbered = info.completeBaseName() + QLatin1Char('_') + QString::number(n) + suffix;
            if (!namedByAnotherRow(numbered) && !QFile::exists(BuildFilePath(EInvoiceYearFolder, numbered)))
                break;
        }
        name = numbered;
    }
    // An empty result means the name gives no acceptable path inside the year folder; the command
    // then ends before the row or the disk is changed.
    const QString target = CheckedPathInsideFolder(EInvoiceYearFolder, name);
    if (target.isEmpty())
        return;
    if (!CopyFileOverwrite(picked, target)) {
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("Impossibile copiare il file nella cartella di archiviazione"),
                            picked + QStringLiteral(" -> ") + target);
    }
    Cell(StringGrid_25, row, 4)->setText(name);
    // The shown name and the type are filled in only where blank, so a description typed by the
    // user is kept when the file is replaced.
    if (IsBlank(Cell(StringGrid_25, row, 0)->text()))
        Cell(StringGrid_25, row, 0)->setText(ExtractFileNamePart(picked));
    if (IsBlank(Cell(StringGrid_25, row, 2)->text()))
        Cell(StringGrid_25, row, 2)->setText(UpperCaseText(GetExtension(picked)));
    AutoSizeGridColumnsDefault(StringGrid_25, 0, StringGrid_25->columnCount() - 1, 0, StringGrid_25->rowCount() - 1,
                               -1, false);
}

// The reverse of the selection: column 4 says which kept copy is read, while column 0 is only the
// file name proposed in the dialog. The row is chosen by the same rule.
void TEInvoiceDataPage::Button_25_ExpClick()
{
    const int row = std::max(0, StringGrid_25->currentRow());
    if (row >= StringGrid_25->rowCount())
        return;
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = QStringLiteral("Salvare su:");
    request.folder = ExchangeFolder;
    request.fileName = Cell(StringGrid_25, row, 0)->text();
    request.filter = QStringLiteral("Tutti|*.*");
    // No value means that the user cancelled, and nothing is copied.
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return;
    // The attachment is written where the user asked: the copy kept in the year folder.
    PrepareEInvoiceYearFolder();
    // The cell names a file of the year folder, by the rule for names read from data.
    const QString source = YearFolderFilePath(Cell(StringGrid_25, row, 4)->text().trimmed());
    if (source.isEmpty())
        return;
    if (!CopyFileOverwrite(source, *chosen)) {
        TakeIOResult();
        ShowErrorWithDetail(QStringLiteral("Impossibile copiare il file "), source + QStringLiteral(" -> ") + *chosen);
    }
}

// Stores the page as it stands, including edits not yet saved in the document.
// BitBtn_Parm_DelClick removes the same file, since both take its path from
// EInvoiceFormParametersFile.
void TEInvoiceDataPage::BitBtn_Parm_SavClick()
{
    EInvoiceFormData data;
    ReadData(data);
    SaveEInvoiceFormParameters(EInvoiceFormParametersFile(), data);
}

void TEInvoiceDataPage::BitBtn_Parm_DelClick()
{
    DeleteFileIfExists(EInvoiceFormParametersFile());
}

// Only warns: the text stays in the field and the user can go on. The country passes through
// DefaultCountryCode before the test, and the code is compared without outer blanks.
void TEInvoiceDataPage::CheckFiscalField(QLineEdit* code, QLineEdit* country)
{
    if (IsWrongItalianFiscalData(DefaultCountryCode(country->text()), code->text().trimmed()))
        ShowError(QStringLiteral("Dati Fiscali errati"));
}

// The list's file name comes from the help number: 2192 opens "Tab2192.tab", with the field's
// caption as heading and its present text passed along. A blank result leaves the field as it was.
void TEInvoiceDataPage::PickFieldValue(QLineEdit* field)
{
    const auto found = HelpNumbers.find(field);
    if (found == HelpNumbers.end() || found->second.first <= 0)
        return;
    QString result;
    PickValueFromTable(found->second.second, QString(),
                       QStringLiteral("Tab") + QString::number(found->second.first) + QStringLiteral(".tab"), result, -1,
                       true, true, false, field->text());
    if (!IsBlank(result))
        field->setText(result.trimmed());
}

void TEInvoiceDataPage::AddTableRow(EInvoiceDataGrid* grid)
{
    // New cells have no items yet; Cell makes them when they are first needed.
    grid->setRowCount(grid->rowCount() + 1);
    // Only the payment table has a row number in column 0. All rows are renumbered, not just the
    // new one, which also restores numbers emptied by a clearing command: three rows always read
    // 1, 2, 3 afterwards.
    if (grid == StringGrid_242)
        for (int row = 0; row < grid->rowCount(); ++row)
            Cell(grid, row, 0)->setText(QString::number(row + 1));
}

// Empties the texts but keeps the rows, so the table has the same size afterwards. The question is
// asked because nothing here can bring the texts back.
void TEInvoiceDataPage::ClearTable(EInvoiceDataGrid* grid)
{
    if (!AskYesNo(QStringLiteral("Confermi l’azzeramento della tabella")))
        return;
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            Cell(grid, row, column)->setText(QString());
}

// The row is emptied, not removed, and the rows below do not move up. Without a current row
// nothing happens.
void TEInvoiceDataPage::ClearTableRow(EInvoiceDataGrid* grid)
{
    const int row = grid->currentRow();
    if (row < 0)
        return;
    for (int column = 0; column < grid->columnCount(); ++column)
        Cell(grid, row, column)->setText(QString());
}

// The list depends on table number and column position: column 3 of the payments opens
// "Tab_242_3.tab". Moving a column therefore also changes which list belongs to it.
void TEInvoiceDataPage::PickCellValue(EInvoiceDataGrid* grid, int tableNumber)
{
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 0 || column < 0)
        return;
    QString result;
    PickValueFromTable(grid->horizontalHeaderItem(column)->text(), QString(),
                       QStringLiteral("Tab_") + QString::number(tableNumber) + u'_' + QString::number(column) +
                           QStringLiteral(".tab"),
                       result, -1, true, true, false, Cell(grid, row, column)->text());
    // A blank result keeps the old cell. A picked value is written directly, without the column
    // conversion of CommitCell.
    if (!IsBlank(result))
        Cell(grid, row, column)->setText(result.trimmed());
}

void TEInvoiceDataPage::PickTableRow(EInvoiceDataGrid* grid, int tableNumber)
{
    // A static flag: one value serves all the tables and lives on between calls.
    static bool integrate = false;
    // The picker works on the grid itself, over all its columns. Here the number names a list of
    // whole rows, such as "Tab_Int_216", kept apart from the single-cell lists of PickCellValue.
    MasterDataServices().ShowTableRowPicker(grid, integrate, QString(),
                                            QStringLiteral("Tab_Int_") + QString::number(tableNumber), 0,
                                            grid->columnCount() - 1);
}

bool TEInvoiceDataPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && HelpNumbers.count(edit)) {
            // Returning true ends the event here, so the field does not also select the word under
            // the pointer. Fields without a help number, and all other events, follow the normal
            // path.
            PickFieldValue(edit);
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zel
