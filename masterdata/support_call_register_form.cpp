/*
 * Shows one customer's register in a modal dialog, lets the user append a call or correct the
 * rows, and hands the resulting totals back to the caller. PrepareRegister must run before the
 * dialog is shown: it reads the register into the grid, presets the insertion panel and picks the
 * page from the opening mode. From then on the grid is the working copy, and totals are computed
 * from it through GridLines. Inserting goes through AppendSupportCallToFile and refills the grid;
 * saving writes the grid itself. Both end in Confirm, which leaves the totals in the shared
 * SupportCallTotals before the dialog closes.
 */
#include "masterdata/support_call_register_form.h"

#include "archive/table_window.h"
#include "core/clock.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/window_positions.h"
#include "masterdata/support_call_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

namespace {

constexpr int kGridColumns = 10;  // "N." and the nine fields
const char kPlacementName[] = "FormHotLine";

// A QPushButton inside a QDialog is auto-default unless told otherwise, so Enter in a line edit
// would press one of them. Turning that off here keeps Enter from inserting or saving a call by
// accident.
QPushButton* NewButton(const QString& caption, QWidget* parent, const QString& hint = QString())
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QPushButton* SmallButton(const QString& caption, QWidget* parent, const QString& hint)
{
    QPushButton* button = NewButton(caption, parent, hint);
    button->setFixedWidth(28);
    return button;
}

// Clicking one of these appends its caption to the note word for word, so a changed caption
// changes what the register stores. The text holds typographic apostrophes and has to be converted
// with fromUtf8, not fromLatin1.
const char* const kTopicButtons[] = {"Sull’Anagrafica",   "Sulle Vendite",  "Sugli Acquisti",
                                     "Sugli E/C",         "Sul Magazzino",  "Sulla Prima Nota C.",
                                     "Sulle Scadenze",    "Sull’Analisi dei Dati", "Sugli Archivi",
                                     "- Parametri",       "Sulla Produzione"};

// Both arrays are indexed by the table button number and must stay in step with each other, with
// TableButtons and with the edits array in TableClick.
const char* const kTableNames[4] = {"NomeInHL", "ConsulenteInHL", "ProgrammaInHL", "NoteInHL"};
const char* const kTableTitles[4] = {"Nome", "Consulente", "Programma", "Note"};

}  // namespace

// Maps a position in the radio group to the type stored in the file. The two differ after the gap
// at 7: position 6 is type 6, but position 7 is type 8 and position 8 is type 9. Convert through
// SelectType and SelectedType rather than using the item index as a type.
const std::vector<int>& SupportCallTypeItems()
{
    static const std::vector<int> types{0, 1, 2, 3, 4, 5, 6, 8, 9};
    return types;
}

// One caption for each entry of SupportCallTypeItems, in the same order. The digit in the caption
// is only text; the stored type comes from the position.
QStringList SupportCallTypeCaptions()
{
    return {QStringLiteral("0-Precedente 2011"), QStringLiteral("1-Pacc. Acquistato "),
            QStringLiteral("2-Pacc. Gratis  "), QStringLiteral("3-Ass. Scaduta   "),
            QStringLiteral("4-Abbuono   "),     QStringLiteral("5-Info    "),
            QStringLiteral("6-Assistenza"),     QStringLiteral("8-Mail"),
            QStringLiteral("9-Teleassistenza")};
}

