/*
 * Shows and stores the settings of the company in a dialog with one tab for each subject.
 * ShowCompanySettings checks the rights, loads the parameter files, and has Prepare copy the
 * global values into the controls and choose the visible pages. The controls then hold the edits:
 * the handlers change only boxes, pictures and visibility. After "OK", ConfirmCompanySettings
 * copies the controls back to the globals, applies the activity presets and writes the files;
 * after a cancel the parameter files are read again. The sender boxes and switches are found by a
 * text key, which links each box to its stored value, its check and its help number.
 */
#include "shell/company_settings_form.h"

#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/company_sender_data.h"
#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/form_inline_help.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/long_description_form.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/trouble_marks.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_commands.h"
#include "shell/company_data.h"
#include "shell/company_list_page.h"
#include "shell/company_settings.h"
#include "shell/main_layout.h"
#include "shell/startup_state.h"
#include "shell/system_settings.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zel {

namespace {

// Help number of each page, loaded when its tab is opened. SetHelpNumbers multiplies it by ten and
// adds a digit for each control, so a page has room for nine: the first VAT group of page 613 is
// 6131.
constexpr int kHelpDatiUtente = 601;
constexpr int kHelpAttivita = 610;
constexpr int kHelpFatturaElettronica = 611;
constexpr int kHelpParametri = 613;
constexpr int kHelpLogo = 614;
constexpr int kHelpMenu = 905;
constexpr int kHelpAziende = 615;

// Base names by logo index, 0 for the heading and 1 for the watermark, in the order of the
// captions in BuildLogoPage. The extension is added where a file is read or written.
const std::array<const char*, 2> kLogoNames = {"Logo1", "Logo1-f"};

// The help pages of the dialog are those of the system settings; over the sender data, those of
// the electronic invoice.
const QString kHelpForm = QStringLiteral("FormDatSys");
// Given to SetHelpNumber together with the sender numbers, which belong to another set of pages
// than the dialog's own.
const QString kSenderHelpForm = QStringLiteral("FormDocXml_M");

// The help number of a sender value: the digits of its FatturaPA element's section.
int SenderHelpNumber(const QString& key)
{
    // Built once, at the first call. The keys must match those given to the boxes and switches in
    // BuildEInvoicePage letter for letter; a misspelt key is not reported and simply finds no
    // number.
    static const std::map<QString, int> numbers = {
        {"IdTrasmittente/IdPaese", 1111},
        {"IdTrasmittente/IdCodice", 1112},
        {"ContattiTrasmittente/Telefono", 1151},
        {"ContattiTrasmittente/Email", 1152},
        {"CedentePrestatore/IdFiscaleIVA/IdPaese", 12111},
        {"CedentePrestatore/IdFiscaleIVA/IdCodice", 12112},
        {"CedentePrestatore/CodiceFiscale", 1212},
        {"CedentePrestatore/Anagrafica/Denominazione", 12131},
        {"CedentePrestatore/Anagrafica/Nome", 12132},
        {"CedentePrestatore/Anagrafica/Cognome", 12133},
        {"CedentePrestatore/Anagrafica/Titolo", 12134},
        {"CedentePrestatore/Anagrafica/CodEORI", 12135},
        {"CedentePrestatore/AlboProfessionale", 1214},
        {"CedentePrestatore/ProvinciaAlbo", 1215},
        {"CedentePrestatore/NumeroIscrizioneAlbo", 1216},
        {"CedentePrestatore/DataIscrizioneAlbo", 1217},
        {"CedentePrestatore/Sede/Indirizzo", 1221},
        {"CedentePrestatore/Sede/NumeroCivico", 1222},
        {"CedentePrestatore/Sede/CAP", 1223},
        {"CedentePrestatore/Sede/Comune", 1224},
        {"CedentePrestatore/Sede/Provincia", 1225},
        {"CedentePrestatore/Sede/Nazione", 1226},
        {"StabileOrganizzazione/Indirizzo", 1231},
        {"StabileOrganizzazione/NumeroCivico", 1232},
        {"StabileOrganizzazione/CAP", 1233},
        {"StabileOrganizzazione/Comune", 1234},
        {"StabileOrganizzazione/Provincia", 1235},
        {"StabileOrganizzazione/Nazione", 1236},
        {"IscrizioneREA/Ufficio", 1241},
        {"IscrizioneREA/NumeroREA", 1242},
        {"IscrizioneREA/CapitaleSociale", 1243},
        {"CedentePrestatore/Contatti/Telefono", 1251},
        {"CedentePrestatore/Contatti/Fax", 1252},
        {"CedentePrestatore/Contatti/Email", 1253},
        {"CedentePrestatore/RiferimentoAmministrazione", 126},
        {"RappresentanteFiscale/IdFiscaleIVA/IdPaese", 13111},
        {"RappresentanteFiscale/IdFiscaleIVA/IdCodice", 13112},
        {"RappresentanteFiscale/CodiceFiscale", 1312},
        {"RappresentanteFiscale/Anagrafica/Denominazione", 13131},
        {"RappresentanteFiscale/Anagrafica/Nome", 13132},
        {"RappresentanteFiscale/Anagrafica/Cognome", 13133},
        {"RappresentanteFiscale/Anagrafica/Titolo", 13134},
        {"RappresentanteFiscale/Anagrafica/CodEORI", 13135},
        // The switches: the section they open.
        {"AltriDatiTrasmittente", 115},
        {"PersonaFisica", 1213},
        {"NonResidente", 123},
        {"IscrittaREA", 124},
        {"RappresentanteFiscale", 13},
        {"RappresentantePersonaFisica", 1313},
    };
    // A key without an entry gives 0: so do the two "DatiPagamento" boxes for the bank and the
    // IBAN.
    const auto found = numbers.find(key);
    return found == numbers.end() ? 0 : found->second;
}

// The kind of check or rewriting a sender box gets when the user leaves it. CheckOf derives it
// from the key, and "OK" uses the same answer to find the tax boxes.
enum class SenderCheck { None, Country, Tax, Date, Capital };

// The country box a tax box is checked against.
QString CountryKeyOf(const QString& key)
{
    // The transmitter and the fiscal representative have a country of their own; every other key
    // falls to the sender's country. The three results are keys of boxes that BuildEInvoicePage
    // makes, which the lookups with at() rely on, since at() throws on a missing key.
    if (key.startsWith(QLatin1String("IdTrasmittente/")))
        return QStringLiteral("IdTrasmittente/IdPaese");
    if (key.startsWith(QLatin1String("RappresentanteFiscale/")))
        return QStringLiteral("RappresentanteFiscale/IdFiscaleIVA/IdPaese");
    return QStringLiteral("CedentePrestatore/IdFiscaleIVA/IdPaese");
}

// Decides by the end of the key, so that one rule serves transmitter, sender and representative:
// "RappresentanteFiscale/CodiceFiscale" and "IdTrasmittente/IdCodice" both give Tax. The date and
// the capital exist once and are compared whole. A new box whose key ends in one of these words
// takes on the check without further code.
SenderCheck CheckOf(const QString& key)
{
    if (key.endsWith(QLatin1String("IdPaese")) || key.endsWith(QLatin1String("/Nazione")))
        return SenderCheck::Country;
    if (key.endsWith(QLatin1String("IdCodice")) || key.endsWith(QLatin1String("CodiceFiscale")))
        return SenderCheck::Tax;
    if (key == QLatin1String("CedentePrestatore/DataIscrizioneAlbo"))
        return SenderCheck::Date;
    if (key == QLatin1String("IscrizioneREA/CapitaleSociale"))
        return SenderCheck::Capital;
    return SenderCheck::None;
}

// The index of a caption is the id of its radio button and is cast to ActivityOption, so the order
// here must stay that of the enumeration.
const std::array<const char*, 8> kActivityCaptions = {
    "Taglie e Colori", "Lotti di Produzione", "Concessionaria", "Rifatturazione FILCONAD",
    "Ritenuta d’acconto", "Contributo CONAI", "Altro ...", "Nessuna",
};

// Makes a white picture that takes the place of a removed logo. It keeps the size of the old one,
// for example 800x400, and falls back to the recommended 1000x600 when there was none. The fill is
// needed because a new QImage holds undefined pixels.
QImage EmptyPictureOfSize(const QImage& picture)
{
    const QSize size = picture.isNull() ? QSize(1000, 600) : picture.size();
    QImage empty(size, QImage::Format_RGB32);
    empty.fill(Qt::white);
    return empty;
}

}  // namespace

