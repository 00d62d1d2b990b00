#pragma once

// The program speaks Italian whatever the system's language: its dates, and the texts of Qt's own
// dialogs (file, print and colour dialogs, calendars). Called once at the start of every program,
// the test programs included, so that tests see what users see.

class QCoreApplication;

namespace zel {

// Sets Italian (Italy) as the default locale and loads Qt's Italian translations ("qtbase_it")
// from Qt's translations folder into the application; true when the translations were found.
bool UseItalianLocale(QCoreApplication& app);

}  // namespace zel
