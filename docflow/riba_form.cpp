/*
 * Runs the dialog that turns a list of documents into bank receipts, lets the user correct them,
 * and has the bank file written or a list printed. Prepare loads the field tables and the bank
 * settings, then reads the documents into a detail grid, which feeds the file, and a summary grid
 * for sorting and printing. Grid edits go through CommitRibaCell, and changes that can affect the
 * numbering end in RenumberRibaRows, which refreshes numbers and total. The flag filling_ tells
 * edits by the user from cells filled by code. OpenRibaForm keeps the order: Prepare, modal run,
 * Finish, log.
 */
#include "docflow/riba_form.h"

#include "archive/file_dialogs.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/window_positions.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_file_window.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "docflow/riba_file.h"
#include "docflow/riba_tables.h"
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/document_hooks.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {
namespace {

// What the form remembers from one opening to the next during the run.
struct RibaFormSettings {
    // Used for the first opening; Finish then replaces it with the name last shown in EditDrb.
    QString bankDataName = QStringLiteral("Banca");
    // False stands for the summary page, so a form closed on one of the two other pages reopens on
    // the summary.
    bool detailPageActive = false;
    KeptWindowPlacement placement;
};
// Lives outside the form because each opening builds a new TFormRiba: Prepare and the constructor
// read it, Finish writes it.
RibaFormSettings ribaFormSettings;
StateResetRegistration resetRibaFormSettings([] { ribaFormSettings = RibaFormSettings(); });

// Each column at least as wide as its heading needs (its text in the header's own font, with the
// header's margins), so that no heading is cut.
void FitColumnsToHeadings(QTableWidget* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < grid->columnCount(); ++c) {
        const int wanted = std::max(header->sectionSizeHint(c), header->minimumSectionSize());
        // Columns are only ever widened, so a width that is already larger than the heading needs
        // stays as it is.
        if (grid->columnWidth(c) < wanted)
            grid->setColumnWidth(c, wanted);
    }
}

// A QTableWidget cell has no item until one is set, so a null item reads as empty text.
QString Cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// An existing item is reused, which keeps its flags, such as the read-only names in GridBanca.
// Changing its text emits itemChanged, so callers raise filling_ first unless they want
// CommitRibaCell to run.
void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// Blank rows are copied too, so index r in the result is row r of the grid and each row has
// columnCount cells. The loops here and in the sort rely on that when they index cells directly.
std::vector<QStringList> GridRows(const QTableWidget* grid)
{
    std::vector<QStringList> rows(grid->rowCount());
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            rows[r].append(Cell(grid, r, c));
    return rows;
}

// Writes every cell of the grid, not only those in rows: with 3 rows and a minimum of 100, rows 3
// to 99 are blanked. Text left by a longer earlier content therefore cannot survive below the new
// rows.
void SetGridRows(QTableWidget* grid, const std::vector<QStringList>& rows, int minimumRows)
{
    grid->setRowCount(std::max<int>(minimumRows, int(rows.size())));
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            SetCell(grid, r, c, r < int(rows.size()) && c < rows[r].size() ? rows[r].at(c) : QString());
}

// A table row may be shorter than expected. A missing cell reads as empty, which CommitRibaCell
// takes as length 0 (no limit), not mandatory and not numeric.
QString SpecCell(const QStringList& row, int column)
{
    return column < row.size() ? row.at(column) : QString();
}

// The amount in red and right-aligned, the debtor in navy, column 10 slightly darker.
class RibaCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option from the item's data and has to run first, or its values
        // could replace the colours and alignment set below.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == kRibaAmountCents) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        } else if (index.column() == kRibaDebtorName) {
            option->palette.setColor(QPalette::Text, QColor(0, 0, 0x80));
        } else if (index.column() == kRibaDebtorBank) {
            // A factor of 108 makes the base colour about 8 percent darker, so the shade follows
            // the palette in use instead of being fixed.
            option->backgroundBrush = option->palette.color(QPalette::Base).darker(108);
        }
    }
};

QPushButton* AddButton(QHBoxLayout* row, const QString& caption)
{
    auto* button = new QPushButton(caption);
    row->addWidget(button);
    return button;
}

}  // namespace

