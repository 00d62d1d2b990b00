/*
 * Builds the header dialog in code, connects its widgets and keeps captions, colours, enabling and
 * visibility in step with the current document. Construction creates the widgets column by column
 * and connects them last. In use, a handler changes a widget or the record, ValueChanged marks the
 * document, and the Update methods repaint what depends on it; HeaderFormActive and
 * HeaderCaptionsLoaded are the gates that keep filling by code from counting as an edit. The
 * answers grid is filled from the record by FillAnswersGrid and written back by StoreAnswersGrid,
 * through the same question order. Closing ends in done, and HeaderExitDelta carries the chosen
 * way out.
 */
#include "documents/header_form.h"
#include "core/typed_date_edit.h"

#include "documents/header_form_parts.h"

#include "core/layout_builder.h"
#include "masterdata/category_tables.h"
#include "masterdata/masterdata_commands.h"

namespace zel {

using namespace header_form_parts;

// A reference and not a copy: the extra-data functions and this form change the same state object.
HeaderFormStateSet& HeaderFormState = headerFormState;

// The access point for code outside the class; the extra-data functions call it anew for each use
// instead of keeping a pointer.
TFormMfat1& HeaderFormInstance()
{
    return headerForm.Get();
}

// --- The form ----------------------------------------------------------------------------------------

TFormMfat1::TFormMfat1()
{
    // A starting name, replaced in showEvent by one that holds the document kind and the series.
    setObjectName(QStringLiteral("FormMfat1"));
    setWindowTitle(QStringLiteral("Dati testata documento"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    build();
    // The withholding fields and the link that replaces them share their places.
    UpdateWithholdingVisibility();
}

// The order counts: the button loop and ConnectHandlers search the form with findChildren, so they
// find just the widgets that the column builders have already placed in it.
void TFormMfat1::build()
{
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(4);
    auto* columns = new QHBoxLayout;
    main->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    BuildLeftColumn(left);
    BuildRightColumn(right);
    BuildBottomRow(main);

    // Push buttons in a QDialog are auto-default, so Enter in a field would press one of them.
    // Here Enter has to end an entry or move down the answers.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    ConnectHandlers();
}

// Name and number, document type, party, goods destination and categories.
void TFormMfat1::BuildLeftColumn(QVBoxLayout* left)
{
    // Name, number, date.
    Edit1_NomeDoc = newEdit();
    JvXPButton1 = new QPushButton(QStringLiteral("..."));
    JvXPButton1->setFixedWidth(28);
    JvXPButton1->setToolTip(QStringLiteral("dei nomi dei documenti"));
    JvXPButton2 = new QPushButton(QStringLiteral("Def"));
    JvXPButton2->setFixedWidth(36);
    JvXPButton2->setToolTip(QStringLiteral("Assegna il nome di default al documento"));
    Edit2 = newEdit(80);
    // DocumentDateTyped needs this class: it asks the field whether the typed text is a real date
    // and quotes the wrong text in its warning.
    DateTimePicker1 = new TypedDateEdit;
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    Label1 = new QLabel;
    left->addLayout(Grid({
        {new QLabel(QStringLiteral("Nome doc.")), Span(Row({Grow(Edit1_NomeDoc), JvXPButton1, JvXPButton2}), 3)},
        {new QLabel(QStringLiteral("N.")),
         Span(Row({Edit2, new QLabel(QStringLiteral("data")), DateTimePicker1, Label1, Stretch()}), 3)},
    }));

    // Document type.
    RadioGroup1 = new QGroupBox(QStringLiteral("Tipo Documento "));
    RadioGroup1Items = new QButtonGroup(this);
    auto* radioRow = new QHBoxLayout(RadioGroup1);
    radioRow->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < 4; ++i) {
        RadioGroup1Buttons[i] = new QRadioButton;
        // The id equals the array index, so checkedId can index RadioGroup1Buttons directly; it is
        // -1 when no button is chosen.
        RadioGroup1Items->addButton(RadioGroup1Buttons[i], i);
        radioRow->addWidget(RadioGroup1Buttons[i]);
    }
    Label8 = new QLabel;
    QFont bold = Label8->font();
    bold.setBold(true);
    Label8->setFont(bold);
    left->addWidget(RadioGroup1);
    left->addWidget(Label8);
    auto* boxes = new QHBoxLayout;
    CheckBox5_NcReso = new QCheckBox(QStringLiteral("Nota credito"));
    CheckBox_Iva = new QCheckBox(QStringLiteral("IVA per cassa"));
    CheckBox_FtPa = new QCheckBox(QStringLiteral("Fattura Elettronica"));
    CheckBox_SpPy = new QCheckBox(QStringLiteral("Split Payment"));
    for (QCheckBox* b : {CheckBox5_NcReso, CheckBox_Iva, CheckBox_FtPa, CheckBox_SpPy})
        boxes->addWidget(b);
    boxes->addStretch();
    left->addLayout(boxes);

    // Party.
    GroupBox1 = new QGroupBox;
    Edit3 = newEdit();
    Edit4 = newEdit();
    Edit5 = newEdit();
    Edit6 = newEdit(60);
    Edit21 = newEdit();
    Edit22 = newEdit(36);
    Edit23 = newEdit(90);
    Edit_Piva = newEdit(120);
    Edit_CF = newEdit(150);
    CheckBox_Mod = new QCheckBox;
    SpeedButton_CbDest = new QPushButton(QStringLiteral("Cambio"));
    Button_AggDest = new QPushButton(QStringLiteral("Aggiorna"));
    Button_Azz = new QPushButton(QStringLiteral("Azzera"));
    Button1 = new QPushButton(QStringLiteral("Visualizza Anagrafica"));
    Button_Ctrl = new QPushButton(QStringLiteral("Controlla"));
    Button_Ctrl->setToolTip(QStringLiteral("Controlla se il documento è già stato inserito"));
    auto* party = SetPageLayout(GroupBox1, Grid({
        {Span(Edit3, 4)},
        {Span(Edit4, 4)},
        {Span(Edit5, 4)},
        {Edit6, Edit21, Edit22, Edit23},
        {Span(Row({new QLabel(QStringLiteral("P.IVA")), Edit_Piva, new QLabel(QStringLiteral("Cod.Fiscale")), Edit_CF,
                   Stretch()}),
              4)},
        // The check box has a row of its own: beside five buttons its caption would not fit half the form.
        {Span(CheckBox_Mod, 4, Qt::AlignLeft)},
        {Span(Row({SpeedButton_CbDest, Button_AggDest, Button_Azz, Button1, Button_Ctrl, Stretch()}), 4)},
    }));
    party->setContentsMargins(4, 4, 4, 4);
    party->setVerticalSpacing(2);
    left->addWidget(GroupBox1);

    // Goods destination.
    Label5 = new QLabel(QStringLiteral("Destinazione merce"));
    Edit7 = newEdit();
    Edit8 = newEdit();
    Edit9 = newEdit();
    Button1_dm = new QPushButton(QStringLiteral("Tab."));
    Button1_dm->setToolTip(QStringLiteral("Visualizza tabella delle Destinazioni Merci del cliente"));
    Button_RicCli = new QPushButton(QStringLiteral("Ricerca"));
    Button_RicCli->setToolTip(QStringLiteral("Consente la ricerca del Cliente e riporta i dati nella destinazione merce"));
    left->addLayout(Grid({
        {Label5, Button1_dm, Button_RicCli},
        {Span(Edit7, 3)},
        {Span(Edit8, 3)},
        {Span(Edit9, 3)},
    }));

    // Categories.
    Panel5 = new QWidget;
    auto* categories = new QGridLayout(Panel5);
    categories->setContentsMargins(0, 0, 0, 0);
    categories->addWidget(new QLabel(QStringLiteral("Analisi dei dati:")), 0, 0, 1, 3);
    Label19 = new QLabel;
    Label20 = new QLabel;
    Label21 = new QLabel;
    ComboBox1 = new QComboBox;
    ComboBox2 = new QComboBox;
    ComboBox3 = new QComboBox;
    int column = 0;
    for (auto [label, combo] : {std::pair{Label19, ComboBox1}, {Label20, ComboBox2}, {Label21, ComboBox3}}) {
        // Editable without inserting: typed text stays in the edit line and adds nothing to the
        // list. NormaliseCategoryText completes a typed number later.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        categories->addWidget(label, 1, column);
        categories->addWidget(combo, 2, column);
        ++column;
    }
    CheckBox4 = new QCheckBox(QStringLiteral("Nuovo"));
    categories->addWidget(CheckBox4, 2, 3);
    left->addWidget(Panel5);
    left->addStretch();
}

// Discounts and charges, payment and phases, status flags and extra data.
void TFormMfat1::BuildRightColumn(QVBoxLayout* right)
{
    // Discounts and charges.
    auto* amounts = new QGridLayout;
    amounts->setVerticalSpacing(2);
    Label_sc = new QLabel(QStringLiteral("Attenzione. Gli sconti in % vengono aggiunti a quelli del dettaglio"));
    Label_sc->setWordWrap(true);
    Label6_sc = new QLabel(QStringLiteral("Sconti"));
    Label12_sc = new QLabel(QStringLiteral("Sconti %"));
    Label22 = new QLabel(QStringLiteral("1°"));
    Label10 = new QLabel(QStringLiteral("2°"));
    Label11 = new QLabel(QStringLiteral("3°"));
    Label9 = new QLabel(QStringLiteral("Aggiuntivo"));
    Edit13 = newEdit(60);
    Edit14 = newEdit(50);
    Edit15 = newEdit(50);
    Edit30 = newEdit(60);
    Edit30->setToolTip(QStringLiteral("Sconto Aggiuntivo sul totale documento (Es. Pag. in Contati)"));
    auto* discounts = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label6_sc, Label12_sc, Label22, Edit13, Label10, Edit14, Label11,
                                                      Edit15, Label9, Edit30})
        discounts->addWidget(w);
    discounts->addStretch();
    amounts->addLayout(discounts, 0, 0, 1, 4);
    amounts->addWidget(Label_sc, 1, 0, 1, 4);
    Label12_Trasp = new QLabel;
    Label14_Spese = new QLabel;
    Label16_Bolli = new QLabel;
    Label24_RitAc = new QLabel;
    Label23_Contr3 = new QLabel;
    Label23_Esz = new QLabel(QStringLiteral("Esenzione"));
    Label31 = new QLabel(QStringLiteral("iva"));
    Label_GestRitAcc = new QLabel(QStringLiteral("<a href=\"#\">Ritenuta d'acconto</a>"));
    Edit16 = newEdit(90);
    Edit16->setToolTip(QStringLiteral("Se minore di 0,50 si intende in %"));
    Edit17 = newEdit(50);
    Edit18 = newEdit(90);
    Edit19 = newEdit(50);
    Edit20 = newEdit(90);
    Edit28 = newEdit(60);
    Edit29_Contr = newEdit(60);
    Edit29_Esz = newEdit(60);
    Edit31 = newEdit(50);
    amounts->addWidget(Label12_Trasp, 2, 0);
    amounts->addWidget(Edit16, 2, 1);
    amounts->addWidget(new QLabel(QStringLiteral("iva")), 2, 2);
    amounts->addWidget(Edit17, 2, 3);
    amounts->addWidget(Label14_Spese, 3, 0);
    amounts->addWidget(Edit18, 3, 1);
    amounts->addWidget(new QLabel(QStringLiteral("iva")), 3, 2);
    amounts->addWidget(Edit19, 3, 3);
    amounts->addWidget(Label16_Bolli, 4, 0);
    amounts->addWidget(Edit20, 4, 1);
    amounts->addWidget(Label23_Esz, 4, 2);
    amounts->addWidget(Edit29_Esz, 4, 3);
    amounts->addWidget(Label24_RitAc, 5, 0);
    amounts->addWidget(Edit28, 5, 1);
    amounts->addWidget(Label23_Contr3, 6, 0);
    // Placed in the cell of Label23_Contr3. A grid layout would draw one over the other, so
    // UpdateWithholdingVisibility must keep one of the two hidden.
    amounts->addWidget(Label_GestRitAcc, 6, 0);
    amounts->addWidget(Edit29_Contr, 6, 1);
    amounts->addWidget(Label31, 6, 2);
    amounts->addWidget(Edit31, 6, 3);
    // An empty column takes the spare width, which keeps the labels and their short fields
    // together on the left.
    amounts->setColumnStretch(4, 1);
    right->addLayout(amounts);

