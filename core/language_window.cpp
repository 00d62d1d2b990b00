/*
 * Lets the user pick one of six interface languages or, in editing mode, work on the translation
 * texts. ShowLanguageSettings builds the form, picks the pages for the mode and runs it; the
 * constructor must come before LoadDictionary, since it registers the dictionary grid and the
 * refill of the custom grid. Texts then go from the dictionary grid to the custom grid, out
 * through the first memo and the clipboard, and back through the second memo, the custom grid and
 * Button2_SavClick. LanguageIndex is both the language in use and the dictionary column that holds
 * its texts.
 */
#include "core/language_window.h"

#include "core/grid_helpers.h"
#include "core/grid_columns.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// The window's own texts: caption, page, the six languages, OK and cancel.
struct WindowTexts {
    // The texts are UTF-8 because some carry accents; they must be read with QString::fromUtf8, as
    // ApplyInterpreteWindowLanguage does.
    const char* caption;
    const char* page;
    // Position i names language i + 1, the order of radios(): the name at position 4 labels the
    // button of language 5, German.
    std::array<const char*, 6> languages;
    const char* cancel;
};

// Language 1, the custom language 6 and a number outside 1..6 get the Italian texts, so there is a
// result for any input. The tables are static, so the returned reference stays valid after the
// call.
const WindowTexts& TextsOfLanguage(int language)
{
    static const WindowTexts english{"Personalize Program", "Language",
                                     {"Italian", "English", "Spanish", "Francese", "German", "Custom"}, "Cancel"};
    static const WindowTexts spanish{
        "Personaliza Programa", "Idioma", {"Italiano", "Inglés", "Español", "Francés", "Alemán", "Personalizado"},
        "Annula"};
    static const WindowTexts french{
        "Personnaliser Programme", "Langue",
        {"Italien", "Anglais", "Espagnol", "Français", "Allemand", "Personnalisé"}, "Annule"};
    static const WindowTexts german{
        "Passen Programm", "Sprache",
        {"Italienisch", "Englisch", "Spanisch", "Französisch", "Deutsch", "Benutzerdefinierte"}, "Bricht"};
    static const WindowTexts italian{
        "Personalizza Programma", "Lingua",
        {"Italiano", "Inglese", "Spagnolo", "Francese", "Tedesco", "Personalizzata"}, "Annulla"};
    switch (language) {
    case 2:
        return english;
    case 3:
        return spanish;
    case 4:
        return french;
    case 5:
        return german;
    default:
        return italian;
    }
}

// Both headers are hidden because row 0 and column 0 of the cells serve as headings; the
// constructor fixes them with SetGridFixedCells. Data therefore starts at row 1, and so do the
// loops over the grids.
QTableWidget* MakeGrid(QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    return grid;
}

QPushButton* Button(const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

// The dictionary page's colours: navy Italian and maroon English texts; the last clicked cell
// green and the rest of its row light green; else the current row in the highlight colour of the
// grid settings when they highlight it, else white and alternate-colour rows.
class DictionaryCellDelegate : public QStyledItemDelegate {
public:
    // Takes pointers to the form's click fields, not their values, so that each paint reads the
    // latest click without the delegate being told. The fields must therefore exist for as long as
    // the grid is painted. The grid, as parent, deletes the delegate.
    DictionaryCellDelegate(QTableWidget* grid, const int* clickedRow, const int* clickedColumn)
        : QStyledItemDelegate(grid), grid_(grid), clickedRow_(clickedRow), clickedColumn_(clickedColumn)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the cell's own data, background included, so the
        // colours have to be set after it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() == 0 || index.column() == 0)
            return;
        // Windows colour values hold blue in the high byte and red in the low one: 0x800000 is
        // blue 128, navy, and 0x000080 is red 128, maroon.
        if (index.column() == 1)
            option->palette.setColor(QPalette::Text, ColourFromWindowsValue(0x800000));
        else if (index.column() == 2)
            option->palette.setColor(QPalette::Text, ColourFromWindowsValue(0x000080));
        option->backgroundBrush = ColourFromWindowsValue(
            CommonGridCellColour(index.row(), index.column(), grid_->currentRow(), *clickedRow_, *clickedColumn_));
    }

private:
    QTableWidget* grid_;
    const int* clickedRow_;
    const int* clickedColumn_;
};

