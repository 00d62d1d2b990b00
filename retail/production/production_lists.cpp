// The production run's rows exchanged with files: the temporary list its callers write, the article
// lists it copies to, appends to and pastes from, the text import, the order list of the components
// to order and the suspension of a run.

#include "retail/production/production_run_form.h"
#include "core/dialog_parts.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_parameters.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/text_row_import.h"
#include "retail/production/production_run.h"

#include <QAction>
#include <QGuiApplication>
#include <QTableWidget>

namespace zel {

namespace {

// Within this many rows of the grid's end the grid grows to the row + kRunGridRows.
constexpr int kGrowthMargin = 100;

// The article list and the order list share the *.Laa pattern and differ only in label, so a file
// written by BitBtn4Click also shows up in the dialog of Copiada1Click.
const QString kListFilter = QStringLiteral("Lista Articoli|*.Laa");
const QString kOrderFilter = QStringLiteral("Lista Articoli da Ordinare|*.Laa");
const QString kListExtension = QStringLiteral("Laa");

// True only means that a file was picked; the path itself comes back in the shared ChosenFilePath,
// which each caller copies into a local before going on.
bool pickListFile(const QString& title, const QString& name, bool save, const QString& filter)
{
    return PickFileWithDialog(title, QString(), name, false, save, QString(), QString(), filter, kListExtension,
                              GetExportFolder());
}

// Looks at the head row alone: two or more rows count whatever they hold, while a single row
// counts only if its description is not blank. One row with a code but no description is therefore
// not worthy.
bool hasWorthyRows()
{
    const ARTC* head = CurrentDocumentRows.head();
    return head && (head->Pasucc || !IsBlank(head->REC.DSCR));
}

// SaveRowsToFile writes nothing for an empty list on purpose; a list with rows that was not written
// is a failure the user must hear of.
bool saveRows(const QString& path, bool append)
{
    const bool worthy = hasWorthyRows();
    if (SaveRowsToFile(path, append) || !worthy)
        return true;
    ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
    return false;
}

}  // namespace

QString GetProductionSuspendFilePath()
{
    return JoinTempFolder(QStringLiteral("AppUscDL.tmp"));
}

// Row 0 is the header, so a lower start is raised to 1. The previous filling_ is put back rather
// than cleared, because AppendTempList calls this in the middle of its own fill and still needs
// the flag set afterwards.
void TFormDisLav::NumberRowsFrom(int first)
{
    const bool was = filling_;
    filling_ = true;
    for (int r = std::max(first, 1); r < StringGrid1->rowCount(); ++r)
        SetGridCellText(StringGrid1, r, 0, QString::number(r));
    filling_ = was;
}

// Adds rows below the last used one. The file has no separators: each grid row takes one line per
// column, from kRunCodeColumn to kRunBomColumn, so the writer must keep exactly that order and
// count. An unreadable file leaves the grid as it was, but DocumentReference is already cleared.
void TFormDisLav::AppendTempList(const QString& path)
{
    DocumentReference.clear();
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return;
    }
    WaitCursor wait;
    filling_ = true;
    int row = LastProductionRow(StringGrid1);
    while (!file.AtEnd()) {
        ++row;
        // With 500 grid rows, row 399 still fits (499 < 500), while row 400 makes the grid grow to
        // 400 + kRunGridRows. Only the rows added need numbers, hence the start at the old count.
        if (row + kGrowthMargin >= StringGrid1->rowCount()) {
            const int old = StringGrid1->rowCount();
            StringGrid1->setRowCount(row + kRunGridRows);
            NumberRowsFrom(old);
        }
        // A short last row reads empty lines for its missing values.
        for (int column = kRunCodeColumn; column <= kRunBomColumn; ++column)
            SetGridCellText(StringGrid1, row, column, file.ReadLine());
        // The first non-empty reference among the rows read wins; later ones do not replace it.
        if (DocumentReference.isEmpty())
            DocumentReference = Cell(row, kRunReferenceColumn);
    }
    file.Close();
    TakeIOResult();
    // The flag drops before the commands and the article panel are refreshed, so these run with
    // the fill already over.
    filling_ = false;
    wait.release();
    RememberCurrentCell();
    UpdateCommands();
    RefreshArticlePanel();
}