    // Payment and phases.
    Edit_TpPag = newEdit(110);
    Edit_ImPag = newEdit(90);
    Edit_DtPag = newEdit(80);
    Label_Pag_Trasf = new QLabel(QStringLiteral("Acconto:"));
    right->addLayout(Row({Label_Pag_Trasf, Edit_TpPag, Edit_ImPag, Edit_DtPag, Stretch()}));
    Label12a = new QLabel(QStringLiteral("Lav."));
    Label12b = new QLabel(QStringLiteral("Fase"));
    Edit32a = newEdit(50);
    Edit32b = newEdit(50);
    CheckBox_Fase = new QCheckBox;
    Label_Fasi = new QLabel;
    Button_Fasia = new QPushButton(QStringLiteral("..."));
    Button_Fasib = new QPushButton(QStringLiteral("..."));
    Button_Fasia->setFixedWidth(28);
    Button_Fasib->setFixedWidth(28);
    right->addLayout(
        Row({Label12a, Edit32a, Button_Fasia, Label12b, Edit32b, Button_Fasib, CheckBox_Fase, Label_Fasi, Stretch()}));

    // Status flags.
    GroupBox_Flags = new QGroupBox;
    CheckBox1 = new QCheckBox;
    CheckBox2 = new QCheckBox;
    CheckBox3 = new QCheckBox;
    CheckBox6 = new QCheckBox(QStringLiteral("Modifica"));
    CheckBox_AggImp = new QCheckBox(QStringLiteral("Aggiorna Impegnato"));
    Label_c1 = new QLabel;
    Label_c2 = new QLabel;
    Label_c3 = new QLabel;
    for (QLabel* label : {Label_c1, Label_c2, Label_c3}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    SetPageLayout(GroupBox_Flags, Grid({
        {CheckBox1, CheckBox2, CheckBox3},
        {CheckBox6, CheckBox_AggImp},
        {Label_c1, Label_c2, Label_c3},
    }))->setContentsMargins(4, 2, 4, 2);
    right->addWidget(GroupBox_Flags, 0, Qt::AlignLeft);

    // Extra data.
    GroupBox_DtAg = new QGroupBox(QStringLiteral(" Dati aggiuntivi del documento "));
    auto* extra = new QVBoxLayout(GroupBox_DtAg);
    extra->setContentsMargins(4, 2, 4, 2);
    // Column 0 holds the question and column 1 the answer; the rows come later from
    // FillAnswersGrid.
    StringGrid1 = new QTableWidget(0, 2);
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    // The answer column takes the remaining width, which is why LayoutAnswersGrid sizes just the
    // question column.
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setMinimumHeight(100);
    Label_nr = new QLabel;
    Button_ModDom = new QPushButton(QStringLiteral("Modifica domande"));
    Button_AggRisp = new QPushButton(QStringLiteral("Aggiorna risposte"));
    Button_AggRisp->setToolTip(QStringLiteral("Aggiorna i dati aggiuntivi del documento decodificando le chiavi"));
    Button_Tab = new QPushButton(QStringLiteral("Tabella"));
    Button_Tab->setToolTip(QStringLiteral("Visualizza tabella associata al dato aggiuntivo attivo"));
    Button_ModDom->setToolTip(QStringLiteral("Consente di modificare il nome dei campi presenti sulla prima colonna"));
    AddToBox(extra, {Grow(StringGrid1), Row({Label_nr, Stretch(), Button_Tab, Button_ModDom, Button_AggRisp})});
    right->addWidget(GroupBox_DtAg, 1);
    Label_FatturaPA = new QLabel(QStringLiteral(">>> Documento Elettronico"));
    CheckBox_DtAg = new QCheckBox(QStringLiteral("Visualizza dati aggiuntivi"));
    auto* electronic = new QHBoxLayout;
    electronic->addWidget(Label_FatturaPA);
    electronic->addWidget(CheckBox_DtAg);
    electronic->addStretch();
    right->addLayout(electronic);
}

void TFormMfat1::BuildBottomRow(QVBoxLayout* main)
{
    // Bottom row.
    auto* bottom = new QHBoxLayout;
    Label18 = new QLabel;
    Label18->setToolTip(QStringLiteral("Utente che ha inserito il documento"));
    BitBtn3 = new QPushButton(QStringLiteral("Salva"));
    BitBtn4 = new QPushButton(QStringLiteral("&Dettaglio"));
    BitBtn4->setToolTip(QStringLiteral("Passa alla maschera con il dettaglio del documento"));
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"));
    BitBtn5 = new QPushButton(QStringLiteral("Help"));
    bottom->addWidget(Label18, 1);
    for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn1, BitBtn5})
        bottom->addWidget(b);
    main->addLayout(bottom);
}

