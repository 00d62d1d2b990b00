/*
 * Builds and runs the dialog that sets up an import of new archive elements or an update of
 * searched ones from a text file. The controls are the working state: Setup() copies them into a
 * TextImportSetup, ShowSetup() copies one back, and presets, parameter files and grid resets go
 * through that pair. The record work is left to TextImportRun, which gets a copy of the set-up for
 * the table preview or the real run. ReloadPreview() must come before UpdateVisibility(), because
 * the latter counts the lines held in MemoAnteprima. ShowTextImport() is the entry: it checks
 * access, loads or searches the elements, shows the dialog modally and then remembers the
 * parameter name.
 */
#include "shell/text_import.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/text_file_window.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

// Empty by default; an empty std::function tests false, which is how ShowTextImport falls back to
// the real search.
std::function<bool(RecArchivio*, const QString&)> TextImportElementSearch;

namespace {

// Handed to CheckModuleAccess before anything else is done; the two constants below go to
// LogSessionEvent after a completed run.
constexpr int kImportModule = 1;
constexpr int kSessionArea = 1;
constexpr int kImportLogCode = 62;

// Registers a reset that empties the hook again, so a search put there by a test does not stay in
// force once the global state is reset.
StateResetRegistration resetState([] { TextImportElementSearch = nullptr; });

// Picks the help page from archive kind and mode. A supplier archive gives
// "archivi2\importa_fornitori_arc.html" for an import and "archivi2\aggiorna_dati_fornitori.html"
// for an update; a kind not tested here falls back to "personale". Note that the "_arc" suffix
// belongs to the import pages alone.
QString HelpPageOf(const RecArchivio* archive, bool newElements)
{
    QString kind = QStringLiteral("personale");
    if (archive->TipoArc7 == AArticoli78)
        kind = QStringLiteral("articoli");
    else if (archive->TipoArc7 == AClienti7)
        kind = QStringLiteral("clienti");
    else if (archive->TipoArc7 == AFornitori7)
        kind = QStringLiteral("fornitori");
    return newElements ? QStringLiteral("archivi2\\importa_") + kind + QStringLiteral("_arc.html")
                       : QStringLiteral("archivi2\\aggiorna_dati_") + kind + QStringLiteral(".html");
}

}  // namespace