// Builds the widgets and connections only; the grids stay without rows until Prepare is called,
// which must happen before the form is shown.
TFormRiba::TFormRiba(const QString& documentList, QWidget* parent) : QDialog(parent), documentList_(documentList)
{
    setObjectName(QStringLiteral("FormRiba"));
    setWindowTitle(QStringLiteral("Ricevute Bancarie"));
    resize(1100, 680);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    layout->addWidget(PageControl1);

    auto* parameters = new QWidget;
    auto* p = new QVBoxLayout(parameters);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Data")));
    EditData = new QLineEdit;
    dateRow->addWidget(EditData);
    dateRow->addStretch();
    p->addLayout(dateRow);
    auto* mediumRow = new QHBoxLayout;
    mediumRow->addWidget(new QLabel(QStringLiteral("Nome supporto")));
    EditSupporto = new QLineEdit;
    mediumRow->addWidget(EditSupporto);
    CheckOre = new QCheckBox(QStringLiteral("Ins. ore"));
    mediumRow->addWidget(CheckOre);
    p->addLayout(mediumRow);
    p->addWidget(new QLabel(QStringLiteral("Nome file Ri.Ba. da creare per la Banca")));
    auto* fileRow = new QHBoxLayout;
    EditFileBanca = new QLineEdit;
    fileRow->addWidget(EditFileBanca);
    ButtonSfoglia = AddButton(fileRow, QStringLiteral("Sfoglia ..."));
    p->addLayout(fileRow);
    CheckObbligatori = new QCheckBox(QStringLiteral("Escludere il controllo sui campi obbligatori"));
    CheckNumerici = new QCheckBox(QStringLiteral("Escludere il controllo sui campi numerici"));
    CheckAccorpa = new QCheckBox(QStringLiteral("Accorpa documenti dello stesso cliente con la stessa data di pagamento"));
    p->addWidget(CheckObbligatori);
    p->addWidget(CheckNumerici);
    p->addWidget(CheckAccorpa);
    p->addWidget(new QLabel(QStringLiteral("Nome file dati relativo alla Banca:")));
    auto* drbRow = new QHBoxLayout;
    EditDrb = new QLineEdit;
    drbRow->addWidget(EditDrb);
    ButtonCambia = AddButton(drbRow, QStringLiteral("Cambia"));
    ButtonSalva = AddButton(drbRow, QStringLiteral("Salva"));
    p->addLayout(drbRow);
    p->addStretch();
    PageControl1->addTab(parameters, QStringLiteral("Parametri"));

    GridDett = new QTableWidget(0, kRibaDetailColumnCount);
    PageControl1->addTab(GridDett, QStringLiteral("File   Ri.Ba."));
    GridBanca = new QTableWidget(0, 2);
    GridBanca->setHorizontalHeaderLabels({QStringLiteral("Nome Campo"), QStringLiteral("Valore")});
    GridBanca->horizontalHeader()->setStretchLastSection(true);
    PageControl1->addTab(GridBanca, QStringLiteral("Dati Banca"));
    GridRiep = new QTableWidget(0, kRibaSummaryColumnCount);
    PageControl1->addTab(GridRiep, QStringLiteral("Riepilogo Ri.Ba."));
    for (QTableWidget* grid : {GridDett, GridBanca, GridRiep}) {
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->installEventFilter(this);
        // Fires for changes made by code as well as by the user. Without the test of filling_,
        // each cell loaded into a grid would be validated and could raise error messages.
        connect(grid, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem* item) {
            if (!filling_)
                CommitRibaCell(grid, item->row(), item->column());
        });
        // LabelField is created further down. The lambda reads the member when the signal arrives,
        // and no cell can become current while the grids have no rows.
        connect(grid, &QTableWidget::currentCellChanged, this,
                [this, grid](int row, int column) { LabelField->setText(RibaFieldHelp(grid, row, column)); });
    }
    // The summary is filled by code alone, which is why CommitRibaCell ignores this grid.
    GridRiep->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QTableWidget* grid : {GridDett, GridRiep}) {
        // A view does not take ownership of its delegate, so the grid is passed as parent and
        // deletes it.
        grid->setItemDelegate(new RibaCellDelegate(grid));
        grid->setAlternatingRowColors(true);
    }

    LabelField = new QLabel;
    LabelField->setWordWrap(true);
    layout->addWidget(LabelField);
    auto* totals = new QHBoxLayout;
    LabelTot = new QLabel;
    LabelTot2 = new QLabel;
    totals->addWidget(LabelTot);
    totals->addWidget(LabelTot2);
    // One total on the form: the second label is the same total, kept for its click.
    LabelTot2->hide();
    totals->addStretch();
    layout->addLayout(totals);
    LabelTot->installEventFilter(this);
    LabelTot2->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    ButtonCrea = AddButton(buttons, QStringLiteral("Crea File per la Banca"));
    ButtonAccorpa = AddButton(buttons, QStringLiteral("Accorpa"));
    ButtonCancella = AddButton(buttons, QStringLiteral("Cancella"));
    ButtonStampa = AddButton(buttons, QStringLiteral("Stampa"));
    ButtonOrdina = AddButton(buttons, QStringLiteral("Ordina"));
    ButtonStorico = AddButton(buttons, QStringLiteral("Storico"));
    buttons->addStretch();
    ButtonChiudi = AddButton(buttons, QStringLiteral("Chiudi"));
    layout->addLayout(buttons);

    connect(ButtonCrea, &QPushButton::clicked, this, &TFormRiba::ButtonCreaClick);
    connect(ButtonAccorpa, &QPushButton::clicked, this, &TFormRiba::ButtonAccorpaClick);
    connect(ButtonCancella, &QPushButton::clicked, this, &TFormRiba::ButtonCancellaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormRiba::ButtonStampaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormRiba::ButtonOrdinaClick);
    connect(ButtonStorico, &QPushButton::clicked, this, &TFormRiba::ButtonStoricoClick);
    connect(ButtonSfoglia, &QPushButton::clicked, this, &TFormRiba::ButtonSfogliaClick);
    connect(ButtonCambia, &QPushButton::clicked, this, &TFormRiba::ButtonCambiaClick);
    connect(ButtonSalva, &QPushButton::clicked, this, &TFormRiba::ButtonSalvaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Connected to clicked, not toggled: ShowBankSettings ticks the box with setChecked, which
    // does not emit clicked, so loading the settings does not overwrite the saved medium name with
    // the current time.
    connect(CheckOre, &QCheckBox::clicked, this, &TFormRiba::CheckOreClick);
    // textChanged also comes for setText, so a file name loaded from the settings or chosen in the
    // dialog shows the create button too. These connections follow the creation of the buttons
    // because UpdateButtons uses them.
    connect(EditFileBanca, &QLineEdit::textChanged, this, &TFormRiba::UpdateButtons);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormRiba::UpdateButtons);
    // setText does not emit editingFinished, so rewriting the box here does not call the handler
    // again.
    connect(EditDrb, &QLineEdit::editingFinished, this,
            [this] { EditDrb->setText(PlainRibaBankFileName(EditDrb->text())); });

    // This order is the column layout of the summary, used elsewhere by number: the sort reads
    // columns 1 and 4, the search for the last used row column 3, and Prepare renames 10, 11, 12
    // and 15.
    const QStringList summaryHeadings{
        QStringLiteral("N°"), QStringLiteral("Data Pagamento"), QStringLiteral("Importo"),
        QStringLiteral("Riferimenti al debito"), QStringLiteral("Descrizione debitore"), QStringLiteral("Indirizzo"),
        QStringLiteral("CAP"), QStringLiteral("Città"), QStringLiteral("Partita IVA"), QStringLiteral("Codice Fiscale"),
        QStringLiteral("Banca"), QStringLiteral("ABI"), QStringLiteral("CAB"), QStringLiteral("N. Fattura"),
        QStringLiteral("Data Fattura"), QStringLiteral("Codice")};
    GridRiep->setHorizontalHeaderLabels(summaryHeadings);
    PageControl1->setCurrentIndex(ribaFormSettings.detailPageActive ? kRibaPageDetail : kRibaPageSummary);
    UpdateButtons();
}

