#pragma once

// TFormIncDoc: the collection of one or several sales invoices ("Incasso Documento") or the payment
// of purchase invoices ("Pagamento Fatture Acquisto"), or the change or cancellation of one already
// recorded. The form gathers amount, date, type, journal accounts and options, asks its consistency
// questions and, on OK, hands them to the collection posting. The side follows the current document
// kind: kind 1 collects, every other kind pays.

#include "docflow/collection_posting.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zel {

class TypedDateEdit;

struct RecArchivio;

// The routines the form calls outside itself, replaceable by tests; the defaults are the program's.
struct CollectionFormServiceHooks {
    // The current document's header; false when it cannot be read.
    std::function<bool()> ReadCurrentDocument;
    // False, after its own message, when the user may not change the document.
    std::function<bool()> IsDocumentOwnerWithMessage;
    std::function<void(const CollectionPostingInput& input)> RunPosting;
    // The due-date book of the side, not paid, searched by the party's name.
    std::function<void(const QString& partyName, int book)> OpenDueDateBook;
};
CollectionFormServiceHooks& CollectionFormServices();
void RestoreDefaultCollectionFormServices();

// The values the form remembers: one set per side, some common, and three in zeuMulti.dat.
struct CollectionSideMemory {
    QString* lastType;
    bool* updateJournal;
    int* account1;
    QString* code1;
    bool* account2Checked;
    int* account2;
    QString* code2;
};
CollectionSideMemory RememberedCollectionSide(bool collection);
bool& RememberedCollectionCommission();
bool& RememberedCollectionRememberType();
bool& RememberedCollectionOpenDueDates();
bool& RememberedCollectionAutoChoose();
bool& RememberedCollectionGrouping();       // zeuMulti.dat
int RememberedCollectionStatementDetail();  // zeuMulti.dat
bool& RememberedCollectionStatementArrow(); // zeuMulti.dat
// The amounts once typed for account 2, at most 100, and their keeping.
QStringList RememberedCollectionAccount2Amounts();
void RememberCollectionAccount2Amounts(const QStringList& amounts);

inline constexpr double kLirePerEuro = 1936.27;
inline constexpr int kMaxAccount2Amounts = 100;
// The instalment grid as designed, kept for more than three instalments.
inline constexpr int kInstalmentGridWidth = 303;
inline constexpr int kInstalmentGridDesignedHeight = 120;

// What OpenDocumentCollectionForm was given.
struct CollectionFormArguments {
    QString reference;  // one document's number, or "number/year/series" references joined by "-"
    QString invoiceNumberText;
    QString dateText;  // one document's date; empty for several
    bool allPosted = false;
    bool differentParties = false;
    bool multiple = false;
    bool editMode = false;
    QString paidText;
    QString totalText;
    QString partyName;
};

class TFormIncDoc : public QDialog {
    Q_OBJECT
public:
    explicit TFormIncDoc(const CollectionFormArguments& arguments, QWidget* parent = nullptr);

    // Texts, amounts, type and options from the arguments and the current document's header.
    void Prepare();
    void RefreshLayout();
    // The type's accounts and codes go into the account lists; its description is returned.
    QString ApplyCollectionTypeText(const QString& text);
    void RefreshMovementCodeLabel(int account);
    // Account 1 takes the entered amount, account 2 none.
    void SetCollectedAmount();
    void ConvertCollectionAmount(bool toLire);
    void FillInstalmentGrid(const QString& instalments);
    void SaveCollectionDefaults();
    // What the posting is handed.
    CollectionPostingInput PostingInput() const;

    bool Confirmed() const { return confirmed_; }
    int ConversionCount() const { return conversions_; }
    double Due() const { return due_; }
    bool Collection() const { return collection_; }

