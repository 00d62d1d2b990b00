// The goods loading's article lookup: a typed code placed with its article, the articles selected in
// the archive written into the rows, the proposed cost, discount and quantity, the quantity bands
// and the duplicate check.
#include "warehouse/goods_loading_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/code_checks.h"
#include "archive/file_dialogs.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/text_utils.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "documents/detail_article_commands.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "documents/active_warehouse.h"
#include "documents/article_lookup.h"
#include "documents/document_totals.h"
#include "documents/refresh_fields_dialog.h"
#include "documents/document_parameters.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"
#include "masterdata/element_photos.h"
#include "masterdata/record_editor.h"
#include "printing/photo_catalogue.h"
#include "warehouse/warehouse_forms.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "warehouse/warehouse_movement.h"
#include "core/retail_hooks.h"
#include "warehouse/article_rows_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

RecArchivio* articles()
{
    return ArticlesArchive.get();
}

// Field numbers count from 1, so a result below 1 means the archive has no field with this role.
bool hasRole(int role)
{
    return articles() && GetPredefinedFieldNumber(articles(), role) >= 1;
}

// Category text of a role: its leading number, "-" and the entry's name of the kind.
QString roleCategoryText(const ELEM* article, int role, int kind)
{
    // For a field text of "12 abc" the digits give 12, and the result is "12-" plus the entry's
    // name, or just "12" when the entry has no name.
    const QString text = ArticleRoleText(article, role);
    int n = 0;
    while (n < text.size() && text.at(n).isDigit())
        ++n;
    // A text without leading digits converts to 0 and is dropped by the same range test as a
    // number above 250.
    const int number = text.left(n).toInt();
    if (number < 1 || number > 250)
        return {};
    QString name = FormatCategoryEntry(kind, number, 2);
    name = name.trimmed();
    return name.isEmpty() ? QString::number(number) : QString::number(number) + u'-' + name;
}

// Entry `type` of the blank-separated "Sconti sugli Acquisti" read as a number.
double priceListEntry(const ELEM* article, int type)
{
    return ParseNumberOrZero(SplitDiscountText(ArticleRoleText(article, FieldRole::ArticlePurchaseDiscounts), type), 0);
}

// A whole number from -1 to -5 in the discounts field names a sale price list instead of a
// discount: -3 means list 3, while -2.5 and -6 do not select a list.
bool selectsPriceList(double entry)
{
    return entry <= -1 && entry >= -5 && entry == int(entry);
}

}  // namespace

// Picks the article field that supplies the cost. Under discount source 3 the article's own entry
// for the price type decides: -3 leads to ArticleSalePrice1 + 2, and an entry that selects no list
// falls back to ArticleSalePrice1. Under the other sources price types 1 to 5 name a sale price
// and 7 the last cost; the remaining types give an empty text. The arithmetic needs the five sale
// price roles to be numbered consecutively.
QString TFormCarPro::GetProposedPurchasePrice(const ELEM* article, bool withConversionFactor) const
{
    int role = 0;
    if (DocumentParameters.DetailDiscountSource == 3) {
        const double entry = priceListEntry(article, priceType);
        role = FieldRole::ArticleSalePrice1 + (selectsPriceList(entry) ? int(-entry) - 1 : 0);
    } else if (priceType >= 1 && priceType <= 5) {
        role = FieldRole::ArticleSalePrice1 + priceType - 1;
    } else if (priceType == 7) {
        role = FieldRole::ArticleLastCost;
    }
    if (role == 0)
        return {};
    QString cost = ArticleRoleText(article, role);
    // The factor applies to price type 7 only: a cost of 12 with factor 0.5 is proposed as 6. An
    // empty cost stays empty, and a missing or zero factor leaves the cost unscaled instead of
    // wiping it out.
    if (withConversionFactor && priceType == 7 && !cost.isEmpty() && hasRole(FieldRole::ArticleConversionFactor)) {
        const double factor = ParseNumberOrZero(ArticleRoleText(article, FieldRole::ArticleConversionFactor), 0);
        if (factor != 0)
            cost = FormatNumber(PurchaseCostFormatCode, false, ParseNumberOrZero(cost, PurchaseCostFormatCode) * factor);
    }
    return cost;
}