// Builds all pages and buttons once; the values come later, from Prepare. The order of the build
// calls is the order of the tabs, along which "Indietro" and "Avanti" move.
TFormSysAzi::TFormSysAzi(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSysAzi"));
    setWindowTitle(QStringLiteral("Dati globali relativi all'attività che si vuole gestire"));

    RichEditHelp = new QTextEdit(this);
    RichEditHelp->setMaximumHeight(70);
    CheckBoxHelp = new QCheckBox(QStringLiteral("Help"), this);
    ButtonIngrandisci = new QPushButton(QStringLiteral("+"), this);
    ButtonIngrandisci->setFixedWidth(28);
    inlineHelp = new FormInlineHelp(this, kHelpForm, RichEditHelp, CheckBoxHelp, ButtonIngrandisci);

    PageControl1 = new QTabWidget(this);
    BuildDatiUtentePage();
    BuildActivityPage();
    BuildEInvoicePage();
    BuildParametersPage();
    BuildLogoPage();
    BuildMenuPage();
    TabAziende = new QWidget;
    CompanyPage = new TCompanyListPage(TabAziende);
    auto* companyLayout = new QVBoxLayout(TabAziende);
    companyLayout->addWidget(CompanyPage);
    PageControl1->addTab(TabAziende, QStringLiteral("   Aziende   "));

    ButtonIndietro = new QPushButton(QStringLiteral("&Indietro"), this);
    ButtonAvanti = new QPushButton(QStringLiteral("&Avanti"), this);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setDefault(true);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);

    JvGradient1 = new GradientWidget(this);
    Panel1n = new QWidget(JvGradient1);
    auto* buttons = new QHBoxLayout(Panel1n);
    buttons->addWidget(ButtonIndietro);
    buttons->addWidget(ButtonAvanti);
    buttons->addStretch();
    buttons->addWidget(CheckBoxHelp);
    buttons->addWidget(ButtonIngrandisci);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAnnulla);
    buttons->addWidget(ButtonHelp);
    auto* gradientLayout = new QVBoxLayout(JvGradient1);
    gradientLayout->setContentsMargins(0, 0, 0, 0);
    gradientLayout->addWidget(Panel1n);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(RichEditHelp);
    layout->addWidget(JvGradient1);
    resize(900, 700);
    // A box takes clicks on its own caption, not on the empty room a layout gives it.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // Runs after the pages have become tabs, because findChildren reaches only widgets that
        // already belong to the dialog. The boxes of the company page are included.
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    // Needs every page, the company page among them, since it reads their control pointers.
    SetHelpNumbers();

    connect(ButtonOK, &QPushButton::clicked, this, &TFormSysAzi::ButtonOKClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TFormSysAzi::ButtonAnnullaClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormSysAzi::ButtonHelpClick);
    connect(ButtonIndietro, &QPushButton::clicked, this, &TFormSysAzi::ButtonIndietroClick);
    connect(ButtonAvanti, &QPushButton::clicked, this, &TFormSysAzi::ButtonAvantiClick);
    // Connected last: the first tab added already emits currentChanged, and the handler uses the
    // navigation buttons, which are made after the tabs.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormSysAzi::PageControl1Change);
}

TFormSysAzi::~TFormSysAzi() = default;

// The eight header lines of the company; only the first has a label. The first line also serves as
// the source for the sender's name, through ButtonAssegnaDenominazioneClick.
void TFormSysAzi::BuildDatiUtentePage()
{
    TabDatiUtente = new QWidget;
    auto* grid = new QGridLayout(TabDatiUtente);
    grid->addWidget(new QLabel(QStringLiteral("Riga 1°")), 0, 0);
    for (int i = 0; i < 8; ++i) {
        EditRiga[i] = new QLineEdit;
        // The limit holds for setText as well, so a longer stored line is cut when the boxes are
        // filled.
        EditRiga[i]->setMaxLength(80);
        grid->addWidget(EditRiga[i], i, 1);
    }
    // The empty row below the boxes takes the spare height and keeps the lines together at the
    // top.
    grid->setRowStretch(8, 1);
    PageControl1->addTab(TabDatiUtente, QStringLiteral("  Dati Utente  "));
}

// Offers the eight activity options, and below them a searchable list that is shown only for the
// option "Altro ...".
void TFormSysAzi::BuildActivityPage()
{
    TabAttivita = new QWidget;
    auto* layout = new QVBoxLayout(TabAttivita);
    layout->addWidget(new QLabel(QStringLiteral("Selezionare il tipo di gestione adatto alla propria Attività")));
    ActivityGroup = new QButtonGroup(this);
    RadioGroupAttivita = new QWidget;
    auto* options = new QGridLayout(RadioGroupAttivita);
    options->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        RadioActivity[i] = new QRadioButton(QString::fromUtf8(kActivityCaptions[i]));
        // The id is what SelectedActivity reads back. The options fill two columns of four from
        // top to bottom: id 5 goes to row 1, column 1.
        ActivityGroup->addButton(RadioActivity[i], i);
        options->addWidget(RadioActivity[i], i % 4, i / 4);
    }
    RadioActivity[static_cast<int>(ActivityOption::None)]->setChecked(true);
    layout->addWidget(RadioGroupAttivita);

    GroupAttivita = new QGroupBox(QStringLiteral(" Attività che si vuole gestire "));
    auto* group = new QGridLayout(GroupAttivita);
    EditCerca = new QLineEdit;
    EditCerca->setPlaceholderText(QStringLiteral("Cerca"));
    ButtonNessuna = new QPushButton(QStringLiteral("Nessuna"));
    CheckBoxScegli = new QCheckBox(QStringLiteral("Scegli"));
    ListBoxAttivita = new QListWidget;
    group->addWidget(CheckBoxScegli, 0, 0);
    group->addWidget(EditCerca, 0, 1);
    group->addWidget(ButtonNessuna, 0, 2);
    group->addWidget(ListBoxAttivita, 1, 0, 1, 3);
    layout->addWidget(GroupAttivita, 1);
    // Fits the preset option, which is not "Altro ...". From here on ActivityOptionClick shows or
    // hides the group, and ChosenActivityEntry takes the list into account only while it is shown.
    GroupAttivita->setVisible(false);

    // idClicked reports the user's clicks only; checking a button from code does not show the
    // list.
    connect(ActivityGroup, &QButtonGroup::idClicked, this, [this] { ActivityOptionClick(); });
    connect(EditCerca, &QLineEdit::textChanged, this, &TFormSysAzi::EditCercaChange);
    connect(ButtonNessuna, &QPushButton::clicked, this, &TFormSysAzi::ButtonNessunaClick);
    connect(CheckBoxScegli, &QCheckBox::clicked, this, &TFormSysAzi::CheckBoxScegliClick);
    PageControl1->addTab(TabAttivita, QStringLiteral("   Attività   "));
}

