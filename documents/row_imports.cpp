/*
 * Brings rows into the document detail from archive searches, the previous document, text files
 * and saved row files, and writes the rows out to such files. The rows exist twice, in the grid
 * and in the document's row list: commands that change the list first read the grid into it, then
 * refill the grid from it. DetailRowFileName is the shared link to the file routines, so a command
 * sets it just before it calls CopyRowsToFile or PasteRowsFromFile. The commands for saved lists
 * are enabled again from the files on disk after each creation or deletion.
 */
#include "documents/row_imports.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_editing.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/text_row_import.h"
#include "documents/under_stock_rule.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "documents/row_merge.h"
#include "documents/row_merge.h"
#include "documents/goods/goods_services.h"
#include "core/retail_hooks.h"
#include "masterdata/archive_search.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <utility>

namespace zel {

namespace {

struct RowImportState {
    QString rowFileName;
};
RowImportState rowImportState;
const StateResetRegistration resetRowImports([] { rowImportState = RowImportState(); });

const QString kListFilter = QStringLiteral("Lista Articoli|*.Laa");

TFormMfat3& F()
{
    return DetailFormInstance();
}

QTableWidget* grid()
{
    return F().JvSg;
}

bool editable()
{
    return DetailFormState.EditPermission;
}

// The rows of the row list back into the grid.
void refillGrid()
{
    FillDetailFormFromDocument(false);
}

// Nothing to write: no used row, or a single one without code and description.
bool detailIsEmpty()
{
    const int n = CountDetailGridRows();
    // Two or more used rows count as content without a look at their cells; only a single row is
    // examined.
    if (n > 1)
        return false;
    QTableWidget* g = grid();
    // The test for zero comes first, so row 1 is read only when it is in use. One of code and
    // description is enough to make the detail count as filled.
    return n == 0
           || IsBlank(GridCellText(g, 1, DetailColumnPosition(1)) + GridCellText(g, 1, DetailColumnPosition(2)));
}

QString partyName()
{
    return CurrentDocumentHeader.REC.DestFattNom1.trimmed();
}

QString partyListSuffix()
{
    return QStringLiteral(" del file relativo alla Lista Personalizzabile degli Articoli di ") + QLatin1Char('"')
           + partyName() + QLatin1Char('"');
}

}  // namespace

// Refers to the member inside the state, and a reset assigns to that same object, so the reference
// stays valid and then shows an empty name.
QString& DetailRowFileName = rowImportState.rowFileName;

// --- Searches --------------------------------------------------------------------------------------------

void ImportRowsFromArchive(bool fromOtherArchive, bool quickSearch)
{
    QTableWidget* g = grid();
    RecArchivio* archive = ArticlesArchive.get();
    // Rows count from 1 below the headings, and the current row is -1 when no cell is selected;
    // either way there is no row to insert at.
    if (!archive || g->currentRow() < 1)
        return;
    QString caption = GetElementNameSingular(archive);
    if (fromOtherArchive)
        caption += QStringLiteral(" da importare dall'archivio ") + GetArchiveTitle(archive);
    else
        caption += QStringLiteral(" da inserire");
    if (!SearchArchiveElements(archive, caption, false, false, false, false, false, quickSearch))
        return;
    // The factor is shared with other code, so it is set before the insertion and no earlier value
    // carries over.
    ArticleCodeQuantityFactor = 1;
    InsertSelectedArticles(false);
    // After a quick search the cursor goes one row down, ready for the next article, unless it is
    // already on the last row.
    if (quickSearch && g->currentRow() < g->rowCount() - 1)
        MoveGridCellQuietly(g->currentRow() + 1, g->currentColumn());
}

void SearchInOtherArchive()
{
    // Offers to open a user archive when none is loaded or the loaded one has no name, and gives
    // up if there is still none afterwards.
    if (!ContactsArchive || ContactsArchive->NOME_ARCH7.trimmed().isEmpty()) {
        if (!OpenUserArchive() || !ContactsArchive)
            return;
    }
    if (!editable())
        return;
    // The user archive stands in for the articles archive while its elements are inserted.
    std::swap(ArticlesArchive, ContactsArchive);
    // The check for duplicates below takes this list as the codes of this run, so earlier codes
    // have to go first.
    DetailEditing.InsertedCodes.clear();
    try {
        ImportRowsFromArchive(true, false);
    } catch (...) {
        // Without this second swap an error during the insertion would leave the user archive in
        // the place of the articles archive for all later work.
        std::swap(ArticlesArchive, ContactsArchive);
        throw;
    }
    std::swap(ArticlesArchive, ContactsArchive);

    QString duplicates;
    // A copy, because taking the codes one by one uses the text up. The articles archive is back
    // in its place by now, so each code is looked up among the real articles, and one found there
    // is reported as a duplicate.
    QString codes = DetailEditing.InsertedCodes;
    while (!codes.isEmpty()) {
        const QString code = TakePipeField(codes);
        if (!IsBlank(code) && FindArticle(code, 1))
            duplicates += QLatin1Char('"') + code + QStringLiteral("\"  ");
    }
    if (!duplicates.isEmpty()) {
        ShowInfo(QStringLiteral("Attenzione. Codice ") + GetElementNameSingular(ArticlesArchive.get())
                 + QStringLiteral(" duplicato: ") + duplicates);
    }
}

void InsertUnderStockArticlesOfSupplier()
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive || grid()->currentRow() < 1 || !editable())
        return;
    // 1.
    QString text = partyName();
    // Cuts only the search text; the caption keeps the full name. With a limit of 10, "Ferramenta
    // Centrale" is searched as "Ferramenta". A limit of zero or less means no cut.
    if (LastSupplierMaxChars > 0)
        text = text.left(LastSupplierMaxChars);
    // 2, 3.
    if (!RunArchiveSearch(archive, QStringLiteral("Articoli del fornitore ") + partyName(), text, false, true, false,
                          false, false, false, FieldRole::ArticleSuppliers, 0))
        return;
    // The quantity rule is asked for only after the selection has succeeded, and nothing is
    // inserted unless both steps succeed.
    if (!SelectUnderStockArticles(archive, true) || !ShowUnderStockQuantityRule())
        return;
    ArticleCodeQuantityFactor = 1;
    InsertSelectedArticles(true);
}