QString TFormCarPro::GetProposedDiscountText(const ELEM* article) const
{
    // Source 1 gives the counter's fixed discounts, the same for each article; source 2 takes the
    // article's whole discount text; source 3 takes just the entry that belongs to the current
    // price type.
    switch (DocumentParameters.DetailDiscountSource) {
    case 1: {
        QString text;
        FormatDiscountText(CurrentCounterParameters.FixedDiscount2, CurrentCounterParameters.FixedDiscount3, text, CurrentCounterParameters.FixedDiscount1);
        return text;
    }
    case 2:
        return ArticleRoleText(article, FieldRole::ArticlePurchaseDiscounts);
    case 3: {
        const QString entry = SplitDiscountText(ArticleRoleText(article, FieldRole::ArticlePurchaseDiscounts), priceType);
        // An entry that selects a price list has already been used by GetProposedPurchasePrice to
        // choose the cost, so it must not show up as a discount too.
        return selectsPriceList(ParseNumberOrZero(entry, 0)) ? QString() : entry.trimmed();
    }
    default:
        return {};
    }
}

QString TFormCarPro::GetDefaultQuantityText(const ELEM* article) const
{
    const QString text = ArticleRoleText(article, FieldRole::ArticleDefaultQuantity);
    // The system settings hold no default quantity of their own: one piece.
    const double quantity = text.isEmpty() ? 1 : ParseNumberOrZero(text, QuantityFormatCode);
    return FormatNumber(QuantityFormatCode, false, quantity);
}

// Writes one article into the row and returns the first row after it, counting the extra
// description rows, so that the caller can place the next article there. blankCode is raised for
// an article without a code and left alone otherwise, which lets one flag collect the result over
// several articles.
int TFormCarPro::PutArticleIntoGoodsRow(const ELEM* article, int row, bool& blankCode)
{
    const auto column = [this](int letter) { return GoodsColumn(letter); };
    const auto cell = [&](int r, int letter) { return GridCellText(JvSg, r, column(letter)); };
    const auto set = [&](int r, int letter, const QString& text) { SetGridCellText(JvSg, r, column(letter), text); };

    // Read before the code cell is overwritten: both the update decision and the later test for a
    // changed code compare against the old content.
    const QString previousCode = cell(row, kGoodsCode).trimmed();
    // Grows the grid before its end is reached, which leaves room for the description rows below.
    // With 200 rows, row 185 is the first to trigger it and asks for 335.
    if (row >= JvSg->rowCount() - 15)
        ensureRowCount(row + 150);
    // A row counts as new when it has no code or no description. A filled row gets its quantity
    // and discount replaced only when the substitution box is ticked.
    const bool update = CheckBoxSostituzione->isChecked() || previousCode.isEmpty()
                        || cell(row, kGoodsDescription).trimmed().isEmpty();
    const QString code = ArticleRoleText(article, FieldRole::ArticleCode);
    if (code.isEmpty())
        blankCode = true;
    // Collected for the duplicate check in RicercaAltroArchivioClick, which splits the text at the
    // bars and skips empty parts, so an article without a code does no harm there.
    placedCodes += code + u'|';
    set(row, kGoodsCode, code);
    set(row, kGoodsDescription, ArticleRoleText(article, FieldRole::ArticleDescription));
    if (update) {
        // The default quantity is multiplied by the factor left by the code lookup: a default of 2
        // with a factor of 6 gives 12. Code that places an article without such a lookup must
        // first set the factor to 1.
        double quantity = ParseNumberOrZero(GetDefaultQuantityText(article), QuantityFormatCode);
        if (hasRole(FieldRole::ArticlePackageCode))
            quantity *= ArticleCodeQuantityFactor;
        set(row, kGoodsQuantity, FormatNumber(QuantityFormatCode, false, quantity));
        set(row, kGoodsDiscount, GetProposedDiscountText(article));
    }
    // A different code brings its own cost, VAT, unit and categories even where the row is not
    // being replaced; the quantity and discount already in the row are then kept.
    if (update || code != previousCode) {
        set(row, kGoodsCost, GetProposedPurchasePrice(article, true));
        set(row, kGoodsVat, ArticleRoleText(article, FieldRole::ArticleVat));
        const QString unit = ArticleRoleText(article, FieldRole::ArticleUnit);
        set(row, kGoodsUnit, unit);
        // A percentage row without a cost of its own takes its base from the nearest row above
        // that has an amount and is not itself a percentage. Without such a row the cost stays
        // empty.
        if (unit == QStringLiteral("%") && cell(row, kGoodsCost).isEmpty()) {
            for (int above = row - 1; above >= 1; --above) {
                if (cell(above, kGoodsUnit) == QStringLiteral("%") || cell(above, kGoodsAmount).trimmed().isEmpty())
                    continue;
                const QString discount = cell(above, kGoodsDiscount);
                if (discount.trimmed().isEmpty()) {
                    set(row, kGoodsCost, cell(above, kGoodsAmount));
                } else {
                    // The amount above already contains its discount, so the base is rebuilt from
                    // quantity and cost, and the discount is copied beside it. For 3 pieces at 20
                    // with discount 10 this row gets cost 60 and discount 10.
                    const double base = ParseNumberOrZero(cell(above, kGoodsQuantity), QuantityFormatCode)
                                        * ParseNumberOrZero(cell(above, kGoodsCost), PurchaseCostFormatCode);
                    set(row, kGoodsCost, FormatNumber(PurchaseCostFormatCode, false, base));
                    set(row, kGoodsDiscount, discount);
                }
                break;
            }
        }
        set(row, kGoodsCategory0, roleCategoryText(article, FieldRole::ArticleMerchandiseCategory, 6));
        set(row, kGoodsCategory1, roleCategoryText(article, FieldRole::ArticleCategoryA, 3));
        set(row, kGoodsCategory2, roleCategoryText(article, FieldRole::ArticleCategoryB, 4));
        // Without warehouses in the archive the column keeps the article's category C.
        if (ActiveWarehouse.on && WarehouseCount() >= 1) {
            // The warehouse index counts from 0 and the category entries from 1, so index 0 shows
            // entry 1. Kind 5 is the same table that category C uses in the other branch.
            const int number = ActiveWarehouse.index + 1;
            QString name = FormatCategoryEntry(5, number, 2);
            name = name.trimmed();
            set(row, kGoodsCategory3, name.isEmpty() ? QString::number(number) : QString::number(number) + u'-' + name);
        } else {
            set(row, kGoodsCategory3, roleCategoryText(article, FieldRole::ArticleCategoryC, 5));
        }
        // Comes after the proposed cost and the percentage base because the cost typed on the form
        // overrides both.
        if (mode == 2 && CheckBoxCosto->isChecked())
            set(row, kGoodsCost, ReformatNumberText(EditCosto->text(), PurchaseCostFormatCode, false));
    }
    // Needs the final quantity, cost and discount, so it must follow all the writes to the row
    // above.
    ComputeGoodsRowAmount(row);
    ++row;

    // The article's further descriptions lie in the fields right after the main one: with
    // NumDescrDoc at 3, two more fields are tried, each going into a row of its own below the
    // article.
    const int extra = articles() ? articles()->DAT.NumDescrDoc - 1 : 0;
    const int descriptionField = GetPredefinedFieldNumber(articles(), FieldRole::ArticleDescription);
    for (int i = 1; i <= extra && descriptionField >= 1 && row < JvSg->rowCount(); ++i) {
        const int field = descriptionField + i;
        // Stops at the end of the archive's fields or at a row that already has a description, so
        // text standing below the article is not overwritten. The first empty description field
        // ends the loop as well.
        if (field > articles()->Arita || !cell(row, kGoodsDescription).trimmed().isEmpty())
            break;
        const QString text = GetElementFieldValueTrim(articles(), article, field);
        if (text.isEmpty())
            break;
        set(row, kGoodsDescription, text);
        ++row;
    }
    return row;
}

