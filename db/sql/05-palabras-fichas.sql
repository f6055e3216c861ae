-- Each record's index words as one set, so that a word search tests all its words with
-- one GIN lookup instead of reading every occurrence of a common word.
--   indizados.fichaspalabras      every word of the record, as stored in indizados.palabras;
--   indizados.fichaspalabrastipo  the same words qualified by their class (tipo): 'N WORD',
--                                 and '5c WORD' for the words of subfield c of class 5.
-- The sets follow indizados.palabras through its triggers; the library and whole index
-- runs load them beside their new word table, as indizados.rehace_conjuntos builds them.
-- The program's first index run on an empty database runs this file too: every
-- statement may run again.

CREATE TABLE IF NOT EXISTS indizados.fichaspalabras (
  idficha integer PRIMARY KEY NOT NULL, ficha_no integer NOT NULL, idbiblioteca integer NOT NULL,
  tipomat integer NOT NULL, palabras tsvector NOT NULL);

CREATE TABLE IF NOT EXISTS indizados.fichaspalabrastipo (
  idficha integer PRIMARY KEY NOT NULL, ficha_no integer NOT NULL, idbiblioteca integer NOT NULL,
  tipomat integer NOT NULL, palabras tsvector NOT NULL);

CREATE INDEX IF NOT EXISTS fichaspalabras_palabras_idx ON indizados.fichaspalabras USING gin (palabras);
CREATE INDEX IF NOT EXISTS fichaspalabrastipo_palabras_idx ON indizados.fichaspalabrastipo USING gin (palabras);

-- Rebuilds the sets of the given records from their word rows. `sufijo` names the tables
-- of an index run's new generation (indizados.palabras_nueva and its sets).
CREATE OR REPLACE FUNCTION indizados.rehace_conjuntos(ids integer[], sufijo text DEFAULT '')
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('DELETE FROM indizados.%I WHERE idficha = ANY($1)', 'fichaspalabras' || sufijo) USING ids;
  EXECUTE format('DELETE FROM indizados.%I WHERE idficha = ANY($1)', 'fichaspalabrastipo' || sufijo) USING ids;
  EXECUTE format($sql$
    WITH p AS MATERIALIZED (
      SELECT idficha, ficha_no, idbiblioteca, tipomat, palabra::text AS palabra, tipo, subcampo
        FROM indizados.%I WHERE idficha = ANY($1) AND palabra <> ''),
    todas AS (
      INSERT INTO indizados.%I (idficha, ficha_no, idbiblioteca, tipomat, palabras)
      SELECT idficha, max(ficha_no), max(idbiblioteca), max(tipomat), array_to_tsvector(array_agg(DISTINCT palabra))
        FROM p GROUP BY idficha)
    INSERT INTO indizados.%I (idficha, ficha_no, idbiblioteca, tipomat, palabras)
    SELECT idficha, max(ficha_no), max(idbiblioteca), max(tipomat),
           array_to_tsvector(array_agg(DISTINCT tipo::text || ' ' || palabra)
             || coalesce(array_agg(DISTINCT '5c ' || palabra) FILTER (WHERE tipo = 5 AND subcampo = 'c'), '{}'))
      FROM p GROUP BY idficha
    $sql$, 'palabras' || sufijo, 'fichaspalabras' || sufijo, 'fichaspalabrastipo' || sufijo) USING ids;
END
$$;

-- Word rows written or deleted: the sets of their records are built again.
CREATE OR REPLACE FUNCTION indizados.palabras_conjuntos() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    PERFORM indizados.rehace_conjuntos(ARRAY(SELECT DISTINCT idficha FROM nuevas));
  ELSIF TG_OP = 'DELETE' THEN
    PERFORM indizados.rehace_conjuntos(ARRAY(SELECT DISTINCT idficha FROM viejas));
  ELSE
    TRUNCATE indizados.fichaspalabras, indizados.fichaspalabrastipo;
  END IF;
  RETURN NULL;
END
$$;

