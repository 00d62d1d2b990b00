/*
 * Prints the document summary and its analysis grid through the grid preview. Each print copies
 * its grid into the preview grid, takes its column mask from a personalisation text and hands both
 * to the preview. For the summary a block of totals can go along: its texts are formatted, laid
 * out as lines and saved as the scratch note, which has to happen before the preview starts. The
 * totals choices pass from one summary window to the next through a file-level variable, while the
 * column mask lives in the personalisation texts.
 */
#include "docflow/summary_print.h"

#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/long_description_form.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "docflow/document_summary_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Lines of zeultima.dat.
constexpr int kSummaryPrintMaskLine = 292;
constexpr int kSummaryAnalysisMaskLine = 293;

// "Stampa Totali" and " Stampare ... " as the summary last left them during the run.
struct SummaryPrintChoices {
    bool PrintTotals = false;
    int TotalsForm = kTotalsSummary;
};
SummaryPrintChoices summaryPrintChoices;
// The registered function assigns a fresh struct, so a choice added to the struct later is reset
// to its default without further code.
const StateResetRegistration resetSummaryPrint([] { summaryPrintChoices = SummaryPrintChoices(); });

// Pads on the left: "12,50" at width 8 gets three blanks in front. Text longer than the width
// comes back uncut, which is why BuildSummaryTotalsLines widens its columns before using it.
QString right(const QString& text, int width)
{
    return text.rightJustified(width, QLatin1Char(' '));
}

// Pads on the right and, like right, does not cut: a caption longer than the width would push the
// figures after it out of line.
QString left(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

bool present(const QString& text)
{
    return !text.trimmed().isEmpty();
}

// A label followed by a value is shown only with the value.
QString labelled(const QString& label, const QString& separator, const QString& value)
{
    return present(value) ? label + separator + value : QString();
}

// "Peso Totale " alone says nothing.
QString weightLine(const QString& line)
{
    return line.trimmed() == QLatin1String("Peso Totale") ? QString() : line;
}

}  // namespace

// The order has to match the values of SummaryTotalsForm, because the index of the chosen item is
// passed on as the form. Only the third wording depends on the kind.
QStringList SummaryTotalsFormItems(int kind)
{
    const QString open = kind == 1   ? QStringLiteral("solo Tot. da incassare")
                         : kind == 5 ? QStringLiteral("solo Totale da pagare")
                                     : QStringLiteral("solo Tot. non trasferito");
    return {QStringLiteral("riepilogo Totali"), QStringLiteral("solo Totale complessivo"), open,
            QStringLiteral("elenco Totali")};
}

// Gives a reference into the personalisation text, so assigning to the result changes the stored
// mask directly; PrintDocumentSummary relies on this.
QString& SummaryPrintMaskSetting()
{
    return PersonalisationText(kSummaryPrintMaskLine);
}

QString& SummaryAnalysisPrintMaskSetting()
{
    return PersonalisationText(kSummaryAnalysisMaskLine);
}

SummaryTotalsBlockTexts SummaryTotalsBlockOf(const DocumentSummary& summary, const SummaryTotals& totals)
{
    SummaryTotalsBlockTexts b;
    b.Totals = FormatSummaryTotals(summary, totals);
    // Clearing a text is how a line is suppressed, since labelled turns an empty value into no
    // line. The contribution line serves two purposes: with the Conai flag it stays under another
    // label, without it the line survives only when Withholding is set.
    if (!summary.Layout.Flags.Withholding)
        b.Totals.AllWithholding.clear();
    if (summary.Layout.Flags.Conai)
        b.ContributionLabel = QStringLiteral("Quote CONAI");
    else if (!summary.Layout.Flags.Withholding)
        b.Totals.AllContribution.clear();
    return b;
}

int SummaryTotalsColumnWidth(int charactersPerLine)
{
    // At 132 characters 15.84 rounds to 16. At 80 characters 9.6 rounds to 10 and is raised to 13.
    return std::clamp(int(std::lround(charactersPerLine * 0.12)), 13, 120);
}

