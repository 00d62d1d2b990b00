/*
 * Runs the dialog that sets up a transfer, copy or duplication of documents between books, and can
 * start the same run without showing it. StartDocumentTransfer checks rights and archives, builds
 * TFormTrasfD and calls SetUp, which fills in the defaults and then lays the operation's saved
 * settings over them. Control changes pass through UpdateControls, which decides what is visible,
 * and RunOptions turns the visible state into the options given to TransferDocuments. The form
 * works through shared current-document variables (kind, year, series, number), so these must be
 * set before each lookup and are saved and restored around the whole run.
 */
#include "docflow/transfer_form.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/grid_fillers.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "docflow/document_flow.h"
#include "docflow/document_transfer.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_parameters.h"
#include "masterdata/archive_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Upper limit of the number boxes. RefreshSourceRange also uses it as an open end, 1 to 9999999,
// when no single last number applies.
constexpr int kMaxRangeNumber = 9999999;
// Closes a settings file as its last line, after the empty padding lines.
const char kSettingsMarker[] = "ScNfilVx9Ukj";
// Parallel to the captions of the quick range buttons in the constructor: button i uses entry i
// both for its click and for its visibility. Change the two lists together.
constexpr int kQuickRanges[] = {5, 10, 20, 50, 100};

// A cleared flag becomes an empty line, not "0". The reader takes exactly "1" as set, so any other
// text counts as cleared.
QString flagLine(bool flag)
{
    return flag ? QStringLiteral("1") : QString();
}

QString partyWord(int operation, bool plural)
{
    if (IsSupplierOperation(operation))
        return plural ? QStringLiteral("Fornitori") : QStringLiteral("Fornitore");
    return plural ? QStringLiteral("Clienti") : QStringLiteral("Cliente");
}

// Duplicate leaves the switch and shares the final return, so a value outside the enumeration
// still gets a text. The other wording functions here are built the same way.
QString pastParticiple(TransferWording wording)
{
    switch (wording) {
    case TransferWording::Transfer: return QStringLiteral("Trasferiti");
    case TransferWording::Copy: return QStringLiteral("Copiati");
    case TransferWording::Duplicate: break;
    }
    return QStringLiteral("Duplicati");
}

QString infinitiveCapital(TransferWording wording)
{
    switch (wording) {
    case TransferWording::Transfer: return QStringLiteral("Trasferire");
    case TransferWording::Copy: return QStringLiteral("Copiare");
    case TransferWording::Duplicate: break;
    }
    return QStringLiteral("Duplicare");
}

// The article is part of each text because it depends on the gender of the document name. The
// default covers the sales invoice targets 2, 4, 5 and 9, and also any number outside the known
// operations.
QString targetGroupCaption(int operation, bool adding)
{
    QString text = adding ? QStringLiteral(" Aggiornare ") : QStringLiteral(" Generare ");
    switch (operation) {
    case 0:
    case 7: return text + GetOrderNamePlural() + QStringLiteral(" Clienti ");
    case 1:
    case 3:
    case 8: return text + u' ' + GetDeliveryNoteNamePlural() + QStringLiteral(" di Vendita");
    case 6: return text + GetQuoteNamePlural() + u' ';
    case 10:
    case 14: return text + QStringLiteral(" DdT di Acquisto");
    case 11:
    case 12:
    case 15: return text + QStringLiteral("le Fatture di Acquisto ");
    case 13: return text + QStringLiteral("gli Ordini Fornitori ");
    default: return text + QStringLiteral("le Fatture di Vendita ");
    }
}

// Groups the operations by the kind they read from, so a transfer and a duplication of the same
// kind share a text: 0, 1 and 2 take quotes, and so does 6. The default serves 15.
QString sourceGroupCaption(int operation)
{
    switch (operation) {
    case 0:
    case 1:
    case 2:
    case 6: return QStringLiteral(" dal bollettario ") + GetQuoteNamePlural() + u' ';
    case 3:
    case 4:
    case 7: return QStringLiteral(" dal bollettario ") + GetOrderNamePlural() + u' ';
    case 5:
    case 8: return QStringLiteral(" dal bollettario ") + GetDeliveryNoteNamePlural();
    case 9: return QStringLiteral(" dal bollettario ") + GetInvoiceNamePlural();
    case 10:
    case 11:
    case 13: return QStringLiteral(" dal bollettario degli Ordini ");
    case 12:
    case 14: return QStringLiteral(" dal bollettario dei DdT  ");
    default: return QStringLiteral(" dal bollettario delle Fatture");
    }
}

// The counterpart of sourceGroupCaption, grouped by the kind that is written. Sales and purchase
// operations share a text where the book is named alike, as with 1, 3 and 8 beside 10 and 14.
QString targetBookCaption(int operation)
{
    switch (operation) {
    case 0:
    case 7: return QStringLiteral(" nel bollettario ") + GetOrderNamePlural() + u' ';
    case 1:
    case 3:
    case 8:
    case 10:
    case 14: return QStringLiteral(" nel bollettario dei DdT ");
    case 6: return QStringLiteral(" nel bollettario ") + GetQuoteNamePlural() + u' ';
    case 13: return QStringLiteral(" nel bollettario degli Ordini ");
    default: return QStringLiteral(" nel bollettario delle Fatture ");
    }
}

QString pluralNameOfKind(int kind)
{
    switch (kind) {
    case 4: return GetQuoteNamePlural();
    case 3: return GetOrderNamePlural();
    case 2: return GetDeliveryNoteNamePlural();
    default: return GetInvoiceNamePlural();
    }
}

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a number or date
// field would then press one of them. Turning this off means that a run starts only from a
// deliberate click. The parent owns the button.
QPushButton* makeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// Steps to the first of the next month and one day back, which takes care of leap years and of
// December: 1/2/2024 becomes 1/3/2024 and then 29/2/2024, and 1/12 goes over the year end and back
// to 31/12. The month must be 1 to 12, otherwise the date is invalid.
QDate lastDayOfMonth(int year, int month)
{
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

}  // namespace

// --- Texts -----------------------------------------------------------------------------------------

QString TransferFormCaption(int operation, bool copyWhole)
{
    switch (TransferWordingOf(operation, copyWhole)) {
    case TransferWording::Transfer: return QStringLiteral("Trasferimento");
    case TransferWording::Copy: return QStringLiteral("Copia");
    case TransferWording::Duplicate: break;
    }
    return QStringLiteral("Duplicazione");
}

// Operations 0 to 5 build their label from the source and target kinds, while 10 to 12 have fixed
// "from --> to" texts. The others stay within one kind and name only that. The default is the
// label of 15.
QString TransferOperationLabel(int operation)
{
    if (operation >= 0 && operation <= 5)
        return pluralNameOfKind(TransferSourceKind(operation)) + QStringLiteral("  -->  ")
               + pluralNameOfKind(TransferTargetKind(operation));
    switch (operation) {
    case 6: return GetQuoteNamePlural();
    case 7: return GetOrderNamePlural() + QStringLiteral(" dei Clienti");
    case 8: return GetDeliveryNoteKindName(QStringLiteral("Documenti di Trasporto"));
    case 9: return GetInvoiceKindName(QStringLiteral("Fatture Emesse"));
    case 10: return QStringLiteral("Ordini  -->  Ddt");
    case 11: return QStringLiteral("Ordini  -->  Fatture");
    case 12: return QStringLiteral("DdT  -->  Fatture");
    case 13: return QStringLiteral("Ordini a Fornitori");
    case 14: return QStringLiteral("Documenti di Trasporto");
    default: return QStringLiteral("Fatture di Acquisto");
    }
}

