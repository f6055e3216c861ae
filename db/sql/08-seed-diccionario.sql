-- Tag dictionary of the capture worksheet (configuration key XMLETIQUETASLIBROS),
-- stored at dictionary version 6 (AYUDA_MARC3, seeded in 08-seeds-configuracion.sql)
-- and with the start-up's caption patch already applied, so that the start-up
-- rewrites it with the same text.
--
-- Provisional content: one entry per tag the worksheet offers (every tag of the
-- default capture formats among them), each with its caption, a short help
-- text, an example and its number of lines. To be replaced by the program's
-- own master dictionary; keep this file self-contained so it can be swapped.
--
-- Stored form: lines joined by CR LF, the document followed by one blank.
-- The subfield lists of the help texts come from metadata.marcsubfields,
-- which 08-seeds-marcsubfields.sql fills first.

INSERT INTO config_quirva.configuracion (descripcion, valor)
SELECT $v$XMLETIQUETASLIBROS$v$,
       replace(d.cabecera || d.entradas || d.pie, chr(10), chr(13) || chr(10)) || ' '
  FROM (
    SELECT
$x$<?xml version="1.0" encoding="UTF-7"?> 
<marc> 
<aspecto> 
<cabecera> 
<fuente>Verdana</fuente><tamano>9</tamano> 
<mensaje> 
<negrita v="1"/><cursiva v="0"/><subrayada v="0"/><color>H00FFFFFF</color><cfondo>H00CC9966</cfondo> 
</mensaje> 
<ayuda> 
<negrita v="1"/><cursiva v="1"/><subrayada v="0"/><color>H00FFFFFF</color><cfondo>H00663300</cfondo> 
</ayuda> 
<ejemplo> 
<negrita v="1"/><cursiva v="0"/><subrayada v="0"/><color>H00FFFFFF</color><cfondo>H00996633</cfondo> 
</ejemplo> 
</cabecera> 
<activo> 
<fuente>Verdana</fuente><tamano>9</tamano> 
<mensaje> 
<negrita v="1"/><cursiva v="1"/><subrayada v="0"/><color>H0055FFFF</color><cfondo>H00663300</cfondo> 
</mensaje> 
<ayuda> 
<negrita v="0"/><cursiva v="1"/><subrayada v="1"/><color>H00FFFFFF</color><cfondo>H00CC9966</cfondo> 
</ayuda> 
<ejemplo> 
<negrita v="1"/><cursiva v="1"/><subrayada v="0"/><color>H00FFFFFF</color><cfondo>H00885522</cfondo> 
</ejemplo> 
</activo> 
<contenido> 
<fuente>Verdana</fuente><tamano>8.25</tamano><negrita v="0"/><cursiva v="0"/><subrayada v="0"/><color>H80000008</color><cfondo>H80000005</cfondo> 
</contenido> 
</aspecto> 
<etiquetas> 
$x$ AS cabecera,
           string_agg(
             '<captura> <numero>' || e.numero || '</numero><mensaje>' || e.mensaje || '</mensaje><ayuda><b>'
             || e.numero || '</b> ' || e.mensaje
             || CASE WHEN e.descripcion <> '' THEN chr(10) || '<p>' || e.descripcion || '</p>' ELSE '' END
             || COALESCE(chr(10) || '<br/><b>Códigos de subcampo</b><br/> ' || chr(10)
                         || (SELECT string_agg('^' || s.tagsubfield || ' - ' || s.subfieldname_sp || '<br/> ',
                                               chr(10) ORDER BY s.tagsubfield ~ '[0-9]', s.tagsubfield)
                               FROM metadata.marcsubfields s
                              WHERE s.tagfield = e.numero), '')
             || '</ayuda> ' || chr(10)
             || '<ejemplo>'
             || CASE WHEN e.ejemplo <> '' THEN '<b>Ejemplo:</b><br/>' || e.ejemplo || '<br/>' ELSE '' END
             || '</ejemplo> <lineas>' || e.lineas || ' </lineas> </captura> ' || chr(10),
             '' ORDER BY e.orden) AS entradas,
$x$</etiquetas> 
</marc> $x$ AS pie
      FROM (VALUES
        (1, '022', $t$ISSN$t$, 1,
            $t$Número Internacional Normalizado para Publicaciones Seriadas.$t$,
            $t$022 ## ^a 0185-4259$t$),
        (2, '020', $t$ISBN$t$, 1,
            $t$Número Internacional Normalizado del Libro y condiciones de disponibilidad.$t$,
            $t$020 ## ^a 9786071612212 (rústica)$t$),
        (3, '040', $t$Fuente de catalogación$t$, 1,
            $t$Código de la institución que creó el registro original, lo transcribió o lo modificó.$t$,
            $t$040 ## ^a MX-MxUNAM ^b spa ^c MX-MxUNAM$t$),
        (4, '041', $t$Código de lengua (Idioma)$t$, 1,
            $t$Códigos de las lenguas del documento cuando es más de una o cuando es una traducción.$t$,
            $t$041 1# ^a spa ^h eng$t$),
        (5, '043', $t$Código de área geográfica$t$, 1,
            $t$Códigos de las áreas geográficas de las que trata el documento.$t$,
            $t$043 ## ^a n-mx---$t$),
        (6, '045', $t$Cronológico o Fecha/Hora$t$, 1,
            $t$Periodo de tiempo que trata el documento, en forma codificada.$t$,
            $t$045 0# ^b d1910$t$),
        (7, '050', $t$Clasificación LC$t$, 1,
            $t$Número de clasificación de la Biblioteca del Congreso.$t$,
            $t$050 00 ^a F1234 ^b .P39 2010$t$),
        (8, '082', $t$Clasificación decimal de Dewey$t$, 1,
            $t$Número de clasificación decimal Dewey.$t$,
            $t$082 04 ^a 972.08 ^2 23$t$),
        (9, '090', $t$Clasificación a nivel Local$t$, 1,
            $t$Número de clasificación asignado por la biblioteca.$t$,
            $t$090 ## ^a F1234 ^b P39 2010$t$),
        (10, '100', $t$Autor personal$t$, 1,
            $t$Nombre de la persona responsable principal de la obra.$t$,
            $t$100 1# ^a Paz, Octavio, ^d 1914-1998$t$),
        (11, '110', $t$Autor corporativo$t$, 1,
            $t$Nombre de la entidad corporativa responsable principal de la obra.$t$,
            $t$110 2# ^a Universidad Nacional Autónoma de México. ^b Instituto de Investigaciones Históricas$t$),
        (12, '111', $t$Autor por asamblea, conferencia, congreso, etc.$t$, 1,
            $t$Nombre de la reunión responsable principal de la obra.$t$,
            $t$111 2# ^a Congreso Nacional de Bibliotecas ^n (5o. : ^d 2015 : ^c Guadalajara, Jal.)$t$),
        (13, '130', $t$Asiento por título uniforme (Título convencional)$t$, 1,
            $t$Título uniforme usado como asiento principal.$t$,
            $t$130 0# ^a Popol Vuh. ^l Español$t$),
        (14, '210', $t$Título abreviado$t$, 1,
            $t$Título abreviado de una publicación seriada, para indización o identificación.$t$,
            $t$210 0# ^a Rev. mex. sociol.$t$),
        (15, '222', $t$Título clave$t$, 1,
            $t$Título único asignado a una publicación seriada junto con su ISSN.$t$,
            $t$222 #0 ^a Revista mexicana de sociología$t$),
        (16, '240', $t$Título Uniforme$t$, 1,
            $t$Título uniforme de una obra que ha aparecido bajo varios títulos.$t$,
            $t$240 10 ^a Cien años de soledad. ^l Inglés$t$),
        (17, '243', $t$Título Uniforme Colectivo$t$, 1,
            $t$Título genérico para reunir obras de un autor prolífico.$t$,
            $t$243 10 ^a Obras completas$t$),
        (18, '245', $t$Título / Mención de Responsabilidad$t$, 2,
            $t$Título propiamente dicho, otra información sobre el título y mención de responsabilidad.$t$,
            $t$245 10 ^a El laberinto de la soledad / ^c Octavio Paz.$t$),
        (19, '246', $t$Variante del título$t$, 1,
            $t$Otras formas del título que aparecen en el documento o con las que se le conoce.$t$,
            $t$246 30 ^a Laberinto de la soledad$t$),
        (20, '250', $t$Edición / Mención de Edición$t$, 1,
            $t$Información sobre la edición.$t$,
            $t$250 ## ^a 3a. ed., corr. y aum.$t$),
        (21, '260', $t$Lugar : Editorial, fecha de publicación $t$, 1,
            $t$Lugar de publicación, editor y fecha de publicación.$t$,
            $t$260 ## ^a México : ^b Fondo de Cultura Económica, ^c 2010.$t$),
        (22, '300', $t$Páginas o Vols. ; Dimensiones$t$, 1,
            $t$Extensión, otros detalles físicos y dimensiones del documento.$t$,
            $t$300 ## ^a 351 p. : ^b il. ; ^c 23 cm.$t$),
        (23, '306', $t$Duración del material$t$, 1,
            $t$Tiempo de duración de una grabación o proyección, en la forma hhmmss.$t$,
            $t$306 ## ^a 013000$t$),
        (24, '310', $t$Frecuencia actual de publicación$t$, 1,
            $t$Periodicidad actual de la publicación seriada.$t$,
            $t$310 ## ^a Trimestral$t$),
        (25, '321', $t$Frecuencia anterior de la publicación$t$, 1,
            $t$Periodicidad que tuvo anteriormente la publicación seriada.$t$,
            $t$321 ## ^a Semestral, ^b 1990-1999$t$),
        (26, '336', $t$Tipo de Contenido$t$, 1,
            $t$Forma de comunicación en la que se expresa el contenido.$t$,
            $t$336 ## ^a texto ^b txt ^2 rdacontent$t$),
        (27, '337', $t$Tipo de Medio$t$, 1,
            $t$Tipo general de dispositivo necesario para ver, oír o ejecutar el contenido.$t$,
            $t$337 ## ^a sin mediación ^b n ^2 rdamedia$t$),
        (28, '338', $t$Tipo de Soporte$t$, 1,
            $t$Formato del medio de almacenamiento y alojamiento del soporte.$t$,
            $t$338 ## ^a volumen ^b nc ^2 rdacarrier$t$),
        (29, '362', $t$Fecha de publicación / Designación de secuencia$t$, 1,
            $t$Fechas de inicio y fin de la publicación y designación de sus números.$t$,
            $t$362 0# ^a Vol. 1, núm. 1 (ene.-mar. 1939)-$t$),
        (30, '440', $t$Serie / Mención de responsabilidad$t$, 1,
            $t$Mención de serie que es también su asiento secundario.$t$,
            $t$440 #0 ^a Colección popular ; ^v 45$t$),
        (31, '400', $t$Nota de serie bajo autor personal$t$, 1,
            $t$Mención de serie cuyo asiento es un nombre de persona.$t$,
            $t$400 10 ^a Reyes, Alfonso, ^d 1889-1959. ^t Obras completas ; ^v 3$t$),
        (32, '410', $t$Nota de serie bajo autor corporativo$t$, 1,
            $t$Mención de serie cuyo asiento es un nombre de entidad corporativa.$t$,
            $t$410 2# ^a El Colegio de México. ^t Jornadas ; ^v 112$t$),
        (33, '411', $t$Nota de serie bajo autor por asamblea, conferencia, congreso, etc.$t$, 1,
            $t$Mención de serie cuyo asiento es un nombre de reunión.$t$,
            $t$411 2# ^a Coloquio de Historia ^t Memorias ; ^v 2$t$),
        (34, '490', $t$Nota de serie / Mención de serie$t$, 1,
            $t$Mención de serie tal como aparece en el documento.$t$,
            $t$490 0# ^a Biblioteca del estudiante universitario ; ^v 120$t$),
        (35, '500', $t$Notas generales$t$, 3,
            $t$Información general para la que no existe una nota específica.$t$,
            $t$500 ## ^a Incluye índice.$t$),
        (36, '501', $t$Notas de "Con"$t$, 1,
            $t$Indica que el documento contiene más de una obra publicada junto con otra.$t$,
            $t$501 ## ^a Con: Pedro Páramo / Juan Rulfo.$t$),
        (37, '502', $t$Nota de tesis$t$, 1,
            $t$Grado académico, institución y año de una tesis.$t$,
            $t$502 ## ^a Tesis (Licenciatura en Historia)--Universidad Nacional Autónoma de México, 2012.$t$),
        (38, '504', $t$Nota de Bibliografía$t$, 1,
            $t$Presencia de bibliografía, discografía o referencias en el documento.$t$,
            $t$504 ## ^a Bibliografía: p. 341-351.$t$),
        (39, '505', $t$Nota de contenido$t$, 3,
            $t$Títulos de las obras o partes que contiene el documento.$t$,
            $t$505 0# ^a El pachuco y otros extremos -- Máscaras mexicanas -- Todos santos, día de muertos.$t$),
        (40, '506', $t$Nota de restricciones de acceso$t$, 1,
            $t$Restricciones que afectan el acceso al documento.$t$,
            $t$506 ## ^a Acceso restringido a usuarios de la institución.$t$),
        (41, '508', $t$Notas de Crédito$t$, 1,
            $t$Personas o entidades que participaron en la producción artística o técnica.$t$,
            $t$508 ## ^a Fotografía, Gabriel Figueroa ; música, Raúl Lavista.$t$),
        (42, '510', $t$Nota de referencia/cita$t$, 1,
            $t$Citas o referencias a descripciones publicadas del documento.$t$,
            $t$510 4# ^a Palau, ^c 12345$t$),
        (43, '511', $t$Notas de Elenco$t$, 1,
            $t$Participantes, intérpretes o narradores.$t$,
            $t$511 1# ^a María Félix, Pedro Armendáriz.$t$),
        (44, '518', $t$Nota sobre fecha/hora y lugar de grabación$t$, 1,
            $t$Fecha, hora y lugar de la grabación, filmación o captura.$t$,
            $t$518 ## ^a Grabado en el Palacio de Bellas Artes, México, 1998.$t$),
        (45, '520', $t$Nota de resumen$t$, 3,
            $t$Resumen, reseña o descripción del alcance y contenido del documento.$t$,
            $t$520 ## ^a Ensayo sobre la identidad y la historia del mexicano.$t$),
        (46, '521', $t$Nota de audiencia$t$, 1,
            $t$Público al que está dirigido el documento.$t$,
            $t$521 ## ^a Para niños de 8 a 12 años.$t$),
        (47, '525', $t$Nota de suplemento$t$, 1,
            $t$Suplementos o números especiales de una publicación seriada no descritos aparte.$t$,
            $t$525 ## ^a Suplemento anual: Índice de autores.$t$),
        (48, '530', $t$Nota sobre otros formatos disponibles$t$, 1,
            $t$Otros formatos físicos en que está disponible el documento.$t$,
            $t$530 ## ^a También disponible en versión electrónica.$t$),
        (49, '533', $t$Nota de reproducción$t$, 1,
            $t$Datos de la reproducción cuando se describe el original.$t$,
            $t$533 ## ^a Microfilm. ^b México : ^c Archivo General de la Nación, ^d 1985.$t$),
        (50, '534', $t$Nota de versión original$t$, 1,
            $t$Datos del original cuando se describe una reproducción.$t$,
            $t$534 ## ^p Reproducción de la edición de: ^c México : Imprenta de Cumplido, 1845.$t$),
        (51, '538', $t$Nota de detalles del sistema$t$, 1,
            $t$Requisitos técnicos para usar el documento.$t$,
            $t$538 ## ^a Requisitos del sistema: lector de DVD.$t$),
        (52, '541', $t$Nota de fuente inmediata de adquisición$t$, 1,
            $t$Procedencia inmediata del ejemplar descrito.$t$,
            $t$541 ## ^a Donación de la familia Pérez, ^d 2015.$t$),
        (53, '546', $t$Nota de idioma$t$, 1,
            $t$Idioma o idiomas del documento, en forma textual.$t$,
            $t$546 ## ^a Texto en español e inglés.$t$),
        (54, '583', $t$Acción de conservación$t$, 1,
            $t$Acciones de conservación y preservación aplicadas al documento.$t$,
            $t$583 ## ^a encuadernado ^c 2018$t$),
        (55, '590', $t$Nota de catalogación personalizada$t$, 1,
            $t$Nota de uso local de la biblioteca.$t$,
            $t$590 ## ^a Ejemplar con dedicatoria del autor.$t$),
        (56, '600', $t$Encabezamientos bajo autor personal$t$, 2,
            $t$Nombre de persona usado como materia. Para varios encabezamientos sepárelos con \.$t$,
            $t$600 10 ^a Juárez, Benito, ^d 1806-1872 ^x Biografía$t$),
        (57, '610', $t$Encabezamientos bajo autor corporativo$t$, 2,
            $t$Nombre de entidad corporativa usado como materia. Para varios encabezamientos sepárelos con \.$t$,
            $t$610 20 ^a Petróleos Mexicanos ^x Historia$t$),
        (58, '611', $t$Encabezamientos bajo autor por asamblea, conferencia, congreso, etc.$t$, 2,
            $t$Nombre de reunión usado como materia. Para varios encabezamientos sepárelos con \.$t$,
            $t$611 20 ^a Congreso Constituyente ^d (1916-1917 : ^c Querétaro)$t$),
        (59, '630', $t$Encabezamientos bajo título uniforme$t$, 1,
            $t$Título uniforme usado como materia.$t$,
            $t$630 00 ^a Biblia ^x Crítica e interpretación$t$),
        (60, '650', $t$Encabezamientos bajo temas generales$t$, 3,
            $t$Término temático usado como materia. Para varios encabezamientos sepárelos con \.$t$,
            $t$650 #4 ^a Identidad nacional ^z México$t$),
        (61, '651', $t$Encabezamientos bajo nombres geográficos$t$, 2,
            $t$Nombre geográfico usado como materia. Para varios encabezamientos sepárelos con \.$t$,
            $t$651 #4 ^a México ^x Historia ^y Revolución, 1910-1920$t$),
        (62, '653', $t$Término de indización - No controlado$t$, 1,
            $t$Palabra clave que no procede de un vocabulario controlado.$t$,
            $t$653 ## ^a Cultura popular$t$),
        (63, '655', $t$Término de indización - género/forma$t$, 2,
            $t$Género o forma del documento.$t$,
            $t$655 #4 ^a Novela$t$),
        (64, '700', $t$Asientos secundarios bajo autor personal$t$, 2,
            $t$Otras personas relacionadas con la obra. Para varios asientos sepárelos con \.$t$,
            $t$700 1# ^a Fuentes, Carlos, ^d 1928-2012, ^e prologuista$t$),
        (65, '710', $t$Asientos secundarios bajo autor corporativo$t$, 2,
            $t$Otras entidades corporativas relacionadas con la obra. Para varios asientos sepárelos con \.$t$,
            $t$710 2# ^a El Colegio de México$t$),
        (66, '711', $t$Asientos secundarios bajo autor por asamblea, conferencia, congreso, etc.$t$, 2,
            $t$Otras reuniones relacionadas con la obra. Para varios asientos sepárelos con \.$t$,
            $t$711 2# ^a Feria Internacional del Libro ^d (2010 : ^c Guadalajara, Jal.)$t$),
        (67, '730', $t$Asientos secundarios bajo título uniforme$t$, 1,
            $t$Título uniforme de una obra relacionada o contenida.$t$,
            $t$730 02 ^a Popol Vuh$t$),
        (68, '740', $t$Asiento secundario de título (diferente de la etiqueta 245)$t$, 2,
            $t$Título de una obra contenida o relacionada, no controlado. Para varios asientos sepárelos con \.$t$,
            $t$740 02 ^a Pedro Páramo$t$),
        (69, '770', $t$Asiento de suplemento / Número especial$t$, 1,
            $t$Suplemento o número especial de la publicación seriada.$t$,
            $t$770 0# ^t Suplemento cultural ^x 0000-0000$t$),
        (70, '773', $t$Asiento del ítem fuente$t$, 1,
            $t$Publicación que contiene la parte descrita (analítica).$t$,
            $t$773 0# ^t Revista mexicana de sociología ^g Vol. 72, núm. 3 (jul.-sept. 2010), p. 45-67$t$),
        (71, '780', $t$Asiento del título anterior$t$, 1,
            $t$Título anterior de la publicación seriada.$t$,
            $t$780 00 ^t Boletín del Instituto ^x 0000-0000$t$),
        (72, '830', $t$Asiento secundario de serie - Título Uniforme$t$, 4,
            $t$Forma autorizada del título de la serie.$t$,
            $t$830 #0 ^a Colección Popular (Fondo de Cultura Económica) ; ^v 45$t$),
        (73, '850', $t$Institución en posesión de las existencias$t$, 1, '', ''),
        (74, '852', $t$Localización de las existencias$t$, 1, '', ''),
        (75, '856', $t$Liga a los recursos electrónicos$t$, 4,
            $t$Dirección electrónica del documento o de un recurso relacionado.$t$,
            $t$856 40 ^u http://www.ejemplo.org/documento.pdf ^z Texto completo$t$),
        (76, '900', $t$Datos de uso local$t$, 1, '', ''),
        (77, '901', $t$Datos de uso local$t$, 1, '', ''),
        (78, '902', $t$Datos de uso local$t$, 1, '', ''),
        (79, '903', $t$Datos de uso local$t$, 1, '', ''),
        (80, '904', $t$Datos de uso local$t$, 1, '', ''),
        (81, '905', $t$Datos de uso local$t$, 1, '', ''),
        (82, '906', $t$Datos de uso local$t$, 1, '', ''),
        (83, '907', $t$Datos de uso local$t$, 1, '', ''),
        (84, '908', $t$Datos de uso local$t$, 1, '', ''),
        (85, '909', $t$Datos de uso local$t$, 1, '', '')
      ) AS e(orden, numero, mensaje, lineas, descripcion, ejemplo)
  ) AS d
 WHERE NOT EXISTS (SELECT 1 FROM config_quirva.configuracion c WHERE c.descripcion = $v$XMLETIQUETASLIBROS$v$);
