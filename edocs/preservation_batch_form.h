#pragma once

// "Creazione dell’impronta di un lotto di documenti in formato elettronico per la conservazione
// degli stessi" (TFormShaXml): the preservation of a batch of sales or purchase invoices of a year
// in four steps: the documents, the deposit report, the archival package index (written, signed,
// time-stamped and recorded in each document's archive record) and the year's preservation manual.

#include "documents/document_refs.h"
#include "edocs/preservation_batch.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace zel {

// The edition letter of the manual templates "Iso_N" + letter + ".tpc": an installation value.
extern QString& PreservationManualEdition;

class TFormShaXml : public QDialog {
public:
    explicit TFormShaXml(int kind);

    // The opening state: year folder, manager settings, series, default range, dates, step 1.
    void Initialise();
    // Recomputes the default range when the year or the series changed to a new pair (or when forced).
    void SetDefaultRange(bool force);
    // The batch identifier and both base names from the year and the batch number.
    void PreservationFileNames();
    // Shows the buttons of the current step; run after every change of the controls.
    void ArrangeButtons();
    void ShowStep(int step);
    // The series letters to search: the checked ones with "Più bollettari", else the combo's.
    QString SeriesLettersToSearch() const;
    PreservationManagerSettings ReadManagerSettings() const;
    void ShowManagerSettings(const PreservationManagerSettings& s);
    // Saved when any of the five values changed since the opening.
    void SaveManagerSettingsIfChanged();
    // The checked rows, in list order; rows beyond the grid are skipped.
    PreservationBatch BuildBatch() const;
    QString IndexFilePath() const;
    QString ReportFilePath() const;
    bool AnyItemChecked() const;
    // The year's manual into the editor when the remembered one is unknown or missing.
    void LoadManualPreview();
    QString ManualFilePath() const;

    void Button_RicDoc2Click();
    void Button_CreaRappClick();
    void Button_CreaImprClick();
    void Button_FirmaClick();
    void Button_MarcaClick();
    void Button_Arch1Click();
    void Button_AvantiClick();
    void BitBtn3_CartClick();
    void Button_HelpClick();
    void Button_InitCrClick();
    void Button_CrDataClick();
    void Button_VisRappClick();
    void Button_VisImprClick();
    void Button_FileImprClick();
    void Button_FileRappClick();
    void Button_ApriManClick();
    void Button_SalvaManClick();
    void Button_StampaManClick();
    void CheckBox_MModClick();

    int Kind = 1;
    int Step = 1;
    int RememberedYear = -1;
    int RememberedSeries = -1;
    DocumentRefList DocumentRefs;
    std::vector<PreservationFoundDocument> Found;
    QString BatchId;
    QString LoadedManual;
    PreservationManagerSettings OpeningSettings;

    QTabWidget* PageControl1 = nullptr;
    // Documents page.
    QSpinBox* SpinEdit3_Anno = nullptr;
    QCheckBox* CheckBox1_Tutti = nullptr;
    QLabel* Label_Da = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label_A = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QRadioButton* RadioButton_UnBoll = nullptr;
    QRadioButton* RadioButton_PiuBol = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox_Boll = nullptr;
    QListWidget* CheckListBox_Boll = nullptr;
    QCheckBox* CheckBox_Lotto = nullptr;
    QSpinBox* SpinEdit_Lotto = nullptr;
    QCheckBox* CheckBox_FattPA = nullptr;
    QLabel* Label_Msg = nullptr;
    QGroupBox* GroupBox_Grid = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QGroupBox* GroupBox_Lista = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    // Preservation manager.
    QLineEdit* Ed_CognAg = nullptr;
    QLineEdit* Ed_NomeAg = nullptr;
    QLineEdit* Ed_DenEnte = nullptr;
    QCheckBox* CheckBox_Fisica = nullptr;
    QCheckBox* CheckBox_Sincro = nullptr;
    // Report page.
    QLineEdit* Ed_CrData = nullptr;
    QPushButton* Button_CrData = nullptr;
    QSpinBox* Ed_CrOre = nullptr;
    QSpinBox* Ed_CrMin = nullptr;
    QPushButton* Button_InitCr = nullptr;
    QLineEdit* Ed_Produttore = nullptr;
    QLineEdit* Ed_FileRapp = nullptr;
    QPushButton* Button_FileRapp = nullptr;
    QPushButton* Button_VisRapp = nullptr;
    QPlainTextEdit* Memo_Rapp = nullptr;
    // Index page.
    QDateEdit* DateTimePicker1 = nullptr;
    QLineEdit* Ed_Fs5_FileImpr = nullptr;
    QPushButton* Button_FileImpr = nullptr;
    QLineEdit* Ed_Fs5_File = nullptr;
    QPushButton* Button_VisImpr = nullptr;
    QPlainTextEdit* Memo_Impr = nullptr;
    // Manual page.
    QGroupBox* GroupBox_Man = nullptr;
    QTextEdit* RichEdit_Man = nullptr;
    QPushButton* Button_ApriMan = nullptr;
    QCheckBox* CheckBox_MMod = nullptr;
    QPushButton* Button_SalvaMan = nullptr;
    QPushButton* Button_StampaMan = nullptr;
    // Bottom row.
    QPushButton* Button_RicDoc2 = nullptr;
    QPushButton* Button_CreaRapp = nullptr;
    QPushButton* Button_CreaImpr = nullptr;
    QPushButton* Button_Firma = nullptr;
    QPushButton* Button_Marca = nullptr;
    QPushButton* Button_Arch1 = nullptr;
    QPushButton* Button_Avanti = nullptr;
    QPushButton* BitBtn3_Cart = nullptr;
    QPushButton* Button_Help = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void WriteLinesToPage(const PreservationFileLines& file, const QString& path, QPlainTextEdit* memo, int page);
    void ShowSearchResult(const PreservationSearchResult& result);
    bool arranging_ = false;
};

}  // namespace zel
