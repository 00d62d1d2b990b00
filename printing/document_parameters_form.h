#pragma once

// The document parameters form `TFormSysFat` ("Parametri Documento"): the parameters of one kind and
// series and the kind's default e-mail texts on sixteen pages chosen through a page tree, the rules
// that show, hide and caption its controls by kind and by value, the import of another series' or
// file's parameters and the restore of the defaults.

#include "core/parameter_page_book.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zel {

class RadioGroupBox;

// The pages by number; the number is the page's identity in the tree and the help.
inline constexpr std::array<int, 16> kParameterPages{10, 11, 12, 13, 14, 20, 21, 30, 31, 32, 60, 61, 62, 63, 64, 65};

// "Inizializza -> Dati Mail" ...; empty for an unknown page.
QString GetParameterPageTitle(int page);
// The help page number (Tag) of a page; 0 for pages without one.
int GetParameterPageTag(int page);

// The captions of the two status filters of the current kind: the document summaries use them too.
void SetStatusFilterCaptions(RadioGroupBox* first, RadioGroupBox* second);

class TFormSysFat : public QDialog {
    Q_OBJECT
public:
    explicit TFormSysFat(QWidget* parent = nullptr);

    bool Confirmed = false;

    // --- Pages ---------------------------------------------------------------------------------------
    void BuildPageTree();
    // False for an unknown page.
    bool ShowParameterPage(int page);
    int CurrentParameterPage() const;
    void SelectParameterPageNode(QTreeWidgetItem* node);
    QWidget* ParameterPage(int page) const;

    // --- Records and pages ---------------------------------------------------------------------------
    void FillDocumentParametersForm();
    void StoreDocumentParametersForm();
    // The rules by kind (on fill) and by value (again on every click of the controls they depend on).
    void ApplyKindRules();
    void ApplyValueRules();
    void FillEntryStopItems();
    void FillExtraColumnCombos();
    void UpdateDueDateBookNames();
    void UpdateMagazzinoCaption();
    void UpdateQuantityDiscountLabels();
    // The kind's e-mail texts into page 13 and back; false when the file could not be written.
    void LoadMailTexts(const QString& path);
    bool SaveMailTexts(const QString& path) const;
    // Whether a control shows on its page (pages not chosen count as shown).
    bool Shows(const QWidget* control) const;
    // The first ticked print module, 1 when none.
    int GetDefaultPrintModuleNumber() const;
    void UpdatePrintModuleMarks();
    // The column-order grid from the letters (default order when the letters are too few).
    void ShowColumnOrder(const QString& letters);
    QString GetColumnOrder() const;

    // The typed figures before the form closes: one that cannot be read, or a rate outside 0-100,
    // is named ("Valore numerico errato in ...") and its page shown with the field focused; false then.
    bool CheckTypedFigures();

    // --- Handlers ------------------------------------------------------------------------------------
    void BitBtn1Click();
    void BitBtn2Click();
    void Button_impClick();
    void Button_def2Click();
    void TreeView1Click();
    void CheckBox8_NcResoClick();
    void Label3_MmClick();
    void Label_ConfLottoClick();
    // Number edits left: amounts, rates, the quantity.
    void Edit2Exit(QLineEdit* edit);
    void Edit4Exit(QLineEdit* edit);
    void Edit7Exit(QLineEdit* edit);
    void CheckBox_St1Click();
    void Button_ClSuClick();
    void Button_ClGiuClick();
    void Button_ClDefClick();
    void UpdateColumnMoveButtons();
    void BitBtn4Click();
    void JvXPButton1Click();

    // --- Tools: search and help ----------------------------------------------------------------------
    // The lines "caption  |page" of the pages' captions; hidden controls too when asked.
    void BuildParameterSearchIndex(bool includeHidden);
    const QStringList& ParameterSearchLines() const { return searchLines_; }
    void Edit_CercaChange();
    void ListBox_CercaClick();
    // The help page of a Tag into the panel (while help is on) and the manual page of the page's Tag.
    void SetParameterHelpPage(int tag);
    QString ManualHelpPage() const;
    void InizHint(QWidget* control, bool withNumber);
    void BitBtn5Click();
    void CheckBox27Click();
    // The help search file, when it exists, rewritten from every caption.
    void WriteParameterSearchFile();

