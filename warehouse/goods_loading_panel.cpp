// The goods loading's panel below the grid: the totals, the current row's article (stock, prices,
// costs, discounts, suppliers, warehouse quantities) with the cost-increase warning and the note
// alert, and the category combo boxes of " Analisi Vendite ".
#include "warehouse/goods_loading_form.h"

#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/grid_fillers.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/detail_prices.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/quantity_summary.h"
#include "documents/quantity_summary_form.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "masterdata/category_tables.h"
#include "masterdata/element_notes.h"
#include "masterdata/masterdata_commands.h"
#include "warehouse/article_rows_editor.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {

namespace {

// Colours are written blue, green, red from the high byte down, so 0xFF0000 is blue and 0x0000FF
// is red. Values in the usual RGB order would swap the two.
constexpr int kBlue = 0xFF0000;
constexpr int kNavy = 0x800000;
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;
constexpr int kFuchsia = 0xFF00FF;
constexpr int kBlack = 0;
// Index i ties together a category kind, its grid column in kCategoryLetters, its label, its combo
// box and its menu item. The kinds are not in ascending order, so a change of order here must be
// made in the parallel arrays as well.
constexpr int kCategoryKinds[4] = {6, 3, 4, 5};
constexpr int kCategoryLetters[4] = {kGoodsCategory0, kGoodsCategory1, kGoodsCategory2, kGoodsCategory3};


// Double clicks and clicks on panel labels go to the form.
class LabelClicks : public QObject {
public:
    // The callback is moved in, so the filter owns it for as long as it lives.
    LabelClicks(QObject* parent, std::function<void()> click, bool doubleClick)
        : QObject(parent), click_(std::move(click)), double_(doubleClick)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A single click counts on the release of the button, a double click on the second press.
        const QEvent::Type wanted = double_ ? QEvent::MouseButtonDblClick : QEvent::MouseButtonRelease;
        // The event type is tested before the cast, since only then is the event known to be a
        // QMouseEvent. Other buttons fall through to the default handling.
        if (event->type() == wanted && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            click_();
            // Returning true ends the event here, so the label itself does not receive it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> click_;
    bool double_;
};

void onClick(QLabel* label, std::function<void()> click, bool doubleClick = false)
{
    // The filter is a child of the label and is deleted with it, so nobody has to keep or free the
    // pointer.
    label->installEventFilter(new LabelClicks(label, std::move(click), doubleClick));
}

}  // namespace

// Creates the labels that fillArticleLabels later fills. The position of a pair follows from the
// order of the calls alone, so inserting or moving one shifts those after it. Pairs with a field
// role are also entered in labelColours for ApplyInfoLabelColours.
void TFormCarPro::buildInfoPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(1);
    int row = 0;
    int column = 0;
    // A caption and its value in the next cell pair, four pairs a line.
    const auto pair = [&](const QString& caption, int r, int defaultColour, QLabel** captionOut = nullptr) {
        auto* c = new QLabel(caption, page);
        auto* v = new QLabel(page);
        v->setTextInteractionFlags(Qt::NoTextInteraction);
        grid->addWidget(c, row, column * 2);
        grid->addWidget(v, row, column * 2 + 1);
        // Role 0 marks a value that belongs to no single archive field; such a pair gets no entry
        // in labelColours.
        if (r > 0) {
            labelColours.push_back({c, r, kBlack, true});
            labelColours.push_back({v, r, defaultColour, false});
        }
        if (++column == 4) {
            column = 0;
            ++row;
        }
        // Asked for where the caption is needed later, because it is hidden, renamed or made
        // clickable.
        if (captionOut)
            *captionOut = c;
        return v;
    };
    LabelPrezzoV = pair(QStringLiteral("Costo Ultimo"), 0, kBlue, &LabelPrezzo);
    LabelScontatoV = pair(QStringLiteral("  \"    scontato"), 0, kBlue, &LabelScontato);
    LabelGiacV = pair(QStringLiteral("Qtà in Mag."), FieldRole::ArticleCurrentQuantity, kBlue, &LabelGiac);
    LabelScMinV = pair(QStringLiteral("Scorta minima"), FieldRole::ArticleMinimumStock, kBlue);
    // The five sale price roles are consecutive, so the role is the first one plus n. Only the
    // first price carries a caption.
    for (int n = 0; n < 5; ++n)
        LabelPrezzi[size_t(n)] = pair(n == 0 ? QStringLiteral("Prezzi:") : QString(), FieldRole::ArticleSalePrice1 + n, kBlue);
    LabelScontoConsV = pair(QStringLiteral("Sconto consigliato"), FieldRole::ArticlePurchaseDiscounts, kMaroon);
    LabelScontoEffV = pair(QStringLiteral("Sconto effettivo"), 0, kBlue);
    LabelListino = new QLabel(page);
    BtnListino = new QPushButton(QStringLiteral("Listino applicato"), page);
    // Without this, Enter in a dialog could press the button when it has the focus or is next in
    // line as the default.
    BtnListino->setAutoDefault(false);
    grid->addWidget(BtnListino, row, column * 2);
    grid->addWidget(LabelListino, row, column * 2 + 1);
    // The button takes the place of a caption, so this cell pair is not made by the lambda and has
    // to advance the position itself.
    if (++column == 4) {
        column = 0;
        ++row;
    }
    LabelPrezzoMedioV = pair(QStringLiteral("Prezzo medio"), FieldRole::ArticleAverageSalePrice, kBlue);
    const char* const costs[] = {"C. ultimo", "C. penult.", "C. terzult."};
    // Cost and supply date of the same age sit side by side; both role groups are consecutive and
    // share the offset i.
    for (int i = 0; i < 3; ++i) {
        LabelCosti[size_t(i)] = pair(QString::fromUtf8(costs[i]), FieldRole::ArticleLastCost + i, kNavy);
        LabelDateCosti[size_t(i)] = pair(QString(), FieldRole::ArticleLastSupplyDate + i, kNavy);
    }
    LabelCostoMedioV = pair(QStringLiteral("C. medio"), FieldRole::ArticleHistoricalAverageCost, kNavy);
    LabelRicaricoV = pair(QStringLiteral("Ricarico articolo"), FieldRole::ArticleMarkup, kFuchsia);
    LabelCuIvaV = pair(QStringLiteral("C.u. + IVA"), 0, kNavy, &LabelCuIva);
    LabelCostoIvaV = pair(QStringLiteral("Costo IVA compresa"), 0, kBlue, &LabelCostoIva);
    LabelImportoIvaV = pair(QStringLiteral("Importo IVA compresa"), 0, kBlue, &LabelImportoIva);
    LabelIvaPrezzi = pair(QStringLiteral("IVA"), 0, kBlue);
    LabelIvaCosti = pair(QString(), 0, kBlue);
    LabelFornitoriV = pair(QStringLiteral("Fornitori:"), FieldRole::ArticleSuppliers, kBlue);
    LabelInfoRighe[0] = pair(QString(), FieldRole::ArticlePiecesPerPackage, kBlue);
    LabelInfoRighe[1] = pair(QString(), FieldRole::ArticleInfo, kRed);
    LabelMagazzini = pair(QString(), 0, kBlue);
    // Column 7 is the value cell of the fourth pair and takes the spare width. The empty line
    // after the last one takes the spare height and keeps the labels together at the top.
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(row + 1, 1);

