#include "printing/label_form.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/named_configurations.h"
#include "archive/role_accessors.h"
#include "core/calculator.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/document_expense_captions.h"
#include "documents/document_records.h"
#include "output/field_option_choosers.h"
#include "printing/label_layout.h"
#include "printing/label_printer.h"
#include "printing/print_commands.h"
#include "archive/archive_load.h"
#include "core/file_io.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "archive/field_values.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

struct LabelFormState {
    QString copyBuffer;
};

LabelFormState labelFormState;
const StateResetRegistration resetLabelFormState([] { labelFormState = LabelFormState(); });

const char* const kGridTitles[kLabelGridColumns] = {
    "N.",     "Campo", "Lung", "X",    "Y",    "Carattere", "Stile",  "Dim",      "Colore",
    "Allinea", "Disattiva", "H cb", "X cb", "Y cb", "S cb", "Dis cb", "Prefisso", "Suffisso"};

QPushButton* NewButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NewNumberEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(90);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QString IntegerText(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

QString RealText(double value)
{
    return FormatNumber(11, true, value);
}

QString FlagText(bool value)
{
    return value ? QStringLiteral("S") : QString();
}

bool FlagOf(const QString& text)
{
    return text.startsWith(QLatin1Char('S')) || text.startsWith(QLatin1Char('s'));
}

int IntegerOf(const QString& text)
{
    return static_cast<int>(std::lround(ParseNumberOrZero(text, 11)));
}

double RealOf(const QString& text)
{
    return ParseNumberOrZero(text, 11);
}

bool IsItemGridColumnLeftAligned(int column)
{
    return column == kLabelColName || column == kLabelColFont || column == kLabelColPrefix ||
           column == kLabelColSuffix;
}

// Columns with "X" in red-brown, "Y" in navy, "Lung" in red.
QColor ItemGridColumnColour(int column)
{
    const QString title = QString::fromLatin1(kGridTitles[column]);
    if (title.contains(QLatin1Char('X')))
        return QColor(128, 0, 0);
    if (title.contains(QLatin1Char('Y')))
        return QColor(0, 0, 128);
    if (column == kLabelColLung)
        return Qt::red;
    return Qt::black;
}

void SetItemCell(QTableWidget* grid, int row, int column, const QString& text)
{
    SetGridCellText(grid, row, column, text);
    if (QTableWidgetItem* item = grid->item(row, column)) {
        item->setForeground(ItemGridColumnColour(column));
        item->setTextAlignment((IsItemGridColumnLeftAligned(column) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
}

bool IsArticleArchive(const RecArchivio* archive)
{
    return GetArchiveFamily(archive) == 0;
}

// "A" for article archives, "C" for the others.
QString LayoutPrefix(const RecArchivio* archive)
{
    return IsArticleArchive(archive) ? QStringLiteral("A") : QStringLiteral("C");
}

QString CategoryCaption(int kind)
{
    QString caption;
    if (MasterDataServices().GetCategoryKindCaption)
        MasterDataServices().GetCategoryKindCaption(kind, caption);
    return caption;
}

QString BaseNameOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

}  // namespace

QString& LabelRowCopyBuffer = labelFormState.copyBuffer;

QString LabelHeaderItemName(int n)
{
    static const char* const kNames[] = {"Tipo documento",
                                         "Numero documento",
                                         "Data documento",
                                         "Nome destinatario",
                                         "Cont. Nome destinatario",
                                         "Indirizzo destinatario",
                                         "Città destinatario",
                                         "Nome dest. merce",
                                         "Indirizzo dest. merce",
                                         "Città dest. merce",
                                         "Partita IVA",
                                         "Codice Fiscale",
                                         "Utente che ha inserito il doc."};
    if (n >= 1 && n <= 13)
        return QString::fromUtf8(kNames[n - 1]);
    if (n >= 14 && n <= 46)
        return CurrentDocumentHeader.REC.DOMANDE3[std::size_t(n - 14)];
    if (n == 47)
        return QStringLiteral("Ultimo Utente che ha modificato il doc.");
    return QString();
}

QString LabelRowItemName(int n)
{
    switch (n) {
    case 1: return QStringLiteral("Cod. ") + GetElementNameSingular(ArticlesArchive.get());
    case 2: return QStringLiteral("Descrizione");
    case 3: return QStringLiteral("Unità di Misura");
    case 8: return QStringLiteral("Quantità");
    case 9: return IsOrderWithDelivered() ? QStringLiteral("Consegnato") : QStringLiteral("N.Colli");
    case 10: return QStringLiteral("Sconto 1");
    case 11: return QStringLiteral("Sconto 2");
    case 12: return QStringLiteral("Sconto 3");
    case 13: return QStringLiteral("Sconto effettivo");
    case 14: return QStringLiteral("Sconto totale");
    case 15: return QStringLiteral("Prezzo da scontare");
    case 16: return QStringLiteral("Prezzo scontato");
    case 17: return QStringLiteral("Importo da scontare");
    case 18: return QStringLiteral("Importo scontato");
    case 19: return QStringLiteral("Costo di acquisto");
    case 20: return QStringLiteral("Aliquota IVA");
    case 21: return CategoryCaption(6);
    case 22: return CategoryCaption(3);
    case 23: return CategoryCaption(4);
    case 24: return CategoryCaption(5);
    default:
        if (n >= 25 && n <= 30)
            return GetExtraColumnCaption(QStringLiteral("Colonna aggiuntiva "), n - 24);
        return QString();
    }
}

// --- The form --------------------------------------------------------------------------------------

TFormStEtic::TFormStEtic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormStEtic"));
    setWindowTitle(QStringLiteral("Stampa Etichette"));

    PanelComandi = new GradientWidget(this);
    BitBtnChiudi = NewButton(QStringLiteral("Chiudi"), PanelComandi);
    BitBtnImporta = NewButton(QStringLiteral("Importa da"), PanelComandi);
    BitBtnCarattere = NewButton(QStringLiteral("Carattere"), PanelComandi);
    BitBtnCancRiga = NewButton(QStringLiteral("Cancella riga"), PanelComandi);
    BitBtnStampa = NewButton(QStringLiteral("Stampa"), PanelComandi);
    BitBtnSalva = NewButton(QStringLiteral("Salva"), PanelComandi);
    BitBtnHelp = NewButton(QStringLiteral("Help"), PanelComandi);
    BitBtnAnteprima = NewButton(QStringLiteral("Anteprima"), PanelComandi);
    BitBtnCopia = NewButton(QStringLiteral("Copia"), PanelComandi);
    BitBtnIncolla = NewButton(QStringLiteral("Incolla"), PanelComandi);
    BitBtnCalcolatrice = NewButton(QStringLiteral("Calcolatrice"), PanelComandi);
    CheckBoxChiudi = new QCheckBox(QStringLiteral("Chiudi"), PanelComandi);
    CheckBoxChiudi->setChecked(true);
    BitBtnAllinea = NewButton(QStringLiteral("Allinea"), PanelComandi);
    auto* commands = new QHBoxLayout(PanelComandi);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnStampa, CheckBoxChiudi, BitBtnAnteprima, BitBtnSalva,
                                                      BitBtnImporta, BitBtnCarattere, BitBtnAllinea, BitBtnCancRiga,
                                                      BitBtnCopia, BitBtnIncolla, BitBtnCalcolatrice, BitBtnHelp})
        commands->addWidget(w);
    commands->addStretch(1);
    commands->addWidget(BitBtnChiudi);

    PageControl1 = new QTabWidget(this);

    // "Stampa".
    TabStampa = new QWidget;
    {
        auto* layout = new QVBoxLayout(TabStampa);
        auto* fileRow = new QHBoxLayout;
        LabelFileEtic = new QLabel(QStringLiteral(" File parametri etichette "), TabStampa);
        EditNomeFile = new QLineEdit(TabStampa);
        BitBtnCambia = NewButton(QStringLiteral("Cambia ..."), TabStampa);
        fileRow->addWidget(LabelFileEtic);
        fileRow->addWidget(EditNomeFile, 1);
        fileRow->addWidget(BitBtnCambia);
        layout->addLayout(fileRow);
        auto* copies = new QGroupBox(QStringLiteral(" Numero di copie etichette "), TabStampa);
        auto* grid = new QGridLayout(copies);
        RadioEsattamente = new QRadioButton(QStringLiteral("esattamente:"), copies);
        EditNCopie = NewNumberEdit(copies);
        RadioCampo = new QRadioButton(QStringLiteral("pari al valore del campo:"), copies);
        ComboCampoCopie = new QComboBox(copies);
        ComboCampoCopie->setMinimumWidth(260);
        RadioQuantita = new QRadioButton(
            QStringLiteral("pari al valore della \"Quantità\" contenuta nel documento"), copies);
        RadioColli = new QRadioButton(QStringLiteral("pari al valore del dato \"N. colli\" contenuto nel documento"),
                                      copies);
        grid->addWidget(RadioEsattamente, 0, 0);
        grid->addWidget(EditNCopie, 0, 1, Qt::AlignLeft);
        grid->addWidget(RadioCampo, 1, 0);
        grid->addWidget(ComboCampoCopie, 1, 1, Qt::AlignLeft);
        grid->addWidget(RadioQuantita, 2, 0, 1, 2);
        grid->addWidget(RadioColli, 3, 0, 1, 2);
        grid->setColumnStretch(2, 1);
        layout->addWidget(copies);
        CheckBloccaSalto = new QCheckBox(QStringLiteral("Blocca il salto pagina della stampante"), TabStampa);
        layout->addWidget(CheckBloccaSalto);
        auto* used = new QHBoxLayout;
        CheckPrimoFoglio = new QCheckBox(QStringLiteral("Primo foglio etichette utilizzato in parte"), TabStampa);
        EditUsate = NewNumberEdit(TabStampa);
        EditUsate->setToolTip(QStringLiteral("Numero di etichette già utilizzate"));
        used->addWidget(CheckPrimoFoglio);
        used->addWidget(EditUsate);
        used->addStretch(1);
        layout->addLayout(used);
        auto* highlight = new QGroupBox(QStringLiteral(" Evidenziare: "), TabStampa);
        auto* highlightRow = new QHBoxLayout(highlight);
        CheckSpazioDati = new QCheckBox(QStringLiteral("Lo spazio dei dati"), highlight);
        CheckTaglio = new QCheckBox(QStringLiteral("Il taglio delle etichette"), highlight);
        CheckTaglio->setChecked(true);
        CheckDimensione = new QCheckBox(QStringLiteral("Dimensione utile pagina"), highlight);
        CheckDimensione->setChecked(true);
        CheckAncheStampa = new QCheckBox(QStringLiteral("anche in stampa"), highlight);
        for (QCheckBox* box : {CheckSpazioDati, CheckTaglio, CheckDimensione, CheckAncheStampa})
            highlightRow->addWidget(box);
        layout->addWidget(highlight);
        auto* pause = new QHBoxLayout;
        CheckPausa = new QCheckBox(QStringLiteral("Pausa inserimento fogli:  ogni"), TabStampa);
        EditPausa = NewNumberEdit(TabStampa);
        EditPausa->setText(QStringLiteral("10"));
        pause->addWidget(CheckPausa);
        pause->addWidget(EditPausa);
        pause->addWidget(new QLabel(QStringLiteral("fogli"), TabStampa));
        pause->addStretch(1);
        layout->addLayout(pause);
        CheckTronca = new QCheckBox(QStringLiteral("Tronca i dati che non rientrano nel loro spazio"), TabStampa);
        layout->addWidget(CheckTronca);
        auto* configurations = new QHBoxLayout;
        BitBtnSalvaConf = NewButton(QStringLiteral("Salva impostazioni"), TabStampa);
        BitBtnCaricaConf = NewButton(QStringLiteral("Carica impostazioni"), TabStampa);
        configurations->addWidget(BitBtnSalvaConf);
        configurations->addWidget(BitBtnCaricaConf);
        configurations->addStretch(1);
        layout->addLayout(configurations);
        layout->addStretch(1);
    }
    PageControl1->addTab(TabStampa, QStringLiteral("Stampa"));

    auto itemPage = [this](QTableWidget*& grid, int rows, QCheckBox** namesBox) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        grid = NewItemGrid(rows, page);
        layout->addWidget(grid, 1);
        if (namesBox) {
            *namesBox = new QCheckBox(QStringLiteral("Stampare anche il nome del campo"), page);
            layout->addWidget(*namesBox);
        }
        return page;
    };
    TabCampi = itemPage(GridCampi, kLabelFieldItems, nullptr);
    TabCostanti = itemPage(GridCostanti, kLabelItems, nullptr);
    TabTestata = itemPage(GridTestata, kLabelItems, &CheckNomiTestata);
    TabDettaglio = itemPage(GridDettaglio, kLabelItems, &CheckNomiDettaglio);
    PageControl1->addTab(TabCampi, QStringLiteral("Campi"));
    PageControl1->addTab(TabCostanti, QStringLiteral("Costanti"));

    // "Cod. a barre".
    TabCodBarre = new QWidget;
    {
        auto* layout = new QVBoxLayout(TabCodBarre);
        auto* ean = new QGroupBox(TabCodBarre);
        auto* grid = new QGridLayout(ean);
        CheckStampaEan =
            new QCheckBox(QStringLiteral("Stampare il codice a barre (EAN13 o EAN8) sull'etichetta"), ean);
        RadioEanCampo = new QRadioButton(QStringLiteral("il valore del campo"), ean);
        EditEanCampo = NewNumberEdit(ean);
        RadioEanValore = new QRadioButton(QStringLiteral("il valore"), ean);
        EditEanValore = new QLineEdit(ean);
        EditEanSinistra = NewNumberEdit(ean);
        EditEanSopra = NewNumberEdit(ean);
        EditEanAltezza = NewNumberEdit(ean);
        grid->addWidget(CheckStampaEan, 0, 0, 1, 3);
        grid->addWidget(RadioEanCampo, 1, 0);
        grid->addWidget(EditEanCampo, 1, 1);
        grid->addWidget(RadioEanValore, 2, 0);
        grid->addWidget(EditEanValore, 2, 1, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Distanza dal bordo sinistro"), ean), 3, 0);
        grid->addWidget(EditEanSinistra, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("Distanza dal bordo superiore"), ean), 4, 0);
        grid->addWidget(EditEanSopra, 4, 1);
        grid->addWidget(new QLabel(QStringLiteral("Altezza codice"), ean), 5, 0);
        grid->addWidget(EditEanAltezza, 5, 1);
        grid->setColumnStretch(2, 1);
        layout->addWidget(ean);
        auto* common = new QGroupBox(TabCodBarre);
        auto* shared = new QGridLayout(common);
        shared->addWidget(
            new QLabel(QStringLiteral("Parametri in comune fra tutti i dati stampati con codici a barre:"), common), 0, 0,
            1, 3);
        EditModulo = NewNumberEdit(common);
        EditRiduzione = NewNumberEdit(common);
        CheckCifreEan = new QCheckBox(QStringLiteral("Stampare cifre codice a barre"), common);
        EditLungMaxCodBar = NewNumberEdit(common);
        shared->addWidget(new QLabel(QStringLiteral("Spessore modulo nominale"), common), 1, 0);
        shared->addWidget(EditModulo, 1, 1);
        shared->addWidget(
            new QLabel(QStringLiteral("% di riduzione modulo: per st. aghi (30), InkJet (15), Laser (0)"), common), 2,
            0);
        shared->addWidget(EditRiduzione, 2, 1);
        shared->addWidget(CheckCifreEan, 3, 0, 1, 2);
        shared->addWidget(new QLabel(QStringLiteral("Lunghezza max in caratteri del codice a barre"), common), 4, 0);
        shared->addWidget(EditLungMaxCodBar, 4, 1);
        shared->setColumnStretch(2, 1);
        layout->addWidget(common);
        layout->addStretch(1);
    }
    PageControl1->addTab(TabCodBarre, QStringLiteral("Cod. a barre"));

    // "Dimensioni".
    TabDimensioni = new QWidget;
    {
        auto* layout = new QHBoxLayout(TabDimensioni);
        auto* sizes = new QGroupBox(QStringLiteral("Esprimere tutte le misure in mm "), TabDimensioni);
        auto* grid = new QGridLayout(sizes);
        int row = 0;
        auto add = [&](const char* caption, QLineEdit*& edit) {
            edit = NewNumberEdit(sizes);
            grid->addWidget(new QLabel(QString::fromUtf8(caption), sizes), row, 0);
            grid->addWidget(edit, row, 1);
            ++row;
        };
        add("Altezza utile pagina", EditAltezzaPagina);
        add("Larghezza utile pagina", EditLarghezzaPagina);
        add("Spazio iniziale", EditSpazioIniziale);
        add("Spazio a sinistra", EditSpazioSinistra);
        add(" Numero di colonne", EditColonne);
        add(" Numero di righe per pagina", EditRighe);
        add("Larghezza (passo fra) etichette", EditPassoLarghezza);
        BitBtnCalcolaLarghezza = NewButton(QStringLiteral("Calcola la larghezza delle etichette"), sizes);
        grid->addWidget(BitBtnCalcolaLarghezza, row - 1, 2);
        add("Altezza (passo fra) etichette", EditPassoAltezza);
        BitBtnCalcolaAltezza = NewButton(QStringLiteral("Calcola l'altezza delle etichette"), sizes);
        grid->addWidget(BitBtnCalcolaAltezza, row - 1, 2);
        add("Fattore di stampa (0)", EditFattoreStampa);
        auto* alignment = new QGroupBox(QStringLiteral(" Allineamento testo "), sizes);
        auto* alignmentLayout = new QVBoxLayout(alignment);
        ComboAllineamento = new QComboBox(alignment);
        ComboAllineamento->addItems({QStringLiteral("a sinistra"), QStringLiteral("centrato"), QStringLiteral("a destra")});
        alignmentLayout->addWidget(ComboAllineamento);
        grid->addWidget(alignment, row, 0, 1, 3);
        grid->setRowStretch(row + 1, 1);
        layout->addWidget(sizes);
        auto* margins = new QVBoxLayout;
        GroupMarginiColonne = new QGroupBox(QStringLiteral(" Margine sinistro etichette "), TabDimensioni);
        GridMarginiColonne = new QTableWidget(2, 1, GroupMarginiColonne);
        (new QVBoxLayout(GroupMarginiColonne))->addWidget(GridMarginiColonne);
        GroupMarginiRighe = new QGroupBox(QStringLiteral(" Margine superiore etichette "), TabDimensioni);
        GridMarginiRighe = new QTableWidget(2, 2, GroupMarginiRighe);
        (new QVBoxLayout(GroupMarginiRighe))->addWidget(GridMarginiRighe);
        for (QTableWidget* g : {GridMarginiColonne, GridMarginiRighe}) {
            g->horizontalHeader()->hide();
            g->verticalHeader()->hide();
        }
        GroupMarginiColonne->setMaximumHeight(130);
        margins->addWidget(GroupMarginiColonne);
        margins->addWidget(GroupMarginiRighe, 1);
        layout->addLayout(margins, 1);
    }
    PageControl1->addTab(TabDimensioni, QStringLiteral("Dimensioni"));

    // "Immagini".
    TabImmagini = new QWidget;
    {
        auto* layout = new QGridLayout(TabImmagini);
        const char* const titles[5] = {" Immagine 1 ", " Immagine 2 ", " Immagine 3 ", " Immagine 4 (Sfondo) ",
                                       " Foto "};
        const char* const coordinates[4] = {"da X1", "a X2", "da Y1", "a Y2"};
        for (int i = 0; i < 5; ++i) {
            auto* group = new QGroupBox(QString::fromLatin1(titles[i]), TabImmagini);
            GroupImmagine[i] = group;
            auto* g = new QGridLayout(group);
            CheckInserire[i] = new QCheckBox(QStringLiteral("Inserire"), group);
            g->addWidget(CheckInserire[i], 0, 0);
            for (int c = 0; c < 4; ++c) {
                auto* label = new QLabel(QString::fromLatin1(coordinates[c]), group);
                EditCoordinate[i][c] = NewNumberEdit(group);
                EditCoordinate[i][c]->setMaximumWidth(60);
                label->setBuddy(EditCoordinate[i][c]);
                g->addWidget(label, 1, c * 2);
                g->addWidget(EditCoordinate[i][c], 1, c * 2 + 1);
            }
            if (i < 4) {
                EditFileImmagine[i] = new QLineEdit(group);
                EditFileImmagine[i]->setToolTip(QStringLiteral(
                    "Nome del file (bmp/jpg/jpeg/png) contenente il logo o l'immagine che si vuole inserire "));
                BitBtnSfoglia[i] = NewButton(QStringLiteral("Sfoglia..."), group);
                g->addWidget(EditFileImmagine[i], 2, 0, 1, 7);
                g->addWidget(BitBtnSfoglia[i], 2, 7);
                connect(BitBtnSfoglia[i], &QPushButton::clicked, this, [this, i] { SfogliaClick(i); });
            }
            layout->addWidget(group, i / 2, i % 2);
            connect(CheckInserire[i], &QCheckBox::toggled, this, [this] { UpdatePictureGroups(); });
        }
        auto* options = new QVBoxLayout;
        CheckRiportaPercorso = new QCheckBox(QStringLiteral("Riporta percorso file"), TabImmagini);
        CheckEstendere = new QCheckBox(
            QStringLiteral("Estendere le immagini o le foto su tutto lo spazio a disposizione"), TabImmagini);
        options->addWidget(CheckRiportaPercorso);
        options->addWidget(CheckEstendere);
        options->addStretch(1);
        layout->addLayout(options, 2, 1);
        layout->setRowStretch(3, 1);
    }
    PageControl1->addTab(TabImmagini, QStringLiteral("Immagini"));
    PageControl1->addTab(TabTestata, QStringLiteral("Testata doc."));
    PageControl1->addTab(TabDettaglio, QStringLiteral("Dettaglio doc."));

    // "N. Copie": the copies and notes of each document row.
    TabCopie = new QWidget;
    {
        auto* layout = new QVBoxLayout(TabCopie);
        LabelRegolaCopie = new QLabel(TabCopie);
        layout->addWidget(LabelRegolaCopie);
        auto* bar = new QHBoxLayout;
        CheckModificaCopie = new QCheckBox(QStringLiteral("Modifica N. copie e/o Note"), TabCopie);
        BitBtnRicalcola = NewButton(QStringLiteral("Ricalcola N. copie"), TabCopie);
        BitBtnRicalcola->hide();
        bar->addWidget(CheckModificaCopie);
        bar->addWidget(BitBtnRicalcola);
        bar->addStretch(1);
        layout->addLayout(bar);
        GridCopie = new QTableWidget(2, 6, TabCopie);
        GridCopie->horizontalHeader()->hide();
        GridCopie->verticalHeader()->hide();
        GridCopie->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(GridCopie, 1);
        connect(CheckModificaCopie, &QCheckBox::toggled, this, [this] { CheckModificaCopieClick(); });
        connect(BitBtnRicalcola, &QPushButton::clicked, this, [this] { FillCopiesGrid(); });
    }
    PageControl1->addTab(TabCopie, QStringLiteral("N. Copie"));

    auto* main = new QVBoxLayout(this);
    main->addWidget(PanelComandi);
    main->addWidget(PageControl1, 1);
    resize(1100, 680);

    connect(BitBtnChiudi, &QPushButton::clicked, this, [this] { BitBtnChiudiClick(); });
    connect(BitBtnImporta, &QPushButton::clicked, this, [this] { BitBtnImportaClick(); });
    connect(BitBtnCarattere, &QPushButton::clicked, this, [this] { BitBtnCaratterClick(); });
    connect(BitBtnCancRiga, &QPushButton::clicked, this, [this] { BitBtnCancRigaClick(); });
    connect(BitBtnStampa, &QPushButton::clicked, this, [this] { BitBtnStampaClick(); });
    connect(BitBtnSalvaConf, &QPushButton::clicked, this, [this] { BitBtnSalvaConfClick(); });
    connect(BitBtnCaricaConf, &QPushButton::clicked, this, [this] { BitBtnCaricaConfClick(); });
    connect(CheckPrimoFoglio, &QCheckBox::toggled, this, [this] { UpdatePrintOptionControls(); });
    connect(BitBtnSalva, &QPushButton::clicked, this, [this] { BitBtnSalvaClick(); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { BitBtnHelpClick(); });
    connect(BitBtnAnteprima, &QPushButton::clicked, this, [this] { BitBtnAnteprimaClick(); });
    connect(BitBtnCopia, &QPushButton::clicked, this, [this] { BitBtnCopiaClick(); });
    connect(BitBtnIncolla, &QPushButton::clicked, this, [this] { BitBtnIncollaClick(); });
    connect(BitBtnCalcolatrice, &QPushButton::clicked, this, [this] { BitBtnCalcolatriceClick(); });
    connect(BitBtnAllinea, &QPushButton::clicked, this, [this] { BitBtnAllineaClick(); });
    connect(BitBtnCambia, &QPushButton::clicked, this, [this] { BitBtnCambiaClick(); });
    connect(BitBtnCalcolaLarghezza, &QPushButton::clicked, this, [this] { CalcolaLarghezzaClick(); });
    connect(BitBtnCalcolaAltezza, &QPushButton::clicked, this, [this] { CalcolaAltezzaClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });

    // What marks the layout as changed, also when filling the form changes these controls.
    for (QRadioButton* radio : {RadioEsattamente, RadioCampo, RadioQuantita, RadioColli})
        connect(radio, &QRadioButton::clicked, this, [this] {
            MarkChanged();
            UpdateCopiesControls();
        });
    for (QRadioButton* radio : {RadioEsattamente, RadioCampo, RadioQuantita, RadioColli})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateCopiesControls(); });
    connect(ComboCampoCopie, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    connect(EditNCopie, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    for (QLineEdit* count : {EditColonne, EditRighe}) {
        connect(count, &QLineEdit::textChanged, this, [this] {
            MarkChanged();
            CountEditChange();
        });
        connect(count, &QLineEdit::editingFinished, this, [this] { CountEditExit(); });
    }
    for (QLineEdit* edit : {EditAltezzaPagina, EditLarghezzaPagina, EditSpazioIniziale, EditSpazioSinistra,
                            EditPassoLarghezza, EditPassoAltezza, EditFattoreStampa, EditModulo})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { NumberEditExit(edit); });
    for (QLineEdit* edit : {EditAltezzaPagina, EditLarghezzaPagina, EditPassoLarghezza, EditPassoAltezza})
        connect(edit, &QLineEdit::editingFinished, this, [this] { PitchDefaultsFromPage(); });

    UpdateEditingButtons();
    PageControlChange();
}