    // --- Tools: the extra-data grid (page 12) and the e-invoice data grid (page 14) --------------------
    void StringGrid1Click();
    void StringGrid1DblClick();
    void RadioButton1_si_DtClick();
    void RadioButton2_no_DtClick();
    void Button_def_DtClick();
    void Button_cp_DtClick();
    void Button_Tab_DtClick();
    void Button_RicvClick();
    void Button_Copy_DtClick();
    void Button_Inc_DtClick();
    void Button_Merge_DtClick();
    void CheckBox_BlocClick();
    void StringGrid_FEClick();
    void StringGrid_FEDblClick();
    void RadioButton1_Si_FEClick();
    void RadioButton2_No_FEClick();
    void Button_def_FEClick();
    void Button_cp_FEClick();
    void Button_Tab_FEClick();
    void Button_Copy_FEClick();
    void Button_Inc_FEClick();
    void Button_Merge_FEClick();
    bool WriteExtraDataClipboard(const QString& path, bool eInvoicePage) const;
    bool ReadExtraDataClipboard(const QString& path, bool merge, bool eInvoicePage);
    void UpdateClipboardButtons();

    // --- Tools: modules (page 21), columns (page 64), mail (page 13) ----------------------------------
    void EditPrintModuleLayout(int n);
    void BrowsePrintModuleLayout(int n);
    void StringGrid_ClOrdExit();
    void StringGrid_ColAggDblClick();
    void StoreExtraColumnNames();
    void CopyColumnSettings();
    void PasteColumnSettings();
    void SpeedButton2Click();

    // --- Components ----------------------------------------------------------------------------------
    QTabWidget* PageControl2 = nullptr;  // "Gruppi" and "Cerca"
    QLineEdit* Edit_Cerca = nullptr;
    QListWidget* ListBox_Cerca = nullptr;
    QCheckBox* CheckBox27 = nullptr;  // help on or off
    QPushButton* BitBtn5 = nullptr;   // "Help"
    QPushButton* BitBtn_Help = nullptr;  // the help page enlarged
    QTreeWidget* TreeView1 = nullptr;
    QLabel* Label_Titolo = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTextEdit* RichEdit_Help = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "OK"
    QPushButton* BitBtn2 = nullptr;  // "Annulla"
    QPushButton* Button_imp = nullptr;
    QCheckBox* CheckBox_DaFile = nullptr;
    QPushButton* Button_def2 = nullptr;

    // 10
    QLineEdit* Edit1_Tit = nullptr;
    QLabel* Label_Bolli = nullptr;
    QLineEdit* Edit_Bolli = nullptr;
    QLabel* Label_Varie = nullptr;
    QLineEdit* Edit_Varie = nullptr;
    QLineEdit* Edit_VarieIva = nullptr;
    QLabel* Label_Trasp = nullptr;
    QLineEdit* Edit_Trasp = nullptr;
    QLineEdit* Edit_TraspIva = nullptr;
    QLineEdit* Edit_Qta = nullptr;
    QCheckBox* CheckBox_PropNum = nullptr;
    QCheckBox* CheckBox_Alfa = nullptr;
    QLabel* Label_Suff = nullptr;
    QComboBox* ComboBox_Suff = nullptr;
    QCheckBox* CheckBox8_NcReso = nullptr;
    QCheckBox* CheckBox_IvaCassa = nullptr;
    QLabel* Label_Elett = nullptr;
    QComboBox* ComboBox_Elett = nullptr;
    QPushButton* Label3_Mm = nullptr;  // the "Mag." link

    // 11
    QCheckBox* CheckBox10 = nullptr;  // withholding
    QLabel* Label_Rit = nullptr;
    QLineEdit* Edit_Rit = nullptr;
    QLabel* Label_Contr = nullptr;
    QLineEdit* Edit_Contr = nullptr;
    QLabel* Label_ContrIva = nullptr;
    QLineEdit* Edit_ContrIva = nullptr;
    QGroupBox* GroupBox_Contr = nullptr;
    QRadioButton* RadioButton_Cassa = nullptr;
    QRadioButton* RadioButton_Inps = nullptr;
    QRadioButton* RadioButton_Enasarco = nullptr;
    QCheckBox* CheckBox_RitNeg = nullptr;
    QCheckBox* CheckBox21 = nullptr;  // due dates of the withholding
    QSpinBox* SpinEdit5 = nullptr;
    QLabel* Label_Scad5 = nullptr;

    // 12
    QTableWidget* StringGrid1 = nullptr;
    QSpinBox* SpinEdit_Pag = nullptr;
    QCheckBox* CheckBox_Bloc = nullptr;
    QLabel* Label_Avv = nullptr;
    QRadioButton* RadioButton1_si_Dt = nullptr;
    QRadioButton* RadioButton2_no_Dt = nullptr;
    QPushButton* Button_def_Dt = nullptr;  // "Risposte"
    QPushButton* Button_cp_Dt = nullptr;   // "Campi"
    QPushButton* Button_Tab_Dt = nullptr;  // "Tabella"
    QPushButton* Button_Ricv = nullptr;
    QPushButton* Button_Copy_Dt = nullptr;
    QPushButton* Button_Inc_Dt = nullptr;
    QPushButton* Button_Merge_Dt = nullptr;

