/*
 * Holds the common part of the dialogs that pick one stored document by series, number and year,
 * and the steps around showing them. A derived dialog makes the controls, lays them out, fills
 * them and only then connects them. After that, a change in the controls reloads the document
 * through the virtual LoadDocument. The filling_ flag mutes the change handlers while code sets
 * the controls. ShowDocumentChoice drives the whole: preset, first load, modal run, and the choice
 * copied to the current document context when confirmed.
 */
#include "documents/document_choice_dialog.h"

#include "archive/archive_load.h"
#include "archive/grid_fillers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/document_commands.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_texts.h"
#include "documents/document_parameters.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

DocumentChoiceDialog::DocumentChoiceDialog(int kind, QWidget* parent) : QDialog(parent), kind_(kind) {}

// A radio group with nothing selected gives -1, which becomes series 0 here, so the result can be
// used as an index.
int DocumentChoiceDialog::chosenSeries() const
{
    return HasSingleSeries() ? 0 : std::max(0, RadioGroup1->itemIndex());
}

// Setting the spin boxes emits valueChanged, which would load a half-set document; filling_ holds
// that back. A series out of range leaves the selection as it is, and the spin boxes clamp to
// their ranges, so year 1975 becomes 1980. The caller must load the document afterwards.
void DocumentChoiceDialog::Preset(int number, int year, int series)
{
    filling_ = true;
    if (series >= 0 && series < RadioGroup1->count())
        RadioGroup1->setItemIndex(series);
    SpinEdit5->setValue(year);
    SpinEdit4->setValue(number);
    filling_ = false;
}

void DocumentChoiceDialog::ApplyChoice()
{
    CurrentDocumentKind = kind_;
    CurrentDocumentYear = SpinEdit5->value();
    SetCurrentSeriesIndex(chosenSeries());
    CurrentDocumentNumber = SpinEdit4->value();
}

void DocumentChoiceDialog::Reload(bool preset)
{
    CurrentDocumentYear = SpinEdit5->value();
    SetCurrentSeriesIndex(chosenSeries());
    // Comes after the year and series are set, since the parameters loaded are those of the
    // current document context.
    LoadCurrentDocumentParameters();
    if (!preset) {
        GetNextDocumentNumber();
        filling_ = true;
        // GetNextDocumentNumber leaves the next free number in CurrentDocumentNumber, so the last
        // one used is one less: next 58 shows 57, and next 1 shows 0.
        SpinEdit4->setValue(std::max(0, CurrentDocumentNumber - 1));
        filling_ = false;
    }
    LoadDocument();
}

// --- The shared controls -------------------------------------------------------------------------------

void DocumentChoiceDialog::BuildChoiceControls(const QString& name)
{
    setObjectName(name);
    CurrentDocumentKind = kind_;
    LoadCurrentDocumentParameters();
    setWindowTitle(QStringLiteral("Cancella ") + GetDocumentSubtypeName(-1));

    Label4 = new QLabel(GetDocumentSubtypeName(-1));
    QFont titleFont = Label4->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    Label4->setFont(titleFont);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Bollettario "));
    SpinEdit4 = new QSpinBox;
    // Set before a number is given, because a QSpinBox starts with the range 0 to 99 and would
    // clamp larger values.
    SpinEdit4->setRange(0, 99999999);
    SpinEdit5 = new QSpinBox;
    SpinEdit5->setRange(1980, 2099);
    Label17 = new QLabel;
    Label1 = new QLabel;
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);
    BitBtn1 = new QPushButton(QStringLiteral("Cancella Documento"));
    BitBtn6 = new QPushButton(QStringLiteral("Cancella solo gli aggiornamenti"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn5 = new QPushButton(QStringLiteral("Help"));
}

// Needs the spin boxes from BuildChoiceControls. The stretch goes to the first column after the
// extras: with two of them, in columns 4 and 5, it is column 6. The layout has no owner until
// LayOutChoice adds it.
QGridLayout* DocumentChoiceDialog::NumberRow(std::initializer_list<QWidget*> extra)
{
    auto* numbers = new QGridLayout;
    numbers->addWidget(new QLabel(QStringLiteral("N° ")), 0, 0);
    numbers->addWidget(SpinEdit4, 0, 1);
    numbers->addWidget(new QLabel(QStringLiteral("Anno")), 0, 2);
    numbers->addWidget(SpinEdit5, 0, 3);
    int column = 4;
    for (QWidget* w : extra)
        numbers->addWidget(w, 0, column++);
    numbers->setColumnStretch(column, 1);
    return numbers;
}

void DocumentChoiceDialog::LayOutChoice(QGridLayout* numbers, std::initializer_list<QWidget*> middle)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addWidget(RadioGroup1);
    layout->addLayout(numbers);
    layout->addWidget(Label17);
    layout->addWidget(Label1);
    for (QWidget* w : middle)
        layout->addWidget(w);
    layout->addStretch();
    GradientWidget* buttons = ButtonPanel(this, {BitBtn5}, {BitBtn1, BitBtn6, BitBtn2});
    layout->addWidget(buttons);
    ApplyWindowColours(this, buttons);
}

