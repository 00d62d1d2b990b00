/*
 * Builds one dialog that deletes, updates or checks the documents of a kind, with its mode
 * deciding the title, the visible boxes and the action button. The year and series chosen on
 * screen are written to the program-wide current document variables, which the numbering, reading
 * and range routines called afterwards work from. A change of year or series recomputes the last
 * number and refills the number boxes, then refreshes the label that shows whose document is
 * selected. The action buttons check the owner restriction, apply year and series again, run the
 * range routine and close the dialog. The entry function at the end sets up the kind before the
 * form is built and restores the caller's document context afterwards.
 */
#include "documents/document_deletion_form.h"

#include "archive/workspace.h"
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
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

// Upper bound of the number boxes and of last_, so the computed last number always fits in the
// boxes.
constexpr int kLastNumberLimit = 99999999;

// Kinds 5 to 7 get fixed plurals here and other kinds take their group name. The title puts the
// mode's verb in front, so kind 6 in mode 0 reads "Cancella Documenti di Trasporto".
QString kindPluralName(int kind)
{
    switch (kind) {
    case 5: return QStringLiteral("Fatture");
    case 6: return QStringLiteral("Documenti di Trasporto");
    case 7: return QStringLiteral("Ordini");
    default: return GetDocumentKindGroupName(kind);
    }
}

QSpinBox* numberSpin()
{
    auto* spin = new QSpinBox;
    spin->setRange(1, kLastNumberLimit);
    return spin;
}

}  // namespace