// Works in a fixed order: create the controls, fill them with a default set-up, connect the
// signals, then load the remembered parameter set. Filling before connecting keeps the first
// ShowSetup from running handlers, and creating the controls first matters because ShowSetup also
// writes to the positions grid.
TFormImpTxt::TFormImpTxt(RecArchivio* archive, bool newElements, QWidget* parent)
    : QDialog(parent), archive_(archive), newElements_(newElements)
{
    const QString plural = archive->DAT.NomeElementi2p;
    setWindowTitle((newElements ? QStringLiteral("Importa Nuovi ") : QStringLiteral("Aggiorna Dati ")) + plural);
    // True for the article kind and also for other archives flagged as article-like. It decides
    // both the captions of the search key and whether the price controls can be seen.
    const bool articles = archive->TipoArc7 == AArticoli78 || archive->DAT.TipoArchArticoliOk;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(newElements ? QStringLiteral("Consente di importare ") + plural
                                                   + QStringLiteral(" da un file di testo")
                                             : QStringLiteral("Consente di aggiornare i dati degli elementi ricercati "
                                                              "leggendoli da un file di testo"),
                                 this));
    auto* options = new QGridLayout;
    int row = 0;
    options->addWidget(new QLabel(QStringLiteral("File dati"), this), row, 0);
    EditFileDati = new QLineEdit(this);
    BitBtnSfogliaDati = new QPushButton(QStringLiteral("Sfoglia"), this);
    options->addWidget(EditFileDati, row, 1, 1, 3);
    options->addWidget(BitBtnSfogliaDati, row++, 4);
    options->addWidget(new QLabel(QStringLiteral("Parametri"), this), row, 0);
    EditParametri = new QLineEdit(this);
    BitBtnLeggiParametri = new QPushButton(QStringLiteral("Leggi"), this);
    BitBtnSalva = new QPushButton(QStringLiteral("Salva"), this);
    EditParametri->setReadOnly(true);
    BitBtnModifica = new QPushButton(QStringLiteral("Modifica"), this);
    BitBtnSfogliaParametri = new QPushButton(QStringLiteral("Sfoglia"), this);
    options->addWidget(EditParametri, row, 1, 1, 2);
    options->addWidget(BitBtnLeggiParametri, row, 3);
    options->addWidget(BitBtnSalva, row++, 4);
    auto* parameterControls = new QHBoxLayout;
    CheckBoxAutomatico = new QCheckBox(QStringLiteral("Carica e salva i parametri in modo automatico"), this);
    CheckBoxAnchePercorso = new QCheckBox(QStringLiteral("Anche percorso"), this);
    BitBtnInizializzaNome = new QPushButton(QStringLiteral("Inizializza"), this);
    parameterControls->addWidget(BitBtnModifica);
    parameterControls->addWidget(CheckBoxAutomatico);
    parameterControls->addWidget(CheckBoxAnchePercorso);
    parameterControls->addWidget(BitBtnInizializzaNome);
    parameterControls->addWidget(BitBtnSfogliaParametri);
    parameterControls->addStretch();
    options->addLayout(parameterControls, row++, 1, 1, 4);
    // The parameter name is locked until "Modifica".
    for (QWidget* locked : std::initializer_list<QWidget*>{BitBtnLeggiParametri, CheckBoxAutomatico,
                                                           CheckBoxAnchePercorso, BitBtnInizializzaNome,
                                                           BitBtnSfogliaParametri})
        locked->hide();

    RadioGroupImportare = new RadioGroupBox(QStringLiteral("Importare:"), this);
    RadioGroupImportare->setItems({QStringLiteral("solo i nuovi"), QStringLiteral("tutti")});
    RadioGroupImportare->setItemIndex(0);
    RadioGroupChiave = new RadioGroupBox(QStringLiteral(" Ricerca gli elementi per: "), this);
    // The captions differ by archive, but the set-up stores just the index, so the order of the
    // three entries is part of the meaning of keyChoice.
    RadioGroupChiave->setItems(articles ? QStringList{"Cod. Articolo", "Descrizione", "Cod. a Barre"}
                                        : QStringList{"Codice", "Nome", "Partita IVA"});
    RadioGroupChiave->setItemIndex(0);
    RadioGroupTipoRiga = new RadioGroupBox(QStringLiteral(" Tipo di riga "), this);
    RadioGroupTipoRiga->setItems({QStringLiteral("Delimitata"), QStringLiteral("Lunghezza fissa")});
    RadioGroupTipoRiga->setItemIndex(0);
    options->addWidget(RadioGroupImportare, row, 0, 1, 2);
    options->addWidget(RadioGroupChiave, row, 2, 1, 2);
    options->addWidget(RadioGroupTipoRiga, row++, 4);

    ComboDelimitatore = new QComboBox(this);
    // The order must match the indexes of ImportDelimiter, since the set-up stores the position
    // and not the text; "invio" has to stay at index 11, kDelimiterInvio.
    ComboDelimitatore->addItems({"niente", ",", "tab", ";", ":", "spazio", "$", "#", "@", "|", "*", "invio"});
    // Index 2 is "tab", the same default as TextImportSetup::delimiter.
    ComboDelimitatore->setCurrentIndex(2);
    ComboQualificatore = new QComboBox(this);
    // Same rule as the delimiters: the positions are the indexes ImportQualifier expects.
    ComboQualificatore->addItems({"niente", "\"", "'"});
    SpinEditRigheRecord = new QSpinBox(this);
    // A record takes at least one line; ShowSetup raises smaller values to 1 before setting them.
    SpinEditRigheRecord->setRange(1, 999);
    LabelDaLeggere = new QLabel(this);
    options->addWidget(new QLabel(QStringLiteral("Delimitatore"), this), row, 0);
    options->addWidget(ComboDelimitatore, row, 1);
    options->addWidget(new QLabel(QStringLiteral("Qualificatore"), this), row, 2);
    options->addWidget(ComboQualificatore, row, 3);
    options->addWidget(SpinEditRigheRecord, row++, 4);
    options->addWidget(LabelDaLeggere, row++, 0, 1, 5);

    CheckBoxSalta = new QCheckBox(QStringLiteral("Salta le prime"), this);
    SpinEditSalta = new QSpinBox(this);
    SpinEditSalta->setRange(0, 999999);
    CheckBoxConferma = new QCheckBox(QStringLiteral("Chiedere conferma per ogni elemento"), this);
    CheckBoxAnteprima = new QCheckBox(QStringLiteral("Anteprima file txt"), this);
    CheckBoxNomiPrimaRiga = new QCheckBox(QStringLiteral("Nome campi sulla prima riga"), this);
    options->addWidget(CheckBoxSalta, row, 0);
    options->addWidget(SpinEditSalta, row, 1);
    options->addWidget(CheckBoxConferma, row, 2);
    options->addWidget(CheckBoxAnteprima, row, 3);
    options->addWidget(CheckBoxNomiPrimaRiga, row++, 4);

    CheckBoxMetel = new QCheckBox(QStringLiteral("Importazione listini METEL°"), this);
    BitBtnMetel = new QPushButton(QStringLiteral("Listini   METEL°"), this);
    CheckBoxMoltiplica = new QCheckBox(QStringLiteral("Moltiplicare i prezzi per"), this);
    EditMoltiplica = new QLineEdit(this);
    CheckBoxPulisciPrezzi = new QCheckBox(QStringLiteral("Elimina caratteri non numerici dai prezzi"), this);
    options->addWidget(CheckBoxMetel, row, 0);
    options->addWidget(BitBtnMetel, row, 1);
    options->addWidget(CheckBoxMoltiplica, row, 2);
    options->addWidget(EditMoltiplica, row, 3);
    options->addWidget(CheckBoxPulisciPrezzi, row++, 4);
    CheckBoxDivisore = new QCheckBox(QStringLiteral("Divisore prezzi"), this);
    EditDivisorePos = new QLineEdit(this);
    EditDivisoreLung = new QLineEdit(this);
    CheckBoxFrase = new QCheckBox(QStringLiteral("Leggi solo le righe con"), this);
    EditFrase = new QLineEdit(this);
    options->addWidget(CheckBoxDivisore, row, 0);
    options->addWidget(EditDivisorePos, row, 1);
    options->addWidget(EditDivisoreLung, row, 2);
    options->addWidget(CheckBoxFrase, row, 3);
    options->addWidget(EditFrase, row++, 4);
    CheckBoxIntervallo = new QCheckBox(newElements ? QStringLiteral("Per l'importazione utilizza solo le righe dalla")
                                                   : QStringLiteral("Per l'aggiornamento utilizza solo le righe dalla"),
                                       this);
    SpinEditDa = new QSpinBox(this);
    // Line numbers of the range count from 1, hence the minimum; BitBtnTabellaClick proposes
    // values for both ends.
    SpinEditDa->setRange(1, 99999999);
    SpinEditA = new QSpinBox(this);
    SpinEditA->setRange(1, 99999999);
    CheckBoxSuccessione = new QCheckBox(QStringLiteral("Importa in successione"), this);
    options->addWidget(CheckBoxIntervallo, row, 0, 1, 2);
    options->addWidget(SpinEditDa, row, 2);
    options->addWidget(SpinEditA, row, 3);
    options->addWidget(CheckBoxSuccessione, row++, 4);
    layout->addLayout(options);

    auto* body = new QHBoxLayout;
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Row 0 of the grid itself holds the captions, so Qt's own headers are hidden and field f sits
    // on row f.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    StringGrid1->setMinimumSize(520, 220);
    body->addWidget(StringGrid1, 2);
    auto* positions = new QVBoxLayout;
    // One row more than the number of positions: row 0 carries the captions, so row n stands for
    // column n of the data file without any offset.
    StringGridPosizioni = new QTableWidget(kImportPositionColumns + 1, 3, this);
    StringGridPosizioni->setObjectName(QStringLiteral("StringGridPosizioni"));
    StringGridPosizioni->horizontalHeader()->hide();
    StringGridPosizioni->verticalHeader()->hide();
    StringGridPosizioni->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetGridCellText(StringGridPosizioni, 0, 0, QStringLiteral("Pos."));
    SetGridCellText(StringGridPosizioni, 0, 1, QStringLiteral("Nome campo"));
    SetGridCellText(StringGridPosizioni, 0, 2, QStringLiteral("Contenuto"));
    SetGridFixedCells(StringGridPosizioni, 1, 1);
    auto* positionButtons = new QHBoxLayout;
    BitBtnLeggiNomi = new QPushButton(QStringLiteral("Leggi"), this);
    BitBtnRicavaPosizione = new QPushButton(QStringLiteral("Ricava posizione"), this);
    positionButtons->addWidget(BitBtnLeggiNomi);
    positionButtons->addWidget(BitBtnRicavaPosizione);
    positions->addWidget(StringGridPosizioni, 1);
    positions->addLayout(positionButtons);
    // The grid and its two buttons sit in one widget so that UpdateVisibility can show or hide
    // them together.
    PositionsPanel = new QWidget(this);
    PositionsPanel->setLayout(positions);
    body->addWidget(PositionsPanel, 1);
    MemoAnteprima = new QPlainTextEdit(this);
    MemoAnteprima->setReadOnly(true);
    MemoAnteprima->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The filter goes on the viewport because a scroll area receives its mouse events there;
    // eventFilter compares against the same object.
    MemoAnteprima->viewport()->installEventFilter(this);
    body->addWidget(MemoAnteprima, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    StringGridAnteprima = new QTableWidget(this);
    StringGridAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridAnteprima->verticalHeader()->hide();
    StringGridAnteprima->setMinimumHeight(120);
    // Stays hidden until BitBtnTabellaClick has filled it.
    StringGridAnteprima->hide();
    layout->addWidget(StringGridAnteprima, 1);
    BitBtnTabella = new QPushButton(QStringLiteral("Visualizza in tabella"), this);
    CheckBoxPrimi1000 = new QCheckBox(QStringLiteral("Visualizza solo i primi 1000"), this);
    CheckBoxPrimi1000->setChecked(true);
    BitBtnSN = new QPushButton(QStringLiteral("S/N"), this);
    BitBtnSN->setToolTip(QStringLiteral("Inserisce S o N a seconda che sia stata definita una posizione o un valore"));
    BitBtnImporta = new QPushButton(newElements ? QStringLiteral("Importa") : QStringLiteral("Aggiorna"), this);
    BitBtnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtnHelp = new QPushButton(QStringLiteral("Help"), this);
    BitBtnInizializzaTabella = new QPushButton(QStringLiteral("Inizializza la tabella "), this);
    BitBtnInizializzaLunghezze = new QPushButton(QStringLiteral("Inizializza le Lunghezze e i nomi dei campi"), this);
    BitBtnLarghezzaColonne = new QPushButton(QStringLiteral("<->"), this);
    BitBtnLarghezzaColonne->setToolTip(
        QStringLiteral("Consente di ottimizzare la larghezza delle colonne in base al loro contenuto"));
    buttons->addWidget(BitBtnInizializzaTabella);
    buttons->addWidget(BitBtnInizializzaLunghezze);
    buttons->addWidget(BitBtnLarghezzaColonne);
    buttons->addWidget(BitBtnSN);
    BitBtnApriFile = new QPushButton(QStringLiteral("Apri file"), this);
    CheckBoxMonitora = new QCheckBox(QStringLiteral("Monitorare il risultato"), this);
    LabelLetti = new QLabel(this);
    // This label and the line editor below are shown by BitBtnImportaClick when the run is to be
    // confirmed or monitored.
    LabelLetti->hide();
    EditRigaCorrente = new QLineEdit(this);
    EditRigaCorrente->setReadOnly(true);
    EditRigaCorrente->hide();
    // A row of its own keeps the dialog within a small screen.
    auto* monitor = new QHBoxLayout;
    monitor->addWidget(BitBtnApriFile);
    monitor->addWidget(CheckBoxMonitora);
    monitor->addWidget(LabelLetti);
    monitor->addWidget(EditRigaCorrente, 1);
    layout->addLayout(monitor);
    buttons->addWidget(BitBtnTabella);
    buttons->addWidget(CheckBoxPrimi1000);
    buttons->addStretch();
    buttons->addWidget(BitBtnImporta);
    buttons->addWidget(BitBtnChiudi);
    buttons->addWidget(BitBtnHelp);
    layout->addLayout(FlowRowOf(buttons));

    // Hiding these here also works as a mark: UpdateVisibility finds both METEL controls hidden
    // and then leaves them so. Showing either one elsewhere would bring the pair back for archives
    // without prices.
    if (!articles) {
        for (QWidget* price : std::initializer_list<QWidget*>{CheckBoxMetel, BitBtnMetel, CheckBoxMoltiplica,
                                                              EditMoltiplica, CheckBoxPulisciPrezzi, CheckBoxDivisore,
                                                              EditDivisorePos, EditDivisoreLung})
            price->hide();
    }

    // newElements has to be set before the grid is made and shown, because LastColumn() depends on
    // it: eight columns for an import, six for an update.
    TextImportSetup setup;
    setup.newElements = newElements;
    InitialiseImportGrid(archive, setup);
    ShowSetup(setup);

    const QString help = HelpPageOf(archive, newElements);
    // The page name is captured by value, as the local variable is gone when the button is
    // pressed.
    connect(BitBtnHelp, &QPushButton::clicked, this, [help] { OpenHelpPage(help); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnImporta, &QPushButton::clicked, this, [this] { BitBtnImportaClick(); });
    connect(BitBtnSalva, &QPushButton::clicked, this, [this] { BitBtnSalvaClick(); });
    connect(BitBtnLeggiParametri, &QPushButton::clicked, this, [this] { BitBtnLeggiParametriClick(); });
    connect(BitBtnModifica, &QPushButton::clicked, this, [this] { BitBtnModificaClick(); });
    connect(BitBtnInizializzaNome, &QPushButton::clicked, this, [this] { BitBtnInizializzaNomeClick(); });
    connect(BitBtnSfogliaParametri, &QPushButton::clicked, this, [this] { BitBtnSfogliaParametriClick(); });
    connect(BitBtnMetel, &QPushButton::clicked, this, [this] { BitBtnMetelClick(); });
    connect(BitBtnSN, &QPushButton::clicked, this, [this] { BitBtnSNClick(); });
    connect(BitBtnApriFile, &QPushButton::clicked, this, [this] { BitBtnApriFileClick(); });
    connect(BitBtnInizializzaTabella, &QPushButton::clicked, this, [this] { BitBtnInizializzaTabellaClick(); });
    connect(BitBtnInizializzaLunghezze, &QPushButton::clicked, this, [this] { BitBtnInizializzaLunghezzeClick(); });
    connect(BitBtnLarghezzaColonne, &QPushButton::clicked, this, [this] { StringGrid1->resizeColumnsToContents(); });
    connect(BitBtnLeggiNomi, &QPushButton::clicked, this, [this] { BitBtnLeggiNomiClick(); });
    connect(BitBtnRicavaPosizione, &QPushButton::clicked, this, [this] { BitBtnRicavaPosizioneClick(); });
    connect(BitBtnTabella, &QPushButton::clicked, this, [this] { BitBtnTabellaClick(); });
    connect(BitBtnSfogliaDati, &QPushButton::clicked, this, [this] {
        // The dialog returns its choice through the global ChosenFilePath, which is therefore read
        // after the call has succeeded. A blank choice leaves the current file in place.
        if (PickFileWithDialog(QStringLiteral("File Dati"), QStringLiteral("OK"), EditFileDati->text(), false, false,
                               QString(), QString(),
                               QStringLiteral("File Dati|*.txt;*.csv|File testo|*.txt|File csv|*.csv|Tutti i file|*.*"),
                               QString(), ArchiveRootFolder)
            && IsNotBlank(ChosenFilePath)) {
            EditFileDati->setText(ChosenFilePath);
            ReloadPreview();
        }
    });
    // These boxes refresh in two steps, file text first and visibility second, so that the count
    // of lines to read is taken from the new preview.
    for (QCheckBox* box : {CheckBoxAnteprima, CheckBoxSalta, CheckBoxFrase, CheckBoxMetel, CheckBoxIntervallo})
        connect(box, &QCheckBox::toggled, this, [this] {
            ReloadPreview();
            UpdateVisibility();
        });
    for (RadioGroupBox* group : {RadioGroupImportare, RadioGroupTipoRiga})
        connect(group, &RadioGroupBox::itemClicked, this, [this] { UpdateVisibility(); });
    connect(ComboDelimitatore, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    connect(EditFileDati, &QLineEdit::textChanged, this, [this] { UpdateVisibility(); });
    connect(EditParametri, &QLineEdit::textChanged, this, [this] { UpdateVisibility(); });
    // The handler needs the edited text already stored in the cell, because StringGrid1KeyEnter
    // reads it from the grid and not from the editor. The key passed in is ignored: Enter and Tab
    // are treated alike.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int) {
        StringGrid1KeyEnter(StringGrid1->currentRow(), StringGrid1->currentColumn());
    });

    // The kind's parameter set, loaded when automatic.
    const QString name = TextImportParameterName(archive);
    EditParametri->setText(name);
    // A remembered name is what marks the kind as automatic: ShowTextImport stores an empty one
    // when the box is left unticked.
    CheckBoxAutomatico->setChecked(IsNotBlank(name));
    if (IsNotBlank(name)) {
        // Starts from the dialog's current state, so the mode and grid size are those of this
        // archive before the file is read into it. If loading fails the copy is dropped and the
        // defaults stay on show.
        TextImportSetup loaded = Setup();
        if (LoadParImp(name, loaded)) {
            ShowSetup(loaded);
            ReloadPreview();
        }
    }
    // Needed even when nothing was loaded: with no parameter file this call is what first hides
    // the buttons that lack a file or a name.
    UpdateVisibility();
}