    // The handler counts prices from 1, the array from 0. A double click is asked for because the
    // action overwrites the cost in the current row.
    for (int n = 0; n < 5; ++n)
        onClick(LabelPrezzi[size_t(n)], [this, n] { PriceLabelDblClick(n + 1); }, true);
    for (QLabel* l : {LabelGiac, LabelGiacV})
        onClick(l, [this] { QuantitaDisponibileClick(); });
    connect(BtnListino, &QPushButton::clicked, this, &TFormCarPro::SceltaListinoClick);
}

void TFormCarPro::buildCategoryGroup(QWidget* page)
{
    GroupBoxAnalisi = new QGroupBox(QStringLiteral(" Analisi Vendite "), page);
    auto* grid = new QGridLayout(GroupBoxAnalisi);
    for (int i = 0; i < 4; ++i) {
        LabelCategorie[size_t(i)] = new QLabel(GroupBoxAnalisi);
        ComboCategorie[size_t(i)] = new QComboBox(GroupBoxAnalisi);
        ComboCategorie[size_t(i)]->setMinimumWidth(140);
        grid->addWidget(LabelCategorie[size_t(i)], i / 2, (i % 2) * 2);
        grid->addWidget(ComboCategorie[size_t(i)], i / 2, (i % 2) * 2 + 1);
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so
        // syncCategoryCombos can select entries without writing back into the grid.
        connect(ComboCategorie[size_t(i)], &QComboBox::activated, this, [this, i] { CategoryComboChanged(i); });
        onClick(LabelCategorie[size_t(i)], [this, i] { CategoryCaptionClick(kCategoryKinds[i]); });
        LabelCategorie[size_t(i)]->setCursor(Qt::PointingHandCursor);
    }
    rebuildCategoryCaptions();
}