const QString kFindHint = QStringLiteral("Consente la ricerca di una frase all'interno della tabella");
const QString kNextHint = QStringLiteral("Continua la ricerca della frase all'interno della tabella");
const QString kColumnsHint =
    QStringLiteral("Consente di ottimizzare la larghezza delle colonne in base al loro contenuto");

}  // namespace

// Builds and connects the widgets, then registers the grids last, so that the refill callback
// finds both of them ready. The radio buttons get no text here: SelectLanguage has to run before
// the form is shown.
TFormInterprete::TFormInterprete(bool editing, QWidget* parent) : QDialog(parent), Editing(editing)
{
    setObjectName(QStringLiteral("FormInterprete"));
    setWindowTitle(QStringLiteral("Interprete"));
    PageControl1 = new QTabWidget(this);

    // Lingua
    TabSheet1_Lg = new QWidget;
    auto* languageLayout = new QGridLayout(TabSheet1_Lg);
    const char* const flagCodes[] = {"IT", "GB", "ES", "FR", "DE", "*"};
    // A flag passes its click on to its radio button, so both reach ApplyInterpreteWindowLanguage
    // by one path. The language number is i + 1: the pass with i = 3 makes French, language 4. The
    // buttons share a parent, so Qt unchecks the old one when another is chosen.
    for (int i = 0; i < 6; ++i) {
        auto* radio = new QRadioButton(TabSheet1_Lg);
        auto* flag = new QToolButton(TabSheet1_Lg);
        flag->setText(QString::fromLatin1(flagCodes[i]));
        flag->setAutoRaise(true);
        FlagImages[i] = flag;
        languageLayout->addWidget(flag, i, 0);
        languageLayout->addWidget(radio, i, 1);
        connect(flag, &QToolButton::clicked, radio, [radio] { radio->click(); });
        connect(radio, &QRadioButton::clicked, this, [this, i] { ApplyInterpreteWindowLanguage(i + 1); });
        switch (i) {
        case 0: RadioButton_it = radio; break;
        case 1: RadioButton_gb = radio; break;
        case 2: RadioButton_Sp = radio; break;
        case 3: RadioButton_Fr = radio; break;
        case 4: RadioButton_Td = radio; break;
        default: RadioButton_Pr = radio; break;
        }
    }
    ListBox1 = new QListWidget(TabSheet1_Lg);
    ListBox1->setVisible(false);
    ListBox1->setSortingEnabled(true);
    // Rows 0 to 5 hold the languages; the empty row 6 takes the spare height and keeps them
    // together at the top.
    languageLayout->setRowStretch(6, 1);
    PageControl1->addTab(TabSheet1_Lg, QStringLiteral("Lingua"));

    // Dizionario
    TabSheet2_Dz = new QWidget;
    StringGrid1_Diz = MakeGrid(TabSheet2_Dz);
    Label1 = new QLabel(TabSheet2_Dz);
    BitBtn_Ord = Button(QStringLiteral("Ordina"), QStringLiteral("Ordina il dizionario su disco"), TabSheet2_Dz);
    Button1_Sav = Button(QStringLiteral("Salva"), QString(), TabSheet2_Dz);
    CheckBox1_Ord = new QCheckBox(QStringLiteral("Ordina"), TabSheet2_Dz);
    CheckBox1_Ord->setToolTip(QStringLiteral("Indica se si vuole ‘ordinamento prima del salvataggio"));
    JvXPButton1 = Button(QStringLiteral("Colonne"), kColumnsHint, TabSheet2_Dz);
    Button_trov1 = Button(QStringLiteral("Trova"), kFindHint, TabSheet2_Dz);
    Button_succ1 = Button(QStringLiteral("Continua"), kNextHint, TabSheet2_Dz);
    auto* dictionaryTools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, BitBtn_Ord, Button1_Sav, CheckBox1_Ord, JvXPButton1,
                                                      Button_trov1, Button_succ1})
        dictionaryTools->addWidget(w);
    auto* dictionaryLayout = new QVBoxLayout(TabSheet2_Dz);
    dictionaryLayout->addWidget(StringGrid1_Diz, 1);
    dictionaryLayout->addLayout(dictionaryTools);
    PageControl1->addTab(TabSheet2_Dz, QStringLiteral("Dizionario"));

    // Personalizza
    TabSheet3_Pr = new QWidget;
    StringGrid2_Pers = MakeGrid(TabSheet3_Pr);
    Label4 = new QLabel(TabSheet3_Pr);
    Button2_Sav = Button(QStringLiteral("Salva"), QString(), TabSheet3_Pr);
    CheckBox2_Ord = new QCheckBox(QStringLiteral("Ordina"), TabSheet3_Pr);
    Button_OptCol = Button(QStringLiteral("Colonne"), kColumnsHint, TabSheet3_Pr);
    Button_trov2 = Button(QStringLiteral("Trova"), kFindHint, TabSheet3_Pr);
    Button_succ2 = Button(QStringLiteral("Continua"), kNextHint, TabSheet3_Pr);
    auto* customTools = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label4, Button2_Sav, CheckBox2_Ord, Button_OptCol, Button_trov2, Button_succ2})
        customTools->addWidget(w);
    auto* customLayout = new QVBoxLayout(TabSheet3_Pr);
    customLayout->addWidget(StringGrid2_Pers, 1);
    customLayout->addLayout(customTools);
    PageControl1->addTab(TabSheet3_Pr, QStringLiteral("Personalizza"));

    // Memo
    TabSheet4_Mm = new QWidget;
    GroupBox1 = new QGroupBox(TabSheet4_Mm);
    Memo1 = new QPlainTextEdit(GroupBox1);
    (new QVBoxLayout(GroupBox1))->addWidget(Memo1);
    GroupBox2 = new QGroupBox(TabSheet4_Mm);
    Memo2 = new QPlainTextEdit(GroupBox2);
    (new QVBoxLayout(GroupBox2))->addWidget(Memo2);
    GroupBox3 = new QGroupBox(QStringLiteral("Righe "), TabSheet4_Mm);
    SpinEdit_Da = new QSpinBox(GroupBox3);
    SpinEdit_A = new QSpinBox(GroupBox3);
    // The range reaches below row 1 and well past the capacity so that the paging buttons can move
    // both ends without one being clamped, which would change the length of the block. Import and
    // export skip row numbers outside the grid.
    for (QSpinBox* spin : {SpinEdit_Da, SpinEdit_A})
        spin->setRange(-kDictionaryCapacity, 2 * kDictionaryCapacity);
    SpinEdit_Da->setValue(1);
    SpinEdit_A->setValue(100);
    Button_RigPrec = Button(QStringLiteral("<"), QString(), GroupBox3);
    Button_RigSucc = Button(QStringLiteral(">"), QString(), GroupBox3);
    Button_Imp = Button(QStringLiteral("Importa"), QString(), GroupBox3);
    Button_CopyInT1 = Button(QStringLiteral("Copia T1"), QString(), GroupBox3);
    Button_IncInT2 = Button(QStringLiteral("Incolla T2"), QString(), GroupBox3);
    Button_ExpT2 = Button(QStringLiteral("Esporta"), QString(), GroupBox3);
    auto* range = new QHBoxLayout(GroupBox3);
    range->addWidget(new QLabel(QStringLiteral("da "), GroupBox3));
    range->addWidget(SpinEdit_Da);
    range->addWidget(new QLabel(QStringLiteral("  a "), GroupBox3));
    range->addWidget(SpinEdit_A);
    for (QPushButton* b : {Button_RigPrec, Button_RigSucc, Button_Imp, Button_CopyInT1, Button_IncInT2, Button_ExpT2})
        range->addWidget(b);
    auto* memoLayout = new QGridLayout(TabSheet4_Mm);
    memoLayout->addWidget(GroupBox1, 0, 0);
    memoLayout->addWidget(GroupBox2, 0, 1);
    memoLayout->addWidget(GroupBox3, 1, 0, 1, 2);
    PageControl1->addTab(TabSheet4_Mm, QStringLiteral("Memo"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn3 = new QPushButton(QStringLiteral("Annulla"));
    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    BitBtn1->setParent(Panel1);
    BitBtn3->setParent(Panel1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel1);

    for (QTableWidget* grid : {StringGrid1_Diz, StringGrid2_Pers})
        SetGridFixedCells(grid, 1, 1);
    // There is nothing to continue until a first search has found something; the search methods
    // switch these buttons on and off with their result.
    Button_succ1->setEnabled(false);
    Button_succ2->setEnabled(false);
    StringGrid1_Diz->setItemDelegate(new DictionaryCellDelegate(StringGrid1_Diz, &clickedRow_, &clickedColumn_));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormInterprete::ApplyChosenLanguage);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormInterprete::BitBtn3Click);
    connect(StringGrid1_Diz, &QTableWidget::cellClicked, this, &TFormInterprete::StringGrid1_DizClick);
    connect(StringGrid2_Pers, &QTableWidget::cellClicked, this, &TFormInterprete::StringGrid2_PersClick);
    connect(BitBtn_Ord, &QPushButton::clicked, this, &TFormInterprete::BitBtn_OrdClick);
    connect(Button1_Sav, &QPushButton::clicked, this, &TFormInterprete::Button1_SavClick);
    connect(Button2_Sav, &QPushButton::clicked, this, &TFormInterprete::Button2_SavClick);
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormInterprete::JvXPButton1Click);
    connect(Button_OptCol, &QPushButton::clicked, this, &TFormInterprete::Button_OptColClick);
    connect(Button_trov1, &QPushButton::clicked, this, &TFormInterprete::Button_trov1Click);
    connect(Button_succ1, &QPushButton::clicked, this, &TFormInterprete::Button_succ1Click);
    connect(Button_trov2, &QPushButton::clicked, this, &TFormInterprete::Button_trov2Click);
    connect(Button_succ2, &QPushButton::clicked, this, &TFormInterprete::Button_succ2Click);
    connect(Button_Imp, &QPushButton::clicked, this, &TFormInterprete::Button_ImpClick);
    connect(Button_CopyInT1, &QPushButton::clicked, this, &TFormInterprete::Button_CopyInT1Click);
    connect(Button_IncInT2, &QPushButton::clicked, this, &TFormInterprete::Button_IncInT2Click);
    connect(Button_ExpT2, &QPushButton::clicked, this, &TFormInterprete::Button_ExpT2Click);
    connect(Button_RigPrec, &QPushButton::clicked, this, &TFormInterprete::Button_RigPrecClick);
    connect(Button_RigSucc, &QPushButton::clicked, this, &TFormInterprete::Button_RigSuccClick);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFormInterprete::UpdateMemoCaptions);
    connect(Memo2, &QPlainTextEdit::textChanged, this, &TFormInterprete::UpdateMemoCaptions);

    // The callback holds this, so the registration must not outlive the form; the destructor
    // withdraws it.
    SetLanguageWindowGrids(StringGrid1_Diz, [this] { FillCustomGrid(); });
}

