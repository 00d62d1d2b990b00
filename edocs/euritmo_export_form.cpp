/*
 * Exports the current document as a Euritmo message and maintains the settings that the export
 * needs. The three entry points at the end set EuritmoExport.MessageKind, then
 * ShowEuritmoExportDialog loads the settings into the form, runs the dialog unless the mode is
 * silent, and passes the sender data to WriteEuritmoMessage. MessageKind must be set first,
 * because it selects the visible grid, the caption and the help page. The form's fields and grids
 * are the working copy: loading fills them, and saving reads them back into both the settings file
 * and the shared personalisation. Code that fills a grid raises signalsBlockedForRefresh_, so that
 * the cell-change handler reacts only to typing.
 */
#include "edocs/euritmo_export_form.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/window_colours.h"
#include "core/file_io.h"
#include "core/form_inline_help.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Bounds the search for a marker. The writer puts 61 lines up to the first marker and 7 after each
// map entry, so its own files stay far below this limit.
constexpr int kSkipLimit = 1001;
// Blank lines written between the sender data and the first marker. The reader skips to the marker
// instead of counting them, so a file with fewer or more of them still reads.
constexpr int kReservedLines = 60;
constexpr int kEntryReservedLines = 6;

// Parallel to kSenderNames, SenderEdits and the sender's Texts, and indexed by the same
// enumerators. Texts are stored in this order without names, so moving an entry changes the
// meaning of files already written.
const char* const kSenderCaptions[kEuritmoSenderTextCount] = {
    "Identificativo EDI del mittente del documento : puo’ essere Codice EAN o Partita IVA",
    "Ragione Sociale",
    "Indirizzo",
    "Città",
    "Prov",
    "CAP",
    "Naz.",
    "Partita IVA nazionale",
    "Tribunale di registrazione",
    "N. licenza di import/export",
    "Numero REA",
    "Capitale sociale",
    "Partita IVA internazionale",
    "Codice Fiscale",
    "Numero di telefono",
    "TELEFAX",
    "TELEX",
    "Indirizzo di posta elettronica",
    "CODNAD Codice identificativo della parte",
};

const char* const kSenderNames[kEuritmoSenderTextCount] = {
    "Edit_Edi_Mitt_1", "Edit_RAGSOCF",  "Edit_INDIRF",   "Edit_CITTAF",  "Edit_PROVF",   "Edit_CAPF",
    "Edit_NAZIOF",     "Edit_PIVANAZF", "Edit_TRIBUNALE", "Edit_LICIMPEXP", "Edit_CCIAA", "Edit_CAPSOC",
    "Edit_PIVAINT",    "Edit_CODFISC",  "Edit_TELEFONO", "Edit_TELEFAX", "Edit_TELEX",   "Edit_EMAIL",
    "Edit_Edi_CodNad",
};

// Indexed by message kind, hence the clamp to 0..2 where it is used.
const char* const kMessageNames[] = {"INVOIC", "DESADV", "ORDERS"};

// Reads lines up to and including the end marker; at most kSkipLimit lines.
void SkipToMarker(TextFile& file)
{
    // AtEnd is tested before each read, so a file without the marker ends the loop quietly. The
    // caller is not told whether the marker was found.
    for (int i = 0; i < kSkipLimit && !file.AtEnd(); ++i)
        if (file.ReadLine() == QLatin1String(kEuritmoSettingsMarker))
            return;
}

QString ReadValue(TextFile& file)
{
    // Past the end this gives an empty string, so a truncated file yields blank values and the
    // reader needs no end check for each field.
    return file.AtEnd() ? QString() : file.ReadLine();
}

int ReadInteger(TextFile& file, bool& numericError)
{
    // The same flag is passed through every integer read of a file, which lets the caller report
    // bad numbers once, after loading.
    return ParseIntegerFlag(TrimControlChars(ReadValue(file)), numericError);
}

QLineEdit* ReadOnlyEdit()
{
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    return edit;
}

QTableWidget* DataItemTable(const char* name)
{
    // The columns are the item's caption, the answer number and the text of the question with that
    // number. Rows are added later by SizeGrid or by the refresh.
    auto* grid = new QTableWidget(0, 3);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                          | QAbstractItemView::EditKeyPressed);
    return grid;
}

