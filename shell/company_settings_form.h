#pragma once

// TFormSysAzi, "Dati globali relativi all'attività che si vuole gestire": the company header, the
// activity and its prepared archives, the electronic-invoice sender data, the program parameters,
// the logos, the menu style and the company list.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTextEdit;

namespace zel {

class FormInlineHelp;
class GradientWidget;
class TCompanyListPage;

// The options of the activity page, in their order on the page.
enum class ActivityOption {
    SizesColours = 0,   // "Taglie e Colori"
    ProductionBatches,  // "Lotti di Produzione"
    VehicleDealer,      // "Concessionaria"
    Filconad,           // "Rifatturazione FILCONAD"
    Withholding,        // "Ritenuta d’acconto"
    Conai,              // "Contributo CONAI"
    Other,              // "Altro ..."
    None,               // "Nessuna"
};

// The 188 activities of the list, in their order.
const QStringList& ActivityNames();
// The visible list for a search text: the whole list after a heading entry when the text is blank
// (afterNone: the heading of the button "Nessuna"), else the matching names, or "<Nessuna>".
QStringList FilterActivities(const QString& search, bool afterNone);
// Whether confirming the dialog installs the presets of the chosen option.
bool ShouldApplyActivityPresets(ActivityOption option, bool chooseTicked, const QString& chosenEntry);
// The presets of the option (and of the chosen activity with "Altro ..."): names, command flags,
// settings, and the prepared archives copied from "ArchDef\<preset>" after a dated backup.
void ActivityPresets(ActivityOption option, const QString& chosenEntry);
// The dated backup folder of a preset run: "ArchDef\" + the digits of the current date and time.
QString ActivityBackupFolder();

class TFormSysAzi : public QDialog {
    Q_OBJECT
public:
    explicit TFormSysAzi(QWidget* parent = nullptr);
    ~TFormSysAzi() override;

    // Opening: which pages the dialog shows.
    void Prepare(bool initialConfiguration, bool activityPageShown, bool activityOnly, bool eInvoiceOnly);
    void FillCompanySettings();
    void StoreCompanySettings();
    // "OK" of the dialog: store, decide the presets, write the settings files and the company list.
    void ConfirmCompanySettings();

    // Handlers.
    void ButtonOKClick();
    void ButtonAnnullaClick();
    void ButtonHelpClick();
    void ButtonIndietroClick();
    void ButtonAvantiClick();
    void PageControl1Change();
    void ActivityOptionClick();
    void EditCercaChange();
    void ButtonNessunaClick();
    void CheckBoxScegliClick();
    void UpdateSenderSections();
    void SenderBoxExit(const QString& key);
    void ButtonAssegnaDenominazioneClick();
    void CheckMenuClick();
    void UpdateMenuPreview();
    void UpdateVatChoiceFonts();
    // Logos: 0 the header logo "Logo1", 1 the watermark "Logo1-f".
    void ButtonLeggiLogoClick(int logo);
    void ButtonIncollaLogoClick(int logo);
    void ButtonNessunLogoClick(int logo);
    bool LoadLogoFile(int logo, const QString& path);

    // Dialog state.
    bool okFlag = false;
    bool initialConfiguration = false;
    bool activityPageShown = false;
    bool eInvoicePageShown = true;
    bool companyPageShown = true;
    std::array<bool, 2> logoReplaced{};
    std::array<QImage, 2> logoImages;

    // Frame.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabDatiUtente = nullptr;
    QWidget* TabAttivita = nullptr;
    QWidget* TabFatturaElettronica = nullptr;
    QWidget* TabParametri = nullptr;
    QWidget* TabLogo = nullptr;
    QWidget* TabMenu = nullptr;
    QWidget* TabAziende = nullptr;
    QTextEdit* RichEditHelp = nullptr;
    QCheckBox* CheckBoxHelp = nullptr;
    QPushButton* ButtonIngrandisci = nullptr;
    FormInlineHelp* inlineHelp = nullptr;
    QPushButton* ButtonIndietro = nullptr;
    QPushButton* ButtonAvanti = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonHelp = nullptr;
    GradientWidget* JvGradient1 = nullptr;
    QWidget* Panel1n = nullptr;

