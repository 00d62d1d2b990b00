<?xml version="1.0" encoding="UTF-8"?>
<!--
  zel10: a message of the exchange system (receipt, rejection, delivery, outcome, expiry of terms,
  metadata) as a plain, printable page. Elements are matched by their local name, so any prefix is read.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- Plain ASCII with character references: the page reads the same in the view and in a saved copy,
       whatever encoding that copy is written in. -->
  <xsl:output method="html" encoding="US-ASCII" indent="yes"/>

  <xsl:template match="/">
    <html>
      <head>
        <title><xsl:call-template name="title"><xsl:with-param name="kind" select="local-name(*)"/></xsl:call-template></title>
        <style type="text/css">
          body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: #000000; background-color: #ffffff; }
          h1 { font-size: 15pt; margin-bottom: 4px; }
          h2 { font-size: 12pt; margin-top: 14px; margin-bottom: 4px; background-color: #dde4ee; }
          th { background-color: #eeeeee; font-weight: bold; text-align: left; }
          td.k { font-weight: bold; }
          p.outcome { font-size: 12pt; font-weight: bold; }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="*" mode="message"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="*" mode="message">
    <xsl:variable name="kind" select="local-name()"/>
    <h1><xsl:call-template name="title"><xsl:with-param name="kind" select="$kind"/></xsl:call-template></h1>
    <p class="outcome">
      <xsl:text>Esito: </xsl:text>
      <xsl:call-template name="outcome"/>
    </p>
    <table border="1" cellspacing="0" cellpadding="3" width="100%">
      <tr>
        <td class="k" width="35%">Identificativo SdI</td>
        <td><xsl:value-of select="*[local-name()='IdentificativoSdI']"/></td>
      </tr>
      <xsl:for-each select="*[local-name()='NomeFile']">
        <tr><td class="k">Nome del file</td><td><xsl:value-of select="."/></td></tr>
      </xsl:for-each>
      <xsl:for-each select="*[local-name()='DataOraRicezione']">
        <tr><td class="k">Data e ora di ricezione</td><td><xsl:call-template name="date"/></td></tr>
      </xsl:for-each>
      <xsl:for-each select="*[local-name()='DataOraConsegna']">
        <tr><td class="k">Data e ora di consegna</td><td><xsl:call-template name="date"/></td></tr>
      </xsl:for-each>
      <xsl:for-each select=".//*[not(*)][not(local-name()='IdentificativoSdI' and count(ancestor::*)=1)][not(local-name()='NomeFile' and count(ancestor::*)=1)][not(local-name()='DataOraRicezione' or local-name()='DataOraConsegna')][not(ancestor::*[local-name()='ListaErrori'])][not(local-name()='Esito' or local-name()='Scarto')]">
        <tr>
          <td class="k">
            <xsl:if test="count(ancestor::*) &gt; 1">
              <xsl:call-template name="words"><xsl:with-param name="s" select="local-name(..)"/></xsl:call-template>
              <xsl:text> - </xsl:text>
            </xsl:if>
            <xsl:call-template name="words"><xsl:with-param name="s" select="local-name()"/></xsl:call-template>
          </td>
          <td>
            <xsl:choose>
              <xsl:when test="starts-with(local-name(), 'Data')"><xsl:call-template name="date"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
            </xsl:choose>
          </td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:if test=".//*[local-name()='Errore']">
      <h2>Errori</h2>
      <table border="1" cellspacing="0" cellpadding="3" width="100%">
        <tr><th>Codice</th><th>Descrizione</th><th>Suggerimento</th></tr>
        <xsl:for-each select=".//*[local-name()='Errore']">
          <tr>
            <td valign="top"><xsl:value-of select="*[local-name()='Codice']"/></td>
            <td valign="top"><xsl:value-of select="*[local-name()='Descrizione']"/></td>
            <td valign="top"><xsl:value-of select="*[local-name()='Suggerimento']"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template name="title">
    <xsl:param name="kind"/>
    <xsl:choose>
      <xsl:when test="$kind='RicevutaScarto' or $kind='NotificaScarto'">Notifica di scarto</xsl:when>
      <xsl:when test="$kind='MetadatiInvioFile'">File dei metadati</xsl:when>
      <xsl:when test="$kind='RicevutaConsegna'">Ricevuta di consegna</xsl:when>
      <xsl:when test="$kind='NotificaMancataConsegna' or $kind='RicevutaImpossibilitaRecapito'">Notifica di mancata consegna</xsl:when>
      <xsl:when test="$kind='ScartoEsitoCommittente'">Notifica di scarto dell'esito</xsl:when>
      <xsl:when test="$kind='NotificaEsito'">Notifica di esito</xsl:when>
      <xsl:when test="$kind='NotificaEsitoCommittente'">Esito del committente</xsl:when>
      <xsl:when test="$kind='NotificaDecorrenzaTermini'">Notifica di decorrenza termini</xsl:when>
      <xsl:when test="$kind='AttestazioneTrasmissioneFattura'">Attestazione di avvenuta trasmissione della fattura con impossibilità di recapito</xsl:when>
      <xsl:otherwise>Messaggio del Sistema di Interscambio (<xsl:value-of select="$kind"/>)</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="outcome">
    <xsl:variable name="kind" select="local-name()"/>
    <xsl:variable name="esito" select=".//*[local-name()='Esito']"/>
    <xsl:variable name="scarto" select=".//*[local-name()='Scarto']"/>
    <xsl:choose>
      <xsl:when test="$esito">
        <xsl:value-of select="$esito"/>
        <xsl:choose>
          <xsl:when test="$esito='EC01'"> - fattura accettata dal committente</xsl:when>
          <xsl:when test="$esito='EC02'"> - fattura rifiutata dal committente</xsl:when>
          <xsl:when test="$esito='ES01'"> - esito del committente accettato</xsl:when>
          <xsl:when test="$esito='ES02'"> - esito del committente scartato</xsl:when>
        </xsl:choose>
      </xsl:when>
      <xsl:when test="$scarto">
        <xsl:value-of select="$scarto"/>
        <xsl:choose>
          <xsl:when test="$scarto='EN00'"> - esito scartato: notifica non conforme al formato</xsl:when>
          <xsl:when test="$scarto='EN01'"> - esito scartato: notifica non ammissibile</xsl:when>
        </xsl:choose>
      </xsl:when>
      <xsl:when test="$kind='RicevutaScarto' or $kind='NotificaScarto'">file scartato dal Sistema di Interscambio</xsl:when>
      <xsl:when test="$kind='RicevutaConsegna'">fattura consegnata al destinatario</xsl:when>
      <xsl:when test="$kind='NotificaMancataConsegna' or $kind='RicevutaImpossibilitaRecapito'">fattura non recapitata al destinatario</xsl:when>
      <xsl:when test="$kind='AttestazioneTrasmissioneFattura'">fattura trasmessa, recapito impossibile</xsl:when>
      <xsl:when test="$kind='NotificaDecorrenzaTermini'">termini decorsi senza esito del committente</xsl:when>
      <xsl:when test="$kind='MetadatiInvioFile'">file ricevuto dal Sistema di Interscambio</xsl:when>
      <xsl:otherwise>non indicato</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "2026-03-15T10:20:30.000+01:00" as "15/03/2026 10:20:30"; anything else as it is. -->
  <xsl:template name="date">
    <xsl:variable name="t" select="normalize-space(.)"/>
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

  <!-- "MessageIdCommittente" becomes "Message Id Committente". -->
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
</xsl:stylesheet>
