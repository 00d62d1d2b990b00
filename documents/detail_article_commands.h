#pragma once

// The detail editor's commands that write master data or hand the rows on: the articles a row names
// created, purchase costs written back as the articles' last costs, the cost column refreshed, the
// rows sent to a production run, prices converted between lire and euro.

class QTableWidget;

namespace zel {

// The number column (0) of an article-row grid widened, when narrower, to show the "New" mark of a
// row whose code finds no article; never past 300 pixels. The detail editor, the counter and the
// goods loading mark their rows alike.
void WidenNumberColumnForNewMark(QTableWidget* grid);
// Column 0 reads "New" for each used row whose code finds no article; with ask, after a question the
// articles are created from their rows (silently when automatic).
void MarkRowsWithNewArticles(bool automatic, bool ask);
// The article insert form preset from the row.
void CreateArticleFromRow(int row, bool automatic);
// Column N from each row's article "Costo Ultimo".
void RefreshCostColumn();
// "Aggiorna Costo Ultimo in Anagrafica": the rows' discounted prices become their articles' last
// costs, the history shifted when the cost changed.
void UpdateArticleLastCost();
// The rows into the production exchange list, then the production run.
void ProduceFromDocument(bool automatic);
void ConvertDetailPrices(bool toEuro);

}  // namespace zel
