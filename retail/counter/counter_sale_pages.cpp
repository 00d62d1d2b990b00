// The pages of the counter window under the grid: totals, article information, the sale's data,
// options, printing, the touch keys, the keypad and the keyboard.
#include "retail/counter/counter_sale_form.h"

#include "accounting/journal_posting_frame.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/element_photos.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/layout_builder.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/active_warehouse.h"
#include "documents/article_lookup.h"
#include "documents/detail_prices.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "retail/counter/counter_output.h"
#include "retail/counter/counter_posting.h"
#include "retail/counter/counter_row_entry.h"
#include "documents/text_import_parameters_form.h"
#include "documents/goods/price_tables.h"
#include "retail/retail_services.h"
#include "warehouse/article_rows_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Builds the tab pages of the counter window and translates between tab positions and page codes.
// buildPages calls one builder per page, and the builders fill the form's widget members and
// connect their signals to the form's handlers. The touch, keypad and keyboard pages share addKey,
// which sends a key's text to KeypadKey. pageCodes_ runs parallel to the tabs, and PageCode,
// PageIndexOf and PageIndexForCode depend on that. Handlers on the options page reach the journal
// frame, which is created later, so they must not fire while the pages are being built.
constexpr int kBlue = 0xFF0000;

}  // namespace

// Creates the tab widget first and then adds the pages in a fixed order, from Totali at index 0 to
// Tastiera at index 8. PageIndexForCode falls back to index 0, so the totals page has to stay
// first.
QWidget* TFormVenDet::buildPages()
{
    PageControl1 = new QTabWidget(this);
    // Adding the tab and recording its code happen together, so that pageCodes_[i] is the code of
    // tab i. A tab added, removed or moved without the same change in pageCodes_ would shift the
    // lookups after it.
    const auto addPage = [this](QWidget* page, const QString& caption, int code) {
        PageControl1->addTab(page, caption);
        pageCodes_.push_back(code);
    };
    addPage(buildTotalsPage(), QStringLiteral("Totali"), kCounterPageTotals);
    addPage(buildOptionsPage(), QStringLiteral("Parametri"), kCounterPageOptions);
    addPage(buildInfoPage(), QStringLiteral("Info"), kCounterPageInfo);
    addPage(buildDataPage(), QStringLiteral("Dati "), kCounterPageData);
    addPage(buildPrintPage(), QStringLiteral("Stampa"), kCounterPagePrint);
    // Created after the options page, whose handlers use this pointer; they run on later signals,
    // when it is set. It has no parent here and gets one when the tab widget takes it in.
    FrameDatPnco1 = new TFrameDatPnco;
    addPage(FrameDatPnco1, QStringLiteral("Prima Nota"), kCounterPageJournal);
    addPage(buildTouchPage(), QStringLiteral("Touch-screen"), kCounterPageTouch);
    addPage(buildKeypadPage(), QStringLiteral("Tastierino"), kCounterPageKeypad);
    addPage(buildKeyboardPage(), QStringLiteral("Tastiera"), kCounterPageKeyboard);
    // Connected last because a tab widget announces its first tab as the new current page.
    // Connecting earlier would run PageChanged with the form half built.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormVenDet::PageChanged);
    return PageControl1;
}

