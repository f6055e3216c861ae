<?xml version="1.0" encoding="UTF-8"?>
<!-- Table view: transforms the record document
     FICHAS / FICHA(@Numero) / EXISTENCIAS / EJEMPLAR and FICHA / ETIQUETAS / mNNN,
     one row per tag element, captioned by tag. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" indent="yes"/>

  <xsl:template match="/">
    <html>
      <head>
        <title>Ficha</title>
        <style type="text/css">
          body { font-family: Verdana, Arial, sans-serif; font-size: 9pt; background-color: #ffffff; }
          h3 { color: navy; }
          table.ficha { width: 95%; border-collapse: collapse; }
          table.ficha td { border: 1px solid #c0c8d8; padding: 3px 6px; vertical-align: top; }
          table.ficha td.etiqueta { width: 25%; font-weight: bold; color: #003366; background-color: #eef3fa; }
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
    <h3>Ficha: <xsl:value-of select="@Numero"/></h3>
    <table class="ficha">
      <xsl:for-each select="ETIQUETAS/*">
        <tr>
          <td class="etiqueta">
            <xsl:if test="name(preceding-sibling::*[1]) != name(.)">
              <xsl:call-template name="nombre-etiqueta">
                <xsl:with-param name="tag" select="substring(name(.), 2)"/>
              </xsl:call-template>
            </xsl:if>
          </td>
          <td>
            <xsl:choose>
              <xsl:when test="@url">
                <a href="{@url}"><xsl:value-of select="."/></a>
              </xsl:when>
              <xsl:otherwise>
                <xsl:value-of select="."/>
                <xsl:if test="string(@titrev) != ''">
                  <xsl:text> En: </xsl:text><i><xsl:value-of select="@titrev"/></i>
                </xsl:if>
              </xsl:otherwise>
            </xsl:choose>
          </td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:apply-templates select="EXISTENCIAS[EJEMPLAR]"/>
  </xsl:template>

  <xsl:template match="EXISTENCIAS">
    <table class="existencias">
      <tr>
        <th>No. de adquisición</th>
        <th>Biblioteca</th>
        <th> Ejemplar </th>
        <th>Vol.</th>
        <th> Tomo </th>
        <th>Material</th>
        <th>Proyecto</th>
      </tr>
      <xsl:for-each select="EJEMPLAR">
        <tr>
          <td><xsl:value-of select="@NoAdq"/></td>
          <td><xsl:value-of select="@Biblio"/></td>
          <td><xsl:value-of select="@Ejemplar"/></td>
          <td><xsl:value-of select="@Vol"/></td>
          <td><xsl:value-of select="@Tomo"/></td>
          <td><xsl:value-of select="@Material"/></td>
          <td><xsl:value-of select="@Proyecto"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template name="nombre-etiqueta">
    <xsl:param name="tag"/>
    <xsl:choose>
      <xsl:when test="$tag = '008'">Datos fijos</xsl:when>
      <xsl:when test="$tag = '020'">ISBN</xsl:when>
      <xsl:when test="$tag = '022'">ISSN</xsl:when>
      <xsl:when test="$tag = '041'">Idioma</xsl:when>
      <xsl:when test="$tag = '050' or $tag = '082' or $tag = '090'">Clasificación</xsl:when>
      <xsl:when test="$tag = '100' or $tag = '110' or $tag = '111'">Autor</xsl:when>
      <xsl:when test="$tag = '130' or $tag = '240'">Título Uniforme</xsl:when>
      <xsl:when test="$tag = '245'">Título</xsl:when>
      <xsl:when test="$tag = '246'">Variante del título</xsl:when>
      <xsl:when test="$tag = '250'">Edición</xsl:when>
      <xsl:when test="$tag = '260'">Pie de imprenta</xsl:when>
      <xsl:when test="$tag = '300'">Descripción física</xsl:when>
      <xsl:when test="$tag = '310' or $tag = '321'">Frecuencia</xsl:when>
      <xsl:when test="$tag = '362'">Fechas de publicación</xsl:when>
      <xsl:when test="$tag = '440' or $tag = '490' or $tag = '830'">Serie</xsl:when>
      <xsl:when test="$tag = '505'">Contenido</xsl:when>
      <xsl:when test="$tag = '520'">Resumen</xsl:when>
      <xsl:when test="starts-with($tag, '5')">Notas</xsl:when>
      <xsl:when test="starts-with($tag, '6')">Temas</xsl:when>
      <xsl:when test="$tag = '773'">Publicado en</xsl:when>
      <xsl:when test="starts-with($tag, '7')">Otros autores</xsl:when>
      <xsl:when test="$tag = '856'">Recurso electrónico</xsl:when>
      <xsl:otherwise>Etiqueta <xsl:value-of select="$tag"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