// The order matters: the bank table gives GridBanca its rows, the rows decide how many values
// BankSettings collects, the loaded settings decide whether receipts are merged, and only then are
// the documents read and numbered.
void TFormRiba::Prepare()
{
    filling_ = true;
    EditData->setText(FormatSystemDate(CurrentDate()));
    bankSpec_ = LoadRibaSpecTable(JoinSysFolder(QStringLiteral("RiBaDati.txt")));
    detailSpec_ = LoadRibaSpecTable(JoinSysFolder(QStringLiteral("RiBaDett.txt")));
    EditDrb->setText(ribaFormSettings.bankDataName);
    GridBanca->setRowCount(int(bankSpec_.rows.size()));
    for (int r = 0; r < int(bankSpec_.rows.size()); ++r) {
        SetCell(GridBanca, r, 0, SpecCell(bankSpec_.rows[r], kRibaSpecName));
        SetCell(GridBanca, r, 1, QString());
        // Only the value column may be edited. The item surely exists here, since SetCell has just
        // filled it.
        GridBanca->item(r, 0)->setFlags(GridBanca->item(r, 0)->flags() & ~Qt::ItemIsEditable);
    }
    GridBanca->resizeColumnToContents(0);
    // Starts from what the empty form shows, so bankValues already has one entry per grid row
    // before the bank's file is read over it.
    RibaBankSettings settings = BankSettings();
    LoadRibaBankFile(RibaBankFilePath(EditDrb->text()), settings);
    // What the company's own data give fills the values not typed yet.
    FillRibaBankValuesFromCompany(settings.bankValues);
    // Sets CheckAccorpa, which is tested after the documents are read, and the file name that
    // decides whether the create button shows.
    ShowBankSettings(settings);
    // The file's layout needs its 20 columns even when the table describes fewer.
    const int columns = std::max<int>(kRibaDetailColumnCount, int(detailSpec_.rows.size()) - 1);
    // Row 0 of the table describes no column, so column c takes its heading from row c + 1: 26
    // table rows give 25 columns, while 15 rows still give 20, the last ones headed by their
    // number.
    GridDett->setColumnCount(columns);
    QStringList headings;
    for (int c = 0; c < columns; ++c)
        headings.append(c + 1 < int(detailSpec_.rows.size()) ? SpecCell(detailSpec_.rows[c + 1], kRibaSpecName)
                                                             : QString::number(c));
    GridDett->setHorizontalHeaderLabels(headings);
    if (const RecArchivio* customers = CustomersArchive.get()) {
        // Pairs of summary column and field role. The roles are those GetRibaDebtorData reads for
        // bank, ABI, CAB and code, so these columns carry the names the customers archive gives to
        // the same fields. A blank name leaves the default heading.
        const std::pair<int, int> named[] = {{10, 33}, {11, 34}, {12, 35}, {15, 8}};
        for (const auto& [column, role] : named) {
            const QString name = GetPredefinedFieldName(customers, role);
            if (IsNotBlank(name))
                GridRiep->setHorizontalHeaderItem(column, new QTableWidgetItem(name));
        }
    }
    // Every heading whole (the customers' own field names too), and the bank data's names.
    for (QTableWidget* grid : {GridDett, GridRiep, GridBanca})
        FitColumnsToHeadings(grid);
    filling_ = false;
    FillRibaRowsFromDocuments();
    // Merging ends with its own renumbering, so numbers and total are brought up to date once in
    // either case.
    if (CheckAccorpa->isChecked())
        ButtonAccorpaClick();
    else
        RenumberRibaRows();
    created_ = printed_ = false;
    UpdateButtons();
    ribaFormSettings.placement.Restore(this);
}