// Takes a snapshot of every option and of the grid, as a value independent of the controls; later
// edits in the dialog do not reach a run that was given it. The mode comes from the constructor's
// argument, since no control holds it.
TextImportSetup TFormImpTxt::Setup() const
{
    TextImportSetup setup;
    setup.newElements = newElements_;
    setup.dataFile = EditFileDati->text().trimmed();
    // A radio group with nothing chosen may report a negative index; the clamp turns that into the
    // first entry, here and in the two groups below.
    setup.importAll = std::max(0, RadioGroupImportare->itemIndex());
    setup.keyChoice = std::max(0, RadioGroupChiave->itemIndex());
    setup.fixedWidth = std::max(0, RadioGroupTipoRiga->itemIndex());
    setup.delimiter = ComboDelimitatore->currentIndex();
    setup.skipLines = SpinEditSalta->value();
    setup.linesPerRecord = SpinEditRigheRecord->value();
    setup.confirmEach = CheckBoxConferma->isChecked();
    setup.skipFirst = CheckBoxSalta->isChecked();
    setup.preview = CheckBoxAnteprima->isChecked();
    setup.namesOnFirstLine = CheckBoxNomiPrimaRiga->isChecked();
    setup.metel = CheckBoxMetel->isChecked();
    setup.multiply = CheckBoxMoltiplica->isChecked();
    setup.multiplier = EditMoltiplica->text();
    setup.automatic = CheckBoxAutomatico->isChecked();
    setup.inSuccession = CheckBoxSuccessione->isChecked();
    setup.qualifier = ComboQualificatore->currentIndex();
    setup.divisor = CheckBoxDivisore->isChecked();
    setup.divisorPosition = EditDivisorePos->text();
    setup.divisorLength = EditDivisoreLung->text();
    setup.cleanPrices = CheckBoxPulisciPrezzi->isChecked();
    setup.phraseFilter = CheckBoxFrase->isChecked();
    setup.phrase = EditFrase->text();
    setup.range = CheckBoxIntervallo->isChecked();
    setup.rangeFrom = SpinEditDa->value();
    setup.rangeTo = SpinEditA->value();
    const int rows = StringGrid1->rowCount();
    // At least the caption row exists even when the table has no rows, so code that reads row 0 of
    // the grid has something to read.
    setup.grid.assign(std::size_t(std::max(rows, 1)), {});
    for (int r = 0; r < rows; ++r) {
        // In an update the table ends at column 5; the "initialise" and "value" cells of the
        // set-up then stay empty strings.
        for (int c = 0; c <= setup.LastColumn(); ++c)
            setup.grid[std::size_t(r)][std::size_t(c)] = GridCellText(StringGrid1, r, c);
    }
    return setup;
}

