/*
 * Lets the user make out a payment receipt and print it, preview it or save it as PDF through the
 * general document printing. FillReceiptForm loads the form, and PrintReceipt then copies what the
 * boxes hold into the shared CurrentDocumentHeader and CurrentDocumentRows before calling the
 * replaceable print services. Because those globals normally belong to another document,
 * OpenReceiptForm sets them aside first and puts them back when the form is gone. The layout name
 * outlives each form in receiptSettings, while the yearly number is stored only when the user
 * confirms it with its own button.
 */
#include "docflow/receipt_form.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/column_widths_counters.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/expression_evaluator.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/typed_date_edit.h"
#include "documents/document_records.h"
#include "printing/default_layouts.h"
#include "output/print_preview.h"
#include "printing/document_print_entry.h"
#include "printing/document_renderer.h"
#include "printing/layout_editor_form.h"
#include "documents/layout_model.h"
#include "printing/layout_model_list_form.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zel {

namespace {

// A new installation lays down the receipt layout: the form starts from it.
struct ReceiptSettings {
    QString ReceiptLayoutName = QString::fromLatin1(kReceiptLayoutName);
};

ReceiptSettings receiptSettings;

constexpr int kReceiptRowLength = 60;
// Passed both to the print and to the layout editor, so the two work on a layout in the same mode.
constexpr int kReceiptPrintMode = 2;

// The working set of services. EditLayout is wrapped because the form knows only the name and the
// point: the "Pdp" extension and the print mode are fixed here.
ReceiptServiceHooks DefaultReceiptServices()
{
    ReceiptServiceHooks s;
    s.Print = PrintDocumentWithLayout;
    s.ChoosePrinter = ChooseDocumentPrinter;
    s.ShowPreview = ShowRenderedDocumentPreview;
    s.EditLayout = [](const QString& name, int x, int y) {
        return EditLayoutModel(name, QStringLiteral("Pdp"), kReceiptPrintMode, x, y, true);
    };
    return s;
}

// Built on first use, so it is ready whichever static initialiser or caller asks for it first.
ReceiptServiceHooks& services()
{
    static ReceiptServiceHooks s = DefaultReceiptServices();
    return s;
}

// Puts back the layout name and the services together. The assignment goes into the existing
// objects, so references already bound to them, such as ReceiptLayoutName, stay valid.
const StateResetRegistration resetReceipts([] {
    receiptSettings = ReceiptSettings();
    services() = DefaultReceiptServices();
});

// Pads a single digit and leaves the rest alone: 7 gives "07", 12 gives "12", 123 gives "123". A
// negative number is not padded.
QString TwoDigitsAtLeast(int number)
{
    return number >= 0 && number < 10 ? u'0' + QString::number(number) : QString::number(number);
}

// Formats with the same code the form later parses with, so the text put in the amount box can be
// read back as a number.
QString AmountText(double amount)
{
    return FormatNumber(AmountFormatCode, false, amount);
}

}  // namespace

// An alias of the settings member, not a copy: writing to it changes what the next form starts
// from, and a state reset shows through it. It must stay below receiptSettings, which it binds to.
QString& ReceiptLayoutName = receiptSettings.ReceiptLayoutName;

ReceiptServiceHooks& ReceiptServices()
{
    return services();
}

void ResetReceiptServices()
{
    services() = DefaultReceiptServices();
}

// The year counts modulo 100: 2025 gives "NP_Ric25", and a year a century away would share that
// counter.
QString ReceiptCounterName(int year)
{
    return QStringLiteral("NP_Ric") + FormatTwoDigitsMod100(year);
}

