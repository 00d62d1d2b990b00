/*
 * Shows the selected elements of an archive as a grid of texts and sends the chosen columns to a
 * table print, a text preview or a text file. Prepare loads the saved settings, builds the
 * headings, fills the cells and applies the stored column mask and order; the click handlers then
 * work on that grid. Print and file output take their cells from the grid, so a changed display
 * choice shows in them after the next FillGrid. The column marks travel as a text of S and N, one
 * character per list item, and outlive the window when StoreMask writes them to the
 * personalisation data. The other settings go to a file of their own when a save button is
 * pressed.
 */
#include "printing/column_list_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/grid_sort_dialog.h"
#include "output/grid_export.h"
#include "output/grid_print_dialog.h"
#include "output/module_printer_form.h"
#include "output/output_commands.h"
#include "printing/print_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kExportModule = 26;
// Compared with the row count including the heading row, so character totals are worked out for up
// to 999 elements. Above that UpdateWidthSummary skips reading the whole grid and shows the column
// count alone.
constexpr int kWidthSummaryRowLimit = 1000;
constexpr int kCharSizeLine = 58;
// The personalisation lines of the four masks, indexed by the family numbers 0 to 3 of
// ColumnListFamily. Reordering one side without the other would hand a family the mask of another.
constexpr int kMaskLines[4] = {297, 298, 299, 328};
constexpr char16_t kSettingsVersion[] = u"Vesione270216";
const QString kFileFilter =
    QStringLiteral("File Dati|*.txt;*.csv|File testo|*.txt|File csv|*.csv|Tutti i file|*.*");

// The family whose mask a combined archive last used.
int lastFamily = 0;
// Puts the remembered family back to 0 when the registered resets run, so a combined archive does
// not pick up a family from before the reset.
StateResetRegistration resetFamily([] { lastFamily = 0; });

// Qt makes push buttons in a dialog auto-default, so Enter in an edit field could press one of
// them. Turning that off here leaves every command of this window to an explicit click. The parent
// owns the button.
QPushButton* button(const QString& caption, QWidget* parent, const QString& hint = QString())
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

}  // namespace

QString& ColumnListMask(int family)
{
    return PersonalisationText(kMaskLines[std::clamp(family, 0, 3)]);
}

// Also a reference: Prepare reads the stored size through it and StoreMask writes the spin box
// value back. Prepare treats 0 or less as not set and uses 10.
int& ColumnListCharSize()
{
    return PersonalisationInteger(kCharSizeLine);
}

// Kinds 1 to 3 give family 0 whatever the archive is, even a null one, because they are tested
// first. For other kinds the archive type decides, and -1 means that no single family fits;
// Prepare then falls back on lastFamily.
int ColumnListFamily(const RecArchivio* archive, int kind)
{
    if (kind >= 1 && kind <= 3)
        return 0;
    if (!archive)
        return -1;
    switch (archive->TipoArc7) {
    case AArticoli78: return 0;
    case AClienti7: return 1;
    case AFornitori7: return 2;
    case APersonale78: return 3;
    default: return -1;
    }
}

// Each pair of archive type and kind has its own settings, so the variants of the list do not
// overwrite one another. With TP_ARC 7 and kind 2 the name part is "Pst_7_2"; a null archive
// counts as type 0.
QString ColumnListSettingsFile(const RecArchivio* archive, int kind)
{
    return GetCompanyScopedSysFile(QStringLiteral("Pst_") + QString::number(archive ? archive->TP_ARC : 0)
                                       + QStringLiteral("_") + QString::number(kind),
                                   QStringLiteral("dat"));
}

