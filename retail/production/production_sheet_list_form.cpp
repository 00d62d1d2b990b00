/*
 * Shows the production sheets found in the folder for one year and lets the user search them,
 * delete one, open one or ask for a new one. The data comes from the file names alone: ReadFolder
 * caches the list, and FillGrid splits each name into cells and applies the search fields. Row 0
 * of the grid holds the titles, so sheets start at row 1, and a row without a file name counts as
 * empty. The answer leaves through a file-local choice record rather than the dialog's result
 * code. Prepare must run before the dialog is shown, as ChooseProductionSheet does, because it
 * clears that record and fills the grid.
 */
#include "retail/production/production_sheet_list_form.h"

#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/text_file_window.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "retail/production/production_sheet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace zel {

namespace {

// The result field is 0 when the list was just closed, 1 for a new sheet and 2 for an existing
// one. It outlives the dialog, so callers can still read number, year and file name afterwards.
ProductionSheetChoice chosen;
StateResetRegistration resetChoice([] { chosen = ProductionSheetChoice(); });

// Fractions of the grid's width; the description takes the rest.
constexpr std::array<double, kListColumnCount> kWidthShares{0.08, 0.10, 0.12, 0, 0.12, 0.93};

}  // namespace

// An alias of the file-local record, not a copy: what the handlers write is seen here at once.
ProductionSheetChoice& ChosenProductionSheet = chosen;

TFormScSchPro::TFormScSchPro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScSchPro"));
    setWindowTitle(QStringLiteral("Seleziona Scheda di Produzione"));

    LabelConta = new QLabel(this);
    // The real header is hidden because row 0 carries the titles; the second row keeps a row 1 in
    // existence even when there is nothing to list.
    StringGrid1 = new QTableWidget(2, kListColumnCount, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyGridStyle(StringGrid1);
    // Both signals are needed: a click on the cell that is already current does not raise
    // currentCellChanged.
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { UpdateButtons(); });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // The title row and the blank rows are ignored. The handler reads the current row, which
        // the first press of the double click has already moved here.
        if (row >= 1 && IsNotBlank(Cell(row, kListFileColumn)))
            VisualizzaSchedaClick();
    });

    GroupBoxRicerca = new QGroupBox(QStringLiteral(" Ricerca le schede: "), this);
    SpinEditAnno = new QSpinBox(GroupBoxRicerca);
    SpinEditAnno->setRange(1900, 2999);
    EditNumero = new QLineEdit(GroupBoxRicerca);
    EditData = new QLineEdit(GroupBoxRicerca);
    EditCodice = new QLineEdit(GroupBoxRicerca);
    EditDescrizione = new QLineEdit(GroupBoxRicerca);
    EditLotto = new QLineEdit(GroupBoxRicerca);
    CheckBoxContiene = new QCheckBox(QStringLiteral("contiene"), GroupBoxRicerca);
    CheckBoxContiene->setChecked(true);
    CheckBoxInizia = new QCheckBox(QStringLiteral("inizia"), GroupBoxRicerca);
    ButtonRicerca = new QPushButton(QStringLiteral("Ricerca"), GroupBoxRicerca);
    ButtonVisualTutti = new QPushButton(QStringLiteral("Visual. tutti"), GroupBoxRicerca);
    auto* search = new QGridLayout(GroupBoxRicerca);
    // Captured by reference and advanced by each call of field. After the six fields it is 6,
    // which is also the span of the options row below.
    int column = 0;
    auto field = [&](const QString& caption, QWidget* edit) {
        search->addWidget(new QLabel(caption, GroupBoxRicerca), 0, column);
        search->addWidget(edit, 1, column);
        ++column;
    };
    field(QStringLiteral("Anno "), SpinEditAnno);
    field(QStringLiteral("Numero "), EditNumero);
    field(QStringLiteral("Data"), EditData);
    field(QStringLiteral("Codice Articolo"), EditCodice);
    field(QStringLiteral("Descrizione"), EditDescrizione);
    field(QStringLiteral("Lotto"), EditLotto);
    search->setColumnStretch(4, 2);
    auto* options = new QHBoxLayout;
    options->addWidget(CheckBoxContiene);
    options->addWidget(CheckBoxInizia);
    options->addStretch(1);
    options->addWidget(ButtonRicerca);
    options->addWidget(ButtonVisualTutti);
    search->addLayout(options, 2, 0, 1, column);

    Gradient = new GradientWidget(this);
    ButtonNuova = new QPushButton(QStringLiteral("Nuova Scheda"), Gradient);
    ButtonVisualizza = new QPushButton(QStringLiteral("Visualizza Scheda"), Gradient);
    ButtonCancella = new QPushButton(QStringLiteral("Cancella"), Gradient);
    ButtonCancella->setToolTip(QStringLiteral("Cancella la scheda di produzione selezionata"));
    ButtonStorico = new QPushButton(QStringLiteral("Storico"), Gradient);
    ButtonStorico->setToolTip(QStringLiteral("Visualizza tutte le operazioni eseguite sulle schede di produzione"));
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), Gradient);
    auto* bar = new QHBoxLayout(Gradient);
    for (QPushButton* b : {ButtonNuova, ButtonVisualizza, ButtonCancella, ButtonStorico})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(ButtonChiudi);
    // Push buttons in a QDialog are auto-default, so Enter in a search field would otherwise press
    // one of them.
    for (QPushButton* b : {ButtonRicerca, ButtonVisualTutti, ButtonNuova, ButtonVisualizza, ButtonCancella,
                           ButtonStorico, ButtonChiudi})
        b->setAutoDefault(false);
    connect(ButtonNuova, &QPushButton::clicked, this, &TFormScSchPro::NuovaSchedaClick);
    connect(ButtonVisualizza, &QPushButton::clicked, this, &TFormScSchPro::VisualizzaSchedaClick);
    connect(ButtonCancella, &QPushButton::clicked, this, &TFormScSchPro::CancellaClick);
    connect(ButtonStorico, &QPushButton::clicked, this, &TFormScSchPro::StoricoClick);
    connect(ButtonRicerca, &QPushButton::clicked, this, &TFormScSchPro::RicercaClick);
    connect(ButtonVisualTutti, &QPushButton::clicked, this, &TFormScSchPro::VisualTuttiClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TFormScSchPro::ChiudiClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelConta);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(GroupBoxRicerca);
    layout->addWidget(Gradient);
    SpinEditAnno->setValue(CurrentDate().year());
    resize(1000, 600);
    // Works only once ButtonVisualizza and ButtonCancella exist, since it dereferences both.
    UpdateButtons();
}