TFormInterprete::~TFormInterprete()
{
    // Done while the child widgets still exist: the base destructors delete the grids afterwards,
    // and a later dictionary load must not find a deleted one.
    SetLanguageWindowGrids(nullptr, nullptr);
}

// Language n is at index n - 1. The label, read and select methods rely on this order, which must
// also match WindowTexts::languages.
std::array<QRadioButton*, 6> TFormInterprete::radios() const
{
    return {RadioButton_it, RadioButton_gb, RadioButton_Sp, RadioButton_Fr, RadioButton_Td, RadioButton_Pr};
}

void TFormInterprete::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    // The fixed size comes after Restore so that it wins over a kept one when the window is just
    // the language choice.
    if (!Editing)
        resize(798, 528);
    ApplyWindowColours(this, Panel1);
    for (QTableWidget* grid : {StringGrid1_Diz, StringGrid2_Pers})
        ApplyGridStyle(grid);
    ResetGridSearchPosition();
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormInterprete::done(int code)
{
    // The plain language choice has its fixed size and must not overwrite the placement kept for
    // the editor.
    if (Editing)
        placement_.Save(this);
    QDialog::done(code);
}

// Shows a language without adopting it: LanguageIndex stays as it is until ApplyChosenLanguage.
// The title, the language tab, the radio labels and the cancel button change; the editor pages
// keep their Italian texts.
void TFormInterprete::ApplyInterpreteWindowLanguage(int language)
{
    const WindowTexts& texts = TextsOfLanguage(language);
    setWindowTitle(QString::fromUtf8(texts.caption));
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1_Lg), QString::fromUtf8(texts.page));
    const auto buttons = radios();
    for (int i = 0; i < 6; ++i)
        buttons[i]->setText(QString::fromUtf8(texts.languages[i]));
    BitBtn1->setText(QStringLiteral("OK"));
    BitBtn3->setText(QString::fromUtf8(texts.cancel));
}

