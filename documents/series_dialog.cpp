/*
 * Lets the user pick the series a document belongs to and, on a second page, change how many
 * series there are, their names and the one proposed for electronic documents.
 * ChooseDocumentSeries sets the global document kind first, because the form works on the current
 * kind, then fills the form and runs it modally. A series button ends the dialog at once, while
 * the edit page ends through its save button. The form only records the outcome;
 * ChooseDocumentSeries stores the names and the current series after it closes.
 */
#include "documents/series_dialog.h"

#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/translation.h"
#include "core/window_colours.h"
#include "documents/document_kinds.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {
const QString kSingleSeries = QStringLiteral("Bollettario   unico");
}  // namespace

TFormBolFat::TFormBolFat(bool renamingAllowed) : RenamingAllowed(renamingAllowed)
{
    setObjectName(QStringLiteral("FormBolFat"));
    setWindowTitle(QStringLiteral("Scelta del bollettario"));
    auto* main = new QVBoxLayout(this);
    PageControl = new QStackedWidget;
    main->addWidget(PageControl);

    auto* choice = new QWidget;
    auto* choiceLayout = new QGridLayout(choice);
    // Kept filled but hidden: the series buttons stand for it.
    RadioGroup2_Sel = new RadioGroupBox(QStringLiteral(" Bollettario "), choice);
    RadioGroup2_Sel->hide();
    Label2_BolUnSel = new QLabel(kSingleSeries);
    choiceLayout->addWidget(Label2_BolUnSel, 0, 0, 1, 2);
    // The buttons fill six rows and then a second column: index 7 lands in row 1 + 7 % 6 = 2,
    // column 7 / 6 = 1. Row 0 is left to the single-series label.
    for (int i = 0; i < 12; ++i) {
        Buttons[size_t(i)] = new QPushButton;
        // Push buttons in a QDialog are auto-default, so without this Enter could press a series
        // button and thereby choose that series.
        Buttons[size_t(i)]->setAutoDefault(false);
        choiceLayout->addWidget(Buttons[size_t(i)], 1 + i % 6, i / 6);
        connect(Buttons[size_t(i)], &QPushButton::clicked, this, [this, i] { SeriesButtonClick(i); });
    }
    PageControl->addWidget(choice);

    auto* edit = new QWidget;
    auto* editLayout = new QGridLayout(edit);
    editLayout->addWidget(new QLabel(QStringLiteral("Numero bollettari da gestire ")), 0, 0);
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setRange(1, 12);
    SpinEdit1->setToolTip(QStringLiteral("Indica il numero di differenti bollettari che si vuole gestire"));
    editLayout->addWidget(SpinEdit1, 0, 1);
    Label2_BolUnMod = new QLabel(kSingleSeries);
    editLayout->addWidget(Label2_BolUnMod, 1, 0, 1, 2);
    auto* names = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        Edits[size_t(i)] = new QLineEdit;
        names->addWidget(Edits[size_t(i)], i % 6, i / 6);
        // Choosing a name makes its series the marked one.
        connect(Edits[size_t(i)], &QLineEdit::textEdited, this, [this, i] { RadioGroup1_Mod->setItemIndex(i); });
        // The filter catches clicks, which textEdited does not report. That signal fires only for
        // the user's own editing, so the setText calls in FillSeriesForm leave the marked series
        // alone.
        Edits[size_t(i)]->installEventFilter(this);
    }
    editLayout->addLayout(names, 2, 0, 1, 2);
    RadioGroup1_Mod = new RadioGroupBox(QStringLiteral(" Bollettario "));
    QStringList letters;
    for (int i = 0; i < 12; ++i)
        letters << QString(SeriesLetterFromIndex(i));
    RadioGroup1_Mod->setItems(letters);
    RadioGroup1_Mod->setColumns(6);
    editLayout->addWidget(RadioGroup1_Mod, 3, 0, 1, 2);
    Panel_FattPA = new QWidget;
    auto* electronic = new QHBoxLayout(Panel_FattPA);
    electronic->setContentsMargins(0, 0, 0, 0);
    electronic->addWidget(new QLabel(QStringLiteral("Bollettario di default per i documenti Elettronici")));
    Combo_FattPA = new QComboBox;
    // "Nessuno" takes index 0, so the series letters start at 1 in this list, one above the series
    // index used in the rest of the form.
    Combo_FattPA->addItem(QStringLiteral("Nessuno"));
    for (const QString& letter : letters)
        Combo_FattPA->addItem(letter);
    electronic->addWidget(Combo_FattPA);
    editLayout->addWidget(Panel_FattPA, 4, 0, 1, 2);
    PageControl->addWidget(edit);

    auto* buttons = new QHBoxLayout;
    Button1_Mod = new QPushButton(QStringLiteral("Modifica elenco Bollettari"));
    Button1_Mod->setToolTip(QStringLiteral("Consente di modificare il numero e il nome dei bollettari"));
    Button_def = new QPushButton(QStringLiteral("Default"));
    Button_def->setToolTip(QStringLiteral("Imposta i bollettari di default del programma"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    buttons->addWidget(Button1_Mod);
    buttons->addWidget(Button_def);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    main->addLayout(buttons);
    for (QPushButton* b : {Button1_Mod, Button_def, BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(Button1_Mod, &QPushButton::clicked, this, [this] { Button1_ModClick(); });
    connect(Button_def, &QPushButton::clicked, this, [this] { SetDefaultSeriesNames(); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { LayoutSeriesForm(); });
    // OK is hidden only on the choice page with several series; there an item click is final, like
    // a series button. Otherwise it is ignored.
    connect(RadioGroup2_Sel, &RadioGroupBox::itemClicked, this, [this](int index) {
        if (BitBtn1->isHidden())
            SeriesButtonClick(index);
    });
    ApplyWindowColours(this);
}

bool TFormBolFat::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 12; ++i) {
            if (watched == Edits[size_t(i)])
                RadioGroup1_Mod->setItemIndex(i);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormBolFat::FillSeriesForm()
{
    FillRadioGroupWithBooks(RadioGroup2_Sel, 0, false);
    for (int i = 0; i < 12; ++i) {
        const QString caption = GetSeriesCaption(i);
        Edits[size_t(i)]->setText(caption);
        Buttons[size_t(i)]->setText(caption);
    }
    // A changed value already runs LayoutSeriesForm through valueChanged, but an unchanged one
    // emits nothing, hence the explicit call at the end.
    SpinEdit1->setValue(GetSeriesCount());
    RadioGroup1_Mod->setItemIndex(GetDefaultSeriesIndex());
    RadioGroup1_Mod->setTitle(QStringLiteral(" Nomi Bollettari ") + GetCurrentDocumentKindGroupName()
                              + QStringLiteral(" "));
    setWindowTitle(QStringLiteral("Scelta Bollettario ") + GetCurrentDocumentKindGroupName());
    // A stored index outside the list goes to the nearest end: 15 becomes 12, the last letter, and
    // -1 becomes "Nessuno".
    Combo_FattPA->setCurrentIndex(std::clamp(EInvoiceDefaultSeries, 0, Combo_FattPA->count() - 1));
    ChosenIndex = GetCurrentSeriesIndex();
    LayoutSeriesForm();
}

// Derives what is shown from EditMode, the spin box and the current kind, so it has to run again
// whenever one of them changes.
void TFormBolFat::LayoutSeriesForm()
{
    Button1_Mod->setVisible(!EditMode && RenamingAllowed);
    Button_def->setVisible(EditMode && RenamingAllowed && CurrentDocumentKind == 1);
    const int count = SpinEdit1->value();
    const bool several = count > 1;
    RadioGroup1_Mod->setVisible(several);
    Label2_BolUnSel->setVisible(!several);
    Label2_BolUnMod->setVisible(!several);
    for (int i = 0; i < 12; ++i) {
        // With one series none of the twelve is shown and the label stands in for them. A count of
        // 2 shows indexes 0 and 1, a count of 5 shows 0 to 4.
        const bool shown = i < 2 ? several : i < count;
        Edits[size_t(i)]->setVisible(shown);
        Buttons[size_t(i)]->setVisible(shown);
    }
    // The electronic documents' series belongs to the sales invoices.
    Panel_FattPA->setVisible(CurrentDocumentKind == 1);
    BitBtn1->setVisible(EditMode || !several);
    BitBtn1->setText(EditMode ? QStringLiteral("Salva") : QStringLiteral("OK"));
    PageControl->setCurrentIndex(EditMode ? 1 : 0);
    // A stacked widget asks for the room of its largest page. Fixing the height to the current
    // page, after the visibility changes above, lets adjustSize shrink the dialog.
    PageControl->setFixedHeight(PageControl->currentWidget()->sizeHint().height());
    adjustSize();
}

void TFormBolFat::SetDefaultSeriesNames()
{
    SpinEdit1->setValue(2);
    Edits[0]->setText(TranslateText(QStringLiteral("Fatture Elettroniche")));
    Edits[1]->setText(TranslateText(QStringLiteral("Note di Credito")));
    Combo_FattPA->setCurrentIndex(1);
}

void TFormBolFat::SaveSeriesNames()
{
    LoadSharedPersonalisationFile();
    SetSeriesCount(SpinEdit1->value());
    // For kinds without the panel the electronic default stays untouched. isHidden is needed here
    // because isVisible is false for every child once the dialog has closed.
    if (!Panel_FattPA->isHidden())
        EInvoiceDefaultSeries = Combo_FattPA->currentIndex();
    const size_t slot = size_t(GetDocumentKindSlot());
    // Names beyond the chosen count are stored too, so raising the count again later brings them
    // back.
    for (int i = 0; i < 12; ++i)
        SeriesNames[slot][size_t(i)] = Edits[size_t(i)]->text();
    SaveSharedPersonalisationFile();
}

void TFormBolFat::BitBtn1Click()
{
    Confirmed = true;
    accept();
}

void TFormBolFat::BitBtn2Click()
{
    reject();
}

void TFormBolFat::Button1_ModClick()
{
    EditMode = true;
    LayoutSeriesForm();
}

void TFormBolFat::SeriesButtonClick(int index)
{
    // A series button is the choice itself.
    ChosenIndex = index;
    Confirmed = true;
    accept();
}

bool ChooseDocumentSeries(int kind, bool forced, bool renamingAllowed)
{
    CurrentDocumentKind = kind;
    if (HasSingleSeries() && !forced) {
        SetCurrentSeriesIndex(0);
        return true;
    }
    TFormBolFat form(renamingAllowed);
    LoadSharedPersonalisationFile();
    form.FillSeriesForm();
    if (ShowFormModal(form) != QDialog::Accepted || !form.Confirmed)
        return false;
    // Accepted in edit mode means that the settings were saved. The marked series becomes current,
    // yet the caller gets false and has to ask again for a real choice.
    if (form.EditMode) {
        form.SaveSeriesNames();
        if (form.SpinEdit1->value() <= 1)
            form.RadioGroup1_Mod->setItemIndex(0);
        SetCurrentSeriesIndex(std::max(form.RadioGroup1_Mod->itemIndex(), 0));
        return false;
    }
    // OK on the single-series page leaves ChosenIndex at the series that was current before, which
    // may be 3 from a time with more series; a count of 1 therefore forces 0.
    SetCurrentSeriesIndex(GetSeriesCount() <= 1 ? 0 : form.ChosenIndex);
    return true;
}

}  // namespace zel