// Brings labels, combo entries and menu texts in line with the category tables. It runs once when
// the group is built and again after CategoryCaptionClick finds the tables changed.
void TFormCarPro::rebuildCategoryCaptions()
{
    static const char* const fallback[4] = {"Cat. Merceologica", "Categoria A", "Categoria B", "Cat. C o Magazzino"};
    static const char* const items[4] = {"Tipo Artc", "Cod Artc 1", "Cod Artc 2", "Cod Artc 3"};
    for (int i = 0; i < 4; ++i) {
        QString caption = GetCategoryKindCaption(kCategoryKinds[i]);
        // A kind without a caption of its own gets the fixed Italian name.
        if (caption.isEmpty())
            caption = QString::fromUtf8(fallback[i]);
        LabelCategorie[size_t(i)]->setText(caption);
        // The result of the fill decides whether label and combo are visible; the menu item gets
        // its caption in either case.
        const bool shown =
            FillComboWithCategoryEntries(ComboCategorie[size_t(i)], kCategoryKinds[i], 1, true, false);
        LabelCategorie[size_t(i)]->setVisible(shown);
        ComboCategorie[size_t(i)]->setVisible(shown);
        // The actions are found by object name, not by their visible text, so the lookup still
        // works after the text has been replaced.
        if (auto* item = MainMenu->findChild<QAction*>(QString::fromUtf8(items[i])))
            item->setText(caption);
    }
    // Remembers which state of the tables the captions and combos now show.
    categoryVersion = GetCategoryTablesVersion();
}

// Selects in the four combos the categories written in the given row. Entries are compared by
// their leading number, so a cell such as "12-Name" finds entry 12 even if the name has changed
// since.
void TFormCarPro::syncCategoryCombos(int row)
{
    for (int i = 0; i < 4; ++i) {
        QComboBox* combo = ComboCategorie[size_t(i)];
        const int number = LeadingDigits(GridCellText(JvSg, row, GoodsColumn(kCategoryLetters[i])).trimmed()).toInt();
        // Index -1 clears the selection. It remains for an empty cell, whose number becomes 0, and
        // for a number that has no entry; with duplicates the first entry wins.
        int found = -1;
        for (int item = 0; item < combo->count() && found < 0; ++item)
            if (LeadingDigits(combo->itemText(item).trimmed()).toInt() == number && number > 0)
                found = item;
        combo->setCurrentIndex(found);
    }
}

