#pragma once

// "Analisi Variazione sul Magazzino": the sales or purchases of a run of years month by month, read
// from each year's stock ledger through the window's filters and shown in the year-on-year grid.

#include "analyses/variation_grid.h"
#include "core/window_positions.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace zel {

class AnalysisSettingsControls;
class GradientWidget;
class RadioGroupBox;
struct RecArchivio;
struct REC_PNOT2v;

// The last-used parameters of the window: 19 "|"-joined fields kept in the personalisation file.
QString& StockVariationLastUsed();
// The run's counters: movements read and movements added to the table.
extern std::uint32_t& VariationReadCount;
extern std::uint32_t& VariationUsedCount;

// The text filters' match: "parziale" cuts the value to the filter's length, "contenuto" looks for
// the filter inside the value, else "ric. lista" for the value inside the filter, else equality;
// "diverso" inverts.
struct VariationTextOptions {
    bool partial = false;
    bool contained = true;
    bool list = false;
    bool different = false;
};
bool MatchesVariationTextFilter(const QString& filter, const QString& value, const VariationTextOptions& options);
// A category list admits a code when its two digits occur anywhere in it ("diverso" inverts).
bool MatchesVariationCategoryList(int code, const QString& list, bool different);

// The seven category groups, by kind: 0-2 the parties' (tab "Clienti"), 3-6 the articles'.
struct VariationCategoryGroup {
    QGroupBox* box = nullptr;
    QRadioButton* all = nullptr;   // "tutte"
    QRadioButton* one = nullptr;   // "una sola cat. "
    QRadioButton* listed = nullptr;  // "solo le categorie elencate"
    QComboBox* combo = nullptr;
    QLineEdit* list = nullptr;
    QCheckBox* different = nullptr;  // "diverso"
};

// Makes the group in a new group box of parent: "tutte" (checked) with "diverso", "una sola cat. "
// with the combo, "solo le categorie elencate" with the list edit; in pairs side by side, or
// stacked in one column. The combo shows at least comboLength characters.
void BuildVariationCategoryGroup(VariationCategoryGroup& g, QWidget* parent, bool stacked, int comboLength);
// Titles the group of a category kind with its caption and fills its combo (the first entry chosen);
// shows the group only when the kind has entries. Whether it is shown.
bool FillVariationCategoryGroup(VariationCategoryGroup& g, int kind, bool hide, bool includeHidden);

class StockVariationForm : public QDialog {
public:
    explicit StockVariationForm(QWidget* parent = nullptr);
    ~StockVariationForm() override;

    // PrepareStockVariationForm: the category groups, the side, the shared divide values and the
    // last-used parameters, then an empty grid.
    void Prepare();
    // "Analizza". False when the period checks stopped it.
    bool RunStockVariationAnalysis();
    void StoreStockVariationLastUsed();
    // The side switch of "Vendite" and "Acquisti".
    void ApplyStockVariationSide();
    void Print();
    bool SalvaIn(const QString& path) const;
    bool CaricaDa(const QString& path);

    // The measure of RadioGroup1 as the grid lays it out.
    virtual VariationMeasure Measure() const;
    virtual VariationControls Controls() const;
    // Lays the grid out from the table.
    void LayOut();
    QString BuildVariationAutoTitle() const;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // "Dati"
    QWidget* TabSheet4 = nullptr;  // "Filtri"
    QWidget* TabSheet2 = nullptr;  // "Clienti"
    QWidget* TabSheet5 = nullptr;  // "Prodotti"

    QSpinBox* SpinEdit_aa1 = nullptr;
    QSpinBox* SpinEdit_aa2 = nullptr;
    QLineEdit* Edit2 = nullptr;  // "Titolo"
    QCheckBox* CheckBox9 = nullptr;  // "crea "
    RadioGroupBox* RadioGroup1 = nullptr;  // " Utilizzare "
    QGroupBox* GroupBox10 = nullptr;       // " Selezionare solo: "
    QRadioButton* RadioButton1 = nullptr;  // "Vendite"
    QRadioButton* RadioButton2 = nullptr;  // "Acquisti"
    // The movement-type boxes by type 0..7.
    std::array<QCheckBox*, 8> TypeBoxes{};
    QCheckBox* CheckBox_med = nullptr;
    QCheckBox* CheckBox_var = nullptr;
    QSpinBox* SpinEdit_var = nullptr;
    QCheckBox* CheckBox_trim = nullptr;
    QCheckBox* CheckBox_Per = nullptr;
    QSpinBox* SpinEdit_g1 = nullptr;
    QSpinBox* SpinEdit_m1 = nullptr;
    QSpinBox* SpinEdit_g2 = nullptr;
    QSpinBox* SpinEdit_m2 = nullptr;
    QCheckBox* CheckBox_vpa = nullptr;
    QCheckBox* CheckBox_SoloPerc = nullptr;

    // The six text filters: code, description, name, town, province, zone.
    std::array<QCheckBox*, 6> FilterBoxes{};
    std::array<QLineEdit*, 6> FilterEdits{};
    QCheckBox* CheckBox26 = nullptr;  // "parziale"
    QCheckBox* CheckBox27 = nullptr;  // "contenuto"
    QCheckBox* CheckBox28 = nullptr;  // "ric. lista"
    QCheckBox* CheckBoxDiverso = nullptr;
    QRadioButton* RadioButton_arr1 = nullptr;
    QRadioButton* RadioButton_arr2 = nullptr;
    QLineEdit* Edit_arr = nullptr;
    QCheckBox* CheckBox_Conv = nullptr;
    QCheckBox* CheckBox10 = nullptr;  // "Dividere gli importi per il valore"
    QLineEdit* Edit_Imp = nullptr;

