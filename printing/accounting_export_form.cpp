/*
 * Runs the dialog through which an invoice's accounting registration is checked, corrected and
 * exported. ExportInvoiceToAccounting loads the remembered parameters, has a registration proposed
 * and copies it into the widgets; from then on the widgets hold the working copy, and
 * Registration() reads it back for the imbalance check and for the export. Columns of VatEdits and
 * LineEdits are addressed by number throughout, so building, filling, reading, totalling and the
 * double-click pickers must agree on their order. After the modal run the parameters are taken
 * from the same widgets and stored, whether or not the export took place.
 */
#include "printing/accounting_export_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// A width of 0 sets no maximum, so the field can stretch with its grid column; a positive width is
// a cap in pixels. The field is created without a parent and gets one when its layout belongs to a
// widget.
QLineEdit* edit(int width = 0)
{
    auto* e = new QLineEdit;
    if (width > 0)
        e->setMaximumWidth(width);
    return e;
}

QDateEdit* dateEdit()
{
    auto* d = new QDateEdit;
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Blank text counts as 0 and does not reach ParseNumberOrWarn, so the empty VAT rows of an
// ordinary invoice simply add nothing to the totals.
double amountOf(const QString& text)
{
    return IsBlank(text) ? 0 : ParseNumberOrWarn(text, AmountFormatCode);
}

// The order is part of the data: the subject type of a registration is the index here plus 1, so
// "società" at index 1 is type 2. Inserting or moving an entry would change the number
// Registration() returns for the others.
const QStringList kSubjectTypes{QStringLiteral("persona fisica"), QStringLiteral("società"), QStringLiteral("dogana"),
                                QStringLiteral("soggetto privato"), QStringLiteral("soggetto u.e."),
                                QStringLiteral("soggetto art. 17 (San Marino)")};

}  // namespace

