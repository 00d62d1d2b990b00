// The two "Dati Esporta" pages and the "Filconad/EDI" page of the print and dispatch dialog.

#include "archive/file_dialogs.h"
#include "archive/table_window.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/text_file_window.h"
#include "documents/article_lookup.h"
#include "archive/archive_model.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "printing/dispatch_runs.h"
#include "printing/document_dispatch_dialog.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// Lets the user edit the parameters of the accounting exports and of the Filconad/Euritmo file,
// and keeps the widgets in step with them. The export tables go from the parameter file into the
// grids through ShowExportTables and come back through ExportTablesFromPages when a save button is
// pressed; grid row 0 stands for element 1 of a table. The Filconad page works on the shared
// FilconadSettings and EdiExportFolder, which FillFilconadPage loads and SaveFilconadParameters
// writes back. UpdateFilconadEditControls governs what can be edited, ShowFilconadParameters the
// file buttons and the wording. The build methods create the widgets, so they have to run before
// the rest.
QTableWidget* grid(const QStringList& headers, int rows)
{
    auto* g = new QTableWidget(rows, int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
    g->verticalHeader()->setDefaultSectionSize(19);
    return g;
}

// A cell that was never written has no item and item() returns null for it; the empty string
// spares the callers that test.
QString cellText(const QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* item = g->item(row, column);
    return item ? item->text() : QString();
}

// setItem takes ownership of the new item and deletes the one it replaces. The flags are therefore
// set anew at each write: a read-only cell rewritten with the default argument becomes editable
// again.
void setCellText(QTableWidget* g, int row, int column, const QString& text, bool editable = true)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    g->setItem(row, column, item);
}

// Enter and Tab in the Datev grid commit the cell and move to the next row's "Num.".
class DatevKeys : public QObject {
public:
    DatevKeys(QObject* parent, std::function<void()> onCommit) : QObject(parent), onCommit_(std::move(onCommit)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                onCommit_();
                // Returning true stops the key here. Otherwise the grid would also handle it and
                // move the current cell a second time, after the commit has already placed it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onCommit_;
};

// Column 0 holds the field name and column 2 the question text; both are derived, so this is the
// one column that ExportTablesFromPages reads from the Datev grid.
constexpr int kDatevNumberColumn = 1;

}  // namespace

// --- "Dati Esporta" ---------------------------------------------------------------------------------

