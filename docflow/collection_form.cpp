/*
 * Records the collection of a customer's document, or the payment of a supplier's, from the user's
 * input to the posting. OpenDocumentCollectionForm makes the document current, prepares and shows
 * the form, and after a confirmation passes a snapshot of its fields to the posting service. The
 * form itself posts nothing: it checks the input, spreads the amount over one or two accounts and
 * keeps the user's defaults in the personalisation lines. RefreshLayout decides which options are
 * visible, and for the journal, the statement and the second account a hidden option counts as
 * off. The caller's current document and active account are restored on the way out.
 */
#include "docflow/collection_form.h"

#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "accounting/payment_terms.h"
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"
#include "docflow/collection_types.h"
#include "docflow/receipt_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Lines of zeultima.dat: per side (collection, payment) and common.
struct SideLines {
    // The line numbers of one side. The two constants below are filled by position, so for
    // collections 59 is lastType, 123 updateJournal, 116 account1 and 115 code1; a field that is
    // moved or added must be changed in both.
    int lastType, updateJournal, account1, code1, account2Checked, account2, code2;
};
constexpr SideLines kCollectionLines{59, 123, 116, 115, 244, 245, 246};
constexpr SideLines kPaymentLines{136, 135, 138, 137, 247, 248, 249};
constexpr int kCommissionLine = 238;
constexpr int kRememberTypeLine = 144;
constexpr int kOpenDueDatesLine = 431;
constexpr int kAutoChooseLine = 439;
constexpr int kAccount2AmountsLine = 397;  // 449-450 keep the free movement's last types
// Lines of zeuMulti.dat.
constexpr int kGroupingLine = 62;
constexpr int kStatementTotalLine = 70;  // on: "l’importo totale"
constexpr int kStatementArrowLine = 74;

constexpr int kInstalmentRowHeight = 19;
constexpr int kInstalmentGridExtra = 25;
constexpr int kInstalmentGridMargin = 60;  // what the form loses without the grid

// The stored test runs only after a successful read, because it concerns the document that has
// just become current.
bool ReadStoredCurrentDocument()
{
    return ReadCurrentDocument() && IsDocumentStored();
}

// The calls that read the document, check its owner, post and open the due date book go through
// these hooks, so they can be replaced without touching the form.
CollectionFormServiceHooks DefaultServices()
{
    CollectionFormServiceHooks s;
    s.ReadCurrentDocument = ReadStoredCurrentDocument;
    s.IsDocumentOwnerWithMessage = [] { return IsDocumentOwnerWithMessage(); };
    s.RunPosting = RunCollectionPosting;
    s.OpenDueDateBook = [](const QString& partyName, int book) {
        OpenDueDateBookChooser(false, false, false, partyName, book, 2, kDueDateFilterNone);
    };
    return s;
}

// The member initialiser makes a fresh state carry the default services, so resetting the state
// also drops replaced hooks.
struct CollectionFormState {
    CollectionFormServiceHooks services = DefaultServices();
};
CollectionFormState collectionFormState;
StateResetRegistration resetCollectionForm([] { collectionFormState = CollectionFormState(); });

QString Side(bool collection, const char* collectionText, const char* paymentText)
{
    return QString::fromUtf8(collection ? collectionText : paymentText);
}

QString FormatTotal(double amount)
{
    return FormatNumber(DocumentTotalsFormatCode, false, amount);
}

// Text that does not parse counts as 0 without a message. This suits optional fields, such as a
// paid amount that is still blank.
double AmountOrZero(const QString& text, int code = AmountFormatCode)
{
    double value = 0;
    return ParseNumber(text, value, code) ? value : 0.0;
}

// Goes from the name to the account code and from there to its number. A result of 0 means no
// usable account, and SaveCollectionDefaults then leaves the remembered one alone.
int AccountNumberOfName(const QString& name)
{
    return ParseIntegerOrZero(ExtractAccountNumber(FindAccountCodeByName(name)));
}

// No button of this form is a default one, so Enter in a field does not confirm the collection by
// accident.
QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// The journal settings' code of the side, for a form with no code remembered: without it a
// collection would be posted with no code and read as an expense. "CONTO" is not a code: it asks
// the posting to build one from the account.
QString SettingsMovementCode(bool collection)
{
    // Only the first five characters count, and case does not matter: "conto cassa" becomes
    // "CONTO" and gives an empty code.
    const QString code = (collection ? ReceiptsMovementCode : PaymentsMovementCode).left(5).trimmed().toUpper();
    return code == QStringLiteral("CONTO") ? QString() : code;
}

}  // namespace

CollectionFormServiceHooks& CollectionFormServices()
{
    return collectionFormState.services;
}

void RestoreDefaultCollectionFormServices()
{
    collectionFormState.services = DefaultServices();
}

// The members point straight at the personalisation lines. Prepare and RefreshLayout read through
// them and SaveCollectionDefaults assigns through them, so an assignment changes the remembered
// setting at once. The order here must match the members of CollectionSideMemory.
CollectionSideMemory RememberedCollectionSide(bool collection)
{
    const SideLines& l = collection ? kCollectionLines : kPaymentLines;
    return {&PersonalisationText(l.lastType),        &PersonalisationFlag(l.updateJournal),
            &PersonalisationInteger(l.account1),     &PersonalisationText(l.code1),
            &PersonalisationFlag(l.account2Checked), &PersonalisationInteger(l.account2),
            &PersonalisationText(l.code2)};
}

bool& RememberedCollectionCommission() { return PersonalisationFlag(kCommissionLine); }
bool& RememberedCollectionRememberType() { return PersonalisationFlag(kRememberTypeLine); }
bool& RememberedCollectionOpenDueDates() { return PersonalisationFlag(kOpenDueDatesLine); }
bool& RememberedCollectionAutoChoose() { return PersonalisationFlag(kAutoChooseLine); }
// Grouping, the arrow and the statement detail live in the shared file, unlike the settings above.
// SaveCollectionDefaults therefore writes them by a separate path.
bool& RememberedCollectionGrouping() { return SharedPersonalisationFlag(kGroupingLine); }
bool& RememberedCollectionStatementArrow() { return SharedPersonalisationFlag(kStatementArrowLine); }

// The result is also used as the index in ComboDettaglioEc, so the two constants have to follow
// the order of its items: the total first, then the amount per document.
int RememberedCollectionStatementDetail()
{
    return SharedPersonalisationFlag(kStatementTotalLine) ? kStatementDetailTotal : kStatementDetailPerDocument;
}

// Empty pieces are dropped, so "10||20" gives two amounts. An overlong line is cut at its end
// here, while saving cuts at the front.
QStringList RememberedCollectionAccount2Amounts()
{
    QStringList amounts = PersonalisationText(kAccount2AmountsLine).split(u'|', Qt::SkipEmptyParts);
    if (amounts.size() > kMaxAccount2Amounts)
        amounts = amounts.mid(0, kMaxAccount2Amounts);
    return amounts;
}

void RememberCollectionAccount2Amounts(const QStringList& amounts)
{
    // The newest are kept, so that a full list still offers what was typed last.
    QStringList kept = amounts;
    if (kept.size() > kMaxAccount2Amounts)
        kept = kept.mid(kept.size() - kMaxAccount2Amounts);
    PersonalisationText(kAccount2AmountsLine) = kept.join(u'|');
}

