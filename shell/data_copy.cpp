/*
 * Exports a company's archives to a chosen folder and restores them from one, with one dialog
 * serving both directions. Each command hands its stored folder and choices to ShowDataCopy, which
 * prepares the form and shows it modally; the copy button then starts RunDataCopy. That run copies
 * either the whole folder or the ticked archives, and a restore goes on to clear backup artefacts
 * and convert older layouts. RefreshDataCopy derives the visible controls from the ticked boxes,
 * and later steps count several of those boxes only while they are shown. The run borrows global
 * backup settings and the global document kind and year, and puts them back when it ends or
 * throws.
 */
#include "shell/data_copy.h"

#include "accounting/due_date_books.h"
#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "documents/document_files.h"
#include "shell/backup_dialog.h"
#include "shell/conversions.h"
#include "shell/work_under_way.h"
#include "shell/periodic_backup.h"
#include "shell/startup_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zel {

// --- Choices and settings ----------------------------------------------------------------------------

QString FormatDataCopyChoices(const DataCopyChoices& choices)
{
    // The text is positional: one S or N for each box, then the series index in decimal, then
    // exportAll and linkedData. With the fourteen boxes of the form, series index 12, exportAll on
    // and linkedData off, the text ends in "12SN" after fourteen letters.
    QString text;
    for (bool box : choices.boxes)
        text += box ? u'S' : u'N';
    text += QString::number(choices.seriesIndex);
    text += choices.exportAll ? u'S' : u'N';
    text += choices.linkedData ? u'S' : u'N';
    return text;
}

// Reads back what FormatDataCopyChoices writes, and also accepts shorter texts: a flag beyond the
// end reads as off, so an empty text gives no ticked box and leaves the series index at its
// default.
DataCopyChoices ParseDataCopyChoices(const QString& text)
{
    DataCopyChoices choices;
    const auto flagAt = [&text](qsizetype at) { return at < text.size() && StartsWithS(text.mid(at, 1)); };
    for (int i = 0; i < kDataCopyChoiceCount; ++i)
        choices.boxes[size_t(i)] = flagAt(i);
    // The index has no fixed width, so the digits are scanned to their end and the two last flags
    // are found from there. With fourteen boxes and "12SN" behind them, the digits take positions
    // 14 and 15, exportAll is read at 16 and linkedData at 17.
    qsizetype at = kDataCopyChoiceCount;
    qsizetype end = at;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    if (end > at) {
        choices.seriesIndex = text.mid(at, end - at).toInt();
        at = end;
    } else {
        ++at;  // a text without digits there kept one character for the index
    }
    choices.exportAll = flagAt(at);
    choices.linkedData = flagAt(at + 1);
    return choices;
}

// These accessors return references into the personalisation texts, so the commands and the form
// read and assign the setting through the same call. The numbers are the places of the texts in
// the personalisation data and must not be shared with another setting.
QString& ExportFolderSetting() { return PersonalisationText(274); }
QString& ExportChoicesSetting() { return PersonalisationText(275); }
QString& RestoreFolderSetting() { return PersonalisationText(281); }
QString& RestoreChoicesSetting() { return PersonalisationText(309); }
QString& SystemDataFolderSetting() { return PersonalisationText(350); }
// Line 150, the other real of these settings, holds the duration of the last archive check.
double& DataCopyLastRun() { return PersonalisationReal(273); }

// Gives the number of buttons in the version list. The highest preset also has a meaning in
// runConversions, where it stands for an installation that needs no conversion, so a new preset
// must be added to the count and to the table together.
int DataCopySourcePresetCount(int editionCode)
{
    switch (editionCode) {
    case 1: return 9;
    case 2: return 6;
    case 3: return 5;
    default: return 1;
    }
}

namespace {

// The folder of this installation that stands for one the Windows editions kept on a drive
// (C:\Daro\Zel9): the folder of the same last name inside the program folder. No folder that
// names a drive letter reaches the user.
QString programFolderForWindowsFolder(const QString& windowsFolder)
{
    // Both kinds of slash are accepted and empty parts dropped, so "C:\A\B\" yields "B" inside the
    // program folder.
    QString folder = windowsFolder.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString last = parts.isEmpty() ? QString() : parts.back();
    // A bare drive such as "C:\" leaves "C:" as its last part, and a blank text leaves no part at
    // all; both fall back to the program folder itself.
    if (last.isEmpty() || last.endsWith(QLatin1Char(':')))
        return ProgramFolder;
    return JoinProgramFolder(last);
}

}  // namespace

// Looks up the row with this edition and preset, counted from 1. A pair without a row, such as
// edition 2 with preset 1, returns an empty folder, which the version list's click handler takes
// as nothing to fill in.
DataCopySourcePreset DataCopySourcePresetOf(int editionCode, int preset)
{
    struct Row {
        int edition;
        int preset;
        const char* folder;
        // True when the installation keeps its archives in an "Archivi" folder below the named
        // one; RadioGroup_VersioniClick then adds that name to the path.
        bool archives;
    };
    static const Row rows[] = {
        {1, 1, "C:\\Programmi\\DARO INFORMATICA\\Zel win", false},
        {1, 2, "C:\\Programmi\\DARO INFORMATICA\\Zel win 2", false},
        {1, 3, "C:\\Programmi\\Daro\\Zel win 3", false},
        {1, 4, "C:\\Programmi\\Daro\\Zel win 4", false},
        {1, 5, "C:\\Programmi\\Daro\\ZelWin5", true},
        {1, 6, "C:\\Daro\\Zel6", true},
        {1, 7, "C:\\Daro\\Zel7", true},
        {1, 8, "C:\\Daro\\Zel8", true},
        {1, 9, "C:\\Daro\\Zel9", true},
        {2, 3, "C:\\Daro\\Olvo3", true},
        {2, 4, "C:\\Daro\\Olvo4", true},
        {2, 5, "C:\\Daro\\Olvo5", true},
        {2, 6, "C:\\Daro\\Olvo6", true},
        {3, 1, "C:\\Programmi\\Daro\\Tarni", false},
        {3, 2, "C:\\Programmi\\Daro\\Tarni 2", false},
        {3, 3, "C:\\Daro\\Tarni3", false},
        {3, 4, "C:\\Daro\\Tarni4", true},
        {3, 5, "C:\\Daro\\Tarni5", true},
        {4, 1, "C:\\Daro\\Kestrale", true},
        {5, 1, "C:\\Daro\\Brisola", true},
    };
    // The folders the Windows editions were installed in, found here in the program folder.
    for (const Row& row : rows)
        if (row.edition == editionCode && row.preset == preset)
            return {programFolderForWindowsFolder(QString::fromLatin1(row.folder)), row.archives};
    return {};
}

namespace {

const QString kSystemData = QStringLiteral("\"Dati Sistema\"");

// A blank setting means the data folder, so two blank folders resolve to the same place and
// compare as equal in sameFolder.
QString resolvedFolder(const QString& folder)
{
    return IsBlank(folder) ? DataFolder : ResolveDataRelativePath(folder.trimmed());
}

// Compares cleaned path texts, so a trailing slash or a "." part makes no difference. The cleaning
// itself does not consult the disk.
bool sameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(NativePath(a)) == QDir::cleanPath(NativePath(b));
}

// Tests the widget's own hidden state rather than isVisible, which is false for every child until
// the dialog is on screen. PrepareDataCopy refreshes the form before it is shown, so isVisible
// would make each box count as absent there.
bool shown(const QWidget* widget)
{
    return !widget->isHidden();
}

