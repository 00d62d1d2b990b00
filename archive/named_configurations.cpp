/*
 * Writes and reads settings files one line per value, and runs a dialog that turns a typed or
 * picked name into the path of such a file. The two block classes hold no layout of their own, so
 * a caller must read values in the order it wrote them and end each block with the matching marker
 * call. ShowConfigurationDialog builds the form, whose constructor fills the list and sets the
 * layout; UpdateButtons then follows the selection and the typed text. Confirming or opening sets
 * result_, which is copied to ChosenConfigurationPath. The last name and extension live in one
 * shared state object that outlasts the dialog, so calls overwrite each other's result.
 */
#include "archive/named_configurations.h"

#include "archive/file_dialogs.h"

#include "archive/parameter_files.h"
#include "archive/personalisation.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"
#include "core/window_positions.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <bitset>
#include <cmath>

namespace zel {

// --- Saved-settings blocks ------------------------------------------------------------------------

SettingsBlockWriter::SettingsBlockWriter() = default;

SettingsBlockWriter::~SettingsBlockWriter()
{
    try {
        Close();
    } catch (const IoError&) {
        // A destructor must not throw; a caller that cares closes explicitly.
    }
}

bool SettingsBlockWriter::Open(const QString& path)
{
    // Ending the earlier file first lets a failed write of it surface here as IoError, before the
    // new path is touched.
    Close();
    auto file = std::make_unique<ParameterFile>();
    const bool opened = file->openForWrite(path, false);
    // The check stands first in the condition so that it runs even when openForWrite has returned
    // false.
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")) || !opened)
        return false;
    // Set only after both tests passed. After a failed Open the pointer stays null, and every
    // write method then does nothing, so a caller may run its whole save sequence without testing.
    file_ = std::move(file);
    return true;
}

bool SettingsBlockWriter::IsOpen() const
{
    return file_ != nullptr;
}

void SettingsBlockWriter::WriteText(const QString& value)
{
    if (file_)
        WriteTextLine(*file_, value);
}

void SettingsBlockWriter::WriteInteger(int value)
{
    if (file_)
        WriteIntegerLine(*file_, value);
}

void SettingsBlockWriter::WriteFlag(bool value)
{
    if (file_)
        WriteFlagLine(*file_, value);
}

void SettingsBlockWriter::WriteReal(double value)
{
    if (file_)
        WriteRealLine(*file_, value);
}

void SettingsBlockWriter::WriteChoices(const std::vector<bool>& choices)
{
    // The choices on, off, on become "SNS". An empty vector still writes one empty line, which
    // keeps the reader in step with the lines that follow.
    QString line;
    for (const bool on : choices)
        line += on ? QLatin1Char('S') : QLatin1Char('N');
    WriteText(line);
}

void SettingsBlockWriter::EndBlock(int reserveLines, const QString& marker)
{
    if (!file_)
        return;
    // With a reserve of 6, a reader that expects up to six values more than were written takes
    // them from these lines and does not run into the marker. A reserve of 0 writes the marker
    // alone.
    for (int i = 0; i < reserveLines; ++i)
        file_->writeLine(QString());
    file_->writeLine(marker);
}

void SettingsBlockWriter::WriteMemo(const QStringList& lines, const QString& marker)
{
    if (!file_)
        return;
    // The memo lines go out as they are. None of them may equal the marker, because ReadMemo stops
    // at the first line that does.
    for (const QString& line : lines)
        file_->writeLine(line);
    file_->writeLine(marker);
}

void SettingsBlockWriter::Close()
{
    if (!file_)
        return;
    // The member is emptied before close() can throw. After a failed close the writer counts as
    // closed, so neither the destructor nor a second Close tries the same file again.
    auto file = std::move(file_);
    file->close();
}

SettingsBlockReader::SettingsBlockReader() = default;

SettingsBlockReader::~SettingsBlockReader()
{
    Close();
}

bool SettingsBlockReader::Open(const QString& path)
{
    // Closing first reports the numeric errors of the earlier file under its own path, before
    // path_ is replaced below.
    Close();
    auto file = std::make_unique<ParameterFile>();
    const bool opened = file->openForRead(path, false);
    if (!CheckReadIOResult(QStringLiteral("CaricaDa")) || !opened)
        return false;
    file_ = std::move(file);
    path_ = path;
    numericError_ = false;
    return true;
}

bool SettingsBlockReader::IsOpen() const
{
    return file_ != nullptr;
}

QString SettingsBlockReader::ReadText()
{
    return file_ ? ReadTextLine(*file_) : QString();
}

int SettingsBlockReader::ReadInteger()
{
    // The numeric reads share numericError_, so one bad line is remembered while the reading goes
    // on, and Close reports it at the end.
    return file_ ? ReadIntegerLine(*file_, numericError_) : 0;
}

bool SettingsBlockReader::ReadFlag()
{
    return file_ ? ReadFlagLine(*file_, numericError_) : false;
}

double SettingsBlockReader::ReadReal()
{
    return file_ ? ReadRealLine(*file_, numericError_) : 0;
}

std::vector<bool> SettingsBlockReader::ReadChoices(int count)
{
    const QString line = ReadText();
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned size.
    std::vector<bool> choices(static_cast<std::size_t>(std::max(count, 0)), false);
    // A shorter line leaves the remaining choices off: "SNS" read with a count of 5 gives on, off,
    // on, off, off. Characters beyond count are ignored, and anything but a capital "S" is off.
    for (int i = 0; i < count && i < line.size(); ++i)
        choices[static_cast<std::size_t>(i)] = line[i] == QLatin1Char('S');
    return choices;
}

void SettingsBlockReader::SkipToEndMarker(const QString& marker)
{
    if (!file_)
        return;
    // The marker line itself is consumed, so the next read starts at the first value of the
    // following block. Without a marker the loop still ends, at the end of the file or at the
    // limit.
    for (int read = 0; read < kBlockMarkerSearchLimit && !file_->atEnd(); ++read)
        if (file_->readLine() == marker)
            return;
}

QStringList SettingsBlockReader::ReadMemo(const QString& marker)
{
    QStringList lines;
    if (!file_)
        return lines;
    // Tells an empty memo from one with blank lines in it. Two empty lines return an empty list,
    // while an empty line, "a" and another empty line return all three.
    bool anyText = false;
    // Every line read counts towards the limit, the marker included, so a file that lacks its
    // marker cannot make the loop run on.
    for (int read = 0; read < kMemoBlockLineLimit && !file_->atEnd(); ++read) {
        const QString line = file_->readLine();
        if (line == marker)
            break;
        anyText = anyText || !line.isEmpty();
        lines.append(line);
    }
    if (!anyText)
        lines.clear();
    return lines;
}

void SettingsBlockReader::Close()
{
    if (!file_)
        return;
    // The file is released before the report, so a further Close finds no file and returns at
    // once. The report therefore comes once per opened file.
    file_.reset();
    ReportNumericError(numericError_, path_);
    numericError_ = false;
}

// --- Named configurations -------------------------------------------------------------------------

namespace {

// The values sit in one struct so that a single assignment can restore all the defaults.
struct NamedConfigurationState {
    bool ConfirmConfigurationOverwrite = true;
    QString LastConfigurationName;
    QString LastConfigurationExtension;
    QString ChosenConfigurationPath;
};

NamedConfigurationState namedConfigurationState;

}  // namespace

// These public names are references into the state object. The reset assigns to that object in
// place, so they stay valid and show the new values at once.
bool& ConfirmConfigurationOverwrite = namedConfigurationState.ConfirmConfigurationOverwrite;
QString& LastConfigurationName = namedConfigurationState.LastConfigurationName;
QString& LastConfigurationExtension = namedConfigurationState.LastConfigurationExtension;
QString& ChosenConfigurationPath = namedConfigurationState.ChosenConfigurationPath;

namespace {

// When the reset runs, the overwrite question is on again and the last name, its extension and the
// chosen path are empty.
const StateResetRegistration resetNamedConfigurations([] {
    namedConfigurationState = NamedConfigurationState();
});

// Personalisation lines of the dialog.
constexpr int kListFontSizeLine = 434;
constexpr int kLowerCaseNamesLine = 638;

constexpr int kMinListFontSize = 6;
constexpr int kMaxListFontSize = 32;
constexpr int kDefaultListFontSize = 10;
constexpr int kMinFormHeight = 270;
// The list in save mode: the colour of the names being memorised.
constexpr int kSaveModeListColour = 0xE1FFFF;

// Only 65 characters are in the set: blank, "-", "_", ten digits and 52 ASCII letters. Dots and
// path separators are left out, so a cleaned name can bring neither an extension nor a folder with
// it. The local static is built at the first call and shared afterwards.
const std::bitset<256>& FileNameCharacters()
{
    static const std::bitset<256> set = [] {
        std::bitset<256> s;
        s.set(' ');
        s.set('-');
        s.set('_');
        for (char c = '0'; c <= '9'; ++c)
            s.set(static_cast<unsigned char>(c));
        for (char c = 'a'; c <= 'z'; ++c) {
            s.set(static_cast<unsigned char>(c));
            s.set(static_cast<unsigned char>(c - 'a' + 'A'));
        }
        return s;
    }();
    return set;
}

// Callers may give an extension with or without a dot: "pfc", ".pfc" and " ..pfc" all give "pfc".
// ConfigurationPath can then put exactly one dot in front.
QString WithoutLeadingDot(const QString& extension)
{
    QString e = extension.trimmed();
    while (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    return e;
}

QString ConfigurationPath(const QString& folder, const QString& name, const QString& extension)
{
    return PathInsideFolder(folder, name, QLatin1Char('.') + WithoutLeadingDot(extension));
}

bool LowerCaseSwitch()
{
    return PersonalisationFlag(kLowerCaseNamesLine);
}

}  // namespace

QString CleanConfigurationName(const QString& typed, bool lowerCaseExceptInitials)
{
    // Trimming comes after the filter because dropping a character can bare a blank at the edge:
    // "(1) Prova !" is first reduced to "1 Prova " and then to "1 Prova". The result is empty when
    // no character is allowed, so callers must test it.
    QString name = KeepCharsOfSet(typed, FileNameCharacters()).trimmed();
    if (lowerCaseExceptInitials)
        name = CapitaliseWords(name);
    return name;
}

QStringList ListConfigurationNames(const QString& folder, const QString& prefix, const QString& extension)
{
    const QString ext = WithoutLeadingDot(extension);
    QDir dir(ResolveFolderOrDataFolder(folder));
    QStringList names;
    // Hidden and system files are asked for explicitly, since QDir::Files alone would leave them
    // out of the list.
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The last dot separates name and extension, so "a.b.pfc" is listed as "a.b" for the
        // extension "pfc". Files without a dot are passed over, and an empty prefix lets every
        // name through.
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || file.mid(dot + 1).compare(ext, Qt::CaseInsensitive) != 0)
            continue;
        const QString name = file.left(dot);
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        names.append(name);
    }
    // Ignoring case puts "beta" between "Alfa" and "Gamma"; a plain comparison would sort it after
    // both.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool ShowConfigurationDialog(const ConfigurationRequest& request)
{
    ChosenConfigurationPath.clear();
    // The last name is offered again only for the same kind of file. The texts are compared as
    // given, so ".pfc" and "pfc" count as different. This must come before the form is built,
    // because its constructor decides from the last name whether PasteLastButton is visible.
    if (request.extension != LastConfigurationExtension)
        LastConfigurationName.clear();
    TFormScNfil form(request);
    ShowFormModal(form);
    // The outcome is judged by the path alone, not by the dialog code: each way out without a
    // choice leaves ResultPath empty.
    ChosenConfigurationPath = form.ResultPath();
    return !ChosenConfigurationPath.isEmpty();
}

QString ChooseConfigurationFile(const QString& caption, const QString& initialName, const QString& folder,
                                const QString& extension, const QString& filter, const QString& prefix,
                                const QString& relatedExtensions, bool saveMode, bool withOpenButton,
                                bool allowDelete)
{
    // confirmCaption is not among the parameters and stays empty, so the dialog uses its standard
    // button text for the mode.
    ConfigurationRequest request;
    request.caption = caption;
    request.initialName = initialName;
    request.folder = folder;
    request.extension = extension;
    request.filter = filter;
    request.prefix = prefix;
    request.relatedExtensions = relatedExtensions;
    request.saveMode = saveMode;
    request.withOpenButton = withOpenButton;
    request.allowDelete = allowDelete;
    ShowConfigurationDialog(request);
    return ChosenConfigurationPath;
}

// --- The dialog -----------------------------------------------------------------------------------

TFormScNfil::TFormScNfil(const ConfigurationRequest& request, QWidget* parent) : QDialog(parent), request_(request)
{
    setObjectName(QStringLiteral("FormScNfil"));
    setWindowTitle(IsBlank(request_.caption) ? QStringLiteral("Gestione configurazioni") : request_.caption);

    // Every widget gets a parent, so Qt deletes it together with the dialog and the destructor has
    // nothing to free.
    NameGroup = new QGroupBox(this);
    NameEdit = new QLineEdit(NameGroup);
    NameLabel = new QLabel(NameGroup);
    PasteLastButton = new QPushButton(QStringLiteral("..."), NameGroup);
    PasteLastButton->setToolTip(QStringLiteral("Ultimo nome"));
    auto* nameLayout = new QHBoxLayout(NameGroup);
    nameLayout->addWidget(NameEdit, 1);
    nameLayout->addWidget(NameLabel, 1);
    nameLayout->addWidget(PasteLastButton);

    SearchEdit = new QLineEdit(this);
    SearchEdit->setPlaceholderText(QStringLiteral("Cerca ..."));
    NameList = new QListWidget(this);
    FontUpButton = new QPushButton(QStringLiteral("+"), this);
    FontDownButton = new QPushButton(QStringLiteral("-"), this);
    LowerCaseBox = new QCheckBox(QStringLiteral("Trasformare i nomi in minuscolo tranne le iniziali"), this);
    ConfirmDeleteBox = new QCheckBox(QStringLiteral("chiedere conferma ad ogni cancellazione"), this);
    ConfirmDeleteBox->setChecked(true);
    DeletePrecedingBox = new QCheckBox(QStringLiteral("Cancellare la riga evidenziata e tutte le righe precedenti"), this);

    ButtonPanel = new GradientWidget(this);
    ConfirmButton = new QPushButton(ButtonPanel);
    DeleteButton = new QPushButton(QStringLiteral("Cancella"), ButtonPanel);
    OpenButton = new QPushButton(QStringLiteral("Apri ..."), ButtonPanel);
    CancelButton = new QPushButton(QStringLiteral("Annulla"), ButtonPanel);
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->addWidget(ConfirmButton);
    buttons->addWidget(DeleteButton);
    buttons->addWidget(OpenButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);

    auto* fontButtons = new QHBoxLayout;
    fontButtons->addWidget(SearchEdit, 1);
    fontButtons->addWidget(FontDownButton);
    fontButtons->addWidget(FontUpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NameGroup);
    layout->addLayout(fontButtons);
    layout->addWidget(NameList, 1);
    layout->addWidget(LowerCaseBox);
    layout->addWidget(ConfirmDeleteBox);
    layout->addWidget(DeletePrecedingBox);
    layout->addWidget(ButtonPanel);

    // The connections come after all widgets are created, because setting a non-empty initial name
    // below already fires textChanged and so runs UpdateButtons, which touches the list, the boxes
    // and the buttons.
    connect(NameList, &QListWidget::itemClicked, this, [this] { NameListClick(); });
    connect(NameList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(NameList, &QListWidget::itemDoubleClicked, this, [this] { NameListDblClick(); });
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChange(); });
    connect(PasteLastButton, &QPushButton::clicked, this, [this] { PasteLastButtonClick(); });
    connect(FontUpButton, &QPushButton::clicked, this, [this] { FontUpButtonClick(); });
    connect(FontDownButton, &QPushButton::clicked, this, [this] { FontDownButtonClick(); });
    // The boxes are connected by clicked, which setChecked does not emit. Setting them from code,
    // as the constructor and UpdateButtons do, therefore triggers no refill or nested update.
    connect(ConfirmDeleteBox, &QCheckBox::clicked, this, [this] { UpdateButtons(); });
    connect(DeletePrecedingBox, &QCheckBox::clicked, this, [this] { DeletePrecedingBoxClick(); });
    connect(LowerCaseBox, &QCheckBox::clicked, this, [this] { FillList(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    connect(ConfirmButton, &QPushButton::clicked, this, [this] { ConfirmButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(OpenButton, &QPushButton::clicked, this, [this] { OpenButtonClick(); });

    // Step 1 and 2: the state of the call, the list.
    LowerCaseBox->setChecked(LowerCaseSwitch());
    // The reference reaches the stored personalisation value, so a size out of range is also
    // corrected there. It falls back to the default rather than to the nearest limit: 0 and 40
    // both become 10.
    int& fontSize = PersonalisationInteger(kListFontSizeLine);
    if (fontSize < kMinListFontSize || fontSize > kMaxListFontSize)
        fontSize = kDefaultListFontSize;
    SetListFontSize(fontSize);
    NameEdit->setText(request_.initialName);
    NameLabel->setText(request_.initialName);
    // The list must be filled before ApplyLayout, which chooses the focus by the number of names
    // and by whether the search box is shown.
    FillList();
    ApplyLayout();
}

TFormScNfil::~TFormScNfil() = default;

QString TFormScNfil::Folder() const
{
    return ResolveFolderOrDataFolder(request_.folder);
}

void TFormScNfil::FillList()
{
    // Both sides are compared in upper case and the text may stand anywhere in the name, so "ro"
    // finds "Prova".
    const QString filter = SearchEdit->text().trimmed().toUpper();
    const bool lower = LowerCaseBox->isChecked();
    QStringList names;
    const QStringList all = ListConfigurationNames(request_.folder, request_.prefix, request_.extension);
    for (const QString& name : all) {
        if (!filter.isEmpty() && !name.toUpper().contains(filter))
            continue;
        names.append(lower ? CapitaliseWords(name) : name);
    }
    NameList->clear();
    NameList->addItems(names);
    // The decision uses the unfiltered count: with 8 files and a filter that leaves 1, the box
    // stays. It also stays while it holds text, whatever the count, so that the user can still
    // clear the filter.
    SearchEdit->setVisible(!SearchEdit->text().isEmpty() || all.size() > 5);
    UpdateButtons();
}

void TFormScNfil::ApplyLayout()
{
    PasteLastButton->setVisible(!LastConfigurationName.isEmpty());
    NameEdit->setVisible(request_.saveMode);
    NameLabel->setVisible(!request_.saveMode);
    ConfirmButton->setText(IsBlank(request_.confirmCaption)
                               ? (request_.saveMode ? QStringLiteral("Memorizza") : QStringLiteral("Seleziona"))
                               : request_.confirmCaption);
    OpenButton->setVisible(!request_.saveMode && request_.withOpenButton);
    SetWidgetBackground(NameList, request_.saveMode ? kSaveModeListColour : WindowFormColour);
    if (request_.saveMode) {
        NameEdit->setFocus();
    } else if (NameList->count() == 1) {
        // Selecting a row from code emits no itemClicked, so NameListClick is called by hand. It
        // copies the name into NameLabel, which ConfirmButtonClick reads in select mode.
        NameList->setCurrentRow(0);
        NameListClick();
        ConfirmButton->setFocus();
    } else if (SearchEdit->isVisibleTo(this)) {
        SearchEdit->setFocus();
    }
    UpdateButtons();
}

int TFormScNfil::FittedHeight(int screenHeight) const
{
    // Two spare rows are added to the list. For 10 names, a text height of 15 and size hints of 50
    // and 40 the height is 12 * 16 + 50 + 40 + 42 = 324; for 3 names it is 212, which the minimum
    // raises to 270.
    const int itemHeight = std::max(NameList->fontMetrics().height(), 1);
    int height = (NameList->count() + 2) * (itemHeight + 1) + NameGroup->sizeHint().height() +
                 ButtonPanel->sizeHint().height() + 42;
    // On a screen 768 high the limit is 691.
    int limit = static_cast<int>(std::lround(screenHeight * 0.9));
    // Windows that open inside the main window stay within it.
    if (CurrentWindowOpeningMode() == 1 && MainWindowGeometry) {
        // A main window 700 high lowers the limit to 694. One below 480 is ignored and the screen
        // limit stays.
        const std::optional<QRect> main = MainWindowGeometry();
        if (main && main->height() >= 480)
            limit = main->height() - 6;
    }
    height = std::min(height, limit);
    // The minimum is applied last and so wins over the limit.
    return std::max(height, kMinFormHeight);
}

void TFormScNfil::UpdateButtons()
{
    // A row can be current without being selected, so both are tested before a button may act on
    // it.
    const bool selected = NameList->currentRow() >= 0 && NameList->currentItem() &&
                          NameList->currentItem()->isSelected();
    if (request_.saveMode)
        ConfirmButton->setVisible(IsNotBlank(NameEdit->text()));
    else
        ConfirmButton->setVisible(selected);
    const bool canDelete = request_.allowDelete && selected;
    DeleteButton->setVisible(canDelete);
    ConfirmDeleteBox->setVisible(canDelete);
    // Deleting several rows is offered only with the single confirmation switched off and at least
    // one row above the current one.
    DeletePrecedingBox->setVisible(canDelete && !ConfirmDeleteBox->isChecked() && NameList->currentRow() > 0);
    // A box that is no longer offered loses its tick, so DeleteButtonClick cannot act on a choice
    // the user does not see. isVisibleTo is used because isVisible is false for every child until
    // the dialog itself is shown, and this method already runs in the constructor.
    if (!DeletePrecedingBox->isVisibleTo(this))
        DeletePrecedingBox->setChecked(false);
    DeleteButton->setToolTip(DeletePrecedingBox->isChecked()
                                 ? QStringLiteral("Cancella la riga evidenziata e tutte le righe che la precedono nella lista")
                                 : QStringLiteral("Cancella la riga evidenziata"));
}

void TFormScNfil::NameListClick()
{
    if (QListWidgetItem* item = NameList->currentItem()) {
        // Both fields receive the name, whichever is shown, because ConfirmButtonClick reads the
        // edit in save mode and the label in select mode.
        NameEdit->setText(item->text());
        NameLabel->setText(item->text());
    }
    UpdateButtons();
}

void TFormScNfil::NameListDblClick()
{
    NameListClick();
    // The visibility of the button stands for "may be confirmed", so a double click obeys the same
    // conditions as the button.
    if (ConfirmButton->isVisibleTo(this))
        ConfirmButtonClick();
}

void TFormScNfil::NameEditChange()
{
    UpdateButtons();
}

void TFormScNfil::SearchEditChange()
{
    FillList();
}

void TFormScNfil::PasteLastButtonClick()
{
    NameEdit->setText(LastConfigurationName);
    NameLabel->setText(LastConfigurationName);
}

void TFormScNfil::SetListFontSize(int size)
{
    QFont font = NameList->font();
    font.setPointSize(size);
    NameList->setFont(font);
}

void TFormScNfil::FontUpButtonClick()
{
    // Changing the size through the reference also updates the personalisation value, so the next
    // dialog starts with it. At 32 a further click has no effect.
    int& size = PersonalisationInteger(kListFontSizeLine);
    size = std::min(size + 1, kMaxListFontSize);
    SetListFontSize(size);
}

void TFormScNfil::FontDownButtonClick()
{
    int& size = PersonalisationInteger(kListFontSizeLine);
    size = std::max(size - 1, kMinListFontSize);
    SetListFontSize(size);
}

void TFormScNfil::DeletePrecedingBoxClick()
{
    UpdateButtons();
}

void TFormScNfil::DeleteName(const QString& name)
{
    DeleteFileIfExists(ConfigurationPath(request_.folder, name, request_.extension));
    // Splitting an empty text gives one empty part, and the blank test skips it. Without that test
    // a request with no related extensions would build a path from an empty extension.
    const QStringList related = request_.relatedExtensions.split(QLatin1Char('|'));
    for (const QString& extension : related)
        if (IsNotBlank(extension))
            DeleteFileIfExists(ConfigurationPath(request_.folder, name, extension));
}

void TFormScNfil::DeleteButtonClick()
{
    const int row = NameList->currentRow();
    if (!request_.allowDelete || row < 0)
        return;
    // The text is copied because FillList destroys the list items further down.
    const QString name = NameList->item(row)->text();
    bool preceding = false;
    // Three cases: with the confirmation ticked, one name is deleted after a question; with the
    // preceding box ticked, the question gives the number of rows, so row 4 asks about 5 elements;
    // with neither, the name is deleted without asking.
    if (ConfirmDeleteBox->isChecked()) {
        if (!AskYesNoAround(QStringLiteral("Confermi cancellazione \""), name, QStringLiteral("\"")))
            return;
    } else if (DeletePrecedingBox->isChecked()) {
        if (!AskYesNoAround(QStringLiteral("Confermi la cancellazione dei primi "), QString::number(row + 1),
                            QStringLiteral(" elementi")))
            return;
        preceding = true;
    }
    if (preceding) {
        // The rows are those on display, so names hidden by the search box are not deleted. The
        // list itself stays unchanged during the loop and is refilled afterwards.
        for (int r = row; r >= 0; --r)
            DeleteName(NameList->item(r)->text());
    } else {
        DeleteName(name);
    }
    FillList();
    if (NameList->count() > 0) {
        // The selection stays at the same position or moves to the new last row: after deleting
        // row 4 of five rows, row 3 is selected.
        NameList->setCurrentRow(std::clamp(preceding ? 0 : row, 0, NameList->count() - 1));
        NameList->setFocus();
    }
    UpdateButtons();
}

void TFormScNfil::StoreLowerCaseSetting()
{
    PersonalisationFlag(kLowerCaseNamesLine) = LowerCaseBox->isChecked();
}

void TFormScNfil::ConfirmButtonClick()
{
    const QString typed = request_.saveMode ? NameEdit->text() : NameLabel->text();
    if (IsBlank(typed))
        return;
    const QString name = CleanConfigurationName(typed, LowerCaseBox->isChecked());
    if (IsBlank(name) || !CheckNameInsideFolder(name))
        return;
    if (request_.saveMode && ConfirmConfigurationOverwrite) {
        // Every name of the folder counts, also one the search box hides.
        const QStringList existing = ListConfigurationNames(request_.folder, request_.prefix, request_.extension);
        const bool exists = std::any_of(existing.begin(), existing.end(), [&](const QString& n) {
            return n.compare(name, Qt::CaseInsensitive) == 0;
        });
        // Declining the question closes the dialog instead of returning to it. result_ has not
        // been set yet, so the caller gets no path.
        if (exists && !AskYesNoAround(QStringLiteral("Confermi riscrittura \""), name, QStringLiteral("\"")))
            return reject();
    }
    // The shared values change only after every check has passed. The extension is stored as it
    // was given, because ShowConfigurationDialog compares it in that form.
    LastConfigurationName = name;
    LastConfigurationExtension = request_.extension;
    result_ = ConfigurationPath(request_.folder, name, request_.extension);
    StoreLowerCaseSetting();
    accept();
}

void TFormScNfil::CancelButtonClick()
{
    result_.clear();
    StoreLowerCaseSetting();
    reject();
}

void TFormScNfil::OpenButtonClick()
{
    if (request_.saveMode || !request_.withOpenButton)
        return;
    StoreLowerCaseSetting();
    // For the extension ".pfc" and no filter given, this yields "File  |*.pfc", which
    // QtFileDialogFilter then turns into the form for QFileDialog.
    const QString filter = IsBlank(request_.filter)
                               ? QStringLiteral("File  |*.") + WithoutLeadingDot(request_.extension)
                               : request_.filter;
    QFileDialog dialog(this, windowTitle(), Folder(), QtFileDialogFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (IsNotBlank(request_.initialName))
        dialog.selectFile(request_.initialName);
    // The chosen path is taken as it is, from whatever folder the user went to, and the last name
    // is not updated. Cancelling the file dialog also rejects this one, so there is no return to
    // the list.
    result_.clear();
    if (ShowFormModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        result_ = dialog.selectedFiles().first();
    if (result_.isEmpty())
        reject();
    else
        accept();
}

void TFormScNfil::FormShow()
{
    ApplyWindowColours(this, ButtonPanel);
    setWindowTitle(TranslateText(windowTitle()));
    // Without a primary screen a height of 768 is assumed, so the size can still be computed.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    const int height = FittedHeight(screenHeight);
    resize(width(), height);
    // Only the vertical position changes: a height of 600 on 1040 usable pixels gives 220. The
    // lower bound of 0 keeps the title bar reachable when the form is taller than the screen.
    move(x(), std::max((screenHeight - height) / 2, 0));
}

void TFormScNfil::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormScNfil::closeEvent(QCloseEvent* event)
{
    // Closing the window by its frame does not pass through CancelButtonClick, so the lower-case
    // switch is stored here too.
    StoreLowerCaseSetting();
    QDialog::closeEvent(event);
}

}  // namespace zel
