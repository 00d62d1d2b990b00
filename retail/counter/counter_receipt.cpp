// "Stampa scontrino fiscale": the receipt window of the counter, its listing, totals and
// departments, and the text preparation shared with the register output.
#include "retail/counter/counter_receipt.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/shell_hooks.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "core/windows1252.h"
#include "documents/document_storage.h"
#include "documents/document_totals.h"
#include "masterdata/fiscal_code.h"
#include "retail/counter/counter_grid.h"
#include "retail/counter/counter_posting.h"
#include "retail/counter/register_output.h"
#include "warehouse/stock_posting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// State of the receipt under way, shared with other units through the references defined further
// down. OpenFiscalReceiptForm resets it at the start, and RecomputeReceiptTotals rewrites all but
// the expected total whenever an amount changes. The factor's neutral value is 1, not 0, since it
// stands for the share of the subtotal left after the discount.
struct ReceiptState {
    int expectedTotalCents = 0;
    double discount = 0;
    double cash = 0;
    double discountFactor = 1;
};
ReceiptState receiptState;
// Resetting assigns into the existing object rather than replacing it, so the references bound to
// its members stay valid.
StateResetRegistration resetReceiptState([] { receiptState = ReceiptState(); });

// The window's check boxes in the personalisation file.
constexpr int kUnloadStockLine = 66;
constexpr int kShowFromTouchLine = 76;
constexpr int kDepartmentTotalsLine = 243;
constexpr int kPrintFiscalCodeLine = 507;

// The window parses and displays its amounts with this same code, because the totals are read back
// from the text of the fields.
constexpr int kAmountCode = 12;
// Windows colour values hold red in the lowest byte and blue in the third, so 0x800000 is a dark
// blue and 0x0000FF a pure red.
constexpr int kNavy = 0x800000;
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;

// The rows as they were before any merging or grouping, kept on disk so that the department check
// box can be switched back and forth.
QString snapshotPath()
{
    return JoinTempFolder(QStringLiteral("ArtcRegCas.tmp"));
}

bool isVowel(QChar c)
{
    return QStringLiteral("AEIOUaeiou").contains(c);
}

// Works on the Windows-1252 bytes and keeps 32 to 166. Control characters go, and so do the
// accented letters, which lie above that range: "Caffè" becomes "Caff". Characters are removed,
// not replaced, so the text can get shorter before it is fitted to the width.
QString keepRegisterCharacters(const QString& text)
{
    QByteArray kept;
    for (const char byte : EncodeWindows1252(text)) {
        const auto b = static_cast<unsigned char>(byte);
        if (b >= 32 && b <= 166)
            kept += byte;
    }
    return DecodeWindows1252(kept);
}

QLineEdit* amountEdit(QWidget* parent, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(140);
    return edit;
}

}  // namespace

// Aliases of the fields of receiptState, which must stay defined above them. Writing through
// either name changes the same value.
int& ReceiptExpectedTotalCents = receiptState.expectedTotalCents;
double& ReceiptDiscount = receiptState.discount;
double& ReceiptCash = receiptState.cash;
double& ReceiptDiscountFactor = receiptState.discountFactor;

// --- Texts and departments ------------------------------------------------------------------------------

QString GetReceiptRowText(const ARTC& row)
{
    return ReceiptShowsArticleCode ? row.REC.CODART : row.REC.DSCR;
}

// Text that fits is returned with only its blanks and control characters tidied. Longer text is
// abbreviated word by word from the left, just until the whole fits. With width 20, "Camicia
// bianca cotone" (21) turns its first word into "Cam." and stops, giving "Cam. bianca cotone"
// (18).
QString FitReceiptText(const QString& text, int width)
{
    QString rest = TrimControlChars(CollapseDoubleBlanks(text));
    QString result;
    // result holds the words already handled and rest those still untouched. When this block is
    // skipped result stays empty, and the end of the function returns rest as it is.
    if (rest.size() > width) {
        for (;;) {
            QString word;
            const qsizetype blank = rest.indexOf(u' ');
            if (blank < 0) {
                word = rest;
                rest.clear();
            } else {
                word = rest.left(blank).trimmed();
                rest = rest.mid(blank + 1).trimmed();
            }
            // The first vowel from the third character up to the one before the last.
            for (qsizetype i = 2; i + 1 < word.size(); ++i)
                if (isVowel(word[i])) {
                    // Below 15 characters words are left whole, so the text is simply cut at the
                    // end. The vowel searched for is not the last letter, so putting a full stop
                    // in its place makes the word at least one character shorter.
                    if (width >= 15)
                        word = word.left(i) + u'.';
                    break;
                }
            result = result.isEmpty() ? word : result + u' ' + word;
            // The 1 is the blank that will join the two parts. Leaving here with words in rest
            // means that both parts together fit, so the cut below matters just when every word
            // has been used up.
            if (rest.isEmpty() || result.size() + 1 + rest.size() <= width)
                break;
        }
    }
    const QString head = result.left(width);
    if (head.isEmpty())
        return rest;
    return rest.isEmpty() ? head : head + u' ' + rest;
}