// What a backup writes beside the archives and a restore must not leave in the data folder: the
// date marker, the second copies of the archives ("ARTICOLI.Da-" beside "ARTICOLI.DAT") and the
// settings files that belong to the Sys folder.
bool IsBackupArtefact(const QString& name, bool systemFolder)
{
    if (name.compare(QLatin1String(kBackupDateMarker), Qt::CaseInsensitive) == 0)
        return true;
    // The extension must have exactly three characters, end in a hyphen and begin with one of the
    // five listed pairs, whatever the case; "Da-" matches, while "DAT" and "Dat-" do not.
    const QString extension = QFileInfo(name).suffix();
    if (extension.size() == 3 && extension.endsWith(QLatin1Char('-')))
        for (const char* known : {"Ar", "Da", "Ke", "Re", "Ta"})
            if (extension.startsWith(QLatin1String(known), Qt::CaseInsensitive))
                return true;
    // The names tested below belong in the Sys folder, so there they are kept even when the
    // restore has just brought them.
    if (systemFolder)
        return false;
    return name.compare(QLatin1String("zeSys.dat"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("zeultima.dat"), Qt::CaseInsensitive) == 0
           || name.endsWith(QLatin1String("_m.Dat"), Qt::CaseInsensitive);
}

// Lists the names of the files directly in the folder, without subfolders. RunDataCopy takes this
// list before copying, so that removeRestoredArtefacts can tell the new names from the old ones.
QStringList filesOf(const QString& folder)
{
    return QDir(FindExistingPath(NativePath(folder))).entryList(QDir::Files);
}

// Takes away the artefacts the restore brought into the folder; what was there before stays.
void removeRestoredArtefacts(const QString& folder, const QStringList& before)
{
    // Removal goes by name: an artefact whose name was already in the earlier list stays, even if
    // the restore has written over its content. The Sys folder check is made once, because it
    // holds for every file listed here.
    const bool systemFolder = sameFolder(folder, GetSysFolderResolved());
    const QDir dir(FindExistingPath(NativePath(folder)));
    for (const QString& name : dir.entryList(QDir::Files))
        if (!before.contains(name) && IsBackupArtefact(name, systemFolder))
            QFile::remove(dir.filePath(name));
}

QCheckBox* box(const QString& caption, QWidget* parent)
{
    return new QCheckBox(caption, parent);
}

// A flat button looks like a caption but can be clicked; the headings of the data columns use it
// to switch all their boxes at once.
QPushButton* clickableLabel(const QString& caption, QWidget* parent)
{
    auto* label = new QPushButton(caption, parent);
    label->setFlat(true);
    return label;
}

// The backup settings a copy sets for itself, put back in memory afterwards.
struct SavedBackupSettings {
    // Takes the current values when constructed, so the object must exist before the first setting
    // is changed. It covers the switches and slot 0 of the backup folders, which are the ones
    // RunDataCopy overwrites.
    SavedBackupSettings()
        : enabled(AutomaticBackupOn),
          confirm(ConfirmBeforeBackup),
          changedOnly(BackupChangedDataOnly),
          folder(BackupFolders[0]),
          folderOn(BackupFolderEnabled[0]),
          interval(BackupFolderIntervalDays[0])
    {
    }
    // Writing back in the destructor covers the normal end of the block, the early return when the
    // work mark cannot be set, and an exception from the copy.
    ~SavedBackupSettings()
    {
        AutomaticBackupOn = enabled;
        ConfirmBeforeBackup = confirm;
        BackupChangedDataOnly = changedOnly;
        BackupFolders[0] = folder;
        BackupFolderEnabled[0] = folderOn;
        BackupFolderIntervalDays[0] = interval;
    }
    bool enabled, confirm, changedOnly;
    QString folder;
    bool folderOn;
    int interval;
};

QString dateTimeText(double value)
{
    const QDate date = DateValueToQDate(value);
    const double fraction = value - std::floor(value);
    return FormatSystemDateTime(QDateTime(date, QTime(0, 0).addMSecs(qint64(fraction * 86400000.0 + 0.5))));
}

}  // namespace

// --- TFormCpxPer -------------------------------------------------------------------------------------

