#pragma once

// "Riepilogo scadenze": twelve consecutive months of due dates laid out as a calendar, each day
// with the number (or the amount) of the due dates falling on it over the ticked books and through
// the selection of the book chooser. A click on a day lists its due dates; a double click on one of
// them opens its book. The parameters are kept in the default file "FiltriScad" and in named
// configurations "~11".

#include "accounting/due_date_book_chooser.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

class TFormRpScad : public QDialog, public DueDateFilterFields {
    Q_OBJECT
public:
    explicit TFormRpScad(QWidget* parent = nullptr);
    ~TFormRpScad() override;

    // The opening steps after the form is built: the default file and, with "Auto", the search.
    void Prepare();
    // "Ricerca": fills the calendar.
    void SearchDueDates();
    // The parameters file; a file of another window (the journal search keeps its configurations
    // under the same extension) is refused with a message and changes nothing.
    void SaveParameters(const QString& path) const;
    bool LoadParameters(const QString& path);
    void CalendarCellClicked(int row, int column);
    void DetailRowDoubleClicked(int row);
    void UpdateVisibility();

    // "FiltriScad" in the data folder.
    static QString DefaultParametersPath();

    QTabWidget* PageControl = nullptr;
    QWidget* TabParametri = nullptr;
    QWidget* TabScadenze = nullptr;
    QListWidget* ListScadenzari = nullptr;
    QPushButton* ButtonSelTutti = nullptr;
    QPushButton* ButtonDeselTutti = nullptr;
    QRadioButton* RadioAnno = nullptr;
    QSpinBox* SpinAnno = nullptr;
    QRadioButton* RadioMesePrec = nullptr;
    QRadioButton* RadioDalMese = nullptr;
    QSpinBox* SpinMese = nullptr;
    QSpinBox* SpinAnnoMese = nullptr;
    QCheckBox* CheckVisFiltri = nullptr;
    QGroupBox* GroupFiltri = nullptr;
    QGroupBox* GroupConsidera = nullptr;
    QRadioButton* RadioNumero = nullptr;
    QRadioButton* RadioImporti = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QCheckBox* CheckAuto = nullptr;
    QTableWidget* Calendar = nullptr;
    QTableWidget* DetailGrid = nullptr;
    QLabel* LabelConteggio = nullptr;
    QLabel* LabelTotale = nullptr;
    QPushButton* ButtonRicerca = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonSalvaConf = nullptr;
    QPushButton* ButtonCaricaConf = nullptr;
    QPushButton* ButtonCalcolatrice = nullptr;
    QPushButton* ButtonChiudi = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct FoundDueDate {
        int column = 0;
        int row = 0;
        QString bookNumber;
        QString bookName;
        QString date;
        QString description;
        QString amount;
        QString type;
        QString paid;
        QString paymentDate;
        QString notes;
    };

    void ClearCalendar(int startMonth, int startYear);
    void StartOfPeriod(int& month, int& year) const;
    void LayOutCalendar();
    int CellBackground(int row, int column) const;

    std::vector<FoundDueDate> found_;
    // The calendar cells that hold due dates, row by row, for the drawing.
    std::vector<bool> dueCells_;
    int startMonth_ = 1;
    int startYear_ = 2000;
    bool searched_ = false;
};

}  // namespace zel