// Places the elements marked ValidoSel, in archive order. Callers must have set the marks
// beforehand and cleared stale ones, since whatever is still marked ends up in the grid.
void TFormCarPro::PutSelectedArticlesIntoRows(int row)
{
    if (!articles())
        return;
    // Row 0 holds the headers, so a missing current row is taken as row 1.
    row = std::max(row, 1);
    bool blankCode = false;
    int lastPlaced = 0;
    for (ELEM& element : articles()->Elements) {
        if (!element.ValidoSel)
            continue;
        // Remembers where the article itself starts, because the returned row lies past its extra
        // descriptions; the cursor is put on this one. Column 0 holds the row numbers, so the
        // cursor is kept out of it.
        lastPlaced = row;
        row = PutArticleIntoGoodsRow(&element, row, blankCode);
    }
    if (lastPlaced >= 1)
        JvSg->setCurrentCell(std::min(lastPlaced, JvSg->rowCount() - 1), JvSg->currentColumn() < 1 ? 1 : JvSg->currentColumn());
    RefreshGoodsRowInfo();
    // Shown once after the loop, however many of the placed articles lack a code.
    if (blankCode)
        ShowWarning(QStringLiteral("Articolo senza codice. Non verranno effettuate le movimentazioni di magazzino per "
                                   "questo articolo."));
    JvSg->setFocus();
}

