/*
 * Runs the modal dialog that edits one topic's caption and page name. AskHelpLink fills both
 * fields, shows the form and hands the text back when BitBtn1Click has set Confirmed; any other
 * way out leaves the caller's strings alone. The file button opens a chooser in the folder that
 * GetManualFilePath gives for the current page, and TakeChosenFile keeps just the file name of
 * what was picked.
 */
#include "core/help_link_form.h"

#include "core/help_viewer.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

#include <set>

namespace zel {

TFormLeggiNomeLink::TFormLeggiNomeLink(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLeggiNomeLink"));
    setWindowTitle(QStringLiteral("Leggi"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nome"), this));
    LabeledEdit1 = new QLineEdit(this);
    layout->addWidget(LabeledEdit1);
    layout->addWidget(new QLabel(QStringLiteral("link"), this));
    auto* linkRow = new QHBoxLayout;
    LabeledEdit2 = new QLineEdit(this);
    SpeedButton1 = new QPushButton(QStringLiteral("..."), this);
    linkRow->addWidget(LabeledEdit2, 1);
    linkRow->addWidget(SpeedButton1);
    layout->addLayout(linkRow);
    Panel1 = new GradientWidget(this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel1);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"), Panel1);
    // With default and autoDefault off, OK is not pressed by an Enter typed in a field, so Enter
    // in the caption can move on to the page first.
    BitBtn1->setDefault(false);
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addWidget(Panel1);

    connect(LabeledEdit1, &QLineEdit::returnPressed, this, &TFormLeggiNomeLink::LabeledEdit1KeyPress);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormLeggiNomeLink::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormLeggiNomeLink::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormLeggiNomeLink::BitBtn2Click);
    ApplyWindowColours(this, Panel1);
}

void TFormLeggiNomeLink::LabeledEdit1KeyPress()
{
    // isVisibleTo looks at the field's own state within the dialog, so the answer holds even
    // before the dialog is on screen. If the page field is hidden, the caption is the last input
    // and Enter confirms.
    if (LabeledEdit2->isVisibleTo(this))
        LabeledEdit2->setFocus();
    else
        BitBtn1Click();
}

void TFormLeggiNomeLink::SpeedButton1Click()
{
    QFileDialog dialog(this, QStringLiteral("File Help"), ExtractFolderPart(GetManualFilePath(LabeledEdit2->text())),
                       QStringLiteral("File Help (*.html)"));
    dialog.selectFile(ExtractFileNamePart(LabeledEdit2->text()));
    if (ShowFormModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        TakeChosenFile(dialog.selectedFiles().first());
}

void TFormLeggiNomeLink::TakeChosenFile(const QString& path)
{
    if (IsBlank(path))
        return;
    // The folder is dropped because GetManualFilePath adds it again when the page is opened: a
    // path ending in "Manuale/stampa.html" is stored as "stampa.html".
    const QString name = QFileInfo(path).fileName();
    LabeledEdit2->setText(name);
    // A caption already typed is kept. A blank one gets the file name up to its last dot, so
    // "a.b.html" gives "a.b".
    if (IsBlank(LabeledEdit1->text()))
        LabeledEdit1->setText(QFileInfo(path).completeBaseName());
}

void TFormLeggiNomeLink::BitBtn1Click()
{
    // AskHelpLink reads this flag and not the dialog's result, so it must be set on the path that
    // accepts.
    Confirmed = true;
    accept();
}

void TFormLeggiNomeLink::BitBtn2Click()
{
    reject();
}

bool AskHelpLink(QString& caption, QString& page)
{
    TFormLeggiNomeLink form;
    form.LabeledEdit1->setText(caption);
    form.LabeledEdit2->setText(page);
    form.LabeledEdit1->setFocus();
    ShowFormModal(form);
    if (!form.Confirmed)
        return false;
    caption = form.LabeledEdit1->text();
    page = form.LabeledEdit2->text();
    return true;
}

}  // namespace zel
