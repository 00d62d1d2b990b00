// The pages of "Dati di Sistema" for personalisation, automation, the journal and the measures:
// their controls, how they are filled from the settings, their state rules and their store step.

#include "shell/system_settings.h"

#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/about_box.h"
#include "core/long_description_form.h"
#include "core/text_file_window.h"
#include "core/text_input_form.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "edocs/einvoice_commands.h"
#include "output/output_commands.h"
#include "shell/menus_by_rights.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// Lines of zeultima.dat edited here.
constexpr int kDueDatesAtStartLine = 68;
// Each of these numbers is the argument of PersonalisationFlag, which loadMorePages reads and
// storeMeasuresAndFlags assigns through. Both sides use the same constant, so a checkbox is
// written back to the line it was filled from; a wrong number would overwrite some other setting.
constexpr int kFileDialogsLine = 381;
constexpr int kInvoiceAdvanceLine = 477;
constexpr int kPdfNamesWithoutSpacesLine = 641;

// Used both to format the PDF scale for its field and to parse it back, so that what is shown can
// be read again in the same form.
constexpr int kPdfScaleFormatCode = 30;
// Taken by storeMoreNumbers when the entered scale is below 0.01, which covers zero and negative
// values too.
constexpr double kDefaultPdfScaleFactor = 1.332;
// This and kCustomUnitRows are grid heights and also the loop bounds over UnitQuantityFormulas and
// UserUnitFormulas. Neither may grow beyond the array it walks, in loadMorePages as well as in
// storeMeasuresAndFlags.
constexpr int kUnitFormulaRows = 20;
constexpr int kCustomUnitRows = 60;
// Limits only the grid: the print units are kept as two "|" lists and not as an array, and
// FillPrintUnitColumn stops at the last row.
constexpr int kPrintUnitRows = 30;
// Upper limit applied when the row height is stored, for example 60 becomes 50.
constexpr int kMaxGridRowHeight = 50;

// The order is that of the posting text: caption 0 belongs to its fields 0-2, caption 1 to fields
// 3-5 and caption 2 to fields 6-8.
const char* const kPostingRowCaptions[3] = {"Imponibile", "Imposta", "Totale"};

// Gives plain digits without group separators, the form in which the integer fields are parsed
// again when the pages are stored.
QString IntegerText(int value)
{
    return QString::number(value);
}

// The code passed here has to be the one given to ParseNumberFlag for the same field, or a number
// could be shown in one form and read back in another.
QString RealText(double value, int code)
{
    return RoundAndFormatNumber(value, code, false);
}

// Shows a colour on its own button and keeps the caption readable on it: lightness below 128 gets
// white text, 128 and above black. A grey of 60 is therefore captioned in white and a grey of 200
// in black.
void PaintColourButton(QPushButton* button, int colour)
{
    // The settings and the pending copies hold the colour as a Windows value, so it is converted
    // before Qt can name it in the style sheet.
    const QColor shown = ColourFromWindowsValue(colour);
    button->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                              .arg(shown.name(), shown.lightness() < 128 ? "white" : "black"));
}

// Builds a grid in which each cell already has an item. The number of columns is the number of
// headers, so a grid without visible titles still has to pass empty strings, as the one for the
// dimension names does.
QTableWidget* MakeTextGrid(int rows, const QStringList& headers, QWidget* parent)
{
    auto* grid = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Typing, a double click or the edit key opens the cell editor. A plain click or moving with
    // the arrows only selects, so the user can walk through the grid without entering edit mode.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed);
    // QTableWidget creates no items by itself and returns null for an untouched cell. Filling them
    // all here spares later code that case. The grid takes ownership of the items.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            grid->setItem(row, column, new QTableWidgetItem);
    return grid;
}

// Blanks the texts but keeps rows, items and headers. It is needed before a refill that may write
// fewer cells than the last one, since FillPrintUnitColumn stops at the end of its list and would
// leave older texts below it.
void ClearGrid(QTableWidget* grid)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            SetGridCellText(grid, row, column, QString());
}

// A "|"-terminated list of the given column's cells, rows up to the last whose first cell is not
// blank, after a leading "|".
QString PrintUnitList(const QTableWidget* grid, int column, bool upper)
{
    // Starts at -1 so that a grid with an empty first column runs the second loop zero times and
    // yields just the leading "|".
    int last = -1;
    // The first column decides the length for both lists, whichever column is being written. The
    // "da" and "a" lists therefore have the same number of fields, and a row filled only in the
    // second column after the last "da" is left out.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!GridCellText(grid, row, 0).trimmed().isEmpty())
            last = row;
    QString list = QStringLiteral("|");
    // Blank rows in between are written as empty fields and not skipped, because the two lists are
    // paired by position. With "kg", blank, "mt" in the first column and "Kg", blank, "M" in the
    // second, the results are "|KG||MT|" and "|Kg||M|".
    for (int row = 0; row <= last; ++row) {
        const QString cell = GridCellText(grid, row, column).trimmed();
        list += AppendPipeField(upper ? cell.toUpper() : cell);
    }
    return list;
}

// The reverse of PrintUnitList for one column. It writes only as many cells as the list has
// fields, so the caller clears the grid first.
void FillPrintUnitColumn(QTableWidget* grid, int column, const QString& list)
{
    // The leading "|" is dropped before the fields are taken; otherwise the first one would be
    // read as empty and each unit would land one row too low. A list without it is accepted as it
    // is.
    QString rest = list.startsWith(QLatin1Char('|')) ? list.mid(1) : list;
    // TakePipeField works on rest itself and has to shorten it at each call, which is what moves
    // the loop to the next field. Filling ends at the last row or when nothing is left, whichever
    // comes first.
    for (int row = 0; row < grid->rowCount() && !rest.isEmpty(); ++row)
        SetGridCellText(grid, row, column, TakePipeField(rest));
}

}  // namespace

// --- Construction ------------------------------------------------------------------------------------

QCheckBox* TFormDatSys::newCheck(const char* caption, int code, bool locked, bool reapply)
{
    // The box is made without a parent and gets one when the caller adds it to a layout, so each
    // box returned from here must be placed. The caption is also registered under the page code,
    // which ties the text to this control.
    auto* box = new QCheckBox(QString::fromUtf8(caption));
    index(code, box, box->text());
    // Connected to clicked and not to toggled: setChecked does not emit clicked, so filling the
    // pages does not run the state rules once per box. Boxes with a handler of their own pass
    // false for reapply and refresh what they need themselves.
    if (reapply)
        connect(box, &QCheckBox::clicked, this, [this] { UpdateSystemSettingsControls(); });
    if (locked)
        lockedControls_.push_back(box);
    return box;
}

// Builds a titled group and hands the QButtonGroup back through the reference. Loading and storing
// use the button ids as the setting's value, so the ids have to be the positions in items, counted
// from 0, and changing the order of the items changes the meaning of stored values. With locked,
// the whole group box enters lockedControls_ and not its single buttons.
QGroupBox* TFormDatSys::newRadioGroup(const char* title, QButtonGroup*& buttons, const QStringList& items, int code,
                                      int columns, bool locked)
{
    auto* group = new QGroupBox(QString::fromUtf8(title));
    fillRadioGroup(group, buttons, items, code, columns);
    if (locked)
        lockedControls_.push_back(group);
    return group;
}

// Places caption and edit field in columns 0 and 1 of the given grid row and returns the field
// through the reference. The label is returned too, for callers that later hide it or give it a
// tooltip; the others ignore it.
QLabel* TFormDatSys::newField(QGridLayout* grid, int row, const char* caption, QLineEdit*& edit, int code, int width)
{
    auto* label = new QLabel(QString::fromUtf8(caption));
    edit = new QLineEdit;
    // Only a positive width fixes the size; with zero the field keeps the width Qt gives it.
    if (width > 0)
        edit->setFixedWidth(width);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1, Qt::AlignLeft);
    index(code, label, label->text());
    return label;
}

void TFormDatSys::buildMorePages()
{
    // The pages must all be built before loadMorePages, updateMorePages or a store step runs,
    // since these use the control pointers without testing them. Within the list, page 100 has to
    // come before page 101, because buildPage101 also connects the keys of GridDimensionNames.
    buildPage90();
    buildPage91();
    buildPage92();
    buildPage60();
    buildPage93();
    buildPage80();
    buildPage81();
    buildPage82();
    buildPage83();
    buildPage70();
    buildPage71();
    buildPage72();
    buildPage100();
    buildPage101();
}

// Page 90 "Personalizza".
void TFormDatSys::buildPage90()
{
    // The page number is repeated in each helper call, so the captions are registered under the
    // page on which the controls stand. A control moved to another page needs its code changed as
    // well.
    QWidget* page = addPage(90);
    auto* layout = new QVBoxLayout(page);
    CheckSalesPricesVat = newCheck("Prezzi di vendita IVA compresa", 90, true);
    CheckPurchaseCostsVat = newCheck("Costi d'acquisto IVA compresa", 90, true);
    CheckPrintDate = newCheck("Stampare la data odiena nelle stampe", 90, false);
    CheckArticleSearch =
        newCheck("Consentire la Ricerca degli Articoli nei comandi del menu Magazzino", 90, false);
    CheckReservedCommands = newCheck("Attiva tutti i comandi riservati del programma", 90, false);
    CheckLastCostSupplier = newCheck("Legare i costi ultimi ai Fornitori", 90, false);
    for (QCheckBox* box : {CheckSalesPricesVat, CheckPurchaseCostsVat, CheckPrintDate, CheckArticleSearch,
                           CheckReservedCommands, CheckLastCostSupplier})
        layout->addWidget(box);
    // The fields are built between two batches of checkboxes because the layout shows its contents
    // in the order in which they are added.
    auto* fields = new QGridLayout;
    LabelLastSupplierChars = newField(fields, 0, "Max caratteri ultimo Fornitore", EditLastSupplierChars, 90);
    LabelPdfPrefix = newField(fields, 1, "Prefisso PDF / Export", EditPdfPrefix, 90, 160);
    LabelPdfScale = newField(fields, 2, "Fattore di scala per i PDF", EditPdfScale, 90, 90);
    // Column 2 holds no control. Giving it the stretch lets it take the spare width, so the fields
    // stay next to their captions; the other pages do the same with their number grids.
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);
    CheckCurrencyConversion = newCheck("Vis. comandi di conversione monetarea", 90, false);
    CheckPdfNoSpaces = newCheck("Nome file PDF senza spazi", 90, false);
    CheckSizeColourByCategory =
        newCheck("Differenziare le tabelle di taglie e colori in base alla categoria", 90, false);
    for (QCheckBox* box : {CheckCurrencyConversion, CheckPdfNoSpaces, CheckSizeColourByCategory})
        layout->addWidget(box);
    // The position is the stored SizeColourEntryMode: 0 for "no", 1 for "si", 2 for the reduced
    // table.
    GroupSizeColourEntry = newRadioGroup(" Inserimento facilitato degli articoli con Taglie e Colori ",
                                         SizeColourEntryGroup, {"no", "si ", "si Tab. ridotta"}, 90, 3, false);
    layout->addWidget(GroupSizeColourEntry);
    // Built in any case, but updateMorePages shows it only with DayFirstDateFormat. While hidden
    // it keeps the loaded state, which is stored again unchanged.
    CheckTwoDigitYears = newCheck("Anno a due cifre (Es. 04/10/08)", 90, false);
    CheckPreviousFolders = newCheck("Utilizza seleziona cartelle precedente", 90, false);
    layout->addWidget(CheckTwoDigitYears);
    layout->addWidget(CheckPreviousFolders);
    layout->addStretch();
}

