/*
 * Fills the e-invoice form data for the current document and adapts the document's rows to the
 * FatturaPA layout. PrepareEInvoiceData is the main path: it layers form parameters, party record,
 * document-kind defaults, due dates and the data stored with the document, so a later source
 * overrides an earlier one. It then takes delivery-note and note rows out of CurrentDocumentRows
 * and reconciles split payment with the VAT chargeability. The steps share preparationState, which
 * carries the default bank, the remembered chargeability and how the recipient kind was decided;
 * they also read the global document header, so both must describe the same document.
 */
#include "edocs/einvoice_preparation.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "core/company_sender_data.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_body_writer.h"
#include "edocs/fatturapa_element_writer.h"
#include "documents/document_parameters.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace zel {

namespace {

EInvoicePreparationState preparationState;
EInvoiceCreatorSettings creatorSettings;
EInvoiceFormData currentData;

// The reset assigns fresh values to the existing objects instead of replacing them, so the public
// references bound to them further down stay valid.
const StateResetRegistration resetPreparationState([] {
    preparationState = EInvoicePreparationState();
    creatorSettings = EInvoiceCreatorSettings();
    currentData = EInvoiceFormData();
});

// An index into the VatChargeabilityChoices list, both compared with and assigned to Cb_EsigIva5;
// it must follow any change in the order of that list.
constexpr int kChargeabilitySplit = 3;  // "S   scissione dei pagamenti"

// Payment table columns.
constexpr int kPayMode = 1;
constexpr int kPayDueDate = 4;
constexpr int kPayAmount = 5;
constexpr int kPayBank = 6;
constexpr int kPayIban = 7;

// Guarantees that the first rows and columns can be indexed without further checks. The count
// includes the caption row, so 4 means the captions and three data rows. The table only grows:
// extra rows and existing cells stay, row 0 is overwritten with the captions and short rows are
// padded with empty cells.
void EnsureRows(EInvoiceTable& table, int rows, int columns, const QStringList& captions)
{
    if (table.empty())
        table.push_back(captions);
    table.front() = captions;
    if (int(table.size()) < rows)
        table.resize(size_t(rows), QStringList());
    for (QStringList& row : table)
        while (row.size() < columns)
            row << QString();
}

// Clears the texts but keeps rows and cells in place, so code that indexes the table afterwards
// still finds them; the caption row is skipped.
void EmptyDataCells(EInvoiceTable& table)
{
    for (size_t row = 1; row < table.size(); ++row)
        for (QString& cell : table[row])
            cell.clear();
}

// A row outside the table, or one without cells, counts as blank too, so callers may ask about row
// 1 before the table has been filled.
bool RowIsBlank(const EInvoiceTable& table, int row)
{
    if (row < 0 || row >= int(table.size()))
        return true;
    return std::all_of(table[size_t(row)].begin(), table[size_t(row)].end(),
                       [](const QString& cell) { return IsBlank(cell); });
}

QString SellerVatNumber()
{
    return CompanySenderData.value(QStringLiteral("CedentePrestatore/IdFiscaleIVA/IdCodice"));
}

// The payment mode code of the form's choice ("MP05").
QString FormPaymentModeCode(const EInvoiceFormData& form)
{
    return XmlChoiceCode(ChoiceItem(PaymentModeChoices(), form.Cb_CondPag6), 4);
}

// A containment test, so a cell that holds the code together with its description matches as well
// as the bare code.
bool IsCashOrCardMode(const QString& mode)
{
    const QString upper = UpperCaseText(mode);
    return upper.contains(QStringLiteral("MP01")) || upper.contains(QStringLiteral("MP08"));
}

// The role numbers of the party catalogue: customers and suppliers number their fields apart.
struct PartyRoles {
    int naturalPerson, privateOrEntity, country, certifiedMail, title, eori, officeCode;
};
constexpr PartyRoles kCustomerRoles{FieldRole::CustomerNaturalPerson, FieldRole::CustomerPrivateOrEntity,
                                    FieldRole::CustomerCountryPrefix, FieldRole::CustomerCertifiedMail,
                                    FieldRole::CustomerHonorificTitle, FieldRole::CustomerEoriCode,
                                    FieldRole::CustomerOfficeCode};
// A role of 0 means that suppliers have no such field here. HasRoleField refuses it, and the form
// field then keeps its earlier value.
constexpr PartyRoles kSupplierRoles{FieldRole::SupplierNaturalPerson, 0, 0, FieldRole::SupplierCertifiedMail, 0, 0,
                                    FieldRole::SupplierOfficeCode};

bool HasRoleField(const RecArchivio* archive, int role)
{
    return role > 0 && archive != nullptr && HasPredefinedField(archive, role);
}

// Upper case and single spaces let the prefix test, the fixed cut after the prefix and the search
// for "DEL" work on text typed in any spacing or case.
QString NormaliseRowText(const QString& text)
{
    return UpperCaseText(text).simplified();
}

// A reference row of a transfer names its delivery notes and carries no amount; its VAT code is
// whatever the new row got (the transfer gives it the default one).
bool IsDdtReferenceRow(const ARTC& row)
{
    // An article code or a price makes it a goods row, whatever its description says.
    if (!IsBlank(row.REC.CODART) || IsNonZero(row.REC.PRZ))
        return false;
    const QString text = NormaliseRowText(row.REC.DSCR);
    return text.startsWith(QStringLiteral("DDT N.")) || text.startsWith(QStringLiteral("DOC N."));
}

// The delivery notes a reference row names, number and date: "DDT N. 4 5 DEL 01/02/2024; 7 DEL
// 03/02/2024;" gives three. A text without "DEL" gives its first word and no date.
QList<std::pair<QString, QString>> ParseDdtReferences(const QString& normalisedText)
{
    QList<std::pair<QString, QString>> notes;
    // Both accepted prefixes, "DDT N." and "DOC N.", are six characters long; a prefix of another
    // length would need a different cut.
    const QString text = normalisedText.mid(6).trimmed();
    // The first group cannot cross a semicolon, so numbers never borrow the date of the next
    // group. In the example above it captures "4 5" and then "7": 4 and 5 share 01/02/2024, and 7
    // gets 03/02/2024.
    static const QRegularExpression group(QStringLiteral("([^;]*?)\\bDEL\\s+(\\d{1,2}/\\d{1,2}/\\d{2,4})"));
    for (const QRegularExpressionMatch& m : group.globalMatch(text)) {
        for (const QString& number : m.captured(1).split(u' ', Qt::SkipEmptyParts))
            notes.append({number, m.captured(2)});
    }
    if (notes.isEmpty()) {
        const QString first = text.section(u' ', 0, 0);
        if (!first.isEmpty())
            notes.append({first, QString()});
    }
    return notes;
}

// A zero in either quantity or price is enough, provided there is a description and the VAT code
// is 0; a row with a VAT code is never folded away as a note.
bool IsNoteRow(const ARTC& row)
{
    return !IsBlank(row.REC.DSCR) && row.REC.IVA3 == 0 && (row.REC.QTA1 == 0 || row.REC.PRZ == 0);
}

}  // namespace

