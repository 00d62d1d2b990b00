#pragma once

// TFormIndcPA "Ricerca Codici Ufficio (Indici PA)": asks the national index of public
// administrations for the offices of an entity's fiscal code and returns the chosen office code to
// the electronic-invoice data form.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class GradientWidget;

// The service's host; the request goes to its path "/public-ws/WS01_SFE_CF.php" over plain HTTP.
extern QString OfficeCodeServiceHost;
// On entry the code the caller passes in; after "Riporta" the chosen code.
extern QString SelectedOfficeCode;
// Result rows of the last search (0 before the first).
extern int OfficeCodeRowCount;
// The reply text of the last search.
extern QString OfficeCodeReply;

inline constexpr int kOfficeCodeColumn = 5;

class TFormIndcPA : public QDialog {
    Q_OBJECT
public:
    explicit TFormIndcPA(QWidget* parent = nullptr);

    // "Ricerca": posts the fiscal code and reads the reply into the grid.
    void QueryOfficeCodeService();
    // Empties the results and fills them from the reply, with the warnings of a short or failed reply.
    void ParseOfficeCodeReply(const QString& reply);
    void BitBtnRiportaClick();
    void BitBtnTrovaClick();
    void BitBtnTrovaSuccClick();

    QLabel* LabelIntro = nullptr;
    QLineEdit* EditCodFis = nullptr;
    QPushButton* BitBtnRicerca = nullptr;
    QLabel* LabelTrovati = nullptr;
    QTableWidget* StringGrid1 = nullptr;  // "N.", "Codice", "Amministrazione", "Ufficio", "Stato", "Codice Ufficio"
    GradientWidget* Panel1 = nullptr;
    QPushButton* BitBtnTrova = nullptr;      // "Tova"
    QPushButton* BitBtnTrovaSucc = nullptr;  // "Trova succ."
    QPushButton* BitBtnRiporta = nullptr;
    QPushButton* BitBtnChiudi = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Opens the dialog on the fiscal code; true when the user left with "Riporta" (SelectedOfficeCode
// then holds the current row's office code, empty on an empty row). Otherwise the code is unchanged.
bool ShowPublicOfficeCodeSearch(const QString& currentOfficeCode, const QString& entityFiscalCode);

}  // namespace zel