    // 13
    QLineEdit* Edit_Ogg = nullptr;
    QCheckBox* CheckBox_Cc = nullptr;
    QLineEdit* Edit_Cc = nullptr;
    QCheckBox* CheckBox_Ccn = nullptr;
    QLineEdit* Edit_Ccn = nullptr;
    QTextEdit* RichEdit_Mail = nullptr;
    QPushButton* BitBtn4 = nullptr;      // save a text
    QPushButton* JvXPButton1 = nullptr;  // read a text
    QPushButton* SpeedButton2 = nullptr;  // subject from the table
    QCheckBox* CheckBox_Ccp = nullptr;
    QLineEdit* Edit_Ccp = nullptr;
    QCheckBox* CheckBox_Ccnp = nullptr;
    QLineEdit* Edit_Ccnp = nullptr;
    QCheckBox* CheckBox_CcCli = nullptr;

    // 14
    QTableWidget* StringGrid_FE = nullptr;
    QLabel* Label_Avv_FE = nullptr;
    QRadioButton* RadioButton1_Si_FE = nullptr;
    QRadioButton* RadioButton2_No_FE = nullptr;
    QPushButton* Button_def_FE = nullptr;
    QPushButton* Button_cp_FE = nullptr;
    QPushButton* Button_Tab_FE = nullptr;
    QPushButton* Button_Copy_FE = nullptr;
    QPushButton* Button_Inc_FE = nullptr;
    QPushButton* Button_Merge_FE = nullptr;

    // 20
    QSpinBox* SpinEdit_Copie = nullptr;
    RadioGroupBox* RadioGroup_Pdf = nullptr;
    QLabel* Label_Agg = nullptr;
    QCheckBox* CheckBox_Mag = nullptr;
    QCheckBox* CheckBox_SoloImm = nullptr;
    QCheckBox* CheckBox_DdtFatt = nullptr;
    QCheckBox* CheckBox_Eco = nullptr;
    QCheckBox* CheckBox_Sca = nullptr;
    QCheckBox* CheckBox_Pno = nullptr;
    QCheckBox* CheckBox_Omet = nullptr;
    QCheckBox* CheckBox_ScMerci = nullptr;

    // 21
    std::array<QLineEdit*, 6> Edit_Mod{};
    std::array<QCheckBox*, 6> CheckBox_St{};
    std::array<QPushButton*, 6> Button_Mod{};
    std::array<QPushButton*, 6> Button_Sfg{};
    QCheckBox* CheckBox_Mod12 = nullptr;
    QCheckBox* CheckBox_Mod6 = nullptr;

    // 30
    RadioGroupBox* RadioGroup_Stop = nullptr;
    QCheckBox* CheckBox_DigDescr = nullptr;
    QCheckBox* CheckBox_TestMod = nullptr;
    QCheckBox* CheckBox_TestIns = nullptr;
    QCheckBox* CheckBox_Buchi = nullptr;
    QCheckBox* CheckBox_Giac = nullptr;
    QCheckBox* CheckBox_CercaCod = nullptr;
    QCheckBox* CheckBox_Dupl = nullptr;
    QCheckBox* CheckBox_DuplAnno = nullptr;
    RadioGroupBox* RadioGroup_DuplKeys = nullptr;
    RadioGroupBox* RadioGroup_ModTr = nullptr;  // kinds 3, 4, 7: three choices
    RadioGroupBox* RadioGroup_ModCt = nullptr;  // the others: two choices

    // 31
    RadioGroupBox* RadioGroup_Colli = nullptr;
    QGroupBox* GroupBox_Bolli = nullptr;
    QCheckBox* CheckBox_bolli = nullptr;
    QWidget* Panel_Bolli = nullptr;
    QLineEdit* Edit_Permille = nullptr;
    QLineEdit* Edit_SpAgg = nullptr;
    QCheckBox* CheckBox_BolSpese = nullptr;
    QCheckBox* CheckBox_BolScad = nullptr;
    QLineEdit* Edit_Frase = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;  // sundry expenses / CONAI
    QCheckBox* CheckBox_Formula = nullptr;
    QLineEdit* Edit_Formula = nullptr;

