// The detail grid as the working copy of the rows: the column table that reads and writes a row,
// the filling from and reading back into the row list, the row amounts, the markers and colours of
// the cells and the row commands that recompute rows.

#include "documents/detail_totals.h"
#include "documents/detail_grid.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/detail_article_tools.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_prices.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/header_form.h"
#include "documents/document_parameters.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>
#include <map>

namespace zel {

namespace {

// The letters of the lettered columns.
enum Letter {
    // The values are the column letters, A = 1 up to O = 15. The four categories (10 to 13) and
    // the six extra columns from 15 are reached by adding an index, so both runs must stay
    // consecutive. The order also has to match the plain letter numbers used in detail_grid.cpp.
    kCode = 1, kDescription, kQuantity, kDiscount, kPrice, kAmount, kVat, kUnit, kPackages,
    kCategory6, kCategory3, kCategory4, kCategory5, kCost, kExtra1,
};

// The category kinds of columns J..M.
constexpr int kCategoryKinds[4] = {6, 3, 4, 5};

QTableWidget* grid()
{
    return DetailFormInstance().JvSg;
}

int col(int letter)
{
    return DetailColumnPosition(letter);
}

QString cell(int row, int letter)
{
    return GridCellText(grid(), row, col(letter));
}

void setCell(int row, int letter, const QString& text)
{
    SetGridCellText(grid(), row, col(letter), text);
}

QString plainText(const QString& text)
{
    return TrimAndRemoveControlChars(text);
}

// The number is taken from the leading digits, so "12-Name" reads as 12. Text without leading
// digits gives 0 and does not set the failure flag.
int categoryNumber(const QString& text, bool& failed)
{
    const QString digits = LeadingDigits(text);
    return digits.isEmpty() ? 0 : ParseIntegerFlag(digits, failed);
}

// Writes the "number-name" form that categoryNumber reads back. A number outside 1 to
// kCategoryNameCount gives a blank cell, and a category without a name shows its number alone.
QString categoryText(int kind, int number)
{
    if (number < 1 || number > kCategoryNameCount)
        return QString();
    const QString& name = CategoryNames[size_t(kind)][size_t(number)];
    return name.isEmpty() ? QString::number(number) : QString::number(number) + QLatin1Char('-') + name;
}

bool sameDayOrEarlier(const QDate& a, const QDate& b)
{
    return a <= b;
}

// A figure with more decimals than its column shows (the exact price of a received invoice) keeps
// them through the grid: the cell shows it in full and remembers it with the text it was given, and
// reads back as it was unless that text was changed.
constexpr int kExactFiguresRole = Qt::UserRole + 41;

// The text is set first, so that the item is there to carry the figures. An empty list clears
// whatever an earlier value left under the role, and a filled one is stored behind a copy of the
// text.
void setExactCell(int row, int letter, const QString& text, const QVariantList& figures)
{
    setCell(row, letter, text);
    if (QTableWidgetItem* item = grid()->item(row, col(letter)))
        item->setData(kExactFiguresRole, figures.isEmpty() ? QVariant() : QVariant(QVariantList{text} + figures));
}

// The figures the cell was given, while it still shows their text; empty otherwise.
QVariantList exactFigures(int row, int letter)
{
    const QTableWidgetItem* item = grid()->item(row, col(letter));
    if (!item)
        return {};
    // The first entry is the text the cell was given and the rest are the figures, so fewer than
    // two entries means nothing was kept. Once the cell shows another text the figures no longer
    // count, and no edit handler has to clear them.
    const QVariantList kept = item->data(kExactFiguresRole).toList();
    if (kept.size() < 2 || kept.first().toString() != item->text())
        return {};
    return kept.mid(1);
}

void setNumberCell(int row, int letter, int code, double value, bool blankIfZero = true)
{
    // The formatted text is parsed back to see whether it loses anything. With a code of two
    // decimals 1.2217518 would come back as 1.22, so the cell shows the long form and remembers
    // the value; 1.25 comes back equal and is stored as plain text.
    QString text = FormatNumber(code, blankIfZero, value);
    if (ParseNumberOrZero(text, code) == value) {
        setExactCell(row, letter, text, {});
        return;
    }
    setExactCell(row, letter, FormatNumber(30, true, value).trimmed(), {value});
}

double readNumberCell(int row, int letter, int code, bool& failed)
{
    // A number cell keeps exactly one figure, while a discount cell keeps three. A kept figure
    // bypasses parsing, so it cannot set the failure flag.
    const QVariantList figures = exactFigures(row, letter);
    return figures.size() == 1 ? figures.first().toDouble() : ParseNumberFlag(cell(row, letter), code, failed);
}

}  // namespace

double DetailCellNumber(int row, int letter, int code, bool& failed)
{
    return readNumberCell(row, letter, code, failed);
}

void SetDetailNumberCell(int row, int letter, int code, double value, bool blankIfZero)
{
    setNumberCell(row, letter, code, value, blankIfZero);
}

double DetailRowDiscountFactor(int row)
{
    const QString description = cell(row, kDescription);
    // The three kept discounts are used when the cell still shows the text they came with. Free
    // goods rows go through the text function, which takes the description into account.
    if (const QVariantList discounts = exactFigures(row, kDiscount); discounts.size() == 3 && !IsFreeGoodsRow(description))
        return GetDiscountFactor(discounts[0].toDouble(), discounts[1].toInt(), discounts[2].toInt());
    return GetDiscountTextFactor(description, cell(row, kDiscount));
}

// Two undiscounted rows of 2 x 10 and 1 x 5 under code 22 give one entry, 22 with 25. The amounts
// are worked out again from quantity, price and discounts rather than read from the amount column,
// which holds rounded text.
std::map<double, double> DetailRowAmountsByVatCode()
{
    std::map<double, double> sums;
    bool failed = false;
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        if (IsFreeGoodsRow(cell(row, kDescription)))
            continue;
        const double quantity = readNumberCell(row, kQuantity, QuantityFormatCode, failed);
        const double price = readNumberCell(row, kPrice, GetPriceFormatCode(), failed);
        const double code = ParseNumberFlag(cell(row, kVat), PercentPlusFormatCode, failed);
        const double amount = quantity * price * DetailRowDiscountFactor(row);
        // Zero amounts are left out, so a VAT code whose rows all come to nothing gets no entry in
        // the map.
        if (IsNonZero(amount))
            sums[code] += amount;
    }
    return sums;
}