QStringList SupportCallTopics()
{
    QStringList topics{
        "- Agenti", "- Aggiornamento Pgm", "- Arrotondamenti", "- Articolo", "- Cancella", "- Carica", "- Cliente",
        "- Cloud (es Dropbox)", "- Collegamento Remoto <<<", "- Commerciale Info ", "- Computo Metrico",
        "- Configurazione", "- Conservazione #", "- Contabilità - Commercialista", "- DdT", "- Distinta base",
        "- Elenco Prezzi", "- Errore <<<", "- Esportazione Dati ->", "- Etichette", "- Fattura PA #", "- Fatture",
        "- Filconad ", "- Fornitore", "- Ho telefonato ma devo Richiamare", "- Ho telefonato ma non era disponibile",
        "- Importazione Dati <-", "- Incassi", "- Info", "- Installazione", "- Inventario",
        "- Istruzione del Personale", "- IVA", "- Listini", "- Lotto di Produzione", "- Mail", "- Modifica",
        "- Modulo pdp", "- Note di credito", "- Notifica di scarto #", "- Ordinamento Archivi", "- Ordini",
        "- Pagamenti", "- Parametri ", "- Pdf", "- Personalizzazioni ", "- Preventivi", "- Recupero Dati",
        "- Reg. di Cassa", "- Reso", "- Rete #", "- Ri.Ba.", "- Ritenuta d'acconto", "- Salvataggio dati",
        "- Sconti", "- Server", "- Stampa", "- Trasferimento Pgm", "- Trasferisci", "- Vendita al Dettaglio",
        // The other programs the support covers.
        "- x zel10", "- x Visualizza"};
    // Sorting here lets a new topic be added anywhere in the list above.
    topics.sort();
    return topics;
}

// The form lives on the stack for a single use, so Confirmed is read after the modal loop ends and
// before the form is destroyed. Every way out that doesn't pass through Confirm returns false.
bool ShowSupportCallRegister(int mode, int type, const QString& name, const QString& consultant,
                             const QString& program, const QString& code)
{
    TFormHotLine form;
    form.PrepareRegister(mode, type, name, consultant, program, code);
    ShowFormModal(form);
    return form.Confirmed();
}

