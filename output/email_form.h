#pragma once

// The mail form "Gestore di Posta Elettronica": one message with recipients, subject, plain-text
// body and attachments, sent by the chosen mode of the mail or certified-mail account; the account
// parameters; the send history.

#include "core/window_positions.h"
#include "output/email_sending.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zel {

struct ELEM;
struct RecArchivio;

// The result of the last ComposeEmail: true after a sending by "Invia" or after "Salta"; a sending
// that failed keeps the form open, so "Chiudi" after it gives false.
extern bool& LastMailResult;
// Whether the last ComposeEmail really sent the message by SMTP or handed it to the mail program;
// anything that records a message as sent reads this one.
extern bool& LastSendSucceeded;

class TFormEmail : public QDialog {
public:
    TFormEmail();

    // Form state of one opening.
    bool certifiedMode = false;
    bool parametersOnly = false;
    bool searchedMode = false;
    QString textsFile;
    ELEM* element = nullptr;
    RecArchivio* archive = nullptr;
    bool formResult = false;  // "Invia" or "Salta"
    bool sent = false;    // the message went out or was handed over

    QTabWidget* Pages = nullptr;
    QWidget* PageMail = nullptr;
    QWidget* PageParameters = nullptr;
    QLineEdit* EditTo = nullptr;
    QLineEdit* EditCc = nullptr;
    QLineEdit* EditBcc = nullptr;
    QPushButton* ButtonBookTo = nullptr;
    QPushButton* ButtonBookCc = nullptr;
    QPushButton* ButtonBookBcc = nullptr;
    QGroupBox* GroupRecipients = nullptr;
    QLineEdit* EditSubject = nullptr;
    QPushButton* ButtonReadTexts = nullptr;
    QPushButton* ButtonSubjectPick = nullptr;
    QPushButton* ButtonSubjectAdd = nullptr;
    QPushButton* ButtonSubjectFileName = nullptr;
    QPlainTextEdit* EditBody = nullptr;
    QGroupBox* GroupAttachments = nullptr;
    QPlainTextEdit* EditAttachments = nullptr;
    QPushButton* ButtonPreview = nullptr;
    QPushButton* ButtonAddAttachment = nullptr;

    QGroupBox* GroupSendMode = nullptr;
    QRadioButton* SendModes[4] = {};
    QCheckBox* CheckAllowChanges = nullptr;
    QGroupBox* GroupAccount = nullptr;
    QComboBox* ComboHost = nullptr;
    QLineEdit* EditUser = nullptr;
    QLineEdit* EditPassword = nullptr;
    QCheckBox* CheckShowPassword = nullptr;
    QLineEdit* EditAddress = nullptr;
    QLineEdit* EditName = nullptr;
    QComboBox* ComboDomain = nullptr;
    QLabel* LabelUsingSmtp = nullptr;
    QPushButton* ButtonComplete = nullptr;
    QGroupBox* GroupSmtp = nullptr;
    QComboBox* ComboVersion = nullptr;
    QComboBox* ComboMode = nullptr;
    QComboBox* ComboUseTls = nullptr;
    QComboBox* ComboPort = nullptr;
    QPushButton* ButtonSsl = nullptr;
    QPushButton* ButtonTls = nullptr;
    QPushButton* ButtonSaveParameters = nullptr;
    QSpinBox* SpinYear = nullptr;
    QPushButton* ButtonHistory = nullptr;
    QGroupBox* GroupMapi = nullptr;
    QComboBox* ComboMapi = nullptr;

    QPushButton* ButtonSend = nullptr;
    QPushButton* ButtonClose = nullptr;
    QPushButton* ButtonSkip = nullptr;
    QPushButton* ButtonModels = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonSaveTexts = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonPaste = nullptr;

    int SendMode() const;
    MailMessage Message() const;

    void LoadEmailAccountIntoForm();
    EmailAccount AccountFromForm() const;
    void SaveEmailAccountFromForm();
    void UpdateEmailModeControls();
    void UpdateAttachmentPreview();
    void ApplySslDefaults();
    void ApplyTlsDefaults();
    int FillSmtpSettingsFromProvider();
    void CompleteAccountFromAddress();
    void AddAttachmentNameToSubject();

    void SendClick();
    void SkipClick();
    // Sends by the chosen mode and writes the history line; true when sent or handed over.
    bool SendEmailByChosenMode();
    bool SendEmailByMapiVariant();
    void ShowHistory();
    void ReadTextsClick();
    void SaveTextsClick();
    void DefaultClick();
    void PasteClick();
    void AddAttachmentClick();
    void PreviewClick();
    void ModelsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    KeptWindowPlacement placement_;
};

bool ComposeEmail(const QString& to, const QString& cc, const QString& bcc, const QString& subject,
                  const QString& body, const QString& attachments, const QString& textsFile, bool showSkip,
                  bool certifiedMail, bool parametersOnly, ELEM* element, RecArchivio* archive);
bool ComposeEmailWithBody(const QString& to, const QString& body);
// Mails the records of the archive chosen through its search, the addresses in Bcc.
bool EmailSearchedRecords(RecArchivio* archive);

// The recipients of a mass mailing: every address followed by ",", the names without address as
// "Alfa -Beta -Gamma".
struct SearchedAddresses {
    QString addresses;
    int count = 0;
    QString withoutAddress;
};
SearchedAddresses CollectSearchedAddresses(const RecArchivio* archive);

}  // namespace zel
