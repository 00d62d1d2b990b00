// The counter's row files: the suspend file of a closing with "Sospendi" and its resume, the rows
// clipboard of the last posting, the ".Laa" row lists and the text import. Every file holds the
// documents' 380-byte detail records, one per row, in grid order.
#include "retail/counter/counter_sale_form.h"

#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "documents/document_files.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/text_row_import.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "retail/counter/counter_posting.h"

#include <QFile>
#include <QTableWidget>

namespace zel {

namespace {

const QString kListFilter = QStringLiteral("Lista Articoli|*.Laa");
const QString kListExtension = QStringLiteral("Laa");

}  // namespace

// An empty list with append off deletes the file, so a missing file stands for no rows; with
// append on it leaves the file as it is. Both count as success.
bool WriteCounterRowsFile(const QString& path, bool append)
{
    const ARTC* head = CurrentDocumentRows.head();
    if (!head) {
        if (!append)
            DeleteFileIfExists(path);
        return true;
    }
    QByteArray bytes;
    if (append) {
        QFile old(FindExistingPath(path));
        if (old.exists() && old.open(QIODevice::ReadOnly)) {
            bytes = old.readAll();
            // The integer division drops an incomplete last record, so the new rows start on a
            // record boundary: 800 bytes give 2 whole records, hence 760 bytes are kept.
            bytes.truncate(bytes.size() / DocumentDetailRecordSize * DocumentDetailRecordSize);
        }
    }
    for (const ARTC* row = head; row; row = row->Pasucc) {
        FileRec_DettFatt2v record;
        // The link and the document number are cleared because a row's place in the file alone
        // gives its order here.
        record.NREC_SUCC = 0;
        record.NumDoc = 0;
        record.Stato3 = '\0';
        record.REC_F = row->REC;
        bytes += EncodeDetailFileRecord(record);
    }
    const bool written = ReplaceFileContents(path, bytes);
    TakeIOResult();
    return written;
}

bool TFormVenDet::SaveCounterRowsToFile(const QString& path, bool append)
{
    // The shared CurrentDocumentRows list serves only as a carrier between grid and file and is
    // emptied again below. The grid itself is not refilled, so this fits a caller that is leaving
    // or has only copied.
    BuildRowsFromGrid(true);
    DetachRowBomLinks(BillOfMaterialsInDocuments && DuplicateBillOfMaterials);
    const bool written = WriteCounterRowsFile(path, append);
    CurrentDocumentRows.clear();
    return written;
}

bool TFormVenDet::AppendCounterRowsFromFile(const QString& path)
{
    // The grid's rows must enter the list before the file is read, because the grid is afterwards
    // refilled from that list.
    BuildRowsFromGrid(false);
    const bool loaded = FileExists(path) && LoadRowsFromFile(path);
    // The grid is rebuilt from the list either way: it holds at least the rows it had.
    FillGridFromRows();
    return loaded;
}

void TFormVenDet::LeggiUltimoDettaglioClick()
{
    AppendCounterRowsFromFile(GetRowsClipboardFileName());
    CountCounterRows();
}

void TFormVenDet::CopiaRigheSuClick(bool append)
{
    // Leaving early on an empty grid also matters for the chosen file, which WriteCounterRowsFile
    // would delete when not appending.
    if (CountCounterRows() < 1)
        return;
    if (!PickFileWithDialog(QStringLiteral("Salvare su..."), QString(), QString(), append, true, QString(), QString(),
                            kListFilter, kListExtension, GetExportFolder()))
        return;
    if (!SaveCounterRowsToFile(ChosenFilePath, append))
        ShowError(QStringLiteral("Errore nella scrittura del file ") + ChosenFilePath);
}

void TFormVenDet::IncollaDaClick()
{
    if (!PickFileWithDialog(QStringLiteral("Incollare da..."), QString(), QString(), false, false, QString(), QString(),
                            kListFilter, kListExtension, GetExportFolder()))
        return;
    AppendCounterRowsFromFile(ChosenFilePath);
    CountCounterRows();
}

void TFormVenDet::ImportaDatiClick()
{
    QString path;
    if (!AskDetailImportFileName(path))
        return;
    // The present rows go into the list first, so that the refill below shows them together with
    // the imported ones.
    BuildRowsFromGrid(false);
    const DetailImportSettings settings = LoadDetailImportSettings();
    const CounterParameters& p = CurrentCounterParameters;
    ImportDetailRowsFromText(path, settings.separator, settings.format, p.FixedDiscount1, CounterSale.PriceType,
                             p.FixedDiscount2, p.FixedDiscount3, DocumentParameters.DetailDiscountSource,
                             DocumentParameters.DetailDiscountSource, true, false);
    FillGridFromRows();
    CountCounterRows();
}

void TFormVenDet::SospendiClick()
{
    // Set before reject(), since ConfirmCounterExit reads this flag to tell suspending from
    // leaving.
    suspend = true;
    reject();
}

// Returns true when the window may close. Suspending takes precedence over the hand-over from a
// document, and the question is asked only when rows would be left behind in an ordinary sale.
bool TFormVenDet::ConfirmCounterExit()
{
    const QString path = GetCounterSuspendFilePath();
    if (CountCounterRows() < 1) {
        // Suspending with no rows removes an earlier suspend file, so its old rows can't come back
        // at a resume.
        if (suspend)
            DeleteFileIfExists(path);
        return true;
    }
    if (suspend) {
        // Without append the file is replaced, so it holds one suspended sale and not a series of
        // them.
        if (SaveCounterRowsToFile(path, false))
            return true;
        // The sale stays on the screen rather than being lost with the window.
        ShowError(QStringLiteral("Impossibile sospendere la vendita: errore nella scrittura del file ") + path);
        return false;
    }
    if (CounterSale.FromDocument)
        return true;
    return AskYesNo(QStringLiteral("Confermi uscita senza aggiornare"));
}

}  // namespace zel
