#include "accounting/multi_account_lists.h"

#include "accounting/editor_parts.h"
#include "archive/masterdata_hooks.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"
#include "masterdata/grid_sort_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

const QString kFormatLine = QStringLiteral("VersTabP_N_09_2003");
const QString kMarker = QStringLiteral("#@>");
constexpr int kGridColumns = kDescriptionListFields + 1;
constexpr int kDescriptionColumn = 1;
constexpr int kDateColumn = 2;
constexpr int kReferenceColumn = 3;
constexpr int kMinimumRows = 31;
// Free rows below the records, for duplicating rows.
constexpr int kSpareRows = 150;

const char* const kTitles[kGridColumns] = {
    "N.",       "Tipo Operazione", "Data",    "Riferimento", "S/N imp.", "Imponibile", "Conto",   "Codice",
    "S/N iva",  "% iva",           "Imposta", "Conto",       "Codice",   "S/N tot.",   "Totale",  "Conto",
    "Codice",   "S/N acc.",        "Acconto", "Data",        "Conto",    "Codice",     "S/N sal.", "Saldo",
    "Data",     "Conto",           "Codice",  "Agg.Pag.",    "Agg.Pag.", "Rif.PN",     "Reg..."};

void SkipToMarker(TextFile& file)
{
    while (!file.AtEnd())
        if (file.ReadLine().trimmed() == kMarker)
            return;
}

void ReportListNotSaved(const QString& path)
{
    ShowErrorWithDetail(QStringLiteral("Nel salvataggio dati"), QStringLiteral(" -> ") + path);
}

}  // namespace

QString GetDescriptionListPath(int listId)
{
    const QString name = listId >= 1 ? QStringLiteral("TabP_N") + QString::number(listId) + QStringLiteral(".dat")
                                     : QStringLiteral("TabP_N.dat");
    return BuildFilePath(JournalFolder, name);
}

DescriptionListContent ReadDescriptionList(const QString& path, bool modelList)
{
    DescriptionListContent content;
    TextFile file;
    file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("VisualizzaDati")))
        return content;
    content.opened = true;
    const WaitCursor hourglass;
    file.ReadLine();
    ParseIntegerFlag(file.ReadLine(), content.numericError);  // the row count sizes nothing here
    int columns = ParseIntegerFlag(file.ReadLine(), content.numericError);
    SkipToMarker(file);
    columns = std::clamp(columns, 0, kDescriptionListFields);
    while (!file.AtEnd()) {
        QStringList record;
        for (int i = 0; i < kDescriptionListFields; ++i)
            record << QString();
        bool markerMet = false;
        for (int i = 0; i < columns && !file.AtEnd(); ++i) {
            const QString line = file.ReadLine();
            // A record shorter than the header says ends at its marker: the next record is not eaten.
            if (line.trimmed() == kMarker) {
                markerMet = true;
                break;
            }
            record[i] = line;
        }
        if (!markerMet)
            SkipToMarker(file);
        if (!modelList) {
            content.records.push_back(std::move(record));
            continue;
        }
        // The latest record of a description replaces the earlier one in its place.
        const QString& description = record[kDescriptionColumn - 1];
        auto target = std::find_if(content.records.begin(), content.records.end(), [&](const QStringList& row) {
            return IsBlank(row[kDescriptionColumn - 1]) || row[kDescriptionColumn - 1] == description;
        });
        if (target == content.records.end()) {
            content.records.push_back(std::move(record));
        } else {
            if (!IsBlank((*target)[kDescriptionColumn - 1]))
                ++content.duplicates;
            for (int i = 0; i < columns; ++i)
                (*target)[i] = record[i];
        }
    }
    return content;
}