// Builds all three tabs and then connects the signals, so the values set during construction do
// not run handlers while later controls are still missing. The pages are created without a parent
// and are taken over by the tab widget; the other widgets belong to their parents and need no
// deletion.
TFormStAnag::TFormStAnag(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormStAnag"));
    setWindowTitle(QStringLiteral("Stampa Anagrafica"));
    PageControl1 = new QTabWidget(this);
    TabSheetDati = new QWidget;
    TabSheetPar = new QWidget;
    TabSheetFile = new QWidget;
    PageControl1->addTab(TabSheetDati, QStringLiteral("Dati"));
    PageControl1->addTab(TabSheetPar, QStringLiteral("Parametri"));
    PageControl1->addTab(TabSheetFile, QStringLiteral("Stampa su File"));

    // "Dati"
    JvSg = new QTableWidget(2, 2, TabSheetDati);
    JvSg->horizontalHeader()->hide();
    JvSg->verticalHeader()->hide();
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyGridStyle(JvSg);
    LabelNum = new QLabel(TabSheetDati);
    BitBtnOrdina = button(QStringLiteral("Ordina"), TabSheetDati);
    BitBtnOttimizza = button(QStringLiteral("Ottimizza"), TabSheetDati,
                             QStringLiteral("Consente di ottimizzare la larghezza delle colonne in base al loro contenuto"));
    auto* dataBar = new QHBoxLayout;
    dataBar->addWidget(LabelNum);
    dataBar->addStretch(1);
    dataBar->addWidget(BitBtnOrdina);
    dataBar->addWidget(BitBtnOttimizza);
    auto* dataLayout = new QVBoxLayout(TabSheetDati);
    dataLayout->addWidget(JvSg, 1);
    dataLayout->addLayout(dataBar);

    // "Parametri"
    auto* columnsBox = new QGroupBox(QStringLiteral("Colonne da Stampare"), TabSheetPar);
    CheckListBox1 = new QListWidget(columnsBox);
    LabelLarghezza = new QLabel(columnsBox);
    LabelLarghezza->setWordWrap(true);
    BitBtnSeleziona = button(QStringLiteral("Seleziona"), columnsBox);
    BitBtnDeseleziona = button(QStringLiteral("Deseleziona"), columnsBox);
    auto* columnsButtons = new QHBoxLayout;
    columnsButtons->addWidget(BitBtnSeleziona);
    columnsButtons->addWidget(BitBtnDeseleziona);
    auto* columnsLayout = new QVBoxLayout(columnsBox);
    columnsLayout->addWidget(CheckListBox1, 1);
    columnsLayout->addWidget(LabelLarghezza);
    columnsLayout->addLayout(columnsButtons);
    // The item positions are the tableDisplay values 0, 1 and 2 of ColumnListCellText, and they
    // are also the numbers written to the settings file. Reordering the captions would change the
    // meaning of both; the same holds for the numeric group below.
    RadioGroupTab = new RadioGroupBox(QStringLiteral(" Nei campi con Tabella visualizzare "), TabSheetPar);
    RadioGroupTab->setItems({QStringLiteral("solo il Valore"), QStringLiteral("il Valore più il Commento"),
                             QStringLiteral("solo il Commento")});
    RadioGroupTab->setItemIndex(0);
    RadioGroupNum = new RadioGroupBox(QStringLiteral(" Trasformare i campi Numerici "), TabSheetPar);
    RadioGroupNum->setItems({QStringLiteral("no"), QStringLiteral("si, con la sola virgola per i decimali"),
                             QStringLiteral("si, con il solo punto per i decimali")});
    RadioGroupNum->setItemIndex(0);
    BitBtnRivisualizza = button(QStringLiteral("Rivisualizza"), TabSheetPar,
                                QStringLiteral("Ricarica e visualizza il riepilogo aggiornato"));
    CheckBoxTabellare = new QCheckBox(QStringLiteral("Stampa Tabellare"), TabSheetPar);
    CheckBoxTabellare->setChecked(true);
    GroupBoxTesto = new QGroupBox(QStringLiteral(" Parametri stampa Testo -> Word  "), TabSheetPar);
    SpinEditCar = new QSpinBox(GroupBoxTesto);
    SpinEditCar->setRange(4, 72);
    SpinEditInterl = new QSpinBox(GroupBoxTesto);
    SpinEditInterl->setRange(1, 1000);
    CheckBoxDescr = new QCheckBox(QStringLiteral("descrizione campi intera"), GroupBoxTesto);
    auto* textLayout = new QGridLayout(GroupBoxTesto);
    textLayout->addWidget(new QLabel(QStringLiteral("dimesione caratteri"), GroupBoxTesto), 0, 0);
    textLayout->addWidget(SpinEditCar, 0, 1);
    textLayout->addWidget(new QLabel(QStringLiteral("interlinea"), GroupBoxTesto), 1, 0);
    textLayout->addWidget(SpinEditInterl, 1, 1);
    textLayout->addWidget(CheckBoxDescr, 2, 0, 1, 2);
    CheckBoxOrdine = new QCheckBox(QStringLiteral("Utilizza l’ordine personalizzato delle colonne"), TabSheetPar);
    GroupBoxOrdine = new QGroupBox(QStringLiteral(" Personalizza l’ordine delle colonne "), TabSheetPar);
    StringGridOrd = new QTableWidget(1, 2, GroupBoxOrdine);
    StringGridOrd->horizontalHeader()->hide();
    StringGridOrd->verticalHeader()->hide();
    ApplyGridStyle(StringGridOrd);
    BitBtnOrdDefault = button(QStringLiteral("Default"), GroupBoxOrdine);
    BitBtnOrdSu = button(QStringLiteral("Su"), GroupBoxOrdine);
    BitBtnOrdGiu = button(QStringLiteral("Giù"), GroupBoxOrdine);
    BitBtnOrdRivis = button(QStringLiteral("Rivisualizza"), GroupBoxOrdine);
    auto* orderButtons = new QHBoxLayout;
    for (QPushButton* b : {BitBtnOrdDefault, BitBtnOrdSu, BitBtnOrdGiu, BitBtnOrdRivis})
        orderButtons->addWidget(b);
    auto* orderLayout = new QVBoxLayout(GroupBoxOrdine);
    orderLayout->addWidget(StringGridOrd, 1);
    orderLayout->addLayout(orderButtons);
    BitBtnSalvaPar = button(QStringLiteral("Salva Parametri"), TabSheetPar);
    auto* parRight = new QVBoxLayout;
    parRight->addWidget(RadioGroupTab);
    parRight->addWidget(RadioGroupNum);
    parRight->addWidget(BitBtnRivisualizza);
    parRight->addWidget(CheckBoxTabellare);
    parRight->addWidget(GroupBoxTesto);
    parRight->addWidget(CheckBoxOrdine);
    parRight->addWidget(GroupBoxOrdine, 1);
    parRight->addWidget(BitBtnSalvaPar);
    auto* parLayout = new QHBoxLayout(TabSheetPar);
    parLayout->addWidget(columnsBox, 1);
    parLayout->addLayout(parRight, 1);

    // "Stampa su File"
    EditFile = new QLineEdit(TabSheetFile);
    BitBtnSfoglia = button(QStringLiteral("Sfoglia ..."), TabSheetFile);
    RadioGroupLinea = new RadioGroupBox(QStringLiteral(" Tipo di riga "), TabSheetFile);
    RadioGroupLinea->setItems(
        {QStringLiteral("Delimitato. I campi sono separati con un carattere (virgola, tabulazione ecc.)"),
         QStringLiteral("A larghezza fissa. I campi sono allineati in colonne utilizzando spazi.")});
    RadioGroupLinea->setItemIndex(0);
    RadioGroupQual = new RadioGroupBox(QStringLiteral(" Qualificatore di testo "), TabSheetFile);
    RadioGroupQual->setItems({QStringLiteral("nessuno"), QStringLiteral("'"), QStringLiteral("\"")});
    RadioGroupQual->setItemIndex(0);
    RadioGroupDelim = new RadioGroupBox(QStringLiteral(" Delimitatore di campo "), TabSheetFile);
    QStringList delimiters;
    // The captions are added in index order, so the chosen item index is directly the delimiter
    // number that FileOptions passes on. UpdateVisibleControls relies on this when it tests for 10
    // and 11.
    for (int i = 0; i < kColumnListDelimiterCount; ++i)
        delimiters << ColumnListDelimiterCaption(i);
    RadioGroupDelim->setItems(delimiters);
    RadioGroupDelim->setColumns(3);
    RadioGroupDelim->setItemIndex(2);
    EditAltro = new QLineEdit(TabSheetFile);
    CheckBoxNomi = new QCheckBox(QStringLiteral("Nomi campo nella prima riga"), TabSheetFile);
    CheckBoxNomi->setChecked(true);
    CheckBoxMin = new QCheckBox(QStringLiteral("Minimizzare la dim. dei campi"), TabSheetFile);
    CheckBoxRiga = new QCheckBox(QStringLiteral("Tutti gli  elementi su un unica riga"), TabSheetFile);
    CheckBoxExcel = new QCheckBox(QStringLiteral("Esportazione Standard (excel)"), TabSheetFile);
    BitBtnStampaFile = button(QStringLiteral("Stampa su file"), TabSheetFile);
    BitBtnSalvaPar2 = button(QStringLiteral("Salva Parametri"), TabSheetFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File"), TabSheetFile));
    fileRow->addWidget(EditFile, 1);
    fileRow->addWidget(BitBtnSfoglia);
    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(RadioGroupDelim, 1);
    delimiterRow->addWidget(EditAltro);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(BitBtnStampaFile);
    fileButtons->addStretch(1);
    fileButtons->addWidget(BitBtnSalvaPar2);
    auto* fileLayout = new QVBoxLayout(TabSheetFile);
    fileLayout->addLayout(fileRow);
    fileLayout->addWidget(CheckBoxExcel);
    fileLayout->addWidget(RadioGroupLinea);
    fileLayout->addWidget(RadioGroupQual);
    fileLayout->addLayout(delimiterRow);
    fileLayout->addWidget(CheckBoxNomi);
    fileLayout->addWidget(CheckBoxMin);
    fileLayout->addWidget(CheckBoxRiga);
    fileLayout->addStretch(1);
    fileLayout->addLayout(fileButtons);

    // The window's buttons.
    BitBtnStampa = button(QStringLiteral("Stampa"), this);
    BitBtnModuli = button(QStringLiteral("Moduli"), this, QStringLiteral("Consente la stampa su moduli"));
    BitBtnEtichette = button(QStringLiteral("Etichette"), this, QStringLiteral("Consente la stampa sulle etichette"));
    BitBtnLettere = button(QStringLiteral("Lettere"), this);
    BitBtnHelp = button(QStringLiteral("Help"), this);
    BitBtnFine = button(QStringLiteral("Fine"), this);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BitBtnStampa, BitBtnModuli, BitBtnEtichette, BitBtnLettere})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(BitBtnHelp);
    bar->addWidget(BitBtnFine);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bar);
    resize(1000, 660);

    connect(BitBtnStampa, &QPushButton::clicked, this, [this] { StampaClick(); });
    connect(BitBtnFine, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { HelpClick(); });
    connect(BitBtnModuli, &QPushButton::clicked, this, [this] { ModuliClick(); });
    connect(BitBtnEtichette, &QPushButton::clicked, this, [this] { EtichetteClick(); });
    connect(BitBtnLettere, &QPushButton::clicked, this, [this] { LettereClick(); });
    connect(BitBtnOrdina, &QPushButton::clicked, this, [this] { OrdinaClick(); });
    connect(BitBtnOttimizza, &QPushButton::clicked, this, [this] { OttimizzaClick(); });
    connect(BitBtnSeleziona, &QPushButton::clicked, this, [this] { SelezionaClick(); });
    connect(BitBtnDeseleziona, &QPushButton::clicked, this, [this] { DeselezionaClick(); });
    connect(BitBtnSfoglia, &QPushButton::clicked, this, [this] { SfogliaClick(); });
    connect(BitBtnStampaFile, &QPushButton::clicked, this, [this] { StampaSuFileClick(); });
    connect(BitBtnSalvaPar, &QPushButton::clicked, this, [this] { SaveDatiStAnag(); });
    connect(BitBtnSalvaPar2, &QPushButton::clicked, this, [this] { SaveDatiStAnag(); });
    connect(BitBtnRivisualizza, &QPushButton::clicked, this, [this] { RivisualizzaClick(); });
    connect(BitBtnOrdDefault, &QPushButton::clicked, this, [this] { OrderDefaultClick(); });
    connect(BitBtnOrdSu, &QPushButton::clicked, this, [this] { OrderUpClick(); });
    connect(BitBtnOrdGiu, &QPushButton::clicked, this, [this] { OrderDownClick(); });
    connect(BitBtnOrdRivis, &QPushButton::clicked, this, [this] { OrderApplyClick(); });
    // Qt reports every change of a check mark, including those made by code. The flag keeps the
    // bulk updates in CheckColumnList and RefillColumnList from measuring the whole grid once per
    // item.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] {
        if (!fillingList_)
            UpdateWidthSummary();
    });
    // This choice decides whether the headings count when column widths are measured, so the total
    // has to be worked out again.
    connect(CheckBoxDescr, &QCheckBox::toggled, this, [this] { UpdateWidthSummary(); });
    connect(CheckBoxExcel, &QCheckBox::toggled, this, [this] { StandardExportClick(); });
    for (QCheckBox* box : {CheckBoxTabellare, CheckBoxOrdine})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateVisibleControls(); });
    for (RadioGroupBox* group : {RadioGroupTab, RadioGroupNum, RadioGroupLinea, RadioGroupDelim})
        connect(group, &RadioGroupBox::itemClicked, this, [this] { UpdateVisibleControls(); });
    connect(EditFile, &QLineEdit::textChanged, this, [this] { UpdateVisibleControls(); });
    connect(StringGridOrd, &QTableWidget::currentCellChanged, this, [this] { UpdateVisibleControls(); });
    // The list follows the order in which the columns appear on screen, so a dragged heading makes
    // it necessary to rebuild the captions.
    connect(JvSg->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { RefillColumnList(); });
}

