/*
 * Renames a user archive, duplicates its structure with or without its elements, or copies chosen
 * elements of the open archive into another, all through one dialog whose mode picks the texts and
 * controls. ShowArchiveDuplicate checks the rights, has the elements chosen when copying, shows
 * the dialog, and calls RunOperation only after acceptance. RunOperation reads the names and hands
 * over to functions that work on files or loaded archives without knowing the dialog. The
 * resulting name then goes into the global ContactsArchive, which is reloaded. In copy mode the
 * field page must be filled for the current names before OK appears.
 */
#include "shell/archive_duplicate.h"

#include "archive/field_writes.h"
#include "archive/archive_load.h"
#include "archive/archive_numbers.h"
#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/parameter_files.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

// When set, it replaces the element search of ShowArchiveDuplicate; returning false ends the
// command before the dialog opens.
std::function<bool(RecArchivio*, const QString&)> ArchiveDuplicateElementSearch;

namespace {

constexpr int kArchiveModule = 16;
// The files that share an archive's base name and are renamed as a set. The last entry is a suffix
// of the name rather than a plain extension: CLIENTI gives CLIENTI_m.Dat.
constexpr const char* kArchiveExtensions[] = {".A1K", ".A1R", ".NCD", ".DAT", "_m.Dat"};

// Called by RenameUserArchive just before a source file is renamed, with its old and new path;
// null means no call.
std::function<void(const QString&, const QString&)> g_renameProbe;

// Both hooks are globals, so a state reset must put them back to null or a hook set earlier would
// still be called.
StateResetRegistration resetState([] {
    ArchiveDuplicateElementSearch = nullptr;
    g_renameProbe = nullptr;
});

// The captions of one mode, held as UTF-8. The rename leaves check empty because its check box is
// hidden.
struct ModeTexts {
    const char* page;
    const char* title;
    const char* heading;
    const char* source;
    const char* destination;
    const char* check;
    const char* help;
};

// The table is indexed by mode minus one, so its rows must keep the order of the mode constants,
// rename first. The clamp gives a mode out of range the nearest row instead of reading past the
// table.
const ModeTexts& TextsOf(int mode)
{
    static const ModeTexts texts[] = {
        {"Rinomina", "Rinomina Archivio", "Cambio Nome Archivio", " Archivio a cui si vuole cambiare il nome ",
         " Nuovo nome da dare all'archivio ", "", "archivi2\\rinomina_archivio.html"},
        {"Duplica", "Duplica Archivio", "Duplica Struttura Archivio", " Archivio da Duplicare ", " Nuovo Archivio ",
         "Duplica anche gli elementi dell'archivio", "archivi2\\duplica_archivio.html"},
        {"Archivi", "Esporta Archivio", "Esporta Elementi su un altro archivio", " Archivio Origine ",
         " Archivio Destinazione ", "Utilizzare lo stesso codice interno dell'archivio origine",
         "archivi2\\copia_elementi_archivio.html"},
    };
    return texts[std::clamp(mode, kArchiveRename, kArchiveCopyElements) - 1];
}

// The name is trimmed before the extension is added, so " clienti " gives "clienti.A1K" without a
// space before the dot.
QString ArchiveFile(const QString& name, const char* extension)
{
    return BuildFilePath(ArchiveRootFolder, FileNameInsideFolder(name.trimmed() + QString::fromLatin1(extension)));
}

// A field number as typed: a whole number, else failed.
int ParseFieldNumber(const QString& text, bool& failed)
{
    // Empty text fails as well, which is why the callers deal with a blank cell before parsing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    failed = !ok;
    return ok ? value : 0;
}

// 7 becomes "07", while 12 and negative numbers stay as they are. ParseFieldNumber reads "07" back
// as 7, since toInt works in base ten.
QString TwoDigits(int n)
{
    return n >= 0 && n < 10 ? u'0' + QString::number(n) : QString::number(n);
}

// Fields count from 1 to Arita; a field Telefono of length 20 gives "Telefono (20)".
QString FieldWithLength(const RecArchivio* archive, int n)
{
    const INF_CAMPI& field = archive->DatiCampi[n];
    return field.NomeCampo + QStringLiteral(" (") + QString::number(field.LunghCampo) + u')';
}

// Case and outer spaces do not count, so "Clienti" and " CLIENTI" are the same name. The user is
// told here, and callers just return on true.
bool SameBaseName(const QString& a, const QString& b)
{
    if (a.trimmed().toUpper() != b.trimmed().toUpper())
        return false;
    ShowError(QStringLiteral("Nuovo Archivio uguale a nome archivio origine"));
    return true;
}

// This station's search options of the archive of that name.
QString StationOptionsFileOf(const QString& name)
{
    // The options file name is asked of an archive, not of a name, so a temporary descriptor is
    // made for the question.
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, APersonale78, name);
    return GetStationOptionsFileName(archive.get());
}

