#pragma once

// The recorded command surfaces of the main window (see command_surfaces_test.cpp); to record anew
// after a deliberate change: ZEL_RECORD_COMMAND_SURFACES=<file> ./shell_tests --gtest_filter=CommandSurfaces*

inline constexpr const char* kCommandSurfacesPicture = R"picture(== built
&Anagrafica||EV|||menu
  &Clienti||EV|||menu
    Nuovo|Shift+F2|EV|cli.nuovo|0
    Modifica|F2|EV|cli.modifica|0
    Visualizza||EV|cli.visualizza|0
    Stampa||EV|cli.stampa|0
    Cancella||EV|cli.cancella|0
    ----|EV
    Modifica Rapida|Ctrl+F2|EV|cli.rapida|0
    Serie di Mod. Rapide||EV|cli.serie|0
    Ordina||EV|cli.ordina|0
    ----|EV
    Etichette||EV|cli.etichette|0
    Moduli||EV|cli.moduli|0
    Email||EV|cli.email|0
    Lettere/Documenti||EV|cli.lettere|0
    ----|EV
    Parametri||EV|cli.parametri|0
  &Fornitori||EV|||menu
    Nuovo||EV|for.nuovo|0
    Modifica||EV|for.modifica|0
    Visualizza||EV|for.visualizza|0
    Stampa||EV|for.stampa|0
    Cancella||EV|for.cancella|0
    ----|EV
    Modifica Rapida|Ctrl+F3|EV|for.rapida|0
    Serie di Mod. Rapide||EV|for.serie|0
    Ordina||EV|for.ordina|0
    ----|EV
    Etichette||EV|for.etichette|0
    Moduli||EV|for.moduli|0
    Email||EV|for.email|0
    Lettere/Documenti||EV|for.lettere|0
    ----|EV
    Parametri||EV|for.parametri|0
  &Articoli||EV|||menu
    Nuovo|F6|EV|art.nuovo|0
    Modifica|F7|EV|art.modifica|0
    Visualizza||EV|art.visualizza|0
    Stampa||EV|art.stampa|0
    Sottoscorta||EV|art.sottoscorta|0
    Cancella||EV|art.cancella|0
    ----|EV
    Modifica Rapida|Ctrl+F4|EV|art.rapida|0
    Serie di Mod. Rapide||EV|art.serie|0
    Ordina||EV|art.ordina|0
    ----|EV
    Etichette||EV|art.etichette|0
    Moduli||EV|art.moduli|0
    Email||EV|art.email|0
    Schede/Documenti||EV|art.lettere|0
    ----|EV
    Parametri||EV|art.parametri|0
    ----|EV
    Importa Articoli||EV|art.importa.articoli|0
    Aggiorna prezzi||EV|art.aggiorna.prezzi|0
  Personale||EV|||menu
    Nuovo||EV|per.nuovo|0
    Modifica||EV|per.modifica|0
    Visualizza||EV|per.visualizza|0
    Stampa||EV|per.stampa|0
    Cancella||EV|per.cancella|0
    ----|EV
    Modifica Rapida||EV|per.rapida|0
    Serie di Mod. Rapide||EV|per.serie|0
    Ordina||EV|per.ordina|0
    ----|EV
    Etichette||EV|per.etichette|0
    Moduli||EV|per.moduli|0
    Email||EV|per.email|0
    Lettere/Documenti||EV|per.lettere|0
    ----|EV
    Parametri||EV|per.parametri|0
    Apri||EV|per.apri|0
  ----|EV
  Categorie &Clienti||EV|||menu
    Cod Cli 1||EV|cat.0|0
    Cod Cli 2||EV|cat.1|0
    Cod Cli 3||EV|cat.2|0
  Categorie &Articoli||EV|||menu
    Tipo Artc||EV|cat.6|0
    Cod Artc 1||EV|cat.3|0
    Cod Artc 2||EV|cat.4|0
    Cod Artc 3||EV|cat.5|0
&Vendite||EV|||menu
  Preventivi||EV|||menu
    Nuovo|Shift+F3|EV|pre.nuovo|0
    Modifica||EV|pre.modifica|0
    Stampa||EV|pre.stampa|0
    Riepilogo||EV|pre.riepilogo|0
    Crea documento in PDF||EV|pre.pdf|0
    Invia documento per @mail||EV|pre.email|0
    ----|EV
    Riepilogo Articoli||EV|pre.articoli|0
    Esporta||EV|pre.esporta|0
    Importa||EV|pre.importa|0
    Duplica||EV|pre.duplica|0
    ----|EV
    Cancella||EV|pre.cancella|0
    Aggiorna Dati ...||EV|pre.aggiornadati|0
    Controllo dei Documenti||EV|pre.controllo|0
    Parametri||EV|pre.parametri|0
    Trasferisci negli Ordini||EV|tr.0|
    Trasferisci nei DdT||EV|tr.1|
    Trasferisci nelle Fatture||EV|tr.2|
  Ordini||EV|||menu
    Nuovo|Shift+F4|EV|ord.nuovo|0
    Modifica||EV|ord.modifica|0
    Stampa||EV|ord.stampa|0
    Riepilogo||EV|ord.riepilogo|0
    Crea documento in PDF||EV|ord.pdf|0
    Invia documento per @mail||EV|ord.email|0
    ----|EV
    Merce da Ordinare||EV|ord.articoli|0
    Esporta||EV|ord.esporta|0
    Importa||EV|ord.importa|0
    Duplica||EV|ord.duplica|0
    Evasione Parziale||EV|ord.evasione|0
    Ricalcola Quantità Impegnata||EV|ord.ricalcola|0
    Azzera solo   "   "||EV|ord.azzera|0
    ----|EV
    Cancella||EV|ord.cancella|0
    Aggiorna Dati ...||EV|ord.aggiornadati|0
    Controllo dei Documenti||EV|ord.controllo|0
    Parametri||EV|ord.parametri|0
    Trasferisci nei DdT||EV|tr.3|
    Trasferisci nelle Fatture||EV|tr.4|
  DdT||EV|||menu
    Nuovo|F3|EV|ddt.nuovo|0
    Modifica||EV|ddt.modifica|0
    Stampa||EV|ddt.stampa|0
    Riepilogo||EV|ddt.riepilogo|0
    Crea documento in PDF||EV|ddt.pdf|0
    Invia documento per @mail||EV|ddt.email|0
    ----|EV
    Riepilogo Articoli||EV|ddt.articoli|0
    Esporta||EV|ddt.esporta|0
    Importa||EV|ddt.importa|0
    Duplica||EV|ddt.duplica|0
    ----|EV
    Cancella||EV|||menu
      solo i Documenti||EV|ddt.cancella|0
      Documenti e Aggiornamenti||EV|ddt.cancella.docagg|0
      solo gli Aggiornamenti||EV|ddt.cancella.agg|0
    Aggiorna Dati ...||EV|ddt.aggiornadati|0
    Controllo dei Documenti||EV|ddt.controllo|0
    Parametri||EV|ddt.parametri|0
    Trasferisci nelle Fatture||EV|tr.5|
  Fatture||EV|||menu
    Nuova|F4|EV|fat.nuovo|0
    Modifica||EV|fat.modifica|0
    Stampa||EV|fat.stampa|0
    Riepilogo||EV|fat.riepilogo|0
    Crea documento in PDF||EV|fat.pdf|0
    Invia documento per @mail||EV|fat.email|0
    Crea file Filconad||EV|fat.filconad|0
    Invia doc. XML tramite pec||EV|xml.pec|0
    ----|EV
    Riepilogo Articoli||EV|fat.articoli|0
    Esporta||EV|fat.esporta|0
    Importa||EV|fat.importa|0
    Duplica||EV|fat.duplica|0
    ----|EV
    Cancella||EV|||menu
      solo i Documenti||EV|fat.cancella|0
      Documenti e Aggiornamenti||EV|fat.cancella.docagg|0
      solo gli Aggiornamenti||EV|fat.cancella.agg|0
    Aggiorna Dati ...||EV|fat.aggiornadati|0
    Controllo dei Documenti||EV|fat.controllo|0
    Parametri||EV|fat.parametri|0
    Xml||EV|||menu
      Crea il Formato Elettronico (Xml)||EV|fat.xml.crea|0
      Controllo su fatturapa.gov.it||EV|xml.controllo|0
      Firma Digitale||EV|xml.firma|0
      Invio tramite pec||EV|xml.pec|0
      Archiviazione||EV|fat.xml.archiviazione|0
      Conservazione ||EV|fat.xml.conservazione|0
      Visualizzatore Fatture Elettroniche||EV|xml.visualizzatore|0
       Apri Cartella||EV|xml.cartella|0
    Importa Fattura Elettronica||EV|fat.importafe|0
    Contabilizza Fatture Elettroniche||EV|fat.contabilizza|0
    Firma Digitale||EV|xml.firma|0
  ----|EV
  Registro Vendite||EV|fat.registro|0
  Registra Incassi|F9|EV|fat.incassi|0
  ----|EV
  Vendita al Dettaglio|F8|EV|ven.dettaglio|0
  Vendita al Dettaglio per Utente||EV|||menu
    01||EV|ven.utente|1
    02||EV|ven.utente|2
    03||EV|ven.utente|3
    04||EV|ven.utente|4
    05||EV|ven.utente|5
    06||EV|ven.utente|6
    07||EV|ven.utente|7
    08||EV|ven.utente|8
    09||EV|ven.utente|9
    10||EV|ven.utente|10
    11||EV|ven.utente|11
    12||EV|ven.utente|12
    13||EV|ven.utente|13
    14||EV|ven.utente|14
    15||EV|ven.utente|15
    16||EV|ven.utente|16
    17||EV|ven.utente|17
    18||EV|ven.utente|18
    19||EV|ven.utente|19
    20||EV|ven.utente|20
    21||EV|ven.utente|21
    22||EV|ven.utente|22
    23||EV|ven.utente|23
    24||EV|ven.utente|24
    25||EV|ven.utente|25
    26||EV|ven.utente|26
    27||EV|ven.utente|27
    28||EV|ven.utente|28
    29||EV|ven.utente|29
    30||EV|ven.utente|30
    ----|EV
    Scegli Utente|F8|EV|ven.scegli|0
  ----|EV
  Visualizza doc. in PDF||EV|||menu
    Preventivi||EV|pdf.P|0
    Ordini||EV|pdf.O|0
    DdT||EV|pdf.D|0
    Fatture||EV|pdf.F|0
    Tutti||EV|pdf.|0
  Cambio Anno Contabile||EV|anno|0