    void ButtonOkClick();
    void ButtonCancellaClick();
    void ButtonScegliClick();
    void ButtonDefaultClick();
    void ButtonLireClick();
    void ButtonEuroClick();
    void ButtonScadenzeClick();
    void ButtonRicevutaClick();
    void ButtonCalcolatriceClick();
    void ButtonTabella2Click();
    void ButtonCodice1Click();
    void ButtonCodice2Click();
    void ButtonHelpClick();
    void EditImportoExit();
    void EditCodiceExit(int account);
    void EditImportoContoExit(int account);
    void ComboContoChange(int account);
    void LabelDelClick();
    void GridScadenzeClick(int row);

    QLabel* LabelDoc;
    QLineEdit* EditNumFatt;      // "N. fatt."
    QLabel* LabelDel;            // "data ... anno ..."
    QLabel* LabelCliente;
    QLabel* LabelImportoDoc;     // "Importo doc. ..."
    QLabel* LabelAvviso;         // "ATTENZIONE!   Doc. non ancora Contabilizzato"
    QLabel* LabelData;
    TypedDateEdit* EditData;
    QLabel* LabelImporto;
    QLineEdit* EditImporto;
    QPushButton* ButtonCalcolatrice;
    QPushButton* ButtonLire;
    QPushButton* ButtonEuro;
    QRadioButton* RadioSaldo;
    QRadioButton* RadioAcconto;
    QLabel* LabelTipo;
    QLineEdit* EditTipo;
    QPushButton* ButtonScegli;
    QCheckBox* CheckAuto;
    QCheckBox* CheckMemorizzaTipo;
    QCheckBox* CheckPrimaNota;     // "Aggiorna prima nota"
    QCheckBox* CheckEstratto;      // "Aggiorna estratto conto"
    QCheckBox* CheckProvvigione;   // "Aggiorna provvigione Agente"
    QCheckBox* CheckRaggruppa;     // grouping of a multiple collection
    QLabel* LabelDettaglioEc;      // " indicare negli e/c "
    QComboBox* ComboDettaglioEc;
    QCheckBox* StatementArrowOption;
    QCheckBox* CheckApriScadenze;  // "Apri Scadenze"
    QCheckBox* CheckConsentiModifica;
    QCheckBox* CheckConto2;        // "Conto 2°"
    QComboBox* ComboConto1;
    QLineEdit* EditCodice1;
    QPushButton* ButtonCodice1;
    QLabel* LabelCodice1;
    QLineEdit* EditImporto1;
    QComboBox* ComboConto2;
    QLineEdit* EditCodice2;
    QPushButton* ButtonCodice2;
    QLabel* LabelCodice2;
    QComboBox* ComboImporto2;      // editable, with the amounts typed before
    QPushButton* ButtonTabella2;
    QTableWidget* GridScadenze;
    QPushButton* ButtonScadenze;
    QPushButton* ButtonRicevuta;
    QPushButton* ButtonDefault;
    QPushButton* ButtonHelp;
    QPushButton* ButtonCancella;  // "Cancella Incasso" / "Cancella Pagamento"
    QPushButton* ButtonOk;
    QPushButton* ButtonChiudi;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* AccountCombo(int account) const;
    QLineEdit* CodeEdit(int account) const;
    QLabel* CodeLabel(int account) const;
    QString AccountAmountText(int account) const;
    void SetAccountAmountText(int account, const QString& text);
    void ChooseMovementCodeFor(int account);
    bool Shown(const QWidget* widget) const;

    CollectionFormArguments args_;
    bool collection_ = true;
    bool confirmed_ = false;
    bool cancelRequest_ = false;
    bool accountListsFilled_ = false;
    bool dueDatesAllowed_ = false;
    bool instalmentsShown_ = false;
    int conversions_ = 0;
    double due_ = 0;
    QString partyLabel_;
    QString lastType_;
};

// Shows the collection form for one document (reference is its number) or several (reference is
// their list); true when it was confirmed and the posting made.
bool OpenDocumentCollectionForm(const QString& reference, const QString& invoiceNumberText, const QString& dateText,
                                bool allPosted, bool differentParties, bool multiple, bool editMode,
                                const QString& paidText, const QString& unusedText, const QString& totalText,
                                const QString& partyName);

}  // namespace zel