// side_ is initialised before the pages are built because buildDataPage reads it for its captions.
// Both pages must exist before the connections below: Button_Cartella and Button_Default are
// created in buildParametersPage.
TFormContab::TFormContab(const AccountingExportSide& side, QWidget* parent) : QDialog(parent), side_(side)
{
    setObjectName(QStringLiteral("FormContab"));
    PageControl1 = new QTabWidget;
    TabSheet_Dati = buildDataPage();
    TabSheet_Par = buildParametersPage();
    PageControl1->addTab(TabSheet_Dati, QStringLiteral("Dati"));
    PageControl1->addTab(TabSheet_Par, QStringLiteral("Parametri"));
    Button_Esporta = new QPushButton(QStringLiteral("Esporta"));
    Button_Chiudi = new QPushButton(QStringLiteral("Chiudi"));
    Button_Calcolatrice = new QPushButton(QStringLiteral("Calcolatrice"));
    Button_Apri = new QPushButton(QStringLiteral("Apri"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    GradientWidget* buttons = ButtonPanel(this, {Button_Calcolatrice, Button_Apri}, {Button_Esporta, Button_Chiudi});
    layout->addWidget(buttons);
    ApplyWindowColours(this, buttons);
    connect(Button_Esporta, &QPushButton::clicked, this, [this] { EsportaClick(); });
    connect(Button_Chiudi, &QPushButton::clicked, this, [this] { reject(); });
    connect(Button_Calcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(Button_Apri, &QPushButton::clicked, this, [this] { ApriClick(); });
    connect(Button_Cartella, &QPushButton::clicked, this, [this] { FolderClick(); });
    connect(Button_Default, &QPushButton::clicked, this, [this] { DefaultFolderClick(); });
}

// Lays out three groups: the registration's details, the VAT register and the account lines. Apart
// from the subject type, the fields stay empty here; FillAccountingExportDialog gives them their
// values.
QWidget* TFormContab::buildDataPage()
{
    auto* page = new QWidget;
    auto* registration = new QGroupBox(QStringLiteral(" Estremi registrazione "));
    Edit_Causale = edit(60);
    Edit_Descrizione = edit();
    Date_Documento = dateEdit();
    Date_Registrazione = dateEdit();
    Edit_NumDoc = edit(120);
    Edit_Protocollo = edit(80);
    auto* r = new QGridLayout(registration);
    r->addWidget(new QLabel(QStringLiteral("Causale")), 0, 0);
    r->addWidget(Edit_Causale, 0, 1);
    r->addWidget(Edit_Descrizione, 0, 2, 1, 5);
    r->addWidget(new QLabel(QStringLiteral("Data documento")), 1, 0);
    r->addWidget(Date_Documento, 1, 1);
    r->addWidget(new QLabel(QStringLiteral("Data registrazione")), 1, 2);
    r->addWidget(Date_Registrazione, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Num. doc. originale")), 1, 4);
    r->addWidget(Edit_NumDoc, 1, 5);
    r->addWidget(new QLabel(QStringLiteral("N. protocollo")), 1, 6);
    r->addWidget(Edit_Protocollo, 1, 7);

    auto* vat = new QGroupBox(side_.sales ? QStringLiteral(" Registro Vendite") : QStringLiteral(" Registro Acquisti"));
    Date_Iva = dateEdit();
    Edit_CodCli = edit(100);
    Edit_Nome = edit();
    Edit_PIva = edit(130);
    Edit_CF = edit(150);
    Edit_Indirizzo = edit();
    Edit_Citta = edit();
    Edit_Prov = edit(40);
    Edit_Cap = edit(60);
    ComboBox_Soggetto = new QComboBox;
    ComboBox_Soggetto->addItems(kSubjectTypes);
    // Index 1 is subject type 2, the same default that AccountingRegistration starts with.
    ComboBox_Soggetto->setCurrentIndex(1);
    CheckBox_Ritenuta = new QCheckBox(QStringLiteral("soggetto a ritenuta d'acconto"));
    CheckBox_DL335 = new QCheckBox(QStringLiteral("soggetto D.L. 335"));
    CheckBox_Previd = new QCheckBox(QStringLiteral("soggetto altre forme previdenziali"));
    Edit_TotDoc = edit(110);
    watchAmount(Edit_TotDoc);
    auto* v = new QGridLayout(vat);
    v->addWidget(new QLabel(QStringLiteral("Registrazione IVA del")), 0, 0);
    v->addWidget(Date_Iva, 0, 1);
    v->addWidget(new QLabel(side_.partyLabel), 0, 2);
    v->addWidget(Edit_CodCli, 0, 3);
    v->addWidget(Edit_Nome, 0, 4, 1, 3);
    v->addWidget(new QLabel(QStringLiteral("P.IVA")), 1, 0);
    v->addWidget(Edit_PIva, 1, 1);
    v->addWidget(new QLabel(QStringLiteral("C.F.")), 1, 2);
    v->addWidget(Edit_CF, 1, 3);
    v->addWidget(new QLabel(QStringLiteral("Tipo soggetto")), 1, 4);
    v->addWidget(ComboBox_Soggetto, 1, 5, 1, 2);
    v->addWidget(new QLabel(QStringLiteral("Indirizzo")), 2, 0);
    v->addWidget(Edit_Indirizzo, 2, 1, 1, 2);
    v->addWidget(new QLabel(QStringLiteral("Città")), 2, 3);
    v->addWidget(Edit_Citta, 2, 4);
    v->addWidget(new QLabel(QStringLiteral("Prov")), 2, 5);
    // The field was created with a 40-pixel cap; this adds a floor measured as six characters of
    // its own font, so that a large font does not leave the province code cut off.
    Edit_Prov->setMinimumWidth(FieldCharactersWidth(Edit_Prov, 6));
    v->addWidget(Edit_Prov, 2, 6);
    v->addWidget(new QLabel(QStringLiteral("CAP")), 2, 7);
    v->addWidget(Edit_Cap, 2, 8);
    v->addWidget(CheckBox_Ritenuta, 3, 0, 1, 3);
    v->addWidget(CheckBox_DL335, 3, 3, 1, 2);
    v->addWidget(CheckBox_Previd, 3, 5, 1, 4);
    const QStringList vatHeaders{QStringLiteral("Imponibile"), QStringLiteral("Codice IVA"), QStringLiteral("% IVA"),
                                 QStringLiteral("Imposta"), QStringLiteral("Descrizione codice IVA")};
    // The grid is nine columns wide. The first four headers take one column each and the fifth
    // spans columns 4 to 8, as do the description fields beneath it.
    for (int c = 0; c < 5; ++c)
        v->addWidget(new QLabel(vatHeaders[c]), 4, c == 4 ? 4 : c, 1, c == 4 ? 5 : 1);
    // Bucket b sits on grid row 5 + b, so four buckets fill rows 5 to 8. The totals are placed on
    // the fixed row 9: a larger kAccountingVatBucketCount would need that row moved too.
    for (int b = 0; b < kAccountingVatBucketCount; ++b) {
        for (int c = 0; c < 5; ++c) {
            QLineEdit* e = edit(c == 4 ? 0 : 110);
            VatEdits[std::size_t(b)][std::size_t(c)] = e;
            v->addWidget(e, 5 + b, c == 4 ? 4 : c, 1, c == 4 ? 5 : 1);
            // Columns 0 (taxable) and 3 (tax) are the amounts that RecomputeTotals adds up. The
            // rate in column 2 is not watched and stays as typed.
            if (c == 0 || c == 3)
                watchAmount(e);
            // The filter goes just where eventFilter has a picker: the code field of every bucket,
            // and the description field of the first bucket alone.
            if (c == 1 || (c == 4 && b == 0))
                e->installEventFilter(this);
        }
    }
    Label_TotImp = new QLabel;
    Label_TotIva = new QLabel;
    Label_Sbilancio = new QLabel;
    Label_Sbilancio->setStyleSheet(QStringLiteral("color: red"));
    v->addWidget(new QLabel(QStringLiteral("Totale documeto")), 9, 0);
    v->addWidget(Edit_TotDoc, 9, 1);
    v->addWidget(Label_TotImp, 9, 2);
    v->addWidget(Label_TotIva, 9, 3);
    v->addWidget(Label_Sbilancio, 9, 4, 1, 5);

    auto* lines = new QGroupBox(QStringLiteral(" Reg. contabile "));
    Edit_Totale = edit(110);
    watchAmount(Edit_Totale);
    auto* l = new QGridLayout(lines);
    l->addWidget(new QLabel(QStringLiteral("Totale")), 0, 0);
    l->addWidget(Edit_Totale, 0, 1);
    const QStringList lineHeaders{QStringLiteral("Conto dare"), QStringLiteral("Conto avere"),
                                  QStringLiteral("Descrizione conto"), QStringLiteral("Importo"),
                                  QStringLiteral("Descrizione movimento")};
    for (int c = 0; c < 5; ++c)
        l->addWidget(new QLabel(lineHeaders[c]), 1, c);
    for (int n = 0; n < kAccountingLineCount; ++n) {
        for (int c = 0; c < 5; ++c) {
            QLineEdit* e = edit(c == 2 || c == 4 ? 0 : 120);
            LineEdits[std::size_t(n)][std::size_t(c)] = e;
            l->addWidget(e, 2 + n, c);
            if (c == 3)
                watchAmount(e);
            // All five columns get the filter, the amount too. eventFilter has no picker for
            // column 3 and returns false there, so a double-click on an amount keeps the line
            // edit's normal selection.
            e->installEventFilter(this);
        }
    }
    Edit_Causale->installEventFilter(this);

    // Compact rows, so that the whole registration fits a 800-pixel screen.
    for (QGridLayout* g : {r, v, l}) {
        g->setVerticalSpacing(1);
        g->setContentsMargins(4, 2, 4, 2);
    }
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(registration);
    layout->addWidget(vat);
    layout->addWidget(lines);
    return page;
}

// Fills its fields from the shared settings while it builds them, unlike the data page. That is
// why CompanyDataMissing gives a meaningful answer as soon as the form has been constructed.
QWidget* TFormContab::buildParametersPage()
{
    auto* page = new QWidget;
    Edit_CodDitta = edit(80);
    Edit_CFDitta = edit(160);
    Edit_PIvaDitta = edit(160);
    Edit_Attivita = edit(80);
    CheckBox_Categoria = new QCheckBox(QStringLiteral("Collegare i conti alla categoria D degli articoli"));
    SpinEdit_Lunghezza = new QSpinBox;
    SpinEdit_Lunghezza->setRange(0, 30);
    SpinEdit_Lunghezza->setToolTip(QStringLiteral("Indica la lunghezza della parte fissa del Conto dare (es. 03/)"));
    Edit_Cartella = edit();
    Label_Origine = new QLabel;
    // The data folder's path may be wider than the screen: it goes on over more lines, broken at its
    // separators, and the form keeps to the screen.
    Label_Origine->setWordWrap(true);
    Button_Cartella = new QPushButton(QStringLiteral("..."));
    Button_Default = new QPushButton(QStringLiteral("Default"));
    Button_Default->setToolTip(QStringLiteral("Imposta la cartella di Default"));
    auto* g = new QGridLayout(page);
    g->addWidget(new QLabel(QStringLiteral("Codice Ditta")), 0, 0);
    g->addWidget(Edit_CodDitta, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Cod. Fisc. Ditta")), 1, 0);
    g->addWidget(Edit_CFDitta, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("P. IVA Ditta")), 2, 0);
    g->addWidget(Edit_PIvaDitta, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Codice attivita' fiscale (obbligatorio per contabilita' separate art. 36)")), 3, 0);
    g->addWidget(Edit_Attivita, 3, 1);
    g->addWidget(CheckBox_Categoria, 4, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Lunghezza parte fissa mastro 1° conto")), 5, 0);
    g->addWidget(SpinEdit_Lunghezza, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Cartella")), 6, 0);
    auto* folder = new QHBoxLayout;
    folder->addWidget(Edit_Cartella);
    folder->addWidget(Button_Cartella);
    folder->addWidget(Button_Default);
    g->addLayout(folder, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("Origine")), 7, 0);
    g->addWidget(Label_Origine, 7, 1);
    g->setRowStretch(8, 1);
    Edit_CodDitta->setText(AccountingCompanyCode());
    Edit_CFDitta->setText(AccountingCompanyFiscalCode());
    Edit_PIvaDitta->setText(AccountingCompanyVatNumber());
    Edit_Attivita->setText(AccountingActivityCode());
    CheckBox_Categoria->setChecked(AccountingLinkArticleCategory());
    // The spin box keeps the value within 0 to 30. A stored length of 40 would show as 30 and then
    // count as a change of the company data when the dialog closes.
    SpinEdit_Lunghezza->setValue(AccountingFixedAccountLength());
    Edit_Cartella->setText(AccountingExportFolder);
    Label_Origine->setText(ResolveFolderOrDataFolder(ArchiveRootFolder));
    return page;
}

// editingFinished comes from the user leaving the field or pressing Enter, not from setText, so
// rewriting the text here does not call the handler again. The text is reformatted first so that
// the totals are computed from what the field finally shows.
void TFormContab::watchAmount(QLineEdit* e)
{
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
        e->setText(ReformatNumberText(e->text(), DocumentTotalsFormatCode, false));
        RecomputeTotals();
    });
}

// The counterpart of Registration(): a field added to one must be added to the other, or its value
// is lost between the proposal and the export.
void TFormContab::FillAccountingExportDialog(const AccountingRegistration& r)
{
    Edit_Causale->setText(r.movementCode);
    Edit_Descrizione->setText(r.description);
    Date_Documento->setDate(r.documentDate);
    Date_Registrazione->setDate(r.registrationDate);
    Date_Iva->setDate(r.vatDate);
    Edit_NumDoc->setText(r.originalNumber);
    Edit_Protocollo->setText(r.protocolNumber);
    Edit_CodCli->setText(r.partyCode);
    Edit_Nome->setText(r.partyName);
    Edit_PIva->setText(r.vatNumber);
    Edit_CF->setText(r.fiscalCode);
    Edit_Indirizzo->setText(r.address);
    Edit_Citta->setText(r.city);
    Edit_Prov->setText(r.province);
    Edit_Cap->setText(r.postalCode);
    // The list index is the type less 1. A type outside 1 to 6 is pulled to the nearest end, so 0
    // selects the first entry and 9 the last.
    ComboBox_Soggetto->setCurrentIndex(std::clamp(r.subjectType, 1, 6) - 1);
    CheckBox_Ritenuta->setChecked(r.withholding);
    CheckBox_DL335->setChecked(r.dl335);
    CheckBox_Previd->setChecked(r.otherPension);
    Edit_TotDoc->setText(r.documentTotal);
    Edit_Totale->setText(r.linesTotal);
    for (int b = 0; b < kAccountingVatBucketCount; ++b) {
        const AccountingVatBucket& v = r.vat[std::size_t(b)];
        // Same order as the column headers. RecomputeTotals takes the taxable amount from position
        // 0 and the tax from position 3, and eventFilter expects the code at 1 and the description
        // at 4.
        const QString texts[5] = {v.taxable, v.code, v.rate, v.tax, v.description};
        for (int c = 0; c < 5; ++c)
            VatEdits[std::size_t(b)][std::size_t(c)]->setText(texts[c]);
    }
    for (int n = 0; n < kAccountingLineCount; ++n) {
        const AccountingLine& line = r.lines[std::size_t(n)];
        const QString texts[5] = {line.dare, line.avere, line.accountDescription, line.amount, line.movementDescription};
        for (int c = 0; c < 5; ++c)
            LineEdits[std::size_t(n)][std::size_t(c)]->setText(texts[c]);
    }
    // Needed because setText does not trigger the handlers of watchAmount; without it the totals
    // and the imbalance would stay blank until the user left an amount field.
    RecomputeTotals();
}

// Takes the texts exactly as they stand in the fields, neither trimmed nor parsed. Values that do
// not fit their record fields are refused later, inside AppendAccountingRegistration.
AccountingRegistration TFormContab::Registration() const
{
    AccountingRegistration r;
    r.movementCode = Edit_Causale->text();
    r.description = Edit_Descrizione->text();
    r.documentDate = Date_Documento->date();
    r.registrationDate = Date_Registrazione->date();
    r.vatDate = Date_Iva->date();
    r.originalNumber = Edit_NumDoc->text();
    r.protocolNumber = Edit_Protocollo->text();
    r.partyCode = Edit_CodCli->text();
    r.partyName = Edit_Nome->text();
    r.vatNumber = Edit_PIva->text();
    r.fiscalCode = Edit_CF->text();
    r.address = Edit_Indirizzo->text();
    r.city = Edit_Citta->text();
    r.province = Edit_Prov->text();
    r.postalCode = Edit_Cap->text();
    r.subjectType = ComboBox_Soggetto->currentIndex() + 1;
    r.withholding = CheckBox_Ritenuta->isChecked();
    r.dl335 = CheckBox_DL335->isChecked();
    r.otherPension = CheckBox_Previd->isChecked();
    r.documentTotal = Edit_TotDoc->text();
    r.linesTotal = Edit_Totale->text();
    for (int b = 0; b < kAccountingVatBucketCount; ++b) {
        AccountingVatBucket& v = r.vat[std::size_t(b)];
        // Pointers to the bucket's members in column order, so that the loop can write column c
        // straight into the matching member. The order must mirror the array in
        // FillAccountingExportDialog.
        QString* texts[5] = {&v.taxable, &v.code, &v.rate, &v.tax, &v.description};
        for (int c = 0; c < 5; ++c)
            *texts[c] = VatEdits[std::size_t(b)][std::size_t(c)]->text();
    }
    for (int n = 0; n < kAccountingLineCount; ++n) {
        AccountingLine& line = r.lines[std::size_t(n)];
        QString* texts[5] = {&line.dare, &line.avere, &line.accountDescription, &line.amount, &line.movementDescription};
        for (int c = 0; c < 5; ++c)
            *texts[c] = LineEdits[std::size_t(n)][std::size_t(c)]->text();
    }
    return r;
}

// Looks at what the fields show, not at the stored settings. One blank among the four texts is
// enough; the category check box and the account length do not count, since both have a usable
// value in any state.
bool TFormContab::CompanyDataMissing() const
{
    return IsBlank(Edit_CodDitta->text()) || IsBlank(Edit_CFDitta->text()) || IsBlank(Edit_PIvaDitta->text())
           || IsBlank(Edit_Attivita->text());
}

// Adds the four VAT rows for the two labels and takes the imbalance from the complete
// registration. With taxable amounts of 100 and 50 and taxes of 22 and 11, the labels show 150 and
// 33 in the amount format.
void TFormContab::RecomputeTotals()
{
    double taxable = 0, tax = 0;
    for (const auto& row : VatEdits) {
        taxable += amountOf(row[0]->text());
        tax += amountOf(row[3]->text());
    }
    Label_TotImp->setText(FormatNumber(AmountFormatCode, true, taxable));
    Label_TotIva->setText(FormatNumber(AmountFormatCode, true, tax));
    const QString imbalance = AccountingImbalanceText(Registration());
    // An empty text from AccountingImbalanceText means that the registration balances; the label
    // is then cleared and hidden, so the red warning appears just for a real difference.
    Label_Sbilancio->setText(imbalance.isEmpty() ? QString() : QStringLiteral("Sbilancio registrazione ") + imbalance);
    Label_Sbilancio->setVisible(!imbalance.isEmpty());
}

void TFormContab::StoreAccountingExportParameters(AccountingExportParameterSet& parameters,
                                                  const AccountingCategorySlots& categorySlots)
{
    const bool companyChanged = Edit_CodDitta->text() != AccountingCompanyCode()
                                || Edit_CFDitta->text() != AccountingCompanyFiscalCode()
                                || Edit_PIvaDitta->text() != AccountingCompanyVatNumber()
                                || Edit_Attivita->text() != AccountingActivityCode()
                                || CheckBox_Categoria->isChecked() != AccountingLinkArticleCategory()
                                || SpinEdit_Lunghezza->value() != AccountingFixedAccountLength();
    // The shared file is rewritten only when one of the six values differs from the one in memory,
    // so closing the dialog without touching them leaves that file alone.
    if (companyChanged) {
        // Read again first, so that the other stations' changes to other shared settings stay.
        LoadSharedPersonalisationFile();
        // The new values are assigned after the reload, since the file holds these same settings
        // and loading it later would replace them.
        AccountingCompanyCode() = Edit_CodDitta->text();
        AccountingCompanyFiscalCode() = Edit_CFDitta->text();
        AccountingCompanyVatNumber() = Edit_PIvaDitta->text();
        AccountingActivityCode() = Edit_Attivita->text();
        AccountingLinkArticleCategory() = CheckBox_Categoria->isChecked();
        AccountingFixedAccountLength() = SpinEdit_Lunghezza->value();
        SaveSharedPersonalisationFile();
    }
    // Columns 0 and 1 are dare and avere. On a sale the party's account is in dare and the VAT and
    // revenue accounts are in avere; on a purchase the two sides swap.
    const int partyColumn = side_.sales ? 0 : 1;
    const int otherColumn = side_.sales ? 1 : 0;
    parameters.movementCode = Edit_Causale->text();
    // Keeps the fixed start of the party's account: "03/00125" with a length of 3 is remembered as
    // "03/". The length is read after any change above has been applied. The max matters because
    // QString::left returns the whole text for a negative count.
    parameters.partyAccountPrefix =
        LineEdits[0][std::size_t(partyColumn)]->text().left(std::max(0, AccountingFixedAccountLength()));
    parameters.vatAccount = LineEdits[1][std::size_t(otherColumn)]->text();
    parameters.vatAccountDescription = LineEdits[1][2]->text();
    // The next dialog fills its folder field from this value.
    AccountingExportFolder = Edit_Cartella->text();
    for (int s = 0; s < 5; ++s) {
        const int category = categorySlots[std::size_t(s)].category;
        // An unused slot has category -1, and entry 0 of the tables stands for no category.
        // Skipping them also keeps the index inside the arrays, whose last entry is 250.
        if (category < 1 || category > kAccountingCategoryCount)
            continue;
        parameters.categoryAccounts[std::size_t(category)] = LineEdits[std::size_t(s + 2)][std::size_t(otherColumn)]->text().left(30);
        parameters.categoryDescriptions[std::size_t(category)] = LineEdits[std::size_t(s + 2)][2]->text().left(50);
    }
    SalvaParametri(AccountingParameterFilePath(side_), parameters);
}

// The dialog closes only after a successful append. If the user declines or the append fails, it
// stays open with everything typed, so the values can be corrected and the export tried again.
void TFormContab::EsportaClick()
{
    const QString folder = Edit_Cartella->text();
    const QString journal = AccountingJournalFilePath(folder);
    const QString party = AccountingPartyFilePath(folder);
    if (!AskYesNoWithDetail(QStringLiteral("Confermi registrazione su "), party + QStringLiteral(" e ") + journal))
        return;
    if (!AppendAccountingRegistration(side_, Registration(), folder))
        return;
    ShowInfoWithDetail(QStringLiteral("Documento registrato. Aggiornati: "), party + QStringLiteral(" e ") + journal);
    // Set before accept() because this flag, not the dialog's result code, is what
    // ExportInvoiceToAccounting returns.
    exported = true;
    accept();
}

void TFormContab::ApriClick()
{
    ExploreFolder(IsBlank(Edit_Cartella->text()) ? ExchangeFolder : Edit_Cartella->text());
}

// A blank result leaves the field as it was, so this button can change the folder but not clear
// it.
void TFormContab::FolderClick()
{
    QString folder = Edit_Cartella->text();
    ChooseFolderWithDialog(folder, QStringLiteral("Selezionare la cartella da dove esportare i dati"), folder);
    if (!IsBlank(folder))
        Edit_Cartella->setText(folder);
}

// Changes just the field; the folder is remembered when the dialog closes, like one typed by hand.
void TFormContab::DefaultFolderClick()
{
    Edit_Cartella->setText(QStringLiteral(".Archivi\\Pdf"));
}

// The result starts as the field's present text, so a picker that leaves it untouched puts the
// same text back. A blank result is ignored: the field can be emptied only by typing.
void TFormContab::PickIntoField(QLineEdit* field, const QString& caption, const QString& table)
{
    QString result = field->text();
    PickValueFromTable(caption, caption, table, result, 0, true, true, false, field->text());
    if (!IsBlank(result))
        field->setText(result);
}

// Turns a double-click on a watched field into a table picker. Returning true consumes the click,
// so the line edit does not also select a word; returning false lets it behave as usual. Other
// events go to the base class.
bool TFormContab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return false;
    if (field == Edit_Causale) {
        PickIntoField(field, QStringLiteral("Causali"), QStringLiteral("CntCausali"));
        return true;
    }
    if (field == VatEdits[0][4]) {
        PickIntoField(field, QStringLiteral("Descrizione Codice IVA"), QStringLiteral("Cnt_05"));
        return true;
    }
    for (int b = 0; b < kAccountingVatBucketCount; ++b) {
        if (field == VatEdits[std::size_t(b)][1]) {
            const QString before = field->text();
            PickIntoField(field, QStringLiteral("Codici IVA"), QStringLiteral("CntCodIVA"));
            // The description is looked up only when the code really changed, so reopening the
            // picker and keeping the same code does not overwrite a description edited by hand.
            if (field->text() != before) {
                QString comment;
                ShowTablePicker(QStringLiteral("Codici IVA"), QString(), QStringLiteral("CntCodIVA"), comment, 0, false,
                                false, false, field->text());
                // What follows the first bar is the description: "A|Beni" puts "Beni" in the
                // bucket's last column. Without a bar the description already there is kept.
                const qsizetype bar = comment.indexOf(u'|');
                if (bar >= 0)
                    VatEdits[std::size_t(b)][4]->setText(comment.mid(bar + 1).trimmed());
            }
            return true;
        }
    }
    // The two arrays run in parallel and skip column 3, the amount. The table name comes from the
    // position t, not from the column: the movement description is column 4 but t = 3, so it uses
    // "Cnt_04".
    static const char* const captions[4] = {"Conto Dare", "Conto Avere", "Descrizione Conto", "Descrizione Movimento"};
    static const int columns[4] = {0, 1, 2, 4};
    for (const auto& row : LineEdits) {
        for (int t = 0; t < 4; ++t) {
            if (field == row[std::size_t(columns[t])]) {
                PickIntoField(field, QString::fromLatin1(captions[t]),
                              QStringLiteral("Cnt_") + QString::number(t + 1).rightJustified(2, u'0'));
                return true;
            }
        }
    }
    return false;
}

void TFormContab::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    QDialog::showEvent(event);
}

// QDialog brings accept(), reject(), Escape and the window's close button through here, so one
// override saves the placement for every way of closing. It is saved before the base class hides
// the window.
void TFormContab::done(int result)
{
    placement_.Save(this);
    QDialog::done(result);
}

// Without an archive it returns false silently; without the invoice's party it shows an error.
// Both checks come before the parameters are loaded, so in these cases nothing is stored either.
bool ExportInvoiceToAccounting(RecArchivio* partyArchive)
{
    if (!partyArchive)
        return false;
    const AccountingExportSide side = AccountingSide(IsSalesDocument());
    ELEM* party = FindElementByCode(partyArchive->PE(), CurrentDocumentHeader.REC.NOMECLIFATT);
    if (!party) {
        ShowErrorRaw(side.partyLabel + QStringLiteral(" non trovato"));
        return false;
    }
    AccountingExportParameterSet parameters = LoadParametri(AccountingParameterFilePath(side));
    // Computed once with the link setting in force at opening and used again for storing at the
    // end. Ticking or clearing the check box in the dialog therefore does not alter which category
    // the proposed lines belong to; it takes effect with the next export.
    const AccountingCategorySlots categorySlots = ComputeAccountingCategorySlots(side.sales, AccountingLinkArticleCategory());
    TFormContab form(side);
    form.setWindowTitle(QStringLiteral("Esporta i dati contabili della fattura ")
                        + (side.sales ? QStringLiteral("di vendita") : QStringLiteral("d'acquisto")) + QStringLiteral(" n.")
                        + GetDocumentNumberText() + FormatSeriesSuffix() + u'/' + QString::number(CurrentDocumentYear));
    form.FillAccountingExportDialog(ProposeAccountingRegistration(side, parameters, partyArchive, party, categorySlots));
    // Company data are needed for the header record, so when any is blank the user is told and
    // starts on the parameters page; otherwise the dialog opens on the registration.
    if (form.CompanyDataMissing()) {
        ShowError(QStringLiteral("Inserire i parametri Ditta"));
        form.PageControl1->setCurrentWidget(form.TabSheet_Par);
    } else {
        form.PageControl1->setCurrentWidget(form.TabSheet_Dati);
    }
    ShowFormModal(form);
    // Reached after Chiudi as well as after an export, so corrected accounts are remembered even
    // when nothing was written. The form is a local object, still alive here with its fields
    // readable.
    form.StoreAccountingExportParameters(parameters, categorySlots);
    return form.exported;
}

}  // namespace zel