// Builds the widgets and wires the handlers, but reads no register; the grid stays blank until
// PrepareRegister runs.
TFormHotLine::TFormHotLine(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormHotLine"));
    setWindowTitle(QStringLiteral("Hot Line"));

    PageControl = new QTabWidget(this);
    InsertPage = new QWidget(PageControl);
    TotalsPage = new QWidget(PageControl);
    PageControl->addTab(InsertPage, QStringLiteral("Cod. "));
    PageControl->addTab(TotalsPage, QStringLiteral("Totali"));

    // The register.
    StringGrid1 = new QTableWidget(9, kGridColumns, InsertPage);
    StringGrid1->setHorizontalHeaderLabels({"N.", "Descrizione", "Data", "Min", "Gratis", "Tel.", "Consulente", "Pgm",
                                            "Tp", "Note"});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyGridStyle(StringGrid1);

    // The insertion panel.
    InsertPanel = new QWidget(InsertPage);
    TypeGroup = new RadioGroupBox(QStringLiteral(" Tipo "), InsertPanel);
    TypeGroup->setColumns(3);
    TypeGroup->setItems(SupportCallTypeCaptions());
    EditNome = new QLineEdit(InsertPanel);
    EditDurata = new QLineEdit(InsertPanel);
    EditTel = new QLineEdit(InsertPanel);
    EditData = new QLineEdit(InsertPanel);
    ComboGratis = new QComboBox(InsertPanel);
    ComboGratis->setEditable(true);
    for (int i = 0; i <= 30; ++i)
        ComboGratis->addItem(QString::number(i));
    // Adding items to an empty combo box selects the first one, which would preset "0"; -1 leaves
    // the field blank.
    ComboGratis->setCurrentIndex(-1);
    EditConsulente = new QLineEdit(InsertPanel);
    EditProgramma = new QLineEdit(InsertPanel);
    EditNote = new QLineEdit(InsertPanel);
    const QString tableHint = QStringLiteral("Visualizza tabella associata al campo");
    for (int i = 0; i < 4; ++i)
        TableButtons[i] = SmallButton(QStringLiteral("..."), InsertPanel, tableHint);
    ZeroDurationButton = SmallButton(QStringLiteral("0"), InsertPanel, QStringLiteral("Assegna a zero la durata"));
    ZeroCallsButton = SmallButton(QStringLiteral("0"), InsertPanel, QStringLiteral("Assegna a zero il n. di interventi"));
    GratisButton = SmallButton(QStringLiteral("="), InsertPanel,
                               QStringLiteral("Pone uguale i minuti gratis alla durata dell’Hot-line"));
    MailButton = NewButton(QStringLiteral("@"), InsertPanel,
                           QStringLiteral("Assegna un intervento per l’assistenza tramite mail"));
    MailButton->setFixedWidth(28);
    ClearNoteButton = NewButton(QStringLiteral("Cancella le note"), InsertPanel);
    ExpireButton = NewButton(QStringLiteral("Scaduta"), InsertPanel,
                             QStringLiteral("Imposta scaduta tutta la restante assistenza"));

    auto* fields = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each call takes the next grid row. After the eight fields row
    // is 8, which is where the two buttons below the fields go.
    const auto addField = [&](const QString& caption, QWidget* edit, QWidget* b1 = nullptr, QWidget* b2 = nullptr) {
        auto* label = new QLabel(caption, InsertPanel);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        if (b1)
            fields->addWidget(b1, row, 2);
        if (b2)
            fields->addWidget(b2, row, 3);
        ++row;
    };
    addField(QStringLiteral("Nome"), EditNome, TableButtons[0]);
    addField(QStringLiteral("Durata"), EditDurata, ZeroDurationButton, MailButton);
    addField(QStringLiteral("Gratis"), ComboGratis, GratisButton);
    addField(QStringLiteral("n.Tel."), EditTel, ZeroCallsButton);
    addField(QStringLiteral("Data"), EditData);
    addField(QStringLiteral("Consulente"), EditConsulente, TableButtons[1]);
    addField(QStringLiteral("Programma"), EditProgramma, TableButtons[2]);
    addField(QStringLiteral("Note"), EditNote, TableButtons[3]);
    fields->addWidget(ClearNoteButton, row, 1);
    fields->addWidget(ExpireButton, row, 2, 1, 2);

    // The topics.
    auto* topicButtons = new QGridLayout;
    // Four buttons per row: index 5 lands in row 1, column 1. The loop leaves index at 11 after
    // the eleven captions, so the "X" button fills row 2, column 3.
    int index = 0;
    for (const char* caption : kTopicButtons) {
        QPushButton* button = NewButton(QString::fromUtf8(caption), InsertPanel);
        TopicButtons.push_back(button);
        topicButtons->addWidget(button, index / 4, index % 4);
        ++index;
    }
    ClearTopicNoteButton = NewButton(QStringLiteral("X"), InsertPanel, QStringLiteral("Cancella le note"));
    ClearTopicNoteButton->setFixedWidth(28);
    topicButtons->addWidget(ClearTopicNoteButton, index / 4, index % 4);
    TopicList = new QListWidget(InsertPanel);
    TopicList->setFlow(QListView::TopToBottom);
    TopicList->setWrapping(true);
    TopicList->setResizeMode(QListView::Adjust);
    TopicList->addItems(SupportCallTopics());
    TopicList->setMinimumHeight(110);

    auto* panelLayout = new QGridLayout(InsertPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(TypeGroup, 0, 0);
    panelLayout->addLayout(fields, 1, 0);
    panelLayout->addLayout(topicButtons, 0, 1);
    panelLayout->addWidget(TopicList, 1, 1);
    panelLayout->setColumnStretch(1, 1);

    auto* insertLayout = new QVBoxLayout(InsertPage);
    insertLayout->addWidget(StringGrid1, 1);
    insertLayout->addWidget(InsertPanel);

    // The totals.
    auto* totalsLayout = new QVBoxLayout(TotalsPage);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    // The loop variable is a reference to the pointer, so the assignment fills the TotalsLabels
    // array itself. Labels are created in the order of SupportCallTotalsLabel, which
    // ShowSupportCallTotals relies on.
    for (QLabel*& label : TotalsLabels) {
        label = new QLabel(TotalsPage);
        label->setFont(fixed);
        totalsLayout->addWidget(label);
    }
    totalsLayout->addStretch(1);

    // The bottom row.
    EditingBox = new QCheckBox(QStringLiteral("Consentire Modifica"), this);
    InsertButton = NewButton(QStringLiteral("Inserisci e Riporta"), this);
    InsertRemoteButton = NewButton(QStringLiteral("Ins.Teleass. e Rip."), this);
    SaveButton = NewButton(QStringLiteral("Salva e Riporta"), this);
    CarryButton = NewButton(QStringLiteral("solo Riporto"), this);
    CancelButton = NewButton(QStringLiteral("Annulla"), this);
    FitButton = NewButton(QStringLiteral("<->"), this,
                          QStringLiteral("Consente di ottimizzare la larghezza delle colonne in base al loro contenuto"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(EditingBox);
    bottom->addWidget(FitButton);
    bottom->addStretch(1);
    for (QPushButton* button : {InsertButton, InsertRemoteButton, SaveButton, CarryButton, CancelButton})
        bottom->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);

    // clicked fires for the user's clicks but not for setChecked, which is why PrepareRegister
    // calls SetSupportCallEditing itself after setting the box.
    connect(EditingBox, &QCheckBox::clicked, this, [this] { SetSupportCallEditing(); });
    connect(InsertButton, &QPushButton::clicked, this, [this] { InsertClick(); });
    connect(InsertRemoteButton, &QPushButton::clicked, this, [this] { InsertRemoteClick(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveClick(); });
    // Shares the handler of "Salva e Riporta", so this button writes the grid to the file as well.
    // The difference lies in SetSupportCallEditing: this one is visible in the viewing modes even
    // while editing is off.
    connect(CarryButton, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FitButton, &QPushButton::clicked, this, [this] { FitColumnsClick(); });
    connect(ZeroDurationButton, &QPushButton::clicked, this, [this] { ZeroDurationClick(); });
    connect(ZeroCallsButton, &QPushButton::clicked, this, [this] { ZeroCallsClick(); });
    connect(GratisButton, &QPushButton::clicked, this, [this] { GratisFromDurationClick(); });
    connect(MailButton, &QPushButton::clicked, this, [this] { MailClick(); });
    connect(ClearNoteButton, &QPushButton::clicked, this, [this] { ClearNoteClick(); });
    connect(ClearTopicNoteButton, &QPushButton::clicked, this, [this] { ClearNoteClick(); });
    connect(ExpireButton, &QPushButton::clicked, this, [this] { ExpireRemainingMinutes(); });
    for (int i = 0; i < 4; ++i)
        connect(TableButtons[i], &QPushButton::clicked, this, [this, i] { TableClick(i); });
    for (QPushButton* button : TopicButtons)
        connect(button, &QPushButton::clicked, this, [this, button] { TopicClick(button->text()); });
    connect(TopicList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TopicClick(item->text()); });
    // Recomputes on each switch to the totals page, so cell edits not yet saved are already
    // counted there.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (PageControl->widget(page) == TotalsPage)
            ShowSupportCallTotals();
    });

    resize(1000, 700);
}