// Reads the widgets, so it must run after the modal loop ends but before the form is destroyed.
// The bank settings are saved however the form was closed; there is no way to leave and discard
// them.
void TFormRiba::Finish()
{
    ribaFormSettings.placement.Save(this);
    SaveRibaBankFile(RibaBankFilePath(EditDrb->text()), BankSettings());
    ribaFormSettings.bankDataName = PlainRibaBankFileName(EditDrb->text());
    ribaFormSettings.detailPageActive = PageControl1->currentIndex() == kRibaPageDetail;
}

std::vector<QStringList> TFormRiba::DetailRows() const
{
    return GridRows(GridDett);
}

// Passing the present row count as minimum keeps the spare blank rows for receipts typed by hand,
// even when fewer rows come back.
void TFormRiba::SetDetailRows(const std::vector<QStringList>& rows)
{
    filling_ = true;
    SetGridRows(GridDett, rows, GridDett->rowCount());
    filling_ = false;
}

std::vector<QStringList> TFormRiba::SummaryRows() const
{
    return GridRows(GridRiep);
}

void TFormRiba::SetSummaryRows(const std::vector<QStringList>& rows)
{
    filling_ = true;
    SetGridRows(GridRiep, rows, GridRiep->rowCount());
    filling_ = false;
}

RibaBankSettings TFormRiba::BankSettings() const
{
    RibaBankSettings s;
    s.mediumName = EditSupporto->text();
    s.insertTime = CheckOre->isChecked();
    s.bankFileName = EditFileBanca->text();
    s.excludeMandatoryChecks = CheckObbligatori->isChecked();
    s.excludeNumericChecks = CheckNumerici->isChecked();
    s.mergeSameDebtorAndDate = CheckAccorpa->isChecked();
    // An empty entry at index 0 makes the value of grid row k sit at index k, as RibaFileInput
    // expects; the loop below therefore starts from row 1.
    s.bankValues.append(QString());
    for (int r = 1; r < GridBanca->rowCount(); ++r)
        s.bankValues.append(Cell(GridBanca, r, 1));
    return s;
}

// Values missing from a shorter list are shown blank. The flag filling_ is a plain bool and ends
// false here, so a caller that goes on filling cells must raise it again.
void TFormRiba::ShowBankSettings(const RibaBankSettings& s)
{
    filling_ = true;
    EditSupporto->setText(s.mediumName);
    CheckOre->setChecked(s.insertTime);
    EditFileBanca->setText(s.bankFileName);
    CheckObbligatori->setChecked(s.excludeMandatoryChecks);
    CheckNumerici->setChecked(s.excludeNumericChecks);
    CheckAccorpa->setChecked(s.mergeSameDebtorAndDate);
    for (int r = 1; r < GridBanca->rowCount(); ++r)
        SetCell(GridBanca, r, 1, r < s.bankValues.size() ? s.bankValues.at(r) : QString());
    filling_ = false;
}

// Cents stay integers until this point and are divided only for display: 123456 is shown from the
// value 1234.56.
void TFormRiba::ShowTotal(qint64 cents, int count)
{
    const QString text = QStringLiteral("Totale ") + FormatNumber(DocumentTotalsFormatCode, false, double(cents) / 100.0) +
                         QStringLiteral("   su ") + QString::number(count) + QStringLiteral(" RiBa");
    LabelTot->setText(text);
    LabelTot2->setText(text);
}

// Takes the rows out of the grid, has them numbered and totalled, and puts them back. The zel::
// prefix is needed because this method hides the free function of the same name.
void TFormRiba::RenumberRibaRows()
{
    std::vector<QStringList> rows = DetailRows();
    const RibaTotals totals = zel::RenumberRibaRows(rows);
    SetDetailRows(rows);
    ShowTotal(totals.amountCents, totals.count);
}

