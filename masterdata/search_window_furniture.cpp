/*
 * Fills and reads the search window's widgets on behalf of a TFormRicer: captions, buttons,
 * counters, value history, column widths, cell colours and field tables. The pure rules come first
 * and take plain values; the functions after them apply those rules to the form. What is shown
 * derives from form.Engine, whose table keeps results from row 1 on, with the element of row r at
 * rowElements[r - 1]. Options, history and widths are loaded from the archive and shared arrays
 * when a search opens and written back when it closes, so each store must run before the next
 * archive's values are loaded.
 */
#include "masterdata/search_window_furniture.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/column_widths_counters.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/retail_hooks.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/windows1252.h"
#include "masterdata/category_tables.h"
#include "masterdata/quick_group_searches.h"
#include "masterdata/search_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace zel {

namespace {

constexpr int kFitRowsMeasured = 300;
constexpr int kNumberField = 1;

// Field numbers start at 1, and both the archive's own field count and the array capacity bound
// them. A null archive gives false, which is why callers dereference the archive right after a
// true answer without testing it again.
bool IsFieldIndex(const RecArchivio* archive, int field)
{
    return archive && field >= 1 && field <= archive->Arita && field <= kMaxArchiveFields;
}

// The last row whose column 2 holds text; 0 when none.
int LastFilledResultRow(const SearchEngine& e)
{
    // Scans upwards from the end, so blank rows at the bottom are skipped while gaps further up do
    // not stop the count. Row 0 is no result row and is never returned.
    for (int r = e.table.rowCount() - 1; r >= 1; --r)
        if (!e.table.cell(r, 2).isEmpty())
            return r;
    return 0;
}

// The first row stands for the whole table; a table without rows has 0 columns, which callers
// treat as nothing to lay out.
int ColumnCount(const SearchEngine& e)
{
    return e.table.rowCount() > 0 ? int(e.table.rows[0].size()) : 0;
}

// SearchHistoryTexts is cut into consecutive blocks of kSearchHistoryPerKind texts. The block
// depends on the archive's kind alone, so archives of the same kind share one history.
int HistoryBaseIndex(const RecArchivio* archive)
{
    return kSearchHistoryPerKind * GetArchiveKindIndex(archive->TipoArc7);
}

}  // namespace

// --- Rules -----------------------------------------------------------------------------------------

QString CountWithArticle(const QString& n)
{
    // Italian wants "gli" before number words that begin with a vowel sound: 8, 11, 80 and 800
    // take "gli", while 3 and 18 take "i". An empty text yields just "i ".
    return (n == QLatin1String("11") || n.startsWith(u'8') ? QStringLiteral("gli ") : QStringLiteral("i ")) + n;
}

// With nothing marked, the button confirms the active element; with one marked, that one. From two
// up the article follows the number: 3 gives "Ok i 3 selezionati", 8 gives "Ok gli 8 selezionati".
void ConfirmButtonTexts(int marked, QString& caption, QString& hint)
{
    if (marked <= 0) {
        caption = QStringLiteral("Ok elemento attivo");
        hint = QStringLiteral("Conferma solo l'elemento attivo");
    } else if (marked == 1) {
        caption = QStringLiteral("Ok elemento selezionato");
        hint = QStringLiteral("Conferma solo l'elemento selezionato");
    } else {
        const QString article = CountWithArticle(QString::number(marked));
        caption = QStringLiteral("Ok ") + article + QStringLiteral(" selezionati");
        hint = QStringLiteral("Conferma solo ") + article + QStringLiteral(" elementi selezionati");
    }
}

int DefaultSearchColumnWidth(int fieldLength)
{
    // The length is taken as a share of 120 characters and scaled to 800 pixels: 30 gives 200, 120
    // or more gives 800. The lower bound of 0.04 keeps a field of length 0 at 32 pixels, so its
    // column never vanishes.
    return int(std::lround(std::clamp(double(fieldLength) / 120.0, 0.04, 1.0) * 800.0));
}

// Condenses the widths into one number for change detection. Each width is weighted by its
// position, so swapping two unequal columns changes the result: 45, 45, 200 gives 45 + 90 + 600 =
// 735.
double SearchColumnSignature(const std::vector<int>& widths)
{
    double sum = 0;
    for (std::size_t c = 0; c < widths.size(); ++c)
        sum += double(widths[c]) * double(c + 1);
    return sum;
}