// The order matters: code_ must be set before the register is loaded, and mode_, the selected type
// and the editing box before SetSupportCallEditing, which reads all three.
void TFormHotLine::PrepareRegister(int mode, int type, const QString& name, const QString& consultant,
                                   const QString& program, const QString& code)
{
    mode_ = mode;
    type_ = type;
    code_ = TrimControlChars(code);
    LoadSupportCalls();
    // With no file or an empty one there is nothing to correct or carry over, so both buttons stay
    // disabled; the insert buttons don't depend on this.
    SaveButton->setEnabled(fileHeldCalls_);
    CarryButton->setEnabled(fileHeldCalls_);
    PageControl->setTabText(0, QStringLiteral("Cod. ") + code_);

    SelectType(type);
    EditNome->setText(name);
    EditDurata->setText(QString::number(SupportCallMinutes));
    EditTel->setText(QStringLiteral("1"));
    EditData->setText(SupportCallDateTimeText(CurrentDateTime()));
    EditConsulente->setText(consultant);
    EditProgramma->setText(program);
    EditNote->clear();
    // Info and mail calls start with all their minutes free. AppendSupportCall applies the same
    // rule again, in case the duration or the type is changed afterwards.
    ComboGratis->setCurrentText(type == kCallTypeInfo || type == kCallTypeMail ? EditDurata->text() : QString());
    // Moves to the end of the register. Five calls give 8 rows, so row index 6 becomes current,
    // the second of the three blank ones. Column 1 is the description, since column 0 holds the
    // row number.
    StringGrid1->setCurrentCell(std::max(StringGrid1->rowCount() - 2, 0), 1);

    EditingBox->setChecked(mode == kHotLineInsert);
    SetSupportCallEditing();
    PageControl->setCurrentWidget(mode == kHotLineView ? TotalsPage : InsertPage);
    // currentChanged is not emitted when the totals page is already current, so the totals are
    // also computed directly.
    if (mode == kHotLineView)
        ShowSupportCallTotals();
}