// The side is fixed here from the kind of the current document: 1 is a collection, every other
// kind a payment. The right document must therefore be current before the form is constructed.
TFormIncDoc::TFormIncDoc(const CollectionFormArguments& arguments, QWidget* parent)
    : QDialog(parent), args_(arguments), collection_(CurrentDocumentKind == 1)
{
    setObjectName(QStringLiteral("FormIncDoc"));
    const bool c = collection_;
    setWindowTitle(Side(c, "Incasso Documento", "Pagamento Fatture Acquisto"));

    LabelDoc = new QLabel(this);
    EditNumFatt = new QLineEdit(this);
    LabelDel = new QLabel(this);
    LabelDel->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal; eventFilter turns the mouse release into LabelDelClick.
    LabelDel->installEventFilter(this);
    LabelCliente = new QLabel(this);
    LabelImportoDoc = new QLabel(this);
    LabelAvviso = new QLabel(this);
    QPalette warning = LabelAvviso->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    LabelAvviso->setPalette(warning);

    LabelData = new QLabel(Side(c, "Data Incasso", "Data Pagamento"), this);
    EditData = new TypedDateEdit(this);
    EditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditData->setCalendarPopup(true);
    LabelImporto = new QLabel(Side(c, "Importo Incassato", "Importo Pagato"), this);
    EditImporto = new QLineEdit(this);
    EditImporto->installEventFilter(this);
    ButtonCalcolatrice = MakeButton(QStringLiteral("Calc."), this);
    ButtonLire = MakeButton(QStringLiteral("Lire"), this);
    ButtonLire->setToolTip(QStringLiteral("Converte gli importi in Lire"));
    ButtonEuro = MakeButton(QStringLiteral("Euro"), this);
    ButtonEuro->setToolTip(QStringLiteral("Converte gli importi in Euro"));
    RadioSaldo = new QRadioButton(QStringLiteral("a Saldo"), this);
    RadioAcconto = new QRadioButton(QStringLiteral("in Acconto"), this);

    LabelTipo = new QLabel(Side(c, "Incassato con:", "Pagato con:"), this);
    EditTipo = new QLineEdit(this);
    ButtonScegli = MakeButton(QStringLiteral("Scegli"), this);
    CheckAuto = new QCheckBox(QStringLiteral("Auto"), this);
    CheckAuto->setToolTip(c ? QStringLiteral("Indica che ogni volta che si effettua un incasso viene fatto scegliere il tipo di incasso")
                            : QStringLiteral("Indica che ogni volta che si effettua un pagamento viene fatto scegliere il tipo di pagamento"));
    CheckMemorizzaTipo = new QCheckBox(Side(c, "Memorizza ultimo tipo d'incasso", "Memorizza ultimo tipo di pagamento"), this);
    CheckMemorizzaTipo->setToolTip(c ? QStringLiteral("Indica se memorizzare l’ultimo tipo d’incasso come incasso di default")
                                     : QStringLiteral("Indica se memorizzare l’ultimo tipo di pagamento come pagamento di default"));

    CheckPrimaNota = new QCheckBox(QStringLiteral("Aggiorna prima nota"), this);
    CheckEstratto = new QCheckBox(QStringLiteral("Aggiorna estratto conto"), this);
    // The statement option has no remembered value and starts switched on. RefreshLayout clears it
    // again in edit mode.
    CheckEstratto->setChecked(true);
    CheckProvvigione = new QCheckBox(QStringLiteral("Aggiorna provvigione Agente"), this);
    CheckRaggruppa = new QCheckBox(c ? QStringLiteral("Raggruppare in un'unica registrazione l'incasso multiplo")
                                     : QStringLiteral("Raggruppare in un'unica registrazione il pagamento multiplo"),
                                   this);
    CheckRaggruppa->setToolTip(c ? QStringLiteral("Indica se raggruppare in un'unica registrazione l'incasso multiplo")
                                 : QStringLiteral("Indica se raggruppare in un'unica registrazione il pagamento multiplo"));
    LabelDettaglioEc = new QLabel(QStringLiteral(" indicare negli e/c "), this);
    ComboDettaglioEc = new QComboBox(this);
    ComboDettaglioEc->addItems({QStringLiteral("l’importo totale"), QStringLiteral("l’importo di ogni documento")});
    ComboDettaglioEc->setToolTip(
        c ? QStringLiteral("Consente di scegliere se indicare nell'e/c l’importo totale incassato o suddividerlo per ogni documento")
          : QStringLiteral("Consente di scegliere se indicare nell'e/c l’importo totale pagato o suddividerlo per ogni documento"));
    StatementArrowOption = new QCheckBox(QStringLiteral("---> negli e/c"), this);
    CheckApriScadenze = new QCheckBox(QStringLiteral("Apri Scadenze"), this);
    CheckConsentiModifica = new QCheckBox(QStringLiteral("Consenti Modifica"), this);
    CheckConto2 = new QCheckBox(QStringLiteral("Conto 2°"), this);

    ComboConto1 = new QComboBox(this);
    EditCodice1 = new QLineEdit(this);
    EditCodice1->installEventFilter(this);
    ButtonCodice1 = MakeButton(QStringLiteral("..."), this);
    ButtonCodice1->setToolTip(QStringLiteral("Scelta del Codice Movimento"));
    LabelCodice1 = new QLabel(this);
    EditImporto1 = new QLineEdit(this);
    EditImporto1->installEventFilter(this);
    ComboConto2 = new QComboBox(this);
    EditCodice2 = new QLineEdit(this);
    EditCodice2->installEventFilter(this);
    ButtonCodice2 = MakeButton(QStringLiteral("..."), this);
    ButtonCodice2->setToolTip(QStringLiteral("Scelta del Codice Movimento"));
    LabelCodice2 = new QLabel(this);
    ComboImporto2 = new QComboBox(this);
    ComboImporto2->setEditable(true);
    // Enter does not add the typed amount to the list. OpenDocumentCollectionForm adds it after
    // the posting, so an abandoned amount is not remembered.
    ComboImporto2->setInsertPolicy(QComboBox::NoInsert);
    ComboImporto2->installEventFilter(this);
    ButtonTabella2 = MakeButton(QStringLiteral("Tab."), this);

    GridScadenze = new QTableWidget(1, 4, this);
    GridScadenze->horizontalHeader()->hide();
    GridScadenze->verticalHeader()->hide();
    // Rows of the designed height, whatever the style's own minimum, in a font that fits them; the
    // columns share the width, so the grid never scrolls sideways.
    GridScadenze->verticalHeader()->setMinimumSectionSize(kInstalmentRowHeight);
    GridScadenze->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridScadenze->verticalHeader()->setDefaultSectionSize(kInstalmentRowHeight);
    {
        QFont font = GridScadenze->font();
        // A row of 19 pixels gives a font of 12 pixels.
        font.setPixelSize(kInstalmentRowHeight - 7);
        GridScadenze->setFont(font);
    }
    GridScadenze->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px 2px; }"));
    GridScadenze->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridScadenze->setWordWrap(false);
    GridScadenze->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridScadenze->setSelectionMode(QAbstractItemView::SingleSelection);
    GridScadenze->setFixedSize(kInstalmentGridWidth, kInstalmentGridDesignedHeight);
    GridScadenze->hide();

    ButtonScadenze = MakeButton(QStringLiteral("Scadenze"), this);
    ButtonRicevuta = MakeButton(QStringLiteral("Ricevuta"), this);
    ButtonDefault = MakeButton(QStringLiteral("Default"), this);
    ButtonDefault->setToolTip(c ? QStringLiteral("Memorizza il tipo d'incasso e i parametri presenti nella finestra per riproporli al successivo incasso")
                                : QStringLiteral("Memorizza il tipo di pagamento e i parametri presenti nella finestra per riproporli al successivo pagamento"));
    ButtonHelp = MakeButton(QStringLiteral("Help"), this);
    ButtonCancella = MakeButton(Side(c, "Cancella Incasso", "Cancella Pagamento"), this);
    ButtonOk = MakeButton(Side(c, "Incasso", "Pagamento"), this);
    ButtonChiudi = MakeButton(QStringLiteral("Chiudi"), this);

    // Layout.
    auto* head = new QGridLayout;
    head->addWidget(LabelDoc, 0, 0);
    head->addWidget(new QLabel(QStringLiteral("N. fatt."), this), 0, 1);
    head->addWidget(EditNumFatt, 0, 2);
    head->addWidget(LabelDel, 0, 3);
    head->addWidget(LabelCliente, 1, 0, 1, 4);
    head->addWidget(LabelImportoDoc, 2, 0, 1, 4);
    head->addWidget(LabelAvviso, 3, 0, 1, 4);
    head->setColumnStretch(2, 1);

    auto* amount = new QGridLayout;
    amount->addWidget(LabelData, 0, 0);
    amount->addWidget(EditData, 0, 1);
    amount->addWidget(LabelImporto, 1, 0);
    amount->addWidget(EditImporto, 1, 1);
    amount->addWidget(ButtonCalcolatrice, 1, 2);
    amount->addWidget(ButtonLire, 1, 3);
    amount->addWidget(ButtonEuro, 1, 4);
    amount->addWidget(RadioSaldo, 2, 1);
    amount->addWidget(RadioAcconto, 2, 2, 1, 2);
    amount->addWidget(LabelTipo, 3, 0);
    amount->addWidget(EditTipo, 3, 1, 1, 3);
    amount->addWidget(ButtonScegli, 3, 4);
    amount->addWidget(CheckAuto, 4, 1);
    amount->addWidget(CheckMemorizzaTipo, 4, 2, 1, 3);
    amount->setColumnStretch(1, 1);

    auto* options = new QGridLayout;
    options->addWidget(CheckPrimaNota, 0, 0);
    options->addWidget(CheckEstratto, 0, 1);
    options->addWidget(CheckProvvigione, 1, 0);
    options->addWidget(CheckApriScadenze, 1, 1);
    options->addWidget(CheckRaggruppa, 2, 0, 1, 2);
    options->addWidget(LabelDettaglioEc, 3, 0);
    options->addWidget(ComboDettaglioEc, 3, 1);
    options->addWidget(StatementArrowOption, 4, 0);
    options->addWidget(CheckConsentiModifica, 4, 1);

    auto* accounts = new QGridLayout;
    accounts->addWidget(ComboConto1, 0, 0);
    accounts->addWidget(EditCodice1, 0, 1);
    accounts->addWidget(ButtonCodice1, 0, 2);
    accounts->addWidget(LabelCodice1, 0, 3);
    accounts->addWidget(EditImporto1, 0, 4);
    accounts->addWidget(CheckConto2, 1, 0);
    accounts->addWidget(ComboConto2, 2, 0);
    accounts->addWidget(EditCodice2, 2, 1);
    accounts->addWidget(ButtonCodice2, 2, 2);
    accounts->addWidget(LabelCodice2, 2, 3);
    accounts->addWidget(ComboImporto2, 2, 4);
    accounts->addWidget(ButtonTabella2, 2, 5);
    accounts->setColumnStretch(3, 1);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(amount);
    left->addLayout(options);
    middle->addLayout(left, 1);
    middle->addWidget(GridScadenze, 0, Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonScadenze, ButtonRicevuta, ButtonDefault, ButtonHelp})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {ButtonCancella, ButtonOk, ButtonChiudi})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(middle);
    layout->addLayout(accounts);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(ButtonOk, &QPushButton::clicked, this, &TFormIncDoc::ButtonOkClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonCancella, &QPushButton::clicked, this, &TFormIncDoc::ButtonCancellaClick);
    connect(ButtonScegli, &QPushButton::clicked, this, &TFormIncDoc::ButtonScegliClick);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormIncDoc::ButtonDefaultClick);
    connect(ButtonLire, &QPushButton::clicked, this, &TFormIncDoc::ButtonLireClick);
    connect(ButtonEuro, &QPushButton::clicked, this, &TFormIncDoc::ButtonEuroClick);
    connect(ButtonScadenze, &QPushButton::clicked, this, &TFormIncDoc::ButtonScadenzeClick);
    connect(ButtonRicevuta, &QPushButton::clicked, this, &TFormIncDoc::ButtonRicevutaClick);
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, &TFormIncDoc::ButtonCalcolatriceClick);
    connect(ButtonTabella2, &QPushButton::clicked, this, &TFormIncDoc::ButtonTabella2Click);
    connect(ButtonCodice1, &QPushButton::clicked, this, &TFormIncDoc::ButtonCodice1Click);
    connect(ButtonCodice2, &QPushButton::clicked, this, &TFormIncDoc::ButtonCodice2Click);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormIncDoc::ButtonHelpClick);
    // The activated signal comes only from a choice by the user. Code that selects an account
    // itself has to refresh the code label on its own, as ApplyCollectionTypeText does.
    connect(ComboConto1, &QComboBox::activated, this, [this] { ComboContoChange(1); });
    connect(ComboConto2, &QComboBox::activated, this, [this] { ComboContoChange(2); });
    connect(GridScadenze, &QTableWidget::cellClicked, this, [this](int row, int) { GridScadenzeClick(row); });
    // The toggled signal also fires when code changes a box, so RefreshLayout already runs while
    // Prepare is still filling the form. It must cope with values that are only partly set.
    for (QCheckBox* box : {CheckPrimaNota, CheckEstratto, CheckRaggruppa, StatementArrowOption, CheckConsentiModifica,
                           CheckConto2, CheckMemorizzaTipo, CheckAuto, CheckApriScadenze, CheckProvvigione})
        connect(box, &QCheckBox::toggled, this, [this] { RefreshLayout(); });
}

