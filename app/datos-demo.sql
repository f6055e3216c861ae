-- Demo data of a local installation (run.sh, first run): a second library, schools,
-- collections, a few catalogued records with their copies, and a few copies received from
-- acquisitions and assigned to analista1, still to be catalogued, catalogued copies of two
-- libraries waiting to be shipped and one shipment. Every name and text here was written
-- for this demo. Safe to run again: nothing is added twice. run.sh runs it once, when it
-- creates the database.

SET client_min_messages = warning;

INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto, director, telefono, correo)
SELECT 2, 'Biblioteca de Ciencias', 'CIENCIAS', '', '', ''
 WHERE NOT EXISTS (SELECT 1 FROM catalogos.bibliotecas WHERE idbiblioteca = 2);

INSERT INTO catalogos.escuelas (idescuela, nombre, nombrecorto, responsable, correo, idbiblioteca)
SELECT v.id, v.nombre, v.corto, '', '', v.bib
  FROM (VALUES (2, 'Escuela de Humanidades', 'HUMANIDADES', 1),
               (3, 'Escuela de Ingeniería', 'INGENIERIA', 2),
               (4, 'Escuela de Biología', 'BIOLOGIA', 2)) AS v(id, nombre, corto, bib)
 WHERE NOT EXISTS (SELECT 1 FROM catalogos.escuelas e WHERE e.idescuela = v.id);

INSERT INTO catalogos.colecciones (idcoleccion, nombre, ubicacion, descripcion)
SELECT v.id, v.nombre, v.ubicacion, v.descripcion
  FROM (VALUES (2, 'Consulta', 'Planta baja', 'Obras de consulta en sala'),
               (3, 'Reserva', 'Mostrador', 'Material de préstamo restringido')) AS v(id, nombre, ubicacion, descripcion)
 WHERE NOT EXISTS (SELECT 1 FROM catalogos.colecciones c WHERE c.idcoleccion = v.id);

-- One record: its header, its tag rows (one per subfield) and its copies.
CREATE FUNCTION pg_temp.ficha_demo(p_no integer, p_titulo text, p_resto text, p_autor text, p_editorial text,
                                   p_lugar text, p_anio integer, p_clasif text, p_paginas text, p_materia text,
                                   p_copias integer) RETURNS void AS $$
DECLARE
  f integer;
  fijos text;
  t record;
  i integer;
BEGIN
  IF EXISTS (SELECT 1 FROM analisis.fichas WHERE idbiblioteca = 1 AND ficha_no = p_no) THEN
    RETURN;
  END IF;
  INSERT INTO analisis.fichas (ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, titulo, autor, editorial,
                               isbn, clasificacion, fecha1, fecha2, lugarpub, idiomapub, fechacaptura,
                               esvisibleconsultas)
  VALUES (p_no, 1, 1, 'L', 'CAP', p_titulo || ' ' || p_resto, p_autor, p_editorial, '', p_clasif, p_anio, 0,
          'mx', 'spa', now()::timestamp(0), true)
  RETURNING idficha INTO f;

  -- The 58-character fixed field as the record editor writes it: a digit per coded element
  -- (the item of its list: a new record "n", text "a", monograph "m", full level "\",
  -- AACR2 "a", single date "s"; blank "\" or "0" for the optional ones; cataloguing source
  -- "d"), then the first year, no second one, place, no illustrations, language.
  fijos := '523227' || rpad(p_anio::text, 15) || repeat(' ', 15) || 'mx ' || '    ' || '2222222222' || 'spa'
           || '26';
  INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, idlink,
                                      jerarquia, posicion, etiquetasinfo, tipo, registroactivo)
  VALUES (f, 8, '#', '#', 'a', fijos, 0, NULL, 1, fijos, analisis.actualiza_tipos(8), true);

  FOR t IN SELECT * FROM (VALUES
      (82, '0', '4', 'a', p_clasif, 1),
      (100, '1', '#', 'a', p_autor, 1),
      (245, '1', '0', 'a', p_titulo || ' :', 1),
      (245, '1', '0', 'b', p_resto || ' /', 2),
      (245, '1', '0', 'c', p_autor || '.', 3),
      (260, '#', '#', 'a', p_lugar || ' :', 1),
      (260, '#', '#', 'b', p_editorial || ',', 2),
      (260, '#', '#', 'c', p_anio::text || '.', 3),
      (300, '#', '#', 'a', p_paginas || ' ;', 1),
      (300, '#', '#', 'c', '23 cm.', 2),
      (650, '#', '4', 'a', p_materia, 1)) AS x(tag, i1, i2, sub, texto, pos)
  LOOP
    INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, idlink,
                                        jerarquia, posicion, etiquetasinfo, tipo, registroactivo)
    VALUES (f, t.tag, t.i1, t.i2, t.sub, t.texto, 0, 1, t.pos, t.texto, analisis.actualiza_tipos(t.tag), true);
  END LOOP;

  FOR i IN 1..p_copias LOOP
    -- As the copies window writes a book's copy: its number, volume '0' and tome 0.
    INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, fechaingreso, analista, idbiblioteca, idescuela,
                                     idcoleccion, accesible, ejemplar, volumen, tomo, esmatcomp, idtipomaterial)
    VALUES (f, p_no, 'DEMO' || lpad((p_no * 10 + i)::text, 5, '0'), now()::timestamp(0), 'admin', 1, 1,
            CASE WHEN i = 1 THEN 1 ELSE 2 END, 3, i, '0', 0, false, 1);
  END LOOP;
