/*
 * Runs the dialog that proposes a lot name and edits the settings it is built from. The
 * constructor creates the controls and loads the settings; from then on a change to a setting goes
 * through RebuildLotName, which adjusts the controls, writes their values to the global settings
 * and builds the name anew from them. ShowLotDialog drives the whole sequence and hands the result
 * back in ChosenLotName and ChosenLotPrefix. It has to call RebuildLotName itself before the form
 * is used, because the constructor leaves the name empty.
 */
#include "documents/lot_dialog.h"

#include "archive/personalisation.h"
#include "core/document_hooks.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/window_colours.h"
#include "documents/document_parameters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

// Kept in one struct so that a state reset clears all of it with a single assignment, while the
// public references below stay bound to the same members.
struct LotDialogState {
    QString ChosenLotName;
    QString ChosenLotPrefix;
    QString LotNamePrefix;
};

LotDialogState lotDialogState;

// Personalisation lines of the settings kept here.
constexpr int kPrefixSpaceLine = 482;
constexpr int kPlacementLine = 635;
constexpr int kMaxDescriptionLine = 640;

// Fills the grid column by column. The row count is rounded up: 16 items in 2 columns give (16 +
// 1) / 2 = 8 rows, so item 9 lands in row 1 of column 1. The array behind buttons must have room
// for every item; the box owns the buttons through its layout.
QGroupBox* radioGroup(const QString& title, QRadioButton** buttons, const QStringList& items, int columns)
{
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        buttons[i] = new QRadioButton(items[i]);
        grid->addWidget(buttons[i], i % rows, i / rows);
    }
    return box;
}

// Position of the checked button, which is also the number stored in the setting; 0 when none is
// checked.
template <std::size_t N>
int checkedIndex(QRadioButton* const (&buttons)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked())
            return static_cast<int>(i);
    return 0;
}

// A stored number outside the group selects the first button, so 16 in the group of 16 selects
// button 0. The next StoreSettings then writes that 0 back.
template <std::size_t N>
void checkIndex(QRadioButton* const (&buttons)[N], int index)
{
    buttons[index >= 0 && index < static_cast<int>(N) ? index : 0]->setChecked(true);
}

}  // namespace

QString& ChosenLotName = lotDialogState.ChosenLotName;
QString& ChosenLotPrefix = lotDialogState.ChosenLotPrefix;
QString& LotNamePrefix = lotDialogState.LotNamePrefix;

namespace {
StateResetRegistration resetState([] { lotDialogState = LotDialogState(); });
}  // namespace

// The setting itself is returned by reference, here and in the next two functions, so
// StoreSettings can assign through the call.
int& LotPlacement()
{
    return PersonalisationInteger(kPlacementLine);
}

bool& LotPrefixSpace()
{
    return PersonalisationFlag(kPrefixSpaceLine);
}

int& LotMaxDescriptionLength()
{
    return PersonalisationInteger(kMaxDescriptionLine);
}

