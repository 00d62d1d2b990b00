#pragma once

// "Word Interno": the built-in rich-text editor for letters, letter models (with their merge keys)
// and plain documents. One form for the whole run, shown modally at each opening.

#include "core/window_positions.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTextCursor;
class QTextEdit;
class QToolBar;

namespace zel {

class TLetterRuler;

// An entry of the text and background colour menus: the sixteen basic colours, then "Automatic"
// (an invalid colour: the property is removed).
struct LetterColourEntry {
    QString name;
    QColor colour;
};
const std::vector<LetterColourEntry>& LetterColourEntries();

class TEditorMainForm : public QDialog {
public:
    TEditorMainForm();

    QMenuBar* MainMenu = nullptr;
    QToolBar* ToolBar = nullptr;
    TLetterRuler* Ruler = nullptr;
    QTextEdit* Editor = nullptr;
    QLabel* StatusLine = nullptr;
    QLabel* StatusModified = nullptr;

    QAction* FileNewItem = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* FileOpenModelItem = nullptr;
    QAction* FileSaveItem = nullptr;
    QAction* FileSaveAsItem = nullptr;
    QAction* FileSaveModelItem = nullptr;
    QAction* FileSaveSelectedItem = nullptr;
    QAction* FilePrintItem = nullptr;
    QAction* EmailSeparator = nullptr;
    QAction* FileEmailItem = nullptr;
    QAction* EmailTopItem = nullptr;
    QAction* FileCloseItem = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* FindItem = nullptr;
    QAction* FindNextItem = nullptr;
    QAction* ReplaceItem = nullptr;
    QAction* ObjectPropertiesItem = nullptr;
    QAction* InsertDataItem = nullptr;
    QAction* ReplaceKeysItem = nullptr;
    QAction* ShowQuestionsItem = nullptr;
    QAction* KeysMenuItem = nullptr;
    QAction* ProtectedItem = nullptr;
    QAction* HiddenItem = nullptr;
    QMenu* TextColourMenu = nullptr;
    QMenu* BackColourMenu = nullptr;
    QMenu* KeysMenu = nullptr;
    // Every key item with its code.
    std::vector<std::pair<QAction*, int>> KeyItems;

    // The opening's state into the commands (steps 2-4 of an opening).
    void PrepareOpening(bool stepping);
    // Loads the start file, begins a new letter or asks for a file; then the field keys.
    void ShowStep(const QString& startFile);

    // The file into the editor: false (the text kept, the name taken) when it does not exist.
    bool LoadLetterFile(const QString& path);
    void FileNewClick();
    void FileOpenClick(bool asModel);
    bool FileSaveClick();
    bool FileSaveAsClick(bool modelCheck);
    void FileSaveModelClick();
    void FileSaveSelectedClick();
    void FilePrintClick();
    void SendEmailClick();
    void ExitClick();
    // Asks to save a modified letter; false when the command is to be cancelled.
    bool AskToSave();

    void RefreshKeyMenus();
    void KeyItemClick(int code);
    void InsertDataClick();
    void ReplaceKeysClick();
    void ShowQuestionsClick();
    // Looks for the text from the cursor on; the not-found box unless quiet.
    bool FindText(const QString& text, bool quiet);
    void FindClick();
    void FindNextClick();
    void ReplaceClick();
    void InsertPictureClick();
    void FontClick();
    void ParagraphClick();
    // Switches the protected or hidden property of the selection (and of the typing format).
    void ToggleTextProperty(int property);
    // Text or background colour of the selection; an invalid colour removes it.
    void SetSelectionColour(const QColor& colour, bool background);
    // Whether the key (or a paste/cut) at the cursor would change protected text.
    bool ChangesProtectedText(const QTextCursor& cursor, int key) const;

    void UpdateStatus();
    void UpdateTitle();
    // The stored open or save filter of the current mode (0 plain, 1 letter, 2 model).
    QString FileFilter(int mode, bool forOpen) const;
    int filterMode = 1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void done(int code) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool WriteLetter(const QString& path, bool selectedOnly);
    QString ProposedName() const;
    QString lastFind_;
    QString proposedName_ = QStringLiteral("Nome");
    bool savingModel_ = false;
    KeptWindowPlacement placement_;
};

// The editor of the whole run (made on first use).
TEditorMainForm& LetterEditor();
// Opens the editor; returns when it closes (at once for e-mail mode 2).
void OpenLetterEditor(const QString& file, const QString& emailRecipient, bool newDocument, bool keysMode,
                      bool stepping, bool plainDocument, int emailMode);
// The letter's plain text, for the e-mail form.
QString LetterEditorPlainText();

}  // namespace zel
