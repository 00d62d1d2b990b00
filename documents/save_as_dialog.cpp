/*
 * The dialog chooses a target kind, year and series for the document and shows the number it would
 * get. It works directly on the shared current-document values, so each choice changes them at
 * once while the form is open. ShowSaveAsOtherKindDialog therefore saves that context first and
 * puts it back unless the user confirms. FillSaveAsForm has to run before the form is shown,
 * because until then UpdateSaveAsTarget does nothing.
 */
#include "documents/save_as_dialog.h"

#include "archive/grid_fillers.h"
#include "core/document_hooks.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/window_colours.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Below this many series the series group keeps one column.
constexpr int kSeriesOneColumnLimit = 7;

// The order matters: an entry's position plus one is the document kind, so the first entry is kind
// 1 and the last is kind 7.
QStringList kindItems()
{
    return {GetInvoiceKindName(QStringLiteral("Fatture Clienti")), GetDeliveryNoteKindName(QStringLiteral("DdT Clienti")),
            GetOrderKindName(QStringLiteral("Ordini Clienti")), GetQuoteNamePlural(),
            QStringLiteral("Fatture Fornitori"), QStringLiteral("DdT Fornitori"), QStringLiteral("Ordini Fornitori")};
}

}  // namespace

TFormExpDoc::TFormExpDoc()
{
    setObjectName(QStringLiteral("FormExpDoc"));
    setWindowTitle(QStringLiteral("Salva documento su altro tipo ..."));
    auto* main = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    RadioGroup_Tp12345 = new RadioGroupBox(QStringLiteral(" Salva come "));
    choice->addWidget(RadioGroup_Tp12345);
    auto* right = new QVBoxLayout;
    auto* year = new QHBoxLayout;
    year->addWidget(new QLabel(QStringLiteral("dell'anno ")));
    SpinEdit2 = new QSpinBox;
    SpinEdit2->setRange(1, 9999);
    year->addWidget(SpinEdit2);
    right->addLayout(year);
    RadioGroup_boll = new RadioGroupBox(QStringLiteral(" nel bollettario "));
    right->addWidget(RadioGroup_boll);
    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral(" con il N. ")));
    Label3 = new QLabel;
    number->addWidget(Label3, 1);
    right->addLayout(number);
    right->addStretch();
    choice->addLayout(right);
    main->addLayout(choice);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn4 = new QPushButton(QStringLiteral("Help"));
    buttons->addStretch();
    // No button reacts to Enter by itself, so pressing it in the year field doesn't close the
    // dialog.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn4}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(RadioGroup_Tp12345, &RadioGroupBox::itemClicked, this, [this] { UpdateSaveAsTarget(); });
    connect(RadioGroup_boll, &RadioGroupBox::itemClicked, this, [this] { UpdateSaveAsTarget(); });
    connect(SpinEdit2, &QSpinBox::valueChanged, this, [this] { UpdateSaveAsTarget(); });
    ApplyWindowColours(this);
}

// Ready is set last because setting the year can fire valueChanged, which would otherwise run
// UpdateSaveAsTarget before the series list is filled. One explicit update then brings everything
// into line.
void TFormExpDoc::FillSaveAsForm()
{
    RadioGroup_Tp12345->setItems(kindItems());
    RadioGroup_Tp12345->setItemIndex(CurrentDocumentKind - 1);
    SpinEdit2->setValue(CurrentDocumentYear);
    FillRadioGroupWithBooks(RadioGroup_boll, 0, false);
    // The default series is held within the list: index 5 with three books becomes 2. The inner
    // max keeps the upper bound at 0 for an empty list, since std::clamp needs bounds in order.
    RadioGroup_boll->setItemIndex(std::clamp(GetDefaultSeriesIndex(), 0, std::max(RadioGroup_boll->count() - 1, 0)));
    Ready = true;
    UpdateSaveAsTarget();
}

// Copies the choices into the shared document values and then asks for the number. Kind, year and
// series have to be set before GetNextDocumentNumber, whose result is read from
// CurrentDocumentNumber.
void TFormExpDoc::UpdateSaveAsTarget()
{
    if (!Ready)
        return;
    const int kind = RadioGroup_Tp12345->itemIndex() + 1;
    // The series list is rebuilt only when the kind changes, so a new year or a click on another
    // series keeps the chosen one.
    if (kind != CurrentDocumentKind) {
        CurrentDocumentKind = kind;
        FillRadioGroupWithBooks(RadioGroup_boll, 0, false);
        RadioGroup_boll->setItemIndex(
            std::clamp(GetDefaultSeriesIndex(), 0, std::max(RadioGroup_boll->count() - 1, 0)));
    }
    CurrentDocumentYear = SpinEdit2->value();
    const int count = GetSeriesCount();
    if (HasSingleSeries()) {
        RadioGroup_boll->setItemIndex(0);
        RadioGroup_boll->hide();
    } else {
        // Six series stay in one column; seven or more use two.
        RadioGroup_boll->setColumns(count < kSeriesOneColumnLimit ? 1 : 2);
        RadioGroup_boll->show();
    }
    // With no series selected the index is -1, which is turned into 0.
    SetCurrentSeriesIndex(std::max(RadioGroup_boll->itemIndex(), 0));
    GetNextDocumentNumber();
    Label3->setText(FormatTwoDigitNumber(CurrentDocumentNumber));
}

void TFormExpDoc::BitBtn1Click()
{
    Confirmed = true;
    accept();
}

void TFormExpDoc::BitBtn2Click()
{
    reject();
}

void TFormExpDoc::BitBtn4Click()
{
    OpenHelpPage(HelpPage);
}

bool ShowSaveAsOtherKindDialog(const QString& helpPage)
{
    RecDocContext saved;
    SaveDocumentContext(saved);
    TFormExpDoc form;
    form.HelpPage = helpPage;
    form.FillSaveAsForm();
    // Closing the window or cancelling leads to the restore below.
    if (ShowFormModal(form) == QDialog::Accepted && form.Confirmed) {
        // The number is determined again at confirmation, so the caller doesn't get the one
        // computed at the last click. The shared values then stay on the new target.
        form.UpdateSaveAsTarget();
        return true;
    }
    RestoreDocumentContext(saved);
    return false;
}

}  // namespace zel