void TFormHotLine::LoadSupportCalls()
{
    SupportCallLines lines;
    fileHeldCalls_ = ReadSupportCallFile(code_, lines);
    FillGrid(lines);
}

// Leaves three blank rows after the last call for typing new ones: five calls give 8 rows, an
// empty register gives 9. Cells beyond the last line are explicitly emptied, so nothing of an
// earlier fill remains.
void TFormHotLine::FillGrid(const SupportCallLines& lines)
{
    const int rows = lines.empty() ? 9 : int(lines.size()) + 3;
    StringGrid1->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        SetGridCellText(StringGrid1, r, 0, QString::number(r + 1));
        for (int f = 0; f < kSupportCallFieldCount; ++f)
            SetGridCellText(StringGrid1, r, f + 1, r < int(lines.size()) ? lines[r][f] : QString());
        // Leaves out ItemIsEditable, so the row number cannot be changed even while the grid
        // accepts edits.
        StringGrid1->item(r, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}

// Returns each row, blank ones included, with the field index shifted by one to skip the row
// number. Rows without a "Data" are dropped only when WriteSupportCallFile writes them.
SupportCallLines TFormHotLine::GridLines() const
{
    SupportCallLines lines;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        SupportCallLine line;
        for (int f = 0; f < kSupportCallFieldCount; ++f)
            line[f] = GridCellText(StringGrid1, r, f + 1);
        lines.push_back(line);
    }
    return lines;
}

bool TFormHotLine::EditingAllowed() const
{
    return EditingBox->isChecked();
}

// Decides what the user may change from the editing box and the opening mode. In insertion mode
// the panel is usable and the grid read-only; in the viewing modes it is the other way round, with
// the panel disabled and the grid editable once the box is ticked. The remote insert button also
// needs type 6 to be selected at the moment of the call.
void TFormHotLine::SetSupportCallEditing()
{
    const bool on = EditingAllowed();
    const bool insert = mode_ == kHotLineInsert;
    InsertPanel->setEnabled(on && insert);
    InsertButton->setVisible(on && insert);
    SaveButton->setVisible(on && !insert);
    CarryButton->setVisible(!insert);
    InsertRemoteButton->setVisible(on && insert && SelectedType() == kCallTypeSupport);
    StringGrid1->setEditTriggers(on && !insert ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                                     | QAbstractItemView::EditKeyPressed
                                               : QAbstractItemView::NoEditTriggers);
}

// Falls back to the type given at opening when no radio button is selected. Opening with type 7,
// which has no button, selects nothing, and the call is still stored with type 7.
int TFormHotLine::SelectedType() const
{
    const int index = TypeGroup->itemIndex();
    return index >= 0 && index < int(SupportCallTypeItems().size()) ? SupportCallTypeItems()[index] : type_;
}

// A type missing from the list clears the selection, after which SelectedType answers with type_.
void TFormHotLine::SelectType(int type)
{
    const auto& items = SupportCallTypeItems();
    const auto it = std::find(items.begin(), items.end(), type);
    TypeGroup->setItemIndex(it == items.end() ? -1 : int(it - items.begin()));
}

// Builds a line from the panel and has it written at once. Fields are stored as typed, without any
// check here. On failure the grid and the panel keep their contents, so the user can try again.
bool TFormHotLine::AppendSupportCall()
{
    const int type = SelectedType();
    // Write-offs, info and mail calls are free in full, so whatever stands in "Gratis" is
    // overwritten: a duration of 12 gives 12 free minutes.
    if (type == kCallTypeWriteOff || type == kCallTypeInfo || type == kCallTypeMail)
        ComboGratis->setCurrentText(EditDurata->text());
    SupportCallLine call;
    call[kCallDescription] = EditNome->text();
    call[kCallDate] = EditData->text();
    call[kCallMinutes] = EditDurata->text();
    call[kCallFree] = ComboGratis->currentText();
    call[kCallInterventions] = EditTel->text();
    call[kCallConsultant] = EditConsulente->text();
    call[kCallProgram] = EditProgramma->text();
    call[kCallType] = type == 0 ? QString() : QString::number(type);
    call[kCallNote] = EditNote->text();
    // The register is read again and written at once: a call another station appended since this
    // dialog opened stays.
    SupportCallLines lines;
    if (!AppendSupportCallToFile(code_, call, lines))
        return false;
    // Shows the register as written, including calls from other stations, so the totals that
    // InsertClick computes next from the grid cover them too.
    FillGrid(lines);
    return true;
}