A&cquisti||EV|||menu
  Ordini a Fornitore||EV|||menu
    Nuovo||EV|ofo.nuovo|0
    Modifica||EV|ofo.modifica|0
    Stampa||EV|ofo.stampa|0
    Riepilogo||EV|ofo.riepilogo|0
    ----|EV
    Riepilogo Articoli||EV|ofo.articoli|0
    Esporta||EV|ofo.esporta|0
    Importa||EV|ofo.importa|0
    Duplica||EV|ofo.duplica|0
    Evasione Parziale||EV|ofo.evasione|0
    Ricalcola Quantità in Arrivo||EV|ofo.ricalcola|0
    Azzera solo   "   "||EV|ofo.azzera|0
    ----|EV
    Cancella||EV|ofo.cancella|0
    Aggiorna Dati ...||EV|ofo.aggiornadati|0
    Controllo dei Documenti||EV|ofo.controllo|0
    Parametri||EV|ofo.parametri|0
    Trasferisci nei DdT di Acquisto||EV|tr.6|
    Trasferisci nelle Fatture di Acquisto||EV|tr.7|
  DdT di Acquisto||EV|||menu
    Nuovo||EV|dda.nuovo|0
    Modifica||EV|dda.modifica|0
    Stampa||EV|dda.stampa|0
    Riepilogo||EV|dda.riepilogo|0
    ----|EV
    Riepilogo Articoli||EV|dda.articoli|0
    Esporta||EV|dda.esporta|0
    Importa||EV|dda.importa|0
    Duplica||EV|dda.duplica|0
    ----|EV
    Cancella||EV|||menu
      solo i Documenti||EV|dda.cancella|0
      Documenti e Aggiornamenti||EV|dda.cancella.docagg|0
      solo gli Aggiornamenti||EV|dda.cancella.agg|0
    Aggiorna Dati ...||EV|dda.aggiornadati|0
    Controllo dei Documenti||EV|dda.controllo|0
    Parametri||EV|dda.parametri|0
    Trasferisci nelle Fatture di Acquisto||EV|tr.8|
  Fatture di Acquisto||EV|||menu
    Importa Fattura Elettronica||EV|faa.importafe|0
    Nuova|F11|EV|faa.nuovo|0
    Modifica||EV|faa.modifica|0
    Stampa||EV|faa.stampa|0
    Riepilogo||EV|faa.riepilogo|0
    ----|EV
    Riepilogo Articoli||EV|faa.articoli|0
    Esporta||EV|faa.esporta|0
    Importa||EV|faa.importa|0
    Duplica||EV|faa.duplica|0
    ----|EV
    Cancella||EV|||menu
      solo i Documenti||EV|faa.cancella|0
      Documenti e Aggiornamenti||EV|faa.cancella.docagg|0
      solo gli Aggiornamenti||EV|faa.cancella.agg|0
    Aggiorna Dati ...||EV|faa.aggiornadati|0
    Controllo dei Documenti||EV|faa.controllo|0
    Parametri||EV|faa.parametri|0
    Xml||EV|||menu
      Crea il Formato Elettronico (Xml)||EV|faa.xml.crea|0
      Archiviazione||EV|faa.xml.archiviazione|0
      Conservazione ||EV|faa.xml.conservazione|0
      Visualizzatore Fatture Elettroniche||EV|xml.visualizzatore|0
       Apri Cartella||EV|xml.cartella|0
  ----|EV
  Registro Acquisti||EV|faa.registro|0
  Registra Pagamenti||EV|faa.pagamenti|0
  ----|EV
  Carico Manuale|Shift+F10|EV|acq.carico|0
  Carico Manuale per Utente||EV|||menu
    01||EV|acq.utente|1
    02||EV|acq.utente|2
    03||EV|acq.utente|3
    04||EV|acq.utente|4
    05||EV|acq.utente|5
    06||EV|acq.utente|6
    07||EV|acq.utente|7
    08||EV|acq.utente|8
    09||EV|acq.utente|9
    10||EV|acq.utente|10
    11||EV|acq.utente|11
    12||EV|acq.utente|12
    13||EV|acq.utente|13
    14||EV|acq.utente|14
    15||EV|acq.utente|15
    16||EV|acq.utente|16
    17||EV|acq.utente|17
    18||EV|acq.utente|18
    19||EV|acq.utente|19
    20||EV|acq.utente|20
    21||EV|acq.utente|21
    22||EV|acq.utente|22
    23||EV|acq.utente|23
    24||EV|acq.utente|24
    25||EV|acq.utente|25
    26||EV|acq.utente|26
    27||EV|acq.utente|27
    28||EV|acq.utente|28
    29||EV|acq.utente|29
    30||EV|acq.utente|30
    ----|EV
    Scegli Utente|F10|EV|acq.scegli|0
  ----|EV
  Cambio Anno Contabile||EV|anno|0
&E/Conto||EV|||menu
  Clienti||EV|||menu
    Modifica|F12|EV|cli.ec.modifica|0
    Ricerca||EV|cli.ec.ricerca|0
    Stampa||EV|cli.ec.stampa|0
    Riepilogo||EV|cli.ec.riepilogo|0
    Cancella||EV|cli.ec.cancella|0
    Crea E/C in PDF||EV|cli.ec.pdf|0
    Registra movimento||EV|cli.ec.regmov|0
    ----|EV
    Aggiorna Dati E/C in Anagrafica||EV|cli.ec.aggiorna|0
    Riscrivi/Ottimizza||EV|cli.ec.riscrivi|0
  Fornitori||EV|||menu
    Modifica|Shift+F12|EV|for.ec.modifica|0
    Ricerca||EV|for.ec.ricerca|0
    Stampa||EV|for.ec.stampa|0
    Riepilogo||EV|for.ec.riepilogo|0
    Cancella||EV|for.ec.cancella|0
    Crea E/C in PDF||EV|for.ec.pdf|0
    Registra movimento||EV|for.ec.regmov|0
    ----|EV
    Aggiorna Dati E/C in Anagrafica||EV|for.ec.aggiorna|0
    Riscrivi/Ottimizza||EV|for.ec.riscrivi|0