QString CellText(const QTableWidget* grid, int row, int column)
{
    // A cell that was never filled has no item at all, and reads as empty.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Only the answer number (column 1) is typed in.
void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // Items are created on first use and then belong to the grid. setText emits itemChanged, so
    // callers hold signalsBlockedForRefresh_ while they use this function.
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (column != 1)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

// Count + 100 rows, at least 101 and at most 9999, the fixed first row of the stored layout
// being the grid's hidden header.
void SizeGrid(QTableWidget* grid, int count)
{
    // An empty map gives 100 rows, 30 entries give 129, and 9899 entries give 9998, so the values
    // always fit up to the reader's limit. Clearing first removes the answers of an earlier load.
    grid->clearContents();
    grid->setRowCount(std::clamp(count + 100, 101, 9999) - 1);
}

}  // namespace

// --- Mitt_EDI.dat ------------------------------------------------------------------------------------------

QString EuritmoSettingsFilePath()
{
    return BuildFilePath(GetArchiveRootFolder(), QString::fromLatin1(kEuritmoSettingsFileName));
}

bool ReadEuritmoSettingsFile(const QString& path, EuritmoSettingsFile& settings, bool& numericError)
{
    // Reset before anything can fail: after a false return the caller holds default data with
    // versioned false, which makes LoadEuritmoSenderData fall back to the default maps.
    settings = EuritmoSettingsFile();
    if (IsBlank(path))
        return false;
    TextFile file;
    const bool opened = file.OpenRead(path);
    // The I/O check stands first in the condition so that it runs even when the open failed.
    if (!CheckReadIOResult(QStringLiteral("CaricaDa")) || !opened)
        return false;
    // The values have no labels, so this order must match WriteEuritmoSettingsFile line by line:
    // one index, the texts, then the second index.
    settings.sender.SenderQualifierIndex = ReadInteger(file, numericError);
    for (QString& text : settings.sender.Texts)
        text = ReadValue(file);
    settings.sender.PartyQualifierIndex = ReadInteger(file, numericError);
    SkipToMarker(file);
    // A blank line or the end of the file here means that only sender data was stored. That still
    // counts as a successful read, with the maps left empty.
    settings.versioned = IsNotBlank(ReadValue(file));
    if (!settings.versioned)
        return true;
    for (QStringList& map : settings.maps) {
        // A negative count becomes 0. The upper bound of 9899 plus the 100 spare rows of SizeGrid
        // gives exactly its maximum of 9999.
        const int count = std::clamp(ReadInteger(file, numericError), 0, 9899);
        for (int i = 0; i < count && !file.AtEnd(); ++i) {
            map << TrimControlChars(ReadValue(file));
            // Each entry ends with its own marker, so after the last one the file stands at the
            // count line of the next map.
            SkipToMarker(file);
        }
    }
    return true;
}

bool WriteEuritmoSettingsFile(const QString& path, const EuritmoSettingsFile& settings)
{
    if (IsBlank(path))
        return false;
    TextFile file;
    bool written = file.OpenRewrite(path);
    // If the file cannot be opened, nothing is written and control falls through to the check at
    // the end.
    if (written) {
        try {
            file.WriteLine(QString::number(settings.sender.SenderQualifierIndex));
            // Each text must stay on one line: a line break inside it would shift all the values
            // that follow when the file is read.
            for (const QString& text : settings.sender.Texts)
                file.WriteLine(TrimAndRemoveControlChars(text));
            file.WriteLine(QString::number(settings.sender.PartyQualifierIndex));
            for (int i = 0; i < kReservedLines; ++i)
                file.WriteLine(QString());
            file.WriteLine(QString::fromLatin1(kEuritmoSettingsMarker));
            file.WriteLine(QStringLiteral("v.1"));
            for (const QStringList& map : settings.maps) {
                file.WriteLine(map.isEmpty() ? QString() : QString::number(map.size()));
                for (const QString& entry : map) {
                    file.WriteLine(TrimAndRemoveControlChars(entry));
                    for (int i = 0; i < kEntryReservedLines; ++i)
                        file.WriteLine(QString());
                    file.WriteLine(QString::fromLatin1(kEuritmoSettingsMarker));
                }
            }
            // Closing stays inside the try block and its result decides success, so a failure that
            // only appears on closing is not lost.
            written = file.Close();
        } catch (const IoError&) {
            written = false;
            // Records the failure as an I/O result, which CheckWriteIOResult then examines below.
            SetIOResult(kIoAccessDenied);
        }
    }
    // The check is the left operand so that it also runs when written is already false.
    return CheckWriteIOResult(QStringLiteral("SalvaIn")) && written;
}

// --- The form ------------------------------------------------------------------------------------------

