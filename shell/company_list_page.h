#pragma once

// The company-list editor of the company settings (its page "   Aziende   "): the grid of
// "Aziende.Dat" with its active box, adding, changing and removing companies and creating the
// default working folder of a new one. Nothing reaches the file before SaveCompanyList.

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zel {

// Grid columns; row 0 holds the titles, row r the entry at position r - 1.
enum CompanyGridColumn { kCompanyNumberColumn = 0, kCompanyNameColumn, kCompanyFlagColumn, kCompanyFolderColumn };

// The data-folder subfolder "Archivi_" + nn of a company position, with "DocPdf", "Pdf" and "Xml",
// filled from the template folder "Archivi2"; only for positions above 0 and only when the folder
// does not exist yet and can be created. Reports nothing.
void CreateCompanyFolder(int position);

class TCompanyListPage : public QWidget {
    Q_OBJECT
public:
    explicit TCompanyListPage(QWidget* parent = nullptr);

    void SetupCompanyGrid();
    void FillCompanyGrid();
    void FillDefaultCompanyFolder(int row);
    // False, after "Azienda duplicata "..."", at the first pair of equal names; never blocks.
    bool CheckDuplicateCompanies();
    void AddCompany();
    void EditCompany();
    void DeleteCompany();
    // Writes "Aziende.Dat" from the grid and the start question when changed.
    void SaveCompanyList();
    void UpdateActiveBox();
    void CheckBoxAttivaClick();
    void ButtonOttimizzaClick();
    void LayoutCompanyColumns();
    // Enter in the grid.
    void GridEnterKey();

    QTableWidget* StringGridAziende = nullptr;
    QCheckBox* CheckBoxChiediAzienda = nullptr;  // "Chiedi Azienda all’avvio"
    QCheckBox* CheckBoxAttiva = nullptr;         // "Azienda Attiva"
    QLabel* LabelNonAttiva = nullptr;
    QPushButton* ButtonNuova = nullptr;
    QPushButton* ButtonModifica = nullptr;
    QPushButton* ButtonCancella = nullptr;
    QPushButton* ButtonOttimizza = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool fittedColumns_ = false;
};

}  // namespace zel