// A configured length above zero wins over the defaults, which are 24 characters for printer kind
// 12 and 20 for the other kinds.
int GetReceiptTextWidth()
{
    if (ReceiptDescriptionLength > 0)
        return ReceiptDescriptionLength;
    return FiscalPrinterKind == 12 ? 24 : 20;
}

// Characters are filtered and changed before fitting, so the width is measured on what will really
// be printed. Double quotes become single ones here; PrepareReceiptTextForScript does the opposite
// and leaves the case alone.
QString PrepareReceiptText(const QString& text)
{
    QString kept = keepRegisterCharacters(text).replace(u'"', u'\'');
    if (FiscalTextUpperCase)
        kept = UpperCaseText(kept);
    return FitReceiptText(kept, GetReceiptTextWidth());
}

QString PrepareReceiptTextForScript(const QString& text)
{
    return FitReceiptText(keepRegisterCharacters(text).replace(u'\'', u'"'), GetReceiptTextWidth());
}

// Returns a department from 1 to 4, which callers may use as an index after subtracting 1. The
// rate is rounded to a whole number and compared with the four configured ones: with 22, 10, 4 and
// 0 configured, a rate of 10 gives department 2. If two departments share a rate the first is
// taken; an unlisted rate falls back to the main department.
int GetDepartmentOfVatRate(double rate)
{
    const int fallback = std::clamp(MainDepartment, 1, 4);
    if (!DepartmentByVat)
        return fallback;
    const int rounded = int(std::lround(rate));
    for (int i = 0; i < 4; ++i)
        if (VatDepartments[size_t(i)] == rounded)
            return i + 1;
    return fallback;
}

// Leaves the discounted unit price in Importo3, where the listing, the department sums and the
// negative-row check read it. VAT is added just when the caller asks and the sales prices do not
// already contain it: a discounted 9.00 at 22 % becomes 10.98 before rounding. REC.PRZ is not
// changed, so the method can be repeated on the same row.
void ComputeReceiptUnitPrice(ARTC& row, bool addVat)
{
    row.Importo3 = row.REC.PRZ * GetDiscountFactor(row.REC.SC1, row.REC.SC2, row.REC.SC_3);
    if (addVat && !SalesPricesIncludeVat)
        row.Importo3 *= PercentToFactor(row.REC.IVA3);
    // The price as the receipt prints it: the fiscal printer multiplies the printed price.
    row.Importo3 = RoundByFormatCode(kReceiptAmountCode, true, row.Importo3);
}

void BuildDepartmentTotals()
{
    std::array<double, 4> sums{};
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const int d = GetDepartmentOfVatRate(row->REC.IVA3);
        ComputeReceiptUnitPrice(*row, true);
        // The row has to be added to its sum before the next statement clears it, because the
        // first nodes are filled again below.
        sums[size_t(d - 1)] += row->REC.QTA1 * row->Importo3;
        ClearDetailRowData(row->REC);
        row->Importo3 = 0;
    }
    ARTC* next = CurrentDocumentRows.head();
    for (int i = 1; i <= 4 && next; ++i) {
        // A department without an amount takes no node. Each remaining one had at least one source
        // row, so the list is long enough for all of them.
        if (sums[size_t(i - 1)] == 0)
            continue;
        next->REC.DSCR = QStringLiteral("Reparto ") + QString::number(i);
        next->REC.QTA1 = 1;
        next->REC.PRZ = sums[size_t(i - 1)];
        next->Importo3 = sums[size_t(i - 1)];
        // Gives the row the department's configured rate, so that a lookup by VAT can find the
        // department again. The price already includes the tax where it was due, hence no VAT is
        // added when these rows are listed.
        next->REC.IVA3 = VatDepartments[size_t(i - 1)];
        next = next->Pasucc;
    }
}