// Tries three steps in order: the code as typed, then a search for part of the code if that box is
// ticked, then a new article if that box is ticked. The first step that finds something ends the
// lookup. The placing relies on the search having marked its result as selected.
void TFormCarPro::LookUpTypedCode(int row)
{
    const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
    if (code.isEmpty())
        return;
    if (FindArticleByCode(code)) {
        PutSelectedArticlesIntoRows(row);
        return;
    }
    if (CheckBoxParteCodice->isChecked() && articles()) {
        if (SearchArchiveForText(articles(), code, true, false)) {
            PutSelectedArticlesIntoRows(row);
            return;
        }
        // Articles were offered and none was taken: the user cancelled.
        for (const ELEM& element : articles()->Elements)
            if (element.ValidoGrd)
                return;
    }
    // Reached when the search by part of the code is switched off or left no article on offer, so
    // a cancelled choice does not lead on to creating an article.
    if (CheckBoxNuovoArticolo->isChecked())
        InsertNewArticleForCode(code);
}

void TFormCarPro::LookUpTypedDescription(int row)
{
    if (SearchArticlesByTypedDescription(JvSg, row, GoodsColumn(kGoodsCode), GoodsColumn(kGoodsDescription),
                                         CheckBoxParteDescrizione->isChecked(), articles(), false))
        PutSelectedArticlesIntoRows(row);
}

void TFormCarPro::RicercaClick(bool quick)
{
    if (!articles())
        return;
    const int row = std::max(JvSg->currentRow(), 1);
    if (!SearchArchiveElements(articles(), QStringLiteral("Articolo da inserire"), false, false,
                               true, false, false, quick))
        return;
    PutSelectedArticlesIntoRows(row);
    // The placing leaves the cursor on the last article placed. Without this step the next quick
    // search would start on that same row and write over it.
    if (quick && JvSg->currentRow() + 1 < JvSg->rowCount())
        JvSg->setCurrentCell(JvSg->currentRow() + 1, JvSg->currentColumn());
}

// Imports articles from the user archive by letting it take the place of the articles archive for
// a while, so that the normal search and placing work on it unchanged. The two pointers are
// exchanged, not copied, and the second exchange restores them.
void TFormCarPro::RicercaAltroArchivioClick()
{
    if (!ContactsArchive && !OpenUserArchive())
        return;
    if (!ContactsArchive || !articles())
        return;
    const int row = std::max(JvSg->currentRow(), 1);
    const QString caption = QStringLiteral("Articolo da importare dall'archivio ") + UserArchiveName;
    // Emptied first so that the duplicate check covers only the codes placed by this import.
    placedCodes.clear();
    // The user archive stands in for the articles during the one search and placing.
    std::swap(ArticlesArchive, ContactsArchive);
    // The answer is kept in a variable instead of returning at once, because the archives must be
    // swapped back on both outcomes.
    const bool chosen =
        SearchArchiveElements(articles(), caption, false, false, false, false, false, false);
    if (chosen)
        PutSelectedArticlesIntoRows(row);
    std::swap(ArticlesArchive, ContactsArchive);
    if (!chosen)
        return;
    QString duplicates;
    // Runs after the swap back, so the imported codes are looked up among the form's own articles
    // and not in the archive they came from.
    for (const QString& code : placedCodes.split(u'|', Qt::SkipEmptyParts))
        if (FindArticle(code, 1))
            duplicates += u'"' + code + QStringLiteral("\"  ");
    if (!duplicates.isEmpty())
        ShowInfoWithDetail(QStringLiteral("Attenzione. Codice Articolo duplicato: "), duplicates);
    RefreshGoodsRowInfo();
}

void TFormCarPro::InsertNewArticleForCode(const QString& code)
{
    RecArchivio* a = articles();
    if (!a)
        return;
    const int row = std::max(JvSg->currentRow(), 1);
    // The typed code is handed over only when its box is ticked; otherwise the new article starts
    // without one.
    if (!AddArticleForTypedCode(a, CheckBoxRiporta->isChecked() ? code : QString(), CheckBoxArticolo->isChecked(),
                                CheckBoxBarre->isChecked()))
        return;
    // A factor left from an earlier lookup would multiply the default quantity of the new article.
    ArticleCodeQuantityFactor = 1;
    PutSelectedArticlesIntoRows(row);
}

