/*
 * Builds and runs the single letter editor window: menus, toolbar, text area, file handling, merge
 * keys, search and protected text. OpenLetterEditor stores the options of an opening in the shared
 * LetterState(), then calls PrepareOpening to adapt the menus and ShowStep to load, create or ask
 * for the text, and then shows the form modally unless the email mode is 2. Saving, closing and
 * merging go on reading and updating that same state, so it must be filled before the form is
 * prepared. AskToSave guards the steps by which the user would discard modified text.
 */
#include "output/letter_editor_form.h"

#include "archive/file_dialogs.h"
#include "core/file_io.h"
#include "core/help_viewer.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/shell_open.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "output/email_form.h"
#include "output/letter_merge.h"
#include "output/letter_paragraph_form.h"
#include "output/letter_ruler.h"
#include "output/output_forms.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QKeyEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace zel {

// The last entry holds an invalid QColor on purpose: SetSelectionColour tests isValid() and takes
// such a colour to mean "remove the colour", so a new entry without a colour would behave like
// "Automatic".
const std::vector<LetterColourEntry>& LetterColourEntries()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays usable.
    static const std::vector<LetterColourEntry> entries = {
        {QStringLiteral("Black"), QColor(0, 0, 0)},         {QStringLiteral("Maroon"), QColor(128, 0, 0)},
        {QStringLiteral("Green"), QColor(0, 128, 0)},       {QStringLiteral("Olive"), QColor(128, 128, 0)},
        {QStringLiteral("Navy"), QColor(0, 0, 128)},        {QStringLiteral("Purple"), QColor(128, 0, 128)},
        {QStringLiteral("Teal"), QColor(0, 128, 128)},      {QStringLiteral("Gray"), QColor(128, 128, 128)},
        {QStringLiteral("Silver"), QColor(192, 192, 192)},  {QStringLiteral("Red"), QColor(255, 0, 0)},
        {QStringLiteral("Lime"), QColor(0, 255, 0)},        {QStringLiteral("Yellow"), QColor(255, 255, 0)},
        {QStringLiteral("Blue"), QColor(0, 0, 255)},        {QStringLiteral("Fuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("Aqua"), QColor(0, 255, 255)},      {QStringLiteral("White"), QColor(255, 255, 255)},
        {QStringLiteral("Automatic"), QColor()},
    };
    return entries;
}

namespace {

FormHolder<TEditorMainForm> editorHolder;
// The form is reset before the letter state, because the form's methods read and write that state.
StateResetRegistration resetEditor([] {
    editorHolder.Reset();
    ResetLetterState();
});

// Starts with a bar because FileFilter appends it to a list that already holds at least one
// "caption|pattern" pair.
const QString kTextFilter = QStringLiteral("|Files di Testo (*.TXT)|*.TXT");

// Key submenus: caption and codes.
struct KeySubmenu {
    // The caption is read with QString::fromUtf8, so it has to be UTF-8 text.
    const char* caption;
    // Both ends belong to the submenu: 201 to 220 gives 20 entries, 281 to 299 gives 19.
    int first;
    int last;
};
constexpr KeySubmenu kKeySubmenus[] = {
    {"Anagr. campi   1-20", 201, 220}, {"Anagr. campi 21-40", 221, 240}, {"Anagr. campi 41-60", 241, 260},
    {"Anagr. campi 61-80", 261, 280}, {"Anagr. campi 81-99", 281, 299}, {"Dati Azienda", 801, 808},
    {"Domande Aggiuntive", 301, 320},
};
// Listed one by one because the codes have a gap: 406 is followed by 411.
constexpr int kMiscCodes[] = {401, 402, 403, 404, 405, 406, 411, 412, 413};

// Tells which menu entries RefreshKeyMenus captions again at an opening or a load. Codes it turns
// down keep the caption given in the constructor: 403 is refreshed, while 402 and 411 are not.
bool TakesLabelCaption(int code)
{
    return (code >= 201 && code <= 299) || (code >= 301 && code <= 320) || (code >= 403 && code <= 406);
}

}  // namespace

// Builds the whole form once; PrepareOpening later shows, hides or renames items for the opening
// at hand. Order matters: Editor must exist before the edit menu connects actions straight to it,
// and before the ruler receives it, and InsertDataItem before the toolbar reuses it.
TEditorMainForm::TEditorMainForm()
{
    setObjectName(QStringLiteral("EditorMainForm"));
    setWindowTitle(QStringLiteral("Word Interno"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    layout->setMenuBar(MainMenu);

    QMenu* file = MainMenu->addMenu(QStringLiteral("&File"));
    // The save question is put here and not inside FileNewClick, because ShowStep also calls
    // FileNewClick and wants no question. FileOpenClick, in contrast, asks by itself.
    FileNewItem = file->addAction(QStringLiteral("&Nuovo"), this, [this] {
        if (AskToSave())
            FileNewClick();
    });
    FileOpenItem = file->addAction(QStringLiteral("&Apri..."), this, [this] { FileOpenClick(false); });
    FileOpenModelItem = file->addAction(QStringLiteral("Apri come Modello"), this, [this] { FileOpenClick(true); });
    FileOpenModelItem->setShortcut(QKeySequence(Qt::Key_F4));
    FileSaveItem = file->addAction(QStringLiteral("&Salva"), this, [this] { FileSaveClick(); });
    FileSaveAsItem = file->addAction(QStringLiteral("Salva &con Nome..."), this, [this] { FileSaveAsClick(true); });
    FileSaveModelItem = file->addAction(QStringLiteral("Salva come Modello"), this, [this] { FileSaveModelClick(); });
    FileSaveSelectedItem = file->addAction(QStringLiteral("Salva Selezionato..."), this, [this] { FileSaveSelectedClick(); });
    file->addSeparator();
    FilePrintItem = file->addAction(QStringLiteral("Stampa"), this, [this] { FilePrintClick(); });
    EmailSeparator = file->addSeparator();
    FileEmailItem = file->addAction(QStringLiteral("Invia per Email"), this, [this] { SendEmailClick(); });
    FileEmailItem->setShortcut(QKeySequence(Qt::Key_F6));
    file->addSeparator();
    FileCloseItem = file->addAction(QStringLiteral("&Chiudi"), this, [this] { close(); });
    FileExitItem = file->addAction(QStringLiteral("Esci"), this, [this] { ExitClick(); });

    Editor = new QTextEdit(this);
    Editor->setAcceptRichText(true);
    // Drops are refused by the text area so that they reach the form, whose dropEvent opens the
    // dropped file as a letter instead of inserting it into the text.
    Editor->setAcceptDrops(false);
    Editor->setTextInteractionFlags(Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);

    QMenu* edit = MainMenu->addMenu(QStringLiteral("&Modifica"));
    QAction* undo = edit->addAction(QStringLiteral("&Annulla"), Editor, &QTextEdit::undo);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = edit->addAction(QStringLiteral("&Ripristina"), Editor, &QTextEdit::redo);
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    // Menu commands do not pass through eventFilter as key presses, so cut and paste make the
    // protection check themselves. For a selection the key argument plays no part; every selected
    // character is examined.
    edit->addAction(QStringLiteral("Taglia"), this, [this] {
            if (!ChangesProtectedText(Editor->textCursor(), Qt::Key_Delete))
                Editor->cut();
        })->setShortcut(QKeySequence::Cut);
    edit->addAction(QStringLiteral("&Copia"), Editor, &QTextEdit::copy)->setShortcut(QKeySequence::Copy);
    // Key 0 stands for an insertion: without a selection, the paste is refused when the characters
    // on both sides of the cursor are protected.
    edit->addAction(QStringLiteral("&Incolla"), this, [this] {
            if (!ChangesProtectedText(Editor->textCursor(), 0))
                Editor->paste();
        })->setShortcut(QKeySequence::Paste);
    edit->addAction(QStringLiteral("Incolla &Speciale..."), this, [this] {
        if (ChangesProtectedText(Editor->textCursor(), 0))
            return;
        // Plain text or formatted text: the formatted paste is the ordinary one.
        QStringList choices{QStringLiteral("Testo"), QStringLiteral("Testo formattato")};
        QString answer;
        // The answer is typed text, compared without regard to case or outer blanks: "testo
        // formattato" gives the formatted paste, while another non-empty answer gives plain text
        // and an empty one does nothing.
        if (AskTextValue(QStringLiteral("Incolla Speciale"), QStringLiteral("Testo / Testo formattato"), choices[0],
                         answer, false) &&
            answer.trimmed().compare(choices[1], Qt::CaseInsensitive) == 0)
            Editor->paste();
        else if (!answer.isEmpty())
            Editor->insertPlainText(QApplication::clipboard()->text());
    });
    edit->addAction(QStringLiteral("Seleziona tutto"), Editor, &QTextEdit::selectAll)->setShortcut(QKeySequence::SelectAll);
    edit->addAction(QStringLiteral("Seleziona tutto e copia"), this, [this] {
        Editor->selectAll();
        Editor->copy();
    })->setShortcut(QKeySequence(Qt::Key_F5));
    edit->addSeparator();
    FindItem = edit->addAction(QStringLiteral("&Trova..."), this, [this] { FindClick(); });
    FindItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNextItem = edit->addAction(QStringLiteral("Trova Successivo"), this, [this] { FindNextClick(); });
    FindNextItem->setShortcut(QKeySequence(Qt::Key_F3));
    ReplaceItem = edit->addAction(QStringLiteral("Sostituisci"), this, [this] { ReplaceClick(); });
    ReplaceItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    edit->addSeparator();
    ObjectPropertiesItem = edit->addAction(QStringLiteral("Proprietà Oggetti"));
    ObjectPropertiesItem->setEnabled(false);  // no embedded objects here

    QMenu* insert = MainMenu->addMenu(QStringLiteral("&Inserisci"));
    insert->addAction(QStringLiteral("&Oggetto..."), this, [this] { InsertPictureClick(); });
    insert->addAction(QStringLiteral("&Immagine..."), this, [this] { InsertPictureClick(); });
    QMenu* format = MainMenu->addMenu(QStringLiteral("F&ormato"));
    format->addAction(QStringLiteral("Caratteri..."), this, [this] { FontClick(); });
    format->addAction(QStringLiteral("Paragrafo..."), this, [this] { ParagraphClick(); });
    format->addSeparator();
    ProtectedItem = format->addAction(QStringLiteral("Pr&otetto"), this, [this] { ToggleTextProperty(kProtectedTextProperty); });
    HiddenItem = format->addAction(QStringLiteral("Nascosto"), this, [this] { ToggleTextProperty(kHiddenTextProperty); });
    // The check marks follow the format at the cursor through currentCharFormatChanged below.
    // ToggleTextProperty decides from that format too, not from the mark, so the two have to stay
    // in step.
    for (QAction* item : {ProtectedItem, HiddenItem})
        item->setCheckable(true);

    QMenu* data = MainMenu->addMenu(QStringLiteral("&Dati"));
    InsertDataItem = data->addAction(QStringLiteral("I&nserisci Chiavi"), this, [this] { InsertDataClick(); });
    ReplaceKeysItem = data->addAction(QStringLiteral("Sostituisci Chiavi"), this, [this] { ReplaceKeysClick(); });
    ShowQuestionsItem = data->addAction(QStringLiteral("Visual. Domande"), this, [this] { ShowQuestionsClick(); });

    KeysMenu = new QMenu(QStringLiteral("&Dati"), this);
    QMenu* misc = KeysMenu->addMenu(QStringLiteral("Dati Vari"));
    // With true as second argument MergeLetterKeys supplies the caption of a code; KeyItemClick
    // passes false to get the value to insert. The code is captured by value, since the loop
    // variable is gone when the item is clicked.
    for (int code : kMiscCodes) {
        QAction* item = misc->addAction(MergeLetterKeys(code, true, false, QString()));
        connect(item, &QAction::triggered, this, [this, code] { KeyItemClick(code); });
        KeyItems.emplace_back(item, code);
    }
    for (const KeySubmenu& sub : kKeySubmenus) {
        QMenu* menu = KeysMenu->addMenu(QString::fromUtf8(sub.caption));
        for (int code = sub.first; code <= sub.last; ++code) {
            // The number is a provisional caption. RefreshKeyMenus replaces it for the codes
            // TakesLabelCaption accepts, finding the items again through KeyItems.
            QAction* item = menu->addAction(QString::number(code));
            connect(item, &QAction::triggered, this, [this, code] { KeyItemClick(code); });
            KeyItems.emplace_back(item, code);
        }
    }
    KeysMenuItem = MainMenu->addMenu(KeysMenu);
    EmailTopItem = MainMenu->addAction(QStringLiteral("Email"), this, [this] { SendEmailClick(); });
    QMenu* help = MainMenu->addMenu(QStringLiteral("?"));
    help->addAction(QStringLiteral("&Manuale"), this, [] { OpenHelpPage(QStringLiteral("index.html")); });

    ToolBar = new QToolBar(this);
    // Adds a checkable button whose state is turned into formatting by the given function. The
    // format starts empty and receives one property, so merging it changes that property and
    // leaves font, size and colour of the text alone. The function is captured by value because
    // this helper's locals end with the constructor.
    auto toggle = [this](const QString& caption, auto apply) {
        QAction* action = ToolBar->addAction(caption);
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, [this, apply](bool on) {
            QTextCharFormat f;
            apply(f, on);
            Editor->mergeCurrentCharFormat(f);
        });
    };
    toggle(QStringLiteral("G"), [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    toggle(QStringLiteral("C"), [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    toggle(QStringLiteral("S"), [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    toggle(QStringLiteral("x²"), [](QTextCharFormat& f, bool on) {
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    });
    toggle(QStringLiteral("x₂"), [](QTextCharFormat& f, bool on) {
        f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    });
    ToolBar->addSeparator();
    const std::pair<const char*, Qt::Alignment> alignments[] = {
        {"Sx", Qt::AlignLeft}, {"Centro", Qt::AlignHCenter}, {"Dx", Qt::AlignRight}, {"Giust.", Qt::AlignJustify}};
    for (const auto& [caption, alignment] : alignments) {
        // Copied into an ordinary variable because C++ before C++20 does not let a lambda capture
        // a structured binding.
        const Qt::Alignment a = alignment;
        ToolBar->addAction(QString::fromUtf8(caption), this, [this, a] { Editor->setAlignment(a); });
    }
    TextColourMenu = new QMenu(this);
    BackColourMenu = new QMenu(this);
    for (const LetterColourEntry& entry : LetterColourEntries()) {
        // The colour is copied into the lambdas; for "Automatic" it is the invalid colour that
        // makes SetSelectionColour clear instead of set.
        const QColor colour = entry.colour;
        TextColourMenu->addAction(entry.name, this, [this, colour] { SetSelectionColour(colour, false); });
        BackColourMenu->addAction(entry.name, this, [this, colour] { SetSelectionColour(colour, true); });
    }
    for (auto [caption, menu] : {std::pair{"Colore", TextColourMenu}, std::pair{"Sfondo", BackColourMenu}}) {
        auto* button = new QToolButton(ToolBar);
        button->setText(QString::fromUtf8(caption));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        ToolBar->addWidget(button);
    }
    ToolBar->addSeparator();
    // The same QAction as in the data menu, so the caption set by InsertDataClick and the
    // visibility set by PrepareOpening reach the button without further code.
    ToolBar->addAction(InsertDataItem);
    layout->addWidget(ToolBar);
    Ruler = new TLetterRuler(Editor, this);
    layout->addWidget(Ruler);
    layout->addWidget(Editor, 1);
    auto* status = new QStatusBar(this);
    StatusLine = new QLabel(status);
    StatusModified = new QLabel(status);
    status->addWidget(StatusLine);
    status->addWidget(StatusModified);
    layout->addWidget(status);
    connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] { UpdateStatus(); });
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& f) {
        ProtectedItem->setChecked(f.boolProperty(kProtectedTextProperty));
        HiddenItem->setChecked(f.boolProperty(kHiddenTextProperty));
    });
    // Lets eventFilter see key presses before the text area acts on them, which is what makes
    // protected text resist typing.
    Editor->installEventFilter(this);
    // Bound to the document the editor holds now. Loading fills this same document; giving the
    // editor another one would cut this connection and leave the "Modificato" mark stale.
    connect(Editor->document(), &QTextDocument::modificationChanged, this, [this] { UpdateStatus(); });
    resize(900, 680);
}

// Returns "caption|pattern" pairs joined by bars. Mode 0 offers documents alone, 1 letters then
// models, 2 models then letters. With a model extension of "abc", mode 1 gives "Lettere
// (*.rtf)|*.rtf|Modelli Lettere (*.abc)|*.abc". Text files are added for opening but not for
// saving.
QString TEditorMainForm::FileFilter(int mode, bool forOpen) const
{
    const QString ext = LetterState().ModelExtension;
    QString filter;
    if (mode == 0)
        filter = QStringLiteral("Documenti (*.rtf)|*.rtf");
    else if (mode == 1)
        filter = QStringLiteral("Lettere (*.rtf)|*.rtf|Modelli Lettere (*.") + ext + QStringLiteral(")|*.") + ext;
    else
        filter = QStringLiteral("Modelli Lettere (*.") + ext + QStringLiteral(")|*.") + ext +
                 QStringLiteral("|Lettere (*.rtf)|*.rtf");
    return forOpen ? filter + kTextFilter : filter;
}

// Adapts the reused form to a new opening. It reads LetterKeysMode, LetterPlainDocument and
// LetterEmailMode, so OpenLetterEditor must have set them before, and it runs before ShowStep
// loads any text.
void TEditorMainForm::PrepareOpening(bool stepping)
{
    LetterMergeState& s = LetterState();
    // Questions are emptied before RefreshKeyMenus runs below, since that method falls back to a
    // numbered caption for an empty question; otherwise the previous letter's questions would show
    // in the menu.
    for (QString& question : s.LetterQuestions)
        question.clear();
    for (QString& answer : s.LetterAnswers)
        answer.clear();
    KeysMenu->setTitle(s.LetterKeysMode ? QStringLiteral("&Chiavi") : QStringLiteral("&Dati"));
    InsertDataItem->setText(s.LetterKeysMode ? QStringLiteral("I&nserisci Dati") : QStringLiteral("I&nserisci Chiavi"));
    // A plain document has no merge keys, so the model and key commands are hidden and their
    // captions need no refresh.
    const bool keys = !s.LetterPlainDocument;
    if (keys)
        RefreshKeyMenus();
    for (QAction* item : {FileOpenModelItem, FileSaveModelItem, InsertDataItem, ReplaceKeysItem, ShowQuestionsItem,
                          KeysMenuItem})
        item->setVisible(keys);
    // When stepping, closing means going on to the next letter, so the close item is renamed and
    // the exit item, which raises LetterStopStepping, becomes visible.
    FileCloseItem->setText(stepping ? QStringLiteral("S&uccessivo") : QStringLiteral("&Chiudi"));
    FileExitItem->setVisible(stepping);
    for (QAction* item : {EmailSeparator, FileEmailItem, EmailTopItem})
        item->setVisible(s.LetterEmailMode == 0);
}

// Chooses the text for this opening: a given file wins, then a new empty letter, and otherwise the
// open dialog. Filter mode and default extension are set first because the open and save dialogs
// use them.
void TEditorMainForm::ShowStep(const QString& startFile)
{
    LetterMergeState& s = LetterState();
    filterMode = s.LetterPlainDocument ? 0 : 1;
    s.DefaultLetterExtension = QStringLiteral("rtf");
    UpdateStatus();
    if (!startFile.isEmpty()) {
        LoadLetterFile(startFile);
        // With its keys replaced the text is no longer the file that was read. Taking the unnamed
        // name makes FileSaveClick go through the save dialog instead of writing the merged text
        // over the file with the keys.
        if (!s.LetterKeepKeys) {
            ReplaceLetterKeys(Editor->document());
            s.LetterFileName = kUnnamedLetter;
        }
    } else if (s.LetterNewDocument) {
        FileNewClick();
    } else {
        FileOpenClick(false);
    }
    RebuildMergeFieldNameKeys();
    UpdateTitle();
}

// Takes over the path as the current letter and reads the file into the existing document. If the
// path does not exist the result is false and the text stays as it was, but the name has already
// changed. The text is replaced without a question, so callers that may hold unsaved work call
// AskToSave first.
bool TEditorMainForm::LoadLetterFile(const QString& path)
{
    LetterMergeState& s = LetterState();
    s.LetterFileName = path;
    bool loaded = false;
    if (FileExists(path)) {
        loaded = LoadRichTextFile(path, Editor->document());
        // Filling the document is not an edit by the user; without this reset the next close could
        // ask to save a letter nobody touched.
        Editor->document()->setModified(false);
        Editor->setReadOnly(false);
    }
    // Answers belong to the letter that was open before and must not be merged into this one.
    for (QString& answer : s.LetterAnswers)
        answer.clear();
    if (!s.LetterPlainDocument)
        RefreshKeyMenus();
    UpdateTitle();
    return loaded;
}

// Empties the editor without asking, so a caller with possible unsaved text has to call AskToSave
// beforehand. The unnamed name sends the first save through the dialog, which then proposes no
// file name.
void TEditorMainForm::FileNewClick()
{
    Editor->clear();
    Editor->setReadOnly(false);
    // Text typed into the new letter starts with the form's own font instead of the last one used
    // in the previous letter.
    Editor->setCurrentFont(font());
    LetterState().LetterFileName = kUnnamedLetter;
    Editor->document()->setModified(false);
    proposedName_.clear();
    UpdateTitle();
}

QString TEditorMainForm::ProposedName() const
{
    return proposedName_;
}

void TEditorMainForm::FileOpenClick(bool asModel)
{
    // Asked before the filter mode and extension change: a "yes" saves the current letter, and
    // that save must still use the current letter's settings.
    if (!AskToSave())
        return;
    LetterMergeState& s = LetterState();
    // A plain document keeps mode 0 and "rtf". Otherwise the choice made here also governs the
    // filters and the default extension of later saves.
    if (!s.LetterPlainDocument) {
        filterMode = asModel ? 2 : 1;
        s.DefaultLetterExtension = asModel ? s.ModelExtension : QStringLiteral("rtf");
    }
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = asModel ? QStringLiteral("Apri come Modello") : QStringLiteral("Apri");
    request.folder = GetArchiveRootFolder();
    request.fileName = proposedName_;
    request.filter = FileFilter(filterMode, true);
    // A name typed for a file that does not exist is let through; LoadLetterFile then adopts the
    // name and leaves the text alone.
    request.fileMustExist = false;
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return;
    proposedName_ = ExtractFileNamePart(*chosen);
    LoadLetterFile(*chosen);
}

// Writes the whole document or just the selection and reports a failure to the user itself, so
// callers simply stop on false. The file name and the modified flag are left to the callers, since
// saving a selection must change neither.
bool TEditorMainForm::WriteLetter(const QString& path, bool selectedOnly)
{
    bool written = false;
    if (selectedOnly) {
        // SaveRichTextFile takes a document, so the selection is carried as HTML into a temporary
        // one.
        QTextDocument part;
        part.setHtml(Editor->textCursor().selection().toHtml());
        written = SaveRichTextFile(path, &part);
    } else {
        written = SaveRichTextFile(path, Editor->document());
    }
    if (!written)
        ShowErrorWithDetail(QStringLiteral("Errore in scrittura del file"), path);
    return written;
}

// Returns true when the letter has been written, and false for a refusal, a cancelled dialog or a
// write error. AskToSave passes this on, so a save that did not happen also stops the close or the
// load that asked for it.
bool TEditorMainForm::FileSaveClick()
{
    LetterMergeState& s = LetterState();
    // An unnamed letter has no path to write to, and a new model goes through the dialog at every
    // save, with the model filter and extension set first.
    if (s.LetterFileName == kUnnamedLetter || s.LetterNewModel) {
        if (s.LetterNewModel) {
            filterMode = 2;
            s.DefaultLetterExtension = s.ModelExtension;
        }
        return FileSaveAsClick(true);
    }
    QString path = s.LetterFileName;
    // The extension is completed before the model test below, so the test looks at the path that
    // will be written.
    if (GetExtension(path).isEmpty())
        path = AddExtensionIfMissing(path, s.DefaultLetterExtension);
    if (IsModelExtension(GetExtension(path)) && !AskYesNo(QStringLiteral("Confermi scrittura Modello")))
        return false;
    if (!WriteLetter(path, false))
        return false;
    s.LetterFileName = path;
    Editor->document()->setModified(false);
    UpdateTitle();
    return true;
}

// Asks for a name, writes the letter and, on success alone, makes that path the current letter.
// Each early return leaves name, proposal and modified flag untouched. modelCheck asks for the
// extra confirmation when the chosen name turns out to be a model.
bool TEditorMainForm::FileSaveAsClick(bool modelCheck)
{
    LetterMergeState& s = LetterState();
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = QStringLiteral("Salva con Nome");
    request.folder = GetArchiveRootFolder();
    request.fileName = proposedName_;
    request.filter = FileFilter(filterMode, false);
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return false;
    // A new model gets the default extension even in place of a typed one, while other names are
    // merely completed.
    QString path = s.LetterNewModel ? ChangeExtension(*chosen, s.DefaultLetterExtension)
                                    : AddExtensionIfMissing(*chosen, s.DefaultLetterExtension);
    // Has to follow the extension step: if "prova" becomes "prova.rtf", it is "prova.rtf" that
    // might already exist.
    if (!ConfirmOverwriteFile(path))
        return false;
    if (modelCheck && !savingModel_ && !s.LetterNewModel && IsModelExtension(GetExtension(path)) &&
        !AskYesNo(QStringLiteral("Confermi scrittura Modello")))
        return false;
    if (!WriteLetter(path, false))
        return false;
    s.LetterFileName = path;
    proposedName_ = ExtractFileNamePart(path);
    Editor->document()->setModified(false);
    UpdateTitle();
    return true;
}

// The user has explicitly asked for a model, so the confirmation is switched off through both the
// argument and savingModel_. The flag is lowered again whatever the save returned, while filter
// mode and extension stay on models for the following dialogs.
void TEditorMainForm::FileSaveModelClick()
{
    filterMode = 2;
    LetterState().DefaultLetterExtension = LetterState().ModelExtension;
    savingModel_ = true;
    FileSaveAsClick(false);
    savingModel_ = false;
}

// Writes an extract beside the letter: LetterFileName, the proposed name and the modified flag do
// not change, so the letter itself still counts as unsaved if it was.
void TEditorMainForm::FileSaveSelectedClick()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = QStringLiteral("Salva Selezionato");
    request.folder = GetArchiveRootFolder();
    request.fileName = proposedName_;
    request.filter = FileFilter(filterMode, false);
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return;
    const QString path = AddExtensionIfMissing(*chosen, LetterState().DefaultLetterExtension);
    if (ConfirmOverwriteFile(path))
        WriteLetter(path, true);
}

void TEditorMainForm::FilePrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ExtractFileNamePart(LetterState().LetterFileName));
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    Editor->document()->print(&printer);
    // Raised after an accepted print dialog; OpenLetterEditor reads it once the form has closed to
    // decide whether the progressive number moves on.
    LetterState().LetterPrinted = true;
}

// The mail body is the plain text of the letter, so fonts, colours and pictures are not passed on.
void TEditorMainForm::SendEmailClick()
{
    ComposeEmailWithBody(LetterState().LetterEmailRecipient, Editor->toPlainText());
}

// close() leads to reject(), which may ask to save. The stop flag is raised beforehand so that it
// is already set when the modal loop ends.
void TEditorMainForm::ExitClick()
{
    LetterState().LetterStopStepping = true;
    // Kept open at the question: the letters go on.
    if (!close())
        LetterState().LetterStopStepping = false;
}

// True means the caller may discard or replace the text: nothing was modified, the user declined
// to save, or the save succeeded. A cancelled question and a "yes" followed by a cancelled save
// dialog both give false, and the text must then stay.
bool TEditorMainForm::AskToSave()
{
    if (!Editor->document()->isModified())
        return true;
    const LetterMergeState& s = LetterState();
    // The file is named when there is one, as in "Salvare le modifiche di lettera.rtf?"; a new
    // letter or model gets the general question.
    const QString text = s.LetterFileName == kUnnamedLetter || s.LetterNewModel
                             ? TranslateMessage(QStringLiteral("Salvare le modifiche"))
                             : TranslateMessage(QStringLiteral("Salvare le modifiche di")) +
                                   QStringLiteral(" %1?").arg(ExtractFileNamePart(s.LetterFileName));
    const int answer = AskQuestionDialog(QString(), text, false, true);
    if (answer == kAnswerYes)
        return FileSaveClick();
    return answer == kAnswerNo;
}

// Captions the key items again from the current data and questions. It must run after either of
// them changes, as loading a letter and inserting a question key do.
void TEditorMainForm::RefreshKeyMenus()
{
    for (auto& [item, code] : KeyItems) {
        if (!TakesLabelCaption(code))
            continue;
        QString label = MergeLetterKeys(code, true, false, QString());
        // Question codes start at 301 while the array is read from index 1: code 305 uses
        // LetterQuestions[5], and if that is empty the item reads "Domanda 5".
        if (code >= 301 && code <= 320 && label.startsWith(QStringLiteral("Domanda ")) &&
            LetterState().LetterQuestions[code - 300].isEmpty())
            label = QStringLiteral("Domanda ") + QString::number(code - 300);
        // Qt menus read a single ampersand as a shortcut mark, so it is doubled: "Rossi_&_C" is
        // set as "Rossi && C" and shown as "Rossi & C".
        item->setText(label.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // A code without a label is hidden rather than left as a blank line, and returns once a
        // later refresh finds a label.
        item->setVisible(!label.isEmpty());
    }
}

// Inserts at the cursor either the key, to be replaced later, or the value it stands for now,
// depending on LetterKeysMode. An empty key inserts nothing.
void TEditorMainForm::KeyItemClick(int code)
{
    if (LetterState().LetterKeysMode) {
        const QString key = BuildLetterKey(code);
        if (key.isEmpty())
            return;
        Editor->insertPlainText(key);
        if (code >= 301 && code <= 320) {
            // The new key may bring a question with it, so the text is scanned first and the menu
            // captions are then taken from the result.
            ScanLetterQuestions(Editor->document());
            RefreshKeyMenus();
        }
    } else {
        Editor->insertPlainText(MergeLetterKeys(code, false, false, QString()));
    }
}

// Switches between inserting keys and inserting values. The menu title names the mode in force and
// the item names the one a click leads to: in keys mode they read "Chiavi" and "Inserisci Dati".
// PrepareOpening sets the same pair of texts and has to agree.
void TEditorMainForm::InsertDataClick()
{
    LetterMergeState& s = LetterState();
    s.LetterKeysMode = !s.LetterKeysMode;
    KeysMenu->setTitle(s.LetterKeysMode ? QStringLiteral("&Chiavi") : QStringLiteral("&Dati"));
    InsertDataItem->setText(s.LetterKeysMode ? QStringLiteral("I&nserisci Dati") : QStringLiteral("I&nserisci Chiavi"));
}

// Replaces the keys on request in the open text. Unlike ShowStep, this leaves LetterFileName as it
// is.
void TEditorMainForm::ReplaceKeysClick()
{
    ReplaceLetterKeys(Editor->document());
    UpdateTitle();
}

// The scan comes first so that the questions asked are those of the present text, including edits
// made since loading.
void TEditorMainForm::ShowQuestionsClick()
{
    ScanLetterQuestions(Editor->document());
    AskLetterQuestions();
}

// Searches forward from the cursor and selects the match; it does not wrap round to the beginning.
// The text is remembered even when empty or not found, and becomes the next proposal. An empty
// text gives false without a message, whatever quiet says.
bool TEditorMainForm::FindText(const QString& text, bool quiet)
{
    lastFind_ = text;
    if (text.isEmpty())
        return false;
    if (Editor->find(text))
        return true;
    if (!quiet)
        ShowPlainBox(QStringLiteral("Text \"%1\" not found.").arg(text), DomandPicture::Warning);
    return false;
}

void TEditorMainForm::FindClick()
{
    QString text;
    // Selected text is proposed before the last search text.
    const QString start = Editor->textCursor().hasSelection() ? Editor->textCursor().selectedText() : lastFind_;
    if (AskTextValue(QStringLiteral("Trova"), QStringLiteral("Trova:"), start, text, false))
        FindText(text, false);
}

void TEditorMainForm::FindNextClick()
{
    // Quiet, so reaching the end gives a beep and no message box; the same happens when nothing
    // has been searched for yet.
    if (!FindText(lastFind_, true))
        QApplication::beep();
}

// Replaces all matches in the document without asking for each one. Cancelling either of the two
// questions leaves the text unchanged.
void TEditorMainForm::ReplaceClick()
{
    QString text;
    QString replacement;
    const QString start = Editor->textCursor().hasSelection() ? Editor->textCursor().selectedText() : lastFind_;
    if (!AskTextValue(QStringLiteral("Sostituisci"), QStringLiteral("Trova:"), start, text, false) ||
        !AskTextValue(QStringLiteral("Sostituisci"), QStringLiteral("Sostituisci con:"), QString(), replacement, false))
        return;
    // Typing "[...]" as the replacement deletes the matches.
    if (replacement == QStringLiteral("[...]"))
        replacement.clear();
    // The search only runs forward, so it has to start at the top to cover the whole letter.
    Editor->moveCursor(QTextCursor::Start);
    if (!FindText(text, false))
        return;
    // FindText has already selected the first match, hence the test at the end. Inserting replaces
    // the selection and leaves the cursor behind the new text, so the search never re-enters a
    // replacement: changing "a" to "aa" in "a a" gives "aa aa" and stops.
    do
        Editor->textCursor().insertText(replacement);
    while (Editor->find(text));
}

void TEditorMainForm::InsertPictureClick()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Immagine");
    request.folder = GetArchiveRootFolder();
    request.filter = QStringLiteral("Immagini|*.png;*.jpg;*.jpeg;*.bmp;*.gif");
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen)
        return;
    const QImage image(*chosen);
    // A null image means Qt could not decode the file, whatever its extension; nothing is inserted
    // then.
    if (image.isNull()) {
        ShowErrorWithDetail(QStringLiteral("Immagine non leggibile"), *chosen);
        return;
    }
    Editor->textCursor().insertImage(image);
}

