/*
 * Shows one stored stock movement in a modal form and writes it back corrected or blanked. A
 * shared base dialog holds the controls, the loading, the saving and the deletion; two forms built
 * on it serve the stock ledger and the movements of the current quantity, told apart by
 * quantityFile_. Loading copies the record into movement_ and then into the boxes, and saving
 * takes the opposite path, with showFields and storeFields adding what differs between the forms.
 * A form must be constructed, then loaded with LoadEntry, then shown, because both saving and
 * deleting use the record number and year kept by LoadEntry.
 */
#include "warehouse/stock_movement_editors.h"

#include "archive/grid_fillers.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/category_tables.h"
#include "warehouse/stock_ledger_files.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kWarehouseModule = 12;
// The position ties each combo to its field: combo 0 lists kind 6 and belongs to PnCodProd0, combo
// 1 lists kind 3 and belongs to PnCodProd1, and so on. Reordering the kinds would put the wrong
// entries beside the stored numbers.
constexpr int kArticleCategoryKinds[4] = {6, 3, 4, 5};
// Same pairing for the party: kinds 0, 1 and 2 go with PnCodCli1, PnCodCli2 and PnCodCli3.
constexpr int kPartyCategoryKinds[3] = {0, 1, 2};

QString kindCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// The kind's entries to choose from; the movement's entry shown as its list text, or the plain
// number when asked.
QComboBox* categoryCombo(int kind)
{
    auto* combo = new QComboBox;
    // Editable, so that showCategory can display a number that has no entry in the list and the
    // user can type one.
    combo->setEditable(true);
    FillComboWithCategoryEntries(combo, kind, 0, false, true);
    return combo;
}

// Zero means no category and leaves the box blank, which categoryNumber reads back as 0. A number
// without an entry text is shown as bare digits, so saving an untouched box does not lose it.
void showCategory(QComboBox* combo, int kind, int number, bool plainNumber)
{
    if (number == 0) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        return;
    }
    QString entry;
    if (!plainNumber)
        entry = FormatCategoryEntry(kind, number, 0);
    combo->setEditText(entry.isEmpty() ? QString::number(number) : entry);
}

