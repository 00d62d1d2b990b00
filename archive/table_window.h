#pragma once

// The table window "Tabella": the user picks a value of a lookup table, views, filters, searches,
// sorts, prints and edits it. The pickers below open it with fixed arguments for the value table of
// an archive field, payment-terms codes, quick-search words, mail subjects, the address book and a
// list built from a combo box; the same routines load a table without showing it for callers that
// then look up comments.
//
// The window shows the loaded table (archive/lookup_tables.h) in its grid. The table model keeps
// every row; the grid shows all of them, or those a filter lets through, and its edits are carried
// back into the model by row, so that a save never loses rows the filter hides.

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace zel {

class GradientWidget;
struct RecArchivio;

// --- Results left for the caller after each showing --------------------------------------------

// The window was closed with a confirmed row.
extern bool& TableChoiceConfirmed;
// That confirmation was in edit mode and the table was saved.
extern bool& TableSavedOnConfirm;
// The comment of the confirmed row.
extern QString& TableChosenComment;
// The result of CollectTableValues: the values as a bar list.
extern QString& TableValueList;

// --- The core routine and the pickers -----------------------------------------------------------

// Loads a table and, with show, lets the user pick a row. result starts as the initial value and is
// replaced by a confirmed choice. categoryPlus1 is 1..7 for the names of a category kind, -1
// otherwise. Without show the table is only loaded (values trimmed and upper-cased).
void ShowTableAndPickValue(const QString& title, const QString& valueHeader, const QString& tableName,
                           QString& result, int categoryPlus1, bool inSystemFolder, bool largeRows, bool show,
                           bool allowChoice, bool paymentTermsMode, const QString& initialValue);

// ShowTableAndPickValue in the archive folder with normal rows; the raw result.
void ShowTablePicker(const QString& title, const QString& valueHeader, const QString& tableName, QString& result,
                     int categoryPlus1, bool show, bool allowChoice, bool paymentTermsMode,
                     const QString& initialValue);
// ShowTablePicker, the result cut at the first "|" and trimmed.
void PickValueFromTable(const QString& title, const QString& valueHeader, const QString& tableName,
                        QString& result, int categoryPlus1, bool show, bool allowChoice, bool paymentTermsMode,
                        const QString& initialValue);
// The same for the tables of the SysFolder.
void PickValueFromUserTable(const QString& title, const QString& valueHeader, const QString& tableName,
                            QString& result, int categoryPlus1, bool show, bool allowChoice, bool paymentTermsMode,
                            const QString& initialValue);

// The quick-search table of the archive ("RicRapid" unless its quick-search field names one).
void PickQuickSearchValue(const RecArchivio* archive, const QString& initialValue, QString& result);
// The payment-terms table of the archive's role-19 field, else "ScadFat1".
void PickPaymentTermsCode(const QString& initialValue, bool allowChoice, const RecArchivio* archive,
                          QString& result);
void ShowPaymentTermsTable(const QString& initialValue, const RecArchivio* archive);
// The value table of the field of a predefined role; result cleared when the field has none.
void PickFieldTableValue(const RecArchivio* archive, const QString& initialValue, bool allowChoice,
                         QString& result, int roleId);
void ShowFieldTable(const RecArchivio* archive, int roleId);
bool FieldHasValueTable(const RecArchivio* archive, int roleId);
bool PredefinedFieldHasValueTable(const RecArchivio* archive, int roleId);
// Loads the table without showing it; TableValueList := its values 1 .. last used row as a bar list.
void CollectTableValues(const QString& tableName);
void ListFieldTableValues(const RecArchivio* archive, int roleId, QString& list);
// The combo box's items as the table "TabCb", then the picker on it.
void Scegli_CbInTab(const QComboBox* combo, const QString& initialValue, QString& result);
void PickMailSubject(const QString& initialValue, QString& result);
void PickMailSubjectAddition(const QString& initialValue, QString& result);
void PickAddressBookEntry(const QString& initialValue, QString& result);

// " Elenco Tabelle": the tables (files "*." + extension) of the archive folder; true when one was
// confirmed, its path (archive folder + name + "." + the extension in upper case) in result.
bool PickTableFile(const QString& title, const QString& initialPath, const QString& extension, QString& result);

// The window height for the rows of a table: (last used row + 2) x (row height + 1) + the panel +
// 42, at most 90 % of the screen; false when that is the current height. Otherwise height is kept
// within 223 .. screen height - 30 and top is half of what the screen leaves, within 1 .. 3000.
bool ComputeTableWindowHeight(int lastUsedRow, int rowHeight, int panelHeight, int screenHeight, int currentHeight,
                              int& height, int& top);

// --- The window ------------------------------------------------------------------------------------

class TFormTabell;
// The one table window of the program, created on first use and kept for the run.
TFormTabell& TableWindow();

class TFormTabell : public QDialog {
    Q_OBJECT
public:
    explicit TFormTabell(QWidget* parent = nullptr);
    ~TFormTabell() override;

    // What one showing was asked for (step 1).
    void Prepare(int categoryPlus1, bool paymentTermsMode, bool allowChoice, bool systemTable);
    // Step 6, before the modal loop.
    void PrepareShow(const QString& title, const QString& tableName, bool largeRows);

    // Visibility of the controls by mode.
    void UpdateTableButtons();
    void ApplyTableEditMode();
    // The shown grid from the table: all rows, or with reset off the rows the filter text lets
    // through. The edits of the grid are carried back first.
    void ApplyTableFilter(bool reset);
    // Carries the grid's cells back into the table model.
    void SyncGridToTable();
    void SetTableColumnWidths();
    void FitTableWindowToRows(const QString& tableName);
    // The window width at which every column shown reads whole.
    int ReadableWindowWidth() const;
    void InsertColourCode();
    void BuildPaymentTermsCodeInRow();
    void TranslateTableWindow();

    // The table row shown at a grid row (the grid row itself beyond the mapped rows).
    int TableRowOfGridRow(int gridRow) const;

    void BitBtn1Click();  // "OK"
    void BitBtn2Click();  // "Annulla"
    void BitBtn3Click();  // "Stampa"
    void BitBtn4Click();  // "Scadenze"
    void BitBtn5_HelpClick();
    void BitBtn6Click();  // "Importa"
    void Button1_ModClick();
    void Button1_colrClick();
    void Button_OrdinaClick();
    void Button_azzClick();
    void Button_2colClick();
    void Button_ScambioClick();
    void Button_copyClick();
    void Button_Inc2Click();
    void Button_IncClick();
    void Button_CpSuClick();
    void Button_IncDaClick();
    void JvXPButton_RicClick();
    void JvXPButton_suClick();
    void JvXPButton_giuClick();
    void ComboBox_RicChange();
    void ComboBox_RicKeyDown(int key);
    void Edit_CercaChange();
    void Label1Click();
    void StringGrid1_VisClick();
    void StringGrid1_VisDblClick();
    void StringGrid1_VisKeyDown(int key);
    void FormShow();
    void FormResize();

    bool EditMode() const { return editMode_; }
    // Shown modally right now.
    bool IsOpen() const { return windowOpen_; }
    bool Confirmed() const { return confirmed_; }
    bool IsVatTable() const { return vatTable_; }
    bool IsCategoryTable() const { return categoryPlus1_ >= 1 && categoryPlus1_ <= 7; }
    bool EditingToolsShown() const { return editMode_ && !modifyVisible_; }
    // The help page of the window.
    QString HelpPage() const;

    QTableWidget* StringGrid1_Vis;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5_Help;
    QPushButton* BitBtn6;
    QPushButton* Button1_Mod;
    QPushButton* Button_Ordina;
    QCheckBox* CheckBox_RipComm;
    QLabel* Label1;
    QLineEdit* Edit_Cerca;
    QPushButton* Button_ContRic;
    QPushButton* Button_2col;
    QComboBox* ComboBox_Ric;
    QPushButton* JvXPButton_Ric;
    QPushButton* JvXPButton_su;
    QPushButton* JvXPButton_giu;
    QPushButton* Button_azz;
    QPushButton* Button1_colr;
    QPushButton* Button_Scambio;
    QPushButton* Button_copy;
    QPushButton* Button_Inc2;
    QPushButton* Button_Inc;
    QPushButton* Button_CpSu;
    QPushButton* Button_IncDa;
    QLabel* Label_font;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend void ShowTableAndPickValue(const QString&, const QString&, const QString&, QString&, int, bool, bool,
                                      bool, bool, bool, const QString&);

    void FillGridFromTable(const QString& filter);
    void UpdateRowMoveButtons();
    // Loads another table file into the grid, the table being saved to stay CurrentTableFile.
    void LoadOtherTable(const QString& path);
    void SaveToOtherTable(const QString& path);
    void MoveToCell(int row, int column);

    bool editMode_ = false;
    bool confirmed_ = false;
    int categoryPlus1_ = -1;
    bool paymentTermsMode_ = false;
    bool okVisible_ = false;
    bool modifyVisible_ = true;
    bool vatTable_ = false;
    bool systemTable_ = false;
    bool windowOpen_ = false;
    // The table row of each grid row (index 0 the title row); empty until a fill.
    std::vector<int> shownRows_;
    bool filtered_ = false;
    QString lastFittedTable_;
};

// " Elenco Tabelle".
class TFormLeggiTab : public QDialog {
    Q_OBJECT
public:
    TFormLeggiTab(const QString& title, const QString& initialPath, const QString& extension,
                  QWidget* parent = nullptr);
    ~TFormLeggiTab() override;

    void ListBox1Click();
    void ListBox1DblClick();
    void CheckBox1Click();
    void BitBtn1Click();
    void JvXPButton1Click();
    void FormShow();
    void FormResize();
    // The chosen table in the preview grid.
    void ShowPreview();

    bool Confirmed() const { return confirmed_; }
    const QString& ChosenName() const { return chosenName_; }

    QListWidget* ListBox1;
    QCheckBox* CheckBox1;  // "Visualizza Anteprima"
    QGroupBox* GroupBox1;
    QTableWidget* StringGrid1;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* JvXPButton1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString extension_;
    QString chosenName_;
    bool confirmed_ = false;
};

}  // namespace zel
