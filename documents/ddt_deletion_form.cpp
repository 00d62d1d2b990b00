#include "documents/ddt_deletion_form.h"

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
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/posting_reversal.h"
#include "printing/document_parameters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

QString doubledFirstAmpersand(QString text)
{
    const qsizetype at = text.indexOf(u'&');
    if (at >= 0)
        text.insert(at, u'&');
    return text;
}

}  // namespace

TFormDdtCan::TFormDdtCan(int kind, bool updatesOnly, QWidget* parent)
    : DocumentChoiceDialog(kind, parent), updatesOnly_(updatesOnly)
{
    filling_ = true;
    setObjectName(QStringLiteral("FormDdtCan"));
    CurrentDocumentKind = kind;
    LoadCurrentDocumentParameters();
    setWindowTitle(QStringLiteral("Cancella ") + GetDocumentSubtypeName(-1));

    Label4 = new QLabel(GetDocumentSubtypeName(-1));
    QFont titleFont = Label4->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    Label4->setFont(titleFont);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Bollettario "));
    SpinEdit4 = new QSpinBox;
    SpinEdit4->setRange(0, 99999999);
    SpinEdit5 = new QSpinBox;
    SpinEdit5->setRange(1980, 2099);
    CheckBox8 = new QCheckBox(QStringLiteral("Visualizza"));
    CheckBox8->setChecked(true);
    CheckBox6 = new QCheckBox(QStringLiteral("Cancella solo aggiornamento"));
    CheckBox6->setChecked(updatesOnly);
    CheckBox6->hide();
    Label17 = new QLabel;
    Label1 = new QLabel;
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);
    Label1_att = new QLabel;
    Label2_att = new QLabel;
    for (QLabel* label : {Label1_att, Label2_att})
        label->setPalette(red);
    BitBtn1 = new QPushButton(QStringLiteral("Cancella Documento"));
    BitBtn6 = new QPushButton(QStringLiteral("Cancella solo gli aggiornamenti"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn5 = new QPushButton(QStringLiteral("Help"));

    auto* numbers = new QGridLayout;
    numbers->addWidget(new QLabel(QStringLiteral("N° ")), 0, 0);
    numbers->addWidget(SpinEdit4, 0, 1);
    numbers->addWidget(new QLabel(QStringLiteral("Anno")), 0, 2);
    numbers->addWidget(SpinEdit5, 0, 3);
    numbers->addWidget(CheckBox8, 0, 4);
    numbers->setColumnStretch(5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addWidget(RadioGroup1);
    layout->addLayout(numbers);
    layout->addWidget(Label17);
    layout->addWidget(Label1);
    layout->addWidget(Label1_att);
    layout->addWidget(Label2_att);
    layout->addWidget(CheckBox6);
    layout->addStretch();
    GradientWidget* buttons = ButtonPanel(this, {BitBtn5}, {BitBtn1, BitBtn6, BitBtn2});
    layout->addWidget(buttons);
    ApplyWindowColours(this, buttons);

    FillRadioGroupWithBooks(RadioGroup1, 0, false);
    RadioGroup1->setVisible(!HasSingleSeries());
    RadioGroup1->setItemIndex(HasSingleSeries() ? 0 : std::clamp(GetCurrentSeriesIndex(), 0, GetLastSeriesIndex()));
    SpinEdit5->setValue(WorkingYear > 0 ? WorkingYear : TodayYear);
    if (updatesOnly) {
        Label1_att->setText(QStringLiteral("Attenzione! Il documento non è stato ancora scaricato quindi"));
        Label2_att->setText(QStringLiteral("non è possibile cancellare gli aggiornamenti"));
    } else {
        Label1_att->setText(QStringLiteral("Attenzione! Viene cancellato solo il documento e non gli aggiornamenti "));
        Label2_att->setText(QStringLiteral("perché il documento non è stato ancora scaricato"));
    }

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
    connect(SpinEdit4, &QSpinBox::valueChanged, this, [this] { SpinEdit5Change(); });
    connect(SpinEdit5, &QSpinBox::valueChanged, this, [this] { SpinEdit5Change(); });
    connect(CheckBox8, &QCheckBox::toggled, this, [this] { SpinEdit5Change(); });
    connect(CheckBox6, &QCheckBox::toggled, this, [this] { CheckBox6Click(); });
    filling_ = false;
}

QString TFormDdtCan::helpPage() const
{
    return IsPurchaseDocumentKind(kind_) ? QStringLiteral("acquisti\\cancella_ddt_ac.html")
                                         : QStringLiteral("vendite\\cancella_ddt.html");
}

void TFormDdtCan::LoadDocument()
{
    Label17->clear();
    Label1->clear();
    Label1_att->show();
    Label2_att->show();
    BitBtn1->setText(QStringLiteral("Cancella Documento"));
    ClearDocumentHeader();
    if (CheckBox8->isChecked() && !SpinEdit4->isHidden()) {
        if (SpinEdit4->value() < 1) {
            BitBtn6->setEnabled(false);
        } else {
            ApplyChoice();
            const bool read = ReadCurrentDocument() && IsDocumentStored();
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            const bool posted = read && h.ScaricatoMag != 0;
            if (read && IsDocumentOwnerSilent()) {
                Label17->setText(doubledFirstAmpersand(h.DestFattNom1));
                if (posted) {
                    Label1->setText(QStringLiteral("Documento già SCARICATO"));
                    BitBtn1->setText(QStringLiteral("Cancella Documento e Aggiornamenti"));
                    Label1_att->hide();
                    Label2_att->hide();
                }
            }
            BitBtn6->setEnabled(posted);
        }
    } else {
        BitBtn6->setEnabled(true);
    }
    CheckBox6Click();
}

void TFormDdtCan::CheckBox6Click()
{
    BitBtn6->setVisible(updatesOnly_);
    BitBtn1->setVisible(!updatesOnly_);
}

void TFormDdtCan::BitBtn1Click()
{
    confirmed_ = true;
    accept();
}

void TFormDdtCan::BitBtn6Click()
{
    confirmed_ = true;
    accept();
}

void TFormDdtCan::BitBtn2Click()
{
    reject();
}

void TFormDdtCan::BitBtn5Click()
{
    OpenHelpPage(helpPage());
}

void TFormDdtCan::RadioGroup1Click()
{
    if (!filling_)
        Reload(false);
}

void TFormDdtCan::SpinEdit5Change()
{
    if (!filling_)
        LoadDocument();
}

void ShowDdtDeletionDialog(int kind, bool updatesOnly, bool preset, int number, int year, int series)
{
    RecDocContext context;
    SaveDocumentContext(context);
    if (!CheckModuleAccess(ModuleForDocumentType(kind), true, true))
        return;
    CurrentDocumentKind = kind;
    if (!EnsureArchivesLoaded(AArtCliFor7)) {
        RestoreDocumentContext(context);
        return;
    }
    bool confirmed = false;
    {
        TFormDdtCan form(kind, updatesOnly);
        if (preset)
            form.Preset(number, year, series);
        form.Reload(preset);
        confirmed = ShowFormModal(form) == QDialog::Accepted && form.confirmed();
        if (confirmed)
            form.ApplyChoice();
    }
    if (confirmed)
        UndoDdtUpdates(updatesOnly);
    RestoreDocumentContext(context);
}

}  // namespace zel