END;
$$ LANGUAGE plpgsql;

SELECT pg_temp.ficha_demo(1, 'Introducción a la catalogación descriptiva', 'guía para bibliotecas escolares',
                          'Ramírez Ortega, Lucía', 'Editorial Demostración QUIRVA', 'Ciudad de México', 2015,
                          '025.32 R173i', 'xii, 214 p.', 'Catalogación descriptiva', 2);
SELECT pg_temp.ficha_demo(2, 'Manual de clasificación decimal', 'ejercicios resueltos',
                          'Herrera Campos, Tomás', 'Editorial Demostración QUIRVA', 'Guadalajara', 2012,
                          '025.431 H427m', '188 p.', 'Clasificación decimal', 3);
SELECT pg_temp.ficha_demo(3, 'Historia de las bibliotecas públicas', 'un recorrido regional',
                          'Salinas Vega, Marta', 'Editorial Demostración QUIRVA', 'Monterrey', 2018,
                          '027.4 S165h', '302 p.', 'Bibliotecas públicas', 1);
SELECT pg_temp.ficha_demo(4, 'Guía práctica de MARC 21', 'campos, indicadores y subcampos',
                          'Domínguez Lara, Andrés', 'Editorial Demostración QUIRVA', 'Puebla', 2020,
                          '025.316 D671g', 'x, 156 p.', 'Formato MARC', 2);
SELECT pg_temp.ficha_demo(5, 'Conservación preventiva de colecciones', 'papel, encuadernación y clima',
                          'Fuentes Rivas, Elena', 'Editorial Demostración QUIRVA', 'Mérida', 2016,
                          '025.84 F954c', '240 p.', 'Preservación de materiales', 1);

-- Copies that acquisitions bought or received as donations, sent to cataloguing, received
-- and assigned to analista1, not yet in a record: what the copies window offers to
-- register. Each has its acquisitions trace (library, school, funding, request or
-- donation) and its title in acquisitions' lists.
INSERT INTO adquis.financiamientos (idfinanciamiento, nombre)
SELECT v.id, v.nombre
  FROM (VALUES (1, 'Presupuesto ordinario de bibliotecas'),
               (2, 'Fondo de donativos')) AS v(id, nombre)
 WHERE NOT EXISTS (SELECT 1 FROM adquis.financiamientos f WHERE f.idfinanciamiento = v.id);

INSERT INTO adquis.envios (idenvio, fechaenvio, numtitulos, numejemplares, solicitudesincluidas, notas, estado)
SELECT 1, now()::timestamp(0) - interval '10 days', 3, 3, '1,2', 'Envío de demostración', 'DPI'
 WHERE NOT EXISTS (SELECT 1 FROM adquis.envios WHERE idenvio = 1);

INSERT INTO analisis.recepcionesdpi (fecharecepciondpi, numtitulos, numejemplares, notas, idrecibidor)
SELECT now()::timestamp(0) - interval '3 days', 3, 3, 'Recepción de demostración', 'admin'
 WHERE NOT EXISTS (SELECT 1 FROM analisis.recepcionesdpi WHERE notas = 'Recepción de demostración');

