#pragma once

// The print and dispatch dialog `TFormFattSt` ("Stampa documento"): one document kind in one of the
// eight dispatch modes, a single document or a range of one series and year, the layout modules, the
// posting areas, the journal posting settings of an invoice and the instalments of an invoice
// advance. The runs it starts live in dispatch_runs.h and document_export_range.h.

#include "printing/document_dispatch.h"
#include "printing/export_parameters.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace zel {

class RadioGroupBox;

class TFormFattSt : public QDialog {
    Q_OBJECT
public:
    TFormFattSt(int kind, int mode, QWidget* parent = nullptr);

    int kind() const { return kind_; }
    int mode() const { return mode_; }

    // --- Set-up and choices --------------------------------------------------------------------------
    void PrepareDispatchDialog();
    // Steps of the opening between the preparation and the show: help page, series or number,
    // automatisms, mode buttons, export list, posting toggle of mode 5.
    void OpenOnDocument(int number);
    void SetupDispatchDialogForMode();
    void ChooseDocumentRange();
    void ReloadSeriesNumbers(bool withParameters);
    void LoadDispatchDefaults();
    void ApplyDispatchDefaults(int postedAreas);
    void RefreshDispatchDocument();
    void StoreDispatchChoices();
    // After the dialog closed: "il peso", the export item and the due-date book are kept.
    void StoreLastingChoices();

    // --- Modules -------------------------------------------------------------------------------------
    int SelectedModuleNumber() const;
    QString ResolveModuleLayoutName(int module, bool pdfVariant) const;
    QString ResolvePreviewLayoutName(int module) const;
    void HighlightSelectedModule();
    void ShowModuleDescriptions();
    void UpdateModuleDescription();
    void SelectModule(int module);

    // --- Posting choices -----------------------------------------------------------------------------
    void UpdatePostingButtons();
    void ToggleUpdateChoices();
    void UpdateAllowEditControls();
    void OpenDocumentParty();

    // --- Journal page --------------------------------------------------------------------------------
    void FillJournalAccountLists();
    void UpdateJournalLineControls();
    void ShowJournalLineDescriptions();
    void RefreshJournalLine(int line);
    void LeaveJournalCode(int line);
    void PickJournalCode(int line);
    void ApplyJournalPostingSettings(const QString& text);
    QString BuildJournalPostingSettings() const;
    void LoadJournalPostingSettings(const QString& text);
    void ResetJournalPostingSettings();
    bool CheckJournalAccounts();

    // --- Advance page --------------------------------------------------------------------------------
    void UpdateAdvanceTab();
    void ShowAdvanceTab();
    void ShowStoredInstalments();
    void ComputeAdvanceInstalments();
    void CopyInstalmentsToDueDateBook();
    void FillDueDateBookList();
    // The book whose description is the text (case ignored); false when none.
    bool FindDueDateBookByName(const QString& name, int& code, QString& description) const;
    void ShowDueDateBook();
    void EditAdvanceCell(int row, int column);
    std::vector<AdvanceInstalmentRow> AdvanceRows() const;

    // --- Export --------------------------------------------------------------------------------------
    // 0..7 of the selected export item; 0 when none or the list is hidden.
    int SelectedExportFormat() const;
    // The "Dati Esporta" pages: the kind's export parameters file into the grids and back.
    void ReadExportParameters();
    void ShowExportTables(const ExportParameterTables& tables);
    ExportParameterTables ExportTablesFromPages() const;
    void SaveExportParametersClick();
    void ShowDatevCaptions();
    void ResolveDatevAnswers();
    // Enter or Tab in the Datev grid.
    void DatevCellCommitted();
    // The first page for "Txt (TeamSystem)", the second for "Txt (Datev)".
    void UpdateExportPages();

    // --- FILCONAD page -------------------------------------------------------------------------------
    void FillFilconadPage();
    void FilconadRecordTypeNames();
    void UpdateFilconadEditControls();
    void ShowFilconadParameters();
    void SaveFilconadParameters();
    void ResetFilconadFile();
    void MailFilconadFile();
    // The current document's FILCONAD file.
    QString FilconadFilePath() const;
    bool FilconadPageVisible() const;

    // --- Handlers ------------------------------------------------------------------------------------
    void BitBtn1_StClick();
    void BitBtn6Click();
    // What "Contabilizza" / "Scarica" says when its run updated no document, naming it.
    QString NothingUpdatedText() const;
    void Button_SoloMagClick();
    void BitBtn_AnteprimaClick();
    void BitBtn_PdfClick();
    void Button_EmailClick();
    void Button_EsportaClick();
    void Button_ElctClick();
    void Button_pecClick();
    void Button_FilconadClick();
    void Button_ApriClick();
    void Button_ApriPdfClick();
    void BitBtn5Click();
    void Button1Click();
    void BitBtn3Click();
    void Button_defClick();
    void CheckBox5Click();
    void ComboBox_PerChange();
    void SpinEdit5Change();
    void PageChanged();
    void Button_AzzeraClick();
    void Button_SalvaDefClick();
    void Button_LeggiDefClick();
    void SpeedButton3Click();

    // --- Components ----------------------------------------------------------------------------------
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet_Doc = nullptr;
    QWidget* TabSheet_Mod = nullptr;
    QWidget* TabSheet_Pn = nullptr;
    QWidget* TabSheet_Ant = nullptr;

