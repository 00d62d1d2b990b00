/*
 * Moves data between the rows of the detail grid, the article archive and the production run. The
 * bulk commands walk rows 1 to CountDetailGridRows and read cells by column letter through
 * DetailColumnPosition; where they need the article, they look it up by the row's code. The cost
 * commands skip rows without an article, while the marking command flags those rows and can create
 * their articles. The grid, the current document header and the archive are shared state rather
 * than parameters, so a document must be loaded in the detail form first.
 */
#include "documents/detail_article_commands.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/header_form.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "documents/goods/goods_services.h"
#include "core/retail_hooks.h"
#include "masterdata/record_editor.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

// Logical column numbers, A = 1, translated to real grid positions by DetailColumnPosition. The
// order matters because several loops do arithmetic on it: kCategory6 to kCategory5 are 10 to 13
// despite their names, kCost is 14 (column N), and the six extra columns run from kExtra1, 15 to
// 20.
enum Letter {
    kCode = 1, kDescription, kQuantity, kDiscount, kPrice, kAmount, kVat, kUnit, kPackages,
    kCategory6, kCategory3, kCategory4, kCategory5, kCost, kExtra1,
};

QTableWidget* grid()
{
    return DetailFormInstance().JvSg;
}

QString cell(int row, int letter)
{
    return GridCellText(grid(), row, DetailColumnPosition(letter));
}

void setCell(int row, int letter, const QString& text)
{
    SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
}

// Null both for a blank code and for a code that finds nothing, so a caller that must tell the two
// apart tests the cell as well.
ELEM* rowArticle(int row)
{
    const QString code = cell(row, kCode);
    return IsBlank(code) ? nullptr : FindArticle(code, 1);
}

int fieldOf(int role)
{
    return GetPredefinedFieldNumber(ArticlesArchive.get(), role);
}

// The value of one field copied into another of the same record.
void copyField(const RecArchivio* archive, QString& record, int fromRole, int toRole)
{
    // A field number of 0 or less means the archive has no field for that role; the copy is then
    // skipped and the record stays as it was.
    const int from = GetPredefinedFieldNumber(archive, fromRole);
    const int to = GetPredefinedFieldNumber(archive, toRole);
    if (from > 0 && to > 0)
        SetArchiveFieldText(archive, record, GetArchiveFieldValue(archive, record, from), to);
}

// Formats the value with the target field's own number format (ARRNM). The upper bound on n keeps
// the DatiCampi index within the fields the archive defines.
void setNumberField(const RecArchivio* archive, QString& record, int role, double value)
{
    const int n = GetPredefinedFieldNumber(archive, role);
    if (n > 0 && n <= archive->Arita)
        SetArchiveFieldText(archive, record, FormatNumber(archive->DatiCampi[size_t(n)].ARRNM, false, value).trimmed(), n);
}

}  // namespace

// --- New articles ----------------------------------------------------------------------------------------

void WidenNumberColumnForNewMark(QTableWidget* table)
{
    // The width follows the table's font: a "New" 30 pixels wide asks for 45. A column that is
    // already wider is left alone.
    const int wanted = std::min(300, table->fontMetrics().horizontalAdvance(QStringLiteral("New")) + 15);
    if (table->columnWidth(0) < wanted)
        table->setColumnWidth(0, wanted);
}

void MarkRowsWithNewArticles(bool automatic, bool ask)
{
    QTableWidget* g = grid();
    // 1.
    int count = 0;
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        // Only a non-blank code can be missing, so description-only rows keep their plain number.
        // Two rows with the same unknown code count as two in the question.
        const bool missing = !IsBlank(cell(row, kCode)) && !rowArticle(row);
        SetGridCellText(g, row, 0, missing ? QStringLiteral("New") : QString::number(row));
        count += missing ? 1 : 0;
    }
    // 2.
    if (count > 0)
        WidenNumberColumnForNewMark(g);
    // 3.
    if (ask && count > 0
        && AskYesNo(QStringLiteral("Confermi la creazione di ") + QString::number(count) + QStringLiteral(" art."))) {
        for (int row = 1; row <= n; ++row) {
            // The marks written by the first pass select the rows here, so column 0 must not be
            // rewritten between the two loops.
            if (GridCellText(g, row, 0) != QStringLiteral("New"))
                continue;
            SetGridCellText(g, row, 0, QString::number(row));
            CreateArticleFromRow(row, automatic);
        }
    }
    // 4.
    RefreshDetailForm(true);
}