// The choice between clicked and toggled matters: clicked comes from the user, toggled also from
// setChecked in code. Where filling the form must not count as an edit, a toggled handler checks
// HeaderCaptionsLoaded or relies on ValueChanged, which checks it too.
void TFormMfat1::ConnectHandlers()
{
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { JvXPButton2Click(); });
    connect(SpeedButton_CbDest, &QPushButton::clicked, this, [] { ChangeDocumentParty(false); });
    connect(Button_AggDest, &QPushButton::clicked, this, [] { RefreshPartyFromArchive(); });
    connect(Button1_dm, &QPushButton::clicked, this, [] {
        if (S().DocumentChangeable)
            PickDestinationFromTable();
    });
    connect(Button_RicCli, &QPushButton::clicked, this, [] { FillDestinationFromCustomerSearch(); });
    connect(Button_Ctrl, &QPushButton::clicked, this, [] { CheckDuplicateDocument(true); });
    // Empties the party and the goods destination together. clear() does not raise textEdited, so
    // the document is marked by the explicit call.
    connect(Button_Azz, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e : {Edit3, Edit4, Edit5, Edit6, Edit21, Edit22, Edit23, Edit_Piva, Edit_CF, Edit7, Edit8, Edit9})
            e->clear();
        ValueChanged();
    });
    connect(Button1, &QPushButton::clicked, this, [] { ShowPartyRecord(); });
    connect(Edit21, &QLineEdit::editingFinished, this, [] { LookupPartyTown(); });
    connect(Button_Fasia, &QPushButton::clicked, this, [] { PickProductionWorkType(); });
    connect(Button_Fasib, &QPushButton::clicked, this, [] { PickProductionPhase(); });
    connect(Button_ModDom, &QPushButton::clicked, this, [] { ToggleQuestionEditing(); });
    connect(Button_AggRisp, &QPushButton::clicked, this, [] { RefreshAnswersFromParty(); });
    connect(Button_Tab, &QPushButton::clicked, this, [] { PickAnswerFromTable(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [](int, int) { PickAnswerFromTable(); });
    for (QLineEdit* e : {Edit32a, Edit32b}) {
        // The number is brought into 0 to 65025 first, because the lookup that follows reads the
        // text of the field.
        connect(e, &QLineEdit::editingFinished, this, [e] {
            e->setText(ReformatIntegerClamped(e->text(), 0, 65025));
            ShowProductionPhaseComments();
        });
    }
    connect(RadioGroup1Items, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    connect(CheckBox5_NcReso, &QCheckBox::clicked, this, [this] { CheckBox5_NcResoClick(); });
    connect(CheckBox6, &QCheckBox::toggled, this, [this] { CheckBox6Click(); });
    connect(CheckBox_Mod, &QCheckBox::toggled, this, [this] { UpdateHeaderEnabling(); });
    connect(CheckBox_DtAg, &QCheckBox::toggled, this, [this] { UpdateExtraDataVisibility(); });
    for (QCheckBox* b : {CheckBox_Iva, CheckBox_FtPa, CheckBox_SpPy}) {
        connect(b, &QCheckBox::toggled, this, [this] {
            if (S().HeaderCaptionsLoaded) {
                ValueChanged();
                UpdateDocumentTypeCaptions();
                UpdateExtraDataVisibility();
            }
        });
    }
    connect(CheckBox_Fase, &QCheckBox::toggled, this, [this] {
        UpdatePhaseLabel();
        ValueChanged();
    });
    // Must stay on clicked: UpdateStatusFlagControls sets these boxes with setChecked, and a
    // toggled connection would open the dialog again from there.
    connect(CheckBox1, &QCheckBox::clicked, this, [] {
        if (S().HeaderFormActive)
            ClickStatusFlag(false);
    });
    connect(CheckBox2, &QCheckBox::clicked, this, [] {
        if (S().HeaderFormActive)
            ClickStatusFlag(true);
    });
    // On toggled, so that a click on Label_c3, which calls toggle() in eventFilter, takes this
    // path as well.
    connect(CheckBox3, &QCheckBox::toggled, this, [this] {
        ValueChanged();
        if (S().HeaderCaptionsLoaded)
            UpdateStatusFlagControls();
    });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    connect(Edit_Piva, &QLineEdit::editingFinished, this, [this] { Edit_PivaExit(); });
    connect(Edit_CF, &QLineEdit::editingFinished, this, [this] { Edit_CFExit(); });
    connect(Label_GestRitAcc, &QLabel::linkActivated, this, [this] { Label_GestRitAccClick(); });
    // Typing marks the document; setText from code does not raise textEdited. The line edit inside
    // the date field is left out, since a new date is handled by DateTimePicker1Change.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (e->parent() == DateTimePicker1 || e->parentWidget() == DateTimePicker1)
            continue;
        connect(e, &QLineEdit::textEdited, this, [this] { ValueChanged(); });
    }
    // Two formats are in use: these fields accept the percent notation, while the expenses, the
    // duty and the payment amount below are written as document totals. Rewriting the text this
    // way does not mark the document.
    for (QLineEdit* e : {Edit13, Edit14, Edit15, Edit16, Edit17, Edit19, Edit28, Edit29_Contr, Edit29_Esz, Edit30, Edit31})
        connect(e, &QLineEdit::editingFinished, this,
                [e] { e->setText(ReformatNumberText(e->text(), PercentPlusFormatCode, true)); });
    for (QLineEdit* e : {Edit18, Edit20, Edit_ImPag})
        connect(e, &QLineEdit::editingFinished, this,
                [e] { e->setText(ReformatNumberText(e->text(), DocumentTotalsFormatCode, true)); });
    for (QLineEdit* e : {Edit_TpPag, Edit_ImPag, Edit_DtPag})
        connect(e, &QLineEdit::editingFinished, this, [this] { UpdateHeaderEnabling(); });
    // The counter is captured by value in the lambdas, so each combo keeps its own number: 0, 1
    // and 2 in the order of the list.
    int kind = 0;
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) {
        // This signal also comes when code changes the text, so the call depends on the gates in
        // ValueChanged, and RefreshCategoryCombos blocks the signal while it refills.
        connect(c, &QComboBox::currentTextChanged, this, [this] { ValueChanged(); });
        connect(c, &QComboBox::activated, this, [this, kind] { NormaliseCategoryText(kind); });
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, kind] { NormaliseCategoryText(kind); });
        ++kind;
    }
    // Shows the number of the question and not of the row; the two differ when the grid uses
    // another order.
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) {
        Label_nr->setText(QStringLiteral("N. ") + QString::number(GetQuestionAtPosition(row + 1)));
    });
    // Filling and colouring the grid raise this signal too, which is why both switch
    // HeaderCaptionsLoaded off. An answer gets the length check and the stamp-duty lock, a renamed
    // question just the mark.
    connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!S().HeaderCaptionsLoaded)
            return;
        if (column == 1)
            FinishAnswerEdit(row);
        else
            ValueChanged();
    });
    // Enter ends an answer and goes on to the next row, typing or not.
    connect(StringGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // The standard delegate gives this hint for Enter. Tab comes with a hint of its
                // own, and leaving the editor in another way does not move the row.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    MoveToNextAnswerRow();
            });
    StringGrid1->installEventFilter(this);
    for (QLineEdit* e : {Edit17, Edit19, Edit31})
        e->installEventFilter(this);
    for (QLabel* label : {Label19, Label20, Label21, Label_c1, Label_c2, Label_c3}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    Label5->installEventFilter(this);
    for (QLabel* label : {Label12_Trasp, Label14_Spese, Label16_Bolli, Label23_Contr3, Label24_RitAc, Label23_Esz}) {
        label->setToolTip(QStringLiteral("Doppio clic per personalizzare il dato"));
        label->installEventFilter(this);
    }
}