QStringList BuildSummaryTotalsLines(const SummaryTotalsBlockTexts& b, int form, int w)
{
    // A form value that matches no case falls through to the default, the full summary block. Only
    // that block uses the width; the other forms write a caption and a figure with fixed blanks
    // between them.
    const SummaryTotalsTexts& x = b.Totals;
    QStringList lines;
    auto addPresent = [&lines](const QString& line) {
        if (present(line))
            lines << line;
    };
    // These two serve the list form. The summary block builds its own versions with a single
    // blank, because there the whole line is right-aligned.
    const QString withholding = labelled(b.WithholdingLabel, QStringLiteral("   "), x.AllWithholding);
    const QString contribution = labelled(b.ContributionLabel, QStringLiteral("   "), x.AllContribution);
    switch (form) {
    case kTotalsGrandOnly:
        // In each triple index 0 is the taxable amount, 1 the tax and 2 the total, in the order of
        // the heading row of the summary block.
        lines << QStringLiteral("Totale   ") + x.All[2];
        break;
    case kTotalsOpenOnly:
        // The open total less the advances, as the "Totali" tab shows it.
        lines << QStringLiteral("Totale da incassare   ") + x.Open[2];
        break;
    case kTotalsList:
        // The breakdown appears when both the done and the open total have text. With one of them
        // missing a single total line takes its place, and the advances are not listed.
        if (present(x.Done[2]) && present(x.Open[2])) {
            lines << QStringLiteral("Totali: ");
            addPresent(labelled(x.DoneCaption, QStringLiteral("   "), x.Done[2]));
            addPresent(labelled(QStringLiteral("Acconti"), QStringLiteral("   "), x.Advances));
            addPresent(labelled(x.OpenCaption, QStringLiteral("   "), x.Open[2]));
            addPresent(labelled(QStringLiteral("Sommano"), QStringLiteral("   "), x.All[2]));
            lines << QString();
        } else {
            lines << QStringLiteral("Totale   ") + x.All[2];
        }
        // Empty texts are skipped one by one, so a missing figure leaves no gap in the list.
        for (const QString& line : {x.ExemptLine, withholding, contribution, weightLine(x.WeightLine), x.ConaiLine,
                                    b.CommissionTotal, b.PackageTotal})
            addPresent(line);
        break;
    default: {
        // A figure wider than its column widens every column: a blank always stands between two
        // figures, and a caption never runs into the first one.
        int widest = 0;
        int captionWidth = 0;
        for (const std::array<QString, 3>* v : {&x.Done, &x.Open, &x.All})
            for (const QString& figure : *v)
                widest = std::max(widest, int(figure.trimmed().size()));
        widest = std::max(widest, int(x.Advances.trimmed().size()));
        // Captions count towards the width only when the split rows are printed, since nothing
        // else shows them.
        if (b.Split)
            for (const QString& text : {x.DoneCaption, x.OpenCaption, QStringLiteral("Acconti")})
                captionWidth = std::max(captionWidth, int(text.size()));
        w = std::max({w, widest + 1, captionWidth});
        const QString blanks(w, QLatin1Char(' '));
        lines << QString() << QStringLiteral("Totali: ");
        auto row = [&](const QString& caption, const std::array<QString, 3>& v) {
            return left(caption, w) + right(v[0], w) + right(v[1], w) + right(v[2], w);
        };
        if (b.Split) {
            lines << blanks + right(QStringLiteral("Imponibile"), w) + right(QStringLiteral("Imposta"), w)
                         + right(QStringLiteral("Totale"), w);
            // One figure out of three is enough to keep the row; its empty cells are padded to
            // blanks, so the columns stay in line.
            if (present(x.Done[0]) || present(x.Done[1]) || present(x.Done[2]))
                lines << row(x.DoneCaption, x.Done);
            if (present(x.Advances))
                lines << row(QStringLiteral("Acconti"), {QString(), QString(), x.Advances});
            if (present(x.Open[0]) || present(x.Open[1]) || present(x.Open[2]))
                lines << row(x.OpenCaption, x.Open);
            const QString rule = QStringLiteral("_______________");
            lines << blanks + right(rule, w) + right(rule, w) + right(rule, w);
        }
        // The caption column is left blank here, so the grand totals stand under the same columns
        // as the rows above. This line is written with or without the split.
        lines << blanks + right(x.All[0], w) + right(x.All[1], w) + right(x.All[2], w);
        // Four widths span the caption column and the three figure columns, so these lines end
        // flush with the total column: at position 64 when w is 16.
        for (const QString& line :
             {x.NetLine, x.ExemptLine, labelled(b.WithholdingLabel, QStringLiteral(" "), x.AllWithholding),
              labelled(b.ContributionLabel, QStringLiteral(" "), x.AllContribution), weightLine(x.WeightLine),
              x.ConaiLine, b.CommissionTotal, b.PackageTotal})
            if (present(line))
                lines << right(line, 4 * w);
        break;
    }
    }
    return lines;
}