// The number at the start of the combo's text; 0 without one.
int categoryNumber(const QComboBox* combo)
{
    const QString text = combo->currentText().trimmed();
    int digits = 0;
    // Stopping at nine digits keeps the value at 999999999 or less, which fits an int. "12 Viti"
    // gives 12, while "Viti 12" gives 0 because the digits must come first.
    while (digits < text.size() && digits < 9 && text[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : text.left(digits).toInt();
}

QLineEdit* lineEdit()
{
    return new QLineEdit;
}

// The year written is the movement's own PNA, so after a correction it is the year of the newly
// typed date, which may differ from the year of the file.
QString logEntry(const QString& head, int recordNumber, const REC_PNOT2v& m)
{
    return head + QString::number(recordNumber) + QStringLiteral(" anno ") + QString::number(m.PNA)
           + QStringLiteral(" Art. ") + m.CodArt3 + QStringLiteral(" - ") + m.Descr3;
}

}  // namespace

// Returns a cleared movement when the number is below 1 or past the count, or when the file cannot
// be opened or the record read. The caller gets no separate sign of failure.
REC_PNOT2v LoadStockMovementForEdit(int recordNumber, int year, bool quantityFile)
{
    REC_PNOT2v m;
    ClearStockMovement(m);
    if (recordNumber < 1 || !OpenStockLedger(year, true, quantityFile))
        return m;
    // Read into a second record, so that a failed read cannot leave half-filled fields in the
    // cleared one that is returned.
    REC_PNOT2v read;
    if (recordNumber <= OpenStockLedgerMovementCount() && ReadStockMovement(read, recordNumber))
        m = read;
    ChiudiPnot(year);
    return m;
}

// Creates the controls common to both forms but does not place them. The derived constructor sets
// the titles and the type items, fills GroupBox1 with its own grid and then calls layOut, which
// gives the controls their parent.
StockMovementEditorBase::StockMovementEditorBase(bool quantityFile, QWidget* parent)
    : QDialog(parent), quantityFile_(quantityFile)
{
    GroupBox1 = new QGroupBox;
    RadioGroup1 = new RadioGroupBox;
    DateTimePicker1 = new TypedDateEdit;
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Edit1 = lineEdit();
    Edit2 = lineEdit();
    Edit3 = numberEdit(QuantityFormatCode);
    Edit4 = lineEdit();
    // PnImporto and PnCosto are amounts in the ledger but quantities in the quantity file, so the
    // format of these two boxes follows the file.
    Edit5 = numberEdit(quantityFile ? QuantityFormatCode : SalesPriceFormatCode);
    Edit6 = numberEdit(quantityFile ? QuantityFormatCode : PurchaseCostFormatCode);
    Edit8 = lineEdit();
    Edit9 = lineEdit();
    GroupBox2 = new QGroupBox(QStringLiteral(" Analisi dei dati"));
    auto* categories = new QFormLayout(GroupBox2);
    for (int i = 0; i < 4; ++i) {
        ComboBox_p[i] = categoryCombo(kArticleCategoryKinds[i]);
        categories->addRow(kindCaption(kArticleCategoryKinds[i]), ComboBox_p[i]);
    }
    BitBtn1 = new QPushButton(QStringLiteral("Aggiorna"));
    // Enter pressed in a text box also triggers this button.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn3 = new QPushButton(QStringLiteral("Help"));
    JvXPButton1 = new QPushButton;
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
}

// Called last by each derived constructor. Installing the layout on the dialog makes it the owner
// of the group boxes, which are created without a parent.
void StockMovementEditorBase::layOut()
{
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(RadioGroup1);
    left->addWidget(GroupBox1);
    body->addLayout(left, 3);
    body->addWidget(GroupBox2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    GradientWidget* panel = ButtonPanel(this, {BitBtn3, JvXPButton1}, {BitBtn1, BitBtn2});
    layout->addWidget(panel);
    ApplyWindowColours(this, panel);
}

// The format code given here must be the one used to show and to parse the same box, otherwise the
// text would be written by one rule and read by another. Text that cannot be read as a number
// stays as typed, so the user can correct it.
QLineEdit* StockMovementEditorBase::numberEdit(int formatCode)
{
    auto* edit = lineEdit();
    edit->setAlignment(Qt::AlignRight);
    // Leaving the box writes the number again with its code, blank for zero.
    connect(edit, &QLineEdit::editingFinished, edit, [edit, formatCode] {
        bool failed = false;
        const QString text = ReformatNumberOrWarn(edit->text(), formatCode, &failed);
        if (!failed)
            edit->setText(text);
    });
    return edit;
}

// A blank box counts as 0 and is no error, matching the blank that is shown for zero. The flag is
// passed on from box to box, so one call can cover a whole form.
double StockMovementEditorBase::number(const QLineEdit* edit, int formatCode, bool& errorFlag)
{
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? 0 : ParseNumberFlag(text, formatCode, errorFlag);
}

// Fills the common boxes first and calls showFields last, since a form may replace a text already
// set here, as the quantity form does with the description.
void StockMovementEditorBase::LoadEntry(int recordNumber, int year)
{
    recordNumber_ = recordNumber;
    year_ = year;
    movement_ = LoadStockMovementForEdit(recordNumber, year, quantityFile_);
    const REC_PNOT2v& m = movement_;
    GroupBox1->setTitle(QStringLiteral(" N. ") + QString::number(m.NumPN) + u' ');
    // A type beyond the form's list selects the last item: type 9 in the ledger form, which has
    // eight items, selects item 7. The items must therefore be set before loading.
    RadioGroup1->setItemIndex(std::min<int>(m.TpMovPN, RadioGroup1->count() - 1));
    const QDate date(m.PNA, m.PNM, m.PNG);
    // A stored day, month and year that form no real date, such as day 0, are shown as 1 January
    // of the file's year.
    DateTimePicker1->setDate(date.isValid() ? date : QDate(year, 1, 1));
    Edit1->setText(m.CodArt3);
    Edit2->setText(m.Descr3);
    Edit3->setText(FormatNumber(QuantityFormatCode, true, m.QTA));
    Edit4->setText(m.UM);
    Edit8->setText(m.nBolFat);
    Edit9->setText(m.ForCli);
    const int categories[4] = {m.PnCodProd0, m.PnCodProd1, m.PnCodProd2, m.PnCodProd3};
    for (int i = 0; i < 4; ++i)
        showCategory(ComboBox_p[i], kArticleCategoryKinds[i], categories[i], quantityFile_);
    showFields();
}

// Copies the boxes into movement_ and rewrites the record. The loaded movement is changed in
// place, so fields that have no box in the form, such as the discount in the quantity form, keep
// their stored values.
void StockMovementEditorBase::BitBtn1Click()
{
    // The movement is rewritten on the day typed: a text that is no day leaves it as it was.
    if (!TypedDateStands(DateTimePicker1, QStringLiteral("Data")))
        return;
    bool errorFlag = false;
    REC_PNOT2v& m = movement_;
    m.NumPN = recordNumber_;
    // With no item selected the index is -1, which would become 65535 in the unsigned field; it is
    // stored as type 0 instead.
    m.TpMovPN = std::uint16_t(std::max(0, RadioGroup1->itemIndex()));
    const QDate date = DateTimePicker1->date();
    m.PNG = std::uint16_t(date.day());
    m.PNM = std::uint16_t(date.month());
    m.PNA = std::uint16_t(date.year());
    m.CodArt3 = Edit1->text();
    m.Descr3 = Edit2->text();
    m.QTA = number(Edit3, QuantityFormatCode, errorFlag);
    m.UM = Edit4->text();
    m.nBolFat = Edit8->text();
    m.ForCli = Edit9->text();
    m.PnCodProd0 = categoryNumber(ComboBox_p[0]);
    m.PnCodProd1 = categoryNumber(ComboBox_p[1]);
    m.PnCodProd2 = categoryNumber(ComboBox_p[2]);
    m.PnCodProd3 = categoryNumber(ComboBox_p[3]);
    // Must follow the common fields, because the quantity form overwrites Descr3 here, and must
    // come before the log line, which quotes the final description.
    storeFields(errorFlag);
    LogSessionEvent(quantityFile_ ? 8 : 4, logEntry(windowTitle() + QStringLiteral(" -> "), recordNumber_, m),
                    quantityFile_ ? 41 : 18);
    // The file the entry was read from, whatever year its new date names.
    const PostingFileWritesOutsideTransaction correction("a movement corrected in its editor");
    // changed_ is set only when the rewrite succeeds, whereas the dialog closes as accepted either
    // way. A number error does not hold back the write; it is reported once afterwards for all
    // boxes together.
    if (RewriteStockMovement(m, quantityFile_, year_))
        changed_ = true;
    ReportNumericError(errorFlag, quantityFile_ ? QStringLiteral("nei movimenti") : QStringLiteral("nei dati P.N."));
    accept();
}

// Edits live only in the boxes until "Aggiorna" is pressed, so closing here leaves both movement_
// and the file as they were.
void StockMovementEditorBase::BitBtn2Click()
{
    reject();
}

void StockMovementEditorBase::BitBtn3Click()
{
    OpenHelpPage(quantityFile_ ? QStringLiteral("magazzino\\modifica_dati_movimenti.html")
                               : QStringLiteral("magazzino/modifica_dati_pnota_mag.html"));
}

// Deletes by overwriting the record with a blank movement, so its place in the file remains and
// the other records keep their numbers.
void StockMovementEditorBase::JvXPButton1Click()
{
    if (!AskYesNo(quantityFile_ ? QStringLiteral("Confermi la cancellazione della presente registrazione")
                                : QStringLiteral("Confermi la cancellazione della presente registrazione di prima nota")))
        return;
    // Logged before the clearing, while movement_ still holds the article and description. These
    // are the values as loaded, not what may since have been typed in the boxes.
    LogSessionEvent(quantityFile_ ? 8 : 4,
                    logEntry(quantityFile_ ? QStringLiteral("Canc. Mov. Q.tà Att. -> ") : QStringLiteral("Canc. P.N. Mag. -> "),
                             recordNumber_, movement_),
                    quantityFile_ ? 42 : 20);
    ClearStockMovement(movement_);
    // Clearing also wipes the record number, and the rewrite receives no other indication of which
    // record to replace. The year is put back as well, so the blank record still belongs to its
    // file's year.
    movement_.NumPN = recordNumber_;
    movement_.PNA = std::uint16_t(year_);
    const PostingFileWritesOutsideTransaction deletion("a movement deleted in its editor");
    if (RewriteStockMovement(movement_, quantityFile_, year_))
        changed_ = true;
    accept();
}

// The ledger form: it adds discount, VAT, the party's address and the three party categories to
// the common boxes.
TFormPnMmod::TFormPnMmod(QWidget* parent) : StockMovementEditorBase(false, parent)
{
    setWindowTitle(QStringLiteral("Modifica Dati Prima Nota Magazzino"));
    RadioGroup1->setTitle(QStringLiteral(" Tipo movimento ... "));
    RadioGroup1->setColumns(2);
    // The position of an item is the type number stored in TpMovPN, as the figures in brackets
    // show. Inserting or reordering items would change the meaning of the stored types.
    RadioGroup1->setItems({QStringLiteral("Carico con fattura differita (0)"), QStringLiteral("Carico con fattura immediata (1)"),
                           QStringLiteral("Carico manuale (2)"), QStringLiteral("Vendita con fattura differita (3)"),
                           QStringLiteral("Vendita con fattura immediata (4)"), QStringLiteral("Vendita al dettaglio (5)"),
                           QStringLiteral("Carico da produzione (6)"), QStringLiteral("Scarico per produzione (7)")});
    JvXPButton1->setText(QStringLiteral("Cancella la Registrazione"));
    JvXPButton1->setToolTip(QStringLiteral("Cancella la presente Registrazione di Prima Nota"));
    Edit7 = numberEdit(PercentPlusFormatCode);
    Edit10 = lineEdit();
    Edit11 = lineEdit();
    Edit12 = lineEdit();
    Edit13 = lineEdit();
    Edit14 = lineEdit();
    Edit15 = numberEdit(PercentPlusFormatCode);
    auto* partyCategories = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        ComboBox_c[i] = categoryCombo(kPartyCategoryKinds[i]);
        partyCategories->addRow(kindCaption(kPartyCategoryKinds[i]), ComboBox_c[i]);
    }
    // The cast relies on the base constructor having given GroupBox2 a QFormLayout. The party
    // categories then follow the article ones as a single row across both columns.
    static_cast<QFormLayout*>(GroupBox2->layout())->addRow(partyCategories);

    auto* fields = new QGridLayout(GroupBox1);
    const std::pair<const char*, QWidget*> cells[] = {
        {"Data", DateTimePicker1}, {"Codice", Edit1},  {"Descrizione", Edit2}, {"Quantità", Edit3},
        {"U.M.", Edit4},           {"Importo", Edit5}, {"Costo", Edit6},       {"Sconto", Edit7},
        {"IVA", Edit15},           {"N. documento", Edit8}};
    int row = 0;
    for (const auto& [caption, widget] : cells) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        fields->addWidget(widget, row, 1, 1, 3);
        ++row;
    }
    fields->addWidget(new QLabel(QStringLiteral("Ragione Sociale o descrizione del movimento")), row++, 0, 1, 4);
    fields->addWidget(Edit9, row++, 0, 1, 4);
    const std::pair<const char*, QWidget*> address[] = {
        {"Città", Edit14}, {"Prov", Edit10}, {"Cap", Edit11}, {"Zona", Edit13}, {"Nuovo", Edit12}};
    auto* addressRow = new QHBoxLayout;
    for (const auto& [caption, widget] : address) {
        widget->setMinimumWidth(FieldCharactersWidth(widget, 6));
        addressRow->addWidget(new QLabel(QString::fromUtf8(caption)));
        // Tests two letters because "Città" and "Cap" both begin with C: only the town gets
        // stretch 3, the others get 1.
        addressRow->addWidget(widget, caption[0] == 'C' && caption[1] == 'i' ? 3 : 1);
    }
    fields->addLayout(addressRow, row, 0, 1, 4);

    layOut();
}