// Gives actions to widgets that have no suitable signal: labels that react to a click or double
// click, and VAT fields that open a picker. Returning true ends the event here; whatever is not
// handled goes on to QDialog.
bool TFormMfat1::eventFilter(QObject* watched, QEvent* event)
{
    // An editor's Enter reaches the grid too; the grid acts only on its own.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress && StringGrid1->hasFocus()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MoveToNextAnswerRow();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Label5) {
            TakePartyNameFromEmail();
            return true;
        }
        const QLabel* captions[] = {Label12_Trasp, Label14_Spese, Label16_Bolli, Label23_Contr3, Label24_RitAc,
                                    Label23_Esz};
        for (int i = 0; i < int(std::size(captions)); ++i) {
            if (watched == captions[i]) {
                AskAmountCaption(i);
                return true;
            }
        }
        // Consuming the double click also keeps the field from selecting a word under the pointer.
        for (QLineEdit* e : {Edit17, Edit19, Edit31}) {
            if (watched == e) {
                PickVatCode(e);
                return true;
            }
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const QLabel* labels[3] = {Label19, Label20, Label21};
        for (int kind = 0; kind < 3; ++kind) {
            if (watched == labels[kind]) {
                CategoryCaptionClick(kind);
                return true;
            }
        }
        // The three captions stand in for their boxes, so they follow the same conditions: the
        // form must be active and the box enabled, which UpdateHeaderEnabling ties to the
        // CheckBox6 tick.
        if (S().HeaderFormActive) {
            if (watched == Label_c1 && CheckBox1->isEnabled()) {
                ClickStatusFlag(false);
                return true;
            }
            if (watched == Label_c2 && CheckBox2->isEnabled()) {
                ClickStatusFlag(true);
                return true;
            }
            if (watched == Label_c3 && CheckBox3->isEnabled()) {
                CheckBox3->toggle();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Keeps the column, so repeated Enter walks down the answers. On the last row, or with no current
// cell (row -1), nothing moves.
void TFormMfat1::MoveToNextAnswerRow()
{
    const int row = StringGrid1->currentRow();
    if (row >= 0 && row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, std::max(StringGrid1->currentColumn(), 0));
}

// A blank result or the code already shown changes nothing. A new code is set from code, which
// raises no textEdited, so ValueChanged is called here.
void TFormMfat1::PickVatCode(QLineEdit* edit)
{
    if (edit->isReadOnly())
        return;
    QString code;
    PickFieldTableValue(ArticlesArchive.get(), edit->text(), true, code, 5);
    if (!IsBlank(code) && code != edit->text()) {
        edit->setText(code.trimmed());
        ValueChanged();
    }
}

// The tables are loaded again before the refresh, because RefreshCategoryCombos compares their
// version and returns at once if it is the one already seen.
void TFormMfat1::CategoryCaptionClick(int kind)
{
    ShowCategoryEditor(kind);
    LoadCategoryTables(false);
    RefreshCategoryCombos();
}

// Refills the three lists when the category tables have a new version, and keeps the text that
// each combo shows.
void TFormMfat1::RefreshCategoryCombos()
{
    const int version = GetCategoryTablesVersion();
    if (version == S().SeenCategoryTablesVersion)
        return;
    S().SeenCategoryTablesVersion = version;
    QLabel* labels[] = {Label19, Label20, Label21};
    QComboBox* combos[] = {ComboBox1, ComboBox2, ComboBox3};
    for (int kind = 0; kind < 3; ++kind) {
        // Refilling changes the current text, and currentTextChanged would mark the document as
        // modified. The blocker lives for one pass of the loop, so each combo gets its signals
        // back straight after.
        const QSignalBlocker block(combos[kind]);
        // Filling the list can replace the edit line, so the shown text is put back at the end,
        // even if it matches no entry.
        const QString shown = combos[kind]->currentText();
        labels[kind]->setText(categoryCaption(kind));
        // The result of the fill decides whether the caption is shown; the combo itself stays
        // visible.
        labels[kind]->setVisible(FillComboWithCategoryEntries(combos[kind], kind, 1, true, false));
        combos[kind]->setEditText(shown);
    }
}

// Turns a number typed at the start into the full entry: with 3 found, the text becomes entry 3 of
// that category. A number of 0, or one with no entry, leaves the text as typed.
void TFormMfat1::NormaliseCategoryText(int kind)
{
    QComboBox* combos[] = {ComboBox1, ComboBox2, ComboBox3};
    QComboBox* combo = combos[kind];
    const int n = leadingNumber(combo->currentText());
    const QString text = n != 0 ? FormatCategoryEntry(kind, n, 1) : QString();
    if (!IsBlank(text) && text != combo->currentText())
        combo->setEditText(text);
}

// Both gates must be open: the form in use by the user and its captions loaded. Setting widgets
// while either is off therefore leaves the modified mark and the window title alone.
void TFormMfat1::ValueChanged()
{
    if (!S().HeaderFormActive || !S().HeaderCaptionsLoaded)
        return;
    S().DocumentModified = true;
    UpdateHeaderFormCaption();
}

// The third button tells which layout is in use. isHidden reads the button's own flag, so the
// count is right even while the window is not on screen, where isVisible would say false.
int TFormMfat1::TypeItemCount() const
{
    return RadioGroup1Buttons[2]->isHidden() ? 2 : 4;
}

// The button texts are set first, because the large caption below is put together from the text of
// the chosen button.
void TFormMfat1::UpdateDocumentTypeCaptions()
{
    const bool creditNote = CheckBox5_NcReso->isChecked();
    const bool electronic = IsElectronicDocumentChecked();
    const bool four = TypeItemCount() == 4;
    if (four) {
        RadioGroup1Buttons[0]->setText(QStringLiteral("Ordine"));
        RadioGroup1Buttons[1]->setText(QStringLiteral("Ddt"));
        RadioGroup1Buttons[2]->setText(creditNote ? QStringLiteral("Differito") : QStringLiteral("Fattura Differita"));
        RadioGroup1Buttons[3]->setText(creditNote ? QStringLiteral("Immediato") : QStringLiteral("Fattura Immediata"));
    } else {
        RadioGroup1Buttons[0]->setText(QStringLiteral("Differito"));
        RadioGroup1Buttons[1]->setText(QStringLiteral("Immediato"));
    }
    const bool groupShown = !RadioGroup1->isHidden();
    const int chosen = RadioGroup1Items->checkedId();
    // With the group shown and "Ddt" chosen the caption is "Doc. Ddt"; without the group or a
    // choice the name comes from the document's subtype.
    QString text = groupShown && chosen >= 0
                       ? QStringLiteral("Doc. ") + RadioGroup1Buttons[chosen]->text()
                       : GetDocumentSubtypeName(H().TipoDocForn2);
    // The credit note comes first: an electronic credit note gets its own caption and never the
    // one of an electronic invoice.
    if (creditNote)
        text = electronic ? QStringLiteral("> > > Nota di Credito El. < < <") : GetCreditNoteCaption();
    else if (electronic && isInvoice())
        text = QStringLiteral("> > > Fattura El. < < <");
    Label8->setText(text);
    // Hidden when the group with four types is on screen, since the chosen button already says the
    // same.
    Label8->setVisible(!(four && groupShown));

    if (isInvoice() && !creditNote) {
        CheckBox_FtPa->setText(QStringLiteral("Fattura Elettronica"));
        CheckBox_FtPa->setToolTip(
            QStringLiteral("Se spuntata indica che il documento è una Fattura Elettronica per PA o B2B o B2C"));
    } else {
        CheckBox_FtPa->setText(QStringLiteral("Documento Elettronico"));
        CheckBox_FtPa->setToolTip(creditNote
                                      ? QStringLiteral("Se spuntata indica che il documento è un documento Elettronico")
                                      : QStringLiteral("Se spuntata indica che il documento potrà diventare una Fattura Elettronica"));
    }
    if (groupShown) {
        // The first match wins: electronic, then credit note, then the first type chosen, then the
        // rest.
        const int colour = electronic ? 0xFF0000 : creditNote ? 0x800080 : chosen == 0 ? 255 : 0x800000;
        setTextColour(RadioGroup1, colour);
        setTextColour(Label8, colour);
    }
    // The credit-note box of delivery notes names the returned goods.
    const bool sales = IsSalesDocument();
    if (isDeliveryNote()) {
        CheckBox5_NcReso->setText(creditNote ? (sales ? QStringLiteral("DdT di Reso (Carica la merce)")
                                                      : QStringLiteral("DdT di Reso (Scarica la merce)"))
                                             : GetCreditNoteCaption());
        CheckBox5_NcReso->setToolTip(sales
                                         ? QStringLiteral("Se spuntata indica che il documento è un DdT di Reso (Carica la merce)")
                                         : QStringLiteral("Se spuntata indica che il documento è un DdT di Reso (Scarica la merce)"));
    } else {
        CheckBox5_NcReso->setText(GetCreditNoteCaption());
        CheckBox5_NcReso->setToolTip(QStringLiteral("Se spuntata indica che il documento è una Nota di Credito"));
    }
}

// The captions are updated first because the document name is copied from Label8. The name follows
// the type just for kind 5, with the group usable, no credit note and no title set in the
// parameters.
void TFormMfat1::RadioGroup1Click()
{
    UpdateDocumentTypeCaptions();
    if (CurrentDocumentKind == 5 && !RadioGroup1->isHidden() && RadioGroup1->isEnabled()
        && !CheckBox5_NcReso->isChecked() && IsBlank(DocumentParameters.DocumentTitle))
        Edit1_NomeDoc->setText(Label8->text());
    ValueChanged();
}

void TFormMfat1::CheckBox5_NcResoClick()
{
    if (!S().HeaderCaptionsLoaded)
        return;
    // Taking the tick away brings back the name held in the header, not one typed in the field
    // since.
    Edit1_NomeDoc->setText(CheckBox5_NcReso->isChecked() ? GetCreditNoteCaption() : H().NomeDoc);
    CurrentDocumentHeader.REC.NotaCreditoOk = CheckBox5_NcReso->isChecked();
    // While the form is inactive the old value stays, so this line can set the mark but never
    // clear it.
    S().DocumentModified = S().HeaderFormActive || S().DocumentModified;
    UpdateDocumentColour();
    UpdateDocumentTypeCaptions();
    UpdateExtraDataVisibility();
    UpdateHeaderFormCaption();
    // Comes after UpdateDocumentColour, since the rows are painted with S().DocumentColour.
    ColourAnswersGrid();
}

// Unlocking the flags of a document whose electronic invoice is already filed needs a
// confirmation. The answer is kept in FiledChangeConfirmed, so after a yes the question does not
// return while that flag stays set.
void TFormMfat1::CheckBox6Click()
{
    if (CheckBox6->isChecked() && S().EInvoiceFiled && !S().FiledChangeConfirmed) {
        if (AskYesNo(FiledEInvoiceChangeQuestion())) {
            S().FiledChangeConfirmed = true;
        } else {
            // Without the blocker, taking the tick away would raise toggled and enter this handler
            // again. The updates below then run once, with the box unticked and the flags still
            // locked.
            const QSignalBlocker quiet(CheckBox6);
            CheckBox6->setChecked(false);
        }
    }
    UpdateHeaderChangedFlag();
    UpdateHeaderEnabling();
}

QString FiledEInvoiceChangeQuestion()
{
    return QStringLiteral("La Fattura Elettronica di questo documento è già stata creata e archiviata: dopo una "
                          "modifica il file archiviato non corrisponde più al documento. Di solito una fattura emessa "
                          "si corregge con una Nota di Credito.\nModifico comunque il documento");
}

// The background is set before the gate, so a date filled in by code is coloured too; the marks
// for a changed date come after it.
void TFormMfat1::DateTimePicker1Change()
{
    const QDate d = DateTimePicker1->date();
    // Day 7 is Sunday in Qt, which counts as a holiday like the dates that IsHolidayDate knows.
    const bool holiday = d.dayOfWeek() == 7 || IsHolidayDate(d.day(), d.month(), d.year());
    QPalette p = DateTimePicker1->palette();
    p.setColor(QPalette::Base, holiday ? ColourFromWindowsValue(255) : palette().color(QPalette::Base));
    DateTimePicker1->setPalette(p);
    if (!S().HeaderCaptionsLoaded)
        return;
    S().DocumentDateChanged = true;
    // The window title uses S().HeaderNumberCaption, so the number and date are formatted before
    // the title is rebuilt. The separate title update below is needed because ValueChanged returns
    // early while the form is inactive.
    FormatNumberAndDateCaption();
    ValueChanged();
    UpdateHeaderFormCaption();
}

void TFormMfat1::Edit2Exit()
{
    FormatNumberAndDateCaption();
    UpdateDocumentTypeCaptions();
    UpdateHeaderFormCaption();
}

// Reports a wrong number but leaves the text in place and does not hold the user in the field; an
// empty field passes.
void TFormMfat1::Edit_PivaExit()
{
    const QString text = Edit_Piva->text().trimmed();
    if (!text.isEmpty() && !IsValidVatNumber(text))
        ShowError(QStringLiteral("Partita IVA errata"));
}

// In Italy the fiscal code of a company can have the form of a VAT number, so a text that passes
// either check is accepted.
void TFormMfat1::Edit_CFExit()
{
    const QString text = Edit_CF->text().trimmed();
    if (!text.isEmpty() && !IsValidFiscalCode(text) && !IsValidVatNumber(text))
        ShowError(QStringLiteral("Codice Fiscale errato"));
}

void TFormMfat1::Label_GestRitAccClick()
{
    if (!AskYesNo(QStringLiteral("Confermi la gestione della Ritenuta d\u2019acconto su questo e sui prossimi documenti")))
        return;
    const QString file = GetDocumentParamsFileName(CurrentDocumentKind);
    // The file is read just before the switch is set and written. Setting the switch before the
    // read would let the stored value replace it.
    ReadDocumentParameterFile(file);
    DocumentParameters.WithholdingEnabled = true;
    WriteDocumentParameterFile(file);
    UpdateWithholdingVisibility();
}

// The result starts as the current name, so a picker that leaves it untouched counts as no change
// and does not mark the document.
void TFormMfat1::JvXPButton1Click()
{
    QString name = Edit1_NomeDoc->text();
    PickValueFromTable(QStringLiteral("dei nomi dei documenti"), QStringLiteral("Nomi documento"),
                       GetDocumentNamesTableFile(), name, -1, true, true, false, Edit1_NomeDoc->text());
    if (name != Edit1_NomeDoc->text()) {
        Edit1_NomeDoc->setText(name);
        ValueChanged();
    }
}

void TFormMfat1::JvXPButton2Click()
{
    Edit1_NomeDoc->setText(DocumentParameters.DocumentTitle);
    ValueChanged();
}

// Builds the title in two stages. HeaderTitle keeps the name, number, party and destination; the
// window adds its prefix and the modified mark. The exit button follows the same mark and offers
// to cancel when there are changes.
void TFormMfat1::UpdateHeaderFormCaption()
{
    QString title = Edit1_NomeDoc->text() + QStringLiteral(" ") + S().HeaderNumberCaption + QStringLiteral(" di ")
                    + H().DestFattNom1;
    const QString destination = Edit7->text();
    // The destination is added for kinds that have one, except kind 7. A blank one is left out,
    // and so is "idem" in upper or lower case, which means the same as the party.
    if (IsKindWithDestination() && CurrentDocumentKind != 7 && !IsBlank(destination)
        && UpperCaseText(destination.trimmed()) != QStringLiteral("IDEM"))
        title += QStringLiteral(" (Dest. ") + destination + QStringLiteral(")");
    S().HeaderTitle = title;
    QString caption = QStringLiteral("Dati testata ") + title;
    if (S().DocumentModified)
        caption += QStringLiteral(" [modific.]");
    setWindowTitle(TranslateText(caption));
    BitBtn1->setText(S().DocumentModified ? QStringLiteral("Annulla") : QStringLiteral("Chiudi"));
}

// Three conditions work together: whether the document may be changed, whether CheckBox6 unlocks
// the flags, and whether CheckBox_Mod opens the party data. They are read afresh on each call, so
// it can be called after a change to one of them.
void TFormMfat1::UpdateHeaderEnabling()
{
    const bool changeable = S().DocumentChangeable;
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_SpPy, CheckBox5_NcReso, CheckBox_FtPa, DateTimePicker1,
                                                      Panel5, SpeedButton_CbDest, Button_Azz, Button_ModDom, Button1_dm,
                                                      Button_RicCli, JvXPButton1})
        w->setEnabled(changeable);
    // Besides the general lock, a TpIvaPerCassa of 2 or more keeps this box closed.
    CheckBox_Iva->setEnabled(changeable && H().TpIvaPerCassa < 2);
    Button_AggRisp->setVisible(changeable);
    StringGrid1->setEditTriggers(changeable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    // Read-only instead of disabled, so the text can still be selected and copied. It is also a
    // separate property from the enabling used by UpdateExpenseFieldsLock, so this loop does not
    // lift a stamp-duty lock on Edit18 or Edit20.
    for (QLineEdit* e : {Edit1_NomeDoc, Edit2, Edit7, Edit8, Edit9, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19,
                         Edit20, Edit28, Edit29_Contr, Edit29_Esz, Edit30, Edit31, Edit_TpPag, Edit_ImPag, Edit_DtPag})
        e->setReadOnly(!changeable);
    CheckBox_Mod->setVisible(changeable || S().InsertingDocuments);
    // A lock setting of 2 removes the box that unlocks the flags; with it unticked they stay
    // disabled.
    CheckBox6->setVisible(DocumentParameters.TransferredEditLock != 2);
    const bool phases = DocumentParameters.ProcessingPhases;
    for (QWidget* w : std::initializer_list<QWidget*>{Edit32a, Label12a, Edit32b, Label12b, CheckBox_Fase, Label_Fasi,
                                                      Button_Fasia, Button_Fasib})
        w->setVisible(phases);
    const bool unlocked = CheckBox6->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox3, CheckBox_AggImp})
        w->setEnabled(unlocked);
    Button_ModDom->setVisible(unlocked);
    Label_nr->setVisible(unlocked);
    // The type can be changed as long as the document is not marked as posted in CheckBox2, may be
    // edited, and the parameters do not fix it.
    RadioGroup1->setEnabled(!CheckBox2->isChecked() && changeable && !DocumentParameters.LockDeferredImmediate);
    // The party group (its buttons act only when the party data may be edited).
    const bool partyEditable = CheckBox_Mod->isChecked() && changeable;
    SpeedButton_CbDest->setVisible(partyEditable);
    Button_AggDest->setVisible(partyEditable);
    Button_Azz->setVisible(CheckBox_Mod->isChecked());
    for (QLineEdit* e : {Edit3, Edit4, Edit5, Edit6, Edit21, Edit22, Edit23, Edit_Piva, Edit_CF})
        e->setReadOnly(!partyEditable);
}

