#pragma once

// TFormArModR "Modifica rapida dell'anagrafica": the kind of change, its parameters and the target
// field for the elements of the last search (quick_modification.h).

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace zel {

struct RecArchivio;
struct QuickModification;
class RadioGroupBox;

// The search of a round: SearchArchiveElements unless a test puts its own; true when elements were
// chosen.
extern std::function<bool(RecArchivio* archive, const QString& caption)> QuickModifyElementSearch;

class TFormArModR : public QDialog {
    Q_OBJECT
public:
    TFormArModR(RecArchivio* archive, int selectedCount, int targetItem, QWidget* parent = nullptr);

    // The parameters of the dialog as one change.
    QuickModification Change() const;
    // The page's wording: "Inserisce nel campo ..." with the target and the count.
    QString Wording(int kind) const;
    // Page furniture after any choice.
    void UpdatePages();
    void RadioGroupTipoClick();
    void EditDaNumeroExit();
    void BitBtnCampoClick();
    void BitBtnTabellaClick();
    void BitBtnModificaClick();

    int TargetItem() const;

    RadioGroupBox* RadioGroupTipo = nullptr;  // " Tipo di modifica del campo "
    QComboBox* ComboCampo = nullptr;          // the target field
    QStackedWidget* PageControl1 = nullptr;
    QLabel* LabelDescrizione[7] = {};
    QLineEdit* EditValore = nullptr;          // "Valore Costante da inserire nel campo:"
    QPushButton* BitBtnTabella = nullptr;
    QSpinBox* EditNumIniziale = nullptr;      // "Numero iniziale"
    QSpinBox* EditIncremento = nullptr;       // "Incremento"
    QSpinBox* EditLungMin = nullptr;          // "Lunghezza minima"
    QLabel* LabelNumIniziale = nullptr;
    QLabel* LabelIncremento = nullptr;
    QLabel* LabelLungMin = nullptr;
    QCheckBox* CheckBoxCodiceInterno = nullptr;
    QCheckBox* CheckBoxCodiceBarre = nullptr;
    QSpinBox* EditDaNumero = nullptr;         // "Da numero"
    QSpinBox* EditANumero = nullptr;          // "A numero"
    QSpinBox* EditLungMinCasuale = nullptr;
    QComboBox* ComboOrigine = nullptr;        // "Campo origine:"
    RadioGroupBox* RadioGroupCopia = nullptr; // " Tipo di copia "
    QLabel* LabelSeparatore = nullptr;
    QLineEdit* EditSeparatore = nullptr;      // "Carattere separatore parole"
    QLabel* LabelPrefisso = nullptr;
    QLineEdit* EditPrefisso = nullptr;
    QLabel* LabelSuffisso = nullptr;
    QLineEdit* EditSuffisso = nullptr;
    QCheckBox* CheckBoxSpazio = nullptr;      // "Inserire spazio"
    QCheckBox* CheckBoxTogliSpazi = nullptr;  // "Togliere gli spazi dal campo modificato"
    QRadioButton* RadioFormula = nullptr;     // "Formula:"
    QRadioButton* RadioConvertire = nullptr;  // "Convertire in Lire"
    QLineEdit* EditFormula = nullptr;
    QPushButton* BitBtnCampo = nullptr;
    QCheckBox* CheckBoxSoloSostituire = nullptr;
    QLineEdit* EditRicercare = nullptr;       // "Ricercare"
    QLineEdit* EditSostituire = nullptr;      // "e sostituire con"
    QComboBox* ComboProvincia = nullptr;      // "Campo contenente la provincia"
    QCheckBox* CheckBoxSuccessione = nullptr; // "Effettuare più modifiche in successione"
    QPushButton* BitBtnModifica = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnCalcolatrice = nullptr;

private:
    RecArchivio* archive_;
    int count_;
};

}  // namespace zel
