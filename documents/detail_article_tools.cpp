/*
 * Carries out the article commands of the detail editor and builds the controls that start them.
 * BindDetailArticleTools creates the buttons, menu entries and price labels and must run before
 * UpdateDetailArticleTools can enable anything. The commands work on the current grid row or on
 * the rows as a whole, find articles through the shared ArticlesArchive, and write results back
 * into grid cells. Several pass values to the called editors through shared variables, which they
 * set or clear around the call, so the order of those lines matters.
 */
#include "documents/detail_article_tools.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_prices.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/header_party.h"
#include "documents/lot_dialog.h"
#include "documents/document_parameters.h"
#include "core/printing_hooks.h"
#include "documents/goods/custom_price_lists.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "documents/goods/goods_services.h"
#include "core/retail_hooks.h"
#include "masterdata/record_editor.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace zel {

namespace {

// Just the letters needed here, with explicit values that must agree with the numbering
// DetailColumnPosition expects.
enum Letter { kCode = 1, kPrice = 5, kCost = 14 };

// Stands for "no bill yet" when passed to the editor. Real bill numbers therefore lie between 1
// and 99999998, and anything outside that range coming back means the row has no bill.
constexpr int kNewBom = 99999999;
// "Sempre per tutti i clienti": the update creates the list when the party has none.
constexpr int kUpdateEveryParty = 2;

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

// The document's party when its element is the archive's current one.
ELEM* currentParty()
{
    // Null covers three cases: no party archive, no current element, or a current element other
    // than the document's party. Callers must test for it.
    RecArchivio* archive = DocumentPartyArchive();
    ELEM* party = archive ? archive->PElemtr : nullptr;
    return party && party->CodiceInt == CurrentDocumentHeader.REC.NOMECLIFATT ? party : nullptr;
}

// A double click on a price of page "Info" makes it the row's price.
class InfoPriceWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The cast relies on the filter being installed on labels alone, as
            // BindDetailArticleTools does.
            const QString text = static_cast<QLabel*>(watched)->text().trimmed();
            bool failed = false;
            // The "Tab x Q.tà" mark and an empty price are no price to take.
            ParseNumberFlag(text, GetPriceFormatCode(), failed);
            if (!text.isEmpty() && !failed)
                UsePriceFromInfoLabel(text);
            // The double click is consumed even when the text was refused.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// --- Personal price list -----------------------------------------------------------------------------------

void UpdatePersonalPriceList()
{
    TFormMfat3& f = F();
    if (!f.AggiornaListinoPersonale1->isVisible())
        return;
    const ELEM* party = currentParty();
    if (!party)
        return;
    if (!AskYesNo(QStringLiteral("Confermi l\u2019aggiornamento del Listino Personale con i prezzi e gli sconti "
                                 "presenti in questo documento")))
        return;
    // The update below receives just the party and the date, so the grid's rows have to be read
    // into the document first or recent edits would be left out.
    ReadRowsFromGrid(false);
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    {
        // The document kind's own mode comes back when this block ends, whichever way it is left.
        const QScopedValueRollback<int> mode(DocumentParameters.PersonalPriceListUpdate, kUpdateEveryParty);
        UpdateCustomPriceListFromDocument(party->CodiceInt, h.DGG, h.DMM, h.DAA);
    }
    // The update leaves no list loaded; the rows' lookups need the party's back.
    if (DocumentParameters.PersonalPriceListUse != 0)
        LoadCustomPriceList(party->CodiceInt);
}

// --- Bill of materials of a row ---------------------------------------------------------------------------

void EditRowBillOfMaterials(const RowBomEditor& editor)
{
    QTableWidget* g = F().JvSg;
    RecArchivio* articles = ArticlesArchive.get();
    const int row = g->currentRow();
    if (!articles || row < 1 || IsBlank(cell(row, kCode)))
        return;
    ELEM* article = FindArticle(cell(row, kCode), 1);
    if (!article)
        return;
    // 1.
    int number = CheckedCodeToNumber(GridCellText(g, row, kBomColumn));
    if (number == 0)
        number = kNewBom;
    // 2.
    BomEditorTotalCostText.clear();
    // False means nothing was saved, and the row stays untouched.
    if (!editor(articles, article, number))
        return;
    if (number <= 0 || number >= kNewBom) {
        // The bill was emptied: the row has none any more.
        SetGridCellText(g, row, kBomColumn, QString());
        SetDocumentModified(true);
        return;
    }
    SetGridCellText(g, row, kBomColumn, MakeCheckedCodeFromNumber(number));
    const QString costText = BomEditorTotalCostText.trimmed();
    if (BomRowCostPreference && !costText.isEmpty())
        setCell(row, kCost, ProtectCostText(costText));
    // The number is parsed from the editor's own text, not from the protected form written into
    // the cell.
    bool failed = false;
    const double cost = costText.isEmpty() ? 0 : ParseNumberFlag(costText, PurchaseCostFormatCode, failed);
    const double markUp = GetArticleNumberField(article, FieldRole::ArticleMarkup);
    // A cost of 80 with a mark-up of 25 gives a price of 100. If either is zero, the row keeps its
    // price instead of being set to the bare cost or to nothing.
    if (BomRowPricePreference && IsNonZero(markUp) && IsNonZero(cost))
        setCell(row, kPrice, FormatNumber(GetPriceFormatCode(), true, cost * (1 + markUp / 100)));
    // Comes after the cost and price are written, since the amount is worked out from the row's
    // cells.
    RecomputeRowAmount(row);
    ReportNumericError(failed, QStringLiteral("Costo"));
    // The row's new link must reach the document's save.
    SetDocumentModified(true);
    RefreshDetailForm(true);
}

void EditRowBillOfMaterials()
{
    EditRowBillOfMaterials(RetailServices().EditDocumentRowBom);
}

// --- Article for a new production batch -------------------------------------------------------------------

void InsertArticleWithNewLot()
{
    RecArchivio* articles = ArticlesArchive.get();
    if (!IsProductionModuleOn() || !articles)
        return;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    double date = 0;
    // An invalid document date leaves the shared date as it is, which is 0 after an earlier run of
    // this command.
    if (TryEncodeDate(h.DGG, h.DMM, h.DAA, date))
        LotReferenceDate = date;
    if (IsPurchaseDocument())
        if (const ELEM* supplier = currentParty())
            LotNamePrefix = GetElementPredefinedValueTrim(DocumentPartyArchive(), supplier,
                                                          FieldRole::SupplierLotPrefix);
    // The editor does not return the new article, so the last element and the count are noted here
    // and compared afterwards.
    const ELEM* lastBefore = articles->Elements.last();
    const std::size_t countBefore = articles->Elements.size();
    OpenRecordEditorForSearched(articles, 3);
    // Cleared even when nothing was created, so that a lot entered elsewhere does not inherit this
    // document's prefix and date.
    LotNamePrefix.clear();
    LotReferenceDate = 0;
    // A new article is appended to the list.
    ELEM* created = articles->Elements.last();
    if (!created || (created == lastBefore && articles->Elements.size() == countBefore))
        return;
    // InsertSelectedArticles works from the selection flags, so earlier selections are removed to
    // leave the new article alone.
    for (ELEM& element : articles->Elements)
        element.ValidoSel = false;
    created->ValidoSel = true;
    // Shared with other insertions, so it is set back to 1 before this one.
    ArticleCodeQuantityFactor = 1;
    InsertSelectedArticles(false);
}

// --- Photo catalogue ---------------------------------------------------------------------------------------

int SelectDetailArticlesInArchive()
{
    RecArchivio* articles = ArticlesArchive.get();
    if (!articles)
        return 0;
    // The earlier selection is lost from here on, even if no row yields an article.
    for (ELEM& element : articles->Elements) {
        element.ValidoSel = false;
        element.ValidoGrd = false;
    }
    int count = 0;
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        const QString code = cell(row, kCode);
        ELEM* article = IsBlank(code) ? nullptr : FindArticle(code, 1);
        // An article already selected is skipped, so rows with A, B and A count 2.
        if (!article || article->ValidoSel)
            continue;
        article->ValidoSel = true;
        article->ValidoGrd = true;
        ++count;
    }
    articles->PElemtr = articles->PE();
    return count;
}

