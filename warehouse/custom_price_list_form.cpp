/*
 * Lets the user choose a document kind, a series and a range of years, and starts the rebuild of
 * the personalised price lists from them. Each click on a kind or series goes through
 * ApplyRebuildDocumentChoice, whose mode decides whether the run button appears. The choices live
 * partly in the global current-document state, so ShowCustomPriceListRebuild saves that state
 * before the dialog and restores it afterwards. A run collects the controls through RunChoices and
 * adds the progress callbacks.
 */
#include "warehouse/custom_price_list_form.h"

#include "archive/archive_model.h"
#include "archive/grid_fillers.h"
#include "archive/workspace.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/document_kinds.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

// The signals are connected here, but the two groups stay empty until
// PrepareCustomPriceListRebuildDialog fills them, so that call must come before the dialog is
// shown.
TFormRsLiPe::TFormRsLiPe()
{
    setObjectName(QStringLiteral("FormRsLiPe"));
    setWindowTitle(QStringLiteral("Listini Personalizzati"));
    LabelText = new QLabel(QStringLiteral("Aggiorna i Listini prendendo in considerazione tutti i prezzi di vendita "
                                          "utilizzati nei sotto indicati documenti."),
                           this);
    LabelText->setWordWrap(true);
    RadioGroupKind = new RadioGroupBox(QStringLiteral("Considerare ... "), this);
    RadioGroupSeries = new RadioGroupBox(QStringLiteral(" Bollettario "), this);
    SpinEditFrom = new QSpinBox(this);
    SpinEditTo = new QSpinBox(this);
    for (QSpinBox* year : {SpinEditFrom, SpinEditTo})
        year->setRange(1990, 2099);
    CheckBoxReset = new QCheckBox(QStringLiteral("Azzerare tutti i Listini prima dell’aggiornamento"), this);
    LabelNotice = new QLabel(
        QStringLiteral("(L’aggiornamento avviene solo se il Cliente ha già un listino personalizzato)"), this);
    LabelWarning = new QLabel(this);
    QFont bold = LabelWarning->font();
    bold.setBold(true);
    LabelWarning->setFont(bold);
    LabelWarning->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    BitBtnAggiorna = new QPushButton(QStringLiteral("Aggiorna Listini"), this);
    BitBtnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtnHelp = new QPushButton(QStringLiteral("Help"), this);

    auto* groups = new QHBoxLayout;
    groups->addWidget(RadioGroupKind);
    groups->addWidget(RadioGroupSeries);
    auto* years = new QGridLayout;
    years->addWidget(new QLabel(QStringLiteral("a partire dall'anno"), this), 0, 0);
    years->addWidget(SpinEditFrom, 0, 1);
    years->addWidget(new QLabel(QStringLiteral("fino all'anno"), this), 1, 0);
    years->addWidget(SpinEditTo, 1, 1);
    years->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelText);
    layout->addLayout(groups);
    layout->addLayout(years);
    layout->addWidget(CheckBoxReset);
    layout->addWidget(LabelNotice);
    layout->addWidget(LabelWarning);
    layout->addWidget(ProgressBar1);
    layout->addStretch(1);
    GradientWidget* panel = ButtonPanel(this, {BitBtnHelp}, {BitBtnAggiorna, BitBtnChiudi});
    layout->addWidget(panel);
    ApplyWindowColours(this, panel);

    // A new kind may need other series, so it goes through KindClick; a new series only needs its
    // parameters loaded again.
    connect(RadioGroupKind, &RadioGroupBox::itemClicked, this, [this] { KindClick(); });
    connect(RadioGroupSeries, &RadioGroupBox::itemClicked, this, [this] { ApplyRebuildDocumentChoiceClick(); });
    connect(BitBtnAggiorna, &QPushButton::clicked, this, [this] { BitBtnAggiornaClick(); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("magazzino\\aggiorna_listino_personalizzato.html")); });
}

void TFormRsLiPe::PrepareCustomPriceListRebuildDialog()
{
    // The order matters: the position plus 1 becomes CurrentDocumentKind, so the first item is
    // kind 1 and the fourth is kind 4.
    RadioGroupKind->setItems(
        {GetInvoiceNamePlural(), GetDeliveryNoteNamePlural(), GetOrderNamePlural(), GetQuoteNamePlural()});
    RadioGroupKind->setItemIndex(0);
    // Kinds start at 1, so 0 matches none of them and forces KindClick to fill the series.
    shownKind_ = 0;
    KindClick();
    SpinEditFrom->setValue(CurrentDocumentYear);
    SpinEditTo->setValue(CurrentDocumentYear);
    ProgressBar1->hide();
}

