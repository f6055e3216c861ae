-- Indexes the program names, then the ones the per-save and per-keystroke
-- statements need at the scale of a large collection.

-- Named indexes
CREATE UNIQUE INDEX IF NOT EXISTS fichas_idficha_idx ON analisis.fichas USING btree (idficha);
CREATE INDEX IF NOT EXISTS idtipomaterial_fichas_idx ON analisis.fichas USING btree (idtipomaterial);
CREATE INDEX IF NOT EXISTS ejemplares_idficha_idx ON analisis.ejemplares USING btree (idficha);
CREATE INDEX IF NOT EXISTS idficha_etiquetasmarc_idx ON analisis.etiquetasmarc USING btree (idficha);
CREATE INDEX IF NOT EXISTS fichas_titulo_idx ON analisis.fichas USING btree (( upper(analisis.sinacentos(titulo)) ));
CREATE INDEX IF NOT EXISTS fichas_autor_idx ON analisis.fichas USING btree (( upper(analisis.sinacentos(autor)) ));
CREATE INDEX IF NOT EXISTS fichas_clasificacion_idx ON analisis.fichas USING btree (( upper(analisis.sinacentos(clasificacion)) ));
CREATE INDEX IF NOT EXISTS fichas_isbn_idx ON analisis.fichas USING btree (( upper(analisis.sinacentos(isbn)) ));
CREATE INDEX IF NOT EXISTS fichas_editorial_idx ON analisis.fichas USING btree (( upper(analisis.sinacentos(editorial)) ));
CREATE INDEX IF NOT EXISTS fichas_fecha1_idx ON analisis.fichas USING btree(fecha1);
CREATE INDEX IF NOT EXISTS ejemplares_numadqui_idx on analisis.ejemplares using btree (no_adqui);
CREATE INDEX IF NOT EXISTS ordena_crossref_vista_idx ON analisis.crossref (idficha,jerarquia,posicion);
CREATE INDEX IF NOT EXISTS ordena_crossref_letra_idx ON analisis.crossref ( upper(analisis.sinacentos(contenido )) );
CREATE INDEX IF NOT EXISTS ordena_crossref_tabla_idx ON analisis.crossref ( tabla );
CREATE INDEX IF NOT EXISTS ordena_crossref_numtag_idx ON analisis.crossref ( numetiqueta );

-- The word index's secondary indexes, as a first library or whole run leaves them:
-- these six, and the two further down, are the set every such run builds again.
CREATE INDEX IF NOT EXISTS palabras_palabra_idx ON indizados.palabras USING btree (palabra);
CREATE INDEX IF NOT EXISTS palabras_campo_idx ON indizados.palabras USING btree (campo);
CREATE INDEX IF NOT EXISTS palabras_tipo_idx ON indizados.palabras USING btree (tipo);
CREATE INDEX IF NOT EXISTS palabras_tipomat_idx ON indizados.palabras USING btree (tipomat);
CREATE INDEX IF NOT EXISTS palabras_bib_idx ON indizados.palabras USING btree (idbiblioteca);
CREATE INDEX IF NOT EXISTS palabras_subcampo_idx ON indizados.palabras USING btree (subcampo);

-- analisis.fichas
CREATE INDEX IF NOT EXISTS fichas_bib_fichano_idx ON analisis.fichas (idbiblioteca, ficha_no);
CREATE INDEX IF NOT EXISTS fichas_fichano_idx ON analisis.fichas (ficha_no);
CREATE INDEX IF NOT EXISTS fichas_idholding_idx ON analisis.fichas (idholding);
CREATE INDEX IF NOT EXISTS fichas_bib_tipo_fichano_idx ON analisis.fichas (idbiblioteca, idtipomaterial, ficha_no);
CREATE INDEX IF NOT EXISTS fichas_estatus_idx ON analisis.fichas (estatus) WHERE ficha_no > 0;
CREATE INDEX IF NOT EXISTS fichas_clasificacion_pattern_idx ON analisis.fichas (clasificacion text_pattern_ops);
-- The call-number check lists the first 100 call numbers in order from a prefix.
CREATE INDEX IF NOT EXISTS fichas_clasificacion_orden_idx ON analisis.fichas (clasificacion);

-- analisis.etiquetasmarc
CREATE INDEX IF NOT EXISTS etiquetasmarc_idficha_numetiqueta_idx ON analisis.etiquetasmarc (idficha, numetiqueta);
CREATE INDEX IF NOT EXISTS etiquetasmarc_numetiqueta_subcampo_idx ON analisis.etiquetasmarc (numetiqueta, subcampo);
CREATE INDEX IF NOT EXISTS etiquetasmarc_idxfti_idx ON analisis.etiquetasmarc USING gin (idxfti);

-- analisis.ejemplares (the unique (no_adqui, idbiblioteca) is its table constraint)
CREATE INDEX IF NOT EXISTS ejemplares_idejemplar_idx ON analisis.ejemplares (idejemplar);
CREATE INDEX IF NOT EXISTS ejemplares_idholding_idx ON analisis.ejemplares (idholding);
CREATE INDEX IF NOT EXISTS ejemplares_idficha_bib_idx ON analisis.ejemplares (idficha, idbiblioteca);
CREATE INDEX IF NOT EXISTS ejemplares_upper_noadqui_idx ON analisis.ejemplares (upper(no_adqui) text_pattern_ops);
CREATE INDEX IF NOT EXISTS ejemplares_trim_lower_noadqui_idx ON analisis.ejemplares (trim(lower(no_adqui)));