// Page 91 "Personalizza -> Documenti".
void TFormDatSys::buildPage91()
{
    QWidget* page = addPage(91);
    auto* layout = new QVBoxLayout(page);
    CheckSameHeaderTables = newCheck(
        "Tabelle \"Dati Aggiuntivi Testata\" uguali per tutte le tipologie dei documenti", 91, true);
    CheckExemptVat = newCheck("Sommare il totale IVA esente nell'imponibile dei documenti", 91, true);
    CheckTransferTarget =
        newCheck("Nel trasferimento doc. utilizzare i parametri del doc. di destinazione", 91, true);
    CheckStationThirdCode = newCheck(
        "Inserire il numero utente nel terzo codice cliente relativo all'analisi vendite", 91, true);
    CheckHeaderDiscounts = newCheck("Sommare gli sconti testata a quelli dettaglio documento", 91, true);
    CheckDueDateNameFirst =
        newCheck("Nelle scadenze inserire prima il nome e poi i riferimenti del documento", 91, true);
    for (QCheckBox* box : {CheckSameHeaderTables, CheckExemptVat, CheckTransferTarget, CheckStationThirdCode,
                           CheckHeaderDiscounts, CheckDueDateNameFirst})
        layout->addWidget(box);
    auto* noteRow = new QHBoxLayout;
    LabelDueDateNote =
        new QLabel(QStringLiteral("Riportare nelle annotazioni delle scad. il contenuto del dato aggiuntivo N."));
    EditDueDateNote = new QLineEdit;
    SetFieldCharacters(EditDueDateNote, 6);
    index(91, LabelDueDateNote, LabelDueDateNote->text());
    noteRow->addWidget(LabelDueDateNote);
    noteRow->addWidget(EditDueDateNote);
    noteRow->addStretch();
    layout->addLayout(noteRow);
    auto* groupRow = new QHBoxLayout;
    // The sentence is split in two labels because the number field stands in the middle of it.
    LabelGroupArticles = new QLabel(QStringLiteral("In \"Raggruppa Articoli\" usare solo i primi"));
    EditGroupArticles = new QLineEdit;
    SetFieldCharacters(EditGroupArticles, 6);
    LabelGroupArticles2 = new QLabel(QStringLiteral("caratteri del codice"));
    // Both halves are joined for the index, so the caption is found as one sentence; the entry
    // points to the first label.
    index(91, LabelGroupArticles, LabelGroupArticles->text() + QLatin1Char(' ') + LabelGroupArticles2->text());
    groupRow->addWidget(LabelGroupArticles);
    groupRow->addWidget(EditGroupArticles);
    groupRow->addWidget(LabelGroupArticles2);
    groupRow->addStretch();
    layout->addLayout(groupRow);
    // These two fields were made without newCheck or newRadioGroup, which add to the list on
    // request, so they are added to lockedControls_ by hand.
    lockedControls_.insert(lockedControls_.end(), {EditDueDateNote, EditGroupArticles});
    layout->addStretch();
}

// Page 92 "Personalizza -> Interfaccia".
void TFormDatSys::buildPage92()
{
    QWidget* page = addPage(92);
    auto* layout = new QVBoxLayout(page);
    CheckConfirmExit = newCheck("Chiedere conferma quando si chiude la finestra principale del programma", 92, false);
    CheckTouchScreen = newCheck("Programma visualizzato su monitor touch-screen", 92, true);
    layout->addWidget(CheckConfirmExit);
    layout->addWidget(CheckTouchScreen);
    auto* colourRow = new QHBoxLayout;
    // A click runs the state rules, which show or hide the two colour buttons beside it.
    CheckCustomColours = newCheck("Personalizza il colore delle Finestre", 92, true);
    colourRow->addWidget(CheckCustomColours);
    const char* const gradientCaptions[2] = {"chiaro", "scuro"};
    for (int i = 0; i < 2; ++i) {
        ButtonGradientColours[i] = new QPushButton(QString::fromUtf8(gradientCaptions[i]));
        ButtonGradientColours[i]->setFixedWidth(70);
        // The index is captured by value because the loop variable no longer exists when the
        // button is clicked. The choice goes into gradientColours, a pending copy; the setting
        // itself changes only in storeMoreNumbersAndLists, so until then the colour is visible on
        // the button alone.
        connect(ButtonGradientColours[i], &QPushButton::clicked, this, [this, i] {
            gradientColours[i] = PickColorFromDialog(gradientColours[i]);
            PaintColourButton(ButtonGradientColours[i], gradientColours[i]);
        });
        colourRow->addWidget(ButtonGradientColours[i]);
    }
    colourRow->addStretch();
    layout->addLayout(colourRow);
    auto* openingRow = new QHBoxLayout;
    LabelWindowOpening = new QLabel(QStringLiteral("Apertura delle finestre"));
    index(92, LabelWindowOpening, LabelWindowOpening->text());
    ComboWindowOpening = new QComboBox;
    // The position in this list is what WindowOpeningMode stores, 0 to 4. Inserting or moving an
    // entry would give stored values another meaning.
    ComboWindowOpening->addItems({QStringLiteral(" nello schermo principale"),
                                  QStringLiteral(" nella finestra principale"), QStringLiteral(" libera"),
                                  QStringLiteral(" nel 1° e/o 2° schermo"),
                                  QStringLiteral(" agganciate alla principale")});
    openingRow->addWidget(LabelWindowOpening);
    openingRow->addWidget(ComboWindowOpening);
    openingRow->addStretch();
    layout->addLayout(openingRow);
    lockedControls_.insert(lockedControls_.end(), {LabelWindowOpening, ComboWindowOpening});

    auto* rowColourRow = new QHBoxLayout;
    LabelRowColours = new QLabel(QStringLiteral("Colore righe tabelle"));
    index(92, LabelRowColours, LabelRowColours->text());
    rowColourRow->addWidget(LabelRowColours);
    for (int i = 0; i < 2; ++i) {
        ButtonRowColours[i] = new QPushButton(QString::number(i + 1));
        ButtonRowColours[i]->setFixedWidth(50);
        // Same scheme as the gradient buttons: the pick is kept in rowColours and painted on the
        // button, and becomes the table colour only in the store step.
        connect(ButtonRowColours[i], &QPushButton::clicked, this, [this, i] {
            rowColours[i] = PickColorFromDialog(rowColours[i]);
            PaintColourButton(ButtonRowColours[i], rowColours[i]);
        });
        rowColourRow->addWidget(ButtonRowColours[i]);
    }
    ButtonDefaultRowColours = new QPushButton(QStringLiteral("Ripristina il colore di Default"));
    connect(ButtonDefaultRowColours, &QPushButton::clicked, this, [this] { ButtonDefaultRowColoursClick(); });
    rowColourRow->addWidget(ButtonDefaultRowColours);
    rowColourRow->addStretch();
    layout->addLayout(rowColourRow);

    auto* numbers = new QGridLayout;
    newField(numbers, 0, "Margine sinistro celle tabelle", EditCellMargin, 92);
    newField(numbers, 1, "Altezza righe tabelle (15-30)", EditRowHeight, 92);
    // Two characters allow at most 99; the store step then lowers what lies above
    // kMaxGridRowHeight.
    EditRowHeight->setMaxLength(2);
    newField(numbers, 2, "Aumentare il carattere nelle tabelle di punti", EditFontIncrease, 92);
    newField(numbers, 3, "Dimensioni carattere di stampa", EditPrintFontSize, 92);
    numbers->setColumnStretch(2, 1);
    layout->addLayout(numbers);
    CheckHighlightRow = newCheck("Evidenziare la riga attiva nelle tabelle", 92, false);
    layout->addWidget(CheckHighlightRow);
    layout->addStretch();
}

// Page 60 "Personalizza -> Dati Utente".
void TFormDatSys::buildPage60()
{
    QWidget* page = addPage(60);
    auto* layout = new QVBoxLayout(page);
    auto* userData = new QGroupBox(QStringLiteral(
        " Dati Utente (Questi dati vengono riportati automaticamente su tutte le stampe dei documenti) "));
    index(60, userData, userData->title());
    auto* lines = new QGridLayout(userData);
    // One label and field per entry of CompanyHeaderLines. The same constant bounds the loops that
    // fill, compare and store them, so the fields and the array stay in step.
    for (int i = 0; i < kCompanyHeaderLineCount; ++i) {
        auto* label = new QLabel(QStringLiteral("Riga %1°").arg(i + 1));
        // Only the first line is indexed, as the captions differ in nothing but their number.
        if (i == 0)
            index(60, label, label->text());
        EditHeaderLines[i] = new QLineEdit;
        lines->addWidget(label, i, 0);
        lines->addWidget(EditHeaderLines[i], i, 1);
    }
    layout->addWidget(userData);
    auto* signatures = new QGroupBox(QStringLiteral(" Dati per personalizzare ... "));
    index(60, signatures, signatures->title());
    auto* grid = new QGridLayout(signatures);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QStringLiteral("Firma %1").arg(i + 1));
        index(60, label, label->text());
        EditSignatures[i] = new QLineEdit;
        grid->addWidget(label, i, 0);
        grid->addWidget(EditSignatures[i], i, 1);
    }
    layout->addWidget(signatures);
    layout->addStretch();
}