void LoadProductionTempList(TFormDisLav& form, const QString& path)
{
    form.AppendTempList(path);
}

// Moves the working list into the grid and leaves the list empty. The records are copied out
// first, since freeing the list destroys the nodes they sit in.
void TFormDisLav::PutWorkingRowsIntoGrid()
{
    std::vector<Rec_DettFatt2v> rows;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        rows.push_back(r->REC);
    FreeDetailRows();
    PutRowsIntoGrid(rows, DocumentReference);
}

// Searches upward from the current row and takes the nearest description: with the cursor on row 5
// and rows 5 and 4 blank, row 3 supplies it. Rows below the cursor are not tried, and the result
// is empty if nothing is found.
QString TFormDisLav::ListDescription() const
{
    for (int row = std::min(CurrentRow(), StringGrid1->rowCount() - 1); row >= 1; --row) {
        const QString description = Cell(row, kRunDescriptionColumn).trimmed();
        if (!description.isEmpty())
            return description;
    }
    return {};
}

void TFormDisLav::SaveListFile(bool append)
{
    // Brings the cell still being edited into the grid before anything is read from it; the other
    // commands that read this grid start the same way.
    CommitRememberedCell();
    const QString name = KeepFileNameChars(QStringLiteral("Produzione ") + ListDescription());
    if (!pickListFile(QStringLiteral("Salvare su..."), name, true, kListFilter))
        return;
    const QString path = ChosenFilePath;
    // Only a replacing save asks about an existing file; appending expects one.
    if (!append && !ConfirmOverwriteFile(path))
        return;
    bool numericError = false;
    ProductionGridToRows(StringGrid1, numericError);
    // The outcome needs no test here, as saveRows has already shown its error and the working list
    // is freed either way.
    saveRows(path, append);
    FreeDetailRows();
    ReportNumericError(numericError, QString());
}

void TFormDisLav::Copiasu1Click()
{
    SaveListFile(false);
}

void TFormDisLav::Aggiungisu1Click()
{
    SaveListFile(true);
}

void TFormDisLav::Copiada1Click()
{
    CommitRememberedCell();
    if (!pickListFile(QStringLiteral("Incollare da..."), QString(), false, kListFilter))
        return;
    const QString path = ChosenFilePath;
    bool numericError = false;
    // The grid's rows enter the working list before the file is read, because
    // PutWorkingRowsIntoGrid then refills the grid from that list alone.
    ProductionGridToRows(StringGrid1, numericError);
    LoadRowsFromFile(path);
    PutWorkingRowsIntoGrid();
    ReportNumericError(numericError, QString());
}

void TFormDisLav::ImportaDati1Click()
{
    CommitRememberedCell();
    QString path;
    if (!AskDetailImportFileName(path))
        return;
    bool numericError = false;
    // Reached only once a file name is given, so a cancelled dialog leaves both grid and working
    // list alone.
    ProductionGridToRows(StringGrid1, numericError);
    const DetailImportSettings settings = LoadDetailImportSettings();
    ImportDetailRowsFromText(path, settings.separator, settings.format, 0, 1, 0, 0,
                             DocumentParameters.DetailDiscountSource, DocumentParameters.DetailDiscountSource, true,
                             false);
    PutWorkingRowsIntoGrid();
    ReportNumericError(numericError, QString());
}

