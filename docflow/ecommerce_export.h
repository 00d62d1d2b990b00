#pragma once

// The e-commerce export: its settings (edited in the e-commerce settings form, kept per workstation
// in the personalisation file) and the export run that the start, the exit and the e-commerce timer
// call.

#include <QDateTime>
#include <QString>

#include <array>

namespace zel {

extern bool& EcommerceAutoExport;       // "Effettuare l'esportazione automatica dei dati"
extern bool& EcommerceAtStart;          // "All'avvio del programma"
extern bool& EcommerceAtExit;           // "All'uscita del programma"
extern bool& EcommerceAtHours;          // "A determinate ore della giornata"
extern bool& EcommerceAskConfirmation;  // "Chiedere conferma prima di effettuare l'esportazione"
extern bool& EcommerceArticles;         // "Articoli"
extern bool& EcommerceCustomers;        // "Clienti"
extern bool& EcommerceSuppliers;        // "Fornitori"
extern bool& EcommerceInBatch;          // run by the scheduler with the argument ECOM
extern bool& EcommerceRepeat;           // "Ripetere l'esportazione ogni ..."

// The four fixed export times of "A determinate ore della giornata"; 0:00 leaves a time unused.
// Each entry is a setting of its own, so the list is a view on them.
inline constexpr int kEcommerceTimeCount = 4;
class EcommerceTimeList {
public:
    constexpr explicit EcommerceTimeList(bool minutes) : minutes_(minutes) {}
    int& operator[](int i) const;
    EcommerceTimeList& operator=(const std::array<int, kEcommerceTimeCount>& values);
    std::array<int, kEcommerceTimeCount> values() const;

private:
    bool minutes_;
};
extern EcommerceTimeList& EcommerceHours;
extern EcommerceTimeList& EcommerceMinutes;
// The interval of "Ripetere l'esportazione ogni ...".
extern int& EcommerceRepeatHours;
extern int& EcommerceRepeatMinutes;

// The repeat is off when its interval is negative or 0:00.
void ApplyEcommerceRepeatRule();

// Exports the chosen archives for the e-commerce connector; with ask, asks first; with warn, says
// when nothing was exported. True when something was exported.
bool RunEcommerceExport(bool warn, bool ask);

// The moment the schedule last ran the export on this station, kept in its system folder
// ("EcomUltima.dat"), so that a restart never runs again a time that already ran that day. Invalid
// when none is kept or the file cannot be read.
QDateTime LoadLastEcommerceRun();
// False when it could not be written.
bool SaveLastEcommerceRun(const QDateTime& moment);
QString LastEcommerceRunPath();

}  // namespace zel