// Collects presets from the row and then opens the insert form on them. The presets are shared
// state that outlives a call, so they are cleared before the first one is added.
void CreateArticleFromRow(int row, bool automatic)
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive || row < 1)
        return;
    const QString code = cell(row, kCode).trimmed();
    // Cut to the code field, the code would name another article: refused by name, nothing created.
    if (RefuseArticleCodeTooLong(code))
        return;
    // 1.
    if (!IsBlank(code) && FindArticle(code, 1)
        && !AskYesNo(QStringLiteral("Codice \"") + code + QStringLiteral("\" esistente. Confermi creazione.")))
        return;
    // 2.
    ClearRecordPresets();
    AddRecordPreset(code, FieldRole::ArticleCode);
    AddRecordPreset(cell(row, kDescription).trimmed(), FieldRole::ArticleDescription);
    // NumDescrDoc is the number of description lines an article takes from the document. With 3
    // and row 5, rows 6 and 7 fill description positions 1 and 2, but the first row that has a
    // code ends the run because it belongs to another article.
    const int lines = archive->DAT.NumDescrDoc;
    for (int i = 1; i < lines && row + i < grid()->rowCount() && IsBlank(cell(row + i, kCode)); ++i)
        AddRecordPresetAt(cell(row + i, kDescription).trimmed(), FieldRole::ArticleDescription, i);
    // 3.
    AddRecordPreset(cell(row, kDiscount).trimmed(),
                    IsSalesDocument() ? FieldRole::ArticleSaleDiscounts : FieldRole::ArticlePurchaseDiscounts);
    // 4.
    const int list = CurrentDocumentHeader.REC.Listino;
    // Picks the article field that receives the row's price. List 3 gives ArticleSalePrice1 + 2,
    // which relies on the sale price roles being consecutive; list 7 gives the last cost. Other
    // lists, or a DetailDiscountSource of 3, leave the first sale price.
    int priceRole = FieldRole::ArticleSalePrice1;
    if (DocumentParameters.DetailDiscountSource != 3) {
        if (list >= 2 && list <= 5)
            priceRole = FieldRole::ArticleSalePrice1 + list - 1;
        else if (list == 7)
            priceRole = FieldRole::ArticleLastCost;
    }
    AddRecordPreset(cell(row, kPrice).trimmed(), priceRole);
    // 5. The row's price stands for the last cost when the price list is the last cost.
    AddRecordPreset(cell(row, kVat).trimmed(), FieldRole::ArticleVat);
    AddRecordPreset(cell(row, kUnit).trimmed(), FieldRole::ArticleUnit);
    // Listed in the order of the grid columns 10 to 13, since the loop below pairs entry i with
    // column kCategory6 + i. Only the leading digits of each cell are passed on.
    const int categoryRoles[4] = {FieldRole::ArticleMerchandiseCategory, FieldRole::ArticleCategoryA,
                                  FieldRole::ArticleCategoryB, FieldRole::ArticleCategoryC};
    for (int i = 0; i < 4; ++i)
        AddRecordPreset(LeadingDigits(cell(row, kCategory6 + i).trimmed()), categoryRoles[i]);
    if (priceRole != FieldRole::ArticleLastCost)
        AddRecordPreset(ProtectCostText(cell(row, kCost)).trimmed(), FieldRole::ArticleLastCost);
    for (int i = 0; i < 6; ++i)
        AddRecordPreset(cell(row, kExtra1 + i).trimmed(), FieldRole::ArticleExtraColumn1 + i);
    // 6.
    OpenRecordEditorForInsert(archive, true, false, nullptr, automatic, false);
}

// --- Costs ----------------------------------------------------------------------------------------------