// Opens the article editor filled in from a goods row. A code that is too long ends it, and one
// that already exists needs the user's consent; an empty code passes both questions of existence
// and goes on to the editor.
void TFormCarPro::CreateArticleFromGoodsRow(int row, bool silent)
{
    RecArchivio* a = articles();
    if (!a || row < 1)
        return;
    const auto cell = [&](int r, int letter) { return GridCellText(JvSg, r, GoodsColumn(letter)).trimmed(); };
    const QString code = cell(row, kGoodsCode);
    if (RefuseArticleCodeTooLong(code))
        return;
    if (!code.isEmpty() && FindArticle(code, 1)
        && !AskYesNo(QStringLiteral("Codice articolo \"") + code + QStringLiteral("\" esistente. Confermi creazione.")))
        return;
    ArticleRowPresets p;
    p.code = code;
    p.descriptions = ArticleRowDescriptions(JvSg, row, GoodsColumn(kGoodsCode), GoodsColumn(kGoodsDescription),
                                            std::max(a->DAT.NumDescrDoc, 1));
    p.discount = cell(row, kGoodsDiscount);
    p.discountRole = FieldRole::ArticlePurchaseDiscounts;
    int costRole = FieldRole::ArticleSalePrice1;
    // The reverse of the choice in GetProposedPurchasePrice: the row's cost goes into the field it
    // would be proposed from. Price type 3 writes sale price 3 and type 7 the last cost; under
    // discount source 3, or with other types, it goes to sale price 1.
    if (DocumentParameters.DetailDiscountSource != 3) {
        if (priceType >= 1 && priceType <= 5)
            costRole = FieldRole::ArticleSalePrice1 + priceType - 1;
        else if (priceType == 7)
            costRole = FieldRole::ArticleLastCost;
    }
    p.price = cell(row, kGoodsCost);
    p.priceRole = costRole;
    p.vat = cell(row, kGoodsVat);
    p.unit = cell(row, kGoodsUnit);
    // Undoes the text built by roleCategoryText, so "12-abc" is stored as "12". The loop needs the
    // four category columns to be numbered consecutively.
    for (int i = 0; i < 4; ++i)
        p.categories[i] = LeadingDigits(cell(row, kGoodsCategory0 + i));
    OpenArticleEditorOnRow(a, p, silent);
}

// Works in two passes. The first marks the rows whose code has no article, and ends there unless
// ask is set; the second drops codes that are too long, asks once for all the rest and creates
// them one by one.
void TFormCarPro::MarkAndCreateNewArticles(bool silent, bool ask)
{
    const int last = CountGoodsRows();
    std::vector<int> created;
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
        const bool missing = IsGoodsRowUsed(row) && !code.isEmpty() && !FindArticle(code, 1);
        // Written for each row, not just the missing ones, so a mark from an earlier run turns
        // back into the row number once the article exists.
        SetGridCellText(JvSg, row, 0, missing ? QStringLiteral("New") : QString::number(row));
        if (missing)
            created.push_back(row);
    }
    if (!created.empty())
        WidenNumberColumnForNewMark(JvSg);
    if (!ask || created.empty())
        return;
    // A code longer than the code field is named and left to be corrected; the others go on.
    QString tooLong;
    // The rows taken out here keep their "New" mark, which shows which codes still need
    // correcting.
    std::erase_if(created, [&](int row) {
        const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
        if (!ArticleCodeTooLong(code))
            return false;
        tooLong += QStringLiteral(" \"") + code + u'"';
        return true;
    });
    if (!tooLong.isEmpty())
        ShowErrorWithDetail(QStringLiteral("Codice articolo più lungo del campo, articolo non creato:"), tooLong);
    if (created.empty())
        return;
    if (!AskYesNo(QStringLiteral("Confermi la creazione di ") + QString::number(created.size())
                  + QStringLiteral(" art.")))
        return;
    for (int row : created) {
        SetGridCellText(JvSg, row, 0, QString::number(row));
        CreateArticleFromGoodsRow(row, silent);
    }
    RefreshGoodsRowInfo();
}

void TFormCarPro::updateCreateCaption(int row)
{
    QAction* item = MenuItem(QStringLiteral("Crea con Dati riga"));
    const QString code = row < 1 ? QString() : GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
    BtnCrea->setText(QStringLiteral("Crea \"") + code + u'"');
    // The button and the menu entry share one condition, so they cannot disagree about whether the
    // row can be used. A row below 1 gives an empty code and disables both.
    const bool enabled = row >= 1 && IsGoodsRowUsed(row);
    BtnCrea->setEnabled(enabled);
    if (item)
        item->setEnabled(enabled);
}

