/*
 * Adds up business documents by year and month and shows how the years differ. A run walks the key
 * file of each year for the chosen books, reduces every accepted document, or its rows when a
 * filter or the measure needs them, to signed values and adds these to VariationTable, from which
 * the grid of the base window is drawn. The scan works through the current kind, series, year and
 * key, which are globals, so the opening command saves the document in hand and restores it
 * afterwards. The parameters are kept in a last-used line and in settings files, both read
 * strictly by position.
 */
#include "analyses/turnover_variation_form.h"

#include "analyses/analysis_forms.h"
#include "analyses/analysis_settings.h"
#include "archive/archive_model.h"
#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_year_reader.h"
#include "documents/document_totals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <span>

namespace zel {

namespace {

// The personalisation line of the window's last-used parameters.
constexpr int kLastUsedLine = 387;
constexpr int kPrintSlot = 19;
constexpr int kSettingsEmptyLines = 120;
// The last-used line and the settings file both hold six book flags, however many books are
// listed. Another number would shift the fields that follow in what is already stored.
constexpr int kBookFlags = 6;
// The fixed rate of the lira to the euro: 3872540 lire make 2000 euro.
constexpr double kLirePerEuro = 1936.27;

// Kept outside the window, which is built anew at each opening, so that the rounding code and the
// print mask outlast it.
struct TurnoverVariationState {
    QString periodText;
    int customFormatCode = 0;
    QString printMask = QStringLiteral("SSSSSSSSSSSSSSSSSSSS");
};
TurnoverVariationState state;
const StateResetRegistration resetState([] { state = TurnoverVariationState(); });

// The kind's words in the run's caption.
QString KindCaptionText(int kind)
{
    // Kinds count from 1, one more than the item of the kind combo. An unknown kind gives an empty
    // text, so the caption shows empty quotation marks.
    switch (kind) {
    case 1: return GetInvoiceNamePlural();
    case 2: return GetDeliveryNoteNamePlural();
    case 3: return GetOrderNamePlural();
    case 4: return GetQuoteNamePlural();
    case 5: return QStringLiteral("delle Fatture di Acquisto");
    case 6: return QStringLiteral("dei DdT di Acquisto");
    case 7: return QStringLiteral("degli Ordini Fornitori");
    default: return QString();
    }
}

}  // namespace

// One document or document row reduced to what the table and the filters need.
struct TurnoverVariationForm::Movement {
    QString code, description, party, town, province, zone;
    int month = 0;
    int year = 0;
    double value = 0;
    // Slots 0 to 2 are filled from the document's header and 3 to 6 from a row. The scan relies on
    // this split when it reads the rows for the category groups 3 to 6.
    std::array<int, 7> categories{};
    bool newCustomer = false;

    // The numbers are those of the filter boxes and their texts. Code and description exist just
    // on rows, so ticking filter 0 or 1 makes the scan read the rows; the other four are filled
    // from the header.
    const QString& text(int filter) const
    {
        switch (filter) {
        case 0: return code;
        case 1: return description;
        case 2: return party;
        case 3: return town;
        case 4: return province;
        default: return zone;
        }
    }
};

QString& TurnoverVariationLastUsed()
{
    return PersonalisationText(kLastUsedLine);
}

namespace {

// Moves column `from` of every row to `to`, the columns between shifting by one, with its width.
void MoveGridColumn(QTableWidget* grid, int from, int to)
{
    // Read before the shift, which overwrites it. With columns A, B, C at 1, 2, 3, a move from 1
    // to 3 gives B, C, A.
    const int width = grid->columnWidth(from);
    const int step = from < to ? 1 : -1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        // The item is taken out rather than copied, since an item can sit in one cell of one table
        // and setItem would delete what it replaces. An empty cell travels as a null.
        QTableWidgetItem* moved = grid->takeItem(row, from);
        for (int column = from; column != to; column += step)
            grid->setItem(row, column, grid->takeItem(row, column + step));
        grid->setItem(row, to, moved);
    }
    for (int column = from; column != to; column += step)
        grid->setColumnWidth(column, grid->columnWidth(column + step));
    grid->setColumnWidth(to, width);
}

}  // namespace

