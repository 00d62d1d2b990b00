#pragma once

// The message family: every message and question of the program goes through these routines and
// is shown in one dialog, TFormDomand. The family decides everything (prefixes, beep, picture,
// buttons and their places, the repeat suppression of errors, the error list, the dialog-open
// guard); the dialog itself is shown by a replaceable host: the form in the program, a scripted
// host in tests.
//
// Texts marked "translated" pass through TranslateText; the others (raw variants, the detail parts
// of the composite variants: file names, codes, numbers) are shown unchanged.

#include <QString>

#include <memory>

namespace zel {

// Answers of TFormDomand.
inline constexpr int kAnswerCancel = 0;  // Annulla, or the window closed
inline constexpr int kAnswerYes = 1;     // Si, or Ok
inline constexpr int kAnswerNo = 2;
inline constexpr int kAnswerAll = 3;     // Tutti

// The picture above the text.
enum class DomandPicture { Question = 0, Information = 1, Warning = 2, Error = 3 };

// Geometry of TFormDomand (client area) and of its bottom row.
inline constexpr int kDomandClientWidth = 392;
inline constexpr int kDomandClientHeight = 230;
inline constexpr int kDomandPanelHeight = 41;
inline constexpr int kDomandButtonWidth = 81;
inline constexpr int kDomandPictureSize = 48;

// One button of the bottom row: shown or not, its caption and its left edge in the panel.
struct DomandButton {
    bool visible = true;
    QString caption;
    int left = 0;
};

// Everything the host needs to show one TFormDomand.
struct DomandRequest {
    QString caption;
    QString text;
    DomandPicture picture = DomandPicture::Question;
    DomandButton si{true, QStringLiteral("&Si"), 28};
    DomandButton no{true, QStringLiteral("&No"), 114};
    DomandButton tutti{true, QStringLiteral("&Tutti"), 200};
    DomandButton annulla{true, QStringLiteral("&Annulla"), 286};
    bool readBoxVisible = false;  // CheckBox1 "Messaggio letto": Si/Ok enabled only while ticked
    bool readBoxTicked = true;
    bool dontShowAgainVisible = false;  // CheckBox2 "Non visualizzare più questo messaggio"
};

// What the user did.
struct DomandResult {
    int answer = kAnswerCancel;
    bool dontShowAgainTicked = false;
};

// Shows the dialog modally and beeps. Implementations hold no decision logic.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual DomandResult ShowDomand(const DomandRequest& request) = 0;
    virtual void Beep() = 0;
};

// Installs a host; null brings back the form host of the program.
void InstallDialogHost(std::unique_ptr<DialogHost> host);
DialogHost& CurrentDialogHost();

// The viewer program's messages: texts as written (no translation), every error shown (no repeat
// suppression) and none written to the error list, numeric errors joined to their context by
// " in: ". Off in the main program.
void UsePlainMessages(bool plain);
bool PlainMessages();

// The requests the family builds (also used by the form's tests).
DomandRequest MakeQuestionRequest(const QString& caption, const QString& text, bool withAll, bool withCancel);
DomandRequest MakeMessageRequest(const QString& caption, const QString& text, bool mustTickRead,
                                 bool withDontShowAgain);
// The picture of a message box: from the upper-cased text.
DomandPicture PictureForMessageText(const QString& text);

// True while a TFormDomand of the family is on the screen.
bool IsDomandOpen();

// The core routines.
int AskQuestionDialog(const QString& caption, const QString& text, bool withAll, bool withCancel);
void ShowMessageDialog(const QString& caption, const QString& text, bool mustTickRead, bool& showAgain,
                       bool withDontShowAgain);
void ShowMessageDialogOk(const QString& caption, const QString& text, bool mustTickRead);
void ShowErrorRaw(const QString& text);

// Information boxes: no prefix, no beep, empty caption.
void ShowInfoRaw(const QString& text);
// A plain box with one Ok button and the given picture: the text as it is, no translation, no
// prefix, not listed among the errors (the results of the SMTP send).
void ShowPlainBox(const QString& text, DomandPicture picture);
void ShowInfo(const QString& text);
void ShowInfoWithDetail(const QString& message, const QString& detail);
void ShowInfoAround(const QString& first, const QString& middle, const QString& last);
// "Funzione non ancora disponibile": what a command answers while the part of the program it opens
// is not there yet.
void ShowNotYetAvailable();

// Warning boxes: beep, "Attenzione: " prefix, empty caption; never suppressed or listed.
void ShowWarningRaw(const QString& text);
void ShowWarning(const QString& text);
void ShowWarningWithDetail(const QString& message, const QString& detail);
void ShowWarningAround(const QString& first, const QString& middle, const QString& last);
// With "Non visualizzare più questo messaggio": ticked, it sets showAgain to false.
void ShowWarningWithOption(const QString& text, bool& showAgain);
void ShowWarningWithOptionText(const QString& message, const QString& detail, bool& showAgain);

// Error boxes, through ShowErrorRaw.
void ShowError(const QString& text);
void ShowErrorWithDetail(const QString& message, const QString& detail);
void ShowErrorDetailFirst(const QString& detail, const QString& message);
void ShowErrorAround(const QString& first, const QString& middle, const QString& last);
// The answer to something the user just tried and may try again at once (a mail that did not go):
// shown however soon after the same error, still listed. The message translated, the detail as it is.
void ShowErrorOnEveryTry(const QString& message, const QString& detail = QString());

// Yes/no questions: true only for Si.
bool AskYesNoRaw(const QString& text);
bool AskYesNo(const QString& text);
bool AskYesNoWithDetail(const QString& message, const QString& detail);
bool AskYesNoAround(const QString& first, const QString& middle, const QString& last);
bool ConfirmDeleteAllRows();
// True at once for a missing file.
bool ConfirmOverwriteFile(const QString& fileName);
// 1 Si, 2 No, 0 Annulla or closed.
int AskSaveChanges();

// The error list ErrorNumGlobal.tmp in the system folder.
QString GetErrorListFileName();
void LogErrorToList(const QString& text);

}  // namespace zel