void TEditorMainForm::FontClick()
{
    QFontDialog dialog(Editor->currentFont(), this);
    if (ShowFormModal(dialog) == QDialog::Accepted)
        Editor->setCurrentFont(dialog.selectedFont());
}

void TEditorMainForm::ParagraphClick()
{
    if (ShowParagraphForm(Editor))
        Editor->document()->setModified(true);
}

// Flips one of the custom text properties, protected or hidden. The new state is the opposite of
// the one at the cursor and is given to the whole selection, so a mixed selection ends up uniform.
// A property that was never set reads as false.
void TEditorMainForm::ToggleTextProperty(int property)
{
    const bool on = !Editor->currentCharFormat().boolProperty(property);
    QTextCharFormat f;
    f.setProperty(property, on);
    QTextCursor cursor = Editor->textCursor();
    // Marking text protected is allowed; the guard below only stops changes to its characters.
    cursor.mergeCharFormat(f);
    // Without a selection this affects the text typed next at the cursor.
    Editor->mergeCurrentCharFormat(f);
    Editor->document()->setModified(true);
}

// Applies a text or background colour to the selection and to text typed next; an invalid colour
// removes the colour instead.
void TEditorMainForm::SetSelectionColour(const QColor& colour, bool background)
{
    QTextCharFormat f;
    if (background)
        f.setBackground(colour.isValid() ? QBrush(colour) : QBrush(Qt::NoBrush));
    else
        f.setForeground(colour.isValid() ? QBrush(colour) : QBrush(Qt::NoBrush));
    QTextCursor cursor = Editor->textCursor();
    if (!colour.isValid()) {
        // "Automatic": the colour property removed, not set to a colour.
        const int property = background ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
        // Merging a format can add or change properties but not remove one, so the colour is
        // cleared from a full copy of each format. Going one character at a time keeps the
        // differences inside the selection: a bold word next to an italic one stays that way,
        // where one format set over the whole range would level them.
        auto clear = [property](QTextCursor& c) {
            if (!c.hasSelection()) return;
            const int end = c.selectionEnd();
            for (int pos = c.selectionStart(); pos < end; ++pos) {
                QTextCursor one(c.document());
                one.setPosition(pos);
                one.setPosition(pos + 1, QTextCursor::KeepAnchor);
                QTextCharFormat format = one.charFormat();
                format.clearProperty(property);
                one.setCharFormat(format);
            }
        };
        clear(cursor);
        QTextCharFormat current = Editor->currentCharFormat();
        current.clearProperty(property);
        Editor->setCurrentCharFormat(current);
    } else {
        cursor.mergeCharFormat(f);
        Editor->mergeCurrentCharFormat(f);
    }
    Editor->document()->setModified(true);
}

