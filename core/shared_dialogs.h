#pragma once

// Small dialogs shared by every form: the one-value input "Leggi" with the phrase search over a
// grid, the text-file window "Aggiornamenti", the long-description editor that doubles as the
// program's scratch text buffer, the grid copy to the clipboard and the version window.

#include "core/window_positions.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class GradientWidget;

// The eight lines of the user's company data that every document print shows; filled by the
// company settings of the shell.
inline constexpr int kCompanyHeaderLineCount = 8;
extern std::array<QString, kCompanyHeaderLineCount>& CompanyHeaderLines;

// "Mantieni il ritorno daccapo" of the last long-description edit, for the document editor.
extern bool& LongDescriptionKeepLineBreaks;

// The value of a field that is not to be shown.
inline const QString kHiddenFieldValue = QStringLiteral("[...]");

// --- Leggi ----------------------------------------------------------------------------------------

class TFormLeggiStr : public QDialog {
    Q_OBJECT
public:
    explicit TFormLeggiStr(QWidget* parent = nullptr);

    void LabeledEdit1Change();
    void BitBtn1Click();
    void BitBtn2Click();

    QLabel* LabeledEdit1Label;
    QLineEdit* LabeledEdit1;
    QCheckBox* CheckBox1;
    QLabel* Label2;
    QSpinBox* SpinEdit2;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    bool OkPressed = false;

protected:
    void showEvent(QShowEvent* event) override;
};

// The text box of "Leggi"; result is the typed text ("[...]" for a hidden or empty field) after OK,
// the default after Annulla. True when OK was pressed.
bool AskTextValue(const QString& caption, const QString& prompt, const QString& defaultText, QString& result,
                  bool withHideOption);
// The number box of "Leggi"; the default unless OK was pressed.
int AskIntegerValue(const QString& caption, const QString& prompt, int defaultNumber);

// Looks for a phrase (asked when ask is set or none is remembered) in the grid's cells, from the
// start row or after the current cell; true when found, and the match becomes the current cell.
bool FindPhraseInGrid(bool ask, QTableWidget* grid, int startRow, int lastRow);
bool FindPhraseInJvGrid(bool ask, QTableWidget* grid, int startRow, int lastRow);
// Remembers the grid's current cell (or none); repaints the grid when it changed and repaint is
// asked. True when it repainted.
bool InvalidateGridOnCellChange(QTableWidget* grid, bool useCurrentCell, bool repaint);
bool InvalidateJvGridOnCellChange(QTableWidget* grid, bool useCurrentCell, bool repaint);
// The remembered search phrase (upper-cased); a lookup may preset it for the grid it opens.
QString RememberedSearchPhrase();
void SetRememberedSearchPhrase(const QString& phrase);

// --- Aggiornamenti --------------------------------------------------------------------------------

class TFormAgg : public QDialog {
    Q_OBJECT
public:
    explicit TFormAgg(QWidget* parent = nullptr);

    void BitBtn1Click();  // "Chiudi"
    void BitBtn2Click();  // "OK"
    void BitBtn4Click();  // "Stampa"

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn4;
    GradientWidget* Panel1;
    bool OkPressed = false;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    KeptWindowPlacement placement_;
};

// The text file in "Aggiornamenti"; true when OK was pressed (an editable file is then rewritten).
bool ShowTextFileWindow(const QString& caption, const QString& path, bool editable, bool noWrap, bool keepFont,
                        bool withPrint);
// A batch operation's log of the archive folder, read-only.
void ShowRecordHistory(const QString& title, const QString& logFileName);

// --- Inserisci descrizione lunga ------------------------------------------------------------------

class TFormFtDesc : public QDialog {
    Q_OBJECT
public:
    explicit TFormFtDesc(QWidget* parent = nullptr);

    void Memo1Change();
    void CheckBox2Click();
    void BitBtn1Click();  // "OK"
    void BitBtn2Click();  // "Annulla"
    void BitBtn3Click();  // "Leggi"
    void BitBtn4Click();  // "Salva"
    void Button_AllineaClick();
    // The file dialogs' answers: the memo from a file, the memo to a file.
    void LoadMemoFromFile(const QString& path);
    void SaveMemoToFile(const QString& path);

    QPlainTextEdit* Memo1;
    QLabel* Label1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox1;
    QLabel* Label2;
    QSpinBox* SpinEdit1;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* Button_Allinea;
    bool OkPressed = false;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    KeptWindowPlacement placement_;
};

// The one long-description window of the run (created on first use).
TFormFtDesc* LongDescriptionForm();
// The memo's lines (a final line break adds no line).
QStringList LongDescriptionLines();

bool EditLongDescription(const QString& text, int& maxLineLength);
void JoinLongDescriptionLines();
void UpdateLongDescriptionCounters();

// The scratch buffer (the memo of the long-description window) and the note files
// TempFolder + "Note" + slot + "StGraf.tmp".
void ClearScratchNoteLines();
void AddScratchNoteLine(const QString& text);
void SaveScratchNoteFile(const QString& slot);
void LoadScratchNoteFile(const QString& slot);
// Slot "1": n empty lines, then the non-blank company header lines; at least one line.
void BuildCompanyHeaderNote(int n);

// Copies the ticked columns of rows firstRow.. as tab-separated text; number modes 1 and 2 clean
// the numbers of numeric columns (2 also turns "," into ".").
void CopyGridToClipboardAsText(QTableWidget* grid, const QListWidget* columnCheckList, int numberMode, int firstRow);

// --- Versione -------------------------------------------------------------------------------------

// The installation's further web and mail addresses of the version window (the update page and the
// video courses are those of the information pages); a blank one hides its link.
extern QString MakerHomePageUrl;
extern QString MakerNewsletterPageUrl;
extern QString MakerInformationMailAddress;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    void Label_acqClick();
    void Label9Click();
    void Label10Click();
    void Label8Click();
    void Button1_YouTubeClick();
    void JvXPButton1Click();
    void BitBtn1Click();

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Comments;
    QLabel* Label4;
    QPushButton* Label_acq;
    QPushButton* Label9;
    QPushButton* Label10;
    QPushButton* Label8;
    QPushButton* Button1_YouTube;
    QCheckBox* CheckBox1;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* JvXPButton1;
    bool Olvo = false;
};

// The start values, which the state reset and the parameter tables take too.
struct AboutBoxSettings {
    bool ShowAboutAtStart = true;
};

// "Mostra questa finestra all'avvio del programma": the main window shows the version window at
// its first activation. Kept in the personalisation file.
extern bool& ShowAboutAtStart;

void ShowAboutBox();
// The product's short name spaced out, two blanks and the version ("Z E L   10").
QString AboutBoxProductText(const QString& shortName, const QString& version);
// The last-write date of the program's own file, in the system short date format; empty when it
// cannot be read.
QString GetProgramFileDateText();
void OpenVideoCoursePlaylist();

}  // namespace zel