// Without a valid code, an open customers archive or a matching customer, the result is empty, and
// the document's receipts are still added, with these fields blank.
RibaDebtorData GetRibaDebtorData(int partyCode)
{
    RibaDebtorData d;
    RecArchivio* customers = CustomersArchive.get();
    if (partyCode <= 0 || !customers)
        return d;
    const ELEM* party = FindPartyForDocument(customers, partyCode, true);
    if (!party)
        return d;
    const auto field = [&](int role) { return GetElementPredefinedValueTrim(customers, party, role); };
    d.abi = field(34);
    d.cab = field(35);
    d.bank = field(33);
    d.code = field(8);
    d.address = field(3);
    d.postalCode = field(6);
    // Two archive fields are joined by a space here, and in the same way for the name below.
    d.town = field(4) + u' ' + field(5);
    d.name = field(1) + u' ' + field(2);
    return d;
}

void AddDocumentRibaRows(int number, std::vector<QStringList>& detailRows, std::vector<QStringList>& summaryRows)
{
    // The caller passes 0 for text that is not a number, so an unreadable reference ends in this
    // message and the remaining documents are still processed.
    if (number < 1) {
        ShowError(QStringLiteral("Numero documento errato ") + QString::number(number));
        return;
    }
    // ReadCurrentDocument works on this global number, so the document read here stays the current
    // one after the call. A document that cannot be read, or that fails the owner test, is skipped
    // without a message from this function.
    CurrentDocumentNumber = number;
    if (!ReadCurrentDocument() || !IsDocumentOwnerSilent())
        return;
    // A reference into the shared header, not a copy: no other document may be read before the
    // rows have been added.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    RibaDocumentData document;
    document.number = number;
    document.numberText = GetDocumentNumberText();
    document.year = h.DAA;
    document.date = FormatDateText(h.DGG, h.DMM, h.DAA);
    document.kindName = h.NomeDoc;
    document.instalments = h.sScadDoc;
    document.creditNote = h.NotaCreditoOk;
    document.fiscalCode = h.CodiceFisc;
    document.vatNumber = h.PartitaIva;
    AddRibaInstalmentRows(document, GetRibaDebtorData(h.NOMECLIFATT), detailRows, summaryRows);
}

void TFormRiba::FillRibaRowsFromDocuments()
{
    std::vector<QStringList> detail, summary;
    // Each turn takes one reference off the front of the list and goes on with the rest, until
    // only blanks remain.
    for (QString list = documentList_; !IsBlank(list);) {
        QString numberText, rest;
        ApplyDocumentReferenceText(list, numberText, rest);
        // A rest that is no shorter means nothing was consumed; going on would repeat the same
        // reference for ever.
        if (rest.size() >= list.size())
            break;
        list = rest;
        AddDocumentRibaRows(ParseIntegerOrZero(numberText), detail, summary);
    }
    // With 4 hyphens in the list the base is 104 rows. 74 receipts still fit with 30 rows free; 75
    // pass the limit and the grid gets 75 + 45 = 120.
    const int rows = 100 + int(documentList_.count(QLatin1Char('-')));
    // Room to complete receipts by hand below the last one.
    const int minimum = int(detail.size()) + 30 > rows ? int(detail.size()) + 45 : rows;
    filling_ = true;
    // Both grids are refilled under the guard with the same minimum, and SetGridRows adds rows if
    // the summary needs more than that.
    GridDett->setRowCount(0);
    GridRiep->setRowCount(0);
    SetGridRows(GridDett, detail, minimum);
    SetGridRows(GridRiep, summary, minimum);
    filling_ = false;
}

// Returns -1 when the column is blank throughout. Callers count on this: the sort then handles 0
// rows and the print makes a table with the headings alone.
int TFormRiba::LastUsedRow(QTableWidget* grid, int column) const
{
    for (int r = grid->rowCount() - 1; r >= 0; --r)
        if (!IsBlank(Cell(grid, r, column)))
            return r;
    return -1;
}

