#pragma once

// TFormScaden, "Scadenze": the due dates of the loaded book in a grid, edited (paid marks, moves to
// the next year, types, clipboard paste, conversion) and saved as a whole book, or shown read-only,
// or stepped through book by book in the reminders.

#include "accounting/remembered_grid_cell.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace zel {

struct RecGSCA;

// Grid columns.
inline constexpr int kDueWeekdayColumn = 0;
inline constexpr int kDueDateColumn = 1;
inline constexpr int kDueDescriptionColumn = 2;
inline constexpr int kDueAmountColumn = 3;
inline constexpr int kDueTypeColumn = 4;
inline constexpr int kDuePaidColumn = 5;
inline constexpr int kDuePaymentDateColumn = 6;
inline constexpr int kDueNotesColumn = 7;
inline constexpr int kDueColumnCount = 8;

// The eight cells of a due date as the grid shows them.
std::array<QString, kDueColumnCount> DueDateRowCells(const RecGSCA& due);
// A due date from a grid row; dateError and numericError are set (never cleared) when the date or
// the amount does not read. A date that does not read leaves the day, month and year 0.
RecGSCA DueDateFromRowCells(const std::array<QString, kDueColumnCount>& cells, bool& dateError, bool& numericError);

// The paid, unpaid and total sums.
struct DueDateSums {
    double paid = 0;
    double unpaid = 0;
};

class TFormScaden : public QDialog {
    Q_OBJECT
public:
    TFormScaden(bool edit, bool reminder, const QString& helpPage, QWidget* parent = nullptr);

    // Rebuilds DueDateList from both grids and saves the book; false when it could not be written.
    bool SaveEditedDueDates();
    void ShowTotals();
    // Sums over grid rows 1..lastRow.
    DueDateSums SumRows(int lastRow) const;
    int LastAmountRow() const;
    int LastDescriptionRow(const QTableWidget* grid) const;
    void CommitDueCell(int column, int row);

    bool Result() const { return result_; }
    bool Modified() const { return modified_; }
    bool Closed() const { return closed_; }
    bool EditMode() const { return edit_; }

    void BitBtnSalvaClick();  // "Salva" / "Avanti"
    void ButtonCancellaClick();
    void ButtonPagataClick();
    void ButtonAnnoSuccClick();
    void ButtonAnnualeClick();
    void ButtonTipoClick();
    void ButtonConvertiClick();
    void ButtonStampaClick();
    void ButtonIncollaClick();
    void ButtonOrdinaClick();
    void ButtonContinuaClick();
    void ButtonOttimizzaClick();
    void GridKeyEnter(int key);
    // "Chiudi", the close box and Esc pass the save question.
    void reject() override;

    QTableWidget* StringGrid1 = nullptr;
    QTableWidget* StringGrid2 = nullptr;  // the due dates the selection hides (edit mode)
    QWidget* PanelReminder = nullptr;     // "Elenco Prossime Scadenze"
    QLabel* LabelBook = nullptr;
    QPushButton* BitBtnSalva = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* ButtonPagata = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QPushButton* ButtonAnnoSucc = nullptr;
    QPushButton* ButtonAnnuale = nullptr;
    QPushButton* ButtonTipo = nullptr;
    QPushButton* ButtonConverti = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonIncolla = nullptr;
    QPushButton* ButtonOrdina = nullptr;
    QComboBox* ComboRic = nullptr;
    QPushButton* ButtonContinua = nullptr;
    QPushButton* ButtonCalcolatrice = nullptr;
    QCheckBox* CheckColonne = nullptr;
    QPushButton* ButtonOttimizza = nullptr;
    QPushButton* ButtonHelp = nullptr;
    // Rows "Totali" and "Parziali" by "Pagate", "Non pagate", "Sommano".
    std::array<std::array<QLabel*, 3>, 2> LabelSums{};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillGrids();
    void CurrentCellChanged();
    void UpdatePaidButton();
    bool CloseQuery();
    void CloseNow(int code);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

    bool edit_ = false;
    bool reminder_ = false;
    QString helpPage_;
    // The book shown, and its due dates as stored when the window opened (or last saved), sorted.
    QString book_;
    std::vector<QString> stored_;
    bool modified_ = false;
    bool result_ = false;
    bool closed_ = false;
    bool filling_ = false;
    std::unique_ptr<RememberedGridCell> cell_;
    bool placementKept_ = false;
};

}  // namespace zel
