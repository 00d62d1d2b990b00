#pragma once

// TFormE_Comm "Esportazione dati per e-commerce": when the articles, customers and suppliers are
// exported for the e-commerce connector (kept per workstation), their export specifications
// ("Configura") and the manual export.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zel {

// Shows the form modally, filled from the settings; true when "Esporta" was pressed.
bool OpenEcommerceExportSettings();

class TFormE_Comm : public QDialog {
    Q_OBJECT
public:
    explicit TFormE_Comm(QWidget* parent = nullptr);

    // The settings into the controls, and back (with the repeat rule).
    void ShowSettings();
    void StoreSettings();
    // The visibility rules, applied on every box click and at showing.
    void UpdateVisibility();

    void ButtonSalvaClick();    // "Salva parametri"
    void ButtonEsportaClick();  // "Esporta"
    void ButtonConfiguraClick(int type);
    void ButtonCartellaClick();
    bool ExportPressed() const { return exportPressed_; }

    QCheckBox* CheckAuto = nullptr;
    QGroupBox* GroupSchedule = nullptr;  // " Esportare i dati "
    QCheckBox* CheckStart = nullptr;
    QCheckBox* CheckExit = nullptr;
    QCheckBox* CheckHours = nullptr;
    std::array<QSpinBox*, 4> SpinHour{};
    std::array<QSpinBox*, 4> SpinMinute{};
    QLabel* LabelOre = nullptr;
    QLabel* LabelMinuti = nullptr;
    QCheckBox* CheckRepeat = nullptr;
    QSpinBox* SpinRepeatHours = nullptr;
    QSpinBox* SpinRepeatMinutes = nullptr;
    QCheckBox* CheckConfirm = nullptr;
    QCheckBox* CheckBatch = nullptr;
    QGroupBox* GroupArchives = nullptr;  // " Esportare ... "
    std::array<QCheckBox*, 3> CheckArchive{};    // "Articoli", "Clienti", "Fornitori"
    std::array<QPushButton*, 3> ButtonConfigura{};
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonEsporta = nullptr;
    QPushButton* ButtonCartella = nullptr;  // "Apre la cartella dove vengono esportati i file"

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool exportPressed_ = false;
};

}  // namespace zel