// Page 93 "Personalizza -> Fatture Elettroniche".
void TFormDatSys::buildPage93()
{
    QWidget* page = addPage(93);
    auto* layout = new QVBoxLayout(page);
    const QString optionsTitle = QStringLiteral(" Nelle Fatture Elettroniche attivare le opzioni relative ...");
    auto* options = new QGroupBox(optionsTitle);
    auto* optionsLayout = new QVBoxLayout(options);
    CheckEInvoiceSignature = newCheck("alla Firma Digitale", 93, true);
    CheckEInvoicePec = newCheck("all'Invio tramite pec", 93, true);
    CheckEInvoicePreservation = newCheck("alla Conservazione", 93, true);
    for (QCheckBox* box : {CheckEInvoiceSignature, CheckEInvoicePec, CheckEInvoicePreservation}) {
        // Indexed as the group's caption followed by the item's.
        captions_[93].back().text = optionsTitle.trimmed() + QLatin1Char(' ') + box->text();
        optionsLayout->addWidget(box);
    }
    layout->addWidget(options);
    GroupEInvoiceParameters = new QGroupBox(QStringLiteral(" Per le Fatture Elettroniche parametrizzare ... "));
    index(93, GroupEInvoiceParameters, GroupEInvoiceParameters->title());
    auto* parameters = new QHBoxLayout(GroupEInvoiceParameters);
    ButtonSignatureParameters = new QPushButton(QStringLiteral("La Firma digitale"));
    ButtonPecParameters = new QPushButton(QStringLiteral("L'Invio tramite pec"));
    // The form is passed only as the context object, so the connection ends with it; the lambda
    // itself uses nothing of the form.
    connect(ButtonSignatureParameters, &QPushButton::clicked, this, [] { OpenEInvoiceWorkflow(6); });
    connect(ButtonPecParameters, &QPushButton::clicked, this, [] { OpenEInvoiceWorkflow(7); });
    parameters->addWidget(ButtonSignatureParameters);
    parameters->addWidget(ButtonPecParameters);
    parameters->addStretch();
    layout->addWidget(GroupEInvoiceParameters);
    ButtonMailAccount = new QPushButton(QStringLiteral("Configura parametri account Mail normale (non pec)"));
    connect(ButtonMailAccount, &QPushButton::clicked, this, [] {
        ComposeEmail(QString(), QString(), QString(), QString(), QString(), QString(), QString(), false, false, true,
                     nullptr, nullptr);
    });
    layout->addWidget(ButtonMailAccount, 0, Qt::AlignLeft);
    layout->addStretch();
}

// Page 80 "Automatismi".
void TFormDatSys::buildPage80()
{
    QWidget* page = addPage(80);
    auto* layout = new QVBoxLayout(page);
    // The position chosen here is stored as UpdateMasterDataFromStatements: 0 for no update, 1 for
    // the same period of the year before, 2 for the whole of that year.
    GroupStatementSummary = newRadioGroup(" Aggiorna anagrafica dagli estratti conto ", StatementSummaryGroup,
                                          {"No", "Si, rif. stesso periodo anno precedente",
                                           "Si, rif. tutto l'anno precedente"},
                                          80, 1, false);
    // The order is fixed by the stored DescriptionCaseConversion: 0 converts to capitals, 1 leaves
    // the text alone and 2 converts the first character only. Note that "no conversion" is not the
    // zero value here.
    GroupRegistrationCase = newRadioGroup(" Convertire le descrizioni di alcune registrazioni ",
                                          RegistrationCaseGroup,
                                          {"convertire tutti i caratteri in maiuscolo", "nessuna conversione",
                                           "convertire solo il primo carattere in maiuscolo"},
                                          80, 1, false);
    layout->addWidget(GroupStatementSummary);
    layout->addWidget(GroupRegistrationCase);
    CheckRiBaDueDates = newCheck("Riportare i dati per le Ri.Ba. nelle scadenze clienti", 80, false);
    CheckDueDatesAtStart = newCheck("Visualizzare le scadenze all'avvio del programma", 80, false);
    CheckDueDatesInStatements = newCheck("Riportare le scadenze dei documenti negli estratti conti", 80, false);
    for (QCheckBox* box : {CheckRiBaDueDates, CheckDueDatesAtStart, CheckDueDatesInStatements})
        layout->addWidget(box);
    // Four choices laid out in two columns; the layout does not affect the stored value, which is
    // the position from 0 to 3.
    GroupAfterPdf = newRadioGroup("Dopo la creazione dei Pdf ...", AfterPdfGroup,
                                  {"chiedi se visualizzarli", "visualizzali direttamente",
                                   "avvisa solo che è stato creato", "non fare niente"},
                                  80, 2, false);
    layout->addWidget(GroupAfterPdf);
    auto* numbers = new QGridLayout;
    newField(numbers, 0, "Mesi precedenti da analizzare nella prima nota magazzino", EditStockLedgerMonths, 80);
    newField(numbers, 1, "Valore in % da inserire quando l’IVA non viene specificata", EditDefaultVat, 80);
    numbers->setColumnStretch(2, 1);
    layout->addLayout(numbers);
    layout->addStretch();
}

// Page 81 "Automatismi -> Calcola".
void TFormDatSys::buildPage81()
{
    QWidget* page = addPage(81);
    auto* layout = new QVBoxLayout(page);
    // Position 0 means no commission. updateMorePages relies on this when it shows
    // CheckCommissionMargin only for an id above 0.
    GroupCommission = newRadioGroup(" Calcolo provvigione Agenti ", CommissionGroup,
                                    {"no", "% sugli articoli", "% sugli agenti", "% sui clienti"}, 81, 4, false);
    layout->addWidget(GroupCommission);
    CheckCommissionMargin = newCheck("Provvigione sulla differenza fra Prezzo di Vendita e Minimo", 81, false);
    CheckMinimumPercent = newCheck("Prezzo Minimo in %", 81, false);
    CheckArticleCodeFirst =
        newCheck("Negli articoli dare priorità al codice articolo e non al codice interno", 81, false);
    CheckStatementBalance = newCheck("Saldo Estratto Conto = Avere - Dare", 81, true);
    for (QCheckBox* box : {CheckCommissionMargin, CheckMinimumPercent, CheckArticleCodeFirst, CheckStatementBalance})
        layout->addWidget(box);
    // Unlike the other lists, the position here is not the stored value. loadMorePages and
    // storeMoreNumbersAndLists convert between the two, so a change in the order of the items
    // needs both conversions changed.
    GroupRawMaterial = newRadioGroup(" Scaricare la materia prima ", RawMaterialGroup,
                                     {"solo da Produzione", "solo da Vendita", "da entrambi"}, 81, 3, true);
    layout->addWidget(GroupRawMaterial);
    layout->addStretch();
}

// Page 82 "Automatismi -> Gestire".
void TFormDatSys::buildPage82()
{
    QWidget* page = addPage(82);
    auto* layout = new QVBoxLayout(page);
    GroupManage = new QGroupBox(QStringLiteral(" Gestire ... "));
    index(82, GroupManage, GroupManage->title());
    auto* grid = new QGridLayout(GroupManage);
    CheckQuantityPriceTables = newCheck("La Tabella dei Prezzi x Quantità", 82, true);
    CheckSingleQuantityTable = newCheck("Tabella unica per ogni articolo", 82, true);
    CheckLowerPrice = newCheck("prezzo inferiore ", 82, true);
    CheckFileDialogs = newCheck("Le finestre di dialogo per i file", 82, false);
    CheckBomInDocuments = newCheck("La distinta base nei documenti", 82, true);
    CheckDuplicateBom = newCheck("duplicare", 82, true);
    CheckGiftVat = newCheck("L'IVA per i prodotti omaggio", 82, true);
    CheckCustomArchives = newCheck("Gli archivi personalizzabili", 82, true);
    CheckCommittedQuantities = newCheck("La quantità impegnata/in arrivo", 82, true);
    CheckInvoiceAdvance = newCheck("L’anticipo Fatture", 82, false);
    CheckCategoryPriceLists = newCheck("I Listini per Categorie Merceologiche", 82, true);
    CheckDeliveredQuantity = newCheck("La quantità consegnata (evasione parziale degli ordini)", 82, true);
    CheckDuplicateSupplierCodes = newCheck("I codici articolo fornitori duplicati", 82, true);
    // The counter moves on only with the last control of a line. The boxes in column 1 therefore
    // share the row of the one they depend on, while the single boxes span both columns: the
    // quantity tables are in row 0, their two options together in row 1.
    int row = 0;
    grid->addWidget(CheckQuantityPriceTables, row++, 0, 1, 2);
    grid->addWidget(CheckSingleQuantityTable, row, 0);
    grid->addWidget(CheckLowerPrice, row++, 1);
    grid->addWidget(CheckFileDialogs, row++, 0, 1, 2);
    grid->addWidget(CheckBomInDocuments, row, 0);
    grid->addWidget(CheckDuplicateBom, row++, 1);
    for (QCheckBox* box : {CheckGiftVat, CheckCustomArchives, CheckCommittedQuantities, CheckInvoiceAdvance,
                           CheckCategoryPriceLists, CheckDeliveredQuantity, CheckDuplicateSupplierCodes})
        grid->addWidget(box, row++, 0, 1, 2);
    layout->addWidget(GroupManage);
    layout->addStretch();
}

// Page 83 "Automatismi -> Controlli".
void TFormDatSys::buildPage83()
{
    QWidget* page = addPage(83);
    auto* layout = new QVBoxLayout(page);
    GroupWarnings = new QGroupBox(QStringLiteral(" Segnalare con un messaggio ... "));
    index(83, GroupWarnings, GroupWarnings->title());
    // The group stands for its four boxes in lockedControls_, which is why they are created with
    // locked set to false.
    lockedControls_.push_back(GroupWarnings);
    auto* warnings = new QVBoxLayout(GroupWarnings);
    CheckWarnDeferred = newCheck("Se viene scaricata o contabilizzata una fattura differita", 83, false);
    CheckWarnSale = newCheck("Se la vendita presenta delle incongruenze", 83, false);
    CheckWarnParty = newCheck("L'inserimento dell'anagrafica", 83, false);
    CheckWarnCredit = newCheck("L'avvenuto sforamento del fido concesso", 83, false);
    for (QCheckBox* box : {CheckWarnDeferred, CheckWarnSale, CheckWarnParty, CheckWarnCredit})
        warnings->addWidget(box);
    layout->addWidget(GroupWarnings);
    auto* numbers = new QGridLayout;
    LabelCostIncrease =
        newField(numbers, 0, "% per il controllo dell'aumento dei costi di acquisto", EditCostIncrease, 83, 80);
    LabelCostIncrease->setToolTip(QStringLiteral("Viene segnalato l'aumento del costo d'acquisto"));
    // The field repeats the label's tooltip, so the hint appears over either of the two.
    EditCostIncrease->setToolTip(LabelCostIncrease->toolTip());
    numbers->setColumnStretch(2, 1);
    layout->addLayout(numbers);
    CheckPromotions = newCheck("Attivare le promozioni", 83, false);
    CheckSortAlphanumeric = newCheck("Nell’ordinamento considerare solo i caratteri alfanumerici", 83, false);
    // Created without the automatic refresh because its own handler may first ask for confirmation
    // and take the tick back. That handler then runs the state rules.
    CheckProductionOff = newCheck("Disattivare modulo produzione", 83, true, false);
    connect(CheckProductionOff, &QCheckBox::clicked, this, [this] { CheckProductionOffClick(); });
    for (QCheckBox* box : {CheckPromotions, CheckSortAlphanumeric, CheckProductionOff})
        layout->addWidget(box);
    layout->addStretch();
}