void RefreshCostColumn()
{
    // Without edit permission the command does nothing and shows no message.
    if (!DetailFormState.EditPermission)
        return;
    int count = 0;
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        const ELEM* article = rowArticle(row);
        if (!article)
            continue;
        // CreateArticleFromRow passes this cell through ProtectCostText again when it presets the
        // cost, so the two places must stay in step.
        setCell(row, kCost,
                ProtectCostText(GetElementPredefinedValueTrim(ArticlesArchive.get(), article, FieldRole::ArticleLastCost)));
        ++count;
    }
    if (count == 0)
        ShowInfo(QStringLiteral("Nessun elemento aggiornato"));
    else
        ShowInfo(QStringLiteral("Aggiornati: ") + QString::number(count) + QStringLiteral(" elemeti"));
    SetDocumentModified(true);
}

// Works in the order of the numbered steps: check the field, open the archive, update the articles
// row by row, close it. The summary messages wait until the archive is closed. If an article
// stands on several rows, the lowest row is written last.
void UpdateArticleLastCost()
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return;
    // 1.
    if (!ArticleArchiveHasField(FieldRole::ArticleLastCost)) {
        ShowWarning(QStringLiteral("Campo \"Costo Ultimo\" non definito"));
        return;
    }
    const int n = CountDetailGridRows();
    int count = 0;
    bool failed = false;
    // A cost or date the article's field cannot take keeps the field's value and is named at the end.
    FieldWriteReport fieldWrites;
    // With no rows the archive is not opened at all, and the closing message reports that nothing
    // was updated.
    if (n > 0) {
        // 2. Nothing is changed when the archive cannot be opened; the user must know it.
        if (!ApriArchivio(archive, false, false)) {
            ShowError(QStringLiteral("Impossibile aggiornare l'archivio ") + archive->NOME_ARCH7
                      + QStringLiteral(": riprovare"));
            return;
        }
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // 3.
        for (int row = 1; row <= n; ++row) {
            ELEM* article = rowArticle(row);
            if (!article)
                continue;
            double gross = ParseNumberFlag(cell(row, kPrice), PurchaseCostFormatCode, failed);
            double net = gross * GetDiscountTextFactor(cell(row, kDescription), cell(row, kDiscount));
            // A working copy of the record: the changes below reach the article only through
            // UpdateElementRecord at the end of the row.
            QString record = article->STR_ELEM.text();
            if (ArticleArchiveHasField(FieldRole::ArticleConversionFactor)) {
                double factor = 0;
                GetArchiveFieldAsNumber(archive, factor, record, fieldOf(FieldRole::ArticleConversionFactor));
                // Brings the price to the article's own unit. A price of 120 with a discount
                // factor of 0.9 and a conversion factor of 12 gives gross 10 and net 9. A factor
                // of 0 counts as not set, which also avoids a division by zero.
                if (factor != 0) {
                    gross /= factor;
                    net /= factor;
                }
            }
            double current = 0;
            GetArchiveFieldAsNumber(archive, current, record, fieldOf(FieldRole::ArticleLastCost));
            if (IsNonZero(net - current)) {
                // Oldest first, or a value would be overwritten before it is copied. With costs
                // 10, 9, 8 and a new net of 12, the third takes 9, the second takes 10, and the
                // last becomes 12 below. The supply dates shift the same way.
                copyField(archive, record, FieldRole::ArticleSecondLastCost, FieldRole::ArticleThirdLastCost);
                copyField(archive, record, FieldRole::ArticleLastCost, FieldRole::ArticleSecondLastCost);
                copyField(archive, record, FieldRole::ArticleSecondLastCostDate, FieldRole::ArticleThirdLastCostDate);
                copyField(archive, record, FieldRole::ArticleLastSupplyDate, FieldRole::ArticleSecondLastCostDate);
            }
            // Written even when the net cost is unchanged: the price before discount and the
            // supply date may still differ, and then only the history stays put.
            setNumberField(archive, record, FieldRole::ArticleLastCost, net);
            setNumberField(archive, record, FieldRole::ArticleCostBeforeDiscount, gross);
            const int dateField = fieldOf(FieldRole::ArticleLastSupplyDate);
            if (dateField > 0) {
                QString date;
                // The supply date is the document's date from its header, not today's.
                FormatDateForField(archive, h.DGG, h.DMM, date, dateField, h.DAA);
                SetArchiveFieldText(archive, record, date, dateField);
            }
            UpdateElementRecord(archive, article, record);
            ++count;
        }
        // 4.
        CHIUDI_ARC_REC(archive);
    }
    ReportNumericError(failed, QStringLiteral("Prezzo"));
    if (count == 0)
        fieldWrites.ShowClosing(QStringLiteral("Nessun elemento aggiornato"));
    else
        fieldWrites.ShowClosing(QStringLiteral("Aggiornato il Costo Ultimo nell'anagrafica di ") + QString::number(count)
                                + QStringLiteral(" elementi "));
    SetDocumentModified(true);
    RefreshDetailForm(true);
}