// Answers 1, Italian, when no button is checked.
int TFormInterprete::SelectedLanguage() const
{
    const auto buttons = radios();
    for (int i = 0; i < 6; ++i)
        if (buttons[i]->isChecked())
            return i + 1;
    return 1;
}

// Numbers outside 2..6 become 1, so the index language - 1 stays within 0..5. setChecked does not
// emit clicked, the signal that relabels the window, so the relabelling is called directly.
void TFormInterprete::SelectLanguage(int language)
{
    if (language < 2 || language > 6)
        language = 1;
    radios()[language - 1]->setChecked(true);
    ApplyInterpreteWindowLanguage(language);
}

// LanguageIndex has to change first, because the save and the load take no language as argument.
// In editing mode the language page is hidden, so the checked button is still the one
// SelectLanguage set and the language stays the same. SaveDictionary is not called here: edits in
// the grids need their own Salva button before OK.
void TFormInterprete::ApplyChosenLanguage()
{
    LanguageIndex = SelectedLanguage();
    SaveLanguageChoice();
    LoadDictionary(false);
    OkPressed = true;
    accept();
}

// OkPressed stays false and LanguageIndex is untouched, so a language that was merely tried out is
// dropped.
void TFormInterprete::BitBtn3Click()
{
    reject();
}