TFormCpxPer::TFormCpxPer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCpxPer"));
    resize(900, 640);

    // The items of this group, the titles and several captions depend on the direction or the
    // edition, so they are left empty here and filled by PrepareDataCopy, which has to run before
    // the form is shown.
    RadioGroup_Scopo = new RadioGroupBox(this);
    RadioGroup_Scopo->setColumns(2);

    GroupBox_Cartella = new QGroupBox(this);
    Edit_Cartella = new QLineEdit(GroupBox_Cartella);
    Button_Sfoglia = new QPushButton(QStringLiteral("..."), GroupBox_Cartella);
    Button_Sfoglia->setToolTip(QStringLiteral("Consente di selezionare un nuovo percorso"));
    Label_Origine = new QLabel(GroupBox_Cartella);
    CheckBox_Salvataggi = box(QStringLiteral("Ripristina da precedenti salvataggi"), GroupBox_Cartella);
    Label_Salvataggio = new QLabel(QStringLiteral("Salvataggio:"), GroupBox_Cartella);
    RadioGroup_Salvataggi = new RadioGroupBox(GroupBox_Cartella);
    RadioGroup_Salvataggi->setColumns(3);
    CheckBox_Versioni = box(QStringLiteral("Importa da versioni precedenti"), GroupBox_Cartella);
    Label_Versione = new QLabel(QStringLiteral("Versione:"), GroupBox_Cartella);
    RadioGroup_Versioni = new RadioGroupBox(GroupBox_Cartella);
    // Nine columns hold the longest version list, the nine presets of edition 1, on one row.
    RadioGroup_Versioni->setColumns(9);
    auto* folderLayout = new QGridLayout(GroupBox_Cartella);
    folderLayout->addWidget(Edit_Cartella, 0, 0, 1, 3);
    folderLayout->addWidget(Button_Sfoglia, 0, 3);
    folderLayout->addWidget(Label_Origine, 1, 0, 1, 4);
    folderLayout->addWidget(CheckBox_Salvataggi, 2, 0);
    folderLayout->addWidget(Label_Salvataggio, 2, 1);
    folderLayout->addWidget(RadioGroup_Salvataggi, 2, 2, 1, 2);
    folderLayout->addWidget(CheckBox_Versioni, 3, 0);
    folderLayout->addWidget(Label_Versione, 3, 1);
    folderLayout->addWidget(RadioGroup_Versioni, 3, 2, 1, 2);

    GroupBox_Dati = new QGroupBox(this);
    Label_Anagrafica = clickableLabel(QStringLiteral("Anagrafica"), GroupBox_Dati);
    CheckBox_Articoli = box(QString(), GroupBox_Dati);
    CheckBox_Clienti = box(QString(), GroupBox_Dati);
    CheckBox_Fornitori = box(QString(), GroupBox_Dati);
    CheckBox_Personale = box(QString(), GroupBox_Dati);
    CheckBox_Collegati = box(QStringLiteral("Dati collegati all’anagrafica"), GroupBox_Dati);
    CheckBox_Collegati->setToolTip(QStringLiteral("Tabelle, Note, Listini Personalizzati, Tabelle Prezzi, ecc."));
    Label_EstrattoConto = clickableLabel(QStringLiteral("Estratto Conto"), GroupBox_Dati);
    CheckBox_ECClienti = box(QString(), GroupBox_Dati);
    CheckBox_ECFornitori = box(QString(), GroupBox_Dati);
    Label_Vendite = clickableLabel(QStringLiteral("Documenti Vendita"), GroupBox_Dati);
    CheckBox_Preventivi = box(QString(), GroupBox_Dati);
    CheckBox_DdT = box(QString(), GroupBox_Dati);
    CheckBox_Fatture = box(QString(), GroupBox_Dati);
    CheckBox_OrdiniClienti = box(QString(), GroupBox_Dati);
    Label_Acquisti = clickableLabel(QStringLiteral("Documenti Acquisto"), GroupBox_Dati);
    CheckBox_OrdiniFornitori = box(QString(), GroupBox_Dati);
    CheckBox_DdTAcquisto = box(QString(), GroupBox_Dati);
    CheckBox_FattureAcquisto = box(QString(), GroupBox_Dati);
    Label_Anni = new QLabel(QStringLiteral("Anni doc."), GroupBox_Dati);
    SpinEdit_DaAnno = new QSpinBox(GroupBox_Dati);
    SpinEdit_AAnno = new QSpinBox(GroupBox_Dati);
    // A QSpinBox stops at 99 by default, which would cut a four-digit year. Zero can be entered,
    // but RefreshDataCopy keeps the copy button off until both years are at least 1.
    for (QSpinBox* year : {SpinEdit_DaAnno, SpinEdit_AAnno})
        year->setRange(0, 9999);
    Label_Bollettario = new QLabel(QStringLiteral("Bollettario"), GroupBox_Dati);
    Label_Da = new QLabel(QStringLiteral(" da"), GroupBox_Dati);
    Label_A = new QLabel(QStringLiteral("  a"), GroupBox_Dati);
    ComboBox_Serie = new QComboBox(GroupBox_Dati);
    auto* dataLayout = new QGridLayout(GroupBox_Dati);
    // Puts the heading in row 0 and the boxes from row 1 down.
    const auto column = [&](int c, QWidget* head, std::initializer_list<QWidget*> boxes) {
        dataLayout->addWidget(head, 0, c);
        int r = 1;
        for (QWidget* w : boxes)
            dataLayout->addWidget(w, r++, c);
    };
    column(0, Label_Anagrafica, {CheckBox_Articoli, CheckBox_Clienti, CheckBox_Fornitori, CheckBox_Personale, CheckBox_Collegati});
    column(1, Label_EstrattoConto, {CheckBox_ECClienti, CheckBox_ECFornitori});
    column(2, Label_Vendite, {CheckBox_Preventivi, CheckBox_DdT, CheckBox_Fatture, CheckBox_OrdiniClienti});
    column(3, Label_Acquisti, {CheckBox_OrdiniFornitori, CheckBox_DdTAcquisto, CheckBox_FattureAcquisto});
    auto* years = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Anni, Label_Da, SpinEdit_DaAnno, Label_A, SpinEdit_AAnno,
                                                      Label_Bollettario, ComboBox_Serie})
        years->addWidget(w);
    years->addStretch();
    // The longest column has five boxes and so ends in row 5; row 6 is the first one free across
    // all four columns. A sixth box in a column would need this row moved down.
    dataLayout->addLayout(years, 6, 0, 1, 4);

    GroupBox_Opzioni = new QGroupBox(this);
    CheckBox_RipristinaTutti = box(QStringLiteral("Ripristina tutti gli archivi"), GroupBox_Opzioni);
    CheckBox_EsportaTutti = box(QStringLiteral("Esporta tutti gli archivi"), GroupBox_Opzioni);
    CheckBox_Ottimizza = box(QStringLiteral("Ottimizzare controllando la data di archiviazione"), GroupBox_Opzioni);
    CheckBox_DatiSistema = box(QStringLiteral("anche i ") + kSystemData, GroupBox_Opzioni);
    Label_DatiSistema = new QLabel(QStringLiteral("Cartella dove leggere i ") + kSystemData, GroupBox_Opzioni);
    Edit_DatiSistema = new QLineEdit(GroupBox_Opzioni);
    Button_SfogliaSistema = new QPushButton(QStringLiteral("..."), GroupBox_Opzioni);
    Button_SfogliaSistema->setToolTip(QStringLiteral("Consente di selezionare un nuovo percorso"));
    Button_StessoPercorso = new QPushButton(QStringLiteral("="), GroupBox_Opzioni);
    Button_StessoPercorso->setToolTip(QStringLiteral("Riporta lo stesso percorso"));
    Label_UltimaEsportazione = new QLabel(GroupBox_Opzioni);
    auto* options = new QGridLayout(GroupBox_Opzioni);
    options->addWidget(CheckBox_RipristinaTutti, 0, 0);
    options->addWidget(CheckBox_EsportaTutti, 0, 1);
    options->addWidget(CheckBox_Ottimizza, 0, 2);
    options->addWidget(CheckBox_DatiSistema, 1, 0);
    options->addWidget(Label_DatiSistema, 1, 1);
    auto* systemRow = new QHBoxLayout;
    systemRow->addWidget(Edit_DatiSistema);
    systemRow->addWidget(Button_SfogliaSistema);
    systemRow->addWidget(Button_StessoPercorso);
    options->addLayout(systemRow, 1, 2);
    options->addWidget(Label_UltimaEsportazione, 2, 0, 1, 3);

    GroupBox_Info = new QGroupBox(QStringLiteral(" Info "), this);
    RichEdit_Info = new QTextEdit(GroupBox_Info);
    RichEdit_Info->setReadOnly(true);
    (new QVBoxLayout(GroupBox_Info))->addWidget(RichEdit_Info);

    BitBtn_Copia = new QPushButton(this);
    BitBtn_Chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtn_Help = new QPushButton(QStringLiteral("Help"), this);
    BitBtn_Default = new QPushButton(QStringLiteral("Salva in default"), this);
    BitBtn_Default->setToolTip(
        QStringLiteral("Salva i dati impostati come dati di default riproponendoli la volta successiva"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn_Default);
    buttons->addStretch();
    buttons->addWidget(BitBtn_Copia);
    buttons->addWidget(BitBtn_Chiudi);
    buttons->addWidget(BitBtn_Help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup_Scopo);
    layout->addWidget(GroupBox_Cartella);
    layout->addWidget(GroupBox_Dati);
    layout->addWidget(GroupBox_Opzioni);
    layout->addWidget(GroupBox_Info, 1);
    layout->addLayout(buttons);

    // Each box whose state influences what is shown or enabled is connected here. A new choice box
    // has to join this list, or ticking it will not update the copy button. The series list is not
    // connected, because its value is read only when it is needed.
    for (QCheckBox* b : {CheckBox_Articoli, CheckBox_Clienti, CheckBox_Fornitori, CheckBox_Personale, CheckBox_Collegati,
                         CheckBox_ECClienti, CheckBox_ECFornitori, CheckBox_Preventivi, CheckBox_DdT, CheckBox_Fatture,
                         CheckBox_OrdiniClienti, CheckBox_OrdiniFornitori, CheckBox_DdTAcquisto,
                         CheckBox_FattureAcquisto, CheckBox_RipristinaTutti, CheckBox_EsportaTutti, CheckBox_Ottimizza,
                         CheckBox_DatiSistema, CheckBox_Salvataggi, CheckBox_Versioni})
        connectBox(b);
    for (QSpinBox* year : {SpinEdit_DaAnno, SpinEdit_AAnno})
        connect(year, &QSpinBox::valueChanged, this, [this] { RefreshDataCopy(); });
    connect(Edit_Cartella, &QLineEdit::textChanged, this, [this] { RefreshDataCopy(); });
    connect(RadioGroup_Scopo, &RadioGroupBox::itemClicked, this, [this] { RadioGroup_ScopoClick(); });
    connect(RadioGroup_Versioni, &RadioGroupBox::itemClicked, this, &TFormCpxPer::RadioGroup_VersioniClick);
    connect(RadioGroup_Salvataggi, &RadioGroupBox::itemClicked, this, &TFormCpxPer::RadioGroup_SalvataggiClick);
    connect(Label_Anagrafica, &QPushButton::clicked, this, &TFormCpxPer::Label_AnagraficaClick);
    connect(Label_EstrattoConto, &QPushButton::clicked, this, &TFormCpxPer::Label_EstrattoContoClick);
    connect(Label_Vendite, &QPushButton::clicked, this, &TFormCpxPer::Label_VenditeClick);
    connect(Label_Acquisti, &QPushButton::clicked, this, &TFormCpxPer::Label_AcquistiClick);
    connect(Button_Sfoglia, &QPushButton::clicked, this, &TFormCpxPer::Button_SfogliaClick);
    connect(Button_SfogliaSistema, &QPushButton::clicked, this, &TFormCpxPer::Button_SfogliaSistemaClick);
    connect(Button_StessoPercorso, &QPushButton::clicked, this, &TFormCpxPer::Button_StessoPercorsoClick);
    connect(BitBtn_Copia, &QPushButton::clicked, this, &TFormCpxPer::BitBtn_CopiaClick);
    // Closing through reject leaves CopyStarted untouched, so ShowDataCopy reports 0 for a dialog
    // closed without a copy.
    connect(BitBtn_Chiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TFormCpxPer::BitBtn_HelpClick);
    connect(BitBtn_Default, &QPushButton::clicked, this, &TFormCpxPer::BitBtn_DefaultClick);
}

// The toggled signal also comes when the program changes a box, not only the user. The column
// headings and RadioGroup_ScopoClick rely on that: each setChecked that changes a box refreshes
// the form before the next statement runs.
void TFormCpxPer::connectBox(QCheckBox* b)
{
    connect(b, &QCheckBox::toggled, this, [this] { RefreshDataCopy(); });
}

