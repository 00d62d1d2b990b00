#pragma once

// The merge keys of letters: "{{" + three-digit code + one separator + label + "}}". A key stands for
// a field of a master-data record, a question asked at merge time, a date, a signature, the
// progressive number or a letterhead line. This file holds the merge lists, the key table and the
// merge over the lines of a letter; the editor and the model list set the state before each letter.

#include <QDate>
#include <QString>

#include <array>

class QTextDocument;

namespace zel {

struct RecArchivio;

inline constexpr int kLetterQuestionCount = 20;
inline constexpr int kMaxMergeFields = 99;
// Replacements per line: a value that keeps producing keys cannot loop for ever.
inline constexpr int kMaxKeysPerLine = 300;
inline const QString kUnnamedLetter = QStringLiteral("SenzaNome");

struct LetterMergeState {
    QString MergeFieldNames;
    QString MergeFieldValues;
    QString MergeMiscNames;
    QString MergeMiscValues;
    QString MergeFieldNameKeys;
    int ProgressiveNumber = 0;
    // Entries 1..20; entry 0 unused.
    std::array<QString, kLetterQuestionCount + 1> LetterQuestions;
    std::array<QString, kLetterQuestionCount + 1> LetterAnswers;

    QString LetterEmailRecipient;
    int LetterEmailMode = 0;  // 0 e-mail shown, 1 hidden, 2 silent merge
    bool LetterPlainDocument = false;
    bool LetterNewDocument = false;
    bool LetterKeysMode = false;
    bool LetterKeepKeys = false;
    bool LetterNewModel = false;
    bool LetterStopStepping = false;
    bool LetterPrinted = false;
    bool ProgressiveNumberUsed = false;
    QString ModelExtension = QStringLiteral("mlc");
    QString DefaultLetterExtension = QStringLiteral("rtf");
    QString LetterFileName = kUnnamedLetter;
};

LetterMergeState& LetterState();
void ResetLetterState();

// "mlc" for customer-like, "mla" for article-like archives; binders 1..3 put their digit in the middle.
QString ModelExtensionFor(bool articleLike, int binder);
// "mla", "mlc" or one of their binder forms, ignoring case.
bool IsModelExtension(const QString& extension);

// Entry k (0-based) of a "|a|b|" list; empty beyond it.
QString MergeListEntry(const QString& list, int k);
// MergeFieldNames with every blank as "_".
void RebuildMergeFieldNameKeys();
// The field and miscellaneous lists for one record of the archive, with the letter date.
void FillMergeListsForRecord(const RecArchivio* archive, const QString& record, const QDate& letterDate);

// The label (labelOnly) or the value of a key. With labelOnly and askQuestion a question key asks
// its text; `cancelled` tells that the question was not confirmed.
QString MergeLetterKeys(int code, bool labelOnly, bool askQuestion, const QString& label, bool* cancelled = nullptr);
// "{{" + code + "*" + label with "_" for blanks + "}}"; empty when a question was cancelled.
QString BuildLetterKey(int code);
// The code of a key text starting at "{{": its three characters after "{{", 0 when not a number.
int LetterKeyCode(const QString& key);

// Questions found in the document ("{{3.." keys); true when any "{{3" was found.
bool ScanLetterQuestions(const QTextDocument* document);
// Replaces every key of the document in place, without asking questions.
void MergeKeysInDocument(QTextDocument* document);
// The whole merge: the questions first (a cancel leaves the letter unmerged, false), then the keys.
bool ReplaceLetterKeys(QTextDocument* document);

// The questions form "Richieste aggiuntive ..." (letter_questions_form.cpp); true when confirmed.
bool AskLetterQuestions();

}  // namespace zel
