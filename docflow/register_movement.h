#pragma once

// TFormPagDoc "Registra Movimento": a collection from a customer or a payment to a supplier that
// belongs to no document, on one or two journal accounts and, optionally, as a line of the party's
// statement, with the receipt at hand.

#include "archive/personalisation.h"  // RegisterMovementButtonShown

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

class TypedDateEdit;

struct ELEM;
struct RecArchivio;

// " Riporta ": the statement side of the movement.
inline constexpr int kStatementInDare = 0;
inline constexpr int kStatementInAvere = 1;

// What the form hands to the posting.
struct RegisteredMovement {
    int side = 1;  // 1 customer, 2 supplier
    RecArchivio* archive = nullptr;
    int partyCode = 0;   // internal code
    QString partyLabel;  // "Cliente: " / "Fornitore: " + name
    int day = 0, month = 0, year = 0;
    QString amountText;
    QString reference;  // "Riferimento"
    QString typeText;   // "Descrizione Movimento:"
    QString lastTypeText;  // the type as last chosen, its bracketed accounts and codes kept
    int book = 0;          // "bollettario"
    bool updateJournal = false;    // "Aggiorna prima nota"
    bool updateStatement = false;  // "Aggiorna Estratto Conto"
    int statementSide = kStatementInAvere;
    bool sameAsJournal = false;  // "come prima nota"
    QString account1Name, account1Code, account1AmountText;
    bool account2Checked = false;  // "Conto 2°"
    QString account2Name, account2Code, account2AmountText;
};

// "F. " + the reference padded to two digits, then the type in brackets; the type alone without a
// reference; then a blank and the party label.
QString RegisteredMovementAnnotation(const QString& reference, const QString& typeText, const QString& partyLabel);

// Posts the journal registrations and the statement line, keeps the side's choices, fills a blank
// collection type of the party, reports the journal numbers and logs the operation. The journal and
// statement go through the collection posting's services. The whole movement (journal lines and
// their mirrors, statement line, party type, log) is recorded before the first write, so that a run
// cut short by a kill is completed by CompleteInterruptedRegisteredMovement, never posted twice.
void PostRegisteredMovement(const RegisteredMovement& movement);

// The record of the station's movement under way, in the archive root folder.
QString RegisteredMovementRecordPath();
// Completes the movement a kill or a refusal left unfinished, with a message that says so; false
// when it could not be completed (the record stays for the next try).
bool CompleteInterruptedRegisteredMovement();

class TFormPagDoc : public QDialog {
    Q_OBJECT
public:
    TFormPagDoc(int side, RecArchivio* archive, ELEM* party, QWidget* parent = nullptr);

    // Reference, caption, statement side, book list, type, amount and date of a new movement; the
    // current document kind becomes 1 (customers) or 5 (suppliers).
    void SetupRegisterMovementForm();
    void UpdateLayout();
    // Both account amounts; account 2's code may bring its standard amount.
    void SetMovementAmount(const QString& text);
    // The code's description without its "[...]"; a non-zero amount in brackets becomes the account's.
    void RefreshMovementCodeLabel(int account);
    // Remembers the whole text, sets the accounts and codes of its bracketed parts; the description.
    QString ApplyCollectionTypeText(const QString& text);
    // "come prima nota": " Riporta " from account 1's code, "in avere" for an income code.
    void SyncStatementSideWithCode();
    void ConvertMovementAmount(bool toLire);

    void ComboBoxContoChange(int account);
    void EditCodiceExit(int account);
    void ButtonCodiceClick(int account);
    void EditImportoContoExit(int account);
    void EditImportoExit();
    void ButtonScegliClick();
    void ButtonScadenzeClick();
    void ButtonRicevutaClick();
    void ButtonHelpClick();
    void ButtonOkClick();

    RegisteredMovement Movement() const;
    bool Confirmed() const { return ok_; }
    int Conversions() const { return conversions_; }
    // Runs the posting with the form's values; called after OK.
    void PostRegisteredMovement();

    QLabel* LabelParty;
    QLabel* LabelTipo;
    QLineEdit* EditTipo;
    QPushButton* ButtonScegli;
    TypedDateEdit* EditData;
    QLineEdit* EditImporto;
    QPushButton* ButtonLire;
    QPushButton* ButtonEuro;
    QLineEdit* EditRiferimento;
    QComboBox* ComboBoxBollettario;
    QCheckBox* CheckBoxConsentiModifica;
    QCheckBox* CheckBoxPrimaNota;
    QCheckBox* CheckBoxEstrattoConto;
    QCheckBox* CheckBoxConto2;
    QCheckBox* CheckBoxComePrimaNota;
    QRadioButton* RadioSaldo;
    QRadioButton* RadioAcconto;
    QGroupBox* GroupRiporta;
    QRadioButton* RadioDare;
    QRadioButton* RadioAvere;
    QCheckBox* CheckBoxVisualizzaTasto;
    // Index 0 account 1, index 1 account 2.
    QComboBox* ComboBoxConto[2];
    QLineEdit* EditCodice[2];
    QPushButton* ButtonCodice[2];
    QLabel* LabelCodice[2];
    QLabel* LabelImportoConto[2];
    QLineEdit* EditImportoConto[2];
    QPushButton* ButtonScadenze;
    QPushButton* ButtonRicevuta;
    QPushButton* ButtonHelp;
    QPushButton* ButtonOk;
    QPushButton* ButtonAnnulla;

private:
    void activateAccount(int account);
    // The two account lists, once, preset with the side's remembered accounts and codes.
    void fillAccountLists();

    int side_;
    RecArchivio* archive_;
    int partyCode_ = 0;
    QString partyName_;
    QString partyLabel_;
    QString helpPage_;
    QString lastTypeText_;
    int conversions_ = 0;
    bool ok_ = false;
    bool updating_ = false;
    bool accountsFilled_ = false;
};

// Side 1 customers, 2 suppliers: the statement right of the side, the party chosen in the archive
// search, the form; on OK the movement is posted. True when confirmed.
bool OpenRegisterMovementForm(int side);

}  // namespace zel
