/*
 * Builds two dialogs that show the stored record of an electronic invoice, one for issued and one
 * for purchase invoices. Their common base supplies a scroll area, a help pane and the lower
 * buttons; the derived constructors fill the scroll area with phases, each a tick box above its
 * fields. Opening a record loads it by file name, copies it into the widgets, lays the phases out
 * and runs the dialog modally. The ticks also decide which panels are unfolded, so changing one
 * triggers a new layout. That layout writes to the folder field, so the folder group must exist
 * before ticks are set.
 */
#include "viewer/viewer_record_forms.h"

#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "viewer/viewer_files.h"
#include "viewer/viewer_records.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel::viewer {

namespace {

// Height of a folded phase, where only the tick box shows: its 20 pixels and the layout margins of
// 4 above and 4 below take 28 of the 30.
constexpr int kClosedHeight = 30;
constexpr int kOpenHeight = 90;
// The notification phase stacks a table of 104 pixels on top of its field row, so it gets 129
// pixels more than an ordinary open phase.
constexpr int kNotificationsOpenHeight = 219;
// Name of the dynamic property that ties a widget to its help text: SetHelp writes it and
// eventFilter reads it back, so both have to use this constant.
constexpr char kHelpNumber[] = "viewerHelpNumber";

// Explanation of the notification kinds, which ShowHelp appends to a few entries. The list is
// built on the first call and then shared, so callers get a reference and no copy.
const QStringList& NotificationKindsHelp()
{
    static const QStringList lines = {
        QStringLiteral("Un file messaggio può essere:"),
        QStringLiteral("1 - una notifica di scarto: messaggio che SdI invia al trasmittente nel caso in cui il file "
                       "trasmesso (file FatturaPA o file archivio) non abbia superato i controlli previsti;"),
        QStringLiteral("2 - una ricevuta di consegna: messaggio che SdI invia al trasmittente per certificare "
                       "l’avvenuta consegna al destinatario del file FatturaPA;"),
        QStringLiteral("3 - una notifica di mancata consegna: messaggio che il SdI invia al trasmittente per "
                       "segnalare la temporanea impossibilità di recapitare al destinatario il file FatturaPA; una "
                       "notifica di esito committente: messaggio facoltativo che il destinatario può inviare al SdI "
                       "per segnalare l’accettazione o il rifiuto della fattura ricevuta; la segnalazione può "
                       "pervenire al SdI entro il termine di 15 giorni;"),
        QStringLiteral("4- una notifica di decorrenza termini: messaggio che il SdI invia sia al trasmittente sia al "
                       "destinatario nel caso in cui non abbia ricevuto notifica di esito committente entro il "
                       "termine di 15 giorni dalla data della ricevuta di consegna o dalla data della notifica di "
                       "mancata consegna ma solo se questa sia seguita da una ricevuta di consegna. Con questa "
                       "notifica il SdI comunica al destinatario l’impossibilità di inviare, da quel momento in poi, "
                       "notifica di esito committente e al trasmittente l’impossibilità di ricevere notifica di "
                       "esito;"),
        QStringLiteral("5 - una attestazione di avvenuta trasmissione della fattura con impossibilità di recapito: "
                       "messaggio che il SdI invia al trasmittente nei casi di impossibilità di recapito del file "
                       "all’amministrazione destinataria per cause non imputabili al trasmittente (amministrazione "
                       "non individuabile all’interno dell’Indice delle Pubbliche Amministrazioni  oppure problemi "
                       "di natura tecnica sul canale di trasmissione);"),
        QStringLiteral("6 - una notifica di esito: messaggio con il quale il SdI inoltra al trasmittente la notifica "
                       "di esito committente (accettazione/rifiuto) eventualmente ricevuta dal destinatario della "
                       "fattura;"),
    };
    return lines;
}

const QString kShowFileTitle = QStringLiteral("Visualizza file");
const QString kShowFileText = QStringLiteral("Comando che permette di visualizzare il contenuto del file.");
// Used for help entry 202. Entry 200 of the issued form carries the same wording in a literal of
// its own, so a change to this text has to be made there as well.
const QString kSignedFileText = QStringLiteral(
    "File firmato tramite un certificato di firma qualificata dal soggetto che emette la fattura . In base al formato "
    "di firma adottato, l’estensione del file assume il valore \".xml.p7m\" (per la firma CAdES-BES) oppure \".xml\" "
    "(per la firma XAdES-BES).");
// Joined to the end of help entries 300 and 302. It starts without a space, so the text in front
// of it must end with one.
const QString kChannelsText = QStringLiteral(
    "Sono previsti cinque diversi canali di trasmissione per l’invio dei file: Posta Elettronica Certificata (PEC), "
    "Invio via web, Servizio SDICoop - Trasmissione, Servizio SDIFTP e Servizio SPCoop - Trasmissione.");

// Makes a field that can be read and copied from but not typed into; the record forms only
// display. The parent owns the widget, so nothing here deletes it.
QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QPushButton* Button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Takes the width the caption needs, but at least 80 pixels: a hint of 65 gives 80, a hint of
    // 120 stays 120. The width is measured once, so a longer caption set later would not widen the
    // button.
    button->setFixedWidth(std::max(80, button->sizeHint().width()));
    return button;
}