// Decides between the answers group and the line that takes its place, and shows the discount
// fields that apply.
void TFormMfat1::UpdateExtraDataVisibility()
{
    const bool electronic = IsElectronicDocumentChecked();
    const bool anyQuestion = StringGrid1->rowCount() > 0;
    // Without questions the group stays hidden whatever the boxes say. With questions, an ordinary
    // document shows it; an electronic one needs the user's setting or the tick in CheckBox_DtAg.
    // For example, an electronic document with the setting off shows the line and the box, and
    // ticking the box brings up the group.
    const bool shown = anyQuestion
                       && (UserDocumentParameters.ShowExtraDataInEDocuments || !electronic || CheckBox_DtAg->isChecked());
    GroupBox_DtAg->setVisible(shown);
    Label_FatturaPA->setVisible(!shown);
    CheckBox_DtAg->setVisible(!shown);
    Label9->setVisible(!electronic);
    Edit30->setVisible(!electronic);
    Label_sc->setVisible(AddHeaderDiscountsToRowDiscounts);
    Label6_sc->setVisible(AddHeaderDiscountsToRowDiscounts);
    Label12_sc->setVisible(!AddHeaderDiscountsToRowDiscounts);
    // The three percentage fields appear when the effective price mode is 1 or when header
    // discounts are added to those of the rows; the captions above change with the second
    // condition alone.
    const bool discounts =
        GetEffectivePriceMode(DocumentParameters.DetailDiscountSource) == 1 || AddHeaderDiscountsToRowDiscounts;
    for (QWidget* w : std::initializer_list<QWidget*>{Label22, Edit13, Label10, Edit14, Label11, Edit15})
        w->setVisible(discounts);
}