// --- The column table --------------------------------------------------------------------------------

void ReadDetailGridRow(int row, Rec_DettFatt2v& r, bool& failed)
{
    // The amount column is not read, because it is derived from the other cells, and the number in
    // kBomColumn is left to ReadRowsFromGrid. The failure flag is set on a bad number and not
    // cleared, so a caller can collect it over many rows.
    r.CODART = plainText(cell(row, kCode));
    r.DSCR = plainText(cell(row, kDescription));
    r.QTA1 = readNumberCell(row, kQuantity, QuantityFormatCode, failed);
    if (const QVariantList discounts = exactFigures(row, kDiscount); discounts.size() == 3) {
        r.SC1 = discounts[0].toDouble();
        r.SC2 = discounts[1].toInt();
        r.SC_3 = discounts[2].toInt();
    } else {
        double a = 0, b = 0, c = 0;
        // The description is passed along with the discount text, so r.DSCR has to be filled
        // before this step.
        ParseDiscountText(a, b, c, cell(row, kDiscount), r.DSCR);
        r.SC1 = a;
        // The second and third discounts are whole numbers in the record. Rounding instead of
        // cutting keeps a parsed 9.9999999 at 10.
        r.SC2 = int(std::lround(b));
        r.SC_3 = int(std::lround(c));
    }
    r.PRZ = readNumberCell(row, kPrice, GetPriceFormatCode(), failed);
    r.IVA3 = ParseNumberFlag(cell(row, kVat), PercentPlusFormatCode, failed);
    r.UM3 = plainText(cell(row, kUnit));
    r.Ncolli = ParseNumberFlag(cell(row, kPackages), GetPackagesDecimalsForKind(), failed);
    // The order follows columns J to M, that is category kinds 6, 3, 4 and 5, and not the numeric
    // order of the kinds. WriteDetailGridRow uses the same order, and the two must change
    // together.
    r.CodProd0 = categoryNumber(cell(row, kCategory6), failed);
    r.CodProd1 = categoryNumber(cell(row, kCategory3), failed);
    r.CodProd2 = categoryNumber(cell(row, kCategory4), failed);
    r.CodProd3 = categoryNumber(cell(row, kCategory5), failed);
    // The cell text is unscrambled before it is parsed; for a user without cost rights the raw
    // cell does not hold a readable number.
    r.CstUlt = ParseNumberFlag(ProtectCostText(cell(row, kCost)), PurchaseCostFormatCode, failed);
    for (int i = 0; i < 6; ++i)
        r.ColAgg[size_t(i)] = plainText(cell(row, kExtra1 + i));
}

