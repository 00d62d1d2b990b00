/*
 * Writes merge keys and replaces them in a letter, working on a single LetterMergeState that lives
 * for the whole run. FillMergeListsForRecord loads a record's names and values into it, and this
 * has to happen before a merge, which only reads those lists. BuildLetterKey writes the key text
 * at fixed offsets, and LetterKeyCode and both document scans read it back by the same offsets.
 * ReplaceLetterKeys drives the merge: it collects the questions, has them answered, then lets
 * MergeKeysInDocument replace the keys line by line. Labels and values alike come from
 * MergeLetterKeys, the one table of codes.
 */
#include "output/letter_merge.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"

#include <QApplication>
#include <QCursor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zel {

namespace {

const QString kKeyOpen = QStringLiteral("{{");
const QString kKeyClose = QStringLiteral("}}");

LetterMergeState& State()
{
    static LetterMergeState state;
    return state;
}

QString BlanksAsUnderscores(QString text)
{
    return text.replace(QLatin1Char(' '), QLatin1Char('_'));
}

}  // namespace

LetterMergeState& LetterState()
{
    return State();
}

void ResetLetterState()
{
    // Assigns over the existing object, so references already taken from LetterState() stay valid
    // and see the defaults.
    State() = LetterMergeState();
}

QString ModelExtensionFor(bool articleLike, int binder)
{
    QString extension = articleLike ? QStringLiteral("mla") : QStringLiteral("mlc");
    // Customer-like with binder 2 gives "m2c"; binder 0, or one outside 1..3, keeps the "l" of
    // "mlc".
    if (binder >= 1 && binder <= 3)
        extension[1] = QChar(u'0' + binder);
    return extension;
}

bool IsModelExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower.size() != 3 || lower[0] != u'm' || (lower[2] != u'a' && lower[2] != u'c'))
        return false;
    return lower[1] == u'l' || lower[1] == u'1' || lower[1] == u'2' || lower[1] == u'3';
}

QString MergeListEntry(const QString& list, int k)
{
    if (k < 0)
        return {};
    return GetPipeFieldByIndex(list, k);
}

void RebuildMergeFieldNameKeys()
{
    State().MergeFieldNameKeys = BlanksAsUnderscores(State().MergeFieldNames);
}

// Each field adds one entry to both lists, so a name and its value share an index. A null archive
// leaves both lists as a bare "|", while the date and signature entries are still filled.
void FillMergeListsForRecord(const RecArchivio* archive, const QString& record, const QDate& letterDate)
{
    LetterMergeState& s = State();
    s.MergeFieldNames = QStringLiteral("|");
    s.MergeFieldValues = QStringLiteral("|");
    // The cap keeps field numbers within the codes 201..299.
    const int count = archive ? std::min(archive->Arita, kMaxMergeFields) : 0;
    for (int n = 1; n <= count; ++n) {
        s.MergeFieldNames += AppendPipeField(archive->DatiCampi[n].NomeCampo);
        s.MergeFieldValues += AppendPipeField(GetArchiveFieldValue(archive, record, n).trimmed());
    }
    // The order matters: codes 403..406 pick these entries by position, 403 being the date and
    // 404..406 the signatures.
    s.MergeMiscNames = QStringLiteral("|") + AppendPipeField(QStringLiteral("Data")) +
                       AppendPipeField(QStringLiteral("Firma 1")) + AppendPipeField(QStringLiteral("Firma 2")) +
                       AppendPipeField(QStringLiteral("Firma 3"));
    s.MergeMiscValues = QStringLiteral("|") + AppendPipeField(FormatSystemDate(letterDate));
    for (const QString& line : SignatureLines)
        s.MergeMiscValues += AppendPipeField(line);
    RebuildMergeFieldNameKeys();
}