// One switch drives both sides, so the fields and the link that turns them on are never shown
// together. The exemption field has a condition of its own.
void TFormMfat1::UpdateWithholdingVisibility()
{
    const bool withholding = DocumentParameters.WithholdingEnabled;
    for (QWidget* w : std::initializer_list<QWidget*>{Label24_RitAc, Edit28, Label23_Contr3, Edit29_Contr, Edit31, Label31})
        w->setVisible(withholding);
    Label_GestRitAcc->setVisible(!withholding);
    const bool exemption = IsConaiExemptionAvailable();
    Label23_Esz->setVisible(exemption);
    Edit29_Esz->setVisible(exemption);
}

// Rebuilds the grid from the header record. HeaderCaptionsLoaded is off meanwhile, so the
// cellChanged signals are ignored, and its earlier value is put back at the end, so the caller's
// state is kept whether it was on or off.
void TFormMfat1::FillAnswersGrid()
{
    const bool loaded = S().HeaderCaptionsLoaded;
    S().HeaderCaptionsLoaded = false;
    // Must come first: the row count and the question at each position are taken from the order it
    // builds.
    BuildQuestionOrder(false);
    StringGrid1->setRowCount(QuestionOrder.count);
    for (int p = 1; p <= QuestionOrder.count; ++p) {
        // Positions and questions count from 1, rows and record entries from 0. If position 1
        // holds question 4, row 0 shows entry 3.
        const int q = GetQuestionAtPosition(p);
        auto* question = new QTableWidgetItem(H().DOMANDE3[size_t(q - 1)]);
        question->setFlags(question->flags() & ~Qt::ItemIsEditable);
        StringGrid1->setItem(p - 1, 0, question);
        StringGrid1->setItem(p - 1, 1, new QTableWidgetItem(H().RISPOSTE3[size_t(q - 1)]));
    }
    // A field name in square brackets shows the party's value of that field.
    const RecArchivio* party = DocumentPartyArchive();
    // The rows are scanned first, so the party's record text is fetched just when an answer holds
    // a bracket. Without a loaded party record the brackets stay as they are.
    bool references = false;
    for (int row = 0; row < StringGrid1->rowCount(); ++row)
        references = references || StringGrid1->item(row, 1)->text().contains(u'[');
    if (references && party && party->PElemtr) {
        const QString record = party->PElemtr->STR_ELEM.text();
        for (int row = 0; row < StringGrid1->rowCount(); ++row) {
            QTableWidgetItem* answer = StringGrid1->item(row, 1);
            // The value replaces the reference in the grid and reaches the record when
            // StoreAnswersGrid writes the answers back.
            if (!answer->text().isEmpty())
                answer->setText(FillArchiveFieldReferences(answer->text(), party, record));
        }
    }
    ColourAnswersGrid();
    LayoutAnswersGrid();
    S().HeaderCaptionsLoaded = loaded;
}