void WriteDetailGridRow(int row, const Rec_DettFatt2v& r)
{
    setCell(row, kCode, r.CODART);
    setCell(row, kDescription, r.DSCR);
    setNumberCell(row, kQuantity, QuantityFormatCode, r.QTA1);
    QString discount;
    // The usual discount text is built and parsed back, and it is kept as plain text when all
    // three discounts return unchanged. Otherwise the else branch shows the first discount in full
    // and remembers the three figures.
    FormatDiscountText(r.SC2, r.SC_3, discount, r.SC1);
    double first = 0, second = 0, third = 0;
    ParseDiscountText(first, second, third, discount, r.DSCR);
    if (first == r.SC1 && int(std::lround(second)) == r.SC2 && int(std::lround(third)) == r.SC_3) {
        setExactCell(row, kDiscount, discount, {});
    } else {
        discount = FormatNumber(30, true, r.SC1).trimmed();
        // A first discount of 10 with 5 and 2 gives "10+5+2". When the second is 0 a third one is
        // left out of the text, but it stays among the remembered figures.
        if (r.SC2 != 0)
            discount += u'+' + QString::number(r.SC2) + (r.SC_3 != 0 ? u'+' + QString::number(r.SC_3) : QString());
        setExactCell(row, kDiscount, discount, {r.SC1, r.SC2, r.SC_3});
    }
    setNumberCell(row, kPrice, GetPriceFormatCode(), r.PRZ);
    setCell(row, kVat, FormatNumber(PercentPlusFormatCode, true, r.IVA3));
    setCell(row, kUnit, r.UM3);
    setCell(row, kPackages, FormatNumber(GetPackagesDecimalsForKind(), true, r.Ncolli));
    const int numbers[4] = {r.CodProd0, r.CodProd1, r.CodProd2, r.CodProd3};
    for (int i = 0; i < 4; ++i)
        setCell(row, kCategory6 + i, categoryText(kCategoryKinds[i], numbers[i]));
    setCell(row, kCost, ProtectCostText(FormatNumber(PurchaseCostFormatCode, true, r.CstUlt)));
    for (int i = 0; i < 6; ++i)
        setCell(row, kExtra1 + i, r.ColAgg[size_t(i)]);
    // The record number goes into a column drawn white on white, as a checked code that
    // ReadRowsFromGrid decodes again. It has to travel with the row in the grid, because the row
    // list is rebuilt from there.
    SetGridCellText(grid(), row, kBomColumn, MakeCheckedCodeFromNumber(r.nRecDbase));
}

void FillDetailGridFromRows()
{
    // Sizing comes first: it makes room for the rows and sets the flag that DetailGridHasFewRows
    // reports below. Clearing comes next, since the loop writes the document's own rows and would
    // leave older text standing beneath them.
    EnsureDetailGridRows(CountDetailRows());
    ClearDetailGrid();
    int row = 1;
    for (ARTC* a = CurrentDocumentRows.head(); a; a = a->Pasucc, ++row) {
        WriteDetailGridRow(row, a->REC);
        // ComputeRowAmount fills Importo3, which the next step shows, so it has to run before the
        // amount cell is written. Free goods rows get a blank amount instead.
        ComputeRowAmount(*a);
        setCell(row, kAmount, IsFreeGoodsRow(a->REC.DSCR) ? QString()
                                                          : FormatNumber(GetAmountFormatCode(), true, a->Importo3));
        UpperCaseRowCodeAndDescription(row);
        // The marker is worked out from the code and quantity cells, so it comes after the row has
        // been written. Each marker needs an article lookup, which larger documents skip.
        if (DetailGridHasFewRows())
            SetRowStockMarker(row);
    }
    // The cursor lands on the first free row, ready for a new entry; with three rows filled that
    // is row 4.
    if (row < grid()->rowCount())
        grid()->setCurrentCell(row, col(kCode));
}