QWidget* TFormFattSt::buildExportPages()
{
    // Two pages are built but only this one is returned; TabSheet_Dtv is reached through its
    // member. Both are created without a parent, so neither has an owner until it is put in a
    // container.
    TabSheet_Exp = new QWidget;
    Edit_CodDitta = new QLineEdit;
    Edit_CodDitta->setMaxLength(5);
    Edit_CodDitta->setMaximumWidth(80);
    // The row counts given to the grids are starting sizes. ShowExportTables replaces them with
    // the size of the loaded table less one, because element 0 has no row.
    JvSg_Iva = grid({QStringLiteral("IVA"), QStringLiteral("Export")}, 101);
    JvSg_Boll = grid({QString(), QStringLiteral("Bollettario"), QStringLiteral("Sezionale in Export")}, 2);
    JvSg_Cod = grid({QString(), QStringLiteral("Descrizione"), QStringLiteral("Causale"), QStringLiteral("Conto in Export")}, 15);
    BitBtn8 = new QPushButton(QStringLiteral("Salva parametri"));
    BitBtn_InzCod = new QPushButton(QStringLiteral("Inizializza"));
    BitBtn_InzCod->setToolTip(QStringLiteral("Inizializza la tabella dei Conti"));
    BitBtn_InzCod->hide();
    auto* vatBox = new QGroupBox(QStringLiteral(" Codici IVA (3 car.) "));
    (new QVBoxLayout(vatBox))->addWidget(JvSg_Iva);
    GroupBox_Boll = new QGroupBox(QStringLiteral(" Bollettario / Sezionale (max 2 caratteri) "));
    (new QVBoxLayout(GroupBox_Boll))->addWidget(JvSg_Boll);
    auto* accountBox = new QGroupBox(QStringLiteral(" Codici Conto (max 7 caratteri) "));
    (new QVBoxLayout(accountBox))->addWidget(JvSg_Cod);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Codice Ditta MULTI  (5 car.)")));
    top->addWidget(Edit_CodDitta);
    top->addStretch();
    top->addWidget(BitBtn_InzCod);
    top->addWidget(BitBtn8);
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox_Boll);
    right->addWidget(accountBox);
    auto* body = new QHBoxLayout;
    body->addWidget(vatBox, 1);
    body->addLayout(right, 2);
    auto* layout = new QVBoxLayout(TabSheet_Exp);
    layout->addLayout(top);
    layout->addLayout(body);

    TabSheet_Dtv = new QWidget;
    JvSg_DtExp = grid({QStringLiteral("Nome Campo Exp."), QStringLiteral("Num."), QStringLiteral("Dato Aggiuntivo")}, 101);
    BitBtn13 = new QPushButton(QStringLiteral("Salva parametri"));
    BitBtn14 = new QPushButton(QStringLiteral("Aggiorna i Dati Aggiuntivi in tabellare"));
    auto* datevTabs = new QTabWidget;
    datevTabs->addTab(JvSg_DtExp, QStringLiteral("Datev"));
    auto* datevButtons = new QHBoxLayout;
    datevButtons->addStretch();
    datevButtons->addWidget(BitBtn14);
    datevButtons->addWidget(BitBtn13);
    auto* datevLayout = new QVBoxLayout(TabSheet_Dtv);
    datevLayout->addWidget(datevTabs);
    datevLayout->addLayout(datevButtons);

    // Both save buttons run the same method, which gathers the two pages together: saving from one
    // also stores the edits made on the other.
    connect(BitBtn8, &QPushButton::clicked, this, [this] { SaveExportParametersClick(); });
    connect(BitBtn13, &QPushButton::clicked, this, [this] { SaveExportParametersClick(); });
    // Refreshes the derived columns 0 and 2 from the current names and questions. Numbers from 1
    // to 33 stay as typed, while the others are cleared by ResolveDatevAnswers.
    connect(BitBtn14, &QPushButton::clicked, this, [this] {
        ShowDatevCaptions();
        ResolveDatevAnswers();
    });
    // The filter is a child of the grid and is deleted with it. Its callback holds a plain pointer
    // to the dialog, so the grid must not outlive the dialog.
    JvSg_DtExp->installEventFilter(new DatevKeys(JvSg_DtExp, [this] { DatevCellCommitted(); }));
    return TabSheet_Exp;
}

void TFormFattSt::ShowExportTables(const ExportParameterTables& t)
{
    // Element r of a table is shown in grid row r - 1, so a table of 16 elements fills 15 rows and
    // element 0 is skipped. ExportTablesFromPages applies the opposite shift; change one and the
    // other must follow.
    Edit_CodDitta->setText(t.companyCode);
    // Columns before fixedColumns are written read-only. The row count is kept at 1 or more, so a
    // table with no elements beyond 0 still leaves a line to type in.
    const auto fill = [](QTableWidget* g, const auto& rows, int fixedColumns) {
        g->setRowCount(std::max(1, int(rows.size()) - 1));
        for (int r = 1; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[std::size_t(r)].size()); ++c)
                setCellText(g, r - 1, c, rows[std::size_t(r)][std::size_t(c)], c >= fixedColumns);
    };
    // The VAT grid is editable throughout. In the other two the leading columns identify the row
    // and are locked, leaving the "in Export" column, number 2 or 3, open to the user.
    fill(JvSg_Iva, t.vat, 0);
    fill(JvSg_Boll, t.series, 2);
    fill(JvSg_Cod, t.accounts, 3);
    // The count includes the heading line. Two series give 3 * 19 + 22 = 79 pixels and three give
    // 98; from four on the box stays at 105 and the grid scrolls.
    const int seriesRows = JvSg_Boll->rowCount() + 1;
    GroupBox_Boll->setFixedHeight(seriesRows > 4 ? 105 : seriesRows * 19 + 22);
    // The row count comes before ShowDatevCaptions and ResolveDatevAnswers, since both loop over
    // the rows the grid has at that moment.
    JvSg_DtExp->setRowCount(std::max(1, int(t.datevNumbers.size()) - 1));
    for (int r = 1; r < int(t.datevNumbers.size()); ++r)
        setCellText(JvSg_DtExp, r - 1, kDatevNumberColumn, t.datevNumbers[std::size_t(r)]);
    ShowDatevCaptions();
    // Needs the numbers written just above: it looks up the question for each of them and blanks
    // those out of range.
    ResolveDatevAnswers();
    // Done last, so that the widths also take account of the captions and the questions.
    for (QTableWidget* g : {JvSg_Iva, JvSg_Boll, JvSg_Cod, JvSg_DtExp})
        g->resizeColumnsToContents();
}

