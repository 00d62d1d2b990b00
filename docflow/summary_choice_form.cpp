/*
 * Builds the window where the user picks which documents a summary lists, and turns the controls
 * into a SummarySelection. ChooseSummaryDocuments constructs the form, calls Prepare before
 * showing it, and copies the result out when the form was confirmed. Handlers lead into
 * RefreshRange, which reads numbers and parameters again for a year and book, and into
 * UpdateControls, which decides what is shown. That visibility is part of the data: BuildSelection
 * ignores many controls when they are hidden. The flag updating_ keeps changes made by code from
 * running the handlers' work half way. The choices can also be saved to and loaded from a text
 * file whose lines are known by position.
 */
#include "docflow/summary_choice_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/grid_fillers.h"
#include "archive/lookup_tables.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "docflow/collection_types.h"
#include "docflow/document_flow.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_parameters.h"
#include "masterdata/archive_search.h"
#include "printing/document_parameters_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// What the window remembers from one opening to the next: the texts searched, newest first, and
// the position in the "su ..." list. It lives outside the form, which is created anew each time.
struct SummaryChoiceMemory {
    QStringList SearchHistory;
    int SearchFieldIndex = 0;
};

SummaryChoiceMemory summaryChoiceMemory;

// The reset assigns a fresh value into the same object instead of replacing it, so the references
// SummarySearchHistory and SummarySearchFieldIndex, bound to its members, stay valid.
StateResetRegistration resetState([] { summaryChoiceMemory = SummaryChoiceMemory(); });

// Written by ConfigurationLines as the closing line of a saved configuration, after the padding,
// so its position does not depend on how many values are in use.
const char kConfigurationMarker[] = "ScNfilVx9Ukj";
// The constructor makes the button captions from these sizes and UpdateControls tests them with
// the same index, so the order here must match QuickButtons.
constexpr int kQuickRanges[6] = {1, 10, 30, 100, 300, 1000};

// "Salva in default" of the collections summary, per side: the range kind (1 "tutti", 2 "da N.",
// 3 "da data") and its from number or from date (DateKey35).
constexpr int kDefaultRangeValueLine = 443;  // 443 sales, 444 purchases
constexpr int kDefaultRangeKindLine = 445;   // 445 sales, 446 purchases

// The party field of the "su ..." entries 1..13 whose value table the table button opens; 0 for
// "Tipo Incasso", which opens the collection types.
constexpr int kSearchFieldRoles[14] = {0,
                                       FieldRole::PartyName,
                                       FieldRole::PartyNameContinuation,
                                       FieldRole::PartyAddress,
                                       FieldRole::PartyTown,
                                       FieldRole::PartyRegion,
                                       FieldRole::PartyProvince,
                                       FieldRole::PartyPostalCode,
                                       FieldRole::PartyGoodsDestination1,
                                       FieldRole::PartyGoodsDestination2,
                                       FieldRole::PartyGoodsDestination3,
                                       0,
                                       FieldRole::PartyVatNumber,
                                       FieldRole::PartyFiscalCode};
// Position of "Tipo Incasso" in SummarySearchFieldItems. The same position in kSearchFieldRoles
// holds 0, so moving an entry of the list means changing the array and this number together.
constexpr int kCollectionTypeField = 11;

// The program's own date comes first; the system clock is used only when the three globals do not
// form a valid date.
QDate today()
{
    const QDate date(TodayYear, TodayMonth, TodayDay);
    return date.isValid() ? date : QDate::currentDate();
}

// The serial day number kept in configuration files. ApplyConfigurationLines turns it back with
// DateValueToQDate, so the two conversions must stay a pair.
int dayNumber(const QDate& date)
{
    return int(QDateToDateValue(date));
}

// The date form used in SummarySelection. It is a different key from the MakeDateKey35 one stored
// by "Salva in default", and the two must not be mixed.
int dateKey31(const QDate& date)
{
    return MakeDateKey31(date.day(), date.month(), date.year());
}

// A false flag becomes an empty line. The reader accepts exactly "1" as true, so blank or absent
// lines count as false.
QString flagLine(bool flag)
{
    return flag ? QStringLiteral("1") : QString();
}

// Zero is written as an empty line and an empty line is read as zero: 0 gives "" and comes back as
// 0, while 57 gives "57" and comes back as 57.
QString numberLine(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

// The configuration file holds one value per line, so a line break inside the search text would
// push every later value to a wrong position. For example "Rossi", a line feed and "Spa" become
// "RossiSpa". Blanks at both ends go too.
QString withoutControlCharacters(const QString& text)
{
    QString clean;
    for (QChar c : text)
        if (c.unicode() >= 32)
            clean += c;
    return clean.trimmed();
}

// Looks like a link rather than a button. Without autoDefault, Enter pressed elsewhere in the
// dialog cannot trigger it.
QPushButton* linkButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    return button;
}

// Qt does not let the checked button of an auto-exclusive set be unchecked, so exclusivity is
// lifted for the change and then put back. setChecked does not emit clicked, so CollectionClick
// does not run either.
void setCheckedQuietly(QAbstractButton* button, bool checked)
{
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

}  // namespace

// These two are other names for the members of summaryChoiceMemory, which must be defined above
// them in this file so that it exists when they are bound.
QStringList& SummarySearchHistory = summaryChoiceMemory.SearchHistory;
int& SummarySearchFieldIndex = summaryChoiceMemory.SearchFieldIndex;

// The position in this list is the value stored as SearchField, in configuration files and in the
// remembered index. The fixed entries take positions 0 to 14 and the extra data questions follow
// from 15, which is what kSummaryFixedSearchFields has to agree with.
QStringList SummarySearchFieldItems()
{
    QStringList items = {QStringLiteral("< Tutti i Dati >"),
                         QStringLiteral("Ragione Sociale"),
                         QStringLiteral("Continuazione Rag. Soc."),
                         QStringLiteral("Indirizzo"),
                         QStringLiteral("Città"),
                         QStringLiteral("Zona"),
                         QStringLiteral("Provincia"),
                         QStringLiteral("CAP"),
                         QStringLiteral("Nome Destinazione Merce"),
                         QStringLiteral("Ind. Destinazione Merce"),
                         QStringLiteral("Città Destinazione Merce"),
                         QStringLiteral("Tipo Incasso"),
                         QStringLiteral("Partita IVA"),
                         QStringLiteral("Codice Fiscale"),
                         QStringLiteral("Numero Documento")};
    // The question texts are read from DocumentParameters at the moment of the call, so the list
    // must be rebuilt after other parameters are loaded. Its length stays the same, whatever the
    // texts are.
    for (int q = 1; q <= kExtraDataCount; ++q)
        items << FormatTwoDigitNumber(q) + QStringLiteral(" - ") + DocumentParameters.ExtraDataQuestion[size_t(q - 1)];
    return items;
}

// Gives the help page for a mode, by sales or purchase side and, in mode 1, by document kind.
// Modes without a page give an empty string, which makes UpdateControls hide the Help button.
QString SummaryHelpPage(int mode)
{
    const bool purchase = IsPurchaseDocument();
    switch (mode) {
    case 0: return purchase ? QStringLiteral("acquisti\\registra_pagamenti.html") : QStringLiteral("vendite\\registra_incassi.html");
    case 1:
        switch (CurrentDocumentKind) {
        case 1: return QStringLiteral("vendite\\riepilogo_fatture.html");
        case 2: return QStringLiteral("vendite\\riepilogo_ddt.html");
        case 3: return QStringLiteral("vendite\\riepilogo_ordine.html");
        case 4: return QStringLiteral("vendite\\riepilogo_preventivi.html");
        case 5: return QStringLiteral("acquisti\\riepilogo_fat_ac.html");
        case 6: return QStringLiteral("acquisti\\riepilogo_ddt_ac.html");
        default: return QStringLiteral("acquisti\\riepilogo_ordine_forn.html");
        }
    case 2: return purchase ? QStringLiteral("acquisti\\registro_acquisti.html") : QStringLiteral("vendite\\registro_vendite.html");
    case 3: return QStringLiteral("vendite\\archiviazione_fatture_pa.html");
    case 4:
        return purchase ? QStringLiteral("acquisti\\ricalcola_quantita_arrivo.html")
                        : QStringLiteral("vendite\\ricalcola_quantita.html");
    default: return {};
    }
}