// Modes: 0 deletes, 1 updates the header questions, 2 updates with a choice of what to refresh, 3
// checks. All widgets are created in every mode and the unneeded ones hidden, so the handlers can
// read any of them without a null test.
TFormCancDc::TFormCancDc(int kind, int mode, QWidget* parent) : QDialog(parent), kind_(kind), mode_(mode)
{
    filling_ = true;
    Label4 = new QLabel;
    QFont titleFont = Label4->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    Label4->setFont(titleFont);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Bollettario "));
    RadioGroup1->setColumns(4);
    Label1 = new QLabel(QStringLiteral("relativi all'anno:"));
    SpinEdit3 = new QSpinBox;
    SpinEdit3->setRange(1980, 2099);
    RadioButton1 = new QRadioButton(QStringLiteral("un solo documento"));
    SpinEdit4 = numberSpin();
    Label5 = new QLabel;
    RadioButton2 = new QRadioButton(QStringLiteral("più documenti"));
    Label2 = new QLabel(QStringLiteral("dal N."));
    SpinEdit1 = numberSpin();
    Label3 = new QLabel(QStringLiteral("al N."));
    SpinEdit2 = numberSpin();
    RadioButton3 = new QRadioButton(QStringLiteral("TUTTI   i  documenti"));
    RadioGroup2 = new RadioGroupBox(QStringLiteral(" Aggiorna "));
    RadioGroup2->setItems({QStringLiteral("Dati Analisi ") + (IsPurchaseDocumentKind(kind) ? QStringLiteral("Acquisti")
                                                                                           : QStringLiteral("Vendite")),
                           QStringLiteral("Dati Aggiuntivi Testata")});
    // In mode 1 this box is hidden, but its index still agrees with what BitBtn3Click does in that
    // mode.
    RadioGroup2->setItemIndex(mode == 1 ? 1 : 0);
    GroupBox1 = new QGroupBox(QStringLiteral(" Controlla "));
    CheckBox_Piva = new QCheckBox(QStringLiteral("La presenza della P. IVA o del Codice Fiscale"));
    CheckBox_Num = new QCheckBox(QStringLiteral("Corrispondenza fra Numero Documento e Progressivo"));
    CheckBox_Data = new QCheckBox(QStringLiteral("La continuità della Data del Documento"));
    const DocumentCheckOptions checks = DefaultDocumentChecks(kind);
    CheckBox_Piva->setChecked(checks.taxIds);
    CheckBox_Num->setChecked(checks.numbers);
    CheckBox_Data->setChecked(checks.dates);
    auto* checkLayout = new QVBoxLayout(GroupBox1);
    for (QCheckBox* box : {CheckBox_Piva, CheckBox_Num, CheckBox_Data})
        checkLayout->addWidget(box);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->hide();
    BitBtn1 = new QPushButton(QStringLiteral("Cancella"));
    BitBtn3 = new QPushButton(QStringLiteral("Aggiorna"));
    Button_Contr = new QPushButton(QStringLiteral("Controlla"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn4 = new QPushButton(QStringLiteral("Help"));

    auto* range = new QGridLayout;
    range->addWidget(Label1, 0, 0);
    range->addWidget(SpinEdit3, 0, 1);
    range->addWidget(RadioButton1, 1, 0);
    range->addWidget(SpinEdit4, 1, 1);
    range->addWidget(Label5, 1, 2, 1, 3);
    range->addWidget(RadioButton2, 2, 0);
    range->addWidget(Label2, 2, 1);
    range->addWidget(SpinEdit1, 2, 2);
    range->addWidget(Label3, 2, 3);
    range->addWidget(SpinEdit2, 2, 4);
    range->addWidget(RadioButton3, 3, 0, 1, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addWidget(RadioGroup1);
    layout->addLayout(range);
    layout->addWidget(RadioGroup2);
    layout->addWidget(GroupBox1);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    GradientWidget* buttons = ButtonPanel(this, {BitBtn4}, {BitBtn1, BitBtn3, Button_Contr, BitBtn2});
    layout->addWidget(buttons);
    ApplyWindowColours(this, buttons);

    // Title word and colour by mode (Windows colours: 255 red, 128 dark red, 0xFF0000 blue).
    QString word;
    QColor colour;
    // Modes 1 and 2 share the default branch, since both update.
    switch (mode) {
    case 0: word = QStringLiteral("Cancella "); colour = QColor(255, 0, 0); break;
    case 3: word = QStringLiteral("Controlla "); colour = QColor(128, 0, 0); break;
    default: word = QStringLiteral("Aggiorna "); colour = QColor(0, 0, 255); break;
    }
    Label4->setText(word + kindPluralName(kind));
    QPalette palette = Label4->palette();
    palette.setColor(QPalette::WindowText, colour);
    Label4->setPalette(palette);
    setWindowTitle(Label4->text());
    RadioGroup2->setVisible(mode == 2);
    GroupBox1->setVisible(mode == 3);
    BitBtn1->setVisible(mode == 0);
    BitBtn3->setVisible(mode == 1 || mode == 2);
    Button_Contr->setVisible(mode == 3);

    QStringList series;
    for (int i = 0; i <= GetLastSeriesIndex(); ++i)
        series.append(GetSeriesCaption(i));
    RadioGroup1->setItems(series);
    // The clamp keeps the selection on an existing button: with a last index of 3, a current index
    // of 5 selects 3.
    RadioGroup1->setItemIndex(HasSingleSeries() ? 0 : std::clamp(GetCurrentSeriesIndex(), 0, GetLastSeriesIndex()));
    RadioGroup1->setVisible(!HasSingleSeries());
    // Starting values are set before the signals are connected, so they trigger no refresh. The
    // initial range choice follows the mode: everything for a check, a single document for a
    // deletion, from-to for an update.
    SpinEdit3->setValue(CurrentDocumentYear);
    (mode == 3 ? RadioButton3 : mode == 0 ? RadioButton1 : RadioButton2)->setChecked(true);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(Button_Contr, &QPushButton::clicked, this, [this] { Button_ContrClick(); });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
    connect(RadioGroup2, &RadioGroupBox::itemClicked, this, [this] { RadioGroup2Click(); });
    // clicked is emitted for the button the user presses, not for setChecked, so the handler runs
    // once per choice and has to be called by hand for the initial state.
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3})
        connect(button, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(SpinEdit3, &QSpinBox::valueChanged, this, [this] { SpinEdit3Change(); });
    connect(SpinEdit4, &QSpinBox::valueChanged, this, [this] { SpinEdit4Change(); });
    // Must be cleared before RefreshSeries, which returns at once while filling_ is set.
    filling_ = false;
    RefreshSeries();
    RadioButton1Click();
}

// Rows follow kinds 1 to 7; columns are delete, check and update. Kind 2 in mode 3 gives
// pages[1][1], the "controllo_ddt" page. Purchase kinds have no update page, so the result is
// empty, as it is for a kind out of range.
QString TFormCancDc::helpPage() const
{
    static const char* const pages[7][3] = {
        {"vendite\\cancella_fatture.html", "vendite\\controllo_fatture.html", "vendite\\agg_dom_dati_an_fat.html"},
        {"vendite\\cancella_ddt.html", "vendite\\controllo_ddt.html", "vendite\\aggiorna_domande_ddt.html"},
        {"vendite\\cancella_ordine.html", "vendite\\controllo_ordini.html", "vendite\\aggiorna_domande_ord.html"},
        {"vendite\\cancella_preventivo.html", "vendite\\controllo_preventivi.html", "vendite\\aggiorna_domande_prev.html"},
        {"acquisti\\cancella_fat_ac.html", "acquisti\\controllo_fatture_fo.html", nullptr},
        {"acquisti\\cancella_ddt_ac.html", "acquisti\\controllo_ddt_fo.html", nullptr},
        {"acquisti\\cancella_ordine_forn.html", "acquisti\\controllo_ordini_fo.html", nullptr},
    };
    if (kind_ < 1 || kind_ > 7)
        return {};
    const char* page = pages[kind_ - 1][mode_ == 0 ? 0 : mode_ == 3 ? 1 : 2];
    return page ? QString::fromLatin1(page) : QString();
}

// Copies the screen choice into the shared current year and series. With a single series, or with
// no button selected (index -1), series 0 is used.
void TFormCancDc::applyYearAndSeries()
{
    CurrentDocumentYear = SpinEdit3->value();
    SetCurrentSeriesIndex(HasSingleSeries() ? 0 : std::max(0, RadioGroup1->itemIndex()));
}

// Runs on opening and whenever the year or series changes, because the last number depends on
// both.
void TFormCancDc::RefreshSeries()
{
    if (filling_)
        return;
    applyYearAndSeries();
    GetNextDocumentNumber();
    // CurrentDocumentNumber holds the next number here, so the last one is one less: next 58 gives
    // 57. For an empty series, next 1 gives 0, which is raised to 1, the lowest value the boxes
    // accept.
    last_ = std::clamp(CurrentDocumentNumber - 1, 1, kLastNumberLimit);
    // Setting SpinEdit4 emits valueChanged; the flag stops SpinEdit4Change from reading the
    // document then, as the label is refreshed once at the end.
    filling_ = true;
    SpinEdit1->setValue(last_);
    SpinEdit2->setValue(last_);
    SpinEdit4->setValue(last_);
    filling_ = false;
    RadioButton3->setText(QStringLiteral("TUTTI   i  documenti") + QStringLiteral(" (") + QString::number(last_) + u')');
    RefreshDocumentLabel();
}

// Looks up the single document and shows its party. The lookup moves CurrentDocumentNumber, so
// code that needs the next number must call GetNextDocumentNumber again, as RefreshSeries does.
void TFormCancDc::RefreshDocumentLabel()
{
    QString label;
    if (RadioButton1->isChecked() && SpinEdit4->value() > 0) {
        applyYearAndSeries();
        CurrentDocumentNumber = SpinEdit4->value();
        // The order matters: the header is used only after the read succeeded, the document proved
        // to be stored and the owner test passed.
        if (ReadCurrentDocument() && IsDocumentStored() && IsDocumentOwnerSilent()) {
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            // The printed number is shown only when it differs from the progressive number typed
            // in the box.
            if (h.NumDoc != h.NUM_FATT)
                label = QStringLiteral("N.") + GetDocumentNumberText() + QStringLiteral(" - ");
            label += h.DestFattNom1.trimmed();
        }
    }
    Label5->setText(label);
    // An empty label blocks deletion of a single document; the other two choices leave the button
    // enabled.
    BitBtn1->setEnabled(!(RadioButton1->isChecked() && label.isEmpty()));
}

// Turns the radio choice into first and last. Returns false for a reversed range, such as 10 to 5,
// though both values are still filled in.
bool TFormCancDc::RunRange(int& first, int& last) const
{
    if (RadioButton2->isChecked()) {
        first = SpinEdit1->value();
        last = SpinEdit2->value();
    } else if (RadioButton3->isChecked()) {
        first = 1;
        // Uses last_ from the latest RefreshSeries, the same number shown in the button's caption.
        last = last_;
    } else {
        first = last = SpinEdit4->value();
    }
    return last >= first;
}

// Only the choice of all documents is tested here; for the other two the restriction function
// isn't called.
bool TFormCancDc::allowedForRange()
{
    return !RadioButton3->isChecked() || CheckDocumentOwnerRestriction(true);
}

void TFormCancDc::BitBtn1Click()
{
    if (!allowedForRange())
        return;
    applyYearAndSeries();
    // The whole set goes to the routine that asks and then deletes the year's files, instead of
    // marking documents 1 to last_ one by one.
    if (RadioButton3->isChecked()) {
        DeleteDocumentsOfYear();
    } else {
        int first = 0, last = 0;
        RunRange(first, last);
        DeleteDocumentRange(first, last);
    }
    accept();
}

void TFormCancDc::BitBtn3Click()
{
    if (!allowedForRange())
        return;
    applyYearAndSeries();
    int first = 0, last = 0;
    // A reversed range updates nothing. Header questions are refreshed in mode 1 or when the
    // second option is picked in mode 2; otherwise the analysis data is.
    if (RunRange(first, last))
        UpdateDocumentsData(first, last, mode_ == 1 || RadioGroup2->itemIndex() == 1);
    accept();
}

void TFormCancDc::Button_ContrClick()
{
    if (!allowedForRange())
        return;
    applyYearAndSeries();
    int first = 0, last = 0;
    if (RunRange(first, last)) {
        // Takes the ticks as the user left them; the defaults for the kind were only the starting
        // state.
        DocumentCheckOptions checks;
        checks.taxIds = CheckBox_Piva->isChecked();
        checks.numbers = CheckBox_Num->isChecked();
        checks.dates = CheckBox_Data->isChecked();
        CheckDocumentsOfKind(first, last, checks);
    }
    accept();
}

void TFormCancDc::BitBtn2Click()
{
    reject();
}

void TFormCancDc::BitBtn4Click()
{
    const QString page = helpPage();
    // Kinds and modes without a page leave the Help button without effect.
    if (!page.isEmpty())
        OpenHelpPage(page);
}

void TFormCancDc::RadioGroup1Click()
{
    RefreshSeries();
}

void TFormCancDc::RadioGroup2Click()
{
}

// Shared by the three range buttons. The first caption changes with its state so that it reads on
// into the number box, and the label refresh also updates the delete button.
void TFormCancDc::RadioButton1Click()
{
    RadioButton1->setText(RadioButton1->isChecked() ? QStringLiteral("solo il documento N.")
                                                    : QStringLiteral("un solo documento"));
    RefreshDocumentLabel();
}

void TFormCancDc::SpinEdit3Change()
{
    RefreshSeries();
}

// By default a spin box emits valueChanged while the user types, so entering 123 looks up 1, 12
// and 123 in turn.
void TFormCancDc::SpinEdit4Change()
{
    if (!filling_)
        RefreshDocumentLabel();
}

// Shows the dialog modally for one kind and mode. The year is set first because the form's
// constructor takes its starting year from CurrentDocumentYear.
void ShowDocumentDeletionDialog(int kind, int mode)
{
    CurrentDocumentYear = WorkingYear;
    RecDocContext context;
    SaveDocumentContext(context);
    if (!CheckModuleAccess(ModuleForDocumentType(kind), true, true))
        return;
    // Kind and parameters must be in place before the form exists, as its constructor already
    // looks up numbers and reads a document.
    CurrentDocumentKind = kind;
    LoadCurrentDocumentParameters();
    {
        // The inner block destroys the form before the context is restored, so none of its
        // handlers can change the current document variables afterwards.
        TFormCancDc form(kind, mode);
        ShowFormModal(form);
    }
    RestoreDocumentContext(context);
}

}  // namespace zel