-- analisis.holdings
CREATE INDEX IF NOT EXISTS holdings_idficha_idx ON analisis.holdings (idficha);
CREATE INDEX IF NOT EXISTS holdings_bib_ficha_numero_idx ON analisis.holdings (idbiblioteca, idficha, anio, vol, num);

-- analisis.ejemplaresdetallesdpi (its primary key is idejemplar)
CREATE INDEX IF NOT EXISTS dpi_numadqui_idx ON analisis.ejemplaresdetallesdpi (numadqui);
CREATE INDEX IF NOT EXISTS dpi_idrecepciondpi_idx ON analisis.ejemplaresdetallesdpi (idrecepciondpi);
CREATE INDEX IF NOT EXISTS dpi_idenviodpi_idx ON analisis.ejemplaresdetallesdpi (idenviodpi);
CREATE INDEX IF NOT EXISTS dpi_idficha_idx ON analisis.ejemplaresdetallesdpi (idficha);
CREATE INDEX IF NOT EXISTS dpi_fecharegistro_idx ON analisis.ejemplaresdetallesdpi (fecharegistroenfichadpi);
CREATE INDEX IF NOT EXISTS dpi_pendientes_analista_idx ON analisis.ejemplaresdetallesdpi (idanalistaasignado)
  WHERE fecharegistroenfichadpi IS NULL;
-- The traceability report: shipped copies by registration date (else a walk of every row's shipment).
CREATE INDEX IF NOT EXISTS dpi_enviados_fecharegistro_idx ON analisis.ejemplaresdetallesdpi (fecharegistroenfichadpi)
  WHERE fechaenviodpi IS NOT NULL;

-- analisis.depurados, analisis.productividad
CREATE INDEX IF NOT EXISTS depurados_idejemplar_numadqui_idx ON analisis.depurados (idejemplar, numadqui);
CREATE INDEX IF NOT EXISTS productividad_idinterno_idx ON analisis.productividad (idinterno);
CREATE INDEX IF NOT EXISTS productividad_operacion_idx ON analisis.productividad (operacion, idbiblioteca, numadqui, fecha DESC);

-- indizados.palabras: the one-record re-index after every save deletes by idficha;
-- prefix searches read words by pattern.
CREATE INDEX IF NOT EXISTS palabras_idficha_idx ON indizados.palabras (idficha);
CREATE INDEX IF NOT EXISTS palabras_palabra_pattern_idx ON indizados.palabras (palabra varchar_pattern_ops);
-- The search window's word query reads each record's word set (05-palabras-fichas.sql).

-- catalogos
CREATE INDEX IF NOT EXISTS autoridades_tabla_contenido_idx ON catalogos.autoridades (tabla, contenido);
CREATE INDEX IF NOT EXISTS autoridades_tabla_lower_contenido_idx ON catalogos.autoridades (tabla, lower(contenido) text_pattern_ops);
CREATE INDEX IF NOT EXISTS referencias_texto_idx ON catalogos.referencias (texto);

-- config_quirva
CREATE INDEX IF NOT EXISTS configuracion_descripcion_idx ON config_quirva.configuracion (descripcion);

-- sibling fixtures
CREATE INDEX IF NOT EXISTS ejemplaresdetalle_numadqui_idx ON adquis.ejemplaresdetalle (numadqui);
CREATE INDEX IF NOT EXISTS ejemplaresdetalle_pendientes_idx ON adquis.ejemplaresdetalle (idenvio) WHERE fecharecepdpi IS NULL;
CREATE INDEX IF NOT EXISTS ejemplaresdetalle_idenvio_idx ON adquis.ejemplaresdetalle (idenvio);
CREATE INDEX IF NOT EXISTS ejemplaresdetalle_idrecepdpi_idx ON adquis.ejemplaresdetalle (idrecepdpi);
CREATE INDEX IF NOT EXISTS trazabilidadadq_numadqui_idx ON adquis.trazabilidadadq (numadqui);
CREATE INDEX IF NOT EXISTS trazabilidaddon_numadqui_idx ON adquis.trazabilidaddon (numadqui);
CREATE INDEX IF NOT EXISTS reservaciones_noadqui_bib_idx ON prestamo.reservaciones (no_adqui, idbiblioteca);
CREATE INDEX IF NOT EXISTS prestamos_noadqui_idx ON prestamo.prestamos (no_adqui);

-- The tag-entry assistant's suggestions: a case-insensitive prefix of the typed text
-- (each ILIKE test goes with an equal lower(...) LIKE test that these serve), and the
-- subdivisions matched anywhere in the text (trigrams).
CREATE INDEX IF NOT EXISTS etiquetasmarc_clasif_lower_contenido_idx ON analisis.etiquetasmarc
  (numetiqueta, lower(contenido) text_pattern_ops) WHERE subcampo = 'a' AND numetiqueta BETWEEN 50 AND 90;
CREATE INDEX IF NOT EXISTS autoridades_lower_nombre_apellidos_idx ON catalogos.autoridades
  (tabla, lower(nombre || ' ' || apellidos) text_pattern_ops) WHERE tabla IN ('A', 'B', 'C');
CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public;
CREATE INDEX IF NOT EXISTS referencias_subdivisiones_trgm_idx ON catalogos.referencias
  USING gin (texto public.gin_trgm_ops) WHERE tabla = 'R' AND tipo = '-';
