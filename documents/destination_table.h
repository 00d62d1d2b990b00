#pragma once

// TFormTab_D_M "Tabella Destinazione Merce": the goods destinations of a customer ("Dm_" + code +
// "_" + archive number + ".tab" in the tables folder), or the company's own ("DestMerceUtente"). Two
// lines a destination: name, address, "CAP Città (Pr)" and point-of-sale code, each followed by
// "|", then the comment.

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class GradientWidget;

// The user confirmed a destination in the last showing.
extern bool& DestinationChosen;
// That showing edited and saved the table.
extern bool& DestinationTableSaved;

struct GoodsDestination {
    QString name, address, town, pointOfSale, comment;
};

// Line 1 of a destination: the four fields cleaned (a "|" inside becomes a blank), each + "|".
QString EncodeDestinationLine(const GoodsDestination& d);
// A missing or unreadable file gives no destinations.
std::vector<GoodsDestination> ReadDestinationTable(const QString& path);
// Destinations with blank name and address are left out. False (the old file kept, the error shown)
// when it could not be written.
bool WriteDestinationTable(const QString& path, const std::vector<GoodsDestination>& destinations);

class TFormTab_D_M : public QDialog {
public:
    static constexpr int kColumns = 5;

    TFormTab_D_M();

    void LoadTable(const QString& path);
    bool SaveTable(const QString& path);
    // The rows of StringGrid1 up to the last used one.
    std::vector<GoodsDestination> Rows() const;
    void ApplyEditMode();
    void SizeWindow();

    void Button1Click();        // "Modifica"
    void Button_ContRicClick(); // the "Cerca" filter
    void ComboBox_RicChange();  // search from row 1
    void JvXPButton_RicClick(); // continue the search
    void JvXPButton_suClick();
    void JvXPButton_giuClick();
    void Button_CancClick();    // "Riga"
    void Button_azzClick();     // "Azzera"
    void BitBtn6Click();        // "Importa"
    void Button_OrdinaClick();
    void BitBtn3Click();        // "Stampa"
    void BitBtn1Click();        // "OK"
    void FinishCellEdit(int row, int column);
    void UpdateMoveButtons();

    bool EditMode = false;
    QString TablePath;

    QTableWidget *StringGrid1 = nullptr, *StringGrid2_Letto = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn5 = nullptr, *BitBtn3 = nullptr, *Button1 = nullptr,
                *BitBtn6 = nullptr, *Button_Ordina = nullptr, *JvXPButton_Ric = nullptr, *JvXPButton_su = nullptr,
                *JvXPButton_giu = nullptr, *Button_azz = nullptr, *Button_Canc = nullptr, *Button_ContRic = nullptr;
    QComboBox* ComboBox_Ric = nullptr;
    QLabel* Label_Cerca = nullptr;
    QLineEdit* Edit_Cerca = nullptr;
    GradientWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows(const QString& filter);
    bool finishing_ = false;
};

// Shows the table (a blank name or one starting with "." shows nothing); result starts as the
// current destination and becomes the chosen one. Only a table put into edit mode is written back,
// and only when a destination is confirmed.
void ShowDestinationTable(const QString& title, const QString& tableName, const QString& currentText,
                          QString& result);

}  // namespace zel
