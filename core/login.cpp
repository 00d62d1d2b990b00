#include "core/login.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/personalisation.h"
#include "core/access_admin_form.h"
#include "core/login_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

namespace zel {

namespace {

constexpr int kLoginAttempts = 5;

}  // namespace

bool ShowLoginDialog(QString& name, QString& password)
{
    TFormPassWord form(QApplication::activeWindow());
    AdministratorLogin = false;
    password.clear();
    form.Prepare(name);
    ShowFormModal(form);
    if (!form.confirmed())
        return false;
    name = TrimUpperCase(form.Edit1->text());
    password = TrimUpperCase(form.Edit2->text());
    RememberLastUser = form.CheckBox2->isChecked();
    AdministratorLogin = form.CheckBox1->isChecked();
    return true;
}

bool LoginAtStartOrPause(bool pause)
{
    LoadUserFile();
    if (!IsAccessControlInForce() && !pause) {
        AppendAccessLog(QStringLiteral("Inizio:  ") + GetStationDisplayName());
        return true;
    }
    HideWaitWindow();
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

bool ReconfirmProtectedAccess()
{
    if (!IsAccessControlInForce())
        return true;
    QString name = LoggedUserName;
    for (;;) {
        QString password;
        if (!ShowLoginDialog(name, password))
            return false;
        // Only the logged user or the administrator may confirm; another name is ignored.
        if (name != LoggedUserName && name != QLatin1String(kAdministratorName))
            continue;
        if (CheckLogin(name, password, true))
            return true;
    }
}

bool RequireAdministrator()
{
    const int keptUser = CurrentUserNumber;
    const bool keptAdministratorLogin = AdministratorLogin;
    QString name = QString::fromLatin1(kAdministratorName);
    QString password;
    const bool allowed = ShowLoginDialog(name, password) && name == QLatin1String(kAdministratorName) &&
                         CheckLogin(name, password, false);
    if (!allowed)
        ShowError(QStringLiteral("Accesso consentito al solo Amministratore"));
    CurrentUserNumber = keptUser;
    AdministratorLogin = keptAdministratorLogin;
    return allowed;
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
