/*
 * Computes a new value for one field of the selected elements and writes it back to the archive
 * record by record. ApplyQuickModification is the centre: it checks the request, prepares what
 * stays the same for the whole run, logs the change, opens the archive, then reads, changes and
 * updates one record after another before closing and reporting. The selection is the ValidoSel
 * mark, which must already be set in archive->Elements. The item functions translate between a row
 * of the field list and a field number, and ConfirmKeyFieldChange is a separate question for the
 * caller to put before the run.
 */
#include "masterdata/quick_modification.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/lookup_tables.h"
#include "archive/record_file.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/expression_evaluator.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/random_source.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "masterdata/masterdata_calls.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cmath>

namespace zel {

// While this is empty, ApplyQuickModification falls back to
// MasterDataOwnerServices().AppendQuantityChangeMovement, so both must take the same arguments in
// the same order.
std::function<void(int, int, int, int, const QString&, const QString&, const QString&, const QString&,
                   const QString&, const QString&, const QString&, const QString&)>
    QuickModifyQuantityMovement;

namespace {

// Clearing the hook on a state reset brings the normal ledger call back.
StateResetRegistration resetState([] { QuickModifyQuantityMovement = nullptr; });

constexpr int kSessionArea = 1;
constexpr int kQuickModifyLogCode = 53;
constexpr int kQuantityChangeMovement = 10;
// Stored in the target when a formula cannot be evaluated and the user lets the run go on; it is
// set as text and does not pass through the number formatting.
const QString kEvaluationErrorValue = QStringLiteral("0000000000000000");

// Gives 0 for a role outside 1..kPredefinedRoleCount, which also keeps the index within the bounds
// checked here. Callers read 0 as "no field", since field numbers start at 1.
int RoleField(const RecArchivio* archive, int role)
{
    return role >= 1 && role <= kPredefinedRoleCount ? archive->DAT.CorrCampiDef3[role] : 0;
}

// Field numbers run from 1 to Arita, so the 0 that stands for "none" fails here too.
bool IsField(const RecArchivio* archive, int field)
{
    return field >= 1 && field <= archive->Arita;
}

// A number as the field shows it: with its rounding code (a text field's 0 gives whole numbers
// without separators), empty for zero.
QString FormatWithRounding(double value, int rounding)
{
    return FormatNumber(rounding, true, value);
}

// Pads with zeros and never cuts: "7" with a minimum of 3 gives "007", while "12345" stays as it
// is. A minimum of 0 or less switches the padding off.
QString PadLeft(const QString& text, int minimumLength)
{
    return minimumLength > 0 ? text.rightJustified(minimumLength, u'0') : text;
}

// The words of a copy: before the first separator, after the last one.
QString FirstWord(const QString& text, QChar separator, QString& rest)
{
    // The separator itself goes to neither part: "ROSSI MARIO BIANCHI" split at the blank gives
    // "ROSSI" and leaves "MARIO BIANCHI". Without a separator the whole text is the first word and
    // nothing is left.
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        rest.clear();
        return text;
    }
    rest = text.mid(at + 1);
    return text.left(at);
}

// Not the mirror of FirstWord when the separator is missing: a single word counts as the rest and
// the result is empty. A transfer of the last word therefore leaves a one-word source as it is and
// gives the target an empty value. With "ROSSI MARIO BIANCHI" the result is "BIANCHI" and the rest
// "ROSSI MARIO".
QString LastWord(const QString& text, QChar separator, QString& rest)
{
    const qsizetype at = text.lastIndexOf(separator);
    if (at < 0) {
        rest = text;
        return QString();
    }
    rest = text.left(at);
    return text.mid(at + 1);
}

}  // namespace

// A view position whose field number is not valid still gets an item, with an empty name. Row p -
// 1 of the list thus stays position p, which QuickModifyItemOfField and the remembered target rely
// on.
QStringList QuickModifyFieldItems(const RecArchivio* archive)
{
    QStringList items;
    if (!archive)
        return items;
    const int count = std::clamp(archive->AritaAtt2_0Ana1Ric[kRecordWindowMode], 0, kMaxArchiveFields);
    for (int p = 1; p <= count; ++p) {
        const int field = archive->DatiCampi[p].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode];
        const QString name = IsField(archive, field) ? archive->DatiCampi[field].NomeCampo : QString();
        items << QString::number(p).rightJustified(2, u'0') + QStringLiteral("  ") + name;
    }
    return items;
}