bool WriteDescriptionList(const QString& path, const std::vector<QStringList>& records)
{
    int last = 0;
    for (size_t i = 0; i < records.size(); ++i)
        if (!IsBlank(records[i].value(kDescriptionColumn - 1)))
            last = int(i) + 1;
    TextFile file;
    file.OpenRewrite(path);
    if (!CheckWriteIOResult(QStringLiteral("SalvaDati")))
        return false;
    const WaitCursor hourglass;
    try {
        file.WriteLine(kFormatLine);
        file.WriteLine(last == 0 ? QString() : QString::number(last));
        file.WriteLine(QString::number(kDescriptionListFields));
        for (int i = 0; i < 30; ++i)
            file.WriteLine(QStringLiteral(" "));
        file.WriteLine(kMarker);
        for (int r = 0; r < last; ++r) {
            const QStringList& record = records[size_t(r)];
            if (IsBlank(record.value(kDescriptionColumn - 1)))
                continue;
            for (int i = 0; i < kDescriptionListFields; ++i)
                file.WriteLine(TrimAndRemoveControlChars(record.value(i)));
            for (int i = 0; i < 9; ++i)
                file.WriteLine(QStringLiteral(" "));
            file.WriteLine(kMarker);
        }
    } catch (const IoError&) {
        return false;
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

namespace {

// The bytes AppendToDescriptionList writes for a record, after the header of a new list.
QByteArray descriptionListRecordBytes(const QString& text, bool withHeader)
{
    QByteArray bytes;
    const auto line = [&bytes](const QString& l) { bytes += EncodeWindows1252(l) + QByteArrayLiteral("\r\n"); };
    if (withHeader)
        for (const QString& l : {kFormatLine, QStringLiteral("10"), QStringLiteral("100"), kMarker})
            line(l);
    QString rest = text;
    while (!rest.isEmpty())
        line(TakePipeField(rest));
    for (int i = 0; i < 9; ++i)
        line(QStringLiteral(" "));
    line(kMarker);
    return bytes;
}

}  // namespace

qint64 DescriptionListEnd(int listId)
{
    const QString path = GetDescriptionListPath(listId);
    if (!FileExists(path))
        return 0;
    BinaryFile file;
    const bool opened = file.OpenRead(path);
    TakeIOResult();
    if (!opened)
        return -1;
    qint64 size = -1;
    try {
        size = file.Size();
    } catch (const IoError&) {
    }
    file.Close();
    TakeIOResult();
    return size;
}

bool WriteToDescriptionListAt(const QString& text, int listId, qint64 place, PostingTransaction& transaction)
{
    const QString path = GetDescriptionListPath(listId);
    const bool existed = FileExists(path);
    BinaryFile file;
    if (!(existed ? file.OpenReadWrite(path) : file.Create(path))) {
        TakeIOResult();
        ReportListNotSaved(path);
        return false;
    }
    bool written = true;
    bool wrote = false;
    try {
        const qint64 size = file.Size();
        const QByteArray mine = descriptionListRecordBytes(text, place == 0);
        // What stands at the place: this record whole (written before), a part of it or the zero
        // bytes a power cut leaves of a write (written again), or another's bytes (the record goes
        // to the end then).
        qint64 at = size;
        bool there = false;
        if (place >= 0 && place <= size) {
            QByteArray found(qsizetype(std::min<qint64>(size - place, mine.size())), '\0');
            if (!found.isEmpty()) {
                file.Seek(place);
                file.Read(found.data(), found.size());
            }
            bool ours = true;
            for (qsizetype i = 0; i < found.size() && ours; ++i)
                ours = found[i] == mine[i] || found[i] == '\0';
            if (ours) {
                at = place;
                there = found == mine;
            }
        }
        if (!there) {
            const QByteArray bytes = at == place ? mine : descriptionListRecordBytes(text, at == 0);
            file.WriteAt(at, bytes.constData(), bytes.size());
            wrote = true;
        }
    } catch (const IoError&) {
        written = false;
    }
    written = file.Close() && written;
    TakeIOResult();
    if (wrote || !existed) {
        if (existed)
            transaction.Wrote(path);
        else
            transaction.Replaced(path);
    }
    if (!written)
        ReportListNotSaved(path);
    return written;
}

void AppendToDescriptionList(const QString& text, int listId)
{
    const QString path = GetDescriptionListPath(listId);
    TextFile file;
    bool created = false;
    if (!file.OpenAppend(path)) {
        TakeIOResult();
        if (!file.OpenAppendOrCreate(path)) {
            TakeIOResult();
            ReportListNotSaved(path);
            return;
        }
        created = true;
    }
    TakeIOResult();
    try {
        if (created)
            for (const QString& line : {kFormatLine, QStringLiteral("10"), QStringLiteral("100"), kMarker})
                file.WriteLine(line);
        QString rest = text;
        while (!rest.isEmpty())
            file.WriteLine(TakePipeField(rest));
        for (int i = 0; i < 9; ++i)
            file.WriteLine(QStringLiteral(" "));
        file.WriteLine(kMarker);
    } catch (const IoError&) {
        ReportListNotSaved(path);
        return;
    }
    const bool closed = file.Close();
    TakeIOResult();
    if (!closed)
        ReportListNotSaved(path);
}

// --- The window ------------------------------------------------------------------------------------

TFormTabPnota::TFormTabPnota(const QString& caption, int listId, QWidget* parent)
    : QDialog(parent), DescriptionListId(listId)
{
    setObjectName(QStringLiteral("FormTabPnota"));
    setWindowTitle(QStringLiteral("Elenco Descrizioni"));
    StringGrid1 = MakeEditorGrid(this, kMinimumRows, kGridColumns);
    BitBtn1 = FormButton(QStringLiteral("OK"), this, QStringLiteral("Riporta la descrizione selezionata"));
    BitBtn2 = FormButton(QStringLiteral("Chiudi"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("Modifica"), this);
    CheckBox1->setToolTip(QStringLiteral("Consente la modifica delle descrizioni"));
    BitBtn3 = FormButton(QStringLiteral("Duplica riga"), this);
    BitBtn4 = FormButton(QStringLiteral("Canc.riga"), this);
    BitBtn5 = FormButton(QStringLiteral("Salva"), this);
    Edit_Cerca = new QLineEdit(this);
    Edit_Cerca->setPlaceholderText(QStringLiteral("Cerca ..."));
    Edit_Cerca->setToolTip(QStringLiteral("Cerca ..."));
    Button_ContRic = FormButton(QStringLiteral("Filtra"), this, QStringLiteral("Applica il filtro “Cerca” sui dati visualizzati"));
    ComboBox_Ric = new QComboBox(this);
    ComboBox_Ric->setEditable(true);
    ComboBox_Ric->setInsertPolicy(QComboBox::InsertAlphabetically);
    ComboBox_Ric->setToolTip(QStringLiteral("Consente di ricercare un valore in tabella"));
    JvXPButton_Ric = FormButton(QStringLiteral(">"), this, QStringLiteral("Consente di continuare la ricerca"));
    JvXPButton_Ric->setEnabled(false);
    Button_Ordina = FormButton(QStringLiteral("Ordina"), this);

    auto* search = new QHBoxLayout;
    search->addWidget(Edit_Cerca, 1);
    search->addWidget(Button_ContRic);
    search->addWidget(ComboBox_Ric, 1);
    search->addWidget(JvXPButton_Ric);
    search->addWidget(Button_Ordina);
    auto* tools = new QHBoxLayout;
    tools->addWidget(CheckBox1);
    for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn5})
        tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(BitBtn2);
    tools->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(tools);
    resize(1000, 560);

    // The model list on the tooltip background, the yearly lists on the window's.
    QPalette palette = StringGrid1->palette();
    palette.setColor(QPalette::Base, DescriptionListId < 1 ? QApplication::palette().color(QPalette::ToolTipBase)
                                                           : QApplication::palette().color(QPalette::Base));
    StringGrid1->setPalette(palette);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormTabPnota::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BitBtn1Click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, &TFormTabPnota::CheckBox1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormTabPnota::DuplicateDescriptionRow);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormTabPnota::DeleteDescriptionRow);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormTabPnota::BitBtn5Click);
    connect(Edit_Cerca, &QLineEdit::textChanged, this, [this] { FilterDescriptionList(false); });
    connect(Button_ContRic, &QPushButton::clicked, this, [this] { FilterDescriptionList(false); });
    connect(ComboBox_Ric, &QComboBox::editTextChanged, this, &TFormTabPnota::SearchDescriptionList);
    connect(JvXPButton_Ric, &QPushButton::clicked, this, &TFormTabPnota::JvXPButton_RicClick);
    connect(Button_Ordina, &QPushButton::clicked, this, &TFormTabPnota::Button_OrdinaClick);

    VisualizzaDati();
    CheckBox1->setChecked(false);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    ApplyDescriptionEditMode();
    LayoutDescriptionListColumns();
    StringGrid1->setCurrentCell(1, kDescriptionColumn);
    if (Edit_Cerca->isVisibleTo(this))
        Edit_Cerca->setFocus();
}

