#pragma once

// "Leggi", the one-value input of every form, with the phrase search over a grid that asks through it.

#include "core/window_positions.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class GradientWidget;

// The value of a field that is not to be shown.
inline const QString kHiddenFieldValue = QStringLiteral("[...]");

class TFormLeggiStr : public QDialog {
    Q_OBJECT
public:
    explicit TFormLeggiStr(QWidget* parent = nullptr);

    void LabeledEdit1Change();
    void BitBtn1Click();
    void BitBtn2Click();

    QLabel* LabeledEdit1Label;
    QLineEdit* LabeledEdit1;
    QCheckBox* CheckBox1;
    QLabel* Label2;
    QSpinBox* SpinEdit2;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    bool OkPressed = false;

protected:
    void showEvent(QShowEvent* event) override;
};

// The text box of "Leggi"; result is the typed text ("[...]" for a hidden or empty field) after OK,
// the default after Annulla. True when OK was pressed.
bool AskTextValue(const QString& caption, const QString& prompt, const QString& defaultText, QString& result,
                  bool withHideOption);
// The number box of "Leggi"; the default unless OK was pressed.
int AskIntegerValue(const QString& caption, const QString& prompt, int defaultNumber);
// The same, telling whether OK was pressed.
int AskIntegerValue(const QString& caption, const QString& prompt, int defaultNumber, bool& confirmed);

// Looks for a phrase (asked when ask is set or none is remembered) in the grid's cells, from the
// start row or after the current cell; true when found, and the match becomes the current cell.
bool FindPhraseInGrid(bool ask, QTableWidget* grid, int startRow, int lastRow);
bool FindPhraseInJvGrid(bool ask, QTableWidget* grid, int startRow, int lastRow);
// Remembers the grid's current cell (or none); repaints the grid when it changed and repaint is
// asked. True when it repainted.
bool InvalidateGridOnCellChange(QTableWidget* grid, bool useCurrentCell, bool repaint);
bool InvalidateJvGridOnCellChange(QTableWidget* grid, bool useCurrentCell, bool repaint);
// The remembered search phrase (upper-cased); a lookup may preset it for the grid it opens.
QString RememberedSearchPhrase();
void SetRememberedSearchPhrase(const QString& phrase);

}  // namespace zel
