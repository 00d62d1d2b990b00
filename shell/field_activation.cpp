/*
 * Lets the user choose which fields of an archive are active in its record window and in its
 * search, and stores that choice. The free functions work on a plain vector of ticks, where entry
 * n - 1 stands for field n: they read it from the archive, change it by level or price count,
 * write it back, or exchange it with a profile file. TFormArcAtt shows the vector as a check list
 * and keeps its boxes, price count and counter in step with it. ShowFieldActivation fills the
 * form, runs it and has the result stored after it closes; until then the archive's flags stay as
 * they were.
 */
#include "shell/field_activation.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/role_accessors.h"
#include "archive/structure_file.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/search_window.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

const QString kMandatorySuffix = QStringLiteral(" (obbligatorio)");

bool isMandatory(const RecArchivio* archive, int n)
{
    return archive->DatiCampi[n].MODIF == 3;
}

int roleField(const RecArchivio* archive, int role)
{
    return GetPredefinedFieldNumber(archive, role);
}

// Field numbers start at 1 and ticks at 0, hence n - 1. A role that leads to no field, or to one
// beyond the vector, changes nothing, so callers can list roles without checking whether this
// archive has them.
void setRole(const RecArchivio* archive, std::vector<bool>& ticks, int role, bool on)
{
    const int n = roleField(archive, role);
    if (n > 0 && n <= int(ticks.size()))
        ticks[size_t(n - 1)] = on;
}

}  // namespace

// The texts are both the rows of the check list and the keys of the profile files. The suffix is
// part of the key, so a field that becomes mandatory no longer matches its line in an older
// profile.
QStringList FieldActivationEntries(const RecArchivio* archive)
{
    QStringList entries;
    for (int n = 1; n <= archive->Arita; ++n)
        entries << archive->DatiCampi[n].NomeCampo + (isMandatory(archive, n) ? kMandatorySuffix : QString());
    return entries;
}

// Slot 1 of the flags belongs to the search and slot 0 to the record window. The view for both
// shows slot 0, and mandatory fields appear ticked there even when their flag is off.
std::vector<bool> FieldActivationTicks(const RecArchivio* archive, int view)
{
    std::vector<bool> ticks;
    for (int n = 1; n <= archive->Arita; ++n) {
        const INF_CAMPI& field = archive->DatiCampi[n];
        ticks.push_back(view == kActivationSearch ? field.CampoAttivoOk_0Ana1Ric_Att[1]
                                                  : (field.CampoAttivoOk_0Ana1Ric_Att[0] || isMandatory(archive, n)));
    }
    return ticks;
}

QString FieldActivationCounterText(const std::vector<bool>& ticks)
{
    const auto count = std::count(ticks.begin(), ticks.end(), true);
    if (count == 0)
        return QStringLiteral("Attenzione! Nessun campo attivato");
    if (count == 1)
        return QStringLiteral("Attivato un solo campo");
    return QStringLiteral("Attivati ") + FormatInteger(count) + QStringLiteral(" campi");
}

// Each kind of archive has its own extension, so the list offers only profiles made for it. Other
// archives add their number: archive 3 uses pa_3.
QString FieldActivationProfileExtension(const RecArchivio* archive)
{
    switch (archive->TipoArc7) {
    case AArticoli78: return QStringLiteral("paa");
    case AClienti7: return QStringLiteral("pac");
    case AFornitori7: return QStringLiteral("paf");
    default: return QStringLiteral("pa_") + QString::number(archive->NUMARCH);
    }
}

bool IsProductTypeActivation(const RecArchivio* archive)
{
    return archive->TipoArc7 == AArticoli78 || archive->DAT.TipoArchArticoliOk;
}

// Gives the highest ticked price, not how many are ticked: with only prices 1 and 4 on, the answer
// is 4. With none it is 0. The vector must have an entry for each field, as the index is not
// checked against its size.
int ActiveSalePriceCount(const RecArchivio* archive, const std::vector<bool>& ticks)
{
    int count = 0;
    for (int role = FieldRole::ArticleSalePrice1; role <= FieldRole::ArticleSalePrice5; ++role) {
        const int n = roleField(archive, role);
        if (n > 0 && ticks[size_t(n - 1)])
            count = role - FieldRole::ArticleSalePrice1 + 1;
    }
    return count;
}