void TFormTabPnota::FillTitles()
{
    for (int c = 0; c < kGridColumns; ++c)
        SetGridCellText(StringGrid1, 0, c, QString::fromUtf8(kTitles[c]));
}

void TFormTabPnota::EnsureRows(int rows)
{
    const int old = StringGrid1->rowCount();
    if (rows <= old)
        return;
    StringGrid1->setRowCount(rows);
    for (int r = old; r < rows; ++r)
        SetGridCellText(StringGrid1, r, 0, FormatIntegerBlankZero(r));
}

void TFormTabPnota::VisualizzaDati()
{
    const QString path = GetDescriptionListPath(DescriptionListId);
    const bool modelList = DescriptionListId < 1;
    DescriptionListContent content = ReadDescriptionList(path, modelList);
    ReportNumericError(content.numericError, path);

    // Model list by description as text, a yearly list by date; equal keys keep the file's order.
    if (modelList)
        std::stable_sort(content.records.begin(), content.records.end(), [](const QStringList& a, const QStringList& b) {
            return CompareCellValues(false, true, a[kDescriptionColumn - 1], b[kDescriptionColumn - 1]);
        });
    else
        std::stable_sort(content.records.begin(), content.records.end(), [](const QStringList& a, const QStringList& b) {
            return DateTextToKey35(a[kDateColumn - 1]) < DateTextToKey35(b[kDateColumn - 1]);
        });

    // The grid holds every record of the file and room below it.
    StringGrid1->clearContents();
    StringGrid1->setRowCount(0);
    EnsureRows(std::max(kMinimumRows, int(content.records.size()) + 1 + kSpareRows));
    FillTitles();
    for (size_t r = 0; r < content.records.size(); ++r)
        for (int c = 0; c < kDescriptionListFields; ++c)
            if (!content.records[r][c].isEmpty())
                SetGridCellText(StringGrid1, int(r) + 1, c + 1, content.records[r][c]);
    CopyGridToHidden();
    FilterDescriptionList(true);

    const int last = LastUsedRow();
    if (modelList && content.duplicates > 10 && DivideOrZero(content.duplicates, last) > 0.2)
        SalvaDati();
}