// One row of captioned fields: the captions above their fields, buttons at the field row's end.
struct FieldRow {
    // Owned by the layout it was added to in NewFieldRow. The row object is just a short-lived
    // helper and may go out of scope once the fields are placed.
    QGridLayout* grid;
    // Next free grid column. Both add methods move it on, so the order of the calls is the order
    // on screen from left to right.
    int column = 0;
    // Puts the caption in grid row 0 and the field below it in row 1. The stretch is the column's
    // share of the spare width: with 1, 1 and 4 the third field gets four sixths of it. The field
    // needs its parent already set, because the label takes the same one.
    void add(QWidget* field, const QString& caption, int stretch)
    {
        auto* label = new QLabel(caption, field->parentWidget());
        grid->addWidget(label, 0, column);
        grid->addWidget(field, 1, column);
        grid->setColumnStretch(column, stretch);
        ++column;
    }
    // The button goes into grid row 1, level with the fields and with nothing above it. Its column
    // gets no stretch, so the spare width goes to the fields.
    void addButton(QWidget* button)
    {
        grid->addWidget(button, 1, column);
        ++column;
    }
};

// Adds an empty two-row grid at the end of the given layout. Vertical spacing is kept at 1 pixel
// because the caption and field rows have to fit into the fixed height of an open phase.
FieldRow NewFieldRow(QVBoxLayout* layout)
{
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    layout->addLayout(grid);
    return FieldRow{grid};
}

QVBoxLayout* FieldsLayout(QWidget* fields)
{
    auto* layout = new QVBoxLayout(fields);
    // The left margin of 20 indents the fields under the tick box of their phase.
    layout->setContentsMargins(20, 0, 6, 0);
    layout->setSpacing(2);
    return layout;
}

}  // namespace

// --- Shared -----------------------------------------------------------------------------------------

ViewerRecordForm::ViewerRecordForm(QWidget* parent) : QDialog(parent)
{
    // Builds the frame both forms share and leaves content_ empty. A derived constructor then adds
    // its phases from top to bottom, closes with AddFolderGroup, and only after that may set ticks
    // or call LayPhasesOut.
    resize(800, 700);
    auto* layout = new QVBoxLayout(this);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox->setWidgetResizable(true);
    content_ = new QWidget(ScrollBox);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);
    // Keeps the layout from imposing size limits on content_, so the minimum height set by
    // LayPhasesOut is the one that makes the scroll box scroll.
    contentLayout_->setSizeConstraint(QLayout::SetNoConstraint);
    ScrollBox->setWidget(content_);
    layout->addWidget(ScrollBox, 1);

    RichEdit_Help = new QTextEdit(this);
    RichEdit_Help->setObjectName(QStringLiteral("RichEdit_Help"));
    RichEdit_Help->setReadOnly(true);
    RichEdit_Help->setFixedHeight(110);
    RichEdit_Help->setToolTip(QStringLiteral("Fare doppio clic per ingrandire l'Help"));
    // A text edit receives its mouse events on the viewport, so the filter goes there; installed
    // on the edit itself it would miss the double click that eventFilter looks for.
    RichEdit_Help->viewport()->installEventFilter(this);
    layout->addWidget(RichEdit_Help);

    auto* buttons = new QHBoxLayout();
    BitBtn_Chiudi = Button(this, QStringLiteral("Chiudi"), QStringLiteral("BitBtn_Chiudi"));
    BitBtn_ApriCartella = Button(this, QStringLiteral("Apri Cartella"), QStringLiteral("BitBtn_ApriCartella"));
    BitBtn_ApriCartella->setToolTip(
        QStringLiteral("Apre la cartella per l’archiviazione dei Dati relativi alla Conservazione dei Documenti"));
    buttons->addWidget(BitBtn_ApriCartella);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn_Chiudi);
    layout->addLayout(buttons);
    connect(BitBtn_Chiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_ApriCartella, &QPushButton::clicked, this, &ViewerRecordForm::ApriCartellaClick);

    // Help entries registered for both forms. Numbers whose text differs between them, such as
    // 100, 103 and 200, are added by the derived constructors instead.
    helps_.insert(101, {QStringLiteral("Numero"), QStringLiteral("Numero della fattura.")});
    helps_.insert(102, {QStringLiteral("Data"), QStringLiteral("Data della fattura.")});
    helps_.insert(201, {QStringLiteral("Firmato in data"), QStringLiteral("Data in cui è stata apposta la firma al file.")});
    helps_.insert(500, {QStringLiteral("Fase 5 - Validazione temporale dei documenti"),
                        QStringLiteral("Sezione in cui archiviare il file a cui è stata apposta la marca temporale.")});
    helps_.insert(501, {QStringLiteral("Validato in data"), QStringLiteral("Data in cui è stata apposta la marca temporale")});
    helps_.insert(502, {QStringLiteral("File contenente la validazione temporale"),
                        QStringLiteral("File a cui è stata apposta la marca temporale.")});
    helps_.insert(503, {QStringLiteral("Cartella attiva per l'archiviazione dei Dati relativi alla Conservazione dei "
                                       "Documenti"),
                        QStringLiteral("Campo che visualizza il percorso e la cartella per l'archiviazione dei dati "
                                       "relativi alla conservazione dei documenti.")});
    for (int number : {214, 513})
        helps_.insert(number, {kShowFileTitle, kShowFileText});
}