QTableWidget* TFormStEtic::NewItemGrid(int rows, QWidget* page)
{
    auto* grid = new QTableWidget(rows + 1, kLabelGridColumns, page);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    SetGridFixedCells(grid, 1, 2);
    for (int c = 0; c < kLabelGridColumns; ++c) {
        SetGridCellText(grid, 0, c, QString::fromLatin1(kGridTitles[c]));
        grid->item(0, c)->setFlags(Qt::ItemIsEnabled);
    }
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < kLabelGridColumns; ++c)
            grid->setItem(r, c, new QTableWidgetItem);
        SetGridCellText(grid, r, kLabelColNumber, QString::number(r));
    }
    HandleCellEditorKeysAfterCommit(grid, [this, grid](int key) { GridCellKey(grid, key); });
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellClicked, this, [this, grid](int r, int c) { GridCellClick(grid, r, c); });
    connect(grid, &QTableWidget::cellDoubleClicked, this,
            [this, grid](int r, int c) { GridDoubleClick(grid, r, c); });
    return grid;
}

void TFormStEtic::Prepare(RecArchivio* archive, bool printMode, bool documentRows, bool headerTab,
                          const QString& layoutName)
{
    archive_ = archive;
    printMode_ = printMode;
    documentRows_ = documentRows;
    BitBtnStampa->setVisible(printMode);
    CheckBoxChiudi->setVisible(printMode);
    PageControl1->setTabVisible(PageControl1->indexOf(TabDettaglio), documentRows);
    PageControl1->setTabVisible(PageControl1->indexOf(TabTestata), documentRows && headerTab);
    PageControl1->setTabVisible(PageControl1->indexOf(TabCopie), documentRows);
    RadioQuantita->setVisible(documentRows);
    RadioColli->setVisible(documentRows);
    LabelFileEtic->setText(QStringLiteral(" File parametri etichette ") + GetArchiveTitleCapitalised(archive) +
                           QStringLiteral(" "));
    FillNames();
    FillCopiesFieldList();
    EditNomeFile->setText(layoutName);
    EditLabelLayoutGrid(layoutName);
    UpdatePrintOptionControls();
    PageControl1->setCurrentWidget(TabStampa);
}