// Sorts a copy of the used rows and writes it back. For the time of the sort, column 1 holds a key
// made of date and debtor name instead of the date.
void TFormRiba::SortRibaSummaryByDate()
{
    const int last = LastUsedRow(GridRiep, 3);
    // Counts rows, not indexes: a last used row of 1499 means 1500 rows and asks first. A refusal
    // leaves the grid as it was and the sort button enabled.
    if (last + 1 >= 1500 && !ConfirmLongSort(last + 1))
        return;
    ShowWaitWindow(QStringLiteral("Ordino Tabella"), false);
    std::vector<QStringList> rows = SummaryRows();
    rows.resize(last + 1);
    for (QStringList& row : rows) {
        int d = 0, m = 0, y = 0;
        const int key = ParseDateText(row.at(1), d, m, y) ? MakeDateKey35(d, m, y) : 0;
        // The date key is padded to 10 characters so that keys of different length line up: 9999
        // becomes six blanks and the digits, 10000 five. The name after it orders receipts of the
        // same date.
        row[1] = QString::number(key).rightJustified(10) + QLatin1Char(' ') + row.at(4);
    }
    // Neighbours swapped until a pass finds none out of order; the numbers in column 0 stay put.
    for (bool swapped = true; swapped;) {
        // The loop ends only because equal keys are not swapped: CompareCellValues must be false
        // for two equal values, or a pass would always find something to do.
        swapped = false;
        for (int r = 0; r + 1 < int(rows.size()); ++r)
            if (CompareCellValues(false, true, rows[r + 1].at(1), rows[r].at(1))) {
                // Starts from 1, so the sort key in column 1 moves with its row while the
                // progressive number stays in place.
                for (int c = 1; c < rows[r].size(); ++c)
                    std::swap(rows[r][c], rows[r + 1][c]);
                swapped = true;
            }
    }
    // The first 10 characters are the padded key, turned back into a date. The name appended to it
    // is simply dropped, as column 4 still has it.
    for (QStringList& row : rows)
        row[1] = DateKey35ToDateText(row.at(1).left(10).trimmed().toInt());
    filling_ = true;
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            SetCell(GridRiep, r, c, rows[r].at(c));
    filling_ = false;
    HideWaitWindow();
    // The summary cannot be edited by hand, so the order just made stays and there is nothing left
    // to sort.
    ButtonOrdina->setEnabled(false);
}

// The bank table describes one grid row per table row, the detail table one grid column per table
// row, shifted by one for its first row. The summary has no description and gives null. For the
// detail grid the caller must pass a column of 0 or more.
const QStringList* TFormRiba::SpecRow(QTableWidget* grid, int column, int row) const
{
    if (grid == GridBanca && row >= 0 && row < int(bankSpec_.rows.size()))
        return &bankSpec_.rows[row];
    if (grid == GridDett && column + 1 < int(detailSpec_.rows.size()))
        return &detailSpec_.rows[column + 1];
    return nullptr;
}

// Cleans, checks and rewrites a cell the user has just changed. Apart from cutting text that is
// too long, the checks only warn: a blank mandatory value or a wrong number stays in the cell, and
// the checks made when the file is written can find it again.
void TFormRiba::CommitRibaCell(QTableWidget* grid, int row, int column)
{
    if ((grid == GridBanca && column != 1) || (grid == GridDett && column == 0) || grid == GridRiep)
        return;
    QString value = RemoveControlCharsTrim(Cell(grid, row, column));
    // A lone plus sign repeats the cell above, so a column can be filled down quickly; in row 0
    // there is nothing above and the sign is kept as typed.
    if (row > 0 && value == QStringLiteral("+"))
        value = Cell(grid, row - 1, column);
    const QStringList* spec = SpecRow(grid, column, row);
    // Detail cells are checked only in rows with an amount, so a receipt can be typed in any order
    // without messages. The cell already holds the new text, so typing the amount itself is
    // checked too.
    const bool checked = spec && (grid == GridBanca || !IsBlank(Cell(grid, row, kRibaAmountCents)));
    if (checked) {
        // A blank or non-numeric length converts to 0, which means no limit. With length 5, the
        // text "ABCDEFG" gives a message and becomes "ABCDE".
        const int length = SpecCell(*spec, kRibaSpecLength).trimmed().toInt();
        if (length > 0 && value.size() > length) {
            ShowError(QStringLiteral("Lunghezza errata [") + SpecCell(*spec, kRibaSpecDescription) + QLatin1Char(']'));
            value = value.left(length);
        }
        const bool mandatory = SpecCell(*spec, kRibaSpecMandatory).left(1).toUpper() == QStringLiteral("O");
        if (IsBlank(value) && mandatory && !CheckObbligatori->isChecked())
            ShowError(QStringLiteral("Dato Obbligatorio"));
        const bool numeric = SpecCell(*spec, kRibaSpecNumeric).left(1).toUpper() == QStringLiteral("N");
        if (numeric && !IsBlank(value)) {
            double number = 0;
            // A number that parses is rewritten as a plain integer, halves rounded away from zero:
            // 12.5 becomes 13. Leading zeros are not kept.
            if (ParseNumber(value, number, 0))
                value = QString::number(qint64(std::llround(number)));
            else if (!CheckNumerici->isChecked())
                ShowError(QStringLiteral("Numero \"") + value + QStringLiteral("\" errato"));
        }
    }
    // Writing the cleaned value emits itemChanged again; the flag stops this method from calling
    // itself.
    filling_ = true;
    SetCell(grid, row, column, value);
    filling_ = false;
    // An amount added or removed changes which rows are numbered as well as the total, so both are
    // worked out again.
    if (grid == GridDett && column == kRibaAmountCents)
        RenumberRibaRows();
}