// --- The window -------------------------------------------------------------------------------------------

TFormRegCas::TFormRegCas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRegCas"));
    setWindowTitle(QStringLiteral("Stampa scontrino fiscale"));

    MainMenu = new QMenuBar(this);
    QMenu* menu = MainMenu->addMenu(QStringLiteral("Reg.Fiscale"));
    MenuStampa = menu->addAction(QStringLiteral("Stampa Scontrino"));
    MenuStampa->setShortcut(QKeySequence(Qt::Key_F12));
    MenuParametri = menu->addAction(QStringLiteral("Parametri"));
    menu->addSeparator();
    MenuIstruzioni = menu->addAction(QStringLiteral("Visualizza Istruzioni"));
    MenuIstruzioni->setCheckable(true);
    MenuNome = MainMenu->addAction(QStringLiteral("Nome"));
    // The action also belongs to the dialog itself, so F12 does not depend on the menu being used.
    addAction(MenuStampa);

    auto* summary = new QGroupBox(QStringLiteral(" Riepilogo "), this);
    auto* summaryLayout = new QVBoxLayout(summary);
    Grid = new QTableWidget(summary);
    Grid->setColumnCount(4);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The first row and column act as headings. The table's own headers are hidden, which is why
    // data rows start at index 1.
    SetGridFixedCells(Grid, 1, 1);
    summaryLayout->addWidget(Grid);
    Memo = new QPlainTextEdit(summary);
    Memo->setToolTip(QStringLiteral("Istruzioni trasmesse al registratore di cassa."));
    Memo->setPlainText(QStringLiteral("Verranno visualizzate in questa finestra le istruzioni\n"
                                      "trasmesse al registratore di cassa."));
    Memo->setReadOnly(true);
    Memo->hide();
    summaryLayout->addWidget(Memo);

    auto* totalsBox = new QGroupBox(QStringLiteral(" Totali "), this);
    auto* totalsGrid = new QGridLayout(totalsBox);
    EditSubtotale = amountEdit(totalsBox, true);
    EditAbbuono = amountEdit(totalsBox, false);
    EditTotale = amountEdit(totalsBox, true);
    EditContanti = amountEdit(totalsBox, false);
    EditResto = amountEdit(totalsBox, true);
    int row = 0;
    for (const auto& [caption, edit] : {std::pair{"Subtotale", EditSubtotale}, std::pair{"Abbuono", EditAbbuono},
                                        std::pair{"Totale ", EditTotale}, std::pair{"Contanti", EditContanti},
                                        std::pair{"Resto", EditResto}}) {
        totalsGrid->addWidget(new QLabel(QString::fromUtf8(caption), totalsBox), row, 0);
        totalsGrid->addWidget(edit, row++, 1);
    }
    ComboPagamento = new QComboBox(totalsBox);
    ComboPagamento->addItems({QStringLiteral("Contanti"), QStringLiteral("Carta"), QStringLiteral("Bancomat"),
                              QStringLiteral("Assegno"), QStringLiteral("Bonifico")});
    totalsGrid->addWidget(ComboPagamento, row++, 0, 1, 2);
    CheckCodiceFiscale = new QCheckBox(QStringLiteral("Stampa Codice Fiscale"), totalsBox);
    totalsGrid->addWidget(CheckCodiceFiscale, row++, 0, 1, 2);
    EditCodiceFiscale = new QLineEdit(totalsBox);
    EditCodiceFiscale->setToolTip(QStringLiteral("Codice Fiscale del Cliente"));
    EditCodiceFiscale->setMaxLength(16);
    BtnCodiceFiscale = new QPushButton(QStringLiteral("C.F."), totalsBox);
    BtnCodiceFiscale->setToolTip(QStringLiteral("Consente di generare il Codice Fiscale"));
    BtnCodiceFiscale->setAutoDefault(false);
    totalsGrid->addWidget(EditCodiceFiscale, row, 0);
    totalsGrid->addWidget(BtnCodiceFiscale, row++, 1);
    totalsGrid->setRowStretch(row, 1);

    auto* parametersBox = new QGroupBox(QStringLiteral(" Parametri "), this);
    auto* parametersLayout = new QVBoxLayout(parametersBox);
    CheckScaricaMagazzino = new QCheckBox(QStringLiteral("Scarica magazzino"), parametersBox);
    CheckSoloReparto = new QCheckBox(QStringLiteral("Stampa solo totale reparto"), parametersBox);
    CheckTouchScreen = new QCheckBox(QStringLiteral("Visualizza da Touch-screen"), parametersBox);
    for (QCheckBox* box : {CheckScaricaMagazzino, CheckSoloReparto, CheckTouchScreen})
        parametersLayout->addWidget(box);

    BtnStampa = new QPushButton(QStringLiteral("Stampa Scontrino - F12"), this);
    BtnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    BtnCalcolatrice = new QPushButton(QStringLiteral("Calcolatrice"), this);
    // Without this Qt could make one of these buttons the dialog's default, and Enter in an amount
    // field would press it. Enter is used instead to move from discount to cash and on to the
    // print button.
    for (QPushButton* b : {BtnStampa, BtnChiudi, BtnCalcolatrice})
        b->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(totalsBox);
    side->addWidget(parametersBox);
    side->addWidget(BtnStampa);
    side->addWidget(BtnCalcolatrice);
    side->addWidget(BtnChiudi);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(summary, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addLayout(body);
    resize(760, 520);
    ApplyWindowColours(this, nullptr);

    connect(MenuStampa, &QAction::triggered, this, &TFormRegCas::StampaClick);
    connect(BtnStampa, &QPushButton::clicked, this, &TFormRegCas::StampaClick);
    connect(BtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnCalcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    // The settings may change the kind of printer or its port, so the name in the menu is
    // refreshed afterwards. The shell hook may be unset, in which case just the name is refreshed.
    const auto parameters = [this] {
        if (ShellServices().ShowSystemSettings)
            ShellServices().ShowSystemSettings(false, false);
        SetRegisterName();
    };
    connect(MenuParametri, &QAction::triggered, this, parameters);
    connect(MenuNome, &QAction::triggered, this, parameters);
    connect(MenuIstruzioni, &QAction::toggled, Memo, &QWidget::setVisible);
    connect(CheckSoloReparto, &QCheckBox::toggled, this, &TFormRegCas::SoloTotaleRepartoClick);
    connect(CheckCodiceFiscale, &QCheckBox::toggled, this, [this](bool on) {
        EditCodiceFiscale->setVisible(on);
        BtnCodiceFiscale->setVisible(on);
    });
    // textEdited is raised by typing and not by setText, so the handler does not call itself.
    // setText moves the cursor to the end, which would disturb corrections in the middle of the
    // code, so the position is put back.
    connect(EditCodiceFiscale, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = EditCodiceFiscale->cursorPosition();
        EditCodiceFiscale->setText(text.toUpper());
        EditCodiceFiscale->setCursorPosition(at);
    });
    connect(BtnCodiceFiscale, &QPushButton::clicked, this, [this] {
        EditCodiceFiscale->setText(
            ShowFiscalCodeCalculator(QString(), QString(), EditCodiceFiscale->text(), true));
    });
    connect(EditAbbuono, &QLineEdit::editingFinished, this, [this] { leaveAmount(EditAbbuono); });
    connect(EditContanti, &QLineEdit::editingFinished, this, [this] { leaveAmount(EditContanti); });
    connect(EditAbbuono, &QLineEdit::returnPressed, this, [this] { EditContanti->setFocus(); });
    connect(EditContanti, &QLineEdit::returnPressed, this, [this] { BtnStampa->setFocus(); });
}

