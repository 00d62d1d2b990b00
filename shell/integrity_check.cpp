/*
 * Checks the master-data and document archives, on request or when the periodic interval has run
 * out. ShowArchiveIntegrityCheck decides whether this station may run, shows TFormCntArc and
 * copies its choices into a request; the work starts in RunArchiveIntegrityCheck only once the
 * form is gone. The run reports through an error file and shared counters, which it clears first,
 * and records its date and duration in the personalisation values that the periodic test and the
 * notice read later. The form also has a diagnostic page that lists the detail records of one
 * document archive.
 */
#include "shell/integrity_check.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/text_input_form.h"
#include "core/text_file_window.h"
#include "core/slot_file.h"
#include "core/wait_window.h"
#include "documents/document_checks.h"
#include "shell/system_settings.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

// Optional replacement for the document check, called with the kind, the first year and the last
// year. While it is empty the run uses CheckDocumentArchives.
std::function<void(int, int, int)> DocumentArchiveCheck;

namespace {

// Lines of zeultima.dat (478 and 479 hold the main window's start page and outlook page).
constexpr int kLastCheckKeyLine = 547;
constexpr int kLastCheckDurationLine = 150;

// The document kinds in the order of the run: quotes, customer orders, delivery notes, invoices,
// supplier orders, purchase delivery notes, purchase invoices.
constexpr int kCheckOrder[] = {4, 3, 2, 1, 7, 6, 5};

// A state reset empties the hook, so a replacement set earlier does not outlive it.
StateResetRegistration resetState([] { DocumentArchiveCheck = nullptr; });

int TodayKey()
{
    return MakeDateKey35(TodayDay, TodayMonth, TodayYear);
}

QString PluralName(const ArchiveDescriptor& archive)
{
    return archive ? archive->DAT.NomeElementi2p : QString();
}

// True when duplicates were reported. A missing archive counts as having none, so the run goes on
// to the next one.
bool FixDuplicates(ArchiveDescriptor& archive)
{
    return archive && FixDuplicateInternalCodes(archive.get());
}

// The current document context is saved at the start and put back on every way out.
class DocumentContextGuard {
public:
    // The guard matters even when no check is run: reading on the diagnostic page changes the
    // current year, kind and series.
    DocumentContextGuard() { DocumentServices().SaveDocumentContext(saved_); }
    ~DocumentContextGuard() { DocumentServices().RestoreDocumentContext(saved_); }
    DocumentContextGuard(const DocumentContextGuard&) = delete;
    DocumentContextGuard& operator=(const DocumentContextGuard&) = delete;

private:
    RecDocContext saved_;
};

// The checks open files without slots: multi-user mode is off while they run.
class MultiUserModeOff {
public:
    // The earlier value is put back, not simply true, so a single-user session stays single-user
    // after the run.
    MultiUserModeOff() : saved_(MultiUserMode) { MultiUserMode = false; }
    ~MultiUserModeOff() { MultiUserMode = saved_; }
    MultiUserModeOff(const MultiUserModeOff&) = delete;
    MultiUserModeOff& operator=(const MultiUserModeOff&) = delete;

private:
    bool saved_;
};

// Takes a duration in days and drops its sign, because the stored value runs from the end back to
// the start. For example -0.0025 days is 216 seconds and gives "0:03:36". Whole days are cut off
// by the remainder, so the text stays below 24 hours.
QString DurationText(double days)
{
    const int seconds = int(std::lround(std::fabs(days) * 86400.0)) % 86400;
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("h:mm:ss"));
}

// Kinds 5 to 7 are the purchase documents, as in kCheckOrder: kind 6 takes the purchase cost
// format, kind 2 the sales price format.
int PriceFormatOfKind(int kind)
{
    return kind >= 5 && kind <= 7 ? PurchaseCostFormatCode : SalesPriceFormatCode;
}

}  // namespace

// Returns a reference into the personalisation values, so the run records its date by assigning to
// the call.
int& LastArchiveCheckKey()
{
    return PersonalisationInteger(kLastCheckKeyLine);
}