// Lays out three blocks side by side: the sale's totals in columns 0 and 1, the current article's
// figures in columns 2 and 3, and the sales analysis in column 6. Empty column 5 takes the spare
// width and so pushes the analysis to the right edge.
QWidget* TFormVenDet::buildTotalsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The position in this list is the index into totalCaptions and totalValues, so code that
    // fills the values relies on this order: 0 is Imponibile, 2 is Totale, 4 is Esente.
    const char* const captions[] = {"Imponibile", "Imposta", "Totale", "Sconto", "Esente"};
    for (int i = 0; i < 5; ++i) {
        totalCaptions[size_t(i)] = new QLabel(QString::fromUtf8(captions[i]), page);
        totalValues[size_t(i)] = new QLabel(page);
        totalValues[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totalValues[size_t(i)]->setMinimumWidth(120);
        grid->addWidget(totalCaptions[size_t(i)], i, 0);
        grid->addWidget(totalValues[size_t(i)], i, 1);
    }
    // Takes the label members by reference to pointer, so the new labels are stored in the form
    // and not just in local copies.
    const auto pair = [&](QLabel*& caption, QLabel*& value, const QString& text, int row) {
        caption = new QLabel(text, page);
        value = new QLabel(page);
        value->setMinimumWidth(120);
        grid->addWidget(caption, row, 2);
        grid->addWidget(value, row, 3);
    };
    pair(LabelPrezzo, LabelPrezzoV, QStringLiteral("Prezzo di Vendita"), 0);
    pair(LabelScontato, LabelScontatoV, QStringLiteral("Prezzo scontato"), 1);
    pair(LabelGiac, LabelGiacV, QStringLiteral("Qtà in Mag."), 2);
    pair(LabelScMin, LabelScMinV, QStringLiteral("Scorta minima "), 3);
    pair(LabelRestano, LabelRestanoV, QStringLiteral("Restano"), 4);
    LabelMag = new QLabel(page);
    LabelMagazzini = new QLabel(page);
    grid->addWidget(LabelMag, 0, 4);
    grid->addWidget(LabelMagazzini, 1, 4);
    GroupBoxAnalisi = new QGroupBox(QStringLiteral(" Analisi Vendite "), page);
    auto* analysis = new QGridLayout(GroupBoxAnalisi);
    analysis->setVerticalSpacing(1);
    for (int i = 0; i < 4; ++i) {
        analysisLabels[size_t(i)] = new QLabel(GroupBoxAnalisi);
        // A click on the caption edits the category list.
        analysisLabels[size_t(i)]->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so mouse events on it reach the form through its event
        // filter.
        analysisLabels[size_t(i)]->installEventFilter(this);
        analysisCombos[size_t(i)] = new QComboBox(GroupBoxAnalisi);
        analysisCombos[size_t(i)]->setEditable(true);
        analysisCombos[size_t(i)]->setMinimumWidth(140);
        analysis->addWidget(analysisLabels[size_t(i)], i, 0);
        analysis->addWidget(analysisCombos[size_t(i)], i, 1);
        // textActivated is sent when the user picks an entry, not when code changes the selection,
        // so filling the combo does not call AnalysisCategoryChosen. The index i is captured by
        // value because the loop variable is gone by the time the handler runs.
        connect(analysisCombos[size_t(i)], &QComboBox::textActivated, this,
                [this, i](const QString& entry) { AnalysisCategoryChosen(i, entry); });
    }
    grid->addWidget(GroupBoxAnalisi, 0, 6, 6, 1);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(5, 1);
    return page;
}