// Builds the order from the bill grid, StringGrid2, using the working list as a buffer: it is
// emptied first, filled with one row per component to order, saved and emptied again. The run's
// own grid is not touched.
void TFormDisLav::BitBtn4Click()
{
    const QString name = KeepFileNameChars(QStringLiteral("Ordine per produrre ") + ListDescription());
    if (!pickListFile(QStringLiteral("Salvare su..."), name, true, kOrderFilter))
        return;
    const QString path = ChosenFilePath;
    if (!ConfirmOverwriteFile(path))
        return;
    FreeDetailRows();
    bool numericError = false;
    const auto cell = [this](int row, int column) { return GridCellText(StringGrid2, row, column); };
    const int last = LastUsedStringGridRow(StringGrid2, kBillCode, kBillCode);
    for (int row = 1; row <= last; ++row) {
        // A quantity of 0, 0.00005 or below zero gives no order row; 0.0001 is the smallest that
        // does.
        const double toOrder = ParseNumberFlag(cell(row, kBillToOrder), QuantityFormatCode, numericError);
        // 0.0001 read from its text may fall a hair below itself.
        if (toOrder < 0.0001 - 1e-12)
            continue;
        ARTC detail;
        InitDetailRow(detail);
        Rec_DettFatt2v& r = detail.REC;
        r.CODART = cell(row, kBillCode);
        r.DSCR = cell(row, kBillDescription);
        r.QTA1 = toOrder;
        r.UM3 = cell(row, kBillUnit);
        for (int i = 0; i < 6; ++i)
            r.ColAgg[size_t(i)] = cell(row, kBillFirstExtra + i);
        r.PRZ = ParseNumberFlag(cell(row, kBillCost), PurchaseCostFormatCode, numericError);
        // The bill's cost serves as both the row's price and its last cost.
        r.CstUlt = r.PRZ;
        r.nRecDbase = 0;
        // A blank code is not looked up. Without a matching article the row is still ordered, with
        // the VAT and category values that InitDetailRow gave it.
        if (const ELEM* article = IsBlank(r.CODART) ? nullptr : FindArticle(r.CODART, 1)) {
            const auto role = [this, article](int n) { return GetElementPredefinedValueTrim(articles_, article, n); };
            r.IVA3 = ParseNumberOrZero(role(FieldRole::ArticleVat), PercentPlusFormatCode);
            // Category values are reduced to their leading digits, so "12 Bread" gives 12; a value
            // with no leading digits gives 0.
            r.CodProd0 = LeadingDigits(role(FieldRole::ArticleMerchandiseCategory)).toInt();
            r.CodProd1 = LeadingDigits(role(FieldRole::ArticleCategoryA)).toInt();
            r.CodProd2 = LeadingDigits(role(FieldRole::ArticleCategoryB)).toInt();
            r.CodProd3 = LeadingDigits(role(FieldRole::ArticleCategoryC)).toInt();
        }
        AppendDetailRow(detail);
    }
    ReportNumericError(numericError, QStringLiteral("Distinta di lavorazione"));
    saveRows(path, false);
    FreeDetailRows();
}

void TFormDisLav::Sospendi1Click()
{
    CommitRememberedCell();
    bool numericError = false;
    ProductionGridToRows(StringGrid1, numericError);
    // Also true when there was nothing worth saving, so an empty run can still be closed.
    const bool kept = saveRows(GetProductionSuspendFilePath(), false);
    FreeDetailRows();
    ReportNumericError(numericError, QString());
    // A run whose rows could not be kept stays open.
    if (kept)
        close();
}

void TFormDisLav::ResumeSuspendedRun()
{
    const QString path = GetProductionSuspendFilePath();
    if (!FileExists(path))
        return;
    FreeDetailRows();
    // A failed load drops whatever rows were read and keeps the file, so the run can be resumed at
    // another attempt.
    if (!LoadRowsFromFile(path)) {
        FreeDetailRows();
        return;
    }
    PutWorkingRowsIntoGrid();
    // Deleted last, once the rows are in the grid, so that the same run is not resumed twice.
    DeleteFileIfExists(path);
}

}  // namespace zel