// Says whether an edit at this cursor would touch protected characters. A selection counts if any
// character in it is protected. Otherwise Backspace looks at the character before the cursor,
// Delete at the one after, and anything else is an insertion, refused only between two protected
// characters; typing at the edge of a protected stretch stays possible.
bool TEditorMainForm::ChangesProtectedText(const QTextCursor& cursor, int key) const
{
    const QTextDocument* document = Editor->document();
    auto isProtected = [document](int pos) {
        // A Qt document ends with a paragraph mark that counts as a character: "abc" has a count
        // of 4 and usable positions 0 to 2. The lower bound covers Backspace at the very start,
        // which asks for position -1.
        if (pos < 0 || pos >= document->characterCount() - 1)
            return false;
        // QTextCursor requires a non-const document; this cursor only reads a format. It is put
        // one past the character because charFormat() describes the character before the cursor's
        // position.
        QTextCursor one(const_cast<QTextDocument*>(document));
        one.setPosition(pos);
        one.setPosition(pos + 1, QTextCursor::KeepAnchor);
        return one.charFormat().boolProperty(kProtectedTextProperty);
    };
    if (cursor.hasSelection()) {
        for (int pos = cursor.selectionStart(); pos < cursor.selectionEnd(); ++pos)
            if (isProtected(pos))
                return true;
        return false;
    }
    const int pos = cursor.position();
    if (key == Qt::Key_Backspace)
        return isProtected(pos - 1);
    if (key == Qt::Key_Delete)
        return isProtected(pos);
    return isProtected(pos - 1) && isProtected(pos);
}