// Does nothing while the check box is missing or unticked. Otherwise control characters and outer
// blanks are removed along with the change to capitals, and a cell is written just when its text
// really differs.
void UpperCaseRowCodeAndDescription(int row)
{
    const QCheckBox* box = DetailFormInstance().CheckBox_Msc;
    if (!box || !box->isChecked())
        return;
    for (int letter : {int(kCode), int(kDescription)}) {
        const QString text = cell(row, letter);
        const QString upper = UpperCaseText(TrimAndRemoveControlChars(text));
        if (upper != text)
            setCell(row, letter, upper);
    }
}

// --- Reading rows back -----------------------------------------------------------------------------------

void ReadRowsFromGrid(bool onlySelected)
{
    TFormMfat3& f = DetailFormInstance();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The old list is dropped before reading, so the grid becomes the source of the rows. A record
    // field that has no grid column starts again from what InitDetailRow gives it; a new field
    // that must survive needs a place in the column table.
    FreeDetailRows();
    const int n = CountDetailGridRows();
    bool selection = false;
    // The flag stays false when no row is marked, and then the whole grid is read although a
    // selection was asked for.
    if (onlySelected) {
        for (int row = 1; row <= n && !selection; ++row)
            selection = !IsBlank(GridCellText(grid(), row, kSelectionColumn));
    }
    bool failed = false;
    for (int row = 1; row <= n; ++row) {
        if (selection && IsBlank(GridCellText(grid(), row, kSelectionColumn)))
            continue;
        ARTC a;
        InitDetailRow(a);
        // Capitals are applied to the cells before the record is read, so the grid and the row
        // list hold the same text.
        UpperCaseRowCodeAndDescription(row);
        ReadDetailGridRow(row, a.REC, failed);
        a.REC.nRecDbase = ParseCheckedCodeNumber(GridCellText(grid(), row, kBomColumn), failed);
        a.PArtc3 = nullptr;
        AppendDetailRow(std::move(a));
    }

    // isHidden tells whether the group itself was hidden. A test for visibility would also fail
    // while the form around it is not on screen, and the dates would then be lost.
    if (!f.GroupBox_Date->isHidden()) {
        const QDate registration = f.DateTimePicker1->date();
        const QDate competence = f.DateTimePicker2->date();
        h.RgG = std::uint8_t(registration.day());
        h.RgM = std::uint8_t(registration.month());
        h.RgA = std::uint16_t(registration.year());
        h.CpG = std::uint8_t(competence.day());
        h.CpM = std::uint8_t(competence.month());
        h.CpA = std::uint16_t(competence.year());
        const QDate documentDate(h.DAA, h.DMM, h.DGG);
        // This is a warning and does not stop the reading; the dates are already in the header. It
        // is left out when the document date was changed, when that date is not valid, and for
        // registrations up to and including the fixed day.
        if (!HeaderFormState.DocumentDateChanged && documentDate.isValid() && registration < documentDate
            && !sameDayOrEarlier(registration, QDate(2016, 4, 1))) {
            ShowWarning((CurrentDocumentKind == 4 ? QStringLiteral("La data ") : QStringLiteral("La "))
                        + QLatin1Char('"') + f.Label_Data1->text() + QLatin1Char('"')
                        + QStringLiteral(" è precedente alla data del documento"));
        }
    }

    h.COPASC9 = ParseIntegerOrZero(f.Edit1->text());
    StoreJournalRegistrationData(false);
    h.sScadDoc = FormatInstalmentsText();
    h.BloccaScadOk = f.CheckBox_BloccaScad->isChecked();

    // The full lock wins when both boxes are ticked. The cent box gives 2 once the assign-total
    // command has added the cent and 3 before that; with neither box the value is 0.
    if (f.CheckBox_BlcTot->isChecked())
        h.TpBloccaTot = 1;
    else if (f.CheckBox_Cent->isChecked())
        h.TpBloccaTot = DetailGridState.OneCentApplied ? 2 : 3;
    else
        h.TpBloccaTot = 0;
    // The three totals are taken from the edit fields just under the full lock. In the other cases
    // this method leaves the header's totals as they are.
    if (h.TpBloccaTot == 1) {
        h.TOT_IMPONIBILE = ParseNumberFlag(f.Edit5_imp->text(), DocumentTotalsFormatCode, failed);
        h.TOT_IMPOSTA = ParseNumberFlag(f.Edit6_iva->text(), DocumentTotalsFormatCode, failed);
        h.TOT_FATTURA = ParseNumberFlag(f.Edit7_tot->text(), DocumentTotalsFormatCode, failed);
    }
    // One flag gathers the bad numbers of the rows, the record codes and the locked totals, so the
    // user gets a single message at the end.
    ReportNumericError(failed, QStringLiteral("nel dettaglio doc"));
}

