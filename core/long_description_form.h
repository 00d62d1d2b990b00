#pragma once

// "Inserisci descrizione lunga", the long-description editor that doubles as the program's scratch
// text buffer, with the note files kept from it.

#include "core/window_positions.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QLabel;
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
// "Apertura auto" of the long-description editor: line 391 of the personalisation file zeultima.dat,
// which archive/personalisation.h reads and writes.
extern bool& LongDescriptionAutoOpen;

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
    void done(int code) override;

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

}  // namespace zel
