/*
 * Reloads the user file and then lets the program go on without a login or asks for name and
 * password up to five times, logging the outcome of each check. A successful login sets
 * LoggedUserName and then hides the cost fields the user has no right to.
 */
#include "archive/program_login.h"

#include "archive/access_admin_form.h"
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/personalisation.h"
#include "core/login.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/users_rights.h"
#include "core/wait_window.h"

#include <QApplication>

namespace zel {

namespace {

constexpr int kLoginAttempts = 5;

}  // namespace

bool LoginAtStartOrPause(bool pause)
{
    LoadUserFile();
    // A pause asks for the login even when access control is not in force.
    if (!IsAccessControlInForce() && !pause) {
        AppendAccessLog(QStringLiteral("Inizio:  ") + GetStationDisplayName());
        return true;
    }
    HideWaitWindow();
    // Declared outside the loop, so a retry keeps the name while the password starts empty again.
    QString name = RememberLastUser ? LoggedUserName : QString();
    CostFieldHidingState = 1;
    for (int attempt = 1; attempt <= kLoginAttempts; ++attempt) {
        QString password;
        if (!ShowLoginDialog(name, password))
            return false;
        if (CheckLogin(name, password, true)) {
            LoggedUserName = name;
            AppendAccessLog((pause ? QStringLiteral("Pausa: ") : QStringLiteral("Inizio: ")) + name);
            HideCostFieldsWithoutRight(ArticlesArchive.get());
            return true;
        }
        AppendAccessLog(QStringLiteral("ERRORE: ") + name);
    }
    return false;
}

void ShowAccessControlSettings()
{
    LoadUserFile();
    if (!RequireAdministrator())
        return;
    TFormDatiPassword form(QApplication::activeWindow());
    LoadSharedPersonalisationFile();
    form.FillUserGrid();
    ShowFormModal(form);
}

}  // namespace zel