// Builds the sender page from small local helpers: line gives the row to add to, field makes a
// labelled box and files it in SenderEdits, check makes a switch and files it in SenderChecks.
// Filling, checking, help and storing walk those two maps, so a box made with field takes part in
// them without code of its own.
void TFormSysAzi::BuildEInvoicePage()
{
    TabFatturaElettronica = new QWidget;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    // Each line of a group is a row of its own: a code box as wide as the longest code it takes, a
    // text box (a name, an address, a town) at least a usable width and stretched over the room left.
    std::map<std::pair<QGridLayout*, int>, QHBoxLayout*> lines;
    // The reference to the map entry lets the first request for a row create its layout and later
    // ones find it. Whatever is added to a row stands in the order of the calls.
    const auto line = [&lines](QGridLayout* grid, int row) {
        QHBoxLayout*& found = lines[{grid, row}];
        if (!found) {
            found = new QHBoxLayout;
            grid->addLayout(found, row, 0);
        }
        return found;
    };
    // The column and the span have no effect: a box stands after those already added to its row.
    // The box is returned so that a caller can set a length limit on it.
    const auto field = [this, &line](QGridLayout* grid, int row, int /*column*/, const QString& key,
                                     const char* caption, int /*span*/ = 1) {
        auto* label = new QLabel(QString::fromUtf8(caption));
        auto* edit = new QLineEdit;
        edit->setObjectName(key);
        // Kept with the box, because the tax check names the field by its caption in the error
        // text.
        edit->setProperty("caption", QString::fromUtf8(caption));
        SenderEdits[key] = edit;
        // The key is captured by copy, as the handler outlives this function. editingFinished
        // comes when the user leaves the box or presses Enter, and not for setText, so filling the
        // form starts no checks.
        connect(edit, &QLineEdit::editingFinished, this, [this, key] { SenderBoxExit(key); });
        // Sets a lower bound from the width of a sample text in the font of the box, with 16
        // pixels more for frame and margins.
        const auto room = [edit](const QString& sample) {
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(sample) + 16);
        };
        // The first matching tail decides. The leading slash matters: "/Provincia" does not match
        // "ProvinciaAlbo", which is therefore tested by itself.
        const auto endsWith = [&key](const char* tail) { return key.endsWith(QLatin1String(tail)); };
        bool text = false;
        // Codes are read whole: a box is never narrower than the longest code it takes.
        if (endsWith("CodiceFiscale") || endsWith("IdCodice"))
            room(QStringLiteral("RSSMRA80A01H501U"));
        else if (endsWith("/CAP"))
            room(QStringLiteral("00000"));
        else if (endsWith("/IBAN"))
            room(QStringLiteral("IT60X0542811101000000123456"));
        else if (endsWith("IdPaese") || endsWith("/Nazione") || endsWith("/Provincia") || endsWith("ProvinciaAlbo")
                 || endsWith("/Ufficio")) {
            // Countries and provinces are codes of two letters.
            edit->setMaxLength(2);
            // M is among the widest letters, so any two-letter code fits.
            room(QStringLiteral("MM"));
        } else if (endsWith("/NumeroCivico"))
            room(QStringLiteral("00000000"));
        else if (endsWith("/Telefono") || endsWith("/Fax"))
            room(QStringLiteral("0000 0000000"));
        else if (endsWith("/DataIscrizioneAlbo"))
            room(QStringLiteral("00/00/0000"));
        else if (endsWith("/Titolo"))
            room(QStringLiteral("0000000000"));
        else {
            room(QString(20, QLatin1Char('n')));
            text = true;
        }
        QHBoxLayout* place = line(grid, row);
        place->addWidget(label);
        // A stretch of 1 lets a text box take the spare width of its row, while code boxes with 0
        // stay at their size.
        place->addWidget(edit, text ? 1 : 0);
        return edit;
    };
    const auto check = [this](const QString& key, const char* caption) {
        auto* box = new QCheckBox(QString::fromUtf8(caption));
        SenderChecks[key] = box;
        // Every switch runs the same update, which works out all sections anew from the state of
        // the boxes, so no switch needs a handler of its own.
        connect(box, &QCheckBox::clicked, this, &TFormSysAzi::UpdateSenderSections);
        return box;
    };

    // The transmitter.
    GroupTrasmittente = new QGroupBox(QStringLiteral(" Dati Soggetto che effettua la Trasmissione "));
    auto* transmitter = new QGridLayout(GroupTrasmittente);
    field(transmitter, 0, 0, "IdTrasmittente/IdPaese", "Paese")->setMaxLength(2);
    field(transmitter, 0, 1, "IdTrasmittente/IdCodice", "Id. Fiscale (Cod. Fisc.)");
    line(transmitter, 0)->addWidget(check("AltriDatiTrasmittente", "Altri ..."));
    field(transmitter, 1, 0, "ContattiTrasmittente/Telefono", "Telefono");
    field(transmitter, 1, 1, "ContattiTrasmittente/Email", "Email");
    // Hidden, and not in any layout: it only carries the stored transmission format through the
    // form. FillCompanySettings selects the entry and StoreCompanySettings reads it back, so the
    // user cannot change it here.
    ComboFormatoTrasmissione = new QComboBox(GroupTrasmittente);
    ComboFormatoTrasmissione->addItems(TransmissionFormatEntries());
    ComboFormatoTrasmissione->setVisible(false);
    layout->addWidget(GroupTrasmittente);

    // The sender.
    GroupCedente = new QGroupBox(QStringLiteral(" Mittente / Cedente / Prestatore "));
    auto* sender = new QVBoxLayout(GroupCedente);
    auto* toggles = new QHBoxLayout;
    // These two only decide what is displayed. Their state is stored with the sender data, so the
    // page opens the next time as it was left.
    CheckVisualizzaAnagrafica = new QCheckBox(QStringLiteral("Visualizza Dati Anagrafica"));
    CheckVisualizzaAggiuntivi = new QCheckBox(QStringLiteral("Visualizza Dati aggiuntivi"));
    toggles->addWidget(CheckVisualizzaAnagrafica);
    toggles->addWidget(CheckVisualizzaAggiuntivi);
    toggles->addStretch();
    sender->addLayout(toggles);
    connect(CheckVisualizzaAnagrafica, &QCheckBox::clicked, this, &TFormSysAzi::UpdateSenderSections);
    connect(CheckVisualizzaAggiuntivi, &QCheckBox::clicked, this, &TFormSysAzi::UpdateSenderSections);

    // A panel of its own, so that the whole section can be hidden with one call.
    PanelAnagrafica = new QWidget;
    auto* personal = new QGridLayout(PanelAnagrafica);
    field(personal, 0, 0, "CedentePrestatore/IdFiscaleIVA/IdPaese", "Paese")->setMaxLength(2);
    field(personal, 0, 1, "CedentePrestatore/IdFiscaleIVA/IdCodice", "Identificativo Fiscale (P.IVA)");
    field(personal, 0, 2, "CedentePrestatore/CodiceFiscale", "Codice Fiscale");
    // The switch lies between the codes and the names because it chooses which names are asked:
    // the company name, or first name and surname.
    line(personal, 1)->addWidget(check("PersonaFisica", "Persona Fisica"));
    field(personal, 2, 0, "CedentePrestatore/Anagrafica/Denominazione", "Denominazione (Ragione Sociale)", 3);
    ButtonAssegnaDenominazione = new QPushButton(QStringLiteral("<"));
    ButtonAssegnaDenominazione->setToolTip(
        QStringLiteral("Assegna al campo denominazione la prima riga dei dati dell’utente"));
    line(personal, 2)->addWidget(ButtonAssegnaDenominazione);
    connect(ButtonAssegnaDenominazione, &QPushButton::clicked, this, &TFormSysAzi::ButtonAssegnaDenominazioneClick);
    field(personal, 3, 0, "CedentePrestatore/Anagrafica/Nome", "Nome");
    field(personal, 3, 1, "CedentePrestatore/Anagrafica/Cognome", "Cognome");
    line(personal, 4)->addWidget(new QLabel(QStringLiteral("Regime Fiscale")));
    ComboRegimeFiscale = new QComboBox;
    ComboRegimeFiscale->addItems(TaxRegimeEntries());
    line(personal, 4)->addWidget(ComboRegimeFiscale, 1);
    field(personal, 5, 0, "CedentePrestatore/Sede/Indirizzo", "Indirizzo");
    field(personal, 5, 1, "CedentePrestatore/Sede/NumeroCivico", "N");
    field(personal, 5, 2, "CedentePrestatore/Sede/CAP", "CAP");
    field(personal, 6, 0, "CedentePrestatore/Sede/Comune", "Comune");
    field(personal, 6, 1, "CedentePrestatore/Sede/Provincia", "Prov");
    field(personal, 6, 2, "CedentePrestatore/Sede/Nazione", "Nazione")->setMaxLength(2);
    sender->addWidget(PanelAnagrafica);

    PanelAggiuntivi = new QWidget;
    auto* additional = new QGridLayout(PanelAggiuntivi);
    field(additional, 0, 0, "CedentePrestatore/Anagrafica/Titolo", "Titolo");
    field(additional, 0, 1, "CedentePrestatore/Anagrafica/CodEORI", "Codice EORI");
    field(additional, 1, 0, "CedentePrestatore/AlboProfessionale", "Albo Professionale");
    field(additional, 1, 1, "CedentePrestatore/ProvinciaAlbo", "Provincia");
    field(additional, 2, 0, "CedentePrestatore/NumeroIscrizioneAlbo", "N. Iscrizione Albo");
    field(additional, 2, 1, "CedentePrestatore/DataIscrizioneAlbo", "Data Iscriz. Albo");
    ButtonDataAlbo = new QPushButton(QStringLiteral("..."));
    line(additional, 2)->addWidget(ButtonDataAlbo);
    // The calculator starts from the date in the box. A blank result leaves the box as it was, so
    // closing the calculator without a date does not erase one already entered.
    connect(ButtonDataAlbo, &QPushButton::clicked, this, [this] {
        QLineEdit* box = SenderEdits.at(QStringLiteral("CedentePrestatore/DataIscrizioneAlbo"));
        const QString date = ShowDateCalculator(box->text(), true, true);
        if (!IsBlank(date))
            box->setText(date);
    });
    field(additional, 3, 0, "CedentePrestatore/RiferimentoAmministrazione", "Riferimento Amministrazione");
    field(additional, 4, 0, "CedentePrestatore/Contatti/Telefono", "Telefono");
    field(additional, 4, 1, "CedentePrestatore/Contatti/Fax", "Fax");
    field(additional, 5, 0, "CedentePrestatore/Contatti/Email", "Email");
    sender->addWidget(PanelAggiuntivi);

    // The switch is added to the group and not to the panel it opens; inside the panel it would
    // vanish with it and could not be ticked again. The switches for the register and for the
    // representative stand outside their sections for the same reason.
    sender->addWidget(check("NonResidente", "Il Cedente / Prestatore è non residente"));
    PanelStabile = new QWidget;
    auto* establishment = new QGridLayout(PanelStabile);
    field(establishment, 0, 0, "StabileOrganizzazione/Indirizzo", "Indirizzo della stabile organizzazione in Italia");
    field(establishment, 0, 1, "StabileOrganizzazione/NumeroCivico", "N");
    field(establishment, 1, 0, "StabileOrganizzazione/CAP", "CAP");
    field(establishment, 1, 1, "StabileOrganizzazione/Comune", "Comune");
    field(establishment, 2, 0, "StabileOrganizzazione/Provincia", "Prov");
    field(establishment, 2, 1, "StabileOrganizzazione/Nazione", "Nazione")->setMaxLength(2);
    sender->addWidget(PanelStabile);

    sender->addWidget(check("IscrittaREA", "La Società è iscritta nel registro delle imprese (REA)"));
    PanelRea = new QWidget;
    auto* rea = new QGridLayout(PanelRea);
    field(rea, 0, 0, "IscrizioneREA/Ufficio", "Provincia");
    field(rea, 0, 1, "IscrizioneREA/NumeroREA", "Numero REA");
    field(rea, 1, 0, "IscrizioneREA/CapitaleSociale", "Capitale Sociale");
    line(rea, 2)->addWidget(new QLabel(QStringLiteral("Soci")));
    // The combo boxes are not in SenderEdits: their values are stored as indexes, and filling and
    // storing name them one by one.
    ComboSoci = new QComboBox;
    ComboSoci->addItems(SoleShareholderEntries());
    line(rea, 2)->addWidget(ComboSoci);
    line(rea, 2)->addWidget(new QLabel(QStringLiteral("Stato Liquidazione")));
    ComboLiquidazione = new QComboBox;
    ComboLiquidazione->addItems(LiquidationStateEntries());
    line(rea, 2)->addWidget(ComboLiquidazione);
    sender->addWidget(PanelRea);
    layout->addWidget(GroupCedente);

    // Asked once here: the invoices paid by transfer carry this bank and IBAN, printed and electronic.
    auto* bankGroup = new QGroupBox(QStringLiteral(" Banca dell'Azienda per i pagamenti con bonifico "));
    auto* bank = new QGridLayout(bankGroup);
    field(bank, 0, 0, "DatiPagamento/IstitutoFinanziario", "Banca (Istituto Finanziario)");
    // An IBAN has at most 34 characters. CheckOf gives None for this key, so the text is stored as
    // typed.
    field(bank, 1, 0, "DatiPagamento/IBAN", "IBAN")->setMaxLength(34);
    layout->addWidget(bankGroup);

    layout->addWidget(check("RappresentanteFiscale",
                            "Il Cedente / Prestatore si avvale di un rappresentante fiscale in Italia"));
    GroupRappresentante = new QGroupBox(QStringLiteral(" Dati rappresentante fiscale in Italia "));
    auto* representative = new QGridLayout(GroupRappresentante);
    field(representative, 0, 0, "RappresentanteFiscale/IdFiscaleIVA/IdPaese", "Paese")->setMaxLength(2);
    field(representative, 0, 1, "RappresentanteFiscale/IdFiscaleIVA/IdCodice", "Identificativo Fiscale (P.IVA)");
    field(representative, 1, 0, "RappresentanteFiscale/CodiceFiscale", "Codice Fiscale");
    line(representative, 1)->addWidget(check("RappresentantePersonaFisica", "Persona Fisica"));
    field(representative, 2, 0, "RappresentanteFiscale/Anagrafica/Denominazione", "Denominazione (Ragione Sociale)", 3);
    field(representative, 3, 0, "RappresentanteFiscale/Anagrafica/Nome", "Nome");
    field(representative, 3, 1, "RappresentanteFiscale/Anagrafica/Cognome", "Cognome");
    field(representative, 4, 0, "RappresentanteFiscale/Anagrafica/Titolo", "Titolo");
    field(representative, 4, 1, "RappresentanteFiscale/Anagrafica/CodEORI", "Codice EORI");
    layout->addWidget(GroupRappresentante);
    layout->addStretch();

    // A line of codes only keeps its boxes together at the left.
    for (const auto& [place, row] : lines) {
        bool stretches = false;
        // A row with a text box or the tax regime list already has an item with a stretch above 0.
        // One more stretch there would take half of the spare width away from it.
        for (int i = 0; i < row->count(); ++i)
            stretches = stretches || row->stretch(i) > 0;
        if (!stretches)
            row->addStretch();
    }

    // The page is taller than the dialog may be, so it scrolls. Being resizable, it follows the
    // width of the view, without which the stretched boxes would not grow.
    SenderScroll = new QScrollArea;
    SenderScroll->setWidgetResizable(true);
    SenderScroll->setWidget(page);
    auto* outer = new QVBoxLayout(TabFatturaElettronica);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(SenderScroll);
    PageControl1->addTab(TabFatturaElettronica, QStringLiteral("Fattura Elettronica"));
}

