// The main menu of TForm1 and the binding of its tool buttons and outlook buttons to the commands.

#include "shell/main_window.h"

#include "accounting/journal_accounts.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "shell/main_commands.h"
#include "shell/menus_by_rights.h"
#include "shell/outlook_bar.h"
#include "shell/scheduled_tasks.h"

#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QToolButton>

namespace zel {

namespace {

const std::vector<QAction*> kNoItems;

QString L(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

QAction* TForm1::AddItem(QMenu* menu, const QString& caption, const QString& id, int tag)
{
    QAction* action = menu->addAction(caption);
    action->setData(tag);
    CommandItems[id].push_back(action);
    connect(action, &QAction::triggered, this, [this, id, tag] { RunMainCommand(*this, id, tag); });
    return action;
}

QAction* TForm1::Item(const QString& id) const
{
    const auto found = CommandItems.find(id);
    return found == CommandItems.end() || found->second.empty() ? nullptr : found->second.front();
}

const std::vector<QAction*>& TForm1::Items(const QString& id) const
{
    const auto found = CommandItems.find(id);
    return found == CommandItems.end() ? kNoItems : found->second;
}

QMenu* TForm1::MenuOf(const QString& key) const
{
    const auto found = Menus.find(key);
    return found == Menus.end() ? nullptr : found->second;
}

QAction* TForm1::Named(const QString& key) const
{
    const auto found = NamedItems.find(key);
    return found == NamedItems.end() ? nullptr : found->second;
}

QAction* TForm1::ToolButton(const QString& id) const
{
    for (const auto& [action, command] : ToolCommands)
        if (command == id)
            return action;
    return nullptr;
}

void TForm1::SetCommandVisible(const QString& id, bool visible)
{
    for (QAction* item : Items(id))
        item->setVisible(visible);
}

void TForm1::SetCommandEnabled(const QString& id, bool enabled)
{
    for (QAction* item : Items(id))
        item->setEnabled(enabled);
}

void TForm1::SetCommandCaption(const QString& id, const QString& caption)
{
    for (QAction* item : Items(id))
        item->setText(caption);
}

void TForm1::BuildCommandMenus()
{
    QMenuBar* bar = menuBar();
    auto top = [this, bar](const char* key, const char* caption) {
        QMenu* menu = bar->addMenu(L(caption));
        Menus[L(key)] = menu;
        return menu;
    };
    auto sub = [this](QMenu* parent, const char* key, const QString& caption) {
        QMenu* menu = parent->addMenu(caption);
        if (key)
            Menus[L(key)] = menu;
        return menu;
    };
    auto item = [this](QMenu* menu, const char* caption, const QString& id, const QKeySequence& key = {}) {
        QAction* action = AddItem(menu, L(caption), id);
        if (!key.isEmpty())
            action->setShortcut(key);
        return action;
    };
    auto id = [](const char* key, const char* name) { return L(key) + QLatin1Char('.') + L(name); };

    // --- "&Anagrafica" ------------------------------------------------------------------------------
    QMenu* anagrafica = top("anagrafica", "&Anagrafica");
    struct ArchiveMenu {
        const char* key;
        const char* caption;
    };
    const ArchiveMenu archives[4] = {{"cli", "&Clienti"}, {"for", "&Fornitori"}, {"art", "&Articoli"}, {"per", "Personale"}};
    for (const ArchiveMenu& a : archives) {
        QMenu* m = sub(anagrafica, a.key, L(a.caption));
        const bool cli = a.key == archives[0].key, art = a.key == archives[2].key, per = a.key == archives[3].key;
        const bool forn = a.key == archives[1].key;
        item(m, "Nuovo", id(a.key, "nuovo"),
             cli ? QKeySequence(Qt::SHIFT | Qt::Key_F2) : art ? QKeySequence(Qt::Key_F6) : QKeySequence());
        item(m, "Modifica", id(a.key, "modifica"),
             cli ? QKeySequence(Qt::Key_F2) : art ? QKeySequence(Qt::Key_F7) : QKeySequence());
        item(m, "Visualizza", id(a.key, "visualizza"));
        item(m, "Stampa", id(a.key, "stampa"));
        if (art)
            item(m, "Sottoscorta", QStringLiteral("art.sottoscorta"));
        item(m, "Cancella", id(a.key, "cancella"));
        m->addSeparator();
        item(m, "Modifica Rapida", id(a.key, "rapida"),
             cli    ? QKeySequence(Qt::CTRL | Qt::Key_F2)
             : forn ? QKeySequence(Qt::CTRL | Qt::Key_F3)
             : art  ? QKeySequence(Qt::CTRL | Qt::Key_F4)
                    : QKeySequence());
        item(m, "Serie di Mod. Rapide", id(a.key, "serie"));
        item(m, "Ordina", id(a.key, "ordina"));
        m->addSeparator();
        item(m, "Etichette", id(a.key, "etichette"));
        item(m, "Moduli", id(a.key, "moduli"));
        item(m, "Email", id(a.key, "email"));
        item(m, art ? "Schede/Documenti" : "Lettere/Documenti", id(a.key, "lettere"));
        m->addSeparator();
        item(m, "Parametri", id(a.key, "parametri"));
        if (art) {
            NamedItems[QStringLiteral("art.sep.importa")] = m->addSeparator();
            item(m, "Importa Articoli", QStringLiteral("art.importa.articoli"));
            item(m, "Aggiorna prezzi", QStringLiteral("art.aggiorna.prezzi"));
        }
        if (per)
            item(m, "Apri", QStringLiteral("per.apri"));
    }
    anagrafica->addSeparator();
    QMenu* partyCategories = sub(anagrafica, "categorie.cli", L("Categorie &Clienti"));
    item(partyCategories, "Cod Cli 1", QStringLiteral("cat.0"));
    item(partyCategories, "Cod Cli 2", QStringLiteral("cat.1"));
    item(partyCategories, "Cod Cli 3", QStringLiteral("cat.2"));
    QMenu* articleCategories = sub(anagrafica, "categorie.art", L("Categorie &Articoli"));
    item(articleCategories, "Tipo Artc", QStringLiteral("cat.6"));
    item(articleCategories, "Cod Artc 1", QStringLiteral("cat.3"));
    item(articleCategories, "Cod Artc 2", QStringLiteral("cat.4"));
    item(articleCategories, "Cod Artc 3", QStringLiteral("cat.5"));

    // --- "&Vendite" and "A&cquisti" -------------------------------------------------------------------
    struct KindMenu {
        const char* key;
        const char* caption;
        const char* newCaption;
        QKeySequence newKey;
    };
    auto documentMenu = [&](QMenu* parent, const KindMenu& k, bool sales) {
        QMenu* m = sub(parent, k.key, L(k.caption));
        const QString kk = L(k.key);
        const bool orders = kk == QLatin1String("ord") || kk == QLatin1String("ofo");
        const bool invoices = kk == QLatin1String("fat") || kk == QLatin1String("faa");
        const bool withUpdates = invoices || kk == QLatin1String("ddt") || kk == QLatin1String("dda");
        if (kk == QLatin1String("faa"))
            item(m, "Importa Fattura Elettronica", QStringLiteral("faa.importafe"));
        item(m, k.newCaption, id(k.key, "nuovo"), k.newKey);
        item(m, "Modifica", id(k.key, "modifica"));
        item(m, "Stampa", id(k.key, "stampa"));
        item(m, "Riepilogo", id(k.key, "riepilogo"));
        if (sales) {
            item(m, "Crea documento in PDF", id(k.key, "pdf"));
            item(m, "Invia documento per @mail", id(k.key, "email"));
        }
        if (kk == QLatin1String("fat")) {
            item(m, "Crea file Filconad", QStringLiteral("fat.filconad"));
            item(m, "Invia doc. XML tramite pec", QStringLiteral("xml.pec"));
        }
        m->addSeparator();
        item(m, kk == QLatin1String("ord") ? "Merce da Ordinare" : "Riepilogo Articoli", id(k.key, "articoli"));
        item(m, "Esporta", id(k.key, "esporta"));
        item(m, "Importa", id(k.key, "importa"));
        item(m, "Duplica", id(k.key, "duplica"));
        if (orders) {
            item(m, "Evasione Parziale", id(k.key, "evasione"));
            item(m, kk == QLatin1String("ord") ? "Ricalcola Quantità Impegnata" : "Ricalcola Quantità in Arrivo",
                 id(k.key, "ricalcola"));
            item(m, "Azzera solo   \"   \"", id(k.key, "azzera"));
        }
        m->addSeparator();
        if (withUpdates) {
            QMenu* del = sub(m, nullptr, QStringLiteral("Cancella"));
            item(del, "solo i Documenti", id(k.key, "cancella"));
            item(del, "Documenti e Aggiornamenti", id(k.key, "cancella.docagg"));
            item(del, "solo gli Aggiornamenti", id(k.key, "cancella.agg"));
        } else {
            item(m, "Cancella", id(k.key, "cancella"));
        }
        item(m, "Aggiorna Dati ...", id(k.key, "aggiornadati"));
        item(m, "Controllo dei Documenti", id(k.key, "controllo"));
        item(m, "Parametri", id(k.key, "parametri"));
        if (invoices) {
            QMenu* xml = sub(m, sales ? "fat.xml" : "faa.xml", QStringLiteral("Xml"));
            item(xml, "Crea il Formato Elettronico (Xml)", id(k.key, "xml.crea"));
            if (sales) {
                item(xml, "Controllo su fatturapa.gov.it", QStringLiteral("xml.controllo"));
                item(xml, "Firma Digitale", QStringLiteral("xml.firma"));
                item(xml, "Invio tramite pec", QStringLiteral("xml.pec"));
            }
            item(xml, "Archiviazione", id(k.key, "xml.archiviazione"));
            item(xml, "Conservazione ", id(k.key, "xml.conservazione"));
            item(xml, "Visualizzatore Fatture Elettroniche", QStringLiteral("xml.visualizzatore"));
            item(xml, " Apri Cartella", QStringLiteral("xml.cartella"));
            if (sales) {
                item(m, "Importa Fattura Elettronica", QStringLiteral("fat.importafe"));
                item(m, "Contabilizza Fatture Elettroniche", QStringLiteral("fat.contabilizza"));
                item(m, "Firma Digitale", QStringLiteral("xml.firma"));
            }
        }
        return m;
    };
    QMenu* vendite = top("vendite", "&Vendite");
    const KindMenu salesKinds[4] = {
        {"pre", "Preventivi", "Nuovo", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {"ord", "Ordini", "Nuovo", QKeySequence(Qt::SHIFT | Qt::Key_F4)},
        {"ddt", "DdT", "Nuovo", QKeySequence(Qt::Key_F3)},
        {"fat", "Fatture", "Nuova", QKeySequence(Qt::Key_F4)},
    };
    for (const KindMenu& k : salesKinds)
        documentMenu(vendite, k, true);
    // The transfers between sales kinds sit in the menu of their source kind.
    auto transfer = [this](QMenu* menu, int index) {
        menu->addAction(TransferCommands[index]);
        CommandItems[QStringLiteral("tr.%1").arg(index)].push_back(TransferCommands[index]);
        connect(TransferCommands[index], &QAction::triggered, this,
                [this, index] { RunMainCommand(*this, QStringLiteral("tr.%1").arg(index), 0); });
    };
    for (int i : {0, 1, 2})
        transfer(MenuOf(QStringLiteral("pre")), i);
    for (int i : {3, 4})
        transfer(MenuOf(QStringLiteral("ord")), i);
    transfer(MenuOf(QStringLiteral("ddt")), 5);
    vendite->addSeparator();
    item(vendite, "Registro Vendite", QStringLiteral("fat.registro"));
    item(vendite, "Registra Incassi", QStringLiteral("fat.incassi"), QKeySequence(Qt::Key_F9));
    vendite->addSeparator();
    item(vendite, "Vendita al Dettaglio", QStringLiteral("ven.dettaglio"), QKeySequence(Qt::Key_F8));
    QMenu* retailUsers = sub(vendite, "ven.utenti", QStringLiteral("Vendita al Dettaglio per Utente"));
    for (int slot = 1; slot <= 30; ++slot)
        RetailUserItems[slot - 1] =
            AddItem(retailUsers, QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')), QStringLiteral("ven.utente"), slot);
    retailUsers->addSeparator();
    item(retailUsers, "Scegli Utente", QStringLiteral("ven.scegli"), QKeySequence(Qt::Key_F8));
    vendite->addSeparator();
    QMenu* pdfCopies = sub(vendite, "pdf", QStringLiteral("Visualizza doc. in PDF"));
    item(pdfCopies, "Preventivi", QStringLiteral("pdf.P"));
    item(pdfCopies, "Ordini", QStringLiteral("pdf.O"));
    item(pdfCopies, "DdT", QStringLiteral("pdf.D"));
    item(pdfCopies, "Fatture", QStringLiteral("pdf.F"));
    item(pdfCopies, "Tutti", QStringLiteral("pdf."));
    item(vendite, "Cambio Anno Contabile", QStringLiteral("anno"));

    QMenu* acquisti = top("acquisti", "A&cquisti");
    const KindMenu purchaseKinds[3] = {
        {"ofo", "Ordini a Fornitore", "Nuovo", QKeySequence()},
        {"dda", "DdT di Acquisto", "Nuovo", QKeySequence()},
        {"faa", "Fatture di Acquisto", "Nuova", QKeySequence(Qt::Key_F11)},
    };
    for (const KindMenu& k : purchaseKinds)
        documentMenu(acquisti, k, false);
    for (int i : {6, 7})
        transfer(MenuOf(QStringLiteral("ofo")), i);
    transfer(MenuOf(QStringLiteral("dda")), 8);
    acquisti->addSeparator();
    item(acquisti, "Registro Acquisti", QStringLiteral("faa.registro"));
    item(acquisti, "Registra Pagamenti", QStringLiteral("faa.pagamenti"));
    acquisti->addSeparator();
    item(acquisti, "Carico Manuale", QStringLiteral("acq.carico"), QKeySequence(Qt::SHIFT | Qt::Key_F10));
    QMenu* loadingUsers = sub(acquisti, "acq.utenti", QStringLiteral("Carico Manuale per Utente"));
    for (int slot = 1; slot <= 30; ++slot)
        LoadingUserItems[slot - 1] =
            AddItem(loadingUsers, QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')), QStringLiteral("acq.utente"), slot);
    loadingUsers->addSeparator();
    item(loadingUsers, "Scegli Utente", QStringLiteral("acq.scegli"), QKeySequence(Qt::Key_F10));
    acquisti->addSeparator();
    item(acquisti, "Cambio Anno Contabile", QStringLiteral("anno"));

    // --- "&E/Conto" -------------------------------------------------------------------------------------
    QMenu* econto = top("econto", "&E/Conto");
    const ArchiveMenu parties[2] = {{"cli", "Clienti"}, {"for", "Fornitori"}};
    for (const ArchiveMenu& p : parties) {
        const bool cli = p.key == parties[0].key;
        QMenu* m = sub(econto, cli ? "ec.cli" : "ec.for", L(p.caption));
        item(m, "Modifica", id(p.key, "ec.modifica"),
             cli ? QKeySequence(Qt::Key_F12) : QKeySequence(Qt::SHIFT | Qt::Key_F12));
        item(m, "Ricerca", id(p.key, "ec.ricerca"));
        item(m, "Stampa", id(p.key, "ec.stampa"));
        item(m, "Riepilogo", id(p.key, "ec.riepilogo"));
        item(m, "Cancella", id(p.key, "ec.cancella"));
        item(m, "Crea E/C in PDF", id(p.key, "ec.pdf"));
        item(m, "Registra movimento", id(p.key, "ec.regmov"));
        m->addSeparator();
        item(m, "Aggiorna Dati E/C in Anagrafica", id(p.key, "ec.aggiorna"));
        item(m, "Riscrivi/Ottimizza", id(p.key, "ec.riscrivi"));
    }

    // --- "&Magazzino" -----------------------------------------------------------------------------------
    QMenu* magazzino = top("magazzino", "&Magazzino");
    item(magazzino, "&Visualizza Prima Nota", QStringLiteral("mag.pnmag"));
    item(magazzino, "&Inventario Manuale", QStringLiteral("mag.invman"), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    item(magazzino, "Inventario Automatico", QStringLiteral("mag.invaut"));
    item(magazzino, "Rotazione del Magazzino", QStringLiteral("mag.rotazione"));
    magazzino->addSeparator();
    item(magazzino, "Carica Merce da Inventario", QStringLiteral("mag.caricoinv"));
    item(magazzino, "Sposta Merce fra Magazzini", QStringLiteral("mag.sposta"));
    item(magazzino, "Scarica Merce  . . .", QStringLiteral("mag.scarica"));
    magazzino->addSeparator();
    item(magazzino, "&Ricerca", QStringLiteral("mag.ricerca"));
    item(magazzino, "&Grafici", QStringLiteral("mag.grafici"));
    item(magazzino, "Controlla gli Articoli Sottoscorta", QStringLiteral("mag.sottoscorta"));
    QMenu* quantity = sub(magazzino, "quantita", QStringLiteral("Quantità Attuale ..."));
    item(quantity, "Visualizza / Ricerca", QStringLiteral("qta.visualizza"));
    item(quantity, "Ricalcola Quantità ...", QStringLiteral("qta.ricalcola"));
    item(quantity, "Riscrivi Movimenti", QStringLiteral("qta.riscrivi"));
    item(quantity, "Azzera Campi Quantità ...", QStringLiteral("qta.azzera"));
    item(quantity, "Cancella Movimenti", QStringLiteral("qta.cancella"));
    magazzino->addSeparator();
    item(magazzino, "Stampa Listino Prezzi", QStringLiteral("mag.listino"));
    item(magazzino, "Listino Personalizzato", QStringLiteral("mag.listinopers"));
    item(magazzino, "Stampa Clienti con Listino Person.", QStringLiteral("mag.clientilistino"));
    QMenu* production = sub(magazzino, "produzione", QStringLiteral("Produzione"));
    item(production, "Inserisci Distinta Base", QStringLiteral("mag.insdb"));
    item(production, "Modifica Distinta Base", QStringLiteral("mag.moddb"));
    item(production, "Produzione Manuale", QStringLiteral("mag.produzione"));
    item(production, "Stampa articoli con D. Base", QStringLiteral("mag.stampadb"));
    item(production, "Aggiorna Costi di Produzione", QStringLiteral("mag.costiprod"));
    item(production, "Schede di Produzione", QStringLiteral("mag.schedeprod"));
    production->addSeparator();
    item(production, "Trasforma D.B. prec. al 2011", QStringLiteral("mag.trasformadb"));
    QMenu* compute = sub(magazzino, "calcola", QStringLiteral("&Calcola/Aggiorna"));
    item(compute, "Prezzo di Listino", QStringLiteral("calc.prezzo"));
    item(compute, "Media delle Vendite", QStringLiteral("calc.media"));
    item(compute, "Scorta Minima", QStringLiteral("calc.scorta"));
    item(compute, "Quantità Iniziale", QStringLiteral("calc.qtainiziale"));
    item(compute, "Listino Personalizzato", QStringLiteral("calc.listinopers"));
    QMenu* inventory = sub(compute, "inventario", QStringLiteral("Inventario"));
    item(inventory, "Calcola Dati per Inventario", QStringLiteral("inv.calcola"));
    item(inventory, "Riporta Saldi iniziali nel Magazzino", QStringLiteral("inv.riporta"));
    item(compute, "Riallinea Magazzino", QStringLiteral("mag.riallinea"));
    magazzino->addSeparator();
    item(magazzino, "Riscrivi Prima Nota", QStringLiteral("mag.riscrivipn"));
    item(magazzino, "Cancella Prima Nota", QStringLiteral("mag.cancellapn"));

    // --- "&P. nota" -------------------------------------------------------------------------------------
    QMenu* pnota = top("pnota", "&P. nota");
    NamedItems[QStringLiteral("pn.conto")] = item(pnota, "N ...", QStringLiteral("pn.scegli"));
    item(pnota, "&Scegli Conto", QStringLiteral("pn.scegli"));
    pnota->addSeparator();
    item(pnota, "&Apri Scheda di P.N.", QStringLiteral("pn.apri"));
    item(pnota, "Mese prec", QStringLiteral("pn.meseprec"));
    item(pnota, "Mese att", QStringLiteral("pn.meseatt"));
    item(pnota, "Registrazioni di P.N.", QStringLiteral("pn.registrazioni"));
    pnota->addSeparator();
    item(pnota, "&Bilancio", QStringLiteral("pn.bilancio"));
    item(pnota, "&Grafici", QStringLiteral("pn.grafici"));
    item(pnota, "&Ricerca", QStringLiteral("pn.ricerca"));
    item(pnota, "Saldi &Mensili", QStringLiteral("pn.saldi"));
    item(pnota, "&Totali Conti", QStringLiteral("pn.totali"));
    item(pnota, "&Riepilogo", QStringLiteral("pn.riepilogo"));
    item(pnota, "Registri e Liquidazione IVA", QStringLiteral("pn.iva"));
    pnota->addSeparator();
    item(pnota, "Codici Mo&vimento", QStringLiteral("pn.codici"));
    item(pnota, "&Conti", QStringLiteral("pn.conti"));
    item(pnota, "Modifica da .. a", QStringLiteral("pn.modificada"));
    item(pnota, "Cancella", QStringLiteral("pn.cancella"));

    // --- "&Scadenze" ------------------------------------------------------------------------------------
    QMenu* scadenze = top("scadenze", "&Scadenze");
    item(scadenze, "&Modifica", QStringLiteral("sc.modifica"));
    item(scadenze, "&Ricerca", QStringLiteral("sc.ricerca"));
    item(scadenze, "&Cancella", QStringLiteral("sc.cancella"));
    scadenze->addSeparator();
    item(scadenze, "&Odierne", QStringLiteral("sc.odierne"));
    item(scadenze, "S&ettimanali", QStringLiteral("sc.settimanali"));
    item(scadenze, "Me&nsili", QStringLiteral("sc.mensili"));
    item(scadenze, "In ... scadenza", QStringLiteral("sc.inscadenza"));
    scadenze->addSeparator();
    item(scadenze, "Riepilogo", QStringLiteral("sc.riepilogo"));
    item(scadenze, "&Scadenzari", QStringLiteral("sc.scadenzari"));

    // --- "A&nalisi" -------------------------------------------------------------------------------------
    QMenu* analisi = top("analisi", "A&nalisi");
    item(analisi, "&Prima Nota Contabile", QStringLiteral("an.pnota"));
    item(analisi, "Prima Nota &Magazzino", QStringLiteral("an.magazzino"));
    item(analisi, "Documenti", QStringLiteral("an.documenti"));
    analisi->addSeparator();
    item(analisi, "Archivio Clienti", QStringLiteral("cli.analisi"));
    item(analisi, "Archivio Fornitori", QStringLiteral("for.analisi"));
    item(analisi, "Archivio Articoli", QStringLiteral("art.analisi"));
    item(analisi, "Analisi", QStringLiteral("per.analisi"));
    analisi->addSeparator();
    item(analisi, "Variazione sul Magazzino", QStringLiteral("an.varmag"));
    item(analisi, "Variazione sui Documenti", QStringLiteral("an.vardoc"));
    item(analisi, "Riepilogo Mensile Magazzino", QStringLiteral("an.riepmag"));
    analisi->addSeparator();
    item(analisi, "&Calcolatrice", QStringLiteral("calcolatrice"));

    // --- "A&rchivi" -------------------------------------------------------------------------------------
    QMenu* archivi = top("archivi", "A&rchivi");
    for (const ArchiveMenu& a : archives) {
        QMenu* m = sub(archivi, nullptr, L(a.caption));
        Menus[L("arc.") + L(a.key)] = m;
        item(m, "Dati  Campi", id(a.key, "campi.dati"));
        item(m, "Rinomina  Campi", id(a.key, "campi.rinomina"));
        item(m, "Attiva  Campi", id(a.key, "campi.attiva"));
        item(m, "Assegna  Campi", id(a.key, "campi.assegna"));
        m->addSeparator();
        item(m, "Lunghezza  Campi", id(a.key, "campi.lunghezza"));
        item(m, "Cancella  Campi", id(a.key, "campi.cancella"));
        item(m, "Aggiungi  Campi", id(a.key, "campi.aggiungi"));
        item(m, "Sposta  Campi", id(a.key, "campi.sposta"));
        m->addSeparator();
        item(m, "Importa ...", id(a.key, "importa"));
        item(m, "Aggiorna ...", id(a.key, "aggiorna"));
        item(m, "Parametri ...", id(a.key, "parametri"));
    }
    archivi->addSeparator();
    item(archivi, "Duplica  Archivio", QStringLiteral("arc.duplica"));
    item(archivi, "Rinomina  Archivio", QStringLiteral("arc.rinomina"));
    item(archivi, "Copia Elementi", QStringLiteral("arc.copia"));
    item(archivi, "Crea Nuovo  Archivio", QStringLiteral("arc.nuovo"));
    item(archivi, "Cancella Archivio", QStringLiteral("arc.cancella"));

    // --- "&Tabelle" -------------------------------------------------------------------------------------
    TablesMenu = top("tabelle", "&Tabelle");
    QMenu* tabArt = sub(TablesMenu, "tab.art", QStringLiteral("  Articoli"));
    item(tabArt, "Aliquote IVA", QStringLiteral("tab.art.iva"));
    item(tabArt, "Unità di Misura", QStringLiteral("tab.art.um"));
    item(tabArt, "Sconti sulle Vendite", QStringLiteral("tab.art.scontiv"));
    item(tabArt, "Sconti sugli Acquisti", QStringLiteral("tab.art.scontia"));
    item(tabArt, "Taglia-Misura", QStringLiteral("tab.art.taglia"));
    item(tabArt, "Colore", QStringLiteral("tab.art.colore"));
    item(tabArt, "Ricarico in %", QStringLiteral("tab.art.ricarico"));
    tabArt->addSeparator();
    NamedItems[QStringLiteral("tab.cat.6")] = item(tabArt, "Tipo Artc", QStringLiteral("cat.6"));
    NamedItems[QStringLiteral("tab.cat.3")] = item(tabArt, "Cod Artc 1", QStringLiteral("cat.3"));
    NamedItems[QStringLiteral("tab.cat.4")] = item(tabArt, "Cod Artc 2", QStringLiteral("cat.4"));
    NamedItems[QStringLiteral("tab.cat.5")] = item(tabArt, "Cod Artc 3", QStringLiteral("cat.5"));
    tabArt->addSeparator();
    QuantityPriceTableItem = item(tabArt, "Prezzi x Quantità", QStringLiteral("tab.art.prezziqta"));
    item(tabArt, "Scegli ...", QStringLiteral("tab.art.scegli"));
    QMenu* tabCli = sub(TablesMenu, "tab.cli", QStringLiteral("  Clienti"));
    item(tabCli, "Condizioni di Pagamento", QStringLiteral("tab.cli.pagamento"));
    item(tabCli, "Sconti", QStringLiteral("tab.cli.sconti"));
    item(tabCli, "Listino", QStringLiteral("tab.cli.listino"));
    item(tabCli, "Destinazione Merce", QStringLiteral("tab.cli.destinazione"));
    tabCli->addSeparator();
    NamedItems[QStringLiteral("tab.cat.0")] = item(tabCli, "Cod Cli 1t", QStringLiteral("cat.0"));
    NamedItems[QStringLiteral("tab.cat.1")] = item(tabCli, "Cod Cli 2t", QStringLiteral("cat.1"));
    NamedItems[QStringLiteral("tab.cat.2")] = item(tabCli, "Cod Cli 3t", QStringLiteral("cat.2"));
    tabCli->addSeparator();
    item(tabCli, "Scadenze", QStringLiteral("tab.cli.scadenze"));
    item(tabCli, "Incassi", QStringLiteral("tab.cli.incassi"));
    item(tabCli, "Scegli ...", QStringLiteral("tab.cli.scegli"));
    QMenu* tabFor = sub(TablesMenu, "tab.for", QStringLiteral("  Fornitori"));
    item(tabFor, "Condizioni di Pagamento", QStringLiteral("tab.for.pagamento"));
    item(tabFor, "Sconti", QStringLiteral("tab.for.sconti"));
    item(tabFor, "Listino", QStringLiteral("tab.for.listino"));
    item(tabFor, "Scadenze", QStringLiteral("tab.for.scadenze"));
    item(tabFor, "Pagamenti", QStringLiteral("tab.for.pagamenti"));
    item(tabFor, "Scegli ...", QStringLiteral("tab.for.scegli"));

    // --- "&Utilità" -------------------------------------------------------------------------------------
    QMenu* utilita = top("utilita", "&Utilità");
    QMenu* parametri = sub(utilita, "parametri", QStringLiteral("&Parametri"));
    QMenu* parSales = sub(parametri, "par.vendita", QStringLiteral("Vendita"));
    for (const KindMenu& k : salesKinds)
        item(parSales, k.caption, id(k.key, "parametri.utilita"));
    QMenu* parPurchases = sub(parametri, "par.acquisto", QStringLiteral("Acquisto"));
    for (const KindMenu& k : purchaseKinds)
        item(parPurchases, k.caption, id(k.key, "parametri.utilita"));
    parametri->addSeparator();
    item(parametri, "Vendita al dettaglio", QStringLiteral("par.dettaglio"));
    item(parametri, "Carico prodotti", QStringLiteral("par.carico"));
    NamedItems[QStringLiteral("par.magazzino.sep")] = parametri->addSeparator();
    QMenu* parWarehouse = sub(parametri, "par.magazzino", QStringLiteral("Magazzino"));
    item(parWarehouse, "Carica Merce da Inventario", QStringLiteral("par.caricoinv"));
    item(parWarehouse, "Sposta Merce fra Magazzini", QStringLiteral("par.sposta"));
    item(parWarehouse, "Scarica Merce  . . .", QStringLiteral("par.scarica"));
    parametri->addSeparator();
    QMenu* parArchives = sub(parametri, "par.archivio", QStringLiteral("Archivio"));
    for (const ArchiveMenu& a : archives)
        NamedItems[QStringLiteral("par.arc.") + L(a.key)] = item(parArchives, a.caption, id(a.key, "parametri"));
    QMenu* parImport = sub(parametri, "par.importa", QStringLiteral("Importa ..."));
    item(parImport, "Dati Sistema", QStringLiteral("par.importa.sistema"));
    item(parImport, "Personalizzazione", QStringLiteral("par.importa.personalizzazione"));
    item(utilita, "&Dati Sistema", QStringLiteral("ut.datisistema"));
    item(utilita, "Dati Azienda", QStringLiteral("ut.datiazienda"));
    item(utilita, "Seleziona Azienda", QStringLiteral("ut.selezionaazienda"), QKeySequence(Qt::Key_F5));
    item(utilita, "Configurazione Iniziale del Programma", QStringLiteral("ut.configurazione"));
    utilita->addSeparator();
    item(utilita, "Scegli Lingua", QStringLiteral("ut.lingua"));
    item(utilita, "Personalizza Lingua", QStringLiteral("ut.personalizzalingua"));
    item(utilita, "Word Interno", QStringLiteral("ut.word"));
    item(utilita, "&Codici Scadenze", QStringLiteral("ut.codiciscadenze"));
    item(utilita, "&Calcolatrice", QStringLiteral("calcolatrice"));
    utilita->addSeparator();
    QMenu* logMenu = sub(utilita, "log", QStringLiteral("Log Programma"));
    item(logMenu, "Anagrafica", QStringLiteral("log.1"));
    item(logMenu, "Vendite/Acquisti", QStringLiteral("log.2"));
    item(logMenu, "Estratti Conto", QStringLiteral("log.3"));
    item(logMenu, "Magazzino", QStringLiteral("log.4"));
    item(logMenu, "Prima Nota", QStringLiteral("log.5"));
    item(logMenu, "Scadenze", QStringLiteral("log.6"));
    item(logMenu, "Quantità Attuale", QStringLiteral("log.8"));
    QMenu* options = sub(logMenu, "log.opzioni", QStringLiteral("Opzioni Selezionate"));
    item(options, "Anno in corso", QStringLiteral("log.opzioni.corrente"));
    item(options, "Anno precedente", QStringLiteral("log.opzioni.precedente"));
    item(options, "Anno Contabile", QStringLiteral("log.opzioni.contabile"));
    item(logMenu, "Schede di Produzione", QStringLiteral("log.schedeprod"));
    item(logMenu, "Documenti", QStringLiteral("log.documenti"));
    item(logMenu, "Posizione Finestra", QStringLiteral("log.posizione"));
    item(utilita, "Lista Errori", QStringLiteral("ut.listaerrori"));
    item(utilita, "Controllo Accessi", QStringLiteral("ut.controlloaccessi"));
    item(utilita, "Metti in Pausa", QStringLiteral("ut.pausa"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    utilita->addSeparator();
    item(utilita, "&Salvataggio Dati", QStringLiteral("ut.salvataggio"));
    item(utilita, "Esporta Archivi", QStringLiteral("ut.esporta"));
    item(utilita, "Importa e Ripristina Archivi", QStringLiteral("ut.ripristina"));
    item(utilita, "Importa da ... Brisola", QStringLiteral("ut.importa.brisola"));
    item(utilita, "Importa da ... Kestrale", QStringLiteral("ut.importa.kestrale"));
    item(utilita, "Importa da ... Tarni", QStringLiteral("ut.importa.tarni"));
    item(utilita, "Converti Dati Versione Precedente", QStringLiteral("ut.converti"));
    utilita->addSeparator();
    item(utilita, "Sblocca Archivi", QStringLiteral("ut.sblocca"));
    item(utilita, "Controllo Archivi", QStringLiteral("ut.controlloarchivi"));
    item(utilita, "Esportazione Dati per E-commerce", QStringLiteral("ut.ecommerce"));
    QMenu* folders = sub(utilita, "apricartella", QStringLiteral("Apri Cartella ..."));
    item(folders, "Livello superiore", QStringLiteral("dir.superiore"));
    item(folders, "Programma", QStringLiteral("dir.programma"));
    item(folders, "Archivi", QStringLiteral("dir.archivi"));
    item(folders, "di Scambio (Pdf)", QStringLiteral("dir.scambio"));
    item(folders, "Fatture Elettroniche", QStringLiteral("xml.cartella"));

    // --- Top-level items, "Assistenza" and "&Help" ------------------------------------------------------
    auto topItem = [this, bar](const char* caption, const char* command) {
        QAction* action = bar->addAction(L(caption));
        const QString id = L(command);
        CommandItems[id].push_back(action);
        connect(action, &QAction::triggered, this, [this, id] { RunMainCommand(*this, id, 0); });
    };
    topItem("Identifica Cliente", "cli.identifica");
    topItem("Gestisci Cliente", "cli.gestisci");
    QMenu* assistenza = top("assistenza", "Assistenza");
    item(assistenza, "Avvia Teleassistenza", QStringLiteral("help.teleassistenza"));
    item(assistenza, "Informazioni", QStringLiteral("help.telefonica"));
    HelpMenu = top("help", "&Help");
    item(HelpMenu, "Manuale", QStringLiteral("help.manuale"), QKeySequence(Qt::CTRL | Qt::Key_M));
    ManualPdfItem = item(HelpMenu, "Manuale in \"PDF\"", QStringLiteral("help.manualepdf"));
    ParameterSearchItem = item(HelpMenu, "Cerca Parametro", QStringLiteral("ut.cercaparametro"));
    item(HelpMenu, "Video Corsi su YouTube", QStringLiteral("help.video"));
    HelpMenu->addSeparator();
    item(HelpMenu, "Avvia Teleassistenza", QStringLiteral("help.teleassistenza"), QKeySequence(Qt::Key_F10));
    item(HelpMenu, "Scarica software per Teleassistenza", QStringLiteral("help.scaricateleassistenza"));
    item(HelpMenu, "Assistenza Telefonica", QStringLiteral("help.telefonica"));
    item(HelpMenu, "Invio Dati in Assistenza", QStringLiteral("help.invio"));
    HelpMenu->addSeparator();
    item(HelpMenu, "Aggiornamenti online", QStringLiteral("help.aggiornamenti"));
    item(HelpMenu, "Elenco Aggiornamenti", QStringLiteral("help.elenco"));
    item(HelpMenu, "Come utilizzarlo su una chiavetta USB", QStringLiteral("help.usb"));
    item(HelpMenu, "Come disinstallare il Programma", QStringLiteral("help.disinstalla"));
    item(HelpMenu, "Specifiche Tecniche FatturaPA", QStringLiteral("help.fatturapa"));
    ProductSheetItem = item(HelpMenu, "Caratteristiche del programma", QStringLiteral("help.caratteristiche"));
    HelpMenu->addSeparator();
    item(HelpMenu, "&Versione", QStringLiteral("help.versione"));

    const char* const areaKeys[10] = {"anagrafica", "vendite", "acquisti", "econto", "magazzino",
                                      "pnota",      "scadenze", "analisi", "archivi", "tabelle"};
    for (int i = 0; i < 10; ++i)
        AreaMenus[i] = MenuOf(L(areaKeys[i]));
    // Opening an area's menu shows its page and outlook page.
    for (int i = 0; i < kMainPageCount; ++i)
        connect(AreaMenus[i], &QMenu::aboutToShow, this, [this, i] { ShowMainPage(i + 1); });
}

void TForm1::BindToolButtons()
{
    auto bind = [this](int page, int group, std::initializer_list<const char*> ids) {
        auto& actions = ToolPages[page].groups[group].actions;
        int index = 0;
        for (const char* command : ids) {
            QAction* action = actions.at(index++);
            if (!command)
                continue;
            const QString id = L(command);
            ToolCommands[action] = id;
            connect(action, &QAction::triggered, this, [this, id] { RunMainCommand(*this, id, 0); });
        }
    };
    const char* const parties[4] = {"cli", "for", "art", "per"};
    for (int g = 0; g < 4; ++g) {
        const QString k = L(parties[g]);
        const QByteArray n = (k + QStringLiteral(".nuovo")).toLatin1(), m = (k + QStringLiteral(".modifica")).toLatin1(),
                         v = (k + QStringLiteral(".visualizza")).toLatin1(), s = (k + QStringLiteral(".stampa")).toLatin1();
        bind(PageAnagrafica, g, {n.constData(), m.constData(), v.constData(), s.constData()});
    }
    bind(PageAnagrafica, 4, {"per.apri"});
    bind(PageVendite, 0, {"pre.nuovo", "pre.modifica", "pre.stampa", "pre.riepilogo"});
    bind(PageVendite, 1, {"ord.nuovo", "ord.modifica", "ord.stampa", "ord.riepilogo"});
    bind(PageVendite, 2, {"ddt.nuovo", "ddt.modifica", "ddt.stampa", "ddt.riepilogo"});
    bind(PageVendite, 3, {"fat.nuovo", "fat.modifica", "fat.stampa", "fat.riepilogo", nullptr});
    bind(PageVendite, 4, {"ven.dettaglio", "fat.incassi"});
    bind(PageAcquisti, 0, {"ofo.nuovo", "ofo.modifica", "ofo.stampa", "ofo.riepilogo"});
    bind(PageAcquisti, 1, {"dda.nuovo", "dda.modifica", "dda.stampa", "dda.riepilogo"});
    bind(PageAcquisti, 2, {"faa.importafe", "faa.nuovo", "faa.modifica", "faa.stampa", "faa.riepilogo", nullptr});
    bind(PageAcquisti, 3, {"acq.carico", "faa.pagamenti"});
    bind(PageEConto, 0, {"cli.ec.modifica", "cli.ec.ricerca", "cli.ec.stampa", "cli.ec.pdf", "cli.ec.riepilogo", "cli.ec.regmov"});
    bind(PageEConto, 1, {"for.ec.modifica", "for.ec.ricerca", "for.ec.stampa", "for.ec.pdf", "for.ec.riepilogo", "for.ec.regmov"});
    bind(PageMagazzino, 0, {"mag.pnmag", "mag.invman", "mag.invaut", "mag.rotazione"});
    bind(PageMagazzino, 1, {"mag.ricerca", "mag.grafici"});
    bind(PageMagazzino, 2, {"mag.listinopers"});
    bind(PageMagazzino, 3, {"mag.insdb", "mag.moddb", "mag.produzione", "mag.schedeprod"});
    bind(PagePNota, 0, {"pn.apri", "pn.meseprec", "pn.meseatt", "pn.registrazioni", "pn.bilancio", "pn.grafici", "pn.ricerca"});
    bind(PagePNota, 1, {"pn.saldi", "pn.totali"});
    bind(PagePNota, 3, {"pn.codici", "pn.conti"});
    bind(PageScadenze, 0, {"sc.modifica", "sc.ricerca", "sc.riepilogo"});
    bind(PageScadenze, 1, {"sc.odierne", "sc.settimanali", "sc.mensili", "sc.inscadenza"});
    bind(PageScadenze, 2, {"sc.scadenzari"});
    bind(PageAnalisi, 0, {"an.pnota", "an.magazzino", "an.documenti"});
    bind(PageAnalisi, 1, {"cli.analisi", "for.analisi", "art.analisi", "per.analisi"});
    bind(PageAnalisi, 2, {"an.varmag", "an.vardoc", "an.riepmag"});

    // The two "Xml" buttons open the invoices' "Xml" menus.
    for (auto [button, menu] : {std::pair{SalesEInvoiceButton, MenuOf(QStringLiteral("fat.xml"))},
                                std::pair{PurchaseEInvoiceButton, MenuOf(QStringLiteral("faa.xml"))}}) {
        button->setMenu(menu);
        QWidget* widget = ToolPages[button == SalesEInvoiceButton ? PageVendite : PageAcquisti].toolBar->widgetForAction(button);
        if (auto* toolButton = qobject_cast<QToolButton*>(widget))
            toolButton->setPopupMode(QToolButton::InstantPopup);
    }
    connect(ActiveAccountCombo, &QComboBox::activated, this, [this] { ActiveAccountComboChange(); });
    // A click on the logo is "&Versione".
    ProductLogo->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProductLogo && event->type() == QEvent::MouseButtonRelease) {
        RunMainCommand(*this, QStringLiteral("help.versione"), 0);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::BindOutlookButtons()
{
    auto bind = [this](int page, int first, std::initializer_list<const char*> ids) {
        int index = first;
        for (const char* command : ids) {
            if (command)
                OutlookCommands[{page, index}] = L(command);
            ++index;
        }
    };
    const char* const four[4] = {"nuovo", "modifica", "visualizza", "stampa"};
    const char* const parties[4] = {"cli", "for", "art", "per"};
    for (int g = 0; g < 4; ++g)
        for (int b = 0; b < 4; ++b)
            OutlookCommands[{PageAnagrafica, 1 + 5 * g + b}] = L(parties[g]) + QLatin1Char('.') + L(four[b]);
    bind(PageAnagrafica, 20, {"per.apri"});
    bind(PageVendite, 0, {"ven.dettaglio", "fat.incassi"});
    const char* const sales[4] = {"pre", "ord", "ddt", "fat"};
    const char* const docFour[4] = {"nuovo", "modifica", "stampa", "riepilogo"};
    for (int g = 0; g < 4; ++g)
        for (int b = 0; b < 4; ++b)
            OutlookCommands[{PageVendite, 3 + 5 * g + b}] = L(sales[g]) + QLatin1Char('.') + L(docFour[b]);
    bind(PageAcquisti, 0, {"acq.carico", "mag.caricoinv", "faa.pagamenti"});
    for (int b = 0; b < 4; ++b) {
        OutlookCommands[{PageAcquisti, 4 + b}] = QStringLiteral("ofo.") + L(docFour[b]);
        OutlookCommands[{PageAcquisti, 9 + b}] = QStringLiteral("dda.") + L(docFour[b]);
        OutlookCommands[{PageAcquisti, 15 + b}] = QStringLiteral("faa.") + L(docFour[b]);
    }
    bind(PageAcquisti, 14, {"faa.importafe"});
    bind(PageEConto, 1, {"cli.ec.modifica", "cli.ec.ricerca", "cli.ec.stampa", "cli.ec.pdf", "cli.ec.riepilogo", "cli.ec.regmov"});
    bind(PageEConto, 8, {"for.ec.modifica", "for.ec.ricerca", "for.ec.stampa", "for.ec.pdf", "for.ec.riepilogo", "for.ec.regmov"});
    bind(PageMagazzino, 0, {"mag.pnmag", "mag.invman", "mag.invaut", "mag.rotazione", "mag.ricerca", "mag.grafici",
                            "mag.listinopers", "mag.insdb", "mag.moddb", "mag.produzione", "mag.schedeprod"});
    bind(PagePNota, 0, {"pn.scegli", "pn.scegli", "pn.apri", "pn.meseprec", "pn.meseatt", "pn.registrazioni",
                        "pn.bilancio", "pn.grafici", "pn.ricerca", "pn.saldi", "pn.totali", "pn.codici", "pn.conti"});
    bind(PageScadenze, 0, {"sc.modifica", "sc.ricerca", "sc.riepilogo", "sc.odierne", "sc.settimanali", "sc.mensili",
                           "sc.inscadenza", "sc.scadenzari"});
    bind(PageAnalisi, 0, {"an.pnota", "an.magazzino", "an.documenti", "cli.analisi", "for.analisi", "art.analisi",
                          "per.analisi", "an.varmag", "an.vardoc", "an.riepmag", "calcolatrice"});
    // A click on the outlook bar re-applies the user rights first.
    connect(OutlookBar1, &TOutlookBar::clicked, this, [this] { ApplyUserRightsToMenus(*this); });
    connect(OutlookBar1, &TOutlookBar::buttonClicked, this, &TForm1::OutlookButtonClick);
    connect(OutlookBar1, &TOutlookBar::pageChanged, this, &TForm1::OutlookPageChange);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
}

void TForm1::OutlookButtonClick(int page, int index)
{
    if (ExitRequested)
        return;  // the click's rights check is closing the window
    const auto found = OutlookCommands.find({page, index});
    if (found != OutlookCommands.end())
        RunMainCommand(*this, found->second, 0);
}

void TForm1::OutlookPageChange(int page)
{
    if (page == PagePNota)
        RefreshActiveAccount(*this);
}

void TForm1::ShowMainPage(int number)
{
    if (number >= 1 && number <= PageControl1->count())
        PageControl1->setCurrentIndex(number - 1);
    if (number - 1 < OutlookBar1->pageCount())
        OutlookBar1->setActivePage(number - 1);
    if (number - 1 == PagePNota)
        RefreshActiveAccount(*this);
}

void TForm1::PageControlChange()
{
    const int page = PageControl1->currentIndex();
    if (page == PageAnagrafica || page == PageVendite) {
        LayoutToolbarHeaders();
        ApplyUserRightsToMenus(*this);
        return;
    }
    CheckWorkstationIdentity();
    LayoutToolbarHeaders();
    if (page == PagePNota) {
        if (MultiUserMode)
            FillAccountComboBox(ActiveAccountCombo, true);
        ActivateAccountFromText(ActiveAccountCombo->currentText());
        UpdateJournalMonthButtons(*this);
        CheckWorkstationIdentity();
    }
}

void TForm1::ActiveAccountComboChange()
{
    // The entries carry the account number in front of the name.
    ActivateAccountFromText(ActiveAccountCombo->currentText());
    UpdateJournalMonthButtons(*this);
}

}  // namespace zel