// Tests the widget's own hidden flag and not isVisible, which is false for every child while the
// dialog is not on screen. Prepare asks before the dialog is shown and PostingInput after it has
// closed, and both need the layout's decision.
bool TFormIncDoc::Shown(const QWidget* widget) const
{
    return !widget->isHidden();
}

// In this and the next helpers 2 means the second account and any other value the first. They also
// hide that the first amount is a line edit and the second an editable combo box.
QComboBox* TFormIncDoc::AccountCombo(int account) const
{
    return account == 2 ? ComboConto2 : ComboConto1;
}

QLineEdit* TFormIncDoc::CodeEdit(int account) const
{
    return account == 2 ? EditCodice2 : EditCodice1;
}

QLabel* TFormIncDoc::CodeLabel(int account) const
{
    return account == 2 ? LabelCodice2 : LabelCodice1;
}

QString TFormIncDoc::AccountAmountText(int account) const
{
    return account == 2 ? ComboImporto2->currentText() : EditImporto1->text();
}

void TFormIncDoc::SetAccountAmountText(int account, const QString& text)
{
    if (account == 2)
        ComboImporto2->setEditText(text);
    else
        EditImporto1->setText(text);
}

// Has to run once, between construction and showing: a second call would add the remembered
// amounts to the list again. It reads the current document's header, so that document must already
// have been read.
void TFormIncDoc::Prepare()
{
    const bool c = collection_;
    const bool edit = args_.editMode;
    const bool multiple = args_.multiple;
    const CollectionSideMemory memory = RememberedCollectionSide(c);

    ComboImporto2->addItems(RememberedCollectionAccount2Amounts());
    ComboImporto2->setEditText(QString());
    // Editing a stored collection starts with the journal and the second account off;
    // RefreshLayout then hides them.
    CheckPrimaNota->setChecked(!edit && *memory.updateJournal);
    CheckConto2->setChecked(!edit && *memory.account2Checked);

    QString reference = args_.reference;
    // The dash is replaced for display only; the posting still gets args_.reference unchanged.
    LabelDoc->setText(QStringLiteral("N. doc. ") + reference.replace(u'-', u' '));
    EditNumFatt->setText(args_.invoiceNumberText);
    EditNumFatt->setEnabled(!edit);
    if (multiple) {
        LabelDel->hide();
    } else {
        LabelDel->setText(QStringLiteral("data ") + args_.dateText + QStringLiteral("   ") + QStringLiteral("anno ")
                          + QString::number(CurrentDocumentYear));
    }
    QString name = args_.partyName;
    const qsizetype ampersand = name.indexOf(u'&');
    if (ampersand >= 0)
        name.insert(ampersand, u'&');
    LabelCliente->setText(Side(c, "cliente", "fornitore") + QStringLiteral(": ") + name);
    // The posting gets the party name exactly as it was passed in, without the change made for the
    // caption.
    partyLabel_ = Side(c, "Cl", "For") + QStringLiteral(": ") + args_.partyName;
    QString amountCaption = QStringLiteral("Importo doc. ") + args_.totalText;
    if (!IsBlank(args_.paidText))
        amountCaption += QStringLiteral("  pagato ") + args_.paidText;
    LabelImportoDoc->setText(amountCaption);
    // What is still open: a total of 1000 with 250 paid leaves 750, and a blank paid text leaves
    // the whole 1000. It is the amount proposed for a new collection and the figure ButtonOkClick
    // has checked.
    due_ = AmountOrZero(args_.totalText) - AmountOrZero(args_.paidText);

    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The current header speaks for one document only. With several, the caller's allPosted has to
    // agree before the warning is dropped.
    const bool posted = h.ScaricatoMag != 0 && (!multiple || args_.allPosted);
    LabelAvviso->setText(posted ? QString() : QStringLiteral("ATTENZIONE!   Doc. non ancora Contabilizzato"));

    // Due dates need valid payment terms and a new collection. The instalment grid also needs a
    // single document, since the list comes from one header; FillInstalmentGrid can still switch
    // it off when the list is empty.
    dueDatesAllowed_ = !edit && IsValidPaymentTermsCode(h.COPASC9);
    instalmentsShown_ = dueDatesAllowed_ && !multiple;
    if (instalmentsShown_)
        FillInstalmentGrid(h.sScadDoc);
    else
        GridScadenze->hide();

    if (edit) {
        CheckProvvigione->hide();
        EditImporto->setText(FormatTotal(h.ImpIncasso));
        EditTipo->setText(h.TipoIncasso);
        lastType_ = h.TipoIncasso;
        // A stored day, month and year that form no real date, such as three zeros, fall back to 1
        // January 2001 so that the date field has a valid value.
        QDate date(h.IncA, h.IncM, h.IncG);
        EditData->setDate(date.isValid() ? date : QDate(2001, 1, 1));
        RadioSaldo->setChecked(h.TrasfIncass);
        RadioAcconto->setChecked(!h.TrasfIncass);
        ButtonOk->setText(QStringLiteral("Salva"));
    } else {
        EditImporto->setText(FormatTotal(due_));
        EditData->setDate(QDate::currentDate());
        RadioSaldo->setChecked(true);
        // The agent's commission applies to a single customer document, and only when the
        // commission mode is on.
        CheckProvvigione->setVisible(!multiple && c && AgentCommissionMode > 0);
    }

    // Options before the type: the type's accounts need the account lists.
    CheckProvvigione->setChecked(RememberedCollectionCommission());
    CheckMemorizzaTipo->setChecked(RememberedCollectionRememberType());
    CheckApriScadenze->setChecked(RememberedCollectionOpenDueDates());
    CheckAuto->setChecked(RememberedCollectionAutoChoose());
    CheckRaggruppa->setChecked(RememberedCollectionGrouping());
    ComboDettaglioEc->setCurrentIndex(RememberedCollectionStatementDetail());
    StatementArrowOption->setChecked(RememberedCollectionStatementArrow());
    ButtonLire->setVisible(ShowCurrencyConversionCommands);
    ButtonEuro->setVisible(ShowCurrencyConversionCommands);
    // If the journal is on, this call fills the account lists and selects the remembered accounts
    // and codes. The type text applied below may then replace them, so the order matters.
    RefreshLayout();

    if (!edit) {
        // A type stored with the customer or supplier comes before the last type used. The field
        // number is accepted only within 1 to Arita; a missing party, an unset field or a blank
        // value leads to the remembered type.
        QString partyType;
        RecArchivio* archive = (c ? CustomersArchive : SuppliersArchive).get();
        if (archive) {
            const ELEM* party = FindElementByCode(archive->PE(), h.NOMECLIFATT);
            const int field = archive->DAT.NcIncPag > 0 ? GetPredefinedFieldNumber(archive, archive->DAT.NcIncPag) : 0;
            if (party && field > 0 && field <= archive->Arita)
                partyType = GetElementFieldValue(archive, party, field);
        }
        EditTipo->setText(ApplyCollectionTypeText(IsBlank(partyType) ? *memory.lastType : partyType));
        // Comes after the type, because the type may have set codes whose descriptions carry an
        // amount for the second account.
        SetCollectedAmount();
    }
    RefreshLayout();
    adjustSize();
}