// Counterpart of storeFields: a field added to one must be added to the other with the same box
// and format code, or saving would not return what was shown.
void TFormPnMmod::showFields()
{
    const REC_PNOT2v& m = movement_;
    Edit5->setText(FormatNumber(SalesPriceFormatCode, true, m.PnImporto));
    Edit6->setText(FormatNumber(PurchaseCostFormatCode, true, m.PnCosto));
    Edit7->setText(FormatNumber(PercentPlusFormatCode, true, m.PnSconto));
    Edit15->setText(FormatNumber(PercentPlusFormatCode, true, m.PnIva));
    Edit14->setText(m.PnCitta);
    Edit10->setText(m.PnProv);
    Edit11->setText(m.PnCap);
    Edit13->setText(m.PnZona);
    Edit12->setText(m.PnNuovoCli ? QStringLiteral("S") : QStringLiteral("N"));
    const int categories[3] = {m.PnCodCli1, m.PnCodCli2, m.PnCodCli3};
    for (int i = 0; i < 3; ++i)
        showCategory(ComboBox_c[i], kPartyCategoryKinds[i], categories[i], false);
}

// Runs inside the save, after the common fields are copied, and raises the caller's flag for a bad
// number without ever resetting it.
void TFormPnMmod::storeFields(bool& errorFlag)
{
    REC_PNOT2v& m = movement_;
    m.PnImporto = number(Edit5, SalesPriceFormatCode, errorFlag);
    m.PnCosto = number(Edit6, PurchaseCostFormatCode, errorFlag);
    m.PnSconto = number(Edit7, PercentPlusFormatCode, errorFlag);
    m.PnIva = float(number(Edit15, PercentPlusFormatCode, errorFlag));
    m.PnCitta = Edit14->text();
    m.PnProv = Edit10->text();
    m.PnCap = Edit11->text();
    m.PnZona = Edit13->text();
    // Any text starting with S or s counts as yes, so "si" is true; "N" and a blank box are false.
    m.PnNuovoCli = Edit12->text().startsWith(u'S', Qt::CaseInsensitive);
    m.PnCodCli1 = categoryNumber(ComboBox_c[0]);
    m.PnCodCli2 = categoryNumber(ComboBox_c[1]);
    m.PnCodCli3 = categoryNumber(ComboBox_c[2]);
}

