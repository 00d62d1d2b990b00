#pragma once

// "Dati testata documento" (TFormMfat1): shows and edits the header of the current document. It is
// one form for the whole run, created at start and loaded again for every document; the editing
// session loads it (SetHeaderFormCaptions), shows it (ShowHeaderForm) and reads it back
// (TransferHeaderForm).

#include "core/typed_date_edit.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace zel {

// The state of the header form; one set, because the form is one.
struct HeaderFormStateSet {
    int HeaderExitDelta = 0;           // the step the closing command adds to the session state
    bool DocumentChangeable = true;    // the document may be changed
    bool DocumentModified = false;     // the user changed a value since the document was loaded
    bool HeaderFormActive = false;     // between showing and closing: changes mark the document
    bool HeaderCaptionsLoaded = false; // false while the form is being loaded
    bool DocumentDateChanged = false;  // read and cleared by the detail editor
    std::uint8_t HeaderPrintedFlags = 0;  // working copies of StampatoDoc3 and ScaricatoMag
    std::uint8_t HeaderPostedFlags = 0;
    // The document's e-invoice is filed: the document opens protected as a posted one does, and
    // "Modifica" asks first, once per session, since the filed file no longer matches after a change.
    bool EInvoiceFiled = false;
    bool FiledChangeConfirmed = false;
    int DocumentColour = 0xFFFFFF;     // 0x00BBGGRR: even rows of the answers and the detail
    int FlagGroupWidth = 0;            // 0 reads as 180; kept 144..9999
    QString HeaderNumberCaption;
    QString HeaderTitle;
    // Set by the editing session: the party's role word, whether a party was chosen in this
    // session, whether the party's record may be opened, whether it inserts documents.
    QString PartyRoleCaption = QStringLiteral("Destinatario");
    bool NewPartyChosen = false;
    bool PartyRecordViewable = false;
    bool InsertingDocuments = false;
    bool AmountCaptionsCustomised = false;
    // The category tables' change counter the category lists were last filled for.
    int SeenCategoryTablesVersion = -1;
};
extern HeaderFormStateSet& HeaderFormState;

// The question "Modifica" asks of a document whose e-invoice is filed.
QString FiledEInvoiceChangeQuestion();

// The credit-note background of the answers and the detail (blue FC, green CD, red E2).
inline constexpr int kCreditNoteColour = 0xFCCDE2;

class TFormMfat1 : public QDialog {
public:
    TFormMfat1();

    // Party group.
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr, *Edit21 = nullptr,
              *Edit22 = nullptr, *Edit23 = nullptr, *Edit_Piva = nullptr, *Edit_CF = nullptr;
    QCheckBox* CheckBox_Mod = nullptr;
    QPushButton *SpeedButton_CbDest = nullptr, *Button_AggDest = nullptr, *Button_Azz = nullptr, *Button1 = nullptr,
                *Button_Ctrl = nullptr;
    // Destination.
    QLabel* Label5 = nullptr;
    QLineEdit *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr;
    QPushButton *Button1_dm = nullptr, *Button_RicCli = nullptr;
    // Name, number, date and type.
    QLineEdit *Edit1_NomeDoc = nullptr, *Edit2 = nullptr;
    QPushButton *JvXPButton1 = nullptr, *JvXPButton2 = nullptr;
    TypedDateEdit* DateTimePicker1 = nullptr;  // "data": keeps a typed day the calendar lacks, in red
    QLabel *Label1 = nullptr, *Label8 = nullptr, *Label18 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Items = nullptr;
    QRadioButton* RadioGroup1Buttons[4] = {};
    QCheckBox *CheckBox5_NcReso = nullptr, *CheckBox_Iva = nullptr, *CheckBox_FtPa = nullptr, *CheckBox_SpPy = nullptr;
    // Categories.
    QWidget* Panel5 = nullptr;
    QLabel *Label19 = nullptr, *Label20 = nullptr, *Label21 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    // Discounts and charges.
    QLabel *Label22 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label9 = nullptr, *Label_sc = nullptr,
           *Label6_sc = nullptr, *Label12_sc = nullptr;
    QLineEdit *Edit13 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr, *Edit30 = nullptr;
    QLabel *Label12_Trasp = nullptr, *Label14_Spese = nullptr, *Label16_Bolli = nullptr, *Label24_RitAc = nullptr,
           *Label23_Contr3 = nullptr, *Label23_Esz = nullptr, *Label31 = nullptr, *Label_GestRitAcc = nullptr;
    QLineEdit *Edit16 = nullptr, *Edit17 = nullptr, *Edit18 = nullptr, *Edit19 = nullptr, *Edit20 = nullptr,
              *Edit28 = nullptr, *Edit29_Contr = nullptr, *Edit29_Esz = nullptr, *Edit31 = nullptr;
    // Payment.
    QLineEdit *Edit_TpPag = nullptr, *Edit_ImPag = nullptr, *Edit_DtPag = nullptr;
    // Production phases.
    QLabel *Label12a = nullptr, *Label12b = nullptr, *Label_Fasi = nullptr;
    QLineEdit *Edit32a = nullptr, *Edit32b = nullptr;
    QCheckBox* CheckBox_Fase = nullptr;
    QPushButton *Button_Fasia = nullptr, *Button_Fasib = nullptr;
    // Status flags.
    QGroupBox* GroupBox_Flags = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox6 = nullptr,
              *CheckBox_AggImp = nullptr;
    QLabel *Label_c1 = nullptr, *Label_c2 = nullptr, *Label_c3 = nullptr, *Label_Pag_Trasf = nullptr;
    // Extra data.
    QGroupBox* GroupBox_DtAg = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QLabel *Label_nr = nullptr, *Label_FatturaPA = nullptr;
    QPushButton *Button_ModDom = nullptr, *Button_AggRisp = nullptr, *Button_Tab = nullptr;
    QCheckBox* CheckBox_DtAg = nullptr;
    // Closing.
    QPushButton *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn1 = nullptr, *BitBtn5 = nullptr;