void TFormCarPro::CategoryComboChanged(int index)
{
    const int row = JvSg->currentRow();
    QComboBox* combo = ComboCategorie[size_t(index)];
    // Row 0 is the header, and without a selected entry there is nothing to write.
    if (row < 1 || combo->currentIndex() < 0)
        return;
    const int number = LeadingDigits(combo->currentText().trimmed()).toInt();
    QString name = FormatCategoryEntry(kCategoryKinds[index], number, 2);
    name = name.trimmed();
    // Number 12 with the name "Vini" is stored as "12-Vini", without a name as "12"; a number
    // below 1 empties the cell. syncCategoryCombos relies on the number coming first.
    SetGridCellText(JvSg, row, GoodsColumn(kCategoryLetters[index]),
                    number < 1 ? QString() : name.isEmpty() ? QString::number(number) : QString::number(number) + u'-' + name);
}

void TFormCarPro::CategoryCaptionClick(int kind)
{
    // The version before and after the editor tells whether something was changed; if not, the
    // rebuild is skipped.
    const int before = GetCategoryTablesVersion();
    ShowCategoryEditor(kind);
    if (GetCategoryTablesVersion() == before)
        return;
    // The combos are refilled first; the refresh comes last because it selects the row's
    // categories in them again through syncCategoryCombos.
    rebuildCategoryCaptions();
    WriteGoodsHeaders();
    RefreshGoodsRowInfo();
}

int TFormCarPro::GoodsPanelRow() const
{
    // The callers take a result below 1 as "no row to show".
    return ArticlePanelRow(JvSg, GoodsColumn(kGoodsCode), GoodsColumn(kGoodsDescription));
}

// Recomputes the totals and shows the panel row's article. The order matters: currentArticle is
// set in step 2, and the menu items, the warnings, the labels and later clicks on the panel all
// work on it.
void TFormCarPro::RefreshGoodsRowInfo()
{
    // 1. The totals.
    const GoodsTotals t = ComputeGoodsTotals();
    const int code = DocumentTotalsFormatCode;
    const QString taxable = FormatNumber(code, false, t.taxable);
    const QString vat = FormatNumber(code, false, t.vat);
    const QString total = FormatNumber(code, false, t.total());
    totalValues_[0]->setText(taxable);
    totalValues_[1]->setText(vat);
    totalValues_[2]->setText(total);
    totalValues_[3]->setText(FormatNumber(code, false, t.exempt));
    totalValues_[4]->setText(FormatNumber(code, false, t.discount));
    // Captions and values 3 and 4 are the exempt amount and the discount, shown only when they are
    // not zero.
    for (int i : {3, 4}) {
        const bool shown = (i == 3 ? t.exempt : t.discount) != 0;
        totalCaptions_[size_t(i)]->setVisible(shown);
        totalValues_[size_t(i)]->setVisible(shown);
    }
    LabelInfo->setText(QStringLiteral("Totale: ") + FormatSumEquation(taxable, vat, total));
    EditImp->setText(taxable);
    EditIva->setText(vat);
    EditTot->setText(total);

    // 2. The shown row and its article.
    const int row = GoodsPanelRow();
    panelRow = row;
    // The totals above are already updated, since they do not depend on a row. Clearing the
    // article keeps a later click on the stock label from showing the previous one.
    if (row < 1) {
        currentArticle = nullptr;
        fillArticleLabels(row);
        return;
    }
    const QString articleCode = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
    const QString description = GridCellText(JvSg, row, GoodsColumn(kGoodsDescription)).trimmed();
    currentArticle = articleCode.isEmpty() ? nullptr : FindArticle(articleCode, 1);
    // The archive's own current element is kept in step with the panel, including the null of an
    // article that was not found.
    if (ArticlesArchive)
        ArticlesArchive->PElemtr = currentArticle;
    // A row without a code is not a missing article: the state is set only when there is a code
    // and the search found nothing.
    const QString state =
        currentArticle || articleCode.isEmpty() ? QString() : QString::fromLatin1(kGoodsMissingArticleState);
    // Cell and viewport are touched only when the state really changes, not at each refresh.
    if (GridCellText(JvSg, row, kGoodsStateColumn) != state) {
        SetGridCellText(JvSg, row, kGoodsStateColumn, state);
        JvSg->viewport()->update();
    }
    // A code without a description gets the state mark but no warning.
    if (!currentArticle && !articleCode.isEmpty() && !description.isEmpty())
        WarnArticleNotInArchive(articleCode, description);

    // 3. What needs an article.
    const bool found = currentArticle != nullptr;
    for (const char* caption : {"Visualizza Articolo", "Visualizza Foto", "Visualizza Anagrafica",
                                "Grafico Esplosione D.B.", "Vis./Mod. Anagrafica"})
        if (QAction* item = MenuItem(QString::fromUtf8(caption)))
            item->setEnabled(found);
    GroupBoxAnalisi->setEnabled(found);
    // The photo is loaded only while its frame can be seen.
    if (FramePhoto->isVisibleTo(this))
        LoadRowPhoto();
    updateCreateCaption(row);

    // 4, 5. The warnings.
    if (found) {
        // Both calls read currentArticle without a null check of their own, so they must stay
        // inside this condition.
        warnCostIncrease(row);
        alertArticleNote();
    }

    // 6. The labels.
    fillArticleLabels(row);
    syncCategoryCombos(row);
}