// Writes a set-up into the controls. Once the signals are connected, changed values run
// UpdateVisibility and ReloadPreview while the dialog is still half filled, so callers that load a
// file refresh again afterwards. The automatic box is left alone: a loaded set-up does not change
// it.
void TFormImpTxt::ShowSetup(const TextImportSetup& setup)
{
    EditFileDati->setText(setup.dataFile);
    RadioGroupImportare->setItemIndex(setup.importAll);
    RadioGroupChiave->setItemIndex(setup.keyChoice);
    RadioGroupTipoRiga->setItemIndex(setup.fixedWidth);
    ComboDelimitatore->setCurrentIndex(setup.delimiter);
    SpinEditSalta->setValue(setup.skipLines);
    SpinEditRigheRecord->setValue(std::max(1, setup.linesPerRecord));
    CheckBoxConferma->setChecked(setup.confirmEach);
    CheckBoxSalta->setChecked(setup.skipFirst);
    CheckBoxAnteprima->setChecked(setup.preview);
    CheckBoxNomiPrimaRiga->setChecked(setup.namesOnFirstLine);
    CheckBoxMetel->setChecked(setup.metel);
    CheckBoxMoltiplica->setChecked(setup.multiply);
    EditMoltiplica->setText(setup.multiplier);
    CheckBoxSuccessione->setChecked(setup.inSuccession);
    ComboQualificatore->setCurrentIndex(setup.qualifier);
    CheckBoxDivisore->setChecked(setup.divisor);
    EditDivisorePos->setText(setup.divisorPosition);
    EditDivisoreLung->setText(setup.divisorLength);
    CheckBoxPulisciPrezzi->setChecked(setup.cleanPrices);
    CheckBoxFrase->setChecked(setup.phraseFilter);
    EditFrase->setText(setup.phrase);
    const int columns = setup.LastColumn() + 1;
    StringGrid1->setColumnCount(columns);
    // The row count follows the set-up, not the archive, so a set-up of another size resizes the
    // table.
    StringGrid1->setRowCount(int(setup.grid.size()));
    // Fixes the caption row and the first three columns (number, name, field length); editing
    // starts at the position column, where StringGrid1KeyEnter also returns on a new row.
    SetGridFixedCells(StringGrid1, 1, 3);
    for (int r = 0; r < int(setup.grid.size()); ++r) {
        for (int c = 0; c < columns; ++c)
            SetGridCellText(StringGrid1, r, c, setup.grid[std::size_t(r)][std::size_t(c)]);
    }
    // Must follow the filling of the grid, as the marks are worked out from its position column.
    MarkUsedColumns();
}