ExportParameterTables TFormFattSt::ExportTablesFromPages() const
{
    // Locked columns are read back along with the editable ones, so the tables come out complete.
    // Element 0 is left with default values. A table that had no elements beyond 0 returns with
    // two, because its grid kept one row.
    ExportParameterTables t;
    t.companyCode = Edit_CodDitta->text();
    const auto take = [](const QTableWidget* g, auto& rows) {
        // Creates rowCount() + 1 elements, so rows[0] exists even for a grid without rows and can
        // supply the column count to the loop below.
        rows.assign(std::size_t(g->rowCount() + 1), {});
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < int(rows[0].size()); ++c)
                rows[std::size_t(r + 1)][std::size_t(c)] = cellText(g, r, c);
    };
    take(JvSg_Iva, t.vat);
    take(JvSg_Boll, t.series);
    take(JvSg_Cod, t.accounts);
    t.datevNumbers.assign(std::size_t(JvSg_DtExp->rowCount() + 1), QString());
    for (int r = 0; r < JvSg_DtExp->rowCount(); ++r)
        t.datevNumbers[std::size_t(r + 1)] = cellText(JvSg_DtExp, r, kDatevNumberColumn);
    return t;
}

void TFormFattSt::ReadExportParameters()
{
    // The file is chosen from kind_ just as in SaveExportParametersClick, so a save is what the
    // next read for the same kind finds. The loaded flag is raised after the grids have been
    // filled.
    ShowExportTables(LoadExportParameters(ExportParametersFileName(kind_)));
    DispatchState.ExportParametersLoaded = true;
}

void TFormFattSt::SaveExportParametersClick()
{
    // The confirmation appears only when the save reports success; on failure this method adds no
    // message and the grids keep the user's edits.
    if (SaveExportParameters(ExportParametersFileName(kind_), ExportTablesFromPages()))
        ShowInfoAround(QStringLiteral("I parametri "), QStringLiteral("\"Export\""), QStringLiteral(" sono stati salvati"));
}

void TFormFattSt::ShowDatevCaptions()
{
    // Rows beyond the last known field name get a blank caption. The cells are written read-only,
    // and rewriting them after a commit restores both text and lock if the user's edit touched
    // column 0.
    const QStringList& names = DatevFieldNames();
    for (int r = 0; r < JvSg_DtExp->rowCount(); ++r)
        setCellText(JvSg_DtExp, r, 0, r < names.size() ? names[r] : QString(), false);
}

void TFormFattSt::ResolveDatevAnswers()
{
    // One flag serves the whole loop and is reported once after it, so several unreadable cells do
    // not bring up several messages.
    bool failed = false;
    for (int r = 0; r < JvSg_DtExp->rowCount(); ++r) {
        const QString text = cellText(JvSg_DtExp, r, kDatevNumberColumn).trimmed();
        const int number = text.isEmpty() ? 0 : ParseIntegerFlag(text, failed);
        // Numbers count from 1 and the array from 0: "1" shows ExtraDataQuestions[0] and "33"
        // shows ExtraDataQuestions[32]. A blank cell counts as 0 and takes the other branch.
        if (number >= 1 && number <= 33) {
            setCellText(JvSg_DtExp, r, 2, ExtraDataQuestions[std::size_t(number - 1)], false);
        } else {
            // The number is cleared together with its question, so that a save cannot store a
            // number with no question beside it. A readable "40" is dropped this way without a
            // parsing error.
            setCellText(JvSg_DtExp, r, kDatevNumberColumn, QString());
            setCellText(JvSg_DtExp, r, 2, QString(), false);
        }
    }
    ReportNumericError(failed, QStringLiteral("Numero Dato Aggiuntivo"));
}