    // Handlers.
    // The typed dates are days of the calendar; else a message names the one that is not, and false.
    bool DocumentDateTyped();
    void BitBtn3Click();  // "Salva": +10
    void BitBtn4Click();  // "&Dettaglio": +2
    void BitBtn1Click();  // "Annulla"/"Chiudi": -10
    void BitBtn5Click();  // help page of the kind
    void RadioGroup1Click();
    void CheckBox5_NcResoClick();
    void CheckBox6Click();
    void DateTimePicker1Change();
    void Edit2Exit();
    void Edit_PivaExit();
    void Edit_CFExit();
    void Label_GestRitAccClick();
    void JvXPButton1Click();
    void JvXPButton2Click();
    // Double-click on a VAT field: a code from the table of the articles' VAT field.
    void PickVatCode(QLineEdit* edit);
    // The category captions open the editor of their category kind (0, 1, 2).
    void CategoryCaptionClick(int kind);
    // Captions and lists of the three party categories, again only when the tables changed; the
    // texts shown stay.
    void RefreshCategoryCombos();
    // A category text rebuilt from its leading number ("3" -> "3 Nord") when that names an entry.
    void NormaliseCategoryText(int kind);
    void ValueChanged();
    // Loading steps used by the load and by the clicks.
    void UpdateDocumentTypeCaptions();
    void UpdateHeaderFormCaption();
    void UpdateHeaderEnabling();
    void UpdateExtraDataVisibility();
    void UpdateWithholdingVisibility();
    void FillAnswersGrid();
    // Even rows (from 0) in DocumentColour, odd rows white; questions in maroon on a darker shade.
    void ColourAnswersGrid();
    // Row heights share the grid's height (18..60 each); the questions take 30 % of the width.
    void LayoutAnswersGrid();
    void StoreAnswersGrid();
    // Enter in the answers grid: the same column of the next row (the last row stays).
    void MoveToNextAnswerRow();
    // The item chosen in RadioGroup1 (-1 none) and its item count (2 or 4).
    int TypeItemCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int code) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void BuildLeftColumn(QVBoxLayout* left);
    void BuildRightColumn(QVBoxLayout* right);
    void BuildBottomRow(QVBoxLayout* main);
    void ConnectHandlers();
    void closeWithDelta(int delta);
    bool closingByButton_ = false;
};

// The one header form; made on first use.
TFormMfat1& HeaderFormInstance();

// Shows the form for the current document and adds the exit step to the caller's state.
void ShowHeaderForm(int& state);
void SetHeaderFormCaptions();
void TransferHeaderForm(bool copyIdentity, bool warnYearChange);
void UpdateHeaderChangedFlag();
void ResetHeaderForNextDocument(bool setDates);
void FormatNumberAndDateCaption();
void SetHeaderAmountCaptions();
void UpdateDocumentColour();
bool IsElectronicDocumentChecked();

}  // namespace zel