// The two VAT choices and the three optional functions. All of them are program parameters, stored
// by SaveSystemParameters or the personalisation files and not with the sender data.
void TFormSysAzi::BuildParametersPage()
{
    TabParametri = new QWidget;
    auto* layout = new QVBoxLayout(TabParametri);
    auto* warning = new QLabel(QStringLiteral("Attenzione!"));
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    layout->addWidget(warning);
    layout->addWidget(new QLabel(QStringLiteral(
        "Definire bene questi due parametri all'inizio e non modificarli durante il funzionamento del programma")));

    // Makes one group with its two radio buttons and hands the pointers back through the reference
    // parameters, which are members of the form. The sales and purchase choices sit in separate
    // button groups, so a click in one does not clear the other.
    const auto pair = [this, layout](const char* caption, QGroupBox*& box, QRadioButton*& excluded,
                                     QRadioButton*& included) {
        box = new QGroupBox(QString::fromUtf8(caption));
        auto* row = new QHBoxLayout(box);
        excluded = new QRadioButton(QStringLiteral("IVA   Esclusa"));
        included = new QRadioButton(QStringLiteral("IVA   Compresa"));
        row->addWidget(excluded);
        row->addWidget(included);
        row->addStretch();
        auto* group = new QButtonGroup(box);
        group->addButton(excluded);
        group->addButton(included);
        // Only a user's click arrives here; FillCompanySettings has to call UpdateVatChoiceFonts
        // itself.
        connect(group, &QButtonGroup::buttonClicked, this, &TFormSysAzi::UpdateVatChoiceFonts);
        layout->addWidget(box);
    };
    pair("Prezzi di Vendita:", GroupVendita, RadioVenditaEsclusa, RadioVenditaCompresa);
    pair("Costi d'acquisto:", GroupAcquisto, RadioAcquistoEsclusa, RadioAcquistoCompresa);

    auto* manage = new QGroupBox(QStringLiteral("Gestire:"));
    auto* manageLayout = new QVBoxLayout(manage);
    CheckImpegnata = new QCheckBox(QStringLiteral("La quantità articolo impegnata, in arrivo e disponibile"));
    CheckArchiviAggiuntivi =
        new QCheckBox(QStringLiteral("Gli archivi aggiuntivi personalizzabili (Es. Contatti) "));
    CheckDistintaDocumento = new QCheckBox(QStringLiteral("La distinta base differenziabile per ogni documento"));
    manageLayout->addWidget(CheckImpegnata);
    manageLayout->addWidget(CheckArchiviAggiuntivi);
    manageLayout->addWidget(CheckDistintaDocumento);
    layout->addWidget(manage);
    layout->addStretch();
    PageControl1->addTab(TabParametri, QStringLiteral("Parametri Programma"));
}

