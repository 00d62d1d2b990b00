/*
 * Looks up an entity's offices by fiscal code: the dialog posts the code to the service, cuts the
 * reply into a grid, and hands the chosen row's office code back through SelectedOfficeCode.
 * QueryOfficeCodeService stores the reply text and passes it to ParseOfficeCodeReply, which also
 * sets the row count that the two find buttons use as their limit. The result is shared through
 * globals, so ShowPublicOfficeCodeSearch sets SelectedOfficeCode before the dialog runs and puts
 * it back unless the user accepts.
 */
#include "masterdata/office_code_search.h"

#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/http_client.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

QString OfficeCodeServiceHost = QStringLiteral("www.indicepa.gov.it");
QString SelectedOfficeCode;
int OfficeCodeRowCount = 0;
QString OfficeCodeReply;

namespace {

// Brings the globals back to their start values. The host is written out both here and at its
// definition, so a change to one needs the same change to the other.
StateResetRegistration resetOfficeCodes([] {
    OfficeCodeServiceHost = QStringLiteral("www.indicepa.gov.it");
    SelectedOfficeCode.clear();
    OfficeCodeRowCount = 0;
    OfficeCodeReply.clear();
});

// The access parameter the index assigned to the program.
const QString kAuthId = QStringLiteral("PLOKRENS");
const QString kServicePath = QStringLiteral("/public-ws/WS01_SFE_CF.php");
const QString kUserAgent = QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
// Row 0 holds the captions, so 36 rows leave room for 35 offices before the parser has to add
// more.
constexpr int kStartRows = 36;
constexpr int kColumns = 6;

// The reply is read by its keys in order, not parsed: each value ends where the next marker starts.
const QString kErrorStart = QStringLiteral("\"cod_err\":");
// The markers include the punctuation between two keys. A reply with a space after a comma or
// colon, or with its keys in another order, would not match them.
const QString kErrorEnd = QStringLiteral(",\"desc_err\":\"");
const QString kCountStart = QStringLiteral("\"num_items\":");
const QString kCountEnd = QStringLiteral("},\"data\":");
const QString kAdministrationCodeStart = QStringLiteral("\"cod_amm\":\"");
const QString kAdministrationCodeEnd = QStringLiteral("\",\"des_amm\":\"");
const QString kAdministrationNameEnd = QStringLiteral("\",\"OU\":");
const QString kOfficeNameStart = QStringLiteral("\"des_ou\":\"");
const QString kOfficeNameEnd = QStringLiteral("\",\"stato_canale\":\"");
const QString kChannelStateEnd = QStringLiteral("\",\"cod_uni_ou\":\"");
const QString kOfficeCodeEnd = QStringLiteral("\"");

// Without auto-default, Enter elsewhere in the dialog does not press one of these buttons.
QPushButton* newButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TFormIndcPA::TFormIndcPA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIndcPA"));
    setWindowTitle(QStringLiteral("Ricerca Codici Ufficio (Indici PA)"));