// Works out the visible and enabled widgets from the check boxes and the flags of the form, and
// can be called at any time. The order of the steps counts: later ones ask Shown about boxes that
// earlier ones have just shown or hidden.
void TFormIncDoc::RefreshLayout()
{
    const bool edit = args_.editMode;
    const bool multiple = args_.multiple;
    ButtonCancella->setVisible(edit);
    CheckConsentiModifica->setVisible(!edit);
    // With the type remembered automatically, done saves the defaults at closing and the button
    // has nothing to add.
    ButtonDefault->setVisible(!edit && !CheckMemorizzaTipo->isChecked());
    // Clearing a box that was on calls this method again through its toggled signal. The nested
    // call finds the boxes already off, so it ends there.
    if (edit)
        for (QCheckBox* box : {CheckPrimaNota, CheckEstratto, CheckConto2})
            box->setChecked(false);
    CheckPrimaNota->setVisible(!edit);
    CheckEstratto->setVisible(!edit);
    // Depends on CheckPrimaNota, so it must follow the line that shows or hides that box.
    CheckApriScadenze->setVisible(dueDatesAllowed_ && Shown(CheckPrimaNota));
    GridScadenze->setVisible(instalmentsShown_);

    const bool journal = Shown(CheckPrimaNota) && CheckPrimaNota->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ComboConto1, EditCodice1, ButtonCodice1, LabelCodice1,
                                                       EditImporto1})
        w->setVisible(journal);
    CheckConto2->setVisible(journal && !edit);
    const bool second = journal && CheckConto2->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ComboConto2, EditCodice2, ButtonCodice2, LabelCodice2,
                                                       ComboImporto2, ButtonTabella2})
        w->setVisible(second);
    RadioSaldo->setVisible(!multiple);
    RadioAcconto->setVisible(!multiple);

    // The accounts are loaded the first time the journal part is needed. ApplyCollectionTypeText
    // may have loaded them already for a type that names its account; this whole block is skipped
    // then and does not select the remembered accounts over it.
    if (journal && !accountListsFilled_ && ComboConto1->count() <= 1) {
        accountListsFilled_ = true;
        FillAccountComboBox(ComboConto1, false);
        CopyComboBoxItems(ComboConto2, ComboConto1);
        const CollectionSideMemory memory = RememberedCollectionSide(collection_);
        TrySelectComboBoxItem(GetAccountNameByNumber(TwoDigitNumber(*memory.account1)), ComboConto1);
        TrySelectComboBoxItem(GetAccountNameByNumber(TwoDigitNumber(*memory.account2)), ComboConto2);
        // A code already in the field wins, then the remembered one, then the code of the journal
        // settings. The second account has no such last resort and may stay blank.
        if (IsBlank(EditCodice1->text()))
            EditCodice1->setText(!IsBlank(*memory.code1) ? *memory.code1 : SettingsMovementCode(collection_));
        if (IsBlank(EditCodice2->text()))
            EditCodice2->setText(*memory.code2);
        RefreshMovementCodeLabel(1);
        RefreshMovementCodeLabel(2);
    }

    const bool statement = Shown(CheckEstratto) && CheckEstratto->isChecked();
    // Grouping has a meaning only for several documents, and only when the journal or the
    // statement is to be written.
    CheckRaggruppa->setVisible(multiple && (journal || statement));
    const bool grouped = Shown(CheckRaggruppa) && CheckRaggruppa->isChecked();
    // A grouped collection makes a single registration, so the choice between the total and the
    // amount per document is offered only without grouping.
    LabelDettaglioEc->setVisible(multiple && statement && !grouped);
    ComboDettaglioEc->setVisible(multiple && statement && !grouped);
    StatementArrowOption->setVisible(statement);

    // The options stay visible but locked until "Consenti Modifica" is ticked. Locked boxes keep
    // their state and still count in PostingInput.
    const bool allowed = CheckConsentiModifica->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CheckEstratto, CheckApriScadenze, CheckPrimaNota, CheckConto2,
                                                       CheckRaggruppa, ComboDettaglioEc, StatementArrowOption})
        w->setEnabled(allowed);
    // Hiding these two does not switch them off: done and OpenDocumentCollectionForm look at the
    // check state alone.
    CheckAuto->setVisible(allowed && !edit);
    CheckMemorizzaTipo->setVisible(allowed && !edit && !CheckAuto->isChecked());
    // The first account's amount normally follows the collected amount. It opens for typing when
    // changes are allowed or when a second account shares the sum.
    EditImporto1->setReadOnly(!(allowed || second));
}