// Page 70 "Prima Nota Contabile".
void TFormDatSys::buildPage70()
{
    QWidget* page = addPage(70);
    auto* layout = new QVBoxLayout(page);
    auto* numberRow = new QHBoxLayout;
    LabelJournalNumber = new QLabel(QStringLiteral("N. progressivo prima nota contabile"));
    index(70, LabelJournalNumber, LabelJournalNumber->text());
    EditJournalNumber = new QLineEdit;
    EditJournalNumber->setFixedWidth(90);
    ButtonJournalNumber = new QPushButton(QStringLiteral("Aggiorna"));
    ButtonJournalNumber->setToolTip(QStringLiteral("Aggiorna il numero di prima nota"));
    // This button is the way the number reaches the settings: the store methods of these pages do
    // not read EditJournalNumber, so a number typed without pressing it is not kept by them.
    connect(ButtonJournalNumber, &QPushButton::clicked, this, [this] { ButtonJournalNumberClick(); });
    numberRow->addWidget(LabelJournalNumber);
    numberRow->addWidget(EditJournalNumber);
    numberRow->addWidget(ButtonJournalNumber);
    numberRow->addStretch();
    layout->addLayout(numberRow);
    lockedControls_.insert(lockedControls_.end(), {EditJournalNumber, ButtonJournalNumber});
    GroupMovementCodes = newRadioGroup(" Gestire i Codici Movimenti ... ", MovementCodesGroup,
                                       {"in forma Tabellare", "ad Albero", "in entrambi i modi"}, 70, 3, true);
    // back() is the caption registered last under 70, so this has to stay directly after the
    // creation of the group. Another caption indexed in between would be overwritten in its place.
    captions_[70].back().text = GroupMovementCodes->title().trimmed() + QStringLiteral(", Tabellare o ad Albero");
    layout->addWidget(GroupMovementCodes);
    CheckShowJournalNumber = newCheck("Visualizzare il progressivo a fine registrazione", 70, true);
    layout->addWidget(CheckShowJournalNumber);
    layout->addStretch();
}

// Page 71 "Prima Nota Contabile -> Incassi/Pagamenti...".
void TFormDatSys::buildPage71()
{
    QWidget* page = addPage(71);
    auto* layout = new QVBoxLayout(page);
    const QString hint = QStringLiteral("Se Spazio  viene utilizzato il codice conto");
    // The order is shared with EditJournalCodes and journalCodeAccount: 0 and 1 belong to the
    // collections account, 2 and 3 to the VAT account.
    const char* const codeCaptions[4] = {"Codice per gli Incassi", "Codice per i Pagamenti", "Codice IVA acquisti",
                                         "Codice IVA vendite"};
    // Adds two code fields to a group, starting with field number first. The account list takes
    // grid row 0, so fields 0 and 1 go to rows 1 and 2 of the first group, and fields 2 and 3 to
    // rows 1 and 2 of the second. The outer references are used only while the page is built; the
    // handlers capture the field number by value.
    const auto codeRows = [&](QGridLayout* grid, int first) {
        for (int i = first; i < first + 2; ++i) {
            auto* label = new QLabel(QString::fromUtf8(codeCaptions[i]));
            index(71, label, label->text());
            EditJournalCodes[i] = new QLineEdit;
            EditJournalCodes[i]->setFixedWidth(70);
            EditJournalCodes[i]->setToolTip(hint);
            ButtonJournalCodes[i] = new QPushButton(QStringLiteral("..."));
            ButtonJournalCodes[i]->setFixedWidth(28);
            LabelJournalCodes[i] = new QLabel;
            const int row = 1 + i - first;
            grid->addWidget(label, row, 0);
            grid->addWidget(EditJournalCodes[i], row, 1);
            grid->addWidget(ButtonJournalCodes[i], row, 2);
            grid->addWidget(LabelJournalCodes[i], row, 3);
            // editingFinished comes when Return is pressed or the field loses the focus, so the
            // code is normalised and looked up once per entry and not at each keystroke.
            connect(EditJournalCodes[i], &QLineEdit::editingFinished, this, [this, i] { JournalCodeExit(i); });
            connect(ButtonJournalCodes[i], &QPushButton::clicked, this, [this, i] { PickJournalCode(i); });
        }
        grid->setColumnStretch(3, 1);
    };
    CheckAutoCollections =
        newCheck("Aggiornare in modo automatico il conto di prima nota \"Incassi/Pagamenti\"", 71, true);
    layout->addWidget(CheckAutoCollections);
    // The group has no title since the checkbox above acts as its heading; updateMorePages shows
    // it only while that box is ticked. It enters lockedControls_ as a whole, in place of its
    // fields.
    GroupCollections = new QGroupBox;
    lockedControls_.push_back(GroupCollections);
    auto* collections = new QGridLayout(GroupCollections);
    auto* accountLabel = new QLabel(QStringLiteral("Conto Incassi/Pagamenti"));
    index(71, accountLabel, accountLabel->text());
    ComboCollectionsAccount = new QComboBox;
    ComboCollectionsAccount->setMinimumWidth(200);
    collections->addWidget(accountLabel, 0, 0);
    collections->addWidget(ComboCollectionsAccount, 0, 1, 1, 3, Qt::AlignLeft);
    codeRows(collections, 0);
    layout->addWidget(GroupCollections);
    CheckCashVat = newCheck("Gestire l'applicazione dell'IVA \"per cassa\"", 71, true);
    layout->addWidget(CheckCashVat);
    GroupCashVat = new QGroupBox;
    lockedControls_.push_back(GroupCashVat);
    auto* cashVat = new QGridLayout(GroupCashVat);
    auto* vatLabel = new QLabel(QStringLiteral("Conto IVA"));
    index(71, vatLabel, vatLabel->text());
    ComboVatAccount = new QComboBox;
    ComboVatAccount->setMinimumWidth(200);
    cashVat->addWidget(vatLabel, 0, 0);
    cashVat->addWidget(ComboVatAccount, 0, 1, 1, 3, Qt::AlignLeft);
    codeRows(cashVat, 2);
    layout->addWidget(GroupCashVat);
    // activated is emitted for a choice made by the user and not when the lists are filled or
    // preselected by the program. Both lists refresh all four descriptions, because the meaning of
    // a code depends on the account chosen.
    connect(ComboCollectionsAccount, &QComboBox::activated, this, [this] { RefreshJournalCodeLabels(); });
    connect(ComboVatAccount, &QComboBox::activated, this, [this] { RefreshJournalCodeLabels(); });
    layout->addStretch();
}

// Page 72 "Prima Nota Contabile -> Conti Fatture Emesse".
void TFormDatSys::buildPage72()
{
    QWidget* page = addPage(72);
    auto* layout = new QVBoxLayout(page);
    GroupPosting = new QGroupBox(QStringLiteral(
        " Conti di Prima Nota Contabile da aggiornare con la contabilizzazione della fattura di vendita "));
    index(72, GroupPosting, GroupPosting->title());
    auto* grid = new QGridLayout(GroupPosting);
    for (int row = 0; row < 3; ++row) {
        // The box does not run the general state rules: a click only has to show or hide the
        // controls of the posting rows, which the next line connects directly.
        CheckPostRows[row] = newCheck(kPostingRowCaptions[row], 72, false, false);
        connect(CheckPostRows[row], &QCheckBox::clicked, this, [this] { UpdatePostingRowVisibility(); });
        ComboPostAccounts[row] = new QComboBox;
        ComboPostAccounts[row]->setMinimumWidth(170);
        EditPostCodes[row] = new QLineEdit;
        EditPostCodes[row]->setFixedWidth(70);
        // The form's eventFilter receives the events of these fields before the fields themselves
        // do.
        EditPostCodes[row]->installEventFilter(this);
        ButtonPostCodes[row] = new QPushButton(QStringLiteral("..."));
        ButtonPostCodes[row]->setFixedWidth(28);
        LabelPostCodes[row] = new QLabel;
        grid->addWidget(CheckPostRows[row], row, 0);
        grid->addWidget(ComboPostAccounts[row], row, 1);
        grid->addWidget(EditPostCodes[row], row, 2);
        grid->addWidget(ButtonPostCodes[row], row, 3);
        grid->addWidget(LabelPostCodes[row], row, 4);
        connect(ComboPostAccounts[row], &QComboBox::activated, this, [this, row] { RefreshPostingRowLabel(row); });
        // The text is normalised before the lookup, so the description belongs to the code that
        // will be stored. setText does not emit editingFinished, so the handler does not call
        // itself.
        connect(EditPostCodes[row], &QLineEdit::editingFinished, this, [this, row] {
            EditPostCodes[row]->setText(NormalizeMovementCode(EditPostCodes[row]->text(), true));
            RefreshPostingRowLabel(row);
        });
        connect(ButtonPostCodes[row], &QPushButton::clicked, this, [this, row] { PickPostingCode(row); });
    }
    grid->setColumnStretch(4, 1);
    layout->addWidget(GroupPosting);
    auto* buttons = new QHBoxLayout;
    ButtonInizializza = new QPushButton(QStringLiteral("Inizializza"));
    ButtonInizializza->setToolTip(
        QStringLiteral("Inizializza tutti i campi con i valori impostati durante l’installazione"));
    ButtonAzzera = new QPushButton(QStringLiteral("Azzera"));
    ButtonAzzera->setToolTip(QStringLiteral("Cancella il contenuto di tutti i campi"));
    // Both buttons only refill the rows through LoadPostingRows. DocumentPostingDefaults changes
    // later, when storePostingAndHeaderLines builds the text from the controls.
    connect(ButtonInizializza, &QPushButton::clicked, this, [this] { ButtonInizializzaClick(); });
    connect(ButtonAzzera, &QPushButton::clicked, this, [this] { ButtonAzzeraClick(); });
    buttons->addWidget(ButtonInizializza);
    buttons->addWidget(ButtonAzzera);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
}

