// Articles into rows of the detail grid: a typed code looked up (exactly, by part, or created), the
// selected articles of a search written row by row with their quantity, discount, price, VAT,
// categories, cost, batch and continuation lines.

#include "documents/detail_editing.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/active_warehouse.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_prices.h"
#include "documents/detail_totals.h"
#include "documents/document_records.h"
#include "documents/lot_dialog.h"
#include "documents/under_stock_rule.h"
#include "documents/document_parameters.h"
#include "masterdata/archive_search.h"
#include "masterdata/record_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QMenu>
#include <QTableWidget>

#include <cmath>

namespace zel {

namespace {

// Logical column numbers of the detail grid, turned into real positions by DetailColumnPosition.
// The order fixes the values, so a new entry in the middle would shift those after it. The extra
// columns run on from kExtra1 (15) and are reached by adding 0 to 5.
enum Letter {
    kCode = 1, kDescription, kQuantity, kDiscount, kPrice, kAmount, kVat, kUnit, kPackages,
    kCategory6, kCategory3, kCategory4, kCategory5, kCost, kExtra1,
};

// Index of the personalisation flag that carries the CheckBox_RicQm0 choice into the archive
// search and back.
constexpr int kStockFilterLine = 263;

TFormMfat3& F()
{
    return DetailFormInstance();
}

QTableWidget* grid()
{
    return F().JvSg;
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

// Builds the cell text of a category from the digits at the start of the text: 3 gives "3-" and
// the name, or just "3" when that category has no name. A number below 1 or above
// kCategoryNameCount gives an empty cell.
QString categoryEntry(int kind, const QString& text)
{
    const int number = ParseIntegerOrZero(LeadingDigits(text.trimmed()));
    if (number < 1 || number > kCategoryNameCount)
        return QString();
    const QString& name = CategoryNames[size_t(kind)][size_t(number)];
    return name.isEmpty() ? QString::number(number) : QString::number(number) + QLatin1Char('-') + name;
}

// More rows at the end of the grid, numbered.
void growGrid(int rows)
{
    QTableWidget* g = grid();
    // The grid is never shrunk here, and only the added rows get their number in column 0.
    const int old = g->rowCount();
    if (rows <= old)
        return;
    g->setRowCount(rows);
    for (int row = old; row < rows; ++row)
        SetGridCellText(g, row, 0, QString::number(row));
}

int selectedArticleCount()
{
    int n = 0;
    if (ArticlesArchive) {
        for (const ELEM* e = ArticlesArchive->PE(); e; e = e->Psucc)
            n += e->ValidoSel ? 1 : 0;
    }
    return n;
}

// The batch of the row being written (step 2), for step 14.
struct PendingLot {
    bool confirmed = false;
    QString name;
};

double articleNumber(const ELEM* article, int role)
{
    return GetArticleNumberField(article, role);
}

// The quantity of the under-stock rule.
QString ruleQuantity(const ELEM* article, const QString& current)
{
    // Picks a base quantity, then applies the optional factor and the optional subtraction, in
    // that order. With minimum stock 10, factor 2 and 5 pieces in stock the result is 10 * 2 - 5 =
    // 15. When no rule applies, or the field of rule 3 is out of range, the base is the quantity
    // already in the cell. Nothing stops the result from going below zero.
    const UnderStockRule rule = CurrentUnderStockRule();
    double q = ParseNumberOrZero(current, QuantityFormatCode);
    if (rule.rule == 1) {
        q = rule.value;
    } else if (rule.rule == 2) {
        q = articleNumber(article, FieldRole::ArticleMinimumStock);
    } else if (rule.rule == 3 && ArticlesArchive && rule.field >= 1 && rule.field <= ArticlesArchive->Arita) {
        double value = 0;
        GetElementFieldAsNumber(ArticlesArchive.get(), value, article, rule.field);
        q = value;
    }
    if (rule.multiply)
        q *= rule.factor;
    if (rule.subtract) {
        // The available quantity is used only when committed and incoming quantities are on and
        // the archive has that field; otherwise the current quantity is subtracted.
        const bool available = CommittedIncomingQuantitiesOn && ArticleArchiveHasField(FieldRole::ArticleAvailableQuantity);
        q -= articleNumber(article,
                           available ? FieldRole::ArticleAvailableQuantity : FieldRole::ArticleCurrentQuantity);
    }
    return FormatNumber(QuantityFormatCode, true, RoundByFormatCode(QuantityFormatCode, true, q));
}

bool multiWarehouseActive()
{
    // The active warehouse counts only while the multi-warehouse menu is visible, even if it is
    // switched on.
    return !F().MultiMagazzino1->menuAction()->isVisible() ? false : ActiveWarehouse.on;
}

}  // namespace

// --- Looking up a typed code ----------------------------------------------------------------------------

void LookUpTypedArticleCode(const QString& code)
{
    if (IsBlank(code))
        return;
    TFormMfat3& f = F();
    RecArchivio* archive = ArticlesArchive.get();
    if (archive && FindArticleByCode(code)) {
        InsertSelectedArticles(false);
    } else if (archive && f.CheckBox_RicCod->isChecked()) {
        // The check box goes into the flag before the search and is read back after it, even when
        // nothing was chosen, so a change made during the search shows on the form.
        PersonalisationFlag(kStockFilterLine) = f.CheckBox_RicQm0->isChecked();
        const bool chosen = SearchArchiveForText(archive, code.trimmed(), true, true);
        f.CheckBox_RicQm0->setChecked(PersonalisationFlag(kStockFilterLine));
        if (chosen) {
            // The quantity is multiplied by this factor when the row is written. An article chosen
            // from the search counts once, while the exact match above leaves the factor as the
            // lookup set it.
            ArticleCodeQuantityFactor = 1;
            InsertSelectedArticles(false);
        }
    } else if (archive && f.CheckBox_InsNvo->isChecked()) {
        CreateArticleAndInsert(code);
    }
    ResetCellSelectionTracking();
}

void CreateArticleAndInsert(const QString& typed)
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return;
    TFormMfat3& f = F();
    // Without CheckBox_Rip the typed text is dropped and the editor opens with no presets.
    const QString code = f.CheckBox_Rip->isChecked() ? typed.trimmed() : QString();
    // A code for the code field that the field cannot hold is refused by name, never cut onto another's.
    if (!code.isEmpty() && (f.CheckBox_RipArt->isChecked() || (!f.CheckBox_RipBar->isChecked() && !IsValidEan(code)))
        && RefuseArticleCodeTooLong(code))
        return;
    // Presets left from an earlier insertion would otherwise fill the new record.
    ClearRecordPresets();
    if (!code.isEmpty()) {
        const bool asCode = f.CheckBox_RipArt->isChecked();
        const bool asBarcode = f.CheckBox_RipBar->isChecked();
        if (asCode)
            AddRecordPreset(code, FieldRole::ArticleCode);
        if (asBarcode)
            AddRecordPreset(code, FieldRole::ArticleBarcode);
        // With no target ticked, a valid EAN is taken as a barcode and anything else as an article
        // code.
        if (!asCode && !asBarcode)
            AddRecordPreset(code, IsValidEan(code) ? FieldRole::ArticleBarcode : FieldRole::ArticleCode);
    }
    const ELEM* lastBefore = archive->Elements.last();
    const std::size_t countBefore = archive->Elements.size();
    OpenRecordEditorForInsert(archive, true, false, nullptr, false, false);
    ELEM* added = archive->Elements.last();
    // The same last element and the same count mean that the editor was closed without adding a
    // record, so no row is written.
    if (!added || (added == lastBefore && archive->Elements.size() == countBefore))
        return;
    // Older marks are removed first, or the articles selected before would be inserted together
    // with the new one.
    for (ELEM* e = archive->PE(); e; e = e->Psucc)
        e->ValidoSel = false;
    added->ValidoSel = true;
    archive->PElemtr = added;
    ArticleCodeQuantityFactor = 1;
    InsertSelectedArticles(false);
}

// --- Writing selected articles ----------------------------------------------------------------------------

void InsertSelectedArticles(bool orderQuantityRule)
{
    QTableWidget* g = grid();
    const int cursor = g->currentRow();
    // Row 0 and a grid without a current cell (-1) are refused; articles are written from row 1
    // down.
    if (cursor < 1 || !ArticlesArchive)
        return;
    DetailEditingStateSet& s = DetailEditing;
    // 1.
    s.InsertionRow = cursor;
    s.LastWrittenRow = cursor;
    s.ArticleWithoutCode = false;
    const int selected = selectedArticleCount();
    // Keeps about 50 spare rows below the insertion. With 100 rows, the cursor on row 20 and 60
    // articles selected, 100 is below 130 and the grid grows to 201. PutArticleIntoRow grows it
    // again if this is not enough.
    if (g->rowCount() < selected + s.InsertionRow + 50)
        growGrid(g->rowCount() + 101);
    // 2.
    bool failed = false;
    for (const ELEM* e = ArticlesArchive->PE(); e; e = e->Psucc) {
        if (!e->ValidoSel)
            continue;
        // False means that the batch dialog was cancelled: the remaining articles are dropped, but
        // the rows already written stay.
        if (!PutArticleIntoRow(e, orderQuantityRule, failed))
            break;
    }
    // 3.
    MoveGridCellQuietly(std::min(s.LastWrittenRow, g->rowCount() - 1), std::max(g->currentColumn(), 1));
    RefreshDetailForm(true);
    SetDocumentModified(true);
    g->setFocus();
    s.JustInserted = true;
    // 4.
    ReportNumericError(failed, QString());
    if (s.ArticleWithoutCode) {
        const QString name = GetElementNameSingular(ArticlesArchive.get());
        ShowWarning(name + QStringLiteral(" senza codice. Non verranno effettuate le movimentazioni di magazzino per questo ")
                    + name + QStringLiteral("."));
    }
}

void AskRowLotCode(const QString& code, const QString& description, bool& confirmed, QString& newDescription)
{
    newDescription = description;
    const QString caption = QStringLiteral("Lotto \"") + description + QLatin1Char('"');
    // The batch dialog works with the document's date for this call only, and the earlier date is
    // put back afterwards. If the header date is not valid, the earlier one stays in use.
    const double saved = LotReferenceDate;
    double date = 0;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (TryEncodeDate(h.DGG, h.DMM, h.DAA, date))
        LotReferenceDate = date;
    confirmed = ShowLotDialog(QString(), caption, code, 3);
    LotReferenceDate = saved;
    // The description stays unchanged here. With placement 1 the batch name goes into the code
    // cell instead, when PutArticleIntoRow reaches its step 14.
    if (!confirmed || ChosenLotName.isEmpty() || LotPlacement() == 1)
        return;
    const QString suffix = QLatin1Char(' ') + DocumentParameters.LotPrefix + (LotPrefixSpace() ? QStringLiteral(" ") : QString())
                           + ChosenLotName;
    QString text = description.trimmed();
    const int maximum = LotMaxDescriptionLength();
    // The description is cut, not the batch: with a maximum of 40 and a suffix of 8 characters, 32
    // are kept. A suffix longer than the maximum leaves no description and is itself not
    // shortened. A maximum of 0 or less means no limit.
    if (maximum > 0)
        text = text.left(std::max(0, maximum - int(suffix.size())));
    newDescription = text + suffix;
}

// Writes one article at InsertionRow and moves that row past the lines it used, ready for the next
// article. The order of the steps matters, because later cells are computed from earlier ones.
// Returns false only when the batch dialog is not confirmed.
bool PutArticleIntoRow(const ELEM* article, bool orderQuantityRule, bool& failed)
{
    TFormMfat3& f = F();
    QTableWidget* g = grid();
    RecArchivio* archive = ArticlesArchive.get();
    DetailEditingStateSet& s = DetailEditing;
    // Must come first, since the GetCachedArticle calls below read the record loaded here.
    CacheArticleRecord(article);
    const QString code = GetCachedArticleValue(FieldRole::ArticleCode);
    // 1.
    const int mode = DocumentParameters.DetailDiscountSource;
    DetailPriceState.PiecesPerPackage = mode == 4 || mode == 5 ? GetCachedArticleNumber(FieldRole::ArticlePiecesPerPackage) : -1;
    QString description = GetCachedArticleValue(FieldRole::ArticleDescription);
    // 2.
    PendingLot lot;
    // Asked before any cell is touched, so cancelling leaves the row as it was.
    if (DocumentParameters.AskLotInDescription && IsProductionModuleOn()) {
        QString withLot;
        AskRowLotCode(code, description, lot.confirmed, withLot);
        if (!lot.confirmed)
            return false;
        description = withLot;
        lot.name = ChosenLotName;
    }
    // 3.
    int& r = s.InsertionRow;
    if (r >= g->rowCount() - 15)
        growGrid(r + 150);
    // 4.
    const bool writeQuantity = f.CheckBox_AggQta->isChecked() || IsBlank(cell(r, kCode)) || IsBlank(cell(r, kDescription));
    // 5.
    const QString oldCode = cell(r, kCode);
    if (IsBlank(code))
        s.ArticleWithoutCode = true;
    s.InsertedCodes += code + QLatin1Char('|');
    setCell(r, kCode, code);
    setCell(r, kDescription, description);
    // The same article entered again over its own row, with the quantity not to be updated, keeps
    // its quantity, discount, price and other cells; only the code and description are rewritten.
    const bool keepCells = !writeQuantity && oldCode == code;
    if (writeQuantity) {
        // 6.
        QString quantity = GetArticleDefaultQuantity();
        if (ArticleArchiveHasField(FieldRole::ArticlePackageCode)) {
            const double q = ParseNumberFlag(quantity, QuantityFormatCode, failed);
            // A code that stands for a package multiplies the default quantity: 1 with a factor of
            // 12 becomes 12. A quantity that cannot be read sets the failed flag, reported at the
            // end of the run.
            quantity = FormatNumber(QuantityFormatCode, true, q * ArticleCodeQuantityFactor);
        }
        setCell(r, kQuantity, quantity);
        setCell(r, kDiscount, ComputeArticleDiscount(code));
    }
    // The quantity and category 6 cells are filled before the price because ComputeArticlePrice is
    // given both; a quantity changed by the rule therefore counts in the price.
    if (!keepCells) {
        // 8.
        if (orderQuantityRule)
            setCell(r, kQuantity, ruleQuantity(article, cell(r, kQuantity)));
        // 9.
        setCell(r, kCategory6, categoryEntry(6, GetCachedArticleValue(FieldRole::ArticleMerchandiseCategory)));
        setCell(r, kPrice, ComputeArticlePrice(code, cell(r, kQuantity), cell(r, kCategory6), true, true, true));
        // 10.
        QString vat;
        // The party's VAT code, when not 0, wins over the article's. With the box unticked the VAT
        // cell is emptied.
        if (f.CheckBox_Iva->isChecked()) {
            vat = DetailFormState.PartyVatCode != 0 ? FormatNumber(PercentPlusFormatCode, true, DetailFormState.PartyVatCode)
                                                    : GetCachedArticleValue(FieldRole::ArticleVat);
        }
        setCell(r, kVat, vat);
        // 11.
        const QString unit = GetCachedArticleValue(FieldRole::ArticleUnit);
        setCell(r, kUnit, unit);
        // A row whose unit is "%" and which got no price takes its base amount from
        // GetPercentRowBaseAmount.
        if (unit.trimmed() == QStringLiteral("%") && IsBlank(cell(r, kPrice)))
            setCell(r, kPrice, GetPercentRowBaseAmount(r));
        // 12.
        setCell(r, kPackages, QString());
        setCell(r, kCategory3, categoryEntry(3, GetCachedArticleValue(FieldRole::ArticleCategoryA)));
        setCell(r, kCategory4, categoryEntry(4, GetCachedArticleValue(FieldRole::ArticleCategoryB)));
        // The active warehouse, when in use, replaces the article's own category C.
        setCell(r, kCategory5, multiWarehouseActive()
                                   ? categoryEntry(5, QString::number(GetActiveWarehouseNumber()))
                                   : categoryEntry(5, GetCachedArticleValue(FieldRole::ArticleCategoryC)));
        // 13.
        setCell(r, kCost, ProtectCostText(GetCachedArticleValue(FieldRole::ArticleLastCost)));
        for (int i = 0; i < 6; ++i)
            setCell(r, kExtra1 + i, GetCachedArticleValue(73 + i));
        // 14.
        if (lot.confirmed && !lot.name.isEmpty()) {
            if (LotPlacement() == 1 || LotPlacement() == 2)
                setCell(r, kCode, code + QLatin1Char('+') + lot.name);
            const int column = DocumentParameters.LotExtraColumn;
            if (column >= 1 && column <= 6)
                setCell(r, kExtra1 + column - 1, lot.name);
        }
    }
    // 15.
    SetGridCellText(g, r, kBomColumn, QString());
    // Both calls work on the finished cells, so they run even when the row kept its old values.
    UpperCaseRowCodeAndDescription(r);
    RecomputeRowAmount(r);
    s.LastWrittenRow = r;
    ++r;
    // 16.
    const int lines = archive ? archive->DAT.NumDescrDoc : 0;
    const int first = archive ? GetPredefinedFieldNumber(archive, FieldRole::ArticleDescription) : 0;
    // Continuation lines come from the fields right after the description field. With NumDescrDoc
    // at 3, up to two more rows are written. The loop stops at the first empty field, at the last
    // field of the archive, at the end of the grid or at a row that already has a description,
    // which is not overwritten.
    for (int i = 1; i < lines && first > 0 && r < g->rowCount() && IsBlank(cell(r, kDescription)); ++i) {
        if (first + i > archive->Arita)
            break;
        QString line = GetElementFieldValueTrim(archive, article, first + i);
        if (line.isEmpty())
            break;
        // The upper-case step above covered only the article's own row, so each continuation line
        // is converted here.
        if (f.CheckBox_Msc->isChecked())
            line = UpperCaseText(line);
        setCell(r, kDescription, line);
        ++r;
    }
    return true;
}

}  // namespace zel
