/*
 * Lets the user choose a letter model from four binders, edit or delete it, or run it through the
 * letter editor for one or several records. ShowLetterModelList is the way in: it checks access,
 * may run a search, shows the form modally and puts the archive's current element back. In the
 * form, FillList turns the binder into a file extension kept in the shared letter state, and
 * SelectedModelPath relies on that extension to rebuild a file's path. OpenLettersForSelection
 * decides between one record and a series, and OpenLetterForRecord prepares the merge lists before
 * each call of the editor. Results come back through the letter state and LetterChosenForEmail.
 */
#include "output/letter_model_list_form.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "output/letter_editor_form.h"
#include "output/letter_merge.h"
#include "output/output_commands.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

namespace {

struct LetterListState {
    bool chosenForEmail = false;
    int binder = 0;  // the binder ModelExtension uses
};
LetterListState& ListState()
{
    static LetterListState state;
    return state;
}
// Resets by assignment, so the object keeps its address and the LetterChosenForEmail reference
// below stays bound to it.
StateResetRegistration resetList([] { ListState() = LetterListState(); });

// Indexed by binder number: A is 0 and keeps the plain extension, while B, C and D are 1 to 3 and
// put their digit into it.
const char* const kBinderLetters[] = {"A", "B", "C", "D"};

}  // namespace

// Bound through the function so that the state is certain to exist when this reference is
// initialised.
bool& LetterChosenForEmail = ListState().chosenForEmail;

TFormWriteDoc::TFormWriteDoc(RecArchivio* archive, bool printMode, bool singleRecord, bool emailTextMode)
    : archive_(archive), printMode_(printMode), singleRecord_(singleRecord), emailTextMode_(emailTextMode)
{
    setObjectName(QStringLiteral("FormWriteDoc"));
    setWindowTitle(QStringLiteral("Lettere/Documenti"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* binders = new QGroupBox(QStringLiteral(" Raccoglitore "), this);
    binders->setObjectName(QStringLiteral("GroupBinders"));
    auto* binderRow = new QHBoxLayout(binders);
    for (int i = 0; i < 4; ++i) {
        Binders[i] = new QRadioButton(QString::fromLatin1(kBinderLetters[i]), binders);
        Binders[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // a click beside the letter misses
        binderRow->addWidget(Binders[i]);
        // The index comes from the button: while it turns on, the old one may still read checked.
        connect(Binders[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Changing binder toggles two buttons, one off and one on; only the one turning on
            // refills the list.
            if (on && binder_ != i) {
                binder_ = i;
                FillList();
            }
        });
    }
    left->addWidget(binders);
    auto* search = new QHBoxLayout;
    EditCerca = new QLineEdit(this);
    EditCerca->setPlaceholderText(QStringLiteral("Cerca ..."));
    ButtonClear = new QToolButton(this);
    ButtonClear->setText(QStringLiteral("X"));
    search->addWidget(EditCerca, 1);
    search->addWidget(ButtonClear);
    left->addLayout(search);
    connect(EditCerca, &QLineEdit::textChanged, this, [this] { FillList(); });
    connect(ButtonClear, &QToolButton::clicked, EditCerca, &QLineEdit::clear);
    GroupModels = new QGroupBox(this);
    auto* models = new QVBoxLayout(GroupModels);
    ListModels = new QListWidget(GroupModels);
    // The "new model" entry has to stay in row 0, which the rest of the form tests for; FillList
    // sorts the names itself before adding them.
    ListModels->setSortingEnabled(false);
    models->addWidget(ListModels);
    left->addWidget(GroupModels, 1);
    connect(ListModels, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(ListModels, &QListWidget::itemDoubleClicked, this, [this] {
        if (printMode_)
            PreviewClick();
    });
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* fields = new QGridLayout;
    LabelData = new QLabel(QStringLiteral("Data"), this);
    EditData = new TypedDateEdit(this);
    EditData->setCalendarPopup(true);
    EditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    SpinProgressivo = new QSpinBox(this);
    // The full int range, because a spin box otherwise stops at 99 and would clip the number
    // coming back from the editor.
    SpinProgressivo->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    fields->addWidget(LabelData, 0, 0);
    fields->addWidget(EditData, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Progressivo"), this), 1, 0);
    fields->addWidget(SpinProgressivo, 1, 1);
    right->addLayout(fields);
    GroupPreview = new QGroupBox(QStringLiteral(" Anteprima di "), this);
    auto* previewRows = new QVBoxLayout(GroupPreview);
    PreviewOne = new QRadioButton(GroupPreview);
    PreviewAll = new QRadioButton(GroupPreview);
    previewRows->addWidget(PreviewOne);
    previewRows->addWidget(PreviewAll);
    right->addWidget(GroupPreview);
    ButtonModel = new QPushButton(QStringLiteral("Nuovo Modello"), this);
    ButtonPreview = new QPushButton(QStringLiteral("Anteprima di Stampa"), this);
    ButtonEmail = new QPushButton(QStringLiteral("Scegli testo x email"), this);
    ButtonDelete = new QPushButton(QStringLiteral("Cancella Modello"), this);
    CheckConfirm = new QCheckBox(QStringLiteral("Chiedi conferma"), this);
    CheckConfirm->setChecked(true);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
    ButtonClose = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonModel, ButtonPreview, ButtonEmail, ButtonDelete,
                                                       CheckConfirm})
        right->addWidget(w);
    right->addStretch(1);
    right->addWidget(ButtonHelp);
    right->addWidget(ButtonClose);
    layout->addLayout(right);
    connect(ButtonModel, &QPushButton::clicked, this, [this] { ModelClick(); });
    connect(ButtonPreview, &QPushButton::clicked, this, [this] { PreviewClick(); });
    connect(ButtonEmail, &QPushButton::clicked, this, [this] { EmailClick(); });
    connect(ButtonDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("anagrafica/lettere_documenti.html")); });
    // Closing this way still passes through done(), which stores the binder and the window
    // position.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);

    ButtonEmail->setVisible(emailTextMode_);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonPreview, LabelData, EditData, GroupPreview})
        w->setVisible(printMode_);
    const QString singular = GetElementNameSingular(archive_);
    PreviewOne->setText(QStringLiteral("un solo ") + singular);
    // The stored number is clamped because it indexes the four buttons and their letters.
    SetBinderIndex(std::clamp(PersonalisationInteger(kLetterBinderLine), 0, 3));
    // Comes last: it needs the binder set just above, which does not fill the list by itself, and
    // it touches widgets from both columns.
    FillList();
    resize(620, 440);
}