TurnoverVariationForm::TurnoverVariationForm(QWidget* parent) : StockVariationForm(parent)
{
    setObjectName(QStringLiteral("FormvRpFatt"));
    setWindowTitle(QStringLiteral("Analisi Variazione sui Documenti"));
    // Here the user may move the grid's year columns by a thin strip above them; the cells themselves
    // move, so that the print follows. The month column stays first.
    QHeaderView* header = JvSg->horizontalHeader();
    header->show();
    header->setFixedHeight(6);
    header->setSectionsMovable(true);
    // The header has already moved its section when this runs. The move is undone with the signals
    // blocked, so that it does not come back here, and logical and visible column numbers stay
    // equal; the cells are then moved instead. A move from or to column 0 is just undone.
    connect(header, &QHeaderView::sectionMoved, this, [this, header](int, int from, int to) {
        {
            const QSignalBlocker block(header);
            header->moveSection(to, from);
        }
        if (from > 0 && to > 0)
            MoveGridColumn(JvSg, from, to);
    });
    // The side and its movement types belong to the stock ledger.
    RadioGroup1->hide();
    GroupBox10->hide();

    RadioGroup2 = new RadioGroupBox(QStringLiteral(" Nei documenti analizzare: "), TabSheet1);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setItems({QStringLiteral("l'imponibile"), QStringLiteral("il totale"), QStringLiteral("la quantità"),
                           QStringLiteral("il margine lordo")});
    RadioGroup2->setItemIndex(0);
    GroupBox_Boll = new QGroupBox(QStringLiteral(" Bollettari da analizzare "), TabSheet1);
    GroupBox_Boll->setObjectName(QStringLiteral("GroupBox_Boll"));
    CheckListBox_Boll = new QListWidget(GroupBox_Boll);
    CheckListBox_Boll->setObjectName(QStringLiteral("CheckListBox_Boll"));
    CheckListBox_Boll->setMinimumHeight(60);
    (new QVBoxLayout(GroupBox_Boll))->addWidget(CheckListBox_Boll);
    ComboBox_Tp12345 = new QComboBox(TabSheet1);
    ComboBox_Tp12345->setObjectName(QStringLiteral("ComboBox_Tp12345"));
    ComboBox_Tp12345->setToolTip(QStringLiteral("Documenti da analizzare"));
    CheckBox_vpv = new QCheckBox(QStringLiteral("Visualizza (Progressivo variazioni)"), TabSheet1);
    CheckBox_vpv->setObjectName(QStringLiteral("CheckBox_vpv"));
    CheckBox_vpv->setToolTip(QStringLiteral("Viene visualizzato fra parentesi il progressivo delle variazioni"));
    // The tab and its layout come from the base class; rows 2, 9 and 10 of that layout take the
    // controls added here.
    auto* dati = qobject_cast<QGridLayout*>(TabSheet1->layout());
    dati->addWidget(RadioGroup2, 2, 0, 1, 2);
    dati->addWidget(GroupBox_Boll, 2, 2, 1, 3);
    dati->addWidget(new QLabel(QStringLiteral("Analizza i documenti:"), TabSheet1), 9, 0);
    dati->addWidget(ComboBox_Tp12345, 9, 1, 1, 3);
    dati->addWidget(CheckBox_vpv, 10, 0, 1, 5);
    // Row 9 now holds the kind combo, so the spare height goes to row 11, below the last control.
    dati->setRowStretch(9, 0);
    dati->setRowStretch(11, 1);

    CheckBox2 = new QCheckBox(QStringLiteral("Utilizzare la data di competenza"), TabSheet4);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setToolTip(
        QStringLiteral("Indica se nell'analisi considerare la data di competenza oppure la data del documento"));
    qobject_cast<QVBoxLayout*>(TabSheet4->layout())->insertWidget(2, CheckBox2);

    connect(ComboBox_Tp12345, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    // The measure and the books decide what the scan adds up, so a table filled before such a
    // change must not be redrawn as if it answered the new choice. CheckBox_vpv changes the
    // display alone and goes the way of the display options.
    const auto invalidate = [] { VariationRedrawAllowed = false; };
    connect(RadioGroup2, &RadioGroupBox::itemClicked, this, invalidate);
    connect(CheckListBox_Boll, &QListWidget::itemChanged, this, invalidate);
    connect(CheckBox_vpv, &QCheckBox::clicked, this, [this] { DisplayOptionChanged(); });
    // The automatic title has no side here.
    disconnect(CheckBox9, &QCheckBox::clicked, this, nullptr);
    // Has to follow the disconnect, which drops every connection of this signal to the window and
    // would take this one with it.
    connect(CheckBox9, &QCheckBox::clicked, this, [this] {
        if (CheckBox9->isChecked())
            Edit2->setText(BuildTurnoverAutoTitle());
    });
}

TurnoverVariationForm::~TurnoverVariationForm() = default;

QString TurnoverVariationForm::SettingsExtension() const
{
    return QStringLiteral("~01");
}

QString TurnoverVariationForm::HelpPage() const
{
    return QStringLiteral("analisi\\analisi_variazione_fatturato.html");
}

// Hands out a reference into the file's state, so that a code written through it is the one the
// last-used line and the settings file store.
int& TurnoverVariationForm::CustomFormatCode() const
{
    return state.customFormatCode;
}

// The base's controls plus the box for the running total of the variations, which the base does
// not know.
VariationControls TurnoverVariationForm::Controls() const
{
    VariationControls c = StockVariationForm::Controls();
    c.progressive = CheckBox_vpv;
    return c;
}

VariationMeasure TurnoverVariationForm::Measure() const
{
    VariationMeasure m;
    // An index outside the group is pulled into it: -1 becomes 0 and gives "Totale Imponibile".
    // The labels must keep the order of the items of RadioGroup2.
    const int item = std::clamp(RadioGroup2->itemIndex(), 0, RadioGroup2->count() - 1);
    static const char* const labels[4] = {"Totale Imponibile", "Totale Fatturato", "Quantità Totale",
                                          "Margine Lordo Totale"};
    m.totalLabel = QString::fromUtf8(labels[item]);
    // The custom code wins for any measure; otherwise item 2, the quantity, has its own format and
    // the amounts use that of the document totals.
    if (RadioButton_arr2->isChecked())
        m.formatCode = state.customFormatCode;
    else
        m.formatCode = item == 2 ? QuantityFormatCode : DocumentTotalsFormatCode;
    m.plainPercent = true;
    return m;
}

// --- The kind -------------------------------------------------------------------------------------

void TurnoverVariationForm::FillKindCombo()
{
    // Filling an empty combo selects its first item and sends the change signal. Without this flag
    // KindChanged would set the current kind to 1 before it is read below.
    kindComboFilled_ = false;
    ComboBox_Tp12345->clear();
    ComboBox_Tp12345->addItems({GetInvoiceNamePlural(), GetDeliveryNoteNamePlural(), GetOrderNamePlural(),
                                GetQuoteNamePlural(), QStringLiteral("Fatture di Acquisto"),
                                QStringLiteral("DdT di Acquisto"), QStringLiteral("Ordini Fornitori")});
    // Kind 3 selects item 2; a kind outside the list leaves the combo without a choice.
    const int item = CurrentDocumentKind - 1;
    ComboBox_Tp12345->setCurrentIndex(item >= 0 && item < ComboBox_Tp12345->count() ? item : -1);
    kindComboFilled_ = true;
}

void TurnoverVariationForm::KindChanged()
{
    const int item = ComboBox_Tp12345->currentIndex();
    // No choice (a settings file's kind out of range) leaves the analysed kind as it is.
    if (!kindComboFilled_ || item < 0)
        return;
    CurrentDocumentKind = item + 1;
    // Choosing the kind already shown must not refill the book list, which would lose the user's
    // ticks.
    if (CurrentDocumentKind != shownKind_)
        ApplyKind();
}

RecArchivio* TurnoverVariationForm::PickPartyArchive() const
{
    return IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
}

// Fits the window to the current kind. PrepareTurnover calls it directly, because KindChanged
// keeps silent while the combo is being filled.
void TurnoverVariationForm::ApplyKind()
{
    shownKind_ = CurrentDocumentKind;
    VariationRedrawAllowed = false;
    // The list is built anew, so ticks have to be applied after this and not before.
    FillBookCheckList(GroupBox_Boll, CheckListBox_Boll);
    const bool sales = IsSalesDocument();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), sales);
    FilterBoxes[2]->setText(QStringLiteral("Nome ") + (sales ? QStringLiteral("Cliente") : QStringLiteral("Fornit.")));
    FilterBoxes[2]->setToolTip(QStringLiteral("Analizza solo i documenti del ")
                               + (sales ? QStringLiteral("Cliente") : QStringLiteral("Fornitore")));
}

