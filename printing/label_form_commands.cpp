// The commands of the label window.
#include "printing/label_form.h"

#include "printing/label_form_parts.h"

namespace zel {

using namespace label_form_parts;

// --- Commands --------------------------------------------------------------------------------------

void TFormStEtic::BitBtnSalvaClick()
{
    // With printMode_ set the window stays open after storing, so printing can still follow.
    StoreLabelForm();
    if (!printMode_)
        accept();
}

void TFormStEtic::BitBtnChiudiClick()
{
    reject();
}

void TFormStEtic::BitBtnStampaClick()
{
    // The store must come first: CollectPrintOptions takes the copies mode and field from the
    // LabelLayout model, not from the controls, and would otherwise pass on the model's older
    // values.
    StoreLabelForm();
    PrintLabels(false, {archive_, documentRows_, singleElement_}, CollectPrintOptions());
    if (CheckBoxChiudi->isChecked())
        accept();
}

void TFormStEtic::BitBtnAnteprimaClick()
{
    StoreLabelForm();
    PrintLabels(true, {archive_, documentRows_, singleElement_}, CollectPrintOptions());
}

LabelPrintOptions TFormStEtic::CollectPrintOptions() const
{
    LabelPrintOptions o;
    o.FirstSheetPartlyUsed = CheckPrimoFoglio->isChecked();
    o.UsedLabels = ParseIntegerOrZero(EditUsate->text());
    o.ShowDataBoxes = CheckSpazioDati->isChecked();
    o.ShowCutLines = CheckTaglio->isChecked();
    o.ShowPageSize = CheckDimensione->isChecked();
    o.AlsoOnPrinter = CheckAncheStampa->isChecked();
    o.PauseSheets = CheckPausa->isChecked();
    o.PauseEvery = ParseIntegerOrZero(EditPausa->text());
    o.TruncateTexts = CheckTronca->isChecked();
    o.NoPageFeed = CheckBloccaSalto->isChecked();
    o.CopiesMode = LabelLayout.CopiesMode;
    o.ExactCopies = ParseIntegerOrZero(EditNCopie->text());
    o.CopiesField = LabelLayout.CopiesField;
    // Copies edited by hand exist only for document rows; without them the box is ignored and
    // CopiesRows stays empty.
    o.EditedCopies = documentRows_ && CheckModificaCopie->isChecked();
    // Grid row 0 holds the headings, so grid row r becomes CopiesRows[r - 1]. Column 2 is the
    // number of copies, columns 3 to 5 are the notes. Rows without text are added too, which keeps
    // the positions in step with the grid.
    if (o.EditedCopies)
        for (int r = 1; r < GridCopie->rowCount(); ++r) {
            LabelCopiesRow row;
            row.copies = ParseIntegerOrZero(GridCellText(GridCopie, r, 2));
            for (int k = 0; k < 3; ++k)
                row.notes[std::size_t(k)] = GridCellText(GridCopie, r, 3 + k).trimmed();
            o.CopiesRows.push_back(row);
        }
    return o;
}

namespace {

// Closes the file after the values and ten empty lines. LoadLabelPrintSettings reads by position
// up to index 17 and does not look at it.
const QString kPrintSettingsEnd = QStringLiteral("ScNfilVx9Ukj");
const QString kPrintSettingsKey = QStringLiteral("~18");

}  // namespace

// Writes one choice per line: index 0 is the layout name, 1 to 17 the options, 18 to 27 are empty
// and 28 is the end marker. LoadLabelPrintSettings uses the same indexes, so an entry inserted or
// moved here alone would put values into the wrong controls.
bool TFormStEtic::SaveLabelPrintSettings(const QString& path)
{
    if (IsBlank(path))
        return false;
    // Off and 0 are both written as an empty line, which is also what a line past the end of the
    // file gives on loading.
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QString(); };
    auto number = [](int n) { return n == 0 ? QString() : QString::number(n); };
    QStringList lines{EditNomeFile->text(),
                      flag(CheckPrimoFoglio->isChecked()),
                      flag(CheckSpazioDati->isChecked()),
                      flag(CheckTaglio->isChecked()),
                      flag(CheckDimensione->isChecked()),
                      flag(CheckPausa->isChecked()),
                      flag(CheckAncheStampa->isChecked()),
                      flag(CheckBoxChiudi->isChecked()),
                      number(ComboCampoCopie->currentIndex() < 0 ? 0 : ComboCampoCopie->currentIndex()),
                      flag(RadioEsattamente->isChecked()),
                      flag(RadioCampo->isChecked()),
                      flag(RadioQuantita->isChecked()),
                      flag(RadioColli->isChecked()),
                      number(ParseIntegerOrZero(EditNCopie->text())),
                      number(ParseIntegerOrZero(EditUsate->text())),
                      number(ParseIntegerOrZero(EditPausa->text())),
                      flag(CheckTronca->isChecked()),
                      flag(CheckBloccaSalto->isChecked())};
    for (int i = 0; i < 10; ++i)
        lines << QString();
    lines << kPrintSettingsEnd;
    TextFile file;
    bool written = file.OpenRewrite(path);
    if (written) {
        for (const QString& line : lines)
            file.WriteLine(line);
        // A failure that shows only on closing must count too, so the result of Close replaces
        // that of the open.
        written = file.Close();
    }
    TakeIOResult();
    if (!written)
        ShowErrorAround(QStringLiteral("Impossibile scrivere il file \""), path, QStringLiteral("\""));
    return written;
}

