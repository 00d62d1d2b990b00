#pragma once

// The detail editor's commands that write master data or hand the rows on: the articles a row names
// created, purchase costs written back as the articles' last costs, the cost column refreshed, the
// rows sent to a production run, prices converted between lire and euro.

namespace zel {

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
