/*
 * Runs the editing of an e-invoice record as one modal session in a window that derived forms
 * complete. A derived form adds its phases after the constructor, ends the layout with
 * FinishLayout and then goes through ShowModalAndSave, which shows the record, takes a snapshot of
 * the fields and waits for the window to close. Saved carries the outcome: the save button or the
 * closing question sets it, and the filing depends on it. The copied time stamp values live behind
 * the kept_ pointers, outside the form.
 */
#include "edocs/einvoice_record_form.h"

#include "archive/file_dialogs.h"
#include "core/date_interest_calculators.h"
#include "core/einvoice_files.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/text_utils.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {

// The buttons start without a parent and get one when the bar joins a layout already set on a
// window. The braces follow the struct's declared order, so a reordering there would swap the
// buttons' roles without an error.
RecordFormButtons AddRecordFormButtons(QVBoxLayout* layout)
{
    RecordFormButtons buttons{new QPushButton(QStringLiteral("Salva")), new QPushButton(QStringLiteral("Chiudi")),
                              new QPushButton(QStringLiteral("Cartella")), new QPushButton(QStringLiteral("Help"))};
    auto* bar = new QHBoxLayout;
    for (QPushButton* button : {buttons.save, buttons.close, buttons.folder, buttons.help})
        bar->addWidget(button);
    bar->addStretch();
    layout->addLayout(bar);
    return buttons;
}

QCheckBox* PhaseBox(const QString& caption)
{
    auto* box = new QCheckBox(caption);
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    return box;
}

QVBoxLayout* NewPhaseGroup(QFrame*& group)
{
    group = new QFrame;
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QLineEdit* ReadOnlyEdit()
{
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    return edit;
}

// Null widgets take no column: with a and c given and b null, a stands in column 2 and c in column
// 3.
QLabel* AddPhaseRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, QWidget* a, QWidget* b,
                    QWidget* c)
{
    auto* label = new QLabel(caption);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    int column = 2;
    for (QWidget* w : {a, b, c})
        if (w)
            grid->addWidget(w, row, column++);
    return label;
}

QPushButton* HintedButton(const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QLabel* AddFilePhaseRow(QGridLayout* grid, int row, const QString& caption, QLineEdit*& file, QPushButton*& select,
                        QPushButton*& view)
{
    file = ReadOnlyEdit();
    select = HintedButton(QStringLiteral("..."), QStringLiteral("Consente di selezionare il file"));
    view = HintedButton(QStringLiteral("Visualizza"));
    return AddPhaseRow(grid, row, caption, file, select, view);
}

void PickDateInto(QLineEdit* edit)
{
    edit->setText(ShowDateCalculator(edit->text(), false, true));
}

// Leaves inner_ and its phases_ layout outside the window: they join it, and get an owner, only in
// FinishLayout. Derived forms add their phases between the two.
EInvoiceRecordForm::EInvoiceRecordForm(const QString& objectName, KeptTimeStamp kept) : kept_(kept)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Dati relativi all’emissione e archiviazione del documento"));
    layout_ = new QVBoxLayout(this);

    const RecordFormButtons buttons = AddRecordFormButtons(layout_);
    Button_Salva = buttons.save;
    Button_Chiudi = buttons.close;
    Button_Cartella = buttons.folder;
    Button_Help = buttons.help;

    inner_ = new QWidget;
    phases_ = new QVBoxLayout(inner_);

    connect(Button_Salva, &QPushButton::clicked, this, [this] { Button_SalvaClick(); });
    connect(Button_Chiudi, &QPushButton::clicked, this, [this] { Button_ChiudiClick(); });
    connect(Button_Cartella, &QPushButton::clicked, this, [this] { Button_CartellaClick(); });
    connect(Button_Help, &QPushButton::clicked, this, [this] { Button_HelpClick(); });
}