TFormExpEDI::TFormExpEDI()
{
    setObjectName(QStringLiteral("FormExpEDI"));
    setWindowTitle(QStringLiteral("Esportazione dei dati del documento in formato Euritmo"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    layout->addWidget(PageControl1);

    // "Creazione file EDI "
    TabSheet_Exp = new QWidget;
    auto* expLayout = new QVBoxLayout(TabSheet_Exp);
    Label_Exp = new QLabel;
    QFont bold = Label_Exp->font();
    bold.setBold(true);
    Label_Exp->setFont(bold);
    expLayout->addWidget(Label_Exp);
    auto* docGrid = new QGridLayout;
    Edit_NumDoc = ReadOnlyEdit();
    Edit_DataDoc = ReadOnlyEdit();
    Edit_IntDoc = ReadOnlyEdit();
    Edit_DmeDoc = ReadOnlyEdit();
    Edit_nf_EDI = ReadOnlyEdit();
    Edit_DirEDI = ReadOnlyEdit();
    const std::pair<const char*, QLineEdit*> docFields[] = {
        {"Numero Documento", Edit_NumDoc}, {"Data", Edit_DataDoc},       {"Intestatario", Edit_IntDoc},
        {"Destinazione", Edit_DmeDoc},     {"Nome file", Edit_nf_EDI}, {"Cartella", Edit_DirEDI},
    };
    int row = 0;
    for (const auto& [caption, edit] : docFields) {
        docGrid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        docGrid->addWidget(edit, row, 1);
        ++row;
    }
    expLayout->addLayout(docGrid);
    BitBtn_Exp = new QPushButton(QStringLiteral("Esporta"));
    BitBtn_Exp->setObjectName(QStringLiteral("BitBtn_Exp"));
    auto* expButtons = new QHBoxLayout;
    expButtons->addStretch();
    expButtons->addWidget(BitBtn_Exp);
    expLayout->addLayout(expButtons);
    expLayout->addStretch();
    PageControl1->addTab(TabSheet_Exp, QStringLiteral("Creazione file EDI "));

    // "Dati Mittente"
    TabSheet_Mitt = new QWidget;
    auto* mittLayout = new QVBoxLayout(TabSheet_Mitt);
    CheckBox1 = new QCheckBox(QStringLiteral("Consenti Modifica dei dati"));
    mittLayout->addWidget(CheckBox1);
    GroupBox_Mitt = new QGroupBox;
    auto* senderGrid = new QGridLayout(GroupBox_Mitt);
    ComboBox_Edi_Mitt_2 = new QComboBox;
    ComboBox_Edi_Mitt_2->setObjectName(QStringLiteral("ComboBox_Edi_Mitt_2"));
    // The settings file stores the index of the chosen entry, not its text. New entries belong at
    // the end, and the range test in LoadEuritmoSenderData must grow with them.
    ComboBox_Edi_Mitt_2->addItems({QStringLiteral("ZZ  = se Partita IVA"), QStringLiteral("EN  = se Cod. EAN/UC"),
                                   QStringLiteral("14  = se Cod. EAN/UC")});
    senderGrid->addWidget(new QLabel(QStringLiteral("Qualificatore/tipo dell’identificativo EDI")), 0, 0);
    senderGrid->addWidget(ComboBox_Edi_Mitt_2, 0, 1);
    // All the edits are created before any is placed, because the identifier and the CodNad field
    // are laid out apart from the company data.
    for (int i = 0; i < kEuritmoSenderTextCount; ++i) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(kSenderNames[i]));
        SenderEdits[size_t(i)] = edit;
    }
    // The identifier's caption is long: it takes a row of its own.
    senderGrid->addWidget(new QLabel(QString::fromUtf8(kSenderCaptions[kEdiMitt1])), 1, 0, 1, 4);
    senderGrid->addWidget(SenderEdits[kEdiMitt1], 2, 0, 1, 2);
    // The company's data in two columns.
    for (int i = kRagSocF; i <= kEmail; ++i) {
        // The first nine fields fill rows 3 to 11 on the left and the others start again at row 3
        // on the right: index 8 goes to row 11, column 0, and index 9 to row 3, column 2. Row 12
        // stays free for the CodNad fields.
        const int index = i - kRagSocF;
        const int r = 3 + index % 9;
        const int c = index < 9 ? 0 : 2;
        senderGrid->addWidget(new QLabel(QString::fromUtf8(kSenderCaptions[i])), r, c);
        senderGrid->addWidget(SenderEdits[size_t(i)], r, c + 1);
    }
    senderGrid->addWidget(new QLabel(QString::fromUtf8(kSenderCaptions[kEdiCodNad])), 12, 0);
    senderGrid->addWidget(SenderEdits[kEdiCodNad], 12, 1);
    ComboBox_Edi_CodNad = new QComboBox;
    ComboBox_Edi_CodNad->setObjectName(QStringLiteral("ComboBox_Edi_CodNad"));
    // Stored by index like the other qualifier; the loader accepts 0 to 4.
    ComboBox_Edi_CodNad->addItems({QStringLiteral("14 = Codice EAN/UCC"), QStringLiteral("VA = Partita IVA"),
                                   QStringLiteral("91 = Codice assegnato dal venditore"),
                                   QStringLiteral("92 = Codice assegnato dal compratore"),
                                   QStringLiteral("ZZ = Codice definito di comune accordo")});
    senderGrid->addWidget(new QLabel(QStringLiteral("Record NAD")), 12, 2);
    senderGrid->addWidget(ComboBox_Edi_CodNad, 12, 3);
    mittLayout->addWidget(GroupBox_Mitt);
    BitBtn_Salva1 = new QPushButton(QStringLiteral("Salva Parametri"));
    BitBtn_Salva1->setObjectName(QStringLiteral("BitBtn_Salva1"));
    auto* mittButtons = new QHBoxLayout;
    mittButtons->addStretch();
    mittButtons->addWidget(BitBtn_Salva1);
    mittLayout->addLayout(mittButtons);
    mittLayout->addStretch();
    PageControl1->addTab(TabSheet_Mitt, QStringLiteral("Dati Mittente"));

    // "Dati Agiuntivi Testata"
    TabSheet_Agg = new QWidget;
    auto* aggLayout = new QVBoxLayout(TabSheet_Agg);
    CheckBox2 = new QCheckBox(QStringLiteral("Consenti Modifica dei dati"));
    aggLayout->addWidget(CheckBox2);
    GroupBox_Agg = new QGroupBox(QStringLiteral(
        " Corrispondenza fra i dati richiesti per l’esportazione e i Dati Aggiuntivi della testata del documento "));
    auto* groupLayout = new QVBoxLayout(GroupBox_Agg);
    PageControl_Agg = new QTabWidget;
    JvSg_Invoic = DataItemTable("JvSg_Invoic");
    JvSg_Desadv = DataItemTable("JvSg_Desadv");
    JvSg_Orders = DataItemTable("JvSg_Orders");
    // The tabs must be added in the order of the message kinds, since PrepareMode uses the kind
    // directly as the tab index.
    PageControl_Agg->addTab(JvSg_Invoic, QStringLiteral("INVOIC   (Fatture)"));
    PageControl_Agg->addTab(JvSg_Desadv, QStringLiteral("DESDV   (DdT)"));
    PageControl_Agg->addTab(JvSg_Orders, QStringLiteral("ORDERS   (Ordini)"));
    groupLayout->addWidget(PageControl_Agg);
    aggLayout->addWidget(GroupBox_Agg);
    BitBtn_Salva2 = new QPushButton(QStringLiteral("Salva Parametri"));
    BitBtn_Salva2->setObjectName(QStringLiteral("BitBtn_Salva2"));
    BitBtn_Ripr = new QPushButton(QStringLiteral("Ripristina Parametri"));
    BitBtn_Ripr->setObjectName(QStringLiteral("BitBtn_Ripr"));
    auto* aggButtons = new QHBoxLayout;
    aggButtons->addStretch();
    aggButtons->addWidget(BitBtn_Ripr);
    aggButtons->addWidget(BitBtn_Salva2);
    aggLayout->addLayout(aggButtons);
    PageControl1->addTab(TabSheet_Agg, QStringLiteral("Dati Agiuntivi Testata"));

    // "Help"
    TabSheet2 = new QWidget;
    auto* helpLayout = new QVBoxLayout(TabSheet2);
    RichEdit1 = new QTextEdit;
    RichEdit1->setReadOnly(true);
    helpLayout->addWidget(RichEdit1);
    PageControl1->addTab(TabSheet2, QStringLiteral("Help"));
    help_ = new FormInlineHelp(this, QStringLiteral("FormExpEDI"), RichEdit1, nullptr, nullptr);

    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    layout->addWidget(ButtonPanel(this, {}, {BitBtn2}));
    resize(1000, 660);

    connect(BitBtn_Exp, &QPushButton::clicked, this, [this] { BitBtn_ExpClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn_Salva1, &QPushButton::clicked, this, [this] { BitBtn_Salva1Click(); });
    connect(BitBtn_Salva2, &QPushButton::clicked, this, [this] { BitBtn_Salva2Click(); });
    connect(BitBtn_Ripr, &QPushButton::clicked, this, [this] { BitBtn_RiprClick(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    // Connected after the pages were added, so building the tabs does not trigger it. The help
    // text is loaded only when its page is opened.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabSheet2)
            TabSheet2Show();
    });
    for (QTableWidget* grid : {JvSg_Invoic, JvSg_Desadv, JvSg_Orders}) {
        // A typed answer number brings its question at once; a wrong one is cleared.
        connect(grid, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem* item) {
            // Filling captions or questions changes columns 0 and 2, which are ignored here. The
            // flag covers the refresh's own writes to column 1, which would otherwise start
            // another refresh from inside the first.
            if (item->column() == 1 && !signalsBlockedForRefresh_)
                RefreshEuritmoDataItemGrids(grid == JvSg_Invoic ? kEuritmoInvoic
                                            : grid == JvSg_Desadv ? kEuritmoDesadv
                                                                  : kEuritmoOrders);
        });
    }
    // Gives the grids their rows and captions even before any settings are loaded.
    RefreshEuritmoDataItemGrids();
    SetEuritmoSenderEditing();
}

QTableWidget* TFormExpEDI::DataItemGrid(int messageKind) const
{
    switch (messageKind) {
    case kEuritmoDesadv: return JvSg_Desadv;
    case kEuritmoOrders: return JvSg_Orders;
    // Any other kind falls back to the INVOIC grid, so the result is never null.
    default: return JvSg_Invoic;
    }
}

// Call this after LoadEuritmoSettings: in export mode the choice of the first page depends on the
// sender fields already being filled.
void TFormExpEDI::PrepareMode(int mode)
{
    Mode = mode;
    const int exportIndex = PageControl1->indexOf(TabSheet_Exp);
    PageControl1->setTabVisible(exportIndex, mode == 0);
    BitBtn_Exp->setVisible(mode == 0);
    if (mode == 1) {
        setWindowTitle(QStringLiteral("Dati del Mittente utilizzati per il formato Euritmo"));
        BitBtn2->setText(QStringLiteral("Chiudi"));
        // setChecked does not emit clicked, so the handlers do not run. The call to
        // SetEuritmoSenderEditing further down applies the new state.
        CheckBox1->setChecked(true);
        CheckBox2->setChecked(true);
        PageControl1->setCurrentWidget(TabSheet_Mitt);
    } else {
        setWindowTitle(QStringLiteral("Esportazione dei dati del documento in formato Euritmo"));
        BitBtn2->setText(QStringLiteral("Annulla"));
        // Both the EDI identifier and the company name must be present to start on the export
        // page. Otherwise the sender page opens with editing on, which also makes a later export
        // save the data.
        if (IsNotBlank(SenderEdits[kEdiMitt1]->text()) && IsNotBlank(SenderEdits[kRagSocF]->text())) {
            PageControl1->setCurrentWidget(TabSheet_Exp);
        } else {
            ShowWarning(QStringLiteral("Inserire i dati relativi al Mittente e salvare"));
            CheckBox1->setChecked(true);
            PageControl1->setCurrentWidget(TabSheet_Mitt);
        }
    }
    // Only the grid of the current message is shown. The other two stay loaded, and every save
    // writes them as well.
    for (int kind = kEuritmoInvoic; kind <= kEuritmoOrders; ++kind)
        PageControl_Agg->setTabVisible(kind, kind == EuritmoExport.MessageKind);
    PageControl_Agg->setCurrentIndex(std::clamp(EuritmoExport.MessageKind, 0, 2));
    SetEuritmoSenderEditing();
    ShowEuritmoExportCaption();
}

void TFormExpEDI::ShowEuritmoExportCaption()
{
    Label_Exp->setText(QStringLiteral("Esportazione in formato Euritmo-")
                       + QString::fromLatin1(kMessageNames[std::clamp(EuritmoExport.MessageKind, 0, 2)]));
}

void TFormExpEDI::SetEuritmoSenderEditing()
{
    // The two check boxes are the only source of the editing state, so this must follow each
    // change made to them in code.
    GroupBox_Mitt->setEnabled(CheckBox1->isChecked());
    BitBtn_Salva1->setVisible(CheckBox1->isChecked());
    GroupBox_Agg->setEnabled(CheckBox2->isChecked());
    BitBtn_Salva2->setVisible(CheckBox2->isChecked());
    BitBtn_Ripr->setVisible(CheckBox2->isChecked());
}

void TFormExpEDI::LoadEuritmoSettings()
{
    LoadEuritmoSenderData(EuritmoSettingsFilePath());
}

void TFormExpEDI::SaveEuritmoSettings()
{
    // The two stores are written independently: the personalisation maps are saved even if the
    // settings file could not be written.
    SaveEuritmoSenderData(EuritmoSettingsFilePath());
    SaveEuritmoDataItemMaps();
}

void TFormExpEDI::LoadEuritmoSenderData(const QString& path)
{
    EuritmoSettingsFile settings;
    bool numericError = false;
    // The result is deliberately not needed: a file that cannot be read leaves default settings,
    // and those are shown.
    ReadEuritmoSettingsFile(path, settings, numericError);
    const EuritmoSenderData& s = settings.sender;
    // An index outside the list clears the selection. SenderData then returns -1, which is stored
    // and loaded back as no selection.
    ComboBox_Edi_Mitt_2->setCurrentIndex(s.SenderQualifierIndex >= 0 && s.SenderQualifierIndex < 3
                                             ? s.SenderQualifierIndex
                                             : -1);
    for (int i = 0; i < kEuritmoSenderTextCount; ++i)
        SenderEdits[size_t(i)]->setText(s.Texts[size_t(i)]);
    ComboBox_Edi_CodNad->setCurrentIndex(s.PartyQualifierIndex >= 0 && s.PartyQualifierIndex < 5
                                             ? s.PartyQualifierIndex
                                             : -1);
    signalsBlockedForRefresh_ = true;
    for (int kind = kEuritmoInvoic; kind <= kEuritmoOrders; ++kind) {
        QTableWidget* grid = DataItemGrid(kind);
        // Empty fields of a default map are dropped, so "5||7" fills two rows and not three. A
        // default map therefore needs a value in every field for the values to meet their rows.
        const QStringList values = settings.versioned
                                       ? settings.maps[size_t(kind)]
                                       : DefaultEuritmoDataItemMap(kind).split(u'|', Qt::SkipEmptyParts);
        SizeGrid(grid, int(values.size()));
        for (int r = 0; r < values.size(); ++r)
            SetCell(grid, r, 1, values[r]);
    }
    signalsBlockedForRefresh_ = false;
    ReportNumericError(numericError, path);
    // The loop above fills only the answer numbers; captions and questions come from this refresh,
    // which also clears numbers out of range.
    RefreshEuritmoDataItemGrids();
}

// Takes what the fields show now, saved or not. The silent export uses it too, on a form that was
// loaded but never displayed.
EuritmoSenderData TFormExpEDI::SenderData() const
{
    EuritmoSenderData s;
    s.SenderQualifierIndex = ComboBox_Edi_Mitt_2->currentIndex();
    for (int i = 0; i < kEuritmoSenderTextCount; ++i)
        s.Texts[size_t(i)] = TrimAndRemoveControlChars(SenderEdits[size_t(i)]->text());
    s.PartyQualifierIndex = ComboBox_Edi_CodNad->currentIndex();
    return s;
}

void TFormExpEDI::SaveEuritmoSenderData(const QString& path)
{
    if (IsBlank(path))
        return;
    EuritmoSettingsFile settings;
    settings.sender = SenderData();
    settings.versioned = true;
    for (int kind = kEuritmoInvoic; kind <= kEuritmoOrders; ++kind) {
        const QTableWidget* grid = DataItemGrid(kind);
        // Only rows with a caption are stored, and a blank answer is stored as an empty entry to
        // keep the positions. Loading puts entry n back in row n, so captioned rows must follow
        // each other from the top without gaps.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (IsNotBlank(CellText(grid, r, 0)))
                settings.maps[size_t(kind)] << TrimControlChars(CellText(grid, r, 1));
    }
    // The user asked to save: a file that could not be written must not pass for saved.
    if (!WriteEuritmoSettingsFile(path, settings))
        ShowErrorWithDetail(QStringLiteral("Impossibile scrivere il file "), path);
}

void TFormExpEDI::SaveEuritmoDataItemMaps()
{
    // The shared file is loaded before the three maps are replaced and saved after, so the maps
    // are set on top of freshly loaded content.
    LoadSharedPersonalisationFile();
    for (int kind = kEuritmoInvoic; kind <= kEuritmoOrders; ++kind) {
        const QTableWidget* grid = DataItemGrid(kind);
        QString map;
        // Selects the same rows as SaveEuritmoSenderData, so both stores are built from the same
        // answers.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (IsNotBlank(CellText(grid, r, 0)))
                map += AppendPipeField(TrimControlChars(CellText(grid, r, 1)));
        EuritmoDataItemMap(kind) = map;
    }
    SaveSharedPersonalisationFile();
}

void TFormExpEDI::FillEuritmoDocumentInfo()
{
    // Runs in every mode, so the current document header is read even when only the sender data is
    // being edited.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    Edit_NumDoc->setText(GetDocumentNumberText());
    Edit_DataDoc->setText(FormatDateText(h.DGG, h.DMM, h.DAA));
    Edit_IntDoc->setText(h.DestFattNom1 + u' ' + h.DestFattNom2);
    Edit_DmeDoc->setText(h.DestMercNom + u' ' + h.DestMercInd + u' ' + h.DestMercCit);
    Edit_nf_EDI->setText(ExtractFileNamePart(EuritmoFileName()));
    Edit_DirEDI->setText(EuritmoFolder());
}

void TFormExpEDI::RefreshEuritmoDataItemGrids(int messageKind)
{
    signalsBlockedForRefresh_ = true;
    bool numericError = false;
    for (int kind = kEuritmoInvoic; kind <= kEuritmoOrders; ++kind) {
        // A negative messageKind, the default, refreshes all three grids.
        if (messageKind >= 0 && kind != messageKind)
            continue;
        QTableWidget* grid = DataItemGrid(kind);
        // Rows are added when the message has more items than the grid has rows, but never removed
        // here, so answers already entered are kept.
        if (grid->rowCount() < EuritmoDataItemCount(kind))
            grid->setRowCount(EuritmoDataItemCount(kind));
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString text = TrimControlChars(CellText(grid, r, 1));
            const int answer = ParseIntegerFlag(text, numericError);
            // Valid answers run from 1 to kExtraDataCount, while the questions are indexed from 0:
            // answer 1 shows ExtraDataQuestions[0].
            if (answer < 1 || answer > kExtraDataCount) {
                // Cells are cleared only where an item exists; otherwise a large grid would get an
                // empty item in every unused row.
                if (grid->item(r, 1) || grid->item(r, 2)) {
                    SetCell(grid, r, 1, QString());
                    SetCell(grid, r, 2, QString());
                }
            } else {
                SetCell(grid, r, 2, ExtraDataQuestions[size_t(answer - 1)]);
            }
            // Items are numbered from 1, so row 0 asks for item 1. Rows beyond the last item have
            // no caption, which is what keeps them out of the saved maps.
            const QString caption = EuritmoDataItemCaption(kind, r + 1);
            if (!caption.isEmpty() || grid->item(r, 0))
                SetCell(grid, r, 0, caption);
        }
        grid->resizeColumnsToContents();
    }
    signalsBlockedForRefresh_ = false;
    ReportNumericError(numericError, QStringLiteral("Numero Dato Aggiuntivo"));
}

