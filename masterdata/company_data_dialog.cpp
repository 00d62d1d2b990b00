/*
 * Edits one entry of the company list in a modal dialog and supplies the rules for its working
 * folder. ShowCompanyDataDialog fills the form through SetEntry and runs it; "OK" checks the input
 * and copies it into the shared CompanyDataDialogResult before closing. The tick for a
 * personalised folder decides whether the folder controls are visible and whether the typed folder
 * is kept. The company name can be derived from the last part of the folder path.
 */
#include "masterdata/company_data_dialog.h"

#include "archive/file_dialogs.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zel {

// Written only on a confirmed "OK". After a cancel it still holds the earlier entry, so callers
// must read it only when ShowCompanyDataDialog returned true.
CompanyDataResult CompanyDataDialogResult;

namespace {

StateResetRegistration resetCompanyDataResult([] { CompanyDataDialogResult = CompanyDataResult{}; });

}  // namespace

// Position 0 gives ".Archivi" and position 3 gives ".Archivi_03". IsPersonalisedCompanyFolder
// recognises default folders by this same beginning, so the two must change together.
QString BuildCompanyFolderName(int position)
{
    if (position < 1)
        return QStringLiteral(".Archivi");
    return QStringLiteral(".Archivi_") + FormatTwoDigits(position);
}

bool IsPersonalisedCompanyFolder(const QString& folder)
{
    if (IsBlank(folder))
        return false;
    // Seven characters are the length of ".ARCHIV", compared without regard to case, so ".Archivi"
    // and ".archivi_03" both count as default. Only the start is examined: "D:\Dati\.Archivi" is
    // personalised.
    return TrimUpperCase(folder.left(7)) != QLatin1String(".ARCHIV");
}

QString CompanyNameFromFolder(const QString& folder)
{
    // Splits at either separator; the doubled escapes leave one escaped backslash in the character
    // class. "D:\Dati\Alfa\" gives the parts "D:", "Dati", "Alfa" and an empty one, and the search
    // from the end skips the empty part and returns "Alfa".
    const QStringList parts = folder.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        if (!IsBlank(*it))
            return it->trimmed();
    }
    return {};
}

bool ShowCompanyDataDialog(const QString& name, const QString& folder, bool active)
{
    TFormDatiAz form;
    form.SetEntry(name, folder, active);
    form.EditNome->setFocus();
    return ShowFormModal(form) == QDialog::Accepted;
}