// The new name's structure file exists: only the user's yes lets its archive be replaced.
bool ConfirmExistingArchive(const QString& name)
{
    return ConfirmOverwriteFile(FindExistingPath(StructureFilePath(name)));
}

}  // namespace

// Returns a reference so that the caller can assign the hook as well as read it.
std::function<void(const QString&, const QString&)>& ArchiveRenameProbe()
{
    return g_renameProbe;
}

// Goes in phases: checks and the user's consent, a list of moves, files of the new name set aside,
// source files renamed, set-aside files deleted. A failure in the two rename phases runs undo
// before returning false. Parts the source archive lacks are skipped.
bool RenameUserArchive(const QString& source, const QString& target)
{
    if (IsMainArchiveName(source, true) || IsProgramFileName(target, true))
        return false;
    // The new name is typed: one that is no file of the archive folder moves nothing.
    if (!CheckNameInsideFolder(target))
        return false;
    if (SameBaseName(source, target))
        return false;
    // Asked after the name checks, so the user is not questioned about replacing an archive when
    // the name is refused anyway.
    if (!ConfirmExistingArchive(target))
        return false;
    // One file of the set. The two flags record what has really happened on disk, so undo reverses
    // those steps and no others.
    struct Move {
        QString from;   // the source file, empty when it is missing
        QString to;
        QString aside;  // where an existing file of the new name waits, empty when none
        bool moved = false;
        bool setAside = false;
    };
    std::vector<Move> moves;
    for (const char* extension : kArchiveExtensions) {
        Move move;
        const QString from = FindExistingPath(ArchiveFile(source, extension));
        if (FileExists(from))
            move.from = from;
        move.to = ArchiveFile(target, extension);
        const QString existing = FindExistingPath(move.to);
        // A file of the new name is noted even when the source lacks that part. It is then set
        // aside and finally deleted, so a leftover of the replaced archive does not join the
        // renamed one.
        if (FileExists(existing)) {
            move.to = existing;
            move.aside = existing + QStringLiteral(".rinomina~");
        }
        moves.push_back(move);
    }
    // Tested before the first file is touched, so a read-only folder is refused with nothing to
    // undo.
    if (!QFileInfo(FindExistingPath(ResolveFolderOrDataFolder(ArchiveRootFolder))).isWritable()) {
        ShowErrorWithDetail(QStringLiteral("Impossibile rinominare l'archivio "), source);
        return false;
    }
    // Every step is undone when a later one fails, so the archive never ends up split between
    // two names.
    const auto undo = [&moves] {
        // Runs backwards, and within one entry the moved file goes back first: QFile::rename does
        // not overwrite, so the name must be free before the set-aside file can return to it.
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            if (it->moved)
                QFile::rename(it->to, it->from);
            if (it->setAside)
                QFile::rename(it->aside, it->to);
        }
    };
    // Files of the new name are set aside before any source file moves, so one that cannot be
    // moved stops the rename with the source still untouched.
    for (Move& move : moves) {
        if (!move.aside.isEmpty()) {
            // A set-aside file left by an earlier run would make the next rename fail, because
            // QFile::rename refuses an existing target.
            QFile::remove(move.aside);
            if (!QFile::rename(move.to, move.aside)) {
                undo();
                ShowErrorWithDetail(QStringLiteral("Impossibile rinominare il file "), move.to);
                return false;
            }
            move.setAside = true;
        }
    }
    // If the third of five files fails, the first two carry moved and go back to their old names,
    // then the set-aside files return to theirs.
    for (Move& move : moves) {
        if (move.from.isEmpty())
            continue;
        if (g_renameProbe)
            g_renameProbe(move.from, move.to);
        if (!QFile::rename(move.from, NativePath(move.to))) {
            undo();
            ShowErrorWithDetail(QStringLiteral("Impossibile rinominare il file "), move.from);
            return false;
        }
        move.moved = true;
    }
    // The replaced files are deleted only after every rename has succeeded; until then undo needs
    // them.
    for (const Move& move : moves) {
        if (move.setAside)
            QFile::remove(move.aside);
    }
    return true;
}