// --- Other documents and files -----------------------------------------------------------------------------

void ImportRowsFromPreviousDocument()
{
    if (!editable())
        return;
    if (!AskYesNo(QStringLiteral("Confermi l’importazione del dettaglio dal precedente documento intestato allo stesso ")
                  + GetElementNameSingular(DocumentPartyArchive())))
        return;
    // On failure the grid and the modified mark stay as they were. On success the rows are in the
    // row list only, and the refill brings them into the grid.
    if (!LoadPreviousDocumentRows())
        return;
    refillGrid();
    SetDocumentModified(true);
    RefreshDetailForm(true);
}

void ImportRowsFromTextFileCommand()
{
    if (!editable())
        return;
    QString path;
    if (!AskDetailImportFileName(path))
        return;
    // Rows typed in the grid have to be in the list before the import, because the refill
    // afterwards writes the grid from the list.
    ReadRowsFromGrid(false);
    // The number of rows before and after shows whether the import brought anything; without a
    // difference the document is not marked as modified.
    const int before = CountDetailRows();
    const DetailImportSettings settings = LoadDetailImportSettings();
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const int mode = DocumentParameters.DetailDiscountSource;
    ImportDetailRowsFromText(path, settings.separator, settings.format, h.ScontoPerc1, h.Listino, h.SCONTO2PERC,
                             h.SCONTO3PERC, GetEffectivePriceMode(mode), mode, IsSalesDocument(),
                             AddHeaderDiscountsToRowDiscounts);
    refillGrid();
    if (CountDetailRows() != before)
        SetDocumentModified(true);
    RefreshDetailForm(true);
}