// Turns a position of ComboPeriodo into a pair of dates, both included. The year counts only for
// positions 1 to 17; the later ones are relative to today. Position 0, the "< Periodo >" prompt,
// and unknown positions return false and leave both dates untouched.
bool SummaryPeriodRange(int index, int year, QDate& from, QDate& to)
{
    const QDate now = today();
    if (index >= 1 && index <= 12) {
        from = QDate(year, index, 1);
        to = QDate(year, index, DaysInMonth(index, year));
    } else if (index >= 13 && index <= 16) {
        // First month of the quarter. For index 15, (15 - 13) * 3 + 1 = 7, so the period runs from
        // July to month 7 + 2 = 9, September.
        const int first = (index - 13) * 3 + 1;
        from = QDate(year, first, 1);
        to = QDate(year, first + 2, DaysInMonth(first + 2, year));
    } else if (index == 17) {
        from = QDate(year, 1, 1);
        to = QDate(year, 12, 31);
    } else if (index >= 18 && index <= 22) {
        // Position 20 is today, so the difference is the number of days to move: 18 gives -2 (the
        // day before yesterday) and 22 gives +2 (the day after tomorrow).
        from = to = now.addDays(index - 20);
    } else if (index == 23) {
        from = now.addYears(-1);
        to = now;
    } else {
        return false;
    }
    // QDate does not accept every year, year 0 for instance, and a month or quarter built on such
    // a year is refused here rather than put in the date fields.
    return from.isValid() && to.isValid();
}

// --- The form --------------------------------------------------------------------------------------