// Appends to CurrentDocumentRows without clearing it, and the search for the amount's row goes
// over the whole list. The caller therefore empties the list first, as PrintReceipt does.
void BuildReceiptRows(const QString& text, double amount)
{
    QString joined;
    auto cut = [&joined](bool all) {
        // Without "all", rows are taken only while more than 60 characters wait, and the remainder
        // stays to be joined with the next line. With "all", the remainder is written out too. The
        // loop ends because TakeWrappedLine takes from "joined" what it hands over.
        while (joined.size() > kReceiptRowLength || (all && !joined.trimmed().isEmpty())) {
            QString line;
            TakeWrappedLine(joined, kReceiptRowLength, line);
            AppendTextRow(line.trimmed());
        }
        // Drops leftover blanks, so that the next paragraph starts from nothing.
        if (all)
            joined.clear();
    };
    QString normalised = text;
    normalised.remove(u'\r');
    for (const QString& line : normalised.split(u'\n')) {
        // A blank line closes the paragraph: what waits becomes a row of its own instead of
        // running into the following text. Several blank lines in a row add no empty rows.
        if (line.trimmed().isEmpty()) {
            cut(true);
            continue;
        }
        // Line breaks inside a paragraph become single blanks: "Saldo fattura" followed by "n. 12"
        // waits as "Saldo fattura n. 12", and is cut only once it passes the row length.
        joined = joined.isEmpty() ? line.trimmed() : joined + u' ' + line.trimmed();
        cut(false);
    }
    cut(true);

    // Looks for the last row with a description, so the amount is printed once, at the end of the
    // text. If the text is blank there is no such row, and the amount stands only in the header
    // total.
    ARTC* last = nullptr;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        if (!row->REC.DSCR.trimmed().isEmpty())
            last = row;
    if (last) {
        // Quantity 1 at the full price keeps the row consistent with its total: for 150.00 it
        // reads 1 x 150.00 = 150.00.
        last->REC.QTA1 = 1;
        last->REC.PRZ = amount;
        last->Importo3 = amount;
    }
}

// --- The form -----------------------------------------------------------------------------------------

TFormRicevuta::TFormRicevuta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormRicevuta"));
    setWindowTitle(QStringLiteral("Ricevuta"));
    auto* main = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Ricevuta N."), this), 0, 0);
    SpinNumero = new QSpinBox(this);
    // Every number the counter gives: a narrower range would show a later number as an earlier one.
    SpinNumero->setRange(0, kLargestCounterNumber);
    top->addWidget(SpinNumero, 0, 1);
    ButtonAggiornaNumero = new QPushButton(QStringLiteral("Aggiorna numero progressivo"), this);
    top->addWidget(ButtonAggiornaNumero, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("del"), this), 0, 3);
    EditData = new TypedDateEdit(this);
    EditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditData->setCalendarPopup(true);
    top->addWidget(EditData, 0, 4);
    top->setColumnStretch(5, 1);
    main->addLayout(top);

    auto* party = new QGroupBox(QStringLiteral("Ricevo da"), this);
    auto* partyLayout = new QVBoxLayout(party);
    for (QLineEdit** line : {&EditNome1, &EditNome2, &EditIndirizzo, &EditCitta}) {
        *line = new QLineEdit(party);
        partyLayout->addWidget(*line);
    }
    main->addWidget(party);

    auto* sum = new QGroupBox(QStringLiteral("La somma di €"), this);
    auto* sumLayout = new QHBoxLayout(sum);
    EditImporto = new QLineEdit(sum);
    EditImporto->setMaximumWidth(140);
    EditImporto->setAlignment(Qt::AlignRight);
    ButtonCalcolatrice = new QPushButton(QStringLiteral("Calcolatrice"), sum);
    EditImportoLettere = new QLineEdit(sum);
    sumLayout->addWidget(EditImporto);
    sumLayout->addWidget(ButtonCalcolatrice);
    sumLayout->addWidget(EditImportoLettere, 1);
    main->addWidget(sum);

    auto* reason = new QGroupBox(QStringLiteral(" Per "), this);
    auto* reasonLayout = new QGridLayout(reason);
    MemoTesto = new QPlainTextEdit(reason);
    ButtonLeggi = new QPushButton(QStringLiteral("Leggi"), reason);
    ButtonSalva = new QPushButton(QStringLiteral("Salva"), reason);
    reasonLayout->addWidget(MemoTesto, 0, 0, 3, 1);
    reasonLayout->addWidget(ButtonLeggi, 0, 1);
    reasonLayout->addWidget(ButtonSalva, 1, 1);
    main->addWidget(reason, 1);

    auto* layoutBox = new QGroupBox(QStringLiteral(" Modulo di stampa "), this);
    auto* layoutRow = new QHBoxLayout(layoutBox);
    EditModulo = new QLineEdit(layoutBox);
    ButtonSfoglia = new QPushButton(QStringLiteral("Sfoglia ..."), layoutBox);
    ButtonModifica = new QPushButton(QStringLiteral("Modifica"), layoutBox);
    layoutRow->addWidget(EditModulo, 1);
    layoutRow->addWidget(ButtonSfoglia);
    layoutRow->addWidget(ButtonModifica);
    main->addWidget(layoutBox);

    auto* bar = new QHBoxLayout;
    ButtonAnteprima = new QPushButton(QStringLiteral("Anteprima"), this);
    ButtonStampa = new QPushButton(QStringLiteral("Stampa"), this);
    ButtonPdf = new QPushButton(QStringLiteral("-> PDF"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonAnteprima, ButtonStampa, ButtonPdf})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(ButtonChiudi);
    main->addLayout(bar);

    connect(ButtonAnteprima, &QPushButton::clicked, this, [this] { ButtonAnteprimaClick(); });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] { ButtonStampaClick(); });
    connect(ButtonPdf, &QPushButton::clicked, this, [this] { ButtonPdfClick(); });
    connect(ButtonChiudi, &QPushButton::clicked, this, [this] { accept(); });
    connect(ButtonSfoglia, &QPushButton::clicked, this, [this] { ButtonSfogliaClick(); });
    connect(ButtonModifica, &QPushButton::clicked, this, [this] { ButtonModificaClick(); });
    connect(ButtonAggiornaNumero, &QPushButton::clicked, this, [this] { ButtonAggiornaNumeroClick(); });
    connect(ButtonLeggi, &QPushButton::clicked, this, [this] { ButtonLeggiClick(); });
    connect(ButtonSalva, &QPushButton::clicked, this, [this] { ButtonSalvaClick(); });
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, [this] { ButtonCalcolatriceClick(); });
    // Fires for setText as well as for typing, so a layout filled in or picked with "Sfoglia"
    // updates the buttons without a further call.
    connect(EditModulo, &QLineEdit::textChanged, this, [this] { UpdatePrintButtons(); });
    // The box is tidied first and the words are then derived from the tidied text. The setText
    // here does not emit editingFinished, so the handler does not call itself.
    connect(EditImporto, &QLineEdit::editingFinished, this, [this] {
        EditImporto->setText(ReformatNumberOrWarn(EditImporto->text(), AmountFormatCode));
        RefreshAmountInWords();
    });
    // Offers to store the number only while it differs from the one loaded or last stored; going
    // back to that number hides the button again.
    connect(SpinNumero, &QSpinBox::valueChanged, this,
            [this](int value) { ButtonAggiornaNumero->setVisible(value != numberShown_); });
    // In a QDialog, Enter pressed in a line edit would otherwise click an auto-default button, and
    // could start a preview or a print while the user is still typing.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    ButtonAggiornaNumero->hide();
    resize(720, 560);
    UpdatePrintButtons();
}

