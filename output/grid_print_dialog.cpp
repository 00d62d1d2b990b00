/*
 * Runs the modal dialog that prepares a grid for printing: it works on an editable copy of the
 * source grid, so the caller's cells stay untouched, and offers preview, printing, PDF and export.
 * ShowGridPrintDialog fills the form through Prepare, then shows it in a loop; most command
 * buttons just record an action and close the form, and the loop carries the action out and shows
 * the same form again. RunGridPrint moves the controls into the shared PrintSettings, builds the
 * shared GridPageInput and has PrintGridPages draw it on the chosen target. In the working grid
 * row 0 holds source column numbers, row 1 the titles and the data starts at row 2, an offset on
 * which sums, row counts and editing rules rely. Settings are kept in two sequential file layouts,
 * one for defaults and one for named configurations, whose readers and writers must stay in the
 * same order.
 */
#include "output/grid_print_dialog.h"

#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/named_configurations.h"
#include "core/clock.h"
#include "core/dialog_parts.h"
#include "core/format_code_chooser.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/layout_builder.h"
#include "core/file_io.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "output/grid_export_dialog.h"
#include "output/print_preview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Groups the state that outlives a dialog, so that a reset can restore the starting values by
// assigning one fresh object.
struct GridPrintDialogGlobals {
    bool TabularPrintSelected = true;
};
GridPrintDialogGlobals dialogGlobals;
// The reset assigns into the existing object instead of replacing it, so the reference
// TabularPrintSelected defined further down stays bound to live storage.
StateResetRegistration resetDialogGlobals([] { dialogGlobals = GridPrintDialogGlobals(); });

// Written as the first line of the defaults file. LoadDatiSt reads that line and drops it without
// comparing, so a different text there does not stop a load.
const QString kSettingsVersion = QStringLiteral("Vesione291203");
// Passed to ChooseConfigurationFile both when storing and when loading. The two calls must keep
// the same kind, or stored configurations would be looked for under another one.
const QString kConfigurationKind = QStringLiteral("~16");
// Handed to EndBlock by both writers, between the last single value and the memos. The readers
// call SkipToEndMarker at the same point, so they need not know how many values follow the last
// one they use.
constexpr int kValueReserve = 120;

// The range is also a guard for values set by code: QSpinBox pulls them inside it, so a margin of
// 250 read from a file shows as 200 where the range is 0 to 200.
QSpinBox* makeSpin(int lo, int hi, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(lo, hi);
    return spin;
}

// The style is a sum of bits: 1 bold, 2 italic, 4 underline, 8 strikeout, so 3 gives bold italic.
// A blank name becomes Arial and a size of zero or less becomes 8, because QFont does not accept
// such a point size.
QFont toQFont(const PrintFont& font)
{
    QFont q(IsBlank(font.name) ? QStringLiteral("Arial") : font.name);
    q.setPointSize(font.size > 0 ? font.size : 8);
    q.setBold(font.style & 1);
    q.setItalic(font.style & 2);
    q.setUnderline(font.style & 4);
    q.setStrikeOut(font.style & 8);
    return q;
}

// Inverse of toQFont, with the same style bits. A QFont carries no colour, so the caller passes
// the one to keep.
PrintFont fromQFont(const QFont& q, int colour)
{
    PrintFont font;
    font.name = q.family();
    // pointSize is -1 for a font whose size was set in pixels; 8 then stands in, the same fallback
    // as in toQFont.
    font.size = q.pointSize() > 0 ? q.pointSize() : 8;
    font.style = (q.bold() ? 1 : 0) | (q.italic() ? 2 : 0) | (q.underline() ? 4 : 0) | (q.strikeOut() ? 8 : 0);
    font.colour = colour;
    return font;
}

// A memo's lines; an empty memo has none.
QStringList memoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    // Splitting an empty string would give a list with one empty line. Without this test an empty
    // memo would add a blank line to the printed header or footer when BuildPrintGrid joins notes
    // and data.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void setMemoLines(QPlainTextEdit* memo, const QStringList& lines)
{
    memo->setPlainText(lines.join(u'\n'));
}

// Changes the font in place after the dialog is accepted; cancelling leaves it as it was. The
// colour is carried over because the font dialog result has none.
void pickFont(QWidget* parent, PrintFont& font)
{
    QFontDialog dialog(toQFont(font), parent);
    if (ShowFormModal(dialog) == QDialog::Accepted)
        font = fromQFont(dialog.selectedFont(), font.colour);
}

// Reads four values in the order writeFont puts them: name, style, size, colour. A size of zero is
// accepted here and replaced later, when toQFont builds the font.
PrintFont readFont(SettingsBlockReader& reader)
{
    PrintFont font;
    font.name = reader.ReadText();
    if (IsBlank(font.name))
        font.name = QStringLiteral("Arial");
    // Keeps the four style bits that toQFont knows: a stored 19 (16 + 3) comes back as 3, bold
    // italic.
    font.style = reader.ReadInteger() & 15;
    font.size = reader.ReadInteger();
    font.colour = reader.ReadInteger();
    return font;
}

void writeFont(SettingsBlockWriter& writer, const PrintFont& font)
{
    writer.WriteText(font.name);
    writer.WriteInteger(font.style & 15);
    writer.WriteInteger(font.size);
    writer.WriteInteger(font.colour);
}

// Builds one flag per list item, in list order, so a flag's position is the item's index.
// checkFromMask reads the same positions back.
QString maskOf(const QListWidget* list)
{
    QString mask;
    for (int i = 0; i < list->count(); ++i)
        mask += FlagToSN(list->item(i)->checkState() == Qt::Checked);
    return mask;
}

// Every item gets a state, ticked or not, so nothing of the former selection survives. On
// TotalsList the changes also fire itemChanged, which recolours the rounding table.
void checkFromMask(QListWidget* list, const QString& mask)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(IsMaskFlagSet(mask, i) ? Qt::Checked : Qt::Unchecked);
}

