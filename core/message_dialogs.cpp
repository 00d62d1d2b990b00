/*
 * Shows the program's messages, warnings, errors and questions through one replaceable dialog
 * host. The public functions translate the fixed parts of a text, join the details and pass the
 * result to a few common routines, which build a DomandRequest and hand it to the host. A shared
 * flag allows one dialog at a time: a message raised meanwhile is skipped and a question is
 * answered as cancelled. Errors take a longer path that silences quick repeats and writes to an
 * error list.
 */
#include "core/clock.h"
#include "core/domand_form.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/wait_window.h"

#include <QDateTime>

namespace zel {

namespace {

// An error shown again within this time of closing the previous box is not shown again.
constexpr qint64 kErrorRepeatMilliseconds = 3000;

std::unique_ptr<DialogHost> g_host;
bool g_domandOpen = false;
QString g_lastErrorText;
QDateTime g_lastErrorTime;
// The error whose box is on the screen: the same error raised again meanwhile (a field checked
// once more as the box takes and gives back the focus) is that one box, not a second entry.
QString g_errorOnScreen;
bool g_plainMessages = false;

StateResetRegistration g_messagesReset([] {
    g_host.reset();
    g_domandOpen = false;
    g_lastErrorText.clear();
    g_lastErrorTime = QDateTime();
    g_errorOnScreen = QString();
    g_plainMessages = false;
});

// Marks the dialog as open for the time of one call, also when the modal loop ends by an exception.
class DomandOpenScope {
public:
    DomandOpenScope() { g_domandOpen = true; }
    ~DomandOpenScope() { g_domandOpen = false; }
    DomandOpenScope(const DomandOpenScope&) = delete;
    DomandOpenScope& operator=(const DomandOpenScope&) = delete;
};

// Plain mode returns the text untranslated, and this includes the warning prefix and the question
// texts.
QString T(const QString& text)
{
    if (g_plainMessages)
        return text;
    return TranslateText(text);
}

QString WarningPrefix()
{
    return T(QStringLiteral("Attenzione: "));
}

// The beep sounds before the check for an open dialog, so a warning whose box is skipped is still
// heard.
void ShowWarningBox(const QString& message)
{
    CurrentDialogHost().Beep();
    ShowMessageDialogOk(QString(), message, false);
}

void ShowWarningBoxWithOption(const QString& message, bool& showAgain)
{
    CurrentDialogHost().Beep();
    ShowMessageDialog(QString(), message, false, showAgain, true);
}

void ShowInfoBox(const QString& message)
{
    ShowMessageDialogOk(QString(), message, false);
}

}  // namespace

void InstallDialogHost(std::unique_ptr<DialogHost> host)
{
    // Takes ownership and destroys the previous host, so a reference from CurrentDialogHost must
    // not be kept across this call. After a null host, the next use creates the form-based one.
    g_host = std::move(host);
}

void UsePlainMessages(bool plain)
{
    g_plainMessages = plain;
}

bool PlainMessages()
{
    return g_plainMessages;
}

DialogHost& CurrentDialogHost()
{
    if (!g_host)
        g_host = MakeFormDialogHost();
    return *g_host;
}

DomandRequest MakeQuestionRequest(const QString& caption, const QString& text, bool withAll, bool withCancel)
{
    DomandRequest request;
    request.caption = caption;
    request.text = text;
    request.picture = DomandPicture::Question;
    request.tutti.visible = withAll;
    request.annulla.visible = withCancel;
    // Both places are read before any button moves, because the branches overwrite them.
    const int annullaPlace = request.annulla.left;
    const int tuttiPlace = request.tutti.left;
    // Closes the gaps left by hidden buttons. Without both, No takes the place of Annulla. Without
    // one of them, No stands 38 left of the place of Tutti, and if Tutti is the one shown, it
    // moves to the place of Annulla. With both shown, the default places stay.
    if (!withAll && !withCancel) {
        request.no.left = annullaPlace;
    } else if (!withAll) {
        request.no.left = tuttiPlace - 38;
    } else if (!withCancel) {
        request.no.left = tuttiPlace - 38;
        request.tutti.left = annullaPlace;
    }
    request.readBoxVisible = false;
    request.readBoxTicked = true;
    request.dontShowAgainVisible = false;
    return request;
}

// Judges the text as displayed, prefix included and case ignored. The error test comes first, so
// "Attenzione: errore di lettura" gets the error picture. A translated prefix without "ATTENZION"
// does not give the warning picture by itself.
DomandPicture PictureForMessageText(const QString& text)
{
    const QString upper = UpperCaseText(text);
    if (upper.contains(QLatin1String("ERROR")))
        return DomandPicture::Error;
    if (upper.contains(QLatin1String("ATTENZION")))
        return DomandPicture::Warning;
    return DomandPicture::Information;
}

DomandRequest MakeMessageRequest(const QString& caption, const QString& text, bool mustTickRead,
                                 bool withDontShowAgain)
{
    DomandRequest request;
    request.caption = caption;
    request.text = text;
    // The Yes button serves as the single OK button, centred in the dialog.
    request.si.caption = QStringLiteral("&Ok");
    request.si.left = (kDomandClientWidth - kDomandButtonWidth) / 2;
    request.no.visible = false;
    request.tutti.visible = false;
    request.annulla.visible = false;
    request.picture = PictureForMessageText(text);
    request.readBoxVisible = mustTickRead;
    // The box starts unticked when the user must tick it, and counts as ticked when it is hidden.
    request.readBoxTicked = !mustTickRead;
    request.dontShowAgainVisible = withDontShowAgain;
    return request;
}

bool IsDomandOpen()
{
    return g_domandOpen;
}

int AskQuestionDialog(const QString& caption, const QString& text, bool withAll, bool withCancel)
{
    // No box appears here, so AskYesNo and its variants return false, and a deletion or overwrite
    // that depends on them is not confirmed.
    if (g_domandOpen)
        return kAnswerCancel;
    const DomandRequest request = MakeQuestionRequest(caption, text, withAll, withCancel);
    // Declared before aside, and so destroyed after it: the dialog still counts as open while
    // aside is undone.
    DomandOpenScope open;
    const WaitWindowAside aside;
    return CurrentDialogHost().ShowDomand(request).answer;
}

void ShowMessageDialog(const QString& caption, const QString& text, bool mustTickRead, bool& showAgain,
                       bool withDontShowAgain)
{
    if (g_domandOpen)
        return;
    const DomandRequest request = MakeMessageRequest(caption, text, mustTickRead, withDontShowAgain);
    DomandOpenScope open;
    const WaitWindowAside aside;
    const DomandResult result = CurrentDialogHost().ShowDomand(request);
    // showAgain is never set to true here. It keeps the caller's value if the option is hidden or
    // unticked, or if the box was skipped.
    if (withDontShowAgain && result.dontShowAgainTicked)
        showAgain = false;
}

void ShowMessageDialogOk(const QString& caption, const QString& text, bool mustTickRead)
{
    bool showAgain = true;
    ShowMessageDialog(caption, text, mustTickRead, showAgain, false);
}

namespace {

// Returns early for an error that is a recent repeat or already on the screen; otherwise it shows
// the box, lists the text and remembers it with the time.
void showErrorBox(const QString& text, bool repeatSilenced)
{
    // Plain mode skips the repeat checks, the error list and the memory of the last error.
    if (g_plainMessages) {
        CurrentDialogHost().Beep();
        ShowMessageDialogOk(QStringLiteral("Errore"), QStringLiteral("Errore: ") + text, false);
        return;
    }
    if (repeatSilenced && text == g_lastErrorText && g_lastErrorTime.isValid()) {
        // A clock set back does not silence the error.
        const qint64 elapsed = g_lastErrorTime.msecsTo(CurrentDateTime());
        // The same text 2000 ms after the box closed is dropped; at 3000 ms it is shown again. A
        // dropped repeat does not renew the time, so a steady stream of repeats cannot silence the
        // error for good.
        if (elapsed >= 0 && elapsed < kErrorRepeatMilliseconds)
            return;
    }
    // A null string means that no error box is up. It is tested separately because QString treats
    // null and empty as equal.
    if (!g_errorOnScreen.isNull() && text == g_errorOnScreen)
        return;
    CurrentDialogHost().Beep();
    // Skipped while another dialog is open; still listed and remembered.
    {
        struct OnScreen {
            // Initialised before the constructor body runs, so it holds the previous text. The
            // destructor puts that back, also when the modal loop ends by an exception.
            QString outer = g_errorOnScreen;
            explicit OnScreen(const QString& text) { g_errorOnScreen = text; }
            ~OnScreen() { g_errorOnScreen = outer; }
        } onScreen(text);
        ShowMessageDialogOk(T(QStringLiteral("Errore")), T(QStringLiteral("Errore: ")) + text, false);
    }
    LogErrorToList(text);
    g_lastErrorText = text;
    // Taken after the modal call has returned, so the time the user spent reading does not count
    // towards the limit.
    g_lastErrorTime = CurrentDateTime();
}

}  // namespace

void ShowErrorRaw(const QString& text)
{
    showErrorBox(text, true);
}

// For errors that must answer each new attempt: the time limit is not applied, but an error whose
// box is still open is not doubled.
void ShowErrorOnEveryTry(const QString& message, const QString& detail)
{
    showErrorBox(T(message) + detail, false);
}

void ShowInfoRaw(const QString& text)
{
    ShowInfoBox(text);
}

void ShowPlainBox(const QString& text, DomandPicture picture)
{
    if (g_domandOpen)
        return;
    DomandRequest request = MakeMessageRequest(QString(), text, false, false);
    // Replaces the picture guessed from the text. This is why the dialog steps are repeated here
    // instead of calling ShowMessageDialogOk.
    request.picture = picture;
    DomandOpenScope open;
    const WaitWindowAside aside;
    CurrentDialogHost().ShowDomand(request);
}

void ShowInfo(const QString& text)
{
    ShowInfoBox(T(text));
}

void ShowNotYetAvailable()
{
    ShowInfo(QStringLiteral("Funzione non ancora disponibile"));
}

void ShowInfoWithDetail(const QString& message, const QString& detail)
{
    // Just the fixed message is translated; the detail, such as a file name, is joined on
    // unchanged. The other functions with a detail or middle part do the same.
    ShowInfoBox(T(message) + detail);
}

void ShowInfoAround(const QString& first, const QString& middle, const QString& last)
{
    ShowInfoBox(T(first) + middle + T(last));
}

void ShowWarningRaw(const QString& text)
{
    ShowWarningBox(WarningPrefix() + text);
}

void ShowWarning(const QString& text)
{
    ShowWarningBox(WarningPrefix() + T(text));
}

void ShowWarningWithDetail(const QString& message, const QString& detail)
{
    ShowWarningBox(WarningPrefix() + T(message) + detail);
}

void ShowWarningAround(const QString& first, const QString& middle, const QString& last)
{
    ShowWarningBox(WarningPrefix() + T(first) + middle + T(last));
}

void ShowWarningWithOption(const QString& text, bool& showAgain)
{
    // Unlike ShowWarningWithOptionText, this expects a text that is already translated, and
    // translates the prefix alone.
    ShowWarningBoxWithOption(WarningPrefix() + text, showAgain);
}

void ShowWarningWithOptionText(const QString& message, const QString& detail, bool& showAgain)
{
    ShowWarningBoxWithOption(WarningPrefix() + T(message) + detail, showAgain);
}

void ShowError(const QString& text)
{
    ShowErrorRaw(T(text));
}

void ShowErrorWithDetail(const QString& message, const QString& detail)
{
    ShowErrorRaw(T(message) + detail);
}

void ShowErrorDetailFirst(const QString& detail, const QString& message)
{
    ShowErrorRaw(detail + T(message));
}

void ShowErrorAround(const QString& first, const QString& middle, const QString& last)
{
    ShowErrorRaw(T(first) + middle + T(last));
}

bool AskYesNoRaw(const QString& text)
{
    // Any answer other than Yes counts as no, including a cancel.
    return AskQuestionDialog(QString(), text, false, false) == kAnswerYes;
}

bool AskYesNo(const QString& text)
{
    return AskYesNoRaw(T(text));
}

bool AskYesNoWithDetail(const QString& message, const QString& detail)
{
    return AskYesNoRaw(T(message) + detail);
}

bool AskYesNoAround(const QString& first, const QString& middle, const QString& last)
{
    return AskYesNoRaw(T(first) + middle + T(last));
}

bool ConfirmDeleteAllRows()
{
    return AskYesNo(QStringLiteral("Confermi la cancellazione di tutte le righe"));
}

bool ConfirmOverwriteFile(const QString& fileName)
{
    // With no file to overwrite there is nothing to ask, and the caller may go on.
    if (!FileExists(fileName))
        return true;
    return AskYesNoRaw(T(QStringLiteral("Confermi riscrittura")) + QLatin1Char(' ') + fileName);
}

int AskSaveChanges()
{
    // Returns the answer itself rather than a bool, so the caller can tell No from Cancel. Cancel
    // is also the answer when another dialog is already open.
    return AskQuestionDialog(QString(), T(QStringLiteral("Salvare le modifiche")), false, true);
}

QString GetErrorListFileName()
{
    return JoinSysFolder(QStringLiteral("ErrorNumGlobal.tmp"));
}

void LogErrorToList(const QString& text)
{
    // Before the folders are known there is no list to write to.
    if (SysFolder.isEmpty())
        return;
    AppendLineToTextFile(text, GetErrorListFileName(), true);
}

}  // namespace zel