// Fills a grid with four caption and value pairs per row by advancing a shared row and column.
// Positions are not written out, so inserting or removing a pair moves those after it. After the
// heading on row 0, Prezzo 1 to 4 take row 1 and Prezzo 5 opens row 2.
QWidget* TFormVenDet::buildInfoPage()
{
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    auto* body = new QWidget(page);
    auto* grid = new QGridLayout(body);
    grid->setVerticalSpacing(1);
    int row = 0;
    int column = 0;
    // Places the next pair and returns its value label. The caption pointer is handed back on
    // request, for captions the form keeps in a member; the others are owned by body alone.
    const auto pair = [&](const QString& caption, QLabel** captionOut = nullptr) {
        auto* c = new QLabel(caption, body);
        auto* v = new QLabel(body);
        SetLabelTextColour(v, kBlue);
        grid->addWidget(c, row, column * 2);
        grid->addWidget(v, row, column * 2 + 1);
        // A pair takes two grid columns, so pair 3 sits in columns 6 and 7, after which the count
        // restarts on the next row.
        if (++column == 4) {
            column = 0;
            ++row;
        }
        if (captionOut)
            *captionOut = c;
        return v;
    };
    LabelInfo = new QLabel(QStringLiteral("Totale:"), body);
    grid->addWidget(LabelInfo, row++, 0, 1, 8);
    for (int n = 0; n < 5; ++n) {
        LabelPrezzi[size_t(n)] = pair(QStringLiteral("Prezzo ") + QString::number(n + 1));
        // The filter is on the price value, not on its caption, so mouse events on the figure
        // itself are what the form receives.
        LabelPrezzi[size_t(n)]->installEventFilter(this);
    }
    LabelScontoConsV = pair(QStringLiteral("Sconto consigliato"));
    LabelScontoEffV = pair(QStringLiteral("Sconto effettivo"));
    BtnListino = PlainButton(QStringLiteral("Listino applicato"), body);
    connect(BtnListino, &QPushButton::clicked, this, &TFormVenDet::SceltaListinoClick);
    BtnCosti = PlainButton(QStringLiteral("Costi"), body);
    // The counter's output commands connect it to the cost analysis.
    LabelListinoV = new QLabel(body);
    grid->addWidget(BtnListino, row, column * 2);
    grid->addWidget(LabelListinoV, row, column * 2 + 1);
    // Repeats the lambda's advance by hand, because this cell starts with a button where the
    // lambda would create a caption. Here column goes from 3 to 4, so Prezzo medio starts row 3.
    if (++column == 4) {
        column = 0;
        ++row;
    }
    LabelPrezzoMedioV = pair(QStringLiteral("Prezzo medio"));
    const char* const costs[] = {"C. ultimo", "C. penult.", "C. terzult."};
    for (int i = 0; i < 3; ++i)
        LabelCostiV[size_t(i)] = pair(QString::fromUtf8(costs[i]), &LabelCosti[size_t(i)]);
    LabelCostoMedioV = pair(QStringLiteral("C. medio"), &LabelCostoMedio);
    LabelRicaricoV = pair(QStringLiteral("Ricarico articolo"), &LabelRicarico);
    LabelRicaricoEffV = pair(QStringLiteral("Ricarico effettivo"), &LabelRicaricoEff);
    LabelCuIvaV = pair(QStringLiteral("C.u.+ IVA"), &LabelCuIva);
    LabelPrezzoIvaV = pair(QStringLiteral("Prezzo IVA esclusa"), &LabelPrezzoIva);
    LabelImportoIvaV = pair(QStringLiteral("Importo IVA esclusa"), &LabelImportoIva);
    LabelIvaPrezzi = pair(QString());
    LabelIvaCosti = pair(QString());
    LabelFornitoriV = pair(QStringLiteral("Fornitori:"));
    LabelInfoRighe[0] = pair(QString());
    LabelInfoRighe[1] = pair(QString());
    // The last row is only partly filled: row is 6 and column 3 after the final pair, so the
    // button lands on row 7 and the stretch on row 8. If the pairs ended exactly on a full row,
    // row would already have advanced and a gap would appear above the button.
    grid->addWidget(BtnCosti, row + 1, 0);
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(row + 2, 1);
    outer->addWidget(body, 1);
    auto* photo = new QVBoxLayout;
    CheckBoxFoto = new QCheckBox(QStringLiteral("Foto"), page);
    ImagePhoto = new QLabel(page);
    // A fixed size keeps the page's layout from moving when the picture changes or is missing.
    ImagePhoto->setFixedSize(150, 110);
    ImagePhoto->setAlignment(Qt::AlignCenter);
    photo->addWidget(CheckBoxFoto);
    photo->addWidget(ImagePhoto);
    photo->addStretch(1);
    outer->addLayout(photo);
    // toggled also fires when code changes the box, so restoring the option can refresh the form
    // as well as a click can.
    connect(CheckBoxFoto, &QCheckBox::toggled, this, [this] { RefreshCounterForm(); });
    return page;
}