// Setting a cell's colour raises cellChanged like a change of text, hence the gate. The earlier
// value is restored, so a call from inside FillAnswersGrid leaves it off for the steps that
// follow.
void TFormMfat1::ColourAnswersGrid()
{
    const bool loaded = S().HeaderCaptionsLoaded;
    S().HeaderCaptionsLoaded = false;
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        // Stripes: rows 0, 2 and 4 take the document's colour, rows 1 and 3 are white. The
        // question cell uses the same colour shifted by -12 to set it apart from the answer.
        const int rowColour = row % 2 == 0 ? S().DocumentColour : 0xFFFFFF;
        if (QTableWidgetItem* question = StringGrid1->item(row, 0)) {
            question->setBackground(ColourFromWindowsValue(ShiftColourBrightness(rowColour, -12)));
            question->setForeground(ColourFromWindowsValue(128));
        }
        if (QTableWidgetItem* answer = StringGrid1->item(row, 1)) {
            answer->setBackground(ColourFromWindowsValue(rowColour));
            answer->setForeground(QColor(Qt::black));
        }
    }
    S().HeaderCaptionsLoaded = loaded;
}

// Spreads the rows over the height of the grid within limits. At a height of 213, 8 rows get 25
// each; 2 rows would get 100 and are held at 60; 20 rows would get 10 and are raised to 18, so the
// grid scrolls. With no rows the division is skipped.
void TFormMfat1::LayoutAnswersGrid()
{
    const int rows = StringGrid1->rowCount();
    if (rows > 0) {
        const int height = std::clamp((StringGrid1->height() - 13) / rows, 18, 60);
        for (int row = 0; row < rows; ++row)
            StringGrid1->setRowHeight(row, height);
    }
    // The question column gets 30 per cent of the visible width and at least 60: a width of 400
    // gives 120, one of 150 gives 60.
    StringGrid1->setColumnWidth(0, std::max(60, StringGrid1->viewport()->width() * 30 / 100));
}

