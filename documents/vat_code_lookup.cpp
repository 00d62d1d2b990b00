/*
 * Finds descriptions, short texts and rates for VAT codes in the table attached to the VAT field
 * of the articles archive. The entry points first bring that table into the shared loaded lookup
 * table through loadVatTable, then search it by key or walk its rows. The description, short text,
 * label and rate getters all rest on LookupVatCode.
 */
#include "documents/vat_code_lookup.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/lookup_tables.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "documents/document_records.h"

namespace zel {

namespace {

// Loads the VAT table into the loaded table; false when the articles archive has none.
bool loadVatTable()
{
    const RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return false;
    const int n = GetPredefinedFieldNumber(archive, 5);
    // The field number is checked before it indexes DatiCampi; 0 means the archive has no such
    // field.
    if (n < 1 || n > archive->Arita)
        return false;
    const QString name = archive->DatiCampi[size_t(n)].NFTAB;
    if (IsNoTableName(name))
        return false;
    // A table that cannot be read is treated like one that does not exist, so callers need not
    // handle the exception.
    try {
        LoadLookupTable(GetLookupTablePath(name, false), true);
    } catch (const IoError&) {
        return false;
    }
    return true;
}

}  // namespace

void LookupVatCode(QString& shortText, QString& description, double code)
{
    // Cleared first, so that each early return leaves both results empty.
    shortText.clear();
    description.clear();
    if (!loadVatTable())
        return;
    const QString key = FormatNumber(PercentPlusFormatCode, true, code).trimmed();
    if (key.isEmpty())
        return;
    LookupTableComment(QString(), key, QString(), description);
    // For "Ordinaria [22] beni", open is 10 and close is 13: the short text is "22" and "Ordinaria
    // beni" remains, with both spaces. A missing bracket leaves close at -1 and the description
    // whole.
    const qsizetype open = description.indexOf(u'[');
    const qsizetype close = open < 0 ? -1 : description.indexOf(u']', open);
    if (close > open) {
        shortText = description.mid(open + 1, close - open - 1).trimmed();
        description.remove(open, close - open + 1);
    }
}

QString GetVatCodeDescription(double code)
{
    QString shortText, description;
    LookupVatCode(shortText, description, code);
    return description;
}

QString GetVatCodeShortText(double code)
{
    QString shortText, description;
    LookupVatCode(shortText, description, code);
    return shortText;
}

QString GetVatCodeLabel(double code)
{
    const QString shortText = GetVatCodeShortText(code);
    if (!shortText.isEmpty())
        return shortText;
    // Code 0 is no VAT code at all (a note row, an unused bucket): it prints nothing, not "0".
    if (IsZero(code))
        return {};
    return FormatNumber(PercentPlusFormatCode, false, ClampPercentBelow100(code)).trimmed();
}

double GetVatCodeRate(double code)
{
    double rate = 0;
    ParseNumber(GetVatCodeShortText(code), rate, 30);
    return IsZero(rate) ? ClampPercentBelow100(code) : rate;
}

std::vector<std::pair<double, QString>> ReadVatTableCodes()
{
    std::vector<std::pair<double, QString>> codes;
    if (!loadVatTable())
        return codes;
    // This refers to the shared table, so nothing inside the loop may load another one;
    // LookupVatCode would do so.
    const LookupTableModel& table = LoadedLookupTable();
    for (int row = 1; row <= table.lastUsedRow(); ++row) {
        double code = 0;
        const QString value = table.value(row).trimmed();
        // Rows with a blank or non-numeric value are left out, while repeated codes are kept.
        if (value.isEmpty() || !ParseNumber(value, code, 30))
            continue;
        QString description = table.comment(row);
        const qsizetype open = description.indexOf(u'[');
        const qsizetype close = open < 0 ? -1 : description.indexOf(u']', open);
        if (close > open)
            description.remove(open, close - open + 1);
        codes.emplace_back(code, description);
    }
    return codes;
}

bool CheckRowVatCodesInTable()
{
    if (!loadVatTable())
        return true;
    const LookupTableModel& table = LoadedLookupTable();
    // Bars on both sides make the search match whole values: with "|4|10|22|", code 2 is sought as
    // "|2|" and is not found inside 22. The comparison is between texts, so the formatted code
    // must equal the table value character by character.
    QString values = QStringLiteral("|");
    for (int row = 1; row <= table.lastUsedRow(); ++row)
        values += table.value(row) + u'|';
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        // A row without a VAT code has nothing to look up.
        if (row->REC.IVA3 == 0)
            continue;
        const QString code = FormatNumber(10, false, row->REC.IVA3).trimmed();
        if (values.contains(u'|' + code + u'|'))
            continue;
        ShowWarning(QStringLiteral("Valore IVA [") + code + QStringLiteral("] non presente nella Tabella IVA.\n")
                    + QStringLiteral("Aggiornare la Tabella tramite l'opzione \"Tabelle > Articoli > Aliquote IVA\""));
        return false;
    }
    return true;
}

}  // namespace zel