// Restores the options and also loads the layout named in the file. A blank path or a file that
// cannot be opened leaves the controls as they were, without a message.
void TFormStEtic::LoadLabelPrintSettings(const QString& path)
{
    if (IsBlank(path))
        return;
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return;
    }
    QStringList lines;
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    // QStringList::value gives an empty string for an index past the end, so a short file switches
    // the remaining options off instead of failing.
    auto line = [&lines](int i) { return lines.value(i); };
    auto flag = [&line](int i) { return line(i) == QLatin1String("1"); };
    bool error = false;
    auto number = [&line, &error](int i) { return ParseIntegerFlag(line(i).trimmed(), error); };
    EditNomeFile->setText(line(0));
    // The layout is loaded before the options are set, so the values saved in this file win over
    // any that loading puts into the same controls.
    EditLabelLayoutGrid(line(0));
    CheckPrimoFoglio->setChecked(flag(1));
    CheckSpazioDati->setChecked(flag(2));
    CheckTaglio->setChecked(flag(3));
    CheckDimensione->setChecked(flag(4));
    CheckPausa->setChecked(flag(5));
    CheckAncheStampa->setChecked(flag(6));
    CheckBoxChiudi->setChecked(flag(7));
    const int index = number(8);
    // std::clamp needs a lower bound no greater than the upper one, and an empty combo box would
    // give 0 and -1. With 5 entries, a saved index of 12 selects 4.
    if (ComboCampoCopie->count() > 0)
        ComboCampoCopie->setCurrentIndex(std::clamp(index, 0, ComboCampoCopie->count() - 1));
    RadioEsattamente->setChecked(flag(9));
    RadioCampo->setChecked(flag(10));
    RadioQuantita->setChecked(flag(11));
    RadioColli->setChecked(flag(12));
    EditNCopie->setText(QString::number(number(13)));
    EditUsate->setText(QString::number(number(14)));
    EditPausa->setText(QString::number(number(15)));
    CheckTronca->setChecked(flag(16));
    CheckBloccaSalto->setChecked(flag(17));
    ReportNumericError(error, path);
    // setChecked emits no clicked signal, so the controls that depend on the options are refreshed
    // explicitly.
    UpdateCopiesControls();
    UpdatePrintOptionControls();
}

void TFormStEtic::BitBtnSalvaConfClick()
{
    ConfigurationRequest request;
    request.extension = kPrintSettingsKey;
    request.saveMode = true;
    if (ShowConfigurationDialog(request))
        SaveLabelPrintSettings(ChosenConfigurationPath);
}

void TFormStEtic::BitBtnCaricaConfClick()
{
    ConfigurationRequest request;
    request.extension = kPrintSettingsKey;
    if (ShowConfigurationDialog(request))
        LoadLabelPrintSettings(ChosenConfigurationPath);
}

