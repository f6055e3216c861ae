-- Sequences that are not created by a serial column. Their names are the ones
-- the program asks for ("schema.table_column_seq").

CREATE SEQUENCE IF NOT EXISTS analisis.fichas_idficha_seq START 1;
CREATE SEQUENCE IF NOT EXISTS analisis.etiquetasmarc_idregistro_seq START 1;
CREATE SEQUENCE IF NOT EXISTS analisis.ejemplares_idejemplar_seq START 1;
CREATE SEQUENCE IF NOT EXISTS analisis.ejemplaresdetallesdpi_idejemplar_seq START 1;
CREATE SEQUENCE IF NOT EXISTS analisis.holdings_idholding_seq START 1;
CREATE SEQUENCE IF NOT EXISTS analisis.recepcionesdpi_idrecepciondpi_seq START 1;
CREATE SEQUENCE IF NOT EXISTS analisis.productividad_id_seq START 1;
CREATE SEQUENCE IF NOT EXISTS analisis.crossref_id_seq START 1;
CREATE SEQUENCE IF NOT EXISTS catalogos.autoridades_idautoridad_seq START 1;
CREATE SEQUENCE IF NOT EXISTS catalogos.referencias_idreferencia_seq START 1;
