/*
 * Carries out the record editor's commands on the element being edited: picking from tables,
 * opening its folder, copying it through a file, saving it as a new element, printing, calculating
 * and searching. The commands share EditorSession and reach values by field number or, through the
 * archive, by role. One that changes values usually does so with SetEditedFieldValue, which also
 * marks the record modified, and then calls RefreshPages to show them. Elements are written
 * through SaveEditedElement; SaveAsInsert switches the session flags first when an edited element
 * is to become a new one.
 */
#include "masterdata/record_editor_commands.h"

#include "archive/payment_condition_terms.h"

#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/lookup_tables.h"
#include "archive/file_dialogs.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/date_interest_calculators.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/long_description_form.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/warehouse_hooks.h"
#include "masterdata/category_tables.h"
#include "core/radio_group.h"
#include "masterdata/fiscal_code.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_notes.h"
#include "masterdata/record_editor_photos.h"
#include "masterdata/record_editor_rules.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/size_colour_entry.h"
#include "output/output_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>

namespace zel {

namespace {

constexpr char kClipboardFileName[] = "AppuntiAnagrafica.txt";
// Layout choices of the element's printout.
constexpr int kElementPrintSlot = 38;
QString elementPrintMask;

// Roles the editor's commands name.
enum : int {
    kRoleCode = 1,
    kRoleDescription = 3,
    kRoleMerchandiseCategory = 16,
    kRoleDestinationName = 25,
    kRoleDestinationAddress = 26,
    kRoleDestinationTown = 27,
    kRoleCustomerSearchGroup = 36,
    kRolePointOfSale = 56,
    kRoleArticleSearchGroup = 58,
    kRoleProductionLot = 63,
};

// The figures of an article's old batch that a new batch starts without.
constexpr int kBatchEmptiedRoles[] = {21, 22, 24, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                      41, 46, 47, 49, 52, 25, 26, 27, 28, 29, 30, 31};

RecordEditorSession& session()
{
    return EditorSession;
}

// Turns a role into this archive's field number. In the archive's DAT settings NcIncPag and
// NcPrcCrt hold roles and must pass through here, while iNcCatRic, iNcCondPag, iNcEmail and
// iNcRegPnot are field numbers already and are used directly. The result still needs IsEditorField
// before it indexes DatiCampi.
int roleField(int role)
{
    return GetPredefinedFieldNumber(session().archive, role);
}

QString roleValue(int role)
{
    return EditorRoleValue(role);
}

// The value cell of the current row, when the calculators and the check character may change it:
// an edit mode on the main page with the cursor in the value column.
bool editableValueCell(int& row)
{
    // The row is filled in even when the answer is false, and is -1 when the grid has no current
    // cell, so callers may use it only after a true result.
    const RecordEditorSession& s = session();
    QTableWidget* grid = FieldGrid();
    row = grid->currentRow();
    return s.archive && EditorInEditMode() && s.currentPage == 0 && row >= 0 && grid->currentColumn() == kValueColumn;
}

// The number cell of a field-grid row: its active number and " #" when the field has a table.
void RefreshRowNumberCell(int row, int field)
{
    // Rows count from 0 and the shown number from 1: row 4 reads "5", or "5 #" when its field has
    // a table. EsisteTabOk is read as it stands, so a caller that may have changed the table runs
    // CheckFieldTableExists first.
    QString number = FormatIntegerBlankZero(row + 1);
    if (IsEditorField(field) && session().archive->DatiCampi[field].EsisteTabOk)
        number += QStringLiteral(" #");
    SetGridCellText(FieldGrid(), row, 0, number);
}

void RefreshPages()
{
    RefreshEditorPages();
}

void FocusCurrentGrid()
{
    if (QTableWidget* grid = CurrentPageGrid())
        grid->setFocus();
}

// Insert mode from modify mode just before a save that writes a new element; false when the save
// did not happen (the editor is back in modify mode, open, with its values).
bool SaveAsInsert(bool photos)
{
    // Callers must be in modify mode: the failure path below switches modifyMode back on without
    // looking at what it was before.
    RecordEditorSession& s = session();
    const bool wasSaved = RecordEditorSaved;
    // The saved flag and the mode flags change before the save, so that SaveEditedElement already
    // runs as an insert. On success they stay as they are because the editor closes; on failure
    // they are put back.
    RecordEditorSaved = true;
    s.savedAsNew = true;
    s.modifyMode = false;
    s.insertMode = true;
    if (photos)
        s.photoChanged = true;
    if (SaveEditedElement(true, true)) {
        CloseRecordEditor();
        return true;
    }
    // Nothing reached the file: the caller must not take it as saved.
    RecordEditorSaved = wasSaved;
    s.insertMode = false;
    s.modifyMode = true;
    s.savedAsNew = false;
    return false;
}

}  // namespace

// --- What the owners' commands use -----------------------------------------------------------

QString EditorRoleValue(int role)
{
    // A role the archive does not have gives an empty string, the same as an empty field, so
    // callers cannot tell the two apart from the result.
    const int n = roleField(role);
    return IsEditorField(n) ? GetFieldValue(n) : QString();
}

// Writes one value as an edit: it is cut to the field's LunghCampo and the record is marked
// modified. A number that is no editor field is ignored, so commands can pass optional fields
// without testing them. The pages are not redrawn here, which lets a command set several fields
// and call RefreshPages once.
void SetEditedFieldValue(int n, const QString& value)
{
    if (!IsEditorField(n))
        return;
    // With a length of 5, "ABCDEFG" is stored as "ABCDE". The lower bound of 0 matters because
    // QString::left returns the whole string for a negative count.
    SetFieldValue(n, value.left(std::max(0, session().archive->DatiCampi[n].LunghCampo)));
    session().modified = true;
}

void RefreshEditorPages()
{
    // The values are copied only when the record is spread over pages; the help panel is refreshed
    // in both cases.
    if (session().pagesInUse)
        CopyValuesToPages();
    RefreshHelpPanel();
}

// --- Pure parts --------------------------------------------------------------------------------

QString ClipboardFilePath()
{
    return GetExchangeFolderFile(QLatin1String(kClipboardFileName));
}

bool ClipboardFileExists()
{
    return QFile::exists(ClipboardFilePath());
}

// Splits what a table picker returned into the value for the chosen field and the rest for the
// fields below it. "A|B|C" gives value "A" and rest "B|C". A text wholly in double quotes is one
// value, pipes included, so "\"A|B\"" gives "A|B" and an empty rest.
TableChoiceSplit SplitTableChoice(const QString& choice)
{
    TableChoiceSplit split;
    const QString text = choice.trimmed();
    // The size test asks for at least one character between the quotes; a bare pair of quotes goes
    // the pipe way and stays as it is.
    if (text.size() > 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        split.value = text.mid(1, text.size() - 2);
        return split;
    }
    split.rest = text;
    split.value = TakePipeField(split.rest);
    return split;
}

// One table per customer and archive: code 45 in archive 3 gives "Dm_45_3.tab". The extension is
// included here, unlike in PrivateFieldTableName, and ShowGoodsDestinations chops those four
// characters off again to get the lookup path.
QString GoodsDestinationTableName(int code, int archiveNumber)
{
    return KeepFileNameChars(QStringLiteral("Dm_%1_%2").arg(code).arg(archiveNumber)) + QStringLiteral(".tab");
}

// Element 45 of archive 3 turns table "T" into "T__45_3", and the caller adds ".tab". The numbers
// are filled in before the table name is joined, so a "%" in that name is not taken for a
// placeholder.
QString PrivateFieldTableName(const QString& tableName, int code, int archiveNumber)
{
    return KeepFileNameChars(tableName + QStringLiteral("__%1_%2").arg(code).arg(archiveNumber));
}

// The path is relative to ArchiveRootFolder. The personnel type uses the archive's own name, so
// two such archives with different names keep their files apart; every type without a case of its
// own shares the "Fornitori" folder.
QString AttachedFilesBaseFolder(const RecArchivio* archive)
{
    const QString root = QStringLiteral("File_Archiviati\\");
    switch (archive->TipoArc7) {
    case AArticoli78:
        return root + QStringLiteral("Articoli");
    case AClienti7:
        return root + QStringLiteral("Clienti");
    case APersonale78:
        return root + archive->NOME_ARCH7.trimmed();
    default:
        return root + QStringLiteral("Fornitori");
    }
}

// Picks the role whose value names the element's folder. The same setting means different roles by
// archive type: 3 gives role 3 for article types and role 10 for the others, and any value besides
// 2 and 3 gives role 1 or 8. OpenAttachedFilesFolder deals with setting 1 before it comes here.
int AttachedFilesNamingRole(const RecArchivio* archive)
{
    const int mode = archive->DAT.TpGestCartInCampo;
    if (IsArchiveArticleTyped(archive))
        return mode == 2 ? 2 : mode == 3 ? 3 : 1;
    return mode == 2 ? 1 : mode == 3 ? 10 : 8;
}

// The folder name depends on the naming value alone, so elements with the same value share a
// folder, and changing the value leads to another folder. The second trim removes blanks that come
// to the ends once unsuitable characters are dropped.
QString AttachedFilesSubfolderName(const QString& namingValue, const ELEM* element)
{
    const QString name = KeepFileNameChars(namingValue.trimmed()).trimmed();
    if (!name.isEmpty())
        return name;
    // When nothing usable is left of the value, the element's code takes its place, padded to six
    // digits: 45 becomes "000045". A longer code is not cut.
    if (element)
        return QString::number(element->CodiceInt).rightJustified(6, QLatin1Char('0'));
    return QStringLiteral("Def");
}

// Any variant suffix is stripped first so that it is not carried into the new code; "A1" with lot
// " L5 " gives "A1+L5".
QString ProductionLotCode(const QString& code, const QString& lotName)
{
    return StripProductionVariantSuffix(code) + QLatin1Char('+') + lotName.trimmed();
}

// --- Field tables ------------------------------------------------------------------------------

void ShowFieldTable(bool requireTable, bool privateTable)
{
    RecordEditorSession& s = session();
    RecArchivio* archive = s.archive;
    if (archive == nullptr)
        return;
    // A private table is named after the element's code, so it needs an element at hand and is
    // refused while inserting or deleting.
    if (privateTable && (!(s.modifyMode || s.viewMode) || s.element == nullptr)) {
        ShowError(QStringLiteral("La tabella \"Personale\" è visualizzabile solo in fase di visualizzazione o modifica"));
        return;
    }
    const int row = CurrentPageFieldRow();
    const int f = FieldOfRow(row);
    if (row < 0 || !IsEditorField(f))
        return;
    const bool articleTyped = IsArchiveArticleTyped(archive);
    // The search group field and a customer's goods destination fields have pickers of their own,
    // which write their fields themselves; nothing below applies to them.
    if (f == roleField(articleTyped ? kRoleArticleSearchGroup : kRoleCustomerSearchGroup)) {
        PickSearchGroup();
        return;
    }
    if (archive->TipoArc7 == AClienti7 &&
        (f == roleField(kRoleDestinationName) || f == roleField(kRoleDestinationAddress) ||
         f == roleField(kRoleDestinationTown))) {
        ShowGoodsDestinations();
        return;
    }

    INF_CAMPI& field = archive->DatiCampi[f];
    QString tableName = field.NFTAB;
    const bool paymentTerms = IsPaymentTermsField(archive, f);
    // With sizes and colours kept by category, table "T" and category "12-Name" give "T12.tab".
    // requireTable is dropped because CheckFieldTableExists receives only the field, not the name
    // composed here, and so could not check that table.
    if (SizeColourTablesByCategory && articleTyped && IsSizeOrColourField(archive, f)) {
        // The category is stored as "12-Name": its number names the table.
        tableName += QString::number(ParseCategoryNumber(roleValue(kRoleMerchandiseCategory)));
        requireTable = false;
    }
    if (privateTable)
        tableName = PrivateFieldTableName(tableName, s.element->CodiceInt, archive->NUMARCH);
    tableName += QStringLiteral(".tab");

    // Outside the edit modes the table can still be looked at, but the choice is not written to
    // the record.
    const bool editable = EditorInEditMode();
    const QString current = GetFieldValue(f);
    QString choice;
    bool chosen = false;
    bool tableEdited = false;
    QString chosenComment;
    const bool partyArchive = archive->TipoArc7 == AClienti7 || archive->TipoArc7 == AFornitori7;
    // The receipt and payment type field of customers and suppliers has a chooser of its own. It
    // does not report table edits, so tableEdited stays false on this branch.
    if (partyArchive && archive->DAT.NcIncPag > 0 && f == roleField(archive->DAT.NcIncPag)) {
        chosen = MasterDataOwnerServices().ChooseReceiptPaymentType(field.NomeCampo, tableName, current, choice,
                                                            archive->TipoArc7 == AClienti7, chosenComment);
    } else {
        if (requireTable && !CheckFieldTableExists(archive->DatiCampi, f))
            return;
        ShowTablePicker(field.NomeCampo, QString(), tableName, choice, GetCategoryKindOfField(archive, f, true), true,
                        editable, paymentTerms, current);
        chosen = TableChoiceConfirmed;
        tableEdited = TableSavedOnConfirm;
        chosenComment = TableChosenComment;
    }

    // A confirm that saved a private table counts as editing that table and leaves the field
    // alone; with an ordinary table the chosen value is taken even if the table was saved as well.
    if (chosen && editable && (!privateTable || !tableEdited)) {
        const TableChoiceSplit split = SplitTableChoice(choice);
        SetEditedFieldValue(f, split.value);
        // The row is made current first because ValidateCurrentField works on the current field,
        // not on one passed to it.
        SetCurrentFieldRow(RowOfField(f));
        ValidateCurrentField(false, false, true);
        const int paymentCommentField = archive->DAT.iNcCondPag;
        // The comment of the chosen terms is kept only with code "300"; any other code empties the
        // comment field, so text from an earlier choice does not stay behind. The code is read
        // back from the field, after validation, and not taken from the split.
        if (paymentTerms && IsEditorField(paymentCommentField))
            SetEditedFieldValue(paymentCommentField,
                                GetFieldValue(f) == QLatin1String("300") ? chosenComment.trimmed() : QString());
        // A payment condition whose due-date code is not the party's: the instalments follow the
        // code, so the difference is said and the condition's code offered.
        const int termsField = GetPredefinedFieldNumber(archive, FieldRole::PartyPaymentTerms);
        if (partyArchive && f == paymentCommentField && termsField != f && IsEditorField(termsField)) {
            int conditionCode = -1;
            const QString whose =
                archive->TipoArc7 == AClienti7 ? QStringLiteral("del cliente") : QStringLiteral("del fornitore");
            if (OfferPaymentConditionTermsCode(split.value, chosenComment, GetFieldValue(termsField), whose,
                                               conditionCode))
                SetEditedFieldValue(termsField, QString::number(conditionCode));
        }
        // The table is checked again before the number cell is redrawn, since the picker may just
        // have created it and the " #" mark depends on it.
        CheckFieldTableExists(archive->DatiCampi, f);
        const int fieldRow = RowOfField(f);
        if (fieldRow >= 0)
            RefreshRowNumberCell(fieldRow, f);
        QString rest = split.rest;
        // What is left of the choice fills the fields below the chosen one, in row order. With
        // "A|B|C" picked on row 3, row 4 gets "B" and row 5 gets "C". It stops when the text runs
        // out, leaving further rows untouched, or at the first row that is no editor field.
        for (int next = fieldRow + 1; fieldRow >= 0 && !rest.isEmpty() && next < FieldGrid()->rowCount(); ++next) {
            const int n = FieldOfRow(next);
            if (!IsEditorField(n))
                break;
            SetEditedFieldValue(n, TakePipeField(rest).trimmed());
        }
        RefreshPages();
        RefreshFieldLabels();
    }
    FocusCurrentGrid();
}

void PickSearchGroup()
{
    RecordEditorSession& s = session();
    if (s.archive == nullptr)
        return;
    int chosen = -1;
    QString text;
    // The start value -1 stands for no choice, since 0 is accepted as a valid result.
    WrapEditorCall([&] { chosen = MasterDataOwnerServices().OpenSearchGroups(s.archive->NUMARCH, 1, 0, 0, text); });
    if (chosen >= 0 && IsEditorField(s.archive->DAT.iNcCatRic)) {
        SetEditedFieldValue(s.archive->DAT.iNcCatRic, text);
        RefreshPages();
    }
}

void ShowGoodsDestinations()
{
    RecordEditorSession& s = session();
    RecArchivio* archive = s.archive;
    if (archive == nullptr)
        return;
    // The table's name is built from the element's code, so the element must already exist; unlike
    // private tables, this one is not shown in view mode either.
    if (!s.modifyMode || s.element == nullptr) {
        ShowError(QStringLiteral("La tabella delle \"Destinazioni Merce\" è visualizzabile solo in fase di modifica "
                                 "del Cliente."));
        return;
    }
    const QString table = GoodsDestinationTableName(s.element->CodiceInt, archive->NUMARCH);
    // The dialog gets the present destination as "name|address|town"; only the first two parts are
    // followed by a pipe.
    const QString current = AppendPipeField(roleValue(kRoleDestinationName)) +
                            AppendPipeField(roleValue(kRoleDestinationAddress)) + roleValue(kRoleDestinationTown);
    QString result;
    bool chosen = false;
    bool tableSaved = false;
    WrapEditorCall([&] {
        chosen = MasterDataOwnerServices().ShowGoodsDestinations(QStringLiteral("Tabella delle Destinazioni Merce"), table,
                                                         current, result, tableSaved);
    });
    if (!chosen)
        return;
    // The result has one part more than the text passed in: "A|B|C|P" sets name A, address B, town
    // C and point of sale P. When the user saved the table instead, the record's fields keep their
    // values.
    if (!tableSaved) {
        const int roles[] = {kRoleDestinationName, kRoleDestinationAddress, kRoleDestinationTown, kRolePointOfSale};
        for (int i = 0; i < 4; ++i)
            SetFieldValueByRole(PipeFieldAt(result, i + 1), roles[i], 0);
    }
    // The shared tables of the destination fields list this customer's destinations.
    const QString source = GetLookupTablePath(table.chopped(4), false);
    // This runs after either kind of confirm. Each destination field's shared table is overwritten
    // with this customer's lines, so it lists the customer handled last. If the customer has no
    // table file, the shared ones stay as they were.
    if (FileExists(source)) {
        for (int role : {kRoleDestinationName, kRoleDestinationAddress, kRoleDestinationTown}) {
            const int n = roleField(role);
            if (!IsEditorField(n) || IsNoTableName(archive->DatiCampi[n].NFTAB))
                continue;
            if (CopyTextFileLines(source, GetLookupTablePath(archive->DatiCampi[n].NFTAB, false)))
                CheckFieldTableExists(archive->DatiCampi, n);
        }
    }
    RefreshPages();
    FocusCurrentGrid();
}

// --- Folder of archived files ------------------------------------------------------------------

void OpenAttachedFilesFolder()
{
    RecordEditorSession& s = session();
    RecArchivio* archive = s.archive;
    if (archive == nullptr || s.insertMode)
        return;
    // With this setting the folder path is itself a field of the record, and no folder is created
    // or named by the program. The setting NcPrcCrt gives the field's role, with 0 or less meaning
    // none.
    if (archive->DAT.TpGestCartInCampo == 1) {
        const int n = archive->DAT.NcPrcCrt > 0 ? roleField(archive->DAT.NcPrcCrt) : 0;
        if (!IsEditorField(n)) {
            ShowError(QStringLiteral("Campo \"Percorso cartella\" non definito"));
            return;
        }
        QString folder = GetFieldValue(n);
        if (IsBlank(folder)) {
            ChooseFolderWithDialog(QString(), QStringLiteral("Cartella da associare"), folder);
            // A folder chosen outside the edit modes is still opened below, but it is not stored
            // in the record.
            if (!IsBlank(folder) && EditorInEditMode()) {
                SetEditedFieldValue(n, folder);
                RefreshPages();
            }
        }
        if (!IsBlank(folder))
            ExploreFolder(folder.trimmed());
        return;
    }
    const QString base = BuildFilePath(ArchiveRootFolder, AttachedFilesBaseFolder(archive));
    // The personnel base folder carries the archive's name and may not exist yet, so it is made
    // before the element's folder inside it.
    if (archive->TipoArc7 == APersonale78)
        EnsureFolderExists(base);
    const QString folder =
        base + QStringLiteral("\\") + AttachedFilesSubfolderName(roleValue(AttachedFilesNamingRole(archive)), s.element);
    if (!EnsureFolderExists(NativePath(folder))) {
        ShowError(QStringLiteral("Impossibile creare la cartella [") + NativePath(folder) + QStringLiteral("]"));
        return;
    }
    ExploreFolder(folder);
}

// --- The clipboard file ------------------------------------------------------------------------

void SalvaInAppunti()
{
    // Writes the record as plain lines, line n holding field n, with no field names or archive in
    // the file. CaricaDaAppunti therefore relies on position alone, and a record pasted into
    // another archive lands by field number.
    RecordEditorSession& s = session();
    TFormInser* form = RecordEditorForm();
    if (s.archive == nullptr)
        return;
    const QString path = ClipboardFilePath();
    bool written = false;
    try {
        TextFile file;
        if (file.OpenRewrite(path) && CheckWriteIOResult(QStringLiteral("SalvaInAppunti"))) {
            // SalvaDati has to run first because the loop reads FullRecordGrid and not the field
            // values.
            SalvaDati();
            // Control characters are removed so that each field takes exactly one line; a line
            // break inside a value would shift all the fields after it when the file is read back.
            for (int n = 1; n <= EditorFieldCount(); ++n)
                file.WriteLine(RemoveControlCharsTrim(GridCellText(FullRecordGrid(), n - 1, 0)));
            // Only a successful close counts as written. The flag then decides whether the paste
            // command is enabled and whether the photo is copied too.
            written = file.Close();
        } else {
            CheckWriteIOResult(QStringLiteral("SalvaInAppunti"));
        }
    } catch (const IoError&) {
        CheckWriteIOResult(QStringLiteral("SalvaInAppunti"));
        written = false;
    }
    if (!written)
        ShowError(QStringLiteral("Copia in Appunti non riuscita: il file [") + path + QStringLiteral("] non è stato scritto"));
    form->PasteFromClipboardFileAction->setEnabled(written);
    if (written && s.archive->DAT.GestFotoOk)
        CopyEditorPhoto();
}

void CaricaDaAppunti()
{
    RecordEditorSession& s = session();
    if (s.archive == nullptr)
        return;
    TextFile file;
    if (!file.OpenRead(ClipboardFilePath()) || !CheckReadIOResult(QStringLiteral("CaricaDaAppunti"))) {
        CheckReadIOResult(QString());
        return;
    }
    // All fields are overwritten. A file with fewer lines than the archive has fields empties the
    // remaining ones instead of leaving their old values, and longer lines are cut to the field's
    // length.
    for (int n = 1; n <= EditorFieldCount(); ++n) {
        const QString line = file.AtEnd() ? QString() : file.ReadLine().trimmed();
        SetFieldValue(n, line.left(std::max(0, s.archive->DatiCampi[n].LunghCampo)));
    }
    file.Close();
    TakeIOResult();
    s.modified = true;
    if (s.archive->DAT.GestFotoOk)
        PasteEditorPhoto(false);
}

void PasteFromClipboardFile()
{
    RecordEditorSession& s = session();
    TFormInser* form = RecordEditorForm();
    if (s.archive == nullptr || !form->PasteFromClipboardFileAction->isEnabled() ||
        !TFormInser::IsCommandShown(form->PasteFromClipboardFileAction))
        return;
    CaricaDaAppunti();
    RefreshPages();
    RefreshFieldLabels();
    // The pasted record brings the barcode of the element it was copied from, so a new one is
    // offered. The question stands last in the condition and appears only for article types with
    // automatic barcodes and the barcode command shown.
    if (IsArchiveArticleTyped(s.archive) && TFormInser::IsCommandShown(form->UpdateBarcodeAction) &&
        s.archive->DAT.InsCodBarAutoOk && AskYesNo(QStringLiteral("Confermi variazione Codice a Barre")))
        AssignNextBarcode(true);
}

// --- Saving as a new element -------------------------------------------------------------------

void SaveAsNewElement()
{
    RecordEditorSession& s = session();
    TFormInser* form = RecordEditorForm();
    if (s.archive == nullptr || !s.modifyMode || !form->SaveAsNewAction->isEnabled() ||
        !TFormInser::IsCommandShown(form->SaveAsNewAction))
        return;
    SaveAsInsert(s.archive->DAT.GestFotoOk);
}

// Gives the edited article a lot name and a code ending in it. In insert mode the new values only
// appear in the editor and the user still has to save; in modify mode the old batch's figures are
// emptied and the result is saved at once as a new element.
void CreateProductionLot()
{
    RecordEditorSession& s = session();
    RecArchivio* archive = s.archive;
    if (archive == nullptr || !IsArchiveArticleTyped(archive) || !EditorInEditMode())
        return;
    bool confirmed = false;
    QString chosenName;
    WrapEditorCall([&] { confirmed = MasterDataOwnerServices().AskNewBatchName(BuildLotCodeFromDate(QString()), chosenName); });
    if (!confirmed)
        return;
    const QString lotName = chosenName.trimmed();
    SetFieldValueByRole(ProductionLotCode(roleValue(kRoleCode), lotName), kRoleCode, 0);
    SetFieldValueByRole(lotName, kRoleProductionLot, 0);
    if (s.modifyMode) {
        for (int role : kBatchEmptiedRoles)
            SetFieldValueByRole(QString(), role, 0);
        SaveAsInsert(archive->DAT.GestFotoOk);
        return;
    }
    RefreshPages();
}

// Inserts one element per wanted size and colour row. Row 0 of GeneratedArticleTable holds the
// record as typed, and rows from 1 on are the generated articles, with field n in cell n - 1.
void InsertSizesAndColours()
{
    RecordEditorSession& s = session();
    RecArchivio* archive = s.archive;
    if (archive == nullptr)
        return;
    // The current field is validated before the values are copied into row 0, as every generated
    // row is meant to start from them.
    ValidateCurrentField(true, true, true);
    CheckFieldNotToInsert();
    RefreshLengthLabel();
    QString category;
    if (SizeColourTablesByCategory)
        category = QString::number(ParseCategoryNumber(roleValue(kRoleMerchandiseCategory)));
    PrepareSizeColourGrid(category, s.insertMode && IsArchiveArticleTyped(archive), archive);
    // Leaves the editor open, with nothing inserted, when the entry is disabled or no table was
    // prepared.
    if (!SizeColourEntryEnabled || GeneratedArticleTable.empty())
        return;
    QStringList& base = GeneratedArticleTable[0];
    for (int n = 1; n <= std::min<int>(archive->Arita, base.size()); ++n)
        base[n - 1] = GetFieldValue(n);
    bool inserted = false;
    WrapEditorCall([&] { inserted = ShowSizeColourForm(category, archive); });
    if (inserted) {
        // Each row is loaded over the edited record and saved in turn. If one fails, the rows
        // before it remain in the file and the editor stays open with the failing row's values;
        // otherwise, also when the form was cancelled, the editor closes below.
        for (int row = 1; row < int(GeneratedArticleTable.size()); ++row) {
            if (!GeneratedRowWanted(row))
                continue;
            const QStringList& cells = GeneratedArticleTable[row];
            for (int n = 1; n <= std::min<int>(archive->Arita, cells.size()); ++n)
                SetFieldValue(n, cells[n - 1]);
            // A row that did not reach the file was reported; the rest are not tried.
            if (!SaveEditedElement(false, false))
                return;
        }
    }
    CloseRecordEditor();
}

// --- Printing, calculators, check character, find ----------------------------------------------

void PrintEditedElement()
{
    RecordEditorSession& s = session();
    TFormInser* form = RecordEditorForm();
    if (s.archive == nullptr)
        return;
    const int page = s.pagesInUse ? s.currentPage : 0;
    QTableWidget* grid = s.pagesInUse ? CurrentPageGrid() : FieldGrid();
    CopyFieldListToPreviewGrid(grid);
    QTableWidget* preview = PreviewGrid();
    if (form->ShowCommentsBox->isChecked() && s.archive->DAT.VisCommTabAnaOk) {
        // Grid row r is row r + 1 of the preview, whose first row is not a field. Fields without a
        // table keep the plain value that was copied.
        for (int r = 0; r < grid->rowCount(); ++r) {
            const int fieldRow = FieldRowOfPageRow(page, r);
            const int n = FieldOfRow(fieldRow);
            if (fieldRow < 0 || !IsEditorField(n) || !s.archive->DatiCampi[n].EsisteTabOk)
                continue;
            // The comment comes as the grid shows it: value, "    ---> " and the table's comment.
            const QString shown = FieldTableComment(n, fieldRow);
            if (!IsBlank(shown))
                SetGridCellText(preview, r + 1, kValueColumn, shown);
        }
    }
    // The help panel's text is printed as a note only while the panel shows the note; its other
    // views are left out of the printout.
    const QString note = form->HelpViewGroup->itemIndex() == kHelpViewNote ? form->HelpText->toPlainText() : QString();
    PreviewGridForPrint(preview, kElementPrintSlot, 0, note, GetPrintDatePrefix() + QStringLiteral("Dati Anagrafica"),
                        elementPrintMask, GridLeftAlignedColumns().set(), 0, preview->rowCount() - 1, 0,
                        kValueColumn);
}

void ShowEditorCalculator(bool dates)
{
    int row = -1;
    // With no cell that may be changed, the calculator still opens, but empty, and its result goes
    // nowhere. Otherwise an unchanged result is not written, so merely looking does not mark the
    // record modified.
    if (editableValueCell(row)) {
        const QString value = GridCellText(FieldGrid(), row, kValueColumn);
        const QString result = dates ? ShowDateCalculator(value, true, false) : ShowCalculator(value, true);
        if (result != value) {
            const int n = FieldOfRow(row);
            SetEditedFieldValue(n, result.trimmed());
            RefreshPages();
        }
    } else if (dates) {
        ShowDateCalculator(QString(), false, false);
    } else {
        ShowCalculator(QString(), false);
    }
    FocusCurrentGrid();
}

void AppendCheckCharacterToCell()
{
    int row = -1;
    if (!editableValueCell(row))
        return;
    const int n = FieldOfRow(row);
    if (!IsEditorField(n))
        return;
    SetFieldValue(n, AppendCodeCheckCharacter(GridCellText(FieldGrid(), row, kValueColumn)));
    session().modified = true;
    RefreshPages();
}

void FindInEditorGrid(bool next)
{
    TFormInser* form = RecordEditorForm();
    QTableWidget* grid = FieldGrid();
    if (form->FindBox->currentText().trimmed().isEmpty())
        return;
    // The search runs column by column: going on starts below the last hit in its column.
    const int start = next ? std::max(0, grid->currentRow() + 1) : 0;
    // Continuing relies on the grid's current cell: from row 4, column 2 it starts at row 5 of
    // column 2, and moving the cursor moves the starting point. The bound of 0 covers a grid with
    // no current cell, where Qt returns -1.
    const int startColumn = next ? std::max(0, grid->currentColumn()) : 0;
    int hitColumn = 0;
    const bool found = SearchTextInStringGrid(0, 0, start, form->FindBox, grid, hitColumn, startColumn);
    if (next)
        AddComboTextToHistory(form->FindBox);
    // A search without a hit disables going on until a later search finds something.
    form->FindNextAction->setEnabled(found);
}

// Copies the stored field value rather than the cell's text, from whichever page is current. This
// is the system clipboard, not the file used by SalvaInAppunti.
void CopyRowValueToClipboard()
{
    const int row = CurrentPageFieldRow();
    const int n = FieldOfRow(row);
    if (IsEditorField(n))
        QApplication::clipboard()->setText(GetFieldValue(n));
}

void ZoomHelpPanel(int delta)
{
    QTextEdit* help = RecordEditorForm()->HelpText;
    static int zoom = 100;
    // The percentage cannot go below 40; once there, zooming out further returns without touching
    // the font.
    const int next = std::max(40, zoom + delta);
    if (next == zoom)
        return;
    // QTextEdit zooms by points: carry the percentage over from the base font.
    const qreal base = QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 9.0;
    // The size is worked out from the application font each time, not from the panel's present
    // size, so repeated steps do not compound: with a 10 point base, 100 plus 10 gives 11 points
    // and going back gives exactly 10. The 9 point fallback serves fonts set in pixels, for which
    // pointSizeF returns -1.
    QFont font = help->font();
    font.setPointSizeF(base * next / 100.0);
    help->setFont(font);
    zoom = next;
}

// --- Calls into other subsystems ---------------------------------------------------------------

void ComposeEditorEmail()
{
    RecordEditorSession& s = session();
    if (s.archive == nullptr)
        return;
    const QString to = IsEditorField(s.archive->DAT.iNcEmail) ? GetFieldValue(s.archive->DAT.iNcEmail) : QString();
    WrapEditorCall([&] {
        ComposeEmail(to, QString(), QString(), QString(), CompanyHeaderLines[0], QString(), QString(), false, false, false,
                     s.element, s.archive);
    });
}

void OpenEditorWordFile()
{
    RecordEditorSession& s = session();
    if (s.archive == nullptr)
        return;
    const QString text = IsEditorField(s.archive->DAT.iNcEmail) ? GetFieldValue(s.archive->DAT.iNcEmail) : QString();
    WrapEditorCall([&] { OpenLetterEditorOnFile(text); });
}

void ShowEditorLetters()
{
    if (RecArchivio* archive = session().archive)
        WrapEditorCall([&] { ShowLetterModelList(archive, true, false, true, false, false); });
}

void ShowEditorStockLedger()
{
    RecArchivio* archive = session().archive;
    if (archive == nullptr)
        return;
    const QString code = roleValue(kRoleCode);
    const bool articles = archive->TipoArc7 == AArticoli78;
    // The ledger search takes an article code or a party code in separate arguments, so exactly
    // one of them gets the element's code and the other is passed empty.
    WrapEditorCall([&] {
        WarehouseServices().ShowStockLedgerSearch(articles ? code : QString(), articles ? QString() : code, 1);
    });
}

void ShowEditorJournalAccounts()
{
    RecordEditorSession& s = session();
    if (s.archive == nullptr)
        return;
    const int n = s.archive->DAT.iNcRegPnot;
    const QString entry = IsEditorField(n) ? GetFieldValue(n) : QString();
    bool chosen = false;
    QString text;
    WrapEditorCall([&] {
        chosen = MasterDataOwnerServices().ChooseSupplierJournalEntries(s.archive, entry, roleValue(kRoleCode), text);
    });
    // The entries can be opened in any mode, but the choice is stored only in an edit mode and
    // only if the archive has a field for it.
    if (chosen && IsEditorField(n) && EditorInEditMode()) {
        SetEditedFieldValue(n, text);
        RefreshPages();
    }
}

// "Calcolo Codice Fiscale" (not offered for article-type archives): name, town and the current code
// of the person go to the calculator; in insert or modify mode the fiscal code takes the result.
void ShowEditorFiscalCode()
{
    RecordEditorSession& s = EditorSession;
    if (s.archive == nullptr)
        return;
    const bool editable = EditorInEditMode();
    WrapEditorCall([&] {
        const QString code = ShowFiscalCodeCalculator(roleValue(FieldRole::PartyName), roleValue(FieldRole::PartyTown),
                                                      roleValue(FieldRole::PartyFiscalCode), editable);
        if (editable && code != roleValue(FieldRole::PartyFiscalCode))
            SetFieldValueByRole(code, FieldRole::PartyFiscalCode, 0);
    });
}

void ShowFieldInformation()
{
    RecordEditorSession& s = session();
    const int n = FieldOfRow(CurrentPageFieldRow());
    if (s.archive == nullptr || !IsEditorField(n))
        return;
    const INF_CAMPI& field = s.archive->DatiCampi[n];
    // The name comes from the structure file: only a file of the help folder is opened.
    if (IsNotBlank(field.NFINF) && !CheckNameInsideFolder(field.NFINF))
        return;
    ShowTextPreviewFile(QStringLiteral("Help campo: ") + field.NomeCampo,
                        GetHelpFolderFile(TrimControlChars(field.NFINF) + QStringLiteral(".rtf")), true, false, false);
}

void ShowEditorHelpPage()
{
    OpenHelpPage(session().helpPage);
}

}  // namespace zel