void TFormRsLiPe::KindClick()
{
    // With nothing chosen the index is -1, which is raised to 0 and so counts as kind 1.
    const int kind = std::max(RadioGroupKind->itemIndex(), 0) + 1;
    if (kind != shownKind_) {
        shownKind_ = kind;
        // The kind is made current before the series are filled and read, since
        // GetCurrentSeriesIndex and HasSingleSeries are not given one.
        CurrentDocumentKind = kind;
        FillRadioGroupWithBooks(RadioGroupSeries, 0, false);
        // Keeps the index inside the group: 5 with three series becomes 2, and an empty group
        // gives 0.
        RadioGroupSeries->setItemIndex(std::clamp(GetCurrentSeriesIndex(), 0, std::max(RadioGroupSeries->count() - 1, 0)));
        RadioGroupSeries->setVisible(!HasSingleSeries());
    }
    ApplyRebuildDocumentChoiceClick();
}

// Mode 1 shows the button with the notice, 2 the button alone, and 0 or less only the warning. The
// call also leaves the chosen kind and series current, with their parameters loaded, which
// RebuildCustomPriceLists relies on.
void TFormRsLiPe::ApplyRebuildDocumentChoiceClick()
{
    const int mode = ApplyRebuildDocumentChoice(std::max(RadioGroupKind->itemIndex(), 0),
                                                std::max(RadioGroupSeries->itemIndex(), 0));
    BitBtnAggiorna->setVisible(mode > 0);
    LabelNotice->setVisible(mode == 1);
    LabelWarning->setVisible(mode <= 0);
    // isHidden reports only an explicit hide, so the right wording is chosen even before the
    // dialog is on screen, when isVisible would still be false.
    LabelWarning->setText(!RadioGroupSeries->isHidden()
                              ? QStringLiteral("In questo bollettario non vengono gestiti i Listini Personalizzati")
                              : QStringLiteral("In questi documenti non vengono gestiti i Listini Personalizzati"));
}

// The progress callbacks stay unset here, and the rebuild accepts that. An empty kindText leaves
// the kind out of the log line.
CustomPriceListRebuildRun TFormRsLiPe::RunChoices() const
{
    CustomPriceListRebuildRun run;
    run.kindItem = std::max(RadioGroupKind->itemIndex(), 0);
    if (RadioGroupKind->itemIndex() >= 0)
        run.kindText = RadioGroupKind->items().value(RadioGroupKind->itemIndex());
    run.seriesIndex = std::max(RadioGroupSeries->itemIndex(), 0);
    run.fromYear = SpinEditFrom->value();
    run.toYear = SpinEditTo->value();
    run.reset = CheckBoxReset->isChecked();
    run.services = services;
    return run;
}

void TFormRsLiPe::BitBtnAggiornaClick()
{
    CustomPriceListRebuildRun run = RunChoices();
    // The rebuild calls this once for each year, so the bar starts again from 0 every time.
    // Capturing this is enough because the run finishes before the handler returns.
    run.startProgress = [this](int maximum) {
        ProgressBar1->setRange(0, std::max(maximum, 1));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    };
    run.stepProgress = [this](int position) { ProgressBar1->setValue(position); };
    RebuildCustomPriceLists(run);
    // The outcome is not looked at, so this happens however the run ended. Clearing the box means
    // a second click does not delete the lists again unless it is ticked anew.
    ProgressBar1->hide();
    CheckBoxReset->setChecked(false);
}

void ShowCustomPriceListRebuild()
{
    // PrepareCustomPriceListRebuildDialog copies this year into both year boxes.
    CurrentDocumentYear = WorkingYear;
    RecDocContext context;
    SaveDocumentContext(context);
    // Both the warehouse and the customers' archive must be changeable; the second right is asked
    // only after the first is granted.
    if (CheckModuleAccess(ModuleWarehouse, true, true)
        && CheckModuleAccess(ModuleForArchiveKind(AClienti7), true, true)) {
        TFormRsLiPe form;
        form.PrepareCustomPriceListRebuildDialog();
        if (IsTranslationActive())
            form.setWindowTitle(TranslateMessage(form.windowTitle()));
        ShowFormModal(form);
    }
    // Reached after a refusal as well as after the dialog, which has changed the current kind,
    // series and possibly the year.
    RestoreDocumentContext(context);
}

}  // namespace zel