TFormLeggiLotto::TFormLeggiLotto(int callType, const QString& caption, const QString& articleCode)
    : callType_(callType), articleCode_(articleCode)
{
    setObjectName(QStringLiteral("FormLeggiLotto"));
    setWindowTitle(QStringLiteral("Lotto"));
    auto* layout = new QVBoxLayout(this);

    CheckBox1 = new QCheckBox(QStringLiteral("Consenti modifica"));
    CheckBox1->setToolTip(QStringLiteral("Consente la modifica della codifica e dei parametri relativi al Lotto"));
    layout->addWidget(CheckBox1);

    auto* groups = new QHBoxLayout;
    // The position of a text in this list is the value kept in LotCodeFormat. Reordering or
    // inserting entries would change the meaning of settings already stored; the same holds for
    // the two groups below.
    RadioGroup1Box = radioGroup(QStringLiteral(" Codifica "), RadioGroup1,
                                {QStringLiteral("gg mm aa"), QStringLiteral("gg mm aaaa"), QStringLiteral("mm aa"),
                                 QStringLiteral("mm aaaa"), QStringLiteral("ggg aa"), QStringLiteral("ggg aaaa"),
                                 QStringLiteral("aa mm gg"), QStringLiteral("aaaa mm gg"), QStringLiteral("aa mm"),
                                 QStringLiteral("aaaa mm"), QStringLiteral("aa ggg"), QStringLiteral("aaaa ggg"),
                                 QStringLiteral("niente"), QStringLiteral("ggg"), QStringLiteral("aaaa gg mm"),
                                 QStringLiteral("aa gg mm")},
                                2);
    groups->addWidget(RadioGroup1Box);
    auto* options = new QVBoxLayout;
    CheckBox2 = new QCheckBox(QStringLiteral("Lasciare uno spazio fra prefisso e lotto"));
    CheckBox3 = new QCheckBox(QStringLiteral("Far precedere il lotto dal codice articolo"));
    RadioGroup2Box = radioGroup(QStringLiteral(" Fra codice articolo e lotto inserire ... "), RadioGroup2,
                                {QStringLiteral("niente"), QStringLiteral("uno spazio (   )"),
                                 QStringLiteral("un trattino ( - )"), QStringLiteral("una barra ( / )")},
                                2);
    RadioGroup3Box = radioGroup(QStringLiteral(" Inserire il lotto nella ... "), RadioGroup3,
                                {QStringLiteral("Descrizione"), QStringLiteral("Codice"), QStringLiteral("entrambi")}, 3);
    auto* days = new QHBoxLayout;
    CheckBox4 = new QCheckBox(QStringLiteral("Aggiungere alla data di partenza giorni"));
    SpinEdit1 = new QSpinBox;
    // Negative values are allowed, so the starting date can also be moved back.
    SpinEdit1->setRange(-9999, 9999);
    days->addWidget(CheckBox4);
    days->addWidget(SpinEdit1);
    auto* description = new QHBoxLayout;
    Label_Desc = new QLabel(QStringLiteral("Lunghezza massima della descrizione"));
    SpinEdit_Desc = new QSpinBox;
    // The spin box limits what it is given: a stored length of 1200 would show as 999 and be
    // written back as 999.
    SpinEdit_Desc->setRange(0, 999);
    SpinEdit_Desc->setToolTip(QStringLiteral("Se specificata la lunghezza massima della descrizione, nel caso di "
                                             "superamento viene troncata la parte precedente al lotto"));
    description->addWidget(Label_Desc);
    description->addWidget(SpinEdit_Desc);
    options->addWidget(CheckBox2);
    options->addWidget(CheckBox3);
    options->addWidget(RadioGroup2Box);
    options->addWidget(RadioGroup3Box);
    options->addLayout(days);
    options->addLayout(description);
    options->addStretch(1);
    groups->addLayout(options);
    layout->addLayout(groups);

    auto* names = new QGridLayout;
    Label_Nome = new QLabel(caption);
    LabeledEdit1_Nome = new QLineEdit;
    Label_Pref = new QLabel(QStringLiteral("Prefisso"));
    LabeledEdit3_Pref = new QLineEdit;
    names->addWidget(Label_Pref, 0, 0);
    names->addWidget(Label_Nome, 0, 1);
    names->addWidget(LabeledEdit3_Pref, 1, 0);
    names->addWidget(LabeledEdit1_Nome, 1, 1);
    names->setColumnStretch(1, 1);
    layout->addLayout(names);

    Panel1 = new GradientWidget;
    auto* buttons = new QHBoxLayout(Panel1);
    Button_Copy = new QPushButton(QStringLiteral("Copia"));
    Button_Copy->setToolTip(QStringLiteral("Copia il Nome negli appunti"));
    Button_Inc = new QPushButton(QStringLiteral("Incolla"));
    Button_Inc->setToolTip(QStringLiteral("Incolla il contenuto degli appunti sul Nome e conferma con Ok"));
    BitBtn1 = new QPushButton(callType == 4 ? QStringLiteral("Salva") : QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    // With auto-default left on, QDialog could click one of these buttons when Enter is pressed in
    // another control, such as a spin box.
    for (QPushButton* b : {Button_Copy, Button_Inc, BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Index 2 puts the stretch after the two clipboard buttons and so pushes the confirm and
    // cancel buttons to the right.
    buttons->insertStretch(2, 1);
    layout->addWidget(Panel1);

    connect(Button_Copy, &QPushButton::clicked, this, [this] { Button_CopyClick(); });
    connect(Button_Inc, &QPushButton::clicked, this, [this] { Button_IncClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from the user's action and not from setChecked, so LoadSettings can
    // set boxes and radio buttons without starting a rebuild.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        connect(b, &QAbstractButton::clicked, this, [this] { RebuildLotName(); });
    for (QRadioButton* b : RadioGroup1)
        connect(b, &QRadioButton::clicked, this, [this] { RebuildLotName(); });
    for (QRadioButton* b : RadioGroup2)
        connect(b, &QRadioButton::clicked, this, [this] { RebuildLotName(); });
    for (QRadioButton* b : RadioGroup3)
        connect(b, &QRadioButton::clicked, this, [this] { RebuildLotName(); });
    // Unlike clicked, valueChanged is also sent when the program sets a value; this is what the
    // loading_ flag guards against.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { RebuildLotName(); });
    connect(SpinEdit_Desc, &QSpinBox::valueChanged, this, [this] { RebuildLotName(); });
    LabeledEdit1_Nome->installEventFilter(this);
    LabeledEdit3_Pref->installEventFilter(this);

    const bool prefix = callType == 3 || callType == 4;
    Label_Pref->setVisible(prefix);
    LabeledEdit3_Pref->setVisible(prefix);
    // This must happen before the name is first built, since RebuildLotName puts the prefix in
    // front of the code. A caller of type 2 sets it beforehand.
    if (callType != 2)
        LotNamePrefix.clear();
    // For the other call types the field stays empty and hidden, so a confirmed dialog returns an
    // empty ChosenLotPrefix.
    if (prefix)
        LabeledEdit3_Pref->setText(DocumentParameters.LotPrefix);
    LoadSettings();
}

void TFormLeggiLotto::LoadSettings()
{
    // Without the flag, setting SpinEdit1 would run RebuildLotName and with it StoreSettings while
    // SpinEdit_Desc still holds 0. A stored description length of 60 would then be overwritten
    // with 0 before it is loaded.
    loading_ = true;
    checkIndex(RadioGroup1, LotCodeFormat);
    checkIndex(RadioGroup2, LotPrefixSeparator);
    checkIndex(RadioGroup3, LotPlacement());
    CheckBox2->setChecked(LotPrefixSpace());
    CheckBox3->setChecked(LotPrefixOn);
    CheckBox4->setChecked(LotDateShiftOn);
    SpinEdit1->setValue(LotDateShiftDays);
    SpinEdit_Desc->setValue(LotMaxDescriptionLength());
    loading_ = false;
}

void TFormLeggiLotto::StoreSettings()
{
    LotCodeFormat = checkedIndex(RadioGroup1);
    LotPrefixSeparator = checkedIndex(RadioGroup2);
    LotPlacement() = checkedIndex(RadioGroup3);
    LotPrefixSpace() = CheckBox2->isChecked();
    LotPrefixOn = CheckBox3->isChecked();
    LotDateShiftOn = CheckBox4->isChecked();
    LotDateShiftDays = SpinEdit1->value();
    // Reads the placement assigned a few lines above, so the order matters. The spin box keeps its
    // number: with 60 in it, choosing "Codice" stores 0 and going back to "Descrizione" stores 60
    // again.
    LotMaxDescriptionLength() = LotPlacement() == 1 ? 0 : SpinEdit_Desc->value();
}

void TFormLeggiLotto::RebuildLotName()
{
    if (loading_)
        return;
    // The settings stay locked until "Consenti modifica" is ticked; the name and the prefix can be
    // typed regardless.
    const bool editable = CheckBox1->isChecked();
    for (QWidget* w : {RadioGroup1Box, static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox3),
                       static_cast<QWidget*>(CheckBox4), static_cast<QWidget*>(SpinEdit1),
                       static_cast<QWidget*>(SpinEdit_Desc), RadioGroup2Box, RadioGroup3Box})
        w->setEnabled(editable);
    // The visibility tests use isHidden, which reports the widget's own flag. The first call comes
    // before the dialog is shown, when isVisible would be false for all of them.
    CheckBox2->setVisible(callType_ != 2);
    CheckBox3->setVisible(!CheckBox2->isHidden());
    RadioGroup3Box->setVisible(!CheckBox2->isHidden());
    // The separator matters only when the article code goes in front of the lot, so this group
    // depends on CheckBox3 being both shown and ticked.
    RadioGroup2Box->setVisible(!CheckBox3->isHidden() && CheckBox3->isChecked());
    const bool description = checkedIndex(RadioGroup3) != 1;
    SpinEdit_Desc->setVisible(description);
    Label_Desc->setVisible(description);
    // Has to come before the name is built, because BuildLotCodeFromDate works from the stored
    // settings and not from the controls.
    StoreSettings();
    // Replaces the whole text, including a name typed by hand.
    LabeledEdit1_Nome->setText(LotNamePrefix + BuildLotCodeFromDate(articleCode_));
}

void TFormLeggiLotto::Button_CopyClick()
{
    QApplication::clipboard()->setText(LabeledEdit1_Nome->text());
}

void TFormLeggiLotto::Button_IncClick()
{
    // No rebuild follows, so ShowLotDialog reads the pasted text from the field as it stands.
    LabeledEdit1_Nome->setText(QApplication::clipboard()->text());
    accept();
}

void TFormLeggiLotto::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Panel1);
    QDialog::showEvent(event);
    if (LabeledEdit1_Nome->isVisible())
        LabeledEdit1_Nome->setFocus();
}

// Installed on the name and prefix fields. Enter in either confirms the dialog, and returning true
// stops the key there, so the field and the dialog do not handle it as well.
bool TFormLeggiLotto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowLotDialog(const QString& lotCode, const QString& caption, const QString& articleCode, int mode)
{
    // Stays in place when the dialog is cancelled, since the confirmed name is written only at the
    // end.
    ChosenLotName = lotCode;
    TFormLeggiLotto form(mode, caption, articleCode);
    form.RebuildLotName();
    // Even without showing anything the form is needed: the name has been built into its field by
    // RebuildLotName and is read from there below. Mode 4 is not covered, so its dialog opens even
    // with automatic lots.
    const bool automatic = (mode == 2 || mode == 3) && DocumentParameters.AutomaticLot;
    const bool confirmed = automatic || ShowFormModal(form) == QDialog::Accepted;
    if (!confirmed)
        return false;
    form.StoreSettings();
    ChosenLotName = form.LabeledEdit1_Nome->text();
    ChosenLotPrefix = form.LabeledEdit3_Pref->text();
    return true;
}

}  // namespace zel
