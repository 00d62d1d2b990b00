/*
 * Prints a counter sale, as plain text or on a layout, and runs the commands around it: preview,
 * PDF, labels, production, article creation, warehouse moves and customer search.
 * InstallCounterOutputCommands ties them to the form's menus, buttons and labels. Commands that
 * hand over the sale's rows build the shared CurrentDocumentRows from the grid, call the printing,
 * analysis or warehouse code, then clear the list. Production gets a temporary list of text lines
 * instead. Printing, printer choice, preview, layout editing and posting go through a replaceable
 * table of functions, and what one opening of the counter must remember sits in one static record.
 */
#include "retail/counter/counter_output.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "documents/detail_article_commands.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "documents/active_warehouse.h"
#include "documents/active_warehouse_form.h"
#include "documents/article_lookup.h"
#include "documents/document_analysis_form.h"
#include "documents/document_records.h"
#include "output/print_preview.h"
#include "documents/document_parameters.h"
#include "printing/document_print_entry.h"
#include "printing/document_renderer.h"
#include "printing/layout_editor_form.h"
#include "documents/layout_model.h"
#include "printing/layout_model_list_form.h"
#include "printing/photo_catalogue.h"
#include "printing/print_commands.h"
#include "documents/goods/counter_parameters.h"
#include "masterdata/archive_search.h"
#include "masterdata/element_photos.h"
#include "masterdata/record_editor.h"
#include "masterdata/town_lookup.h"
#include "retail/counter/counter_row_entry.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/retail_services.h"
#include "warehouse/article_rows_editor.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_movement.h"
#include "warehouse/warehouse_movement_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

// Goes to both the print call and the layout editor, so a layout is edited in the same mode it
// prints in.
constexpr int kCounterPrintMode = 1;

// Builds a fresh table on each call, so a reset undoes a replacement of a single entry as well as
// of the whole table.
CounterOutputServiceHooks defaultServices()
{
    CounterOutputServiceHooks s;
    s.Print = PrintDocumentWithLayout;
    s.ChoosePrinter = ChooseDocumentPrinter;
    s.ShowPreview = ShowRenderedDocumentPreview;
    s.EditLayout = [](const QString& name, int x, int y) {
        return EditLayoutModel(name, QStringLiteral("Pdp"), kCounterPrintMode, x, y, false);
    };
    s.PostSale = [](TFormVenDet& form) { form.AggiornaClick(false); };
    return s;
}

// Must stand before the reset registration below, whose handler assigns to it.
CounterOutputServiceHooks services = defaultServices();

// The state of one opening of the counter (it is open at most once at a time).
struct OpeningState {
    // Points into the customer archive and is not owned. Null until a search in that archive picks
    // a name.
    ELEM* chosenCustomer = nullptr;
    // Kept so that the customer search can show the command once there is a customer to open.
    QAction* viewCustomer = nullptr;
    QString printMask;  // the column selection the text preview keeps
};
OpeningState opening;

// Dropping the opening state deletes nothing: its pointers belong to the archive and to the menu.
StateResetRegistration resetOutput([] {
    services = defaultServices();
    opening = OpeningState();
});

// May be null when no article archive is loaded; code that goes through its elements tests for
// that first.
RecArchivio* articles()
{
    return ArticlesArchive.get();
}

// Takes a letter (kCounterCode and so on), not a grid column: f.Column turns it into the position,
// which a custom column order can change.
QString cell(const TFormVenDet& f, int row, int letter)
{
    return GridCellText(f.JvSg, row, f.Column(letter));
}

QString referenceText(const TFormVenDet& f)
{
    return f.ComboBox_Rif->currentText();
}

// The indexes of addressEdits can be read from CounterTownLeft: 1 town, 2 province, 3 postal code,
// 4 region. Index 0 goes out as the street line of the header.
QString townText(const TFormVenDet& f)
{
    return f.addressEdits[1]->text();
}

// Gives 1 to 3, and 1 when no button is checked, so callers can subtract 1 and index the three
// names without a test.
int chosenModule(const TFormVenDet& f)
{
    for (int i = 0; i < 3; ++i)
        if (f.RadioModulo[size_t(i)]->isChecked())
            return i + 1;
    return 1;
}

// The rows of the sale, the used-row count being the last used row.
int usedRows(TFormVenDet& f)
{
    return f.CountCounterRows();
}

bool isRowUsed(const TFormVenDet& f, int row)
{
    return IsCounterRowUsed(f.JvSg, f.columns, row);
}

// The form is the context of the connection, so Qt drops it with the form and the handler's
// captured form pointer is not used afterwards.
QAction* addAction(TFormVenDet& f, QMenu* menu, const QString& caption, std::function<void()> handler)
{
    QAction* action = menu->addAction(caption);
    QObject::connect(action, &QAction::triggered, &f, [handler] { handler(); });
    return action;
}

