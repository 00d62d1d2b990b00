/*
 * Dialog for changing an archive's field layout or picking one of its fields, with one form
 * serving five modes. The constructor builds the controls for all modes and hides those the mode
 * does not use. Grid rows and field numbers coincide, and the spin boxes, not the grid, hold what
 * OK will act on. OK either stores the choice in the shared texts or hands a StructureChange to
 * RewriteArchiveStructure. The functions at the end check rights and loading before the form
 * opens, and turn the shared texts back into a field number.
 */
#include "masterdata/archive_structure_form.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/archive_structure.h"
#include "masterdata/category_tables.h"
#include "masterdata/masterdata_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// The module whose access right is asked for before the editor opens; the next two go with the
// entry in the session log.
constexpr int kArchiveModule = 16;
constexpr int kSessionArea = 1;
constexpr int kStructureLogCode = 23;

// Besides heading the form, this text opens the session log entry, so rewording it changes the log
// too.
QString ModeTitle(int mode)
{
    switch (mode) {
    case kStructureLength:
        return QStringLiteral("Modifica dimensioni di un campo");
    case kStructureDelete:
        return QStringLiteral("Elimina un campo");
    case kStructureAdd:
        return QStringLiteral("Aggiungi un campo");
    case kStructureMove:
        return QStringLiteral("Sposta un campo");
    default:
        return QStringLiteral("Scegli campo");
    }
}

QString ModeButton(int mode)
{
    switch (mode) {
    case kStructureLength:
        return QStringLiteral("Modifica");
    case kStructureDelete:
        return QStringLiteral("Elimina");
    case kStructureAdd:
        return QStringLiteral("Aggiungi");
    case kStructureMove:
        return QStringLiteral("Sposta");
    default:
        return QStringLiteral("Scegli");
    }
}

}  // namespace