void TFormFattSt::DatevCellCommitted()
{
    // Both are -1 when the grid has no current cell, and then there is nothing to commit.
    const int row = JvSg_DtExp->currentRow();
    const int column = JvSg_DtExp->currentColumn();
    if (row < 0 || column < 0)
        return;
    const QString text = cellText(JvSg_DtExp, row, column).trimmed();
    // A "+" repeats the cell above: typed in row 3 under a "12" it becomes "12". Row 0 has nothing
    // above it, so there the sign goes on to the number formatting like other text.
    if (row > 0 && text == QStringLiteral("+"))
        setCellText(JvSg_DtExp, row, column, cellText(JvSg_DtExp, row - 1, column));
    else if (column == kDatevNumberColumn)
        setCellText(JvSg_DtExp, row, column, ReformatNumberText(text, 1, true));
    // The move is clamped to the last row: in a grid of 101 rows, Enter on row 100 gives min(101,
    // 100) and stays there.
    JvSg_DtExp->setCurrentCell(std::min(row + 1, JvSg_DtExp->rowCount() - 1), kDatevNumberColumn);
    // Columns 0 and 2 are rebuilt after the cell has been stored, so the question shown beside the
    // number belongs to the text just committed.
    ShowDatevCaptions();
    ResolveDatevAnswers();
}

void TFormFattSt::UpdateExportPages()
{
    // The export format matters only in mode 0. In the other modes -1 matches neither page and
    // both are hidden; in mode 0 at most one of them shows, since the format cannot be 2 and 7
    // together.
    const int item = mode_ == 0 ? SelectedExportFormat() : -1;
    setPageVisible(TabSheet_Exp, item == 2);
    setPageVisible(TabSheet_Dtv, item == 7);
}

// --- "Filconad/EDI" ---------------------------------------------------------------------------------