// Turns the bare form into the export or the restore form and loads the given folder and choices.
// The order matters: the boxes are filled with refreshing off, one refresh then builds the visible
// state and the series list, and only after that can a series be selected.
void TFormCpxPer::PrepareDataCopy(bool restore, const QString& folder, const QString& choices)
{
    // While this is false RefreshDataCopy returns at once, so the many setText, setValue and
    // setChecked calls below do not each recompute a half-filled form.
    ready_ = false;
    Restore = restore;
    RememberedFolder = folder;
    RememberedChoices = choices;
    // A blank archive root stands for the data folder, and the label shows the folder really used.
    const QString root = IsBlank(ArchiveRootFolder) ? DataFolder : ArchiveRootFolder;
    if (restore) {
        setWindowTitle(QStringLiteral("Importa e Ripristina Archivi"));
        RadioGroup_Scopo->setItems({QStringLiteral("Ripristina archivi"), QStringLiteral("Scambio dati fra programmi")});
        GroupBox_Cartella->setTitle(QStringLiteral(" Cartella da dove leggere gli Archivi  "));
        Label_Origine->setText(QStringLiteral("Destinazione: ") + root);
        GroupBox_Dati->setTitle(QStringLiteral(" Dati da Ripristinare "));
        BitBtn_Copia->setText(QStringLiteral("Ripristina"));
    } else {
        setWindowTitle(QStringLiteral("Esporta Archivi per il programma ") + ProductDisplayName);
        RadioGroup_Scopo->setItems({QStringLiteral("Esporta archivi"), QStringLiteral("Scambio dati fra programmi")});
        GroupBox_Cartella->setTitle(QStringLiteral(" Cartella su dove esportare i dati  "));
        Label_Origine->setText(QStringLiteral("Origine: ") + root);
        GroupBox_Dati->setTitle(QStringLiteral(" Dati da Esportare "));
        BitBtn_Copia->setText(QStringLiteral("Esporta"));
    }
    const QString help = JoinProgramFolder(restore ? QStringLiteral("Help/FormCpxPer_Ripr.rtf")
                                                   : QStringLiteral("Help/FormCpxPer_Copy.rtf"));
    TextFile helpFile;
    // The help text is optional: if the file does not open, the pane is left as it is and the form
    // works without it. RunDataCopy later clears the pane for its report.
    if (helpFile.OpenRead(help)) {
        QString text;
        while (!helpFile.AtEnd())
            text += helpFile.ReadLine() + u'\n';
        RichEdit_Info->setPlainText(text);
    }
    TakeIOResult();
    CheckBox_RipristinaTutti->setVisible(restore);
    CheckBox_EsportaTutti->setVisible(!restore);
    CheckBox_Ottimizza->setVisible(!restore);
    // An export starts with the program's own backup setting for copying changed data only; a
    // restore keeps the hidden box off.
    CheckBox_Ottimizza->setChecked(!restore && BackupChangedDataOnly);
    if (!restore)
        CheckBox_RipristinaTutti->setChecked(false);
    Edit_Cartella->setText(folder);
    Edit_DatiSistema->setText(SystemDataFolderSetting());
    SpinEdit_DaAnno->setValue(CurrentDocumentYear);
    SpinEdit_AAnno->setValue(CurrentDocumentYear);
    const DataCopyChoices parsed = ParseDataCopyChoices(choices);
    ApplyChoices(parsed);
    QStringList presets;
    for (int n = 0; n < 3; ++n) {
        QString caption = QStringLiteral("n. ") + QString::number(n + 1);
        // A stored day below 101 gives a caption with the number alone, such as "n. 2"; from 101
        // on the date of the last backup is added.
        if (LastBackupDays[size_t(n)] >= 101)
            caption += QStringLiteral(" del ") + DateKey35ToDateText(LastBackupDays[size_t(n)]);
        presets << caption;
    }
    RadioGroup_Salvataggi->setItems(presets);
    QStringList versions;
    // Captions count from 1 while the item indexes count from 0, which is why the click handlers
    // and runConversions add 1 to the index.
    for (int n = 1; n <= DataCopySourcePresetCount(EditionCode); ++n)
        versions << QString::number(n);
    RadioGroup_Versioni->setItems(versions);
    Label_UltimaEsportazione->setVisible(!restore && DataCopyLastRun() > 1000);
    if (!restore && DataCopyLastRun() > 1000)
        Label_UltimaEsportazione->setText(QStringLiteral("Ultima esportazione: ") + dateTimeText(DataCopyLastRun()));
    ready_ = true;
    RefreshDataCopy();
    // Done after the refresh, because that fills the list and resets it to the first entry. The
    // stored index is held within the list: with 4 entries, a stored 7 selects index 3.
    ComboBox_Serie->setCurrentIndex(std::clamp(parsed.seriesIndex, 0, std::max(ComboBox_Serie->count() - 1, 0)));
    // Customers and suppliers give their names to two boxes each, and both order boxes share one
    // name; the column headings tell them apart.
    CheckBox_Articoli->setText(GetElementNamePlural(ArticlesArchive.get()));
    CheckBox_Clienti->setText(GetElementNamePlural(CustomersArchive.get()));
    CheckBox_Fornitori->setText(GetElementNamePlural(SuppliersArchive.get()));
    CheckBox_Personale->setText(GetElementNamePlural(ContactsArchive.get()));
    CheckBox_ECClienti->setText(GetElementNamePlural(CustomersArchive.get()));
    CheckBox_ECFornitori->setText(GetElementNamePlural(SuppliersArchive.get()));
    CheckBox_Preventivi->setText(GetQuoteNamePlural());
    CheckBox_DdT->setText(GetDeliveryNoteNamePlural());
    CheckBox_Fatture->setText(GetInvoiceNamePlural());
    CheckBox_OrdiniClienti->setText(GetOrderNamePlural());
    CheckBox_OrdiniFornitori->setText(GetOrderNamePlural());
    CheckBox_DdTAcquisto->setText(GetDeliveryNoteNamePlural());
    CheckBox_FattureAcquisto->setText(GetInvoiceNamePlural());
}

DataCopyChoices TFormCpxPer::CurrentChoices() const
{
    // This order fixes which letter of the stored text belongs to which box, and ApplyChoices
    // repeats it. Changing it in one place would tick the wrong boxes, and changing it in both
    // would give texts already stored another meaning.
    const std::array<QCheckBox*, kDataCopyChoiceCount> boxes = {
        CheckBox_Clienti,     CheckBox_Fornitori,     CheckBox_Articoli,        CheckBox_ECClienti,
        CheckBox_ECFornitori, CheckBox_Preventivi,    CheckBox_DdT,             CheckBox_Fatture,
        CheckBox_FattureAcquisto, CheckBox_OrdiniClienti, CheckBox_OrdiniFornitori, CheckBox_DdTAcquisto,
        CheckBox_RipristinaTutti, CheckBox_Personale};
    DataCopyChoices choices;
    for (int i = 0; i < kDataCopyChoiceCount; ++i)
        choices.boxes[size_t(i)] = boxes[size_t(i)]->isChecked();
    // An empty list has the current index -1, which is stored as 0, the entry for all series.
    choices.seriesIndex = std::max(ComboBox_Serie->currentIndex(), 0);
    choices.exportAll = CheckBox_EsportaTutti->isChecked();
    choices.linkedData = CheckBox_Collegati->isChecked();
    return choices;
}

// Sets the boxes without refreshing the form, so the caller must call RefreshDataCopy afterwards.
// The series index is not applied here, since its list depends on the boxes and is built by that
// refresh.
void TFormCpxPer::ApplyChoices(const DataCopyChoices& choices)
{
    const std::array<QCheckBox*, kDataCopyChoiceCount> boxes = {
        CheckBox_Clienti,     CheckBox_Fornitori,     CheckBox_Articoli,        CheckBox_ECClienti,
        CheckBox_ECFornitori, CheckBox_Preventivi,    CheckBox_DdT,             CheckBox_Fatture,
        CheckBox_FattureAcquisto, CheckBox_OrdiniClienti, CheckBox_OrdiniFornitori, CheckBox_DdTAcquisto,
        CheckBox_RipristinaTutti, CheckBox_Personale};
    // The earlier value is kept and put back rather than set to true, so a call made while
    // PrepareDataCopy has refreshing off does not switch it on too early.
    const bool ready = ready_;
    ready_ = false;
    for (int i = 0; i < kDataCopyChoiceCount; ++i)
        boxes[size_t(i)]->setChecked(choices.boxes[size_t(i)]);
    // The two boxes for a whole copy belong to one direction each. The one for the other direction
    // is cleared, so a stored choice cannot leave it ticked while it is hidden.
    if (!Restore)
        CheckBox_RipristinaTutti->setChecked(false);
    CheckBox_EsportaTutti->setChecked(choices.exportAll && !Restore);
    CheckBox_Collegati->setChecked(choices.linkedData);
    ready_ = ready;
}