// The length of the trimmed code decides first, and mail or VAT number count only when the code is
// empty. A five-character code therefore gives Unknown even if a certified mail is present, which
// leaves the existing choice alone.
RecipientKind RecipientKindFromCode(const QString& code, const QString& certifiedMail, const QString& vatNumber)
{
    const QString c = code.trimmed();
    if (c.size() == 7)
        return RecipientKind::PrivateParty;
    if (c.size() == 6)
        return RecipientKind::PublicAdministration;
    if (c.isEmpty() && !certifiedMail.trimmed().isEmpty())
        return RecipientKind::PrivateParty;
    // A business with a VAT number and neither code nor address: the exchange system delivers to
    // the code 0000000 (its reserved area).
    if (c.isEmpty() && !vatNumber.trimmed().isEmpty())
        return RecipientKind::PrivateParty;
    return RecipientKind::Unknown;
}

namespace {

// A customer whose "Privato o Ente (P/E)" is blank: the choice follows its code (or, without one,
// its certified mail or its VAT number), and the form says what it chose and why, also when the
// choice is the one it held already.
void ChooseRecipientKindByCode(EInvoiceFormData& form, const QString& code, const QString& certifiedMail)
{
    // The note goes straight into preparationState and is cleared first, so an Unknown result
    // leaves no explanation from an earlier call. The code and mail come from the caller, which
    // may pass the party record's values or those unpacked from the document.
    const QString blank = QStringLiteral("\"Privato o Ente (P/E)\" non indicato nell'anagrafica del cliente: ");
    const QString privateChoice = QStringLiteral("scelta \"Fattura verso Privati B2B e B2C\"");
    const QString vatNumber = CurrentDocumentHeader.REC.PartitaIva;
    QString& note = preparationState.RecipientKindNote;
    note.clear();
    switch (RecipientKindFromCode(code, certifiedMail, vatNumber)) {
    case RecipientKind::PrivateParty:
        form.RadioButton_UPA6 = false;
        // An explicit 0000000 is treated like a blank code. The field is written in both cases,
        // since with a blank code it may still hold the preset value from PrepareEInvoiceData. For
        // the note, the certified mail takes precedence over the VAT number.
        if (code.trimmed().isEmpty() || code.trimmed() == QLatin1String("0000000")) {
            // The code that sends to the address, or to the reserved area without one.
            form.Ed_CodUf1 = QStringLiteral("0000000");
            if (!certifiedMail.trimmed().isEmpty())
                note = blank + privateChoice + QStringLiteral(" per l'indirizzo pec ") + certifiedMail.trimmed() +
                       QStringLiteral(" (Codice SdI 0000000)");
            else
                note = blank + privateChoice + QStringLiteral(" per la Partita Iva ") + vatNumber.trimmed() +
                       QStringLiteral(" senza Codice SdI né pec (Codice SdI 0000000)");
        } else {
            note = blank + privateChoice + QStringLiteral(" per il Codice SdI di 7 caratteri (") + code.trimmed() +
                   QLatin1Char(')');
        }
        break;
    case RecipientKind::PublicAdministration:
        form.RadioButton_UPA6 = true;
        note = blank + QStringLiteral("scelta \"Fattura verso PA\" per il Codice Ufficio di 6 caratteri (") +
               code.trimmed() + QLatin1Char(')');
        break;
    case RecipientKind::Unknown:
        // Nothing to go by: the choice stays as the defaults or the stored data made it, and a code of
        // the wrong length is named by the writer.
        break;
    }
}

}  // namespace