int TFormStAnag::activeFieldCount() const
{
    return archive_ ? archive_->AritaAtt2_0Ana1Ric[kRecordWindowMode] : 0;
}

// Maps a grid column to its archive field through columnFields_, which ApplyColumnOrder updates
// when columns change place. Column 0, the row number, and columns outside the grid give 0, which
// callers such as OrdinaClick treat as no field.
int TFormStAnag::fieldOfColumn(int column) const
{
    return column >= 1 && column < int(columnFields_.size()) ? columnFields_[std::size_t(column)] : 0;
}

// The order of the steps matters. The archive and the settings path are needed by LoadDatiStAnag,
// the column fields by the headings, the headings by the list captions, and the list by the stored
// mask. The custom order comes last because it moves cells that FillGrid must have written.
void TFormStAnag::Prepare(RecArchivio* archive, int kind)
{
    archive_ = archive;
    kind_ = kind;
    // The copy holds cells of an earlier filling. Clearing it makes the next ApplyColumnOrder take
    // a new one, even when the new grid happens to have the same size.
    hiddenCopy_.clear();
    settingsPath_ = ColumnListSettingsFile(archive, kind);
    LoadDatiStAnag();
    // Counts the selected elements before the grid is sized. The count is also the limit in
    // FillGrid, so the two must describe the same selection.
    rows_ = archive ? CountSelectedElements(archive->PE()) : 0;
    const int fields = activeFieldCount();
    JvSg->setRowCount(rows_ + 1);
    JvSg->setColumnCount(fields + 1);
    LabelNum->setText(QStringLiteral("N. elementi ") + QString::number(rows_));
    SpinEditInterl->setValue(1);
    SpinEditCar->setValue(ColumnListCharSize() > 0 ? ColumnListCharSize() : 10);
    // One entry per grid column, with 0 kept for the number column. With 5 fields there are 6
    // entries, and entries 1 to 5 take their field numbers from the active positions of the
    // archive.
    columnFields_.assign(std::size_t(fields) + 1, 0);
    for (int p = 1; p <= fields; ++p)
        columnFields_[std::size_t(p)] = archive->DatiCampi[std::size_t(p)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode];
    writeHeadings();
    for (int r = 1; r <= rows_; ++r)
        SetGridCellText(JvSg, r, 0, FormatIntegerBlankZero(r));
    PageControl1->setCurrentWidget(TabSheetFile);
    RefillColumnList();
    UpdateVisibleControls();
    FillGrid();
    static const char* const kHelpPages[] = {"anagrafica\\stampa_articoli.html", "anagrafica\\stampa_clienti.html",
                                             "anagrafica\\stampa_fornitori.html", "anagrafica\\stampa_elementi.html"};
    // A family of -1 is replaced by the last one used. Both sources stay within 0 to 3, which
    // keeps the index into kHelpPages valid. The result is remembered because StoreMask needs the
    // same family when the window closes.
    int family = ColumnListFamily(archive, kind);
    if (family < 0)
        family = lastFamily;
    lastFamily = family;
    switch (kind) {
    case 1: helpPage_ = QStringLiteral("anagrafica\\sottoscorta.html"); break;
    case 2: helpPage_ = QStringLiteral("magazzino\\stampa_art_distintabase.html"); break;
    case 3: helpPage_ = QStringLiteral("magazzino\\stampa_listino_pers.html"); break;
    default: helpPage_ = QString::fromUtf8(kHelpPages[family]); break;
    }
    // RefillColumnList left every item checked; here the stored choice replaces that.
    // CheckColumnList keeps the change handler quiet, so the summary is refreshed explicitly
    // afterwards.
    CheckColumnList(ColumnListMask(family));
    UpdateWidthSummary();
    // Proposes the archive name only when the settings gave no file name, so a saved name is kept.
    if (IsBlank(EditFile->text()) && archive)
        EditFile->setText(GetArchiveFileNameCapitalised(archive));
    if (CheckBoxOrdine->isChecked())
        ApplyColumnOrder();
    PageControl1->setCurrentWidget(TabSheetDati);
    JvSg->setFocus();
}