// Swallows key presses that would alter protected text by returning true; other events go on to
// the base class.
bool TEditorMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return, Enter, Backspace and Delete are named because their text is not printable and
        // the last test would miss them. Arrow keys and Ctrl+C match none of the conditions, so
        // moving and copying work inside protected text.
        const bool edits = key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste)
                           || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
                           || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                           || (!key->text().isEmpty() && key->text().at(0).isPrint()
                               && !(key->modifiers() & Qt::ControlModifier));
        // Protected text changes only through loading and clearing, never by typing.
        if (edits && ChangesProtectedText(Editor->textCursor(), key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TEditorMainForm::UpdateStatus()
{
    const QTextCursor cursor = Editor->textCursor();
    // Qt counts from 0 and the display from 1, padded to three places: the start of the text shows
    // "Line:   1  Col:   1". The line is the paragraph number, so lines wrapped on screen are not
    // counted.
    StatusLine->setText(QStringLiteral("Line: %1  Col: %2")
                            .arg(cursor.blockNumber() + 1, 3)
                            .arg(cursor.positionInBlock() + 1, 3));
    StatusModified->setText(Editor->document()->isModified() ? QStringLiteral("Modificato") : QString());
}

void TEditorMainForm::UpdateTitle()
{
    // Both values go into one arg() call, so a file name that happens to contain "%2" is not
    // filled in a second time.
    setWindowTitle(QStringLiteral("%1 - %2").arg(ExtractFileNamePart(LetterState().LetterFileName),
                                                 QStringLiteral("Word Interno")));
}

// Counterpart of done(): the place saved at the last close is put back at each showing.
void TEditorMainForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placement_.Restore(this);
    if (IsTranslationActive())
        setWindowTitle(TranslateMessage(windowTitle()));
}

// The close button, Esc and "Chiudi" come here (QDialog turns a close into reject()): the question
// is asked once, and a cancelled answer keeps the window open.
void TEditorMainForm::reject()
{
    if (!AskToSave())
        return;
    QDialog::reject();
}

// Every way out ends here: the place is kept however the window closed.
void TEditorMainForm::done(int code)
{
    placement_.Save(this);
    QDialog::done(code);
}

void TEditorMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the drag has been accepted here.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Opens the first dropped file and ignores further ones. Loading replaces the text, so the save
// question comes first and a cancelled answer leaves the drop unaccepted.
void TEditorMainForm::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !AskToSave())
        return;
    LoadLetterFile(urls.first().toLocalFile());
    event->acceptProposedAction();
}