void TFormTabPnota::CopyGridToHidden()
{
    copy_.assign(size_t(StringGrid1->rowCount()), QStringList());
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        for (int c = 0; c < kGridColumns; ++c)
            copy_[size_t(r)] << GridCellText(StringGrid1, r, c);
}

int TFormTabPnota::LastUsedRow() const
{
    return LastUsedStringGridRow(StringGrid1, kDescriptionColumn, kDescriptionColumn);
}

bool TFormTabPnota::SalvaDati()
{
    std::vector<QStringList> records;
    const int last = LastUsedRow();
    for (int r = 1; r <= last; ++r) {
        QStringList record;
        for (int c = 1; c <= kDescriptionListFields; ++c)
            record << GridCellText(StringGrid1, r, c);
        records.push_back(std::move(record));
    }
    const QString path = GetDescriptionListPath(DescriptionListId);
    if (!WriteDescriptionList(path, records)) {
        TakeIOResult();
        ReportListNotSaved(path);
        return false;
    }
    // The views rebuilt from now on show what was saved.
    CopyGridToHidden();
    return true;
}

void TFormTabPnota::FilterDescriptionList(bool showAll)
{
    EnsureRows(int(copy_.size()));
    const QString text = Edit_Cerca->text();
    if (showAll || !Edit_Cerca->isVisibleTo(this) || IsBlank(text)) {
        for (int r = 1; r < int(copy_.size()); ++r)
            for (int c = 0; c < kGridColumns; ++c)
                SetGridCellText(StringGrid1, r, c, copy_[size_t(r)][c]);
        for (int r = int(copy_.size()); r < StringGrid1->rowCount(); ++r)
            for (int c = 1; c < kGridColumns; ++c)
                SetGridCellText(StringGrid1, r, c, QString());
        return;
    }
    const QString needle = UpperCaseText(text);
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        for (int c = 1; c < kGridColumns; ++c)
            SetGridCellText(StringGrid1, r, c, QString());
    int target = 1;
    for (int r = 1; r < int(copy_.size()); ++r) {
        const QStringList& row = copy_[size_t(r)];
        const bool hit = std::any_of(row.begin(), row.end(), [&](const QString& cell) {
            return !cell.isEmpty() && UpperCaseText(cell).contains(needle);
        });
        if (!hit)
            continue;
        for (int c = 0; c < kGridColumns; ++c)
            SetGridCellText(StringGrid1, target, c, row[c]);
        ++target;
    }
}