-- One copy as acquisitions records it: p_tipo 'S' a purchase (request p_origen), 'D' a
-- donation (donation p_origen); p_item is acquisitions' title item, and its copy id too.
-- p_recepcion is the reception batch that took it, NULL while it waits in shipment p_envio.
CREATE FUNCTION pg_temp.copia_adquirida_demo(p_num text, p_tipo char, p_item integer, p_origen integer,
                                             p_bib integer, p_esc integer, p_tipomaterial integer, p_titulo text,
                                             p_autor text, p_editorial text, p_isbn text, p_edicion text,
                                             p_envio integer, p_recepcion integer)
  RETURNS void AS $$
DECLARE
  enviado timestamp := now()::timestamp(0) - interval '10 days';
  solicitado timestamp := now()::timestamp(0) - interval '60 days';
BEGIN
  IF p_tipo = 'S' THEN
    INSERT INTO adquis.solicitudes (idsolicitud, idbiblioteca, idescuela)
    SELECT p_origen, p_bib, p_esc WHERE NOT EXISTS (SELECT 1 FROM adquis.solicitudes WHERE idsolicitud = p_origen);
    INSERT INTO adquis.listadotitulos (iditem, titulo, autor, editorial, isbn, edicion)
    VALUES (p_item, p_titulo, p_autor, p_editorial, p_isbn, p_edicion);
    INSERT INTO adquis.trazabilidadadq (idejemplar, numadqui, idbiblioteca, idescuela, idfinanciamiento, idsolicitud,
                                        idenvio, fechasolicitud, fecharecepfisica, fechacapturaejemplar, fechaenvio)
    VALUES (p_item, p_num, p_bib, p_esc, 1, p_origen, p_envio, solicitado, enviado - interval '5 days',
            enviado - interval '4 days', enviado);
  ELSE
    INSERT INTO adquis.donaciones (iddonacion, idbiblioteca, idinstitucion)
    SELECT p_origen, p_bib, 1 WHERE NOT EXISTS (SELECT 1 FROM adquis.donaciones WHERE iddonacion = p_origen);
    INSERT INTO adquis.titulosdonaciones (iditem, titulo, autor, editorial, isbn, edicion)
    VALUES (p_item, p_titulo, p_autor, p_editorial, p_isbn, p_edicion);
    INSERT INTO adquis.listadotitulosdonaciones (iditem, titulo, autor, editorial)
    VALUES (p_item, p_titulo, p_autor, p_editorial);
    INSERT INTO adquis.trazabilidaddon (idejemplar, numadqui, idbiblioteca, idescuela, idfinanciamiento, iddonacion,
                                        idenvio, fechasolicitud, fecharecepfisica, fechacapturaejemplar, fechaenvio)
    VALUES (p_item, p_num, p_bib, p_esc, 2, p_origen, p_envio, solicitado, enviado - interval '5 days',
            enviado - interval '4 days', enviado);
  END IF;
  INSERT INTO adquis.titulosdetalle (iditem, isbn, edicion, tipomaterial, idsolicitud, iddonacion)
  VALUES (p_item, p_isbn, p_edicion, p_tipomaterial, CASE WHEN p_tipo = 'S' THEN p_origen END,
          CASE WHEN p_tipo = 'D' THEN p_origen END);
  -- Waiting in a shipment it is 'ERC' (purchase) or 'EDC' (donation); received, 'DPI'.
  INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui, idenvio, idrecepdpi, fecharecepdpi, estado,
                                        idsolicitud, iddonacion, solicitudodonacion)
  VALUES (p_item, p_item, p_num, p_envio, p_recepcion,
          CASE WHEN p_recepcion IS NOT NULL THEN now()::timestamp(0) - interval '3 days' END,
          CASE WHEN p_recepcion IS NOT NULL THEN 'DPI' WHEN p_tipo = 'S' THEN 'ERC' ELSE 'EDC' END,
          CASE WHEN p_tipo = 'S' THEN p_origen END, CASE WHEN p_tipo = 'D' THEN p_origen END, p_tipo);
END;
$$ LANGUAGE plpgsql;

-- One received copy, from shipment 1, with its task row.
CREATE FUNCTION pg_temp.copia_recibida_demo(p_num text, p_tipo char, p_item integer, p_origen integer,
                                            p_bib integer, p_esc integer, p_tipomaterial integer, p_titulo text,
                                            p_autor text, p_editorial text, p_isbn text, p_edicion text)
  RETURNS void AS $$
DECLARE
  recepcion integer;
  recibido timestamp := now()::timestamp(0) - interval '3 days';
  enviado timestamp := now()::timestamp(0) - interval '10 days';
  solicitado timestamp := now()::timestamp(0) - interval '60 days';
  tarea bigint;