QString TFormScSchPro::Cell(int row, int column) const
{
    return GridCellText(StringGrid1, row, column);
}

int TFormScSchPro::Year() const
{
    return SpinEditAnno->value();
}

// The order matters: the year is set before FillGrid, which lists the folder for it, and
// ComputeHighest reads the numbers out of the filled grid.
void TFormScSchPro::Prepare()
{
    chosen = ProductionSheetChoice();
    SpinEditAnno->setValue(CurrentDocumentYear > 0 ? CurrentDocumentYear : CurrentDate().year());
    ButtonStorico->setVisible(ReservedCommandsEnabled);
    FillGrid(false);
    ComputeHighest();
    SetColumnWidths();
    UpdateButtons();
}

// listedYear_ records which year files_ belongs to, so a later search can tell whether the cached
// list still applies. The label counts the whole list, not the rows left by a search.
void TFormScSchPro::ReadFolder()
{
    files_ = ListProductionSheetFiles(Year());
    listedYear_ = Year();
    LabelConta->setText(QString::number(files_.size()) + QStringLiteral("  Schede di Produzione relative all’anno : ")
                        + QString::number(Year()));
}

void TFormScSchPro::FillGrid(bool filtered)
{
    // An unfiltered fill always rereads the folder; a search reuses the cached names unless the
    // year in the spin box has changed since.
    if (!filtered || listedYear_ != Year())
        ReadFolder();
    StringGrid1->clearContents();
    // Sized for the whole list plus the titles, even when filtering. With 40 files and 3 matches
    // there are 41 rows: 1 to 3 are filled and 4 to 40 stay blank, which is why the handlers test
    // the file name cell.
    StringGrid1->setRowCount(std::max<int>(int(files_.size()) + 1, 2));
    const QStringList titles{QStringLiteral("N."),          QStringLiteral("Data"),  QStringLiteral("Codice Art."),
                             QStringLiteral("Descrizione"), QStringLiteral("Lotto"), QStringLiteral("Nome File")};
    for (int c = 0; c < kListColumnCount; ++c)
        SetGridCellText(StringGrid1, 0, c, titles.at(c));
    const bool begins = CheckBoxInizia->isChecked();
    const bool contains = CheckBoxContiene->isChecked();
    int row = 0;
    for (const QString& file : files_) {
        const ProductionSheetEntry entry = SplitProductionSheetFileName(file);
        // The warning of a name whose date part is not a date keeps the raw text.
        const QString date = NormaliseDateTextOrWarn(entry.date);
        // A sheet must pass all five fields. The date is compared in its normalised form, the same
        // text the grid shows.
        if (filtered
            && !(MatchesProductionSheetFilter(EditCodice->text(), entry.code, begins, contains)
                 && MatchesProductionSheetFilter(EditNumero->text(), entry.number, begins, contains)
                 && MatchesProductionSheetFilter(EditDescrizione->text(), entry.description, begins, contains)
                 && MatchesProductionSheetFilter(EditLotto->text(), entry.lot, begins, contains)
                 && MatchesProductionSheetFilter(EditData->text(), date, begins, contains)))
            continue;
        // Advanced only after the filter, so matches sit together from row 1 without gaps.
        ++row;
        const QStringList cells{entry.number, date, entry.code, entry.description, entry.lot, entry.fileName};
        for (int c = 0; c < kListColumnCount; ++c)
            SetGridCellText(StringGrid1, row, c, cells.at(c));
    }
    // Row 1 always exists because of the minimum of two rows. The buttons are refreshed
    // explicitly, as no signal comes when this cell was already current although its contents have
    // changed.
    StringGrid1->setCurrentCell(1, 0);
    UpdateButtons();
}

