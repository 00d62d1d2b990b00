/*
 * Lets the user pick a name and a field template for a new user archive, edit the proposed fields
 * in a grid, and then writes the archive and loads it as the current one. ShowNewArchiveDialog
 * runs the access checks and the two-page dialog, then passes copies of the name and rows to
 * CreateUserArchive. The grid is the only store of the field list: FieldCount, Fields and
 * CheckTotalLength each read it afresh. Field rows, descriptor fields and character positions all
 * count from 1. CreateUserArchive limits the number of fields and each length but not their sum,
 * so CheckTotalLength has to pass first.
 */
#include "shell/new_archive.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/archive_numbers.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kArchiveModule = 16;
constexpr int kCustomersFamily = 1;
constexpr int kArticlesFamily = 0;

// Both ends are included, so PartyRoles(1, 8) gives eight fields, each with its default name and
// width in the customers family.
QList<NewArchiveField> PartyRoles(int first, int last)
{
    QList<NewArchiveField> fields;
    for (int role = first; role <= last; ++role)
        fields.append({GetPartyFieldDefaultName(role, kCustomersFamily),
                       GetPredefinedFieldDefaultWidth(role, kCustomersFamily)});
    return fields;
}

// Keeps the order of the list it is given, and that order becomes the field order of the new
// archive.
QList<NewArchiveField> ArticleRoles(std::initializer_list<int> roles)
{
    QList<NewArchiveField> fields;
    for (int role : roles)
        fields.append({GetArticleFieldDefaultName(role), GetPredefinedFieldDefaultWidth(role, kArticlesFamily)});
    return fields;
}

// Falls back to the given UTF-8 text when the archive is not loaded or its plural name is blank,
// so the template captions never end in an empty name.
QString PluralOf(const ArchiveDescriptor& archive, const char* fallback)
{
    return archive && IsNotBlank(archive->DAT.NomeElementi2p) ? archive->DAT.NomeElementi2p
                                                               : QString::fromUtf8(fallback);
}