// Normalises the typed text first, since the totals are computed from what the fields show.
void TFormRegCas::leaveAmount(QLineEdit* edit)
{
    edit->setText(ReformatNumberText(edit->text(), kAmountCode, true));
    RecomputeReceiptTotals();
}

void TFormRegCas::SetRegisterName()
{
    switch (FiscalPrinterKind) {
    case 10:
        MenuNome->setText(QStringLiteral("Registratore con collegamento XON-XOFF su COM")
                          + QString::number(FiscalPrinterComPort));
        break;
    case 11: MenuNome->setText(QStringLiteral("\"AutoRun\" con \"WinEcrConf.exe\"")); break;
    case 12: MenuNome->setText(QStringLiteral("Registratore con \"ELA Execute\"")); break;
    // Other kinds keep the caption already in the menu. For printing, IssueFiscalReceipt treats
    // every kind except 11 and 12 as a serial register.
    default: break;
    }
}

// Rebuilds the grid from the row list and prepares the rows for printing at the same time: it
// merges them and sets Importo3. It must therefore run after each change of the list and before
// IssueFiscalReceipt. Discount and cash typed so far are discarded.
void TFormRegCas::FillReceiptListing()
{
    FiscalPrinterKind = std::clamp(FiscalPrinterKind, 0, 99);
    MainDepartment = std::clamp(MainDepartment, 1, 99);
    // Merging changes the number of rows, so it comes before the count that sizes the grid.
    MergeDocumentRowsByArticle(true, false, 0);
    SetRegisterName();
    int rows = 0;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        ++rows;
    Grid->clearContents();
    Grid->setRowCount(rows + 1);
    const QString headers[4] = {QStringLiteral("N"),
                                ReceiptShowsArticleCode ? QStringLiteral("Codice") : QStringLiteral("Descrizione"),
                                QStringLiteral("Q.tà"), QStringLiteral("Prezzo")};
    for (int c = 0; c < 4; ++c)
        SetGridCellText(Grid, 0, c, headers[c]);
    // Department rows carry totals to which VAT was already applied, so adding it here would tax
    // them twice.
    const bool addVat = !CheckSoloReparto->isChecked();
    double subtotal = 0;
    int n = 0;
    const QColor stripe = ColourFromWindowsValue(TableRowColour);
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        ++n;
        SetGridCellText(Grid, n, 0, QString::number(n));
        // Shows the text after filtering and abbreviation, so the operator sees the shortened form
        // before printing.
        SetGridCellText(Grid, n, 1, PrepareReceiptText(GetReceiptRowText(*row)));
        ComputeReceiptUnitPrice(*row, addVat);
        SetGridCellText(Grid, n, 2, RoundAndFormatNumber(row->REC.QTA1, 10, true));
        SetGridCellText(Grid, n, 3, RoundAndFormatNumber(row->Importo3, kAmountCode, true));
        // Each row is rounded before it is added, so the subtotal is the sum of rounded row
        // amounts. The unit price was rounded as well: with two decimals, 3 pieces at 0.333 count
        // as 3 x 0.33 = 0.99.
        subtotal += RoundByFormatCode(kAmountCode, true, row->Importo3 * row->REC.QTA1);
        const QColor background = n % 2 ? QColor(Qt::white) : stripe;
        const int colours[4] = {0, kNavy, kMaroon, kRed};
        for (int c = 0; c < 4; ++c) {
            // A zero quantity or price, or a text row, leaves the cell blank.
            QTableWidgetItem* item = GridCellItem(Grid, n, c);
            item->setBackground(c == 2 ? background.darker(106) : background);
            if (c > 0)
                item->setForeground(ColourFromWindowsValue(colours[c]));
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    EditSubtotale->setText(RoundAndFormatNumber(subtotal, kAmountCode, true));
    EditAbbuono->clear();
    EditTotale->setText(EditSubtotale->text());
    EditContanti->clear();
    EditResto->clear();
    // Compares whole cents to avoid false differences from binary fractions. The sale's own total
    // can differ because of the rounding of unit prices, and the message suggests department
    // totals, for which the comparison is not made. It is a warning and does not prevent printing.
    if (addVat && std::lround(subtotal * 100) != ReceiptExpectedTotalCents)
        ShowInfo(QStringLiteral("Attenzione! Subtotale diverso. Si consiglia la stampa del solo totale reparto."));
    AutoSizeGridColumnsDefault(Grid, 0, 3, 0, Grid->rowCount() - 1, 1, true);
    // Clearing the fields from code does not raise editingFinished, so the discount, cash and
    // factor of the previous listing would otherwise remain in the shared state.
    RecomputeReceiptTotals();
}

// Takes everything from the text of the fields and refreshes both the window and the shared
// values. Subtotal 50.00, discount 5.00 and cash 100.00 give total 45.00, change 55.00 and factor
// 0.9. No cash leaves the change blank; cash below the total shows a negative change.
void TFormRegCas::RecomputeReceiptTotals()
{
    const double subtotal = ParseNumberOrZero(EditSubtotale->text(), kAmountCode);
    ReceiptDiscount = ParseNumberOrZero(EditAbbuono->text(), kAmountCode);
    double total = subtotal - ReceiptDiscount;
    EditTotale->setText(RoundAndFormatNumber(total, kAmountCode, true));
    ReceiptCash = ParseNumberOrZero(EditContanti->text(), kAmountCode);
    EditResto->setText(ReceiptCash != 0 ? FormatNumber(kAmountCode, true, ReceiptCash - total) : QString());
    // The discount's share of the subtotal (DivideOrZero takes the divisor first).
    ReceiptDiscountFactor = 1 - DivideOrZero(subtotal, ReceiptDiscount);
}

void TFormRegCas::SoloTotaleRepartoClick()
{
    // The box can also change while the window is being set up or after it has closed, when the
    // rows must not be reloaded.
    if (!listingReady)
        return;
    // Starts again from the snapshot in both directions, because grouping by department has erased
    // the articles and cannot be undone in memory.
    CurrentDocumentRows.clear();
    LoadRowsFromFile(snapshotPath());
    if (CheckSoloReparto->isChecked())
        BuildDepartmentTotals();
    FillReceiptListing();
}

// Prints the rows as FillReceiptListing left them, by way of a script file (11), a record file
// (12) or the serial port (all other kinds). True means that the output was completed; for the two
// file kinds a failure reaches the callers as an IoError instead. False comes from a refused
// negative row or an incomplete serial transfer.
bool TFormRegCas::IssueFiscalReceipt()
{
    ReceiptTotals totals;
    totals.discount = ReceiptDiscount;
    totals.cash = ReceiptCash;
    totals.paymentText = ComboPagamento->currentText();
    // The code stays empty unless the box is ticked, even if something was typed before the field
    // was hidden.
    if (CheckCodiceFiscale->isChecked())
        totals.fiscalCode = EditCodiceFiscale->text();
    const ARTC* rows = CurrentDocumentRows.head();
    QStringList lines;
    bool whole = true;
    switch (FiscalPrinterKind) {
    case 11:
        lines = BuildReceiptScriptLines(rows, totals);
        Memo->setPlainText(lines.join(u'\n'));
        WriteReceiptFile(GetReceiptScriptPath(), lines);
        break;
    case 12:
        lines = BuildReceiptRecordLines(rows, totals);
        Memo->setPlainText(lines.join(u'\n'));
        WriteReceiptFile(GetReceiptRecordPath(), lines);
        break;
    default: {
        // The sign is lost in the register's key commands: a negative row would print as a sale.
        for (const ARTC* row = rows; row; row = row->Pasucc)
            if (!IsReceiptTextRow(*row) && (row->REC.QTA1 < 0 || row->Importo3 < 0)) {
                ShowError(QStringLiteral("Il registratore di cassa non accetta righe con quantità o prezzo negativi: "
                                         "scontrino non stampato"));
                return false;
            }
        SetUpReceiptPort();
        lines = BuildSerialReceiptLines(rows, totals);
        Memo->setPlainText(lines.join(u'\n'));
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += EncodeWindows1252(line) + "\r\n";
        // Lets the window repaint, so the instructions are visible before the transfer starts.
        QApplication::processEvents();
        qint64 written = 0, toWrite = 0;
        whole = WriteReceiptToSerialPort(bytes, written, toWrite);
        if (MenuIstruzioni->isChecked())
            Memo->appendPlainText(QStringLiteral("Dati trasferiti: ") + QString::number(written) + u'\\'
                                  + QString::number(toWrite));
        break;
    }
    }
    if (MenuIstruzioni->isChecked())
        Memo->show();
    return whole;
}

// A failed or refused receipt leaves the window open for another attempt. Once a receipt has gone
// out, issued stays true even if a later print from the same window fails. With the instructions
// displayed the window also stays open after success, so that they can be read.
void TFormRegCas::StampaClick()
{
    bool whole = false;
    try {
        whole = IssueFiscalReceipt();
    } catch (const IoError& error) {
        ShowError(QStringLiteral("Impossibile scrivere il file ") + error.path() + QStringLiteral(": scontrino non emesso"));
        return;
    }
    if (!whole)
        return;
    issued = true;
    if (!MenuIstruzioni->isChecked())
        accept();
}

void TFormRegCas::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The dialog can be resized before its first listing, when the grid still has no rows.
    if (Grid->rowCount() > 0)
        AutoSizeGridColumnsDefault(Grid, 0, 3, 0, Grid->rowCount() - 1, 1, true);
}