bool PrintSummaryTotals(const SummaryTotalsBlockTexts& texts, int form, int charactersPerLine)
{
    // Clearing comes first, or lines still held from an earlier note would be printed above the
    // totals.
    ClearScratchNoteLines();
    const QStringList lines = BuildSummaryTotalsLines(texts, form, SummaryTotalsColumnWidth(charactersPerLine));
    for (const QString& line : lines)
        AddScratchNoteLine(line);
    // The print's own note, read by the text and the graphic print alike.
    SaveScratchNoteFile(QStringLiteral("2"));
    return !lines.isEmpty();
}

GridLeftAlignedColumns SummaryTextColumns(const SummaryLayout& layout)
{
    GridLeftAlignedColumns text;
    for (SummaryRole role :
         {SummaryRole::Date, SummaryRole::Name, SummaryRole::DestName, SummaryRole::DestAddress, SummaryRole::DestTown,
          SummaryRole::VatNumber, SummaryRole::TaxCode, SummaryRole::Town, SummaryRole::DocType,
          SummaryRole::Collection, SummaryRole::CollectionDate, SummaryRole::Instalments, SummaryRole::Series,
          SummaryRole::NumberYear, SummaryRole::UserIns, SummaryRole::UserMod}) {
        const int column = layout.at(role);
        // The test skips a role with a negative column as well as a column beyond the size of the
        // set. The question columns below need the same test.
        if (column >= 0 && column < int(text.size()))
            text.set(size_t(column));
    }
    for (int column : layout.QuestionColumns)
        if (column >= 0 && column < int(text.size()))
            text.set(size_t(column));
    return text;
}

// --- The panel -------------------------------------------------------------------------------------

SummaryPrintPanel::SummaryPrintPanel(TFormRiepil& form) : QWidget(&form), form_(form)
{
    setObjectName(QStringLiteral("SummaryPrintPanel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* listSide = new QVBoxLayout;
    listSide->addWidget(new QLabel(QStringLiteral(" Stampare: ")));
    CheckListStampare = new QListWidget;
    CheckListStampare->setMinimumHeight(90);
    listSide->addWidget(CheckListStampare, 1);
    layout->addLayout(listSide, 1);
    auto* totalsSide = new QVBoxLayout;
    CheckStampaTotali = new QCheckBox(QStringLiteral("Stampa Totali"));
    RadioStampare = new RadioGroupBox(QStringLiteral(" Stampare ... "));
    RadioStampare->setItems(SummaryTotalsFormItems(form.Summary().Kind));
    totalsSide->addWidget(CheckStampaTotali);
    totalsSide->addWidget(RadioStampare);
    totalsSide->addStretch(1);
    layout->addLayout(totalsSide, 1);

    // Both buttons are children of the summary window, not of this panel, and are not in the
    // panel's layout. Hiding the panel therefore does not hide them.
    ButtonStampaRiepilogo = new QPushButton(QStringLiteral("Stampa Riepilogo"), &form);
    ButtonStampaRiepilogo->setAutoDefault(false);
    ButtonStampaRiepilogo->setToolTip(QStringLiteral("Stampa il riepilogo"));
    ButtonStampaAnalisi = new QPushButton(QStringLiteral("Stampa Analisi"), &form);
    ButtonStampaAnalisi->setAutoDefault(false);

    // The remembered choices are set before the toggled signal is connected, so the UpdateControls
    // call at the end of the constructor is what first shows or hides the radio group.
    CheckStampaTotali->setChecked(summaryPrintChoices.PrintTotals);
    RadioStampare->setItemIndex(summaryPrintChoices.TotalsForm);
    connect(CheckStampaTotali, &QCheckBox::toggled, this, &SummaryPrintPanel::UpdateControls);
    connect(ButtonStampaRiepilogo, &QPushButton::clicked, this, &SummaryPrintPanel::PrintDocumentSummary);
    connect(ButtonStampaAnalisi, &QPushButton::clicked, this, &SummaryPrintPanel::PrintSummaryAnalysis);
    // The panel watches the window itself, because filling the columns and remembering the choices
    // hang on the window's show and hide events.
    form.installEventFilter(this);
    UpdateControls();
}

bool SummaryPrintPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &form_) {
        if (event->type() == QEvent::Show) {
            // The titles are read at the moment of showing, so the list follows the layout as it
            // stands then.
            RefillColumns();
        } else if (event->type() == QEvent::Hide) {
            summaryPrintChoices.PrintTotals = CheckStampaTotali->isChecked();
            // With nothing selected the index is negative; it is stored as 0, the summary form.
            summaryPrintChoices.TotalsForm = std::max(RadioStampare->itemIndex(), 0);
        }
    }
    // The events are only observed here and go on to the window as usual.
    return QWidget::eventFilter(watched, event);
}