// Puts the sale's number, date, customer and categories in one group box and the preset prices
// with the store button beside it. The group's grid is eight columns wide, four label and field
// pairs, and the rows below are computed to match it.
QWidget* TFormVenDet::buildDataPage()
{
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    GroupBoxDati = new QGroupBox(page);
    auto* grid = new QGridLayout(GroupBoxDati);
    SpinEditNumero = new QSpinBox(GroupBoxDati);
    // A QSpinBox stops at 99 unless told otherwise, and a larger document number would be cut to
    // that.
    SpinEditNumero->setRange(0, 999999999);
    DateEditData = new QDateEdit(GroupBoxDati);
    DateEditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEditData->setCalendarPopup(true);
    LabelNome = new QLabel(QStringLiteral("Nome"), GroupBoxDati);
    ComboBox_Rif = new QComboBox(GroupBoxDati);
    ComboBox_Rif->setEditable(true);
    ComboBox_Rif->setMinimumWidth(260);
    // Reacts to an entry picked from the list; typing in the editable field does not call
    // SetReferenceText through this connection until the entry is activated.
    connect(ComboBox_Rif, &QComboBox::textActivated, this, [this](const QString& text) { SetReferenceText(text); });
    grid->addWidget(new QLabel(QStringLiteral("N° "), GroupBoxDati), 0, 0);
    grid->addWidget(SpinEditNumero, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("data"), GroupBoxDati), 0, 2);
    grid->addWidget(DateEditData, 0, 3);
    grid->addWidget(LabelNome, 0, 4);
    grid->addWidget(ComboBox_Rif, 0, 5, 1, 3);
    const char* const address[] = {"Ind.", "Città", "Prov.", "CAP", "Zona"};
    for (int i = 0; i < 5; ++i) {
        addressLabels[size_t(i)] = new QLabel(QString::fromUtf8(address[i]), GroupBoxDati);
        addressEdits[size_t(i)] = new QLineEdit(GroupBoxDati);
        // Four pairs fit on a row: CAP, i = 3, goes to row 1, columns 6 and 7, and Zona, i = 4,
        // wraps to row 2, columns 0 and 1. That leaves room on row 2 for the two check boxes
        // placed in columns 3 and 5.
        grid->addWidget(addressLabels[size_t(i)], 1 + i / 4, (i % 4) * 2);
        grid->addWidget(addressEdits[size_t(i)], 1 + i / 4, (i % 4) * 2 + 1);
    }
    for (int i = 0; i < 3; ++i) {
        categoryLabels[size_t(i)] = new QLabel(ArticleCategoryCaption(i), GroupBoxDati);
        categoryLabels[size_t(i)]->setCursor(Qt::PointingHandCursor);
        categoryLabels[size_t(i)]->installEventFilter(this);
        categoryCombos[size_t(i)] = new QComboBox(GroupBoxDati);
        categoryCombos[size_t(i)]->setEditable(true);
        categoryCombos[size_t(i)]->setMinimumWidth(120);
        grid->addWidget(categoryLabels[size_t(i)], 3, i * 2);
        grid->addWidget(categoryCombos[size_t(i)], 3, i * 2 + 1);
    }
    CheckBoxNuovoCliente = new QCheckBox(QStringLiteral("Nuovo Cliente"), GroupBoxDati);
    grid->addWidget(CheckBoxNuovoCliente, 2, 3);
    CheckBoxOrario = new QCheckBox(QStringLiteral("Inserisci orario"), GroupBoxDati);
    grid->addWidget(CheckBoxOrario, 2, 5);
    outer->addWidget(GroupBoxDati, 1);

    auto* side = new QVBoxLayout;
    GroupBoxUtilizzare = new QGroupBox(QStringLiteral(" Utilizzare ... "), page);
    auto* presets = new QGridLayout(GroupBoxUtilizzare);
    // The three boxes are independent of one another: no signal here makes one exclude the others,
    // so code reading them has to decide which one wins.
    CheckBoxPrezzoPari = new QCheckBox(QStringLiteral("il prezzo pari a"), GroupBoxUtilizzare);
    CheckBoxCostoPari = new QCheckBox(QStringLiteral("il costo pari a"), GroupBoxUtilizzare);
    CheckBoxPrezzoUgualeCosto = new QCheckBox(QStringLiteral("il prezzo uguale al costo"), GroupBoxUtilizzare);
    EditPrezzoPari = new QLineEdit(GroupBoxUtilizzare);
    EditCostoPari = new QLineEdit(GroupBoxUtilizzare);
    presets->addWidget(CheckBoxPrezzoPari, 0, 0);
    presets->addWidget(EditPrezzoPari, 0, 1);
    presets->addWidget(CheckBoxCostoPari, 1, 0);
    presets->addWidget(EditCostoPari, 1, 1);
    presets->addWidget(CheckBoxPrezzoUgualeCosto, 2, 0, 1, 2);
    side->addWidget(GroupBoxUtilizzare);
    BtnMemorizza = PlainButton(QStringLiteral("Memorizza dati default"), page);
    connect(BtnMemorizza, &QPushButton::clicked, this, &TFormVenDet::MemorizzaDatiDefaultClick);
    side->addWidget(BtnMemorizza);
    side->addStretch(1);
    outer->addLayout(side);
    return page;
}