// --- Production -----------------------------------------------------------------------------------------

void ProduceFromDocument(bool automatic)
{
    TFormMfat3& f = DetailFormInstance();
    // The menu entry doubles as the permission check: when it is hidden or disabled, the command
    // returns without doing anything.
    const QAction* entry = automatic ? f.ProduzioneAutomatica1 : f.ProduzioneManuale1;
    if (!entry->isVisible() || !entry->isEnabled())
        return;
    WaitCursor wait;
    // 2.
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Document 12 gives "12/" and the year; a document without a number gives just "/" and the
    // year.
    const QString reference = (h.NumDoc == 0 ? QString() : QString::number(h.NumDoc)) + QLatin1Char('/')
                              + FormatYearForDates(CurrentDocumentYear);
    // 3.
    const bool purchase = IsPurchaseDocument();
    bool failed = false;
    QStringList lines;
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        // Changes the grid itself, so it must come before the cells are read for the list.
        UpperCaseRowCodeAndDescription(row);
        // Each row adds exactly sixteen entries in a fixed order: code, description, quantity,
        // unit, reference, six extra columns, four categories and the kBomColumn cell. Blank cells
        // are added too, which keeps the positions aligned from row to row.
        lines << cell(row, kCode) << cell(row, kDescription);
        QString quantity = cell(row, kQuantity);
        // Purchase documents hand over the quantity with its sign reversed, so 5 goes out as -5; a
        // blank stays blank instead of becoming zero.
        if (purchase && !IsBlank(quantity))
            quantity = FormatNumber(QuantityFormatCode, true, -ParseNumberFlag(quantity, QuantityFormatCode, failed));
        lines << quantity << cell(row, kUnit) << reference;
        for (int i = 0; i < 6; ++i)
            lines << cell(row, kExtra1 + i);
        for (int letter = kCategory6; letter <= kCategory5; ++letter)
            lines << cell(row, letter);
        lines << GridCellText(grid(), row, kBomColumn);
    }
    // The wait cursor ends here, before the messages and the production form that need the user.
    wait.release();
    ReportNumericError(failed, QStringLiteral("Quantità"));
    // 1 and 4. A list that cannot be written stops before the production run, and says so.
    if (!WriteProductionTempList(lines))
        return;
    // Cleared before the form opens, so that a true value afterwards can only come from this run
    // and not from an earlier one.
    ProductionRunPosted = false;
    RetailServices().OpenProductionRunForm(ArticlesArchive.get(), 1, automatic ? 1 : 0, HeaderFormState.HeaderTitle);
    // 5.
    if (IsOrderInProductionMode() && ProductionRunPosted) {
        // The printed state is kept in both the header record and the header form's state, so both
        // are set before the refresh.
        CurrentDocumentHeader.REC.StampatoDoc3 = 1;
        HeaderFormState.HeaderPrintedFlags = 1;
        RefreshDetailForm(true);
    }
}

// --- Lire and euro ----------------------------------------------------------------------------------------

void ConvertDetailPrices(bool toEuro)
{
    bool failed = false;
    const int code = GetPriceFormatCode();
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        const QString text = cell(row, kPrice);
        if (IsBlank(text))
            continue;
        // The cell does not say which currency it holds, so the caller must choose the direction;
        // calling twice with the same one converts the prices twice.
        const double price = ParseNumberFlag(text, code, failed);
        setCell(row, kPrice, FormatNumber(code, true, toEuro ? ConvertLireToEuro(price) : ConvertEuroToLire(price)));
        // Receives only the row number, so the converted price must already be in its cell.
        RecomputeRowAmount(row);
    }
    ReportNumericError(failed, QStringLiteral("Importo"));
    RefreshDetailForm(true);
}

}  // namespace zel