EInvoicePreparationState& EInvoicePreparation = preparationState;
EInvoiceCreatorSettings& EInvoiceCreator = creatorSettings;
EInvoiceFormData& CurrentEInvoiceData = currentData;

QString EInvoiceCreatorCaption()
{
    // This text is also the key of the kept error list: LoadXmlErrorList compares it with the
    // list's first line, so a changed wording or document title makes an older list unrecognised.
    return QStringLiteral("Documento Elettronico in formato Xml -> ") + DetailFormState.DocumentTitle;
}

// A whole number is a position counted from 1, so "3" selects index 2; one out of range fails and
// is not tried as text. Other text selects the first item that contains it, ignoring case, so a
// short text may match an earlier item than intended. On failure the index keeps its value, which
// is how callers preserve a default.
bool SelectChoiceItem(const QStringList& items, const QString& text, int& index)
{
    const QString wanted = UpperCaseText(text.trimmed());
    if (wanted.isEmpty())
        return false;
    bool ok = false;
    const int n = wanted.toInt(&ok);
    if (ok) {
        if (n < 1 || n > items.size())
            return false;
        index = n - 1;
        return true;
    }
    for (int i = 0; i < items.size(); ++i) {
        if (UpperCaseText(items.at(i).trimmed()).contains(wanted)) {
            index = i;
            return true;
        }
    }
    return false;
}

