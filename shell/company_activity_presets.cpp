/*
 * Sets the program up for a line of business, chosen as a fixed option or as an entry of a long
 * list of activities. FilterActivities() supplies the entries for the choice,
 * ShouldApplyActivityPresets() decides whether a choice counts, and ActivityPresets() carries it
 * out. Entries are recognised by keywords inside their text, so the wording of the list is part of
 * the logic. Applying a preset changes shared settings and copies prepared files over the data
 * folder, after the files named by the masks were copied to a backup folder. The placeholder lines
 * in the list start with "<", and that character is how they are told from real activities.
 */
#include "shell/company_settings_form.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/series_presets.h"
#include "printing/document_kind_presets.h"
#include "shell/company_settings.h"
#include "shell/main_layout.h"
#include "shell/periodic_backup.h"

#include <QDateTime>

namespace zel {

// Built at the first call and shared afterwards by reference. ActivityPresets() searches these
// texts for keywords, so renaming an entry can move it to another preset or to none.
const QStringList& ActivityNames()
{
    static const QStringList names = {
        "Abbigliamento", "Abiti da sposa", "Accessori Auto", "Accessori Moto", "Agente di Commercio", "Agenti",
        "Agenzie di Vigilanza,", "Agenzie viaggi e turismo", "Agricoltura Produzione", "Agricoltura Vendita",
        "Agriturismo", "Albergo", "Alimentari Produzione", "Alimentari Vendita", "Allevamento Bestiame",
        "Alluminio lavorazione", "Animali  Vendita", "Antincendio", "Architetti", "Arredamento Produzione",
        "Arredamento Vendita", "Arti grafiche", "Artigianato", "Assicurazioni", "Associazioni", "Auto Vendita",
        "Autofficine", "Autolavaggi", "Autonoleggio", "Azienda Fornitrice Grande Distribuzione Organizzata (GDO)",
        "Bar caffè", "Biancheria - Tessuti - Sartorie", "Bibite Ingrosso", "Bigiotteria", "Birrerie e pubs",
        "Bricolage", "Calcestruzzo", "Calzature", "Campeggi", "Cancelleria", "Cantiere navale",
        "Carpenteria metallica", "Carrozzieri", "Cartolerie", "Casalinghi", "Caseificio", "Catering", "Cemento",
        "Ceramiche artistiche", "Cereali e granaglie Vendita", "Commercialisti", "Concessionarie", "Cooperative",
        "Corrieri", "Costruttori", "Costruzioni elettromeccaniche", "Cucine componibili", "Depurazione",
        "Detersivi", "Dischi, CD, DVD Vendita", "Elettrauto", "Elettricisti", "Elettrodomestici", "Energia", "Ente",
        "Estetisti", "Estintori", "Fabbri,", "Falegnamerie", "Ferramenta", "Formaggi e latticini",
        "Fornitore Grande Distribuzione Organizzata (GDO)", "Fotografi, servizi fotografici,",
        "Fotografia, sviluppo e stampa, Fotoincisioni", "Funghi Lavorazione", "Gelaterie", "Geometri",
        "Giardinaggio", "Giocattoli", "Gioielleria", "Gommisti", "Grafica pubblicitaria", "Hotel",
        "Illuminazione - Lampadari", "Impianti Elettrici", "Impianti Idraulici", "Impianti Termici",
        "Imprese di Pulizia", "Imprese Edili", "Inerti", "Infissi", "Ingegneri", "Insegne luminose", "Intimo",
        "Istituti di bellezza", "Laminati plastici", "Lattonieri", "Lavanderia",
        "Lavorazione Lamiere, Acciai, Profilati", "Legname da costruzione", "Legname da lavoro",
        "Legno compensato e profilati, Segherie", "Liquori", "Litografie", "Lubrificanti, prodotti Petroliferi",
        "Macchine impianti", "Macellerie", "Manufatti Prefabbricati", "Marmo, granito e pietre", "Materassi",
        "Materiale Elettrico", "Materiali Edili", "Materie plastiche", "Mattatoi", "Meccanici", "Mercerie",
        "Mobilieri", "Moto Vendita", "Motocicli", "Mulini", "Nautica, Motoscafi", "Negozi per l'infanzia",
        "Oli Carburanti, Gas, nafta,", "Oreficeria, Orologiai", "Ortofrutta, Frutta e verdura", "Ostelli",
        "Palestre e fitness, Sport", "Panifici", "Paste alimentari", "Pasticcerie", "Pastifici", "Pelletterie",
        "Pellicce e pelli", "Pelliccerie", "Periti", "Pescheria", "Piscine ed accessori", "Pizzerie", "Plexiglas",
        "Pneumatici", "Porcellane", "Porte", "Pozzi artesiani", "Pratiche automobilistiche", "Profumerie",
        "Pubblicità", "Rappresentanti", "Regali", "Ricambi Auto", "Ricambi Moto", "Rifiuti - trattamento",
        "Riparazione motori - pezzi meccanici", "Ristorante", "Rivenditore Computer, Software", "Rosticcerie",
        "RSU impianti di smaltimento,", "Salumifici", "Sanitaria", "Sementi e bulbi", "Serigrafia", "Serramenti",
        "Serrande", "Servizi alle Imprese", "Siderurgia e metallurgia", "Stampa digitale", "Strumenti Musicali",
        "Studi Associati", "Studi Commerciali", "Studi Professionali ", "Tabaccherie", "Targhe",
        "Telecomunicazioni", "Telefoni cellulari", "Telefonia", "Tende e tendaggi, Tende da sole", "Terrecotte",
        "Tipografia", "Trasporti", "Utensili, Colori, Vernici", "Vendita articoli sportivi",
        "Vendita Fiori e piante", "Vetrate", "Vetreria", "Vetrerie artistiche", "Vetri, cristalli e specchi",
        "Vigilanza e sorveglianza", "Vigili del fuoco", "Vivaio ",
    };
    return names;
}

// Gives the entries to offer for a search text. An empty search, or afterNone with whatever
// search, gives the complete list under a heading line. The result has at least one line in each
// case.
QStringList FilterActivities(const QString& search, bool afterNone)
{
    const QString wanted = TrimUpperCase(search);
    QStringList list;
    if (wanted.isEmpty() || afterNone) {
        // Both headings start with "<", so picking one is refused later as no activity. A heading
        // without that character would be taken for a real choice.
        list << (afterNone ? QStringLiteral("< Nessuna >") : QStringLiteral("< Scegliere il tipo di attività svolta >"));
        list << ActivityNames();
        return list;
    }
    for (const QString& name : ActivityNames()) {
        // Finds the text anywhere in the name, whatever the case: "vetr" gives "Vetrate",
        // "Vetreria", "Vetrerie artistiche" and "Vetri, cristalli e specchi", in the order of the
        // list.
        if (UpperCaseText(name).contains(wanted))
            list << name;
    }
    // A search without a hit shows a placeholder instead of an empty list. It starts with "<" too
    // and cannot be applied.
    if (list.isEmpty())
        list << QStringLiteral("<Nessuna>");
    return list;
}

// Tells whether the choice made is enough to apply a preset; it changes nothing itself.
bool ShouldApplyActivityPresets(ActivityOption option, bool chooseTicked, const QString& chosenEntry)
{
    switch (option) {
    case ActivityOption::None:
        return false;
    case ActivityOption::Other: {
        const QString entry = chosenEntry.trimmed();
        // The free choice needs the tick and a real entry. A blank one or a placeholder such as
        // "<Nessuna>" does not count.
        return chooseTicked && !entry.isEmpty() && !entry.startsWith(QLatin1Char('<'));
    }
    // The fixed options need no entry, so the tick and the text are ignored. A new value added to
    // the enumeration lands here and is applied unless it gets a case of its own.
    default:
        return true;
    }
}

// Names the backup folder of one run, relative to the program folder and beside the preset folders
// in "ArchDef". The name changes once a second, so a run has to ask for it once and keep it.
QString ActivityBackupFolder()
{
    // The date and time as the program writes them ("dd/MM/yyyy HH:mm:ss"), digits only.
    QString digits;
    const QString stamp = CurrentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Dropping the slashes, the blank and the colons leaves 14 digits in the order ddMMyyyyHHmmss.
    // The day comes first, so sorting the folders by name does not sort them by time.
    for (QChar c : stamp) {
        if (c.isDigit())
            digits += c;
    }
    return QStringLiteral("ArchDef\\") + digits;
}

namespace {

// One backup-and-install run of a preset folder.
class PresetInstaller {
public:
    // Both paths are settled here and stay the same for the object's life, so later calls of
    // Backup() write into the same stamped folder.
    PresetInstaller()
        : backup_(JoinProgramFolder(ActivityBackupFolder())),
          target_(AddTrailingBackslash(ResolveFolderOrDataFolder(ArchiveRootFolder)))
    {
    }
    // Copies from the data folder to the backup folder, one pass for each mask. It must be called
    // before Install(), which writes into the same data folder; afterwards it would copy the
    // preset's files instead of the user's.
    void Backup(const QStringList& masks) const
    {
        for (const QString& mask : masks)
            CopyAllDataFilesAlways(target_, backup_, mask, false, false);
    }
    // Copies the whole preset folder into the data folder. When the program has no such folder
    // nothing is copied and no message appears, while the settings of the same step still take
    // effect.
    void Install(const QString& preset) const
    {
        const QString source = JoinProgramFolder(QStringLiteral("ArchDef\\") + preset);
        if (!DirectoryExists(source))
            return;
        CopyAllDataFilesAlways(source, target_, QStringLiteral("*.*"), false, false);
    }

private:
    QString backup_;
    QString target_;
};

// Renames the articles archive and its elements, and saves these options at once. The other
// settings changed by ActivityPresets() are shared variables that are just assigned there. Without
// a loaded archive the call does nothing.
void SetArticleNames(const QString& archiveName, const QString& singular, const QString& plural)
{
    if (!ArticlesArchive)
        return;
    ArticlesArchive->DAT.NomeFArchivio7 = archiveName;
    ArticlesArchive->DAT.NomeElemento1s = singular;
    ArticlesArchive->DAT.NomeElementi2p = plural;
    SaveArchiveOptions(ArticlesArchive.get());
}

}  // namespace

// Goes through the steps one after another; they do not exclude each other, so an entry that
// matches several keyword lists gets several presets. The value None is not turned away here and
// would set the ordinary values of the else branches, so ShouldApplyActivityPresets() is the check
// to make first.
void ActivityPresets(ActivityOption option, const QString& chosenEntry)
{
    const bool other = option == ActivityOption::Other;
    QString activity;
    // An unusable entry returns before anything is changed, including the mark that a
    // configuration was applied.
    if (other) {
        activity = UpperCaseText(chosenEntry.trimmed());
        if (activity.isEmpty() || activity.startsWith(QLatin1Char('<')))
            return;
    }
    // Tests the chosen entry against a step's keywords. With a fixed option it is false for each
    // list, so the option alone decides. Keywords may be parts of words: "Past" finds "Paste
    // alimentari", "Pasticcerie" and "Pastifici", while "sportivi" does not find "Palestre e
    // fitness, Sport".
    const auto matches = [&](std::initializer_list<const char*> keywords) {
        if (!other)
            return false;
        for (const char* keyword : keywords) {
            if (activity.contains(UpperCaseText(QString::fromUtf8(keyword))))
                return true;
        }
        return false;
    };

    // 1.
    ActivityConfigurationApplied = true;
    // One object for the whole run, so the backups of the different steps end up together in one
    // folder.
    const PresetInstaller installer;

    // 3. Professional office.
    if (option == ActivityOption::Withholding ||
        matches({"Architetti", "Periti", "Ingegneri", "Geometri", "Studi", "Commercialisti"})) {
        // Fields not assigned here keep the defaults of DocumentKindPreset. The preset turns the
        // quotes into pro forma invoices with withholding tax, and the names and module title
        // below are changed to match.
        DocumentKindPreset quote;
        quote.firstLayoutName = QStringLiteral("Ritenuta_Acc");
        quote.selectFirstLayout = true;
        quote.batchManagement = false;
        quote.warnStockBelowZero = false;
        // The second and third captions are a single ditto mark, repeating the "Note" of the
        // first.
        quote.additionalDataCaptions = {QStringLiteral("Note"), QStringLiteral("\""), QStringLiteral("\"")};
        quote.withholdingTax = true;
        quote.contributionVatPercent = 22;
        quote.kindName = QStringLiteral("Fattura Proforma");
        ApplyDocumentKindPreset(4, 0, quote);
        SetArticleNames(QStringLiteral("Servizi"), QStringLiteral("Servizio"), QStringLiteral("Servizi"));
        QuotesModuleTitle = QStringLiteral("F.Proforme");
        HorizontalCommandFlags = QStringLiteral("NSSNNSNSSNSSSSS");
        VerticalCommandFlags = QStringLiteral("NSSNNSNNSSNSSSS");
        HorizontalMenuOn = true;
        VerticalMenuOn = false;
        // The masks decide what is kept. A file added to the "Studio" preset folder needs a mask
        // here that covers it, or the user's own version is replaced without a copy.
        installer.Backup({QStringLiteral("Clienti.*"), QStringLiteral("Articoli.*"),
                          QStringLiteral("A_CategoriaArticol*.tab")});
        installer.Install(QStringLiteral("Studio"));
    } else {
        // Sets the ordinary names, title and menus, which also takes back these settings after an
        // earlier office preset. The document kind and the files installed by that preset are not
        // touched here.
        SetArticleNames(QStringLiteral("Articoli"), QStringLiteral("Articolo"), QStringLiteral("Articoli"));
        QuotesModuleTitle = QStringLiteral("Preventivi");
        HorizontalCommandFlags = QStringLiteral("SSSSSSSSSSSSSSSS");
        VerticalCommandFlags = QStringLiteral("SSSSSSSSSSSSSSSS");
        HorizontalMenuOn = true;
        VerticalMenuOn = false;
    }

    // 4. Clothing.
    if (option == ActivityOption::SizesColours ||
        matches({"Abbigliamento", "Abiti", "Mercerie", "Intimo", "Pellicce", "infanzia", "Sanitaria", "Calzature",
                 "Pelletterie", "sportivi"})) {
        // Chosen for clothing and similar trades; the else branch writes 0, so changing to another
        // activity also ends this entry mode.
        SizeColourEntryMode = 2;
        // "A_C*.tab" is wider than the mask of the office step and includes the files matched by
        // "A_CategoriaArticol*.tab".
        installer.Backup({QStringLiteral("Articoli.*"), QStringLiteral("A_C*.tab"), QStringLiteral("A_Ta*.tab")});
        installer.Install(QStringLiteral("Abbigliamento"));
    } else {
        SizeColourEntryMode = 0;
    }

    // 5. Food and production batches.
    if (option == ActivityOption::ProductionBatches ||
        matches({"Agricoltura", "Agriturismo", "Alimentari", "Allevamento", "Caseificio", "Catering", "Formaggi",
                 "Funghi", "Liquori", "Macellerie", "Frutta", "Panifici", "Past", "Pizzerie", "Pescheria",
                 "Ristorante", "Rosticcerie", "Salumifici"})) {
        // Just the batch setting differs from the defaults, and the same preset goes to two
        // document kinds. This step has no else branch: a later choice of another trade does not
        // switch the batches off here.
        DocumentKindPreset batches;
        batches.batchManagement = true;
        ApplyDocumentKindPreset(2, 0, batches);
        ApplyDocumentKindPreset(1, 0, batches);
        installer.Backup({QStringLiteral("Articoli.*"), QStringLiteral("A_CategoriaArticol*.tab")});
        installer.Install(QStringLiteral("Alimentare"));
    }

    // 6. Vehicle dealer.
    if (option == ActivityOption::VehicleDealer || matches({"Auto Vendita", "Concessionarie", "Moto Vendita"})) {
        // The print layouts of invoices and quotes are copied as well as the article files, so
        // that layouts the user has adapted remain available in the backup folder.
        installer.Backup({QStringLiteral("Articoli.*"), QStringLiteral("A_Cat*.tab"), QStringLiteral("Fattura*.pdp"),
                          QStringLiteral("Preventivo*.pdp")});
        installer.Install(QStringLiteral("Auto"));
    }

    // 7. Re-invoicing for large retail chains.
    if (option == ActivityOption::Filconad || matches({"GDO", "Grande Distribuzione Organizzata"})) {
        // Reached by the fixed option or by the two entries of the list that name large-scale
        // retail. The masks are broad, covering the customers, the system files and each print
        // layout with the ending "pdp".
        installer.Backup({QStringLiteral("Clienti.*"), QStringLiteral("Sys*.dat"), QStringLiteral("*.pdp")});
        installer.Install(QStringLiteral("GDO"));
        // Names two series for the sales invoices. The other steps leave the series alone, so
        // choosing a different activity later does not change them back here.
        SetSalesInvoiceSeries({QStringLiteral("Fatture"), QStringLiteral("Filconad Giornaliero")});
    }

    // 8. Packaging contribution.
    if (option == ActivityOption::Conai || matches({"CONAI"})) {
        installer.Backup({QStringLiteral("Articoli.*"), QStringLiteral("Clienti.*"), QStringLiteral("*.Dat"),
                          QStringLiteral("Fattura*.pdp"), QStringLiteral("Preventivo*.pdp")});
        installer.Install(QStringLiteral("CONAI"));
        // Five captions, each closed by a bar, the last one too. Their order is their position,
        // with "CONAI" in second place. No other step sets this text.
        SalesChargeCaptions = QStringLiteral("Trasporto|CONAI|Bolli|Ritenuta Acc.|Esenz.|");
    }
}

}  // namespace zel