QString TransferHelpPage(int operation)
{
    // Indexed by the operation number, so the order of the entries matters and a new operation
    // needs its page at the same position. A table that is too short would leave null pointers at
    // its end.
    static const char* const pages[kTransferOperationCount] = {
        "vendite\\trasferisci_ord.html",          "vendite\\trasferisci_ddt.html",
        "vendite\\trasferisci_fatture.html",      "vendite\\trasferisci_ord_ddt.html",
        "vendite\\trasferisci_ord_fat.html",      "vendite\\trasferisci_ddt_fatture.html",
        "vendite\\duplica_preventivi.html",       "vendite\\duplica_ordini.html",
        "vendite\\duplica_ddt.html",              "vendite\\duplica_fatture.html",
        "acquisti\\trasferisci_ordforn_ddt.html", "acquisti\\trasferisci_ordforn_fat.html",
        "acquisti\\trasferisci_ddt_ac.html",      "acquisti\\duplica_ord_fornitori.html",
        "acquisti\\duplica_ddt_ac.html",          "acquisti\\duplica_fat_ac.html",
    };
    // The range is tested before the table is touched. An unknown operation gets an empty page
    // name.
    return operation >= 0 && operation < kTransferOperationCount ? QString::fromLatin1(pages[operation]) : QString();
}

// Operations 5 and 12 start from delivery notes and speak of a trial transfer instead of a partial
// one. The final text also reaches the duplications, where UpdateControls keeps the check box
// hidden.
QString TransferPartialCaption(int operation)
{
    if (operation >= 0 && operation <= 2)
        return QStringLiteral("Trasferimento parziale ") + GetQuoteNamePlural();
    if (operation == 5 || operation == 12)
        return QStringLiteral("Trasferimento di prova ") + GetDeliveryNoteNamePlural();
    return QStringLiteral("Trasferimento parziale ") + GetOrderNamePlural();
}

// --- Settings file ---------------------------------------------------------------------------------

QString TransferSettingsFileName(int operation)
{
    // Two digits, padded with a zero, give each operation its own file name: operation 7 uses
    // "TrasfDupl_07". Defaults saved for one operation therefore do not touch another.
    return GetCompanyScopedSysFile(QStringLiteral("TrasfDupl_") + QString::number(operation).rightJustified(2, u'0'),
                                   QStringLiteral("dat"));
}

std::vector<QString> TransferSettingsLines(const TransferFormSettings& s)
{
    std::vector<QString> lines = {
        flagLine(s.NumberRange),      flagLine(s.DateRange),         flagLine(s.Partial),
        flagLine(s.ZeroPriceCheck),   flagLine(s.Grouping),          flagLine(s.SelectOnly),
        flagLine(s.MergeEqualArticles), flagLine(s.Alphabetical),    flagLine(s.AddToDocument),
        flagLine(s.OpenAfterCreation), flagLine(s.BookLetters),      flagLine(s.CopyWhole),
        flagLine(s.AllowChange),      flagLine(s.ChangeParameters),  flagLine(s.SeveralBooks),
        flagLine(s.SamePaymentCode),  flagLine(s.SameDestination),   QString::number(s.SourceBook),
        QString::number(s.TargetBook), QString::number(s.ReferencesMode), QString::number(s.ExtraDataMode),
        QString::number(s.ReferencesRow),
    };
    QString books;
    for (bool ticked : s.Books)
        books += ticked ? u'S' : u'N';
    lines.push_back(books);
    // Empty lines fill the gap so that the marker lands on line kTransferSettingsLines whatever
    // comes before it.
    while (lines.size() < size_t(kTransferSettingsLines - 1))
        lines.emplace_back();
    lines.push_back(QString::fromLatin1(kSettingsMarker));
    return lines;
}

// Returns true when a number could not be read, not on success. The caller passes settings already
// holding usable values, because a bad or missing number leaves the old value in place. Missing
// flag lines count as cleared, and missing book letters simply give a shorter list.
bool ReadTransferSettingsLines(const std::vector<QString>& lines, TransferFormSettings& s)
{
    // Takes line numbers from 1, as in the file layout. A line past the end reads as empty, so a
    // short file needs no special handling.
    auto line = [&lines](int n) { return size_t(n - 1) < lines.size() ? lines[size_t(n - 1)] : QString(); };
    bool error = false;
    // Writes the value only after a good conversion. The error is remembered rather than stopping
    // the read, so one bad line does not lose those after it.
    auto number = [&](int n, int& value) {
        bool ok = false;
        const int read = line(n).trimmed().toInt(&ok);
        if (ok)
            value = read;
        else
            error = true;
    };
    // Must keep the same order as the first 17 entries of TransferSettingsLines. The position in
    // this array is the line number minus one.
    bool* const flags[] = {&s.NumberRange, &s.DateRange, &s.Partial, &s.ZeroPriceCheck, &s.Grouping,
                           &s.SelectOnly, &s.MergeEqualArticles, &s.Alphabetical, &s.AddToDocument,
                           &s.OpenAfterCreation, &s.BookLetters, &s.CopyWhole, &s.AllowChange,
                           &s.ChangeParameters, &s.SeveralBooks, &s.SamePaymentCode, &s.SameDestination};
    for (int i = 0; i < 17; ++i)
        *flags[i] = line(i + 1) == u"1";
    number(18, s.SourceBook);
    number(19, s.TargetBook);
    number(20, s.ReferencesMode);
    number(21, s.ExtraDataMode);
    number(22, s.ReferencesRow);
    s.Books.clear();
    // The list is cleared first, so it ends up with exactly one entry per letter. Any letter other
    // than S or s counts as not ticked.
    for (QChar c : line(23))
        s.Books.push_back(c == u'S' || c == u's');
    return error;
}

// Returns false only when the file cannot be opened, which is the normal state before any defaults
// were saved, so no message is shown. Unreadable numbers are reported but still return true, since
// the rest of the settings is usable and the bad ones kept the caller's values.
bool LoadTransferSettings(const QString& path, TransferFormSettings& settings)
{
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return false;
    }
    std::vector<QString> lines;
    // Stops at the known number of lines, so a longer file cannot grow the list.
    while (!file.AtEnd() && lines.size() < size_t(kTransferSettingsLines))
        lines.push_back(file.ReadLine());
    file.Close();
    CheckReadIOResult(QStringLiteral("CaricaDa"));
    if (ReadTransferSettingsLines(lines, settings))
        ShowErrorRaw(TranslateText(QStringLiteral("Dati numerici errati")) + QStringLiteral(" -> ") + path);
    return true;
}

bool SaveTransferSettings(const QString& path, const TransferFormSettings& settings)
{
    TextFile file;
    bool ok = file.OpenRewrite(path);
    if (ok) {
        for (const QString& line : TransferSettingsLines(settings))
            file.WriteLine(line);
        ok = file.Close();
    }
    // The check stands first in the condition so that it also runs when opening or closing has
    // already failed; the other way round, short-circuit evaluation would skip it. Either failure
    // leads to the same message and to false.
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")) || !ok) {
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), path);
        return false;
    }
    return true;
}

// --- The form --------------------------------------------------------------------------------------