// Adds one foldable phase below the earlier ones and returns its stored entry, so that the caller
// can fill phase.fields. Callers use the reference only inside their own block, before the next
// AddPhase; keep it that way, since adding an entry may move the stored ones.
ViewerRecordForm::Phase& ViewerRecordForm::AddPhase(const QString& caption, int helpNumber, int openHeight)
{
    Phase phase;
    phase.openHeight = openHeight;
    phase.panel = new QFrame(content_);
    phase.panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(phase.panel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    phase.box = new QCheckBox(caption, phase.panel);
    phase.box->setFixedHeight(20);
    layout->addWidget(phase.box);
    phase.fields = new QWidget(phase.panel);
    layout->addWidget(phase.fields, 1);
    contentLayout_->addWidget(phase.panel);
    // Panel and tick box share the number, so the phase's general help also appears over the empty
    // parts of the panel. Fields with a number of their own replace it when the mouse enters them.
    SetHelp(phase.panel, helpNumber);
    SetHelp(phase.box, helpNumber);
    // Captures only the form, not the phase, so the connection doesn't depend on where the entry
    // is stored. Clicking a tick folds or unfolds the panel; nothing here writes it back to the
    // record.
    connect(phase.box, &QCheckBox::toggled, this, [this] { LayPhasesOut(); });
    phases_.push_back(phase);
    return phases_.back();
}

// Adds the box with the working folder's path and, below it, the stretch that pushes everything to
// the top. It has to come after the last AddPhase, because a phase added later would land beneath
// the stretch.
void ViewerRecordForm::AddFolderGroup()
{
    auto* group = new QGroupBox(
        QStringLiteral("Cartella attiva per l'archiviazione dei Dati relativi alla Conservazione dei Documenti"),
        content_);
    // LayPhasesOut reads this height back through maximumHeight, which a fixed height also sets.
    // Without a fixed height that value would be Qt's huge default maximum and would ruin the sum.
    group->setFixedHeight(60);
    auto* layout = new QHBoxLayout(group);
    Ed_Cartella = ReadOnlyEdit(group, QStringLiteral("Ed_Cartella"));
    layout->addWidget(Ed_Cartella);
    contentLayout_->addWidget(group);
    contentLayout_->addStretch(1);
    SetHelp(group, 503);
    SetHelp(Ed_Cartella, 503);
    folderGroup_ = group;
}

// Links a widget to a help entry. The hover attribute makes Qt send hover events to the widget,
// and the filter lets the form see them before the widget does.
void ViewerRecordForm::SetHelp(QWidget* widget, int number)
{
    widget->setProperty(kHelpNumber, number);
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

// Runs for the events of the help pane's viewport and of the widgets passed to SetHelp. It reads
// RichEdit_Help on each call, so the help pane must be created before any filter is installed.
bool ViewerRecordForm::eventFilter(QObject* watched, QEvent* event)
{
    // Works only when a form has set a positive doubleClickHelp_, as the purchase form does with
    // 100. The event is then consumed, so the text edit does not also select the word under the
    // mouse.
    if (watched == RichEdit_Help->viewport() && event->type() == QEvent::MouseButtonDblClick && doubleClickHelp_ > 0) {
        ShowHelp(doubleClickHelp_);
        return true;
    }
    // One entry of the mouse can bring both events; ShowHelp ignores the second because the number
    // is already shown. The event is passed on afterwards, so the widget still reacts to the mouse
    // as usual.
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
        const QVariant number = watched->property(kHelpNumber);
        if (number.isValid())
            ShowHelp(number.toInt());
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the help pane with title, blank line and text. A number already on display is skipped,
// which spares the reader a jump back to the top; an unknown number leaves the current text in
// place.
void ViewerRecordForm::ShowHelp(int number)
{
    if (number == shownHelp_ || !helps_.contains(number))
        return;
    shownHelp_ = number;
    // The contains test above matters here: indexing a missing number in a non-const map would add
    // an empty entry.
    const HelpEntry& entry = helps_[number];
    QStringList lines{entry.title, QString(), entry.text};
    // The notification phase, its file field and its table get the list of kinds as well. Only the
    // issued form registers these numbers.
    if (number == 400 || number == 404 || number == 421)
        lines << NotificationKindsHelp();
    RichEdit_Help->setPlainText(lines.join(u'\n'));
}

// Gives each phase its height from its tick, hides the fields of folded ones and sizes the
// scrolled content to match. It runs on each tick change, so a load can call it several times; the
// open methods call it once more because a tick that keeps its value sends no signal.
void ViewerRecordForm::LayPhasesOut()
{
    const double factor = PhaseHeightFactor();
    int total = 0;
    for (Phase& phase : phases_) {
        const bool open = phase.box->isChecked();
        // Rounded before the cast, so a product that falls a hair short of a whole number doesn't
        // lose a pixel: 90 at a factor of 1.2 gives 108, and a folded phase gives 36.
        const int height = static_cast<int>(std::lround((open ? phase.openHeight : kClosedHeight) * factor));
        phase.fields->setVisible(open);
        phase.panel->setFixedHeight(height);
        total += height;
    }
    // The folder group keeps its own fixed height; the factor is not applied to it.
    if (folderGroup_)
        total += folderGroup_->maximumHeight();
    // With a factor of 1.0 and two of the issued form's ordinary phases open, the sum is 90 + 90 +
    // 30 + 30 + 30 = 270, plus 60 for the folder group and 30 spare: 360 pixels. If the scroll box
    // is lower than that, it shows a scroll bar.
    content_->setMinimumHeight(total + 30);
    // Set on each layout, so the field follows a changed working folder. There is no test for a
    // missing field, which is why AddFolderGroup has to run first.
    Ed_Cartella->setText(ViewerWorkingFolder);
}

void ViewerRecordForm::ApriCartellaClick()
{
    ViewerOpenWorkingFolder();
}

// --- Issued invoices --------------------------------------------------------------------------------

TFormConXml::TFormConXml(QWidget* parent) : ViewerRecordForm(parent)
{
    // Sets up help texts, then the five phases in screen order, then the folder group, and
    // connects the buttons before the first load. Phase blocks have their own scope, so names like
    // row and layout can be reused.
    setObjectName(QStringLiteral("TFormConXml"));
    setWindowTitle(QStringLiteral("Dati relativi all’emissione e conservazione del documento"));

    helps_.insert(100, {QStringLiteral("Fase 1 - Emissione del documento digitale"),
                        QStringLiteral("Sezione in cui sono visualizzati i dati del file XML generato dal programma "
                                       "(numero, data e nome del file).")});
    helps_.insert(103, {QStringLiteral("File prima della firma digitale"),
                        QStringLiteral("File di tipo XML creato dal programma.")});
    for (int number : {112, 413})
        helps_.insert(number, {kShowFileTitle, kShowFileText});
    helps_.insert(200, {QStringLiteral("Fase 2 - Firma digitale del documento"),
                        QStringLiteral("Sezione in cui caricare il file firmato tramite un certificato di firma "
                                       "qualificata dal soggetto che emette la fattura . In base al formato di firma "
                                       "adottato, l’estensione del file assume il valore \".xml.p7m\" (per la firma "
                                       "CAdES-BES) oppure \".xml\" (per la firma XAdES-BES).")});
    helps_.insert(202, {QStringLiteral("File dopo la firma digitale"), kSignedFileText});
    helps_.insert(300, {QStringLiteral("Fase 3 - Trasmissione del documento al SdI (Sistema di Interscambio)"),
                        QStringLiteral("Sezione in cui caricare il canale di trasmissione utilizzato per l'invio del "
                                       "file al SdI e la data di trasmisssione. ")
                            + kChannelsText});
    helps_.insert(301, {QStringLiteral("Trasmesso in data"), QStringLiteral("Data in cui è stato trasmesso il file.")});
    helps_.insert(302, {QStringLiteral("Canale di trasmissione utlizzato per l'invio del file"),
                        QStringLiteral("Indica il canale utilizzato per l'invio del file al SdI. ") + kChannelsText});
    helps_.insert(400, {QStringLiteral("Fase 4 - Registrazione delle Notifiche ricevute"),
                        QStringLiteral("Sezione in cui archiviare i messaggi di notifica inviati dal SdI.")});
    // Entries 401 to 405 follow the column order of the notification table, because
    // ViewerSelectNotificationRow computes the number as 401 plus the column. Reordering the
    // columns means renumbering these.
    helps_.insert(401, {QStringLiteral("Numero della riga attiva della tabella"),
                        QStringLiteral("Visualizza il numero della riga attiva della tabella.")});
    helps_.insert(402, {QStringLiteral("Data Notifica"), QStringLiteral("Data del file di notifica.")});
    helps_.insert(403, {QStringLiteral("Notifica di ...."), QStringLiteral("Tipo di notifica.")});
    helps_.insert(404, {QStringLiteral("File Notifica"),
                        QStringLiteral("File contenente il messaggio di notifica inviato dal SdI.")});
    helps_.insert(405, {QStringLiteral("Annotazioni"), QStringLiteral("Eventuali annotazioni al file.")});
    helps_.insert(421, {QStringLiteral("Tabella con i dati relativi alle notifiche"),
                        QStringLiteral("Tabella in cui archiviare i messaggi di notifica inviati dal SdI. ")});

    // Phase 1.
    {
        Phase& phase = AddPhase(QStringLiteral("Fase 1 - Emissione del documento digitale"), 100, kOpenHeight);
        CheckBox_Fs1 = phase.box;
        CheckBox_Fs1->setObjectName(QStringLiteral("CheckBox_Fs1"));
        QVBoxLayout* layout = FieldsLayout(phase.fields);
        FieldRow row = NewFieldRow(layout);
        Ed_Fs1_NumDoc = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs1_NumDoc"));
        Ed_Fs1_DatDoc = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs1_DatDoc"));
        Ed_Fs1_FileXml = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs1_FileXml"));
        BitBtn_Fs1_Vis = Button(phase.fields, QStringLiteral("Visualizza"), QStringLiteral("BitBtn_Fs1_Vis"));
        row.add(Ed_Fs1_NumDoc, QStringLiteral("Numero"), 1);
        row.add(Ed_Fs1_DatDoc, QStringLiteral("Data"), 1);
        row.add(Ed_Fs1_FileXml, QStringLiteral("File prima della firma digitale"), 4);
        row.addButton(BitBtn_Fs1_Vis);
        SetHelp(Ed_Fs1_NumDoc, 101);
        SetHelp(Ed_Fs1_DatDoc, 102);
        SetHelp(Ed_Fs1_FileXml, 103);
        SetHelp(BitBtn_Fs1_Vis, 112);
    }
    // Phase 2.
    {
        Phase& phase = AddPhase(QStringLiteral("Fase 2 - Firma digitale del documento"), 200, kOpenHeight);
        CheckBox_Fs2 = phase.box;
        CheckBox_Fs2->setObjectName(QStringLiteral("CheckBox_Fs2"));
        QVBoxLayout* layout = FieldsLayout(phase.fields);
        FieldRow row = NewFieldRow(layout);
        Ed_Fs2_DataFirm = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs2_DataFirm"));
        Ed_Fs2_FileFirm = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs2_FileFirm"));
        BitBtn_Fs2_Vis = Button(phase.fields, QStringLiteral("Visualizza"), QStringLiteral("BitBtn_Fs2_Vis"));
        BitBtn_Fs2_Esporta = Button(phase.fields, QStringLiteral("Esporta"), QStringLiteral("BitBtn_Fs2_Esporta"));
        row.add(Ed_Fs2_DataFirm, QStringLiteral("Firmato in data"), 1);
        row.add(Ed_Fs2_FileFirm, QStringLiteral("File dopo la firma digitale"), 5);
        row.addButton(BitBtn_Fs2_Vis);
        row.addButton(BitBtn_Fs2_Esporta);
        SetHelp(Ed_Fs2_DataFirm, 201);
        SetHelp(Ed_Fs2_FileFirm, 202);
        SetHelp(BitBtn_Fs2_Vis, 214);
    }
    // Phase 3.
    {
        Phase& phase = AddPhase(QStringLiteral("Fase 3 - Trasmissione del documento al SdI (Sistema di Interscambio)"),
                                300, kOpenHeight);
        CheckBox_Fs3 = phase.box;
        CheckBox_Fs3->setObjectName(QStringLiteral("CheckBox_Fs3"));
        QVBoxLayout* layout = FieldsLayout(phase.fields);
        FieldRow row = NewFieldRow(layout);
        Ed_Fs3_DataTras = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs3_DataTras"));
        Cb_Fs3_CanTra2 = ReadOnlyEdit(phase.fields, QStringLiteral("Cb_Fs3_CanTra2"));
        row.add(Ed_Fs3_DataTras, QStringLiteral("Trasmesso in data"), 1);
        row.add(Cb_Fs3_CanTra2, QStringLiteral("Canale di trasmissione utlizzato per l'invio del file"), 3);
        SetHelp(Ed_Fs3_DataTras, 301);
        SetHelp(Cb_Fs3_CanTra2, 302);
    }
    // Phase 4: the notification table, the selected row's fields below it.
    {
        Phase& phase = AddPhase(QStringLiteral("Fase 4 - Registrazione delle Notifiche ricevute"), 400,
                                kNotificationsOpenHeight);
        CheckBox_Fs4 = phase.box;
        CheckBox_Fs4->setObjectName(QStringLiteral("CheckBox_Fs4"));
        QVBoxLayout* layout = FieldsLayout(phase.fields);
        // The six rows are only a starting size; loading a record sets the count to fit. The five
        // columns match the five texts copied from each notification.
        StringGrid_Fs4 = new QTableWidget(6, 5, phase.fields);
        StringGrid_Fs4->setObjectName(QStringLiteral("StringGrid_Fs4"));
        // Both headers are hidden, so the captions sit in row 0 as ordinary cells. Notifications
        // therefore start at row 1, an offset that loading and selecting both rely on.
        StringGrid_Fs4->horizontalHeader()->hide();
        StringGrid_Fs4->verticalHeader()->hide();
        StringGrid_Fs4->verticalHeader()->setDefaultSectionSize(20);
        StringGrid_Fs4->setEditTriggers(QAbstractItemView::NoEditTriggers);
        StringGrid_Fs4->setSelectionBehavior(QAbstractItemView::SelectRows);
        StringGrid_Fs4->setSelectionMode(QAbstractItemView::SingleSelection);
        // At 20 pixels a row there is room for about five rows, the captions included; further
        // notifications are reached by scrolling.
        StringGrid_Fs4->setFixedHeight(104);
        const QStringList headers{QStringLiteral("N."), QStringLiteral("Data"), QStringLiteral("Esito"),
                                  QStringLiteral("File"), QStringLiteral("Annotazioni")};
        for (int c = 0; c < 5; ++c)
            SetGridCellText(StringGrid_Fs4, 0, c, headers[c]);
        const int widths[] = {40, 90, 60, 300, 240};
        for (int c = 0; c < 5; ++c)
            StringGrid_Fs4->setColumnWidth(c, widths[c]);
        layout->addWidget(StringGrid_Fs4);
        FieldRow row = NewFieldRow(layout);
        Ed_Fs4_Num = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs4_Num"));
        Ed_Fs4_Data = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs4_Data"));
        Cb_Fs4_EsitoNot2 = ReadOnlyEdit(phase.fields, QStringLiteral("Cb_Fs4_EsitoNot2"));
        Ed_Fs4_File = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs4_File"));
        Ed_Fs4_Annot = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs4_Annot"));
        BitBtn_Fs4_Vis = Button(phase.fields, QStringLiteral("Visualizza"), QStringLiteral("BitBtn_Fs4_Vis"));
        row.add(Ed_Fs4_Num, QStringLiteral("N."), 1);
        row.add(Ed_Fs4_Data, QStringLiteral("Data Notifica"), 2);
        row.add(Cb_Fs4_EsitoNot2, QStringLiteral("Notifica di ...."), 4);
        row.add(Ed_Fs4_File, QStringLiteral("File Notifica"), 4);
        row.add(Ed_Fs4_Annot, QStringLiteral("Annotazioni"), 3);
        row.addButton(BitBtn_Fs4_Vis);
        SetHelp(StringGrid_Fs4, 421);
        SetHelp(Ed_Fs4_Num, 401);
        SetHelp(Ed_Fs4_Data, 402);
        SetHelp(Cb_Fs4_EsitoNot2, 403);
        SetHelp(Ed_Fs4_File, 404);
        SetHelp(Ed_Fs4_Annot, 405);
        SetHelp(BitBtn_Fs4_Vis, 413);
        // The clicked column is passed along so that the help pane can explain that column. A
        // click on the caption row arrives here too and is turned away by the method's range
        // check.
        connect(StringGrid_Fs4, &QTableWidget::cellClicked, this,
                [this](int r, int c) { ViewerSelectNotificationRow(r, c); });
    }
    // Phase 5.
    {
        Phase& phase = AddPhase(QStringLiteral("Fase 5 - Validazione temporale dei documenti"), 500, kOpenHeight);
        CheckBox_Fs5 = phase.box;
        CheckBox_Fs5->setObjectName(QStringLiteral("CheckBox_Fs5"));
        QVBoxLayout* layout = FieldsLayout(phase.fields);
        FieldRow row = NewFieldRow(layout);
        Ed_Fs5_DataVal = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs5_DataVal"));
        Ed_Fs5_FileVal = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs5_FileVal"));
        BitBtn_Fs5_Vis = Button(phase.fields, QStringLiteral("Visualizza"), QStringLiteral("BitBtn_Fs5_Vis"));
        row.add(Ed_Fs5_DataVal, QStringLiteral("Validato in data"), 1);
        row.add(Ed_Fs5_FileVal, QStringLiteral("File contenente la validazione temporale"), 5);
        row.addButton(BitBtn_Fs5_Vis);
        SetHelp(Ed_Fs5_DataVal, 501);
        SetHelp(Ed_Fs5_FileVal, 502);
        SetHelp(BitBtn_Fs5_Vis, 513);
    }
    // Must stay ahead of the load below: a record that sets a tick sends toggled, and the layout
    // this starts writes to Ed_Cartella.
    AddFolderGroup();

    connect(BitBtn_Fs1_Vis, &QPushButton::clicked, this, &TFormConXml::Fs1VisualizzaClick);
    connect(BitBtn_Fs2_Vis, &QPushButton::clicked, this, &TFormConXml::Fs2VisualizzaClick);
    connect(BitBtn_Fs2_Esporta, &QPushButton::clicked, this, &TFormConXml::Fs2EsportaClick);
    connect(BitBtn_Fs4_Vis, &QPushButton::clicked, this, &TFormConXml::Fs4VisualizzaClick);
    connect(BitBtn_Fs5_Vis, &QPushButton::clicked, this, &TFormConXml::Fs5VisualizzaClick);
    // Fills the form through the same code as a real record, with a blank file name. The layout
    // call after it is still needed, because ticks that stay unset trigger none.
    ViewerLoadIssuedRecord(QString());
    LayPhasesOut();
}

// Shows one issued invoice and returns when the dialog closes. Number and party only go into the
// caption of phase 1: 12 and Alfa give "... digitale N.12 di Alfa". The rest comes from the file.
// The row can be selected only after the load, which fills the table.
void TFormConXml::ViewerOpenIssuedRecord(const QString& number, const QString& party, const QString& fileName)
{
    CheckBox_Fs1->setText(QStringLiteral("Fase 1 - Emissione del documento digitale N.") + number
                          + QStringLiteral(" di ") + party);
    ViewerLoadIssuedRecord(fileName);
    LayPhasesOut();
    // Shows the first notification in the fields below the table. Without notifications the table
    // has just its caption row, so row 1 is out of range and the call does nothing.
    ViewerSelectNotificationRow(1);
    ShowFormModal(*this);
}

void TFormConXml::ViewerLoadIssuedRecord(const QString& fileName)
{
    // The viewer:: prefix is needed: this method has the same name as the namespace function and
    // would hide it. A blank name is passed on as two empty strings, so it is never joined to the
    // folder path.
    Record = IsBlank(fileName) ? viewer::ViewerLoadIssuedRecord(QString(), QString())
                               : viewer::ViewerLoadIssuedRecord(JoinViewerFolderPath(fileName), fileName);
    const IssuedEInvoiceRecord& r = Record;
    // Changing a tick runs LayPhasesOut at once, while later fields are still to be filled. That
    // does no harm, since the layout looks only at ticks and heights and refreshes the folder
    // path.
    CheckBox_Fs1->setChecked(r.EmissionDone);
    Ed_Fs1_NumDoc->setText(r.Number);
    Ed_Fs1_DatDoc->setText(r.Date);
    Ed_Fs1_FileXml->setText(r.XmlFileName);
    CheckBox_Fs2->setChecked(r.SignatureDone);
    Ed_Fs2_FileFirm->setText(r.SignedFileName);
    Ed_Fs2_DataFirm->setText(r.SignatureDate);
    CheckBox_Fs3->setChecked(r.TransmissionDone);
    Ed_Fs3_DataTras->setText(r.TransmissionDate);
    Cb_Fs3_CanTra2->setText(ViewerChannelName(r.Channel));
    CheckBox_Fs4->setChecked(r.NotificationsDone);
    CheckBox_Fs5->setChecked(r.PreservationDone);
    Ed_Fs5_FileVal->setText(r.TimeStampFileName);
    Ed_Fs5_DataVal->setText(r.TimeStampDate);
    // One row more than there are notifications, for the captions: three notifications give four
    // rows, filled from 1 to 3. Rows left over from a longer record are dropped, while row 0 stays
    // as the constructor wrote it.
    StringGrid_Fs4->setRowCount(static_cast<int>(r.Notifications.size()) + 1);
    for (int i = 0; i < static_cast<int>(r.Notifications.size()); ++i)
        for (int c = 0; c < 5; ++c)
            SetGridCellText(StringGrid_Fs4, i + 1, c, r.Notifications[static_cast<std::size_t>(i)][c]);
}

// Copies one table row into the fields below the table and remembers its kind for
// Fs4VisualizzaClick. Called for a click and, with row 1, when a record is opened.
void TFormConXml::ViewerSelectNotificationRow(int row, int column)
{
    // Row 0 holds the captions and is no notification. The upper check covers an empty table,
    // whose row count is 1.
    if (row <= 0 || row >= StringGrid_Fs4->rowCount())
        return;
    Ed_Fs4_Num->setText(GridCellText(StringGrid_Fs4, row, 0));
    Ed_Fs4_Data->setText(GridCellText(StringGrid_Fs4, row, 1));
    const QString kind = GridCellText(StringGrid_Fs4, row, 2).trimmed();
    // An empty cell means kind 0 and skips the parser, so it causes no warning. Other values are
    // forced into 0 to 11: a parsed 14 becomes 11, a parsed -2 becomes 0.
    NotificationKind = std::clamp(kind.isEmpty() ? 0 : ParseIntegerOrWarn(kind), 0, 11);
    Cb_Fs4_EsitoNot2->setText(SdiNotificationKindText(NotificationKind));
    Ed_Fs4_File->setText(GridCellText(StringGrid_Fs4, row, 3));
    Ed_Fs4_Annot->setText(GridCellText(StringGrid_Fs4, row, 4));
    // Marks the row when the call comes from code rather than a click. Setting the current cell
    // sends no cellClicked, so the method is not entered again.
    StringGrid_Fs4->setCurrentCell(row, std::clamp(column, 0, 4));
    // Column 2 gives 403, the help for the kind of notification. The clamp keeps the number within
    // 401 to 405 for whatever column is passed.
    ShowHelp(401 + std::clamp(column, 0, 4));
}

void TFormConXml::Fs1VisualizzaClick()
{
    const QString name = Ed_Fs1_FileXml->text().trimmed();
    // A name that fails the folder check is reported as not found and nothing is opened. An empty
    // name is let past this message and goes on to the display call.
    if (!ViewerNameStaysInFolder(name) && !name.isEmpty()) {
        ShowError(QStringLiteral("File Xml non trovato (") + name + u')');
        return;
    }
    ViewerShowXmlWithStylesheet(JoinViewerFolderPath(name));
}

void TFormConXml::Fs2VisualizzaClick()
{
    ViewerShowInvoiceFile(Ed_Fs2_FileFirm->text().trimmed());
}

void TFormConXml::Fs2EsportaClick()
{
    ViewerExportSignedFile(Ed_Fs2_FileFirm->text());
}

void TFormConXml::Fs4VisualizzaClick()
{
    // The kind belongs to the row last selected, as does the file name, so the two match as long
    // as both are set only by ViewerSelectNotificationRow.
    ViewerShowNotification(Ed_Fs4_File->text().trimmed(), NotificationKind);
}

void TFormConXml::Fs5VisualizzaClick()
{
    ViewerOpenFile(Ed_Fs5_FileVal->text().trimmed());
}

// --- Purchase invoices ------------------------------------------------------------------------------

TFormAcqXml::TFormAcqXml(QWidget* parent) : ViewerRecordForm(parent)
{
    // Same building order as the issued form, with three phases. No record is loaded here, so the
    // closing LayPhasesOut shows the phases folded until a purchase is opened.
    setObjectName(QStringLiteral("TFormAcqXml"));
    setWindowTitle(QStringLiteral("Dati relativi all’emissione e archiviazione del documento"));
    resize(800, 560);

    helps_.insert(100, {QStringLiteral("Fase 1 - Registrazione documento di Acquisto Elettronico"),
                        QStringLiteral("Sezione in cui sono visualizzati i dati relativi al documento di acquisto.")});
    // This number stands for the file before signing in the issued form and for the supplier here.
    // That works because each form object has its own help table.
    helps_.insert(103, {QStringLiteral("Fornitore"), QStringLiteral("Ragione sociale del fornitore.")});
    helps_.insert(104, {QStringLiteral("Protocollo"),
                        QStringLiteral("Numero di protocollo interno con cui è stata registrata la fattura.")});
    helps_.insert(200, {QStringLiteral("Fase 2 - Firma digitale del documento"),
                        QStringLiteral("Sezione in cui è stato caricato il file relativo al documento di acquisto "
                                       "firmato digitalmente.")});

    {
        Phase& phase =
            AddPhase(QStringLiteral("Fase 1 - Registrazione documento di Acquisto Elettronico"), 100, kOpenHeight);
        CheckBox_Fs1 = phase.box;
        CheckBox_Fs1->setObjectName(QStringLiteral("CheckBox_Fs1"));
        QVBoxLayout* layout = FieldsLayout(phase.fields);
        FieldRow row = NewFieldRow(layout);
        Ed_Fs1_Protocollo = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs1_Protocollo"));
        Ed_Fs1_NumDoc = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs1_NumDoc"));
        Ed_Fs1_DatDoc = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs1_DatDoc"));
        // The date column has stretch 0 as well, so the spare width goes to the other three
        // fields. PhaseHeightFactor measures this same field, so changing the width here can
        // affect the panel heights.
        Ed_Fs1_DatDoc->setFixedWidth(100);
        Ed_Fs1_Fornitore = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs1_Fornitore"));
        row.add(Ed_Fs1_Protocollo, QStringLiteral("Protocollo"), 1);
        row.add(Ed_Fs1_NumDoc, QStringLiteral("Numero doc."), 1);
        row.add(Ed_Fs1_DatDoc, QStringLiteral("Data"), 0);
        row.add(Ed_Fs1_Fornitore, QStringLiteral("Fornitore"), 4);
        SetHelp(Ed_Fs1_Protocollo, 104);
        SetHelp(Ed_Fs1_NumDoc, 101);
        SetHelp(Ed_Fs1_DatDoc, 102);
        SetHelp(Ed_Fs1_Fornitore, 103);
    }
    {
        Phase& phase =
            AddPhase(QStringLiteral("Fase 2 - Acquisizione del documento Elettronico Firmato"), 200, kOpenHeight);
        CheckBox_Fs2 = phase.box;
        CheckBox_Fs2->setObjectName(QStringLiteral("CheckBox_Fs2"));
        QVBoxLayout* layout = FieldsLayout(phase.fields);
        FieldRow row = NewFieldRow(layout);
        Ed_Fs2_FileFirm = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs2_FileFirm"));
        BitBtn_Fs2_Vis = Button(phase.fields, QStringLiteral("Visualizza"), QStringLiteral("BitBtn_Fs2_Vis"));
        BitBtn_Fs2_Vis->setToolTip(QStringLiteral("Visualizza il contenuto del file con il visualizzatore di default"));
        BitBtn_Fs2_Esporta = Button(phase.fields, QStringLiteral("Esporta"), QStringLiteral("BitBtn_Fs2_Esporta"));
        row.add(Ed_Fs2_FileFirm, QStringLiteral("File documento di acquisto firmato digitalmente"), 1);
        row.addButton(BitBtn_Fs2_Vis);
        row.addButton(BitBtn_Fs2_Esporta);
        // The file field uses the phase's own number, so its help is the general text of phase 2;
        // this form has no entry 202.
        SetHelp(Ed_Fs2_FileFirm, 200);
        SetHelp(BitBtn_Fs2_Vis, 214);
        // Hidden and in no layout: it takes no room on screen and just holds the record's IsXml
        // flag, set on loading and reset by ClearFields.
        CheckBox_FileXml = new QCheckBox(QStringLiteral("file XML"), phase.fields);
        CheckBox_FileXml->setObjectName(QStringLiteral("CheckBox_FileXml"));
        CheckBox_FileXml->hide();
    }
    {
        // Uses help numbers 500 to 502 and 513 from the base class, as phase 5 of the issued form
        // does, so a change to those texts shows in both forms.
        Phase& phase = AddPhase(QStringLiteral("Fase 3 - Validazione temporale dei documenti"), 500, kOpenHeight);
        CheckBox_Fs3 = phase.box;
        CheckBox_Fs3->setObjectName(QStringLiteral("CheckBox_Fs3"));
        QVBoxLayout* layout = FieldsLayout(phase.fields);
        FieldRow row = NewFieldRow(layout);
        Ed_Fs3_DataVal = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs3_DataVal"));
        Ed_Fs3_FileVal = ReadOnlyEdit(phase.fields, QStringLiteral("Ed_Fs3_FileVal"));
        BitBtn_Fs3_Vis = Button(phase.fields, QStringLiteral("Visualizza"), QStringLiteral("BitBtn_Fs3_Vis"));
        row.add(Ed_Fs3_DataVal, QStringLiteral("Validato in data"), 1);
        row.add(Ed_Fs3_FileVal, QStringLiteral("File contenente la validazione temporale"), 5);
        row.addButton(BitBtn_Fs3_Vis);
        SetHelp(Ed_Fs3_DataVal, 501);
        SetHelp(Ed_Fs3_FileVal, 502);
        SetHelp(BitBtn_Fs3_Vis, 513);
    }
    AddFolderGroup();
    // A double click in the help pane brings back the text of phase 1.
    doubleClickHelp_ = 100;

    connect(BitBtn_Fs2_Vis, &QPushButton::clicked, this, &TFormAcqXml::Fs2VisualizzaClick);
    connect(BitBtn_Fs2_Esporta, &QPushButton::clicked, this, &TFormAcqXml::Fs2EsportaClick);
    connect(BitBtn_Fs3_Vis, &QPushButton::clicked, this, &TFormAcqXml::Fs3VisualizzaClick);
    LayPhasesOut();
}

// Uses the width of the date field as the measure of scale. Above 110 pixels the panels grow by a
// fifth, an open one from 90 to 108 and a folded one from 30 to 36.
double TFormAcqXml::PhaseHeightFactor() const
{
    return Ed_Fs1_DatDoc->width() > 110 ? 1.2 : 1.0;
}

// Resets the ticks and fields that ViewerLoadPurchaseRecord fills, so nothing of an earlier
// purchase remains. A field added to one method belongs in the other too. Unticking a phase folds
// it at once through LayPhasesOut, so the folder group must already exist.
void TFormAcqXml::ClearFields()
{
    for (QCheckBox* box : {CheckBox_Fs1, CheckBox_Fs2, CheckBox_Fs3, CheckBox_FileXml})
        box->setChecked(false);
    for (QLineEdit* edit : {Ed_Fs1_Protocollo, Ed_Fs1_NumDoc, Ed_Fs1_DatDoc, Ed_Fs1_Fornitore, Ed_Fs2_FileFirm,
                            Ed_Fs3_DataVal, Ed_Fs3_FileVal})
        edit->clear();
}

// Loads the purchase while the dialog is not yet running, lays it out and returns when the user
// closes it. The same form object can be opened again for another file.
void TFormAcqXml::ViewerOpenPurchaseRecord(const QString& fileName)
{
    ClearFields();
    ViewerLoadPurchaseRecord(fileName);
    LayPhasesOut();
    ShowFormModal(*this);
}

void TFormAcqXml::ViewerLoadPurchaseRecord(const QString& fileName)
{
    ClearFields();
    // As in the issued form, the prefix picks the namespace function over this method of the same
    // name. The record is a local copy: after the fields are filled, the buttons work from the
    // field texts alone.
    const ReceivedEInvoiceRecord r = viewer::ViewerLoadPurchaseRecord(JoinViewerFolderPath(fileName));
    CheckBox_Fs1->setChecked(r.RegistrationDone);
    Ed_Fs1_Protocollo->setText(r.Protocol);
    Ed_Fs1_NumDoc->setText(r.Number);
    Ed_Fs1_DatDoc->setText(r.Date);
    Ed_Fs1_Fornitore->setText(r.Supplier);
    CheckBox_Fs2->setChecked(r.AcquisitionDone);
    Ed_Fs2_FileFirm->setText(r.DocumentFileName);
    CheckBox_Fs3->setChecked(r.PreservationDone);
    Ed_Fs3_FileVal->setText(r.TimeStampFileName);
    Ed_Fs3_DataVal->setText(r.TimeStampDate);
    CheckBox_FileXml->setChecked(r.IsXml);
}

void TFormAcqXml::Fs2VisualizzaClick()
{
    // The received file, signed or not: shown as an invoice.
    ViewerShowInvoiceFile(Ed_Fs2_FileFirm->text().trimmed());
}

void TFormAcqXml::Fs2EsportaClick()
{
    ViewerExportSignedFile(Ed_Fs2_FileFirm->text());
}

void TFormAcqXml::Fs3VisualizzaClick()
{
    // The name is read from the field at the time of the click and trimmed, so spaces around the
    // stored name don't become part of the file name.
    ViewerOpenFile(Ed_Fs3_FileVal->text().trimmed());
}

}  // namespace zel::viewer
