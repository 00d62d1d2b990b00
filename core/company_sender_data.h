#pragma once

// The company's own data for the electronic invoice (the sender, CedentePrestatore, and the
// transmitter), kept with the company header lines per company, and the code lists of its choices
// that the FatturaPA writer and the printing read.

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace zel {

// Sender values by the FatturaPA element they fill ("CedentePrestatore/Sede/Indirizzo"); the
// switches of the e-invoice page ("PersonaFisica" ...) hold "1" or nothing.
struct CompanySenderRecord {
    std::map<QString, QString> values;
    QString value(const QString& key) const;
    bool flag(const QString& key) const;
    void setFlag(const QString& key, bool on);
    bool operator==(const CompanySenderRecord&) const = default;
};
extern CompanySenderRecord& CompanySenderData;

// Indexes into the code lists below.
extern int& TaxRegimeIndex;          // 0..18: RF01..RF19
extern int& LiquidationStateIndex;   // 0 LS, 1 LN
extern int& SoleShareholderIndex;    // 0 SU, 1 SM, 2 none
extern int& TransmissionFormatIndex; // the hidden list of "SDI10"

// "Visualizza Dati Anagrafica", "Visualizza Dati aggiuntivi" of the sender page: workstation
// preferences of zeultima.dat, whose table takes their start values from here.
struct SenderPageSettings {
    bool ShowSenderPersonalData = true;
    bool ShowSenderAdditionalData = false;
};
extern bool& ShowSenderPersonalData;
extern bool& ShowSenderAdditionalData;

// The values in the order of the company data store; each key once.
const QStringList& CompanySenderKeys();
// The switches among them.
const QStringList& CompanySenderFlagKeys();

// The list entries exactly as shown; the stored value is the entry's index.
const QStringList& TaxRegimeEntries();
const QStringList& SoleShareholderEntries();
const QStringList& LiquidationStateEntries();
const QStringList& TransmissionFormatEntries();

// "FPA12" / "FPR12" in the second FatturaPA generation, "SDI11" in the first, else "SDI10".
QString GetTransmissionFormatCode(bool publicAdministration);
// "RF" + the index + 1 in two digits for 1..18, "RF01" otherwise.
QString GetTaxRegimeCode();
// "LN" unless the index is 0 ("LS").
QString GetLiquidationStateCode();
// "SM" for 1, empty for 2, "SU" otherwise.
QString GetSoleShareholderCode();

}  // namespace zel