void SummaryPrintPanel::UpdateControls()
{
    RadioStampare->setVisible(CheckStampaTotali->isChecked());
}

void SummaryPrintPanel::RefillColumns()
{
    // The list is rebuilt from nothing, so ticks that were not yet stored by a print are replaced
    // by those of the remembered mask.
    CheckListStampare->clear();
    for (const QString& title : form_.Summary().Layout.Titles) {
        auto* item = new QListWidgetItem(title, CheckListStampare);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a tick box only once it has a check state, so one is given here before
        // the mask decides the final value.
        item->setCheckState(Qt::Unchecked);
    }
    TickFromMask(SummaryPrintMaskSetting());
}

QString SummaryPrintPanel::MaskFromList() const
{
    QString mask;
    // One letter per column in grid order: with the first and third of three ticked the mask is
    // "SNS". With none ticked it is "NNN", which is not blank and so does not read back as every
    // column.
    for (int c = 0; c < CheckListStampare->count(); ++c)
        mask += CheckListStampare->item(c)->checkState() == Qt::Checked ? u'S' : u'N';
    return mask;
}

void SummaryPrintPanel::TickFromMask(const QString& mask)
{
    for (int c = 0; c < CheckListStampare->count(); ++c) {
        // A blank mask ticks every column, but a mask that is merely too short leaves the rest
        // unticked: "SN" on three columns ticks the first alone.
        const bool on = mask.trimmed().isEmpty() || (c < mask.size() && mask[c] == u'S');
        CheckListStampare->item(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void SummaryPrintPanel::PrintDocumentSummary()
{
    CopyGridToPreviewGrid(form_.JvSg);
    // A reference, so the assignment below stores the ticks and the preview can change the same
    // text.
    QString& mask = SummaryPrintMaskSetting();
    mask = MaskFromList();
    bool note = false;
    if (CheckStampaTotali->isChecked())
        note = PrintSummaryTotals(SummaryTotalsBlockOf(form_.Summary(), form_.Totals()),
                                  std::max(RadioStampare->itemIndex(), 0), ComputePreviewCharsPerLine());
    // A negative result is raised to 0, so an empty summary still gives a valid row range, 0 to 0.
    const int last = std::max(FindLastSummaryRow(form_.Summary()), 0);
    // The print may change the mask (the text print's column choice); the list follows it.
    GridPreviewLoop(PreviewGrid(), kSummaryPrintSlot, 0, GetPrintDatePrefix() + form_.windowTitle(), mask,
                    SummaryTextColumns(form_.Summary().Layout), 0, last, 0, form_.JvSg->columnCount() - 1, note,
                    false);
    TickFromMask(mask);
}

void SummaryPrintPanel::PrintSummaryAnalysis()
{
    CopyGridToPreviewGrid(form_.JvSg3);
    QString& mask = SummaryAnalysisPrintMaskSetting();
    // This variable hides the padding function of the same name within the method. Column 0 is the
    // one printed as text; the others print as numbers.
    GridLeftAlignedColumns left;
    left.set(0);
    const QString note = QStringLiteral("Valori ") + form_.ComboValori->currentText() + QStringLiteral(" divisi per ")
                         + form_.ComboDivisi->currentText();
    // Unlike the summary print, this one covers every row and column of its grid, and its mask
    // comes from the personalisation text without a tick list.
    PreviewGridForPrint(PreviewGrid(), kSummaryAnalysisPrintSlot, 0, note,
                        GetPrintDatePrefix() + QStringLiteral("Analisi ") + form_.windowTitle(), mask, left, 0,
                        form_.JvSg3->rowCount() - 1, 0, form_.JvSg3->columnCount() - 1);
}

}  // namespace zel
