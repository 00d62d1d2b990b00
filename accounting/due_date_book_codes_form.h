#pragma once

// "Gestione Scadenzari": the list of due-date books (GSCACODS.DAT) with their reminder settings, and
// the due-date settings of the payment terms and of the start-up reminders.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QPushButton;
class QWidget;

namespace zel {

class TFormCdScad : public QDialog {
    Q_OBJECT
public:
    enum Column { kNumberColumn, kNameColumn, kReminderColumn, kAheadColumn, kBackColumn, kUserColumn };

    explicit TFormCdScad(QWidget* parent = nullptr);

    void LoadBookGrid();
    // Rebuilds the book list from the grid, writes the settings and GSCACODS.DAT; false when the list
    // could not be written (the message is shown).
    bool SaveBooksAndSettings();
    void UpdateShiftVisibility();
    void BitBtnOkClick();
    void ButtonStampaClick();
    void ButtonIncollaClick();

    QTabWidget* PageControl = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QCheckBox* CheckAvvio = nullptr;
    QCheckBox* CheckDicembre = nullptr;
    QSpinBox* SpinDicembreDal = nullptr;
    QSpinBox* SpinDicembreGennaio = nullptr;
    QCheckBox* CheckAgosto = nullptr;
    QSpinBox* SpinAgostoDal = nullptr;
    QSpinBox* SpinAgostoAl = nullptr;
    QSpinBox* SpinAgostoGiorno = nullptr;
    QComboBox* ComboAgostoMese = nullptr;  // "Agosto", "Settembre"
    QCheckBox* CheckGiorniEffettivi = nullptr;
    QCheckBox* CheckScad = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonIncolla = nullptr;
    QPushButton* BitBtnHelp = nullptr;

private:
    QWidget* december_ = nullptr;
    QWidget* august_ = nullptr;
};

}  // namespace zel