// A null archive is tolerated: the title stays empty, and the grid filling and the OK handler
// return at once.
TFormArchst::TFormArchst(RecArchivio* archive, int mode, QWidget* parent)
    : QDialog(parent), archive_(archive), mode_(mode)
{
    const QString title = archive ? GetArchiveTitleCapitalised(archive) : QString();
    setWindowTitle((mode == kStructureChoose ? QStringLiteral("Scelta Campo Archivio ")
                                             : QStringLiteral("Modifica Struttura Archivio "))
                   + title);

    auto* layout = new QVBoxLayout(this);
    LabelTitolo = new QLabel(ModeTitle(mode), this);
    QFont bold = LabelTitolo->font();
    bold.setBold(true);
    LabelTitolo->setFont(bold);
    LabelArchivio = new QLabel(QStringLiteral("Archivio ") + title, this);
    layout->addWidget(LabelTitolo);
    layout->addWidget(LabelArchivio);

    auto* body = new QHBoxLayout;
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(3);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 40);
    StringGrid1->setColumnWidth(1, 200);
    StringGrid1->setColumnWidth(2, 50);
    StringGrid1->setMinimumWidth(320);
    StringGrid1->setMinimumHeight(300);
    body->addWidget(StringGrid1, 1);

    PanelFields = new QWidget(this);
    auto* fields = new QGridLayout(PanelFields);
    // The grid row advances with the last control of each line, so a control added to a line must
    // go before the one with `row++`.
    int row = 0;
    LabelNumCampo = new QLabel(mode == kStructureAdd    ? QStringLiteral("Posizione")
                               : mode == kStructureMove ? QStringLiteral("Pos. Iniziale")
                                                        : QStringLiteral("Campo n."),
                               PanelFields);
    EditNumCampo = new QSpinBox(PanelFields);
    EditNumCampo->setObjectName(QStringLiteral("EditNumCampo"));
    // One more than the field limit, for the position after the last field; 0 can be entered and
    // is turned down later by the checks of the rewrite.
    EditNumCampo->setRange(0, kMaxArchiveFields + 1);
    fields->addWidget(LabelNumCampo, row, 0);
    fields->addWidget(EditNumCampo, row, 1);
    LabelNomeCampoSel = new QLabel(PanelFields);
    fields->addWidget(LabelNomeCampoSel, row++, 2);

    LabelPosFinale = new QLabel(QStringLiteral("Pos. Finale"), PanelFields);
    LabelPosFinale->setStyleSheet(QStringLiteral("color: blue"));
    EditPosFinale = new QSpinBox(PanelFields);
    EditPosFinale->setObjectName(QStringLiteral("EditPosFinale"));
    EditPosFinale->setRange(0, kMaxArchiveFields + 1);
    LabelNomeDest = new QLabel(PanelFields);
    LabelNomeDest->setStyleSheet(QStringLiteral("color: blue"));
    fields->addWidget(LabelPosFinale, row, 0);
    fields->addWidget(EditPosFinale, row, 1);
    fields->addWidget(LabelNomeDest, row++, 2);

    LabelLunghezza = new QLabel(QStringLiteral("Lunghezza"), PanelFields);
    EditLunghezza = new QSpinBox(PanelFields);
    EditLunghezza->setObjectName(QStringLiteral("EditLunghezza"));
    // Deliberately wider than the limit shown beside it: the real maximum depends on the free room
    // of the record. CheckStructureChange refuses 0 and lowers a value that is too long, with a
    // message in both cases.
    EditLunghezza->setRange(0, 9999);
    LabelLunghMax = new QLabel(QStringLiteral("(Lunghezza max 999 caratteri)"), PanelFields);
    fields->addWidget(LabelLunghezza, row, 0);
    fields->addWidget(EditLunghezza, row, 1);
    fields->addWidget(LabelLunghMax, row++, 2);

    LabelNome = new QLabel(QStringLiteral("Nome campo"), PanelFields);
    EditNome = new QLineEdit(PanelFields);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    LabelMaxCampi = new QLabel(QStringLiteral("(Max 240 campi)"), PanelFields);
    fields->addWidget(LabelNome, row, 0);
    fields->addWidget(EditNome, row, 1);
    fields->addWidget(LabelMaxCampi, row++, 2);

    GroupBoxPredefiniti =
        new QGroupBox(QStringLiteral(" Campi gestiti dal programma non ancora definiti "), PanelFields);
    auto* predefined = new QVBoxLayout(GroupBoxPredefiniti);
    ComboPredefiniti = new QComboBox(GroupBoxPredefiniti);
    BitBtnPredefinito =
        new QPushButton(QStringLiteral("Riporta la lunghezza e il nome del campo predefinito"), GroupBoxPredefiniti);
    predefined->addWidget(ComboPredefiniti);
    predefined->addWidget(BitBtnPredefinito);
    fields->addWidget(GroupBoxPredefiniti, row++, 0, 1, 3);

    LabelAvviso = new QLabel(PanelFields);
    LabelAvviso->setStyleSheet(QStringLiteral("color: red"));
    fields->addWidget(LabelAvviso, row++, 0, 1, 3);
    LabelTotale = new QLabel(PanelFields);
    // QLabel has no double-click signal, so the form watches the label's events in eventFilter.
    LabelTotale->installEventFilter(this);
    fields->addWidget(LabelTotale, row++, 0, 1, 3);
    CheckBoxSuccessione = new QCheckBox(QStringLiteral("Modifica in successione dell'archivio"), PanelFields);
    fields->addWidget(CheckBoxSuccessione, row++, 0, 1, 3);
    fields->setRowStretch(row, 1);
    body->addWidget(PanelFields);
    layout->addLayout(body, 1);

    PanelButtons = new QWidget(this);
    auto* buttons = new QHBoxLayout(PanelButtons);
    LabelAttendere = new QLabel(QStringLiteral("* * *   A t t e n d e r e   * * *"), PanelButtons);
    LabelAttendere->hide();
    BitBtnOk = new QPushButton(ModeButton(mode), PanelButtons);
    BitBtnOk->setDefault(true);
    BitBtnChiudi = new QPushButton(QStringLiteral("Chiudi"), PanelButtons);
    BitBtnHelp = new QPushButton(QStringLiteral("Help"), PanelButtons);
    buttons->addWidget(LabelAttendere);
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnChiudi);
    buttons->addWidget(BitBtnHelp);
    layout->addWidget(PanelButtons);

    // Deleting shows the length too, but disabled two lines below: it tells the user which field
    // is about to go and is not used by the deletion.
    const bool lengthShown = mode == kStructureLength || mode == kStructureDelete || mode == kStructureAdd;
    LabelLunghezza->setVisible(lengthShown);
    EditLunghezza->setVisible(lengthShown);
    EditLunghezza->setEnabled(mode != kStructureDelete);
    LabelLunghMax->setVisible(mode == kStructureLength || mode == kStructureAdd);
    LabelNome->setVisible(mode == kStructureAdd);
    EditNome->setVisible(mode == kStructureAdd);
    LabelMaxCampi->setVisible(mode == kStructureAdd);
    LabelPosFinale->setVisible(mode == kStructureMove);
    EditPosFinale->setVisible(mode == kStructureMove);
    LabelNomeDest->setVisible(mode == kStructureMove);
    // Its double click, which lists the record sizes, can therefore be reached only while changing
    // a length.
    LabelTotale->setVisible(mode == kStructureLength);
    CheckBoxSuccessione->setVisible(mode != kStructureChoose);
    // Starts hidden; FillFieldGrid shows it when adding a field and free predefined names exist.
    GroupBoxPredefiniti->hide();

    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int r, int) { StringGrid1Click(r); });
    // A double click chooses and confirms in one go, but only when picking a field, so that a
    // structure change is not started by accident. Row 0 holds the headings and is left out.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (mode_ == kStructureChoose && r >= 1) {
            StringGrid1Click(r);
            BitBtnOkClick();
        }
    });
    connect(EditNumCampo, &QSpinBox::valueChanged, this, [this] { EditNumCampoChange(); });
    // A number outside the fields clears the name, so the label does not keep naming the previous
    // destination.
    connect(EditPosFinale, &QSpinBox::valueChanged, this, [this](int value) {
        if (archive_ && value >= 1 && value <= archive_->Arita)
            LabelNomeDest->setText(archive_->DatiCampi[value].NomeCampo);
        else
            LabelNomeDest->clear();
    });
    connect(ComboPredefiniti, &QComboBox::currentIndexChanged, this, [this] { ComboPredefinitiChange(); });
    connect(BitBtnPredefinito, &QPushButton::clicked, this, [this] { BitBtnPredefinitoClick(); });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { BitBtnOkClick(); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, [this] { BitBtnChiudiClick(); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { OpenHelpPage(HelpPage()); });

    ApplyGridStyle(StringGrid1);
    // Has to come last: it simulates a click on a row, which writes to the controls created above.
    FillFieldGrid();
}

