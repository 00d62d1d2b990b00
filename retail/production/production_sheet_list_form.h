#pragma once

// "Seleziona Scheda di Produzione": the production sheets of a year found in the archive folder,
// with filters, deletion and the history of the sheet operations; it hands the choice (a new sheet
// with the next number, or a listed one) to the sheet window.

#include "core/window_positions.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class GradientWidget;

// The choice of the last ChooseProductionSheet.
struct ProductionSheetChoice {
    int result = 0;  // 0 none, 1 "Nuova Scheda", 2 "Visualizza Scheda"
    QString fileName;
    int number = 0;
    int year = 0;
};
extern ProductionSheetChoice& ChosenProductionSheet;

// The list grid.
inline constexpr int kListNumberColumn = 0;
inline constexpr int kListDateColumn = 1;
inline constexpr int kListCodeColumn = 2;
inline constexpr int kListDescriptionColumn = 3;
inline constexpr int kListLotColumn = 4;
inline constexpr int kListFileColumn = 5;
inline constexpr int kListColumnCount = 6;

class TFormScSchPro : public QDialog {
    Q_OBJECT
public:
    explicit TFormScSchPro(QWidget* parent = nullptr);

    // The opening: the year of the current documents, the full list and its highest number.
    void Prepare();
    // All (full) or the rows every filter matches; the folder is read again for the full list or
    // when the year changed since the last listing.
    void FillGrid(bool filtered);
    int HighestNumber() const { return highest_; }
    int Year() const;
    void UpdateButtons();

    // Handlers.
    void NuovaSchedaClick();
    void VisualizzaSchedaClick();
    void CancellaClick();
    void StoricoClick();
    void RicercaClick();
    void VisualTuttiClick();
    void ChiudiClick();

    QLabel* LabelConta = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QGroupBox* GroupBoxRicerca = nullptr;  // " Ricerca le schede: "
    QSpinBox* SpinEditAnno = nullptr;      // "Anno "
    QLineEdit* EditNumero = nullptr;       // "Numero "
    QLineEdit* EditData = nullptr;
    QLineEdit* EditCodice = nullptr;
    QLineEdit* EditDescrizione = nullptr;
    QLineEdit* EditLotto = nullptr;
    QCheckBox* CheckBoxContiene = nullptr;
    QCheckBox* CheckBoxInizia = nullptr;
    QPushButton* ButtonRicerca = nullptr;
    QPushButton* ButtonVisualTutti = nullptr;
    QPushButton* ButtonNuova = nullptr;
    QPushButton* ButtonVisualizza = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QPushButton* ButtonStorico = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    GradientWidget* Gradient = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReadFolder();
    void ComputeHighest();
    void SetColumnWidths();
    QString Cell(int row, int column) const;

    QStringList files_;
    int listedYear_ = -1;
    int highest_ = 0;
    KeptWindowPlacement placement_;
};

// The list window; true when a sheet was chosen (ChosenProductionSheet), isNew for "Nuova Scheda".
bool ChooseProductionSheet(bool& isNew);

}  // namespace zel