// Starts at price 2 and leaves price 1 as it was. A count of 3 turns prices 2 and 3 on and 4 and 5
// off.
void ApplySalePriceCount(const RecArchivio* archive, int count, std::vector<bool>& ticks)
{
    for (int price = 2; price <= 5; ++price)
        setRole(archive, ticks, FieldRole::ArticleSalePrice1 + price - 1, price <= count);
}

// Rebuilds the ticks from nothing, so earlier choices are dropped. The complete level ticks each
// field and returns at once, leaving priceCount as passed in; only product-type archives on the
// lower levels set it.
void ApplyFieldActivationLevel(const RecArchivio* archive, int level, std::vector<bool>& ticks, int& priceCount)
{
    ticks.assign(size_t(archive->Arita), false);
    for (int n = 1; n <= archive->Arita; ++n)
        ticks[size_t(n - 1)] = isMandatory(archive, n) || level == kLevelComplete;
    if (level >= kLevelComplete)
        return;
    // Sets the listed roles on or off, depending on whether the level reaches the threshold. At
    // level 1, groups with threshold 0 or 1 are on and those with 2 are off.
    const auto from = [&](std::initializer_list<int> roles, int threshold) {
        for (int role : roles)
            setRole(archive, ticks, role, level >= threshold);
    };
    if (IsProductTypeActivation(archive)) {
        priceCount = level == kLevelMinimal ? 1 : level == kLevelMedium ? 3 : 5;
        from({1, 2, 3, 6, 22, 28, 54}, 0);
        from({5, 12, 15, 36, 52}, 1);
        from({4, 14, 23, 24, 37}, 2);
        from({16, 17, 18, 19, 31}, 1);
        setRole(archive, ticks, 48, IsProductionModuleOn());
        // Comes after the role groups so that the price count has the last word on prices 2 to 5.
        ApplySalePriceCount(archive, priceCount, ticks);
        return;
    }
    from({1, 2, 3, 4, 5, 6, 9, 10}, 0);
    from({20, 21}, 1);
    from({7, 8}, 2);
    from({19}, 1);
    // Role numbers are looked up per archive, so 22 to 24 here lead to customer fields although
    // the product branch uses the same numbers.
    if (archive->TipoArc7 == AClienti7) {
        from({22, 23, 24}, 1);
        from({25, 26, 27}, 2);
    }
    if (archive->TipoArc7 == AFornitori7)
        from({38, 39, 40}, 1);
}

// Writes the ticks into the slots the view covers, both slots for the combined view, then rebuilds
// the field maps and saves. The flags must be complete before BuildActiveFieldMaps runs.
void StoreFieldActivation(RecArchivio* archive, int view, const std::vector<bool>& ticks)
{
    // With separate choices per user only the active flags change and go out through
    // SaveCorrispLoc. Otherwise the defaults follow them and the shared structure is saved.
    const bool perUser = PerUserFieldActivation && MultiUserMode;
    const int previousView = archive->DAT.TpAttivaCampi;
    archive->DAT.TpAttivaCampi = view;
    for (int n = 1; n <= archive->Arita && n <= int(ticks.size()); ++n) {
        INF_CAMPI& field = archive->DatiCampi[n];
        const bool tick = ticks[size_t(n - 1)];
        if (view != kActivationSearch) {
            // A mandatory field stays active in the record window even if its tick was cleared by
            // a level, a profile or the button for all. The search slot below takes the tick as it
            // is.
            field.CampoAttivoOk_0Ana1Ric_Att[0] = tick || isMandatory(archive, n);
            if (!perUser)
                field.CampoAttivoOk_0Ana1Ric_Def[0] = field.CampoAttivoOk_0Ana1Ric_Att[0];
        }
        if (view != kActivationRecordWindow) {
            field.CampoAttivoOk_0Ana1Ric_Att[1] = tick;
            if (!perUser)
                field.CampoAttivoOk_0Ana1Ric_Def[1] = tick;
        }
    }
    // The view is remembered in the archive data, which is written only when it differs from the
    // one stored before.
    if (previousView != view)
        SaveDatiArch(archive);
    BuildActiveFieldMaps(archive);
    if (perUser)
        SaveCorrispLoc(archive);
    else
        SaveArchiveStructure(archive, false, false);
    ForgetSearchColumnWidths();
    // Runs last because the loop above may have switched cost fields back on. It works on the
    // loaded articles archive, whichever archive was edited.
    if (!CanSeePurchaseCosts() && ArticlesArchive)
        HideCostFieldsWithoutRight(ArticlesArchive.get());
}