// Derives what is shown or enabled, and the "da leggere" count, from the current state of the
// controls. It changes no option, so it can be called at any time after the controls exist.
void TFormImpTxt::UpdateVisibility()
{
    BitBtnImporta->setVisible(IsNotBlank(EditFileDati->text()));
    BitBtnSalva->setVisible(IsNotBlank(EditParametri->text()));
    RadioGroupImportare->setVisible(newElements_);
    // An update has to find its elements, so the key is offered each time; an import needs it just
    // for "solo i nuovi" (index 0), where existing elements must be recognised.
    RadioGroupChiave->setVisible(!newElements_ || RadioGroupImportare->itemIndex() == 0);
    const bool delimited = RadioGroupTipoRiga->itemIndex() == 0;
    ComboDelimitatore->setVisible(delimited);
    ComboQualificatore->setVisible(delimited);
    // Several lines make up one record solely with the "invio" delimiter; with the others the spin
    // box would have no bearing on the layout.
    SpinEditRigheRecord->setVisible(delimited && ComboDelimitatore->currentIndex() == kDelimiterInvio);
    MemoAnteprima->setVisible(CheckBoxAnteprima->isChecked());
    // An empty text document still counts one block, so the test on the text is the one that
    // detects an empty preview.
    PositionsPanel->setVisible(delimited && CheckBoxAnteprima->isChecked() && MemoAnteprima->blockCount() > 0
                               && !MemoAnteprima->toPlainText().isEmpty());
    // METEL presets fix the layout and the skipped lines.
    const bool metel = CheckBoxMetel->isChecked();
    RadioGroupTipoRiga->setEnabled(!metel);
    CheckBoxSalta->setEnabled(!metel);
    SpinEditSalta->setEnabled(!metel);
    // True for archives with prices, where exactly one of the two is shown: the button while METEL
    // is off, the tick box while it is on, so that unticking it brings the button back. isHidden()
    // is used because it reflects the explicit setting even before the dialog is on screen.
    if (!BitBtnMetel->isHidden() || !CheckBoxMetel->isHidden()) {
        CheckBoxMetel->setVisible(metel);
        BitBtnMetel->setVisible(!metel);
    }
    // An estimate from the preview: its lines less the skipped ones, divided by the lines per
    // record for "invio". With 105 lines, 5 skipped and 10 per record it gives 100 / 10 = 10; an
    // incomplete last record is dropped by the integer division. Blank lines, the phrase filter
    // and the range are not considered, and without a preview the count is 0 and the label is
    // emptied.
    const int lines = CheckBoxAnteprima->isChecked() ? MemoAnteprima->blockCount() : 0;
    int n = lines - (CheckBoxSalta->isChecked() ? SpinEditSalta->value() : 0);
    if (delimited && ComboDelimitatore->currentIndex() == kDelimiterInvio)
        n = SpinEditRigheRecord->value() > 0 ? n / SpinEditRigheRecord->value() : 0;
    LabelDaLeggere->setText(n > 0 && MemoAnteprima->toPlainText().size() > 0
                                ? archive_->DAT.NomeElementi2p + QStringLiteral(" da leggere ") + QString::number(n)
                                : QString());
}