// Works with no archive or no current element: the party boxes then get no data and the user can
// type them. The number, date, amount and text are filled either way.
void TFormRicevuta::FillReceiptForm(RecArchivio* archive, int day, int month, const QString& text, int year,
                                    double amount)
{
    CurrentDocumentRows.clear();
    int number = 0;
    LoadNumProgMulti(number, ReceiptCounterName(year));
    // Set before the spin box changes, because its valueChanged handler compares the new value
    // with this one and would otherwise show the update button.
    numberShown_ = number;
    SpinNumero->setValue(number);
    EditData->setDate(DateValueToQDate(EncodeDateOrDefault(day, month, year)));

    const ELEM* party = archive ? archive->PElemtr : nullptr;
    // Gives an empty text for each role when there is no party, so the lines below need no check
    // of their own.
    auto value = [archive, party](int role) {
        return party ? GetElementPredefinedValueTrim(archive, party, role) : QString();
    };
    EditNome1->setText(value(FieldRole::PartyName));
    EditNome2->setText(value(FieldRole::PartyNameContinuation));
    EditIndirizzo->setText(value(FieldRole::PartyAddress));
    EditCitta->setText(value(FieldRole::PartyPostalCode) + u' ' + value(FieldRole::PartyTown) + u' ' +
                       value(FieldRole::PartyProvince));

    EditModulo->setText(ReceiptLayoutName);
    EditImporto->setText(AmountText(amount));
    // Reads the amount box, so it has to follow the line that fills it.
    RefreshAmountInWords();
    MemoTesto->setPlainText(text);
    ButtonAggiornaNumero->hide();
    UpdatePrintButtons();
}