// Reloads the chosen fields from the archive into the rows whose code is found; other rows stay
// untouched. The order of the field list is binding: positions 0 to 5 are the fixed fields and 6
// to 9 the four categories, and the tests below use the same positions.
void TFormCarPro::AggiornaDatiDettaglioClick()
{
    const int last = CountGoodsRows();
    if (last < 1)
        return;
    QStringList fields = {QStringLiteral("Descrizione Articolo"), QStringLiteral("Quantità di default"),
                          QStringLiteral("Prezzo"),  QStringLiteral("Sconti"),
                          QStringLiteral("Aliquota IVA"), QStringLiteral("Unità di Misura")};
    for (int letter = kGoodsCategory0; letter <= kGoodsCategory3; ++letter) {
        QString header = GridCellText(JvSg, 0, GoodsColumn(letter));
        // Takes the leading asterisk off the column title so that the dialog lists the plain name.
        if (header.startsWith(u'*'))
            header.remove(0, 1);
        fields << header;
    }
    if (!ShowRefreshDetailFieldsDialog(fields.join(u'|') + u'|', refreshChoice))
        return;
    // The choice holds one letter for each field, with "S" for yes: an "S" at position 2 reloads
    // the cost. An empty choice means all the fields.
    const auto chosen = [this](int i) { return refreshChoice.isEmpty() || refreshChoice.mid(i, 1) == QStringLiteral("S"); };
    const auto set = [this](int r, int letter, const QString& text) { SetGridCellText(JvSg, r, GoodsColumn(letter), text); };
    const int categoryRoles[4] = {FieldRole::ArticleMerchandiseCategory, FieldRole::ArticleCategoryA,
                                  FieldRole::ArticleCategoryB, FieldRole::ArticleCategoryC};
    // Runs parallel to categoryRoles; the pairs must match those in PutArticleIntoGoodsRow, or
    // names would come from the wrong table.
    const int kinds[4] = {6, 3, 4, 5};
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
        const ELEM* article = code.isEmpty() ? nullptr : FindArticle(code, 1);
        if (!article)
            continue;
        if (chosen(0))
            set(row, kGoodsDescription, ArticleRoleText(article, FieldRole::ArticleDescription));
        if (chosen(1))
            set(row, kGoodsQuantity, GetDefaultQuantityText(article));
        if (chosen(2))
            set(row, kGoodsCost, GetProposedPurchasePrice(article, true));
        if (chosen(3))
            set(row, kGoodsDiscount, GetProposedDiscountText(article));
        if (chosen(4))
            set(row, kGoodsVat, ArticleRoleText(article, FieldRole::ArticleVat));
        if (chosen(5))
            set(row, kGoodsUnit, ArticleRoleText(article, FieldRole::ArticleUnit));
        for (int i = 0; i < 4; ++i)
            if (chosen(6 + i))
                set(row, kGoodsCategory0 + i, roleCategoryText(article, categoryRoles[i], kinds[i]));
        // After all the chosen fields, because the quantity, cost and discount may each have
        // changed.
        ComputeGoodsRowAmount(row);
    }
    RefreshGoodsRowInfo();
}

void TFormCarPro::SceltaListinoClick()
{
    const bool bands = DocumentParameters.DetailDiscountSource == 3;
    // The value handed to the dialog; with discount source 3 or an empty grid it starts as false.
    bool update = !bands && CountGoodsRows() >= 1;
    int choice = priceType;
    const bool confirmed = RetailServices().ChoosePriceListToApply(update, choice, bands, false);
    // Must be set before the loop below, since GetProposedPurchasePrice reads the member and not
    // the dialog's choice.
    if (confirmed)
        priceType = choice;
    LabelListino->setText(GetCostPriceListName(priceType, bands));
    bool changed = false;
    // Type 6 has no article field behind it in GetProposedPurchasePrice, so recomputing would
    // empty the costs already in the rows.
    if (confirmed && update && priceType != 6) {
        const int last = CountGoodsRows();
        for (int row = 1; row <= last; ++row) {
            const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
            const ELEM* article = code.isEmpty() ? nullptr : FindArticle(code, 1);
            if (!article)
                continue;
            SetGridCellText(JvSg, row, GoodsColumn(kGoodsCost), GetProposedPurchasePrice(article, true));
            ComputeGoodsRowAmount(row);
            changed = true;
        }
    }
    if (confirmed)
        WriteGoodsHeaders();
    if (confirmed || changed)
        RefreshGoodsRowInfo();
}

