/*
 * Shows the dialog where the user picks the company to work on and edits the parameters common to
 * the companies. ShowCompanyList fills the form, runs it modally and, once it is accepted, has
 * TakeChoice copy the chosen company into the globals. The combo box holds just the active names,
 * so two hidden lists carry the names and folders of the whole list, in parallel, to lead a chosen
 * name back to its position. The parameters page saves by its own button, whether or not a company
 * is then chosen.
 */
#include "shell/company_list_form.h"

#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "masterdata/company_data_dialog.h"
#include "shell/company_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

bool ShowCompanyList()
{
    // The form lives until this function returns, so its widgets can still be read after the
    // dialog has closed.
    TFormMultAz form;
    form.PrepareCompanyList();
    const bool chosen = ShowFormModal(form) == QDialog::Accepted;
    // False covers both a dialog closed without choosing and a chosen name that TakeChoice cannot
    // find.
    return chosen && form.TakeChoice();
}

TFormMultAz::TFormMultAz(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMultAz"));
    setWindowTitle(QStringLiteral("Elenco Aziende"));

    PageControl1 = new QTabWidget(this);
    TabElenco = new QWidget;
    TabParametri = new QWidget;
    PageControl1->addTab(TabElenco, QStringLiteral("Elenco"));
    PageControl1->addTab(TabParametri, QStringLiteral("Parametri"));

    LabelElenco = new QLabel(QStringLiteral("Selezionare l’Azienda su cui si vuole lavorare"), TabElenco);
    ComboBoxAziende = new QComboBox(TabElenco);
    ComboBoxAziende->setToolTip(QStringLiteral("Elenco delle Aziende attualmente gestite"));
    // Never shown: this list and the next only store texts, row by row in the order of the list
    // file.
    ListBoxNomi = new QListWidget(TabElenco);
    ListBoxNomi->hide();
    ListBoxCartelle = new QListWidget(TabElenco);
    ListBoxCartelle->hide();
    auto* listLayout = new QVBoxLayout(TabElenco);
    listLayout->addWidget(LabelElenco);
    listLayout->addWidget(ComboBoxAziende);
    listLayout->addStretch();

    CheckBoxStessaIntestazione =
        new QCheckBox(QStringLiteral("Mantenere la stessa intestazione per i documenti"), TabParametri);
    CheckBoxChiediAzienda = new QCheckBox(
        QStringLiteral("Chiedere l’Azienda su cui si vuole lavorare ad ogni avvio del programma"), TabParametri);
    CheckBoxStessaPersonalizzazione =
        new QCheckBox(QStringLiteral("Mantenere la stessa personalizzazione"), TabParametri);
    // Guards the three parameters: until it is ticked they can be seen but not changed.
    CheckBoxModifica = new QCheckBox(QStringLiteral("Modifica"), TabParametri);
    ButtonSalvaParametri = new QPushButton(QStringLiteral("Salva parametri"), TabParametri);
    auto* parameterLayout = new QVBoxLayout(TabParametri);
    parameterLayout->addWidget(CheckBoxStessaIntestazione);
    parameterLayout->addWidget(CheckBoxChiediAzienda);
    parameterLayout->addWidget(CheckBoxStessaPersonalizzazione);
    parameterLayout->addStretch();
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(CheckBoxModifica);
    saveRow->addStretch();
    saveRow->addWidget(ButtonSalvaParametri);
    parameterLayout->addLayout(saveRow);

    ButtonSeleziona = new QPushButton(QStringLiteral("Seleziona"), this);
    // Enter presses this button while it is visible.
    ButtonSeleziona->setDefault(true);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);

    JvGradient1 = new GradientWidget(this);
    Panel1n = new QWidget(JvGradient1);
    auto* buttons = new QHBoxLayout(Panel1n);
    buttons->addWidget(ButtonHelp);
    buttons->addStretch();
    buttons->addWidget(ButtonSeleziona);
    buttons->addWidget(ButtonChiudi);
    auto* gradientLayout = new QVBoxLayout(JvGradient1);
    gradientLayout->setContentsMargins(0, 0, 0, 0);
    gradientLayout->addWidget(Panel1n);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(JvGradient1);
    resize(560, 280);

    // The clicked signal answers the user and not setChecked, so code that sets this box must call
    // UpdateParameterControls itself, as PrepareCompanyList and ButtonSalvaParametriClick do.
    connect(CheckBoxModifica, &QCheckBox::clicked, this, &TFormMultAz::CheckBoxModificaClick);
    // Connected after the pages are added: adding the first one already emits currentChanged, and
    // the slot uses buttons that did not exist then.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormMultAz::PageControl1Change);
    connect(ButtonSalvaParametri, &QPushButton::clicked, this, &TFormMultAz::ButtonSalvaParametriClick);
    connect(ButtonSeleziona, &QPushButton::clicked, this, &TFormMultAz::ButtonSelezionaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TFormMultAz::ButtonChiudiClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormMultAz::ButtonHelpClick);
    UpdateParameterControls();
}