void TFormExpEDI::ResetEuritmoDataItemMap()
{
    const int kind = std::clamp(EuritmoExport.MessageKind, 0, 2);
    QTableWidget* grid = DataItemGrid(kind);
    const QStringList values = DefaultEuritmoDataItemMap(kind).split(u'|', Qt::SkipEmptyParts);
    signalsBlockedForRefresh_ = true;
    // Rows beyond the default list keep their answers. The change affects only the grid until
    // something saves it.
    for (int r = 0; r < values.size() && r < grid->rowCount(); ++r)
        SetCell(grid, r, 1, values[r]);
    signalsBlockedForRefresh_ = false;
    RefreshEuritmoDataItemGrids(kind);
}

void TFormExpEDI::BitBtn_ExpClick()
{
    // Kept apart from the dialog result because saving in mode 1 also calls accept. Only this
    // button confirms an export.
    ExportConfirmed = true;
    accept();
}

void TFormExpEDI::BitBtn2Click()
{
    reject();
}

void TFormExpEDI::BitBtn_Salva1Click()
{
    SaveEuritmoSettings();
    // In mode 1 saving completes the task and closes the form; in export mode it stays open so
    // that the user can go on to export.
    if (Mode == 1)
        accept();
}

void TFormExpEDI::BitBtn_Salva2Click()
{
    // Both save buttons store everything, the sender data as well as the maps.
    BitBtn_Salva1Click();
}

