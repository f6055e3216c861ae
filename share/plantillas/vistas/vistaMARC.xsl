<?xml version="1.0" encoding="UTF-8"?>
<!-- MARC view: transforms the record document
     FICHAS / FICHA(@Numero) / EXISTENCIAS / EJEMPLAR and FICHA / ETIQUETAS / mNNN,
     whose texts hold the indicators and the subfield codes ("^a ..."). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" indent="yes"/>

  <xsl:template match="/">
    <html>
      <head>
        <title>Vista MARC</title>
        <style type="text/css">
          body { font-family: Verdana, Arial, sans-serif; font-size: 9pt; background-color: #ffffff; }
          table.marc { border-collapse: collapse; }
          table.marc td { padding: 2px 6px; vertical-align: top; font-family: "Courier New", monospace; }
          table.marc td.tag { font-weight: bold; color: #003366; }
          span.codigo { font-weight: bold; color: #a03000; }
          table.existencias { margin-top: 10px; border-collapse: collapse; }
          table.existencias th { color: white; background-color: #5e799c; padding: 2px 6px; }
          table.existencias td { border: 1px solid navy; padding: 2px 6px; }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="FICHAS/FICHA"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="FICHA">
    <p>Ficha: <xsl:value-of select="@Numero"/></p>
    <table class="marc">
      <xsl:for-each select="ETIQUETAS/*">
        <tr>
          <td class="tag"><xsl:value-of select="substring(name(.), 2)"/></td>
          <td>
            <xsl:choose>
              <xsl:when test="@url">
                <a href="{@url}">
                  <xsl:call-template name="codigos"><xsl:with-param name="texto" select="string(.)"/></xsl:call-template>
                </a>
              </xsl:when>
              <xsl:otherwise>
                <xsl:call-template name="codigos"><xsl:with-param name="texto" select="string(.)"/></xsl:call-template>
              </xsl:otherwise>
            </xsl:choose>
          </td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:if test="EXISTENCIAS/EJEMPLAR">
      <table class="existencias">
        <tr>
          <th>No. de adquisición</th>
          <th>Biblioteca</th>
          <th> Ejemplar </th>
          <th>Vol.</th>
          <th> Tomo </th>
        </tr>
        <xsl:for-each select="EXISTENCIAS/EJEMPLAR">
          <tr>
            <td><xsl:value-of select="@NoAdq"/></td>
            <td><xsl:value-of select="@Biblio"/></td>
            <td><xsl:value-of select="@Ejemplar"/></td>
            <td><xsl:value-of select="@Vol"/></td>
            <td><xsl:value-of select="@Tomo"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- Shows each "^x" subfield code in bold. -->
  <xsl:template name="codigos">
    <xsl:param name="texto"/>
    <xsl:choose>
      <xsl:when test="contains($texto, '^')">
        <xsl:value-of select="substring-before($texto, '^')"/>
        <xsl:variable name="resto" select="substring-after($texto, '^')"/>
        <span class="codigo"><xsl:value-of select="concat('^', substring($resto, 1, 1))"/></span>
        <xsl:call-template name="codigos">
          <xsl:with-param name="texto" select="substring($resto, 2)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$texto"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