// Sizes columns to their widest text, then stretches them if the client area has room left. Text
// widths 13 and 93 in a client of 400 become 20 and 100; the scale 400 / 124 makes the first 65,
// and the last takes the remaining 332.
std::vector<int> FitSearchColumnsToClient(const std::vector<int>& widestText, int clientWidth)
{
    std::vector<int> widths;
    widths.reserve(widestText.size());
    // One column may take at most 80% of the client. The floor of 9 keeps the upper bound from
    // falling below the lower one in a very narrow window, which std::clamp does not allow.
    const int most = std::max(9, int(clientWidth * 0.8));
    for (const int text : widestText)
        widths.push_back(std::clamp(text + 7, 9, most));
    const int count = int(widths.size());
    if (count == 0)
        return widths;
    int sum = 0;
    for (const int w : widths)
        sum += w;
    // Stretching happens only when the columns and one pixel per column leave space; otherwise the
    // widths stay as measured and may exceed the client.
    if (sum + count < clientWidth) {
        const double scale = double(clientWidth) / double(sum + 2 * count);
        int others = 0;
        for (int c = 0; c + 1 < count; ++c) {
            widths[std::size_t(c)] = int(std::lround(widths[std::size_t(c)] * scale));
            others += widths[std::size_t(c)];
        }
        // The last column gets what is left rather than its own scaled width, so rounding errors
        // of the others do not add up to a gap or an overflow. The pixels subtracted leave room
        // for one line per column and one more.
        widths.back() = std::max(9, clientWidth - others - count - 1);
    }
    return widths;
}

// Picks the background of a whole row. The element's own colour counts only above 100; anything
// lower falls back to the archive's standard colour. Without an archive, the standard colour of
// AArticoli78 is used.
int SearchRowColour(const RecArchivio* archive, const ELEM* element, bool showColours)
{
    if (!archive)
        return GetArchiveColor(AArticoli78, false);
    const int standard = GetArchiveColor(archive->TipoArc7, false);
    if (!showColours || !element)
        return standard;
    const REC_DATILOC& d = archive->DAT;
    int colour = 0;
    // The colour is stored as text in a field of the element; only its digits are read, and a
    // field without digits gives 0, meaning no own colour.
    if (d.GestColoreOk && IsFieldIndex(archive, d.iNcColSfo))
        colour = ParseIntegerOrZero(KeepDigits(GetElementFieldText(archive, element, d.iNcColSfo)));
    if (d.GestScadenzaOk && IsFieldIndex(archive, d.iNcScadenza)) {
        const QString dueText = GetElementFieldText(archive, element, d.iNcScadenza);
        const int dueKey = IsBlank(dueText) ? 0 : DateTextToKey35(dueText);
        const int today = MakeDateKey35(TodayDay, TodayMonth, TodayYear);
        // An empty or unreadable due date counts as due.
        const bool due = dueKey <= 0 || today + d.ggAvvisoScadenza >= dueKey;
        // With due dates managed, an element not yet due loses even its own colour and shows the
        // standard one. A due element keeps its own colour if it has one above 100, and gets
        // kDueRowColour otherwise.
        if (!due)
            colour = 0;
        else if (colour <= 100)
            colour = kDueRowColour;
    }
    return colour > 100 ? colour : standard;
}