// Writes the structure file under a new archive number, then the record file, then the options and
// station files. name is set only at the end, to the trimmed upper-case target. A record file that
// cannot be created is told to the user but does not change the result.
bool DuplicateUserArchive(const QString& source, const QString& target, bool withElements, QString& name)
{
    if (!CheckNameInsideFolder(target))
        return false;
    if (SameBaseName(source, target))
        return false;
    const QString newName = target.trimmed().toUpper();
    if (!ConfirmExistingArchive(newName))
        return false;
    // The source structure is read whole and closed before the target is opened, so a missing or
    // unusable source leaves the target as it was.
    QStringList lines;
    {
        TextFile in;
        if (!in.OpenRead(FindExistingPath(StructureFilePath(source)))) {
            TakeIOResult();
            ShowError(QStringLiteral("File origine non trovato"));
            return false;
        }
        while (!in.AtEnd())
            lines << in.ReadLine();
        in.Close();
        TakeIOResult();
    }
    // A short file is padded with empty lines, because lines[2] and lines[3] are accessed by index
    // below.
    while (lines.size() < kStructureHeaderLines)
        lines << QString();
    // The fourth line holds the record class. It is checked before a number is looked for and
    // before anything is written, since the record file is created from it too.
    bool badClass = false;
    const int recordClass = ParseIntegerFlag(lines[3].trimmed(), badClass);
    if (badClass || !IsKnownRecordClass(recordClass)) {
        ReportNumericError(true, StructureFilePath(source));
        return false;
    }
    // Zero or less means no number was found, and the duplicate stops before the target is
    // written.
    const int number = FindFreeArchiveNumber();
    if (number <= 0)
        return false;
    // Only the archive number and the class change, the class being written back as the number
    // that was parsed; the other lines are copied as read. Without a number of its own the
    // duplicate would carry the source's.
    lines[2] = QString::number(number);
    lines[3] = QString::number(recordClass);
    const QString structure = StructureFilePath(newName);
    TextFile out;
    if (!out.OpenRewrite(structure)) {
        TakeIOResult();
        ShowError(QStringLiteral("Apertura file destinazione"));
        return false;
    }
    for (const QString& line : lines)
        out.WriteLine(line);
    // A failed close is thrown rather than told, because the structure file may then be incomplete
    // and the steps below must not build on it.
    if (!out.Close())
        throw IoError(QStringLiteral("Close"), structure, TakeIOResult());

    const QString records = FindExistingPath(ArchiveRecordFilePath(source));
    // An empty record file is created in three cases: the elements are not wanted, the source has
    // no record file, or copying it fails. The copy is tried only when the first two do not apply.
    if (!withElements || !FileExists(records)
        || !CopyFileReplacing(records, ArchiveFile(newName, ".A1R"))) {
        ArchiveDescriptor created;
        NewArchiveDescriptor(created, APersonale78, newName);
        if (!CreateArchiveFile(created.get(), newName, recordClass, true))
            ShowErrorWithDetail(QStringLiteral("Impossibile creare l'archivio "), newName);
    }
    // The role names and the options follow the structure: a file the source lacks is not left to the
    // archive this one replaces, nor are this station's search options and field activation, which
    // belong to the other structure.
    std::vector<std::pair<QString, QString>> options;
    // The structure and record files are dealt with above, so only the other three parts are
    // paired here; the two station files bring the list to five pairs.
    for (const char* extension : {".NCD", ".DAT", "_m.Dat"})
        options.emplace_back(ArchiveFile(source, extension), ArchiveFile(newName, extension));
    options.emplace_back(StationOptionsFileOf(source.trimmed()), StationOptionsFileOf(newName));
    options.emplace_back(GetLocalFieldActivationFileName(source.trimmed()), GetLocalFieldActivationFileName(newName));
    for (const auto& [from, to] : options) {
        const QString existingFrom = FindExistingPath(from);
        const QString existingTo = FindExistingPath(to);
        // A file the source has is copied, onto the existing target path if there is one. A file
        // only the target has is deleted, and one that neither has is passed over.
        if (FileExists(existingFrom))
            CopyFileOverwrite(existingFrom, FileExists(existingTo) ? existingTo : to);
        else if (FileExists(existingTo) && !RemoveFile(existingTo))
            ShowErrorWithDetail(QStringLiteral("Impossibile cancellare il file "), existingTo);
    }
    name = newName;
    return true;
}