// Builds the same column twice, for the heading logo and the watermark. The index runs through
// every array and handler of this page, so both logos share one code path.
void TFormSysAzi::BuildLogoPage()
{
    TabLogo = new QWidget;
    auto* layout = new QHBoxLayout(TabLogo);
    const std::array<const char*, 2> captions = {" Logo Intestazione (dimensioni consigliate 1000x600) ",
                                                 " Logo con effetto filigrana (dimensioni consigliate 1000x600) "};
    for (int logo = 0; logo < 2; ++logo) {
        auto* group = new QGroupBox(QString::fromUtf8(captions[logo]));
        GroupLogo[logo] = group;
        auto* column = new QVBoxLayout(group);
        ImageLogo[logo] = new QLabel;
        // The preview has the proportions of the recommended size: 1000x600 scaled by 0.3 is
        // exactly 300x180.
        ImageLogo[logo]->setMinimumSize(300, 180);
        ImageLogo[logo]->setAlignment(Qt::AlignCenter);
        ImageLogo[logo]->setFrameShape(QFrame::Box);
        column->addWidget(ImageLogo[logo], 1);
        auto* row = new QHBoxLayout;
        ButtonLeggiLogo[logo] = new QPushButton(QStringLiteral("Leggi e Importa"));
        ButtonIncollaLogo[logo] = new QPushButton(QStringLiteral("Incolla"));
        ButtonNessunLogo[logo] = new QPushButton(QStringLiteral("Nessuno"));
        row->addWidget(ButtonLeggiLogo[logo]);
        row->addWidget(ButtonIncollaLogo[logo]);
        row->addWidget(ButtonNessunLogo[logo]);
        column->addLayout(row);
        layout->addWidget(group);
        // The index is captured by copy, because the loop variable is gone when the button is
        // clicked.
        connect(ButtonLeggiLogo[logo], &QPushButton::clicked, this, [this, logo] { ButtonLeggiLogoClick(logo); });
        connect(ButtonIncollaLogo[logo], &QPushButton::clicked, this, [this, logo] { ButtonIncollaLogoClick(logo); });
        connect(ButtonNessunLogo[logo], &QPushButton::clicked, this, [this, logo] { ButtonNessunLogoClick(logo); });
    }
    PageControl1->addTab(TabLogo, QStringLiteral(" Logo Utente "));
}

// The two boxes are independent of each other: both, one or neither may be ticked, and the preview
// has a picture name for each of the four cases.
void TFormSysAzi::BuildMenuPage()
{
    TabMenu = new QWidget;
    auto* layout = new QVBoxLayout(TabMenu);
    layout->addWidget(new QLabel(QStringLiteral("Attivare il menu:")));
    auto* row = new QHBoxLayout;
    CheckOrizzontale = new QCheckBox(QStringLiteral("Orizzontale"));
    CheckVerticale = new QCheckBox(QStringLiteral("Verticale"));
    row->addWidget(CheckOrizzontale);
    row->addWidget(CheckVerticale);
    row->addStretch();
    layout->addLayout(row);
    ImageMenuPreview = new QLabel;
    ImageMenuPreview->setAlignment(Qt::AlignCenter);
    layout->addWidget(ImageMenuPreview, 1);
    connect(CheckOrizzontale, &QCheckBox::clicked, this, &TFormSysAzi::CheckMenuClick);
    connect(CheckVerticale, &QCheckBox::clicked, this, &TFormSysAzi::CheckMenuClick);
    PageControl1->addTab(TabMenu, QStringLiteral("    Menu    "));
}

// The help numbers of the controls: the page's number followed by a digit, the sender data the
// numbers of the electronic invoice. The activity lists and the logo groups carry the number in
// their hint, so that the hint over any of their parts loads their page.
void TFormSysAzi::SetHelpNumbers()
{
    using Hint = FormInlineHelp::Hint;
    // Short form for controls whose help belongs to the dialog's own pages. The sender controls
    // below call SetHelpNumber directly, because they must name the other help form.
    const auto number = [this](QWidget* control, int help, Hint hint = Hint::FirstLine) {
        inlineHelp->SetHelpNumber(control, help, hint);
    };
    // The lines get 6011 to 6018.
    for (int i = 0; i < 8; ++i)
        number(EditRiga[i], kHelpDatiUtente * 10 + 1 + i);

    number(RadioGroupAttivita, kHelpAttivita * 10 + 1, Hint::FirstLineAndNumber);
    number(ListBoxAttivita, kHelpAttivita * 10 + 2, Hint::FirstLineAndNumber);
    number(EditCerca, kHelpAttivita * 10 + 3);
    number(ButtonNessuna, kHelpAttivita * 10 + 4);
    number(CheckBoxScegli, kHelpAttivita * 10 + 5);

    for (const auto& [key, edit] : SenderEdits)
        inlineHelp->SetHelpNumber(edit, SenderHelpNumber(key), Hint::FirstLine, kSenderHelpForm);
    for (const auto& [key, box] : SenderChecks)
        inlineHelp->SetHelpNumber(box, SenderHelpNumber(key), Hint::FirstLine, kSenderHelpForm);
    // These controls have no key in the two maps and so get their numbers here. The date button
    // shares the number of the box it fills.
    const std::pair<QWidget*, int> senderControls[] = {
        {ComboRegimeFiscale, 1218}, {ComboSoci, 1244},   {ComboLiquidazione, 1245},
        {CheckVisualizzaAnagrafica, 121}, {CheckVisualizzaAggiuntivi, 12}, {ButtonDataAlbo, 1217},
    };
    for (const auto& [control, help] : senderControls)
        inlineHelp->SetHelpNumber(control, help, Hint::FirstLine, kSenderHelpForm);
    // The button keeps its own hint.
    inlineHelp->SetHelpNumber(ButtonAssegnaDenominazione, 12131, Hint::None, kSenderHelpForm);

    number(GroupVendita, kHelpParametri * 10 + 1);
    number(GroupAcquisto, kHelpParametri * 10 + 2);
    number(CheckImpegnata, kHelpParametri * 10 + 3);
    number(CheckArchiviAggiuntivi, kHelpParametri * 10 + 4);
    number(CheckDistintaDocumento, kHelpParametri * 10 + 5);

    for (int logo = 0; logo < 2; ++logo) {
        number(GroupLogo[logo], kHelpLogo * 10 + 1 + logo, Hint::FirstLineAndNumber);
        number(ButtonLeggiLogo[logo], kHelpLogo * 10 + 3);
        number(ButtonIncollaLogo[logo], kHelpLogo * 10 + 4);
        number(ButtonNessunLogo[logo], kHelpLogo * 10 + 5);
    }

    number(CheckOrizzontale, kHelpMenu * 10 + 1);
    number(CheckVerticale, kHelpMenu * 10 + 2);

    // The controls belong to the company page but take part in the help of this dialog, with the
    // numbers 6151 to 6157.
    number(CompanyPage->StringGridAziende, kHelpAziende * 10 + 1);
    number(CompanyPage->CheckBoxChiediAzienda, kHelpAziende * 10 + 2);
    number(CompanyPage->CheckBoxAttiva, kHelpAziende * 10 + 3);
    number(CompanyPage->ButtonNuova, kHelpAziende * 10 + 4);
    number(CompanyPage->ButtonModifica, kHelpAziende * 10 + 5);
    number(CompanyPage->ButtonCancella, kHelpAziende * 10 + 6);
    number(CompanyPage->ButtonOttimizza, kHelpAziende * 10 + 7);
}

// --- Pages ----------------------------------------------------------------------------------------

void TFormSysAzi::SetPageVisible(QWidget* page, bool visible)
{
    // A hidden tab keeps its index and its widget, so indexOf finds the page in either state and
    // the order of the tabs never changes.
    PageControl1->setTabVisible(PageControl1->indexOf(page), visible);
}

bool TFormSysAzi::IsPageVisible(QWidget* page) const
{
    // Asks for the state of the tab, not of the widget. The answer therefore holds also when
    // another tab is in front, and after the dialog has closed, when ConfirmCompanySettings needs
    // it.
    return PageControl1->isTabVisible(PageControl1->indexOf(page));
}

// Walks from the current tab in the given direction, past hidden ones: from tab 0 with tab 1
// hidden, a step of 1 gives the page of tab 2. Returns null at either end. The step must be 1 or
// -1.
QWidget* TFormSysAzi::NeighbourPage(int step) const
{
    for (int i = PageControl1->currentIndex() + step; i >= 0 && i < PageControl1->count(); i += step) {
        if (PageControl1->isTabVisible(i))
            return PageControl1->widget(i);
    }
    return nullptr;
}

// A button without a page to go to is hidden. With a single visible page both are.
void TFormSysAzi::UpdateNavigationButtons()
{
    ButtonIndietro->setVisible(NeighbourPage(-1) != nullptr);
    ButtonAvanti->setVisible(NeighbourPage(1) != nullptr);
}

void TFormSysAzi::PageControl1Change()
{
    UpdateNavigationButtons();
    QWidget* page = PageControl1->currentWidget();
    // The company page is what remains when no other page matches, so a new page needs a line here
    // or it gets the help of the companies.
    const int help = page == TabDatiUtente ? kHelpDatiUtente
                     : page == TabAttivita ? kHelpAttivita
                     : page == TabFatturaElettronica ? kHelpFatturaElettronica
                     : page == TabParametri ? kHelpParametri
                     : page == TabLogo ? kHelpLogo
                     : page == TabMenu ? kHelpMenu
                                       : kHelpAziende;
    inlineHelp->LoadHelpNumber(help);
}