void ShowDetailPhotoCatalogue()
{
    // The catalogue finds its articles through the flags just set, so the selection has to be made
    // first.
    if (SelectDetailArticlesInArchive() > 0)
        PrintingServices().ShowPhotoCatalogue(ArticlesArchive.get(), false);
}

// --- Controls ------------------------------------------------------------------------------------------------

void BindDetailArticleTools(TFormMfat3& f)
{
    // The connection keeps a copy of the plain function pointer, so it outlives this local helper,
    // and the form as context ends it when the form is destroyed. The toolbar takes ownership of
    // the button.
    auto tool = [&f](const char* name, const QString& caption, const QString& hint, void (*handler)()) {
        auto* b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(hint);
        f.ToolBar1->addWidget(b);
        QObject::connect(b, &QToolButton::clicked, &f, [handler] { handler(); });
        return b;
    };
    auto entry = [&f](QMenu* menu, QAction* before, const QString& caption, void (*handler)()) {
        auto* a = new QAction(caption, &f);
        // A null "before" appends the entry at the end, as is done for the popup menu.
        menu->insertAction(before, a);
        QObject::connect(a, &QAction::triggered, &f, [handler] { handler(); });
        return a;
    };

    f.ToolButton_DB = tool("ToolButton_DB", QStringLiteral("D.B"), QStringLiteral("Distinta Base"),
                           [] { EditRowBillOfMaterials(); });
    f.ToolButton_Lotto = tool("ToolButton_Lotto", QStringLiteral("Lotto"), QStringLiteral("Nuovo + Lotto di Produzione"),
                              [] { InsertArticleWithNewLot(); });
    WireDetailCommand(f.NuovoLotto1, [] { InsertArticleWithNewLot(); });
    WireDetailCommand(f.AggiornaListinoPersonale1, [] { UpdatePersonalPriceList(); });
    f.DistintaBase1 = entry(f.Articoli1, f.ListaArticoliPers1, QStringLiteral("Distinta Base"),
                            [] { EditRowBillOfMaterials(); });
    f.DistintaBase2 = entry(f.PopupMenu1, nullptr, QStringLiteral("Distinta Base"), [] { EditRowBillOfMaterials(); });
    f.CatalogoFoto1 = entry(f.Articoli1, f.ArticoloDuplicato1, QStringLiteral("Catalogo Foto"),
                            [] { ShowDetailPhotoCatalogue(); });

    // The prices of page "Info", beside its other labels.
    QWidget* page = f.TabSheets[kPageInfo];
    auto* box = new QWidget(page);
    box->setObjectName(QStringLiteral("InfoPrices"));
    auto* prices = new QGridLayout(box);
    prices->setContentsMargins(0, 0, 0, 0);
    // Owned by the box, so it lives as long as the labels it watches.
    auto* watcher = new InfoPriceWatcher(box);
    for (int n = 0; n < 5; ++n) {
        auto* caption = new QLabel(QStringLiteral("Prezzo %1").arg(n + 1), box);
        auto* value = new QLabel(box);
        value->setObjectName(QStringLiteral("Label2%1").arg(n + 1));
        value->setMinimumWidth(80);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setToolTip(QStringLiteral("Doppio click per assegnare il prezzo alla riga"));
        value->installEventFilter(watcher);
        prices->addWidget(caption, n, 0);
        prices->addWidget(value, n, 1);
        f.InfoPriceLabels[size_t(n)] = value;
    }
    // Takes rows 0 to 3 of the third column; infoLabel places its labels from row 4 on and so
    // stays clear of it.
    if (auto* grid = qobject_cast<QGridLayout*>(page->layout()))
        grid->addWidget(box, 0, 2, 4, 1);
}

void UpdateDetailArticleTools(int usedRows)
{
    // Which of the production entries show is the form filling's; here what they enable.
    TFormMfat3& f = F();
    // A null button means BindDetailArticleTools has not run, and the other controls used below
    // are not there either.
    if (!f.ToolButton_DB)
        return;
    f.CatalogoFoto1->setVisible(ArticlesArchive && ArticlesArchive->DAT.GestFotoOk);
    f.CatalogoFoto1->setEnabled(usedRows > 0);
    const int row = f.JvSg->currentRow();
    // IsArticleCached reflects the last CacheArticleRecord call, so the article panel should be
    // refreshed before this when the row changes.
    const bool onArticle = usedRows > 0 && DetailFormState.EditPermission && IsArticleCached() && row >= 1
                           && !IsBlank(cell(row, kCode));
    f.ToolButton_DB->setEnabled(onArticle);
    f.DistintaBase1->setEnabled(onArticle);
    f.DistintaBase2->setEnabled(onArticle);
}

}  // namespace zel