// The functions below all reach the form through here, so they work on the same editor and the
// text of the last opening remains available.
TEditorMainForm& LetterEditor()
{
    return editorHolder.Get();
}

void CreateLetterEditor()
{
    LetterEditor();
}

// Runs one opening from start to end. keysMode feeds three settings: LetterKeysMode, which the
// user can switch later, LetterKeepKeys, which stops ShowStep from replacing the keys, and,
// together with newDocument, LetterNewModel. The per-opening flags are reset here because the
// state outlives the form's closing.
void OpenLetterEditor(const QString& file, const QString& emailRecipient, bool newDocument, bool keysMode,
                      bool stepping, bool plainDocument, int emailMode)
{
    LetterMergeState& s = LetterState();
    s.LetterEmailRecipient = emailRecipient;
    s.LetterNewDocument = newDocument;
    s.LetterKeysMode = keysMode;
    s.LetterPlainDocument = plainDocument;
    s.LetterEmailMode = emailMode;
    s.LetterKeepKeys = keysMode;
    s.LetterNewModel = keysMode && newDocument;
    s.LetterPrinted = false;
    s.LetterStopStepping = false;
    s.ProgressiveNumberUsed = false;
    s.DefaultLetterExtension = QStringLiteral("rtf");
    TEditorMainForm& editor = LetterEditor();
    editor.PrepareOpening(stepping);
    editor.ShowStep(file);
    // With mode 2 the text is loaded, and merged if keys are not kept, without showing the window;
    // LetterEditorPlainText can fetch it afterwards.
    if (emailMode != 2)
        ShowFormModal(editor);
    // The number moves on by one when the letter used it and was printed, however many copies or
    // print runs there were; a letter closed without printing leaves it for the next one.
    if (s.LetterPrinted && s.ProgressiveNumberUsed)
        ++s.ProgressiveNumber;
}

QString LetterEditorPlainText()
{
    return LetterEditor().Editor->toPlainText();
}

// With no file given and no new document requested, ShowStep goes straight to the open dialog, and
// the chosen file is treated as a plain document without merge keys.
void OpenLetterEditorOnFile(const QString& emailRecipient)
{
    OpenLetterEditor(QString(), emailRecipient, false, false, false, true, 0);
}

}  // namespace zel