// Applies the accounts and codes carried by a type text and returns only its description, which
// the callers put in EditTipo. The full text stays in lastType_ for the posting. A text without a
// first account leaves accounts, codes and check boxes as they are.
QString TFormIncDoc::ApplyCollectionTypeText(const QString& text)
{
    lastType_ = text;
    const CollectionTypeParts parts = SplitCollectionTypeText(text);
    if (!IsBlank(parts.account1)) {
        if (!accountListsFilled_ && ComboConto1->count() <= 1) {
            accountListsFilled_ = true;
            FillAccountComboBox(ComboConto1, false);
            CopyComboBoxItems(ComboConto2, ComboConto1);
        }
        TrySelectComboBoxItem(parts.account1.trimmed(), ComboConto1);
        ActivateAccountByName(ComboConto1->currentText());
        // A type that names an account but no code keeps the code already typed.
        if (!IsBlank(parts.code1))
            EditCodice1->setText(parts.code1.trimmed());
        RefreshMovementCodeLabel(1);
        // A type with one account switches the second off, so a split left from an earlier choice
        // does not survive. When the state changes, the signal also refreshes the layout.
        CheckConto2->setChecked(!IsBlank(parts.account2));
        if (CheckConto2->isChecked()) {
            TrySelectComboBoxItem(parts.account2.trimmed(), ComboConto2);
            ActivateAccountByName(ComboConto2->currentText());
            if (!IsBlank(parts.code2))
                EditCodice2->setText(parts.code2.trimmed());
            RefreshMovementCodeLabel(2);
        }
    }
    return parts.description;
}

// Shows the description of the account's code without its bracketed part, and uses an amount found
// in brackets as that account's amount: a code whose description carries 2 puts 2 in the field. A
// zero amount leaves the field alone. The account is made active before the code is looked up; a
// blank name keeps whichever account was active.
void TFormIncDoc::RefreshMovementCodeLabel(int account)
{
    const QString name = AccountCombo(account)->currentText();
    if (!IsBlank(name))
        ActivateAccountByName(name);
    const QString code = CodeEdit(account)->text().trimmed();
    const QString description = IsBlank(code) ? QString() : GetMovementCodeDescription(code);
    CodeLabel(account)->setText(StripBracketedText(description));
    const double amount = ReadBracketedAmount(description);
    if (IsNonZero(amount))
        SetAccountAmountText(account, FormatTotal(amount));
}

// Gives the whole amount to the first account and clears the second. The second field is emptied
// before its label is refreshed, because the refresh can fill it again with the amount of its
// code.
void TFormIncDoc::SetCollectedAmount()
{
    EditImporto1->setText(EditImporto->text());
    ComboImporto2->setEditText(QString());
    RefreshMovementCodeLabel(2);
}

void TFormIncDoc::ConvertCollectionAmount(bool toLire)
{
    double amount = 0;
    if (!ParseNumber(EditImporto->text(), amount, DocumentTotalsFormatCode)) {
        ShowError(QStringLiteral("Dati numerici errati"));
        return;
    }
    // The counter nets the two directions: one conversion to lire and one back leave 0, and
    // ButtonOkClick then has nothing to ask. Two in the same direction leave 2 or -2 and need a
    // confirmation.
    amount = toLire ? amount * kLirePerEuro : amount / kLirePerEuro;
    conversions_ += toLire ? -1 : 1;
    EditImporto->setText(FormatTotal(amount));
    SetCollectedAmount();
}