TFormRiepDt::TFormRiepDt(int mode, QWidget* parent) : QDialog(parent), mode_(mode)
{
    setObjectName(QStringLiteral("FormRiepDt"));
    setWindowTitle(QStringLiteral("Dati Riepilogo"));
    // The kind and the side are taken once, when the window is built. Prepare, the filters and the
    // archive choice all rely on these copies.
    kind_ = CurrentDocumentKind;
    purchase_ = IsPurchaseDocument();

    // Range.
    auto* range = new QGroupBox(QStringLiteral(" Documenti "), this);
    auto* rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Documenti:"), range), 0, 0);
    LabelDocumenti = new QLabel(range);
    rangeLayout->addWidget(LabelDocumenti, 0, 1, 1, 3);
    RadioTutti = new QRadioButton(QStringLiteral("tutti"), range);
    RadioDaN = new QRadioButton(QStringLiteral("da N."), range);
    RadioDaData = new QRadioButton(QStringLiteral("da data"), range);
    // The group makes the three range choices exclusive among themselves. Their clicks go to
    // RangeModeClick, while the dates and numbers belonging to each are shown or hidden by
    // UpdateControls.
    auto* rangeGroup = new QButtonGroup(this);
    for (QRadioButton* r : {RadioTutti, RadioDaN, RadioDaData})
        rangeGroup->addButton(r);
    RadioTutti->setChecked(true);
    rangeLayout->addWidget(RadioTutti, 1, 0);
    rangeLayout->addWidget(RadioDaN, 2, 0);
    rangeLayout->addWidget(RadioDaData, 3, 0);
    LabelAnno = new QLabel(QStringLiteral("Anno"), range);
    SpinAnno = new QSpinBox(range);
    SpinAnno->setRange(0, 9999);
    rangeLayout->addWidget(LabelAnno, 1, 1);
    rangeLayout->addWidget(SpinAnno, 1, 2);
    SpinDa = new QSpinBox(range);
    // kSummaryAllNumbers is both the upper limit of the two fields and the "to" number
    // RefreshRange sets when several books are used.
    SpinDa->setRange(0, kSummaryAllNumbers);
    LabelA = new QLabel(QStringLiteral("a N."), range);
    SpinA = new QSpinBox(range);
    SpinA->setRange(0, kSummaryAllNumbers);
    ButtonDa1 = new QPushButton(QStringLiteral("« 1"), range);
    ButtonDa1->setAutoDefault(false);
    ButtonDa1->setToolTip(QStringLiteral("Inserisce il valore 1 nel campo “da N.”"));
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(ButtonDa1);
    numbers->addWidget(SpinDa);
    numbers->addWidget(LabelA);
    numbers->addWidget(SpinA);
    rangeLayout->addLayout(numbers, 2, 1, 1, 3);
    auto* quick = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        QuickButtons[i] = linkButton(u' ' + QString::number(kQuickRanges[i]) + u' ', range);
        quick->addWidget(QuickButtons[i]);
        connect(QuickButtons[i], &QPushButton::clicked, this, [this, i] { QuickRangeClick(kQuickRanges[i]); });
    }
    quick->addStretch();
    rangeLayout->addLayout(quick, 4, 1, 1, 3);
    DateDa = new QDateEdit(range);
    DateA = new QDateEdit(range);
    LabelDataA = new QLabel(QStringLiteral("a"), range);
    for (QDateEdit* d : {DateDa, DateA}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(DateDa);
    dates->addWidget(LabelDataA);
    dates->addWidget(DateA);
    rangeLayout->addLayout(dates, 3, 1, 1, 3);
    ComboPeriodo = new QComboBox(range);
    // The prompt occupies position 0 so that the months fall on 1 to 12 and the entries after them
    // on 13 to 23, the numbering SummaryPeriodRange expects.
    ComboPeriodo->addItem(QStringLiteral("  < Periodo >"));
    for (int m = 1; m <= 12; ++m)
        ComboPeriodo->addItem(MonthFullName(m));
    ComboPeriodo->addItems({QStringLiteral("I° Trimestre"), QStringLiteral("II° Trimestre"),
                            QStringLiteral("III° Trimestre"), QStringLiteral("IV° Trimestre"),
                            QStringLiteral("Intero Anno"), QStringLiteral("Avantieri"), QStringLiteral("Ieri"),
                            QStringLiteral("Oggi"), QStringLiteral("Domani "), QStringLiteral("Dopodomani"),
                            QStringLiteral("Ultimo Anno")});
    const QDate now = today();
    ButtonOggiGiorno = linkButton(u' ' + IntToTwoDigits(now.day()) + u' ', range);
    ButtonOggiMese = linkButton(MonthFullName(now.month()), range);
    ButtonOggiAnno = linkButton(QString::number(now.year()), range);
    auto* todayRow = new QHBoxLayout;
    todayRow->addWidget(ComboPeriodo);
    todayRow->addWidget(ButtonOggiGiorno);
    todayRow->addWidget(ButtonOggiMese);
    todayRow->addWidget(ButtonOggiAnno);
    rangeLayout->addLayout(todayRow, 5, 1, 1, 3);

    // Books.
    CheckPiuBoll = new QCheckBox(QStringLiteral("Utilizza più bollettari"), this);
    // One book is chosen with these radio buttons, several with the check list below.
    // UpdateControls shows one or the other according to severalBooks.
    RadioBoll = new RadioGroupBox(QStringLiteral(" Bollettario "), this);
    GroupBoll = new QGroupBox(QStringLiteral(" Bollettari "), this);
    CheckListBoll = new QListWidget(GroupBoll);
    CheckListBoll->setMaximumHeight(110);
    ButtonTutti = new QPushButton(QStringLiteral("Attiva tutti"), GroupBoll);
    ButtonTutti->setAutoDefault(false);
    ButtonTutti->setToolTip(QStringLiteral("Consente di attivare tutti i bollettari"));
    auto* booksLayout = new QVBoxLayout(GroupBoll);
    booksLayout->addWidget(CheckListBoll);
    booksLayout->addWidget(ButtonTutti);

    // Filters.
    CheckConsenti = new QCheckBox(QStringLiteral("Consenti Modifica"), this);
    // The position is what matters, not the caption: 0 is no filter, 1 yes, 2 no. BuildSelection
    // passes it on as it is, so any replacement captions must keep this order.
    const QStringList triState = {QStringLiteral("tutti"), QStringLiteral("Si"), QStringLiteral("No")};
    RadioStampati = new RadioGroupBox(QStringLiteral(" Stampati "), this);
    RadioFilt1 = new RadioGroupBox(this);
    RadioFilt2 = new RadioGroupBox(this);
    RadioFattEl = new RadioGroupBox(QStringLiteral("Fatture Elettroniche "), this);
    for (RadioGroupBox* g : {RadioStampati, RadioFilt1, RadioFilt2, RadioFattEl}) {
        g->setItems(triState);
        g->setItemIndex(0);
    }
    RadioFattEl->setItems({QStringLiteral("tutte"), QStringLiteral("Si"), QStringLiteral("No")});
    RadioFattEl->setItemIndex(0);

    // Collections of invoices.
    auto* collection = new QWidget(this);
    auto* collectionLayout = new QGridLayout(collection);
    collectionLayout->setContentsMargins(0, 0, 0, 0);
    CheckAltri = new QCheckBox(QStringLiteral("Altri ..."), collection);
    RadioIncassati = new QRadioButton(QStringLiteral("Incassati"), collection);
    RadioNonIncassati = new QRadioButton(QStringLiteral("NON incassati"), collection);
    LabelIncDal = new QLabel(QStringLiteral("nel periodo dal"), collection);
    LabelIncAl = new QLabel(QStringLiteral("al"), collection);
    DateIncDa = new QDateEdit(collection);
    DateIncA = new QDateEdit(collection);
    for (QDateEdit* d : {DateIncDa, DateIncA}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    collectionLayout->addWidget(CheckAltri, 0, 0);
    collectionLayout->addWidget(RadioIncassati, 0, 1);
    collectionLayout->addWidget(RadioNonIncassati, 0, 2);
    collectionLayout->addWidget(LabelIncDal, 1, 0);
    collectionLayout->addWidget(DateIncDa, 1, 1);
    collectionLayout->addWidget(LabelIncAl, 1, 2);
    collectionLayout->addWidget(DateIncA, 1, 3);
    // A radio button cannot be switched off by clicking it, so the event filter watches for a
    // double click on either of the pair and clears the choice.
    RadioIncassati->installEventFilter(this);
    RadioNonIncassati->installEventFilter(this);

    // Search.
    GroupSeleziona = new QGroupBox(QStringLiteral("Seleziona i documenti ..."), this);
    auto* searchLayout = new QGridLayout(GroupSeleziona);
    CheckContengono = new QCheckBox(QStringLiteral("che contengono:"), GroupSeleziona);
    ComboCerca = new QComboBox(GroupSeleziona);
    ComboCerca->setEditable(true);
    // Qt would otherwise add the typed text to the list on Enter. The history is kept by
    // ButtonOkClick instead, which also avoids duplicates.
    ComboCerca->setInsertPolicy(QComboBox::NoInsert);
    ComboCerca->setMinimumWidth(220);
    LabelSu = new QLabel(QStringLiteral("su ..."), GroupSeleziona);
    ComboSu = new QComboBox(GroupSeleziona);
    CheckEsattamente = new QCheckBox(QStringLiteral("esattamente"), GroupSeleziona);
    ButtonRicerca = new QPushButton(QStringLiteral("Ricerca Cliente"), GroupSeleziona);
    ButtonTabella = new QPushButton(QStringLiteral("Tabella"), GroupSeleziona);
    searchLayout->addWidget(CheckContengono, 0, 0);
    searchLayout->addWidget(ComboCerca, 0, 1, 1, 3);
    searchLayout->addWidget(LabelSu, 1, 0);
    searchLayout->addWidget(ComboSu, 1, 1);
    searchLayout->addWidget(ButtonTabella, 1, 2);
    searchLayout->addWidget(CheckEsattamente, 1, 3);
    searchLayout->addWidget(ButtonRicerca, 2, 1);
    CheckFase = new QCheckBox(QStringLiteral("Fase"), GroupSeleziona);
    LabelTipoLavCaption = new QLabel(QStringLiteral("Tipo lavorazione"), GroupSeleziona);
    EditTipoLav = new QLineEdit(GroupSeleziona);
    ButtonTipoLav = new QPushButton(QStringLiteral("..."), GroupSeleziona);
    LabelTipoLav = new QLabel(GroupSeleziona);
    LabelFaseCaption = new QLabel(QStringLiteral("Fase N."), GroupSeleziona);
    EditFase = new QLineEdit(GroupSeleziona);
    ButtonFase = new QPushButton(QStringLiteral("..."), GroupSeleziona);
    LabelFase = new QLabel(GroupSeleziona);
    RadioFasiConcluse = new RadioGroupBox(QStringLiteral(" Fasi concluse "), GroupSeleziona);
    RadioFasiConcluse->setItems(triState);
    RadioFasiConcluse->setColumns(3);
    RadioFasiConcluse->setItemIndex(0);
    for (QLineEdit* e : {EditTipoLav, EditFase})
        e->setMaximumWidth(70);
    searchLayout->addWidget(CheckFase, 3, 0);
    searchLayout->addWidget(LabelTipoLavCaption, 4, 0);
    searchLayout->addWidget(EditTipoLav, 4, 1);
    searchLayout->addWidget(ButtonTipoLav, 4, 2);
    searchLayout->addWidget(LabelTipoLav, 4, 3);
    searchLayout->addWidget(LabelFaseCaption, 5, 0);
    searchLayout->addWidget(EditFase, 5, 1);
    searchLayout->addWidget(ButtonFase, 5, 2);
    searchLayout->addWidget(LabelFase, 5, 3);
    searchLayout->addWidget(RadioFasiConcluse, 6, 0, 1, 4);

    // Special summaries.
    GroupRiepiloghi = new QGroupBox(QStringLiteral(" Riepiloghi particolari "), this);
    auto* specialLayout = new QGridLayout(GroupRiepiloghi);
    CheckDettaglio = new QCheckBox(QStringLiteral("Dettaglio documento"), GroupRiepiloghi);
    CheckCategoria = new QCheckBox(QStringLiteral("Per Categoria"), GroupRiepiloghi);
    CheckMargine = new QCheckBox(QStringLiteral("Margine e Ricarico"), GroupRiepiloghi);
    CheckIva = new QCheckBox(QStringLiteral("IVA"), GroupRiepiloghi);
    CheckConai = new QCheckBox(QStringLiteral("Solo CONAI"), GroupRiepiloghi);
    RadioConaiEsenti = new QRadioButton(QStringLiteral("esenti"), GroupRiepiloghi);
    RadioConaiNonEsenti = new QRadioButton(QStringLiteral("non esenti"), GroupRiepiloghi);
    RadioConaiTutti = new QRadioButton(QStringLiteral("tutti"), GroupRiepiloghi);
    RadioConaiTutti->setChecked(true);
    specialLayout->addWidget(CheckDettaglio, 0, 0);
    specialLayout->addWidget(CheckCategoria, 0, 1);
    specialLayout->addWidget(CheckMargine, 1, 0);
    specialLayout->addWidget(CheckIva, 1, 1);
    specialLayout->addWidget(CheckConai, 2, 0);
    auto* conai = new QHBoxLayout;
    conai->addWidget(RadioConaiEsenti);
    conai->addWidget(RadioConaiNonEsenti);
    conai->addWidget(RadioConaiTutti);
    specialLayout->addLayout(conai, 2, 1);

    // Buttons.
    ButtonSalvaIn = new QPushButton(QStringLiteral("Memorizza"), this);
    ButtonSalvaIn->setToolTip(QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonCaricaDa = new QPushButton(QStringLiteral("Carica"), this);
    ButtonCaricaDa->setToolTip(QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    ButtonDefault = new QPushButton(QStringLiteral("Salva in default"), this);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonSalvaIn, ButtonCaricaDa, ButtonDefault, ButtonHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonAnnulla);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press one
    // of them. Here Enter confirms through the returnPressed connection of the search field. The
    // loop runs after the last button is created, so that it reaches them all.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(range);
    left->addWidget(CheckPiuBoll);
    left->addWidget(RadioBoll);
    left->addWidget(GroupBoll);
    left->addStretch();
    auto* filters = new QGridLayout;
    filters->addWidget(CheckConsenti, 0, 0, 1, 2);
    filters->addWidget(RadioStampati, 1, 0);
    filters->addWidget(RadioFattEl, 1, 1);
    filters->addWidget(RadioFilt1, 2, 0);
    filters->addWidget(RadioFilt2, 2, 1);
    filters->addWidget(collection, 3, 0, 1, 2);
    auto* right = new QVBoxLayout;
    right->addLayout(filters);
    right->addWidget(GroupSeleziona);
    right->addWidget(GroupRiepiloghi);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(buttons);

    // Wiring.
    for (QRadioButton* r : {RadioTutti, RadioDaN, RadioDaData})
        connect(r, &QRadioButton::clicked, this, [this] { RangeModeClick(); });
    // The clicked signals come from the user, whereas valueChanged, itemChanged and
    // currentIndexChanged are also emitted when code changes a control. Those are the ones that
    // make the updating_ guard necessary during Prepare, RefreshRange and ApplyConfigurationLines.
    connect(CheckPiuBoll, &QCheckBox::clicked, this, [this] { SeveralBooksClick(); });
    connect(RadioBoll, &RadioGroupBox::itemClicked, this, [this] { BookClick(); });
    connect(SpinAnno, &QSpinBox::valueChanged, this, [this] { YearChange(); });
    connect(CheckListBoll, &QListWidget::itemChanged, this, [this] { UpdateControls(); });
    connect(ButtonTutti, &QPushButton::clicked, this, [this] { AllBooksClick(); });
    connect(SpinDa, &QSpinBox::valueChanged, this, [this] { UpdateControls(); });
    connect(SpinA, &QSpinBox::valueChanged, this, [this] { UpdateControls(); });
    connect(ButtonDa1, &QPushButton::clicked, this, [this] { FromOneClick(); });
    connect(ButtonOggiGiorno, &QPushButton::clicked, this, [this] { TodayClick(0); });
    connect(ButtonOggiMese, &QPushButton::clicked, this, [this] { TodayClick(1); });
    connect(ButtonOggiAnno, &QPushButton::clicked, this, [this] { TodayClick(2); });
    connect(ComboPeriodo, &QComboBox::activated, this, [this](int index) { PeriodSelect(index); });
    connect(CheckConsenti, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    for (RadioGroupBox* g : {RadioStampati, RadioFilt1, RadioFilt2, RadioFattEl})
        connect(g, &RadioGroupBox::itemClicked, this, [this] {
            UpdateControls();
            focusSearch();
        });
    connect(CheckContengono, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(ComboCerca->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { SearchTextEdited(t); });
    connect(ComboCerca, &QComboBox::activated, this, [this] { SearchTextEdited(ComboCerca->currentText()); });
    connect(ComboCerca->lineEdit(), &QLineEdit::returnPressed, this, [this] { ButtonOkClick(); });
    // Also emitted when code selects an entry, so SearchFieldChange stores the new position in
    // every such case unless the signals are blocked, as refreshSearchFields does.
    connect(ComboSu, &QComboBox::currentIndexChanged, this, [this] { SearchFieldChange(); });
    connect(ButtonRicerca, &QPushButton::clicked, this, [this] { PartySearchClick(); });
    connect(ButtonTabella, &QPushButton::clicked, this, [this] { TableClick(); });
    connect(CheckFase, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(ButtonTipoLav, &QPushButton::clicked, this, [this] { WorkTypeClick(); });
    connect(ButtonFase, &QPushButton::clicked, this, [this] { PhaseClick(); });
    connect(EditTipoLav, &QLineEdit::editingFinished, this, [this] { PhaseFieldExit(EditTipoLav); });
    connect(EditFase, &QLineEdit::editingFinished, this, [this] { PhaseFieldExit(EditFase); });
    for (QCheckBox* c : {CheckDettaglio, CheckCategoria, CheckMargine, CheckConai, CheckIva})
        connect(c, &QCheckBox::clicked, this, [this] { SpecialSummaryClick(); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckAltri, RadioIncassati, RadioNonIncassati})
        connect(b, &QAbstractButton::clicked, this, [this] { CollectionClick(); });
    connect(ButtonSalvaIn, &QPushButton::clicked, this, [this] { SalvaInClick(); });
    connect(ButtonCaricaDa, &QPushButton::clicked, this, [this] { CaricaDaClick(); });
    connect(ButtonDefault, &QPushButton::clicked, this, [this] { SaveDefaultClick(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the controls for the mode and document kind and must run once before the window is shown.
// The order matters: first the books and the year, then RefreshRange, which needs both, then the
// remembered search field, the filters and the saved range, which would otherwise be overwritten.
void TFormRiepDt::Prepare()
{
    // While this is true UpdateControls returns at once and YearChange does nothing, so the
    // controls can be filled in any intermediate state.
    updating_ = true;
    // The first book: the electronic-document book for their runs on sales invoices.
    int book = GetCurrentSeriesIndex();
    // EInvoiceDefaultSeries counts from 1 while book positions count from 0, so 3 selects position
    // 2. Values outside 1 to 12 mean no special book and the current one is kept.
    if ((mode_ == 3 || mode_ == 6) && kind_ == 1 && EInvoiceDefaultSeries >= 1 && EInvoiceDefaultSeries <= 12)
        book = EInvoiceDefaultSeries - 1;
    // A book beyond those that exist falls back to the first.
    if (book < 0 || book >= GetSeriesCount())
        book = 0;
    SetCurrentSeriesIndex(book);
    FillBookCheckList(GroupBoll, CheckListBoll);
    FillRadioGroupWithBooks(RadioBoll, 0, false);
    RadioBoll->setItemIndex(book);
    CheckPiuBoll->setVisible(!HasSingleSeries());

    setWindowTitle(GetSummaryTitle(mode_, false));
    SetStatusFilterCaptions(RadioFilt1, RadioFilt2);
    if (IsOrderInProductionMode()) {
        RadioStampati->setTitle(QStringLiteral(" In Prod. "));
    } else if (kind_ == 1 || kind_ == 5) {
        RadioStampati->setTitle(QStringLiteral(" Stampate "));
        RadioStampati->setItems({QStringLiteral("tutte"), QStringLiteral("Si"), QStringLiteral("No")});
    }
    LabelDocumenti->setText(GetCurrentDocumentKindGroupName());
    helpPage_ = SummaryHelpPage(mode_);
    if (purchase_) {
        RadioIncassati->setText(QStringLiteral("Pagati"));
        RadioNonIncassati->setText(QStringLiteral("NON pagati"));
        ButtonRicerca->setText(QStringLiteral("Ricerca Fornitore"));
    }
    ComboCerca->addItems(SummarySearchHistory);
    // Adding items to a combo box may select the first of them. Clearing both the position and the
    // text opens the window with no search, while the history stays in the drop-down list.
    ComboCerca->setCurrentIndex(-1);
    ComboCerca->setEditText(QString());
    SpinAnno->setValue(CurrentDocumentYear);
    updating_ = false;

    // Forced, because the comparison with the last values read has no meaning yet. With updating_
    // off the call also brings the controls up to date.
    RefreshRange(true);
    updating_ = true;
    // RefreshRange has just filled this list; std::clamp needs it not to be empty, since its upper
    // bound would be -1. The clamp also guards against a remembered position outside the list.
    ComboSu->setCurrentIndex(std::clamp(SummarySearchFieldIndex, 0, ComboSu->count() - 1));
    applyInitialFilters();
    if (mode_ == 0)
        restoreDefaultRange();
    updating_ = false;
    UpdateControls();
}

// Sets the starting filters for the mode, with 1 for yes and 2 for no. In mode 1 they come from
// the user's parameters; elsewhere they are fixed, and a mode not listed starts without filters.
void TFormRiepDt::applyInitialFilters()
{
    int printed = 0, first = 0, second = 0, einvoice = 0;
    switch (mode_) {
    case 0: first = 2; break;
    case 1:
        first = UserDocumentParameters.SummaryFirstFilter;
        second = UserDocumentParameters.SummarySecondFilter;
        break;
    case 3: einvoice = 1; break;
    case 4: second = 2; break;
    case 5:
        if (kind_ == 3)
            first = second = 2;
        break;
    case 6:
        second = 2;
        einvoice = 1;
        break;
    default: break;
    }
    // The two status filters can come from stored parameters, so a value outside 0 to 2, such as
    // 7, is taken as "all" instead of selecting a position that does not exist.
    auto valid = [](int index) { return index >= 0 && index <= 2 ? index : 0; };
    RadioStampati->setItemIndex(printed);
    RadioFilt1->setItemIndex(valid(first));
    RadioFilt2->setItemIndex(valid(second));
    RadioFattEl->setItemIndex(einvoice);
}

// Reads back what SaveDefaultClick stored. A kind other than 2 or 3, including a 0 where nothing
// was saved, means all documents.
void TFormRiepDt::restoreDefaultRange()
{
    const int side = purchase_ ? 1 : 0;
    const int kind = PersonalisationInteger(kDefaultRangeKindLine + side);
    const int value = PersonalisationInteger(kDefaultRangeValueLine + side);
    if (kind == 2) {
        RadioDaN->setChecked(true);
        SpinDa->setValue(value);
    } else if (kind == 3) {
        RadioDaData->setChecked(true);
        int d = 0, m = 0, y = 0;
        SplitDateKey35(value, d, m, y);
        // A stored key that does not give a real date leaves the start date RefreshRange put
        // there, while the "da data" choice still holds.
        const QDate from(y, m, d);
        if (from.isValid())
            DateDa->setDate(from);
    } else {
        RadioTutti->setChecked(true);
    }
}

// The tick counts only where more than one book exists, so a hidden check box cannot change the
// result.
bool TFormRiepDt::severalBooks() const
{
    return !HasSingleSeries() && CheckPiuBoll->isChecked();
}

// Asks whether the widget would be visible if the dialog itself were, so it works before the
// window is on screen. A hidden group also makes its contents count as not shown.
bool TFormRiepDt::shown(const QWidget* widget) const
{
    return widget->isVisibleTo(this);
}

// With no radio button selected the current book is used, and a negative current position becomes
// 0, so the result can always be used as a position.
int TFormRiepDt::chosenBook() const
{
    const int index = RadioBoll->itemIndex();
    return index >= 0 ? index : std::max(GetCurrentSeriesIndex(), 0);
}

// The letters of the chosen books in list order, one for each. A row's position in the check list
// is the book's index, so the list must not be sorted or filtered. With several books and none
// ticked the result is empty, which BuildSelection reports as failure.
QString TFormRiepDt::bookLetters() const
{
    if (!severalBooks())
        return QString(SeriesLetterFromIndex(HasSingleSeries() ? 0 : chosenBook()));
    QString letters;
    for (int i = 0; i < CheckListBoll->count(); ++i)
        if (CheckListBoll->item(i)->checkState() == Qt::Checked)
            letters += SeriesLetterFromIndex(i);
    return letters;
}

// Brings the range, the parameters and the search fields in line with the chosen year and book. It
// also changes the program's current year and current book, not just this window, and replaces the
// numbers and dates in the fields.
void TFormRiepDt::RefreshRange(bool force)
{
    const int year = SpinAnno->value();
    const bool several = severalBooks();
    const int book = HasSingleSeries() ? 0 : chosenBook();
    // When nothing that matters has changed, the numbers and dates entered by the user are kept;
    // clicking the book already selected must not reset them.
    if (!force && year == refreshedYear_ && kind_ == refreshedKind_ && book == refreshedBook_
        && several == refreshedSeveral_)
        return;
    refreshedYear_ = year;
    refreshedKind_ = kind_;
    refreshedBook_ = book;
    refreshedSeveral_ = several;

    // If a caller is already in the middle of an update its guard is put back at the end, and
    // UpdateControls is left to that caller.
    const bool wasUpdating = updating_;
    updating_ = true;
    // The calls below take no arguments and work on the current year and book, so these must be
    // set first.
    CurrentDocumentYear = year;
    SetCurrentSeriesIndex(book);
    int to = kSummaryAllNumbers;
    if (!several) {
        const bool read = GetNextDocumentNumber();
        // The last number used is the one before the next free number: next 58 gives 57, next 1
        // gives 0. If the number cannot be read the upper limit is 0. Several books have no common
        // last number, so they keep kSummaryAllNumbers.
        to = read ? std::max(CurrentDocumentNumber - 1, 0) : 0;
    }
    LoadCurrentDocumentParameters();
    // Must follow the loading of the parameters, because the captions of the extra data fields
    // come from them.
    refreshSearchFields();
    int from = 1;
    const int n = UserDocumentParameters.SummaryDocumentRange;
    if (!several && n != 0 && (mode_ == 1 || mode_ == 5) && !CheckContengono->isChecked()) {
        // A positive setting means the last n documents, a negative one a fixed starting number.
        // With the last number 57, n = 20 gives 57 - 20 + 1 = 38, n = 100 gives -42 and then 1,
        // and n = -5 gives 5. If the last number is 3, that 5 is lowered to 3.
        from = n > 0 ? to - n + 1 : -n;
        from = std::max(std::min(from, to), 1);
    }
    SpinA->setValue(to);
    SpinDa->setValue(from);
    // The spin box reports partial values while a year is typed, such as 20 on the way to 2025,
    // and those must not reach the date fields. For 2023, opened in May, the dates become 1 May
    // 2023 and 31 December 2023.
    if (year >= 1900 && year <= 2400) {
        const QDate first(year, std::clamp(today().month(), 1, 12), 1);
        const QDate last(year, 12, 31);
        DateDa->setDate(first);
        DateA->setDate(last);
        DateIncDa->setDate(first);
        DateIncA->setDate(last);
    }
    updating_ = wasUpdating;
    if (!updating_)
        UpdateControls();
}

void TFormRiepDt::refreshSearchFields()
{
    const int index = ComboSu->currentIndex();
    // clear() would otherwise emit currentIndexChanged, and SearchFieldChange would replace the
    // remembered position with 0. The old position is restored by number, since the list keeps its
    // length and only its texts change.
    const QSignalBlocker block(ComboSu);
    ComboSu->clear();
    ComboSu->addItems(SummarySearchFieldItems());
    ComboSu->setCurrentIndex(std::max(index, 0));
}

// The one place that shows, hides and enables controls, called after nearly every change. Since
// BuildSelection tests visibility, a change here can alter which documents are selected and not
// merely how the window looks. The guard also stops it from calling itself through the controls it
// sets.
void TFormRiepDt::UpdateControls()
{
    if (updating_)
        return;
    updating_ = true;
    const bool numbers = RadioDaN->isChecked();
    const bool dates = RadioDaData->isChecked();
    const bool several = severalBooks();

    SpinDa->setVisible(numbers);
    LabelA->setVisible(numbers);
    SpinA->setVisible(numbers);
    for (int i = 0; i < 6; ++i)
        QuickButtons[i]->setVisible(numbers && SpinA->value() > kQuickRanges[i]);
    ButtonDa1->setVisible(numbers && SpinDa->value() != 1);
    for (QWidget* w : std::initializer_list<QWidget*>{DateDa, LabelDataA, DateA, ComboPeriodo, ButtonOggiGiorno,
                                                      ButtonOggiMese, ButtonOggiAnno})
        w->setVisible(dates);
    LabelAnno->setVisible(!dates);
    SpinAnno->setVisible(!dates);
    // Only a reversed number range disables OK here. ButtonOkClick tests this state again, because
    // Enter in the search field reaches it without pressing the button.
    ButtonOk->setEnabled(!(numbers && SpinA->value() < SpinDa->value()));

    GroupBoll->setVisible(several);
    RadioBoll->setVisible(!several && !HasSingleSeries());

    CheckConsenti->setVisible(mode_ == 0);
    // In mode 0 the preset filters are locked until "Consenti Modifica" is ticked. Locked filters
    // still take part in the selection.
    const bool editable = mode_ != 0 || CheckConsenti->isChecked();
    for (RadioGroupBox* g : {RadioStampati, RadioFilt1, RadioFilt2, RadioFattEl})
        g->setEnabled(editable);
    RadioFattEl->setVisible(kind_ == 1 || kind_ == 5);
    ButtonDefault->setVisible(mode_ == 0);
    ButtonHelp->setVisible(!helpPage_.isEmpty());

    // Hiding the group takes the search text, the field and the phases out of the selection as
    // well, because shown() sees the hidden parent.
    GroupSeleziona->setVisible(mode_ != 2 && mode_ != 4 && !CheckCategoria->isChecked());
    CheckContengono->setVisible(mode_ != 2);
    ComboCerca->setVisible(mode_ != 2);
    const bool containing = CheckContengono->isChecked();
    // A field other than the first stays visible even without a search text, since BuildSelection
    // passes it on whenever the list is shown.
    LabelSu->setVisible(containing || ComboSu->currentIndex() > 0);
    // Visibility is asked relative to the group, so the answer does not depend on whether the
    // group itself is hidden.
    ComboSu->setVisible(LabelSu->isVisibleTo(GroupSeleziona));
    ButtonTabella->setVisible(ComboSu->isVisibleTo(GroupSeleziona));
    CheckEsattamente->setVisible(containing);

    // The collection period of invoices.
    const bool invoices = kind_ == 1 || kind_ == 5;
    // 0 is no choice, 1 collected in a period, 2 not collected before a date. The same numbers
    // become CollectionState in the selection.
    int state = RadioIncassati->isChecked() ? 1 : RadioNonIncassati->isChecked() ? 2 : 0;
    // The collection choice applies to plain invoice summaries in mode 1, and only while the first
    // status filter is on "all". Once a choice exists that filter is no longer a condition,
    // because it is hidden and reset below.
    const bool period = invoices && mode_ == 1 && !CheckDettaglio->isChecked() && !CheckCategoria->isChecked()
                        && (RadioFilt1->itemIndex() <= 0 || state != 0);
    // The radio buttons keep their tick but are hidden, so BuildSelection passes over them and the
    // choice returns when the conditions hold again.
    if (!period)
        state = 0;
    // "Altri ..." gives way to the two radio buttons once ticked, so a ticked "Altri ..." is never
    // visible.
    CheckAltri->setVisible(period && !CheckAltri->isChecked());
    RadioIncassati->setVisible(period && CheckAltri->isChecked());
    RadioNonIncassati->setVisible(period && CheckAltri->isChecked());
    LabelIncDal->setVisible(state == 1);
    DateIncDa->setVisible(state == 1);
    LabelIncAl->setVisible(state != 0);
    DateIncA->setVisible(state != 0);
    LabelIncAl->setText(state == 2 ? QStringLiteral("prima del") : QStringLiteral("al"));
    RadioFilt1->setVisible(state == 0);
    if (state != 0)
        RadioFilt1->setItemIndex(0);

    // The special summaries, one at a time.
    const bool detail = mode_ == 1 && state == 0;
    GroupRiepiloghi->setVisible(detail);
    CheckDettaglio->setVisible(detail);
    CheckCategoria->setVisible(detail);
    CheckIva->setVisible(detail);
    CheckMargine->setVisible(detail && IsSalesDocument() && CanSeePurchaseCosts());
    CheckConai->setVisible(detail && IsConaiByWeight());
    const bool exemptions = CheckConai->isVisibleTo(GroupRiepiloghi) && CheckConai->isChecked()
                            && IsConaiExemptionAvailable();
    for (QRadioButton* r : {RadioConaiEsenti, RadioConaiNonEsenti, RadioConaiTutti})
        r->setVisible(exemptions);
    QCheckBox* const special[] = {CheckDettaglio, CheckCategoria, CheckMargine, CheckConai, CheckIva};
    // The special summary that is ticked and not hidden stays enabled, so that it can be unticked,
    // and the others are disabled until then. Ticks on hidden boxes do not count, otherwise they
    // could lock the visible ones.
    QCheckBox* on = nullptr;
    for (QCheckBox* c : special)
        if (c->isChecked() && !c->isHidden())
            on = c;
    for (QCheckBox* c : special)
        c->setEnabled(!on || c == on);

    // The processing phases.
    CheckFase->setVisible(DocumentParameters.ProcessingPhases && mode_ != 0);
    // The box must be both visible and ticked, so a tick left from other parameters does not bring
    // up the phase fields.
    const bool phases = CheckFase->isVisibleTo(GroupSeleziona) && CheckFase->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{LabelTipoLavCaption, EditTipoLav, ButtonTipoLav, LabelTipoLav,
                                                      LabelFaseCaption, EditFase, ButtonFase, LabelFase,
                                                      RadioFasiConcluse})
        w->setVisible(phases);
    updating_ = false;
}

// Translates the controls into a selection without changing them. It returns false, with the
// selection untouched, only when no book is chosen. A choice that is hidden at that moment is
// mostly left out, so UpdateControls must have run after the last change.
bool TFormRiepDt::BuildSelection(SummarySelection& s) const
{
    const QString books = bookLetters();
    if (books.isEmpty())
        return false;
    // Starting from the defaults matters: with "tutti" no number limits are written below, and a
    // field of a hidden control keeps its default.
    s = SummarySelection();
    s.Series = books;
    if (RadioDaData->isChecked()) {
        s.FromDate = dateKey31(DateDa->date());
        s.ToDate = dateKey31(DateA->date());
        // A date range may cross the end of a year, so both years are recorded: 15/12/2023 to
        // 10/01/2024 gives 2023 and 2024. The year field is hidden in this case and is not used.
        s.FirstYear = DateDa->date().year();
        s.LastYear = DateA->date().year();
    } else {
        s.FirstYear = s.LastYear = SpinAnno->value();
        if (RadioDaN->isChecked()) {
            s.FromNumber = SpinDa->value();
            s.ToNumber = SpinA->value();
        }
    }
    // A group with nothing selected reports -1, which is taken as 0, "all".
    auto index = [](const RadioGroupBox* g) { return std::max(g->itemIndex(), 0); };
    s.Printed = index(RadioStampati);
    s.FirstStatus = index(RadioFilt1);
    s.SecondStatus = index(RadioFilt2);
    s.EInvoice = shown(RadioFattEl) ? index(RadioFattEl) : 0;
    s.SearchField = shown(ComboSu) ? std::max(ComboSu->currentIndex(), 0) : 0;
    if (shown(CheckContengono) && CheckContengono->isChecked())
        s.SearchText = ComboCerca->currentText().trimmed().toUpper();
    s.Exact = shown(CheckEsattamente) && CheckEsattamente->isChecked();
    if (shown(CheckFase) && CheckFase->isChecked()) {
        // toInt gives 0 for an empty or unreadable field, so 0 stands for a field left blank.
        s.WorkType = EditTipoLav->text().trimmed().toInt();
        s.Phase = EditFase->text().trimmed().toInt();
        s.PhasesConcluded = index(RadioFasiConcluse);
    }
    auto on = [this](const QCheckBox* c) { return shown(c) && c->isChecked(); };
    s.Margin = on(CheckMargine);
    // The margin summary needs the rows of the documents, so it switches the detail on even though
    // its own box is not ticked: Margin alone gives Margin and Detail both true.
    s.Detail = on(CheckDettaglio) || s.Margin;
    s.Category = on(CheckCategoria);
    s.Vat = on(CheckIva);
    s.ConaiOnly = on(CheckConai);
    if (s.ConaiOnly && shown(RadioConaiEsenti))
        s.ConaiMode = RadioConaiEsenti->isChecked() ? 1 : RadioConaiNonEsenti->isChecked() ? 2 : 0;
    if (shown(RadioIncassati) && RadioIncassati->isChecked()) {
        s.CollectionState = 1;
        s.CollectionFrom = dateKey31(DateIncDa->date());
        s.CollectionTo = dateKey31(DateIncA->date());
    } else if (shown(RadioNonIncassati) && RadioNonIncassati->isChecked()) {
        s.CollectionState = 2;
        // The window asks only for the "prima del" date here, so a fixed early date serves as the
        // open lower end of the period.
        s.CollectionFrom = MakeDateKey31(1, 1, 1980);
        s.CollectionTo = dateKey31(DateIncA->date());
    }
    return true;
}

// --- Handlers --------------------------------------------------------------------------------------

void TFormRiepDt::RangeModeClick()
{
    UpdateControls();
    focusSearch();
}

void TFormRiepDt::SeveralBooksClick()
{
    RefreshRange(false);
    UpdateControls();
    focusSearch();
}

void TFormRiepDt::BookClick()
{
    RefreshRange(false);
    focusSearch();
}

void TFormRiepDt::YearChange()
{
    // Prepare and ApplyConfigurationLines set the year themselves and call RefreshRange
    // afterwards, when the book is set too; without the test it would run too early.
    if (!updating_)
        RefreshRange(false);
}

void TFormRiepDt::AllBooksClick()
{
    // Only when every book is ticked does the button untick them all; with even one missing it
    // ticks them all. The state is read in full before anything changes, and the caption then
    // names the next action.
    bool all = true;
    for (int i = 0; i < CheckListBoll->count(); ++i)
        all = all && CheckListBoll->item(i)->checkState() == Qt::Checked;
    for (int i = 0; i < CheckListBoll->count(); ++i)
        CheckListBoll->item(i)->setCheckState(all ? Qt::Unchecked : Qt::Checked);
    ButtonTutti->setText(all ? QStringLiteral("Attiva tutti") : QStringLiteral("Disattiva tutti"));
    ButtonTutti->setToolTip(all ? QStringLiteral("Consente di attivare tutti i bollettari")
                                : QStringLiteral("Consente di disattivare tutti i bollettari"));
}

void TFormRiepDt::QuickRangeClick(int n)
{
    // Keeps the upper number and moves the lower one so that n numbers remain: 57 with n = 10
    // gives 57 - 10 + 1 = 48. When fewer than n exist the range starts at 1.
    SpinDa->setValue(std::max(SpinA->value() - n + 1, 1));
    focusSearch();
}

void TFormRiepDt::FromOneClick()
{
    SpinDa->setValue(1);
    focusSearch();
}

void TFormRiepDt::TodayClick(int which)
{
    // The argument chooses the period: 0 the day, 1 the whole month, any other value the whole
    // year.
    const QDate now = today();
    if (which == 0)
        setDateRange(now, now);
    else if (which == 1)
        setDateRange(QDate(now.year(), now.month(), 1), QDate(now.year(), now.month(), now.daysInMonth()));
    else
        setDateRange(QDate(now.year(), 1, 1), QDate(now.year(), 12, 31));
}

void TFormRiepDt::PeriodSelect(int index)
{
    QDate from, to;
    // Months and quarters apply to the year of the start date already in the window, so a user
    // looking at 2022 who picks a month stays in 2022.
    if (SummaryPeriodRange(index, DateDa->date().year(), from, to))
        setDateRange(from, to);
}

void TFormRiepDt::setDateRange(const QDate& from, const QDate& to)
{
    DateDa->setDate(from);
    DateA->setDate(to);
    UpdateControls();
    focusSearch();
}

void TFormRiepDt::focusSearch()
{
    // The search field takes the focus after most choices, so the user can type at once; it is
    // left alone in the modes where it is not shown.
    if (shown(ComboCerca) && ComboCerca->isEnabled())
        ComboCerca->setFocus();
}

void TFormRiepDt::SearchTextEdited(const QString& text)
{
    // Typing a text turns the search on and clearing it turns it off. The lower number goes back
    // to 1 so that the search covers all documents up to the upper number and not just the last
    // few proposed by RefreshRange.
    CheckContengono->setChecked(!IsBlank(text));
    if (!IsBlank(text))
        SpinDa->setValue(1);
    UpdateControls();
}

void TFormRiepDt::setSearchText(const QString& text)
{
    // An unchanged text leaves everything as it is, including the "esattamente" tick.
    if (text == ComboCerca->currentText())
        return;
    ComboCerca->setEditText(text);
    // setEditText does not emit textEdited, so the handler is called by hand. A value picked from
    // a table or archive is complete, so an exact match is then requested.
    SearchTextEdited(text);
    CheckEsattamente->setChecked(true);
}

void TFormRiepDt::SearchFieldChange()
{
    // Stored at once, not only on closing. An empty list reports -1, which is kept as 0.
    SummarySearchFieldIndex = std::max(ComboSu->currentIndex(), 0);
    UpdateControls();
}

void TFormRiepDt::PartySearchClick()
{
    RecArchivio* archive = (purchase_ ? SuppliersArchive : CustomersArchive).get();
    QString result;
    PickArchiveFieldValue(FieldRole::PartyName, archive, ComboCerca->currentText(), false, result);
    // An empty result means nothing was picked, and the field and text already chosen stay.
    if (IsBlank(result))
        return;
    // Position 1 is "Ragione Sociale", the field the picked name belongs to. The text is set
    // afterwards, so the search refers to the right field from the start.
    ComboSu->setCurrentIndex(1);
    setSearchText(result.trimmed());
}

void TFormRiepDt::TableClick()
{
    // The archive follows the side, suppliers for purchases and customers for sales, and the
    // tables opened below depend on it.
    RecArchivio* archive = (purchase_ ? SuppliersArchive : CustomersArchive).get();
    const int index = ComboSu->currentIndex();
    const QString current = ComboCerca->currentText();
    QString result;
    // This test must come first: position 11 also lies inside the range of kSearchFieldRoles,
    // where its role is 0 and would name no field.
    if (index == kCollectionTypeField) {
        ChooseCollectionPaymentType(archive, !purchase_, true, result, current);
        const int bracket = result.indexOf(u'[');
        // Whatever follows the first bracket is dropped, so "Bonifico [2]" becomes "Bonifico " and
        // loses its last blank in the trim below.
        if (bracket >= 0)
            result = result.left(bracket);
    } else if (index >= 1 && index < int(std::size(kSearchFieldRoles)) && archive) {
        PickFieldTableValue(archive, current, true, result, kSearchFieldRoles[index]);
    } else if (index >= kSummaryFixedSearchFields) {
        // Turns the list position back into a question number counted from 1: the first entry
        // after the fixed ones gives q = 1, stored at position 0 of the arrays.
        const int q = index - kSummaryFixedSearchFields + 1;
        const QString name = DocumentParameters.ExtraDataQuestion[size_t(q - 1)];
        const int field = FindArchiveFieldReferencedInText(archive, DocumentParameters.ExtraDataDefaultAnswer[size_t(q - 1)]);
        // When the default answer of the question refers to a field of the archive, the values
        // come from that field's table; otherwise the question has its own table of answers.
        const QString table = archive && field >= 1 && field <= archive->Arita
                                  ? archive->DatiCampi[size_t(field)].NFTAB + QStringLiteral(".tab")
                                  : GetAnswersTableFile(q);
        PickValueFromTable(name, QString(), table, result, 0, true, true, false, current);
    } else {
        // Used for "< Tutti i Dati >" and "Numero Documento", which have no table of their own,
        // and for the party fields when there is no archive.
        PickValueFromTable(QStringLiteral("Dati Riepilogo"), QString(), QStringLiteral("DatiRiep.tab"), result, 0, true,
                           true, false, current);
    }
    result = result.trimmed();
    if (!result.isEmpty())
        setSearchText(result);
}

void TFormRiepDt::WorkTypeClick()
{
    QString result;
    // The argument -1 asks for the table of work types. Zero or a positive number, as in
    // PhaseClick, names the phases of that type.
    PickValueFromTable(QStringLiteral("Tipo di lavorazione del documento"), QStringLiteral("Tipo di Lavorazione"),
                       GetProductionPhaseTableName(-1), result, 0, true, true, false, EditTipoLav->text());
    if (IsBlank(result))
        return;
    EditTipoLav->setText(result);
    // Setting the text from code does not emit editingFinished, so the range check and the
    // description are requested by hand.
    PhaseFieldExit(EditTipoLav);
}

void TFormRiepDt::PhaseClick()
{
    QString result;
    // The phases offered are those of the work type now in the field, with a blank type read as 0,
    // so the type should be chosen first.
    PickValueFromTable(QStringLiteral("Fasi di lavorazione del documento(") + LabelTipoLav->text() + u')',
                       QStringLiteral("NumeroFase"), GetProductionPhaseTableName(EditTipoLav->text().trimmed().toInt()),
                       result, 0, true, true, false, EditFase->text());
    if (IsBlank(result))
        return;
    EditFase->setText(result);
    PhaseFieldExit(EditFase);
}

void TFormRiepDt::PhaseFieldExit(QLineEdit* field)
{
    // The number is rewritten within 0 to 65025 before its description is looked up, so the labels
    // always refer to the number shown.
    field->setText(ReformatIntegerClamped(field->text(), 0, 65025));
    showPhaseComments();
}

// Shows the descriptions of the two numbers. The lookup names no table and works on the one loaded
// just before it, so each load must stay directly ahead of its lookup. The texts start empty, so a
// blank number clears its label.
void TFormRiepDt::showPhaseComments()
{
    QString type, phase;
    if (!IsBlank(EditTipoLav->text())) {
        LoadLookupTable(GetLookupTablePath(GetProductionPhaseTableName(-1), false), true);
        LookupTableComment(QString(), EditTipoLav->text().trimmed(), QString(), type);
    }
    if (!IsBlank(EditFase->text())) {
        LoadLookupTable(GetLookupTablePath(GetProductionPhaseTableName(EditTipoLav->text().trimmed().toInt()), false),
                        true);
        LookupTableComment(QString(), EditFase->text().trimmed(), QString(), phase);
    }
    LabelTipoLav->setText(type);
    LabelFase->setText(phase);
}

void TFormRiepDt::SpecialSummaryClick()
{
    UpdateControls();
    focusSearch();
}

void TFormRiepDt::CollectionClick()
{
    UpdateControls();
    focusSearch();
}

void TFormRiepDt::ClearCollectionChoice()
{
    setCheckedQuietly(RadioIncassati, false);
    setCheckedQuietly(RadioNonIncassati, false);
    // With both unticked the collection state returns to 0, which brings the first status filter
    // and the special summaries back into view.
    UpdateControls();
}

bool TFormRiepDt::eventFilter(QObject* watched, QEvent* event)
{
    // The first click of the double click has already ticked the button, so the choice is cleared
    // here. Returning true keeps the second press from the button, which would otherwise tick
    // itself again on release.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == RadioIncassati || watched == RadioNonIncassati)) {
        ClearCollectionChoice();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Configurations --------------------------------------------------------------------------------

std::vector<QString> TFormRiepDt::ConfigurationLines() const
{
    // The order is the file format: ApplyConfigurationLines reads each value by its position,
    // counted from 1, so entries must not be moved or removed. There are 31 of them, and a new one
    // goes after the last.
    std::vector<QString> lines = {
        numberLine(ComboSu->currentIndex()),
        flagLine(CheckContengono->isChecked()),
        flagLine(CheckDettaglio->isChecked()),
        flagLine(CheckCategoria->isChecked()),
        withoutControlCharacters(ComboCerca->currentText()),
        QString::number(dayNumber(DateDa->date())),
        QString::number(dayNumber(DateA->date())),
        QString::number(dayNumber(DateIncDa->date())),
        QString::number(dayNumber(DateIncA->date())),
        flagLine(RadioTutti->isChecked()),
        flagLine(RadioDaN->isChecked()),
        flagLine(RadioDaData->isChecked()),
        flagLine(RadioIncassati->isChecked()),
        flagLine(RadioNonIncassati->isChecked()),
        numberLine(RadioFattEl->itemIndex()),
        numberLine(RadioStampati->itemIndex()),
        numberLine(RadioFilt1->itemIndex()),
        numberLine(RadioBoll->itemIndex()),
        numberLine(RadioFilt2->itemIndex()),
        numberLine(SpinDa->value()),
        numberLine(SpinA->value()),
        numberLine(SpinAnno->value()),
        EditTipoLav->text(),
        EditFase->text(),
        numberLine(RadioFasiConcluse->itemIndex()),
        flagLine(CheckMargine->isChecked()),
        flagLine(CheckConai->isChecked()),
        flagLine(RadioConaiEsenti->isChecked()),
        flagLine(RadioConaiNonEsenti->isChecked()),
        flagLine(RadioConaiTutti->isChecked()),
        flagLine(CheckIva->isChecked()),
    };
    // Empty lines fill the space up to the marker, which therefore always falls on line
    // kSummaryChoiceLines. Since blank is read as zero or false, the unused lines are harmless to
    // the reader.
    lines.resize(kSummaryChoiceLines - 1);
    lines.push_back(QString::fromLatin1(kConfigurationMarker));
    return lines;
}

// Puts the lines of a configuration into the controls. A number that cannot be read counts as 0
// and the rest is still applied; the result is true when that happened, so true means an error
// here.
bool TFormRiepDt::ApplyConfigurationLines(const std::vector<QString>& lines)
{
    // Lines are counted from 1 as in the file, and those beyond the end are read as blank, so a
    // shorter file can still be loaded.
    auto line = [&lines](int n) { return size_t(n - 1) < lines.size() ? lines[size_t(n - 1)] : QString(); };
    bool error = false;
    auto number = [&](int n) {
        const QString text = line(n).trimmed();
        // A blank line is a valid zero, the form numberLine gives it, while a text such as "abc"
        // also yields 0 but raises the error.
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            error = true;
        return ok ? value : 0;
    };
    auto flag = [&](int n) { return line(n) == u"1"; };
    auto date = [&](int n, QDateEdit* edit) {
        const int day = number(n);
        // A blank or zero day leaves in place the date that RefreshRange has proposed.
        if (day > 0)
            edit->setDate(DateValueToQDate(day));
    };

    // The year and the book first: the to number is read again from them (line 21 is not used).
    updating_ = true;
    const int year = number(22);
    if (year > 0)
        SpinAnno->setValue(year);
    const int book = number(18);
    // The file may come from a set-up with more books than this one; a position that does not
    // exist leaves the current choice.
    if (book >= 0 && book < RadioBoll->count())
        RadioBoll->setItemIndex(book);
    updating_ = false;
    // RefreshRange overwrites the numbers and dates, so it must run before the saved ones are
    // applied below. Without force it does nothing when the year and the book are the ones already
    // read.
    RefreshRange(false);

    updating_ = true;
    ComboSu->setCurrentIndex(std::clamp(number(1), 0, ComboSu->count() - 1));
    CheckContengono->setChecked(flag(2));
    CheckDettaglio->setChecked(flag(3));
    CheckCategoria->setChecked(flag(4));
    ComboCerca->setEditText(withoutControlCharacters(line(5)));
    date(6, DateDa);
    date(7, DateA);
    date(8, DateIncDa);
    date(9, DateIncA);
    if (flag(11))
        RadioDaN->setChecked(true);
    else if (flag(12))
        RadioDaData->setChecked(true);
    else
        RadioTutti->setChecked(true);
    const bool collected = flag(13);
    const bool notCollected = flag(14);
    setCheckedQuietly(RadioIncassati, collected);
    // If a file carries both flags, the collected one wins, since the two cannot hold together.
    setCheckedQuietly(RadioNonIncassati, notCollected && !collected);
    if (collected || notCollected)
        CheckAltri->setChecked(true);
    auto index = [&](int n, RadioGroupBox* g) {
        const int i = number(n);
        // A position outside the group falls back to the first choice, so the group is never left
        // without a selection.
        g->setItemIndex(i >= 0 && i < g->count() ? i : 0);
    };
    index(15, RadioFattEl);
    index(16, RadioStampati);
    index(17, RadioFilt1);
    index(19, RadioFilt2);
    SpinDa->setValue(std::clamp(number(20), 0, kSummaryAllNumbers));
    EditTipoLav->setText(line(23));
    EditFase->setText(line(24));
    index(25, RadioFasiConcluse);
    CheckMargine->setChecked(flag(26));
    CheckConai->setChecked(flag(27));
    if (flag(28))
        RadioConaiEsenti->setChecked(true);
    else if (flag(29))
        RadioConaiNonEsenti->setChecked(true);
    else
        RadioConaiTutti->setChecked(true);
    CheckIva->setChecked(flag(31));
    updating_ = false;
    // The file holds only the numbers of the work type and phase, so their descriptions are looked
    // up again.
    showPhaseComments();
    UpdateControls();
    return error;
}

bool TFormRiepDt::SalvaIn(const QString& path)
{
    TextFile file;
    bool ok = file.OpenRewrite(path);
    if (ok) {
        for (const QString& line : ConfigurationLines())
            file.WriteLine(line);
        ok = file.Close();
    }
    // The input/output check runs whether or not the file was opened, being the first operand.
    // Either failure then gives the message and false.
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")) || !ok) {
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), path);
        return false;
    }
    return true;
}

bool TFormRiepDt::CaricaDa(const QString& path)
{
    TextFile file;
    if (!file.OpenRead(path)) {
        CheckReadIOResult(QStringLiteral("CaricaDa"));
        return false;
    }
    std::vector<QString> lines;
    // Reads no more than the lines of the format, so a longer file does not cost anything.
    while (!file.AtEnd() && lines.size() < size_t(kSummaryChoiceLines))
        lines.push_back(file.ReadLine());
    file.Close();
    CheckReadIOResult(QStringLiteral("CaricaDa"));
    // Numbers that could not be read are reported with the file's path, but the configuration
    // stays applied and the result is still true. False means that the file could not be opened.
    ReportNumericError(ApplyConfigurationLines(lines), path);
    return true;
}

void TFormRiepDt::SalvaInClick()
{
    const QString path = ChooseConfigurationFile({}, {}, {}, QString::fromLatin1(kSummaryChoiceFamily), {}, {}, {},
                                                 true, false, false);
    // A blank path means that no file was chosen, and nothing is written.
    if (!IsBlank(path))
        SalvaIn(path);
}

void TFormRiepDt::CaricaDaClick()
{
    const QString path = ChooseConfigurationFile({}, {}, {}, QString::fromLatin1(kSummaryChoiceFamily), {}, {}, {},
                                                 false, false, false);
    if (!IsBlank(path))
        CaricaDa(path);
}

void TFormRiepDt::SaveDefaultClick()
{
    const int side = purchase_ ? 1 : 0;
    // These are references into the personalisation data, so the assignments below change it
    // directly. Only the start of the range is kept; the end is proposed afresh at each opening by
    // RefreshRange.
    int& kind = PersonalisationInteger(kDefaultRangeKindLine + side);
    int& value = PersonalisationInteger(kDefaultRangeValueLine + side);
    if (RadioDaN->isChecked()) {
        kind = 2;
        value = SpinDa->value();
    } else if (RadioDaData->isChecked()) {
        const QDate from = DateDa->date();
        kind = 3;
        // This key must remain the one restoreDefaultRange takes apart with SplitDateKey35.
        value = MakeDateKey35(from.day(), from.month(), from.year());
    } else {
        kind = 1;
        // Clears a number or date left by an earlier default, which has no meaning for "tutti".
        value = 0;
    }
}

void TFormRiepDt::ButtonHelpClick()
{
    OpenHelpPage(helpPage_);
}

void TFormRiepDt::ButtonOkClick()
{
    // Enter in the search field arrives here even while the button is disabled for a reversed
    // number range.
    if (!ButtonOk->isEnabled())
        return;
    // With no book chosen there is nothing to list, so the window closes as if cancelled and
    // Confirmed stays unset.
    if (!BuildSelection(Chosen)) {
        reject();
        return;
    }
    if (RadioDaData->isChecked())
        CurrentDocumentYear = Chosen.FirstYear;
    const QString searched = ComboCerca->currentText().trimmed();
    if (!searched.isEmpty()) {
        // Removing the text before putting it in front keeps each one once, newest first: after
        // "Rossi", "Bianchi", a new search for "Bianchi" gives "Bianchi", "Rossi". The comparison
        // distinguishes upper and lower case.
        SummarySearchHistory.removeAll(searched);
        SummarySearchHistory.prepend(searched);
    }
    // ChooseSummaryDocuments looks at this flag and not at the dialog result, so it must be set
    // before closing.
    Confirmed = true;
    accept();
}

void TFormRiepDt::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this);
    QDialog::showEvent(event);
    // Comes after the base class has handled the event, so that the search field ends up with the
    // focus when the window opens.
    focusSearch();
}

void TFormRiepDt::done(int result)
{
    // Both accept and reject pass through here, so the search field is remembered even when the
    // window is cancelled.
    SummarySearchFieldIndex = std::max(ComboSu->currentIndex(), 0);
    QDialog::done(result);
}

// --- Entry -----------------------------------------------------------------------------------------

bool ChooseSummaryDocuments(int mode, SummarySelection& selection)
{
    TFormRiepDt form(mode);
    // Must come before the window is shown: the constructor only creates and connects the
    // controls, and the books and search fields are still empty.
    form.Prepare();
    ShowFormModal(form);
    // On cancel the caller's selection is left exactly as it was.
    if (!form.Confirmed)
        return false;
    selection = form.Chosen;
    // The message only informs: the selection has already been handed over and the result is still
    // true. Reversed dates can get this far because UpdateControls disables OK for reversed
    // numbers only.
    if (selection.ToNumber < selection.FromNumber || selection.ToDate < selection.FromDate)
        ShowError(QStringLiteral("Intervallo errato"));
    return true;
}

}  // namespace zel