// Flags without a book stay false: two ticked books give 1, 1, 0, 0, 0, 0. With a single series
// there is nothing to choose, and the first flag stands for it.
std::array<bool, 6> TurnoverVariationForm::BookFlags() const
{
    std::array<bool, kBookFlags> flags{};
    if (HasSingleSeries()) {
        flags[0] = true;
        return flags;
    }
    for (int i = 0; i < kBookFlags && i < CheckListBox_Boll->count(); ++i)
        flags[std::size_t(i)] = CheckListBox_Boll->item(i)->checkState() == Qt::Checked;
    return flags;
}

// A tick that changes sends itemChanged, so restoring the books also forbids redrawing the old
// table.
void TurnoverVariationForm::ApplyBookFlags(const std::array<bool, 6>& flags)
{
    if (HasSingleSeries())
        return;
    for (int i = 0; i < kBookFlags && i < CheckListBox_Boll->count(); ++i)
        CheckListBox_Boll->item(i)->setCheckState(flags[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
}

// --- Preparation ----------------------------------------------------------------------------------

void TurnoverVariationForm::PrepareTurnover()
{
    PrepareVariationControls();
    setWindowTitle(QStringLiteral("Analisi Variazione del Fatturato"));
    // Comes before the stored line is read, because the book flags in it need the list of this
    // kind.
    ApplyKind();
    const int year = VariationTodayYear();
    // Without a stored line the analysis covers four years: in 2024, from 2021 to 2024.
    int first = year - 3;
    int last = year;
    // A copy, since each call below takes its field off the front of the text. The order must be
    // that of StoreTurnoverVariationLastUsed.
    QString line = TurnoverVariationLastUsed();
    if (!line.trimmed().isEmpty()) {
        TakeVariationYears(line, year, first, last);
        // A stored item that the group does not have is pulled into its range.
        RadioGroup2->setItemIndex(ClampIndexToCount(TakePipeInteger(line), RadioGroup2->count()));
        std::array<bool, kBookFlags> books{};
        // Six flags are taken even when there is one series and ApplyBookFlags ignores them, or
        // the fields after them would be read out of place.
        for (bool& book : books)
            book = TakePipeFlag(line);
        ApplyBookFlags(books);
        RestoreButton(CheckBox_med, TakePipeFlag(line));
        RestoreButton(CheckBox_trim, TakePipeFlag(line));
        RestoreButton(CheckBox_Per, TakePipeFlag(line));
        // Only the first rounding button is stored; a false flag means the second.
        const bool arr1 = TakePipeFlag(line);
        RestoreButton(arr1 ? RadioButton_arr1 : RadioButton_arr2, true);
        state.customFormatCode = TakePipeInteger(line);
        RestoreButton(CheckBox_vpa, TakePipeFlag(line));
        RestoreButton(CheckBox2, TakePipeFlag(line));
        RestoreButton(CheckBox_vpv, TakePipeFlag(line));
        RestoreButton(CheckBox_SoloPerc, TakePipeFlag(line));
    }
    FinishRestoredVariation(first, last);
}

// Writes eighteen fields: two years, the measure, six books, three options, the rounding button,
// its code and four more options. PrepareTurnover reads them back by position, so a field added or
// moved here must be added or moved there too.
void TurnoverVariationForm::StoreTurnoverVariationLastUsed()
{
    StoreVariationDivide();
    QString line = AppendPipeIntegerRaw(SpinEdit_aa1->value()) + AppendPipeIntegerRaw(SpinEdit_aa2->value())
                   + AppendPipeIntegerRaw(RadioGroup2->itemIndex());
    for (bool book : BookFlags())
        line += AppendPipeFlag(book);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{CheckBox_med, CheckBox_trim, CheckBox_Per, RadioButton_arr1})
        line += AppendPipeFlag(b->isChecked());
    line += AppendPipeIntegerRaw(state.customFormatCode);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{CheckBox_vpa, CheckBox2, CheckBox_vpv, CheckBox_SoloPerc})
        line += AppendPipeFlag(b->isChecked());
    // The function returns a reference to the personalisation line, so this assignment is what
    // stores the parameters.
    TurnoverVariationLastUsed() = line;
}

