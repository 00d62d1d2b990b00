/*
 * Lets the user view and edit the three-phase archive record of a received e-invoice in a modal
 * form. The widgets and the shared ReceivedEInvoiceArchive.Record are two copies of the same
 * values: ShowRecord fills the widgets from the record and ReadRecord takes them back. Handlers
 * that change the record call ReadRecord first, let the archive functions work on it, then call
 * ShowRecord. EditReceivedEInvoiceArchiveRecord prepares the record before the form opens and
 * hands over the function that writes it to disk.
 */
#include "edocs/received_einvoice_form.h"

#include "archive/file_dialogs.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "edocs/einvoice_archive.h"
#include "edocs/received_einvoice_archive.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

namespace {

FormHolder<TFormAcqXml> receivedForm;
StateResetRegistration resetReceivedForm([] { receivedForm.Reset(); });

}  // namespace

// The base gets the addresses of two fields of the shared archive state. They stay valid for the
// whole run because a state reset assigns a new value to that same object instead of replacing it.
TFormAcqXml::TFormAcqXml()
    : EInvoiceRecordForm(QStringLiteral("FormAcqXml"),
                         {&ReceivedEInvoiceArchive.KeptTimeStampDate, &ReceivedEInvoiceArchive.KeptTimeStampFileName})
{
    QVBoxLayout* phases = Phases();

    CheckBox_Fase1 = PhaseBox(QStringLiteral("Fase 1 - Registrazione documento di Acquisto Elettronico"));
    Panel_Fase1 = new QFrame;
    auto* grid1 = new QGridLayout(Panel_Fase1);
    Ed_Protocollo = ReadOnlyEdit();
    Ed_NumDoc = ReadOnlyEdit();
    Ed_DataDoc = ReadOnlyEdit();
    Ed_Fornitore = ReadOnlyEdit();
    Button_Aggiorna = new QPushButton(QStringLiteral("Aggiorna"));
    Button_Aggiorna->setToolTip(QStringLiteral("Aggiorna i dati relativi al documento se questi sono stati variati"));
    AddPhaseRow(grid1, 0, QStringLiteral("Protocollo"), Ed_Protocollo, Button_Aggiorna);
    AddPhaseRow(grid1, 1, QStringLiteral("Numero doc."), Ed_NumDoc);
    AddPhaseRow(grid1, 2, QStringLiteral("Data"), Ed_DataDoc);
    AddPhaseRow(grid1, 3, QStringLiteral("Fornitore"), Ed_Fornitore);
    phases->addWidget(CheckBox_Fase1);
    phases->addWidget(Panel_Fase1);

    CheckBox_Fase2 = PhaseBox(QStringLiteral("Fase 2 - Acquisizione del documento Elettronico"));
    Panel_Fase2 = new QFrame;
    auto* grid2 = new QGridLayout(Panel_Fase2);
    // This call sets the edit and both buttons, which are null until then, so it must come before
    // the connections below. It fills grid row 0, leaving row 1 for the XML box.
    AddFilePhaseRow(grid2, 0, QStringLiteral("File documento Elettronico di acquisto"), Ed_File2, Button_Sel2,
                    Button_Vis2);
    CheckBox_Xml = new QCheckBox(QStringLiteral("file XML"));
    grid2->addWidget(CheckBox_Xml, 1, 1);
    phases->addWidget(CheckBox_Fase2);
    phases->addWidget(Panel_Fase2);

    const TimeStampPhase phase3 =
        AddTimeStampPhase(QStringLiteral("Fase 3 - Validazione temporale dei documenti  (conservazione)"),
                          QStringLiteral("File contenente la validazione temporale"));
    CheckBox_Fase3 = phase3.box;
    Panel_Fase3 = phase3.panel;
    Ed_File3 = phase3.file;
    Button_Sel3 = phase3.select;
    Button_Vis3 = phase3.view;
    Ed_Data3 = phase3.date;
    Button_Data3 = phase3.dateButton;

    FinishLayout(760, 560);

    connect(Button_Aggiorna, &QPushButton::clicked, this, [this] { Button_AggiornaClick(); });
    connect(Button_Sel2, &QPushButton::clicked, this, [this] { Button_Sel2Click(); });
    connect(Button_Vis2, &QPushButton::clicked, this, [this] { Button_Vis2Click(); });
    connect(Button_Sel3, &QPushButton::clicked, this, [this] { Button_Sel3Click(); });
    connect(Button_Vis3, &QPushButton::clicked, this, [this] { Button_Vis3Click(); });
    connect(Button_Data3, &QPushButton::clicked, this, [this] { Button_Data3Click(); });
    // toggled also fires when setChecked changes a box from code, so ShowRecord can run
    // ArrangePhases before it has filled all the fields; ArrangePhases must therefore depend only
    // on the boxes and the preservation flag.
    for (QCheckBox* box : {CheckBox_Fase1, CheckBox_Fase2, CheckBox_Fase3})
        connect(box, &QCheckBox::toggled, this, [this] { ArrangePhases(); });
}