// Writes two lines for each field, its entry text and then S or N, and stops at the shorter of the
// two lists. The result is true only if opening, writing and closing all succeed.
bool SaveFieldActivationProfile(const QString& path, const QStringList& entries, const std::vector<bool>& ticks)
{
    TextFile file;
    const bool opened = file.OpenRewrite(path);
    TakeIOResult();
    if (!opened)
        return false;
    try {
        for (qsizetype i = 0; i < entries.size() && i < qsizetype(ticks.size()); ++i) {
            file.WriteLine(entries[i]);
            file.WriteLine(ticks[size_t(i)] ? QStringLiteral("S") : QStringLiteral("N"));
        }
    } catch (const IoError&) {
        return false;  // the old profile stays
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

// Matches fields by text and not by position, so a profile still works after fields are reordered.
// Fields it does not mention keep the tick passed in. Only a failed opening returns false; a read
// error part way still counts as loaded.
bool LoadFieldActivationProfile(const QString& path, const QStringList& entries, std::vector<bool>& ticks)
{
    TextFile file;
    const bool opened = file.OpenRead(path);
    TakeIOResult();
    if (!opened)
        return false;
    try {
        while (!file.AtEnd()) {
            const QString entry = file.ReadLine();
            const QString state = file.ReadLine();
            // Both lines of the pair have been read by now, so skipping a blank entry keeps the
            // following pairs aligned.
            if (IsBlank(entry))
                continue;
            for (qsizetype i = 0; i < entries.size() && i < qsizetype(ticks.size()); ++i) {
                if (entries[i].compare(entry.trimmed(), Qt::CaseInsensitive) == 0) {
                    ticks[size_t(i)] = StartsWithS(state);
                    break;
                }
            }
        }
    } catch (const IoError&) {
        // What was read stays ticked; the rest keeps its state.
    }
    file.Close();
    TakeIOResult();
    return true;
}

// --- TFormArcAtt -------------------------------------------------------------------------------------

namespace {

// The position in each list is the value used as view or level, and the view is also stored in the
// archive, so the order must not change.
const QStringList kViews = {QStringLiteral("entrambi"), QStringLiteral("anagrafica"), QStringLiteral("ricerca")};
const QStringList kLevels = {QStringLiteral("Minima"), QStringLiteral("Media"), QStringLiteral("Tipica"),
                             QStringLiteral("Completa")};

RadioGroupBox* radioGroup(const QString& title, const QStringList& items, QWidget* parent)
{
    auto* group = new RadioGroupBox(title, parent);
    group->setItems(items);
    return group;
}

}  // namespace

// Builds the widgets once, with no archive yet; PrepareFieldActivation must run before the window
// is of use. Each topic box has its tab page as direct parent, which TopicBoxClick relies on to
// tell the two pages apart.
TFormArcAtt::TFormArcAtt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormArcAtt"));
    setWindowTitle(QStringLiteral("Personalizzazione Anagrafica"));
    resize(760, 560);

    LabelTitolo = new QLabel(this);
    QFont bold = LabelTitolo->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    LabelTitolo->setFont(bold);
    Label_Info = new QLabel(QStringLiteral("Spuntare i campi da rendere visibili; i campi obbligatori restano sempre "
                                           "attivi nella finestra dell'anagrafica."),
                            this);
    Label_Info->setWordWrap(true);

    GroupBox_Campi = new QGroupBox(QStringLiteral(" Campi anagrafica da attivare "), this);
    CheckListBox1 = new QListWidget(GroupBox_Campi);
    Label_Conta = new QLabel(GroupBox_Campi);
    auto* fieldsLayout = new QVBoxLayout(GroupBox_Campi);
    fieldsLayout->addWidget(CheckListBox1);
    fieldsLayout->addWidget(Label_Conta);

    PageControl1 = new QTabWidget(this);
    TabSheet_Clienti = new QWidget;
    TabSheet_Articoli = new QWidget;
    TabSheet_Personalizzate = new QWidget;
    PageControl1->addTab(TabSheet_Clienti, QStringLiteral("Clienti"));
    PageControl1->addTab(TabSheet_Articoli, QStringLiteral("Articoli"));
    PageControl1->addTab(TabSheet_Personalizzate, QStringLiteral("Personalizzate"));

    // The customers' page (customers, suppliers, user archive).
    RadioGroup_VistaCli = radioGroup(QStringLiteral(" Rendi attivi i campi in ... "), kViews, TabSheet_Clienti);
    RadioGroup_LivelloCli = radioGroup(QStringLiteral(" Anagrafica "), kLevels, TabSheet_Clienti);
    Label_VisualizzareCli = new QLabel(QStringLiteral("Visualizzare:"), TabSheet_Clienti);
    CheckBox_Fatturato = new QCheckBox(QStringLiteral("Dati Fatturato"), TabSheet_Clienti);
    CheckBox_AnalisiCli = new QCheckBox(QStringLiteral("Dati Analisi Vendite"), TabSheet_Clienti);
    Label_GestireCli = new QLabel(QStringLiteral("Gestire:"), TabSheet_Clienti);
    CheckBox_Destinazione = new QCheckBox(QStringLiteral("Destinazione merce"), TabSheet_Clienti);
    Button_AttivaCli = new QPushButton(QStringLiteral("Attiva tutti"), TabSheet_Clienti);
    auto* customersLayout = new QVBoxLayout(TabSheet_Clienti);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup_VistaCli, RadioGroup_LivelloCli, Label_VisualizzareCli,
                                                      CheckBox_Fatturato, CheckBox_AnalisiCli, Label_GestireCli,
                                                      CheckBox_Destinazione, Button_AttivaCli})
        customersLayout->addWidget(w);
    customersLayout->addStretch();

    // The articles' page (product-type archives).
    RadioGroup_VistaArt = radioGroup(QStringLiteral(" Rendi attivi i campi in ... "), kViews, TabSheet_Articoli);
    RadioGroup_LivelloArt = radioGroup(QStringLiteral(" Anagrafica "), kLevels, TabSheet_Articoli);
    Label_VisualizzareArt = new QLabel(QStringLiteral("Visualizzare:"), TabSheet_Articoli);
    CheckBox_AnalisiArt = new QCheckBox(QStringLiteral("Dati Analisi Vendite"), TabSheet_Articoli);
    Label_GestireArt = new QLabel(QStringLiteral("Gestire:"), TabSheet_Articoli);
    CheckBox_TaglieColori = new QCheckBox(QStringLiteral("Taglie/Colori"), TabSheet_Articoli);
    CheckBox_Provvigione = new QCheckBox(QStringLiteral("Provvigione Agente"), TabSheet_Articoli);
    CheckBox_Impegnata = new QCheckBox(QStringLiteral("Quantità Impegnata"), TabSheet_Articoli);
    GroupBox_Prezzi = new QGroupBox(QStringLiteral(" N. Prezzi di Vendita da utilizzare "), TabSheet_Articoli);
    SpinEdit_Prezzi = new QSpinBox(GroupBox_Prezzi);
    SpinEdit_Prezzi->setRange(1, 5);
    (new QHBoxLayout(GroupBox_Prezzi))->addWidget(SpinEdit_Prezzi);
    Button_AttivaArt = new QPushButton(QStringLiteral("Attiva tutti"), TabSheet_Articoli);
    auto* articlesLayout = new QVBoxLayout(TabSheet_Articoli);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup_VistaArt, RadioGroup_LivelloArt, Label_VisualizzareArt,
                                                      CheckBox_AnalisiArt, Label_GestireArt, CheckBox_TaglieColori,
                                                      CheckBox_Provvigione, CheckBox_Impegnata, GroupBox_Prezzi,
                                                      Button_AttivaArt})
        articlesLayout->addWidget(w);
    articlesLayout->addStretch();

    // Profiles.
    GroupBox_Profili = new QGroupBox(QStringLiteral(" Elenco profili "), TabSheet_Personalizzate);
    ListBox_Profili = new QListWidget(GroupBox_Profili);
    (new QVBoxLayout(GroupBox_Profili))->addWidget(ListBox_Profili);
    Button_SalvaNome = new QPushButton(QStringLiteral("Salva con nome"), TabSheet_Personalizzate);
    auto* profilesLayout = new QVBoxLayout(TabSheet_Personalizzate);
    profilesLayout->addWidget(GroupBox_Profili);
    profilesLayout->addWidget(Button_SalvaNome);

    CheckBox_PerUtente = new QCheckBox(QStringLiteral("Attivazione campi diversi per ogni Utente"), this);
    BitBtn_OK = new QPushButton(QStringLiteral("OK"), this);
    BitBtn_Annulla = new QPushButton(QStringLiteral("Annulla"), this);
    BitBtn_Help = new QPushButton(QStringLiteral("Help"), this);

    auto* middle = new QHBoxLayout;
    middle->addWidget(GroupBox_Campi, 1);
    middle->addWidget(PageControl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox_PerUtente);
    buttons->addStretch();
    buttons->addWidget(BitBtn_OK);
    buttons->addWidget(BitBtn_Annulla);
    buttons->addWidget(BitBtn_Help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitolo);
    layout->addWidget(Label_Info);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // Connected only after the widgets are set up: setRange(1, 5) has already moved the spin value
    // from 0 to 1, and that change should reach no slot.
    connect(BitBtn_OK, &QPushButton::clicked, this, &TFormArcAtt::BitBtn_OKClick);
    connect(BitBtn_Annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TFormArcAtt::BitBtn_HelpClick);
    connect(Button_AttivaCli, &QPushButton::clicked, this, &TFormArcAtt::Button_AttivaTuttiClick);
    connect(Button_AttivaArt, &QPushButton::clicked, this, &TFormArcAtt::Button_AttivaTuttiClick);
    connect(Button_SalvaNome, &QPushButton::clicked, this, &TFormArcAtt::Button_SalvaNomeClick);
    for (RadioGroupBox* group : {RadioGroup_LivelloCli, RadioGroup_LivelloArt})
        connect(group, &RadioGroupBox::itemClicked, this, &TFormArcAtt::RadioGroup_LivelloClick);
    for (RadioGroupBox* group : {RadioGroup_VistaCli, RadioGroup_VistaArt})
        connect(group, &RadioGroupBox::itemClicked, this, &TFormArcAtt::RadioGroup_VistaClick);
    // The clicked signal comes from the user only, not from setChecked, so refreshing the boxes
    // does not run the topic code. The spin box and the list below also signal changes made by
    // code, which is what filling_ is for.
    for (QCheckBox* box : {CheckBox_Fatturato, CheckBox_AnalisiCli, CheckBox_Destinazione, CheckBox_TaglieColori,
                           CheckBox_Provvigione, CheckBox_Impegnata, CheckBox_AnalisiArt})
        connect(box, &QCheckBox::clicked, this, [this, box] { TopicBoxClick(box); });
    connect(SpinEdit_Prezzi, &QSpinBox::valueChanged, this, &TFormArcAtt::SpinEdit_PrezziChange);
    connect(ListBox_Profili, &QListWidget::itemClicked, this, &TFormArcAtt::ListBox_ProfiliClick);
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TFormArcAtt::CheckListBox1ClickCheck);
}