void CopyRowsToFile(bool append)
{
    if (DetailRowFileName.isEmpty())
        return;
    ReadRowsFromGrid(false);
    DetachRowBomLinks(DuplicateBillOfMaterials);
    const ARTC* head = CurrentDocumentRows.head();
    // True when the first row has its Pasucc set or a description that is not blank. Without such
    // a row a failed save gives no message, as there was nothing worth keeping. The save itself is
    // tried in both cases, because it stands first in the condition below.
    const bool rows = head && (head->Pasucc || !IsBlank(head->REC.DSCR));
    if (!SaveRowsToFile(DetailRowFileName, append) && rows)
        ShowError(QStringLiteral("Errore nella scrittura del file: ") + DetailRowFileName);
}

void PasteRowsFromFile()
{
    // Counts on the caller for the edit permission and for the refresh of the form afterwards;
    // here only the file name and the file itself are checked.
    if (DetailRowFileName.isEmpty() || !FileExists(DetailRowFileName))
        return;
    // Brings the list up to the state of the grid before rows are loaded into it. If the load
    // fails, the grid is not refilled.
    ReadGridAndRoundings();
    if (!LoadRowsFromFile(DetailRowFileName))
        return;
    refillGrid();
    SetDocumentModified(true);
}

// --- Predefined articles of the kind ------------------------------------------------------------------------

QString PredefinedArticlesFileToRead()
{
    // The usual place comes first, then the same bare file name in the data folder. When neither
    // file exists the usual name is returned, so a caller must still test that the file is there.
    const QString kept = GetInitialArticlesFileName();
    if (FileExists(kept))
        return FindExistingPath(kept);
    const QString old = FindExistingPath(JoinDataFolder(QFileInfo(kept).fileName()));
    return FileExists(old) ? old : kept;
}

namespace {

// Rows the user typed are replaced only when he says so.
bool typedRowsMayBeReplaced()
{
    // The question comes up only when the detail holds something; an empty one may be replaced at
    // once.
    return detailIsEmpty()
           || AskYesNo(QStringLiteral("Il dettaglio contiene delle righe: confermi la loro sostituzione"));
}

// True means that the replacement was permitted and carried out, not that a file was found. The
// grid is cleared only after both the permission and the answer, and the lot placeholders are
// expanded after the paste because they come with the rows.
bool loadPredefinedArticles()
{
    if (!editable() || !typedRowsMayBeReplaced())
        return false;
    ClearDetailGrid();
    DetailRowFileName = PredefinedArticlesFileToRead();
    PasteRowsFromFile();
    ExpandLotPlaceholders();
    RefreshDetailForm(true);
    UpdatePredefinedListCommands();
    return true;
}

}  // namespace

void LoadPredefinedArticles()
{
    loadPredefinedArticles();
}

void LoadPredefinedArticlesAndTypeQuantities()
{
    // The file is tested again because the load returns true even without one, and then there are
    // no rows to type quantities for.
    if (!loadPredefinedArticles() || !FileExists(PredefinedArticlesFileToRead()))
        return;
    // Starts in the first row at letter 3, the quantity column, before the column is filled.
    MoveGridCellQuietly(1, DetailColumnPosition(3));
    FillColumnFromList();
}

