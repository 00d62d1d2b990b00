#pragma once

// The window that edits the parameter set of a counter mode: five pages chosen from a tree, a
// search over the captions of the settings, the inline help and "Ripristina". It edits the
// program-wide set directly; the file is written only when confirmed.

#include "accounting/journal_accounts.h"
#include "core/parameter_page_book.h"
#include "documents/goods/counter_parameters.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zel {

class FormInlineHelp;
class RadioGroupBox;

// The pages: 10 "Automatismi", 20 "Personalizza", 21 its "Pagamenti", 22 its "Colonne", 30
// "Gestione Utenti".
inline constexpr std::array<int, 5> kCounterParameterPages{10, 20, 21, 22, 30};
// The page's name as the page label and the settings-search file show it.
QString GetCounterParameterPageTitle(int page);

class TFormSysDet : public QDialog {
public:
    explicit TFormSysDet(CounterMode mode, QWidget* parent = nullptr);
    ~TFormSysDet() override;

    CounterMode Mode() const { return mode_; }

    // Opening step 5: the controls from the program-wide set.
    void FillCounterParametersForm();
    // The controls back into the set; true when a number failed (reported already).
    bool StoreCounterParametersForm();
    void ApplyVisibilityRules();

    QWidget* ParameterPage(int page) const;
    bool ShowParameterPage(int page);
    int CurrentParameterPage() const;
    QTreeWidgetItem* TreeEntry(int page) const;
    // Whether a control of a page is left visible by the rules (the page itself may be hidden).
    bool Shows(const QWidget* control) const;

    // The column grid from an order text (alphabetical when not custom or too short) and the
    // " Digitare dati fino a " choices after it.
    void ShowColumnOrder(const QString& letters);
    QString GridColumnOrder() const;
    void FillTypeUpToChoices();

    // Search.
    void BuildParameterSearchIndex(bool includeHidden);
    const QStringList& ParameterSearchLines() const { return searchLines_; }
    void Edit_CercaChange();
    void ListBox_CercaClick();
    void WriteParameterSearchFile();

    // Handlers.
    void TreeView1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn5Click();
    void Button_defClick();
    void Button_SuClick();
    void Button_GiuClick();
    void Button_ColDefClick();
    void StringGrid_ColExit();
    void StringGrid_UtentiClick();
    void CheckBox_AttivoClick();
    void Button_ContoClick();
    void Button_CodMovClick();
    void EditNumberExit(QLineEdit* edit, int code);
    void UpdateColumnMoveButtons();

    bool Confirmed = false;
    TSaveContoAttivo SavedAccount;

    QTabWidget* PageControl2 = nullptr;  // "Gruppi" and "Cerca"
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* Edit_Cerca = nullptr;
    QListWidget* ListBox_Cerca = nullptr;
    QLabel* Label_Titolo = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTextEdit* RichEdit_Help = nullptr;
    QLabel* Label_Help = nullptr;
    QCheckBox* CheckBox_Help = nullptr;
    QPushButton* BitBtn1 = nullptr;     // "OK"
    QPushButton* BitBtn2 = nullptr;     // "Annulla"
    QPushButton* BitBtn5 = nullptr;     // "Help"
    QPushButton* Button_def = nullptr;  // "Ripristina"
    QPushButton* BitBtn_Help = nullptr;

    // Page 10.
    RadioGroupBox* RadioGroup_Stop = nullptr;
    QCheckBox* CheckBox_DigDescr = nullptr;
    QCheckBox* CheckBox_Giac = nullptr;
    // Page 20.
    RadioGroupBox* RadioGroup_Sconto = nullptr;
    std::array<QLineEdit*, 3> Edit_Sc{};
    QLabel* Label_Qta = nullptr;
    QLineEdit* Edit_Qta = nullptr;
    QLabel* Label_Listino = nullptr;
    QSpinBox* SpinEdit_Listino = nullptr;
    QLabel* Label_Lung = nullptr;
    QSpinBox* SpinEdit_Lung = nullptr;
    QLabel* Label_Copie = nullptr;
    QSpinBox* SpinEdit_Copie = nullptr;
    QLabel* Label_Spazio = nullptr;
    QSpinBox* SpinEdit_Spazio = nullptr;
    // Page 21.
    QCheckBox* CheckBox_Pag = nullptr;
    QGroupBox* GroupBox_Pag = nullptr;
    QTableWidget* StringGrid_Pag = nullptr;
    QPushButton* Button_Conto = nullptr;
    QPushButton* Button_CodMov = nullptr;
    // Page 22.
    QGroupBox* GroupBox_Col = nullptr;
    QTableWidget* StringGrid_Col = nullptr;
    QCheckBox* CheckBox_Pers = nullptr;
    QPushButton* Button_Su = nullptr;
    QPushButton* Button_Giu = nullptr;
    QPushButton* Button_ColDef = nullptr;
    // Page 30.
    QCheckBox* CheckBox_Utenti = nullptr;
    QCheckBox* CheckBox_Assoc = nullptr;
    RadioGroupBox* RadioGroup_Cat = nullptr;
    QGroupBox* GroupBox_Utenti = nullptr;
    QTableWidget* StringGrid_Utenti = nullptr;
    QCheckBox* CheckBox_Attivo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* addPage(int page);
    void buildPages();
    void buildTree();
    void setHelp(QWidget* control, int tag, bool radioHint = false);
    int helpNumber(int tag) const;

    CounterMode mode_;
    bool saleLike_;
    ParameterPageBook book_{kCounterParameterPages};
    FormInlineHelp* help_ = nullptr;
    QStringList searchLines_;
    QStringList foundLines_;
    bool searchStale_ = true;
    bool placed_ = false;
};

}  // namespace zel
