#pragma once

// "Modifica Rapida": one field of the selected elements of an archive set to a constant, a
// progressive, random or barcode number, a copy or transformation of another field, a formula over
// other fields, a replacement, or the region of the province.

#include <QString>
#include <QStringList>

#include <functional>

namespace zel {

struct RecArchivio;

// Kinds of change.
enum QuickModifyKind {
    kQuickConstant = 0,
    kQuickProgressive = 1,
    kQuickRandom = 2,
    kQuickCopy = 3,
    kQuickFormula = 4,
    kQuickReplace = 5,
    kQuickRegion = 6,
};

// Copy types 1-11.
enum QuickCopyType {
    kCopyAll = 1,
    kCopyFirstWord = 2,
    kCopyLastWord = 3,
    kTransferFirstWord = 4,
    kTransferLastWord = 5,
    kCopyPrefixSuffix = 6,
    kCopyUpperCase = 7,
    kCopyLowerCase = 8,
    kCopyProperCase = 9,
    kCopyDigitsOnly = 10,
    kCopyTableComment = 11,
};

struct QuickModification {
    int kind = kQuickConstant;
    int target = 0;    // field numbers; 0 none
    int source = 0;    // copy
    int province = 0;  // region
    QString constant;
    int start = 1;
    int increment = 1;
    int minimumLength = 0;
    bool internalCode = false;
    bool barcode = false;
    int from = 0;
    int to = 0;
    int randomMinimumLength = 0;
    int copyType = kCopyAll;
    QString separator;
    QString prefix;
    QString suffix;
    bool insertSpace = true;
    bool removeSpaces = false;
    bool useFormula = true;  // "Formula:"
    bool convert = false;    // "Convertire"
    QString formula;
    bool substituteOnly = false;
    QString search;
    QString replacement;
    QString description;     // what the session log says of the change
};

// One item per field of the archive's editor view: the view index with at least two digits, two
// blanks and the field name.
QStringList QuickModifyFieldItems(const RecArchivio* archive);
// The field of an item (its first three characters as the view index); 0 for none.
int FieldOfQuickModifyItem(const RecArchivio* archive, const QString& item);
int QuickModifyItemOfField(const RecArchivio* archive, int field);

// The formula with each "@nn" replaced by that field's trimmed text, the longest references first;
// for evaluation the dots are removed and an empty text is "0".
QString SubstituteFormulaFields(const RecArchivio* archive, const QString& record, const QString& formula,
                                bool forEvaluation);

// The quantity movement of an article whose current quantity changed; AppendQuantityChangeMovement
// unless a test puts its own.
extern std::function<void(int type, int day, int month, int year, const QString& quantityText,
                          const QString& oldQuantityText, const QString& newQuantityText, const QString& code,
                          const QString& description, const QString& unit, const QString& reference,
                          const QString& cause)>
    QuickModifyQuantityMovement;

// Asks before changing a key field (code or description of articles; name, VAT number or fiscal code
// of the others). False when the user said no.
bool ConfirmKeyFieldChange(const RecArchivio* archive, int target);

// The change over every selected element; false when refused before any record was touched or
// stopped. The caption heads the session-log line.
bool ApplyQuickModification(RecArchivio* archive, const QuickModification& change, const QString& caption);

}  // namespace zel
