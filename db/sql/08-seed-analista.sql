-- Initial analyst: the analysts row of the login that create-database.sh made
-- (only when Q9_LOGIN was given). Its rights string is ",111,111111": empty
-- password slot (PostgreSQL alone keeps the password), group bits of q9_super,
-- every module. It is scrambled as the program does: each character's
-- Windows-1252 code XOR the code of key character ((i-1) mod 8)+1, as two
-- upper-case hexadecimal digits. The key is the one VER_Q9TOOLS selects.

CREATE OR REPLACE FUNCTION pg_temp.q9_codifica(plain text, k text) RETURNS text AS $$
  SELECT COALESCE(string_agg(lpad(upper(to_hex(
           get_byte(convert_to(substr(plain, i, 1), 'WIN1252'), 0) #
           get_byte(convert_to(substr(k, ((i - 1) % 8) + 1, 1), 'WIN1252'), 0))), 2, '0'), '' ORDER BY i), '')
    FROM generate_series(1, length(plain)) AS i;
$$ LANGUAGE sql;

CREATE OR REPLACE FUNCTION pg_temp.q9_decodifica(cifrado text, k text) RETURNS text AS $$
  SELECT COALESCE(string_agg(convert_from(set_byte(decode('00', 'hex'), 0,
           ('x' || substr(cifrado, 2 * j - 1, 2))::bit(8)::integer #
           get_byte(convert_to(substr(k, ((j - 1) % 8) + 1, 1), 'WIN1252'), 0)), 'WIN1252'), '' ORDER BY j), '')
    FROM generate_series(1, length(cifrado) / 2) AS j;
$$ LANGUAGE sql;

-- First key when the tools date is on or before 2014/03/11 or there is no
-- VER_Q9TOOLS row; second key otherwise. The date is the text after the first "-".
CREATE OR REPLACE FUNCTION pg_temp.q9_clave_vigente() RETURNS text AS $$
DECLARE
  v text;
  f date;
BEGIN
  SELECT valor INTO v FROM config_quirva.configuracion
   WHERE descripcion = 'VER_Q9TOOLS' ORDER BY id LIMIT 1;
  IF v IS NULL THEN
    RETURN current_setting('q9.clave1');
  END IF;
  IF position('-' in v) > 0 THEN
    v := substr(v, position('-' in v) + 1);
  END IF;
  BEGIN
    f := trim(v)::date;
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'VER_Q9TOOLS no tiene una fecha válida: %', v;
  END;
  IF f <= DATE '2014-03-11' THEN
    RETURN current_setting('q9.clave1');
  END IF;
  RETURN current_setting('q9.clave2');
END;
$$ LANGUAGE plpgsql;

DO $$
DECLARE
  k1 text := current_setting('q9.clave1');
  k2 text := current_setting('q9.clave2');
  login text := current_setting('q9.login');
BEGIN
  IF length(k1) <> 8 OR length(k2) <> 8 OR k1 = k2 THEN
    RAISE EXCEPTION 'Las claves de codificación deben tener 8 caracteres cada una y ser distintas';
  END IF;
  PERFORM convert_to(k1 || k2, 'WIN1252');
  IF login <> '' THEN
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), login);
  END IF;
END
$$;

INSERT INTO catalogos.analistas (usuario, nombre, clave, idbiblioteca)
SELECT current_setting('q9.login'),
       left(COALESCE(NULLIF(current_setting('q9.nombre'), ''), current_setting('q9.login')), 100),
       pg_temp.q9_codifica(',111,111111', pg_temp.q9_clave_vigente()),
       COALESCE((SELECT 1 FROM catalogos.bibliotecas WHERE idbiblioteca = 1),
                (SELECT min(idbiblioteca) FROM catalogos.bibliotecas))
 WHERE current_setting('q9.login') <> ''
   AND NOT EXISTS (SELECT 1 FROM catalogos.analistas WHERE usuario = current_setting('q9.login'));
