#pragma once

// TFormQtaSsc "Calcolo Quantità per gli articoli Sottoscorta": how the quantity to order is computed
// for each selected under-stock article. The dialog only collects the rule; the caller applies it.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

class GradientWidget;
struct RecArchivio;

// The rule read by the caller after "OK" (also kept in the personalisation file).
struct UnderStockRule {
    int field = 0;         // rule 3: the article field, 1-based
    int rule = 0;          // 0 default quantity, 1 a value, 2 "Scorta Minima", 3 a field
    double value = 0;      // rule 1
    double factor = 0;
    bool multiply = false; // ticked and the factor not zero
    bool subtract = false; // subtract the stock
};
UnderStockRule CurrentUnderStockRule();
// The dialog's own settings: field, rule, value text, factor text, "S"/"N" twice, each + "|".
QString& UnderStockRuleSettings();

class TFormQtaSsc : public QDialog {
public:
    explicit TFormQtaSsc(int articleCount);

    void LoadSettings(const QString& text);
    QString ComposeSettings() const;
    void RadioGroup1Click();  // visibility, bound to both boxes as well
    void Edit1Exit();
    void Edit2Exit();
    void BitBtn2Click();      // the calculator

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label4 = nullptr;
    QRadioButton* RadioItems[4] = {};  // RadioGroup1
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QPushButton *Button_Ok = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    GradientWidget* Panel1 = nullptr;

    int Rule() const;

protected:
    void showEvent(QShowEvent* event) override;
};

// False at once when no article of the articles archive is selected; true on "OK". The settings
// are saved on cancel too.
bool ShowUnderStockQuantityRule();

// Keeps selected only the articles whose quantity (role 22, or 68 with committed quantities on and
// that field present) is strictly below their minimum stock (role 12). True to go on; false with
// the archive missing, the fields missing or nothing left (with their messages).
bool SelectUnderStockArticles(RecArchivio* archive, bool active);

}  // namespace zel