// Sets the year without filling_, so it has to run before ConnectChoice; otherwise the change of
// value would already load a document.
void DocumentChoiceDialog::StartChoice()
{
    FillRadioGroupWithBooks(RadioGroup1, 0, false);
    RadioGroup1->setVisible(!HasSingleSeries());
    RadioGroup1->setItemIndex(HasSingleSeries() ? 0 : std::clamp(GetCurrentSeriesIndex(), 0, GetLastSeriesIndex()));
    SpinEdit5->setValue(WorkingYear > 0 ? WorkingYear : TodayYear);
}

void DocumentChoiceDialog::ConnectChoice()
{
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
    connect(SpinEdit4, &QSpinBox::valueChanged, this, [this] { SpinEdit5Change(); });
    connect(SpinEdit5, &QSpinBox::valueChanged, this, [this] { SpinEdit5Change(); });
}

// --- Handlers ----------------------------------------------------------------------------------------------

void DocumentChoiceDialog::BitBtn1Click()
{
    if (!MayConfirm())
        return;
    // Set only here, after MayConfirm agreed, so ShowDocumentChoice can tell this confirmation
    // from a dialog accepted in some other way.
    confirmed_ = true;
    accept();
}

void DocumentChoiceDialog::BitBtn6Click()
{
    BitBtn1Click();
}

void DocumentChoiceDialog::BitBtn2Click()
{
    reject();
}

void DocumentChoiceDialog::BitBtn5Click()
{
    OpenHelpPage(helpPage());
}

void DocumentChoiceDialog::RadioGroup1Click()
{
    if (!filling_)
        Reload(false);
}

// Serves both the number and the year. It reloads the document alone and keeps the number shown,
// while a change of series goes back to that series' last number.
void DocumentChoiceDialog::SpinEdit5Change()
{
    if (!filling_)
        LoadDocument();
}

// --- Around the dialog --------------------------------------------------------------------------------------

QString DoubledFirstAmpersand(QString text)
{
    // Only the first one is doubled: "A & B & C" becomes "A && B & C", and a text without "&"
    // comes back unchanged.
    const qsizetype at = text.indexOf(u'&');
    if (at >= 0)
        text.insert(at, u'&');
    return text;
}

// On success the kind stays selected and the context is not given back here, so the caller must
// keep it and restore it when the deletion is over.
bool EnterDocumentChoice(int kind, RecDocContext& context)
{
    SaveDocumentContext(context);
    if (!CheckModuleAccess(ModuleForDocumentType(kind), true, true))
        return false;
    CurrentDocumentKind = kind;
    if (!EnsureArchivesLoaded(AArtCliFor7)) {
        RestoreDocumentContext(context);
        return false;
    }
    return true;
}

// The load comes before the dialog is shown, so it opens on a document. Loading already moves the
// current year and series, hence a cancelled dialog does not leave the context untouched.
bool ShowDocumentChoice(DocumentChoiceDialog& form, bool preset, int number, int year, int series)
{
    if (preset)
        form.Preset(number, year, series);
    form.Reload(preset);
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted && form.confirmed();
    if (confirmed)
        form.ApplyChoice();
    return confirmed;
}

}  // namespace zel
