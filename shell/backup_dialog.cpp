/*
 * Lets the user start a backup or a data exchange by hand, steering the periodic backup through
 * the shared settings it reads. ShowBackupFolders() loads those settings, PrepareBackupDialog()
 * copies them into the controls, and two update methods keep the controls consistent as mode and
 * folder change. RunManualBackup() then turns the choices into settings for one run. The order
 * matters there: the old values are captured before the first change and return when the inner
 * block ends, ahead of the closing message.
 */
#include "shell/backup_dialog.h"

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "shell/periodic_backup.h"
#include "shell/startup_state.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

namespace {

const QString kBackupHelpPage = QStringLiteral("utilita\\salvataggio_dati.html");
const QString kCreateFolderChoice = QStringLiteral("Si, crea la cartella ");

// Any mode other than the data exchange gets the backup text, also an index of -1 when nothing is
// selected.
QString ModeDescription(int mode)
{
    return TranslateText(mode == kDataExchangeMode
                             ? QStringLiteral("Consente di effettuare lo scambio dei dati fra programmi attraverso "
                                              "un’opportuna cartella")
                             : QStringLiteral("Consente di effettuare delle copie di salvataggio (backup) dei dati "
                                              "del programma"));
}

// One level, and only a folder the system can name here: a drive letter does not exist on this
// platform and must not become a folder below the current one.
void CreateFolderLevel(const QString& folder)
{
    // Trailing separators are removed so that mkdir gets the folder's own name: "/dati/Scambio/"
    // becomes "/dati/Scambio". The length check stops at one character, which keeps the root "/"
    // from becoming empty.
    QString native = NativePath(folder);
    while (native.size() > 1 && EndsWithPathSeparator(native))
        native.chop(1);
    if (native.isEmpty() || QDir::isRelativePath(native) || QFileInfo(FindExistingPath(native)).isDir())
        return;
    // QDir::mkdir makes one level and fails when the parent is missing. Callers therefore have to
    // create the folders from the outside in, as RunManualBackup() does with the maker folder and
    // then the exchange folder.
    QDir().mkdir(native);
}

// The backup settings that the dialog replaces for its run.
struct SavedBackupSettings {
    // These initialisers read the shared settings at the moment the object is created, so
    // declaring it is what takes the copy. It has to come before the first change, otherwise the
    // temporary values would be the ones put back.
    bool enabled = AutomaticBackupOn;
    bool confirm = ConfirmBeforeBackup;
    bool changedOnly = BackupChangedDataOnly;
    std::array<int, 3> intervals = BackupFolderIntervalDays;
    std::array<bool, 3> switches = BackupFolderEnabled;
    std::array<QString, 3> folders = BackupFolders;
    int company = CurrentCompanyIndex;

    // Put back also when the run breaks off with an error.
    ~SavedBackupSettings()
    {
        // The list must match the members above. A further setting that RunManualBackup() changes
        // needs a member and a line here, or it would keep the value of the run.
        AutomaticBackupOn = enabled;
        ConfirmBeforeBackup = confirm;
        BackupChangedDataOnly = changedOnly;
        BackupFolderIntervalDays = intervals;
        BackupFolderEnabled = switches;
        BackupFolders = folders;
        CurrentCompanyIndex = company;
    }
};

}  // namespace

QString NewBackupFolderName()
{
    return TranslateText(QStringLiteral("Salvataggio ")) + ProductDisplayName;
}

QString DatedBackupFolderName()
{
    return NewBackupFolderName() + QLatin1Char(' ') + FormatTodayStamp();
}

