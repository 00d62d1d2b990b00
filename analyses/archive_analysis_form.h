#pragma once

// "Analisi dati" of a master-data archive: the elements chosen in the archive search counted by the
// value of one field (its whole text, its first characters or a range of them), or a second field
// summed per value, with each group's share, charts and print.

#include "analyses/analysis_frame_form.h"

#include <QString>

#include <vector>

namespace zel {

struct ELEM;
struct RecArchivio;

// " Controllare nel campo da analizzare ... ": "tutto", "solo i primi caratteri ",
// "solo i caratteri compresi fra:".
enum class ArchiveKeyPart { Whole = 0, FirstCharacters = 1, Range = 2 };

struct ArchiveGroupOptions {
    int field = 0;     // the grouping field, 0 none
    int sumField = 0;  // the field summed, 0 none
    bool count = true; // counting instead of summing
    bool ignoreCase = false;  // "Trascurare Maiuscolo/Minuscolo del campo"
    ArchiveKeyPart part = ArchiveKeyPart::Whole;
    int firstCount = 0;
    int from = 0;
    int to = 0;
};

// The group key of a field text: trimmed, the chosen part, upper case.
QString ArchiveGroupKey(const QString& text, const ArchiveGroupOptions& options);

struct ArchiveGrouping {
    std::vector<ELEM*> groups;  // each group's first element, in list order; its TotQta the total
    int analysed = 0;           // the elements counted from the cursor
    bool numericError = false;  // a sum-field text that is not a number
};
// Marks ValidoGrd := ValidoSel over the archive and, from the cursor, gathers the marked elements by
// key: each group's first element keeps the mark and receives the group's total in TotQta (TotCst
// 0); the others lose the mark. Nothing is gathered without a grouping field.
ArchiveGrouping GroupArchiveElements(RecArchivio* archive, const ArchiveGroupOptions& options);

// "01  Città": the entries of the field lists, one per position of the record editor's order.
QStringList ArchiveFieldListItems(const RecArchivio* archive);
// The field of an entry: its first three characters as the position, through the order table; 0
// for an empty entry or one out of range.
int FieldNumberFromListItem(const RecArchivio* archive, const QString& item);

// The help page by the archive's kind.
QString ArchiveAnalysisHelpPage(const RecArchivio* archive);

class ArchiveAnalysisForm : public AnalysisFrameForm {
public:
    explicit ArchiveAnalysisForm(RecArchivio* archive, QWidget* parent = nullptr);
    ~ArchiveAnalysisForm() override;

    static AnalysisFrameOptions Options();

    // "Elabora": RunArchiveAnalysis.
    bool ElaboraClick() override;
    void StampaClick() override;
    bool SalvaIn(const QString& path) const override;
    bool CaricaDa(const QString& path) override;
    QString MeasureName() const override { return QStringLiteral("Numero"); }
    bool CutsChartLabels() const override { return true; }
    int MultipleChartPoints(AnalysisChartKind, int) const override { return 0; }
    QString BuildAutoTitle() const override;
    QString PrintNote() const override;

    // The bottom labels, Diff., the moving-mean spin and the sum-field list.
    void RefreshArchiveAnalysisLabels();
    void HelpClick();

    ArchiveGroupOptions GroupOptions() const;
    int analysed() const { return analysed_; }

    QComboBox* ComboBoxCampo = nullptr;  // "Campo da analizzare:"
    QRadioButton* RadioButtonConta = nullptr;  // Sommare il valore "1"
    QRadioButton* RadioButtonSomma = nullptr;  // "Sommare il valore del campo ..."
    QComboBox* ComboBoxSomma = nullptr;
    QCheckBox* CheckBoxMaiuscole = nullptr;  // "Trascurare Maiuscolo/Minuscolo del campo"
    RadioGroupBox* RadioGroupParte = nullptr;  // " Controllare nel campo da analizzare ... "
    QSpinBox* SpinEditPrimi = nullptr;
    QSpinBox* SpinEditDa = nullptr;
    QSpinBox* SpinEditA = nullptr;
    QCheckBox* CheckBoxMaxCaratteri = nullptr;  // "Utilizza nei grafici un numero max di caratteri"
    QPushButton* ButtonHelp = nullptr;

protected:
    QString SummaryText() const override;

private:
    void UpdateArchiveExclusionCaptions();
    void GroupAndFill();

    RecArchivio* archive_ = nullptr;
    QString helpPage_;
    int analysed_ = 0;
};

}  // namespace zel