    // "  Dati Utente  ".
    std::array<QLineEdit*, 8> EditRiga{};

    // "   Attività   ".
    QWidget* RadioGroupAttivita = nullptr;
    QButtonGroup* ActivityGroup = nullptr;
    std::array<QRadioButton*, 8> RadioActivity{};
    QGroupBox* GroupAttivita = nullptr;
    QListWidget* ListBoxAttivita = nullptr;
    QLineEdit* EditCerca = nullptr;
    QPushButton* ButtonNessuna = nullptr;
    QCheckBox* CheckBoxScegli = nullptr;

    // "Fattura Elettronica": one box per sender value, one check box per switch.
    std::map<QString, QLineEdit*> SenderEdits;
    std::map<QString, QCheckBox*> SenderChecks;
    QComboBox* ComboRegimeFiscale = nullptr;
    QComboBox* ComboSoci = nullptr;
    QComboBox* ComboLiquidazione = nullptr;
    QComboBox* ComboFormatoTrasmissione = nullptr;
    QCheckBox* CheckVisualizzaAnagrafica = nullptr;
    QCheckBox* CheckVisualizzaAggiuntivi = nullptr;
    QPushButton* ButtonAssegnaDenominazione = nullptr;
    QPushButton* ButtonDataAlbo = nullptr;
    QGroupBox* GroupTrasmittente = nullptr;
    QGroupBox* GroupCedente = nullptr;
    QWidget* PanelAnagrafica = nullptr;
    QWidget* PanelAggiuntivi = nullptr;
    QWidget* PanelStabile = nullptr;
    QWidget* PanelRea = nullptr;
    QGroupBox* GroupRappresentante = nullptr;
    QScrollArea* SenderScroll = nullptr;

    // "Parametri Programma".
    QGroupBox* GroupVendita = nullptr;
    QGroupBox* GroupAcquisto = nullptr;
    QRadioButton* RadioVenditaEsclusa = nullptr;
    QRadioButton* RadioVenditaCompresa = nullptr;
    QRadioButton* RadioAcquistoEsclusa = nullptr;
    QRadioButton* RadioAcquistoCompresa = nullptr;
    QCheckBox* CheckImpegnata = nullptr;
    QCheckBox* CheckArchiviAggiuntivi = nullptr;
    QCheckBox* CheckDistintaDocumento = nullptr;

    // " Logo Utente ".
    std::array<QGroupBox*, 2> GroupLogo{};
    std::array<QLabel*, 2> ImageLogo{};
    std::array<QPushButton*, 2> ButtonLeggiLogo{};
    std::array<QPushButton*, 2> ButtonIncollaLogo{};
    std::array<QPushButton*, 2> ButtonNessunLogo{};

    // "    Menu    ".
    QCheckBox* CheckOrizzontale = nullptr;
    QCheckBox* CheckVerticale = nullptr;
    QLabel* ImageMenuPreview = nullptr;

    // "   Aziende   ".
    TCompanyListPage* CompanyPage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildDatiUtentePage();
    void BuildActivityPage();
    void BuildEInvoicePage();
    void BuildParametersPage();
    void BuildLogoPage();
    void BuildMenuPage();
    void SetHelpNumbers();
    void UpdateNavigationButtons();
    void SetPageVisible(QWidget* page, bool visible);
    bool IsPageVisible(QWidget* page) const;
    QWidget* NeighbourPage(int step) const;
    ActivityOption SelectedActivity() const;
    QString ChosenActivityEntry() const;
    std::array<QString, 8> storedHeader_{};
    bool noneHeading_ = false;
};

}  // namespace zel