// Builds the controls in a usable starting state. The folder texts, dates and subfolder names are
// left to PrepareBackupDialog(), which needs the loaded settings.
TFormSavPer::TFormSavPer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSavPer"));
    setWindowTitle(QStringLiteral("Salvataggi Dati"));

    ModeList = new RadioGroupBox(this);
    // The order of the entries is fixed by kBackupCopiesMode (0) and kDataExchangeMode (1),
    // because the selected index is compared with these constants.
    ModeList->setItems({QStringLiteral("Copie di salvataggio"), QStringLiteral("Scambio dati fra programmi")});
    QFont bold = ModeList->font();
    bold.setBold(true);
    ModeList->setFont(bold);
    DescriptionLabel = new QLabel(this);
    DescriptionLabel->setWordWrap(true);
    OptimiseBox = new QCheckBox(QStringLiteral("Ottimizzare controllando la data di archiviazione"), this);

    FolderGroup = new QGroupBox(QStringLiteral(" Selezionare una cartella o un percorso di salvataggio  "), this);
    auto* folders = new QGridLayout(FolderGroup);
    for (int n = 0; n < 3; ++n) {
        // The three buttons share one parent, so Qt makes them exclude each other. ChosenFolder()
        // relies on this when it returns the first one checked.
        FolderChoices[n] = new QRadioButton(QStringLiteral("Cartella %1").arg(n + 1), FolderGroup);
        FolderEdits[n] = new QLineEdit(FolderGroup);
        FolderEdits[n]->setMinimumWidth(360);
        BrowseButtons[n] = new QPushButton(QStringLiteral("..."), FolderGroup);
        BrowseButtons[n]->setFixedWidth(32);
        FolderDateLabels[n] = new QLabel(QStringLiteral("Percorso"), FolderGroup);
        FolderDateLabels[n]->setMinimumWidth(80);
        folders->addWidget(FolderChoices[n], n, 0);
        folders->addWidget(FolderEdits[n], n, 1);
        folders->addWidget(BrowseButtons[n], n, 2);
        folders->addWidget(FolderDateLabels[n], n, 3);
        // The clicked signal comes from the user and not from setChecked(). Code that selects a
        // folder itself therefore has to call UpdateBackupChoiceControls() afterwards.
        connect(FolderChoices[n], &QRadioButton::clicked, this, [this] { UpdateBackupChoiceControls(); });
        connect(BrowseButtons[n], &QPushButton::clicked, this, [this, n] { BrowseFolder(n); });
    }
    ShowPeriodicFoldersBox = new QCheckBox(QStringLiteral("Visualizzare le cartelle di salvataggio periodico"), this);
    NewFolderChoice = new RadioGroupBox(QStringLiteral(" Creare una nuova cartella "), this);
    // The position is the meaning: 0 adds no subfolder, 1 the plain name, 2 the name with today's
    // stamp. BackupFolderWithNewSubfolder() switches on this index. The last two entries look
    // alike until PrepareBackupDialog() puts the names in.
    NewFolderChoice->setItems({QStringLiteral("No"), kCreateFolderChoice, kCreateFolderChoice});
    NewFolderChoice->setItemIndex(0);

    Panel1 = new GradientWidget(this);
    SaveButton = new QPushButton(QStringLiteral("Salva"), Panel1);
    CloseButton = new QPushButton(QStringLiteral("Chiudi"), Panel1);
    HelpButton = new QPushButton(QStringLiteral("Help"), Panel1);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(SaveButton);
    buttons->addStretch(1);
    buttons->addWidget(HelpButton);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ModeList);
    layout->addWidget(DescriptionLabel);
    layout->addWidget(OptimiseBox);
    layout->addWidget(FolderGroup);
    layout->addWidget(ShowPeriodicFoldersBox);
    layout->addWidget(NewFolderChoice);
    layout->addStretch(1);
    layout->addWidget(Panel1);

    connect(ModeList, &RadioGroupBox::itemClicked, this, [this] { UpdateBackupModeControls(); });
    connect(ShowPeriodicFoldersBox, &QCheckBox::clicked, this, [this] { UpdateBackupModeControls(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { RunManualBackup(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpClick(); });

    // One folder is selected from the start, so ChosenFolder() gives 0 and saving is possible.
    FolderChoices[0]->setChecked(true);
    ModeList->setItemIndex(kBackupCopiesMode);
    MakerFolder = BackupMakerFolder();
    ExchangeFolder = BackupExchangeFolder();
}

TFormSavPer::~TFormSavPer() = default;

QString BackupMakerFolder()
{
    return ProgramFolder;
}

QString BackupExchangeFolder()
{
    return AddTrailingBackslash(JoinProgramFolder(QStringLiteral("Scambio")));
}

int TFormSavPer::ChosenFolder() const
{
    for (int n = 0; n < 3; ++n) {
        if (FolderChoices[n]->isChecked())
            return n;
    }
    return -1;
}

// Expects the system parameters to be loaded, since the folders and last backup days are copied
// from them. The mode is set before the update methods run because they read it.
void TFormSavPer::PrepareBackupDialog()
{
    FillBackupFolders();
    // The names are built at each preparation, so the third entry carries the stamp of the day on
    // which the dialog is opened.
    NewFolderChoice->setItems({TranslateText(QStringLiteral("No")),
                               kCreateFolderChoice + QLatin1Char('"') + NewBackupFolderName() + QLatin1Char('"'),
                               kCreateFolderChoice + QLatin1Char('"') + DatedBackupFolderName() + QLatin1Char('"')});
    ModeList->setItemIndex(kBackupCopiesMode);
    MakerFolder = BackupMakerFolder();
    ExchangeFolder = BackupExchangeFolder();
    UpdateBackupChoiceControls();
    // Comes after FillBackupFolders() because it decides what field 1 finally shows, replacing the
    // text filled in there when the periodic folders are hidden.
    UpdateBackupModeControls();
}

void TFormSavPer::FillBackupFolders()
{
    // Optimising is off at each opening; the choice of an earlier run is not carried over.
    OptimiseBox->setChecked(false);
    for (int n = 0; n < 3; ++n) {
        FolderEdits[n]->setText(BackupFolders[n]);
        FolderDateLabels[n]->setText(DateKey35ToDateText(LastBackupDays[n]));
    }
    UpdateBackupChoiceControls();
}

// Saving needs a chosen folder, and the browse button is shown just beside that one. Call this
// after each change of the selection.
void TFormSavPer::UpdateBackupChoiceControls()
{
    const int chosen = ChosenFolder();
    SaveButton->setEnabled(chosen >= 0);
    for (int n = 0; n < 3; ++n)
        BrowseButtons[n]->setVisible(n == chosen);
}

void TFormSavPer::UpdateBackupModeControls()
{
    const int mode = ModeList->itemIndex();
    // The new-folder question and the periodic folders belong to the backup mode. In the exchange
    // mode the tick box is hidden, and its state is ignored even if it is still ticked.
    const bool newFolderEnabled = mode == kBackupCopiesMode;
    NewFolderChoice->setEnabled(newFolderEnabled);
    ShowPeriodicFoldersBox->setVisible(newFolderEnabled);
    const bool periodicShown = newFolderEnabled && ShowPeriodicFoldersBox->isChecked();
    // Starts at 1 because the first folder stays visible in both modes; the second and third
    // appear just with the periodic folders.
    for (int n = 1; n < 3; ++n) {
        FolderChoices[n]->setVisible(periodicShown);
        FolderEdits[n]->setVisible(periodicShown);
    }
    for (QLabel* label : FolderDateLabels)
        label->setVisible(periodicShown);
    // A choice that disappears leaves the one folder still shown.
    if (!periodicShown && ChosenFolder() > 0)
        FolderChoices[0]->setChecked(true);
    DescriptionLabel->setText(ModeDescription(mode));
    // The exchange fixes both answers: the first folder and the plain subfolder name. The group
    // was disabled above, so the user cannot change the second one, and the run writes to the
    // exchange folder plus NewBackupFolderName().
    if (mode == kDataExchangeMode) {
        FolderChoices[0]->setChecked(true);
        NewFolderChoice->setItemIndex(1);
    }
    // Field 1 is rewritten on each call, so a path typed there is lost when the mode or the tick
    // box changes.
    FolderEdits[0]->setText(periodicShown ? BackupFolders[0] : ExchangeFolder);
    UpdateBackupChoiceControls();
}

QString TFormSavPer::BackupFolderWithNewSubfolder(const QString& folder) const
{
    const QString trimmed = folder.trimmed();
    // The default branch covers "No" and also a missing selection: the folder is then used as
    // entered, without surrounding blanks.
    switch (NewFolderChoice->itemIndex()) {
    case 1:
        return AddTrailingBackslash(trimmed) + NewBackupFolderName();
    case 2:
        return AddTrailingBackslash(trimmed) + DatedBackupFolderName();
    default:
        return trimmed;
    }
}

// Runs one backup with the dialog's choices. The shared settings are changed inside the inner
// block alone; the result is declared outside it so that it is still there for the message.
void TFormSavPer::RunManualBackup()
{
    // Keeps a second click from starting another run while this one works. The button is enabled
    // again by UpdateBackupChoiceControls() when the dialog is next prepared.
    SaveButton->setEnabled(false);
    bool written = false;
    {
        const SavedBackupSettings saved;
        // Just the exchange has a folder of its own to create, and just when it is missing. The
        // maker folder comes first because it holds the other.
        if (ModeList->itemIndex() == kDataExchangeMode
            && !QFileInfo(FindExistingPath(ResolveFolderOrDataFolder(ExchangeFolder))).isDir()) {
            CreateFolderLevel(MakerFolder);
            CreateFolderLevel(ResolveFolderOrDataFolder(ExchangeFolder));
        }
        AutomaticBackupOn = true;
        ConfirmBeforeBackup = false;
        BackupChangedDataOnly = OptimiseBox->isChecked();
        BackupFolderIntervalDays = {0, 0, 0};
        // Company 0: no company suffix on "."-relative folders.
        CurrentCompanyIndex = 0;
        const int chosen = ChosenFolder();
        // Switches on the chosen folder and turns the other two off: choice 1 gives false, true,
        // false. The paths come from the fields as they stand now, so edits made in the dialog
        // count for this run without being kept.
        for (int n = 0; n < 3; ++n) {
            BackupFolderEnabled[n] = n == chosen;
            BackupFolders[n] = BackupFolderWithNewSubfolder(FolderEdits[n]->text());
        }
        // The used folder's new last-backup key is no setting of the dialog: it stays.
        written = RunPeriodicBackup(true);
    }
    // A folder that could not be written or was not due leaves nothing saved: say so.
    if (written)
        ShowInfo(QStringLiteral("Salvataggio Dati terminato"));
    else
        ShowWarning(QStringLiteral("Nessun dato salvato"));
    // The dialog closes in both cases, also after the warning that nothing was saved.
    accept();
}

// The index comes from the button's handler and must be 0 to 2, one title for each folder. The
// result goes into the field; the shared BackupFolders change when the run starts.
void TFormSavPer::BrowseFolder(int n)
{
    static const char* const titles[] = {"Prima directory di salvataggio", "Seconda directory di salvataggio",
                                         "Terza directory di salvataggio"};
    QString folder = FolderEdits[n]->text();
    ChooseFolderWithDialog(folder, QString::fromLatin1(titles[n]), folder);
    FolderEdits[n]->setText(folder);
}

void TFormSavPer::HelpClick()
{
    OpenHelpPage(kBackupHelpPage);
}

void TFormSavPer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
    setWindowTitle(TranslateText(windowTitle()));
}

void ShowBackupFolders()
{
    if (!CheckModuleAccess(ModuleParameters, false, true))
        return;
    TFormSavPer form;
    // The constructor takes nothing from the backup settings, so the load may follow it. It has to
    // precede the preparation, which copies the folders and dates into the controls.
    LoadSystemParameters();
    form.PrepareBackupDialog();
    ShowFormModal(form);
}

}  // namespace zel