QWidget* TFormFattSt::buildFilconadPage()
{
    // Several widgets below are created without text because their wording depends on the record
    // type. ShowFilconadParameters supplies it, except for Label_Tipo, which
    // UpdateFilconadEditControls writes.
    TabSheet_Fil = new QWidget;
    CheckBox_ModFil = new QCheckBox(QStringLiteral("Consenti la modifica dei parametri"));
    GroupBox_Fil = new QGroupBox;
    Edit2 = new QLineEdit;
    Edit2->setToolTip(QStringLiteral("Codice Fornitore assegnato dalla GDO "));
    ComboBox2 = new QComboBox;
    Label_Tipo = new QLabel;
    Label_Cartella = new QLabel;
    Edit_DirFil = new QLineEdit;
    JvXPButton9 = new QPushButton(QStringLiteral("Cartella di scambio"));
    JvXPButton9->setToolTip(
        QStringLiteral("Riporta lo stesso percorso della \"Cartella di scambio\" definita nei \"Dati Sistema\""));
    BitBtn_DirServer = new QPushButton(QStringLiteral("..."));
    CheckBox_FilUnico = new QCheckBox;
    CheckBox_FilTxt = new QCheckBox;
    CheckBox_FilDdt = new QCheckBox(QStringLiteral("Esportazione anche in Stampa DdT"));
    CheckBox_PiuCodici = new QCheckBox(QStringLiteral("Gestire più Codici Fornitori"));
    BitBtn7 = new QPushButton(QStringLiteral("Salva parametri"));
    BitBtn1 = new QPushButton(QStringLiteral("Dati Euritmo (EDI)"));
    // This button and BitBtn12 have the same caption and action. BitBtn4 is shown while the
    // parameters are being edited and BitBtn12 while they are not, each in its own row of buttons.
    BitBtn4 = new QPushButton(QStringLiteral("Tracciati Record Personalizzabili"));
    BitBtn12 = new QPushButton(QStringLiteral("Tracciati Record Personalizzabili"));
    Label_FilFile = new QLabel;
    BitBtn9 = new QPushButton;
    BitBtn10 = new QPushButton;
    Button_EmailFil1 = new QPushButton;
    BitBtn11 = new QPushButton(QStringLiteral("Apri Cartella"));
    Button_Fil3 = new QPushButton;

    auto* parameters = new QGridLayout(GroupBox_Fil);
    parameters->addWidget(new QLabel(QStringLiteral("Codice Fornitore")), 0, 0);
    parameters->addWidget(Edit2, 0, 1);
    parameters->addWidget(new QLabel(QStringLiteral("Tipo tracciato record")), 1, 0);
    parameters->addWidget(ComboBox2, 1, 1, 1, 3);
    parameters->addWidget(Label_Tipo, 2, 0, 1, 4);
    parameters->addWidget(Label_Cartella, 3, 0, 1, 4);
    parameters->addWidget(Edit_DirFil, 4, 0, 1, 2);
    parameters->addWidget(BitBtn_DirServer, 4, 2);
    parameters->addWidget(JvXPButton9, 4, 3);
    parameters->addWidget(CheckBox_FilUnico, 5, 0, 1, 2);
    parameters->addWidget(CheckBox_FilTxt, 5, 2, 1, 2);
    parameters->addWidget(CheckBox_FilDdt, 6, 0, 1, 2);
    parameters->addWidget(CheckBox_PiuCodici, 6, 2, 1, 2);
    auto* editButtons = new QHBoxLayout;
    editButtons->addWidget(BitBtn1);
    editButtons->addWidget(BitBtn4);
    editButtons->addStretch();
    editButtons->addWidget(BitBtn7);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(Label_FilFile);
    fileButtons->addStretch();
    for (QPushButton* b : {Button_Fil3, BitBtn9, BitBtn10, Button_EmailFil1, BitBtn11, BitBtn12})
        fileButtons->addWidget(b);
    auto* layout = new QVBoxLayout(TabSheet_Fil);
    // Stands outside GroupBox_Fil on purpose: the group is disabled when editing is off, and a
    // checkbox inside it could no longer turn editing on.
    layout->addWidget(CheckBox_ModFil);
    layout->addWidget(GroupBox_Fil);
    layout->addLayout(editButtons);
    layout->addLayout(fileButtons);
    layout->addStretch();

    // The clicked signal comes from the user and not from setChecked. Code that sets these boxes,
    // such as FillFilconadPage, must call the update methods itself.
    connect(CheckBox_ModFil, &QCheckBox::clicked, this, [this] { UpdateFilconadEditControls(); });
    // This box decides both which fields are visible and which names FilconadNamesFor returns, so
    // both updates are needed.
    connect(CheckBox_PiuCodici, &QCheckBox::clicked, this, [this] {
        UpdateFilconadEditControls();
        ShowFilconadParameters();
    });
    connect(CheckBox_FilUnico, &QCheckBox::clicked, this, [this] { ShowFilconadParameters(); });
    // activated is emitted for a user's choice and not when the list is refilled or selected by
    // code, so FilconadRecordTypeNames does not set off a refresh.
    connect(ComboBox2, &QComboBox::activated, this, [this] { ShowFilconadParameters(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { SaveFilconadParameters(); });
    connect(JvXPButton9, &QPushButton::clicked, this, [this] { Edit_DirFil->setText(ExchangeFolder); });
    // The dialog starts from the path in the field. A blank result leaves the field as it was
    // instead of erasing the folder.
    connect(BitBtn_DirServer, &QPushButton::clicked, this, [this] {
        QString folder = Edit_DirFil->text();
        ChooseFolderWithDialog(folder, Label_Cartella->text(), folder);
        if (!IsBlank(folder))
            Edit_DirFil->setText(folder);
    });
    connect(BitBtn9, &QPushButton::clicked, this, [this] {
        // The path is worked out at the click, so it follows the document and the settings of that
        // moment.
        const QString path = FilconadFilePath();
        ShowTextFileWindow(QFileInfo(path).completeBaseName(), path, false, true, true, true);
    });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { ResetFilconadFile(); });
    connect(Button_EmailFil1, &QPushButton::clicked, this, [this] { MailFilconadFile(); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] {
        ExploreFolder(IsBlank(Edit_DirFil->text()) ? ExchangeFolder : Edit_DirFil->text());
    });
    connect(Button_Fil3, &QPushButton::clicked, this, [this] { Button_FilconadClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [] { DispatchServices().EditEuritmoSenderData(); });
    // Editing the custom layouts can change the entries of ComboBox2, so the list is rebuilt once
    // the layout window call returns.
    for (QPushButton* b : {BitBtn4, BitBtn12})
        connect(b, &QPushButton::clicked, this, [this] {
            DispatchServices().ShowFilconadCustomLayoutList(kind_, GetCurrentSeriesIndex());
            FilconadRecordTypeNames();
        });
    return TabSheet_Fil;
}

void TFormFattSt::FilconadRecordTypeNames()
{
    // Has to be read before clear(), which resets the index to -1. The position is then restored
    // as far as the new list allows: index 5 in a list cut to 4 items becomes 3, and an empty list
    // gives -1, no selection.
    const int index = ComboBox2->currentIndex();
    ComboBox2->clear();
    ComboBox2->addItems(FilconadRecordTypeItems(DispatchServices().ChooseFilconadCustomLayout()));
    ComboBox2->setCurrentIndex(std::min(index, ComboBox2->count() - 1));
}

void TFormFattSt::FillFilconadPage()
{
    // The settings are read first because the page is filled from the shared variables, which
    // SaveFilconadParameters later overwrites with the contents of the page.
    LoadFilconadSettings();
    const FilconadSettingSet& s = FilconadSettings;
    Edit2->setText(s.SupplierCode);
    Edit_DirFil->setText(EdiExportFolder);
    Edit_DirFil->setPlaceholderText(GetExchangeFileName1());
    CheckBox_FilUnico->setChecked(s.SingleFile);
    CheckBox_FilTxt->setChecked(s.TxtExtension);
    CheckBox_FilDdt->setChecked(s.InDdtPrint);
    CheckBox_PiuCodici->setChecked(s.PerDocumentCodes);
    // The list must be filled before the stored type is turned into a position, since
    // FilconadItemForType is given the number of items.
    FilconadRecordTypeNames();
    const int item = FilconadItemForType(s.RecordType, ComboBox2->count());
    ComboBox2->setCurrentIndex(item);
    // A negative position leaves ComboBox2 without a selection. The user is told which type number
    // was not found, and the rest of the page is still set up.
    if (item < 0)
        ShowError(QStringLiteral("Attenzione Tipo Tracciato Record Filconad non definito (Tipo = ")
                  + QString::number(s.RecordType) + u')');
    // Follows the selection in ComboBox2, because Label_Tipo copies the text of the current item.
    UpdateFilconadEditControls();
    ShowFilconadParameters();
}

void TFormFattSt::UpdateFilconadEditControls()
{
    const bool editing = CheckBox_ModFil->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn7, JvXPButton9, BitBtn_DirServer, CheckBox_FilUnico})
        w->setVisible(editing);
    GroupBox_Fil->setEnabled(editing);
    // With several supplier codes in use, the single code and record type are hidden but keep
    // their values, and SaveFilconadParameters still stores them.
    const bool singleCode = editing && !CheckBox_PiuCodici->isChecked();
    Edit2->setVisible(singleCode);
    ComboBox2->setVisible(singleCode);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_PiuCodici, CheckBox_FilTxt, CheckBox_FilDdt})
        w->setVisible(editing);
    // isHidden tells whether the widget itself was hidden. isVisible would also be false while
    // another page is in front, and the label would then appear beside the combo box.
    Label_Tipo->setVisible(ComboBox2->isHidden());
    Label_Tipo->setText(QStringLiteral("Tipo tracciato record: ") + ComboBox2->currentText());
}