-- A renumbered record (number, library, material type) carries its sets along; any other
-- change of a word row rebuilds the sets of both records.
CREATE OR REPLACE FUNCTION indizados.palabras_conjuntos_fila() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF (OLD.idficha, OLD.palabra, OLD.tipo, OLD.subcampo) IS DISTINCT FROM
     (NEW.idficha, NEW.palabra, NEW.tipo, NEW.subcampo) THEN
    PERFORM indizados.rehace_conjuntos(ARRAY[OLD.idficha, NEW.idficha]);
  ELSE
    UPDATE indizados.fichaspalabras SET ficha_no = NEW.ficha_no, idbiblioteca = NEW.idbiblioteca, tipomat = NEW.tipomat
     WHERE idficha = NEW.idficha
       AND (ficha_no, idbiblioteca, tipomat) IS DISTINCT FROM (NEW.ficha_no, NEW.idbiblioteca, NEW.tipomat);
    UPDATE indizados.fichaspalabrastipo SET ficha_no = NEW.ficha_no, idbiblioteca = NEW.idbiblioteca, tipomat = NEW.tipomat
     WHERE idficha = NEW.idficha
       AND (ficha_no, idbiblioteca, tipomat) IS DISTINCT FROM (NEW.ficha_no, NEW.idbiblioteca, NEW.tipomat);
  END IF;
  RETURN NULL;
END
$$;

-- The triggers on indizados.palabras and the rights on the sets; an index run that swaps
-- in a new word table calls it again.
CREATE OR REPLACE FUNCTION indizados.enlaza_conjuntos() RETURNS void LANGUAGE plpgsql
SET client_min_messages = warning AS $$
BEGIN
  DROP TRIGGER IF EXISTS palabras_conjuntos_alta ON indizados.palabras;
  DROP TRIGGER IF EXISTS palabras_conjuntos_baja ON indizados.palabras;
  DROP TRIGGER IF EXISTS palabras_conjuntos_vaciado ON indizados.palabras;
  DROP TRIGGER IF EXISTS palabras_conjuntos_cambio ON indizados.palabras;
  -- An index run that writes record by record sets quirva.conjuntos_diferidos and rebuilds
  -- the sets of its records itself, once they are written.
  CREATE TRIGGER palabras_conjuntos_alta AFTER INSERT ON indizados.palabras
    REFERENCING NEW TABLE AS nuevas FOR EACH STATEMENT
    WHEN (current_setting('quirva.conjuntos_diferidos', true) IS DISTINCT FROM 'on')
    EXECUTE FUNCTION indizados.palabras_conjuntos();
  CREATE TRIGGER palabras_conjuntos_baja AFTER DELETE ON indizados.palabras
    REFERENCING OLD TABLE AS viejas FOR EACH STATEMENT
    WHEN (current_setting('quirva.conjuntos_diferidos', true) IS DISTINCT FROM 'on')
    EXECUTE FUNCTION indizados.palabras_conjuntos();
  CREATE TRIGGER palabras_conjuntos_vaciado AFTER TRUNCATE ON indizados.palabras
    FOR EACH STATEMENT EXECUTE FUNCTION indizados.palabras_conjuntos();
  CREATE TRIGGER palabras_conjuntos_cambio AFTER UPDATE OF idficha, ficha_no, idbiblioteca, tipomat, palabra, tipo,
    subcampo ON indizados.palabras FOR EACH ROW EXECUTE FUNCTION indizados.palabras_conjuntos_fila();
  GRANT ALL ON TABLE indizados.fichaspalabras, indizados.fichaspalabrastipo TO q9_super;
  GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE indizados.fichaspalabras, indizados.fichaspalabrastipo
    TO q9_admin, q9_usuario1, q9_usuario2;
END
$$;

SELECT indizados.enlaza_conjuntos();

-- A database indexed before the sets existed gets them from its word rows: only for the
-- records that exist, as a search shows only those (older deletions left words behind).
SELECT indizados.rehace_conjuntos(ARRAY(SELECT DISTINCT p.idficha FROM indizados.palabras p
                                         WHERE EXISTS (SELECT 1 FROM analisis.fichas f WHERE f.idficha = p.idficha)))
 WHERE NOT EXISTS (SELECT 1 FROM indizados.fichaspalabras);
