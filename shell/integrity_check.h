#pragma once

// "Controllo integrità degli Archivi" (TFormCntArc): repairs duplicate internal codes of the four
// master-data archives and checks the document files of the seven kinds over a range of years, on
// request or periodically at start, with its report; a reserved page lists a year's row records.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace zel {

class RadioGroupBox;

// Kept in zeultima.dat: the day (DateKey35) and the duration (start minus end, in days) of the last
// completed run.
int& LastArchiveCheckKey();
double& LastArchiveCheckDuration();

// The document check of one kind; CheckDocumentArchives unless a test puts its own.
extern std::function<void(int kind, int firstYear, int lastYear)> DocumentArchiveCheck;

// The start-up call offers the dialog only when the periodic check is on, in multi-user mode, and
// today's key minus the last check's key reaches the interval.
bool IsPeriodicArchiveCheckDue();
// The notice: "Attenzione!", the duration line and, after a first run, the last check's date and
// time taken.
QString ArchiveCheckNotice();

struct ArchiveCheckRequest {
    bool masterData = true;
    bool documents = true;
    int firstYear = 0;
    int lastYear = 0;
};
// The run and its report.
void RunArchiveIntegrityCheck(const ArchiveCheckRequest& request);

class TFormCntArc : public QDialog {
    Q_OBJECT
public:
    explicit TFormCntArc(bool manual, QWidget* parent = nullptr);

    bool RunRequested() const { return runRequested_; }
    ArchiveCheckRequest Request() const;

    // The notice, the year fields and "Controlla" follow the two check boxes.
    void UpdateVisibility();
    void BitBtnControllaClick();
    void BitBtnChiudiClick();
    // A double click on the notice: the diagnostic page while the reserved commands are on.
    void LabelAvvisoDblClick();
    // The chosen year's row file of the chosen kind and series into the grid.
    void BitBtnLeggiClick();
    void BitBtnCercaClick();
    void BitBtnContinuaClick();

    QStackedWidget* PageControl1 = nullptr;
    QCheckBox* CheckBoxAnagrafica = nullptr;   // "Controllare l’integrità degli archivi dell’anagrafica"
    QCheckBox* CheckBoxDocumenti = nullptr;    // "Controllare l’integrità degli archivi dei documenti"
    QLabel* LabelDallAnno = nullptr;
    QSpinBox* SpinEditDallAnno = nullptr;
    QLabel* LabelAllAnno = nullptr;
    QSpinBox* SpinEditAllAnno = nullptr;
    QLabel* LabelAvviso = nullptr;
    QLabel* LabelTitolo = nullptr;             // "Controllo periodico integrità archivi"
    QSpinBox* SpinEditAnno = nullptr;
    RadioGroupBox* RadioGroupBollettario = nullptr;
    RadioGroupBox* RadioGroupDocumento = nullptr;
    QPushButton* BitBtnLeggi = nullptr;
    QPushButton* BitBtnCerca = nullptr;
    QPushButton* BitBtnContinua = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* BitBtnControlla = nullptr;
    QPushButton* BitBtnChiudi = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool runRequested_ = false;
};

// mode 1 the menu command (always offered), 0 the start-up call (only when due).
void ShowArchiveIntegrityCheck(int mode);

}  // namespace zel