void TFormTabPnota::DeleteDescriptionRow()
{
    const int current = StringGrid1->currentRow();
    if (current < 1)
        return;
    const int lastRow = StringGrid1->rowCount() - 1;
    for (int r = current; r < lastRow; ++r)
        for (int c = 1; c < kGridColumns; ++c)
            SetGridCellText(StringGrid1, r, c, GridCellText(StringGrid1, r + 1, c));
    for (int c = 1; c < kGridColumns; ++c)
        SetGridCellText(StringGrid1, lastRow, c, QString());
}

void TFormTabPnota::DuplicateDescriptionRow()
{
    const int current = StringGrid1->currentRow();
    const int last = LastUsedRow();
    if (current < 1 || current > last)
        return;
    // The row pushed down must stay inside the grid, where a save reaches it.
    EnsureRows(last + 2 + kSpareRows);
    for (int r = last; r >= current; --r)
        for (int c = 1; c < kGridColumns; ++c)
            SetGridCellText(StringGrid1, r + 1, c, GridCellText(StringGrid1, r, c));
}

void TFormTabPnota::ApplyDescriptionEditMode()
{
    const bool edit = CheckBox1->isChecked();
    StringGrid1->setEditTriggers(edit ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::SelectedClicked
                                      : QAbstractItemView::NoEditTriggers);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn3, BitBtn4, BitBtn5, ComboBox_Ric, JvXPButton_Ric})
        w->setVisible(edit);
    Edit_Cerca->setVisible(!edit);
    Button_ContRic->setVisible(!edit);
    StringGrid1->setFocus();
}

void TFormTabPnota::LayoutDescriptionListColumns()
{
    BeginGridColumnWidths(StringGrid1->viewport()->width());
    StringGrid1->setColumnWidth(0, TakeGridColumnWidth(0.06));
    const int dateWidth = TakeGridColumnWidth(0.12);
    StringGrid1->setColumnWidth(kDateColumn, dateWidth);
    StringGrid1->setColumnWidth(kReferenceColumn, TakeGridColumnWidth(0.30));
    StringGrid1->setColumnWidth(kDescriptionColumn, GetRemainingGridColumnWidth());
    for (int c = kReferenceColumn + 1; c < kGridColumns; ++c)
        StringGrid1->setColumnWidth(c, dateWidth);
}

void TFormTabPnota::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutDescriptionListColumns();
}

void TFormTabPnota::SearchDescriptionList()
{
    int hitColumn = 0;
    JvXPButton_Ric->setEnabled(SearchTextInStringGrid(1, 0, 1, ComboBox_Ric, StringGrid1, hitColumn, 0));
}

void TFormTabPnota::JvXPButton_RicClick()
{
    int hitColumn = 0;
    JvXPButton_Ric->setEnabled(SearchTextInStringGrid(1, 0, StringGrid1->currentRow() + 1, ComboBox_Ric, StringGrid1,
                                                      hitColumn, 0));
    AddComboTextToHistory(ComboBox_Ric);
}

void TFormTabPnota::Button_OrdinaClick()
{
    const int last = LastUsedRow();
    if (last < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    request.LastRow = last;
    request.OrderIndex = 2;
    request.PreselectedColumn = std::max(0, StringGrid1->currentColumn());
    request.DateMode = request.PreselectedColumn == kDateColumn ? 1 : 0;
    request.NumericMode = 0;
    SortStringGridDialog(StringGrid1, request);
}

void TFormTabPnota::CheckBox1Click()
{
    ApplyDescriptionEditMode();
    FilterDescriptionList(CheckBox1->isChecked());
}

void TFormTabPnota::BitBtn1Click()
{
    chosen_ = true;
    accept();
}

void TFormTabPnota::BitBtn5Click()
{
    SalvaDati();
    CheckBox1->setChecked(false);
    CheckBox1Click();
    ApplyDescriptionEditMode();
}

QString TFormTabPnota::ChosenRowText() const
{
    const int row = std::max(1, StringGrid1->currentRow());
    QString text;
    for (int c = 1; c <= kDescriptionListFields; ++c)
        text += AppendPipeField(GridCellText(StringGrid1, row, c));
    return text;
}

QString OpenDescriptionList(const QString& caption, int listId)
{
    TFormTabPnota form(caption, listId);
    ShowFormModal(form);
    if (!form.Chosen())
        return {};
    if (form.CheckBox1->isChecked())
        form.SalvaDati();
    return form.ChosenRowText();
}

}  // namespace zel