void TFormStEtic::FillNames()
{
    for (int n = 1; n <= kLabelFieldItems; ++n) {
        const QString name = archive_ && n <= archive_->Arita ? archive_->DatiCampi[std::size_t(n)].NomeCampo : QString();
        SetItemCell(GridCampi, n, kLabelColName, name);
    }
    for (int n = 1; n <= kLabelItems; ++n) {
        SetItemCell(GridTestata, n, kLabelColName, LabelHeaderItemName(n));
        SetItemCell(GridDettaglio, n, kLabelColName, LabelRowItemName(n));
    }
    // The names are not edited and drawn slightly darker.
    for (QTableWidget* grid : {GridCampi, GridTestata, GridDettaglio})
        for (int r = 1; r < grid->rowCount(); ++r) {
            QTableWidgetItem* name = GridCellItem(grid, r, kLabelColName);
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            name->setBackground(QColor(232, 232, 232));
        }
    for (QTableWidget* grid : {GridCampi, GridCostanti, GridTestata, GridDettaglio})
        for (int r = 1; r < grid->rowCount(); ++r)
            GridCellItem(grid, r, kLabelColNumber)->setFlags(Qt::ItemIsEnabled);
}

// Each entry the field number in two digits, two blanks and the field name.
void TFormStEtic::FillCopiesFieldList()
{
    ComboCampoCopie->clear();
    const int count = archive_ ? archive_->Arita : 0;
    for (int n = 1; n <= count; ++n)
        ComboCampoCopie->addItem(QStringLiteral("%1  %2")
                                     .arg(n, 2, 10, QLatin1Char('0'))
                                     .arg(archive_->DatiCampi[std::size_t(n)].NomeCampo));
}