void TFormSysAzi::ButtonIndietroClick()
{
    if (QWidget* page = NeighbourPage(-1))
        PageControl1->setCurrentWidget(page);
}

void TFormSysAzi::ButtonAvantiClick()
{
    if (QWidget* page = NeighbourPage(1))
        PageControl1->setCurrentWidget(page);
}

// Brings the form to its starting state: values first, then the pages, the activity list, the menu
// picture and the help, and last the page to open on. Called once the parameter files have been
// loaded, since it copies from the globals.
void TFormSysAzi::Prepare(bool initial, bool activityShown, bool activityOnly, bool eInvoiceOnly)
{
    initialConfiguration = initial;
    activityPageShown = activityShown;
    FillCompanySettings();
    CheckBoxScegli->setChecked(initial);
    // setChecked does not emit clicked, so the handler is called by hand to enable or disable the
    // list.
    CheckBoxScegliClick();
    for (QWidget* page : {TabDatiUtente, TabFatturaElettronica, TabParametri, TabLogo, TabMenu, TabAziende})
        SetPageVisible(page, true);
    SetPageVisible(TabAttivita, activityPageShown);
    companyPageShown = true;
    eInvoicePageShown = true;
    EditCerca->clear();
    noneHeading_ = false;
    // Called directly, because clearing a box that is already empty emits no textChanged and the
    // list would stay unfilled.
    EditCercaChange();
    UpdateMenuPreview();
    inlineHelp->ApplyDisplaySetting();
    inlineHelp->ApplyHints();

    QWidget* first = TabDatiUtente;
    // Leaves one tab visible. If both arguments are true, the activity page is the one.
    if (activityOnly || eInvoiceOnly) {
        QWidget* only = activityOnly ? TabAttivita : TabFatturaElettronica;
        for (int i = 0; i < PageControl1->count(); ++i)
            PageControl1->setTabVisible(i, PageControl1->widget(i) == only);
        // The company grid is not filled in these modes. The flag also keeps
        // ConfirmCompanySettings from writing the list, which would replace the stored companies
        // with an empty grid.
        companyPageShown = false;
        eInvoicePageShown = eInvoiceOnly;
        first = only;
    } else if (initial && ReservedCommandsEnabled && activityPageShown) {
        first = TabAttivita;
    }
    if (companyPageShown)
        CompanyPage->SetupCompanyGrid();
    // Follows the changes of visibility, during which the tab widget may pick another current page
    // by itself. The buttons are updated by hand, as no signal comes when the page is already the
    // current one.
    PageControl1->setCurrentWidget(first);
    UpdateNavigationButtons();
}

// --- Filling and storing --------------------------------------------------------------------------

void TFormSysAzi::FillCompanySettings()
{
    // The lines are kept as loaded too, so that StoreCompanySettings can tell whether the user
    // changed one.
    for (int i = 0; i < 8; ++i) {
        storedHeader_[i] = CompanyHeaderLines[i];
        EditRiga[i]->setText(CompanyHeaderLines[i]);
    }
    const CompanySenderRecord& data = CompanySenderData;
    const bool noAddress = IsBlank(data.value("CedentePrestatore/Sede/Indirizzo")) &&
                           IsBlank(data.value("CedentePrestatore/Sede/Comune")) &&
                           IsBlank(data.value("IscrizioneREA/Ufficio")) &&
                           IsBlank(data.value("IscrizioneREA/NumeroREA")) &&
                           IsBlank(data.value("IscrizioneREA/CapitaleSociale"));
    // With neither an address nor register data entered, the two lists start from set entries. For
    // the liquidation state, 1 is also what StoreCompanySettings falls back to when the user does
    // not confirm entry 0.
    if (noAddress) {
        SoleShareholderIndex = 2;
        LiquidationStateIndex = 1;
    }
    for (auto& [key, edit] : SenderEdits) {
        QString text = data.value(key);
        if (CheckOf(key) == SenderCheck::Country)
            text = DefaultCountryCode(text);
        edit->setText(text);
    }
    for (auto& [key, box] : SenderChecks)
        box->setChecked(data.flag(key));
    // A stored index outside the list is drawn to its nearest end: in a list of 3 entries, 7
    // selects entry 2 and -1 selects entry 0.
    ComboRegimeFiscale->setCurrentIndex(std::clamp(TaxRegimeIndex, 0, ComboRegimeFiscale->count() - 1));
    ComboSoci->setCurrentIndex(std::clamp(SoleShareholderIndex, 0, ComboSoci->count() - 1));
    ComboLiquidazione->setCurrentIndex(std::clamp(LiquidationStateIndex, 0, ComboLiquidazione->count() - 1));
    ComboFormatoTrasmissione->setCurrentIndex(std::clamp(TransmissionFormatIndex, 0, ComboFormatoTrasmissione->count() - 1));
    CheckVisualizzaAnagrafica->setChecked(ShowSenderPersonalData);
    CheckVisualizzaAggiuntivi->setChecked(ShowSenderAdditionalData);
    // setChecked emits no clicked, so the sections are brought in line here, after every switch
    // has its value.
    UpdateSenderSections();

    // Both buttons are set because Qt does not let the checked button of an exclusive group be
    // unchecked directly; checking its partner is what clears it.
    RadioVenditaCompresa->setChecked(SalesPricesIncludeVat);
    RadioVenditaEsclusa->setChecked(!SalesPricesIncludeVat);
    RadioAcquistoCompresa->setChecked(PurchaseCostsIncludeVat);
    RadioAcquistoEsclusa->setChecked(!PurchaseCostsIncludeVat);
    UpdateVatChoiceFonts();
    CheckImpegnata->setChecked(CommittedIncomingQuantitiesOn);
    CheckArchiviAggiuntivi->setChecked(CustomisableArchives);
    CheckDistintaDocumento->setChecked(BillOfMaterialsInDocuments);
    // Offered without multi-user mode or on station 1. On other stations the hidden box still
    // holds the loaded value, and storing it changes nothing.
    CheckDistintaDocumento->setVisible(!MultiUserMode || StationNumber == 1);

    CheckOrizzontale->setChecked(HorizontalMenuOn);
    CheckVerticale->setChecked(VerticalMenuOn);

    const QString root = AddTrailingBackslash(ResolveFolderOrDataFolder(ArchiveRootFolder));
    for (int logo = 0; logo < 2; ++logo) {
        // Clears what an earlier fill left. Only a logo replaced after this point is written by
        // StoreCompanySettings.
        logoReplaced[logo] = false;
        logoImages[logo] = QImage();
        const QString path = FindExistingPath(root + QString::fromLatin1(kLogoNames[logo]) + QStringLiteral(".bmp"));
        // A missing or unreadable file leaves a null picture and an empty preview. Only the
        // preview is scaled; logoImages keeps the full size.
        if (QFileInfo::exists(path))
            logoImages[logo].load(path);
        ImageLogo[logo]->setPixmap(logoImages[logo].isNull()
                                       ? QPixmap()
                                       : QPixmap::fromImage(logoImages[logo]).scaled(300, 180, Qt::KeepAspectRatio));
    }
}