// Sets the members that UpdateCopyPasteButtons reads without a null check, so it has to run before
// the first call of that method. The box, the file buttons and the date button are returned
// unconnected.
EInvoiceRecordForm::TimeStampPhase EInvoiceRecordForm::AddTimeStampPhase(const QString& caption,
                                                                         const QString& fileCaption)
{
    QVBoxLayout* preservation = NewPhaseGroup(Panel_Conservazione);
    TimeStampPhase phase{};
    phase.box = PhaseBox(caption);
    phase.panel = new QFrame;
    auto* grid = new QGridLayout(phase.panel);
    AddFilePhaseRow(grid, 0, fileCaption, phase.file, phase.select, phase.view);
    phase.date = new QLineEdit;
    phase.dateButton = HintedButton(QStringLiteral("..."));
    Button_Copia = HintedButton(QStringLiteral("Copia"),
                                QStringLiteral("Copia i dati della \"Validazione temporale dei documenti\" negli appunti"));
    Button_Incolla = HintedButton(QStringLiteral("Incolla"),
                                  QStringLiteral("Incolla i dati della Validazione temporale dei documenti "
                                                 "precedentemente copiati negli appunti"));
    AddPhaseRow(grid, 1, QStringLiteral("Validato in data"), phase.date, phase.dateButton);
    grid->addWidget(Button_Copia, 2, 1, Qt::AlignLeft);
    grid->addWidget(Button_Incolla, 2, 2);
    preservation->addWidget(phase.box);
    preservation->addWidget(phase.panel);
    phases_->addWidget(Panel_Conservazione);

    timeStampFile_ = phase.file;
    timeStampDate_ = phase.date;
    connect(Button_Copia, &QPushButton::clicked, this, [this] { Button_CopiaClick(); });
    connect(Button_Incolla, &QPushButton::clicked, this, [this] { Button_IncollaClick(); });
    // textChanged fires for setText too, so filling the fields from a record or by paste also
    // refreshes the two buttons.
    for (QLineEdit* edit : {phase.file, phase.date})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateCopyPasteButtons(); });
    return phase;
}

// Goes last: a phase added afterwards would stand below the folder box and the stretch.
// Ed_Cartella is null until this runs, so ShowRecord can use it only after.
void EInvoiceRecordForm::FinishLayout(int width, int height)
{
    auto* folderBox =
        new QGroupBox(QStringLiteral("Cartella attiva per l’archiviazione dei Dati relativi alla Conservazione dei "
                                     "Documenti"));
    auto* folderLayout = new QHBoxLayout(folderBox);
    Ed_Cartella = ReadOnlyEdit();
    folderLayout->addWidget(Ed_Cartella);
    phases_->addWidget(folderBox);
    phases_->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner_);
    layout_->addWidget(scroll);
    resize(width, height);
}

void EInvoiceRecordForm::UpdateCopyPasteButtons()
{
    Button_Copia->setVisible(!IsBlank(timeStampFile_->text()) && !IsBlank(timeStampDate_->text()));
    Button_Incolla->setVisible(!IsBlank(*kept_.fileName) && !IsBlank(*kept_.date));
}

void EInvoiceRecordForm::Button_SalvaClick()
{
    // Set before close(), since closeEvent reads it and would otherwise ask about the changes.
    Saved = true;
    close();
}

void EInvoiceRecordForm::Button_ChiudiClick()
{
    close();
}

void EInvoiceRecordForm::Button_CartellaClick()
{
    ExploreFolder(EInvoiceYearFolder);
}

void EInvoiceRecordForm::Button_HelpClick()
{
    OpenHelpPage(QStringLiteral("vendite\\archiviazione_fatture_pa.html"));
}

void EInvoiceRecordForm::Button_CopiaClick()
{
    *kept_.date = timeStampDate_->text();
    *kept_.fileName = timeStampFile_->text();
    // The kept values changed but no field did, so no textChanged signal brings the paste button
    // up.
    UpdateCopyPasteButtons();
}

void EInvoiceRecordForm::Button_IncollaClick()
{
    timeStampDate_->setText(*kept_.date);
    timeStampFile_->setText(*kept_.fileName);
}

// The snapshot has to follow ShowRecord, or the filled fields would count as changes. ReadRecord
// runs whatever the answer was, so the fields reach the record even when nothing is filed; save()
// alone depends on Saved. Saved is not reset here: a form instance serves one showing.
bool EInvoiceRecordForm::ShowModalAndSave(bool (*save)())
{
    ShowRecord();
    OpeningSnapshot = Snapshot();
    ShowFormModal(*this);
    ReadRecord();
    if (Saved)
        save();
    return Saved;
}

// Compares with the opening text, so a value changed and typed back closes without a question.
// Cancel keeps the window open with Saved still false, yes sets Saved so that ShowModalAndSave
// files the record, and any other answer closes with it false.
void EInvoiceRecordForm::closeEvent(QCloseEvent* event)
{
    if (!Saved && Snapshot() != OpeningSnapshot) {
        const int answer = AskSaveChanges();
        if (answer == kAnswerCancel) {
            event->ignore();
            return;
        }
        Saved = answer == kAnswerYes;
    }
    QDialog::closeEvent(event);
}

}  // namespace zel