    LabelIntro = new QLabel(QStringLiteral("Questa finestra interroga il sito dell'Indice delle Pubbliche "
                                           "Amministrazioni e trova i Codici Ufficio dell'ente con il codice "
                                           "fiscale indicato."),
                            this);
    LabelIntro->setWordWrap(true);
    auto* queryLabel = new QLabel(QStringLiteral("Codice Fiscale dell'ente"), this);
    EditCodFis = new QLineEdit(this);
    queryLabel->setBuddy(EditCodFis);
    // The fiscal code is typed in capitals.
    connect(EditCodFis, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its place is saved and put back; otherwise
        // typing in the middle of the code would jump. setText does not emit textEdited, so this
        // handler does not call itself.
        const int cursor = EditCodFis->cursorPosition();
        EditCodFis->setText(text.toUpper());
        EditCodFis->setCursorPosition(cursor);
    });
    // Needed for eventFilter to see Enter before the edit and the dialog do.
    EditCodFis->installEventFilter(this);
    BitBtnRicerca = newButton(QStringLiteral("Ricerca"), this);
    LabelTrovati = new QLabel(this);

    StringGrid1 = new QTableWidget(kStartRows, kColumns, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QStringList headers{QStringLiteral("N."),     QStringLiteral("Codice"),
                              QStringLiteral("Amministrazione"), QStringLiteral("Ufficio"),
                              QStringLiteral("Stato"),  QStringLiteral("Codice Ufficio")};
    // The grid's own headers are hidden; the captions are ordinary cells in row 0, and results
    // start at row 1.
    for (int c = 0; c < kColumns; ++c)
        SetGridCellText(StringGrid1, 0, c, headers[c]);
    SetGridFixedCells(StringGrid1, 1, 1);
    StringGrid1->hide();

    BitBtnTrova = newButton(QStringLiteral("Tova"), this);
    BitBtnTrovaSucc = newButton(QStringLiteral("Trova succ."), this);
    BitBtnRiporta = newButton(QStringLiteral("Riporta"), this);
    BitBtnChiudi = newButton(QStringLiteral("Chiudi"), this);
    BitBtnTrova->hide();
    BitBtnTrovaSucc->hide();
    // Stays disabled until a first find has a hit.
    BitBtnTrovaSucc->setEnabled(false);
    BitBtnRiporta->hide();

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtnTrova);
    buttons->addWidget(BitBtnTrovaSucc);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnRiporta);
    buttons->addWidget(BitBtnChiudi);

    auto* query = new QHBoxLayout;
    query->addWidget(queryLabel);
    query->addWidget(EditCodFis, 1);
    query->addWidget(BitBtnRicerca);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(LabelIntro);
    layout->addLayout(query);
    layout->addWidget(LabelTrovati);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(Panel1);

    connect(BitBtnRicerca, &QPushButton::clicked, this, &TFormIndcPA::QueryOfficeCodeService);
    connect(BitBtnTrova, &QPushButton::clicked, this, &TFormIndcPA::BitBtnTrovaClick);
    connect(BitBtnTrovaSucc, &QPushButton::clicked, this, &TFormIndcPA::BitBtnTrovaSuccClick);
    connect(BitBtnRiporta, &QPushButton::clicked, this, &TFormIndcPA::BitBtnRiportaClick);
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on an office does the same as "Riporta"; row 0 is the caption row and is
    // ignored.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1 && BitBtnRiporta->isVisible())
            BitBtnRiportaClick();
    });

    resize(820, 520);
}

void TFormIndcPA::QueryOfficeCodeService()
{
    LabelIntro->hide();
    // Cleared before the request, so after a failure the stored reply is empty even though the
    // grid still shows the earlier rows.
    OfficeCodeReply.clear();
    const HttpFormFields fields{{QStringLiteral("AUTH_ID"), kAuthId},
                                {QStringLiteral("CF"), EditCodFis->text().trimmed().toUpper()}};
    const HttpReply reply =
        PostHttpForm(QStringLiteral("http://") + OfficeCodeServiceHost + kServicePath, fields, kUserAgent);
    // A failed request leaves the previous search's rows.
    if (!reply.ok) {
        ShowErrorWithDetail(QStringLiteral("Errore nella connessione al sito ") + OfficeCodeServiceHost, reply.error);
        return;
    }
    OfficeCodeReply = reply.body;
    ParseOfficeCodeReply(OfficeCodeReply);
}