// The page name joins the action and the archive type: deleting a field in the AClienti7 archive
// gives "archivi2\cancella_campi.html", in AArticoli78 "archivi2\cancella_campi_articoli.html".
// Other types share the "_personale" pages, and choosing a field has no page.
QString TFormArchst::HelpPage() const
{
    QString topic;
    switch (mode_) {
    case kStructureLength:
        topic = QStringLiteral("modifica_campi");
        break;
    case kStructureDelete:
        topic = QStringLiteral("cancella_campi");
        break;
    case kStructureAdd:
        topic = QStringLiteral("aggiungi_campi");
        break;
    case kStructureMove:
        topic = QStringLiteral("sposta_campi");
        break;
    default:
        return QString();
    }
    QString suffix = QStringLiteral("_personale");
    if (archive_ && archive_->TipoArc7 == AArticoli78)
        suffix = QStringLiteral("_articoli");
    else if (archive_ && archive_->TipoArc7 == AClienti7)
        suffix.clear();
    else if (archive_ && archive_->TipoArc7 == AFornitori7)
        suffix = QStringLiteral("_forn");
    return QStringLiteral("archivi2\\") + topic + suffix + QStringLiteral(".html");
}

// Runs at the start and again after each change made in succession, reading the fields afresh from
// the archive.
void TFormArchst::FillFieldGrid()
{
    if (!archive_)
        return;
    const int count = archive_->Arita;
    // One row for the headings, one per field and, when adding, a last one for appending. With 12
    // fields that makes 14 rows, and row 13 has a number but no name. Row n is field n, which the
    // click and number handlers rely on.
    const int rows = count + 1 + (mode_ == kStructureAdd ? 1 : 0);
    StringGrid1->clearContents();
    StringGrid1->setRowCount(rows);
    SetGridFixedCells(StringGrid1, 1, 1);
    SetGridCellText(StringGrid1, 0, 1, QStringLiteral("Nome campo"));
    SetGridCellText(StringGrid1, 0, 2, QStringLiteral("Lung"));
    for (int n = 1; n <= count; ++n) {
        SetGridCellText(StringGrid1, n, 0, QString::number(n));
        SetGridCellText(StringGrid1, n, 1, archive_->DatiCampi[n].NomeCampo);
        SetGridCellText(StringGrid1, n, 2, QString::number(archive_->DatiCampi[n].LunghCampo));
    }
    if (mode_ == kStructureAdd)
        SetGridCellText(StringGrid1, count + 1, 0, QString::number(count + 1));
    LabelTotale->setText(QStringLiteral("Lunghezza totale campi = ") + QString::number(TotalFieldLength(archive_))
                         + QStringLiteral(" caratteri (max 2032)"));
    if (mode_ == kStructureAdd) {
        // After a successful addition the name just bound is no longer free and drops out of the
        // list.
        const QStringList names = FreePredefinedFieldNames(archive_);
        // Filling the list changes its current index, which would apply the first name and
        // overwrite the name and length in the form. With the signals blocked, the first name is
        // shown but takes effect only when the user presses the button or picks another.
        ComboPredefiniti->blockSignals(true);
        ComboPredefiniti->clear();
        ComboPredefiniti->addItems(names);
        ComboPredefiniti->setCurrentIndex(names.isEmpty() ? -1 : 0);
        ComboPredefiniti->blockSignals(false);
        GroupBoxPredefiniti->setVisible(!names.isEmpty());
    }
    // Adding starts at the end, the position that moves no other field; the other modes start at
    // the first field.
    StringGrid1Click(mode_ == kStructureAdd ? count + 1 : 1);
    // The user's first click picks the field to move.
    moveFinalNext_ = false;
}