// Recomputes visibility, the copy button and the series list from the boxes. The steps depend on
// each other: a box read through shown() must already have had its visibility set, either earlier
// in this method or in PrepareDataCopy.
void TFormCpxPer::RefreshDataCopy()
{
    if (!ready_)
        return;
    // The method clears boxes itself, which fires toggled and would call it again; the flag makes
    // those inner calls return at once.
    ready_ = false;
    // 7. The purchase side and the statements exist for editions below 5 only.
    const bool purchases = EditionCode < 5;
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Acquisti, CheckBox_OrdiniFornitori, CheckBox_DdTAcquisto,
                                                      CheckBox_FattureAcquisto, Label_EstrattoConto, CheckBox_ECClienti,
                                                      CheckBox_ECFornitori})
        w->setVisible(purchases);
    // Hiding is not enough here: copySelected looks at the tick alone, so a box left ticked while
    // hidden would still have its files copied.
    if (!purchases)
        for (QCheckBox* b : {CheckBox_OrdiniFornitori, CheckBox_DdTAcquisto, CheckBox_FattureAcquisto, CheckBox_ECClienti,
                             CheckBox_ECFornitori})
            b->setChecked(false);

    // The document kinds in the order of the series list.
    const std::pair<int, QCheckBox*> kinds[] = {
        {4, CheckBox_Preventivi},      {3, CheckBox_OrdiniClienti}, {2, CheckBox_DdT},
        {1, CheckBox_Fatture},         {7, CheckBox_OrdiniFornitori}, {6, CheckBox_DdTAcquisto},
        {5, CheckBox_FattureAcquisto},
    };
    bool anyDocument = false;
    for (const auto& [kind, b] : kinds)
        anyDocument |= b->isChecked();
    // A tick counts only while its box is shown; the box of the other direction was hidden by
    // PrepareDataCopy.
    const bool restoreAll = shown(CheckBox_RipristinaTutti) && CheckBox_RipristinaTutti->isChecked();
    const bool exportAll = shown(CheckBox_EsportaTutti) && CheckBox_EsportaTutti->isChecked();

    // 1. The copy button.
    bool anyChoice = restoreAll || exportAll;
    for (QCheckBox* b : {CheckBox_Articoli, CheckBox_Clienti, CheckBox_Fornitori, CheckBox_Personale, CheckBox_ECClienti,
                         CheckBox_ECFornitori, CheckBox_Collegati})
        anyChoice |= b->isChecked();
    anyChoice |= anyDocument;
    // The year fields must hold at least 1 even while they are hidden. They start from the current
    // document year, so this normally blocks only a year the user has set to 0.
    BitBtn_Copia->setEnabled(!IsBlank(Edit_Cartella->text()) && SpinEdit_DaAnno->value() >= 1
                             && SpinEdit_AAnno->value() >= 1 && anyChoice);

    // 2. Years and series with a document box.
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Anni, SpinEdit_DaAnno, SpinEdit_AAnno, Label_Bollettario,
                                                      Label_Da, Label_A})
        w->setVisible(anyDocument);

    // 3. The series list: captions of each index joined over the checked kinds.
    QStringList series{QStringLiteral("Tutti")};
    // The document services take the kind from this global, so it is changed for each ticked kind
    // and put back once the captions are collected.
    const int savedKind = CurrentDocumentKind;
    for (const auto& [kind, b] : kinds) {
        if (!b->isChecked())
            continue;
        CurrentDocumentKind = kind;
        const int count = DocumentServices().GetLastSeriesIndex() + 1;
        for (int i = 0; i < count; ++i) {
            QString caption;
            DocumentServices().GetSeriesCaption(i, caption);
            // Entry 0 is the choice of all series, so caption i belongs at i + 1. If the first
            // ticked kind has series A and B and the next has A, B and C, the list becomes
            // "Tutti", "A/A", "B/B", "C".
            if (series.size() <= i + 1)
                series << caption;
            else
                series[i + 1] += u'/' + caption;
        }
    }
    CurrentDocumentKind = savedKind;
    QStringList current;
    for (int i = 0; i < ComboBox_Serie->count(); ++i)
        current << ComboBox_Serie->itemText(i);
    // The list is rebuilt only when its captions differ, so an unrelated tick keeps the user's
    // selection. When the captions do change, an old index could mean another series, and the
    // selection goes back to all.
    if (current != series) {
        ComboBox_Serie->clear();
        ComboBox_Serie->addItems(series);
        ComboBox_Serie->setCurrentIndex(0);
    }
    ComboBox_Serie->setVisible(anyDocument);

    // 4. The data group gives way to the whole copy.
    GroupBox_Dati->setVisible(!restoreAll && !exportAll);

    // 5. The system data.
    CheckBox_DatiSistema->setVisible(Restore && restoreAll
                                     && (EditionCode == 1 || EditionCode == 2 || EditionCode == 3 || EditionCode == 5));
    // Read after the visibility set just above, so a tick on a box that has just been hidden no
    // longer shows the folder fields.
    const bool systemData = shown(CheckBox_DatiSistema) && CheckBox_DatiSistema->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label_DatiSistema, Edit_DatiSistema, Button_SfogliaSistema,
                                                      Button_StessoPercorso})
        w->setVisible(systemData);

    // 6. Older installations and backups exclude each other.
    const bool restoreAllShown = shown(CheckBox_RipristinaTutti);
    // Each box is hidden while the other is ticked; unticking brings the other back. Both need the
    // box for restoring everything to be shown, which limits them to a restore.
    CheckBox_Versioni->setVisible(restoreAllShown && !CheckBox_Salvataggi->isChecked());
    CheckBox_Salvataggi->setVisible(restoreAllShown && !CheckBox_Versioni->isChecked());
    const bool versions = shown(CheckBox_Versioni) && CheckBox_Versioni->isChecked();
    Label_Versione->setVisible(versions);
    RadioGroup_Versioni->setVisible(versions);
    const bool backups = shown(CheckBox_Salvataggi) && CheckBox_Salvataggi->isChecked();
    Label_Salvataggio->setVisible(backups);
    RadioGroup_Salvataggi->setVisible(backups);
    ready_ = true;
}

// Item 1 is the exchange between programs, which fixes the options and the folders itself and
// therefore disables the boxes. Going back to item 0 enables them again but leaves the ticks and
// folders as the exchange set them.
void TFormCpxPer::RadioGroup_ScopoClick()
{
    const bool exchange = RadioGroup_Scopo->itemIndex() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_RipristinaTutti, CheckBox_Salvataggi, CheckBox_Versioni,
                                                      CheckBox_DatiSistema, CheckBox_EsportaTutti})
        w->setEnabled(!exchange);
    if (!exchange)
        return;
    // Each box only when shown at that moment: checking one may show the next.
    for (const auto& [b, on] : std::initializer_list<std::pair<QCheckBox*, bool>>{{CheckBox_RipristinaTutti, true},
                                                                                  {CheckBox_DatiSistema, true},
                                                                                  {CheckBox_EsportaTutti, true},
                                                                                  {CheckBox_Salvataggi, false},
                                                                                  {CheckBox_Versioni, false}})
        if (shown(b))
            b->setChecked(on);
    const QString exchangeFolder = BackupExchangeFolder();
    Edit_Cartella->setText(exchangeFolder);
    Edit_DatiSistema->setText(exchangeFolder);
    // The setters above emit signals only for real changes, so the form is refreshed once more in
    // any case.
    RefreshDataCopy();
}