    QPushButton* BitBtn1_St = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn_Anteprima = nullptr;
    QPushButton* BitBtn_Pdf = nullptr;
    QPushButton* Button_cl = nullptr;
    QPushButton* Button_Email = nullptr;
    QPushButton* Button_Esporta = nullptr;
    QPushButton* Button_Apri = nullptr;
    QPushButton* Button_Fil2 = nullptr;
    QPushButton* Button_Elct = nullptr;
    QPushButton* Button_ApriPdf = nullptr;
    QPushButton* BitBtn6b = nullptr;
    QPushButton* Button_pec = nullptr;

    RadioGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLabel* Label_DocN = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QLabel* Label_Da = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label_A = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QSpinBox* SpinEdit5 = nullptr;
    QLabel* Label_Per = nullptr;
    QComboBox* ComboBox_Per = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label_Agg = nullptr;
    QLabel* Label_Copie = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QLabel* Label_Aggiornare = nullptr;
    QCheckBox* CheckBox1_Mag = nullptr;
    QCheckBox* CheckBox2_Eco = nullptr;
    QCheckBox* CheckBox4_Sca = nullptr;
    QCheckBox* CheckBox5_Pno = nullptr;
    QPushButton* Button4 = nullptr;
    QCheckBox* CheckBox13 = nullptr;
    QCheckBox* CheckBox14 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* Button_Fil1 = nullptr;
    QPushButton* Button_EmailFil2 = nullptr;
    QPushButton* Button_SoloMag = nullptr;
    QGroupBox* GroupBox_Nst = nullptr;
    QCheckBox* CheckBox_Nps = nullptr;
    QCheckBox* CheckBox_Nid = nullptr;
    QCheckBox* CheckBox_Ntt = nullptr;
    RadioGroupBox* RadioGroup_EDI = nullptr;
    QCheckBox* CheckBox6 = nullptr;

    std::array<QRadioButton*, 6> RadioButton_{};
    std::array<QLineEdit*, 6> Edit_{};
    std::array<QLabel*, 6> Label_{};
    std::array<QCheckBox*, 6> CheckBox_St{};
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* Button_def = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLabel* Label_Aut = nullptr;
    QLabel* Label_Aut12 = nullptr;
    QLabel* Label_Aut6 = nullptr;
    QCheckBox* CheckBox5 = nullptr;

    // Journal lines A, B, C.
    std::array<QCheckBox*, 3> CheckBoxLine{};
    std::array<QComboBox*, 3> ComboBoxLine{};
    std::array<QLineEdit*, 3> EditLine{};
    std::array<QPushButton*, 3> SpeedButtonLine{};
    std::array<QLabel*, 3> LabelLine{};
    QCheckBox* CheckBox12 = nullptr;
    QPushButton* Button_LeggiDef = nullptr;
    QPushButton* Button_SalvaDef = nullptr;
    QPushButton* Button_Iniz = nullptr;
    QPushButton* Button_Azzera = nullptr;
    QLabel* Label_PnHelp1 = nullptr;
    QLabel* Label_PnHelp2 = nullptr;

    QLineEdit* Edit1 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label6 = nullptr;
    RadioGroupBox* RadioGroup_Rate = nullptr;
    QPushButton* Button3 = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QPushButton* JvXPButton2 = nullptr;

    // "Dati Esporta" (TeamSystem) and "Dati Esporta" (Datev).
    QWidget* TabSheet_Exp = nullptr;
    QWidget* TabSheet_Dtv = nullptr;
    QLineEdit* Edit_CodDitta = nullptr;
    QTableWidget* JvSg_Iva = nullptr;
    QGroupBox* GroupBox_Boll = nullptr;
    QTableWidget* JvSg_Boll = nullptr;
    QTableWidget* JvSg_Cod = nullptr;
    QTableWidget* JvSg_DtExp = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn13 = nullptr;
    QPushButton* BitBtn14 = nullptr;
    QPushButton* BitBtn_InzCod = nullptr;

    // "Filconad/EDI".
    QWidget* TabSheet_Fil = nullptr;
    QCheckBox* CheckBox_ModFil = nullptr;
    QGroupBox* GroupBox_Fil = nullptr;
    QLineEdit* Edit2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLabel* Label_Tipo = nullptr;
    QLabel* Label_Cartella = nullptr;
    QLineEdit* Edit_DirFil = nullptr;
    QPushButton* JvXPButton9 = nullptr;
    QPushButton* BitBtn_DirServer = nullptr;
    QCheckBox* CheckBox_FilUnico = nullptr;
    QCheckBox* CheckBox_FilTxt = nullptr;
    QCheckBox* CheckBox_FilDdt = nullptr;
    QCheckBox* CheckBox_PiuCodici = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn12 = nullptr;
    QLabel* Label_FilFile = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* Button_EmailFil1 = nullptr;
    QPushButton* BitBtn11 = nullptr;
    QPushButton* Button_Fil3 = nullptr;

private:
    QWidget* buildDocumentPage();
    QWidget* buildModulePage();
    QWidget* buildJournalPage();
    QWidget* buildAdvancePage();
    QWidget* buildExportPages();
    QWidget* buildFilconadPage();
    void connectHandlers();
    void connectJournalAndAdvance();
    void setPageVisible(QWidget* page, bool visible);
    bool pageVisible(QWidget* page) const;
    ModuleChoice moduleChoice() const;
    // Year and series of the form into the current document context.
    void applyYearAndSeries();
    void setGridRows(const std::vector<AdvanceInstalmentRow>& rows);
    void numberAdvanceRows();
    // The instalment rows of the grid (its header row aside).
    int advanceRowCount() const;

    int kind_;
    int mode_;
    bool dueDateBooksLoaded_ = false;
    bool advanceEditing_ = false;
};

}  // namespace zel