TFormDatiAz::TFormDatiAz(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDatiAz"));
    setWindowTitle(QStringLiteral("Dati Azienda"));

    LabelNome = new QLabel(QStringLiteral("Nome Azienda "), this);
    EditNome = new QLineEdit(this);
    CheckBoxPersonalizzata = new QCheckBox(QStringLiteral("Utilizza una cartella di lavoro personalizzata"), this);
    LabelCartella = new QLabel(QStringLiteral("Cartella di Lavoro"), this);
    EditCartella = new QLineEdit(this);
    ButtonCartella = new QPushButton(QStringLiteral("..."), this);
    ButtonCartella->setToolTip(QStringLiteral("Consente di selezionare la cartella di lavoro"));
    ButtonRicavaNome = new QPushButton(QStringLiteral("Ricava il nome azienda dal nome della cartella di lavoro"), this);
    CheckBoxAttiva = new QCheckBox(QStringLiteral("Azienda Attiva"), this);
    Button1_si = new QPushButton(QStringLiteral("OK"), this);
    // Pressing Enter in an edit box confirms the dialog through this button.
    Button1_si->setDefault(true);
    Button4_annulla = new QPushButton(QStringLiteral("&Annulla"), this);

    JvGradient1 = new GradientWidget(this);
    Panel1n = new QWidget(JvGradient1);
    auto* buttons = new QHBoxLayout(Panel1n);
    buttons->addStretch();
    buttons->addWidget(Button1_si);
    buttons->addWidget(Button4_annulla);
    auto* gradientLayout = new QVBoxLayout(JvGradient1);
    gradientLayout->setContentsMargins(0, 0, 0, 0);
    gradientLayout->addWidget(Panel1n);

    auto* grid = new QGridLayout;
    grid->addWidget(LabelNome, 0, 0);
    grid->addWidget(EditNome, 0, 1, 1, 2);
    grid->addWidget(CheckBoxPersonalizzata, 1, 0, 1, 3);
    grid->addWidget(LabelCartella, 2, 0);
    grid->addWidget(EditCartella, 2, 1);
    grid->addWidget(ButtonCartella, 2, 2);
    grid->addWidget(ButtonRicavaNome, 3, 1, 1, 2);
    grid->addWidget(CheckBoxAttiva, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(JvGradient1);
    resize(520, 230);

    // The clicked signal fires on user action but not on setChecked, which is why SetEntry has to
    // call UpdateFolderControls itself.
    connect(CheckBoxPersonalizzata, &QCheckBox::clicked, this, &TFormDatiAz::CheckBoxPersonalizzataClick);
    connect(ButtonCartella, &QPushButton::clicked, this, &TFormDatiAz::ButtonCartellaClick);
    connect(ButtonRicavaNome, &QPushButton::clicked, this, &TFormDatiAz::ButtonRicavaNomeClick);
    connect(Button1_si, &QPushButton::clicked, this, &TFormDatiAz::Button1_siClick);
    connect(Button4_annulla, &QPushButton::clicked, this, &TFormDatiAz::Button4_annullaClick);
    // The box starts unticked, so this hides the folder controls until an entry or the user asks
    // for them.
    UpdateFolderControls();
}

void TFormDatiAz::SetEntry(const QString& name, const QString& folder, bool active)
{
    CheckBoxAttiva->setChecked(active);
    EditNome->setText(name);
    EditCartella->setText(folder);
    CheckBoxPersonalizzata->setChecked(IsPersonalisedCompanyFolder(folder));
    UpdateFolderControls();
}

void TFormDatiAz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormDatiAz::FormShow()
{
    // The captions would pass through the translation layer here; it is switched off.
    ApplyWindowColours(this, JvGradient1, Panel1n);
}

// Hides the controls without clearing the folder text, so ticking the box again brings back what
// was typed.
void TFormDatiAz::UpdateFolderControls()
{
    const bool personalised = CheckBoxPersonalizzata->isChecked();
    LabelCartella->setVisible(personalised);
    EditCartella->setVisible(personalised);
    ButtonCartella->setVisible(personalised);
    ButtonRicavaNome->setVisible(personalised);
}

void TFormDatiAz::CheckBoxPersonalizzataClick()
{
    UpdateFolderControls();
}

void TFormDatiAz::ButtonCartellaClick()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Cartella di lavoro contenente i Dati");
    // A file dialog is used to pick a folder: the prefilled name need not exist, as fileMustExist
    // is off, and only the folder part of the chosen path is kept below.
    request.fileName = QStringLiteral("Nome");
    request.filter = QStringLiteral("Cartelle |*.|Tutti i file *.*|*.*");
    request.fileMustExist = false;
    // The first time the dialog starts in the folder typed; afterwards where it was left.
    if (!folderDialogUsed_)
        request.folder = ResolveFileFolder(EditCartella->text(), QString());
    // Set even if the dialog is then cancelled, so the typed folder is offered as the start just
    // once per form.
    folderDialogUsed_ = true;
    if (const std::optional<QString> chosen = RunFileDialog(request))
        EditCartella->setText(ExtractFolderWithSeparator(*chosen));
    // Runs after a cancel too, which can fill a blank name from the folder already typed; a name
    // that is present stays as it is.
    DeriveNameFromFolder();
}

void TFormDatiAz::ButtonRicavaNomeClick()
{
    // DeriveNameFromFolder does nothing while a name is present, so the old one must go first.
    // With a blank folder the name then remains empty.
    EditNome->clear();
    DeriveNameFromFolder();
}

void TFormDatiAz::DeriveNameFromFolder()
{
    if (!IsBlank(EditNome->text()) || IsBlank(EditCartella->text()))
        return;
    EditNome->setText(CompanyNameFromFolder(EditCartella->text()));
}

void TFormDatiAz::Button1_siClick()
{
    // Each failed check returns without accept, so the dialog stays open with its input and the
    // shared result unchanged. The folder is checked only when it is going to be used.
    const bool personalised = CheckBoxPersonalizzata->isChecked();
    if (personalised && IsBlank(EditCartella->text())) {
        ShowError(QStringLiteral(
            "Selezionare prima la Cartella di Lavoro o utilizzare quella di default creata dal programma"));
        return;
    }
    if (IsBlank(EditNome->text())) {
        ShowError(QStringLiteral("Inserire il Nome dell’Azienda"));
        return;
    }
    CompanyDataDialogResult.name = EditNome->text();
    // A folder left over in the hidden edit box is dropped here; the empty text stands for the
    // default folder.
    CompanyDataDialogResult.folder = personalised ? EditCartella->text() : QString();
    CompanyDataDialogResult.active = CheckBoxAttiva->isChecked();
    // Must follow the assignments, since the caller reads the result as soon as the modal call
    // returns.
    accept();
}

void TFormDatiAz::Button4_annullaClick()
{
    reject();
}

}  // namespace zel