// Writes the answers back through the order used to fill the grid, so the order must not be
// rebuilt between filling and storing, or answers would land on other questions. A number outside
// 1 to 33 is skipped.
void TFormMfat1::StoreAnswersGrid()
{
    for (int p = 1; p <= StringGrid1->rowCount(); ++p) {
        const int q = GetQuestionAtPosition(p);
        if (q < 1 || q > 33)
            continue;
        const QTableWidgetItem* answer = StringGrid1->item(p - 1, 1);
        // The text is cleaned before the cut, so the limit applies to what is stored. A cell
        // without an item clears the stored answer.
        CurrentDocumentHeader.REC.RISPOSTE3[size_t(q - 1)] = answer ? cleanText(answer->text()).left(180) : QString();
    }
}

// The flag is on just while done runs, which is how done tells a button from Esc or the window's
// close button and keeps the delta set here. A delta above 0 closes the dialog as accepted.
void TFormMfat1::closeWithDelta(int delta)
{
    S().HeaderExitDelta = delta;
    FormatNumberAndDateCaption();
    closingByButton_ = true;
    done(delta > 0 ? QDialog::Accepted : QDialog::Rejected);
    closingByButton_ = false;
}

// Checks both dates before a save. On the first wrong one it warns, moves the focus there and
// returns false, so the form stays open; an empty payment date is allowed, an empty document date
// is not.
bool TFormMfat1::DocumentDateTyped()
{
    // Takes over the text still in the field first, so the check concerns what the user has typed.
    DateTimePicker1->TakeTypedText();
    if (DateTimePicker1->IsInvalid()) {
        const QString wrong = DateTimePicker1->InvalidText();
        if (wrong.trimmed().isEmpty())
            ShowWarning(QStringLiteral("Manca la data del documento: inserirla per salvare il documento"));
        else
            ShowWarning(QStringLiteral("La data del documento \"") + wrong +
                        QStringLiteral("\" non esiste: correggerla per salvare il documento"));
        DateTimePicker1->setFocus();
        return false;
    }
    // The payment date is read leniently when stored: a day the calendar lacks is stopped here.
    const QString paid = Edit_DtPag->text().trimmed();
    int day = 0, month = 0, year = 0;
    // Parsing alone is not enough: day 31 with month 2 can be read as numbers, and QDate::isValid
    // then refuses it.
    const bool paidDate = paid.isEmpty() || (ParseDateText(paid, day, month, year) && QDate(year, month, day).isValid());
    QPalette p = Edit_DtPag->palette();
    // The red is also taken away here once the date is right, since the colour is set on each
    // check.
    p.setColor(QPalette::Text, paidDate ? QPalette().color(QPalette::Text) : QColor(Qt::red));
    Edit_DtPag->setPalette(p);
    if (!paidDate) {
        ShowWarning(QStringLiteral("La data del pagamento \"") + paid +
                    QStringLiteral("\" non esiste: correggerla per salvare il documento"));
        Edit_DtPag->setFocus();
        return false;
    }
    return true;
}

// Saving closes with 10 and going on to the detail closes with 2, both after the date check. A
// failed check leaves the form open with its data.
void TFormMfat1::BitBtn3Click()
{
    if (DocumentDateTyped())
        closeWithDelta(10);
}

void TFormMfat1::BitBtn4Click()
{
    if (DocumentDateTyped())
        closeWithDelta(2);
}

// Leaving without saving skips the date check, so a wrong date cannot keep the user in the form.
void TFormMfat1::BitBtn1Click()
{
    closeWithDelta(-10);
}

void TFormMfat1::BitBtn5Click()
{
    OpenHelpPage(helpPageOfKind());
}

// The name takes the kind and series before the placement is restored, so a placement kept by
// object name is separate for each pair; done then saves under the same name. Placement and
// colours are set before the base class handles the event.
void TFormMfat1::showEvent(QShowEvent* event)
{
    setObjectName(QStringLiteral("FormMfat1_") + QString::number(CurrentDocumentKind) + GetCurrentSeriesLetter());
    headerPlacement.Restore(this);
    ApplyWindowColours(this);
    QDialog::showEvent(event);
}

// Every way out (the buttons, Esc, the close button) ends here: the place is kept however the
// window closed, and any way other than the buttons leaves the document.
void TFormMfat1::done(int code)
{
    if (!closingByButton_)
        S().HeaderExitDelta = -10;
    // Saved before the base class hides the window, while its place and size are still those the
    // user sees.
    headerPlacement.Save(this);
    QDialog::done(code);
}

// The row heights and the question column are worked out from the size of the grid, so they have
// to be computed again at each new size.
void TFormMfat1::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutAnswersGrid();
}

}  // namespace zel
