#pragma once

// The detail editor's rows filled from other sources (archive searches, the supplier's under-stock
// articles, the party's previous document, text files, the kind's predefined articles, the party's
// own article list, ".Laa" list files), written back to such files, handed to the retail counter,
// grouped by article and cleaned of empty rows.

#include <QString>

namespace zel {

// The row file the copy and paste commands use.
extern QString& DetailRowFileName;

// --- Searches --------------------------------------------------------------------------------------------

// The articles archive (or the user archive in its place) searched with multiple selection; the
// chosen articles go into the rows from the cursor.
void ImportRowsFromArchive(bool fromOtherArchive, bool quickSearch);
// "Ricerca su altro Archivio": the user archive in place of the articles archive.
void SearchInOtherArchive();
// "Ricerca Articoli Sottoscorta": the supplier's articles under their minimum stock.
void InsertUnderStockArticlesOfSupplier();

// --- Other documents and files -----------------------------------------------------------------------------

void ImportRowsFromPreviousDocument();
void ImportRowsFromTextFileCommand();

// The rows into DetailRowFileName, replacing it or appended.
void CopyRowsToFile(bool append);
// The rows of DetailRowFileName appended to the document's; a missing file does nothing.
void PasteRowsFromFile();

// "ArtcIniz" + kind prefix + series letter + ".Dat": where it is kept, and where an existing one is
// read (the archive root folder, else the data folder).
QString PredefinedArticlesFileToRead();
void LoadPredefinedArticles();
// The button "Carica": the list loaded, then the quantities typed in one go.
void LoadPredefinedArticlesAndTypeQuantities();
void CreatePredefinedArticlesList();
void DeletePredefinedArticlesList();
void UpdatePredefinedListCommands();

// "Artc" + kind prefix + series letter + "_" + the party's element number, extension the party
// archive's number in three digits ("Dat" without a party archive), in the data folder.
QString GetPartyArticleListFile();
void ImportPartyArticleList();
void CreatePartyArticleList();
void DeletePartyArticleList();
void UpdatePartyListCommands();

// "Copia tutte le righe su" (replace) and "Aggiungi tutte le righe su" (append) a ".Laa" file.
void CopyRowsToListFile(bool append);
void PasteRowsFromListFile();

// --- Counter, grouping, clean-up --------------------------------------------------------------------------

void SwitchToCounterSale();
void GroupDetailArticles();
// 1 rows with a code and no quantity, 2 without code and no quantity, 3 without code and description.
void DeleteRowsByRule(int rule, bool report);

}  // namespace zel