// Applies two layers: first the customer's or supplier's record, then the numbered defaults of the
// document kind, which may overwrite what came before, as default 6 does with Ed_Rif_126. The
// transport and carrier boxes are derived last, when their texts are final. It also leaves the
// default bank in preparationState, so it must run before ImportDocumentDueDates.
void FillEInvoiceDataFromParty(EInvoiceFormData& form)
{
    EInvoicePreparationState& s = preparationState;
    const bool sales = IsSalesDocument();
    if (sales) {
        form.Ed_ProgrFile1 = BuildEInvoiceProgressive(0);
        form.Ed_NumInvio1 = BuildEInvoiceProgressiveFromText(SellerVatNumber());
    } else {
        form.Ed_ProgrFile1.clear();
        form.Ed_NumInvio1.clear();
    }

    RecArchivio* archive = sales ? CustomersArchive.get() : SuppliersArchive.get();
    // A missing party is no error here: the writer reports it.
    const ELEM* party = archive && !archive->Elements.empty()
                            ? FindPartyForDocument(archive, CurrentDocumentKey.NOMECLIFATT, false)
                            : nullptr;
    s.PartyNotFound = party == nullptr;
    REC_254 record;
    if (party)
        GetElementRecord(party, record);
    const PartyRoles& roles = sales ? kCustomerRoles : kSupplierRoles;
    // Reads the record without testing for a party, so each use is guarded by HasRole, which is
    // false when no party was found.
    const auto value = [&](int role) { return GetPredefinedValue(archive, record.s, role).trimmed(); };
    // Without its record the party tells nothing: the fields keep what the defaults gave.
    const auto HasRole = [&](const RecArchivio* a, int role) { return party != nullptr && HasRoleField(a, role); };
    if (HasRole(archive, roles.naturalPerson))
        form.CheckBox_Fis6 = value(roles.naturalPerson).startsWith(u'S', Qt::CaseInsensitive);
    s.RecipientKindNote.clear();
    const QString privateOrEntity = HasRole(archive, roles.privateOrEntity) ? value(roles.privateOrEntity) : QString();
    // Only a value starting with "P" means private; every other non-blank value selects the public
    // administration. A blank one is left to ChooseRecipientKindByCode.
    if (sales && !privateOrEntity.isEmpty())
        form.RadioButton_UPA6 = !privateOrEntity.startsWith(u'P', Qt::CaseInsensitive);
    if (HasRole(archive, roles.country))
        form.Ed_IT6 = DefaultCountryCode(value(roles.country));
    if (HasRole(archive, roles.certifiedMail))
        form.Ed_PecCl1 = value(roles.certifiedMail);
    if (HasRole(archive, roles.title))
        form.Ed_TitOnor6 = value(roles.title);
    if (HasRole(archive, roles.eori))
        form.Ed_NumEori6 = value(roles.eori);
    if (HasRole(archive, roles.officeCode))
        form.Ed_CodUf1 = value(roles.officeCode);
    // Kept beyond this call: PrepareEInvoiceData reads it after unpacking the stored data, to
    // decide again by the stored code. It stays false when no party was found, since a missing
    // record does not show that the field is blank.
    s.RecipientKindByCode = sales && party && privateOrEntity.isEmpty();
    if (!sales)
        form.RadioButton_UPA6 = false;
    else if (s.RecipientKindByCode)
        ChooseRecipientKindByCode(form, HasRole(archive, roles.officeCode) ? value(roles.officeCode) : QString(),
                                  HasRole(archive, roles.certifiedMail) ? value(roles.certifiedMail) : QString());

    form.Ed_Rif_126 = CompanySenderData.value(QStringLiteral("CedentePrestatore/RiferimentoAmministrazione"));
    s.DetailOptions = DocumentParameters.EInvoiceArticleCode;
    form.CheckBox_CodArt5 = DocumentParameters.EInvoiceArticleCode;
    form.Cbt_TipCod5 = DocumentParameters.EInvoiceArticleCodeType;
    s.DefaultPaymentBank.clear();
    s.DefaultPaymentIban.clear();

    const QString numberText = FormatDocumentNumberPlain();
    const QString dateText = FormatDocumentDateText();
    // The number of a default is its meaning, so the cases must follow the order of the parameter
    // array, which is read at k - 1. Number 11 has no case, and a text there changes nothing.
    for (int k = 1; k <= kEInvoiceDefaultCount; ++k) {
        QString text = DocumentParameters.EInvoiceDefault[size_t(k - 1)];
        if (IsBlank(text))
            continue;
        // Document placeholders are expanded first and archive field references are filled in the
        // result. A text may become blank here, which is why the currency is tested again below
        // before it replaces the existing one.
        if (text.contains(u'[')) {
            text = ExpandGeneralPlaceholders(text, numberText, dateText);
            text = FillArchiveFieldReferences(text, archive, record.s);
        }
        switch (k) {
        case 1: form.Ed_21162 = text; break;
        case 2:
            if (!IsBlank(text))
                form.Cbt_Divisa4 = text;
            break;
        case 3:
        case 4:
        case 5:
            // Four rows are the captions and three reasons: defaults 3, 4 and 5 go to rows 1, 2
            // and 3.
            EnsureRows(form.StringGrid_Causale, 4, 1, ReasonTableCaptions());
            form.StringGrid_Causale[size_t(k - 2)][0] = text;
            break;
        case 6: form.Ed_Rif_126 = text; break;
        case 7: SelectChoiceItem(PaymentConditionChoices(), text, form.Cb_TipoPag6); break;
        case 8: SelectChoiceItem(PaymentModeChoices(), text, form.Cb_CondPag6); break;
        case 9: s.DefaultPaymentBank = text; break;
        case 10: s.DefaultPaymentIban = text; break;
        case 12: form.Ed_2192 = text; break;
        case 13: form.Ed_2193 = text; break;
        case 14: form.Ed_2195 = text; break;
        case 15: form.Ed_2199d = text; break;
        case 16: form.Ed_21910 = text; break;
        case 17: form.Ed_21913d = text; break;
        case 18: form.Ed_ITV = text; break;
        case 19: form.Ed_PivaV = text; break;
        case 20: form.Ed_CognV = text; break;
        case 21: form.Ed_NomeV = text; break;
        case 22: form.Ed_21914 = text; break;
        case 23: SelectChoiceItem(DocumentTypeChoices(), text, form.Cb_TipDoc4); break;
        case 24: SelectChoiceItem(WithholdingTypeChoices(), text, form.Cb_TipRit4); break;
        case 25: SelectChoiceItem(WithholdingReasonChoices(), text, form.Cb_CasPag4); break;
        case 26: SelectChoiceItem(PensionFundChoices(), text, form.Cb_TpCas4); break;
        case 27: SelectChoiceItem(NaturaChoices(), text, form.Cb_EsCas4); break;
        case 28: form.Ed_RifAmm4 = text; break;
        case 29: SelectChoiceItem(VatChargeabilityChoices(), text, form.Cb_EsigIva5); break;
        default: break;
        }
    }
    // Without the document kind's own, the company's bank (asked once in its data).
    if (IsBlank(s.DefaultPaymentBank) && IsBlank(s.DefaultPaymentIban)) {
        // Both values are taken together, and only when both are blank, so a bank from the
        // document kind is never paired with the company's IBAN.
        s.DefaultPaymentBank = CompanySenderData.value(QStringLiteral("DatiPagamento/IstitutoFinanziario")).trimmed();
        s.DefaultPaymentIban = CompanySenderData.value(QStringLiteral("DatiPagamento/IBAN")).trimmed();
    }
    s.RememberedChargeability = form.Cb_EsigIva5;

    // One filled transport text is enough to switch the transport block on; the box is never
    // switched off here.
    for (const QString* field : {&form.Ed_2192, &form.Ed_2193, &form.Ed_2195, &form.Ed_2199d, &form.Ed_21910,
                                 &form.Ed_21913d})
        if (!IsBlank(*field))
            form.CheckBox_219 = true;
    for (const QString* field : {&form.Ed_ITV, &form.Ed_PivaV, &form.Ed_CognV, &form.Ed_NomeV, &form.Ed_21914}) {
        if (IsBlank(*field))
            continue;
        form.CheckBox_2191 = true;
        // A first name marks the carrier as a natural person. Without one, the text given as
        // surname is taken as the company name and moved: "Autotrasporti" ends in Ed_RagSocV and
        // Ed_CognV is emptied. The loop stops at the first filled field, so this runs once.
        form.CheckBox_FisV = !IsBlank(form.Ed_NomeV);
        if (!form.CheckBox_FisV) {
            form.Ed_RagSocV = form.Ed_CognV;
            form.Ed_CognV.clear();
        }
        break;
    }
}