// Needs a preceding Prepare, since that sets lastFamily and with it the mask that is overwritten.
// Only the column marks and the character size are stored here; the remaining choices belong to
// SaveDatiStAnag.
void TFormStAnag::StoreMask()
{
    ColumnListMask(lastFamily) = MaskFromColumnList();
    ColumnListCharSize() = SpinEditCar->value();
}

void TFormStAnag::writeHeadings()
{
    SetGridCellText(JvSg, 0, 0, QStringLiteral("N."));
    for (int c = 1; c < JvSg->columnCount(); ++c)
        SetGridCellText(JvSg, 0, c, archive_ ? GetArchiveFieldName(archive_, fieldOfColumn(c)) : QString());
}

// --- Settings ------------------------------------------------------------------------------------------

void TFormStAnag::LoadDatiStAnag()
{
    SettingsBlockReader reader;
    QString orderList;
    if (FileExists(settingsPath_) && reader.Open(settingsPath_)) {
        reader.ReadText();  // the version, not checked
        EditFile->setText(reader.ReadText());
        EditAltro->setText(reader.ReadText());
        RadioGroupLinea->setItemIndex(std::clamp(reader.ReadInteger(), 0, 1));
        RadioGroupQual->setItemIndex(std::clamp(reader.ReadInteger(), 0, 2));
        RadioGroupDelim->setItemIndex(std::clamp(reader.ReadInteger(), 0, kColumnListDelimiterCount - 1));
        for (QCheckBox* box : {CheckBoxDescr, CheckBoxNomi, CheckBoxTabellare, CheckBoxOrdine, CheckBoxMin, CheckBoxRiga})
            box->setChecked(reader.ReadFlag());
        orderList = reader.ReadText();
        RadioGroupTab->setItemIndex(std::clamp(reader.ReadInteger(), 0, 2));
        RadioGroupNum->setItemIndex(std::clamp(reader.ReadInteger(), 0, 2));
        {
            // Blocked so that StandardExportClick does not run in the middle of loading. It is
            // called once further down, for both branches, when all values are in place.
            const QSignalBlocker blocker(CheckBoxExcel);
            CheckBoxExcel->setChecked(reader.ReadFlag());
        }
        reader.Close();
    } else {
        const GridExportSettings& o = GridExportOptions;
        RadioGroupLinea->setItemIndex(o.FixedWidth ? 1 : 0);
        RadioGroupQual->setItemIndex(std::clamp(o.Qualifier, 0, 2));
        // The export's list has "*" at 10 and "invio" at 11.
        int delimiter = o.Delimiter;
        // The two lists number these entries the other way round, so they are exchanged. The
        // second test must be an else: 11 becomes 10 here, and a separate test for 10 would turn
        // it straight back into 11. The star has no entry of its own in this window and is
        // therefore put into the free text field.
        if (delimiter == kGridExportNewLineDelimiter) {
            delimiter = kColumnListNewLineDelimiter;
        } else if (delimiter == 10) {
            delimiter = kColumnListOtherDelimiter;
            EditAltro->setText(QStringLiteral("*"));
        }
        RadioGroupDelim->setItemIndex(std::clamp(delimiter, 0, kColumnListDelimiterCount - 1));
        RadioGroupNum->setItemIndex(std::clamp(o.NumberTransform, 0, 2));
        CheckBoxNomi->setChecked(o.FieldNames);
        {
            const QSignalBlocker blocker(CheckBoxExcel);
            CheckBoxExcel->setChecked(o.StandardExport);
        }
        if (!o.FileName.isEmpty())
            EditFile->setText(o.FileName);
        CheckBoxDescr->setChecked(false);
    }
    // With the standard export ticked, its fixed choices replace the line, qualifier, delimiter,
    // table and number settings just loaded.
    if (CheckBoxExcel->isChecked())
        StandardExportClick();
    // Runs in both branches. Without a settings file the list is empty and each row gets its own
    // position, which is the default order.
    FillOrderGrid(orderList);
}

