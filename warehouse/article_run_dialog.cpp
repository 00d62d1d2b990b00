/*
 * Builds the common window of the article runs and carries the state handling that its subclasses
 * call into. The constructor only creates the controls; LayOut then places them and connects the
 * buttons, and finishPrepare loads the remembered settings and brings the visibility up to date.
 * LayOut has to come first, because it sets dateCaption_ and inlineHelp_, which showPeriodControls
 * and finishPrepare use without a null check. The work behind the buttons is left to the pure
 * virtual handlers, and a run ends in finishRun.
 */
#include "warehouse/article_run_dialog.h"

#include "archive/archive_model.h"
#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dialog_parts.h"
#include "core/form_inline_help.h"
#include "core/radio_group.h"
#include "warehouse/article_runs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zel {

namespace {

// finishPrepare reads this entry and StoreChoices writes it, so both must keep using the same
// number.
constexpr int kErrorListRememberedLine = 61;  // zeultima.dat

}  // namespace

// The controls are created without a parent and get one when a layout takes them in. LayOut
// doesn't place the radio group, the two combos or CheckBox_mod by itself: they have to arrive
// inside its targets or boxes.
ArticleRunDialog::ArticleRunDialog(QWidget* parent, const QString& title) : QDialog(parent)
{
    setWindowTitle(title);
    Label1 = new QLabel;
    QFont headingFont = Label1->font();
    headingFont.setBold(true);
    Label1->setFont(headingFont);
    Label2 = new QLabel;
    GroupBox1 = new QGroupBox;
    LabelAnno = new QLabel;
    SpinEdit1 = new QSpinBox;
    // A spin box starts with the range 0 to 99, so without this line a year such as 2020 would be
    // cut to 99.
    SpinEdit1->setRange(1990, 2099);
    CheckBox2 = new QCheckBox(QStringLiteral("Analizzare l'intero anno"));
    CheckBox2->setChecked(true);
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" inserire il risultato del calcolo nella ..."));
    ComboBox_mmAtt = new QComboBox;
    ComboBox_mmInv = new QComboBox;
    CheckBox_mod = new QCheckBox(QStringLiteral("Modifica"));
    CheckBox1 = new QCheckBox;
    CheckBox4 = new QCheckBox(QStringLiteral("Inserire il risultato anche nella Quantità Iniziale"));
    CheckBox5 = new QCheckBox;
    CheckBox3 = new QCheckBox(QStringLiteral("Calcola Dati Inventario in successione"));
    CheckBox33 = new QCheckBox(QStringLiteral("Ricerca degli Articoli"));
    CheckBox27 = new QCheckBox;
    CheckBox27->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
    Label50 = new QLabel(QStringLiteral("Help"));
    RichEdit1 = new QTextBrowser;
    RichEdit1->setMinimumWidth(300);
    ProgressBar1 = new QProgressBar;
    // Hidden explicitly, otherwise Qt would show the bar together with the dialog.
    ProgressBar1->hide();
    BitBtn1 = new QPushButton(QStringLiteral("Calcola"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn3 = new QPushButton(QStringLiteral("Help"));
    Button_log = new QPushButton(QStringLiteral("Storico"));
}

// Meant to be called once per dialog, since a widget accepts only one top-level layout. The grid
// takes ownership of targets, and the caption is kept so that it can be hidden together with its
// date.
void ArticleRunDialog::LayOut(QLabel* dateCaption, QLayout* targets, std::initializer_list<QCheckBox*> boxes,
                              const QString& formName)
{
    dateCaption_ = dateCaption;
    auto* options = new QGridLayout(GroupBox1);
    options->addWidget(LabelAnno, 0, 0);
    options->addWidget(SpinEdit1, 0, 1);
    options->addWidget(dateCaption, 1, 0);
    options->addWidget(DateTimePicker1, 1, 1);
    options->addWidget(CheckBox2, 2, 0, 1, 2);
    options->addLayout(targets, 3, 0, 1, 2);
    // Rows 0 to 3 are taken by the year, the date, the whole-year box and the targets. Three boxes
    // would therefore fill rows 4, 5 and 6, in the order of the list.
    int row = 4;
    for (QCheckBox* box : boxes)
        options->addWidget(box, row++, 0, 1, 2);

    auto* column = new QVBoxLayout;
    column->addWidget(Label1);
    column->addWidget(Label2);
    column->addWidget(GroupBox1);
    column->addWidget(ProgressBar1);
    column->addStretch();
    inlineHelp_ = LayOutBesideInlineHelp(this, column, RichEdit1, CheckBox27, Label50, {BitBtn3, Button_log},
                                         {BitBtn1, BitBtn2}, formName);

    // The handlers are called through lambdas at click time, so the override of the subclass is
    // the one that runs.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(Button_log, &QPushButton::clicked, this, [this] { Button_logClick(); });
    // The clicked signal comes from the user and not from setChecked, which is why finishPrepare
    // calls the handler itself.
    connect(CheckBox_mod, &QCheckBox::clicked, this, [this] { CheckBox_modClick(); });
}

// Also false while no articles archive is loaded.
bool ArticleRunDialog::multipleWarehouses() const
{
    return ArticlesArchive && ArticlesArchive->DAT.NumMagazzini > 1;
}

// The caller's list must already hold three items, so that these two land at indexes 3 and 4,
// where nameWarehouseItems and staysForNextWarehouse expect them.
void ArticleRunDialog::addWarehouseItems(QStringList& items)
{
    if (!multipleWarehouses())
        return;
    items << QStringLiteral("Q. Att") << QStringLiteral("Q. Inv");
    FillComboWithWarehouses(ComboBox_mmAtt);
    FillComboWithWarehouses(ComboBox_mmInv);
    ComboBox_mmAtt->setCurrentIndex(0);
    ComboBox_mmInv->setCurrentIndex(0);
}

// The boxes are set before the two virtual calls, so that the subclass sees their final state when
// it decides what to show.
void ArticleRunDialog::finishPrepare()
{
    CheckBox1->setChecked(PersonalisationFlag(kErrorListRememberedLine));
    CheckBox33->setChecked(ArticleSearchInWarehouseMenu);
    inlineHelp_->ApplyDisplaySetting();
    CheckBox_modClick();
    UpdateOptionControls();
    inlineHelp_->ApplyHints();
}

// ArticleSearchInWarehouseMenu is the same setting SelectArticlesForRun reads, so the box decides
// whether later runs search or take every article.
void ArticleRunDialog::StoreChoices() const
{
    ArticleSearchInWarehouseMenu = CheckBox33->isChecked();
    PersonalisationFlag(kErrorListRememberedLine) = CheckBox1->isChecked();
}

void ArticleRunDialog::showPeriodControls()
{
    const bool whole = CheckBox2->isChecked();
    dateCaption_->setVisible(!whole);
    DateTimePicker1->setVisible(!whole);
    LabelAnno->setVisible(whole);
    SpinEdit1->setVisible(whole);
}

// Five items means that addWarehouseItems has added its two; with any other count there is nothing
// to rename.
void ArticleRunDialog::nameWarehouseItems(bool carry)
{
    if (RadioGroup1->count() != 5)
        return;
    const int item = RadioGroup1->itemIndex();
    QStringList items = RadioGroup1->items();
    // isVisibleTo ignores whether the dialog itself is on screen yet, so the captions come out
    // right during preparation too. With the combo hidden and carry true, item 3 reads "Q. Attuale
    // dei diversi Magazzini".
    items[3] = ComboBox_mmAtt->isVisibleTo(this) ? QStringLiteral("Q. Att...")
               : carry                           ? QStringLiteral("Q. Attuale dei diversi Magazzini")
                                                 : QStringLiteral("Q. Attuale del Magazzino ...");
    items[4] = ComboBox_mmInv->isVisibleTo(this) ? QStringLiteral("Q. Inv...")
               : carry                           ? QStringLiteral("Q. da Inventario dei diversi Magazzini")
                                                 : QStringLiteral("Q. da Inventario del Magazzino ...");
    // The group is refilled only when a caption has changed, and the chosen index is put back
    // afterwards.
    if (items != RadioGroup1->items()) {
        RadioGroup1->setItems(items);
        RadioGroup1->setItemIndex(item);
    }
}

// Item 3 with the box ticked and two warehouses gives true; item 2, a plain field, gives false.
bool ArticleRunDialog::staysForNextWarehouse(int item) const
{
    return (item == 3 || item == 4) && CheckBox3->isChecked() && multipleWarehouses();
}

void ArticleRunDialog::untickHidden(std::initializer_list<QCheckBox*> boxes)
{
    for (QCheckBox* box : boxes)
        if (!box->isVisibleTo(this))
            box->setChecked(false);
}

// The progress bar and the button are reset even when the dialog closes, so a dialog kept open is
// ready for the next run.
void ArticleRunDialog::finishRun(bool keepOpen)
{
    ProgressBar1->hide();
    BitBtn1->setEnabled(true);
    if (!keepOpen)
        accept();
}

// Closes with the rejected result and stores nothing; StoreChoices is a separate call.
void ArticleRunDialog::BitBtn2Click()
{
    reject();
}

}  // namespace zel
