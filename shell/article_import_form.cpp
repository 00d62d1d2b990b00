/*
 * Builds the dialog that reads articles from a text file, either adding new ones to the archive or
 * updating those picked beforehand, and opens it from ShowArticleImport. The controls and an
 * ArticleImportSetup are two views of the same settings: ShowSetup() copies a setup into the
 * controls and Setup() reads one back. Loading, saving and running go through such a setup, so a
 * new option needs a line in both methods. The reading itself is done by ArticleImportRun, which
 * gets a snapshot of the settings and reports each line through a callback. The name of the
 * parameter file is kept outside the dialog, so the next opening starts with it.
 */
#include "shell/article_import.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

// When set, this function takes the place of SearchArchiveElements() in ShowArticleImport() for
// choosing the articles to update. Returning false stops there, before the dialog is built.
std::function<bool(RecArchivio*, const QString&)> ArticleImportElementSearch;

namespace {

constexpr int kArticlesModule = 3;
const QString kDefaultParameterName = QStringLiteral("ParamImporta");

// Hands the state reset a function that empties the search hook, so that a replacement set earlier
// does not outlive the reset.
StateResetRegistration resetState([] { ArticleImportElementSearch = nullptr; });

}  // namespace

// Creates the controls, connects them and then fills them, in that order. Filling fires
// textChanged and toggled, whose handlers call UpdateVisibility(), so the controls that method
// touches must exist before the first value is set.
TFormImportaDati::TFormImportaDati(RecArchivio* archive, bool newArticles, QWidget* parent)
    : QDialog(parent), archive_(archive), newArticles_(newArticles)
{
    setWindowTitle(newArticles ? QStringLiteral("Importa Nuovi Articoli") : QStringLiteral("Aggiorna Prezzi/Dati Articoli"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(newArticles ? QStringLiteral("Consente di importare gli articoli nuovi")
                                    : QStringLiteral("Consente di aggiornare i prezzi o gli altri dati"),
                        this);
    Label2 = new QLabel(newArticles ? QStringLiteral("(cioè non in archivio) da un file di testo")
                                    : QStringLiteral("degli articoli ricercati leggendoli da un file di testo"),
                        this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    auto* options = new QGridLayout;
    EditFileDati = new QLineEdit(this);
    BitBtnScegli = new QPushButton(QStringLiteral("Scegli"), this);
    LabelDaLeggere = new QLabel(this);
    options->addWidget(EditFileDati, 0, 0, 1, 3);
    options->addWidget(BitBtnScegli, 0, 3);
    options->addWidget(LabelDaLeggere, 1, 0, 1, 4);
    EditParametri = new QLineEdit(this);
    EditParametri->setReadOnly(true);
    BitBtnCambia = new QPushButton(QStringLiteral("Cambia"), this);
    BitBtnSalva = new QPushButton(QStringLiteral("Salva"), this);
    options->addWidget(EditParametri, 2, 0, 1, 2);
    options->addWidget(BitBtnCambia, 2, 2);
    options->addWidget(BitBtnSalva, 2, 3);
    RadioGroupChiave = new RadioGroupBox(QStringLiteral(" Controlla gli articoli utilizzando ... "), this);
    RadioGroupChiave->setItems(
        {QStringLiteral("Codice articolo"), QStringLiteral("Codice Fornitore"), QStringLiteral("Codice a Barre")});
    RadioGroupChiave->setColumns(3);
    options->addWidget(RadioGroupChiave, 3, 0, 1, 4);
    CheckBoxPrefisso = new QCheckBox(
        QStringLiteral("Inizializzare il codice dei nuovi articoli aggiungendo un eventuale prefisso"), this);
    options->addWidget(CheckBoxPrefisso, 4, 0, 1, 4, Qt::AlignLeft);
    LabelPrefisso = new QLabel(QStringLiteral("eventuale prefisso da aggiungere"), this);
    EditPrefisso = new QLineEdit(this);
    options->addWidget(LabelPrefisso, 5, 0);
    options->addWidget(EditPrefisso, 5, 1);
    CheckBoxConferma = new QCheckBox(QStringLiteral("Chiedere conferma per ogni articolo"), this);
    options->addWidget(CheckBoxConferma, 6, 0, 1, 2, Qt::AlignLeft);
    CheckBoxSalta = new QCheckBox(QStringLiteral("Salta le prime"), this);
    SpinEditSalta = new QSpinBox(this);
    SpinEditSalta->setRange(0, 999999);
    options->addWidget(CheckBoxSalta, 6, 2, Qt::AlignRight);
    options->addWidget(SpinEditSalta, 6, 3);
    layout->addLayout(options);

    // New articles need seven columns, an update five. The table has one row more than Arita for
    // the fixed heading row, and at least two rows in total: Arita 12 gives 13 rows, while a null
    // archive gives max(2, 1) = 2.
    const int columns = newArticles ? 7 : 5;
    const int rows = (archive ? archive->Arita : 0) + 1;
    StringGrid1 = new QTableWidget(std::max(2, rows), columns, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    SetGridFixedCells(StringGrid1, 1, 2);
    StringGrid1->setColumnWidth(0, 32);
    StringGrid1->setColumnWidth(1, 180);
    for (int c = 2; c < columns; ++c)
        StringGrid1->setColumnWidth(c, c == kArticleColumnValue ? 160 : 80);
    StringGrid1->setMinimumSize(560, 260);
    layout->addWidget(StringGrid1, 1);

    auto* current = new QHBoxLayout;
    LabelLetti = new QLabel(this);
    EditRigaCorrente = new QLineEdit(this);
    EditRigaCorrente->setReadOnly(true);
    current->addWidget(LabelLetti);
    current->addWidget(EditRigaCorrente, 1);
    layout->addLayout(current);
    LabelLetti->hide();
    EditRigaCorrente->hide();

    auto* buttons = new QHBoxLayout;
    BitBtnImporta = new QPushButton(QStringLiteral("Importa"), this);
    BitBtnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    BitBtnHelp = new QPushButton(QStringLiteral("Help"), this);
    buttons->addStretch();
    buttons->addWidget(BitBtnImporta);
    buttons->addWidget(BitBtnAnnulla);
    buttons->addWidget(BitBtnHelp);
    layout->addLayout(buttons);

    // The page depends on the mode and is captured by value below, because this local string is
    // gone by the time the Help button is clicked.
    const QString help = newArticles ? QStringLiteral("anagrafica\\importa_articoli.html")
                                     : QStringLiteral("anagrafica\\aggiorna_prezzi.html");
    connect(BitBtnScegli, &QPushButton::clicked, this, [this] { BitBtnScegliClick(); });
    connect(BitBtnCambia, &QPushButton::clicked, this, [this] { BitBtnCambiaClick(); });
    connect(BitBtnSalva, &QPushButton::clicked, this, [this] { BitBtnSalvaClick(); });
    connect(BitBtnImporta, &QPushButton::clicked, this, [this] { BitBtnImportaClick(); });
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [help] { OpenHelpPage(help); });
    connect(EditFileDati, &QLineEdit::textChanged, this, [this] { UpdateVisibility(); });
    connect(CheckBoxPrefisso, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });

    // The defaults, then the parameter file of the set name over them.
    QString name = ArticleImportParameterName().trimmed();
    // A blank name, as after the field was left empty, falls back to the default, so a parameter
    // path is not built from an empty name.
    if (name.isEmpty())
        name = kDefaultParameterName;
    EditParametri->setText(name);
    // The mode goes into the setup before the grid is initialised from it, and the file is read
    // last so that its values win. The result of the load is not needed here: the setup is shown
    // either way, with the initial values where nothing was read.
    ArticleImportSetup setup;
    setup.newArticles = newArticles;
    InitialiseArticleImportGrid(archive, setup);
    LoadArticleImportParameters(ArticleImportParameterPath(name), setup);
    ShowSetup(setup);
}

// Reads the dialog into a fresh setup. The grid is initialised first, which gives it its size, its
// headings and its leading columns; then just the cells the user may edit are copied over it. The
// dialog itself is not changed, so this can be called at any moment.
ArticleImportSetup TFormImportaDati::Setup() const
{
    ArticleImportSetup setup;
    setup.newArticles = newArticles_;
    InitialiseArticleImportGrid(archive_, setup);
    setup.dataFile = EditFileDati->text().trimmed();
    setup.prefix = EditPrefisso->text();
    // With no radio button selected the index is negative, and max(0, -1) makes that choice 0, the
    // article code.
    setup.keyChoice = std::max(0, RadioGroupChiave->itemIndex());
    setup.prefixOn = CheckBoxPrefisso->isChecked();
    setup.confirmEach = CheckBoxConferma->isChecked();
    setup.skipFirst = CheckBoxSalta->isChecked();
    setup.skipLines = SpinEditSalta->value();
    // Row 0 holds the headings and the columns before kArticleColumnPosition are fixed, so both
    // are skipped. ShowSetup() locks exactly these cells; the two bounds have to change together.
    for (std::size_t r = 1; r < setup.grid.size(); ++r) {
        for (int c = kArticleColumnPosition; c <= setup.LastColumn(); ++c)
            setup.grid[r][std::size_t(c)] = GridCellText(StringGrid1, int(r), c);
    }
    return setup;
}

// The reverse of Setup(): puts the values of a setup into the controls and locks the grid cells
// that are not for input. Used at construction and after another parameter file was loaded.
void TFormImportaDati::ShowSetup(const ArticleImportSetup& setup)
{
    EditFileDati->setText(setup.dataFile);
    EditPrefisso->setText(setup.prefix);
    RadioGroupChiave->setItemIndex(setup.keyChoice);
    CheckBoxPrefisso->setChecked(setup.prefixOn);
    CheckBoxConferma->setChecked(setup.confirmEach);
    CheckBoxSalta->setChecked(setup.skipFirst);
    // The spin box keeps the value inside its range of 0 to 999999, so an out-of-range number from
    // a file is cut to the nearest limit: -5 is shown, and later read back, as 0.
    SpinEditSalta->setValue(setup.skipLines);
    // Stops at the shorter of the two grids. Surplus rows of the setup are not shown, and table
    // rows beyond the setup keep their contents.
    for (std::size_t r = 0; r < setup.grid.size() && int(r) < StringGrid1->rowCount(); ++r) {
        for (int c = 0; c <= setup.LastColumn(); ++c) {
            SetGridCellText(StringGrid1, int(r), c, setup.grid[r][std::size_t(c)]);
            // The text is set first because the item is used here without a check and has to exist
            // by now. Clearing the one flag leaves the cell selectable but closed to typing.
            if (c < kArticleColumnPosition || r == 0) {
                QTableWidgetItem* item = StringGrid1->item(int(r), c);
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
        }
    }
    // Needed although the signals lead here too: Qt sends textChanged and toggled just for real
    // changes. On a first showing with no data file and no prefix ticked neither fires, and the
    // Import button would stay visible.
    UpdateVisibility();
}

// Derives what is shown from the mode, the data file field and the prefix box. Hiding a control
// does not clear it: Setup() still reads the value of a hidden one.
void TFormImportaDati::UpdateVisibility()
{
    // Without a file name there is nothing to run, so the button that starts the import is hidden
    // rather than checked when clicked.
    BitBtnImporta->setVisible(IsNotBlank(EditFileDati->text()));
    CheckBoxPrefisso->setVisible(newArticles_);
    const bool prefix = newArticles_ && CheckBoxPrefisso->isChecked();
    LabelPrefisso->setVisible(prefix);
    EditPrefisso->setVisible(prefix);
}

void TFormImportaDati::BitBtnScegliClick()
{
    // The picker leaves its result in the shared ChosenFilePath. A cancelled dialog or a blank
    // path leaves the field and the line count as they were.
    if (!PickFileToOpen(QStringLiteral("Archivio da importare"), EditFileDati->text(), SysFolder,
                        QStringLiteral("File Dati|*.txt;*.csv|File testo|*.txt|File csv|*.csv|Tutti i file|*.*"),
                        QString())
        || IsBlank(ChosenFilePath))
        return;
    EditFileDati->setText(ChosenFilePath);
    // The count covers the whole file, including lines the skip option will pass over. It is
    // refreshed by this button alone; a path typed by hand leaves the label unchanged.
    LabelDaLeggere->setText(QStringLiteral("Articoli da leggere ") + QString::number(ContaRighe(ChosenFilePath)));
}

void TFormImportaDati::BitBtnCambiaClick()
{
    if (!PickFileToOpen(QStringLiteral("File parametri"), EditParametri->text(), SysFolder,
                        QStringLiteral("File parametri|*.ida"), QStringLiteral("ida"))
        || IsBlank(ChosenFilePath))
        return;
    // Copied out of the shared variable at once, so the steps below do not depend on it staying
    // the same.
    const QString path = ChosenFilePath;
    // Just the name is kept, without folder and last extension: "listino.nord.ida" becomes
    // "listino.nord". Later saves build their path from this name through
    // ArticleImportParameterPath().
    EditParametri->setText(QFileInfo(path).completeBaseName());
    // The load starts from the values on screen, not from the defaults. If it fails, the controls
    // are not touched and the user's entries remain.
    ArticleImportSetup setup = Setup();
    if (LoadArticleImportParameters(path, setup))
        ShowSetup(setup);
}

void TFormImportaDati::BitBtnSalvaClick()
{
    SaveArticleImportParameters(ArticleImportParameterPath(EditParametri->text()), Setup());
}

// Runs the import and closes the dialog when it succeeds. A false result or a file error returns
// early, which keeps the dialog open and does not store the parameters.
void TFormImportaDati::BitBtnImportaClick()
{
    // One snapshot serves both the run and the later save, so the stored parameters are the ones
    // the run worked with.
    const ArticleImportSetup setup = Setup();
    ArticleImportRun run(archive_, setup);
    EditRigaCorrente->show();
    LabelLetti->show();
    // Shows progress while the file is read. The callback holds a pointer to the dialog, which is
    // sound because the run is local to this method and ends before the dialog does.
    run.lineRead = [this](int count, const QString& line) {
        EditRigaCorrente->setText(line);
        LabelLetti->setText(QStringLiteral("Letta riga N. ") + QString::number(count));
    };
    // A data file that cannot be read, or an archive that cannot be written, is reported by the file's
    // name and the dialog stays for another choice.
    try {
        if (!run.ImportaAggiorna())
            return;
    } catch (const IoError& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
        return;
    }
    // Reached after a successful run. The settings are stored under the name shown, without the
    // user having to press "Salva".
    SaveArticleImportParameters(ArticleImportParameterPath(EditParametri->text()), setup);
    // What the file said and the archive could not take is named, never passed over.
    const QString report = run.Report();
    if (!report.isEmpty())
        ShowWarning(report);
    accept();
}

void ShowArticleImport(RecArchivio* articles, int mode)
{
    if (!articles || !CheckModuleAccess(kArticlesModule, true, true))
        return;
    // Mode 0 updates existing articles; any other value, negative ones included, imports new ones.
    const bool newArticles = mode != 0;
    // The two modes need different things first. New articles need the archives of this type
    // loaded, while an update needs a selection of articles to work on; if either is not obtained,
    // no dialog appears.
    if (newArticles) {
        if (!EnsureArchivesLoaded(articles->TipoArc7))
            return;
    } else {
        const QString caption = QStringLiteral("Articoli su cui effettuare l'aggiornamento");
        const bool chosen = ArticleImportElementSearch
                                ? ArticleImportElementSearch(articles, caption)
                                : SearchArchiveElements(articles, caption, false, true, false, false, false, false);
        if (!chosen)
            return;
    }
    // The dialog lives on the stack beyond its modal run, so its parameter field can still be read
    // after it was closed, whichever button closed it.
    TFormImportaDati form(articles, newArticles);
    ShowFormModal(form);
    // Kept also after "Annulla".
    ArticleImportParameterName() = form.EditParametri->text().trimmed();
}

}  // namespace zel