// Rereads the data file into the preview. The text is cleared first, so a disabled preview, a
// missing file or a failed open all end with an empty box and not with the lines of an earlier
// file.
void TFormImpTxt::ReloadPreview()
{
    MemoAnteprima->clear();
    const QString path = FindExistingPath(EditFileDati->text().trimmed());
    if (!CheckBoxAnteprima->isChecked() || IsBlank(path) || !FileExists(path))
        return;
    bool opened = false;
    const QStringList lines = ReadTextFileLines(path, opened);
    if (!opened)
        return;
    MemoAnteprima->setPlainText(lines.join(u'\n'));
    // Column names make sense for delimited lines; for fixed width the positions grid is hidden
    // and is not read again.
    if (RadioGroupTipoRiga->itemIndex() == 0)
        BitBtnLeggiNomiClick();
}

// Normalises the cell just edited and moves on. The caption row and an absent current cell (-1)
// are ignored.
void TFormImpTxt::StringGrid1KeyEnter(int row, int column)
{
    if (row < 1 || column < 0)
        return;
    QString text = GridCellText(StringGrid1, row, column);
    // "+" needs a field row above, so it works from row 2 down; on row 1 it would copy the
    // caption. The copied text then goes through the same normalising as typed text.
    if (row >= 2 && text == QStringLiteral("+"))
        text = GridCellText(StringGrid1, row - 1, column);
    // Whole numbers are rewritten in plain form, so " 007" becomes "7". Text that is not a number
    // is kept, trimmed, and is ignored later by MarkUsedColumns.
    if (column == kImportColumnPosition || column == kImportColumnLength) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        text = ok ? QString::number(value) : text.trimmed();
    } else if (column == kImportColumnRead || column == kImportColumnInitialise) {
        // Upper case makes a typed "s" the same flag that BitBtnSNClick writes.
        text = text.trimmed().toUpper();
    } else {
        text = RemoveControlChars(text);
    }
    SetGridCellText(StringGrid1, row, column, text);
    if (column == kImportColumnPosition)
        MarkUsedColumns();
    // Enter moves on to the next column, or to the first editable column of the next row.
    if (column + 1 < StringGrid1->columnCount())
        StringGrid1->setCurrentCell(row, column + 1);
    else if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, kImportColumnPosition);
}

// Fills the positions grid from the first lines of the data file: names in column 1, a sample in
// column 2. With ";" and the lines "Cod;Descr", "A;N", "X1;Vite" the names are Cod and Descr, the
// second line is passed over and the contents are X1 and Vite. A file of two lines therefore shows
// names without contents.
void TFormImpTxt::BitBtnLeggiNomiClick()
{
    // Emptied before the file is tried, so nothing of the previous file remains if this one cannot
    // be read.
    for (int r = 1; r <= kImportPositionColumns; ++r) {
        SetGridCellText(StringGridPosizioni, r, 1, QString());
        SetGridCellText(StringGridPosizioni, r, 2, QString());
    }
    const QString path = FindExistingPath(EditFileDati->text().trimmed());
    TextFile file;
    if (IsNotBlank(path) && FileExists(path) && file.OpenRead(path)) {
        const QString delimiter = ImportDelimiter(ComboDelimitatore->currentIndex());
        const QString qualifier = ImportQualifier(ComboQualificatore->currentIndex());
        // Returns an empty string at the end of the file, which fill takes as "nothing to write".
        auto nextNonBlank = [&file] {
            while (!file.AtEnd()) {
                const QString line = file.ReadLine();
                if (IsNotBlank(line))
                    return line;
            }
            return QString();
        };
        // Splits one line into up to 300 cells, asking DelimitedField for each number in turn; the
        // row number is the field number.
        auto fill = [&](const QString& line, int column) {
            for (int n = 1; n <= kImportPositionColumns && !line.isEmpty(); ++n)
                SetGridCellText(StringGridPosizioni, n, column, DelimitedField(line, n, delimiter, qualifier));
        };
        // A read failure midway keeps the cells already written and lets the dialog go on: the
        // grid is an aid to the mapping, and no data is written from it.
        try {
            fill(nextNonBlank(), 1);
            // The line after the names is often a second caption or a sample of types.
            if (!file.AtEnd())
                file.ReadLine();
            fill(nextNonBlank(), 2);
        } catch (const IoError&) {
        }
        file.Close();
    }
    // The result is taken and dropped, since a failure here is not reported to the user.
    TakeIOResult();
    MarkUsedColumns();
}