void TFormStEtic::FillItemGrid(QTableWidget* grid, const RecParEtc2* items, int count, bool constants)
{
    const TLabelLayout& m = LabelLayout;
    for (int n = 1; n <= count; ++n) {
        const RecParEtc2& item = items[n - 1];
        if (constants)
            SetItemCell(grid, n, kLabelColName, m.ConstantTexts[std::size_t(n - 1)]);
        SetItemCell(grid, n, kLabelColLung, IntegerText(item.Lung1));
        SetItemCell(grid, n, kLabelColX, RealText(item.x1));
        SetItemCell(grid, n, kLabelColY, RealText(item.y1));
        SetItemCell(grid, n, kLabelColFont, item.Cart1);
        SetItemCell(grid, n, kLabelColStyle, IntegerText(item.Styl1));
        SetItemCell(grid, n, kLabelColSize, IntegerText(item.Size1));
        SetItemCell(grid, n, kLabelColColour, IntegerText(item.Colr1));
        SetItemCell(grid, n, kLabelColAlign, IntegerText(item.Alln1));
        SetItemCell(grid, n, kLabelColDisable, FlagText(item.DisParamOk));
        SetItemCell(grid, n, kLabelColBarHeight, RealText(item.hCodBar));
        SetItemCell(grid, n, kLabelColBarX, RealText(item.xCodBar));
        SetItemCell(grid, n, kLabelColBarY, RealText(item.yCodBar));
        SetItemCell(grid, n, kLabelColBarModule, RealText(item.sCodBar));
        SetItemCell(grid, n, kLabelColBarDisable, FlagText(item.DisCodBarOk));
        SetItemCell(grid, n, kLabelColPrefix, item.Prefisso);
        SetItemCell(grid, n, kLabelColSuffix, item.Suffisso);
    }
}

void TFormStEtic::StoreItemGrid(QTableWidget* grid, RecParEtc2* items, int count, bool constants)
{
    for (int n = 1; n <= count; ++n) {
        RecParEtc2& item = items[n - 1];
        auto cell = [grid, n](int column) { return GridCellText(grid, n, column); };
        if (constants)
            LabelLayout.ConstantTexts[std::size_t(n - 1)] = TrimAndRemoveControlChars(cell(kLabelColName));
        item.Lung1 = IntegerOf(cell(kLabelColLung));
        item.x1 = RealOf(cell(kLabelColX));
        item.y1 = RealOf(cell(kLabelColY));
        item.Cart1 = TrimAndRemoveControlChars(cell(kLabelColFont));
        item.Styl1 = IntegerOf(cell(kLabelColStyle));
        item.Size1 = IntegerOf(cell(kLabelColSize));
        item.Colr1 = IntegerOf(cell(kLabelColColour));
        item.Alln1 = IntegerOf(cell(kLabelColAlign));
        item.DisParamOk = FlagOf(cell(kLabelColDisable));
        item.hCodBar = RealOf(cell(kLabelColBarHeight));
        item.xCodBar = RealOf(cell(kLabelColBarX));
        item.yCodBar = RealOf(cell(kLabelColBarY));
        item.sCodBar = RealOf(cell(kLabelColBarModule));
        item.DisCodBarOk = FlagOf(cell(kLabelColBarDisable));
        item.Prefisso = TrimAndRemoveControlChars(cell(kLabelColPrefix));
        item.Suffisso = TrimAndRemoveControlChars(cell(kLabelColSuffix));
    }
}