// When moving, clicks alternate: the first sets the initial position, the second the final one,
// the third the initial one again. A click on the headings is ignored and does not count in this
// alternation.
void TFormArchst::StringGrid1Click(int row)
{
    if (!archive_ || row < 1 || row >= StringGrid1->rowCount())
        return;
    StringGrid1->selectRow(row);
    const QString name = GridCellText(StringGrid1, row, 1);
    if (mode_ == kStructureMove && moveFinalNext_) {
        EditPosFinale->setValue(row);
        LabelNomeDest->setText(name);
    } else {
        // Blocked because the lines below do the work of EditNumCampoChange themselves.
        EditNumCampo->blockSignals(true);
        EditNumCampo->setValue(row);
        EditNumCampo->blockSignals(false);
        LabelNomeCampoSel->setText(name);
        // Not done when adding, where the box holds the length of the new field and a click on a
        // position must not replace it.
        if ((mode_ == kStructureLength || mode_ == kStructureDelete) && row <= archive_->Arita)
            EditLunghezza->setValue(archive_->DatiCampi[row].LunghCampo);
    }
    if (mode_ == kStructureMove)
        moveFinalNext_ = !moveFinalNext_;
    UpdateWarning();
}

// The path for a number typed or stepped in the box. Selecting the row from code does not raise
// cellClicked, so the alternation of clicks when moving is not disturbed. A number without a row
// leaves the shown name and length as they were.
void TFormArchst::EditNumCampoChange()
{
    const int row = EditNumCampo->value();
    if (row >= 1 && row < StringGrid1->rowCount()) {
        StringGrid1->selectRow(row);
        LabelNomeCampoSel->setText(GridCellText(StringGrid1, row, 1));
        if ((mode_ == kStructureLength || mode_ == kStructureDelete) && archive_ && row <= archive_->Arita)
            EditLunghezza->setValue(archive_->DatiCampi[row].LunghCampo);
    }
    UpdateWarning();
}