// Reads back the number QuickModifyFieldItems put in front: "07  Name" gives "07 " and so 7, "123
// Name" gives 123. That 7 is a position in the editor view, which is then looked up to get the
// field number.
int FieldOfQuickModifyItem(const RecArchivio* archive, const QString& item)
{
    if (!archive)
        return 0;
    bool ok = false;
    const int p = item.left(3).trimmed().toInt(&ok);
    // An empty text, as from a list with no row chosen, fails the conversion and ends here as 0;
    // ApplyQuickModification then rejects it as an undefined field.
    if (!ok || p < 1 || p > archive->AritaAtt2_0Ana1Ric[kRecordWindowMode] || p > kMaxArchiveFields)
        return 0;
    const int field = archive->DatiCampi[p].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode];
    return IsField(archive, field) ? field : 0;
}

// The inverse lookup, returning a zero-based row for a combo box; -1, the "no choice" index of a
// combo box, when the view does not show the field.
int QuickModifyItemOfField(const RecArchivio* archive, int field)
{
    if (!archive)
        return -1;
    const int count = std::clamp(archive->AritaAtt2_0Ana1Ric[kRecordWindowMode], 0, kMaxArchiveFields);
    for (int p = 1; p <= count; ++p) {
        if (archive->DatiCampi[p].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode] == field)
            return p - 1;
    }
    return -1;
}

// With "@12*2" and field 12 holding "1.500", evaluation gets "1500*2", while plain substitution
// gives "1.500*2". References need at least two digits, so field 5 is matched as "@05" and not as
// "@5".
QString SubstituteFormulaFields(const RecArchivio* archive, const QString& record, const QString& formula,
                                bool forEvaluation)
{
    // From the highest field down: "@100" must not be taken for "@10" followed by a "0".
    QString text = formula;
    const int last = std::min(archive->Arita, kMaxArchiveFields);
    for (int field = last; field >= 1; --field) {
        const QString reference = u'@' + QString::number(field).rightJustified(2, u'0');
        if (!text.contains(reference))
            continue;
        QString value = GetArchiveFieldText(archive, record, field).trimmed();
        if (forEvaluation) {
            // Dots are taken as thousands separators, so "1.250,50" becomes "1250,50". The zero
            // for an empty field keeps an operand in place: "@05*2" becomes "0*2" and not "*2".
            value.remove(u'.');
            if (value.isEmpty())
                value = QStringLiteral("0");
        }
        // A reference inside a substituted value is not replaced again: the split keeps it out.
        const QStringList parts = text.split(reference);
        text = parts.join(value);
    }
    return text;
}

// Only asks and changes nothing. A missing archive or target counts as agreed, because
// ApplyQuickModification refuses both by itself.
bool ConfirmKeyFieldChange(const RecArchivio* archive, int target)
{
    if (!archive || target < 1)
        return true;
    // The words complete the question, so they carry their own article.
    struct Key {
        int role;
        QString words;
    };
    std::vector<Key> keys;
    // An archive is treated as one of articles either by its own option or by its kind; the key
    // roles differ between the two branches because the same role number means different data.
    if (archive->DAT.TipoArchArticoliOk || archive->TipoArc7 == AArticoli78) {
        QString singular = archive->DAT.NomeElemento1s;
        keys = {{1, QStringLiteral("il Codice ") + singular}, {3, QStringLiteral("la Descrizione")}};
    } else {
        keys = {{1, QStringLiteral("la Ragione Sociale")}, {9, QStringLiteral("la Partita IVA")},
                {10, QStringLiteral("il Codice Fiscale")}};
    }
    for (const Key& key : keys) {
        // An unassigned role gives 0, which cannot equal a target of at least 1. The first role
        // that matches decides the answer.
        if (RoleField(archive, key.role) == target)
            return AskYesNo(QStringLiteral("Sei sicuro di voler modificare ") + key.words);
    }
    return true;
}

