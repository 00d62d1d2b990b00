#pragma once

// What the record forms of issued and received e-invoices share: the button bar, the bold box that
// turns a phase on, the read-only fields and captioned rows of a phase's grid, the time stamp phase
// with its copy and paste, the folder box and the question on closing with changes.

#include <QDialog>
#include <QString>

class QCheckBox;
class QCloseEvent;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zel {

// The button bar at the top of a record form: "Salva", "Chiudi", "Cartella", "Help".
struct RecordFormButtons {
    QPushButton* save;
    QPushButton* close;
    QPushButton* folder;
    QPushButton* help;
};
RecordFormButtons AddRecordFormButtons(QVBoxLayout* layout);

QCheckBox* PhaseBox(const QString& caption);
// A frame grouping phases that the settings show or hide together; its layout, without margins.
QVBoxLayout* NewPhaseGroup(QFrame*& group);
QLineEdit* ReadOnlyEdit();
// A button with its tool tip, none when the hint is empty.
QPushButton* HintedButton(const QString& caption, const QString& hint = QString());
// Caption in column 0, the field in column 1 and up to three buttons after it; the caption label.
QLabel* AddPhaseRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, QWidget* a = nullptr,
                    QWidget* b = nullptr, QWidget* c = nullptr);
// A read-only file field with "..." to choose the file and "Visualizza" after it, made and placed as
// AddPhaseRow does.
QLabel* AddFilePhaseRow(QGridLayout* grid, int row, const QString& caption, QLineEdit*& file, QPushButton*& select,
                        QPushButton*& view);
// The date calculator on the field's date; the date picked goes into the field.
void PickDateInto(QLineEdit* edit);

class EInvoiceRecordForm : public QDialog {
public:
    // The record into the fields and back.
    virtual void ShowRecord() = 0;
    virtual void ReadRecord() = 0;
    // Every field joined: a change of any of them changes the text.
    virtual QString Snapshot() const = 0;
    // Copy while both time stamp values are filled, paste while both kept values are.
    void UpdateCopyPasteButtons();
    // The prepared record shown and the form shown modally; when it was saved, save() files it.
    bool ShowModalAndSave(bool (*save)());

    void Button_SalvaClick();
    void Button_ChiudiClick();
    void Button_CartellaClick();
    void Button_HelpClick();
    void Button_CopiaClick();
    void Button_IncollaClick();

    QFrame* Panel_Conservazione = nullptr;
    QPushButton* Button_Copia = nullptr;
    QPushButton* Button_Incolla = nullptr;

    QLineEdit* Ed_Cartella = nullptr;
    QPushButton* Button_Salva = nullptr;
    QPushButton* Button_Chiudi = nullptr;
    QPushButton* Button_Cartella = nullptr;
    QPushButton* Button_Help = nullptr;

    // "Salva" was pressed, or the question answered yes.
    bool Saved = false;
    QString OpeningSnapshot;

protected:
    // The time stamp values the copy keeps for the whole run.
    struct KeptTimeStamp {
        QString* date;
        QString* fileName;
    };
    // The window with its button bar; the phases follow in Phases().
    EInvoiceRecordForm(const QString& objectName, KeptTimeStamp kept);

    QVBoxLayout* Phases() const { return phases_; }

    // The preservation phase in Panel_Conservazione, with the copy and paste of its values.
    struct TimeStampPhase {
        QCheckBox* box;
        QFrame* panel;
        QLineEdit* file;
        QPushButton* select;
        QPushButton* view;
        QLineEdit* date;
        QPushButton* dateButton;
    };
    TimeStampPhase AddTimeStampPhase(const QString& caption, const QString& fileCaption);
    // The folder box after the phases, all of them in a scroll area, the window at its size.
    void FinishLayout(int width, int height);

    void closeEvent(QCloseEvent* event) override;

private:
    KeptTimeStamp kept_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* inner_ = nullptr;
    QVBoxLayout* phases_ = nullptr;
    QLineEdit* timeStampFile_ = nullptr;
    QLineEdit* timeStampDate_ = nullptr;
};

}  // namespace zel