void TFormStEtic::EditLabelLayoutGrid(const QString& layoutName)
{
    ReadLabelLayoutFile(layoutName);
    const TLabelLayout& m = LabelLayout;
    filling_ = true;
    FillItemGrid(GridCampi, m.Fields.data(), kLabelFieldItems, false);
    FillItemGrid(GridCostanti, m.Constants.data(), kLabelItems, true);
    FillItemGrid(GridTestata, m.HeaderItems.data(), kLabelItems, false);
    FillItemGrid(GridDettaglio, m.RowItems.data(), kLabelItems, false);
    CheckNomiTestata->setChecked(m.PrintHeaderNames);
    CheckNomiDettaglio->setChecked(m.PrintRowNames);

    // Copies: a mode of the document rows shows as the field choice for archive elements.
    int mode = m.CopiesMode;
    if (!documentRows_ && (mode == 2 || mode == 3))
        mode = 1;
    QRadioButton* modes[4] = {RadioEsattamente, RadioCampo, RadioQuantita, RadioColli};
    modes[mode >= 0 && mode <= 3 ? mode : 0]->setChecked(true);
    EditNCopie->setText(QString::number(m.Copies));
    if (m.CopiesField >= 1 && m.CopiesField <= ComboCampoCopie->count())
        ComboCampoCopie->setCurrentIndex(m.CopiesField - 1);
    CheckBloccaSalto->setChecked(m.NoPageFeed);

    CheckStampaEan->setChecked(m.PrintEan);
    (m.EanFromValue ? RadioEanValore : RadioEanCampo)->setChecked(true);
    EditEanCampo->setText(IntegerText(m.EanField));
    EditEanValore->setText(m.EanValue);
    EditEanSinistra->setText(IntegerText(m.EanLeft));
    EditEanSopra->setText(IntegerText(m.EanTop));
    EditEanAltezza->setText(IntegerText(m.EanHeight));
    EditModulo->setText(RealText(m.Module));
    EditRiduzione->setText(IntegerText(m.ModuleReduction));
    CheckCifreEan->setChecked(m.PrintEanDigits);
    EditLungMaxCodBar->setText(IntegerText(m.BarcodeLengthLimit));

    EditAltezzaPagina->setText(RealText(m.PageHeight));
    EditLarghezzaPagina->setText(RealText(m.PageWidth));
    EditSpazioIniziale->setText(RealText(m.InitialSpace));
    EditSpazioSinistra->setText(RealText(m.LeftSpace));
    EditColonne->setText(IntegerText(m.Columns));
    EditRighe->setText(IntegerText(m.Rows));
    EditPassoLarghezza->setText(RealText(m.PitchAcross));
    EditPassoAltezza->setText(RealText(m.PitchDown));
    EditFattoreStampa->setText(RealText(m.PrintFactor));
    ComboAllineamento->setCurrentIndex(m.DefaultAlignmentIndex >= 0 && m.DefaultAlignmentIndex <= 2
                                           ? m.DefaultAlignmentIndex
                                           : 1);
    RebuildMarginGrids();

    for (int i = 0; i < 5; ++i) {
        const LabelPicture& picture = i < 4 ? m.Pictures[std::size_t(i)] : m.Photo;
        CheckInserire[i]->setChecked(picture.Insert);
        const int values[4] = {picture.X1, picture.X2, picture.Y1, picture.Y2};
        for (int c = 0; c < 4; ++c)
            EditCoordinate[i][c]->setText(IntegerText(values[c]));
        if (i < 4)
            EditFileImmagine[i]->setText(picture.FileName);
    }
    CheckEstendere->setChecked(m.StretchPictures);
    UpdatePictureGroups();
    UpdateCopiesControls();
    filling_ = false;
    SetActiveCell(nullptr, 0, 0);
}

void TFormStEtic::RebuildMarginGrids()
{
    const TLabelLayout& m = LabelLayout;
    const int columns = std::clamp(IntegerOf(EditColonne->text()), 0, kLabelMargins);
    const int rows = std::clamp(IntegerOf(EditRighe->text()), 0, kLabelMargins);
    // Keep what is typed in the grids over the model's values.
    std::array<int, kLabelMargins> columnMargins = m.ColumnMargins;
    std::array<int, kLabelMargins> rowMargins = m.RowMargins;
    if (!filling_) {
        for (int j = 0; j < GridMarginiColonne->columnCount() && j < kLabelMargins; ++j)
            columnMargins[j] = IntegerOf(GridCellText(GridMarginiColonne, 1, j));
        for (int j = 1; j < GridMarginiRighe->rowCount() && j <= kLabelMargins; ++j)
            rowMargins[j - 1] = IntegerOf(GridCellText(GridMarginiRighe, j, 1));
    }
    GridMarginiColonne->setColumnCount(std::max(columns, 1));
    for (int j = 0; j < columns; ++j) {
        SetGridCellText(GridMarginiColonne, 0, j, QStringLiteral("col.") + QString::number(j + 1));
        GridMarginiColonne->item(0, j)->setFlags(Qt::ItemIsEnabled);
        SetGridCellText(GridMarginiColonne, 1, j, IntegerText(columnMargins[j]));
        GridMarginiColonne->setColumnWidth(j, 48);
    }
    GridMarginiRighe->setRowCount(std::max(rows, 1) + 1);
    SetGridCellText(GridMarginiRighe, 0, 1, QStringLiteral("mm"));
    for (int j = 1; j <= rows; ++j) {
        SetGridCellText(GridMarginiRighe, j, 0, QStringLiteral("riga ") + QString::number(j));
        GridMarginiRighe->item(j, 0)->setFlags(Qt::ItemIsEnabled);
        SetGridCellText(GridMarginiRighe, j, 1, IntegerText(rowMargins[j - 1]));
    }
    GroupMarginiColonne->setVisible(columns > 0);
    GroupMarginiRighe->setVisible(rows > 0);
}

void TFormStEtic::StoreLabelForm()
{
    TLabelLayout& m = LabelLayout;
    StoreItemGrid(GridCampi, m.Fields.data(), kLabelFieldItems, false);
    StoreItemGrid(GridCostanti, m.Constants.data(), kLabelItems, true);
    StoreItemGrid(GridTestata, m.HeaderItems.data(), kLabelItems, false);
    StoreItemGrid(GridDettaglio, m.RowItems.data(), kLabelItems, false);
    m.PrintHeaderNames = CheckNomiTestata->isChecked();
    m.PrintRowNames = CheckNomiDettaglio->isChecked();

    m.CopiesMode = RadioColli->isChecked() ? 3 : RadioQuantita->isChecked() ? 2 : RadioCampo->isChecked() ? 1 : 0;
    m.Copies = IntegerOf(EditNCopie->text());
    // The number at the start of the chosen entry.
    // The number runs to the first blank, so that fields 100 to 240 are named whole.
    m.CopiesField = ParseIntegerOrZero(ComboCampoCopie->currentText().section(u' ', 0, 0));
    m.NoPageFeed = CheckBloccaSalto->isChecked();

    m.PrintEan = CheckStampaEan->isChecked();
    m.EanFromValue = RadioEanValore->isChecked();
    m.EanField = IntegerOf(EditEanCampo->text());
    m.EanValue = TrimAndRemoveControlChars(EditEanValore->text());
    m.EanLeft = IntegerOf(EditEanSinistra->text());
    m.EanTop = IntegerOf(EditEanSopra->text());
    m.EanHeight = IntegerOf(EditEanAltezza->text());
    m.Module = RealOf(EditModulo->text());
    m.ModuleReduction = IntegerOf(EditRiduzione->text());
    m.PrintEanDigits = CheckCifreEan->isChecked();
    m.BarcodeLengthLimit = IntegerOf(EditLungMaxCodBar->text());

    m.PageHeight = RealOf(EditAltezzaPagina->text());
    m.PageWidth = RealOf(EditLarghezzaPagina->text());
    m.InitialSpace = RealOf(EditSpazioIniziale->text());
    m.LeftSpace = RealOf(EditSpazioSinistra->text());
    m.Columns = IntegerOf(EditColonne->text());
    m.Rows = IntegerOf(EditRighe->text());
    m.PitchAcross = RealOf(EditPassoLarghezza->text());
    m.PitchDown = RealOf(EditPassoAltezza->text());
    m.PrintFactor = RealOf(EditFattoreStampa->text());
    m.DefaultAlignmentIndex = std::max(ComboAllineamento->currentIndex(), 0);
    for (int j = 0; j < kLabelMargins; ++j) {
        m.ColumnMargins[j] = j < GridMarginiColonne->columnCount() ? IntegerOf(GridCellText(GridMarginiColonne, 1, j)) : 0;
        m.RowMargins[j] = j + 1 < GridMarginiRighe->rowCount() ? IntegerOf(GridCellText(GridMarginiRighe, j + 1, 1)) : 0;
    }

    for (int i = 0; i < 5; ++i) {
        LabelPicture& picture = i < 4 ? m.Pictures[std::size_t(i)] : m.Photo;
        picture.Insert = CheckInserire[i]->isChecked();
        picture.X1 = IntegerOf(EditCoordinate[i][0]->text());
        picture.X2 = IntegerOf(EditCoordinate[i][1]->text());
        picture.Y1 = IntegerOf(EditCoordinate[i][2]->text());
        picture.Y2 = IntegerOf(EditCoordinate[i][3]->text());
        if (i < 4)
            picture.FileName = TrimAndRemoveControlChars(EditFileImmagine[i]->text());
    }
    m.StretchPictures = CheckEstendere->isChecked();

    if (LabelLayoutChanged) {
        const QString name = TrimAndRemoveControlChars(EditNomeFile->text());
        // A layout that could not be written is reported; the options keep the name they had.
        if (WriteLabelLayoutFile(name) && archive_) {
            (documentRows_ ? archive_->DAT.NomeFEtichetteDoc : archive_->DAT.NomeFEtichetteArc) = name;
            SaveDatiArch(archive_);
        }
    }
    m.DefaultAlignment = LabelAlignmentOfIndex(m.DefaultAlignmentIndex);
}