BEGIN
  IF EXISTS (SELECT 1 FROM analisis.ejemplaresdetallesdpi WHERE numadqui = p_num) THEN
    RETURN;
  END IF;
  SELECT idrecepciondpi INTO recepcion FROM analisis.recepcionesdpi WHERE notas = 'Recepción de demostración';
  PERFORM pg_temp.copia_adquirida_demo(p_num, p_tipo, p_item, p_origen, p_bib, p_esc, p_tipomaterial, p_titulo,
                                       p_autor, p_editorial, p_isbn, p_edicion, 1, recepcion);

  -- The task row as reception writes it, its id past every copy id and task id in use.
  tarea := greatest((SELECT max(idejemplar) FROM analisis.ejemplares),
                    (SELECT max(idejemplar) FROM analisis.ejemplaresdetallesdpi), 0) + 1;
  PERFORM setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', tarea);
  INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, idejemplaradqui, numadqui, idbiblioteca, idescuela,
                                              idfinanciamiento, idsolicitudadqui, idenvioadqui, idrecepciondpi,
                                              fechasolicitudadqui, fecharecepcionadqui, fechacapturanumadqui,
                                              fechaenvioadqui, fecharecepciondpi, idanalistarecepciondpi,
                                              idanalistaasignado, origen, tiposoldon)
  VALUES (tarea, p_item, p_num, p_bib, p_esc, CASE WHEN p_tipo = 'S' THEN 1 ELSE 2 END, p_origen, 1, recepcion,
          solicitado, enviado - interval '5 days', enviado - interval '4 days', enviado, recibido, 'admin',
          'analista1', 'Q9normal', p_tipo);
END;
$$ LANGUAGE plpgsql;

SELECT pg_temp.copia_recibida_demo('DEMO20001', 'S', 20001, 1, 1, 1, 1, 'Lectura y escritura en la escuela primaria',
                                   'Navarro Téllez, Ricardo', 'Editorial Demostración QUIRVA', '9789709990011', '2021');
SELECT pg_temp.copia_recibida_demo('DEMO20002', 'D', 20002, 1, 2, 3, 1, 'Fundamentos de hidráulica',
                                   'Cordero Ibarra, Sofía', 'Ediciones Ficticias del Norte', '9789709990028', '2019');
SELECT pg_temp.copia_recibida_demo('R20003', 'S', 20003, 2, 1, 2, 15, 'Revista de bibliotecología escolar',
                                   'Asociación Demostrativa de Bibliotecarios', 'Editorial Demostración QUIRVA',
                                   '', NULL);

-- Two shipments still to receive: shipment 2 ('ERC') with a purchase and a donation, and
-- shipment 3, which acquisitions has not finished ('ERI').
INSERT INTO adquis.envios (idenvio, fechaenvio, numtitulos, numejemplares, solicitudesincluidas, notas, estado)
SELECT v.id, now()::timestamp(0) - interval '2 days', v.n, v.n, v.sol, v.notas, v.estado
  FROM (VALUES (2, 2, '3', 'Envío de demostración por recibir', 'ERC'),
               (3, 1, '4', 'Envío de demostración sin concluir', 'ERI')) AS v(id, n, sol, notas, estado)
 WHERE NOT EXISTS (SELECT 1 FROM adquis.envios e WHERE e.idenvio = v.id);

CREATE FUNCTION pg_temp.copia_por_recibir_demo(p_num text, p_tipo char, p_item integer, p_origen integer,
                                               p_bib integer, p_esc integer, p_titulo text, p_autor text,
                                               p_editorial text, p_isbn text, p_envio integer)
  RETURNS void AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM adquis.ejemplaresdetalle WHERE numadqui = p_num) THEN
    RETURN;
  END IF;
  PERFORM pg_temp.copia_adquirida_demo(p_num, p_tipo, p_item, p_origen, p_bib, p_esc, 1, p_titulo, p_autor,
                                       p_editorial, p_isbn, '2022', p_envio, NULL);
END;
$$ LANGUAGE plpgsql;

SELECT pg_temp.copia_por_recibir_demo('DEMO20004', 'S', 20004, 3, 1, 1, 'Manual de catalogación para escuelas',
                                      'Ríos Mendoza, Laura', 'Editorial Demostración QUIRVA', '9789709990035', 2);