// Page 100 "Misure" (no tree node: filled and stored all the same).
void TFormDatSys::buildPage100()
{
    QWidget* page = addPage(100);
    auto* layout = new QVBoxLayout(page);
    CheckCustomDimensionNames = newCheck("Personalizzare il nome delle dimensioni", 100, true);
    layout->addWidget(CheckCustomDimensionNames);
    GroupDimensionNames = new QGroupBox(QStringLiteral(" Nomi da dare alle dimensioni "));
    index(100, GroupDimensionNames, GroupDimensionNames->title());
    auto* names = new QVBoxLayout(GroupDimensionNames);
    // Five rows by two columns hold the ten dimension names, which loadMorePages and
    // storeMeasuresAndFlags number from left to right and then downwards.
    GridDimensionNames = MakeTextGrid(5, {QString(), QString()}, GroupDimensionNames);
    GridDimensionNames->horizontalHeader()->hide();
    // Leaves room for exactly the five rows, which is right only with the header hidden as above.
    // With rows of 30 pixels the height is 5 * 30 + 6 = 156.
    GridDimensionNames->setFixedHeight(5 * GridDimensionNames->verticalHeader()->defaultSectionSize() + 6);
    names->addWidget(GridDimensionNames);
    layout->addWidget(GroupDimensionNames);
    CheckDimensionNameUnit = newCheck("aggiungi l'unità di misura al nome", 100, true);
    CheckApplyMultiple = newCheck("Applicare direttamente il multiplo sulle dimensioni", 100, true);
    CheckDifferentMultiples = newCheck("Multiplo delle misure differenziato (LxH)", 100, true);
    CheckSumMultiples = newCheck("Sommare il multiplo delle misure", 100, true);
    CheckThirdDimension = newCheck("Gestire la terza dimensione (Profondità)", 100, true);
    for (QCheckBox* box : {CheckDimensionNameUnit, CheckApplyMultiple, CheckDifferentMultiples, CheckSumMultiples,
                           CheckThirdDimension})
        layout->addWidget(box);
    // The position is stored directly as DimensionUnit, 0 for metres up to 4 for millimetres, so
    // the order must stay.
    GroupDimensionUnit = newRadioGroup(" Esprimere le dimensioni in...  ", DimensionUnitGroup,
                                       {"metri", "metri,000", "decimetri", "centimetri", "millimetri"}, 100, 5, true);
    layout->addWidget(GroupDimensionUnit);
    layout->addStretch();
}

// Page 101 "Misure -> Calcolo Quantità".
void TFormDatSys::buildPage101()
{
    QWidget* page = addPage(101);
    auto* layout = new QVBoxLayout(page);
    CheckQuantityByUnit =
        newCheck("Differenziare il calcolo della quantità in base all’unità di misura", 101, true);
    layout->addWidget(CheckQuantityByUnit);
    GroupUnitQuantity = new QGroupBox(
        QStringLiteral(" Definizione del calcolo della quantità in base a particolari unità di misure "));
    index(101, GroupUnitQuantity, GroupUnitQuantity->title());
    lockedControls_.push_back(GroupUnitQuantity);
    auto* units = new QHBoxLayout(GroupUnitQuantity);
    // Only the formula column of this grid is loaded and stored by these pages. A formula belongs
    // to its unit by row number alone, so the rows must not be sorted or moved.
    GridUnitFormulas = MakeTextGrid(kUnitFormulaRows, {QStringLiteral("UM"), QStringLiteral("Formula")},
                                    GroupUnitQuantity);
    auto* custom = new QVBoxLayout;
    auto* customLabel = new QLabel(QStringLiteral("Calcolo personalizzabile con formule definite dall’utente"));
    index(101, customLabel, customLabel->text());
    // Here the user defines both the unit and the formula, so both columns are loaded and stored.
    GridCustomUnits = MakeTextGrid(kCustomUnitRows, {QStringLiteral("UM"), QStringLiteral("Formula")},
                                   GroupUnitQuantity);
    custom->addWidget(customLabel);
    custom->addWidget(GridCustomUnits);
    units->addWidget(GridUnitFormulas);
    units->addLayout(custom);
    // The stretch gives the spare height to the formula grids; the print units below keep their
    // fixed height.
    layout->addWidget(GroupUnitQuantity, 1);
    GroupPrintUnits = new QGroupBox(QStringLiteral(" Modifica le UM in stampa "));
    index(101, GroupPrintUnits, GroupPrintUnits->title());
    lockedControls_.push_back(GroupPrintUnits);
    auto* print = new QVBoxLayout(GroupPrintUnits);
    GridPrintUnits = MakeTextGrid(kPrintUnitRows, {QStringLiteral("da"), QStringLiteral("a")}, GroupPrintUnits);
    GridPrintUnits->setFixedHeight(130);
    print->addWidget(GridPrintUnits);
    layout->addWidget(GroupPrintUnits);
    // Covers the four editable grids of pages 100 and 101 in one place, which is why the grid of
    // page 100 must already exist.
    for (QTableWidget* grid : {GridDimensionNames, GridUnitFormulas, GridCustomUnits, GridPrintUnits}) {
        // The handler runs after the editor has committed its text, so GridCellEnter finds the new
        // content in the cell. The grid pointer is captured by value for each turn of the loop.
        HandleCellEditorKeysAfterCommit(grid, [this, grid](int key) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                GridCellEnter(grid);
        });
    }
}


// --- Fill --------------------------------------------------------------------------------------------