int TFormWriteDoc::BinderIndex() const
{
    return binder_;
}

void TFormWriteDoc::SetBinderIndex(int index)
{
    binder_ = std::clamp(index, 0, 3);
    // Keeps the toggled handler quiet, so setting the binder from code does not fill the list; the
    // caller does that.
    const QSignalBlocker block(Binders[binder_]);
    Binders[binder_]->setChecked(true);
}

// Rereads the folder for the current binder and search text, then selects the "new model" row, so
// an earlier selection is lost. It also writes ModelExtension into the shared letter state, so it
// has to run after each binder change and before a path is built.
void TFormWriteDoc::FillList()
{
    const int binder = BinderIndex();
    ListState().binder = binder;
    const bool articleLike = archive_ && archive_->DAT.TipoArchArticoliOk;
    LetterState().ModelExtension = ModelExtensionFor(articleLike, binder);
    GroupModels->setTitle(QStringLiteral(" Modelli raccoglitore ") + QString::fromLatin1(kBinderLetters[binder]) +
                          QLatin1Char(' '));
    const QString searchText = TrimUpperCase(EditCerca->text());
    ButtonClear->setVisible(!searchText.isEmpty());
    QStringList names;
    const QDir folder(GetArchiveRootFolder());
    // For binder B of a customer-like archive this is ".m1c"; files of the other binders lie in
    // the same folder and differ only by extension.
    const QString suffix = QLatin1Char('.') + LetterState().ModelExtension;
    for (const QString& file : folder.entryList(QDir::Files)) {
        if (!file.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        const QString name = CapitaliseFileBaseName(file);
        // Both sides are in upper case, so the search ignores case and matches anywhere in the
        // name.
        if (searchText.isEmpty() || UpperCaseText(name).contains(searchText))
            names << name;
    }
    names.sort();
    ListModels->clear();
    ListModels->addItem(kNewModelEntry);
    ListModels->addItems(names);
    ListModels->setCurrentRow(0);
    if (printMode_) {
        EditData->setDate(CurrentDate());
        // Without a current element, or for a single record, there is just one letter. Otherwise
        // the count starts from the current element, which is also where the series in
        // OpenLettersForSelection starts.
        if (singleRecord_ || !archive_ || !archive_->PElemtr)
            recordCount_ = 1;
        else
            recordCount_ = CountSelectedElements(archive_->PElemtr);
        PreviewAll->setText(QString::number(recordCount_) + QLatin1Char(' ') + GetElementNamePlural(archive_));
        // With one record there is nothing to choose, so the group is hidden and the single
        // preview ticked; with more, the whole series is proposed.
        GroupPreview->setVisible(recordCount_ > 1);
        (recordCount_ > 1 ? PreviewAll : PreviewOne)->setChecked(true);
    }
    UpdateButtons();
}

void TFormWriteDoc::UpdateButtons()
{
    // Row 0 is the "new model" entry and -1 means no row, as while the list is being cleared;
    // neither is a model.
    const bool model = ListModels->currentRow() > 0;
    ButtonPreview->setEnabled(model);
    ButtonEmail->setEnabled(model);
    ButtonDelete->setEnabled(model);
    ButtonModel->setText(model ? QStringLiteral("Modifica Modello") : QStringLiteral("Nuovo Modello"));
}

// Empty for the "new model" row or when no path can be built. Callers take that to mean that there
// is no file: OpenLetterForRecord then starts a new document and DeleteClick does nothing.
QString TFormWriteDoc::SelectedModelPath() const
{
    if (ListModels->currentRow() <= 0)
        return {};
    const QString path = PathInsideFolder(GetArchiveRootFolder(), ExtractBaseName(ListModels->currentItem()->text()),
                                          QLatin1Char('.') + LetterState().ModelExtension);
    // The list shows names that went through CapitaliseFileBaseName, so their spelling can differ
    // from the file's own; the path is therefore looked up rather than used as built.
    return path.isEmpty() ? QString() : FindExistingPath(path);
}

// Puts one record's data into the shared letter state, then opens the editor on the selected
// model. The lists and the number must be set first, because the merge takes its values from that
// state.
void TFormWriteDoc::OpenLetterForRecord(const ELEM* element, bool editModel, bool stepping, bool chooseForEmail)
{
    REC_254 record;
    GetElementRecord(element, record);
    const QString text = record.s;
    FillMergeListsForRecord(archive_, text, EditData->date());
    LetterMergeState& s = LetterState();
    // The archive names its e-mail field by number; 0 means it has none, and the recipient stays
    // empty.
    const QString recipient =
        archive_ && archive_->DAT.iNcEmail > 0 ? GetArchiveFieldValue(archive_, text, archive_->DAT.iNcEmail).trimmed() : QString();
    s.ProgressiveNumber = SpinProgressivo->value();
    // Mode 0 is a form opened without e-mail text, 2 merges silently for the chosen text, and 1
    // covers the other openings of an e-mail form.
    const int emailMode = !emailTextMode_ ? 0 : (chooseForEmail ? 2 : 1);
    const QString model = SelectedModelPath();
    OpenLetterEditor(model, recipient, model.isEmpty(), editModel, stepping, false, emailMode);
    // Takes the number back from the state, so whatever the editor left there is what the next
    // letter of a series starts with.
    SpinProgressivo->setValue(s.ProgressiveNumber);
}

void TFormWriteDoc::OpenLettersForSelection(bool editModel, bool chooseForEmail)
{
    if (!archive_)
        return;
    // The letters carry the day typed: a text that is no day is refused before any is written.
    if (!TypedDateStands(EditData, LabelData->text()))
        return;
    // Editing concerns the model and not the records, so one record is enough to supply the merge
    // values, however many are selected.
    if (editModel || !printMode_ || PreviewOne->isChecked() || recordCount_ <= 1) {
        OpenLetterForRecord(archive_->PElemtr, editModel, false, chooseForEmail);
        return;
    }
    // Starts at the current element and passes over unselected ones. Each letter opens with
    // stepping on, and the series ends early once LetterStopStepping is set.
    for (const ELEM* element = archive_->PElemtr; element; element = element->Psucc) {
        if (!element->ValidoSel)
            continue;
        OpenLetterForRecord(element, false, true, chooseForEmail);
        if (LetterState().LetterStopStepping)
            break;
    }
}

void TFormWriteDoc::ModelClick()
{
    OpenLettersForSelection(true, false);
    // The editor may have saved a model under a new name, so the folder is read again.
    FillList();
}

void TFormWriteDoc::PreviewClick()
{
    // The button is disabled on the "new model" row, but a double click on that row still arrives
    // here.
    if (ListModels->currentRow() > 0)
        OpenLettersForSelection(false, false);
}

void TFormWriteDoc::EmailClick()
{
    if (ListModels->currentRow() <= 0)
        return;
    // On a form in e-mail mode this opens the editor in mode 2, which returns at once, so the list
    // can close straight afterwards.
    OpenLettersForSelection(false, true);
    LetterChosenForEmail = true;
    accept();
}

void TFormWriteDoc::DeleteClick()
{
    // Fetched before the question, so a row without a file never asks for confirmation.
    const QString path = SelectedModelPath();
    if (path.isEmpty())
        return;
    const QString name = ListModels->currentItem()->text();
    if (CheckConfirm->isChecked() &&
        !AskYesNoWithDetail(QStringLiteral("Confermi cancellazione del modello: "), name))
        return;
    DeleteFileIfExists(path);
    // Reading the folder again makes the list show what is really on disk, whether or not the file
    // went away.
    FillList();
}

void TFormWriteDoc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this);
    placement_.Restore(this);
    if (IsTranslationActive())
        setWindowTitle(TranslateMessage(windowTitle()));
    EditCerca->setFocus();
}