QString TFormFattSt::FilconadFilePath() const
{
    // Built from the dialog's present state at each call instead of being kept in a member, so a
    // change of document or settings cannot leave an old path behind.
    return BuildFilconadFileName(BuildFilconadDocumentTag(*this));
}

void TFormFattSt::ShowFilconadParameters()
{
    const bool editing = CheckBox_ModFil->isChecked();
    const QString path = FilconadFilePath();
    // The disk is looked at only when editing is off. The four widgets that act on the file
    // therefore disappear during editing or when it has not been created yet.
    const bool exists = !editing && FileExists(path);
    BitBtn9->setVisible(exists);
    Label_FilFile->setVisible(exists);
    BitBtn10->setVisible(exists);
    Button_EmailFil1->setVisible(exists);
    Label_FilFile->setText(u'"' + QFileInfo(path).fileName() + QStringLiteral("\"   Creato"));
    BitBtn11->setVisible(!editing);
    BitBtn12->setVisible(!editing);
    BitBtn1->setVisible(editing);
    BitBtn4->setVisible(editing);

    // The names depend on the record type and on the use of several codes; the texts below are
    // rebuilt from them, which is why a change of either ends up here.
    const FilconadNames names = FilconadNamesFor(ComboBox2->currentIndex(), CheckBox_PiuCodici->isChecked());
    const QString& l = names.longName;
    const QString& s = names.shortName;
    const QString ql = u'"' + l + u'"';
    const QString qs = u'"' + s + u'"';
    // If the page is not in the tab widget at the moment, indexOf gives -1 and Qt ignores the
    // call.
    PageControl1->setTabText(PageControl1->indexOf(TabSheet_Fil), QStringLiteral("Filconad/EDI"));
    PageControl1->setTabToolTip(PageControl1->indexOf(TabSheet_Fil),
                                QStringLiteral("Spuntare se si vogliono modificare i dati relativi al ") + l);
    CheckBox_ModFil->setToolTip(QStringLiteral("Spuntare se si vogliono modificare i dati relativi al ") + l);
    Label_Cartella->setText(QStringLiteral("Cartella dove memorizzare il file ") + l);
    GroupBox_Fil->setTitle(QStringLiteral(" Parametri relativi all’esportazione delle Fatture secondo il tracciato ") + l
                           + u' ');
    CheckBox_FilUnico->setText(QStringLiteral("File ") + qs + QStringLiteral(" unico per più Fatture"));
    CheckBox_FilUnico->setToolTip(QStringLiteral("Indica se il file ") + ql
                                  + QStringLiteral(" deve essere unico o differenziato per ogni fattura"));
    CheckBox_FilTxt->setText(QStringLiteral("Estensione ") + l + QStringLiteral(" in txt"));
    CheckBox_FilTxt->setToolTip(QStringLiteral("Indica se creare il file ") + ql
                                + QStringLiteral(" con estensione testo (.txt)"));
    CheckBox_FilDdt->setToolTip(QStringLiteral("Indica se visualizzare i tasti per l’esportazione in formato ") + ql
                                + QStringLiteral(" anche nella finestra di Stampa dei DdT"));
    BitBtn_DirServer->setToolTip(QStringLiteral("Consente di selezionare la cartella dove memorizzare il file ") + ql);
    BitBtn7->setToolTip(QStringLiteral("Consente di salvare i parametri relativi al file ") + l);
    const QString mailHint = QStringLiteral("Consente di inviare una email con allegato il file ") + s;
    Button_EmailFil1->setText(QStringLiteral("Email ") + s);
    Button_EmailFil1->setToolTip(mailHint);
    // This button, Button_Fil1 and Button_Fil2 are not created by buildFilconadPage, so they must
    // already exist when this method runs.
    Button_EmailFil2->setToolTip(mailHint);
    BitBtn9->setText(QStringLiteral("Visualizza ") + s);
    BitBtn9->setToolTip(QStringLiteral("Visualizza il contenuto del file ") + s);
    BitBtn11->setToolTip(QStringLiteral("Apre la cartella dove viene memorizzato il file ") + s);
    Button_Fil1->setText(QStringLiteral("Crea ") + s);
    Button_Fil3->setText(QStringLiteral("Crea ") + s);
    Button_Fil2->setText(s);
    QString createHint;
    // A single file collects several invoices and is described as emptied and added to; separate
    // files are described as cancelled and created. The difference here is in the wording:
    // ResetFilconadFile deletes the file in both cases.
    if (CheckBox_FilUnico->isChecked()) {
        BitBtn10->setText(QStringLiteral("Azzera ") + s);
        BitBtn10->setToolTip(QStringLiteral("Azzera il file ") + s);
        createHint = QStringLiteral("Aggiunge al file ") + s + QStringLiteral(" presente nell’apposita cartella il documento attivo");
    } else {
        BitBtn10->setText(QStringLiteral("Cancella ") + s);
        BitBtn10->setToolTip(QStringLiteral("Cancella il singolo file ") + s);
        createHint = QStringLiteral("Consente di creare il ") + s + QStringLiteral(" del documento attivo nell’apposita cartella");
    }
    for (QPushButton* b : {Button_Fil1, Button_Fil2, Button_Fil3})
        b->setToolTip(createHint);
}