// --- Opening --------------------------------------------------------------------------------------------

bool OpenFiscalReceiptForm(const QString& totalText, bool direct, int& paymentIndex)
{
    // Rounds instead of truncating: 19.99 * 100 is slightly below 1999 in binary and would
    // otherwise become 1998.
    ReceiptExpectedTotalCents = int(std::lround(ParseNumberOrZero(totalText, kAmountCode) * 100));
    // Done before the check for an empty list, so that an early return does not leave the previous
    // receipt's discount and cash behind.
    ReceiptDiscountFactor = 1;
    ReceiptDiscount = 0;
    ReceiptCash = 0;
    // The row list is empty on the way out, whatever happened.
    const auto empty = qScopeGuard([] { CurrentDocumentRows.clear(); });
    if (CurrentDocumentRows.empty()) {
        ShowError(QStringLiteral("Inserire prima gli articoli"));
        return false;
    }
    TFormRegCas form;
    {
        // Restoring the saved setting must not start a reload, since the snapshot for this sale
        // does not exist yet.
        const QSignalBlocker block(form.CheckSoloReparto);
        form.CheckScaricaMagazzino->setChecked(PersonalisationFlag(kUnloadStockLine));
        form.CheckSoloReparto->setChecked(PersonalisationFlag(kDepartmentTotalsLine));
        form.CheckTouchScreen->setChecked(PersonalisationFlag(kShowFromTouchLine));
        form.CheckCodiceFiscale->setChecked(PersonalisationFlag(kPrintFiscalCodeLine));
    }
    // Must come before grouping and before the merge in FillReceiptListing, so that the file holds
    // the individual articles.
    WriteCounterRowsFile(snapshotPath(), false);
    if (form.CheckSoloReparto->isChecked())
        BuildDepartmentTotals();
    form.FillReceiptListing();
    form.Memo->hide();
    form.listingReady = true;
    // An index outside the list, such as -1, leaves the first payment method selected.
    if (paymentIndex >= 0 && paymentIndex < form.ComboPagamento->count())
        form.ComboPagamento->setCurrentIndex(paymentIndex);
    // A box that was already off raises no toggled signal when set to off, so the visibility of
    // the two controls is set explicitly.
    form.EditCodiceFiscale->setVisible(form.CheckCodiceFiscale->isChecked());
    form.BtnCodiceFiscale->setVisible(form.CheckCodiceFiscale->isChecked());
    // Direct printing skips the window unless the touch-screen box asks for it. On this path the
    // settings and paymentIndex are left unchanged, and a write error leaves issued false.
    if (direct && !form.CheckTouchScreen->isChecked()) {
        try {
            form.issued = form.IssueFiscalReceipt();
        } catch (const IoError& error) {
            ShowError(QStringLiteral("Impossibile scrivere il file ") + error.path() + QStringLiteral(": scontrino non emesso"));
        }
    } else {
        KeptWindowPlacement placement;
        placement.Restore(&form);
        ShowFormModal(form);
        placement.Save(&form);
        form.listingReady = false;
        // The choices are stored however the window was closed, even when nothing was printed, and
        // the chosen payment goes back to the caller in the same way.
        PersonalisationFlag(kUnloadStockLine) = form.CheckScaricaMagazzino->isChecked();
        PersonalisationFlag(kDepartmentTotalsLine) = form.CheckSoloReparto->isChecked();
        PersonalisationFlag(kShowFromTouchLine) = form.CheckTouchScreen->isChecked();
        PersonalisationFlag(kPrintFiscalCodeLine) = form.CheckCodiceFiscale->isChecked();
        paymentIndex = form.ComboPagamento->currentIndex();
    }
    // True asks the caller to unload the stock. False therefore does not prove that no receipt was
    // printed: it is also the answer when one was issued with the stock box off.
    return form.issued && form.CheckScaricaMagazzino->isChecked();
}

}  // namespace zel