// The quantity form has twelve types, 0 to 11, again stored by position, and shows a quantity
// change with its "da" and "a" values. The three numbers are independent boxes, stored as typed;
// none is calculated from the others.
TFormPnMqmd::TFormPnMqmd(QWidget* parent) : StockMovementEditorBase(true, parent)
{
    setWindowTitle(QStringLiteral("Modifica dati relativi ai movimenti della Quantità Attuale"));
    RadioGroup1->setTitle(QStringLiteral(" Tipo movimento "));
    RadioGroup1->setColumns(2);
    RadioGroup1->setItems({QStringLiteral("Carico con DdT. (0)"), QStringLiteral("Carico con Fattura Immediata (1)"),
                           QStringLiteral("Carico manuale (2)"), QStringLiteral("Vendita con DdT (3)"),
                           QStringLiteral("Vendita con Fattura Immediata (4)"), QStringLiteral("Vendita al dettaglio (5)"),
                           QStringLiteral("Carico da produzione (6)"), QStringLiteral("Scarico per produzione (7)"),
                           QStringLiteral("Inserimento articolo (8)"), QStringLiteral("Modifica articolo (9)"),
                           QStringLiteral("Modifica rapida (10)"), QStringLiteral("Ricalcolo quantità (11)")});
    JvXPButton1->setText(QStringLiteral("Cancella Movimento"));
    JvXPButton1->setToolTip(QStringLiteral("Cancella il movimento visualizzato"));

    auto* fields = new QGridLayout(GroupBox1);
    const std::pair<const char*, QWidget*> cells[] = {
        {"Data", DateTimePicker1}, {"Codice", Edit1}, {"Descrizione", Edit2}, {"Variazione della Quantità", Edit3},
        {"da ", Edit5},            {" a  ", Edit6},   {"U.M.", Edit4},        {"N. documento", Edit8}};
    int row = 0;
    for (const auto& [caption, widget] : cells) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        fields->addWidget(widget, row, 1);
        ++row;
    }
    fields->addWidget(new QLabel(QStringLiteral("Ragione Sociale Cliente/Fornitore o descrizione del movimento")), row++,
                      0, 1, 2);
    fields->addWidget(Edit9, row, 0, 1, 2);

    layOut();
}