void TFormStEtic::TranslateLabelPrinterCaptions()
{
    // The translation stays switched off: every caption is shown as written.
}

// --- Commands --------------------------------------------------------------------------------------

void TFormStEtic::BitBtnSalvaClick()
{
    StoreLabelForm();
    if (!printMode_)
        accept();
}

void TFormStEtic::BitBtnChiudiClick()
{
    reject();
}

void TFormStEtic::BitBtnStampaClick()
{
    StoreLabelForm();
    PrintLabels(false, {archive_, documentRows_, singleElement_}, CollectPrintOptions());
    if (CheckBoxChiudi->isChecked())
        accept();
}

void TFormStEtic::BitBtnAnteprimaClick()
{
    StoreLabelForm();
    PrintLabels(true, {archive_, documentRows_, singleElement_}, CollectPrintOptions());
}

LabelPrintOptions TFormStEtic::CollectPrintOptions() const
{
    LabelPrintOptions o;
    o.FirstSheetPartlyUsed = CheckPrimoFoglio->isChecked();
    o.UsedLabels = ParseIntegerOrZero(EditUsate->text());
    o.ShowDataBoxes = CheckSpazioDati->isChecked();
    o.ShowCutLines = CheckTaglio->isChecked();
    o.ShowPageSize = CheckDimensione->isChecked();
    o.AlsoOnPrinter = CheckAncheStampa->isChecked();
    o.PauseSheets = CheckPausa->isChecked();
    o.PauseEvery = ParseIntegerOrZero(EditPausa->text());
    o.TruncateTexts = CheckTronca->isChecked();
    o.NoPageFeed = CheckBloccaSalto->isChecked();
    o.CopiesMode = LabelLayout.CopiesMode;
    o.ExactCopies = ParseIntegerOrZero(EditNCopie->text());
    o.CopiesField = LabelLayout.CopiesField;
    o.EditedCopies = documentRows_ && CheckModificaCopie->isChecked();
    if (o.EditedCopies)
        for (int r = 1; r < GridCopie->rowCount(); ++r) {
            LabelCopiesRow row;
            row.copies = ParseIntegerOrZero(GridCellText(GridCopie, r, 2));
            for (int k = 0; k < 3; ++k)
                row.notes[std::size_t(k)] = GridCellText(GridCopie, r, 3 + k).trimmed();
            o.CopiesRows.push_back(row);
        }
    return o;
}

namespace {

const QString kPrintSettingsEnd = QStringLiteral("ScNfilVx9Ukj");
const QString kPrintSettingsKey = QStringLiteral("~18");

}  // namespace

bool TFormStEtic::SaveLabelPrintSettings(const QString& path)
{
    if (IsBlank(path))
        return false;
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QString(); };
    auto number = [](int n) { return n == 0 ? QString() : QString::number(n); };
    QStringList lines{EditNomeFile->text(),
                      flag(CheckPrimoFoglio->isChecked()),
                      flag(CheckSpazioDati->isChecked()),
                      flag(CheckTaglio->isChecked()),
                      flag(CheckDimensione->isChecked()),
                      flag(CheckPausa->isChecked()),
                      flag(CheckAncheStampa->isChecked()),
                      flag(CheckBoxChiudi->isChecked()),
                      number(ComboCampoCopie->currentIndex() < 0 ? 0 : ComboCampoCopie->currentIndex()),
                      flag(RadioEsattamente->isChecked()),
                      flag(RadioCampo->isChecked()),
                      flag(RadioQuantita->isChecked()),
                      flag(RadioColli->isChecked()),
                      number(ParseIntegerOrZero(EditNCopie->text())),
                      number(ParseIntegerOrZero(EditUsate->text())),
                      number(ParseIntegerOrZero(EditPausa->text())),
                      flag(CheckTronca->isChecked()),
                      flag(CheckBloccaSalto->isChecked())};
    for (int i = 0; i < 10; ++i)
        lines << QString();
    lines << kPrintSettingsEnd;
    TextFile file;
    bool written = file.OpenRewrite(path);
    if (written) {
        for (const QString& line : lines)
            file.WriteLine(line);
        written = file.Close();
    }
    TakeIOResult();
    if (!written)
        ShowErrorAround(QStringLiteral("Impossibile scrivere il file \""), path, QStringLiteral("\""));
    return written;
}

void TFormStEtic::LoadLabelPrintSettings(const QString& path)
{
    if (IsBlank(path))
        return;
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return;
    }
    QStringList lines;
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    auto line = [&lines](int i) { return lines.value(i); };
    auto flag = [&line](int i) { return line(i) == QLatin1String("1"); };
    bool error = false;
    auto number = [&line, &error](int i) { return ParseIntegerFlag(line(i).trimmed(), error); };
    EditNomeFile->setText(line(0));
    EditLabelLayoutGrid(line(0));
    CheckPrimoFoglio->setChecked(flag(1));
    CheckSpazioDati->setChecked(flag(2));
    CheckTaglio->setChecked(flag(3));
    CheckDimensione->setChecked(flag(4));
    CheckPausa->setChecked(flag(5));
    CheckAncheStampa->setChecked(flag(6));
    CheckBoxChiudi->setChecked(flag(7));
    const int index = number(8);
    if (ComboCampoCopie->count() > 0)
        ComboCampoCopie->setCurrentIndex(std::clamp(index, 0, ComboCampoCopie->count() - 1));
    RadioEsattamente->setChecked(flag(9));
    RadioCampo->setChecked(flag(10));
    RadioQuantita->setChecked(flag(11));
    RadioColli->setChecked(flag(12));
    EditNCopie->setText(QString::number(number(13)));
    EditUsate->setText(QString::number(number(14)));
    EditPausa->setText(QString::number(number(15)));
    CheckTronca->setChecked(flag(16));
    CheckBloccaSalto->setChecked(flag(17));
    ReportNumericError(error, path);
    UpdateCopiesControls();
    UpdatePrintOptionControls();
}

void TFormStEtic::BitBtnSalvaConfClick()
{
    ConfigurationRequest request;
    request.extension = kPrintSettingsKey;
    request.saveMode = true;
    if (ShowConfigurationDialog(request))
        SaveLabelPrintSettings(ChosenConfigurationPath);
}

void TFormStEtic::BitBtnCaricaConfClick()
{
    ConfigurationRequest request;
    request.extension = kPrintSettingsKey;
    if (ShowConfigurationDialog(request))
        LoadLabelPrintSettings(ChosenConfigurationPath);
}

void TFormStEtic::FillCopiesGrid()
{
    const TLabelLayout& m = LabelLayout;
    int documentRows = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        ++documentRows;
    GridCopie->setRowCount(std::max(documentRows + 1, 2));
    const QStringList headings{QStringLiteral("Cod. ") + GetArticleNameSingular(), QStringLiteral("Descrizione"),
                               QStringLiteral("N."), QStringLiteral("Note-1"), QStringLiteral("Note-2"),
                               QStringLiteral("Note-3")};
    for (int c = 0; c < headings.size(); ++c)
        SetGridCellText(GridCopie, 0, c, headings[c]);
    int line = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const ELEM* article = GetRowArticle(row);
        if (!article)
            continue;
        ++line;
        int copies = ParseIntegerOrZero(EditNCopie->text());
        if (m.CopiesMode == 3)
            copies = RoundLabelCopies(row->REC.Ncolli);
        else if (m.CopiesMode == 2)
            copies = RoundLabelCopies(row->REC.QTA1);
        else if (m.CopiesMode == 1)
            copies = ParseIntegerOrZero(GetElementFieldText(archive_, article, m.CopiesField).trimmed());
        SetGridCellText(GridCopie, line, 0, row->REC.CODART);
        SetGridCellText(GridCopie, line, 1, row->REC.DSCR);
        SetGridCellText(GridCopie, line, 2, QString::number(copies));
    }
    UpdateCopiesRuleCaption();
}

