/*
 * Shows the issued e-invoice record of the current document as a dialog with one collapsible panel
 * per phase and lets the user edit it. EditIssuedEInvoiceArchiveRecord prepares the shared archive
 * state before the form is shown; ShowRecord copies that state into the widgets and ReadRecord
 * copies the widgets back. The file buttons call ReadRecord first, because the pickers work on the
 * shared record, and then refresh only their own field. Notifications live in the table, and one
 * row at a time is edited in the fields below it, moved by LoadNotificationRow and
 * StoreNotificationRow.
 */
#include "edocs/issued_einvoice_form.h"

#include "archive/file_dialogs.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "documents/document_records.h"
#include "edocs/einvoice_archive.h"
#include "edocs/issued_einvoice_archive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

FormHolder<TFormConXml> issuedForm;
StateResetRegistration resetIssuedForm([] { issuedForm.Reset(); });

// The columns are number, date, kind, file and remarks. They are copied by index to and from the
// cells of a record's notification row, so the order must be the same in both.
constexpr int kNotificationColumns = 5;
// Kinds run from 0 to this value and are used directly as indexes of the kind list.
constexpr int kLastNotificationKind = 11;

}  // namespace

// Builds the widgets phase by phase, then connects them. The base form gets the addresses of the
// two kept time stamp strings, which live in the shared archive state and not in the form.
TFormConXml::TFormConXml()
    : EInvoiceRecordForm(QStringLiteral("FormConXml"),
                         {&IssuedEInvoiceArchive.KeptTimeStampDate, &IssuedEInvoiceArchive.KeptTimeStampFileName})
{
    QVBoxLayout* phases = Phases();

    // Phase 1.
    CheckBox_Fase1 = PhaseBox(QStringLiteral("Fase 1 - Emissione del documento Elettronico"));
    Panel_Fase1 = new QFrame;
    auto* grid1 = new QGridLayout(Panel_Fase1);
    Ed_Numero = ReadOnlyEdit();
    Ed_Data = ReadOnlyEdit();
    Button_Aggiorna = HintedButton(QStringLiteral("Aggiorna"),
                                  QStringLiteral("Aggiorna i dati relativi a numero e data documento se questi sono "
                                                 "stati variati"));
    AddPhaseRow(grid1, 0, QStringLiteral("Numero"), Ed_Numero, Button_Aggiorna);
    AddPhaseRow(grid1, 1, QStringLiteral("Data"), Ed_Data);
    // The call fills in the edit and both button pointers. The label is kept because ShowRecord
    // changes its text with the signature setting.
    Label_FileXml = AddFilePhaseRow(grid1, 2, kFieldXmlBeforeSignature, Ed_FileXml, Button_SelXml, Button_VisXml);
    phases->addWidget(CheckBox_Fase1);
    phases->addWidget(Panel_Fase1);

    // Phase 2.
    QVBoxLayout* signature = NewPhaseGroup(Panel_Firma);
    CheckBox_Fase2 = PhaseBox(QStringLiteral("Fase 2 - Firma digitale del documento"));
    Panel_Fase2 = new QFrame;
    auto* grid2 = new QGridLayout(Panel_Fase2);
    AddFilePhaseRow(grid2, 0, kFieldSigned, Ed_FileFirmato, Button_SelFirmato, Button_VisFirmato);
    Ed_DataFirma = new QLineEdit;
    Button_DataFirma = HintedButton(QStringLiteral("..."));
    Button_DataFirmaDoc =
        HintedButton(QStringLiteral("= Data doc."), QStringLiteral("Assegna alla data della firma quella del documento"));
    AddPhaseRow(grid2, 1, QStringLiteral("Firmato in data"), Ed_DataFirma, Button_DataFirma, Button_DataFirmaDoc);
    signature->addWidget(CheckBox_Fase2);
    signature->addWidget(Panel_Fase2);
    phases->addWidget(Panel_Firma);

    // Phases 3 and 4, for electronic invoices only.
    QVBoxLayout* transmission = NewPhaseGroup(Panel_Trasmissione);
    CheckBox_Fase3 = PhaseBox(QStringLiteral("Fase 3 - Trasmissione del documento al SdI (Sistema di Interscambio)"));
    Panel_Fase3 = new QFrame;
    auto* grid3 = new QGridLayout(Panel_Fase3);
    Ed_DataTrasm = new QLineEdit;
    Button_DataTrasm = HintedButton(QStringLiteral("..."));
    Button_DataTrasmDoc = HintedButton(QStringLiteral("= Data doc."),
                                      QStringLiteral("Assegna alla data della di trasmissione quella del documento"));
    // An entry's index is the channel number stored in the record, 0 to 7, so the entries must
    // stay in this order.
    ComboBox_Canale = new QComboBox;
    for (int i = 0; i < 8; ++i)
        ComboBox_Canale->addItem(TransmissionChannelText(i));
    AddPhaseRow(grid3, 0, QStringLiteral("Trasmesso in data"), Ed_DataTrasm, Button_DataTrasm, Button_DataTrasmDoc);
    AddPhaseRow(grid3, 1, QStringLiteral("Canale di trasmissione utilizzato per l’invio del file"), ComboBox_Canale);
    transmission->addWidget(CheckBox_Fase3);
    transmission->addWidget(Panel_Fase3);

    CheckBox_Fase4 = PhaseBox(QStringLiteral("Fase 4 - Registrazione delle Notifiche ricevute"));
    Panel_Fase4 = new QFrame;
    auto* notifications = new QVBoxLayout(Panel_Fase4);
    auto* tableButtons = new QHBoxLayout;
    Button_AddRow = HintedButton(QStringLiteral("+"), QStringLiteral("Aggiunge nuove righe nella tabella sottostante"));
    Button_ClearRow = HintedButton(QStringLiteral("Cancella"), QStringLiteral("Cancella il contenuto della riga attiva"));
    Button_FitColumns = HintedButton(QStringLiteral("Adatta"),
                                    QStringLiteral("Adatta la larghezza delle colonne al contenuto delle stesse nella "
                                                   "tabella sottostante"));
    for (QPushButton* button : {Button_AddRow, Button_ClearRow, Button_FitColumns})
        tableButtons->addWidget(button);
    tableButtons->addStretch();
    notifications->addLayout(tableButtons);
    // Starts without rows; ShowRecord sizes the table to the record.
    Grid_Notifiche = new QTableWidget(0, kNotificationColumns);
    Grid_Notifiche->setHorizontalHeaderLabels(
        {QStringLiteral("N."), QStringLiteral("Data"), QStringLiteral("Esito"), QStringLiteral("File"),
         QStringLiteral("Annotazioni")});
    Grid_Notifiche->verticalHeader()->hide();
    Grid_Notifiche->setMinimumHeight(110);
    notifications->addWidget(Grid_Notifiche);
    auto* rowGrid = new QGridLayout;
    // Read-only because the row number belongs to the table, where Button_AddRowClick assigns it.
    Ed_NotNumero = ReadOnlyEdit();
    Ed_NotData = new QLineEdit;
    Button_NotData = HintedButton(QStringLiteral("..."));
    Ed_NotFile = ReadOnlyEdit();
    Button_NotSel = HintedButton(QStringLiteral("..."), QStringLiteral("Consente di selezionare il file"));
    Button_NotVis = HintedButton(QStringLiteral("Visualizza"), QStringLiteral("Visualizza il contenuto del file"));
    // Filled in order of kind, so that index and kind are the same number.
    ComboBox_NotTipo = new QComboBox;
    for (int kind = 0; kind <= kLastNotificationKind; ++kind)
        ComboBox_NotTipo->addItem(SdiNotificationKindText(kind));
    // Hidden, it still carries the kind of the current row: StoreNotificationRow writes its index
    // to the table and Button_NotVisClick hands it to the viewer.
    ComboBox_NotTipo->hide();  // the kind comes from the file name
    Ed_NotAnnotazioni = new QLineEdit;
    // A line edit has no double-click signal, so the form watches its events to open the table of
    // remarks.
    Ed_NotAnnotazioni->installEventFilter(this);
    AddPhaseRow(rowGrid, 0, QStringLiteral("N."), Ed_NotNumero);
    AddPhaseRow(rowGrid, 1, QStringLiteral("Data Notifica"), Ed_NotData, Button_NotData);
    Label_NotFile = AddPhaseRow(rowGrid, 2, QStringLiteral("File Notifica ..."), Ed_NotFile, Button_NotSel, Button_NotVis);
    AddPhaseRow(rowGrid, 3, QStringLiteral("Annotazioni"), Ed_NotAnnotazioni);
    rowGrid->addWidget(ComboBox_NotTipo, 4, 1);
    notifications->addLayout(rowGrid);
    transmission->addWidget(CheckBox_Fase4);
    transmission->addWidget(Panel_Fase4);
    // Phases 3 and 4 share this panel, and hiding it takes both away with their check boxes.
    phases->addWidget(Panel_Trasmissione);

    // Phase 5.
    const TimeStampPhase phase5 =
        AddTimeStampPhase(QStringLiteral("Fase 5 - Validazione temporale dei documenti (conservazione)"), kFieldTimeStamp);
    // The base form builds this phase; its widgets are copied into members so that the methods
    // below treat phase 5 like the others.
    CheckBox_Fase5 = phase5.box;
    Panel_Fase5 = phase5.panel;
    Ed_FileMarca = phase5.file;
    Button_SelMarca = phase5.select;
    Button_VisMarca = phase5.view;
    Ed_DataMarca = phase5.date;
    Button_DataMarca = phase5.dateButton;

    FinishLayout(800, 700);

    // Binds a button to a handler without arguments and drops the "checked" value of the clicked
    // signal.
    const auto on = [this](QPushButton* button, void (TFormConXml::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(Button_Aggiorna, &TFormConXml::Button_AggiornaClick);
    on(Button_SelXml, &TFormConXml::Button_SelXmlClick);
    on(Button_VisXml, &TFormConXml::Button_VisXmlClick);
    on(Button_SelFirmato, &TFormConXml::Button_SelFirmatoClick);
    on(Button_VisFirmato, &TFormConXml::Button_VisFirmatoClick);
    on(Button_DataFirma, &TFormConXml::Button_DataFirmaClick);
    on(Button_DataFirmaDoc, &TFormConXml::Button_DataFirmaDocClick);
    on(Button_DataTrasm, &TFormConXml::Button_DataTrasmClick);
    on(Button_DataTrasmDoc, &TFormConXml::Button_DataTrasmDocClick);
    on(Button_AddRow, &TFormConXml::Button_AddRowClick);
    on(Button_ClearRow, &TFormConXml::Button_ClearRowClick);
    on(Button_FitColumns, &TFormConXml::Button_FitColumnsClick);
    on(Button_NotData, &TFormConXml::Button_NotDataClick);
    on(Button_NotSel, &TFormConXml::Button_NotSelClick);
    on(Button_NotVis, &TFormConXml::Button_NotVisClick);
    on(Button_SelMarca, &TFormConXml::Button_SelMarcaClick);
    on(Button_VisMarca, &TFormConXml::Button_VisMarcaClick);
    on(Button_DataMarca, &TFormConXml::Button_DataMarcaClick);
    // The signal also comes when ShowRecord sets a box. ArrangePhases only reads the boxes and the
    // state's flags, so running it several times gives the same result.
    for (QCheckBox* box : {CheckBox_Fase1, CheckBox_Fase2, CheckBox_Fase3, CheckBox_Fase4, CheckBox_Fase5})
        connect(box, &QCheckBox::toggled, this, [this] { ArrangePhases(); });
    // Dates are normalised when the user leaves the field. Setting the text from code does not
    // emit editingFinished, so the handler does not call itself.
    for (QLineEdit* edit : {Ed_DataFirma, Ed_DataTrasm, Ed_DataMarca})
        connect(edit, &QLineEdit::editingFinished, this, [edit] { edit->setText(NormaliseDateText(edit->text())); });
    // Table rows count from 0, CurrentRow from 1: a click on the first row loads row 1.
    connect(Grid_Notifiche, &QTableWidget::cellClicked, this, [this](int row, int) { LoadNotificationRow(row + 1); });
    // Normalised first, so that the table receives the date in its final form.
    connect(Ed_NotData, &QLineEdit::editingFinished, this, [this] {
        Ed_NotData->setText(NormaliseDateText(Ed_NotData->text()));
        StoreNotificationRow();
    });
    connect(Ed_NotAnnotazioni, &QLineEdit::editingFinished, this, [this] { StoreNotificationRow(); });
    // The activated signal comes only from a choice by the user; the index set in
    // SetNotificationKind does not lead back here.
    connect(ComboBox_NotTipo, &QComboBox::activated, this, [this](int kind) {
        SetNotificationKind(kind);
        StoreNotificationRow();
    });
    connect(ComboBox_Canale, &QComboBox::activated, this, [this] { StoreNotificationRow(); });
}

void TFormConXml::ShowRecord()
{
    // While set, StoreNotificationRow does nothing, so no signal raised during the filling can
    // write the fields of the previous row into the new table.
    showing_ = true;
    const IssuedEInvoiceArchiveState& s = IssuedEInvoiceArchive;
    const IssuedEInvoiceRecord& r = s.Record;
    CheckBox_Fase1->setText(s.Phase1Caption.isEmpty() ? QStringLiteral("Fase 1 - Emissione del documento Elettronico")
                                                      : s.Phase1Caption);
    Label_FileXml->setText(s.XmlFileLabel.isEmpty() ? kFieldXmlBeforeSignature : s.XmlFileLabel);
    // An empty caption means that no preparation has set one, and the text given by the
    // constructor stays.
    if (!s.Phase2Caption.isEmpty())
        CheckBox_Fase2->setText(s.Phase2Caption);
    if (!s.Phase3Caption.isEmpty())
        CheckBox_Fase3->setText(s.Phase3Caption);
    // With signing off phase 2 can be seen but not changed. ReadRecord still takes its values from
    // the disabled widgets.
    CheckBox_Fase2->setEnabled(s.SignatureEnabled);
    Panel_Fase2->setEnabled(s.SignatureEnabled);

    CheckBox_Fase1->setChecked(r.EmissionDone);
    Ed_Numero->setText(r.Number);
    Ed_Data->setText(r.Date);
    Ed_FileXml->setText(r.XmlFileName);
    CheckBox_Fase2->setChecked(r.SignatureDone);
    Ed_FileFirmato->setText(r.SignedFileName);
    Ed_DataFirma->setText(r.SignatureDate);
    CheckBox_Fase3->setChecked(r.TransmissionDone);
    Ed_DataTrasm->setText(r.TransmissionDate);
    // A channel outside the list is brought to the nearest entry: with eight entries 9 becomes 7
    // and -1 becomes 0. ReadRecord later takes the index shown here.
    ComboBox_Canale->setCurrentIndex(std::clamp(r.Channel, 0, ComboBox_Canale->count() - 1));
    CheckBox_Fase4->setChecked(r.NotificationsDone);
    Grid_Notifiche->setRowCount(static_cast<int>(r.Notifications.size()));
    for (int row = 0; row < Grid_Notifiche->rowCount(); ++row)
        for (int column = 0; column < kNotificationColumns; ++column)
            SetGridCellText(Grid_Notifiche, row, column, r.Notifications[std::size_t(row)][std::size_t(column)]);
    CheckBox_Fase5->setChecked(r.PreservationDone);
    Ed_FileMarca->setText(r.TimeStampFileName);
    Ed_DataMarca->setText(r.TimeStampDate);
    Ed_Cartella->setText(EInvoiceYearFolderField);
    // Cleared before the calls below, which need the complete contents of the widgets.
    showing_ = false;
    ArrangePhases();
    UpdateCopyPasteButtons();
    Button_FitColumnsClick();
    LoadNotificationRow(1);
}

// The reverse of ShowRecord for the record's fields; the captions and the path in the shared state
// are not touched. Panels that are hidden are read too, which is how their filed values survive a
// save. A field added to one of the two methods must be added to the other.
void TFormConXml::ReadRecord()
{
    IssuedEInvoiceRecord& r = IssuedEInvoiceArchive.Record;
    r.EmissionDone = CheckBox_Fase1->isChecked();
    r.Number = Ed_Numero->text();
    r.Date = Ed_Data->text();
    r.XmlFileName = Ed_FileXml->text();
    r.SignatureDone = CheckBox_Fase2->isChecked();
    r.SignedFileName = Ed_FileFirmato->text();
    r.SignatureDate = Ed_DataFirma->text();
    r.TransmissionDone = CheckBox_Fase3->isChecked();
    r.TransmissionDate = Ed_DataTrasm->text();
    r.Channel = ComboBox_Canale->currentIndex();
    r.NotificationsDone = CheckBox_Fase4->isChecked();
    // Rebuilt with as many empty rows as the table has, so the index below stays within the list
    // whether rows were added or not.
    r.Notifications.assign(std::size_t(Grid_Notifiche->rowCount()), SdiNotificationRow{});
    for (int row = 0; row < Grid_Notifiche->rowCount(); ++row)
        for (int column = 0; column < kNotificationColumns; ++column)
            r.Notifications[std::size_t(row)][std::size_t(column)] = GridCellText(Grid_Notifiche, row, column);
    r.PreservationDone = CheckBox_Fase5->isChecked();
    r.TimeStampFileName = Ed_FileMarca->text();
    r.TimeStampDate = Ed_DataMarca->text();
}

// Joins the values the user can change into one text, in a fixed order, so that two states of the
// form can be compared. It reads the widgets and not the record, and so includes edits that
// ReadRecord has not taken over yet.
QString TFormConXml::Snapshot() const
{
    QString text;
    for (const QCheckBox* box : {CheckBox_Fase1, CheckBox_Fase2, CheckBox_Fase3, CheckBox_Fase4, CheckBox_Fase5})
        text += AppendTildeFieldDefault(box->isChecked() ? QStringLiteral("1") : QString());
    for (const QLineEdit* edit :
         {Ed_Numero, Ed_Data, Ed_FileXml, Ed_FileFirmato, Ed_DataFirma, Ed_DataTrasm, Ed_FileMarca, Ed_DataMarca})
        text += AppendTildeFieldDefault(edit->text());
    text += AppendTildeFieldDefault(QString::number(ComboBox_Canale->currentIndex()));
    // The numbers and the empty rows at the end are left out: adding a row changes nothing saved.
    int rows = Grid_Notifiche->rowCount();
    // Starts at column 1 because Button_AddRowClick writes a number into column 0 of a row that is
    // otherwise empty.
    const auto blankRow = [this](int row) {
        for (int column = 1; column < kNotificationColumns; ++column)
            if (!IsBlank(GridCellText(Grid_Notifiche, row, column)))
                return false;
        return true;
    };
    // Only the rows at the end are dropped. With rows 1 and 3 filled and 2 and 4 blank, the count
    // goes from 4 to 3 and row 2 stays in the text, so its position still counts.
    while (rows > 0 && blankRow(rows - 1))
        --rows;
    for (int row = 0; row < rows; ++row)
        for (int column = 1; column < kNotificationColumns; ++column)
            text += AppendTildeFieldDefault(GridCellText(Grid_Notifiche, row, column));
    return text;
}

// Each check box opens the panel of its own phase, while the flags of the shared state show or
// hide the groups around them. A panel inside a hidden group stays out of sight even when its box
// is checked, and the box keeps its value.
void TFormConXml::ArrangePhases()
{
    const IssuedEInvoiceArchiveState& s = IssuedEInvoiceArchive;
    Panel_Fase1->setVisible(CheckBox_Fase1->isChecked());
    Panel_Fase2->setVisible(CheckBox_Fase2->isChecked());
    Panel_Trasmissione->setVisible(s.TransmissionVisible);
    Panel_Fase3->setVisible(CheckBox_Fase3->isChecked());
    Panel_Fase4->setVisible(CheckBox_Fase4->isChecked());
    Panel_Conservazione->setVisible(s.PreservationVisible);
    Panel_Fase5->setVisible(CheckBox_Fase5->isChecked());
}

// Updates the list and the label only; the table changes when StoreNotificationRow runs. Kinds 1
// to 10 put their text into the label, while 0 and 11 get the general one. A kind of 15 is first
// limited to 11 and so gets the general label as well.
void TFormConXml::SetNotificationKind(int kind)
{
    kind = std::clamp(kind, 0, kLastNotificationKind);
    ComboBox_NotTipo->setCurrentIndex(kind);
    if (kind >= 1 && kind <= 10)
        Label_NotFile->setText(QStringLiteral("File \"") + SdiNotificationKindText(kind) + u'"');
    else
        Label_NotFile->setText(QStringLiteral("File Notifica ..."));
}

// Makes a row of the table, counted from 1, the one being edited and copies its cells into the
// fields. A number outside the table changes nothing.
void TFormConXml::LoadNotificationRow(int row)
{
    if (row < 1 || row > Grid_Notifiche->rowCount())
        return;
    // From here on StoreNotificationRow writes to this row. An edit left by clicking another row
    // is stored earlier, when the field loses the focus, and so still reaches the old row.
    CurrentRow = row;
    const int r = row - 1;
    // Keeps the column the user is in; a table without a current cell reports -1, and the first
    // column is taken.
    Grid_Notifiche->setCurrentCell(r, Grid_Notifiche->currentColumn() < 0 ? 0 : Grid_Notifiche->currentColumn());
    Ed_NotNumero->setText(GridCellText(Grid_Notifiche, r, 0));
    Ed_NotData->setText(GridCellText(Grid_Notifiche, r, 1));
    const QString kindText = GridCellText(Grid_Notifiche, r, 2).trimmed();
    // A new row has no kind yet. Its empty text counts as 0 and does not reach the number parser.
    SetNotificationKind(kindText.isEmpty() ? 0 : ParseIntegerOrWarn(kindText));
    Ed_NotFile->setText(GridCellText(Grid_Notifiche, r, 3));
    Ed_NotAnnotazioni->setText(GridCellText(Grid_Notifiche, r, 4));
}

// Copies the fields back into the current row. The number in column 0 is left out because the
// fields cannot change it. Nothing happens while the form is being filled or when no valid row is
// current.
void TFormConXml::StoreNotificationRow()
{
    if (showing_ || CurrentRow < 1 || CurrentRow > Grid_Notifiche->rowCount())
        return;
    const int r = CurrentRow - 1;
    SetGridCellText(Grid_Notifiche, r, 1, Ed_NotData->text());
    // The kind is kept in the table as its number, which LoadNotificationRow parses again.
    SetGridCellText(Grid_Notifiche, r, 2, QString::number(ComboBox_NotTipo->currentIndex()));
    SetGridCellText(Grid_Notifiche, r, 3, Ed_NotFile->text());
    SetGridCellText(Grid_Notifiche, r, 4, Ed_NotAnnotazioni->text());
    Button_FitColumnsClick();
}

// Takes number and date from the document again and refreshes only these and the caption. Other
// edits stay as they are, and nothing is saved yet.
void TFormConXml::Button_AggiornaClick()
{
    ReadRecord();
    FillIssuedPhase1FromDocument();
    CheckBox_Fase1->setText(IssuedEInvoiceArchive.Phase1Caption);
    Ed_Numero->setText(IssuedEInvoiceArchive.Record.Number);
    Ed_Data->setText(IssuedEInvoiceArchive.Record.Date);
}

// The record is read first so that the dialog opens with the name the form shows now. A cancelled
// dialog leaves the field unchanged.
void TFormConXml::Button_SelXmlClick()
{
    ReadRecord();
    if (PickIssuedXmlFile())
        Ed_FileXml->setText(IssuedEInvoiceArchive.Record.XmlFileName);
}

// An electronic invoice is shown through the stylesheet of its version, another document is opened
// as an ordinary file. No view is opened when the name gives no path in the year folder.
void TFormConXml::Button_VisXmlClick()
{
    const QString name = Ed_FileXml->text().trimmed();
    if (name.isEmpty())
        return;
    if (CurrentDocumentHeader.REC.FatturaPaOk) {
        const QString path = YearFolderFilePath(name);
        if (!path.isEmpty())
            ViewXmlWithVersionStylesheet(path);
    } else
        OpenYearFolderFile(name);
}

void TFormConXml::Button_SelFirmatoClick()
{
    // The picker builds its patterns from the XML name in the shared record, so a name just chosen
    // in phase 1 must be there before the dialog opens.
    ReadRecord();
    if (PickIssuedSignedFile())
        Ed_FileFirmato->setText(IssuedEInvoiceArchive.Record.SignedFileName);
}

void TFormConXml::Button_VisFirmatoClick()
{
    const QString path = YearFolderFilePath(Ed_FileFirmato->text().trimmed());
    if (!path.isEmpty())
        ViewEInvoiceFile(path);
}

void TFormConXml::Button_DataFirmaClick()
{
    PickDateInto(Ed_DataFirma);
}

// Copies the document date shown in phase 1, so a date just refreshed with Button_Aggiorna is used
// even before a save.
void TFormConXml::Button_DataFirmaDocClick()
{
    Ed_DataFirma->setText(Ed_Data->text());
}

void TFormConXml::Button_DataTrasmClick()
{
    PickDateInto(Ed_DataTrasm);
}

void TFormConXml::Button_DataTrasmDocClick()
{
    // The same source as for the signature date: the field in phase 1, not the saved record.
    Ed_DataTrasm->setText(Ed_Data->text());
}

// Adds one empty row at the end, up to the limit of kMaxNotificationRows. The fields below stay on
// the current row until the user clicks the new one.
void TFormConXml::Button_AddRowClick()
{
    const int rows = Grid_Notifiche->rowCount();
    if (rows >= kMaxNotificationRows)
        return;
    Grid_Notifiche->setRowCount(rows + 1);
    // All rows are numbered again, not just the new one, because clearing a row also empties its
    // number. From two rows the table grows to three and gets 1, 2 and 3.
    for (int row = 0; row <= rows; ++row)
        SetGridCellText(Grid_Notifiche, row, 0, QString::number(row + 1));
}

// Empties the cells but keeps the row, so the rows after it do not move.
void TFormConXml::Button_ClearRowClick()
{
    if (CurrentRow < 1 || CurrentRow > Grid_Notifiche->rowCount())
        return;
    for (int column = 0; column < kNotificationColumns; ++column)
        SetGridCellText(Grid_Notifiche, CurrentRow - 1, column, QString());
    // The fields must be emptied as well, otherwise the next store would write the old texts back
    // into the cleared row.
    LoadNotificationRow(CurrentRow);
}

void TFormConXml::Button_FitColumnsClick()
{
    AutoSizeGridColumnsDefault(Grid_Notifiche, 0, kNotificationColumns - 1, 0, Grid_Notifiche->rowCount() - 1, -1,
                               false);
}

void TFormConXml::Button_NotDataClick()
{
    PickDateInto(Ed_NotData);
    // A date set by the program does not emit editingFinished, so the row has to be stored here.
    StoreNotificationRow();
}

void TFormConXml::Button_NotSelClick()
{
    // Brings the XML name of the form into the shared record, where the picker takes the base name
    // for its file patterns.
    ReadRecord();
    QString name;
    int kind = 0;
    if (!PickIssuedNotificationFile(Ed_NotFile->text(), name, kind))
        return;
    Ed_NotFile->setText(name);
    // Must come before the store, which reads the kind from the list.
    SetNotificationKind(kind);
    StoreNotificationRow();
}

void TFormConXml::Button_NotVisClick()
{
    const QString name = Ed_NotFile->text().trimmed();
    if (!name.isEmpty())
        ViewSdiNotificationFile(name, ComboBox_NotTipo->currentIndex());
}

// Offers the remarks of a table, starting from the present text. A blank result leaves the remark
// as it was; a chosen one is stored explicitly, since setting the text from code does not emit
// editingFinished.
void TFormConXml::Ed_NotAnnotazioniDblClick()
{
    QString result;
    PickValueFromTable(QStringLiteral("Annotazioni"), QString(), QStringLiteral("Tab405.tab"), result, -1, true, true,
                       false, Ed_NotAnnotazioni->text());
    if (!IsBlank(result)) {
        Ed_NotAnnotazioni->setText(result.trimmed());
        StoreNotificationRow();
    }
}

void TFormConXml::Button_SelMarcaClick()
{
    // The time stamp picker opens with the name in the shared record, so the one shown in the form
    // is copied there first.
    ReadRecord();
    if (PickIssuedTimeStampFile(XmlFolder))
        Ed_FileMarca->setText(IssuedEInvoiceArchive.Record.TimeStampFileName);
}

void TFormConXml::Button_VisMarcaClick()
{
    OpenYearFolderFile(Ed_FileMarca->text().trimmed());
}

void TFormConXml::Button_DataMarcaClick()
{
    PickDateInto(Ed_DataMarca);
}

// Returning true ends the handling of the double click here, so the line edit does not also select
// the word under the pointer. Other events go on to the dialog's own filter.
bool TFormConXml::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ed_NotAnnotazioni && event->type() == QEvent::MouseButtonDblClick) {
        Ed_NotAnnotazioniDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TFormConXml& IssuedEInvoiceFormInstance()
{
    return issuedForm.Get();
}

bool EditIssuedEInvoiceArchiveRecord()
{
    TFormConXml& form = IssuedEInvoiceFormInstance();
    // The form instance is used again for later documents, so the mark of an earlier save must be
    // cleared.
    form.Saved = false;
    // Must run before the flag below is set, because the preparation turns TransmissionVisible on
    // for each document.
    PrepareIssuedEInvoiceRecord();
    // Hidden, phases 3 and 4 keep what was filed: a save must not erase the notifications.
    IssuedEInvoiceArchive.TransmissionVisible = CurrentDocumentHeader.REC.FatturaPaOk;
    // The save function writes the shared record to the path that the preparation put beside it.
    return form.ShowModalAndSave(SaveIssuedEInvoiceArchiveRecord);
}

}  // namespace zel
