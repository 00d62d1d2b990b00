#pragma once

// The frame the two dialogs share that run over the articles of a search and write a quantity into
// their fields (the inventory computation and the quantity recalculation): the year or the cut-off
// date, the target items with the warehouse choices, the option boxes, the inline help beside them,
// the progress bar and the buttons.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextBrowser;

namespace zel {

class FormInlineHelp;
class RadioGroupBox;
struct RecArchivio;

class ArticleRunDialog : public QDialog {
    Q_OBJECT
public:
    // "Calcola" (or "Riporta"), "Help", "Storico" and "Modifica".
    virtual void BitBtn1Click() = 0;
    void BitBtn2Click();
    virtual void BitBtn3Click() = 0;
    virtual void Button_logClick() = 0;
    virtual void CheckBox_modClick() = 0;
    // The visibility and captions that follow the options.
    virtual void UpdateOptionControls() = 0;
    // The remembered boxes stored back after the dialog closed.
    void StoreChoices() const;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* LabelAnno = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // "Analizzare l'intero anno"
    QDateEdit* DateTimePicker1 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;
    QComboBox* ComboBox_mmAtt = nullptr;
    QComboBox* ComboBox_mmInv = nullptr;
    QCheckBox* CheckBox_mod = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // the list of the faulty movements, remembered
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox33 = nullptr;
    QCheckBox* CheckBox27 = nullptr;
    QLabel* Label50 = nullptr;
    QTextBrowser* RichEdit1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* Button_log = nullptr;

protected:
    ArticleRunDialog(QWidget* parent, const QString& title);

    // Lays the window out: the year and the date (with its caption), "intero anno", the targets, the
    // boxes one per row, the help column and the buttons; the inline help of the form's name.
    void LayOut(QLabel* dateCaption, QLayout* targets, std::initializer_list<QCheckBox*> boxes,
                const QString& formName);
    bool multipleWarehouses() const;
    // With several warehouses the items "Q. Att" and "Q. Inv" after the fields, their combos filled.
    void addWarehouseItems(QStringList& items);
    // The end of a preparation: the remembered boxes, the help display, the enabled targets, the
    // options and the hints.
    void finishPrepare();
    // The year or the date with their captions, by "intero anno".
    void showPeriodControls();
    // The warehouse items named after their combos (shown, or the word for every warehouse when
    // the balances are carried, or one warehouse to choose).
    void nameWarehouseItems(bool carry);
    // A warehouse run asked to go on with the next warehouse (items 3 and 4, "in successione").
    bool staysForNextWarehouse(int item) const;
    // A hidden box must not act on the run.
    void untickHidden(std::initializer_list<QCheckBox*> boxes);
    // After a run: the bar hidden, the button back, the dialog closed unless asked to stay open.
    void finishRun(bool keepOpen);

    FormInlineHelp* inlineHelp_ = nullptr;

private:
    QLabel* dateCaption_ = nullptr;
};

}  // namespace zel