// A length as entered: a whole number, else nothing.
std::optional<int> ParseLength(const QString& text)
{
    // toInt refuses blank text, decimals and trailing letters: " 24 " gives 24, while "24a" and ""
    // give nothing. The range is not checked here, so 0 and negative numbers pass and are limited
    // by the callers.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

QList<NewArchiveField> NewArchiveTemplateFields(int item, const QString& sourceArchive)
{
    QList<NewArchiveField> fields;
    switch (item) {
    case kTemplateAddress:
        // Eight party fields plus the two telephone fields below make ten proposed rows.
        fields = PartyRoles(1, 8);
        fields.append({QStringLiteral("Telefono"), 24});
        fields.append({QStringLiteral("Cellulare"), 24});
        break;
    case kTemplateCustomers:
        fields = PartyRoles(1, 62);
        break;
    case kTemplateOtherArchive: {
        QString name = sourceArchive;
        std::int32_t count = 0;
        std::int32_t recordClass = 0;
        std::int32_t number = 0;
        auto table = std::make_unique<TINF_CAMPI>();
        // A blank source name or a structure that cannot be loaded leaves the list empty, which
        // the dialog shows as a cleared grid. The table counts from 1, and the loop stops at
        // kMaxArchiveFields even if the file reports a higher count.
        if (IsNotBlank(name) && LOAD_A1K(name, count, recordClass, *table, number)) {
            for (int n = 1; n <= count && n <= kMaxArchiveFields; ++n)
                fields.append({(*table)[n].NomeCampo, (*table)[n].LunghCampo});
        }
        break;
    }
    case kTemplateArticles: {
        for (int role = 1; role <= 83; ++role)
            fields.append({GetArticleFieldDefaultName(role), GetPredefinedFieldDefaultWidth(role, kArticlesFamily)});
        break;
    }
    case kTemplateMetel:
        // The roles are deliberately out of numeric order: role 42 becomes the fifth field, before
        // roles 4 and 5.
        fields = ArticleRoles({1, 2, 3, 6, 42, 4, 5});
        break;
    default:
        break;
    }
    // A source archive may hold more fields than the grid has rows. The surplus is cut here,
    // because BitBtnAvantiClick writes one row per entry without checking.
    if (fields.size() > kNewArchiveFieldRows)
        fields = fields.mid(0, kNewArchiveFieldRows);
    return fields;
}

// Builds a complete descriptor in memory, and refuses a bad name or a missing archive number
// before the first file is written. The data file is created first, then the structure, then the
// options; a failure at either of the first two steps ends the call before the current user
// archive is switched.
bool CreateUserArchive(const QString& givenName, const QList<NewArchiveField>& fields)
{
    if (fields.isEmpty())
        return false;
    ArchiveDescriptor archive;
    NewUserArchiveDescriptor(archive);
    SetArchiveSharedOptionDefaults(archive.get());
    ResetArchiveOptions(archive.get());
    // Clears the definitions first, so that the slots after the last new field hold nothing left
    // from the descriptor's setup.
    ClearFieldDefinitions(archive->DatiCampi);
    const int count = std::min<int>(int(fields.size()), kMaxArchiveFields);
    // Start positions count from 1 and fields follow each other without gaps. Lengths 30 and 24
    // give starts 1 and 31 and leave start at 55, so start - 1 = 54 is the record length used
    // below to choose the record class.
    int start = 1;
    for (int n = 1; n <= count; ++n) {
        INF_CAMPI& field = archive->DatiCampi[n];
        const NewArchiveField& entry = fields[n - 1];
        // A blank row between named ones stays a field of its own, named "...", so the fields
        // after it keep their place.
        field.NomeCampo = IsBlank(entry.first) ? QStringLiteral("...") : entry.first.trimmed();
        field.LunghCampo = std::clamp(entry.second, 1, kMaxFieldWidth);
        field.InizioCampo = start;
        start += field.LunghCampo;
    }
    archive->Arita = count;
    archive->AritaAtt2_0Ana1Ric = {count, count};
    // A typed name that is no file of the archive folder is refused as typed, before it is cleaned.
    if (IsBlank(givenName) || !CheckNameInsideFolder(givenName))
        return false;
    // Cleaning and trimming can change the name or empty it, so the result goes through the blank
    // and folder checks again before it is used for files.
    const QString name = KeepFileNameChars(givenName).trimmed();
    if (IsBlank(name) || !CheckNameInsideFolder(name))
        return false;
    // A number of zero or less means that none could be assigned, and nothing has been written at
    // this point.
    const int number = FindFreeArchiveNumber();
    if (number <= 0)
        return false;
    archive->NOME_ARCH7 = name;
    archive->TP_ARC = GetRecordClassOfLength(start - 1);
    archive->NUMARCH = number;
    archive->TipoArc7 = APersonale78;
    archive->DAT.NomeFArchivio7 = CapitaliseFirstLetter(name);
    archive->DAT.NomeElemento1s = QStringLiteral("Elemento");
    archive->DAT.NomeElementi2p = QStringLiteral("Elementi");
    SetDefaultFieldFileNames(archive.get());
    if (!CreateArchiveFile(archive.get(), name, archive->TP_ARC, true)) {
        ShowErrorWithDetail(QStringLiteral("Impossibile creare l'archivio "), name);
        return false;
    }
    if (!SAVE_A1K(name, archive->Arita, archive->TP_ARC, archive->DatiCampi, archive->NUMARCH))
        return false;
    SaveArchiveOptions(archive.get());
    FreeArchiveElements(archive.get());

    // The local descriptor served only to write the files. The shared one is created if there is
    // none yet, given the new name, and then ReloadUserArchive is called, so the name must be set
    // before that call.
    if (!ContactsArchive)
        NewArchiveDescriptor(ContactsArchive, APersonale78, name);
    ContactsArchive->NOME_ARCH7 = name;
    ReloadUserArchive();
    return true;
}

TFormCreaArch::TFormCreaArch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Crea Nuovo Archivio"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    layout->addWidget(PageControl1);

    // Page "Dati".
    auto* data = new QWidget(PageControl1);
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(new QLabel(QStringLiteral(" Nome Archivio da creare "), data));
    auto* nameRow = new QHBoxLayout;
    EditNome = new QLineEdit(data);
    EditNome->setReadOnly(true);
    BitBtnSfoglia = new QPushButton(QStringLiteral("Sfoglia"), data);
    nameRow->addWidget(EditNome, 1);
    nameRow->addWidget(BitBtnSfoglia);
    dataLayout->addLayout(nameRow);
    RadioGroupModello = new RadioGroupBox(QStringLiteral(" Inizializzare i Campi del nuovo archivio con: "), data);
    RadioGroupModello->setItems({QStringLiteral("Niente"), QStringLiteral("Indirizzo e telefono"),
                                 QStringLiteral("Come l’archivio ") + PluralOf(CustomersArchive, "Clienti"),
                                 QStringLiteral("I campi di un altro archivio"),
                                 QStringLiteral("Come l’archivio ") + PluralOf(ArticlesArchive, "Articoli"),
                                 QStringLiteral("Archivio Metel")});
    // Set before the signals are connected further down; the UpdateControls call at the end of the
    // constructor brings the other controls into line with it.
    RadioGroupModello->setItemIndex(kTemplateAddress);
    dataLayout->addWidget(RadioGroupModello);
    LabelSorgente = new QLabel(QStringLiteral("Archivio da duplicare"), data);
    dataLayout->addWidget(LabelSorgente);
    auto* sourceRow = new QHBoxLayout;
    EditSorgente = new QLineEdit(data);
    EditSorgente->setReadOnly(true);
    // The source starts as the current user archive, so the "other archive" template can be used
    // without browsing when one is set.
    EditSorgente->setText(UserArchiveName);
    BitBtnSfogliaSorgente = new QPushButton(QStringLiteral("Sfoglia"), data);
    sourceRow->addWidget(EditSorgente, 1);
    sourceRow->addWidget(BitBtnSfogliaSorgente);
    dataLayout->addLayout(sourceRow);
    dataLayout->addStretch();
    auto* dataButtons = new QHBoxLayout;
    BitBtnAnnulla = new QPushButton(QStringLiteral("Annulla"), data);
    BitBtnHelp = new QPushButton(QStringLiteral("Help"), data);
    BitBtnAvanti = new QPushButton(QStringLiteral("Avanti"), data);
    dataButtons->addStretch();
    dataButtons->addWidget(BitBtnAnnulla);
    dataButtons->addWidget(BitBtnHelp);
    dataButtons->addWidget(BitBtnAvanti);
    dataLayout->addLayout(dataButtons);
    PageControl1->addWidget(data);

    // Page "Campi".
    auto* fields = new QWidget(PageControl1);
    auto* fieldsLayout = new QVBoxLayout(fields);
    // One row more than the fields, because row 0 holds the column titles as ordinary cells while
    // Qt's own headers are hidden. Grid row n is therefore field n, with its number in column 0,
    // its name in column 1 and its length in column 2.
    StringGrid1 = new QTableWidget(kNewArchiveFieldRows + 1, 3, fields);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    SetGridFixedCells(StringGrid1, 1, 1);
    SetGridCellText(StringGrid1, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGrid1, 0, 1, QStringLiteral("Descrizione"));
    SetGridCellText(StringGrid1, 0, 2, QStringLiteral("Lungh."));
    for (int row = 1; row <= kNewArchiveFieldRows; ++row)
        SetGridCellText(StringGrid1, row, 0, QString::number(row));
    StringGrid1->setColumnWidth(0, 40);
    StringGrid1->setColumnWidth(1, 260);
    StringGrid1->setColumnWidth(2, 60);
    StringGrid1->setMinimumSize(400, 360);
    fieldsLayout->addWidget(StringGrid1, 1);
    LabelLunghezza = new QLabel(fields);
    LabelLunghezza->setToolTip(
        QStringLiteral("Valori max : 27-50-100-130-160-190-220-254-384-508-638-762-892-1016-1524-2032"));
    fieldsLayout->addWidget(LabelLunghezza);
    auto* fieldButtons = new QHBoxLayout;
    BitBtnCancellaRiga = new QPushButton(QStringLiteral("Cancella Riga"), fields);
    BitBtnIncolla = new QPushButton(QStringLiteral("Incolla"), fields);
    BitBtnIncolla->setToolTip(QStringLiteral("Incolla il contenuto degli appunti nella tabella"));
    BitBtnIndietro = new QPushButton(QStringLiteral("Indietro"), fields);
    BitBtnCrea = new QPushButton(QStringLiteral("Crea"), fields);
    BitBtnAnnulla2 = new QPushButton(QStringLiteral("Annulla"), fields);
    BitBtnHelp2 = new QPushButton(QStringLiteral("Help"), fields);
    fieldButtons->addWidget(BitBtnCancellaRiga);
    fieldButtons->addWidget(BitBtnIncolla);
    fieldButtons->addStretch();
    fieldButtons->addWidget(BitBtnIndietro);
    fieldButtons->addWidget(BitBtnCrea);
    fieldButtons->addWidget(BitBtnAnnulla2);
    fieldButtons->addWidget(BitBtnHelp2);
    fieldsLayout->addLayout(fieldButtons);
    PageControl1->addWidget(fields);

    const QString helpPage = QStringLiteral("archivi2\\crea_archivio.html");
    connect(BitBtnSfoglia, &QPushButton::clicked, this, [this] { BitBtnSfogliaClick(); });
    connect(BitBtnSfogliaSorgente, &QPushButton::clicked, this, [this] { BitBtnSfogliaSorgenteClick(); });
    connect(RadioGroupModello, &RadioGroupBox::itemClicked, this, [this] { UpdateControls(); });
    connect(BitBtnAvanti, &QPushButton::clicked, this, [this] { BitBtnAvantiClick(); });
    connect(BitBtnIndietro, &QPushButton::clicked, this, [this] { BitBtnIndietroClick(); });
    connect(BitBtnCancellaRiga, &QPushButton::clicked, this, [this] { BitBtnCancellaRigaClick(); });
    connect(BitBtnIncolla, &QPushButton::clicked, this, [this] { BitBtnIncollaClick(); });
    connect(BitBtnCrea, &QPushButton::clicked, this, [this] { BitBtnCreaClick(); });
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnAnnulla2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [helpPage] { OpenHelpPage(helpPage); });
    connect(BitBtnHelp2, &QPushButton::clicked, this, [helpPage] { OpenHelpPage(helpPage); });
    // The handler reads the text back from the grid cell, not from the editor, so it has to run
    // after the edit has been committed.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int) {
        StringGrid1KeyEnter(StringGrid1->currentRow(), StringGrid1->currentColumn());
    });
    // A name typed into a row enables "Crea".
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only column 1 matters here, since FieldCount looks at names alone. Lengths are handled
        // by StringGrid1KeyEnter, whose own rewriting of column 2 therefore does not come back
        // through this handler.
        if (item && item->column() == 1)
            UpdateControls();
    });
    PageControl1->setCurrentIndex(0);
    // Must stay after both pages are built, because UpdateControls uses widgets of each. With no
    // name chosen yet it leaves "Avanti" and "Crea" disabled.
    UpdateControls();
}

