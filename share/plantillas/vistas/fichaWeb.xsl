<?xml version="1.0" encoding="UTF-8"?>
<!-- "Personalizable" view: transforms the record document
     FICHAS / FICHA(@Numero) / EXISTENCIAS / EJEMPLAR and FICHA / ETIQUETAS / mNNN
     into a bibliographic description. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" indent="yes"/>

  <xsl:template match="/">
    <html>
      <head>
        <title>Ficha</title>
        <style type="text/css">
          body { font-family: Verdana, Arial, sans-serif; font-size: 9pt; background-color: #ffffff; }
          p.titulo { font-size: 11pt; font-weight: bold; color: #003366; margin: 4px 0; }
          p.autor { font-style: italic; margin: 2px 0 8px 0; }
          dl { margin: 0; }
          dt { font-weight: bold; color: #5e799c; margin-top: 6px; }
          dd { margin-left: 2em; }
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
    <xsl:variable name="e" select="ETIQUETAS"/>
    <p>Ficha: <xsl:value-of select="@Numero"/></p>
    <xsl:for-each select="$e/m245">
      <p class="titulo">
        <xsl:value-of select="."/>
        <xsl:if test="string(@titrev) != ''">
          <xsl:text> En: </xsl:text><i><xsl:value-of select="@titrev"/></i>
        </xsl:if>
      </p>
    </xsl:for-each>
    <xsl:if test="$e/m100 | $e/m110 | $e/m111">
      <p class="autor">
        <xsl:for-each select="$e/m100 | $e/m110 | $e/m111">
          <xsl:if test="position() &gt; 1"><xsl:text>; </xsl:text></xsl:if>
          <xsl:value-of select="."/>
        </xsl:for-each>
      </p>
    </xsl:if>
    <dl>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Título Uniforme</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m130 | $e/m240"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Edición</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m250"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Pie de imprenta</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m260"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Descripción física</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m300"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Publicación</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m310 | $e/m321 | $e/m362"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Serie</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m440 | $e/m490 | $e/m830"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Notas</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/*[starts-with(name(), 'm5')]"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Temas</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/*[starts-with(name(), 'm6')]"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Otros autores</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m700 | $e/m710 | $e/m711 | $e/m730 | $e/m740"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Publicado en</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m773"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">ISBN:</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m020"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">ISSN:</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m022"/>
      </xsl:call-template>
      <xsl:call-template name="seccion">
        <xsl:with-param name="titulo">Clasificación</xsl:with-param>
        <xsl:with-param name="nodos" select="$e/m050 | $e/m082 | $e/m090"/>
      </xsl:call-template>
      <xsl:if test="$e/m856">
        <dt>Recursos electrónicos</dt>
        <xsl:for-each select="$e/m856">
          <dd><a href="{@url}"><xsl:value-of select="."/></a></dd>
        </xsl:for-each>
      </xsl:if>
    </dl>
    <xsl:if test="EXISTENCIAS/EJEMPLAR">
      <table class="existencias">
        <tr>
          <th>No. de adquisición</th>
          <th>Biblioteca</th>
          <th> Ejemplar </th>
          <th>Vol.</th>
          <th> Tomo </th>
          <th>Material</th>
        </tr>
        <xsl:for-each select="EXISTENCIAS/EJEMPLAR">
          <tr>
            <td><xsl:value-of select="@NoAdq"/></td>
            <td><xsl:value-of select="@Biblio"/></td>
            <td><xsl:value-of select="@Ejemplar"/></td>
            <td><xsl:value-of select="@Vol"/></td>
            <td><xsl:value-of select="@Tomo"/></td>
            <td><xsl:value-of select="@Material"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template name="seccion">
    <xsl:param name="titulo"/>
    <xsl:param name="nodos"/>
    <xsl:if test="$nodos">
      <dt><xsl:value-of select="$titulo"/></dt>
      <xsl:for-each select="$nodos">
        <dd><xsl:value-of select="."/></dd>
      </xsl:for-each>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