void TFormDatSys::loadMorePages()
{
    // Checks the button whose id is the stored value, after bringing the value into the range of
    // the group, so a damaged or outdated setting still selects an existing item. The test on the
    // pointer covers a group without such a button.
    const auto setRadio = [](QButtonGroup* group, int value) {
        if (QAbstractButton* button = group->button(ClampIndexToCount(value, static_cast<int>(group->buttons().size()))))
            button->setChecked(true);
    };

    // Page 90.
    CheckSalesPricesVat->setChecked(SalesPricesIncludeVat);
    CheckPurchaseCostsVat->setChecked(PurchaseCostsIncludeVat);
    CheckPrintDate->setChecked(PrintTodaysDate);
    CheckArticleSearch->setChecked(ArticleSearchInWarehouseMenu);
    CheckReservedCommands->setChecked(ReservedCommandsEnabled);
    CheckLastCostSupplier->setChecked(LinkLastCostsToSuppliers);
    EditLastSupplierChars->setText(IntegerText(LastSupplierMaxChars));
    EditPdfPrefix->setText(PdfExportPrefix);
    EditPdfScale->setText(RealText(PdfScaleFactor, kPdfScaleFormatCode));
    CheckCurrencyConversion->setChecked(ShowCurrencyConversionCommands);
    // The flags without a named setting are read straight from their personalisation line;
    // storeMeasuresAndFlags writes them back by the same constant.
    CheckPdfNoSpaces->setChecked(PersonalisationFlag(kPdfNamesWithoutSpacesLine));
    CheckSizeColourByCategory->setChecked(SizeColourTablesByCategory);
    setRadio(SizeColourEntryGroup, SizeColourEntryMode);
    CheckTwoDigitYears->setChecked(TwoDigitYears);
    CheckPreviousFolders->setChecked(UsePreviousFolderPicker);

    // Page 91.
    CheckSameHeaderTables->setChecked(SameHeaderExtraDataTables);
    CheckExemptVat->setChecked(ExemptVatInTaxableTotal);
    CheckTransferTarget->setChecked(TransferUsesTargetParameters);
    CheckStationThirdCode->setChecked(StationNumberInThirdCustomerCode);
    CheckHeaderDiscounts->setChecked(AddHeaderDiscountsToRowDiscounts);
    CheckDueDateNameFirst->setChecked(DueDateNameFirst);
    EditDueDateNote->setText(IntegerText(DueDateNotesExtraDataNumber));
    EditGroupArticles->setText(IntegerText(GroupArticlesCodeLength));

    // Page 92.
    CheckConfirmExit->setChecked(ConfirmMainWindowClose);
    CheckTouchScreen->setChecked(TouchScreenMode);
    CheckCustomColours->setChecked(CustomWindowColour);
    // The colours are copied so that the buttons can change them freely. WindowGradientStartColour
    // and the other settings stay untouched until storeMoreNumbersAndLists copies the values back.
    gradientColours = {WindowGradientStartColour, WindowGradientEndColour};
    rowColours = {TableRowColour, TableRowColour2};
    for (int i = 0; i < 2; ++i) {
        PaintColourButton(ButtonGradientColours[i], gradientColours[i]);
        PaintColourButton(ButtonRowColours[i], rowColours[i]);
    }
    // The index is brought into range first, as a stored mode outside the list would otherwise
    // leave the box without a selection.
    ComboWindowOpening->setCurrentIndex(ClampIndexToCount(WindowOpeningMode, ComboWindowOpening->count()));
    EditCellMargin->setText(IntegerText(TableCellLeftMargin));
    EditRowHeight->setText(IntegerText(TableRowHeight));
    EditFontIncrease->setText(IntegerText(TableFontIncrease));
    EditPrintFontSize->setText(IntegerText(PrintFontSize));
    CheckHighlightRow->setChecked(HighlightActiveRow);

    // Page 60.
    for (int i = 0; i < kCompanyHeaderLineCount; ++i)
        EditHeaderLines[i]->setText(CompanyHeaderLines[i]);
    for (int i = 0; i < 3; ++i)
        EditSignatures[i]->setText(SignatureLines[i]);

    // Page 93.
    CheckEInvoiceSignature->setChecked(EInvoiceSignatureOption);
    CheckEInvoicePec->setChecked(EInvoicePecOption);
    CheckEInvoicePreservation->setChecked(EInvoicePreservationOption);

    // Page 80.
    setRadio(StatementSummaryGroup, UpdateMasterDataFromStatements);
    setRadio(RegistrationCaseGroup, DescriptionCaseConversion);
    CheckRiBaDueDates->setChecked(RiBaDataInCustomerDueDates);
    CheckDueDatesAtStart->setChecked(PersonalisationFlag(kDueDatesAtStartLine));
    CheckDueDatesInStatements->setChecked(DueDatesInStatements);
    setRadio(AfterPdfGroup, AfterPdfCreation);
    EditStockLedgerMonths->setText(IntegerText(StockLedgerMonthsToAnalyse));
    // The field takes whole percentages and is parsed as an integer when stored, so the real value
    // is rounded here: 22.0 is shown as 22, and 7.6 as 8.
    EditDefaultVat->setText(IntegerText(qRound(DefaultVatPercent)));

    // Page 81: the raw-material list shows its stored value at (value + 2) mod 3.
    setRadio(CommissionGroup, AgentCommissionMode);
    CheckCommissionMargin->setChecked(CommissionOnPriceAboveMinimum);
    CheckMinimumPercent->setChecked(MinimumPriceAsPercent);
    CheckArticleCodeFirst->setChecked(ArticleCodeFirst);
    CheckStatementBalance->setChecked(StatementBalanceCreditMinusDebit);
    // Turns the stored value into the list position: 0 goes to 2, 1 to 0 and 2 to 1. The added 3
    // keeps a negative remainder from giving a negative position: -1 % 3 is -1 in C++, and (-1 + 3
    // + 2) % 3 gives 1. storeMoreNumbersAndLists holds the reverse.
    setRadio(RawMaterialGroup, ((RawMaterialUnloadMode % 3) + 3 + 2) % 3);

    // Page 82.
    CheckQuantityPriceTables->setChecked(QuantityPriceTablesOn);
    CheckSingleQuantityTable->setChecked(OneQuantityPriceTablePerArticle);
    CheckLowerPrice->setChecked(LowerPriceOn);
    CheckFileDialogs->setChecked(PersonalisationFlag(kFileDialogsLine));
    CheckBomInDocuments->setChecked(BillOfMaterialsInDocuments);
    CheckDuplicateBom->setChecked(DuplicateBillOfMaterials);
    CheckGiftVat->setChecked(FreeGoodsVatOn);
    CheckCustomArchives->setChecked(CustomisableArchives);
    CheckCommittedQuantities->setChecked(CommittedIncomingQuantitiesOn);
    CheckInvoiceAdvance->setChecked(PersonalisationFlag(kInvoiceAdvanceLine));
    CheckCategoryPriceLists->setChecked(CategoryPriceListsOn);
    CheckDeliveredQuantity->setChecked(DeliveredQuantityOn);
    CheckDuplicateSupplierCodes->setChecked(DuplicateSupplierArticleCodesOn);

    // Page 83.
    CheckWarnDeferred->setChecked(WarnOnDeferredInvoicePosting);
    CheckWarnSale->setChecked(WarnOnInconsistentSale);
    CheckWarnParty->setChecked(WarnOnMasterDataInsert);
    CheckWarnCredit->setChecked(WarnOnCreditLimitExceeded);
    // The same format code is used by storeMoreNumbers to parse this field.
    EditCostIncrease->setText(RealText(PurchaseCostIncreaseAlertPercent, PercentPlusFormatCode));
    CheckPromotions->setChecked(PromotionsOn);
    CheckSortAlphanumeric->setChecked(SortAlphanumericOnly);
    CheckProductionOff->setChecked(ProductionModuleOff);

    // Page 70.
    EditJournalNumber->setText(IntegerText(NextJournalProgressive));
    setRadio(MovementCodesGroup, MovementCodesView);
    CheckShowJournalNumber->setChecked(ShowJournalProgressive);

    // Pages 71 and 72: the account lists first; page 71 chooses its accounts by name.
    FillAccountComboBox(ComboCollectionsAccount, false);
    // The VAT list offers the same accounts, so it is copied and not filled a second time.
    // storeMoreTexts relies on this when it tests only the first list for being empty.
    CopyComboBoxItems(ComboVatAccount, ComboCollectionsAccount);
    // Filled separately from page 71 because the entries are used differently: there an account is
    // found by its name, here by the prefix at the start of the entry, which LoadPostingRows
    // selects by and BuildPostingText extracts.
    FillAccountComboBox(ComboPostAccounts[0], true);
    for (int row = 1; row < 3; ++row)
        CopyComboBoxItems(ComboPostAccounts[row], ComboPostAccounts[0]);
    CheckAutoCollections->setChecked(AutoUpdateReceiptsPaymentsAccount);
    // The setting is a number while the list shows names, so the number is translated first. The
    // list must already be filled for the name to be found.
    TrySelectComboBoxItem(GetAccountNameByNumber(IntegerText(ReceiptsPaymentsAccount)), ComboCollectionsAccount);
    CheckCashVat->setChecked(CashAccountingVat);
    TrySelectComboBoxItem(GetAccountNameByNumber(IntegerText(VatAccount)), ComboVatAccount);
    // Fields 0 to 3 follow the fixed order collections, payments, purchase VAT, sales VAT;
    // storeMoreTexts reads them in the same order.
    EditJournalCodes[0]->setText(ReceiptsMovementCode);
    EditJournalCodes[1]->setText(PaymentsMovementCode);
    EditJournalCodes[2]->setText(PurchaseVatMovementCode);
    EditJournalCodes[3]->setText(SalesVatMovementCode);
    // Comes after the lists of page 72 are filled, since it selects an account in each of them.
    LoadPostingRows(DocumentPostingDefaults);

    // Page 100.
    CheckCustomDimensionNames->setChecked(CustomDimensionNames);
    ClearGrid(GridDimensionNames);
    // Field n goes to row n / 2 and column n % 2: field 0 to the first cell, field 3 to row 1,
    // column 1, and field 9 to row 4, column 1. The store step walks the cells in the same order.
    for (int n = 0; n < 10; ++n)
        SetGridCellText(GridDimensionNames, n / 2, n % 2, GetPipeFieldByIndex(DimensionNames, n));
    CheckDimensionNameUnit->setChecked(UnitInDimensionName);
    CheckApplyMultiple->setChecked(ApplyMultipleToDimensions);
    CheckDifferentMultiples->setChecked(DifferentiatedMeasureMultiple);
    CheckSumMultiples->setChecked(AddMeasureMultiple);
    CheckThirdDimension->setChecked(ThirdDimensionOn);
    setRadio(DimensionUnitGroup, DimensionUnit);

    // Page 101.
    CheckQuantityByUnit->setChecked(QuantityByUnitOfMeasure);
    for (int row = 0; row < kUnitFormulaRows; ++row)
        SetGridCellText(GridUnitFormulas, row, 1, UnitQuantityFormulas[row]);
    for (int row = 0; row < kCustomUnitRows; ++row) {
        SetGridCellText(GridCustomUnits, row, 0, UserUnitFormulas[row][0]);
        SetGridCellText(GridCustomUnits, row, 1, UserUnitFormulas[row][1]);
    }
    // Cleared because the two fills below write only as many rows as their lists have fields;
    // after a longer earlier list, old units would remain underneath.
    ClearGrid(GridPrintUnits);
    FillPrintUnitColumn(GridPrintUnits, 0, PrintUnitsFrom);
    FillPrintUnitColumn(GridPrintUnits, 1, PrintUnitsTo);
}

// --- Store -------------------------------------------------------------------------------------------

void TFormDatSys::storePostingAndHeaderLines()
{
    // The posting settings of sales invoices.
    DocumentPostingDefaults = BuildPostingText();
    // The header lines only when one of them was changed; then all eight.
    bool changed = false;
    // One differing line is enough: from then on changed stays true and the remaining fields are
    // no longer compared.
    for (int i = 0; i < kCompanyHeaderLineCount; ++i)
        changed = changed || EditHeaderLines[i]->text() != CompanyHeaderLines[i];
    if (changed)
        for (int i = 0; i < kCompanyHeaderLineCount; ++i)
            CompanyHeaderLines[i] = EditHeaderLines[i]->text();
    // Only ever raised here. After the lines are copied, a second store finds no difference, and
    // assigning changed alone would then lose the note that they had been modified earlier.
    headerLinesChanged = headerLinesChanged || changed;
}