void CreatePredefinedArticlesList()
{
    if (detailIsEmpty()) {
        ShowError(QStringLiteral("Non vi sono articoli nel dettaglio"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Confermi la creazione con questi articoli del file relativo all’Elenco degli Articoli Predefiniti")))
        return;
    // Writes to the usual place even if the list was last read from the data folder.
    // PredefinedArticlesFileToRead looks there first, so the new list is the one read from now on.
    DetailRowFileName = GetInitialArticlesFileName();
    CopyRowsToFile(false);
    UpdatePredefinedListCommands();
}

void DeletePredefinedArticlesList()
{
    if (!AskYesNo(QStringLiteral("Confermi cancellazione del file relativo all’Elenco degli Articoli Predefiniti")))
        return;
    DeleteFileIfExists(PredefinedArticlesFileToRead());
    UpdatePredefinedListCommands();
}

void UpdatePredefinedListCommands()
{
    TFormMfat3& f = F();
    // Tests the same file that a load would read, so the commands also stay enabled for a list
    // found only in the data folder.
    const bool exists = FileExists(PredefinedArticlesFileToRead());
    f.CaricaArticoli1->setEnabled(exists);
    if (f.Elimina1)
        f.Elimina1->setEnabled(exists);
    // isHidden tells whether the other button itself was hidden, while isVisible would also be
    // false as long as the form is not shown.
    f.Button_CpIniz->setVisible(exists && f.Button_SoloMag->isHidden());
}

// --- The party's own article list ---------------------------------------------------------------------------

QString GetPartyArticleListFile()
{
    const int party = CurrentDocumentHeader.REC.NOMECLIFATT;
    const RecArchivio* archive = DocumentPartyArchive();
    // The number 9999993 is treated like no party at all. Party 125 of archive 7 gives a name
    // ending in "_125.007"; without a party it ends in "_.Dat", so all such documents of the same
    // kind and series share one list.
    const bool hasParty = party > 0 && party != 9999993;
    const QString number = hasParty ? QString::number(party) : QString();
    const QString extension = hasParty && archive ? QString::number(archive->NUMARCH).rightJustified(3, QLatin1Char('0'))
                                                  : QStringLiteral("Dat");
    return JoinDataFolder(QStringLiteral("Artc") + GetDocumentKindPrefix() + GetCurrentSeriesLetter() + QLatin1Char('_')
                          + number + QLatin1Char('.') + extension);
}

void ImportPartyArticleList()
{
    const QString path = FindExistingPath(GetPartyArticleListFile());
    // The question stands last, so the user is asked only when editing is allowed and there is a
    // list to load.
    if (!editable() || !FileExists(path) || !typedRowsMayBeReplaced())
        return;
    ClearDetailGrid();
    DetailRowFileName = path;
    PasteRowsFromFile();
    RefreshDetailForm(true);
}

void CreatePartyArticleList()
{
    if (detailIsEmpty()) {
        ShowError(QStringLiteral("Non vi sono articoli nel dettaglio"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Confermi la creazione con questi articoli") + partyListSuffix()))
        return;
    // The name is worked out from the current header, so the list belongs to the party the
    // document has at this moment.
    DetailRowFileName = GetPartyArticleListFile();
    CopyRowsToFile(false);
    UpdatePartyListCommands();
}

void DeletePartyArticleList()
{
    if (!AskYesNo(QStringLiteral("Confermi cancellazione") + partyListSuffix()))
        return;
    DeleteFileIfExists(FindExistingPath(GetPartyArticleListFile()));
    UpdatePartyListCommands();
}

void UpdatePartyListCommands()
{
    TFormMfat3& f = F();
    // The file name depends on the party in the header, so the commands are right only if this
    // runs again after the party changes.
    const bool exists = FileExists(GetPartyArticleListFile());
    if (f.ImportaLista1)
        f.ImportaLista1->setEnabled(exists);
    if (f.CancellaLista1)
        f.CancellaLista1->setEnabled(exists);
    f.ToolButton_Import->setVisible(exists);
}

// --- List files ---------------------------------------------------------------------------------------------

void CopyRowsToListFile(bool append)
{
    QString chosen;
    if (append) {
        // Rows are added to an existing list: no overwrite question.
        FileDialogRequest request;
        request.kind = FileDialogKind::Open;
        // Allows a name that does not exist yet to be typed, although this is an open dialog.
        request.fileMustExist = false;
        request.title = QStringLiteral("Salvare su...");
        request.folder = GetExportFolder();
        request.fileName = BuildDocumentPdfTitle(0);
        request.filter = kListFilter;
        const std::optional<QString> picked = RunFileDialog(request);
        if (!picked)
            return;
        // The chosen extension is replaced whatever it was: "list.txt" becomes "list.Laa".
        chosen = ReplaceExtension(*picked, QStringLiteral("Laa"));
    } else {
        if (!PickFileWithDialog(QStringLiteral("Salvare su..."), QStringLiteral("Salva"), BuildDocumentPdfTitle(0), false,
                                true, QString(), QString(), kListFilter, QStringLiteral("Laa"), GetExportFolder()))
            return;
        // The dialog leaves its result in a shared variable, so it is taken over straight after
        // the call.
        chosen = ChosenFilePath;
    }
    if (chosen.isEmpty())
        return;
    DetailRowFileName = chosen;
    CopyRowsToFile(append);
}

void PasteRowsFromListFile()
{
    if (!editable())
        return;
    if (!PickFileWithDialog(QStringLiteral("Incollare da..."), QStringLiteral("Apri"), QString(), false, false, QString(),
                            QString(), kListFilter, QStringLiteral("Laa"), GetExportFolder()))
        return;
    // Set only after a file was picked, so a cancelled dialog leaves the earlier name in place.
    DetailRowFileName = ChosenFilePath;
    PasteRowsFromFile();
    RefreshDetailForm(true);
}

// --- Counter, grouping, clean-up --------------------------------------------------------------------------

void SwitchToCounterSale()
{
    TFormMfat3& f = F();
    // The state of the menu command decides whether the switch is allowed, so a call from
    // elsewhere does nothing while the command is hidden or disabled.
    if (!f.PassaVenditaDettaglio1->isVisible() || !f.PassaVenditaDettaglio1->isEnabled())
        return;
    // 1.
    CounterSalePosted = false;
    // The rows must be in the suspended-sale file before the counter form opens. The posted mark
    // was cleared above, so if it is set afterwards it comes from this sale.
    DetailRowFileName = GetSuspendedSalePath();
    CopyRowsToFile(false);
    // 2.
    RetailServices().OpenCounterSaleForm(true, true, 0);
    // 3.
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const bool orderOrQuote = CurrentDocumentKind == 3 || CurrentDocumentKind == 4;
    // Only a header still at 0 is changed, so a mark set earlier is kept. The form's own copy of
    // the flags is set together with it, or the two would differ.
    if (CounterSalePosted && h.ScaricatoMag == 0 && orderOrQuote) {
        h.ScaricatoMag = 8;
        HeaderFormState.HeaderPostedFlags = 8;
    }
    RefreshDetailForm(true);
}

void GroupDetailArticles()
{
    if (!editable())
        return;
    ReadRowsFromGrid(false);
    // A length from 1 to 34 is passed on as it is; anything else, such as 40 or -1, becomes 0.
    const int length = GroupArticlesCodeLength >= 1 && GroupArticlesCodeLength <= 34 ? GroupArticlesCodeLength : 0;
    MergeDocumentRowsByArticle(true, DocumentParameters.DropArticlesWithoutCode, length);
    // Set without a comparison, so the document counts as modified even if no rows were merged.
    SetDocumentModified(true);
    refillGrid();
    RefreshDetailForm(true);
}

void DeleteRowsByRule(int rule, bool report)
{
    if (!editable())
        return;
    ReadRowsFromGrid(false);
    // On false the grid is not refilled and the document is not marked as modified. The grid was
    // read into the list just before, so the rule sees the rows as they are typed now.
    if (!DeleteEmptyRows(rule, report))
        return;
    SetDocumentModified(true);
    refillGrid();
    RefreshDetailForm(true);
}

}  // namespace zel
