// The detail form's utility commands and the category combos of its Totali page.
#include "documents/detail_form_utilities.h"

#include "archive/masterdata_hooks.h"
#include "archive/grid_fillers.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/long_description_form.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_form_commands.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/supplier_journal_dialog.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/masterdata_commands.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace zel {

namespace {

// The category kinds of the combos and of columns J..M.
constexpr int kCategoryKinds[4] = {6, 3, 4, 5};
// Letters count from A = 1, so J is 10. Combo index 0 to 3 added to this gives 10 to 13, columns J
// to M, which DetailColumnPosition then turns into the real grid column.
constexpr int kFirstCategoryLetter = 10;  // J
constexpr int kLetteredColumns = 20;      // A..T

// Kept in one struct so that a state reset clears it with a single assignment.
struct UtilitiesState {
    QString draftMask;
};
UtilitiesState utilities;
// The reset assigns over the existing object instead of replacing it, so the DetailDraftPrintMask
// reference below stays bound to valid storage.
const StateResetRegistration resetUtilities([] { utilities = UtilitiesState(); });

TFormMfat3& F()
{
    return DetailFormInstance();
}

// The search goes by object name through the whole form and gives null when nothing of that name
// and type exists, so callers must test the result.
template <typename T>
T* findOnForm(const char* name)
{
    return F().findChild<T*>(QLatin1String(name));
}

// Reads the number from an entry such as "3-Name". Text that yields no digits gives 0, which the
// range check in ApplyCategoryComboToRow rejects.
int leadingNumber(const QString& text)
{
    return LeadingDigits(text.trimmed()).toInt();
}

// The entry of that name when the form has one already, else a new one in the menu.
QAction* addAction(QMenu* menu, const QString& caption, const char* name)
{
    for (QAction* existing : menu->actions()) {
        if (existing->objectName() == QLatin1String(name))
            return existing;
    }
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

}  // namespace

// An alias, not a copy: what is written here is the mask that PrintDetailDraft hands to the
// preview.
QString& DetailDraftPrintMask = utilities.draftMask;

// --- Sort and find ------------------------------------------------------------------------------------------

void SortDetailGrid(int column)
{
    TFormMfat3& f = F();
    const int last = CountDetailGridRows();
    if (last < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + f.windowTitle();
    request.FirstRow = 1;
    request.LastRow = last;
    request.FurtherColumn = 1;  // the row numbers stay
    request.PreselectedColumn = column;
    // The numeric mode is decided for the preselected column only, from the grid's own list of
    // numeric columns.
    request.NumericMode = IsDetailGridNumericColumn(column) ? 1 : 0;
    SortStringGridDialog(f.JvSg, request);
    f.JvSg->viewport()->update();
}

// The searched rows run from 1 to at least 1, so an empty grid still gives a well-formed range.
// The outcome also switches the menu's find-next entry on or off.
bool FindInDetailGrid(bool fromStart)
{
    const bool found = FindPhraseInJvGrid(fromStart, F().JvSg, 1, std::max(1, CountDetailGridRows()));
    // The entry is looked up by name on each call and may not exist if the menus are not bound
    // yet.
    if (QAction* next = DetailFindNextAction())
        next->setEnabled(found);
    return found;
}

// --- Draft print --------------------------------------------------------------------------------------------

void PrintDetailDraft()
{
    // The draft is put together in steps that share one scratch note buffer: the address goes to
    // note "1", the totals to note "2", and the preview loop runs last, once the grid copy and
    // both notes are in place.
    TFormMfat3& f = F();
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const int last = CountDetailGridRows();
    CopyGridToPreviewGrid(f.JvSg);

    // 40 blanks match the 30 blanks plus the 10 characters of "Spett.le: " below, so the address
    // lines start under the first name in a fixed-width font.
    const QString indent(40, u' ');
    ClearScratchNoteLines();
    AddScratchNoteLine(QString());
    AddScratchNoteLine(QString(30, u' ') + QStringLiteral("Spett.le: ") + h.DestFattNom1);
    AddScratchNoteLine(indent + h.DestFattNom2);
    AddScratchNoteLine(indent + h.DestFattInd);
    AddScratchNoteLine(indent + h.Cap + u' ' + h.DestFattCit + u' ' + h.Prov);
    AddScratchNoteLine(QStringLiteral(" "));
    AddScratchNoteLine(QStringLiteral(" "));
    SaveScratchNoteFile(QStringLiteral("1"));

    // The totals as the form's equation has them (a true sum, the withholding and the net named);
    // before the form worked it out, the labels' figures.
    QString totals = QStringLiteral("Totale: ") + f.Label_Equaz->text().trimmed();
    // With label texts 100,00 and 22,00, a hidden third label and a total of 122,00, this builds
    // "Totale: 100,00 + 22,00 = 122,00".
    if (f.Label_Equaz->text().trimmed().isEmpty()) {
        totals += f.Label_ImpV->text().trimmed();
        for (const QLabel* optional : {f.Label_IvaV, f.Label_EsenteV}) {
            // isHidden is true only for a label hidden itself, so one that merely sits on a page
            // not now shown still counts.
            const QString text = optional && !optional->isHidden() ? optional->text().trimmed() : QString();
            if (!text.isEmpty())
                totals += QStringLiteral(" + ") + text;
        }
        totals += QStringLiteral(" = ") + f.Label_TotV->text().trimmed();
    }
    // Without this clearing, the address lines would be repeated in the totals note.
    ClearScratchNoteLines();
    AddScratchNoteLine(QString());
    AddScratchNoteLine(totals);
    SaveScratchNoteFile(QStringLiteral("2"));

    GridLeftAlignedColumns left;
    for (int letter : {1, 2, 8, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20})
        left.set(size_t(DetailColumnPosition(letter)));
    GridPreviewLoop(PreviewGrid(), 7, 1, h.NomeDoc + QStringLiteral("  N. ") + GetDocumentNumberText(),
                    utilities.draftMask, left, 0, last, 0, kLetteredColumns, true, true);
}

// --- Column widths ------------------------------------------------------------------------------------------

void SaveDetailColumnWidths()
{
    SaveColJvSg(F().JvSg, BuildDocumentFolderName(QStringLiteral("FormMfat3")));
}

void ResetDetailColumnWidths()
{
    // The stored widths are deleted before the grid is set again, so they are already gone when
    // the defaults are applied.
    DeleteFileIfExists(GetDetailColumnWidthsFile());
    SetDetailGridColumnWidths(true);
}

// --- Journal text -------------------------------------------------------------------------------------------

void EditDetailJournalText()
{
    // The header changed: the closing must ask before the change is lost.
    if (EditDocumentJournalText())
        SetDocumentModified(true);
}

// --- Categories ---------------------------------------------------------------------------------------------

bool RefreshCategoryCaptions()
{
    // Returns true only when the category tables' version differs from the one last seen;
    // otherwise the combos, with their current choice, are left untouched.
    TFormMfat3& f = F();
    const int version = GetCategoryTablesVersion();
    if (version == DetailFormState.LastCategoryChangeCount)
        return false;
    DetailFormState.LastCategoryChangeCount = version;
    for (int i = 0; i < 4; ++i) {
        const QString caption = GetDetailColumnCaption(QChar(u'J' + i));
        f.CategoryLabels[size_t(i)]->setText(caption);
        f.CategoryItems[size_t(i)]->setText(caption);
        // The fill result decides whether the label shows; the combo and the menu item keep their
        // own visibility.
        const bool filled = FillComboWithCategoryEntries(f.CategoryCombos[size_t(i)], kCategoryKinds[i], 1, true, false);
        f.CategoryLabels[size_t(i)]->setVisible(filled);
    }
    SetDetailGridCaptions();
    return true;
}

void ApplyCategoryComboToRow(int index)
{
    // Works from the combo's text, not its index, so a typed number is enough. An unknown number
    // or a blank name changes nothing.
    TFormMfat3& f = F();
    QComboBox* combo = f.CategoryCombos[size_t(index)];
    const int kind = kCategoryKinds[index];
    const int n = leadingNumber(combo->currentText());
    // The range test must come first, as it guards the array lookup after it.
    if (n < 1 || n > kCategoryNameCount || IsBlank(CategoryNames[size_t(kind)][size_t(n)]))
        return;
    const QString name = CategoryNames[size_t(kind)][size_t(n)].trimmed();
    for (int item = 0; item < combo->count(); ++item) {
        if (leadingNumber(combo->itemText(item)) == n) {
            // This does not emit activated, so the handler connected in BindDetailFormUtilities is
            // not entered again.
            combo->setCurrentIndex(item);
            break;
        }
    }
    // The current row is -1 when no cell is current, and row 0 is not a detail row; the combo has
    // still been set by then.
    const int row = f.JvSg->currentRow();
    if (row < 1)
        return;
    // Index 2 with number 3 and name "Trasporti" takes kind 4 and writes "3-Trasporti" into column
    // L.
    SetGridCellText(f.JvSg, row, DetailColumnPosition(kFirstCategoryLetter + index),
                    QString::number(n) + u'-' + name);
    // Reported after the cell is written, so whatever reacts to the edit finds the new text.
    NoteDetailCellEdited(row);
}

void ApplyCategoryCombo1ToRow()
{
    ApplyCategoryComboToRow(0);
}

void ApplyCategoryCombo2ToRow()
{
    ApplyCategoryComboToRow(1);
}

void ApplyCategoryCombo3ToRow()
{
    ApplyCategoryComboToRow(2);
}

void ApplyCategoryCombo4ToRow()
{
    ApplyCategoryComboToRow(3);
}

// --- Entries ------------------------------------------------------------------------------------------------

QAction* DetailFindNextAction()
{
    return findOnForm<QAction>("rovasucc1");
}

QPushButton* DetailSortButton()
{
    return findOnForm<QPushButton>("Button_Ordina");
}

// Meant to run once per form: menu entries are reused by name, but the button and the combo
// connections are added on each call.
void BindDetailFormUtilities(TFormMfat3& f)
{
    // The column is read at the click, not now. Column 0 or no current cell (-1) becomes 1, since
    // column 0 holds the row numbers.
    auto sortCursorColumn = [] { SortDetailGrid(std::max(1, F().JvSg->currentColumn())); };
    QAction* sort = addAction(f.Modifica1, QStringLiteral("Ordina Dettaglio"), "Ordina1");
    QAction* find = addAction(f.Modifica1, QStringLiteral("Trova"), "rova2");
    QAction* next = addAction(f.Modifica1, QStringLiteral("Trova succ."), "rovasucc1");
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    next->setShortcut(QKeySequence(Qt::Key_F3));
    // Stays off until FindInDetailGrid has found something.
    next->setEnabled(false);
    QAction* popupFind = addAction(f.PopupMenu1, QStringLiteral("Trova"), "rova1");
    QAction* popupNext = addAction(f.PopupMenu1, QStringLiteral("Trova successivo"), "rovasuccessivo1");
    QAction* draft = addAction(f.Documento1, QStringLiteral("Stampa Bozza"), "StampaBozza2");
    QAction* saveWidths = addAction(f.Altro1, QStringLiteral("Salva Larghezza Colonne"), "SalvaLarghColonne1");
    QAction* defaultWidths = addAction(f.Altro1, QStringLiteral("Default Larghezza Colonne"), "DefaultLarghColonne1");
    WireDetailCommand(sort, sortCursorColumn);
    for (QAction* a : {find, popupFind})
        WireDetailCommand(a, [] { FindInDetailGrid(true); });
    for (QAction* a : {next, popupNext})
        WireDetailCommand(a, [] { FindInDetailGrid(false); });
    WireDetailCommand(draft, [] { PrintDetailDraft(); });
    WireDetailCommand(saveWidths, [] { SaveDetailColumnWidths(); });
    WireDetailCommand(defaultWidths, [] { ResetDetailColumnWidths(); });

    auto* button = new QPushButton(QStringLiteral("Ordina"));
    button->setObjectName(QStringLiteral("Button_Ordina"));
    button->setToolTip(QStringLiteral("Ordina Dettaglio"));
    // The button has no parent until the layout takes it; from then on the group box owns it and
    // DetailSortButton can find it. rowCount() puts it in a new row below the others.
    if (auto* grid = qobject_cast<QGridLayout*>(f.GroupBox_Altri->layout()))
        grid->addWidget(button, grid->rowCount(), 0);
    QObject::connect(button, &QPushButton::clicked, &f, sortCursorColumn);

    WireDetailCommand(f.DatiPrimaNota1, [] { EditDetailJournalText(); });
    // activated fires on the user's choice only, so refilling the combos in
    // RefreshCategoryCaptions writes nothing into the grid. The index is captured by value because
    // the loop variable is gone when the signal comes.
    for (int i = 0; i < 4; ++i)
        QObject::connect(f.CategoryCombos[size_t(i)], &QComboBox::activated, &f, [i] { ApplyCategoryComboToRow(i); });
}

}  // namespace zel
