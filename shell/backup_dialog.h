#pragma once

// The manual backup dialog "Salvataggi Dati": a backup on request into one folder chosen in the
// dialog, or a copy of the data into the fixed exchange folder. It has no copy engine of its own:
// it runs the periodic backup with temporary settings and puts every setting back.

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

class GradientWidget;
class RadioGroupBox;

// The fixed folders of the data exchange between programs: the program folder and its "Scambio"
// folder (the Windows program kept them on drive C).
QString BackupMakerFolder();
QString BackupExchangeFolder();

// The mode list.
inline constexpr int kBackupCopiesMode = 0;
inline constexpr int kDataExchangeMode = 1;

// "Salvataggio " + the product's name, and the same with a blank and today's stamp.
QString NewBackupFolderName();
QString DatedBackupFolderName();

class TFormSavPer : public QDialog {
    Q_OBJECT
public:
    explicit TFormSavPer(QWidget* parent = nullptr);
    ~TFormSavPer() override;

    // Everything the opening does after the right check and the re-read of the settings.
    void PrepareBackupDialog();
    void FillBackupFolders();
    void UpdateBackupChoiceControls();
    void UpdateBackupModeControls();
    // The folder text as the run uses it: trimmed, with the new subfolder the choice asks for.
    QString BackupFolderWithNewSubfolder(const QString& folder) const;
    // "Salva".
    void RunManualBackup();
    void BrowseFolder(int n);
    void HelpClick();

    // The folder chosen, 0..2; -1 when none.
    int ChosenFolder() const;
    // The folder shown in field 1 for the data exchange; the maker folder holds it.
    QString MakerFolder;
    QString ExchangeFolder;

    RadioGroupBox* ModeList;
    QLabel* DescriptionLabel;
    QCheckBox* OptimiseBox;
    QGroupBox* FolderGroup;
    std::array<QRadioButton*, 3> FolderChoices{};
    std::array<QLineEdit*, 3> FolderEdits{};
    std::array<QPushButton*, 3> BrowseButtons{};
    std::array<QLabel*, 3> FolderDateLabels{};
    QCheckBox* ShowPeriodicFoldersBox;
    RadioGroupBox* NewFolderChoice;
    GradientWidget* Panel1;
    QPushButton* SaveButton;
    QPushButton* CloseButton;
    QPushButton* HelpButton;

protected:
    void showEvent(QShowEvent* event) override;
};

// The main menu's "Salvataggio Dati": the right check, the settings read again, the dialog.
void ShowBackupFolders();

}  // namespace zel