// Maps the archive fields by comparing their names with the column names of the file, reading
// those first if the grid has none. The whole position column is rewritten, so positions typed by
// hand are lost.
void TFormImpTxt::BitBtnRicavaPosizioneClick()
{
    auto hasNames = [this] {
        for (int n = 1; n <= kImportPositionColumns; ++n) {
            if (IsNotBlank(GridCellText(StringGridPosizioni, n, 1)))
                return true;
        }
        return false;
    };
    if (!hasNames())
        BitBtnLeggiNomiClick();
    const int fields = StringGrid1->rowCount() - 1;
    // Cleared before matching, so a field that no column matches ends up without a position.
    for (int f = 1; f <= fields; ++f)
        SetGridCellText(StringGrid1, f, kImportColumnPosition, QString());
    for (int n = 1; n <= kImportPositionColumns; ++n) {
        const QString name = GridCellText(StringGridPosizioni, n, 1).trimmed().toUpper();
        if (name.isEmpty())
            continue;
        // Bounded both by the table and by the archive's own field count, since the rows may come
        // from a set-up of another size.
        for (int f = 1; f <= fields && f <= archive_->Arita; ++f) {
            // The field name must contain the column name, not the reverse: column "COD" matches
            // field "Cod. Articolo", column "CODICE" does not. The first matching field wins, and
            // the search does not look whether it is already taken: if columns 1 and 5 both lead
            // to the same field, it keeps 5.
            if (archive_->DatiCampi[f].NomeCampo.trimmed().toUpper().contains(name)) {
                SetGridCellText(StringGrid1, f, kImportColumnPosition, QString::number(n));
                break;
            }
        }
    }
    MarkUsedColumns();
}

// Rewrites the number column of the positions grid, adding "<" to each number used by a field:
// with a field at position 4, row 4 reads "4<". Rewriting all rows also removes marks that no
// longer apply. Positions that are not numbers, or lie outside 1 to 300, mark nothing.
void TFormImpTxt::MarkUsedColumns()
{
    std::set<int> used;
    for (int f = 1; f < StringGrid1->rowCount(); ++f) {
        bool ok = false;
        const int position = GridCellText(StringGrid1, f, kImportColumnPosition).trimmed().toInt(&ok);
        if (ok)
            used.insert(position);
    }
    for (int n = 1; n <= kImportPositionColumns; ++n)
        SetGridCellText(StringGridPosizioni, n, 0, QString::number(n) + (used.count(n) ? QStringLiteral("<") : QString()));
}

// The set-up is taken from the dialog first, so the file, delimiter and other options survive
// while the mapping is replaced.
void TFormImpTxt::BitBtnInizializzaTabellaClick()
{
    TextImportSetup setup = Setup();
    InitialiseImportGrid(archive_, setup);
    ShowSetup(setup);
}

// Builds a complete fresh grid in a copy and takes just four columns from it, which is how
// positions, flags and initial values are kept. It serves to realign a loaded mapping with the
// archive's present field names and lengths.
void TFormImpTxt::BitBtnInizializzaLunghezzeClick()
{
    TextImportSetup fresh = Setup();
    InitialiseImportGrid(archive_, fresh);
    // A loaded set-up may have a different number of rows from the archive; the smaller count
    // keeps both accesses in range.
    const int rows = std::min(StringGrid1->rowCount(), int(fresh.grid.size()));
    for (int r = 1; r < rows; ++r) {
        for (int c : {kImportColumnNumber, kImportColumnName, kImportColumnFieldLength, kImportColumnLength})
            SetGridCellText(StringGrid1, r, c, fresh.grid[std::size_t(r)][std::size_t(c)]);
    }
}

// Sets the flags from what has been filled in: "S" to read where there is a position, "S" to
// initialise where there is a value, "N" otherwise. Flags set by hand are overwritten. The second
// pair exists just for new elements, as the update grid ends at the read column.
void TFormImpTxt::BitBtnSNClick()
{
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        SetGridCellText(StringGrid1, r, kImportColumnRead,
                        IsNotBlank(GridCellText(StringGrid1, r, kImportColumnPosition)) ? "S" : "N");
        if (newElements_)
            SetGridCellText(StringGrid1, r, kImportColumnInitialise,
                            IsNotBlank(GridCellText(StringGrid1, r, kImportColumnValue)) ? "S" : "N");
    }
}

// Shows what a run would read with the controls as they stand, through the same TextImportRun
// class but writing no elements. It also proposes a line range and, when automatic, saves the
// parameters.
void TFormImpTxt::BitBtnTabellaClick()
{
    TextImportRun run(archive_, Setup());
    const bool limit = CheckBoxPrimi1000->isChecked();
    const TextImportRun::Preview preview = run.PreviewTable(limit);
    StringGridAnteprima->clear();
    StringGridAnteprima->setColumnCount(int(preview.captions.size()));
    StringGridAnteprima->setHorizontalHeaderLabels(preview.captions);
    // Rows grow by a hundred at a time.
    const int rows = int(preview.rows.size());
    // Rounded up to the next hundred: 250 rows give 300, no rows give 0. The surplus rows stay
    // blank, so the real count must be taken from the preview and not from the table.
    StringGridAnteprima->setRowCount(((rows + 99) / 100) * 100);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < preview.rows[std::size_t(r)].size(); ++c)
            SetGridCellText(StringGridAnteprima, r, c, preview.rows[std::size_t(r)][c]);
    }
    StringGridAnteprima->show();
    // The range is offered over the rows prepared, unless the phrase filter picks the lines.
    if (!CheckBoxFrase->isChecked()) {
        // Just the two numbers are set; the range box is not ticked, so the proposal takes effect
        // if the user turns it on. The lower bound of 1 covers an empty preview.
        SpinEditDa->setValue(1);
        SpinEditA->setValue(limit && rows >= 1000 ? 1002 : std::max(1, rows));
    }
    if (!preview.warning.isEmpty())
        ShowWarning(preview.warning);
    // Done after the range is proposed, with a new call of Setup(), so that the saved set-up
    // includes the numbers just set.
    if (CheckBoxAutomatico->isChecked() && IsNotBlank(EditParametri->text()))
        SaveParImp(EditParametri->text(), Setup());
}

// The preset is worked out on a copy and then shown at once. The explicit UpdateVisibility covers
// the case where no tick box changes and no signal would refresh the locked controls.
void TFormImpTxt::BitBtnMetelClick()
{
    TextImportSetup setup = Setup();
    ApplyMetelPreset(archive_, setup);
    ShowSetup(setup);
    UpdateVisibility();
}

