#pragma once

// TFormRiepDt "Dati Riepilogo": the choice of the documents of the current kind that a summary
// takes (books, year, numbers or dates, state filters, search text, processing phase, collection
// period and the special summaries), its saved configurations ("~17") and the default range of the
// collections summary. ChooseSummaryDocuments (summary_selection.h) shows it.

#include "docflow/summary_selection.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;

// Kept while the program runs: the texts searched and the last "su ..." entry.
extern QStringList& SummarySearchHistory;
extern int& SummarySearchFieldIndex;

inline constexpr int kSummaryAllNumbers = 99999999;
inline constexpr int kSummaryFixedSearchFields = 15;
inline constexpr int kSummaryChoiceLines = 92;
inline constexpr char kSummaryChoiceFamily[] = "~17";

// The "su ..." entries: the fixed fields, then "01 - " + question 1 .. "33 - " + question 33 of the
// kind's parameters.
QStringList SummarySearchFieldItems();
// The manual page of a summary mode for the current kind; empty when the mode has none.
QString SummaryHelpPage(int mode);
// The dates an entry of the period combo gives, from the year of the from date; false for the
// placeholder. Index 1..12 months, 13..16 quarters, 17 "Intero Anno", 18..22 today -2 .. +2,
// 23 "Ultimo Anno".
bool SummaryPeriodRange(int index, int year, QDate& from, QDate& to);

class TFormRiepDt : public QDialog {
    Q_OBJECT
public:
    explicit TFormRiepDt(int mode, QWidget* parent = nullptr);

    // Opening: books, caption, filters of the mode, range, search list and history.
    void Prepare();
    // The range of the chosen year and book; only on a real change unless forced.
    void RefreshRange(bool force);
    // The visibility and enabling rules, after every change.
    void UpdateControls();
    // The choice as the dialog hands it back; false when no book is chosen.
    bool BuildSelection(SummarySelection& selection) const;

    // The saved configuration: its lines and their reading (true when a number could not be read).
    std::vector<QString> ConfigurationLines() const;
    bool ApplyConfigurationLines(const std::vector<QString>& lines);
    bool SalvaIn(const QString& path);
    bool CaricaDa(const QString& path);

    int Mode() const { return mode_; }
    bool Confirmed = false;
    SummarySelection Chosen;

    // Handlers.
    void RangeModeClick();
    void SeveralBooksClick();
    void BookClick();
    void YearChange();
    void AllBooksClick();
    void QuickRangeClick(int n);
    void FromOneClick();
    void TodayClick(int which);  // 0 day, 1 month, 2 year
    void PeriodSelect(int index);
    void SearchTextEdited(const QString& text);
    void SearchFieldChange();
    void PartySearchClick();
    void TableClick();
    void WorkTypeClick();
    void PhaseClick();
    void PhaseFieldExit(QLineEdit* field);
    void SpecialSummaryClick();
    void CollectionClick();
    void ClearCollectionChoice();
    void SalvaInClick();
    void CaricaDaClick();
    void SaveDefaultClick();
    void ButtonOkClick();
    void ButtonHelpClick();

    QLabel* LabelDocumenti = nullptr;
    QRadioButton* RadioTutti = nullptr;
    QRadioButton* RadioDaN = nullptr;
    QRadioButton* RadioDaData = nullptr;
    QSpinBox* SpinDa = nullptr;
    QLabel* LabelA = nullptr;
    QSpinBox* SpinA = nullptr;
    QLabel* LabelAnno = nullptr;
    QSpinBox* SpinAnno = nullptr;
    QPushButton* QuickButtons[6] = {};
    QPushButton* ButtonDa1 = nullptr;
    QDateEdit* DateDa = nullptr;
    QLabel* LabelDataA = nullptr;
    QDateEdit* DateA = nullptr;
    QComboBox* ComboPeriodo = nullptr;
    QPushButton* ButtonOggiGiorno = nullptr;
    QPushButton* ButtonOggiMese = nullptr;
    QPushButton* ButtonOggiAnno = nullptr;

    QCheckBox* CheckPiuBoll = nullptr;
    QGroupBox* GroupBoll = nullptr;
    QListWidget* CheckListBoll = nullptr;
    QPushButton* ButtonTutti = nullptr;
    RadioGroupBox* RadioBoll = nullptr;

    QCheckBox* CheckConsenti = nullptr;
    RadioGroupBox* RadioStampati = nullptr;
    RadioGroupBox* RadioFilt1 = nullptr;
    RadioGroupBox* RadioFilt2 = nullptr;
    RadioGroupBox* RadioFattEl = nullptr;

    QGroupBox* GroupSeleziona = nullptr;
    QCheckBox* CheckContengono = nullptr;
    QComboBox* ComboCerca = nullptr;
    QLabel* LabelSu = nullptr;
    QComboBox* ComboSu = nullptr;
    QCheckBox* CheckEsattamente = nullptr;
    QPushButton* ButtonRicerca = nullptr;
    QPushButton* ButtonTabella = nullptr;
    QCheckBox* CheckFase = nullptr;
    QLabel* LabelTipoLavCaption = nullptr;
    QLineEdit* EditTipoLav = nullptr;
    QPushButton* ButtonTipoLav = nullptr;
    QLabel* LabelTipoLav = nullptr;
    QLabel* LabelFaseCaption = nullptr;
    QLineEdit* EditFase = nullptr;
    QPushButton* ButtonFase = nullptr;
    QLabel* LabelFase = nullptr;
    RadioGroupBox* RadioFasiConcluse = nullptr;

    QCheckBox* CheckAltri = nullptr;
    QRadioButton* RadioIncassati = nullptr;
    QRadioButton* RadioNonIncassati = nullptr;
    QLabel* LabelIncDal = nullptr;
    QDateEdit* DateIncDa = nullptr;
    QLabel* LabelIncAl = nullptr;
    QDateEdit* DateIncA = nullptr;

    QGroupBox* GroupRiepiloghi = nullptr;
    QCheckBox* CheckDettaglio = nullptr;
    QCheckBox* CheckCategoria = nullptr;
    QCheckBox* CheckMargine = nullptr;
    QCheckBox* CheckConai = nullptr;
    QRadioButton* RadioConaiEsenti = nullptr;
    QRadioButton* RadioConaiNonEsenti = nullptr;
    QRadioButton* RadioConaiTutti = nullptr;
    QCheckBox* CheckIva = nullptr;

    QPushButton* ButtonSalvaIn = nullptr;
    QPushButton* ButtonCaricaDa = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool severalBooks() const;
    bool shown(const QWidget* widget) const;
    int chosenBook() const;
    QString bookLetters() const;
    void refreshSearchFields();
    void applyInitialFilters();
    void restoreDefaultRange();
    void setDateRange(const QDate& from, const QDate& to);
    void focusSearch();
    void setSearchText(const QString& text);
    void showPhaseComments();

    int mode_;
    int kind_ = 0;
    bool purchase_ = false;
    QString helpPage_;
    // What the last refresh read, to refresh only on a real change.
    int refreshedYear_ = -1;
    int refreshedKind_ = -1;
    int refreshedBook_ = -1;
    bool refreshedSeveral_ = false;
    bool updating_ = false;
};

}  // namespace zel
