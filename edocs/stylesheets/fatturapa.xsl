<?xml version="1.0" encoding="UTF-8"?>
<!--
  zel10: an electronic invoice (FatturaPA ordinary or simplified, any version) as a plain, printable page.
  Elements are matched by their local name, so any namespace prefix (or a default namespace) is read.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- Plain ASCII with character references: the page reads the same in the view and in a saved copy,
       whatever encoding that copy is written in. -->
  <xsl:output method="html" encoding="US-ASCII" indent="yes"/>
  <xsl:decimal-format name="it" decimal-separator="," grouping-separator="."/>

  <xsl:template match="/">
    <html>
      <head>
        <title>
          <xsl:text>Fattura elettronica</xsl:text>
          <xsl:for-each select="*/*[local-name()='FatturaElettronicaBody'][1]/*[local-name()='DatiGenerali']/*[local-name()='DatiGeneraliDocumento']/*[local-name()='Numero']">
            <xsl:text> n. </xsl:text>
            <xsl:value-of select="."/>
          </xsl:for-each>
        </title>
        <style type="text/css">
          body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: #000000; background-color: #ffffff; }
          h1 { font-size: 15pt; margin-bottom: 2px; }
          h2 { font-size: 12pt; margin-top: 14px; margin-bottom: 4px; background-color: #dde4ee; }
          h3 { font-size: 10pt; margin-top: 10px; margin-bottom: 3px; }
          table { border-collapse: collapse; }
          th { background-color: #eeeeee; font-weight: bold; text-align: left; }
          td.n, th.n { text-align: right; }
          td.k { font-weight: bold; }
          p.note { font-size: 9pt; color: #444444; }
        </style>
      </head>
      <body>
        <xsl:choose>
          <xsl:when test="*[local-name()='FatturaElettronica' or local-name()='FatturaElettronicaSemplificata']">
            <xsl:apply-templates select="*" mode="invoice"/>
          </xsl:when>
          <xsl:otherwise>
            <h1>Documento non riconosciuto</h1>
            <p>
              <xsl:text>Il file non contiene una fattura elettronica (elemento principale: </xsl:text>
              <xsl:value-of select="local-name(*)"/>
              <xsl:text>).</xsl:text>
            </p>
          </xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <!-- The invoice file: its header once, then every body of the batch. -->
  <xsl:template match="*" mode="invoice">
    <xsl:variable name="simplified" select="local-name()='FatturaElettronicaSemplificata'"/>
    <xsl:variable name="header" select="*[local-name()='FatturaElettronicaHeader']"/>
    <xsl:variable name="bodies" select="*[local-name()='FatturaElettronicaBody']"/>
    <h1>
      <xsl:choose>
        <xsl:when test="$simplified">Fattura elettronica semplificata</xsl:when>
        <xsl:otherwise>Fattura elettronica</xsl:otherwise>
      </xsl:choose>
    </h1>
    <p class="note">
      <xsl:text>Versione </xsl:text>
      <xsl:value-of select="@versione"/>
      <xsl:if test="count($bodies) &gt; 1">
        <xsl:text> - lotto di </xsl:text>
        <xsl:value-of select="count($bodies)"/>
        <xsl:text> documenti</xsl:text>
      </xsl:if>
    </p>

    <table border="1" cellspacing="0" cellpadding="4" width="100%">
      <tr>
        <th width="50%">Cedente / Prestatore</th>
        <th width="50%">Cessionario / Committente</th>
      </tr>
      <tr>
        <td valign="top">
          <xsl:call-template name="party">
            <xsl:with-param name="p" select="$header/*[local-name()='CedentePrestatore']"/>
          </xsl:call-template>
        </td>
        <td valign="top">
          <xsl:call-template name="party">
            <xsl:with-param name="p" select="$header/*[local-name()='CessionarioCommittente']"/>
          </xsl:call-template>
        </td>
      </tr>
    </table>

    <xsl:for-each select="$header/*[local-name()='RappresentanteFiscale'] | $header/*[local-name()='CessionarioCommittente']/*[local-name()='RappresentanteFiscale'] | $header/*[local-name()='CessionarioCommittente']/*[local-name()='StabileOrganizzazione'] | $header/*[local-name()='CedentePrestatore']/*[local-name()='StabileOrganizzazione'] | $header/*[local-name()='TerzoIntermediarioOSoggettoEmittente']">
      <h3><xsl:call-template name="words"><xsl:with-param name="s" select="local-name()"/></xsl:call-template></h3>
      <xsl:call-template name="party">
        <xsl:with-param name="p" select="."/>
      </xsl:call-template>
    </xsl:for-each>

    <xsl:for-each select="$header/*[local-name()='SoggettoEmittente']">
      <p>
        <b>Soggetto emittente: </b>
        <xsl:value-of select="."/>
        <xsl:choose>
          <xsl:when test=".='CC'"> (cessionario / committente)</xsl:when>
          <xsl:when test=".='TZ'"> (terzo)</xsl:when>
        </xsl:choose>
      </p>
    </xsl:for-each>

    <xsl:for-each select="$header/*[local-name()='DatiTrasmissione']">
      <h3>Dati della trasmissione</h3>
      <xsl:call-template name="fields"/>
    </xsl:for-each>

    <xsl:for-each select="$bodies">
      <xsl:variable name="place">
        <xsl:if test="count($bodies) &gt; 1">
          <xsl:value-of select="concat('Documento ', position(), ' di ', count($bodies), ' - ')"/>
        </xsl:if>
      </xsl:variable>
      <xsl:choose>
        <xsl:when test="$simplified">
          <xsl:call-template name="simplified-body"><xsl:with-param name="place" select="string($place)"/></xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="body"><xsl:with-param name="place" select="string($place)"/></xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <!-- A party: name, VAT number, fiscal code, address and the other data it carries. -->
  <xsl:template name="party">
    <xsl:param name="p"/>
    <xsl:variable name="ids" select="$p/*[local-name()='DatiAnagrafici'] | $p/*[local-name()='IdentificativiFiscali'] | $p"/>
    <xsl:variable name="names" select="$p/*[local-name()='DatiAnagrafici']/*[local-name()='Anagrafica'] | $p/*[local-name()='AltriDatiIdentificativi'] | $p"/>
    <xsl:variable name="sede" select="$p/*[local-name()='Sede'] | $p/*[local-name()='AltriDatiIdentificativi']/*[local-name()='Sede'] | $p[local-name()='StabileOrganizzazione']"/>
    <b>
      <xsl:for-each select="$names/*[local-name()='Titolo']">
        <xsl:value-of select="."/>
        <xsl:text> </xsl:text>
      </xsl:for-each>
      <xsl:value-of select="$names/*[local-name()='Denominazione']"/>
      <xsl:if test="$names/*[local-name()='Nome' or local-name()='Cognome']">
        <xsl:if test="$names/*[local-name()='Denominazione']"><br/></xsl:if>
        <xsl:value-of select="$names/*[local-name()='Nome']"/>
        <xsl:text> </xsl:text>
        <xsl:value-of select="$names/*[local-name()='Cognome']"/>
      </xsl:if>
    </b>
    <xsl:for-each select="$ids/*[local-name()='IdFiscaleIVA']">
      <br/>
      <xsl:text>Partita IVA: </xsl:text>
      <xsl:value-of select="*[local-name()='IdPaese']"/>
      <xsl:value-of select="*[local-name()='IdCodice']"/>
    </xsl:for-each>
    <xsl:for-each select="$ids/*[local-name()='CodiceFiscale']">
      <br/>
      <xsl:text>Codice fiscale: </xsl:text>
      <xsl:value-of select="."/>
    </xsl:for-each>
    <xsl:for-each select="$names/*[local-name()='CodEORI']">
      <br/>
      <xsl:text>Codice EORI: </xsl:text>
      <xsl:value-of select="."/>
    </xsl:for-each>
    <xsl:for-each select="$sede">
      <br/>
      <xsl:value-of select="*[local-name()='Indirizzo']"/>
      <xsl:if test="*[local-name()='NumeroCivico']">
        <xsl:text> </xsl:text>
        <xsl:value-of select="*[local-name()='NumeroCivico']"/>
      </xsl:if>
      <br/>
      <xsl:value-of select="*[local-name()='CAP']"/>
      <xsl:text> </xsl:text>
      <xsl:value-of select="*[local-name()='Comune']"/>
      <xsl:if test="*[local-name()='Provincia']">
        <xsl:text> (</xsl:text>
        <xsl:value-of select="*[local-name()='Provincia']"/>
        <xsl:text>)</xsl:text>
      </xsl:if>
      <xsl:if test="*[local-name()='Nazione']">
        <xsl:text> - </xsl:text>
        <xsl:value-of select="*[local-name()='Nazione']"/>
      </xsl:if>
    </xsl:for-each>
    <xsl:for-each select="$ids/*[local-name()='RegimeFiscale'] | $p/*[local-name()='DatiAnagrafici']/*[local-name()='RegimeFiscale']">
      <br/>
      <xsl:text>Regime fiscale: </xsl:text>
      <xsl:value-of select="."/>
      <xsl:text> </xsl:text>
      <xsl:call-template name="regime"><xsl:with-param name="c" select="."/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="$p/*[local-name()='DatiAnagrafici']/*[local-name()='AlboProfessionale']">
      <br/>
      <xsl:text>Albo professionale: </xsl:text>
      <xsl:value-of select="."/>
      <xsl:text> </xsl:text>
      <xsl:value-of select="../*[local-name()='ProvinciaAlbo']"/>
      <xsl:text> </xsl:text>
      <xsl:value-of select="../*[local-name()='NumeroIscrizioneAlbo']"/>
    </xsl:for-each>
    <xsl:for-each select="$p/*[local-name()='IscrizioneREA']">
      <br/>
      <xsl:text>REA: </xsl:text>
      <xsl:value-of select="*[local-name()='Ufficio']"/>
      <xsl:text> </xsl:text>
      <xsl:value-of select="*[local-name()='NumeroREA']"/>
      <xsl:if test="*[local-name()='CapitaleSociale']">
        <xsl:text> - capitale sociale </xsl:text>
        <xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='CapitaleSociale']"/></xsl:call-template>
      </xsl:if>
      <xsl:if test="*[local-name()='SocioUnico']='SU'"> - socio unico</xsl:if>
      <xsl:if test="*[local-name()='StatoLiquidazione']='LS'"> - in liquidazione</xsl:if>
    </xsl:for-each>
    <xsl:for-each select="$p/*[local-name()='Contatti']/*">
      <br/>
      <xsl:call-template name="words"><xsl:with-param name="s" select="local-name()"/></xsl:call-template>
      <xsl:text>: </xsl:text>
      <xsl:value-of select="."/>
    </xsl:for-each>
    <xsl:for-each select="$p/*[local-name()='RiferimentoAmministrazione']">
      <br/>
      <xsl:text>Riferimento amministrazione: </xsl:text>
      <xsl:value-of select="."/>
    </xsl:for-each>
  </xsl:template>

  <!-- One body of an ordinary invoice. -->
  <xsl:template name="body">
    <xsl:param name="place"/>
    <xsl:variable name="gen" select="*[local-name()='DatiGenerali']"/>
    <xsl:variable name="doc" select="$gen/*[local-name()='DatiGeneraliDocumento']"/>
    <xsl:variable name="lines" select="*[local-name()='DatiBeniServizi']/*[local-name()='DettaglioLinee']"/>
    <xsl:variable name="summary" select="*[local-name()='DatiBeniServizi']/*[local-name()='DatiRiepilogo']"/>
    <!-- The total the document states; the summary's when it states none. -->
    <xsl:variable name="total">
      <xsl:choose>
        <xsl:when test="$doc/*[local-name()='ImportoTotaleDocumento']">
          <xsl:value-of select="$doc/*[local-name()='ImportoTotaleDocumento']"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="sum($summary/*[local-name()='ImponibileImporto']) + sum($summary/*[local-name()='Imposta'])"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:variable>

    <h2>
      <xsl:value-of select="$place"/>
      <xsl:call-template name="document-type"><xsl:with-param name="c" select="$doc/*[local-name()='TipoDocumento']"/></xsl:call-template>
      <xsl:text> n. </xsl:text>
      <xsl:value-of select="$doc/*[local-name()='Numero']"/>
      <xsl:text> del </xsl:text>
      <xsl:call-template name="date"><xsl:with-param name="d" select="$doc/*[local-name()='Data']"/></xsl:call-template>
    </h2>
    <table border="1" cellspacing="0" cellpadding="3" width="100%">
      <tr>
        <th>Tipo documento</th>
        <th>Numero</th>
        <th>Data</th>
        <th>Divisa</th>
        <th class="n">Totale documento</th>
      </tr>
      <tr>
        <td>
          <xsl:value-of select="$doc/*[local-name()='TipoDocumento']"/>
          <xsl:text> </xsl:text>
          <xsl:call-template name="document-type"><xsl:with-param name="c" select="$doc/*[local-name()='TipoDocumento']"/></xsl:call-template>
        </td>
        <td><xsl:value-of select="$doc/*[local-name()='Numero']"/></td>
        <td><xsl:call-template name="date"><xsl:with-param name="d" select="$doc/*[local-name()='Data']"/></xsl:call-template></td>
        <td><xsl:value-of select="$doc/*[local-name()='Divisa']"/></td>
        <td class="n">
          <xsl:call-template name="num"><xsl:with-param name="v" select="string($total)"/></xsl:call-template>
        </td>
      </tr>
    </table>
    <xsl:if test="$doc/*[local-name()='Causale']">
      <p>
        <b>Causale: </b>
        <xsl:for-each select="$doc/*[local-name()='Causale']">
          <xsl:value-of select="."/>
          <xsl:if test="position() != last()"><br/></xsl:if>
        </xsl:for-each>
      </p>
    </xsl:if>
    <xsl:for-each select="$doc/*[local-name()='Arrotondamento']">
      <p><b>Arrotondamento: </b><xsl:call-template name="num"><xsl:with-param name="v" select="."/></xsl:call-template></p>
    </xsl:for-each>
    <xsl:if test="$doc/*[local-name()='Art73']='SI'">
      <p>Documento emesso secondo le modalità e i termini dell'art. 73 DPR 633/72.</p>
    </xsl:if>

    <xsl:if test="$doc/*[local-name()='ScontoMaggiorazione']">
      <p>
        <b>Sconti e maggiorazioni sul documento: </b>
        <xsl:for-each select="$doc/*[local-name()='ScontoMaggiorazione']">
          <xsl:call-template name="discount"/>
          <xsl:if test="position() != last()">; </xsl:if>
        </xsl:for-each>
      </p>
    </xsl:if>

    <xsl:for-each select="$doc/*[local-name()='DatiRitenuta']">
      <h3>Ritenuta</h3>
      <table border="1" cellspacing="0" cellpadding="3">
        <tr><th>Tipo</th><th class="n">Importo</th><th class="n">Aliquota</th><th>Causale pagamento</th></tr>
        <tr>
          <td>
            <xsl:value-of select="*[local-name()='TipoRitenuta']"/>
            <xsl:text> </xsl:text>
            <xsl:call-template name="withholding-type"><xsl:with-param name="c" select="*[local-name()='TipoRitenuta']"/></xsl:call-template>
          </td>
          <td class="n"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='ImportoRitenuta']"/></xsl:call-template></td>
          <td class="n"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='AliquotaRitenuta']"/></xsl:call-template>%</td>
          <td><xsl:value-of select="*[local-name()='CausalePagamento']"/></td>
        </tr>
      </table>
    </xsl:for-each>

    <xsl:for-each select="$doc/*[local-name()='DatiCassaPrevidenziale']">
      <h3>Cassa previdenziale</h3>
      <table border="1" cellspacing="0" cellpadding="3">
        <tr><th>Cassa</th><th class="n">Aliquota</th><th class="n">Contributo</th><th class="n">Imponibile</th><th>IVA</th><th>Ritenuta</th></tr>
        <tr>
          <td>
            <xsl:value-of select="*[local-name()='TipoCassa']"/>
            <xsl:text> </xsl:text>
            <xsl:call-template name="fund"><xsl:with-param name="c" select="*[local-name()='TipoCassa']"/></xsl:call-template>
          </td>
          <td class="n"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='AlCassa']"/></xsl:call-template>%</td>
          <td class="n"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='ImportoContributoCassa']"/></xsl:call-template></td>
          <td class="n"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='ImponibileCassa']"/></xsl:call-template></td>
          <td><xsl:call-template name="vat"/></td>
          <td><xsl:value-of select="*[local-name()='Ritenuta']"/></td>
        </tr>
      </table>
    </xsl:for-each>

    <xsl:for-each select="$doc/*[local-name()='DatiBollo']">
      <p>
        <b>Bollo virtuale: </b>
        <xsl:value-of select="*[local-name()='BolloVirtuale']"/>
        <xsl:if test="*[local-name()='ImportoBollo']">
          <xsl:text> - importo </xsl:text>
          <xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='ImportoBollo']"/></xsl:call-template>
        </xsl:if>
      </p>
    </xsl:for-each>

    <!-- Orders, contracts, delivery notes, transport and the other references of the document. -->
    <xsl:for-each select="$gen/*[local-name()!='DatiGeneraliDocumento']">
      <h3><xsl:call-template name="words"><xsl:with-param name="s" select="local-name()"/></xsl:call-template></h3>
      <xsl:call-template name="fields"/>
    </xsl:for-each>

    <h3>Dettaglio delle righe</h3>
    <table border="1" cellspacing="0" cellpadding="3" width="100%">
      <tr>
        <th>N.</th>
        <th>Codice</th>
        <th>Descrizione</th>
        <th class="n">Quantità</th>
        <th>U.M.</th>
        <th class="n">Prezzo unitario</th>
        <th>Sconti / magg.</th>
        <th class="n">Importo</th>
        <th>IVA</th>
      </tr>
      <xsl:for-each select="$lines">
        <tr>
          <td valign="top"><xsl:value-of select="*[local-name()='NumeroLinea']"/></td>
          <td valign="top">
            <xsl:for-each select="*[local-name()='CodiceArticolo']">
              <xsl:value-of select="*[local-name()='CodiceValore']"/>
              <xsl:if test="*[local-name()='CodiceTipo']">
                <xsl:text> (</xsl:text>
                <xsl:value-of select="*[local-name()='CodiceTipo']"/>
                <xsl:text>)</xsl:text>
              </xsl:if>
              <xsl:if test="position() != last()"><br/></xsl:if>
            </xsl:for-each>
          </td>
          <td valign="top">
            <xsl:value-of select="*[local-name()='Descrizione']"/>
            <xsl:for-each select="*[local-name()='TipoCessionePrestazione']">
              <br/>
              <xsl:call-template name="line-kind"><xsl:with-param name="c" select="."/></xsl:call-template>
            </xsl:for-each>
            <xsl:if test="*[local-name()='DataInizioPeriodo' or local-name()='DataFinePeriodo']">
              <br/>
              <xsl:text>Periodo dal </xsl:text>
              <xsl:call-template name="date"><xsl:with-param name="d" select="*[local-name()='DataInizioPeriodo']"/></xsl:call-template>
              <xsl:text> al </xsl:text>
              <xsl:call-template name="date"><xsl:with-param name="d" select="*[local-name()='DataFinePeriodo']"/></xsl:call-template>
            </xsl:if>
            <xsl:for-each select="*[local-name()='RiferimentoAmministrazione']">
              <br/>
              <xsl:text>Rif. amministrazione: </xsl:text>
              <xsl:value-of select="."/>
            </xsl:for-each>
            <xsl:if test="*[local-name()='Ritenuta']='SI'">
              <br/>
              <xsl:text>Soggetta a ritenuta</xsl:text>
            </xsl:if>
            <xsl:for-each select="*[local-name()='AltriDatiGestionali']">
              <br/>
              <xsl:value-of select="*[local-name()='TipoDato']"/>
              <xsl:text>: </xsl:text>
              <xsl:value-of select="*[local-name()='RiferimentoTesto']"/>
              <xsl:if test="*[local-name()='RiferimentoNumero']">
                <xsl:text> </xsl:text>
                <xsl:call-template name="num">
                  <xsl:with-param name="v" select="*[local-name()='RiferimentoNumero']"/>
                  <xsl:with-param name="pattern" select="'#.##0,########'"/>
                </xsl:call-template>
              </xsl:if>
              <xsl:if test="*[local-name()='RiferimentoData']">
                <xsl:text> </xsl:text>
                <xsl:call-template name="date"><xsl:with-param name="d" select="*[local-name()='RiferimentoData']"/></xsl:call-template>
              </xsl:if>
            </xsl:for-each>
          </td>
          <td class="n" valign="top">
            <xsl:call-template name="num">
              <xsl:with-param name="v" select="*[local-name()='Quantita']"/>
              <xsl:with-param name="pattern" select="'#.##0,00######'"/>
            </xsl:call-template>
          </td>
          <td valign="top"><xsl:value-of select="*[local-name()='UnitaMisura']"/></td>
          <td class="n" valign="top">
            <xsl:call-template name="num">
              <xsl:with-param name="v" select="*[local-name()='PrezzoUnitario']"/>
              <xsl:with-param name="pattern" select="'#.##0,00######'"/>
            </xsl:call-template>
          </td>
          <td valign="top">
            <xsl:for-each select="*[local-name()='ScontoMaggiorazione']">
              <xsl:call-template name="discount"/>
              <xsl:if test="position() != last()"><br/></xsl:if>
            </xsl:for-each>
          </td>
          <td class="n" valign="top">
            <xsl:call-template name="num">
              <xsl:with-param name="v" select="*[local-name()='PrezzoTotale']"/>
              <xsl:with-param name="pattern" select="'#.##0,00######'"/>
            </xsl:call-template>
          </td>
          <td valign="top"><xsl:call-template name="vat"/></td>
        </tr>
      </xsl:for-each>
    </table>

    <h3>Riepilogo IVA</h3>
    <table border="1" cellspacing="0" cellpadding="3" width="100%">
      <tr>
        <th>Aliquota / Natura</th>
        <th class="n">Spese accessorie</th>
        <th class="n">Arrotondamento</th>
        <th class="n">Imponibile</th>
        <th class="n">Imposta</th>
        <th>Esigibilità</th>
        <th>Riferimento normativo</th>
      </tr>
      <xsl:for-each select="$summary">
        <tr>
          <td valign="top">
            <xsl:call-template name="vat"/>
            <xsl:if test="*[local-name()='Natura']">
              <xsl:text> </xsl:text>
              <xsl:call-template name="natura"><xsl:with-param name="c" select="*[local-name()='Natura']"/></xsl:call-template>
            </xsl:if>
          </td>
          <td class="n" valign="top"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='SpeseAccessorie']"/></xsl:call-template></td>
          <td class="n" valign="top"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='Arrotondamento']"/></xsl:call-template></td>
          <td class="n" valign="top"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='ImponibileImporto']"/></xsl:call-template></td>
          <td class="n" valign="top"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='Imposta']"/></xsl:call-template></td>
          <td valign="top">
            <xsl:call-template name="chargeability"><xsl:with-param name="c" select="*[local-name()='EsigibilitaIVA']"/></xsl:call-template>
          </td>
          <td valign="top"><xsl:value-of select="*[local-name()='RiferimentoNormativo']"/></td>
        </tr>
      </xsl:for-each>
      <tr>
        <td class="k">Totali</td>
        <td class="n"></td>
        <td class="n"></td>
        <td class="n k">
          <xsl:call-template name="num"><xsl:with-param name="v" select="sum($summary/*[local-name()='ImponibileImporto'])"/></xsl:call-template>
        </td>
        <td class="n k">
          <xsl:call-template name="num"><xsl:with-param name="v" select="sum($summary/*[local-name()='Imposta'])"/></xsl:call-template>
        </td>
        <td></td>
        <td></td>
      </tr>
    </table>
    <table border="0" cellspacing="0" cellpadding="3" width="100%">
      <tr>
        <td align="right">
          <b>
            <xsl:text>Totale documento: </xsl:text>
            <xsl:call-template name="num"><xsl:with-param name="v" select="string($total)"/></xsl:call-template>
            <xsl:text> </xsl:text>
            <xsl:value-of select="$doc/*[local-name()='Divisa']"/>
          </b>
        </td>
      </tr>
    </table>

    <xsl:for-each select="*[local-name()='DatiVeicoli']">
      <h3>Dati veicoli</h3>
      <xsl:call-template name="fields"/>
    </xsl:for-each>

    <xsl:for-each select="*[local-name()='DatiPagamento']">
      <h3>
        <xsl:text>Pagamento: </xsl:text>
        <xsl:value-of select="*[local-name()='CondizioniPagamento']"/>
        <xsl:text> </xsl:text>
        <xsl:call-template name="payment-terms"><xsl:with-param name="c" select="*[local-name()='CondizioniPagamento']"/></xsl:call-template>
      </h3>
      <xsl:if test="*[local-name()='DettaglioPagamento']">
        <table border="1" cellspacing="0" cellpadding="3" width="100%">
          <tr>
            <th>Modalità</th>
            <th>Scadenza</th>
            <th class="n">Importo</th>
            <th>Istituto / coordinate</th>
            <th>Altri dati</th>
          </tr>
          <xsl:for-each select="*[local-name()='DettaglioPagamento']">
            <tr>
              <td valign="top">
                <xsl:value-of select="*[local-name()='ModalitaPagamento']"/>
                <xsl:text> </xsl:text>
                <xsl:call-template name="payment-mode"><xsl:with-param name="c" select="*[local-name()='ModalitaPagamento']"/></xsl:call-template>
              </td>
              <td valign="top">
                <xsl:call-template name="date"><xsl:with-param name="d" select="*[local-name()='DataScadenzaPagamento']"/></xsl:call-template>
                <xsl:if test="*[local-name()='GiorniTerminiPagamento']">
                  <br/>
                  <xsl:value-of select="*[local-name()='GiorniTerminiPagamento']"/>
                  <xsl:text> giorni dal </xsl:text>
                  <xsl:call-template name="date"><xsl:with-param name="d" select="*[local-name()='DataRiferimentoTerminiPagamento']"/></xsl:call-template>
                </xsl:if>
              </td>
              <td class="n" valign="top">
                <xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='ImportoPagamento']"/></xsl:call-template>
              </td>
              <td valign="top">
                <xsl:value-of select="*[local-name()='IstitutoFinanziario']"/>
                <xsl:for-each select="*[local-name()='IBAN']">
                  <br/>
                  <xsl:text>IBAN: </xsl:text>
                  <xsl:value-of select="."/>
                </xsl:for-each>
                <xsl:if test="*[local-name()='ABI' or local-name()='CAB']">
                  <br/>
                  <xsl:text>ABI: </xsl:text>
                  <xsl:value-of select="*[local-name()='ABI']"/>
                  <xsl:text> CAB: </xsl:text>
                  <xsl:value-of select="*[local-name()='CAB']"/>
                </xsl:if>
                <xsl:for-each select="*[local-name()='BIC']">
                  <br/>
                  <xsl:text>BIC: </xsl:text>
                  <xsl:value-of select="."/>
                </xsl:for-each>
              </td>
              <td valign="top">
                <xsl:for-each select="*[local-name()='Beneficiario' or local-name()='CodUfficioPostale' or local-name()='CognomeQuietanzante' or local-name()='NomeQuietanzante' or local-name()='CFQuietanzante' or local-name()='TitoloQuietanzante' or local-name()='ScontoPagamentoAnticipato' or local-name()='DataLimitePagamentoAnticipato' or local-name()='PenalitaPagamentiRitardati' or local-name()='DataDecorrenzaPenale' or local-name()='CodicePagamento']">
                  <xsl:call-template name="words"><xsl:with-param name="s" select="local-name()"/></xsl:call-template>
                  <xsl:text>: </xsl:text>
                  <xsl:call-template name="value"/>
                  <xsl:if test="position() != last()"><br/></xsl:if>
                </xsl:for-each>
              </td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:if>
    </xsl:for-each>

    <xsl:call-template name="attachments"/>
  </xsl:template>

  <!-- One body of a simplified invoice. -->
  <xsl:template name="simplified-body">
    <xsl:param name="place"/>
    <xsl:variable name="gen" select="*[local-name()='DatiGenerali']"/>
    <xsl:variable name="doc" select="$gen/*[local-name()='DatiGeneraliDocumento']"/>
    <xsl:variable name="goods" select="*[local-name()='DatiBeniServizi']"/>
    <h2>
      <xsl:value-of select="$place"/>
      <xsl:call-template name="document-type"><xsl:with-param name="c" select="$doc/*[local-name()='TipoDocumento']"/></xsl:call-template>
      <xsl:text> n. </xsl:text>
      <xsl:value-of select="$doc/*[local-name()='Numero']"/>
      <xsl:text> del </xsl:text>
      <xsl:call-template name="date"><xsl:with-param name="d" select="$doc/*[local-name()='Data']"/></xsl:call-template>
    </h2>
    <table border="1" cellspacing="0" cellpadding="3" width="100%">
      <tr><th>Tipo documento</th><th>Numero</th><th>Data</th><th>Divisa</th></tr>
      <tr>
        <td>
          <xsl:value-of select="$doc/*[local-name()='TipoDocumento']"/>
          <xsl:text> </xsl:text>
          <xsl:call-template name="document-type"><xsl:with-param name="c" select="$doc/*[local-name()='TipoDocumento']"/></xsl:call-template>
        </td>
        <td><xsl:value-of select="$doc/*[local-name()='Numero']"/></td>
        <td><xsl:call-template name="date"><xsl:with-param name="d" select="$doc/*[local-name()='Data']"/></xsl:call-template></td>
        <td><xsl:value-of select="$doc/*[local-name()='Divisa']"/></td>
      </tr>
    </table>
    <xsl:for-each select="$doc/*[local-name()='BolloVirtuale']">
      <p><b>Bollo virtuale: </b><xsl:value-of select="."/></p>
    </xsl:for-each>
    <xsl:for-each select="$gen/*[local-name()!='DatiGeneraliDocumento']">
      <h3><xsl:call-template name="words"><xsl:with-param name="s" select="local-name()"/></xsl:call-template></h3>
      <xsl:call-template name="fields"/>
    </xsl:for-each>

    <h3>Beni e servizi</h3>
    <table border="1" cellspacing="0" cellpadding="3" width="100%">
      <tr>
        <th>Descrizione</th>
        <th class="n">Importo</th>
        <th class="n">Imposta</th>
        <th>IVA</th>
      </tr>
      <xsl:for-each select="$goods">
        <tr>
          <td valign="top">
            <xsl:value-of select="*[local-name()='Descrizione']"/>
            <xsl:if test="*[local-name()='RiferimentoNormativo']">
              <br/>
              <xsl:value-of select="*[local-name()='RiferimentoNormativo']"/>
            </xsl:if>
          </td>
          <td class="n" valign="top"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='Importo']"/></xsl:call-template></td>
          <td class="n" valign="top"><xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='DatiIVA']/*[local-name()='Imposta']"/></xsl:call-template></td>
          <td valign="top">
            <xsl:for-each select="*[local-name()='DatiIVA']/*[local-name()='Aliquota']">
              <xsl:call-template name="num"><xsl:with-param name="v" select="."/></xsl:call-template>
              <xsl:text>%</xsl:text>
            </xsl:for-each>
            <xsl:for-each select="*[local-name()='Natura']">
              <xsl:value-of select="."/>
              <xsl:text> </xsl:text>
              <xsl:call-template name="natura"><xsl:with-param name="c" select="."/></xsl:call-template>
            </xsl:for-each>
          </td>
        </tr>
      </xsl:for-each>
      <tr>
        <td class="k">Totale</td>
        <td class="n k"><xsl:call-template name="num"><xsl:with-param name="v" select="sum($goods/*[local-name()='Importo'])"/></xsl:call-template></td>
        <td class="n k"><xsl:call-template name="num"><xsl:with-param name="v" select="sum($goods/*[local-name()='DatiIVA']/*[local-name()='Imposta'])"/></xsl:call-template></td>
        <td></td>
      </tr>
    </table>
    <xsl:call-template name="attachments"/>
  </xsl:template>

  <!-- Attachments by name; their content is never shown. -->
  <xsl:template name="attachments">
    <xsl:if test="*[local-name()='Allegati']">
      <h3>Allegati</h3>
      <table border="1" cellspacing="0" cellpadding="3" width="100%">
        <tr><th>Nome</th><th>Formato</th><th>Descrizione</th><th>Compressione</th><th>Cifratura</th></tr>
        <xsl:for-each select="*[local-name()='Allegati']">
          <tr>
            <td><xsl:value-of select="*[local-name()='NomeAttachment']"/></td>
            <td><xsl:value-of select="*[local-name()='FormatoAttachment']"/></td>
            <td><xsl:value-of select="*[local-name()='DescrizioneAttachment']"/></td>
            <td><xsl:value-of select="*[local-name()='AlgoritmoCompressione']"/></td>
            <td><xsl:value-of select="*[local-name()='AlgoritmoCifratura']"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- Every value below the current element, one row each, labelled by its name. -->
  <xsl:template name="fields">
    <xsl:variable name="depth" select="count(ancestor::*)"/>
    <table border="1" cellspacing="0" cellpadding="3">
      <xsl:for-each select=".//*[not(*)]">
        <tr>
          <td class="k">
            <xsl:if test="count(ancestor::*) - $depth &gt; 1">
              <xsl:call-template name="words"><xsl:with-param name="s" select="local-name(..)"/></xsl:call-template>
              <xsl:text> - </xsl:text>
            </xsl:if>
            <xsl:call-template name="words"><xsl:with-param name="s" select="local-name()"/></xsl:call-template>
          </td>
          <td><xsl:call-template name="value"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <!-- A value as read: dates turned into day/month/year. -->
  <xsl:template name="value">
    <xsl:choose>
      <xsl:when test="starts-with(local-name(), 'Data')">
        <xsl:call-template name="date"><xsl:with-param name="d" select="."/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="."/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "DatiOrdineAcquisto" becomes "Dati Ordine Acquisto". -->
  <xsl:template name="words">
    <xsl:param name="s"/>
    <xsl:param name="prev" select="''"/>
    <xsl:if test="$s != ''">
      <xsl:variable name="c" select="substring($s, 1, 1)"/>
      <xsl:variable name="next" select="substring($s, 2, 1)"/>
      <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
      <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
      <xsl:if test="$prev != '' and contains($upper, $c) and ((contains($lower, $prev) and $next != '') or (contains($upper, $prev) and $next != '' and contains($lower, $next)))">
        <xsl:text> </xsl:text>
      </xsl:if>
      <xsl:value-of select="$c"/>
      <xsl:call-template name="words">
        <xsl:with-param name="s" select="substring($s, 2)"/>
        <xsl:with-param name="prev" select="$c"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- The VAT of a line, a pension fund or a summary: the rate, and the Natura when there is one. -->
  <xsl:template name="vat">
    <xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='AliquotaIVA']"/></xsl:call-template>
    <xsl:text>%</xsl:text>
    <xsl:for-each select="*[local-name()='Natura']">
      <xsl:text> </xsl:text>
      <xsl:value-of select="."/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="discount">
    <xsl:choose>
      <xsl:when test="*[local-name()='Tipo']='SC'">Sconto </xsl:when>
      <xsl:when test="*[local-name()='Tipo']='MG'">Maggiorazione </xsl:when>
      <xsl:otherwise><xsl:value-of select="*[local-name()='Tipo']"/><xsl:text> </xsl:text></xsl:otherwise>
    </xsl:choose>
    <xsl:if test="*[local-name()='Percentuale']">
      <xsl:call-template name="num"><xsl:with-param name="v" select="*[local-name()='Percentuale']"/></xsl:call-template>
      <xsl:text>%</xsl:text>
    </xsl:if>
    <xsl:if test="*[local-name()='Percentuale'] and *[local-name()='Importo']">
      <xsl:text> </xsl:text>
    </xsl:if>
    <xsl:if test="*[local-name()='Importo']">
      <xsl:call-template name="num">
        <xsl:with-param name="v" select="*[local-name()='Importo']"/>
        <xsl:with-param name="pattern" select="'#.##0,00######'"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- A number with the Italian separators; a text that is no number is shown as it is. -->
  <xsl:template name="num">
    <xsl:param name="v"/>
    <xsl:param name="pattern" select="'#.##0,00'"/>
    <xsl:choose>
      <xsl:when test="string($v) = ''"/>
      <xsl:when test="string(number($v)) = 'NaN'"><xsl:value-of select="$v"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="format-number(number($v), $pattern, 'it')"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "2026-03-15" (or with a time) as "15/03/2026"; anything else as it is. -->
  <xsl:template name="date">
    <xsl:param name="d"/>
    <xsl:variable name="t" select="normalize-space($d)"/>
    <xsl:choose>
      <xsl:when test="string-length($t) &gt;= 10 and substring($t, 5, 1) = '-' and substring($t, 8, 1) = '-'">
        <xsl:value-of select="concat(substring($t, 9, 2), '/', substring($t, 6, 2), '/', substring($t, 1, 4))"/>
        <xsl:if test="substring($t, 11, 1) = 'T'">
          <xsl:text> </xsl:text>
          <xsl:value-of select="substring($t, 12, 8)"/>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$t"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="document-type">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='TD01'">Fattura</xsl:when>
      <xsl:when test="$c='TD02'">Acconto / anticipo su fattura</xsl:when>
      <xsl:when test="$c='TD03'">Acconto / anticipo su parcella</xsl:when>
      <xsl:when test="$c='TD04'">Nota di credito</xsl:when>
      <xsl:when test="$c='TD05'">Nota di debito</xsl:when>
      <xsl:when test="$c='TD06'">Parcella</xsl:when>
      <xsl:when test="$c='TD07'">Fattura semplificata</xsl:when>
      <xsl:when test="$c='TD08'">Nota di credito semplificata</xsl:when>
      <xsl:when test="$c='TD09'">Nota di debito semplificata</xsl:when>
      <xsl:when test="$c='TD16'">Integrazione fattura reverse charge interno</xsl:when>
      <xsl:when test="$c='TD17'">Integrazione / autofattura per acquisto servizi dall'estero</xsl:when>
      <xsl:when test="$c='TD18'">Integrazione per acquisto di beni intracomunitari</xsl:when>
      <xsl:when test="$c='TD19'">Integrazione / autofattura per acquisto di beni ex art. 17 c. 2 DPR 633/72</xsl:when>
      <xsl:when test="$c='TD20'">Autofattura per regolarizzazione e integrazione delle fatture</xsl:when>
      <xsl:when test="$c='TD21'">Autofattura per splafonamento</xsl:when>
      <xsl:when test="$c='TD22'">Estrazione beni da Deposito IVA</xsl:when>
      <xsl:when test="$c='TD23'">Estrazione beni da Deposito IVA con versamento dell'IVA</xsl:when>
      <xsl:when test="$c='TD24'">Fattura differita di cui all'art. 21, comma 4, lett. a)</xsl:when>
      <xsl:when test="$c='TD25'">Fattura differita di cui all'art. 21, comma 4, terzo periodo lett. b)</xsl:when>
      <xsl:when test="$c='TD26'">Cessione di beni ammortizzabili e per passaggi interni</xsl:when>
      <xsl:when test="$c='TD27'">Fattura per autoconsumo o per cessioni gratuite senza rivalsa</xsl:when>
      <xsl:when test="$c='TD28'">Acquisti da San Marino con IVA (fattura cartacea)</xsl:when>
      <xsl:when test="$c='TD29'">Comunicazione per omessa o irregolare fatturazione</xsl:when>
      <xsl:otherwise>Documento <xsl:value-of select="$c"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="payment-mode">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='MP01'">contanti</xsl:when>
      <xsl:when test="$c='MP02'">assegno</xsl:when>
      <xsl:when test="$c='MP03'">assegno circolare</xsl:when>
      <xsl:when test="$c='MP04'">contanti presso Tesoreria</xsl:when>
      <xsl:when test="$c='MP05'">bonifico</xsl:when>
      <xsl:when test="$c='MP06'">vaglia cambiario</xsl:when>
      <xsl:when test="$c='MP07'">bollettino bancario</xsl:when>
      <xsl:when test="$c='MP08'">carta di pagamento</xsl:when>
      <xsl:when test="$c='MP09'">RID</xsl:when>
      <xsl:when test="$c='MP10'">RID utenze</xsl:when>
      <xsl:when test="$c='MP11'">RID veloce</xsl:when>
      <xsl:when test="$c='MP12'">RIBA</xsl:when>
      <xsl:when test="$c='MP13'">MAV</xsl:when>
      <xsl:when test="$c='MP14'">quietanza erario</xsl:when>
      <xsl:when test="$c='MP15'">giroconto su conti di contabilità speciale</xsl:when>
      <xsl:when test="$c='MP16'">domiciliazione bancaria</xsl:when>
      <xsl:when test="$c='MP17'">domiciliazione postale</xsl:when>
      <xsl:when test="$c='MP18'">bollettino di c/c postale</xsl:when>
      <xsl:when test="$c='MP19'">SEPA Direct Debit</xsl:when>
      <xsl:when test="$c='MP20'">SEPA Direct Debit CORE</xsl:when>
      <xsl:when test="$c='MP21'">SEPA Direct Debit B2B</xsl:when>
      <xsl:when test="$c='MP22'">trattenuta su somme già riscosse</xsl:when>
      <xsl:when test="$c='MP23'">PagoPA</xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="payment-terms">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='TP01'">pagamento a rate</xsl:when>
      <xsl:when test="$c='TP02'">pagamento completo</xsl:when>
      <xsl:when test="$c='TP03'">anticipo</xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="natura">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='N1'">escluse ex art. 15</xsl:when>
      <xsl:when test="$c='N2'">non soggette</xsl:when>
      <xsl:when test="$c='N2.1'">non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72</xsl:when>
      <xsl:when test="$c='N2.2'">non soggette - altri casi</xsl:when>
      <xsl:when test="$c='N3'">non imponibili</xsl:when>
      <xsl:when test="$c='N3.1'">non imponibili - esportazioni</xsl:when>
      <xsl:when test="$c='N3.2'">non imponibili - cessioni intracomunitarie</xsl:when>
      <xsl:when test="$c='N3.3'">non imponibili - cessioni verso San Marino</xsl:when>
      <xsl:when test="$c='N3.4'">non imponibili - operazioni assimilate alle cessioni all'esportazione</xsl:when>
      <xsl:when test="$c='N3.5'">non imponibili - a seguito di dichiarazioni d'intento</xsl:when>
      <xsl:when test="$c='N3.6'">non imponibili - altre operazioni che non concorrono alla formazione del plafond</xsl:when>
      <xsl:when test="$c='N4'">esenti</xsl:when>
      <xsl:when test="$c='N5'">regime del margine / IVA non esposta in fattura</xsl:when>
      <xsl:when test="$c='N6'">inversione contabile</xsl:when>
      <xsl:when test="$c='N6.1'">inversione contabile - cessione di rottami e altri materiali di recupero</xsl:when>
      <xsl:when test="$c='N6.2'">inversione contabile - cessione di oro e argento</xsl:when>
      <xsl:when test="$c='N6.3'">inversione contabile - subappalto nel settore edile</xsl:when>
      <xsl:when test="$c='N6.4'">inversione contabile - cessione di fabbricati</xsl:when>
      <xsl:when test="$c='N6.5'">inversione contabile - cessione di telefoni cellulari</xsl:when>
      <xsl:when test="$c='N6.6'">inversione contabile - cessione di prodotti elettronici</xsl:when>
      <xsl:when test="$c='N6.7'">inversione contabile - prestazioni comparto edile e settori connessi</xsl:when>
      <xsl:when test="$c='N6.8'">inversione contabile - operazioni settore energetico</xsl:when>
      <xsl:when test="$c='N6.9'">inversione contabile - altri casi</xsl:when>
      <xsl:when test="$c='N7'">IVA assolta in altro stato UE</xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="chargeability">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='I'">immediata</xsl:when>
      <xsl:when test="$c='D'">differita</xsl:when>
      <xsl:when test="$c='S'">scissione dei pagamenti</xsl:when>
      <xsl:otherwise><xsl:value-of select="$c"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="line-kind">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='SC'">Sconto</xsl:when>
      <xsl:when test="$c='PR'">Premio</xsl:when>
      <xsl:when test="$c='AB'">Abbuono</xsl:when>
      <xsl:when test="$c='AC'">Spesa accessoria</xsl:when>
      <xsl:otherwise><xsl:value-of select="$c"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="withholding-type">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='RT01'">ritenuta persone fisiche</xsl:when>
      <xsl:when test="$c='RT02'">ritenuta persone giuridiche</xsl:when>
      <xsl:when test="$c='RT03'">contributo INPS</xsl:when>
      <xsl:when test="$c='RT04'">contributo ENASARCO</xsl:when>
      <xsl:when test="$c='RT05'">contributo ENPAM</xsl:when>
      <xsl:when test="$c='RT06'">altro contributo previdenziale</xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="fund">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='TC01'">Cassa nazionale previdenza e assistenza avvocati e procuratori legali</xsl:when>
      <xsl:when test="$c='TC02'">Cassa previdenza dottori commercialisti</xsl:when>
      <xsl:when test="$c='TC03'">Cassa previdenza e assistenza geometri</xsl:when>
      <xsl:when test="$c='TC04'">Cassa nazionale previdenza e assistenza ingegneri e architetti liberi professionisti</xsl:when>
      <xsl:when test="$c='TC05'">Cassa nazionale del notariato</xsl:when>
      <xsl:when test="$c='TC06'">Cassa nazionale previdenza e assistenza ragionieri e periti commerciali</xsl:when>
      <xsl:when test="$c='TC07'">ENASARCO</xsl:when>
      <xsl:when test="$c='TC08'">ENPACL</xsl:when>
      <xsl:when test="$c='TC09'">ENPAM</xsl:when>
      <xsl:when test="$c='TC10'">ENPAF</xsl:when>
      <xsl:when test="$c='TC11'">ENPAV</xsl:when>
      <xsl:when test="$c='TC12'">ENPAIA</xsl:when>
      <xsl:when test="$c='TC13'">Fondo previdenza impiegati imprese di spedizione e agenzie marittime</xsl:when>
      <xsl:when test="$c='TC14'">INPGI</xsl:when>
      <xsl:when test="$c='TC15'">ONAOSI</xsl:when>
      <xsl:when test="$c='TC16'">CASAGIT</xsl:when>
      <xsl:when test="$c='TC17'">EPPI</xsl:when>
      <xsl:when test="$c='TC18'">EPAP</xsl:when>
      <xsl:when test="$c='TC19'">ENPAB</xsl:when>
      <xsl:when test="$c='TC20'">ENPAPI</xsl:when>
      <xsl:when test="$c='TC21'">ENPAP</xsl:when>
      <xsl:when test="$c='TC22'">INPS</xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="regime">
    <xsl:param name="c"/>
    <xsl:choose>
      <xsl:when test="$c='RF01'">ordinario</xsl:when>
      <xsl:when test="$c='RF02'">contribuenti minimi</xsl:when>
      <xsl:when test="$c='RF04'">agricoltura e attività connesse e pesca</xsl:when>
      <xsl:when test="$c='RF05'">vendita sali e tabacchi</xsl:when>
      <xsl:when test="$c='RF06'">commercio fiammiferi</xsl:when>
      <xsl:when test="$c='RF07'">editoria</xsl:when>
      <xsl:when test="$c='RF08'">gestione servizi telefonia pubblica</xsl:when>
      <xsl:when test="$c='RF09'">rivendita documenti di trasporto pubblico e di sosta</xsl:when>
      <xsl:when test="$c='RF10'">intrattenimenti, giochi e altre attività</xsl:when>
      <xsl:when test="$c='RF11'">agenzie viaggi e turismo</xsl:when>
      <xsl:when test="$c='RF12'">agriturismo</xsl:when>
      <xsl:when test="$c='RF13'">vendite a domicilio</xsl:when>
      <xsl:when test="$c='RF14'">rivendita beni usati, oggetti d'arte, d'antiquariato o da collezione</xsl:when>
      <xsl:when test="$c='RF15'">agenzie di vendite all'asta di oggetti d'arte, antiquariato o da collezione</xsl:when>
      <xsl:when test="$c='RF16'">IVA per cassa P.A.</xsl:when>
      <xsl:when test="$c='RF17'">IVA per cassa</xsl:when>
      <xsl:when test="$c='RF18'">altro</xsl:when>
      <xsl:when test="$c='RF19'">forfettario</xsl:when>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