// Reads the period from the state, the same text that the run hands to BeginVariationRun.
QString TurnoverVariationForm::BuildTurnoverAutoTitle() const
{
    return TrimControlChars(QStringLiteral("Analisi ") + VariationCategoriesTitle() + u' ' + state.periodText);
}

// --- The run --------------------------------------------------------------------------------------

bool TurnoverVariationForm::RunTurnoverVariationAnalysis()
{
    // The two lambdas let the base store the parameters and build the title at its own moments.
    // When it answers false nothing has been scanned and the run ends. From here on the scan works
    // with measureInRun_ and not with the radio group.
    if (!BeginVariationRun(state.periodText, QStringLiteral("Analisi Variazione \"") + KindCaptionText(CurrentDocumentKind)
                               + QStringLiteral("\" "),
                           [this] { StoreTurnoverVariationLastUsed(); }, [this] { return BuildTurnoverAutoTitle(); },
                           RadioGroup2, measureInRun_))
        return false;
    const int first = SpinEdit_aa1->value();
    const int last = SpinEdit_aa2->value();

    ScanDocumentsForVariation(first, last);

    // The number of years includes both ends: 2021 to 2024 gives 4. It has to follow the scan,
    // which decides in rowsNeeded_ whether rows or documents were counted.
    EndVariationRun(last - first + 1, false,
                    rowsNeeded_ ? QStringLiteral("Righe dettaglio utilizzate:") : QStringLiteral("Documenti utilizzati:"),
                    QStringLiteral("/"));
    return true;
}