// Creates the check boxes before laying them out, then connects the ones that show or hide other
// controls. Initial values are set ahead of the connections, so no handler runs while the page is
// being built.
QWidget* TFormVenDet::buildOptionsPage()
{
    auto* page = new QWidget;
    CheckBoxParteCodice = new QCheckBox(QStringLiteral("Consenti la ricerca con parte del codice articolo"), page);
    CheckBoxParteDescrizione = new QCheckBox(QStringLiteral("Consenti la ricerca con parte della descrizione "), page);
    CheckBoxNuovoArticolo =
        new QCheckBox(QStringLiteral("Inserisci un nuovo articolo se il codice digitato non esiste"), page);
    CheckBoxQuantitaPositiva = new QCheckBox(QStringLiteral("Ricerca solo gli articoli con quantità > 0"), page);
    CheckBoxRiporta = new QCheckBox(QStringLiteral("Riporta in inser. sul codice ..."), page);
    CheckBoxArticolo = new QCheckBox(QStringLiteral("articolo"), page);
    CheckBoxBarre = new QCheckBox(QStringLiteral("a barre"), page);
    CheckBoxSostituzione = new QCheckBox(QStringLiteral("Nella sostituzione di un art. aggiorna Q.tà e Sc%"), page);
    CheckBoxRicalcola = new QCheckBox(QStringLiteral("Quando si modifica l'importo ricalcolare ... "), page);
    // The two radio buttons exclude each other because they share the page as parent. Another
    // radio button with the same parent would join their group.
    RadioSconto = new QRadioButton(QStringLiteral("lo Sconto"), page);
    RadioPrezzo = new QRadioButton(QStringLiteral("il Prezzo"), page);
    CheckBoxPrimaNota = new QCheckBox(QStringLiteral("I conti di Prima Nota Contabile"), page);
    CheckBoxQuantitaAttuale = new QCheckBox(QStringLiteral("Il campo Quantità Attuale dell’anagrafica"), page);
    // Starts ticked in a new window; CounterSaleOptions has no field for this box, so its state
    // does not come back from there.
    CheckBoxQuantitaAttuale->setChecked(true);
    CheckBoxPagamento = new QCheckBox(QStringLiteral("Pagamento"), page);
    ComboBox_Pag = new QComboBox(page);
    // Filled before currentIndexChanged is connected: adding entries to an empty combo selects the
    // first one, which would call ShowPaymentTypeOnJournal while the journal frame does not exist
    // yet.
    ComboBox_Pag->addItems(CounterPaymentTypeNames());
    // Searching and new articles on the left, rows and posting on the right.
    auto* grid = SetPageLayout(page, Grid({
        {Span(CheckBoxParteCodice, 3), Span(CheckBoxSostituzione, 3)},
        {Span(CheckBoxParteDescrizione, 3), Span(CheckBoxRicalcola, 3)},
        {Span(CheckBoxNuovoArticolo, 3), RadioSconto, RadioPrezzo},
        {CheckBoxRiporta, CheckBoxArticolo, CheckBoxBarre, Span(CheckBoxPrimaNota, 3)},
        {Span(CheckBoxQuantitaPositiva, 3), CheckBoxPagamento, ComboBox_Pag},
        {Skip(3), Span(CheckBoxQuantitaAttuale, 3)},
    }));
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(6, 1);
    grid->setRowStretch(6, 1);
    // toggled is sent on a change of state, not when the box is set to the value it already has;
    // in that case the radio buttons keep the visibility they had.
    connect(CheckBoxRicalcola, &QCheckBox::toggled, this, [this](bool on) {
        RadioSconto->setVisible(on);
        RadioPrezzo->setVisible(on);
    });
    // The preset choices concern inserting a missing article, so they disappear together with the
    // permission to insert one. Their ticks are left as they are.
    connect(CheckBoxNuovoArticolo, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox* b : {CheckBoxRiporta, CheckBoxArticolo, CheckBoxBarre})
            b->setVisible(on);
    });
    // Both conditions are needed: in a goods unload the journal tab stays hidden even when the box
    // is ticked. The position is looked up by code at each change, so the handler does not depend
    // on the order of the tabs.
    connect(CheckBoxPrimaNota, &QCheckBox::toggled, this, [this](bool on) {
        PageControl1->setTabVisible(PageIndexOf(kCounterPageJournal), CounterSale.RetailMode && on);
    });
    connect(ComboBox_Pag, &QComboBox::currentIndexChanged, this, [this] { ShowPaymentTypeOnJournal(); });
    connect(CheckBoxPagamento, &QCheckBox::toggled, this, [this](bool on) {
        // isHidden asks whether the box itself was hidden. isVisible would also be false while
        // another tab is in front, and the payment combo would then stay hidden after the box was
        // set from code.
        ComboBox_Pag->setVisible(on && !CheckBoxPagamento->isHidden());
        FrameDatPnco1->AbilitaCompPnota();
    });
    return page;
}

