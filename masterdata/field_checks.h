#pragma once

// The checks of a value typed into the record editor, as plain functions over the archive's field
// definitions: cleaning and normalising the text, the fiscal checks, the duplicate key, the
// modification rules of the fields (`MODIF`) and the colours read from the values. The editor form
// calls them through the rule engine (record_editor_rules.h); only ShowFieldRuleError shows anything.

#include <QString>
#include <QStringList>

namespace zel {

struct RecArchivio;
struct ELEM;

// The fields the editor treats specially; -1 when not in use.
struct EditorSpecialFields {
    int town = -1;              // role 4, completed from the town list
    int vatNumber = -1;         // role 9
    int fiscalCode = -1;        // role 10
    int duplicateControl = -1;  // the key checked for duplicates
    int articleColour = -1;     // role 51
};

// The text of a cell as the user leaves it: control characters removed, runs of blanks collapsed
// and trimmed; "+" alone in any row but the first copies the value of the row above.
QString CleanEditedText(const QString& text, int row, const QString& valueAbove);

// A cleaned cell fitted to its field: numbers written again with their format code, dates
// normalised ("dd/mm/yy" in a field of 8), the input transform of text fields, blanks dropped from
// the VAT, fiscal and colour fields when too long, characters the code page lacks made '?', and the
// text cut to the field's length. A wrong number or date is reported ("Valore numerico errato (",
// "Data ... errata") and gives previous, the value the cell held before the edit. Any other field
// number leaves the cell as it is.
QString NormaliseFieldValue(const RecArchivio* archive, const EditorSpecialFields& special, int field,
                            const QString& cell, const QString& previous);

// The fiscal checks of the VAT-number and fiscal-code fields. The fiscal-code cell is upper-cased
// in place. Returns the errors to show: none, "Partita IVA errata", "Codice Fiscale errato", or
// "Dati Fiscali errati" when one field holds both and neither reading fits.
QStringList CheckFiscalField(const EditorSpecialFields& special, int field, QString& cell);

// The key of the VAT-number and fiscal-code pair: the VAT number alone when both hold the same.
QString JoinFiscalKey(const QString& vatValue, const QString& fiscalValue);
// The duplicate key of an edited field: the fiscal pair (with `ContrDuplPivaCodFiscOk`, for the
// VAT-number and fiscal-code fields), or the cell of the duplicate-control field; empty otherwise.
QString EditedFieldDuplicateKey(const RecArchivio* archive, const EditorSpecialFields& special, int field,
                                const QString& cell, const QString& vatValue, const QString& fiscalValue);
// A key another element of the archive holds; `edited` (the element being modified) is not
// compared with itself.
bool IsDuplicateOfAnotherElement(const RecArchivio* archive, const QString& key, const ELEM* edited);
// "ATTENZIONE, " + the element's singular name in double quotes + " duplicato".
QString DuplicateElementMessage(const RecArchivio* archive);

// --- Modification rules (`MODIF`) ------------------------------------------------------------------

inline constexpr int kModifFree = 0;
inline constexpr int kModifConfirm = 1;
inline constexpr int kModifLocked = 2;
inline constexpr int kModifRequired = 3;
inline constexpr int kModifNotInserted = 4;

// What leaving a row asks for.
enum class FieldLeaveAction {
    None,
    AskConfirmation,   // "Confermi variazione": no puts the old text back
    RestoreWithError,  // the old text back, "... non modificabile ..."
    RequiredError,     // "... obbligatorio", the value stays
};

struct FieldLeaveState {
    int modif = 0;
    bool insertMode = false;
    bool modifyMode = false;
    bool checksOn = false;     // "Attiva il controllo dei campi"
    bool textChanged = false;  // the cell differs from its text on entering the row
    bool movedAway = false;    // the cursor is now on another row
    bool leftBlank = false;    // the cell left is blank
};

// The rules apply only with the checks on, except "non ammessa", which always applies.
FieldLeaveAction DecideFieldLeaveAction(const FieldLeaveState& state);
// The insert-mode rule of "da non inserire": the typed value is to be removed.
bool MustRemoveValueNotToInsert(int modif, bool insertMode, bool checksOn, const QString& cell);
// The error "Campo " + name in double quotes + suffix.
void ShowFieldRuleError(const QString& fieldName, const QString& suffix);
inline constexpr char kFieldLockedSuffix[] = " non modificabile (sbloccabile da Archivi ... Dati Campi)";
inline constexpr char kFieldRequiredSuffix[] = " obbligatorio";
inline constexpr char kFieldNotToInsertSuffix[] = " da non inserire";

// --- Colours -------------------------------------------------------------------------------------------

// Colours above this value are the element's own; at or below it the form's colour is used.
inline constexpr int kOwnColourThreshold = 100;
// Windows colour values (0x00BBGGRR) of the expiry state.
inline constexpr int kExpiryNotNearColour = 0xB5D5DD;
inline constexpr int kExpiryNearColour = 0xCCCEFF;

// The colour written after the last "#" of a value (its first 20 characters); 0 when none.
int ColourAfterHash(const QString& value);
// The digits of a value as one number (the background-colour field); 0 when none.
int ColourFromDigits(const QString& value);
// The background after the expiry rule: with todayKey + warningDays before the expiry key, a
// customer marked "##" keeps a 0 background as the not-near colour and every other element loses
// its colour; otherwise (near, past or no expiry) a 0 background becomes the near colour.
int ApplyExpiryColour(int background, int todayKey, int warningDays, int expiryKey, bool markedCustomer);
// The value with its colour after " #": "Rosso" and 255 give "Rosso  #255".
QString ValueWithColour(const QString& value, int colour);

}  // namespace zel