// Builds the style in layers: row colour, then mark or highlighted column, then the shade of even
// rows, and finally the text. Row 0 and a confirmed search get the default style.
SearchCellStyle SearchCellStyleAt(const TFormRicer& form, int row, int column, bool current)
{
    SearchCellStyle style;
    const SearchEngine& e = form.Engine;
    if (row < 1 || e.confirmed)
        return style;
    const bool showColours = form.CheckShowColours->isChecked();
    // Rows of the table may outnumber the elements; a row without one gets a null element, which
    // SearchRowColour paints in the standard colour.
    const ELEM* element = row <= int(e.rowElements.size()) ? e.rowElements[std::size_t(row - 1)] : nullptr;
    // The current row shows the focus background only while colours are off. With "Visualizza
    // Colori" on it is painted like the other rows, so the element's colour stays visible on it.
    if (!current || showColours) {
        int colour = SearchRowColour(e.archive, element, showColours);
        const bool allFields = e.conditionSlots[0].fieldChoice == kAllFieldsChoice && form.HighlightedColumn == 0;
        // A mark takes precedence over the highlighted column, so a marked row looks the same
        // across its cells. With colours on it gets a fixed colour, since a shade of the element's
        // own colour could be mistaken for another element colour.
        if (e.IsRowMarked(row))
            colour = showColours ? kMarkedRowColour : ShiftColourBrightness(colour, -90);
        else if (!allFields && column > 1 && column == form.HighlightedColumn)
            colour = ShiftColourBrightness(colour, -14);
        style.background = colour;
    } else {
        style.focusBackground = true;
    }
    // Comes last so that even rows are shifted whatever colour was chosen above. A negative
    // background means none was set and must not be shifted.
    if (row % 2 == 0 && style.background >= 0)
        style.background = ShiftColourBrightness(style.background, 15);

    if (column == 1) {
        style.textColour = 255;
    } else if (column >= 2) {
        // Grid column 2 shows field choice 1, hence the offset of 1. The choice is then turned
        // into a field number, as the order of the choices need not be that of the archive's
        // fields.
        const int field = e.FieldNumberOfChoice(column - 1);
        if (IsFieldIndex(e.archive, field)) {
            const INF_CAMPI& f = e.archive->DatiCampi[field];
            if (f.Colore > 0)
                style.textColour = f.Colore;
            style.rightAligned = f.NUMOK == kNumberField;
        }
    }
    return style;
}