void TFormFattSt::SaveFilconadParameters()
{
    // A reference to the shared settings: the assignments below take effect at once, and they
    // remain in memory even if the save then fails.
    FilconadSettingSet& s = FilconadSettings;
    s.SupplierCode = Edit2->text().trimmed();
    EdiExportFolder = Edit_DirFil->text().trimmed();
    // The type comes from the text of the item and not from its position, which can shift when
    // custom layouts are added or removed.
    s.RecordType = FilconadTypeFromItemText(ComboBox2->currentText());
    s.SingleFile = CheckBox_FilUnico->isChecked();
    s.TxtExtension = CheckBox_FilTxt->isChecked();
    s.InDdtPrint = CheckBox_FilDdt->isChecked();
    s.PerDocumentCodes = CheckBox_PiuCodici->isChecked();
    // On failure editing stays on, so the user can correct the values and try again.
    if (!SaveFilconadSettings())
        return;
    ShowFilconadParameters();
    ShowInfo(QStringLiteral("I parametri Filconad/Euritmo sono stati salvati"));
    // setChecked does not emit clicked, so the two updates below are called by hand. The earlier
    // refresh ran with editing on and hid the file buttons; this second one brings them back if
    // the file exists.
    CheckBox_ModFil->setChecked(false);
    UpdateFilconadEditControls();
    ShowFilconadParameters();
}

