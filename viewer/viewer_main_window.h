#pragma once

// The viewer's main window: the preservation records of its folder in a grid, the search by kind,
// party, number, date, series, VAT number and tax code, and the opening of a record.

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zel::viewer {

class TFormAcqXml;
class TFormConXml;

// Columns 0..7 for a grid client width: columns 0-2 fill it, 3-7 lie beyond it.
std::array<int, 8> ViewerGridColumnWidths(int clientWidth);

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void FormShow();
    void BitBtn_RicClick();
    void RadioButton_VendClick();
    void BitBtn1_VisClick();
    void BitBtn1_CloseClick();

    // The hidden list taken at the first show, and the grid filled from it.
    void RefreshCdxRecordList();
    void FillCdxRecordGrid(bool withFilter);
    void SetViewerPartyCaption();
    void SetViewerGridColumnWidths();

    QStringList RecordNames;

    QLabel* Label_Cartella = nullptr;
    QTableWidget* JvStringGrid1 = nullptr;
    QPushButton* BitBtn1_Vis = nullptr;
    QRadioButton* RadioButton_Vend = nullptr;
    QRadioButton* RadioButton_Acqu = nullptr;
    QLabel* Label_RagSoc = nullptr;
    QLineEdit* Ed_Ric_RagSoc = nullptr;
    QLineEdit* Ed_Ric_NumDoc = nullptr;
    QLineEdit* Ed_Ric_DatDoc = nullptr;
    QLineEdit* Ed_Ric_Bollet = nullptr;
    QLineEdit* Ed_Ric_ParIva = nullptr;
    QLineEdit* Ed_Ric_CodFis = nullptr;
    QCheckBox* CheckBox_Iniz = nullptr;
    QCheckBox* CheckBox_Cont = nullptr;
    QPushButton* BitBtn_Ric = nullptr;
    QPushButton* BitBtn1_Close = nullptr;

    TFormConXml* FormConXml = nullptr;
    TFormAcqXml* FormAcqXml = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool listed_ = false;
};

}  // namespace zel::viewer