// The result is indexed by destination field number, entry 0 unused, and 0 means no source field.
// Names match without regard to case and the first match wins. With destination fields Nome,
// Telefono and source fields Telefono, Nome it returns {0, 2, 1}.
std::vector<int> ProposeFieldCorrespondence(const RecArchivio* source, const RecArchivio* destination)
{
    std::vector<int> fields(std::size_t(destination->Arita) + 1, 0);
    for (int f = 1; f <= destination->Arita; ++f) {
        const QString wanted = destination->DatiCampi[f].NomeCampo.toUpper();
        for (int s = 1; s <= source->Arita; ++s) {
            if (source->DatiCampi[s].NomeCampo.toUpper() == wanted) {
                fields[std::size_t(f)] = s;
                break;
            }
        }
    }
    return fields;
}

// Appends the source elements marked ValidoSel to the destination and returns how many were
// written. It stops at the first one refused, and those already appended stay. sourceFields has
// the layout ProposeFieldCorrespondence returns.
int CopyArchiveElements(RecArchivio* source, RecArchivio* destination, const std::vector<int>& sourceFields,
                        bool sameCodes)
{
    int written = 0;
    for (ELEM& element : source->Elements) {
        if (!element.ValidoSel)
            continue;
        REC_254 record;
        ReadElementRecord(source, &element, record);
        // The record starts as blanks, so a destination field without a source field stays blank.
        QString copy(kBlankRecordLength, u' ');
        for (int f = 1; f <= destination->Arita && f < int(sourceFields.size()); ++f) {
            // The grid passes on numbers as typed, so the range is checked here: 99 with 20 source
            // fields leaves the destination field blank.
            const int s = sourceFields[std::size_t(f)];
            if (s >= 1 && s <= source->Arita)
                SetArchiveFieldText(destination, copy, GetArchiveFieldText(source, record.s, s), f);
        }
        // A destination that cannot be opened is told once, not once for every element that
        // follows; it is held only for its own append, the source's record read with nothing held.
        if (!ApriArchivio(destination, true, false))
            break;
        // Taking the next code counts the element in the destination: a record the file never
        // takes gives the count back (the code stays used, never given twice).
        const std::int32_t countBefore = destination->NUM_EL_ARCH;
        // With sameCodes the element keeps its source code and no code is drawn from the
        // destination.
        std::int32_t number = sameCodes ? element.CodiceInt : NextInternalCode(destination);
        bool appended = false;
        try {
            // Success is read from the record count: 120 before and 121 after means the record was
            // taken, 120 again means it was refused.
            const int before = ArchiveRecordCount(destination);
            AppendRecordToArchive(destination, copy, number);
            appended = ArchiveRecordCount(destination) > before;
        } catch (...) {
            // An IO error of the record file has let the destination go already.
            destination->NUM_EL_ARCH = countBefore;
            // NUM_APRI above 0 means the destination is still held, so it is closed before the
            // exception travels on; when it has been let go already, a second close is avoided.
            if (destination->NUM_APRI > 0)
                CHIUDI_ARC_REC(destination);
            throw;
        }
        CHIUDI_ARC_REC(destination);
        if (!appended) {
            // Refused, and told: the rest would be refused the same way.
            destination->NUM_EL_ARCH = countBefore;
            break;
        }
        ++written;
    }
    return written;
}