// Rebuilds the custom grid from the dictionary grid: columns 0 and 1 are copied, column 2 takes
// the column of LanguageIndex. With LanguageIndex 4, dictionary cell (7, 4) goes to custom cell
// (7, 2); with 1, columns 1 and 2 are equal. Text typed into column 2 but not yet copied back is
// lost. Row numbers must stay the same in both grids, since Button2_SavClick copies back by row.
void TFormInterprete::FillCustomGrid()
{
    StringGrid2_Pers->clear();
    StringGrid2_Pers->setRowCount(StringGrid1_Diz->rowCount());
    StringGrid2_Pers->setColumnCount(3);
    SetGridCellText(StringGrid2_Pers, 0, 0, GridCellText(StringGrid1_Diz, 0, 0));
    SetGridCellText(StringGrid2_Pers, 0, 1, GridCellText(StringGrid1_Diz, 0, 1));
    // Outside 1..6 there is no language column to show, so column 2 stays empty.
    const bool hasColumn = LanguageIndex >= 1 && LanguageIndex <= 6;
    SetGridCellText(StringGrid2_Pers, 0, 2, hasColumn ? GridCellText(StringGrid1_Diz, 0, LanguageIndex) : QString());
    for (int row = 1; row < StringGrid1_Diz->rowCount(); ++row) {
        SetGridCellText(StringGrid2_Pers, row, 0, GridCellText(StringGrid1_Diz, row, 0));
        SetGridCellText(StringGrid2_Pers, row, 1, GridCellText(StringGrid1_Diz, row, 1));
        if (hasColumn)
            SetGridCellText(StringGrid2_Pers, row, 2, GridCellText(StringGrid1_Diz, row, LanguageIndex));
    }
    UpdateRowCounters();
}

// With no current cell currentRow is -1, shown as 0. Both labels take their total from
// DictionaryCount, not from the grid's row count, which includes the heading row.
void TFormInterprete::UpdateRowCounters()
{
    const QString total = QStringLiteral(" / ") + QString::number(DictionaryCount);
    Label1->setText(QStringLiteral("Riga ") + QString::number(std::max(StringGrid1_Diz->currentRow(), 0)) + total);
    Label4->setText(QStringLiteral("Riga ") + QString::number(std::max(StringGrid2_Pers->currentRow(), 0)) + total);
}

