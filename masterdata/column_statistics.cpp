/*
 * Summarises one result column of the search window and shows the figures in a small modal dialog.
 * AnalyseSearchColumn gathers the cells of the field chosen in the first condition slot,
 * ComputeColumnFigures reduces them to count, minimum, maximum and sum, and ShowColumnStatistics
 * passes these to TFormArSomm. The mean is derived only when the dialog is filled. For text
 * columns the minimum carries the longest length instead, and the dialog hides the figures that
 * make sense for numbers alone.
 */
#include "masterdata/column_statistics.h"

#include "archive/archive_model.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "masterdata/search_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kTextFormatCode = 30;
constexpr int kCountFormatCode = 1;
constexpr int kNumberField = 1;

// The trailing blank keeps the right-aligned figure off the edge of its label.
QString Figure(int code, double value)
{
    return FormatNumber(code, false, value) + QStringLiteral(" ");
}

}  // namespace

ColumnFigures ComputeColumnFigures(const QStringList& cells, bool numeric, int formatCode)
{
    ColumnFigures figures;
    // Only the empty cells at the end are dropped. The numeric cells "5", "", "7", "" give count
    // 3, minimum 0, maximum 7 and sum 12, because the gap in the middle counts as 0.
    int last = int(cells.size());
    while (last > 0 && cells[last - 1].isEmpty())
        --last;
    figures.count = last;
    for (int i = 0; i < last; ++i) {
        if (!numeric) {
            // The length grows from the initial 0: "Roma" and "Milano" leave 6 here, while maximum
            // and sum stay 0.
            figures.minimum = std::max(figures.minimum, double(cells[i].size()));
            continue;
        }
        // An empty or unreadable cell counts as 0. Minimum and maximum start from the first row,
        // so that no value lies beyond their starting bounds.
        const double value = ParseNumberOrZero(cells[i], formatCode);
        if (i == 0) {
            figures.minimum = value;
            figures.maximum = value;
        } else {
            figures.minimum = std::min(figures.minimum, value);
            figures.maximum = std::max(figures.maximum, value);
        }
        figures.sum += value;
    }
    return figures;
}

void AnalyseSearchColumn(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    const int choice = e.conditionSlots[0].fieldChoice;
    const int field = e.FieldNumberOfChoice(choice);
    // Field 0 means that no single field is chosen, so there is no column to analyse and no dialog
    // opens.
    if (field == 0)
        return;
    // The table columns run one ahead of the choices, so choice 0 is read from column 1.
    const int column = choice + 1;
    QStringList cells;
    // Row 0 holds the column titles and would distort the figures; it is used for the dialog's
    // title further down.
    for (int r = 1; r < e.table.rowCount(); ++r)
        cells.append(e.table.cell(r, column));
    const INF_CAMPI& info = e.archive->DatiCampi[field];
    const bool numeric = info.NUMOK == kNumberField;
    // A number field is read and displayed with its own format code, so the cells are parsed by
    // the same format in which the results appear.
    const int code = numeric ? info.ARRNM : kTextFormatCode;
    const ColumnFigures figures = ComputeColumnFigures(cells, numeric, code);
    ShowColumnStatistics(QStringLiteral("Analisi dati campo: ") + e.table.cell(0, column), code, numeric,
                         figures.count, figures.minimum, figures.maximum, figures.sum);
}

void ShowColumnStatistics(const QString& title, int formatCode, bool isNumeric, double count, double minimum,
                          double maximum, double sum)
{
    // The dialog lives only for this call. The figures are copied into its labels before the modal
    // loop starts, so nothing refers to the search table while it is open.
    TFormArSomm form;
    form.ShowFigures(title, formatCode, isNumeric, count, minimum, maximum, sum);
    ShowFormModal(form);
}

TFormArSomm::TFormArSomm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormArSomm"));
    setWindowTitle(QStringLiteral("Calcolo ..."));
    GroupResults = new QGroupBox(QStringLiteral(" Risultati "), this);
    auto* grid = new QGridLayout(GroupResults);
    LabelCount = new QLabel(QStringLiteral("N. elementi"), GroupResults);
    LabelMinimum = new QLabel(QStringLiteral("Minimo"), GroupResults);
    LabelMaximum = new QLabel(QStringLiteral("Massimo"), GroupResults);
    LabelMean = new QLabel(QStringLiteral("Media"), GroupResults);
    LabelSum = new QLabel(QStringLiteral("Somma"), GroupResults);
    ValueCount = new QLabel(GroupResults);
    ValueMinimum = new QLabel(GroupResults);
    ValueMaximum = new QLabel(GroupResults);
    ValueMean = new QLabel(GroupResults);
    ValueSum = new QLabel(GroupResults);
    // The order of the pairs is the order of the grid rows. A new figure needs its pair here and,
    // if it is for numbers only, an entry in the visibility list of ShowFigures.
    const std::pair<QLabel*, QLabel*> rows[] = {{LabelCount, ValueCount},
                                                {LabelMinimum, ValueMinimum},
                                                {LabelMaximum, ValueMaximum},
                                                {LabelMean, ValueMean},
                                                {LabelSum, ValueSum}};
    int row = 0;
    for (const auto& [label, value] : rows) {
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(140);
        // Lets the user select a figure with the mouse and copy it.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupResults);
    layout->addLayout(buttons);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Sets captions and visibility on every call, in both directions, so one dialog object can show a
// text column after a numeric one.
void TFormArSomm::ShowFigures(const QString& title, int formatCode, bool isNumeric, double count, double minimum,
                              double maximum, double sum)
{
    setWindowTitle(title);
    ValueCount->setText(Figure(kCountFormatCode, count));
    LabelMinimum->setText(isNumeric ? QStringLiteral("Minimo") : QStringLiteral("Lung. max"));
    ValueMinimum->setText(Figure(formatCode, minimum));
    for (QLabel* label : {LabelMaximum, LabelMean, LabelSum, ValueMaximum, ValueMean, ValueSum})
        label->setVisible(isNumeric);
    ValueMaximum->setText(Figure(formatCode, maximum));
    // An empty column has count 0, and the test keeps the mean at 0 instead of dividing by zero.
    ValueMean->setText(Figure(formatCode, count == 0 ? 0.0 : sum / count));
    ValueSum->setText(Figure(formatCode, sum));
}

}  // namespace zel
