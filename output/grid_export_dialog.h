#pragma once

// The export dialog "Esporta": a copy of the caller's table written to a text file or copied to the
// clipboard, with the options of GridExportOptions.

#include "output/grid_export.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zel {

// Opens the dialog modally on rows firstRow..lastRow of sourceGrid (firstRow the field names).
void ShowGridExportDialog(QTableWidget* sourceGrid, int columnCount, int lastRow, int firstRow, const QString& title,
                          const QString& columnMask, bool showColumnChoice);

class TFormExpTot : public QDialog {
    Q_OBJECT
public:
    explicit TFormExpTot(QWidget* parent = nullptr);

    // Copies the rows and fills the column list and the options.
    void Prepare(QTableWidget* sourceGrid, int columnCount, int lastRow, int firstRow, const QString& title,
                 const QString& columnMask, bool showColumnChoice);
    // The options as the controls show them.
    GridExportSettings ControlOptions() const;
    void ShowOptions(const GridExportSettings& options);
    // The options back into GridExportOptions, as on closing.
    void StoreOptions();

    // "Esporta": the export run; false when no file was written.
    bool ExportGridToTextFile();
    void CloseButtonClick();
    void CopyButtonClick();
    void OpenFolderButtonClick();
    void FolderButtonClick();
    void BrowseButtonClick();
    void StoreConfigurationClick();
    void LoadConfigurationClick();
    void SelectAllClick();
    void DeselectAllClick();
    void DataPageShow();
    void UpdateVisibility();

    // The configuration file of kind "~23".
    bool SalvaIn(const QString& path);
    void CaricaDa(const QString& path);

    QTabWidget* Pages;
    QGroupBox* LineKindGroup;  // "Riga testo dell'archivio su disco"
    QButtonGroup* LineKind;
    QGroupBox* QualifierGroup;
    QButtonGroup* Qualifier;
    QGroupBox* DelimiterGroup;
    QButtonGroup* Delimiter;
    QGroupBox* NumberGroup;
    QButtonGroup* NumberTransform;
    QCheckBox* FieldNamesBox;
    QCheckBox* SameFileNameBox;
    QCheckBox* StandardExportBox;
    QLineEdit* FolderEdit;
    QPushButton* FolderButton;
    QPushButton* OpenFolderButton;
    QLineEdit* FileNameEdit;
    QPushButton* BrowseButton;
    QGroupBox* ColumnGroup;  // "Dati da esportare"
    QListWidget* ColumnList;
    QPushButton* SelectAllButton;
    QPushButton* DeselectAllButton;
    QPushButton* ExportButton;
    QPushButton* CloseButton;
    QPushButton* CopyButton;
    QPushButton* StoreButton;
    QPushButton* LoadButton;
    QTableWidget* ExportGrid;

private:
    std::vector<bool> CheckedColumns() const;
    GridExportTable Table() const;

    bool showColumnChoice_ = false;
    bool dataPageFitted_ = false;
};

}  // namespace zel