double& LastArchiveCheckDuration()
{
    return PersonalisationReal(kLastCheckDurationLine);
}

// Must be asked while MultiUserMode still has its real value: under MultiUserModeOff the answer
// would be false. With an interval of 30 and a last key of 1000, the check is due from key 1030
// on.
bool IsPeriodicArchiveCheckDue()
{
    if (!ArchiveIntegrityCheck || !MultiUserMode)
        return false;
    // A difference of keys, not of calendar days.
    return TodayKey() - LastArchiveCheckKey() >= IntegrityCheckIntervalDays;
}

QString ArchiveCheckNotice()
{
    QString notice = QStringLiteral("Attenzione!\nL'operazione può richiede alcuni minuti \n");
    // With a key below 100 the date and duration of the previous check are left out and only the
    // general warning is shown.
    if (LastArchiveCheckKey() >= 100) {
        notice += QStringLiteral("(ultimo controllo ") + DateKey35ToDateText(LastArchiveCheckKey())
                  + QStringLiteral(" tempo impiegato ") + DurationText(LastArchiveCheckDuration()) + u')';
    }
    return notice;
}

// Does the whole run without asking anything: the caller has already loaded the archives, warned
// the other stations and saved the document context. Multi-user mode stays off until the function
// returns, so also while the result windows are open.
void RunArchiveIntegrityCheck(const ArchiveCheckRequest& request)
{
    MultiUserModeOff singleUser;
    const QDateTime start = CurrentDateTime();
    // Removed before any check writes to it, so the file shown at the end holds the messages of
    // this run alone.
    QFile::remove(GetArchiveErrorFileName());
    ResetDocumentCheckCounters();
    AppendDebugTrace3(QStringLiteral("> > > > > > > >  ") + ArchiveRootFolder);

    bool customerDuplicates = false;
    bool supplierDuplicates = false;
    bool articleDuplicates = false;
    ShowWaitWindow(QStringLiteral("Controllo  ") + PluralName(CustomersArchive), false);
    try {
        // Each of the two parts can be left out by the request; with both off the run still
        // records its date and reports no anomaly.
        if (request.masterData) {
            customerDuplicates = FixDuplicates(CustomersArchive);
            SetWaitText(QStringLiteral("Controllo  ") + PluralName(SuppliersArchive));
            supplierDuplicates = FixDuplicates(SuppliersArchive);
            SetWaitText(QStringLiteral("Controllo ") + PluralName(ArticlesArchive));
            articleDuplicates = FixDuplicates(ArticlesArchive);
            // Both share one flag: the user archive is looked at only when the articles were clean.
            if (!articleDuplicates)
                articleDuplicates = FixDuplicates(ContactsArchive);
        }
        if (request.documents) {
            // The hook is looked up at each run, so one set or cleared between two runs takes
            // effect at the next.
            const auto& check = DocumentArchiveCheck ? DocumentArchiveCheck : CheckDocumentArchives;
            for (int kind : kCheckOrder)
                check(kind, request.firstYear, request.lastYear);
        }
    } catch (...) {
        // The wait window has no guard object and must be closed by hand before the exception goes
        // on. The date and duration below are then not recorded, so a periodic check that failed
        // stays due.
        HideWaitWindow();
        throw;
    }
    HideWaitWindow();
    // Measured from now back to the start, so the value is negative: a run of three minutes stores
    // about -0.00208 days, which DurationText shows as "0:03:00".
    LastArchiveCheckDuration() = double(CurrentDateTime().msecsTo(start)) / 86400000.0;
    // A manual run sets the key as well and so puts off the next periodic check, even if just one
    // of the two parts was chosen.
    LastArchiveCheckKey() = TodayKey();

    const QString series = QStringLiteral(">>> Controllati [") + CheckedSeriesList + u']';
    const bool masterDuplicates = customerDuplicates || supplierDuplicates || articleDuplicates;
    // Either source of trouble leads to the error file: duplicates in the master data, or the flag
    // raised by the document checks.
    if (masterDuplicates || DocumentArchiveErrorFound) {
        // The summary goes to the error file before the window opens, so it closes the list the
        // user reads. It is skipped when no document was counted, as in a run on master data
        // alone.
        if (CheckedDocumentCount > 0) {
            LogArchiveError(series);
            QString counts = QStringLiteral(">>> ") + FormatIntegerBlankZero(CheckedDocumentCount)
                             + QStringLiteral(" doc. controllati, ");
            if (HeaderErrorCount > 0)
                counts += FormatIntegerBlankZero(HeaderErrorCount) + QStringLiteral("  con errore nella Testata,");
            if (DetailErrorCount > 0)
                counts += FormatIntegerBlankZero(DetailErrorCount) + QStringLiteral("  con errore nel Dettaglio.");
            LogArchiveError(counts);
        }
        ShowTextFileWindow(QStringLiteral("Controllo archivi"), GetArchiveErrorFileName(), true, true, true, true);
        if (masterDuplicates)
            ShowInfo(QStringLiteral("Uscire dal programma e rientrare per consentire la riattivazione degli archivi"));
        if (customerDuplicates || supplierDuplicates)
            ShowInfo(QStringLiteral(
                "Si consiglia di controllare successivamente gli Estratti Conto dei clienti e/o fornitori duplicati"));
    } else {
        // With no anomaly the summary goes to the debug trace instead of the error file, and no
        // file window is opened.
        AppendDebugTrace3(series);
        AppendDebugTrace3(QStringLiteral(">>> ") + FormatIntegerBlankZero(CheckedDocumentCount)
                          + QStringLiteral(" documenti controllati."));
        const QString checked = CheckedDocumentCount > 0 ? QStringLiteral(" (controllati ")
                                                               + FormatIntegerBlankZero(CheckedDocumentCount)
                                                               + QStringLiteral(" documenti)")
                                                         : QString();
        ShowInfoAround(QStringLiteral("Controllo Terminato"), checked,
                       QStringLiteral(", non è stata trovata nessuna anomalia sugli archivi"));
    }
    AppendDebugTrace3(QStringLiteral("-"));
    AppendDebugTrace3(QStringLiteral("-"));
}