// Builds both pages for every mode and then hides what the mode does not use. The handlers are
// connected after the first texts are set, so filling in the source name does not count as a
// change by the user; the closing UpdateControls sets the first state of the buttons.
TFormDuplicaArch::TFormDuplicaArch(int mode, QWidget* parent)
    : QDialog(parent), mode_(std::clamp(mode, kArchiveRename, kArchiveCopyElements))
{
    const ModeTexts& texts = TextsOf(mode_);
    setWindowTitle(QString::fromUtf8(texts.title));
    // Starts as the current archive's name and changes only when an operation succeeds, so a
    // refused one makes ShowArchiveDuplicate reload the archive that was open.
    TargetUserArchiveName = ContactsArchive ? ContactsArchive->NOME_ARCH7 : UserArchiveName;
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);

    TabSheetArchivi = new QWidget(PageControl1);
    auto* names = new QVBoxLayout(TabSheetArchivi);
    LabelTitolo = new QLabel(QString::fromUtf8(texts.heading), TabSheetArchivi);
    QFont heading = LabelTitolo->font();
    heading.setBold(true);
    LabelTitolo->setFont(heading);
    names->addWidget(LabelTitolo);
    // Builds one name row; the widget pointers are taken by reference so that the members
    // themselves are filled in.
    const auto nameBox = [this, names](const char* caption, QGroupBox*& box, QLineEdit*& edit, QPushButton*& browse) {
        box = new QGroupBox(QString::fromUtf8(caption), TabSheetArchivi);
        auto* row = new QHBoxLayout(box);
        edit = new QLineEdit(box);
        browse = new QPushButton(QStringLiteral("Sfoglia"), box);
        row->addWidget(edit, 1);
        row->addWidget(browse);
        names->addWidget(box);
    };
    nameBox(texts.source, GroupBoxOrigine, EditOrigine, BitBtnSfogliaOrigine);
    nameBox(texts.destination, GroupBoxDestinazione, EditDestinazione, BitBtnSfogliaDestinazione);
    CheckBoxElementi = new QCheckBox(QString::fromUtf8(texts.check), TabSheetArchivi);
    names->addWidget(CheckBoxElementi, 0, Qt::AlignLeft);
    BitBtnCorrispondenza = new QPushButton(QStringLiteral("Corrispondenza fra i campi"), TabSheetArchivi);
    names->addWidget(BitBtnCorrispondenza, 0, Qt::AlignLeft);
    names->addStretch();
    PageControl1->addTab(TabSheetArchivi, QString::fromUtf8(texts.page));

    TabSheetCampi = new QWidget(PageControl1);
    auto* fields = new QHBoxLayout(TabSheetCampi);
    StringGridCampi = new QTableWidget(2, 4, TabSheetCampi);
    StringGridCampi->setObjectName(QStringLiteral("StringGridCampi"));
    StringGridCampi->horizontalHeader()->hide();
    StringGridCampi->verticalHeader()->hide();
    StringGridCampi->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                     | QAbstractItemView::EditKeyPressed);
    SetGridFixedCells(StringGridCampi, 1, 3);
    StringGridCampi->setColumnWidth(0, 36);
    StringGridCampi->setColumnWidth(1, 200);
    StringGridCampi->setColumnWidth(2, 200);
    StringGridCampi->setColumnWidth(3, 44);
    StringGridCampi->setMinimumSize(500, 320);
    fields->addWidget(StringGridCampi, 3);
    auto* sourceBox = new QGroupBox(QStringLiteral(" Campi Archivio Origine "), TabSheetCampi);
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    StringGridOrigine = new QTableWidget(2, 2, sourceBox);
    StringGridOrigine->horizontalHeader()->hide();
    StringGridOrigine->verticalHeader()->hide();
    StringGridOrigine->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridOrigine->setColumnWidth(0, 36);
    StringGridOrigine->setColumnWidth(1, 200);
    sourceLayout->addWidget(StringGridOrigine);
    fields->addWidget(sourceBox, 2);
    PageControl1->addTab(TabSheetCampi, QStringLiteral("Campi"));
    // The page is hidden, not left out, so index 1 means the field page in each mode, as the
    // currentChanged handler expects.
    PageControl1->setTabVisible(1, mode_ == kArchiveCopyElements);

    auto* buttons = new QHBoxLayout;
    BitBtnOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    BitBtnHelp = new QPushButton(QStringLiteral("Help"), this);
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnAnnulla);
    buttons->addWidget(BitBtnHelp);
    layout->addLayout(buttons);

    if (ContactsArchive || IsNotBlank(UserArchiveName))
        EditOrigine->setText(CapitaliseFileBaseName(ContactsArchive ? ContactsArchive->NOME_ARCH7 : UserArchiveName));
    // The source is fixed to the open archive, because its elements were chosen before the dialog
    // opened. The destination can only be picked by browsing, and its descriptor is loaded later
    // by TabSheetCampiShow.
    if (mode_ == kArchiveCopyElements) {
        EditOrigine->setReadOnly(true);
        BitBtnSfogliaOrigine->hide();
        EditDestinazione->setReadOnly(true);
        NewUserArchiveDescriptor(destination_);
        FillSourceFieldList();
    }
    CheckBoxElementi->setVisible(mode_ != kArchiveRename);
    BitBtnCorrispondenza->setVisible(mode_ == kArchiveCopyElements);

    const QString help = QString::fromUtf8(texts.help);
    connect(BitBtnSfogliaOrigine, &QPushButton::clicked, this, [this] { BitBtnSfogliaOrigineClick(); });
    connect(BitBtnSfogliaDestinazione, &QPushButton::clicked, this, [this] { BitBtnSfogliaDestinazioneClick(); });
    connect(BitBtnCorrispondenza, &QPushButton::clicked, this, [this] { BitBtnCorrispondenzaClick(); });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { BitBtnOkClick(); });
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [help] { OpenHelpPage(help); });
    // A change of either name makes the correspondence stale: in copy mode OK disappears until the
    // field page has been filled again.
    const auto nameChanged = [this] {
        rebuild_ = true;
        upToDate_ = false;
        UpdateControls();
    };
    connect(EditOrigine, &QLineEdit::textChanged, this, nameChanged);
    connect(EditDestinazione, &QLineEdit::textChanged, this, nameChanged);
    // Opening the page by its tab fills it in the same way as the Corrispondenza button does.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            TabSheetCampiShow();
    });
    HandleCellEditorKeysAfterCommit(StringGridCampi, [this](int) {
        CheckCorrespondenceRow(StringGridCampi->currentRow(), true);
    });
    // The rows above and below are checked too, since a number may have been left there
    // unconfirmed, but only the clicked row reports an error. A click on row 1 also asks for row
    // 0, which CheckCorrespondenceRow ignores.
    connect(StringGridCampi, &QTableWidget::cellClicked, this, [this](int row, int) {
        for (int r : {row - 1, row, row + 1})
            CheckCorrespondenceRow(r, r == row);
    });
    UpdateControls();
}