// The steps are ordered so that a request with missing or contradictory data is refused before the
// log line, the barcode counter and the archive are touched. Once the loop runs, each updated
// record stays changed: stopping does not undo the earlier ones.
bool ApplyQuickModification(RecArchivio* archive, const QuickModification& change, const QString& caption)
{
    if (!archive)
        return false;
    const int target = change.target;
    // Kinds that read no other field keep the source equal to the target, so the one check below
    // serves them all. Only copy and region bring a second field that can be missing.
    int source = target;
    if (change.kind == kQuickCopy)
        source = change.source;
    else if (change.kind == kQuickRegion)
        source = change.province;
    if (!IsField(archive, target) || !IsField(archive, source)) {
        ShowError(QStringLiteral("Campo non definito"));
        return false;
    }
    QChar separator = u' ';
    QString prefix;
    QString suffix;
    double running = 0;
    double range = 0;
    bool tableLoaded = false;
    switch (change.kind) {
    case kQuickProgressive:
        // One step back, because the loop adds the increment before using the number: start 100
        // and increment 5 give 95 here, then 100, 105, 110. Working in double keeps large int
        // values from overflowing.
        running = double(change.start) - change.increment;
        break;
    case kQuickRandom:
        if (change.to < change.from) {
            ShowError(QStringLiteral("Intervallo Da ") + FormatInteger(change.from) + QStringLiteral(" A ")
                      + FormatInteger(change.to) + QStringLiteral(" sbagliato"));
            return false;
        }
        // The extra 0.3 lets the upper bound be reached. From 1 to 10 the range is 9.3, and a
        // factor of 0.98 gives 1 + 9.114 = 10.114 before formatting; with a range of 9 a factor
        // below 1 would always stay under 10.
        range = double(change.to) - change.from + 0.3;
        break;
    case kQuickCopy: {
        const QString trimmed = change.separator.trimmed();
        // Only the first character counts, and a blank entry means the space, the usual gap
        // between words.
        separator = trimmed.isEmpty() ? QChar(u' ') : trimmed.at(0);
        prefix = change.prefix.trimmed();
        suffix = change.suffix.trimmed();
        // The blank is added only to a part that has text: prefix "Via" turns "Roma" into "Via
        // Roma", and an empty suffix adds nothing. It has to come after the trimming above, which
        // would remove it again.
        if (change.insertSpace) {
            if (!prefix.isEmpty())
                prefix += u' ';
            if (!suffix.isEmpty())
                suffix.prepend(u' ');
        }
        // The table belongs to the source field and is loaded once for the whole run. Without a
        // table name tableLoaded stays false and the copy keeps the plain code.
        if (change.copyType == kCopyTableComment && IsNotBlank(archive->DatiCampi[source].NFTAB)) {
            LoadLookupTable(BuildFilePath(ArchiveRootFolder, archive->DatiCampi[source].NFTAB + QStringLiteral(".tab")),
                            true);
            tableLoaded = true;
        }
        break;
    }
    case kQuickFormula:
        if (change.useFormula && IsBlank(change.formula)) {
            ShowError(QStringLiteral("Formula non definita"));
            return false;
        }
        // Neither of the two choices of the formula page was made, so there would be no value to
        // compute.
        if (!change.useFormula && !change.convert) {
            ShowError(QStringLiteral("Nessuna scelta effettuata"));
            return false;
        }
        break;
    default:
        break;
    }
    const INF_CAMPI& targetField = archive->DatiCampi[target];
    // The rounding code is used only for a field marked as numeric; any other target is formatted
    // with 0.
    const int rounding = targetField.NUMOK == 1 ? targetField.ARRNM : 0;
    // The article's current quantity, whether it is the target or the source a transfer takes its
    // word from: a change of it leaves its movement in the ledger.
    const int quantityAt = archive->TipoArc7 == AArticoli78 ? RoleField(archive, FieldRole::ArticleCurrentQuantity) : 0;
    // False for archives of another kind and for articles whose quantity role has no field; it
    // then switches off both the reading of the old quantity and the movement.
    const bool quantityField = quantityAt >= 1 && quantityAt <= archive->Arita;

    // Logged before the archive is opened, so the line records a request that passed the checks,
    // not a run that finished.
    LogSessionEvent(kSessionArea, caption + QStringLiteral(" - ") + change.description, kQuickModifyLogCode);
    if (change.kind == kQuickProgressive && change.barcode) {
        // The counter is stored past every barcode the run may give before any is written: a run
        // killed midway never gives its barcodes again.
        const double first = archive->DAT.UltimoCodBar;
        // Counts ahead with one call per selected element, the same number of calls the main loop
        // makes. The counter in memory then goes back to its first value so that the loop draws
        // the numbers from the start.
        for (const ELEM& element : archive->Elements)
            if (element.ValidoSel)
                NextValidEanNumber(archive->DAT.UltimoCodBar);
        SaveDatiArchMulti(archive);
        archive->DAT.UltimoCodBar = first;
    }
    if (!ApriArchivio(archive, true, false))
        return false;
    WaitCursor wait;
    bool askOnError = true;
    bool stopped = false;
    FieldWriteLog writes;
    FieldWriteLog sourceWrites;
    try {
        REC_254 record;
        for (ELEM& element : archive->Elements) {
            if (!element.ValidoSel)
                continue;
            ReadArchiveRecord(archive, element.NUM_REC, record);
            // A working copy of the record. The stores below change only this text, and the
            // archive sees it when UpdateElementRecord is called, which is what allows an element
            // to be skipped whole after a refused value.
            QString text = record.s;
            const QString oldQuantity =
                quantityField ? GetArchiveFieldText(archive, text, quantityAt).trimmed() : QString();
            QString value;
            // Set by the kinds that bring in text (constant, copy, replace, region), whose value
            // then goes through the target's input transform. Progressive, random and formula
            // values skip it.
            bool transform = false;
            // What a transfer leaves in its source field.
            FieldWrite sourceWritten = FieldWrite::Stored;
            switch (change.kind) {
            case kQuickConstant:
                value = change.constant;
                transform = true;
                break;
            case kQuickProgressive:
                // The barcode choice wins over the internal code when both are set, and it ignores
                // the minimum length.
                if (change.barcode) {
                    NextValidEanNumber(archive->DAT.UltimoCodBar);
                    value = QString::number(qint64(std::llround(archive->DAT.UltimoCodBar)));
                } else {
                    // The counter moves on before the store is tried, so a number refused by the
                    // field is not offered to the next element.
                    running = change.internalCode ? double(element.CodiceInt) : running + change.increment;
                    value = PadLeft(FormatWithRounding(running, rounding), change.minimumLength);
                }
                break;
            case kQuickRandom: {
                // A factor in steps of one millionth. The draws are not compared with each other,
                // so two elements can receive the same number.
                const double random = double(RandomInteger(0, 999999)) / 1000000.0;
                value = PadLeft(FormatWithRounding(change.from + random * range, rounding), change.randomMinimumLength);
                break;
            }
            case kQuickCopy: {
                const QString copied = GetArchiveFieldText(archive, text, source).trimmed();
                QString rest;
                // An empty source has nothing to split; its value and rest both stay empty.
                const bool split = !copied.isEmpty();
                switch (change.copyType) {
                case kCopyFirstWord:
                    value = split ? FirstWord(copied, separator, rest) : copied;
                    break;
                case kCopyLastWord:
                    value = split ? LastWord(copied, separator, rest) : copied;
                    break;
                case kTransferFirstWord:
                    value = split ? FirstWord(copied, separator, rest) : copied;
                    // The shortened source goes into the working copy first and the target is
                    // stored later, so if both are the same field the target's value is the one
                    // that remains.
                    sourceWritten = StoreArchiveFieldText(archive, text, rest, source);
                    break;
                case kTransferLastWord:
                    value = split ? LastWord(copied, separator, rest) : copied;
                    sourceWritten = StoreArchiveFieldText(archive, text, rest, source);
                    break;
                case kCopyPrefixSuffix:
                    // The final trim drops the inserted blank when the source is empty: "Via "
                    // becomes "Via".
                    value = (prefix + copied + suffix).trimmed();
                    break;
                case kCopyUpperCase:
                    value = UpperCaseText(copied);
                    break;
                case kCopyLowerCase:
                    value = LowerCaseText(copied);
                    break;
                case kCopyProperCase:
                    value = ProperCaseText(copied);
                    break;
                case kCopyDigitsOnly:
                    value = KeepDigits(copied);
                    break;
                case kCopyTableComment:
                    // The copied code is the starting value handed to the table lookup.
                    value = copied;
                    if (tableLoaded)
                        LookupTableComment(QString(), copied, QString(), value);
                    break;
                default:
                    value = copied;
                    break;
                }
                if (change.removeSpaces)
                    value.remove(u' ');
                transform = true;
                break;
            }
            case kQuickFormula:
                if (change.useFormula) {
                    const QString substituted = SubstituteFormulaFields(archive, text, change.formula,
                                                                        !change.substituteOnly);
                    if (change.substituteOnly) {
                        value = substituted;
                    } else {
                        // Evaluation works on the text already filled in for this element; the
                        // result is formatted for the target.
                        int error = 0;
                        const double result = EvaluateExpression(substituted, error);
                        if (error != 0) {
                            value = kEvaluationErrorValue;
                            // The question comes once per run. After a yes, later failures store
                            // the error value without another message.
                            if (askOnError) {
                                askOnError = false;
                                // The message and the question with the normal cursor.
                                wait.release();
                                ShowError(ExpressionErrorText(error));
                                const bool goOn = AskYesNo(QStringLiteral("Continuo trasformazione"));
                                wait.resume();
                                if (!goOn) {
                                    stopped = true;
                                    // Leaves only the switch; the stopped check after it ends the
                                    // loop before this element is stored.
                                    break;
                                }
                            }
                        } else {
                            value = FormatWithRounding(result, rounding);
                        }
                    }
                } else {
                    double amount = 0;
                    // The conversion reads the target's own value and replaces it, so repeating it
                    // would convert the converted amount again.
                    ParseNumber(GetArchiveFieldText(archive, text, target).trimmed(), amount, rounding);
                    value = FormatWithRounding(ConvertEuroToLire(amount), rounding);
                }
                break;
            case kQuickReplace:
                value = ReplaceAllText(GetArchiveFieldText(archive, text, target).trimmed(), change.search,
                                       change.replacement);
                transform = true;
                break;
            case kQuickRegion:
                value = GetRegionOfProvince(GetArchiveFieldText(archive, text, source).trimmed());
                transform = true;
                break;
            default:
                break;
            }
            if (stopped)
                break;
            if (transform)
                value = ApplyFieldInputTransform(archive, value, target);
            // Line breaks are dropped and not turned into blanks: "A\r\nB" becomes "AB".
            value.remove(u'\r');
            value.remove(u'\n');
            const FieldWrite written = StoreArchiveFieldText(archive, text, value.trimmed(), target);
            const QString name = ElementNameForReport(archive, text, element.CodiceInt);
            writes.Note(written, name);
            sourceWrites.Note(sourceWritten, name);
            // A value either field cannot take leaves the whole element as it was.
            if (written == FieldWrite::Refused || sourceWritten == FieldWrite::Refused)
                continue;
            UpdateElementRecord(archive, &element, text);
            if (quantityField) {
                const QString newQuantity = GetArchiveFieldText(archive, text, quantityAt).trimmed();
                // The trimmed texts are compared, not the numbers, so a change of format alone,
                // such as "5" to "5,00", also counts. A refused element never gets here and leaves
                // no movement.
                if (newQuantity != oldQuantity) {
                    const auto& append = QuickModifyQuantityMovement ? QuickModifyQuantityMovement
                                                                     : MasterDataOwnerServices().AppendQuantityChangeMovement;
                    append(
                        kQuantityChangeMovement, TodayDay, TodayMonth, TodayYear, QString(), oldQuantity, newQuantity,
                        GetPredefinedValue(archive, text, FieldRole::ArticleCode).trimmed(),
                        GetPredefinedValue(archive, text, FieldRole::ArticleDescription).trimmed(),
                        GetPredefinedValue(archive, text, FieldRole::ArticleUnit).trimmed(), QString(),
                        QStringLiteral("Modifica Rapida dell’Anagrafica"));
                }
            }
        }
    } catch (...) {
        wait.release();
        throw;
    }
    CHIUDI_ARC_REC(archive);
    wait.release();
    // Stores the counter the run really reached, after the records have been written.
    if (change.kind == kQuickProgressive && change.barcode)
        SaveDatiArchMulti(archive);
    if (!writes.Clean() || !sourceWrites.Clean()) {
        // A run stopped at an error still names what it could not store before it stopped.
        QStringList parts;
        if (!writes.Clean())
            parts << writes.Message(GetArchiveFieldName(archive, target));
        if (!sourceWrites.Clean())
            parts << sourceWrites.Message(GetArchiveFieldName(archive, source));
        ShowWarning((stopped ? QStringLiteral("Trasformazione archivio interrotta")
                             : QStringLiteral("Trasformazione archivio terminata"))
                    + QLatin1Char('\n') + parts.join(QLatin1Char('\n')));
        // Refused values alone do not make the run fail: the user has read the warning and the
        // result is still true unless the run was stopped.
        return !stopped;
    }
    if (stopped)
        return false;
    ShowInfo(QStringLiteral("Trasformazione archivio terminata"));
    return true;
}

}  // namespace zel