// Copies the grids of pages 100 and 101 and nearly all checkboxes into the settings. The boxes are
// read whether visible or not, so a hidden one writes back the state it was loaded with, except
// where a line below combines it with another condition. No text is parsed here, so nothing in
// this step can raise a numeric error.
void TFormDatSys::storeMeasuresAndFlags()
{
    // Page 101: formulas, unit names and the print units.
    for (int row = 0; row < kUnitFormulaRows; ++row)
        UnitQuantityFormulas[row] = GridCellText(GridUnitFormulas, row, 1).trimmed();
    // Rows keep their number even when blank, so gaps left by the user come back in the same
    // place.
    for (int row = 0; row < kCustomUnitRows; ++row) {
        UserUnitFormulas[row][0] = GridCellText(GridCustomUnits, row, 0).trimmed();
        UserUnitFormulas[row][1] = GridCellText(GridCustomUnits, row, 1).trimmed();
    }
    // The units to look for are stored in capitals, while the replacements keep the case in which
    // they were typed. Both lists are cut at the same last row, so their fields stay paired.
    PrintUnitsFrom = PrintUnitList(GridPrintUnits, 0, true);
    PrintUnitsTo = PrintUnitList(GridPrintUnits, 1, false);
    QuantityByUnitOfMeasure = CheckQuantityByUnit->isChecked();

    // Page 100.
    QString names;
    // Ten fields are written even when cells are blank, since loadMorePages finds a name by its
    // position. Dropping empty ones would shift the later names into other cells.
    for (int n = 0; n < 10; ++n)
        names += AppendPipeField(GridCellText(GridDimensionNames, n / 2, n % 2));
    DimensionNames = names;
    CustomDimensionNames = CheckCustomDimensionNames->isChecked();
    UnitInDimensionName = CheckDimensionNameUnit->isChecked();
    // Hidden while the Filconad export is on, and then off.
    ApplyMultipleToDimensions = CheckApplyMultiple->isChecked() && !FilconadExportOn;
    DifferentiatedMeasureMultiple = CheckDifferentMultiples->isChecked();
    AddMeasureMultiple = CheckSumMultiples->isChecked();
    ThirdDimensionOn = CheckThirdDimension->isChecked();

    // Page 90.
    SalesPricesIncludeVat = CheckSalesPricesVat->isChecked();
    PurchaseCostsIncludeVat = CheckPurchaseCostsVat->isChecked();
    PrintTodaysDate = CheckPrintDate->isChecked();
    ArticleSearchInWarehouseMenu = CheckArticleSearch->isChecked();
    ReservedCommandsEnabled = CheckReservedCommands->isChecked();
    LinkLastCostsToSuppliers = CheckLastCostSupplier->isChecked();
    ShowCurrencyConversionCommands = CheckCurrencyConversion->isChecked();
    // PersonalisationFlag gives access to the stored flag itself, so the assignment changes the
    // line directly.
    PersonalisationFlag(kPdfNamesWithoutSpacesLine) = CheckPdfNoSpaces->isChecked();
    SizeColourTablesByCategory = CheckSizeColourByCategory->isChecked();
    TwoDigitYears = CheckTwoDigitYears->isChecked();
    UsePreviousFolderPicker = CheckPreviousFolders->isChecked();
    // Page 91.
    SameHeaderExtraDataTables = CheckSameHeaderTables->isChecked();
    ExemptVatInTaxableTotal = CheckExemptVat->isChecked();
    TransferUsesTargetParameters = CheckTransferTarget->isChecked();
    StationNumberInThirdCustomerCode = CheckStationThirdCode->isChecked();
    AddHeaderDiscountsToRowDiscounts = CheckHeaderDiscounts->isChecked();
    DueDateNameFirst = CheckDueDateNameFirst->isChecked();
    // Page 92.
    ConfirmMainWindowClose = CheckConfirmExit->isChecked();
    TouchScreenMode = CheckTouchScreen->isChecked();
    CustomWindowColour = CheckCustomColours->isChecked();
    HighlightActiveRow = CheckHighlightRow->isChecked();
    // Page 93.
    EInvoiceSignatureOption = CheckEInvoiceSignature->isChecked();
    EInvoicePecOption = CheckEInvoicePec->isChecked();
    EInvoicePreservationOption = CheckEInvoicePreservation->isChecked();
    // Page 80.
    RiBaDataInCustomerDueDates = CheckRiBaDueDates->isChecked();
    // This choice is held in two places, the personalisation line and the flag behind
    // ShowDueDatesAtStart(). Both are set from the same box so that they agree; loadMorePages
    // reads only the first.
    PersonalisationFlag(kDueDatesAtStartLine) = CheckDueDatesAtStart->isChecked();
    ShowDueDatesAtStart() = CheckDueDatesAtStart->isChecked();
    DueDatesInStatements = CheckDueDatesInStatements->isChecked();
    // Page 81.
    CommissionOnPriceAboveMinimum = CheckCommissionMargin->isChecked();
    MinimumPriceAsPercent = CheckMinimumPercent->isChecked();
    ArticleCodeFirst = CheckArticleCodeFirst->isChecked();
    StatementBalanceCreditMinusDebit = CheckStatementBalance->isChecked();
    // Page 82: duplicating the bill of materials means nothing without it in the documents.
    QuantityPriceTablesOn = CheckQuantityPriceTables->isChecked();
    OneQuantityPriceTablePerArticle = CheckSingleQuantityTable->isChecked();
    LowerPriceOn = CheckLowerPrice->isChecked();
    PersonalisationFlag(kFileDialogsLine) = CheckFileDialogs->isChecked();
    BillOfMaterialsInDocuments = CheckBomInDocuments->isChecked();
    // Uses the value assigned in the line above, so that order must stay. With the duplicate box
    // still ticked but the bill of materials switched off, false is stored; the box itself is
    // merely hidden by the state rules and keeps its tick.
    DuplicateBillOfMaterials = CheckDuplicateBom->isChecked() && BillOfMaterialsInDocuments;
    FreeGoodsVatOn = CheckGiftVat->isChecked();
    CustomisableArchives = CheckCustomArchives->isChecked();
    CommittedIncomingQuantitiesOn = CheckCommittedQuantities->isChecked();
    PersonalisationFlag(kInvoiceAdvanceLine) = CheckInvoiceAdvance->isChecked();
    CategoryPriceListsOn = CheckCategoryPriceLists->isChecked();
    DeliveredQuantityOn = CheckDeliveredQuantity->isChecked();
    DuplicateSupplierArticleCodesOn = CheckDuplicateSupplierCodes->isChecked();
    // Page 83.
    WarnOnDeferredInvoicePosting = CheckWarnDeferred->isChecked();
    WarnOnInconsistentSale = CheckWarnSale->isChecked();
    WarnOnMasterDataInsert = CheckWarnParty->isChecked();
    WarnOnCreditLimitExceeded = CheckWarnCredit->isChecked();
    PromotionsOn = CheckPromotions->isChecked();
    SortAlphanumericOnly = CheckSortAlphanumeric->isChecked();
    // Up to this point the setting holds the old state, which CheckProductionOffClick compares
    // with to decide whether to ask.
    ProductionModuleOff = CheckProductionOff->isChecked();
    // Page 70.
    ShowJournalProgressive = CheckShowJournalNumber->isChecked();
    // Page 71.
    AutoUpdateReceiptsPaymentsAccount = CheckAutoCollections->isChecked();
    CashAccountingVat = CheckCashVat->isChecked();
}

// Both parses report through the same numericError reference, so the caller learns of a bad number
// without knowing which field caused it. Each value is assigned whatever the outcome.
void TFormDatSys::storeMoreNumbers(bool& numericError)
{
    // Real fields with their format codes.
    PurchaseCostIncreaseAlertPercent = ParseNumberFlag(EditCostIncrease->text(), PercentPlusFormatCode, numericError);
    // Parsed with the code used to show it, before the lower limit is tested on the result.
    PdfScaleFactor = ParseNumberFlag(EditPdfScale->text(), kPdfScaleFormatCode, numericError);
    // A scale near zero would shrink the page to nothing. Entering 0 or 0.005 therefore stores
    // 1.332, while 0.01 is kept.
    if (PdfScaleFactor < 0.01)
        PdfScaleFactor = kDefaultPdfScaleFactor;
}

// Stores texts as they stand in the fields. The journal codes were normalised when their field was
// left or chosen from the list, so no further conversion is done here.
void TFormDatSys::storeMoreTexts()
{
    PdfExportPrefix = EditPdfPrefix->text();
    // The index order is the one loadMorePages uses; exchanging two of these would swap the codes
    // at the next opening of the pages.
    ReceiptsMovementCode = EditJournalCodes[0]->text();
    PaymentsMovementCode = EditJournalCodes[1]->text();
    PurchaseVatMovementCode = EditJournalCodes[2]->text();
    SalesVatMovementCode = EditJournalCodes[3]->text();
    for (int i = 0; i < 3; ++i)
        SignatureLines[i] = EditSignatures[i]->text();
    // The accounts by the name chosen: the number is the end of the account's code line. Without any
    // journal account to choose from, the stored numbers stay as they are.
    if (ComboCollectionsAccount->count() > 0) {
        // Reverses the translation made when loading: the list gives the name, the name leads to
        // the account's code line, and the number is taken from that.
        ReceiptsPaymentsAccount =
            ParseIntegerOrZero(ExtractAccountNumber(FindAccountCodeByName(ComboCollectionsAccount->currentText())));
        // Covered by the same test on the first list, because the VAT list is a copy of it and has
        // the same number of entries.
        VatAccount = ParseIntegerOrZero(ExtractAccountNumber(FindAccountCodeByName(ComboVatAccount->currentText())));
    }
}

// Stores the integer fields, the pending colours and the chosen list positions. All the parses
// share numericError, and the values derived from another setting are computed only after that
// setting has been assigned.
void TFormDatSys::storeMoreNumbersAndLists(bool& numericError)
{
    // Whole percentages only, matching the rounding done when the field is filled.
    DefaultVatPercent = ParseIntegerFlag(EditDefaultVat->text(), numericError);
    LastSupplierMaxChars = ParseIntegerFlag(EditLastSupplierChars->text(), numericError);
    DueDateNotesExtraDataNumber = ParseIntegerFlag(EditDueDateNote->text(), numericError);
    GroupArticlesCodeLength = ParseIntegerFlag(EditGroupArticles->text(), numericError);
    StockLedgerMonthsToAnalyse = ParseIntegerFlag(EditStockLedgerMonths->text(), numericError);
    // Limited from above only: 60 is stored as 50, while 25 stays 25.
    TableRowHeight = std::min(ParseIntegerFlag(EditRowHeight->text(), numericError), kMaxGridRowHeight);
    TableFontIncrease = ParseIntegerFlag(EditFontIncrease->text(), numericError);
    PrintFontSize = ParseIntegerFlag(EditPrintFontSize->text(), numericError);
    // The grid print font has no field of its own and follows the general one, so it must be set
    // after it.
    GridPrintFontSize = PrintFontSize;
    TableCellLeftMargin = ParseIntegerFlag(EditCellMargin->text(), numericError);
    // The indent runs opposite to the margin: a margin of 1 gives 2 and a margin of 3 gives 0. It
    // is derived here, so it must be recomputed wherever the margin is changed.
    TableCellIndent = 3 - TableCellLeftMargin;

    // The colours, then the theme colours that follow them.
    WindowGradientStartColour = gradientColours[0];
    // The index order is that of the page: 0 is the button "chiaro" and the start of the gradient,
    // 1 is "scuro" and its end.
    WindowGradientEndColour = gradientColours[1];
    TableRowColour = rowColours[0];
    TableRowColour2 = rowColours[1];
    SetDefaultThemeColors();

    // The lists; the raw material is stored as (index + 1) mod 3.
    const auto checked = [](const QButtonGroup* group) { return std::max(group->checkedId(), 0); };
    // checkedId is -1 when no button is checked; the helper turns that into 0, so a group without
    // a choice stores its first item.
    SizeColourEntryMode = checked(SizeColourEntryGroup);
    // An empty selection gives index -1, which is stored as 0 for the same reason.
    WindowOpeningMode = std::max(ComboWindowOpening->currentIndex(), 0);
    UpdateMasterDataFromStatements = checked(StatementSummaryGroup);
    DescriptionCaseConversion = checked(RegistrationCaseGroup);
    AfterPdfCreation = checked(AfterPdfGroup);
    AgentCommissionMode = checked(CommissionGroup);
    // Reverses the shift made on loading: positions 0, 1 and 2 are stored as 1, 2 and 0. A stored
    // 0 is shown at position 2 and comes back as (2 + 1) % 3 = 0, so opening and storing the page
    // without a change keeps the value.
    RawMaterialUnloadMode = (checked(RawMaterialGroup) + 1) % 3;
    MovementCodesView = checked(MovementCodesGroup);
    DimensionUnit = checked(DimensionUnitGroup);
}

// --- State rules ---------------------------------------------------------------------------------------