SELECT pg_temp.copia_por_recibir_demo('DEMO20005', 'D', 20005, 2, 2, 3, 'Química general ilustrada',
                                      'Pérez Lozano, Tomás', 'Ediciones Ficticias del Norte', '9789709990042', 2);
SELECT pg_temp.copia_por_recibir_demo('DEMO20006', 'S', 20006, 4, 1, 2, 'Historia de la lectura en México',
                                      'Gálvez Ortiz, Elena', 'Editorial Demostración QUIRVA', '9789709990059', 3);

-- Catalogued copies waiting to be shipped, with the task rows their cataloguing left:
-- the copies of records 1 to 3 in the central library, and two copies of record 5 held by
-- the science library. Record 4's two copies already went out in shipment 1.
CREATE FUNCTION pg_temp.copia_capturada_demo(p_num text, p_bib integer, p_esc integer, p_envio bigint)
  RETURNS void AS $$
DECLARE
  e record;
  capturado timestamp := now()::timestamp(0) - interval '2 days';
BEGIN
  IF EXISTS (SELECT 1 FROM analisis.ejemplaresdetallesdpi WHERE numadqui = p_num) THEN
    RETURN;
  END IF;
  SELECT * INTO e FROM analisis.ejemplares WHERE no_adqui = p_num AND idbiblioteca = p_bib;
  IF NOT FOUND THEN
    -- A copy of the first copy's record in another library, its id past every copy and task id.
    SELECT * INTO e FROM analisis.ejemplares
     WHERE no_adqui = 'DEMO' || lpad((substr(p_num, 5)::integer / 10 * 10 + 1)::text, 5, '0');
    e.idejemplar := greatest((SELECT max(idejemplar) FROM analisis.ejemplares),
                             (SELECT max(idejemplar) FROM analisis.ejemplaresdetallesdpi), 0) + 1;
    INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, fechaingreso, analista, idbiblioteca,
                                     idescuela, idcoleccion, accesible, ejemplar, volumen, tomo, esmatcomp,
                                     idtipomaterial)
    VALUES (e.idejemplar, e.idficha, e.ficha_no, p_num, capturado, 'analista1', p_bib, p_esc, 1, 3, 1, '0', 0, false,
            1);
    PERFORM setval('analisis.ejemplares_idejemplar_seq', e.idejemplar);
  END IF;
  -- The task row shares the copy's id, as the copies window leaves it.
  INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca, idescuela,
                                              fecharecepciondpi, fecharegistroenfichadpi, idanalistarecepciondpi,
                                              idanalistaasignado, idanalistaregistroenfichadpi, origen, tiposoldon,
                                              idenviodpi, fechaenviodpi, idanalistaenviodpi)
  VALUES (e.idejemplar, p_num, e.idficha, e.ficha_no, p_bib, p_esc, capturado - interval '5 days', capturado,
          'admin', 'analista1', 'analista1', 'Q9manual', 'S', p_envio,
          CASE WHEN p_envio IS NOT NULL THEN capturado + interval '1 day' END,
          CASE WHEN p_envio IS NOT NULL THEN 'admin' END);
  PERFORM setval('analisis.ejemplaresdetallesdpi_idejemplar_seq',
                 greatest((SELECT max(idejemplar) FROM analisis.ejemplaresdetallesdpi),
                          (SELECT last_value FROM analisis.ejemplaresdetallesdpi_idejemplar_seq)));
END;
$$ LANGUAGE plpgsql;

INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca, fechaenviodpi, idenviador, numtitulos, numejemplares, notas)
SELECT 1, 1, now()::timestamp(0) - interval '1 day', 'admin', 1, 2, 'Envío de demostración'
 WHERE NOT EXISTS (SELECT 1 FROM analisis.enviosdpi WHERE idenviodpi = 1);
SELECT pg_temp.copia_capturada_demo(v.num, v.bib, v.esc, v.envio)
  FROM (VALUES ('DEMO00011', 1, 1, NULL::bigint), ('DEMO00012', 1, 1, NULL), ('DEMO00021', 1, 1, NULL),
               ('DEMO00022', 1, 1, NULL), ('DEMO00023', 1, 1, NULL), ('DEMO00031', 1, 1, NULL),
               ('DEMO00052', 2, 3, NULL), ('DEMO00053', 2, 3, NULL),
               ('DEMO00041', 1, 1, 1), ('DEMO00042', 1, 1, 1)) AS v(num, bib, esc, envio);
