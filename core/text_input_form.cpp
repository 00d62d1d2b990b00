/*
 * Asks for one text or one number in a small modal dialog and searches a grid for a phrase asked
 * that way. The dialog holds the controls for both kinds of value; AskTextValue and
 * AskIntegerValue hide the ones not needed, run it and read OkPressed. The search keeps its
 * upper-cased phrase between calls, so a first call can ask and later ones go on from the current
 * cell. The last cell and a mark for a match in row 0 are kept beside it, and one reset clears
 * them together.
 */
#include "core/text_input_form.h"

#include "core/dialog_parts.h"

#include "core/form_holder.h"
#include "core/grid_helpers.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/manual_document_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>
#include <memory>

namespace zel {

namespace {

// Phrase search of the whole run.
QString g_searchPhrase;
// -1 in both stands for no cell, which is what a search without a match leaves here.
int g_lastCellColumn = -1;
int g_lastCellRow = -1;
// In a grid with fixed rows a match in row 0 is shown on the first row below them, so the current
// cell alone cannot tell where the search got to.
bool g_lastMatchInRow0 = false;

StateResetRegistration g_searchReset([] {
    g_searchPhrase.clear();
    g_lastCellColumn = -1;
    g_lastCellRow = -1;
    g_lastMatchInRow0 = false;
});

}  // namespace

TFormLeggiStr::TFormLeggiStr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLeggiStr"));
    setWindowTitle(QStringLiteral("Leggi"));
    resize(344, 137);
    LabeledEdit1Label = new QLabel(this);
    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setMinimumWidth(329);
    LabeledEdit1Label->setBuddy(LabeledEdit1);
    CheckBox1 = new QCheckBox(QStringLiteral("Non visualizzare il campo"), this);
    Label2 = new QLabel(QStringLiteral("Anno "), this);
    SpinEdit2 = new QSpinBox(this);
    // A spin box starts with the range 0 to 99 and would clamp a default number outside it.
    SpinEdit2->setRange(INT_MIN, INT_MAX);
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn1->setDefault(true);
    Panel1 = ButtonPanel(this, {}, {BitBtn1, BitBtn2});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabeledEdit1Label);
    layout->addWidget(LabeledEdit1);
    layout->addWidget(CheckBox1);
    auto* number = new QHBoxLayout;
    number->addWidget(Label2);
    number->addWidget(SpinEdit2, 1);
    layout->addLayout(number);
    layout->addWidget(Panel1);

    connect(LabeledEdit1, &QLineEdit::textChanged, this, &TFormLeggiStr::LabeledEdit1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormLeggiStr::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormLeggiStr::BitBtn2Click);
}

void TFormLeggiStr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
}

void TFormLeggiStr::LabeledEdit1Change()
{
    // A typed text and the tick exclude each other. Emptying the field does not bring the tick
    // back.
    if (CheckBox1->isChecked() && !LabeledEdit1->text().isEmpty())
        CheckBox1->setChecked(false);
}

void TFormLeggiStr::BitBtn1Click()
{
    OkPressed = true;
    accept();
}

void TFormLeggiStr::BitBtn2Click()
{
    reject();
}

bool AskTextValue(const QString& caption, const QString& prompt, const QString& defaultText, QString& result,
                  bool withHideOption)
{
    TFormLeggiStr form;
    form.Label2->setVisible(false);
    form.SpinEdit2->setVisible(false);
    form.setWindowTitle(caption);
    form.LabeledEdit1Label->setText(prompt);
    form.CheckBox1->setVisible(withHideOption);
    // The tick stands for "[...]" when the option is offered; otherwise that default is shown as
    // ordinary text.
    form.CheckBox1->setChecked(withHideOption && defaultText == kHiddenFieldValue);
    // Filling the field would untick the box through LabeledEdit1Change, so a hidden value leaves
    // it empty.
    form.LabeledEdit1->setText(form.CheckBox1->isChecked() ? QString() : defaultText);
    form.LabeledEdit1->setFocus();
    ShowFormModal(form);
    if (!form.OkPressed) {
        result = defaultText;
        return false;
    }
    // OK on an empty field therefore does not return an empty string.
    if (form.CheckBox1->isChecked() || form.LabeledEdit1->text().isEmpty())
        result = kHiddenFieldValue;
    else
        result = form.LabeledEdit1->text();
    return true;
}

int AskIntegerValue(const QString& caption, const QString& prompt, int defaultNumber)
{
    bool confirmed = false;
    return AskIntegerValue(caption, prompt, defaultNumber, confirmed);
}