&Magazzino||EV|||menu
  &Visualizza Prima Nota||EV|mag.pnmag|0
  &Inventario Manuale|Shift+F5|EV|mag.invman|0
  Inventario Automatico||EV|mag.invaut|0
  Rotazione del Magazzino||EV|mag.rotazione|0
  ----|EV
  Carica Merce da Inventario||EV|mag.caricoinv|0
  Sposta Merce fra Magazzini||EV|mag.sposta|0
  Scarica Merce  . . .||EV|mag.scarica|0
  ----|EV
  &Ricerca||EV|mag.ricerca|0
  &Grafici||EV|mag.grafici|0
  Controlla gli Articoli Sottoscorta||EV|mag.sottoscorta|0
  Quantità Attuale ...||EV|||menu
    Visualizza / Ricerca||EV|qta.visualizza|0
    Ricalcola Quantità ...||EV|qta.ricalcola|0
    Riscrivi Movimenti||EV|qta.riscrivi|0
    Azzera Campi Quantità ...||EV|qta.azzera|0
    Cancella Movimenti||EV|qta.cancella|0
  ----|EV
  Stampa Listino Prezzi||EV|mag.listino|0
  Listino Personalizzato||EV|mag.listinopers|0
  Stampa Clienti con Listino Person.||EV|mag.clientilistino|0
  Produzione||EV|||menu
    Inserisci Distinta Base||EV|mag.insdb|0
    Modifica Distinta Base||EV|mag.moddb|0
    Produzione Manuale||EV|mag.produzione|0
    Stampa articoli con D. Base||EV|mag.stampadb|0
    Aggiorna Costi di Produzione||EV|mag.costiprod|0
    Schede di Produzione||EV|mag.schedeprod|0
    ----|EV
    Trasforma D.B. prec. al 2011||EV|mag.trasformadb|0
  &Calcola/Aggiorna||EV|||menu
    Prezzo di Listino||EV|calc.prezzo|0
    Media delle Vendite||EV|calc.media|0
    Scorta Minima||EV|calc.scorta|0
    Quantità Iniziale||EV|calc.qtainiziale|0
    Listino Personalizzato||EV|calc.listinopers|0
    Inventario||EV|||menu
      Calcola Dati per Inventario||EV|inv.calcola|0
      Riporta Saldi iniziali nel Magazzino||EV|inv.riporta|0
    Riallinea Magazzino||EV|mag.riallinea|0
  ----|EV
  Riscrivi Prima Nota||EV|mag.riscrivipn|0
  Cancella Prima Nota||EV|mag.cancellapn|0
&P. nota||EV|||menu
  N ...||EV|pn.scegli|0
  &Scegli Conto||EV|pn.scegli|0
  ----|EV
  &Apri Scheda di P.N.||EV|pn.apri|0
  Mese prec||EV|pn.meseprec|0
  Mese att||EV|pn.meseatt|0
  Registrazioni di P.N.||EV|pn.registrazioni|0
  ----|EV
  &Bilancio||EV|pn.bilancio|0
  &Grafici||EV|pn.grafici|0
  &Ricerca||EV|pn.ricerca|0
  Saldi &Mensili||EV|pn.saldi|0
  &Totali Conti||EV|pn.totali|0
  &Riepilogo||EV|pn.riepilogo|0
  Registri e Liquidazione IVA||EV|pn.iva|0
  ----|EV
  Codici Mo&vimento||EV|pn.codici|0
  &Conti||EV|pn.conti|0
  Modifica da .. a||EV|pn.modificada|0
  Cancella||EV|pn.cancella|0
&Scadenze||EV|||menu
  &Modifica||EV|sc.modifica|0
  &Ricerca||EV|sc.ricerca|0
  &Cancella||EV|sc.cancella|0
  ----|EV
  &Odierne||EV|sc.odierne|0
  S&ettimanali||EV|sc.settimanali|0
  Me&nsili||EV|sc.mensili|0
  In ... scadenza||EV|sc.inscadenza|0
  ----|EV
  Riepilogo||EV|sc.riepilogo|0
  &Scadenzari||EV|sc.scadenzari|0
A&nalisi||EV|||menu
  &Prima Nota Contabile||EV|an.pnota|0
  Prima Nota &Magazzino||EV|an.magazzino|0
  Documenti||EV|an.documenti|0
  ----|EV
  Archivio Clienti||EV|cli.analisi|0
  Archivio Fornitori||EV|for.analisi|0
  Archivio Articoli||EV|art.analisi|0
  Analisi||EV|per.analisi|0
  ----|EV
  Variazione sul Magazzino||EV|an.varmag|0
  Variazione sui Documenti||EV|an.vardoc|0
  Riepilogo Mensile Magazzino||EV|an.riepmag|0
  ----|EV
  &Calcolatrice||EV|calcolatrice|0
A&rchivi||EV|||menu
  &Clienti||EV|||menu
    Dati  Campi||EV|cli.campi.dati|0
    Rinomina  Campi||EV|cli.campi.rinomina|0
    Attiva  Campi||EV|cli.campi.attiva|0
    Assegna  Campi||EV|cli.campi.assegna|0
    ----|EV
    Lunghezza  Campi||EV|cli.campi.lunghezza|0
    Cancella  Campi||EV|cli.campi.cancella|0
    Aggiungi  Campi||EV|cli.campi.aggiungi|0
    Sposta  Campi||EV|cli.campi.sposta|0
    ----|EV
    Importa ...||EV|cli.importa|0
    Aggiorna ...||EV|cli.aggiorna|0
    Parametri ...||EV|cli.parametri|0
  &Fornitori||EV|||menu
    Dati  Campi||EV|for.campi.dati|0
    Rinomina  Campi||EV|for.campi.rinomina|0
    Attiva  Campi||EV|for.campi.attiva|0
    Assegna  Campi||EV|for.campi.assegna|0
    ----|EV
    Lunghezza  Campi||EV|for.campi.lunghezza|0
    Cancella  Campi||EV|for.campi.cancella|0
    Aggiungi  Campi||EV|for.campi.aggiungi|0
    Sposta  Campi||EV|for.campi.sposta|0
    ----|EV
    Importa ...||EV|for.importa|0
    Aggiorna ...||EV|for.aggiorna|0
    Parametri ...||EV|for.parametri|0
  &Articoli||EV|||menu
    Dati  Campi||EV|art.campi.dati|0
    Rinomina  Campi||EV|art.campi.rinomina|0
    Attiva  Campi||EV|art.campi.attiva|0
    Assegna  Campi||EV|art.campi.assegna|0
    ----|EV
    Lunghezza  Campi||EV|art.campi.lunghezza|0
    Cancella  Campi||EV|art.campi.cancella|0
    Aggiungi  Campi||EV|art.campi.aggiungi|0
    Sposta  Campi||EV|art.campi.sposta|0
    ----|EV
    Importa ...||EV|art.importa|0
    Aggiorna ...||EV|art.aggiorna|0
    Parametri ...||EV|art.parametri|0
  Personale||EV|||menu
    Dati  Campi||EV|per.campi.dati|0
    Rinomina  Campi||EV|per.campi.rinomina|0
    Attiva  Campi||EV|per.campi.attiva|0
    Assegna  Campi||EV|per.campi.assegna|0
    ----|EV
    Lunghezza  Campi||EV|per.campi.lunghezza|0
    Cancella  Campi||EV|per.campi.cancella|0
    Aggiungi  Campi||EV|per.campi.aggiungi|0
    Sposta  Campi||EV|per.campi.sposta|0
    ----|EV
    Importa ...||EV|per.importa|0
    Aggiorna ...||EV|per.aggiorna|0
    Parametri ...||EV|per.parametri|0
  ----|EV
  Duplica  Archivio||EV|arc.duplica|0
  Rinomina  Archivio||EV|arc.rinomina|0
  Copia Elementi||EV|arc.copia|0
  Crea Nuovo  Archivio||EV|arc.nuovo|0
  Cancella Archivio||EV|arc.cancella|0