void TFormAcqXml::ShowRecord()
{
    const ReceivedEInvoiceRecord& r = ReceivedEInvoiceArchive.Record;
    CheckBox_Fase1->setChecked(r.RegistrationDone);
    Ed_Protocollo->setText(r.Protocol);
    Ed_NumDoc->setText(r.Number);
    Ed_DataDoc->setText(r.Date);
    Ed_Fornitore->setText(r.Supplier);
    CheckBox_Fase2->setChecked(r.AcquisitionDone);
    Ed_File2->setText(r.DocumentFileName);
    CheckBox_Xml->setChecked(r.IsXml);
    CheckBox_Fase3->setChecked(r.PreservationDone);
    Ed_File3->setText(r.TimeStampFileName);
    Ed_Data3->setText(r.TimeStampDate);
    Ed_Cartella->setText(EInvoiceYearFolderField);
    // Needed even though the boxes are connected: toggled stays silent when a box keeps its state,
    // and PreservationVisible can change between openings without any box changing.
    ArrangePhases();
    UpdateCopyPasteButtons();
}

// Hidden fields are read too. With preservation off, a stored time stamp date of "10/03/2024" goes
// into Ed_Data3 through ShowRecord and comes back unchanged here, so saving keeps it. A field
// added to the record must be handled in ShowRecord, here and in Snapshot.
void TFormAcqXml::ReadRecord()
{
    ReceivedEInvoiceRecord& r = ReceivedEInvoiceArchive.Record;
    r.RegistrationDone = CheckBox_Fase1->isChecked();
    r.Protocol = Ed_Protocollo->text();
    r.Number = Ed_NumDoc->text();
    r.Date = Ed_DataDoc->text();
    r.Supplier = Ed_Fornitore->text();
    r.AcquisitionDone = CheckBox_Fase2->isChecked();
    r.DocumentFileName = Ed_File2->text();
    r.IsXml = CheckBox_Xml->isChecked();
    r.PreservationDone = CheckBox_Fase3->isChecked();
    r.TimeStampFileName = Ed_File3->text();
    r.TimeStampDate = Ed_Data3->text();
}

QString TFormAcqXml::Snapshot() const
{
    QString text;
    for (const QCheckBox* box : {CheckBox_Fase1, CheckBox_Fase2, CheckBox_Xml, CheckBox_Fase3})
        text += AppendTildeFieldDefault(box->isChecked() ? QStringLiteral("1") : QString());
    for (const QLineEdit* edit : {Ed_Protocollo, Ed_NumDoc, Ed_DataDoc, Ed_Fornitore, Ed_File2, Ed_File3, Ed_Data3})
        text += AppendTildeFieldDefault(edit->text());
    return text;
}

// Unticking a box only hides its panel; the texts stay in the edits and still reach the record.
void TFormAcqXml::ArrangePhases()
{
    Panel_Fase1->setVisible(CheckBox_Fase1->isChecked());
    Panel_Fase2->setVisible(CheckBox_Fase2->isChecked());
    Panel_Conservazione->setVisible(ReceivedEInvoiceArchive.PreservationVisible);
    Panel_Fase3->setVisible(CheckBox_Fase3->isChecked());
}

void TFormAcqXml::Button_AggiornaClick()
{
    // ShowRecord rewrites every field, so without this read a box just ticked or a date just
    // picked would be lost. The refresh then replaces only the four phase 1 values.
    ReadRecord();
    FillReceivedPhase1FromDocument();
    ShowRecord();
}

void TFormAcqXml::Button_Sel2Click()
{
    // The pick stores the copied file's name and the XML flag in the record: "a.xml.p7m" ticks the
    // box, "a.pdf" clears it. When nothing is chosen, the widgets are left as they are.
    ReadRecord();
    if (PickReceivedDocumentFile())
        ShowRecord();
}

void TFormAcqXml::Button_Vis2Click()
{
    // The viewer works from the record, so the name and XML box on screen count even before
    // saving; the box decides between the stylesheet and the file's own program.
    ReadRecord();
    ViewReceivedDocumentFile();
}

void TFormAcqXml::Button_Sel3Click()
{
    ReadRecord();
    if (PickReceivedTimeStampFile(XmlFolder))
        ShowRecord();
}

void TFormAcqXml::Button_Vis3Click()
{
    // Takes the name straight from the edit, so the record need not be read first.
    const QString path = YearFolderFilePath(Ed_File3->text().trimmed());
    if (!path.isEmpty() && FileExists(path))
        ShellOpenFile(path);
}

void TFormAcqXml::Button_Data3Click()
{
    // Only the edit is passed, so the record gets the new date at the next ReadRecord.
    PickDateInto(Ed_Data3);
}

TFormAcqXml& ReceivedEInvoiceFormInstance()
{
    return receivedForm.Get();
}

bool EditReceivedEInvoiceArchiveRecord()
{
    TFormAcqXml& form = ReceivedEInvoiceFormInstance();
    // The form is reused, so the flag from an earlier opening must be cleared.
    form.Saved = false;
    // Must precede the showing: it loads the current document's record and sets the RecordPath
    // that the save function writes to.
    PrepareReceivedEInvoiceRecord();
    return form.ShowModalAndSave(SaveReceivedEInvoiceArchiveRecord);
}

}  // namespace zel
