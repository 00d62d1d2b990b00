#pragma once

// The forms that live for the whole run: each subsystem registers its own when its services are
// installed, with its place in the creation order, and the program block creates them after the
// main window.

#include <QString>

#include <functional>
#include <vector>

namespace zel {

struct StartupForm {
    int place = 0;  // creation order, lowest first
    QString name;   // the form's class name, as the form check lists it
    std::function<void()> create;
};

// Registering a name again replaces its row, so installing services twice changes nothing.
void RegisterStartupForm(int place, const QString& name, std::function<void()> create);

// The registered forms in creation order.
std::vector<StartupForm> StartupForms();

}  // namespace zel