void ReadGridAndRoundings()
{
    ReadRowsFromGrid(false);
    ReadVatRoundingGrid();
}

// --- Amounts -----------------------------------------------------------------------------------------

void RecomputeRowAmount(int row)
{
    if (!DetailFormState.EditPermission)
        return;
    bool failed = false;
    const QString description = cell(row, kDescription);
    if (IsFreeGoodsRow(description)) {
        setCell(row, kAmount, QString());
    } else {
        // The formula is filled in as text: "$NC*$C1" with 4 packages and 6 in the first extra
        // column becomes "4*6". The result is written into the quantity cell before the quantity
        // is read below, so the amount follows from it. Free goods rows do not reach this step and
        // keep their quantity.
        if (DocumentParameters.UseQuantityFormula && !DocumentParameters.QuantityFormula.trimmed().isEmpty()) {
            QString formula = DocumentParameters.QuantityFormula;
            formula.replace(QStringLiteral("$NC"), cell(row, kPackages).trimmed());
            for (int i = 6; i >= 1; --i)
                formula.replace(QStringLiteral("$C") + QString::number(i), cell(row, kExtra1 + i - 1).trimmed());
            const double quantity = ParseNumberFlag(formula, QuantityFormatCode, failed);
            setCell(row, kQuantity, FormatNumber(QuantityFormatCode, true, quantity));
        }
        // A figure kept with all its decimals (a received invoice's price of 1,2217518) counts as kept,
        // not as the column's format would round it.
        const double quantity = readNumberCell(row, kQuantity, QuantityFormatCode, failed);
        const double price = readNumberCell(row, kPrice, GetPriceFormatCode(), failed);
        const double factor = DetailRowDiscountFactor(row);
        // Quantity 3, price 10 and a discount factor of 0.9 give an amount of 27. On a purchase
        // document the cost is the discounted price of one unit, here 9, and does not depend on
        // the quantity.
        setCell(row, kAmount, FormatNumber(GetAmountFormatCode(), true, quantity * price * factor));
        if (IsPurchaseDocument())
            setCell(row, kCost, ProtectCostText(FormatNumber(PurchaseCostFormatCode, true, price * factor)));
    }
    ReportNumericError(failed, QString());
    // Set for free goods too, because a row that has just become free changes the totals when its
    // amount disappears.
    DetailGridState.TotalsOutOfDate = true;
}

void RecomputeAllRowAmounts()
{
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row)
        RecomputeRowAmount(row);
    // One refresh after the loop serves all the rows. It also runs without edit permission, when
    // the calls above return without changing anything.
    RefreshDetailForm(true);
}

int GetCurrentColumnFormatCode()
{
    const int column = grid()->currentColumn();
    if (column == col(kQuantity))
        return QuantityFormatCode;
    if (column == col(kPrice))
        return GetPriceFormatCode();
    if (column == col(kVat))
        return PercentPlusFormatCode;
    if (column == col(kPackages))
        return GetPackagesDecimalsForKind();
    if (column == col(kCost))
        return PurchaseCostFormatCode;
    // Columns without a format of their own end up here, the discount and the amount among them.
    return 1;
}