void TFormCreaArch::SetArchiveName(const QString& name)
{
    name_ = name;
    EditNome->setText(name);
    UpdateControls();
}

void TFormCreaArch::SetSourceArchive(const QString& name)
{
    EditSorgente->setText(name);
    UpdateControls();
}

void TFormCreaArch::UpdateControls()
{
    const bool other = RadioGroupModello->itemIndex() == kTemplateOtherArchive;
    LabelSorgente->setVisible(other);
    EditSorgente->setVisible(other);
    BitBtnSfogliaSorgente->setVisible(other);
    // The source name counts only while the "other archive" template is selected; for the other
    // templates a chosen archive name is enough.
    const bool ready = IsNotBlank(name_) && (!other || IsNotBlank(EditSorgente->text()));
    BitBtnAvanti->setEnabled(ready);
    // Nothing to create without a named field row.
    BitBtnCrea->setEnabled(ready && !IsMainArchiveName(name_, false) && FieldCount() > 0);
}

void TFormCreaArch::BitBtnSfogliaClick()
{
    if (!PickFileWithDialog(QStringLiteral("Nome Nuovo Archivio"), QStringLiteral("OK"), name_, false, true,
                            QString(), QString(), QStringLiteral("Archivi |*.A1K"), QStringLiteral("A1K"),
                            ArchiveRootFolder)
        || IsBlank(ChosenFilePath))
        return;
    // Only the last extension is dropped and the folder is discarded, so "Fornitori.2.A1K" gives
    // "Fornitori.2". The name of a main archive is refused, and the earlier choice stays in place.
    const QString name = QFileInfo(ChosenFilePath).completeBaseName();
    if (IsMainArchiveName(name, true))
        return;
    SetArchiveName(name);
}

