#pragma once

// The printouts of the document summary: the summary grid with the columns ticked in " Stampare: "
// and, with "Stampa Totali", a block of totals under it in one of four forms; and the analysis grid
// of the "Totali" tab. Both go through the grid print preview. The panel holding their controls is
// added to the summary window by the window itself.

#include "core/output_hooks.h"
#include "docflow/document_summary.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace zel {

class RadioGroupBox;
class TFormRiepil;

inline constexpr int kSummaryPrintSlot = 8;
inline constexpr int kSummaryAnalysisPrintSlot = 29;

// " Stampare ... ".
enum SummaryTotalsForm : int {
    kTotalsSummary = 0,     // "riepilogo Totali"
    kTotalsGrandOnly = 1,   // "solo Totale complessivo"
    kTotalsOpenOnly = 2,    // "solo Tot. non trasferito" (its wording by kind)
    kTotalsList = 3,        // "elenco Totali"
};
QStringList SummaryTotalsFormItems(int kind);

// The print column masks ("S"/"N" per column, empty: every column), kept in the personalisation file.
QString& SummaryPrintMaskSetting();
QString& SummaryAnalysisPrintMaskSetting();

// The texts of the "Totali" tab the block is made of.
struct SummaryTotalsBlockTexts {
    SummaryTotalsTexts Totals;
    bool Split = true;
    QString WithholdingLabel = QStringLiteral("Rit. d'acconto");
    QString ContributionLabel = QStringLiteral("Contributi");
    QString CommissionTotal;
    QString PackageTotal;
};
SummaryTotalsBlockTexts SummaryTotalsBlockOf(const DocumentSummary& summary, const SummaryTotals& totals);

// Width of a totals column: round(characters per line x 0.12) within 13 .. 120.
int SummaryTotalsColumnWidth(int charactersPerLine);
QStringList BuildSummaryTotalsLines(const SummaryTotalsBlockTexts& texts, int form, int width);
// The block as the note of the print; false (no note) for an empty block.
bool PrintSummaryTotals(const SummaryTotalsBlockTexts& texts, int form, int charactersPerLine);

// The columns printed as text (left-aligned); the others print as numbers.
GridLeftAlignedColumns SummaryTextColumns(const SummaryLayout& layout);

// The print controls of the summary window.
class SummaryPrintPanel : public QWidget {
    Q_OBJECT
public:
    explicit SummaryPrintPanel(TFormRiepil& form);

    // The list refilled with the column titles, ticked from the remembered mask.
    void RefillColumns();
    QString MaskFromList() const;
    void TickFromMask(const QString& mask);
    void UpdateControls();

    void PrintDocumentSummary();  // "Stampa Riepilogo"
    void PrintSummaryAnalysis();  // "Stampa Analisi"

    QListWidget* CheckListStampare = nullptr;  // " Stampare: "
    QCheckBox* CheckStampaTotali = nullptr;    // "Stampa Totali"
    RadioGroupBox* RadioStampare = nullptr;    // " Stampare ... "
    QPushButton* ButtonStampaRiepilogo = nullptr;
    QPushButton* ButtonStampaAnalisi = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormRiepil& form_;
};

}  // namespace zel