namespace {

// The commands that need a used row, and those that also need the document to be editable; several
// are found by name, once per form.
struct RowCommandSet {
    QPointer<QObject> form;  // null again when the form is gone
    // Guarded pointers turn null when a command is destroyed, and a null entry is passed over when
    // the commands are enabled.
    std::vector<QPointer<QObject>> withRows;
    std::vector<QPointer<QObject>> editing;
};

RowCommandSet rowCommandSet;

std::vector<QPointer<QObject>> pointers(std::initializer_list<QObject*> objects)
{
    return {objects.begin(), objects.end()};
}

StateResetRegistration resetRowCommands([] { rowCommandSet = RowCommandSet(); });

const RowCommandSet& rowCommands(TFormMfat3& f)
{
    RowCommandSet& set = rowCommandSet;
    // The lookups by name run once and are reused while the same form lives. The guarded pointer
    // becomes null with the form, so a later form that happens to get the same address is not
    // mistaken for the old one.
    if (set.form.data() == &f)
        return set;
    set = RowCommandSet();
    set.form = &f;
    // A name that is not found gives null, which stays in the list without effect.
    const auto named = [&f](const char* name) -> QObject* {
        return f.findChild<QObject*>(QLatin1String(name));
    };
    set.withRows = pointers({f.ToolButton_Copia, named("ToolButton_Stampa"), named("ToolButton_Etc"),
                             f.ToolButton_Costi, f.Copiasu1, f.Copiasu2, f.Aggiungisu1, f.Aggiungisu2, f.Crea1,
                             f.Crea2, f.PassaVenditaDettaglio1, f.AnalisiCosti1, named("StampaEtichette1"),
                             named("SalvaedEsci1"), f.SceltaMagazzini1, named("SpostaMerce1"),
                             named("CreatuttiinSuccessione1"), named("CreatuttiinModoAutomatico1"),
                             f.PrezziQuantita1, f.AggiornaColonnaCosto1});
    set.editing = pointers({named("ToolButton_at"), f.ToolButton_Omg, f.ToolButton_Riga, f.SpinEdit_NumR,
                            f.AssegnaTotale1, f.Inserisciriga1, f.Inserisciriga2, f.SegnaTogliOmaggio1,
                            named("InvertiQuantit1"), named("Modificadaticolonna1"), f.DatiDettaglio1});
    return set;
}

// Actions and widgets share no base class with setEnabled, so the lists hold plain objects and the
// type is settled here.
void enable(const std::vector<QPointer<QObject>>& commands, bool on)
{
    for (QObject* o : commands) {
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(on);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setEnabled(on);
    }
}

}  // namespace

void UpdateRowCommands(int usedRows)
{
    TFormMfat3& f = DetailFormInstance();
    const bool rows = usedRows > 0;
    // With used rows but no edit permission the first group of commands is enabled and the second
    // disabled. CountDetailGridRows calls this, so RowEditingEnabled is brought up to date by each
    // count.
    const bool editable = rows && DetailFormState.EditPermission;
    DetailGridState.RowEditingEnabled = editable;
    const RowCommandSet& set = rowCommands(f);
    enable(set.withRows, rows);
    enable(set.editing, editable);
    UpdateRowMoveButtons();
    UpdateDetailArticleTools(usedRows);
}

// --- Markers and colours ---------------------------------------------------------------------------------

