#pragma once

// TFrameDatPnco: the frame of the forms that post a document's amounts to the journal. For the
// taxable amount, the tax, the total and the payment it says whether each is posted, on which
// account and with which movement code. The host hands it a posting-settings text and its saved
// default when its form opens and takes both back when it closes.
//
// Posting-settings text: four groups (Imponibile, Imposta, Totale, Pagamento) of three fields, each
// followed by "|": the flag "S"/"N" (empty reads as "S"), the account's two-digit number, the code.

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

// The counter's sale: its total is a day's takings (09 "Corrispettivi"), not a customer's invoice, and
// its payment is the money in the drawer (01 "Cassa", the sheet a shop keeps).
inline const QString kRetailPostingDefault = QStringLiteral("S|04|EIV01|S|05|EIV01|S|09|EIV01|S|01|EV101|");
inline const QString kPurchasePostingDefault = QStringLiteral("S|04|UPF01|S|05|UPF01|S|07|UPF01|N|01||");
inline const QString kSalesPostingDefault = QStringLiteral("S|04|EIF01|S|05|EIF01|S|06|EIF01|N|01|EVC01|");
inline const QString kClearedPostingSettings = QStringLiteral("S|||S|||S|||S|||");

// The built-in default chosen at the last initialisation and the saved default, one pair for the
// program (the frame's hosts take turns).
struct JournalFrameDefaults {
    QString BuiltIn;
    QString Saved;
};
extern JournalFrameDefaults& JournalFrameDefaultTexts;

class TFrameDatPnco : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLines = 4;  // A Imponibile, B Imposta, C Totale, D Pagamento

    explicit TFrameDatPnco(QWidget* parent = nullptr);

    // Chooses the built-in default (retail first, then purchases, else sales), keeps cRegDef as the
    // saved default, fills the account lists and loads sRegistraz.
    void InizioFrameDatPnco(const QString& sRegistraz, const QString& cRegDef, bool purchases, bool retail);
    // result := the frame as a posting-settings text; sRegisDef := the saved default when not blank.
    void FineFrameDatPnco(QString& sRegisDef, QString& result);
    // The account and code controls of a line are shown while its box is ticked (and, for
    // Pagamento, shown).
    void AbilitaCompPnota();
    void VisModifica(bool VisOk);
    // Captions and hints through the interface translation, when it is on.
    void TraduciComp();

    // A blank text loads the saved default, or the built-in one when that is empty too.
    void LoadPostingSettings(const QString& text);
    QString ComposePostingSettings() const;
    void RefreshCodeDescriptions();
    void RefreshCodeDescription(int line);

    void CheckBoxModificaClick();
    void LeggiDefaultClick();
    void AzzeraClick();
    void SalvaDefaultClick();
    void InizializzaClick();
    void EditExit(int line);
    void ChooseCodeClick(int line);

    QGroupBox* GroupBox4 = nullptr;
    std::array<QCheckBox*, kLines> CheckBox{};      // CheckBoxA..CheckBoxD
    std::array<QComboBox*, kLines> ComboBox{};      // ComboBoxA..ComboBoxD
    std::array<QLineEdit*, kLines> Edit{};          // EditA..EditD
    std::array<QPushButton*, kLines> CodeButton{};  // "Elenco codici movimento"
    std::array<QLabel*, kLines> CodeLabel{};        // the code's description
    QCheckBox* CheckBoxModifica = nullptr;
    QPushButton* ButtonLeggiDefault = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonSalvaDefault = nullptr;
    QPushButton* ButtonInizializza = nullptr;
    QLabel* LabelNota = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyModifica();
};

}  // namespace zel