// Compares the row's discounted cost with the article's last cost. With an alert of 100 percent,
// last cost 50, cost 120 and factor 0.95, the ratio is 114 / 50 = 2.28, above 2, and the warning
// appears; cost 100 gives 1.9 and passes.
void TFormCarPro::warnCostIncrease(int row)
{
    // The row warned last is skipped, as the panel is refreshed many times for the same row. A
    // percentage of 0 switches the check off.
    if (row == warnedRow || PurchaseCostIncreaseAlertPercent == 0)
        return;
    const double lastCost = ParseNumberOrZero(ArticleRoleText(currentArticle, FieldRole::ArticleLastCost), PurchaseCostFormatCode);
    const QString description = GridCellText(JvSg, row, GoodsColumn(kGoodsDescription));
    const double factor =
        GetDiscountTextFactor(description, GridCellText(JvSg, row, GoodsColumn(kGoodsDiscount)));
    const double cost = ParseNumberOrZero(GridCellText(JvSg, row, GoodsColumn(kGoodsCost)), PurchaseCostFormatCode);
    // Without a last cost there is nothing to compare with; ratio 0 ends the check and avoids a
    // division by zero.
    const double ratio = lastCost == 0 ? 0 : factor * cost / lastCost;
    if (ratio <= 1 + PurchaseCostIncreaseAlertPercent / 100)
        return;
    // Set before the message, so a refresh that happens while it is open returns at the top.
    warnedRow = row;
    bool showAgain = true;
    ShowWarningWithOption(QStringLiteral("L'articolo \"") + description.trimmed()
                              + QStringLiteral("\" ha subito un aumento del Costo di Acquisto maggiore del ")
                              + FormatNumber(PercentPlusFormatCode, false, PurchaseCostIncreaseAlertPercent).trimmed()
                              + QStringLiteral("%"),
                          showAgain);
    if (!showAgain) {
        // The parameters are read again before saving, and the zero is set between the two, so
        // that the load cannot overwrite it and the save stores it.
        LoadSystemParameters();
        PurchaseCostIncreaseAlertPercent = 0;
        SaveSystemParameters();
    }
}

void TFormCarPro::alertArticleNote()
{
    RecArchivio* a = ArticlesArchive.get();
    // Here the number of the note field is itself the role; zero or less means the archive has
    // none.
    if (!a || a->DAT.NcNote <= 0)
        return;
    const QString note = ArticleRoleText(currentArticle, a->DAT.NcNote);
    const QString articleCode = ArticleRoleText(currentArticle, FieldRole::ArticleCode);
    // The code alerted last is not alerted again. Going from A to B and back to A repeats A's
    // alert only if B raised one in between.
    if (!CategoryFilterMatches(u'C', note) || articleCode == alertedCode)
        return;
    alertedCode = articleCode;
    QString summary;
    ShowElementNotes(ArticleRoleText(currentArticle, FieldRole::ArticleDescription), note, QString(), summary,
                     false, true, currentArticle->CodiceInt, a);
}