QString ComputeRowStockMarker(int row)
{
    const QString code = cell(row, kCode);
    if (IsBlank(code))
        return QString();
    RecArchivio* archive = ArticlesArchive.get();
    ELEM* article = FindArticle(code, 1);
    // The article found also becomes the archive's PElemtr, and that is null when the code is
    // unknown. Callers that rely on the current element must expect it to change here.
    if (archive)
        archive->PElemtr = article;
    if (!article)
        return QStringLiteral("3");
    TFormMfat3& f = DetailFormInstance();
    QString marker;
    // The stock test needs its check box, a sales document and an article whose composed field
    // does not start with S.
    if (f.CheckBox_Sottosc->isChecked() && IsSalesDocument()
        && !GetElementPredefinedValueTrim(archive, article, FieldRole::ArticleComposed).startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) {
        const double quantity = ParseNumberOrZero(cell(row, kQuantity), QuantityFormatCode);
        const double stock = GetArticleNumberField(article, FieldRole::ArticleCurrentQuantity);
        const double remaining = stock - quantity;
        const bool posted = (CurrentDocumentHeader.REC.ScaricatoMag & 1) != 0;
        const double minimum = GetArticleNumberField(article, FieldRole::ArticleMinimumStock);
        // With stock 5 and quantity 8 the remainder is -3 and the marker "2". Once the posted bit
        // is set the stock itself is tested, as the quantity has already been taken from it. The
        // small tolerance keeps a rounding remainder just below zero from counting as negative.
        if ((posted ? stock : remaining) < -5e-6)
            marker = QStringLiteral("2");
        else if (minimum != 0 && remaining < minimum)
            marker = QStringLiteral("1");
    }
    // A stock warning takes precedence over the article's own colour, which is looked at just when
    // the marker is still blank. The digits alone are kept, so any other characters around the
    // number fall away.
    if (marker.isEmpty() && f.CheckBox_Colori->isChecked() && !f.CheckBox_Colori->isHidden()
        && ArticleArchiveHasField(FieldRole::ArticleColour)) {
        const QString value = GetElementPredefinedValueTrim(archive, article, FieldRole::ArticleColour);
        for (QChar c : value) {
            if (c.isDigit())
                marker += c;
        }
    }
    return marker;
}

void SetRowStockMarker(int row)
{
    SetGridCellText(grid(), row, kMarkerColumn, ComputeRowStockMarker(row));
}

int GetDetailGridCellColor(int currentRow, int column, int row)
{
    constexpr int kWhite = 0xFFFFFF;
    if (column == kMarkerColumn || column == kBomColumn)
        return kWhite;
    int colour;
    // The order of the tests is the order of precedence: the search hit, then the active row, then
    // the marker. The hit cell itself gets a stronger green than the rest of its row.
    if (row == LastGridSearchRow)
        colour = column == LastGridSearchCol ? 0x00F200 : 0xA6FFA6;
    else if (HighlightActiveRow && row == currentRow)
        colour = TableRowColour;
    else {
        const QString marker = GridCellText(grid(), row, kMarkerColumn).trimmed();
        bool number = false;
        const int value = marker.toInt(&number);
        if (marker == QStringLiteral("1"))
            colour = UnderMinimumStockRowColour;
        else if (marker == QStringLiteral("2"))
            colour = NegativeStockRowColour;
        else if (marker == QStringLiteral("3"))
            colour = MissingArticleRowColour;
        else if (number && value >= 200)
            colour = value;
        else
            colour = row % 2 == 1 ? kWhite : DetailFormState.AlternateRowColour;
    }
    // Shading is applied after the base colour is chosen, so marker and search colours are shaded
    // as well. On an even row the quantity and amount cells get both shifts, one after the other.
    // The current row keeps its plain colour, also when active-row highlighting is off.
    if (row != currentRow) {
        if (row % 2 == 0)
            colour = ShiftColourBrightness(colour, 15);
        if (column == col(kQuantity) || column == col(kAmount))
            colour = ShiftColourBrightness(colour, -6);
    }
    // This comes last so that it overrides every earlier choice, the search hit included. Together
    // with the white text of GetDetailGridFontColor it keeps the scrambled cost from showing.
    if (column == col(kCost) && !CanSeePurchaseCosts())
        colour = kWhite;
    return colour;
}