// A layout name made only of blanks counts as missing. "Sfoglia" is left enabled, since it is the
// way to choose one.
void TFormRicevuta::UpdatePrintButtons()
{
    const bool named = !EditModulo->text().trimmed().isEmpty();
    for (QPushButton* b : {ButtonAnteprima, ButtonStampa, ButtonPdf, ButtonModifica})
        b->setEnabled(named);
}

// Starts from the text in the box and not from a stored amount, so the words follow what the user
// sees. It overwrites wording typed by hand, which therefore lasts until the amount is next
// refreshed.
void TFormRicevuta::RefreshAmountInWords()
{
    EditImportoLettere->setText(AmountInWords(AmountFormatCode, 0, ParseNumberOrZero(EditImporto->text(), AmountFormatCode)));
}

// Also returns false when the printer dialog is cancelled. True means that the print service was
// called, not that it succeeded: the service returns nothing, which is why the PDF button looks at
// PdfCancelled as well.
bool TFormRicevuta::PrintReceipt(bool preview, bool pdf)
{
    // The receipt carries the day typed: a text that is no day is refused before anything is printed.
    if (!TypedDateStands(EditData, QStringLiteral("Ricevuta del")))
        return false;
    ReceiptServiceHooks& s = services();
    // Only a real print asks for a printer. It is asked before the current document is touched, so
    // cancelling leaves the header and rows as they were.
    if (!preview && !pdf && !s.ChoosePrinter())
        return false;
    // Emptied first, so that no field of an earlier document remains among those not filled below.
    ClearDocumentHeader();
    FileRec_TestFatt2v& header = CurrentDocumentHeader;
    const QDate date = EditData->date();
    const int number = SpinNumero->value();
    const double amount = ParseNumberOrZero(EditImporto->text(), AmountFormatCode);
    header.REC.DestFattNom1 = EditNome1->text();
    header.REC.DestFattNom2 = EditNome2->text();
    header.REC.DestFattInd = EditIndirizzo->text();
    header.REC.DestFattCit = EditCitta->text();
    header.REC.NUM_FATT = number;
    header.REC.ALFN_FATT2 = TwoDigitsAtLeast(number);
    header.REC.DGG = std::uint16_t(date.day());
    header.REC.DMM = std::uint16_t(date.month());
    header.REC.DAA = std::uint16_t(date.year());
    header.REC.TOT_FATTURA = amount;
    // The words are taken as they stand in their box, including changes made by hand, and reach
    // the layout through this field.
    header.REC.DestMercNom = EditImportoLettere->text();
    CurrentDocumentRows.clear();
    BuildReceiptRows(MemoTesto->toPlainText(), amount);
    // The count is shared with other prints; set here, it keeps an earlier value from multiplying
    // the receipt.
    PrintCopyCount = 1;
    s.Print(ReplaceExtension(EditModulo->text().trimmed(), QStringLiteral("Pdp")), preview, pdf, kReceiptPrintMode,
            true);
    return true;
}

void TFormRicevuta::ButtonAnteprimaClick()
{
    if (!PrintReceipt(true, false))
        return;
    // Uses the number text PrintReceipt has just put in the header, so it must come after it.
    // Number 7 of 2025 gives "Buono 07-25".
    PreviewImageFileName = QStringLiteral("Buono ") + CurrentDocumentHeader.REC.ALFN_FATT2 + u'-' +
                           FormatTwoDigitsMod100(EditData->date().year());
    services().ShowPreview();
    // Read after the preview returns: if an edit was asked for there, the layout editor opens at
    // the point the preview recorded.
    if (PreviewEditRequested)
        services().EditLayout(EditModulo->text().trimmed(), PreviewPointX, PreviewPointY);
}

void TFormRicevuta::ButtonStampaClick()
{
    PrintReceipt(false, false);
}

void TFormRicevuta::ButtonPdfClick()
{
    // PrintReceipt checks the date too, but checking it here refuses a wrong one before the user
    // is asked for a file name.
    if (!TypedDateStands(EditData, QStringLiteral("Ricevuta del")))
        return;
    QString path;
    AskPdfFileName(QStringLiteral("Ric N ") + TwoDigitsAtLeast(SpinNumero->value()) + u' ' + EditNome1->text(), path);
    // The print service takes no path as a parameter, so the target is set in this shared variable
    // before PrintReceipt runs.
    PdfTargetFileName = path;
    if (path.isEmpty())
        return;
    // A refused date and a cancelled PDF both stop here, so the user is not offered a file that
    // was not made.
    if (!PrintReceipt(false, true) || PdfCancelled)
        return;
    CreatedFilePath = path;
    OfferToShowCreatedFile(QString());
}

