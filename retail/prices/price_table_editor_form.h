#pragma once

// "Tabella Prezzi x Quantità": one quantity price table shown read-only and, after "Modifica",
// built from a quantity range or empty, resized, imported from pasted text, repriced, copied to and
// from named copies, printed, saved and deleted. In mode 1 "Seleziona" hands the number back.

#include "core/window_positions.h"
#include "documents/goods/price_tables.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

class PriceTableGrid;

class TFormTabPrz : public QDialog {
public:
    // mode 0 view and edit, 1 also "Seleziona".
    TFormTabPrz(int mode, int number, const QString& description, QWidget* parent = nullptr);
    ~TFormTabPrz() override;

    // The table of the number shown into the grid.
    void LoadNumber(int number);
    // The grid as a table and back.
    PriceTable TableFromGrid() const;
    void ShowTable(const PriceTable& table);
    bool Selected() const { return selected_; }
    int Number() const;
    bool EditMode() const { return editMode_; }
    int PriceCode() const { return priceCode_; }

    // Handlers.
    void ChiudiClick();
    void SelezionaClick();
    void ModificaClick();
    void StampaClick();
    void SalvaClick();
    void AzzeraClick();
    void CopiaSuClick();
    void IncollaClick();
    void CancTabClick();
    void AnnotazioneClick();
    void CreaQuantitaClick();
    void CreaVuotaClick();
    void RidimensionaClick();
    void RicalcolaClick();
    void ArrotondamentoClick();
    void SvuotaTestoClick();
    void IncollaTestoClick();
    void ImportaCreaClick();
    void ImportaPrezziClick();
    // The cleaning of a cell the user left.
    void CleanCell(int row, int column);
    // "(" fields "x" lines ")".
    void UpdateImportSize();
    void SetColumnWidths();

    QLabel* LabelNumero = nullptr;
    QSpinBox* SpinNumero = nullptr;  // "N. "
    QPushButton* ButtonCarica = nullptr;
    QLineEdit* Edit1 = nullptr;  // "Annotazione"
    QPushButton* ButtonAnnotazione = nullptr;
    std::array<QLineEdit*, 6> EditMisure{};  // the measure fields, kept and never shown
    QTableWidget* JvSg_TabPrz = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* TabQuantita = nullptr;
    QWidget* TabVuota = nullptr;
    QWidget* TabAggiorna = nullptr;
    QWidget* TabImporta = nullptr;
    QLineEdit* EditDa = nullptr;
    QLineEdit* EditA = nullptr;
    QLineEdit* EditIncremento = nullptr;
    QPushButton* ButtonCreaQuantita = nullptr;
    QCheckBox* CheckModificaManuale = nullptr;
    QSpinBox* SpinColonne = nullptr;  // "N. colonne"
    QPushButton* ButtonCreaVuota = nullptr;
    QPushButton* ButtonRidimensiona = nullptr;
    QCheckBox* CheckConsentiQuantita = nullptr;
    QLineEdit* EditPercentuale = nullptr;  // "in %"
    QRadioButton* RadioAumento = nullptr;
    QRadioButton* RadioRiduzione = nullptr;
    QLineEdit* EditArrotondamento = nullptr;
    QPushButton* ButtonArrotondamento = nullptr;
    QPushButton* ButtonRicalcola = nullptr;
    QPlainTextEdit* MemoImporta = nullptr;
    QLineEdit* EditSeparatore = nullptr;
    QPushButton* ButtonSvuota = nullptr;
    QPushButton* ButtonIncollaTesto = nullptr;
    QLabel* LabelDimensione = nullptr;
    QPushButton* ButtonImportaCrea = nullptr;
    QPushButton* ButtonImportaPrezzi = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonSeleziona = nullptr;
    QPushButton* ButtonModifica = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonCopiaSu = nullptr;
    QPushButton* ButtonIncolla = nullptr;
    QPushButton* ButtonCancTab = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PriceTableGrid;
    void BuildControls();
    void ApplyViewMode();
    void ApplyFixedRow();
    void CurrentCellChanged(int row, int column, int previousRow, int previousColumn);
    void GridKeyEnter();
    void FinishEditing();
    void ShowPriceCode();
    // The import text split into lines and the first line's field count.
    QStringList ImportLines() const;
    QString Separator() const;
    int ImportFieldCount(const QStringList& lines) const;
    void Import(bool create);
    void AfterSizeChange();
    bool SaveTo(const QString& path);

    int mode_ = 0;
    QString description_;
    bool editMode_ = false;
    bool selected_ = false;
    bool loading_ = false;
    int priceCode_ = 0;
    KeptWindowPlacement placement_;
};

}  // namespace zel
