#pragma once

// "Stampa Modulo": designs a pre-printed form layout (captions, value templates with merge tokens,
// three print positions per entry, a background picture), keeps the twenty named layouts of the
// archive's family, computes the values for the current element, lets them be corrected (also on
// the picture of the page) and previews or prints the form for every selected element.

#include "output/module_layout.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

class RadioGroupBox;
struct RecArchivio;

// Columns of the designer grid: "N.", "Costante", "Valore", seven per position, then "Tp-1".."Tp-3".
inline constexpr int kDesignColumnCount = 27;
enum class DesignColumnKind { Number, Caption, Value, Width, X, Y, Font, Style, Size, Colour, Type };
DesignColumnKind DesignColumnKindOf(int column);
// 0..2 for the position columns, -1 otherwise.
int DesignColumnPosition(int column);

class TFormStModu : public QDialog {
public:
    explicit TFormStModu(QWidget* parent = nullptr);

    void Prepare(RecArchivio* archive, bool printMode);

    QTabWidget* Pages;
    // "Stampa"
    QWidget* PrintPage;
    RadioGroupBox* ModuleGroup;  // " Modulo "
    QPushButton* BrowseButton;   // "Sfoglia ..."
    QLineEdit* AmountBox;        // "Importo"
    RadioGroupBox* DecimalsGroup;  // " Trattamento decimali "
    QSpinBox* CopiesBox;         // "Copie"
    QTableWidget* ValuesGrid;    // caption, value
    QPushButton* LongTextButton; // "Lunga"
    QCheckBox* OutlineBox;       // "Stampare dimensioni dati ..."
    QPushButton* PrintButton;    // "Stampa"
    QPushButton* PreviewButton;  // "Anteprima"
    QPushButton* SetupButton;    // "Setup"
    QPushButton* RefreshButton;  // "Aggiorna"
    QPushButton* SaveButton;     // "Salva"
    QPushButton* CloseButton;    // "Esci"
    // "Dati"
    QWidget* DesignPage;
    QTableWidget* DesignGrid;
    QComboBox* FieldBox;
    QPushButton* CopyRowButton;
    QPushButton* PasteRowButton;
    QPushButton* DuplicateRowButton;
    QPushButton* DeleteRowButton;
    QPushButton* BringFieldButton;  // "Riporta Campo"
    QPushButton* FontButton;        // "Carattere"
    QPushButton* AlignmentButton;   // "Allineamento"
    QLineEdit* MoveAmountBox;       // "+/- mm"
    QPushButton* MoveRowButton;     // "Solo riga attiva"
    QPushButton* MoveAllButton;     // "Tutte le righe"
    QPushButton* ImportButton;      // "Importa "
    // "Dimensioni"
    QWidget* SizePage;
    QSpinBox* PageHeightBox;
    QSpinBox* PageWidthBox;
    QSpinBox* TopSpaceBox;
    QSpinBox* LeftSpaceBox;
    QLineEdit* BackgroundFileBox;
    QCheckBox* BackgroundInsertBox;
    QCheckBox* BackgroundHiddenBox;
    QCheckBox* CommaRemovedBox;
    QSpinBox* BackgroundX1Box;
    QSpinBox* BackgroundX2Box;
    QSpinBox* BackgroundY1Box;
    QSpinBox* BackgroundY2Box;
    // "Visualizza"
    QWidget* ViewPage;
    QScrollArea* ViewScroll;
    QLabel* ViewImage;
    QLineEdit* ViewEdit;

    // Stores the name in the slot when asked, reads its file into the pages, computes the values.
    void FillModuleFieldGrid(const QString& name, bool assignToSlot);
    // The pages into the layout; the slot's file is written only when the changed flag is set.
    bool StoreModuleGrid();
    void ComputeValuesForElement(const QString& record);
    void UpdateModuleAmount();
    void PrintModule(bool preview);
    // The first page on an image of the preview's size.
    QImage RenderPreviewImage();

    void ModuleGroupClick(int index);
    void BrowseClick();
    void RefreshClick();
    void SaveClick();
    void SetupClick();
    void LongTextClick();
    void PagesChange(int index);

    // Designer rules when a cell is committed.
    void DesignCellCommitted(int row, int column);
    void CopyRowClick();
    void PasteRowClick();
    void DuplicateRowClick();
    void DeleteRowClick();
    void BringFieldClick();
    void FontClick();
    void AlignmentClick();
    void MoveDataClick(bool allRows);
    void ImportClick();

    // The interactive preview.
    void RenderViewPage();
    void SelectViewEntry(int entry);
    void ViewImageClick(QPoint point);
    void ViewEditNext();
    void ViewEditLeft();

    bool Changed() const { return changed_; }
    int SelectedViewEntry() const { return viewEntry_; }
    const QString& RowClipboard() const { return rowClipboard_; }
    int Slot() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadLayoutIntoPages();
    void StorePagesIntoLayout();
    void LoadValuesIntoGrid();
    void StoreGridIntoValues();
    QString DesignCell(int row, int column) const;
    void SetDesignCell(int row, int column, const QString& text);
    QString RowText(int row) const;
    void SetRowText(int row, const QString& text);
    void UpdateToolButtons();
    ModuleRenderTarget PreviewTarget() const;
    void RenderPrinterPages(QPrinter& printer);

    RecArchivio* archive_ = nullptr;
    bool printMode_ = false;
    bool changed_ = false;
    bool filling_ = false;
    int viewEntry_ = 0;
    QString viewOriginal_;
    QString rowClipboard_;
    ModuleFormValues values_;
    QImage viewImage_;
};

// Opens the window for the archive: the module right, the archive loaded, in print mode with the
// selection flag the elements to print chosen in the archive search.
void ShowModulePrinterForm(RecArchivio* archive, bool printMode, bool askSelection);

}  // namespace zel