// Works out both label and value, then returns the one asked for. A code outside the table gets
// the label "***" and an empty value, so such a key vanishes from the letter when merged.
QString MergeLetterKeys(int code, bool labelOnly, bool askQuestion, const QString& label, bool* cancelled)
{
    LetterMergeState& s = State();
    if (cancelled)
        *cancelled = false;
    QString keyLabel = QStringLiteral("***");
    QString value;
    if (code >= 200 && code <= 299) {
        int k = code - 200;
        // When merging, the label written in the key takes precedence over its number, so a key
        // still finds its field after the fields have changed places. If no field has that label,
        // an error is shown and the number decides after all.
        if (!labelOnly && !IsBlank(label)) {
            const int j = IndexInPipeList(label, s.MergeFieldNameKeys);
            if (j > 0)
                k = j;
            else
                ShowErrorAround(QStringLiteral("Campo "), QLatin1Char('"') + label + QLatin1Char('"'),
                                QStringLiteral(" non trovato"));
        }
        keyLabel = MergeListEntry(s.MergeFieldNames, k);
        value = MergeListEntry(s.MergeFieldValues, k);
    } else if (code >= 301 && code <= 300 + kLetterQuestionCount) {
        const int k = code - 300;
        keyLabel = QStringLiteral("Domanda ") + QString::number(k);
        // The question is asked only while a key is being built. The typed text becomes the
        // question itself, with "_" for blanks because it ends up as the key's label.
        if (labelOnly && askQuestion) {
            QString answer;
            if (AskTextValue(QStringLiteral("Richieste aggiuntive"), keyLabel, s.LetterQuestions[k], answer, false))
                s.LetterQuestions[k] = BlanksAsUnderscores(answer);
            else if (cancelled)
                *cancelled = true;
        }
        if (!s.LetterQuestions[k].isEmpty())
            keyLabel = s.LetterQuestions[k];
        value = s.LetterAnswers[k];
    } else if (code == 401) {
        keyLabel = QStringLiteral("Data Odierna");
        value = GetWorkDateText();
    } else if (code == 402) {
        keyLabel = QStringLiteral("Numero Progressivo");
        value = FormatIntegerBlankZero(s.ProgressiveNumber);
        // Reading the label alone does not count as using the number; only putting its value into
        // a letter does.
        if (!labelOnly)
            s.ProgressiveNumberUsed = true;
    } else if (code >= 403 && code <= 406) {
        keyLabel = MergeListEntry(s.MergeMiscNames, code - 402);
        value = MergeListEntry(s.MergeMiscValues, code - 402);
    } else if (code >= 407 && code <= 410) {
        keyLabel.clear();
    } else if (code == 411) {
        keyLabel = QStringLiteral("Ora Corrente");
        value = FormatSystemTime(CurrentDateTime().time());
    } else if (code == 412) {
        keyLabel = QStringLiteral("Anno Corrente aaaa");
        // Padded to four digits; the two-digit form below takes the remainder, so 2007 gives "07".
        value = QStringLiteral("%1").arg(TodayYear, 4, 10, QLatin1Char('0'));
    } else if (code == 413) {
        keyLabel = QStringLiteral("Anno Corrente aa");
        value = QStringLiteral("%1").arg(TodayYear % 100, 2, 10, QLatin1Char('0'));
    } else if (code >= 801 && code <= 808) {
        keyLabel = code == 801 ? QStringLiteral("Studio Nome") : QStringLiteral("Studio riga ") + QString::number(code - 800);
        value = CompanyHeaderLines[code - 801];
    }
    return labelOnly ? keyLabel : value;
}

QString BuildLetterKey(int code)
{
    bool cancelled = false;
    // Only the question codes may open a dialog here. Code 401 gives "{{401*Data_Odierna}}"
    // without asking anything.
    const QString label = MergeLetterKeys(code, true, code >= 301 && code <= 320, QString(), &cancelled);
    if (cancelled)
        return {};
    return kKeyOpen + QString::number(code) + QLatin1Char('*') + BlanksAsUnderscores(label) + kKeyClose;
}

int LetterKeyCode(const QString& key)
{
    bool ok = false;
    // Characters 2 to 4 hold the code. Text that is no number gives 0, which has no entry in the
    // table and so merges to nothing.
    const int code = key.mid(2, 3).toInt(&ok);
    return ok ? code : 0;
}