// On a row without a code the double click starts the article search, quick if that menu entry is
// visible. With a code, the VAT, unit and category columns offer a table lookup, and the remaining
// columns open for editing in place.
void TFormCarPro::JvSgDblClick(int row, int column)
{
    if (row < 1 || column < 1)
        return;
    const int letter = GoodsLetterOf(column);
    if (GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed().isEmpty()) {
        RicercaClick(MenuItem(QStringLiteral("Ricerca Rapida"))->isVisible());
        return;
    }
    int fieldRole = 0;
    switch (letter) {
    case kGoodsVat:
        fieldRole = FieldRole::ArticleVat;
        break;
    case kGoodsUnit:
        fieldRole = FieldRole::ArticleUnit;
        break;
    case kGoodsCategory0:
        fieldRole = FieldRole::ArticleMerchandiseCategory;
        break;
    case kGoodsCategory1:
        fieldRole = FieldRole::ArticleCategoryA;
        break;
    case kGoodsCategory2:
        fieldRole = FieldRole::ArticleCategoryB;
        break;
    case kGoodsCategory3:
        fieldRole = FieldRole::ArticleCategoryC;
        break;
    default:
        if (QTableWidgetItem* item = JvSg->item(row, column))
            JvSg->editItem(item);
        return;
    }
    const QString value = LookupArticleFieldTable(GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed(),
                                                  GridCellText(JvSg, row, GoodsColumn(kGoodsCategory0)), fieldRole);
    // An empty answer keeps the cell as it was.
    if (value.isEmpty())
        return;
    SetGridCellText(JvSg, row, column, value);
    // The cell was filled by code, so the commit is called explicitly. Its arguments are column
    // first, then row, the opposite of SetGridCellText.
    CommitGoodsCell(column, row);
    if (letter == kGoodsVat)
        RefreshGoodsRowInfo();
}

void TFormCarPro::VisualizzaArticoloClick()
{
    // Taken before the editor opens, so the refill goes to the row the user started from.
    const int row = JvSg->currentRow();
    if (!currentArticle || !articles())
        return;
    const bool saved = OpenRecordEditorForElement(articles(), currentArticle, 0, 0, false);
    const QString code = row < 1 ? QString() : GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
    // The row is filled again only if the record was saved and the row's code still finds an
    // article; otherwise just the row information is refreshed.
    if (saved && !code.isEmpty() && FindArticle(code, 1)) {
        // PutSelectedArticlesIntoRows places whatever is marked, so older selections have to go
        // before this article is marked alone.
        for (ELEM& element : articles()->Elements)
            element.ValidoSel = false;
        currentArticle->ValidoSel = true;
        ArticleCodeQuantityFactor = 1;
        PutSelectedArticlesIntoRows(row);
        return;
    }
    RefreshGoodsRowInfo();
}

void TFormCarPro::VisualizzaFotoClick()
{
    const int row = JvSg->currentRow();
    if (row >= 1)
        ShowArticlePhotoByCode(GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed());
}

// Turns the articles of the rows into the archive's selection and opens the catalogue on it. A
// code present in several rows is marked just once in effect, and the article of the topmost
// matching row becomes the current one.
void TFormCarPro::CatalogoFotoClick()
{
    if (!articles())
        return;
    for (ELEM& element : articles()->Elements)
        element.ValidoSel = false;
    ELEM* first = nullptr;
    const int last = CountGoodsRows();
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
        if (ELEM* article = code.isEmpty() ? nullptr : FindArticle(code, 1)) {
            article->ValidoSel = true;
            if (!first)
                first = article;
        }
    }
    if (!first)
        return;
    articles()->PElemtr = first;
    ShowPhotoCatalogue(articles(), false);
}

void TFormCarPro::GraficoEsplosioneClick()
{
    if (currentArticle)
        RetailServices().ShowBomTree(articles(), currentArticle);
}

void TFormCarPro::AnalisiClick()
{
    const int row = JvSg->currentRow();
    const QString code = row < 1 ? QString() : GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
    ShowStockLedgerSearch(code, EditNome->text(), 0);
}

void TFormCarPro::TabDescrizioniClick()
{
    const int row = JvSg->currentRow();
    if (row < 1)
        return;
    QString result;
    PickValueFromTable(QStringLiteral("delle descrizioni"), QStringLiteral("Descrizione"), QStringLiteral("DescDoc.tab"),
                       result, 0, true, true, false, QString());
    // With nothing picked the result stays empty and the row keeps its description.
    if (!result.isEmpty())
        SetGridCellText(JvSg, row, GoodsColumn(kGoodsDescription), result);
    RefreshGoodsRowInfo();
}

