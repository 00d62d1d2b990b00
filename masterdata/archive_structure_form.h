#pragma once

// TFormArchst "Modifica Struttura Archivio": changes a field's length, deletes, adds or moves a field
// and rewrites the archive (archive_structure.h); in mode 5 "Scelta Campo Archivio" it only lets the
// user pick a field.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace zel {

struct RecArchivio;

class TFormArchst : public QDialog {
    Q_OBJECT
public:
    TFormArchst(RecArchivio* archive, int mode, QWidget* parent = nullptr);

    int Mode() const { return mode_; }
    bool StructureChanged() const { return structureChanged_; }
    QString HelpPage() const;

    // The grid from the field table; the total; the selection of the mode.
    void FillFieldGrid();
    // A click on a grid row.
    void StringGrid1Click(int row);
    // The field number changed: its row is selected.
    void EditNumCampoChange();
    // A choice in the predefined list, or its button.
    void ComboPredefinitiChange();
    void BitBtnPredefinitoClick();
    // A double click on the total label: the record-size line.
    void LabelTotaleDblClick();
    // OK: confirm, choose, or rewrite; then log and close unless "in successione".
    void BitBtnOkClick();
    void BitBtnChiudiClick();

    QLabel* LabelTitolo = nullptr;         // the mode's title
    QLabel* LabelArchivio = nullptr;       // "Archivio " + title
    QTableWidget* StringGrid1 = nullptr;   // "Nome campo", "Lung"
    QLabel* LabelNumCampo = nullptr;       // field number, "Posizione" or "Pos. Iniziale"
    QSpinBox* EditNumCampo = nullptr;
    QLabel* LabelNomeCampoSel = nullptr;   // the selected field's name
    QLabel* LabelPosFinale = nullptr;      // "Pos. Finale"
    QSpinBox* EditPosFinale = nullptr;
    QLabel* LabelNomeDest = nullptr;       // the destination field's name
    QLabel* LabelLunghezza = nullptr;      // "Lunghezza"
    QSpinBox* EditLunghezza = nullptr;
    QLabel* LabelLunghMax = nullptr;       // "(Lunghezza max 999 caratteri)"
    QLabel* LabelNome = nullptr;           // "Nome campo"
    QLineEdit* EditNome = nullptr;
    QLabel* LabelMaxCampi = nullptr;       // "(Max 240 campi)"
    QGroupBox* GroupBoxPredefiniti = nullptr;
    QComboBox* ComboPredefiniti = nullptr;
    QPushButton* BitBtnPredefinito = nullptr;
    QLabel* LabelAvviso = nullptr;         // the three warning lines
    QLabel* LabelTotale = nullptr;         // "Lunghezza totale campi = ..."
    QCheckBox* CheckBoxSuccessione = nullptr;
    QLabel* LabelAttendere = nullptr;      // "* * *   A t t e n d e r e   * * *"
    QWidget* PanelButtons = nullptr;
    QWidget* PanelFields = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* BitBtnHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateWarning();
    int SelectedField() const;

    RecArchivio* archive_;
    int mode_;
    bool structureChanged_ = false;
    bool moveFinalNext_ = false;  // mode 4: the next click sets "Pos. Finale"
};

}  // namespace zel