// Builds both pages at once, but shows the check page first; the diagnostic page is reached by a
// double click on the notice. The form itself checks nothing: it just collects the choices for the
// caller.
TFormCntArc::TFormCntArc(bool manual, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Controllo integrità degli Archivi"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    layout->addWidget(PageControl1, 1);

    // The check page.
    auto* checkPage = new QWidget(PageControl1);
    auto* check = new QGridLayout(checkPage);
    LabelTitolo = new QLabel(QStringLiteral("Controllo periodico integrità archivi"), checkPage);
    LabelTitolo->setAlignment(Qt::AlignCenter);
    QFont bold = LabelTitolo->font();
    bold.setBold(true);
    LabelTitolo->setFont(bold);
    // The title speaks of the periodic check, so it is hidden when the user opened the form from a
    // command.
    LabelTitolo->setVisible(!manual);
    check->addWidget(LabelTitolo, 0, 0, 1, 4);
    CheckBoxAnagrafica =
        new QCheckBox(QStringLiteral("Controllare l’integrità degli archivi dell’anagrafica"), checkPage);
    CheckBoxDocumenti = new QCheckBox(QStringLiteral("Controllare l’integrità degli archivi dei documenti"), checkPage);
    CheckBoxAnagrafica->setChecked(true);
    CheckBoxDocumenti->setChecked(true);
    check->addWidget(CheckBoxAnagrafica, 1, 0, 1, 4);
    check->addWidget(CheckBoxDocumenti, 2, 0, 1, 4);
    LabelDallAnno = new QLabel(QStringLiteral("dall'anno"), checkPage);
    SpinEditDallAnno = new QSpinBox(checkPage);
    LabelAllAnno = new QLabel(QStringLiteral("all'anno"), checkPage);
    SpinEditAllAnno = new QSpinBox(checkPage);
    for (QSpinBox* year : {SpinEditDallAnno, SpinEditAllAnno}) {
        year->setRange(1900, 2999);
        year->setValue(TodayYear);
    }
    check->addWidget(LabelDallAnno, 3, 0);
    check->addWidget(SpinEditDallAnno, 3, 1);
    check->addWidget(LabelAllAnno, 3, 2);
    check->addWidget(SpinEditAllAnno, 3, 3);
    LabelAvviso = new QLabel(ArchiveCheckNotice(), checkPage);
    LabelAvviso->setStyleSheet(QStringLiteral("color: red"));
    // QLabel has no double-click signal, so the form watches the label's events in eventFilter.
    LabelAvviso->installEventFilter(this);
    check->addWidget(LabelAvviso, 4, 0, 1, 4);
    check->setRowStretch(5, 1);
    PageControl1->addWidget(checkPage);

    // The diagnostic page.
    auto* diagnosticPage = new QWidget(PageControl1);
    auto* diagnostic = new QVBoxLayout(diagnosticPage);
    auto* choices = new QHBoxLayout;
    SpinEditAnno = new QSpinBox(diagnosticPage);
    SpinEditAnno->setRange(1900, 2999);
    SpinEditAnno->setValue(TodayYear);
    choices->addLayout(Row({new QLabel(QStringLiteral("Anno"), diagnosticPage), SpinEditAnno}));
    RadioGroupBollettario = new RadioGroupBox(QStringLiteral(" Bollettario "), diagnosticPage);
    RadioGroupBollettario->setItems({"A", "B", "C", "D", "E", "F"});
    RadioGroupBollettario->setColumns(6);
    RadioGroupBollettario->setItemIndex(0);
    choices->addWidget(RadioGroupBollettario);
    RadioGroupDocumento = new RadioGroupBox(QStringLiteral(" Docmento "), diagnosticPage);
    // The order fixes the document kind: BitBtnLeggiClick takes the index plus one, so "
    // Fat-Clienti" is kind 1 and " Ord-Fonit." kind 7. Moving an item would open the wrong
    // archive.
    RadioGroupDocumento->setItems({" Fat-Clienti", " Ddt-Clienti", " Ord-Clienti", " Preventivi", " Fat-Fonit.",
                                   " Ddt-Fonit.", " Ord-Fonit."});
    RadioGroupDocumento->setColumns(4);
    RadioGroupDocumento->setItemIndex(0);
    choices->addWidget(RadioGroupDocumento);
    BitBtnLeggi = new QPushButton(QStringLiteral("Leggi"), diagnosticPage);
    BitBtnCerca = new QPushButton(QStringLiteral("Cerca"), diagnosticPage);
    BitBtnCerca->setToolTip(QStringLiteral("Consente la ricerca di una frase all'interno della tabella"));
    BitBtnContinua = new QPushButton(QStringLiteral("Continua"), diagnosticPage);
    BitBtnContinua->setToolTip(QStringLiteral("Continua la ricerca della frase all'interno della tabella"));
    // Stays off until a search has found something to continue from.
    BitBtnContinua->setEnabled(false);
    choices->addLayout(Row({BitBtnLeggi, BitBtnCerca, BitBtnContinua}));
    // On a small screen the choices go on to a second line.
    diagnostic->addLayout(FlowRowOf(choices));
    StringGrid1 = new QTableWidget(diagnosticPage);
    StringGrid1->horizontalHeader()->setSectionsMovable(true);
    // The table's own headers are hidden because row 0 of the grid carries the captions.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    diagnostic->addWidget(StringGrid1, 1);
    PageControl1->addWidget(diagnosticPage);

    auto* buttons = new QHBoxLayout;
    BitBtnControlla = new QPushButton(QStringLiteral("Controlla"), this);
    BitBtnControlla->setToolTip(QStringLiteral("Effettua il controllo sull’integrità degli archivi"));
    BitBtnControlla->setDefault(true);
    BitBtnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    buttons->addStretch();
    buttons->addWidget(BitBtnControlla);
    buttons->addWidget(BitBtnChiudi);
    layout->addLayout(buttons);

    connect(CheckBoxAnagrafica, &QCheckBox::clicked, this, [this] { UpdateVisibility(); });
    connect(CheckBoxDocumenti, &QCheckBox::clicked, this, [this] { UpdateVisibility(); });
    connect(BitBtnControlla, &QPushButton::clicked, this, [this] { BitBtnControllaClick(); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, [this] { BitBtnChiudiClick(); });
    connect(BitBtnLeggi, &QPushButton::clicked, this, [this] { BitBtnLeggiClick(); });
    connect(BitBtnCerca, &QPushButton::clicked, this, [this] { BitBtnCercaClick(); });
    connect(BitBtnContinua, &QPushButton::clicked, this, [this] { BitBtnContinuaClick(); });
    // The clicked signal comes from the user's clicks and not from setChecked, so the first state
    // has to be set here, once all the widgets exist.
    UpdateVisibility();
}

// The years are passed on even when the documents box is off; the run then ignores them.
ArchiveCheckRequest TFormCntArc::Request() const
{
    return {CheckBoxAnagrafica->isChecked(), CheckBoxDocumenti->isChecked(), SpinEditDallAnno->value(),
            SpinEditAllAnno->value()};
}

// The year fields follow the documents box. With both boxes off the notice and the start button
// disappear, so an empty request cannot be started from the button.
void TFormCntArc::UpdateVisibility()
{
    const bool documents = CheckBoxDocumenti->isChecked();
    LabelDallAnno->setVisible(documents);
    SpinEditDallAnno->setVisible(documents);
    LabelAllAnno->setVisible(documents);
    SpinEditAllAnno->setVisible(documents);
    const bool any = documents || CheckBoxAnagrafica->isChecked();
    LabelAvviso->setVisible(any);
    BitBtnControlla->setVisible(any);
}

// Closing by this button is what sets the flag; the caller tests RunRequested and not the dialog
// result.
void TFormCntArc::BitBtnControllaClick()
{
    runRequested_ = true;
    accept();
}

void TFormCntArc::BitBtnChiudiClick()
{
    reject();
}

// Opens the diagnostic page when reserved commands are enabled; otherwise the double click does
// nothing. The window is enlarged for the table: an available area of 1920 by 1040 gives 1440 by
// 832.
void TFormCntArc::LabelAvvisoDblClick()
{
    if (!ReservedCommandsEnabled)
        return;
    PageControl1->setCurrentIndex(1);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(1, 1, area.width() * 75 / 100, area.height() * 80 / 100);
    }
}