TFormTrasfD::TFormTrasfD(int operation, QWidget* parent)
    : QDialog(parent), operation_(operation), transfer_(IsTransferOperation(operation)),
      sourceKind_(TransferSourceKind(operation)), targetKind_(TransferTargetKind(operation))
{
    // The constructor only builds and connects the controls. Their values come from SetUp, and
    // until that sets ready_ most handlers return without doing anything. Widgets are owned by
    // their parents, so nothing is deleted by hand.
    setObjectName(QStringLiteral("FormTrasfD"));
    LabelTitolo = new QLabel(this);
    QFont bold = LabelTitolo->font();
    bold.setBold(true);
    LabelTitolo->setFont(bold);

    // Source.
    auto* source = new QGroupBox(sourceGroupCaption(operation), this);
    // Two views of the source books share this place: a radio group for one book and a check list
    // for several. UpdateControls shows at most one of them, and neither when the source kind has
    // a single book.
    RadioBollOrig = new RadioGroupBox(QStringLiteral(" dal Bollettario "), source);
    GroupBollOrig = new QGroupBox(QStringLiteral(" dai Bollettari "), source);
    CheckListBoll = new QListWidget(GroupBollOrig);
    (new QVBoxLayout(GroupBollOrig))->addWidget(CheckListBoll);
    CheckListBoll->setMaximumHeight(110);
    CheckPiuBoll = new QCheckBox(source);
    LabelAnno = new QLabel(QStringLiteral("relativi all'anno "), source);
    SpinAnno = new QSpinBox(source);
    SpinAnno->setRange(1900, 2400);
    CheckDalNumero = new QCheckBox(QStringLiteral("dal numero"), source);
    SpinDa = new QSpinBox(source);
    SpinA = new QSpinBox(source);
    // Zero has to be allowed here: RefreshSourceRange sets 0 to 0 when no number can be found, and
    // UpdateControls then disables both start buttons.
    for (QSpinBox* s : {SpinDa, SpinA})
        s->setRange(0, kMaxRangeNumber);
    // Same order and count as kQuickRanges, which supplies the values behind these captions.
    for (const char* caption : {"  5  ", " 10 ", " 20 ", " 50 ", " 100 "})
        QuickRanges.push_back(makeButton(QString::fromLatin1(caption), source));
    ButtonUnSolo = makeButton(QStringLiteral("1"), source);
    ButtonUnSolo->setToolTip(QStringLiteral("Seleziona un solo documento"));
    CheckDaData = new QCheckBox(QStringLiteral("da data"), source);
    DateDa = new QDateEdit(source);
    DateA = new QDateEdit(source);
    for (QDateEdit* d : {DateDa, DateA}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    ComboPeriodo = new QComboBox(source);
    // The position of each entry is what ApplyPeriod evaluates: 0 is this prompt, 1 to 12 the
    // months, 13 to 16 the quarters, 17 the whole year and 18 to 22 the days from two before today
    // to two after. Adding or moving an entry means changing the ranges there.
    ComboPeriodo->addItem(QStringLiteral("  < Periodo >"));
    for (int m = 1; m <= 12; ++m)
        ComboPeriodo->addItem(MonthFullName(m));
    ComboPeriodo->addItems({QStringLiteral("I° Trimestre"), QStringLiteral("II° Trimestre"),
                            QStringLiteral("III° Trimestre"), QStringLiteral("IV° Trimestre"),
                            QStringLiteral("Intero Anno"), QStringLiteral("Avantieri"), QStringLiteral("Ieri"),
                            QStringLiteral("Oggi"), QStringLiteral("Domani "), QStringLiteral("Dopodomani")});
    ButtonOggi = makeButton(u' ' + QString::number(TodayDay).rightJustified(2, u'0') + u' ', source);
    ButtonMese = makeButton(MonthFullName(std::clamp(TodayMonth, 1, 12)), source);
    ButtonAnnoCorrente = makeButton(QString::number(TodayYear), source);
    RadioTrasferire = new RadioGroupBox(source);
    // The index goes into the run options as StatusFilter: 0 takes all documents, 1 those already
    // transferred, 2 those not yet transferred.
    RadioTrasferire->setItems({QStringLiteral("tutti"), QStringLiteral("i  Trasferiti"), QStringLiteral("i  NON  Trasferiti")});
    RadioTrasferire->setColumns(3);
    RadioPer = new RadioGroupBox(QStringLiteral(" Per .."), source);
    // Index 1 means the selected parties only. UpdateControls and RunOptions both test for it.
    RadioPer->setItems({QStringLiteral("tutti i ") + partyWord(operation, true),
                        QStringLiteral("i ") + partyWord(operation, true) + QStringLiteral(" selezionati ...")});
    RadioPer->setItemIndex(0);
    ButtonSelezionaCli = makeButton(QStringLiteral("Seleziona"), source);
    ListParties = new QListWidget(source);
    ListParties->setMaximumHeight(70);

    auto* sourceLayout = new QGridLayout(source);
    sourceLayout->addWidget(RadioBollOrig, 0, 0, 1, 4);
    sourceLayout->addWidget(GroupBollOrig, 1, 0, 1, 4);
    sourceLayout->addWidget(CheckPiuBoll, 2, 0, 1, 4);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(LabelAnno);
    yearRow->addWidget(SpinAnno);
    yearRow->addStretch(1);
    sourceLayout->addLayout(yearRow, 3, 0, 1, 4);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(CheckDalNumero);
    numberRow->addWidget(SpinDa);
    numberRow->addWidget(new QLabel(QStringLiteral("a"), source));
    numberRow->addWidget(SpinA);
    numberRow->addWidget(ButtonUnSolo);
    for (QPushButton* b : QuickRanges)
        numberRow->addWidget(b);
    numberRow->addStretch(1);
    sourceLayout->addLayout(numberRow, 4, 0, 1, 4);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(CheckDaData);
    dateRow->addWidget(DateDa);
    dateRow->addWidget(DateA);
    dateRow->addWidget(ComboPeriodo);
    dateRow->addWidget(ButtonOggi);
    dateRow->addWidget(ButtonMese);
    dateRow->addWidget(ButtonAnnoCorrente);
    dateRow->addStretch(1);
    sourceLayout->addLayout(dateRow, 5, 0, 1, 4);
    sourceLayout->addWidget(RadioTrasferire, 6, 0, 1, 4);
    sourceLayout->addWidget(RadioPer, 7, 0, 1, 2);
    sourceLayout->addWidget(ButtonSelezionaCli, 7, 2);
    sourceLayout->addWidget(ListParties, 8, 0, 1, 4);

    // Target.
    auto* target = new QGroupBox(targetGroupCaption(operation, false), this);
    RadioBollDest = new RadioGroupBox(targetBookCaption(operation), target);
    LabelNumero = new QLabel(QStringLiteral("a partire dal Numero"), target);
    SpinNumero = new QSpinBox(target);
    SpinNumero->setRange(1, kMaxRangeNumber);
    LabelNomeDoc = new QLabel(target);
    LabelData = new QLabel(QStringLiteral("con data"), target);
    DateDest = new QDateEdit(target);
    DateDest->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateDest->setCalendarPopup(true);
    CheckConsenti = new QCheckBox(QStringLiteral("Consenti modifica"), target);
    ButtonRileva = makeButton(QStringLiteral("Rileva progressivo"), target);
    CheckAggiungi = new QCheckBox(QStringLiteral("Aggiungi al doc."), target);
    auto* targetLayout = new QGridLayout(target);
    targetLayout->addWidget(RadioBollDest, 0, 0, 1, 4);
    targetLayout->addWidget(LabelNumero, 1, 0);
    targetLayout->addWidget(SpinNumero, 1, 1);
    targetLayout->addWidget(CheckAggiungi, 1, 2);
    targetLayout->addWidget(LabelNomeDoc, 2, 0, 1, 4);
    targetLayout->addWidget(LabelData, 3, 0);
    targetLayout->addWidget(DateDest, 3, 1);
    targetLayout->addWidget(CheckConsenti, 3, 2);
    targetLayout->addWidget(ButtonRileva, 3, 3);

    // Options.
    auto* options = new QGroupBox(QStringLiteral(" Opzioni "), this);
    CheckParziale = new QCheckBox(TransferPartialCaption(operation), options);
    CheckParziale->setToolTip(QStringLiteral("Consente di trasferire più volte lo stesso documento"));
    CheckRaggruppa = new QCheckBox(QStringLiteral("Raggruppa i documenti per lo stesso ") + partyWord(operation, false),
                                   options);
    CheckStessoCodScad = new QCheckBox(QStringLiteral("con lo stesso Codice Scadenze"), options);
    CheckStessaDest = new QCheckBox(QStringLiteral("con la stessa Dest.Merce"), options);
    CheckCopia = new QCheckBox(QStringLiteral("Copia integrale del documento"), options);
    CheckLettere = new QCheckBox(QStringLiteral("Utilizzare /A/B/C... per i diversi bollettari"), options);
    CheckPrezziZero = new QCheckBox(QStringLiteral("Controlla se vi sono Prezzi = 0"), options);
    CheckApri = new QCheckBox(QStringLiteral("Apri doc. dopo la creazione"), options);
    CheckAlfabetico = new QCheckBox(QStringLiteral("Ordina alfabeticamente i doc."), options);
    CheckSoloSeleziona = new QCheckBox(QStringLiteral("Usare solo il tasto Seleziona ..."), options);
    CheckCambiaParametri = new QCheckBox(QStringLiteral("Cambiare i parametri relativi al trasferimento"), options);
    GroupParametri = new QGroupBox(QStringLiteral(" Parametri trasferimento "), options);
    ComboRiferimenti = new QComboBox(GroupParametri);
    // The index is the stored mode, 0 to 3. Index 2 places the references on a given row, so only
    // that one shows SpinRiga; index 1, separate per document, hides the merging of equal
    // articles.
    ComboRiferimenti->addItems({QStringLiteral("a fine dettaglio"), QStringLiteral("separato per documento"),
                                QStringLiteral("nei dati aggiuntivi sulla riga"), QStringLiteral("nessuno")});
    SpinRiga = new QSpinBox(GroupParametri);
    SpinRiga->setRange(1, 32);
    ComboDatiTestata = new QComboBox(GroupParametri);
    ComboDatiTestata->addItems(
        {QStringLiteral("Default"), QStringLiteral("Doc. trasferito"), QStringLiteral("Nessuno"), QStringLiteral("Decodifica")});
    CheckRaggArticoli =
        new QCheckBox(QStringLiteral("Raggruppare gli articoli uguali nel trasferimento dei documenti"), GroupParametri);
    auto* parameters = new QGridLayout(GroupParametri);
    parameters->addWidget(new QLabel(QStringLiteral(" Trasferimento: riporta riferimenti "), GroupParametri), 0, 0);
    parameters->addWidget(ComboRiferimenti, 0, 1);
    parameters->addWidget(SpinRiga, 0, 2);
    parameters->addWidget(new QLabel(QStringLiteral(" Trasferimento: utilizza dati testata 2 "), GroupParametri), 1, 0);
    parameters->addWidget(ComboDatiTestata, 1, 1);
    parameters->addWidget(CheckRaggArticoli, 2, 0, 1, 3);
    auto* optionsLayout = new QVBoxLayout(options);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckParziale, CheckRaggruppa, CheckStessoCodScad, CheckStessaDest,
                                                      CheckCopia, CheckLettere, CheckPrezziZero, CheckApri,
                                                      CheckAlfabetico, CheckSoloSeleziona, CheckCambiaParametri,
                                                      GroupParametri})
        optionsLayout->addWidget(w);
    optionsLayout->addStretch(1);

    LabelAnniDiversi = new QLabel(QStringLiteral("<<< Attenzione si sta lavorando su anni diversi >>>"), this);
    LabelAnniDiversi->setStyleSheet(QStringLiteral("color: red"));
    ButtonEsegui = makeButton(QString(), this);
    ButtonSelezionaDoc = makeButton(QString(), this);
    ButtonDefault = makeButton(QStringLiteral("Default"), this);
    ButtonCancellaDefault = makeButton(QStringLiteral("Cancella"), this);
    ButtonCancellaDefault->setToolTip(QStringLiteral("Cancella l’ultima parametrizzazione memorizzata con il tasto \"Default\""));
    ButtonHelp = makeButton(QStringLiteral("Help"), this);
    ButtonAnnulla = makeButton(QStringLiteral("Annulla"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonDefault, ButtonCancellaDefault, ButtonHelp})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {ButtonSelezionaDoc, ButtonEsegui, ButtonAnnulla})
        buttons->addWidget(b);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(source);
    left->addWidget(target);
    columns->addLayout(left, 3);
    columns->addWidget(options, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitolo);
    layout->addLayout(columns);
    layout->addWidget(LabelAnniDiversi);
    layout->addLayout(buttons);

    // The ready_ test keeps changes made by code from recalculating the form once per control.
    // Code that clears ready_ has to call UpdateControls itself afterwards.
    auto refresh = [this] {
        if (ready_)
            UpdateControls();
    };
    // For changes that alter which documents are in reach: the number range is looked up again
    // before the controls are updated, because the quick ranges and the start buttons depend on
    // it.
    auto rangeChanged = [this] {
        if (!ready_)
            return;
        RefreshSourceRange();
        UpdateControls();
        // With a whole copy the target date is hidden, and RefreshFirstNumber then takes its year
        // from SpinAnno. A change of the source year can therefore change the first target number
        // as well.
        if (CheckCopia->isChecked())
            RefreshFirstNumber();
    };
    // The transfer parameters may belong to the source book, so a new book reloads them while
    // their group is open. This replaces values the user has changed in that group.
    connect(RadioBollOrig, &RadioGroupBox::itemClicked, this, [this, rangeChanged] {
        rangeChanged();
        if (ready_ && CheckCambiaParametri->isChecked())
            loadParametersIntoGroup();
    });
    connect(CheckListBoll, &QListWidget::itemChanged, this, rangeChanged);
    connect(CheckPiuBoll, &QCheckBox::toggled, this, rangeChanged);
    connect(SpinAnno, &QSpinBox::valueChanged, this, rangeChanged);
    connect(CheckDaData, &QCheckBox::toggled, this, rangeChanged);
    connect(DateDa, &QDateEdit::dateChanged, this, rangeChanged);
    connect(DateA, &QDateEdit::dateChanged, this, rangeChanged);
    for (QCheckBox* box : {CheckDalNumero, CheckRaggruppa, CheckStessoCodScad, CheckAggiungi, CheckParziale, CheckConsenti,
                           CheckSoloSeleziona, CheckCambiaParametri})
        connect(box, &QCheckBox::toggled, this, refresh);
    // UpdateControls has to run first: it shows or hides DateDest, and RefreshFirstNumber uses
    // that visibility to pick the year of the number.
    connect(CheckCopia, &QCheckBox::toggled, this, [this] {
        if (!ready_)
            return;
        UpdateControls();
        RefreshFirstNumber();
    });
    connect(SpinDa, &QSpinBox::valueChanged, this, refresh);
    connect(SpinA, &QSpinBox::valueChanged, this, refresh);
    connect(DateDest, &QDateEdit::dateChanged, this, refresh);
    connect(ComboRiferimenti, &QComboBox::currentIndexChanged, this, refresh);
    connect(RadioPer, &RadioGroupBox::itemClicked, this, refresh);
    // Each book has its own next number, so choosing another target book looks it up again.
    connect(RadioBollDest, &RadioGroupBox::itemClicked, this, [this] {
        if (!ready_)
            return;
        RefreshFirstNumber();
        UpdateControls();
    });
    // The activated signal comes only from the user's choice, and also when the same entry is
    // picked again. A period can thus be applied once more after the dates were edited.
    connect(ComboPeriodo, &QComboBox::activated, this, [this](int index) { ApplyPeriod(index); });
    connect(ButtonOggi, &QPushButton::clicked, this, [this] {
        const QDate today(TodayYear, TodayMonth, TodayDay);
        DateDa->setDate(today);
        DateA->setDate(today);
    });
    connect(ButtonMese, &QPushButton::clicked, this, [this] {
        DateDa->setDate(QDate(TodayYear, TodayMonth, 1));
        DateA->setDate(lastDayOfMonth(TodayYear, TodayMonth));
    });
    connect(ButtonAnnoCorrente, &QPushButton::clicked, this, [this] {
        DateDa->setDate(QDate(TodayYear, 1, 1));
        DateA->setDate(QDate(TodayYear, 12, 31));
    });
    // The index is captured by value. A reference to the loop variable would be dead by the time a
    // button is clicked.
    for (size_t i = 0; i < QuickRanges.size(); ++i)
        connect(QuickRanges[i], &QPushButton::clicked, this, [this, i] { QuickRangeClick(kQuickRanges[i]); });
    connect(ButtonUnSolo, &QPushButton::clicked, this, [this] { SpinDa->setValue(SpinA->value()); });
    connect(ButtonEsegui, &QPushButton::clicked, this, &TFormTrasfD::ButtonEseguiClick);
    connect(ButtonSelezionaDoc, &QPushButton::clicked, this, &TFormTrasfD::ButtonSelezionaDocClick);
    connect(ButtonSelezionaCli, &QPushButton::clicked, this, &TFormTrasfD::ButtonSelezionaCliClick);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormTrasfD::ButtonDefaultClick);
    connect(ButtonCancellaDefault, &QPushButton::clicked, this, &TFormTrasfD::ButtonCancellaDefaultClick);
    connect(ButtonRileva, &QPushButton::clicked, this, &TFormTrasfD::ButtonRilevaClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormTrasfD::ButtonHelpClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// A radio group without a selection reports -1. Book 0 is used then, so callers always get an
// index that is not negative.
int TFormTrasfD::sourceBook() const
{
    return std::max(RadioBollOrig->itemIndex(), 0);
}

// The row in the list is the book index, so the result is in ascending order and may be empty.
std::vector<int> TFormTrasfD::tickedBooks() const
{
    std::vector<int> books;
    for (int i = 0; i < CheckListBoll->count(); ++i)
        if (CheckListBoll->item(i)->checkState() == Qt::Checked)
            books.push_back(i);
    return books;
}

// With the date range on, the year comes from its first date, since SpinAnno is hidden then.
int TFormTrasfD::formYear() const
{
    return CheckDaData->isChecked() ? DateDa->date().year() : SpinAnno->value();
}

// Uses isVisibleTo because isVisible stays false until the dialog itself is on screen. SetUp and
// the run without a dialog both need the answer before that.
bool TFormTrasfD::targetDateShown() const
{
    return DateDest->isVisibleTo(this);
}

// Loads the stored transfer parameters into the group. Kind, year and series must be set before
// LoadCurrentDocumentParameters, as they say whose parameters are read;
// TransferUsesTargetParameters decides between the target and the source side. The values are
// clamped to the combo entries and to rows 1 to 32, so an odd stored value still selects
// something.
void TFormTrasfD::loadParametersIntoGroup()
{
    CurrentDocumentKind = TransferUsesTargetParameters ? targetKind_ : sourceKind_;
    CurrentDocumentYear = formYear();
    SetCurrentSeriesIndex(TransferUsesTargetParameters ? std::max(RadioBollDest->itemIndex(), 0) : sourceBook());
    LoadCurrentDocumentParameters();
    ComboRiferimenti->setCurrentIndex(std::clamp(DocumentParameters.TransferReferencesMode, 0, 3));
    SpinRiga->setValue(std::clamp(DocumentParameters.TransferReferencesRow, 1, 32));
    ComboDatiTestata->setCurrentIndex(std::clamp(DocumentParameters.TransferExtraDataMode, 0, 3));
    CheckRaggArticoli->setChecked(DocumentParameters.TransferGroupEqualArticles);
}

// Must run once before the form is shown or its options are read. The order counts: the books are
// filled before saved settings are applied, because ApplySettings checks book indexes against the
// number of entries, and the visibilities are settled before the first number is looked up.
void TFormTrasfD::SetUp()
{
    ready_ = false;
    // The books of the two kinds.
    CurrentDocumentKind = sourceKind_;
    sourceSingleBook_ = HasSingleSeries();
    const int currentSource = std::clamp(GetCurrentSeriesIndex(), 0, 11);
    FillRadioGroupWithBooks(RadioBollOrig, 200, false);
    FillBookCheckList(GroupBollOrig, CheckListBoll);
    // The remembered book may lie beyond the list and is cut to its last entry. An empty list
    // gives -1, which sourceBook turns into 0.
    RadioBollOrig->setItemIndex(std::min(currentSource, RadioBollOrig->count() - 1));
    CurrentDocumentKind = targetKind_;
    targetSingleBook_ = HasSingleSeries();
    const int currentTarget = std::clamp(GetCurrentSeriesIndex(), 0, 11);
    FillRadioGroupWithBooks(RadioBollDest, 200, false);
    RadioBollDest->setItemIndex(std::min(currentTarget, RadioBollDest->count() - 1));

    SpinAnno->setValue(std::clamp(WorkingYear > 0 ? WorkingYear : TodayYear, 1900, 2400));
    CheckDalNumero->setChecked(true);
    // Grouping starts ticked for transfers and cleared for duplications.
    CheckRaggruppa->setChecked(transfer_);
    RadioTrasferire->setItemIndex(2);
    // The current month, or the previous one in the first half of a month after January.
    int month = std::clamp(TodayMonth, 1, 12);
    int year = TodayYear;
    // On 10 March this gives 1 to 28 or 29 February, and from 15 March on it gives March. On 10
    // January the period stays January, so the year never has to change.
    if (TodayDay <= 14 && month > 1)
        --month;
    DateDa->setDate(QDate(year, month, 1));
    DateA->setDate(lastDayOfMonth(year, month));
    // Relies on SpinAnno being set above. Work on another year proposes 31 December of that year,
    // so source and target start in the same year and the warning about different years stays
    // hidden.
    DateDest->setDate(SpinAnno->value() == TodayYear ? QDate(TodayYear, TodayMonth, TodayDay)
                                                     : QDate(SpinAnno->value(), 12, 31));
    loadParametersIntoGroup();

    const QString settingsFile = TransferSettingsFileName(operation_);
    // Starts from the values now in the form, including the parameters just loaded. A number that
    // cannot be read from the file thus keeps this default.
    TransferFormSettings settings = CurrentSettings();
    if (LoadTransferSettings(settingsFile, settings))
        ApplySettings(settings);
    ButtonCancellaDefault->setVisible(QFileInfo::exists(settingsFile));
    RefreshSourceRange();
    UpdateControls();
    RefreshFirstNumber();
    ready_ = true;
    UpdateControls();
}

// Records the raw ticks, even of hidden controls, unlike RunOptions. The year, the dates, the
// number range, the party choice and the status filter are left out, so they are not part of the
// saved defaults.
TransferFormSettings TFormTrasfD::CurrentSettings() const
{
    TransferFormSettings s;
    s.NumberRange = CheckDalNumero->isChecked();
    s.DateRange = CheckDaData->isChecked();
    s.Partial = CheckParziale->isChecked();
    s.ZeroPriceCheck = CheckPrezziZero->isChecked();
    s.Grouping = CheckRaggruppa->isChecked();
    s.SelectOnly = CheckSoloSeleziona->isChecked();
    s.MergeEqualArticles = CheckRaggArticoli->isChecked();
    s.Alphabetical = CheckAlfabetico->isChecked();
    s.AddToDocument = CheckAggiungi->isChecked();
    s.OpenAfterCreation = CheckApri->isChecked();
    s.BookLetters = CheckLettere->isChecked();
    s.CopyWhole = CheckCopia->isChecked();
    s.AllowChange = CheckConsenti->isChecked();
    s.ChangeParameters = CheckCambiaParametri->isChecked();
    s.SeveralBooks = CheckPiuBoll->isChecked();
    s.SamePaymentCode = CheckStessoCodScad->isChecked();
    s.SameDestination = CheckStessaDest->isChecked();
    s.SourceBook = sourceBook();
    s.TargetBook = std::max(RadioBollDest->itemIndex(), 0);
    s.ReferencesMode = ComboRiferimenti->currentIndex();
    s.ExtraDataMode = ComboDatiTestata->currentIndex();
    s.ReferencesRow = SpinRiga->value();
    for (int i = 0; i < CheckListBoll->count(); ++i)
        s.Books.push_back(CheckListBoll->item(i)->checkState() == Qt::Checked);
    return s;
}

// Signals are muted while the values are set, and the earlier ready_ state is put back at the end,
// so the method can be called before or after setup. It refreshes nothing itself; SetUp does that
// afterwards.
void TFormTrasfD::ApplySettings(const TransferFormSettings& s)
{
    const bool wasReady = ready_;
    ready_ = false;
    CheckDalNumero->setChecked(s.NumberRange);
    CheckDaData->setChecked(s.DateRange);
    CheckParziale->setChecked(s.Partial);
    CheckPrezziZero->setChecked(s.ZeroPriceCheck);
    CheckRaggruppa->setChecked(s.Grouping);
    CheckSoloSeleziona->setChecked(s.SelectOnly);
    CheckRaggArticoli->setChecked(s.MergeEqualArticles);
    CheckAlfabetico->setChecked(s.Alphabetical);
    CheckAggiungi->setChecked(s.AddToDocument);
    CheckApri->setChecked(s.OpenAfterCreation);
    CheckLettere->setChecked(s.BookLetters);
    CheckCopia->setChecked(s.CopyWhole);
    CheckConsenti->setChecked(s.AllowChange);
    CheckCambiaParametri->setChecked(s.ChangeParameters);
    CheckPiuBoll->setChecked(s.SeveralBooks);
    CheckStessoCodScad->setChecked(s.SamePaymentCode);
    CheckStessaDest->setChecked(s.SameDestination);
    // A saved book that is no longer in the list is ignored and the current choice stays.
    if (s.SourceBook >= 0 && s.SourceBook < RadioBollOrig->count())
        RadioBollOrig->setItemIndex(s.SourceBook);
    if (s.TargetBook >= 0 && s.TargetBook < RadioBollDest->count())
        RadioBollDest->setItemIndex(s.TargetBook);
    ComboRiferimenti->setCurrentIndex(std::clamp(s.ReferencesMode, 0, 3));
    ComboDatiTestata->setCurrentIndex(std::clamp(s.ExtraDataMode, 0, 3));
    SpinRiga->setValue(std::clamp(s.ReferencesRow, 1, 32));
    // Books without a saved letter end up unticked: "SN" on a list of three ticks only the first.
    for (int i = 0; i < CheckListBoll->count(); ++i)
        CheckListBoll->item(i)->setCheckState(size_t(i) < s.Books.size() && s.Books[size_t(i)] ? Qt::Checked
                                                                                                : Qt::Unchecked);
    ready_ = wasReady;
}

// Proposes the full range of existing numbers for the chosen source. It moves the shared current
// document to the source kind, year and book.
void TFormTrasfD::RefreshSourceRange()
{
    const bool dates = CheckDaData->isChecked();
    // Keeps the hidden year box in step with the dates, because RunOptions and RefreshFirstNumber
    // still read it. When ready_ is set the change calls this method again through its signal; the
    // second pass sets an equal value, which emits nothing, so it ends there.
    if (dates)
        SpinAnno->setValue(DateDa->date().year());
    // Ticking the option is not enough: with a single ticked book the numbers still belong to one
    // sequence and can be looked up normally.
    const bool severalBooks = !sourceSingleBook_ && CheckPiuBoll->isChecked() && tickedBooks().size() > 1;
    // Numbers from several books or years have no common last number, so the range is opened fully
    // and the other conditions do the selecting.
    if (severalBooks || (dates && DateDa->date().year() != DateA->date().year())) {
        SpinDa->setValue(1);
        SpinA->setValue(kMaxRangeNumber);
        return;
    }
    CurrentDocumentKind = sourceKind_;
    CurrentDocumentYear = formYear();
    const std::vector<int> books = tickedBooks();
    // Reached with at most one ticked book when several books are allowed, so the front entry is
    // that one. Without a tick the radio choice is used.
    SetCurrentSeriesIndex(!sourceSingleBook_ && CheckPiuBoll->isChecked() && !books.empty() ? books.front()
                                                                                           : sourceBook());
    if (GetNextDocumentNumber()) {
        SpinDa->setValue(1);
        // The last existing number is one below the next free one: next 58 gives 1 to 57. For an
        // empty book, next 1 would give 0 and is raised to 1.
        SpinA->setValue(std::max(CurrentDocumentNumber - 1, 1));
    } else {
        // The range 0 to 0 marks a failed lookup and disables both start buttons in
        // UpdateControls.
        SpinDa->setValue(0);
        SpinA->setValue(0);
    }
}

// Proposes the next number in the target book and moves the shared current document there. The
// year is that of the target date while it is shown, otherwise that of SpinAnno.
void TFormTrasfD::RefreshFirstNumber()
{
    CurrentDocumentKind = targetKind_;
    CurrentDocumentYear = targetDateShown() ? DateDest->date().year() : SpinAnno->value();
    SetCurrentSeriesIndex(std::max(RadioBollDest->itemIndex(), 0));
    GetNextDocumentNumber();
    const int next = std::max(CurrentDocumentNumber, 1);
    SpinNumero->setValue(next);
    // Puts the corrected number back before ReadCurrentDocument, so that the document read is the
    // one shown in SpinNumero.
    CurrentDocumentNumber = next;
    QString name;
    // The label is rewritten on each call, so it is emptied when no document can be read or its
    // key fails the tests, and no earlier name remains.
    if (ReadCurrentDocument() && CurrentDocumentKey.NOMECLIFATT >= 0 && CurrentDocumentKey.STATO1 == 'N')
        name = CurrentDocumentHeader.REC.DestFattNom1;
    name.replace(u'&', QStringLiteral("&&"));
    LabelNomeDoc->setText(name);
}

// Rewrites the texts that depend on the wording and on the ticked options. It reads the visibility
// of CheckParziale and CheckAggiungi, so UpdateControls calls it last.
void TFormTrasfD::refreshTexts()
{
    const TransferWording wording = TransferWordingOf(operation_, CheckCopia->isChecked());
    const QString v = TransferVerb(wording);
    const QString V = TransferButtonVerb(wording);
    // Only a visible tick counts. Operations 5 and 12 add " (Prova)", the others " (Parz.)", in
    // line with TransferPartialCaption.
    const QString suffix = CheckParziale->isVisibleTo(this) && CheckParziale->isChecked()
                               ? ((operation_ == 5 || operation_ == 12) ? QStringLiteral(" (Prova)") : QStringLiteral(" (Parz.)"))
                               : QString();
    setWindowTitle(TransferFormCaption(operation_, CheckCopia->isChecked()));
    LabelTitolo->setText(V + suffix + QStringLiteral(":   ") + TransferOperationLabel(operation_));
    RadioTrasferire->setTitle(u' ' + infinitiveCapital(wording) + QStringLiteral(" i documenti ... "));
    ButtonEsegui->setText(V + suffix);
    ButtonEsegui->setToolTip(QStringLiteral("Consente di ") + v + QStringLiteral(" i documenti contenuti nell’intervallo specificato"));
    ButtonSelezionaDoc->setText(QStringLiteral("Seleziona documenti da ") + v + suffix);
    ButtonSelezionaDoc->setToolTip(QStringLiteral("Consente di selezionare manualmente i documenti da ") + v);
    CheckPiuBoll->setText(V + QStringLiteral(" da più bollettari"));
    CheckPiuBoll->setToolTip(QStringLiteral("Indica se ") + v + QStringLiteral(" i documenti da più bollettari nel bollettario destinazione"));
    const QString sourceHint = QStringLiteral("Bollettari da dove prendere i documenti da ") + v;
    RadioBollOrig->setToolTip(sourceHint);
    GroupBollOrig->setToolTip(sourceHint);
    RadioBollDest->setToolTip(QStringLiteral("Bollettario dove creare i nuovi documenti ") + pastParticiple(wording));
    // The target group box is not kept as a member, so it is reached as the parent of the target
    // book choice.
    if (auto* group = qobject_cast<QGroupBox*>(RadioBollDest->parentWidget()))
        group->setTitle(targetGroupCaption(operation_, CheckAggiungi->isVisibleTo(this) && CheckAggiungi->isChecked()));
    LabelNumero->setText(CheckAggiungi->isVisibleTo(this) && CheckAggiungi->isChecked() ? QStringLiteral("aggiungi al Numero")
                                                                                      : QStringLiteral("a partire dal Numero"));
}

// Derives visibility and enabling from the present values, and can be called at any time. Several
// conditions below read visibilities set a few lines earlier, so the order of the statements
// matters. It also leaves CurrentDocumentKind on the source kind.
void TFormTrasfD::UpdateControls()
{
    const bool wasReady = ready_;
    // Clearing CheckCopia below would otherwise fire its handler, which calls this method again.
    ready_ = false;
    const bool severalBooks = CheckPiuBoll->isChecked();
    RadioBollOrig->setVisible(!sourceSingleBook_ && !severalBooks);
    GroupBollOrig->setVisible(!sourceSingleBook_ && severalBooks);
    CheckPiuBoll->setVisible(!sourceSingleBook_);
    const bool dates = CheckDaData->isChecked();
    LabelAnno->setVisible(!dates);
    SpinAnno->setVisible(!dates);
    const bool numbers = CheckDalNumero->isChecked();
    SpinDa->setVisible(numbers);
    SpinA->setVisible(numbers);
    ButtonUnSolo->setVisible(numbers);
    // A quick range is offered only if the end number is larger than its size: with 57 the buttons
    // 5, 10, 20 and 50 appear and 100 does not.
    for (size_t i = 0; i < QuickRanges.size(); ++i)
        QuickRanges[i]->setVisible(numbers && SpinA->value() > kQuickRanges[i]);
    for (QWidget* w : std::initializer_list<QWidget*>{DateDa, DateA, ComboPeriodo, ButtonOggi, ButtonMese, ButtonAnnoCorrente})
        w->setVisible(dates);
    RadioTrasferire->setVisible(transfer_);
    RadioPer->setVisible(transfer_);
    ButtonSelezionaCli->setVisible(transfer_);
    ListParties->setVisible(transfer_ && RadioPer->itemIndex() == 1);
    RadioBollDest->setVisible(!targetSingleBook_);

    const bool copy = CheckCopia->isChecked();
    const bool grouping = CheckRaggruppa->isChecked();
    // Grouping and copying whole exclude each other, and grouping wins. The tick is removed as
    // well as hidden, because texts such as the caption read it without looking at the visibility.
    CheckCopia->setVisible(!grouping);
    if (grouping)
        CheckCopia->setChecked(false);
    const bool copying = CheckCopia->isChecked() && !grouping;
    const bool allow = CheckConsenti->isChecked();
    const int parties = ListParties->count();
    // Adding to an existing document is offered for transfers that do not copy whole. If the run
    // is limited to selected parties, there must be exactly one of them.
    CheckAggiungi->setVisible(transfer_ && !copying && (RadioPer->itemIndex() != 1 || parties == 1));
    CheckAggiungi->setEnabled(allow);
    CheckParziale->setVisible(transfer_ && !copying);
    // Needs the visibility of CheckAggiungi set just above. Without a shown date RunOptions passes
    // TargetDateShown as false.
    const bool dateShown = !copying && !(CheckAggiungi->isVisibleTo(this) && CheckAggiungi->isChecked());
    LabelData->setVisible(dateShown);
    DateDest->setVisible(dateShown);
    DateDest->setEnabled(allow);
    CheckConsenti->setVisible(dateShown);
    ButtonRileva->setVisible(dateShown && allow);
    SpinNumero->setEnabled(allow);
    CheckStessoCodScad->setVisible(grouping && operation_ < 10);
    // IsKindWithDestination works on the current kind, which an earlier lookup may have left on
    // the target.
    CurrentDocumentKind = sourceKind_;
    CheckStessaDest->setVisible(CheckStessoCodScad->isVisibleTo(this) && IsKindWithDestination());
    CheckLettere->setVisible(transfer_ && !sourceSingleBook_);
    CheckCambiaParametri->setVisible(transfer_);
    GroupParametri->setVisible(transfer_ && CheckCambiaParametri->isChecked());
    SpinRiga->setVisible(ComboRiferimenti->currentIndex() == 2);
    CheckRaggArticoli->setVisible(ComboRiferimenti->currentIndex() != 1);
    (void)copy;

    const int from = SpinDa->value(), to = SpinA->value();
    // A single document, 5 to 5, counts as a range of one and passes. The test on the end number
    // rejects the 0 to 0 left by a failed lookup.
    const bool range = to - from + 1 >= 1 && to > 0;
    // CheckSoloSeleziona blocks only the direct run; choosing the documents by hand stays
    // possible.
    ButtonEsegui->setEnabled(range && !CheckSoloSeleziona->isChecked());
    ButtonSelezionaDoc->setEnabled(range);
    // Compared only when the source is chosen by year, since with a date range SpinAnno is hidden.
    LabelAnniDiversi->setVisible(dateShown && !dates && DateDest->date().year() != SpinAnno->value());
    refreshTexts();
    ready_ = wasReady;
}

// Months, quarters and the whole year stay in the year of the present start date, whereas the
// single days count from today. The index is the position in ComboPeriodo.
void TFormTrasfD::ApplyPeriod(int index)
{
    const int year = DateDa->date().year();
    QDate from, to;
    if (index >= 1 && index <= 12) {
        from = QDate(year, index, 1);
        to = lastDayOfMonth(year, index);
    } else if (index >= 13 && index <= 16) {
        // Index 14 gives quarter 1, counted from 0, so the period runs from month 4 to the end of
        // month 6, 1 April to 30 June.
        const int quarter = index - 13;
        from = QDate(year, 3 * quarter + 1, 1);
        to = lastDayOfMonth(year, 3 * quarter + 3);
    } else if (index == 17) {
        from = QDate(year, 1, 1);
        to = QDate(year, 12, 31);
    } else if (index >= 18 && index <= 22) {
        // Index 20 is today, so 18 gives two days before and 22 two days after. Month and year
        // ends are handled by addDays.
        from = to = QDate(TodayYear, TodayMonth, TodayDay).addDays(index - 20);
    } else {
        // The prompt at index 0 leaves the dates as they are.
        return;
    }
    DateDa->setDate(from);
    DateA->setDate(to);
}

// Moves only the start and leaves the end in place: with an end of 57, n = 50 gives 7. The start
// does not go below 1.
void TFormTrasfD::QuickRangeClick(int n)
{
    SpinDa->setValue(std::max(SpinA->value() - n, 1));
}

// Takes a snapshot of the form for TransferDocuments. UpdateControls must have run after the last
// change, because a good part of the options depends on visibility.
TransferRunOptions TFormTrasfD::RunOptions() const
{
    // A control can be hidden while still ticked, for instance from saved settings. Such a tick
    // must not reach the run, so both conditions are required.
    auto on = [this](const QCheckBox* box) { return box->isVisibleTo(this) && box->isChecked(); };
    TransferRunOptions o;
    o.Operation = operation_;
    o.Title = LabelTitolo->text();
    o.HelpPage = TransferHelpPage(operation_);
    o.SeveralBooks = on(CheckPiuBoll);
    o.SourceBook = sourceBook();
    o.SourceBooks = o.SeveralBooks ? tickedBooks() : std::vector<int>{sourceBook()};
    o.Year = SpinAnno->value();
    o.DateRange = CheckDaData->isChecked();
    o.FromDate = DateDa->date();
    o.ToDate = DateA->date();
    o.NumberRange = CheckDalNumero->isChecked();
    o.FromNumber = SpinDa->value();
    o.ToNumber = SpinA->value();
    // The status and party filters exist only for transfers. Duplications pass 0 and all parties,
    // whatever the hidden groups contain.
    o.StatusFilter = transfer_ ? std::max(RadioTrasferire->itemIndex(), 0) : 0;
    o.AllParties = !transfer_ || RadioPer->itemIndex() != 1;
    o.TargetBook = std::max(RadioBollDest->itemIndex(), 0);
    o.FirstNumber = SpinNumero->value();
    o.TargetDateShown = DateDest->isVisibleTo(this);
    o.TargetDate = DateDest->date();
    o.Partial = on(CheckParziale);
    o.Grouping = CheckRaggruppa->isChecked();
    o.SamePaymentCode = on(CheckStessoCodScad);
    o.SameDestination = on(CheckStessaDest);
    o.CopyWhole = on(CheckCopia);
    o.AddToDocument = on(CheckAggiungi);
    o.BookLetterInReferences = on(CheckLettere);
    o.ZeroPriceCheck = CheckPrezziZero->isChecked();
    o.OpenAfterCreation = CheckApri->isChecked();
    o.Alphabetical = CheckAlfabetico->isChecked();
    o.OverrideParameters = on(CheckCambiaParametri);
    // The override values are always filled in; OverrideParameters above tells whether the user
    // opened the group to set them.
    o.OverrideReferencesMode = ComboRiferimenti->currentIndex();
    o.OverrideReferencesRow = SpinRiga->value();
    o.OverrideExtraDataMode = ComboDatiTestata->currentIndex();
    o.OverrideMergeEqualArticles = CheckRaggArticoli->isVisibleTo(this) && CheckRaggArticoli->isChecked();
    return o;
}

QString TFormTrasfD::ConfirmationText() const
{
    QString noun;
    switch (TransferWordingOf(operation_, CheckCopia->isVisibleTo(this) && CheckCopia->isChecked())) {
    case TransferWording::Transfer: noun = QStringLiteral("il trasferimento"); break;
    case TransferWording::Copy: noun = QStringLiteral("la copia"); break;
    case TransferWording::Duplicate: noun = QStringLiteral("la duplicazione"); break;
    }
    const int from = SpinDa->value(), to = SpinA->value();
    // Names the document when the range holds just one number, as with 12 to 12. A wider range is
    // described as all documents.
    return QStringLiteral("Confermi ") + noun
           + (from == to ? QStringLiteral(" del documento N. ") + QString::number(from) : QStringLiteral(" di tutti i documenti."));
}

void TFormTrasfD::ButtonEseguiClick()
{
    if (!CheckDalNumero->isChecked() || SpinA->value() < SpinDa->value())
        return;
    if (!AskYesNo(ConfirmationText()))
        return;
    // The dialog closes only after a successful run. Otherwise it stays open with its settings so
    // that the user can correct them and try again.
    if (TransferDocuments(RunOptions(), false))
        accept();
}

// Differs from the direct run in passing true, and it asks no confirmation first.
void TFormTrasfD::ButtonSelezionaDocClick()
{
    if (TransferDocuments(RunOptions(), true))
        accept();
}

// The selection itself lives in the ValidoSel marks of the archive elements. ListParties only
// displays it, and RunOptions passes on no names, just whether all parties are meant. An operation
// without a party archive does nothing.
void TFormTrasfD::ButtonSelezionaCliClick()
{
    RecArchivio* archive = TransferPartyArchive(operation_);
    if (!archive)
        return;
    const QString v = TransferVerb(TransferWordingOf(operation_, CheckCopia->isChecked()));
    SearchArchiveElements(archive, partyWord(operation_, true) + QStringLiteral(" di cui ") + v
                                       + QStringLiteral(" i documenti"),
                          false, true, false, false, false, false);
    // Rebuilt from the marks after each search, so no names from an earlier selection remain.
    ListParties->clear();
    for (ELEM* e = archive->PE(); e; e = e->Psucc)
        if (e->ValidoSel)
            ListParties->addItem(GetPartyNameAndCity(archive, e));
    RadioPer->setItemIndex(1);
    // Shows the filled list and, through its count, decides whether adding to a document is
    // offered.
    UpdateControls();
}

void TFormTrasfD::ButtonDefaultClick()
{
    if (SaveTransferSettings(TransferSettingsFileName(operation_), CurrentSettings()))
        ButtonCancellaDefault->setVisible(true);
}

// Removes the saved file only. The values now in the form stay until the dialog is opened again.
void TFormTrasfD::ButtonCancellaDefaultClick()
{
    DeleteFileIfExists(TransferSettingsFileName(operation_));
    ButtonCancellaDefault->setVisible(false);
}

void TFormTrasfD::ButtonRilevaClick()
{
    RefreshFirstNumber();
    UpdateControls();
}

void TFormTrasfD::ButtonHelpClick()
{
    OpenHelpPage(TransferHelpPage(operation_));
}

// --- Entry -----------------------------------------------------------------------------------------

bool StartDocumentTransfer(int operation, int preset, int number, int year, int targetBook, int sourceBook)
{
    if (operation < 0 || operation >= kTransferOperationCount)
        return false;
    CurrentDocumentYear = WorkingYear > 0 ? WorkingYear : CurrentDocumentYear;
    RecDocContext saved;
    // The form and its lookups overwrite the shared current document, so the caller's context is
    // kept here and restored at the single exit below.
    SaveDocumentContext(saved);
    const int sourceKind = TransferSourceKind(operation);
    const int targetKind = TransferTargetKind(operation);
    bool result = false;
    // The checks run from left to right and stop at the first failure. Access is needed for both
    // the source and the target kind, and both party archives are loaded whichever side the
    // operation belongs to.
    if (CheckDocumentOwnerRestriction(true) && CheckModuleAccess(ModuleForDocumentType(sourceKind), false, true)
        && CheckModuleAccess(ModuleForDocumentType(targetKind), false, true) && EnsureArchivesLoaded(AClienti7)
        && EnsureArchivesLoaded(AFornitori7)) {
        TFormTrasfD form(operation);
        form.SetUp();
        if (preset == 0) {
            form.RadioTrasferire->setItemIndex(2);
            form.UpdateControls();
            // Accepted is set by the two start buttons after TransferDocuments has returned true,
            // so the dialog's result is also that of the run.
            result = ShowFormModal(form) == QDialog::Accepted;
        } else {
            // The summary's run on one document, without the dialog.
            form.SetReady(false);
            // SetUp has already applied the user's saved defaults. The options that could widen or
            // redirect a run on one document are therefore reset one by one from here on.
            form.CheckPiuBoll->setChecked(false);
            form.CheckDaData->setChecked(false);
            form.SpinAnno->setValue(year);
            // An index outside the list leaves the book chosen by SetUp.
            if (sourceBook >= 0 && sourceBook < form.RadioBollOrig->count())
                form.RadioBollOrig->setItemIndex(sourceBook);
            if (targetBook >= 0 && targetBook < form.RadioBollDest->count())
                form.RadioBollDest->setItemIndex(targetBook);
            form.CheckDalNumero->setChecked(true);
            form.SpinDa->setValue(number);
            form.SpinA->setValue(number);
            // Takes the document whether or not it has already been transferred, where the dialog
            // starts with those not yet transferred.
            form.RadioTrasferire->setItemIndex(0);
            form.RadioPer->setItemIndex(0);
            for (QCheckBox* box : {form.CheckSoloSeleziona, form.CheckRaggruppa, form.CheckCopia, form.CheckStessaDest,
                                   form.CheckStessoCodScad, form.CheckCambiaParametri, form.CheckAggiungi})
                box->setChecked(false);
            form.CheckParziale->setChecked(preset == 3);
            form.CheckApri->setChecked(true);
            form.UpdateControls();
            // Must follow UpdateControls, which would show the date again. While it is hidden,
            // RefreshFirstNumber takes the year from SpinAnno, that is, the year passed in.
            form.DateDest->setVisible(false);
            form.RefreshFirstNumber();
            TransferRunOptions options = form.RunOptions();
            options.TargetDateShown = false;
            // Set from the preset itself instead of the check box, and only for an operation that
            // is a transfer.
            options.Partial = preset == 3 && IsTransferOperation(operation);
            result = TransferDocuments(options, false);
        }
    }
    // Reached on each path after the context was saved, including refused access and archives that
    // failed to load.
    RestoreDocumentContext(saved);
    return result;
}

}  // namespace zel