void TurnoverVariationForm::ScanDocumentsForVariation(int first, int last)
{
    // Reset once here and not per book, so that the counts cover all the scanned books together.
    VariationReadCount = 0;
    VariationUsedCount = 0;
    competence_ = CheckBox2->isChecked();
    // The header's totals are enough for the taxable amount and the invoice total. Rows are read
    // when a filter looks at code or description, when the measure is the quantity or the margin,
    // or when one of the category groups 3 to 6 is not left on "all".
    rowsNeeded_ = FilterBoxes[0]->isChecked() || FilterBoxes[1]->isChecked() || measureInRun_ >= 2;
    for (int kind = 3; kind < 7; ++kind)
        rowsNeeded_ = rowsNeeded_ || !Groups[std::size_t(kind)].all->isChecked();
    // With one series the list of books is not consulted, so its ticks do not matter.
    if (HasSingleSeries()) {
        ScanYearsOfCurrentBook(first, last);
        return;
    }
    for (int book = 0; book < CheckListBox_Boll->count(); ++book)
        if (CheckListBox_Boll->item(book)->checkState() == Qt::Checked) {
            // The book is passed on through the global series alone, so it has to be set before
            // the years are scanned.
            SetCurrentSeriesIndex(book);
            ScanYearsOfCurrentBook(first, last);
        }
}

// Works in two passes per year: the first picks the keys that may count, the second opens just
// those documents. The key file is closed between the two.
void TurnoverVariationForm::ScanYearsOfCurrentBook(int first, int last)
{
    const bool competence = CheckBox2->isChecked();
    const bool subPeriod = CheckBox_Per->isChecked();
    // One reader for the years: the texts met in one are not decoded again in the next.
    DocumentYearReader reader;
    for (int year = first; year <= last; ++year) {
        reader.NextYear();
        SetWaitTextTranslatedWithSuffix(QStringLiteral("Elaboro anno ") + FormatTwoDigitsPositive(year),
                                        FormatSeriesSuffixIfMany());
        const int yearFrom = MakeDateKey31(1, 1, year);
        const int yearTo = MakeDateKey31(31, 12, year);
        // The sub-period is placed in each year anew: from 1 March to 30 June means those months
        // of 2021, then of 2022, and so on.
        const int subFrom = MakeDateKey31(SpinEdit_g1->value(), SpinEdit_m1->value(), year);
        const int subTo = MakeDateKey31(SpinEdit_g2->value(), SpinEdit_m2->value(), year);
        // Must be set before the file name is built, which is given no year.
        CurrentDocumentYear = year;
        // Read without the documents' slots: an analysis only reads.
        BinaryFile file;
        // A year whose key file cannot be opened is passed over and the others still count.
        if (!file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
            TakeIOResult();
            continue;
        }
        std::vector<FILEKEY_TESTFATT2f> keys;
        // The division drops an incomplete record at the end of the file.
        const qint64 records = file.Size() / DocumentKeyRecordSize;
        // The whole key file at once: a year's keys are small and read from the last one down.
        const QByteArray bytes = file.Read(records * DocumentKeyRecordSize);
        // Record 0 opens the file.
        for (qint64 n = records - 1; n >= 1; --n) {
            // The record is decoded straight from the buffer without a copy, so the buffer has to
            // stay alive and unchanged through the loop.
            const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(
                QByteArray::fromRawData(bytes.constData() + n * DocumentKeyRecordSize, DocumentKeyRecordSize));
            if (key.NOMECLIFATT < 0 || key.STATO1 == 'A' || key.STATO1 == 'V')
                continue;
            // The key is tested by document date alone. By competence this test is left out and
            // the header decides, in AddDocument.
            if (!competence && (key.DataDoc < yearFrom || key.DataDoc > yearTo))
                continue;
            // The sub-period looks at the document date, also by competence.
            if (subPeriod && (key.DataDoc < subFrom || key.DataDoc > subTo))
                continue;
            keys.push_back(key);
        }
        file.Close();
        TakeIOResult();
        bool rowsRead = false;
        for (const FILEKEY_TESTFATT2f& key : keys) {
            // AddDocument and the reader are not given the key; they find the document through
            // this global.
            CurrentDocumentKey = key;
            rowsRead = AddDocument(reader, yearFrom, yearTo, first, last);
        }
        // The walk reads only what it counts: the last document read is left the current one whole.
        if (!keys.empty()) {
            // If the last document gave its rows to the count, its detail is read in full as well;
            // otherwise the header is enough.
            reader.ReadHeader();
            if (rowsRead) {
                QString error;
                reader.ReadDetail(false, error);
            }
        }
    }
}