int AskIntegerValue(const QString& caption, const QString& prompt, int defaultNumber, bool& confirmed)
{
    TFormLeggiStr form;
    form.LabeledEdit1Label->setVisible(false);
    form.LabeledEdit1->setVisible(false);
    form.CheckBox1->setVisible(false);
    form.setWindowTitle(caption);
    form.Label2->setText(prompt);
    form.SpinEdit2->setValue(defaultNumber);
    form.SpinEdit2->setFocus();
    ShowFormModal(form);
    confirmed = form.OkPressed;
    return form.OkPressed ? form.SpinEdit2->value() : defaultNumber;
}

QString RememberedSearchPhrase()
{
    return g_searchPhrase;
}

void SetRememberedSearchPhrase(const QString& phrase)
{
    // The cells are compared in upper case, so the phrase has to be upper case too.
    g_searchPhrase = UpperCaseText(phrase);
}

bool FindPhraseInGrid(bool ask, QTableWidget* grid, int startRow, int lastRow)
{
    if (!grid)
        return false;
    const int gridLastRow = grid->rowCount() - 1;
    const int lastColumn = grid->columnCount() - 1;
    const int fixedRows = GridFixedRows(grid);
    const int fixedColumns = GridFixedCols(grid);
    // A value below 1 means up to the end of the grid; a value beyond the grid is cut to its last
    // row.
    if (lastRow < 1)
        lastRow = gridLastRow;
    lastRow = std::min(lastRow, gridLastRow);

    int row = startRow;
    int column = fixedColumns;
    if (ask || g_searchPhrase.isEmpty()) {
        QString answer;
        // After "Annulla" the answer is the phrase passed in, so a remembered phrase is searched
        // again from startRow.
        AskTextValue(QStringLiteral("Ricerca frase"), QStringLiteral("Frase da ricercare"), g_searchPhrase, answer,
                     false);
        g_searchPhrase = UpperCaseText(answer);
    } else {
        const int currentRow = grid->currentRow();
        const int currentColumn = grid->currentColumn();
        // With whole rows selected, or the current cell in the last column, the search goes on in
        // the next row; otherwise with the next cell of the same row.
        if (grid->selectionBehavior() == QAbstractItemView::SelectRows || currentColumn >= lastColumn) {
            // After a match in row 0 the current cell may stand on a row not searched yet, and
            // going on from currentRow + 1 would skip row 1.
            row = g_lastMatchInRow0 ? 1 : currentRow + 1;
        } else {
            row = g_lastMatchInRow0 ? 0 : currentRow;
            column = currentColumn + 1;
        }
    }
    // An empty phrase would match every cell.
    if (g_searchPhrase.isEmpty())
        return false;

    bool found = false;
    int foundRow = -1;
    int foundColumn = -1;
    {
        WaitCursor wait;
        for (int r = std::max(row, 0); r <= lastRow && !found; ++r) {
            // The row the search starts in may begin in the middle; the rows after it start at the
            // first column that is not fixed.
            const int first = r == row ? column : fixedColumns;
            for (int c = std::max(first, 0); c <= lastColumn; ++c) {
                if (UpperCaseText(GridCellText(grid, r, c)).contains(g_searchPhrase)) {
                    found = true;
                    foundRow = r;
                    foundColumn = c;
                    break;
                }
            }
        }
    }
    if (found) {
        // With one fixed row, a match in row 0 moves the current cell to row 1.
        grid->setCurrentCell(std::clamp(foundRow, std::min(fixedRows, gridLastRow), gridLastRow), foundColumn);
        g_lastMatchInRow0 = foundRow == 0;
    } else {
        // Without a match the current cell goes to the row after the range: lastRow 5 with
        // gridLastRow 10 gives row 6, while a range reaching the end gives the last row.
        const int next = lastRow >= gridLastRow ? std::max(lastRow, 1) : lastRow + 1;
        grid->setCurrentCell(std::min(next, gridLastRow), std::min(fixedColumns, lastColumn));
        g_lastMatchInRow0 = false;
    }
    InvalidateGridOnCellChange(grid, found, true);
    return found;
}

bool FindPhraseInJvGrid(bool ask, QTableWidget* grid, int startRow, int lastRow)
{
    return FindPhraseInGrid(ask, grid, startRow, lastRow);
}

bool InvalidateGridOnCellChange(QTableWidget* grid, bool useCurrentCell, bool repaint)
{
    if (!grid)
        return false;
    const int column = useCurrentCell ? grid->currentColumn() : -1;
    const int row = useCurrentCell ? grid->currentRow() : -1;
    const bool changed = column != g_lastCellColumn || row != g_lastCellRow;
    // Stored even when no repaint is asked; the result is then false although the cell changed.
    g_lastCellColumn = column;
    g_lastCellRow = row;
    if (changed && repaint) {
        grid->viewport()->update();
        return true;
    }
    return false;
}

bool InvalidateJvGridOnCellChange(QTableWidget* grid, bool useCurrentCell, bool repaint)
{
    return InvalidateGridOnCellChange(grid, useCurrentCell, repaint);
}

}  // namespace zel
