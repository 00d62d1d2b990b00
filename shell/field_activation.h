#pragma once

// Master-data field activation: the fields of an archive switched on or off for the record window
// and for the search ("Personalizzazione Anagrafica"), by level, by topic or one by one, with named
// activation profiles in the archive folder.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace zel {

struct RecArchivio;
class RadioGroupBox;

// The views of `TpAttivaCampi`.
inline constexpr int kActivationBoth = 0;
inline constexpr int kActivationRecordWindow = 1;
inline constexpr int kActivationSearch = 2;

// Levels of " Anagrafica ".
inline constexpr int kLevelMinimal = 0;
inline constexpr int kLevelMedium = 1;
inline constexpr int kLevelTypical = 2;
inline constexpr int kLevelComplete = 3;

// One entry per field 1..Arita: the name, with " (obbligatorio)" for a mandatory field.
QStringList FieldActivationEntries(const RecArchivio* archive);
// The ticks of a view: the search flags, or the record-window flags with every mandatory field on.
std::vector<bool> FieldActivationTicks(const RecArchivio* archive, int view);
// "Attenzione! Nessun campo attivato", "Attivato un solo campo", "Attivati " + n + " campi".
QString FieldActivationCounterText(const std::vector<bool>& ticks);
// The profile extension: "paa" articles, "pac" customers, "paf" suppliers, "pa_" + number otherwise.
QString FieldActivationProfileExtension(const RecArchivio* archive);
// True for the articles archive and for a product-type archive.
bool IsProductTypeActivation(const RecArchivio* archive);

// Sets the ticks (and, for product archives, the price count) of a level.
void ApplyFieldActivationLevel(const RecArchivio* archive, int level, std::vector<bool>& ticks, int& priceCount);
// The highest active sale price among roles 6..10 (0 when none is assigned).
int ActiveSalePriceCount(const RecArchivio* archive, const std::vector<bool>& ticks);
// Prices 2..n on, those above n off; price 1 unchanged.
void ApplySalePriceCount(const RecArchivio* archive, int count, std::vector<bool>& ticks);

// Writes the ticks into the view's active flags (a mandatory field stays on in the record window),
// the stored flags too unless per-user activation is on in multi-user mode, and saves: the
// per-user "_c.Dat" then, the archive structure otherwise.
void StoreFieldActivation(RecArchivio* archive, int view, const std::vector<bool>& ticks);

// Profiles: pairs of lines, entry text and "S" or "N". Loading ticks the listed entries found
// (case ignored) and leaves the others; false when the file cannot be read.
bool SaveFieldActivationProfile(const QString& path, const QStringList& entries, const std::vector<bool>& ticks);
bool LoadFieldActivationProfile(const QString& path, const QStringList& entries, std::vector<bool>& ticks);

// A topic box and the predefined roles it switches.
struct ActivationTopic {
    QCheckBox* box = nullptr;
    std::vector<int> roles;
};

class TFormArcAtt : public QDialog {
    Q_OBJECT
public:
    explicit TFormArcAtt(QWidget* parent = nullptr);

    // Fills the form for the archive (steps of the opening before the dialog is shown).
    void PrepareFieldActivation(RecArchivio* archive);
    // After OK: stores the ticks; then the per-user setting when the box changed it.
    void StoreAfterClose();

    // Handlers.
    void BitBtn_OKClick();
    void BitBtn_HelpClick();
    void RadioGroup_LivelloClick(int level);
    void RadioGroup_VistaClick(int view);
    void Button_AttivaTuttiClick();
    void TopicBoxClick(QCheckBox* box);
    void SpinEdit_PrezziChange();
    void ListBox_ProfiliClick();
    void Button_SalvaNomeClick();
    void CheckListBox1ClickCheck();

    // The ticks of the list, in field order.
    std::vector<bool> Ticks() const;
    void SetTicks(const std::vector<bool>& ticks);
    // The view choice of the shown page.
    int ChosenView() const;
    RadioGroupBox* ShownViewChoice() const;
    void RefreshTopicsAndCounter();
    void FillProfileList();

    QLabel* LabelTitolo;
    QLabel* Label_Info;
    QGroupBox* GroupBox_Campi;  // " Campi anagrafica da attivare "
    QListWidget* CheckListBox1;
    QLabel* Label_Conta;
    QTabWidget* PageControl1;
    QWidget* TabSheet_Clienti;
    QWidget* TabSheet_Articoli;
    QWidget* TabSheet_Personalizzate;
    RadioGroupBox* RadioGroup_VistaCli;
    RadioGroupBox* RadioGroup_LivelloCli;
    QLabel* Label_VisualizzareCli;
    QLabel* Label_GestireCli;
    QCheckBox* CheckBox_Fatturato;
    QCheckBox* CheckBox_AnalisiCli;
    QCheckBox* CheckBox_Destinazione;
    QPushButton* Button_AttivaCli;
    RadioGroupBox* RadioGroup_VistaArt;
    RadioGroupBox* RadioGroup_LivelloArt;
    QLabel* Label_VisualizzareArt;
    QLabel* Label_GestireArt;
    QCheckBox* CheckBox_TaglieColori;
    QCheckBox* CheckBox_Provvigione;
    QCheckBox* CheckBox_Impegnata;
    QCheckBox* CheckBox_AnalisiArt;
    QGroupBox* GroupBox_Prezzi;  // " N. Prezzi di Vendita da utilizzare "
    QSpinBox* SpinEdit_Prezzi;
    QPushButton* Button_AttivaArt;
    QGroupBox* GroupBox_Profili;  // " Elenco profili "
    QListWidget* ListBox_Profili;
    QPushButton* Button_SalvaNome;
    QCheckBox* CheckBox_PerUtente;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Annulla;
    QPushButton* BitBtn_Help;

    RecArchivio* Archive = nullptr;
    bool ProductType = false;
    bool OkPressed = false;
    bool AllOnNext = true;  // "Attiva tutti" ticks everything next, then unticks
    QString LoadedProfile;
    QString HelpPage;
    QString ProfileExtension;

private:
    std::vector<ActivationTopic> topicsOfPage(bool articlesPage) const;
    int fieldOfRole(int role) const;
    bool filling_ = false;
};

// The dialog for the archive; nothing for a missing archive, one that cannot be loaded, or a refused
// module. The mode is kept for the callers of the menus.
void ShowFieldActivation(RecArchivio* archive, int mode);

}  // namespace zel