// Warns when field numbers change, since other settings refer to fields by position. Adding counts
// only when a later field is pushed on: with 12 fields, position 12 warns and position 13 does
// not. Changing a length renumbers nothing.
void TFormArchst::UpdateWarning()
{
    QString action;
    if (mode_ == kStructureDelete)
        action = QStringLiteral("L'Eliminazione");
    else if (mode_ == kStructureMove)
        action = QStringLiteral("Lo spostamento");
    else if (mode_ == kStructureAdd && archive_ && EditNumCampo->value() <= archive_->Arita)
        action = QStringLiteral("L'aggiunta");
    if (action.isEmpty()) {
        LabelAvviso->clear();
        LabelAvviso->hide();
        return;
    }
    LabelAvviso->setText(QStringLiteral("ATTENZIONE. ") + action + QStringLiteral(" di un campo comporta la\n")
                         + QStringLiteral("ridefinizione di alcuni parametri legati all'anagrafica\n")
                         + QStringLiteral("(Es. etichette, moduli, stampa documenti, ecc.)."));
    LabelAvviso->show();
}

// Picking a name applies it at once; the button serves to apply the name already shown.
void TFormArchst::ComboPredefinitiChange()
{
    BitBtnPredefinitoClick();
}

void TFormArchst::BitBtnPredefinitoClick()
{
    if (!archive_ || ComboPredefiniti->currentIndex() < 0)
        return;
    const QString name = ComboPredefiniti->currentText();
    // The list carries names only, so the role is looked up again. It gives 0 if the name has been
    // bound in the meantime, and then nothing is filled in.
    const int role = FindFreeRoleOfDefaultName(archive_, name);
    if (role == 0)
        return;
    const int family = GetArchiveFamily(archive_);
    EditNome->setText(name);
    EditLunghezza->setValue(GetPredefinedFieldDefaultWidth(role, family));
    // These two are not shown in the form. They travel through the shared state to
    // ChangeFieldTable, which gives them to the added field.
    GetPredefinedFieldDefaultKind(role, family, AppliedPredefinedKind, AppliedPredefinedRounding);
}

void TFormArchst::LabelTotaleDblClick()
{
    if (archive_)
        ShowInfo(RecordSizeLine(TotalFieldLength(archive_)));
}

// Read from the number box, which follows the clicks and also takes typed numbers, so it can
// differ from the selected row.
int TFormArchst::SelectedField() const
{
    return EditNumCampo->value();
}

void TFormArchst::BitBtnOkClick()
{
    if (!archive_)
        return;
    // Asked before the dump is even written. The question about texts that would be cut comes
    // later, from the rewrite, which alone knows how many there are.
    if (mode_ == kStructureDelete && !AskYesNo(QStringLiteral("Confermi cancellazione campo")))
        return;
    const int field = SelectedField();
    if (mode_ == kStructureChoose) {
        // A number outside the fields stores nothing. The shared texts were emptied when the
        // editor was opened, and the callers read that as no choice.
        if (field >= 1 && field <= archive_->Arita) {
            ChosenFieldNumberText = QString::number(field);
            ChosenFieldName = archive_->DatiCampi[field].NomeCampo;
        }
    } else {
        // When adding, the grid shows at this position the field to be pushed on, or nothing, so
        // the typed name is logged instead.
        const QString logName = mode_ == kStructureAdd ? EditNome->text().trimmed()
                                                       : GridCellText(StringGrid1, field, 1);
        StructureChange change;
        change.mode = mode_;
        change.field = field;
        change.target = EditPosFinale->value();
        change.length = EditLunghezza->value();
        change.name = EditNome->text();
        LabelAttendere->show();
        // Keeps the user from altering the inputs or starting a second rewrite while the first
        // shows its messages and wait window.
        PanelFields->setEnabled(false);
        BitBtnOk->setEnabled(false);
        bool rewritten = false;
        try {
            rewritten = RewriteArchiveStructure(archive_, change);
        } catch (...) {
            // Makes the form usable again before the error goes on; without this it would stay
            // disabled.
            LabelAttendere->hide();
            PanelFields->setEnabled(true);
            BitBtnOk->setEnabled(true);
            throw;
        }
        if (rewritten) {
            // Set and not cleared here, so one successful change in a series is enough for the
            // notice after the form closes, even if a later one is refused.
            structureChanged_ = true;
            // Follows the rewrite, as the field must exist before a role can point to it. It uses
            // change.name, which the checks may have trimmed or replaced by "-", and not the text
            // of the box. A name that matches no free role binds nothing.
            if (mode_ == kStructureAdd)
                BindFieldToPredefinedRole(archive_, change.name);
        }
        LabelAttendere->hide();
        PanelFields->setEnabled(true);
        BitBtnOk->setEnabled(true);
        LogSessionEvent(kSessionArea, LabelTitolo->text() + QStringLiteral(" \"") + logName + QStringLiteral("\""),
                        kStructureLogCode);
    }
    // Stays open for the next change; the refill is needed because numbers, names and lengths may
    // have shifted.
    if (mode_ != kStructureChoose && CheckBoxSuccessione->isChecked()) {
        FillFieldGrid();
        return;
    }
    accept();
}