void TFormCreaArch::BitBtnSfogliaSorgenteClick()
{
    if (!PickFileWithDialog(QStringLiteral("Archivio da duplicare"), QStringLiteral("Duplica"), EditSorgente->text(),
                            false, false, QString(), QString(), QStringLiteral("Archivi |*.A1K"),
                            QStringLiteral("A1K"), ArchiveRootFolder)
        || IsBlank(ChosenFilePath))
        return;
    SetSourceArchive(QFileInfo(ChosenFilePath).completeBaseName());
}

void TFormCreaArch::BitBtnAvantiClick()
{
    const int item = RadioGroupModello->itemIndex();
    const QString source = item == kTemplateOtherArchive ? EditSorgente->text() : QString();
    // The grid is refilled only when the template or its source differs from the last fill, so
    // going back and forward again keeps the user's edits. The source is empty for the other
    // templates, so a change to the hidden source box does not discard anything. filledTemplate_
    // starts at -1, which makes the first click always fill.
    if (filledTemplate_ != item || filledSource_ != source) {
        // With signals on, each name written would run UpdateControls and scan the grid again. One
        // call at the end of the method does the work instead.
        StringGrid1->blockSignals(true);
        ClearStringGridFromRow1(StringGrid1, 1);
        const QList<NewArchiveField> fields = NewArchiveTemplateFields(item, source);
        for (int i = 0; i < fields.size(); ++i) {
            SetGridCellText(StringGrid1, i + 1, 1, fields[i].first);
            SetGridCellText(StringGrid1, i + 1, 2, QString::number(fields[i].second));
        }
        StringGrid1->blockSignals(false);
        filledTemplate_ = item;
        filledSource_ = source;
    }
    PageControl1->setCurrentIndex(1);
    CheckTotalLength();
    UpdateControls();
}