void TFormImpTxt::BitBtnSalvaClick()
{
    if (IsNotBlank(EditParametri->text()))
        SaveParImp(EditParametri->text(), Setup());
}

// Loads into a copy, so a file that cannot be opened leaves the controls as they were. After a
// load the preview is reread, as the set-up may name another data file.
void TFormImpTxt::BitBtnLeggiParametriClick()
{
    TextImportSetup setup = Setup();
    if (LoadParImp(EditParametri->text(), setup)) {
        ShowSetup(setup);
        ReloadPreview();
        UpdateVisibility();
    }
}

// Unlocks for as long as this dialog lives; nothing locks the controls again until the next
// opening.
void TFormImpTxt::BitBtnModificaClick()
{
    EditParametri->setReadOnly(false);
    for (QWidget* unlocked : std::initializer_list<QWidget*>{BitBtnLeggiParametri, CheckBoxAutomatico,
                                                             CheckBoxAnchePercorso, BitBtnInizializzaNome,
                                                             BitBtnSfogliaParametri})
        unlocked->show();
    EditParametri->setFocus();
}

// Proposes the file part of the archive's path with a capital first letter: "dati/fornitori"
// becomes "Fornitori". Setting the text also refreshes the visibility through its signal, so the
// save button appears.
void TFormImpTxt::BitBtnInizializzaNomeClick()
{
    QString name = QFileInfo(archive_->NOME_ARCH7.trimmed()).fileName();
    // An empty name has no first character to change, hence the test before indexing.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    EditParametri->setText(name);
}

void TFormImpTxt::BitBtnSfogliaParametriClick()
{
    if (!PickFileToOpen(QStringLiteral("File Parametri"), EditParametri->text().trimmed(), ArchiveRootFolder,
                        QStringLiteral("File Parametri|*.fpi"), QStringLiteral("fpi"))
        || IsBlank(ChosenFilePath))
        return;
    // The folder is kept just with "Anche percorso"; otherwise the bare name is stored and the
    // folder chosen is not remembered.
    EditParametri->setText(CheckBoxAnchePercorso->isChecked() ? ChosenFilePath
                                                              : QFileInfo(ChosenFilePath).fileName());
    BitBtnLeggiParametriClick();
}

// Opens under the same conditions as ReloadPreview: preview on and file found. With the preview
// off, the button does nothing. A true result from the window means the text may have changed, so
// both the lines and the count are refreshed.
void TFormImpTxt::BitBtnApriFileClick()
{
    const QString path = FindExistingPath(EditFileDati->text().trimmed());
    if (!CheckBoxAnteprima->isChecked() || IsBlank(path) || !FileExists(path))
        return;
    if (ShowTextFileWindow(QStringLiteral("Archivio da importare"), path, true, true, false, false)) {
        ReloadPreview();
        UpdateVisibility();
    }
}

bool TFormImpTxt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MemoAnteprima->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        BitBtnApriFileClick();
        // The event is consumed, so the preview does not also select the word under the pointer.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the import or update and closes the dialog on success, unless "Importa in successione" is
// on. A file that cannot be opened, or a failed read or write, leaves it open with nothing logged
// and no parameters saved.
void TFormImpTxt::BitBtnImportaClick()
{
    // One snapshot serves both the run and the automatic save, so what is saved is exactly what
    // was used.
    const TextImportSetup setup = Setup();
    TextImportRun run(archive_, setup);
    EditRigaCorrente->setVisible(setup.confirmEach);
    LabelLetti->setVisible(setup.confirmEach || CheckBoxMonitora->isChecked());
    // isVisibleTo asks whether the label would show inside this dialog, independently of the
    // dialog's own state. Without confirmation or monitoring lineRead stays unset.
    if (LabelLetti->isVisibleTo(this)) {
        // Capturing the dialog is fine because the run is a local object and ends before this
        // method returns.
        run.lineRead = [this](int linesRead, const QString& line) {
            LabelLetti->setText(QString::number(linesRead));
            EditRigaCorrente->setText(line);
        };
    }
    // A failed read or write is told by the file's name and the form stays for another try.
    try {
        if (!run.ImportaAggiorna())
            return;
    } catch (const IoError& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
        return;
    }
    // The results replace the file's text in the same box. They can be read there when importing
    // in succession, since otherwise the dialog closes a few lines below.
    MemoAnteprima->setPlainText(run.Results().join(u'\n'));
    LogSessionEvent(kSessionArea, windowTitle(), kImportLogCode);
    if (setup.automatic && IsNotBlank(EditParametri->text()))
        SaveParImp(EditParametri->text(), setup);
    if (!setup.inSuccession)
        accept();
}

// Entry point. It returns without a dialog if there is no archive, access is refused, the archives
// are not loaded or the search of an update is not confirmed; in those cases the remembered
// parameter name is untouched.
void ShowTextImport(RecArchivio* archive, int mode)
{
    if (!archive || !CheckModuleAccess(kImportModule, true, true))
        return;
    const bool newElements = mode != 0;
    // An import needs the archives of this kind loaded; an update instead needs the user to choose
    // which elements it may touch.
    if (newElements) {
        if (!EnsureArchivesLoaded(archive->TipoArc7))
            return;
    } else {
        const QString caption = QStringLiteral("Elementi su cui effettuare l'aggiornamento");
        const bool chosen = TextImportElementSearch
                                ? TextImportElementSearch(archive, caption)
                                : SearchArchiveElements(archive, caption, false, true, false, false, false, false);
        if (!chosen)
            return;
    }
    TFormImpTxt form(archive, newElements);
    ShowFormModal(form);
    // Runs however the dialog was closed, by import or by "Chiudi". Storing an empty name when
    // automatic is off makes the next opening start with the default grid and nothing loaded.
    TextImportParameterName(archive) = form.CheckBoxAutomatico->isChecked() ? form.EditParametri->text().trimmed()
                                                                            : QString();
}

}  // namespace zel