// The index counts from 0 and the presets from 1. The system data are looked for in the
// installation folder itself, the archives in its "Archivi" folder when the preset says so.
void TFormCpxPer::RadioGroup_VersioniClick(int preset)
{
    const DataCopySourcePreset chosen = DataCopySourcePresetOf(EditionCode, preset + 1);
    if (chosen.folder.isEmpty())
        return;
    Edit_DatiSistema->setText(chosen.folder);
    Edit_Cartella->setText(chosen.archivesSubfolder ? JoinFolderAndName(chosen.folder, QStringLiteral("Archivi"))
                                                    : chosen.folder);
}

// Fills in the folder of the chosen backup slot as it resolves for today's date; slots count from
// 1.
void TFormCpxPer::RadioGroup_SalvataggiClick(int preset)
{
    Edit_Cartella->setText(ResolveBackupFolder(preset + 1, CurrentDateTime().date()));
}

// The first box decides for the whole column: when articles are ticked, a click clears all five
// boxes, even if the others were not ticked; otherwise it ticks them all.
void TFormCpxPer::Label_AnagraficaClick()
{
    const bool on = !CheckBox_Articoli->isChecked();
    for (QCheckBox* b : {CheckBox_Articoli, CheckBox_Clienti, CheckBox_Fornitori, CheckBox_Personale, CheckBox_Collegati})
        b->setChecked(on);
}

void TFormCpxPer::Label_EstrattoContoClick()
{
    const bool on = !CheckBox_ECClienti->isChecked();
    CheckBox_ECClienti->setChecked(on);
    CheckBox_ECFornitori->setChecked(on);
}

// Follows the quotes box in the same way. Each change refreshes the form, so the series list is
// rebuilt as kinds come and go, and a chosen series may fall back to all.
void TFormCpxPer::Label_VenditeClick()
{
    const bool on = !CheckBox_Preventivi->isChecked();
    for (QCheckBox* b : {CheckBox_Preventivi, CheckBox_DdT, CheckBox_Fatture, CheckBox_OrdiniClienti})
        b->setChecked(on);
}

void TFormCpxPer::Label_AcquistiClick()
{
    const bool on = !CheckBox_OrdiniFornitori->isChecked();
    for (QCheckBox* b : {CheckBox_OrdiniFornitori, CheckBox_DdTAcquisto, CheckBox_FattureAcquisto})
        b->setChecked(on);
}

// The dialog works on a copy of the field's text. Writing the copy back refreshes the form when
// the text changes, which enables the copy button once a folder is present.
void TFormCpxPer::Button_SfogliaClick()
{
    QString folder = Edit_Cartella->text();
    ChooseFolderWithDialog(folder, Restore ? QStringLiteral("Selezionare la cartella da dove leggere i dati")
                                           : QStringLiteral("Selezionare la cartella sul Palmare"),
                           folder);
    Edit_Cartella->setText(folder);
}

void TFormCpxPer::Button_SfogliaSistemaClick()
{
    QString folder = Edit_DatiSistema->text();
    ChooseFolderWithDialog(folder, QStringLiteral("Selezionare la cartella da dove leggere i ") + kSystemData, folder);
    Edit_DatiSistema->setText(folder);
}

void TFormCpxPer::Button_StessoPercorsoClick()
{
    QString folder = Edit_Cartella->text();
    // Undoes what RadioGroup_VersioniClick adds: "C:\X\Archivi\" becomes "C:\X", in either slash
    // style and any case. The loop stops after one match, so a single level is taken off, and a
    // folder without that ending is taken over unchanged.
    for (const QString& tail : {QStringLiteral("\\Archivi\\"), QStringLiteral("\\Archivi"), QStringLiteral("/Archivi/"),
                                QStringLiteral("/Archivi")})
        if (folder.endsWith(tail, Qt::CaseInsensitive)) {
            folder.chop(tail.size());
            break;
        }
    Edit_DatiSistema->setText(folder);
}

void TFormCpxPer::BitBtn_HelpClick()
{
    OpenHelpPage(Restore ? QStringLiteral("utilita\\ripristina_archivi.html")
                         : QStringLiteral("utilita\\copia_dati_palmare.html"));
}

// The folder and the choices are only remembered in the form and reach the settings when
// ShowDataCopy hands them back to the command. The system data folder is assigned to its setting
// at once.
void TFormCpxPer::BitBtn_DefaultClick()
{
    RememberedFolder = Edit_Cartella->text();
    RememberedChoices = FormatDataCopyChoices(CurrentChoices());
    SystemDataFolderSetting() = Edit_DatiSistema->text();
}

// Checks the folders, runs the copy and closes the form. The form closes after an incomplete copy
// too, since RunDataCopy has already shown the result; an exception leaves before accept is
// reached.
void TFormCpxPer::BitBtn_CopiaClick()
{
    // A folder that is not found is a question, not a refusal: the user may go on, and a whole
    // export then creates the folder in copyFolder.
    const auto folderFound = [](const QString& typed, const QString& missing) {
        const QString folder = typed.trimmed();
        if (DirectoryExists(ResolveDataRelativePath(folder)))
            return true;
        return AskYesNoRaw(TranslateText(missing) + QStringLiteral("\"\"") + folder + QStringLiteral("\"\"")
                           + TranslateText(QStringLiteral("Continuo")));
    };
    if (!folderFound(Edit_Cartella->text(), QStringLiteral("Cartella Origine non trovata")))
        return;
    // The second folder matters only when system data are to be restored, which is when its field
    // is shown.
    if (shown(Edit_DatiSistema) && !folderFound(Edit_DatiSistema->text(), QStringLiteral("Cartella Dati non trovata")))
        return;
    // Set before the run, so that ShowDataCopy returns the number of copied items instead of 0.
    CopyStarted = true;
    RunDataCopy();
    accept();
}

// Headings and progress lines are passed as not counted, because the count decides between the
// final messages and tells RestoreArchivesCommand whether data were replaced.
void TFormCpxPer::AddCopyReportLine(const QString& text, bool counted)
{
    RichEdit_Info->append(text);
    if (counted)
        ++CopiedCount;
}

// A mask adds one to the count at most, however many files it matched, while failures are added
// file by file. In a selective copy the count is therefore a number of masks, not of files.
void TFormCpxPer::copyMask(const QString& from, const QString& to, const QString& mask)
{
    int failed = 0;
    if (CopyAllDataFiles(from, to, mask, false, false, &failed))
        ++CopiedCount;
    FailedCopies += failed;
}

