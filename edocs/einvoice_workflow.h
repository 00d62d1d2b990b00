#pragma once

// The signature and transmission workflow of an electronic invoice (TFormF23Xml): it starts the
// user's signature program or web site with the invoice, files the signed file, sends the invoice
// to the exchange system by certified mail (a program, a web page or the program's own mailer),
// marks it as sent, opens the time-stamp page, and edits the configuration kept in "zeF23Xml.dat".

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

namespace zel {

// The configuration, one line each in "zeF23Xml.dat" in this order.
struct EInvoiceWorkflowSettings {
    bool SignWithProgram = true;
    bool SignWithLink = false;
    bool PecWithProgram = false;
    bool PecWithLink = false;
    QString SignatureProgram;
    QString SignatureLink;
    QString PecProgram;
    QString PecLink;
    bool TimeStampWithLink = true;
    QString TimeStampLink;
    QString SdiPecAddress;
    bool PecWithInternalMailer = true;
};

inline constexpr char kWorkflowSettingsFile[] = "zeF23Xml.dat";

// The exchange system's certified-mail address for receiving invoices: a value of the installation.
extern QString& DefaultSdiPecAddress;
// Recomputed after every load and save; the e-invoice creator shows its buttons by them.
extern bool& SignatureToolConfigured;
extern bool& PecToolConfigured;
// The preservation index file the caller sets before modes 4 and 5.
extern QString& WorkflowIndexFileName;

bool IsSignatureToolConfigured(const EInvoiceWorkflowSettings& s);
bool IsPecToolConfigured(const EInvoiceWorkflowSettings& s);
// Both flags, and an empty SdI address becomes DefaultSdiPecAddress.
void UpdateWorkflowAvailability(EInvoiceWorkflowSettings& s);
// A blank path does nothing. A file that cannot be read leaves the settings as they are; a failed
// write is traced under "SalvaIn", keeps the previous file and gives false.
void LoadEInvoiceWorkflowSettings(const QString& path, EInvoiceWorkflowSettings& s);
bool SaveEInvoiceWorkflowSettings(const QString& path, EInvoiceWorkflowSettings& s);
QString WorkflowSettingsPath();

// Starts an outside program with its arguments; replaceable so that tests see what would start.
using WorkflowProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
void InstallWorkflowProgramStarter(WorkflowProgramStarter starter);  // null brings back QProcess

// Modes: 0 signature and PEC, 1 signature, 2 PEC, 3 signature then PEC of the current document;
// 4 signature and 5 time stamp of a preservation index; 6 and 7 the signature and PEC
// configuration; 8 PEC of the current document, at once with the program's own mailer.
class TFormF23Xml : public QDialog {
public:
    explicit TFormF23Xml(int mode);

    bool IsParameterMode() const { return Mode == 6 || Mode == 7; }
    bool IsDocumentMode() const { return Mode == 1 || Mode == 2 || Mode == 3 || Mode == 8; }

    // The configuration into the fields and back.
    void ShowSettings(const EInvoiceWorkflowSettings& s);
    EInvoiceWorkflowSettings ReadSettings() const;
    void FillDocumentFields();
    // Visibility, enabling and captions by mode, page, choices and editing.
    void Arrange();
    void ShowSignaturePage();
    void ShowPecPage();
    void ShowTimeStampPage();
    void LoadInfoPane();

    void SignatureActionClick();
    void SendEInvoiceByInternalMail();
    void TimeStampActionClick();
    void Button_ArchiviaClick();
    // Silent after a send by the own mailer: no question, no information.
    void MarkAsSent(bool silent);
    void Button_Fase3Click();
    void Button_VisualizzaClick();
    void Button_ContabilizzaClick();
    void Button_HelpClick();
    void Button_CartellaClick();
    void Button_AbilitaClick();
    void Button_SalvaModificheClick();
    void Button_FirmaProgrammaClick();
    void Button_PecProgrammaClick();
    void Button_ParametriAccClick();

    int Mode = 0;
    bool OnSignaturePage = false;
    int WorkflowStepReached = 0;
    bool WorkflowStepDone = false;
    QString RecordPath;
    QString DocumentText;
    bool SignatureActionRan = false;
    bool PecActionRan = false;

    QTabWidget* PageControl = nullptr;
    QWidget* TabFirma = nullptr;
    QWidget* TabPec = nullptr;
    QWidget* TabMarca = nullptr;
    QCheckBox* CheckBox_Modifica = nullptr;  // "Modifica parametri", hidden

    QGroupBox* GroupBox_DocFirma = nullptr;
    QLabel* Label_DocFirma = nullptr;
    QLabel* Label_FileFirma = nullptr;
    QLineEdit* Ed_FileFirma = nullptr;
    QPushButton* Button_CopiaFirma = nullptr;
    QGroupBox* GroupBox_ParFirma = nullptr;
    QRadioButton* Radio_FirmaProgramma = nullptr;
    QRadioButton* Radio_FirmaLink = nullptr;
    QLineEdit* Ed_FirmaProgramma = nullptr;
    QPushButton* Button_FirmaProgramma = nullptr;
    QLineEdit* Ed_FirmaLink = nullptr;
    QPushButton* Button_AbilitaFirma = nullptr;
    QPushButton* Button_SalvaFirma = nullptr;

    QGroupBox* GroupBox_DocPec = nullptr;
    QLabel* Label_DocPec = nullptr;
    QLineEdit* Ed_DocInvio = nullptr;
    QPushButton* Button_CopiaPec = nullptr;
    QGroupBox* GroupBox_ParPec = nullptr;
    QRadioButton* Radio_PecProgramma = nullptr;
    QRadioButton* Radio_PecLink = nullptr;
    QRadioButton* Radio_PecInterno = nullptr;
    QLineEdit* Ed_PecProgramma = nullptr;
    QPushButton* Button_PecProgramma = nullptr;
    QLineEdit* Ed_PecLink = nullptr;
    QLineEdit* Ed_IndirizzoSdi = nullptr;
    QPushButton* Button_ParametriAcc = nullptr;
    QPushButton* Button_AbilitaPec = nullptr;
    QPushButton* Button_SalvaPec = nullptr;

    QGroupBox* GroupBox_Marca = nullptr;
    QCheckBox* CheckBox_MarcaLink = nullptr;
    QLineEdit* Ed_MarcaLink = nullptr;
    QPushButton* Button_AbilitaMarca = nullptr;
    QPushButton* Button_SalvaMarca = nullptr;

    QPushButton* Button_Firma = nullptr;
    QPushButton* Button_Pec = nullptr;
    QPushButton* Button_Marca = nullptr;
    QPushButton* Button_Archivia = nullptr;
    QPushButton* Button_Contrassegna = nullptr;
    QPushButton* Button_Fase3 = nullptr;
    QPushButton* Button_Visualizza = nullptr;
    QPushButton* Button_Contabilizza = nullptr;
    QPushButton* Button_Help = nullptr;
    QPushButton* Button_Cartella = nullptr;
    QTextEdit* RichEdit_Info = nullptr;

private:
    bool arranging_ = false;
};

// The form in a mode; the result is whether the run recorded a phase (for mode 8 with the own
// mailer, whether the message was sent). Also sets LastSendSucceeded to it.
bool OpenEInvoiceWorkflow(int mode);
// Sends the current document by certified mail and, when sent, sets its PEC output flag and saves
// header and key; true when sent.
bool SendEInvoiceByPecAndMarkDocument();

}  // namespace zel