// Pairs three module names with three radio buttons, which exclude one another through their
// common parent. The check boxes use rows 0 to 2 of column 0, the same rows as the modules.
QWidget* TFormVenDet::buildPrintPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    CheckBoxStDatiCliente = new QCheckBox(QStringLiteral("St. dati cliente"), page);
    CheckBoxStModulo = new QCheckBox(QStringLiteral("St. su modulo"), page);
    CheckBoxAggiornaStampa = new QCheckBox(QStringLiteral("Aggiorna il Magazzino durante la stampa"), page);
    grid->addWidget(CheckBoxStDatiCliente, 0, 0);
    grid->addWidget(CheckBoxStModulo, 1, 0);
    grid->addWidget(CheckBoxAggiornaStampa, 2, 0);
    for (int i = 0; i < 3; ++i) {
        // The index runs from 0 and the caption from 1, so RadioModulo[0] and EditModulo[0] belong
        // to "Modulo 1". PrintModule also counts from 1, hence module 2 is index 1.
        RadioModulo[size_t(i)] = new QRadioButton(QStringLiteral("Modulo ") + QString::number(i + 1), page);
        EditModulo[size_t(i)] = new QLineEdit(page);
        EditModulo[size_t(i)]->setMinimumWidth(220);
        grid->addWidget(RadioModulo[size_t(i)], i, 1);
        grid->addWidget(EditModulo[size_t(i)], i, 2);
    }
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    return page;
}

// Makes one typing key whose caption is also the text it sends, so "000" enters three zeros in one
// press. The keys of the touch, keypad and keyboard pages are collected together in keypadButtons;
// Invio, the delete keys and the space bar are made separately and are not in that list.
void TFormVenDet::addKey(QWidget* parent, QGridLayout* grid, const QString& text, int row, int column)
{
    QPushButton* key = PlainButton(text, parent);
    key->setMinimumWidth(34);
    // Without this a press would take the focus away from the cell being edited, and the key's
    // text is meant for that cell.
    key->setFocusPolicy(Qt::NoFocus);
    // The text is captured by value, since the caller's string is a temporary that is gone before
    // the first click.
    connect(key, &QPushButton::clicked, this, [this, text] { KeypadKey(text); });
    grid->addWidget(key, row, column);
    keypadButtons.push_back(key);
}