// Row s shows source field s under the heading row, so the user reads here the number to type in
// the other grid. Without an open archive only the headings remain.
void TFormDuplicaArch::FillSourceFieldList()
{
    const RecArchivio* source = ContactsArchive.get();
    const int count = source ? source->Arita : 0;
    StringGridOrigine->setRowCount(count + 1);
    SetGridCellText(StringGridOrigine, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGridOrigine, 0, 1, QStringLiteral("Nome campo"));
    for (int s = 1; s <= count; ++s) {
        SetGridCellText(StringGridOrigine, s, 0, TwoDigits(s));
        SetGridCellText(StringGridOrigine, s, 1, FieldWithLength(source, s));
    }
}

void TFormDuplicaArch::SetSourceName(const QString& name)
{
    EditOrigine->setText(name);
}

// setText emits textChanged when the text differs, so a browsed name makes the correspondence
// stale just as a typed one would; picking the same name again keeps it.
void TFormDuplicaArch::SetDestinationName(const QString& name)
{
    EditDestinazione->setText(name);
}

// In copy mode OK and Corrispondenza exclude each other: once both names are given, Corrispondenza
// shows until the field page is up to date, then OK takes its place. The other modes need only the
// two names.
void TFormDuplicaArch::UpdateControls()
{
    const bool named = IsNotBlank(EditOrigine->text()) && IsNotBlank(EditDestinazione->text());
    const bool ok = named && (mode_ != kArchiveCopyElements || upToDate_);
    BitBtnOk->setVisible(ok);
    BitBtnCorrispondenza->setVisible(mode_ == kArchiveCopyElements && named && !ok);
}

void TFormDuplicaArch::BitBtnSfogliaOrigineClick()
{
    if (!PickFileWithDialog(GroupBoxOrigine->title(), QStringLiteral("Seleziona"), EditOrigine->text(), false, false,
                            QString(), QString(), QStringLiteral("Archivi |*.A1K"), QStringLiteral("A1K"),
                            ArchiveRootFolder)
        || IsBlank(ChosenFilePath))
        return;
    // completeBaseName drops only the last extension, so "listino.2.A1K" gives "listino.2".
    SetSourceName(QFileInfo(ChosenFilePath).completeBaseName());
}