void TFormStEtic::UpdateCopiesRuleCaption()
{
    const TLabelLayout& m = LabelLayout;
    QString caption;
    switch (m.CopiesMode) {
    case 3: caption = QStringLiteral("N. copie etichette pari al \"N. colli\" del documento"); break;
    case 2: caption = QStringLiteral("N. copie etichette pari alla \"Quantità\" del documento"); break;
    case 1:
        caption = QStringLiteral("N. copie etichette pari al valore del campo \"") + ComboCampoCopie->currentText() +
                  u'"';
        break;
    default: caption = QStringLiteral("N. copie etichette erattamente pari a ") + EditNCopie->text(); break;
    }
    LabelRegolaCopie->setText(caption);
}

void TFormStEtic::CheckModificaCopieClick()
{
    const bool edit = CheckModificaCopie->isChecked();
    GridCopie->setEditTriggers(edit ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    BitBtnRicalcola->setVisible(edit);
    if (!edit)
        FillCopiesGrid();
}

void TFormStEtic::UpdatePrintOptionControls()
{
    EditUsate->setVisible(CheckPrimoFoglio->isChecked());
}

void TFormStEtic::BitBtnImportaClick()
{
    ConfigurationRequest request;
    request.caption = QStringLiteral("Etichette da copiare");
    request.folder = ArchiveRootFolder;
    request.extension = QStringLiteral("etc");
    request.prefix = LayoutPrefix(archive_);
    request.confirmCaption = QStringLiteral("Copia");
    if (!ShowConfigurationDialog(request))
        return;
    // The copy is loaded under the current name, so "Salva" stores it there.
    const QString name = EditNomeFile->text();
    EditLabelLayoutGrid(ChosenConfigurationPath);
    EditNomeFile->setText(name);
}

void TFormStEtic::BitBtnCambiaClick()
{
    ConfigurationRequest request;
    request.caption = LabelFileEtic->text();
    request.initialName = EditNomeFile->text();
    request.folder = ArchiveRootFolder;
    request.extension = QStringLiteral("etc");
    request.prefix = LayoutPrefix(archive_);
    if (!ShowConfigurationDialog(request))
        return;
    const QString name = BaseNameOf(ChosenConfigurationPath);
    EditNomeFile->setText(name);
    EditLabelLayoutGrid(name);
    MarkChanged();
}

void TFormStEtic::BitBtnCaratterClick()
{
    QTableWidget* grid = activeGrid_;
    const int row = activeRow_;
    if (!grid || row < 1)
        return;
    const QString name = GridCellText(grid, row, kLabelColFont).trimmed();
    QFont font;
    if (!name.isEmpty()) {
        const int style = IntegerOf(GridCellText(grid, row, kLabelColStyle));
        font = QFont(name, std::clamp(IntegerOf(GridCellText(grid, row, kLabelColSize)), 6, 72));
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        font.setStrikeOut(style & 8);
    }
    QFontDialog dialog(font, this);
    dialog.setWindowTitle(QStringLiteral("Carattere"));
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.currentFont();
    const int style = (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0) |
                      (chosen.strikeOut() ? 8 : 0);
    // The platform's font dialog has no colour: the row keeps its own, within range.
    const int colour = std::clamp(IntegerOf(GridCellText(grid, row, kLabelColColour)), 0, 16777216);
    SetItemCell(grid, row, kLabelColFont, chosen.family());
    SetItemCell(grid, row, kLabelColStyle, IntegerText(style));
    SetItemCell(grid, row, kLabelColSize, IntegerText(chosen.pointSize() > 0 ? chosen.pointSize() : 0));
    SetItemCell(grid, row, kLabelColColour, IntegerText(colour));
}

void TFormStEtic::BitBtnAllineaClick()
{
    QTableWidget* grid = activeGrid_;
    if (!grid || activeRow_ < 1)
        return;
    int value = IntegerOf(GridCellText(grid, activeRow_, kLabelColAlign));
    if (ChooseFieldAlignment(value, 0, true))
        SetItemCell(grid, activeRow_, kLabelColAlign, IntegerText(value));
}

void TFormStEtic::BitBtnCancRigaClick()
{
    QTableWidget* grid = activeGrid_;
    if (!grid || activeRow_ < 1)
        return;
    const int first = grid == GridCostanti ? kLabelColName : kLabelColLung;
    for (int c = first; c < kLabelGridColumns; ++c)
        SetItemCell(grid, activeRow_, c, QString());
    grid->setFocus();
}

void TFormStEtic::BitBtnCopiaClick()
{
    QTableWidget* grid = activeGrid_;
    LabelRowCopyBuffer.clear();
    // Only rows 1 to 239 are copied: the last row of "Campi" is refused.
    if (grid && activeRow_ >= 1 && activeRow_ <= kLabelFieldItems - 1) {
        QStringList cells;
        for (int c = kLabelColName; c < kLabelGridColumns; ++c)
            cells << RemoveControlChars(GridCellText(grid, activeRow_, c)).replace(QLatin1Char('|'), QLatin1Char(' '));
        LabelRowCopyBuffer = cells.join(QLatin1Char('|'));
    }
    UpdateEditingButtons();
}

void TFormStEtic::BitBtnIncollaClick()
{
    QTableWidget* grid = activeGrid_;
    if (!grid || activeRow_ < 1 || IsBlank(LabelRowCopyBuffer))
        return;
    const QStringList cells = LabelRowCopyBuffer.split(QLatin1Char('|'));
    // The first field is the copied name: only "Costanti" takes it, as its text.
    const int first = grid == GridCostanti ? kLabelColName : kLabelColLung;
    for (int c = first; c < kLabelGridColumns; ++c) {
        const int field = c - kLabelColName;
        SetItemCell(grid, activeRow_, c, field < cells.size() ? cells[field] : QString());
    }
}

void TFormStEtic::BitBtnHelpClick()
{
    OpenHelpPage(documentRows_ ? QStringLiteral("anagrafica\\stampa_etichette_dettagli_doc.html")
                               : QStringLiteral("anagrafica\\stampa_etichette.html"));
}

void TFormStEtic::BitBtnCalcolatriceClick()
{
    ShowCalculator(QString(), false);
}

// --- Grids -----------------------------------------------------------------------------------------

QTableWidget* TFormStEtic::CurrentItemGrid() const
{
    QWidget* page = PageControl1->currentWidget();
    if (page == TabCampi)
        return GridCampi;
    if (page == TabCostanti)
        return GridCostanti;
    if (page == TabTestata)
        return GridTestata;
    if (page == TabDettaglio)
        return GridDettaglio;
    return nullptr;
}

void TFormStEtic::PageControlChange()
{
    if (PageControl1->currentWidget() == TabCopie) {
        StoreLabelForm();
        FillCopiesGrid();
    }
    const bool itemTab = CurrentItemGrid() != nullptr;
    for (QPushButton* button : {BitBtnAllinea, BitBtnCarattere, BitBtnCancRiga, BitBtnCopia, BitBtnIncolla})
        button->setVisible(itemTab);
    if (itemTab) {
        SetActiveCell(nullptr, 0, 0);
        MarkChanged();
    }
}

void TFormStEtic::SetActiveCell(QTableWidget* grid, int row, int column)
{
    activeGrid_ = grid;
    activeRow_ = grid ? row : 0;
    activeColumn_ = grid ? column : 0;
    if (!grid) {
        for (QTableWidget* g : {GridCampi, GridCostanti, GridTestata, GridDettaglio})
            g->setCurrentCell(-1, -1);
    }
    UpdateEditingButtons();
}

void TFormStEtic::UpdateEditingButtons()
{
    const bool active = activeGrid_ && activeRow_ >= 1;
    for (QPushButton* button : {BitBtnCancRiga, BitBtnCarattere, BitBtnAllinea, BitBtnCopia})
        button->setEnabled(active);
    BitBtnIncolla->setEnabled(active && !IsBlank(LabelRowCopyBuffer));
}

void TFormStEtic::GridCellClick(QTableWidget* grid, int row, int column)
{
    if (row < 1 || column < 1) {
        FocusGridHeaderCell(grid, column, row);
        return;
    }
    SetActiveCell(grid, row, column);
}

void TFormStEtic::GridDoubleClick(QTableWidget* grid, int row, int column)
{
    if (row < 1)
        return;
    SetActiveCell(grid, row, column);
    if (column > kLabelColY)
        BitBtnCaratterClick();
    else if (grid->item(row, column) && (grid->item(row, column)->flags() & Qt::ItemIsEditable))
        grid->editItem(grid->item(row, column));
}

void TFormStEtic::GridCellEnter(QTableWidget* grid)
{
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 1 || column < 1)
        return;
    const QString text = GridCellText(grid, row, column);
    // The first data row has the titles above it: its "+" stays as typed.
    if (text == QLatin1String("+")) {
        if (row > 1)
            SetItemCell(grid, row, column, GridCellText(grid, row - 1, column));
    } else {
        SetItemCell(grid, row, column, RemoveControlCharsTrim(text));
    }
}