// Must run before the form is shown. The lists are cleared first, so a second call does not double
// the entries.
void TFormMultAz::PrepareCompanyList()
{
    QStringList activeNames;
    QStringList allNames;
    QStringList folders;
    LoadCompanyList(activeNames, allNames, folders);
    ComboBoxAziende->clear();
    ComboBoxAziende->addItems(activeNames);
    ListBoxNomi->clear();
    ListBoxNomi->addItems(allNames);
    ListBoxCartelle->clear();
    ListBoxCartelle->addItems(folders);

    // The number as held in memory picks the entry; the stored one replaces it afterwards.
    const int initial = InitialCompanyEntry(activeNames, allNames);
    // With no active company the index is -1 and the combo box stays empty; TakeChoice has its own
    // case for that.
    if (initial >= 0) {
        ComboBoxAziende->setCurrentIndex(initial);
        // The open company stands out in the list.
        QFont open = ComboBoxAziende->font();
        open.setBold(true);
        ComboBoxAziende->setItemData(initial, open, Qt::FontRole);
        ComboBoxAziende->setItemData(initial, QStringLiteral("Azienda aperta"), Qt::ToolTipRole);
    }

    // Parameter values changed in memory but not saved are dropped here; the boxes show what is
    // stored, or the defaults without a file.
    LoadCompanyParameters();
    CheckBoxStessaIntestazione->setChecked(SameHeaderForAllCompanies);
    CheckBoxChiediAzienda->setChecked(AskCompanyAtStart);
    CheckBoxStessaPersonalizzazione->setChecked(SamePersonalisationForAllCompanies);
    CheckBoxModifica->setChecked(false);
    PageControl1->setCurrentWidget(TabElenco);
    // Needed even after the page is set: no change signal comes when that page was already the
    // current one.
    UpdateParameterControls();
}

void TFormMultAz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at each show event, so the colours are applied again whenever the form reappears.
    FormShow();
}

void TFormMultAz::FormShow()
{
    ApplyWindowColours(this, JvGradient1, Panel1n);
}

// Derives the state of the controls from the edit box and the current page alone, so it can be
// called at any time and repeatedly. On the parameters page without editing, for example, the
// three boxes are greyed and both the save and the select buttons are hidden.
void TFormMultAz::UpdateParameterControls()
{
    const bool editing = CheckBoxModifica->isChecked();
    CheckBoxStessaIntestazione->setEnabled(editing);
    CheckBoxChiediAzienda->setEnabled(editing);
    CheckBoxStessaPersonalizzazione->setEnabled(editing);
    ButtonSalvaParametri->setVisible(editing);
    ButtonSeleziona->setVisible(PageControl1->currentWidget() == TabElenco);
}

void TFormMultAz::CheckBoxModificaClick()
{
    UpdateParameterControls();
}

void TFormMultAz::PageControl1Change()
{
    UpdateParameterControls();
}

void TFormMultAz::ButtonSalvaParametriClick()
{
    // The globals are set first because SaveCompanyParameters writes from them. It also writes the
    // current company's number and name as they stand in memory, not the entry now selected in the
    // combo box.
    SameHeaderForAllCompanies = CheckBoxStessaIntestazione->isChecked();
    AskCompanyAtStart = CheckBoxChiediAzienda->isChecked();
    SamePersonalisationForAllCompanies = CheckBoxStessaPersonalizzazione->isChecked();
    SaveCompanyParameters();
    // Editing ends whether or not the save worked; after a failure the new values still hold in
    // memory.
    CheckBoxModifica->setChecked(false);
    UpdateParameterControls();
}

bool TFormMultAz::TakeChoice()
{
    // Nothing could be chosen, so the current company stays as it is and the dialog still counts
    // as accepted.
    if (ComboBoxAziende->currentIndex() < 0)
        return true;
    const QString chosen = TrimUpperCase(ComboBoxAziende->currentText());
    int found = -1;
    // Looks the name up in the full list, since the combo box index skips companies that are not
    // active. With A, B, C and B not active, C is at 1 in the box but is found here at 2. Case and
    // outer spaces are ignored, and of two equal names the first wins.
    for (int i = 0; i < ListBoxNomi->count(); ++i) {
        if (TrimUpperCase(ListBoxNomi->item(i)->text()) == chosen) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    // Changes memory only; a caller that wants the choice kept for the next start has to save the
    // parameters.
    CurrentCompanyIndex = found;
    CurrentCompanyName = ComboBoxAziende->currentText();
    // A row without a folder gives an empty text, which the next call turns into the default
    // folder for that position.
    const QString folder = found < ListBoxCartelle->count() ? ListBoxCartelle->item(found)->text() : QString();
    CurrentCompanyFolder = CompanyFolderOrDefault(folder, found);
    return true;
}

void TFormMultAz::ButtonSelezionaClick()
{
    // Just closes the dialog as accepted; the choice is taken afterwards, in ShowCompanyList.
    accept();
}

void TFormMultAz::ButtonChiudiClick()
{
    // Drops the choice of company, but parameters already saved from the other page stay saved.
    reject();
}

void TFormMultAz::ButtonHelpClick()
{
    OpenHelpPage(QStringLiteral("utilita\\aziende.html"));
}

}  // namespace zel