void TFormStEtic::FillCopiesGrid()
{
    const TLabelLayout& m = LabelLayout;
    int documentRows = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        ++documentRows;
    GridCopie->setRowCount(std::max(documentRows + 1, 2));
    const QStringList headings{QStringLiteral("Cod. ") + GetArticleNameSingular(), QStringLiteral("Descrizione"),
                               QStringLiteral("N."), QStringLiteral("Note-1"), QStringLiteral("Note-2"),
                               QStringLiteral("Note-3")};
    for (int c = 0; c < headings.size(); ++c)
        SetGridCellText(GridCopie, 0, c, headings[c]);
    int line = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const ELEM* article = GetRowArticle(row);
        if (!article)
            continue;
        ++line;
        // The typed count serves CopiesMode 0 and any value not tested below; modes 1 to 3 replace
        // it with a number from the article or the document row.
        int copies = ParseIntegerOrZero(EditNCopie->text());
        if (m.CopiesMode == 3)
            copies = RoundLabelCopies(row->REC.Ncolli);
        else if (m.CopiesMode == 2)
            copies = RoundLabelCopies(row->REC.QTA1);
        else if (m.CopiesMode == 1)
            copies = ParseIntegerOrZero(GetElementFieldText(archive_, article, m.CopiesField).trimmed());
        SetGridCellText(GridCopie, line, 0, row->REC.CODART);
        SetGridCellText(GridCopie, line, 1, row->REC.DSCR);
        SetGridCellText(GridCopie, line, 2, QString::number(copies));
    }
    UpdateCopiesRuleCaption();
}

// The branches must match the mode choice in FillCopiesGrid, or the caption would describe another
// rule than the one used. The default covers 0 and unknown modes, as the starting value does
// there.
void TFormStEtic::UpdateCopiesRuleCaption()
{
    const TLabelLayout& m = LabelLayout;
    QString caption;
    switch (m.CopiesMode) {
    case 3: caption = QStringLiteral("N. copie etichette pari al \"N. colli\" del documento"); break;
    case 2: caption = QStringLiteral("N. copie etichette pari alla \"Quantità\" del documento"); break;
    case 1:
        caption = QStringLiteral("N. copie etichette pari al valore del campo \"") + ComboCampoCopie->currentText() +
                  u'"';
        break;
    default: caption = QStringLiteral("N. copie etichette erattamente pari a ") + EditNCopie->text(); break;
    }
    LabelRegolaCopie->setText(caption);
}