// Builds one line from the field's table row, for example "ABI, 5 car., Obbligatorio, Numerico: "
// and the description, with the record type added for detail columns. Empty text clears the label
// when no cell is current.
QString TFormRiba::RibaFieldHelp(QTableWidget* grid, int row, int column) const
{
    if (grid == GridRiep || row < 0 || column < 0)
        return QString();
    const QStringList* spec = SpecRow(grid, column, row);
    if (!spec)
        return QString();
    QString text = SpecCell(*spec, kRibaSpecName) + QStringLiteral(", ") + SpecCell(*spec, kRibaSpecLength).trimmed() +
                   QStringLiteral(" car., ") +
                   (SpecCell(*spec, kRibaSpecMandatory).left(1).toUpper() == QStringLiteral("O")
                        ? QStringLiteral("Obbligatorio")
                        : QStringLiteral("Facoltativo")) +
                   QStringLiteral(", ") +
                   (SpecCell(*spec, kRibaSpecNumeric).left(1).toUpper() == QStringLiteral("N")
                        ? QStringLiteral("Numerico")
                        : QStringLiteral("Alfanumerico")) +
                   QStringLiteral(": ") + SpecCell(*spec, kRibaSpecDescription);
    if (grid == GridDett)
        text += QStringLiteral(" [Rec. ") + SpecCell(*spec, kRibaSpecRecordType) + QLatin1Char(']');
    return text;
}

// Collects the form into an input of its own, so the writer works on copies and not on the grids.
void TFormRiba::ButtonCreaClick()
{
    RibaFileInput input;
    const RibaBankSettings settings = BankSettings();
    input.bankValues = settings.bankValues;
    input.detailRows = DetailRows();
    input.creationDate = EditData->text();
    input.mediumName = EditSupporto->text();
    input.excludeMandatoryChecks = settings.excludeMandatoryChecks;
    input.excludeNumericChecks = settings.excludeNumericChecks;
    // Only ever set to true: once one file has been created, a later refused attempt does not take
    // it back, and the log still records the creation.
    if (WriteRibaBankFile(EditFileBanca->text(), input))
        created_ = true;
    // The writer renumbers the rows it is given, so they go back to the grid even when no file was
    // written.
    SetDetailRows(input.detailRows);
}

// If merging leaves fewer rows, SetDetailRows blanks the rest of the grid. Numbers and total come
// last because they depend on the merged rows.
void TFormRiba::ButtonAccorpaClick()
{
    std::vector<QStringList> rows = DetailRows();
    MergeRibaRows(rows);
    SetDetailRows(rows);
    RenumberRibaRows();
}

// Blanks the current row without removing it. A row with no amount loses its number, so clearing
// the second of three receipts leaves the others numbered 1 and 2.
void TFormRiba::ButtonCancellaClick()
{
    const int row = GridDett->currentRow();
    if (row < 0)
        return;
    filling_ = true;
    for (int c = 0; c < GridDett->columnCount(); ++c)
        SetCell(GridDett, row, c, QString());
    filling_ = false;
    RenumberRibaRows();
}

void TFormRiba::ButtonOrdinaClick()
{
    SortRibaSummaryByDate();
}

QString TFormRiba::RibaPrintTitle() const
{
    return QStringLiteral("Elenco Ri.Ba. del ") + EditData->text();
}

// The last row is the last one with an amount, so rows below it are not printed; blank rows
// between receipts are.
void TFormRiba::PrintRibaDetail()
{
    PrintRibaGrid(GridDett, LastUsedRow(GridDett, kRibaAmountCents), kRibaDetailPrintSlot, QString());
}

void TFormRiba::PrintRibaSummary()
{
    PrintRibaGrid(GridRiep, LastUsedRow(GridRiep, 3), kRibaSummaryPrintSlot, LabelTot->text());
}

// Copies the used rows into a temporary table shifted down by one. With lastRow 4 the table has 6
// rows: headings in row 0, data in 1 to 5, and lastRow + 1 is the last row passed to the preview.
void TFormRiba::PrintRibaGrid(QTableWidget* grid, int lastRow, int slot, const QString& note)
{
    // The preview reads its headings from the first row: the headings, then the used rows.
    QTableWidget print(lastRow + 2, grid->columnCount());
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* heading = grid->horizontalHeaderItem(c);
        // The temporary table owns these items and frees them when it goes out of scope, after the
        // preview call has returned.
        print.setItem(0, c, new QTableWidgetItem(heading ? heading->text() : QString()));
        for (int r = 0; r <= lastRow; ++r)
            print.setItem(r + 1, c, new QTableWidgetItem(Cell(grid, r, c)));
    }
    QString mask;
    PreviewGridForPrint(&print, slot, 0, note, RibaPrintTitle(), mask, GridLeftAlignedColumns(), 0, lastRow + 1, 0,
                        grid->columnCount() - 1);
}

void TFormRiba::ButtonStampaClick()
{
    if (PageControl1->currentIndex() == kRibaPageDetail)
        PrintRibaDetail();
    else
        PrintRibaSummary();
    // Set once the print method returns; OpenRibaForm uses it to decide whether there is something
    // to log.
    printed_ = true;
}