&Tabelle||EV|||menu
    Articoli||EV|||menu
    Aliquote IVA||EV|tab.art.iva|0
    Unità di Misura||EV|tab.art.um|0
    Sconti sulle Vendite||EV|tab.art.scontiv|0
    Sconti sugli Acquisti||EV|tab.art.scontia|0
    Taglia-Misura||EV|tab.art.taglia|0
    Colore||EV|tab.art.colore|0
    Ricarico in %||EV|tab.art.ricarico|0
    ----|EV
    Tipo Artc||EV|cat.6|0
    Cod Artc 1||EV|cat.3|0
    Cod Artc 2||EV|cat.4|0
    Cod Artc 3||EV|cat.5|0
    ----|EV
    Prezzi x Quantità||EV|tab.art.prezziqta|0
    Scegli ...||EV|tab.art.scegli|0
    Clienti||EV|||menu
    Condizioni di Pagamento||EV|tab.cli.pagamento|0
    Sconti||EV|tab.cli.sconti|0
    Listino||EV|tab.cli.listino|0
    Destinazione Merce||EV|tab.cli.destinazione|0
    ----|EV
    Cod Cli 1t||EV|cat.0|0
    Cod Cli 2t||EV|cat.1|0
    Cod Cli 3t||EV|cat.2|0
    ----|EV
    Scadenze||EV|tab.cli.scadenze|0
    Incassi||EV|tab.cli.incassi|0
    Scegli ...||EV|tab.cli.scegli|0
    Fornitori||EV|||menu
    Condizioni di Pagamento||EV|tab.for.pagamento|0
    Sconti||EV|tab.for.sconti|0
    Listino||EV|tab.for.listino|0
    Scadenze||EV|tab.for.scadenze|0
    Pagamenti||EV|tab.for.pagamenti|0
    Scegli ...||EV|tab.for.scegli|0
&Utilità||EV|||menu
  &Parametri||EV|||menu
    Vendita||EV|||menu
      Preventivi||EV|pre.parametri.utilita|0
      Ordini||EV|ord.parametri.utilita|0
      DdT||EV|ddt.parametri.utilita|0
      Fatture||EV|fat.parametri.utilita|0
    Acquisto||EV|||menu
      Ordini a Fornitore||EV|ofo.parametri.utilita|0
      DdT di Acquisto||EV|dda.parametri.utilita|0
      Fatture di Acquisto||EV|faa.parametri.utilita|0
    ----|EV
    Vendita al dettaglio||EV|par.dettaglio|0
    Carico prodotti||EV|par.carico|0
    ----|EV
    Magazzino||EV|||menu
      Carica Merce da Inventario||EV|par.caricoinv|0
      Sposta Merce fra Magazzini||EV|par.sposta|0
      Scarica Merce  . . .||EV|par.scarica|0
    ----|EV
    Archivio||EV|||menu
      &Clienti||EV|cli.parametri|0
      &Fornitori||EV|for.parametri|0
      &Articoli||EV|art.parametri|0
      Personale||EV|per.parametri|0
    Importa ...||EV|||menu
      Dati Sistema||EV|par.importa.sistema|0
      Personalizzazione||EV|par.importa.personalizzazione|0
  &Dati Sistema||EV|ut.datisistema|0
  Dati Azienda||EV|ut.datiazienda|0
  Seleziona Azienda|F5|EV|ut.selezionaazienda|0
  Configurazione Iniziale del Programma||EV|ut.configurazione|0
  ----|EV
  Scegli Lingua||EV|ut.lingua|0
  Personalizza Lingua||EV|ut.personalizzalingua|0
  Word Interno||EV|ut.word|0
  &Codici Scadenze||EV|ut.codiciscadenze|0
  &Calcolatrice||EV|calcolatrice|0
  ----|EV
  Log Programma||EV|||menu
    Anagrafica||EV|log.1|0
    Vendite/Acquisti||EV|log.2|0
    Estratti Conto||EV|log.3|0
    Magazzino||EV|log.4|0
    Prima Nota||EV|log.5|0
    Scadenze||EV|log.6|0
    Quantità Attuale||EV|log.8|0
    Opzioni Selezionate||EV|||menu
      Anno in corso||EV|log.opzioni.corrente|0
      Anno precedente||EV|log.opzioni.precedente|0
      Anno Contabile||EV|log.opzioni.contabile|0
    Schede di Produzione||EV|log.schedeprod|0
    Documenti||EV|log.documenti|0
    Posizione Finestra||EV|log.posizione|0
  Lista Errori||EV|ut.listaerrori|0
  Controllo Accessi||EV|ut.controlloaccessi|0
  Metti in Pausa|Ctrl+Z|EV|ut.pausa|0
  ----|EV
  &Salvataggio Dati||EV|ut.salvataggio|0
  Esporta Archivi||EV|ut.esporta|0
  Importa e Ripristina Archivi||EV|ut.ripristina|0
  Importa da ... Brisola||EV|ut.importa.brisola|0
  Importa da ... Kestrale||EV|ut.importa.kestrale|0
  Importa da ... Tarni||EV|ut.importa.tarni|0
  Converti Dati Versione Precedente||EV|ut.converti|0
  ----|EV
  Sblocca Archivi||EV|ut.sblocca|0
  Controllo Archivi||EV|ut.controlloarchivi|0
  Esportazione Dati per E-commerce||EV|ut.ecommerce|0
  Apri Cartella ...||EV|||menu
    Livello superiore||EV|dir.superiore|0
    Programma||EV|dir.programma|0
    Archivi||EV|dir.archivi|0
    di Scambio (Pdf)||EV|dir.scambio|0
    Fatture Elettroniche||EV|xml.cartella|0
Identifica Cliente||EV|cli.identifica|
Gestisci Cliente||EV|cli.gestisci|
Assistenza||EV|||menu
  Avvia Teleassistenza||EV|help.teleassistenza|0
  Informazioni||EV|help.telefonica|0
&Help||EV|||menu
  Manuale|Ctrl+M|EV|help.manuale|0
  Manuale in "PDF"||EV|help.manualepdf|0
  Cerca Parametro||EV|ut.cercaparametro|0
  Video Corsi su YouTube||EV|help.video|0
  ----|EV
  Avvia Teleassistenza|F10|EV|help.teleassistenza|0
  Scarica software per Teleassistenza||EV|help.scaricateleassistenza|0
  Assistenza Telefonica||EV|help.telefonica|0
  Invio Dati in Assistenza||EV|help.invio|0
  ----|EV
  Aggiornamenti online||EV|help.aggiornamenti|0
  Elenco Aggiornamenti||EV|help.elenco|0
  Come utilizzarlo su una chiavetta USB||EV|help.usb|0
  Come disinstallare il Programma||EV|help.disinstalla|0
  Specifiche Tecniche FatturaPA||EV|help.fatturapa|0
  Caratteristiche del programma||EV|help.caratteristiche|0
  ----|EV
  &Versione||EV|help.versione|0