// Writes the values in the exact sequence in which LoadDatiStAnag reads them, starting with the
// version text that the reader skips. The six flags depend on the same box order in both loops.
// Returns false, with nothing written, when the file cannot be opened.
bool TFormStAnag::SaveDatiStAnag()
{
    SettingsBlockWriter writer;
    if (!writer.Open(settingsPath_))
        return false;
    writer.WriteText(QString::fromUtf16(kSettingsVersion));
    writer.WriteText(EditFile->text());
    writer.WriteText(EditAltro->text());
    writer.WriteInteger(RadioGroupLinea->itemIndex());
    writer.WriteInteger(RadioGroupQual->itemIndex());
    writer.WriteInteger(RadioGroupDelim->itemIndex());
    for (const QCheckBox* box : {CheckBoxDescr, CheckBoxNomi, CheckBoxTabellare, CheckBoxOrdine, CheckBoxMin, CheckBoxRiga})
        writer.WriteFlag(box->isChecked());
    // Only the positions are saved, not the column names, which FillOrderGrid looks up again. A
    // cell that is no number is stored as 0, and ColumnOrderFromList turns that back into the
    // row's own position.
    std::vector<int> order;
    for (int r = 1; r < StringGridOrd->rowCount(); ++r)
        order.push_back(ParseIntegerOrZero(GridCellText(StringGridOrd, r, 0)));
    writer.WriteText(ColumnOrderToList(order));
    writer.WriteInteger(RadioGroupTab->itemIndex());
    writer.WriteInteger(RadioGroupNum->itemIndex());
    writer.WriteFlag(CheckBoxExcel->isChecked());
    writer.Close();
    return true;
}

// Ticking the box forces the choices of the standard export; unticking leaves them as they are and
// only shows the controls again. The table and number choices do not change the cells already in
// the grid: if they differ from those of the last filling, UpdateVisibleControls shows the button
// that refills it.
void TFormStAnag::StandardExportClick()
{
    if (CheckBoxExcel->isChecked()) {
        RadioGroupLinea->setItemIndex(0);
        RadioGroupQual->setItemIndex(0);
        RadioGroupDelim->setItemIndex(2);
        RadioGroupNum->setItemIndex(1);
        RadioGroupTab->setItemIndex(1);
    }
    UpdateVisibleControls();
}

// --- The grid ------------------------------------------------------------------------------------------

void TFormStAnag::FillGrid()
{
    if (!archive_)
        return;
    const WaitCursor wait;
    // Starts at row 1 and column 1, so the headings and the row numbers written by Prepare stay.
    ClearStringGridFrom(JvSg, 1, 1);
    // Remembers which choices the cells were made with. UpdateVisibleControls compares them with
    // the current ones to decide whether a refill is worth offering.
    filledTable_ = std::max(RadioGroupTab->itemIndex(), 0);
    filledNumbers_ = std::max(RadioGroupNum->itemIndex(), 0);
    const int columns = JvSg->columnCount();
    std::vector<const ELEM*> selected;
    selected.reserve(std::size_t(rows_));
    // Collects the selected elements once, so the column loop below does not walk the chain again
    // for each column. The limit keeps the result within the rows_ data rows the grid was given.
    for (const ELEM* e = archive_->PElemtr ? archive_->PElemtr : archive_->PE(); e; e = e->Psucc)
        if (e->ValidoSel && int(selected.size()) < rows_)
            selected.push_back(e);
    // Column by column, so that each lookup table is loaded once.
    for (int c = 1; c < columns; ++c) {
        const int field = fieldOfColumn(c);
        for (std::size_t r = 0; r < selected.size(); ++r) {
            const QString text = TrimControlChars(GetElementFieldText(archive_, selected[r], field));
            SetGridCellText(JvSg, int(r) + 1, c,
                            ColumnListCellText(archive_, field, text, filledTable_, filledNumbers_));
        }
    }
    UpdateWidthSummary();
    // Measures at most the first 200 data rows, so a long list opens without measuring every cell.
    // OttimizzaClick does the same over all rows.
    AutoSizeGridColumnsDefault(JvSg, 0, columns - 1, 0, std::min(rows_, 200), -1, false);
    UpdateVisibleControls();
}

// Copies the whole grid, with the headings as row 0 and the number column as column 0. The width,
// file and order functions work on this copy and do not touch the widgets.
ColumnListRows TFormStAnag::GridRows() const
{
    ColumnListRows rows;
    rows.reserve(std::size_t(JvSg->rowCount()));
    for (int r = 0; r < JvSg->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < JvSg->columnCount(); ++c)
            cells << GridCellText(JvSg, r, c);
        rows.push_back(cells);
    }
    return rows;
}

std::vector<bool> TFormStAnag::CheckedColumns() const
{
    std::vector<bool> checked(std::size_t(CheckListBox1->count()));
    for (int i = 0; i < CheckListBox1->count(); ++i)
        checked[std::size_t(i)] = CheckListBox1->item(i)->checkState() == Qt::Checked;
    return checked;
}