// Drops blank texts and duplicates, keeping each text at its last position: A, B, A, C gives B, A,
// C.
QStringList DistinctTextsAtLastOccurrence(const QStringList& texts)
{
    // Walk backwards so that the first sighting is the last occurrence, then restore row order.
    QStringList reversed;
    std::unordered_set<QString> seen;
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        if (IsBlank(texts[i]))
            continue;
        if (seen.insert(texts[i]).second)
            reversed << texts[i];
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// --- Captions and buttons --------------------------------------------------------------------------

void SetSearchCaptions(TFormRicer& form, const QString& caption, bool allowNew)
{
    const RecArchivio* archive = form.Engine.archive;
    const QString singular = GetElementNameSingular(archive);
    form.setWindowTitle(caption);
    form.LabelSeleziona->setText(TranslateText(QStringLiteral("Seleziona ")) + caption);
    form.GroupConfirm->setTitle(QStringLiteral(" ") + caption + QStringLiteral(" "));
    form.CheckSingleSelection->setText(TranslateText(QStringLiteral("Seleziona un solo ")) + singular);
    form.MenuSingleSelection->setText(TranslateText(QStringLiteral("Seleziona un solo ")) + singular);
    form.ButtonNew->setVisible(allowNew);
    form.ButtonNew->setToolTip(TranslateText(QStringLiteral("Inserisci un nuovo ")) + singular);
    // The tooltip needs the Italian article: "l'" for the article archive, a neutral "l'elemento"
    // for the contacts, "il " plus the singular name for the rest, a null archive included.
    QString object;
    if (archive && archive->TipoArc7 == AArticoli78)
        object = QStringLiteral("l'") + singular;
    else if (archive && archive == ContactsArchive.get())
        object = QStringLiteral("l'elemento");
    else
        object = QStringLiteral("il ") + singular;
    form.ResultGrid->setToolTip(TranslateText(QStringLiteral("Doppio clic per selezionare ")) + object);
}

// Shows the option buttons that the bound archive supports and sets the two options stored with
// it. Call it again when the archive changes, as nothing here follows the archive by itself.
void SetupSearchOptionButtons(TFormRicer& form)
{
    const RecArchivio* archive = form.Engine.archive;
    const bool photos = archive && archive->DAT.GestFotoOk;
    form.ButtonGroups->setVisible(GroupSearchButtonShown(form));
    // isHidden reports the widget's own flag. isVisible would be false for every button while the
    // window itself is not yet open, and the menu items would vanish.
    form.MenuGroupSearch->setVisible(!form.ButtonGroups->isHidden());
    form.ButtonQuick->setVisible(QuickSearchButtonShown(form));
    const bool bom = BomButtonShown(form);
    form.ButtonDBase->setVisible(bom);
    form.ButtonChart->setVisible(bom);
    form.ButtonCatalog->setVisible(photos);
    form.MenuShowPhoto->setVisible(photos);
    form.CheckShowPhoto->setVisible(photos);
    // Reads the photo box as it stands now, so the archive's photo option should already be on the
    // box, and a later change of the box needs this visibility set again.
    form.ButtonInsertPhoto->setVisible(photos && form.CheckShowPhoto->isChecked() && form.Engine.photoInsertAllowed);

    const bool groups = !form.ButtonGroups->isHidden();
    form.CheckSearchOption->setVisible(groups || !form.ButtonQuick->isHidden());
    // One check box serves both kinds of search. When both buttons are shown, the group search
    // takes it.
    if (groups) {
        form.CheckSearchOption->setText(QStringLiteral("Attiva Ricerca per Gruppi"));
        form.CheckSearchOption->setToolTip(QStringLiteral("Indica se aprire prima la ricerca per gruppi"));
    } else {
        form.CheckSearchOption->setText(QStringLiteral("Attiva Ricerca Rapida"));
        form.CheckSearchOption->setToolTip(QStringLiteral("Indica se aprire prima la Ricerca Rapida"));
    }
    if (archive) {
        form.CheckSearchOption->setChecked(archive->DAT.VisCatgRicOk);
        form.CheckComposedZeroStock->setChecked(archive->DAT.VisArtcCompOk);
    }
    form.ButtonNextSearch->setEnabled(false);
    // An earlier search exists if at least one element carries a nonzero NumPrecRic. The first one
    // found is enough, so the scan stops there.
    bool earlier = false;
    if (archive)
        for (const ELEM& element : archive->Elements)
            if (element.NumPrecRic != 0) {
                earlier = true;
                break;
            }
    form.ButtonPrevSearch->setEnabled(earlier);
    form.MenuPrevSearch->setEnabled(earlier);
    form.MenuNextSearch->setEnabled(false);
}

// Brings labels, buttons and menu items in line with the engine's counts. With 8 shown out of 250
// the label reads "8 / 250" and the button "Tutti gli 8 in tabella"; with none shown the first
// number is left blank.
void UpdateSearchCounters(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    const QString shown = e.shownCount > 0 ? QString::number(e.shownCount) : QString();
    form.LabelShown->setText(shown + QStringLiteral(" / ") + QString::number(e.totalCount));
    const int marked = e.MarkedRowCount();
    form.LabelMarked->setText(marked > 0 ? QString::number(marked) : QString());
    form.LabelMarkedCaption->setVisible(marked > 0);

    const QString article = CountWithArticle(shown);
    if (e.showResults) {
        form.ButtonAllShown->setText(QStringLiteral("Tutti ") + article + QStringLiteral(" in tabella"));
        form.LabelResultCaption->setText(QStringLiteral("Ricercati e visualizzati in tabella:"));
    } else {
        form.ButtonAllShown->setText(QStringLiteral("Tutti ") + article + QStringLiteral(" trovati"));
        form.LabelResultCaption->setText(QStringLiteral("Trovati:"));
    }
    form.ButtonAllShown->setToolTip(QStringLiteral("Seleziona e conferma ") + form.ButtonAllShown->text());

    form.ButtonSearchTable->setText(QStringLiteral("Ricerca sui ") + QString::number(e.shownCount));
    form.ButtonSearchTable->setVisible(e.shownCount > 0);
    form.ButtonShowAll->setVisible(e.shownCount != e.totalCount);
    form.ButtonAllShown->setVisible(e.allowAll && e.shownCount > 1);
    form.ButtonWholeArchive->setVisible(e.allowAll);

    QString caption;
    QString hint;
    ConfirmButtonTexts(marked, caption, hint);
    form.ButtonConfirm->setText(caption);
    form.ButtonConfirm->setToolTip(hint);
    form.ButtonConfirm->setVisible(e.ConfirmButtonVisible());

    // The menu items copy the state of the buttons, so these lines must stay after the visibility
    // changes above. An item is enabled only if its button is both shown and enabled.
    form.MenuSingleSelection->setChecked(form.CheckSingleSelection->isChecked());
    form.MenuSearchTable->setEnabled(!form.ButtonSearchTable->isHidden() && form.ButtonSearchTable->isEnabled());
    form.MenuConfirmAllShown->setEnabled(!form.ButtonAllShown->isHidden() && form.ButtonAllShown->isEnabled());
    form.MenuConfirmMarked->setEnabled(!form.ButtonConfirm->isHidden() && form.ButtonConfirm->isEnabled());
    form.MenuPrevSearch->setEnabled(form.ButtonPrevSearch->isEnabled());
    form.MenuNextSearch->setEnabled(form.ButtonNextSearch->isEnabled());
}

// --- Value history ---------------------------------------------------------------------------------

void LoadSearchValueHistory(TFormRicer& form)
{
    const RecArchivio* archive = form.Engine.archive;
    form.HistoryArchive = archive;
    form.Engine.historyChanged = false;
    QStringList items;
    if (archive) {
        const int base = HistoryBaseIndex(archive);
        for (int i = 0; i < kSearchHistoryPerKind; ++i)
            if (!SearchHistoryTexts[std::size_t(base + i)].isEmpty())
                items << SearchHistoryTexts[std::size_t(base + i)];
    }
    for (QComboBox* box : form.ValueBox) {
        // Refilling a combo box changes its current text and would emit signals as if the user had
        // typed. The signals are held back and the text is put back afterwards.
        const QSignalBlocker block(box);
        const QString text = box->currentText();
        box->clear();
        box->addItems(items);
        box->setEditText(text);
    }
}

// Moves the value of the first slot to the top of the first box's list, the only list
// StoreSearchValueHistory reads. A value already on top changes nothing and leaves historyChanged
// as it was.
void AddSearchValueToHistory(TFormRicer& form)
{
    const QString value = form.Engine.conditionSlots[0].valueText;
    if (IsBlank(value))
        return;
    QComboBox* box = form.ValueBox[0];
    const QSignalBlocker block(box);
    const int at = box->findText(value, Qt::MatchExactly);
    if (at == 0)
        return;
    // The old entry goes before the new one is inserted; after the insertion its index would have
    // moved down by one.
    if (at > 0)
        box->removeItem(at);
    box->insertItem(0, value);
    box->setEditText(value);
    form.Engine.historyChanged = true;
}

// Writes to the block of HistoryArchive, not of the engine's archive, because the boxes may still
// hold the values of the former one. Texts beyond kSearchHistoryPerKind are cut off and unused
// places are emptied. The flag is left for the caller to clear.
void StoreSearchValueHistory(TFormRicer& form)
{
    const RecArchivio* archive = form.HistoryArchive;
    if (!archive || !form.Engine.historyChanged)
        return;
    const int base = HistoryBaseIndex(archive);
    const QComboBox* box = form.ValueBox[0];
    for (int i = 0; i < kSearchHistoryPerKind; ++i)
        SearchHistoryTexts[std::size_t(base + i)] = i < box->count() ? box->itemText(i) : QString();
}

// --- Column widths ---------------------------------------------------------------------------------

void SetDefaultSearchColumnWidths(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    const int columns = ColumnCount(e);
    form.ColumnWidths.resize(std::size_t(std::max(columns, 0)), 0);
    // The first two columns hold no archive field and get a fixed width; the field columns start
    // at 2.
    for (int c = 0; c < columns && c < 2; ++c)
        form.ColumnWidths[std::size_t(c)] = 45;
    for (int c = 2; c < columns; ++c) {
        const int field = e.FieldNumberOfChoice(c - 1);
        form.ColumnWidths[std::size_t(c)] =
            DefaultSearchColumnWidth(IsFieldIndex(e.archive, field) ? e.archive->DatiCampi[field].LunghCampo : 0);
    }
}

// Widths already in memory are reused when both the archive number and the column count match, so
// the user's changes last across refills. Otherwise the defaults are set first and the stored
// widths laid over them.
void LoadSearchColumnWidths(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    if (!e.archive)
        return;
    const int columns = ColumnCount(e);
    if (e.archive->NUMARCH == form.WidthsArchiveNumber && int(form.ColumnWidths.size()) == columns) {
        form.ApplyColumnWidths();
        return;
    }
    form.WidthsArchiveNumber = e.archive->NUMARCH;
    SetDefaultSearchColumnWidths(form);
    // A missing file leaves the defaults.
    if (LoadLarghColSG(e.archive->NUMARCH)) {
        // The file keeps widths by field number while ColumnWidths goes by grid column, so each
        // column is looked up through its field. A stored 0 means no width and leaves the default.
        for (int c = 2; c < columns; ++c) {
            const int field = e.FieldNumberOfChoice(c - 1);
            if (field >= 1 && field < kSearchColumnWidthCount && SearchColumnWidths[std::size_t(field)] > 0)
                form.ColumnWidths[std::size_t(c)] = SearchColumnWidths[std::size_t(field)];
        }
    }
    form.ApplyColumnWidths();
}

void SaveSearchColumnWidths(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    if (!e.archive || form.ColumnWidths.empty())
        return;
    const double signature = SearchColumnSignature(form.ColumnWidths);
    // The widths are whole numbers, so a real difference in the signature is at least 1; the
    // tolerance only absorbs floating-point noise. An equal signature skips the write.
    if (std::fabs(signature - SearchGridExtraValue) <= 9e-7)
        return;
    // The shared array may still hold another archive's widths, so every entry is rewritten first:
    // fields without a grid column get their default, numbers beyond the archive's fields get 0.
    // The grid's own widths follow.
    for (int field = 1; field < kSearchColumnWidthCount; ++field)
        SearchColumnWidths[std::size_t(field)] =
            IsFieldIndex(e.archive, field) ? DefaultSearchColumnWidth(e.archive->DatiCampi[field].LunghCampo) : 0;
    for (int c = 2; c < int(form.ColumnWidths.size()); ++c) {
        const int field = e.FieldNumberOfChoice(c - 1);
        if (field >= 1 && field < kSearchColumnWidthCount)
            SearchColumnWidths[std::size_t(field)] = form.ColumnWidths[std::size_t(c)];
    }
    SearchGridExtraValue = signature;
    SaveLarghColSG(e.archive->NUMARCH);
}

void FitSearchColumnWidths(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    const int columns = ColumnCount(e);
    if (columns == 0)
        return;
    const QFontMetrics metrics(form.ResultGrid->font());
    // Measuring stops at kFitRowsMeasured rows to keep large results quick, so a longer text
    // further down may not fit. Row 0 is measured too, which leaves at least that row when no
    // result is filled.
    const int lastRow = std::min(LastFilledResultRow(e), kFitRowsMeasured);
    std::vector<int> widest(std::size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r <= lastRow; ++r)
            widest[std::size_t(c)] = std::max(widest[std::size_t(c)], metrics.horizontalAdvance(e.table.cell(r, c)));
    form.ColumnWidths = FitSearchColumnsToClient(widest, form.ResultGrid->viewport()->width());
    form.ApplyColumnWidths();
}

// --- Field tables ----------------------------------------------------------------------------------

void PickSlotValueFromTable(TFormRicer& form, int slot)
{
    SearchEngine& e = form.Engine;
    if (e.confirmed || slot < 0 || slot > 2)
        return;
    SearchSlot& s = e.conditionSlots[std::size_t(slot)];
    const int field = e.FieldNumberOfChoice(s.fieldChoice);
    if (!IsFieldIndex(e.archive, field))
        return;
    const INF_CAMPI& f = e.archive->DatiCampi[field];
    const int categoryPlus1 = GetCategoryKindOfField(e.archive, field, true);
    const bool paymentTerms = field == e.archive->DAT.iNcCondPag;
    // Starts as the present value, so a picker that leaves it untouched keeps the slot's text,
    // apart from outer spaces.
    QString result = s.valueText;
    // A missing table opens empty in the picker.
    ShowTablePicker(f.NomeCampo, QString(), f.NFTAB, result, categoryPlus1, true, true, paymentTerms, s.valueText);
    s.valueText = result.trimmed();
    form.ValueBox[slot]->setEditText(s.valueText);
}

// Rewrites the table file of the first slot's field with the distinct texts found in that field's
// result column. Blank texts are left out, and the user must agree before anything is touched.
void CreateFieldTableFromResults(TFormRicer& form)
{
    SearchEngine& e = form.Engine;
    if (e.confirmed)
        return;
    if (!AskYesNo(QStringLiteral("Confermi riscrittura tabella campo")))
        return;
    const int field = e.FieldNumberOfChoice(e.conditionSlots[0].fieldChoice);
    if (!IsFieldIndex(e.archive, field) || IsBlank(e.archive->DatiCampi[field].NFTAB))
        return;
    // Choice 1 sits in grid column 2, so choice 3 reads column 4.
    const int column = e.conditionSlots[0].fieldChoice + 1;
    int last = 0;
    for (int r = e.table.rowCount() - 1; r >= 1 && last == 0; --r)
        if (!e.table.cell(r, column).isEmpty())
            last = r;
    QStringList texts;
    for (int r = 1; r <= last; ++r)
        texts << RemoveControlChars(e.table.cell(r, column));
    const QString path =
        BuildFilePath(ArchiveRootFolder, e.archive->DatiCampi[field].NFTAB.trimmed() + QStringLiteral(".tab"));
    // Each text is followed by its empty comment line.
    QByteArray bytes;
    // Two texts A and B give the lines A, empty, B, empty.
    for (const QString& text : DistinctTextsAtLastOccurrence(texts))
        bytes += EncodeWindows1252(text) + QByteArrayLiteral("\r\n\r\n");
    // A file that cannot be written is skipped without a message; the old table stays whole.
    ReplaceFileContents(path, bytes);
    TakeIOResult();
    CheckFieldTableExists(e.archive->DatiCampi, field);
}

// --- Opening and closing ---------------------------------------------------------------------------

void ApplySearchWindowOptions(TFormRicer& form)
{
    const RecArchivio* archive = form.Engine.archive;
    if (!archive)
        return;
    const QSignalBlocker colours(form.CheckShowColours);
    const QSignalBlocker photo(form.CheckShowPhoto);
    form.CheckShowPhoto->setChecked(archive->DAT.VisFotoRicOk && archive->DAT.GestFotoOk);
    form.CheckShowColours->setChecked(archive->DAT.VisColrRicOk);
}

// Writes history and options back to the archive when the window closes. SaveDatiArch runs only if
// an option, the active filter or the history changed, so closing an untouched search saves
// nothing.
void StoreSearchWindowOnClose(TFormRicer& form)
{
    RecArchivio* archive = form.Engine.archive;
    // Read before the flag is cleared below, because a changed history alone must also lead to
    // SaveDatiArch.
    const bool historyChanged = form.Engine.historyChanged;
    StoreSearchValueHistory(form);
    form.Engine.historyChanged = false;
    if (archive) {
        REC_DATILOC& d = archive->DAT;
        const bool photo = form.CheckShowPhoto->isChecked();
        const bool option = form.CheckSearchOption->isChecked();
        const bool colours = form.CheckShowColours->isChecked();
        const bool composed = form.CheckComposedZeroStock->isChecked();
        const int active = form.Engine.activeChoice;
        if (photo != d.VisFotoRicOk || option != d.VisCatgRicOk || colours != d.VisColrRicOk ||
            composed != d.VisArtcCompOk || active != d.TpRicAttivo || historyChanged) {
            d.VisFotoRicOk = photo;
            d.VisCatgRicOk = option;
            d.VisColrRicOk = colours;
            d.VisArtcCompOk = composed;
            d.TpRicAttivo = active;
            SaveDatiArch(archive);
        }
        d.RicSoloLettNumAttOk = form.Engine.lettersAndDigitsOnly;
    }
    const QSignalBlocker block(form.CheckShowPhoto);
    // Switches the photo off for the closed window. It must follow the reading of the box above,
    // or the archive would store the option as off each time; the blocker keeps the handler from
    // running.
    form.CheckShowPhoto->setChecked(false);
}

void ShowCurrentBomTree(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    // The current row counts from 1 and may lie past the last element or be 0, in which case there
    // is nothing to show.
    if (e.confirmed || e.currentRow < 1 || e.currentRow > int(e.rowElements.size()))
        return;
    RetailServices().ShowBomTree(e.archive, e.rowElements[std::size_t(e.currentRow - 1)]);
}

// Needs both a valid search category field in the archive and existing groups; the field alone
// would open an empty choice.
bool GroupSearchButtonShown(const TFormRicer& form)
{
    const RecArchivio* archive = form.Engine.archive;
    return archive && IsFieldIndex(archive, archive->DAT.iNcCatRic) && ArchiveHasSearchGroups(archive);
}

bool QuickSearchButtonShown(const TFormRicer& form)
{
    return form.Engine.archive && form.Engine.archive->DAT.GestRicercaRapidaOk;
}

bool BomButtonShown(const TFormRicer& form)
{
    return form.Engine.archive && form.Engine.archive->TipoArc7 == AArticoli78 && IsProductionModuleOn();
}

bool SearchOptionCheckedAndShown(const TFormRicer& form)
{
    // The tick alone is not enough: SetupSearchOptionButtons sets it from the archive even when
    // the box is hidden because neither search is available.
    return !form.CheckSearchOption->isHidden() && form.CheckSearchOption->isChecked();
}

}  // namespace zel