// Reads the header's schedule, a count followed by a date and an amount for each instalment:
// "2|31/01/2024|100|29/02/2024|100|" fills rows 1 and 2. With announce the outcome is shown to the
// user; without it the import is silent and may switch the payment box on. The bankDefaults flag
// belongs to the first import, which may empty the table; later calls pass false, so that the
// other payment cells survive.
void ImportDocumentDueDates(EInvoiceFormData& form, bool announce, bool bankDefaults)
{
    const EInvoicePreparationState& s = preparationState;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    QString rest = h.sScadDoc;
    // A count that is missing, not numeric or negative becomes 0; a negative one would break the
    // row arithmetic below.
    const int n = std::max(0, TakePipeField(rest).trimmed().toInt());
    EInvoiceTable& t = form.StringGrid_242;
    // At least three data rows exist even with no instalments, so the total can be written to row
    // 1 without a check.
    EnsureRows(t, std::max(n + 1, 4), kPaymentTableColumns, PaymentTableCaptions());
    if (bankDefaults && !EInvoiceCreator.KeepPaymentTable)
        EmptyDataCells(t);
    // The instalments actually read: a count above the pieces the text holds reads fewer.
    int read = 0;
    for (int row = 1; row <= n; ++row) {
        QStringList& cells = t[size_t(row)];
        // The order of the two reads matters: each call takes the next piece from the remaining
        // text, date before amount.
        cells[kPayDueDate] = TakePipeField(rest).trimmed();
        cells[kPayAmount] = TakePipeField(rest).trimmed();
        if (!IsBlank(cells[kPayDueDate]) || !IsBlank(cells[kPayAmount]))
            ++read;
        if (bankDefaults && IsBlank(cells[kPayBank]) && IsBlank(cells[kPayIban])) {
            cells[kPayBank] = s.DefaultPaymentBank;
            cells[kPayIban] = s.DefaultPaymentIban;
        }
    }
    // A kept table was not emptied above, so rows past the new count may still carry dates and
    // amounts of a longer, earlier schedule. With a count of 2, clearing starts at row 3.
    if (EInvoiceCreator.KeepPaymentTable) {
        for (size_t row = size_t(n) + 1; row < t.size(); ++row) {
            t[row][kPayDueDate].clear();
            t[row][kPayAmount].clear();
            if (bankDefaults) {
                t[row][kPayBank].clear();
                t[row][kPayIban].clear();
            }
        }
    }
    const QString total = FormatNumber(DocumentTotalsFormatCode, false, h.TOT_FATTURA);
    if (announce) {
        if (read == 1) {
            ShowInfo(QStringLiteral("E’ stata importata una sola scadenza"));
        } else if (read > 1) {
            ShowInfo(QStringLiteral("Sono state importare ") + QString::number(read) + QStringLiteral(" scadenze"));
        } else if (h.TOT_FATTURA != 0) {
            ShowInfo(QStringLiteral("E' stato importato il solo importo"));
            t[1][kPayAmount] = total;
        } else {
            ShowInfo(QStringLiteral("Non esistono scadenze nel documento attivo"));
        }
    } else if (read == 0 && h.TOT_FATTURA != 0) {
        // Without instalments the whole total becomes a single payment in row 1, with no due date;
        // unlike real instalments, this leaves the payment box as it was.
        t[1][kPayAmount] = total;
    } else if (read >= 1) {
        form.CheckBox_24 = true;
    }
    for (size_t row = 1; row < t.size(); ++row)
        t[row][0] = QString::number(row);
    // Every instalment takes its payment mode, one after a blank amount too.
    for (size_t row = 1; row < t.size(); ++row) {
        QStringList& cells = t[row];
        // Rows up to the count pass with a date or an amount; rows beyond it need an amount. The
        // row that received only the document total passes this way although the count is 0.
        if (IsBlank(cells[kPayAmount]) && (int(row) > n || IsBlank(cells[kPayDueDate])))
            continue;
        if (IsBlank(cells[kPayMode]))
            cells[kPayMode] = FormPaymentModeCode(form);
        if (IsBlank(cells[kPayBank]) && IsBlank(cells[kPayIban])) {
            cells[kPayBank] = s.DefaultPaymentBank;
            cells[kPayIban] = s.DefaultPaymentIban;
        }
        // Must follow the filling of the defaults: a cash or card payment carries no bank details,
        // and testing earlier would let the default bank come back.
        if (IsCashOrCardMode(cells[kPayMode])) {
            cells[kPayBank].clear();
            cells[kPayIban].clear();
        }
    }
}

