#pragma once

// TFormRegPnot "Registrazione di prima nota associate al fornitore": the journal-posting settings of
// one supplier (which of taxable amount, tax and total a purchase invoice of his posts, on which
// account, with which code), edited in the journal-posting frame.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace zel {

struct RecArchivio;
class GradientWidget;
class TFrameDatPnco;

// The run's state of the dialog.
struct SupplierJournalState {
    // The frame read back at the last closing, on "Annulla" too.
    QString ChosenJournalEntryText;
    // The frame's "Modifica" box, remembered between openings.
    bool ModifyTicked = false;
};
extern SupplierJournalState& SupplierJournal;
extern QString& ChosenJournalEntryText;

// The posting default that the detail editor and this dialog share (kept in the personalisation
// file, so that "Salva in default" outlives the run).
QString& DocumentJournalDefaultText();

class TFormRegPnot : public QDialog {
    Q_OBJECT
public:
    explicit TFormRegPnot(QWidget* parent = nullptr);

    void BitBtn1Click();  // "Salva"
    void BitBtn2Click();  // "Annulla"
    void FormShow();
    bool Saved() const { return saved_; }

    QLabel* StaticText1 = nullptr;
    TFrameDatPnco* FrameDatPnco1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool saved_ = false;
};

// Opens only when the archive has its journal-postings field (iNcRegPnot). True on "Salva"; the
// frame's text is left in ChosenJournalEntryText whenever the dialog was shown.
bool ShowSupplierJournalEntries(RecArchivio* archive, const QString& entryText, const QString& party);

// "Dati ... Prima Nota Contabile" of the detail editor: the dialog on the current header's
// sRegPnotaDoc, which takes the result when saved. True when it changed.
bool EditDocumentJournalText();

}  // namespace zel