void TFormSysAzi::StoreCompanySettings()
{
    // 1-2.
    bool headerChanged = false;
    // Compared with the lines as loaded, so that a call for the activity page alone does not
    // rewrite the company data for nothing.
    for (int i = 0; i < 8; ++i)
        headerChanged = headerChanged || EditRiga[i]->text() != storedHeader_[i];
    if (headerChanged || eInvoicePageShown) {
        for (int i = 0; i < 8; ++i)
            CompanyHeaderLines[i] = EditRiga[i]->text();
        if (eInvoicePageShown) {
            // The record is built anew from the boxes and switches, hidden ones included. A new
            // key of the record therefore needs a box or a switch on this page to be kept.
            CompanySenderRecord data;
            for (const auto& [key, edit] : SenderEdits)
                data.values[key] = edit->text();
            for (const auto& [key, box] : SenderChecks)
                data.setFlag(key, box->isChecked());
            CompanySenderData = data;
            TaxRegimeIndex = ComboRegimeFiscale->currentIndex();
            SoleShareholderIndex = ComboSoci->currentIndex();
            LiquidationStateIndex = ComboLiquidazione->currentIndex();
            TransmissionFormatIndex = ComboFormatoTrasmissione->currentIndex();
            ShowSenderPersonalData = CheckVisualizzaAnagrafica->isChecked();
            ShowSenderAdditionalData = CheckVisualizzaAggiuntivi->isChecked();
            // Entry 0 declares the company in liquidation, so it is kept only on a yes; otherwise
            // entry 1 is taken. The question comes before the save, so the file gets the answer.
            if (LiquidationStateIndex == 0 && !AskYesNo(QStringLiteral("Confermi lo stato di liquidazione dell’Azienda")))
                LiquidationStateIndex = 1;
        }
        SaveCompanyData();
    }

    // 3.
    SalesPricesIncludeVat = RadioVenditaCompresa->isChecked();
    PurchaseCostsIncludeVat = RadioAcquistoCompresa->isChecked();
    CommittedIncomingQuantitiesOn = CheckImpegnata->isChecked();
    CustomisableArchives = CheckArchiviAggiuntivi->isChecked();
    BillOfMaterialsInDocuments = CheckDistintaDocumento->isChecked();
    HorizontalMenuOn = CheckOrizzontale->isChecked();
    VerticalMenuOn = CheckVerticale->isChecked();
    const QString root = AddTrailingBackslash(ResolveFolderOrDataFolder(ArchiveRootFolder));
    for (int logo = 0; logo < 2; ++logo) {
        // An untouched logo is not written again, and its file and backup stay as they are.
        if (!logoReplaced[logo])
            continue;
        const QString name = root + QString::fromLatin1(kLogoNames[logo]);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Encoded in memory first: if that fails, nothing on disk has been touched and the other
        // logo still gets its turn. The picture is stored as BMP whatever format it was read from.
        if (!logoImages[logo].save(&buffer, "BMP")) {
            ShowErrorWithDetail(QStringLiteral("Nel salvataggio del logo "), name + QStringLiteral(".bmp"));
            continue;
        }
        // The old logo stays as the backup until the new one is in place.
        if (FileExists(name + QStringLiteral(".bmp")))
            CopyFileReplacing(name + QStringLiteral(".bmp"), name + QStringLiteral("sav.bmp"));
        if (!ReplaceFileContents(name + QStringLiteral(".bmp"), bytes))
            ShowErrorWithDetail(QStringLiteral("Nel salvataggio del logo "), name + QStringLiteral(".bmp"));
        TakeIOResult();
    }
}

// Runs after the dialog was accepted. The controls are stored before the presets, or their values
// would overwrite whatever the presets set, and the parameter files are written after both.
void TFormSysAzi::ConfirmCompanySettings()
{
    StoreCompanySettings();
    CheckCommittedStockFields();
    const ActivityOption option = SelectedActivity();
    if (activityPageShown && IsPageVisible(TabAttivita) &&
        ShouldApplyActivityPresets(option, CheckBoxScegli->isChecked(), ChosenActivityEntry())) {
        // The first set-up applies the presets without a question. Otherwise the user is warned
        // that some archives will be emptied, and a no skips the presets while the other settings
        // are still saved.
        if (initialConfiguration ||
            AskYesNoAround(QStringLiteral("Confermi il cambio del tipo di Attività da gestire con il programma."),
                           QStringLiteral("\n"),
                           QStringLiteral("Attenzione!  Il cambio di Attività comporta l'azzeramento di alcuni archivi "
                                          "del programma.")))
            ActivityPresets(option, ChosenActivityEntry());
    }
    SaveSystemParameters();
    SaveSharedPersonalisationFile();
    SavePersonalisationFile();
    // Only when Prepare filled the grid.
    if (companyPageShown)
        CompanyPage->SaveCompanyList();
}

// --- Handlers -------------------------------------------------------------------------------------

void TFormSysAzi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, JvGradient1, Panel1n);
}

// Collects the errors of all tax boxes and asks one question for them. Each code is judged
// together with its country, found through CountryKeyOf, so the same text may be wrong for one
// country and accepted for another.
void TFormSysAzi::ButtonOKClick()
{
    // A wrong Italian tax code is named, every one, before the data are kept: kept as typed only when
    // the user says so (the check knows no office code opened after its list, so a code it refuses
    // may still be right); otherwise the form stays open on the first.
    QStringList errors;
    QLineEdit* first = nullptr;
    for (const auto& [key, edit] : SenderEdits) {
        if (CheckOf(key) != SenderCheck::Tax)
            continue;
        const QString error =
            TaxDataError(SenderEdits.at(CountryKeyOf(key))->text(), edit->text(), edit->property("caption").toString());
        if (error.isEmpty())
            continue;
        errors << error;
        // Only the first wrong box is remembered, to receive the focus if the user declines.
        if (!first)
            first = edit;
    }
    if (!errors.isEmpty() && !AskYesNoRaw(errors.join(u'\n') + QStringLiteral("\nSalvare ugualmente i dati?"))) {
        // The tab comes to the front before the box is scrolled to and focused, since a box on a
        // page that is not shown cannot take the focus.
        PageControl1->setCurrentWidget(TabFatturaElettronica);
        SenderScroll->ensureWidgetVisible(first);
        first->setFocus();
        return;
    }
    // ShowCompanySettings stores only when the dialog was accepted and this flag is set.
    okFlag = true;
    accept();
}

void TFormSysAzi::ButtonAnnullaClick()
{
    // Nothing has been stored yet, so closing is enough; ShowCompanySettings then reads the
    // parameters again.
    reject();
}

void TFormSysAzi::ButtonHelpClick()
{
    OpenHelpPage(QStringLiteral("utilita\\parametri_dati_utente.html"));
}

ActivityOption TFormSysAzi::SelectedActivity() const
{
    const int id = ActivityGroup->checkedId();
    // checkedId is -1 when no button is checked, which counts as no activity. Otherwise the id is
    // the index given in BuildActivityPage.
    return id < 0 ? ActivityOption::None : static_cast<ActivityOption>(id);
}

QString TFormSysAzi::ChosenActivityEntry() const
{
    // isVisibleTo asks whether the group would show if its page did. A plain isVisible would be
    // false once the dialog has closed, which is when ConfirmCompanySettings calls this, and the
    // choice would be lost.
    if (!GroupAttivita->isVisibleTo(TabAttivita) || !ListBoxAttivita->currentItem())
        return {};
    return ListBoxAttivita->currentItem()->text();
}

void TFormSysAzi::ActivityOptionClick()
{
    GroupAttivita->setVisible(SelectedActivity() == ActivityOption::Other);
}

// Refills the list for the search text. noneHeading_ holds for one refill only: ButtonNessunaClick
// sets it, and it is cleared here so that the next typed letter searches normally.
void TFormSysAzi::EditCercaChange()
{
    ListBoxAttivita->clear();
    ListBoxAttivita->addItems(FilterActivities(EditCerca->text(), noneHeading_));
    noneHeading_ = false;
    // Selects the first match, so that a choice stands without a click. On an empty list no item
    // is current, and ChosenActivityEntry gives an empty text.
    ListBoxAttivita->setCurrentRow(0);
}

void TFormSysAzi::ButtonNessunaClick()
{
    noneHeading_ = true;
    // Clearing an empty box emits no textChanged, so the refill is called directly; otherwise
    // clear() starts it. The flag is set before either, because the refill reads it.
    if (EditCerca->text().isEmpty())
        EditCercaChange();
    else
        EditCerca->clear();
}

// Only enables the search and the list. Whether the box is ticked matters again in
// ConfirmCompanySettings, where it is passed to ShouldApplyActivityPresets.
void TFormSysAzi::CheckBoxScegliClick()
{
    const bool on = CheckBoxScegli->isChecked();
    ListBoxAttivita->setEnabled(on);
    EditCerca->setEnabled(on);
    ButtonNessuna->setEnabled(on);
}

// Works out the visibility of every sender section from the switches, so it may be called at any
// time and in any order of clicks. It changes no text: what was typed in a section stays when the
// section is closed, and is stored with the rest.
void TFormSysAzi::UpdateSenderSections()
{
    const auto checked = [this](const char* key) { return SenderChecks.at(QString::fromLatin1(key))->isChecked(); };
    const auto show = [this](const char* key, bool visible) {
        QLineEdit* edit = SenderEdits.at(QString::fromLatin1(key));
        edit->setVisible(visible);
        if (auto* grid = qobject_cast<QGridLayout*>(edit->parentWidget()->layout())) {
            const int index = grid->indexOf(edit);
            int row, column, rows, columns;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            if (QLayoutItem* label = grid->itemAtPosition(row, column - 1); label && label->widget())
                label->widget()->setVisible(visible);
        }
    };
    const bool others = checked("AltriDatiTrasmittente");
    show("ContattiTrasmittente/Telefono", others);
    show("ContattiTrasmittente/Email", others);
    PanelAnagrafica->setVisible(CheckVisualizzaAnagrafica->isChecked());
    PanelAggiuntivi->setVisible(CheckVisualizzaAggiuntivi->isChecked());
    // A natural person is named by first name and surname, a company by its denomination, so one
    // of the two sets is shown at a time. The button that fills the denomination goes with it.
    const bool person = checked("PersonaFisica");
    show("CedentePrestatore/Anagrafica/Denominazione", !person);
    ButtonAssegnaDenominazione->setVisible(!person);
    show("CedentePrestatore/Anagrafica/Nome", person);
    show("CedentePrestatore/Anagrafica/Cognome", person);
    PanelStabile->setVisible(checked("NonResidente"));
    PanelRea->setVisible(checked("IscrittaREA"));
    GroupRappresentante->setVisible(checked("RappresentanteFiscale"));
    // The same choice for the representative, with a switch of its own. It has its effect also
    // while the whole group is hidden, and shows when the group is opened.
    const bool representativePerson = checked("RappresentantePersonaFisica");
    show("RappresentanteFiscale/Anagrafica/Denominazione", !representativePerson);
    show("RappresentanteFiscale/Anagrafica/Nome", representativePerson);
    show("RappresentanteFiscale/Anagrafica/Cognome", representativePerson);
}