// The text starts with the number of instalments, followed by a date and an amount for each,
// separated by bars: "2|d1|a1|d2|a2" fills rows 1 and 2. Each TakePipeField removes the field it
// returns, so the calls must keep this order.
void TFormIncDoc::FillInstalmentGrid(const QString& instalments)
{
    QString list = instalments;
    bool ok = false;
    const QString countText = TakePipeField(list).trimmed();
    int n = countText.isEmpty() ? 0 : countText.toInt(&ok);
    // An empty count quietly means no instalments, while a count that is not a number is reported
    // first. Both end with the grid hidden.
    if (!countText.isEmpty() && !ok) {
        ShowError(QStringLiteral("Dati numerici errati") + QStringLiteral(" -> ")
                  + QStringLiteral("nella lettura della tabella scadenze"));
        n = 0;
    }
    if (n <= 0) {
        // The flag has to fall together with the grid, or the next RefreshLayout would show it
        // again.
        instalmentsShown_ = false;
        GridScadenze->hide();
        return;
    }
    GridScadenze->clearContents();
    GridScadenze->setRowCount(n + 1);
    const QStringList headings{QStringLiteral("Rata"), QString(), QStringLiteral("Data"), QStringLiteral("Importo")};
    for (int c = 0; c < 4; ++c)
        GridScadenze->setItem(0, c, new QTableWidgetItem(headings[c]));
    for (int i = 1; i <= n; ++i) {
        const QString date = TakePipeField(list).trimmed();
        const QString amount = TakePipeField(list).trimmed();
        GridScadenze->setItem(i, 0, new QTableWidgetItem(QString::number(i)));
        GridScadenze->setItem(i, 1, new QTableWidgetItem(WeekdayShortNameOfText(date)));
        GridScadenze->setItem(i, 2, new QTableWidgetItem(date));
        GridScadenze->setItem(i, 3, new QTableWidgetItem(amount));
    }
    // Up to three instalments shrink the grid: two give 2 * 19 + 25 = 63 pixels, of which 57 are
    // the title row and the two data rows and 6 are left for the frame.
    if (n <= 3)
        GridScadenze->setFixedSize(kInstalmentGridWidth, n * kInstalmentRowHeight + kInstalmentGridExtra);
    else
        GridScadenze->setFixedSize(kInstalmentGridWidth, kInstalmentGridDesignedHeight);
    // The client width: the frame and, when the rows do not all fit, the vertical scroll bar are
    // not the columns'.
    const int frame = 2 * GridScadenze->frameWidth();
    const bool scrolls = (n + 1) * kInstalmentRowHeight > GridScadenze->height() - frame;
    const int bar = scrolls ? GridScadenze->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, GridScadenze) : 0;
    const int client = std::max(kInstalmentGridWidth - frame - bar, 40);
    // The last column takes what the rounding leaves, so the four widths add up exactly: a client
    // width of 203 gives 30, 30, 66 and 77.
    const int w0 = client * 15 / 100, w1 = client * 15 / 100, w2 = client * 33 / 100;
    GridScadenze->setColumnWidth(0, w0);
    GridScadenze->setColumnWidth(1, w1);
    GridScadenze->setColumnWidth(2, w2);
    GridScadenze->setColumnWidth(3, client - w0 - w1 - w2);
    instalmentsShown_ = true;
    GridScadenze->show();
}

// Keeps the form's choices for the next collection or payment of the same side. It runs from the
// "Default" button and, when the type is to be remembered, whenever the dialog ends.
void TFormIncDoc::SaveCollectionDefaults()
{
    const CollectionSideMemory memory = RememberedCollectionSide(collection_);
    const int account1 = AccountNumberOfName(ComboConto1->currentText());
    const int account2 = AccountNumberOfName(ComboConto2->currentText());
    // A name that gives no account number, for example because the lists were not filled, must not
    // wipe the remembered account.
    if (account1 > 0)
        *memory.account1 = account1;
    if (account2 > 0)
        *memory.account2 = account2;
    *memory.code1 = EditCodice1->text().trimmed();
    *memory.code2 = EditCodice2->text().trimmed();
    *memory.lastType = ExtendCollectionTypeText(EditTipo->text(), ComboConto1->currentText(), EditCodice1->text().trimmed(),
                                                CheckConto2->isChecked(), ComboConto2->currentText(),
                                                EditCodice2->text().trimmed());
    // Only a box on view expresses the user's wish. In edit mode RefreshLayout has cleared and
    // hidden these boxes, and saving that state would switch the settings off for the next
    // collection.
    if (Shown(CheckPrimaNota))
        *memory.updateJournal = CheckPrimaNota->isChecked();
    if (Shown(CheckConto2))
        *memory.account2Checked = CheckConto2->isChecked();
    if (Shown(CheckProvvigione))
        RememberedCollectionCommission() = CheckProvvigione->isChecked();
    RememberedCollectionRememberType() = CheckMemorizzaTipo->isChecked();
    RememberedCollectionOpenDueDates() = CheckApriScadenze->isChecked();
    RememberedCollectionAutoChoose() = CheckAuto->isChecked();

    const bool grouping = CheckRaggruppa->isChecked();
    const int detail = ComboDettaglioEc->currentIndex();
    const bool arrow = StatementArrowOption->isChecked();
    // Grouping and detail count as changed only with several documents, since they are not shown
    // otherwise. Without a change the shared file is neither read nor written.
    const bool changed = (args_.multiple && (grouping != RememberedCollectionGrouping()
                                             || detail != RememberedCollectionStatementDetail()))
                         || arrow != RememberedCollectionStatementArrow();
    if (!changed)
        return;
    // Read again first, so that another station's settings in the file are kept.
    LoadSharedPersonalisationFile();
    // The new values are set after the reload, which would otherwise replace them with those of
    // the file.
    if (args_.multiple) {
        RememberedCollectionGrouping() = grouping;
        SharedPersonalisationFlag(kStatementTotalLine) = detail == kStatementDetailTotal;
    }
    RememberedCollectionStatementArrow() = arrow;
    SaveSharedPersonalisationFile();
}