void TFormFattSt::ResetFilconadFile()
{
    const QString path = FilconadFilePath();
    // The question ends with an opening quotation mark, which is closed after the file name passed
    // as the detail below.
    const QString question = QStringLiteral("Confermi ")
                             + (CheckBox_FilUnico->isChecked() ? QStringLiteral("azzeramento") : QStringLiteral("cancellazione"))
                             + QStringLiteral(" file \"");
    if (!AskYesNoWithDetail(question, QFileInfo(path).completeBaseName() + u'"'))
        return;
    DeleteFileIfExists(path);
    // Looks at the disk again, so the buttons for viewing, deleting and mailing go away once the
    // file is gone.
    ShowFilconadParameters();
}

void TFormFattSt::MailFilconadFile()
{
    const QString path = FilconadFilePath();
    DispatchState.CreatedFiles = path;
    // Starts as null and is filled in by GetDocumentPartyEmail; it may still be null afterwards,
    // hence the test before it is used.
    RecArchivio* archive = nullptr;
    const QString address = GetDocumentPartyEmail(archive, CurrentDocumentNumber, CurrentDocumentYear, GetCurrentSeriesIndex());
    // The customer is searched for only in an archive that has elements. Otherwise the message is
    // composed with a null party.
    ELEM* party = archive && !archive->Elements.empty()
                      ? FindPartyForDocument(archive, CurrentDocumentHeader.REC.NOMECLIFATT, false)
                      : nullptr;
    DispatchServices().ComposeEmail(address, path, GetCompanyScopedSysFile(QStringLiteral("DatiEmailFilconad"), QStringLiteral("dat")),
                                    false, party, archive);
}

}  // namespace zel
