#pragma once

// TFormMagazz "Movimentazione dei Magazzini": for the rows of CurrentDocumentRows, the article's
// quantity in every warehouse and, per row, the warehouse to unload from, to load into, or both.
// With both the move is posted; with one the chosen warehouses go back through the warehouse list.

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

class GradientWidget;
class RadioGroupBox;

// A Windows colour value: the background of a row whose warehouses are wrong.
inline constexpr int kWrongWarehouseRowColour = 0xC8C8FF;

class TFormMagazz : public QDialog {
    Q_OBJECT
public:
    explicit TFormMagazz(QWidget* parent = nullptr);

    // Sets the dialog up for the mode and fills the grid from CurrentDocumentRows and the warehouse
    // list; false (after the error) when there are no warehouse fields or no rows.
    bool Prepare(int mode, bool okShown);

    // Check of one row; the warning line follows.
    void CheckWarehouseRow(int row);
    void CheckAllRows();
    void StringGrid1DblClick(int row, int column);
    void StringGrid1Click(int row, int column);
    // Enter or Tab in the grid.
    void StringGrid1KeyEnter(bool tab);
    void RadioGroup1Click();
    void CheckBox1Click();
    void ComboBox1Change();
    void BitBtnOkClick();
    void BitBtnAnnullaClick();

    // The chooser columns: source (or target) and, in the move, destination.
    int SourceColumn() const;
    int DestinationColumn() const;
    // The column a choice writes into: by the mode and, in the move, by the radio group.
    int TargetColumn() const;
    bool IsRowWrong(int row) const;

    int mode = 0;
    int warehouseCount = 0;
    bool okShown = true;
    // What the move posts with.
    int number = 0, day = 0, month = 0, year = 0;
    QString description;

    QLabel* LabelTitolo = nullptr;
    QLabel* LabelInfo = nullptr;
    QLabel* LabelAttenzione = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;  // " Selezionare il magazzino da ... "
    QComboBox* ComboBox1 = nullptr;         // the warehouses
    QCheckBox* CheckBox1 = nullptr;         // "Scarica/Carica tutti gli articoli ..."
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid();
    void updateWarningLine();
    void paintRow(int row);
    void sizeColumns();
    void writeChoiceToAllRows();

    std::vector<bool> wrong_;
};

// mode 0 unload choice, 1 move, 2 load choice. True when OK was pressed (and, in the move, the move
// was confirmed). Before the call the caller fills the warehouse list (CollectRowWarehouseNumbers);
// after a true result in modes 0 and 2 it reads the chosen warehouses there; after the move the list
// is empty.
bool ShowWarehouseMovementDialog(int mode, int number, int day, bool okShown, const QString& description, int year,
                                 int month);

}  // namespace zel