void TFormCreaArch::BitBtnIndietroClick()
{
    PageControl1->setCurrentIndex(0);
}

// Searches from the bottom, so blank rows between named ones are counted: names in rows 1, 2 and 4
// give 4. A length without a name after the last named row is ignored.
int TFormCreaArch::FieldCount() const
{
    for (int row = kNewArchiveFieldRows; row >= 1; --row) {
        if (IsNotBlank(GridCellText(StringGrid1, row, 1)))
            return row;
    }
    return 0;
}

QList<NewArchiveField> TFormCreaArch::Fields() const
{
    QList<NewArchiveField> fields;
    const int count = FieldCount();
    for (int row = 1; row <= count; ++row) {
        const std::optional<int> length = ParseLength(GridCellText(StringGrid1, row, 2));
        // The fallback of 1 applies only to a length that is not a number. BitBtnCreaClick accepts
        // the dialog only after CheckTotalLength has found each length numeric.
        fields.append({GridCellText(StringGrid1, row, 1).trimmed(), length.value_or(1)});
    }
    return fields;
}

// Adds up the rows as far as FieldCount, so a blank row between named ones needs a numeric length
// too. The sum stops at the first bad length, and the label then shows the part reached: 30, 24
// and "abc" show 54 before the error message. A total equal to kMaxRecordWidth is accepted.
bool TFormCreaArch::CheckTotalLength()
{
    int total = 0;
    bool ok = true;
    const int count = FieldCount();
    for (int row = 1; row <= count; ++row) {
        const std::optional<int> length = ParseLength(GridCellText(StringGrid1, row, 2));
        if (!length) {
            ok = false;
            break;
        }
        total += *length;
    }
    LabelLunghezza->setText(QStringLiteral("Lunghezza record: ") + QString::number(total) + u'/'
                            + QString::number(kMaxRecordWidth));
    if (!ok) {
        ShowError(QStringLiteral("Dati numerici errati"));
        return false;
    }
    if (total > kMaxRecordWidth) {
        ShowError(QStringLiteral("Superata la lunghezza max del record"));
        return false;
    }
    return true;
}