// Fills the labels from currentArticle and from the cells of the row. It also runs with no article
// or with a row below 1, and is then what empties the panel.
void TFormCarPro::fillArticleLabels(int row)
{
    const ELEM* a = currentArticle;
    const bool found = a != nullptr;
    // A row below 1 reads as empty text, so the calculations below need no check of the row.
    const auto cell = [&](int letter) { return row < 1 ? QString() : GridCellText(JvSg, row, GoodsColumn(letter)); };

    const bool lastCostType = priceType == 7;
    LabelPrezzo->setText(lastCostType ? QStringLiteral("Costo Ultimo") : QStringLiteral("Prezzo Listino"));
    LabelPrezzoV->setText(found ? GetProposedPurchasePrice(a, false) : QString());
    const QString discount = cell(kGoodsDiscount);
    // The factor depends on the description as well as on the discount; multiplied by the cost it
    // gives the net cost, so 0.9 on 20 shows 18.
    const double factor = GetDiscountTextFactor(cell(kGoodsDescription), discount);
    const double cost = ParseNumberOrZero(cell(kGoodsCost), PurchaseCostFormatCode);
    const bool discounted = !discount.trimmed().isEmpty();
    LabelScontato->setVisible(discounted);
    LabelScontatoV->setVisible(discounted);
    LabelScontatoV->setText(discounted ? FormatNumber(PurchaseCostFormatCode, false, factor * cost) : QString());

    // Stock with the breakdown of the availability.
    QString stock;
    if (found) {
        stock = ArticleRoleText(a, FieldRole::ArticleCurrentQuantity);
        // A found article without a quantity shows "0", while no article leaves the label blank.
        // The minimum stock follows the same rule.
        if (stock.isEmpty())
            stock = QStringLiteral("0");
    }
    QString breakdown;
    // QuantitySummary is shared with QuantitaDisponibileClick and must be filled before
    // FormatQuantityBreakdown, which takes no arguments.
    if (found && CommittedIncomingQuantitiesOn) {
        QuantitySummary.stock = ArticleRoleText(a, FieldRole::ArticleCurrentQuantity);
        QuantitySummary.incoming = ArticleRoleText(a, FieldRole::ArticleIncomingQuantity);
        QuantitySummary.committed = ArticleRoleText(a, FieldRole::ArticleCommittedQuantity);
        QuantitySummary.available = ArticleRoleText(a, FieldRole::ArticleAvailableQuantity);
        QuantitySummary.description = ArticleRoleText(a, FieldRole::ArticleDescription);
        breakdown = FormatQuantityBreakdown();
    }
    for (QLabel* l : {LabelGiacV, LabelGiacTotV}) {
        l->setText(stock + breakdown);
        l->setToolTip(breakdown.isEmpty() ? QStringLiteral("Indica la quantità attuale esistente in Magazzino")
                                          : QStringLiteral("Quantità in magazzino e quantità disponibile"));
    }
    for (QLabel* l : {LabelGiac, LabelGiacV, LabelGiacTot, LabelGiacTotV})
        l->setCursor(CommittedIncomingQuantitiesOn ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString minimum = ArticleRoleText(a, FieldRole::ArticleMinimumStock);
    LabelScMinV->setText(found && minimum.isEmpty() ? QStringLiteral("0") : minimum);
    for (int n = 0; n < 5; ++n)
        LabelPrezzi[size_t(n)]->setText(ArticleRoleText(a, FieldRole::ArticleSalePrice1 + n));
    LabelScontoConsV->setText(ArticleRoleText(a, FieldRole::ArticlePurchaseDiscounts));
    LabelScontoEffV->setText(found ? discount : QString());
    // Discount source 3 changes both the name shown and the title of the button, from price list
    // to discount band.
    const bool bands = DocumentParameters.DetailDiscountSource == 3;
    LabelListino->setText(GetCostPriceListName(priceType, bands));
    BtnListino->setText(bands ? QStringLiteral("Fascia sconto appl.") : QStringLiteral("Listino applicato"));
    LabelPrezzoMedioV->setText(ArticleRoleText(a, FieldRole::ArticleAverageSalePrice));
    for (int i = 0; i < 3; ++i) {
        LabelCosti[size_t(i)]->setText(ArticleRoleText(a, FieldRole::ArticleLastCost + i));
        LabelDateCosti[size_t(i)]->setText(ArticleRoleText(a, FieldRole::ArticleLastSupplyDate + i));
    }
    LabelCostoMedioV->setText(found ? ArticleRoleText(a, FieldRole::ArticleHistoricalAverageCost) + QString(6, u' ')
                                          + ArticleRoleText(a, FieldRole::ArticleCurrentAverageCost)
                                    : QString());
    LabelRicaricoV->setText(ArticleRoleText(a, FieldRole::ArticleMarkup));

    const double vatFactor =
        1 + GetVatCodeRatePart(ParseNumberOrZero(cell(kGoodsVat), PercentPlusFormatCode)) / 100;
    // Shown only when sale prices include VAT and purchase costs do not: the last cost is then
    // raised by the VAT to stand on the same basis as the prices.
    const bool cuIva = SalesPricesIncludeVat && !PurchaseCostsIncludeVat;
    LabelCuIva->setVisible(cuIva);
    LabelCuIvaV->setVisible(cuIva);
    LabelCuIvaV->setText(found && cuIva
                             ? FormatNumber(SalesPriceFormatCode, false,
                                            ParseNumberOrZero(ArticleRoleText(a, FieldRole::ArticleLastCost), PurchaseCostFormatCode)
                                                * vatFactor)
                             : QString());
    LabelIvaPrezzi->setText(SalesPricesIncludeVat ? QStringLiteral("IVA compresa") : QStringLiteral("IVA esclusa"));
    LabelIvaCosti->setText(PurchaseCostsIncludeVat ? QStringLiteral("Costi IVA compresa")
                                                   : QStringLiteral("Costi IVA esclusa"));
    const double amount = ParseNumberOrZero(cell(kGoodsAmount), AmountFormatCode);
    const double quantity = ParseNumberOrZero(cell(kGoodsQuantity), QuantityFormatCode);
    double unit = 0;
    double whole = 0;
    // The labels show the opposite of how costs are kept. With factor 1.22 and quantity 2, an
    // amount of 244 including VAT gives unit 100 and whole 200; an amount of 200 without VAT gives
    // 122 and 244. Quantity 0 gives unit 0.
    if (PurchaseCostsIncludeVat) {
        LabelCostoIva->setText(QStringLiteral("Costo IVA esclusa"));
        LabelImportoIva->setText(QStringLiteral("Importo IVA esclusa"));
        unit = quantity * vatFactor == 0 ? 0 : amount / (quantity * vatFactor);
        whole = amount / vatFactor;
    } else {
        LabelCostoIva->setText(QStringLiteral("Costo IVA compresa"));
        LabelImportoIva->setText(QStringLiteral("Importo IVA compresa"));
        unit = quantity == 0 ? 0 : amount * vatFactor / quantity;
        whole = amount * vatFactor;
    }
    // An empty amount leaves both labels blank instead of showing zeros.
    const bool amounts = row >= 1 && !cell(kGoodsAmount).trimmed().isEmpty();
    LabelCostoIvaV->setText(amounts ? FormatNumber(PurchaseCostFormatCode, false, unit) : QString());
    LabelImportoIvaV->setText(amounts ? FormatNumber(AmountFormatCode, false, whole) : QString());

    const QString suppliers = ArticleRoleText(a, FieldRole::ArticleSuppliers);
    const QFontMetrics metrics(LabelFornitoriV->font());
    // The suppliers are fitted to the page width at the time of the refresh, measured in the
    // label's font. Without a usable width the full text is set.
    const int pageWidth = LabelFornitoriV->parentWidget() ? LabelFornitoriV->parentWidget()->width() : 0;
    LabelFornitoriV->setText(pageWidth <= 0 ? suppliers
                                            : FitSuppliersText(suppliers, LabelFornitoriV->x(), pageWidth,
                                                               [&](const QString& t) { return metrics.horizontalAdvance(t); }));
    LabelInfoRighe[0]->setText(ArticleRoleCaption(a, FieldRole::ArticlePiecesPerPackage, QStringLiteral(": ")));
    LabelInfoRighe[1]->setText(ArticleRoleCaption(a, FieldRole::ArticleInfo, QStringLiteral(": ")));

    // The warehouse fields follow "Quantità Attuale".
    LabelMagazzini->setText(found ? ArticleWarehouseQuantities(a) : QString());
}

// Applies the field colours to the labels registered by buildInfoPage, then to the price pair,
// which is not registered because its field depends on priceType. It has to run again when
// priceType changes.
void TFormCarPro::ApplyInfoLabelColours()
{
    for (const LabelColour& l : labelColours) {
        if (l.caption) {
            SetLabelTextColour(l.label, GetArticleFieldColour(l.role, kBlack, true));
            continue;
        }
        int fallback = l.defaultColour;
        if (l.role >= FieldRole::ArticleSalePrice1 && l.role < FieldRole::ArticleSalePrice1 + 5)
            fallback = kBlue;
        SetLabelTextColour(l.label, GetArticleFieldColour(l.role, fallback, false));
    }
    // The price labels take the colour of the field of the price type.
    const int priceRole = priceType >= 1 && priceType <= 5 ? FieldRole::ArticleSalePrice1 + priceType - 1
                                                           : FieldRole::ArticleLastCost;
    SetLabelTextColour(LabelPrezzo, GetArticleFieldColour(priceRole, kBlack, true));
    SetLabelTextColour(LabelPrezzoV, GetArticleFieldColour(priceRole, kBlue, false));
}

// Takes the shown sale price n, from 1 to 5, as the cost of the current row, provided the row has
// a description.
void TFormCarPro::PriceLabelDblClick(int n)
{
    const int row = JvSg->currentRow();
    if (row < 1 || GridCellText(JvSg, row, GoodsColumn(kGoodsDescription)).trimmed().isEmpty())
        return;
    SetGridCellText(JvSg, row, GoodsColumn(kGoodsCost), LabelPrezzi[size_t(n - 1)]->text());
    // The row amount is computed before the refresh, because the refresh sums up the totals and
    // shows the amount.
    ComputeGoodsRowAmount(row);
    RefreshGoodsRowInfo();
}

void TFormCarPro::QuantitaDisponibileClick()
{
    if (!CommittedIncomingQuantitiesOn || !currentArticle)
        return;
    // The shared summary is filled again from the current article, so the window does not depend
    // on what was last written there.
    QuantitySummary.stock = ArticleRoleText(currentArticle, FieldRole::ArticleCurrentQuantity);
    QuantitySummary.incoming = ArticleRoleText(currentArticle, FieldRole::ArticleIncomingQuantity);
    QuantitySummary.committed = ArticleRoleText(currentArticle, FieldRole::ArticleCommittedQuantity);
    QuantitySummary.available = ArticleRoleText(currentArticle, FieldRole::ArticleAvailableQuantity);
    QuantitySummary.description = ArticleRoleText(currentArticle, FieldRole::ArticleDescription);
    ShowQuantitySummary();
}

}  // namespace zel
