#pragma once

// TFormRpOrdn, the window of the article summary ("Riepilogo Articoli (...)", "Merce da Ordinare
// (...)") over a fixed list of documents: its options, the grid with its colours, print, sort and
// search, and the creation of the "Merce da ordinare" lists or of the supplier orders.

#include "docflow/article_summary.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class RadioGroupBox;

class TFormRpOrdn : public QDialog {
    Q_OBJECT
public:
    // The documents of the kind (the current one); the list stays the caller's.
    TFormRpOrdn(int kind, const DocumentRefList& refs, const SummarySelection& selection, QWidget* parent = nullptr);

    const ArticleSummary& Summary() const { return summary_; }
    // The options as the boxes give them, hidden boxes off.
    ArticleSummaryOptions EffectiveOptions() const;
    // The options stored back: each box only while it is visible, the totals and the multiplier
    // always.
    void StoreOptions() const;
    // Shows and enables the boxes by kind, archive and the other boxes.
    void UpdateControls();

    void Button1_AggClick();  // "Ricalcola" / "Visualizza"
    void Button_CopiaSuClick();
    void Button_OrdinaClick();
    void Button_trovClick();
    void Button_succClick();
    void Button_VisArtcClick();
    void BitBtn2Click();  // "Stampa"
    void BitBtn3Click();  // help
    void Edit1Exit();
    struct CellLook {
        QColor text;
        QColor background;
        bool right = false;
    };
    CellLook JvSgDrawCell(int row, int column) const;

    QTableWidget* JvSg = nullptr;
    QPushButton* Button1_Agg = nullptr;
    QCheckBox* CheckBox_SoloTot = nullptr;
    QCheckBox* CheckBox_ArtOrd = nullptr;
    QCheckBox* CheckBox2_TutteQta = nullptr;
    QCheckBox* CheckBox1_MenoQtaArr = nullptr;
    QCheckBox* CheckBox_AggScMin = nullptr;
    QLabel* Label1 = nullptr;  // "moltiplicatore"
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox_Mag = nullptr;
    QCheckBox* CheckBox_Mis = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    RadioGroupBox* RadioGroup1 = nullptr;  // " Crea ..."
    QCheckBox* CheckBox_DivFor = nullptr;
    QCheckBox* CheckBox_auto = nullptr;
    QCheckBox* CheckBox_Evaso = nullptr;
    QPushButton* Button_CopiaSu = nullptr;
    QGroupBox* GroupBox_OrFo = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QComboBox* ComboBox_Boll = nullptr;
    QLabel* Label4 = nullptr;  // "iniziando dal N. "
    QPushButton* Button_Ordina = nullptr;
    QPushButton* Button_trov = nullptr;
    QPushButton* Button_succ = nullptr;
    QPushButton* Button_VisArtc = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Chiudi"

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyOptions(const ArticleSummaryOptions& options);
    void showRows();
    void fitColumns();
    void currentRowChanged();
    int articleRow() const;

    int kind_;
    const DocumentRefList& refs_;
    SummarySelection selection_;
    ArticleSummary summary_;
    QString printMask_;
    int hitRow_ = -1;
    int hitColumn_ = -1;
};

// The whole use case for a kind: the access check, the choice of the documents and the window.
void OpenArticleSummary(int kind);

}  // namespace zel
