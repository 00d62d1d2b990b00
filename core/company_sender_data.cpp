/*
 * Holds the sender's data for the electronic invoice and turns the chosen list positions into the
 * codes that go into it. Free values and switches live in one map keyed by element path, while the
 * choices are plain indexes into the entry lists. The state sits in two objects private to this
 * file and is reached from outside through references, so every reader and writer shares the same
 * values. The code getters read the current index at each call and fall back to a fixed code when
 * it is out of range.
 */
#include "core/company_sender_data.h"

#include "core/dates.h"
#include "core/global_state.h"

namespace zel {

namespace {

// The start values are list positions: 0 gives RF01, 1 gives LN and 2 gives the empty shareholder
// code. Reordering an entry list would change what these defaults mean.
struct SenderDataState {
    CompanySenderRecord CompanySenderData{};
    int TaxRegimeIndex = 0;
    int LiquidationStateIndex = 1;
    int SoleShareholderIndex = 2;
    int TransmissionFormatIndex = 0;
};

SenderDataState senderDataState;
SenderPageSettings senderPageSettings;

}  // namespace

// These references are bound once to the members above, so the two state objects must be defined
// before them and must live as long as the program.
CompanySenderRecord& CompanySenderData = senderDataState.CompanySenderData;
int& TaxRegimeIndex = senderDataState.TaxRegimeIndex;
int& LiquidationStateIndex = senderDataState.LiquidationStateIndex;
int& SoleShareholderIndex = senderDataState.SoleShareholderIndex;
int& TransmissionFormatIndex = senderDataState.TransmissionFormatIndex;
bool& ShowSenderPersonalData = senderPageSettings.ShowSenderPersonalData;
bool& ShowSenderAdditionalData = senderPageSettings.ShowSenderAdditionalData;

namespace {

StateResetRegistration resetSenderData([] {
    // Fresh values are assigned into the same objects rather than replacing the objects, which
    // keeps the references above valid after a reset.
    senderDataState = SenderDataState();
    senderPageSettings = SenderPageSettings();
});

}  // namespace

QString CompanySenderRecord::value(const QString& key) const
{
    // A lookup with find leaves the map as it is; operator[] would add an empty entry for each key
    // asked about and so change how two records compare.
    const auto it = values.find(key);
    return it == values.end() ? QString() : it->second;
}

bool CompanySenderRecord::flag(const QString& key) const
{
    return value(key) == QLatin1String("1");
}

void CompanySenderRecord::setFlag(const QString& key, bool on)
{
    // Switching off stores an empty text and keeps the key. flag() then reads false just as for an
    // absent key, but operator== still tells the two records apart.
    values[key] = on ? QStringLiteral("1") : QString();
}

const QStringList& CompanySenderKeys()
{
    // Position matters as well as spelling, so a new key belongs at the end.
    // "RappresentanteFiscale" alone is a switch, while the longer keys that begin with it hold
    // values; the map compares whole keys, so they do not collide.
    static const QStringList keys = {
        "IdTrasmittente/IdPaese",
        "IdTrasmittente/IdCodice",
        "ContattiTrasmittente/Telefono",
        "ContattiTrasmittente/Email",
        "CedentePrestatore/IdFiscaleIVA/IdPaese",
        "CedentePrestatore/IdFiscaleIVA/IdCodice",
        "CedentePrestatore/CodiceFiscale",
        "CedentePrestatore/Anagrafica/Denominazione",
        "CedentePrestatore/Anagrafica/Nome",
        "CedentePrestatore/Anagrafica/Cognome",
        "CedentePrestatore/Sede/Indirizzo",
        "CedentePrestatore/Sede/NumeroCivico",
        "CedentePrestatore/Sede/CAP",
        "CedentePrestatore/Sede/Comune",
        "CedentePrestatore/Sede/Provincia",
        "CedentePrestatore/Sede/Nazione",
        "CedentePrestatore/Anagrafica/Titolo",
        "CedentePrestatore/Anagrafica/CodEORI",
        "CedentePrestatore/AlboProfessionale",
        "CedentePrestatore/ProvinciaAlbo",
        "CedentePrestatore/NumeroIscrizioneAlbo",
        "CedentePrestatore/DataIscrizioneAlbo",
        "CedentePrestatore/RiferimentoAmministrazione",
        "CedentePrestatore/Contatti/Telefono",
        "CedentePrestatore/Contatti/Fax",
        "CedentePrestatore/Contatti/Email",
        "StabileOrganizzazione/Indirizzo",
        "StabileOrganizzazione/NumeroCivico",
        "StabileOrganizzazione/CAP",
        "StabileOrganizzazione/Comune",
        "StabileOrganizzazione/Provincia",
        "StabileOrganizzazione/Nazione",
        "IscrizioneREA/Ufficio",
        "IscrizioneREA/NumeroREA",
        "IscrizioneREA/CapitaleSociale",
        "RappresentanteFiscale/IdFiscaleIVA/IdPaese",
        "RappresentanteFiscale/IdFiscaleIVA/IdCodice",
        "RappresentanteFiscale/CodiceFiscale",
        "RappresentanteFiscale/Anagrafica/Denominazione",
        "RappresentanteFiscale/Anagrafica/Nome",
        "RappresentanteFiscale/Anagrafica/Cognome",
        "RappresentanteFiscale/Anagrafica/Titolo",
        "RappresentanteFiscale/Anagrafica/CodEORI",
        // The switches of the page.
        "PersonaFisica",
        "NonResidente",
        "IscrittaREA",
        "RappresentanteFiscale",
        "RappresentantePersonaFisica",
        "AltriDatiTrasmittente",
        // The company's own bank, for the payments by transfer (added last: older stores read blank).
        "DatiPagamento/IstitutoFinanziario",
        "DatiPagamento/IBAN",
    };
    return keys;
}

const QStringList& CompanySenderFlagKeys()
{
    // Each of these must also stand in CompanySenderKeys with the same spelling, since the
    // switches are kept in the same map as the other values.
    static const QStringList keys = {"PersonaFisica",
                                     "NonResidente",
                                     "IscrittaREA",
                                     "RappresentanteFiscale",
                                     "RappresentantePersonaFisica",
                                     "AltriDatiTrasmittente"};
    return keys;
}

const QStringList& TaxRegimeEntries()
{
    // GetTaxRegimeCode computes the code from the position, so the withdrawn RF03 has to keep its
    // line: without it RF04 would move from index 3 to 2 and yield "RF03". The RF10 text is two
    // adjacent literals joined into one entry; a comma between them would shift all later entries.
    static const QStringList entries = {
        "RF01    Ordinario",
        "RF02    Contribuenti minimi (art.1, c.96-117, L. 244/07)",
        "RF03    >>> Eliminato con le specifiche v. 1.2.1 (Ex Nuove iniziative produttive...)",
        "RF04    Agricoltura e attività connesse e pesca (artt.34 e 34-bis, DPR 633/72)",
        "RF05    Vendita sali e tabacchi (art.74, c.1, DPR. 633/72)",
        "RF06    Commercio fiammiferi (art.74, c.1, DPR 633/72)",
        "RF07    Editoria (art.74, c.1, DPR 633/72)",
        "RF08    Gestione servizi telefonia pubblica (art.74, c.1, DPR 633/72)",
        "RF09    Rivendita documenti di trasporto pubblico e di sosta (art.74, c.1, DPR 633/72)",
        "RF10    Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72 (art.74, c.6, DPR "
        "633/72)",
        "RF11    Agenzie viaggi e turismo (art.74-ter, DPR 633/72)",
        "RF12    Agriturismo (art.5, c.2, L. 413/91)",
        "RF13    Vendite a domicilio (art.25-bis, c.6, DPR 600/73)",
        "RF14    Rivendita beni usati, oggetti d’arte, d’antiquariato o da collezione (art.36, DL 41/95)",
        "RF15    Agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione (art.40-bis, DL 41/95)",
        "RF16    IVA per cassa P.A. (art.6, c.5, DPR 633/72)",
        "RF17    IVA per cassa (art. 32-bis, DL 83/2012)",
        "RF18    Altro",
        "RF19    Regime forfettario (art.1, c.54-89, L. 190/2014)",
    };
    return entries;
}

const QStringList& SoleShareholderEntries()
{
    // The third entry stands for no statement at all; GetSoleShareholderCode returns an empty text
    // for its index 2.
    static const QStringList entries = {"SU   Socio Unico", "SM   Più Soci", "       Vuoto"};
    return entries;
}

const QStringList& LiquidationStateEntries()
{
    static const QStringList entries = {"LS   In Liquidazione", "LN   Non in Liquidazione"};
    return entries;
}

const QStringList& TransmissionFormatEntries()
{
    static const QStringList entries = {"SDI10"};
    return entries;
}

QString GetTransmissionFormatCode(bool publicAdministration)
{
    // The generation alone decides here, not TransmissionFormatIndex, and publicAdministration
    // makes a difference only in generation 2.
    switch (FatturaPAFormatGeneration) {
    case 1:
        return QStringLiteral("SDI11");
    case 2:
        return publicAdministration ? QStringLiteral("FPA12") : QStringLiteral("FPR12");
    default:
        return QStringLiteral("SDI10");
    }
}

QString GetTaxRegimeCode()
{
    // The number is padded to two digits: index 3 gives "RF04" and index 18 gives "RF19". Index 0
    // and anything outside the list share the fallback below.
    if (TaxRegimeIndex >= 1 && TaxRegimeIndex <= 18)
        return QStringLiteral("RF%1").arg(TaxRegimeIndex + 1, 2, 10, QLatin1Char('0'));
    return QStringLiteral("RF01");
}

QString GetLiquidationStateCode()
{
    return LiquidationStateIndex == 0 ? QStringLiteral("LS") : QStringLiteral("LN");
}

QString GetSoleShareholderCode()
{
    switch (SoleShareholderIndex) {
    case 1:
        return QStringLiteral("SM");
    case 2:
        return QString();
    // An index outside the list ends up here together with 0, so it yields "SU" and not the empty
    // code of the default index.
    default:
        return QStringLiteral("SU");
    }
}

}  // namespace zel
