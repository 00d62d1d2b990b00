#pragma once

// The "Dati" page of the e-invoice creator: every per-document e-invoice datum the writer reads,
// as single fields, choice lists, switches that show or hide their groups, and the tables with their
// editing keys, lookups and commands. It shows an EInvoiceFormData and reads it back.

#include "edocs/einvoice_form_data.h"

#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace zel {

// A table of the page. Enter or Tab on a cell from the second data row on that holds exactly "+"
// copies the cell above; otherwise the cell is cleaned and typed by its column; Enter moves to the
// next column, from the last one to the next row.
class EInvoiceDataGrid : public QTableWidget {
public:
    enum ColumnType { Text, Date, Upper, Integer, Amount };
    EInvoiceDataGrid(const QStringList& captions, std::map<int, ColumnType> types);
    void CommitCell(int row, int column);
    void MoveToNextCell();
    std::map<int, ColumnType> Types;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TEInvoiceDataPage : public QWidget {
public:
    TEInvoiceDataPage();

    void ShowData(const EInvoiceFormData& data);
    void ReadData(EInvoiceFormData& data) const;
    // Visibility by the switches, the version and the document's amounts.
    void ArrangeEInvoiceDataPage();

    void Button_IndPAClick();
    void SpeedButton_PrFileClick();
    void SpeedButton_NinvClick();
    void Button_242cClick();
    void Button_25_SelClick();
    void Button_25_ExpClick();
    void BitBtn_Parm_SavClick();
    void BitBtn_Parm_DelClick();
    void PaymentModeChanged();
    // Leaving a carrier's or intermediary's tax code: checked with that party's country.
    void CheckFiscalField(QLineEdit* code, QLineEdit* country);
    // Double click on a labelled field: its lookup table "Tab" + help number + ".tab".
    void PickFieldValue(QLineEdit* field);
    // The table commands.
    void AddTableRow(EInvoiceDataGrid* grid);
    void ClearTable(EInvoiceDataGrid* grid);
    void ClearTableRow(EInvoiceDataGrid* grid);
    void PickCellValue(EInvoiceDataGrid* grid, int tableNumber);
    void PickTableRow(EInvoiceDataGrid* grid, int tableNumber);

    // Customer.
    QGroupBox* GroupBox4_Cess = nullptr;
    QRadioButton* RadioButton_UPA6 = nullptr;
    QRadioButton* RadioButton_Prv6 = nullptr;
    QLabel* Label_CodUf1 = nullptr;
    QLineEdit* Ed_CodUf1 = nullptr;
    QPushButton* Button_IndPA = nullptr;
    QLineEdit* Ed_NumInvio1 = nullptr;
    QPushButton* SpeedButton_Ninv = nullptr;
    QLineEdit* Ed_ProgrFile1 = nullptr;
    QPushButton* SpeedButton_PrFile = nullptr;
    QCheckBox* CheckBox_Altre6x = nullptr;
    QWidget* Panel_Altre6 = nullptr;
    QSpinBox* SpinEdit_Inv = nullptr;
    QLineEdit* Ed_IT6 = nullptr;
    QCheckBox* CheckBox_Fis6 = nullptr;
    QLineEdit* Ed_TitOnor6 = nullptr;
    QLineEdit* Ed_NumEori6 = nullptr;
    QLabel* Label_PecCl1 = nullptr;
    QLineEdit* Ed_PecCl1 = nullptr;
    QLabel* Label_Cliente = nullptr;
    // How the private or public choice was made for a customer whose record does not say it.
    QLabel* Label_ScelPE = nullptr;

    // Document.
    QComboBox* Cb_TipDoc4 = nullptr;
    QCheckBox* CheckBox_AltriDoc = nullptr;
    QWidget* Panel_AltriDoc = nullptr;
    QComboBox* Cbt_Divisa4 = nullptr;
    QCheckBox* CheckBox_Art73 = nullptr;
    QCheckBox* CheckBox_BolVirt = nullptr;
    QLineEdit* Ed_21161 = nullptr;
    QLineEdit* Ed_21162 = nullptr;
    QLineEdit* Ed_Rif_126 = nullptr;
    QLineEdit* Ed_Causale = nullptr;
    EInvoiceDataGrid* StringGrid_Causale = nullptr;

    QWidget* Panel_RitAcc = nullptr;
    QWidget* Panel_Rit = nullptr;
    QWidget* Panel_Cassa = nullptr;
    QComboBox* Cb_TipRit4 = nullptr;
    QComboBox* Cb_CasPag4 = nullptr;
    QComboBox* Cb_TpCas4 = nullptr;
    QComboBox* Cb_EsCas4 = nullptr;
    QLineEdit* Ed_RifAmm4 = nullptr;

    // Reference tables, progress and delivery notes.
    std::vector<QCheckBox*> CheckBox_21x;        // 212 .. 218
    std::vector<EInvoiceDataGrid*> StringGrid_21x;  // 212 .. 218
    std::vector<QWidget*> Panel_21x;

    // Transport, carrier, return.
    QCheckBox* CheckBox_219 = nullptr;
    QWidget* Panel_219 = nullptr;
    QCheckBox* CheckBox_2191 = nullptr;
    QWidget* Panel_2191 = nullptr;
    QCheckBox* CheckBox_FisV = nullptr;
    QLineEdit* Ed_ITV = nullptr;
    QLineEdit* Ed_PivaV = nullptr;
    QLineEdit* Ed_CodFiscV = nullptr;
    QLineEdit* Ed_NomeV = nullptr;
    QLineEdit* Ed_CognV = nullptr;
    QLineEdit* Ed_RagSocV = nullptr;
    QCheckBox* CheckBox_21912 = nullptr;
    QWidget* Panel_21912 = nullptr;

    // Other.
    QCheckBox* CheckBox_2110 = nullptr;
    QLineEdit* Ed_2110 = nullptr;
    QCheckBox* CheckBox_2111 = nullptr;
    QWidget* Panel_2111 = nullptr;

    // Payments.
    QCheckBox* CheckBox_24 = nullptr;
    QWidget* Panel_24 = nullptr;
    QComboBox* Cb_TipoPag6 = nullptr;
    QComboBox* Cb_CondPag6 = nullptr;
    QCheckBox* CheckBox_Riporta = nullptr;
    EInvoiceDataGrid* StringGrid_242 = nullptr;
    QPushButton* Button_242c = nullptr;

    // Detail.
    QCheckBox* CheckBox_Dett = nullptr;
    QWidget* Panel_Dett = nullptr;
    QCheckBox* CheckBox_CodArt5 = nullptr;
    QLabel* Label_TipCod5 = nullptr;
    QComboBox* Cbt_TipCod5 = nullptr;
    QComboBox* Cb_EsigIva5 = nullptr;
    QLineEdit* Ed_Rif_22115 = nullptr;

    // Attachments.
    QCheckBox* CheckBox_25 = nullptr;
    QWidget* Panel_25 = nullptr;
    EInvoiceDataGrid* StringGrid_25 = nullptr;
    QPushButton* Button_25_Sel = nullptr;
    QPushButton* Button_25_Exp = nullptr;

    // Intermediary.
    QCheckBox* CheckBox_151 = nullptr;
    QWidget* Panel_151 = nullptr;
    QLineEdit* Ed_15111_IdP = nullptr;
    QLineEdit* Ed_15112_Iva = nullptr;
    QLineEdit* Ed_1512_CodFisc = nullptr;
    QCheckBox* CheckBox_15Fis = nullptr;
    QLineEdit* Ed_15131_Den = nullptr;
    QLineEdit* Ed_15132_Nome = nullptr;
    QLineEdit* Ed_15133_Cogn = nullptr;
    std::vector<QRadioButton*> RadioGroup_16;

    // Parameters.
    QCheckBox* CheckBox_Parm = nullptr;
    QWidget* Panel_Parm = nullptr;
    QCheckBox* CheckBox1_Parm = nullptr;
    QCheckBox* CheckBox2_Parm = nullptr;
    QCheckBox* CheckBox5_Parm = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn_Parm_Sav = nullptr;
    QPushButton* BitBtn_Parm_Del = nullptr;

    // The field bindings, the help numbers of the labelled fields.
    std::vector<std::pair<QLineEdit*, QString EInvoiceFormData::*>> TextFields;
    std::vector<std::pair<QCheckBox*, bool EInvoiceFormData::*>> FlagFields;
    std::vector<std::pair<QComboBox*, int EInvoiceFormData::*>> ChoiceFields;
    std::vector<std::pair<EInvoiceDataGrid*, EInvoiceTable EInvoiceFormData::*>> TableFields;
    std::map<QLineEdit*, std::pair<int, QString>> HelpNumbers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A captioned text field put in the grid at the cell and the next, bound to the member, with
    // the help number F1 shows for it; a check box and a choice bound the same way.
    QLineEdit* AddTextField(QGridLayout* grid, int row, int column, const QString& caption,
                            QString EInvoiceFormData::*member, int help = 0);
    QCheckBox* AddFlagField(const QString& caption, bool EInvoiceFormData::*member);
    QComboBox* AddChoiceField(const QStringList& items, int EInvoiceFormData::*member);

    // The page's sections from the top down, then the handlers of its buttons and fields.
    void BuildCustomerSection(QVBoxLayout* page);
    void BuildDocumentSection(QVBoxLayout* page);
    void BuildWithholdingSection(QVBoxLayout* page);
    void BuildReferenceTables(QVBoxLayout* page);
    void BuildTransportSections(QVBoxLayout* page);
    void BuildOtherSection(QVBoxLayout* page);
    void BuildPaymentSection(QVBoxLayout* page);
    void BuildDetailSection(QVBoxLayout* page);
    void BuildAttachmentSection(QVBoxLayout* page);
    void BuildIntermediarySection(QVBoxLayout* page);
    void BuildParameterSection(QVBoxLayout* page);
    void ConnectCommands();

    bool arranging_ = false;
};

}  // namespace zel