void TFormCreaArch::StringGrid1KeyEnter(int row, int column)
{
    if (row >= 1 && column == 2) {
        const QString text = GridCellText(StringGrid1, row, 2);
        const std::optional<int> length = ParseLength(text);
        if (!length) {
            // An empty length cell is left alone without a message, so the user can move through
            // unfinished rows. Text that is not a number is reported and stays as typed.
            if (IsNotBlank(text))
                ShowError(QStringLiteral("Dati numerici errati"));
            return;
        }
        // Limits are applied silently: 0 becomes 1, and 1200 becomes kMaxFieldWidth. The sum is
        // taken afterwards so that the label shows the corrected value.
        SetGridCellText(StringGrid1, row, 2, QString::number(std::clamp(*length, 1, kMaxFieldWidth)));
        CheckTotalLength();
    }
    UpdateControls();
}

void TFormCreaArch::BitBtnCancellaRigaClick()
{
    const int current = StringGrid1->currentRow();
    // Covers both the title row 0 and the -1 that Qt returns when no cell is current.
    if (current < 1)
        return;
    StringGrid1->blockSignals(true);
    // Moves names and lengths up one row, from top to bottom so that each row is read before it is
    // overwritten. Column 0 is not moved, which keeps the numbering intact, and the last row is
    // emptied afterwards because nothing moves into it.
    for (int row = current; row < kNewArchiveFieldRows; ++row) {
        SetGridCellText(StringGrid1, row, 1, GridCellText(StringGrid1, row + 1, 1));
        SetGridCellText(StringGrid1, row, 2, GridCellText(StringGrid1, row + 1, 2));
    }
    SetGridCellText(StringGrid1, kNewArchiveFieldRows, 1, QString());
    SetGridCellText(StringGrid1, kNewArchiveFieldRows, 2, QString());
    StringGrid1->blockSignals(false);
    CheckTotalLength();
    UpdateControls();
}

void TFormCreaArch::BitBtnIncollaClick()
{
    StringGrid1->blockSignals(true);
    PasteClipboardIntoStringGrid(StringGrid1, false, 1, 2);
    StringGrid1->blockSignals(false);
    // Writes the row numbers again after the paste, using the grid's present row count. Signals
    // are back on by now, but the itemChanged handler ignores column 0.
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        SetGridCellText(StringGrid1, row, 0, QString::number(row));
    CheckTotalLength();
    UpdateControls();
}

void TFormCreaArch::BitBtnCreaClick()
{
    // The count is tested first because an empty grid has a total of 0, which CheckTotalLength
    // would accept.
    if (FieldCount() == 0 || !CheckTotalLength())
        return;
    // An existing user archive of that name is overwritten only when the user says so.
    if (!ConfirmOverwriteFile(FindExistingPath(StructureFilePath(KeepFileNameChars(name_)))))
        return;
    accept();
}

bool ShowNewArchiveDialog()
{
    // Both checks come before the dialog is built, so a station or user without access does not
    // fill in fields for nothing.
    if (RejectIfNotServer())
        return false;
    if (!CheckModuleAccess(kArchiveModule, true, true))
        return false;
    QString name;
    QList<NewArchiveField> fields;
    {
        // The inner block destroys the form before the archive is created. Name and fields are
        // copied out first, since ArchiveName returns a reference to a member of the form.
        TFormCreaArch form;
        if (ShowFormModal(form) != QDialog::Accepted)
            return false;
        name = form.ArchiveName();
        fields = form.Fields();
    }
    return CreateUserArchive(name, fields);
}

}  // namespace zel