void TFormInterprete::UpdateMemoCaptions()
{
    // An empty editor still has one block, so blockCount alone would report 1 line for it; the
    // text is tested first to give 0.
    auto lines = [](const QPlainTextEdit* memo) {
        return memo->toPlainText().isEmpty() ? 0 : memo->blockCount();
    };
    GroupBox1->setTitle(QStringLiteral(" Testo 1 (") + QString::number(lines(Memo1)) + QStringLiteral(") "));
    GroupBox2->setTitle(QStringLiteral(" Testo 2 (") + QString::number(lines(Memo2)) + QStringLiteral(") "));
}

// Stores the click where the delegate reads it and repaints the whole viewport, because the row
// clicked before must lose its green as the new one gains it. Moving by keyboard does not come
// here, so the green cell stays at the last click.
void TFormInterprete::StringGrid1_DizClick()
{
    clickedRow_ = StringGrid1_Diz->currentRow();
    clickedColumn_ = StringGrid1_Diz->currentColumn();
    UpdateRowCounters();
    StringGrid1_Diz->viewport()->update();
}

void TFormInterprete::StringGrid2_PersClick()
{
    UpdateRowCounters();
    StringGrid2_Pers->viewport()->update();
}

// The sort works on the file, so the dictionary has to be loaded again for the grids to show the
// new order.
void TFormInterprete::BitBtn_OrdClick()
{
    SortDictionaryFileLines();
    LoadDictionary(true);
}

void TFormInterprete::Button1_SavClick()
{
    SaveDictionary(CheckBox1_Ord->isChecked());
}

// Copies column 2 back into the dictionary grid before saving, since SaveDictionary is not given
// the custom grid. With LanguageIndex 3, custom cell (5, 2) overwrites dictionary cell (5, 3). The
// heading row is left out, and the double bound covers grids of different height. With
// LanguageIndex outside 1..6 nothing is copied, but the save still runs.
void TFormInterprete::Button2_SavClick()
{
    if (LanguageIndex >= 1 && LanguageIndex <= 6)
        for (int row = 1; row < StringGrid2_Pers->rowCount() && row < StringGrid1_Diz->rowCount(); ++row)
            SetGridCellText(StringGrid1_Diz, row, LanguageIndex, GridCellText(StringGrid2_Pers, row, 2));
    SaveDictionary(CheckBox2_Ord->isChecked());
}

void TFormInterprete::JvXPButton1Click()
{
    AutoSizeGridColumns(StringGrid1_Diz, -1, -1, -1, -1, -1, 30, true);
}

void TFormInterprete::Button_OptColClick()
{
    AutoSizeGridColumns(StringGrid2_Pers, -1, -1, -1, -1, -1, 30, true);
}

// Starts a new search; its result decides whether Continua can be pressed. The counters are
// refreshed afterwards because they show the current row.
void TFormInterprete::Button_trov1Click()
{
    Button_succ1->setEnabled(FindPhraseInGrid(true, StringGrid1_Diz, 1, 0));
    UpdateRowCounters();
}

// The same search with false goes on from the last hit; the button switches itself off once
// nothing more is found.
void TFormInterprete::Button_succ1Click()
{
    Button_succ1->setEnabled(FindPhraseInGrid(false, StringGrid1_Diz, 1, 0));
    UpdateRowCounters();
}

void TFormInterprete::Button_trov2Click()
{
    Button_succ2->setEnabled(FindPhraseInGrid(true, StringGrid2_Pers, 1, 0));
    UpdateRowCounters();
}

void TFormInterprete::Button_succ2Click()
{
    Button_succ2->setEnabled(FindPhraseInGrid(false, StringGrid2_Pers, 1, 0));
    UpdateRowCounters();
}

// Puts column 1 of the chosen custom grid rows into the first memo, one row per line. Row numbers
// outside the grid add no line: for 1 to 100 in a grid of 41 rows, heading included, the memo gets
// 40 lines.
void TFormInterprete::Button_ImpClick()
{
    QStringList lines;
    for (int row = SpinEdit_Da->value(); row <= SpinEdit_A->value(); ++row)
        if (row >= 1 && row < StringGrid2_Pers->rowCount())
            lines.append(GridCellText(StringGrid2_Pers, row, 1));
    Memo1->setPlainText(lines.join(u'\n'));
    UpdateMemoCaptions();
}

