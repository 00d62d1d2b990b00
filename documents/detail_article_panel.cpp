// The article panel of the detail editor: what the Totali and Info pages show of the current row's
// article (stock and what remains of it, minimum stock, list prices, costs, mark-up, suppliers,
// packages and warehouse quantities) and the warnings it gives on the way.

#include "documents/detail_prices.h"

#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "masterdata/element_notes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {

namespace {

// The values run on from 1, so kPrice is 5 and kCategory6 is 10, and DetailColumnPosition turns
// such a value into a grid column. A name put in the middle would shift those after it and send
// reads and writes to other columns.
enum Letter {
    kCode = 1, kDescription, kQuantity, kDiscount, kPrice, kAmount, kVat, kUnit, kPackages, kCategory6,
};

// Windows colour values hold blue, green and red from the high byte down, so 0x8080FF is full red
// lightened with equal blue and green.
constexpr int kRemainingRed = 0x8080FF;
constexpr int kUnderMinimumColour = 0xEDE0C0;

TFormMfat3& F()
{
    return DetailFormInstance();
}

QString cell(int row, int letter)
{
    return GridCellText(F().JvSg, row, DetailColumnPosition(letter));
}

void setCell(int row, int letter, const QString& text)
{
    SetGridCellText(F().JvSg, row, DetailColumnPosition(letter), text);
}

void setTextColour(QLabel* label, int windowsColour)
{
    // The palette is copied and one role changed in it, so the label's other colours stay as they
    // were.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ColourFromWindowsValue(windowsColour));
    label->setPalette(p);
}

constexpr int kMinimumStockBlue = 0xFF0000;

void resetTextColour(QLabel* label)
{
    // A default palette drops what setTextColour put on the label, which then inherits its colours
    // again.
    label->setPalette(QPalette());
}

// A label of the Info page by name, made on first use below the page's other labels.
QLabel* infoLabel(const QString& name)
{
    QWidget* page = F().TabSheets[kPageInfo];
    // The search stops at direct children, so the price labels inside the nested "InfoPrices" box
    // are neither found here nor counted for the placing below.
    if (auto* label = page->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly))
        return label;
    auto* label = new QLabel(page);
    label->setObjectName(name);
    if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) {
        // The new label is already a child of the page and counts itself: as the seventh it gets n
        // = 7, hence row 4 + 2 = 6 and column 1. Places therefore follow the order in which the
        // labels are first asked for.
        const int n = page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size();
        grid->addWidget(label, 4 + n / 3, n % 3);
    }
    return label;
}

void showInfo(const QString& name, const QString& caption, const QString& value, bool visible = true)
{
    QLabel* label = infoLabel(name);
    // The text is set even when the label is to be hidden, and an empty caption drops the colon
    // with it.
    label->setText(caption.isEmpty() ? value : caption + QStringLiteral(": ") + value);
    label->setVisible(visible);
}

// The row the panel describes: the row above when the cursor is in an empty row's code column.
int panelRow()
{
    const QTableWidget* g = F().JvSg;
    // Without a current cell this is -1, which is passed on for the caller to reject.
    int row = g->currentRow();
    // With the cursor in the empty code cell of row 4, the panel describes row 3. Row 1 is kept as
    // it is, since there is no article row above it.
    if (row > 1 && g->currentColumn() == DetailColumnPosition(kCode) && IsBlank(cell(row, kCode) + cell(row, kDescription)))
        --row;
    return row;
}

ELEM* lookUpRowArticle(int row)
{
    // This return and the next leave the archive's current element as it was, whereas a lookup
    // that finds nothing sets it to null below.
    if (F().CheckBox_Nasc->isChecked())
        return nullptr;
    const QString code = cell(row, kCode);
    if (IsBlank(code))
        return nullptr;
    ELEM* article = nullptr;
    // A row still marked "New" tries the three lookups in this order and stops at the first hit.
    // Other rows use lookup 1 alone.
    if (GridCellText(F().JvSg, row, 0) == QStringLiteral("New")) {
        article = FindArticle(code, 1);
        if (!article)
            article = FindArticle(code, 2);
        if (!article)
            article = FindArticle(code, 6);
        if (article) {
            // The cell takes the code stored in the article, whichever lookup found it, and the
            // row number replaces "New". The next refresh then goes straight to lookup 1; if
            // nothing was found, the mark stays and the three are tried again.
            setCell(row, kCode, GetElementPredefinedValueTrim(ArticlesArchive.get(), article, FieldRole::ArticleCode));
            SetGridCellText(F().JvSg, row, 0, QString::number(row));
        }
    } else {
        article = FindArticle(code, 1);
    }
    if (ArticlesArchive)
        ArticlesArchive->PElemtr = article;
    return article;
}