void checkAll(QListWidget* list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// A public name for the field inside dialogGlobals, not a copy: writing through it changes the
// object that the reset restores.
bool& TabularPrintSelected = dialogGlobals.TabularPrintSelected;

// A blank name selects the shared "Default" settings, so callers that give no name of their own
// read and write the same file.
QString GridPrintSettingsFile(const QString& settingsName)
{
    return GetCompanyScopedSysFile(IsBlank(settingsName) ? QStringLiteral("Default") : settingsName,
                                   QStringLiteral("Dst"));
}

// These are suggestions for an editable combo box. Whatever text stands in the box is parsed again
// by ReadControlsIntoSettings, so an entry here has to be readable by ParseNumber.
QStringList LineSpacingItems()
{
    return {QStringLiteral(" 1.00"), QStringLiteral(" 1.05"), QStringLiteral(" 1,10"), QStringLiteral(" 1,20"),
            QStringLiteral(" 1,50"), QStringLiteral(" 1,80"), QStringLiteral(" 2,00"), QStringLiteral(" 2,20"),
            QStringLiteral(" 2,50"), QStringLiteral(" 3,00"), QStringLiteral(" 3,50")};
}

// --- The form ----------------------------------------------------------------------------------------

TFormAntStGrf::TFormAntStGrf(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormAntStGrf"));
    setWindowTitle(QStringLiteral("Parametri di Stampa"));
    gridFont = PrintFont{QStringLiteral("Arial"), 0, 7, 0};
    headerFont = PrintFont{QStringLiteral("Courier New"), 3, 9, 0};
    footerFont = PrintFont{QStringLiteral("Courier New"), 0, 8, 0};

    // Widgets and layouts are created with new and handed to a Qt parent, which deletes them with
    // the form; the member pointers do not own them.
    auto* main = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    main->addWidget(Pages, 1);

    // "Parametri"
    auto* parameters = new QWidget;
    auto* grid = new QGridLayout(parameters);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Titolo"), parameters), row, 0);
    TitleEdit = new QLineEdit(parameters);
    grid->addWidget(TitleEdit, row++, 1, 1, 3);
    // Places a label and its spin box in two neighbouring grid columns of the current row, without
    // advancing the row. Two calls with columns 0 and 2 therefore share a line, and the ++row
    // after them starts the next one.
    const auto addSpin = [&](const QString& caption, QSpinBox*& spin, int lo, int hi, int column) {
        spin = makeSpin(lo, hi, parameters);
        grid->addWidget(new QLabel(caption, parameters), row, column);
        grid->addWidget(spin, row, column + 1);
    };
    addSpin(QStringLiteral("Margine Sx"), LeftMarginEdit, 0, 200, 0);
    addSpin(QStringLiteral("Margine Dx"), RightMarginEdit, 0, 200, 2);
    ++row;
    addSpin(QStringLiteral("Margine Superiore"), TopMarginEdit, 0, 200, 0);
    addSpin(QStringLiteral("Margine Inferiore"), BottomMarginEdit, 0, 200, 2);
    ++row;
    // Zero can be entered here, and RunGridPrint still prints one copy for it.
    addSpin(QStringLiteral("N. copie"), CopiesEdit, 0, 999, 0);
    addSpin(QStringLiteral("Spazio fra i blocchi"), BlockSpacingEdit, 0, 200, 2);
    ++row;
    addSpin(QStringLiteral("Aumento/riduzione carattere di stampa"), SizeAdjustmentEdit, -50, 50, 0);
    addSpin(QStringLiteral("Max car. colonna"), MaxCharsEdit, 0, 9999, 2);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Interlinea"), parameters), row, 0);
    LineSpacingCombo = new QComboBox(parameters);
    LineSpacingCombo->setEditable(true);
    LineSpacingCombo->addItems(LineSpacingItems());
    LineSpacingCombo->setCurrentText(QStringLiteral(" 2,00"));
    grid->addWidget(LineSpacingCombo, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Colore delle linee"), parameters), row, 2);
    LineColourPanel = new QPushButton(parameters);
    LineColourPanel->setMinimumWidth(80);
    grid->addWidget(LineColourPanel, row++, 3);
    // A framed row of radio buttons numbered from 0 in the order given.
    const auto makeRadioRow = [parameters](const QString& title, QGroupBox*& box, QButtonGroup*& buttons,
                                           std::initializer_list<QString> captions) {
        box = new QGroupBox(title, parameters);
        buttons = new QButtonGroup(box);
        auto* layout = new QHBoxLayout(box);
        for (const QString& caption : captions) {
            auto* radio = new QRadioButton(caption, box);
            // The id is the number of buttons already in the group, so the first gets 0 and the
            // second 1. The code compares checkedId with 1 for "Orizzontale" and "Tabellare" and
            // stores these numbers in files, so the captions must keep their order.
            buttons->addButton(radio, buttons->buttons().size());
            layout->addWidget(radio);
        }
    };
    makeRadioRow(QStringLiteral(" Orientamento foglio Anteprima "), OrientationGroup, Orientation,
                 {QStringLiteral("Verticale"), QStringLiteral("Orizzontale")});
    grid->addWidget(OrientationGroup, row, 0, 1, 2);
    auto* zoomBox = new QHBoxLayout;
    zoomBox->addWidget(new QLabel(QStringLiteral("Ingrandimento anteprima"), parameters));
    ZoomSlider = new QSlider(Qt::Horizontal, parameters);
    ZoomSlider->setRange(0, 10);
    zoomBox->addWidget(ZoomSlider);
    grid->addLayout(zoomBox, row++, 2, 1, 2);
    GridLinesBox = new QCheckBox(QStringLiteral("Stampa griglia"), parameters);
    AverageColumnsBox = new QCheckBox(QStringLiteral("Media colonne"), parameters);
    TruncateBox = new QCheckBox(QStringLiteral("Tronca dati"), parameters);
    ShortenBox = new QCheckBox(QStringLiteral("Taglia"), parameters);
    KeepOrderBox = new QCheckBox(QStringLiteral("Mantieni l'ordine delle colonne"), parameters);
    EditFirstRowColumnBox = new QCheckBox(QStringLiteral("Modifica dati prima riga/colonna"), parameters);
    RenumberBox = new QCheckBox(QStringLiteral("Rinumera"), parameters);
    GridLinesBox->setChecked(true);
    AverageColumnsBox->setChecked(true);
    grid->addWidget(GridLinesBox, row, 0);
    grid->addWidget(AverageColumnsBox, row, 1);
    grid->addWidget(TruncateBox, row, 2);
    grid->addWidget(ShortenBox, row++, 3);
    grid->addWidget(KeepOrderBox, row, 0, 1, 2);
    grid->addWidget(EditFirstRowColumnBox, row, 2);
    grid->addWidget(RenumberBox, row++, 3);
    GridFontButton = new QPushButton(QStringLiteral("Carattere dati"), parameters);
    grid->addWidget(GridFontButton, row, 0);
    makeRadioRow(QStringLiteral(" Prossima stampa "), NextPrintGroup, NextPrint,
                 {QStringLiteral("Testo -> Word"), QStringLiteral("Tabellare")});
    grid->addWidget(NextPrintGroup, row++, 1, 1, 3);
    grid->setRowStretch(row, 1);
    Pages->addTab(parameters, QStringLiteral("Parametri"));

    // "Intestazione e Note"
    auto* notes = new QWidget;
    auto* notesLayout = new QVBoxLayout(notes);
    auto* headerRow = new QHBoxLayout;
    HeaderPrintBox = new QCheckBox(QStringLiteral("Stampare "), notes);
    HeaderEveryPageBox = new QCheckBox(QStringLiteral("su ogni inizio pag."), notes);
    HeaderBorderBox = new QCheckBox(QStringLiteral("con bordo"), notes);
    HeaderSaveBox = new QCheckBox(QStringLiteral("Salva Intestazione"), notes);
    HeaderFontButton = new QPushButton(QStringLiteral("Carattere"), notes);
    InsertHeaderButton = new QPushButton(QStringLiteral("Ins. Intestazione"), notes);
    InsertHeaderButton->setToolTip(QStringLiteral("Inserisce nell'intestazione i dati dell'utente"));
    ClearHeaderNotesButton = new QPushButton(QStringLiteral("Cancella Int."), notes);
    ClearHeaderDataButton = new QPushButton(QStringLiteral("Cancella Dati"), notes);
    // A row of controls, then side by side the notes and the data that can be saved with the settings.
    const auto addNotesBlock = [notes, notesLayout](QHBoxLayout* controlRow, std::initializer_list<QWidget*> controls,
                                                    const QString& notesTitle, QPlainTextEdit*& notesMemo,
                                                    const QString& dataTitle, QPlainTextEdit*& dataMemo) {
        // The order of this list is the order on screen. The memo pointers are references to the
        // form's members and are filled in below, so one block serves both header and footer.
        for (QWidget* w : controls)
            controlRow->addWidget(w);
        controlRow->addStretch(1);
        notesLayout->addLayout(controlRow);
        auto* memos = new QHBoxLayout;
        auto* notesBox = new QGroupBox(notesTitle, notes);
        notesMemo = new QPlainTextEdit(notesBox);
        (new QVBoxLayout(notesBox))->addWidget(notesMemo);
        auto* dataBox = new QGroupBox(dataTitle, notes);
        dataMemo = new QPlainTextEdit(dataBox);
        (new QVBoxLayout(dataBox))->addWidget(dataMemo);
        memos->addWidget(notesBox);
        memos->addWidget(dataBox);
        notesLayout->addLayout(memos, 1);
    };
    addNotesBlock(headerRow,
                  {HeaderPrintBox, HeaderEveryPageBox, HeaderBorderBox, HeaderSaveBox, HeaderFontButton,
                   InsertHeaderButton, ClearHeaderNotesButton, ClearHeaderDataButton},
                  QStringLiteral("  Intestazione "), HeaderNotes,
                  QStringLiteral(" Dati personalizzabili e salvabili nella configurazione da aggiungere all’intestazione "),
                  HeaderData);
    auto* footerRow = new QHBoxLayout;
    FooterPrintBox = new QCheckBox(QStringLiteral("Stampare"), notes);
    FooterBorderBox = new QCheckBox(QStringLiteral("con bordo"), notes);
    FooterSaveBox = new QCheckBox(QStringLiteral("Salva Note finali"), notes);
    FooterFontButton = new QPushButton(QStringLiteral("Carattere"), notes);
    ClearFooterNotesButton = new QPushButton(QStringLiteral("Cancella Int."), notes);
    ClearFooterDataButton = new QPushButton(QStringLiteral("Cancella Dati"), notes);
    addNotesBlock(footerRow,
                  {FooterPrintBox, FooterBorderBox, FooterSaveBox, FooterFontButton, ClearFooterNotesButton,
                   ClearFooterDataButton},
                  QStringLiteral(" Note finali "), FooterNotes,
                  QStringLiteral(" Dati personalizzabili e salvabili nella configurazione da aggiungere alle note finali "),
                  FooterData);
    Pages->addTab(notes, QStringLiteral("Intestazione e Note"));

    // "Dati"
    auto* data = new QWidget;
    auto* dataLayout = new QHBoxLayout(data);
    auto* gridSide = new QVBoxLayout;
    PrintGrid = new QTableWidget(data);
    // Dragging a header changes the visual order and not the column indexes. Code that needs the
    // order on screen, such as IndexRowText and BuildPrintGrid, therefore goes through
    // logicalIndex.
    PrintGrid->horizontalHeader()->setSectionsMovable(true);
    PrintGrid->verticalHeader()->hide();
    PrintGrid->verticalHeader()->setDefaultSectionSize(PrintGrid->fontMetrics().height() + 6);
    PrintGrid->setWordWrap(false);
    gridSide->addWidget(PrintGrid, 1);
    auto* rowButtons = new QHBoxLayout;
    InsertRowButton = new QPushButton(QStringLiteral("Inserisci riga"), data);
    InsertRowButton->setToolTip(QStringLiteral("Inserisce una nuova riga prima della riga attiva"));
    DeleteRowButton = new QPushButton(QStringLiteral("Cancella riga"), data);
    DeleteRowButton->setToolTip(QStringLiteral("Cancella la riga attiva"));
    SortButton = new QPushButton(QStringLiteral("Ordina"), data);
    rowButtons->addWidget(InsertRowButton);
    rowButtons->addWidget(DeleteRowButton);
    rowButtons->addWidget(SortButton);
    rowButtons->addStretch(1);
    gridSide->addLayout(rowButtons);
    dataLayout->addLayout(gridSide, 3);
    // A framed list of columns to tick, with its "Seleziona tutti" and "Deseleziona tutti" buttons.
    const auto fillColumnChoice = [](QGroupBox* box, QListWidget*& list, QPushButton*& selectAll,
                                     QPushButton*& deselectAll) {
        auto* layout = new QVBoxLayout(box);
        list = new QListWidget(box);
        layout->addWidget(list, 1);
        selectAll = new QPushButton(QStringLiteral("Seleziona tutti"), box);
        deselectAll = new QPushButton(QStringLiteral("Deseleziona tutti"), box);
        layout->addWidget(selectAll);
        layout->addWidget(deselectAll);
    };
    PrintListGroup = new QGroupBox(QStringLiteral(" Dati da stampare "), data);
    fillColumnChoice(PrintListGroup, PrintList, SelectAllPrintButton, DeselectAllPrintButton);
    // A group box without a check mark has no click signal, so the form watches its mouse events
    // in eventFilter.
    PrintListGroup->installEventFilter(this);
    dataLayout->addWidget(PrintListGroup, 1);
    Pages->addTab(data, QStringLiteral("Dati"));

    // "Totali"
    auto* totals = new QWidget;
    auto* totalsLayout = new QHBoxLayout(totals);
    auto* totalsLeft = new QVBoxLayout;
    TotalsPrintBox = new QCheckBox(QStringLiteral("Stampare i Totali "), totals);
    TotalsLabelEdit = new QLineEdit(totals);
    TotalsLabelEdit->setToolTip(QStringLiteral("Totali"));
    // The caption printed before the totals is read whole, beside the rounding table.
    TotalsLabelEdit->setMinimumWidth(FieldCharactersWidth(TotalsLabelEdit, 14));
    TotalsColumnEdit = makeSpin(0, 999, totals);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(TotalsPrintBox);
    labelRow->addWidget(TotalsLabelEdit, 1);
    labelRow->addWidget(new QLabel(QStringLiteral("sulla colonna"), totals));
    labelRow->addWidget(TotalsColumnEdit);
    totalsLeft->addLayout(labelRow);
    auto* totalsListBox = new QGroupBox(QStringLiteral(" Colonne su cui calcolare i totali "), totals);
    fillColumnChoice(totalsListBox, TotalsList, SelectAllTotalsButton, DeselectAllTotalsButton);
    totalsLeft->addWidget(totalsListBox, 1);
    totalsLayout->addLayout(totalsLeft, 1);
    auto* roundingBox = new QGroupBox(QStringLiteral("Arrotondamento sui totali colonna"), totals);
    // One row per column of PrintGrid, with three cells: title, description of the number format,
    // and its code. The code cell is what gets saved and used for the totals.
    RoundingGrid = new QTableWidget(0, 3, roundingBox);
    // Typing is off because code and description must change together; a double click opens the
    // format dialog, which sets both.
    RoundingGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RoundingGrid->verticalHeader()->hide();
    RoundingGrid->horizontalHeader()->hide();
    (new QVBoxLayout(roundingBox))->addWidget(RoundingGrid);
    totalsLayout->addWidget(roundingBox, 2);
    Pages->addTab(totals, QStringLiteral("Totali"));

    // The buttons below the pages.
    auto* buttons = new QHBoxLayout;
    PreviewButton = new QPushButton(QStringLiteral("Anteprima"), this);
    PrintButton = new QPushButton(QStringLiteral("Stampa"), this);
    PdfButton = new QPushButton(QStringLiteral("PDF ->"), this);
    PdfButton->setToolTip(QStringLiteral("Crea un documento PDF "));
    ExportButton = new QPushButton(QStringLiteral("Esporta"), this);
    ExportButton->setToolTip(QStringLiteral("Consente di esportare i dati"));
    OpenPdfFolderButton = new QPushButton(QStringLiteral("Cartella PDF"), this);
    OpenPdfFolderButton->setToolTip(QStringLiteral("Apre la cartella contenete i file PDF"));
    StoreButton = new QPushButton(QStringLiteral("Memorizza"), this);
    StoreButton->setToolTip(QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    LoadButton = new QPushButton(QStringLiteral("Carica"), this);
    LoadButton->setToolTip(QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    SaveDefaultButton = new QPushButton(QStringLiteral("Salva in Default"), this);
    AsPrinterButton = new QPushButton(QStringLiteral("Come Stampante"), this);
    AsPrinterButton->hide();
    CloseButton = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {PreviewButton, PrintButton, PdfButton, ExportButton, OpenPdfFolderButton, StoreButton,
                           LoadButton, SaveDefaultButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    main->addLayout(buttons);

    connect(PreviewButton, &QPushButton::clicked, this, &TFormAntStGrf::PreviewButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TFormAntStGrf::PrintButtonClick);
    connect(PdfButton, &QPushButton::clicked, this, &TFormAntStGrf::PdfButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TFormAntStGrf::ExportButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TFormAntStGrf::CloseButtonClick);
    // idClicked is emitted for a click by the user and not for setChecked. Prepare and CaricaDa
    // can therefore set the radio button without closing the dialog.
    connect(NextPrint, &QButtonGroup::idClicked, this, [this] { NextPrintGroupClick(); });
    connect(StoreButton, &QPushButton::clicked, this, &TFormAntStGrf::StoreConfigurationClick);
    connect(LoadButton, &QPushButton::clicked, this, &TFormAntStGrf::LoadConfigurationClick);
    connect(OpenPdfFolderButton, &QPushButton::clicked, this, &TFormAntStGrf::OpenPdfFolderClick);
    connect(SaveDefaultButton, &QPushButton::clicked, this, &TFormAntStGrf::SaveDefaultClick);
    connect(SelectAllPrintButton, &QPushButton::clicked, this, &TFormAntStGrf::SelectAllPrintClick);
    connect(DeselectAllPrintButton, &QPushButton::clicked, this, &TFormAntStGrf::DeselectAllPrintClick);
    connect(SelectAllTotalsButton, &QPushButton::clicked, this, &TFormAntStGrf::SelectAllTotalsClick);
    connect(DeselectAllTotalsButton, &QPushButton::clicked, this, &TFormAntStGrf::DeselectAllTotalsClick);
    connect(LineColourPanel, &QPushButton::clicked, this, &TFormAntStGrf::LineColourClick);
    connect(GridFontButton, &QPushButton::clicked, this, &TFormAntStGrf::GridFontClick);
    connect(HeaderFontButton, &QPushButton::clicked, this, &TFormAntStGrf::HeaderFontClick);
    connect(FooterFontButton, &QPushButton::clicked, this, &TFormAntStGrf::FooterFontClick);
    connect(InsertHeaderButton, &QPushButton::clicked, this, &TFormAntStGrf::InsertHeaderClick);
    connect(ClearHeaderNotesButton, &QPushButton::clicked, this, &TFormAntStGrf::ClearHeaderNotesClick);
    connect(ClearHeaderDataButton, &QPushButton::clicked, this, &TFormAntStGrf::ClearHeaderDataClick);
    connect(ClearFooterNotesButton, &QPushButton::clicked, this, &TFormAntStGrf::ClearFooterNotesClick);
    connect(ClearFooterDataButton, &QPushButton::clicked, this, &TFormAntStGrf::ClearFooterDataClick);
    connect(SortButton, &QPushButton::clicked, this, &TFormAntStGrf::SortClick);
    connect(InsertRowButton, &QPushButton::clicked, this, &TFormAntStGrf::InsertRowClick);
    connect(DeleteRowButton, &QPushButton::clicked, this, &TFormAntStGrf::DeleteRowClick);
    // clicked does not fire when code changes the box, so CaricaDa has to call SetFixedCells
    // itself after loading the tick.
    connect(EditFirstRowColumnBox, &QCheckBox::clicked, this, &TFormAntStGrf::EditFirstRowColumnClick);
    // toggled also fires when loading a file changes the box, which keeps the header options shown
    // or hidden in step. It stays silent when the state is unchanged, hence the direct calls at
    // the end of the constructor, Prepare and CaricaDa.
    connect(HeaderPrintBox, &QCheckBox::toggled, this, &TFormAntStGrf::HeaderPrintClick);
    connect(FooterPrintBox, &QCheckBox::toggled, this, &TFormAntStGrf::FooterPrintClick);
    // Ticking a column on the left recolours its row in the rounding table. The signal also fires
    // while code fills the list, so ColourRoundingGrid must cope with a table that does not match
    // it yet.
    connect(TotalsList, &QListWidget::itemChanged, this, [this] { ColourRoundingGrid(); });
    connect(RoundingGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { RoundingGridDblClick(r); });

    // A choice is made from the start so that checkedId does not return -1, the value of a group
    // with nothing checked.
    Orientation->button(0)->setChecked(true);
    NextPrint->button(1)->setChecked(true);
    ApplyMemoFonts();
    ShowSettingsInControls();
    // The header box starts unticked without a signal, so the options that depend on it are hidden
    // by this call.
    HeaderPrintClick();
    FooterPrintClick();
    resize(1100, 700);
}

TFormAntStGrf::~TFormAntStGrf() = default;

bool TFormAntStGrf::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the frame of the print list turns every item the other way from the first.
    if (watched == PrintListGroup && event->type() == QEvent::MouseButtonRelease)
        PrintListGroupClick();
    // The event goes on to normal handling after the toggle; the filter watches the click and does
    // not swallow it.
    return QDialog::eventFilter(watched, event);
}

// A table cell without an item reads as empty text, so callers need no null test and cannot tell
// it from an item with empty text.
QString TFormAntStGrf::CellText(int row, int column) const
{
    const QTableWidgetItem* item = PrintGrid->item(row, column);
    return item ? item->text() : QString();
}

// Creates the item on the first non-empty text. Writing empty text to a cell without an item
// leaves it without one, while an existing item is emptied and keeps its flags and colour.
void TFormAntStGrf::SetCellText(int row, int column, const QString& text)
{
    QTableWidgetItem* item = PrintGrid->item(row, column);
    if (!item) {
        if (text.isEmpty())
            return;
        item = new QTableWidgetItem;
        PrintGrid->setItem(row, column, item);
    }
    item->setText(text);
}

// Notes and data of one part are printed together in one font, so both memos of that part show it.
// Must be called again whenever headerFont or footerFont changes.
void TFormAntStGrf::ApplyMemoFonts()
{
    HeaderNotes->setFont(toQFont(headerFont));
    HeaderData->setFont(toQFont(headerFont));
    FooterNotes->setFont(toQFont(footerFont));
    FooterData->setFont(toQFont(footerFont));
}

void TFormAntStGrf::ShowLineColour()
{
    // lineColour is a number with blue in the high byte and red in the low one, so 0x0000FF is
    // red; ColourFromBgr turns it into the form the style sheet needs.
    LineColourPanel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; min-height: 20px")
                                       .arg(ColourFromBgr(lineColour).name()));
}

// Copies the shared PrintSettings to the controls that mirror them; ReadControlsIntoSettings goes
// the other way. The column masks are not shown here, because their lists exist only after
// FillColumnLists.
void TFormAntStGrf::ShowSettingsInControls()
{
    const GridPrintSettings& s = PrintSettings;
    LeftMarginEdit->setValue(s.LeftMargin);
    RightMarginEdit->setValue(s.RightMargin);
    TopMarginEdit->setValue(s.TopMargin);
    BottomMarginEdit->setValue(s.BottomMargin);
    CopiesEdit->setValue(s.Copies);
    lineColour = s.LineColour;
    ShowLineColour();
    LineSpacingCombo->setCurrentText(FormatNumber(12, false, s.LineSpacing));
    BlockSpacingEdit->setValue(s.BlockSpacing);
    SizeAdjustmentEdit->setValue(s.SizeAdjustment);
    // An orientation other than 1 shows as "Verticale", so an unexpected number from a file still
    // leaves one button checked.
    Orientation->button(s.Orientation == 1 ? 1 : 0)->setChecked(true);
}

// Returns false when the line spacing is not a number above zero, after telling the user. The
// other settings, masks included, are stored before that test, so they are up to date even then.
bool TFormAntStGrf::ReadControlsIntoSettings()
{
    GridPrintSettings& s = PrintSettings;
    s.LeftMargin = LeftMarginEdit->value();
    s.RightMargin = RightMarginEdit->value();
    s.TopMargin = TopMarginEdit->value();
    s.BottomMargin = BottomMarginEdit->value();
    s.Copies = CopiesEdit->value();
    s.LineColour = lineColour;
    s.BlockSpacing = BlockSpacingEdit->value();
    s.SizeAdjustment = SizeAdjustmentEdit->value();
    s.Orientation = Orientation->checkedId() == 1 ? 1 : 0;
    s.ColumnMask = maskOf(PrintList);
    s.TotalsMask = maskOf(TotalsList);
    // A spacing that does not read would put every line of a block at one height: the last good
    // one stays.
    double spacing = 0;
    if (!ParseNumber(LineSpacingCombo->currentText(), spacing, 12) || spacing <= 0) {
        ShowError(QStringLiteral("interlinea errata"));
        return false;
    }
    s.LineSpacing = spacing;
    return true;
}

// Brings the form to its starting state. The order matters: caller's values first, then the
// settings file, then the grid, whose column order comes from that file, and last the lists, which
// take their names from the grid.
void TFormAntStGrf::Prepare(QTableWidget* sourceGrid, int rowCount, int separatorRow, int headerMode,
                            int footerMode, int orientation, const GridLeftAlignedColumns& leftAlignedColumns,
                            const QString& columnMask, const QString& settingsPath, const QString& title)
{
    settingsPath_ = settingsPath;
    rowCount_ = rowCount;
    separatorRow_ = separatorRow;
    leftAligned_ = leftAlignedColumns;
    // LoadDatiSt does not read a print mask, so the caller's choice of columns survives the load
    // and is ticked in FillColumnLists.
    PrintSettings.ColumnMask = columnMask;
    for (QPlainTextEdit* memo : {HeaderNotes, HeaderData, FooterNotes, FooterData})
        memo->clear();
    // Mode 3 leaves the tick as it stands, 2 sets it and other values clear it. If a settings file
    // can be opened below, its own flags replace the result; the mode still decides whether the
    // temporary note is loaded.
    if (headerMode != 3)
        HeaderPrintBox->setChecked(headerMode == 2);
    if (footerMode != 3)
        FooterPrintBox->setChecked(footerMode == 2);
    LoadDatiSt(settingsPath);
    ShowSettingsInControls();
    // Set after the file so that the caller's orientation wins. Another value, such as the -1 from
    // ShowGridPrintRequest, keeps the one from the settings.
    if (orientation == 0 || orientation == 1)
        Orientation->button(orientation)->setChecked(true);
    TitleEdit->setText(title);
    InsertHeaderButton->setEnabled(true);
    // Fills a memo from a temporary note file, slot "1" for the header and "2" for the footer. A
    // file that is missing or does not open leaves the memo as it is.
    const auto loadNote = [](QPlainTextEdit* memo, const QString& slot) {
        const QString path = GetNoteTempFileName(slot);
        if (!QFileInfo::exists(path))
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
        TakeIOResult();
        setMemoLines(memo, lines);
    };
    // With "Salva Intestazione" ticked the text came from the settings file, and the temporary
    // note must not overwrite it. The footer below follows the same rule.
    if (headerMode > 0 && !HeaderSaveBox->isChecked())
        loadNote(HeaderNotes, QStringLiteral("1"));
    if (footerMode > 0 && !FooterSaveBox->isChecked())
        loadNote(FooterNotes, QStringLiteral("2"));
    HeaderPrintClick();
    FooterPrintClick();
    // Needs KeepOrderBox and SavedColumnOrder, which LoadDatiSt has just set, and must come before
    // FillColumnLists, which reads the titles from row 1.
    FillPrintGrid(sourceGrid);
    FillColumnLists();
    if (rowCount_ < 1)
        rowCount_ = LastContentRow();
    // The last row passed is capped at 200, which bounds the work on a long grid.
    AutoSizeGridColumnsDefault(PrintGrid, 0, PrintGrid->columnCount() - 1, 0, std::min(PrintGrid->rowCount() - 1, 200),
                               -1, false);
    NextPrint->button(TabularPrintSelected ? 1 : 0)->setChecked(true);
    ExportButton->show();
}

// Copies the source grid one row lower, so source cell (2, 1) lands in row 3, and puts each
// column's source number in row 0. Without a source the grid has no columns and one row.
void TFormAntStGrf::FillPrintGrid(QTableWidget* sourceGrid)
{
    const int columns = sourceGrid ? sourceGrid->columnCount() : 0;
    const int rows = sourceGrid ? sourceGrid->rowCount() : 0;
    PrintGrid->clear();
    PrintGrid->setColumnCount(columns);
    // One row more than the source, for the column numbers in row 0.
    PrintGrid->setRowCount(rows + 1);
    const bool keepOrder = KeepOrderBox->isChecked() && !IsBlank(PrintSettings.SavedColumnOrder);
    for (int c = 0; c < columns; ++c) {
        int source = c;
        if (keepOrder) {
            bool ok = false;
            // The saved order lists source columns by position. With the fields 2, 0, 1 the first
            // column shows source column 2, the second column 0 and the third column 1. A field
            // that is not a number counts as 0.
            source = GetPipeFieldByIndex(PrintSettings.SavedColumnOrder, c).trimmed().toInt(&ok);
            if (!ok)
                source = 0;
        }
        SetCellText(0, c, QString::number(source));
        // A saved order may come from a grid with more columns. A number outside this source keeps
        // its place in row 0, and its column stays empty.
        if (source < 0 || source >= columns)
            continue;
        for (int k = 0; k < rows; ++k) {
            const QTableWidgetItem* item = sourceGrid->item(k, source);
            if (item && !item->text().isEmpty())
                SetCellText(k + 1, c, item->text());
        }
    }
    // Runs after the texts are in, and gives the cells that got no text an item too.
    SetFixedCells();
}

// Must run again after rows are added, since new rows start without items and so without the flags
// and colour set here.
void TFormAntStGrf::SetFixedCells()
{
    // Fixed rows and columns do not take typing: rows 0 and 1 and column 0, or only row 0 while
    // "Modifica dati prima riga/colonna" is ticked.
    const bool editFirst = EditFirstRowColumnBox->isChecked();
    const int fixedRows = editFirst ? 1 : 2;
    const int fixedColumns = editFirst ? 0 : 1;
    const QColor fixedColour(0xE0, 0xE0, 0xE0);
    for (int r = 0; r < PrintGrid->rowCount(); ++r) {
        for (int c = 0; c < PrintGrid->columnCount(); ++c) {
            QTableWidgetItem* item = PrintGrid->item(r, c);
            // Flags and background belong to the item, so an empty cell needs one as well or it
            // could not show as fixed.
            if (!item) {
                item = new QTableWidgetItem;
                PrintGrid->setItem(r, c, item);
            }
            const bool fixed = r < fixedRows || c < fixedColumns;
            item->setFlags(fixed ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                                 : (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
            // An empty brush gives an editable cell back the table's normal background after it
            // was grey.
            item->setBackground(fixed ? QBrush(fixedColour) : QBrush());
        }
    }
}

// Adds one item per grid column to both lists, so item index and column index are the same; the
// masks and the totals rely on this. A blank title becomes "Colonna " with the zero-based index,
// for example "Colonna 3" for the fourth column.
void TFormAntStGrf::FillColumnLists()
{
    PrintList->clear();
    TotalsList->clear();
    for (int c = 0; c < PrintGrid->columnCount(); ++c) {
        QString name = TrimControlChars(CellText(1, c));
        if (name.isEmpty())
            name = QStringLiteral("Colonna ") + QString::number(c);
        for (QListWidget* list : {PrintList, TotalsList}) {
            auto* item = new QListWidgetItem(name, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    // The states are set after the items exist, since a mask is applied by position.
    checkFromMask(PrintList, PrintSettings.ColumnMask);
    checkFromMask(TotalsList, PrintSettings.TotalsMask);
    FillRoundingGrid();
}

// Shows the stored format codes, one per column, and is the counterpart of TotalsRoundingFromGrid.
// It discards changes made in the table unless PrintSettings.TotalsRounding was updated first.
void TFormAntStGrf::FillRoundingGrid()
{
    RoundingGrid->setRowCount(PrintGrid->columnCount());
    // A local copy, because the loop takes one code after another from it; the setting itself
    // stays whole.
    QString rounding = PrintSettings.TotalsRounding;
    for (int c = 0; c < PrintGrid->columnCount(); ++c) {
        const int code = TakePipeInteger(rounding);
        QString name = TrimControlChars(CellText(1, c));
        if (name.isEmpty())
            name = QStringLiteral("Colonna ") + QString::number(c);
        RoundingGrid->setItem(c, 0, new QTableWidgetItem(name));
        // A code of zero or less has no description and shows an empty cell.
        RoundingGrid->setItem(c, 1, new QTableWidgetItem(code > 0 ? DescribeNumberFormatType(code) : QString()));
        auto* codeItem = new QTableWidgetItem(QString::number(code));
        codeItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        RoundingGrid->setItem(c, 2, codeItem);
    }
    ColourRoundingGrid();
}

void TFormAntStGrf::ColourRoundingGrid()
{
    // The columns that get a total stand out in red on a darker ground.
    for (int r = 0; r < RoundingGrid->rowCount(); ++r) {
        // The list can be shorter than the table while FillColumnLists is rebuilding it and its
        // signals arrive here, so the index is tested before the item is used.
        const bool totalled = r < TotalsList->count() && TotalsList->item(r)->checkState() == Qt::Checked;
        const int ground = CommonGridCellColour(r, 0, -1, -1, -1);
        for (int c = 0; c < RoundingGrid->columnCount(); ++c) {
            QTableWidgetItem* item = RoundingGrid->item(r, c);
            if (!item)
                continue;
            item->setForeground(totalled ? ColourFromBgr(0x0000FF) : QColor(Qt::black));
            item->setBackground(ColourFromBgr(totalled ? ShiftColourBrightness(ground, -12) : ground));
        }
    }
}

// Gives one field per row, empty for a missing item, so that the position of a code goes on
// telling its column when FillRoundingGrid reads it back.
QString TFormAntStGrf::TotalsRoundingFromGrid() const
{
    QString text;
    for (int r = 0; r < RoundingGrid->rowCount(); ++r) {
        const QTableWidgetItem* item = RoundingGrid->item(r, 2);
        text += AppendPipeField(item ? item->text() : QString());
    }
    return text;
}

// Lists the source numbers in the order on screen. If columns 0, 1, 2 are shown and the last is
// dragged to the front, the result holds 2, 0, 1, which FillPrintGrid can later use to rebuild
// that order.
QString TFormAntStGrf::IndexRowText() const
{
    QString text;
    const QHeaderView* header = PrintGrid->horizontalHeader();
    for (int v = 0; v < PrintGrid->columnCount(); ++v)
        text += AppendPipeField(CellText(0, header->logicalIndex(v)));
    return text;
}

// Searches upwards for a row with text outside column 0. Column 0 is ignored because it can hold
// row numbers, which would make an otherwise empty row look used. Without data the result is 1,
// the title row.
int TFormAntStGrf::LastContentRow() const
{
    for (int r = PrintGrid->rowCount() - 1; r > 1; --r)
        for (int c = 1; c < PrintGrid->columnCount(); ++c)
            if (!CellText(r, c).isEmpty())
                return r;
    return 1;
}

// --- Settings file and configurations ----------------------------------------------------------------

void TFormAntStGrf::ReadNoteBlocks(SettingsBlockReader& reader, bool headerSaved, bool footerSaved)
{
    const QStringList headerNotes = reader.ReadMemo();
    if (headerSaved)
        setMemoLines(HeaderNotes, headerNotes);
    const QStringList footerNotes = reader.ReadMemo();
    if (footerSaved)
        setMemoLines(FooterNotes, footerNotes);
    setMemoLines(HeaderData, reader.ReadMemo());
    setMemoLines(FooterData, reader.ReadMemo());
}

// The order is header notes, footer notes, header data, footer data, and ReadNoteBlocks depends on
// it. The notes are written even when their save box is off, so the layout does not vary.
void TFormAntStGrf::WriteNoteBlocks(SettingsBlockWriter& writer) const
{
    writer.WriteMemo(memoLines(HeaderNotes));
    writer.WriteMemo(memoLines(FooterNotes));
    writer.WriteMemo(memoLines(HeaderData));
    writer.WriteMemo(memoLines(FooterData));
}

// Reads the defaults by position, in the order of SaveDatiSt; a value added to one must be added
// at the same place in the other. A blank path or a file that does not open changes nothing.
// Margins, spacing and orientation go into PrintSettings, and the caller shows them with
// ShowSettingsInControls.
void TFormAntStGrf::LoadDatiSt(const QString& path)
{
    if (IsBlank(path))
        return;
    SettingsBlockReader reader;
    if (!reader.Open(path))
        return;
    GridPrintSettings& s = PrintSettings;
    reader.ReadText();  // the version line
    s.LeftMargin = reader.ReadInteger();
    s.RightMargin = reader.ReadInteger();
    s.TopMargin = reader.ReadInteger();
    s.BottomMargin = reader.ReadInteger();
    s.Copies = reader.ReadInteger();
    s.LineColour = reader.ReadInteger();
    s.LineSpacing = reader.ReadReal();
    s.BlockSpacing = reader.ReadInteger();
    s.SizeAdjustment = reader.ReadInteger();
    s.Orientation = reader.ReadInteger();
    gridFont = readFont(reader);
    headerFont = readFont(reader);
    footerFont = readFont(reader);
    // The memos still show the former fonts until this call.
    ApplyMemoFonts();
    FooterPrintBox->setChecked(reader.ReadFlag());
    HeaderPrintBox->setChecked(reader.ReadFlag());
    HeaderEveryPageBox->setChecked(reader.ReadFlag());
    HeaderBorderBox->setChecked(reader.ReadFlag());
    FooterBorderBox->setChecked(reader.ReadFlag());
    GridLinesBox->setChecked(reader.ReadFlag());
    AverageColumnsBox->setChecked(reader.ReadFlag());
    ZoomSlider->setValue(std::clamp(reader.ReadInteger(), 0, 10));
    MaxCharsEdit->setValue(reader.ReadInteger());
    TruncateBox->setChecked(reader.ReadFlag());
    reader.ReadText();  // reserved
    // These two flags have to be in the boxes before ReadNoteBlocks, which uses them to decide
    // whether the saved notes are taken over.
    HeaderSaveBox->setChecked(reader.ReadFlag());
    FooterSaveBox->setChecked(reader.ReadFlag());
    ShortenBox->setChecked(reader.ReadFlag());
    KeepOrderBox->setChecked(reader.ReadFlag());
    s.SavedColumnOrder = reader.ReadText();
    s.TotalsMask = reader.ReadText();
    s.TotalsRounding = reader.ReadText();
    TotalsPrintBox->setChecked(reader.ReadFlag());
    TotalsLabelEdit->setText(reader.ReadText());
    TotalsColumnEdit->setValue(reader.ReadInteger());
    // Moves past the remaining values of the block, so the memo reading starts at the right place.
    reader.SkipToEndMarker();
    ReadNoteBlocks(reader, HeaderSaveBox->isChecked(), FooterSaveBox->isChecked());
    reader.Close();
}

// Returns false if the file cannot be opened or a write raises IoError; the caller reports it.
// Apart from the version line the sequence is the one LoadDatiSt expects.
bool TFormAntStGrf::SaveDatiSt(const QString& path)
{
    const GridPrintSettings& s = PrintSettings;
    SettingsBlockWriter writer;
    try {
        if (!writer.Open(path))
            return false;
        writer.WriteText(kSettingsVersion);
        writer.WriteInteger(s.LeftMargin);
        writer.WriteInteger(s.RightMargin);
        writer.WriteInteger(s.TopMargin);
        writer.WriteInteger(s.BottomMargin);
        writer.WriteInteger(s.Copies);
        writer.WriteInteger(s.LineColour);
        writer.WriteReal(s.LineSpacing);
        writer.WriteInteger(s.BlockSpacing);
        writer.WriteInteger(s.SizeAdjustment);
        writer.WriteInteger(s.Orientation);
        writeFont(writer, gridFont);
        writeFont(writer, headerFont);
        writeFont(writer, footerFont);
        writer.WriteFlag(FooterPrintBox->isChecked());
        writer.WriteFlag(HeaderPrintBox->isChecked());
        writer.WriteFlag(HeaderEveryPageBox->isChecked());
        writer.WriteFlag(HeaderBorderBox->isChecked());
        writer.WriteFlag(FooterBorderBox->isChecked());
        writer.WriteFlag(GridLinesBox->isChecked());
        writer.WriteFlag(AverageColumnsBox->isChecked());
        writer.WriteInteger(ZoomSlider->value());
        writer.WriteInteger(MaxCharsEdit->value());
        writer.WriteFlag(TruncateBox->isChecked());
        // Keeps a line for a value no longer carried by a control; LoadDatiSt reads and drops it,
        // and without it the values after it would shift by one.
        writer.WriteText(QString());  // reserved
        writer.WriteFlag(HeaderSaveBox->isChecked());
        writer.WriteFlag(FooterSaveBox->isChecked());
        writer.WriteFlag(ShortenBox->isChecked());
        writer.WriteFlag(KeepOrderBox->isChecked());
        // Written whether or not the order is to be kept; the KeepOrderBox flag before it decides
        // at the next load whether FillPrintGrid uses it.
        writer.WriteText(IndexRowText());
        writer.WriteText(maskOf(TotalsList));
        writer.WriteText(TotalsRoundingFromGrid());
        writer.WriteFlag(TotalsPrintBox->isChecked());
        writer.WriteText(TotalsLabelEdit->text());
        writer.WriteInteger(TotalsColumnEdit->value());
        writer.EndBlock(kValueReserve);
        WriteNoteBlocks(writer);
        writer.Close();
    } catch (const IoError&) {
        return false;
    }
    return true;
}

// Writes a named configuration. It has its own sequence, different from the defaults file and
// without a version line, so the files of one layout cannot be read by the other's reader.
// CaricaDa is its counterpart.
bool TFormAntStGrf::SalvaIn(const QString& path)
{
    SettingsBlockWriter writer;
    try {
        if (!writer.Open(path))
            return false;
        writer.WriteFlag(EditFirstRowColumnBox->isChecked());
        writer.WriteFlag(FooterPrintBox->isChecked());
        writer.WriteFlag(HeaderPrintBox->isChecked());
        writer.WriteFlag(HeaderEveryPageBox->isChecked());
        writer.WriteFlag(HeaderBorderBox->isChecked());
        writer.WriteFlag(FooterBorderBox->isChecked());
        writer.WriteFlag(GridLinesBox->isChecked());
        writer.WriteFlag(AverageColumnsBox->isChecked());
        writer.WriteText(maskOf(PrintList));
        // The spacing is stored as typed, so even a text that does not parse comes back unchanged
        // and is judged when it is used.
        writer.WriteText(LineSpacingCombo->currentText());
        writer.WriteText(TitleEdit->text());
        writer.WriteInteger(lineColour);
        writer.WriteInteger(NextPrint->checkedId() == 1 ? 1 : 0);
        writer.WriteInteger(Orientation->checkedId() == 1 ? 1 : 0);
        writer.WriteInteger(MaxCharsEdit->value());
        writer.WriteInteger(CopiesEdit->value());
        writer.WriteInteger(LeftMarginEdit->value());
        writer.WriteInteger(RightMarginEdit->value());
        writer.WriteInteger(TopMarginEdit->value());
        writer.WriteInteger(BottomMarginEdit->value());
        writer.WriteInteger(BlockSpacingEdit->value());
        writer.WriteInteger(SizeAdjustmentEdit->value());
        writer.WriteText(QString::number(ZoomSlider->value()));  // digits also for 0
        writeFont(writer, gridFont);
        writeFont(writer, headerFont);
        writeFont(writer, footerFont);
        writer.WriteFlag(TruncateBox->isChecked());
        writer.WriteText(QString());  // reserved
        writer.WriteFlag(HeaderSaveBox->isChecked());
        writer.WriteFlag(FooterSaveBox->isChecked());
        writer.WriteFlag(ShortenBox->isChecked());
        writer.WriteFlag(KeepOrderBox->isChecked());
        writer.WriteText(IndexRowText());
        writer.WriteFlag(TotalsPrintBox->isChecked());
        writer.WriteText(TotalsLabelEdit->text());
        writer.WriteInteger(TotalsColumnEdit->value());
        writer.WriteText(maskOf(TotalsList));
        writer.WriteText(TotalsRoundingFromGrid());
        writer.EndBlock(kValueReserve);
        WriteNoteBlocks(writer);
        writer.Close();
    } catch (const IoError&) {
        return false;
    }
    return true;
}

// Reads back what SalvaIn wrote, position by position, straight into the controls. A file that
// does not open leaves the dialog as it is.
void TFormAntStGrf::CaricaDa(const QString& path)
{
    SettingsBlockReader reader;
    if (!reader.Open(path))
        return;
    // A flag is on only when its line is exactly "1".
    const auto flag = [&reader] { return reader.ReadText() == QLatin1String("1"); };
    EditFirstRowColumnBox->setChecked(flag());
    FooterPrintBox->setChecked(flag());
    HeaderPrintBox->setChecked(flag());
    HeaderEveryPageBox->setChecked(flag());
    HeaderBorderBox->setChecked(flag());
    FooterBorderBox->setChecked(flag());
    GridLinesBox->setChecked(flag());
    AverageColumnsBox->setChecked(flag());
    checkFromMask(PrintList, reader.ReadText());
    LineSpacingCombo->setCurrentText(reader.ReadText());
    TitleEdit->setText(reader.ReadText());
    lineColour = reader.ReadInteger();
    ShowLineColour();
    // setChecked does not emit idClicked, so loading the next print mode does not close the
    // dialog.
    NextPrint->button(reader.ReadInteger() == 1 ? 1 : 0)->setChecked(true);
    Orientation->button(reader.ReadInteger() == 1 ? 1 : 0)->setChecked(true);
    MaxCharsEdit->setValue(reader.ReadInteger());
    CopiesEdit->setValue(reader.ReadInteger());
    LeftMarginEdit->setValue(reader.ReadInteger());
    RightMarginEdit->setValue(reader.ReadInteger());
    TopMarginEdit->setValue(reader.ReadInteger());
    BottomMarginEdit->setValue(reader.ReadInteger());
    BlockSpacingEdit->setValue(reader.ReadInteger());
    SizeAdjustmentEdit->setValue(reader.ReadInteger());
    ZoomSlider->setValue(std::clamp(reader.ReadInteger(), 0, 10));
    gridFont = readFont(reader);
    headerFont = readFont(reader);
    footerFont = readFont(reader);
    ApplyMemoFonts();
    TruncateBox->setChecked(flag());
    reader.ReadText();  // reserved
    HeaderSaveBox->setChecked(flag());
    FooterSaveBox->setChecked(flag());
    ShortenBox->setChecked(flag());
    KeepOrderBox->setChecked(flag());
    PrintSettings.SavedColumnOrder = reader.ReadText();
    TotalsPrintBox->setChecked(flag());
    TotalsLabelEdit->setText(reader.ReadText());
    TotalsColumnEdit->setValue(reader.ReadInteger());
    checkFromMask(TotalsList, reader.ReadText());
    PrintSettings.TotalsRounding = reader.ReadText();
    // Rebuilds the table from the rounding just read, so it has to follow that assignment; it also
    // colours the rows by the totals ticks set before.
    FillRoundingGrid();
    reader.SkipToEndMarker();
    ReadNoteBlocks(reader, HeaderSaveBox->isChecked(), FooterSaveBox->isChecked());
    reader.Close();
    // Loading the box raised no clicked signal, so the fixed and editable cells are worked out
    // again here.
    SetFixedCells();
    HeaderPrintClick();
    FooterPrintClick();
}

// --- The run -----------------------------------------------------------------------------------------

void TFormAntStGrf::RemoveTotalsRow()
{
    const int row = rowCount_ + 1;
    // The first test protects the two heading rows, and the second keeps the cell access inside
    // the grid.
    if (row < 2 || row >= PrintGrid->rowCount() || !CellText(row, 0).contains(u'#'))
        return;
    SetCellText(row, 0, QString::number(row));
    for (int c = 1; c < PrintGrid->columnCount(); ++c)
        SetCellText(row, c, QString());
    --rowCount_;
}

// Builds the totals anew for each run. With rowCount_ at 10 the data fills grid rows 2 to 11; the
// count becomes 11 and the totals go into row 12. A count of one or less gets no totals.
void TFormAntStGrf::AddTotalsRow()
{
    // The old totals go first. Otherwise they would be added to the new sums as if they were data,
    // and a box unticked since the last run would still print them.
    RemoveTotalsRow();
    if (!TotalsPrintBox->isChecked() || rowCount_ <= 1)
        return;
    int totalsRow = rowCount_ + 1;
    if (!(totalsRow < PrintGrid->rowCount() && CellText(totalsRow, 0).contains(u'#'))) {
        ++rowCount_;
        totalsRow = rowCount_ + 1;
        if (PrintGrid->rowCount() <= totalsRow) {
            PrintGrid->setRowCount(totalsRow + 1);
            // The new row has no items yet; this gives its cells their flags and colours.
            SetFixedCells();
        }
        // The grid may already have a row here with text in it, which must not mix with the
        // totals.
        for (int c = 0; c < PrintGrid->columnCount(); ++c)
            SetCellText(totalsRow, c, QString());
        SetCellText(totalsRow, 0, QStringLiteral("#"));
    }
    const int labelColumn = TotalsColumnEdit->value();
    // Column 0 is excluded because it holds the "#" mark. The label is written before the sums, so
    // a total in the same column replaces it.
    if (labelColumn > 0 && labelColumn < PrintGrid->columnCount())
        SetCellText(totalsRow, labelColumn, TotalsLabelEdit->text());
    for (int i = 0; i < TotalsList->count() && i < PrintGrid->columnCount(); ++i) {
        if (TotalsList->item(i)->checkState() != Qt::Checked)
            continue;
        double sum = 0;
        // Starts below the titles and stops before the totals row. Cells "10", "2" and "3" in rows
        // 2 to 4, with the totals in row 5, give 15.
        for (int r = 2; r < totalsRow; ++r)
            sum += ParseNumberOrZero(KeepNumberChars(CellText(r, i)), 17);
        const QTableWidgetItem* codeItem = RoundingGrid->item(i, 2);
        // The code chosen in the rounding table formats the sum; a missing cell or one that is not
        // a number counts as 0.
        const int code = codeItem ? codeItem->text().toInt() : 0;
        SetCellText(totalsRow, i, FormatNumber(code, true, sum));
    }
}

// Turns the working grid into GridPageInput, the one input of PrintGridPages. It starts from an
// empty document, so nothing of a former run remains. ReadControlsIntoSettings has to run first,
// because the column choice is taken from PrintSettings.
void TFormAntStGrf::BuildPrintGrid()
{
    AddTotalsRow();
    GridPageDocument& doc = GridPageInput;
    doc = GridPageDocument();
    const QString& mask = PrintSettings.ColumnMask;
    const QHeaderView* header = PrintGrid->horizontalHeader();
    // Read after AddTotalsRow, which may have made the grid longer.
    const int printRows = PrintGrid->rowCount();
    // Row 0 of the grid is left out of the document, so grid row k becomes document row k - 1 and
    // the titles become row 0. At least one row is made even for an empty grid.
    doc.grid.assign(std::max(printRows - 1, 1), QStringList());
    for (int v = 0; v < PrintGrid->columnCount(); ++v) {
        // Columns are taken in the order on screen, so dragged headers are printed where the user
        // put them.
        const int c = header->logicalIndex(v);
        const int source = CellText(0, c).trimmed().toInt();
        if (!IsMaskFlagSet(mask, source))
            continue;
        // Appends this column's cell to every document row, including empty ones, so the rows keep
        // the same length and a cell's position matches its letter in alignMask.
        for (int k = 1; k < printRows; ++k)
            doc.grid[k - 1] << CellText(k, c);
        // One letter per printed column: S for a left-aligned one, N for the others. The limits 0
        // and 256 are tested before the set is asked, so a number outside them simply gets N.
        doc.alignMask += source >= 0 && source < 256 && leftAligned_.test(source) ? u'S' : u'N';
    }
    // Document rows count from 0. A working grid of 12 rows gives 11 document rows, the last being
    // 10, and the count may not go past it.
    doc.rowCount = std::min(rowCount_, printRows - 2);
    doc.separatorRow = separatorRow_;
    // The unticked columns were left out above, so no column has to be masked again; the mask is
    // empty when nothing was chosen.
    doc.columnMask = doc.alignMask.isEmpty() ? QString() : QStringLiteral("S");
    doc.gridFont = gridFont;
    doc.headerFont = headerFont;
    doc.footerFont = footerFont;
    // The saved data follows the notes directly. An empty memo gives no lines, so it leaves no
    // gap.
    doc.headerLines = memoLines(HeaderNotes) + memoLines(HeaderData);
    doc.footerLines = memoLines(FooterNotes) + memoLines(FooterData);
    doc.printGridLines = GridLinesBox->isChecked();
    doc.truncate = TruncateBox->isChecked();
    doc.shorten = ShortenBox->isChecked();
    doc.averageColumns = AverageColumnsBox->isChecked();
    doc.headerOn = HeaderPrintBox->isChecked();
    doc.headerEveryPage = HeaderEveryPageBox->isChecked();
    doc.headerBorder = HeaderBorderBox->isChecked();
    doc.footerOn = FooterPrintBox->isChecked();
    doc.footerBorder = FooterBorderBox->isChecked();
    doc.maxChars = MaxCharsEdit->value();
    doc.zoom = ZoomSlider->value();
    doc.title = TitleEdit->text();
}

// Does one run with the current controls and tells whether it succeeded. An unreadable line
// spacing is reported but does not stop it: the last good value is used. The page counters are
// shared with PrintGridPages and must start from 1 each time.
bool TFormAntStGrf::RunGridPrint(GridPrintAction action)
{
    WaitCursor wait;
    GridPages.PageNumber = 1;
    GridPages.PageCount = 1;
    GridPages.PreviewPageOffset = 0;
    ReadControlsIntoSettings();
    BuildPrintGrid();
    switch (action) {
    case GridPrintAction::Preview: {
        // Preview takes two passes, because the number of pages is unknown before layout. The
        // first pass draws nothing final and leaves PageNumber at the last page: for a report of 3
        // pages it ends at 3, which becomes PageCount.
        CreatePreviewBitmap(1);
        if (!PrintGridPages(GridPrintTarget::Counting))
            return false;
        GridPages.PageCount = GridPages.PageNumber;
        CreatePreviewBitmap(GridPages.PageCount);
        // The counting pass moved the page number, so it goes back to 1 before the pages are
        // drawn.
        GridPages.PageNumber = 1;
        GridPages.PreviewPageOffset = 0;
        return PrintGridPages(GridPrintTarget::Preview);
    }
    case GridPrintAction::Print: {
        // The printer comes from PrintButtonClick; without an accepted print dialog there is
        // nothing to print on.
        if (!printer_)
            return false;
        // The global pointer is borrowed from printer_ for the time of the run and cleared
        // afterwards, so no one uses it once the printer is replaced.
        GridPrintPrinter = printer_.get();
        bool ok = true;
        // Copies are made by repeating the whole document, each from page 1. Zero counts as one,
        // and a failed copy ends the loop.
        for (int copy = 0; copy < std::max(PrintSettings.Copies, 1) && ok; ++copy) {
            GridPages.PageNumber = 1;
            ok = PrintGridPages(GridPrintTarget::Printer);
        }
        GridPrintPrinter = nullptr;
        return ok;
    }
    case GridPrintAction::Pdf: {
        GridPages.PdfErrorFlag = false;
        // The document takes its path from CreatedFilePath, so ExportGridToPdf must have set that
        // before the run.
        GridPdfDocument document(CreatedFilePath, PrintSettings.Orientation == 1);
        GridPrintPdf = &document;
        const bool ok = PrintGridPages(GridPrintTarget::Pdf);
        // The document is a local object; the global pointer is cleared before it goes out of
        // scope.
        GridPrintPdf = nullptr;
        // Finish stands first so that it is called even when drawing the pages failed.
        return document.Finish() && ok;
    }
    case GridPrintAction::None:
        break;
    }
    return false;
}

// In direct mode the file goes into the exchange folder under the given name without a question.
// Otherwise the user is asked, with the title as the proposal when no name was given, and is
// offered a look at the result.
void TFormAntStGrf::ExportGridToPdf(bool direct, const QString& pdfName)
{
    if (direct) {
        CreatedFilePath = BuildFilePath(GetExchangeFolder(), ReplaceExtension(pdfName, QStringLiteral("pdf")));
    } else {
        QString chosen;
        AskPdfFileName(IsBlank(pdfName) ? TitleEdit->text() : pdfName, chosen);
        CreatedFilePath = chosen;
    }
    // An empty path means that no file was chosen, and nothing is created.
    if (CreatedFilePath.isEmpty())
        return;
    RunGridPrint(GridPrintAction::Pdf);
    if (!direct)
        OfferToShowCreatedFile(QString());
}

// --- Handlers ----------------------------------------------------------------------------------------

void TFormAntStGrf::PreviewButtonClick()
{
    // The work is done by the loop in ShowGridPrintDialog after the form has closed; this just
    // records what was asked.
    action_ = GridPrintAction::Preview;
    accept();
}

void TFormAntStGrf::PrintButtonClick()
{
    // The new printer stays local until the print dialog is accepted. Cancelling leaves the form
    // open, with the earlier printer and action as they were.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(Orientation->checkedId() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(printer.get(), this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    // Moving the pointer does not move the printer itself, so the print dialog, which still refers
    // to it until this function ends, stays valid.
    printer_ = std::move(printer);
    action_ = GridPrintAction::Print;
    accept();
}

void TFormAntStGrf::PdfButtonClick()
{
    if (!CheckModuleAccess(ModuleExportArchives, true, true))
        return;
    action_ = GridPrintAction::Pdf;
    accept();
}

// Unlike preview, print and PDF this works while the form stays open, so it records no action. The
// mask is refreshed first because no run has copied the current ticks yet.
void TFormAntStGrf::ExportButtonClick()
{
    if (!CheckModuleAccess(ModuleExportArchives, true, true))
        return;
    PrintSettings.ColumnMask = maskOf(PrintList);
    ShowGridExportDialog(PrintGrid, PrintGrid->columnCount(), rowCount_ + 1, 1, TrimControlChars(TitleEdit->text()),
                         PrintSettings.ColumnMask, false);
}

void TFormAntStGrf::CloseButtonClick()
{
    action_ = GridPrintAction::None;
    reject();
}

// Choosing the other kind of print ends the dialog at once. ShowGridPrintDialog then stores the
// checked button in TabularPrintSelected, where the caller finds the choice.
void TFormAntStGrf::NextPrintGroupClick()
{
    action_ = GridPrintAction::None;
    reject();
}

void TFormAntStGrf::StoreConfigurationClick()
{
    const QString path = ChooseConfigurationFile({}, {}, {}, kConfigurationKind, {}, {}, {}, true, false, false);
    // An empty path means the choice was cancelled, which is not an error; a message appears when
    // a chosen file cannot be written.
    if (!path.isEmpty() && !SalvaIn(path))
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), path);
}

void TFormAntStGrf::LoadConfigurationClick()
{
    const QString path = ChooseConfigurationFile({}, {}, {}, kConfigurationKind, {}, {}, {}, false, false, false);
    if (!path.isEmpty())
        CaricaDa(path);
}

void TFormAntStGrf::OpenPdfFolderClick()
{
    ExploreFolder(GetExchangeFolder());
}

void TFormAntStGrf::SaveDefaultClick()
{
    // The saved defaults that could not be written say so with the file's name.
    if (!SaveDatiSt(settingsPath_))
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), settingsPath_);
}

void TFormAntStGrf::SelectAllPrintClick()
{
    checkAll(PrintList, true);
}

void TFormAntStGrf::DeselectAllPrintClick()
{
    checkAll(PrintList, false);
}

void TFormAntStGrf::SelectAllTotalsClick()
{
    checkAll(TotalsList, true);
}

void TFormAntStGrf::DeselectAllTotalsClick()
{
    checkAll(TotalsList, false);
}

void TFormAntStGrf::PrintListGroupClick()
{
    if (PrintList->count() == 0)
        return;
    // The first item decides for the whole list: if it is ticked, everything is unticked, whatever
    // the others show.
    checkAll(PrintList, PrintList->item(0)->checkState() != Qt::Checked);
}

void TFormAntStGrf::LineColourClick()
{
    lineColour = PickColorFromDialog(lineColour);
    ShowLineColour();
}

// The memos do not use this font, so they need no refresh, unlike after a change of the header or
// footer font.
void TFormAntStGrf::GridFontClick()
{
    pickFont(this, gridFont);
}

void TFormAntStGrf::HeaderFontClick()
{
    pickFont(this, headerFont);
    ApplyMemoFonts();
}

void TFormAntStGrf::FooterFontClick()
{
    pickFont(this, footerFont);
    ApplyMemoFonts();
}

// Puts the company lines above whatever the header notes already hold and turns header printing
// on. The button works once, until Prepare enables it again.
void TFormAntStGrf::InsertHeaderClick()
{
    HeaderPrintBox->setChecked(true);
    InsertHeaderButton->setEnabled(false);
    const QString first = CompanyHeaderLines[0];
    // The first company line serves as the mark that the block is already there, so it is not
    // inserted twice. If that line is blank, nothing is inserted at all.
    if (IsBlank(first) || memoLines(HeaderNotes).contains(first))
        return;
    QStringList lines;
    for (const QString& line : CompanyHeaderLines)
        if (IsNotBlank(line))
            lines << line;
    setMemoLines(HeaderNotes, lines + memoLines(HeaderNotes));
}

void TFormAntStGrf::ClearHeaderNotesClick()
{
    HeaderNotes->clear();
}

void TFormAntStGrf::ClearHeaderDataClick()
{
    HeaderData->clear();
}

void TFormAntStGrf::ClearFooterNotesClick()
{
    FooterNotes->clear();
}

void TFormAntStGrf::ClearFooterDataClick()
{
    FooterData->clear();
}

void TFormAntStGrf::SortClick()
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    // Sorting starts below the column numbers and the titles, which must keep their places.
    request.FirstRow = 2;
    request.LastRow = LastContentRow();
    // currentColumn is -1 when no cell is current; the first column is proposed then.
    request.PreselectedColumn = std::max(PrintGrid->currentColumn(), 0);
    MasterDataServices().SortStringGridDialog(PrintGrid, request);
}

void TFormAntStGrf::InsertRowClick()
{
    const int current = PrintGrid->currentRow();
    // Covers the two heading rows and also -1, the value when no cell is current.
    if (current <= 1)
        return;
    PrintGrid->insertRow(current);
    // The count has to follow the grid, since totals and printing find the last row through it.
    ++rowCount_;
    // insertRow leaves the cells without items; they get their flags here, before Renumber writes
    // into column 0.
    SetFixedCells();
    Renumber();
    PrintGrid->setCurrentCell(current, std::max(PrintGrid->currentColumn(), 0));
}

void TFormAntStGrf::DeleteRowClick()
{
    const int current = PrintGrid->currentRow();
    if (current <= 1)
        return;
    const int column = std::max(PrintGrid->currentColumn(), 0);
    if (PrintGrid->rowCount() < 4) {
        // A grid this small keeps its rows: the rows below move up and the last is emptied.
        for (int r = current; r + 1 < PrintGrid->rowCount(); ++r)
            for (int c = 0; c < PrintGrid->columnCount(); ++c)
                SetCellText(r, c, CellText(r + 1, c));
        for (int c = 0; c < PrintGrid->columnCount(); ++c)
            SetCellText(PrintGrid->rowCount() - 1, c, QString());
    } else {
        PrintGrid->removeRow(current);
        // Lowered in this branch only, where the grid really loses a row.
        --rowCount_;
    }
    Renumber();
    // The selection stays at the same index, now the next row, or moves up when the last one was
    // deleted: removing row 7 of rows 0 to 7 selects row 6.
    PrintGrid->setCurrentCell(std::min(current, PrintGrid->rowCount() - 1), column);
}

// Writes running numbers into column 0 when "Rinumera" is ticked. The first data row, grid row 2,
// gets 1. A grid with nothing below the titles is left alone.
void TFormAntStGrf::Renumber()
{
    if (!RenumberBox->isChecked() || PrintGrid->rowCount() <= 2)
        return;
    for (int r = 2; r < PrintGrid->rowCount(); ++r)
        SetCellText(r, 0, FormatIntegerBlankZero(r - 1));
}

void TFormAntStGrf::EditFirstRowColumnClick()
{
    SetFixedCells();
}

// The options for every page, border and font make sense only for a printed header, so they are
// hidden with it. Their ticks are kept and come back when it is switched on again.
void TFormAntStGrf::HeaderPrintClick()
{
    const bool on = HeaderPrintBox->isChecked();
    HeaderEveryPageBox->setVisible(on);
    HeaderBorderBox->setVisible(on);
    HeaderFontButton->setVisible(on);
}

void TFormAntStGrf::FooterPrintClick()
{
    const bool on = FooterPrintBox->isChecked();
    FooterBorderBox->setVisible(on);
    FooterFontButton->setVisible(on);
}

// Lets the user choose the format for one column's total and updates code and description
// together. AddTotalsRow reads the code straight from this table, so the next run uses it.
void TFormAntStGrf::RoundingGridDblClick(int row)
{
    if (row < 0 || row >= RoundingGrid->rowCount())
        return;
    const QTableWidgetItem* codeItem = RoundingGrid->item(row, 2);
    const int code = ShowNumberFormatDialog(QStringLiteral("Colonna N.") + QString::number(row + 1),
                                            codeItem ? codeItem->text().toInt() : 0);
    // setItem deletes the item that was there, so codeItem must not be used after this line.
    RoundingGrid->setItem(row, 2, new QTableWidgetItem(QString::number(code)));
    RoundingGrid->item(row, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RoundingGrid->setItem(row, 1, new QTableWidgetItem(code > 0 ? DescribeNumberFormatType(code) : QString()));
    // The new items have default colours, so the row would lose its red text and darker ground
    // without this.
    ColourRoundingGrid();
    RoundingGrid->resizeColumnsToContents();
}

// --- The entry ---------------------------------------------------------------------------------------

void ShowGridPrintDialog(QTableWidget* sourceGrid, int rowCount, int separatorRow, int headerMode, int footerMode,
                         int orientation, const GridLeftAlignedColumns& leftAlignedColumns, QString& columnMask,
                         const QString& settingsName, const QString& title, const QString& pdfName, bool pdfDirect)
{
    QString name = KeepFileNameChars(pdfName);
    // A direct PDF has no one to ask for a name, so it gets one from the current date and time.
    // The text is filtered again because a formatted time can contain characters not allowed in
    // file names.
    if (pdfDirect && IsBlank(name))
        name = KeepFileNameChars(QStringLiteral("Pdf-") + FormatSystemDateTime(CurrentDateTime()));
    // One form serves all rounds of the loop below, so edited cells, ticks and notes are still
    // there after a preview or a print.
    TFormAntStGrf form;
    form.Prepare(sourceGrid, rowCount, separatorRow, headerMode, footerMode, orientation, leftAlignedColumns,
                 columnMask, GridPrintSettingsFile(settingsName), title);
    if (pdfDirect) {
        form.ExportGridToPdf(true, name);
        // In direct mode the form is never shown, and the caller's column mask and
        // TabularPrintSelected stay as they were.
        return;
    }
    form.Pages->setCurrentIndex(0);
    for (;;) {
        // Closing the window with Escape records no action. Without this reset the action of the
        // previous round would still stand and be run again.
        form.ClearAction();
        ShowFormModal(form);
        const GridPrintAction action = form.Action();
        if (action == GridPrintAction::None)
            break;
        if (action == GridPrintAction::Pdf) {
            form.ExportGridToPdf(false, name);
        } else if (form.RunGridPrint(action) && action == GridPrintAction::Preview) {
            ShowPrintPreviewImage(false, QString(), 1, 1, 1, 1, 0);
        }
    }
    TabularPrintSelected = form.NextPrint->checkedId() == 1;
    // Takes over changes made since the last run. The mask is stored even if the line spacing is
    // wrong, so the caller gets the current choice of columns.
    form.ReadControlsIntoSettings();
    columnMask = PrintSettings.ColumnMask;
}

// Adapts a request to ShowGridPrintDialog and translates the text mode flag, which is the opposite
// of TabularPrintSelected, before and after the call.
void ShowGridPrintRequest(GridPrintRequest& request)
{
    QTableWidget* grid = request.grid;
    // Owns the temporary copy. It is declared outside the block so that the copy lives until the
    // dialog has finished with it.
    std::unique_ptr<QTableWidget> rows;
    if (grid && request.firstRow > 0) {
        // The dialog reads its titles from row 0: the caller's rows from firstRow are copied.
        const int count = std::max(grid->rowCount() - request.firstRow, 0);
        // The count is zero when firstRow lies past the end, which gives a grid without rows
        // instead of a negative size.
        rows = std::make_unique<QTableWidget>(count, grid->columnCount());
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (const QTableWidgetItem* item = grid->item(r + request.firstRow, c))
                    rows->setItem(r, c, new QTableWidgetItem(item->text()));
        grid = rows.get();
    }
    TabularPrintSelected = !PreviewInTextMode;
    // The count is relative to the title row: with firstRow 2 and lastRow 12 it is 10, that is,
    // titles in row 0 of the copy and data in rows 1 to 10. Mode 2 prints a note and 0 does not;
    // -1 leaves the orientation to the settings.
    ShowGridPrintDialog(grid, request.lastRow - request.firstRow, 0, request.companyHeaderNote ? 2 : 0,
                        request.extraNote ? 2 : 0, -1, request.leftAligned, request.mask, request.settingsName,
                        request.title, QString(), false);
    // The user may have changed the next kind of print in the dialog, so the choice goes back for
    // the following call.
    PreviewInTextMode = !TabularPrintSelected;
}

}  // namespace zel