// Works in three passes over CurrentDocumentRows, whose order matters: take out delivery-note
// references, fold notes into goods rows, then number the remaining lines. Rows are deleted from
// the document itself. The row field ecNdoc links the first pass to the last, holding the number
// of the reference row that precedes each goods row.
void ExtractDdtAndNoteRows(EInvoiceFormData& form)
{
    EInvoiceTable& ddt = form.StringGrid_218;
    EnsureRows(ddt, 3, kDdtTableColumns, DdtTableCaptions());
    // Delivery notes already in the table, for instance from the stored data, are kept as they
    // are. The reference rows are then still counted and removed, but neither the cells nor the
    // line numbers are rewritten.
    const bool fillTable = RowIsBlank(ddt, 1);

    // Delivery-note references: each row remembers the reference row it follows, and each reference
    // row the table row of the one note it names (0 when it names several: their lines are unknown).
    int d = 0;
    int notes = 0;
    // Entry 0 stands for goods rows that come before any reference and so belong to no known note.
    std::vector<int> tableRowOfReference(1, 0);
    for (ARTC* row = CurrentDocumentRows.head(); row != nullptr;) {
        // Taken before the row may be deleted, since its link cannot be read afterwards.
        ARTC* next = row->Pasucc;
        if (IsDdtReferenceRow(*row)) {
            ++d;
            const auto named = ParseDdtReferences(NormaliseRowText(row->REC.DSCR));
            // References are counted from 1, table rows by note. If the first reference names 4
            // and 5 and the second names 7, the entries are 0 for the first and 3 for the second.
            tableRowOfReference.push_back(named.size() == 1 ? notes + 1 : 0);
            for (const auto& [number, date] : named) {
                ++notes;
                if (!fillTable)
                    continue;
                // Grows some rows ahead, so that a long list of notes does not resize the table
                // for each one.
                if (int(ddt.size()) <= notes)
                    EnsureRows(ddt, notes + 6, kDdtTableColumns, DdtTableCaptions());
                QStringList& cells = ddt[size_t(notes)];
                cells[0] = number;
                cells[1] = date;
                cells[2].clear();
            }
            DeleteDetailRow(row);
        } else {
            row->ecNdoc = d;
        }
        row = next;
    }
    if (d > 0) {
        form.CheckBox_218 = true;
        // An invoice of delivered goods made from their delivery notes is a deferred invoice.
        if (XmlChoiceCode(ChoiceItem(DocumentTypeChoices(), form.Cb_TipDoc4), 4) == QLatin1String("TD01"))
            SelectChoiceItem(DocumentTypeChoices(), QStringLiteral("TD24"), form.Cb_TipDoc4);
    }

    // Note rows folded into the valued row before them.
    const int mode = DocumentParameters.EInvoiceNoteRowsMode;
    bool anyNote = false;
    // Looks for a note first, because the folding pass also deletes rows without description and
    // amount; a document without notes keeps those rows.
    for (const ARTC* row = CurrentDocumentRows.head(); row && !anyNote; row = row->Pasucc)
        anyNote = IsNoteRow(*row);
    if ((mode == 0 || mode == 1) && anyNote) {
        ARTC* pending = nullptr;
        QString merged;
        QString notes;
        // Hands the collected text to the waiting goods row and starts afresh. With no row waiting
        // it does nothing and keeps the text, so notes found before the first goods row reach that
        // row later. Mode 1 replaces the description, which is why the collected text must begin
        // with the row's own; mode 0 sets the separate note list.
        const auto complete = [&] {
            if (pending == nullptr)
                return;
            if (mode == 1)
                pending->REC.DSCR = merged;
            else
                pending->Note_FE = notes;
            pending = nullptr;
            merged.clear();
            notes.clear();
        };
        const bool ddtReferences = !RowIsBlank(ddt, 1);
        for (ARTC* row = CurrentDocumentRows.head(); row != nullptr;) {
            ARTC* next = row->Pasucc;
            if (IsNoteRow(*row)) {
                // Under mode 0 every note goes to the "|" list, also one without quantity, which
                // would otherwise reach neither the description nor the notes of the line.
                if (mode == 1)
                    merged += row->REC.DSCR + u' ';
                else
                    notes += AppendPipeField(row->REC.DSCR);
                DeleteDetailRow(row);
            } else {
                // The previous goods row is closed before this one is considered, so its notes
                // cannot pass to the next row.
                complete();
                if (IsBlank(row->REC.DSCR)) {
                    // One with an amount stays, for the writer to name it.
                    if (!RowHasAmount(*row))
                        DeleteDetailRow(row);
                } else {
                    pending = row;
                    // Notes before the first valued row follow its description.
                    if (mode == 1)
                        merged = row->REC.DSCR + u' ' + merged;
                    // Closing the row at once reverses the direction: with rows A, note, B the
                    // note goes to A normally, but to B when there are delivery notes, because A
                    // no longer waits for text.
                    if (ddtReferences)
                        complete();
                }
            }
            if (next == nullptr) {
                if (pending == nullptr && (!merged.isEmpty() || !notes.isEmpty()) && CurrentDocumentRows.tail()) {
                    pending = CurrentDocumentRows.tail();
                    if (mode == 1)
                        merged = pending->REC.DSCR + u' ' + merged;
                }
                complete();
            }
            row = next;
        }
    }

    // Line references of the delivery notes, by the numbers the writer gives the lines.
    if (fillTable && d > 0) {
        // Runs after all deletions, since each removed row would shift the numbers. Two counters
        // are needed: ecAnno gets the position among all remaining rows, while the delivery note
        // gets the line number, which skips rows the writer leaves out.
        int number = 0;
        int line = 0;
        for (ARTC* row = CurrentDocumentRows.head(); row != nullptr; row = row->Pasucc) {
            row->ecAnno = ++number;
            if (!IsWrittenFatturaPALine(*row))
                continue;
            ++line;
            // Gives 0 for a row before any reference and for a reference naming several notes;
            // such lines are left out of the table.
            const int tableRow = row->ecNdoc >= 1 && row->ecNdoc <= d ? tableRowOfReference[size_t(row->ecNdoc)] : 0;
            if (tableRow > 0)
                ddt[size_t(tableRow)][2] += QString::number(line) + u' ';
        }
        for (int i = 1; i <= notes; ++i)
            ddt[size_t(i)][2] = ddt[size_t(i)][2].trimmed();
    }
}

