/*
 * Shows the e-commerce export settings in a dialog, stores them on request and starts the manual
 * export. The stored values are copied into the controls before the dialog is shown and go back
 * when the save button is pressed, so closing the dialog drops unsaved edits. Box clicks lead to
 * one method that works out from the ticks what is shown or enabled. The manual export reads the
 * ticks on the screen and needs no saving first.
 */
#include "docflow/ecommerce_settings_form.h"

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/text_utils.h"
#include "docflow/archive_export.h"
#include "docflow/ecommerce_export.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace zel {

namespace {

// The range also limits setValue: a stored hour of 30 appears as 23, and saving then stores 23.
QSpinBox* newSpin(int maximum)
{
    auto* spin = new QSpinBox;
    spin->setRange(0, maximum);
    return spin;
}

QPushButton* newButton(const QString& caption)
{
    auto* button = new QPushButton(caption);
    // Push buttons in a QDialog are auto-default, so Enter in a spin box would otherwise press one
    // of them.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The answer comes from the form's own flag and not from the dialog result, because the close
// button rejects the dialog whether or not an export ran.
bool OpenEcommerceExportSettings()
{
    TFormE_Comm form;
    form.ShowSettings();
    ShowFormModal(form);
    return form.ExportPressed();
}

// Creates the controls without values; ShowSettings fills them. The layouts hand the parentless
// widgets to the dialog or to their group box, which then deletes them.
TFormE_Comm::TFormE_Comm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormE_Comm"));
    setWindowTitle(QStringLiteral("Esportazione dati per e-commerce"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Esportazione dati per connettore e-commerce")));
    CheckAuto = new QCheckBox(QStringLiteral("Effettuare l’esportazione automatica dei dati"));
    layout->addWidget(CheckAuto);

    GroupSchedule = new QGroupBox(QStringLiteral(" Esportare i dati "));
    auto* schedule = new QGridLayout(GroupSchedule);
    CheckStart = new QCheckBox(QStringLiteral("All'avvio del programma"));
    CheckExit = new QCheckBox(QStringLiteral("All'uscita del programma"));
    CheckHours = new QCheckBox(QStringLiteral("A determinate ore della giornata"));
    schedule->addWidget(CheckStart, 0, 0, 1, 5);
    schedule->addWidget(CheckExit, 1, 0, 1, 5);
    schedule->addWidget(CheckHours, 2, 0, 1, 5);
    LabelOre = new QLabel(QStringLiteral(" ore"));
    LabelMinuti = new QLabel(QStringLiteral("minuti"));
    schedule->addWidget(LabelOre, 3, 1);
    schedule->addWidget(LabelMinuti, 3, 2);
    // The times take grid rows 4 to 7, right above the repeat box on row 8, and SpinHour and
    // SpinMinute hold four entries; a larger kEcommerceTimeCount needs both changed.
    for (int i = 0; i < kEcommerceTimeCount; ++i) {
        SpinHour[size_t(i)] = newSpin(23);
        SpinMinute[size_t(i)] = newSpin(59);
        schedule->addWidget(SpinHour[size_t(i)], 4 + i, 1);
        schedule->addWidget(SpinMinute[size_t(i)], 4 + i, 2);
    }
    CheckRepeat = new QCheckBox(QStringLiteral("Ripetere l'esportazione ogni ..."));
    SpinRepeatHours = newSpin(23);
    SpinRepeatMinutes = newSpin(59);
    schedule->addWidget(CheckRepeat, 8, 0, 1, 5);
    schedule->addWidget(SpinRepeatHours, 9, 1);
    schedule->addWidget(SpinRepeatMinutes, 9, 2);
    CheckConfirm = new QCheckBox(QStringLiteral("Chiedere conferma prima di effettuare l’esportazione"));
    CheckBatch =
        new QCheckBox(QStringLiteral("Utilizzando le Attività Pianificate di Windows (passare come parametro ECOM)"));
    schedule->addWidget(CheckConfirm, 10, 0, 1, 5);
    schedule->addWidget(CheckBatch, 11, 0, 1, 5);
    schedule->setColumnStretch(4, 1);
    layout->addWidget(GroupSchedule);

    GroupArchives = new QGroupBox(QStringLiteral(" Esportare ... "));
    auto* archives = new QGridLayout(GroupArchives);
    const QString names[3] = {QStringLiteral("Articoli"), QStringLiteral("Clienti"), QStringLiteral("Fornitori")};
    for (int i = 0; i < 3; ++i) {
        CheckArchive[size_t(i)] = new QCheckBox(names[i]);
        ButtonConfigura[size_t(i)] = newButton(QStringLiteral("Configura"));
        archives->addWidget(CheckArchive[size_t(i)], i, 0);
        archives->addWidget(ButtonConfigura[size_t(i)], i, 1);
        connect(CheckArchive[size_t(i)], &QCheckBox::toggled, this, &TFormE_Comm::UpdateVisibility);
        // The index is captured by value because the loop is over when the click comes. Archive
        // types count from 1: articles 1, customers 2, suppliers 3.
        connect(ButtonConfigura[size_t(i)], &QPushButton::clicked, this, [this, i] { ButtonConfiguraClick(i + 1); });
    }
    archives->setColumnStretch(2, 1);
    layout->addWidget(GroupArchives);

    auto* bar = new QHBoxLayout;
    ButtonSalva = newButton(QStringLiteral("Salva parametri"));
    ButtonSalva->setToolTip(
        QStringLiteral("Salva i parametri impostati in questa finestra (solo per questa postazione di lavoro)"));
    ButtonChiudi = newButton(QStringLiteral("Chiudi"));
    ButtonEsporta = newButton(QStringLiteral("Esporta"));
    ButtonEsporta->setToolTip(QStringLiteral("Consente l’esportazione manuale dei dati"));
    ButtonCartella = newButton(QString());
    ButtonCartella->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    ButtonCartella->setToolTip(QStringLiteral("Apre la cartella dove vengono esportati i file"));
    bar->addWidget(ButtonSalva);
    bar->addWidget(ButtonEsporta);
    bar->addWidget(ButtonCartella);
    bar->addStretch();
    bar->addWidget(ButtonChiudi);
    layout->addLayout(bar);

    // The archive boxes were connected in their own loop. UpdateVisibility touches controls from
    // the whole form, so no box may be ticked in this constructor before all of them exist.
    for (QCheckBox* box : {CheckAuto, CheckStart, CheckExit, CheckHours, CheckRepeat, CheckConfirm, CheckBatch})
        connect(box, &QCheckBox::toggled, this, &TFormE_Comm::UpdateVisibility);
    connect(ButtonSalva, &QPushButton::clicked, this, &TFormE_Comm::ButtonSalvaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonEsporta, &QPushButton::clicked, this, &TFormE_Comm::ButtonEsportaClick);
    connect(ButtonCartella, &QPushButton::clicked, this, &TFormE_Comm::ButtonCartellaClick);
    UpdateVisibility();
}

void TFormE_Comm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The folder button depends on LastArchiveExportFolder, which is no control and sends no
    // signal, so the state is worked out afresh at showing.
    UpdateVisibility();
}

void TFormE_Comm::ShowSettings()
{
    CheckAuto->setChecked(EcommerceAutoExport);
    CheckStart->setChecked(EcommerceAtStart);
    CheckExit->setChecked(EcommerceAtExit);
    CheckHours->setChecked(EcommerceAtHours);
    CheckConfirm->setChecked(EcommerceAskConfirmation);
    CheckBatch->setChecked(EcommerceInBatch);
    CheckArchive[0]->setChecked(EcommerceArticles);
    CheckArchive[1]->setChecked(EcommerceCustomers);
    CheckArchive[2]->setChecked(EcommerceSuppliers);
    for (int i = 0; i < kEcommerceTimeCount; ++i) {
        SpinHour[size_t(i)]->setValue(EcommerceHours[i]);
        SpinMinute[size_t(i)]->setValue(EcommerceMinutes[i]);
    }
    CheckRepeat->setChecked(EcommerceRepeat);
    SpinRepeatHours->setValue(EcommerceRepeatHours);
    SpinRepeatMinutes->setValue(EcommerceRepeatMinutes);
    // toggled is sent just on a change, so settings equal to the initial ticks would trigger no
    // update, and the calls made during filling saw half-filled controls.
    UpdateVisibility();
}

// Changes the settings but doesn't write the file. Values of hidden controls are stored too.
void TFormE_Comm::StoreSettings()
{
    EcommerceAutoExport = CheckAuto->isChecked();
    EcommerceAtStart = CheckStart->isChecked();
    EcommerceAtExit = CheckExit->isChecked();
    EcommerceAtHours = CheckHours->isChecked();
    EcommerceAskConfirmation = CheckConfirm->isChecked();
    EcommerceInBatch = CheckBatch->isChecked();
    EcommerceArticles = CheckArchive[0]->isChecked();
    EcommerceCustomers = CheckArchive[1]->isChecked();
    EcommerceSuppliers = CheckArchive[2]->isChecked();
    for (int i = 0; i < kEcommerceTimeCount; ++i) {
        EcommerceHours[i] = SpinHour[size_t(i)]->value();
        EcommerceMinutes[i] = SpinMinute[size_t(i)]->value();
    }
    EcommerceRepeat = CheckRepeat->isChecked();
    EcommerceRepeatHours = SpinRepeatHours->value();
    EcommerceRepeatMinutes = SpinRepeatMinutes->value();
    // Comes last because it judges the interval just stored.
    ApplyEcommerceRepeatRule();
}

// Reads ticks and not visibility, since isVisible is false for the children until the dialog is
// shown. With hours and repeat ticked, the first time and the interval appear and times 2 to 4 are
// hidden; with start and repeat alone, just the interval and its labels appear.
void TFormE_Comm::UpdateVisibility()
{
    bool anyArchive = false;
    for (int i = 0; i < 3; ++i) {
        const bool ticked = CheckArchive[size_t(i)]->isChecked();
        anyArchive = anyArchive || ticked;
        ButtonConfigura[size_t(i)]->setVisible(ticked);
    }
    ButtonEsporta->setEnabled(anyArchive);
    GroupSchedule->setVisible(CheckAuto->isChecked());
    const bool hours = CheckHours->isChecked();
    SpinHour[0]->setVisible(hours);
    SpinMinute[0]->setVisible(hours);
    // The repeat is offered with fixed times or the program start, not with the exit alone. A tick
    // left in the hidden box then has no effect on the other controls.
    const bool repeatShown = hours || CheckStart->isChecked();
    CheckRepeat->setVisible(repeatShown);
    const bool repeating = CheckRepeat->isChecked() && repeatShown;
    for (int i = 1; i < kEcommerceTimeCount; ++i) {
        SpinHour[size_t(i)]->setVisible(hours && !repeating);
        SpinMinute[size_t(i)]->setVisible(hours && !repeating);
    }
    SpinRepeatHours->setVisible(repeating);
    SpinRepeatMinutes->setVisible(repeating);
    LabelOre->setVisible(hours || repeating);
    LabelMinuti->setVisible(hours || repeating);
    CheckConfirm->setVisible(CheckStart->isChecked() || CheckExit->isChecked() || hours);
    ButtonCartella->setVisible(!IsBlank(LastArchiveExportFolder));
}

void TFormE_Comm::ButtonSalvaClick()
{
    // The settings must be updated before the file is written from them.
    StoreSettings();
    SavePersonalisationFile();
}

void TFormE_Comm::ButtonEsportaClick()
{
    // Set before the run, so an export that fails counts as pressed too.
    exportPressed_ = true;
    if (RunEcommerceArchiveExports(CheckArchive[0]->isChecked(), CheckArchive[1]->isChecked(),
                                   CheckArchive[2]->isChecked()))
        ShowInfo(QStringLiteral("Esportazione dati terminata"));
    // The run may have set LastArchiveExportFolder, which brings up the folder button.
    UpdateVisibility();
}

void TFormE_Comm::ButtonConfiguraClick(int type)
{
    RunArchiveExport(type, false);
    UpdateVisibility();
}

void TFormE_Comm::ButtonCartellaClick()
{
    ExploreFolder(LastArchiveExportFolder);
}

}  // namespace zel
