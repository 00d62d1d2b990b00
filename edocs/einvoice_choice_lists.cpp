/*
 * Supplies the fixed lists offered on the e-invoice data page and the helpers that go between an
 * item, its index and its code. Each list is built on the first call of its function, and later
 * calls return that same object by constant reference. ChoiceItem turns an index back into text
 * and FindChoiceByCode turns a code into an index. For Natura, ReadNaturaCode cuts a code out of
 * free text by its form alone, while IsKnownNaturaCode compares a code with the list itself.
 */
#include "edocs/einvoice_choice_lists.h"

#include "core/text_utils.h"

namespace zel {

// The position is not the number in the code: TD20 stands at index 6 and TD16 at index 7, so a
// code becomes an index through FindChoiceByCode, not by arithmetic. Sorting the rows by number
// would make a stored 6 mean TD16 instead of TD20.
const QStringList& DocumentTypeChoices()
{
    // A function-local static is built on the first call, so the list is ready even for code that
    // runs while the globals of other source files are still being set up.
    static const QStringList items = {
        "TD01    fattura",
        "TD02    acconto/anticipo su fattura",
        "TD03    acconto/anticipo su parcella",
        "TD04    nota di credito",
        "TD05    nota di debito",
        "TD06    parcella",
        "TD20    autofattura",
        // In force since 2021; appended so that stored indexes keep their meaning.
        "TD16    integrazione fattura reverse charge interno",
        "TD17    integrazione/autofattura per acquisto servizi dall'estero",
        "TD18    integrazione per acquisto di beni intracomunitari",
        "TD19    integrazione/autofattura per acquisto di beni ex art.17 c.2 DPR 633/72",
        "TD21    autofattura per splafonamento",
        "TD22    estrazione beni da Deposito IVA",
        "TD23    estrazione beni da Deposito IVA con versamento dell'IVA",
        "TD24    fattura differita di cui all'art.21, comma 4, lett. a)",
        "TD25    fattura differita di cui all'art.21, comma 4, terzo periodo lett. b)",
        "TD26    cessione di beni ammortizzabili e per passaggi interni (ex art.36 DPR 633/72)",
        "TD27    fattura per autoconsumo o per cessioni gratuite senza rivalsa",
        "TD28    acquisti da San Marino con IVA (fattura cartacea)",
        // In force since 2025.
        "TD29    comunicazione per omessa o irregolare fatturazione",
    };
    return items;
}

// The items are bare codes without a description, so FindChoiceByCode matches them by equal
// length: "USD" gives 1. A typed currency outside the four, such as "CHF", gives -1.
const QStringList& CurrencyChoices()
{
    static const QStringList items = {"EUR", "USD", "GBP", "CZK"};
    return items;
}

const QStringList& WithholdingTypeChoices()
{
    static const QStringList items = {"RT01  ritenuta persone fisiche",     "RT02  ritenuta persone giuridiche",
                                      "RT03  contributo INPS",              "RT04  contributo ENASARCO",
                                      "RT05  contributo ENPAM",             "RT06  altro contributo previdenziale"};
    return items;
}

// The letters have gaps (there is no F) and the two-character codes come after Z, so A is 0, G is
// 5, Z is 22 and L1 is 23. The blanks after the code matter: they keep a search for "L" from
// stopping at "L1".
const QStringList& WithholdingReasonChoices()
{
    // Long items are written as several adjacent literals that the compiler joins. A comma ends an
    // item, so one placed between two halves would add an entry and shift the index of every item
    // below it.
    static const QStringList items = {
        "A   prestazioni di lavoro autonomo rientranti nell’esercizio di arte o professione abituale;",
        "B   utilizzazione economica, da parte dell’autore o dell’inventore, di opere dell’ingegno, di brevetti "
        "industriali e di processi, formule o informazioni relativi ad esperienze acquisite in campo industriale, "
        "commerciale o scientifico;",
        "C   utili derivanti da contratti di associazione in partecipazione e da contratti di cointeressenza, quando "
        "l’apporto è costituito esclusivamente dalla prestazione di lavoro;",
        "D   utili spettanti ai soci promotori ed ai soci fondatori delle società di capitali;",
        "E   levata di protesti cambiari da parte dei segretari comunali;",
        "G   indennità corrisposte per la cessazione di attività sportiva professionale;",
        "H   indennità corrisposte per la cessazione dei rapporti di agenzia delle persone fisiche e delle società di "
        "persone, con esclusione delle somme maturate entro il 31 dicembre 2003, già imputate per competenza e tassate "
        "come reddito d’impresa;",
        "I   indennità corrisposte per la cessazione da funzioni notarili;",
        "L   utilizzazione economica, da parte di soggetto diverso dall’autore o dall’inventore, di opere dell’ingegno, "
        "di brevetti industriali e di processi, formule e informazioni relativi ad esperienze acquisite in campo "
        "industriale, commerciale o scientifico;",
        "M   prestazioni di lavoro autonomo non esercitate abitualmente;",
        "N   indennità di trasferta, rimborso forfetario di spese, premi e compensi erogati nell’esercizio diretto di "
        "attività sportive dilettantistiche;",
        "O   prestazioni di lavoro autonomo non esercitate abitualmente, per le quali sussiste l’obbligo di iscrizione "
        "alla Gestione Separata ENPAPI;",
        "P   compensi corrisposti a soggetti non residenti privi di stabile organizzazione per l’uso o la concessione "
        "in uso di attrezzature industriali, commerciali o scientifiche che si trovano nel territorio dello Stato;",
        "Q   provvigioni corrisposte ad agente o rappresentante di commercio monomandatario;",
        "R   provvigioni corrisposte ad agente o rappresentante di commercio plurimandatario;",
        "S   provvigioni corrisposte a commissionario;",
        "T   provvigioni corrisposte a mediatore;",
        "U   provvigioni corrisposte a procacciatore di affari;",
        "V   provvigioni corrisposte a incaricato per le vendite a domicilio; provvigioni corrisposte a incaricato per "
        "la vendita porta a porta e per la vendita ambulante di giornali quotidiani e periodici;",
        "W   corrispettivi erogati per prestazioni relative a contratti d’appalto cui si sono resi applicabili le "
        "disposizioni contenute nell’art. 25-ter del D.P.R. n. 600 del 29 settembre 1973;",
        "X   canoni corrisposti nel 2004 da società o enti residenti ovvero da stabili organizzazioni di società estere "
        "di cui all’art. 26-quater, comma 1, lett. a) e b) del D.P.R. 600 del 29 settembre 1973;",
        "Y   canoni corrisposti dal 1° gennaio 2005 al 26 luglio 2005 da società o enti residenti ovvero da stabili "
        "organizzazioni di società estere di cui all’art. 26-quater, comma 1, lett. a) e b) del D.P.R. n. 600 del 29 "
        "settembre 1973;",
        "Z   titolo diverso dai precedenti;",
        "L1   redditi derivanti dall’utilizzazione economica di opere dell’ingegno, di brevetti industriali e di "
        "processi, formule e informazioni relativi ad esperienze acquisite in campo industriale, commerciale o "
        "scientifico, che sono percepiti dagli aventi causa a titolo gratuito;",
        "M1   redditi derivanti dall’assunzione di obblighi di fare, di non fare o permettere;",
        "O1   redditi derivanti dall’assunzione di obblighi di fare, di non fare o permettere, per le quali sussiste "
        "l’obbligo di iscrizione alla Gestione Separata ENPAPI;",
        "V1   redditi derivanti da attività commerciali non esercitate abitualmente;",
    };
    return items;
}

// The codes run without a gap, TC01 at index 0 to TC22 at index 21; taking a row out of the middle
// would move the later funds to other indexes.
const QStringList& PensionFundChoices()
{
    static const QStringList items = {
        "TC01    Cassa nazionale previdenza e assistenza avvocati e procuratori legali",
        "TC02    Cassa previdenza dottori commercialisti",
        "TC03    Cassa previdenza e assistenza geometri",
        "TC04    Cassa nazionale previdenza e assistenza ingegneri e architetti liberi professionisti",
        "TC05    Cassa nazionale del notariato",
        "TC06    Cassa nazionale previdenza e assistenza ragionieri e periti commerciali",
        "TC07    Ente nazionale assistenza agenti e rappresentanti di commercio (ENASARCO)",
        "TC08    Ente nazionale previdenza e assistenza consulenti del lavoro (ENPACL)",
        "TC09    Ente nazionale previdenza e assistenza medici (ENPAM)",
        "TC10    Ente nazionale previdenza e assistenza farmacisti (ENPAF)",
        "TC11    Ente nazionale previdenza e assistenza veterinari (ENPAV)",
        "TC12    Ente nazionale previdenza e assistenza impiegati dell'agricoltura (ENPAIA)",
        "TC13    Fondo previdenza impiegati imprese di spedizione e agenzie marittime",
        "TC14    Istituto nazionale previdenza giornalisti italiani (INPGI)",
        "TC15    Opera nazionale assistenza orfani sanitari italiani (ONAOSI)",
        "TC16    Cassa autonoma assistenza integrativa giornalisti italiani (CASAGIT)",
        "TC17    Ente previdenza periti industriali e periti industriali laureati (EPPI)",
        "TC18    Ente previdenza e assistenza pluricategoriale (EPAP)",
        "TC19    Ente nazionale previdenza e assistenza biologi (ENPAB)",
        "TC20    Ente nazionale previdenza e assistenza professione infermieristica (ENPAPI)",
        "TC21    Ente nazionale previdenza e assistenza psicologi (ENPAP)",
        "TC22    INPS",
    };
    return items;
}

// Index 0 has no code: it starts with blanks, and NaturaChoiceCode returns an empty string for it.
// N1 to N7 hold the indexes 1 to 7, so the first sub-code, N2.1, is 8 and the last, N6.9, is 24.
const QStringList& NaturaChoices()
{
    static const QStringList items = {
        "        nessuna esenzione",
        "N1    escluse ex art. 15",
        "N2    non soggette (fino al 2020)",
        "N3    non imponibili (fino al 2020)",
        "N4    esenti",
        "N5    regime del margine",
        "N6    inversione contabile (reverse charge, fino al 2020)",
        "N7    IVA assolta in altro stato UE",
        // The sub-codes in force since 2021; appended so that stored indexes keep their meaning.
        "N2.1  non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72",
        "N2.2  non soggette - altri casi",
        "N3.1  non imponibili - esportazioni",
        "N3.2  non imponibili - cessioni intracomunitarie",
        "N3.3  non imponibili - cessioni verso San Marino",
        "N3.4  non imponibili - operazioni assimilate alle cessioni all'esportazione",
        "N3.5  non imponibili - a seguito di dichiarazioni d'intento",
        "N3.6  non imponibili - altre operazioni che non concorrono alla formazione del plafond",
        "N6.1  inversione contabile - cessione di rottami e altri materiali di recupero",
        "N6.2  inversione contabile - cessione di oro e argento puro",
        "N6.3  inversione contabile - subappalto nel settore edile",
        "N6.4  inversione contabile - cessione di fabbricati",
        "N6.5  inversione contabile - cessione di telefoni cellulari",
        "N6.6  inversione contabile - cessione di prodotti elettronici",
        "N6.7  inversione contabile - prestazioni comparto edile e settori connessi",
        "N6.8  inversione contabile - operazioni settore energetico",
        "N6.9  inversione contabile - altri casi",
    };
    return items;
}

const QStringList& PaymentConditionChoices()
{
    static const QStringList items = {"TP01   pagamento a rate", "TP02   pagamento completo", "TP03   anticipo"};
    return items;
}

// MP01 is index 0 and MP05 index 4. PaymentDataWarning in the creator form recognises the modes
// that need a bank by these same codes, so a changed spelling here has to be matched there.
const QStringList& PaymentModeChoices()
{
    static const QStringList items = {
        "MP01   contanti",
        "MP02   assegno",
        "MP03   assegno circolare",
        "MP04   contanti presso Tesoreria",
        "MP05   bonifico",
        "MP06   vaglia cambiario",
        "MP07   bollettino bancario",
        "MP08   carta di pagamento",
        "MP09   RID",
        "MP10   RID utenze",
        "MP11   RID veloce",
        "MP12   RIBA",
        "MP13   MAV",
        "MP14   quietanza erario",
        "MP15   giroconto su conti di contabilità speciale",
        "MP16   domiciliazione bancaria",
        "MP17   domiciliazione postale",
        "MP18   bollettino di c/c postale",
        "MP19   SEPA Direct Debit",
        "MP20   SEPA Direct Debit CORE",
        "MP21   SEPA Direct Debit B2B",
        "MP22   Trattenuta su somme già riscosse",
        "MP23   PagoPA",
    };
    return items;
}

// The first item begins with blanks in place of a code, so the undefined choice is reached by
// index 0; FindChoiceByCode answers -1 for an empty code, not 0.
const QStringList& VatChargeabilityChoices()
{
    static const QStringList items = {"     non definita", "I   IVA ad esigibilità Immediata",
                                      "D   IVA ad esigibilità Differita", "S   scissione dei pagamenti"};
    return items;
}

// These items are plain names and not a code with a description. The last one ends with a blank,
// yet "Codice Art. Fornitore" still finds it at index 5, because a blank after the wanted text
// ends the match.
const QStringList& ArticleCodeTypeChoices()
{
    static const QStringList items = {"Codice Art. Cliente", "TARIC", "CPV", "EAN", "SSC", "Codice Art. Fornitore "};
    return items;
}

// An index below zero, such as the -1 of a failed FindChoiceByCode, or one past the end gives an
// empty string instead of reaching outside the list.
QString ChoiceItem(const QStringList& items, int index)
{
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

// Works on items of NaturaChoices, where the code stands at the very start. "N4    esenti" is cut
// to its first four characters and then at the first blank, giving "N4"; "N2.1  non soggette"
// keeps its four characters whole.
QString NaturaChoiceCode(const QString& item)
{
    // The code is at most four characters ("N3.5"); the blanks that follow a two-character code end it.
    QString code = TrimControlChars(item.left(4));
    const qsizetype blank = code.indexOf(QLatin1Char(' '));
    // For the item without a code the four characters are blanks, so the result is empty whether
    // the trimming or this cut removes them.
    if (blank >= 0)
        code.truncate(blank);
    return code;
}

// Judges the form and not the list: "N3.9" is returned although no such item exists, so a caller
// that needs a listed code also asks IsKnownNaturaCode. "N8" gives an empty code, and "N2.x" gives
// "N2" with ".x" as the rest.
QString ReadNaturaCode(const QString& text, QString* rest)
{
    // This trimmed copy is what the rest of the function reads, so rest may point to the same
    // string as text.
    const QString trimmed = text.trimmed();
    // Tests the length before the character, so a text as short as "N" fails the test instead of
    // being read past its end.
    const auto digit = [&](qsizetype i, char low, char high) {
        return i < trimmed.size() && trimmed.at(i) >= QLatin1Char(low) && trimmed.at(i) <= QLatin1Char(high);
    };
    QString code;
    if (trimmed.startsWith(QLatin1Char('N')) && digit(1, '1', '7')) {
        code = trimmed.left(2);
        // The sub-code is taken when both the dot and a digit are there; otherwise the
        // two-character code stands and the dot goes to rest.
        if (trimmed.size() > 2 && trimmed.at(2) == QLatin1Char('.') && digit(3, '0', '9'))
            code = trimmed.left(4);
    }
    // Without a code, rest is emptied and does not receive the text, so a caller that wants to
    // keep such a text must use its own copy.
    if (rest)
        *rest = code.isEmpty() ? QString() : trimmed.mid(code.size()).trimmed();
    return code;
}

// The comparison is exact and sensitive to case, so a code with blanks around it or in small
// letters is not known.
bool IsKnownNaturaCode(const QString& code)
{
    // The "nessuna esenzione" item also yields an empty code, so without this test an empty string
    // would count as a known code.
    if (code.isEmpty())
        return false;
    for (const QString& item : NaturaChoices()) {
        if (NaturaChoiceCode(item) == code)
            return true;
    }
    return false;
}

// Returns the first match. The wanted code is trimmed but the items are not, so the result is an
// index into the very list passed in and has no meaning for another one.
int FindChoiceByCode(const QStringList& items, const QString& code)
{
    const QString wanted = code.trimmed();
    // An empty text is the start of any string; in the Natura list it would match index 0, whose
    // first character is a blank.
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        // The code is the item's first word: "N2" must not find "N2.1".
        if (item.startsWith(wanted) && (item.size() == wanted.size() || item.at(wanted.size()).isSpace()))
            return i;
    }
    return -1;
}

// Expects a code already cut out, as NaturaChoiceCode or ReadNaturaCode gives it: "N2.1" and "N2
// non soggette" are both false. The document's date is not looked at here, and IsKnownNaturaCode
// still accepts the three.
bool IsRetiredNaturaCode(const QString& code)
{
    return code == QLatin1String("N2") || code == QLatin1String("N3") || code == QLatin1String("N6");
}

}  // namespace zel