void TFormCarPro::CalcClick()
{
    const int row = JvSg->currentRow();
    const int column = JvSg->currentColumn();
    if (row < 1 || column < 1)
        return;
    const QString text = GridCellText(JvSg, row, column);
    // Before the quantity the result is added to the text; from the quantity on it replaces the formula.
    if (column < GoodsColumn(kGoodsQuantity)) {
        // The calculator starts empty here, and its result goes after a blank: "abc" with 12
        // becomes "abc 12".
        const QString result = ShowCalculator(QString(), true);
        if (!result.isEmpty())
            SetGridCellText(JvSg, row, column, text + u' ' + result);
    } else {
        SetGridCellText(JvSg, row, column, ShowCalculator(text, true));
        CommitGoodsCell(column, row);
    }
    RefreshGoodsRowInfo();
}

void TFormCarPro::LottoClick()
{
    RecArchivio* a = articles();
    if (!a)
        return;
    // The last element and the count are noted so that an added article can be recognised after
    // the editor closes.
    const ELEM* lastBefore = a->Elements.last();
    const std::size_t countBefore = a->Elements.size();
    const int row = std::max(JvSg->currentRow(), 1);
    OpenRecordEditorForSearched(a, 3);
    ELEM* last = a->Elements.last();
    // The same last element and the same count mean that nothing was added; an empty archive gives
    // a null last element. In both cases the rows are left alone.
    if (!last || (last == lastBefore && a->Elements.size() == countBefore)) {
        RefreshGoodsRowInfo();
        return;
    }
    for (ELEM& element : a->Elements)
        element.ValidoSel = false;
    last->ValidoSel = true;
    ArticleCodeQuantityFactor = 1;
    PutSelectedArticlesIntoRows(row);
}

void TFormCarPro::ModificaArticoliClick()
{
    if (articles())
        OpenRecordEditorForSearched(articles(), 0);
    RefreshGoodsRowInfo();
}

// Sets the row's discount from the article's quantity bands. Each threshold is the highest
// quantity of its band and pairs with the discount at the same position, so the thresholds must be
// in rising order. With thresholds "10 50 100" and discounts "5 10 15", quantity 10 gets 5 and
// quantity 30 gets 10.
void TFormCarPro::ApplyQuantityBands(int row)
{
    const ELEM* article = FindArticle(GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed(), 1);
    if (!article)
        return;
    const QStringList thresholds =
        ArticleRoleText(article, FieldRole::ArticlePiecesPerPackage).split(u' ', Qt::SkipEmptyParts);
    // Percent signs become blanks, so "5%10%" splits into 5 and 10 just as "5 10" does.
    const QStringList discounts =
        ArticleRoleText(article, FieldRole::ArticlePurchaseDiscounts).replace(u'%', u' ').split(u' ', Qt::SkipEmptyParts);
    // An article without bands keeps the discount already in the row.
    if (thresholds.isEmpty() || discounts.isEmpty())
        return;
    const double quantity = ParseNumberOrZero(GridCellText(JvSg, row, GoodsColumn(kGoodsQuantity)), QuantityFormatCode);
    QString discount;
    for (int i = 0; i < thresholds.size() && i < discounts.size(); ++i) {
        // Assigned before the test, so a quantity above the last threshold keeps the last discount
        // reached: 500 in the example gets 15. If the lists differ in length, the shorter one sets
        // the number of bands.
        discount = discounts.at(i);
        if (ParseNumberOrZero(thresholds.at(i), QuantityFormatCode) >= quantity)
            break;
    }
    SetGridCellText(JvSg, row, GoodsColumn(kGoodsDiscount),
                    FormatNumber(PercentPlusFormatCode, false, ParseNumberOrZero(discount, PercentPlusFormatCode)).trimmed());
}

// Compares each code with those of the rows below it and stops at the first match, so one run
// reports one duplicated code. Blanks around a code are ignored, but upper and lower case count as
// different.
void TFormCarPro::TrovaArticoloDuplicatoClick()
{
    const int last = CountGoodsRows();
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
        if (code.isEmpty())
            continue;
        for (int later = row + 1; later <= last; ++later) {
            const QString other = GridCellText(JvSg, later, GoodsColumn(kGoodsCode)).trimmed();
            if (other == code) {
                ShowWarning(QStringLiteral("Articolo (") + other + QStringLiteral(") duplicato"));
                return;
            }
        }
    }
    ShowInfo(QStringLiteral("Nessun Articolo Duplicato"));
}

}  // namespace zel