void TFormExpEDI::BitBtn_RiprClick()
{
    ResetEuritmoDataItemMap();
}

void TFormExpEDI::CheckBox1Click()
{
    SetEuritmoSenderEditing();
}

void TFormExpEDI::CheckBox2Click()
{
    SetEuritmoSenderEditing();
}

void TFormExpEDI::TabSheet2Show()
{
    // Skips reloading when the page for this message is already shown. helpKind_ starts at -1, so
    // the first visit loads; kind 1, for example, loads help number 101.
    if (helpKind_ == EuritmoExport.MessageKind)
        return;
    helpKind_ = EuritmoExport.MessageKind;
    help_->LoadHelpNumber(100 + EuritmoExport.MessageKind);
}

void TFormExpEDI::RichEdit1DblClick()
{
    help_->Enlarge();
}

// --- Entry points -------------------------------------------------------------------------------------------

bool ShowEuritmoExportDialog(int mode)
{
    TFormExpEDI form;
    // EuritmoExport is shared state, so what an earlier export left in it is reset before this one
    // begins.
    EuritmoExport.Confirmed = false;
    EuritmoExport.ChargeLabelsRead = false;
    EuritmoExport.ExportMode = mode;
    form.Mode = mode;
    form.LoadEuritmoSettings();
    form.FillEuritmoDocumentInfo();
    // In silent mode the form is only a loader for the settings: PrepareMode is skipped, and with
    // it the warning about missing sender data.
    if (mode == 2) {
        EuritmoExport.Confirmed = true;
    } else {
        form.PrepareMode(mode);
        ShowFormModal(form);
        // Mode 1 never counts as confirmed, so nothing is exported and the function returns false
        // even after a successful save.
        EuritmoExport.Confirmed = mode == 0 && form.ExportConfirmed;
    }
    if (EuritmoExport.Confirmed) {
        // If editing was enabled on either page, changes that were not saved by hand are stored
        // before the export. The silent mode never writes settings.
        if (mode == 0 && (form.CheckBox1->isChecked() || form.CheckBox2->isChecked()))
            form.SaveEuritmoSettings();
        // The sender must be in the shared state before the writer starts.
        EuritmoExport.Sender = form.SenderData();
        WriteEuritmoMessage();
    }
    return EuritmoExport.Confirmed;
}

