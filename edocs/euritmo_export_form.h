#pragma once

// The Euritmo export form (TFormExpEDI): which document and file the export concerns, the sender's
// EDI data kept in Mitt_EDI.dat, the grids that map each message's data items onto the header
// answers, and the start of the message writer, in a dialog or silently.

#include "edocs/euritmo_export.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QWidget;

namespace zel {

class FormInlineHelp;

inline constexpr char kEuritmoSettingsFileName[] = "Mitt_EDI.dat";
inline constexpr char kEuritmoSettingsMarker[] = "ScNfilVx9Ukj";

// The content of Mitt_EDI.dat: the sender data and, per message, the answer numbers of the grid
// rows that carry an item, in grid order.
struct EuritmoSettingsFile {
    EuritmoSenderData sender;
    std::array<QStringList, 3> maps;
    bool versioned = false;  // the version line is there: the maps were stored
};
// False when the file cannot be opened; numericError tells of values that are not numbers.
bool ReadEuritmoSettingsFile(const QString& path, EuritmoSettingsFile& settings, bool& numericError);
// False, with the write traced, when the file could not be written whole.
bool WriteEuritmoSettingsFile(const QString& path, const EuritmoSettingsFile& settings);
QString EuritmoSettingsFilePath();

class TFormExpEDI : public QDialog {
public:
    TFormExpEDI();

    // Mode 0 export dialog, 1 sender data only, 2 silent; arranges the pages and captions.
    void PrepareMode(int mode);
    void LoadEuritmoSettings();
    void SaveEuritmoSettings();
    void LoadEuritmoSenderData(const QString& path);
    void SaveEuritmoSenderData(const QString& path);
    void SaveEuritmoDataItemMaps();
    void FillEuritmoDocumentInfo();
    void RefreshEuritmoDataItemGrids(int messageKind = -1);
    void ResetEuritmoDataItemMap();
    void SetEuritmoSenderEditing();
    void ShowEuritmoExportCaption();
    // The sender data of the fields, for the writers.
    EuritmoSenderData SenderData() const;
    QTableWidget* DataItemGrid(int messageKind) const;

    void BitBtn_ExpClick();
    void BitBtn2Click();
    void BitBtn_Salva1Click();
    void BitBtn_Salva2Click();
    void BitBtn_RiprClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void TabSheet2Show();
    void RichEdit1DblClick();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet_Exp = nullptr;  // "Creazione file EDI "
    QWidget* TabSheet_Mitt = nullptr;  // "Dati Mittente"
    QWidget* TabSheet_Agg = nullptr;   // "Dati Agiuntivi Testata"
    QWidget* TabSheet2 = nullptr;      // "Help"

    QLabel* Label_Exp = nullptr;
    QLineEdit* Edit_NumDoc = nullptr;
    QLineEdit* Edit_DataDoc = nullptr;
    QLineEdit* Edit_IntDoc = nullptr;
    QLineEdit* Edit_DmeDoc = nullptr;
    QLineEdit* Edit_nf_EDI = nullptr;
    QLineEdit* Edit_DirEDI = nullptr;
    QPushButton* BitBtn_Exp = nullptr;

    QCheckBox* CheckBox1 = nullptr;
    QGroupBox* GroupBox_Mitt = nullptr;
    QComboBox* ComboBox_Edi_Mitt_2 = nullptr;
    // Edit_Edi_Mitt_1, Edit_RAGSOCF ... Edit_EMAIL, Edit_Edi_CodNad in the order of EuritmoSenderText.
    std::array<QLineEdit*, kEuritmoSenderTextCount> SenderEdits{};
    QComboBox* ComboBox_Edi_CodNad = nullptr;
    QPushButton* BitBtn_Salva1 = nullptr;

    QCheckBox* CheckBox2 = nullptr;
    QGroupBox* GroupBox_Agg = nullptr;
    QTabWidget* PageControl_Agg = nullptr;
    QTableWidget* JvSg_Invoic = nullptr;
    QTableWidget* JvSg_Desadv = nullptr;
    QTableWidget* JvSg_Orders = nullptr;
    QPushButton* BitBtn_Salva2 = nullptr;
    QPushButton* BitBtn_Ripr = nullptr;

    QTextEdit* RichEdit1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    int Mode = 0;
    bool ExportConfirmed = false;

private:
    FormInlineHelp* help_ = nullptr;
    int helpKind_ = -1;  // the message kind of the help page loaded
    bool signalsBlockedForRefresh_ = false;
};

// The main routine: the export confirmed (after "Esporta", or always in silent mode).
bool ShowEuritmoExportDialog(int mode);
// The export of the print and dispatch dialog: kind 0 INVOIC, 1 DESADV, 2 ORDERS; silent unless its
// box of the export information is checked.
bool ExportDocumentEuritmo(bool silent, int messageKind);
// "Dati Euritmo (EDI)" of the print and dispatch dialog.
bool EditEuritmoSenderData();
// The INVOIC export of the FILCONAD record type 9.
bool StartEuritmoInvoicExport(const QString& supplierCode);

}  // namespace zel