// Copies the files of the ticked boxes by name masks, archives first, then statements, linked data
// and documents. It moves the global document kind and year as it goes and leaves them on the last
// combination; RunDataCopy restores them.
void TFormCpxPer::copySelected(const QString& from, const QString& to)
{
    const auto report = [this](const QString& line) {
        AddCopyReportLine(line, false);
        SetWaitText(line);
    };
    // The personnel archive can have a name of its own. It comes from the open archive if there is
    // one, otherwise from the user archive's name, and a name that fails the inside-folder test
    // gives way to the default.
    const QString personnel = ContactsArchive ? ContactsArchive->NOME_ARCH7 : UserArchiveName;
    const std::pair<QCheckBox*, QString> archives[] = {
        {CheckBox_Clienti, QStringLiteral("CLIENTI")},
        {CheckBox_Fornitori, QStringLiteral("FORNITOR")},
        {CheckBox_Articoli, QStringLiteral("ARTICOLI")},
        {CheckBox_Personale, IsNameInsideFolder(personnel) ? personnel.trimmed() : QString::fromLatin1(kDefaultUserArchiveName)},
    };
    for (const auto& [b, name] : archives) {
        if (!b->isChecked())
            continue;
        report(QStringLiteral("Copia di : ") + name);
        for (const char* extension : {".A1K", ".A1R", ".NCD", ".DAT", "_m.Dat"})
            copyMask(from, to, name + QLatin1String(extension));
    }
    // An archive that is not open is written as number 0 instead of being dereferenced.
    const auto archiveNumber = [](const ArchiveDescriptor& archive) { return QString::number(archive ? archive->NUMARCH : 0); };
    for (const auto& [b, archive] : {std::pair<QCheckBox*, const ArchiveDescriptor*>{CheckBox_ECClienti, &CustomersArchive},
                                     std::pair<QCheckBox*, const ArchiveDescriptor*>{CheckBox_ECFornitori, &SuppliersArchive}}) {
        if (!b->isChecked())
            continue;
        report(QStringLiteral("Copia degli Estratti Conto"));
        copyMask(from, to, QStringLiteral("EstCon") + archiveNumber(*archive) + QStringLiteral(".*"));
    }
    if (CheckBox_Collegati->isChecked()) {
        for (const char* mask : {"*.tab", "Note_*.key", "Note_*.rec"})
            copyMask(from, to, QLatin1String(mask));
        // Customer and article attachments go along only when their own archive is ticked too; the
        // tables and notes above need the linked data box alone.
        if (CheckBox_Clienti->isChecked())
            copyMask(from, to, QStringLiteral("ARTCL_*.*"));
        if (CheckBox_Articoli->isChecked())
            for (const char* mask : {"*.tbp", "LixCat_*.Lxc", "DbaseN_*.*"})
                copyMask(from, to, QLatin1String(mask));
    }
    const std::pair<int, QCheckBox*> kinds[] = {
        {4, CheckBox_Preventivi},       {2, CheckBox_DdT},           {1, CheckBox_Fatture},
        {5, CheckBox_FattureAcquisto},  {3, CheckBox_OrdiniClienti}, {7, CheckBox_OrdiniFornitori},
        {6, CheckBox_DdTAcquisto},
    };
    const int seriesChoice = std::max(ComboBox_Serie->currentIndex(), 0);
    // Index 0 means all series and becomes "?", which matches any one character in the file name.
    // Index 1 gives A and index 12 gives L; the limit of 11 keeps a higher index at L.
    const QString series = seriesChoice > 0 ? QString(QChar(u'A' + std::min(seriesChoice - 1, 11))) : QStringLiteral("?");
    // Both end years are included. When the first year is later than the last, the loop does not
    // run and no documents are copied.
    for (int year = SpinEdit_DaAnno->value(); year <= SpinEdit_AAnno->value(); ++year) {
        CurrentDocumentYear = year;
        for (const auto& [kind, b] : kinds) {
            if (!b->isChecked())
                continue;
            // Kind and year must be set before the file stem and the party number are asked for,
            // as neither call receives them as arguments.
            CurrentDocumentKind = kind;
            report(QStringLiteral("Copia dei Documenti"));
            copyMask(from, to, GetDocumentFileStem() + FormatTwoDigitsMod100(year) + series + GetPartyArchiveNumberText()
                                   + QStringLiteral(".*"));
        }
    }
}

// Copies the files directly in one folder, counting each. With withTail it also carries out the
// steps that belong to the archive folder as a whole: the photo tree, the system data, the
// edition's clean-up and the due date books.
void TFormCpxPer::copyFolder(const QString& from, const QString& to, bool withTail)
{
    // The target is created with any parent folders it lacks before the first file is copied.
    if (!QDir().mkpath(NativePath(to)))
        return;
    const QDir source(FindExistingPath(NativePath(from)));
    // An older backup also put the PDF folder's files at its top, beside their copy in "DocPdf":
    // those are no archives, and the archive folder never had them.
    const QDir pdfCopies(source.filePath(QStringLiteral("DocPdf")));
    for (const QFileInfo& file : source.entryInfoList(QDir::Files, QDir::Name)) {
        // A PDF at the top is left out only if a file of the same name exists in "DocPdf"; one
        // without such a copy is restored like other files.
        if (Restore && file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
            && QFileInfo(pdfCopies.filePath(file.fileName())).isFile())
            continue;
        bool failed = false;
        // The outcome has two parts: the result says that the file was copied, the flag that
        // copying failed. With neither set, the file adds to neither count.
        if (CopyFileIfNewer(to, file.absoluteFilePath(), file.lastModified(), false, &failed)) {
            AddCopyReportLine(QStringLiteral("-> ") + file.fileName(), true);
            SetWaitText(QStringLiteral("-> ") + file.fileName());
        }
        if (failed)
            ++FailedCopies;
    }
    // The separate journal folder is copied without this part, so these steps run once, in the
    // call for the archive folder.
    if (!withTail)
        return;
    // The photos live in the archive folder's "Dati\d0" .. "Dati\d9": to the same place of the
    // other folder, as a backup lays them out, and back from it on restore.
    CopyDataFolderTree(from, to);
    if (Restore && shown(CheckBox_DatiSistema) && CheckBox_DatiSistema->isChecked())
        restoreSystemData();
    // For edition 4 these files are deleted from the target after the copy, in an export as well
    // as in a restore.
    if (EditionCode == 4) {
        const QDir target(FindExistingPath(NativePath(to)));
        for (const QString& name : target.entryList({QStringLiteral("SysFat*.dat"), QStringLiteral("SysLav*.dat"),
                                                     QStringLiteral("SysPr*.dat"), QStringLiteral("k_*.dat")},
                                                    QDir::Files))
            QFile::remove(target.filePath(name));
    }
    // Runs last, when the archive files and any system data are already in place.
    if (EditionCode >= 1 && EditionCode <= 3)
        RewriteAllDueDateBooks();
}

// The journal folder is handled apart only when it differs from the archive folder. A restore then
// fills both folders from the same source; an export brings both together in one target, where
// files of the same name meet, hence the warning.
void TFormCpxPer::copyAllArchives(const QString& from, const QString& to)
{
    const QString archiveRoot = resolvedFolder(ArchiveRootFolder);
    const QString journal = resolvedFolder(JournalFolder);
    if (!sameFolder(journal, archiveRoot)) {
        ShowWarning(QStringLiteral("La cartella Dati è diversa dalla cartella di Prima Nota, questo può comportare una "
                                   "sovrapposizione dei dati copiati"));
        if (Restore)
            copyFolder(from, journal, false);
        else
            copyFolder(journal, to, false);
    }
    copyFolder(from, to, true);
}

// Takes over the parameters and preferences of another installation while keeping this one's
// folders and station. Those values are noted before the load and set again before the parameters
// are saved, so the saved file does not point to the other installation's folders.
void TFormCpxPer::restoreSystemData()
{
    const QString folder = ResolveDataRelativePath(Edit_DatiSistema->text().trimmed());
    const bool multiUser = MultiUserMode;
    // Multi-user mode is off while the foreign files are loaded and the own ones saved, and gets
    // its earlier value back at the end.
    MultiUserMode = false;
    const QString archiveRoot = ArchiveRootFolder, journal = JournalFolder, pdf = DocPdfFolder, exchange = ExchangeFolder,
                  xml = XmlFolder, station = StationName;
    const int stationNumber = StationNumber;
    const QString systemFile = JoinFolderAndName(folder, QStringLiteral("zeSys.dat"));
    // If the file is absent or does not load, the parameters are neither saved nor counted, and
    // the method goes on with the preferences.
    if (FileExists(systemFile) && LoadSystemParameters(systemFile)) {
        AddCopyReportLine(QStringLiteral("-> Dati Sistema"), true);
        // Through the working folders, so that the area folders follow the archive folder again.
        SetWorkingFolders(archiveRoot, journal, pdf, exchange, xml);
        StationName = station;
        StationNumber = stationNumber;
        SaveSystemParameters();
    }
    const QString preferences = JoinFolderAndName(folder, QStringLiteral("zeultima.dat"));
    if (FileExists(preferences)) {
        AddCopyReportLine(QStringLiteral("-> Preferenze programma"), true);
        // Loading from the other folder and saving straight away makes the foreign preferences
        // this installation's own.
        LoadPersonalisationFile(preferences);
        SavePersonalisationFile();
    }
    const QDir source(FindExistingPath(NativePath(folder)));
    // QDir compares name filters without regard to case by default, so "*_m.dat" also finds files
    // ending in "_m.Dat". They go to the Sys folder, not to the archive folder.
    for (const QFileInfo& file : source.entryInfoList({QStringLiteral("*.pos"), QStringLiteral("*_m.dat"),
                                                       QStringLiteral("*.Inv")},
                                                      QDir::Files, QDir::Name)) {
        bool failed = false;
        if (CopyFileIfNewer(SysFolder, file.absoluteFilePath(), file.lastModified(), false, &failed))
            AddCopyReportLine(QStringLiteral("-> ") + file.fileName(), true);
        if (failed)
            ++FailedCopies;
    }
    MultiUserMode = multiUser;
}

