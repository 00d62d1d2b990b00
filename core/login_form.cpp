/*
 * Builds the login dialog, fills it for a preset name and records whether it was confirmed.
 * Prepare has to run before the dialog is shown; the caller then reads confirmed() and takes the
 * name, password and ticks straight from the widgets. The administrator box drives the name box
 * through ToggleAdministratorLogin, both at preparation and on a click. Colours and translation
 * are applied in FormShow, when the window appears.
 */
#include "core/login_form.h"

#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/login.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

TFormPassWord::TFormPassWord(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormPassWord"));
    setWindowTitle(QStringLiteral("Controllo"));

    Label1 = new QLabel(QStringLiteral("Inserire nome utente e password"), this);
    Label2 = new QLabel(QStringLiteral("Nome Utente"), this);
    Edit1 = new QLineEdit(this);
    Label3 = new QLabel(QStringLiteral("Password"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setEchoMode(QLineEdit::Password);
    CheckBox1 = new QCheckBox(QStringLiteral("Amministratore"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Ricordati"), this);
    CheckBox2->setToolTip(QStringLiteral(
        "Indica se il Nome Utente deve essere memorizzato e riproposto al successivo accesso al programma"));
    Label_Ut = new QLabel(this);
    Label_Az = new QLabel(this);

    Panel1 = new QWidget(this);
    // The gradient is a child of Panel1 but stays out of its layout, so FormShow has to size it by
    // hand.
    JvGradient1 = new GradientWidget(Panel1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel1);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"), Panel1);
    // Without autoDefault, QDialog presses neither button on Enter. Enter in the password box
    // confirms through returnPressed below, and Enter in the name box does not close the dialog.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();

    auto* fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(CheckBox1, 0, 2);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(CheckBox2, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(fields);
    layout->addWidget(Label_Ut);
    layout->addWidget(Label_Az);
    layout->addWidget(Panel1);

    // clicked follows a user's click and not setChecked, which is why Prepare calls
    // ToggleAdministratorLogin itself.
    connect(CheckBox1, &QCheckBox::clicked, this, &TFormPassWord::CheckBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPassWord::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormPassWord::BitBtn2Click);
    connect(Edit2, &QLineEdit::returnPressed, this, &TFormPassWord::BitBtn1Click);
}

void TFormPassWord::Prepare(const QString& presetName)
{
    confirmed_ = false;
    presetName_ = presetName;
    Edit1->setText(presetName);
    Edit2->clear();
    CheckBox1->setChecked(presetName == QLatin1String(kAdministratorName));
    CheckBox2->setChecked(RememberLastUser);
    // Needs presetName_ and the state of CheckBox1 set above, because it rewrites the name box
    // from them.
    ToggleAdministratorLogin();

    if (MultiUserMode)
        Label_Ut->setText(QStringLiteral("Ut ") + FormatIntegerBlankZero(StationNumber) + QLatin1Char('-') +
                          FormatIntegerBlankZero(StationCount) + QLatin1Char(' ') +
                          ShortenWithEllipsis(StationName, 45));
    else
        Label_Ut->clear();
    Label_Az->setText(ShortenWithEllipsis(GetCompanyCaption(), 60));
    Edit2->setFocus();
}

void TFormPassWord::ToggleAdministratorLogin()
{
    if (CheckBox1->isChecked()) {
        Edit1->setText(QString::fromLatin1(kAdministratorName));
        Edit1->setEnabled(false);
        Edit2->setFocus();
    } else {
        // With preset "USER1", ticking shows the administrator name and unticking brings "USER1"
        // back. If the preset was the administrator name itself, unticking leaves the box empty
        // for typing.
        Edit1->setText(presetName_ == QLatin1String(kAdministratorName) ? QString() : presetName_);
        Edit1->setEnabled(true);
    }
}

void TFormPassWord::CheckBox1Click()
{
    ToggleAdministratorLogin();
}

void TFormPassWord::BitBtn1Click()
{
    // Closing by Esc or the title bar skips this slot, so confirmed_ keeps the false given by
    // Prepare and counts as a cancel.
    confirmed_ = true;
    accept();
}

void TFormPassWord::BitBtn2Click()
{
    confirmed_ = false;
    reject();
}

void TFormPassWord::FormShow()
{
    ApplyWindowColours(this, JvGradient1, Panel1);
    // Translates the texts the widgets hold now, which are the constructor's Italian ones because
    // ShowLoginDialog builds a new form for each login.
    if (IsTranslationActive()) {
        setWindowTitle(TranslateMessage(windowTitle()));
        for (QLabel* label : {Label1, Label2, Label3})
            label->setText(TranslateText(label->text()));
        for (QWidget* control : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, BitBtn1, BitBtn2})
            TranslateButton(control);
    }
    JvGradient1->setGeometry(Panel1->rect());
    // Keeps the gradient behind the two buttons, which share its parent.
    JvGradient1->lower();
}

void TFormPassWord::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

}  // namespace zel