void TFormRicevuta::ButtonSfogliaClick()
{
    QString chosen;
    ChooseLayoutModelFile(false, false, EditModulo->text(), chosen, QStringLiteral("Ricevute"));
    EditModulo->setText(chosen);
}

void TFormRicevuta::ButtonModificaClick()
{
    services().EditLayout(EditModulo->text().trimmed(), 0, 0);
}

// The counter follows the year of the date in the form, not the year the form was opened with: a
// date in 2025 writes "NP_Ric25". The current number is stored as it stands, with nothing added.
void TFormRicevuta::ButtonAggiornaNumeroClick()
{
    if (!TypedDateStands(EditData, QStringLiteral("Ricevuta del")))
        return;
    const int year = EditData->date().year();
    if (!AskYesNo(QStringLiteral("Confermi aggiornamento numero progressivo relativo all'anno ") +
                  QString::number(year)))
        return;
    SaveNumProgMulti(SpinNumero->value(), ReceiptCounterName(year));
    // The stored number becomes the reference for the spin box handler, so the button stays hidden
    // until the number changes again.
    numberShown_ = SpinNumero->value();
    ButtonAggiornaNumero->hide();
}

// The text box is replaced only after the whole file has been read; a cancelled dialog or a file
// that does not open leaves it untouched.
void TFormRicevuta::ButtonLeggiClick()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Leggi");
    request.folder = ExchangeFolder;
    request.filter = QStringLiteral("File di testo|*.txt|Tutti i file|*.*");
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || chosen->isEmpty())
        return;
    TextFile file;
    if (!file.OpenRead(AddExtensionIfMissing(*chosen, QStringLiteral("txt")))) {
        ShowErrorWithDetail(QStringLiteral("Impossibile leggere il file "), *chosen);
        return;
    }
    QStringList lines;
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    MemoTesto->setPlainText(lines.join(u'\n'));
}

void TFormRicevuta::ButtonSalvaClick()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.title = QStringLiteral("Salva");
    request.folder = ExchangeFolder;
    request.filter = QStringLiteral("File di testo|*.txt|Tutti i file|*.*");
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = AddExtensionIfMissing(*chosen, QStringLiteral("txt"));
    // Becomes true only through a successful Close, since a write error may surface as late as
    // that. A failed open, an IoError and a failed Close all end in the same message.
    bool written = false;
    try {
        TextFile file;
        if (file.OpenRewrite(path)) {
            for (const QString& line : MemoTesto->toPlainText().split(u'\n'))
                file.WriteLine(line);
            written = file.Close();
        }
    } catch (const IoError&) {
        written = false;
    }
    if (!written)
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare il file "), path);
}

void TFormRicevuta::ButtonCalcolatriceClick()
{
    // Setting the text from code does not emit editingFinished, so the reformatting and the words
    // are done here again.
    const QString result = ShowCalculator(EditImporto->text(), true);
    EditImporto->setText(ReformatNumberOrWarn(result, AmountFormatCode));
    RefreshAmountInWords();
}

void OpenReceiptForm(RecArchivio* archive, int day, int month, const QString& text, int year, double amount)
{
    // The receipt borrows the current document; the caller gets it back whatever happens.
    struct Borrowed {
        FileRec_TestFatt2v header = CurrentDocumentHeader;
        // Moved, not copied: the caller's rows are held here while the receipt builds its own
        // list, and are moved back at the end.
        DetailRowList rows = std::move(CurrentDocumentRows);
        int kind = CurrentDocumentKind;
        int year = CurrentDocumentYear;
        // Runs on every way out of the function, exceptions included. The form is declared after
        // this object and so is destroyed before the document is given back.
        ~Borrowed()
        {
            CurrentDocumentHeader = header;
            CurrentDocumentRows = std::move(rows);
            CurrentDocumentKind = kind;
            CurrentDocumentYear = year;
        }
    } borrowed;
    TFormRicevuta form;
    form.FillReceiptForm(archive, day, month, text, year, amount);
    ShowFormModal(form);
    // Kept however the form was closed, even if nothing was printed. A name left blank is kept
    // too, and the next form then opens with its print buttons disabled.
    ReceiptLayoutName = form.EditModulo->text().trimmed();
}

}  // namespace zel