// Splits the page 30 to 70 between command buttons and typing keys. The commands call the form's
// own handlers, so the page holds no sale logic beyond choosing between receipt and unload.
QWidget* TFormVenDet::buildTouchPage()
{
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    auto* left = new QGridLayout;
    BtnTouchRicerca = PlainButton(QStringLiteral("Ricerca"), page);
    BtnTouchScontrino = PlainButton(QStringLiteral("Scontrino"), page);
    BtnTouchCancella = PlainButton(QStringLiteral("Cancella Riga"), page);
    BtnTouchAzzera = PlainButton(QStringLiteral("Azzera"), page);
    connect(BtnTouchRicerca, &QPushButton::clicked, this, [this] { RicercaClick(false); });
    // "Scontrino" in a retail sale, "Scarica" in a goods unload.
    connect(BtnTouchScontrino, &QPushButton::clicked, this, [this] {
        // The mode is read at the moment of the click, so the one button follows the current
        // opening even though the page is built once.
        if (CounterSale.RetailMode)
            PrintCounterReceipt(true);
        else
            AggiornaClick(false);
    });
    connect(BtnTouchCancella, &QPushButton::clicked, this, &TFormVenDet::CancellaRigaClick);
    // The touch screen clears without asking.
    connect(BtnTouchAzzera, &QPushButton::clicked, this, [this] { ClearCounterGrid(); });
    left->addWidget(BtnTouchRicerca, 0, 0);
    left->addWidget(BtnTouchScontrino, 0, 1);
    left->addWidget(BtnTouchCancella, 0, 2);
    left->addWidget(BtnTouchAzzera, 1, 2);
    LabelTouchTotale = new QLabel(QStringLiteral(" Totale "), page);
    QFont big = LabelTouchTotale->font();
    big.setPointSize(big.pointSize() + 6);
    LabelTouchTotale->setFont(big);
    left->addWidget(LabelTouchTotale, 1, 0, 1, 2);
    GroupBoxEmetti = new QGroupBox(QStringLiteral(" Emetti il documento ... "), page);
    auto* documents = new QHBoxLayout(GroupBoxEmetti);
    const char* const kinds[] = {"Preventivo", "Ordine", "DdT", "Fattura"};
    for (int i = 0; i < 4; ++i) {
        BtnTouchEmetti[size_t(i)] = PlainButton(QString::fromUtf8(kinds[i]), GroupBoxEmetti);
        // The buttons run opposite to the codes passed on: Preventivo sends 4, Ordine 3, DdT 2 and
        // Fattura 1. Reordering the captions without changing 4 - i would issue a different
        // document from the one named on the button.
        connect(BtnTouchEmetti[size_t(i)], &QPushButton::clicked, this, [this, i] { IssueDocumentFromSale(4 - i); });
        documents->addWidget(BtnTouchEmetti[size_t(i)]);
    }
    left->addWidget(GroupBoxEmetti, 2, 0, 1, 3);
    outer->addLayout(left, 30);
    auto* keys = new QWidget(page);
    auto* grid = new QGridLayout(keys);
    grid->setSpacing(2);
    const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i)
        addKey(keys, grid, QString::fromLatin1(digits[i]), 0, i);
    int column = 0;
    for (const char* k : {"000", ",", "+", "-", "*", "/"})
        addKey(keys, grid, QString::fromLatin1(k), 1, column++);
    QPushButton* enter = PlainButton(QStringLiteral("Invio"), keys);
    enter->setFocusPolicy(Qt::NoFocus);
    connect(enter, &QPushButton::clicked, this, &TFormVenDet::KeypadEnter);
    // After the six symbols column is 6, so Invio spans the remaining 10 - 6 = 4 columns and the
    // row ends level with the ten digits above. Adding a symbol narrows the key by itself.
    grid->addWidget(enter, 1, column, 1, 10 - column);
    outer->addWidget(keys, 70);
    return page;
}