// The totals must be computed before accept, because the caller reads SupportCallTotals as soon as
// the dialog closes. Call this only after a successful write; confirmed_ is what
// ShowSupportCallRegister returns.
void TFormHotLine::Confirm(const SupportCallLines& lines)
{
    ComputeSupportCallTotals(lines);
    confirmed_ = true;
    accept();
}

void TFormHotLine::InsertClick()
{
    if (AppendSupportCall())
        Confirm(GridLines());
}

// The type has to change first, since AppendSupportCall reads it from the radio group. If the
// write fails, type 9 stays selected.
void TFormHotLine::InsertRemoteClick()
{
    SelectType(kCallTypeRemote);
    InsertClick();
}

// The lines are taken once, so the file and the totals come from the same snapshot of the grid.
// When the write fails the dialog stays open, unconfirmed, with the edits still in the grid.
void TFormHotLine::SaveClick()
{
    const SupportCallLines lines = GridLines();
    if (WriteSupportCallFile(code_, lines))
        Confirm(lines);
}

// Empties the field instead of putting "0" in it, and leaves the cursor there for a new value.
void TFormHotLine::ZeroDurationClick()
{
    EditDurata->clear();
    EditDurata->setFocus();
}

void TFormHotLine::ZeroCallsClick()
{
    EditTel->clear();
    EditTel->setFocus();
}

// Copies the text once; a later change of the duration is not followed, except for the types that
// AppendSupportCall makes free in full.
void TFormHotLine::GratisFromDurationClick()
{
    ComboGratis->setCurrentText(EditDurata->text());
}

// Presets a mail call of 5 minutes, all 5 free. Nothing is written until an insert button is
// pressed.
void TFormHotLine::MailClick()
{
    if (!EditingAllowed())
        return;
    EditDurata->setText(QStringLiteral("5"));
    ComboGratis->setCurrentText(QStringLiteral("5"));
    SelectType(kCallTypeMail);
}

void TFormHotLine::ClearNoteClick()
{
    EditNote->clear();
}

// Adds the topic after a blank and keeps what was there: "Richiamare" and the topic "- DdT" give
// "Richiamare - DdT". The focus moves to the note so that typing can go on. Does nothing while
// editing is off.
void TFormHotLine::TopicClick(const QString& topic)
{
    if (!EditingAllowed())
        return;
    EditNote->setText(EditNote->text() + u' ' + topic);
    EditNote->setFocus();
}

void TFormHotLine::TableClick(int which)
{
    if (which < 0 || which > 3)
        return;
    QLineEdit* edits[4] = {EditNome, EditConsulente, EditProgramma, EditNote};
    QString result = edits[which]->text();
    const QString title = QString::fromLatin1(kTableTitles[which]);
    PickValueFromTable(title, title, QString::fromLatin1(kTableNames[which]), result, -1, true, true, false,
                       edits[which]->text());
    // PickValueFromTable reports the outcome through the globals TableChoiceConfirmed and
    // TableChosenComment, so both are read right after it returns. Without a confirmed choice the
    // field keeps its text.
    if (!TableChoiceConfirmed)
        return;
    // A name also brings a duration in its comment and may imply a type, so it takes its own path;
    // the other three just replace their text.
    if (which == 0)
        NameChosen(result, TableChosenComment);
    else
        edits[which]->setText(result);
}

// For entries that are not a telephone call: the count is emptied and the remote insert withdrawn.
// The button comes back only if SetSupportCallEditing runs again with type 6 selected.
void TFormHotLine::HideRemoteInsert()
{
    EditTel->clear();
    InsertRemoteButton->setVisible(false);
}

