#pragma once

// Data copy: a company's data files exported to another folder, or restored from a backup, an older
// installation or a sibling edition's installation into the archive root folder, by group or as a
// whole, followed on restore by the conversions that apply.

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;

namespace zel {

class RadioGroupBox;

// The choices of a mode as kept in the settings: one "S"/"N" per box in this order, then the series
// index as decimal digits, then "Esporta tutti gli archivi" and "Dati collegati all'anagrafica".
enum DataCopyChoice {
    kChoiceCustomers,
    kChoiceSuppliers,
    kChoiceArticles,
    kChoiceCustomerStatements,
    kChoiceSupplierStatements,
    kChoiceQuotes,
    kChoiceDeliveryNotes,
    kChoiceInvoices,
    kChoicePurchaseInvoices,
    kChoiceCustomerOrders,
    kChoiceSupplierOrders,
    kChoicePurchaseDeliveryNotes,
    kChoiceRestoreAll,
    kChoicePersonnel,
    kDataCopyChoiceCount
};

struct DataCopyChoices {
    std::array<bool, kDataCopyChoiceCount> boxes{};
    int seriesIndex = 0;  // 0 "Tutti", k series index k - 1
    bool exportAll = false;
    bool linkedData = false;
};

QString FormatDataCopyChoices(const DataCopyChoices& choices);
// The series index is the run of digits at its place, so an index of 10 or more keeps the two
// choices after it in their places.
DataCopyChoices ParseDataCopyChoices(const QString& text);

// The settings the data copy remembers (personalisation file).
QString& ExportFolderSetting();
QString& ExportChoicesSetting();
QString& RestoreFolderSetting();
QString& RestoreChoicesSetting();
QString& SystemDataFolderSetting();
double& DataCopyLastRun();

// Source presets of "Versione:" for the edition: folder and whether "\Archivi" follows it; an empty
// folder is a preset that does nothing.
struct DataCopySourcePreset {
    QString folder;
    bool archivesSubfolder = false;
};
int DataCopySourcePresetCount(int editionCode);
DataCopySourcePreset DataCopySourcePresetOf(int editionCode, int preset);

class TFormCpxPer : public QDialog {
    Q_OBJECT
public:
    explicit TFormCpxPer(QWidget* parent = nullptr);

    // Captions, remembered folders and choices of the mode (true: restore).
    void PrepareDataCopy(bool restore, const QString& folder, const QString& choices);
    void RefreshDataCopy();
    DataCopyChoices CurrentChoices() const;
    void ApplyChoices(const DataCopyChoices& choices);

    // Handlers.
    void RadioGroup_ScopoClick();
    void BitBtn_CopiaClick();
    void BitBtn_DefaultClick();
    void BitBtn_HelpClick();
    void Button_SfogliaClick();
    void Button_SfogliaSistemaClick();
    void Button_StessoPercorsoClick();
    void Label_AnagraficaClick();
    void Label_EstrattoContoClick();
    void Label_VenditeClick();
    void Label_AcquistiClick();
    void RadioGroup_VersioniClick(int preset);
    void RadioGroup_SalvataggiClick(int preset);

    // The copy; returns the number of counted report lines.
    int RunDataCopy();
    void AddCopyReportLine(const QString& text, bool counted);

    RadioGroupBox* RadioGroup_Scopo;
    QGroupBox* GroupBox_Cartella;
    QLineEdit* Edit_Cartella;
    QPushButton* Button_Sfoglia;
    QLabel* Label_Origine;
    QCheckBox* CheckBox_Salvataggi;
    QLabel* Label_Salvataggio;
    RadioGroupBox* RadioGroup_Salvataggi;
    QCheckBox* CheckBox_Versioni;
    QLabel* Label_Versione;
    RadioGroupBox* RadioGroup_Versioni;
    QGroupBox* GroupBox_Dati;
    QPushButton* Label_Anagrafica;
    QCheckBox* CheckBox_Articoli;
    QCheckBox* CheckBox_Clienti;
    QCheckBox* CheckBox_Fornitori;
    QCheckBox* CheckBox_Personale;
    QCheckBox* CheckBox_Collegati;
    QPushButton* Label_EstrattoConto;
    QCheckBox* CheckBox_ECClienti;
    QCheckBox* CheckBox_ECFornitori;
    QPushButton* Label_Vendite;
    QCheckBox* CheckBox_Preventivi;
    QCheckBox* CheckBox_DdT;
    QCheckBox* CheckBox_Fatture;
    QCheckBox* CheckBox_OrdiniClienti;
    QPushButton* Label_Acquisti;
    QCheckBox* CheckBox_OrdiniFornitori;
    QCheckBox* CheckBox_DdTAcquisto;
    QCheckBox* CheckBox_FattureAcquisto;
    QLabel* Label_Anni;
    QSpinBox* SpinEdit_DaAnno;
    QSpinBox* SpinEdit_AAnno;
    QLabel* Label_Bollettario;
    QLabel* Label_Da;
    QLabel* Label_A;
    QComboBox* ComboBox_Serie;
    QGroupBox* GroupBox_Opzioni;
    QCheckBox* CheckBox_RipristinaTutti;
    QCheckBox* CheckBox_EsportaTutti;
    QCheckBox* CheckBox_Ottimizza;
    QCheckBox* CheckBox_DatiSistema;
    QLabel* Label_DatiSistema;
    QLineEdit* Edit_DatiSistema;
    QPushButton* Button_SfogliaSistema;
    QPushButton* Button_StessoPercorso;
    QLabel* Label_UltimaEsportazione;
    QGroupBox* GroupBox_Info;
    QTextEdit* RichEdit_Info;
    QPushButton* BitBtn_Copia;
    QPushButton* BitBtn_Chiudi;
    QPushButton* BitBtn_Help;
    QPushButton* BitBtn_Default;

    bool Restore = false;
    bool CopyStarted = false;
    int CopiedCount = 0;
    int FailedCopies = 0;
    // The folder and choices of the mode, given back to the settings by "Salva in default".
    QString RememberedFolder;
    QString RememberedChoices;

private:
    void connectBox(QCheckBox* box);
    void copySelected(const QString& from, const QString& to);
    void copyMask(const QString& from, const QString& to, const QString& mask);
    void copyAllArchives(const QString& from, const QString& to);
    void copyFolder(const QString& from, const QString& to, bool withTail);
    void restoreSystemData();
    void runConversions();
    bool ready_ = false;
};

// The commands of the main menu. RestoreArchivesCommand is true when a restore copied something; the
// caller then closes the program.
void ExportArchivesCommand();
bool RestoreArchivesCommand();

}  // namespace zel