// Reads the grid, not files_, so it must follow an unfiltered fill; after a search it would see
// only the matching numbers.
void TFormScSchPro::ComputeHighest()
{
    QStringList numbers;
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        numbers << Cell(row, kListNumberColumn);
    highest_ = HighestProductionSheetNumber(numbers);
}

// The current row can be -1 (no cell), 0 (titles) or a blank row; in these cases viewing is
// disabled and the delete button hidden.
void TFormScSchPro::UpdateButtons()
{
    const int row = StringGrid1->currentRow();
    const bool file = row >= 1 && IsNotBlank(Cell(row, kListFileColumn));
    ButtonVisualizza->setEnabled(file);
    ButtonCancella->setVisible(file);
}

// The four fixed columns take 0.42 of the width. In a viewport of 1000 pixels they get 80, 100,
// 120 and 120, and the description about 576, that is 0.58 less 4 pixels. The file name column,
// 930 wide, therefore begins near the right edge and is reached by scrolling.
void TFormScSchPro::SetColumnWidths()
{
    const int width = StringGrid1->viewport()->width();
    double used = 0;
    for (int c = 0; c < kListColumnCount; ++c) {
        if (c == kListDescriptionColumn || c == kListFileColumn)
            continue;
        used += kWidthShares[size_t(c)];
        StringGrid1->setColumnWidth(c, int(width * kWidthShares[size_t(c)]));
    }
    StringGrid1->setColumnWidth(kListDescriptionColumn, std::max(60, int(width * (1 - used)) - 4));
    StringGrid1->setColumnWidth(kListFileColumn, int(width * kWidthShares[kListFileColumn]));
}

void TFormScSchPro::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    ApplyWindowColours(this, Gradient);
    QDialog::showEvent(event);
    // Prepare measured the viewport before the window was shown, so the widths are worked out
    // again here.
    SetColumnWidths();
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormScSchPro::done(int code)
{
    // Saved before the base class hides the window.
    placement_.Save(this);
    QDialog::done(code);
}

void TFormScSchPro::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

void TFormScSchPro::NuovaSchedaClick()
{
    chosen.result = 1;
    // Based on the value stored by the last ComputeHighest: 41 gives 42.
    chosen.number = highest_ + 1;
    chosen.fileName.clear();
    accept();
}

void TFormScSchPro::VisualizzaSchedaClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 1 || IsBlank(Cell(row, kListFileColumn)))
        return;
    chosen.result = 2;
    chosen.fileName = Cell(row, kListFileColumn);
    // A number cell that is not a whole number gives 0; the file name is what identifies the
    // sheet.
    chosen.number = Cell(row, kListNumberColumn).trimmed().toInt();
    accept();
}

void TFormScSchPro::CancellaClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    const QString number = Cell(row, kListNumberColumn);
    const QString file = Cell(row, kListFileColumn);
    if (!AskYesNo(QStringLiteral("Confermi la cancellazione della Scheda di Produzione N. ") + number) || IsBlank(file))
        return;
    DeleteFileIfExists(ProductionSheetPath(file));
    // Built before the refill below, which replaces the row that the lot is read from.
    const QString line = QStringLiteral("Cancellazione Scheda N. ") + number + QStringLiteral(" Lotto ")
                         + Cell(row, kListLotColumn) + QStringLiteral("  nf=") + file;
    LogSessionEventNamed(kSheetLogArea, QString::fromUtf16(kSheetHistoryFile), line, kSheetDeletedEvent);
    // The history window reads this file, which the session log leaves alone.
    AppendProductionSheetHistory(line);
    // The refill drops any active search, so that ComputeHighest sees every remaining sheet; the
    // deleted one may have held the highest number.
    FillGrid(false);
    ComputeHighest();
}

void TFormScSchPro::StoricoClick()
{
    ShowRecordHistory(QStringLiteral("Schede di Produzione"), QString::fromUtf16(kSheetHistoryFile));
}

void TFormScSchPro::RicercaClick()
{
    FillGrid(true);
}

// The search fields keep their text but are not applied, and the folder is read again.
void TFormScSchPro::VisualTuttiClick()
{
    FillGrid(false);
}

void TFormScSchPro::ChiudiClick()
{
    chosen.result = 0;
    reject();
}

// Returns false when the list was closed without a choice; isNew is then false too. The year is
// taken from the spin box after the dialog ends, because the handlers store only number and file
// name.
bool ChooseProductionSheet(bool& isNew)
{
    TFormScSchPro form;
    form.Prepare();
    ShowFormModal(form);
    chosen.year = form.Year();
    isNew = chosen.result == 1;
    return chosen.result > 0;
}

}  // namespace zel