// Reads the reply from front to back on a working copy, each TakeFieldBefore call going on from
// where the last one stopped. The calls must therefore stay in the order of the keys in the reply.
// The checks for a short reply and for an error code come after the grid is emptied, so both leave
// it without results.
void TFormIndcPA::ParseOfficeCodeReply(const QString& reply)
{
    ClearStringGridFromRow1(StringGrid1, 0);
    OfficeCodeRowCount = 0;
    if (reply.size() <= 14) {
        ShowWarning(QStringLiteral("Errore nella connessione al sito ") + OfficeCodeServiceHost);
        return;
    }
    QString rest = reply;
    TakeFieldBefore(rest, kErrorStart);
    // Only the code 0 means success; with another value the whole reply is shown to the user.
    if (TakeFieldBefore(rest, kErrorEnd).trimmed() != QLatin1String("0")) {
        ShowWarning(QStringLiteral("Errore: ") + reply);
        return;
    }
    TakeFieldBefore(rest, kCountStart);
    const QString count = TakeFieldBefore(rest, kCountEnd).trimmed();
    LabelTrovati->setText(count == QLatin1String("1") ? QStringLiteral("Trovato un solo Ufficio")
                                                      : QStringLiteral("Trovati ") + count + QStringLiteral(" Uffici"));
    int row = 1;
    // The administration's code and name stand once, ahead of the list of offices, so they are
    // written on row 1 only and the further rows leave those columns empty.
    TakeFieldBefore(rest, kAdministrationCodeStart);
    SetGridCellText(StringGrid1, row, 1, TakeFieldBefore(rest, kAdministrationCodeEnd));
    SetGridCellText(StringGrid1, row, 2, TakeFieldBefore(rest, kAdministrationNameEnd));
    for (;;) {
        // Grows the grid in steps: when row reaches 36 with 36 rows present, the count becomes 51.
        if (row >= StringGrid1->rowCount())
            StringGrid1->setRowCount(row + 15);
        TakeFieldBefore(rest, kOfficeNameStart);
        SetGridCellText(StringGrid1, row, 3, TakeFieldBefore(rest, kOfficeNameEnd));
        SetGridCellText(StringGrid1, row, 4, TakeFieldBefore(rest, kChannelStateEnd));
        SetGridCellText(StringGrid1, row, kOfficeCodeColumn, TakeFieldBefore(rest, kOfficeCodeEnd));
        SetGridCellText(StringGrid1, row, 0, QString::number(row));
        // A further office needs at least its opening marker, which is 10 characters long, so 9 or
        // fewer can only be the end of the reply.
        if (rest.size() <= 9)
            break;
        ++row;
    }
    // row was not advanced after the last office, so it equals the number of rows filled: three
    // offices end with row 3.
    OfficeCodeRowCount = row;
    AutoSizeGridColumnsDefault(StringGrid1, 0, kColumns - 1, 0, OfficeCodeRowCount, -1, false);
    StringGrid1->show();
    BitBtnRiporta->setVisible(OfficeCodeRowCount >= 1);
    BitBtnTrova->setVisible(OfficeCodeRowCount > 1);
    BitBtnTrovaSucc->setVisible(OfficeCodeRowCount > 1);
    // Makes the first office the current row, so "Riporta" works without a click in the grid.
    StringGrid1->setCurrentCell(1, kOfficeCodeColumn);
}

// Stores the current row's code before closing. With no current row, or on the caption row, the
// code becomes empty instead of the caption text.
void TFormIndcPA::BitBtnRiportaClick()
{
    const int row = StringGrid1->currentRow();
    SelectedOfficeCode = row >= 1 ? GridCellText(StringGrid1, row, kOfficeCodeColumn).trimmed() : QString();
    accept();
}

// Searches from the first result row and lets "Trova succ." be used only after a hit.
void TFormIndcPA::BitBtnTrovaClick()
{
    BitBtnTrovaSucc->setEnabled(FindPhraseInGrid(true, StringGrid1, 1, OfficeCodeRowCount));
}

void TFormIndcPA::BitBtnTrovaSuccClick()
{
    // Goes on from the current row, so moving the selection by hand also moves the point where the
    // search resumes.
    FindPhraseInGrid(false, StringGrid1, StringGrid1->currentRow(), OfficeCodeRowCount);
}

bool TFormIndcPA::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the query edit searches; it never closes the dialog.
    if (watched == EditCodFis && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QueryOfficeCodeService();
            // Returning true consumes the key, so QDialog does not get it and cannot act on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowPublicOfficeCodeSearch(const QString& currentOfficeCode, const QString& entityFiscalCode)
{
    SelectedOfficeCode = currentOfficeCode;
    TFormIndcPA form;
    // Text set from code does not emit textEdited, so the capitals have to be made here.
    form.EditCodFis->setText(entityFiscalCode.toUpper());
    const QString kept = SelectedOfficeCode;
    if (ShowFormModal(form) == QDialog::Accepted)
        return true;
    // Leaving by "Chiudi" or Escape gives the caller's own code back.
    SelectedOfficeCode = kept;
    return false;
}

}  // namespace zel
