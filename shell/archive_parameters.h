#pragma once

// The archive parameters dialog "Parametri Archivio" (TFormSysArc): the options of one archive
// (automatic codes and barcodes, duplicate and fiscal checks, sorting, names, extra pages, search
// limits and the quick search, photos, colours and the article counts), with its option tree,
// option search and inline help. The dialog works on a copy of the options: only "OK" stores them.

#include "archive/archive_model.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zel {

class FormInlineHelp;

// True when the user confirmed with "OK" and the options were stored and saved.
bool ShowArchiveParameters(RecArchivio* archive);

// The page paths the option search shows.
QString ArchiveParameterPagePath(int page);

class TFormSysArc : public QDialog {
    Q_OBJECT
public:
    explicit TFormSysArc(RecArchivio* archive, QWidget* parent = nullptr);
    ~TFormSysArc() override;

    // The options as the dialog holds them (stored into the archive only by OK).
    REC_DATILOC options;

    void FillControls();
    void UpdateDependentControls();
    // The controls into the options; false after "Dati numerici errati".
    bool StoreControls();
    // OK: store into the archive and save its options files.
    void ButtonOKClick();
    void ButtonAnnullaClick();
    void ButtonDefaultClick();
    void ButtonRipristinaClick();
    void ButtonHelpClick();
    void ShowOptionsPage(int page);
    void TreeView1Change(QTreeWidgetItem* item);
    void BuildSearchIndex();
    void EditCercaChange();
    void ListBoxCercaClick(int row);
    void WriteSearchMemoFile();

    RecArchivio* archive = nullptr;
    bool okFlag = false;
    bool searchIndexDirty = true;
    QStringList searchIndex;
    std::vector<int> searchResultPages;

    // Frame.
    QTabWidget* PageControlSx = nullptr;  // "Gruppi", "Cerca"
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* EditCerca = nullptr;       // "Frase da ricercare"
    QListWidget* ListBoxCerca = nullptr;
    QLabel* LabelPagina = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTextEdit* RichEditHelp = nullptr;
    QCheckBox* CheckBoxHelp = nullptr;
    QPushButton* ButtonIngrandisci = nullptr;
    FormInlineHelp* inlineHelp = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonRipristina = nullptr;
    QPushButton* ButtonHelp = nullptr;

    // 10-Automat.
    QCheckBox* CheckInserCodAuto = nullptr;
    QLabel* LabelCampoCodice = nullptr;
    QComboBox* ComboCampoCodice = nullptr;
    QLabel* LabelLunghezzaCodice = nullptr;
    QLineEdit* EditLunghezzaCodice = nullptr;
    QCheckBox* CheckInsCodBarAuto = nullptr;
    QLabel* LabelCampoCodBar = nullptr;
    QComboBox* ComboCampoCodBar = nullptr;
    QLabel* LabelProgressivoCodBar = nullptr;
    QLineEdit* EditProgressivoCodBar = nullptr;
    QCheckBox* CheckAggiornareCap = nullptr;
    // 11-Auto-Contr.
    QCheckBox* CheckDuplInser = nullptr;
    QCheckBox* CheckDuplFinal = nullptr;
    QLabel* LabelCampoDuplicato = nullptr;
    QComboBox* ComboCampoDuplicato = nullptr;
    QCheckBox* CheckDuplPivaCodFisc = nullptr;
    QCheckBox* CheckControllarePiva = nullptr;
    QCheckBox* CheckControllareCFis = nullptr;
    QCheckBox* CheckScadenza = nullptr;
    QLabel* LabelGgPrima = nullptr;
    QLineEdit* EditGgPrima = nullptr;
    QCheckBox* CheckEmail = nullptr;
    // 12-Auto-Ord.
    QGroupBox* GroupOrdinamento = nullptr;
    QRadioButton* RadioOrdinaNessuno = nullptr;
    QRadioButton* RadioOrdinaAvvio = nullptr;
    QLabel* LabelPrimoCampo = nullptr;
    QComboBox* ComboPrimoCampo = nullptr;
    QLabel* LabelSecondoCampo = nullptr;
    QComboBox* ComboSecondoCampo = nullptr;
    QCheckBox* CheckCrescente = nullptr;
    // 20-Personal.
    QLineEdit* EditEtichette = nullptr;
    QPushButton* ButtonEtichette = nullptr;
    QPushButton* ButtonModuli = nullptr;
    QPushButton* ButtonLettere = nullptr;
    QCheckBox* CheckCommento = nullptr;
    QGroupBox* GroupCartella = nullptr;
    std::array<QRadioButton*, 4> RadioCartella{};
    QGroupBox* GroupNote = nullptr;
    std::array<QRadioButton*, 4> RadioNote{};
    // 21-Pers-Arch.
    QLineEdit* EditNomeArchivio = nullptr;
    QLabel* LabelNomeFile = nullptr;
    QLineEdit* EditNomeElementi = nullptr;
    QLineEdit* EditNomeElemento = nullptr;
    QCheckBox* CheckSchede = nullptr;
    QGroupBox* GroupSchede = nullptr;
    std::array<QLineEdit*, kAdditionalPageCount> EditSchede{};
    std::array<QCheckBox*, kAdditionalPageCount> CheckSchedaVisibile{};
    QPushButton* ButtonDefault = nullptr;
    QGroupBox* GroupTipoArchivio = nullptr;
    QRadioButton* RadioProdotti = nullptr;
    QRadioButton* RadioClientiFornitori = nullptr;
    // 22-Pers-Ric.
    QLineEdit* EditNumElementi = nullptr;
    QCheckBox* CheckInversa = nullptr;
    QCheckBox* CheckRicercaRapida = nullptr;
    QLabel* LabelFiltro = nullptr;
    QLineEdit* EditFiltro = nullptr;
    QPushButton* ButtonFiltro = nullptr;
    QCheckBox* CheckChiediFiltro = nullptr;
    QCheckBox* CheckSoloLettNum = nullptr;
    // 30-Gestire.
    QCheckBox* CheckFoto = nullptr;
    QCheckBox* CheckColore = nullptr;
    QLabel* LabelNumDescr = nullptr;
    QLineEdit* EditNumDescr = nullptr;
    QLabel* LabelNumCodFornit = nullptr;
    QLineEdit* EditNumCodFornit = nullptr;
    QLabel* LabelPasCodFornit = nullptr;
    QLineEdit* EditPasCodFornit = nullptr;
    QLabel* LabelNumMagazzini = nullptr;
    QLineEdit* EditNumMagazzini = nullptr;

private:
    struct OptionControl {
        QWidget* control;
        QString caption;
        int page;
        QWidget* companion;  // a label listed only with its control
    };
    QWidget* AddPage(int code);
    // The pages, by the group of the tree they show.
    void BuildAutomaticPage();
    void BuildCheckPage();
    void BuildOrderPage();
    void BuildPersonalisePage();
    void BuildArchivesPage();
    void BuildSearchPage();
    void BuildManagePage();
    void FillFieldList(QComboBox* combo, int field);
    int ChosenField(const QComboBox* combo) const;
    void Register(QWidget* control, const QString& caption, int page, QWidget* companion = nullptr);
    bool ProductType() const;
    bool OptionShown(const OptionControl& option) const;
    void SetHelpNumbers();

    std::vector<OptionControl> optionControls_;
    std::vector<int> pageCodes_;
    bool visibilitySnapshotTaken_ = false;
    QString visibilitySnapshot_;
};

}  // namespace zel
