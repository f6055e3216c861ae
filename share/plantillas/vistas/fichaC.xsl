<?xml version="1.0" encoding="UTF-8"?>
<!-- Catalogue card view: transforms the card document
     FICHA(@Numero) / EXISTENCIAS / EJEMPLAR and FICHA / SECCIONES / Sclas, Sa, S1, S2,
     Snotas, Sisbn, Sr1, Sr2. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" indent="yes"/>

  <xsl:template match="/">
    <html>
      <head>
        <title>Ficha catalográfica</title>
        <style type="text/css">
          body { font-family: Verdana, Arial, sans-serif; font-size: 9pt; background-color: #ffffff; }
          table.tarjeta { width: 95%; border: 1px solid #5e799c; border-collapse: collapse; }
          td.clasificacion { width: 18%; vertical-align: top; padding: 6px; font-weight: bold; }
          td.cuerpo { vertical-align: top; padding: 6px; }
          p.encabezamiento { margin: 0 0 4px 0; }
          p.parrafo { margin: 0 0 4px 2em; text-indent: 1em; }
          p.pistas { margin: 8px 0 4px 2em; }
          table.existencias { margin-top: 10px; border-collapse: collapse; }
          table.existencias th { color: white; background-color: #5e799c; padding: 2px 6px; }
          table.existencias td { border: 1px solid navy; padding: 2px 6px; }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="FICHA"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="FICHA">
    <table class="tarjeta">
      <tr>
        <td class="clasificacion"><xsl:value-of select="SECCIONES/Sclas"/></td>
        <td class="cuerpo">
          <xsl:for-each select="SECCIONES/Sa">
            <p class="encabezamiento"><xsl:value-of select="."/></p>
          </xsl:for-each>
          <xsl:for-each select="SECCIONES/S1">
            <p class="parrafo">
              <xsl:value-of select="."/>
              <xsl:if test="string(@titrev) != ''">
                <xsl:text> En: </xsl:text><i><xsl:value-of select="@titrev"/></i>
              </xsl:if>
            </p>
          </xsl:for-each>
          <xsl:for-each select="SECCIONES/S2">
            <p class="parrafo"><xsl:value-of select="."/></p>
          </xsl:for-each>
          <xsl:for-each select="SECCIONES/Snotas">
            <p class="parrafo"><xsl:value-of select="."/></p>
          </xsl:for-each>
          <xsl:for-each select="SECCIONES/Sisbn">
            <p class="parrafo"><xsl:text>ISBN: </xsl:text><xsl:value-of select="."/></p>
          </xsl:for-each>
          <xsl:if test="SECCIONES/Sr1 or SECCIONES/Sr2">
            <p class="pistas">
              <xsl:value-of select="SECCIONES/Sr1"/>
              <xsl:if test="SECCIONES/Sr1 and SECCIONES/Sr2"><xsl:text> </xsl:text></xsl:if>
              <xsl:value-of select="SECCIONES/Sr2"/>
            </p>
          </xsl:if>
          <p><b>Ficha No. <font color="red"><xsl:value-of select="@Numero"/></font></b></p>
        </td>
      </tr>
    </table>
    <xsl:if test="EXISTENCIAS/EJEMPLAR">
      <table class="existencias">
        <tr>
          <th>No. de adquisición</th>
          <th>Biblioteca</th>
          <th> Ejemplar </th>
          <th>Vol.</th>
          <th> Tomo </th>
          <th>Proyecto</th>
        </tr>
        <xsl:for-each select="EXISTENCIAS/EJEMPLAR">
          <tr>
            <td><xsl:value-of select="@NoAdq"/></td>
            <td><xsl:value-of select="@Biblio"/></td>
            <td><xsl:value-of select="@Ejemplar"/></td>
            <td><xsl:value-of select="@Vol"/></td>
            <td><xsl:value-of select="@Tomo"/></td>
            <td><xsl:value-of select="@Proyecto"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