int TFormArcAtt::fieldOfRole(int role) const
{
    return Archive ? roleField(Archive, role) : 0;
}

// Ties each box to the roles it switches. The article roles are fixed, while the customers' page
// depends on the archive kind. An empty role list keeps the box in the table but makes
// RefreshTopicsAndCounter hide it.
std::vector<ActivationTopic> TFormArcAtt::topicsOfPage(bool articlesPage) const
{
    if (articlesPage)
        return {{CheckBox_TaglieColori, {50, 51}},
                {CheckBox_Provvigione, {43, 44}},
                {CheckBox_Impegnata, {47, 49}},
                {CheckBox_AnalisiArt, {16, 17, 18, 19}}};
    std::vector<ActivationTopic> topics{{CheckBox_Fatturato, {11, 12, 13, 14, 15, 16, 17}}};
    if (Archive && Archive->TipoArc7 == AClienti7)
        topics.push_back({CheckBox_AnalisiCli, {22, 23, 24}});
    else if (Archive && Archive->TipoArc7 == AFornitori7)
        topics.push_back({CheckBox_AnalisiCli, {38, 39, 40}});
    else
        topics.push_back({CheckBox_AnalisiCli, {}});
    topics.push_back({CheckBox_Destinazione,
                      Archive && Archive->TipoArc7 == AClienti7 ? std::vector<int>{25, 26, 27} : std::vector<int>{}});
    return topics;
}