// Runs when the user leaves a sender box and handles it by the kind of its key. Country, date and
// capital have their text rewritten; a tax code is only marked.
void TFormSysAzi::SenderBoxExit(const QString& key)
{
    QLineEdit* edit = SenderEdits.at(key);
    switch (CheckOf(key)) {
    case SenderCheck::Country:
        // The text is replaced before the loop, so that the tax codes are judged against the
        // country as it now stands. For a "Nazione" box the loop finds nothing, because
        // CountryKeyOf never returns such a key.
        edit->setText(CheckCountryCode(edit->text()));
        // The tax codes checked against this country: their marks follow it.
        for (const auto& [other, code] : SenderEdits)
            if (CheckOf(other) == SenderCheck::Tax && CountryKeyOf(other) == key)
                MarkFieldTrouble(code, TaxDataError(edit->text(), code->text(), code->property("caption").toString()));
        break;
    case SenderCheck::Tax: {
        // Marked on the box, not said in a message: the user is typing in the next box by now, and a
        // message would take those keys. "OK" names every wrong code before the data are kept.
        const QString error = TaxDataError(SenderEdits.at(CountryKeyOf(key))->text(), edit->text(),
                                           edit->property("caption").toString());
        MarkFieldTrouble(edit, error);
        break;
    }
    case SenderCheck::Date:
        // A blank date is allowed and stays blank.
        if (!IsBlank(edit->text()))
            edit->setText(NormaliseDateText(edit->text()));
        break;
    case SenderCheck::Capital:
        edit->setText(ReformatNumberOrWarn(edit->text(), 12));
        break;
    case SenderCheck::None:
        break;
    }
}

void TFormSysAzi::ButtonAssegnaDenominazioneClick()
{
    // Takes the first header line as it stands in its box, including changes not saved yet, and
    // replaces what the denomination held.
    SenderEdits.at(QStringLiteral("CedentePrestatore/Anagrafica/Denominazione"))->setText(EditRiga[0]->text());
}

void TFormSysAzi::CheckMenuClick()
{
    UpdateMenuPreview();
}

// Chooses the picture from the two boxes: both ticked give "menu-o-v", the vertical one alone
// "menu-v", none "menu". Without MainEditionBranding the name gets a prefix, as in "O-menu-v.png".
void TFormSysAzi::UpdateMenuPreview()
{
    const bool horizontal = CheckOrizzontale->isChecked();
    const bool vertical = CheckVerticale->isChecked();
    QString name = horizontal && vertical ? QStringLiteral("menu-o-v")
                   : horizontal           ? QStringLiteral("menu-o")
                   : vertical             ? QStringLiteral("menu-v")
                                          : QStringLiteral("menu");
    if (!MainEditionBranding)
        name.prepend(QStringLiteral("O-"));
    const QString path = FindExistingPath(GetHelpPagesFolderFile(name + QStringLiteral(".png")));
    QPixmap picture;
    if (QFileInfo::exists(path))
        picture.load(path);
    ImageMenuPreview->setPixmap(picture);
    // If the picture is missing or cannot be read, the label is hidden and the menu can still be
    // chosen.
    ImageMenuPreview->setVisible(!picture.isNull());
}

void TFormSysAzi::UpdateVatChoiceFonts()
{
    // All four are gone over, because a click also unchecks the partner of the button, whose bold
    // type has to go.
    for (QRadioButton* radio : {RadioVenditaEsclusa, RadioVenditaCompresa, RadioAcquistoEsclusa, RadioAcquistoCompresa}) {
        QFont font = radio->font();
        font.setBold(radio->isChecked());
        radio->setFont(font);
    }
}

// Takes a picture file as the new logo. The form is changed only after the picture has been read,
// so a false result leaves the former logo and its preview as they were. The file on disk is
// written later, by StoreCompanySettings.
bool TFormSysAzi::LoadLogoFile(int logo, const QString& path)
{
    QString name = path;
    // A name without an extension is taken as a bitmap: "logo" becomes "logo.bmp".
    if (GetExtension(name).isEmpty())
        name += QStringLiteral(".bmp");
    name = FindExistingPath(name);
    if (!QFileInfo::exists(name))
        return false;
    // The result of GetPrintableImageFile is tried first, and the file itself is loaded only when
    // that gives no picture.
    QImage picture(GetPrintableImageFile(name));
    if (picture.isNull())
        picture.load(name);
    if (picture.isNull())
        return false;
    logoImages[logo] = picture;
    logoReplaced[logo] = true;
    ImageLogo[logo]->setPixmap(QPixmap::fromImage(picture).scaled(300, 180, Qt::KeepAspectRatio));
    return true;
}

void TFormSysAzi::ButtonLeggiLogoClick(int logo)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Selezionare il proprio logo da inserire");
    request.filter = QStringLiteral(
        "File Immagine|*.jpg;*.jpeg;*.bmp;*.png|File jpeg|*.jpg;*.jpeg|File PNG|*.png|File BitMap|*.bmp");
    request.folder = ResolveFolderOrDataFolder(ArchiveRootFolder);
    // Lets a typed name through as it is; LoadLogoFile completes the extension and tests whether
    // the file exists.
    request.fileMustExist = false;
    // Without a choice the dialog returns no value and the logo stays.
    if (const std::optional<QString> chosen = RunFileDialog(request))
        LoadLogoFile(logo, *chosen);
}

void TFormSysAzi::ButtonIncollaLogoClick(int logo)
{
    const QImage picture = QApplication::clipboard()->image();
    // The picture is null when the clipboard holds no image. The current logo is then kept.
    if (picture.isNull()) {
        ShowWarning(QStringLiteral("L’immagine contenuta negli appunti non è compatibile"));
        return;
    }
    logoImages[logo] = picture;
    logoReplaced[logo] = true;
    ImageLogo[logo]->setPixmap(QPixmap::fromImage(picture).scaled(300, 180, Qt::KeepAspectRatio));
}

// Removing a logo means replacing it with a white picture, not deleting its file. It counts as
// replaced, so "OK" writes the white picture and keeps the former logo as the backup.
void TFormSysAzi::ButtonNessunLogoClick(int logo)
{
    logoImages[logo] = EmptyPictureOfSize(logoImages[logo]);
    logoReplaced[logo] = true;
    ImageLogo[logo]->setPixmap(QPixmap::fromImage(logoImages[logo]).scaled(300, 180, Qt::KeepAspectRatio));
}

// --- Entry ----------------------------------------------------------------------------------------

void ShowCompanySettings(bool initialConfiguration, bool activityOnly, bool eInvoiceOnly)
{
    // 1.
    if (!CheckModuleAccess(17, true, true))
        return;
    // In multi-user mode station 1 is the main one and the others are clients. Without that mode
    // the station number does not matter.
    const bool clientStation = MultiUserMode && StationNumber != 1;
    // 2.
    if (initialConfiguration && clientStation)
        return;
    // 3.
    const bool activityShown = initialConfiguration && !clientStation;
    if (activityOnly && !activityShown)
        return;

    // 4.
    LoadSystemParameters();
    LoadSharedPersonalisationFile();
    SavePersonalisationFile();

    TFormSysAzi form;
    form.Prepare(initialConfiguration, activityShown, activityOnly, eInvoiceOnly);
    if (ShowFormModal(form) == QDialog::Accepted && form.okFlag) {
        form.ConfirmCompanySettings();
        // After a complete first set-up with sales prices that include VAT, the rounding to
        // displayed decimals is switched off. ConfirmCompanySettings has already saved the
        // parameters by then, so they are saved a second time.
        if (initialConfiguration && !activityOnly && !eInvoiceOnly && SalesPricesIncludeVat) {
            RoundToDisplayedDecimals = false;
            SaveSystemParameters();
        }
    } else {
        // A cancel drops what changed in memory by reading both files again.
        LoadPersonalisationFile();
        LoadSystemParameters();
    }
}

}  // namespace zel