namespace {

// Enter and Tab commit the typed cell first, then the editing moves on.
class DetailGridDelegate : public CommitFirstDelegate {
public:
    // The parent has to be the table itself, because initStyleOption casts it back to find the
    // current row.
    explicit DetailGridDelegate(QObject* parent) : CommitFirstDelegate([](int key) { CommitGridKey(key); }, parent) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const int column = index.column();
        // The heading row and the row-number column keep the standard look.
        if (row < 1 || column < 1)
            return;
        const auto* view = qobject_cast<const QTableWidget*>(parent());
        // With -1 no row counts as the current one.
        const int current = view ? view->currentRow() : -1;
        option->backgroundBrush = ColourFromWindowsValue(GetDetailGridCellColor(current, column, row));
        option->palette.setColor(QPalette::Text, ColourFromWindowsValue(GetDetailGridFontColor(column)));
        // Selected cells use the same text colour as the others, so a column's colour and its
        // white-on-white columns do not change with the selection palette.
        option->palette.setColor(QPalette::HighlightedText, ColourFromWindowsValue(GetDetailGridFontColor(column)));
        option->displayAlignment = Qt::AlignVCenter
                                   | (IsDetailGridNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option arrives read-only, so a copy carries the narrower rectangle. The base paint
        // then calls initStyleOption on its own, which supplies the colours and the alignment.
        QStyleOptionViewItem o = option;
        // Numbers 3 pixels from the right edge, texts 2 from the left.
        if (index.column() >= 1 && IsDetailGridNumericColumn(index.column()))
            o.rect.adjust(0, 0, -3, 0);
        else
            o.rect.adjust(2, 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
};

}  // namespace

QStyledItemDelegate* CreateDetailGridDelegate(QTableWidget* owner)
{
    // The grid is the Qt parent and deletes the delegate with itself. The delegate is returned
    // without being installed, which is left to the caller.
    return new DetailGridDelegate(owner);
}

// --- Row commands ---------------------------------------------------------------------------------------

void InvertQuantities()
{
    const int n = CountDetailGridRows();
    bool failed = false;
    int changed = 0;
    for (int row = 1; row <= n; ++row) {
        const double quantity = ParseNumberFlag(cell(row, kQuantity), QuantityFormatCode, failed);
        if (quantity == 0)
            continue;
        // A quantity of 3 becomes -3, rounded to the decimals of the quantity format before it is
        // written. The row's amount is recomputed straight after, as it depends on the new sign.
        setCell(row, kQuantity, FormatNumber(QuantityFormatCode, true, RoundByFormatCode(QuantityFormatCode, true, -quantity)));
        RecomputeRowAmount(row);
        ++changed;
    }
    ReportNumericError(failed, QStringLiteral("Quantità"));
    // When no quantity was changed the method ends before the refresh, since the totals are still
    // right.
    if (changed == 0) {
        ShowError(QStringLiteral("Non vi sono quantità da invertire"));
        return;
    }
    RefreshDetailForm(true);
    ShowInfo(changed == 1 ? QStringLiteral("Una quantità invertita")
                          : FormatNumber(1, false, changed).trimmed() + QStringLiteral(" quantità invertite"));
}

void ExpandLotPlaceholders()
{
    if (!IsProductionModuleOn())
        return;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const QString dateText = FormatDocumentDateText();
    const QString numberText = GetDocumentNumberText();
    // LotReferenceDate is shared state. It is set to the document's date for the lot codes below
    // and put back at the end; if the date cannot be encoded, the value already there is used.
    const double savedReference = LotReferenceDate;
    double documentDate = 0;
    if (TryEncodeDate(h.DGG, h.DMM, h.DAA, documentDate))
        LotReferenceDate = documentDate;
    const QString prefix = DocumentParameters.LotPrefix;
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        // The lot is built per row, because the article code goes into it.
        const QString lot = prefix + BuildLotCodeFromDate(cell(row, kCode).trimmed());
        for (int letter : {int(kDescription), int(kExtra1), kExtra1 + 1, kExtra1 + 2, kExtra1 + 3, kExtra1 + 4, kExtra1 + 5}) {
            const QString text = cell(row, letter);
            QString expanded = ExpandGeneralPlaceholders(text, numberText, dateText);
            // The lot mark is replaced after the general placeholders and in any mix of capitals,
            // so "[lotto]" works too.
            expanded.replace(QStringLiteral("[LOTTO]"), lot, Qt::CaseInsensitive);
            if (expanded != text)
                setCell(row, letter, expanded);
        }
    }
    // Leaving the method before this step would keep the document's date in place for later users
    // of the shared value, so a new early return has to restore it as well.
    LotReferenceDate = savedReference;
}

// The first field belongs to row 1: a list of two fields on three used rows fills rows 1 and 2 and
// blanks column M of the third. An empty list splits into one empty field, so column M is blanked
// on all used rows.
void ApplyRowWarehouses()
{
    const QStringList fields = DetailGridState.RowWarehouseList.split(QLatin1Char('|'));
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row)
        setCell(row, kCategory5, row - 1 < fields.size() ? fields[row - 1] : QString());
}

}  // namespace zel
