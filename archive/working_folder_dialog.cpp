/*
 * Lets the user type, browse for or reset the archive folder, and applies it only on OK. The
 * browse and default buttons do no more than fill Edit1, so cancelling has nothing to undo. OK
 * reads Edit1, sets the global working folders and saves them, and the dialog's result tells the
 * caller which way it was closed.
 */
#include "archive/working_folder_dialog.h"

#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/window_colours.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

TFormDirLav::TFormDirLav(const QString& folder, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Cartella di Lavoro"));

    Label2 = new QLabel(QStringLiteral("Cartella di lavoro del programma (spazio per la cartella corrente)"), this);
    Edit1 = new QLineEdit(folder, this);
    // Shows the program's DataFolder, against which a relative folder is resolved, not the folder
    // passed in.
    Label1 = new QLabel(QStringLiteral("Cartella corrente: ") + DataFolder, this);
    JvXPButton1 = new QPushButton(QStringLiteral("Seleziona"), this);
    JvXPButton5 = new QPushButton(QStringLiteral("Default"), this);
    JvXPButton5->setToolTip(QStringLiteral("Riporta il percorso di Default"));
    Button1_si = new QPushButton(QStringLiteral("OK"), this);
    Button1_si->setDefault(true);
    Button4_annulla = new QPushButton(QStringLiteral("&Annulla"), this);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setDirectory(DataFolder);

    JvGradient1 = new GradientWidget(this);
    Panel1n = new QWidget(JvGradient1);
    auto* buttons = new QHBoxLayout(Panel1n);
    buttons->addStretch();
    buttons->addWidget(Button1_si);
    buttons->addWidget(Button4_annulla);
    auto* gradientLayout = new QVBoxLayout(JvGradient1);
    gradientLayout->setContentsMargins(0, 0, 0, 0);
    gradientLayout->addWidget(Panel1n);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(Edit1, 1);
    folderRow->addWidget(JvXPButton1);
    folderRow->addWidget(JvXPButton5);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(folderRow);
    layout->addWidget(Label1);
    layout->addStretch();
    layout->addWidget(JvGradient1);

    connect(JvXPButton1, &QPushButton::clicked, this, &TFormDirLav::JvXPButton1Click);
    connect(JvXPButton5, &QPushButton::clicked, this, &TFormDirLav::JvXPButton5Click);
    connect(Button1_si, &QPushButton::clicked, this, &TFormDirLav::Button1_siClick);
    connect(Button4_annulla, &QPushButton::clicked, this, &TFormDirLav::Button4_annullaClick);
}

// Colours are applied on every show, not once in the constructor.
void TFormDirLav::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormDirLav::FormShow()
{
    // The captions would pass through the translation layer here; it is switched off.
    ApplyWindowColours(this, JvGradient1, Panel1n);
}

void TFormDirLav::JvXPButton1Click()
{
    OpenDialog1->setWindowTitle(QStringLiteral("Cartella contenente i Dati"));
    // AnyFile accepts a name that does not exist. With "Nome" filled in below, the user can go to
    // a folder and confirm without picking a file.
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    OpenDialog1->setNameFilters({QStringLiteral("Cartelle (*.)"), QStringLiteral("Tutti i file *.* (*)")});
    OpenDialog1->selectFile(QStringLiteral("Nome"));
    if (ShowFormModal(*OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    // Only the folder part is kept: choosing D:/Ditta/Nome gives the folder D:/Ditta.
    Edit1->setText(ExtractFolderWithSeparator(OpenDialog1->selectedFiles().first()));
}

void TFormDirLav::JvXPButton5Click()
{
    Edit1->setText(QStringLiteral(".Archivi"));
}

// The folders are set before saving because the save takes the global values. The PDF and XML
// folders are derived along with the archive folder, falling back to it where their subfolders do
// not exist. Whether the folder holds the archives is not checked here; CheckArchiveFolder tests
// that again after the dialog closes.
void TFormDirLav::Button1_siClick()
{
    SetWorkingFoldersFromDataFolder(MakeDataRelativePathAlways(Edit1->text()));
    SaveSystemParameters();
    accept();
}

void TFormDirLav::Button4_annullaClick()
{
    reject();
}

}  // namespace zel