void TFormInterprete::Button_CopyInT1Click()
{
    QApplication::clipboard()->setText(Memo1->toPlainText());
}

// The pasted text must have its lines in the order of the chosen rows, because Button_ExpT2Click
// pairs lines and rows by position alone.
void TFormInterprete::Button_IncInT2Click()
{
    Memo2->setPlainText(QApplication::clipboard()->text());
    UpdateMemoCaptions();
}

// Writes the second memo into column 2, one line per row: with 11 to 20 chosen, the first line
// goes to row 11. It stops at the end of the range or of the text, whichever comes first, and
// later rows keep what they had. The result is in the grid alone until Button2_SavClick saves it.
void TFormInterprete::Button_ExpT2Click()
{
    const QStringList lines = Memo2->toPlainText().split(u'\n');
    int index = 0;
    for (int row = SpinEdit_Da->value(); row <= SpinEdit_A->value() && index < lines.size(); ++row, ++index)
        if (row >= 1 && row < StringGrid2_Pers->rowCount())
            SetGridCellText(StringGrid2_Pers, row, 2, lines.at(index));
}

// Moves the range to the next block of equal length. From 1 to 100, the new start is 101 and the
// new end 100 + 101 - 1 = 200. Both old values are read before either box changes, as each new one
// depends on both.
void TFormInterprete::Button_RigSuccClick()
{
    const int oldFrom = SpinEdit_Da->value();
    const int oldTo = SpinEdit_A->value();
    const int from = oldTo + 1;
    SpinEdit_Da->setValue(from);
    SpinEdit_A->setValue(oldTo + from - oldFrom);
    UpdateMemoCaptions();
}

// The reverse step: from 101 to 200, the new end is 100 and the new start 100 + 101 - 200 = 1. One
// more step gives -99 to 0, which is why the boxes accept negative values; paging forward then
// returns to 1 to 100.
void TFormInterprete::Button_RigPrecClick()
{
    const int oldFrom = SpinEdit_Da->value();
    const int oldTo = SpinEdit_A->value();
    const int to = oldFrom - 1;
    SpinEdit_A->setValue(to);
    SpinEdit_Da->setValue(to + oldFrom - oldTo);
    UpdateMemoCaptions();
}

// Returns whether OK was pressed. The previous language is kept at the start because
// ApplyChosenLanguage overwrites LanguageIndex while the window is open.
bool ShowLanguageSettings(bool editing)
{
    const int previous = LanguageIndex;
    TFormInterprete form(editing);
    form.SelectLanguage(LanguageIndex);
    const int lingua = form.PageControl1->indexOf(form.TabSheet1_Lg);
    const int dictionary = form.PageControl1->indexOf(form.TabSheet2_Dz);
    const int custom = form.PageControl1->indexOf(form.TabSheet3_Pr);
    const int memo = form.PageControl1->indexOf(form.TabSheet4_Mm);
    // The language choice and the editor pages exclude each other. The dictionary page also needs
    // MaintenanceMode, but its grid exists even when hidden, since the custom grid is filled from
    // it.
    form.PageControl1->setTabVisible(lingua, !editing);
    form.PageControl1->setTabVisible(dictionary, editing && MaintenanceMode);
    form.PageControl1->setTabVisible(custom, editing);
    form.PageControl1->setTabVisible(memo, editing);
    form.UpdateMemoCaptions();
    if (editing) {
        LoadDictionary(true);
        form.PageControl1->setCurrentIndex(MaintenanceMode ? dictionary : custom);
    } else {
        form.PageControl1->setCurrentIndex(lingua);
        form.resize(798, 528);
    }
    ShowFormModal(form);
    // Asks for a restart when the program leaves a language other than Italian: a change from 3 to
    // 2 or to 1 shows the message, a change from 1 to 4 does not.
    if (form.OkPressed && previous > 1 && LanguageIndex != previous)
        ShowInfo(QStringLiteral("Uscire e rientrare nel programma per consentire la traduzione dei componenti."));
    return form.OkPressed;
}

}  // namespace zel