// Arranges the keys as on a numeric keypad, 7 8 9 on top, in columns 0 to 3. Column 4 holds the
// editing keys, which act on the cell through their own handlers instead of sending text.
QWidget* TFormVenDet::buildKeypadPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setSpacing(2);
    const char* const rows[4][4] = {{"7", "8", "9", "/"}, {"4", "5", "6", "*"}, {"1", "2", "3", "-"}, {"0", "000", ",", "+"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            addKey(page, grid, QString::fromLatin1(rows[r][c]), r, c);
    QPushButton* clear = PlainButton(QStringLiteral("C"), page);
    clear->setToolTip(QStringLiteral("Cancella il dato nella cella attiva"));
    QPushButton* back = PlainButton(QStringLiteral("<-"), page);
    back->setToolTip(QStringLiteral("Cancella l’ultimo carattere"));
    QPushButton* enter = PlainButton(QStringLiteral("Invio"), page);
    // These buttons do not go through addKey, so the no-focus rule has to be applied to them here.
    for (QPushButton* b : {clear, back, enter})
        b->setFocusPolicy(Qt::NoFocus);
    connect(clear, &QPushButton::clicked, this, &TFormVenDet::KeypadClear);
    connect(back, &QPushButton::clicked, this, &TFormVenDet::KeypadBackspace);
    connect(enter, &QPushButton::clicked, this, &TFormVenDet::KeypadEnter);
    grid->addWidget(clear, 0, 4);
    grid->addWidget(back, 1, 4);
    // Two rows high, covering rows 2 and 3, so that it ends level with the last row of digits.
    grid->addWidget(enter, 2, 4, 2, 1);
    grid->setColumnStretch(5, 1);
    return page;
}

// Turns each character of the row strings into one key, with the column taken from its position in
// the string. A key is thus added by editing a string, as long as the row stays within ten columns
// and does not run into the back key.
QWidget* TFormVenDet::buildKeyboardPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setSpacing(2);
    const char* const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM,.-"};
    for (int r = 0; r < 4; ++r) {
        const QString keys = QString::fromLatin1(rows[r]);
        for (int c = 0; c < keys.size(); ++c)
            addKey(page, grid, keys.mid(c, 1), r, c);
    }
    QPushButton* space = PlainButton(QStringLiteral("Spazio"), page);
    QPushButton* back = PlainButton(QStringLiteral("<-"), page);
    back->setToolTip(QStringLiteral("Cancella l’ultimo carattere"));
    QPushButton* enter = PlainButton(QStringLiteral("Invio"), page);
    for (QPushButton* b : {space, back, enter})
        b->setFocusPolicy(Qt::NoFocus);
    // Sends a blank explicitly, because the caption is a word; addKey would have typed "Spazio"
    // into the cell.
    connect(space, &QPushButton::clicked, this, [this] { KeypadKey(QStringLiteral(" ")); });
    connect(back, &QPushButton::clicked, this, &TFormVenDet::KeypadBackspace);
    connect(enter, &QPushButton::clicked, this, &TFormVenDet::KeypadEnter);
    grid->addWidget(space, 4, 2, 1, 5);
    // ASDFGHJKL has nine letters, columns 0 to 8, which leaves column 9 of row 2 free for this
    // key. A tenth character in that row would be placed in the same cell.
    grid->addWidget(back, 2, 9);
    grid->addWidget(enter, 4, 7, 1, 3);
    grid->setColumnStretch(10, 1);
    return page;
}

// Gives the page code of a tab position. An index outside the list, such as the -1 a tab widget
// reports when it has no current page, counts as the totals page.
int TFormVenDet::PageCode(int index) const
{
    return index >= 0 && index < int(pageCodes_.size()) ? pageCodes_[size_t(index)] : kCounterPageTotals;
}

// Inverse of PageCode for codes added in buildPages, whether or not the tab is visible. An unknown
// code yields pageCodes_.size(), one past the last tab, so callers should pass a code that was
// added.
int TFormVenDet::PageIndexOf(int code) const
{
    return int(std::find(pageCodes_.begin(), pageCodes_.end(), code) - pageCodes_.begin());
}

// Turns a remembered page code into the tab to open. Unlike PageIndexOf it returns a usable
// position for any input, falling back to 0, the totals page. The journal code gives 5 while its
// tab is shown and 0 while it is hidden, as in a goods unload.
int TFormVenDet::PageIndexForCode(int code) const
{
    // Replaced before the search, so that both the lookup and the list of restorable pages see the
    // touch page's code.
    if (code == 7)
        code = kCounterPageTouch;
    const auto it = std::find(pageCodes_.begin(), pageCodes_.end(), code);
    // Totals, options and keypad are not listed, so a session that ended on one of them opens on
    // the totals page.
    static const int restored[] = {kCounterPageInfo, kCounterPageData, kCounterPagePrint, kCounterPageJournal,
                                   kCounterPageTouch, kCounterPageKeyboard};
    const int index = int(it - pageCodes_.begin());
    // The order of the tests matters: for an unknown code index is one past the last tab, and the
    // first test ends the expression before isTabVisible is asked about it.
    if (it == pageCodes_.end() || std::find(std::begin(restored), std::end(restored), code) == std::end(restored)
        || !PageControl1->isTabVisible(index))
        return 0;
    return index;
}

}  // namespace zel