// Takes a snapshot of the fields for the posting, after the dialog has closed but while the form
// still exists. Journal, statement and second account are combined with their visibility. The
// commission is passed with a separate flag for it, and grouping, detail and arrow are passed as
// they stand.
CollectionPostingInput TFormIncDoc::PostingInput() const
{
    CollectionPostingInput in;
    in.reference = args_.reference;
    const QDate date = EditData->date();
    in.day = date.day();
    in.month = date.month();
    in.year = date.year();
    in.amountText = EditImporto->text();
    in.fullPayment = RadioSaldo->isChecked();
    in.typeText = EditTipo->text();
    in.documentNumberField = EditNumFatt->text();
    in.documentLabelCaption = LabelDoc->text();
    // With several documents there is no single date to hand on, so the text stays empty.
    in.documentDateText = args_.multiple ? QString() : args_.dateText;
    in.partyLabel = partyLabel_;
    in.account1Name = ComboConto1->currentText();
    in.account1Code = EditCodice1->text().trimmed();
    in.account1AmountText = EditImporto1->text();
    in.account2Checked = Shown(CheckConto2) && CheckConto2->isChecked();
    in.account2Name = ComboConto2->currentText();
    in.account2Code = EditCodice2->text().trimmed();
    in.account2AmountText = ComboImporto2->currentText();
    in.account2AmountShown = Shown(ComboImporto2);
    // The list travels with the input so that the opener can add a new amount and store it.
    for (int i = 0; i < ComboImporto2->count(); ++i)
        in.account2AmountList << ComboImporto2->itemText(i);
    in.updateJournal = Shown(CheckPrimaNota) && CheckPrimaNota->isChecked();
    in.updateStatement = Shown(CheckEstratto) && CheckEstratto->isChecked();
    in.updateCommission = CheckProvvigione->isChecked();
    in.commissionShown = Shown(CheckProvvigione);
    in.grouping = CheckRaggruppa->isChecked();
    in.statementDetail = ComboDettaglioEc->currentIndex();
    in.statementArrow = StatementArrowOption->isChecked();
    in.multiple = args_.multiple;
    in.differentParties = args_.differentParties;
    in.editMode = args_.editMode;
    in.cancelRequest = cancelRequest_;
    in.lastTypeText = lastType_;
    return in;
}

// Runs the checks in turn; a refusal at one of them returns with the dialog still open and nothing
// posted. Only the end of the method sets confirmed_.
void TFormIncDoc::ButtonOkClick()
{
    // The collection is stored on the day typed: a text that is no day is refused before anything is asked.
    if (!TypedDateStands(EditData, LabelData->text()))
        return;
    const QString action = Side(collection_, "Incasso", "Pagamento");
    // The open amount in due_ belongs to one document that is being collected anew, so the
    // comparison is left out for several documents and for edits.
    if (!args_.multiple && !args_.editMode) {
        CollectionAmountCheck check;
        check.collection = collection_;
        check.amountText = EditImporto->text();
        check.due = due_;
        check.fullPayment = RadioSaldo->isChecked();
        check.account2AmountShown = Shown(ComboImporto2);
        check.account2AmountText = ComboImporto2->currentText();
        const QString before = EditImporto->text();
        const bool go = CheckCollectionAmount(check);
        if (check.amountText != before) {
            // The sign changed: account 1 follows when it carried the whole amount.
            EditImporto->setText(check.amountText);
            if (EditImporto1->text() == before)
                EditImporto1->setText(check.amountText);
        }
        // Copied back before a refusal is acted on, so the form shows what the check settled even
        // when the dialog stays open.
        RadioSaldo->setChecked(check.fullPayment);
        RadioAcconto->setChecked(!check.fullPayment);
        if (!go)
            return;
    }
    if (conversions_ != 0 && !AskYesNo(QStringLiteral("C'è stata una conversione Euro-Lire, confermi ") + action))
        return;
    if (Shown(CheckPrimaNota) && CheckPrimaNota->isChecked()) {
        // A missing account or code does not forbid the posting; the user is asked about each and
        // may go on.
        if (IsBlank(ComboConto1->currentText()) && !AskYesNo(QStringLiteral("Conto di prima nota non definito, continuo ")))
            return;
        if (IsBlank(EditCodice1->text()) && !AskYesNo(QStringLiteral("Codice movimento non definito, continuo ")))
            return;
    }
    // The due date book opens before the dialog closes, and so before the collection is posted.
    if (Shown(CheckApriScadenze) && CheckApriScadenze->isChecked() && instalmentsShown_)
        CollectionFormServices().OpenDueDateBook(args_.partyName, GetDueDateRegisterNumber(collection_));
    // OpenDocumentCollectionForm looks at this flag and not at the dialog's result.
    confirmed_ = true;
    accept();
}

// Offered only in edit mode. It confirms the form with cancelRequest_ set and skips the checks of
// ButtonOkClick, since the typed values are not being saved. The warning tells the user that
// statement and journal entries have to be deleted by hand.
void TFormIncDoc::ButtonCancellaClick()
{
    ShowWarning(QStringLiteral("Per completare l’operazione cancellare manualmente le registrazioni sull’’Estratto "
                               "Conto e sulla Prima Nota Contabile"));
    cancelRequest_ = true;
    confirmed_ = true;
    accept();
}

// Also called by OpenDocumentCollectionForm before the form is on screen, when the type is to be
// chosen each time.
void TFormIncDoc::ButtonScegliClick()
{
    QString chosen;
    RecArchivio* archive = (collection_ ? CustomersArchive : SuppliersArchive).get();
    ChooseCollectionPaymentType(archive, collection_, true, chosen, EditTipo->text());
    EditTipo->setText(ApplyCollectionTypeText(chosen));
}

void TFormIncDoc::ButtonDefaultClick()
{
    SaveCollectionDefaults();
}

void TFormIncDoc::ButtonLireClick()
{
    ConvertCollectionAmount(true);
}

void TFormIncDoc::ButtonEuroClick()
{
    ConvertCollectionAmount(false);
}

void TFormIncDoc::ButtonScadenzeClick()
{
    CollectionFormServices().OpenDueDateBook(args_.partyName, GetDueDateRegisterNumber(collection_));
    // The book has now been opened by hand. Withdrawing the option, also in dueDatesAllowed_ so
    // that RefreshLayout does not bring it back, keeps ButtonOkClick from opening it a second
    // time.
    CheckApriScadenze->hide();
    dueDatesAllowed_ = false;
    RefreshLayout();
}

void TFormIncDoc::ButtonRicevutaClick()
{
    RecArchivio* archive = (collection_ ? CustomersArchive : SuppliersArchive).get();
    if (!archive)
        return;
    ELEM* party = FindElementByCode(archive->PE(), CurrentDocumentHeader.REC.NOMECLIFATT);
    if (!party)
        return;
    // The party becomes the archive's current element before the receipt form opens on that
    // archive. Without an archive or a matching party the button does nothing.
    archive->PElemtr = party;
    if (!TypedDateStands(EditData, LabelData->text()))
        return;
    const QDate date = EditData->date();
    OpenReceiptForm(archive, date.day(), date.month(), EditTipo->text(), date.year(),
                    AmountOrZero(EditImporto->text(), DocumentTotalsFormatCode));
}

void TFormIncDoc::ButtonCalcolatriceClick()
{
    EditImporto->setText(ShowCalculator(EditImporto->text(), true));
    // Setting the text in code causes no loss of focus, so the reformatting and the spread over
    // the accounts are called here.
    EditImportoExit();
}

void TFormIncDoc::ButtonTabella2Click()
{
    QString value;
    PickValueFromTable(QStringLiteral("Importo ") + LabelCodice2->text(), QStringLiteral("Importo"),
                       QStringLiteral("IncPag_Conto2.tab"), value, 0, true, true, false, ComboImporto2->currentText());
    // A blank result keeps the amount already entered.
    if (!IsBlank(value))
        ComboImporto2->setEditText(value);
}