// Fills name, duration and type from a table choice. The type is derived from the duration in the
// comment, before an expiry replaces that duration with the remaining minutes. A type of -1 leaves
// the radio group, the call count and the remote button untouched.
void TFormHotLine::NameChosen(const QString& name, const QString& comment)
{
    EditNome->setText(name);
    EditDurata->setText(TrimControlChars(comment));
    bool expires = false;
    const int type = SupportCallTypeForName(name, EditDurata->text(), expires);
    if (expires) {
        ComputeSupportCallTotals(GridLines());
        // Remaining minutes are rounded to a whole number, ties going to the even one under the
        // default rounding mode: 37.6 gives "38" and 12.5 gives "12".
        EditDurata->setText(QString::number(qint64(std::nearbyint(SupportCallTotals.remaining))));
    }
    if (type >= 0) {
        SelectType(type);
        HideRemoteInsert();
    }
}

// Writes off what is left as one type 3 call and closes the dialog if the write succeeds; no
// further confirmation is asked here. The check also fills SupportCallTotals, from which the
// duration is taken below, so it must come first. When the minutes cannot expire yet, nothing
// changes.
void TFormHotLine::ExpireRemainingMinutes()
{
    if (!SupportCallsCanExpire(ComputeSupportCallTotals(GridLines())))
        return;
    SelectType(kCallTypeExpired);
    EditNome->setText(QStringLiteral("Assistenza Scaduta"));
    HideRemoteInsert();
    EditDurata->setText(QString::number(qint64(std::nearbyint(SupportCallTotals.remaining))));
    InsertClick();
}

void TFormHotLine::FitColumnsClick()
{
    StringGrid1->resizeColumnsToContents();
}

// Uses the grid and not the file, so unsaved corrections show. The labels and the texts share the
// order of SupportCallTotalsLabel. The colour is set on each call because the sign can change
// between two visits: -1 shows red, 0 already green.
void TFormHotLine::ShowSupportCallTotals()
{
    const auto texts = SupportCallTotalsTexts(ComputeSupportCallTotals(GridLines()));
    for (int i = 0; i < kTotalsLabelCount; ++i)
        TotalsLabels[i]->setText(texts[i]);
    TotalsLabels[kTotalsRemaining]->setStyleSheet(SupportCallTotals.remaining < 0 ? QStringLiteral("color: red;")
                                                                                  : QStringLiteral("color: green;"));
}

void TFormHotLine::showEvent(QShowEvent* event)
{
    int width = 0, height = 0, left = 0, top = 0;
    if (LoadWindowPlacement(QString::fromLatin1(kPlacementName), width, height, left, top))
        ApplyWindowOuterGeometry(this, width, height, left, top);
    // Read back after the stored placement is applied, so these values are the starting point that
    // SavePlacement compares with. They are taken even when no placement was stored.
    const QRect placed = WindowOuterGeometry(this);
    keptWidth_ = placed.width();
    keptHeight_ = placed.height();
    keptLeft_ = placed.left();
    keptTop_ = placed.top();
    QDialog::showEvent(event);
    FitColumnsClick();
}

void TFormHotLine::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitColumnsClick();
}

// Runs at most once per form and only while the window is visible; a form that was prepared but
// never shown has no starting geometry to compare. Note the argument order of the kept values:
// left, top, height, width.
void TFormHotLine::SavePlacement()
{
    if (placementSaved_ || !isVisible())
        return;
    placementSaved_ = true;
    const QRect now = WindowOuterGeometry(this);
    SaveWindowPositionIfChanged(QString::fromLatin1(kPlacementName), now.width(), now.height(), keptLeft_, keptTop_,
                                keptHeight_, keptWidth_, now.left(), now.top());
}

// QDialog::closeEvent calls reject, which reaches done and SavePlacement a second time;
// placementSaved_ makes that second call do nothing.
void TFormHotLine::closeEvent(QCloseEvent* event)
{
    SavePlacement();
    QDialog::closeEvent(event);
}

// accept and reject both end here, so this covers the confirming buttons, "Annulla" and Escape.
// The placement must be saved before QDialog::done, which hides the window and would make
// SavePlacement skip.
void TFormHotLine::done(int result)
{
    SavePlacement();
    QDialog::done(result);
}

}  // namespace zel