void TFormDuplicaArch::BitBtnSfogliaDestinazioneClick()
{
    if (!PickFileWithDialog(GroupBoxDestinazione->title(), QStringLiteral("Seleziona"), EditDestinazione->text(),
                            false, true, QString(), QString(), QStringLiteral("Archivi |*.A1K"),
                            QStringLiteral("A1K"), ArchiveRootFolder)
        || IsBlank(ChosenFilePath))
        return;
    SetDestinationName(QFileInfo(ChosenFilePath).completeBaseName());
}

void TFormDuplicaArch::BitBtnCorrispondenzaClick()
{
    PageControl1->setCurrentWidget(TabSheetCampi);
    // Changing the page already fills it through currentChanged. This call serves the case where
    // the page was current before; after a successful fill it finds rebuild_ false and returns at
    // once.
    TabSheetCampiShow();
}

// Loads the destination and fills the grid with the proposed correspondence. On a blank name or a
// failed load rebuild_ stays set, so the next showing tries again and OK remains hidden.
void TFormDuplicaArch::TabSheetCampiShow()
{
    if (mode_ != kArchiveCopyElements || !rebuild_ || !ContactsArchive)
        return;
    const QString name = EditDestinazione->text().trimmed();
    if (IsBlank(name) || !LoadArchive(destination_.get(), name, false, true))
        return;
    const RecArchivio* source = ContactsArchive.get();
    const RecArchivio* destination = destination_.get();
    const std::vector<int> proposed = ProposeFieldCorrespondence(source, destination);
    // Signals are blocked so that the program's own writes are not taken for edits by the grid's
    // handlers.
    StringGridCampi->blockSignals(true);
    // At least one row stays below the headings even when the destination has no fields, so the
    // current cell set at the end exists.
    StringGridCampi->setRowCount(std::max(2, destination->Arita + 1));
    ClearStringGridFromRow1(StringGridCampi, 0);
    SetGridCellText(StringGridCampi, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGridCampi, 0, 1, QStringLiteral("Nel campo ..."));
    SetGridCellText(StringGridCampi, 0, 2, QStringLiteral("copiare il campo"));
    SetGridCellText(StringGridCampi, 0, 3, QStringLiteral("N."));
    for (int f = 1; f <= destination->Arita; ++f) {
        SetGridCellText(StringGridCampi, f, 0, TwoDigits(f));
        SetGridCellText(StringGridCampi, f, 1, FieldWithLength(destination, f));
        const int s = proposed[std::size_t(f)];
        SetGridCellText(StringGridCampi, f, 2, s > 0 ? FieldWithLength(source, s) : QString());
        SetGridCellText(StringGridCampi, f, 3, s > 0 ? TwoDigits(s) : QString());
    }
    // Only the source numbers take typing.
    for (int r = 0; r < StringGridCampi->rowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            if (QTableWidgetItem* item = StringGridCampi->item(r, c))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
    StringGridCampi->blockSignals(false);
    StringGridCampi->setCurrentCell(1, 3);
    // The flags turn only after a complete fill; until a name changes again, the numbers typed by
    // the user are not overwritten by a new proposal.
    rebuild_ = false;
    upToDate_ = true;
    UpdateControls();
}

// Brings one row into line with its typed number. With 20 source fields, 7 becomes "07" beside its
// field name, 25 clears both cells silently, and "x" clears them and is reported if reportError is
// set.
void TFormDuplicaArch::CheckCorrespondenceRow(int row, bool reportError)
{
    const RecArchivio* source = ContactsArchive.get();
    // upToDate_ is tested before Arita is read, as the destination is known to be loaded only
    // then; the row limits keep the headings out.
    if (!source || !upToDate_ || row < 1 || row > destination_->Arita)
        return;
    // Kept in a variable because the message below quotes the text after the cell has been
    // cleared.
    const QString text = GridCellText(StringGridCampi, row, 3).trimmed();
    bool failed = false;
    const int s = text.isEmpty() ? 0 : ParseFieldNumber(text, failed);
    StringGridCampi->blockSignals(true);
    if (!failed && s >= 1 && s <= source->Arita) {
        SetGridCellText(StringGridCampi, row, 2, FieldWithLength(source, s));
        SetGridCellText(StringGridCampi, row, 3, TwoDigits(s));
    } else {
        SetGridCellText(StringGridCampi, row, 2, QString());
        SetGridCellText(StringGridCampi, row, 3, QString());
    }
    StringGridCampi->blockSignals(false);
    if (failed && reportError)
        ShowError(QStringLiteral("Valore numerico errato (") + text + u')');
}

// Reads the whole number column for the copy, with 0 for a blank or unreadable cell. numericError
// is raised but never cleared, so the caller must start it at false. The range is left to
// CopyArchiveElements.
std::vector<int> TFormDuplicaArch::SourceFields(bool& numericError) const
{
    std::vector<int> fields(std::size_t(destination_ ? destination_->Arita : 0) + 1, 0);
    for (int f = 1; f < int(fields.size()); ++f) {
        const QString text = GridCellText(StringGridCampi, f, 3).trimmed();
        if (text.isEmpty())
            continue;
        bool failed = false;
        const int s = ParseFieldNumber(text, failed);
        numericError = numericError || failed;
        fields[std::size_t(f)] = failed ? 0 : s;
    }
    return fields;
}

// Only closes the dialog; the operation itself runs afterwards, when ShowArchiveDuplicate calls
// RunOperation.
void TFormDuplicaArch::BitBtnOkClick()
{
    accept();
}

// Reads the names and the check box from the widgets, so it must run while the closed form still
// exists. Copying elements leaves TargetUserArchiveName alone, because the open archive stays the
// same.
void TFormDuplicaArch::RunOperation()
{
    const QString source = EditOrigine->text().trimmed();
    const QString target = EditDestinazione->text().trimmed();
    switch (mode_) {
    case kArchiveRename:
        if (RenameUserArchive(source, target))
            TargetUserArchiveName = target;
        break;
    case kArchiveDuplicate: {
        QString name;
        if (DuplicateUserArchive(source, target, CheckBoxElementi->isChecked(), name))
            TargetUserArchiveName = name;
        break;
    }
    default: {
        if (!ContactsArchive || !upToDate_)
            break;
        bool numericError = false;
        const std::vector<int> fields = SourceFields(numericError);
        // A value the destination's field cannot take whole is named, never passed over.
        FieldWriteReport fieldWrites;
        // fieldWrites is not passed on, yet it must be alive during the copy to gather what the
        // field writes report, and it is read only afterwards.
        CopyArchiveElements(ContactsArchive.get(), destination_.get(), fields, CheckBoxElementi->isChecked());
        // An unreadable number does not stop the copy: its field is treated as having no source,
        // and the user is told once at the end.
        ReportNumericError(numericError, QString());
        if (!fieldWrites.Clean())
            ShowWarning(fieldWrites.Message());
        break;
    }
    }
}

// True means the dialog was accepted and the current archive reloaded, not that the operation went
// through; a refusal, a missing right or a cancelled choice before that gives false.
bool ShowArchiveDuplicate(int mode)
{
    if (RejectIfNotServer())
        return false;
    if (!CheckModuleAccess(kArchiveModule, true, true))
        return false;
    // Copying needs an open archive and a choice of elements, both settled before the dialog is
    // built.
    if (mode == kArchiveCopyElements) {
        if (!ContactsArchive)
            return false;
        const QString caption = ContactsArchive->DAT.NomeElementi2p + QStringLiteral(" da esportare");
        const bool chosen = ArchiveDuplicateElementSearch
                                ? ArchiveDuplicateElementSearch(ContactsArchive.get(), caption)
                                : SearchArchiveElements(ContactsArchive.get(), caption, false, true, false, false,
                                                        false, false);
        if (!chosen)
            return false;
    }
    QString target;
    {
        // The form lives only in this block, so it is gone before the archives are freed and
        // reloaded; only the resulting name is carried out.
        TFormDuplicaArch form(mode);
        if (ShowFormModal(form) != QDialog::Accepted)
            return false;
        form.RunOperation();
        target = form.TargetUserArchiveName;
    }
    // The elements in memory are freed before the descriptor takes the new name, so they do not
    // linger under an archive they were not loaded from.
    FreeAllArchiveElements();
    if (!ContactsArchive)
        NewArchiveDescriptor(ContactsArchive, APersonale78, target);
    ContactsArchive->NOME_ARCH7 = target;
    ReloadUserArchive();
    // Set after the reload and then saved, so that the name stored in the options follows the
    // archive's current name, for instance after a rename.
    ContactsArchive->DAT.NomeFArchivio7 = CapitaliseFirstLetter(ContactsArchive->NOME_ARCH7);
    SaveArchiveOptions(ContactsArchive.get());
    return true;
}

}  // namespace zel
