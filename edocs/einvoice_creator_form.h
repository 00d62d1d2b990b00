#pragma once

// "Creazione Documento Elettronico in formato Xml": the current document becomes its FatturaPA file.
// Opened from the document editor (mode 0, with the data page), from the print and dispatch dialog
// (mode 1, from the data stored in the document) or, without a window, to convert the previous
// version's data file (mode 9). Its exit code tells the editor what the user chose next.

#include "edocs/fatturapa_element_writer.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace zel {

class TEInvoiceDataPage;
struct EInvoiceFormData;

// What the user asked for when leaving the creator.
inline constexpr int kCreatorExitClose = -10;
inline constexpr int kCreatorExitDetail = -1;
inline constexpr int kCreatorExitSave = 10;
inline constexpr int kCreatorExitPrint = 30;
inline constexpr int kCreatorExitSignOrSend = 40;

struct EInvoiceCreatorRunState {
    int CreatorExitCode = 0;
    // With exit code 40: "Invio -> pec" (on) or "Firma digitale" (off).
    bool SendByPecOnly = false;
    // Mode 9: the previous version's data file read, and the packed data it gave.
    QString LegacyEInvoiceDataPath;
    QString ConvertedEInvoiceData;
};
extern int& CreatorExitCode;
extern bool& SendByPecOnly;
extern QString& LegacyEInvoiceDataPath;
extern QString& ConvertedEInvoiceData;

// The two pages of the exchange system that "Controlla" opens.
struct EInvoiceCheckPages {
    QString CheckPageUrl = QStringLiteral("https://ivaservizi.agenziaentrate.gov.it/portale/");
    QString ToolsPageUrl = QStringLiteral("https://www.fatturapa.gov.it/it/strumenti/");
};
extern EInvoiceCheckPages& EInvoiceCheckPageSettings;

class TFormDocXml : public QDialog {
public:
    TFormDocXml();

    // Opening for a mode other than 9: the run state reset, the data prepared and shown, the pages
    // and commands arranged. The modal showing and the closing steps are ShowEInvoiceCreator's.
    void PrepareForDocument(int mode);
    void RefreshEInvoiceFileDisplay();
    // The tree page from the file; a failure is reported only while the form is shown.
    void LoadXmlTree(const QString& path);
    void ShowTextLines(const QStringList& lines);
    // The "Errori" page: the kept list of the document or the last run's, saved on closing.
    void ShowErrorLines(const QStringList& lines);
    // The data the writer and the file name use: the page's fields in mode 0, else the prepared data.
    EInvoiceFormData& Data();

    void BitBtn1Click();          // "Crea Xml"
    void Button_StXmlClick();     // "Anteprima"
    void Button_contr1Click();    // "Controlla"
    void Button_copyClick();
    void Button_ApriCartClick();
    void Button_MittClick();
    void Button3Click();          // the FatturaPA specification document
    void Button4Click();          // prints the error list
    void Button6Click();          // prints the file
    void CheckBox5Click();        // "Espandi"
    void SpinEdit1Change();
    // "Salva doc.": a protected document has nothing to save, and the form says so instead of closing.
    void Button_SalvaClick();
    // The commands that leave with an exit code.
    void LeaveWith(int exitCode, bool byPec = false);

    int Mode = 0;
    bool XmlCreated = false;
    bool FormShown = false;
    int LastRunErrorCount = 0;
    // The document's e-invoice went to the exchange system: no new file is made for it.
    bool EInvoiceSent = false;
    FatturaPAWriterState Writer;
    QStringList ErrorLines;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet_Dati = nullptr;
    QWidget* TabSheet_Err = nullptr;
    QWidget* TabSheet_Xml = nullptr;
    QWidget* TabSheet_Txt = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TEInvoiceDataPage* DataPage = nullptr;
    QLabel* Label19 = nullptr;
    QPlainTextEdit* Memo_Err = nullptr;
    QPushButton* Button4 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QPlainTextEdit* Memo_Xml = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button5 = nullptr;

    QLineEdit* Edit_nfXml1 = nullptr;
    QLabel* Label_Xml = nullptr;
    QPushButton* BitBtn1 = nullptr;
    // In place of "Crea Xml" once the e-invoice was sent: why no new file is offered.
    QLabel* Label_Inviata = nullptr;
    QPushButton* Button_StXml = nullptr;
    QPushButton* Button_copy = nullptr;
    QPushButton* Button_contr1 = nullptr;
    QCheckBox* CheckBox_Strumenti = nullptr;  // "Vis. pagina Strumenti"
    QPushButton* Button_ApriCart = nullptr;
    QPushButton* Button_Firma = nullptr;
    QPushButton* Button_pec = nullptr;
    QPushButton* Button1x = nullptr;
    QPushButton* Button_Mitt = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QPushButton* JvXPButton4 = nullptr;
    QPushButton* BitBtn_St = nullptr;
    QPushButton* Button_Salva = nullptr;
    QPushButton* Button_Dett = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    QStringList textLines_;
    bool preparing_ = false;
};

TFormDocXml& EInvoiceCreatorFormInstance();

// The creator in a mode (9: the data conversion, 0: the document editor, other: from the stored
// data). True when a file was created in this opening and its last run recorded no error (mode 9:
// the previous version's file was read).
bool ShowEInvoiceCreator(int mode);
// The document editor's step: the creator in mode 0; a non-zero exit code is added to the state.
void EditCurrentDocumentEInvoiceData(int& state);
// The file display and the commands of the creator, when it exists.
void RefreshEInvoiceFileDisplay();

// The checks "Crea Xml" makes before writing: "Controllare i dati relativi ai Pagamenti" when the
// first payment row lacks a mode or an amount, or pays by a mode that needs a bank with none given.
bool PaymentDataNeedCheck(const EInvoiceFormData& form);
// The warning itself, saying what to fill in and where; empty when nothing needs a check.
QString PaymentDataWarning(const EInvoiceFormData& form);
// A sales invoice of a series other than the first whose number has no suffix.
bool SeriesSuffixMissing();
// The information after a clean run, its lines joined by CR LF.
QString EInvoiceCreatedMessage(bool signatureStep, bool publicAdministration);

}  // namespace zel
