#pragma once

// "Analisi Variazione sui Documenti": the documents of one kind over a run of years, month by month
// (taxable amount, total, row quantity or gross margin), read from each year's key files of the
// chosen books and shown in the year-on-year grid of the stock variation window, with the
// progressive variation since January and the months ranked by their variation.

#include "analyses/stock_variation_form.h"

#include <QString>

class QListWidget;

namespace zel {

class DocumentYearReader;

// The last-used parameters of the window: 18 "|"-joined fields kept in the personalisation file.
QString& TurnoverVariationLastUsed();

class TurnoverVariationForm : public StockVariationForm {
public:
    explicit TurnoverVariationForm(QWidget* parent = nullptr);
    ~TurnoverVariationForm() override;

    // Fills the kind combo and selects the current kind, without the kind change.
    void FillKindCombo();
    // PrepareTurnoverVariationForm: as the stock window's, with the books and this window's last-used text.
    void PrepareTurnover();
    // "Analizza". False when the period checks stopped it.
    bool RunTurnoverVariationAnalysis();
    void StoreTurnoverVariationLastUsed();
    bool SalvaTurnoverIn(const QString& path) const;
    bool CaricaTurnoverDa(const QString& path);
    QString BuildTurnoverAutoTitle() const;

    VariationMeasure Measure() const override;
    VariationControls Controls() const override;

    // Whether the last run read the rows ("Righe dettaglio utilizzate:") or the headers.
    bool RowsRead() const { return rowsNeeded_; }

    QComboBox* ComboBox_Tp12345 = nullptr;
    RadioGroupBox* RadioGroup2 = nullptr;
    QGroupBox* GroupBox_Boll = nullptr;
    QListWidget* CheckListBox_Boll = nullptr;
    QCheckBox* CheckBox2 = nullptr;     // "Utilizzare la data di competenza"
    QCheckBox* CheckBox_vpv = nullptr;  // "Visualizza (Progressivo variazioni)"

protected:
    bool Analyse() override { return RunTurnoverVariationAnalysis(); }
    void PrintGrid() override;
    bool SaveSettings(const QString& path) const override { return SalvaTurnoverIn(path); }
    bool LoadSettings(const QString& path) override { return CaricaTurnoverDa(path); }
    QString SettingsExtension() const override;
    QString HelpPage() const override;
    int& CustomFormatCode() const override;
    // A purchase kind's names and towns are its suppliers'.
    RecArchivio* PickPartyArchive() const override;

private:
    void KindChanged();
    void ApplyKind();
    void ScanDocumentsForVariation(int first, int last);
    void ScanYearsOfCurrentBook(int first, int last);
    // Adds the current key's document; true when its rows were read.
    bool AddDocument(DocumentYearReader& reader, int yearFrom, int yearTo, int first, int last);
    struct Movement;
    void AddMovement(const Movement& m, int first, int last);
    // The six book flags of the settings file and the last-used text.
    std::array<bool, 6> BookFlags() const;
    void ApplyBookFlags(const std::array<bool, 6>& flags);

    bool kindComboFilled_ = false;
    int shownKind_ = 0;
    bool rowsNeeded_ = false;
    // By competence date ("Utilizzare la data di competenza"), as the run took it.
    bool competence_ = false;
    int measureInRun_ = 0;
};

}  // namespace zel