// Enter moves down a row, Tab to the next column, after the cell is cleaned.
void TFormStEtic::GridCellKey(QTableWidget* grid, int key)
{
    GridCellEnter(grid);
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (key == Qt::Key_Tab) {
        if (column + 1 < grid->columnCount())
            grid->setCurrentCell(row, column + 1);
    } else if (row + 1 < grid->rowCount()) {
        grid->setCurrentCell(row + 1, column);
    }
    if (grid->currentRow() >= 1)
        SetActiveCell(grid, grid->currentRow(), grid->currentColumn());
}

bool TFormStEtic::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* grid = qobject_cast<QTableWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in a grid stays in the grid: it never reaches the dialog's default action.
        if (grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            GridCellKey(grid, key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Dimensions ------------------------------------------------------------------------------------

void TFormStEtic::NumberEditExit(QLineEdit* edit)
{
    edit->setText(ReformatNumberOrWarn(edit->text(), 11));
}

// A pitch left at 0 follows from the page and the count.
void TFormStEtic::PitchDefaultsFromPage()
{
    auto fill = [](QLineEdit* pitch, QLineEdit* page, QLineEdit* count) {
        const double size = RealOf(page->text());
        const int n = IntegerOf(count->text());
        if (RealOf(pitch->text()) == 0 && size > 0 && n > 0)
            pitch->setText(RealText(size / n));
    };
    fill(EditPassoLarghezza, EditLarghezzaPagina, EditColonne);
    fill(EditPassoAltezza, EditAltezzaPagina, EditRighe);
}

namespace {

// (page - 2 * space) / count; 0 without a count; a box that cannot be read is reported.
void CalculatePitch(QLineEdit* pitch, QLineEdit* page, QLineEdit* space, QLineEdit* count)
{
    double values[3] = {};
    QLineEdit* boxes[3] = {page, space, count};
    for (int i = 0; i < 3; ++i) {
        if (!ParseNumber(boxes[i]->text(), values[i], 11)) {
            ShowError(QStringLiteral("Valore numerico errato (") + boxes[i]->text() + QStringLiteral(")"));
            return;
        }
    }
    const int n = static_cast<int>(std::lround(values[2]));
    pitch->setText(RealText(n == 0 ? 0 : (values[0] - 2 * values[1]) / n));
}

}  // namespace

void TFormStEtic::CalcolaLarghezzaClick()
{
    CalculatePitch(EditPassoLarghezza, EditLarghezzaPagina, EditSpazioSinistra, EditColonne);
}

void TFormStEtic::CalcolaAltezzaClick()
{
    CalculatePitch(EditPassoAltezza, EditAltezzaPagina, EditSpazioIniziale, EditRighe);
}

void TFormStEtic::CountEditChange()
{
    GroupMarginiColonne->setVisible(IntegerOf(EditColonne->text()) > 1);
    GroupMarginiRighe->setVisible(IntegerOf(EditRighe->text()) > 1);
}

void TFormStEtic::CountEditExit()
{
    RebuildMarginGrids();
}

// --- Pictures and copies ---------------------------------------------------------------------------

void TFormStEtic::UpdatePictureGroups()
{
    for (int i = 0; i < 5; ++i) {
        const bool on = CheckInserire[i]->isChecked();
        for (QLineEdit* edit : EditCoordinate[i])
            edit->setVisible(on);
        for (QLabel* label : GroupImmagine[i]->findChildren<QLabel*>())
            label->setVisible(on);
        if (i < 4) {
            EditFileImmagine[i]->setVisible(on);
            BitBtnSfoglia[i]->setVisible(on);
        }
    }
}

void TFormStEtic::SfogliaClick(int picture)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("File Immagine da inserire");
    request.folder = ArchiveRootFolder;
    request.filter = QStringLiteral(
        "File Immagine|*.jpg;*.jpeg;*.bmp;*.png|File jpeg|*.jpg;*.jpeg|File PNG|*.png|File BitMap|*.bmp");
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || IsBlank(*chosen))
        return;
    QString name = *chosen;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".bmp");
    if (!CheckRiportaPercorso->isChecked())
        name = QFileInfo(name).fileName();
    EditFileImmagine[std::size_t(picture)]->setText(name);
}

void TFormStEtic::UpdateCopiesControls()
{
    EditNCopie->setVisible(RadioEsattamente->isChecked());
    ComboCampoCopie->setVisible(RadioCampo->isChecked());
}

void TFormStEtic::MarkChanged()
{
    LabelLayoutChanged = true;
}

// --- Window ----------------------------------------------------------------------------------------

void TFormStEtic::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, PanelComandi);
    for (QTableWidget* grid :
         {GridCampi, GridCostanti, GridTestata, GridDettaglio, GridMarginiColonne, GridMarginiRighe})
        ApplyGridStyle(grid);
    TranslateLabelPrinterCaptions();
    QDialog::showEvent(event);
    SizeGridColumns();
}

void TFormStEtic::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeGridColumns();
}

// The first three columns narrow, the name taking the rest, prefix and suffix as wide as the font.
void TFormStEtic::SizeGridColumns()
{
    for (QTableWidget* grid : {GridCampi, GridCostanti, GridTestata, GridDettaglio}) {
        const int width = std::max(grid->viewport()->width(), 600);
        const int narrow = width / 30;
        const int font = width / 12;
        int used = 0;
        for (int c = 0; c < kLabelGridColumns; ++c) {
            if (c == kLabelColName)
                continue;
            const int w = c == kLabelColFont || c == kLabelColPrefix || c == kLabelColSuffix ? font : narrow + 6;
            grid->setColumnWidth(c, w);
            used += w;
        }
        grid->setColumnWidth(kLabelColName, std::max(width - used - 4, 60));
    }
}

// --- Opening ---------------------------------------------------------------------------------------

void ShowLabelPrinter(RecArchivio* archive, int printMode, int askSelection, int checkArchives, int singleElement,
                      int headerTab, int documentRows)
{
    if (!archive)
        return;
    // The selected-list start is the archive's own: it is given back when the form closes.
    struct CursorKeeper {
        RecArchivio* archive;
        ELEM* kept;
        ~CursorKeeper() { archive->PElemtr = kept; }
    } keeper{archive, archive->PElemtr};
    LabelLayoutChanged = printMode == 0;
    if (!CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), false, true))
        return;
    if (checkArchives && !EnsureArchivesLoaded(archive->TipoArc7))
        return;
    if (askSelection && printMode) {
        if (!MasterDataServices().SearchArchiveElements(archive, GetElementNamePlural(archive) +
                                                                     QStringLiteral(" da stampare"),
                                                        false, true, false, false, false, false))
            return;
    }
    if (!printMode) {
        // Design only: every element, so that the preview shows the first ones.
        for (ELEM* e = archive->PE(); e; e = e->Psucc)
            e->ValidoSel = true;
        archive->PElemtr = archive->PE();
    }

    // The remembered layout, else the first of the archive's kind in the archive folder.
    QString name = documentRows ? archive->DAT.NomeFEtichetteDoc : archive->DAT.NomeFEtichetteArc;
    if (IsBlank(name) || !QFileInfo::exists(LabelLayoutFilePath(name))) {
        const QStringList names = ListConfigurationNames(ArchiveRootFolder, LayoutPrefix(archive), QStringLiteral("etc"));
        name = names.isEmpty() ? QString() : names.first();
    }
    TFormStEtic form;
    form.Prepare(archive, printMode != 0, documentRows != 0, headerTab != 0, name);
    form.SetSingleElement(singleElement != 0);
    ShowFormModal(form);
}

}  // namespace zel
