#pragma once

// The dialog `TFormFtCanc` that deletes one sales or purchase invoice and first undoes what its
// posting did (stock, account statement, due dates, journal), or undoes the postings alone and keeps
// the invoice.

#include "documents/posting_reversal.h"

#include "documents/document_choice_dialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zel {

class TFormFtCanc : public DocumentChoiceDialog {
    Q_OBJECT
public:
    TFormFtCanc(int kind, bool updatesOnly, QWidget* parent = nullptr);

    bool updatesOnly() const { return updatesOnly_; }
    QString helpPage() const override;

    void LoadDocument() override;
    // The journal lines from a posting-settings text: nine "|" fields, flag, code and account for
    // sales, flag, account and code for purchases; a blank text gives the defaults.
    void ApplyJournalSettings(const QString& text);
    void ApplyDefaultJournalLines();
    // Buttons, enabling and the visibility of the journal group and of each line's controls.
    void RefreshControls();
    // False when a ticked journal line lacks its account or code and the user does not go on.
    bool CheckJournalLines();
    // The areas and journal lines as the form shows them.
    InvoiceReversalChoice Choice() const;

    void Button5Click();
    void CheckBox6Click();
    void CheckBoxAClick();
    void ComboBoxChange(int line);
    void EditExit(int line);
    void EditDblClick(int line);

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox2_mg = nullptr;
    QCheckBox* CheckBox1_ec = nullptr;
    QCheckBox* CheckBox5_pn = nullptr;
    QCheckBox* CheckBox4_sc = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    // Lines A ("Imponibile"), B ("Imposta"), C ("Totale").
    std::array<QCheckBox*, 3> CheckBoxLine{};
    std::array<QComboBox*, 3> ComboBoxLine{};
    std::array<QLineEdit*, 3> EditLine{};
    std::array<QLabel*, 3> LabelLine{};
    std::array<QToolButton*, 3> SpeedButtonLine{};
    QPushButton* Button5 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A ticked journal line without its account or code asks first.
    bool MayConfirm() override { return CheckJournalLines(); }

private:
    bool shownAndChecked(const QCheckBox* box) const;
    void refreshLineLabel(int line);

    bool updatesOnly_;
};

// Opens the dialog on the kind (1 or 5): in updates-only mode the postings alone are undone; with
// preset on the given number, year and series, else on the last invoice of the current series.
void ShowInvoiceDeletionDialog(int kind, bool updatesOnly, bool preset, int number, int year, int series);

}  // namespace zel