// Matches the exact title. A missing menu is appended to the bar, so the order of the calls in
// InstallCounterOutputCommands decides where new menus stand.
QMenu* findMenu(TFormVenDet& f, const QString& title)
{
    for (QAction* action : f.MainMenu->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return f.MainMenu->addMenu(title);
}

void reconnect(QPushButton* button, TFormVenDet& f, std::function<void()> handler)
{
    // Null receiver and method remove all existing connections of this signal, so the command
    // replaces what the form had wired and runs once per click.
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(button, &QPushButton::clicked, &f, [handler] { handler(); });
}

// The same replacement for a menu item.
void reconnect(QAction* action, TFormVenDet& f, std::function<void()> handler)
{
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(action, &QAction::triggered, &f, [handler] { handler(); });
}

// The customer and supplier archives have no current element while the sale prints.
struct PartyCursorsCleared {
    ELEM* customer = nullptr;
    ELEM* supplier = nullptr;
    PartyCursorsCleared()
    {
        // An archive that is not loaded is passed over here and again in the destructor.
        if (CustomersArchive) {
            customer = CustomersArchive->PElemtr;
            CustomersArchive->PElemtr = nullptr;
        }
        if (SuppliersArchive) {
            supplier = SuppliersArchive->PElemtr;
            SuppliersArchive->PElemtr = nullptr;
        }
    }
    // Putting the cursors back in the destructor covers every way out of the block, an exception
    // included.
    ~PartyCursorsCleared()
    {
        if (CustomersArchive)
            CustomersArchive->PElemtr = customer;
        if (SuppliersArchive)
            SuppliersArchive->PElemtr = supplier;
    }
};

// A click on a label runs its command.
class LabelClick : public QObject {
public:
    // The label becomes the parent and deletes the filter with itself, which is why the callers
    // use a bare new and keep no pointer.
    LabelClick(QLabel* label, std::function<void()> handler) : QObject(label), handler_(std::move(handler))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reacts to the release of any mouse button. The event is then passed on, so the label
        // still gets it.
        if (event->type() == QEvent::MouseButtonRelease)
            handler_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

// Hands out the live table by reference: replacing one entry takes effect at the next command that
// calls it.
CounterOutputServiceHooks& CounterOutputServices()
{
    return services;
}

// Restores the functions only; the chosen customer and the column selection of the current opening
// stay.
void ResetCounterOutputServices()
{
    services = defaultServices();
}

// Builds station/number/operator. Sale 7 of operator 3 on station 2 in multi-user mode reads
// "2/07/U03"; in single-user mode with operator 0 it is just "07".
QString CounterSaleNumberText(int number, int operatorNumber)
{
    QString text = IntToTwoDigits(number);
    if (MultiUserMode)
        text = FormatInteger(StationNumber) + u'/' + text;
    if (operatorNumber > 0)
        text += QStringLiteral("/U") + FormatTwoDigits(operatorNumber);
    return text;
}

// The number comes from the form as it stands now, the operator from the shared sale settings.
QString CounterSaleNumberText(const TFormVenDet& form)
{
    return CounterSaleNumberText(form.SpinEditNumero->value(), CounterSale.Operator);
}

// --- Text print -----------------------------------------------------------------------------------------

QStringList BuildCounterTextPrint(TFormVenDet& f, const QString& mask)
{
    const int rows = usedRows(f);
    // The refresh comes before the copy to the preview grid and before the total is read, so the
    // printed rows and the total line agree.
    f.RefreshCounterForm();
    CopyGridToPreviewGrid(f.JvSg);
    // Marks grid positions, not letters, so the code, description and unit stay left-aligned under
    // a custom column order.
    GridLeftAlignedColumns left;
    for (int letter : {int(kCounterCode), int(kCounterDescription), int(kCounterUnit)})
        left.set(size_t(f.Column(letter)));
    // Held to the grid's last index: a grid of 17 columns ends at 16 whatever the constant says.
    const int lastColumn = std::min(CounterColumnCount, f.JvSg->columnCount() - 1);
    // A setting of zero or below still gives one copy.
    const int copies = std::max(CurrentCounterParameters.CopiesToPrint, 1);
    const CounterParameters& p = CurrentCounterParameters;
    QStringList lines;
    // These blank lines come once at the top of the text, not before each copy.
    for (int i = 0; i < p.InitialBlankLines; ++i)
        lines << QString();
    // All copies go into one list, with six blank lines before every copy but the first: three
    // copies hold twelve separator lines.
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            for (int i = 0; i < 6; ++i)
                lines << QString();
        lines << f.windowTitle() << QString();
        lines << QStringLiteral("N° ") + u' ' + CounterSaleNumberText(f) + QStringLiteral(" del ")
                     + FormatSystemDate(f.DateEditData->date()) + QStringLiteral(" - ") + referenceText(f)
                     + QStringLiteral(" - ") + townText(f);
        lines << QString();
        // The customer block needs both the check box and retail mode.
        if (f.CheckBoxStDatiCliente->isChecked() && CounterSale.RetailMode) {
            lines << GetPrintDatePrefix();
            lines << QStringLiteral("Cliente: ") + referenceText(f);
            // Nine spaces are the length of "Cliente: ", so the address starts right under the
            // name.
            lines << QString(9, u' ') + f.addressEdits[3]->text() + u' ' + townText(f) + u' '
                         + f.addressEdits[2]->text();
            lines << QStringLiteral(" ") << QStringLiteral(" ");
        }
        // A new layout for each copy; a shared one would bring the earlier copy's lines along.
        GridTextLayout layout;
        FillGridTextPreview(layout, TextGridFromTable(PreviewGrid()), 1, lastColumn, mask, left, 0, rows, 0);
        lines << layout.lines;
        // Pads short sales to the minimum form length, counted in grid rows: with a minimum of 10
        // and 4 rows, i runs from 4 to 9 and adds 6 blank lines. At or above the minimum nothing
        // is added.
        if (p.MinimumFormLength >= rows + 1)
            for (int i = rows; i < p.MinimumFormLength; ++i)
                lines << QString();
        // The underline needs its own layout because the table's lines are already in the list and
        // the padding comes between them. The width is copied so that it spans the table.
        GridTextLayout underline;
        underline.lineWidth = layout.lineWidth;
        underline.AddTextPreviewUnderline();
        lines << underline.lines;
        lines << QStringLiteral("Totale: ") + f.totalValues[2]->text();
    }
    return lines;
}

void PrintCounterText(TFormVenDet& f)
{
    // A reference into the opening state: the dialog changes the selection in place, a false
    // answer builds the text again with it, and the next print of this opening starts from it.
    QString& mask = opening.printMask;
    do {
        // Lives until the end of the loop body, so it is gone before the while condition opens the
        // dialog.
        const WaitCursor wait;
        const QStringList lines = BuildCounterTextPrint(f, mask);
        // Without this a second pass would add its lines below those of the first.
        ClearTextPreview();
        for (const QString& line : lines)
            AddTextPreviewLine(line);
    } while (!ShowTextPreviewDialog(PreviewGrid(), 1, std::min(CounterColumnCount, f.JvSg->columnCount() - 1), true,
                                    mask));
}

// --- Layout print ---------------------------------------------------------------------------------------

QString CounterModuleLayoutName(const TFormVenDet& f)
{
    // A blank name stays empty instead of becoming a bare extension; any other name gets the Pdp
    // extension.
    const QString name = f.EditModulo[size_t(chosenModule(f) - 1)]->text().trimmed();
    return name.isEmpty() ? QString() : ReplaceExtension(name, QStringLiteral("Pdp"));
}

CounterPrintOutcome PrintCounterOnLayout(TFormVenDet& f, bool preview, bool pdf)
{
    // The printer is asked for only on a real print, and before anything shared is touched, so a
    // cancel leaves the document header and rows as they were.
    if (!preview && !pdf && !services.ChoosePrinter())
        return CounterPrintOutcome::Cancelled;
    // Brings f.totals up to date before they are copied into the header below.
    f.RefreshCounterForm();
    // Header fields not set here must not carry over from the document handled before.
    ClearDocumentHeader();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestFattNom1 = referenceText(f);
    h.DestFattInd = f.addressEdits[0]->text();
    // Postal code, town and province, in that order, as one line.
    h.DestFattCit = f.addressEdits[3]->text() + u' ' + townText(f) + u' ' + f.addressEdits[2]->text();
    h.DestMercNom = f.addressEdits[4]->text();
    h.NUM_FATT = f.SpinEditNumero->value();
    // The header carries the number twice: the plain integer above and the full text with station
    // and operator here.
    h.ALFN_FATT2 = CounterSaleNumberText(f);
    const QDate date = f.DateEditData->date();
    h.DGG = std::uint16_t(date.day());
    h.DMM = std::uint16_t(date.month());
    h.DAA = std::uint16_t(date.year());
    h.TOT_SCONTOF = f.totals.discount;
    h.TOT_IMPONIBILE = f.totals.taxable;
    h.TOT_IMPOSTA = f.totals.vat;
    h.TOT_NON_SOGG = f.totals.exempt;
    h.TOT_FATTURA = f.totals.total;
    // The print call takes no rows as an argument; they travel in CurrentDocumentRows, so this has
    // to come before it.
    f.BuildRowsFromGrid(false);
    PrintCopyCount = CurrentCounterParameters.CopiesToPrint;
    bool printed = false;
    {
        // The inner block ends right after the print, so both party cursors are back before the
        // rest of the function runs.
        PartyCursorsCleared cleared;
        printed = services.Print(CounterModuleLayoutName(f), preview, pdf, kCounterPrintMode, true);
    }
    // The list is shared with the other documents, so it is emptied whether the print worked or
    // not.
    CurrentDocumentRows.clear();
    return printed ? CounterPrintOutcome::Printed : CounterPrintOutcome::Failed;
}

// The menu and tool bar print. It ignores the outcome and never posts the sale, unlike the button
// on the print page.
void CounterStampaClick(TFormVenDet& f)
{
    if (usedRows(f) < 1)
        return;
    if (f.CheckBoxStModulo->isChecked())
        PrintCounterOnLayout(f, false, false);
    else
        PrintCounterText(f);
}

// Prints on the layout, then posts the sale if the update box is ticked. A cancelled printer
// choice never posts; a failed print posts only after a yes.
void CounterPrintPageStampaClick(TFormVenDet& f)
{
    if (usedRows(f) < 1)
        return;
    const CounterPrintOutcome outcome = PrintCounterOnLayout(f, false, false);
    if (outcome == CounterPrintOutcome::Cancelled || !f.CheckBoxAggiornaStampa->isChecked())
        return;
    // The goods left with a printed slip: a print that failed does not post unless the user says so.
    if (outcome == CounterPrintOutcome::Failed
        && !AskYesNo(QStringLiteral("Stampa non riuscita. Confermi ugualmente l'aggiornamento del Magazzino")))
        return;
    services.PostSale(f);
}

void CounterAnteprimaClick(TFormVenDet& f)
{
    // Renders without asking for a printer; the result is shown further down by ShowPreview.
    PrintCounterOnLayout(f, true, false);
    // The name offered for the preview image. Sale "07" of 2025 gives "Buono 07-25".
    PreviewImageFileName =
        QStringLiteral("Buono ") + CounterSaleNumberText(f) + u'-' + FormatTwoDigitsMod100(f.DateEditData->date().year());
    services.ShowPreview();
    // The request is read after the preview returns; the layout then opens at the point the
    // preview left.
    if (PreviewEditRequested)
        services.EditLayout(CounterModuleLayoutName(f), PreviewPointX, PreviewPointY);
}

void CounterPdfClick(TFormVenDet& f)
{
    QString path;
    AskPdfFileName(QStringLiteral("N. ") + CounterSaleNumberText(f) + u' ' + referenceText(f), path);
    // An empty path means no file was chosen, and nothing is rendered.
    if (path.isEmpty())
        return;
    PdfTargetFileName = path;
    // Set to cancelled before the print, so a print that stops before reaching the PDF output
    // counts as cancelled. The print has to clear it for the file to be offered.
    PdfCancelled = true;
    PrintCounterOnLayout(f, false, true);
    // The flag alone is not enough: the file must also exist on disk before it is offered.
    if (PdfCancelled || !FileExists(path))
        return;
    CreatedFilePath = path;
    OfferToShowCreatedFile(QStringLiteral("File ") + path + QStringLiteral(" creato"));
}

void CounterSfogliaClick(TFormVenDet& f, int module)
{
    // The module is held to 1 to 3 before indexing: 0 uses the first name, 5 the third.
    QLineEdit* edit = f.EditModulo[size_t(std::clamp(module, 1, 3) - 1)];
    QString chosen;
    ChooseLayoutModelFile(true, true, edit->text(), chosen, QString::number(module));
    edit->setText(chosen);
}

void CounterModificaClick(TFormVenDet& f, int module)
{
    const QString name = f.EditModulo[size_t(std::clamp(module, 1, 3) - 1)]->text().trimmed();
    // A blank name opens nothing. There is no preview point here, so the editor starts at 0, 0.
    if (!name.isEmpty())
        services.EditLayout(ReplaceExtension(name, QStringLiteral("Pdp")), 0, 0);
}

void CounterLabelsClick(TFormVenDet& f)
{
    if (usedRows(f) < 1)
        return;
    ClearDocumentHeader();
    // The label printer also gets its rows through CurrentDocumentRows, hence the build before the
    // call and the clearing after it.
    f.BuildRowsFromGrid(false);
    ShowLabelPrinter(articles(), 1, 0, 0, 0, 0, 1);
    CurrentDocumentRows.clear();
}

// --- Production --------------------------------------------------------------------------------------------

QStringList CounterProductionListLines(TFormVenDet& f)
{
    // Number and year of the sale, the same text for every row of the list.
    const QString reference =
        QString::number(f.SpinEditNumero->value()) + u'/' + FormatYearForDates(f.DateEditData->date().year());
    QStringList lines;
    const int last = usedRows(f);
    for (int row = 1; row <= last; ++row) {
        // The count is the number of the last used row, so blank rows can lie in between; they add
        // no lines.
        if (!isRowUsed(f, row))
            continue;
        // The position gives each value its meaning: 0 to 3 are code, description, quantity and
        // unit, 4 the reference, 5 to 10 blank, 11 to 14 the categories, 15 blank. The blanks must
        // stay, or the categories would move.
        const QString values[16] = {cell(f, row, kCounterCode), cell(f, row, kCounterDescription),
                                    cell(f, row, kCounterQuantity), cell(f, row, kCounterUnit), reference,
                                    {}, {}, {}, {}, {}, {},
                                    cell(f, row, kCounterCategory0), cell(f, row, kCounterCategory1),
                                    cell(f, row, kCounterCategory2), cell(f, row, kCounterCategory3), {}};
        // One line per value, 16 per used row, so three rows make 48 lines. A line break left
        // inside a description would shift all the values after it.
        for (const QString& value : values)
            lines << TrimAndRemoveControlChars(value);
    }
    return lines;
}

bool WriteCounterProductionList(TFormVenDet& f)
{
    return WriteProductionTempList(CounterProductionListLines(f));
}

void ProduceCounterRows(TFormVenDet& f, bool automatic)
{
    if (!IsProductionModuleOn() || usedRows(f) < 1)
        return;
    // The production form is not given the rows directly, so it opens only when the temporary list
    // was written.
    if (!WriteCounterProductionList(f))
        return;
    OpenProductionRunForm(articles(), 1, automatic ? 1 : 0,
                          QStringLiteral("Vendita n.") + CounterSaleNumberText(f) + u' ' + referenceText(f));
    // Production may have changed the stock, on which the row states depend.
    f.RefreshCounterForm();
}

// --- Articles from rows ------------------------------------------------------------------------------------

bool CreateArticleFromCounterRow(TFormVenDet& f, int row, bool silent)
{
    // Collects the row's values as presets and opens the article editor on them. True means the
    // editor was opened, not that an article was saved.
    RecArchivio* a = articles();
    if (!a || row < 1)
        return false;
    const QString code = cell(f, row, kCounterCode).trimmed();
    // Cut to the code field, the code would name another article: refused by name, nothing created.
    if (RefuseArticleCodeTooLong(code))
        return false;
    // A blank code passes without a question; an existing one needs a yes.
    if (!code.isEmpty() && ArticleCodeExists(code)
        && !AskYesNoAround(QStringLiteral("Codice articolo "), u'"' + code + u'"',
                           QStringLiteral(" esistente. Confermi creazione.")))
        return false;
    ArticleRowPresets p;
    p.code = code;
    // Further description lines: the rows below without code, up to the archive's count.
    p.descriptions = ArticleRowDescriptions(f.JvSg, row, f.Column(kCounterCode), f.Column(kCounterDescription),
                                            std::max(a->DAT.NumDescrDoc, 1));
    p.discount = cell(f, row, kCounterDiscount).trimmed();
    p.discountRole = FieldRole::ArticleSaleDiscounts;
    int type = CounterSale.PriceType;
    // With discount bands as the discount source, the row's price counts as sale price 1 whatever
    // the sale's price type is.
    if (DocumentParameters.DetailDiscountSource == kCounterDiscountBands)
        type = 1;
    // Types 1 to 5 step through consecutive sale price roles: type 3 is ArticleSalePrice1 + 2.
    // Type 7 goes to the last cost, and any other value falls back to the first sale price. The
    // price roles must therefore stay consecutive.
    p.priceRole = type == 7 ? int(FieldRole::ArticleLastCost)
                            : int(FieldRole::ArticleSalePrice1) + (type >= 1 && type <= 5 ? type - 1 : 0);
    p.price = cell(f, row, kCounterPrice).trimmed();
    p.vat = cell(f, row, kCounterVat).trimmed();
    p.unit = cell(f, row, kCounterUnit).trimmed();
    // Relies on the four category letters following one another. Only the leading number is kept,
    // so "12 Viti" gives "12".
    for (int i = 0; i < 4; ++i)
        p.categories[i] = LeadingDigits(cell(f, row, kCounterCategory0 + i).trimmed());
    // For type 7 the price already fills the last cost, so the cost column is not used as well.
    p.withCost = type != 7;
    // With costs hidden the cell holds the masked text. Masking is its own inverse, so this second
    // pass gives back the real cost.
    p.cost = MaskCounterCost(cell(f, row, kCounterCost), !CounterSale.CanSeeCosts).trimmed();
    OpenArticleEditorOnRow(a, p, silent);
    return true;
}

int MarkUnknownCounterCodes(TFormVenDet& f)
{
    const int last = usedRows(f);
    int marked = 0;
    for (int row = 1; row <= last; ++row) {
        const QString code = cell(f, row, kCounterCode).trimmed();
        // A row with a description but no code is used, yet not unknown.
        const bool unknown = isRowUsed(f, row) && !code.isEmpty() && !FindArticle(code, 1);
        // Writes column 0 of every row up to the last, so marks left by an earlier run turn back
        // into row numbers.
        SetGridCellText(f.JvSg, row, 0, unknown ? QStringLiteral("New") : QString::number(row));
        if (unknown)
            ++marked;
    }
    if (marked > 0)
        WidenNumberColumnForNewMark(f.JvSg);
    return marked;
}

// Marks the unknown codes, asks once with their number, then works through the marked rows.
void CreateAllCounterArticles(TFormVenDet& f, bool silent)
{
    const int marked = MarkUnknownCounterCodes(f);
    if (marked == 0)
        return;
    if (!AskYesNo(QStringLiteral("Confermi la creazione di ") + QString::number(marked) + QStringLiteral(" art.")))
        return;
    const int last = usedRows(f);
    for (int row = 1; row <= last; ++row) {
        // The "New" marks serve as the work list. They were all set before the first creation, so
        // if two rows share a code, the second meets the article just saved and asks about the
        // existing code.
        if (GridCellText(f.JvSg, row, 0) != QLatin1String("New"))
            continue;
        // The number goes back before the creation, so a refused row does not keep its mark.
        SetGridCellText(f.JvSg, row, 0, QString::number(row));
        CreateArticleFromCounterRow(f, row, silent);
    }
    f.RefreshCounterForm();
}

// --- Warehouses ------------------------------------------------------------------------------------------

void CounterMoveGoodsClick(TFormVenDet& f)
{
    if (usedRows(f) < 1)
        return;
    // The rows must be built before the warehouse numbers are collected, since that call works
    // without arguments.
    f.BuildRowsFromGrid(false);
    CollectRowWarehouseNumbers();
    const QDate date = f.DateEditData->date();
    const bool moved = ShowWarehouseMovementDialog(kWarehouseMove, f.SpinEditNumero->value(), date.day(), true,
                                                   QString(), date.year(), date.month());
    CurrentDocumentRows.clear();
    // Without a movement the stock is unchanged and no refresh is needed.
    if (moved)
        f.RefreshCounterForm();
}

void CounterActiveWarehouseClick(TFormVenDet& f)
{
    if (ShowActiveWarehouseDialog())
        f.LabelMag->setText(QStringLiteral("Mag. ") + GetActiveWarehouseCaption());
}

// --- Article, photos, analyses ---------------------------------------------------------------------------

void CounterViewArticleClick(TFormVenDet& f)
{
    ELEM* article = f.currentArticle;
    RecArchivio* a = articles();
    if (!article || !a)
        return;
    // The row is fixed before the editor opens, so the saved article returns to the row it came
    // from.
    const int row = f.CounterPanelRow();
    const bool saved = OpenRecordEditorForElement(a, article, 0, 0, false);
    if (saved && row >= 1 && !cell(f, row, kCounterCode).trimmed().isEmpty()) {
        // The saved article goes into its row again, whatever another document left locked.
        for (ELEM& element : a->Elements)
            element.ValidoSel = false;
        // The insertion works from the archive's selection: with all other flags cleared, this
        // article alone goes into the row.
        article->ValidoSel = true;
        a->PElemtr = article;
        // Set to one so that a factor left by an earlier code entry does not change the quantity.
        ArticleCodeQuantityFactor = 1;
        f.InsertArticlesIntoCounter(row);
    }
    f.RefreshCounterForm();
}

void CounterPhotoClick(TFormVenDet& f)
{
    const int row = f.CounterPanelRow();
    // With no row the code is empty rather than read from the heading row.
    const QString code = row >= 1 ? cell(f, row, kCounterCode).trimmed() : QString();
    ShowArticlePhotoByCode(code);
}

void CounterPhotoCatalogueClick(TFormVenDet& f)
{
    RecArchivio* a = articles();
    if (!a)
        return;
    // Clears the flags on the whole archive first, so the catalogue holds the sale's articles and
    // nothing from an earlier selection.
    for (ELEM& element : a->Elements) {
        element.ValidoSel = false;
        element.ValidoGrd = false;
    }
    ELEM* first = nullptr;
    const int last = usedRows(f);
    for (int row = 1; row <= last; ++row) {
        const QString code = cell(f, row, kCounterCode).trimmed();
        ELEM* article = code.isEmpty() ? nullptr : FindArticle(code, 1);
        if (!article)
            continue;
        // An article on several rows just gets the same flags again, so it appears once.
        article->ValidoSel = true;
        article->ValidoGrd = true;
        if (!first)
            first = article;
    }
    if (!first)
        return;
    // The catalogue starts from the article of the first row that has one.
    a->PElemtr = first;
    ShowPhotoCatalogue(a, true);
}

void CounterCostAnalysisClick(TFormVenDet& f)
{
    if (usedRows(f) < 1)
        return;
    f.BuildRowsFromGrid(false);
    ShowDocumentAnalysis(QStringLiteral("Analisi ") + f.windowTitle(), true);
    CurrentDocumentRows.clear();
}

void CounterLedgerAnalysisClick(TFormVenDet& f)
{
    // Uses the grid's current row. Without one, or with a blank code, the search opens with the
    // reference alone.
    const int row = f.JvSg->currentRow();
    const QString code = row >= 1 ? cell(f, row, kCounterCode).trimmed() : QString();
    ShowStockLedgerSearch(code, referenceText(f), 1);
}

void CounterBomTreeClick(TFormVenDet& f)
{
    if (f.currentArticle)
        ShowBomTree(articles(), f.currentArticle);
}

// --- Customer and reference -------------------------------------------------------------------------------

void CounterCustomerSearchClick(TFormVenDet& f, bool customArchive)
{
    RecArchivio* archive = customArchive ? ContactsArchive.get() : CustomersArchive.get();
    if (!archive)
        return;
    QString value;
    PickArchiveFieldValue(1, archive, QString(), true, value);
    // A blank value means nothing was picked, and the present reference stays.
    if (IsBlank(value))
        return;
    // Only the name: the address fields stay as they are.
    f.SetReferenceText(value.trimmed());
    if (!customArchive) {
        // Taken from the archive's cursor, which the picker leaves on the chosen element. A
        // contact is not a customer element, so the other archive never sets it.
        opening.chosenCustomer = archive->PElemtr;
        if (opening.viewCustomer)
            opening.viewCustomer->setVisible(CounterSale.RetailMode && opening.chosenCustomer);
    }
}

void CounterViewCustomerClick(TFormVenDet&)
{
    if (opening.chosenCustomer && CustomersArchive)
        OpenRecordEditorForElement(CustomersArchive.get(), opening.chosenCustomer, 1, 0, false);
}

void CounterReferenceTableClick(TFormVenDet& f)
{
    QString chosen;
    PickValueFromTable(QStringLiteral("dei Riferimenti"), QStringLiteral("Riferimento"), QStringLiteral("VendDett.tab"),
                       chosen, 0, true, true, false, referenceText(f));
    // An empty choice leaves the reference alone.
    if (!chosen.isEmpty())
        f.SetReferenceText(chosen);
}

void CounterTownLeft(TFormVenDet& f)
{
    const QString town = townText(f).trimmed();
    if (town.isEmpty())
        return;
    TownChoice chosen;
    // An unknown town, or a lookup without a choice, leaves the fields as typed.
    if (!LookupPostalTown(town, false, chosen))
        return;
    // Town, postal code, province and region are replaced together so that they match. setText
    // does not emit editingFinished, so this does not start the lookup again.
    f.addressEdits[1]->setText(chosen.Town);
    f.addressEdits[3]->setText(chosen.PostalCode);
    f.addressEdits[2]->setText(chosen.Province);
    f.addressEdits[4]->setText(chosen.Region);
}

void CounterHelpClick()
{
    OpenHelpPage(CounterSale.RetailMode ? QStringLiteral("vendite\\vendita_dettaglio.html")
                                        : QStringLiteral("magazzino\\scarica_merce.html"));
}

// --- Wiring ------------------------------------------------------------------------------------------------

void InstallCounterOutputCommands(TFormVenDet& f)
{
    // Comes first: a customer or a column selection from the previous opening must not show up in
    // this one.
    opening = OpeningState();
    TFormVenDet* form = &f;

    QMenu* file = findMenu(f, QStringLiteral("File"));
    // Items the form already has are rewired in place; the others are added with addAction.
    if (QAction* print = f.MenuItem(QStringLiteral("Stampa")))
        reconnect(print, f, [form] { CounterStampaClick(*form); });
    addAction(f, file, QStringLiteral("Anteprima"), [form] { CounterAnteprimaClick(*form); });
    addAction(f, file, QStringLiteral("-> PDF"), [form] { CounterPdfClick(*form); });
    addAction(f, file, QStringLiteral("Stampa Etichette"), [form] { CounterLabelsClick(*form); });

    if (QAction* costs = f.MenuItem(QStringLiteral("Analisi dei Costi")))
        reconnect(costs, f, [form] { CounterCostAnalysisClick(*form); });
    QMenu* edit = findMenu(f, QStringLiteral("Modifica"));
    addAction(f, edit, QStringLiteral("Analisi P. Nota"), [form] { CounterLedgerAnalysisClick(*form); });

    QMenu* warehouses = findMenu(f, QStringLiteral("Multi-Magazzino"));
    addAction(f, warehouses, QStringLiteral("Sposta Merce fra Magazzini"), [form] { CounterMoveGoodsClick(*form); });
    addAction(f, warehouses, QStringLiteral("Scelta Magazzino Attivo"), [form] { CounterActiveWarehouseClick(*form); });

    QMenu* article = findMenu(f, QStringLiteral("Articoli"));
    if (f.CreaConDatiRiga)
        reconnect(f.CreaConDatiRiga, f, [form] {
            // The panel row is read at the click, not at installation, so it follows the user's
            // movements.
            if (CreateArticleFromCounterRow(*form, form->CounterPanelRow(), false))
                form->RefreshCounterForm();
        });
    addAction(f, article, QStringLiteral("Crea tutti in Successione"), [form] { CreateAllCounterArticles(*form, false); });
    addAction(f, article, QStringLiteral("Crea tutti in Modo Automatico"),
              [form] { CreateAllCounterArticles(*form, true); });
    if (QAction* view = f.MenuItem(QStringLiteral("Visualizza Articolo")))
        reconnect(view, f, [form] { CounterViewArticleClick(*form); });
    QAction* photo = addAction(f, article, QStringLiteral("Visualizza Foto"), [form] { CounterPhotoClick(*form); });
    addAction(f, article, QStringLiteral("Catalogo Foto"), [form] { CounterPhotoCatalogueClick(*form); });
    QAction* tree =
        addAction(f, article, QStringLiteral("Grafico Esplosione D.B."), [form] { CounterBomTreeClick(*form); });
    // The commands on the row's article only with an article.
    QObject::connect(article, &QMenu::aboutToShow, &f, [form, photo, tree] {
        // Checked each time the menu opens, because the current article changes with the row.
        const bool found = form->currentArticle != nullptr;
        photo->setEnabled(found);
        tree->setEnabled(found);
        if (QAction* view = form->MenuItem(QStringLiteral("Visualizza Articolo")))
            view->setEnabled(found);
    });

    const bool production = IsProductionModuleOn();
    QMenu* produce = findMenu(f, QStringLiteral("Produzione"));
    addAction(f, produce, QStringLiteral("Produzione Manuale"), [form] { ProduceCounterRows(*form, false); });
    addAction(f, produce, QStringLiteral("Produzione Automatica"), [form] { ProduceCounterRows(*form, true); });
    // The menu is built in any case and only hidden without the module; ProduceCounterRows tests
    // the module again.
    produce->menuAction()->setVisible(production);

    QMenu* customer = findMenu(f, QStringLiteral("Cliente"));
    QAction* search = addAction(f, customer, QStringLiteral("Ricerca Cliente"),
                                [form] { CounterCustomerSearchClick(*form, false); });
    search->setVisible(CounterSale.RetailMode);
    QAction* custom = addAction(f, customer, QStringLiteral("Ricerca nell'archivio personalizzato"),
                                [form] { CounterCustomerSearchClick(*form, true); });
    custom->setVisible(CounterSale.RetailMode && IsCustomArchivesOn());
    opening.viewCustomer =
        addAction(f, customer, QStringLiteral("Visualizza Cliente"), [form] { CounterViewCustomerClick(*form); });
    // Stays hidden until CounterCustomerSearchClick finds a customer.
    opening.viewCustomer->setVisible(false);
    addAction(f, customer, QStringLiteral("Visualizza tabella associata"), [form] { CounterReferenceTableClick(*form); });

    // "Cliente" on the tool bar: the customer search with the data page in view.
    for (int i = 0; f.layout() && i < f.layout()->count(); ++i) {
        // Looks for the row of buttons that holds BtnRapida. An item that is no horizontal layout
        // gives null and counts as not found.
        auto* tools = qobject_cast<QHBoxLayout*>(f.layout()->itemAt(i)->layout());
        const int after = tools ? tools->indexOf(f.BtnRapida) : -1;
        if (after < 0)
            continue;
        auto* button = new QPushButton(QStringLiteral("Cliente"), &f);
        // Keeps Enter in the form from pressing this button.
        button->setAutoDefault(false);
        button->setToolTip(QStringLiteral("Ricerca Cliente"));
        // Follows the search command, so the button too appears in retail mode only.
        button->setVisible(search->isVisible());
        QObject::connect(button, &QPushButton::clicked, &f, [form] {
            // The data page comes forward first, so the chosen name is seen arriving in its field.
            form->PageControl1->setCurrentIndex(form->PageIndexOf(kCounterPageData));
            CounterCustomerSearchClick(*form, false);
        });
        tools->insertWidget(after + 1, button);
        break;
    }

    QMenu* help = findMenu(f, QStringLiteral("Help"));
    addAction(f, help, QStringLiteral("Visualizza"), [] { CounterHelpClick(); });

    new LabelClick(f.LabelMag, [form] { CounterActiveWarehouseClick(*form); });
    new LabelClick(f.LabelMagazzini, [form] { form->SceltaMagazziniClick(); });
    reconnect(f.BtnStampa, f, [form] { CounterStampaClick(*form); });
    reconnect(f.BtnEtc, f, [form] { CounterLabelsClick(*form); });
    reconnect(f.BtnAnalisi, f, [form] { CounterLedgerAnalysisClick(*form); });
    reconnect(f.BtnCosti, f, [form] { CounterCostAnalysisClick(*form); });
    // editingFinished comes on Enter and when the field loses focus, not on each keystroke.
    QObject::connect(f.addressEdits[1], &QLineEdit::editingFinished, &f, [form] { CounterTownLeft(*form); });

    // The print page: the print, preview and PDF, and each module's browse and edit buttons.
    auto* page = f.CheckBoxStModulo->parentWidget();
    auto* grid = page ? qobject_cast<QGridLayout*>(page->layout()) : nullptr;
    // The remaining buttons need the page's grid layout. Menus, tool bar and labels are already
    // wired at this point.
    if (!grid)
        return;
    // The reference to f is used only while this function runs; the connection itself keeps its
    // own copy of the handler.
    const auto button = [&f, page](const QString& caption, std::function<void()> handler) {
        auto* b = new QPushButton(caption, page);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, &f, [handler] { handler(); });
        return b;
    };
    for (int i = 0; i < 3; ++i) {
        const int module = i + 1;
        QPushButton* browse = button(QStringLiteral("Sfoglia ..."), [form, module] { CounterSfogliaClick(*form, module); });
        QPushButton* modify = button(QStringLiteral("Modifica"), [form, module] { CounterModificaClick(*form, module); });
        // Module i takes grid row i; its buttons go into columns 3 and 4.
        grid->addWidget(browse, i, 3);
        grid->addWidget(modify, i, 4);
        // Only the chosen module's name and buttons are shown.
        QRadioButton* radio = f.RadioModulo[size_t(i)];
        QLineEdit* name = f.EditModulo[size_t(i)];
        const auto show = [radio, name, browse, modify] {
            for (QWidget* w : std::initializer_list<QWidget*>{name, browse, modify})
                w->setVisible(radio->isChecked());
        };
        // toggled fires for the button switched off as well as the one switched on, so the old
        // module hides itself.
        QObject::connect(radio, &QRadioButton::toggled, &f, show);
        // No signal comes for the state at opening, so it is applied once by hand.
        show();
    }
    auto* actions = new QHBoxLayout;
    // This button runs the print that can also post the sale; the one on the tool bar does not.
    actions->addWidget(button(QStringLiteral("Stampa"), [form] { CounterPrintPageStampaClick(*form); }));
    actions->addWidget(button(QStringLiteral("Anteprima"), [form] { CounterAnteprimaClick(*form); }));
    actions->addWidget(button(QStringLiteral("-> PDF"), [form] { CounterPdfClick(*form); }));
    actions->addStretch(1);
    // Row 3 lies under the three module rows and spans columns 0 to 4.
    grid->addLayout(actions, 3, 0, 1, 5);
    grid->setColumnStretch(3, 0);
    // Column 5 and row 4 are empty and take up the spare space, which keeps the controls together
    // at the top left.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(3, 0);
    grid->setRowStretch(4, 1);
}

}  // namespace zel
