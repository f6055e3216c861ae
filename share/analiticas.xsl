<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The analytics of a serial issue as a printable page: the serial's title, then one
     numbered entry per analytic with its title, author, pages and notes, summary and
     subjects. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="ISO-8859-1" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <title><xsl:value-of select="revista/titulo"/></title>
        <style type="text/css">
          body { font-family: Tahoma, Verdana, sans-serif; font-size: 10pt; color: #1c1c1c; }
          h1 { font-size: 14pt; color: #1f3f6f; border-bottom: 1px solid #1f3f6f; margin-bottom: 4px; }
          p.cuenta { font-size: 8pt; color: #5a5a5a; margin-top: 0; }
          table.analitica { width: 100%; margin-bottom: 10px; border-collapse: collapse; }
          td.numero { width: 32px; vertical-align: top; font-weight: bold; color: #1f3f6f; }
          span.titulo { font-weight: bold; }
          span.rotulo { font-style: italic; color: #5a5a5a; }
        </style>
      </head>
      <body>
        <h1><xsl:value-of select="revista/titulo"/></h1>
        <p class="cuenta">Anal&#237;ticas: <xsl:value-of select="count(revista/analiticas/analitica)"/></p>
        <xsl:apply-templates select="revista/analiticas/analitica"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="analitica">
    <table class="analitica">
      <tr>
        <td class="numero"><xsl:value-of select="position()"/>.</td>
        <td>
          <span class="titulo"><xsl:value-of select="titulo"/></span>
          <xsl:if test="autor">
            <xsl:text> </xsl:text><xsl:value-of select="autor"/>
          </xsl:if>
          <xsl:if test="paginas">
            <br/><xsl:value-of select="paginas"/>
          </xsl:if>
          <xsl:if test="notas">
            <br/><span class="rotulo">Notas: </span><xsl:value-of select="notas"/>
          </xsl:if>
          <xsl:if test="resumen">
            <br/><span class="rotulo">Resumen: </span><xsl:value-of select="resumen"/>
          </xsl:if>
          <xsl:if test="temas">
            <br/><span class="rotulo">Temas: </span><xsl:value-of select="temas"/>
          </xsl:if>
        </td>
      </tr>
    </table>
  </xsl:template>
</xsl:stylesheet>
