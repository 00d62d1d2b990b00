#pragma once

// The detail editor's commands that reach beyond the grid for the rows' articles: the party's
// personal price list updated from the rows, the bill of materials bound to the cursor row, a new
// article for a production batch inserted as a row, the photo catalogue of the rows' articles, and
// the prices of page "Info" taken as the row's price.

#include <functional>

namespace zel {

class TFormMfat3;
struct ELEM;
struct RecArchivio;

// "Aggiorna Listino Personale": after a question the rows' prices and discounts go into the
// current party's personal price list, whatever the kind's update mode says.
void UpdatePersonalPriceList();

// The bill-of-materials editor bound to a row: number in and out, true when saved.
using RowBomEditor = std::function<bool(RecArchivio* articles, ELEM* article, int& number)>;
// "Distinta Base": the cursor row's bill edited; the row keeps the bill's number and, as the editor
// asks, takes the bill's cost and the price marked up from it.
void EditRowBillOfMaterials(const RowBomEditor& editor);
void EditRowBillOfMaterials();

// "Nuovo + Lotto di Produzione": an article chosen for a new production batch; the article the
// editor created is inserted at the cursor row.
void InsertArticleWithNewLot();

// Only the articles of the rows selected and shown in the articles list, its first element current;
// the number selected.
int SelectDetailArticlesInArchive();
// "Catalogo Foto": the photo catalogue of the rows' articles, when any is found.
void ShowDetailPhotoCatalogue();

// Adds the commands' tool buttons, menu entries and the price labels of page "Info", and binds them.
void BindDetailArticleTools(TFormMfat3& form);
// The enabling that follows the rows and the cursor row's article; "Catalogo Foto" shown when the
// articles archive manages photos.
void UpdateDetailArticleTools(int usedRows);

}  // namespace zel