void TFormStEtic::CheckModificaCopieClick()
{
    const bool edit = CheckModificaCopie->isChecked();
    GridCopie->setEditTriggers(edit ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    BitBtnRicalcola->setVisible(edit);
    // Leaving edit mode drops the copies changed by hand by computing them again from the
    // document.
    if (!edit)
        FillCopiesGrid();
}

// Hiding the box keeps its text, so CollectPrintOptions still passes that number, with
// FirstSheetPartlyUsed false.
void TFormStEtic::UpdatePrintOptionControls()
{
    EditUsate->setVisible(CheckPrimoFoglio->isChecked());
}

void TFormStEtic::BitBtnImportaClick()
{
    ConfigurationRequest request;
    request.caption = QStringLiteral("Etichette da copiare");
    request.folder = ArchiveRootFolder;
    request.extension = QStringLiteral("etc");
    request.prefix = LayoutPrefix(archive_);
    request.confirmCaption = QStringLiteral("Copia");
    if (!ShowConfigurationDialog(request))
        return;
    // The copy is loaded under the current name, so "Salva" stores it there.
    const QString name = EditNomeFile->text();
    EditLabelLayoutGrid(ChosenConfigurationPath);
    EditNomeFile->setText(name);
}

void TFormStEtic::BitBtnCambiaClick()
{
    ConfigurationRequest request;
    request.caption = LabelFileEtic->text();
    request.initialName = EditNomeFile->text();
    request.folder = ArchiveRootFolder;
    request.extension = QStringLiteral("etc");
    request.prefix = LayoutPrefix(archive_);
    if (!ShowConfigurationDialog(request))
        return;
    const QString name = BaseNameOf(ChosenConfigurationPath);
    EditNomeFile->setText(name);
    EditLabelLayoutGrid(name);
    MarkChanged();
}

void TFormStEtic::BitBtnCaratterClick()
{
    QTableWidget* grid = activeGrid_;
    const int row = activeRow_;
    if (!grid || row < 1)
        return;
    const QString name = GridCellText(grid, row, kLabelColFont).trimmed();
    QFont font;
    // Without a font name the dialog starts from the default QFont, and the style and size cells
    // are ignored. An empty size reads as 0 and is raised to 6.
    if (!name.isEmpty()) {
        // A style of 5 sets bold (1) and underline (4); the same bits are put together again after
        // the dialog.
        const int style = IntegerOf(GridCellText(grid, row, kLabelColStyle));
        font = QFont(name, std::clamp(IntegerOf(GridCellText(grid, row, kLabelColSize)), 6, 72));
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        font.setStrikeOut(style & 8);
    }
    QFontDialog dialog(font, this);
    dialog.setWindowTitle(QStringLiteral("Carattere"));
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.currentFont();
    const int style = (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0) |
                      (chosen.strikeOut() ? 8 : 0);
    // The platform's font dialog has no colour: the row keeps its own, within range.
    const int colour = std::clamp(IntegerOf(GridCellText(grid, row, kLabelColColour)), 0, 16777216);
    SetItemCell(grid, row, kLabelColFont, chosen.family());
    SetItemCell(grid, row, kLabelColStyle, IntegerText(style));
    // pointSize is -1 for a font sized in pixels; it is stored as 0, which IntegerText shows as an
    // empty cell.
    SetItemCell(grid, row, kLabelColSize, IntegerText(chosen.pointSize() > 0 ? chosen.pointSize() : 0));
    SetItemCell(grid, row, kLabelColColour, IntegerText(colour));
}

void TFormStEtic::BitBtnAllineaClick()
{
    QTableWidget* grid = activeGrid_;
    if (!grid || activeRow_ < 1)
        return;
    int value = IntegerOf(GridCellText(grid, activeRow_, kLabelColAlign));
    if (ChooseFieldAlignment(value, 0, true))
        SetItemCell(grid, activeRow_, kLabelColAlign, IntegerText(value));
}

void TFormStEtic::BitBtnCancRigaClick()
{
    QTableWidget* grid = activeGrid_;
    if (!grid || activeRow_ < 1)
        return;
    // In GridCostanti the name column holds the constant's own text and is cleared with the rest;
    // in the other grids it stays.
    const int first = grid == GridCostanti ? kLabelColName : kLabelColLung;
    for (int c = first; c < kLabelGridColumns; ++c)
        SetItemCell(grid, activeRow_, c, QString());
    grid->setFocus();
}

void TFormStEtic::BitBtnCopiaClick()
{
    QTableWidget* grid = activeGrid_;
    // Cleared first, so a refused copy leaves nothing to paste from an earlier one.
    LabelRowCopyBuffer.clear();
    // Only rows 1 to 239 are copied: the last row of "Campi" is refused.
    if (grid && activeRow_ >= 1 && activeRow_ <= kLabelFieldItems - 1) {
        QStringList cells;
        // The bar separates the cells, so a bar inside a text becomes a blank: "A|B" is copied as
        // "A B". Left in, it would shift all later cells on pasting.
        for (int c = kLabelColName; c < kLabelGridColumns; ++c)
            cells << RemoveControlChars(GridCellText(grid, activeRow_, c)).replace(QLatin1Char('|'), QLatin1Char(' '));
        LabelRowCopyBuffer = cells.join(QLatin1Char('|'));
    }
    UpdateEditingButtons();
}

// A copied row without any text still gives a buffer of bars, which is not blank, so pasting it
// empties the target row.
void TFormStEtic::BitBtnIncollaClick()
{
    QTableWidget* grid = activeGrid_;
    if (!grid || activeRow_ < 1 || IsBlank(LabelRowCopyBuffer))
        return;
    const QStringList cells = LabelRowCopyBuffer.split(QLatin1Char('|'));
    // The first field is the copied name: only "Costanti" takes it, as its text.
    const int first = grid == GridCostanti ? kLabelColName : kLabelColLung;
    for (int c = first; c < kLabelGridColumns; ++c) {
        // The buffer starts with the name column, hence the subtraction; a field missing from it
        // clears the cell.
        const int field = c - kLabelColName;
        SetItemCell(grid, activeRow_, c, field < cells.size() ? cells[field] : QString());
    }
}

void TFormStEtic::BitBtnHelpClick()
{
    OpenHelpPage(documentRows_ ? QStringLiteral("anagrafica\\stampa_etichette_dettagli_doc.html")
                               : QStringLiteral("anagrafica\\stampa_etichette.html"));
}

void TFormStEtic::BitBtnCalcolatriceClick()
{
    ShowCalculator(QString(), false);
}

}  // namespace zel