    // 32
    QGroupBox* GroupBox_Riep = nullptr;
    QSpinBox* SpinEdit_Interv = nullptr;
    RadioGroupBox* RadioGroup_Filt1 = nullptr;
    RadioGroupBox* RadioGroup_Filt2 = nullptr;
    RadioGroupBox* RadioGroup_Ord = nullptr;
    QCheckBox* CheckBox_Gar = nullptr;
    QLabel* Label_GarUm = nullptr;
    QLineEdit* Edit_GarUm = nullptr;
    QLabel* Label_GarPrz = nullptr;
    QLineEdit* Edit_GarPrz = nullptr;
    QCheckBox* CheckBox_Parz = nullptr;
    QLabel* Label_ParzCod = nullptr;
    QLineEdit* Edit_ParzCod = nullptr;
    QCheckBox* CheckBox_Lotto = nullptr;
    QWidget* Panel_Lotto = nullptr;
    QLineEdit* Edit_LotPref = nullptr;
    QComboBox* ComboBox_LotCol = nullptr;
    QCheckBox* CheckBox_LotAuto = nullptr;
    QPushButton* Label_ConfLotto = nullptr;
    QLabel* Label_Giorni = nullptr;
    QSpinBox* SpinEdit_Giorni = nullptr;

    // 60
    QCheckBox* CheckBox_Fasi = nullptr;
    QCheckBox* CheckBox_DatiAggEl = nullptr;
    QCheckBox* CheckBox_PiuRighe = nullptr;
    QCheckBox* CheckBox_BlocDI = nullptr;
    QCheckBox* CheckBox_SenzaCod = nullptr;
    QCheckBox* CheckBox_Somma = nullptr;
    QLabel* Label_ScadF = nullptr;
    QSpinBox* SpinEdit1_scf = nullptr;
    QLabel* Label_ScadFNome = nullptr;
    QLabel* Label_Edi = nullptr;
    QLineEdit* Edit_Edi = nullptr;

    // 61
    RadioGroupBox* RadioGroup4 = nullptr;  // discount source
    RadioGroupBox* RadioGroup_Gr = nullptr;
    std::array<QLabel*, 4> Label_Sc{};
    std::array<QLineEdit*, 4> Edit_Sc{};

    // 62
    RadioGroupBox* RadioGroup6 = nullptr;  // personal price lists: update
    RadioGroupBox* RadioGroup_LpUse = nullptr;
    QCheckBox* CheckBox_LpStampa = nullptr;

    // 63
    QLabel* Label_NB = nullptr;
    RadioGroupBox* RadioGroup5 = nullptr;  // references of the transferred documents
    QSpinBox* SpinEdit_RifRiga = nullptr;
    RadioGroupBox* RadioGroup_TrDati = nullptr;
    QCheckBox* CheckBox_TrNum = nullptr;
    QCheckBox* CheckBox5_Raggr = nullptr;
    QCheckBox* CheckBox_TrCod = nullptr;

    // 64
    QCheckBox* CheckBox_ClPers = nullptr;
    QTableWidget* StringGrid_ClOrd = nullptr;
    QPushButton* Button_ClSu = nullptr;
    QPushButton* Button_ClGiu = nullptr;
    QPushButton* Button_ClDef = nullptr;
    QTableWidget* StringGrid_ColAgg = nullptr;
    QPushButton* BitBtn8 = nullptr;  // keep the column settings
    QPushButton* BitBtn9 = nullptr;  // put them back

    // 65
    QComboBox* ComboBox_PerIni = nullptr;
    QComboBox* ComboBox_PerFin = nullptr;
    QComboBox* ComboBox_RifAmm = nullptr;
    std::array<QComboBox*, 2> ComboBox_AltTipo{};
    std::array<QComboBox*, 2> ComboBox_AltTipoTesto{};
    std::array<QComboBox*, 2> ComboBox_AltTesto{};
    std::array<QComboBox*, 2> ComboBox_AltNum{};
    std::array<QComboBox*, 2> ComboBox_AltData{};
    QCheckBox* CheckBox_CodArtFE = nullptr;
    QComboBox* ComboBox_CodTipo = nullptr;
    QComboBox* ComboBox_CodFonte = nullptr;
    RadioGroupBox* RadioGroup_Note = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    QWidget* addPage(int page, const QString& caption);
    void buildTools();
    void connectTools();
    // Tags: the help page of each control; a control without its own takes its page's.
    int tagOf(const QWidget* control) const;
    int extraDataRow() const;
    int eInvoiceRow() const;
    void setRowFlag(QTableWidget* grid, int row, int column, bool on);
    void buildInitialPages();
    void buildPrintPages();
    void buildAutomaticPages();
    void buildPersonalisationPages();
    void connectRules();

    ParameterPageBook book_{kParameterPages};
    // The remembered FormatCodes of the extra columns (page 64).
    std::array<int, 6> extraColumnCodes_{};
    bool filling_ = false;
    bool placed_ = false;
    QStringList searchLines_;
    bool searchStale_ = true;
    // The flag radios are set from a row's cell: not a choice of the user.
    bool settingFlags_ = false;
    bool rowChosen_ = false;
    bool rowChosenFE_ = false;
};

}  // namespace zel