// Compares the row's discounted price with the last cost of the cached article, so
// CacheArticleRecord must have run for this row first. A price of 56 against a last cost of 50
// gives a ratio of 1.12, an increase of 12 percent.
void warnCostIncrease(int row, double discountedPrice)
{
    if (!IsPurchaseDocument() || PurchaseCostIncreaseAlertPercent == 0 || DetailPriceState.CostWarnedRow == row)
        return;
    const double lastCost = GetCachedArticleNumber(FieldRole::ArticleLastCost);
    // Without a last cost there is nothing to compare with: the ratio becomes 0, which avoids the
    // division and ends in no warning.
    const double ratio = lastCost == 0 ? 0 : discountedPrice / lastCost;
    if (ratio <= 1 + PurchaseCostIncreaseAlertPercent / 100)
        return;
    // Set before the dialog opens, so that a refresh of the same row in the meantime returns at
    // the first test. One row number is kept, so a warning on another row makes this one eligible
    // again.
    DetailPriceState.CostWarnedRow = row;
    bool showAgain = true;
    ShowMessageDialog(QString(),
                      GetElementNameSingularWithArticle(ArticlesArchive.get()) + QStringLiteral(" \"")
                          + cell(row, kDescription)
                          + QStringLiteral("\" ha subito un aumento del Costo di Acquisto maggiore del ")
                          + FormatNumber(PercentPlusFormatCode, false, PurchaseCostIncreaseAlertPercent).trimmed()
                          + QStringLiteral("%"),
                      false, showAgain, true);
    // The parameters are loaded first so that the save changes this one value and keeps the stored
    // state of the others. The zero has to come after the load, which could overwrite it; it then
    // switches the warning off for every row through the test at the top.
    if (!showAgain) {
        LoadSystemParameters();
        PurchaseCostIncreaseAlertPercent = 0;
        SaveSystemParameters();
    }
}

// Each caption and value by the colour of its article field in the archive structure (the caption
// darker), else the panel's own colour.
void setArticleInfoColours()
{
    // Fallback colours in the same blue-green-red order: 0xFF0000 is blue and 0x000080 a dark red.
    constexpr int kBlue = 0xFF0000, kNavy = 0x800000, kMaroon = 0x000080, kMagenta = 0xFF00FF;
    TFormMfat3& f = F();
    setTextColour(f.Label_Prezzo, GetListPriceFieldColor(true));
    setTextColour(f.Label_PrezzoV, GetListPriceFieldColor(false));
    struct Pair {
        QLabel* caption;
        QLabel* value;
        int role;
        int colour;
    };
    // The minimum stock takes its colours with the remainder, which may mark it.
    for (const Pair& p : {Pair{f.Label_Giac, f.Label_GiacV, FieldRole::ArticleCurrentQuantity, kBlue}}) {
        setTextColour(p.caption, GetArticleFieldColour(p.role, p.colour, true));
        setTextColour(p.value, GetArticleFieldColour(p.role, p.colour, false));
    }
    for (int n = 1; n <= 5; ++n) {
        // The label pointers are filled by BindDetailArticleTools and may still be null. Adding n
        // - 1 to the first role relies on the five sale price roles being consecutive.
        if (QLabel* label = f.InfoPriceLabels[size_t(n - 1)])
            setTextColour(label, GetArticleFieldColour(FieldRole::ArticleSalePrice1 + n - 1, kBlue, false));
    }
    // The Info page shows caption and value in one label.
    const std::pair<const char*, std::pair<int, int>> infos[] = {
        {"Info_Giac", {FieldRole::ArticleCurrentQuantity, kBlue}},
        {"Info_Sconti", {GetArticleDiscountFieldId(), kMaroon}},
        {"Info_PrezzoMedio", {FieldRole::ArticleAverageSalePrice, kBlue}},
        {"Info_Costi", {FieldRole::ArticleLastCost, kNavy}},
        {"Info_CostiMedi", {FieldRole::ArticleHistoricalAverageCost, kNavy}},
        {"Info_Ricarico", {FieldRole::ArticleMarkup, kMagenta}}};
    // The names must match those given to showInfo, because infoLabel would create an empty label
    // for an unknown one. RefreshArticlePanel calls this last, when the six labels exist.
    for (const auto& [name, field] : infos)
        setTextColour(infoLabel(QString::fromLatin1(name)), GetArticleFieldColour(field.first, field.second, false));
    setTextColour(f.Label_Fornitori, GetArticleFieldColour(FieldRole::ArticleSuppliers, kNavy, false));
}

