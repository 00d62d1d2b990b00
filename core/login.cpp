/*
 * Runs the login dialog modally and builds two checks on it, one for the user at work and one for
 * the administrator. What ShowLoginDialog returns goes to CheckLogin, which decides. The dialog
 * also writes the shared AdministratorLogin and RememberLastUser.
 */
#include "core/login.h"

#include "core/login_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/text_utils.h"
#include "core/users_rights.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

namespace zel {

bool ShowLoginDialog(QString& name, QString& password)
{
    TFormPassWord form(QApplication::activeWindow());
    // Cleared before the dialog opens, so after a cancel the flag is false and the password empty,
    // while name keeps its value.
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

bool ReconfirmProtectedAccess()
{
    if (!IsAccessControlInForce())
        return true;
    QString name = LoggedUserName;
    // A refused login asks again with the name last typed; cancelling is the way out without
    // access.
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
    // Put back on success and failure alike, since ShowLoginDialog changes AdministratorLogin even
    // when cancelled.
    CurrentUserNumber = keptUser;
    AdministratorLogin = keptAdministratorLogin;
    return allowed;
}

}  // namespace zel