// Writes one letter per list item, beginning with the item of the number column. If the first and
// third of three items are checked, the result is "SNS".
QString TFormStAnag::MaskFromColumnList() const
{
    QString mask;
    for (const bool on : CheckedColumns())
        mask += on ? u'S' : u'N';
    return mask;
}

// Sets the marks without running the change handler, so the width label and the print button are
// not updated here. Callers that need them current call UpdateWidthSummary afterwards.
void TFormStAnag::CheckColumnList(const QString& mask)
{
    fillingList_ = true;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(IsMaskFlagSet(mask, i) ? Qt::Checked : Qt::Unchecked);
    fillingList_ = false;
}

// Rebuilds the captions in screen order and puts the marks back by list position. On the first
// call the list is empty, so the mask is empty too and every item stays checked.
void TFormStAnag::RefillColumnList()
{
    const QString mask = MaskFromColumnList();
    fillingList_ = true;
    CheckListBox1->clear();
    const QHeaderView* header = JvSg->horizontalHeader();
    for (int visual = 0; visual < JvSg->columnCount(); ++visual) {
        // The header translates the screen position into the grid column whose heading is shown.
        // Passing the list to the constructor appends the item and gives the list ownership, so
        // the clear above deletes the old ones.
        auto* item = new QListWidgetItem(GridCellText(JvSg, 0, header->logicalIndex(visual)), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    fillingList_ = false;
    if (!mask.isEmpty())
        CheckColumnList(mask);
}

// Adds one character of spacing to each checked column: widths of 3, 12 and 0 give 4 + 13 = 17,
// the unchecked column adding nothing. A sum of 0 means that nothing is checked or that the grid
// is over the row limit, and then only the count is shown. Printing needs at least one checked
// column.
void TFormStAnag::UpdateWidthSummary()
{
    const std::vector<bool> checked = CheckedColumns();
    const int count = int(std::count(checked.begin(), checked.end(), true));
    int sum = 0;
    if (JvSg->rowCount() <= kWidthSummaryRowLimit) {
        for (const int width : ColumnListMinimisedWidths(GridRows(), checked, CheckBoxDescr->isChecked()))
            sum += width > 0 ? width + 1 : 0;
    }
    if (sum > 0)
        LabelLarghezza->setText(QStringLiteral("Stampare ") + QString::number(count) + QStringLiteral(" colonne (Tot. ")
                                + QString::number(sum) + QStringLiteral(" caratteri)"));
    else
        LabelLarghezza->setText(QStringLiteral("Numero di colonne da stampare: ") + QString::number(count));
    BitBtnStampa->setEnabled(count > 0 || sum > 0);
}

// Works out all dependent states afresh from the current values, so it can be called after any
// change and in any order.
void TFormStAnag::UpdateVisibleControls()
{
    const bool tabular = CheckBoxTabellare->isChecked();
    GroupBoxTesto->setVisible(!tabular);
    GroupBoxOrdine->setVisible(CheckBoxOrdine->isChecked());
    const int orderRow = StringGridOrd->currentRow();
    // Row 0 holds the headings, so row 1 is the highest a column can reach. With no current row
    // the index is -1 and both buttons are disabled.
    BitBtnOrdSu->setEnabled(orderRow > 1);
    BitBtnOrdGiu->setEnabled(orderRow >= 1 && orderRow < StringGridOrd->rowCount() - 1);
    const bool lineKind = !CheckBoxExcel->isChecked();
    RadioGroupLinea->setVisible(lineKind);
    RadioGroupQual->setVisible(lineKind && RadioGroupLinea->itemIndex() == 0);
    RadioGroupDelim->setVisible(lineKind);
    // Needs no test for the standard export, because StandardExportClick sets the line type to 0
    // and this box belongs to type 1.
    CheckBoxMin->setVisible(RadioGroupLinea->itemIndex() == 1);
    const int delimiter = RadioGroupDelim->itemIndex();
    EditAltro->setVisible(lineKind && delimiter == kColumnListOtherDelimiter);
    // One single line makes no sense when the field delimiter is itself a line end, so the choice
    // disappears for that delimiter.
    CheckBoxRiga->setVisible(lineKind && delimiter != kColumnListNewLineDelimiter);
    BitBtnStampaFile->setVisible(!IsBlank(EditFile->text()));
    BitBtnRivisualizza->setVisible(RadioGroupTab->itemIndex() != filledTable_
                                   || RadioGroupNum->itemIndex() != filledNumbers_);
}

// --- Column order --------------------------------------------------------------------------------------

void TFormStAnag::FillOrderGrid(const QString& list)
{
    const int fields = activeFieldCount();
    StringGridOrd->setRowCount(fields + 1);
    SetGridCellText(StringGridOrd, 0, 0, QStringLiteral("N."));
    SetGridCellText(StringGridOrd, 0, 1, QStringLiteral("Colonna"));
    const std::vector<int> order = ColumnOrderFromList(list, fields, fields);
    for (int r = 1; r <= fields; ++r) {
        const int position = order[std::size_t(r - 1)];
        SetGridCellText(StringGridOrd, r, 0, QString::number(position));
        const int field = archive_ ? archive_->DatiCampi[std::size_t(position)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode] : 0;
        SetGridCellText(StringGridOrd, r, 1, archive_ ? GetArchiveFieldName(archive_, field) : QString());
    }
}

// Rewrites the grid columns in the order of the order grid. Cells are read from hiddenCopy_ and
// not from the grid, because columns are overwritten on the way: with the order 2, 1 column 1
// receives column 2 first, and its own cells would be gone when column 2 needs them.
void TFormStAnag::ApplyColumnOrder()
{
    if (!archive_)
        return;
    const int columns = JvSg->columnCount();
    // Takes a copy when there is none yet or when its row or column count no longer fits the grid.
    // Otherwise the existing copy is used again, so that repeated changes of order start from the
    // same cells.
    if (hiddenCopy_.size() != std::size_t(JvSg->rowCount()) || hiddenCopy_.empty()
        || hiddenCopy_.front().size() != columns)
        hiddenCopy_ = GridRows();
    const int last = LastUsedStringGridRow(JvSg, 0, columns - 1);
    for (int r = 1; r < StringGridOrd->rowCount() && r < columns; ++r) {
        const int c = ParseIntegerOrZero(GridCellText(StringGridOrd, r, 0));
        // A position outside the data columns leaves grid column r as it is. In a grid of 4
        // columns the valid positions are 1 to 3.
        if (c <= 0 || c >= columns)
            continue;
        for (int row = 0; row <= last && row < int(hiddenCopy_.size()); ++row)
            SetGridCellText(JvSg, row, r, hiddenCopy_[std::size_t(row)].value(c));
        // The field has to move with its cells, since sorting, alignment, field widths and the
        // next FillGrid ask fieldOfColumn for it.
        columnFields_[std::size_t(r)] = archive_->DatiCampi[std::size_t(c)].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode];
    }
    const QString mask = MaskFromColumnList();
    RefillColumnList();
    CheckColumnList(mask);
    UpdateWidthSummary();
}

void TFormStAnag::OrderDefaultClick()
{
    FillOrderGrid(QString());
}

// Moves the row in the order grid only; the data grid changes when the order is applied. The
// current cell goes along, so repeated clicks keep moving the same column and the change of cell
// updates the two arrow buttons. OrderDownClick mirrors this at the lower end.
void TFormStAnag::OrderUpClick()
{
    const int row = StringGridOrd->currentRow();
    if (row <= 1)
        return;
    SwapGridRows(StringGridOrd, row, row - 1);
    StringGridOrd->setCurrentCell(row - 1, StringGridOrd->currentColumn());
}

void TFormStAnag::OrderDownClick()
{
    const int row = StringGridOrd->currentRow();
    if (row < 1 || row >= StringGridOrd->rowCount() - 1)
        return;
    SwapGridRows(StringGridOrd, row, row + 1);
    StringGridOrd->setCurrentCell(row + 1, StringGridOrd->currentColumn());
}

void TFormStAnag::OrderApplyClick()
{
    ApplyColumnOrder();
}

// --- Commands ------------------------------------------------------------------------------------------

void TFormStAnag::RivisualizzaClick()
{
    FillGrid();
    if (CheckBoxOrdine->isChecked()) {
        hiddenCopy_.clear();
        ApplyColumnOrder();
    }
    PageControl1->setCurrentWidget(TabSheetDati);
}

// Sorting needs at least two filled data rows, so a last used row below 2 ends it here. The
// current column becomes the proposed one, or column 0 when no cell is current.
void TFormStAnag::OrdinaClick()
{
    const int last = LastUsedStringGridRow(JvSg, 1, JvSg->columnCount() - 1);
    if (last < 2)
        return;
    const int column = std::max(JvSg->currentColumn(), 0);
    const int field = fieldOfColumn(column);
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    // Column 0 has no field and is always compared as a number, otherwise 10 would come before 2.
    // For the other columns NUMOK selects the comparison: 1 numeric, 2 by date, anything else as
    // text.
    request.NumericMode = column == 0 || (archive_ && field > 0 && archive_->DatiCampi[std::size_t(field)].NUMOK == 1);
    request.DateMode = archive_ && field > 0 && archive_->DatiCampi[std::size_t(field)].NUMOK == 2;
    request.FirstRow = 1;
    request.LastRow = last;
    request.PreselectedColumn = column;
    SortStringGridDialog(JvSg, request);
}

void TFormStAnag::OttimizzaClick()
{
    AutoSizeGridColumnsDefault(JvSg, 0, JvSg->columnCount() - 1, 0, JvSg->rowCount() - 1, -1, false);
}

void TFormStAnag::SelezionaClick()
{
    CheckColumnList(QString(CheckListBox1->count(), u'S'));
    UpdateWidthSummary();
}

void TFormStAnag::DeselezionaClick()
{
    CheckColumnList(QString(CheckListBox1->count(), u'N'));
    UpdateWidthSummary();
}

void TFormStAnag::InvertiClick()
{
    if (CheckListBox1->count() == 0)
        return;
    const bool first = CheckListBox1->item(0)->checkState() == Qt::Checked;
    CheckColumnList(QString(CheckListBox1->count(), first ? u'N' : u'S'));
    UpdateWidthSummary();
}

// The dialog leaves its result in the shared ChosenFilePath, which is read only after it reports a
// choice. On cancel the name in the edit field stays.
void TFormStAnag::SfogliaClick()
{
    const QString start = ResolveFileFolder(GetExchangeFolder(), EditFile->text());
    if (!PickFileToOpen(QString(), EditFile->text(), start, kFileFilter, QString()))
        return;
    EditFile->setText(WithTextExtension(ChosenFilePath));
}

// A group without a selected item reports -1; raising that to 0 turns it into the first choice.
ColumnListFileOptions TFormStAnag::FileOptions() const
{
    ColumnListFileOptions o;
    o.fixedWidth = RadioGroupLinea->itemIndex() == 1;
    o.qualifier = std::max(RadioGroupQual->itemIndex(), 0);
    o.delimiter = std::max(RadioGroupDelim->itemIndex(), 0);
    o.otherDelimiter = EditAltro->text();
    o.fieldNames = CheckBoxNomi->isChecked();
    o.minimise = CheckBoxMin->isChecked();
    o.singleLine = CheckBoxRiga->isChecked();
    o.lineSpacing = SpinEditInterl->value();
    return o;
}

// Gathers options, cells and widths first and opens the file only when the target is accepted, so
// a refused name does not touch the disk. Returns true only after the file has been written and
// closed without error.
bool TFormStAnag::StampaSuFile()
{
    // Applied again because the controls may have been changed since the box was ticked;
    // FileOptions below reads the resulting line type, qualifier and delimiter.
    if (CheckBoxExcel->isChecked())
        StandardExportClick();
    const std::vector<bool> checked = CheckedColumns();
    const ColumnListFileOptions options = FileOptions();
    const ColumnListRows rows = GridRows();
    std::vector<int> widths;
    // Delimited output uses the minimised widths too. The declared field lengths come into play
    // only for fixed width without minimising.
    if (!options.fixedWidth || options.minimise) {
        widths = ColumnListMinimisedWidths(rows, checked, CheckBoxDescr->isChecked());
    } else {
        std::vector<int> lengths;
        // Starts at column 1, so the first length belongs to column 1. ColumnListFieldWidths
        // supplies the width of the number column itself.
        for (int c = 1; c < JvSg->columnCount(); ++c)
            lengths.push_back(archive_ ? archive_->DatiCampi[std::size_t(fieldOfColumn(c))].LunghCampo : 0);
        widths = ColumnListFieldWidths(lengths, checked);
    }
    WaitCursor wait;
    TextFile file;
    const QString target = ColumnListFilePath(EditFile->text());
    if (target.isEmpty()) {
        CheckNameInsideFolder(EditFile->text());
        return false;
    }
    const bool opened = file.OpenRewrite(target);
    // The check comes first so that it runs even when opening failed and can report the error; the
    // flag then catches a failure the check let pass.
    if (!CheckWriteIOResult(QStringLiteral("StampaSuFile")) || !opened)
        return false;
    file.Write(ColumnListFileText(rows, checked, widths, options));
    // Buffered text may reach the disk only on closing, so the result of Close counts as part of
    // the write. The wait cursor is released before a message can appear.
    const bool written = file.Close();
    wait.release();
    if (!CheckWriteIOResult(QStringLiteral("StampaSuFile")) || !written)
        return false;
    ShowInfo(QStringLiteral("Stampa su file terminata"));
    return true;
}

void TFormStAnag::StampaSuFileClick()
{
    if (CheckModuleAccess(kExportModule, false, true))
        StampaSuFile();
}

void TFormStAnag::ModuliClick()
{
    ShowModulePrinterForm(archive_, true, false);
}

void TFormStAnag::EtichetteClick()
{
    ShowLabelPrinter(archive_, 1, 0, 0, 0, 0, 0);
}

void TFormStAnag::LettereClick()
{
    ShowLetterModelList(archive_, true, false, false, false, true);
}

void TFormStAnag::HelpClick()
{
    OpenHelpPage(helpPage_);
}

// --- Printing ------------------------------------------------------------------------------------------

void TFormStAnag::PrintTable(const QString& title)
{
    QString mask = MaskFromColumnList();
    BuildCompanyHeaderNote(0);
    GridLeftAlignedColumns left;
    for (int c = 1; c < JvSg->columnCount() && c < int(left.size()); ++c)
        if (archive_ && archive_->DatiCampi[std::size_t(fieldOfColumn(c))].NUMOK == 0)
            left.set(std::size_t(c));
    ShowGridPrintDialog(JvSg, rows_, 0, 1, 0, -1, left, mask, QStringLiteral("DsStAnag"), title, QString(), false);
    CheckColumnList(mask);
}

// Hands size and line spacing to the preview through shared variables and takes them back
// afterwards, so changes made in the preview appear in the spin boxes.
void TFormStAnag::PrintText()
{
    QString mask = MaskFromColumnList();
    GridPrintFontSize = SpinEditCar->value();
    TextPrintLineSpacing = SpinEditInterl->value();
    GridLeftAlignedColumns left;
    for (int c = 1; c < JvSg->columnCount() && c < int(left.size()); ++c)
        if (archive_ && archive_->DatiCampi[std::size_t(fieldOfColumn(c))].NUMOK == 0)
            left.set(std::size_t(c));
    // The preview returns false when the text has to be built again, so each round starts from an
    // empty preview and the current mask. The wait cursor belongs to the loop body and is gone
    // before the condition opens the dialog.
    do {
        const WaitCursor wait;
        ClearTextPreview();
        AddTextPreviewLine(GetPrintDatePrefix() + windowTitle());
        AddTextPreviewLine(QString());
        AddTextPreviewLine(QString());
        GridTextLayout layout;
        FillGridTextPreview(layout, TextGridFromTable(JvSg), 0, JvSg->columnCount() - 1, mask, left, 0, rows_,
                            CheckBoxDescr->isChecked() ? 0 : 1);
        for (const QString& line : layout.lines)
            AddTextPreviewLine(line);
    } while (!ShowTextPreviewDialog(JvSg, 0, JvSg->columnCount() - 1, false, mask));
    SpinEditCar->setValue(GridPrintFontSize);
    SpinEditInterl->setValue(std::clamp(TextPrintLineSpacing, 1, 1000));
    CheckColumnList(mask);
}

// Either print path can switch TabularPrintSelected to the other. If it starts as true and is
// false after PrintTable, the values differ and the next round runs PrintText; when a round leaves
// it unchanged, the loop ends. The check box finally takes the kind used last.
void TFormStAnag::StampaClick()
{
    const QString title = GetPrintDatePrefix() + QStringLiteral("Anagrafica ") + (archive_ ? GetArchiveTitle(archive_) : QString());
    TabularPrintSelected = CheckBoxTabellare->isChecked();
    bool mode = false;
    do {
        mode = TabularPrintSelected;
        if (mode)
            PrintTable(title);
        else
            PrintText();
    } while (mode != TabularPrintSelected);
    // Removed only after the loop, so that a second round does not find the files deleted.
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("1")));
    DeleteFileIfExists(GetNoteTempFileName(QStringLiteral("2")));
    CheckBoxTabellare->setChecked(TabularPrintSelected);
}

void TFormStAnag::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    QDialog::showEvent(event);
    // Runs after the placement is restored, so the shares refer to the restored size. Multiplying
    // before dividing matters in whole numbers, as 12 / 100 alone would be 0. A width of 505 gives
    // 60 and 444, which together still fit.
    StringGridOrd->setColumnWidth(0, StringGridOrd->viewport()->width() * 12 / 100);
    StringGridOrd->setColumnWidth(1, StringGridOrd->viewport()->width() * 88 / 100);
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormStAnag::done(int code)
{
    placement_.Save(this);
    QDialog::done(code);
}

// --- Entry ---------------------------------------------------------------------------------------------

void ShowColumnListPrinter(RecArchivio* archive, int kind)
{
    if (!archive)
        return;
    TFormStAnag form;
    form.Prepare(archive, kind);
    ShowFormModal(form);
    form.StoreMask();
}

}  // namespace zel