namespace {

// The record type is 9 (Euritmo) for the duration of the export, whatever leaves it.
class EuritmoRecordType {
public:
    EuritmoRecordType() : saved_(FilconadSettings.RecordType) { FilconadSettings.RecordType = 9; }
    ~EuritmoRecordType() { FilconadSettings.RecordType = saved_; }
    // Copying is disabled because the destructor of a copy would put the old record type back
    // while the export is still running.
    EuritmoRecordType(const EuritmoRecordType&) = delete;
    EuritmoRecordType& operator=(const EuritmoRecordType&) = delete;

private:
    int saved_;
};

}  // namespace

bool ExportDocumentEuritmo(bool silent, int messageKind)
{
    EuritmoExport.MessageKind = messageKind;
    // This must be a named local: it lives until the dialog and the writer have finished, whereas
    // an unnamed temporary would restore the type at the end of this statement.
    const EuritmoRecordType recordType;
    // The codes come from the document's own answer at index 27 or from the general settings, and
    // only the first pipe field is used.
    const QString codes = FilconadSettings.PerDocumentCodes ? CurrentDocumentHeader.REC.RISPOSTE3[27]
                                                            : FilconadSettings.SupplierCode;
    EuritmoExport.SupplierCode = FirstPipeField(codes);
    return ShowEuritmoExportDialog(silent ? 2 : 0);
}

bool EditEuritmoSenderData()
{
    // The kind is fixed to INVOIC, so that is the only grid offered here. The supplier code is
    // left untouched because mode 1 exports nothing.
    EuritmoExport.MessageKind = kEuritmoInvoic;
    return ShowEuritmoExportDialog(1);
}

bool StartEuritmoInvoicExport(const QString& supplierCode)
{
    // Unlike ExportDocumentEuritmo, this leaves the record type as the caller set it and takes the
    // supplier code as given, without splitting it.
    EuritmoExport.MessageKind = kEuritmoInvoic;
    EuritmoExport.SupplierCode = supplierCode;
    return ShowEuritmoExportDialog(0);
}

}  // namespace zel