// Lists the detail file of the chosen year, series and kind, record by record in file order.
// Nothing is written to the file.
void TFormCntArc::BitBtnLeggiClick()
{
    const int kind = RadioGroupDocumento->itemIndex() + 1;
    // Year, kind and series are shared state and are set before the file name is built. They are
    // not put back here; that is left to the guard in ShowArchiveIntegrityCheck.
    CurrentDocumentYear = SpinEditAnno->value();
    CurrentDocumentKind = kind;
    DocumentServices().SetCurrentSeriesIndex(std::max(0, RadioGroupBollettario->itemIndex()));
    // Emptied before the file is opened, so a missing file leaves a grid without rows and not the
    // records of the previous reading.
    StringGrid1->clear();
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(9);
    const QString name = DocumentServices().BuildDocumentFileName(QStringLiteral("DTT"), false);
    // An empty name skips the path search and is turned away by the test below.
    QFile file(name.isEmpty() ? QString() : FindExistingPath(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QStringList captions = {"N.Rec", "N.Doc", "N.Succ", "Stato", "CodArt", "Descrizione", "Quantità", "Prezzo",
                                  "Costo"};
    StringGrid1->setRowCount(1);
    SetGridFixedCells(StringGrid1, 1, 0);
    for (int c = 0; c < captions.size(); ++c)
        SetGridCellText(StringGrid1, 0, c, captions[c]);
    // The widths are multiples of the first column's, which is never resized here, so repeated
    // readings do not make the columns grow.
    const int unit = StringGrid1->columnWidth(0);
    StringGrid1->setColumnWidth(4, unit * 2);
    StringGrid1->setColumnWidth(5, unit * 4);
    const int priceFormat = PriceFormatOfKind(kind);
    for (int r = 0;; ++r) {
        // Reading stops at the end of the file or at an incomplete last record, which is not
        // listed.
        const QByteArray bytes = file.read(DocumentDetailRecordSize);
        if (bytes.size() < DocumentDetailRecordSize)
            break;
        // Record numbers start at 0 while row 0 holds the captions, so record 0 stands in row 1.
        const int row = r + 1;
        StringGrid1->setRowCount(row + 1);
        SetGridCellText(StringGrid1, row, 0, QString::number(r));
        const auto detail = DocumentServices().ReadDetailRecord(bytes);
        // A record that cannot be decoded keeps its row with the number alone, so the later rows
        // still match their record numbers.
        if (!detail)
            continue;
        SetGridCellText(StringGrid1, row, 1, QString::number(detail->NumDoc));
        SetGridCellText(StringGrid1, row, 2, QString::number(detail->NREC_SUCC));
        SetGridCellText(StringGrid1, row, 3, detail->Stato3);
        SetGridCellText(StringGrid1, row, 4, detail->ArticleCode);
        SetGridCellText(StringGrid1, row, 5, detail->Description);
        SetGridCellText(StringGrid1, row, 6, FormatNumber(QuantityFormatCode, false, detail->Quantity));
        SetGridCellText(StringGrid1, row, 7, FormatNumber(priceFormat, false, detail->Price));
        SetGridCellText(StringGrid1, row, 8, FormatNumber(priceFormat, false, detail->Cost));
    }
}

void TFormCntArc::BitBtnCercaClick()
{
    // The search starts at row 1 to pass over the captions. Its result decides whether "Continua"
    // can be used.
    BitBtnContinua->setEnabled(FindPhraseInGrid(true, StringGrid1, 1, StringGrid1->rowCount() - 1));
}

void TFormCntArc::BitBtnContinuaClick()
{
    BitBtnContinua->setEnabled(FindPhraseInGrid(false, StringGrid1, 1, StringGrid1->rowCount() - 1));
}

// Returning true ends the handling of the double click; other events go on to QDialog.
bool TFormCntArc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LabelAvviso && event->type() == QEvent::MouseButtonDblClick) {
        LabelAvvisoDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Mode 0 is the periodic check, which appears only when due; another value is a request by the
// user and skips that test. The context guard comes first, so it is released last, after the run.
void ShowArchiveIntegrityCheck(int mode)
{
    const bool manual = mode != 0;
    DocumentContextGuard context;
    // In multi-user mode the check belongs to the server station; the others return without a
    // message.
    if (MultiUserMode && !IsServerStation)
        return;
    if (!manual && !IsPeriodicArchiveCheckDue())
        return;
    ArchiveCheckRequest request;
    {
        // The inner block destroys the form before the long run starts; the request is a plain
        // copy of its choices.
        TFormCntArc form(manual);
        ShowFormModal(form);
        // Closing without a run leaves the last key as it was, so a periodic check is still due at
        // the next call.
        if (!form.RunRequested())
            return;
        request = form.Request();
    }
    // The run repairs records with no slots taken: the other stations are told to leave first.
    WarnOtherStationsConnected();
    // The duplicate check skips an archive that is not there, so the master archives are loaded
    // first. A run on documents alone does not ask for them.
    if (request.masterData) {
        EnsureArchivesLoaded(AArtCliFor7);
        EnsureArchivesLoaded(APersonale78);
    }
    RunArchiveIntegrityCheck(request);
}

}  // namespace zel