void alertArticleNote(ELEM* article)
{
    // Without a note field in the archive's structure, NcNote is not positive and there is nothing
    // to look up.
    RecArchivio* a = ArticlesArchive.get();
    if (!a || a->DAT.NcNote <= 0)
        return;
    const QString note = GetElementPredefinedValueTrim(a, article, a->DAT.NcNote);
    const QString code = GetElementPredefinedValueTrim(a, article, FieldRole::ArticleCode);
    // The note's text is itself the filter matched against the document kind's letter. Only the
    // last alerted code is remembered: repeated refreshes on article A alert once, while moving
    // from A to B and back shows A's note again if B's was shown too.
    if (!CategoryFilterMatches(GetDocumentKindLetter(), note) || code == DetailFormState.LastNoteAlertedArticle)
        return;
    // Remembered before the notes open, so a refresh during the dialog does not open them a second
    // time.
    DetailFormState.LastNoteAlertedArticle = code;
    QString summary;
    ShowElementNotes(GetElementPredefinedValueTrim(a, article, FieldRole::ArticleDescription), note, QString(), summary,
                     false, true, article->CodiceInt, a);
}

}  // namespace

// Shortens the text until it ends at least 6 pixels before the page's edge. Measuring is left to
// the caller's function, so the cutting itself depends on no font.
QString FitSuppliersText(const QString& text, int labelLeft, int pageWidth,
                         const std::function<int(const QString&)>& width)
{
    QString fitted = text;
    // Each round removes ten characters and adds three dots, seven fewer in all, and later rounds
    // cut the earlier dots away with the rest. A text of 40 characters can go to 33, 26, 19 and
    // 12. At 15 or fewer it stops, even if still too wide.
    while (labelLeft + width(fitted) + 6 > pageWidth && fitted.size() > 15)
        fitted = fitted.left(fitted.size() - 10) + QStringLiteral("...");
    return fitted;
}