void TFormRiba::ButtonStoricoClick()
{
    ShowRecordHistory(windowTitle(), QString::fromLatin1(kRibaHistoryFile));
}

void TFormRiba::ButtonSfogliaClick()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = QStringLiteral("Nome file Ri.Ba. da creare per la Banca");
    request.fileName = EditFileBanca->text();
    request.filter = QStringLiteral("File Dati|*.txt;*.csv|File testo|*.txt|File csv|*.csv|Tutti i file|*.*");
    // No choice leaves the present name untouched. A chosen one goes in through setText, which
    // also updates the buttons.
    if (const std::optional<QString> chosen = RunFileDialog(request))
        EditFileBanca->setText(AddExtensionIfMissing(*chosen, QStringLiteral("txt")));
}

void TFormRiba::ButtonCambiaClick()
{
    // Leaving the dialog without a choice changes nothing, neither the name nor the values.
    if (!PickFileWithDialog(QStringLiteral("Banca..."), QStringLiteral("Seleziona"), EditDrb->text(), false, false,
                            QString(), QString(), QString(), QStringLiteral("drb"), GetSysFolderResolved()))
        return;
    EditDrb->setText(PlainRibaBankFileName(ChosenFilePath));
    // The values on the form are the starting point, and they are shown again only if the file
    // loads. Otherwise the form keeps them under the newly chosen name, and Finish saves them
    // there.
    RibaBankSettings settings = BankSettings();
    if (LoadRibaBankFile(RibaBankFilePath(EditDrb->text()), settings))
        ShowBankSettings(settings);
}

// Uses the name now in the box, so typing a new name and pressing this button stores the present
// values under it; typing alone loads nothing.
void TFormRiba::ButtonSalvaClick()
{
    SaveRibaBankFile(RibaBankFilePath(EditDrb->text()), BankSettings());
}

// Only ticking the box writes the time; clearing it leaves the medium name as it is.
void TFormRiba::CheckOreClick()
{
    if (CheckOre->isChecked())
        EditSupporto->setText(QStringLiteral("Creato alle ") + FormatSystemTime(CurrentDateTime().time()));
}

// Shows on each page only the buttons that act on it. The create button also needs a file name and
// is hidden on the summary, whose rows are not what the file is made from.
void TFormRiba::UpdateButtons()
{
    const int page = PageControl1->currentIndex();
    ButtonCrea->setVisible(!IsBlank(EditFileBanca->text()) && page != kRibaPageSummary);
    ButtonAccorpa->setVisible(page == kRibaPageDetail);
    ButtonCancella->setVisible(page == kRibaPageDetail);
    ButtonStampa->setVisible(page == kRibaPageDetail || page == kRibaPageSummary);
    ButtonOrdina->setVisible(page == kRibaPageSummary);
}

bool TFormRiba::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the total works it out again from the detail grid. The event is still passed on
    // to the base class.
    if ((watched == LabelTot || watched == LabelTot2) && event->type() == QEvent::MouseButtonRelease)
        RenumberRibaRows();
    return QDialog::eventFilter(watched, event);
}

// Creation takes precedence: when a file was created and a list printed as well, only the creation
// is named.
QString RibaLogEntry(bool created, const QString& documentList, const QString& seriesLetter)
{
    return (created ? QStringLiteral("Creato il file") : QStringLiteral("Stampato il riepilogo")) +
           QStringLiteral(" delle Ri.Ba. per i documenti (") + documentList + QStringLiteral(") bollettario ") +
           seriesLetter;
}

// Nothing is logged unless a file was created or a page printed. Finish comes before that test, so
// placement and bank settings are kept in every case.
void OpenRibaForm(const QString& documentList)
{
    LoadCurrentDocumentParameters();
    TFormRiba form(documentList);
    form.Prepare();
    ShowFormModal(form);
    form.Finish();
    if (!form.Created() && !form.Printed())
        return;
    const QString entry = RibaLogEntry(form.Created(), documentList, GetCurrentSeriesLetter());
    LogSessionEventNamed(2, QString::fromLatin1(kRibaHistoryFile), entry, kRibaLogEventCode);
    // The session log keeps no history of its own for this form: "Storico" reads this file.
    QString line = FormatSystemDateTime(CurrentDateTime()) + QStringLiteral(" -> ");
    const QString actor = GetStationDisplayName();
    if (IsNotBlank(actor))
        line += QStringLiteral(" - [") + actor + QStringLiteral("] ");
    TextFile file;
    // If the history file cannot be opened, the line is left out without a message; the session
    // event above has already been logged.
    if (file.OpenAppendOrCreate(BuildFilePath(ArchiveRootFolder, QString::fromLatin1(kRibaHistoryFile)))) {
        file.WriteLine(line + entry);
        file.Close();
    }
    TakeIOResult();
}

}  // namespace zel