    std::array<VariationCategoryGroup, 7> Groups{};
    QComboBox* ComboBox9 = nullptr;  // "nuovi | abituali | tutti"
    QLabel* LabelClientiVuoto = nullptr;
    QLabel* LabelProdottiVuoto = nullptr;

    QLabel* Label13 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* ButtonAnalizza = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonCalcolatrice = nullptr;
    QPushButton* ButtonMemorizza = nullptr;
    QPushButton* ButtonCarica = nullptr;
    QTableWidget* JvSg = nullptr;
    GradientWidget* Panel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // A double click on the code, description, name or town filter looks the value up; a click on
    // the rounding edit chooses the format.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What the shared buttons run; the document window has its own.
    virtual bool Analyse() { return RunStockVariationAnalysis(); }
    virtual void PrintGrid() { Print(); }
    virtual bool SaveSettings(const QString& path) const { return SalvaIn(path); }
    virtual bool LoadSettings(const QString& path) { return CaricaDa(path); }
    virtual QString SettingsExtension() const;
    virtual QString HelpPage() const;
    // The window's own custom rounding code.
    virtual int& CustomFormatCode() const;
    // The archive the name and town pickers search: the customers (on both sides of the stock window).
    virtual RecArchivio* PickPartyArchive() const;

    // The shared start of a run: the control rules, the period checks, the wait window, the cleared
    // table and the period text. False when a check stopped it.
    bool StartVariationRun(QString& periodText);
    // What both runs do before they read: the shared start (the window's period text set), then the
    // window title (titleHead and the period), the last-used choices, the automatic title when asked,
    // the redraw permission, the filters and the measure chosen among measures. False when a check
    // stopped it.
    bool BeginVariationRun(QString& periodText, const QString& titleHead, const std::function<void()>& storeLastUsed,
                           const std::function<QString()>& autoTitle, const RadioGroupBox* measures,
                           int& measureInRun);
    // What both runs do once read: the table divided, laid out, the counters shown ("<used><separator>
    // <read>" after countedCaption, both blank when nothing was used) and the wait window closed.
    void EndVariationRun(int years, bool withCosts, const QString& countedCaption, const QString& separator);
    // The run's category lists, new/habitual choice and text options, taken from the controls.
    void TakeVariationRunFilters();
    // The seven category codes (party kinds 0-2, article kinds 3-6) and the new-customer flag
    // against the run's category and new/habitual choices.
    bool PassesVariationCategoryFilters(const std::array<int, 7>& codes, bool newCustomer) const;
    // The divisor of "Dividere gli importi per il valore" applied to the years' entries.
    void DivideVariationTable(int years, bool withCosts) const;
    void ApplyCategoryControls();
    void ApplyDivideControls();
    void DisplayOptionChanged();
    // The preparation both windows share: the category groups, the divide values and the sub-period
    // days first; the rounding, the control rules and the empty grid last.
    void PrepareVariationControls();
    void FinishVariationPreparation();
    // The end of the last-used choices' restore: the period's years, then the shared preparation.
    void FinishRestoredVariation(int firstYear, int lastYear);
    // The program's date's year, or the clock's.
    static int VariationTodayYear();
    // After settings read from a file: the category, divide and control rules applied again and the
    // table emptied, as a choice made by hand would leave them.
    void FinishLoadedVariationSettings();
    // The categories of an automatic title: "/<the chosen one>" for each group set to one category.
    QString VariationCategoriesTitle() const;
    // The divide flag and value into the values the analysis windows share.
    void StoreVariationDivide() const;
    // Sets a restored box or radio button as a click would.
    static void RestoreButton(QAbstractButton* button, bool on);

    std::array<QString, 7> categoryLists_;
    // Per kind, whether the run filters on it and whether by difference.
    std::array<bool, 7> categoryFiltered_{};
    std::array<bool, 7> categoryDifferent_{};
    int customerFilter_ = 2;
    // The text filters of the run: whether each is on, and its text.
    std::array<bool, 6> textFiltered_{};
    std::array<QString, 6> textFilters_;
    VariationTextOptions textOptions_;

private:
    void ScanStockLedgersForVariation(int first, int last);
    bool AcceptStockVariationMovement(const REC_PNOT2v& m) const;
    void AddToVariationTable(const REC_PNOT2v& m, int first, int last);
    void SideClicked();
    void PickValue(int filter);
    void ChooseFormatCode();

    KeptWindowPlacement placement_;
    int measureInRun_ = 1;
};

// The runs of controls that the stock window's "~03" file and the document window's "~01" file
// share, each in the files' order: the word-filter options with the groups' "diverso" boxes; the
// edits (Edit_arr, Edit_Imp, the filters' and the groups' lists, Edit2); the rounding choice with the
// groups' radio buttons (RadioButton10 .. 23, then 3 .. 9).
void AddVariationFilterFlags(AnalysisSettingsControls& c, const StockVariationForm& f);
void AddVariationEdits(AnalysisSettingsControls& c, const StockVariationForm& f);
void AddVariationRadios(AnalysisSettingsControls& c, const StockVariationForm& f);

}  // namespace zel