// Nothing happens when flag and choice agree. In a document without changes the user is only
// warned; in a modified one a question comes first, and a refusal gives the same warning. Only the
// chargeability is adjusted, never the header's split payment flag.
void CheckSplitPaymentChargeability(EInvoiceFormData& form)
{
    const bool split = CurrentDocumentHeader.REC.SplitPaymentOk;
    if (split == (form.Cb_EsigIva5 == kChargeabilitySplit))
        return;
    if (!DetailFormState.Modified ||
        !AskYesNo(QStringLiteral("Lo Split Payment e l’esigibilità IVA non corrispondono, modifico l’esigibilità IVA"))) {
        ShowWarning(QStringLiteral("Incongruenza fra lo Split Payment e l’esigibilità IVA"));
        return;
    }
    if (split) {
        form.Cb_EsigIva5 = kChargeabilitySplit;
        // The instalments are read again along with the change, silently and without emptying the
        // payment table.
        ImportDocumentDueDates(form, false, false);
    } else {
        // The remembered value was read with the stored data and may be "S" itself: then the
        // chargeability goes back to "non definita".
        const int remembered = preparationState.RememberedChargeability;
        form.Cb_EsigIva5 = remembered == kChargeabilitySplit ? 0 : remembered;
    }
}

// Later sources win, so the order is part of the result: parameters, party and defaults, header,
// then the data stored with the document. The row extraction and the split payment check come
// after the stored data because both depend on it. Calling this also changes the document rows and
// may ask the user a question.
void PrepareEInvoiceData(EInvoiceFormData& form)
{
    EInvoicePreparationState& s = preparationState;
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Set before everything else, so that a code from the party or the stored data replaces it.
    form.Ed_CodUf1 = QStringLiteral("999999");
    LoadEInvoiceFormParameters(EInvoiceFormParametersFile(), form);
    // Cleared after the load, so a chargeability from the parameters file never carries over; it
    // can come only from the document kind, the header or the stored data.
    form.Cb_EsigIva5 = 0;

    // The setting protects just these three reference tables; the ones in the next loop are
    // emptied for every document.
    if (!EInvoiceCreator.KeepReferenceTables)
        for (EInvoiceTable* t : {&form.StringGrid_212, &form.StringGrid_213, &form.StringGrid_214})
            EmptyDataCells(*t);
    for (EInvoiceTable* t : {&form.StringGrid_215, &form.StringGrid_216, &form.StringGrid_217, &form.StringGrid_218,
                             &form.StringGrid_25, &form.StringGrid_Causale})
        EmptyDataCells(*t);
    if (!EInvoiceCreator.KeepPaymentTable)
        EmptyDataCells(form.StringGrid_242);

    FillEInvoiceDataFromParty(form);
    // Needs the default bank that the party step has just left in preparationState, and comes
    // before the stored data, which may replace the result.
    ImportDocumentDueDates(form, false, true);
    if (h.NotaCreditoOk) {
        form.Cb_TipDoc4 = kCreditNoteDocumentType;
        form.CheckBox_216 = true;
    }
    if (h.SplitPaymentOk)
        form.Cb_EsigIva5 = kChargeabilitySplit;
    if (!h.sFattutaPa.isEmpty()) {
        UnpackDocumentEInvoiceData(h.sFattutaPa, form);
        // Without the customer's word the stored choice was a guess too: the stored code decides it,
        // since a choice against its own code makes a file the exchange system refuses.
        if (s.RecipientKindByCode)
            ChooseRecipientKindByCode(form, form.Ed_CodUf1, form.Ed_PecCl1);
        // Stored data may lack the two progressives, so blank ones are built again after
        // unpacking.
        if (IsBlank(form.Ed_ProgrFile1))
            form.Ed_ProgrFile1 = BuildEInvoiceProgressive(0);
        if (IsBlank(form.Ed_NumInvio1))
            form.Ed_NumInvio1 = BuildEInvoiceProgressiveFromText(SellerVatNumber());
    }
    // Replaces the value remembered in the party step, since header and stored data may have
    // changed it; CheckSplitPaymentChargeability goes back to it when the split payment flag is
    // off.
    s.RememberedChargeability = form.Cb_EsigIva5;
    s.CustomerOthers = IsPurchaseDocument() || !form.RadioButton_UPA6;

    // The caption rows, as the page shows them.
    for (EInvoiceTable* t : {&form.StringGrid_212, &form.StringGrid_213, &form.StringGrid_214, &form.StringGrid_215,
                             &form.StringGrid_216})
        EnsureRows(*t, 3, kReferenceTableColumns, ReferenceTableCaptions());
    EnsureRows(form.StringGrid_217, 3, 1, SalTableCaptions());
    EnsureRows(form.StringGrid_218, 3, kDdtTableColumns, DdtTableCaptions());
    EnsureRows(form.StringGrid_242, 4, kPaymentTableColumns, PaymentTableCaptions());
    EnsureRows(form.StringGrid_25, 3, kAttachmentTableColumns, AttachmentTableCaptions());
    EnsureRows(form.StringGrid_Causale, 3, 1, ReasonTableCaptions());

    s.DataChangeable = DetailFormState.EditPermission;
    form.CheckBox5_Parm = EInvoiceCreator.DiscountAsPercentage;
    s.DocumentOthers = EInvoiceCreator.ShowOtherDocumentData || !RowIsBlank(form.StringGrid_Causale, 1);
    s.ErrorList = LoadXmlErrorList(EInvoiceCreatorCaption());
    // Must follow the unpacking: a filled first row in the delivery-note table tells it to keep
    // the stored notes.
    ExtractDdtAndNoteRows(form);
    CheckSplitPaymentChargeability(form);
    // While the document can be changed and its due dates are not locked, the header's current
    // schedule replaces the dates and amounts unpacked from the stored data.
    if (form.CheckBox_24 && s.DataChangeable && !h.BloccaScadOk)
        ImportDocumentDueDates(form, false, false);

    if (form.CheckBox_Fis6) {
        // With both header names filled, the second one is split into surname and first name.
        const QString source = !IsBlank(h.DestFattNom1) && !IsBlank(h.DestFattNom2) ? h.DestFattNom2 : h.DestFattNom1;
        QString surname;
        QString firstName;
        SplitCodeDescription(source, surname, firstName);
        s.CustomerCaption = QStringLiteral("Cognome: ") + surname + QStringLiteral("      Nome: ") + firstName;
    } else {
        s.CustomerCaption = TrimAndRemoveControlChars(h.DestFattNom1 + u' ' + h.DestFattNom2);
    }
}

}  // namespace zel