// The account is activated first, so that the chooser opens with the account the code is meant
// for. A blank result keeps the old code; the label is refreshed either way and may also set the
// account's amount.
void TFormIncDoc::ChooseMovementCodeFor(int account)
{
    ActivateAccountByName(AccountCombo(account)->currentText());
    QString code = CodeEdit(account)->text();
    ChooseMovementCode(true, true, false, code);
    if (!IsBlank(code))
        CodeEdit(account)->setText(code);
    RefreshMovementCodeLabel(account);
}

void TFormIncDoc::ButtonCodice1Click()
{
    ChooseMovementCodeFor(1);
}

void TFormIncDoc::ButtonCodice2Click()
{
    ChooseMovementCodeFor(2);
}

void TFormIncDoc::ButtonHelpClick()
{
    OpenHelpPage(collection_ ? QStringLiteral("vendite\\incasso_documento.html")
                             : QStringLiteral("acquisti\\pagamento_documento.html"));
}

// Each time the amount field is left, the first account gets the whole sum again and the second is
// cleared. A split between the accounts therefore has to be entered after the amount.
void TFormIncDoc::EditImportoExit()
{
    EditImporto->setText(ReformatNumberOrWarn(EditImporto->text(), DocumentTotalsFormatCode));
    SetCollectedAmount();
}

// The code is normalised before the label is refreshed, because the description is looked up with
// the text in the field.
void TFormIncDoc::EditCodiceExit(int account)
{
    CodeEdit(account)->setText(NormalizeMovementCode(CodeEdit(account)->text(), true));
    RefreshMovementCodeLabel(account);
}

void TFormIncDoc::EditImportoContoExit(int account)
{
    const QString text = AccountAmountText(account);
    // A blank amount stays blank and is not turned into a zero: a blank second amount is not added
    // to the remembered list.
    if (!IsBlank(text))
        SetAccountAmountText(account, ReformatNumberOrWarn(text, DocumentTotalsFormatCode));
}

void TFormIncDoc::ComboContoChange(int account)
{
    ActivateAccountByName(AccountCombo(account)->currentText());
    RefreshMovementCodeLabel(account);
}

// Takes the document's date as the collection date. With several documents, or when the text does
// not read as a date, the field is left alone.
void TFormIncDoc::LabelDelClick()
{
    int day = 0, month = 0, year = 0;
    if (!args_.multiple && ParseDateText(args_.dateText, day, month, year))
        EditData->setDate(QDate(year, month, day));
}

void TFormIncDoc::GridScadenzeClick(int row)
{
    // Row 0 holds the titles and cannot be chosen.
    if (row < 1 || row >= GridScadenze->rowCount())
        return;
    const QTableWidgetItem* item = GridScadenze->item(row, 3);
    if (!item || IsBlank(item->text()))
        return;
    const double instalment = AmountOrZero(item->text(), DocumentTotalsFormatCode);
    // Compared before the amount is replaced: with 300 in the field, an instalment of 100 turns
    // the choice to "in Acconto", while one of 300 leaves it as it is.
    if (IsNonZero(instalment - AmountOrZero(EditImporto->text(), DocumentTotalsFormatCode)))
        RadioAcconto->setChecked(true);
    EditImporto->setText(item->text());
    SetCollectedAmount();
}

// The events are passed on to the base class after the form's own work, so the widgets still
// handle their clicks and their loss of focus themselves.
bool TFormIncDoc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == LabelDel)
        LabelDelClick();
    if (event->type() == QEvent::FocusOut) {
        if (watched == EditImporto)
            EditImportoExit();
        else if (watched == EditCodice1)
            EditCodiceExit(1);
        else if (watched == EditCodice2)
            EditCodiceExit(2);
        else if (watched == EditImporto1)
            EditImportoContoExit(1);
        else if (watched == ComboImporto2)
            EditImportoContoExit(2);
    }
    return QDialog::eventFilter(watched, event);
}

// Runs however the dialog ends, so with "Memorizza" ticked the defaults are saved after a cancel
// too.
void TFormIncDoc::done(int result)
{
    if (CheckMemorizzaTipo->isChecked())
        SaveCollectionDefaults();
    QDialog::done(result);
}

// Returns true once the posting has been run, and false when the document cannot be used or the
// user gives up. The outcome of the posting itself is not part of the result.
bool OpenDocumentCollectionForm(const QString& reference, const QString& invoiceNumberText, const QString& dateText,
                                bool allPosted, bool differentParties, bool multiple, bool editMode,
                                const QString& paidText, const QString& /*unusedText*/, const QString& totalText,
                                const QString& partyName)
{
    RecDocContext context;
    SaveDocumentContext(context);
    TSaveContoAttivo activeAccount;
    SaveActiveAccount(activeAccount);
    // Puts back the caller's account and document on every return below. It is declared after the
    // two saved objects and before the form, so the form is destroyed first and the saved values
    // still exist when the destructor needs them.
    struct Restore {
        const RecDocContext& context;
        const TSaveContoAttivo& account;
        ~Restore()
        {
            RestoreActiveAccount(account);
            RestoreDocumentContext(context);
        }
    } restore{context, activeAccount};

    // For several documents the reference is a composed text from which the number is extracted.
    // For one it must be a positive number, and the year comes from the document's date.
    if (multiple) {
        QString numberText, rest;
        ApplyDocumentReferenceText(reference, numberText, rest);
        CurrentDocumentNumber = ParseIntegerOrZero(numberText);
    } else {
        const int number = ParseIntegerOrWarn(reference);
        if (number <= 0)
            return false;
        CurrentDocumentNumber = number;
        CurrentDocumentYear = YearOfDateText(dateText);
    }
    if (!EnsureArchivesLoaded(AClienti7) || !EnsureArchivesLoaded(AFornitori7))
        return false;

    // A collection a kill cut short is completed before the document shows what is still open.
    if (!CompleteInterruptedCollection())
        return false;
    CollectionFormServiceHooks& services = CollectionFormServices();
    // The document is read before the form is constructed, because its constructor takes the side
    // from the current kind and Prepare takes the values from the current header. The owner check
    // comes second, as it concerns the document just read.
    if (!services.ReadCurrentDocument() || !services.IsDocumentOwnerWithMessage())
        return false;

    CollectionFormArguments args;
    args.reference = reference;
    args.invoiceNumberText = invoiceNumberText;
    args.dateText = dateText;
    args.allPosted = allPosted;
    args.differentParties = differentParties;
    args.multiple = multiple;
    args.editMode = editMode;
    args.paidText = paidText;
    args.totalText = totalText;
    args.partyName = partyName;
    TFormIncDoc form(args);
    form.Prepare();
    // With "Auto" on, the chooser of the type appears before the form. An edit keeps the stored
    // type and is not asked.
    if (!editMode && form.CheckAuto->isChecked())
        form.ButtonScegliClick();
    ShowFormModal(form);
    if (!form.Confirmed())
        return false;
    const CollectionPostingInput input = form.PostingInput();
    services.RunPosting(input);
    // The second amount is remembered only after the posting. A new one goes to the end of the
    // list, where the trimming spares it; one already in the list is neither repeated nor moved.
    if (input.account2AmountShown && !IsBlank(input.account2AmountText)) {
        QStringList amounts = input.account2AmountList;
        if (!amounts.contains(input.account2AmountText))
            amounts.append(input.account2AmountText);
        RememberCollectionAccount2Amounts(amounts);
    }
    return true;
}

}  // namespace zel