// Runs after LoadEntry has put the full description in Edit2 and replaces it. Only one asterisk is
// dropped, so "*Vite" is shown as "Vite".
void TFormPnMqmd::showFields()
{
    const REC_PNOT2v& m = movement_;
    // A leading "*" marks a movement changed by hand; the form shows the plain description.
    Edit2->setText(m.Descr3.startsWith(u'*') ? m.Descr3.mid(1) : m.Descr3);
    Edit5->setText(FormatNumber(QuantityFormatCode, true, m.PnImporto));
    Edit6->setText(FormatNumber(QuantityFormatCode, true, m.PnCosto));
}

// Puts the mark back on every save, including the first correction of an unmarked movement. Since
// showFields removed it, "*Vite" returns as "*Vite" instead of gaining another asterisk each time.
void TFormPnMqmd::storeFields(bool& errorFlag)
{
    REC_PNOT2v& m = movement_;
    m.Descr3 = u'*' + Edit2->text();
    m.PnImporto = number(Edit5, QuantityFormatCode, errorFlag);
    m.PnCosto = number(Edit6, QuantityFormatCode, errorFlag);
}

// Returns true only if the record was actually rewritten, by correction or deletion. Refused
// access, a cancelled dialog and a failed write all give false, which the dialog's own result
// would not tell apart.
bool ShowLedgerEntryEditor(int recordNumber, int year)
{
    if (!CheckModuleAccess(kWarehouseModule, true, true))
        return false;
    TFormPnMmod form;
    form.LoadEntry(recordNumber, year);
    ShowFormModal(form);
    return form.changed();
}

// Same sequence for the quantity file, but the caller is not told whether anything changed.
void ShowQuantityMovementEditor(int recordNumber, int year)
{
    if (!CheckModuleAccess(kWarehouseModule, true, true))
        return;
    TFormPnMqmd form;
    form.LoadEntry(recordNumber, year);
    ShowFormModal(form);
}

}  // namespace zel