// Returns whether the document's rows were read, not whether anything was counted: a document
// whose rows all fail the filters still gives true.
bool TurnoverVariationForm::AddDocument(DocumentYearReader& reader, int yearFrom, int yearTo, int first, int last)
{
    // Of the texts up to the zone, the party's name (1st), town (5th), province (9th) and zone (11th).
    const Rec_TestFatt2v& h = reader.GlanceHeader(11, 1u << 0 | 1u << 4 | 1u << 8 | 1u << 10);
    // Documents entered by a user whose work the current one may not see are left out before
    // anything is counted, so they do not show in the number read either.
    if (!IsDocumentCreatorAllowed(h.NumUtenteIns5))
        return false;
    Movement m;
    m.party = h.DestFattNom1;
    if (competence_) {
        // A document without a competence date gives no date and is not counted.
        const int date = MakeDateKey31(h.CpG, h.CpM, h.CpA);
        if (h.CpA == 0 || date < yearFrom || date > yearTo)
            return false;
        m.month = h.CpM;
        m.year = h.CpA;
    } else {
        m.month = h.DMM;
        m.year = h.DAA;
    }
    // These hold for the whole document; the row loop below changes just the row's own fields of
    // the same movement.
    m.categories[0] = h.CodCli1;
    m.categories[1] = h.CodCli2;
    m.categories[2] = h.CodCli3;
    m.town = h.DestFattCit;
    m.province = h.Prov.left(2);
    m.zone = h.Zona.left(5);
    m.newCustomer = h.NuovoCli;
    // Credit notes are subtracted: one of 100 counts as -100, and one of 3 pieces as -3.
    const double sign = h.NotaCreditoOk ? -1 : 1;
    // Every ticked filter has to match. It looks at the movement as it stands at the call, so code
    // and description must be set before it is asked about a row.
    const auto passes = [&] {
        for (int f = 0; f < 6; ++f)
            if (textFiltered_[std::size_t(f)]
                && !MatchesVariationTextFilter(textFilters_[std::size_t(f)], m.text(f), textOptions_))
                return false;
        return true;
    };

    if (!rowsNeeded_) {
        // Items 2 and 3 force the reading of rows, so just the first two measures reach this
        // branch.
        double value = measureInRun_ == 0 ? h.TOT_IMPONIBILE + h.TOT_NON_SOGG : h.TOT_FATTURA + h.TotaleRitAcc;
        value *= sign;
        // An amount at or above the limit in Edit_Imp is taken to be in lire. With a limit of
        // 100000, 1936270 becomes 1000 while 500 stays as it is; the absolute value lets credit
        // notes follow the same rule.
        if (CheckBox_Conv->isChecked() && std::abs(value) >= ParseNumberOrZero(Edit_Imp->text(), 10))
            value /= kLirePerEuro;
        m.value = value;
        // Counted before the filters, so that the closing text can set the used ones against those
        // read.
        ++VariationReadCount;
        if (passes())
            AddMovement(m, first, last);
        return false;
    }

    QString error;
    const std::span<ARTC> rows = reader.GlanceRows(true, error);
    // When the prices include VAT, the row amount has to be brought down to the net before it is
    // measured.
    const bool netOfVat = PricesIncludeVat();
    for (ARTC& row : rows) {
        const Rec_DettFatt2v& r = row.REC;
        // Rows without a price and free goods are skipped before the count, also when the measure
        // is the quantity.
        if (!IsNonZero(r.PRZ) || IsFreeGoodsRow(r.DSCR))
            continue;
        m.code = r.CODART;
        m.description = r.DSCR;
        const double vatFactor = 1 + ClampPercentBelow100(r.IVA3) / 100;
        double value;
        if (measureInRun_ == 2) {
            value = r.QTA1;
        } else {
            // Has to come first, as the amount is read from the row right after it. At 22 % with
            // VAT included, 122 gives 122 / 1.22 = 100 as the taxable amount, and 100 x 1.22 = 122
            // again as the total. With 2 pieces at a cost of 30 the margin is 100 - 60 = 40.
            ComputeRowAmount(row);
            value = row.Importo3;
            if (netOfVat)
                value /= vatFactor;
            if (measureInRun_ == 1)
                value *= vatFactor;
            else if (measureInRun_ == 3)
                value -= r.QTA1 * r.CstUlt;
        }
        m.value = sign * value;
        m.categories[3] = r.CodProd1;
        m.categories[4] = r.CodProd2;
        m.categories[5] = r.CodProd3;
        // CodProd0 goes into the last slot, after 1 to 3, to agree with the order of the category
        // groups.
        m.categories[6] = r.CodProd0;
        ++VariationReadCount;
        if (passes())
            AddMovement(m, first, last);
    }
    return true;
}