// Both accept and reject end here, so the binder and the window position are kept however the form
// is closed.
void TFormWriteDoc::done(int result)
{
    PersonalisationInteger(kLetterBinderLine) = BinderIndex();
    placement_.Save(this);
    QDialog::done(result);
}

void ShowLetterModelList(RecArchivio* archive, bool printMode, bool askSearch, bool singleRecord, bool emailTextMode,
                         bool checkArchivesLoaded)
{
    // Cleared ahead of every early return, so a caller never sees the choice of an earlier
    // opening.
    LetterChosenForEmail = false;
    if (archive == nullptr)
        return;
    // The search and the selection below can move the current element; both exits after the search
    // restore it from here.
    ELEM* const cursor = archive->PElemtr;
    if (!CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), false, true))
        return;
    if (checkArchivesLoaded && !EnsureArchivesLoaded(archive->TipoArc7))
        return;
    if (askSearch && printMode) {
        const bool found = MasterDataServices().SearchArchiveElements(
            archive, GetElementNamePlural(archive) + QStringLiteral(" da stampare"), false, true, true, false, false,
            false);
        // A confirmed search that selected nothing also leaves, as there would be no letter to
        // print.
        if (!found || CountSelectedElements(archive->PE()) == 0) {
            ListState().binder = 0;
            archive->PElemtr = cursor;
            return;
        }
        // The form counts and steps from the current element, so if the search left none, the
        // first selected one takes its place.
        if (!archive->PElemtr)
            for (ELEM* e = archive->PE(); e; e = e->Psucc)
                if (e->ValidoSel) {
                    archive->PElemtr = e;
                    break;
                }
    }
    {
        // The inner block destroys the form before the current element it works from is put back.
        TFormWriteDoc form(archive, printMode, singleRecord, emailTextMode);
        ShowFormModal(form);
    }
    ListState().binder = 0;
    archive->PElemtr = cursor;
}

}  // namespace zel