tool 0/0 Nuovo|EV|cli.nuovo
tool 0/0 Modifica|EV|cli.modifica
tool 0/0 Visualizza|EV|cli.visualizza
tool 0/0 Stampa|EV|cli.stampa
tool 0/1 Nuovo|EV|for.nuovo
tool 0/1 Modifica|EV|for.modifica
tool 0/1 Visualizza|EV|for.visualizza
tool 0/1 Stampa|EV|for.stampa
tool 0/2 Nuovo|EV|art.nuovo
tool 0/2 Modifica|EV|art.modifica
tool 0/2 Visualizza|EV|art.visualizza
tool 0/2 Stampa|EV|art.stampa
tool 0/3 Nuovo|EV|per.nuovo
tool 0/3 Modifica|EV|per.modifica
tool 0/3 Visualizza|EV|per.visualizza
tool 0/3 Stampa|EV|per.stampa
tool 0/4  Apri |EV|per.apri
tool 1/0 Nuovo|EV|pre.nuovo
tool 1/0 Modifica|EV|pre.modifica
tool 1/0 Stampa|EV|pre.stampa
tool 1/0 Riepilogo|EV|pre.riepilogo
tool 1/1 Nuovo|EV|ord.nuovo
tool 1/1 Modifica|EV|ord.modifica
tool 1/1 Stampa|EV|ord.stampa
tool 1/1 Riepilogo|EV|ord.riepilogo
tool 1/2 Nuovo|EV|ddt.nuovo
tool 1/2 Modifica|EV|ddt.modifica
tool 1/2 Stampa|EV|ddt.stampa
tool 1/2 Riepilogo|EV|ddt.riepilogo
tool 1/3 Nuova|EV|fat.nuovo
tool 1/3 Modifica|EV|fat.modifica
tool 1/3 Stampa|EV|fat.stampa
tool 1/3 Riepilogo|EV|fat.riepilogo
tool 1/3 Xml|EV|
tool 1/4 Dettaglio|EV|ven.dettaglio
tool 1/4 Incassi|EV|fat.incassi
tool 2/0   Nuovo  |EV|ofo.nuovo
tool 2/0 Modifica |EV|ofo.modifica
tool 2/0  Stampa |EV|ofo.stampa
tool 2/0 Riepilogo|EV|ofo.riepilogo
tool 2/1 Nuovo|EV|dda.nuovo
tool 2/1 Modifica|EV|dda.modifica
tool 2/1  Stampa |EV|dda.stampa
tool 2/1 Riepilogo|EV|dda.riepilogo
tool 2/2 Importa|EV|faa.importafe
tool 2/2   Nuova  |EV|faa.nuovo
tool 2/2 Modifica |EV|faa.modifica
tool 2/2 Stampa|EV|faa.stampa
tool 2/2 Riepilogo|EV|faa.riepilogo
tool 2/2 Xml|EV|
tool 2/3   Carico  |EV|acq.carico
tool 2/3 Pagamento|EV|faa.pagamenti
tool 3/0  Modifica |EV|cli.ec.modifica
tool 3/0  Ricerca |EV|cli.ec.ricerca
tool 3/0  Stampa |EV|cli.ec.stampa
tool 3/0   PDF  |EV|cli.ec.pdf
tool 3/0 Riepilogo|EV|cli.ec.riepilogo
tool 3/0 Reg. mov.|EV|cli.ec.regmov
tool 3/1  Modifica |EV|for.ec.modifica
tool 3/1  Ricerca |EV|for.ec.ricerca
tool 3/1  Stampa |EV|for.ec.stampa
tool 3/1   PDF  |EV|for.ec.pdf
tool 3/1 Riepilogo|EV|for.ec.riepilogo
tool 3/1 Reg. mov.|EV|for.ec.regmov
tool 4/0 P.N.Mag.|EV|mag.pnmag
tool 4/0 Inventario Man.|EV|mag.invman
tool 4/0 Inventario Aut.|EV|mag.invaut
tool 4/0 Rotazione|EV|mag.rotazione
tool 4/1 Ricerca|EV|mag.ricerca
tool 4/1  Grafici |EV|mag.grafici
tool 4/2 Listino Pers.|EV|mag.listinopers
tool 4/3 Ins. D.B.|EV|mag.insdb
tool 4/3 Mod. D.B.|EV|mag.moddb
tool 4/3 Lancio Prod.|EV|mag.produzione
tool 4/3 Schede Prod.|EV|mag.schedeprod
tool 5/0    Apri   |EV|pn.apri
tool 5/0 Mese pr|EV|pn.meseprec
tool 5/0 Mese at|EV|pn.meseatt
tool 5/0 Reg.P.N.|EV|pn.registrazioni
tool 5/0 Bilancio|EV|pn.bilancio
tool 5/0  Grafici |EV|pn.grafici
tool 5/0 Ricerca|EV|pn.ricerca
tool 5/1   Saldi  |EV|pn.saldi
tool 5/1  Totali |EV|pn.totali
tool 5/2 |EV|
tool 5/3 Codici|EV|pn.codici
tool 5/3   Conti  |EV|pn.conti
tool 6/0 Modifica|EV|sc.modifica
tool 6/0 Ricerca|EV|sc.ricerca
tool 6/0 Riepilogo|EV|sc.riepilogo
tool 6/1 Odierne|EV|sc.odierne
tool 6/1 Settimanali|EV|sc.settimanali
tool 6/1 Mensili|EV|sc.mensili
tool 6/1 In ... scadenza|EV|sc.inscadenza
tool 6/2 Scadenzari|EV|sc.scadenzari
tool 7/0 P. nota|EV|an.pnota
tool 7/0 Magazzino|EV|an.magazzino
tool 7/0 Documenti|EV|an.documenti
tool 7/1 Clienti|EV|cli.analisi
tool 7/1 Fornitori|EV|for.analisi
tool 7/1 Articoli|EV|art.analisi
tool 7/1 Personale|EV|per.analisi
tool 7/2 Var. Mag.|EV|an.varmag
tool 7/2 Var. Doc.|EV|an.vardoc
tool 7/2 Riepilogo|EV|an.riepmag
outlook 0 A n a g r a f i c a|EV
outlook 0/0 C L I E N T I|EV|title|-1|
outlook 0/1 Nuovo|EV||-1|cli.nuovo
outlook 0/2 Modifica|EV||-1|cli.modifica
outlook 0/3 Visualizza|EV||-1|cli.visualizza
outlook 0/4 Stampa|EV||-1|cli.stampa
outlook 0/5 F O R N I T O R I|EV|title|-1|
outlook 0/6 Nuovo|EV||-1|for.nuovo
outlook 0/7 Modifica|EV||-1|for.modifica
outlook 0/8 Visualizza|EV||-1|for.visualizza
outlook 0/9 Stampa|EV||-1|for.stampa
outlook 0/10 A R T I C O L I|EV|title|-1|
outlook 0/11 Nuovo|EV||-1|art.nuovo
outlook 0/12 Modifica|EV||-1|art.modifica
outlook 0/13 Visualizza|EV||-1|art.visualizza
outlook 0/14 Stampa|EV||-1|art.stampa
outlook 0/15 PERSONALE|EV|title|-1|
outlook 0/16 Nuovo|EV||-1|per.nuovo
outlook 0/17 Modifica|EV||-1|per.modifica
outlook 0/18 Visualizza|EV||-1|per.visualizza
outlook 0/19 Stampa|EV||-1|per.stampa
outlook 0/20 Apri|EV||-1|per.apri
outlook 1 V e n d i t e|EV
outlook 1/0 |EV||-1|ven.dettaglio
outlook 1/1 |EV||-1|fat.incassi
outlook 1/2 |EV||-1|
outlook 1/3 |EV||-1|pre.nuovo
outlook 1/4 |EV||-1|pre.modifica
outlook 1/5 |EV||-1|pre.stampa
outlook 1/6 |EV||-1|pre.riepilogo
outlook 1/7 |EV||-1|
outlook 1/8 |EV||-1|ord.nuovo
outlook 1/9 |EV||-1|ord.modifica
outlook 1/10 |EV||-1|ord.stampa
outlook 1/11 |EV||-1|ord.riepilogo
outlook 1/12 |EV||-1|
outlook 1/13 |EV||-1|ddt.nuovo
outlook 1/14 |EV||-1|ddt.modifica
outlook 1/15 |EV||-1|ddt.stampa
outlook 1/16 |EV||-1|ddt.riepilogo
outlook 1/17 |EV||-1|
outlook 1/18 |EV||-1|fat.nuovo
outlook 1/19 |EV||-1|fat.modifica
outlook 1/20 |EV||-1|fat.stampa
outlook 1/21 |EV||-1|fat.riepilogo
outlook 2 A c q u i s t i|EV
outlook 2/0 |EV||-1|acq.carico
outlook 2/1 |EV||-1|mag.caricoinv
outlook 2/2 |EV||-1|faa.pagamenti
outlook 2/3 |EV||-1|
outlook 2/4 |EV||-1|ofo.nuovo
outlook 2/5 |EV||-1|ofo.modifica
outlook 2/6 |EV||-1|ofo.stampa
outlook 2/7 |EV||-1|ofo.riepilogo
outlook 2/8 |EV||-1|
outlook 2/9 |EV||-1|dda.nuovo
outlook 2/10 |EV||-1|dda.modifica
outlook 2/11 |EV||-1|dda.stampa
outlook 2/12 |EV||-1|dda.riepilogo
outlook 2/13 |EV||-1|
outlook 2/14 |EV||-1|faa.importafe
outlook 2/15 |EV||-1|faa.nuovo
outlook 2/16 |EV||-1|faa.modifica
outlook 2/17 |EV||-1|faa.stampa
outlook 2/18 |EV||-1|faa.riepilogo
outlook 3 E s t r a t t i   C o n t o|EV
outlook 3/0 C L I E N T I|EV|title|-1|
outlook 3/1 Modifica|EV||-1|cli.ec.modifica
outlook 3/2 Ricerca|EV||-1|cli.ec.ricerca
outlook 3/3 Stampa|EV||-1|cli.ec.stampa
outlook 3/4 Crea E/C in PDF|EV||-1|cli.ec.pdf
outlook 3/5 Riepilogo|EV||-1|cli.ec.riepilogo
outlook 3/6 Registra Movimento|EV||-1|cli.ec.regmov
outlook 3/7 F O R N I T O R I|EV|title|-1|
outlook 3/8 Modifica|EV||-1|for.ec.modifica
outlook 3/9 Ricerca|EV||-1|for.ec.ricerca
outlook 3/10 Stampa|EV||-1|for.ec.stampa
outlook 3/11 Crea E/C in PDF|EV||-1|for.ec.pdf
outlook 3/12 Riepilogo|EV||-1|for.ec.riepilogo
outlook 3/13 Registra Movimento|EV||-1|for.ec.regmov
outlook 4 M a g a z z i n o|EV
outlook 4/0 Prima Nota|EV||-1|mag.pnmag
outlook 4/1 Inventario Manuale|EV||-1|mag.invman
outlook 4/2 Inventario Automatico|EV||-1|mag.invaut
outlook 4/3 Rotazione del Magazzino|EV||-1|mag.rotazione
outlook 4/4 Ricerca|EV||-1|mag.ricerca
outlook 4/5 Grafici|EV||-1|mag.grafici
outlook 4/6 Listino Personalizzato|EV||-1|mag.listinopers
outlook 4/7 Inserisci Distinta Base|EV||-1|mag.insdb
outlook 4/8 Modifica Distinta Base|EV||-1|mag.moddb
outlook 4/9 Lancio della Produzione|EV||-1|mag.produzione
outlook 4/10 Schede di Produzione|EV||-1|mag.schedeprod
outlook 5 P r i m a    N o t a|EV
outlook 5/0 . . .|EV||-1|pn.scegli
outlook 5/1 Scegli Conto|EV||-1|pn.scegli
outlook 5/2 Apri Scheda di P.N.|EV||-1|pn.apri
outlook 5/3 Mese pr|EV||-1|pn.meseprec
outlook 5/4 Mese att|EV||-1|pn.meseatt
outlook 5/5 Registrazioni di P.N.|EV||-1|pn.registrazioni
outlook 5/6 Bilancio|EV||-1|pn.bilancio
outlook 5/7 Grafici|EV||-1|pn.grafici
outlook 5/8 Ricerca|EV||-1|pn.ricerca
outlook 5/9 Saldi Mensili/Trim.|EV||-1|pn.saldi
outlook 5/10 Totali Conti|EV||-1|pn.totali
outlook 5/11 Codici Movimento|EV||-1|pn.codici
outlook 5/12 Conti|EV||-1|pn.conti
outlook 6 S c a d e n z e|EV
outlook 6/0 Modifica|EV||-1|sc.modifica
outlook 6/1 Ricerca|EV||-1|sc.ricerca
outlook 6/2 Riepilogo|EV||-1|sc.riepilogo
outlook 6/3 ... in Giornata|EV||-1|sc.odierne
outlook 6/4 ... in Settimana|EV||-1|sc.settimanali
outlook 6/5 ... nel Mese|EV||-1|sc.mensili
outlook 6/6 In ... Scadenza|EV||-1|sc.inscadenza
outlook 6/7 Scadenzari|EV||-1|sc.scadenzari
outlook 7 A n a l i s i  dei  D a t i|EV
outlook 7/0 Prima Nota Contabile|EV||-1|an.pnota
outlook 7/1 Prima Nota Magazzino|EV||-1|an.magazzino
outlook 7/2 Documenti|EV||-1|an.documenti
outlook 7/3 Archivio Clienti|EV||-1|cli.analisi
outlook 7/4 Archivio Fornitori|EV||-1|for.analisi
outlook 7/5 Archivio Articoli|EV||-1|art.analisi
outlook 7/6 Archivio Personale|EV||-1|per.analisi
outlook 7/7 Variazione sul Magazzino|EV||-1|an.varmag
outlook 7/8 Variazione sui Documenti|EV||-1|an.vardoc
outlook 7/9 Riepilogo Mensile|EV||-1|an.riepmag
outlook 7/10 Calcolatrice|EV||-1|calcolatrice
== single station
2     Clienti||EV|||menu
15     Email||ev|cli.email|0
19     Fornitori||EV|||menu
32     Email||ev|for.email|0
36     Articoli||EV|||menu
50     Email||ev|art.email|0
54     ----|ev
55     Importa Articoli||ev|art.importa.articoli|0
56     Aggiorna prezzi||ev|art.aggiorna.prezzi|0
57   Personale||ev|||menu
70     Email||ev|per.email|0
77     Categoria A||EV|cat.0|0
78     Categoria B||EV|cat.1|0
79     Categoria C||EV|cat.2|0
81     Cat. Merceologica||EV|cat.6|0
82     Categoria A||EV|cat.3|0
83     Categoria B||EV|cat.4|0
84     Cat. C o Magazzino||EV|cat.5|0
119     Ricalcola Quantità Impegnata||ev|ord.ricalcola|0
120     Azzera solo   "   "||ev|ord.azzera|0
172       Crea il Formato Elettronico (Xml)||ev|fat.xml.crea|0
188   Vendita al Dettaglio per Utente||ev|||menu
220     Scegli Utente||EV|ven.scegli|0
241     Ricalcola Quantità in Arrivo||ev|ofo.ricalcola|0
242     Azzera solo   "   "||ev|ofo.azzera|0
289       Crea il Formato Elettronico (Xml)||ev|faa.xml.crea|0
299   Carico Manuale per Utente||ev|||menu
331     Scegli Utente||EV|acq.scegli|0
345     Riscrivi/Ottimizza||ev|cli.ec.riscrivi|0
356     Riscrivi/Ottimizza||ev|for.ec.riscrivi|0
388     Trasforma D.B. prec. al 2011||ev|mag.trasformadb|0
407   P.N. di Novembre||EV|pn.meseprec|0
408   P.N. di Dicembre||EV|pn.meseatt|0
419   Codici Mo&vimento||EV|pn.codici|10
443   Analisi||ev|per.analisi|0
451     Clienti||EV|||menu
465     Fornitori||EV|||menu
479     Articoli||EV|||menu
493   Personale||ev|||menu
517     Sconti sulle Vendite||ev|tab.art.scontiv|0
518     Sconti sugli Acquisti||ev|tab.art.scontia|0
519     Taglia-Misura||ev|tab.art.taglia|0
520     Colore||ev|tab.art.colore|0
521     Ricarico in %||ev|tab.art.ricarico|0
523     Cat. Merceologica||ev|cat.6|0
524     Categoria A||ev|cat.3|0
525     Categoria B||ev|cat.4|0
526     Cat. C o Magazzino||ev|cat.5|0
528     Prezzi x Quantità||ev|tab.art.prezziqta|0
531     Condizioni di Pagamento||ev|tab.cli.pagamento|0
532     Sconti||ev|tab.cli.sconti|0
533     Listino||ev|tab.cli.listino|0
534     Destinazione Merce||ev|tab.cli.destinazione|0
536     Categoria A||ev|cat.0|0
537     Categoria B||ev|cat.1|0
538     Categoria C||ev|cat.2|0
540     Scadenze||eV|tab.cli.scadenze|0
544     Condizioni di Pagamento||ev|tab.for.pagamento|0
545     Sconti||ev|tab.for.sconti|0
546     Listino||ev|tab.for.listino|0
571       Clienti||EV|cli.parametri|0
572       Fornitori||EV|for.parametri|0
573       Articoli||EV|art.parametri|0
574       Personale||ev|per.parametri|0
581   Configurazione Iniziale del Programma||ev|ut.configurazione|0
589   Log Programma||ev|||menu
606   Metti in Pausa|Ctrl+Z|ev|ut.pausa|0
611   Importa da ... Brisola||ev|ut.importa.brisola|0
612   Importa da ... Kestrale||ev|ut.importa.kestrale|0
613   Importa da ... Tarni||ev|ut.importa.tarni|0
614   Converti Dati Versione Precedente||ev|ut.converti|0
616   Sblocca Archivi||ev|ut.sblocca|0
627 Assistenza||ev|||menu
628   Avvia Teleassistenza||ev|help.teleassistenza|0
636   Avvia Teleassistenza|F10|ev|help.teleassistenza|0
661 tool 0/3 Nuovo|ev|per.nuovo
662 tool 0/3 Modifica|ev|per.modifica
663 tool 0/3 Visualizza|ev|per.visualizza
664 tool 0/3 Stampa|ev|per.stampa
665 tool 0/4  Apri |ev|per.apri
706 tool 3/0 Reg. mov.|ev|cli.ec.regmov
712 tool 3/1 Reg. mov.|ev|for.ec.regmov
725 tool 5/0 Novembr|EV|pn.meseprec
726 tool 5/0 Dicembr|EV|pn.meseatt
750 tool 7/1 Personale|ev|per.analisi
755 outlook 0/0     C L I E N T I |EV|title|-1|
760 outlook 0/5     F O R N I T O R I |EV|title|-1|
765 outlook 0/10     A R T I C O L I |EV|title|-1|
770 outlook 0/15 |eV|title|-1|
771 outlook 0/16 |eV||-1|per.nuovo
772 outlook 0/17 |eV||-1|per.modifica
773 outlook 0/18 |eV||-1|per.visualizza
774 outlook 0/19 |eV||-1|per.stampa
775 outlook 0/20 |eV||-1|per.apri
779 outlook 1/2 P R E V E N T I V I |EV||-1|
820 outlook 3/0     C L I E N T I |EV|title|-1|
826 outlook 3/6 |eV||-1|cli.ec.regmov
827 outlook 3/7     F O R N I T O R I |EV|title|-1|
833 outlook 3/13 |eV||-1|for.ec.regmov
840 outlook 4/5 Grafici|EV||55|mag.grafici
842 outlook 4/7 Inserisci Distinta Base|EV||82|mag.insdb
843 outlook 4/8 Modifica Distinta Base|EV||116|mag.moddb
844 outlook 4/9 Lancio della Produzione|EV||83|mag.produzione
845 outlook 4/10 Schede di Produzione|EV||137|mag.schedeprod
850 outlook 5/3 Novembre|EV||-1|pn.meseprec
851 outlook 5/4 Dicembre|EV||-1|pn.meseatt
858 outlook 5/11 Codici Movimento|EV||10|pn.codici
876 outlook 7/6 |eV||-1|per.analisi
== client without right 26, reserved on, production off, e-invoice options
2     Clienti||EV|||menu
7     Cancella||eV|cli.cancella|0
9     Modifica Rapida|Ctrl+F2|eV|cli.rapida|0
10     Serie di Mod. Rapide||eV|cli.serie|0
11     Ordina||eV|cli.ordina|0
15     Email||ev|cli.email|0
19     Fornitori||EV|||menu
24     Cancella||eV|for.cancella|0
26     Modifica Rapida|Ctrl+F3|eV|for.rapida|0
27     Serie di Mod. Rapide||eV|for.serie|0
28     Ordina||eV|for.ordina|0
32     Email||ev|for.email|0
36     Articoli||EV|||menu
42     Cancella||eV|art.cancella|0
44     Modifica Rapida|Ctrl+F4|eV|art.rapida|0
45     Serie di Mod. Rapide||eV|art.serie|0
46     Ordina||eV|art.ordina|0
50     Email||ev|art.email|0
57   Personale||ev|||menu
62     Cancella||eV|per.cancella|0
64     Modifica Rapida||eV|per.rapida|0
65     Serie di Mod. Rapide||eV|per.serie|0
70     Email||ev|per.email|0
77     Categoria A||EV|cat.0|0
78     Categoria B||EV|cat.1|0
79     Categoria C||EV|cat.2|0
81     Cat. Merceologica||EV|cat.6|0
82     Categoria A||EV|cat.3|0
83     Categoria B||EV|cat.4|0
84     Cat. C o Magazzino||EV|cat.5|0
119     Ricalcola Quantità Impegnata||ev|ord.ricalcola|0
120     Azzera solo   "   "||ev|ord.azzera|0
172       Crea il Formato Elettronico (Xml)||ev|fat.xml.crea|0
188   Vendita al Dettaglio per Utente||ev|||menu
220     Scegli Utente||EV|ven.scegli|0
241     Ricalcola Quantità in Arrivo||ev|ofo.ricalcola|0
242     Azzera solo   "   "||ev|ofo.azzera|0
289       Crea il Formato Elettronico (Xml)||ev|faa.xml.crea|0
299   Carico Manuale per Utente||ev|||menu
331     Scegli Utente||EV|acq.scegli|0
380   Produzione||ev|||menu
385     Aggiorna Costi di Produzione||ev|mag.costiprod|0
386     Schede di Produzione||ev|mag.schedeprod|0
388     Trasforma D.B. prec. al 2011||ev|mag.trasformadb|0
407   P.N. di Novembre||EV|pn.meseprec|0
408   P.N. di Dicembre||EV|pn.meseatt|0
419   Codici Mo&vimento||EV|pn.codici|10
443   Analisi||ev|per.analisi|0
451     Clienti||EV|||menu
457     Lunghezza  Campi||eV|cli.campi.lunghezza|0
458     Cancella  Campi||eV|cli.campi.cancella|0
459     Aggiungi  Campi||eV|cli.campi.aggiungi|0
460     Sposta  Campi||eV|cli.campi.sposta|0
465     Fornitori||EV|||menu
471     Lunghezza  Campi||eV|for.campi.lunghezza|0
472     Cancella  Campi||eV|for.campi.cancella|0
473     Aggiungi  Campi||eV|for.campi.aggiungi|0
474     Sposta  Campi||eV|for.campi.sposta|0
479     Articoli||EV|||menu
485     Lunghezza  Campi||eV|art.campi.lunghezza|0
486     Cancella  Campi||eV|art.campi.cancella|0
487     Aggiungi  Campi||eV|art.campi.aggiungi|0
488     Sposta  Campi||eV|art.campi.sposta|0
493   Personale||ev|||menu
499     Lunghezza  Campi||eV|per.campi.lunghezza|0
500     Cancella  Campi||eV|per.campi.cancella|0
501     Aggiungi  Campi||eV|per.campi.aggiungi|0
502     Sposta  Campi||eV|per.campi.sposta|0
508   Duplica  Archivio||eV|arc.duplica|0
509   Rinomina  Archivio||eV|arc.rinomina|0
510   Copia Elementi||eV|arc.copia|0
511   Crea Nuovo  Archivio||eV|arc.nuovo|0
512   Cancella Archivio||eV|arc.cancella|0
517     Sconti sulle Vendite||ev|tab.art.scontiv|0
518     Sconti sugli Acquisti||ev|tab.art.scontia|0
519     Taglia-Misura||ev|tab.art.taglia|0
520     Colore||ev|tab.art.colore|0
521     Ricarico in %||ev|tab.art.ricarico|0
523     Cat. Merceologica||ev|cat.6|0
524     Categoria A||ev|cat.3|0
525     Categoria B||ev|cat.4|0
526     Cat. C o Magazzino||ev|cat.5|0
528     Prezzi x Quantità||ev|tab.art.prezziqta|0
531     Condizioni di Pagamento||ev|tab.cli.pagamento|0
532     Sconti||ev|tab.cli.sconti|0
533     Listino||ev|tab.cli.listino|0
534     Destinazione Merce||ev|tab.cli.destinazione|0
536     Categoria A||ev|cat.0|0
537     Categoria B||ev|cat.1|0
538     Categoria C||ev|cat.2|0
540     Scadenze||eV|tab.cli.scadenze|0
544     Condizioni di Pagamento||ev|tab.for.pagamento|0
545     Sconti||ev|tab.for.sconti|0
546     Listino||ev|tab.for.listino|0
571       Clienti||EV|cli.parametri|0
572       Fornitori||EV|for.parametri|0
573       Articoli||EV|art.parametri|0
574       Personale||ev|per.parametri|0
610   Importa e Ripristina Archivi||eV|ut.ripristina|0
617   Controllo Archivi||ev|ut.controlloarchivi|0
627 Assistenza||ev|||menu
628   Avvia Teleassistenza||ev|help.teleassistenza|0
636   Avvia Teleassistenza|F10|ev|help.teleassistenza|0
661 tool 0/3 Nuovo|ev|per.nuovo
662 tool 0/3 Modifica|ev|per.modifica
663 tool 0/3 Visualizza|ev|per.visualizza
664 tool 0/3 Stampa|ev|per.stampa
665 tool 0/4  Apri |ev|per.apri
666 tool 1/0 Nuovo|ev|pre.nuovo
667 tool 1/0 Modifica|ev|pre.modifica
668 tool 1/0 Stampa|ev|pre.stampa
669 tool 1/0 Riepilogo|ev|pre.riepilogo
674 tool 1/2 Nuovo|ev|ddt.nuovo
675 tool 1/2 Modifica|ev|ddt.modifica
676 tool 1/2 Stampa|ev|ddt.stampa
677 tool 1/2 Riepilogo|ev|ddt.riepilogo
683 tool 1/4 Dettaglio|ev|ven.dettaglio
685 tool 2/0   Nuovo  |ev|ofo.nuovo
686 tool 2/0 Modifica |ev|ofo.modifica
687 tool 2/0  Stampa |ev|ofo.stampa
688 tool 2/0 Riepilogo|ev|ofo.riepilogo
693 tool 2/2 Importa|ev|faa.importafe
694 tool 2/2   Nuova  |ev|faa.nuovo
695 tool 2/2 Modifica |ev|faa.modifica
696 tool 2/2 Stampa|ev|faa.stampa
697 tool 2/2 Riepilogo|ev|faa.riepilogo
698 tool 2/2 Xml|ev|
699 tool 2/3   Carico  |ev|acq.carico
706 tool 3/0 Reg. mov.|ev|cli.ec.regmov
712 tool 3/1 Reg. mov.|ev|for.ec.regmov
720 tool 4/3 Ins. D.B.|ev|mag.insdb
721 tool 4/3 Mod. D.B.|ev|mag.moddb
722 tool 4/3 Lancio Prod.|ev|mag.produzione
723 tool 4/3 Schede Prod.|ev|mag.schedeprod
725 tool 5/0 Novembr|EV|pn.meseprec
726 tool 5/0 Dicembr|EV|pn.meseatt
750 tool 7/1 Personale|ev|per.analisi
755 outlook 0/0     C L I E N T I |EV|title|-1|
760 outlook 0/5     F O R N I T O R I |EV|title|-1|
765 outlook 0/10     A R T I C O L I |EV|title|-1|
770 outlook 0/15 |eV|title|-1|
771 outlook 0/16 |eV||-1|per.nuovo
772 outlook 0/17 |eV||-1|per.modifica
773 outlook 0/18 |eV||-1|per.visualizza
774 outlook 0/19 |eV||-1|per.stampa
775 outlook 0/20 |eV||-1|per.apri
779 outlook 1/2 P R E V E N T I V I |EV||-1|
820 outlook 3/0     C L I E N T I |EV|title|-1|
826 outlook 3/6 |eV||-1|cli.ec.regmov
827 outlook 3/7     F O R N I T O R I |EV|title|-1|
833 outlook 3/13 |eV||-1|for.ec.regmov
840 outlook 4/5 Grafici|EV||55|mag.grafici
842 outlook 4/7 |eV||-1|mag.insdb
843 outlook 4/8 |eV||-1|mag.moddb
844 outlook 4/9 |eV||-1|mag.produzione
845 outlook 4/10 |eV||-1|mag.schedeprod
850 outlook 5/3 Novembre|EV||-1|pn.meseprec
851 outlook 5/4 Dicembre|EV||-1|pn.meseatt
858 outlook 5/11 Codici Movimento|EV||10|pn.codici
876 outlook 7/6 |eV||-1|per.analisi
== server with right 26, reserved off
2     Clienti||EV|||menu
15     Email||ev|cli.email|0
19     Fornitori||EV|||menu
32     Email||ev|for.email|0
36     Articoli||EV|||menu
50     Email||ev|art.email|0
54     ----|ev
55     Importa Articoli||ev|art.importa.articoli|0
56     Aggiorna prezzi||ev|art.aggiorna.prezzi|0
57   Personale||ev|||menu
70     Email||ev|per.email|0
77     Categoria A||EV|cat.0|0
78     Categoria B||EV|cat.1|0
79     Categoria C||EV|cat.2|0
81     Cat. Merceologica||EV|cat.6|0
82     Categoria A||EV|cat.3|0
83     Categoria B||EV|cat.4|0
84     Cat. C o Magazzino||EV|cat.5|0
119     Ricalcola Quantità Impegnata||ev|ord.ricalcola|0
120     Azzera solo   "   "||ev|ord.azzera|0
172       Crea il Formato Elettronico (Xml)||ev|fat.xml.crea|0
188   Vendita al Dettaglio per Utente||ev|||menu
220     Scegli Utente||EV|ven.scegli|0
229 A&cquisti||ev|||menu
241     Ricalcola Quantità in Arrivo||ev|ofo.ricalcola|0
242     Azzera solo   "   "||ev|ofo.azzera|0
289       Crea il Formato Elettronico (Xml)||ev|faa.xml.crea|0
299   Carico Manuale per Utente||ev|||menu
331     Scegli Utente||EV|acq.scegli|0
345     Riscrivi/Ottimizza||ev|cli.ec.riscrivi|0
356     Riscrivi/Ottimizza||ev|for.ec.riscrivi|0
388     Trasforma D.B. prec. al 2011||ev|mag.trasformadb|0
402 &P. nota||ev|||menu
407   P.N. di Novembre||EV|pn.meseprec|0
408   P.N. di Dicembre||EV|pn.meseatt|0
419   Codici Mo&vimento||EV|pn.codici|10
443   Analisi||ev|per.analisi|0
450 A&rchivi||ev|||menu
451     Clienti||EV|||menu
465     Fornitori||EV|||menu
479     Articoli||EV|||menu
493   Personale||ev|||menu
517     Sconti sulle Vendite||ev|tab.art.scontiv|0
518     Sconti sugli Acquisti||ev|tab.art.scontia|0
519     Taglia-Misura||ev|tab.art.taglia|0
520     Colore||ev|tab.art.colore|0
521     Ricarico in %||ev|tab.art.ricarico|0
523     Cat. Merceologica||ev|cat.6|0
524     Categoria A||ev|cat.3|0
525     Categoria B||ev|cat.4|0
526     Cat. C o Magazzino||ev|cat.5|0
528     Prezzi x Quantità||ev|tab.art.prezziqta|0
531     Condizioni di Pagamento||ev|tab.cli.pagamento|0
532     Sconti||ev|tab.cli.sconti|0
533     Listino||ev|tab.cli.listino|0
534     Destinazione Merce||ev|tab.cli.destinazione|0
536     Categoria A||ev|cat.0|0
537     Categoria B||ev|cat.1|0
538     Categoria C||ev|cat.2|0
540     Scadenze||eV|tab.cli.scadenze|0
544     Condizioni di Pagamento||ev|tab.for.pagamento|0
545     Sconti||ev|tab.for.sconti|0
546     Listino||ev|tab.for.listino|0
571       Clienti||EV|cli.parametri|0
572       Fornitori||EV|for.parametri|0
573       Articoli||EV|art.parametri|0
574       Personale||ev|per.parametri|0
581   Configurazione Iniziale del Programma||ev|ut.configurazione|0
589   Log Programma||ev|||menu
611   Importa da ... Brisola||ev|ut.importa.brisola|0
612   Importa da ... Kestrale||ev|ut.importa.kestrale|0
613   Importa da ... Tarni||ev|ut.importa.tarni|0
614   Converti Dati Versione Precedente||ev|ut.converti|0
627 Assistenza||ev|||menu
628   Avvia Teleassistenza||ev|help.teleassistenza|0
636   Avvia Teleassistenza|F10|ev|help.teleassistenza|0
661 tool 0/3 Nuovo|ev|per.nuovo
662 tool 0/3 Modifica|ev|per.modifica
663 tool 0/3 Visualizza|ev|per.visualizza
664 tool 0/3 Stampa|ev|per.stampa
665 tool 0/4  Apri |ev|per.apri
706 tool 3/0 Reg. mov.|ev|cli.ec.regmov
712 tool 3/1 Reg. mov.|ev|for.ec.regmov
725 tool 5/0 Novembr|EV|pn.meseprec
726 tool 5/0 Dicembr|EV|pn.meseatt
750 tool 7/1 Personale|ev|per.analisi
755 outlook 0/0     C L I E N T I |EV|title|-1|
760 outlook 0/5     F O R N I T O R I |EV|title|-1|
765 outlook 0/10     A R T I C O L I |EV|title|-1|
770 outlook 0/15 |eV|title|-1|
771 outlook 0/16 |eV||-1|per.nuovo
772 outlook 0/17 |eV||-1|per.modifica
773 outlook 0/18 |eV||-1|per.visualizza
774 outlook 0/19 |eV||-1|per.stampa
775 outlook 0/20 |eV||-1|per.apri
779 outlook 1/2 P R E V E N T I V I |EV||-1|
799 outlook 2 |eV
820 outlook 3/0     C L I E N T I |EV|title|-1|
826 outlook 3/6 |eV||-1|cli.ec.regmov
827 outlook 3/7     F O R N I T O R I |EV|title|-1|
833 outlook 3/13 |eV||-1|for.ec.regmov
840 outlook 4/5 Grafici|EV||55|mag.grafici
842 outlook 4/7 Inserisci Distinta Base|EV||82|mag.insdb
843 outlook 4/8 Modifica Distinta Base|EV||116|mag.moddb
844 outlook 4/9 Lancio della Produzione|EV||83|mag.produzione
845 outlook 4/10 Schede di Produzione|EV||137|mag.schedeprod
846 outlook 5 |eV
850 outlook 5/3 Novembre|EV||-1|pn.meseprec
851 outlook 5/4 Dicembre|EV||-1|pn.meseatt
858 outlook 5/11 Codici Movimento|EV||10|pn.codici
876 outlook 7/6 |eV||-1|per.analisi)picture";