bool ScanLetterQuestions(const QTextDocument* document)
{
    LetterMergeState& s = State();
    // Questions of an earlier letter must not linger, since MergeLetterKeys prefers a stored
    // question to the default "Domanda n" label.
    for (QString& question : s.LetterQuestions)
        question.clear();
    bool found = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int at = text.indexOf(QStringLiteral("{{3")); at >= 0; at = text.indexOf(QStringLiteral("{{3"), at)) {
            // Set before the code is checked, so a key such as "{{350" counts as found although it
            // has no question slot.
            found = true;
            int end = text.indexOf(kKeyClose, at + 2);
            if (end < 0)
                end = text.size();
            const int code = LetterKeyCode(text.mid(at));
            // The label starts six characters in, after "{{", the code and the separator. For
            // "{{305*Nome}}" at 0 the end is 10, so 10 - 0 - 6 = 4 characters, "Nome", go to
            // question 5. A code that occurs twice keeps the later text.
            if (code >= 301 && code <= 300 + kLetterQuestionCount)
                s.LetterQuestions[code - 300] = TrimControlChars(text.mid(at + 6, std::max(end - at - 6, 0)));
            // Moves at least past the "{{3" just found, so the search advances even when "}}"
            // follows at once.
            at = std::max(end, at + 3);
        }
    }
    return found;
}

void MergeKeysInDocument(QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (int pass = 0; pass < kMaxKeysPerLine; ++pass) {
            // Read afresh on each pass, because the last replacement shifted the positions. A
            // value that itself contains a key is therefore merged on a later pass.
            const QString text = block.text();
            const int open = text.indexOf(kKeyOpen);
            if (open < 0)
                break;
            const int close = text.indexOf(kKeyClose);
            int end = 0;  // just after the key
            QString label;
            if (close >= 0) {
                if (close < open)
                    break;
                end = close + 2;
                // In "Gentile {{201*Nome}}," open is 8 and close is 18, so the label is the 4
                // characters from 14 and the key ends at 20. The max keeps the length from going
                // negative when a key is shorter than its fixed part.
                label = text.mid(open + 6, std::max(close - open - 6, 0));
            } else {
                // The key's "}}" on the next line: that line loses its text up to the "}}" and
                // the key runs to the end of its own line, all of which is its label.
                const QTextBlock next = block.next();
                if (!next.isValid())
                    break;
                const QString nextText = next.text();
                const int nextClose = nextText.indexOf(kKeyClose);
                const int nextOpen = nextText.indexOf(kKeyOpen);
                // A "{{" ahead of the next line's "}}" means that the "}}" belongs to another key,
                // so this one is left as it stands.
                if (nextClose < 0 || (nextOpen >= 0 && nextOpen < nextClose))
                    break;
                // The cut lies after the current line, so the positions worked out for this line
                // still hold. The line break itself stays.
                QTextCursor cut(document);
                cut.setPosition(next.position());
                cut.setPosition(next.position() + nextClose + 2, QTextCursor::KeepAnchor);
                cut.removeSelectedText();
                end = text.size();
                label = text.mid(open + 6);
            }
            const int code = LetterKeyCode(text.mid(open));
            const QString value = MergeLetterKeys(code, false, false, TrimControlChars(label));
            QTextCursor cursor(document);
            // Positions in the line become document positions; inserting over the selection
            // replaces the whole key, braces included.
            cursor.setPosition(block.position() + open);
            cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
            cursor.insertText(value);
        }
    }
}

bool ReplaceLetterKeys(QTextDocument* document)
{
    WaitCursor wait;
    // Keys carry labels with "_" for blanks, so the list they are matched against must follow the
    // current field names.
    RebuildMergeFieldNameKeys();
    bool merged = true;
    if (ScanLetterQuestions(document)) {
        // The questions are a dialog of their own: the normal cursor while they are open.
        wait.release();
        merged = AskLetterQuestions();
        wait.resume();
    }
    if (merged) {
        MergeKeysInDocument(document);
        LetterMergeState& s = State();
        s.LetterKeepKeys = false;
        // The merged text is a letter and no longer a model, so it drops the model's file name and
        // extension and a later save does not aim at the model.
        if (IsModelExtension(s.DefaultLetterExtension)) {
            s.LetterFileName = kUnnamedLetter;
            s.DefaultLetterExtension = QStringLiteral("rtf");
        }
    }
    return merged;
}

}  // namespace zel