// The order matters: Archive and ProductType decide which page and view group are used, the
// extension is needed for the profile list, the rows must exist before ticks are set, and the view
// must be chosen before its ticks are read. filling_ holds back the slots until the single refresh
// at the end.
void TFormArcAtt::PrepareFieldActivation(RecArchivio* archive)
{
    filling_ = true;
    Archive = archive;
    ProductType = IsProductTypeActivation(archive);
    switch (archive->TipoArc7) {
    case AArticoli78: HelpPage = QStringLiteral("archivi2\\attiva_campi_articoli.html"); break;
    case AClienti7: HelpPage = QStringLiteral("archivi2\\attiva_campi.html"); break;
    case AFornitori7: HelpPage = QStringLiteral("archivi2\\attiva_campi_forn.html"); break;
    default: HelpPage = QStringLiteral("archivi2\\attiva_campi_personale.html"); break;
    }
    ProfileExtension = FieldActivationProfileExtension(archive);
    const QString title = GetArchiveTitleCapitalised(archive);
    LabelTitolo->setText(title);
    setWindowTitle(QStringLiteral("Personalizzazione Anagrafica ") + title);
    FillProfileList();

    CheckListBox1->clear();
    for (const QString& entry : FieldActivationEntries(archive)) {
        auto* item = new QListWidgetItem(entry, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    PageControl1->setTabVisible(0, !ProductType);
    PageControl1->setTabVisible(1, ProductType);
    PageControl1->setTabText(ProductType ? 1 : 0, title);
    PageControl1->setCurrentIndex(ProductType ? 1 : 0);
    CheckBox_Destinazione->setVisible(archive->TipoArc7 == AClienti7);
    // A stored view outside 0 to 2 is brought back to the nearest valid choice.
    ShownViewChoice()->setItemIndex(std::clamp(archive->DAT.TpAttivaCampi, 0, 2));
    SetTicks(FieldActivationTicks(archive, ChosenView()));
    const int prices = ActiveSalePriceCount(archive, Ticks());
    SpinEdit_Prezzi->setValue(std::max(prices, 1));
    CheckBox_PerUtente->setVisible(MultiUserMode);
    CheckBox_PerUtente->setChecked(PerUserFieldActivation);
    filling_ = false;
    RefreshTopicsAndCounter();
}

void TFormArcAtt::FillProfileList()
{
    ListBox_Profili->clear();
    const QDir folder(FindExistingPath(ResolveFolderOrDataFolder(ArchiveRootFolder)));
    // The shown name is also what ListBox_ProfiliClick uses to rebuild the path, so an entry must
    // remain the file's base name, apart from letter case.
    for (const QString& name : folder.entryList({QStringLiteral("*.") + ProfileExtension}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        ListBox_Profili->addItem(CapitaliseFileBaseName(name));
}

std::vector<bool> TFormArcAtt::Ticks() const
{
    std::vector<bool> ticks;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        ticks.push_back(CheckListBox1->item(i)->checkState() == Qt::Checked);
    return ticks;
}

// Puts filling_ back to its former value instead of false, because PrepareFieldActivation calls
// this while it is still filling. Without the flag each changed row would start a refresh of its
// own.
void TFormArcAtt::SetTicks(const std::vector<bool>& ticks)
{
    const bool filling = filling_;
    filling_ = true;
    for (int i = 0; i < CheckListBox1->count() && i < int(ticks.size()); ++i)
        CheckListBox1->item(i)->setCheckState(ticks[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    filling_ = filling;
}

RadioGroupBox* TFormArcAtt::ShownViewChoice() const
{
    return ProductType ? RadioGroup_VistaArt : RadioGroup_VistaCli;
}

int TFormArcAtt::ChosenView() const
{
    // A negative index, meaning no choice, counts as 0, the view for both.
    return std::max(ShownViewChoice()->itemIndex(), 0);
}

// Derives the boxes, labels, price count and counter from the ticks, which are the only source.
// filling_ is set meanwhile, since changing the spin value would otherwise call TopicBoxClick and
// write the ticks again.
void TFormArcAtt::RefreshTopicsAndCounter()
{
    if (!Archive)
        return;
    const std::vector<bool> ticks = Ticks();
    const bool filling = filling_;
    filling_ = true;
    for (const bool articles : {false, true}) {
        bool showView = false, showManage = false;
        for (const ActivationTopic& topic : topicsOfPage(articles)) {
            // The first role that has a field here speaks for the whole topic. For {50, 51}, if 50
            // has no field and 51 is field 12, the box shows ticks[11]; with no field at all it is
            // hidden.
            int first = 0;
            for (int role : topic.roles)
                if (!first && fieldOfRole(role) > 0)
                    first = fieldOfRole(role);
            const bool shown = first > 0 && (topic.box != CheckBox_Destinazione || Archive->TipoArc7 == AClienti7);
            topic.box->setVisible(shown);
            if (shown)
                topic.box->setChecked(ticks[size_t(first - 1)]);
            const bool viewBox = topic.box == CheckBox_Fatturato || topic.box == CheckBox_AnalisiCli
                                 || topic.box == CheckBox_AnalisiArt;
            (viewBox ? showView : showManage) |= shown;
        }
        (articles ? Label_VisualizzareArt : Label_VisualizzareCli)->setVisible(showView);
        (articles ? Label_GestireArt : Label_GestireCli)->setVisible(showManage);
    }
    bool anyPrice = false;
    for (int role = FieldRole::ArticleSalePrice1; role <= FieldRole::ArticleSalePrice5; ++role)
        anyPrice |= fieldOfRole(role) > 0;
    GroupBox_Prezzi->setVisible(anyPrice);
    // The spin box starts at 1, so an archive with no price ticked still shows 1.
    if (anyPrice)
        SpinEdit_Prezzi->setValue(std::max(ActiveSalePriceCount(Archive, ticks), 1));
    filling_ = filling;
    Label_Conta->setText(FieldActivationCounterText(ticks));
}

void TFormArcAtt::CheckListBox1ClickCheck()
{
    if (!filling_)
        RefreshTopicsAndCounter();
}

// Only the ticks are carried on; the price count set by the level is shown again by the refresh,
// which works it out from them.
void TFormArcAtt::RadioGroup_LivelloClick(int level)
{
    if (filling_ || !Archive)
        return;
    std::vector<bool> ticks = Ticks();
    int prices = SpinEdit_Prezzi->value();
    ApplyFieldActivationLevel(Archive, level, ticks, prices);
    SetTicks(ticks);
    RefreshTopicsAndCounter();
}

// Reads the flags held by the archive for the new view, so ticks changed on screen but not stored
// are replaced.
void TFormArcAtt::RadioGroup_VistaClick(int view)
{
    if (filling_ || !Archive)
        return;
    SetTicks(FieldActivationTicks(Archive, view));
    RefreshTopicsAndCounter();
}

// Both pages share one flag, so the two buttons change caption together; the caption names what
// the next click will do.
void TFormArcAtt::Button_AttivaTuttiClick()
{
    SetTicks(std::vector<bool>(size_t(CheckListBox1->count()), AllOnNext));
    AllOnNext = !AllOnNext;
    const QString caption = AllOnNext ? QStringLiteral("Attiva tutti") : QStringLiteral("Disattiva tutti");
    Button_AttivaCli->setText(caption);
    Button_AttivaArt->setText(caption);
    RefreshTopicsAndCounter();
}

// The clicked box only tells which page is meant; all topics of that page are then applied from
// their boxes. A topic whose first field is on therefore gets all its fields ticked, even when
// another box was clicked. Hidden boxes have no effect, as their roles lead to no field.
void TFormArcAtt::TopicBoxClick(QCheckBox* box)
{
    if (filling_ || !Archive)
        return;
    const bool articles = box->parentWidget() == TabSheet_Articoli;
    std::vector<bool> ticks = Ticks();
    for (const ActivationTopic& topic : topicsOfPage(articles))
        for (int role : topic.roles)
            setRole(Archive, ticks, role, topic.box->isChecked());
    if (articles)
        ApplySalePriceCount(Archive, SpinEdit_Prezzi->value(), ticks);
    SetTicks(ticks);
    RefreshTopicsAndCounter();
}

// The box passed on is not toggled; it only points TopicBoxClick to the articles page, where the
// new spin value is applied after the topics.
void TFormArcAtt::SpinEdit_PrezziChange()
{
    if (filling_ || !Archive)
        return;
    // The price count acts as a box of its page.
    TopicBoxClick(CheckBox_AnalisiArt);
}

// Starts from the ticks on screen, so fields missing from the profile keep them. If the file
// cannot be opened, neither the ticks nor LoadedProfile change.
void TFormArcAtt::ListBox_ProfiliClick()
{
    QListWidgetItem* item = ListBox_Profili->currentItem();
    if (!item || !Archive)
        return;
    const QString path = BuildFilePath(ArchiveRootFolder, item->text() + u'.' + ProfileExtension);
    std::vector<bool> ticks = Ticks();
    if (!LoadFieldActivationProfile(path, FieldActivationEntries(Archive), ticks))
        return;
    LoadedProfile = path;
    SetTicks(ticks);
    RefreshTopicsAndCounter();
}

// Suggests the name of the profile last loaded or saved. Cancelling the dialog or refusing to
// overwrite leaves everything as it was, and LoadedProfile moves on only after a successful save.
void TFormArcAtt::Button_SalvaNomeClick()
{
    if (!Archive)
        return;
    if (!PickFileWithDialog(QStringLiteral("Salva Personalizzazione Anagrafica"), QStringLiteral("Salva"),
                            ExtractBaseName(ExtractFileNamePart(LoadedProfile)), false, true, QString(), QString(),
                            QStringLiteral("Personalizzazione |*.") + ProfileExtension, ProfileExtension,
                            ArchiveRootFolder))
        return;
    const QString path = ChosenFilePath;
    if (FileExists(path) && !ConfirmOverwriteFile(path))
        return;
    if (!SaveFieldActivationProfile(path, FieldActivationEntries(Archive), Ticks()))
        return;
    LoadedProfile = path;
    FillProfileList();
}

// Only records the choice and closes; the ticks are stored by StoreAfterClose, which reads them
// from the form while it still exists.
void TFormArcAtt::BitBtn_OKClick()
{
    OkPressed = true;
    accept();
}

void TFormArcAtt::BitBtn_HelpClick()
{
    OpenHelpPage(HelpPage);
}

void TFormArcAtt::StoreAfterClose()
{
    // Done before the per-user setting below changes, so these ticks are stored under the mode in
    // force until now.
    if (OkPressed && Archive)
        StoreFieldActivation(Archive, ChosenView(), Ticks());
    if (CheckBox_PerUtente->isChecked() != PerUserFieldActivation) {
        // The parameters are loaded first and the setting is assigned after that; assigned
        // earlier, it could be overwritten by the load before being saved.
        LoadSystemParameters();
        PerUserFieldActivation = CheckBox_PerUtente->isChecked();
        SaveSystemParameters();
    }
}

// Does nothing for a null archive, one whose data cannot be loaded, or a user without access to
// its module. The form lives on the stack and outlasts the modal run, so StoreAfterClose can still
// read its widgets.
void ShowFieldActivation(RecArchivio* archive, int /*mode*/)
{
    if (!archive || !EnsureArchivesLoaded(archive->TipoArc7))
        return;
    if (!CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), false, true))
        return;
    TFormArcAtt form;
    form.PrepareFieldActivation(archive);
    ShowFormModal(form);
    form.StoreAfterClose();
}

}  // namespace zel