void TurnoverVariationForm::AddMovement(const Movement& m, int first, int last)
{
    // Keeps the indexes below inside the table, and keeps zero values out of the number used.
    if (m.month < 1 || m.month > 12 || m.year < first || m.year > last || !IsNonZero(m.value))
        return;
    if (!PassesVariationCategoryFilters(m.categories, m.newCustomer))
        return;
    // Years and months both count from 1: with 2021 as the first year, March 2023 goes to [3][3].
    VariationTable[std::size_t(m.year - first + 1)][std::size_t(m.month)] += m.value;
    ++VariationUsedCount;
}

void TurnoverVariationForm::PrintGrid()
{
    PrintVariationGrid(JvSg, kPrintSlot, Label13->text() + u' ' + Label4->text(), Edit2->text(), state.printMask);
}

// --- Saved configurations ("~01") -----------------------------------------------------------------

namespace {

// The controls of the file in their order; the books, the rounding code, the print mask and the
// kind are lines of their own between them.
struct TurnoverVariationFileControls {
    // The gaps between the groups are the lines of their own: 26 to 31 the six books, 40 the
    // rounding code, 88 the print mask and 92 the kind.
    AnalysisSettingsControls head;    // lines 1-25
    AnalysisSettingsControls combos;  // lines 32-39
    AnalysisSettingsControls body;    // lines 41-87
    AnalysisSettingsControls tail;    // lines 89-91
    AnalysisSettingsControls last;    // line 93
};

// The order of these calls is the file format. Saving and loading both use it, so they agree with
// each other, but a control added in the middle would shift the lines of files already saved.
void AddFileControls(const TurnoverVariationForm& f, TurnoverVariationFileControls& c)
{
    for (QWidget* w : std::initializer_list<QWidget*>{f.CheckBox_Conv, f.CheckBox_med, f.CheckBox_Per, f.CheckBox_trim,
                                                      f.CheckBox_var, f.CheckBox10, f.CheckBox2})
        c.head.Add(w);
    for (QCheckBox* box : f.FilterBoxes)
        c.head.Add(box);
    AddVariationFilterFlags(c.head, f);
    for (const VariationCategoryGroup& g : f.Groups)
        c.combos.Add(g.combo);
    c.combos.Add(f.ComboBox9);
    AddVariationEdits(c.body, f);
    AddVariationRadios(c.body, f);
    c.body.Add(f.RadioGroup2);
    for (QWidget* w : std::initializer_list<QWidget*>{f.SpinEdit_aa1, f.SpinEdit_aa2, f.SpinEdit_g1, f.SpinEdit_g2,
                                                      f.SpinEdit_m1, f.SpinEdit_m2, f.SpinEdit_var})
        c.body.Add(w);
    c.tail.Add(f.CheckBox_vpa);
    // Already in the head of the file; when loading, the tail is applied later, so this second
    // line is the one that counts.
    c.tail.Add(f.CheckBox2);
    c.tail.Add(f.CheckBox_vpv);
    c.last.Add(f.CheckBox_SoloPerc);
}

void Append(std::vector<SettingsLine>& lines, const std::vector<SettingsLine>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

// Writes the groups of controls with the single lines between them, in the very order in which
// CaricaTurnoverDa takes them apart.
bool TurnoverVariationForm::SalvaTurnoverIn(const QString& path) const
{
    TurnoverVariationFileControls c;
    AddFileControls(*this, c);
    std::vector<SettingsLine> lines = c.head.Capture();
    for (bool book : BookFlags())
        lines.push_back(FlagLine(book));
    Append(lines, c.combos.Capture());
    lines.push_back(IntegerLine(state.customFormatCode));
    Append(lines, c.body.Capture());
    lines.push_back(TextLine(state.printMask));
    Append(lines, c.tail.Capture());
    // The combo's item and not the kind: kind 3 is saved as 2, and no choice as -1.
    lines.push_back(IntegerLine(ComboBox_Tp12345->currentIndex()));
    Append(lines, c.last.Capture());
    return WriteAnalysisSettingsFile(path, lines, kSettingsEmptyLines);
}

bool TurnoverVariationForm::CaricaTurnoverDa(const QString& path)
{
    TurnoverVariationFileControls c;
    AddFileControls(*this, c);
    // The empty lines give the file's shape: how many lines each group has and of what type. Their
    // counts are used again below to cut the lines read into the same groups.
    const std::vector<SettingsLine> head = c.head.EmptyLines();
    const std::vector<SettingsLine> combos = c.combos.EmptyLines();
    const std::vector<SettingsLine> body = c.body.EmptyLines();
    const std::vector<SettingsLine> tail = c.tail.EmptyLines();
    const std::vector<SettingsLine> last = c.last.EmptyLines();
    std::vector<SettingsLine> lines = head;
    for (int i = 0; i < kBookFlags; ++i)
        lines.push_back(FlagLine(false));
    Append(lines, combos);
    lines.push_back(IntegerLine(state.customFormatCode));
    Append(lines, body);
    lines.push_back(TextLine(state.printMask));
    Append(lines, tail);
    lines.push_back(IntegerLine(ComboBox_Tp12345->currentIndex()));
    Append(lines, last);
    // On failure the window and the state are left as they were, since nothing has been applied
    // yet.
    if (!ReadAnalysisSettingsFile(path, lines))
        return false;

    auto at = lines.cbegin();
    // Copies the next lines and moves on past them. The calls must follow the order of the file,
    // with the single lines taken between them.
    const auto take = [&at](std::size_t count) {
        std::vector<SettingsLine> part(at, at + std::ptrdiff_t(count));
        at += std::ptrdiff_t(count);
        return part;
    };
    const std::vector<SettingsLine> headLines = take(head.size());
    std::array<bool, kBookFlags> books{};
    for (bool& book : books)
        book = (at++)->flag;
    const std::vector<SettingsLine> comboLines = take(combos.size());
    // The state is filled before the controls are applied, so that whatever they set off already
    // finds the loaded code.
    state.customFormatCode = (at++)->integer;
    const std::vector<SettingsLine> bodyLines = take(body.size());
    state.printMask = (at++)->text;
    const std::vector<SettingsLine> tailLines = take(tail.size());
    const int kindItem = (at++)->integer;
    const std::vector<SettingsLine> lastLines = take(last.size());

    // The kind first, so that the books and the "Clienti" tab are those of the loaded kind; an index
    // out of range leaves the combo without a choice and the analysed kind as it was.
    ComboBox_Tp12345->setCurrentIndex(kindItem >= 0 && kindItem < ComboBox_Tp12345->count() ? kindItem : -1);
    c.head.Apply(headLines);
    // Ticks set before the kind would be lost, because a change of kind refills the list.
    ApplyBookFlags(books);
    c.combos.Apply(comboLines);
    c.body.Apply(bodyLines);
    c.tail.Apply(tailLines);
    c.last.Apply(lastLines);
    FinishLoadedVariationSettings();
    return true;
}

// --- The command ----------------------------------------------------------------------------------

void OpenTurnoverVariationAnalysisForm(int mode)
{
    // Both rights are needed, and a refusal comes before the document in hand is touched.
    if (!CheckModuleAccess(6, false, true) || !CheckModuleAccess(15, false, true))
        return;
    // The window reads documents into the current ones: the context, the header, the key and the
    // rows of the document in hand come back when it closes.
    RecParamDocAus context;
    SaveDocumentContextWithData(context);
    // Moved and not copied: the list is set aside while the window reads other documents.
    DetailRowList rows = std::move(CurrentDocumentRows);
    {
        // The inner block destroys the window before the rows and the context come back, so
        // nothing of it can still work on the restored document.
        TurnoverVariationForm form;
        // Set after the context is saved and before the combo is filled, which selects its item
        // from this kind.
        CurrentDocumentKind = mode;
        form.FillKindCombo();
        form.PrepareTurnover();
        form.PageControl1->setCurrentWidget(form.TabSheet1);
        ShowFormModal(form);
        // Stores the parameters at closing too, so that changes made without a run are found again
        // next time.
        form.StoreTurnoverVariationLastUsed();
    }
    CurrentDocumentRows = std::move(rows);
    RestoreDocumentContextWithData(context);
}

}  // namespace zel