// Looks the article up, caches it, then fills the labels from the cache. The steps share three
// things: the cached article, the stock marker, which is collected on the way and written once in
// step 8, and the parse flag, reported at the end. Besides showing values it can write to the
// grid: the code of a "New" row, the marker, the packages and the quantity.
void RefreshArticlePanel()
{
    TFormMfat3& f = F();
    const int row = panelRow();
    if (row < 1)
        return;
    const bool sales = IsSalesDocument();
    const QString code = cell(row, kCode);

    // 1. The article.
    ELEM* article = lookUpRowArticle(row);
    // Must come before the GetCachedArticle calls below: they name a field but no article, and so
    // depend on what was cached here.
    CacheArticleRecord(article);
    const bool found = article != nullptr;
    // The marker's values exclude one another: "3" needs an article that was not found, while "2"
    // and "1" arise in step 7, which needs a found one. "2" wins over "1", and
    // ComputeRowStockMarker is asked when none of them applies.
    QString marker = !IsBlank(code) && !found && !f.CheckBox_Nasc->isChecked() ? QStringLiteral("3") : QString();
    if (f.CheckBox_Sottosc->isChecked() && !found)
        WarnArticleNotInArchive(code, cell(row, kDescription));

    // 2. What shows.
    const bool stock = found && ArticleArchiveHasField(FieldRole::ArticleCurrentQuantity);
    const bool costs = found && CanSeePurchaseCosts() && ArticleArchiveHasField(FieldRole::ArticleLastCost);
    for (QLabel* l : {f.Label_Prezzo, f.Label_PrezzoV, f.Label_Fornitori})
        l->setVisible(found);
    for (QLabel* l : {f.Label_Giac, f.Label_GiacV, f.Label_ScMin, f.Label_ScMinV})
        l->setVisible(stock);
    f.AnagraficaArticolo1->setEnabled(found);
    f.VisualizzaArticolo1->setEnabled(found && DetailFormState.ArchiveCommandsAllowed);
    f.FotoArticolo1->setEnabled(found && DetailFormState.ArchiveCommandsAllowed);

    // 3. The list price and the discounted price of the row.
    bool failed = false;
    const QString quantityText = cell(row, kQuantity);
    // The same flag goes to every parse in this method, so that several unreadable cells lead to
    // one report.
    const double quantity = ParseNumberFlag(quantityText, QuantityFormatCode, failed);
    const double price = ParseNumberFlag(cell(row, kPrice), GetPriceFormatCode(), failed);
    const double factor = GetDiscountTextFactor(cell(row, kDescription), cell(row, kDiscount));
    const double discounted = price * factor;
    // Cleared before the price is computed, because it is read right afterwards for the "(Tab)"
    // suffix and again in step 9. A value left from another row would mark the wrong price.
    DetailPriceState.PriceFromQuantityTable = false;
    QString listPrice;
    if (found) {
        listPrice = ComputeArticlePrice(code, quantityText, cell(row, kCategory6), false, false, false);
        f.Label_Prezzo->setText(GetListPriceCaption());
        f.Label_PrezzoV->setText(listPrice + (DetailPriceState.PriceFromQuantityTable ? QStringLiteral(" (Tab)") : QString()));
    }
    const bool withDiscount = !IsBlank(cell(row, kDiscount));
    f.Label_PrzSc->setVisible(withDiscount);
    f.Label_PrzScV->setVisible(withDiscount);
    if (withDiscount)
        f.Label_PrzScV->setText(FormatNumber(GetAmountFormatCode(), true, discounted));

    // 4. A purchase cost that went up beyond the threshold.
    if (found)
        warnCostIncrease(row, discounted);

    // 5. The article's note, shown once per article when it is meant for this kind.
    if (found)
        alertArticleNote(article);

    // 6. Stock and minimum stock.
    const QString stockText = stock ? GetCachedArticleQuantity(FieldRole::ArticleCurrentQuantity) : QString();
    f.Label_GiacV->setText(stockText);
    f.Label_GiacV->setToolTip(QStringLiteral("Indica la quantità attuale esistente in Magazzino"));
    f.Label_ScMinV->setText(GetCachedArticleValue(FieldRole::ArticleMinimumStock));
    showInfo(QStringLiteral("Info_Giac"), f.Label_Giac->text(), stockText, stock);

    // 7. What remains after the row.
    resetTextColour(f.Label_Restano);
    resetTextColour(f.Label_RestanoV);
    // The minimum stock gets its normal colours here, before the test that may replace them.
    // Setting them in step 12 would wipe out the mark.
    setTextColour(f.Label_ScMin, GetArticleFieldColour(FieldRole::ArticleMinimumStock, kMinimumStockBlue, true));
    setTextColour(f.Label_ScMinV, GetArticleFieldColour(FieldRole::ArticleMinimumStock, kMinimumStockBlue, false));
    const bool remains = sales && CurrentDocumentHeader.REC.TipoDocForn2 == 11 && stock && !IsBlank(code) && quantity != 0;
    f.Label_Restano->setVisible(remains);
    f.Label_RestanoV->setVisible(remains);
    const bool composed = GetCachedArticleValue(FieldRole::ArticleComposed).startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
    if (remains) {
        // A credit note brings goods back: with 10 in stock and a quantity of 4, moved is -4 and
        // 14 remain, where an ordinary sale leaves 6.
        const double moved = CurrentDocumentHeader.REC.NotaCreditoOk ? -quantity : quantity;
        const QString available = GetCachedArticleValue(FieldRole::ArticleAvailableQuantity);
        // The available quantity counts when the option is on and the field is filled; a blank
        // field falls back to the current quantity instead of being read as zero.
        const bool useAvailable = CommittedIncomingQuantitiesOn && !IsBlank(available);
        const double base = useAvailable ? GetCachedArticleNumber(FieldRole::ArticleAvailableQuantity)
                                         : GetCachedArticleNumber(FieldRole::ArticleCurrentQuantity);
        // Once the document is posted, the base already contains the row's movement, so it is
        // shown without subtracting the quantity again.
        const bool posted = (CurrentDocumentHeader.REC.ScaricatoMag & 1) != 0;
        const double remaining = posted ? base : base - moved;
        QString text = FormatNumber(QuantityFormatCode, false, remaining).trimmed();
        // The small tolerance keeps rounding residue such as -0.000001 from being treated as a
        // shortage.
        if (remaining < -5e-6) {
            setTextColour(f.Label_Restano, kRemainingRed);
            setTextColour(f.Label_RestanoV, kRemainingRed);
            text += QStringLiteral(" <<< ");
            // A posted document still shows the red figure but gives no warning. Composed articles
            // get both, yet neither marker "2" nor "1".
            if (!posted)
                WarnQuantityNotAvailable(code);
            if (f.CheckBox_Sottosc->isChecked() && !composed)
                marker = QStringLiteral("2");
        }
        f.Label_RestanoV->setText(text);
        const double minimum = GetCachedArticleNumber(FieldRole::ArticleMinimumStock);
        // A minimum of zero means that no minimum is watched. The arrows are added to the text
        // that step 6 writes afresh at each refresh, so they do not pile up.
        if (minimum != 0 && base - moved < minimum) {
            setTextColour(f.Label_ScMin, kUnderMinimumColour);
            setTextColour(f.Label_ScMinV, kUnderMinimumColour);
            f.Label_ScMinV->setText(f.Label_ScMinV->text() + QStringLiteral(" <<< "));
            if (marker.isEmpty() && f.CheckBox_Sottosc->isChecked() && !composed)
                marker = QStringLiteral("1");
        }
    }

    // 8. The marker: the colour when still blank; a repaint when it changed.
    if (found && marker.isEmpty())
        marker = ComputeRowStockMarker(row);
    // Comparing first spares the grid a write and a full repaint on refreshes that change nothing,
    // such as moving along the same row.
    if (GridCellText(f.JvSg, row, kMarkerColumn) != marker) {
        SetGridCellText(f.JvSg, row, kMarkerColumn, marker);
        f.JvSg->viewport()->update();
    }

    // 9. The Info page.
    for (int n = 1; n <= 5; ++n) {
        QString value = GetCachedArticleValue(FieldRole::ArticleSalePrice1 + n - 1);
        // This text does not parse as a number, which is how InfoPriceWatcher knows not to take it
        // as a price.
        if (n == 1 && value.isEmpty() && DetailPriceState.PriceFromQuantityTable)
            value = QStringLiteral("Tab x Q.tà");
        QLabel* label = f.InfoPriceLabels[size_t(n - 1)];
        if (label) {
            label->setText(value);
            // The parent is the box holding the five prices with their captions, so hiding it
            // hides the captions too.
            label->parentWidget()->setVisible(found);
        }
    }
    showInfo(QStringLiteral("Info_Sconti"), QStringLiteral("Sconti"), GetCachedArticleValue(GetArticleDiscountFieldId()),
             found);
    showInfo(QStringLiteral("Info_ScontoRiga"), QStringLiteral("Sconto riga"), cell(row, kDiscount), found);
    const bool bands = DocumentParameters.DetailDiscountSource == 3;
    showInfo(QStringLiteral("Info_Listino"), QString(), GetCostPriceListName(CurrentDocumentHeader.REC.Listino, bands));
    f.Button_Listino->setText(bands ? QStringLiteral("Fascia sconto appl.") : QStringLiteral("Listino applicato"));
    f.Button_Listino->setToolTip(bands ? QStringLiteral("Scelta della fascia di sconto da applicare")
                                       : QStringLiteral("Scelta del listino da applicare"));
    showInfo(QStringLiteral("Info_PrezzoMedio"), QStringLiteral("Prezzo Medio Vendita"),
             GetCachedArticleValue(FieldRole::ArticleAverageSalePrice), found);
    QStringList lastCosts;
    // Pairs each cost with its date by adding i to both roles, which relies on the three roles of
    // each kind being consecutive.
    for (int i = 0; i < 3; ++i)
        lastCosts << GetCachedArticleValue(FieldRole::ArticleLastCost + i) + QLatin1Char(' ')
                         + GetCachedArticleValue(FieldRole::ArticleLastSupplyDate + i);
    showInfo(QStringLiteral("Info_Costi"), QStringLiteral("Costi"), lastCosts.join(QStringLiteral(" / ")), costs);
    showInfo(QStringLiteral("Info_CostiMedi"), QStringLiteral("Costo medio"),
             GetCachedArticleValue(FieldRole::ArticleHistoricalAverageCost) + QString(6, QLatin1Char(' '))
                 + GetCachedArticleValue(FieldRole::ArticleCurrentAverageCost),
             costs);
    showInfo(QStringLiteral("Info_Ricarico"), QStringLiteral("Ricarico %"), GetCachedArticleValue(FieldRole::ArticleMarkup),
             costs);
    if (found && costs) {
        QString markUp;
        CheckRowPriceAgainstCost(cell(row, kDescription), FormatNumber(GetPriceFormatCode(), false, discounted),
                                 GetCachedArticleValue(FieldRole::ArticleLastCost), markUp, sales,
                                 GetCachedArticleValue(FieldRole::ArticleMaximumDiscount),
                                 GetCachedArticleValue(FieldRole::ArticleMinimumPrice),
                                 cell(row, kDiscount), cell(row, kVat));
        showInfo(QStringLiteral("Info_Margine"), QString(), markUp);
    }
    {
        // Prices and amounts the other way round as to VAT.
        const double amount = ParseNumberFlag(cell(row, kAmount), GetPriceFormatCode(), failed);
        // Turns the rate into a factor, for example 1.22. With VAT included, an amount of 122 for
        // 2 pieces gives 50 each and 100 in total; with VAT excluded, 100 for 2 pieces gives 61
        // each and 122 in total.
        const double vat = 1 + GetVatCodeRatePart(ParseNumberFlag(cell(row, kVat), PercentPlusFormatCode, failed)) / 100;
        const bool included = PricesIncludeVat();
        const QString side = sales ? QStringLiteral("Prezzo") : QStringLiteral("Costo");
        const QString way = included ? QStringLiteral(" IVA esclusa") : QStringLiteral(" IVA compresa");
        // Worked out from the row's amount, not its price cell. A quantity of zero gives 0 instead
        // of a division by zero.
        const double unit = quantity == 0 ? 0 : included ? amount / (quantity * vat) : amount * vat / quantity;
        const double total = included ? amount / vat : amount * vat;
        showInfo(QStringLiteral("Info_PrezzoIva"), side + way, FormatNumber(SalesPriceFormatCode, true, unit), found);
        showInfo(QStringLiteral("Info_ImportoIva"), QStringLiteral("Importo") + way,
                 FormatNumber(GetAmountFormatCode(), true, total), found);
    }
    if (DocumentParameters.PersonalPriceListUse > 0)
        showInfo(QStringLiteral("Info_Personale"), QString(), DescribeCustomPrice(code), found);
    {
        const QString suppliers = GetCachedArticleValue(FieldRole::ArticleSuppliers);
        // Measured with the label's own font, so the cut agrees with what is drawn.
        const QFontMetrics metrics(f.Label_Fornitori->font());
        f.Label_Fornitori->setText(FitSuppliersText(suppliers, f.Label_Fornitori->x(), f.TabSheets[kPageInfo]->width(),
                                                    [&](const QString& t) { return metrics.horizontalAdvance(t); }));
        f.Label_InfoNota->setText(GetCachedArticleLabelledValue(FieldRole::ArticleInfo));
        f.Label_Info1->setText(f.Label_InfoNota->text());
    }

    // 10. Packages.
    const int packagesMode = DocumentParameters.PackagesMode;
    // Modes 1 to 3 derive the packages from the quantity, mode 4 the quantity from the packages.
    // Only a blank cell is filled, so a typed value stays.
    if (found && packagesMode >= 1 && packagesMode <= 3 && IsBlank(cell(row, kPackages)) && !IsBlank(quantityText)) {
        QString packages;
        FormatPackageCount(quantityText, GetCachedArticleValue(FieldRole::ArticlePiecesPerPackage), packages);
        setCell(row, kPackages, packages);
    } else if (found && packagesMode == 4 && IsBlank(quantityText)) {
        QString computed;
        FormatQuantityFromPackages(cell(row, kPackages), GetCachedArticleValue(FieldRole::ArticlePiecesPerPackage),
                                   QString(), computed);
        if (!computed.isEmpty()) {
            setCell(row, kQuantity, computed);
            // The amount depends on the quantity just written and would otherwise still belong to
            // the blank one.
            RecomputeRowAmount(row);
        }
    }

    // 11. Warehouse quantities.
    if (!f.Label_Mag->isHidden()) {
        const QString quantities = FormatWarehouseQuantities();
        f.WarehouseLabels[0]->setText(quantities);
        showInfo(QStringLiteral("Info_Magazzini"), QString(), quantities);
    }

    // 12. The colours.
    setArticleInfoColours();
    // Reported last, so the panel is complete before any message appears.
    ReportNumericError(failed, QString());
}

}  // namespace zel