void TFormDatSys::updateMorePages()
{
    // The rules read the current state of the controls and not the settings, so they show the
    // effect of a tick before anything is stored. They change only visibility, and they can be run
    // any number of times. They must run after the pages are filled, since filling does not
    // trigger them.
    const bool reserved = CheckReservedCommands->isChecked();
    // The list type is spelled out because the pointers are of different classes and no common
    // type could be deduced from them.
    for (QWidget* widget : std::initializer_list<QWidget*>{LabelPdfScale, EditPdfScale, CheckCurrencyConversion,
                                                           CheckPreviousFolders})
        widget->setVisible(reserved);
    ButtonRipristina->setVisible(reserved);
    CheckTwoDigitYears->setVisible(DayFirstDateFormat);

    // The pending colours survive hiding: ticking the box again shows the buttons with the colours
    // they had.
    for (QPushButton* button : ButtonGradientColours)
        button->setVisible(CheckCustomColours->isChecked());

    ButtonSignatureParameters->setVisible(CheckEInvoiceSignature->isChecked());
    ButtonPecParameters->setVisible(CheckEInvoicePec->isChecked());
    // The frame is shown as soon as one of its two buttons is, so it does not remain on the page
    // empty.
    GroupEInvoiceParameters->setVisible(CheckEInvoiceSignature->isChecked() || CheckEInvoicePec->isChecked());

    // Id 0 is "no" and -1 means that nothing is checked; both hide the option, while ids 1 to 3
    // show it.
    CheckCommissionMargin->setVisible(CommissionGroup->checkedId() > 0);
    // Shown only by the filling of the pages.
    GroupRawMaterial->setVisible(false);

    // The two options refine the quantity tables and have no meaning without them. Only their
    // visibility follows: their ticks are kept and stored.
    const bool quantityTables = CheckQuantityPriceTables->isChecked();
    CheckSingleQuantityTable->setVisible(quantityTables);
    CheckLowerPrice->setVisible(quantityTables);
    // Asked once and used for the three production controls, so that they appear or vanish
    // together.
    const bool production = ServerOrSingle();
    CheckBomInDocuments->setVisible(production);
    // Needs both conditions, since the option depends on the bill of materials being in the
    // documents. The store step applies the second one again, because hiding a box does not clear
    // it.
    CheckDuplicateBom->setVisible(production && CheckBomInDocuments->isChecked());
    CheckProductionOff->setVisible(production);

    GroupCollections->setVisible(CheckAutoCollections->isChecked());
    GroupCashVat->setVisible(CheckCashVat->isChecked());
    UpdatePostingRowVisibility();

    // Taken from the checkbox, not from the CustomDimensionNames setting, so the name grid appears
    // as soon as the box is ticked.
    const bool customNames = CheckCustomDimensionNames->isChecked();
    GroupDimensionNames->setVisible(customNames);
    CheckDimensionNameUnit->setVisible(customNames);
    // A hidden box keeps its tick, which is why the store step tests FilconadExportOn as well.
    CheckApplyMultiple->setVisible(!FilconadExportOn);
    GroupUnitQuantity->setVisible(CheckQuantityByUnit->isChecked());
}

void TFormDatSys::UpdatePostingRowVisibility()
{
    // Shows the account, code, button and description of a row only while its box is ticked. It is
    // separate from the general rules because it is also needed after LoadPostingRows and after a
    // click on a row. Hidden fields keep their contents, and BuildPostingText still writes them.
    for (int row = 0; row < 3; ++row) {
        const bool on = CheckPostRows[row]->isChecked();
        for (QWidget* widget : std::initializer_list<QWidget*>{ComboPostAccounts[row], EditPostCodes[row],
                                                               ButtonPostCodes[row], LabelPostCodes[row]})
            widget->setVisible(on);
    }
}

// --- Handlers ----------------------------------------------------------------------------------------

void TFormDatSys::LoadPostingRows(const QString& text)
{
    // Reads three fields per row: flag, movement code and account prefix. Row 0 uses fields 0 to
    // 2, row 1 fields 3 to 5 and row 2 fields 6 to 8. The stored settings, the installation
    // defaults and the cleared state all come through here, so the three share one format with
    // BuildPostingText.
    for (int row = 0; row < 3; ++row) {
        // Only a field beginning with a capital S switches the row on; an empty field, as from an
        // empty or short text, leaves it off.
        CheckPostRows[row]->setChecked(GetPipeFieldByIndex(text, 3 * row).startsWith(QLatin1Char('S')));
        EditPostCodes[row]->setText(GetPipeFieldByIndex(text, 3 * row + 1));
        // The account has to be selected before the label is refreshed, because the description is
        // looked up in the account shown by the list.
        SelectComboItemByAccountPrefix(GetPipeFieldByIndex(text, 3 * row + 2), ComboPostAccounts[row]);
        RefreshPostingRowLabel(row);
    }
    // setChecked emits no clicked signal, so the visibility has to be brought up to date
    // explicitly.
    UpdatePostingRowVisibility();
}

QString TFormDatSys::BuildPostingText() const
{
    // Writes the format LoadPostingRows reads, nine fields in all. A ticked row with code 12 and
    // account prefix 01 becomes "S|12|01|". Rows that are switched off are written in full as
    // well, which keeps the later fields in position and preserves their code and account.
    QString text;
    for (int row = 0; row < 3; ++row)
        text += AppendPipeField(FlagToSN(CheckPostRows[row]->isChecked())) + AppendPipeField(EditPostCodes[row]->text())
                + AppendPipeField(ExtractAccountPrefix(ComboPostAccounts[row]->currentText()));
    return text;
}

void TFormDatSys::RefreshPostingRowLabel(int row)
{
    // The description lookup receives only the code, so the account it belongs to must be made
    // active first. That account stays active afterwards, and other code must not count on the
    // previous one.
    ActivateAccountFromText(ComboPostAccounts[row]->currentText());
    LabelPostCodes[row]->setText(GetMovementCodeDescription(EditPostCodes[row]->text()));
}

void TFormDatSys::ButtonInizializzaClick()
{
    // Replaces the contents of the rows without asking. The values are stored only with the rest
    // of the pages.
    LoadPostingRows(BuildDocumentPostingDefaults());
}

void TFormDatSys::ButtonAzzeraClick()
{
    // Asks first because the entries of all three rows are lost. The text gives each row the flag
    // S with an empty code and an empty account: the rows stay visible, ready to be filled in
    // again.
    if (AskYesNo(QStringLiteral("Confermi azzeramento campi")))
        LoadPostingRows(QStringLiteral("S|||S|||S|||"));
}

void TFormDatSys::PickPostingCode(int row)
{
    // Without an account there is no set of codes to choose from, so the button does nothing until
    // one is selected.
    const QString account = ComboPostAccounts[row]->currentText();
    if (account.trimmed().isEmpty())
        return;
    ActivateAccountFromText(account);
    // Activating the account above must come first, as the chooser takes no argument and works on
    // the active account. A blank result leaves the old code and its description in place.
    const QString code = ChooseMovementCode();
    if (code.trimmed().isEmpty())
        return;
    EditPostCodes[row]->setText(code);
    // Setting the text by program does not emit editingFinished, so the description is written
    // here, taken from the value the chooser leaves behind and without another lookup.
    LabelPostCodes[row]->setText(ChosenMovementCodeDescription);
}

QComboBox* TFormDatSys::journalCodeAccount(int field) const
{
    // Ties the code fields to their account: 0 and 1 use the collections account, 2 and 3 the VAT
    // account. The handlers of page 71 all go through here, so the rule stands in one place.
    return field < 2 ? ComboCollectionsAccount : ComboVatAccount;
}

void TFormDatSys::JournalCodeExit(int field)
{
    // Normalising first makes the description refer to the code as it will be stored. The account
    // is then activated, because the same code may mean something different in the other one.
    EditJournalCodes[field]->setText(NormalizeMovementCode(EditJournalCodes[field]->text(), true));
    ActivateAccountByName(journalCodeAccount(field)->currentText());
    LabelJournalCodes[field]->setText(GetMovementCodeDescription(EditJournalCodes[field]->text()));
}

void TFormDatSys::RefreshJournalCodeLabels()
{
    // The account is activated anew for each field since the four are spread over two accounts.
    // When the loop ends, the VAT account is the one left active.
    for (int field = 0; field < 4; ++field) {
        ActivateAccountByName(journalCodeAccount(field)->currentText());
        LabelJournalCodes[field]->setText(GetMovementCodeDescription(EditJournalCodes[field]->text()));
    }
}

void TFormDatSys::PickJournalCode(int field)
{
    // Works like PickPostingCode but finds the account by name, as the lists of page 71 hold
    // names. An empty selection or a blank choice changes nothing.
    const QString account = journalCodeAccount(field)->currentText();
    if (account.trimmed().isEmpty())
        return;
    ActivateAccountByName(account);
    const QString code = ChooseMovementCode();
    if (code.trimmed().isEmpty())
        return;
    EditJournalCodes[field]->setText(code);
    LabelJournalCodes[field]->setText(ChosenMovementCodeDescription);
}

// The journal and statement counters are given the same number and then saved together, so the two
// progressives start again in step.
void TFormDatSys::ButtonJournalNumberClick()
{
    // Written at once: the number stands even when the dialog is then cancelled.
    const int number = ParseIntegerOrWarn(EditJournalNumber->text());
    NextJournalProgressive = number;
    NextStatementProgressive = number;
    SaveNumProgrPNota(true);
}

void TFormDatSys::CheckProductionOffClick()
{
    // The question is asked only when the click would switch off a module that is still on in the
    // settings. If the module was already off, ticking the box again passes without a question.
    // The order of the tests matters, because AskYesNo opens its dialog as soon as it is reached.
    if (CheckProductionOff->isChecked() && !ProductionModuleOff
        && !AskYesNo(QStringLiteral("Confermi disattivazione modulo produzione")))
        CheckProductionOff->setChecked(false);
    // Runs in every case, also after a refusal, because this box was created without the automatic
    // refresh. Taking the tick back above emits no clicked signal, so the handler is not entered
    // twice.
    UpdateSystemSettingsControls();
}

void TFormDatSys::ButtonDefaultRowColoursClick()
{
    // Only the pending copies and the buttons change; the table colours follow when the pages are
    // stored. The casts bring the defaults to the int type that rowColours holds.
    rowColours = {static_cast<int>(DefaultTableRowColour), static_cast<int>(DefaultTableRowColour2)};
    for (int i = 0; i < 2; ++i)
        PaintColourButton(ButtonRowColours[i], rowColours[i]);
}

// Runs when Enter has committed a cell of one of the four grids: it completes or cleans the text
// and moves one row down in the same column, so a column can be typed in one go. An entry of "+"
// alone means "as above": with "KG" in row 2, typing "+" in row 3 puts "KG" there too.
void TFormDatSys::GridCellEnter(QTableWidget* grid)
{
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    // Qt reports -1 for row and column while the grid has no current cell.
    if (row < 0 || column < 0)
        return;
    const QString text = GridCellText(grid, row, column);
    if (text == QLatin1String("+")) {
        // Row 0 has nothing above it, so there the text is left as typed.
        if (row > 0)
            SetGridCellText(grid, row, column, GridCellText(grid, row - 1, column));
    } else {
        // Other entries lose control characters and surrounding blanks before they are stored or
        // compared.
        SetGridCellText(grid, row, column, RemoveControlCharsTrim(text));
    }
    // In the last row the selection stays where it is; the grids have a fixed number of rows and
    // no row is added.
    if (row < grid->rowCount() - 1)
        grid->setCurrentCell(row + 1, column);
}

}  // namespace zel