// Brings restored files of an older installation to the current layout. It works on the archive
// folder, so it must follow the copy, and it does nothing unless a previous version was chosen.
void TFormCpxPer::runConversions()
{
    if (!shown(CheckBox_Versioni) || !CheckBox_Versioni->isChecked())
        return;
    const int preset = RadioGroup_Versioni->itemIndex() + 1;
    if (EditionCode >= 1 && EditionCode <= 3) {
        // The oldest ledgers are first brought to the previous layout, because the conversion
        // below starts from that one; in the other order they would stay unconverted.
        if (MainEditionBranding && preset >= 1 && preset <= 3)
            ConvertOldestStockLedgers();
        // The edition's last preset is an installation of this version: nothing to convert.
        if (preset != DataCopySourcePresetCount(EditionCode))
            ConvertPreviousVersionData(true);
    } else if (EditionCode == 4) {
        // True has the old files erased once converted. These are the copies the restore placed in
        // the archive folder, not the files it read from.
        ConvertOtherEditionData(true);
    }
}

// Carries out one copy in the direction of the form and returns the count of copied items. It
// saves the document context, borrows the backup settings, marks a restore as under way, copies,
// cleans up, converts, and only then reports.
int TFormCpxPer::RunDataCopy()
{
    CopiedCount = 0;
    FailedCopies = 0;
    RichEdit_Info->clear();
    AddCopyReportLine(windowTitle(), false);
    ShowWaitWindow(windowTitle(), false);
    if (CurrentDocumentKind == 0)
        CurrentDocumentKind = 30;
    RecDocContext context;
    DocumentServices().SaveDocumentContext(context);
    {
        // The inner block bounds the life of this object: the backup settings are back in place
        // before the closing message appears.
        const SavedBackupSettings saved;
        AutomaticBackupOn = true;
        ConfirmBeforeBackup = false;
        // The optimising box is hidden in a restore and then counts as off, so the restore does
        // not leave files out as unchanged.
        BackupChangedDataOnly = CheckBox_Ottimizza->isChecked() && shown(CheckBox_Ottimizza);
        BackupFolders[0] = Edit_Cartella->text().trimmed();
        BackupFolderEnabled[0] = true;
        BackupFolderIntervalDays[0] = 0;
        // Not among the saved settings, so the new time remains after the run. It is set before
        // copying starts, and by a restore too.
        DataCopyLastRun() = DateTimeToValue(CurrentDateTime());

        const QString archiveRoot = resolvedFolder(ArchiveRootFolder);
        const QString chosen = resolvedFolder(Edit_Cartella->text());
        const QString from = Restore ? chosen : archiveRoot;
        const QString to = Restore ? archiveRoot : chosen;
        const QString journal = resolvedFolder(JournalFolder);
        // A restore writes many files of the company's folder: its mark stands until the last one,
        // and the conversions after it, are done; a restore cut short is reported at the next
        // opening. Written before the folder is listed, so it is no artefact of the restore.
        WorkUnderWayMark mark;
        // Without the mark no restore starts: nothing has been copied yet, so undoing the context
        // and the wait window is enough. The test on Restore comes first, so an export never sets
        // a mark.
        if (Restore && !mark.Begin(WorkUnderWayKind::Restore, false, from)) {
            DocumentServices().RestoreDocumentContext(context);
            HideWaitWindow();
            return 0;
        }
        // Both lists must be taken before the first file is copied; later, restored artefacts
        // would look like files that had always been there.
        const QStringList dataBefore = Restore ? filesOf(to) : QStringList();
        const QStringList journalBefore = Restore ? filesOf(journal) : QStringList();
        try {
            const bool all = (shown(CheckBox_RipristinaTutti) && CheckBox_RipristinaTutti->isChecked())
                             || (shown(CheckBox_EsportaTutti) && CheckBox_EsportaTutti->isChecked());
            if (all)
                copyAllArchives(from, to);
            else
                copySelected(from, to);
            // Artefacts go before the conversions, so files the conversions create are never
            // judged by the artefact rule. The journal folder is cleaned separately only when it
            // is another folder.
            if (Restore) {
                removeRestoredArtefacts(to, dataBefore);
                if (!sameFolder(journal, to))
                    removeRestoredArtefacts(journal, journalBefore);
                runConversions();
            }
        } catch (...) {
            // An error still puts back the document context and closes the wait window before it
            // goes on to the caller. Finish is not reached, so a restore is not marked as done.
            DocumentServices().RestoreDocumentContext(context);
            HideWaitWindow();
            throw;
        }
        // Files that could not be copied leave the restore incomplete: the mark stays for the next
        // opening as well.
        if (FailedCopies == 0)
            mark.Finish();
    }
    DocumentServices().RestoreDocumentContext(context);
    HideWaitWindow();
    // Failures take precedence over the other messages, even when many files were copied. The
    // method still returns the count, so the caller learns that data may have changed.
    if (FailedCopies > 0)
        ShowErrorRaw(QStringLiteral("Copia Dati non completata: ") + QString::number(FailedCopies)
                     + QStringLiteral(" file non copiati"));
    else if (CopiedCount == 0)
        ShowWarning(QStringLiteral("Dati non trovati"));
    else
        ShowInfo(QStringLiteral("Copia Dati terminata"));
    return CopiedCount;
}

namespace {

// The form of the mode, shown modally; the remembered folder and choices come back changed only by
// "Salva in default". Returns the number of counted items copied (0 when nothing ran).
// The chosen-folder field shows offered when it is not blank, the remembered folder otherwise.
int ShowDataCopy(bool restore, QString& folder, QString& choices, const QString& offered = QString())
{
    // The form and the copy both move the global document kind and year, so the context is saved
    // before the form exists and restored after it has closed.
    RecDocContext context;
    DocumentServices().SaveDocumentContext(context);
    TFormCpxPer form;
    form.PrepareDataCopy(restore, folder, choices);
    // Must follow PrepareDataCopy, which writes the remembered folder into the same field. The
    // offered folder does not touch RememberedFolder, so it becomes the default only if the user
    // saves it.
    if (!IsBlank(offered))
        form.Edit_Cartella->setText(offered);
    form.RadioGroup_Scopo->setItemIndex(0);
    // Called directly so that the boxes match the first item from the start, without waiting for a
    // click.
    form.RadioGroup_ScopoClick();
    ShowFormModal(form);
    folder = form.RememberedFolder;
    choices = form.RememberedChoices;
    DocumentServices().RestoreDocumentContext(context);
    return form.CopyStarted ? form.CopiedCount : 0;
}

}  // namespace

void ExportArchivesCommand()
{
    // Stops here without the right to the parameters module; the settings are then left alone.
    if (!CheckModuleAccess(ModuleParameters, false, true))
        return;
    // The dialog works on copies of the settings, which are written back after it closes,
    // unchanged unless the user saved new defaults.
    QString folder = ExportFolderSetting();
    QString choices = ExportChoicesSetting();
    ShowDataCopy(false, folder, choices);
    ExportFolderSetting() = folder;
    ExportChoicesSetting() = choices;
}

// Returns true only when something was copied. The user first confirms that the current data will
// be replaced, then the access right is checked, and only then does the dialog open.
bool RestoreArchivesCommand()
{
    LoadUserFile();
    if (!AskYesNo(QStringLiteral("Attenzione! Il ripristino degli archivi comporta la cancellazione degli attuali dati "
                                 "del programma. Continuo.")))
        return false;
    if (!CheckModuleAccess(ModuleParameters, true, true))
        return false;
    QString folder = RestoreFolderSetting();
    QString choices = RestoreChoicesSetting();
    // Without a folder of its own the restore reads the latest backup, not the data folder itself.
    const int copied = ShowDataCopy(true, folder, choices, IsBlank(folder) ? LatestBackupFolder() : QString());
    // Restoring system data can load other preferences while the dialog runs, so these two lines
    // put the folder and choices of this session over the loaded ones.
    RestoreFolderSetting() = folder;
    RestoreChoicesSetting() = choices;
    // Zero means that the form was closed or that no item was copied; the data in memory still
    // match the files, and no restart is asked for.
    if (copied == 0)
        return false;
    ShowInfo(QStringLiteral("Uscire e rientrare nel programma per consentire il caricamento dei dati"));
    return true;
}

}  // namespace zel