void TFormArchst::BitBtnChiudiClick()
{
    reject();
}

bool TFormArchst::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LabelTotale && event->type() == QEvent::MouseButtonDblClick) {
        // Returning true ends the handling of this double click; other events go on to the base
        // class.
        LabelTotaleDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Modal entry to the form. A choice is returned through the two shared texts and not by the
// function itself.
void ShowArchiveStructureEditor(RecArchivio* archive, int mode)
{
    // Emptied before the checks, so that a refusal or a closed form cannot leave the choice of an
    // earlier call behind.
    ChosenFieldNumberText.clear();
    ChosenFieldName.clear();
    if (!archive || mode < kStructureLength || mode > kStructureChoose)
        return;
    // Choosing a field changes nothing, so it skips the server test and the warning about other
    // stations and asks for a lesser right.
    const bool changing = mode != kStructureChoose;
    if (changing && RejectIfNotServer())
        return;
    if (!EnsureArchivesLoaded(archive->TipoArc7))
        return;
    if (!CheckModuleAccess(kArchiveModule, changing, true))
        return;
    if (changing)
        WarnOtherStationsConnected();
    TFormArchst form(archive, mode);
    ShowFormModal(form);
    // Told once after the form closes, and only if a rewrite succeeded: other stations may still
    // work with the old layout in memory.
    if (changing && form.StructureChanged() && MultiUserMode)
        ShowInfo(QStringLiteral("Attenzione. E' consigliabile riavviare il programma sui client"));
}

// Gives 0 for a cancelled choice, since an empty text does not convert to a number, and for a
// number outside the archive's fields.
int ChooseArchiveField(RecArchivio* archive)
{
    ShowArchiveStructureEditor(archive, kStructureChoose);
    bool ok = false;
    const int field = ChosenFieldNumberText.toInt(&ok);
    return archive && ok && field >= 1 && field <= archive->Arita ? field : 0;
}

void ChooseFieldAndEditTable(RecArchivio* archive)
{
    ShowArchiveStructureEditor(archive, kStructureChoose);
    bool ok = false;
    const int field = ChosenFieldNumberText.toInt(&ok);
    // Also covers a null archive: the editor returns at once and leaves the text empty, and the
    // test here comes before the first access to the archive.
    if (!archive || !ok || field < 1 || field > archive->Arita)
        return;
    const INF_CAMPI& definition = archive->DatiCampi[field];
    // A field without a table name has nothing to edit, so the command ends without a message.
    if (IsBlank(definition.NFTAB))
        return;
    // The picker needs somewhere to put the picked value; it is not used here, because the purpose
    // is to edit the table.
    QString result;
    // The picker adds the table extension itself.
    ShowTablePicker(definition.NomeCampo, QString(), definition.NFTAB, result, GetCategoryKindOfField(archive, field, true),
                    true, true, field == archive->DAT.iNcCondPag, QString());
}

}  // namespace zel
